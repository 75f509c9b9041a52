// Bridges: join numbered islands with straight bridges along the rows and
// columns, at most maxb side by side, none crossing another, so that each
// island ends as many bridges as its number and all islands are joined into
// one network (with or without loops, as the game says).  The puzzle itself
// is the `bridges` table (puzzles/catalogue.h); the position record and the
// solver are public so that tests can set up positions and grade them.
#ifndef TESSIVANE_PUZZLES_BRIDGES_H
#define TESSIVANE_PUZZLES_BRIDGES_H

#include <cstdint>

// The flags of a cell, one 32-bit word per cell.
enum : uint32_t {
    BRIDGES_ISLAND = 1,
    BRIDGES_VERT = 2,        // vertical bridge(s) run through the cell
    BRIDGES_HORIZ = 4,       // horizontal bridge(s)
    BRIDGES_MARK_V = 8,      // between an island marked done and its next island down or up
    BRIDGES_MARK_H = 16,     // the same along the row
    BRIDGES_NOLINE_V = 32,   // no vertical bridge may run here
    BRIDGES_NOLINE_H = 64,   // no horizontal bridge
    BRIDGES_WARNING = 128,   // drawn as breaking a rule
    BRIDGES_VISITED = 4096,  // scratch of the completion test
    // On an island cell both marks together: the island is marked done.
    BRIDGES_DONE = BRIDGES_MARK_V | BRIDGES_MARK_H,
};

struct bridges_params {
    int w, h;
    int maxb;        // most bridges side by side, 1 .. 4
    int islands;     // generation: the share of cells made islands, percent
    int expansion;   // generation: bias towards long bridges, percent
    unsigned char allowloops;
    int difficulty;  // 0 easy, 1 medium, 2 hard
};

// One direction out of an island whose first step stays inside the grid.
struct bridges_slot {
    int x, y;    // the adjacent cell
    int dx, dy;
    int off;     // distance to the nearest island that way, 0 when none
};

struct bridges_island {
    int x, y;
    int count;  // the island's number
    bridges_slot adj[4];  // left, right, up, down, those that exist
    int nslots;
    int nnonzero;  // slots whose off is not 0
};

// The solver's scratch, shared by a position and all its copies.
struct bridges_scratch {
    int refcount;
    int *connected;  // disjoint-set forest over the cells
    int *spare;      // room to save and restore it
};

struct bridges_state {
    int w, h, maxb;
    unsigned char allowloops;
    unsigned char completed, solved;
    uint32_t *grid;  // w * h cell flags, row-major
    // Per cell: how many bridges could run through it vertically and
    // horizontally, how many do, and the most allowed each way.
    int8_t *possv, *possh, *lines, *maxv, *maxh;
    bridges_island *islands;  // in order of creation
    int n_islands, islands_size;
    int *island_at;  // per cell, the index of its island or -1
    bridges_scratch *scratch;
};

// Decides the position by deduction alone, in place: level 0 uses the first
// stage, 1 the first two, 2 and above all three.  1 when it ends complete,
// else 0 (a contradiction, or deductions that stop short).
int bridges_solve(bridges_state *s, int level);

// The completion test: sets the warning flags and returns true when the
// bridges join every island into one network that satisfies every number
// (and has no loop when loops are forbidden).
bool bridges_complete(bridges_state *s);

// True when island i can no longer be satisfied (strict: also when it lacks
// bridges at all).
bool bridges_impossible(const bridges_state *s, int i, bool strict);

#endif
