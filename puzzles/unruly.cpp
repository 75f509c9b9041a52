// Unruly: a shading puzzle on a grid of even sides from 6 to 16.  Every
// cell is dark or light; no three in a row share a colour, each line is
// half dark and half light, and in unique mode no two lines are alike.
#include "puzzles/unruly.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// Both bounds are inclusive and apply to each side separately. Evenness is a separate test in
// params_check, so 7 fails there although it lies between them.
const int MIN_SIDE = 6;
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;

// The first three values do triple duty: they index DIFF_LETTERS and DIFF_NAMES, and they are the
// max_level passed to unruly_solve. DIFF_UNKNOWN lies past the end of both arrays, so check
// known_diff before indexing with a difficulty.
enum { DIFF_EASY = 0, DIFF_NORMAL = 1, DIFF_TRICKY = 2, DIFF_UNKNOWN = 4 };
const char DIFF_LETTERS[] = "ent";
const char *const DIFF_NAMES[] = {"Easy", "Normal", "Tricky"};

// L(k): the lines of length 2k with k cells of each colour and no three
// equal cells in a row.
const int32_t LINE_COUNTS[24] = {
    1,        2,        6,         14,        34,        84,        208,       518,
    1296,     3254,     8196,      20700,     52404,     132942,    337878,    860142,
    2192902,  5598144,  14308378,  36610970,  93770358,  240390602, 616787116, 1583765724,
};

// Nothing here is validated on construction or parsing. The sizes may be out of range and diff may
// be DIFF_UNKNOWN until params_check has accepted the record.
struct unruly_params {
    int w, h;
    unsigned char unique;
    int diff;
};

struct unruly_ui {
    int cx, cy;
    unsigned char cursor;
};

// The two mark arrays are scratch space, refilled from the position on each redraw. What lasts
// between redraws is `started` (the surrounding frame is painted) and `drawn`, which lets
// view_redraw skip unchanged tiles.
struct unruly_view {
    int tile;
    int w, h;
    unsigned char started;
    int *marks;                // w * h, rebuilt on every redraw
    unsigned char *line_marks;  // 2 * (w + h), rebuilt on every redraw
    int *drawn;                // display flags last drawn, -1 at first
};

// Each caster turns an opaque engine pointer into this puzzle's record when called, and goes the
// other way through its opaque member.
constexpr record_cast<unruly_params, puzzle_params> P;
constexpr record_cast<unruly_state, puzzle_state> S;
constexpr record_cast<unruly_ui, puzzle_ui> U;
constexpr record_cast<unruly_view, puzzle_view> V;

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Unruly is played on a grid of squares with an even number of rows and "
    "columns. Some squares are given. Make every other square dark or light "
    "so that:\n\n"
    "- no three squares in a row, across or down, have the same colour;\n"
    "- every row and every column holds as many dark squares as light "
    "ones;\n"
    "- in unique mode, no two rows are the same, and no two columns.\n\n"
    "Tap a square to make it dark, tap again for light and once more to "
    "clear it. A long tap goes the other way round: light, dark, empty. "
    "Given squares are raised and cannot be changed. Three squares of one "
    "colour in a row are framed, a row or column with too many squares of "
    "one colour shows \"!\" on them, and equal rows or columns are crossed "
    "by a bar.";

// Takes whatever sizes and difficulty it is given. Callers that pass on user input rely on
// params_check to reject bad ones afterwards.
puzzle_params *params_new(int w, int h, bool unique, int diff) {
    unruly_params *p = record_new<unruly_params>();
    p->w = w;
    p->h = h;
    p->unique = unique ? 1 : 0;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, true, DIFF_TRICKY); }

// An index outside the table returns false and leaves both outputs untouched. The bound 6 is the
// number of rows in the table, so the two must change together.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const struct {
        int size;
        bool unique;
        int diff;
    } presets[] = {
        {6, false, DIFF_EASY},   {6, false, DIFF_NORMAL}, {6, true, DIFF_TRICKY},
        {8, true, DIFF_TRICKY},  {10, true, DIFF_TRICKY}, {12, true, DIFF_TRICKY},
    };
    if (i < 0 || i >= 6) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d %s%s", presets[i].size, presets[i].size,
                  DIFF_NAMES[presets[i].diff], presets[i].unique ? ", uniq" : "");
    *title = dup_string(buf);
    *params = params_new(presets[i].size, presets[i].size, presets[i].unique, presets[i].diff);
    return true;
}

// Reads a size, an optional "u" and an optional "d" with a letter: "8x8udt" is an 8 by 8 unique
// Tricky puzzle. Uniqueness is cleared first, so leaving out "u" turns it off, whereas leaving out
// "d" keeps the difficulty the record already had.
void params_parse(puzzle_params *pp, const char *text) {
    unruly_params *p = P(pp);
    p->unique = 0;
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'u') {
        s++;
        p->unique = 1;
    }
    // A "d" at the end of the text, or before any letter but e, n or t, yields DIFF_UNKNOWN, which
    // params_check later refuses.
    if (*s == 'd') {
        s++;
        p->diff = *s == 'e'   ? DIFF_EASY
                  : *s == 'n' ? DIFF_NORMAL
                  : *s == 't' ? DIFF_TRICKY
                              : DIFF_UNKNOWN;
    }
}

bool known_diff(int diff) { return diff >= DIFF_EASY && diff <= DIFF_TRICKY; }

// An unknown difficulty is written as a bare "d", which reads back as the
// same unknown difficulty.
char *params_format(const puzzle_params *pp, bool full) {
    // Without `full` the difficulty is left out: a 10 by 10 unique Tricky puzzle gives "10x10u",
    // and "10x10udt" in full. The second snprintf writes over the first one's terminator at offset
    // len.
    const unruly_params *p = P(pp);
    char buf[48];
    int len = std::snprintf(buf, sizeof buf, "%dx%d%s", p->w, p->h, p->unique ? "u" : "");
    if (full) {
        if (known_diff(p->diff))
            std::snprintf(buf + len, sizeof buf - len, "d%c", DIFF_LETTERS[p->diff]);
        else
            std::snprintf(buf + len, sizeof buf - len, "d");
    }
    return dup_string(buf);
}

// The order of the items is a contract with settings_apply, which picks them out by index. The
// choice list runs in the order of the DIFF_ values, so p->diff serves directly as the selected
// entry.
option_item *settings_form(const puzzle_params *pp) {
    const unruly_params *p = P(pp);
    option_item *items = safe_array<option_item>(5);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"Unique rows and columns", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[2], p->unique != 0);
    items[3] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky"), p->diff};
    items[4] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

// A missing text is read as an empty one, and a choice outside the three levels becomes
// DIFF_UNKNOWN. The result is unchecked, so a bad entry surfaces as a message from params_check.
puzzle_params *settings_apply(const option_item *items) {
    const int diff = items[3].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), option_toggle(items[2]),
                      known_diff(diff) ? diff : DIFF_UNKNOWN);
}

// The order matters: the range tests come before the lookups and keep the LINE_COUNTS index
// between 3 and 8.
const char *params_check(const puzzle_params *pp, bool) {
    const unruly_params *p = P(pp);
    if ((p->w & 1) || (p->h & 1)) return "Width and height must both be even";
    if (p->w < MIN_SIDE || p->h < MIN_SIDE) return "Width and height must be at least 6";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 16";
    // There must be at least as many legal lines as there are lines to tell apart. LINE_COUNTS[3]
    // is 14, so a width of 6 allows at most 14 different rows and 6x16 is refused, as is 16x6 by
    // the second test. From side 8 on, the count is 34 or more and no longer limits anything.
    if (p->unique) {
        if (p->h > LINE_COUNTS[p->w / 2]) return "Puzzle is too tall for unique-rows mode";
        if (p->w > LINE_COUNTS[p->h / 2]) return "Puzzle is too long for unique-rows mode";
        // Easy puzzles are solved at level 0, which does not include unruly_rule_unique, so
        // uniqueness would play no part in the solving.
        if (p->diff == DIFF_EASY) return "Unique rows aren't used for easy puzzles";
    }
    if (!known_diff(p->diff)) return "Unknown difficulty rating";
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Positions and tallies

namespace {

// The position owns its `cells`, while `given` is a separate counted block that copies share. It
// starts with one reference, held by this position.
unruly_state *unruly_state_new(int w, int h, bool unique) {
    unruly_state *s = static_cast<unruly_state *>(safe_malloc(sizeof(unruly_state)));
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->unique = unique ? 1 : 0;
    s->cells = safe_array<unsigned char>(n);
    std::memset(s->cells, 0, n);
    s->given = static_cast<unruly_given *>(safe_malloc(sizeof(unruly_given)));
    s->given->refs = 1;
    s->given->cells = safe_array<unsigned char>(n);
    std::memset(s->given->cells, 0, n);
    s->completed = s->auto_solved = 0;
    return s;
}

// A new position sharing s's given cells.
unruly_state *unruly_state_copy(const unruly_state *s) {
    // The struct copy takes over the `given` pointer, and the count is raised for the new holder.
    // The coloured cells get their own array, so changing the copy leaves s as it was. The `given`
    // cells are common to both, so writing to them would change every position sharing them.
    unruly_state *t = static_cast<unruly_state *>(safe_malloc(sizeof(unruly_state)));
    *t = *s;
    const size_t n = static_cast<size_t>(s->w) * s->h;
    t->cells = safe_array<unsigned char>(n);
    std::memcpy(t->cells, s->cells, n);
    t->given->refs++;
    return t;
}

// Accepts null. The shared `given` block goes with its last holder, while the cells and the record
// belong to this position alone.
void unruly_state_free(unruly_state *s) {
    if (!s) return;
    if (--s->given->refs <= 0) {
        safe_free(s->given->cells);
        safe_free(s->given);
    }
    safe_free(s->cells);
    safe_free(s);
}

}  // namespace

// Tallies dark and light cells per line, leaving out empty ones. The caller frees the result with
// unruly_counts_free and must keep it in step with later changes to the cells, as set_cell does.
unruly_counts *unruly_counts_new(const unruly_state *s) {
    const int w = s->w, h = s->h;
    unruly_counts *c = static_cast<unruly_counts *>(safe_malloc(sizeof(unruly_counts)));
    // One block holds all four tallies: dark rows, dark columns, light rows, light columns. With w
    // = 8 and h = 6 they start at 0, 6, 14 and 20 of 28 ints.
    int *block = safe_array<int>(2 * static_cast<size_t>(w + h));
    std::memset(block, 0, sizeof(int) * 2 * static_cast<size_t>(w + h));
    c->dark_rows = block;
    c->dark_cols = block + h;
    c->light_rows = block + h + w;
    c->light_cols = block + 2 * h + w;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const unsigned char v = s->cells[y * w + x];
            if (v == UNRULY_DARK) {
                c->dark_rows[y]++;
                c->dark_cols[x]++;
            } else if (v == UNRULY_LIGHT) {
                c->light_rows[y]++;
                c->light_cols[x]++;
            }
        }
    return c;
}

// dark_rows points at the start of the shared block, so freeing it releases all four tallies. The
// other three pointers must not be freed.
void unruly_counts_free(unruly_counts *c) {
    if (!c) return;
    safe_free(c->dark_rows);
    safe_free(c);
}

// Returns -1 if any line has more than half of one colour, otherwise 1 if any line falls short of
// half, otherwise 0. Zero therefore means that each line is exactly balanced and the grid is full.
// Tallies passed in are used as they are and must match the cells; with null they are counted here
// and freed at the end.
int unruly_check_counts(const unruly_state *s, const unruly_counts *counts,
                        unsigned char *line_marks) {
    const int w = s->w, h = s->h;
    unruly_counts *own = counts ? nullptr : unruly_counts_new(s);
    const unruly_counts *c = counts ? counts : own;
    bool over = false, under = false;
    for (int x = 0; x < w; x++) {
        const bool dark = c->dark_cols[x] > h / 2, light = c->light_cols[x] > h / 2;
        over = over || dark || light;
        under = under || c->dark_cols[x] < h / 2 || c->light_cols[x] < h / 2;
        // line_marks holds 2 * (w + h) flags in the order dark rows, light rows, dark columns,
        // light columns. This differs from the order of the tallies in unruly_counts; view_redraw
        // depends on it.
        if (line_marks) {
            line_marks[2 * h + x] = dark;
            line_marks[2 * h + w + x] = light;
        }
    }
    for (int y = 0; y < h; y++) {
        const bool dark = c->dark_rows[y] > w / 2, light = c->light_rows[y] > w / 2;
        over = over || dark || light;
        under = under || c->dark_rows[y] < w / 2 || c->light_rows[y] < w / 2;
        if (line_marks) {
            line_marks[y] = dark;
            line_marks[h + y] = light;
        }
    }
    unruly_counts_free(own);
    // Excess wins over shortage: a column of height 8 with 5 dark and 2 light cells is both over
    // and under, and the result is -1, because filling in more cells cannot repair it.
    return over ? -1 : under ? 1 : 0;
}

namespace {

// Three cells of `colour` in a row, across or down; with marks, the run
// bits of each.
int unruly_count_triples(const unruly_state *s, bool horizontal, int colour, int *marks) {
    const int w = s->w, h = s->h;
    const int step = horizontal ? 1 : w;
    // A cell gets `first` when the run goes on to the right or downward, and `last` when it comes
    // from the left or from above. These are the values of DF_RUN_RIGHT, DF_RUN_LEFT, DF_RUN_DOWN
    // and DF_RUN_UP, which draw_cell reads back.
    const int first = horizontal ? 1 : 4, last = horizontal ? 2 : 8;
    int count = 0;
    // (x, y) is the first cell of the triple, so the scan stops two short in the direction of the
    // run.
    for (int y = 0; y < (horizontal ? h : h - 2); y++)
        for (int x = 0; x < (horizontal ? w - 2 : w); x++) {
            const int i = y * w + x;
            if (s->cells[i] != colour || s->cells[i + step] != colour ||
                s->cells[i + 2 * step] != colour)
                continue;
            // Overlapping triples count separately. Four dark cells in a row count as 2, and their
            // marks combine to 1, 3, 3, 2, which draws as one long frame.
            count++;
            if (marks) {
                marks[i] |= first;
                marks[i + step] |= first | last;
                marks[i + 2 * step] |= last;
            }
        }
    return count;
}

// Pairs of equal full lines, rows or columns; with marks, bit 32 (rows) or
// 64 (columns) on every cell of both.
int unruly_count_equal_lines(const unruly_state *s, bool rows, int *marks) {
    const int w = s->w, h = s->h;
    const int lines = rows ? h : w, len = rows ? w : h;
    // `along` steps from cell to cell within a line and `across` from one line to the next, so the
    // same loops serve rows and columns.
    const int along = rows ? 1 : w, across = rows ? w : 1;
    int count = 0;
    for (int a = 0; a < lines; a++) {
        const unsigned char *la = s->cells + a * across;
        bool full = true;
        for (int k = 0; k < len && full; k++) full = la[k * along] != UNRULY_EMPTY;
        // Only line a needs testing for blanks: a line b that matches it cell for cell is full as
        // well. Without this test, two empty lines would count as equal.
        if (!full) continue;
        for (int b = a + 1; b < lines; b++) {
            const unsigned char *lb = s->cells + b * across;
            bool equal = true;
            for (int k = 0; k < len && equal; k++) equal = la[k * along] == lb[k * along];
            if (!equal) continue;
            // This counts pairs, so three identical rows add 3.
            count++;
            if (marks)
                for (int k = 0; k < len; k++) {
                    // The bits equal DF_EQUAL_ROW and DF_EQUAL_COL, since view_redraw takes the
                    // marks over as display flags. Change both places together.
                    marks[a * across + k * along] |= rows ? 32 : 64;
                    marks[b * across + k * along] |= rows ? 32 : 64;
                }
        }
    }
    return count;
}

}  // namespace

// Returns -1 for any run of three or, in unique mode, any two equal full lines, and 0 otherwise.
// Blanks are no error, so a part-filled grid can pass; unruly_check_counts is what tells whether
// it is full. Marks are only OR-ed in, so the caller must clear the array first.
int unruly_check_patterns(const unruly_state *s, int *marks) {
    int errors = unruly_count_triples(s, true, UNRULY_DARK, marks);
    errors += unruly_count_triples(s, false, UNRULY_DARK, marks);
    errors += unruly_count_triples(s, true, UNRULY_LIGHT, marks);
    errors += unruly_count_triples(s, false, UNRULY_LIGHT, marks);
    if (s->unique) {
        errors += unruly_count_equal_lines(s, true, marks);
        errors += unruly_count_equal_lines(s, false, marks);
    }
    return errors ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// Meant for the two colours only: anything that is not dark, an empty cell included, gives dark.
int other_colour(int c) { return c == UNRULY_DARK ? UNRULY_LIGHT : UNRULY_DARK; }

// The returned pointer is live storage inside c, so rules that hold on to it see the changes
// set_cell makes while they run.
int *row_tally(unruly_counts *c, int colour) {
    return colour == UNRULY_DARK ? c->dark_rows : c->light_rows;
}
int *col_tally(unruly_counts *c, int colour) {
    return colour == UNRULY_DARK ? c->dark_cols : c->light_cols;
}

// Gives an empty cell a colour and counts it.
void set_cell(unruly_state *s, unruly_counts *c, int i, int colour) {
    // Nothing is taken off the tallies for an earlier colour, so calling this on a coloured cell
    // would count that cell twice.
    s->cells[i] = static_cast<unsigned char>(colour);
    row_tally(c, colour)[i / s->w]++;
    col_tally(c, colour)[i % s->w]++;
}

// Every empty cell of row (or column) `line` takes colour c; returns how
// many did.
int unruly_fill_line(unruly_state *s, int line, bool rows, unruly_counts *counts, int c) {
    const int w = s->w, len = rows ? s->w : s->h;
    int filled = 0;
    for (int k = 0; k < len; k++) {
        const int i = rows ? line * w + k : k * w + line;
        // This passes over PLACEHOLDER cells as well as coloured ones, which is how
        // unruly_rule_one_left keeps a window out of the fill.
        if (s->cells[i] != UNRULY_EMPTY) continue;
        set_cell(s, counts, i, c);
        filled++;
    }
    return filled;
}

// The three cells of a window centred on (x, y), along a row or down a
// column.
void window(const unruly_state *s, bool rows, int x, int y, int cell[3]) {
    // There is no bounds check. The centre must lie at least one cell from either end in the
    // direction of the window, which the callers' loop limits ensure.
    const int w = s->w;
    for (int k = 0; k < 3; k++)
        cell[k] = rows ? y * w + x - 1 + k : (y - 1 + k) * w + x;
}

// Each window of three: two cells of colour a with the third empty make
// the third the other colour.
int unruly_rule_triples(unruly_state *s, unruly_counts *counts) {
    const int w = s->w, h = s->h;
    unsigned char *c = s->cells;
    int set = 0;
    // Passes 0 and 1 look along rows for dark and light pairs, passes 2 and 3 down columns. Cells
    // set by one window are seen by the next, so one call can carry a chain of deductions forward.
    for (int pass = 0; pass < 4; pass++) {
        const bool rows = pass < 2;
        const int a = pass % 2 == 0 ? UNRULY_DARK : UNRULY_LIGHT, b = other_colour(a);
        auto try_window = [&](int x, int y) {
            int cell[3];
            window(s, rows, x, y, cell);
            const int p = cell[0], q = cell[1], r = cell[2];
            // At most one of the three tests fires per window, because each needs a colour where
            // the others need a gap. With a = dark, "dark dark empty" sets the last cell light,
            // "dark empty dark" the middle one and "empty dark dark" the first.
            if (c[p] == a && c[q] == a && c[r] == UNRULY_EMPTY) {
                set_cell(s, counts, r, b);
                set++;
            }
            if (c[p] == a && c[q] == UNRULY_EMPTY && c[r] == a) {
                set_cell(s, counts, q, b);
                set++;
            }
            if (c[p] == UNRULY_EMPTY && c[q] == a && c[r] == a) {
                set_cell(s, counts, p, b);
                set++;
            }
        };
        if (rows) {
            for (int y = 0; y < h; y++)
                for (int x = 1; x < w - 1; x++) try_window(x, y);
        } else {
            for (int y = 1; y < h - 1; y++)
                for (int x = 0; x < w; x++) try_window(x, y);
        }
    }
    return set;
}

// The four passes shared by the line-count rules: rows, then columns,
// filling with light, then rows, then columns, filling with dark.  A line
// is filled when `qualifies` says so of its tallies (of the other colour,
// and of the colour being filled) and its half.
template <class Test>
int line_count_passes(unruly_state *s, unruly_counts *counts, Test qualifies) {
    // The return value is the number of cells set, which unruly_solve uses as its sign of
    // progress. The tallies are read afresh for each line, so columns already see what the row
    // pass before them filled.
    int set = 0;
    for (int pass = 0; pass < 4; pass++) {
        const bool rows = pass % 2 == 0;
        const int fill = pass < 2 ? UNRULY_LIGHT : UNRULY_DARK, done = other_colour(fill);
        const int lines = rows ? s->h : s->w, half = (rows ? s->w : s->h) / 2;
        int *done_tally = rows ? row_tally(counts, done) : col_tally(counts, done);
        int *fill_tally = rows ? row_tally(counts, fill) : col_tally(counts, fill);
        for (int line = 0; line < lines; line++)
            if (qualifies(done_tally[line], fill_tally[line], half))
                set += unruly_fill_line(s, line, rows, counts, fill);
    }
    return set;
}

// A line with half of one colour and all but one of the other: its empty
// cell takes the other colour.
int unruly_rule_last_cell(unruly_state *s, unruly_counts *counts) {
    // These tallies leave exactly one gap: in a row of 8 with 4 dark and 3 light cells, the last
    // cell must be light.
    return line_count_passes(s, counts, [](int done, int fill, int half) {
        return done == half && fill == half - 1;
    });
}

// A line with half of one colour: its empty cells take the other colour.
int unruly_rule_complete_line(unruly_state *s, unruly_counts *counts) {
    // Covers any number of gaps: in a row of 8 with 4 dark and 1 light, the three empty cells all
    // turn light. The single-gap case also qualifies, but unruly_solve tries unruly_rule_last_cell
    // first and so credits it to level 0.
    return line_count_passes(s, counts, [](int done, int fill, int half) {
        return done == half && fill < half;
    });
}

// In unique mode: a line R one cell of colour a short of its half, whose
// cells of a all lie under cells of a of a line Q that has its half, must
// not take a at Q's remaining cell of a, or it would become Q.
int unruly_rule_unique(unruly_state *s, unruly_counts *counts) {
    // Two lines with the same half of colour a are identical, since the rest of each must be the
    // other colour. Example for width 8: Q is dark at 0, 1, 4 and 6, and R at 0, 1 and 4. A dark
    // cell at 6 would turn R into Q, so R gets light there. Q may still have gaps; only its cells
    // of colour a need to be complete.
    const int w = s->w;
    int set = 0;
    for (int pass = 0; pass < 4; pass++) {
        const bool rows = pass < 2;
        const int a = pass % 2 == 0 ? UNRULY_DARK : UNRULY_LIGHT, b = other_colour(a);
        const int lines = rows ? s->h : s->w, len = rows ? s->w : s->h, half = len / 2;
        const int *tally = rows ? row_tally(counts, a) : col_tally(counts, a);
        auto at = [&](int line, int k) { return rows ? line * w + k : k * w + line; };
        for (int q = 0; q < lines; q++) {
            if (tally[q] != half) continue;
            for (int r = 0; r < lines; r++) {
                // This also rules out comparing a line with itself, because its tally cannot be
                // both half and half - 1.
                if (tally[r] != half - 1) continue;
                int shared = 0;
                for (int k = 0; k < len; k++)
                    shared += s->cells[at(q, k)] == a && s->cells[at(r, k)] == a;
                if (shared != half - 1) continue;
                for (int k = 0; k < len; k++) {
                    const int i = at(r, k);
                    // Q has `half` cells of colour a and R shares all but one of them, so exactly
                    // one k gets past this test and the loop can stop there. If R already has the
                    // other colour in that place, nothing is set.
                    if (s->cells[at(q, k)] != a || s->cells[i] == a) continue;
                    if (s->cells[i] == UNRULY_EMPTY) {
                        set_cell(s, counts, i, b);
                        set++;
                    }
                    break;
                }
            }
        }
    }
    return set;
}

// Stands in briefly for empty cells while unruly_rule_one_left fills the rest of a line. It must
// differ from the empty, dark and light values; it is never tallied and is gone again before
// try_window returns.
const unsigned char PLACEHOLDER = 3;

// A line with at most one cell of the other colour left to place: a window
// of three that must hold that cell (it holds at most one cell of Y, the
// colour being set, and otherwise empty cells) leaves every empty cell
// outside it to Y.
int unruly_rule_one_left(unruly_state *s, unruly_counts *counts) {
    // Example for width 8: a row has 3 dark cells, 1 light and 4 empty ones, so one dark cell is
    // left to place. If three neighbouring cells read empty, empty, light, the dark cell must be
    // one of those two gaps, or the three would be a light run. The two gaps elsewhere in the row
    // are then light.
    const int w = s->w, h = s->h;
    unsigned char *c = s->cells;
    int set = 0;
    for (int pass = 0; pass < 4; pass++) {
        const bool rows = pass % 2 == 0;
        const int y_colour = pass < 2 ? UNRULY_LIGHT : UNRULY_DARK,
                  x_colour = other_colour(y_colour);
        const int half = (rows ? w : h) / 2;
        const int *x_tally = rows ? row_tally(counts, x_colour) : col_tally(counts, x_colour);
        const int *y_tally = rows ? row_tally(counts, y_colour) : col_tally(counts, y_colour);
        auto qualifies = [&](int line) {
            // The second condition skips lines with nothing to gain. When Y is one short of half
            // and X too, two gaps remain, and a window with no X and at most one Y already covers
            // both, leaving none outside.
            return x_tally[line] >= half - 1 && y_tally[line] < half - 1;
        };
        auto try_window = [&](int x, int y, int line) {
            int cell[3];
            window(s, rows, x, y, cell);
            int ys = 0;
            for (int k = 0; k < 3; k++) {
                // A window that already holds an X cell cannot become a run of Y, so it says
                // nothing about where the last X goes.
                if (c[cell[k]] == x_colour) return;
                ys += c[cell[k]] == y_colour;
            }
            // Two Y cells and a gap are the case that unruly_rule_triples settles at level 0.
            if (ys > 1) return;
            // The gaps of the window are masked so that the fill skips them, then turned back into
            // empty cells. They must be restored before the next window is tried, because its
            // tests look for UNRULY_EMPTY.
            for (int k = 0; k < 3; k++)
                if (c[cell[k]] == UNRULY_EMPTY) c[cell[k]] = PLACEHOLDER;
            set += unruly_fill_line(s, line, rows, counts, y_colour);
            for (int k = 0; k < 3; k++)
                if (c[cell[k]] == PLACEHOLDER) c[cell[k]] = UNRULY_EMPTY;
        };
        if (rows) {
            for (int y = 0; y < h; y++) {
                if (!qualifies(y)) continue;
                // The row is not tested again after a fill, and later windows can narrow it
                // further. If cells 2 to 4 are the only gaps and cell 5 has just become Y, the
                // window 3 to 5 shows that the last X is at 3 or 4, so cell 2 becomes Y too.
                for (int x = 1; x < w - 1; x++) try_window(x, y, y);
            }
        } else {
            for (int y = 1; y < h - 1; y++)
                for (int x = 0; x < w; x++)
                    if (qualifies(x)) try_window(x, y, x);
        }
    }
    return set;
}

}  // namespace

// Applies the rules in place until none makes progress and returns the highest level that was
// needed, or -1 if no cell could be set. It does not report contradictions or completion: callers
// judge the result with unruly_check_patterns and unruly_check_counts. On entry the counts must
// match the cells.
int unruly_solve(unruly_state *s, unruly_counts *counts, int max_level) {
    int level = -1;
    auto note = [&level](int l) {
        if (l > level) level = l;
    };
    for (;;) {
        // After any progress the loop starts again with the easiest rules, so a harder rule is
        // used only when the easier ones are stuck. This is what makes the returned level
        // meaningful. The loop ends because each round fills at least one empty cell.
        if (unruly_rule_triples(s, counts) || unruly_rule_last_cell(s, counts)) {
            note(0);
            continue;
        }
        if (max_level <= 0) break;
        if (unruly_rule_complete_line(s, counts) || (s->unique && unruly_rule_unique(s, counts))) {
            note(1);
            continue;
        }
        // The limits are tested only against 0 and 1, so any max_level of 2 or more, LEVEL_ALL
        // included, runs the full set of rules.
        if (max_level <= 1) break;
        if (unruly_rule_one_left(s, counts)) {
            note(2);
            continue;
        }
        break;
    }
    return level;
}

namespace {

// Solves a copy of s up to max_level and judges the copy's line counts.
int solved_counts(const unruly_state *s, int max_level) {
    // Works on a copy, so s keeps its gaps. A result of 0 means the rules filled the grid with
    // balanced lines, and 1 that they got stuck. Runs and equal lines are not looked at here;
    // desc_generate passes only cells taken from a full grid it has already checked.
    unruly_state *t = unruly_state_copy(s);
    unruly_counts *c = unruly_counts_new(t);
    unruly_solve(t, c, max_level);
    const int r = unruly_check_counts(t, c, nullptr);
    unruly_counts_free(c);
    unruly_state_free(t);
    return r;
}

// Every rule there is.
const int LEVEL_ALL = 3;

// Solves from the starting position, so mistakes in the player's current grid have no effect. On
// success it returns a new string, "S" plus one digit per cell, for move_apply; otherwise it
// returns null and sets *error.
char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *,
                 const char **error) {
    unruly_state *t = unruly_state_copy(S(initial));
    unruly_counts *c = unruly_counts_new(t);
    unruly_solve(t, c, LEVEL_ALL);
    const int r = unruly_check_counts(t, c, nullptr);
    char *move = nullptr;
    // Broken rules are tested before unfinished lines, since a contradictory puzzle often stops
    // with gaps as well and should be reported as invalid.
    if (unruly_check_patterns(t, nullptr) != 0 || r < 0) {
        *error = "Puzzle is invalid.";
    } else if (r > 0) {
        *error = "No solution found.";
    } else {
        const size_t n = static_cast<size_t>(t->w) * t->h;
        // The two extra bytes are the leading "S" and the terminator: 38 bytes for a 6 by 6 grid.
        // With r == 0 no cell is empty, so whatever is not dark is light.
        move = safe_array<char>(n + 2);
        move[0] = 'S';
        for (size_t i = 0; i < n; i++) move[i + 1] = t->cells[i] == UNRULY_DARK ? '1' : '0';
        move[n + 1] = 0;
    }
    unruly_counts_free(c);
    unruly_state_free(t);
    return move;
}

// ---------------------------------------------------------------------------
// Generator

std::string write_desc(const unruly_state *s) {
    // Each letter gives the number of blanks before a given cell, and its case gives the colour:
    // blank, blank, dark is written "C". Which cells are given comes from s->given, so that must
    // be filled in before the call.
    std::string out;
    const int n = s->w * s->h;
    int run = 0;
    // A run of blank cells before a given cell of one colour (the end of
    // the text counts as a light one).
    auto flush = [&](bool dark) {
        // The letters a to y cover 0 to 24 blanks; "z" skips 25 and places no cell. Thirty blanks
        // before a light cell become "zf", and exactly 25 become "za".
        while (run > 24) {
            out += dark ? 'Z' : 'z';
            run -= 25;
        }
        out += static_cast<char>((dark ? 'A' : 'a') + run);
        run = 0;
    };
    for (int i = 0; i < n; i++) {
        if (s->given->cells[i])
            flush(s->cells[i] == UNRULY_DARK);
        else
            run++;
    }
    // The closing letter is written even when no blanks are left, and it stands for a light cell
    // just past the grid. An empty 6 by 6 grid is "zl": 25 + 11 + 1 = 37 cells, the n + 1 that
    // desc_check expects.
    flush(false);
    return out;
}

// Starts over until an attempt yields a full legal grid that, after cells are removed, still needs
// the requested difficulty. The parameters must have passed params_check first; with sizes that
// admit no legal grid the loop would not end.
char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h, diff = P(pp)->diff;
    const bool unique = P(pp)->unique != 0;
    std::vector<int> order(static_cast<size_t>(n));
    for (;;) {
        unruly_state *s = unruly_state_new(w, h, unique);
        unruly_counts *c = unruly_counts_new(s);

        // A random full grid: random colours in random order, with what
        // follows from each filled in at once.
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int k = 0; k < n; k++) {
            const int i = order[k];
            // The solver has already coloured this cell as a consequence of earlier choices;
            // colouring it again would upset the tallies.
            if (s->cells[i] != UNRULY_EMPTY) continue;
            set_cell(s, c, i, rng_below(r, 2) == 1 ? UNRULY_DARK : UNRULY_LIGHT);
            unruly_solve(s, c, LEVEL_ALL);
        }
        // Random choices can lead to a contradiction. The counts test makes sure the grid is full
        // and balanced, the pattern test that it has no runs or equal lines; if either fails, the
        // attempt is dropped.
        const bool full = unruly_check_patterns(s, nullptr) == 0 &&
                          unruly_check_counts(s, c, nullptr) == 0;
        // The tallies are not needed from here on: the removal step changes cells directly, and
        // solved_counts counts its own copy.
        unruly_counts_free(c);
        if (!full) {
            unruly_state_free(s);
            continue;
        }

        // Take away every cell the rules of this difficulty can put back.
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int k = 0; k < n; k++) {
            const int i = order[k];
            const unsigned char v = s->cells[i];
            s->cells[i] = UNRULY_EMPTY;
            // The cell goes back if the rules up to this level can no longer finish the grid. Each
            // rule sets only colours that are forced, so a grid they can finish has exactly one
            // solution.
            if (solved_counts(s, diff) != 0) s->cells[i] = v;
        }

        // Above Easy, the level below must not finish it.
        if (diff > DIFF_EASY && solved_counts(s, diff - 1) != 1) {
            unruly_state_free(s);
            continue;
        }
        // What survived the removal becomes the given cells. This has to come before write_desc,
        // which takes every cell not marked here for a blank.
        for (int i = 0; i < n; i++) s->given->cells[i] = s->cells[i] != UNRULY_EMPTY;
        std::string desc = write_desc(s);
        unruly_state_free(s);
        return dup_string(desc.c_str());
    }
}

// ---------------------------------------------------------------------------
// Descriptions

// The blank cells a letter skips, or -1 for a character that is no letter.
// *given receives the colour of the cell after them (or empty for "z").
int letter_run(char ch, int *given) {
    *given = UNRULY_EMPTY;
    // "z" and "Z" both skip 25 blanks without placing a cell, so *given stays empty. Otherwise "d"
    // means three blanks and then a light cell, and "D" the same with a dark one.
    if (ch == 'z' || ch == 'Z') return 25;
    if (ch >= 'a' && ch <= 'y') {
        *given = UNRULY_LIGHT;
        return ch - 'a';
    }
    if (ch >= 'A' && ch <= 'Y') {
        *given = UNRULY_DARK;
        return ch - 'A';
    }
    return -1;
}

// The letters must add up to n + 1 cells, because the closing letter includes an imaginary cell
// past the end. Checking the parameters first keeps n at 256 or less.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const int n = P(pp)->w * P(pp)->h;
    int total = 0;  // held at n + 2 once past n + 1: the verdict is the same
    for (const char *p = desc; *p; p++) {
        int given;
        const int run = letter_run(*p, &given);
        if (run < 0) return "Description contains invalid characters";
        total += run + (given != UNRULY_EMPTY);
        // Capping the sum keeps a very long text from overflowing the int.
        if (total > n + 1) total = n + 2;
    }
    if (total <= n) return "Description too short";
    if (total > n + 1) return "Description too long";
    return nullptr;
}

// Expects a description that desc_check has accepted. The closing letter takes pos to n, and the
// cell it names is dropped by the pos >= n test, so no write goes past the grid.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    unruly_state *s = unruly_state_new(P(pp)->w, P(pp)->h, P(pp)->unique != 0);
    const int n = s->w * s->h;
    int pos = 0;
    for (const char *p = desc; *p && pos < n; p++) {
        int given;
        const int run = letter_run(*p, &given);
        if (run < 0) continue;
        pos += run;
        if (given == UNRULY_EMPTY || pos >= n) continue;
        s->cells[pos] = static_cast<unsigned char>(given);
        s->given->cells[pos] = 1;
        pos++;
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(unruly_state_copy(S(s))); }

void state_free(puzzle_state *s) { unruly_state_free(S(s)); }

// ---------------------------------------------------------------------------
// Moves

bool rules_kept(const unruly_state *s) {
    // A part-filled grid fails the first test, since 0 from unruly_check_counts requires each line
    // to be exactly half and half. True therefore means solved.
    return unruly_check_counts(s, nullptr, nullptr) == 0 && unruly_check_patterns(s, nullptr) == 0;
}

// Understands two moves: "P" sets one cell ("P1,3,4" makes x = 3, y = 4 dark) and "S" fills the
// whole grid. It returns a new position and leaves the old one alone, or returns null for a move
// that does not parse or that targets a given cell with "P".
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const unruly_state *s0 = S(ps);
    const int w = s0->w, h = s0->h, n = w * h;
    if (move[0] == 'P') {
        const char c = move[1];
        const char *p = move + 2;
        int x, y;
        // Testing c first matters: when the text is just "P", move + 2 lies past the terminator
        // and must not be read.
        if (!c || *p != ',') return nullptr;
        p++;
        if (!decimal_read(&p, &x) || *p != ',') return nullptr;
        p++;
        if (!decimal_read(&p, &y) || !grid_inside(x, y, w, h)) return nullptr;
        const int value = c == '1'   ? UNRULY_DARK
                          : c == '0' ? UNRULY_LIGHT
                          : c == '-' ? UNRULY_EMPTY
                                     : -1;
        // The coordinates were checked above, so the index is in range here.
        if (value < 0 || s0->given->cells[y * w + x]) return nullptr;
        unruly_state *s = unruly_state_copy(s0);
        s->cells[y * w + x] = static_cast<unsigned char>(value);
        // Recomputed after each move, so changing a cell of a finished grid makes the puzzle
        // unfinished again.
        s->completed = rules_kept(s) ? 1 : 0;
        s->auto_solved = 0;
        return S.opaque(s);
    }
    if (move[0] == 'S') {
        // A text that is too short fails at its terminator, so the loop does not read beyond the
        // end of the string.
        for (int i = 0; i < n; i++)
            if (move[i + 1] != '0' && move[i + 1] != '1') return nullptr;
        unruly_state *s = unruly_state_copy(s0);
        for (int i = 0; i < n; i++) s->cells[i] = move[i + 1] == '1' ? UNRULY_DARK : UNRULY_LIGHT;
        // A solve move read from a saved game may hold any grid: it is
        // complete only when it keeps the rules.
        s->completed = rules_kept(s) ? 1 : 0;
        s->auto_solved = 1;
        return S.opaque(s);
    }
    return nullptr;
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<unruly_ui>()); }

// Turns a press or key into a "P" move for move_apply. It returns ui_update() when only the cursor
// has moved, and null when nothing should happen.
char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const unruly_state *s = S(ps);
    unruly_ui *ui = U(pu);
    const int t = V(pv)->tile, b = t / 2;
    button &= ~INPUT_MOD_MASK;

    int cx, cy;
    if (input_is_press(button)) {
        // The grid starts half a tile in from the edge. Without the lower bounds, a press in that
        // margin would divide to 0 and hit the first column or row. With t = 32, px = 100 gives
        // (100 - 16) / 32 = column 2.
        if (t <= 0 || px < b || py < b) return nullptr;
        cx = (px - b) / t;
        cy = (py - b) / t;
        if (cx >= s->w || cy >= s->h) return nullptr;
        // A press inside the grid hides the keyboard cursor, and the next cursor key shows it
        // again. Editing keys act only while it is visible.
        ui->cursor = 0;
    } else if (input_is_cursor(button)) {
        cursor_step(button, &ui->cx, &ui->cy, s->w, s->h, false);
        ui->cursor = 1;
        return ui_update();
    } else {
        const bool key = button == 8 || button == INPUT_SELECT || button == INPUT_SELECT_ALT ||
                         button == '0' || button == '1' || button == '2';
        if (!ui->cursor || !key) return nullptr;
        cx = ui->cx;
        cy = ui->cy;
    }

    const int i = cy * s->w + cx;
    if (s->given->cells[i]) return nullptr;
    const int v = s->cells[i];
    int nv;
    switch (button) {
    case '0':
    // "0" and "2" both set light and "1" sets dark, whatever the cell held before.
    case '2': nv = UNRULY_LIGHT; break;
    case '1': nv = UNRULY_DARK; break;
    case INPUT_PRESS_MIDDLE:
    case 8: nv = UNRULY_EMPTY; break;
    case INPUT_PRESS_PRIMARY:
    case INPUT_SELECT:
        // The main button cycles empty, dark, light, empty; the default branch below runs the
        // opposite way, so either colour is one press away from an empty cell.
        nv = v == UNRULY_EMPTY ? UNRULY_DARK : v == UNRULY_DARK ? UNRULY_LIGHT : UNRULY_EMPTY;
        break;
    default:  // the second button
        nv = v == UNRULY_EMPTY ? UNRULY_LIGHT : v == UNRULY_LIGHT ? UNRULY_DARK : UNRULY_EMPTY;
        break;
    }
    // Setting a cell to the colour it already has, or clearing an empty one, produces no move.
    if (nv == v) return nullptr;
    char buf[32];
    // The digits are the ones move_apply reads back, with "-" for an empty cell.
    std::snprintf(buf, sizeof buf, "P%c,%d,%d",
                  nv == UNRULY_DARK    ? '1'
                  : nv == UNRULY_LIGHT ? '0'
                                       : '-',
                  cx, cy);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order is relied on twice: the rows of the table in colour_table follow it, and draw_cell
    // finds the bevel colours as fill + 1 (low) and fill + 2 (high).
    COL_BACKGROUND,
    COL_GRID,
    COL_EMPTY,
    COL_LIGHT,
    COL_LIGHT_LOW,   // lower-right bevel of a given light cell
    COL_LIGHT_HIGH,  // upper-left bevel of a given light cell
    COL_DARK,
    COL_DARK_LOW,
    COL_DARK_HIGH,
    COL_CURSOR,
    COL_ERROR,
    NCOLOURS
};

// Display flags besides the run and equal-line marks of the check.
enum {
    // The run and equal-line values must stay equal to the bits unruly_check_patterns writes,
    // because view_redraw starts each cell's flags from those marks. The others are added during
    // the redraw.
    DF_RUN_RIGHT = 1,
    DF_RUN_LEFT = 2,
    DF_RUN_DOWN = 4,
    DF_RUN_UP = 8,
    DF_TOO_MANY = 16,
    DF_EQUAL_ROW = 32,
    DF_EQUAL_COL = 64,
    DF_DARK = 128,
    DF_LIGHT = 256,
    DF_CURSOR = 512,
    DF_GIVEN = 4096,
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->tile = tile;
}

// Returns a newly allocated array of three floats per colour; the table it copies is static and
// stays untouched.
float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f}, {0.3f, 0.3f, 0.3f}, {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f},
        {1.0f, 1.0f, 1.0f}, {0.6f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f},
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

// The arrays are sized for this grid. The tile size stays 0 until view_set_tile is called, and
// input_to_move ignores presses until then.
puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const unruly_state *s = S(ps);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    unruly_view *v = static_cast<unruly_view *>(safe_malloc(sizeof(unruly_view)));
    v->tile = 0;
    v->w = s->w;
    v->h = s->h;
    v->started = 0;
    v->marks = safe_array<int>(n);
    v->line_marks = safe_array<unsigned char>(2 * static_cast<size_t>(s->w + s->h));
    v->drawn = safe_array<int>(n);
    // No set of display flags is negative, so -1 matches none and the first redraw paints every
    // tile.
    for (size_t i = 0; i < n; i++) v->drawn[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    unruly_view *v = V(pv);
    safe_free(v->marks);
    safe_free(v->line_marks);
    safe_free(v->drawn);
    safe_free(v);
}

// The frame of a run of three: four bars just inside the box.
void unruly_draw_bar_frame(canvas *cv, int x, int y, int w, int h, int t) {
    // `e` is the gap to the edge of the box and `k` the thickness of the bars; a tile of 40 gives
    // 2 and 4.
    const int e = t / 20, k = t / 10;
    canvas_fill_rect(cv, x + e, y + e, w - 2 * e, k, COL_ERROR);
    canvas_fill_rect(cv, x + e, y + e, k, h - 2 * e, COL_ERROR);
    canvas_fill_rect(cv, x + e, y + h - e - k, w - 2 * e, k, COL_ERROR);
    canvas_fill_rect(cv, x + w - e - k, y + e, k, h - 2 * e, COL_ERROR);
}

// Paints one tile completely from its flags. Later layers cover earlier ones, so the order is
// fill, bevel, run frames, "!", equal-line bars and cursor.
void draw_cell(canvas *cv, int t, int x, int y, int flags) {
    const int b = t / 2, X = b + x * t, Y = b + y * t;
    // The run frames below reach into neighbouring tiles on purpose; the clip cuts them off at
    // this one.
    canvas_clip(cv, X, Y, t, t);
    canvas_fill_rect(cv, X, Y, t, t, COL_GRID);
    const int fill = (flags & DF_LIGHT) ? COL_LIGHT : (flags & DF_DARK) ? COL_DARK : COL_EMPTY;
    // Filling one pixel less than the tile leaves a grid line along its right and bottom edges.
    canvas_fill_rect(cv, X, Y, t - 1, t - 1, fill);

    if ((flags & DF_GIVEN) && fill != COL_EMPTY) {
        // The bevel consists of two L-shaped polygons of six points, inset by k and g thick: one
        // along the top and left, one along the bottom and right. A tile of 48 gives k = 8 and g =
        // 3.
        const int k = t / 6, g = t / 16;
        const int x0 = X + k, x1 = X + t - k, y0 = Y + k, y1 = Y + t - k;
        const int upper[12] = {x0,     y0,     x1,     y0,     x1 - g, y0 + g,
                               x0 + g, y0 + g, x0 + g, y1 - g, x0,     y1};
        const int lower[12] = {x1,     y1,     x1,     y0,     x1 - g, y0 + g,
                               x1 - g, y1 - g, x0 + g, y1 - g, x0,     y1};
        canvas_polygon(cv, upper, 6, fill + 2, fill + 2);
        canvas_polygon(cv, lower, 6, fill + 1, fill + 1);
    }

    if (flags & (DF_RUN_RIGHT | DF_RUN_LEFT)) {
        // On a side where the run goes on, the box is extended by half a tile, which pushes its
        // end bar outside the clip. The middle cell thus shows only the long bars, and the three
        // tiles join into a single frame.
        const int x0 = (flags & DF_RUN_LEFT) ? X - b : X;
        const int x1 = X + t - 1 + ((flags & DF_RUN_RIGHT) ? b : 0);
        unruly_draw_bar_frame(cv, x0, Y, x1 - x0, t - 1, t);
    }
    if (flags & (DF_RUN_DOWN | DF_RUN_UP)) {
        const int y0 = (flags & DF_RUN_UP) ? Y - b : Y;
        const int y1 = Y + t - 1 + ((flags & DF_RUN_DOWN) ? b : 0);
        unruly_draw_bar_frame(cv, X, y0, t - 1, y1 - y0, t);
    }
    if (flags & DF_TOO_MANY)
        canvas_text(cv, X + b, Y + b, FONT_VARIABLE_BOLD, b, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    COL_ERROR, "!");
    // The bar spans the full tile, grid line included, so that the bars of neighbouring tiles meet
    // in one unbroken stroke.
    if (flags & DF_EQUAL_ROW) canvas_fill_rect(cv, X, Y + b - t / 12, t, 2 * (t / 12), COL_ERROR);
    if (flags & DF_EQUAL_COL) canvas_fill_rect(cv, X + b - t / 12, Y, 2 * (t / 12), t, COL_ERROR);
    if (flags & DF_CURSOR) {
        const int c = t / 12;
        canvas_fill_rect(cv, X, Y, c, t - 1, COL_CURSOR);
        canvas_fill_rect(cv, X, Y, t - 1, c, COL_CURSOR);
        canvas_fill_rect(cv, X + t - 1 - c, Y, c, t - 1, COL_CURSOR);
        canvas_fill_rect(cv, X, Y + t - 1 - c, t - 1, c, COL_CURSOR);
    }
    canvas_unclip(cv);
    canvas_mark_dirty(cv, X, Y, t, t);
}

// Recomputes the flags of every cell but repaints only tiles whose flags differ from those last
// drawn. The previous position and the animation times are not used.
void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    unruly_view *v = V(pv);
    const unruly_state *s = S(ps);
    const unruly_ui *ui = U(pu);
    const int t = v->tile, b = t / 2, w = s->w, h = s->h;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (!v->started) {
        const int f = t / 10;
        // The surrounding frame is f pixels wide on all sides. The - 1 allows for the grid line
        // that the last tile of each row and column already has on its outer edge.
        canvas_fill_rect(cv, b - f, b - f, w * t + 2 * f - 1, h * t + 2 * f - 1, COL_GRID);
        canvas_mark_dirty(cv, 0, 0, (w + 1) * t, (h + 1) * t);
        v->started = 1;
    }

    // unruly_check_patterns only adds bits, so marks left from the previous redraw would otherwise
    // stay on screen after a mistake was corrected.
    std::memset(v->marks, 0, sizeof(int) * static_cast<size_t>(w) * h);
    std::memset(v->line_marks, 0, 2 * static_cast<size_t>(w + h));
    unruly_check_patterns(s, v->marks);
    unruly_check_counts(s, nullptr, v->line_marks);
    const unsigned char *lm = v->line_marks;

    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            int flags = v->marks[i];
            if (s->cells[i] == UNRULY_DARK) {
                flags |= DF_DARK;
                // Only cells of the colour in excess get the "!". Dark looks at the dark row and
                // dark column flags, light at offsets h + y and 2 * h + w + x, as
                // unruly_check_counts lays them out.
                if (lm[y] || lm[2 * h + x]) flags |= DF_TOO_MANY;
            } else if (s->cells[i] == UNRULY_LIGHT) {
                flags |= DF_LIGHT;
                if (lm[h + y] || lm[2 * h + w + x]) flags |= DF_TOO_MANY;
            }
            if (s->given->cells[i]) flags |= DF_GIVEN;
            if (ui && ui->cursor && ui->cx == x && ui->cy == y) flags |= DF_CURSOR;
            // Anything that affects how a tile looks must therefore be part of its flags, or a
            // change to it would not be repainted.
            if (v->drawn[i] == flags) continue;
            v->drawn[i] = flags;
            draw_cell(cv, t, x, y, flags);
        }
}

}  // namespace

// The initialisers are positional, so each entry must stay in the place of its member in
// puzzle_ops; the notes on the right name the member where the function name does not.
const puzzle_ops unruly = {
    "Unruly",           // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<unruly_params, puzzle_params>,  // params_copy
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
