// Rezazori: a grid of numbers left behind by a full set of dominoes, every
// domino (a, b) with 0 <= a <= b <= n once; the player finds where each lay.
// The puzzle itself is the `rezazori` table (puzzles/catalogue.h); the
// position record and the graded solver are public so that tests can grade
// grids and look at pairings.
#ifndef TESSIVANE_PUZZLES_REZAZORI_H
#define TESSIVANE_PUZZLES_REZAZORI_H

#include <cstdint>

// Dividing lines drawn by the player, one bit per side of a cell; each is
// kept on both cells of its side.
enum {
    REZAZORI_MARK_LEFT = 0x100,
    REZAZORI_MARK_RIGHT = 0x200,
    REZAZORI_MARK_TOP = 0x400,
    REZAZORI_MARK_BOTTOM = 0x800,
};

// The numbers of a game, shared by all its positions.
struct rezazori_numbers {
    int refs;
    int *numbers;  // w * h, row-major
};

// The record behind every Rezazori puzzle_state.
struct rezazori_state {
    int n, difficulty;
    int w, h;  // n + 2 by n + 1
    rezazori_numbers *numbers;
    int *pairing;     // per cell, the cell it is paired with, or itself
    uint16_t *marks;  // per cell
    unsigned char completed;
    unsigned char cheated;
};

// The graded solver for one order, reloaded with new numbers for each run.
struct rezazori_solver;
rezazori_solver *rezazori_solver_new(int n);
void rezazori_solver_free(rezazori_solver *s);
// Takes the (n + 2) x (n + 1) numbers to solve; every placement possible.
void rezazori_solver_load(rezazori_solver *s, const int *numbers);
// Applies the rules of levels 0 (Trivial) to max_level: 0 when some domino
// has no place left, 1 when every domino has exactly one, 2 when some has
// more.
int rezazori_solver_run(rezazori_solver *s, int max_level);
// The highest level whose rules ruled anything out in the last run.
int rezazori_solver_level(const rezazori_solver *s);

// The loop finder's walk over the squares: the other ends of a square's
// possible placements.
struct parity_walk {
    const rezazori_solver *solver;
    int square;    // the square being walked
    int position;  // the next entry of its placement list
};
// Called with a square, its first neighbour; with -1, the next one of the
// same square; -1 when there are no more.
int parity_neighbour(int vertex, void *ctx);

#endif
