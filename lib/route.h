// A route: the moves a solver worked out, kept for the player to follow.
// The positions that follow a route share one list by reference count;
// each keeps its own place in it.
#ifndef TESSIVANE_LIB_ROUTE_H
#define TESSIVANE_LIB_ROUTE_H

struct route {
    int refs;
    int len;
    unsigned char *steps;  // len entries, each a move of the puzzle's own coding
};

// A new route of len steps (all 0), with one reference.
route *route_new(int len);
// Adds a reference; null stays null.
route *route_ref(route *r);
// Gives a reference back, freeing the route with its last one; null is
// allowed.
void route_release(route *r);

#endif
