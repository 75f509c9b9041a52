// LightUp: a placement puzzle on a grid of white and black squares.  A
// light shines along its row and column up to the first black square or the
// edge; every white square must be lit, no light may shine on another, and
// each numbered black square has that many lights beside it.
#include "puzzles/lightup.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/comb.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_SIDE = 2;
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;
const int MAX_GUESS_DEPTH = 5;

enum { SYMM_NONE, SYMM_REF2, SYMM_ROT2, SYMM_REF4, SYMM_ROT4, SYMM_COUNT };
enum { DIFF_EASY, DIFF_TRICKY, DIFF_HARD, DIFF_COUNT };

// Solver flags.
enum { SOLVE_COUNT = 1, SOLVE_SETS = 2, SOLVE_GUESS = 4 };

struct lightup_params {
    int w, h;
    int black;  // percentage of black squares the generator aims at
    int symmetry;
    int difficulty;
};

struct lightup_ui {
    int cx, cy;
    unsigned char cursor;  // the cursor is shown
};

// Display word bits.
enum {
    DS_BLACK = 0x01,
    DS_NUMBERED = 0x02,
    DS_LIT = 0x04,
    DS_LIGHT = 0x08,
    DS_CONFLICT = 0x10,
    DS_CURSOR = 0x20,
    DS_UNMEETABLE = 0x40,
    DS_MARK = 0x80,
};

struct lightup_view {
    int tile;
    int radius;  // of a light
    int w, h;
    int *drawn;  // display word per square, -1 before the first redraw
    unsigned char started;
};

constexpr record_cast<lightup_params, puzzle_params> P;
constexpr record_cast<lightup_state, puzzle_state> S;
constexpr record_cast<lightup_ui, puzzle_ui> U;
constexpr record_cast<lightup_view, puzzle_view> V;

// Orthogonal neighbours in the order left, right, up, down.
const int DX[4] = {-1, 1, 0, 0};
const int DY[4] = {0, 0, -1, 1};

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "The grid is made of white and black squares; some black squares carry a "
    "number from 0 to 4. Place lights on white squares so that:\n\n"
    "- every white square is lit. A light shines along its row and its column, "
    "in all four directions, up to the first black square or the edge of the "
    "grid, and it lights its own square too;\n"
    "- no light shines on another light;\n"
    "- every numbered black square has exactly that many lights on the squares "
    "directly above, below, left and right of it.\n\n"
    "Tap a white square to put a light on it, and tap the light to take it "
    "away. A long tap marks a square as certainly holding no light, and takes "
    "the mark away again.\n\n"
    "Lit squares are grey. A light that shines on another is drawn dark, and "
    "a number that can no longer be met gets a grey ring.";

puzzle_params *params_new(int w, int h, int black, int symmetry, int difficulty) {
    lightup_params *p = record_new<lightup_params>();
    p->w = w;
    p->h = h;
    p->black = black;
    p->symmetry = symmetry;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, 20, SYMM_REF2, DIFF_TRICKY); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[6][3] = {{6, 6, DIFF_EASY},  {6, 6, DIFF_TRICKY},  {8, 8, DIFF_TRICKY},
                                      {8, 8, DIFF_HARD},  {10, 10, DIFF_TRICKY}, {10, 10, DIFF_HARD}};
    static const char *const names[DIFF_COUNT] = {"easy", "tricky", "hard"};
    if (i < 0 || i >= 6) return false;
    const int *q = presets[i];
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d %s", q[0], q[1], names[q[2]]);
    *title = dup_string(buf);
    *params = params_new(q[0], q[1], 20, SYMM_REF2, q[2]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    lightup_params *p = P(pp);
    p->w = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        s = digits_end(s);
    }
    if (*s == 'b') {
        s++;
        p->black = decimal_value(s);
        s = digits_end(s);
    }
    bool symmetry_read = false;
    if (*s == 's') {
        s++;
        p->symmetry = decimal_value(s);
        s = digits_end(s);
        symmetry_read = true;
    }
    // Four-way rotation needs a square grid: a new size that is not square
    // falls back to two-way rotation unless a symmetry is asked for.
    if (!symmetry_read && p->symmetry == SYMM_ROT4 && p->w != p->h) p->symmetry = SYMM_ROT2;
    p->difficulty = DIFF_EASY;
    if (*s == 'r') {
        s++;
        p->difficulty = DIFF_HARD;
    }
    if (*s == 'd') {
        s++;
        p->difficulty = decimal_value(s);
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const lightup_params *p = P(pp);
    char buf[80];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%db%ds%dd%d", p->w, p->h, p->black, p->symmetry,
                      p->difficulty);
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

option_item *settings_form(const puzzle_params *pp) {
    const lightup_params *p = P(pp);
    option_item *items = safe_array<option_item>(6);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"% of black squares", OPT_CHOICE,
                const_cast<char *>(":10%:20%:30%:40%:50%:60%:70%:80%"),
                clamp((p->black - 10) / 10, 0, 7)};
    items[3] = {"Symmetry", OPT_CHOICE,
                const_cast<char *>(":None:2-way mirror:2-way rotational:4-way mirror:4-way rotational"),
                clamp(p->symmetry, 0, SYMM_COUNT - 1)};
    items[4] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky:Hard"),
                clamp(p->difficulty, 0, DIFF_COUNT - 1)};
    items[5] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    const char *w = items[0].text ? items[0].text : "";
    const char *h = items[1].text ? items[1].text : "";
    return params_new(decimal_value(w), decimal_value(h), 10 * items[2].value + 10, items[3].value,
                      items[4].value);
}

// The first square of each symmetric set that the generator fills by hand.
void hand_region(int w, int h, int symmetry, int *cols, int *rows) {
    *cols = w;
    *rows = h;
    switch (symmetry) {
    case SYMM_REF2:
    case SYMM_ROT2: *rows = (h + 1) / 2; break;
    case SYMM_REF4:
        *cols = (w + 1) / 2;
        *rows = (h + 1) / 2;
        break;
    case SYMM_ROT4:
        *cols = w / 2;
        *rows = (h + 1) / 2;
        break;
    }
}

// The settings a Tricky or Hard puzzle can be generated with.  The
// generator places black squares at random in the part of the grid its
// symmetry fills by hand, and after every twenty failures it adds 5% of
// black squares, up to 90%; by then puzzles that need more than the simple
// rules hardly ever come out, and on some seeds never.  Where the hand
// region is small, or the black squares many from the start, too many seeds
// reach that point: on 2 x 2 no layout at all makes a Tricky or Hard
// puzzle, and Hard puzzles on grids three squares wide never came out.  The
// limits were measured, with a margin: at them, no more than one or two
// seeds in two thousand (some small Hard grids), and mostly none, failed to
// give a game within a minute.
const char *generation_limit(const lightup_params *p) {
    int cols, rows;
    hand_region(p->w, p->h, p->symmetry, &cols, &rows);
    const int area = cols * rows, thin = std::min(cols, rows);
    const bool narrow = std::min(p->w, p->h) <= 3;
    const char *const too_small = "Grid too small for this difficulty and symmetry";
    // A region of one square never holds a black square (90% of one
    // rounds down to none), and a 2 x 2 grid all white has two solutions.
    if (area < 2) return too_small;
    if (p->difficulty == DIFF_EASY) return nullptr;
    int limit;  // the largest percentage of black squares
    if (p->difficulty == DIFF_TRICKY) {
        if (area >= 32) return nullptr;
        if (narrow && area <= 6) return too_small;
        limit = narrow ? 30 : 45;
    } else {
        if (narrow || (thin <= 2 && area <= 18) || (thin == 3 && area <= 12)) return too_small;
        if (thin <= 3)
            limit = area <= 18 ? 15 : 20;
        else if (thin == 4)
            limit = area <= 20 ? 10 : 20;
        else if (thin == 5)
            limit = 20;
        else if (thin <= 7)
            limit = 25;
        else if (thin == 8)
            limit = 30;
        else if (thin <= 10)
            limit = 35;
        else
            limit = 40;
    }
    if (p->black > limit) return "Too many black squares for this grid, difficulty and symmetry";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool full) {
    const lightup_params *p = P(pp);
    if (p->w < MIN_SIDE || p->h < MIN_SIDE) return "Width and height must be at least 2";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 16";
    if (!full) return nullptr;
    if (p->black < 10 || p->black > 80)
        return "Percentage of black squares must be between 10% and 80%";
    if (p->symmetry == SYMM_ROT4 && p->w != p->h)
        return "4-fold symmetry is only available with square grids";
    if (p->symmetry < 0 || p->symmetry >= SYMM_COUNT) return "Unknown symmetry type";
    if (p->difficulty < 0 || p->difficulty >= DIFF_COUNT) return "Unknown difficulty level";
    return generation_limit(p);
}

// ---------------------------------------------------------------------------
// Positions

lightup_state *state_new(int w, int h) {
    lightup_state *s = static_cast<lightup_state *>(safe_malloc(sizeof(lightup_state)));
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->lights = safe_array<int>(n);
    s->flags = safe_array<unsigned int>(n);
    std::memset(s->lights, 0, n * sizeof(int));
    std::memset(s->flags, 0, n * sizeof(unsigned int));
    s->completed = 0;
    s->used_solver = 0;
    return s;
}

void state_assign(lightup_state *t, const lightup_state *s) {
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->lights, s->lights, n * sizeof(int));
    std::memcpy(t->flags, s->flags, n * sizeof(unsigned int));
    t->completed = s->completed;
    t->used_solver = s->used_solver;
}

lightup_state *state_dup(const lightup_state *s) {
    lightup_state *t = state_new(s->w, s->h);
    state_assign(t, s);
    return t;
}

void state_release(lightup_state *s) {
    if (!s) return;
    safe_free(s->lights);
    safe_free(s->flags);
    safe_free(s);
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const lightup_params *p = P(pp);
    if (p->w < MIN_SIDE || p->h < MIN_SIDE || p->w > MAX_SIDE || p->h > MAX_SIDE)
        return params_check(pp, false);
    const int n = p->w * p->h;
    int covered = 0;
    const char *s = desc;
    while (covered < n) {
        const char c = *s++;
        if (!c) return "Game description shorter than expected";
        if (c >= 'a' && c <= 'z')
            covered += c - 'a' + 1;
        else if ((c >= '0' && c <= '4') || c == 'B')
            covered++;
        else
            return "Game description contained unexpected character";
    }
    if (covered > n || *s) return "Game description longer than expected";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    lightup_state *s = state_new(w, h);
    const char *p = desc;
    int run = 0;
    for (int i = 0; i < n; i++) {
        if (run > 0) {
            run--;
            continue;
        }
        const char c = *p;
        if (!c) break;
        p++;
        if (c >= 'a' && c <= 'z') {
            run = c - 'a';
        } else if (c >= '0' && c <= '4') {
            s->flags[i] = LIGHTUP_BLACK | LIGHTUP_NUMBERED;
            s->lights[i] = c - '0';
        } else if (c == 'B') {
            s->flags[i] = LIGHTUP_BLACK;
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

bool is_black(const lightup_state *s, int i) { return (s->flags[i] & LIGHTUP_BLACK) != 0; }
bool has_light(const lightup_state *s, int i) { return (s->flags[i] & LIGHTUP_LIGHT) != 0; }
// White, unmarked and unlit: a light could still go here.
bool is_open(const lightup_state *s, int i) {
    return !(s->flags[i] & (LIGHTUP_BLACK | LIGHTUP_MARK)) && s->lights[i] == 0;
}

// Calls f(index) for every square of (x, y)'s cross: the square itself,
// then those reached going left, right, up and down before a black square
// or the edge.
template <class F> void for_cross(const lightup_state *s, int x, int y, F f) {
    const int w = s->w, h = s->h;
    f(y * w + x);
    for (int d = 0; d < 4; d++)
        for (int xx = x + DX[d], yy = y + DY[d];
             grid_inside(xx, yy, w, h) && !is_black(s, yy * w + xx); xx += DX[d], yy += DY[d])
            f(yy * w + xx);
}

// Calls f(index) for each orthogonal neighbour on the grid, in the order
// left, right, up, down.
template <class F> void for_neighbours(const lightup_state *s, int x, int y, F f) {
    for (int d = 0; d < 4; d++) {
        const int xx = x + DX[d], yy = y + DY[d];
        if (grid_inside(xx, yy, s->w, s->h)) f(yy * s->w + xx);
    }
}

int lights_beside(const lightup_state *s, int x, int y) {
    int n = 0;
    for_neighbours(s, x, y, [&](int j) { n += has_light(s, j); });
    return n;
}

}  // namespace

void lightup_set_light(lightup_state *s, int x, int y, bool on) {
    const int i = y * s->w + x;
    if (has_light(s, i) == on) return;
    s->flags[i] ^= LIGHTUP_LIGHT;
    const int step = on ? 1 : -1;
    for_cross(s, x, y, [&](int j) { s->lights[j] += step; });
}

bool lightup_conflict(const lightup_state *s) {
    for (int i = 0; i < s->w * s->h; i++)
        if (has_light(s, i) && s->lights[i] > 1) return true;
    return false;
}

bool lightup_solved(const lightup_state *s) {
    const int w = s->w, h = s->h;
    for (int i = 0; i < w * h; i++) {
        if (!is_black(s, i)) {
            if (s->lights[i] < 1) return false;
            if (has_light(s, i) && s->lights[i] > 1) return false;
        } else if ((s->flags[i] & LIGHTUP_NUMBERED) && lights_beside(s, i % w, i / w) != s->lights[i]) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// A set of squares of a grid of at most 16 x 16.
struct square_set {
    uint64_t word[4] = {0, 0, 0, 0};
    void add(int i) { word[i >> 6] |= uint64_t{1} << (i & 63); }
    bool has(int i) const { return (word[i >> 6] >> (i & 63)) & 1; }
    void keep(const square_set &o) {
        for (int k = 0; k < 4; k++) word[k] &= o.word[k];
    }
    bool empty() const { return !(word[0] | word[1] | word[2] | word[3]); }
};
static_assert(MAX_SIDE * MAX_SIDE <= 256, "square_set holds every square");

// Scratch of one solve, shared by its recursion.
struct solve_scratch {
    std::vector<int> members;
    std::vector<square_set> ruled_out;  // per square, during an elimination pass
    explicit solve_scratch(int n) : ruled_out(static_cast<size_t>(n)) {}
};

// The squares a light on x would rule out: the open squares of its cross
// (other than x), and the open squares that share with x a numbered black
// neighbour one light short of its number.  The relation is symmetric: a
// light on x rules out p exactly when a light on p rules out x.
square_set ruled_out_by(const lightup_state *s, int x) {
    const int w = s->w;
    square_set out;
    auto add = [&](int j) {
        if (j != x && is_open(s, j)) out.add(j);
    };
    for_cross(s, x % w, x / w, add);
    for_neighbours(s, x % w, x / w, [&](int b) {
        if (!(s->flags[b] & LIGHTUP_NUMBERED)) return;
        if (s->lights[b] != lights_beside(s, b % w, b / w) + 1) return;
        for_neighbours(s, b % w, b / w, add);
    });
    return out;
}

// One member of the set must hold a light, so every open square whose
// light would rule out each member is marked no-light; true when any was.
// A member no longer open rules nothing out.  The sets in x.ruled_out were
// made at the start of the pass: marks since then only take squares out of
// them, so they are cut down to the squares still open.
bool eliminate(lightup_state *s, const int *set, int count, solve_scratch &x) {
    if (count < 1) return false;
    square_set common;
    for (int k = 0; k < count; k++) {
        if (!is_open(s, set[k])) return false;
        if (k == 0)
            common = x.ruled_out[set[0]];
        else
            common.keep(x.ruled_out[set[k]]);
    }
    bool progress = false;
    for (int k = 0; k < 4; k++)
        for (uint64_t bits = common.word[k]; bits; bits &= bits - 1) {
            const int i = 64 * k + __builtin_ctzll(bits);
            if (!is_open(s, i)) continue;
            s->flags[i] |= LIGHTUP_MARK;
            progress = true;
        }
    return progress;
}

// The open squares of (x, y)'s cross, itself first when open.
void candidates(const lightup_state *s, int x, int y, std::vector<int> &out) {
    out.clear();
    for_cross(s, x, y, [&](int j) {
        if (is_open(s, j)) out.push_back(j);
    });
}

// The free neighbours of a numbered black square: open, in the order left,
// right, up, down.
void free_neighbours(const lightup_state *s, int x, int y, std::vector<int> &out) {
    out.clear();
    for_neighbours(s, x, y, [&](int j) {
        if (is_open(s, j)) out.push_back(j);
    });
}

int solve_at(lightup_state *s, int flags, int depth, int *deepest, solve_scratch &x);

// One pass of set elimination over every square, columns outer; true when
// an elimination made progress.
bool eliminate_pass(lightup_state *s, solve_scratch &x) {
    const int w = s->w, h = s->h;
    for (int i = 0; i < w * h; i++)
        if (is_open(s, i)) x.ruled_out[i] = ruled_out_by(s, i);
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            const int i = cy * w + cx;
            if (!is_black(s, i)) {
                if (s->lights[i] != 0) continue;
                candidates(s, cx, cy, x.members);
                if (eliminate(s, x.members.data(), static_cast<int>(x.members.size()), x))
                    return true;
                continue;
            }
            if (!(s->flags[i] & LIGHTUP_NUMBERED) || s->lights[i] == 0) continue;
            free_neighbours(s, cx, cy, x.members);
            const int k = static_cast<int>(x.members.size());
            const int needed = s->lights[i] - lights_beside(s, cx, cy);
            if (k == 0 || needed < 0 || needed > k) continue;
            // Of any k - needed + 1 free neighbours, one holds a light.
            const std::vector<int> freebies = x.members;
            comb_iter *it = comb_new(k - needed + 1, k);
            bool progress = false;
            int set[4];
            while (comb_next(it)) {
                for (int m = 0; m < it->r; m++) set[m] = freebies[it->a[m]];
                if (eliminate(s, set, it->r, x)) progress = true;
            }
            comb_free(it);
            if (progress) return true;
        }
    return false;
}

// Guesses on the open square that shines on the most unlit squares.
int guess(lightup_state *s, int flags, int depth, int *deepest, solve_scratch &x) {
    const int w = s->w, h = s->h;
    int best = -1, best_score = -1;
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            const int i = cy * w + cx;
            if (!is_open(s, i)) continue;
            int score = 0;
            for_cross(s, cx, cy, [&](int j) { score += s->lights[j] == 0; });
            if (score > best_score) {
                best = i;
                best_score = score;
            }
        }
    if (best < 0) return -1;
    lightup_state *copy = state_dup(s);
    s->flags[best] |= LIGHTUP_MARK;
    const int r = solve_at(s, flags, depth + 1, deepest, x);
    int result;
    if (flags & SOLVE_COUNT) {
        lightup_set_light(copy, best % w, best / w, true);
        const int c = solve_at(copy, flags, depth + 1, deepest, x);
        if (r < 0 || c < 0) {
            result = -1;
        } else if (c == 0) {
            result = r;
        } else if (r == 0) {
            result = c;
            state_assign(s, copy);
        } else {
            result = r + c;
        }
    } else {
        result = r;
        if (r <= 0) {
            lightup_set_light(copy, best % w, best / w, true);
            const int c = solve_at(copy, flags, depth + 1, deepest, x);
            if (c > 0) {
                state_assign(s, copy);
                result = c;
            }
        }
    }
    state_release(copy);
    return result;
}

int solve_at(lightup_state *s, int flags, int depth, int *deepest, solve_scratch &x) {
    if (deepest && *deepest < depth) *deepest = depth;
    const int w = s->w, h = s->h;
    for (;;) {
        if (lightup_conflict(s)) return 0;
        if (lightup_solved(s)) return 1;

        // The simple deductions, in one pass over the squares.
        bool changed = false;
        int open = 0;
        for (int cx = 0; cx < w; cx++)
            for (int cy = 0; cy < h; cy++) {
                const int i = cy * w + cx;
                open += is_open(s, i);
                if (!is_black(s, i)) {
                    if (s->lights[i] != 0) continue;
                    // An unlit square with one place left to be lit from.
                    candidates(s, cx, cy, x.members);
                    if (x.members.size() == 1) {
                        lightup_set_light(s, x.members[0] % w, x.members[0] / w, true);
                        changed = true;
                    }
                    continue;
                }
                if (!(s->flags[i] & LIGHTUP_NUMBERED)) continue;
                free_neighbours(s, cx, cy, x.members);
                if (x.members.empty()) continue;
                const int needed = s->lights[i] - lights_beside(s, cx, cy);
                if (needed == 0) {
                    for (int j : x.members) s->flags[j] |= LIGHTUP_MARK;
                } else if (needed == static_cast<int>(x.members.size())) {
                    for (int j : x.members) lightup_set_light(s, j % w, j / w, true);
                } else {
                    continue;
                }
                s->flags[i] |= LIGHTUP_USED;
                changed = true;
            }
        if (changed) continue;
        if (open == 0) return 0;

        if ((flags & SOLVE_SETS) && eliminate_pass(s, x)) continue;
        if ((flags & SOLVE_GUESS) && depth < MAX_GUESS_DEPTH) return guess(s, flags, depth, deepest, x);
        return -1;
    }
}

}  // namespace

int lightup_solve(lightup_state *s, int flags, int depth, int *deepest) {
    solve_scratch x(s->w * s->h);
    return solve_at(s, flags, depth, deepest, x);
}

bool lightup_unique_at(lightup_state *s, int difficulty) {
    const int w = s->w, n = w * s->h;
    for (int i = 0; i < n; i++) {
        lightup_set_light(s, i % w, i / w, false);
        s->flags[i] &= ~(LIGHTUP_MARK | LIGHTUP_USED);
    }
    static const int by_difficulty[DIFF_COUNT] = {SOLVE_COUNT, SOLVE_COUNT | SOLVE_SETS,
                                                  SOLVE_COUNT | SOLVE_SETS | SOLVE_GUESS};
    return lightup_solve(s, by_difficulty[clamp(difficulty, 0, DIFF_COUNT - 1)], 0, nullptr) == 1;
}

namespace {

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *,
                 const char **error) {
    const lightup_state *cur = S(current);
    const int w = cur->w, h = cur->h, n = w * h;
    // From the player's lights and marks first; when they lead nowhere,
    // from the start.
    lightup_state *sol = state_dup(cur);
    for (int i = 0; i < n; i++) sol->flags[i] &= ~LIGHTUP_USED;
    if (lightup_solve(sol, SOLVE_SETS | SOLVE_GUESS, 0, nullptr) <= 0) {
        state_release(sol);
        sol = state_dup(S(initial));
        for (int i = 0; i < n; i++) sol->flags[i] &= ~LIGHTUP_USED;
        if (lightup_solve(sol, SOLVE_SETS | SOLVE_GUESS, 0, nullptr) <= 0) {
            state_release(sol);
            *error = "Unable to find a solution to this puzzle.";
            return nullptr;
        }
    }
    std::string m = "S";
    char buf[32];
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int i = y * w + x;
            const unsigned diff = cur->flags[i] ^ sol->flags[i];
            if (diff & LIGHTUP_LIGHT)
                std::snprintf(buf, sizeof buf, ";L%d,%d", x, y);
            else if (diff & LIGHTUP_MARK)
                std::snprintf(buf, sizeof buf, ";I%d,%d", x, y);
            else
                continue;
            m += buf;
        }
    state_release(sol);
    return dup_string(m.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// Black squares at random in the hand region, copied to their images.
void place_blacks(lightup_state *s, int black, int symmetry, rng *r) {
    const int w = s->w, h = s->h, n = w * h;
    for (int i = 0; i < n; i++) {
        s->lights[i] = 0;
        s->flags[i] = 0;
    }
    int cols, rows;
    hand_region(w, h, symmetry, &cols, &rows);
    const int count = black * cols * rows / 100;
    for (int k = 0; k < count; k++) {
        int x, y;
        do {
            x = rng_below(r, cols);
            y = rng_below(r, rows);
        } while (is_black(s, y * w + x));
        s->flags[y * w + x] |= LIGHTUP_BLACK;
    }
    if (symmetry == SYMM_NONE) return;
    for (int x = 0; x < cols; x++)
        for (int y = 0; y < rows; y++) {
            const unsigned f = s->flags[y * w + x];
            auto copy_to = [&](int xx, int yy) { s->flags[yy * w + xx] = f; };
            switch (symmetry) {
            case SYMM_REF2: copy_to(x, h - 1 - y); break;
            case SYMM_ROT2: copy_to(w - 1 - x, h - 1 - y); break;
            case SYMM_REF4:
                copy_to(w - 1 - x, y);
                copy_to(x, h - 1 - y);
                copy_to(w - 1 - x, h - 1 - y);
                break;
            case SYMM_ROT4:
                copy_to(w - 1 - y, x);
                copy_to(w - 1 - x, h - 1 - y);
                copy_to(y, h - 1 - x);
                break;
            }
        }
    if (symmetry == SYMM_ROT4 && w % 2 == 1 && rng_below(r, 100) <= black)
        s->flags[(h - 1) / 2 * w + w / 2] |= LIGHTUP_BLACK;
}

// Lights on every white square, then thinned out in a random order until
// none shines on another.
void place_lights(lightup_state *s, const std::vector<int> &order) {
    const int w = s->w, n = w * s->h;
    for (int i = 0; i < n; i++) {
        s->flags[i] &= ~LIGHTUP_KEEP;
        if (!is_black(s, i)) lightup_set_light(s, i % w, i / w, true);
    }
    std::vector<int> others;
    for (int i : order) {
        if (!has_light(s, i) || (s->flags[i] & LIGHTUP_KEEP)) continue;
        others.clear();
        for_cross(s, i % w, i / w, [&](int j) {
            if (j != i && has_light(s, j)) others.push_back(j);
        });
        if (others.empty()) continue;
        // A light that alone shines on some square of its own cross stays.
        bool needed = false;
        for (int o : others) {
            for_cross(s, o % w, o / w, [&](int j) { needed |= s->lights[j] == 1; });
            if (needed) break;
        }
        if (needed) continue;
        for (int o : others) lightup_set_light(s, o % w, o / w, false);
        s->flags[i] |= LIGHTUP_KEEP;
        if (!lightup_conflict(s)) break;
    }
}

std::vector<int> shuffled_squares(int n, rng *r) {
    std::vector<int> list(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) list[i] = i;
    shuffle_array(list.data(), n, sizeof(int), r);
    return list;
}

void take_number(lightup_state *s, int i) {
    s->flags[i] &= ~LIGHTUP_NUMBERED;
    s->lights[i] = 0;
}

// One attempt on the layout in s: true when s ends as a puzzle of the
// difficulty (numbers as few as it can keep).
bool finish_attempt(lightup_state *&s, int difficulty, const std::vector<int> &first) {
    const int w = s->w, n = w * s->h;
    for (int i = 0; i < n; i++)
        if (is_black(s, i)) {
            s->flags[i] |= LIGHTUP_NUMBERED;
            s->lights[i] = lights_beside(s, i % w, i / w);
        }
    if (!lightup_unique_at(s, difficulty)) return false;

    // Numbers the solver never used go first, all at once when the rest
    // still decide the puzzle.
    lightup_state *fewer = state_dup(s);
    for (int i = 0; i < n; i++)
        if ((fewer->flags[i] & LIGHTUP_NUMBERED) && !(fewer->flags[i] & LIGHTUP_USED))
            take_number(fewer, i);
    if (lightup_unique_at(fewer, difficulty)) {
        state_release(s);
        s = fewer;
    } else {
        state_release(fewer);
    }

    // Then every other number that can go.
    for (int i : first) {
        if (!(s->flags[i] & LIGHTUP_NUMBERED)) continue;
        const int number = s->lights[i];
        take_number(s, i);
        if (!lightup_unique_at(s, difficulty)) {
            s->flags[i] |= LIGHTUP_NUMBERED;
            s->lights[i] = number;
        }
    }
    return difficulty == DIFF_EASY || !lightup_unique_at(s, difficulty - 1);
}

std::string write_desc(const lightup_state *s) {
    std::string out;
    int run = 0;
    for (int i = 0; i < s->w * s->h; i++) {
        if (!is_black(s, i)) {
            if (run == 26) {
                out += 'z';
                run = 0;
            }
            run++;
            continue;
        }
        if (run > 0) out += static_cast<char>('a' + run - 1);
        run = 0;
        out += (s->flags[i] & LIGHTUP_NUMBERED) ? static_cast<char>('0' + s->lights[i]) : 'B';
    }
    if (run > 0) out += static_cast<char>('a' + run - 1);
    return out;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    lightup_params p = *P(pp);
    const int n = p.w * p.h;
    lightup_state *s = state_new(p.w, p.h);
    const std::vector<int> first = shuffled_squares(n, r);
    for (int attempts = 0;; attempts++) {
        if (attempts > 19) {
            // Twenty failures in a row: more black squares, up to 90%.
            if (p.black < 90) p.black = std::min(p.black + 5, 90);
            attempts = 0;
        }
        place_blacks(s, p.black, p.symmetry, r);
        place_lights(s, shuffled_squares(n, r));
        if (finish_attempt(s, p.difficulty, first)) break;
    }
    std::string desc = write_desc(s);
    state_release(s);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    if (!*move) return nullptr;
    const lightup_state *s0 = S(ps);
    const int w = s0->w, h = s0->h;
    lightup_state *s = state_dup(s0);
    s->completed = s->used_solver = 0;
    bool solver = false;
    for (const char *p = move; *p;) {
        const char c = *p++;
        bool ok = true;
        if (c == 'S') {
            solver = true;
        } else if (c == 'L' || c == 'I') {
            int x, y;
            ok = decimal_pair_read(&p, &x, &y) && grid_inside(x, y, w, h) && !is_black(s, y * w + x);
            if (ok) {
                const int i = y * w + x;
                if (c == 'L') {
                    lightup_set_light(s, x, y, !has_light(s, i));
                    s->flags[i] &= ~LIGHTUP_MARK;
                } else {
                    lightup_set_light(s, x, y, false);
                    s->flags[i] ^= LIGHTUP_MARK;
                }
            }
        } else {
            ok = false;
        }
        if (ok && *p == ';') {
            p++;
        } else if (!ok || *p) {
            state_release(s);
            return nullptr;
        }
    }
    s->completed = lightup_solved(s) ? 1 : 0;
    // A solve move read from a saved game may be anything: it counts as the
    // solver's only when it leaves the grid solved.
    s->used_solver = solver && s->completed ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<lightup_ui>()); }

void ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *new_state) {
    if (S(new_state)->completed) U(ui)->cursor = 0;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const lightup_state *s = S(ps);
    lightup_ui *ui = U(pu);
    const int w = s->w, h = s->h, t = V(pv)->tile;
    const int b = button & ~INPUT_MOD_MASK;
    int x, y;
    bool mark;
    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        ui->cursor = 0;
        x = grid_index_at(px, t, t / 2);
        y = grid_index_at(py, t, t / 2);
        mark = b == INPUT_PRESS_SECONDARY;
    } else if (input_is_cursor(b)) {
        cursor_step(b, &ui->cx, &ui->cy, w, h, false);
        ui->cursor = 1;
        return ui_update();
    } else if (b == INPUT_SELECT || b == INPUT_SELECT_ALT || b == 'i' || b == 'I' || b == ' ' ||
               b == 10 || b == 13) {
        if (!ui->cursor) {
            ui->cursor = 1;
            return ui_update();
        }
        x = ui->cx;
        y = ui->cy;
        mark = b == 'i' || b == 'I' || b == INPUT_SELECT_ALT;
    } else {
        return nullptr;
    }
    if (!grid_inside(x, y, w, h) || is_black(s, y * w + x)) return ui_update();
    const int i = y * w + x;
    if (!mark && (s->flags[i] & LIGHTUP_MARK)) return ui_update();
    if (mark && has_light(s, i)) return ui_update();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d,%d", mark ? 'I' : 'L', x, y);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_BLACK,
    COL_LIGHT,
    COL_LIT,
    COL_CONFLICT,
    COL_CURSOR,
    NCOLOURS
};

int margin_of(int t) { return 2 * (t / 2); }

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, t, margin_of(t), w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->tile = tile;
    V(pv)->radius = 3 * (tile - 1) / 8;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.5f, 0.5f, 0.5f},    {0.0f, 0.0f, 0.0f},  {1.0f, 1.0f, 1.0f},
        {0.75f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const lightup_state *s = S(ps);
    lightup_view *v = static_cast<lightup_view *>(safe_malloc(sizeof(lightup_view)));
    v->tile = TILE_PREFERRED;
    v->radius = 3 * (TILE_PREFERRED - 1) / 8;
    v->w = s->w;
    v->h = s->h;
    const int n = s->w * s->h;
    v->drawn = safe_array<int>(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) v->drawn[i] = -1;
    v->started = 0;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

// Whether no-light marks show on lit squares too: read from the
// environment the first time a mark is drawn, and kept for the run.
bool marks_on_lit_squares() {
    static int state = -1;
    if (state < 0) {
        const char *env = std::getenv("LIGHTUP_LIT_BLOBS");
        state = !env || env[0] == 'y' || env[0] == 'Y';
    }
    return state != 0;
}

int display_word(const lightup_state *s, const lightup_ui *ui, int x, int y) {
    const int w = s->w, i = y * w + x;
    const unsigned f = s->flags[i];
    int d = 0;
    if (f & LIGHTUP_BLACK) {
        d |= DS_BLACK;
        if (f & LIGHTUP_NUMBERED) {
            d |= DS_NUMBERED;
            int lights = 0, open = 0;
            for_neighbours(s, x, y, [&](int j) {
                lights += has_light(s, j);
                open += is_open(s, j);
            });
            if (s->lights[i] < lights || s->lights[i] > lights + open) d |= DS_UNMEETABLE;
        }
    } else {
        if (s->lights[i] > 0) d |= DS_LIT;
        if (f & LIGHTUP_LIGHT) {
            d |= DS_LIGHT;
            if (s->lights[i] > 1) d |= DS_CONFLICT;
        }
        if (f & LIGHTUP_MARK) d |= DS_MARK;
    }
    if (ui && ui->cursor && ui->cx == x && ui->cy == y) d |= DS_CURSOR;
    return d;
}

void draw_square(canvas *cv, const lightup_view *v, const lightup_state *s, int x, int y, int d) {
    const int t = v->tile, px = x * t + t / 2, py = y * t + t / 2;
    if (!(d & DS_BLACK)) {
        canvas_fill_rect(cv, px, py, t, t, (d & DS_LIT) ? COL_LIT : COL_BACKGROUND);
        draw_box_outline(cv, px, py, t, t, COL_GRID);
        if (d & DS_LIGHT) {
            canvas_circle(cv, px + t / 2, py + t / 2, v->radius,
                          (d & DS_CONFLICT) ? COL_CONFLICT : COL_LIGHT, COL_BLACK);
        } else if ((d & DS_MARK) && (marks_on_lit_squares() || !(d & DS_LIT))) {
            canvas_fill_rect(cv, px + t / 2 - t / 8, py + t / 2 - t / 8, t / 4, t / 4, COL_BLACK);
        }
    } else {
        canvas_fill_rect(cv, px, py, t, t, COL_BLACK);
        int text_colour = COL_LIGHT;
        if (d & DS_UNMEETABLE) {
            const int e = t / 10;
            canvas_fill_rect(cv, px + e, py + e, t - 2 * e, t - 2 * e, COL_GRID);
            canvas_fill_rect(cv, px + 2 * e, py + 2 * e, t - 4 * e, t - 4 * e, COL_BLACK);
            text_colour = COL_GRID;
        }
        if (d & DS_NUMBERED) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%d", s->lights[y * s->w + x]);
            canvas_text(cv, px + t / 2, py + t / 2, FONT_VARIABLE_BOLD, 3 * t / 5,
                        ALIGN_HCENTRE | ALIGN_VCENTRE, text_colour, buf);
        }
    }
    if (d & DS_CURSOR) {
        const int c = t / 8;
        draw_box_outline(cv, px + c, py + c, t - 2 * c, t - 2 * c, COL_CURSOR);
    }
    canvas_mark_dirty(cv, px, py, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    lightup_view *v = V(pv);
    const lightup_state *s = S(ps);
    const lightup_ui *ui = pu ? U(pu) : nullptr;
    const int t = v->tile, e = margin_of(t);

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->used_solver));
    if (!v->started) {
        draw_box_outline(cv, t / 2 - 1, t / 2 - 1, s->w * t + 2, s->h * t + 2, COL_GRID);
        canvas_mark_dirty(cv, 0, 0, s->w * t + e, s->h * t + e);
        v->started = 1;
    }
    for (int x = 0; x < s->w; x++)
        for (int y = 0; y < s->h; y++) {
            const int d = display_word(s, ui, x, y);
            int &old = v->drawn[y * s->w + x];
            if (old == d) continue;
            old = d;
            draw_square(cv, v, s, x, y, d);
        }
}

}  // namespace

const puzzle_ops lightup = {
    "LightUp",          // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<lightup_params, puzzle_params>,  // params_copy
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
    puzzle_no_ui_restore,  // ui_restore
    nullptr,            // key_list
    ui_after_change,    //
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
