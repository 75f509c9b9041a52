// Tents: a placement puzzle on a grid of 4 x 4 to 16 x 16 squares.  Some
// squares hold trees; the player puts as many tents beside them, each tent
// next to a tree of its own, no two tents touching, and every row and column
// with the number of tents written beside it.
#include "puzzles/tents.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/host.h"
#include "lib/matching.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_SIDE = 4;
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;

struct tents_params {
    int w, h;
    int diff;  // 0 Easy, 1 Tricky
};

struct tents_ui {
    int sx, sy;       // the square the drag started on
    int cx, cy;       // the square it reaches, in the start's row or column
    int drag_button;  // the press that started it, or -1 when none is under way
    unsigned char drag_ok;  // the pointer is inside the grid
};

struct tents_view {
    int tile;
    unsigned char started;  // the grid lines are drawn
    int *drawn;             // w * h flag words, then w + h count statuses
    unsigned char *drawn_done;
};

constexpr record_cast<tents_params, puzzle_params> P;
constexpr record_cast<tents_state, puzzle_state> S;
constexpr record_cast<tents_ui, puzzle_ui> U;
constexpr record_cast<tents_view, puzzle_view> V;

// The four directions, always in this order: up, left, right, down.  Links
// between a tree and its tent are stored as 1 + the index, so that the two
// ends carry d and 5 - d.
const int DX[4] = {0, -1, 1, 0};
const int DY[4] = {-1, 0, 0, 1};

const char *const DIFF_NAMES[2] = {"Easy", "Tricky"};
const char DIFF_LETTERS[] = "et";

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Some squares of the grid hold trees. Put tents on other squares so that:\n\n"
    "- there are exactly as many tents as trees;\n"
    "- every tent stands beside a tree of its own, directly above, below, left "
    "or right of it, and each tree has exactly one tent of its own (a tent may "
    "touch other trees too, as long as the pairing works out);\n"
    "- no two tents touch, not even diagonally at a corner;\n"
    "- each row and each column holds as many tents as the number written to "
    "the right of the row or below the column.\n\n"
    "Tap a square to put a tent on it, and tap the tent to take it away. A long "
    "tap marks a square as certainly holding no tent; dragging from a long tap "
    "along a row or a column marks all of its empty squares at once. Tap a "
    "number to grey it out once you have dealt with its row or column.\n\n"
    "Tents that touch are marked with a diamond where they meet; a tent that "
    "cannot have a tree of its own, or a tree that cannot have a tent, is "
    "drawn darker; a count that can no longer be met gets a grey background.";

puzzle_params *params_new(int w, int h, int diff) {
    tents_params *p = record_new<tents_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, 1); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[5][3] = {{6, 6, 0}, {6, 6, 1}, {8, 8, 1}, {10, 10, 1}, {12, 12, 1}};
    if (i < 0 || i >= 5) return false;
    const int *q = presets[i];
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d %s", q[0], q[1], DIFF_NAMES[q[2]]);
    *title = dup_string(buf);
    *params = params_new(q[0], q[1], q[2]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    tents_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        s = digits_end(s);
    }
    if (*s == 'd') {
        s++;
        if (*s == 'e') p->diff = 0;
        if (*s == 't') p->diff = 1;
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const tents_params *p = P(pp);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    if (full) {
        const size_t len = std::strlen(buf);
        std::snprintf(buf + len, sizeof buf - len, "d%c", DIFF_LETTERS[p->diff == 0 ? 0 : 1]);
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const tents_params *p = P(pp);
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky"), p->diff};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    const char *w = items[0].text ? items[0].text : "";
    const char *h = items[1].text ? items[1].text : "";
    // The choice list has two names; any other index stands for the last.
    return params_new(decimal_value(w), decimal_value(h), items[2].value == 0 ? 0 : 1);
}

const char *size_error(int w, int h) {
    if (w < MIN_SIDE || h < MIN_SIDE) return "Width and height must both be at least four";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both be at most 16";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool) {
    const tents_params *p = P(pp);
    return size_error(p->w, p->h);
}

// ---------------------------------------------------------------------------
// Positions

tents_state *state_new(int w, int h) {
    tents_state *s = static_cast<tents_state *>(safe_malloc(sizeof(tents_state)));
    const size_t n = static_cast<size_t>(w) * h, lines = static_cast<size_t>(w) + h;
    s->w = w;
    s->h = h;
    s->diff = 0;
    s->grid = safe_array<unsigned char>(n);
    std::memset(s->grid, TENTS_BLANK, n);
    s->done = safe_array<unsigned char>(lines);
    std::memset(s->done, 0, lines);
    s->clues = nullptr;
    s->completed = 0;
    s->auto_solved = 0;
    return s;
}

tents_state *state_dup(const tents_state *s) {
    tents_state *t = state_new(s->w, s->h);
    std::memcpy(t->grid, s->grid, static_cast<size_t>(s->w) * s->h);
    std::memcpy(t->done, s->done, static_cast<size_t>(s->w) + s->h);
    t->diff = s->diff;
    t->clues = s->clues;
    t->clues->refcount++;
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(tents_state *s) {
    if (!s) return;
    if (s->clues && --s->clues->refcount <= 0) {
        safe_free(s->clues->counts);
        safe_free(s->clues);
    }
    safe_free(s->grid);
    safe_free(s->done);
    safe_free(s);
}

// Reading the grid part of a description: trees fall at the end of each
// letter's run, the square after the last one counts as a tree, and "!" or
// "-" puts a tent or a no-tent mark on the square just passed.  The reader
// and the check walk it with this one position count.
struct grid_walk {
    int n;             // squares in the grid
    int pos = 0;       // the next square; held at n + 2 once past the end
    bool ended = false;  // the object of the end position has been reached
    explicit grid_walk(int squares) : n(squares) {}
    // Moves on by k squares, held at n + 2.
    void advance(int k) { pos = pos + k > n + 2 ? n + 2 : pos + k; }
};

// The grid characters and the squares each accounts for; -1 for others.
int grid_char_count(char c) {
    if (c == '_') return 1;
    if (c >= 'a' && c <= 'y') return c - 'a' + 2;
    if (c == 'z') return 25;
    if (c == '!' || c == '-') return 0;
    return -1;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h;
    if (const char *e = size_error(w, h)) return e;
    const int n = w * h;
    grid_walk g(n);
    bool mark_at_start = false, mark_past_end = false;
    const char *p = desc;
    for (; *p && *p != ','; p++) {
        const char c = *p;
        const int count = grid_char_count(c);
        if (count < 0) return "Invalid character in grid specification";
        if (c == '!' || c == '-') {
            // The mark replaces the square just passed: there must be one,
            // and the reader must not have stopped at the end already.
            if (g.pos == 0) mark_at_start = true;
            if (g.ended || g.pos > n) mark_past_end = true;
            continue;
        }
        if (c == 'z') {
            g.advance(25);
            continue;
        }
        g.advance(count - 1);
        if (g.pos == n) g.ended = true;
        g.advance(1);
    }
    if (g.pos <= n) return "Not enough data to fill grid";
    if (g.pos > n + 1) return "Too much data to fill grid";
    if (mark_at_start) return "Tent or no-tent mark before the first square";
    if (mark_past_end) return "Tent or no-tent mark after the end of the grid";

    const int lines = w + h;
    for (int i = 0; i < lines; i++) {
        if (!*p) return "Not enough numbers given after grid specification";
        if (*p != ',') return "Invalid character in number list";
        p = digits_end(p + 1);
    }
    if (*p) return "Unexpected additional data at end of game description";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const tents_params *pr = P(pp);
    const int w = pr->w, h = pr->h, n = w * h;
    tents_state *s = state_new(w, h);
    s->diff = pr->diff;
    const char *p = desc;
    int pos = 0;
    for (; *p && *p != ','; p++) {
        const char c = *p;
        if (c == '!' || c == '-') {
            if (pos > 0 && pos <= n) s->grid[pos - 1] = c == '!' ? TENTS_TENT : TENTS_NONTENT;
            continue;
        }
        const int count = grid_char_count(c);
        if (count < 0) continue;
        if (c == 'z') {
            pos = std::min(pos + 25, n + 1);
            continue;
        }
        pos += count - 1;
        if (pos >= n) {  // the end position's tree, never stored
            p++;
            break;
        }
        s->grid[pos++] = TENTS_TREE;
    }

    tents_clues *clues = static_cast<tents_clues *>(safe_malloc(sizeof(tents_clues)));
    clues->refcount = 1;
    clues->counts = safe_array<int>(static_cast<size_t>(w) + h);
    for (int i = 0; i < w + h; i++) {
        if (*p) p++;  // the separator
        clues->counts[i] = decimal_value(p);
        p = digits_end(p);
    }
    s->clues = clues;
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Rule check and error marks

namespace {

// Whether the trees and tents of a grid pair off as the rules ask: as many
// of each, every line with its count, no two tents touching, and each tree
// matched with a tent beside it.
bool grid_completed(int w, int h, const unsigned char *g, const int *counts) {
    const int n = w * h;
    int trees = 0, tents = 0;
    for (int i = 0; i < n; i++) {
        trees += g[i] == TENTS_TREE;
        tents += g[i] == TENTS_TENT;
    }
    if (trees != tents) return false;
    for (int x = 0; x < w; x++) {
        int c = 0;
        for (int y = 0; y < h; y++) c += g[y * w + x] == TENTS_TENT;
        if (c != counts[x]) return false;
    }
    for (int y = 0; y < h; y++) {
        int c = 0;
        for (int x = 0; x < w; x++) c += g[y * w + x] == TENTS_TENT;
        if (c != counts[w + y]) return false;
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (g[y * w + x] != TENTS_TENT) continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int xx = x + dx, yy = y + dy;
                    if ((dx || dy) && grid_inside(xx, yy, w, h) && g[yy * w + xx] == TENTS_TENT)
                        return false;
                }
        }

    // Trees on the left, tents on the right, each numbered in row-major
    // order; a tree lists the tents beside it.
    std::vector<int> tent_number(static_cast<size_t>(n), -1);
    for (int i = 0, k = 0; i < n; i++)
        if (g[i] == TENTS_TENT) tent_number[i] = k++;
    std::vector<int> lists(4 * static_cast<size_t>(trees));
    std::vector<int *> adj(static_cast<size_t>(trees));
    std::vector<int> len(static_cast<size_t>(trees));
    for (int i = 0, t = 0; i < n; i++) {
        if (g[i] != TENTS_TREE) continue;
        adj[t] = lists.data() + 4 * t;
        len[t] = 0;
        const int x = i % w, y = i / w;
        for (int d = 0; d < 4; d++) {
            const int xx = x + DX[d], yy = y + DY[d];
            if (grid_inside(xx, yy, w, h) && g[yy * w + xx] == TENTS_TENT)
                adj[t][len[t]++] = tent_number[yy * w + xx];
        }
        t++;
    }
    return bimatch_compute(trees, tents, adj.data(), len.data(), nullptr, nullptr, nullptr) ==
           trees;
}

}  // namespace

int *tents_find_errors(const tents_state *s, const unsigned char *g) {
    const int w = s->w, h = s->h, n = w * h;
    int *ret = safe_array<int>(static_cast<size_t>(n) + w + h);
    std::memset(ret, 0, sizeof(int) * (static_cast<size_t>(n) + w + h));
    auto tent = [&](int x, int y) { return g[y * w + x] == TENTS_TENT; };

    // Tents that touch, marked at the point where the two squares meet.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            if (x + 1 < w && tent(x, y) && tent(x + 1, y)) {
                ret[i] |= TENTS_ERR_R;
                ret[i + 1] |= TENTS_ERR_L;
            }
            if (y + 1 < h && tent(x, y) && tent(x, y + 1)) {
                ret[i] |= TENTS_ERR_B;
                ret[i + w] |= TENTS_ERR_T;
            }
            if (x + 1 < w && y + 1 < h &&
                ((tent(x, y) && tent(x + 1, y + 1)) || (tent(x + 1, y) && tent(x, y + 1)))) {
                ret[i] |= TENTS_ERR_BR;
                ret[i + 1] |= TENTS_ERR_BL;
                ret[i + w] |= TENTS_ERR_TR;
                ret[i + w + 1] |= TENTS_ERR_TL;
            }
        }

    // Groups of trees joined through the squares beside them: a group with
    // more tents than trees has a tent too many, one with more trees than
    // tents and blank squares a tree that can never get its tent.
    std::vector<int> uf(static_cast<size_t>(n));
    std::vector<int> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    for (int pass = 0; pass < 2; pass++) {
        const bool blanks = pass == 1;  // the second grouping joins blank squares too
        uf_reset(uf.data(), n);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (g[y * w + x] != TENTS_TREE) continue;
                for (int d = 0; d < 4; d++) {
                    const int xx = x + DX[d], yy = y + DY[d];
                    if (!grid_inside(xx, yy, w, h)) continue;
                    const int v = g[yy * w + xx];
                    if (v == TENTS_TENT || (blanks && v == TENTS_BLANK))
                        uf_union(uf.data(), y * w + x, yy * w + xx);
                }
            }
        std::fill(a.begin(), a.end(), 0);  // trees per group
        std::fill(b.begin(), b.end(), 0);  // tents (and blank squares) per group
        for (int i = 0; i < n; i++) {
            const int r = uf_find(uf.data(), i);
            if (g[i] == TENTS_TREE) a[r]++;
            if (g[i] == TENTS_TENT || (blanks && g[i] == TENTS_BLANK)) b[r]++;
        }
        for (int i = 0; i < n; i++) {
            const int r = uf_find(uf.data(), i);
            if (!blanks && g[i] == TENTS_TENT && b[r] > a[r]) ret[i] |= TENTS_ERR_GROUP;
            if (blanks && g[i] == TENTS_TREE && a[r] > b[r]) ret[i] |= TENTS_ERR_GROUP;
        }
    }

    // Counts that can no longer be met.
    const int *counts = s->clues->counts;
    for (int line = 0; line < w + h; line++) {
        const bool column = line < w;
        const int len = column ? h : w;
        int tents = 0, blanks = 0;
        for (int k = 0; k < len; k++) {
            const int v = column ? g[k * w + line] : g[(line - w) * w + k];
            tents += v == TENTS_TENT;
            blanks += v == TENTS_BLANK;
        }
        if (tents > counts[line] || blanks + tents < counts[line]) ret[n + line] = 1;
    }
    return ret;
}

// ---------------------------------------------------------------------------
// Solver

struct tents_scratch {
    int w, h;
    unsigned char *links;  // per square 0, or 1 + the direction to its partner
};

tents_scratch *tents_scratch_new(int w, int h) {
    tents_scratch *sc = static_cast<tents_scratch *>(safe_malloc(sizeof(tents_scratch)));
    sc->w = w;
    sc->h = h;
    sc->links = safe_array<unsigned char>(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0));
    return sc;
}

void tents_scratch_free(tents_scratch *sc) {
    if (!sc) return;
    safe_free(sc->links);
    safe_free(sc);
}

namespace {

// What all the valid choices of tents among one line's blank squares agree
// on.  Squares are bits by their place along the line.
struct line_merge {
    unsigned all_chosen = ~0u;   // a tent in every choice
    unsigned any_chosen = 0;     // a tent in some choice
    unsigned all_touched = ~0u;  // beside (or diagonal to) a tent in every choice
    int valid = 0;
};

// Visits every choice of r squares among `avail` with no two side by side,
// folding each into m; stops early once nothing more can be learnt.
void merge_choices(unsigned avail, int r, unsigned chosen, unsigned full, unsigned blank,
                   line_merge &m) {
    if (m.valid && m.all_chosen == 0 && m.any_chosen == blank && m.all_touched == 0) return;
    if (r == 0) {
        m.valid++;
        m.all_chosen &= chosen;
        m.any_chosen |= chosen;
        m.all_touched &= (chosen | chosen << 1 | chosen >> 1) & full;
        return;
    }
    if (__builtin_popcount(avail) < r) return;
    const unsigned low = avail & (0u - avail);
    merge_choices(avail & ~low & ~(low << 1), r - 1, chosen | low, full, blank, m);
    merge_choices(avail & ~low, r, chosen, full, blank, m);
}

// The line rule over every column, then every row: the choices of tents
// among a line's blank squares that meet its count with no two side by
// side; what they all agree on is decided, in the line and (from Tricky
// on) in the lines either side.  -1: a line has no valid choice; 1: some
// square was decided; 0: nothing.
int line_rule(int w, int h, unsigned char *g, const int *counts, int level) {
    bool changed = false;
    for (int line = 0; line < w + h; line++) {
        const bool column = line < w;
        const int len = column ? h : w, index = column ? line : line - w;
        const int lines_across = column ? w : h;
        auto square = [&](int across, int k) { return column ? k * w + across : across * w + k; };

        int tents = 0;
        unsigned blank = 0;
        for (int k = 0; k < len; k++) {
            const int v = g[square(index, k)];
            tents += v == TENTS_TENT;
            if (v == TENTS_BLANK) blank |= 1u << k;
        }
        if (!blank) continue;
        const int64_t need = static_cast<int64_t>(counts[line]) - tents;
        const int nblank = __builtin_popcount(blank);
        const int r = need <= 0 ? 0 : (need > nblank ? nblank : static_cast<int>(need));
        const unsigned full = (1u << len) - 1;

        line_merge m;
        if (level < 1) m.all_touched = 0;  // neighbouring lines are not looked at
        merge_choices(blank, r, 0, full, blank, m);
        if (!m.valid) return -1;

        for (int k = 0; k < len; k++) {
            const unsigned bit = 1u << k;
            if (!(blank & bit)) continue;
            if (m.all_chosen & bit) {
                g[square(index, k)] = TENTS_TENT;
                changed = true;
            } else if (!(m.any_chosen & bit)) {
                g[square(index, k)] = TENTS_NONTENT;
                changed = true;
            }
        }
        if (level < 1) continue;
        for (int side = -1; side <= 1; side += 2) {
            const int other = index + side;
            if (other < 0 || other >= lines_across) continue;
            for (int k = 0; k < len; k++) {
                unsigned char &v = g[square(other, k)];
                if ((m.all_touched >> k & 1) && v == TENTS_BLANK) {
                    v = TENTS_NONTENT;
                    changed = true;
                }
            }
        }
    }
    return changed ? 1 : 0;
}

}  // namespace

int tents_solve(int w, int h, const unsigned char *trees, const int *counts, unsigned char *out,
                tents_scratch *sc, int level) {
    const int n = w * h;
    unsigned char *links = sc->links;
    std::memset(links, 0, static_cast<size_t>(n));
    std::memcpy(out, trees, static_cast<size_t>(n));
    auto inside = [&](int x, int y) { return grid_inside(x, y, w, h); };
    auto link = [&](int i, int d) {
        const int j = i + DY[d] * w + DX[d];
        links[i] = static_cast<unsigned char>(d + 1);
        links[j] = static_cast<unsigned char>(4 - d);
    };

    for (;;) {
        // Tents with only one tree left to pair with.
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < n; i++) {
                if (out[i] != TENTS_TENT || links[i]) continue;
                const int x = i % w, y = i / w;
                int found = 0, dir = -1;
                for (int d = 0; d < 4; d++) {
                    const int xx = x + DX[d], yy = y + DY[d];
                    if (!inside(xx, yy)) continue;
                    const int j = yy * w + xx;
                    if (out[j] == TENTS_TREE && !links[j]) {
                        found++;
                        dir = d;
                    }
                }
                if (found == 0) return 0;
                if (found == 1) {
                    link(i, dir);
                    changed = true;
                }
            }
        }
        if (level < 0) break;

        // Squares with no tree free to pair with hold no tent.
        bool changed = false;
        for (int i = 0; i < n; i++) {
            if (out[i] != TENTS_BLANK) continue;
            const int x = i % w, y = i / w;
            bool tree = false;
            for (int d = 0; d < 4 && !tree; d++) {
                const int xx = x + DX[d], yy = y + DY[d];
                tree = inside(xx, yy) && out[yy * w + xx] == TENTS_TREE && !links[yy * w + xx];
            }
            if (!tree) {
                out[i] = TENTS_NONTENT;
                changed = true;
            }
        }
        if (changed) continue;

        // Squares beside a tent hold none.
        for (int i = 0; i < n; i++) {
            if (out[i] != TENTS_BLANK) continue;
            const int x = i % w, y = i / w;
            bool tent = false;
            for (int dy = -1; dy <= 1 && !tent; dy++)
                for (int dx = -1; dx <= 1 && !tent; dx++)
                    tent = inside(x + dx, y + dy) && out[(y + dy) * w + x + dx] == TENTS_TENT;
            if (tent) {
                out[i] = TENTS_NONTENT;
                changed = true;
            }
        }
        if (changed) continue;

        // Trees with one place left for their tent; from Tricky on, a tree
        // with two places round a corner rules out the square diagonal to it.
        for (int i = 0; i < n; i++) {
            if (out[i] != TENTS_TREE || links[i]) continue;
            const int x = i % w, y = i / w;
            int found = 0, dirs[4];
            for (int d = 0; d < 4; d++) {
                const int xx = x + DX[d], yy = y + DY[d];
                if (!inside(xx, yy)) continue;
                const int j = yy * w + xx;
                if (out[j] == TENTS_BLANK || (out[j] == TENTS_TENT && !links[j])) dirs[found++] = d;
            }
            if (found == 0) return 0;
            if (found == 1) {
                const int j = i + DY[dirs[0]] * w + DX[dirs[0]];
                out[j] = TENTS_TENT;
                link(i, dirs[0]);
                changed = true;
            } else if (found == 2 && level >= 1 && dirs[0] + dirs[1] != 3) {
                const int j = i + (DY[dirs[0]] + DY[dirs[1]]) * w + DX[dirs[0]] + DX[dirs[1]];
                if (out[j] == TENTS_BLANK) {
                    out[j] = TENTS_NONTENT;
                    changed = true;
                }
            }
        }
        if (changed) continue;

        const int lines = line_rule(w, h, out, counts, level);
        if (lines < 0) return 0;
        if (lines == 0) break;
    }

    for (int i = 0; i < n; i++) {
        if (out[i] == TENTS_BLANK) return 2;
        if ((out[i] == TENTS_TREE || out[i] == TENTS_TENT) && !links[i]) return 2;
    }
    return 1;
}

namespace {

// ---------------------------------------------------------------------------
// Generator

// The grid part of a description: per tree (and for the end position,
// which counts as one), the run of squares before it, "_" for none, "a"
// ... "y" for 1 ... 25 and a "z" for every further 25.
std::string write_grid(const unsigned char *g, int n) {
    std::string out;
    int run = 0;
    for (int i = 0; i <= n; i++) {
        if (i < n && g[i] != TENTS_TREE) {
            run++;
            continue;
        }
        if (run == 0) {
            out += '_';
        } else {
            for (; run > 25; run -= 25) out += 'z';
            out += static_cast<char>('a' + run - 1);
        }
        run = 0;
    }
    return out;
}

// One generation attempt after another, on buffers kept between them.
struct tents_generator {
    int w, h, n, ntents, level;
    std::vector<int> order, cand, cand_square, partner;
    std::vector<unsigned char> grid, trees, out;
    std::vector<int> counts;
    std::vector<int> lists;
    std::vector<int *> adj;
    std::vector<int> adjlen;
    tents_scratch *sc;

    tents_generator(int w_, int h_, int diff)
        : w(w_), h(h_), n(w_ * h_), ntents(w_ * h_ / 5), level(diff) {
        if (level > 0 && w <= 4 && h <= 4) level = 0;
        const size_t sn = static_cast<size_t>(n);
        order.resize(sn);
        cand.resize(sn);
        cand_square.resize(sn);
        partner.resize(sn);
        grid.resize(sn);
        trees.resize(sn);
        out.resize(sn);
        counts.resize(static_cast<size_t>(w + h));
        lists.resize(4 * static_cast<size_t>(ntents));
        adj.resize(static_cast<size_t>(ntents));
        adjlen.resize(static_cast<size_t>(ntents));
        sc = tents_scratch_new(w, h);
    }
    ~tents_generator() { tents_scratch_free(sc); }
    tents_generator(const tents_generator &) = delete;
    tents_generator &operator=(const tents_generator &) = delete;

    // One attempt; true when grid and counts hold a puzzle of the level.
    bool attempt(rng *r) {
        for (int i = 0; i < n; i++) {
            order[i] = i;
            cand[i] = -1;
        }
        std::fill(grid.begin(), grid.end(), TENTS_BLANK);

        // Tents at random squares, none touching another; every square
        // beside one becomes a candidate for its tree.
        int k = 0;
        for (int l = 0, placed = 0; placed < ntents; l++) {
            if (n - l < ntents - placed) return false;
            const int i = rng_below(r, n - l);
            std::swap(order[l], order[l + i]);
            const int sq = order[l], x = sq % w, y = sq / w;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; dy++)
                for (int dx = -1; dx <= 1 && !near; dx++)
                    near = grid_inside(x + dx, y + dy, w, h) &&
                           grid[(y + dy) * w + x + dx] == TENTS_TENT;
            if (near) continue;
            grid[sq] = TENTS_TENT;
            placed++;
            for (int d = 0; d < 4; d++) {
                const int xx = x + DX[d], yy = y + DY[d];
                if (grid_inside(xx, yy, w, h) && cand[yy * w + xx] == -1) {
                    cand[yy * w + xx] = k;
                    cand_square[k++] = yy * w + xx;
                }
            }
        }

        // A tree for every tent, from the candidates beside it.
        for (int i = 0, t = 0; i < n; i++) {
            if (grid[i] != TENTS_TENT) continue;
            adj[t] = lists.data() + 4 * t;
            adjlen[t] = 0;
            const int x = i % w, y = i / w;
            for (int d = 0; d < 4; d++) {
                const int xx = x + DX[d], yy = y + DY[d];
                if (grid_inside(xx, yy, w, h)) adj[t][adjlen[t]++] = cand[yy * w + xx];
            }
            t++;
        }
        if (bimatch_compute(ntents, k, adj.data(), adjlen.data(), r, nullptr, partner.data()) <
            ntents)
            return false;
        for (int c = 0; c < k; c++)
            if (partner[c] >= 0) grid[cand_square[c]] = TENTS_TREE;

        // Every line holds a tree or a tent.
        for (int x = 0; x < w; x++) {
            bool any = false;
            for (int y = 0; y < h && !any; y++) any = grid[y * w + x] != TENTS_BLANK;
            if (!any) return false;
        }
        for (int y = 0; y < h; y++) {
            bool any = false;
            for (int x = 0; x < w && !any; x++) any = grid[y * w + x] != TENTS_BLANK;
            if (!any) return false;
        }

        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i < n; i++)
            if (grid[i] == TENTS_TENT) {
                counts[i % w]++;
                counts[w + i / w]++;
            }

        // Solved at the difficulty, and not by the rules of the one below.
        for (int i = 0; i < n; i++) trees[i] = grid[i] == TENTS_TREE ? TENTS_TREE : TENTS_BLANK;
        if (tents_solve(w, h, trees.data(), counts.data(), out.data(), sc, level - 1) != 2)
            return false;
        return tents_solve(w, h, trees.data(), counts.data(), out.data(), sc, level) == 1;
    }
};

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const tents_params *p = P(pp);
    tents_generator gen(p->w, p->h, p->diff);
    while (!gen.attempt(r)) {
    }
    const int w = gen.w, n = gen.n;
    std::string desc = write_grid(gen.grid.data(), n);
    for (int c : gen.counts) desc += "," + std::to_string(c);
    std::string solution = "S";
    for (int i = 0; i < n; i++)
        if (gen.grid[i] == TENTS_TENT)
            solution += ";T" + std::to_string(i % w) + "," + std::to_string(i / w);
    *aux = dup_string(solution.c_str());
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const tents_state *s0 = S(ps);
    const int w = s0->w, h = s0->h, n = w * h;
    tents_state *s = state_dup(s0);
    s->auto_solved = 0;
    bool solver = false;
    for (const char *p = move;;) {
        const char c = *p++;
        bool ok = true;
        if (c == 'S') {
            solver = true;
            for (int i = 0; i < n; i++)
                if (s->grid[i] != TENTS_TREE) s->grid[i] = TENTS_NONTENT;
        } else if (c == 'T' || c == 'N' || c == 'B') {
            int x, y;
            ok = decimal_pair_read(&p, &x, &y) && grid_inside(x, y, w, h) && s->grid[y * w + x] != TENTS_TREE;
            if (ok) s->grid[y * w + x] = c == 'T' ? TENTS_TENT : c == 'N' ? TENTS_NONTENT : TENTS_BLANK;
        } else if (c == 'D') {
            int i;
            ok = decimal_read(&p, &i) && i >= 0 && i < w + h;
            if (ok) s->done[i] ^= 1;
        } else {
            ok = false;
        }
        if (!ok || (*p != ';' && *p)) {
            state_release(s);
            return nullptr;
        }
        if (!*p) break;
        p++;
    }
    s->completed = grid_completed(w, h, s->grid, s->clues->counts) ? 1 : 0;
    // A solve move read from a saved game may be anything: it counts as the
    // solver's only when it leaves the grid solved.
    s->auto_solved = solver && s->completed ? 1 : 0;
    return S.opaque(s);
}

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *aux,
                 const char **error) {
    const tents_state *s = S(initial);
    // The generator's solution, when it is one for this game.
    if (aux) {
        puzzle_state *t = move_apply(initial, aux);
        const bool solves = t && S(t)->completed;
        state_free(t);
        if (solves) return dup_string(aux);
    }
    const int w = s->w, h = s->h, n = w * h;
    std::vector<unsigned char> out(static_cast<size_t>(n));
    tents_scratch *sc = tents_scratch_new(w, h);
    const int result = tents_solve(w, h, s->grid, s->clues->counts, out.data(), sc, 1);
    tents_scratch_free(sc);
    if (result == 0) {
        *error = "This puzzle is not self-consistent";
        return nullptr;
    }
    if (result == 2) {
        *error = "Unable to find a unique solution for this puzzle";
        return nullptr;
    }
    std::string m = "S";
    for (int i = 0; i < n; i++)
        if (out[i] == TENTS_TENT) m += ";T" + std::to_string(i % w) + "," + std::to_string(i / w);
    return dup_string(m.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    tents_ui *ui = record_new<tents_ui>();
    ui->sx = ui->sy = ui->cx = ui->cy = -1;
    ui->drag_button = -1;
    ui->drag_ok = 0;
    return U.opaque(ui);
}

// The value square (x, y), holding v, takes when the drag under way ends.
int drag_result(const tents_ui *ui, int x, int y, int v) {
    if (ui->drag_button < 0) return v;
    int x0 = ui->sx, x1 = ui->sx, y0 = ui->sy, y1 = ui->sy;
    if (ui->drag_button == INPUT_PRESS_SECONDARY) {
        x0 = std::min(ui->sx, ui->cx);
        x1 = std::max(ui->sx, ui->cx);
        y0 = std::min(ui->sy, ui->cy);
        y1 = std::max(ui->sy, ui->cy);
    }
    if (x < x0 || x > x1 || y < y0 || y > y1 || v == TENTS_TREE) return v;
    if (x0 == x1 && y0 == y1) {
        if (v == TENTS_BLANK)
            return ui->drag_button == INPUT_PRESS_PRIMARY ? TENTS_TENT : TENTS_NONTENT;
        return TENTS_BLANK;
    }
    if (v == TENTS_BLANK) return TENTS_NONTENT;
    if (v == TENTS_NONTENT) return TENTS_BLANK;
    return v;
}

// The squares start half a tile in; the counts lie right of and below them.
grid_geometry geometry(int w, int h, int tile) { return {w, h, tile, tile / 2}; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const tents_state *s = S(ps);
    tents_ui *ui = U(pu);
    const int w = s->w, h = s->h;
    const grid_geometry geo = geometry(w, h, V(pv)->tile);
    const int b = button & ~INPUT_MOD_MASK;
    const int cx = geo.col_at(x), cy = geo.row_at(y);
    const bool inside = V(pv)->tile > 0 && grid_inside(cx, cy, w, h);

    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        if (inside) {
            ui->drag_button = b;
            ui->sx = ui->cx = cx;
            ui->sy = ui->cy = cy;
            ui->drag_ok = 1;
            return ui_update();
        }
        char buf[24];
        if (V(pv)->tile > 0 && cx >= 0 && cx < w && cy >= h) {
            std::snprintf(buf, sizeof buf, "D%d", cx);
            return dup_string(buf);
        }
        if (V(pv)->tile > 0 && cx >= w && cy >= 0 && cy < h) {
            std::snprintf(buf, sizeof buf, "D%d", w + cy);
            return dup_string(buf);
        }
        return nullptr;
    }

    if (input_is_drag(b) || input_is_release(b)) {
        if (ui->drag_button < 0) return nullptr;
        if (inside) {
            ui->drag_ok = 1;
            if (std::abs(cx - ui->sx) < std::abs(cy - ui->sy)) {
                ui->cx = ui->sx;
                ui->cy = cy;
            } else {
                ui->cx = cx;
                ui->cy = ui->sy;
            }
        } else {
            ui->drag_ok = 0;
        }
        if (input_is_drag(b)) return ui_update();
        if (!ui->drag_ok) {
            ui->drag_button = -1;
            return ui_update();
        }
        std::string m;
        const int x0 = std::min(ui->sx, ui->cx), x1 = std::max(ui->sx, ui->cx);
        const int y0 = std::min(ui->sy, ui->cy), y1 = std::max(ui->sy, ui->cy);
        for (int yy = y0; yy <= y1; yy++)
            for (int xx = x0; xx <= x1; xx++) {
                const int v = s->grid[yy * w + xx], nv = drag_result(ui, xx, yy, v);
                if (nv == v) continue;
                char buf[32];
                std::snprintf(buf, sizeof buf, "%s%c%d,%d", m.empty() ? "" : ";",
                              nv == TENTS_BLANK ? 'B' : nv == TENTS_TENT ? 'T' : 'N', xx, yy);
                m += buf;
            }
        ui->drag_button = -1;
        if (m.empty()) return ui_update();
        return dup_string(m.c_str());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_GRASS,  // a square with a tree, tent or no-tent mark
    COL_TREETRUNK,
    COL_TREELEAF,
    COL_TENT,
    COL_ERROR,  // impossible count, contact diamond
    COL_ERRTEXT,
    COL_ERRTREE,  // a tree or tent in error: background
    COL_ERRTRUNK,  // ... trunk or tent
    COL_ERRLEAF,
    COL_DONE,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    *w = P(pp)->w * t + 3 * t / 2 + t / 2;
    *h = P(pp)->h * t + 3 * t / 2 + t / 2;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *host_handle, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},    {0.75f, 0.75f, 0.75f},
        {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f},    {0.25f, 0.25f, 0.25f},
        {0.5f, 0.5f, 0.5f},    {1.0f, 1.0f, 1.0f},    {0.25f, 0.25f, 0.25f},
        {0.5f, 0.5f, 0.5f},    {0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    defaultBackgroundColour(host_handle, colours);
    colours[0] = colours[1] = colours[2] = 1.0f;
    *n = NCOLOURS;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const tents_state *s = S(ps);
    const int n = s->w * s->h, lines = s->w + s->h;
    tents_view *v = static_cast<tents_view *>(safe_malloc(sizeof(tents_view)));
    v->tile = TILE_PREFERRED;
    v->started = 0;
    // No square's flag word is 4 and no count's status 2, so the first
    // redraw draws everything.
    v->drawn = safe_array<int>(static_cast<size_t>(n) + lines);
    for (int i = 0; i < n; i++) v->drawn[i] = 4;
    for (int i = 0; i < lines; i++) v->drawn[n + i] = 2;
    v->drawn_done = safe_array<unsigned char>(static_cast<size_t>(lines));
    std::memset(v->drawn_done, 0, static_cast<size_t>(lines));
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(V(pv)->drawn_done);
    safe_free(pv);
}

// The diamond with an exclamation mark where two tents touch.
void draw_err(canvas *cv, int t, int x, int y) {
    const int d = 2 * t / 5, f = t / 16, e = d - 2 * f - 2;
    const int coords[8] = {x - d, y, x, y - d, x + d, y, x, y + d};
    canvas_polygon(cv, coords, 4, COL_ERROR, COL_GRID);
    canvas_fill_rect(cv, x - f, y - e, 2 * f + 1, 2 * e - 3 * f + 1, COL_ERRTEXT);
    canvas_fill_rect(cv, x - f, y + e - 2 * f + 1, 2 * f + 1, 2 * f, COL_ERRTEXT);
}

void draw_square(canvas *cv, int t, int X, int Y, int flags) {
    const int v = flags & 0xf;
    const bool err = (flags & TENTS_ERR_GROUP) != 0;
    canvas_clip(cv, X, Y, t, t);
    canvas_fill_rect(cv, X, Y, t, t, COL_GRID);
    if (v == TENTS_BLANK) {
        canvas_fill_rect(cv, X + 1, Y + 1, t - 1, t - 1, COL_BACKGROUND);
    } else {
        canvas_fill_rect(cv, X + 1, Y + 1, t - 1, t - 1, COL_GRASS);
        if (err && (v == TENTS_TREE || v == TENTS_TENT))
            canvas_fill_rect(cv, X + 1, Y + 1, t - 1, t - 1, COL_ERRTREE);
    }
    const int cx = X + t / 2;
    if (v == TENTS_TREE) {
        const int a = t / 15;
        canvas_fill_rect(cv, cx - a, Y + 3 * t / 10, 2 * a + 1, 9 * t / 10 - 3 * t / 10,
                         err ? COL_ERRTRUNK : COL_TREETRUNK);
        const int leaf = err ? COL_ERRLEAF : COL_TREELEAF;
        canvas_circle(cv, cx, Y + 4 * t / 10, t / 4, leaf, leaf);
        canvas_circle(cv, cx + t / 5, Y + t / 4, t / 8, leaf, leaf);
        canvas_circle(cv, cx - t / 5, Y + t / 4, t / 8, leaf, leaf);
        canvas_circle(cv, cx + t / 4, Y + 6 * t / 13, t / 8, leaf, leaf);
        canvas_circle(cv, cx - t / 4, Y + 6 * t / 13, t / 8, leaf, leaf);
    } else if (v == TENTS_TENT) {
        const int colour = err ? COL_ERRTRUNK : COL_TENT;
        const int coords[6] = {cx - t / 3, Y + t / 2 + t / 3, cx + t / 3, Y + t / 2 + t / 3,
                               cx, Y + t / 2 - t / 3};
        canvas_polygon(cv, coords, 3, colour, colour);
    }
    static const struct {
        int bit, dx, dy;  // the point in halves of a tile
    } marks[8] = {
        {TENTS_ERR_TL, 0, 0}, {TENTS_ERR_T, 1, 0}, {TENTS_ERR_TR, 2, 0}, {TENTS_ERR_L, 0, 1},
        {TENTS_ERR_R, 2, 1},  {TENTS_ERR_BL, 0, 2}, {TENTS_ERR_B, 1, 2}, {TENTS_ERR_BR, 2, 2},
    };
    for (const auto &m : marks)
        if (flags & m.bit)
            draw_err(cv, t, X + (m.dx == 2 ? t : m.dx * (t / 2)), Y + (m.dy == 2 ? t : m.dy * (t / 2)));
    canvas_unclip(cv);
    canvas_mark_dirty(cv, X + 1, Y + 1, t - 1, t - 1);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    tents_view *v = V(pv);
    const tents_state *s = S(ps);
    const tents_ui *ui = pu ? U(pu) : nullptr;
    const int w = s->w, h = s->h, n = w * h, t = v->tile;
    const bool dragging = ui && ui->drag_button >= 0;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));

    if (!v->started) {
        for (int i = 0; i <= h; i++)
            canvas_line(cv, t / 2, t / 2 + i * t, t / 2 + w * t, t / 2 + i * t, COL_GRID);
        for (int i = 0; i <= w; i++)
            canvas_line(cv, t / 2 + i * t, t / 2, t / 2 + i * t, t / 2 + h * t, COL_GRID);
        v->started = 1;
    }

    // The errors of the grid, or while a drag is under way of the grid with
    // only its start square changed.
    std::vector<unsigned char> grid(s->grid, s->grid + n);
    if (dragging && grid_inside(ui->sx, ui->sy, w, h)) {
        const int i = ui->sy * w + ui->sx;
        grid[i] = static_cast<unsigned char>(drag_result(ui, ui->sx, ui->sy, grid[i]));
    }
    int *errors = tents_find_errors(s, grid.data());

    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            const int value = dragging ? drag_result(ui, x, y, s->grid[i]) : s->grid[i];
            const int flags = value | errors[i];
            if (v->drawn[i] == flags) continue;
            draw_square(cv, t, t / 2 + x * t, t / 2 + y * t, flags);
            v->drawn[i] = flags;
        }

    const int *counts = s->clues->counts;
    for (int line = 0; line < w + h; line++) {
        const int impossible = errors[n + line];
        if (v->drawn[n + line] == impossible && v->drawn_done[line] == s->done[line]) continue;
        int bx, by, bw, bh, tx, ty, align;
        if (line < w) {
            bx = t / 2 + line * t;
            by = t / 2 + h * t + 1;
            bw = t;
            bh = 3 * t / 2 - 1;
            tx = line * t + 2 * (t / 2);
            ty = t / 2 + (h + 1) * t;
            align = ALIGN_HCENTRE | ALIGN_VCENTRE;
        } else {
            const int row = line - w;
            bx = t / 2 + w * t + 1;
            by = t / 2 + row * t;
            bw = 3 * t / 2 - 1;
            bh = t;
            tx = t / 2 + (w + 1) * t;
            ty = row * t + 2 * (t / 2);
            align = ALIGN_HRIGHT | ALIGN_VCENTRE;
        }
        canvas_fill_rect(cv, bx, by, bw, bh, impossible ? COL_ERROR : COL_BACKGROUND);
        canvas_mark_dirty(cv, bx, by, bw, bh);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", counts[line]);
        canvas_text(cv, tx, ty, FONT_VARIABLE_BOLD, t / 2, align,
                    s->done[line] ? COL_DONE : COL_GRID, buf);
        v->drawn[n + line] = impossible;
        v->drawn_done[line] = s->done[line];
    }
    safe_free(errors);
}

}  // namespace

const puzzle_ops tents = {
    "Tents",            // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<tents_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    1,                  // has_solver
    solve_move,         //
    0,                  // has_text_form
    nullptr,            // text_form_ready
    nullptr,            // text_form
    ui_create,          //
    record_free,        // ui_free
    puzzle_no_ui_save,  // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,      //
    move_apply,         //
    TILE_PREFERRED,     // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    nullptr,            // key_lit
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,      // behaviour_flags
};
