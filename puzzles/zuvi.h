// Zuvi: walls divide a grid of up to 16 x 16 cells into regions of at most
// four cells; every cell that is not a goal gets an arrow so that the arrows
// from any cell lead to a goal and no two arrows of one region point the
// same way.  The puzzle itself is the `zuvi` table (puzzles/catalogue.h);
// the position and interface records, the position check and the solver
// are public so that tests can set up positions and look inside.
#ifndef TESSIVANE_PUZZLES_ZUVI_H
#define TESSIVANE_PUZZLES_ZUVI_H

#include <cstdint>

// Cell flags.
enum {
    ZUVI_GIVEN = 1,
    ZUVI_GOAL = 2,
    ZUVI_NORTH = 4,
    ZUVI_SOUTH = 8,
    ZUVI_WEST = 16,
    ZUVI_EAST = 32,
    ZUVI_ARROWS = 60,
    // Set by the position check.
    ZUVI_OFF_GRID = 64,   // the arrow points off the grid
    ZUVI_REPEATED = 128,  // another arrow of the region points the same way
    ZUVI_LOOP = 512,      // the arrow closes a loop
    ZUVI_TO_GOAL = 8192,  // the cell's arrows lead to a goal
    ZUVI_CHECKED = ZUVI_OFF_GRID | ZUVI_REPEATED | ZUVI_LOOP | ZUVI_TO_GOAL,
};

enum { ZUVI_EASY = 0, ZUVI_NORMAL = 1, ZUVI_TRICKY = 2, ZUVI_UNKNOWN = 4 };

struct zuvi_state {
    int w, h;
    int *regions;  // a uf over the cells, index y * w + x; a class is a region
    int *flags;    // per cell
    int *pencil;   // per cell: the directions noted as possible
    uint8_t completed, auto_solved;
};

// The interface state.
struct zuvi_ui {
    int x, y;         // the selected cell, -1 when none
    uint8_t selected;
    uint8_t pencil;   // the selection is for pencil marks
    char brush;       // 'T', 'D', 'W', 'E' or 8; ' ' when none
    uint8_t dragged;  // the first button moved since its last press
};

// The position check: clears and sets the checked flags (ZUVI_TO_GOAL only
// when marking).  2 when an arrow points off the grid, repeats a direction
// of its region or closes a loop; otherwise 1 while a cell is empty; else 0
// (solved).  links and masks, when given, hold w * h ints each and receive
// the forest of cells joined along arrows and, per region root, the
// directions its arrows use.
int zuvi_check(zuvi_state *s, bool mark, int *links, int *masks);

// Settles arrows by the deductions up to level (0 Easy .. 2 Tricky; 3
// counts as 2) in place, noting each cell's possibilities in its pencil
// marks.  Returns the verdict of the last position check.
int zuvi_solve(zuvi_state *s, int level);

#endif
