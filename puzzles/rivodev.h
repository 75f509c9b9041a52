// Rivodev: the sliding puzzle without a gap.  Whole rows and columns shift
// one place at a time, the tile pushed off one end coming back at the
// other, until the tiles read 1, 2, 3, ... row by row.  The puzzle itself
// is the `rivodev` table (puzzles/catalogue.h); the position record is
// public so that tests can look at the tiles.
#ifndef TESSIVANE_PUZZLES_RIVODEV_H
#define TESSIVANE_PUZZLES_RIVODEV_H

struct rivodev_state {
    int w, h, n;
    int *tiles;      // n tile numbers 1 .. n, row-major
    int completed;   // 0, or the move count at which the order was reached
    unsigned char used_solve;  // set by the solve move, kept by every later move
    int moves;
    int target;      // the shuffle's move target, 0 for a random arrangement
};

// The keyboard cursor.
struct rivodev_ui {
    int cx, cy;   // grid coordinates, the ring round the grid included (-1 .. w)
    bool visible;
    int mode;     // 0 walks; 1 shifts its line and follows the tile; 2 shifts and stays
};

#endif
