// Zara: peg solitaire.  A peg jumps along a row or a column over a
// neighbouring peg into the hole beyond it, and the jumped peg is taken off;
// the aim is to leave a single peg.  The boards are the 7 x 7 cross and
// octagon, or random boards of 4 x 4 to 16 x 16 grown backwards from one
// peg.  The puzzle itself is the `zara` table (puzzles/catalogue.h); the
// position record is public so that tests can look at the board.
#ifndef TESSIVANE_PUZZLES_ZARA_H
#define TESSIVANE_PUZZLES_ZARA_H

enum { ZARA_HOLE = 0, ZARA_PEG = 1, ZARA_OFF = 2 };

struct zara_state {
    int w, h;
    unsigned char completed;  // exactly one peg left
    unsigned char *cells;     // w * h, row-major: ZARA_HOLE, ZARA_PEG or ZARA_OFF
};

#endif
