// RovaDazu: remove groups of two or more squares of one colour for points;
// the squares above fall into the gap and empty columns close up from the
// right.  The puzzle itself is the `rovadazu` table (puzzles/catalogue.h);
// the position record is public so that tests can look at the grid.
#ifndef TESSIVANE_PUZZLES_ROVADAZU_H
#define TESSIVANE_PUZZLES_ROVADAZU_H

struct rovadazu_state {
    int w, h, colours, offset;  // offset: a group of n scores (n - offset)^2
    unsigned char soluble;
    int n;                      // w * h
    int *cells;                 // n colours 1 .. colours, 0 empty; row-major, row 0 at the top
    int score;
    unsigned char complete;     // every cell is empty
    unsigned char stuck;        // no two neighbours share a colour
};

#endif
