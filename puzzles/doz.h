// Doz: a grid of square tiles, each wired from its centre to some of its
// sides, every tile turned at random; the player turns them back until all
// the wires form one connected network.  The puzzle itself is the `doz`
// table (puzzles/catalogue.h); the position record and the solver are
// public so that tests can look inside.
#ifndef TESSIVANE_PUZZLES_DOZ_H
#define TESSIVANE_PUZZLES_DOZ_H

// Directions, as bits of a tile's connections and barriers.
enum {
    DOZ_R = 1,  // x + 1
    DOZ_U = 2,  // y - 1
    DOZ_L = 4,  // x - 1
    DOZ_D = 8,  // y + 1
    DOZ_LOCKED = 16,  // on a tile byte: the tile is locked against turning
};

struct doz_params {
    int w, h;
    unsigned char wrapping;
    unsigned char unique;  // generate only puzzles with one solution
    float barrier_probability;
};

// The barriers of a game, shared by all its positions.
struct doz_barriers {
    int refcount;
    unsigned char *sides;  // w * h direction bits, row-major
};

struct doz_state {
    int w, h;
    unsigned char wrapping;
    unsigned char completed, used_solve;
    unsigned char *tiles;  // w * h: connections in bits 0-3, DOZ_LOCKED
    doz_barriers *barriers;
};

// Decides the orientation of every tile by propagation alone, in place:
// -1 when some tile has no orientation left, 1 when every tile has exactly
// one (each then holds it, locked), 0 otherwise (the tiles decided are
// locked, the others keep their connections, unlocked).  barriers may be
// null.
int doz_solve(int w, int h, unsigned char *tiles, const unsigned char *barriers, bool wrapping);

#endif
