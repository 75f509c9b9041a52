// Unequal: a latin square of order o with clues between neighbouring cells,
// in three modes (greater-than signs, adjacency bars, Kropki circles).  The
// puzzle itself is the `unequal` table (puzzles/catalogue.h); the position
// record and the solver are public so that tests can look at cells, marks
// and flags directly.
#ifndef TESSIVANE_PUZZLES_UNEQUAL_H
#define TESSIVANE_PUZZLES_UNEQUAL_H

enum { UNEQUAL_MODE_UNEQUAL = 0, UNEQUAL_MODE_ADJACENT = 1, UNEQUAL_MODE_KROPKI = 2 };

enum {
    UNEQUAL_DIFF_TRIVIAL = 0,
    UNEQUAL_DIFF_EASY = 1,
    UNEQUAL_DIFF_NORMAL = 2,
    UNEQUAL_DIFF_HARD = 3,
    UNEQUAL_DIFF_RECURSIVE = 4,
};

// Cell flag bits.
enum {
    UNEQUAL_GIVEN = 1,
    // A clue toward that neighbour: in Unequal mode this cell is the
    // greater; otherwise the two digits differ by one (bar, white circle).
    UNEQUAL_MARK_UP = 2,
    UNEQUAL_MARK_RIGHT = 4,
    UNEQUAL_MARK_DOWN = 8,
    UNEQUAL_MARK_LEFT = 16,
    UNEQUAL_CLASH = 32,  // the digit occurs again in its row or column
    // The clue toward that neighbour is broken.
    UNEQUAL_ERROR_UP = 64,
    UNEQUAL_ERROR_RIGHT = 128,
    UNEQUAL_ERROR_DOWN = 256,
    UNEQUAL_ERROR_LEFT = 512,
    // Kropki black circle toward that neighbour: one digit is twice the
    // other.  Each is its mark shifted left by 13.
    UNEQUAL_DOUBLE_UP = 0x4000,
    UNEQUAL_DOUBLE_RIGHT = 0x8000,
    UNEQUAL_DOUBLE_DOWN = 0x10000,
    UNEQUAL_DOUBLE_LEFT = 0x20000,
};

// The record behind every Unequal puzzle_state.
struct unequal_state {
    int order;
    unsigned char completed;  // full and breaking no rule
    unsigned char cheated;    // made by a solve move
    int mode;
    unsigned char *digits;  // order * order, row by row; 0 empty
    // order^3: the mark for digit n of cell (x, y) at (x * order + y) *
    // order + n - 1, the layout of the latin-square solver's cube.
    unsigned char *pencil;
    int *flags;  // order * order, row by row
};

// Solves s in place up to difficulty maxdiff: deduced digits go into the
// cells and every cell's pencil marks become its remaining candidates.
// 1 solved, 2 more than one solution, 0 unfinished at this level, -1
// impossible.
int unequal_solve(unequal_state *s, int maxdiff);

#endif
