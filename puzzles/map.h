// Map: colour every region of a map with one of four colours so that
// regions sharing a length of border differ.  The puzzle itself is the
// `map` table (puzzles/catalogue.h); the position record and the solver are
// public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_MAP_H
#define TESSIVANE_PUZZLES_MAP_H

#include <cstdint>

// The quarter-triangles of a cell, in the order of the map's planes.
enum { MAP_TOP = 0, MAP_BOTTOM = 1, MAP_LEFT = 2, MAP_RIGHT = 3 };

// What every position of one game shares: the regions and their borders.
struct map_layout {
    int refs;
    int w, h, n;
    int *map;         // 4 planes of w * h region numbers, one per triangle
    int *adjacency;   // sorted codes a * n + b of regions that touch along a side
    int nadjacent;
    int *first;       // per region, where its codes start in adjacency (n + 1)
    unsigned char *given;
    int *entry_label;   // x, y per adjacency code, in half-cell units
    int *region_label;  // x, y per region
};

// The record behind every Map puzzle_state.
struct map_state {
    int w, h, n, difficulty;
    map_layout *layout;
    int *colours;  // per region, -1 when uncoloured
    int *pencil;   // per region, bit c for colour c
    unsigned char completed;
    unsigned char auto_solved;
};

// The solver's results.
enum {
    MAP_IMPOSSIBLE = 0,  // no colouring exists
    MAP_SOLVED = 1,      // (at level 3: the one colouring)
    MAP_UNSOLVED = 2,    // beyond the level, or (level 3) more than one colouring
    MAP_GAVE_UP = 3,     // the search ran past its allowance
};

// Colours the regions of a layout from the given colours (-1 for none),
// completing colours in place, with the rules up to level (-1 none, 0
// single colours, 1 pairs, 2 chains, 3 also search).  A search longer
// than `allowance` steps (0 for no limit) gives MAP_GAVE_UP.
int map_solve(const map_layout *layout, int *colours, int level, long allowance = 0);

#endif
