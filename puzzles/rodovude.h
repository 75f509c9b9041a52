// Rodovude: walls along the cell edges divide a grid of up to 16 x 16 cells
// into connected regions that all hold the same number of cells; a clue
// counts the walls round its cell, the grid's outline included.  The puzzle
// itself is the `rodovude` table (puzzles/catalogue.h); the position record,
// the completion test and the solver are public so that tests can set up
// positions and look inside.
#ifndef TESSIVANE_PUZZLES_RODOVUDE_H
#define TESSIVANE_PUZZLES_RODOVUDE_H

#include <cstdint>

// Bits of a cell's edge byte.  Direction d is 0 up, 1 right, 2 down, 3 left;
// the wall on side d is bit d, the player's no-wall mark on it bit 4 + d.
// An edge between two cells is held by both, each on its own side.
enum {
    RODOVUDE_WALLS = 0x0f,
    RODOVUDE_MARKS = 0xf0,
};

// What every position of one game shares.
struct rodovude_clues {
    int w, h, k;        // size and region size
    int8_t *clues;      // w * h, row-major; -1 none, else 0 .. 4
    int refcount;
};

struct rodovude_state {
    rodovude_clues *shared;
    uint8_t *edges;     // w * h edge bytes
    uint8_t completed, auto_solved;
};

// The completion test over the wall bits of edges: every region they close
// off holds exactly k cells, no wall runs inside a region, and every clue
// counts its cell's walls.
bool rodovude_complete(int w, int h, int k, const int8_t *clues, const uint8_t *edges);

// Deduces walls from the clues, starting from edges (normally the outline
// alone), and writes what it finds there.  True when the walls found, every
// other edge taken as open, pass the completion test.
bool rodovude_solve(int w, int h, int k, const int8_t *clues, uint8_t *edges);

#endif
