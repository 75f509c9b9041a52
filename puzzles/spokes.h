// Spokes: numbered hubs on a grid, to be joined by spokes in the eight
// directions so that every hub has as many spokes as its number, no two
// spokes cross, and everything forms one connected network.  The puzzle
// itself is the `spokes` table (puzzles/catalogue.h); the position record,
// the position test and the solver are public so that tests can look at
// them.
#ifndef TESSIVANE_PUZZLES_SPOKES_H
#define TESSIVANE_PUZZLES_SPOKES_H

#include <cstdint>

// One row of the preset table.
struct spokes_preset {
    int32_t w, h, difficulty;
};
extern const spokes_preset spokes_presets[9];

// The eight directions E, SE, S, SW, W, NW, N, NE (y grows downward):
// the step to the neighbour and the unit vector.  The opposite of d is
// d ^ 4.
struct spoke_dir {
    int32_t dx, dy;
    float ux, uy;
};
extern const spoke_dir spoke_dirs[8];

enum { SPOKE_E, SPOKE_SE, SPOKE_S, SPOKE_SW, SPOKE_W, SPOKE_NW, SPOKE_N, SPOKE_NE };

// The states of one direction of a cell.
enum {
    SPOKE_NONE = 0,     // no spoke can go there
    SPOKE_UNDECIDED = 1,
    SPOKE_DRAWN = 2,
    SPOKE_EMPTY = 3,    // ruled out
};

// The record behind every Spokes puzzle_state.
struct spokes_state {
    int32_t w, h;
    int8_t *numbers;   // w * h hub numbers, 0 for a cell without a hub
    uint32_t *spokes;  // w * h words: bits 2d and 2d + 1 hold direction d
    unsigned char completed;
    unsigned char auto_solved;
};

// Scratch for the position test: per cell the directions not in state 0
// (available), drawn and ruled out (blocked), a disjoint-set forest of
// the cells joined by spokes, and the sums of number - drawn per class.
struct spokes_tally {
    int n;
    int32_t *available, *drawn, *blocked, *uf, *sums;
};
spokes_tally *spokes_tally_new(int n);
void spokes_tally_free(spokes_tally *t);

inline int spokes_get(const spokes_state *s, int c, int d) { return (s->spokes[c] >> (2 * d)) & 3; }
// Sets direction d of cell c, and the opposite one of its neighbour when
// that is inside the grid; returns 1 (one change).
int spokes_set(spokes_state *s, int c, int d, int state);
// A w x h grid of hubs of 8 with every direction inside the grid
// undecided.
spokes_state *spokes_blank(int w, int h);
void spokes_free(spokes_state *s);

// Fills the tally; with crossings an undecided diagonal that crosses a
// drawn one also counts as blocked, at both of its ends.
void spokes_count(const spokes_state *s, spokes_tally *t, bool crossings);
// 0 contradiction, 1 consistent but unfinished, 2 complete.  A null tally
// is made and freed here.
int spokes_assess(const spokes_state *s, spokes_tally *t);
// Decides directions in place at level -1 (short trials), 0 (Easy), 1
// (Tricky), 2 (Hard) or 3; returns the final spokes_assess.
int spokes_solve(spokes_state *s, spokes_tally *t, int level);
// What spokes_solve(s, null, level) returns, found faster at level 2,
// where only the result matters (the generator's test); s is changed in
// some way.
int spokes_outcome(spokes_state *s, int level);
// Tries both states of every undecided direction at the trial level and
// keeps what a contradiction forces; the number of directions decided.
int spokes_probe(spokes_state *s, spokes_state *spare, spokes_tally *t, int trial_level);

#endif
