// The completion analysis of the loop-drawing puzzles: given the pieces of
// line the player has drawn, joined into components, it finds the loops,
// the open chains and the branched (broken) pieces, picks the main loop,
// and says which components' segments are to be shown as errors.
//
// Each puzzle describes its drawing as nodes (the dots of a tiling, the
// squares of a grid) joined by segments:
// - the caller joins the two ends of every segment in a disjoint-set
//   forest (lib/uf.h) over the nodes;
// - it gives each node a kind: LOOPCHECK_EMPTY (no segment), LOOPCHECK_END
//   (the end of a chain), LOOPCHECK_THROUGH (two segments) or
//   LOOPCHECK_BROKEN (a node the puzzle flags by its own rule, such as a
//   branch; it flags that node's segments itself).
// A component whose nodes all pass through is a loop; one with an end is
// open, unless a node of it is broken.
//
// When there is a loop, and more than one loop or an open chain as well,
// the segments of every loop but the main one are errors, and, when there
// is a main loop, so are the segments of every open chain.  The main loop is
// the first largest loop (by root), unless the open chains together hold
// more nodes than it does, when there is none.
#ifndef TESSIVANE_LIB_LOOPCHECK_H
#define TESSIVANE_LIB_LOOPCHECK_H

enum {
    LOOPCHECK_EMPTY = 0,
    LOOPCHECK_END = 1,
    LOOPCHECK_THROUGH = 2,
    LOOPCHECK_BROKEN = 3,
};

struct loopcheck_result {
    int loops;         // components that are loops
    int main_loop;     // the root of the main loop, or -1
    bool open;         // some component is an open chain
    int open_size;     // nodes in all open chains together
    int broken;        // components with a broken node
    bool single_loop;  // exactly one loop, nothing open and nothing broken
};

// n nodes with the caller's forest uf (its roots are read, its paths may be
// compressed) and their kinds.  flagged (n bytes) receives 1 for every node
// whose component's segments are errors, else 0.
loopcheck_result loopcheck_run(int n, int *uf, const unsigned char *kinds, unsigned char *flagged);

#endif
