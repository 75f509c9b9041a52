// Keen: a latin square divided into cages, each with an arithmetic clue.
// The puzzle itself is the `keen` table (puzzles/catalogue.h); the position
// record, the cage reader, the rule check and the solver are public so that
// tests can look at them directly.
#ifndef TESSIVANE_PUZZLES_KEEN_H
#define TESSIVANE_PUZZLES_KEEN_H

// A clue word: bits 29-30 hold the operation, the bits below the value.
enum {
    KEEN_ADD = 0,
    KEEN_MUL = 1 << 29,
    KEEN_SUB = 2 << 29,
    KEEN_DIV = 3 << 29,
    KEEN_OP_MASK = 3 << 29,
    KEEN_VALUE_MASK = (1 << 29) - 1,
};

// Marks that keen_check leaves in its error array.
enum {
    KEEN_ERR_CLUE = 1 << 14,    // at a complete cage's root: its clue is not met
    KEEN_ERR_REPEAT = 1 << 15,  // the digit occurs twice in its row or column
};

// The cages of one game, shared by all its positions.
struct keen_cages {
    int refcount;
    int o;
    int *cages;  // uf forest over the o * o cells (y * o + x); roots are lowest cells
    int *clues;  // o * o clue words, non-zero only at roots
};

// The record behind every Keen puzzle_state.
struct keen_state {
    int o, diff;
    unsigned char multiplication_only;
    keen_cages *cages;
    unsigned char *grid;  // o * o digits, 0 for empty
    int *pencil;          // o * o, bit n set when n is pencilled in
    unsigned char completed, auto_solved;
};

// Reads the cage structure at *text into forest (o * o entries, reset
// first) and leaves *text after it.  Null, or the error text.
const char *keen_parse_cages(int o, const char **text, int *forest);

// The cage structure of forest (o * o cells) as a description writes it:
// a new text.
char *keen_write_cages(int o, int *forest);

// True when the grid is not a correct complete solution.  errors (o * o
// ints, or null) receives the KEEN_ERR_ marks.
bool keen_check(const keen_state *s, int *errors);

// Solves grid (o * o, 0 for empty, filled in place) with the latin-square
// solver and the cage deductions up to difficulty maxdiff (0 Easy .. 4
// Unreasonable): the level needed, or LSQ_IMPOSSIBLE, LSQ_AMBIGUOUS or
// LSQ_UNFINISHED.
int keen_solve(int o, int *cages, const int *clues, unsigned char *grid, int maxdiff);

#endif
