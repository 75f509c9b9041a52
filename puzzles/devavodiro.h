// Devavodiro: divide a grid into rectangles along the cell edges so that
// every rectangle holds exactly one number, equal to its area.  The puzzle
// itself is the `devavodiro` table (puzzles/catalogue.h); the position
// record and the solver are public so that tests can look at lines and
// correctness marks and ask the solver directly.
#ifndef TESSIVANE_PUZZLES_DEVAVODIRO_H
#define TESSIVANE_PUZZLES_DEVAVODIRO_H

#include <vector>

struct rng;

// The record behind every Devavodiro puzzle_state.  Line bytes are 0 or 1.
struct devavodiro_state {
    int w, h;
    int *numbers;            // w * h, row-major (x + w * y), 0 for no number
    unsigned char *vedge;    // w * h: the line on each cell's left side, used for x >= 1
    unsigned char *hedge;    // w * h: the line on each cell's top side, used for y >= 1
    unsigned char *correct;  // w * h: 1 where the cell lies in a correct rectangle
    unsigned char completed;
    unsigned char cheated;   // made by the solve move
};

// One number for the solver: its area and the cells where it may stand.
struct devavodiro_number {
    int area;
    std::vector<int> positions;  // cell indices x + w * y
};

// Narrows the rectangles each number can occupy.  With an rng it may also
// shorten the numbers' position lists to make the placement unique.  The
// rectangles left with a single placement are drawn into the line arrays
// (w * h each, of the layout above) when they are given.  Returns 1 when
// every number ends with exactly one placement; 0 or 2 when the last number
// that did not had none or several.
int devavodiro_solve(int w, int h, std::vector<devavodiro_number> &numbers,
                     unsigned char *hedge, unsigned char *vedge, rng *r);

// One side of the generator's first layout for a grid side and an
// expansion: the side shrunk by the expansion, kept at least 2 (at least 1
// for a side of one cell).
int devavodiro_layout_side(int side, float expansion);

#endif
