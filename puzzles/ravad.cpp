// Ravad: a loop through the centres of a grid's squares, steered by black
// circles (turn here, go straight on both sides) and white circles (go
// straight here, turn on at least one side).
#include "puzzles/ravad.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/loopcheck.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "tiling/int_queue.h"
#include "tiling/loopmake.h"
#include "tiling/tiling.h"

namespace {

const int TILE_PREFERRED = 31;
const int MIN_SIDE = 5, MAX_SIDE = 10;

// The four directions by bit number: R, U, L, D.
const int DIRS[4] = {RAVAD_R, RAVAD_U, RAVAD_L, RAVAD_D};
const int DX[4] = {1, 0, -1, 0};
const int DY[4] = {0, -1, 0, 1};

int opposite(int d) { return ((d << 2) | (d >> 2)) & 15; }
int count_bits(int v) {
    int n = 0;
    for (; v; v &= v - 1) n++;
    return n;
}
bool is_straight(int v) { return v == 5 || v == 10; }
bool is_corner(int v) { return v == 3 || v == 6 || v == 9 || v == 12; }
bool is_shape(int v) { return v == 0 || is_straight(v) || is_corner(v); }

struct ravad_params {
    int w, h;
    int diff;
    unsigned char nosolve;  // no uniqueness check: every circle of the loop is kept
};

// The drag under way, and the keyboard cursor.
struct ravad_ui {
    int *path;      // squares of the drag, the first included
    int capacity;   // w * h + 1: every square once, the first twice
    int path_len;   // -1 none; 0 just pressed; else the squares in path
    int press_x, press_y;
    int cursor_x, cursor_y;
    unsigned char cursor_visible;
};

struct ravad_view {
    int halfsz;
    unsigned char started;
    int w, h, n;
    int *drawn;              // the word each square was last drawn with
    unsigned char *preview;  // the drag's toggles, per square
};

constexpr record_cast<ravad_params, puzzle_params> P;
constexpr record_cast<ravad_state, puzzle_state> S;
constexpr record_cast<ravad_ui, puzzle_ui> U;
constexpr record_cast<ravad_view, puzzle_view> V;

bool inside(int x, int y, int w, int h) { return x >= 0 && x < w && y >= 0 && y < h; }

// The square next to i in direction bit b, or -1 outside the grid.
int neighbour(int i, int b, int w, int h) {
    const int x = i % w + DX[b], y = i / w + DY[b];
    return inside(x, y, w, h) ? y * w + x : -1;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Ravad is played on a grid of squares, some of which hold a black or a "
    "white circle. Draw one closed loop through the centres of the squares, "
    "moving only between squares that share a side. The loop may leave "
    "squares out, but it must pass through every circle.\n\n"
    "At a black circle the loop turns, and in both squares next to it along "
    "the loop it goes straight on.\n\n"
    "At a white circle the loop goes straight on, and it turns in at least "
    "one of the two squares next to it along the loop.\n\n"
    "Drag from square to square to draw the loop; dragging over lines you "
    "have drawn rubs them out. Tap near the side of a square to draw or "
    "remove the segment across it; a long tap there marks that the loop does "
    "not cross it. Lines, marks and circles that break a rule turn grey.";

puzzle_params *params_new(int w, int h, int diff, bool nosolve) {
    ravad_params *p = record_new<ravad_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    p->nosolve = nosolve ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, RAVAD_TRICKY, false); }

const char *const DIFF_NAMES[2] = {"Easy", "Tricky"};
const char DIFF_LETTERS[2] = {'e', 't'};

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[3] = {6, 8, 10};
    if (i < 0 || i >= 6) return false;
    const int size = sizes[i / 2], diff = i % 2;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", size, size, DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(size, size, diff, false);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    ravad_params *p = P(pp);
    const char *s;
    p->w = p->h = decimal_value(text, &s);
    if (s == text) s = text;
    if (*s == 'x') {
        const char *after = s + 1;
        p->h = decimal_value(after, &s);
        if (s == after) s = after;
    }
    p->diff = RAVAD_EASY;
    if (*s == 'd') {
        s++;
        if (*s == 't') p->diff = RAVAD_TRICKY;
        if (*s) s++;
    }
    p->nosolve = *s == 'n' ? 1 : 0;
}

char *params_format(const puzzle_params *pp, bool full) {
    const ravad_params *p = P(pp);
    char buf[64];
    if (full) {
        const char letter = p->diff >= 0 && p->diff <= 1 ? DIFF_LETTERS[p->diff] : '?';
        std::snprintf(buf, sizeof buf, "%dx%dd%c%s", p->w, p->h, letter, p->nosolve ? "n" : "");
    } else {
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const ravad_params *p = P(pp);
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky"),
                p->diff == RAVAD_TRICKY ? 1 : 0};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), items[2].value, false);
}

const char *params_check(const puzzle_params *pp, bool) {
    const ravad_params *p = P(pp);
    if (p->w < MIN_SIDE) return "Width must be at least five";
    if (p->h < MIN_SIDE) return "Height must be at least five";
    if (p->w > MAX_SIDE) return "Width must be at most 10";
    if (p->h > MAX_SIDE) return "Height must be at most 10";
    if (p->diff > RAVAD_EASY && p->w + p->h == 10) return "Width or height must be at least six for Tricky";
    if (p->diff < RAVAD_EASY || p->diff > RAVAD_TRICKY) return "Unknown difficulty level";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

ravad_state *state_new(ravad_clues *clues) {
    ravad_state *s = static_cast<ravad_state *>(safe_malloc(sizeof(ravad_state)));
    const size_t n = static_cast<size_t>(clues->n);
    s->clues = clues;
    clues->refcount++;
    s->lines = safe_array<unsigned char>(n);
    s->errors = safe_array<unsigned char>(n);
    s->marks = safe_array<unsigned char>(n);
    std::memset(s->lines, 0, n);
    std::memset(s->errors, 0, n);
    std::memset(s->marks, 0, n);
    s->completed = s->used_solve = 0;
    return s;
}

void state_release(ravad_state *s) {
    if (!s) return;
    if (--s->clues->refcount == 0) {
        safe_free(s->clues->circle);
        safe_free(s->clues);
    }
    safe_free(s->lines);
    safe_free(s->errors);
    safe_free(s->marks);
    safe_free(s);
}

// A copy that shares the clues; what only one position says (its
// completion and whether the solver made it) is the caller's to set.
ravad_state *state_dup(const ravad_state *s) {
    ravad_state *t = state_new(s->clues);
    const size_t n = static_cast<size_t>(s->clues->n);
    std::memcpy(t->lines, s->lines, n);
    std::memcpy(t->errors, s->errors, n);
    std::memcpy(t->marks, s->marks, n);
    t->completed = s->completed;
    return t;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const ravad_params *p = P(pp);
    if (p->w < 1 || p->h < 1 || p->w > MAX_SIDE || p->h > MAX_SIDE) return "Board size out of range";
    const int n = p->w * p->h;
    int squares = 0;
    for (const char *c = desc; *c; c++) {
        if (*c == 'B' || *c == 'W')
            squares++;
        else if (*c >= 'a' && *c <= 'z')
            squares += *c - 'a' + 1;
        else
            return "unrecognised character in string";
        if (squares > n) return "string too long";
    }
    if (squares < n) return "string too short";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const ravad_params *p = P(pp);
    ravad_clues *clues = static_cast<ravad_clues *>(safe_malloc(sizeof(ravad_clues)));
    clues->w = p->w;
    clues->h = p->h;
    clues->n = p->w * p->h;
    clues->refcount = 0;
    clues->circle = safe_array<unsigned char>(static_cast<size_t>(clues->n));
    std::memset(clues->circle, 0, static_cast<size_t>(clues->n));
    int i = 0;
    for (const char *c = desc; *c && i < clues->n; c++) {
        if (*c == 'B')
            clues->circle[i++] = RAVAD_BLACK;
        else if (*c == 'W')
            clues->circle[i++] = RAVAD_WHITE;
        else if (*c >= 'a' && *c <= 'z')
            i += *c - 'a' + 1;
    }
    return S.opaque(state_new(clues));
}

puzzle_state *state_copy(const puzzle_state *s) {
    ravad_state *t = state_dup(S(s));
    t->used_solve = S(s)->used_solve;
    return S.opaque(t);
}

void state_free(puzzle_state *s) { state_release(S(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Completion test

bool ravad_check(int w, int h, const unsigned char *circle, const unsigned char *lines,
                 unsigned char *errors) {
    const int n = w * h;
    std::memset(errors, 0, static_cast<size_t>(n));
    std::vector<int> uf(static_cast<size_t>(n));
    uf_reset(uf.data(), n);
    std::vector<unsigned char> kinds(static_cast<size_t>(n)), flagged(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        const int l = lines[i];
        // A segment joins two squares when both hold it; one that leaves
        // the grid, or is held by one square only, is always wrong, and the
        // square is an open end there.
        bool stray = false;
        for (int b = 0; b < 4; b++) {
            if (!(l & DIRS[b])) continue;
            const int j = neighbour(i, b, w, h);
            if (j < 0 || !(lines[j] & opposite(DIRS[b]))) {
                errors[i] |= static_cast<unsigned char>(DIRS[b]);
                stray = true;
                continue;
            }
            if (b == 0 || b == 3) uf_union(uf.data(), i, j);
        }
        const int segments = count_bits(l & 15);
        if (l >= 16 || segments >= 3) {
            kinds[i] = LOOPCHECK_BROKEN;
            errors[i] |= static_cast<unsigned char>(l & 15);
        } else {
            kinds[i] = static_cast<unsigned char>(stray ? LOOPCHECK_END : segments);
        }
    }
    const loopcheck_result res = loopcheck_run(n, uf.data(), kinds.data(), flagged.data());
    for (int i = 0; i < n; i++)
        if (flagged[i]) errors[i] |= static_cast<unsigned char>(lines[i] & 15);

    for (int i = 0; i < n; i++) {
        if (circle[i] == RAVAD_NO_CIRCLE) continue;
        const int l = lines[i] & 15;
        bool bad = false;
        if (circle[i] == RAVAD_BLACK) {
            bad = is_straight(l);
            for (int b = 0; b < 4; b++) {
                const int j = neighbour(i, b, w, h);
                if ((l & DIRS[b]) && j >= 0 && is_corner(lines[j])) bad = true;
            }
        } else {
            bad = is_corner(l);
            if (count_bits(l) >= 2) {
                bool all_straight = true;
                for (int b = 0; b < 4; b++) {
                    if (!(l & DIRS[b])) continue;
                    const int j = neighbour(i, b, w, h);
                    if (j < 0 || !is_straight(lines[j])) all_straight = false;
                }
                if (all_straight) bad = true;
            }
        }
        if (bad) errors[i] |= RAVAD_CLUE_ERROR;
    }

    if (res.single_loop)
        for (int i = 0; i < n; i++)
            if (circle[i] != RAVAD_NO_CIRCLE && !(lines[i] & 15)) errors[i] |= RAVAD_CLUE_ERROR;
    if (!res.single_loop) return false;
    for (int i = 0; i < n; i++)
        if (errors[i]) return false;
    return true;
}

namespace {

void check_state(ravad_state *s) {
    const ravad_clues *c = s->clues;
    s->completed = ravad_check(c->w, c->h, c->circle, s->lines, s->errors) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Solver

namespace {

// Segment states in the workspace.
enum { SEG_LINE = 1, SEG_NONE = 2, SEG_OPEN = 3 };

const uint16_t SHAPES_BLACK = 0x1248;  // the corners 3, 6, 9, 12
const uint16_t SHAPES_WHITE = 0x420;   // the straights 5, 10
const uint16_t SHAPES_ANY = 0x1669;    // empty and every loop shape
const int SHAPES[7] = {0, 3, 5, 6, 9, 10, 12};

uint16_t shape_bit(int s) { return static_cast<uint16_t>(1u << s); }

// The shapes that leave a square in direction d.
uint16_t shapes_with(int d) {
    uint16_t m = 0;
    for (int s : SHAPES)
        if (s & d) m |= shape_bit(s);
    return m;
}

// The (2w + 1) x (2h + 1) workspace: square masks at odd positions,
// segment states between them.
struct workspace {
    int w, h, W;
    std::vector<uint16_t> g;

    workspace(int w_, int h_) : w(w_), h(h_), W(2 * w_ + 1), g(static_cast<size_t>((2 * w_ + 1) * (2 * h_ + 1)), 0) {}
    uint16_t &square(int x, int y) { return g[static_cast<size_t>((2 * y + 1) * W + 2 * x + 1)]; }
    uint16_t &segment(int x, int y, int b) {
        return g[static_cast<size_t>((2 * y + 1 + DY[b]) * W + 2 * x + 1 + DX[b])];
    }
    // A square's mask, 0 outside the grid (it can take no shape).
    uint16_t mask_at(int x, int y) { return inside(x, y, w, h) ? square(x, y) : 0; }
};

// Local propagation until nothing changes; false on a contradiction.  A
// square is looked at again only when a segment round it changed: the
// rules only ever narrow masks and decide segments, so the order in which
// squares are visited changes nothing in what they come to.
bool propagate(workspace &ws, const unsigned char *circle, int_queue *todo) {
    const int w = ws.w, h = ws.h;
    intqueue_add_all(todo);
    for (;;) {
        for (int i; (i = intqueue_next(todo)) >= 0;) {
            const int x = i % w, y = i / w;
            // Shapes that disagree with a decided segment go ...
            uint16_t &m = ws.square(x, y);
            for (int b = 0; b < 4; b++) {
                const uint16_t seg = ws.segment(x, y, b);
                if (seg == SEG_LINE) m &= shapes_with(DIRS[b]);
                if (seg == SEG_NONE) m &= static_cast<uint16_t>(~shapes_with(DIRS[b]));
            }
            if (!m) return false;
            // ... and segments that every shape, or no shape, has are
            // decided.
            int any = 0, all = 15;
            for (int sh : SHAPES)
                if (m & shape_bit(sh)) any |= sh, all &= sh;
            for (int b = 0; b < 4; b++) {
                uint16_t &seg = ws.segment(x, y, b);
                if (seg != SEG_OPEN) continue;
                if (!(any & DIRS[b]))
                    seg = SEG_NONE;
                else if (all & DIRS[b])
                    seg = SEG_LINE;
                else
                    continue;
                intqueue_add(todo, neighbour(i, b, w, h));
            }
        }

        // The circles, once nothing else follows.
        bool changed = false;
        auto narrow = [&](int x, int y, uint16_t keep) {
            uint16_t &m = ws.square(x, y);
            if ((m & keep) == m) return;
            m &= keep;
            changed = true;
            intqueue_add(todo, y * w + x);
        };
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int c = circle[y * w + x];
                if (c == RAVAD_BLACK) {
                    for (int b = 0; b < 4; b++) {
                        uint16_t &seg = ws.segment(x, y, b);
                        const int nx = x + DX[b], ny = y + DY[b];
                        if (!inside(nx, ny, w, h)) continue;
                        const uint16_t straight = shape_bit(b % 2 == 0 ? 5 : 10);
                        if (seg == SEG_LINE) {
                            // Narrowed, not set: the neighbour's own clue may
                            // already have ruled the straight out.
                            narrow(nx, ny, straight);
                        } else if (seg == SEG_OPEN && !(ws.square(nx, ny) & straight)) {
                            seg = SEG_NONE;
                            changed = true;
                            intqueue_add(todo, y * w + x);
                            intqueue_add(todo, ny * w + nx);
                        }
                    }
                } else if (c == RAVAD_WHITE) {
                    const uint16_t m = ws.square(x, y);
                    if ((m & shape_bit(5)) && !(ws.mask_at(x + 1, y) & (shape_bit(6) | shape_bit(12))) &&
                        !(ws.mask_at(x - 1, y) & (shape_bit(3) | shape_bit(9))))
                        narrow(x, y, static_cast<uint16_t>(~shape_bit(5)));
                    if ((ws.square(x, y) & shape_bit(10)) && !(ws.mask_at(x, y - 1) & (shape_bit(9) | shape_bit(12))) &&
                        !(ws.mask_at(x, y + 1) & (shape_bit(3) | shape_bit(6))))
                        narrow(x, y, static_cast<uint16_t>(~shape_bit(10)));
                    // Fixed to a straight with a straight on one side: the
                    // other side must turn.
                    for (int axis = 0; axis < 2; axis++) {
                        if (ws.square(x, y) != shape_bit(axis == 0 ? 5 : 10)) continue;
                        const int ax = axis == 0 ? 1 : 0, ay = axis == 0 ? 0 : 1;
                        if (!inside(x - ax, y - ay, w, h) || !inside(x + ax, y + ay, w, h)) continue;
                        if (!(ws.square(x - ax, y - ay) & ~SHAPES_WHITE)) narrow(x + ax, y + ay, SHAPES_BLACK);
                        if (!(ws.square(x + ax, y + ay) & ~SHAPES_WHITE)) narrow(x - ax, y - ay, SHAPES_BLACK);
                    }
                }
            }
        if (!changed) return true;
    }
}

int solve_workspace(workspace &ws, const unsigned char *circle, int level, int_queue *todo) {
    const int w = ws.w, h = ws.h, n = w * h;
    std::vector<int> uf(static_cast<size_t>(n));
    for (;;) {
        if (!propagate(ws, circle, todo)) return RAVAD_CONTRADICTION;

        // The single-loop test.
        uf_reset(uf.data(), n);
        int need = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (!(ws.square(x, y) & shape_bit(0))) need++;
        int closed = -1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int b : {0, 3}) {  // right and down
                    const int nx = x + DX[b], ny = y + DY[b];
                    if (!inside(nx, ny, w, h) || ws.segment(x, y, b) != SEG_LINE) continue;
                    const int a = y * w + x, c = ny * w + nx;
                    if (uf_find(uf.data(), a) == uf_find(uf.data(), c)) {
                        if (closed >= 0) return RAVAD_CONTRADICTION;  // a second loop
                        closed = a;
                    } else {
                        uf_union(uf.data(), a, c);
                    }
                }
        if (closed >= 0) {
            const int root = uf_find(uf.data(), closed);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    if (uf_find(uf.data(), y * w + x) == root) continue;
                    uint16_t &m = ws.square(x, y);
                    if (!(m & shape_bit(0))) return RAVAD_CONTRADICTION;
                    m = shape_bit(0);
                }
            return RAVAD_SOLVED;
        }

        // A segment that would close a loop too small to hold every
        // square that must be on it has no line.
        if (level == RAVAD_EASY) return RAVAD_STUCK;
        bool changed = false;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int b : {0, 3}) {
                    const int nx = x + DX[b], ny = y + DY[b];
                    uint16_t &seg = ws.segment(x, y, b);
                    if (!inside(nx, ny, w, h) || seg != SEG_OPEN) continue;
                    const int a = y * w + x, c = ny * w + nx;
                    if (uf_find(uf.data(), a) == uf_find(uf.data(), c) && uf_size(uf.data(), a) < need) {
                        seg = SEG_NONE;
                        changed = true;
                    }
                }
        if (!changed) return RAVAD_STUCK;
    }
}

}  // namespace

int ravad_solve(int w, int h, const unsigned char *circle, unsigned char *result, int level,
                bool partial) {
    workspace ws(w, h);
    for (size_t i = 0; i < ws.g.size(); i++) ws.g[i] = SEG_OPEN;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int c = circle[y * w + x];
            ws.square(x, y) = c == RAVAD_BLACK ? SHAPES_BLACK : c == RAVAD_WHITE ? SHAPES_WHITE : SHAPES_ANY;
            if (x == 0) ws.segment(x, y, 2) = SEG_NONE;
            if (x == w - 1) ws.segment(x, y, 0) = SEG_NONE;
            if (y == 0) ws.segment(x, y, 1) = SEG_NONE;
            if (y == h - 1) ws.segment(x, y, 3) = SEG_NONE;
        }
    int_queue *todo = intqueue_new(w * h);
    const int res = solve_workspace(ws, circle, level, todo);
    intqueue_free(todo);
    if (res == RAVAD_SOLVED || partial)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const uint16_t m = ws.square(x, y);
                if (m == 0 || (m & (m - 1))) continue;
                for (int s : SHAPES)
                    if (m == shape_bit(s)) result[y * w + x] = static_cast<unsigned char>(s);
            }
    return res;
}

// ---------------------------------------------------------------------------
// Moves

namespace {

bool read_item_numbers(const char **p, int *v, int *x, int *y) {
    if (!decimal_read(p, v) || **p != ',') return false;
    ++*p;
    if (!decimal_read(p, x) || **p != ',') return false;
    ++*p;
    return decimal_read(p, y);
}

// The hint: every square whose shape the solver fixes from the clues takes
// that shape; a segment it decides reaches the neighbour too, so that each
// segment stays in both of its squares.  Marks under lines go.
void apply_hint(ravad_state *s) {
    const ravad_clues *c = s->clues;
    const int w = c->w, h = c->h, n = c->n;
    const unsigned char UNFIXED = 0xff;
    std::vector<unsigned char> fixed(static_cast<size_t>(n), UNFIXED);
    ravad_solve(w, h, c->circle, fixed.data(), RAVAD_TRICKY, true);
    for (int i = 0; i < n; i++)
        if (fixed[i] != UNFIXED) s->lines[i] = fixed[i];
    for (int i = 0; i < n; i++) {
        if (fixed[i] == UNFIXED) continue;
        for (int b = 0; b < 4; b++) {
            const int j = neighbour(i, b, w, h);
            if (j < 0 || fixed[j] != UNFIXED) continue;
            const int back = opposite(DIRS[b]);
            if (fixed[i] & DIRS[b])
                s->lines[j] |= static_cast<unsigned char>(back);
            else
                s->lines[j] &= static_cast<unsigned char>(~back);
        }
    }
    for (int i = 0; i < n; i++) s->marks[i] &= static_cast<unsigned char>(~s->lines[i]);
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    ravad_state *s = state_dup(S(ps));
    const int w = s->clues->w, h = s->clues->h;
    const char *p = move;
    auto refuse = [&]() -> puzzle_state * {
        state_release(s);
        return nullptr;
    };
    while (*p) {
        const char c = *p++;
        if (c == 'S') {
            s->used_solve = 1;
        } else if (c == 'H') {
            if (*p) return refuse();
            apply_hint(s);
        } else if (c == 'L' || c == 'N' || c == 'F' || c == 'R' || c == 'M') {
            int v, x, y;
            if (!read_item_numbers(&p, &v, &x, &y)) return refuse();
            if (!inside(x, y, w, h) || v < 0 || v > 15) return refuse();
            const int i = y * w + x;
            unsigned char &l = s->lines[i], &m = s->marks[i];
            const unsigned char bits = static_cast<unsigned char>(v);
            switch (c) {
            case 'L': l |= bits; break;
            case 'N': l &= static_cast<unsigned char>(~bits); break;
            case 'F': l ^= bits; break;
            case 'R':
                l = bits;
                m &= static_cast<unsigned char>(~bits);
                break;
            default: m ^= bits; break;
            }
            if (l & m) return refuse();
        } else {
            return refuse();
        }
        if (*p == ';') {
            if (!*++p) return refuse();  // a separator with no item after it
        } else if (*p) {
            return refuse();
        }
    }
    check_state(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// The solution's shapes from the aux text, when it holds exactly one loop
// shape per square.
bool read_aux(const char *aux, int n, unsigned char *shapes) {
    if (!aux || static_cast<int>(std::strlen(aux)) != n) return false;
    for (int i = 0; i < n; i++) {
        const char c = aux[i];
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0 || !is_shape(v)) return false;
        shapes[i] = static_cast<unsigned char>(v);
    }
    return true;
}

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *aux,
                 const char **error) {
    const ravad_clues *c = S(initial)->clues;
    const int w = c->w, h = c->h, n = c->n;
    std::vector<unsigned char> shapes(static_cast<size_t>(n), 0), errors(static_cast<size_t>(n));
    // Only a solution that passes the completion test is given.  An aux
    // text that is not one loop shape per square, or not a solution of
    // these clues, is not this game's: the solver works it out instead.
    if (!read_aux(aux, n, shapes.data()) || !ravad_check(w, h, c->circle, shapes.data(), errors.data())) {
        std::fill(shapes.begin(), shapes.end(), 0);
        if (ravad_solve(w, h, c->circle, shapes.data(), RAVAD_TRICKY, false) != RAVAD_SOLVED ||
            !ravad_check(w, h, c->circle, shapes.data(), errors.data())) {
            *error = "Unable to find solution";
            return nullptr;
        }
    }
    const unsigned char *lines = S(current)->lines;
    std::string out = "S";
    char buf[48];
    for (int i = 0; i < n; i++) {
        if (shapes[i] == lines[i]) continue;
        std::snprintf(buf, sizeof buf, ";R%d,%d,%d", shapes[i], i % w, i / w);
        out += buf;
    }
    return dup_string(out.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Generator

// The score is a function of the board alone: for each colour's region
// (white, then black with the outside), the dots where its boundary turns
// while neither of the dot's two neighbours along the boundary turns.  The
// records below hold it for the faces coloured for good.  A grey face tried
// in a colour changes only that colour's boundary along its own sides: what
// that does to the score is worked out beside the records, which stay as
// they are, so that the undo call that follows has nothing left to do.  (A
// trial of any other kind is worked into the records and rolled back from a
// journal.)
struct ravad_score_ctx {
    // The tiling as plain arrays; -1 stands for the outside.
    int nf = 0, ne = 0, nd = 0;
    std::vector<int> face_edge_start, face_edges;
    std::vector<int> face_dot_start, face_dots;  // the ends of each face's sides, each once
    std::vector<int> edge_face1, edge_face2, edge_dot1, edge_dot2;
    // Per dot, per edge at it in the dot's order: the direction towards
    // the edge's other end (down 1, right 2, up 4, left 8) and that end.
    std::vector<int> dot_edge_start, dot_edges, dot_dirs, dot_others;

    struct region {
        int colour;
        std::vector<unsigned char> boundary;  // per edge: exactly one side has the colour
        std::vector<int> turn;                // per dot: the boundary directions, + 0x10 when turning
        std::vector<int> next1, next2;        // per dot: its first two boundary neighbours, or -1
        std::vector<unsigned char> counted;   // per dot: its part of the score
        int_queue *edges, *dots, *scores;     // what a change left to look at again
    };
    region regions[2];
    std::vector<unsigned char> seen;  // the colour of each face as the records have it
    int score = 0;
    int last = -1;       // the face of the last call
    bool fresh = true;   // no call yet: every face is compared with the board

    // The journal of a trial: what to put back, newest last.
    enum { SEEN, BOUNDARY, TURN, COUNTED };
    struct entry {
        int what, region, index, a, b, c;
    };
    std::vector<entry> journal;
    bool journaling = false;

    void note(int what, int r, int index, int a, int b = 0, int c = 0) {
        if (journaling) journal.push_back({what, r, index, a, b, c});
    }

    // What trying a face adds to the score, kept per colour until the
    // boundary of that colour turns differently at a dot within two steps
    // of one of its corners: nothing else goes into it.
    std::vector<int> tried[2];
    std::vector<unsigned char> known[2];
    std::vector<int> near_start, near;  // per dot: the faces with a corner within two steps

    // Scratch of trial_delta: the dots it has listed, marked with the
    // trial's stamp.
    unsigned stamp = 0;
    std::vector<unsigned> score_mark;
};

namespace {

// Brings one region's boundary, turns and score up to date with the
// colours in ctx->seen, from its queues.
void settle(ravad_score_ctx *ctx, int r) {
    ravad_score_ctx::region &reg = ctx->regions[r];
    // Plain pointers: the byte arrays written here could otherwise stand
    // for any of the vectors' own fields.
    const int colour = reg.colour;
    const unsigned char *seen = ctx->seen.data();
    unsigned char *boundary = reg.boundary.data(), *counted = reg.counted.data();
    int *turn = reg.turn.data(), *next1 = reg.next1.data(), *next2 = reg.next2.data();
    const int *edge_face1 = ctx->edge_face1.data(), *edge_face2 = ctx->edge_face2.data();
    const int *edge_dot1 = ctx->edge_dot1.data(), *edge_dot2 = ctx->edge_dot2.data();
    const int *dot_edge_start = ctx->dot_edge_start.data(), *dot_edges = ctx->dot_edges.data();
    const int *dot_dirs = ctx->dot_dirs.data(), *dot_others = ctx->dot_others.data();
    const int *near_start = ctx->near_start.data(), *near = ctx->near.data();
    unsigned char *known = ctx->known[r].data();
    int_queue *edges = reg.edges, *dots = reg.dots, *scores = reg.scores;
    auto has = [&](int f) { return f < 0 ? colour == LOOPMAKE_BLACK : seen[f] == colour; };
    for (int e; (e = intqueue_next(edges)) >= 0;) {
        const unsigned char on = has(edge_face1[e]) != has(edge_face2[e]);
        if (on == boundary[e]) continue;
        ctx->note(ravad_score_ctx::BOUNDARY, r, e, boundary[e]);
        boundary[e] = on;
        intqueue_add(dots, edge_dot1[e]);
        intqueue_add(dots, edge_dot2[e]);
    }
    for (int d; (d = intqueue_next(dots)) >= 0;) {
        int state = 0, n1 = -1, n2 = -1;
        for (int i = dot_edge_start[d]; i < dot_edge_start[d + 1]; i++) {
            if (!boundary[dot_edges[i]]) continue;
            state |= dot_dirs[i];
            if (n1 < 0)
                n1 = dot_others[i];
            else if (n2 < 0)
                n2 = dot_others[i];
        }
        if (state && state != 5 && state != 10) state |= 0x10;
        if (state == turn[d]) continue;
        intqueue_add(scores, d);
        for (int o : {next1[d], next2[d], n1, n2}) intqueue_add(scores, o);
        ctx->note(ravad_score_ctx::TURN, r, d, turn[d], next1[d], next2[d]);
        if (!ctx->journaling)
            for (int i = near_start[d], end = near_start[d + 1]; i < end; i++) known[near[i]] = 0;
        turn[d] = state;
        next1[d] = n1;
        next2[d] = n2;
    }
    auto turns = [&](int dot) { return dot >= 0 && (turn[dot] & 0x10); };
    for (int d; (d = intqueue_next(scores)) >= 0;) {
        const unsigned char counts = turns(d) && !turns(next1[d]) && !turns(next2[d]);
        if (counts == counted[d]) continue;
        ctx->note(ravad_score_ctx::COUNTED, r, d, counted[d]);
        ctx->score += counts - counted[d];
        counted[d] = counts;
    }
}

// Takes the board's colour of the face into the records.
void take_face(ravad_score_ctx *ctx, const unsigned char *board, int face) {
    const int before = ctx->seen[face], now = board[face];
    if (before == now) return;
    ctx->note(ravad_score_ctx::SEEN, 0, face, before);
    ctx->seen[face] = static_cast<unsigned char>(now);
    // A trial of this face started from its old colour.
    if (!ctx->journaling) ctx->known[0][face] = ctx->known[1][face] = 0;
    for (int r = 0; r < 2; r++) {
        ravad_score_ctx::region &reg = ctx->regions[r];
        if (before != reg.colour && now != reg.colour) continue;
        for (int i = ctx->face_edge_start[face]; i < ctx->face_edge_start[face + 1]; i++)
            intqueue_add(reg.edges, ctx->face_edges[i]);
        settle(ctx, r);
    }
}

void roll_back(ravad_score_ctx *ctx) {
    while (!ctx->journal.empty()) {
        const ravad_score_ctx::entry e = ctx->journal.back();
        ctx->journal.pop_back();
        ravad_score_ctx::region &reg = ctx->regions[e.region];
        switch (e.what) {
        case ravad_score_ctx::SEEN: ctx->seen[e.index] = static_cast<unsigned char>(e.a); break;
        case ravad_score_ctx::BOUNDARY: reg.boundary[e.index] = static_cast<unsigned char>(e.a); break;
        case ravad_score_ctx::TURN:
            reg.turn[e.index] = e.a;
            reg.next1[e.index] = e.b;
            reg.next2[e.index] = e.c;
            break;
        default:
            ctx->score -= reg.counted[e.index] - e.a;
            reg.counted[e.index] = static_cast<unsigned char>(e.a);
            break;
        }
    }
}

// The records of an all-grey board: only the outline bounds black.
void score_reset(ravad_score_ctx *ctx) {
    ctx->seen.assign(static_cast<size_t>(ctx->nf), LOOPMAKE_GREY);
    ctx->score = 0;
    ctx->last = -1;
    ctx->fresh = true;
    ctx->journal.clear();
    ctx->journaling = false;
    for (int r = 0; r < 2; r++) {
        ctx->tried[r].assign(static_cast<size_t>(ctx->nf), 0);
        ctx->known[r].assign(static_cast<size_t>(ctx->nf), 0);
    }
    for (int r = 0; r < 2; r++) {
        ravad_score_ctx::region &reg = ctx->regions[r];
        reg.boundary.assign(static_cast<size_t>(ctx->ne), 0);
        reg.turn.assign(static_cast<size_t>(ctx->nd), 0);
        reg.next1.assign(static_cast<size_t>(ctx->nd), -1);
        reg.next2.assign(static_cast<size_t>(ctx->nd), -1);
        reg.counted.assign(static_cast<size_t>(ctx->nd), 0);
        intqueue_add_all(reg.edges);
        settle(ctx, r);
    }
}

}  // namespace

ravad_score_ctx *ravad_score_new(const tiling *t) {
    ravad_score_ctx *ctx = new ravad_score_ctx;
    ctx->nf = t->num_faces;
    ctx->ne = t->num_edges;
    ctx->nd = t->num_dots;
    for (int i = 0; i < t->num_faces; i++) {
        ctx->face_edge_start.push_back(static_cast<int>(ctx->face_edges.size()));
        for (int k = 0; k < t->faces[i].order; k++)
            ctx->face_edges.push_back(tiling_edge_index(t, t->faces[i].edges[k]));
    }
    ctx->face_edge_start.push_back(static_cast<int>(ctx->face_edges.size()));
    for (int i = 0; i < t->num_faces; i++) {
        const int start = static_cast<int>(ctx->face_dots.size());
        ctx->face_dot_start.push_back(start);
        for (int k = ctx->face_edge_start[i]; k < ctx->face_edge_start[i + 1]; k++) {
            const tiling_edge &te = t->edges[ctx->face_edges[k]];
            for (const int d : {tiling_dot_index(t, te.dot1), tiling_dot_index(t, te.dot2)})
                if (std::find(ctx->face_dots.begin() + start, ctx->face_dots.end(), d) == ctx->face_dots.end())
                    ctx->face_dots.push_back(d);
        }
    }
    ctx->face_dot_start.push_back(static_cast<int>(ctx->face_dots.size()));
    for (int e = 0; e < t->num_edges; e++) {
        const tiling_edge &te = t->edges[e];
        ctx->edge_face1.push_back(tiling_face_index(t, te.face1));
        ctx->edge_face2.push_back(te.face2 ? tiling_face_index(t, te.face2) : -1);
        ctx->edge_dot1.push_back(tiling_dot_index(t, te.dot1));
        ctx->edge_dot2.push_back(tiling_dot_index(t, te.dot2));
    }
    for (int d = 0; d < t->num_dots; d++) {
        const tiling_dot &td = t->dots[d];
        ctx->dot_edge_start.push_back(static_cast<int>(ctx->dot_edges.size()));
        for (int i = 0; i < td.order; i++) {
            const tiling_edge *te = td.edges[i];
            const tiling_dot *o = te->dot1 == &td ? te->dot2 : te->dot1;
            ctx->dot_edges.push_back(tiling_edge_index(t, te));
            ctx->dot_dirs.push_back(o->y > td.y ? 1 : o->x > td.x ? 2 : o->y < td.y ? 4 : 8);
            ctx->dot_others.push_back(tiling_dot_index(t, o));
        }
    }
    ctx->dot_edge_start.push_back(static_cast<int>(ctx->dot_edges.size()));
    // For every dot, the faces round the dots within two steps of it.
    std::vector<int> reach(static_cast<size_t>(ctx->nd), -1), in_list(static_cast<size_t>(ctx->nf), -1);
    for (int d0 = 0; d0 < ctx->nd; d0++) {
        ctx->near_start.push_back(static_cast<int>(ctx->near.size()));
        std::vector<int> dots = {d0};
        reach[d0] = d0;
        for (int step = 0; step < 2; step++) {
            const size_t end = dots.size();
            for (size_t i = 0; i < end; i++)
                for (int j = ctx->dot_edge_start[dots[i]]; j < ctx->dot_edge_start[dots[i] + 1]; j++) {
                    const int o = ctx->dot_others[j];
                    if (reach[o] != d0) reach[o] = d0, dots.push_back(o);
                }
        }
        for (int d : dots) {
            const tiling_dot &td = t->dots[d];
            for (int i = 0; i < td.order; i++) {
                if (!td.faces[i]) continue;
                const int g = tiling_face_index(t, td.faces[i]);
                if (in_list[g] != d0) in_list[g] = d0, ctx->near.push_back(g);
            }
        }
    }
    ctx->near_start.push_back(static_cast<int>(ctx->near.size()));
    for (int r = 0; r < 2; r++) {
        ravad_score_ctx::region &reg = ctx->regions[r];
        reg.colour = r == 0 ? LOOPMAKE_WHITE : LOOPMAKE_BLACK;
        reg.edges = intqueue_new(ctx->ne);
        reg.dots = intqueue_new(ctx->nd);
        reg.scores = intqueue_new(ctx->nd);
    }
    ctx->score_mark.assign(static_cast<size_t>(ctx->nd), 0u);
    score_reset(ctx);
    return ctx;
}

void ravad_score_free(ravad_score_ctx *ctx) {
    if (!ctx) return;
    for (ravad_score_ctx::region &r : ctx->regions) {
        intqueue_free(r.edges);
        intqueue_free(r.dots);
        intqueue_free(r.scores);
    }
    delete ctx;
}

namespace {

// What colouring the grey face adds to the score of region r, from the
// records alone.  The changed sides and turns are written into the records
// for the count and put back before it returns.
int trial_delta(ravad_score_ctx *ctx, int face, int r) {
    ravad_score_ctx::region &reg = ctx->regions[r];
    const int colour = reg.colour;
    const unsigned char *seen = ctx->seen.data();
    unsigned char *boundary = reg.boundary.data();
    int *turn = reg.turn.data(), *next1 = reg.next1.data(), *next2 = reg.next2.data();
    auto has = [&](int f) { return f == face || (f < 0 ? colour == LOOPMAKE_BLACK : seen[f] == colour); };
    // The sides whose boundary changes (the caller keeps to faces of at
    // most eight sides).
    int flipped[8], nflipped = 0;
    for (int i = ctx->face_edge_start[face]; i < ctx->face_edge_start[face + 1]; i++) {
        const int e = ctx->face_edges[i];
        if ((has(ctx->edge_face1[e]) != has(ctx->edge_face2[e])) != (boundary[e] != 0)) {
            flipped[nflipped++] = e;
            boundary[e] ^= 1;
        }
    }
    if (nflipped == 0) return 0;
    // The dots at their ends (among the face's corners), with their new
    // turns where those change; the old turns are kept to be put back.
    struct turned {
        int dot, state, next1, next2;
    };
    turned changed[16];
    int nchanged = 0;
    for (int k = ctx->face_dot_start[face]; k < ctx->face_dot_start[face + 1]; k++) {
        const int d = ctx->face_dots[k];
        int state = 0, n1 = -1, n2 = -1;
        for (int j = ctx->dot_edge_start[d]; j < ctx->dot_edge_start[d + 1]; j++) {
            if (!boundary[ctx->dot_edges[j]]) continue;
            state |= ctx->dot_dirs[j];
            if (n1 < 0)
                n1 = ctx->dot_others[j];
            else if (n2 < 0)
                n2 = ctx->dot_others[j];
        }
        if (state && state != 5 && state != 10) state |= 0x10;
        // A dot whose turn stays as it was changes nothing.
        if (state == turn[d]) continue;
        changed[nchanged++] = {d, turn[d], next1[d], next2[d]};
        turn[d] = state;
        next1[d] = n1;
        next2[d] = n2;
    }
    for (int i = 0; i < nflipped; i++) boundary[flipped[i]] ^= 1;
    // The dots whose part of the score can change: those whose turn
    // changed, and their old and new neighbours, each once.
    if (++ctx->stamp == 0) {
        std::fill(ctx->score_mark.begin(), ctx->score_mark.end(), 0u);
        ctx->stamp = 1;
    }
    const unsigned stamp = ctx->stamp;
    unsigned *mark = ctx->score_mark.data();
    int scored[80], nscored = 0;
    auto add = [&](int d) {
        if (d >= 0 && mark[d] != stamp) {
            mark[d] = stamp;
            scored[nscored++] = d;
        }
    };
    for (int i = 0; i < nchanged; i++) {
        const int d = changed[i].dot;
        add(d);
        add(changed[i].next1);
        add(changed[i].next2);
        add(next1[d]);
        add(next2[d]);
    }
    auto turns = [&](int d) { return d >= 0 && (turn[d] & 0x10); };
    int delta = 0;
    for (int i = 0; i < nscored; i++) {
        const int d = scored[i];
        const int counts = (turn[d] & 0x10) && !turns(next1[d]) && !turns(next2[d]);
        delta += counts - reg.counted[d];
    }
    for (int i = nchanged - 1; i >= 0; i--) {
        const turned &t = changed[i];
        turn[t.dot] = t.state;
        next1[t.dot] = t.next1;
        next2[t.dot] = t.next2;
    }
    return delta;
}

}  // namespace

int ravad_score(void *vctx, const unsigned char *board, int face, int) {
    ravad_score_ctx *ctx = static_cast<ravad_score_ctx *>(vctx);
    // Faces coloured since the records were made, and the face of the
    // last call when it kept its colour (the face chosen in a step), are
    // taken for good.
    if (ctx->fresh) {
        for (int f = 0; f < ctx->nf; f++)
            if (f != face) take_face(ctx, board, f);
        ctx->fresh = false;
    } else if (ctx->last >= 0 && ctx->last != face && board[ctx->last] != ctx->seen[ctx->last]) {
        take_face(ctx, board, ctx->last);
    }
    ctx->last = face;
    const int colour = board[face];
    if (colour == ctx->seen[face]) return ctx->score;
    // The face on trial.
    const int r = colour == LOOPMAKE_WHITE ? 0 : colour == LOOPMAKE_BLACK ? 1 : -1;
    if (r >= 0 && ctx->known[r][face]) return ctx->score + ctx->tried[r][face];
    const int order = ctx->face_edge_start[face + 1] - ctx->face_edge_start[face];
    if (r >= 0 && ctx->seen[face] == LOOPMAKE_GREY && order <= 8) {
        ctx->tried[r][face] = trial_delta(ctx, face, r);
        ctx->known[r][face] = 1;
        return ctx->score + ctx->tried[r][face];
    }
    const int before = ctx->score;
    ctx->journaling = true;
    take_face(ctx, board, face);
    const int score = ctx->score;
    roll_back(ctx);
    ctx->journaling = false;
    if (r >= 0) {
        ctx->tried[r][face] = score - before;
        ctx->known[r][face] = 1;
    }
    return score;
}

namespace {

// The loop of the coloured squares tiling as shapes of the Ravad squares
// (its dot (20x, 20y) is square (x, y)).
void solution_of(const tiling *t, const unsigned char *board, int w, unsigned char *shapes) {
    for (int e = 0; e < t->num_edges; e++) {
        const tiling_edge &te = t->edges[e];
        const int a = board[tiling_face_index(t, te.face1)];
        const int b = te.face2 ? static_cast<int>(board[tiling_face_index(t, te.face2)]) : static_cast<int>(LOOPMAKE_BLACK);
        if (a == b) continue;
        const tiling_dot *p = te.dot1, *q = te.dot2;
        if (p->x > q->x || p->y > q->y) std::swap(p, q);
        const int i = (p->y / 20) * w + p->x / 20, j = (q->y / 20) * w + q->x / 20;
        if (p->x == q->x) {
            shapes[i] |= RAVAD_D;
            shapes[j] |= RAVAD_U;
        } else {
            shapes[i] |= RAVAD_R;
            shapes[j] |= RAVAD_L;
        }
    }
}

// The circles a loop gives: white on a straight next to a turn, black on
// a turn between two straights.
void circles_of(const unsigned char *shapes, int w, int h, unsigned char *circle) {
    const int n = w * h;
    for (int i = 0; i < n; i++) {
        const int s = shapes[i];
        int straights = 0, corners = 0;
        for (int b = 0; b < 4; b++) {
            if (!(s & DIRS[b])) continue;
            const int j = neighbour(i, b, w, h);
            if (j < 0) continue;
            if (is_straight(shapes[j])) straights++;
            if (is_corner(shapes[j])) corners++;
        }
        circle[i] = is_straight(s) && corners > 0 ? RAVAD_WHITE
                    : is_corner(s) && straights == 2 ? RAVAD_BLACK
                                                     : RAVAD_NO_CIRCLE;
    }
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const ravad_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    const int diff = w == 5 && h == 5 ? RAVAD_EASY : p->diff;
    std::vector<unsigned char> shapes(static_cast<size_t>(n)), circle(static_cast<size_t>(n));
    std::vector<unsigned char> scratch(static_cast<size_t>(n));
    tiling *t = tiling_new(TILING_SQUARES, w - 1, h - 1, nullptr);
    std::vector<unsigned char> board(static_cast<size_t>(t ? t->num_faces : 0));
    // A grid with no square between four centres has no loop at all.
    const bool loops = t && t->num_faces > 0;
    // One scoring context serves every attempt, made afresh for each.
    ravad_score_ctx *ctx = loops ? ravad_score_new(t) : nullptr;
    for (bool first = true;; first = false) {
        std::fill(shapes.begin(), shapes.end(), 0);
        if (loops) {
            if (!first) score_reset(ctx);
            loopmake_generate(t, board.data(), r, ravad_score, ctx);
            solution_of(t, board.data(), w, shapes.data());
        }
        circles_of(shapes.data(), w, h, circle.data());
        if (p->nosolve || !loops) break;
        if (ravad_solve(w, h, circle.data(), scratch.data(), diff, false) == RAVAD_SOLVED &&
            (diff == RAVAD_EASY ||
             ravad_solve(w, h, circle.data(), scratch.data(), RAVAD_EASY, false) != RAVAD_SOLVED))
            break;
    }
    ravad_score_free(ctx);
    tiling_free(t);

    if (!p->nosolve && loops) {
        std::vector<int> blacks, whites;
        for (int i = 0; i < n; i++) {
            if (circle[i] == RAVAD_BLACK) blacks.push_back(i);
            if (circle[i] == RAVAD_WHITE) whites.push_back(i);
        }
        shuffle_array(blacks.data(), static_cast<int>(blacks.size()), sizeof(int), r);
        shuffle_array(whites.data(), static_cast<int>(whites.size()), sizeof(int), r);
        // Remove whichever kind of circle there are more of (black on a
        // tie), each time the last of its list, while the puzzle stays
        // solvable.
        while (!blacks.empty() || !whites.empty()) {
            const bool black = !blacks.empty() && (whites.empty() || blacks.size() >= whites.size());
            std::vector<int> &list = black ? blacks : whites;
            const int i = list.back();
            list.pop_back();
            const unsigned char kept = circle[i];
            circle[i] = RAVAD_NO_CIRCLE;
            if (ravad_solve(w, h, circle.data(), scratch.data(), diff, false) != RAVAD_SOLVED)
                circle[i] = kept;
        }
    }

    rle_writer out;
    for (int i = 0; i < n; i++) {
        if (circle[i] == RAVAD_NO_CIRCLE)
            out.empty();
        else
            out.text(circle[i] == RAVAD_BLACK ? "B" : "W");
    }
    std::string hex(static_cast<size_t>(n), '0');
    for (int i = 0; i < n; i++) hex[i] = "0123456789ABCDEF"[shapes[i] & 15];
    *aux = dup_string(hex.c_str());
    return dup_string(out.finish().c_str());
}

// ---------------------------------------------------------------------------
// Look and geometry

int look_setting = -1;  // -1 until the environment is read

bool loop_look() {
    if (look_setting < 0) {
        const char *e = std::getenv("RAVAD_GUI_ZOVED");
        look_setting = e && (e[0] == 'y' || e[0] == 'Y') ? 1 : 0;
    }
    return look_setting == 1;
}

struct geometry {
    int halfsz, tile, border;
    explicit geometry(int halfsz_) : halfsz(halfsz_), tile(2 * halfsz_ + 1), border(loop_look() ? tile / 8 : tile / 2) {}
    int left(int x) const { return border + x * tile; }
    int centre(int x) const { return left(x) + halfsz; }
    // The square column or row a pixel falls in; -1 before the border.
    int at(int p) const { return p >= border ? (p - border) / tile : -1; }
};

int halfsz_of(int tile) { return (tile - 1) / 2; }

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const geometry g(halfsz_of(tile));
    *w = P(pp)->w * g.tile + 2 * g.border;
    *h = P(pp)->h * g.tile + 2 * g.border;
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *ps) {
    const ravad_state *s = S(ps);
    ravad_ui *ui = static_cast<ravad_ui *>(safe_malloc(sizeof(ravad_ui)));
    ui->capacity = s->clues->n + 1;
    ui->path = safe_array<int>(static_cast<size_t>(ui->capacity));
    ui->path_len = -1;
    ui->press_x = ui->press_y = 0;
    ui->cursor_x = ui->cursor_y = 0;
    ui->cursor_visible = 0;
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    safe_free(U(pu)->path);
    safe_free(pu);
}

// The squares in the path (a path just pressed holds its first square).
int path_count(const ravad_ui *ui) { return ui->path_len <= 0 ? 1 : ui->path_len; }
int path_last(const ravad_ui *ui) { return ui->path[path_count(ui) - 1]; }

// The direction bit from square a to the neighbouring square b, or -1.
int step_bit(int a, int b, int w) {
    const int dx = b % w - a % w, dy = b / w - a / w;
    for (int k = 0; k < 4; k++)
        if (DX[k] == dx && DY[k] == dy) return k;
    return -1;
}

// A segment marked in either of its squares.
bool marked(const ravad_state *s, int a, int b_bit) {
    const int w = s->clues->w, h = s->clues->h;
    const int j = neighbour(a, b_bit, w, h);
    return (s->marks[a] & DIRS[b_bit]) || (j >= 0 && (s->marks[j] & opposite(DIRS[b_bit])));
}

void path_append(ravad_ui *ui, int q) {
    const int count = path_count(ui);
    if (count >= ui->capacity) return;
    ui->path[count] = q;
    ui->path_len = count + 1;
}

// One step of the path onto q, a neighbour of its last square across an
// unmarked segment.
void path_step(const ravad_state *s, ravad_ui *ui, int q) {
    const int w = s->clues->w;
    const int count = path_count(ui);
    // Back onto the path: it ends there again.
    for (int i = 1; i < count; i++)
        if (ui->path[i] == q) {
            ui->path_len = i + 1;
            return;
        }
    if (q == ui->path[0] && count > 1) {
        // Closing on the first square: only when that square can take the
        // shape its first and last segments give it.
        const int first = ui->path[0];
        const int out = step_bit(first, ui->path[1], w), back = step_bit(first, path_last(ui), w);
        const int shape = s->lines[first] ^ DIRS[out] ^ DIRS[back];
        if (count_bits(shape & 15) > 2)
            ui->path_len = 1;
        else
            path_append(ui, q);
        return;
    }
    if (q == ui->path[0]) return;
    path_append(ui, q);
}

// Extends the path towards square q in the same row or column as its last
// square, one square at a time, stopping at a marked segment.
void path_extend(const ravad_state *s, ravad_ui *ui, int q) {
    const int w = s->clues->w;
    int last = path_last(ui);
    if (q == last) return;
    const int lx = last % w, ly = last / w, qx = q % w, qy = q / w;
    if (lx != qx && ly != qy) return;
    const int dx = qx > lx ? 1 : qx < lx ? -1 : 0, dy = qy > ly ? 1 : qy < ly ? -1 : 0;
    int k = 0;
    while (DX[k] != dx || DY[k] != dy) k++;
    while (last != q) {
        if (marked(s, last, k)) return;
        const int next = last + dx + dy * w;
        path_step(s, ui, next);
        if (path_last(ui) != next) return;
        last = next;
    }
}

struct toggle {
    int square, bit;  // the segment from square in direction DIRS[bit]
};

// What releasing the path would change: while every segment so far has a
// line, lines are taken away; from the first segment without one on, lines
// are added and existing ones kept.  A segment the path crosses twice
// changes back, so it is left out.
std::vector<toggle> path_toggles(const ravad_state *s, const ravad_ui *ui) {
    const int w = s->clues->w, h = s->clues->h;
    std::vector<toggle> out;
    std::vector<unsigned char> crossed(static_cast<size_t>(s->clues->n), 0);
    if (ui->path_len < 2) return out;
    bool removing = true;
    std::vector<toggle> all;
    for (int i = 0; i + 1 < ui->path_len; i++) {
        const int a = ui->path[i], b = step_bit(a, ui->path[i + 1], w);
        if (b < 0) continue;
        const bool line = s->lines[a] & DIRS[b];
        if (removing && !line) removing = false;
        if (removing || !line) {
            all.push_back({a, b});
            crossed[a] ^= static_cast<unsigned char>(DIRS[b]);
            const int j = neighbour(a, b, w, h);
            if (j >= 0) crossed[j] ^= static_cast<unsigned char>(opposite(DIRS[b]));
        }
    }
    for (const toggle &t : all)
        if (crossed[t.square] & DIRS[t.bit]) {
            out.push_back(t);
            crossed[t.square] &= static_cast<unsigned char>(~DIRS[t.bit]);
        }
    return out;
}

void append_pair(std::string &out, char letter, int square, int bit, int w, int h) {
    const int j = neighbour(square, bit, w, h);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%c%d,%d,%d;%c%d,%d,%d", out.empty() ? "" : ";", letter,
                  DIRS[bit], square % w, square / w, letter, opposite(DIRS[bit]), j % w, j / w);
    out += buf;
}

// A tap or keyboard toggle of the segment of square sq in direction bit:
// a line (or a mark), refused where the other already lies.
char *toggle_segment(const ravad_state *s, int sq, int bit, bool line) {
    const int w = s->clues->w, h = s->clues->h;
    const int j = neighbour(sq, bit, w, h);
    if (j < 0) return ui_update();
    if (line && marked(s, sq, bit)) return ui_update();
    if (!line && ((s->lines[sq] & DIRS[bit]) || (s->lines[j] & opposite(DIRS[bit])))) return ui_update();
    std::string out;
    append_pair(out, line ? 'F' : 'M', sq, bit, w, h);
    return dup_string(out.c_str());
}

char *release(const ravad_state *s, ravad_ui *ui, const geometry &g, bool primary) {
    const int w = s->clues->w, h = s->clues->h;
    const int len = ui->path_len;
    if (len < 0) return nullptr;
    if (len >= 2) {
        const std::vector<toggle> toggles = path_toggles(s, ui);
        ui->path_len = -1;
        if (toggles.empty()) return ui_update();
        std::string out;
        for (const toggle &t : toggles) append_pair(out, 'F', t.square, t.bit, w, h);
        return dup_string(out.c_str());
    }
    ui->path_len = -1;
    if (len == 1) return ui_update();
    // A tap: the side nearest the press, when it lay a quarter of a square
    // or more from the centre.
    const int sq = ui->path[0];
    const int dx = ui->press_x - g.centre(sq % w), dy = ui->press_y - g.centre(sq / w);
    const int adx = std::abs(dx), ady = std::abs(dy);
    if (adx < g.tile / 4 && ady < g.tile / 4) return ui_update();
    const int bit = ady > adx ? (dy < 0 ? 1 : 3) : (dx < 0 ? 2 : 0);
    return toggle_segment(s, sq, bit, primary);
}

void start_path(ravad_ui *ui, int sq, int x, int y) {
    ui->path[0] = sq;
    ui->path_len = 0;
    ui->press_x = x;
    ui->press_y = y;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const ravad_state *s = S(ps);
    ravad_ui *ui = U(pu);
    const geometry g(V(pv)->halfsz);
    const int w = s->clues->w, h = s->clues->h;
    const int mods = button & INPUT_MOD_MASK, b = button & ~INPUT_MOD_MASK;

    if (input_is_press(b)) {
        ui->cursor_visible = 0;
        const int sx = g.at(x), sy = g.at(y);
        if (!inside(sx, sy, w, h)) {
            ui->path_len = -1;
            return nullptr;
        }
        start_path(ui, sy * w + sx, x, y);
        return ui_update();
    }
    if (input_is_drag(b)) {
        if (b != INPUT_DRAG_PRIMARY || ui->path_len < 0) return nullptr;
        const int sx = g.at(x), sy = g.at(y);
        if (inside(sx, sy, w, h)) path_extend(s, ui, sy * w + sx);
        return ui_update();
    }
    if (input_is_release(b)) return release(s, ui, g, b == INPUT_RELEASE_PRIMARY);

    if (input_is_cursor(b)) {
        if ((mods & (INPUT_MOD_1 | INPUT_MOD_2)) && ui->path_len < 0) {
            const int bit = b == INPUT_CURSOR_RIGHT ? 0 : b == INPUT_CURSOR_UP ? 1 : b == INPUT_CURSOR_LEFT ? 2 : 3;
            const int sq = ui->cursor_y * w + ui->cursor_x;
            const bool line = (mods & INPUT_MOD_1) != 0;
            char *m = toggle_segment(s, sq, bit, line);
            if (m != UI_UPDATE && line) cursor_step(b, &ui->cursor_x, &ui->cursor_y, w, h, false);
            return m;
        }
        if (!ui->cursor_visible) {
            ui->cursor_visible = 1;
            return ui_update();
        }
        cursor_step(b, &ui->cursor_x, &ui->cursor_y, w, h, false);
        if (ui->path_len >= 0) path_extend(s, ui, ui->cursor_y * w + ui->cursor_x);
        return ui_update();
    }
    if (b == INPUT_SELECT) {
        if (ui->path_len < 0) {
            ui->cursor_visible = 1;
            start_path(ui, ui->cursor_y * w + ui->cursor_x, g.centre(ui->cursor_x), g.centre(ui->cursor_y));
            return ui_update();
        }
        return release(s, ui, g, true);
    }
    if (b == INPUT_SELECT_ALT || b == 27 || b == 8) {
        if (ui->path_len < 0) return nullptr;
        ui->path_len = -1;
        return ui_update();
    }
    if (b == 'H' || b == 'h') return dup_string("H");
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_HIGHLIGHT,
    COL_CURSOR,
    COL_INK,      // segments, marks, black circles, white circles' rims
    COL_WHITE,    // white circles' inside
    COL_ERROR,
    COL_GRID,
    COL_ADDING,   // drag preview of a segment to be drawn
    COL_REMOVING, // drag preview of a segment to be taken away
    NCOLOURS
};

float *colour_table(void *host, int *n) {
    float *c = safe_array<float>(3 * NCOLOURS);
    colours_with_highlights(host, c, COL_BACKGROUND, COL_HIGHLIGHT, COL_CURSOR);
    static const float grey[NCOLOURS] = {1.0f, 0.7f, 0.4f, 0.0f, 1.0f, 0.5f, 0.0f, 0.3f, 0.7f};
    for (int i = 0; i < NCOLOURS; i++) c[3 * i] = c[3 * i + 1] = c[3 * i + 2] = grey[i];
    *n = NCOLOURS;
    return c;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->halfsz = halfsz_of(tile);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const ravad_clues *c = S(ps)->clues;
    ravad_view *v = static_cast<ravad_view *>(safe_malloc(sizeof(ravad_view)));
    v->halfsz = halfsz_of(TILE_PREFERRED);
    v->started = 0;
    v->w = c->w;
    v->h = c->h;
    v->n = c->n;
    v->drawn = safe_array<int>(static_cast<size_t>(c->n));
    v->preview = safe_array<unsigned char>(static_cast<size_t>(c->n));
    for (int i = 0; i < c->n; i++) v->drawn[i] = -1;
    std::memset(v->preview, 0, static_cast<size_t>(c->n));
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(V(pv)->preview);
    safe_free(pv);
}

// The bar of a segment from the centre to the side in direction bit, with
// the square of its width on the centre.
void draw_bar(canvas *cv, const geometry &g, int ox, int oy, int bit, int colour) {
    const int hw = g.halfsz / 4, bw = 2 * hw + 1;
    const int cx = ox + g.halfsz, cy = oy + g.halfsz;
    switch (bit) {
    case 0: canvas_fill_rect(cv, cx - hw, cy - hw, ox + g.tile - (cx - hw), bw, colour); break;
    case 1: canvas_fill_rect(cv, cx - hw, oy, bw, cy + hw + 1 - oy, colour); break;
    case 2: canvas_fill_rect(cv, ox, cy - hw, cx + hw + 1 - ox, bw, colour); break;
    default: canvas_fill_rect(cv, cx - hw, cy - hw, bw, oy + g.tile - (cy - hw), colour); break;
    }
}

void draw_square(canvas *cv, const geometry &g, const ravad_state *s, int i, int preview, bool cursor) {
    const int w = s->clues->w, h = s->clues->h;
    const int x = i % w, y = i / w;
    const int ox = g.left(x), oy = g.left(y), cx = ox + g.halfsz, cy = oy + g.halfsz;
    const int lines = s->lines[i], errors = s->errors[i], marks = s->marks[i];
    const bool loop = loop_look();
    canvas_clip(cv, ox, oy, g.tile, g.tile);
    canvas_fill_rect(cv, ox, oy, g.tile, g.tile, cursor ? COL_CURSOR : COL_BACKGROUND);
    if (loop) {
        const int r = g.halfsz / 4;
        canvas_circle(cv, cx, cy, r, COL_GRID, COL_GRID);
    } else {
        canvas_thick_line(cv, 3.0f, static_cast<float>(ox), static_cast<float>(oy),
                          static_cast<float>(ox + g.tile), static_cast<float>(oy), COL_GRID);
        canvas_thick_line(cv, 3.0f, static_cast<float>(ox), static_cast<float>(oy),
                          static_cast<float>(ox), static_cast<float>(oy + g.tile), COL_GRID);
    }
    for (int b = 0; b < 4; b++) {
        if (neighbour(i, b, w, h) < 0) continue;
        // The middle of the side towards b.
        const float mx = static_cast<float>(b == 0 ? ox + g.tile : b == 2 ? ox : cx);
        const float my = static_cast<float>(b == 3 ? oy + g.tile : b == 1 ? oy : cy);
        if (marks & DIRS[b]) {
            const float arm = static_cast<float>(g.halfsz / 4 + 1);
            canvas_thick_line(cv, 5.0f, mx - arm, my - arm, mx + arm, my + arm, COL_INK);
            canvas_thick_line(cv, 5.0f, mx - arm, my + arm, mx + arm, my - arm, COL_INK);
        } else if (loop) {
            canvas_line(cv, cx, cy, static_cast<int>(mx), static_cast<int>(my), COL_GRID);
        }
    }
    for (int b = 0; b < 4; b++)
        if (lines & DIRS[b]) draw_bar(cv, g, ox, oy, b, COL_INK);
    for (int b = 0; b < 4; b++)
        if ((lines & DIRS[b]) && (errors & DIRS[b])) draw_bar(cv, g, ox, oy, b, COL_ERROR);
    for (int b = 0; b < 4; b++)
        if (preview & DIRS[b]) draw_bar(cv, g, ox, oy, b, (lines & DIRS[b]) ? COL_REMOVING : COL_ADDING);
    const int circle = s->clues->circle[i];
    if (circle != RAVAD_NO_CIRCLE) {
        if (errors & RAVAD_CLUE_ERROR) {
            const int halo = (6 * g.halfsz + 3) / 8;
            canvas_circle(cv, cx, cy, halo, COL_ERROR, COL_ERROR);
        }
        canvas_circle(cv, cx, cy, g.tile / 4, COL_INK, COL_INK);
        if (circle == RAVAD_WHITE) {
            const int inner = g.tile / 4 - g.tile / 12;
            canvas_circle(cv, cx, cy, inner, COL_WHITE, COL_WHITE);
        }
    }
    canvas_unclip(cv);
    canvas_mark_dirty(cv, ox, oy, g.tile, g.tile);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    ravad_view *v = V(pv);
    const ravad_state *s = S(ps);
    const ravad_ui *ui = U(pu);
    const geometry g(v->halfsz);
    const int w = s->clues->w, h = s->clues->h, n = s->clues->n;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->used_solve));
    if (!v->started) {
        int aw, ah;
        aw = w * g.tile + 2 * g.border;
        ah = h * g.tile + 2 * g.border;
        if (!loop_look()) {
            const int m = g.tile / 32 > 1 ? g.tile / 32 : 1;
            canvas_fill_rect(cv, g.border - m, g.border - m, g.tile * w + 2 * m + 1, g.tile * h + 2 * m + 1,
                             COL_GRID);
        }
        canvas_mark_dirty(cv, 0, 0, aw, ah);
    }

    std::memset(v->preview, 0, static_cast<size_t>(n));
    if (ui)
        for (const toggle &t : path_toggles(s, ui)) {
            v->preview[t.square] ^= static_cast<unsigned char>(DIRS[t.bit]);
            const int j = neighbour(t.square, t.bit, w, h);
            if (j >= 0) v->preview[j] ^= static_cast<unsigned char>(opposite(DIRS[t.bit]));
        }

    for (int i = 0; i < n; i++) {
        const bool cursor = ui && ui->cursor_visible && ui->cursor_y * w + ui->cursor_x == i;
        const int word = (s->lines[i] & 15) | (s->errors[i] & 0x1f) << 4 | (v->preview[i] & 15) << 9 |
                         (s->marks[i] & 15) << 13 | (cursor ? 1 : 0) << 17;
        if (v->started && v->drawn[i] == word) continue;
        v->drawn[i] = word;
        draw_square(cv, g, s, i, v->preview[i], cursor);
    }
    v->started = 1;
}

}  // namespace

void ravad_reset_look() { look_setting = -1; }

const puzzle_ops ravad = {
    "Ravad",                // title
    "games.ravad",          // help_key
    "ravad",                // short_key
    rules,                  // rules_text
    params_default,         //
    preset_at,              //
    nullptr,                // preset_tree
    params_parse,           //
    params_format,          //
    record_free,            // params_free
    record_copy<ravad_params, puzzle_params>,  // params_copy
    1,                      // has_settings
    settings_form,          //
    settings_apply,         //
    params_check,           //
    desc_generate,          //
    desc_check,             //
    state_create,           //
    state_copy,             //
    state_free,             //
    1,                      // has_solver
    solve_move,             //
    0,                      // has_text_form
    nullptr,                // text_form_ready
    nullptr,                // text_form
    ui_create,              //
    ui_free,                //
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    nullptr,                // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,          //
    move_apply,             //
    TILE_PREFERRED,         // tile_size_preferred
    size_for_tile,          //
    view_set_tile,          //
    colour_table,           //
    view_create,            //
    view_free,              //
    view_redraw,            //
    puzzle_no_duration,     // anim_duration
    puzzle_no_duration,     // flash_duration
    nullptr,                // cursor_box
    nullptr,                // key_lit
    outcome,                //
    0,                      // reserved
    nullptr,                // print_extent
    nullptr,                // print_draw
    1,                      // wants_status_line
    0,                      // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,          // behaviour_flags
};
