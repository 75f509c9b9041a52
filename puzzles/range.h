// Range: blacken cells of a grid so that no two black cells share an edge,
// the other cells stay connected, and every number counts the non-black
// cells it sees along its row and column.  The puzzle itself is the `range`
// table (puzzles/catalogue.h); the position record, the rule check and the
// solver are public so that tests can look at cells and error marks.
#ifndef TESSIVANE_PUZZLES_RANGE_H
#define TESSIVANE_PUZZLES_RANGE_H

#include <cstdint>

// Cell values: a positive value is a number.
enum {
    RANGE_UNDECIDED = 0,
    RANGE_WHITE = -1,
    RANGE_BLACK = -2,
};

// The record behind every Range puzzle_state.
struct range_state {
    int8_t w, h;
    uint8_t auto_solved;  // made by the solve move
    uint8_t completed;
    int8_t *grid;   // w * h cell values, row-major
    uint8_t *done;  // w * h bytes, 1 where a number is marked as dealt with
};

// One deduction of the solver.
struct range_move {
    int8_t row, col;
    uint8_t flags;  // bit 0: 1 white, 0 black
};

// Whether the position breaks a rule (undecided cells count as non-black).
// Without an errors array: true at the first violation found, else false.
// With an errors array of w * h cleared bytes: every violation is marked
// there and the result is false.
bool range_check(const range_state *s, uint8_t *errors);

// Runs the deduction rules 0 .. last_rule on a copy of s, appending one
// record per decided cell to moves (room for w * h records).  Returns the
// end of the records, or null when the position contradicts itself.
range_move *range_solve(const range_state *s, range_move *moves, int last_rule);

#endif
