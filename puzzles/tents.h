// Tents: place a tent beside every tree so that each tent has a tree of its
// own, no two tents touch (not even at a corner), and every row and column
// holds the number of tents written beside it.  The puzzle itself is the
// `tents` table (puzzles/catalogue.h); the position record, the error
// marking and the solver are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_TENTS_H
#define TESSIVANE_PUZZLES_TENTS_H

// Square codes.
enum {
    TENTS_BLANK = 0,
    TENTS_TREE = 1,
    TENTS_TENT = 2,
    TENTS_NONTENT = 3,  // marked as holding no tent
};

// Error bits of tents_find_errors, per square.  The contact bits name the
// point of the square where it meets a touching tent.
enum {
    TENTS_ERR_TL = 0x10,      // top-left corner
    TENTS_ERR_T = 0x20,       // middle of the top edge
    TENTS_ERR_TR = 0x40,      // top-right corner
    TENTS_ERR_L = 0x80,       // middle of the left edge
    TENTS_ERR_R = 0x100,      // middle of the right edge
    TENTS_ERR_BL = 0x200,     // bottom-left corner
    TENTS_ERR_B = 0x400,      // middle of the bottom edge
    TENTS_ERR_BR = 0x800,     // bottom-right corner
    TENTS_ERR_GROUP = 0x1000  // a tree or tent that cannot all be paired
};

// The line counts of a game, shared by all its positions.
struct tents_clues {
    int refcount;
    int *counts;  // w + h: the columns' counts, then the rows'
};

// The record behind every Tents puzzle_state.
struct tents_state {
    int w, h;
    int diff;
    unsigned char *grid;  // w * h square codes, row-major
    tents_clues *clues;
    unsigned char *done;  // w + h: 1 where the player marked the count dealt with
    unsigned char completed;
    unsigned char auto_solved;  // made by a solve move that completed the grid
};

// The error marks of a grid of s's size and counts: a new array of
// w * h + w + h ints, a flag word per square (the bits above), then 1 per
// count that can no longer be met.
int *tents_find_errors(const tents_state *s, const unsigned char *grid);

// Working space of the solver for grids up to w x h.
struct tents_scratch;
tents_scratch *tents_scratch_new(int w, int h);
void tents_scratch_free(tents_scratch *sc);

// Solves the trees (and any tents and no-tent marks already given) with the
// rules of a level: -1 only pairs tents with trees, 0 Easy, 1 Tricky.  out
// (w * h bytes) receives what was deduced.  0: impossible; 1: solved, every
// tree and tent paired; 2: the rules stop short.
int tents_solve(int w, int h, const unsigned char *trees, const int *counts, unsigned char *out,
                tents_scratch *sc, int level);

#endif
