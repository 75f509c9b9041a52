// Pattern: fill squares of a grid black so that each row and column shows
// the runs of black squares its clue lists.  The puzzle itself is the
// `pattern` table (puzzles/catalogue.h); the position record, the run reader
// and the line solver are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_PATTERN_H
#define TESSIVANE_PUZZLES_PATTERN_H

// Square values of a position.
enum { PATTERN_WHITE = 0, PATTERN_BLACK = 1, PATTERN_UNKNOWN = 2 };

// The clues of one game, shared by all its positions.
struct pattern_clues {
    int w, h;
    int stride;       // max(w, h): the room of each run list
    int *runs;        // w + h lists of `stride` run lengths: columns, then rows
    int *counts;      // the number of runs in each list
    unsigned char *given;  // w * h, 1 for a square fixed by the description
    int refs;
};

// The record behind every Pattern puzzle_state.
struct pattern_state {
    int w, h;
    pattern_clues *clues;
    unsigned char *squares;  // w * h, row-major
    unsigned char completed;
    unsigned char auto_solved;  // made by the solve move
};

// The run lengths of one line of len squares read `stride` apart, written to
// out (room for (len + 1) / 2); their number, or -1 as soon as an unknown
// square is met.
int pattern_runs(int *out, const unsigned char *squares, int len, int stride);

// The line solver.  With a position, its clues and given squares; without,
// the runs of `picture` (position coding).  grid (w * h) receives the
// squares decided: 0 unknown, 1 black, 2 white.  True when every square is
// decided.
bool pattern_solve(const pattern_state *s, const unsigned char *picture, int w, int h,
                   unsigned char *grid);

#endif
