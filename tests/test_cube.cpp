/*
 * Tests the rolling-solid puzzle at three levels: its grid and roll functions called directly, its
 * operations table driven through the test fixtures, and whole games played through the
 * controller. The geometry tests come first and establish what a roll does to the faces, which the
 * later tests of picking up shades, completion and taps depend on. Descriptions are short
 * hand-written strings, hex digits for the blue squares and then a start square, so that a path
 * can be followed on paper. Tests that tap take their pixel positions from one shared helper,
 * which repeats the drawing's arithmetic. Nothing mutable is shared between tests; each builds and
 * releases its own grids, parameters and games.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/cube.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = cube;
const int T = 48;

// The cast checks nothing at run time, so it may be applied only to states that came from the cube
// operations.
const cube_state *cs(const puzzle_state *s) { return reinterpret_cast<const cube_state *>(s); }

// The shades are packed 32 to a word, lowest bit first: square 37 is bit 5 of word 1. The index is
// not checked, so callers keep it below the grid's count.
bool blue(const cube_state *s, int i) { return (s->blue[i / 32] >> (i % 32)) & 1; }

// Lists the blue squares in ascending order, as "1,2,6", and gives an empty string when there are
// none, so one string comparison checks the whole grid.
std::string blue_squares(const cube_state *s) {
    std::string out;
    for (int i = 0; i < s->grid->count; i++)
        if (blue(s, i)) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

// Flipping the lowest bit works because each pair has neighbouring numbers that start on an even
// one. It is meant for the four straight directions; the diagonals are never passed in.
int opposite(int dir) { return dir ^ 1; }  // LEFT-RIGHT, UP-DOWN

// Owns one grid for the length of a scope. Copying is deleted because two holders of the same
// pointer would both free it. Used as a temporary, as in grid_holder(...).g->count, it keeps the
// grid alive until the end of the full expression, which is long enough to read the count.
struct grid_holder {
    cube_grid *g;
    grid_holder(int type, int d1, int d2) : g(cube_grid_new(type, d1, d2)) {}
    ~grid_holder() { cube_grid_free(g); }
    grid_holder(const grid_holder &) = delete;
    grid_holder &operator=(const grid_holder &) = delete;
};

// Where the centre of square i is drawn at tile size tile: the grid's
// corner lies border units in from the area's.
void drawn_centre(const cube_grid *g, const cube_solid *solid, int i, int tile, int *x, int *y) {
    // The origin and the square's scaled offset are cut to whole pixels separately. Cutting their
    // sum once could land one pixel away, so keep the two steps apart. On a 4 x 4 square grid at
    // tile size 48, square (1, 1) comes out at x = 96.
    const float gs = static_cast<float>(tile);
    const int ox = static_cast<int>(-(g->minx - solid->border) * gs);
    const int oy = static_cast<int>(-(g->miny - solid->border) * gs);
    *x = ox + static_cast<int>(gs * g->squares[i].x);
    *y = oy + static_cast<int>(gs * g->squares[i].y);
}

// ---------------------------------------------------------------------------
// Parameters

TEST(CubeParams, ParseFormatAndCheck) {
    // The refusals follow from counting squares against faces. c2x3 has 6 squares for the cube's 6
    // blue faces and none left to stand on; t1x1 has 6 squares, but they do not fill all the
    // classes. A size past the int range reads as 2147483647, and "t-1x3" reads as -1 for both
    // sizes because the minus sign stops the reading before the "x3".
    const params_expected rows[] = {
        {"c4x4", "c4x4", "c4x4", nullptr, nullptr},
        {"t1x2", "t1x2", "t1x2", nullptr, nullptr},
        {"o2x2", "o2x2", "o2x2", nullptr, nullptr},
        {"i3x3", "i3x3", "i3x3", nullptr, nullptr},
        {"i2x2", "i2x2", "i2x2", nullptr, nullptr},
        {"c8x3", "c8x3", "c8x3", nullptr, nullptr},
        {"t0x3", "t0x3", "t0x3", nullptr, nullptr},
        {"t0x2", "t0x2", "t0x2", "Not enough space to place the solid on an empty square",
         "Not enough space to place the solid on an empty square"},
        {"5", "c5x5", "c5x5", nullptr, nullptr},  // the type stays the default's
        {"x3x3", "c0x3", "c0x3", "Both grid dimensions must be greater than one",
         "Both grid dimensions must be greater than one"},
        {"c2x3", "c2x3", "c2x3", "Not enough space to place the solid on an empty square",
         "Not enough space to place the solid on an empty square"},
        {"c9x2", "c9x2", "c9x2", "Grid is too big", "Grid is too big"},
        {"c1x9", "c1x9", "c1x9", "Both grid dimensions must be greater than one",
         "Both grid dimensions must be greater than one"},
        {"t0x0", "t0x0", "t0x0", "At least one grid dimension must be greater than zero",
         "At least one grid dimension must be greater than zero"},
        {"t5x1", "t5x1", "t5x1", "Grid is too big", "Grid is too big"},
        // Negative sizes are refused before anything is counted.
        {"t4x-1", "t4x-1", "t4x-1", "Grid dimensions must not be negative",
         "Grid dimensions must not be negative"},
        {"t3x-1", "t3x-1", "t3x-1", "Grid dimensions must not be negative",
         "Grid dimensions must not be negative"},
        {"t-1x3", "t-1x-1", "t-1x-1", "At least one grid dimension must be greater than zero",
         "At least one grid dimension must be greater than zero"},
        {"i-5x-5", "i-5x-5", "i-5x-5", "At least one grid dimension must be greater than zero",
         "At least one grid dimension must be greater than zero"},
        // Too few squares in one colour class.
        {"t1x1", "t1x1", "t1x1", "Not enough grid space to place all blue faces",
         "Not enough grid space to place all blue faces"},
        {"o1x1", "o1x1", "o1x1", "Not enough grid space to place all blue faces",
         "Not enough grid space to place all blue faces"},
        {"i1x2", "i1x2", "i1x2", "Not enough grid space to place all blue faces",
         "Not enough grid space to place all blue faces"},
        {"c99999999999x2", "c2147483647x2", "c2147483647x2", "Grid is too big", "Grid is too big"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);

    // (-1, 3) comes only from the form: by the rows' own count it would hold
    // -2 squares.
    puzzle_params *p = parse_params(ops, "o2x2");
    option_item *form = ops.settings_form(p);
    // The form's texts are heap strings, so the old one is released before the copy takes its
    // place, and option_items_free later finds a string it can free.
    safe_free(form[1].text);
    form[1].text = dup_string("-1");
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "o-1x2");
    EXPECT_STREQ(ops.params_check(q, true), "Grid dimensions must not be negative");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);

    expect_presets(ops, {{"Cube", "c4x4"}, {"Tetrahedron", "t1x2"}, {"Octahedron", "o2x2"}, {"Icosahedron", "i3x3"}});
}

// ---------------------------------------------------------------------------
// Geometry

TEST(CubeGeometry, SquareCountsFollowTheRows) {
    EXPECT_EQ(grid_holder(CUBE_CUBE, 2, 2).g->count, 4);
    EXPECT_EQ(grid_holder(CUBE_TETRAHEDRON, 1, 1).g->count, 6);
    EXPECT_EQ(grid_holder(CUBE_TETRAHEDRON, 1, 2).g->count, 13);
    EXPECT_EQ(grid_holder(CUBE_OCTAHEDRON, 2, 2).g->count, 24);
    EXPECT_EQ(grid_holder(CUBE_ICOSAHEDRON, 4, 4).g->count, 96);
    // The triangular grids share one count: 1 x 2 gives 1 + 4 + 8 = 13 and 4 x 4 gives 16 + 16 +
    // 64 = 96, as in the lines above. The loop includes 0 x 0, where the grid must be built with
    // no squares at all.
    for (int d1 = 0; d1 <= 4; d1++)
        for (int d2 = 0; d2 <= 4; d2++)
            EXPECT_EQ(grid_holder(CUBE_OCTAHEDRON, d1, d2).g->count, d1 * d1 + d2 * d2 + 4 * d1 * d2);
}

TEST(CubeGeometry, EveryRollAndTheOppositeRollGiveBackSquareAndFaces) {
    // Every grid the parameters accept, which takes in the presets.
    int rolls = 0;
    for (int type = 0; type < 4; type++)
        for (int d1 = 0; d1 <= 8; d1++)
            for (int d2 = 0; d2 <= 8; d2++) {
                // The letters must stand in the order of the type numbers, because the same number
                // picks the letter here and builds the grid below.
                puzzle_params *p = parse_params(ops, (std::string(1, "tcoi"[type]) + std::to_string(d1) + "x" +
                                                      std::to_string(d2)).c_str());
                const bool accepted = ops.params_check(p, true) == nullptr;
                // Freed before the refusal is acted on, so that a skipped size leaks nothing.
                ops.params_free(p);
                if (!accepted) continue;
                SCOPED_TRACE(std::to_string(type) + " " + std::to_string(d1) + "x" + std::to_string(d2));
                grid_holder h(type, d1, d2);
                const cube_solid *solid = cube_solid_of(type);
                for (int from = 0; from < h.g->count; from++) {
                    int at[4];
                    // The solid's own vertex table is used unchanged on each square, so a single
                    // pose has to fit triangles of both pointings.
                    ASSERT_TRUE(cube_rests(solid->vertices, solid->nvertices, &h.g->squares[from], at));
                    for (int dir = CUBE_LEFT; dir <= CUBE_DOWN; dir++) {
                        const int beyond = cube_square_beyond(h.g, from, dir);
                        // Twenty entries are enough for the solid with the most faces, the
                        // icosahedron. Afterwards moved[i] is the face, by its old position, that
                        // has come to position i.
                        int to = -1, moved[20], back = -1, moved_back[20];
                        if (beyond < 0) {
                            // At the rim the two functions must agree: where no square lies
                            // beyond, the roll has to fail.
                            EXPECT_FALSE(cube_roll(h.g, solid, from, dir, &to, moved));
                            continue;
                        }
                        ASSERT_TRUE(cube_roll(h.g, solid, from, dir, &to, moved)) << from << " " << dir;
                        EXPECT_EQ(to, beyond);
                        ASSERT_TRUE(cube_rests(solid->vertices, solid->nvertices, &h.g->squares[to], at));
                        ASSERT_TRUE(cube_roll(h.g, solid, to, opposite(dir), &back, moved_back));
                        EXPECT_EQ(back, from);
                        // Faces labelled 0, 1, 2, ...: the roll is a
                        // permutation of them, and the roll back undoes it.
                        std::set<int> seen(moved, moved + solid->nfaces);
                        EXPECT_EQ(static_cast<int>(seen.size()), solid->nfaces);
                        // Two rolls compose by looking up the second result in the first: position
                        // i holds what was at moved_back[i] after the first roll, and that was at
                        // moved[moved_back[i]] before it. Swapping the indices would test the
                        // opposite composition.
                        for (int i = 0; i < solid->nfaces; i++) EXPECT_EQ(moved[moved_back[i]], i);
                        // The face that comes down met the bottom face at the
                        // edge rolled over.
                        const int down = moved[solid->bottom];
                        EXPECT_NE(down, solid->bottom);
                        // Counts equal vertex numbers over all pairs of corners. Two faces that
                        // meet at an edge have exactly two vertices in common; 0 or 1 would mean
                        // that the solid had jumped to a face not next to the old bottom.
                        int shared = 0;
                        for (int a = 0; a < solid->order; a++)
                            for (int b = 0; b < solid->order; b++)
                                shared += solid->faces[down][a] == solid->faces[solid->bottom][b];
                        EXPECT_EQ(shared, 2);
                        rolls++;
                    }
                }
            }
    // Guards against an empty success: if the parameter check refused every size, the loops above
    // would test nothing and still pass.
    EXPECT_GT(rolls, 1000);
}

TEST(CubeGeometry, TheCubeRollsTheWayItIsPushed) {
    // Faces: 0 left (-x), 1 top, 2 right (+x), 3 bottom, 4 far (-y), 5 near (+y).
    grid_holder h(CUBE_CUBE, 3, 3);
    const cube_solid *solid = cube_solid_of(CUBE_CUBE);
    struct row {
        int dir, to, bottom_from, top_from;
    };
    // The cube stands in the middle, on square 4, so neighbours differ by 1 sideways and by 3 up
    // and down. Pushed right, it reaches 5, its old right face (2) is underneath and its old left
    // face (0) is on top.
    const row rows[] = {
        {CUBE_RIGHT, 5, 2, 0},
        {CUBE_LEFT, 3, 0, 2},
        {CUBE_UP, 1, 4, 5},
        {CUBE_DOWN, 7, 5, 4},
    };
    for (const row &r : rows) {
        int to, moved[20];
        ASSERT_TRUE(cube_roll(h.g, solid, 4, r.dir, &to, moved));
        EXPECT_EQ(to, r.to);
        EXPECT_EQ(moved[3], r.bottom_from) << r.dir;
        EXPECT_EQ(moved[1], r.top_from) << r.dir;
    }
    // No square above the top row, nor beside the last column.
    for (int x = 0; x < 3; x++) EXPECT_EQ(cube_square_beyond(h.g, x, CUBE_UP), -1);
    EXPECT_EQ(cube_square_beyond(h.g, 2, CUBE_RIGHT), -1);
    EXPECT_EQ(cube_square_beyond(h.g, 0, CUBE_UP_LEFT), -1);
}

TEST(CubeGeometry, TrianglesRollOverTheirThreeSides) {
    grid_holder h(CUBE_ICOSAHEDRON, 3, 3);
    for (int i = 0; i < h.g->count; i++) {
        // An entry of 0 in directions means that the square has no side that way, and flip is set
        // for a downward triangle.
        const cube_square &sq = h.g->squares[i];
        // A downward triangle has no side below it, an upward one none above.
        EXPECT_EQ(sq.directions[sq.flip ? CUBE_DOWN : CUBE_UP], 0);
        EXPECT_EQ(cube_square_beyond(h.g, i, sq.flip ? CUBE_DOWN : CUBE_UP), -1);
        // Each diagonal crosses the side of one of the four directions.
        for (int d = CUBE_UP_LEFT; d <= CUBE_DOWN_RIGHT; d++) {
            // A diagonal is therefore another name for a straight move, which is why keypad 7 on a
            // downward triangle is answered with "U" in the input test below.
            bool same = false;
            for (int o = CUBE_LEFT; o <= CUBE_DOWN; o++) same = same || sq.directions[o] == sq.directions[d];
            EXPECT_TRUE(same);
        }
    }
}

// The colour classes are the squares one set of faces can reach: rolled at
// random, the tetrahedron always shows the same face on the squares of one
// class, and the octahedron shows four faces on upward triangles and the
// other four on downward ones.  So one blue square per class (or per
// pointing) can always be picked up.
TEST(CubeGeometry, ColourClassesMatchTheFacesThatReachThem) {
    for (int type : {CUBE_TETRAHEDRON, CUBE_OCTAHEDRON}) {
        grid_holder h(type, 4, 4);
        const cube_solid *solid = cube_solid_of(type);
        // labels[p] is the original number of the face now at position p. It starts as the
        // identity and is carried through each roll.
        std::vector<int> labels(static_cast<size_t>(solid->nfaces));
        for (int i = 0; i < solid->nfaces; i++) labels[static_cast<size_t>(i)] = i;
        std::vector<std::set<int>> shown(4);
        // A fixed seed makes the walk the same on every run, so a failure can be repeated.
        rng *r = rng_new("walk", 4);
        int at = 0;
        for (int step = 0; step < 3000; step++) {
            const cube_square &sq = h.g->squares[at];
            const int cls = type == CUBE_TETRAHEDRON ? sq.tetra_class : (sq.flip ? 1 : 0);
            shown[static_cast<size_t>(cls)].insert(labels[static_cast<size_t>(solid->bottom)]);
            int to, moved[20];
            // A roll over the rim fails and leaves square and labels alone. It still uses up a
            // step, so fewer than 3000 rolls are made.
            if (!cube_roll(h.g, solid, at, rng_below(r, 4), &to, moved)) continue;
            // The new labels need a vector of their own; written in place, early entries would
            // overwrite labels that later ones still have to read.
            std::vector<int> next(labels.size());
            for (int i = 0; i < solid->nfaces; i++) next[static_cast<size_t>(i)] = labels[static_cast<size_t>(moved[i])];
            labels = next;
            at = to;
        }
        rng_free(r);
        std::set<int> all;
        const size_t per_class = type == CUBE_TETRAHEDRON ? 1 : 4;
        for (size_t c = 0; c < static_cast<size_t>(solid->classes); c++) {
            EXPECT_EQ(shown[c].size(), per_class) << type << " class " << c;
            all.insert(shown[c].begin(), shown[c].end());
        }
        // The class sizes add up to the number of faces, 4 x 1 for the tetrahedron and 2 x 4 for
        // the octahedron. The union can be that large only if no face shows up in two classes.
        EXPECT_EQ(static_cast<int>(all.size()), solid->nfaces);
    }
}

// ---------------------------------------------------------------------------
// Descriptions and generation

TEST(CubeDesc, CheckGivesTheFirstFault) {
    struct row {
        const char *params, *desc, *error;
    };
    // One hex digit covers four squares, rounded up: 16 squares and 13 squares both need four
    // digits. The digits are checked before the comma and the comma before the number, while a
    // number outside the grid is no fault. "F,0" is well formed for 4 squares; its error is about
    // the size, since 4 squares cannot hold 6 blue ones.
    const row rows[] = {
        {"c4x4", "FC00,15", nullptr},
        {"c4x4", "fc00,0", nullptr},
        {"c4x4", "FC00,999", nullptr},
        {"c4x4", "FC00,99999999999999999999", nullptr},
        {"c4x4", "FC0,15", "Not enough hex digits at start of string"},
        {"c4x4", "FC0G,15", "Not enough hex digits at start of string"},
        {"c4x4", "", "Not enough hex digits at start of string"},
        {"c4x4", "FC00", "Expected ',' after hex digits"},
        {"c4x4", "FC000,1", "Expected ',' after hex digits"},
        {"c4x4", "FC00,", "Expected decimal integer after ','"},
        {"c4x4", "FC00,1a", "Expected decimal integer after ','"},
        {"c4x4", "FC00,-1", "Expected decimal integer after ','"},
        {"t1x2", "5480,0", nullptr},
        {"t1x2", "548,0", "Not enough hex digits at start of string"},
        {"c2x2", "F,0", "Not enough grid space to place all blue faces"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(CubeDesc, StartSquaresAndBlueBitsAreReadWithinTheGrid) {
    struct row {
        const char *params, *desc, *blue;
        int start;
    };
    // The highest bit of the first digit is square 0. FC00 is 1111 1100 0000 0000, squares 0 to 5,
    // and 5480 is 0101 0100 1000 0000, squares 1, 3, 5 and 8.
    const row rows[] = {
        {"c4x4", "FC00,15", "0,1,2,3,4,5", 15},
        {"c4x4", "0001,14", "15", 14},
        // Outside 0 .. count - 1 the solid starts on square 0, also past the
        // int range (4294967301 would wrap to 5).
        {"c4x4", "FC00,16", "0,1,2,3,4,5", 0},
        {"c4x4", "FC00,4294967301", "0,1,2,3,4,5", 0},
        {"c4x4", "FC00,99999999999999999999999", "0,1,2,3,4,5", 0},
        // 13 squares: the last digit's three padding bits name no square.
        {"t1x2", "000F,0", "12", 0},
        {"t1x2", "5480,12", "1,3,5,8", 12},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        puzzle_game g(ops, r.params, r.desc);
        const cube_state *s = cs(g.s);
        EXPECT_EQ(blue_squares(s), r.blue);
        EXPECT_EQ(s->current, r.start);
        for (size_t w = static_cast<size_t>(s->grid->count) / 32 + 1; w-- > 0;)
            if (w * 32 + 32 > static_cast<size_t>(s->grid->count)) {
                // With 13 squares the word is shifted right by 13, so a padding bit of "000F" that
                // had been stored would remain here as a nonzero value.
                const uint32_t beyond = s->blue[w] >> (s->grid->count % 32);
                EXPECT_EQ(beyond, 0u);
                break;
            }
        // No face begins blue, not even the one resting on the start square.
        for (int f = 0; f < s->solid->nfaces; f++) EXPECT_EQ(s->faces[f], 0);
    }
}

TEST(CubeDesc, GenerationShadesEachClassAndStartsOnAPlainSquare) {
    struct row {
        const char *params;
        int type, blue_per_class;
    };
    // The blue squares add up to one for each face: 4 classes of 1, 2 pointings of 4, and a single
    // class of 6 or 20 for the cube and the icosahedron.
    const row rows[] = {{"c4x4", CUBE_CUBE, 6}, {"t1x2", CUBE_TETRAHEDRON, 1},
                        {"o2x2", CUBE_OCTAHEDRON, 4}, {"i3x3", CUBE_ICOSAHEDRON, 20},
                        {"t4x4", CUBE_TETRAHEDRON, 1}, {"c8x8", CUBE_CUBE, 6}};
    for (const row &r : rows)
        for (const char *seed : {"1", "2", "cube", "tessivane"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            const std::string desc = generate_desc(ops, r.params, seed);
            // The same parameters and seed must give the same text again, so generation may not
            // depend on anything kept from the first call.
            EXPECT_EQ(desc, generate_desc(ops, r.params, seed));
            puzzle_game g(ops, r.params, desc.c_str());
            const cube_state *s = cs(g.s);
            std::vector<int> per_class(4, 0);
            for (int i = 0; i < s->grid->count; i++) {
                if (!blue(s, i)) continue;
                const cube_square &sq = s->grid->squares[i];
                per_class[static_cast<size_t>(r.type == CUBE_TETRAHEDRON ? sq.tetra_class
                                              : r.type == CUBE_OCTAHEDRON ? (sq.flip ? 1 : 0) : 0)]++;
            }
            for (int c = 0; c < s->solid->classes; c++) EXPECT_EQ(per_class[static_cast<size_t>(c)], r.blue_per_class);
            EXPECT_FALSE(blue(s, s->current));
        }
}

// ---------------------------------------------------------------------------
// Moves

TEST(CubeMoves, RollsPickUpAndPutDownShades) {
    // 3 x 3 with square 1 blue, the cube on square 0.
    puzzle_game g(ops, "c3x3", "400,0");
    // From the top left corner U and L lead off the grid. The others are not moves at all; letters
    // count only in upper case.
    for (const char *m : {"X", "", "U", "L", "l", "1"}) EXPECT_FALSE(g.play(m)) << m;
    ASSERT_TRUE(g.play("Right"));  // only the first letter counts
    // The state is read from the fixture again after each successful move, and a pointer taken
    // before a move is not used beyond it.
    const cube_state *s = cs(g.s);
    EXPECT_EQ(s->current, 1);
    EXPECT_EQ(s->moves, 1);
    EXPECT_EQ(s->faces[3], 1);  // picked up
    EXPECT_EQ(blue_squares(s), "");
    ASSERT_TRUE(g.play("L"));
    s = cs(g.s);
    EXPECT_EQ(s->faces[3], 0);
    EXPECT_EQ(s->faces[2], 1);  // the blue face rolled up the right side
    // A roll exchanges the shade of the square reached with that of the face landing on it. Square
    // 1 gave its blue to the face on the first visit, so on this one the blue face comes down on a
    // plain square and hands it back.
    ASSERT_TRUE(g.play("R"));
    s = cs(g.s);
    EXPECT_EQ(s->faces[3], 0);  // down again ...
    EXPECT_EQ(blue_squares(s), "1");  // ... and put down
    EXPECT_EQ(s->moves, 3);
    EXPECT_EQ(ops.outcome(g.s), 0);
}

TEST(CubeMoves, CompletionStopsTheShadesMoving) {
    // 4 x 4, blue squares on the path R R D D R D from square 0.
    played_game g(ops, "c4x4", "6231,0", T);
    // 6231 is 0110 0010 0011 0001, squares 1, 2, 6, 10, 11 and 15, which are exactly the squares
    // visited. Each roll brings a plain face down on a blue square, so the sixth one completes the
    // cube.
    for (const char *m : {"R", "R", "D", "D", "R"}) ASSERT_TRUE(g.apply(m));
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.apply("D"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    // completed holds the move count at the moment of completion, not a yes or no, and it stays at
    // 6 while moves goes on to 8.
    EXPECT_EQ(cs(g.s)->completed, 6);
    EXPECT_EQ(blue_squares(cs(g.s)), "");
    // Onward: a plain square stays plain under a blue face, and the moves
    // are counted but the status keeps the completing count.
    ASSERT_TRUE(g.apply("L"));
    ASSERT_TRUE(g.apply("U"));
    EXPECT_EQ(blue_squares(cs(g.s)), "");
    for (int f = 0; f < 6; f++) EXPECT_EQ(cs(g.s)->faces[f], 1);
    EXPECT_EQ(cs(g.s)->moves, 8);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 6");

    // After completion a blue square stays blue.
    played_game h(ops, "c4x4", "E231,0", T);  // square 0 blue too
    // Starting on a blue square picks nothing up, because only a roll moves a shade. Square 0 is
    // the seventh blue one and is still there when the cube is complete.
    for (const char *m : {"R", "R", "D", "D", "R", "D"}) ASSERT_TRUE(h.apply(m));
    ASSERT_EQ(ops.outcome(h.s), 1);
    // The way back runs over 14, 13, 9, 5 and 4 to 0, clear of the squares used on the way out.
    for (const char *m : {"L", "L", "U", "U", "L", "U"}) ASSERT_TRUE(h.apply(m));
    EXPECT_EQ(blue_squares(cs(h.s)), "0");
    EXPECT_EQ(cs(h.s)->current, 0);
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(CubeInput, TapsBesideTheSolidAndKeys) {
    played_game g(ops, "c4x4", "0000,5", T);  // the cube on (1, 1)
    const cube_state *s = cs(g.s);
    int cx, cy;
    drawn_centre(s->grid, s->solid, s->current, T, &cx, &cy);
    EXPECT_EQ(cx, T + T);
    // The larger of the two offsets decides: 20 across and 3 down is a tap to the right. Each of
    // the four taps is slightly off its axis to show this.
    EXPECT_EQ(g.input(cx + 20, cy + 3, INPUT_PRESS_PRIMARY), "R");
    EXPECT_EQ(g.input(cx - 20, cy - 3, INPUT_PRESS_PRIMARY), "L");
    EXPECT_EQ(g.input(cx + 3, cy - 20, INPUT_PRESS_PRIMARY), "U");
    EXPECT_EQ(g.input(cx - 3, cy + 20, INPUT_PRESS_PRIMARY), "D");
    EXPECT_EQ(g.input(cx, cy, INPUT_PRESS_PRIMARY), "(null)");
    // The press alone makes the move; if the release answered too, one tap would roll twice.
    EXPECT_EQ(g.input(cx + 20, cy, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT), "L");
    // A modifier does not spoil a cursor key, whereas a digit counts only with the modifier that
    // marks it as a keypad key.
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN | INPUT_MOD_1), "D");
    EXPECT_EQ(g.key('6' | INPUT_MOD_3), "R");
    EXPECT_EQ(g.key('8' | INPUT_MOD_3), "U");
    EXPECT_EQ(g.key('7' | INPUT_MOD_3), "(null)");  // no diagonal on squares
    EXPECT_EQ(g.key('6'), "(null)");                // not the keypad
    // In the last column a tap to the right rolls nowhere.
    played_game edge(ops, "c4x4", "0000,7", T);
    // The grid used here still belongs to the first game. Both games are 4 x 4, so the centres are
    // the same.
    drawn_centre(s->grid, s->solid, 7, T, &cx, &cy);
    EXPECT_EQ(edge.input(cx + 20, cy, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(edge.input(cx - 20, cy, INPUT_PRESS_PRIMARY), "L");
}

TEST(CubeInput, TriangleSectorsDependOnThePointing) {
    // t1x2: square 1 points up (x -0.5, row 0), square 3 points down below it.
    struct row {
        int start;
        double angle;  // of the tap from the centre, y downwards
        const char *move;
    };
    const double pi = 3.14159265358979;
    // Each triangle has three sides, so the directions around it are shared out among three moves.
    // On square 3 the answer changes from L at -0.9 pi to U at -0.7 pi, which places a sector
    // boundary between them. A sector whose side is on the rim gives no move, and the tap is not
    // passed to a neighbouring one.
    const row rows[] = {
        {1, -pi / 2, "R"},   // straight above an upward triangle: RIGHT
        {1, pi / 2, "D"},    // straight below: DOWN
        {1, pi, "(null)"},   // LEFT, but nothing lies there
        {1, 0.0, "R"},
        {3, -pi / 2, "U"},   // straight above a downward triangle
        {3, pi / 2, "R"},
        {3, pi * 0.9, "L"},
        {3, -pi * 0.9, "L"},
        {3, -pi * 0.7, "U"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.angle));
        const std::string desc = "0000," + std::to_string(r.start);
        played_game g(ops, "t1x2", desc.c_str(), T);
        const cube_state *s = cs(g.s);
        int cx, cy;
        drawn_centre(s->grid, s->solid, r.start, T, &cx, &cy);
        // The tap lies 30 pixels from the centre, rounded to the nearest pixel so that angles on
        // either side of an axis are treated alike.
        const int x = cx + static_cast<int>(std::lround(30 * std::cos(r.angle)));
        const int y = cy + static_cast<int>(std::lround(30 * std::sin(r.angle)));
        EXPECT_EQ(g.input(x, y, INPUT_PRESS_PRIMARY), r.move);
    }
    // Keypad 7 on a downward triangle with one above: UP-LEFT is the top side.
    played_game g(ops, "t1x2", "0000,3", T);
    EXPECT_EQ(g.key('7' | INPUT_MOD_3), "U");
    EXPECT_EQ(g.key('1' | INPUT_MOD_3), "L");
    EXPECT_EQ(g.key('3' | INPUT_MOD_3), "R");
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN), "(null)");
}

TEST(CubeDrawing, TheCubeShowsThreeFacesTheOthersTheirUpperOnes) {
    struct row {
        const char *params, *desc;
        int squares, faces;
    };
    const row rows[] = {
        {"c4x4", "FC00,15", 16, 3},  // top, +x and +y
        {"t1x2", "5480,0", 13, 3},
        {"o2x2", "000000,0", 24, 4},
        {"i3x3", "00000000000000,0", 54, 10},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.params);
        played_game g(ops, r.params, r.desc, T);
        g.redraw();
        // Each face: its polygon, then its edges as thick lines, which the
        // recording back end (without a thick-line call) gets as polygons.
        const cube_solid *solid = cs(g.s)->solid;
        // For the cube this is 1 + 4 = 5 polygons a face, so 16 squares and 3 visible faces give
        // 31. The tetrahedron's row gives 13 + 3 x 4 = 25.
        const int per_face = 1 + solid->order;
        EXPECT_EQ(static_cast<int>(g.calls("polygon").size()), r.squares + r.faces * per_face);
        int w, h;
        g.area(&w, &h);
        EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
        const auto fills = g.calls("fill_rect");
        ASSERT_FALSE(fills.empty());
        // The first fill has to cover the whole area in colour 0; coming later, it would wipe out
        // what was drawn before it.
        EXPECT_EQ(fills[0], (std::vector<int>{0, 0, w, h, 0}));
        EXPECT_EQ(g.status(), "Moves: 0");
        // Drawn again in full each time.
        g.redraw();
        // An equal count shows both that no square was skipped as unchanged and that the recorded
        // calls belong to the latest drawing alone.
        EXPECT_EQ(static_cast<int>(g.calls("polygon").size()), r.squares + r.faces * per_face);
    }
    int w, h;
    played_game g(ops, "c4x4", "FC00,15", T);
    g.area(&w, &h);
    // Four squares and a margin of one tile in all: 240 pixels at tile size 48.
    EXPECT_EQ(w, 5 * T);
    EXPECT_EQ(h, 5 * T);
}

// ---------------------------------------------------------------------------
// Through the controller, which keeps no interface state for Cube.

struct Played {
    recording_drawing rec;
    controller *c;
    std::string params;
    Played(const std::string &params_text, const std::string &desc)
        : c(controller_create(nullptr, &cube, &recording_drawing_ops, &rec)), params(params_text) {
        EXPECT_EQ(start_described_game(c, params, desc), nullptr);
        int w = 600, h = 800;
        // Fitting comes before the first drawing because it settles the tile size, which
        // tap_towards later asks for. The width and height it writes back are not needed.
        controller_fit_size(c, &w, &h, false);
        controller_redraw(c);
    }
    ~Played() { controller_destroy(c); }
    Played(const Played &) = delete;
    Played &operator=(const Played &) = delete;
    const cube_state *state() const { return cs(controller_current_state(c)); }
    std::string status() const { return controller_last_status(c); }
    // A tap at the angle from the solid's drawn centre.
    void tap_towards(double angle) {
        // State and tile size are fetched anew for each tap, so the aim follows the solid from
        // square to square and a test needs to give only directions.
        const cube_state *s = state();
        int cx, cy;
        drawn_centre(s->grid, s->solid, s->current, controller_tile_size(c), &cx, &cy);
        const int x = cx + static_cast<int>(std::lround(40 * std::cos(angle)));
        const int y = cy + static_cast<int>(std::lround(40 * std::sin(angle)));
        controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
    }
};

// Angles are in radians with y growing downwards, so DOWN is positive. LEFT and UP are a little
// off their axes: at 40 pixels LEFT lands 40 to the left and 6 below the centre, and UP lands 40
// above and 6 to the right. The same four values have to hit the right sector on squares and on
// triangles.
const double RIGHT = 0.0, DOWN = 1.5707963, LEFT = 3.1415926 * 0.95, UP = -1.5707963 * 0.9;

TEST(CubePlayed, SquareGridPathToCompletionUndoRedoRestartSaveAndLoad) {
    Played g("c4x4", "6231,0");
    EXPECT_EQ(g.status(), "Moves: 0");
    for (double a : {RIGHT, RIGHT, DOWN, DOWN, RIGHT}) g.tap_towards(a);
    EXPECT_EQ(g.status(), "Moves: 5");
    EXPECT_EQ(controller_outcome(g.c), 0);
    g.tap_towards(DOWN);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 6");
    EXPECT_EQ(controller_outcome(g.c), 1);
    EXPECT_EQ(g.state()->current, 15);
    // Rolled on, no shade moves.
    g.tap_towards(LEFT);
    g.tap_towards(UP);
    EXPECT_EQ(blue_squares(g.state()), "");
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 6");

    // Eight rolls have been made, so three undos take back the two idle ones and the completing
    // one. Completion is undone with it, and square 15 gets its blue back.
    controller_handle_input(g.c, 0, 0, INPUT_UNDO, false);
    controller_handle_input(g.c, 0, 0, INPUT_UNDO, false);
    controller_handle_input(g.c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(g.status(), "Moves: 5");
    EXPECT_EQ(controller_outcome(g.c), 0);
    EXPECT_EQ(blue_squares(g.state()), "15");
    controller_handle_input(g.c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 6");

    // Saved with 6 of the 8 rolls in effect, so the text also has to carry the two that can still
    // be redone.
    const std::string saved = saved_game_text(g.c);
    controller_restart(g.c);
    controller_redraw(g.c);
    EXPECT_EQ(g.status(), "Moves: 0");
    EXPECT_EQ(g.state()->current, 0);
    EXPECT_EQ(blue_squares(g.state()), "1,2,6,10,11,15");
    // A restart is one more step in the history, so a single undo returns to the completed
    // position.
    controller_handle_input(g.c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 6");

    // Opened with a different description on purpose: the position checked after loading can come
    // only from the saved text.
    Played d("c4x4", "FC00,15");
    ASSERT_EQ(load_game_text(d.c, saved), nullptr);
    controller_redraw(d.c);
    EXPECT_EQ(d.status(), "COMPLETED! Moves: 6");
    EXPECT_EQ(d.state()->current, 15);
    EXPECT_EQ(saved_game_text(d.c), saved);
    // The redo list has survived the load, and the next roll brings the count to 7.
    controller_handle_input(d.c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(d.state()->moves, 7);
}

TEST(CubePlayed, TriangleGridPathToCompletion) {
    // t1x2: from the downward triangle 0 over 1 (up), 3 (down), 5 (up) to
    // 8 (down), one square of each tetrahedron class blue.
    Played g("t1x2", "5480,0");
    // Each roll crosses to a triangle of the other pointing, so LEFT and DOWN alternate along 0,
    // 1, 3, 5, 8. The four rolls collect the four blue squares.
    g.tap_towards(LEFT);   // downward triangle: LEFT
    EXPECT_EQ(g.state()->current, 1);
    g.tap_towards(DOWN);   // upward triangle: DOWN
    EXPECT_EQ(g.state()->current, 3);
    g.tap_towards(LEFT);
    EXPECT_EQ(g.state()->current, 5);
    EXPECT_EQ(g.status(), "Moves: 3");
    g.tap_towards(DOWN);
    EXPECT_EQ(g.state()->current, 8);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 4");
    EXPECT_EQ(controller_outcome(g.c), 1);
    // Straight up from the downward triangle goes back over its top side.
    g.tap_towards(UP);
    EXPECT_EQ(g.state()->current, 5);
    EXPECT_EQ(blue_squares(g.state()), "");

    Played d("c4x4", "FC00,15");
    // The receiving controller holds a cube game, so the load has to replace the parameters and
    // the solid as well as the moves.
    ASSERT_EQ(load_game_text(d.c, saved_game_text(g.c)), nullptr);
    controller_redraw(d.c);
    EXPECT_EQ(d.status(), "COMPLETED! Moves: 4");
    // The saved game ended with the extra roll back to square 5, and undoing it leads to 8, where
    // the solid was completed.
    controller_handle_input(d.c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(d.state()->current, 8);
    EXPECT_EQ(controller_solve(d.c), std::string("This game does not support the Solve operation"));
}

}  // namespace
