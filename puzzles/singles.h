// Singles: blacken cells of a grid of numbers so that no number repeats
// among the white cells of a row or column, no two black cells share an
// edge, and the white cells stay connected.  The puzzle itself is the
// `singles` table (puzzles/catalogue.h); the position record, the rule
// check and the solver are public so that tests can look at cells and
// error marks.
#ifndef TESSIVANE_PUZZLES_SINGLES_H
#define TESSIVANE_PUZZLES_SINGLES_H

// Cell flags.  A cell is black, circled (known to be white) or neither.
enum {
    SINGLES_BLACK = 1,
    SINGLES_CIRCLE = 2,
    SINGLES_ERROR = 4,
    SINGLES_SCRATCH = 8,  // the solver's working mark
};

// Options of singles_check.
enum {
    SINGLES_MARK_ERRORS = 1,
    SINGLES_MUST_FILL = 2,  // a cell neither black nor circled is a fault
};

// The record behind every Singles puzzle_state.
struct singles_state {
    int w, h, n, o;  // o = max(w, h), the largest number
    unsigned char completed;
    unsigned char auto_solved;
    unsigned char impossible;  // the solver's contradiction flag
    int *numbers;              // n numbers from 1 to o, row-major
    int *cells;                // n cell flags
};

// True when the position breaks no rule (with SINGLES_MUST_FILL, also
// leaves no cell undecided); with SINGLES_MARK_ERRORS the error marks are
// refreshed.
bool singles_check(singles_state *s, int options);

// Solves s in place with the rules up to level (0 Easy, 1 and above
// Tricky), and with the rule that a number found once in its row and column
// is white when sneaky is set.  1 solved, 0 stuck, -1 contradiction.
int singles_solve(singles_state *s, int level, bool sneaky);

#endif
