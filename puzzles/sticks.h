// Sticks: put a horizontal or vertical stick in every white cell of a grid.
// Sticks of one direction in neighbouring cells join into lines; a number
// in a white cell is the length of its line (and no line holds two
// numbers), a number in a black cell counts the lines that end against it.
// The puzzle itself is the `sticks` table (puzzles/catalogue.h); the
// position record, the checker and the solver are public so that tests can
// look at cells and error marks.
#ifndef TESSIVANE_PUZZLES_STICKS_H
#define TESSIVANE_PUZZLES_STICKS_H

// Cell bits.
enum {
    STICKS_HORIZONTAL = 1,
    STICKS_VERTICAL = 2,
    STICKS_BLACK = 4,
    STICKS_ERROR = 8,
};

// The record behind every Sticks puzzle_state.
struct sticks_state {
    int w, h;
    unsigned char *cells;  // w * h cell bytes, row-major
    int *numbers;          // w * h numbers, -1 where a cell has none
    unsigned char completed;
    unsigned char auto_solved;
};

// 0 when every white cell holds a stick and no numbered cell is in error;
// 1 when white cells are still empty but nothing is wrong yet; 2 when a
// numbered cell is in error.  With mark the error marks are refreshed.
int sticks_check(sticks_state *s, bool mark);

// Clears every white cell and decides cells one at a time, lowest index
// first, by trying both directions against the checker.  0 solved, 1
// stuck, 2 contradiction.
int sticks_solve(sticks_state *s);

// Whether sticks_solve would solve s (a copy of it), for a game known to
// have a solution; found much faster.  The generator's test.
bool sticks_solvable(const sticks_state *s);

#endif
