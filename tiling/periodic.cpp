// The fourteen periodic tiling types.  Each generator walks the cells row
// by row (and column by column within a row), computes an anchor point for
// the cell and emits the cell's faces in a fixed order, each as corner
// offsets from the anchor.  Corners that coincide become one dot, so the
// geometry below fixes the face numbering that descriptions rely on.
#include <cstdint>

#include "lib/tree.h"
#include "tiling/tiling.h"
#include "tiling/tiling_types.h"

namespace {

// A corner relative to its cell's anchor. Components may be negative, and the anchor need not be a
// corner of the face or lie inside it.
struct offset {
    int x, y;
};

// A tiling under construction: faces are added at an anchor, and each
// corner goes through the dot lookup.
struct builder {
    // finish() hands this tiling to the caller with its reference count of 1.
    tiling *t;
    // Finds a dot by its coordinates while faces are being added. It holds pointers into t->dots,
    // so that array must not move before finish().
    sorted_tree *dots;

    // Room for `faces` faces of at most `order` corners each.
    builder(int tilesize, int64_t faces, int order) {
        // A negative count is raised to 0, so the product with `order` below is not negative
        // either.
        if (faces < 0) faces = 0;
        t = tiling_alloc_empty();
        t->tilesize = tilesize;
        // Capacity is fixed here, and running past it ends the program, so `faces` must be an
        // upper bound on the face() calls. Dots get one slot per corner, enough even if no corner
        // is shared. The casts fit for the sizes tiling_new lets through: at most 65536 cells
        // times 12 faces times 12 corners is 9437184.
        tiling_reserve(t, static_cast<int>(faces), static_cast<int>(faces * order));
        dots = tiling_dot_tree();
    }

    // N comes from the corner array, so a face's order cannot disagree with its corner list. The
    // corners must run around the outline, because tiling_build_links joins consecutive ones, and
    // the last to the first, by edges. Neighbouring faces must agree on a shared corner to the
    // exact unit: a difference of 1 would make two dots, and the faces would not share the edge.
    template <int N> void face(int ax, int ay, const offset (&corners)[N]) {
        tiling_face *f = tiling_add_face(t, N);
        for (int k = 0; k < N; k++) f->dots[k] = tiling_dot_at(t, dots, ax + corners[k].x, ay + corners[k].y);
    }

    // Call this once, after the last face: tiling_build_links sizes the edge array from the faces
    // present and fills the edges, the rotational order around dots and the bounding box. The dot
    // tree can go first because linking works from the pointers stored in the faces.
    tiling *finish() {
        tree_free(dots);
        tiling_build_links(t);
        return t;
    }
};

// Counts cells in 64 bits and takes a negative side as 0, so cells(-3, 5) is 0 and not -15.
int64_t cells(int w, int h) { return static_cast<int64_t>(w > 0 ? w : 0) * (h > 0 ? h : 0); }

// ---------------------------------------------------------------------------

tiling *gen_squares(int w, int h, const char *) {
    // Neighbours meet because the side equals the cell pitch of 20. In a 2 x 1 patch the second
    // square finds (20, 0) and (20, 20) already there, which leaves 6 dots rather than 8.
    static const offset square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    builder b(20, cells(w, h), 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) b.face(20 * x, 20 * y, square);
    return b.finish();
}

// The size functions give the nominal extent of a w x h patch in grid units without building it,
// so their constants must change together with the generator's pitch and corners.
void size_squares(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 20;
    *xe = 20 * w;
    *ye = 20 * h;
}

tiling *gen_honeycomb(int w, int h, const char *) {
    // The columns are 45 apart, a half width of 30 plus a half side of 15, and odd columns hang 26
    // lower. The hexagon at (45, 26) therefore puts its corners (-30, 0) and (-15, -26) on (15,
    // 26) and (30, 0) of the one at (0, 0).
    static const offset hexagon[] = {{-15, -26}, {15, -26}, {30, 0}, {15, 26}, {-15, 26}, {-30, 0}};
    builder b(45, cells(w, h), 6);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) b.face(45 * x, 52 * y + (x % 2 ? 26 : 0), hexagon);
    return b.finish();
}

// The width runs from -30 to 45 * (w - 1) + 30. The extra 26 in the height is the drop of the odd
// columns; a single column does not use it.
void size_honeycomb(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 45;
    *xe = 45 * (w - 1) + 60;
    *ye = 52 * h + 26;
}

// The plain layout ("0" not given) makes its dots first, row by row; the
// trimmed one ("0") emits triangles with their own corners.
tiling *gen_triangular(int w, int h, const char *desc) {
    // Any non-null description selects the trimmed layout; the text itself is tested in
    // tiling_check_desc, which accepts "0".
    if (!desc) {
        // Two triangles per cell reserve 6wh dots, which covers the (w + 1)(h + 1) dots of the
        // lattice: for 1 x 1 that is 6 against 4.
        builder b(18, 2 * cells(w, h), 3);
        // An empty patch must leave before the lattice loop. With w = 0 and h = 3 the loop would
        // still ask for dots although none are reserved, and that ends the program.
        if (w < 1 || h < 1) return b.finish();
        const int per_row = w + 1;
        // The lattice points are all distinct, so each call appends a dot and point k of row r
        // gets index r * (w + 1) + k. The lambda below depends on exactly this order.
        for (int r = 0; r <= h; r++)
            for (int k = 0; k <= w; k++) tiling_dot_at(b.t, b.dots, 30 * k + (r % 2 ? 15 : 0), 26 * r);
        auto dot = [&](int r, int k) { return &b.t->dots[r * per_row + k]; };
        auto triangle = [&](tiling_dot *p, tiling_dot *q, tiling_dot *s) {
            tiling_face *f = tiling_add_face(b.t, 3);
            f->dots[0] = p;
            f->dots[1] = q;
            f->dots[2] = s;
        };
        for (int r = 0; r < h; r++)
            for (int k = 0; k < w; k++) {
                // Odd dot rows are shifted right by 15, so the diagonal that splits a cell flips
                // from row to row. In row 0 the cell at k = 0 gives (0,0) (30,0) (15,26) and
                // (30,0) (45,26) (15,26); in row 1 the cut runs from (15,26) to (30,52).
                if (r % 2 == 0) {
                    triangle(dot(r, k), dot(r, k + 1), dot(r + 1, k));
                    triangle(dot(r, k + 1), dot(r + 1, k + 1), dot(r + 1, k));
                } else {
                    triangle(dot(r, k), dot(r + 1, k + 1), dot(r + 1, k));
                    triangle(dot(r, k), dot(r, k + 1), dot(r + 1, k + 1));
                }
            }
        return b.finish();
    }
    // A row holds w + 1 triangles from the first loop and w from the second, so w = 3 gives 7. The
    // trimmed row has two fewer, which keeps this an upper bound.
    builder b(18, (2 * static_cast<int64_t>(w > 0 ? w : 0) + 1) * (h > 0 ? h : 0), 3);
    for (int i = 0; i < h; i++) {
        const int t = 26 * i, bot = 26 * i + 26;
        // With an odd h the last row has the even shape, and its outer bottom corners, (0, bot)
        // and (30 * (w + 1), bot), would each belong to one triangle alone. Leaving out the first
        // and last triangle removes these loose tips. With an even h the bottom corners are shared
        // by two triangles.
        const bool trim = h % 2 == 1 && i == h - 1;
        for (int k = 0; k <= w; k++) {
            if (trim && (k == 0 || k == w)) continue;
            const int x = 30 * k;
            const offset even[] = {{x, bot}, {x + 15, t}, {x + 30, bot}};
            const offset odd[] = {{x, t}, {x + 30, t}, {x + 15, bot}};
            // The corners already hold absolute coordinates, hence the anchor (0, 0).
            b.face(0, 0, i % 2 == 0 ? even : odd);
        }
        // The second run fills the gaps between neighbours of the first. It must stay a separate
        // loop: interleaving the two would renumber the faces.
        for (int k = 0; k < w; k++) {
            const int x = 30 * k;
            const offset even[] = {{x + 15, t}, {x + 45, t}, {x + 30, bot}};
            const offset odd[] = {{x + 15, bot}, {x + 30, t}, {x + 45, bot}};
            b.face(0, 0, i % 2 == 0 ? even : odd);
        }
    }
    return b.finish();
}

// Both layouts share this size. The trimmed one can span the full 30 * (w + 1); the plain one ends
// at 30 * w + 15.
void size_triangular(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 18;
    *xe = 30 * (w + 1);
    *ye = 26 * h;
}

tiling *gen_snub_square(int w, int h, const char *) {
    // Squares lean one way on even cells and the other way on odd ones, like a chessboard, so that
    // neighbours touch at a corner. From the even cell at (15, 15) the corner (26, 11) lands on
    // (41, 26), and so does (-15, 11) from the odd cell at (56, 15).
    static const offset square_even[] = {{11, -15}, {26, 11}, {0, 26}, {-15, 0}};
    static const offset square_odd[] = {{0, -15}, {26, 0}, {11, 26}, {-15, 11}};
    static const offset left_even[] = {{-15, 0}, {0, 26}, {-30, 26}};
    static const offset left_odd[] = {{0, -15}, {-15, 11}, {-30, -15}};
    static const offset up_even[] = {{-15, -30}, {11, -15}, {-15, 0}};
    static const offset up_odd[] = {{0, -15}, {26, -30}, {26, 0}};
    builder b(18, 3 * cells(w, h), 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The shift by 15 cancels the smallest square offset, -15, so the patch starts at 0
            // and ends at 15 + 41 * (w - 1) + 26 = 41 * w.
            const int ax = 15 + 41 * x, ay = 15 + 41 * y;
            const bool even = (x + y) % 2 == 0;
            b.face(ax, ay, even ? square_even : square_odd);
            // A triangle fills the gap towards the previous cell and uses one side of each of the
            // two squares. In the first column or row there is no such square, and the triangle
            // would stick out of the patch.
            if (x > 0) b.face(ax, ay, even ? left_even : left_odd);
            if (y > 0) b.face(ax, ay, even ? up_even : up_odd);
        }
    return b.finish();
}

void size_snub_square(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 18;
    *xe = 41 * w;
    *ye = 41 * h;
}

// The cell at (0, 0) emits nothing, so a 1 x 1 Cairo tiling is empty.
tiling *gen_cairo(int w, int h, const char *) {
    // Each pentagon straddles a border between two cells. On the upper border the even shape
    // reaches 14 above and 31 below, the odd shape 31 above and 14 below; the left shapes do the
    // same sideways. Row 0 has no upper and column 0 no left pentagons.
    static const offset up_even[] = {{-31, 0}, {0, -14}, {31, 0}, {17, 31}, {-17, 31}};
    static const offset up_odd[] = {{-17, -31}, {17, -31}, {31, 0}, {0, 14}, {-31, 0}};
    static const offset left_odd[] = {{-31, 0}, {0, 14}, {0, 48}, {-31, 62}, {-45, 31}};
    static const offset left_even[] = {{-31, 0}, {-17, 31}, {-31, 62}, {-62, 48}, {-62, 14}};
    builder b(40, 2 * cells(w, h), 5);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int ax = 31 + 62 * x, ay = 62 * y;
            const bool odd = (x + y) % 2 == 1;
            if (y > 0) b.face(ax, ay, odd ? up_odd : up_even);
            if (x > 0) b.face(ax, ay, odd ? left_odd : left_even);
        }
    return b.finish();
}

void size_cairo(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 40;
    *xe = 62 * w;
    *ye = 62 * h;
}

tiling *gen_great_hexagonal(int w, int h, const char *) {
    // The pitch leaves room for squares of side 30 between the hexagons: vertically 52 + 30 = 82.
    // The neighbour at (71, 41) has its corners (-30, 0) and (-15, -26) at (41, 41) and (56, 15),
    // the far side of square_right.
    static const offset hexagon[] = {{-15, -26}, {15, -26}, {30, 0}, {15, 26}, {-15, 26}, {-30, 0}};
    static const offset square_below[] = {{-15, 26}, {15, 26}, {15, 56}, {-15, 56}};
    static const offset square_right[] = {{30, 0}, {56, 15}, {41, 41}, {15, 26}};
    static const offset square_left[] = {{-30, 0}, {-15, 26}, {-41, 41}, {-56, 15}};
    static const offset triangle_right[] = {{15, 26}, {41, 41}, {15, 56}};
    static const offset triangle_left[] = {{-15, 26}, {-15, 56}, {-41, 41}};
    builder b(18, 6 * cells(w, h), 6);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int ax = 71 * x, ay = 82 * y + (x % 2 ? 41 : 0);
            const bool last_row = y == h - 1, first_col = x == 0, last_col = x == w - 1;
            // Odd columns sit 41 lower, so their side squares lead to the even columns of the next
            // row. In the last row those hexagons do not exist, while an even column still meets
            // its odd neighbours of the same row.
            const bool odd_in_last_row = x % 2 == 1 && last_row;
            b.face(ax, ay, hexagon);
            if (!last_row) b.face(ax, ay, square_below);
            if (!last_col && !odd_in_last_row) b.face(ax, ay, square_right);
            if (!first_col && !odd_in_last_row) b.face(ax, ay, square_left);
            if (!last_col && !last_row) b.face(ax, ay, triangle_right);
            if (!first_col && !last_row) b.face(ax, ay, triangle_left);
        }
    return b.finish();
}

// Height runs from -26 to 82 * (h - 1) + 41 + 26, which is 82 * h + 11 in total. The 41 comes from
// the odd columns, so a single column is shorter.
void size_great_hexagonal(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 18;
    *xe = 71 * (w - 1) + 60;
    *ye = 82 * h + 11;
}

// The anchor is the bottom of the row's band.
tiling *gen_kagome(int w, int h, const char *) {
    static const offset hexagon[] = {{15, -52}, {30, -26}, {15, 0}, {-15, 0}, {-30, -26}, {-15, -52}};
    static const offset t1[] = {{45, -52}, {30, -26}, {15, -52}};
    static const offset t2[] = {{45, 0}, {15, 0}, {30, -26}};
    static const offset t3[] = {{-15, -52}, {-30, -26}, {-45, -52}};
    static const offset t4[] = {{-15, 0}, {-45, 0}, {-30, -26}};
    builder b(18, 5 * cells(w, h), 6);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool odd_row = y % 2 == 1;
            const int ax = 60 * x + (odd_row ? 30 : 0), ay = 26 + 52 * y;
            b.face(ax, ay, hexagon);
            // With a hexagon to the right, both triangles on that side have their corner (30, -26)
            // in common with it.
            if (x < w - 1) {
                b.face(ax, ay, t1);
                b.face(ax, ay, t2);
            } else if (!odd_row) {
                // At the right end of an even row the rows above and below reach 30 further, so
                // their hexagons close these gaps. The triangles are left out where that row does
                // not exist.
                if (y > 0) b.face(ax, ay, t1);
                if (y < h - 1) b.face(ax, ay, t2);
            }
            // The left end of an odd row is the mirror case, as even rows start 30 further left.
            // The upper triangle needs no test for y > 0, because an odd row has one above it.
            if (x == 0 && odd_row) {
                b.face(ax, ay, t3);
                if (y < h - 1) b.face(ax, ay, t4);
            }
        }
    return b.finish();
}

void size_kagome(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 18;
    *xe = 60 * (w - 1) + 90;
    *ye = 52 * h;
}

tiling *gen_octagonal(int w, int h, const char *) {
    // The pitch of 99 is the full width, 29 + 41 + 29, so octagons share their straight sides and
    // leave a tilted square where four of them meet.
    static const offset octagon[] = {{29, 0}, {70, 0}, {99, 29}, {99, 70},
                                     {70, 99}, {29, 99}, {0, 70}, {0, 29}};
    static const offset square[] = {{0, -29}, {29, 0}, {0, 29}, {-29, 0}};
    builder b(40, 2 * cells(w, h), 8);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            b.face(99 * x, 99 * y, octagon);
            // The square is centred on the cell's top left corner and needs the octagons to the
            // left, above and diagonally above; on the first row or column the hole is open.
            if (x > 0 && y > 0) b.face(99 * x, 99 * y, square);
        }
    return b.finish();
}

void size_octagonal(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 40;
    *xe = 99 * w;
    *ye = 99 * h;
}

tiling *gen_kites(int w, int h, const char *) {
    // Six kites meet at the anchor and form a hexagon cut at the middles of its sides. The hexagon
    // to the right, 104 away, puts its (-52, 0) on this one's (52, 0), so the side midpoints are
    // shared too.
    static const offset kites[6][4] = {
        {{0, 0}, {52, 0}, {52, 30}, {26, 45}},     {{0, 0}, {26, 45}, {0, 60}, {-26, 45}},
        {{0, 0}, {-26, 45}, {-52, 30}, {-52, 0}},  {{0, 0}, {-52, 0}, {-52, -30}, {-26, -45}},
        {{0, 0}, {-26, -45}, {0, -60}, {26, -45}}, {{0, 0}, {26, -45}, {52, -30}, {52, 0}},
    };
    builder b(40, 6 * cells(w, h), 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (const auto &kite : kites) b.face(104 * x + (y % 2 ? 52 : 0), 90 * y, kite);
    return b.finish();
}

// The added 52 is the shift of the odd rows. The height runs from -60 to 90 * (h - 1) + 60.
void size_kites(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 40;
    *xe = 104 * w + 52;
    *ye = 90 * h + 30;
}

// Rows run up the screen; the corners run anticlockwise.
tiling *gen_floret(int w, int h, const char *) {
    static const offset petals[6][5] = {
        {{0, 0}, {-30, 156}, {30, 208}, {105, 182}, {120, 104}},
        {{0, 0}, {120, 104}, {195, 78}, {210, 0}, {150, -52}},
        {{0, 0}, {150, -52}, {165, -130}, {105, -182}, {30, -156}},
        {{0, 0}, {30, -156}, {-30, -208}, {-105, -182}, {-120, -104}},
        {{0, 0}, {-120, -104}, {-195, -78}, {-210, 0}, {-150, 52}},
        {{0, 0}, {-150, 52}, {-165, 130}, {-105, 182}, {-30, 156}},
    };
    builder b(150, 6 * cells(w, h), 5);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool even = x % 2 == 0;
            // Even columns stand half a row higher, so in the topmost row their flowers would
            // stick out and are left out. A patch of one row keeps them, or a 1 x 1 patch would
            // have no faces.
            if (h > 1 && y == h - 1 && even) continue;
            // y grows downwards, so the base falls by 364 per row: 182 for row 0 and -182 for row
            // 1, with the even columns at 0 and -364.
            const int base = 182 - 364 * y;
            for (const auto &petal : petals) b.face(315 * x, even ? base - 182 : base, petal);
        }
    return b.finish();
}

// One row keeps both column heights, 364 + 182 = 546. From two rows on the skipped flowers save
// the extra half row, so h = 2 gives 728.
void size_floret(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 150;
    *xe = 315 * (w - 1) + 390;
    *ye = h == 1 ? 546 : 364 * h;
}

tiling *gen_dodecagonal(int w, int h, const char *) {
    static const offset dodecagon[] = {{15, 0},   {41, 15},  {56, 41},   {56, 71},
                                       {41, 97},  {15, 112}, {-15, 112}, {-41, 97},
                                       {-56, 71}, {-56, 41}, {-41, 15},  {-15, 0}};
    static const offset below[] = {{15, 112}, {0, 138}, {-15, 112}};
    static const offset above[] = {{-15, 0}, {0, -26}, {15, 0}};
    builder b(26, 3 * cells(w, h), 12);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool odd_row = y % 2 == 1;
            const int ax = 112 * x + (odd_row ? 56 : 0), ay = -56 + 97 * y;
            b.face(ax, ay, dodecagon);
            // The triangles above and below sit between two dodecagons of the adjacent row. The
            // first cell of an even row lacks the left one and the last cell of an odd row the
            // right one, so the gap there stays open.
            const bool cut = (x == 0 && !odd_row) || (x == w - 1 && odd_row);
            if (cut) continue;
            if (y < h - 1) b.face(ax, ay, below);
            if (y > 0) b.face(ax, ay, above);
        }
    return b.finish();
}

// The 168 is one dodecagon, 112, plus the odd rows' shift of 56. The height is 97 * (h - 1) + 112.
void size_dodecagonal(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 26;
    *xe = 112 * (w - 1) + 168;
    *ye = 97 * h + 15;
}

tiling *gen_great_dodecagonal(int w, int h, const char *) {
    static const offset dodecagon[] = {{15, 26},  {41, 41},  {56, 67},   {56, 97},
                                       {41, 123}, {15, 138}, {-15, 138}, {-41, 123},
                                       {-56, 97}, {-56, 67}, {-41, 41},  {-15, 26}};
    static const offset hex_below[] = {{15, 138}, {30, 164}, {15, 190}, {-15, 190}, {-30, 164}, {-15, 138}};
    static const offset hex_above[] = {{-15, 26}, {-30, 0}, {-15, -26}, {15, -26}, {30, 0}, {15, 26}};
    static const offset square_right[] = {{56, 67}, {86, 67}, {86, 97}, {56, 97}};
    static const offset square_upper_right[] = {{15, 26}, {30, 0}, {56, 15}, {41, 41}};
    static const offset square_upper_left[] = {{-41, 41}, {-56, 15}, {-30, 0}, {-15, 26}};
    builder b(26, 6 * cells(w, h), 12);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool odd_row = y % 2 == 1;
            const int ax = 142 * x + (odd_row ? 71 : 0), ay = -82 + 123 * y;
            // Rows are offset by 71, so these two cells lack a diagonal neighbour: the first of an
            // even row on the left, the last of an odd row on the right. The hexagons need both
            // neighbours and test `cut`; an upper square needs one and tests just its own side.
            const bool first_even = x == 0 && !odd_row, last_odd = x == w - 1 && odd_row;
            const bool cut = first_even || last_odd;
            b.face(ax, ay, dodecagon);
            if (y < h - 1 && !cut) b.face(ax, ay, hex_below);
            if (y > 0 && !cut) b.face(ax, ay, hex_above);
            if (x < w - 1) b.face(ax, ay, square_right);
            if (y > 0 && !last_odd) b.face(ax, ay, square_upper_right);
            if (y > 0 && !first_even) b.face(ax, ay, square_upper_left);
        }
    return b.finish();
}

void size_great_dodecagonal(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 26;
    *xe = 142 * (w - 1) + 183;
    *ye = 123 * h - 11;
}

tiling *gen_great_great_dodecagonal(int w, int h, const char *) {
    static const offset dodecagon[] = {{15, -86},  {41, -71}, {56, -45}, {56, -15},
                                       {41, 11},   {15, 26},  {-15, 26}, {-41, 11},
                                       {-56, -15}, {-56, -45}, {-41, -71}, {-15, -86}};
    static const offset hex_up[] = {{67, -116}, {67, -86}, {41, -71}, {15, -86}, {15, -116}, {41, -131}};
    static const offset hex_right[] = {{108, -45}, {108, -15}, {82, 0}, {56, -15}, {56, -45}, {82, -60}};
    static const offset hex_down[] = {{67, 26}, {67, 56}, {41, 71}, {15, 56}, {15, 26}, {41, 11}};
    static const offset square_upper_right[] = {{67, -86}, {82, -60}, {56, -45}, {41, -71}};
    static const offset square_lower_right[] = {{82, 0}, {67, 26}, {41, 11}, {56, -15}};
    static const offset square_below[] = {{15, 26}, {15, 56}, {-15, 56}, {-15, 26}};
    static const offset square_lower_left[] = {{-56, -15}, {-41, 11}, {-67, 26}, {-82, 0}};
    static const offset square_upper_left[] = {{-41, -71}, {-56, -45}, {-82, -60}, {-67, -86}};
    static const offset square_above[] = {{15, -116}, {15, -86}, {-15, -86}, {-15, -116}};
    static const offset triangle_upper_right[] = {{97, -86}, {82, -60}, {67, -86}};
    static const offset triangle_lower_right[] = {{97, 26}, {67, 26}, {82, 0}};
    // Twelve is the number of face() calls in the loop body; a further face shape needs a larger
    // factor.
    builder b(26, 12 * cells(w, h), 12);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool odd_row = y % 2 == 1;
            const int ax = 164 * x + (odd_row ? 82 : 0), ay = 30 + 142 * y;
            const bool first_even = x == 0 && !odd_row, last_odd = x == w - 1 && odd_row;
            const bool cut = first_even || last_odd;
            const bool up = y > 0, down = y < h - 1, right = x < w - 1, left = x > 0;
            b.face(ax, ay, dodecagon);
            // hex_up leans on the dodecagon up and to the right, which the last cell of an odd row
            // lacks. The last cell of an even row has it, so the test is not simply `right`.
            if (up && !last_odd) b.face(ax, ay, hex_up);
            if (right) b.face(ax, ay, hex_right);
            if (down && !last_odd) b.face(ax, ay, hex_down);
            if (up && right) b.face(ax, ay, square_upper_right);
            if (down && right) b.face(ax, ay, square_lower_right);
            // The upright squares lie between two hexagons, one belonging to this cell and one to
            // the diagonal neighbour on the left. Both sides must exist, hence `cut`.
            if (down && !cut) b.face(ax, ay, square_below);
            if (left && down) b.face(ax, ay, square_lower_left);
            if (left && up) b.face(ax, ay, square_upper_left);
            if (up && !cut) b.face(ax, ay, square_above);
            if (up && right) b.face(ax, ay, triangle_upper_right);
            if (down && right) b.face(ax, ay, triangle_lower_right);
        }
    return b.finish();
}

void size_great_great_dodecagonal(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 26;
    *xe = 164 * (w - 1) + 194;
    *ye = 142 * h - 30;
}

tiling *gen_compass_dodecagonal(int w, int h, const char *) {
    static const offset dodecagon[] = {{0, -71},  {26, -56}, {41, -30},  {41, 0},
                                       {26, 26},  {0, 41},   {-30, 41},  {-56, 26},
                                       {-71, 0},  {-71, -30}, {-56, -56}, {-30, -71}};
    // The four triangles surround gap_square and together fill the hole between four dodecagons.
    // Corner (56, 26) is also the right neighbour's (-56, 26), since 112 - 56 = 56.
    static const offset gap_triangles[4][3] = {
        {{41, 0}, {56, 26}, {26, 26}},
        {{82, 41}, {56, 56}, {56, 26}},
        {{56, 56}, {41, 82}, {26, 56}},
        {{26, 26}, {26, 56}, {0, 41}},
    };
    static const offset gap_square[] = {{56, 26}, {56, 56}, {26, 56}, {26, 26}};
    builder b(26, 6 * cells(w, h), 12);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int ax = 15 + 112 * x, ay = 15 + 112 * y;
            b.face(ax, ay, dodecagon);
            // The hole belongs to the cell at its upper left, so the last row and the last column
            // have none.
            if (x < w - 1 && y < h - 1) {
                for (const auto &tri : gap_triangles) b.face(ax, ay, tri);
                b.face(ax, ay, gap_square);
            }
        }
    return b.finish();
}

void size_compass_dodecagonal(int w, int h, int *ts, int *xe, int *ye) {
    *ts = 26;
    *xe = 112 * w;
    *ye = 112 * h;
}

}  // namespace

// The type number is the index into this table, so the order is fixed: swapping two entries would
// change what existing type numbers build. Each entry pairs a generator with the size function for
// the same geometry. The two Penrose types follow after these and are looked up in tiling.cpp.
const tiling_type_entry periodic_tiling_types[14] = {
    {gen_squares, size_squares},
    {gen_honeycomb, size_honeycomb},
    {gen_triangular, size_triangular},
    {gen_snub_square, size_snub_square},
    {gen_cairo, size_cairo},
    {gen_great_hexagonal, size_great_hexagonal},
    {gen_kagome, size_kagome},
    {gen_octagonal, size_octagonal},
    {gen_kites, size_kites},
    {gen_floret, size_floret},
    {gen_dodecagonal, size_dodecagonal},
    {gen_great_dodecagonal, size_great_dodecagonal},
    {gen_great_great_dodecagonal, size_great_great_dodecagonal},
    {gen_compass_dodecagonal, size_compass_dodecagonal},
};
