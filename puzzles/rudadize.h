// Rudadize: every cell of the grid holds an arrow; link each cell to one
// that its arrow points at so that the cells form one sequence 1 .. w * h.
#ifndef TESSIVANE_PUZZLES_RUDADIZE_H
#define TESSIVANE_PUZZLES_RUDADIZE_H

#include <cstdint>

// Cell flags.
enum { RUDADIZE_CLUE = 1, RUDADIZE_ERROR = 2 };

// A position.  Arrays have n entries (cell x + w * y) unless said otherwise.
struct rudadize_state {
    int w, h, n;
    uint8_t completed, used_solve;
    uint8_t impossible;  // the links cannot be right (set by the numbering)
    uint8_t *dirs;       // arrow direction 0 .. 7, clockwise from up
    uint8_t *flags;      // RUDADIZE_CLUE, RUDADIZE_ERROR
    // 0 none; 1 .. n a number of the sequence; above n a temporary label of
    // group number / (n + 1) and offset number % (n + 1); below 0 an error.
    int *nums;
    int *next, *prev;  // the cell linked to and from, -1 none
    int *connected;    // disjoint sets: the chains
    int *numsi;        // n + 1 entries: the cell holding each number, -1 none
};

// Links what forced deductions decide: -1 impossible, 0 stuck, 1 solved.
int rudadize_solve(rudadize_state *s);

#endif
