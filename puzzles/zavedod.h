// Zavedod: fill a grid of up to 12 x 12 squares with digits so that every
// group of equal digits joined through shared sides has as many squares as
// its digit.  The puzzle itself is the `zavedod` table
// (puzzles/catalogue.h); the position record, the completion test and the
// solver are public so that tests can set up positions and look inside.
#ifndef TESSIVANE_PUZZLES_ZAVEDOD_H
#define TESSIVANE_PUZZLES_ZAVEDOD_H

#include <cstdint>

// The given numbers, shared by every position of one game.
struct zavedod_givens {
    int w, h;
    int *given;  // w * h, row-major; 0 where nothing is given
    int refcount;
};

struct zavedod_state {
    zavedod_givens *shared;
    int *numbers;  // w * h; 0 empty
    uint8_t completed, auto_solved;
};

// Every square's number equals the size of its group of equal neighbours
// (an empty square never does).
bool zavedod_complete(int w, int h, const int *numbers);

// Fills what four deduction rules can, in place; 1 when every square ends
// filled, else 0.  A grid whose givens break the rules can end filled but
// wrong: only the completion test says that it is solved.
int zavedod_solve(int w, int h, int *numbers);

#endif
