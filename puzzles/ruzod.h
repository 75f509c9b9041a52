// Ruzod: flood the top-left region colour by colour until the whole grid is
// one colour, within a move limit that the game's own solver sets.  The
// puzzle itself is the `ruzod` table (puzzles/catalogue.h); the position
// record and the solver are public so that tests can look inside.
#ifndef TESSIVANE_PUZZLES_RUZOD_H
#define TESSIVANE_PUZZLES_RUZOD_H

#include <vector>

struct route;

struct ruzod_state {
    int w, h, colours;
    int leniency;           // from the parameters the position was made with
    int moves, limit;
    unsigned char complete;     // the grid is one colour
    unsigned char solver_used;
    unsigned char *grid;        // w * h colours 0 .. colours - 1, row-major
    route *solution;            // the solver's colours, shared; null for none
    int solution_pos;           // the next colour to play in it
};

// The colour the stored solution plays next, or -1 when there is none.
int ruzod_next_colour(const ruzod_state *s);

// The colours the solver plays to bring a w x h grid of k colours to one
// colour (none when it already is).
std::vector<unsigned char> ruzod_solve(const unsigned char *grid, int w, int h, int k);

#endif
