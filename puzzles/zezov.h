// Zezov: one line through every cell of a grid of given walls, entering
// and leaving through openings of the outline, never crossing itself and
// never passing a wall.  The puzzle itself is the `zezov` table
// (puzzles/catalogue.h); the position record, the edge numbering, the
// completion test and the solver are public so that tests can look at
// them.
#ifndef TESSIVANE_PUZZLES_ZEZOV_H
#define TESSIVANE_PUZZLES_ZEZOV_H

// The steps of the generator's path walk, drawn by rng_below(4): x - 1,
// x + 1, y - 1, y + 1.
extern const unsigned char DIRECTIONS[4];

// Edge values.  A given wall has both wall bits; ZEZOV_ERROR is the
// completion test's highlight.
enum {
    ZEZOV_OPEN = 0,   // undecided
    ZEZOV_WALL = 1,   // set by the player or the solver
    ZEZOV_PATH = 2,   // the line crosses here
    ZEZOV_FIXED = 4,
    ZEZOV_GIVEN = 5,  // ZEZOV_WALL | ZEZOV_FIXED
    ZEZOV_ERROR = 8,
};

// Difficulty levels.
enum { ZEZOV_EASY = 0, ZEZOV_NORMAL = 1, ZEZOV_TRICKY = 2, ZEZOV_HARD = 3 };

// Edges are numbered in one sequence: the horizontal edge (x, y), the top
// of cell (x, y) (y = h is the bottom outline), is y * w + x; the vertical
// edge (x, y), the left of cell (x, y) (x = w is the right outline), is
// w * (h + 1) + y * (w + 1) + x.  Cells are y * w + x.
inline int zezov_hedge(int w, int x, int y) { return y * w + x; }
inline int zezov_vedge(int w, int h, int x, int y) { return w * (h + 1) + y * (w + 1) + x; }
inline int zezov_edge_count(int w, int h) { return w * (h + 1) + h * (w + 1); }

// The record behind every Zezov puzzle_state.
struct zezov_state {
    int w, h, diff;
    unsigned char *edges;  // zezov_edge_count(w, h) values
    // One byte per cell with a margin of one place all round (cell (x, y)
    // at (y + 1) * (w + 2) + x + 1; the margin stands for the outside by an
    // outline edge): ZEZOV_ERROR where the completion test marks it.
    unsigned char *marks;
    unsigned char completed;
    unsigned char solved_by_solver;
};

// The completion test: sets the error highlights and marks of the
// position and returns whether its line is finished.
bool zezov_check(zezov_state *s);

// Decides the position's undecided edges in place with the rules up to the
// level; 0 when every cell then has exactly two path and two wall edges.
int zezov_solve(zezov_state *s, int maxdiff);

#endif
