// Mines: a grid of covered squares hides mines; an opened square shows how
// many of its eight neighbours hold one.  The puzzle itself is the `mines`
// table (puzzles/catalogue.h).  The position records and the layout
// generator are public so that tests can look at squares and layouts.
#ifndef TESSIVANE_PUZZLES_MINES_H
#define TESSIVANE_PUZZLES_MINES_H

struct controller;
struct rng;

// Square codes of a position's grid (signed bytes).
enum {
    MINES_COVERED = -2,
    MINES_FLAGGED = -1,
    // 0 .. 8: opened, the number of neighbours holding a mine.
    MINES_SHOWN_MINE = 64,  // a mine shown by the solve move after death
    MINES_FATAL = 65,       // the mine that was opened
    MINES_WRONG_FLAG = 66,  // a flag on a safe square, shown after death
};

// The layout shared by every position of one game, counted by references.
// A game described by its random state places its mines at the first
// opening; until then mines is null and rs is set.
struct mines_layout {
    int refcount;
    unsigned char *mines;  // w * h bytes, 1 for a mine, or null
    int n;                 // mine count of a game not yet laid out
    unsigned char unique;
    rng *rs;          // random state to place the mines with
    controller *ctl;  // told of the new description at the first opening
};

struct mines_state {
    int w, h, n;
    unsigned char dead, won, used_solve;
    mines_layout *layout;
    signed char *grid;  // w * h square codes, row-major
};

// Places n mines on a w x h grid, none on (sx, sy) or its neighbours; with
// unique set the layout can be solved from (sx, sy) without guessing.
// Returns w * h bytes (safe_malloc), 1 for a mine.
unsigned char *mines_generate_layout(int w, int h, int n, int sx, int sy, bool unique, rng *r);

// The description of a layout with its start square: "x,y,m" and the
// scrambled mine bitmap in hexadecimal.  A new text.
char *mines_layout_desc(const unsigned char *mines, int wh, int x, int y);

#endif
