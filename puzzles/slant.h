// Slant: draw one diagonal in every square of a grid so that the diagonals
// never close a loop and every clue on a corner point counts the diagonals
// that end there.  The puzzle itself is the `slant` table
// (puzzles/catalogue.h); the position record and the solver are public so
// that tests can look at diagonals, clues and error marks.
#ifndef TESSIVANE_PUZZLES_SLANT_H
#define TESSIVANE_PUZZLES_SLANT_H

#include <cstdint>

struct graphloop_state;

// Error marks, one byte per corner point.
enum {
    SLANT_ERR_CLUE = 1,  // the clue at this point cannot be met
    SLANT_ERR_LOOP = 2,  // the diagonal of the square below and right of it is on a loop
};

// The clues of a game, shared by all its positions.
struct slant_clues {
    int refs;
    int w, h;
    int8_t *clues;           // (w + 1) * (h + 1), -1 for none, else 0..4
    graphloop_state *loops;  // scratch of the loop check
};

// The record behind every Slant puzzle_state.
struct slant_state {
    int32_t w, h, difficulty;
    slant_clues *clues;
    int8_t *diagonals;  // w * h: -1 '\', +1 '/', 0 empty
    uint8_t *errors;    // (w + 1) * (h + 1) error marks
    uint8_t completed;
    uint8_t auto_solved;
};

// The solver's working data for one grid size; reused for every run.
struct slant_scratch;
slant_scratch *slant_scratch_new(int w, int h);
void slant_scratch_free(slant_scratch *sc);

// Fills diagonals (w * h) from the clues ((w + 1) * (h + 1), -1 for none) by
// deduction at level 0 (Easy) or any other level (Hard): 0 when the clues
// contradict themselves, 1 when every square is filled, 2 when it is stuck.
int slant_solve(int w, int h, const int8_t *clues, int8_t *diagonals, slant_scratch *sc,
                int level);

// True once SLANT_SWAP_BUTTONS has been read (at the first press of the
// run); from then on its answer holds until the program ends.
bool slant_swap_setting_read();

#endif
