// Keen: fill an o x o grid with digits so that every row and column holds
// each of 1 .. o once, and the digits of every cage combine to its clue by
// the cage's operation.
#include "puzzles/keen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/digit_entry.h"
#include "lib/grid.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_ORDER = 3, MAX_ORDER = 9;
const char SIZE_ERROR[] = "Grid size must be between 3 and 9";
const int NDIFF = 5;
const char DIFF_LETTERS[] = "enhxu";
const char *const DIFF_NAMES[NDIFF] = {"Easy", "Normal", "Hard", "Extreme", "Unreasonable"};
enum { DIFF_EASY, DIFF_NORMAL, DIFF_HARD, DIFF_EXTREME, DIFF_UNREASONABLE, DIFF_UNKNOWN = 6 };

struct keen_params {
    int o;
    int diff;
    unsigned char multiplication_only;
};

struct keen_view {
    int o;
    int tilesize;
    unsigned char started;
    int *drawn;   // o * o cell words last drawn, -1 for never
    int *errors;  // o * o, for keen_check
    char *minus, *times, *divide;
};

// The interface state is the digit-entry record; its sticky digit is -1
// none, 0 clear, 1 .. o.
constexpr record_cast<keen_params, puzzle_params> P;
constexpr record_cast<keen_state, puzzle_state> S;
constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<keen_view, puzzle_view> V;

// Reads the decimal digits at *p (at least one) into a value held at cap,
// and leaves *p after them.
int64_t read_digits(const char **p, int64_t cap) {
    int64_t v = 0;
    while (**p >= '0' && **p <= '9') {
        v = v * 10 + (**p - '0');
        if (v > cap) v = cap;
        (*p)++;
    }
    return v;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Fill the grid with digits from 1 to the size of the grid, so that every "
    "row and every column holds each digit exactly once.\n\n"
    "Thick lines divide the grid into blocks. The top left square of each block "
    "shows a number and an operation, and the digits of the block must combine "
    "to that number by that operation: added together (+), multiplied together "
    "(*), or, in a block of two squares, the larger digit minus the smaller (-) "
    "or the larger divided by the smaller (/). In the multiplication-only "
    "variant every number is a product and no operation is shown. A digit may "
    "appear more than once in a block, as long as the repeats stand in "
    "different rows and columns.\n\n"
    "Tap a square to highlight it, then press a digit key to enter that digit, "
    "or the clear key to empty it. A long tap highlights an empty square for "
    "pencil marks instead: the digit keys then note or remove candidates in it. "
    "The pencil key notes every digit in every empty square. Press a digit key "
    "with nothing highlighted to choose it: each tap then enters it, and each "
    "long tap pencils it. Repeated digits, and blocks whose clue is not met, "
    "are shaded dark.";

puzzle_params *params_new(int o, int diff, bool mult) {
    keen_params *p = record_new<keen_params>();
    p->o = o;
    p->diff = diff;
    p->multiplication_only = mult ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(6, DIFF_NORMAL, false); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const keen_params presets[] = {
        {4, DIFF_EASY, 0},   {5, DIFF_EASY, 0},    {5, DIFF_EASY, 1},     {6, DIFF_EASY, 0},
        {6, DIFF_NORMAL, 0}, {6, DIFF_NORMAL, 1},  {6, DIFF_HARD, 0},     {6, DIFF_EXTREME, 0},
        {6, DIFF_UNREASONABLE, 0}, {9, DIFF_NORMAL, 0},
    };
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    const keen_params &p = presets[i];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d %s%s", p.o, p.o, DIFF_NAMES[p.diff],
                  p.multiplication_only ? ", multiplication only" : "");
    *title = dup_string(buf);
    *params = params_new(p.o, p.diff, p.multiplication_only);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    keen_params *p = P(pp);
    p->o = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'd') {
        s++;
        p->diff = DIFF_UNKNOWN;
        if (*s) {
            for (int i = 0; i < NDIFF; i++)
                if (*s == DIFF_LETTERS[i]) p->diff = i;
            s++;
        }
    }
    if (*s == 'm') p->multiplication_only = 1;
}

char *params_format(const puzzle_params *pp, bool full) {
    const keen_params *p = P(pp);
    char buf[32];
    if (full) {
        // An unknown difficulty keeps a letter that reads back as unknown.
        char letter = p->diff >= 0 && p->diff < NDIFF ? DIFF_LETTERS[p->diff] : '?';
        std::snprintf(buf, sizeof buf, "%dd%c%s", p->o, letter,
                      p->multiplication_only ? "m" : "");
    } else {
        std::snprintf(buf, sizeof buf, "%d", p->o);
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const keen_params *p = P(pp);
    option_item *items = safe_array<option_item>(4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", p->o);
    items[0] = {"Grid size", OPT_TEXT, dup_string(buf), 0};
    // The choice list has NDIFF entries; an unknown rating shows as the last.
    int diff = p->diff < 0 ? 0 : p->diff >= NDIFF ? NDIFF - 1 : p->diff;
    static const char choices[] = ":Easy:Normal:Hard:Extreme:Unreasonable";
    items[1] = {"Difficulty", OPT_CHOICE, const_cast<char *>(choices), diff};
    items[2] = {"Multiplication only", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[2], p->multiplication_only != 0);
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(items[0].text ? decimal_value(items[0].text) : 0, items[1].value,
                      option_toggle(items[2]));
}

const char *params_check(const puzzle_params *pp, bool) {
    const keen_params *p = P(pp);
    if (p->o < MIN_ORDER || p->o > MAX_ORDER) return SIZE_ERROR;
    if (p->diff < 0 || p->diff >= NDIFF) return "Unknown difficulty rating";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Cage structure

int inner_edges(int o) { return 2 * o * (o - 1); }

// The two cells (y * o + x) on either side of inner edge k.
void edge_cells(int o, int k, int *a, int *b) {
    if (k < o * (o - 1)) {
        *a = (k / (o - 1)) * o + k % (o - 1);
        *b = *a + 1;
    } else {
        *a = (k % (o - 1)) * o + (k / (o - 1) - o);
        *b = *a + o;
    }
}

// No repetition count above this is ever needed: the structure has fewer
// edges than that, and a longer one is refused.
const int64_t MAX_REPEAT = 1000;

}  // namespace

char *keen_write_cages(int o, int *forest) {
    const int E = inner_edges(o);
    std::string raw;
    int count = 0;
    for (int k = 0; k <= E; k++) {
        bool merged = false;
        if (k < E) {
            int a, b;
            edge_cells(o, k, &a, &b);
            merged = uf_find(forest, a) == uf_find(forest, b);
        }
        if (merged) {
            count++;
            continue;
        }
        while (count > 25) {
            raw += 'z';
            count -= 25;
        }
        raw += count ? static_cast<char>('a' + count - 1) : '_';
        count = 0;
    }
    // Runs of three or more equal characters become the character and the
    // run length.
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        size_t j = i;
        while (j < raw.size() && raw[j] == raw[i]) j++;
        size_t run = j - i;
        out += raw[i];
        if (run == 2)
            out += raw[i];
        else if (run > 2)
            out += std::to_string(run);
        i = j;
    }
    return dup_string(out.c_str());
}

const char *keen_parse_cages(int o, const char **text, int *forest) {
    const int E = inner_edges(o);
    uf_reset(forest, o * o);
    const char *p = *text;
    int used = 0;  // edges consumed, the virtual one included
    int64_t repeat = 0;
    char c = 0;
    const char *err = nullptr;
    while (*p && !err) {
        if (repeat > 0) {
            repeat--;
        } else {
            c = *p;
            if (c == ',') break;
            p++;
            if (c != '_' && (c < 'a' || c > 'z')) {
                err = "Invalid character in game description";
                break;
            }
            if (*p >= '0' && *p <= '9') repeat = read_digits(&p, MAX_REPEAT) - 1;
        }
        int merged = c == '_' ? 0 : c == 'z' ? 25 : c - 'a' + 1;
        for (int i = 0; i < merged && !err; i++) {
            if (used >= E) {
                err = "Too much data in block structure specification";
                break;
            }
            int a, b;
            edge_cells(o, used++, &a, &b);
            uf_union(forest, a, b);
        }
        if (!err && c != 'z') {
            if (used >= E + 1)
                err = "Too much data in block structure specification";
            else
                used++;
        }
    }
    *text = p;
    if (err) return err;
    if (used < E + 1) return "Not enough data in block structure specification";
    return nullptr;
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions and positions

const char *clue_letters = "amsd";  // in operation order

int op_index(int clue) { return static_cast<int>((static_cast<unsigned>(clue) >> 29) & 3); }

// Whether a cage of k cells in an o x o square can meet a clue of value v by
// operation op.  Two cells of one cage that touch share a row or a column,
// so their digits differ.
bool clue_reachable(int o, int k, int op, int64_t v) {
    switch (op) {
    case 0: return v >= k && v <= static_cast<int64_t>(k) * o;
    case 1: {
        int64_t most = 1;
        for (int i = 0; i < k && most <= v; i++) most *= o;
        return v >= 1 && v <= most;
    }
    case 2: return v >= 1 && v <= o - 1;
    default: return v >= 2 && v <= o;
    }
}

keen_state *state_new(int o, int diff, bool mult, keen_cages *cages) {
    keen_state *s = static_cast<keen_state *>(safe_malloc(sizeof(keen_state)));
    const size_t n = static_cast<size_t>(o) * o;
    s->o = o;
    s->diff = diff;
    s->multiplication_only = mult ? 1 : 0;
    s->cages = cages;
    cages->refcount++;
    s->grid = safe_array<unsigned char>(n);
    std::memset(s->grid, 0, n);
    s->pencil = safe_array<int>(n);
    std::memset(s->pencil, 0, n * sizeof(int));
    s->completed = s->auto_solved = 0;
    return s;
}

keen_state *state_dup(const keen_state *s) {
    keen_state *t = state_new(s->o, s->diff, s->multiplication_only, s->cages);
    const size_t n = static_cast<size_t>(s->o) * s->o;
    std::memcpy(t->grid, s->grid, n);
    std::memcpy(t->pencil, s->pencil, n * sizeof(int));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(keen_state *s) {
    if (!s) return;
    if (--s->cages->refcount == 0) {
        safe_free(s->cages->cages);
        safe_free(s->cages->clues);
        safe_free(s->cages);
    }
    safe_free(s->grid);
    safe_free(s->pencil);
    safe_free(s);
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int o = P(pp)->o;
    if (o < MIN_ORDER || o > MAX_ORDER) return SIZE_ERROR;
    const char *err;
    std::vector<int> forest(static_cast<size_t>(o) * o);
    const char *p = desc;
    err = keen_parse_cages(o, &p, forest.data());
    if (err) return err;
    if (*p != ',') return "Expected ',' after block structure description";
    p++;
    for (int i = 0; i < o * o; i++) {
        if (uf_find(forest.data(), i) != i) continue;
        const char *letter = *p ? std::strchr(clue_letters, *p) : nullptr;
        if (!*p) return "Too few clues for block structure";
        if (!letter) return "Unrecognised clue type";
        const int op = static_cast<int>(letter - clue_letters);
        const int k = uf_size(forest.data(), i);
        if (op >= 2 && k != 2) return "Subtraction and division blocks must have area 2";
        p++;
        int64_t v = read_digits(&p, KEEN_VALUE_MASK + static_cast<int64_t>(1));
        if (v > KEEN_VALUE_MASK) return "Clue value too large";
        if (!clue_reachable(o, k, op, v)) return "Clue value impossible for its block";
    }
    if (*p) return "Too many clues for block structure";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const keen_params *par = P(pp);
    const int o = par->o;
    const size_t n = static_cast<size_t>(o) * o;
    keen_cages *cages = static_cast<keen_cages *>(safe_malloc(sizeof(keen_cages)));
    cages->refcount = 0;
    cages->o = o;
    cages->cages = uf_new(o * o);
    cages->clues = safe_array<int>(n);
    std::memset(cages->clues, 0, n * sizeof(int));
    const char *p = desc;
    keen_parse_cages(o, &p, cages->cages);
    if (*p == ',') p++;
    for (int i = 0; i < o * o && *p; i++) {
        if (uf_find(cages->cages, i) != i) continue;
        const char c = *p++;
        int op = c == 'd' ? KEEN_DIV : c == 'm' ? KEEN_MUL : c == 's' ? KEEN_SUB : KEEN_ADD;
        cages->clues[i] = op | static_cast<int>(read_digits(&p, KEEN_VALUE_MASK));
    }
    return S.opaque(state_new(o, par->diff, par->multiplication_only, cages));
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Rule check

bool keen_check(const keen_state *s, int *errors) {
    const int o = s->o, n = o * o;
    int *forest = s->cages->cages;
    const int *clues = s->cages->clues;
    if (errors) std::memset(errors, 0, static_cast<size_t>(n) * sizeof(int));
    bool wrong = false;

    // Running values per root, held below a bound that no clue reaches.
    const int64_t cap = KEEN_VALUE_MASK + static_cast<int64_t>(1);
    std::vector<int64_t> value(n, 0);
    std::vector<unsigned char> incomplete(n, 0);
    for (int i = 0; i < n; i++) {
        const int root = uf_find(forest, i);
        const int d = s->grid[i];
        if (!d) incomplete[root] = 1;
        if (root == i) {
            value[i] = d;
            continue;
        }
        int64_t &v = value[root];
        switch (clues[root] & KEEN_OP_MASK) {
        case KEEN_ADD: v += d; break;
        case KEEN_MUL: v = v * d > cap ? cap : v * d; break;
        case KEEN_SUB: v = v > d ? v - d : d - v; break;
        default: {
            const int64_t lo = v < d ? v : d, hi = v < d ? d : v;
            v = lo && hi % lo == 0 ? hi / lo : 0;
            break;
        }
        }
    }
    for (int i = 0; i < n; i++) {
        if (uf_find(forest, i) != i) continue;
        if (value[i] != (clues[i] & KEEN_VALUE_MASK)) {
            wrong = true;
            if (errors && !incomplete[i]) errors[i] |= KEEN_ERR_CLUE;
        }
    }

    // Rows, then columns: each must hold 1 .. o exactly.
    std::vector<int> count(o + 1);
    for (int line = 0; line < 2 * o; line++) {
        const int start = line < o ? line * o : line - o;
        const int step = line < o ? 1 : o;
        std::fill(count.begin(), count.end(), 0);
        for (int j = 0; j < o; j++) {
            const int d = s->grid[start + j * step];
            if (d >= 1 && d <= o) count[d]++;
        }
        for (int d = 1; d <= o; d++)
            if (count[d] != 1) wrong = true;
        if (!errors) continue;
        for (int j = 0; j < o; j++) {
            const int d = s->grid[start + j * step];
            if (d >= 1 && d <= o && count[d] > 1) errors[start + j * step] |= KEEN_ERR_REPEAT;
        }
    }
    return wrong;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// With every digit still possible in its cells, what a cage's enumeration
// gives depends only on the mode, the clue and the cage's shape, and a
// generator meets the same ones in attempt after attempt.  The shape holds
// each cell's place relative to the cage's top left corner, a byte a cell,
// for cages of up to MEMO_CELLS cells.
const int MEMO_CELLS = 8;
// Cages larger than this bound their enumeration by lines as well (see
// enumerate_cage); no generated cage is.
const int LINE_BOUND_CELLS = 6;
struct shape_key {
    int mode, clue, k;
    uint64_t shape;
    bool operator<(const shape_key &b) const {
        if (mode != b.mode) return mode < b.mode;
        if (clue != b.clue) return clue < b.clue;
        if (k != b.k) return k < b.k;
        return shape < b.shape;
    }
};
// Modes 0 and 1: the k cell masks.  Mode 2: the column and the row masks
// from the corner on (o each), then the mask of the lines the cage does
// not touch.
typedef std::map<shape_key, std::vector<int>> shape_memo;

struct keen_solver_ctx {
    int o;
    int maxdiff;
    int ncages;
    std::vector<int> cage_start;  // ncages + 1
    std::vector<int> cells;       // cells of every cage, numbered x * o + y
    std::vector<int> cage_of;     // by that number
    std::vector<int> clues;       // ncages clue words
    std::vector<unsigned char> digits;  // the assignment under construction

    // Scratch of one cage's enumeration.
    std::vector<int> cand;  // candidate digits of each cage cell, as bits
    std::vector<int> trial, ord;  // candidates and cell order of one search
    std::vector<int> rowused, colused;
    std::vector<int> colset, rowset;
    std::vector<int64_t> lo, hi;  // bounds on what the rest of a cage makes
    // What each cage's enumeration gave in each mode (see cage_masks).
    std::vector<int> cache_key[3], cache_masks[3];
    std::vector<unsigned char> cache_ok[3];
    // Each cage's top left corner and shape (see shape_key).
    std::vector<int> minx, miny;
    std::vector<uint64_t> shape;
    shape_memo memo;
    std::vector<int> cage_no, fill;  // scratch of ctx_setup

    // Enumeration steps left before the solve gives up; negative: no limit.
    int64_t budget;
    bool gave_up;
};

// Whether the solve has run out of steps; once it has, every deduction
// reports a contradiction, so that the solve winds up at once.  A call of
// a deduction costs a step per cell of the grid; a cage's enumeration costs
// a step per cell of the cage to set up, one per node of its search, and
// one per cell for each assignment it hands on.
bool spend(keen_solver_ctx *ctx, int64_t steps) {
    if (ctx->gave_up) return false;
    if (ctx->budget < 0) return true;
    ctx->budget -= steps;
    if (ctx->budget < 0) {
        ctx->gave_up = true;
        return false;
    }
    return true;
}

// Calls emit(digits) for every assignment of cage c that the candidates
// cand (one set a cell, in cage order) and the cage's own rows and columns
// allow and that meets its clue; digits are in cage order, and the cells
// are tried in the order ord (cage positions).  emit returns false when
// nothing more can change the outcome.  False when the step budget ran out.
template <class Emit>
bool enumerate_cage(keen_solver_ctx *ctx, int c, const int *cand, const int *ord, Emit emit) {
    const int o = ctx->o;
    const int first = ctx->cage_start[c], k = ctx->cage_start[c + 1] - first;
    const int *cells = ctx->cells.data() + first;
    const int op = ctx->clues[c] & KEEN_OP_MASK;
    const int64_t v = ctx->clues[c] & KEEN_VALUE_MASK;
    unsigned char *digits = ctx->digits.data();

    if (k == 2 && (op == KEEN_ADD || op == KEEN_MUL)) {
        // Two cells of a cage touch, so they share a line and differ.
        if (!spend(ctx, o)) return false;
        for (int i = 1; i <= o; i++) {
            if (!(cand[0] >> i & 1)) continue;
            const int64_t j = op == KEEN_ADD ? v - i : v % i ? 0 : v / i;
            if (j < 1 || j > o || j == i || !(cand[1] >> j & 1)) continue;
            digits[0] = static_cast<unsigned char>(i);
            digits[1] = static_cast<unsigned char>(j);
            if (!emit(digits)) return true;
        }
        return true;
    }
    if (op == KEEN_SUB || op == KEEN_DIV) {
        if (k != 2) return true;
        if (!spend(ctx, o)) return false;
        for (int64_t i = 1; i <= o; i++) {
            const int64_t j = op == KEEN_SUB ? v + i : v * i;
            if (j > o) break;
            if ((cand[0] >> i & 1) && (cand[1] >> j & 1)) {
                digits[0] = static_cast<unsigned char>(i);
                digits[1] = static_cast<unsigned char>(j);
                if (!emit(digits)) return true;
            }
            if ((cand[0] >> j & 1) && (cand[1] >> i & 1)) {
                digits[0] = static_cast<unsigned char>(j);
                digits[1] = static_cast<unsigned char>(i);
                if (!emit(digits)) return true;
            }
        }
        return true;
    }

    // Depth first over the cells for sums and products.  Beyond the tests
    // that define an assignment, a branch is cut when the cells after it
    // cannot make the remainder even with repeats allowed: it would count
    // nothing.  lo[d] and hi[d] bound what the cells from depth d on make.
    const bool add = op == KEEN_ADD;
    const int64_t cap = static_cast<int64_t>(1) << 40;
    int64_t *lo = ctx->lo.data(), *hi = ctx->hi.data();
    lo[k] = hi[k] = add ? 0 : 1;
    for (int d = k - 1; d >= 0; d--) {
        const int m = cand[ord[d]];
        if (!m) return true;
        const int least = __builtin_ctz(static_cast<unsigned>(m));
        const int most = 31 - __builtin_clz(static_cast<unsigned>(m));
        lo[d] = add ? lo[d + 1] + least : std::min(lo[d + 1] * least, cap);
        hi[d] = add ? hi[d + 1] + most : std::min(hi[d + 1] * most, cap);
    }
    // The cells of one row (or column) hold different digits, so r of them
    // make at least 1 + .. + r (1 * .. * r) and at most o + .. + (o - r + 1)
    // (the product likewise).  Where many cells of a cage share lines, as in
    // a large typed cage, this bounds far tighter than the cells one by one.
    if (k > LINE_BOUND_CELLS) {
        int *rows = ctx->rowused.data(), *cols = ctx->colused.data();
        std::fill(rows, rows + o, 0);
        std::fill(cols, cols + o, 0);
        int64_t rlo = lo[k], rhi = hi[k], clo = lo[k], chi = hi[k];
        auto grow = [&](int64_t &least, int64_t &most, int r) {
            least = add ? least + r : std::min(least * r, cap);
            most = add ? most + (o - r + 1) : std::min(most * (o - r + 1), cap);
        };
        for (int d = k - 1; d >= 0; d--) {
            const int cell = cells[ord[d]];
            grow(clo, chi, ++cols[cell / o]);
            grow(rlo, rhi, ++rows[cell % o]);
            lo[d] = std::max(lo[d], std::max(rlo, clo));
            hi[d] = std::min(hi[d], std::min(rhi, chi));
        }
    }
    if (!spend(ctx, k)) return false;
    if (v < lo[0] || v > hi[0]) return true;
    int *rowused = ctx->rowused.data(), *colused = ctx->colused.data();
    std::fill(ctx->rowused.begin(), ctx->rowused.end(), 0);
    std::fill(ctx->colused.begin(), ctx->colused.end(), 0);
    bool out_of_steps = false, stop = false;
    auto dfs = [&](auto &self, int d, int64_t rem) -> void {
        if (!spend(ctx, 1)) {
            out_of_steps = true;
            return;
        }
        if (d == k) {
            // Taking in an assignment costs about a step per cell.
            if (!spend(ctx, k)) {
                out_of_steps = true;
                return;
            }
            if (!emit(digits)) stop = true;
            return;
        }
        const int i = ord[d];
        const int x = cells[i] / o, y = cells[i] % o;
        const int avail = cand[i] & ~(rowused[y] | colused[x]);
        for (int n = 1; n <= o && !stop && !out_of_steps; n++) {
            if (!(avail >> n & 1)) continue;
            int64_t next;
            if (add) {
                if (n > rem) break;
                next = rem - n;
            } else {
                if (rem % n) continue;
                next = rem / n;
            }
            if (next < lo[d + 1] || next > hi[d + 1]) continue;
            digits[i] = static_cast<unsigned char>(n);
            rowused[y] |= 1 << n;
            colused[x] |= 1 << n;
            self(self, d + 1, next);
            rowused[y] &= ~(1 << n);
            colused[x] &= ~(1 << n);
        }
    };
    dfs(dfs, 0, v);
    return !out_of_steps;
}

// The masks that mode's enumeration of cage c gives (k cell masks for
// modes 0 and 1; for mode 2, 2 * o line masks and whether any assignment
// exists), for the candidates now in ctx->cand.  They depend on nothing
// else, so each cage keeps the last candidates it was enumerated for and
// what came out.  Null when the step budget ran out.
const int *cage_masks(keen_solver_ctx *ctx, int c, int mode) {
    const int o = ctx->o;
    const int first = ctx->cage_start[c], k = ctx->cage_start[c + 1] - first;
    const int *cells = ctx->cells.data() + first;
    const int *cand = ctx->cand.data();
    int *key = ctx->cache_key[mode].data() + first;
    const int width = mode < 2 ? k : 2 * o;
    int *masks = ctx->cache_masks[mode].data() + (mode < 2 ? first : c * (2 * o + 1));
    if (ctx->cache_ok[mode][c] && std::equal(cand, cand + k, key)) return masks;

    const int full = ((1 << o) - 1) << 1;
    const bool memo =
        k <= MEMO_CELLS && std::all_of(cand, cand + k, [&](int m) { return m == full; });
    const shape_key sk = {mode, ctx->clues[c], k, ctx->shape[c]};
    if (memo) {
        auto it = ctx->memo.find(sk);
        if (it != ctx->memo.end()) {
            if (!spend(ctx, 1)) return nullptr;
            const std::vector<int> &m = it->second;
            if (mode < 2) {
                std::copy(m.begin(), m.end(), masks);
            } else {
                std::fill(masks, masks + width, m[2 * o]);
                for (int j = 0; ctx->minx[c] + j < o; j++) masks[ctx->minx[c] + j] = m[j];
                for (int j = 0; ctx->miny[c] + j < o; j++) masks[o + ctx->miny[c] + j] = m[o + j];
                masks[2 * o] = m[2 * o] == 0;
            }
            ctx->cache_ok[mode][c] = 1;
            std::copy(cand, cand + k, key);
            return masks;
        }
    }

    bool ok = true, found = false;
    int *ord = ctx->ord.data();
    for (int i = 0; i < k; i++) ord[i] = i;
    // Records one assignment: mode 0 adds the digits it uses to every
    // mask, mode 1 each cell's digit to its own.
    auto record = [&](const unsigned char *d) {
        if (mode == 0) {
            int used = 0;
            for (int j = 0; j < k; j++) used |= 1 << d[j];
            for (int j = 0; j < k; j++) masks[j] |= used;
        } else {
            for (int j = 0; j < k; j++) masks[j] |= 1 << d[j];
        }
    };
    if (mode < 2 && k <= 2) {
        std::fill(masks, masks + width, 0);
        ok = enumerate_cage(ctx, c, cand, ord, [&](const unsigned char *d) {
            record(d);
            return true;
        });
    } else if (mode < 2) {
        // The masks say which digits some assignment puts into each cell
        // (mode 1), or uses anywhere (mode 0, every mask the same set).  So
        // each candidate not yet known to be used is tried on its own, the
        // cell first, until one assignment with it turns up; what that
        // assignment uses is known to be used from then on.
        std::fill(masks, masks + width, 0);
        int *trial = ctx->trial.data();
        for (int i = 0; i < k && ok; i++) {
            ord[0] = i;
            for (int j = 0, at = 1; j < k; j++)
                if (j != i) ord[at++] = j;
            for (int n = 1; n <= o && ok; n++) {
                if (!(cand[i] >> n & 1) || (masks[i] >> n & 1)) continue;
                std::copy(cand, cand + k, trial);
                trial[i] = 1 << n;
                ok = enumerate_cage(ctx, c, trial, ord, [&](const unsigned char *d) {
                    record(d);
                    return false;
                });
            }
        }
    } else {
        int *colmask = masks, *rowmask = masks + o;
        std::fill(masks, masks + width, ((1 << o) - 1) << 1);
        int *colset = ctx->colset.data(), *rowset = ctx->rowset.data();
        ok = enumerate_cage(ctx, c, cand, ord, [&](const unsigned char *d) {
            found = true;
            std::fill(colset, colset + o, 0);
            std::fill(rowset, rowset + o, 0);
            for (int i = 0; i < k; i++) {
                colset[cells[i] / o] |= 1 << d[i];
                rowset[cells[i] % o] |= 1 << d[i];
            }
            bool any = false;
            for (int j = 0; j < o; j++) {
                colmask[j] &= colset[j];
                rowmask[j] &= rowset[j];
                any = any || colmask[j] || rowmask[j];
            }
            // Once every mask is empty, more assignments change nothing.
            return any;
        });
    }
    ctx->cache_ok[mode][c] = ok;
    if (!ok) return nullptr;
    if (mode == 2) masks[2 * o] = found;
    std::copy(cand, cand + k, key);
    if (memo) {
        std::vector<int> m;
        if (mode < 2) {
            m.assign(masks, masks + k);
        } else {
            // Lines the cage does not touch: empty once any assignment
            // exists, else left full.
            m.assign(2 * o + 1, found ? 0 : full);
            for (int j = 0; ctx->minx[c] + j < o; j++) m[j] = masks[ctx->minx[c] + j];
            for (int j = 0; ctx->miny[c] + j < o; j++) m[o + j] = masks[o + ctx->miny[c] + j];
        }
        ctx->memo.emplace(sk, std::move(m));
    }
    return masks;
}

// The digits still possible in the cell whose o cube entries start at
// cube, as bits 1 .. o.  From order 8 on, the first eight entries are
// read as one word (every cell has at least that many entries after it).
int candidates(const unsigned char *cube, int o) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (o >= 8) {
        uint64_t w;
        std::memcpy(&w, cube, 8);
        const uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
        // The top bit of each byte: whether the byte is non-zero.
        const uint64_t nonzero = (((w & low7) + low7) | w) & ~low7;
        // Gathers those eight bits into the top byte, byte i to bit i.
        int m = static_cast<int>(((nonzero >> 7) * 0x0102040810204080ULL) >> 56) << 1;
        for (int n = 9; n <= o; n++) m |= (cube[n - 1] != 0) << n;
        return m;
    }
#endif
    int m = 0;
    for (int n = 1; n <= o; n++) m |= (cube[n - 1] != 0) << n;
    return m;
}

// The cage deductions.  Mode 0: every cell of a cage keeps only digits that
// some assignment of the cage uses anywhere; mode 1: only digits that some
// assignment puts in that cell; mode 2: a digit that every assignment puts
// into one row or column of the cage is ruled out for the rest of it.
int keen_cage_deduce(lsq_solver *s, keen_solver_ctx *ctx, int mode) {
    const int o = s->o;
    int *cand = ctx->cand.data();
    bool removed = false;
    for (int c = 0; c < ctx->ncages; c++) {
        const int first = ctx->cage_start[c], k = ctx->cage_start[c + 1] - first;
        const int *cells = ctx->cells.data() + first;
        for (int i = 0; i < k; i++) cand[i] = candidates(s->cube + cells[i] * o, o);
        const int *masks = cage_masks(ctx, c, mode);
        if (!masks) return -1;

        if (mode < 2) {
            for (int i = 0; i < k; i++) {
                if (!(cand[i] & ~masks[i])) continue;
                unsigned char *cube = s->cube + cells[i] * o;
                for (int n = 1; n <= o; n++)
                    if ((cand[i] >> n & 1) && !(masks[i] >> n & 1)) cube[n - 1] = 0;
                removed = true;
            }
            continue;
        }

        const bool found = masks[2 * o];
        for (int line = 0; line < 2 * o; line++) {
            for (int m = masks[line]; m; m &= m - 1) {
                const int n = __builtin_ctz(static_cast<unsigned>(m));
                // When the cage can put n into the line, n is placed in the
                // line only inside the cage, and the placing ruled it out
                // for the rest of the line already.
                const unsigned char *placed =
                    line < o ? s->col + line * o : s->row + (line - o) * o;
                if (found && placed[n - 1]) continue;
                for (int j = 0; j < o; j++) {
                    const int x = line < o ? line : j, y = line < o ? j : line - o;
                    const int cell = x * o + y;
                    if (ctx->cage_of[cell] == c) continue;
                    unsigned char &e = s->cube[cell * o + n - 1];
                    if (e) {
                        e = 0;
                        removed = true;
                    }
                }
            }
        }
        if (removed) return 1;
    }
    return removed ? 1 : 0;
}

int keen_hook_easy(lsq_solver *s, void *vctx) {
    keen_solver_ctx *ctx = static_cast<keen_solver_ctx *>(vctx);
    if (!spend(ctx, ctx->o * ctx->o)) return -1;
    if (ctx->maxdiff > DIFF_EASY) return 0;
    return keen_cage_deduce(s, ctx, 0);
}

int keen_hook_normal(lsq_solver *s, void *vctx) {
    keen_solver_ctx *ctx = static_cast<keen_solver_ctx *>(vctx);
    if (!spend(ctx, ctx->o * ctx->o)) return -1;
    return keen_cage_deduce(s, ctx, 1);
}

int keen_hook_hard(lsq_solver *s, void *vctx) {
    keen_solver_ctx *ctx = static_cast<keen_solver_ctx *>(vctx);
    if (!spend(ctx, ctx->o * ctx->o)) return -1;
    return keen_cage_deduce(s, ctx, 2);
}

int keen_valid(lsq_solver *s, void *vctx) {
    const keen_solver_ctx *ctx = static_cast<const keen_solver_ctx *>(vctx);
    const int o = s->o;
    for (int c = 0; c < ctx->ncages; c++) {
        const int first = ctx->cage_start[c], k = ctx->cage_start[c + 1] - first;
        const int op = ctx->clues[c] & KEEN_OP_MASK;
        const int64_t v = ctx->clues[c] & KEEN_VALUE_MASK;
        auto digit = [&](int i) {
            const int cell = ctx->cells[first + i];
            return static_cast<int64_t>(s->grid[(cell % o) * o + cell / o]);
        };
        if (op == KEEN_ADD) {
            int64_t sum = 0;
            for (int i = 0; i < k; i++) sum += digit(i);
            if (sum != v) return 0;
        } else if (op == KEEN_MUL) {
            int64_t rem = v;
            for (int i = 0; i < k; i++) {
                const int64_t d = digit(i);
                if (!d || rem % d) return 0;
                rem /= d;
            }
            if (rem != 1) return 0;
        } else {
            if (k != 2) return 0;
            const int64_t a = digit(0), b = digit(1);
            const int64_t lo = a < b ? a : b, hi = a < b ? b : a;
            if (op == KEEN_SUB ? hi - lo != v : hi != v * lo) return 0;
        }
    }
    return 1;
}

// Lays ctx out for the cages of forest and their clues (clue words at the
// roots).  A context may be laid out again for other cages of the same
// order; what it learnt about cage shapes stays.
void ctx_setup(keen_solver_ctx &ctx, int o, int *forest, const int *clues) {
    const int n = o * o;
    ctx.o = o;
    ctx.ncages = 0;
    std::vector<int> &cage_no = ctx.cage_no;
    cage_no.assign(n, -1);
    ctx.clues.clear();
    for (int i = 0; i < n; i++)
        if (uf_find(forest, i) == i) {
            cage_no[i] = ctx.ncages++;
            ctx.clues.push_back(clues[i]);
        }
    for (int i = 0; i < n; i++) cage_no[i] = cage_no[uf_find(forest, i)];
    ctx.cage_start.assign(ctx.ncages + 1, 0);
    for (int i = 0; i < n; i++) ctx.cage_start[cage_no[i] + 1]++;
    for (int c = 0; c < ctx.ncages; c++) ctx.cage_start[c + 1] += ctx.cage_start[c];
    ctx.cells.assign(n, 0);
    ctx.cage_of.assign(n, -1);
    std::vector<int> &fill = ctx.fill;
    fill.assign(ctx.cage_start.begin(), ctx.cage_start.end() - 1);
    for (int i = 0; i < n; i++) {
        const int c = cage_no[i];
        const int cell = (i % o) * o + i / o;
        ctx.cells[fill[c]++] = cell;
        ctx.cage_of[cell] = c;
    }
    ctx.digits.assign(n + 1, 0);
    ctx.cand.assign(n, 0);
    ctx.trial.assign(n, 0);
    ctx.ord.assign(n, 0);
    ctx.rowused.assign(o, 0);
    ctx.colused.assign(o, 0);
    ctx.colset.assign(o, 0);
    ctx.rowset.assign(o, 0);
    ctx.lo.assign(n + 1, 0);
    ctx.hi.assign(n + 1, 0);
    for (int mode = 0; mode < 3; mode++) {
        ctx.cache_key[mode].assign(n, 0);
        ctx.cache_masks[mode].assign(mode < 2 ? n : ctx.ncages * (2 * o + 1), 0);
        ctx.cache_ok[mode].assign(ctx.ncages, 0);
    }
    ctx.minx.assign(ctx.ncages, o);
    ctx.miny.assign(ctx.ncages, o);
    ctx.shape.assign(ctx.ncages, 0);
    for (int c = 0; c < ctx.ncages; c++) {
        for (int i = ctx.cage_start[c]; i < ctx.cage_start[c + 1]; i++) {
            ctx.minx[c] = std::min(ctx.minx[c], ctx.cells[i] / o);
            ctx.miny[c] = std::min(ctx.miny[c], ctx.cells[i] % o);
        }
        const int size = ctx.cage_start[c + 1] - ctx.cage_start[c];
        for (int i = 0; i < size && i < MEMO_CELLS; i++) {
            const int cell = ctx.cells[ctx.cage_start[c] + i];
            const int place = (cell / o - ctx.minx[c]) << 4 | (cell % o - ctx.miny[c]);
            ctx.shape[c] |= static_cast<uint64_t>(place) << (8 * i);
        }
    }
}

// Solves grid for the cages ctx is laid out for, with a limit on the
// enumeration steps (negative: none); a solve that runs out reports
// LSQ_IMPOSSIBLE and sets *gave_up.
int ctx_solve(keen_solver_ctx &ctx, unsigned char *grid, int maxdiff, int64_t budget,
              bool *gave_up) {
    ctx.maxdiff = maxdiff;
    ctx.budget = budget;
    ctx.gave_up = false;
    lsq_user_solver_fn hooks[NDIFF] = {keen_hook_easy, keen_hook_normal, keen_hook_hard, nullptr,
                                       nullptr};
    int r = lsq_solve_grid(grid, ctx.o, maxdiff, DIFF_EASY, DIFF_HARD, DIFF_EXTREME, DIFF_EXTREME,
                           DIFF_UNREASONABLE, hooks, keen_valid, &ctx, nullptr, nullptr);
    if (gave_up) *gave_up = ctx.gave_up;
    return r;
}

}  // namespace

int keen_solve(int o, int *cages, const int *clues, unsigned char *grid, int maxdiff) {
    keen_solver_ctx ctx;
    ctx_setup(ctx, o, cages, clues);
    return ctx_solve(ctx, grid, maxdiff, -1, nullptr);
}

namespace {

// Steps the solve move may take.  A generated game needs far fewer; a typed
// description with a huge cage could otherwise enumerate for ever.
const int64_t SOLVE_BUDGET = 10000000;

// The grid of a solve move ("S" and o * o digits, nothing after) when it
// is a correct solution of s's game.
bool solution_of_move(const keen_state *s, const char *move, std::vector<unsigned char> &grid) {
    const int o = s->o, n = o * o;
    if (!move || move[0] != 'S') return false;
    grid.assign(n, 0);
    for (int i = 0; i < n; i++) {
        const char c = move[1 + i];
        if (c < '1' || c > '0' + o) return false;  // also the end of the text
        grid[i] = static_cast<unsigned char>(c - '0');
    }
    if (move[1 + n]) return false;
    keen_state probe = *s;
    probe.grid = grid.data();
    return !keen_check(&probe, nullptr);
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *aux,
                 const char **error) {
    const keen_state *s = S(s0);
    const int o = s->o, n = o * o;
    std::vector<unsigned char> grid;
    // A hint that is no solution of this game is not used.
    if (aux && solution_of_move(s, aux, grid)) return dup_string(aux);
    grid.assign(n, 0);
    bool gave_up = false;
    keen_solver_ctx ctx;
    ctx_setup(ctx, o, s->cages->cages, s->cages->clues);
    int r = ctx_solve(ctx, grid.data(), DIFF_UNREASONABLE, SOLVE_BUDGET, &gave_up);
    if (gave_up) {
        if (error) *error = "This puzzle takes too long to solve";
        return nullptr;
    }
    if (r == LSQ_IMPOSSIBLE) {
        if (error) *error = "No solution exists for this puzzle";
        return nullptr;
    }
    if (r == LSQ_AMBIGUOUS) {
        if (error) *error = "Multiple solutions exist for this puzzle";
        return nullptr;
    }
    char *move = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 2));
    move[0] = 'S';
    for (int i = 0; i < n; i++) move[1 + i] = static_cast<char>('0' + grid[i]);
    move[n + 1] = '\0';
    return move;
}

// ---------------------------------------------------------------------------
// Generator

enum { OPB_ADD = 1, OPB_MUL = 2, OPB_SUB = 4, OPB_DIV = 8 };

// Whether two digits a and b of the solution can change places in some of
// the rows and still meet every clue: the puzzle then has a second solution,
// and no solve accepts it, so an attempt can be dropped without one.  The
// rows of one cycle (a row, then the row that holds b in the column of this
// row's a, and so on back to the start) can swap their a and b with the
// square staying latin.  Each cage then gains an a for every b it loses, or
// the clue would change: sums and products keep their digits, and a
// two-cell cage that changes at all changes in both cells, which swap.
bool digits_trade(int o, const unsigned char *grid, const int *root) {
    int at[MAX_ORDER + 1][MAX_ORDER];      // column of digit n in row y
    int row_of[MAX_ORDER + 1][MAX_ORDER];  // row of digit n in column x
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            at[grid[y * o + x]][y] = x;
            row_of[grid[y * o + x]][x] = y;
        }
    int balance[MAX_ORDER * MAX_ORDER] = {0};  // a gained minus a lost, per cage root
    for (int a = 1; a < o; a++)
        for (int b = a + 1; b <= o; b++) {
            int cycle[MAX_ORDER], ncycles = 0;
            std::fill(cycle, cycle + o, -1);
            for (int y = 0; y < o; y++) {
                if (cycle[y] >= 0) continue;
                for (int r = y; cycle[r] < 0; r = row_of[b][at[a][r]]) cycle[r] = ncycles;
                ncycles++;
            }
            // Every non-empty set of cycles.
            for (int set = 1; set < 1 << ncycles; set++) {
                for (int y = 0; y < o; y++) {
                    if (!(set >> cycle[y] & 1)) continue;
                    balance[root[y * o + at[a][y]]]--;
                    balance[root[y * o + at[b][y]]]++;
                }
                bool kept = true;
                for (int y = 0; y < o; y++) {
                    if (!(set >> cycle[y] & 1)) continue;
                    int &ba = balance[root[y * o + at[a][y]]], &bb = balance[root[y * o + at[b][y]]];
                    kept = kept && !ba && !bb;
                    ba = bb = 0;
                }
                if (kept) return true;
            }
        }
    return false;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const keen_params *par = P(pp);
    const int o = par->o, n = o * o;
    int d = par->diff;
    if (o == 3 && d > DIFF_NORMAL) d = DIFF_NORMAL;

    int *forest = uf_new(n);
    std::vector<int> order(n), rank(n), clues(n), first(n), second(n), op(n), root(n);
    std::vector<unsigned char> work(n);
    keen_solver_ctx ctx;  // kept from attempt to attempt
    unsigned char *grid = nullptr;
    for (;;) {
        safe_free(grid);
        grid = lsq_generate(o, r);
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int i = 0; i < n; i++) rank[order[i]] = i;

        // Cages: pair up single cells with a random neighbour, then attach
        // what is left to a small neighbouring cage.  A cell is single
        // while its cage has one cell.
        uf_reset(forest, n);
        auto best_neighbour = [&](int i, int most) {
            const int x = i % o, y = i / o;
            const int nb[4] = {x > 0 ? i - 1 : -1, x < o - 1 ? i + 1 : -1, y > 0 ? i - o : -1,
                               y < o - 1 ? i + o : -1};
            int best = -1;
            for (int j : nb)
                if (j >= 0 && uf_size(forest, j) <= most && (best < 0 || rank[j] < rank[best]))
                    best = j;
            return best;
        };
        for (int i = 0; i < n; i++) {
            if (uf_size(forest, i) != 1) continue;
            const int j = best_neighbour(i, 1);
            if (j >= 0 && rng_below(r, 4) != 0) uf_union(forest, i, j);
        }
        for (int i = 0; i < n; i++) {
            if (uf_size(forest, i) != 1) continue;
            const int j = best_neighbour(i, 5);
            if (j >= 0) uf_union(forest, i, j);
        }
        bool single = false;
        for (int i = 0; i < n && !single; i++) single = uf_size(forest, i) == 1;
        if (single) continue;

        // The operations each cage allows, as first and second choices.
        for (int i = 0; i < n; i++) {
            first[i] = second[i] = 0;
            op[i] = -1;
            if (uf_find(forest, i) != i) continue;
            if (par->multiplication_only) {
                first[i] = OPB_MUL;
            } else if (uf_size(forest, i) >= 3) {
                first[i] = OPB_ADD | OPB_MUL;
            } else {
                const int other = i % o < o - 1 && uf_find(forest, i + 1) == i ? i + 1 : i + o;
                const int a = grid[i] < grid[other] ? grid[i] : grid[other];
                const int b = grid[i] < grid[other] ? grid[other] : grid[i];
                (a + b < 5 || a + b >= 2 * (o - 1) ? second[i] : first[i]) |= OPB_ADD;
                const int prod = a * b;
                int ways = 0;
                for (int f = 1; f <= o; f++)
                    if (prod % f == 0 && f != prod / f && prod / f <= o) ways++;
                (d >= DIFF_HARD && ways < 3 ? second[i] : first[i]) |= OPB_MUL;
                if (b - a < o - 1) first[i] |= OPB_SUB;
                if (b % a == 0 && 2 * (b / a) <= o) first[i] |= OPB_DIV;
            }
        }

        // Hand out the operations, the rarer ones first, in a random order
        // of cages.
        shuffle_array(order.data(), n, sizeof(int), r);
        static const int pass_order[4] = {OPB_DIV, OPB_SUB, OPB_MUL, OPB_ADD};
        // A cage that gets an operation loses all others and no cage ever
        // gains one, so the first cage in the order that allows an
        // operation only moves on: each choice keeps a cursor.
        int cursor[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
        for (bool handed = true; handed;) {
            handed = false;
            for (int b = 0; b < 4; b++) {
                const int bit = pass_order[b];
                int pick = -1;
                for (int choice = 0; choice < 2 && pick < 0; choice++) {
                    const std::vector<int> &allowed = choice ? second : first;
                    int &i = cursor[choice][b];
                    while (i < n && !(allowed[order[i]] & bit)) i++;
                    if (i < n) pick = order[i];
                }
                if (pick < 0) continue;
                op[pick] = bit;
                first[pick] = second[pick] = 0;
                handed = true;
            }
        }

        // Clue values.
        std::vector<int64_t> value(n, 0);
        for (int i = 0; i < n; i++) {
            const int root = uf_find(forest, i);
            const int g = grid[i];
            if (root == i) {
                value[i] = g;
                continue;
            }
            int64_t &v = value[root];
            switch (op[root]) {
            case OPB_ADD: v += g; break;
            case OPB_MUL: v *= g; break;
            case OPB_SUB: v = v > g ? v - g : g - v; break;
            default: v = v > g ? v / g : g / v; break;
            }
        }
        for (int i = 0; i < n; i++) {
            clues[i] = 0;
            if (uf_find(forest, i) != i) continue;
            const int code = op[i] == OPB_MUL   ? KEEN_MUL
                             : op[i] == OPB_SUB ? KEEN_SUB
                             : op[i] == OPB_DIV ? KEEN_DIV
                                                : KEEN_ADD;
            clues[i] = code | static_cast<int>(value[i]);
        }

        // The puzzle must need exactly the difficulty asked for: not be
        // solvable at the level below, and be solvable at this one.  From
        // Normal up the solver uses the same deductions at every limit and
        // tries a level only when all easier ones are stuck, so a solve at
        // this level that needs it already says the level below is not
        // enough; only Easy deductions are not used above Easy, and a Normal
        // game is tried at Easy first.
        for (int i = 0; i < n; i++) root[i] = uf_find(forest, i);
        if (digits_trade(o, grid, root.data())) continue;
        ctx_setup(ctx, o, forest, clues.data());
        if (d == DIFF_NORMAL) {
            std::fill(work.begin(), work.end(), 0);
            if (ctx_solve(ctx, work.data(), d - 1, -1, nullptr) < d) continue;
        }
        std::fill(work.begin(), work.end(), 0);
        if (ctx_solve(ctx, work.data(), d, -1, nullptr) == d) break;
    }

    char *cages = keen_write_cages(o, forest);
    std::string desc = cages;
    safe_free(cages);
    desc += ',';
    for (int i = 0; i < n; i++) {
        if (uf_find(forest, i) != i) continue;
        desc += clue_letters[op_index(clues[i])];
        desc += std::to_string(clues[i] & KEEN_VALUE_MASK);
    }
    std::string solution = "S";
    for (int i = 0; i < n; i++) solution += static_cast<char>('0' + grid[i]);
    *aux = dup_string(solution.c_str());
    safe_free(grid);
    safe_free(forest);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *cs, const char *move) {
    const keen_state *s = S(cs);
    const int o = s->o, n = o * o;
    if (move[0] == 'S') {
        std::vector<unsigned char> grid;
        if (!solution_of_move(s, move, grid)) return nullptr;
        keen_state *t = state_dup(s);
        std::memcpy(t->grid, grid.data(), n);
        std::memset(t->pencil, 0, static_cast<size_t>(n) * sizeof(int));
        t->completed = t->auto_solved = 1;
        return S.opaque(t);
    }
    if (move[0] == 'M' && move[1] == '\0') {
        keen_state *t = state_dup(s);
        const int all = ((1 << o) - 1) << 1;
        for (int i = 0; i < n; i++)
            if (!t->grid[i]) t->pencil[i] = all;
        return S.opaque(t);
    }
    if (move[0] != 'R' && move[0] != 'P') return nullptr;
    // "R" or "P" moves: the letter, then x, y and n separated by commas.
    int v[3];
    if (!decimal_read_list(move + 1, v, 3)) return nullptr;
    const int x = v[0], y = v[1], d = v[2];
    if (x < 0 || x >= o || y < 0 || y >= o || d < 0 || d > o) return nullptr;
    keen_state *t = state_dup(s);
    const int i = y * o + x;
    if (move[0] == 'P') {
        if (d)
            t->pencil[i] ^= 1 << d;
        else
            t->pencil[i] = 0;
    } else if (!t->grid[i] && !d) {
        t->pencil[i] = 0;
    } else {
        t->grid[i] = static_cast<unsigned char>(t->grid[i] == d ? 0 : d);
        t->auto_solved = 0;
        t->completed = !keen_check(t, nullptr);
    }
    return S.opaque(t);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

// The cells start half a tile in from the area's top-left corner.
grid_geometry geometry(int o, int tile) { return {o, o, tile, tile / 2}; }

key_binding *key_list(const puzzle_params *pp, int *n) {
    int o = P(pp)->o;
    if (o < 0) o = 0;
    if (o > MAX_ORDER) o = MAX_ORDER;
    return digit_entry_keys('1', o, n);
}

bool key_lit(const puzzle_ui *ui, int key) { return digit_entry_key_lit(U(ui), key, '0', 0); }

void ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *ns) {
    const keen_state *s = S(ns);
    digit_entry_hide_filled_pencil(U(ui), s->o, s->o, s->grid);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *ui, const puzzle_view *pv, int px, int py,
                    int button, bool alt) {
    const keen_state *s = S(ps);
    const grid_geometry g = geometry(s->o, V(pv)->tilesize);
    if (g.tile <= 0) return nullptr;  // nothing is on screen to point at yet
    return digit_entry_input(U(ui), {s->o, s->grid, nullptr}, g.col_at(px), g.row_at(py), button,
                             alt);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_USER,
    COL_HIGHLIGHT,
    COL_ERROR,
    COL_ERROR_TEXT,
    COL_PENCIL,
    NCOLOURS
};

// Cell word bits besides the digit and the pencil marks (bit 16 + n).
enum { W_PENCIL_HIGHLIGHT = 1 << 12, W_HIGHLIGHT = 1 << 13 };

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->o, P(pp)->o, tile, 2 * (tile / 2), w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    keen_view *v = V(pv);
    v->tilesize = tile;
    // A new size draws everything afresh.
    v->started = 0;
    for (int i = 0; i < v->o * v->o; i++) v->drawn[i] = -1;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {0.75f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f},
        {0.25f, 0.25f, 0.25f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *cv, const puzzle_state *ps) {
    const int o = S(ps)->o, n = o * o;
    keen_view *v = static_cast<keen_view *>(safe_malloc(sizeof(keen_view)));
    v->o = o;
    v->tilesize = 0;
    v->started = 0;
    v->drawn = safe_array<int>(n);
    v->errors = safe_array<int>(n);
    for (int i = 0; i < n; i++) v->drawn[i] = -1;
    std::memset(v->errors, 0, static_cast<size_t>(n) * sizeof(int));
    v->minus = pick_symbol(cv, "\xE2\x88\x92", "-");
    v->times = pick_symbol(cv, "\xC3\x97", "*");
    v->divide = pick_symbol(cv, "\xC3\xB7", "/");
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    keen_view *v = V(pv);
    if (!v) return;
    safe_free(v->drawn);
    safe_free(v->errors);
    safe_free(v->minus);
    safe_free(v->times);
    safe_free(v->divide);
    safe_free(v);
}

void draw_cell(canvas *cv, const keen_view *v, const keen_state *s, int x, int y, int word) {
    const int T = v->tilesize, B = T / 2, o = s->o;
    const int c = T < 64 ? 1 : T >> 5;
    const int X0 = T < 64 ? B + x * T + 2 : B + x * T + 1 + c;
    const int Y0 = T < 64 ? B + y * T + 2 : B + y * T + 1 + c;
    const int w = T < 64 ? T - 3 : T - 1 - 2 * c;
    int *forest = s->cages->cages;
    const int cell = y * o + x, root = uf_find(forest, cell);
    auto same = [&](int nx, int ny) {
        return nx >= 0 && nx < o && ny >= 0 && ny < o && uf_find(forest, ny * o + nx) == root;
    };
    auto other = [&](int nx, int ny) {
        return nx >= 0 && nx < o && ny >= 0 && ny < o && uf_find(forest, ny * o + nx) != root;
    };

    int X = X0, Y = Y0, W = w, H = w;
    if (same(x - 1, y)) X -= c, W += c;
    if (same(x + 1, y)) W += c;
    if (same(x, y - 1)) Y -= c, H += c;
    if (same(x, y + 1)) H += c;
    canvas_clip(cv, X, Y, W, H);

    canvas_fill_rect(cv, X, Y, W, H,
                     word & W_HIGHLIGHT        ? COL_HIGHLIGHT
                     : word & KEEN_ERR_REPEAT ? COL_ERROR
                                               : COL_BACKGROUND);
    if (word & W_PENCIL_HIGHLIGHT) {
        const int tri[6] = {X, Y, X + W / 2, Y, X, Y + H / 2};
        canvas_polygon(cv, tri, 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
    }
    // Where a cage line meets this cell only at a corner, the corner is dark.
    if (other(x - 1, y - 1)) canvas_fill_rect(cv, X0 - c, Y0 - c, c, c, COL_GRID);
    if (other(x + 1, y - 1)) canvas_fill_rect(cv, X0 + w, Y0 - c, c, c, COL_GRID);
    if (other(x - 1, y + 1)) canvas_fill_rect(cv, X0 - c, Y0 + w, c, c, COL_GRID);
    if (other(x + 1, y + 1)) canvas_fill_rect(cv, X0 + w, Y0 + w, c, c, COL_GRID);

    const int digit = word & 15;
    if (digit) {
        char text[2] = {static_cast<char>('0' + digit), '\0'};
        canvas_text(cv, X0 + T / 2, Y0 + T / 2, FONT_VARIABLE_BOLD, T / 2,
                    ALIGN_HCENTRE | ALIGN_VCENTRE,
                    (word & KEEN_ERR_REPEAT) && !(word & W_HIGHLIGHT) ? COL_ERROR_TEXT : COL_USER,
                    text);
    } else if (word >> 16) {
        // The marks' area: below the clue in a cage's first cell.
        const int width = T - c, height = root == cell ? T - c - T / 4 : T - c;
        const int most = o > 4 ? o : 4;
        int k = 3;
        double best = -1.0;
        for (int i = 3; i < most; i++) {
            const int rows = std::max(2, (o + i - 1) / i);
            const double fit = std::min(static_cast<double>(width) / i,
                                        static_cast<double>(height) / rows);
            if (fit > best) {
                best = fit;
                k = i;
            }
        }
        const int r = std::max(2, (o + k - 1) / k);
        const int sz = std::min(height / r, width / k);
        int y0 = Y0 + (T - r * sz) / 2;
        if (root == cell && y0 < Y0 + 3 * c + T / 4) y0 = Y0 + 3 * c + T / 4;
        for (int m = 1; m <= o; m++) {
            if (!(word >> (16 + m) & 1)) continue;
            char text[2] = {static_cast<char>('0' + m), '\0'};
            const int mx = X0 + (T - k * sz) / 2 + (((m - 1) % k) * 2 * sz + sz) / 2;
            const int my = y0 + (((m - 1) / k) * 2 * sz + sz) / 2;
            canvas_text(cv, mx, my, FONT_VARIABLE_BOLD, sz, ALIGN_HCENTRE | ALIGN_VCENTRE,
                        COL_PENCIL, text);
        }
    }

    if (root == cell) {
        const int clue = s->cages->clues[cell];
        const int op = clue & KEEN_OP_MASK;
        const long value = clue & KEEN_VALUE_MASK;
        const char *sym = op == KEEN_ADD   ? "+"
                          : op == KEEN_SUB ? v->minus
                          : op == KEEN_MUL ? v->times
                                           : v->divide;
        if (uf_size(forest, cell) == 1 || s->multiplication_only) sym = "";
        char text[48];
        std::snprintf(text, sizeof text, "%ld%s", value, sym);
        int colour = COL_GRID;
        if (word & KEEN_ERR_CLUE) {
            const int digits = value < 10 ? 3 : value < 100 ? 4 : value < 1000 ? 5 : 6;
            canvas_fill_rect(cv, X0 + c, Y0 + c, digits * T / 8, T / 4 + 2 * c, COL_ERROR);
            colour = COL_ERROR_TEXT;
        }
        canvas_text(cv, X0 + 2 * c, Y0 + 2 * c + T / 8, FONT_FIXED_BOLD, T / 4, ALIGN_VCENTRE,
                    colour, text);
    }

    canvas_unclip(cv);
    canvas_mark_dirty(cv, X, Y, W, H);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    keen_view *v = V(pv);
    const keen_state *s = S(ps);
    const digit_entry_ui *ui = U(pu);
    const int T = v->tilesize, B = T / 2, o = s->o;
    const int c = T < 64 ? 1 : T >> 5;
    if (o != v->o) return;  // a view of another game

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (!v->started) {
        canvas_fill_rect(cv, B - c, B - c, o * T + 2 * c + 1, o * T + 2 * c + 1, COL_GRID);
        canvas_mark_dirty(cv, 0, 0, o * T + 2 * B, o * T + 2 * B);
        v->started = 1;
    }
    keen_check(s, v->errors);
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const int i = y * o + x;
            int word = s->grid[i] ? s->grid[i] : (s->pencil[i] & 0x3fe) << 16;
            if (ui->hshow && ui->hx == x && ui->hy == y)
                word |= ui->hpencil ? W_PENCIL_HIGHLIGHT : W_HIGHLIGHT;
            word |= v->errors[i];
            if (v->drawn[i] == word) continue;
            v->drawn[i] = word;
            draw_cell(cv, v, s, x, y, word);
        }
}

}  // namespace

const puzzle_ops keen = {
    "Keen",             // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<keen_params, puzzle_params>,  // params_copy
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
    48,                 // tile_size_preferred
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
