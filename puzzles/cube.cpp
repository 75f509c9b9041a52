// Cube: roll a solid over a grid until every face has picked up a shade.
// As many squares are shaded ("blue") as the solid has faces; landing a
// plain bottom face on a blue square picks the shade up, landing a blue one
// on a plain square puts it down.  There is no solver.
#include "puzzles/cube.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// Builds a board of unit squares or triangles, works out how a regular solid rolls across it, and
// tracks which faces and squares are blue. Geometry is done on floating-point coordinates:
// neighbours are found by comparing corners, and a roll by turning the solid and testing that it
// rests again. Parameters are checked first, then a description is generated or checked against
// them, and state_create turns it into a position. From there input_to_move yields a one-letter
// move, which move_apply carries out on a copy. Copied positions share one reference-counted grid,
// while the blue squares and faces belong to the single position.
const int TILE_PREFERRED = 48;
const float TRIANGLE_HEIGHT = 0.8660254f;  // sqrt(3) / 2
// Squared distances below this are taken as the same point.
const float NEAR = 0.1f;

// type indexes SOLIDS and the table behind cube_solid_of, so it has to be range-checked before
// either is used. params_check does that before it asks for the solid.
struct cube_params {
    int type;
    int d1, d2;  // width and height; for triangles the top row and the bottom side
};

struct cube_view {
    float gs;    // pixels per grid unit
    int ox, oy;  // where the grid's origin is drawn
    // Copied from the grid and the solid in view_create, so that view_set_tile can place the
    // origin without having a position at hand.
    float minx, miny, border;
};

// Called like functions, these three turn the engine's opaque pointers into the types used here;
// their opaque() goes the other way.
constexpr record_cast<cube_params, puzzle_params> P;
constexpr record_cast<cube_state, puzzle_state> S;
constexpr record_cast<cube_view, puzzle_view> V;

const char rules[] =
    "A cube rests on a grid of squares, some of them shaded blue: as many as "
    "the cube has faces. Roll the cube by tapping beside it on the side it "
    "should go.\n\n"
    "When the cube rolls onto a blue square with an unshaded face at the "
    "bottom, that face picks the blue up; when it rolls onto a plain square "
    "with a blue face at the bottom, the blue is put down again. Make every "
    "face of the cube blue at once, in as few moves as you can.\n\n"
    "The tetrahedron, octahedron and icosahedron roll the same way over grids "
    "of triangles.";

// ---------------------------------------------------------------------------
// The solids

struct solid_data {
    const char *name;
    char letter;
    int nvertices;
    // The vertices are centred on the origin and the edges have unit length. solid_table takes
    // normals from face centres, and rotate_point needs a unit edge vector, so both facts must
    // hold for new data. Unused rows stay zero and lie beyond nvertices.
    float vertices[12][3];
    int order, nfaces;
    // Vertex numbers, order of them per face. Their winding matters: view_redraw tells faces
    // turned towards the viewer from hidden ones by the sign it gives.
    int faces[20][4];
    // shear slants the drawing by height so that the sides of the cube show; border is the margin
    // around the grid, in grid units.
    float shear, border;
    // How many groups of squares the blue ones are divided over. Each group gets nfaces / classes
    // of them: 1 for the tetrahedron, 6 for the cube, 4 for the octahedron and 20 for the
    // icosahedron.
    int classes;
};

// The order is shared with the CUBE_ type numbers, the letters tried in params_parse and the
// choices listed in settings_form; a change here has to be made there too.
const solid_data SOLIDS[4] = {
    {"Tetrahedron", 't', 4,
     {{0.0f, -0.577350f, -0.204124f},
      {-0.5f, 0.288675f, -0.204124f},
      {0.0f, 0.0f, 0.612372f},
      {0.5f, 0.288675f, -0.204124f}},
     3, 4, {{0, 2, 1}, {3, 1, 2}, {2, 0, 3}, {1, 3, 0}}, 0.0f, 0.3f, 4},
    {"Cube", 'c', 8,
     {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f},
      {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
     4, 6, {{0, 1, 3, 2}, {1, 5, 7, 3}, {5, 4, 6, 7}, {4, 0, 2, 6}, {0, 4, 5, 1}, {3, 7, 6, 2}},
     0.3f, 0.5f, 1},
    {"Octahedron", 'o', 6,
     {{-0.5f, -0.288675f, 0.408248f},
      {0.5f, 0.288675f, -0.408248f},
      {-0.5f, 0.288675f, -0.408248f},
      {0.5f, -0.288675f, 0.408248f},
      {0.0f, -0.577350f, -0.408248f},
      {0.0f, 0.577350f, 0.408248f}},
     3, 8,
     {{4, 0, 2}, {0, 5, 2}, {0, 4, 3}, {5, 0, 3}, {1, 4, 2}, {5, 1, 2}, {4, 1, 3}, {1, 5, 3}},
     0.0f, 0.5f, 2},
    {"Icosahedron", 'i', 12,
     {{0.0f, 0.577350f, 0.755761f},
      {0.0f, -0.934172f, 0.178411f},
      {0.0f, 0.934172f, -0.178411f},
      {0.0f, -0.577350f, -0.755761f},
      {-0.5f, -0.288675f, 0.755761f},
      {-0.5f, 0.288675f, -0.755761f},
      {0.5f, -0.288675f, 0.755761f},
      {0.5f, 0.288675f, -0.755761f},
      {-0.809017f, 0.467086f, 0.178411f},
      {0.809017f, 0.467086f, 0.178411f},
      {-0.809017f, -0.467086f, -0.178411f},
      {0.809017f, -0.467086f, -0.178411f}},
     3, 20,
     {{8, 0, 2},  {0, 9, 2},  {1, 10, 3}, {11, 1, 3}, {0, 4, 6},  {4, 1, 6},  {5, 2, 7},
      {3, 5, 7},  {4, 8, 10}, {8, 5, 10}, {9, 6, 11}, {7, 9, 11}, {0, 8, 4},  {9, 0, 6},
      {10, 1, 4}, {1, 11, 6}, {8, 2, 5},  {2, 9, 7},  {3, 10, 5}, {11, 3, 7}},
     0.0f, 0.8f, 1},
};

// The solids with their normals and bottom faces worked out once.
struct solid_table {
    cube_solid solids[4];
    solid_table() {
        for (int t = 0; t < 4; t++) {
            const solid_data &d = SOLIDS[t];
            cube_solid &s = solids[t];
            std::memset(&s, 0, sizeof s);
            s.nvertices = d.nvertices;
            // The size is that of the destination, so both structures must declare this array, and
            // faces below, with the same shape.
            std::memcpy(s.vertices, d.vertices, sizeof s.vertices);
            s.order = d.order;
            s.nfaces = d.nfaces;
            std::memcpy(s.faces, d.faces, sizeof s.faces);
            s.shear = d.shear;
            s.border = d.border;
            s.classes = d.classes;
            float lowest = 0.0f;
            // -1 marks that no face has been taken yet, so the first one is accepted whatever its
            // sum and the start value of lowest doesn't matter.
            s.bottom = -1;
            for (int f = 0; f < d.nfaces; f++) {
                float sum[3] = {0.0f, 0.0f, 0.0f};
                for (int k = 0; k < d.order; k++)
                    for (int a = 0; a < 3; a++) sum[a] += d.vertices[d.faces[f][k]][a];
                float c[3];
                for (int a = 0; a < 3; a++) c[a] = sum[a] / static_cast<float>(d.order);
                const float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                // The direction from the origin to the face's centre is its outward normal,
                // because these solids are regular and centred on the origin.
                for (int a = 0; a < 3; a++) s.normals[f][a] = c[a] / len;
                // The bottom face: the first whose corners' heights sum
                // lowest.
                if (s.bottom < 0 || sum[2] < lowest) {
                    s.bottom = f;
                    lowest = sum[2];
                }
            }
        }
    }
};

const solid_table &solids() {
    // Built on the first call and kept for the rest of the program, so pointers into it can be
    // stored in positions and compared by address, as cube_roll does.
    static const solid_table table;
    return table;
}

// ---------------------------------------------------------------------------
// Grids

// Calls fn(square) for every square of a grid in square order; the
// dimensions must be non-negative.
template <class Fn> void for_each_square(int type, int d1, int d2, Fn fn) {
    cube_square sq;
    if (type == CUBE_CUBE) {
        for (int y = 0; y < d2; y++)
            for (int x = 0; x < d1; x++) {
                // Clearing the record leaves the diagonal directions at 0, which means there is no
                // edge that way.
                std::memset(&sq, 0, sizeof sq);
                sq.x = static_cast<float>(x);
                sq.y = static_cast<float>(y);
                sq.npoints = 4;
                const float c[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
                for (int k = 0; k < 4; k++) {
                    sq.points[k][0] = sq.x + c[k][0];
                    sq.points[k][1] = sq.y + c[k][1];
                }
                // Bit k of a mask stands for corner k, and the two set bits name the edge to roll
                // over. 3 is corners 0 and 1, the left edge; 9 is corners 0 and 3, the upper edge,
                // as y grows downwards.
                sq.directions[CUBE_LEFT] = 3;
                sq.directions[CUBE_RIGHT] = 12;
                sq.directions[CUBE_UP] = 9;
                sq.directions[CUBE_DOWN] = 6;
                fn(sq);
            }
        return;
    }
    // Triangles of unit side: per row first the downward ones, then the
    // upward ones, each run centred on x = 0.
    auto mod = [](int a, int m) { return ((a % m) + m) % m; };
    bool first = true;
    int f = 0;
    for (int r = 0; r < d1 + d2; r++) {
        const float y0 = static_cast<float>(r) * TRIANGLE_HEIGHT;
        // Rows widen for the first d2 rows and narrow for the d1 after them. With d1 = 1 and d2 =
        // 2 the rows hold 1 + 2, 2 + 3 and 3 + 2 triangles, 13 in all.
        const int down = r < d2 ? d1 + r : d1 + 2 * d2 - r;
        const int up = r < d2 ? down + 1 : down - 1;
        for (int run = 0; run < 2; run++) {
            const bool flip = run == 0;
            const int len = flip ? down : up;
            for (int i = 0; i < len; i++) {
                // Twice the x position, kept as an integer so that the class can be computed
                // exactly. A run of 3 gives -2, 0, 2, hence x = -1, 0, 1; a run of 2 gives -1, 1.
                const int ix = 2 * i - (len - 1);
                const float x = static_cast<float>(ix) / 2.0f;
                std::memset(&sq, 0, sizeof sq);
                sq.x = x;
                sq.npoints = 3;
                sq.flip = flip;
                if (flip) {
                    // The centre lies a third of the height below the flat upper side here, and
                    // two thirds below the apex for an upward triangle. cube_rests measures from
                    // this centre.
                    sq.y = y0 + 0.28867513f;
                    const float p[3][2] = {{x - 0.5f, y0}, {x, y0 + TRIANGLE_HEIGHT}, {x + 0.5f, y0}};
                    std::memcpy(sq.points, p, sizeof p);
                    // Corners 0 and 2 are the flat upper side, so up is mask 5 and down has no
                    // edge. The last four entries are the diagonals, which repeat masks of the
                    // straight directions.
                    const int masks[8] = {3, 6, 5, 0, 5, 5, 3, 6};
                    std::memcpy(sq.directions, masks, sizeof masks);
                } else {
                    sq.y = y0 + 0.57735026f;
                    const float p[3][2] = {{x + 0.5f, y0 + TRIANGLE_HEIGHT}, {x, y0}, {x - 0.5f, y0 + TRIANGLE_HEIGHT}};
                    std::memcpy(sq.points, p, sizeof p);
                    // The mirror case: the flat side is at the bottom, so down is mask 5 and up is
                    // 0. Corners run from right to left here, which makes left 6 and right 3.
                    const int masks[8] = {6, 3, 0, 5, 6, 3, 5, 5};
                    std::memcpy(sq.directions, masks, sizeof masks);
                }
                // The classes are numbered relative to the first triangle made. That is an upward
                // one when d1 is 0, because the first downward run is then empty; hence the two
                // cases.
                if (first) {
                    f = flip ? mod(ix, 4) : mod(ix - 1, 4);
                    first = false;
                }
                const int j = ix - f;
                // Gives 0 to 3. On the grid with d1 = 1 and d2 = 2 the first row comes out as 0
                // for the downward triangle and 3, 1 for the upward ones; the second row as 1, 3
                // and then 2, 0, 2.
                sq.tetra_class = ((r + mod(j, 2)) & 2) ^ mod(j, 4);
                fn(sq);
            }
        }
    }
}

// The colour class of a square: the squares the same faces can reach.
int colour_class(int type, const cube_square &sq) {
    // The result indexes arrays in params_check and desc_generate, so it has to stay below the
    // solid's number of classes.
    if (type == CUBE_TETRAHEDRON) return sq.tetra_class;
    // Rolling over an edge leads from an upward triangle to a downward one and back, and the faces
    // of an octahedron alternate in the same way.
    if (type == CUBE_OCTAHEDRON) return sq.flip ? 1 : 0;
    return 0;
}

// Left squared to spare the root; compare it with NEAR, which is a squared distance as well.
float distance2(float ax, float ay, float bx, float by) {
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

}  // namespace

// Gives nullptr for a type outside 0 to 3. The solid belongs to the shared table and must not be
// freed.
const cube_solid *cube_solid_of(int type) {
    return type >= 0 && type < 4 ? &solids().solids[type] : nullptr;
}

// Collects the squares first, since their number isn't known beforehand, then copies them into one
// array. The index in that array is the number of a square in descriptions, positions and blue
// bits.
cube_grid *cube_grid_new(int type, int d1, int d2) {
    std::vector<cube_square> squares;
    for_each_square(type, d1, d2, [&](const cube_square &sq) { squares.push_back(sq); });
    cube_grid *g = static_cast<cube_grid *>(safe_malloc(sizeof(cube_grid)));
    // Starts at zero because state_new counts itself in. A caller that makes no position from the
    // grid has to free it directly, as size_for_tile does.
    g->refcount = 0;
    g->count = static_cast<int>(squares.size());
    // Asks for at least one element, so that an empty grid still gets an array of its own.
    g->squares = safe_array<cube_square>(squares.size() ? squares.size() : 1);
    if (!squares.empty()) std::memcpy(g->squares, squares.data(), sizeof(cube_square) * squares.size());
    g->minx = g->miny = g->maxx = g->maxy = 0.0f;
    // The first corner sets all four bounds; starting from the zeros alone would stretch the box
    // to the origin even where no corner lies there.
    bool first = true;
    for (const cube_square &sq : squares)
        for (int k = 0; k < sq.npoints; k++) {
            const float x = sq.points[k][0], y = sq.points[k][1];
            if (first || x < g->minx) g->minx = x;
            if (first || x > g->maxx) g->maxx = x;
            if (first || y < g->miny) g->miny = y;
            if (first || y > g->maxy) g->maxy = y;
            first = false;
        }
    return g;
}

// Doesn't look at refcount: state_free calls it once the last position has let go of the grid.
void cube_grid_free(cube_grid *g) {
    if (!g) return;
    safe_free(g->squares);
    safe_free(g);
}

namespace {

// The square beyond an edge, with the two corners of the edge (the source
// keys, in corner order); -1 when there is none.
int square_beyond(const cube_grid *g, int from, int dir, int keys[2]) {
    if (from < 0 || from >= g->count || dir < 0 || dir >= CUBE_DIRECTIONS) return -1;
    const cube_square &c = g->squares[from];
    const int mask = c.directions[dir];
    if (!mask) return -1;
    int found = 0;
    // Corners are taken in ascending order, so a given mask yields the same edge direction on each
    // square. The sign of the turn in cube_roll depends on that.
    for (int k = 0; k < c.npoints && found < 2; k++)
        if (mask & (1 << k)) keys[found++] = k;
    if (found < 2) return -1;
    const float *p1 = c.points[keys[0]], *p2 = c.points[keys[1]];
    for (int i = 0; i < g->count; i++) {
        if (i == from) continue;
        const cube_square &d = g->squares[i];
        int matched = 0;
        for (int k = 0; k < d.npoints; k++)
            if (distance2(d.points[k][0], d.points[k][1], p1[0], p1[1]) < NEAR ||
                distance2(d.points[k][0], d.points[k][1], p2[0], p2[1]) < NEAR)
                matched++;
        // Two shared corners mean a shared edge. A square that touches the edge at one end matches
        // once and is passed over.
        if (matched == 2) return i;
    }
    return -1;
}

// A half turn about the vertical axis, not a mirror image, so the solid keeps its handedness. It
// carries the resting pose from upward triangles to downward ones, and a second call undoes it.
void flip_solid(float (*v)[3], int nv, float (*n)[3], int nf) {
    for (int i = 0; i < nv; i++) v[i][0] = -v[i][0], v[i][1] = -v[i][1];
    for (int i = 0; i < nf; i++) n[i][0] = -n[i][0], n[i][1] = -n[i][1];
}

// Turns a point about the line through the origin along the ground vector
// (dx, dy) by theta.
void rotate_point(float *p, float dx, float dy, float c, float s) {
    // m is the part along the axis, which the turn leaves alone, and o the part across it. Turning
    // o against the height gives r and z. The vector (dx, dy) must have length 1, or the point is
    // scaled as well.
    const float m = dx * p[0] + dy * p[1];
    const float o = dx * p[1] - dy * p[0];
    const float r = c * o + s * p[2];
    const float z = -s * o + c * p[2];
    p[0] = dx * m - dy * r;
    p[1] = dy * m + dx * r;
    p[2] = z;
}

}  // namespace

int cube_square_beyond(const cube_grid *g, int from, int dir) {
    int keys[2];
    return square_beyond(g, from, dir, keys);
}

// Tells whether one vertex of the solid, and no more than one, stands on each corner of the
// square. vertex_at needs room for npoints entries; after a false result it may be partly filled.
bool cube_rests(const float (*vertices)[3], int nvertices, const cube_square *sq, int *vertex_at) {
    // A downward triangle takes the pose turned half round, so x and y are negated while
    // comparing.
    const float s = sq->flip ? -1.0f : 1.0f;
    // Starting from zero is enough, as the solid is centred on the origin and its lowest vertex
    // lies below it.
    float zmin = 0.0f;
    for (int v = 0; v < nvertices; v++)
        if (vertices[v][2] < zmin) zmin = vertices[v][2];
    for (int k = 0; k < sq->npoints; k++) {
        int match = -1, matches = 0;
        for (int v = 0; v < nvertices; v++) {
            // Both sides are taken relative to the centre of the square, so the solid may stay at
            // the origin and needs no moving over the grid.
            const float dx = s * vertices[v][0] - sq->points[k][0] + sq->x;
            const float dy = s * vertices[v][1] - sq->points[k][1] + sq->y;
            const float dz = vertices[v][2] - zmin;
            if (dx * dx + dy * dy + dz * dz < NEAR) {
                match = v;
                matches++;
            }
        }
        if (matches != 1) return false;
        vertex_at[k] = match;
    }
    return true;
}

// Works out one roll without changing a position. On success *to is the new square and moved[i]
// the face that ends up where face i was; moved needs room for nfaces entries. On failure *to is
// untouched, but moved may be partly written.
bool cube_roll(const cube_grid *g, const cube_solid *solid, int from, int dir, int *to, int *moved) {
    int keys[2];
    const int dest = square_beyond(g, from, dir, keys);
    if (dest < 0) return false;
    const cube_square &c = g->squares[from], &d = g->squares[dest];
    int at[4];
    if (!cube_rests(solid->vertices, solid->nvertices, &c, at)) return false;
    // The vertices standing on the two corners of the rolling edge, e on the lower-numbered
    // corner.
    const int e = at[keys[0]], f = at[keys[1]];

    // The angle between the two faces that meet at the rolling edge.
    int edge_faces[2], found = 0;
    // In a closed solid two faces share an edge: the bottom one and the one that becomes the
    // bottom.
    for (int i = 0; i < solid->nfaces && found < 2; i++) {
        bool has_e = false, has_f = false;
        for (int k = 0; k < solid->order; k++) {
            has_e = has_e || solid->faces[i][k] == e;
            has_f = has_f || solid->faces[i][k] == f;
        }
        if (has_e && has_f) edge_faces[found++] = i;
    }
    if (found < 2) return false;
    const float *n1 = solid->normals[edge_faces[0]], *n2 = solid->normals[edge_faces[1]];
    // Turning by the angle between the two normals brings the second face down to where the first
    // one was. For the cube the normals are perpendicular, the dot product is 0 and the angle is
    // 90 degrees.
    float theta = std::acos(n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2]);
    // A cube rests after a turn either way, so the trial below can't choose the sign. Left and
    // right edges run in opposite directions, which already reverses the turn; the upper and lower
    // edges both run left to right, so up needs the minus. The test compares addresses and relies
    // on the shared table.
    if (solid == cube_solid_of(CUBE_CUBE) && dir == CUBE_UP) theta = -theta;

    float v[12][3], n[20][3];
    bool rests = false;
    // Tries both senses of rotation and keeps the first that leaves the solid resting on the
    // target.
    for (int attempt = 0; attempt < 2 && !rests; attempt++) {
        const float angle = attempt ? -theta : theta;
        // A fresh copy for each attempt, as the previous one has been turned.
        std::memcpy(v, solid->vertices, sizeof v);
        std::memcpy(n, solid->normals, sizeof n);
        if (c.flip) flip_solid(v, solid->nvertices, n, solid->nfaces);
        // Read after the flip, so that the axis points along the edge as it lies on the grid. The
        // turn is about the origin, not the edge itself; the position is lost, but the orientation
        // is the same.
        const float dx = v[f][0] - v[e][0], dy = v[f][1] - v[e][1];
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (int i = 0; i < solid->nvertices; i++) rotate_point(v[i], dx, dy, cs, sn);
        for (int i = 0; i < solid->nfaces; i++) rotate_point(n[i], dx, dy, cs, sn);
        // Brings the result back to the table's own pose, so that the normals can be compared with
        // those of the solid at rest. cube_rests turns the vertices round again for its own
        // comparison.
        if (d.flip) flip_solid(v, solid->nvertices, n, solid->nfaces);
        int dest_at[4];
        rests = cube_rests(v, solid->nvertices, &d, dest_at);
    }
    if (!rests) return false;

    // Each face of the solid at rest takes the face now lying where it lies.
    for (int i = 0; i < solid->nfaces; i++) {
        moved[i] = -1;
        for (int j = 0; j < solid->nfaces; j++) {
            float dd = 0.0f;
            for (int a = 0; a < 3; a++) dd += (solid->normals[i][a] - n[j][a]) * (solid->normals[i][a] - n[j][a]);
            if (dd < NEAR) {
                moved[i] = j;
                break;
            }
        }
        // An unmatched face would leave no valid source for its colour, so the roll is refused as
        // a whole.
        if (moved[i] < 0) return false;
    }
    *to = dest;
    return true;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int type, int d1, int d2) {
    cube_params *p = record_new<cube_params>();
    p->type = type;
    p->d1 = d1;
    p->d2 = d2;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(CUBE_CUBE, 4, 4); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[4][3] = {
        {CUBE_CUBE, 4, 4}, {CUBE_TETRAHEDRON, 1, 2}, {CUBE_OCTAHEDRON, 2, 2}, {CUBE_ICOSAHEDRON, 3, 3}};
    if (i < 0 || i >= 4) return false;
    *title = dup_string(SOLIDS[presets[i][0]].name);
    *params = params_new(presets[i][0], presets[i][1], presets[i][2]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    // Fields that the text doesn't name keep what they held; without a known letter in front the
    // type stays as it was.
    cube_params *p = P(pp);
    for (int t = 0; t < 4; t++)
        if (*text && *text == SOLIDS[t].letter) {
            p->type = t;
            text++;
            break;
        }
    grid_size_parse(text, &p->d1, &p->d2);
}

char *params_format(const puzzle_params *pp, bool) {
    const cube_params *p = P(pp);
    char buf[40];
    // An unknown type gets '?' instead of an index outside SOLIDS. A valid one reads like c4x4 or
    // t1x2.
    const char letter = p->type >= 0 && p->type < 4 ? SOLIDS[p->type].letter : '?';
    std::snprintf(buf, sizeof buf, "%c%dx%d", letter, p->d1, p->d2);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const cube_params *p = P(pp);
    // The positions in this array are what settings_apply reads: 0 the type, 1 and 2 the sizes.
    // The OPT_END entry closes the list.
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Type of solid", OPT_CHOICE,
                const_cast<char *>(":Tetrahedron:Cube:Octahedron:Icosahedron"), p->type};
    items[1] = {"Width / top", OPT_TEXT, decimal_text(p->d1), 0};
    items[2] = {"Height / bottom", OPT_TEXT, decimal_text(p->d2), 0};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    // A missing text counts as an empty one. The values are not judged here; that is left to
    // params_check.
    auto value = [&](int i) { return decimal_value(items[i].text ? items[i].text : ""); };
    return params_new(items[0].value, value(1), value(2));
}

const char *params_check(const puzzle_params *pp, bool) {
    const cube_params *p = P(pp);
    // Has to come first: the solid looked up below is null for an unknown type.
    if (p->type < 0 || p->type > 3) return "Unrecognised solid type";
    if (p->type == CUBE_CUBE) {
        if (p->d1 < 2 || p->d2 < 2) return "Both grid dimensions must be greater than one";
        if (p->d1 > 8 || p->d2 > 8) return "Grid is too big";
    } else {
        if (p->d1 < 1 && p->d2 < 1) return "At least one grid dimension must be greater than zero";
        // The triangle rows are made from both numbers: a negative one
        // gives no grid that can be counted.
        if (p->d1 < 0 || p->d2 < 0) return "Grid dimensions must not be negative";
        // The limits also come before the counting, which walks over the whole grid and so costs
        // as much as the grid is large.
        if (p->d1 > 4 || p->d2 > 4) return "Grid is too big";
    }
    const cube_solid *solid = cube_solid_of(p->type);
    int count = 0, per_class[4] = {0, 0, 0, 0};
    for_each_square(p->type, p->d1, p->d2, [&](const cube_square &sq) {
        count++;
        per_class[colour_class(p->type, sq)]++;
    });
    // Each class must offer a square for each of its faces. For an octahedron that means four
    // upward and four downward triangles, however many there are in total.
    for (int c = 0; c < solid->classes; c++)
        if (per_class[c] < solid->nfaces / solid->classes)
            return "Not enough grid space to place all blue faces";
    // One square must stay plain for the solid to start on. A 2x3 grid has exactly 6 squares for
    // the 6 faces of a cube and is refused here; 2x4 leaves two over.
    if (count <= solid->nfaces) return "Not enough space to place the solid on an empty square";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions and positions

int square_count(const cube_params *p) {
    int count = 0;
    for_each_square(p->type, p->d1, p->d2, [&](const cube_square &) { count++; });
    return count;
}

// One bit per square, 32 to a word: square 37 is bit 5 of word 1.
bool blue_at(const uint32_t *blue, int i) { return (blue[i / 32] >> (i % 32)) & 1; }

void set_blue(uint32_t *blue, int i, bool on) {
    if (on)
        blue[i / 32] |= uint32_t(1) << (i % 32);
    else
        blue[i / 32] &= ~(uint32_t(1) << (i % 32));
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    // Expects parameters that pass params_check. This ensures that no list below runs empty while
    // squares are drawn from it and that at least one plain square is left.
    const cube_params *p = P(pp);
    const cube_solid *solid = cube_solid_of(p->type);
    std::vector<std::vector<int>> lists(static_cast<size_t>(solid->classes));
    int count = 0;
    for_each_square(p->type, p->d1, p->d2, [&](const cube_square &sq) {
        // count++ hands out the square numbers in the order in which cube_grid_new stores them, so
        // both agree on which square is meant.
        lists[static_cast<size_t>(colour_class(p->type, sq))].push_back(count++);
    });
    std::vector<unsigned char> blue(static_cast<size_t>(count), 0);
    for (std::vector<int> &list : lists)
        for (int i = 0; i < solid->nfaces / solid->classes; i++) {
            const int k = rng_below(rs, static_cast<int>(list.size()));
            blue[static_cast<size_t>(list[static_cast<size_t>(k)])] = 1;
            // Taken out of the list so that a square can't be drawn twice, which would leave fewer
            // blue squares than faces.
            list.erase(list.begin() + k);
        }

    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    std::vector<int> plain;
    for (int i = 0; i < count; i += 4) {
        int v = 0;
        // The first square of four is the highest bit: if squares 0 and 3 are blue, v is 8 + 1 and
        // the digit is 9. A last group of fewer than four leaves its low bits at 0.
        for (int b = 0; b < 4 && i + b < count; b++)
            if (blue[static_cast<size_t>(i + b)]) v |= 8 >> b;
        out += digits[v];
    }
    for (int i = 0; i < count; i++)
        if (!blue[static_cast<size_t>(i)]) plain.push_back(i);
    out += ',';
    // The solid starts on a plain square, given by its number after the comma.
    out += std::to_string(plain[static_cast<size_t>(rng_below(rs, static_cast<int>(plain.size())))]);
    return dup_string(out.c_str());
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // Done first because the number of digits expected follows from the grid, which has to be a
    // valid one to be counted.
    if (const char *e = params_check(pp, false)) return e;
    // Rounded up: 16 squares need 4 digits, 13 squares need 4 as well.
    const int digits = (square_count(P(pp)) + 3) / 4;
    const char *s = desc;
    // The end of the string isn't a hex digit either, so a text that is too short stops the loop
    // there.
    for (int i = 0; i < digits; i++, s++)
        if (hex_value(*s) < 0) return "Not enough hex digits at start of string";
    if (*s != ',') return "Expected ',' after hex digits";
    s++;
    if (!*s) return "Expected decimal integer after ','";
    // The size of the number isn't limited here; state_create puts a start beyond the grid on
    // square 0.
    for (; *s; s++)
        if (*s < '0' || *s > '9') return "Expected decimal integer after ','";
    return nullptr;
}

// Makes a position with no blue and the solid on square 0, and takes a share in g that state_free
// gives back.
cube_state *state_new(const cube_params *p, cube_grid *g) {
    cube_state *s = static_cast<cube_state *>(safe_malloc(sizeof(cube_state)));
    std::memset(s, 0, sizeof *s);
    s->type = p->type;
    s->d1 = p->d1;
    s->d2 = p->d2;
    s->solid = cube_solid_of(p->type);
    s->grid = g;
    g->refcount++;
    // One word more than full groups of 32, so a remainder always has room. The same expression
    // gives the size in state_dup and must be changed together with this one.
    s->blue = safe_array<uint32_t>(static_cast<size_t>(g->count) / 32 + 1);
    std::memset(s->blue, 0, sizeof(uint32_t) * (static_cast<size_t>(g->count) / 32 + 1));
    return s;
}

cube_state *state_dup(const cube_state *s) {
    const cube_params p = {s->type, s->d1, s->d2};
    // state_new takes another share in the grid instead of copying it; the blue bits get an array
    // of their own, so a move on the copy leaves the original alone.
    cube_state *t = state_new(&p, s->grid);
    std::memcpy(t->faces, s->faces, sizeof t->faces);
    std::memcpy(t->blue, s->blue, sizeof(uint32_t) * (static_cast<size_t>(s->grid->count) / 32 + 1));
    t->current = s->current;
    std::memcpy(t->key_corner, s->key_corner, sizeof t->key_corner);
    std::memcpy(t->key_vertex, s->key_vertex, sizeof t->key_vertex);
    t->completed = s->completed;
    t->moves = s->moves;
    return t;
}

// Records which vertices of the solid rest on the current square's first
// two corners.
void place_solid(cube_state *s) {
    const cube_square &sq = s->grid->squares[s->current];
    // Zeroes stand in for the vertices should the solid not rest on the square, so the lines below
    // read defined values.
    int at[4] = {0, 0, 0, 0};
    cube_rests(s->solid->vertices, s->solid->nvertices, &sq, at);
    s->key_corner[0] = 0;
    s->key_corner[1] = 1;
    s->key_vertex[0] = at[0];
    s->key_vertex[1] = at[1];
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const cube_params *p = P(pp);
    cube_state *s = state_new(p, cube_grid_new(p->type, p->d1, p->d2));
    const int count = s->grid->count;
    const char *c = desc;
    // The padding bits of the last digit name no square.
    for (int i = 0; i < count; i += 4, c++) {
        const int v = hex_value(*c);
        // hex_value gives -1 for a character that isn't a digit, and -1 has all its bits set; the
        // test for v > 0 keeps that from shading four squares.
        for (int b = 0; b < 4 && i + b < count; b++)
            if (v > 0 && (v & (8 >> b))) set_blue(s->blue, i + b, true);
    }
    if (*c == ',') c++;
    // Held just past the count, so that no run of digits wraps into the grid.
    const int start = digits_read_capped(&c, count);
    // Needs to be settled before place_solid, which looks up the current square.
    s->current = start < count ? start : 0;
    place_solid(s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *ps) {
    cube_state *s = S(ps);
    if (!s) return;
    // The last position to go takes the grid with it. This must happen before s itself is freed.
    if (--s->grid->refcount == 0) cube_grid_free(s->grid);
    safe_free(s->blue);
    safe_free(s);
}

char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    return nullptr;
}

int direction_of(char c) {
    switch (c) {
    case 'L': return CUBE_LEFT;
    case 'R': return CUBE_RIGHT;
    case 'U': return CUBE_UP;
    case 'D': return CUBE_DOWN;
    default: return -1;
    }
}

// Plays one letter of LRUD and returns a new position, or nullptr when the letter is unknown or
// the solid can't roll that way. ps is left unchanged.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const cube_state *s0 = S(ps);
    const int dir = direction_of(move[0]);
    if (dir < 0) return nullptr;
    int to, moved[20];
    if (!cube_roll(s0->grid, s0->solid, s0->current, dir, &to, moved)) return nullptr;
    cube_state *s = state_dup(s0);
    // Colours belong to places on the resting solid, not to its material faces, so a roll shuffles
    // them. They are read from the old position because the new array is being overwritten.
    for (int i = 0; i < s->solid->nfaces; i++) s->faces[i] = s0->faces[moved[i]];
    s->current = to;
    s->moves++;
    // Once solved, the solid still rolls and moves are counted, but no colour changes hands any
    // more, so the faces stay blue.
    if (!s->completed) {
        int &bottom = s->faces[s->solid->bottom];
        // Read before the square is overwritten: the bottom face and the square swap colours. A
        // plain face on a blue square becomes blue and the square plain; two equal colours change
        // nothing.
        const bool square_blue = blue_at(s->blue, to);
        set_blue(s->blue, to, bottom != 0);
        bottom = square_blue ? 1 : 0;
        bool all = true;
        for (int i = 0; i < s->solid->nfaces; i++) all = all && s->faces[i];
        // Holds the move count at the moment of solving, which doubles as the flag. It can't be 0,
        // as moves has just been raised.
        if (all) s->completed = s->moves;
    }
    // The key vertices depend on which way the new square points, so they are found again after
    // current has changed.
    place_solid(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

std::string status_text(const cube_state *s) {
    char buf[64];
    if (s->completed)
        std::snprintf(buf, sizeof buf, "COMPLETED! Moves: %d", s->completed);
    else
        std::snprintf(buf, sizeof buf, "Moves: %d", s->moves);
    return buf;
}

// ---------------------------------------------------------------------------
// Layout and input

// Where a grid point is drawn.
int drawn_x(const cube_view *v, float x) { return v->ox + static_cast<int>(v->gs * x); }
// input_to_move uses the same two functions for the centre of the square, so taps are measured
// from where it was drawn.
int drawn_y(const cube_view *v, float y) { return v->oy + static_cast<int>(v->gs * y); }

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const cube_state *s = S(ps);
    const cube_view *v = V(pv);
    const cube_square &c = s->grid->squares[s->current];
    const bool keypad = (button & INPUT_MOD_3) != 0;
    // The modifier bits are taken off for comparison; the digits count as directions only if the
    // keypad bit was set.
    const int b = button & ~INPUT_MOD_MASK;
    int dir = -1;
    if (b == INPUT_CURSOR_UP || (keypad && b == '8')) {
        dir = CUBE_UP;
    } else if (b == INPUT_CURSOR_DOWN || (keypad && b == '2')) {
        dir = CUBE_DOWN;
    } else if (b == INPUT_CURSOR_LEFT || (keypad && b == '4')) {
        dir = CUBE_LEFT;
    } else if (b == INPUT_CURSOR_RIGHT || (keypad && b == '6')) {
        dir = CUBE_RIGHT;
    } else if (keypad && b == '7') {
        dir = CUBE_UP_LEFT;
    } else if (keypad && b == '9') {
        dir = CUBE_UP_RIGHT;
    } else if (keypad && b == '1') {
        dir = CUBE_DOWN_LEFT;
    } else if (keypad && b == '3') {
        dir = CUBE_DOWN_RIGHT;
    } else if (b == INPUT_PRESS_PRIMARY) {
        const int cx = drawn_x(v, c.x), cy = drawn_y(v, c.y);
        // A tap exactly on the centre points nowhere.
        if (x == cx && y == cy) return nullptr;
        // Screen y grows downwards, so positive angles lie below the centre and negative ones
        // above it.
        const double a = std::atan2(static_cast<double>(y) - cy, static_cast<double>(x) - cx);
        const double pi = 3.14159265358979323846;
        if (c.npoints == 4) {
            // The sectors meet at the corners of the square, 45 degrees off the axes, so a tap is
            // assigned to the edge it lies towards.
            if (std::fabs(a) > 3 * pi / 4)
                dir = CUBE_LEFT;
            else if (std::fabs(a) < pi / 4)
                dir = CUBE_RIGHT;
            else
                dir = a > 0 ? CUBE_DOWN : CUBE_UP;
        } else if (!c.flip) {
            // The corners of an upward triangle lie at -90, 30 and 150 degrees from its centre,
            // and they separate the three sectors. A tap at 90 degrees falls between 30 and 150
            // and means down.
            if (a < -pi / 2 || a > 5 * pi / 6)
                dir = CUBE_LEFT;
            else
                dir = a > pi / 6 ? CUBE_DOWN : CUBE_RIGHT;
        } else {
            // The same upside down, with corners at 90, -30 and -150 degrees.
            if (a > pi / 2 || a < -5 * pi / 6)
                dir = CUBE_LEFT;
            else
                dir = a < -pi / 6 ? CUBE_UP : CUBE_RIGHT;
        }
    } else {
        return nullptr;
    }
    // No edge that way, such as up on an upward triangle or a diagonal on the grid of squares.
    const int mask = c.directions[dir];
    if (!mask) return nullptr;
    // A diagonal rolls over the same edge as one of the four directions.
    if (dir >= CUBE_UP_LEFT) {
        // Compares the masks, since equal masks mean the same edge. Up-left on an upward triangle
        // has mask 6, as left has, and becomes L. The letters below exist for the four straight
        // directions only, so this has to come before them.
        for (int d = CUBE_LEFT; d <= CUBE_DOWN; d++)
            if (c.directions[d] == mask) {
                dir = d;
                break;
            }
        if (dir >= CUBE_UP_LEFT) return nullptr;
    }
    // An edge on the rim of the grid has a mask but no square beyond it, so no move is made.
    if (cube_square_beyond(s->grid, s->current, dir) < 0) return nullptr;
    static const char names[] = "LRUD";
    const char move[2] = {names[dir], '\0'};
    return dup_string(move);
}

// ---------------------------------------------------------------------------
// Drawing

enum { COL_BACKGROUND, COL_BORDER, COL_BLUE, NCOLOURS };

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const cube_params *p = P(pp);
    // Without valid parameters there is no grid to measure, so a single tile is given as the size.
    if (params_check(pp, false)) {
        *w = *h = tile;
        return;
    }
    // Built just to read its bounds. A 4x4 grid of squares spans 4 units and has a border of 0.5
    // on both sides: at a tile of 48 that makes 240 pixels.
    cube_grid *g = cube_grid_new(p->type, p->d1, p->d2);
    const float border = cube_solid_of(p->type)->border;
    *w = static_cast<int>((g->maxx - g->minx + 2 * border) * static_cast<float>(tile));
    *h = static_cast<int>((g->maxy - g->miny + 2 * border) * static_cast<float>(tile));
    cube_grid_free(g);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    cube_view *v = V(pv);
    v->gs = static_cast<float>(tile);
    // Puts the left edge of the grid one border in from the canvas edge. For squares minx and the
    // border are -0.5 and 0.5, so at a tile of 48 the origin, the centre of the first square, is
    // drawn at 48.
    v->ox = static_cast<int>(-(v->minx - v->border) * v->gs);
    v->oy = static_cast<int>(-(v->miny - v->border) * v->gs);
}

float *colour_table(void *, int *n) {
    // Indexed by the COL_ names, so the order must follow the enum.
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.5f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const cube_state *s = S(ps);
    cube_view *v = record_new<cube_view>();
    v->minx = s->grid->minx;
    v->miny = s->grid->miny;
    v->border = s->solid->border;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *v) { safe_free(v); }

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    // Repaints the whole area on each call: background, then the squares, then the solid on top.
    // Nothing is kept of what was drawn before.
    const cube_view *v = V(pv);
    const cube_state *s = S(ps);
    const cube_grid *g = s->grid;
    const cube_solid *solid = s->solid;
    const int tile = static_cast<int>(v->gs);
    // The same sum as in size_for_tile, so the area cleared and marked dirty is the size asked
    // for.
    const int area_w = static_cast<int>((g->maxx - g->minx + 2 * solid->border) * static_cast<float>(tile));
    const int area_h = static_cast<int>((g->maxy - g->miny + 2 * solid->border) * static_cast<float>(tile));
    canvas_fill_rect(cv, 0, 0, area_w, area_h, COL_BACKGROUND);

    for (int i = 0; i < g->count; i++) {
        const cube_square &sq = g->squares[i];
        // Up to four corners as x, y pairs.
        int coords[8];
        for (int k = 0; k < sq.npoints; k++) {
            coords[2 * k] = drawn_x(v, sq.points[k][0]);
            coords[2 * k + 1] = drawn_y(v, sq.points[k][1]);
        }
        canvas_polygon(cv, coords, sq.npoints, blue_at(s->blue, i) ? COL_BLUE : COL_BACKGROUND, COL_BORDER);
    }

    // The solid at rest on its square: flipped for a downward triangle, and
    // moved so that its key vertices stand on their corners and its bottom
    // on the grid.
    const cube_square &c = g->squares[s->current];
    float vx[12][3];
    std::memcpy(vx, solid->vertices, sizeof vx);
    const float sign = c.flip ? -1.0f : 1.0f;
    for (int i = 0; i < solid->nvertices; i++) vx[i][0] *= sign, vx[i][1] *= sign;
    float shift[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 2; k++) {
        const float *corner = c.points[s->key_corner[k]];
        const float *vertex = vx[s->key_vertex[k]];
        shift[0] += corner[0] - vertex[0];
        shift[1] += corner[1] - vertex[1];
        // The key vertices are brought to height 0. The shear below is proportional to height, so
        // it leaves the resting face exactly on its square.
        shift[2] += 0.0f - vertex[2];
    }
    // The two offsets were added up, so half of the sum is their average.
    for (int i = 0; i < solid->nvertices; i++)
        for (int a = 0; a < 3; a++) vx[i][a] += shift[a] / 2.0f;

    for (int f = 0; f < solid->nfaces; f++) {
        float px[4], py[4];
        int coords[8];
        for (int k = 0; k < solid->order; k++) {
            const float *p = vx[solid->faces[f][k]];
            // Points shift up and to the left as they rise: the top of a cube at height 1 moves by
            // -0.3 both ways, which uncovers its right and lower sides. With a shear of 0 the
            // solid is seen straight from above.
            px[k] = p[0] - solid->shear * p[2];
            py[k] = p[1] - solid->shear * p[2];
            coords[2 * k] = v->ox + static_cast<int>(std::floor(v->gs * px[k]));
            coords[2 * k + 1] = v->oy + static_cast<int>(std::floor(v->gs * py[k]));
        }
        // Only the faces turned towards the viewer.
        const float cross = (px[1] - px[0]) * (py[2] - py[1]) - (py[1] - py[0]) * (px[2] - px[1]);
        // The sign tells which way round the corners run on the screen. A face seen edge-on gives
        // 0 and is skipped too.
        if (cross <= 0.0f) continue;
        canvas_polygon(cv, coords, solid->order, s->faces[f] ? COL_BLUE : COL_BACKGROUND, COL_BORDER);
        // Goes over the outline again with a heavier line, closing the loop by wrapping from the
        // last corner to the first.
        for (int k = 0; k < solid->order; k++) {
            const int next = (k + 1) % solid->order;
            canvas_thick_line(cv, 5.0f, static_cast<float>(coords[2 * k]), static_cast<float>(coords[2 * k + 1]),
                              static_cast<float>(coords[2 * next]), static_cast<float>(coords[2 * next + 1]),
                              COL_BORDER);
        }
    }
    canvas_mark_dirty(cv, 0, 0, area_w, area_h);
    canvas_set_status(cv, status_text(s).c_str());
}

}  // namespace

// The entries are matched by position, not by name, so a new one has to go exactly where
// puzzle_ops declares it.
const puzzle_ops cube = {
    "Cube",             // title
    "games.cube",       // help_key
    "cube",             // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<cube_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    0,                  // has_solver
    solve_move,         //
    0,                  // has_text_form
    nullptr,            // text_form_ready
    nullptr,            // text_form
    puzzle_no_ui_create,  // ui_create
    puzzle_no_ui_free,  // ui_free
    puzzle_no_ui_save,  // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,      //
    move_apply,         //
    TILE_PREFERRED,     // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    nullptr,            // key_lit
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    0,                  // behaviour_flags
};
