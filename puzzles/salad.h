// Salad: a latin square with holes.  Every row and column of the o x o grid
// holds each of n symbols once and o - n empty cells; clues are either the
// first symbol seen from each side ("ABC End View", letters) or balls that
// mark cells holding a symbol ("Number Ball", digits).  The puzzle itself is
// the `salad` table (puzzles/catalogue.h); the position record, the rule
// check and the solver are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_SALAD_H
#define TESSIVANE_PUZZLES_SALAD_H

#include <cstdint>

struct salad_params {
    int o;     // grid order, 3 .. 12
    int n;     // symbols, 2 .. 9, below o
    int mode;  // SALAD_LETTERS or SALAD_NUMBERS
    int diff;  // SALAD_NORMAL or SALAD_TRICKY
};

enum { SALAD_LETTERS = 0, SALAD_NUMBERS = 1 };
enum { SALAD_NORMAL = 0, SALAD_TRICKY = 1 };

// The marks of a cell, and the fixed entries besides given symbols.
enum { SALAD_BALL = 'O', SALAD_CROSS = 'X' };

// The record behind every Salad puzzle_state.
struct salad_state {
    salad_params params;
    // 4 * o border clues (0 none, else a symbol): top edge by column, left
    // edge by row, bottom edge by column, right edge by row.
    uint8_t *borders;
    uint8_t *fixed;  // o * o: 0, a given symbol, SALAD_BALL or SALAD_CROSS
    uint8_t *grid;   // o * o: the symbol in each cell, 0 for none
    uint8_t *marks;  // o * o: SALAD_BALL, SALAD_CROSS or 0
    uint8_t completed;
    uint8_t auto_solved;
    int *pencil;  // o * o: bit k - 1 candidate symbol k, bit n "empty"
};

// Whether every row and column holds each symbol once and o - n cells
// without one, and no cell without a symbol is marked as a ball.
bool salad_lines_ok(const salad_state *s);

// Solves s in place from its fixed entries, its border clues and the marks
// it already carries, with the deductions allowed at maxdiff (SALAD_NORMAL
// or SALAD_TRICKY; a higher level counts as SALAD_TRICKY).  True when the
// grid ends up complete, correct and true to every clue.  With maxdiff -1
// only the rules on marks and lines run, and the result says whether they
// find every empty cell.
bool salad_solve(salad_state *s, int maxdiff);

#endif
