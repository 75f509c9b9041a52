// Cube: a regular solid rolled over a grid of squares (the cube) or of
// triangles (the tetrahedron, octahedron and icosahedron), picking up and
// putting down the shade of the squares it lands on.  The puzzle itself is
// the `cube` table (puzzles/catalogue.h).  The geometry and the position
// record are public so that tests can roll the solids directly.
#ifndef TESSIVANE_PUZZLES_CUBE_H
#define TESSIVANE_PUZZLES_CUBE_H

#include <cstdint>

enum { CUBE_TETRAHEDRON, CUBE_CUBE, CUBE_OCTAHEDRON, CUBE_ICOSAHEDRON };

// Roll directions; the last four are the keypad's diagonals.
enum {
    CUBE_LEFT,
    CUBE_RIGHT,
    CUBE_UP,
    CUBE_DOWN,
    CUBE_UP_LEFT,
    CUBE_UP_RIGHT,
    CUBE_DOWN_LEFT,
    CUBE_DOWN_RIGHT,
    CUBE_DIRECTIONS
};

// A solid with unit edges centred on the origin, x to the right, y down the
// screen, z up out of the grid.  Each face lists its corners so that
// (P1 - P0) x (P2 - P1) points outwards.
struct cube_solid {
    int nvertices;
    float vertices[12][3];
    int order;  // corners per face
    int nfaces;
    int faces[20][4];
    float normals[20][3];  // unit vectors from the origin to the faces' centroids
    float shear;           // the drawing's oblique projection
    float border;          // grid units round the grid
    int bottom;            // the face that lies on the grid
    int classes;           // colour classes of the grid's squares
};

const cube_solid *cube_solid_of(int type);

// One square of a grid, in grid units.
struct cube_square {
    float x, y;  // centre
    int npoints;
    float points[4][2];
    // Per direction, bit i set when corner i lies on the edge crossed by a
    // roll that way; 0 when there is no roll that way.
    int directions[CUBE_DIRECTIONS];
    bool flip;         // a downward-pointing triangle
    int tetra_class;   // 0 .. 3
};

// The squares of a game in their order, shared by its positions.
struct cube_grid {
    int refcount;
    int count;
    cube_square *squares;
    float minx, maxx, miny, maxy;  // round every corner
};

// The grid of a parameter set that passes the parameter check; refcount 0.
cube_grid *cube_grid_new(int type, int d1, int d2);
void cube_grid_free(cube_grid *g);

// The square that the solid lands on when it rolls from square `from` in a
// direction, or -1 when there is none.
int cube_square_beyond(const cube_grid *g, int from, int dir);

// Whether a solid (its vertices as given, unflipped; the test flips them
// for a downward triangle) rests on a square: every corner has exactly one
// vertex at its foot.  vertex_at receives that vertex per corner.
bool cube_rests(const float (*vertices)[3], int nvertices, const cube_square *sq, int *vertex_at);

// Rolls the solid from square `from` in a direction: *to receives the
// square it lands on, and moved[i] the face that lies where face i lay
// (so face i takes face moved[i]'s colour).  False when there is no square
// that way.
bool cube_roll(const cube_grid *g, const cube_solid *solid, int from, int dir, int *to, int *moved);

struct cube_state {
    int type, d1, d2;
    const cube_solid *solid;
    int faces[20];      // per face: 0 plain, 1 blue
    cube_grid *grid;
    uint32_t *blue;     // one bit per square, square i in bit i % 32 of word i / 32
    int current;        // the square the solid rests on
    int key_corner[2];  // the current square's corners 0 and 1 ...
    int key_vertex[2];  // ... and the vertices resting on them
    int completed;      // 0, or the move count at which every face became blue
    int moves;
};

#endif
