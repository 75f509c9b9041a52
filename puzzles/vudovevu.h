// Vudovevu: divide a grid of squares into regions, each holding one dot
// and symmetric under a half-turn about it.  The puzzle itself is the
// `vudovevu` table (puzzles/catalogue.h); the position record, the
// completion test and the solver are public so that tests can set up
// positions and see how the solver ends.
#ifndef TESSIVANE_PUZZLES_VUDOVEVU_H
#define TESSIVANE_PUZZLES_VUDOVEVU_H

// A w x h grid of squares is a (2w + 1) x (2h + 1) grid of spaces: space
// (x, y) is a square ("tile") when x and y are both odd, a vertex when both
// are even, and an edge otherwise.
enum { VUDOVEVU_TILE = 0, VUDOVEVU_EDGE = 1, VUDOVEVU_VERTEX = 2 };

// Space flags.
enum {
    VUDOVEVU_DOT = 1,       // a dot stands on the space
    VUDOVEVU_EDGE_SET = 2,  // a drawn boundary (edges only)
    VUDOVEVU_OWNED = 4,     // the tile belongs to the dot at (dot_x, dot_y)
    VUDOVEVU_BLACK = 8,     // the dot is black
};

struct vudovevu_space {
    int x, y, type, flags;
    int dot_x, dot_y;  // the dot an owned tile belongs to; -1, -1 when none
    int count;         // on dots: how many tiles belong to it
};

struct vudovevu_state {
    int w, h, sx, sy;
    vudovevu_space *spaces;  // sx * sy, row by row
    unsigned char completed, auto_solved;
    int ndots;
    int *dots;  // the indices of the dot spaces, in space order
};

// How the solver ended.
enum {
    VUDOVEVU_SOLVED = 0,      // by deduction alone
    VUDOVEVU_GUESSED = 1,     // with guessing, and the solution is unique
    VUDOVEVU_IMPOSSIBLE = 2,
    VUDOVEVU_AMBIGUOUS = 3,   // more than one solution
    VUDOVEVU_STUCK = 4,       // deduction ran out, and level 0 does not guess
    VUDOVEVU_TOO_LONG = 5,    // the search reached its bound
};

// Completion test: true when every region the drawn edges make holds one
// dot at its centre and is symmetric about it.  With colours (w * h ints),
// each square receives 1 or 2 when its region is right (white or black
// dot), else 0.
bool vudovevu_check(const vudovevu_state *s, int *colours);

// Decides which dot each square belongs to, in place: level 0 by deduction
// alone, level 1 also by guessing.  A search that takes longer than `steps`
// deduction rounds gives up with VUDOVEVU_TOO_LONG; 0 means no bound.
int vudovevu_solve(vudovevu_state *s, int level, long steps = 0);

#endif
