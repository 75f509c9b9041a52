// Zizerar: the sliding puzzle with one gap.  Tiles slide into the gap from
// its row or column until they read 1, 2, 3, ... row by row with the gap in
// the bottom-right corner.  The puzzle itself is the `zizerar` table
// (puzzles/catalogue.h); the position record is public so that tests can
// look at tiles and hints.
#ifndef TESSIVANE_PUZZLES_ZIZERAR_H
#define TESSIVANE_PUZZLES_ZIZERAR_H

struct zizerar_state {
    int w, h, n;
    int *tiles;      // n values, row-major: 0 the gap, 1 .. n - 1 the tiles
    int gap;         // index of the gap
    int completed;   // 0, or the move count at which the order was reached
    unsigned char used_solve;  // hint mode, from the solve move on
    int moves;       // tiles slid (since the solve move in hint mode)
    int hint_x, hint_y;  // the hint in hint mode; (-1, -1) for none
};

#endif
