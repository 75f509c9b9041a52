// Loop and bridge finder for an undirected graph that the caller describes
// through a neighbour callback.  A scan takes time linear in the size of the
// graph and uses no recursion; afterwards every edge is known as a bridge
// (on no loop) or not, with the sizes of the two sides of each bridge.
#ifndef TESSIVANE_LIB_LOOPS_H
#define TESSIVANE_LIB_LOOPS_H

// Called with a vertex number, returns that vertex's first neighbour; called
// with -1, the next neighbour of the vertex named last.  A negative result
// ends the list.  Every edge is listed from both of its ends; a pair listed
// twice is two edges, which together make a loop.
typedef int (*graphloop_neighbour_fn)(int vertex, void *ctx);

// One vertex of the spanning forest.  Index n of a scan is a virtual root
// whose children are the tree roots.
struct graphloop_vertex {
    int parent;          // n for a tree root and before the vertex is reached
    int first_child;     // -2 while undiscovered, then -1 or the first child
    int next_sibling;    // -1 when none; for tree roots the previous root
    int component_root;  // root of the vertex's tree
    unsigned char visited;
    int index;           // preorder number
    int min_index;       // preorder range of the subtree
    int max_index;
    int min_reach;       // preorder range reachable from the subtree
    int max_reach;
    int bridge;          // the parent when the edge to it is a bridge, else -1
};

struct graphloop_state {
    int capacity;  // vertices the records have room for (plus the virtual root)
    int n;         // vertices of the last scan
    graphloop_vertex *vertices;
};

graphloop_state *graphloop_new(int n);
void graphloop_free(graphloop_state *state);
// Analyses the graph on vertices 0 .. n - 1; true when at least one edge lies
// on a cycle (fewer bridges than edges).  Neighbours outside 0 .. n - 1 are
// ignored, and a state made for fewer vertices grows to fit.
bool graphloop_scan(graphloop_state *state, int n, graphloop_neighbour_fn fn, void *ctx);
// After a scan: false only when u-v is a bridge; any other pair (not an edge,
// or outside the graph) gives true.
bool graphloop_edge_on_loop(const graphloop_state *state, int u, int v);
// After a scan: true when u-v is a bridge; then *size_u and *size_v (when
// given) receive the number of vertices on u's and on v's side within their
// component.
bool graphloop_bridge_sizes(const graphloop_state *state, int u, int v, int *size_u, int *size_v);

#endif
