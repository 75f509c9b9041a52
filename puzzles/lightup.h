// LightUp: place lights on the white squares of a grid so that every white
// square is lit, no light shines on another, and every numbered black square
// has that many lights beside it.  The puzzle itself is the `lightup` table
// (puzzles/catalogue.h); the position record, its light bookkeeping and the
// solver are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_LIGHTUP_H
#define TESSIVANE_PUZZLES_LIGHTUP_H

// Square flags.
enum {
    LIGHTUP_BLACK = 0x01,
    LIGHTUP_NUMBERED = 0x02,  // a black square with a number
    LIGHTUP_USED = 0x04,      // the solver used the number
    LIGHTUP_MARK = 0x08,      // marked: no light here
    LIGHTUP_LIGHT = 0x10,
    LIGHTUP_KEEP = 0x20,      // the generator keeps this light
};

// The record behind every LightUp puzzle_state.
struct lightup_state {
    int w, h;
    // Per square, row-major: a white square's lit count (the lights shining
    // on it, its own included); a numbered black square's number.
    int *lights;
    unsigned int *flags;  // per square, the bits above
    unsigned char completed;
    unsigned char used_solver;  // made by a solve move that completed the grid
};

// Switches the light on (x, y) on or off, keeping the lit counts of the
// squares it shines on; nothing when it is already so.
void lightup_set_light(lightup_state *s, int x, int y, bool on);
// Every white square lit, no light shining on another, every number met.
bool lightup_solved(const lightup_state *s);
// Some light shines on another.
bool lightup_conflict(const lightup_state *s);

// Solves s in place from the lights and marks it holds.  flags: 1 counts
// the solutions (following both sides of every guess), 2 reasons over sets
// of candidates, 4 guesses down to depth 5.  1: solved (when counting, the
// number of solutions found); 0: no solution; -1: gave up.  deepest, when
// given, receives the deepest guess level entered.
int lightup_solve(lightup_state *s, int flags, int depth, int *deepest);
// Clears lights and marks and solves from scratch at a difficulty (0 Easy,
// 1 Tricky, 2 Hard): true when there is exactly one solution.
bool lightup_unique_at(lightup_state *s, int difficulty);

#endif
