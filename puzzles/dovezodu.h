// Dovezodu: points joined by straight lines, laid out so that lines cross;
// the player drags the points until no two lines cross.  The puzzle itself
// is the `dovezodu` table (puzzles/catalogue.h); the position record and
// the exact crossing test are public so that tests can look at them.
#ifndef TESSIVANE_PUZZLES_DOVEZODU_H
#define TESSIVANE_PUZZLES_DOVEZODU_H

#include <cstdint>

struct sorted_tree;

// A position (x / d, y / d) in area units, d > 0.
struct dovezodu_point {
    int32_t x, y, d;
};

// A line between points a < b.
struct dovezodu_edge {
    int a, b;
};

// The lines of a game, shared by all of its positions.
struct dovezodu_graph {
    int refs;
    sorted_tree *tree;     // the edges ordered by a, then b
    dovezodu_edge *edges;  // the same in that order
    int count;
};

// The record behind every Dovezodu puzzle_state.
struct dovezodu_state {
    int n;     // points
    int w, h;  // the area, both k = isqrt(3n) units
    dovezodu_point *pts;
    int *crosses;   // per edge, 1 when it crosses another
    int crossings;  // edges that cross another
    dovezodu_graph *graph;
    unsigned char completed;
    unsigned char solved_by_solver;
};

// The largest denominator a position may have: below it every difference
// the crossing test forms stays inside 32 bits, and its products inside 64.
const int32_t DOVEZODU_MAX_DENOMINATOR = 13377;

// Whether segments p1-p2 and q1-q2 cross or touch, exactly.  Positions
// must lie in a 12 x 12 area with denominators up to the one above.
bool dovezodu_crosses(const dovezodu_point &p1, const dovezodu_point &p2,
                      const dovezodu_point &q1, const dovezodu_point &q2);

#endif
