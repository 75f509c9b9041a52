// Creek: colour every square of a grid black or white so that the white
// squares form one orthogonally connected area and every corner clue counts
// the black squares touching that corner.  The puzzle itself is the `creek`
// table (puzzles/catalogue.h); the position, the connectivity test and the
// solver are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_CREEK_H
#define TESSIVANE_PUZZLES_CREEK_H

#include <cstdint>

// Square values.
enum { CREEK_WHITE = -1, CREEK_UNDECIDED = 0, CREEK_BLACK = 1 };

// Error bits, one byte per corner slot ((w + 1) * (h + 1), row-major).
enum {
    CREEK_BROKEN_CLUE = 1,  // on a corner whose clue can no longer be met
    CREEK_CUT_OFF = 2,      // on the top-left corner of a white square that
                            // cannot be joined to the other white squares
};

// The clues of one game, shared by all its positions.
struct creek_clues {
    int w, h;
    int8_t *clues;  // (w + 1) * (h + 1) corners, -1 for none, else 0 .. 4
    int *uf;        // w * h entries for the connectivity test
    int refs;
};

// The record behind every Creek puzzle_state.
struct creek_state {
    int w, h;
    creek_clues *clues;
    int8_t *squares;  // w * h, row-major
    uint8_t *errors;  // (w + 1) * (h + 1)
    uint8_t completed;
    uint8_t auto_solved;  // made by the solve move
};

// Whether every white square can still be joined to the first white square
// (reading order) through squares that are not black; true without white
// squares.  uf has room for w * h entries.  Mode 0 joins every two
// neighbours that are not black; mode 1 also reads the clues: no path runs
// between two squares that a clue 3 at an end of their shared edge, or a
// clue 1 at an end of it on the grid's border, keeps from both being white;
// mode 2 joins as mode 1 and then asks of every clue that the white squares
// it still needs can all belong to the first white square's area.
bool creek_connected(int w, int h, int *uf, const int8_t *squares, const int8_t *clues, int mode);

// Room for the solver's trials.
struct creek_scratch;
creek_scratch *creek_scratch_new(int w, int h);
void creek_scratch_free(creek_scratch *sc);

// Colours squares in place from the clues at difficulty level 0 (Easy),
// 1 (Tricky) or 2 (Hard): 0 the clues contradict themselves, 1 solved,
// 2 squares left undecided.
int creek_solve(int w, int h, const int8_t *clues, int8_t *squares, creek_scratch *sc, int level);

#endif
