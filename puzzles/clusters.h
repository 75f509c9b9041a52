// Clusters: shade every cell light or dark so that each dotted cell has
// exactly one orthogonal neighbour of its own shade and every other cell at
// least two.  The puzzle itself is the `clusters` table (puzzles/catalogue.h);
// the position record and the rule checker and solver are public so that
// tests can look at cells and error marks directly.
#ifndef TESSIVANE_PUZZLES_CLUSTERS_H
#define TESSIVANE_PUZZLES_CLUSTERS_H

// Cell byte: bits 0-1 the shade, bit 2 a dot (a given cell), bit 3 the
// error mark the checker sets.
enum {
    CLUSTERS_EMPTY = 0,
    CLUSTERS_LIGHT = 1,
    CLUSTERS_DARK = 2,
    CLUSTERS_SHADE = 3,
    CLUSTERS_DOT = 4,
    CLUSTERS_ERROR = 8,
};

// The record behind every Clusters puzzle_state.
struct clusters_state {
    int w, h;
    unsigned char *cells;  // w * h bytes, row-major
    unsigned char completed;
    unsigned char auto_solved;
};

// Counts the cell (x, y) into same, other or empty by comparing its shade
// with s; returns 0 (and counts nothing) when (x, y) lies outside the grid.
int clusters_neighbour_tally(const clusters_state *s, int x, int y, int shade, int *same,
                             int *other, int *empty);
// Refreshes every filled cell's error mark.  0: full and valid; 1: cells
// still empty, no error; 2: at least one error.
int clusters_check(clusters_state *s);
// Fills in what can be deduced, in place, with trial depth `depth`, and
// leaves the error marks as clusters_check left them.  Returns the final
// check result.
int clusters_solve(clusters_state *s, int depth);

#endif
