// Unequal: fill an o x o grid with the digits 1 to o, each once in every row
// and column, under clues between neighbouring cells.  Three modes: signs
// saying which digit is greater (Unequal), bars between digits that differ
// by one (Adjacent), and white circles for a difference of one with black
// circles for a factor of two (Kropki).
#include "puzzles/unequal.h"

#include <cctype>
#include <climits>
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
#include "lib/digit_entry.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_ORDER = 3;
const int MAX_ORDER = 9;
// What a "d" with no known letter after it parses to; params_check refuses it.
const int DIFF_UNKNOWN = 6;
const int MAX_ATTEMPTS = 1000;

const char DIFF_CHARS[] = "tekxr";
const char *const DIFF_NAMES[] = {"Trivial", "Easy", "Normal", "Hard", "Recursive"};
const char *const MODE_NAMES[] = {"Unequal", "Adjacent", "Kropki"};

const int MARKS = UNEQUAL_MARK_UP | UNEQUAL_MARK_RIGHT | UNEQUAL_MARK_DOWN | UNEQUAL_MARK_LEFT;
const int ERRORS =
    UNEQUAL_ERROR_UP | UNEQUAL_ERROR_RIGHT | UNEQUAL_ERROR_DOWN | UNEQUAL_ERROR_LEFT;
const int DOUBLES =
    UNEQUAL_DOUBLE_UP | UNEQUAL_DOUBLE_RIGHT | UNEQUAL_DOUBLE_DOWN | UNEQUAL_DOUBLE_LEFT;
const int DOUBLE_SHIFT = 13;

// The four directions in their fixed order: up, right, down, left.
struct direction {
    int mark, opposite, error, dx, dy;
    char letter;
};
const direction DIRS[4] = {
    {UNEQUAL_MARK_UP, UNEQUAL_MARK_DOWN, UNEQUAL_ERROR_UP, 0, -1, 'U'},
    {UNEQUAL_MARK_RIGHT, UNEQUAL_MARK_LEFT, UNEQUAL_ERROR_RIGHT, 1, 0, 'R'},
    {UNEQUAL_MARK_DOWN, UNEQUAL_MARK_UP, UNEQUAL_ERROR_DOWN, 0, 1, 'D'},
    {UNEQUAL_MARK_LEFT, UNEQUAL_MARK_RIGHT, UNEQUAL_ERROR_LEFT, -1, 0, 'L'},
};

inline int double_of(int mark) { return mark << DOUBLE_SHIFT; }

struct unequal_params {
    int order;
    int diff;
    int mode;
};

struct unequal_view {
    int tile;
    int order;
    unsigned char started;
    int mode;
    unsigned char *digits;
    unsigned char *pencil;
    int *flags;
    int hx, hy;
    unsigned char shown, pencil_hl;
};

// The interface state is the digit-entry record (hshow: a cell is
// highlighted; hpencil: for pencil marks; digit: the selected digit, -1
// none, 0 the clear key, 1 .. o).
constexpr record_cast<unequal_params, puzzle_params> P;
constexpr record_cast<unequal_state, puzzle_state> S;
constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<unequal_view, puzzle_view> V;
puzzle_state *PS(unequal_state *s) { return S.opaque(s); }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Fill the grid with digits from 1 up to its size, so that every row and "
    "every column holds each digit exactly once. Some digits are given from "
    "the start.\n\n"
    "The clues between neighbouring squares depend on the mode.\n"
    "Unequal: a sign between two squares points at the smaller digit. "
    "Squares with no sign between them may hold digits in either order.\n"
    "Adjacent: a bar between two squares means their digits differ by "
    "exactly one. Every such pair has its bar, so two neighbours without a "
    "bar never differ by one.\n"
    "Kropki: a white circle means the digits differ by one, a black circle "
    "that one digit is twice the other (1 and 2 may show either). Every such "
    "pair has its circle, so neighbours without one neither differ by one "
    "nor have one twice the other.\n\n"
    "Tap a square to highlight it, then press a digit key to fill it or the "
    "Clear key to empty it. A long tap on an empty square highlights it for "
    "pencil marks, and the digit keys then toggle small candidate digits. "
    "You can also press a digit key first and then tap squares to fill them "
    "with it (a long tap then toggles that pencil mark); press the key again "
    "to let go of it. The Add key puts every pencil mark in every square. "
    "Digits that repeat in a row or column and clues that are broken are "
    "shown in reverse.";

puzzle_params *params_new(int order, int diff, int mode) {
    unequal_params *p = record_new<unequal_params>();
    p->order = order;
    p->diff = diff;
    p->mode = mode;
    return P.opaque(p);
}

puzzle_params *params_default() {
    return params_new(5, UNEQUAL_DIFF_NORMAL, UNEQUAL_MODE_UNEQUAL);
}

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= 9) return false;
    int order = 4 + i / 3, diff = UNEQUAL_DIFF_EASY + i / 3, mode = i % 3;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s: %dx%d %s", MODE_NAMES[mode], order, order,
                  DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(order, diff, mode);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    unequal_params *p = P(pp);
    p->order = decimal_value(text);
    const char *s = text;
    while (std::isdigit(static_cast<unsigned char>(*s))) s++;
    if (*s == 'k') {
        p->mode = UNEQUAL_MODE_KROPKI;
        s++;
    } else if (*s == 'a') {
        p->mode = UNEQUAL_MODE_ADJACENT;
        s++;
    } else {
        p->mode = UNEQUAL_MODE_UNEQUAL;
    }
    if (*s == 'd') {
        s++;
        p->diff = DIFF_UNKNOWN;
        const char *found = *s ? std::strchr(DIFF_CHARS, *s) : nullptr;
        if (found) p->diff = static_cast<int>(found - DIFF_CHARS);
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const unequal_params *p = P(pp);
    std::string out = std::to_string(p->order);
    if (p->mode == UNEQUAL_MODE_KROPKI)
        out += 'k';
    else if (p->mode == UNEQUAL_MODE_ADJACENT)
        out += 'a';
    if (full) {
        out += 'd';
        // An unknown difficulty has no letter; "d" alone reads back as one.
        if (p->diff >= 0 && p->diff <= UNEQUAL_DIFF_RECURSIVE) out += DIFF_CHARS[p->diff];
    }
    return dup_string(out.c_str());
}

option_item *settings_form(const puzzle_params *pp) {
    const unequal_params *p = P(pp);
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Mode", OPT_CHOICE, const_cast<char *>(":Unequal:Adjacent:Kropki"), p->mode};
    items[1] = {"Size (s*s)", OPT_TEXT, dup_string(std::to_string(p->order).c_str()), 0};
    items[2] = {"Difficulty", OPT_CHOICE,
                const_cast<char *>(":Trivial:Easy:Normal:Hard:Recursive"), p->diff};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[1].text), items[2].value, items[0].value);
}

const char *params_check(const puzzle_params *pp, bool) {
    const unequal_params *p = P(pp);
    if (p->order < MIN_ORDER || p->order > MAX_ORDER) return "Order must be between 3 and 9";
    if (p->diff < 0 || p->diff > UNEQUAL_DIFF_RECURSIVE) return "Unknown difficulty rating";
    if (p->mode < UNEQUAL_MODE_UNEQUAL || p->mode > UNEQUAL_MODE_KROPKI) return "Unknown mode";
    if (p->order <= 4 && p->mode != UNEQUAL_MODE_UNEQUAL && p->diff > UNEQUAL_DIFF_EASY)
        return "Order must be at least 5 for puzzles of this type and difficulty.";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

// The three cell arrays of a position (and of a view's copy of one), zeroed.
void new_cell_arrays(int order, unsigned char **digits, unsigned char **pencil, int **flags) {
    const size_t cells = static_cast<size_t>(order) * order;
    *digits = safe_array<unsigned char>(cells);
    *pencil = safe_array<unsigned char>(cells * order);
    *flags = safe_array<int>(cells);
    std::memset(*digits, 0, cells);
    std::memset(*pencil, 0, cells * order);
    std::memset(*flags, 0, cells * sizeof(int));
}

unequal_state *state_new(int order, int mode) {
    unequal_state *s = static_cast<unequal_state *>(safe_malloc(sizeof(unequal_state)));
    s->order = order;
    s->completed = 0;
    s->cheated = 0;
    s->mode = mode;
    new_cell_arrays(order, &s->digits, &s->pencil, &s->flags);
    return s;
}

unequal_state *state_dup(const unequal_state *s) {
    unequal_state *t = state_new(s->order, s->mode);
    size_t cells = static_cast<size_t>(s->order) * s->order;
    t->completed = s->completed;
    t->cheated = s->cheated;
    std::memcpy(t->digits, s->digits, cells);
    std::memcpy(t->pencil, s->pencil, cells * s->order);
    std::memcpy(t->flags, s->flags, cells * sizeof(int));
    return t;
}

void state_release(unequal_state *s) {
    if (!s) return;
    safe_free(s->digits);
    safe_free(s->pencil);
    safe_free(s->flags);
    safe_free(s);
}

inline bool in_grid(int o, int x, int y) { return x >= 0 && x < o && y >= 0 && y < o; }

inline unsigned char *cell_marks(unsigned char *cube, int o, int x, int y) {
    return cube + (static_cast<size_t>(x) * o + y) * o;
}

inline int abs_diff(int a, int b) { return a > b ? a - b : b - a; }
inline bool twice(int a, int b) { return a == 2 * b || b == 2 * a; }

// Whether digits g (in a cell with flags f) and h (its neighbour in
// direction d) agree with the clue between them, as the solver reads it:
// in Kropki mode a black circle alone decides.  Unequal mode's signs are
// handled through links, not here.
bool compatible(int mode, int f, int d, int g, int h) {
    bool one = abs_diff(g, h) == 1;
    bool mark = (f & DIRS[d].mark) != 0;
    if (mode == UNEQUAL_MODE_ADJACENT) return mark == one;
    if (f & double_of(DIRS[d].mark)) return twice(g, h);
    if (mark) return one;
    return !one && !twice(g, h);
}

// The same as the rules check reads it: a cell with both a black circle and
// a white one toward a neighbour needs both relations.
bool clue_holds(int mode, int f, int d, int g, int h) {
    if (mode == UNEQUAL_MODE_UNEQUAL) return !(f & DIRS[d].mark) || g > h;
    if (mode == UNEQUAL_MODE_KROPKI && (f & double_of(DIRS[d].mark)) && (f & DIRS[d].mark))
        return twice(g, h) && abs_diff(g, h) == 1;
    return compatible(mode, f, d, g, h);
}

// Refreshes the clash and error bits.  1: full and breaking no rule; 0: some
// cell is empty; -1: a rule is broken (the last finding in scan order
// decides between 0 and -1).
int check_errors(unequal_state *s) {
    const int o = s->order;
    int result = 1;
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const int i = y * o + x;
            int &f = s->flags[i];
            f &= ~(UNEQUAL_CLASH | ERRORS);
            const int g = s->digits[i];
            if (!g) {
                result = 0;
                continue;
            }
            for (int k = 0; k < o; k++)
                if ((k != x && s->digits[y * o + k] == g) || (k != y && s->digits[k * o + x] == g))
                    f |= UNEQUAL_CLASH;
            for (int d = 0; d < 4; d++) {
                const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                if (!in_grid(o, nx, ny)) continue;
                const int h = s->digits[ny * o + nx];
                if (h && !clue_holds(s->mode, f, d, g, h)) f |= DIRS[d].error;
            }
            if (f & (UNEQUAL_CLASH | ERRORS)) result = -1;
        }
    if (result == 1 && lsq_check_counts(s->digits, o)) result = -1;
    return result;
}

// ---------------------------------------------------------------------------
// Descriptions

// Reads desc into the fresh state s; null, or the reason it is refused.
// Nothing is read or written outside s's arrays whatever the text.
const char *read_desc(unequal_state *s, const char *desc) {
    const int o = s->order, cells = o * o;
    const char *p = desc;
    int i = 0;
    for (;;) {
        if (!*p) {
            if (i == cells) break;
            return "Not enough data to fill grid";
        }
        if (i >= cells) return "Too much data to fill grid";
        while (*p >= 'a' && *p <= 'z') {
            i += *p++ - 'a' + 1;
            if (i >= cells) return "Too much data to fill grid";
        }
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return "Expecting number in game description";
        int n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            n = n * 10 + (*p++ - '0');
            if (n > o) n = o + 1;  // out of range already; keep it from growing
        }
        if (n > o) return "Out-of-range number in game description";
        s->digits[i] = static_cast<unsigned char>(n);
        if (n) s->flags[i] |= UNEQUAL_GIVEN;
        bool star = false;
        for (;; p++) {
            if (*p == '*') {
                if (s->mode != UNEQUAL_MODE_KROPKI)
                    return "Double flag * in non-kropki game description";
                if (star) return "Multiple * double flag in kropki game description";
                star = true;
                continue;
            }
            int d = 0;
            while (d < 4 && DIRS[d].letter != *p) d++;
            if (d == 4) break;
            s->flags[i] |= star ? double_of(DIRS[d].mark) : DIRS[d].mark;
            star = false;
        }
        i++;
        if (i < cells) {
            if (*p != ',') return "Missing separator";
            p++;
        } else if (*p == ',') {
            p++;
        }
    }

    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const int f = s->flags[y * o + x];
            for (int d = 0; d < 4; d++) {
                const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                const bool inside = in_grid(o, nx, ny);
                const int nf = inside ? s->flags[ny * o + nx] : 0;
                if (f & double_of(DIRS[d].mark)) {
                    if (s->mode != UNEQUAL_MODE_KROPKI)
                        return "Double flags are only allowed in Kropki mode";
                    if (!inside) return "Flags go off grid";
                    if (!(nf & double_of(DIRS[d].opposite)))
                        return "Double flags contradicting each other";
                }
                if (f & DIRS[d].mark) {
                    if (!inside) return "Flags go off grid";
                    const bool back = (nf & DIRS[d].opposite) != 0;
                    if (s->mode == UNEQUAL_MODE_UNEQUAL ? back : !back)
                        return "Flags contradicting each other";
                }
            }
        }
    return nullptr;
}

std::string write_desc(const unequal_state *s) {
    const int o = s->order;
    std::string out;
    for (int i = 0; i < o * o; i++) {
        out += std::to_string(s->digits[i]);
        for (int d = 0; d < 4; d++) {
            if (s->flags[i] & DIRS[d].mark) out += DIRS[d].letter;
            if (s->flags[i] & double_of(DIRS[d].mark)) {
                out += '*';
                out += DIRS[d].letter;
            }
        }
        out += ',';
    }
    return out;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    unequal_state *s = state_new(P(pp)->order, P(pp)->mode);
    const char *err = read_desc(s, desc);
    state_release(s);
    return err;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    unequal_state *s = state_new(P(pp)->order, P(pp)->mode);
    read_desc(s, desc);
    return PS(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return PS(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Solver

// In Unequal mode each sign is a link from the greater cell to the lesser.
struct unequal_link {
    int gap;  // always 1
    int gx, gy, lx, ly;
};

struct solver_ctx {
    const unequal_state *state;
    unequal_link *links;
    int nlinks, capacity;
};

// Signs are taken column by column (x outer, y inner), each cell's in the
// order up, right, down, left.  A sign toward a neighbour outside the grid
// makes no link.
solver_ctx *unequal_ctx_new(const unequal_state *s) {
    solver_ctx *ctx = static_cast<solver_ctx *>(safe_malloc(sizeof(solver_ctx)));
    ctx->state = s;
    ctx->links = nullptr;
    ctx->nlinks = ctx->capacity = 0;
    if (s->mode != UNEQUAL_MODE_UNEQUAL) return ctx;
    const int o = s->order;
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++)
            for (int d = 0; d < 4; d++) {
                if (!(s->flags[y * o + x] & DIRS[d].mark)) continue;
                const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                if (!in_grid(o, nx, ny)) continue;
                if (ctx->nlinks == ctx->capacity) {
                    ctx->capacity = 2 * ctx->capacity + 1;
                    ctx->links = static_cast<unequal_link *>(safe_realloc(
                        ctx->links, static_cast<size_t>(ctx->capacity) * sizeof(unequal_link)));
                }
                ctx->links[ctx->nlinks++] = {1, x, y, nx, ny};
            }
    return ctx;
}

void *unequal_ctx_copy(void *vctx) {
    return unequal_ctx_new(static_cast<solver_ctx *>(vctx)->state);
}

void unequal_ctx_free(void *vctx) {
    solver_ctx *ctx = static_cast<solver_ctx *>(vctx);
    safe_free(ctx->links);
    safe_free(ctx);
}

int unequal_valid(lsq_solver *sv, void *vctx) {
    const solver_ctx *ctx = static_cast<solver_ctx *>(vctx);
    const unequal_state *s = ctx->state;
    const int o = sv->o;
    if (s->mode == UNEQUAL_MODE_UNEQUAL) {
        for (int k = 0; k < ctx->nlinks; k++) {
            const unequal_link &l = ctx->links[k];
            if (sv->grid[l.gy * o + l.gx] <= sv->grid[l.ly * o + l.lx]) return 0;
        }
    } else if (s->mode == UNEQUAL_MODE_ADJACENT) {
        for (int y = 0; y < o; y++)
            for (int x = 0; x < o; x++)
                for (int d = 0; d < 4; d++) {
                    const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                    if (!in_grid(o, nx, ny)) continue;
                    if (!compatible(s->mode, s->flags[y * o + x], d, sv->grid[y * o + x],
                                    sv->grid[ny * o + nx]))
                        return 0;
                }
    }
    return 1;
}

// Removes digit n from the candidates at c; 1 when it was still there.
inline int rule_out(unsigned char *c, int n) {
    if (!c[n - 1]) return 0;
    c[n - 1] = 0;
    return 1;
}

int unequal_hook_easy(lsq_solver *sv, void *vctx) {
    const solver_ctx *ctx = static_cast<solver_ctx *>(vctx);
    const unequal_state *s = ctx->state;
    const int o = sv->o;
    int removed = 0;
    if (s->mode == UNEQUAL_MODE_UNEQUAL) {
        for (int k = 0; k < ctx->nlinks; k++) {
            const unequal_link &l = ctx->links[k];
            unsigned char *gc = cell_marks(sv->cube, o, l.gx, l.gy);
            unsigned char *lc = cell_marks(sv->cube, o, l.lx, l.ly);
            int maxg = sv->grid[l.gy * o + l.gx], minl = sv->grid[l.ly * o + l.lx];
            if (!maxg)
                for (int n = o; n >= 1 && !maxg; n--)
                    if (gc[n - 1]) maxg = n;
            if (!minl) {
                minl = o + 1;
                for (int n = 1; n <= o && minl > o; n++)
                    if (lc[n - 1]) minl = n;
            }
            for (int n = 1; n <= minl && n <= o; n++) removed += rule_out(gc, n);
            for (int n = maxg > 1 ? maxg : 1; n <= o; n++) removed += rule_out(lc, n);
        }
        return removed;
    }
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++) {
            const int g = sv->grid[y * o + x];
            if (!g) continue;
            const int f = s->flags[y * o + x];
            for (int d = 0; d < 4; d++) {
                const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                if (!in_grid(o, nx, ny)) continue;
                unsigned char *nc = cell_marks(sv->cube, o, nx, ny);
                for (int h = 1; h <= o; h++)
                    if (nc[h - 1] && !compatible(s->mode, f, d, g, h)) removed += rule_out(nc, h);
            }
        }
    return removed;
}

int unequal_hook_normal(lsq_solver *sv, void *vctx) {
    const solver_ctx *ctx = static_cast<solver_ctx *>(vctx);
    const unequal_state *s = ctx->state;
    const int o = sv->o;
    int removed = 0;
    if (s->mode == UNEQUAL_MODE_UNEQUAL) return 0;
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++) {
            const unsigned char *cc = cell_marks(sv->cube, o, x, y);
            const int f = s->flags[y * o + x];
            for (int d = 0; d < 4; d++) {
                const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                if (!in_grid(o, nx, ny)) continue;
                unsigned char *nc = cell_marks(sv->cube, o, nx, ny);
                for (int h = 1; h <= o; h++) {
                    if (!nc[h - 1]) continue;
                    bool supported = false;
                    for (int k = 1; k <= o && !supported; k++)
                        supported = k != h && cc[k - 1] && compatible(s->mode, f, d, k, h);
                    if (!supported) removed += rule_out(nc, h);
                }
            }
        }
    return removed;
}

}  // namespace

int unequal_solve(unequal_state *s, int maxdiff) {
    if (maxdiff > UNEQUAL_DIFF_RECURSIVE) maxdiff = UNEQUAL_DIFF_RECURSIVE;
    const int o = s->order;
    solver_ctx *ctx = unequal_ctx_new(s);
    lsq_solver sv;
    lsq_init(&sv, s->digits, o);
    lsq_user_solver_fn hooks[5] = {nullptr, unequal_hook_easy, unequal_hook_normal, nullptr,
                                   nullptr};
    int r = lsq_solve(&sv, maxdiff, UNEQUAL_DIFF_TRIVIAL, UNEQUAL_DIFF_NORMAL, UNEQUAL_DIFF_HARD,
                      UNEQUAL_DIFF_HARD, UNEQUAL_DIFF_RECURSIVE, hooks, unequal_valid, ctx,
                      unequal_ctx_copy, unequal_ctx_free);
    std::memcpy(s->pencil, sv.cube, static_cast<size_t>(o) * o * o);
    lsq_release(&sv);
    unequal_ctx_free(ctx);
    switch (r) {
    case LSQ_IMPOSSIBLE: return -1;
    case LSQ_UNFINISHED: return 0;
    case LSQ_AMBIGUOUS: return 2;
    default: return 1;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Generator

// Item k stands for cell k / 5 and kind k % 5: 4 the cell's digit, 0 to 3 the
// sign toward up, right, down, left.
const int ITEM_DIGIT = 4;

// Whether item k can be added to s, whose solution is grid.
bool can_add(const unequal_state *s, const unsigned char *grid, int k) {
    const int o = s->order, cell = k / 5, kind = k % 5;
    if (kind == ITEM_DIGIT) return s->digits[cell] == 0;
    if (s->mode != UNEQUAL_MODE_UNEQUAL || (s->flags[cell] & DIRS[kind].mark)) return false;
    const int x = cell % o, y = cell / o;
    const int nx = x + DIRS[kind].dx, ny = y + DIRS[kind].dy;
    return in_grid(o, nx, ny) && grid[cell] > grid[ny * o + nx];
}

void add_item(unequal_state *s, const unsigned char *grid, int k) {
    const int cell = k / 5, kind = k % 5;
    if (kind == ITEM_DIGIT) {
        s->digits[cell] = grid[cell];
        s->flags[cell] |= UNEQUAL_GIVEN;
    } else {
        s->flags[cell] |= DIRS[kind].mark;
    }
}

// The clues every pair of neighbours shows in Adjacent and Kropki mode, set
// on both cells; in Kropki mode a pair {1, 2} draws its circle's colour.
void set_pair_clues(unequal_state *s, const unsigned char *grid, rng *r) {
    const int o = s->order;
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++)
            for (int d = 1; d <= 2; d++) {  // right, then down
                const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                if (!in_grid(o, nx, ny)) continue;
                const int a = grid[y * o + x], b = grid[ny * o + nx];
                bool black = false, white = false;
                if (s->mode == UNEQUAL_MODE_KROPKI && ((a == 1 && b == 2) || (a == 2 && b == 1))) {
                    if (rng_below(r, 2) == 0)
                        black = true;
                    else
                        white = true;
                } else if (s->mode == UNEQUAL_MODE_KROPKI && twice(a, b)) {
                    black = true;
                } else {
                    white = abs_diff(a, b) == 1;
                }
                if (black) {
                    s->flags[y * o + x] |= double_of(DIRS[d].mark);
                    s->flags[ny * o + nx] |= double_of(DIRS[d].opposite);
                } else if (white) {
                    s->flags[y * o + x] |= DIRS[d].mark;
                    s->flags[ny * o + nx] |= DIRS[d].opposite;
                }
            }
}

// Counts the solutions of a position, up to a limit: the latin squares that
// keep its digits and satisfy its clues as the solver reads them.  With
// guessing allowed the solver's answer depends only on that number (none:
// impossible, one: solved, more: ambiguous), and this search finds it far
// faster, so the generator and the solve move ask it in place of a
// guessing solve.  Orders up to MAX_ORDER.
//
// Candidates are digit bit masks (bit n - 1 for digit n).  Each clue is an
// arc from a cell to a neighbour with a type; reach_[type][m] is the set of
// digits the neighbour may hold while the cell may hold the digits of m.
// Each step of the search draws, until nothing changes, the consequences of
// placed digits for their rows and columns, of every arc, of digits left
// with one place in a line and of runs of neighbours one apart, and near
// the top of the search the consequences of whole lines; every one of them
// holds in every solution, so the count is exact whatever they find.
class solution_counter {
  public:
    explicit solution_counter(const unequal_state *s)
        : o_(s->order), cells_(o_ * o_), all_(static_cast<uint16_t>((1u << o_) - 1)) {
        if (s->mode == UNEQUAL_MODE_UNEQUAL) {
            solver_ctx *ctx = unequal_ctx_new(s);
            for (int k = 0; k < ctx->nlinks; k++) {
                const unequal_link &l = ctx->links[k];
                require_less(l.ly * o_ + l.lx, l.gy * o_ + l.gx);
            }
            unequal_ctx_free(ctx);
        } else {
            for (int y = 0; y < o_; y++)
                for (int x = 0; x < o_; x++)
                    for (int d = 0; d < 4; d++) {
                        const int nx = x + DIRS[d].dx, ny = y + DIRS[d].dy;
                        if (!in_grid(o_, nx, ny)) continue;
                        const int f = s->flags[y * o_ + x];
                        const int t = ((f & DIRS[d].mark) ? 1 : 0) |
                                      ((f & double_of(DIRS[d].mark)) ? 2 : 0);
                        arcs_.push_back({y * o_ + x, ny * o_ + nx, t});
                    }
        }
        // What one digit k allows next door; a neighbour shares a row or a
        // column, so never k itself.
        uint16_t one[NTYPES][MAX_ORDER + 1] = {};
        for (int k = 1; k <= o_; k++)
            for (int h = 1; h <= o_; h++) {
                if (h == k) continue;
                const uint16_t bit = static_cast<uint16_t>(1u << (h - 1));
                for (int t = 0; t < 4; t++) {
                    const int f = ((t & 1) ? UNEQUAL_MARK_UP : 0) |
                                  ((t & 2) ? double_of(UNEQUAL_MARK_UP) : 0);
                    if (s->mode != UNEQUAL_MODE_UNEQUAL && compatible(s->mode, f, 0, k, h))
                        one[t][k] |= bit;
                }
                if (h < k) one[T_GREATER][k] |= bit;
                if (h > k) one[T_LESSER][k] |= bit;
            }
        reach_.assign(static_cast<size_t>(NTYPES) << o_, 0);
        for (int t = 0; t < NTYPES; t++)
            for (int m = 1; m <= all_; m++) {
                const int low = m & -m;
                int k = 1;
                while (!((low >> (k - 1)) & 1)) k++;
                reach_[(static_cast<size_t>(t) << o_) + m] =
                    reach_[(static_cast<size_t>(t) << o_) + (m & (m - 1))] | one[t][k];
            }
        for (int i = 0; i < cells_; i++) {
            col_of_[i] = static_cast<unsigned char>(i % o_);
            row_of_[i] = static_cast<unsigned char>(i / o_);
        }
        for (int line = 0; line < 2 * o_; line++)
            for (int k = 0; k < o_; k++)
                line_cells_[line][k] =
                    static_cast<unsigned char>(line < o_ ? line * o_ + k : k * o_ + line - o_);
        find_runs(s);
        start_.dirty[0] = start_.dirty[1] = 0;
        start_.lines = 0;
        for (int i = 0; i < cells_; i++) {
            const int v = s->digits[i];
            touch(start_, i);
            start_.c[i] = all_;
            if (v > o_)
                contradiction_ = true;
            else if (v)
                start_.c[i] = static_cast<uint16_t>(1u << (v - 1));
        }
    }

    // Only solutions whose cell i does not hold digit v count.
    void exclude(int i, int v) { start_.c[i] &= static_cast<uint16_t>(~(1u << (v - 1))); }
    // Only solutions in which cell a holds a smaller digit than cell b count.
    void require_less(int a, int b) {
        arcs_.push_back({a, b, T_LESSER});
        arcs_.push_back({b, a, T_GREATER});
    }

    // The digit of cell i in the first solution counted.
    int first_digit(int i) const { return lowest_bit(first_.c[i]) + 1; }

    int count(int limit) {
        if (contradiction_) return 0;
        // Arcs by the cell they leave.
        arc_at_.assign(static_cast<size_t>(cells_) + 1, 0);
        for (const arc &a : arcs_) arc_at_[a.from + 1]++;
        for (int i = 0; i < cells_; i++) arc_at_[i + 1] += arc_at_[i];
        sorted_.resize(arcs_.size());
        std::vector<int> fill(arc_at_.begin(), arc_at_.end() - 1);
        for (const arc &a : arcs_) sorted_[fill[a.from]++] = a;
        build_line_tables();
        limit_ = limit;
        found_ = 0;
        node c = start_;
        search(c, 0);
        return found_;
    }

  private:
    enum { T_GREATER = 4, T_LESSER = 5, NTYPES = 6 };
    // Filling whole lines costs far more than the rest of a step and pays
    // only near the top of the search, where it cuts off the most.
    static const int LINE_FILL_DEPTH = 2;
    // The candidates of every cell, which cells changed since their
    // consequences for their row, their column and their arcs were drawn,
    // and which lines (rows, then columns) since they were last filled in
    // whole.
    struct node {
        uint16_t c[MAX_ORDER * MAX_ORDER];
        uint64_t dirty[2];
        uint32_t lines;
    };
    struct arc {
        int from, to, type;
    };
    struct run {
        int start, len;  // positions along its line
    };

    static int bits(uint16_t m) { return __builtin_popcount(m); }
    static bool single(uint16_t m) { return m && !(m & (m - 1)); }
    int cell_of(int line, int k) const { return line_cells_[line][k]; }

    // Marks cell j as changed, to have its consequences drawn, and its row
    // and column to be filled in whole again.
    void touch(node &n, int j) const {
        n.dirty[j >> 6] |= uint64_t(1) << (j & 63);
        n.lines |= (1u << row_of_[j]) | (1u << (o_ + col_of_[j]));
    }

    // Keeps only the candidates `keep` of cell j; false when none is left.
    bool narrow(node &n, int j, uint16_t keep) const {
        uint16_t &m = n.c[j];
        if (!(m & ~keep)) return true;
        m &= keep;
        touch(n, j);
        return m != 0;
    }

    // Narrows the candidates by all that follows cell by cell, and with
    // `whole_lines` line by line too; false on a contradiction.
    bool propagate(node &n, bool whole_lines) const {
        for (;;) {
            if (!propagate_cells(n)) return false;
            if (!whole_lines) return true;
            for (int line = 0; line < 2 * o_; line++) {
                if (!((n.lines >> line) & 1)) continue;
                if (!fill_line(n, line)) return false;
                n.lines &= ~(1u << line);  // its own narrowing changes nothing more in it
            }
            if (!(n.dirty[0] | n.dirty[1])) return true;
        }
    }

    // Every way to fill one row or column with all the digits, each from its
    // cell's candidates and keeping the clues between neighbours along it:
    // a candidate that is in none of them goes.  The ways are followed as
    // the sets of digits a first part of the line can take (with the digits
    // its last cell can then hold), and likewise from the other end.
    bool fill_line(node &n, int line) const {
        const int o = o_;
        const unsigned char *cell = line_cells_[line];
        const uint16_t(*prev)[MAX_ORDER] = ok_prev_[line];
        const uint16_t(*next)[MAX_ORDER] = ok_next_[line];
        uint16_t *F = line_f_, *B = line_b_;
        int *flist = line_list_f_, *blist = line_list_b_;
        std::memset(F, 0, sizeof(uint16_t) << o);
        std::memset(B, 0, sizeof(uint16_t) << o);
        int fat[MAX_ORDER + 1], nf = 0, nb = 0;

        // Forward: F[m] is what position popcount(m) - 1 can hold when
        // positions 0 .. popcount(m) - 1 hold the digits m.
        fat[0] = 0;
        for (uint16_t w = n.c[cell[0]]; w; w &= w - 1) {
            const uint16_t bit = w & -w;
            F[bit] = bit;
            flist[nf++] = bit;
        }
        fat[1] = nf;
        for (int p = 1; p < o; p++) {
            const uint16_t cand = n.c[cell[p]];
            for (int k = fat[p - 1]; k < fat[p]; k++) {
                const int m = flist[k];
                const uint16_t last = F[m];
                for (uint16_t w = cand & ~m; w; w &= w - 1) {
                    const uint16_t bit = w & -w;
                    if (!(last & prev[p][lowest_bit(bit)])) continue;
                    if (!F[m | bit]) flist[nf++] = m | bit;
                    F[m | bit] |= bit;
                }
            }
            fat[p + 1] = nf;
        }
        if (!F[all_]) return false;

        // Backward: B[m] is what position o - popcount(m) can hold when the
        // positions from there to the end hold the digits m.
        int bat = 0;
        for (uint16_t w = n.c[cell[o - 1]]; w; w &= w - 1) {
            const uint16_t bit = w & -w;
            B[bit] = bit;
            blist[nb++] = bit;
        }
        for (int p = o - 2; p >= 0; p--) {
            const uint16_t cand = n.c[cell[p]];
            const int end = nb;
            for (int k = bat; k < end; k++) {
                const int m = blist[k];
                const uint16_t first = B[m];
                for (uint16_t w = cand & ~m; w; w &= w - 1) {
                    const uint16_t bit = w & -w;
                    if (!(first & next[p][lowest_bit(bit)])) continue;
                    if (!B[m | bit]) blist[nb++] = m | bit;
                    B[m | bit] |= bit;
                }
            }
            bat = end;
        }

        // A candidate stays when a first part ending next to it and the
        // rest of the line starting with it both exist.
        uint16_t keep[MAX_ORDER];
        keep[0] = static_cast<uint16_t>(n.c[cell[0]] & B[all_]);
        for (int p = 1; p < o; p++) {
            keep[p] = 0;
            for (int k = fat[p - 1]; k < fat[p]; k++) {
                const int m = flist[k];
                for (uint16_t w = n.c[cell[p]] & B[all_ & ~m]; w; w &= w - 1) {
                    const uint16_t bit = w & -w;
                    if (F[m] & prev[p][lowest_bit(bit)]) keep[p] |= bit;
                }
            }
        }
        for (int p = 0; p < o; p++)
            if (!narrow(n, cell[p], keep[p])) return false;
        return true;
    }

    // A run holds the range a .. a + len - 1 rising or falling: only the
    // digits of the ranges and directions its candidates allow stay, and
    // the digits every such range holds are nowhere else in the line.
    bool fill_run(node &n, int line, const run &r) const {
        const unsigned char *cell = line_cells_[line] + r.start;
        uint16_t keep[MAX_ORDER] = {};
        int lo = 1, hi = o_;
        bool any = false;
        for (int a = 1; a + r.len - 1 <= o_; a++)
            for (int fall = 0; fall < 2; fall++) {
                bool fits = true;
                for (int j = 0; j < r.len && fits; j++) {
                    const int v = fall ? a + r.len - 1 - j : a + j;
                    fits = (n.c[cell[j]] >> (v - 1)) & 1;
                }
                if (!fits) continue;
                for (int j = 0; j < r.len; j++)
                    keep[j] |= static_cast<uint16_t>(1u << ((fall ? a + r.len - 1 - j : a + j) - 1));
                if (!any || a > lo) lo = a;
                if (!any || a + r.len - 1 < hi) hi = a + r.len - 1;
                any = true;
            }
        if (!any) return false;
        for (int j = 0; j < r.len; j++)
            if (!narrow(n, cell[j], keep[j])) return false;
        if (lo > hi) return true;
        const uint16_t held = static_cast<uint16_t>(((1u << hi) - 1) & ~((1u << (lo - 1)) - 1));
        for (int p = 0; p < o_; p++)
            if ((p < r.start || p >= r.start + r.len) &&
                !narrow(n, line_cells_[line][p], static_cast<uint16_t>(~held)))
                return false;
        return true;
    }

    // The consequences of the changed cells for their rows, columns and
    // arcs, and the digits left with one place in a line.
    bool propagate_cells(node &n) const {
        const int o = o_;
        const uint16_t *reach = reach_.data();
        uint32_t lines = 0;  // rows (bits 0 ..) and columns (bits o ..) to look at again
        for (;;) {
            while (n.dirty[0] | n.dirty[1]) {
                const int w = n.dirty[0] ? 0 : 1;
                const int i = 64 * w + lowest_bit(n.dirty[w]);
                n.dirty[w] &= n.dirty[w] - 1;
                const uint16_t v = n.c[i];
                if (!v) return false;
                const int x = col_of_[i], y = row_of_[i];
                lines |= (1u << y) | (1u << (o + x));
                if (single(v)) {
                    const uint16_t keep = static_cast<uint16_t>(~v);
                    for (int k = 0; k < o; k++) {
                        if (k != x && !narrow(n, y * o + k, keep)) return false;
                        if (k != y && !narrow(n, k * o + x, keep)) return false;
                    }
                }
                for (int k = arc_at_[i]; k < arc_at_[i + 1]; k++) {
                    const arc &a = sorted_[k];
                    if (!narrow(n, a.to, reach[(static_cast<size_t>(a.type) << o) + v])) return false;
                }
            }
            if (!lines) return true;
            // A digit with one place left in a row or a column goes there.
            const uint32_t todo = lines;
            lines = 0;
            for (int line = 0; line < 2 * o; line++) {
                if (!((todo >> line) & 1)) continue;
                uint16_t once = 0, more = 0;
                for (int k = 0; k < o; k++) {
                    const uint16_t m = n.c[cell_of(line, k)];
                    more |= once & m;
                    once |= m;
                }
                if (once != all_) return false;
                const uint16_t lone = static_cast<uint16_t>(once & ~more);
                for (int k = 0; k < o && lone; k++) {
                    const int j = cell_of(line, k);
                    const uint16_t m = n.c[j];
                    if ((m & lone) && !single(m)) {
                        narrow(n, j, lone);
                        if (!single(n.c[j])) return false;  // two lone digits in one cell
                    }
                }
                for (int r = 0; r < nruns_[line]; r++)
                    if (!fill_run(n, line, runs_[line][r])) return false;
            }
        }
    }

    static int lowest_bit(uint64_t m) { return __builtin_ctzll(m); }

    // Branches on the cell with the fewest candidates, or on the digit with
    // the fewest places left in a row or column when that is fewer.
    void search(node &n, int depth) {
        if (!propagate(n, depth < LINE_FILL_DEPTH)) return;
        const uint16_t *c = n.c;
        int best = -1, bestn = 99;
        for (int i = 0; i < cells_ && bestn > 2; i++) {
            const int k = bits(c[i]);
            if (k > 1 && k < bestn) {
                best = i;
                bestn = k;
            }
        }
        if (best < 0) {
            if (found_++ == 0) first_ = n;
            return;
        }
        int bestline = -1;
        uint16_t bestdigit = 0;
        for (int line = 0; line < 2 * o_ && bestn > 2; line++)
            for (int v = 0; v < o_; v++) {
                const uint16_t bit = static_cast<uint16_t>(1u << v);
                int k = 0;
                for (int j = 0; j < o_; j++) k += (c[cell_of(line, j)] & bit) != 0;
                if (k > 1 && k < bestn) {
                    bestn = k;
                    bestline = line;
                    bestdigit = bit;
                }
            }
        if (bestline >= 0) {
            for (int j = 0; j < o_ && found_ < limit_; j++) {
                const int i = cell_of(bestline, j);
                if (!(c[i] & bestdigit)) continue;
                node next = n;
                next.c[i] = bestdigit;
                touch(next, i);
                search(next, depth + 1);
            }
            return;
        }
        for (uint16_t m = c[best]; m && found_ < limit_; m &= m - 1) {
            node next = n;
            next.c[best] = static_cast<uint16_t>(m & (~m + 1));
            touch(next, best);
            search(next, depth + 1);
        }
    }

    // Whether the clue toward direction d of a cell with flags f says the
    // two digits differ by exactly one.
    static bool one_apart(int mode, int f, int d) {
        if (mode == UNEQUAL_MODE_ADJACENT) return (f & DIRS[d].mark) != 0;
        if (mode == UNEQUAL_MODE_KROPKI)
            return (f & DIRS[d].mark) && !(f & double_of(DIRS[d].mark));
        return false;
    }

    // Runs: three or more neighbours along a line, each one apart from the
    // next.  Their digits differ from each other, so a run climbs or falls
    // by one at every step: it holds a whole range of digits in order.
    void find_runs(const unequal_state *s) {
        const int o = o_;
        for (int line = 0; line < 2 * o; line++) {
            nruns_[line] = 0;
            const bool row = line < o;
            int start = 0;
            for (int p = 0; p < o; p++) {
                bool linked = false;
                if (p + 1 < o) {
                    const int a = line_cells_[line][p], b = line_cells_[line][p + 1];
                    linked = one_apart(s->mode, s->flags[a], row ? 1 : 2) ||
                             one_apart(s->mode, s->flags[b], row ? 3 : 0);
                }
                if (linked) continue;
                if (p - start + 1 >= 3) runs_[line][nruns_[line]++] = {start, p - start + 1};
                start = p + 1;
            }
        }
    }

    // For each line and position p, the digits allowed next to digit v at
    // p: before it (ok_prev_) and after it (ok_next_), from the arcs between
    // neighbours along the line.
    void build_line_tables() {
        const int o = o_;
        for (int line = 0; line < 2 * o; line++)
            for (int p = 0; p < o; p++)
                for (int v = 0; v < o; v++) ok_prev_[line][p][v] = ok_next_[line][p][v] = all_;
        for (const arc &a : arcs_) {
            const int ax = col_of_[a.from], ay = row_of_[a.from];
            const int bx = col_of_[a.to], by = row_of_[a.to];
            const int line = ay == by ? ay : o + ax;
            const int pa = ay == by ? ax : ay, pb = ay == by ? bx : by;
            for (int u = 0; u < o; u++) {
                const uint16_t allowed = reach_[(static_cast<size_t>(a.type) << o) + (1u << u)];
                for (int v = 0; v < o; v++) {
                    if (allowed & (1u << v)) continue;
                    const uint16_t not_u = static_cast<uint16_t>(~(1u << u));
                    const uint16_t not_v = static_cast<uint16_t>(~(1u << v));
                    if (pb == pa + 1) {
                        ok_next_[line][pa][u] &= not_v;
                        ok_prev_[line][pb][v] &= not_u;
                    } else {
                        ok_prev_[line][pa][u] &= not_v;
                        ok_next_[line][pb][v] &= not_u;
                    }
                }
            }
        }
    }

    int o_, cells_;
    uint16_t all_;
    run runs_[2 * MAX_ORDER][MAX_ORDER / 3];
    int nruns_[2 * MAX_ORDER];
    uint16_t ok_prev_[2 * MAX_ORDER][MAX_ORDER][MAX_ORDER];
    uint16_t ok_next_[2 * MAX_ORDER][MAX_ORDER][MAX_ORDER];
    // Scratch of fill_line.
    mutable uint16_t line_f_[1 << MAX_ORDER], line_b_[1 << MAX_ORDER];
    mutable int line_list_f_[1 << MAX_ORDER], line_list_b_[1 << MAX_ORDER];
    unsigned char col_of_[MAX_ORDER * MAX_ORDER], row_of_[MAX_ORDER * MAX_ORDER];
    unsigned char line_cells_[2 * MAX_ORDER][MAX_ORDER];  // rows, then columns
    std::vector<arc> arcs_, sorted_;
    std::vector<int> arc_at_;
    std::vector<uint16_t> reach_;  // [type << o | candidate mask]
    node start_, first_;
    bool contradiction_ = false;
    int limit_ = 0, found_ = 0;
};

// What a guessing solve of s would answer: 1 solved, 2 ambiguous, -1
// impossible.
int solve_by_count(const unequal_state *s) {
    const int n = solution_counter(s).count(2);
    return n == 0 ? -1 : n == 1 ? 1 : 2;
}

// Whether s, from which the clue of item k has just been taken, still has
// its one solution, given that it had exactly one (grid) with the clue: any
// other solution now must break the clue, so only those are looked for.
bool still_unique(const unequal_state *s, const unsigned char *grid, int k) {
    const int o = s->order, cell = k / 5, kind = k % 5;
    if (s->mode == UNEQUAL_MODE_ADJACENT) {
        // Turning every digit v into o + 1 - v keeps every difference of
        // one, so when that leaves each given digit as it is (none given, or
        // only the middle digit), the turned grid is a second solution.
        bool symmetric = true;
        for (int i = 0; i < o * o && symmetric; i++)
            symmetric = !s->digits[i] || 2 * s->digits[i] == o + 1;
        if (symmetric) return false;
    }
    solution_counter counter(s);
    if (kind == ITEM_DIGIT) {
        counter.exclude(cell, grid[cell]);
    } else {
        const int x = cell % o + DIRS[kind].dx, y = cell / o + DIRS[kind].dy;
        counter.require_less(cell, y * o + x);
    }
    return counter.count(1) == 0;
}

int solve_copy(const unequal_state *s, int maxdiff) {
    unequal_state *t = state_dup(s);
    int r = unequal_solve(t, maxdiff);
    state_release(t);
    return r;
}

int count_marks(int f) {
    int n = 0;
    for (int d = 0; d < 4; d++) n += (f & DIRS[d].mark) != 0;
    return n;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const int o = P(pp)->order, a = P(pp)->diff, mode = P(pp)->mode;
    const int cells = o * o;
    unequal_state *s = state_new(o, mode);
    std::vector<int> items(static_cast<size_t>(5) * cells);
    for (int i = 0; i < 5 * cells; i++) items[i] = (i % cells) * 5 + 4 - i / cells;
    unsigned char *grid = nullptr;

    for (int attempt = 0; attempt < MAX_ATTEMPTS; attempt++) {
        safe_free(grid);
        grid = lsq_generate(o, r);
        shuffle_array(items.data(), cells, sizeof(int), r);
        shuffle_array(items.data() + cells, 4 * cells, sizeof(int), r);

        std::memset(s->digits, 0, static_cast<size_t>(cells));
        std::memset(s->flags, 0, static_cast<size_t>(cells) * sizeof(int));
        if (mode != UNEQUAL_MODE_UNEQUAL) set_pair_clues(s, grid, r);

        // Add the clue that leaves the most doubt until the solver, capped
        // at Hard, finishes the grid.
        unequal_state *p = state_dup(s);
        const int addlevel = a < UNEQUAL_DIFF_HARD ? a : UNEQUAL_DIFF_HARD;
        while (unequal_solve(p, addlevel) != 1) {
            int best = -1, bestc = -1, bestf = 0;
            for (int j = 5 * cells - 1; j >= 0; j--) {
                const int k = items[j];
                if (!can_add(p, grid, k)) continue;
                const int cell = k / 5;
                const unsigned char *m = cell_marks(p->pencil, o, cell % o, cell / o);
                int c = 0;
                for (int n = 0; n < o; n++) c += m[n] != 0;
                const int f = count_marks(p->flags[cell]);
                if (c > bestc || (c == bestc && f < bestf)) {
                    best = k;
                    bestc = c;
                    bestf = f;
                }
            }
            if (best < 0) break;  // everything is given: nothing left to add
            add_item(s, grid, best);
            add_item(p, grid, best);
        }
        state_release(p);

        // Take away every clue the solver, at the full level, can do without.
        // With guessing allowed that means every clue without which the
        // solution stays unique; the search for a second solution can rely
        // on there being exactly one to begin with, which is checked.
        const bool unique = a >= UNEQUAL_DIFF_RECURSIVE && solve_by_count(s) == 1;
        for (int j = 0; j < 5 * cells; j++) {
            const int k = items[j], cell = k / 5, kind = k % 5;
            const int savedf = s->flags[cell];
            const unsigned char savedd = s->digits[cell];
            if (kind == ITEM_DIGIT) {
                if (!savedd) continue;
                s->digits[cell] = 0;
                s->flags[cell] &= ~UNEQUAL_GIVEN;
            } else {
                if (mode != UNEQUAL_MODE_UNEQUAL || !(savedf & DIRS[kind].mark)) continue;
                s->flags[cell] &= ~DIRS[kind].mark;
            }
            bool kept_out;
            if (a < UNEQUAL_DIFF_RECURSIVE)
                kept_out = solve_copy(s, a) == 1;
            else
                kept_out = unique ? still_unique(s, grid, k) : solve_by_count(s) == 1;
            if (!kept_out) {
                s->digits[cell] = savedd;
                s->flags[cell] = savedf;
            }
        }

        // The puzzle must need its level: one that is solved a level lower
        // is dropped, except on the last attempt.
        if (a <= 0 || attempt == MAX_ATTEMPTS - 1) break;
        if (solve_copy(s, a - 1) <= 0) break;
    }

    std::string desc = write_desc(s);
    std::string solution = "S";
    for (int i = 0; i < cells; i++) solution += static_cast<char>('0' + grid[i]);
    *aux = dup_string(solution.c_str());
    safe_free(grid);
    state_release(s);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

// Reads the digits of a solve move ("S" and one digit 1 .. o per cell,
// nothing after) into digits; false when the text is not one.
bool read_solution(int o, const char *move, unsigned char *digits) {
    if (move[0] != 'S') return false;
    const int cells = o * o;
    for (int i = 0; i < cells; i++) {
        const char c = move[1 + i];
        if (c < '1' || c > '0' + o) return false;  // also the end of the text
        digits[i] = static_cast<unsigned char>(c - '0');
    }
    return move[1 + cells] == '\0';
}

// The flags an "F" move may toggle: the clues, never one that points off
// the grid or a black circle outside Kropki mode.  The computed bits and the
// given bit are not the move's to change.
bool flag_toggle_allowed(const unequal_state *s, int x, int y, int v) {
    const int allowed = MARKS | (s->mode == UNEQUAL_MODE_KROPKI ? DOUBLES : 0);
    if (v & ~allowed) return false;
    for (int d = 0; d < 4; d++) {
        if (!(v & (DIRS[d].mark | double_of(DIRS[d].mark)))) continue;
        if (!in_grid(s->order, x + DIRS[d].dx, y + DIRS[d].dy)) return false;
    }
    return true;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const unequal_state *s = S(ps);
    const int o = s->order, cells = o * o;
    const char c = move[0];

    if (c == 'S') {
        std::vector<unsigned char> digits(static_cast<size_t>(cells));
        if (!read_solution(o, move, digits.data())) return nullptr;
        unequal_state *t = state_dup(s);
        std::memcpy(t->digits, digits.data(), static_cast<size_t>(cells));
        t->cheated = 1;
        // A solution that breaks the rules does not complete the game.
        t->completed = check_errors(t) == 1;
        return PS(t);
    }
    if (c == 'M') {
        unequal_state *t = state_dup(s);
        std::memset(t->pencil, 1, static_cast<size_t>(cells) * o);
        return PS(t);
    }
    if (c == 'H') {
        unequal_state *t = state_dup(s);
        unequal_solve(t, UNEQUAL_DIFF_EASY);
        check_errors(t);
        return PS(t);
    }
    if (c != 'R' && c != 'P' && c != 'F') return nullptr;

    int v[3];
    if (!decimal_read_list(move + 1, v, 3)) return nullptr;
    const int x = v[0], y = v[1], n = v[2];
    if (!in_grid(o, x, y)) return nullptr;
    const int i = y * o + x;
    if (c == 'F') {
        if (!flag_toggle_allowed(s, x, y, n)) return nullptr;
        unequal_state *t = state_dup(s);
        t->flags[i] ^= n;
        return PS(t);
    }
    if (n < 0 || n > o) return nullptr;
    unequal_state *t = state_dup(s);
    unsigned char *marks = cell_marks(t->pencil, o, x, y);
    if (c == 'P' && n > 0) {
        marks[n - 1] ^= 1;
        return PS(t);
    }
    if (n > 0) {
        t->digits[i] = t->digits[i] == n ? 0 : static_cast<unsigned char>(n);
    } else if (t->digits[i]) {
        t->digits[i] = 0;
    } else {
        std::memset(marks, 0, static_cast<size_t>(o));
    }
    t->completed = check_errors(t) == 1;
    t->cheated = 0;
    return PS(t);
}

// Whether aux is a solve move that completes this game: well formed, equal
// to every given digit and breaking no clue.
bool aux_solves(const unequal_state *s0, const char *aux) {
    const int cells = s0->order * s0->order;
    unequal_state *t = state_dup(s0);
    bool ok = read_solution(s0->order, aux, t->digits);
    for (int i = 0; ok && i < cells; i++)
        if ((s0->flags[i] & UNEQUAL_GIVEN) && s0->digits[i] != t->digits[i]) ok = false;
    ok = ok && check_errors(t) == 1;
    state_release(t);
    return ok;
}

char *solve_move(const puzzle_state *ps0, const puzzle_state *, const char *aux, const char **) {
    const unequal_state *s0 = S(ps0);
    if (aux && aux_solves(s0, aux)) return dup_string(aux);
    const int cells = s0->order * s0->order;
    unequal_state *t = state_dup(s0);
    for (int i = 0; i < cells; i++)
        if (!(t->flags[i] & UNEQUAL_GIVEN)) t->digits[i] = 0;
    // A guessing solve ends in the only solution when there is one, and in
    // none when there is none: the count finds both sooner.  Only with more
    // than one does the solver's own choice among them matter.
    int r;
    if (s0->order <= MAX_ORDER) {
        solution_counter counter(t);
        const int found = counter.count(2);
        r = found == 0 ? -1 : 1;
        if (found == 1)
            for (int i = 0; i < cells; i++)
                t->digits[i] = static_cast<unsigned char>(counter.first_digit(i));
        else if (found > 1)
            r = unequal_solve(t, UNEQUAL_DIFF_RECURSIVE);
    } else {
        r = unequal_solve(t, UNEQUAL_DIFF_RECURSIVE);
    }
    char *move = nullptr;
    if (r == 1 || r == 2) {
        move = safe_array<char>(static_cast<size_t>(cells) + 2);
        move[0] = 'S';
        for (int i = 0; i < cells; i++)
            move[1 + i] = t->digits[i] ? static_cast<char>('0' + t->digits[i]) : ' ';
        move[1 + cells] = '\0';
    }
    state_release(t);
    return move;
}

// ---------------------------------------------------------------------------
// Interface

void ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *pnew) {
    const unequal_state *s = S(pnew);
    digit_entry_hide_filled_pencil(U(ui), s->order, s->order, s->digits);
}

key_binding *key_list(const puzzle_params *pp, int *n) {
    int o = P(pp)->order;
    if (o < 0) o = 0;
    if (o > MAX_ORDER) o = MAX_ORDER;
    return digit_entry_keys('1', o, n);
}

bool key_lit(const puzzle_ui *ui, int button) {
    return digit_entry_key_lit(U(ui), button, '0', 0);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool alt) {
    const unequal_state *s = S(ps);
    digit_entry_ui *ui = U(pu);
    const int o = s->order, T = V(pv)->tile, G = T / 2;
    const int b = button & ~INPUT_MOD_MASK;

    // Without a tile size nothing is on screen to point at.
    int cx = -1, cy = -1;
    if (T > 0) {
        cx = (x + T) / (T + G) - 1;
        cy = (y + T) / (T + G) - 1;
    }
    if (!in_grid(o, cx, cy)) {
        if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
            ui->hshow = 0;
            ui->hpencil = 0;
            return ui_update();
        }
    } else {
        const int X = G + cx * (T + G), Y = G + cy * (T + G);
        if (x - X > T || y - Y > T) return nullptr;  // in a gap
        const int i = cy * o + cx;
        const bool given = (s->flags[i] & UNEQUAL_GIVEN) != 0;
        // A press starts a new gesture: a drag before it is over.
        if (b == INPUT_PRESS_PRIMARY) ui->dragging = 0;

        if (digit_entry_places(ui, b, alt) && !given)
            return digit_entry_move('R', cx, cy, ui->digit);

        if (b == INPUT_PRESS_PRIMARY) {
            if (given) {
                ui->hshow = 0;
            } else if (ui->digit >= 0) {
                ui->dragging = 0;
                return nullptr;  // the release places the digit
            } else {
                digit_entry_highlight(ui, cx, cy, false);
            }
            ui->digit = -1;
            ui->hcursor = 0;
            ui->dragging = 0;
            return ui_update();
        }
        if (b == INPUT_PRESS_SECONDARY) {
            if (!s->digits[i]) {
                if (ui->digit >= 0) return digit_entry_move('P', cx, cy, ui->digit);
                digit_entry_highlight(ui, cx, cy, true);
            } else {
                ui->hshow = 0;
            }
            return ui_update();
        }
        if (b == INPUT_DRAG_PRIMARY) ui->dragging = 1;
    }

    int d = -1;
    if (b == ' ' || b == 8)
        d = 0;
    else if (b >= '0' && b <= '9')
        d = b - '0';
    if (d >= 0 && d <= o) {
        if (ui->hshow && in_grid(o, ui->hx, ui->hy)) {
            const int i = ui->hy * o + ui->hx;
            if (s->flags[i] & UNEQUAL_GIVEN) return nullptr;
            if (ui->hpencil) {
                if (s->digits[i]) return nullptr;
                return digit_entry_move(d ? 'P' : 'R', ui->hx, ui->hy, d);
            }
            ui->hshow = 0;
            return digit_entry_move('R', ui->hx, ui->hy, d);
        }
        digit_entry_choose(ui, d);
        return ui_update();
    }
    if (b == 'H' || b == 'h') return dup_string("H");
    if (b == '+') return dup_string("M");
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_GIVEN,      // given digits, signs, bars and circles
    COL_ENTERED,    // entered digits
    COL_BAND,       // band behind a broken Kropki clue
    COL_PENCIL,
    COL_HIGHLIGHT,
    COL_CLASH,      // background of a clashing cell
    COL_BROKEN,     // box behind a broken sign, hollow or dashed bar
    COL_CLASH_DIGIT,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const int o = P(pp)->order, G = tile / 2;
    *w = *h = o * tile + G * (o + 1);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, 0.5f},    {0.0f, 0.0f, 0.0f},    {0.75f, 0.75f, 0.75f},
        {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const unequal_state *s = S(ps);
    const int o = s->order;
    unequal_view *v = static_cast<unequal_view *>(safe_malloc(sizeof(unequal_view)));
    v->tile = 0;
    v->order = o;
    v->started = 0;
    v->mode = s->mode;
    new_cell_arrays(o, &v->digits, &v->pencil, &v->flags);
    v->hx = v->hy = 0;
    v->shown = v->pencil_hl = 0;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    unequal_view *v = V(pv);
    safe_free(v->digits);
    safe_free(v->pencil);
    safe_free(v->flags);
    safe_free(v);
}

void triangle(canvas *cv, int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
    const int pts[6] = {x1, y1, x2, y2, x3, y3};
    canvas_polygon(cv, pts, 3, colour, colour);
}

// The signs a cell carries, each in the gap toward its smaller neighbour.
void draw_signs(canvas *cv, int T, int X, int Y, int f) {
    const int G = T / 2, q = (G + 1) / 4, t = (G + 1) / 3, h = (G + 1) / 2;
    for (int d = 0; d < 4; d++) {
        if (!(f & DIRS[d].mark)) continue;
        const bool broken = (f & DIRS[d].error) != 0;
        const int colour = broken ? COL_BACKGROUND : COL_GIVEN;
        int gx, gy, gw, gh;
        if (d == 0) {
            gx = X, gy = Y - G, gw = T, gh = G;
            canvas_fill_rect(cv, gx, gy, gw, gh, COL_BACKGROUND);
            const int F = Y - q;
            if (broken) canvas_fill_rect(cv, X + h - t, F - h - t, 2 * (h + t), h + 2 * t, COL_BROKEN);
            triangle(cv, X + h, F + 1, X + 2 * h, F + 1 - h, X + 3 * h, F + 1, colour);
        } else if (d == 1) {
            gx = X + T, gy = Y, gw = G, gh = T;
            canvas_fill_rect(cv, gx, gy, gw, gh, COL_BACKGROUND);
            const int Px = X + T + q, Q = Y + h;
            if (broken) canvas_fill_rect(cv, Px - t, Q - t, h + 2 * t, 2 * (h + t), COL_BROKEN);
            triangle(cv, Px + 1, Q, Px + 1 + h, Q + h, Px + 1, Q + 2 * h, colour);
        } else if (d == 2) {
            gx = X, gy = Y + T, gw = T, gh = G;
            canvas_fill_rect(cv, gx, gy, gw, gh, COL_BACKGROUND);
            const int F = Y + T + q;
            if (broken) canvas_fill_rect(cv, X + h - t, F - t, 2 * (h + t), h + 2 * t, COL_BROKEN);
            triangle(cv, X + h, F + 1, X + 2 * h, F + 1 + h, X + 3 * h, F + 1, colour);
        } else {
            gx = X - G, gy = Y, gw = G, gh = T;
            canvas_fill_rect(cv, gx, gy, gw, gh, COL_BACKGROUND);
            const int Px = X - q, Q = Y + h;
            if (broken) canvas_fill_rect(cv, Px - h - t, Q - t, h + 2 * t, 2 * (h + t), COL_BROKEN);
            triangle(cv, Px + 1, Q, Px + 1 - h, Q + h, Px + 1, Q + 2 * h, colour);
        }
        canvas_mark_dirty(cv, gx, gy, gw, gh);
    }
}

// One adjacency bar in the rectangle (bx, by, bw, bh): the bar to a cell's
// right, or with `below` the bar under it.
void draw_bar(canvas *cv, int T, int bx, int by, int bw, int bh, bool below, bool mark,
              bool broken) {
    const int g = T / 2 + 1, th = g / 10;
    if (!broken) {
        canvas_fill_rect(cv, bx, by, bw, bh, mark ? COL_GIVEN : COL_BACKGROUND);
    } else if (!mark) {
        // Digits that differ by one with no bar between them: a hollow bar.
        canvas_fill_rect(cv, bx, by, bw, bh, COL_BROKEN);
        canvas_fill_rect(cv, bx + th, by + th, bw - 2 * th, bh - 2 * th, COL_BACKGROUND);
    } else {
        // A bar between digits that do not differ by one: a dashed bar.
        canvas_fill_rect(cv, bx, by, bw, bh, COL_BACKGROUND);
        for (int k = 0; k < 5; k++) {
            const int off = (2 * k * T) / 9;
            if (below)
                canvas_fill_rect(cv, bx + off, by, T / 9, bh, COL_BROKEN);
            else
                canvas_fill_rect(cv, bx, by + off, bw, T / 9, COL_BROKEN);
        }
    }
}

void draw_bars(canvas *cv, int T, int X, int Y, int f) {
    const int g = T / 2 + 1, w = g / 4, o8 = (3 * g) / 8;
    draw_bar(cv, T, X + T + o8, Y, w, T, false, f & UNEQUAL_MARK_RIGHT, f & UNEQUAL_ERROR_RIGHT);
    canvas_mark_dirty(cv, X + T, Y, T / 2, T);
    draw_bar(cv, T, X, Y + T + o8, T, w, true, f & UNEQUAL_MARK_DOWN, f & UNEQUAL_ERROR_DOWN);
    canvas_mark_dirty(cv, X, Y + T, T, T / 2);
}

void draw_circle_pair(canvas *cv, int cx, int cy, int r, int th, bool white, bool black) {
    if (white) {
        canvas_circle(cv, cx, cy, r, COL_GIVEN, COL_GIVEN);
        canvas_circle(cv, cx, cy, r - th, COL_BACKGROUND, COL_GIVEN);
    }
    if (black) canvas_circle(cv, cx, cy, r, COL_GIVEN, COL_GIVEN);
}

void draw_circles(canvas *cv, int T, int X, int Y, int f) {
    const int g = T / 2 + 1, r = g / 4, t = g / 3, th = g / 10, e = g / 2;
    canvas_fill_rect(cv, X + T, Y, T / 2, T, COL_BACKGROUND);
    if (f & UNEQUAL_ERROR_RIGHT) canvas_fill_rect(cv, X + T + r - t, Y, e + 2 * t, T, COL_BAND);
    draw_circle_pair(cv, X + T + e, Y + T / 2, r, th, f & UNEQUAL_MARK_RIGHT,
                     f & UNEQUAL_DOUBLE_RIGHT);
    canvas_mark_dirty(cv, X + T, Y, T / 2, T);

    canvas_fill_rect(cv, X, Y + T, T, T / 2, COL_BACKGROUND);
    if (f & UNEQUAL_ERROR_DOWN) canvas_fill_rect(cv, X, Y + T + r - t, T, e + 2 * t, COL_BAND);
    draw_circle_pair(cv, X + T / 2, Y + T + e, r, th, f & UNEQUAL_MARK_DOWN,
                     f & UNEQUAL_DOUBLE_DOWN);
    canvas_mark_dirty(cv, X, Y + T, T, T / 2);
}

void draw_cell(canvas *cv, const unequal_view *v, const unequal_state *s, const digit_entry_ui *ui,
               int x, int y) {
    const int T = v->tile, G = T / 2, o = s->order, i = y * o + x;
    const int X = G + x * (T + G), Y = G + y * (T + G);
    const int f = s->flags[i];
    const bool clash = (f & UNEQUAL_CLASH) != 0;
    const bool highlit = ui->hshow && ui->hx == x && ui->hy == y;

    if (highlit && ui->hpencil) {
        canvas_fill_rect(cv, X, Y, T, T, clash ? COL_CLASH : COL_BACKGROUND);
        triangle(cv, X, Y, X + T / 2, Y, X, Y + T / 2, COL_HIGHLIGHT);
    } else {
        canvas_fill_rect(cv, X, Y, T, T, highlit ? COL_HIGHLIGHT : clash ? COL_CLASH : COL_BACKGROUND);
    }
    draw_box_outline(cv, X, Y, T, T, COL_GRID);
    canvas_mark_dirty(cv, X, Y, T, T);

    if (s->mode == UNEQUAL_MODE_UNEQUAL)
        draw_signs(cv, T, X, Y, f);
    else if (s->mode == UNEQUAL_MODE_ADJACENT)
        draw_bars(cv, T, X, Y, f);
    else
        draw_circles(cv, T, X, Y, f);

    const int digit = s->digits[i];
    if (digit) {
        const bool given = (f & UNEQUAL_GIVEN) != 0;
        const char text[2] = {static_cast<char>('0' + digit), '\0'};
        canvas_text(cv, X + T / 2, Y + T / 2, given ? FONT_VARIABLE_BOLD : FONT_VARIABLE,
                    (2 * T) / 3, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    clash ? COL_CLASH_DIGIT : given ? COL_GIVEN : COL_ENTERED, text);
        return;
    }
    int m = 3;
    while (m * m < o) m++;
    int r = (o + m - 1) / m;
    if (r < 2) r = 2;
    const int n = m > r ? m : r;
    const int divisor = ((11 - n) * n) / 8;
    const int size = divisor > 0 ? T / divisor : T;
    const unsigned char *marks = cell_marks(s->pencil, o, x, y);
    for (int k = 1; k <= o; k++) {
        if (!marks[k - 1]) continue;
        const int l = k - 1;
        const char text[2] = {static_cast<char>('0' + k), '\0'};
        canvas_text(cv, X + (T * ((l % m) * 4 + 3)) / (4 * m + 2),
                    Y + (T * ((l / m) * 4 + 3)) / (4 * r + 2), FONT_VARIABLE_BOLD, size,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, COL_PENCIL, text);
    }
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    unequal_view *v = V(pv);
    const unequal_state *s = S(ps);
    const digit_entry_ui *ui = U(pu);
    const int o = s->order;

    // A solve move that breaks the rules still counts as the solver's.
    canvas_set_status(cv, s->cheated ? STATUS_AUTO_SOLVED : s->completed ? STATUS_COMPLETED : "");
    if (v->order != o) return;  // a view is made for one game's grid

    const bool hchanged = ui->hx != v->hx || ui->hy != v->hy || ui->hshow != v->shown ||
                          ui->hpencil != v->pencil_hl;
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++) {
            const int i = y * o + x;
            bool redraw = !v->started;
            if (hchanged && ((x == ui->hx && y == ui->hy) || (x == v->hx && y == v->hy)))
                redraw = true;
            if (v->digits[i] != s->digits[i]) {
                v->digits[i] = s->digits[i];
                redraw = true;
            }
            if (v->flags[i] != s->flags[i]) {
                v->flags[i] = s->flags[i];
                redraw = true;
            }
            if (!s->digits[i]) {
                const size_t at = static_cast<size_t>(x * o + y) * o;
                for (int n = 0; n < o; n++)
                    if (v->pencil[at + n] != s->pencil[at + n]) {
                        v->pencil[at + n] = s->pencil[at + n];
                        redraw = true;
                    }
            }
            if (redraw) draw_cell(cv, v, s, ui, x, y);
        }
    v->hx = ui->hx;
    v->hy = ui->hy;
    v->shown = ui->hshow;
    v->pencil_hl = ui->hpencil;
    v->started = 1;
}

}  // namespace

const puzzle_ops unequal = {
    "Unequal",          // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<unequal_params, puzzle_params>,  // params_copy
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
    digit_entry_ui_create,  // ui_create
    record_free,            // ui_free
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    key_list,           //
    ui_after_change,    //
    input_to_move,      //
    move_apply,         //
    32,                 // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    key_lit,            //
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,      // behaviour_flags
};
