// Boats: place a fleet of straight boats in a grid so that no two touch,
// not even diagonally, with the boat cells of each row and column counted
// at its end and some cells given.  The puzzle itself is the `boats` table
// (puzzles/catalogue.h); the grid record, the fleet placement, the status
// check and the solver are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_BOATS_H
#define TESSIVANE_PUZZLES_BOATS_H

#include <cstdint>

struct rng;

// Cell codes; every code above BOATS_WATER is a boat cell.
enum {
    BOATS_EMPTY = 0,
    BOATS_CONFLICT = 1,  // told to be both boat and water (solver only)
    BOATS_WATER = 2,
    BOATS_BOAT = 3,      // a boat cell whose shape is not determined
    BOATS_TOP = 4,       // the boat goes on downward
    BOATS_BOTTOM = 5,    // the boat goes on upward
    BOATS_MIDDLE = 6,
    BOATS_LEFT = 7,      // the boat goes on to the right
    BOATS_RIGHT = 8,     // the boat goes on to the left
    BOATS_SINGLE = 9,
};

// The longest boat a fleet may have.
const int BOATS_MAX_FLEET = 9;

// A position, and the work grid of the solver and the generator.
struct boats_state {
    int w, h, n;
    int8_t *givens;  // w * h: 0, or the given code 2 .. 9
    int *clues;      // w + h: the columns, then the rows; -1 missing
    uint8_t *done;   // w + h: 1 where the player marked the clue dealt with
    int *counts;     // n: counts[i] boats of length i + 1
    int8_t *cells;   // w * h cell codes, row-major
    uint8_t completed;
    uint8_t auto_solved;
    // Work grids only: the solver was asked to make a cell outside the grid
    // a boat cell, which no solution allows.
    uint8_t off_grid;
};

// A stretch of cells of one row or column that holds no water.
struct boats_run {
    int line;   // the row of a horizontal run, the column of a vertical one
    int start;  // its first column or row
    int length;
    int boats;  // boat cells in it
    uint8_t horizontal;
};

// n boats of length 1, n - 1 of length 2, ..., one of length n (at most
// BOATS_MAX_FLEET entries are kept); a new array.
int *boats_default_fleet(int n);

// A cleared grid; the counts are copied.  Freed with boats_grid_free.
boats_state *boats_grid_new(int w, int h, int n, const int *counts);
void boats_grid_free(boats_state *g);

// Every run of the grid into runs (room for 2 * w * h): the rows top to
// bottom, each left to right, then the columns; returns their number.
int boats_list_runs(const boats_state *g, boats_run *runs);

// Gives each boat cell its shape code; 2 when the boat cells can no longer
// make the fleet, 1 while some are missing, else 0.
int boats_classify(boats_state *g);

// 0 solved, 1 unfinished, 2 contradiction.  The arrays (each may be null)
// receive the water and boat cells of every line (columns, then rows), the
// complete boats of each length and, when given, the solver's groups of
// boat cells (w * h + 1 entries, the last standing for the sea).
int boats_status(boats_state *g, int *water, int *boats, int *found, int *groups);

// Lays out the grid's fleet in its empty cells, longest boats first, with
// the rng choosing the places (or the first place that fits, without one).
// runs has room for 2 * w * h records and order for as many ints.
bool boats_place_fleet(boats_state *g, rng *r, boats_run *runs, int *order);

// Solves the grid from its givens and clues with deductions up to level
// (0 Easy ... 3 Hard; 4 is 3): the highest level needed, -1 when the
// deductions stop short, -2 when the puzzle contradicts itself.  The cells
// keep what was deduced; the clues are as they were.
int boats_solve(boats_state *g, int level);

#endif
