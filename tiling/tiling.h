// The grid library: planar tilings of faces (polygons), edges and dots
// (corners) for sixteen tiling types, built once for a game and shared by
// every position of it through a reference count.
//
// Coordinates are integers in grid units, y pointing down the screen.  Each
// type has a nominal tile size in those units, which a puzzle divides into
// its own pixel tile size to scale the drawing.  A face, edge or dot is
// known by its index in its array (tiling_face_index and friends); puzzles
// keep one byte or int per face or edge in that order, and descriptions
// list faces in it, so the order in which the generators emit faces is part
// of every game format built on the library.
//
// After construction:
// - no two dots share a point;
// - each face lists its corners in one rotational sense (clockwise on the
//   screen; Floret anticlockwise), and edges[k] is its side from dots[k] to
//   dots[k + 1];
// - each edge is a side of face1 (never null) and of face2 (null on the
//   outline), and the two faces run along it in opposite directions;
// - round each dot, edges[i] lies between faces[i] and faces[i + 1]
//   (wrapping), null standing for the outside: exactly one null on the
//   outline, none inside;
// - every tiling that a puzzle accepts is one piece without holes, so
//   num_edges = num_faces + num_dots - 1.
#ifndef TESSIVANE_TILING_TILING_H
#define TESSIVANE_TILING_TILING_H

struct rng;
struct sorted_tree;

// The tiling types.  (Zoved shows them in a menu order of its own.)
enum {
    TILING_SQUARES = 0,
    TILING_HONEYCOMB = 1,
    TILING_TRIANGULAR = 2,
    TILING_SNUB_SQUARE = 3,
    TILING_CAIRO = 4,
    TILING_GREAT_HEXAGONAL = 5,
    TILING_KAGOME = 6,
    TILING_OCTAGONAL = 7,
    TILING_KITES = 8,
    TILING_FLORET = 9,
    TILING_DODECAGONAL = 10,
    TILING_GREAT_DODECAGONAL = 11,
    TILING_GREAT_GREAT_DODECAGONAL = 12,
    TILING_COMPASS_DODECAGONAL = 13,
    TILING_PENROSE_KITE_DART = 14,
    TILING_PENROSE_RHOMBS = 15,
    TILING_TYPES = 16,
};

struct tiling_dot;
struct tiling_edge;

struct tiling_face {
    int order;           // number of corners, and of sides
    tiling_dot **dots;   // the corners, in the tiling's rotational sense
    tiling_edge **edges; // edges[k] runs from dots[k] to dots[(k + 1) % order]
    unsigned char has_incentre;
    int ix, iy;          // valid once has_incentre is set (tiling_face_incentre)
};

struct tiling_edge {
    tiling_dot *dot1, *dot2;    // start and end in face1's corner order
    tiling_face *face1;         // never null
    tiling_face *face2;         // null on the outline
};

struct tiling_dot {
    int order;              // number of edges at the dot
    tiling_edge **edges;    // edges[i] lies between faces[i] and faces[i + 1]
    tiling_face **faces;    // null for the outside
    int x, y;
};

struct tiling {
    int num_faces;
    tiling_face *faces;
    int num_edges;
    tiling_edge *edges;
    int num_dots;
    tiling_dot *dots;
    // The bounding box of the dots (for the Penrose types widened to the
    // patch size).
    int min_x, min_y, max_x, max_y;
    int tilesize;  // the type's nominal tile size
    int refcount;  // 1 when built; each holder that shares it adds one
    // Room reserved for faces and dots while a generator builds the tiling.
    int face_capacity, dot_capacity;
};

inline int tiling_face_index(const tiling *t, const tiling_face *f) {
    return static_cast<int>(f - t->faces);
}
inline int tiling_edge_index(const tiling *t, const tiling_edge *e) {
    return static_cast<int>(e - t->edges);
}
inline int tiling_dot_index(const tiling *t, const tiling_dot *d) {
    return static_cast<int>(d - t->dots);
}

// A new tiling of the type for w x h cells, refcount 1.  desc must be one
// that tiling_check_desc accepts for the same type and size: Triangular
// reads "0" (the trimmed layout; null gives the plain one), the Penrose
// types their patch description; the other types ignore it.  Null for an
// unknown type, and for a Penrose patch that holds no usable piece.
tiling *tiling_new(int type, int w, int h, const char *desc);
// Drops one reference; the last frees everything.  Null is allowed.
void tiling_free(tiling *t);

// The type's nominal tile size and drawing extent for w x h; the extent
// need not equal the bounding box of the built tiling.
void tiling_compute_size(int type, int w, int h, int *tilesize, int *xextent, int *yextent);
// A new description for a new game: a random patch for the Penrose types
// (drawn again until it holds a usable piece; null for a size below 1 or
// beyond what tiling_new builds), "0" for Triangular, null for the rest.
char *tiling_new_desc(int type, int w, int h, rng *r);
// A constant message for a description that the type cannot build from,
// null when it is fine.
const char *tiling_check_desc(int type, int w, int h, const char *desc);

// The edge nearest to (x, y) whose span the point lies beside and that
// lies within half the edge's length of it; null when there is none.
tiling_edge *tiling_nearest_edge(tiling *t, int x, int y);
// Finds and keeps the point of the face farthest from its boundary.
void tiling_face_incentre(tiling_face *f);

// ---------------------------------------------------------------------------
// Construction, for the generators.

// A record with nothing in it and refcount 1.
tiling *tiling_alloc_empty();
// Reserves the face and dot arrays: every face and dot a generator emits
// must fit (adding one more ends the program as a failed allocation would).
void tiling_reserve(tiling *t, int faces, int dots);
// Appends a face of order n with n empty corner slots.
tiling_face *tiling_add_face(tiling *t, int n);
// The dot at (x, y): found in the tree of the dots made so far, or appended
// and inserted.  The tree is made with tiling_dot_tree and freed by the
// generator with tree_free before linking.
tiling_dot *tiling_dot_at(tiling *t, sorted_tree *dots, int x, int y);
sorted_tree *tiling_dot_tree();
// Links the emitted faces into a full map: edges, each face's sides, each
// dot's edges and faces in rotational order, and the bounding box.
void tiling_build_links(tiling *t);
// The nearest integer, halves away from zero.
int tiling_round(double v);

#endif
