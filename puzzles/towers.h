// Towers: a latin square of tower heights with sight-line clues round its
// edges.  The puzzle itself is the `towers` table (puzzles/catalogue.h); the
// position record, the clue helpers, the rule checker and the solver are
// public so that tests can look at them directly.
#ifndef TESSIVANE_PUZZLES_TOWERS_H
#define TESSIVANE_PUZZLES_TOWERS_H

// The clues and givens of one game, shared by all of its positions.
//
// Clue i (0 .. 4o-1) runs, in this order, along the top edge (columns 0 ..
// o-1, looking down), the bottom edge (looking up), the left edge (rows 0 ..
// o-1, looking right) and the right edge (looking left); 0 means no clue.
struct towers_clues {
    int refcount;
    int o;
    int *clues;             // 4 * o
    unsigned char *givens;  // o * o, row-major, 0 for a free cell
};

// The record behind every Towers puzzle_state.
struct towers_state {
    int o;
    int diff;
    towers_clues *clues;
    unsigned char *done;   // 4 * o: the player has ticked the clue off
    unsigned char *grid;   // o * o heights, 0 empty (givens included)
    int *pencil;           // o * o: bit n set when n is pencilled in
    unsigned char completed;
    unsigned char auto_solved;
};

// The clue whose square is at (x, y) just outside the grid: x = -1 gives y +
// 2o, x = o gives y + 3o, y = -1 gives x, y = o gives x + o, else -1.
int towers_clue_index(int o, int x, int y);
// True when (x, y) is a clue square beside the grid holding a clue.
bool towers_clue_at(int o, const int *clues, int x, int y);
// The cell index (y * o + x) of the k-th cell along clue i's line, counted
// from the clue's end.
int towers_line_cell(int o, int i, int k);

// True when the grid is not a complete, correct solution.  errors, when
// given, is an (o + 2) x (o + 2) array (the grid inside a border of clue
// squares) that receives 1 at every square to show as an error.
bool towers_check(const towers_state *s, unsigned char *errors);

// Solves the o x o grid of heights in place with the given clues, allowing
// deductions up to maxdiff (0 Easy .. 3 Unreasonable).  Returns the level
// needed, or LSQ_IMPOSSIBLE, LSQ_AMBIGUOUS or LSQ_UNFINISHED (lib/latin.h).
// Orders above 9, and clues or heights above the order, are impossible.
int towers_solve(int o, const int *clues, unsigned char *grid, int maxdiff);

#endif
