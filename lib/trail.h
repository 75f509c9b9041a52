// The cells a drag paints while its button is held.  Shading puzzles let a
// drag carry one state over many cells: the cells passed are kept here, the
// redraw shows them in the drag's state, and the release sends one move for
// all of them (or none, when nothing would change).
#ifndef TESSIVANE_LIB_TRAIL_H
#define TESSIVANE_LIB_TRAIL_H

#include <string>

// Cells are indices 0 .. cells - 1.  Each is listed at most once, in the
// order it was painted, and whether one is painted is known at once.
struct cell_trail {
    int cells;
    int count;                // cells painted so far
    int *order;               // the painted cells, first painted first
    unsigned char *painted;   // one flag per cell
};

// Room for a grid of `cells` cells, none painted (cells < 0 counts as 0).
void trail_init(cell_trail *t, int cells);
void trail_release(cell_trail *t);
// Unpaints every cell.
void trail_clear(cell_trail *t);
// False for an index off the grid.
bool trail_has(const cell_trail *t, int i);
// Paints cell i at the end of the order; false (and no change) when i is
// off the grid or already painted.
bool trail_add(cell_trail *t, int i);
// Unpaints cell i, keeping the order of the others; false when it was not
// painted.
bool trail_remove(cell_trail *t, int i);

// What input_to_move returns at the release: the move items written for
// the painted cells as a new text, or UI_UPDATE when there are none.
char *trail_move(const std::string &items);

#endif
