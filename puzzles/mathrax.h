// Mathrax: a latin square whose inner grid intersections carry clues about
// the two diagonals of the 2 x 2 block around them.  The puzzle itself is the
// `mathrax` table (puzzles/catalogue.h); the records, the rule check and the
// solver are public so that tests can look at cells and error marks directly.
#ifndef TESSIVANE_PUZZLES_MATHRAX_H
#define TESSIVANE_PUZZLES_MATHRAX_H

// Clue kinds as bits of the parameter set.
enum {
    MATHRAX_K_SUM = 1,
    MATHRAX_K_DIFF = 2,
    MATHRAX_K_PROD = 4,
    MATHRAX_K_QUOT = 8,
    MATHRAX_K_EQUAL = 16,
    MATHRAX_K_EVENODD = 32,
    MATHRAX_K_ALL = 63,
};

// Difficulty levels.
enum { MATHRAX_EASY, MATHRAX_NORMAL, MATHRAX_TRICKY, MATHRAX_RECURSIVE };

// A clue is value * 8 + one of these kinds (0: no clue).  A difference of 0
// is the equality clue.
enum {
    MATHRAX_SUM = 1,
    MATHRAX_DIFF = 2,
    MATHRAX_PROD = 3,
    MATHRAX_QUOT = 4,
    MATHRAX_EVEN = 5,
    MATHRAX_ODD = 6,
};

// Cell flags: a given digit, a digit that clashes in its row or column, and
// a broken clue at the cell's upper-left, upper-right, lower-left or
// lower-right corner.
enum {
    MATHRAX_GIVEN = 1,
    MATHRAX_CLASH = 2,
    MATHRAX_BAD_UL = 4,
    MATHRAX_BAD_UR = 8,
    MATHRAX_BAD_LL = 16,
    MATHRAX_BAD_LR = 32,
};

struct mathrax_params {
    int size;  // the order o, 3 to 9
    int diff;  // MATHRAX_EASY .. MATHRAX_RECURSIVE
    int kinds; // MATHRAX_K_ bits
};

// The presets, in menu order.
extern const mathrax_params mathrax_presets[];
extern const int mathrax_preset_count;

// The record behind every Mathrax puzzle_state.  Cells are row by row, cell
// (x, y) at y * o + x; the clue below and right of cell (x, y) is at
// y * (o - 1) + x.
struct mathrax_state {
    int o;
    int *flags;             // MATHRAX_ cell flags
    int *pencil;            // bit d - 1 for digit d
    int *clues;             // (o - 1) * (o - 1)
    unsigned char *digits;  // 0: empty
    unsigned char completed;
    unsigned char cheated;
};

// The digits (bit d - 1 for d, 1 to 9) that a cell may hold across a clue
// from a diagonal partner that can hold the digits of `partner`.  With
// only_single, an arithmetic clue whose partner is still open allows all.
int mathrax_allowed(int clue, int partner, bool only_single);

// Refreshes the computed flags.  0: complete and correct; 1: cells still
// empty, nothing broken; 2: something broken.
int mathrax_check(mathrax_state *s);

// Solves s in place (its empty cells receive what is deduced) using the
// deductions up to difficulty maxdiff.  1 solved, 2 more than one solution,
// 0 unfinished, -1 impossible.
int mathrax_solve(mathrax_state *s, int maxdiff);

#endif
