// Zoved: draw one closed loop along the edges of a tiling of any of the
// grid library's sixteen types, so that every numbered face has exactly
// that many of its sides on the loop.  The puzzle itself is the `zoved`
// table (puzzles/catalogue.h); the position record, the completion
// analysis, the solver and the grid-type menu are public so that tests can
// look at them.
#ifndef TESSIVANE_PUZZLES_ZOVED_ZOVED_H
#define TESSIVANE_PUZZLES_ZOVED_ZOVED_H

struct tiling;

// Line states, one byte per edge.
enum { ZOVED_YES = 0, ZOVED_UNKNOWN = 1, ZOVED_NO = 2 };

// Difficulty levels; the solver also takes ZOVED_ANY, which allows every
// rule.
enum { ZOVED_EASY = 0, ZOVED_NORMAL = 1, ZOVED_TRICKY = 2, ZOVED_HARD = 3, ZOVED_ANY = 4 };

// The grid-type menu has this many entries; zoved_library_type maps a menu
// position to the library's tiling type (-1 outside the menu).
enum { ZOVED_GRID_TYPES = 16 };
int zoved_library_type(int menu);

// The clues of a game, shared by all its positions: one signed byte per
// face, -1 for none.
struct zoved_clues {
    signed char *clue;
    int refcount;
};

// The record behind every Zoved puzzle_state.
struct zoved_state {
    tiling *grid;                // shared: each position holds one reference
    zoved_clues *clues;          // shared
    unsigned char *lines;        // num_edges line states
    unsigned char *line_errors;  // num_edges: 1 where the analysis flags the edge
    unsigned char single_loop;   // the YES edges are one loop and nothing else
    unsigned char solved;
    unsigned char cheated;       // made by a solve move
    int type;                    // menu position
};

// The completion analysis: fills errors (one byte per edge) and returns
// whether the YES edges form exactly one loop and nothing else; *solved
// (when asked for) receives whether every clue is also kept.
bool zoved_check(const tiling *t, const signed char *clues, const unsigned char *lines,
                 unsigned char *errors, bool *solved);

// Solver results.
enum { ZOVED_SOLVED = 0, ZOVED_MISTAKE = 1, ZOVED_CLOSED = 2, ZOVED_INCOMPLETE = 3 };

// A solving run at the level from every line unknown: the lines it decided
// go to lines (num_edges bytes; a finished or closed run decides them all).
int zoved_solve(const tiling *t, const signed char *clues, int level, unsigned char *lines);

// The following mode of ZOVED_AUTOFOLLOW is read once per process; this
// makes the next move read it again.
void zoved_reset_autofollow();

#endif
