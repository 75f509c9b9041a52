// Rovuvud: a permutation puzzle whose move turns one k x k block of tiles a
// quarter turn.  The puzzle itself is the `rovuvud` table
// (puzzles/catalogue.h); the position record is public so that tests can
// look at the tiles.
#ifndef TESSIVANE_PUZZLES_ROVUVUD_H
#define TESSIVANE_PUZZLES_ROVUVUD_H

struct rovuvud_state {
    int w, h, k;
    unsigned char orientable;
    // w * h tile values, row-major: number * 4 + orientation, the orientation
    // 0 up, 1 left, 2 down, 3 right (a quarter turn anticlockwise adds 1).
    int *tiles;
    int completed;  // 0, or the move count at which the order was first reached
    unsigned char used_solve;  // set by the solve move, kept by every later move
    int moves;
    int target;     // the move target of the parameters, 0 for the default
};

// The keyboard cursor: the top-left tile of the block it marks.
struct rovuvud_ui {
    int cx, cy;
    bool visible;
};

#endif
