// Deravuz: a grid tiled by dominoes of known outline, each to be made a
// magnet (one + end, one - end) or a blank (two neutral ends), so that the
// pole counts given round the grid hold and no two equal poles touch.  The
// puzzle itself is the `deravuz` table (puzzles/catalogue.h); the position
// record, the completion test and the solver are public so that tests can
// look at cells and flags.
#ifndef TESSIVANE_PUZZLES_DERAVUZ_H
#define TESSIVANE_PUZZLES_DERAVUZ_H

// Cell values.
enum { DERAVUZ_NEUTRAL = 0, DERAVUZ_PLUS = 1, DERAVUZ_MINUS = 2 };

// Cell flags.
enum {
    DERAVUZ_ERROR = 1,         // touches an equal pole (set by the completion test)
    DERAVUZ_PLACED = 2,        // the value is decided
    DERAVUZ_NOT_PLUS = 4,
    DERAVUZ_NOT_MINUS = 8,
    DERAVUZ_NOT_NEUTRAL = 16,  // also the player's mark for a magnet of unknown polarity
    DERAVUZ_WORKING = 32,      // the solver's scratch mark
};

// What never changes in a game: the dominoes and the clues, shared by all
// its positions.
struct deravuz_common {
    int refs;
    int *partner;    // per cell; a cell that is its own partner is a lone cell
    int *col_clues;  // {neutral, +, -} per column, -1 when not given
    int *row_clues;  // the same per row
};

// The record behind every Deravuz puzzle_state.
struct deravuz_state {
    int w, h, n;
    int *value;            // per cell, row-major
    int *flags;            // per cell
    unsigned char *done;   // 2 * (w + h) clue marks, clockwise from the top-left
    unsigned char cheated;
    unsigned char completed;
    deravuz_common *common;
};

// 1 when every domino is decided, every count met and no equal poles touch;
// 0 while something is missing; -1 when something is wrong.  Sets the error
// flag of each pole that touches an equal one and clears it elsewhere.
int deravuz_check(deravuz_state *s);

// Decides the position in place by deduction: level 0 uses the simple rules
// only, any higher level all of them.  The player's poles are kept, other
// placements are not.  Returns as deravuz_check does (-1 also for a
// contradiction found on the way).
int deravuz_solve(deravuz_state *s, int level);

#endif
