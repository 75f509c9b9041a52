// CrossNum's parameters, descriptions, positions, moves, the rule check, the
// solve move and the puzzle table.
#include "puzzles/crossnum/crossnum.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"

namespace {

// P and S turn the engine's opaque pointers into this puzzle's own records, and their opaque
// member turns them back. Functions with the engine's signatures cast on entry, so the helpers
// below can work on typed records.
constexpr record_cast<crossnum_params, puzzle_params> P;
constexpr record_cast<crossnum_state, puzzle_state> S;

const int TILE_PREFERRED = 48;
// Solving a typed game stops after this many search steps.
const int SOLVE_STEP_BUDGET = 10000000;

const char rules[] =
    "CrossNum is a cross-sum puzzle. The grid holds white squares and clue "
    "squares. Every row of two or more white squares that meet side by side is "
    "a run, and so is every such column; the clue square just left of an "
    "across run, or just above a down run, gives the run's sum.\n\n"
    "Write a number from 1 to 9 into every white square so that each run adds "
    "up to its sum and no number occurs twice in one run.\n\n"
    "In the odd/even variant the white squares are shaded like a chessboard: "
    "the white ones take odd numbers, the grey ones even numbers. In the unique "
    "variant, in addition, no two runs may use the same set of numbers.\n\n"
    "Pick a number on the keys and tap squares to write it in; a long tap "
    "pencils it instead. Or tap a square (a long tap for a pencil mark) and "
    "then press a number key. Clear empties a square; the Add key pencils "
    "every number into every empty square. Runs that break a rule are shown in "
    "grey.";

// Indexed by difficulty less one, so difficulty 2 reads "normal".
const char *const DIFFICULTY_NAMES[] = {"easy", "normal", "tricky", "hard", "extreme"};

// n is the side of the inner area, without the clue row and the clue column, so n = 5 means a 6x6
// grid. Texts, titles and settings show n + 1; less_one converts back.
crossnum_params *params_new(int n, int odd_even, int unique, int difficulty) {
    crossnum_params *p = record_new<crossnum_params>();
    p->n = n;
    p->odd_even = odd_even;
    p->unique = unique;
    p->max_number = CROSSNUM_MAX_NUMBER;
    p->difficulty = difficulty;
    return p;
}

puzzle_params *params_default() { return P.opaque(params_new(5, 0, 0, 2)); }

bool preset_at(int i, char **title, puzzle_params **params) {
    // Pairs of n and difficulty: {7, 4} gets the title "8x8, hard".
    static const int presets[7][2] = {{3, 1}, {5, 2}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {9, 3}};
    // Outside 0 to 6 neither title nor params is written, so the caller must look at the result
    // before using them.
    if (i < 0 || i >= 7) return false;
    crossnum_params *p = params_new(presets[i][0], 0, 0, presets[i][1]);
    char buf[64];
    const int d = p->difficulty;
    std::snprintf(buf, sizeof buf, "%dx%d%s, %s", p->n + 1, p->n + 1,
                  p->odd_even ? ", odd/even" : p->unique ? ", unique" : "",
                  d >= 1 && d <= 4 ? DIFFICULTY_NAMES[d - 1] : DIFFICULTY_NAMES[4]);
    *title = dup_string(buf);
    *params = P.opaque(p);
    return true;
}

// The decimal number at the start of text less one, without overflowing.
int less_one(const char *text) {
    const int v = decimal_value(text);
    return v == INT_MIN ? INT_MIN : v - 1;
}

// Reads the side, then an optional comma and largest number, an optional M or N, and an optional D
// with the difficulty: "6,9ND2" gives n = 5, largest number 9, unique, difficulty 2. No error is
// reported here. Size and largest number are stored as read, and params_check turns down the ones
// out of range.
void params_parse(puzzle_params *pp, const char *text) {
    crossnum_params *p = P(pp);
    p->n = less_one(text);
    const char *s = digits_end(text);
    p->odd_even = 0;
    p->unique = 0;
    p->max_number = CROSSNUM_MAX_NUMBER;
    // Stands when the text has no D part; a D number outside 1 to 5 ends up as 3 too.
    p->difficulty = 3;
    if (*s == ',') {
        p->max_number = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    // At most one letter is taken, so parsed parameters never have both variants switched on.
    if (*s == 'M' || *s == 'N') {
        (*s == 'M' ? p->odd_even : p->unique) = 1;
        s++;
    }
    if (*s != 'D') return;
    const int d = decimal_value(s + 1);
    p->difficulty = d >= 1 && d <= 5 ? d : 3;
}

// Writes the form params_parse reads. An n of 5 in odd/even mode at difficulty 4 becomes "6,9MD4",
// and parsing that gives the same record back.
char *params_format(const puzzle_params *pp, bool) {
    const crossnum_params *p = P(pp);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d%sD%d", p->n + 1, p->max_number,
                  p->odd_even ? "M" : p->unique ? "N" : "", p->difficulty);
    return dup_string(buf);
}

// The order of the items is shared with settings_apply, which picks them by index: 0 is the size,
// 1 the mode, 2 the difficulty. Change both together.
option_item *settings_form(const puzzle_params *pp) {
    const crossnum_params *p = P(pp);
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Grid size", OPT_TEXT, decimal_text(p->n + 1), 0};
    items[1] = {"Mode", OPT_CHOICE, const_cast<char *>(":Standard:Odd/even:Unique"),
                p->odd_even ? 1 : p->unique ? 2 : 0};
    // Choices count from 0 but difficulties from 1, hence the shift here and the + 1 in
    // settings_apply.
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky:Hard:Extreme"),
                p->difficulty - 1};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

// The size comes back as typed text, so the new record may hold a size out of range until
// params_check has seen it. The mode sets one variant or neither: value 2 gives odd_even 0 and
// unique 1. The largest number is not on the form and goes back to 9.
puzzle_params *settings_apply(const option_item *items) {
    crossnum_params *p = params_new(less_one(items[0].text ? items[0].text : ""),
                                    items[1].value == 1, items[1].value == 2, items[2].value + 1);
    return P.opaque(p);
}

// Returns null for acceptable parameters, otherwise the message to show. The limits are on n, one
// less than the side the messages speak of: n from 3 to 9 is a side from 4 to 10.
const char *params_check(const puzzle_params *pp, bool full) {
    const crossnum_params *p = P(pp);
    if (p->unique) {
        if (p->n < 3 || p->n > 9) return "In unique mode, grid size must be between 4 and 10";
    } else if (p->n < 3 || p->n > 11) {
        return "Grid size must be between 4 and 12";
    }
    // Masks, key rows and the run-length limit all follow the largest
    // number; nothing but 9 is ever written, and nothing else is safe.
    if (p->max_number != CROSSNUM_MAX_NUMBER) return "Largest number must be 9";
    if (p->difficulty < 1 || p->difficulty > 5) return "Unknown difficulty level";
    // A 3 x 3 inside rarely allows a unique grid as hard as Extreme with
    // the numbers' parities fixed or every run's set different: the search
    // for one can go on for minutes.  Games of those parameters can still
    // be typed in; only generation is refused.
    if (full && p->n == 3 && p->difficulty == 5 && (p->odd_even || p->unique))
        return "Extreme odd/even and unique puzzles need a grid size of at least 5";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions and positions

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, true)) return e;
    const crossnum_params *p = P(pp);
    // The clue row and column are described as well, so n = 3 needs 16 squares. "XV6V6V6H6cH6cH6c"
    // fills them: four clue squares on top, then three rows of one clue square and three white
    // ones.
    const int total = (p->n + 1) * (p->n + 1);
    const char *s = desc;
    // In odd/even mode the letter is required, since it decides which squares of the chessboard
    // pattern take odd numbers. It stands for no square and is not counted.
    if (p->odd_even) {
        if (*s != 'E' && *s != 'O') return "Expected 'O' or 'E' in the beginning when oddeven mode";
        s++;
    }
    int count = 0;
    // Stops as soon as the grid is full, so whatever is left of the text is caught after the loop
    // and not as an unexpected character.
    while (count < total) {
        const char c = *s;
        if (!c) return "Not enough data to fill grid";
        s++;
        if (c == 'X') {
            count++;
        } else if (c >= 'a' && c <= 'y') {
            // A letter stands for 1 to 25 white squares in a row, and such a stretch may run on
            // over the end of a grid row.
            count += c - 'a' + 1;
        } else if (c == 'B') {
            // B is a square with two sums, the across one first: "B12.7" is 12 across and 7 down.
            // The dot is needed to tell where the first number ends.
            if (!*s) return "Expected a '.' after number following 'B'";
            s = digits_end(s);
            if (*s != '.') return "Expected a '.' after number following 'B'";
            s = digits_end(s + 1);
            count++;
        } else if (c == 'H' || c == 'V') {
            s = digits_end(s);
            count++;
        } else {
            return "Unexpected character in grid description";
        }
    }
    // The count overshoots when the last letter covers more squares than remain: with 14 of 16
    // filled, a "c" makes it 17.
    if (count > total || *s) return "Too much data to fill grid";
    return nullptr;
}

// Takes over one reference to clues that the caller has already counted; the count is not raised
// here. The params pointer is borrowed from the clues, so it lives as long as they do. Filling
// values and marks is left to the caller: state_create sets them to empty, state_dup copies them.
crossnum_state *state_alloc(crossnum_clues *clues) {
    const size_t cells = static_cast<size_t>(clues->width) * clues->height;
    crossnum_state *s = static_cast<crossnum_state *>(safe_malloc(sizeof(crossnum_state)));
    s->params = clues->params;
    s->clues = clues;
    s->values = safe_array<int8_t>(cells);
    s->marks = safe_array<int>(cells);
    s->completed = 0;
    s->cheated = 0;
    return s;
}

crossnum_state *state_dup(const crossnum_state *s) {
    // Clues never change after state_create, so all positions of a game share one set, and copying
    // a position costs only its values and marks. The new reference must be counted, or the first
    // state released would free clues that the other still uses.
    s->clues->refcount++;
    crossnum_state *t = state_alloc(s->clues);
    const size_t cells = static_cast<size_t>(s->clues->width) * s->clues->height;
    std::memcpy(t->values, s->values, cells);
    std::memcpy(t->marks, s->marks, cells * sizeof(int));
    t->completed = s->completed;
    t->cheated = s->cheated;
    return t;
}

// Null is accepted, which solve_move relies on when a kept solution does not fit.
void state_release(crossnum_state *s) {
    if (!s) return;
    crossnum_clues *c = s->clues;
    // The last position using the clues frees them together with the parameters, to which every
    // one of those positions pointed.
    if (--c->refcount == 0) {
        safe_free(c->white);
        safe_free(c->across);
        safe_free(c->down);
        safe_free(c->params);
        safe_free(c);
    }
    safe_free(s->values);
    safe_free(s->marks);
    safe_free(s);
}

// Reads the number at *s and moves past its digits.
int read_sum(const char *&s) {
    const int v = decimal_value(s);
    s = digits_end(s);
    return v;
}

// Expects a description that desc_check has passed. The loop below is still bounded by both the
// grid and the text; squares the text does not reach stay clue squares without sums.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const crossnum_params *p = P(pp);
    const int w = p->n + 1, cells = w * w;
    crossnum_clues *c = static_cast<crossnum_clues *>(safe_malloc(sizeof(crossnum_clues)));
    c->refcount = 1;
    c->width = c->height = w;
    c->parity = 0;
    c->white = safe_array<uint8_t>(static_cast<size_t>(cells));
    c->across = safe_array<int>(static_cast<size_t>(cells));
    c->down = safe_array<int>(static_cast<size_t>(cells));
    // The game keeps its own copy of the parameters, released along with the clues, so it does not
    // depend on how long the caller keeps pp.
    c->params = P(record_copy<crossnum_params>(pp));
    for (int i = 0; i < cells; i++) {
        c->white[i] = 0;
        // -1 means no sum in that direction. Later code tests for sum < 0, so a sum of 0 would
        // count as a clue.
        c->across[i] = c->down[i] = -1;
    }
    crossnum_state *s = state_alloc(c);
    // All bits set makes each int8_t value -1, the mark of an empty square.
    std::memset(s->values, 0xff, static_cast<size_t>(cells));
    std::memset(s->marks, 0, static_cast<size_t>(cells) * sizeof(int));

    const char *t = desc;
    if (p->odd_even && *t) {
        // Parity 1 means that squares with an even x + y take odd numbers, parity 2 that those
        // with an odd x + y do; 0 leaves the parity free. Under 'O' the inner corner (1, 1)
        // therefore takes odd numbers.
        c->parity = *t == 'O' ? 1 : *t == 'E' ? 2 : 0;
        t++;
    }
    int pos = 0;
    while (pos < cells && *t) {
        const char ch = *t++;
        if (ch >= 'a' && ch <= 'y') {
            for (int k = ch - 'a' + 1; k > 0 && pos < cells; k--) c->white[pos++] = 1;
        } else if (ch == 'X') {
            pos++;
        } else if (ch == 'H') {
            c->across[pos++] = read_sum(t);
        } else if (ch == 'V') {
            c->down[pos++] = read_sum(t);
        } else if (ch == 'B') {
            // Both sums belong to the same square, so pos moves on only with the second one.
            c->across[pos] = read_sum(t);
            if (*t == '.') t++;
            c->down[pos++] = read_sum(t);
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// The marks an empty white cell may hold: every number it may take.
int full_marks(const crossnum_clues *c, int x, int y) {
    // Bit v stands for number v and bit 0 is unused. With a maximum of 9, (2 << 9) - 2 = 1022 sets
    // bits 1 to 9. For odd squares 1024 / 3 = 341, shifted to 682, sets bits 1, 3, 5, 7 and 9; for
    // even ones 512 / 3 = 170, shifted to 340, sets bits 2, 4, 6 and 8.
    const int max = CROSSNUM_MAX_NUMBER;
    if (!c->parity) return (2 << max) - 2;
    return crossnum_takes_odd(c->parity, x, y) ? ((2 << max) / 3) << 1 : ((1 << max) / 3) << 1;
}

// Whether v may stand in the white cell at (x, y): 1 to 9, of the cell's
// parity in the odd/even variant.
bool number_fits(const crossnum_clues *c, int x, int y, int v) {
    // The range test comes first, so v is positive when its remainder is taken, and an empty
    // square's -1 is refused.
    if (v < 1 || v > CROSSNUM_MAX_NUMBER) return false;
    return !c->parity || (v % 2 == 1) == crossnum_takes_odd(c->parity, x, y);
}

// "%d,%d,%d" filling the whole text.
bool read_triple(const char *s, int *a, int *b, int *c) {
    if (!decimal_read(&s, a) || *s++ != ',') return false;
    if (!decimal_read(&s, b) || *s++ != ',') return false;
    return decimal_read(&s, c) && !*s;
}

// The position an "S" text gives, or null when the text does not fit the
// grid: a digit of the cell's kind at every white cell.
crossnum_state *apply_solution(const crossnum_state *s0, const char *text) {
    // The text is an S and one character for each square of the whole grid, clue squares included,
    // so a 4x4 grid needs 17 characters. Characters at clue squares are ignored. The length is
    // tested before any square is read, which keeps text[i + 1] inside the text.
    const crossnum_clues *c = s0->clues;
    const int w = c->width, cells = w * w;
    if (text[0] != 'S' || std::strlen(text) != static_cast<size_t>(cells) + 1) return nullptr;
    for (int i = 0; i < cells; i++)
        if (c->white[i] && !number_fits(c, i % w, i / w, text[i + 1] - '0')) return nullptr;
    // The copy is made after the whole text has passed, so a refusal leaves nothing to release.
    crossnum_state *s = state_dup(s0);
    for (int i = 0; i < cells; i++)
        if (c->white[i]) s->values[i] = static_cast<int8_t>(text[i + 1] - '0');
    s->cheated = 1;
    // Fitting the squares does not make the text a solution: sums and repeats are judged here, and
    // solve_move reads this flag to decide whether a kept solution will do.
    s->completed = crossnum_check(s, nullptr) ? 0 : 1;
    return s;
}

// Returns a new position and leaves the old one untouched, or null for a move that does not parse
// or fit. "R2,3,7" writes 7 at x = 2, y = 3 and "R2,3,-1" empties that square; "P2,3,7" toggles
// the pencil mark 7 and "P2,3,-1" clears all marks there. A lone "M" pencils the empty squares,
// and "S" carries a solution.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const crossnum_state *s0 = S(ps);
    const crossnum_clues *c = s0->clues;
    const int w = c->width;
    const char letter = move[0];
    if (letter == 'S') return S.opaque(apply_solution(s0, move));
    // Existing marks in empty squares are replaced by the full set, not added to. Filled squares
    // keep theirs, and no value changes, so the copied completed flag still holds.
    if (letter == 'M' && !move[1]) {
        crossnum_state *s = state_dup(s0);
        for (int i = 0; i < w * w; i++)
            if (c->white[i] && s->values[i] < 0) s->marks[i] = full_marks(c, i % w, i / w);
        return S.opaque(s);
    }
    if (letter != 'R' && letter != 'P') return nullptr;
    int x, y, v;
    if (!read_triple(move + 1, &x, &y, &v)) return nullptr;
    // The range tests must stay ahead of the white test, which uses x and y as an index.
    if (x < 0 || x >= w || y < 0 || y >= w || !c->white[y * w + x]) return nullptr;
    // A number entered must be one the cell can take; no 0, and in the
    // odd/even variant none of the other parity.  Marks may be toggled
    // freely, and a mark of 0 changes nothing.
    if (letter == 'R' ? v != -1 && !number_fits(c, x, y, v) : v < -1 || v > CROSSNUM_MAX_NUMBER)
        return nullptr;
    // Nothing can fail from here on, so the copy always reaches the caller. Writing a number
    // leaves the square's marks in place, and they are there again once it is emptied.
    crossnum_state *s = state_dup(s0);
    const int i = y * w + x;
    if (letter == 'R')
        s->values[i] = static_cast<int8_t>(v);
    else if (v == -1)
        s->marks[i] = 0;
    else if (v > 0)
        s->marks[i] ^= 1 << v;
    // Worked out afresh each time, so changing a number in a solved grid takes the solved state
    // away again.
    s->completed = crossnum_check(s, nullptr) ? 0 : 1;
    s->cheated = 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) {
    return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING;
}

// ---------------------------------------------------------------------------
// Solve move

// The solver's board for a game's clues: a cell for every white inner
// position, a run for every sum.  False when a white cell lies in the top
// row or the left column, where the search never looks.
bool board_from_clues(crossnum_board *b, const crossnum_clues *c) {
    // The board covers the n x n inner area only, so grid square (x, y) is board index (y - 1) * n
    // + (x - 1). With n = 5, square (2, 3) is position 20 in the grid and 11 on the board.
    // Rejecting white squares in row 0 and column 0 first keeps these indices from going negative.
    const int n = b->n, w = n + 1;
    for (int i = 0; i < w * w; i++)
        if (c->white[i] && (i < w || i % w == 0)) return false;
    // All cells must exist before the runs are built, since the runs take pointers to them from
    // b->cells.
    for (int y = 1; y <= n; y++)
        for (int x = 1; x <= n; x++)
            if (c->white[y * w + x]) crossnum_cell_new(b, (y - 1) * n + (x - 1));
    for (int pos = 0; pos < w * w; pos++) {
        if (c->white[pos]) continue;
        const int x = pos % w, y = pos / w;
        // Direction 1 is across and 0 is down, the same numbering as in cell->run and in
        // crossnum_check.
        for (int dir = 1; dir >= 0; dir--) {
            const int sum = dir ? c->across[pos] : c->down[pos];
            // An across sum in the top row or a down sum in the left column has no white squares
            // to cover, so it makes no run.
            if (sum < 0 || (dir ? y == 0 : x == 0)) continue;
            std::vector<crossnum_cell *> cells;
            for (int k = 1;; k++) {
                const int xx = dir ? x + k : x, yy = dir ? y : y + k;
                // A run ends at the grid's edge or at the next clue square. Runs in one direction
                // thus never overlap, and a cell's run[dir] is set at most once.
                if (xx > n || yy > n || !c->white[yy * w + xx]) break;
                cells.push_back(b->cells[static_cast<size_t>((yy - 1) * n + (xx - 1))].get());
            }
            crossnum_run *r = crossnum_run_new(static_cast<int>(cells.size()), dir, sum);
            r->cells = cells;
            for (crossnum_cell *cell : cells) cell->run[dir] = r;
            b->runs.emplace_back(r);
        }
    }
    return true;
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *aux,
                 const char **error) {
    const crossnum_state *initial = S(s0);
    // The solution kept from generation, when it solves this game.
    if (aux) {
        // The kept solution is tried on a scratch position, which is released either way. The text
        // already is an "S" move, so a copy of it can be returned and the search is skipped.
        crossnum_state *t = apply_solution(initial, aux);
        const bool good = t && t->completed;
        state_release(t);
        if (good) return dup_string(aux);
    }
    crossnum_board *b = crossnum_board_new(initial->params);
    b->steps = 0;
    b->solution_cap = 2;
    b->step_budget = SOLVE_STEP_BUDGET;
    // The parameters tell only that the odd/even variant is on; which squares take odd numbers
    // comes from the description's letter, held in the clues.
    b->parity = initial->clues->parity;
    char *move = nullptr;
    if (!board_from_clues(b, initial->clues)) {
        *error = "Game is not correctly formed";
    } else {
        crossnum_board_reset(b);
        if (!crossnum_layout_ok(b)) {
            *error = "Game is not correctly formed";
        } else {
            // The result serves two ends: above 0 it can mean that a solution was written to
            // b->text, and at the step budget or beyond it means the search was cut short. The
            // text is therefore tested first, and the budget only when no move came of it.
            const int found = crossnum_search(b);
            // A search cut short by its budget may still have written a
            // solution; with nothing written it has failed.
            if (found > 0 && !b->text.empty())
                move = dup_string(b->text.c_str());
            else if (found >= b->step_budget)
                *error = "Solver ran out of steps";
            else
                *error = "No solution found";
        }
    }
    // The move was copied out of b->text beforehand, because the board goes away here on success
    // and failure alike.
    crossnum_board_free(b);
    return move;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rule check

bool crossnum_takes_odd(int parity, int x, int y) { return (x + y + (parity == 1 ? 1 : 0)) % 2 == 1; }

// Returns true while the position is wrong or a run is unfinished, so callers store the opposite
// as completed. With flags, an array of one int per grid square, it also marks what breaks a rule:
// the clue square for a sum, the white squares for repeats. Empty squares make the result true
// without being marked.
bool crossnum_check(const crossnum_state *s, int *flags) {
    const crossnum_clues *c = s->clues;
    const int w = c->width, cells = w * w;
    if (flags) std::fill(flags, flags + cells, 0);
    const bool unique = s->params->unique != 0;
    bool wrong = false;

    // A full run's number set with where its cells lie.
    struct recorded {
        // set has bit v - 1 for number v, one lower than the pencil marks use. first, step and
        // length let the squares be found again for marking.
        int set, first, step, length;
    };
    std::vector<recorded> sets;

    for (int dir = 1; dir >= 0; dir--) {
        const int flag = dir ? CROSSNUM_ERR_ACROSS : CROSSNUM_ERR_DOWN;
        const int step = dir ? 1 : w;
        for (int a = 0; a < w; a++)
            for (int b = 0; b < w; b++) {
                // Across: rows a, positions b; down: columns a, positions b.
                const int x = dir ? b : a, y = dir ? a : b, pos = y * w + x;
                if (c->white[pos]) continue;
                const int sum = dir ? c->across[pos] : c->down[pos];
                if (sum < 0) continue;
                // The length is bounded by the coordinate and not by pos alone; otherwise an
                // across run at the right edge would carry on into the next row.
                int length = 0;
                while ((dir ? x : y) + length + 1 < w && c->white[pos + (length + 1) * step]) length++;
                // r is what remains of the sum and never drops below 0, since a number larger than
                // r is not subtracted. With sum 10 and numbers 7 and 5, r goes to 3, then 5 > 3
                // marks the clue. This also shows up in a run that still has empty squares.
                int r = sum, seen = 0;
                bool error = false, empty = false;
                for (int k = 1; k <= length; k++) {
                    const int v = s->values[pos + k * step];
                    if (v < 1 || v > CROSSNUM_MAX_NUMBER) {
                        empty = true;
                        continue;
                    }
                    const int bit = 1 << (v - 1);
                    // A repeat marks every square of the run holding that number, the earlier one
                    // included, and still counts towards the sum: 4, 4, 2 under sum 10 brings r to
                    // 0 but leaves error set.
                    if (seen & bit) {
                        error = true;
                        if (flags)
                            for (int j = 1; j <= length; j++)
                                if (s->values[pos + j * step] == v) flags[pos + j * step] |= CROSSNUM_ERR_CELL;
                        if (v > r) {
                            if (flags) flags[pos] |= flag;
                        } else {
                            r -= v;
                        }
                    } else if (v > r) {
                        error = true;
                        if (flags) flags[pos] |= flag;
                    } else {
                        r -= v;
                    }
                    seen |= bit;
                }
                if (empty) {
                    wrong = true;
                    // An unfinished run is not blamed for a sum still too small, nor is its number
                    // set compared with others.
                    continue;
                }
                // Full runs are recorded even when their sum is wrong, so equal sets are shown
                // regardless.
                if (unique) sets.push_back({seen, pos + step, step, length});
                if (r != 0) {
                    if (flags) flags[pos] |= flag;
                    wrong = true;
                }
                // Needed besides the test of r: with sum 7 and numbers 7 and 2, r is 0 when the 2
                // fails to fit, and it stays 0.
                if (error) wrong = true;
            }
    }

    if (unique) {
        // Sorting puts equal sets side by side, across and down runs mixed. The order of the
        // numbers does not matter: 1, 3 and 3, 1 both give set 5.
        std::sort(sets.begin(), sets.end(),
                  [](const recorded &p, const recorded &q) { return p.set < q.set; });
        for (size_t i = 0; i < sets.size();) {
            size_t j = i;
            while (j < sets.size() && sets[j].set == sets[i].set) j++;
            if (j - i > 1) {
                wrong = true;
                // All runs of the group are marked, as none of them is more at fault than the
                // others.
                if (flags)
                    for (size_t k = i; k < j; k++)
                        for (int m = 0; m < sets[k].length; m++)
                            flags[sets[k].first + m * sets[k].step] |= CROSSNUM_ERR_CELL;
            }
            i = j;
        }
    }
    return wrong;
}

// The entries are matched to the engine's fields by position, so their order must follow the
// declaration of puzzle_ops; the names at the right are only notes. Positions have their own copy
// and free functions because they hold separate arrays and share counted clues, while parameters
// use the generic record functions.
const puzzle_ops crossnum = {
    "CrossNum",                  // title
    nullptr,                     // help_key
    nullptr,                     // short_key
    rules,                       // rules_text
    params_default,              //
    preset_at,                   //
    nullptr,                     // preset_tree
    params_parse,                //
    params_format,               //
    record_free,                 // params_free
    record_copy<crossnum_params, puzzle_params>,  // params_copy
    1,                           // has_settings
    settings_form,               //
    settings_apply,              //
    params_check,                //
    crossnum_desc_generate,      // desc_generate
    desc_check,                  //
    state_create,                //
    state_copy,                  //
    state_free,                  //
    1,                           // has_solver
    solve_move,                  //
    0,                           // has_text_form
    nullptr,                     // text_form_ready
    nullptr,                     // text_form
    crossnum_ui_create,          // ui_create
    record_free,                 // ui_free
    puzzle_no_ui_save,           // ui_save
    puzzle_no_ui_restore,        // ui_restore
    crossnum_key_list,           // key_list
    puzzle_no_ui_after_change,   // ui_after_change
    crossnum_input_to_move,      // input_to_move
    move_apply,                  //
    TILE_PREFERRED,              // tile_size_preferred
    crossnum_size_for_tile,      // size_for_tile
    crossnum_view_set_tile,      // view_set_tile
    crossnum_colour_table,       // colour_table
    crossnum_view_create,        // view_create
    crossnum_view_free,          // view_free
    crossnum_view_redraw,        // view_redraw
    puzzle_no_duration,          // anim_duration
    puzzle_no_duration,          // flash_duration
    nullptr,                     // cursor_box
    crossnum_key_lit,            // key_lit
    outcome,                     //
    0,                           // reserved
    nullptr,                     // print_extent
    nullptr,                     // print_draw
    1,                           // wants_status_line
    0,                           // is_clocked
    puzzle_timing_running,       // game_timing_state
    PF_ALT_BUTTON,               // behaviour_flags
};
