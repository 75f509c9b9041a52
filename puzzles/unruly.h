// Unruly: make every cell of a grid of even width and height dark or
// light, with no three cells of one colour in a row, as many dark as light
// cells in every row and column, and (in unique mode) no two rows or two
// columns alike.  The puzzle itself is the `unruly` table
// (puzzles/catalogue.h); the position record, the rule checks and the
// solver are public so that tests can look at cells and marks.
#ifndef TESSIVANE_PUZZLES_UNRULY_H
#define TESSIVANE_PUZZLES_UNRULY_H

// Cell values.
enum { UNRULY_EMPTY = 0, UNRULY_DARK = 1, UNRULY_LIGHT = 2 };

// The given cells of a game, shared by all its positions.
struct unruly_given {
    int refs;
    unsigned char *cells;  // w * h bytes, 1 for a given cell
};

// The record behind every Unruly puzzle_state.
struct unruly_state {
    int w, h;
    unsigned char unique;
    unsigned char *cells;  // w * h cell values, row-major
    unruly_given *given;
    unsigned char completed;
    unsigned char auto_solved;
};

// Dark and light cells per row and per column.
struct unruly_counts {
    int *dark_rows, *dark_cols, *light_rows, *light_cols;
};

unruly_counts *unruly_counts_new(const unruly_state *s);
void unruly_counts_free(unruly_counts *c);

// -1 when a line holds more than half of one colour, else 1 when a line
// holds fewer than half of either, else 0 (every line full and balanced).
// counts may be null; line_marks (2 * (w + h) bytes, or null) flag rows
// with too many dark cells, rows with too many light, columns with too many
// dark, columns with too many light, in that order.
int unruly_check_counts(const unruly_state *s, const unruly_counts *counts,
                        unsigned char *line_marks);
// -1 when three cells of one colour lie in a row or (in unique mode) two
// full lines are equal, else 0.  marks (w * h ints, or null) gain the run
// bits 1, 2 (across) and 4, 8 (down), 32 on equal rows and 64 on equal
// columns.
int unruly_check_patterns(const unruly_state *s, int *marks);

// Fills in what the rules up to max_level (0 Easy, 1 Normal, 2 and above
// Tricky) deduce, in place, keeping counts up to date.  Returns the hardest
// level used, or -1 when nothing was deduced.
int unruly_solve(unruly_state *s, unruly_counts *counts, int max_level);

#endif
