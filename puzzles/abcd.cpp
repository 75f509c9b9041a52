// ABCD: a letter-placement puzzle.  Every cell of a w x h grid holds one of
// the first n letters; numbers outside the grid count each letter in each
// row and column; equal letters never share a side (nor a corner, in the
// no-diagonal variant).  No letter is given: the counts alone decide.
#include "puzzles/abcd.h"

#include <algorithm>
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
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

// Generates, solves, checks, plays and draws the letter grid, and hands these functions to the
// front end through the ops table at the end. Clues, marks and flags are flat arrays, with a
// line's letters stored side by side. The pencil array does double duty: player's marks in a game,
// remaining candidates in the solver and the generator. The generator fills a random grid, counts
// its letters into clues, and keeps it if the solver succeeds from those clues alone. In play,
// input_to_move writes a move as text, move_apply applies it to a copy, and view_redraw repaints
// what differs from the last drawing.
const abcd_params abcd_presets[7] = {
    {4, 4, 4, false, false}, {4, 4, 4, false, true}, {5, 5, 4, false, true},
    {6, 6, 4, false, true},  {7, 7, 3, false, true}, {7, 7, 4, false, true},
    {7, 7, 5, false, true},
};

namespace {

const int TILE_PREFERRED = 36;
const int NPRESETS = 7;
const int DEFAULT_PRESET = 2;
// Lies above every letter index, as n is at most 9, so one int can carry either a letter or the
// clear choice. cell_move turns it into '-' in the move text.
const int CLEAR = 127;  // the selected "letter" that empties cells
const int NO_LETTER = -1;

// The interface state is the digit-entry record; its sticky choice holds
// the letter selected for letter-first entry: 0 .. n - 1, CLEAR, or
// NO_LETTER.
struct abcd_view {
    int tile;
    bool no_diagonal;
    int w, h, n;
    bool started;  // the letter headings are drawn
    // The flags arrays hold what a square should show now, the drawn arrays what was last painted
    // there. view_redraw compares the two to leave unchanged squares alone.
    int *clue_flags, *clue_drawn;  // (w + h) * n
    int *cell_flags, *cell_drawn;  // w * h
    unsigned char *letter_drawn;   // w * h
    unsigned char *pencil_drawn;   // w * h * n
};

// Clue flags.
enum { CLUE_DONE = 2, CLUE_ERROR = 4 };
// Cell flags: the highlight, then the clashes with a neighbour.
enum {
    CELL_HIGHLIGHT = 0x01,
    CELL_PENCIL_HIGHLIGHT = 0x02,
    CELL_CLASH_VERTICAL = 0x08,
    CELL_CLASH_HORIZONTAL = 0x10,
    CELL_CLASH_DIAGONAL = 0x20,
    CELL_CLASH_ANTIDIAGONAL = 0x40,
    // Covers the four clash bits and neither highlight bit, so abcd_clash_flags can wipe old
    // clashes while the highlight set just before it in view_redraw stays.
    CELL_ERROR_BITS = 0x7c,
};

constexpr record_cast<abcd_params, puzzle_params> P;
constexpr record_cast<abcd_grid, puzzle_state> S;
constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<abcd_view, puzzle_view> V;
puzzle_state *PS(abcd_grid *g) { return S.opaque(g); }

// One clue per line and letter, all row clues before all column clues. A 5x5 grid with 4 letters
// has (5 + 5) * 4 = 40.
int clue_count(int w, int h, int n) { return (w + h) * n; }
int clue_count(const abcd_grid *g) { return clue_count(g->w, g->h, g->n); }
// This order is also the order of numbers in a description and the index in a "D" move, so
// changing it changes what saved games mean. With 5 rows and 4 letters, letter 1 of row 3 is at 3
// * 4 + 1 = 13.
int row_clue(const abcd_grid *g, int y, int letter) { return y * g->n + letter; }
// Column clues start after the h * n row clues: with 5 rows and 4 letters, letter 2 of column 2 is
// at (5 + 2) * 4 + 2 = 30.
int column_clue(const abcd_grid *g, int x, int letter) { return (g->h + x) * g->n + letter; }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Fill every square of the grid with one of the letters shown in the "
    "corner (A, B, C and so on).\n\n"
    "The numbers to the left of each row tell how many times each letter "
    "appears in that row, one column of numbers per letter; the numbers above "
    "each column do the same for the column. Where a number is missing, that "
    "letter may appear there any number of times.\n\n"
    "Two squares that share a side never hold the same letter. In the "
    "variant without diagonal touching, two squares that meet only at a "
    "corner must differ too.\n\n"
    "Tap a square, then a letter key, to write the letter there, or the clear "
    "key to empty it. A long tap on a square, then letter keys, writes small "
    "pencil marks instead, and the clear key removes them. You can also press "
    "a letter key first and then tap squares to fill them with it, or long-tap "
    "empty squares to pencil it. Add pencils every letter into every empty "
    "square. Tap a number to grey it out once you have dealt with it. A number "
    "turns dark when its row or column already holds too many of its letter, "
    "or has too few empty squares left to reach it; letters that touch their "
    "twin are shown on dark squares.";

puzzle_params *params_new(const abcd_params &from) {
    abcd_params *p = record_new<abcd_params>();
    *p = from;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(abcd_presets[DEFAULT_PRESET]); }

// Returns false past either end of the list. On success both the title and the parameter record
// are new allocations handed to the caller.
bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= NPRESETS) return false;
    const abcd_params &p = abcd_presets[i];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d, %d letters %s", p.w, p.h, p.n,
                  p.no_diagonal ? "No diagonals" : p.remove_clues ? "Hard" : "Easy");
    *title = dup_string(buf);
    *params = params_new(p);
    return true;
}

// Reads text such as "5x6n4DR": width 5, height 6, 4 letters, no diagonal touching, clues removed.
// Ranges are not judged here; check_params does that.
void params_parse(puzzle_params *pp, const char *text) {
    abcd_params *p = P(pp);
    // The first number sets both sides, so "7n4" means a 7x7 grid. An "x" part then replaces the
    // height.
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        p->h = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    // Without an "n" part the letter count already in the record stays.
    if (*s == 'n') {
        p->n = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    p->no_diagonal = *s == 'D';
    // D has to be stepped over before R is looked for, so the two are recognised in this order,
    // the one params_format writes.
    if (*s == 'D') s++;
    p->remove_clues = *s == 'R';
}

// R is written for the full form alone: removing clues affects how a game is generated, while a
// finished description already carries the clues that remain.
char *params_format(const puzzle_params *pp, bool full) {
    const abcd_params *p = P(pp);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%dn%d%s%s", p->w, p->h, p->n, p->no_diagonal ? "D" : "",
                  full && p->remove_clues ? "R" : "");
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const abcd_params *p = P(pp);
    // The size form supplies items 0 and 1, width and height; the three puzzle settings follow
    // from index 2. settings_apply reads the same positions, so the two must change together.
    option_item *items = grid_size_form(p->w, p->h, 3);
    items[2] = {"Letters", OPT_TEXT, decimal_text(p->n), 0};
    items[3] = {"Remove clues", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->remove_clues);
    items[4] = {"Allow diagonal touching", OPT_TOGGLE, nullptr, 0};
    // The form asks whether touching is allowed while the record stores that it is forbidden, so
    // the value is inverted here and inverted back in settings_apply.
    option_set_toggle(items[4], !p->no_diagonal);
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    abcd_params p;
    // A missing text becomes 0, which check_params then refuses as too small.
    p.w = items[0].text ? decimal_value(items[0].text) : 0;
    p.h = items[1].text ? decimal_value(items[1].text) : 0;
    p.n = items[2].text ? decimal_value(items[2].text) : 0;
    p.remove_clues = option_toggle(items[3]);
    p.no_diagonal = !option_toggle(items[4]);
    return params_new(p);
}

const char *check_params(const abcd_params *p) {
    if (p->w < 3) return "Width must be at least 3";
    if (p->h < 3) return "Height must be at least 3";
    if (p->w > 12) return "Width must be no more than 12";
    if (p->h > 12) return "Height must be no more than 12";
    if (p->n < 3)
        return p->no_diagonal ? "Letters for Diagonal mode must be at least 5"
                              : "Letters must be at least 3";
    if (p->n < 5 && p->no_diagonal) return "Letters for Diagonal mode must be at least 5";
    if (p->n > 9) return "Letters must be no more than 9";
    return nullptr;
}

// The generator draws whole grids until the solver can do them, and the
// share of grids it can do falls steeply with the number of cells.  Above
// these cell counts the median wait on a desktop machine passes 7 s, and
// some games take more than a minute (9 x 9 with 7 letters: a median of a
// minute), while at the counts allowed the medians stay below 7 s and no
// measured game took more than 22 s; index n - 3.
const int MAX_CELLS[7] = {144, 99, 84, 77, 72, 77, 77};
// The two zeros for 3 and 4 letters are not reached, since check_params refuses fewer than 5
// letters in this variant first.
const int MAX_CELLS_NO_DIAGONAL[7] = {0, 0, 121, 96, 84, 84, 84};

// The full check is the one for generating: it refuses what would never
// finish as well.  A game given by its description is read at any size.
const char *params_check(const puzzle_params *pp, bool full) {
    const abcd_params *p = P(pp);
    // Must come before the table lookup: it guarantees n is 3 to 9, so n - 3 stays within the
    // seven entries.
    if (const char *e = check_params(p)) return e;
    const int *limit = p->no_diagonal ? MAX_CELLS_NO_DIAGONAL : MAX_CELLS;
    // For example 9x9 with 7 letters is 81 cells against a limit of 72 and is refused, while 8x9
    // is exactly 72 and passes.
    if (full && p->w * p->h > limit[p->n - 3]) return "Too many cells for this many letters";
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid record, rules and solver

namespace {

// Every cell empty with every pencil flag set, every clue 0, no marks.
void grid_reset(abcd_grid *g) {
    const size_t cells = static_cast<size_t>(g->w) * g->h;
    const size_t clues = static_cast<size_t>(g->w + g->h) * g->n;
    std::memset(g->grid, ABCD_EMPTY, cells);
    // A set flag means the letter is still possible in that cell. The solver and the generator
    // both start from this state and strike flags out.
    std::memset(g->pencil, 1, cells * g->n);
    std::memset(g->clues, 0, clues * sizeof(int));
    std::memset(g->done, 0, clues);
    g->completed = false;
    g->cheated = false;
}

}  // namespace

// Returns a record owned by the caller, to be released with abcd_free. The sizes are stored before
// grid_reset runs because it computes the array lengths from them. The pencil flags come out all
// set, so state_create has to clear them for a player.
abcd_grid *abcd_new(int w, int h, int n, bool no_diagonal) {
    abcd_grid *g = static_cast<abcd_grid *>(safe_malloc(sizeof(abcd_grid)));
    const size_t cells = static_cast<size_t>(w) * h, clues = static_cast<size_t>(w + h) * n;
    g->w = w;
    g->h = h;
    g->n = n;
    g->no_diagonal = no_diagonal;
    g->grid = safe_array<unsigned char>(cells);
    g->pencil = safe_array<unsigned char>(cells * n);
    g->clues = safe_array<int>(clues);
    g->done = safe_array<unsigned char>(clues);
    grid_reset(g);
    return g;
}

// A deep copy that shares no array with its source, which lets move_apply change the result freely
// while the earlier state stays as it was.
abcd_grid *abcd_copy(const abcd_grid *g) {
    abcd_grid *c = abcd_new(g->w, g->h, g->n, g->no_diagonal);
    const size_t cells = static_cast<size_t>(g->w) * g->h;
    const size_t clues = static_cast<size_t>(clue_count(g));
    std::memcpy(c->grid, g->grid, cells);
    std::memcpy(c->pencil, g->pencil, cells * g->n);
    std::memcpy(c->clues, g->clues, clues * sizeof(int));
    std::memcpy(c->done, g->done, clues);
    c->completed = g->completed;
    c->cheated = g->cheated;
    return c;
}

void abcd_free(abcd_grid *g) {
    if (!g) return;
    safe_free(g->grid);
    safe_free(g->pencil);
    safe_free(g->clues);
    safe_free(g->done);
    safe_free(g);
}

// Writes a letter and strikes out what it rules out: the other letters in this cell, and this
// letter in the neighbours that may not repeat it. The coordinates and the letter must be in
// range, as they index the arrays directly. Marks are cleared but not restored, so this suits
// filling a grid, not undoing.
void abcd_place(abcd_grid *g, int x, int y, int letter, int *remaining) {
    const int w = g->w, h = g->h, n = g->n;
    const int i = y * w + x;
    g->grid[i] = static_cast<unsigned char>(letter);
    for (int k = 0; k < n; k++)
        if (k != letter) g->pencil[i * n + k] = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            if (dx == 0 && dy == 0) continue;
            // Corner neighbours count in the no-diagonal variant alone; side neighbours count in
            // both.
            if (dx != 0 && dy != 0 && !g->no_diagonal) continue;
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
            g->pencil[(yy * w + xx) * n + letter] = 0;
        }
    // The generator passes null, having no clues yet. The solver passes the number of each letter
    // still to be placed in each line.
    if (remaining) {
        int &r = remaining[row_clue(g, y, letter)];
        // -1 means the clue is missing or already used up, and must not be counted down. A count
        // that reaches 0 here is picked up by the next pass of abcd_solver, which strikes the
        // letter from the rest of the line.
        if (r != -1) r--;
        int &c = remaining[column_clue(g, x, letter)];
        if (c != -1) c--;
    }
}

// Deduces placements of one letter in each row or column from how tightly it fits, since equal
// letters may not be side by side. Returns whether any cell was filled, so the solver knows if
// another round is worthwhile.
bool abcd_runs(abcd_grid *g, int *remaining, bool columns, int letter) {
    const int w = g->w, n = g->n;
    const int lines = columns ? g->w : g->h, len = columns ? g->h : g->w;
    bool placed = false;
    for (int line = 0; line < lines; line++) {
        const int need = remaining[columns ? column_clue(g, line, letter) : row_clue(g, line, letter)];
        // Nothing left to place, or no clue to reason from.
        if (need == 0 || need == -1) continue;
        // Lets one loop walk both directions: a row starts at line * w and steps by 1, a column
        // starts at line and steps by w.
        const int first = columns ? line : line * w, step = columns ? w : 1;
        auto open = [&](int k) {
            const int i = first + k * step;
            return g->grid[i] == ABCD_EMPTY && g->pencil[i * n + letter];
        };
        // Room for the letter: half of every run of open cells, rounded up.
        int room = 0;
        for (int k = 0; k < len;) {
            if (!open(k)) {
                k++;
                continue;
            }
            const int start = k;
            while (k < len && open(k)) k++;
            // A run of 5 can hold the letter 3 times and a run of 4 twice, so a line with both has
            // room for 6 - 1 = 5.
            room += (k - start + 1) / 2;
        }
        // With more room than needed, no run is forced, and with less the line cannot be
        // completed. Neither case is decided here; the solver's final check reports the failure.
        if (need != room) continue;
        // Just enough room: every run of odd length takes the letter on its
        // first, third, fifth ... cell.  Placing takes the letter from the
        // cells between, so the runs are found again from the same start.
        for (int k = 0; k < len;) {
            if (!open(k)) {
                k++;
                continue;
            }
            int end = k;
            while (end < len && open(end)) end++;
            // An odd run filled to its maximum has a single arrangement: 5 cells with 3 letters
            // means cells 0, 2 and 4. An even run has several, as 2 cells with 1 letter can use
            // either, so it is left alone.
            if ((end - k) % 2 == 1) {
                for (int j = k; j < end; j += 2) {
                    const int i = first + j * step;
                    abcd_place(g, i % w, i / w, letter, remaining);
                }
                placed = true;
            }
            // The end was measured before placing, so the scan resumes beyond the whole run even
            // though its cells are no longer open.
            k = end;
        }
    }
    return placed;
}

namespace {

// For every row (or column) and letter with a clue: -1 when some line holds
// more of the letter than its clue, else 1 when some line holds fewer, else 0.
int abcd_line_counts(const abcd_grid *g, bool columns) {
    const int w = g->w, h = g->h, n = g->n;
    const int lines = columns ? w : h, len = columns ? h : w;
    bool short_of = false;
    std::vector<int> count(static_cast<size_t>(n));
    for (int line = 0; line < lines; line++) {
        std::fill(count.begin(), count.end(), 0);
        for (int k = 0; k < len; k++) {
            const int v = g->grid[columns ? k * w + line : line * w + k];
            // ABCD_EMPTY is not a letter index and fails this test, so empty cells are not
            // counted.
            if (v < n) count[v]++;
        }
        for (int letter = 0; letter < n; letter++) {
            const int c = g->clues[columns ? column_clue(g, line, letter) : row_clue(g, line, letter)];
            // A missing clue accepts any count.
            if (c == -1) continue;
            // Too many outranks too few, so this returns at once, while a shortage is remembered
            // until every line has been looked at.
            if (count[letter] > c) return -1;
            if (count[letter] < c) short_of = true;
        }
    }
    return short_of ? 1 : 0;
}

}  // namespace

// Returns -1 when a rule is already broken, 1 when nothing is broken but the grid is unfinished,
// and 0 when it is solved. The solver, read_solution and move_apply all take 0 as the test of a
// correct grid.
int abcd_check(const abcd_grid *g) {
    const int w = g->w, h = g->h;
    const int rows = abcd_line_counts(g, false), columns = abcd_line_counts(g, true);
    if (rows == -1 || columns == -1) return -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int v = g->grid[y * w + x];
            if (v == ABCD_EMPTY) continue;
            // No test for yy < 0 is needed, because callers look at the same row or the one below.
            auto same = [&](int xx, int yy) {
                return xx >= 0 && xx < w && yy < h && g->grid[yy * w + xx] == v;
            };
            // Looking right and down, and to the two lower corners in the no-diagonal variant,
            // meets each touching pair once.
            if (same(x + 1, y) || same(x, y + 1)) return -1;
            if (g->no_diagonal && (same(x + 1, y + 1) || same(x - 1, y + 1))) return -1;
        }
    if (rows == 1 || columns == 1) return 1;
    // Needed even when all counts fit: where clues are missing, an empty cell need not leave any
    // line short.
    for (int i = 0; i < w * h; i++)
        if (g->grid[i] == ABCD_EMPTY) return 1;
    return 0;
}

// Solves by forced steps without guessing, and returns 0 when solved, 1 when stuck and -1 on a
// contradiction. As each step is forced, a result of 0 also means the solution is the sole one.
// The grid must come fresh from abcd_new or grid_reset: with its pencil flags cleared, as in a
// player's state, the first empty cell would look impossible.
int abcd_solver(const int *clues, abcd_grid *g) {
    const int w = g->w, h = g->h, n = g->n, nclues = clue_count(g);
    // abcd_check at the end compares with g->clues, so the real clues are stored there while the
    // working counts go down in a separate copy.
    std::memcpy(g->clues, clues, static_cast<size_t>(nclues) * sizeof(int));
    std::vector<int> remaining(clues, clues + nclues);
    int *rem = remaining.data();
    bool dead;
    for (;;) {
        bool progress = false;
        dead = false;

        // A letter a line has all it needs of goes from the line's candidates.
        for (int letter = 0; letter < n; letter++) {
            for (int y = 0; y < h; y++) {
                int &r = rem[row_clue(g, y, letter)];
                if (r != 0) continue;
                // Marks the clue as dealt with, so the same line is not reported as progress on
                // the next pass. Without it the loop would not end.
                r = -1;
                for (int x = 0; x < w; x++) g->pencil[(y * w + x) * n + letter] = 0;
                progress = true;
            }
            for (int x = 0; x < w; x++) {
                int &r = rem[column_clue(g, x, letter)];
                if (r != 0) continue;
                r = -1;
                for (int y = 0; y < h; y++) g->pencil[(y * w + x) * n + letter] = 0;
                progress = true;
            }
        }

        // A cell with one candidate left takes it.
        for (int i = 0; i < w * h; i++) {
            if (g->grid[i] != ABCD_EMPTY) continue;
            int count = 0, last = 0;
            for (int k = 0; k < n; k++)
                if (g->pencil[i * n + k]) {
                    count++;
                    last = k;
                }
            // An empty cell with no possible letter contradicts the clues or an earlier step. The
            // scan finishes, but the loop stops right after it.
            if (count == 0) {
                dead = true;
            } else if (count == 1) {
                abcd_place(g, i % w, i / w, last, rem);
                progress = true;
            }
        }

        if (dead) break;
        // The simple steps are repeated until they yield nothing before the costlier run search is
        // tried. Each round of progress fills a cell or retires a clue, so the loop ends.
        if (progress) continue;

        bool placed = false;
        for (int letter = 0; letter < n; letter++) {
            if (abcd_runs(g, rem, false, letter)) placed = true;
            if (abcd_runs(g, rem, true, letter)) placed = true;
        }
        if (!placed) break;
    }
    if (dead) return -1;
    // Placements made within one scan can use up a count that a later cell in the same scan also
    // draws on, so the finished grid is tested against the original clues.
    return abcd_check(g);
}

// Gives the text of a solve move, "S" and one letter per cell row by row, with '.' for an empty
// cell. read_solution refuses '.', so a text from an unfinished grid is not accepted as a
// solution. The caller owns the string.
char *abcd_solution_text(const abcd_grid *g) {
    const int cells = g->w * g->h;
    char *text = static_cast<char *>(safe_malloc(static_cast<size_t>(cells) + 2));
    text[0] = 'S';
    for (int i = 0; i < cells; i++)
        text[i + 1] = g->grid[i] == ABCD_EMPTY ? '.' : static_cast<char>('A' + g->grid[i]);
    text[cells + 1] = '\0';
    return text;
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions

std::string write_desc(const int *clues, int count) {
    std::string out;
    for (int i = 0; i < count; i++) {
        if (clues[i] == -1)
            out += '-';
        else
            out += std::to_string(clues[i]);
        // The comma follows each clue, the last one included: clues 2, missing, 1 give "2,-,1,".
        // Without separators two numbers would be read as one.
        out += ',';
    }
    return out;
}

// Tests the description before state_create reads it, which makes no complaint of its own. Sizes
// go through check_params and not the generator's cell limits, so a large game can still be opened
// from its description.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    const abcd_params *p = P(pp);
    if (const char *e = check_params(p)) return e;
    const int total = clue_count(p->w, p->h, p->n), row_clues = p->h * p->n;
    int clues = 0;  // held at total + 1 once past the end: the verdict is the same
    for (const char *s = desc; *s;) {
        const char c = *s;
        if (c >= '0' && c <= '9') {
            // Letters that may not touch fill at most half a line, rounded up: a row of 5 allows 5
            // / 2 + 1 = 3. Row clues are limited by the width and column clues by the height.
            const int limit = clues < row_clues ? p->w / 2 + 1 : p->h / 2 + 1;
            if (digits_read_capped(&s, limit) > limit) return "Description contains invalid number clue.";
            clues++;
        } else if (c == '-') {
            s++;
            clues++;
        } else if (c == ',') {
            s++;
        } else {
            return "Invalid character in description.";
        }
        if (clues > total) clues = total + 1;
    }
    if (clues < total) return "Description contains not enough clues.";
    if (clues > total) return "Description contains too many clues.";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const abcd_params *p = P(pp);
    abcd_grid *g = abcd_new(p->w, p->h, p->n, p->no_diagonal);
    // abcd_new sets every pencil flag for the solver, but a player starts with no marks.
    std::memset(g->pencil, 0, static_cast<size_t>(p->w) * p->h * p->n);
    const int total = clue_count(g);
    int k = 0;
    // Stops after the last clue slot, so surplus text cannot write past the array. Commas are
    // skipped, and slots the text does not reach keep the 0 from abcd_new.
    for (const char *s = desc; *s && k < total;) {
        if (*s >= '0' && *s <= '9')
            g->clues[k++] = digits_read_capped(&s, 1000);
        else if (*s++ == '-')
            g->clues[k++] = -1;
    }
    return PS(g);
}

puzzle_state *state_copy(const puzzle_state *s) { return PS(abcd_copy(S(s))); }

void state_free(puzzle_state *s) { abcd_free(S(s)); }

// ---------------------------------------------------------------------------
// Generation and solving

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const abcd_params *p = P(pp);
    const int w = p->w, h = p->h, n = p->n, nclues = clue_count(w, h, n);
    std::vector<int> clues(static_cast<size_t>(nclues));
    std::vector<int> candidates(static_cast<size_t>(n));
    // One record for the grid drawn and one for the solver, each reset to
    // what abcd_new makes before every use.
    abcd_grid *g = abcd_new(w, h, n, p->no_diagonal);
    abcd_grid *t = abcd_new(w, h, n, p->no_diagonal);
    // True when the present clues lead the solver to a full grid. The reset matters because the
    // previous run left its letters and struck candidates in t.
    auto solves = [&]() {
        grid_reset(t);
        return abcd_solver(clues.data(), t) == 0;
    };

    for (;;) {
        grid_reset(g);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int count = 0;
                for (int k = 0; k < n; k++)
                    if (g->pencil[(y * w + x) * n + k]) candidates[count++] = k;
                // There is always a candidate. In this row by row order at most 2 placed
                // neighbours (left and above) rule out a letter, or 4 with corners, while n is at
                // least 3, or 5 in the no-diagonal variant.
                abcd_place(g, x, y, candidates[rng_below(r, count)], nullptr);
            }
        std::fill(clues.begin(), clues.end(), 0);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int v = g->grid[y * w + x];
                clues[row_clue(g, y, v)]++;
                clues[column_clue(g, x, v)]++;
            }
        // A grid the solver cannot finish from its full clues is thrown away and a new one drawn.
        if (solves()) break;
    }

    if (p->remove_clues) {
        std::vector<int32_t> order(static_cast<size_t>(nclues));
        for (int i = 0; i < nclues; i++) order[i] = i;
        shuffle_array(order.data(), nclues, sizeof(int32_t), r);
        // Tries the clues in random order, dropping each one and putting it back if the solver
        // then fails. Later trials run with the earlier removals in place, so the set that remains
        // is solvable as a whole.
        for (int32_t i : order) {
            const int kept = clues[i];
            clues[i] = -1;
            if (!solves()) clues[i] = kept;
        }
    }

    *aux = abcd_solution_text(g);
    abcd_free(g);
    abcd_free(t);
    return dup_string(write_desc(clues.data(), nclues).c_str());
}

// Whether text starts with "S" and a letter for every cell that together
// solve s's clues; the letters go into *out when given.
bool read_solution(const abcd_grid *s, const char *text, abcd_grid **out) {
    if (!text || text[0] != 'S') return false;
    abcd_grid *g = abcd_copy(s);
    const int cells = s->w * s->h;
    for (int i = 0; i < cells; i++) {
        const int c = static_cast<unsigned char>(text[i + 1]);
        // Also stops at the end of a text that is too short, as the terminator is below 'A',
        // before anything beyond it is read.
        if (c < 'A' || c >= 'A' + s->n) {
            abcd_free(g);
            return false;
        }
        g->grid[i] = static_cast<unsigned char>(c - 'A');
    }
    // The copy carries this game's clues, so a full grid of valid letters with wrong counts or
    // touching twins is refused.
    const bool ok = abcd_check(g) == 0;
    if (ok && out)
        *out = g;
    else
        abcd_free(g);
    return ok;
}

char *solve_move(const puzzle_state *ps0, const puzzle_state *, const char *aux,
                 const char **error) {
    const abcd_grid *s0 = S(ps0);
    // The hint is kept only when it is a solution of this game's clues.
    if (read_solution(s0, aux, nullptr))
        return dup_string(std::string(aux, static_cast<size_t>(s0->w) * s0->h + 1).c_str());
    // The solver works on a blank grid and not on the player's, so mistakes on the board do not
    // affect the result.
    abcd_grid *g = abcd_new(s0->w, s0->h, s0->n, s0->no_diagonal);
    const int result = abcd_solver(s0->clues, g);
    char *move = nullptr;
    if (result == -1)
        *error = "No solution exists for this puzzle.";
    else if (result == 1)
        *error = "Solver could not find a unique solution.";
    else
        move = abcd_solution_text(g);
    abcd_free(g);
    return move;
}

// ---------------------------------------------------------------------------
// Moves

// "%d,%d,%c" at p, the numbers read as the standard conversion reads them.
bool read_cell_move(const char *p, int *x, int *y, char *c) {
    const char *end;
    *x = decimal_value(p, &end);
    // An unmoved end pointer means no number was read. For "3,2,B" this gives x = 3, y = 2 and the
    // letter 'B'.
    if (end == p || *end != ',') return false;
    p = end + 1;
    *y = decimal_value(p, &end);
    if (end == p || *end != ',') return false;
    *c = end[1];
    // The character after the second comma may be the end of the text, which makes the move
    // incomplete.
    return *c != '\0';
}

// Returns a new state, or null for a move that is malformed or out of range; the old state is not
// changed. S fills in a solution, D toggles the grey mark on a clue, M sets all pencil marks, R
// writes or clears a letter, and P toggles or clears pencil marks.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const abcd_grid *s = S(ps);
    const int w = s->w, h = s->h, n = s->n;
    const char kind = move[0];

    if (kind == 'S') {
        abcd_grid *g = nullptr;
        // A solve move is checked again here, as its text may come from elsewhere than solve_move.
        if (!read_solution(s, move, &g)) return nullptr;
        g->completed = true;
        g->cheated = true;
        return PS(g);
    }
    if (kind == 'D') {
        const char *end;
        const int i = decimal_value(move + 1, &end);
        if (end == move + 1 || i < 0 || i >= clue_count(s)) return nullptr;
        abcd_grid *g = abcd_copy(s);
        // Toggles, so a second tap on the clue removes the grey. The board and its completion
        // flags are unaffected.
        g->done[i] ^= 1;
        return PS(g);
    }
    if (kind == 'M') {
        abcd_grid *g = abcd_copy(s);
        std::memset(g->pencil, 1, static_cast<size_t>(w) * h * n);
        return PS(g);
    }
    if (kind != 'R' && kind != 'P') return nullptr;

    int x, y;
    char c;
    if (!read_cell_move(move + 1, &x, &y, &c)) return nullptr;
    if (x < 0 || x >= w || y < 0 || y >= h) return nullptr;
    const bool clear = c == '-';
    if (!clear && (c < 'A' || c >= 'A' + n)) return nullptr;
    // For '-' this letter is meaningless; the branches below use it for real letters alone.
    const int letter = c - 'A', i = y * w + x;
    abcd_grid *g = abcd_copy(s);
    unsigned char *marks = g->pencil + static_cast<size_t>(i) * n;
    if (kind == 'R') {
        // Clearing goes in two stages: a filled cell loses its letter and shows its earlier marks
        // again, and clearing the now empty cell removes those marks. Writing the letter a cell
        // already holds empties it.
        if (clear && g->grid[i] != ABCD_EMPTY)
            g->grid[i] = ABCD_EMPTY;
        else if (clear)
            std::memset(marks, 0, static_cast<size_t>(n));
        else
            g->grid[i] = g->grid[i] == letter ? ABCD_EMPTY : static_cast<unsigned char>(letter);
    } else {
        if (clear)
            std::memset(marks, 0, static_cast<size_t>(n));
        else
            marks[letter] ^= 1;
    }
    if (!clear) {
        // Needs a full grid that meets all the clues, so a correct letter in the last empty cell
        // completes the game.
        g->completed = abcd_check(g) == 0;
        g->cheated = false;
    }
    return PS(g);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const abcd_grid *s) {
    return puzzle_completion_status(s->completed, s->cheated);
}

// ---------------------------------------------------------------------------
// Interface

// The letter in the highlighted cell, or ABCD_EMPTY.
int highlighted_letter(const digit_entry_ui *ui, const abcd_grid *s) {
    // The highlight may lie outside the grid, so its position is tested before it is used as an
    // index.
    if (ui->hx < 0 || ui->hx >= s->w || ui->hy < 0 || ui->hy >= s->h) return ABCD_EMPTY;
    return s->grid[ui->hy * s->w + ui->hx];
}

void ui_after_change(puzzle_ui *pu, const puzzle_state *old_state, const puzzle_state *new_state) {
    digit_entry_ui *ui = U(pu);
    const abcd_grid *s = S(new_state);
    digit_entry_hide_filled_pencil(ui, s->w, s->h, s->grid, ABCD_EMPTY);
    // Hides the highlight at the move that completes the game; a change to a game already
    // completed leaves it alone.
    if (old_state && !S(old_state)->completed && s->completed) ui->hshow = 0;
}

key_binding *key_list(const puzzle_params *pp, int *n) {
    return digit_entry_keys('A', P(pp)->n, n);
}

bool key_lit(const puzzle_ui *ui, int button) {
    return digit_entry_key_lit(U(ui), button, 'A', CLEAR);
}

char *cell_move(char kind, int x, int y, int letter) {
    return digit_entry_move_symbol(kind, x, y,
                                   letter == CLEAR ? '-' : static_cast<char>('A' + letter));
}

// Drops the highlight, the drag and the chosen letter together, returning to a state where nothing
// is selected.
void hide_highlight(digit_entry_ui *ui) {
    ui->hshow = 0;
    ui->dragging = 0;
    ui->digit = NO_LETTER;
}

// Turns a tap or key into a move text, ui_update() when the interface alone changed, or null when
// there is nothing to do. There are two ways to enter a letter: highlight a cell and then press a
// key, or choose a letter first and then tap cells. The highlight and ui->digit tell which one is
// in progress.
char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool alt) {
    const abcd_grid *s = S(ps);
    digit_entry_ui *ui = U(pu);
    const int w = s->w, h = s->h, n = s->n;
    const int b = button & ~INPUT_MOD_MASK;
    const int64_t t = V(pv)->tile, o = t / 4;
    const bool pointer = input_is_press(b) || input_is_drag(b) || input_is_release(b);

    // The tile is 0 until view_set_tile runs, and the division below needs it positive.
    if (pointer && t > 0) {
        // Counts squares from the quarter-tile margin, clue squares included. With a tile of 36
        // and 4 letters, px = 200 gives (200 - 9) / 36 = 5, and less the 4 clue columns that is
        // grid column 1.
        const int64_t col = (px - o) / t, row = (py - o) / t;
        const int64_t tx = col - n, ty = row - n;
        if (tx >= 0 && tx < w && ty >= 0 && ty < h) {
            const int x = static_cast<int>(tx), y = static_cast<int>(ty);
            const bool empty = s->grid[y * w + x] == ABCD_EMPTY;
            // Comes first because a chosen letter takes precedence over moving the highlight.
            if (digit_entry_places(ui, b, alt)) return cell_move('R', x, y, ui->digit);
            if (b == INPUT_PRESS_PRIMARY) {
                // With a letter chosen the press places no highlight; it just starts a fresh
                // gesture by clearing the drag mark.
                if (ui->digit != NO_LETTER) {
                    ui->dragging = 0;
                } else {
                    digit_entry_highlight(ui, x, y, false);
                    ui->dragging = 0;
                    ui->digit = NO_LETTER;
                }
                return ui_update();
            }
            if (b == INPUT_PRESS_SECONDARY) {
                // With a letter chosen, a secondary press pencils it into an empty cell at once.
                // Otherwise the press opens the pencil highlight.
                if (ui->digit != NO_LETTER && empty) return cell_move('P', x, y, ui->digit);
                digit_entry_highlight(ui, x, y, true);
                ui->digit = NO_LETTER;
                // A filled cell shows no pencil marks, so the highlight just set is taken away
                // again.
                if (!empty) ui->hshow = 0;
                return ui_update();
            }
            if (b == INPUT_DRAG_PRIMARY) ui->dragging = 1;
        } else if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
            // A clue square: its letter is the square's place in the margin.
            int64_t index = -1;
            if (tx < 0 && ty >= 0 && ty < h && col >= 0)
                index = ty * n + col;
            else if (tx >= 0 && tx < w && ty < 0 && row >= 0)
                index = (h + tx) * n + row;
            // The index stays -1 in the corner where the letter headings stand and outside the
            // board. There, and on a missing clue, the press clears the selection instead of
            // marking a clue.
            if (index >= 0 && index < clue_count(s) && s->clues[index] != -1) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "D%d", static_cast<int>(index));
                return dup_string(buf);
            }
            hide_highlight(ui);
            return ui_update();
        }
    }

    int v;
    if (b >= 'A' && b <= 'I')
        v = b - 'A';
    else if (b == 8)
        v = CLEAR;
    else if (b == '+') {
        // Sends the move as soon as one empty cell lacks one mark. If all are set already, null
        // avoids a move that would change nothing the player sees.
        for (int i = 0; i < w * h; i++) {
            if (s->grid[i] != ABCD_EMPTY) continue;
            for (int k = 0; k < n; k++)
                if (!s->pencil[i * n + k]) return dup_string("M");
        }
        return nullptr;
    } else {
        return nullptr;
    }
    if (v != CLEAR && v >= n) return nullptr;
    // Without a highlighted cell the key selects the letter for the taps that follow.
    if (!ui->hshow) {
        digit_entry_choose(ui, v);
        return ui_update();
    }
    // Pencil marks in a filled cell would be changed without being visible.
    if (ui->hpencil && highlighted_letter(ui, s) != ABCD_EMPTY) return nullptr;
    char *move = cell_move(ui->hpencil ? 'P' : 'R', ui->hx, ui->hy, v);
    // A written letter finishes with the cell, while the pencil highlight stays so that several
    // marks can be typed in a row.
    if (!ui->hpencil) ui->hshow = 0;
    return move;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order is tied to the grey table in colour_table, which is indexed by these values; a new
    // colour needs an entry at the same place in both.
    COL_BACKGROUND,
    COL_CELL,
    COL_ERROR,
    COL_GRID,
    COL_HEADING,
    COL_CLUE,
    COL_CLUE_DONE,
    COL_LETTER,
    COL_ON_ERROR,
    COL_PENCIL,
    COL_HIGHLIGHT,
    COL_UNUSED,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int t, int *width, int *height) {
    const abcd_params *p = P(pp);
    // The board of clue squares and cells, and a margin of a quarter tile
    // on each side (three quarters in all).
    grid_area(p->w + p->n, p->h + p->n, t, 3 * t / 4, width, height);
}

// Forgets what every square shows, so that the next redraw draws them all.
void view_forget(abcd_view *v) {
    const int clues = clue_count(v->w, v->h, v->n), cells = v->w * v->h;
    // Real flags are not negative, so -1 matches none of them and forces a repaint. The same value
    // in cell_drawn is enough to repaint a cell whatever its letter and marks.
    for (int i = 0; i < clues; i++) v->clue_drawn[i] = -1;
    for (int i = 0; i < cells; i++) v->cell_drawn[i] = -1;
    std::memset(v->letter_drawn, 0xff, static_cast<size_t>(cells));
    std::memset(v->pencil_drawn, 0, static_cast<size_t>(cells) * v->n);
    v->started = false;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    abcd_view *v = V(pv);
    v->tile = tile;
    // A new tile size moves and resizes every square, so nothing painted earlier can be relied on.
    view_forget(v);
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.25f, 0.5f,  0.0f, 0.0f,
                                         0.75f, 0.0f, 0.75f, 0.0f, 0.5f, 1.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const abcd_grid *s = S(ps);
    abcd_view *v = static_cast<abcd_view *>(safe_malloc(sizeof(abcd_view)));
    const size_t clues = static_cast<size_t>(clue_count(s)), cells = static_cast<size_t>(s->w) * s->h;
    v->tile = 0;
    v->no_diagonal = s->no_diagonal;
    v->w = s->w;
    v->h = s->h;
    v->n = s->n;
    v->clue_flags = safe_array<int>(clues);
    v->clue_drawn = safe_array<int>(clues);
    v->cell_flags = safe_array<int>(cells);
    v->cell_drawn = safe_array<int>(cells);
    v->letter_drawn = safe_array<unsigned char>(cells);
    v->pencil_drawn = safe_array<unsigned char>(cells * s->n);
    // Must start at 0: abcd_clue_flags skips missing clues and never writes their flags, and the
    // cell flags are later changed bit by bit.
    std::memset(v->clue_flags, 0, clues * sizeof(int));
    std::memset(v->cell_flags, 0, cells * sizeof(int));
    // Reads the sizes and writes the drawn arrays, so it has to follow both the assignments and
    // the allocations above.
    view_forget(v);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    abcd_view *v = V(pv);
    if (!v) return;
    safe_free(v->clue_flags);
    safe_free(v->clue_drawn);
    safe_free(v->cell_flags);
    safe_free(v->cell_drawn);
    safe_free(v->letter_drawn);
    safe_free(v->pencil_drawn);
    safe_free(v);
}

// Error and done flags of every clue: in error when the line already holds
// more of the letter than the clue, or could not reach it with every empty
// cell.
void abcd_clue_flags(abcd_view *v, const abcd_grid *s) {
    const int w = s->w, h = s->h, n = s->n;
    for (int columns = 0; columns < 2; columns++) {
        const int lines = columns ? w : h, len = columns ? h : w;
        for (int line = 0; line < lines; line++) {
            std::vector<int> count(static_cast<size_t>(n), 0);
            int empty = 0;
            for (int k = 0; k < len; k++) {
                const int c = s->grid[columns ? k * w + line : line * w + k];
                if (c < n)
                    count[c]++;
                else
                    empty++;
            }
            for (int letter = 0; letter < n; letter++) {
                const int i = columns ? column_clue(s, line, letter) : row_clue(s, line, letter);
                const int c = s->clues[i];
                if (c == -1) continue;
                int f = 0;
                // With a clue of 3, a line holding 1 of the letter and 1 empty cell can reach 2 at
                // best and is in error; so is a line that already holds 4.
                if (c < count[letter] || count[letter] + empty < c) f |= CLUE_ERROR;
                if (s->done[i]) f |= CLUE_DONE;
                v->clue_flags[i] = f;
            }
        }
    }
}

void abcd_draw_clues(canvas *cv, abcd_view *v, const abcd_grid *s) {
    const int t = v->tile, o = t / 4, n = s->n;
    for (int columns = 0; columns < 2; columns++) {
        const int lines = columns ? s->w : s->h;
        for (int line = 0; line < lines; line++)
            for (int letter = 0; letter < n; letter++) {
                const int i = columns ? column_clue(s, line, letter) : row_clue(s, line, letter);
                const int f = v->clue_flags[i];
                if (f == v->clue_drawn[i]) continue;
                // For a row clue the letter picks the column in the left margin, for a column clue
                // the row in the top margin. input_to_move inverts this layout to find the tapped
                // clue.
                const int X = o + (columns ? n + line : letter) * t;
                const int Y = o + (columns ? letter : n + line) * t;
                if (s->clues[i] != -1) {
                    // One pixel less than the tile keeps the fill off the outline of the first
                    // cells, which runs along their left edge and one pixel above them.
                    canvas_fill_rect(cv, X, Y, t - 1, t - 1,
                                     f & CLUE_ERROR ? COL_ERROR : COL_BACKGROUND);
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%i", s->clues[i]);
                    const int colour = f & CLUE_ERROR  ? COL_ON_ERROR
                                       : f & CLUE_DONE ? COL_CLUE_DONE
                                                       : COL_CLUE;
                    canvas_text(cv, X + t / 2, Y + t / 2, FONT_VARIABLE_BOLD, t / 2,
                                ALIGN_HCENTRE | ALIGN_VCENTRE, colour, buf);
                }
                canvas_mark_dirty(cv, X, Y, t - 1, t - 1);
                v->clue_drawn[i] = f;
            }
    }
}

// Marks both cells of every pair of equal letters that touch.
void abcd_clash_flags(abcd_view *v, const abcd_grid *s) {
    const int w = s->w, h = s->h;
    for (int i = 0; i < w * h; i++) v->cell_flags[i] &= ~CELL_ERROR_BITS;
    // Sets the flag on both cells, so either one turns dark whichever was written last. Neighbours
    // off the grid and empty cells are passed over.
    auto pair = [&](int x, int y, int xx, int yy, int flag) {
        if (xx < 0 || xx >= w || yy < 0 || yy >= h) return;
        const int a = y * w + x, b = yy * w + xx;
        if (s->grid[a] == ABCD_EMPTY || s->grid[a] != s->grid[b]) return;
        v->cell_flags[a] |= flag;
        v->cell_flags[b] |= flag;
    };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            pair(x, y, x + 1, y, CELL_CLASH_HORIZONTAL);
            pair(x, y, x, y + 1, CELL_CLASH_VERTICAL);
            if (v->no_diagonal) {
                pair(x, y, x + 1, y + 1, CELL_CLASH_DIAGONAL);
                // Looks up and to the right, which together with the lower right corner meets each
                // diagonal pair once.
                pair(x, y, x + 1, y - 1, CELL_CLASH_ANTIDIAGONAL);
            }
        }
}

void draw_cell(canvas *cv, const abcd_view *v, const abcd_grid *s, int x, int y, int flags) {
    const int t = v->tile, o = t / 4, n = s->n, w = s->w, h = s->h;
    const int px = o + (n + x) * t, py = o + (n + y) * t;
    const int i = y * w + x;
    const int letter = s->grid[i];

    // The highlight hides the dark error ground when a cell has both.
    canvas_fill_rect(cv, px + 1, py, t - 1, t - 1,
                     flags & CELL_HIGHLIGHT    ? COL_HIGHLIGHT
                     : flags & CELL_ERROR_BITS ? COL_ERROR
                                               : COL_CELL);
    if (flags & CELL_PENCIL_HIGHLIGHT) {
        const int tri[6] = {px, py, px + t / 2, py, px, py + t / 2};
        canvas_polygon(cv, tri, 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
    }
    char text[2] = {0, 0};
    if (letter == ABCD_EMPTY) {
        // Lays the marks out in m columns, at least 3, and at least 2 rows. For the 3 to 9 letters
        // allowed, m is 3, with 2 rows up to 6 letters and 3 rows from 7.
        int m = 2;
        while (m * m < n) m++;
        if (m == 2) m = 3;
        const int rows = std::max(2, (n + m - 1) / m);
        const int big = std::max(m, rows);
        // With m = 3 the divisor is (11 - 3) * 3 / 8 = 3, so a tile of 36 gives marks of size 12.
        // Their columns are centred at 7, 18 and 28 pixels.
        const int size = t / ((11 - big) * big / 8);
        for (int j = 0; j < n; j++) {
            if (!s->pencil[i * n + j]) continue;
            text[0] = static_cast<char>('A' + j);
            canvas_text(cv, px + t * (4 * (j % m) + 3) / (4 * m + 2),
                        py + t * (4 * (j / m) + 3) / (4 * rows + 2), FONT_VARIABLE_BOLD, size,
                        ALIGN_HCENTRE | ALIGN_VCENTRE, COL_PENCIL, text);
        }
    } else {
        text[0] = static_cast<char>('A' + letter);
        canvas_text(cv, px + t / 2, py + t / 2, FONT_VARIABLE_BOLD, t / 2,
                    ALIGN_HCENTRE | ALIGN_VCENTRE,
                    flags & CELL_ERROR_BITS ? COL_ON_ERROR : COL_LETTER, text);
    }
    // Drawn after the fill and the text. The outline lies on edges shared with the neighbours, so
    // the fill above starts one pixel in and stops short of it.
    const int outline[8] = {px, py - 1, px + t, py - 1, px + t, py + t - 1, px, py + t - 1};
    canvas_polygon(cv, outline, 4, -1, COL_GRID);
    if (v->no_diagonal) {
        // Short strokes across the corners show that cells meeting there must differ as well. They
        // are left out on the border, where there is no diagonal neighbour.
        const int d = t / 6;
        if (x > 0 && y > 0) canvas_line(cv, px, py - 1, px + d, py + d - 1, COL_GRID);
        if (x < w - 1 && y > 0) canvas_line(cv, px + t, py - 1, px + t - d, py + d - 1, COL_GRID);
        if (x > 0 && y < h - 1)
            canvas_line(cv, px, py + t - 1, px + d, py + t - d - 1, COL_GRID);
        if (x < w - 1 && y < h - 1)
            canvas_line(cv, px + t, py + t - 1, px + t - d, py + t - d - 1, COL_GRID);
    }
    canvas_mark_dirty(cv, px, py, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    abcd_view *v = V(pv);
    const abcd_grid *s = S(ps);
    const digit_entry_ui *ui = U(pu);
    const int t = v->tile, o = t / 4, w = s->w, h = s->h, n = s->n;

    canvas_set_status(cv, status_text(s));

    // Draws the headings once after view_forget. They stand in the corner square block that
    // neither clues nor cells paint over, so they need no repainting.
    if (!v->started) {
        char text[2] = {0, 0};
        for (int i = 0; i < n; i++) {
            text[0] = static_cast<char>('A' + i);
            canvas_text(cv, o + i * t + t / 2, o + (n - 1) * t + t / 2, FONT_VARIABLE_BOLD, t / 2,
                        ALIGN_HCENTRE | ALIGN_VCENTRE, COL_HEADING, text);
            // The last letter heads both the row clues and the column clues from the inner corner
            // square, so it is not drawn a second time.
            if (i < n - 1)
                canvas_text(cv, o + (n - 1) * t + t / 2, o + i * t + t / 2, FONT_VARIABLE_BOLD,
                            t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE, COL_HEADING, text);
        }
        // Covers the whole window: 5x5 with 4 letters at a tile of 36 is 36 * 9 + 27 = 351 pixels
        // a side.
        canvas_mark_dirty(cv, 0, 0, t * (w + n) + 3 * t / 4, t * (h + n) + 3 * t / 4);
        v->started = true;
    }

    abcd_clue_flags(v, s);
    abcd_draw_clues(cv, v, s);

    // Removes the old highlight everywhere before setting the present one, so the cell it left
    // differs from its drawn flags and is repainted.
    for (int i = 0; i < w * h; i++) v->cell_flags[i] &= ~(CELL_HIGHLIGHT | CELL_PENCIL_HIGHLIGHT);
    if (ui && ui->hshow && ui->hx >= 0 && ui->hx < w && ui->hy >= 0 && ui->hy < h)
        v->cell_flags[ui->hy * w + ui->hx] |= ui->hpencil ? CELL_PENCIL_HIGHLIGHT : CELL_HIGHLIGHT;
    abcd_clash_flags(v, s);

    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int i = y * w + x;
            const int flags = v->cell_flags[i];
            const unsigned char *marks = s->pencil + static_cast<size_t>(i) * n;
            unsigned char *drawn_marks = v->pencil_drawn + static_cast<size_t>(i) * n;
            // A cell is skipped when its flags, letter and marks all match what was painted last,
            // which keeps a normal move down to a few repainted cells.
            if (flags == v->cell_drawn[i] && s->grid[i] == v->letter_drawn[i] &&
                std::memcmp(marks, drawn_marks, static_cast<size_t>(n)) == 0)
                continue;
            draw_cell(cv, v, s, x, y, flags);
            v->cell_drawn[i] = flags;
            v->letter_drawn[i] = s->grid[i];
            std::memcpy(drawn_marks, marks, static_cast<size_t>(n));
        }
}

}  // namespace

// The entries are matched by position, so each must stay in its place. Parameters and the
// interface record use the generic record functions, while states and views own arrays and need
// their own free functions. The null and puzzle_no_ entries stand for what this puzzle does
// without, such as a text form, printing and animation.
const puzzle_ops abcd = {
    "ABCD",             // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<abcd_params, puzzle_params>,  // params_copy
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
