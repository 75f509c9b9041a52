// Mathrax: fill an o x o grid with the digits 1 to o, each once in every row
// and column.  A clue on an inner intersection constrains both diagonals of
// the 2 x 2 block around it: their sums, differences, products or quotients
// are the clue's number, or all four digits are even, or all odd.
#include "puzzles/mathrax.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/digit_entry.h"
#include "lib/grid.h"
#include "lib/host.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "puzzles/catalogue.h"

const mathrax_params mathrax_presets[] = {
    {5, MATHRAX_EASY, MATHRAX_K_ALL},   {5, MATHRAX_NORMAL, MATHRAX_K_ALL},
    {5, MATHRAX_TRICKY, MATHRAX_K_ALL}, {6, MATHRAX_EASY, MATHRAX_K_ALL},
    {6, MATHRAX_NORMAL, MATHRAX_K_ALL}, {6, MATHRAX_TRICKY, MATHRAX_K_ALL},
    {7, MATHRAX_NORMAL, MATHRAX_K_ALL}, {8, MATHRAX_NORMAL, MATHRAX_K_ALL},
    {9, MATHRAX_NORMAL, MATHRAX_K_ALL},
};
const int mathrax_preset_count = sizeof mathrax_presets / sizeof mathrax_presets[0];

namespace {

const int MIN_SIZE = 3;
const int MAX_SIZE = 9;
const int ALL_DIGITS = 0x1ff;  // 1 to 9
const int EVEN_DIGITS = 0xaa;  // 2, 4, 6, 8
const int ODD_DIGITS = 0x155;  // 1, 3, 5, 7, 9
const int MAX_CLUE_VALUE = 99;

const char DIFF_LETTERS[] = "entr";
const char *const DIFF_NAMES[] = {"Easy", "Normal", "Tricky", "Recursive"};
const char KIND_LETTERS[] = "ASMDEO";  // in the order of the kind bits

inline int digit_bit(int d) { return 1 << (d - 1); }
inline int digits_upto(int o) { return (1 << o) - 1; }
inline int bit_count(int v) {
    int n = 0;
    for (; v; v &= v - 1) n++;
    return n;
}

constexpr record_cast<mathrax_params, puzzle_params> P;
constexpr record_cast<mathrax_state, puzzle_state> S;
puzzle_state *PS(mathrax_state *s) { return S.opaque(s); }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Fill the grid with digits so that every row and every column holds each "
    "digit from 1 up to the size of the grid exactly once.\n\n"
    "Clues sit in circles on the points where four squares meet. Each clue "
    "speaks about both diagonals of those four squares at once: the top-left "
    "and bottom-right digits form one pair, the top-right and bottom-left "
    "digits the other.\n"
    "- \"n+\": the digits of each pair add up to n.\n"
    "- n with a minus sign: the digits of each pair differ by n.\n"
    "- \"=\": the digits of each pair are equal.\n"
    "- n with a times sign: the digits of each pair multiply to n.\n"
    "- n with a division sign: in each pair the larger digit is n times the "
    "smaller.\n"
    "- \"E\": all four digits are even. \"O\": all four are odd.\n"
    "Some squares hold a given digit from the start.\n\n"
    "Tap a square to highlight it, then press a digit key to enter that "
    "digit, or Clear to empty the square. A long tap highlights a square for "
    "pencil marks: the digit keys then note or remove small candidate "
    "digits. You may also press a digit key first and then tap squares to "
    "enter it in each of them, or long-tap them to pencil it. \"Add\" pencils "
    "every digit in every empty square. Digits that repeat in a row or column "
    "and clues that cannot be met are shown inverted.";

puzzle_params *params_new(int size, int diff, int kinds) {
    mathrax_params *p = record_new<mathrax_params>();
    p->size = size;
    p->diff = diff;
    p->kinds = kinds;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, MATHRAX_NORMAL, MATHRAX_K_ALL); }

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= mathrax_preset_count) return false;
    const mathrax_params &e = mathrax_presets[i];
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d %s", e.size, e.size, DIFF_NAMES[e.diff]);
    *title = dup_string(buf);
    *params = params_new(e.size, e.diff, e.kinds);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    mathrax_params *p = P(pp);
    p->kinds = 0;
    p->size = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'd') {
        s++;
        p->diff = 5;  // refused by params_check unless a known letter follows
        if (*s) {
            const char *k = std::strchr(DIFF_LETTERS, *s);
            if (k) p->diff = static_cast<int>(k - DIFF_LETTERS);
            s++;
        }
    }
    for (int i = 0; KIND_LETTERS[i]; i++)
        if (*s == KIND_LETTERS[i]) {
            p->kinds |= 1 << i;
            s++;
        }
    if (!p->kinds) p->kinds = MATHRAX_K_ALL;
}

char *params_format(const puzzle_params *pp, bool full) {
    const mathrax_params *p = P(pp);
    std::string text = std::to_string(p->size);
    if (full) {
        text += 'd';
        // An unknown difficulty is written with a letter that reads back as
        // unknown.
        text += p->diff >= 0 && p->diff <= MATHRAX_RECURSIVE ? DIFF_LETTERS[p->diff] : '?';
        if ((p->kinds & MATHRAX_K_ALL) != MATHRAX_K_ALL)
            for (int i = 0; KIND_LETTERS[i]; i++)
                if (p->kinds & (1 << i)) text += KIND_LETTERS[i];
    }
    return dup_string(text.c_str());
}

const char *const KIND_NAMES[] = {"Addition clues",       "Subtraction clues",
                                  "Multiplication clues", "Division clues",
                                  "Equality clues",       "Even/odd clues"};

option_item *settings_form(const puzzle_params *pp) {
    const mathrax_params *p = P(pp);
    option_item *items = safe_array<option_item>(9);
    items[0] = {"Size", OPT_TEXT, dup_string(std::to_string(p->size).c_str()), 0};
    // The choice list has four entries; an unknown difficulty shows as the
    // last rather than pointing past the list.
    int choice = p->diff < 0 ? 0 : p->diff > MATHRAX_RECURSIVE ? MATHRAX_RECURSIVE : p->diff;
    items[1] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky:Recursive"),
                choice};
    for (int i = 0; i < 6; i++) {
        items[2 + i] = {KIND_NAMES[i], OPT_TOGGLE, nullptr, 0};
        option_set_toggle(items[2 + i], (p->kinds & (1 << i)) != 0);
    }
    items[8] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    int kinds = 0;
    for (int i = 0; i < 6; i++)
        if (option_toggle(items[2 + i])) kinds |= 1 << i;
    return params_new(items[0].text ? decimal_value(items[0].text) : 0, items[1].value, kinds);
}

const char *params_check(const puzzle_params *pp, bool full) {
    const mathrax_params *p = P(pp);
    if (p->size < MIN_SIZE) return "Size must be at least 3";
    if (p->size > MAX_SIZE) return "Size must be no more than 9";
    if (p->diff < 0 || p->diff > MATHRAX_RECURSIVE) return "Unknown difficulty rating";
    if (full && !(p->kinds & MATHRAX_K_ALL)) return "At least one clue type must be enabled";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

mathrax_state *state_new(int o) {
    mathrax_state *s = static_cast<mathrax_state *>(safe_malloc(sizeof(mathrax_state)));
    size_t cells = static_cast<size_t>(o) * o, inner = static_cast<size_t>(o - 1) * (o - 1);
    s->o = o;
    s->flags = safe_array<int>(cells);
    s->pencil = safe_array<int>(cells);
    s->clues = safe_array<int>(inner);
    s->digits = safe_array<unsigned char>(cells);
    std::memset(s->flags, 0, cells * sizeof(int));
    std::memset(s->pencil, 0, cells * sizeof(int));
    std::memset(s->clues, 0, inner * sizeof(int));
    std::memset(s->digits, 0, cells);
    s->completed = 0;
    s->cheated = 0;
    return s;
}

mathrax_state *state_dup(const mathrax_state *s) {
    int o = s->o;
    mathrax_state *t = state_new(o);
    size_t cells = static_cast<size_t>(o) * o, inner = static_cast<size_t>(o - 1) * (o - 1);
    std::memcpy(t->flags, s->flags, cells * sizeof(int));
    std::memcpy(t->pencil, s->pencil, cells * sizeof(int));
    std::memcpy(t->clues, s->clues, inner * sizeof(int));
    std::memcpy(t->digits, s->digits, cells);
    t->completed = s->completed;
    t->cheated = s->cheated;
    return t;
}

void state_release(mathrax_state *s) {
    if (!s) return;
    safe_free(s->flags);
    safe_free(s->pencil);
    safe_free(s->clues);
    safe_free(s->digits);
    safe_free(s);
}

// The four corners of a cell, in the order the solver and the drawing visit
// them: the offset of the diagonal partner across the corner, and the flag
// that marks the corner's clue as broken.
struct corner {
    int dx, dy, bad;
};
const corner CORNERS[4] = {
    {1, 1, MATHRAX_BAD_LR},
    {1, -1, MATHRAX_BAD_UR},
    {-1, 1, MATHRAX_BAD_LL},
    {-1, -1, MATHRAX_BAD_UL},
};

// The clue index at corner k of cell (x, y), or -1 when the corner lies on
// the grid's border.
inline int corner_clue(int o, int x, int y, int k) {
    int px = x + CORNERS[k].dx, py = y + CORNERS[k].dy;
    if (px < 0 || px >= o || py < 0 || py >= o) return -1;
    int ix = px < x ? px : x, iy = py < y ? py : y;
    return iy * (o - 1) + ix;
}
inline int corner_partner(int o, int x, int y, int k) {
    return (y + CORNERS[k].dy) * o + x + CORNERS[k].dx;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules

int mathrax_allowed(int clue, int partner, bool only_single) {
    int kind = clue & 7, n = clue >> 3;
    switch (kind) {
    case MATHRAX_EVEN: return EVEN_DIGITS;
    case MATHRAX_ODD: return ODD_DIGITS;
    case MATHRAX_SUM:
    case MATHRAX_DIFF:
    case MATHRAX_PROD:
    case MATHRAX_QUOT: break;
    default: return ALL_DIGITS;
    }
    if (only_single && bit_count(partner & ALL_DIGITS) > 1) return ALL_DIGITS;
    int set = 0;
    auto add = [&set](int v) {
        if (v >= 1 && v <= 9) set |= digit_bit(v);
    };
    for (int p = 1; p <= 9; p++) {
        if (!(partner & digit_bit(p))) continue;
        switch (kind) {
        case MATHRAX_SUM: add(n - p); break;
        case MATHRAX_DIFF:
            add(p + n);
            add(p - n);
            break;
        case MATHRAX_PROD:
            if (n % p == 0) add(n / p);
            break;
        default:  // quotient; nothing is a quotient of 0
            if (n > 0) {
                if (p * n <= 9) add(p * n);
                if (p % n == 0) add(p / n);
            }
            break;
        }
    }
    return set;
}

int mathrax_check(mathrax_state *s) {
    const int o = s->o, all = digits_upto(o);
    // Counts per row and column, indexed by digit.
    std::vector<int> rows(static_cast<size_t>(o) * 10, 0), cols(static_cast<size_t>(o) * 10, 0);
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            int i = y * o + x;
            s->flags[i] &= MATHRAX_GIVEN;
            int d = s->digits[i];
            if (d >= 1 && d <= 9) {
                rows[y * 10 + d]++;
                cols[x * 10 + d]++;
            }
        }
    int result = 0;
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            int i = y * o + x, d = s->digits[i];
            if (d && (rows[y * 10 + d] > 1 || cols[x * 10 + d] > 1)) s->flags[i] |= MATHRAX_CLASH;
            int own = d ? digit_bit(d) : all;
            if (!d && result < 1) result = 1;
            for (int k = 0; k < 4; k++) {
                int c = corner_clue(o, x, y, k);
                if (c < 0 || !s->clues[c]) continue;
                int pd = s->digits[corner_partner(o, x, y, k)];
                int partner = pd ? digit_bit(pd) : all;
                if (!(own & mathrax_allowed(s->clues[c], partner, false)))
                    s->flags[i] |= CORNERS[k].bad;
            }
            if (s->flags[i] & ~MATHRAX_GIVEN) result = 2;
        }
    return result;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// A clue's allowed digits for a partner set are the union of two table
// entries, one for the partner digits 1 to 5 and one for 6 to 9, since an
// arithmetic clue allows the union over the partner's digits and an
// even/odd clue ignores them.  The tables of every clue a description can
// hold (values below 100) are made once.
const int CLUE_CODES = (MAX_CLUE_VALUE + 1) * 8;

const uint16_t *clue_table(int clue) {
    static const std::vector<uint16_t> tables = [] {
        std::vector<uint16_t> t(static_cast<size_t>(CLUE_CODES) * 48);
        for (int c = 0; c < CLUE_CODES; c++) {
            uint16_t *e = &t[static_cast<size_t>(c) * 48];
            for (int set = 0; set < 32; set++)
                e[set] = static_cast<uint16_t>(mathrax_allowed(c, set, false));
            for (int set = 0; set < 16; set++)
                e[32 + set] = static_cast<uint16_t>(mathrax_allowed(c, set << 5, false));
        }
        return t;
    }();
    return &tables[static_cast<size_t>(clue) * 48];
}

// The clues of one solve, ready for quick look-ups: for every cell, the
// clues at its corners with their diagonal partners.
struct clue_link {
    const uint16_t *table;  // see clue_table
    int partner;            // the cell across the corner
    bool arithmetic;        // sum, difference, product or quotient
};

struct clue_layout {
    std::vector<clue_link> links;   // up to 4 per cell, in corner order
    std::vector<int> first, count;  // per cell: where its links start, and how many
};

clue_layout *clue_layout_new(int o, const int *clues) {
    clue_layout *l = new clue_layout;
    l->first.assign(static_cast<size_t>(o) * o, 0);
    l->count.assign(static_cast<size_t>(o) * o, 0);
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const int i = y * o + x;
            l->first[i] = static_cast<int>(l->links.size());
            for (int k = 0; k < 4; k++) {
                int c = corner_clue(o, x, y, k);
                if (c < 0 || clues[c] <= 0 || clues[c] >= CLUE_CODES) continue;
                int kind = clues[c] & 7;
                l->links.push_back({clue_table(clues[c]), corner_partner(o, x, y, k),
                                    kind != MATHRAX_EVEN && kind != MATHRAX_ODD});
                l->count[i]++;
            }
        }
    return l;
}

inline int link_allowed(const clue_link &k, int partner) {
    return k.table[partner & 31] | k.table[32 + ((partner >> 5) & 15)];
}

// The solver's view of the clues: for every cell the digits it may still
// hold as far as the clues are concerned.  The clues themselves do not
// change during a solve, so the copies made for guesses share them.
struct mathrax_ctx {
    int o;
    int *cand;  // o * o, bit d - 1 for digit d
    const clue_layout *clues;
};

mathrax_ctx *mathrax_ctx_new(int o, const clue_layout *clues) {
    mathrax_ctx *c = static_cast<mathrax_ctx *>(safe_malloc(sizeof(mathrax_ctx)));
    c->o = o;
    c->cand = safe_array<int>(static_cast<size_t>(o) * o);
    c->clues = clues;
    return c;
}

void *mathrax_ctx_copy(void *vctx) {
    const mathrax_ctx *c = static_cast<const mathrax_ctx *>(vctx);
    mathrax_ctx *d = mathrax_ctx_new(c->o, c->clues);
    std::memcpy(d->cand, c->cand, sizeof(int) * c->o * c->o);
    return d;
}

void mathrax_ctx_free(void *vctx) {
    mathrax_ctx *c = static_cast<mathrax_ctx *>(vctx);
    safe_free(c->cand);
    safe_free(c);
}

// Mode 0 uses only partners whose digit is known and acts only when a
// single digit is left; mode 1 uses every partner's candidates, still only
// for a single digit; mode 2 removes every incompatible possibility.
int mathrax_hook(lsq_solver *s, mathrax_ctx *ctx, int mode) {
    const int o = ctx->o;
    int possible[MAX_SIZE * MAX_SIZE];  // what the cube allows in each cell
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++) {
            const unsigned char *cube = s->cube + (x * o + y) * o;
            int p = 0;
            for (int n = 0; n < o; n++) p |= (cube[n] != 0) << n;
            possible[y * o + x] = p;
            ctx->cand[y * o + x] &= p;
        }
    const clue_layout *l = ctx->clues;
    int removed = 0;
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const int i = y * o + x;
            int allowed = ctx->cand[i];
            const clue_link *k = l->links.data() + l->first[i];
            for (int j = 0; j < l->count[i]; j++) {
                int partner = ctx->cand[k[j].partner];
                // With only known partners, an open partner says nothing.
                if (mode == 0 && k[j].arithmetic && (partner & (partner - 1))) continue;
                allowed &= link_allowed(k[j], partner);
            }
            if (!allowed) return -1;
            if (mode == 2 || !(allowed & (allowed - 1))) {
                int gone = possible[i] & ~allowed;
                if (!gone) continue;
                unsigned char *cube = s->cube + (x * o + y) * o;
                for (; gone; gone &= gone - 1) {
                    cube[__builtin_ctz(gone)] = 0;
                    removed++;
                }
            }
        }
    return removed;
}

int hook_known(lsq_solver *s, void *ctx) {
    return mathrax_hook(s, static_cast<mathrax_ctx *>(ctx), 0);
}
int hook_single(lsq_solver *s, void *ctx) {
    return mathrax_hook(s, static_cast<mathrax_ctx *>(ctx), 1);
}
int hook_all(lsq_solver *s, void *ctx) {
    return mathrax_hook(s, static_cast<mathrax_ctx *>(ctx), 2);
}

// The hooks already refuse every grid that breaks a clue.
int always_valid(lsq_solver *, void *) { return 1; }

// Counting solutions, up to two, by search.  Every deduction of the graded
// solver is sound, so with guessing allowed its answer depends only on how
// many solutions there are (none, one, or more), and a solved grid is the
// one solution.  This search gives the same answers much sooner than
// rebuilding the graded solver for every guess.
//
// It keeps a candidate set per cell and narrows them after every guess: a
// known digit leaves its row and column, a digit with one place left in a
// row or column goes there, and every clue keeps only the digits that its
// partner can answer.  The cell to guess is the one with the fewest
// candidates for the number of dead ends met there so far, so that the
// search soon turns to the cells that keep failing.
struct solution_count {
    const clue_layout *clues;
    int o;
    int found;
    int solution[MAX_SIZE * MAX_SIZE];  // the first solution found
    int failures[MAX_SIZE * MAX_SIZE];  // dead ends met at each cell, plus one
};

// Narrows cand from the n cells in `queue` (a ring of o * o places, its
// cells also marked in `queued`) until nothing changes.  Returns the cell
// that a contradiction showed at, or -1 when there is none.
int narrow(const solution_count &sc, int *cand, int *queue, int n, unsigned char *queued) {
    const int o = sc.o, all = digits_upto(o), cells = o * o;
    const clue_layout *l = sc.clues;
    int head = 0, tail = n % cells;
    auto changed = [&](int j) {
        if (!queued[j]) {
            queued[j] = 1;
            queue[tail] = j;
            tail = tail + 1 == cells ? 0 : tail + 1;
            n++;
        }
    };
    while (n > 0) {
        const int i = queue[head];
        head = head + 1 == cells ? 0 : head + 1;
        n--;
        queued[i] = 0;
        const int v = cand[i], x = i % o, y = i / o;
        if (!v) return i;
        if (!(v & (v - 1))) {
            for (int j = 0; j < o; j++) {
                int r = y * o + j, c = j * o + x;
                if (r != i && (cand[r] & v)) {
                    if (!(cand[r] &= ~v)) return r;
                    changed(r);
                }
                if (c != i && (cand[c] & v)) {
                    if (!(cand[c] &= ~v)) return c;
                    changed(c);
                }
            }
        }
        // Clue relations are symmetric, so the partner is narrowed with the
        // same table.
        const clue_link *k = l->links.data() + l->first[i];
        for (int j = 0; j < l->count[i]; j++) {
            int p = k[j].partner, allowed = cand[p] & link_allowed(k[j], v);
            if (allowed != cand[p]) {
                if (!(cand[p] = allowed)) return p;
                changed(p);
            }
        }
        // The row and the column through the cell: a digit with one place.
        for (int line = 0; line < 2; line++) {
            const int start = line ? x : y * o, step = line ? o : 1;
            int once = 0, twice = 0;
            for (int j = 0; j < o; j++) {
                int w = cand[start + j * step];
                twice |= once & w;
                once |= w;
            }
            if (once != all) return i;
            const int single = once & ~twice;
            if (!single) continue;
            for (int j = 0; j < o; j++) {
                int c = start + j * step, hit = cand[c] & single;
                if (hit && cand[c] != hit) {
                    if (hit & (hit - 1)) return c;  // two digits need this one cell
                    cand[c] = hit;
                    changed(c);
                }
            }
        }
    }
    return -1;
}

void count_from(solution_count &sc, int *cand, int *queue, int n) {
    const int o = sc.o, cells = o * o;
    unsigned char queued[MAX_SIZE * MAX_SIZE] = {0};
    for (int j = 0; j < n; j++) queued[queue[j]] = 1;
    int dead = narrow(sc, cand, queue, n, queued);
    if (dead >= 0) {
        sc.failures[dead]++;
        return;
    }
    int best = -1, best_count = 0, best_fail = 1;
    for (int i = 0; i < cells; i++) {
        int count = bit_count(cand[i]);
        if (count > 1 && (best < 0 || count * best_fail < best_count * sc.failures[i])) {
            best = i;
            best_count = count;
            best_fail = sc.failures[i];
        }
    }
    if (best < 0) {
        if (sc.found++ == 0) std::memcpy(sc.solution, cand, sizeof(int) * cells);
        return;
    }
    int trial[MAX_SIZE * MAX_SIZE];
    for (int d = 1; d <= o && sc.found < 2; d++) {
        if (!(cand[best] & digit_bit(d))) continue;
        std::memcpy(trial, cand, sizeof(int) * cells);
        trial[best] = digit_bit(d);
        queue[0] = best;
        count_from(sc, trial, queue, 1);
    }
}

// 1 with the one solution written into the digits, 2 for more than one,
// -1 for none.
int solve_by_search(mathrax_state *st, const clue_layout *clues) {
    const int o = st->o, cells = o * o;
    solution_count sc;
    sc.clues = clues;
    sc.o = o;
    sc.found = 0;
    int cand[MAX_SIZE * MAX_SIZE], queue[MAX_SIZE * MAX_SIZE];
    for (int i = 0; i < cells; i++) {
        int d = st->digits[i];
        cand[i] = d >= 1 && d <= o ? digit_bit(d) : d ? 0 : digits_upto(o);
        sc.failures[i] = 1;
        queue[i] = i;
    }
    count_from(sc, cand, queue, cells);
    if (sc.found == 0) return -1;
    if (sc.found > 1) return 2;
    for (int i = 0; i < cells; i++)
        st->digits[i] = static_cast<unsigned char>(__builtin_ctz(sc.solution[i]) + 1);
    return 1;
}

}  // namespace

int mathrax_solve(mathrax_state *st, int maxdiff) {
    const int o = st->o;
    clue_layout *clues = clue_layout_new(o, st->clues);
    if (maxdiff >= MATHRAX_RECURSIVE) {
        int r = solve_by_search(st, clues);
        delete clues;
        return r;
    }
    mathrax_ctx *ctx = mathrax_ctx_new(o, clues);
    for (int i = 0; i < o * o; i++)
        ctx->cand[i] = st->digits[i] ? digit_bit(st->digits[i]) : digits_upto(o);

    lsq_user_solver_fn hooks[5] = {hook_known, hook_single, hook_all, nullptr, nullptr};
    lsq_solver s;
    lsq_init(&s, st->digits, o);
    int r = lsq_solve(&s, maxdiff, MATHRAX_EASY, MATHRAX_NORMAL, MATHRAX_TRICKY, MATHRAX_TRICKY,
                      MATHRAX_RECURSIVE, hooks, always_valid, ctx, mathrax_ctx_copy,
                      mathrax_ctx_free);
    lsq_release(&s);
    mathrax_ctx_free(ctx);
    delete clues;
    switch (r) {
    case LSQ_IMPOSSIBLE: return -1;
    case LSQ_UNFINISHED: return 0;
    case LSQ_AMBIGUOUS: return 2;
    default: return 1;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions

// The clue from the four digits around an intersection, given the kinds
// allowed.
int make_clue(int tl, int tr, int bl, int br, int kinds) {
    int f = tl > br ? tl : br, g = tl > br ? br : tl;
    int e = tr > bl ? tr : bl, h = tr > bl ? bl : tr;
    if ((kinds & MATHRAX_K_SUM) && f + g == e + h) return (f + g) * 8 + MATHRAX_SUM;
    if ((kinds & MATHRAX_K_DIFF) && f - g == e - h && f - g > 0)
        return (f - g) * 8 + MATHRAX_DIFF;
    if ((kinds & MATHRAX_K_EQUAL) && f == g && e == h) return MATHRAX_DIFF;
    if ((kinds & MATHRAX_K_PROD) && f * g == e * h) return f * g * 8 + MATHRAX_PROD;
    if ((kinds & MATHRAX_K_QUOT) && f / g == e / h && f % g == 0 && e % h == 0 && f / g != 1)
        return f / g * 8 + MATHRAX_QUOT;
    if (kinds & MATHRAX_K_EVENODD) {
        if (tl % 2 && tr % 2 && bl % 2 && br % 2) return MATHRAX_ODD;
        if (!(tl % 2) && !(tr % 2) && !(bl % 2) && !(br % 2)) return MATHRAX_EVEN;
    }
    return 0;
}

// The givens, then the clues, each in run-length form: a given digit is a
// single character, a clue its kind letter and (for the four arithmetic
// kinds) its number.
std::string encode_desc(const mathrax_state *s) {
    const int o = s->o;
    rle_writer grid;
    for (int i = 0; i < o * o; i++) {
        if (!s->digits[i]) {
            grid.empty();
            continue;
        }
        grid.symbol(static_cast<char>('0' + s->digits[i]));
    }
    rle_writer clues;
    for (int i = 0; i < (o - 1) * (o - 1); i++) {
        int c = s->clues[i];
        if (!c) {
            clues.empty();
            continue;
        }
        static const char letters[] = " ASMDEO";
        std::string clue(1, letters[c & 7]);
        if ((c & 7) <= MATHRAX_QUOT) clue += std::to_string(c >> 3);
        clues.text(clue.c_str());
    }
    return grid.finish() + ',' + clues.finish();
}

// Reads a description for order o into s (when not null); the error text,
// or null when the description is sound.
const char *decode_desc(int o, const char *desc, mathrax_state *s) {
    const int cells = o * o, inner = (o - 1) * (o - 1);
    const char *p = desc;
    int pos = 0;
    while (*p && *p != ',') {
        if (pos >= cells) return "Grid description is too long.";
        char c = *p++;
        if (c >= 'a' && c <= 'z') {
            pos += c - 'a' + 1;
        } else if (c >= '1' && c <= '9') {
            if (c - '0' > o) return "Grid clue is out of range.";
            if (s) {
                s->digits[pos] = static_cast<unsigned char>(c - '0');
                s->flags[pos] |= MATHRAX_GIVEN;
            }
            pos++;
        } else {
            return "Grid description contains invalid characters.";
        }
    }
    if (pos > 0 && pos < cells) return "Description is too short.";
    if (!*p) return nullptr;
    p++;

    pos = 0;
    while (*p) {
        if (pos >= inner) return "Clue description is too long.";
        char c = *p++;
        if (c >= 'a' && c <= 'z') {
            pos += c - 'a' + 1;
            continue;
        }
        const char *k = c ? std::strchr(KIND_LETTERS, c) : nullptr;
        if (k) {
            int value = 0;
            for (; *p >= '0' && *p <= '9'; p++)
                if (value <= MAX_CLUE_VALUE) value = value * 10 + (*p - '0');
            if (value > MAX_CLUE_VALUE) return "Number is too high in clue description.";
            static const int kinds[] = {MATHRAX_SUM,  MATHRAX_DIFF, MATHRAX_PROD,
                                        MATHRAX_QUOT, MATHRAX_EVEN, MATHRAX_ODD};
            if (s) s->clues[pos] = value * 8 + kinds[k - KIND_LETTERS];
            pos++;
        } else if (c >= 'A' && c <= 'Z') {
            return "Invalid clue in description.";
        }
        // Anything else is passed over.
    }
    if (pos > 0 && pos < inner) return "Clue description is too short.";
    return nullptr;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const mathrax_params *p = P(pp);
    const int o = p->size, level = p->diff;
    const int kinds = p->kinds & MATHRAX_K_ALL ? p->kinds : MATHRAX_K_ALL;
    const int cells = o * o, inner = (o - 1) * (o - 1);
    mathrax_state *s = state_new(o);

    unsigned char *square = lsq_generate(o, r);
    std::memcpy(s->digits, square, static_cast<size_t>(cells));
    safe_free(square);

    for (int y = 0; y < o - 1; y++)
        for (int x = 0; x < o - 1; x++) {
            const unsigned char *d = s->digits;
            s->clues[y * (o - 1) + x] = make_clue(d[y * o + x], d[y * o + x + 1],
                                                  d[(y + 1) * o + x], d[(y + 1) * o + x + 1],
                                                  kinds);
        }

    // Take away every digit the solver can do without.
    std::vector<unsigned char> saved(static_cast<size_t>(cells));
    std::vector<int> order(static_cast<size_t>(cells));
    for (int i = 0; i < cells; i++) order[i] = i;
    shuffle_array(order.data(), cells, sizeof(int), r);
    for (int i : order) {
        if (!s->digits[i]) continue;
        std::memcpy(saved.data(), s->digits, static_cast<size_t>(cells));
        s->digits[i] = 0;
        int res = mathrax_solve(s, level);
        std::memcpy(s->digits, saved.data(), static_cast<size_t>(cells));
        if (res == 1) s->digits[i] = 0;
    }

    // Then every clue.
    std::vector<int> clue_order(static_cast<size_t>(inner));
    for (int i = 0; i < inner; i++) clue_order[i] = i;
    shuffle_array(clue_order.data(), inner, sizeof(int), r);
    std::memcpy(saved.data(), s->digits, static_cast<size_t>(cells));
    for (int i : clue_order) {
        int clue = s->clues[i];
        if (!clue) continue;
        s->clues[i] = 0;
        if (mathrax_solve(s, level) != 1) s->clues[i] = clue;
        std::memcpy(s->digits, saved.data(), static_cast<size_t>(cells));
    }

    std::string desc = encode_desc(s);
    state_release(s);
    return dup_string(desc.c_str());
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *err = params_check(pp, false)) return err;
    return decode_desc(P(pp)->size, desc, nullptr);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    if (const char *err = desc_check(pp, desc)) fatalExit("Load game failed: %s", err);
    mathrax_state *s = state_new(P(pp)->size);
    decode_desc(s->o, desc, s);
    // Givens that clash or break a clue show as such from the start.
    mathrax_check(s);
    return PS(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return PS(state_dup(S(s))); }
void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// A decimal number of at most four digits at *p, which moves past it.
bool read_coord(const char *&p, int *v) {
    int n = 0, digits = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        if (++digits > 4) return false;
        n = n * 10 + (*p - '0');
    }
    *v = n;
    return digits > 0;
}

// "%d,%d,%c" after the move letter, with nothing after it.
bool read_cell_move(const char *m, int *x, int *y, char *c) {
    const char *p = m + 1;
    if (!read_coord(p, x) || *p++ != ',') return false;
    if (!read_coord(p, y) || *p++ != ',') return false;
    if (!*p) return false;
    *c = *p++;
    return *p == '\0';
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const mathrax_state *s = S(ps);
    const int o = s->o, cells = o * o;
    if (move[0] == 'R' || move[0] == 'P') {
        int x, y;
        char c;
        if (!read_cell_move(move, &x, &y, &c)) return nullptr;
        if (x >= o || y >= o) return nullptr;
        if (c != '-' && (c < '1' || c > '0' + o)) return nullptr;
        int i = y * o + x;
        if (s->flags[i] & MATHRAX_GIVEN) return nullptr;
        mathrax_state *t = state_dup(s);
        if (move[0] == 'R') {
            if (c == '-') {
                if (t->digits[i])
                    t->digits[i] = 0;
                else
                    t->pencil[i] = 0;
            } else {
                int d = c - '0';
                t->digits[i] = t->digits[i] == d ? 0 : static_cast<unsigned char>(d);
            }
        } else {
            if (c == '-')
                t->pencil[i] = 0;
            else
                t->pencil[i] ^= digit_bit(c - '0');
        }
        t->completed = mathrax_check(t) == 0;
        t->cheated = 0;
        return PS(t);
    }
    if (move[0] == 'S') {
        // A digit the grid cannot hold is refused, not written.
        for (int i = 0; i < cells && move[i + 1]; i++) {
            char c = move[i + 1];
            if (c >= '1' && c <= '9' && c - '0' > o) return nullptr;
        }
        mathrax_state *t = state_dup(s);
        for (int i = 0; i < cells && move[i + 1]; i++) {
            if (t->flags[i] & MATHRAX_GIVEN) continue;
            char c = move[i + 1];
            t->digits[i] = c >= '1' && c <= '9' ? static_cast<unsigned char>(c - '0') : 0;
        }
        t->completed = t->cheated = mathrax_check(t) == 0;
        return PS(t);
    }
    if (move[0] == 'M' && move[1] == '\0') {
        mathrax_state *t = state_dup(s);
        for (int i = 0; i < cells; i++)
            if (!t->digits[i]) t->pencil[i] = digits_upto(o);
        return PS(t);
    }
    return nullptr;
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *, const char **error) {
    mathrax_state *s = state_dup(S(s0));
    const int cells = s->o * s->o;
    for (int i = 0; i < cells; i++)
        if (!(s->flags[i] & MATHRAX_GIVEN)) s->digits[i] = 0;
    int res = mathrax_solve(s, MATHRAX_RECURSIVE);
    if (res != 1) {
        state_release(s);
        *error = res == 2 ? "Multiple solutions exist for this puzzle"
                          : "No solution exists for this puzzle";
        return nullptr;
    }
    char *move = safe_array<char>(static_cast<size_t>(cells) + 2);
    move[0] = 'S';
    for (int i = 0; i < cells; i++) move[i + 1] = static_cast<char>('0' + s->digits[i]);
    move[cells + 1] = '\0';
    state_release(s);
    return move;
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

// The interface state is the digit-entry record (hshow: a cell is
// highlighted; hpencil: for pencil marks; digit: the selected digit, -1
// none, 0 the clear key, 1 .. o).
struct mathrax_view {
    unsigned char redraw_all;
    int tile;
    int o;
    char *minus, *times, *divide;
    int *digits, *flags, *pencil;  // as last drawn; -1 never drawn
};

constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<mathrax_view, puzzle_view> V;

key_binding *key_list(const puzzle_params *pp, int *n) {
    int o = P(pp)->size;
    if (o < 0) o = 0;
    if (o > MAX_SIZE) o = MAX_SIZE;
    key_binding *keys = digit_entry_keys('1', o, n);
    // The digit and clear keys carry their standard captions themselves.
    for (int i = 0; i <= o; i++) keys[i].label = key_caption(keys[i].button);
    return keys;
}

bool key_lit(const puzzle_ui *ui, int button) {
    return digit_entry_key_lit(U(ui), button, '0', 0);
}

// The grid: its cells start half a tile in.
grid_geometry geometry(int o, int tile) { return {o, o, tile, tile / 2}; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool alt) {
    const mathrax_state *s = S(ps);
    digit_entry_ui *ui = U(pu);
    const int o = s->o, T = V(pv)->tile;
    const int b = button & ~INPUT_MOD_MASK;

    // Without a tile size nothing is a cell (col_at gives -1).
    const grid_geometry g = geometry(o, T);
    int cx, cy;
    const bool in_grid = g.cell_at(x, y, &cx, &cy);

    if (in_grid) {
        const int i = cy * o + cx;
        const bool given = s->flags[i] & MATHRAX_GIVEN;
        if (digit_entry_places(ui, b, alt) && !given)
            return digit_entry_move_symbol('R', cx, cy, ui->digit ? '0' + ui->digit : '-');
        if (b == INPUT_PRESS_PRIMARY) {
            if (ui->digit < 0) {
                digit_entry_highlight(ui, cx, cy, false);
                ui->digit = -1;
            } else {
                ui->dragging = 0;
            }
            if (given) {
                ui->digit = -1;
                ui->hshow = 0;
            }
            ui->hcursor = 0;
            return ui_update();
        }
        if (b == INPUT_PRESS_SECONDARY) {
            if (ui->digit >= 0 && !s->digits[i] && !given)
                return digit_entry_move_symbol('P', cx, cy, ui->digit ? '0' + ui->digit : '-');
            digit_entry_highlight(ui, cx, cy, true);
            ui->digit = -1;
            if (s->digits[i]) ui->hshow = 0;
            ui->hcursor = 0;
            ui->dragging = 0;
            return ui_update();
        }
        if (b == INPUT_DRAG_PRIMARY) ui->dragging = 1;
    } else if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        ui->hshow = ui->hpencil = ui->dragging = 0;
        ui->digit = -1;
        return ui_update();
    }

    int d = -1;
    if (b >= '1' && b <= '9') d = b - '0';
    if (b == 8) d = 0;
    if (d >= 0) {
        if (d > o) return nullptr;
        if (ui->hshow) {
            const int i = ui->hy * o + ui->hx;
            if (s->flags[i] & MATHRAX_GIVEN) return nullptr;
            if (ui->hpencil && s->digits[i]) return nullptr;
            char *m =
                digit_entry_move_symbol(ui->hpencil ? 'P' : 'R', ui->hx, ui->hy, d ? '0' + d : '-');
            if (!ui->hpencil) ui->hshow = 0;
            return m;
        }
        digit_entry_choose(ui, d);
        return ui_update();
    }
    if (b == '+') {
        for (int i = 0; i < o * o; i++)
            if (!s->digits[i] && (s->pencil[i] & digits_upto(o)) != digits_upto(o))
                return dup_string("M");
        return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_CLUE,
    COL_HIGHLIGHT,
    COL_GRID,
    COL_ENTERED,
    COL_PENCIL,
    COL_ERROR_TEXT,
    COL_ERROR_BACK,
    NCOLOURS
};

// Extra view flags: the cell carries a normal or a pencil highlight.
const int SHOW_HIGHLIGHT = 256, SHOW_PENCIL = 512;

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->size, P(pp)->size, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    V(v)->tile = tile;
    V(v)->redraw_all = 1;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f}, {0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *cv, const puzzle_state *ps) {
    const int o = S(ps)->o;
    const size_t cells = static_cast<size_t>(o) * o;
    mathrax_view *v = static_cast<mathrax_view *>(safe_malloc(sizeof(mathrax_view)));
    v->redraw_all = 1;
    v->tile = 0;
    v->o = o;
    v->minus = pick_symbol(cv, "\xe2\x88\x92", "-");
    v->times = pick_symbol(cv, "\xc3\x97", "*");
    v->divide = pick_symbol(cv, "\xc3\xb7", "/");
    v->digits = safe_array<int>(cells);
    v->flags = safe_array<int>(cells);
    v->pencil = safe_array<int>(cells);
    for (size_t i = 0; i < cells; i++) v->digits[i] = v->flags[i] = v->pencil[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    mathrax_view *v = V(pv);
    safe_free(v->minus);
    safe_free(v->times);
    safe_free(v->divide);
    safe_free(v->digits);
    safe_free(v->flags);
    safe_free(v->pencil);
    safe_free(v);
}

std::string clue_text(const mathrax_view *v, int clue) {
    int n = clue >> 3;
    switch (clue & 7) {
    case MATHRAX_SUM: return std::to_string(n) + "+";
    case MATHRAX_DIFF: return n ? std::to_string(n) + v->minus : std::string("=");
    case MATHRAX_PROD: return std::to_string(n) + v->times;
    case MATHRAX_QUOT: return std::to_string(n) + v->divide;
    case MATHRAX_EVEN: return "E";
    case MATHRAX_ODD: return "O";
    default: return "";
    }
}

void draw_cell(canvas *cv, const mathrax_view *v, const mathrax_state *s, int x, int y,
               int flags) {
    const int o = s->o, T = v->tile, G = T / 2;
    const int X = G + x * T, Y = G + y * T, i = y * o + x;
    const int digit = s->digits[i];
    canvas_clip(cv, X, Y, T, T);
    canvas_mark_dirty(cv, X, Y, T, T);
    canvas_fill_rect(cv, X, Y, T, T,
                     flags & SHOW_HIGHLIGHT ? COL_HIGHLIGHT
                     : flags & MATHRAX_CLASH ? COL_ERROR_BACK
                                             : COL_BACKGROUND);
    if (flags & SHOW_PENCIL) {
        int tri[6] = {X, Y, X + G, Y, X, Y + G};
        canvas_polygon(cv, tri, 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
    }
    int box[8] = {X, Y - 1, X + T, Y - 1, X + T, Y + T - 1, X, Y + T - 1};
    canvas_polygon(cv, box, 4, -1, COL_GRID);

    if (digit) {
        char text[2] = {static_cast<char>('0' + digit), 0};
        const bool given = flags & MATHRAX_GIVEN;
        int colour = flags & MATHRAX_CLASH                          ? COL_ERROR_TEXT
                     : given && !(flags & SHOW_HIGHLIGHT) ? COL_GRID
                                                                    : COL_ENTERED;
        canvas_text(cv, X + G, Y + G, given ? FONT_VARIABLE_BOLD : FONT_VARIABLE, G,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, colour, text);
    } else if (s->pencil[i]) {
        int rows = (o + 2) / 3;
        if (rows < 2) rows = 2;
        for (int d = 1; d <= o; d++) {
            if (!(s->pencil[i] & digit_bit(d))) continue;
            int k = d - 1;
            char text[2] = {static_cast<char>('0' + d), 0};
            canvas_text(cv, X + T * ((k % 3) * 4 + 3) / 14, Y + T * ((k / 3) * 4 + 3) / (4 * rows + 2),
                        FONT_VARIABLE_BOLD, T / 3, ALIGN_HCENTRE | ALIGN_VCENTRE, COL_PENCIL,
                        text);
        }
    }

    for (int k = 0; k < 4; k++) {
        int c = corner_clue(o, x, y, k);
        if (c < 0 || !s->clues[c]) continue;
        const bool bad = flags & CORNERS[k].bad;
        int cx = CORNERS[k].dx > 0 ? X + T : X, cy = CORNERS[k].dy > 0 ? Y + T : Y;
        canvas_circle(cv, cx, cy, T / 3, bad ? COL_ERROR_BACK : COL_CLUE,
                      bad ? COL_ERROR_TEXT : COL_GRID);
        canvas_text(cv, cx, cy, FONT_VARIABLE_BOLD, T / 3, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    bad ? COL_ERROR_TEXT : COL_GRID, clue_text(v, s->clues[c]).c_str());
    }
    canvas_unclip(cv);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    mathrax_view *v = V(pv);
    const mathrax_state *s = S(ps);
    const digit_entry_ui *ui = U(pu);
    const int o = s->o, T = v->tile, G = T / 2;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->cheated));
    if (v->redraw_all) {
        canvas_fill_rect(cv, G, G - 1, o * T + 1, o * T + 1, COL_GRID);
        canvas_mark_dirty(cv, 0, 0, T + o * T, T + o * T);
    }
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const int i = y * o + x;
            int flags = s->flags[i];
            if (ui->hshow && ui->hx == x && ui->hy == y)
                flags += ui->hpencil ? SHOW_PENCIL : SHOW_HIGHLIGHT;
            // After a full background fill every cell is drawn again.
            if (!v->redraw_all && v->flags[i] == flags && v->digits[i] == s->digits[i] &&
                v->pencil[i] == s->pencil[i])
                continue;
            v->flags[i] = flags;
            v->digits[i] = s->digits[i];
            v->pencil[i] = s->pencil[i];
            draw_cell(cv, v, s, x, y, flags);
        }
    v->redraw_all = 0;
}

}  // namespace

const puzzle_ops mathrax = {
    "Mathrax",          // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<mathrax_params, puzzle_params>,  // params_copy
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
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,      //
    move_apply,         //
    40,                 // tile_size_preferred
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
