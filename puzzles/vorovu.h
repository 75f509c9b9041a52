// Vorovu: a railway puzzle.  One track enters the grid through the left
// edge of one row (A) and leaves it through the bottom edge of one column
// (B); the numbers beside the rows and columns count the squares it passes
// through.  The puzzle itself is the `vorovu` table (puzzles/catalogue.h);
// the position record and the solver are public so that tests can set up
// positions and see which rules a grid needs.
#ifndef TESSIVANE_PUZZLES_VOROVU_H
#define TESSIVANE_PUZZLES_VOROVU_H

#include <cstdint>

// Directions, as bits.
enum {
    VOROVU_R = 1,  // x + 1
    VOROVU_U = 2,  // y - 1
    VOROVU_L = 4,  // x - 1
    VOROVU_D = 8,  // y + 1
};

// One 32-bit word per square.
enum : uint32_t {
    VOROVU_TRACK = 1u << 0,    // the square carries track
    VOROVU_NOTRACK = 1u << 1,  // the square carries none
    VOROVU_ERROR = 1u << 2,    // shown as breaking a rule
    VOROVU_CLUE = 1u << 3,     // given, with its rail
    VOROVU_SCRATCH = 1u << 4,  // used inside one solver rule only
    // The square's edges that carry track, and those marked as carrying
    // none, as direction bits at these shifts.  A flag on an edge between
    // two squares is held by both; one on the grid's outline by its square.
    VOROVU_EDGE_TRACK_SHIFT = 16,
    VOROVU_EDGE_NOTRACK_SHIFT = 20,
};

enum { VOROVU_EASY = 0, VOROVU_TRICKY = 1, VOROVU_HARD = 2 };

struct vorovu_params {
    int w, h;  // 4 .. 16
    int diff;
    unsigned char no_adjacent_ones;  // generation: no two 1 clues side by side
};

// What every position of one game shares.
struct vorovu_clues {
    int refcount;
    int *numbers;      // w column clues left to right, then h row clues
    int entrance_row;  // the row whose left edge is A
    int exit_col;      // the column whose bottom edge is B
};

struct vorovu_state {
    vorovu_params params;
    uint32_t *cells;           // w * h words, row-major
    vorovu_clues *clues;
    int *clue_errors;          // w + h, 1 where a clue is broken
    unsigned char *clue_done;  // w + h, 1 where the player crossed a clue out
    unsigned char completed;
    unsigned char solved_by_solver;
    unsigned char impossible;  // the solver met a contradiction
};

// Deduces what the rules up to maxdiff (0 Easy .. 2 Hard, 3 for all) can,
// in place.  Returns 1 when the position ends with every line at its count
// of full squares and no loop, -1 on a contradiction, else 0; *diff_used
// (when given) receives the highest level whose rules changed anything.
int vorovu_solve(vorovu_state *s, int maxdiff, int *diff_used);

#endif
