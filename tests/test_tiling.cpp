// The grid library's tilings: the invariants of every type at every size a
// puzzle accepts and in single rows and columns, the figures of the
// generators, the description check, the nearest edge and the incentre, and
// digests of the faces that pin the geometry on every machine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/random.h"
#include "tests/tiling_checks.h"
#include "tiling/tiling.h"

namespace {

// Indexed by the tiling type number, so the order here has to follow the TILING_ constants. A type
// added without a name would leave a null pointer in the array, and size_name would then build a
// std::string from null.
const char *const NAMES[TILING_TYPES] = {
    "Squares",  "Honeycomb", "Triangular", "Snub-Square",       "Cairo",
    "Great-Hexagonal", "Kagome",   "Octagonal", "Kites", "Floret", "Dodecagonal",
    "Great-Dodecagonal", "Great-Great-Dodecagonal", "Compass-Dodecagonal",
    "Penrose (kite/dart)", "Penrose (rhombs)",
};

// Relies on the Penrose types having the highest type numbers. Loops elsewhere that stop before
// TILING_PENROSE_KITE_DART use the same rule to visit just the periodic types.
bool penrose(int type) { return type >= TILING_PENROSE_KITE_DART; }

// Chooses what tiling_fault may demand of a type. The plain Triangular layout makes its dots row
// by row before its faces, so the order of first appearance is not asked of it. Penrose tilings
// are excused from that too, and from the tight box, because their box is fixed by the size (100
// units per step of w and h) and not by the dots. Only Floret is expected to run anticlockwise.
tiling_expectations expectations(int type, bool plain_triangular = false) {
    tiling_expectations e;
    e.first_appearance = !penrose(type) && !plain_triangular;
    e.tight_box = !penrose(type);
    e.anticlockwise = type == TILING_FLORET;
    return e;
}

// Labels a failure, for example "Cairo 4x1" for type TILING_CAIRO with w = 4 and h = 1.
std::string size_name(int type, int w, int h) {
    return std::string(NAMES[type]) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// The faces, dots and edges of a tiling as one line.
std::string counts(const tiling *t) {
    // 3 x 2 squares give "6 faces, 12 dots, 17 edges"; tests compare this text literally, so its
    // wording is part of their expectations.
    return std::to_string(t->num_faces) + " faces, " + std::to_string(t->num_dots) + " dots, " +
           std::to_string(t->num_edges) + " edges";
}

// Faces + dots - edges: the number of pieces of a map without holes.
int pieces_by_euler(const tiling *t) { return t->num_faces + t->num_dots - t->num_edges; }

// The number of pieces, faces joined through their sides.
int pieces(const tiling *t) {
    // The piece number of each face, with -1 for a face not reached yet. It is both the visited
    // mark and the label of the flood fill below.
    std::vector<int> piece(static_cast<size_t>(t->num_faces), -1);
    int n = 0;
    for (int start = 0; start < t->num_faces; start++) {
        if (piece[start] >= 0) continue;
        std::vector<int> stack = {start};
        // A face is marked when it is pushed, not when it is popped, so two neighbours cannot both
        // put it on the stack.
        piece[start] = n;
        while (!stack.empty()) {
            const tiling_face *f = &t->faces[stack.back()];
            stack.pop_back();
            for (int k = 0; k < f->order; k++) {
                const tiling_edge *e = f->edges[k];
                // The face across the edge. It is null on the outline, which is why g is tested
                // before it is turned into an index.
                const tiling_face *g = e->face1 == f ? e->face2 : e->face1;
                if (g && piece[tiling_face_index(t, g)] < 0) {
                    piece[tiling_face_index(t, g)] = n;
                    stack.push_back(tiling_face_index(t, g));
                }
            }
        }
        // The stack has run empty, so the piece that began at start is complete. Two faces that
        // touch at a single dot share no edge and therefore land in different pieces.
        n++;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Invariants

TEST(TilingInvariants, EverySizeAPuzzleAcceptsIsOneLinkedPieceWithoutHoles) {
    for (int type = 0; type < TILING_TYPES; type++) {
        // The sizes come from accepted_sizes, so this test covers what puzzles allow; 1-wide and
        // 1-high shapes are handled in SingleRowsAndColumns.
        for (const auto &size : accepted_sizes(type)) {
            const int w = size.first, h = size.second;
            SCOPED_TRACE(size_name(type, w, h));
            std::string desc;
            // desc receives the description used for the tiling, and the checks below print it so
            // that a failing layout can be built again.
            tiling *t = game_tiling(type, w, h, "invariants", &desc);
            ASSERT_NE(t, nullptr) << desc;
            EXPECT_GT(t->num_faces, 0);
            EXPECT_EQ(tiling_fault(t, expectations(type)), "") << desc;
            if (penrose(type)) {
                // The Penrose box must be exactly 100 units per step of w and h, so 7 x 6 spans
                // 700 by 600. This stands in for the tight box check that expectations() turns off
                // for these types.
                EXPECT_EQ(t->max_x - t->min_x, 100 * w);
                EXPECT_EQ(t->max_y - t->min_y, 100 * h);
                EXPECT_EQ(t->tilesize, 100);
            }
            tiling_free(t);
        }
    }
}

// A null description selects the plain layout with exactly two triangles per cell, while "0"
// selects the trimmed layout tested under TilingFigures. The two differ in face count and in the
// order of their dots.
TEST(TilingInvariants, PlainTriangularLayout) {
    for (int h = 1; h <= 8; h++)
        for (int w = 1; w <= 8; w++) {
            SCOPED_TRACE(size_name(TILING_TRIANGULAR, w, h));
            tiling *t = tiling_new(TILING_TRIANGULAR, w, h, nullptr);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->num_faces, 2 * w * h);
            EXPECT_EQ(tiling_fault(t, expectations(TILING_TRIANGULAR, true)), "");
            // Its dots are made first, row by row.
            ASSERT_EQ(t->num_dots, (w + 1) * (h + 1));
            // The index i runs on across rows, so dot i is r * (w + 1) + k. With w = 2, dot 4 is r
            // = 1, k = 1 and lies at (45, 26), since odd rows are shifted right by 15. The count
            // asserted just above keeps this indexing within the array.
            for (int r = 0, i = 0; r <= h; r++)
                for (int k = 0; k <= w; k++, i++) {
                    EXPECT_EQ(t->dots[i].x, 30 * k + (r % 2 ? 15 : 0));
                    EXPECT_EQ(t->dots[i].y, 26 * r);
                }
            tiling_free(t);
        }
}

// Single rows and columns keep the local invariants; Cairo falls apart into
// separate pieces there from w = 4 or h = 3 on (sizes no puzzle accepts),
// every other type stays one piece.  No piece ever has a hole.
TEST(TilingInvariants, SingleRowsAndColumns) {
    for (int type = 0; type < TILING_PENROSE_KITE_DART; type++) {
        // The largest side tried comes from the limits of the type, so a changed limit changes the
        // range covered here.
        const int max = zoved_limits(type).max;
        for (int n = 1; n <= max; n++) {
            for (const bool row : {true, false}) {
                const int w = row ? n : 1, h = row ? 1 : n;
                SCOPED_TRACE(size_name(type, w, h));
                // Triangular needs "0" to get the trimmed layout, because null would build the
                // plain one, whose dot order expectations(type) does not describe.
                tiling *t = tiling_new(type, w, h, type == TILING_TRIANGULAR ? "0" : nullptr);
                ASSERT_NE(t, nullptr);
                tiling_expectations want = expectations(type);
                // Turned off because Cairo legitimately splits at these sizes; the number of
                // pieces is compared with an exact figure below instead.
                want.one_piece = false;
                EXPECT_EQ(tiling_fault(t, want), "");
                // A tiling without faces has no pieces. This happens for Cairo at 1 x 1, which is
                // also why the Cairo formula below starts at n = 2.
                int expected = t->num_faces > 0 ? 1 : 0;
                // A Cairo row of 5 gives 5 / 2 = 2 pieces and a column of 5 gives (5 + 1) / 2 = 3.
                // At n = 2 both forms give 1.
                if (type == TILING_CAIRO && n > 1) expected = row ? w / 2 : (h + 1) / 2;
                EXPECT_EQ(pieces(t), expected) << counts(t);
                // Comparing the two counts is what rules out holes. A ring of eight squares round
                // a gap has 8 + 16 - 24 = 0 by Euler but is one piece by flood fill. Two squares
                // meeting only at a corner would also differ, with 2 + 7 - 8 = 1 against two
                // pieces.
                EXPECT_EQ(pieces_by_euler(t), pieces(t)) << counts(t);
                tiling_free(t);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Figures

TEST(TilingFigures, CountsAndBoxes) {
    {
        // The dots are 4 x 3 = 12, and the edges are 3 x 3 horizontal plus 4 x 2 vertical, which
        // makes 17.
        tiling *t = tiling_new(TILING_SQUARES, 3, 2, nullptr);
        EXPECT_EQ(counts(t), "6 faces, 12 dots, 17 edges");
        tiling_free(t);
    }
    // Trimmed Triangular with odd h: the last row has 2w - 1 triangles,
    // every other row 2w + 1.
    for (int w = 2; w <= 8; w++)
        for (int h = 1; h <= 7; h += 2) {
            tiling *t = tiling_new(TILING_TRIANGULAR, w, h, "0");
            // For w = 2 and h = 3 this is 2 * 5 + 3 = 13 triangles.
            EXPECT_EQ(t->num_faces, (h - 1) * (2 * w + 1) + 2 * w - 1) << w << "x" << h;
            for (int f = 0; f < t->num_faces; f++) {
                // Faces are expected row by row from the top, so the row follows from the index
                // alone. With w = 2, face 7 is in row 7 / 5 = 1.
                const int row = f < (h - 1) * (2 * w + 1) ? f / (2 * w + 1) : h - 1;
                // The smallest y of the three corners is taken because the triangles point both up
                // and down, so no fixed corner is the top one.
                int top = t->faces[f].dots[0]->y;
                for (int k = 1; k < 3; k++) top = std::min(top, t->faces[f].dots[k]->y);
                EXPECT_EQ(top, 26 * row) << "face " << f;
            }
            tiling_free(t);
        }
    // Great-Hexagonal: the box is the nominal extent for w, h >= 2.
    for (int w = 2; w <= 6; w++)
        for (int h = 2; h <= 6; h++) {
            tiling *t = tiling_new(TILING_GREAT_HEXAGONAL, w, h, nullptr);
            int ts, xe, ye;
            // Gives the nominal extent from the size alone, without building a tiling, so it can
            // be compared with the box of the real one.
            tiling_compute_size(TILING_GREAT_HEXAGONAL, w, h, &ts, &xe, &ye);
            EXPECT_EQ(t->max_x - t->min_x, xe) << w << "x" << h;
            EXPECT_EQ(t->max_y - t->min_y, ye) << w << "x" << h;
            tiling_free(t);
        }
    // Floret: 30 wider than the extent, and 52 taller when both sides are
    // at least 2; a single row keeps its even-column cells.
    for (int w = 1; w <= 5; w++)
        for (int h = 1; h <= 5; h++) {
            tiling *t = tiling_new(TILING_FLORET, w, h, nullptr);
            int ts, xe, ye;
            tiling_compute_size(TILING_FLORET, w, h, &ts, &xe, &ye);
            EXPECT_EQ(t->max_x - t->min_x, xe + 30) << w << "x" << h;
            // With a single row or column the height does not follow this formula, so only the
            // width is checked there.
            if (w >= 2 && h >= 2) {
                EXPECT_EQ(t->max_y - t->min_y, ye + 52) << w << "x" << h;
            }
            // With more than one row, one cell is missing from each even column, counting from 0,
            // and each remaining cell holds six faces. So 5 x 4 has 6 * (20 - 3) = 102 faces, and
            // 3 x 1 has 6 * 3 = 18.
            const int skipped = h > 1 ? (w + 1) / 2 : 0;
            EXPECT_EQ(t->num_faces, 6 * (w * h - skipped)) << w << "x" << h;
            tiling_free(t);
        }
    // Cairo: 1 x 1 has no faces, w x 1 has w - 1.
    for (int w = 1; w <= 8; w++) {
        tiling *t = tiling_new(TILING_CAIRO, w, 1, nullptr);
        EXPECT_EQ(t->num_faces, w - 1);
        // A tiling without faces must not keep stray dots or edges either.
        if (w == 1) {
            EXPECT_EQ(t->num_dots, 0);
            EXPECT_EQ(t->num_edges, 0);
        }
        tiling_free(t);
    }
}

// Pins the tile size and extents as literal numbers, independent of any formula. Floret appears
// twice so that a single row is covered as well as a full block.
TEST(TilingFigures, SizeFunctions) {
    struct row {
        int type, w, h, tilesize, xextent, yextent;
    };
    const row rows[] = {
        {TILING_SQUARES, 6, 5, 20, 120, 100},
        {TILING_HONEYCOMB, 6, 5, 45, 285, 286},
        {TILING_TRIANGULAR, 6, 5, 18, 210, 130},
        {TILING_SNUB_SQUARE, 6, 5, 18, 246, 205},
        {TILING_CAIRO, 6, 5, 40, 372, 310},
        {TILING_GREAT_HEXAGONAL, 6, 5, 18, 415, 421},
        {TILING_KAGOME, 6, 5, 18, 390, 260},
        {TILING_OCTAGONAL, 6, 5, 40, 594, 495},
        {TILING_KITES, 6, 5, 40, 676, 480},
        {TILING_FLORET, 6, 5, 150, 1965, 1820},
        {TILING_FLORET, 3, 1, 150, 1020, 546},
        {TILING_DODECAGONAL, 6, 5, 26, 728, 500},
        {TILING_GREAT_DODECAGONAL, 6, 5, 26, 893, 604},
        {TILING_GREAT_GREAT_DODECAGONAL, 6, 5, 26, 1014, 680},
        {TILING_COMPASS_DODECAGONAL, 6, 5, 26, 672, 560},
        {TILING_PENROSE_KITE_DART, 6, 5, 100, 600, 500},
        {TILING_PENROSE_RHOMBS, 6, 5, 100, 600, 500},
    };
    for (const row &r : rows) {
        int ts, xe, ye;
        tiling_compute_size(r.type, r.w, r.h, &ts, &xe, &ye);
        EXPECT_EQ(ts, r.tilesize) << NAMES[r.type];
        EXPECT_EQ(xe, r.xextent) << NAMES[r.type];
        EXPECT_EQ(ye, r.yextent) << NAMES[r.type];
        // For the periodic types the tile size stored in the tiling must agree with the one
        // tiling_compute_size reports. The Penrose tile size is checked in the invariants test.
        if (!penrose(r.type)) {
            tiling *t = tiling_new(r.type, r.w, r.h, r.type == TILING_TRIANGULAR ? "0" : nullptr);
            EXPECT_EQ(t->tilesize, r.tilesize) << NAMES[r.type];
            tiling_free(t);
        }
    }
}

// The two squares bring 8 corners and 8 sides. Merging leaves 6 dots, as two corners are shared,
// and 7 edges, as one side is shared.
TEST(TilingFigures, SharedCornersBecomeOneDotAndOneEdge) {
    tiling *t = tiling_new(TILING_SQUARES, 2, 1, nullptr);
    ASSERT_EQ(counts(t), "2 faces, 6 dots, 7 edges");
    // The side between the squares is one edge with both faces.
    const tiling_edge *shared = t->faces[0].edges[1];
    // Side 1 of the left square is its right side, and side 3 of the right square is its left
    // side. Comparing pointers proves that both faces hold the same edge object, not two equal
    // ones.
    EXPECT_EQ(shared, t->faces[1].edges[3]);
    EXPECT_EQ(shared->face1, &t->faces[0]);
    EXPECT_EQ(shared->face2, &t->faces[1]);
    // Outline edges have no second face; an outline dot one null face.
    EXPECT_EQ(t->faces[0].edges[0]->face2, nullptr);
    // Three edges meet here, so the dot has three places round it: the two squares and the
    // outside. The outside is stored as one null face, so code walking a dot's faces has to allow
    // for null.
    const tiling_dot *top_middle = t->faces[0].dots[1];
    EXPECT_EQ(top_middle->order, 3);
    int nulls = 0;
    for (int i = 0; i < 3; i++) nulls += top_middle->faces[i] == nullptr;
    EXPECT_EQ(nulls, 1);
    tiling_free(t);
}

// ---------------------------------------------------------------------------
// Construction and references

TEST(TilingNew, RefusesWhatItCannotBuildAndCountsReferences) {
    // The refusals return null: a type below or above the range, a negative side, a face count far
    // beyond 32 bits (100000 * 100000), and a Penrose width of 1000 even at height 1.
    EXPECT_EQ(tiling_new(-1, 3, 3, nullptr), nullptr);
    EXPECT_EQ(tiling_new(TILING_TYPES, 3, 3, nullptr), nullptr);
    EXPECT_EQ(tiling_new(TILING_SQUARES, -1, 3, nullptr), nullptr);
    EXPECT_EQ(tiling_new(TILING_SQUARES, 100000, 100000, nullptr), nullptr);
    EXPECT_EQ(tiling_new(TILING_PENROSE_RHOMBS, 1000, 1, "G0,0,0"), nullptr);

    // Zero is not an error: it gives a real tiling with nothing in it, which still has to be
    // freed.
    tiling *empty = tiling_new(TILING_SQUARES, 0, 0, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(counts(empty), "0 faces, 0 dots, 0 edges");
    tiling_free(empty);

    tiling *t = tiling_new(TILING_HONEYCOMB, 3, 3, nullptr);
    EXPECT_EQ(t->refcount, 1);
    // Each tiling_free gives up one reference. Reading t after the first call is valid only
    // because this second reference keeps it alive; after the last call t must not be touched.
    t->refcount++;  // a second holder
    tiling_free(t);
    EXPECT_EQ(t->refcount, 1);
    EXPECT_EQ(t->num_faces, 9);
    tiling_free(t);
    tiling_free(nullptr);
}

// Halves go away from zero in both directions. The negative rows matter: floor(v + 0.5) would turn
// -0.5 into 0 and -1.5 into -1, where -1 and -2 are required. The 2.5 row rules out rounding
// halves to even.
TEST(TilingNew, Rounding) {
    const struct {
        double v;
        int r;
    } rows[] = {{0.5, 1}, {1.49, 1}, {-0.5, -1}, {-1.5, -2}, {-1.49, -1}, {0.0, 0}, {2.5, 3}};
    for (const auto &row : rows) EXPECT_EQ(tiling_round(row.v), row.r) << row.v;
}

// tiling_check_desc returns null when the description is acceptable and an error text otherwise,
// so null is the good result here. The texts are compared exactly.
TEST(TilingDesc, CheckAndNewDescOfThePeriodicTypes) {
    EXPECT_EQ(tiling_check_desc(TILING_TRIANGULAR, 4, 4, nullptr), nullptr);
    EXPECT_EQ(tiling_check_desc(TILING_TRIANGULAR, 4, 4, "0"), nullptr);
    EXPECT_STREQ(tiling_check_desc(TILING_TRIANGULAR, 4, 4, "1"), "Unrecognised grid description.");
    EXPECT_STREQ(tiling_check_desc(TILING_TRIANGULAR, 4, 4, "00"), "Unrecognised grid description.");
    EXPECT_STREQ(tiling_check_desc(TILING_TRIANGULAR, 4, 4, ""), "Unrecognised grid description.");
    for (int type = 0; type < TILING_PENROSE_KITE_DART; type++) {
        if (type == TILING_TRIANGULAR) continue;
        EXPECT_EQ(tiling_check_desc(type, 4, 4, nullptr), nullptr) << NAMES[type];
        EXPECT_STREQ(tiling_check_desc(type, 4, 4, "0"),
                     "Grid description strings not used with this grid type")
            << NAMES[type];
        rng *r = rng_new("x", 1);
        // These types have no description, so null comes back and there is no string to free.
        EXPECT_EQ(tiling_new_desc(type, 4, 4, r), nullptr) << NAMES[type];
        rng_free(r);
    }
    rng *r = rng_new("x", 1);
    // The returned string belongs to the caller, who releases it with safe_free.
    char *d = tiling_new_desc(TILING_TRIANGULAR, 4, 4, r);
    EXPECT_STREQ(d, "0");
    safe_free(d);
    rng_free(r);
}

// ---------------------------------------------------------------------------
// Nearest edge and incentre

TEST(TilingNearestEdge, PicksTheClosestEdgeBesideThePoint) {
    // Squares 2 x 2: corners at 0, 20 and 40.
    tiling *t = tiling_new(TILING_SQUARES, 2, 2, nullptr);
    // Finds the edge by its end points in either order, because the test should not depend on
    // which end is dot1. It returns null if no edge joins the two points.
    auto edge_between = [&](int x1, int y1, int x2, int y2) -> const tiling_edge * {
        for (int i = 0; i < t->num_edges; i++) {
            const tiling_edge *e = &t->edges[i];
            if ((e->dot1->x == x1 && e->dot1->y == y1 && e->dot2->x == x2 && e->dot2->y == y2) ||
                (e->dot1->x == x2 && e->dot1->y == y2 && e->dot2->x == x1 && e->dot2->y == y1))
                return e;
        }
        return nullptr;
    };
    const struct {
        int x, y;
        int x1, y1, x2, y2;  // the edge expected; x1 < 0 for none
    } rows[] = {
        {10, 1, 0, 0, 20, 0},      // just below the top edge
        {10, -9, 0, 0, 20, 0},     // outside, within half the length
        {10, -11, -1, 0, 0, 0},    // outside, farther than half the length
        {19, 3, 20, 0, 20, 20},    // nearer the vertical edge
        {20, 20, -1, 0, 0, 0},     // on a dot: the end of every edge's span
        {-5, 10, 0, 0, 0, 20},     // left of the outline
        {-5, -5, -1, 0, 0, 0},     // beyond every edge's ends
        {10, 10, 0, 0, 20, 0},     // the centre: four equal distances, the first edge
        {2000000000, 10, -1, 0, 0, 0},
        {-2000000000, -2000000000, -1, 0, 0, 0},
        {10, 2147483647, -1, 0, 0, 0},
    };
    // The last three rows put the point near the ends of the int range, where squared coordinate
    // differences need far more than 32 bits. In the (19, 3) row the vertical side is 1 away and
    // the top side 3.
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        const tiling_edge *e = tiling_nearest_edge(t, r.x, r.y);
        // A negative x1 can serve as the mark for no edge because the corners of this tiling have
        // x from 0 to 40.
        if (r.x1 < 0) {
            EXPECT_EQ(e, nullptr);
        } else {
            EXPECT_EQ(e, edge_between(r.x1, r.y1, r.x2, r.y2));
        }
    }
    tiling_free(t);

    // Far from the origin, with a tile size that scales pixels by 150, the
    // squared lengths pass 32 bits and must still be right.
    tiling *f = tiling_new(TILING_FLORET, 5, 5, nullptr);
    const tiling_edge *e = &f->edges[f->num_edges / 2];
    // The midpoint is cut to whole units, so it may lie slightly off the edge, but the edge must
    // still be the nearest one.
    const int mx = (e->dot1->x + e->dot2->x) / 2, my = (e->dot1->y + e->dot2->y) / 2;
    EXPECT_EQ(tiling_nearest_edge(f, mx, my), e);
    // Each offset squared is 3,600,000,000, already above the signed 32-bit limit of
    // 2,147,483,647, so a wrapped product could make this distant point look close.
    EXPECT_EQ(tiling_nearest_edge(f, mx + 60000, my - 60000), nullptr);
    EXPECT_EQ(tiling_nearest_edge(f, f->max_x + 40000, f->min_y), nullptr);
    tiling_free(f);
}

TEST(TilingIncentre, CentresAndCaching) {
    tiling *t = tiling_new(TILING_SQUARES, 2, 1, nullptr);
    tiling_face *f = &t->faces[1];
    // The incentre is not worked out during construction. Code that reads ix and iy has to call
    // tiling_face_incentre first.
    EXPECT_EQ(f->has_incentre, 0);
    tiling_face_incentre(f);
    EXPECT_EQ(f->has_incentre, 1);
    // Face 1 spans x from 20 to 40 and y from 0 to 20, so its centre is (30, 10).
    EXPECT_EQ(f->ix, 30);
    EXPECT_EQ(f->iy, 10);
    // Computed once: a changed value stays.
    f->ix = 99;
    tiling_face_incentre(f);
    EXPECT_EQ(f->ix, 99);
    tiling_free(t);

    // A regular hexagon centred on its anchor, and a kite's point on its
    // axis of symmetry.
    tiling *h = tiling_new(TILING_HONEYCOMB, 2, 2, nullptr);
    tiling_face_incentre(&h->faces[3]);  // anchor (45, 52 + 26)
    EXPECT_EQ(h->faces[3].ix, 45);
    EXPECT_EQ(h->faces[3].iy, 78);
    tiling_free(h);
    tiling *k = tiling_new(TILING_KITES, 1, 1, nullptr);
    tiling_face_incentre(&k->faces[1]);  // (0,0) (26,45) (0,60) (-26,45)
    EXPECT_EQ(k->faces[1].ix, 0);
    // On the axis the point must be equally far from the long and short sides, which puts it at
    // about y = 38. That is below the middle of the axis at 30 and above the widest part at 45,
    // with y growing downwards.
    EXPECT_GT(k->faces[1].iy, 30);
    EXPECT_LT(k->faces[1].iy, 45);
    tiling_free(k);

    // Every face of every type has its incentre inside it.
    for (int type = 0; type < TILING_TYPES; type++) {
        const auto sizes = accepted_sizes(type);
        // The first accepted size is enough here, as the aim is to meet the face shapes of each
        // type and not to cover sizes.
        tiling *g = game_tiling(type, sizes[0].first, sizes[0].second, "incentre");
        for (int i = 0; i < g->num_faces; i++) {
            tiling_face *face = &g->faces[i];
            tiling_face_incentre(face);
            // Inside is measured by the box round the face's corners, and the comparisons are
            // strict, so a point on the border of the box fails.
            int minx = face->dots[0]->x, maxx = minx, miny = face->dots[0]->y, maxy = miny;
            for (int c = 1; c < face->order; c++) {
                minx = std::min(minx, face->dots[c]->x), maxx = std::max(maxx, face->dots[c]->x);
                miny = std::min(miny, face->dots[c]->y), maxy = std::max(maxy, face->dots[c]->y);
            }
            EXPECT_GT(face->ix, minx) << NAMES[type] << " face " << i;
            EXPECT_LT(face->ix, maxx) << NAMES[type] << " face " << i;
            EXPECT_GT(face->iy, miny) << NAMES[type] << " face " << i;
            EXPECT_LT(face->iy, maxy) << NAMES[type] << " face " << i;
        }
        tiling_free(g);
    }
}

// ---------------------------------------------------------------------------
// Digests: the corners of every face in face order, and the incentres.

TEST(TilingDigests, FacesOfEveryType) {
    // The two digests are kept apart so that a change in the incentre calculation alone shows up
    // only in the second one, while a change in the corners or the face order shows up in the
    // first.
    struct row {
        int type, w, h;
        const char *faces;
        const char *incentres;
    };
    const row rows[] = {
        {TILING_SQUARES, 7, 5, "a405dad439244c505cc6a64a7730d5bb63c530d9", "ede5d0c658b10ca44b5456a4024edd0023d49840"},
        {TILING_HONEYCOMB, 7, 5, "e1b36ec617a347acb2434306dec8febde4812f73", "f78044a8815ae9376a17cfe2b878539e223655ee"},
        {TILING_TRIANGULAR, 7, 5, "377c705ab9f2ed3a6eacccb2395d636e33c9ad20", "2554161f2a401d2ad48437a39c39478a6abfae0b"},
        {TILING_SNUB_SQUARE, 7, 5, "7c00e9f784ea18893e5c3805e474d75de73d0c06", "98d0d245aaee267e3eb15837832ba0069a8dad51"},
        {TILING_CAIRO, 7, 5, "1b7cb7f08241694f2924014f4e97ff7fa0f1821c", "58b37a81f37d741d38fbd0dab3e5941a1b6f796e"},
        {TILING_GREAT_HEXAGONAL, 5, 4, "1f14beed5bea45ac9cb4dc939b990a0d92753cc9", "b265ad1077ab61d7c205488c73ecd3a3a8c4fff7"},
        {TILING_KAGOME, 5, 4, "c0983f7e2f29b5a85f2b2ad9a6e2541e5242b8ec", "8262e21f4088eee33fce2ccf68c6419f36aec1ce"},
        {TILING_OCTAGONAL, 7, 5, "05caa9885707f013b11836dbbb459849d8448b84", "e10b686dedb0f60af43a55039ebcf2ee8385795c"},
        {TILING_KITES, 5, 4, "412076288a2d6e16a8633cab6be1114d575c9aba", "18735f0eb9fa978818168594bd13d0ed0373593c"},
        {TILING_FLORET, 5, 4, "8da3a37e2cd4eacb45ee0895b95cc46570a989b3", "032343e18168aa11df315596cce460048d28543a"},
        {TILING_DODECAGONAL, 5, 4, "b34bdeff597e341a55366b54a3773a884a69a36f", "66593d8948fa14321d4ae51ca6b28979d3a319ff"},
        {TILING_GREAT_DODECAGONAL, 5, 4, "ab578c7a4fd65b7e16bdfc56a7b531fa983b0e49", "ea69a7a7baceff62383f686ab94a550682b05567"},
        {TILING_GREAT_GREAT_DODECAGONAL, 4, 3, "f70dfe45ef7b9bb980c629c6b649f2438942c46c", "af841a83d8b94067f66d055806485184f7241d7a"},
        {TILING_COMPASS_DODECAGONAL, 5, 4, "4cc2572cd08cd45d8c14ce120f42fc690ccd8b33", "1fbcbe05f63d9bb03cd4628534e6f5b953462d30"},
        {TILING_PENROSE_KITE_DART, 7, 6, "bcaa6b5d15c230d9b866f4e37e7821d77d99f627", "884f6812bc241aa4bfdaa1189ef83b347c75b564"},
        {TILING_PENROSE_RHOMBS, 7, 6, "2e7bc1742c127fc131849ce5ca2d74206282b402", "a7493cfac2e5830299f9be072fd241dda3e9dc8e"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(size_name(r.type, r.w, r.h));
        std::string desc;
        // The fixed text "digest" has to lead to the same tiling on each run, including the
        // Penrose ones, or the pinned values could not match.
        tiling *t = game_tiling(r.type, r.w, r.h, "digest", &desc);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(tiling_digest(t), r.faces);
        // Written in face order as "x,y;", so 2 x 1 squares would give "10,10;30,10;". The
        // separators keep neighbouring numbers from running together, and changing this format
        // changes the digests even if the geometry stays the same.
        std::string centres;
        for (int i = 0; i < t->num_faces; i++) {
            tiling_face_incentre(&t->faces[i]);
            centres += std::to_string(t->faces[i].ix) + "," + std::to_string(t->faces[i].iy) + ";";
        }
        EXPECT_EQ(bytes_digest(centres.data(), static_cast<int>(centres.size())), r.incentres);
        tiling_free(t);
    }
}

}  // namespace
