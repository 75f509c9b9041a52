/*
 * Exercises the zoved puzzle from its text formats up to a whole game run by the controller. Most
 * tests call the puzzle through its operations table or through a played game, which turns touches
 * and move text into states whose line, error and solved fields are then read. The helpers at the
 * top translate grid corners into edge numbers and edge numbers into pixels, so tests can name an
 * edge by where it lies. Solver tests call the solver directly on a tiling and its clues, and the
 * last tests run generation, fitting, drawing, saving, loading and undo through a controller. The
 * autofollow setting is process-wide state, so a test that depends on it sets and resets it
 * through a scoped object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/presets.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/zoved/zoved.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tiling/tiling.h"

namespace {

const puzzle_ops &ops = zoved;
const int T = 32;

// Views the general state as this puzzle's own type with a plain cast, so it may only be given
// states that the zoved operations made.
const zoved_state *zs(const puzzle_state *s) { return reinterpret_cast<const zoved_state *>(s); }

// Turns a null result into an empty string, so that tables can state "no error" as "". The message
// is read after the parameters are freed, so it must not point into them.
std::string check(const char *params, bool full) {
    puzzle_params *p = parse_params(ops, params);
    const char *err = ops.params_check(p, full);
    ops.params_free(p);
    return err ? err : "";
}

std::string format(const char *params, bool full) {
    puzzle_params *p = parse_params(ops, params);
    std::string out = take_text(ops.params_format(p, full));
    ops.params_free(p);
    return out;
}

// Checks a description against parsed parameters without building a game. The parameters
// themselves are not checked first, which is how an illegal grid type reaches the description
// check.
std::string desc_check(const char *params, const std::string &desc) {
    puzzle_params *p = parse_params(ops, params);
    const char *err = ops.desc_check(p, desc.c_str());
    ops.params_free(p);
    return err ? err : "";
}

// The edge between the dots at (x1, y1) and (x2, y2), in grid units.
int edge_at(const tiling *t, int x1, int y1, int x2, int y2) {
    // Searches by position, since edge numbers follow from how the tiling was built. Both
    // directions are compared because either end may be stored as dot1. A miss records a test
    // failure but does not stop the test, and the caller gets -1.
    for (int i = 0; i < t->num_edges; i++) {
        const tiling_edge &e = t->edges[i];
        if ((e.dot1->x == x1 && e.dot1->y == y1 && e.dot2->x == x2 && e.dot2->y == y2) ||
            (e.dot1->x == x2 && e.dot1->y == y2 && e.dot2->x == x1 && e.dot2->y == y1))
            return i;
    }
    ADD_FAILURE() << "no edge " << x1 << "," << y1 << " - " << x2 << "," << y2;
    return -1;
}

// The pixel under the middle of an edge for the tile size T.
void edge_pixel(const tiling *t, int e, int tile, int *x, int *y) {
    // Takes the midpoint in tiling units, moves it so that the tiling starts at 0, scales it and
    // adds a border of half a tile. With a minimum of 0, a tilesize of 20 and 32 pixel tiles, the
    // edge (0,0)-(20,0) has its middle at 10, giving x = 10 * 32 / 20 + 16 = 32 and y = 16.
    const tiling_edge &ed = t->edges[e];
    const int gx = (ed.dot1->x + ed.dot2->x) / 2, gy = (ed.dot1->y + ed.dot2->y) / 2;
    *x = (gx - t->min_x) * tile / t->tilesize + tile / 2;
    *y = (gy - t->min_y) * tile / t->tilesize + tile / 2;
}

// Squares: the edge along the grid line from cell corner (x1, y1) to
// (x2, y2).
int sq(const tiling *t, int x1, int y1, int x2, int y2) { return edge_at(t, 20 * x1, 20 * y1, 20 * x2, 20 * y2); }

// One element of a move: the edge number followed by its new state, so edge 12 and 'y' give "12y".
// Elements are joined without a separator.
std::string item(int e, char c) { return std::to_string(e) + c; }

// Squares 3 x 3 without clues.
const char EMPTY_3X3[] = "i";

// A played game fixed to this puzzle and to the tile size T, with views of its current state. The
// accessors go through the state pointer at each call, so they follow the game as moves are
// played.
struct game : played_game {
    game(const char *params, const char *desc) : played_game(zoved, params, desc, T) {}
    const zoved_state *st() const { return zs(s); }
    const tiling *grid() const { return st()->grid; }
    int line(int e) const { return st()->lines[e]; }
    // A touch on the middle of an edge.
    std::string touch(int e, int button) {
        // Returns the move text that the touch yields. The state stays as it was until that text
        // is given to play() or apply(), so several touches in a row can be tried on one position.
        int x, y;
        edge_pixel(grid(), e, tile, &x, &y);
        return input(x, y, button);
    }
    // Edges flagged, as their numbers.
    std::vector<int> errors() const {
        std::vector<int> out;
        // Walks the edges upwards, so the result is in ascending order and can be compared
        // directly with a sorted list.
        for (int i = 0; i < grid()->num_edges; i++)
            if (st()->line_errors[i]) out.push_back(i);
        return out;
    }
    std::string moves(const std::vector<int> &edges, char c) const {
        // Gives all the edges the same state in one move, so they become one step and the analysis
        // is seen only on the finished drawing. Edges 3 and 7 with 'y' give "3y7y".
        std::string m;
        for (int e : edges) m += item(e, c);
        return m;
    }
};

// ---------------------------------------------------------------------------
// Parameters

TEST(ZovedParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *short_form, *error;
    };
    // The full form carries the difficulty letter and the short form leaves it out. A single
    // number stands for both sizes, an unknown difficulty letter such as 'q' falls back to 'e',
    // and a size too large for an int is held at 2147483647 so that the size check can still
    // refuse it.
    const row rows[] = {
        {"6x6t0dn", "6x6t0dn", "6x6t0", ""},
        // No "t": the grid type stays as it was (the default's Squares);
        // no "d": Easy.
        {"6x6", "6x6t0de", "6x6t0", ""},
        {"7", "7x7t0de", "7x7t0", ""},
        {"8x9t2dh", "8x9t2dh", "8x9t2", ""},
        {"5x5t3dq", "5x5t3de", "5x5t3", ""},
        {"1x2t8dn", "1x2t8dn", "1x2t8", ""},
        {"2x1t8de", "2x1t8de", "2x1t8", ""},
        {"6x6t16", "6x6t16de", "6x6t16", "Illegal grid type"},
        {"6x6t-1", "6x6t-1de", "6x6t-1", "Illegal grid type"},
        {"2x5t0", "2x5t0de", "2x5t0", "Width and height for this grid type must both be at least 3"},
        {"0x2t8", "0x2t8de", "0x2t8", "Width and height for this grid type must both be at least 1"},
        {"1x1t8", "1x1t8de", "1x1t8", "At least one of width and height for this grid type must be at least 2"},
        {"2x2t1", "2x2t1de", "2x2t1", "At least one of width and height for this grid type must be at least 3"},
        {"3x3t4", "3x3t4de", "3x3t4", "At least one of width and height for this grid type must be at least 4"},
        {"4x4t11", "4x4t11de", "4x4t11", "At least one of width and height for this grid type must be at least 5"},
        {"3x5t11", "3x5t11de", "3x5t11", "Width and height for this grid type must both be at least 4"},
        {"17x3t0", "17x3t0de", "17x3t0", "Width and height for this grid type must both be at most 16"},
        {"13x3t2", "13x3t2de", "13x3t2", "Width and height for this grid type must both be at most 12"},
        {"5x5t13", "5x5t13de", "5x5t13", "Width and height for this grid type must both be at most 4"},
        {"3x6t7", "3x6t7de", "3x6t7", "Width and height for this grid type must both be at most 5"},
        {"7x3t14", "7x3t14de", "7x3t14", "Width and height for this grid type must both be at most 6"},
        {"9x4t6", "9x4t6de", "9x4t6", "Width and height for this grid type must both be at most 8"},
        {"99999999999x3t0", "2147483647x3t0de", "2147483647x3t0",
         "Width and height for this grid type must both be at most 16"},
    };
    // The same error is expected with and without the full flag, because the grid type and size
    // limits hold for any use of the parameters, not just for generating.
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(format(r.text, true), r.full);
        EXPECT_EQ(format(r.text, false), r.short_form);
        EXPECT_EQ(check(r.text, true), r.error);
        EXPECT_EQ(check(r.text, false), r.error);
    }
}

// Where no loop on the tiling can ever need the level, the generator would
// look for ever: those sets are refused, and only when they are to
// generate.
TEST(ZovedParams, LevelsOutOfReachAreRefused) {
    struct row {
        const char *text;
        bool refused;
    };
    // The limits depend on the shape and the level together. Type 12 refuses 6x8 but takes 6x9 and
    // 7x7, and type 8 refuses Hard at 1x2 but takes it at 2x1. Levels need not be refused in order
    // either: 3x3 of type 12 refuses Normal and Hard but allows Tricky between them.
    const row rows[] = {
        {"2x2t9dn", true},   {"2x2t9de", false},  {"2x2t9dt", false},  {"2x2t9dh", false},
        {"2x3t9dn", false},  {"1x2t8dh", true},   {"1x2t8dt", false},  {"2x1t8dh", false},
        {"3x3t12dn", true},  {"3x3t12de", false}, {"3x3t12dt", false}, {"3x3t12dh", true},
        {"6x8t12dn", true},  {"8x6t12dh", true},  {"6x9t12dn", false}, {"9x6t12dh", false},
        {"7x7t12dn", false}, {"12x6t12dh", false},
        {"4x12t11dn", true}, {"4x5t11dt", false}, {"5x7t11dh", true},  {"7x5t11dn", true},
        {"6x6t11dn", true},  {"5x8t11dn", false}, {"8x5t11dh", false}, {"6x7t11dh", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(check(r.text, true), r.refused ? "This grid is too small for this difficulty" : "");
        EXPECT_EQ(check(r.text, false), "");
    }
    // A difficulty a settings form can hold but no level has.
    puzzle_params *six = parse_params(ops, "6x6");
    // The form must stand on its own, since the parameters it was made from are freed before it is
    // changed and applied.
    option_item *form = ops.settings_form(six);
    ops.params_free(six);
    // Entry 3 is the difficulty, whose choices run from 0 to 3, so 7 lies outside the list.
    // Applying the form still yields parameters, and it is the check that has to refuse them.
    form[3].value = 7;
    puzzle_params *p = ops.settings_apply(form);
    EXPECT_STREQ(ops.params_check(p, true), "Unknown difficulty level");
    ops.params_free(p);
    option_items_free(form);
}

TEST(ZovedParams, PresetTreeAndForm) {
    preset_list *list = ops.preset_tree();
    const char *const titles[9] = {
        "6x6 Squares - Easy",     "6x6 Squares - Normal",   "6x6 Squares - Hard",
        "6x7 Honeycomb - Normal", "6x7 Honeycomb - Hard",   "8x8 Squares - Normal",
        "8x8 Squares - Hard",     "8x9 Honeycomb - Normal", "8x9 Honeycomb - Hard",
    };
    // The sizes are in the opposite order to the titles: "6x7 Honeycomb" is "7x6t2dn", since
    // parameter text puts the width first.
    const char *const params[9] = {"6x6t0de", "6x6t0dn", "6x6t0dh", "7x6t2dn", "7x6t2dh",
                                   "8x8t0dn", "8x8t0dh", "9x8t2dn", "9x8t2dh"};
    // Stops the test on a wrong count, because the loop below indexes the entries by the length of
    // the expected tables.
    ASSERT_EQ(list->count, 9);
    for (int i = 0; i < 9; i++) {
        EXPECT_STREQ(list->entries[i].title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(list->entries[i].params, true)), params[i]);
        EXPECT_EQ(list->entries[i].submenu, nullptr);
    }
    // The same presets seen through a controller, which needs neither a front end nor a drawing
    // for this and must report the same number of entries.
    controller *c = controller_create(nullptr, &ops, nullptr, nullptr);
    int n = 0;
    controller_preset_menu(c, &n);
    EXPECT_EQ(n, 9);
    controller_destroy(c);
    // The caller owns everything in the tree: each title and parameter set goes first, then the
    // array that holds them, then the list itself.
    for (int i = 0; i < list->count; i++) {
        safe_free(list->entries[i].title);
        ops.params_free(list->entries[i].params);
    }
    safe_free(list->entries);
    safe_free(list);

    puzzle_params *p = parse_params(ops, "5x4t12dh");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].text, "5");
    EXPECT_STREQ(form[1].text, "4");
    EXPECT_STREQ(form[2].name, "Grid type");
    EXPECT_EQ(form[2].value, 12);
    // The first character of the choice text is the separator, and the stored value counts the
    // choices from 0. The 23 characters compared reach into the third name.
    EXPECT_EQ(std::string(form[2].text).substr(0, 23), ":Squares:Triangular:Hon");
    EXPECT_STREQ(form[3].text, ":Easy:Normal:Tricky:Hard");
    // 'h' maps to 3, the last of the four names, so the order of the names must match the order of
    // the levels.
    EXPECT_EQ(form[3].value, 3);
    EXPECT_EQ(form[4].type, OPT_END);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(ZovedDesc, CheckedAndRead) {
    struct row {
        const char *params, *desc, *error;
    };
    // A digit or capital gives one face a clue, and a small letter skips as many faces as its
    // place in the alphabet. A 3 x 3 grid of squares has nine faces: "i" skips all 9, "0a1b2c"
    // covers 1+1+1+2+1+3 = 9, and "a1b2c3d" comes to 13 and is too long. With a tiling
    // description, the part before '_' is checked as well: "0_s" covers the 19 faces of the
    // trimmed triangular layout and "r" the 18 of the plain one.
    const row rows[] = {
        {"3x3t0", "i", ""},
        {"3x3t0", "0a1b2c", ""},
        {"3x3t0", "A1234567Z", ""},
        {"3x3t0", "h", "Description too short for board size"},
        {"3x3t0", "j", "Description too long for board size"},
        {"3x3t0", "i0", "Description too long for board size"},
        {"3x3t0", "a1b2c3d", "Description too long for board size"},
        {"3x3t0", "h!", "Unknown character in description"},
        {"3x3t0", "h ", "Unknown character in description"},
        {"3x3t0", "0_i", "Grid description strings not used with this grid type"},
        {"3x3t0", "_i", "Grid description strings not used with this grid type"},
        {"3x3t0", "", "Description too short for board size"},
        // Triangular: "0" is the trimmed layout (3 x 3: 7 + 5 + 7 + ... faces);
        // without a tiling description the plain layout's 18 faces.
        {"3x3t1", "0_zz", "Description too long for board size"},
        {"3x3t1", "0_s", ""},
        {"3x3t1", "r", ""},
        {"3x3t1", "1_r", "Unrecognised grid description."},
        {"3x3t12", "i", "Missing grid description string."},
        {"3x3t12", "G0,0_c", "Invalid format grid description string."},
        {"3x3t12", "G0,0,360_c", "Angle offset out of bounds."},
        {"3x3t12", "G99999,0,0_c", "Patch offset out of bounds."},
        {"3x3t77", "i", "Illegal grid type"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        EXPECT_EQ(desc_check(r.params, r.desc), r.error);
    }
    // A run of more than 26 faces is written as 'z' and the rest; a clue of
    // 10 or more as a capital.
    game g("6x6t0", "zAi");
    // The description covers 26 + 1 + 9 = 36 faces, so the clue 'A', worth 10, lands on face 26
    // and every other face holds -1, the mark for no clue.
    EXPECT_EQ(g.grid()->num_faces, 36);
    for (int f = 0; f < 36; f++) EXPECT_EQ(g.st()->clues->clue[f], f == 26 ? 10 : -1) << f;
}

TEST(ZovedDesc, TriangularAndPenroseCarryTheirTilings) {
    // The generated description has to carry the layout it was made for, since the clues are
    // matched to faces by number and would fit no other layout.
    const std::string tri = generate_desc(ops, "3x3t1dn", "1");
    EXPECT_EQ(tri.substr(0, 2), "0_");
    const std::string pen = generate_desc(ops, "7x7t12dn", "1");
    ASSERT_EQ(pen[0], 'G');
    // Everything before the underscore describes the tiling and everything after it the clues, so
    // the first part must be acceptable to the tiling library on its own.
    const size_t u = pen.find('_');
    ASSERT_NE(u, std::string::npos);
    EXPECT_EQ(tiling_check_desc(TILING_PENROSE_RHOMBS, 7, 7, pen.substr(0, u).c_str()), nullptr);
    EXPECT_EQ(generate_desc(ops, "5x5t2dn", "1").find('_'), std::string::npos);
    game g("7x7t12", pen.c_str());
    // Builds the tiling a second time straight from the carried description; the game must have
    // arrived at the same number of faces. This copy belongs to the test and is freed here.
    tiling *t = tiling_new(TILING_PENROSE_RHOMBS, 7, 7, pen.substr(0, u).c_str());
    EXPECT_EQ(g.grid()->num_faces, t->num_faces);
    tiling_free(t);
}

// ---------------------------------------------------------------------------
// Moves

TEST(ZovedMoves, ParsedOrRefused) {
    struct row {
        const char *move;
        bool ok;
    };
    // A 3 x 3 grid has 3 * 4 + 4 * 3 = 24 edges, so 23 is the last valid number. Leading zeros are
    // accepted, but signs, spaces, commas and capital letters are not, and a number without a
    // letter is refused. 4294967296 is 2^32, which would pass for edge 0 if the reader let it wrap
    // round in 32 bits.
    const row rows[] = {
        {"0y", true},     {"0y1n2u", true},  {"23y", true},   {"S0y1n", true},
        {"", false},      {"S", false},      {"24y", false},  {"-1y", false},
        {"0", false},     {"0x", false},     {"y", false},    {"0yy", false},
        {"0y,1y", false}, {" 1y", false},    {"+1y", false},  {"4294967296y", false},
        {"00y", true},    {"0y1", false},    {"SS0y", false}, {"0Y", false},
    };
    for (const row &r : rows) {
        // A new game for each row, so that an accepted move cannot influence the next row.
        game g("3x3t0", EMPTY_3X3);
        EXPECT_EQ(g.play(r.move), r.ok) << r.move;
    }
    game g("3x3t0", EMPTY_3X3);
    ASSERT_TRUE(g.play("0y1n"));
    EXPECT_EQ(g.line(0), ZOVED_YES);
    EXPECT_EQ(g.line(1), ZOVED_NO);
    EXPECT_EQ(g.line(2), ZOVED_UNKNOWN);
    // 'u' takes a decided edge back to undecided, so each of the three states can be reached again
    // by a move.
    ASSERT_TRUE(g.play("0u"));
    EXPECT_EQ(g.line(0), ZOVED_UNKNOWN);
    // A move marked as the solver's sets the flag; the next move clears it.
    ASSERT_TRUE(g.play("S3n"));
    EXPECT_TRUE(g.st()->cheated);
    ASSERT_TRUE(g.play("3u"));
    EXPECT_FALSE(g.st()->cheated);
}

// ---------------------------------------------------------------------------
// The completion analysis

TEST(ZovedCheck, LoopsChainsAndBranches) {
    // Lends its tiling to the helpers below, which turn cell positions into edge numbers. The
    // description "o" skips 15 faces, the whole 5 x 3 grid, so no clue has a say in the results.
    game g("5x3t0", "o");
    const tiling *t = g.grid();
    // The unit square of cell (cx, cy).
    auto square = [&](int cx, int cy) {
        return std::vector<int>{sq(t, cx, cy, cx + 1, cy), sq(t, cx + 1, cy, cx + 1, cy + 1),
                                sq(t, cx, cy + 1, cx + 1, cy + 1), sq(t, cx, cy, cx, cy + 1)};
    };
    // The 2 x 1 rectangle of cells (cx, cy) and (cx + 1, cy).
    auto wide = [&](int cx, int cy) {
        return std::vector<int>{sq(t, cx, cy, cx + 1, cy),         sq(t, cx + 1, cy, cx + 2, cy),
                                sq(t, cx + 2, cy, cx + 2, cy + 1), sq(t, cx + 1, cy + 1, cx + 2, cy + 1),
                                sq(t, cx, cy + 1, cx + 1, cy + 1), sq(t, cx, cy, cx, cy + 1)};
    };
    // The horizontal line along row y from dot "from" to dot "to", which is to - from edges long.
    auto chain = [&](int y, int from, int to) {
        std::vector<int> out;
        for (int x = from; x < to; x++) out.push_back(sq(t, x, y, x + 1, y));
        return out;
    };
    struct row {
        const char *what;
        std::vector<std::vector<int>> pieces;  // drawn YES
        std::vector<int> flagged;              // indexes into pieces
        bool single;
    };
    // The outcome depends on the lengths. square() has 4 edges and wide() 6, so the five-edge
    // chain beats a square, while the two-edge chain is shorter than the wide loop and is flagged
    // itself. Between two loops of equal length the second is the one flagged. The pieces of a row
    // share no edge, so no edge is listed twice.
    const std::vector<row> rows = {
        {"one loop", {square(0, 0)}, {}, true},
        // Two loops and nothing else: every loop but the first largest.
        {"a small loop and a large one", {square(4, 0), wide(0, 0)}, {0}, false},
        {"two equal loops", {square(0, 0), square(3, 0)}, {1}, false},
        // A chain longer than the largest loop: every loop is flagged, the
        // chain is not.
        {"a chain longer than the loop", {square(0, 0), chain(3, 0, 5)}, {0}, false},
        // A shorter chain is flagged beside the main loop.
        {"a chain shorter than the loop", {wide(0, 0), chain(3, 3, 5)}, {1}, false},
        {"a chain alone", {chain(3, 0, 5)}, {}, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // The pieces were numbered on the tiling of g. They fit this game because the same
        // parameters build the same tiling with the same edge numbers.
        game h("5x3t0", "o");
        std::vector<int> yes, want;
        for (size_t i = 0; i < r.pieces.size(); i++)
            for (int e : r.pieces[i]) {
                yes.push_back(e);
                // An edge is expected to be flagged when its whole piece is listed; the flags are
                // given to pieces, not to single edges.
                for (int k : r.flagged)
                    if (static_cast<size_t>(k) == i) want.push_back(e);
            }
        ASSERT_TRUE(h.play(h.moves(yes, 'y')));
        std::vector<int> got = h.errors();
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(h.st()->single_loop != 0, r.single);
        // Without clues a single loop is a solution.
        EXPECT_EQ(h.st()->solved != 0, r.single);
    }

    // A dot with three YES edges flags all three and breaks its piece: the
    // loop through it is no loop until the branch goes.
    game b("5x3t0", "o");
    std::vector<int> loop = square(0, 0);
    // Leaves the square at its corner (1, 1), where the square's right and bottom sides already
    // meet. These three edges are flagged, while the top and left sides, which do not touch that
    // dot, stay clear.
    const int branch = sq(t, 1, 1, 2, 1);
    std::vector<int> yes = loop;
    yes.push_back(branch);
    ASSERT_TRUE(b.play(b.moves(yes, 'y')));
    EXPECT_FALSE(b.st()->single_loop);
    const std::vector<int> errs = b.errors();
    EXPECT_EQ(errs.size(), 3u);
    for (int e : {branch, sq(t, 1, 0, 1, 1), sq(t, 0, 1, 1, 1)})
        EXPECT_NE(std::find(errs.begin(), errs.end(), e), errs.end()) << e;
    ASSERT_TRUE(b.play(item(branch, 'u')));
    EXPECT_TRUE(b.st()->single_loop);
    EXPECT_TRUE(b.errors().empty());

    // A dead end whose dot has nothing left undecided is flagged at once.
    game d("5x3t0", "o");
    // The corner dot (0, 0) has just two edges. With one YES and the other NO the line can't go on
    // from there, while its other end still has undecided edges. Only the YES edge is flagged, not
    // the NO edge beside it.
    const int e0 = sq(t, 0, 0, 1, 0);
    ASSERT_TRUE(d.play(item(e0, 'y') + item(sq(t, 0, 0, 0, 1), 'n')));
    EXPECT_EQ(d.errors(), std::vector<int>{e0});
}

TEST(ZovedCheck, CluesDecideTheWin) {
    // One clue: the corner square holds 4, its neighbour 1.
    game g("3x3t0", "41g");
    const tiling *t = g.grid();
    // All four sides of the corner cell. The neighbouring cell shares exactly one of them, so this
    // loop agrees with the clues 4 and 1 but not with 4 and 2: the second game has a single loop
    // and is still not solved.
    const std::string corner = item(sq(t, 0, 0, 1, 0), 'y') + item(sq(t, 1, 0, 1, 1), 'y') +
                               item(sq(t, 0, 1, 1, 1), 'y') + item(sq(t, 0, 0, 0, 1), 'y');
    ASSERT_TRUE(g.play(corner));
    EXPECT_TRUE(g.st()->single_loop);
    EXPECT_TRUE(g.st()->solved);
    EXPECT_EQ(ops.outcome(g.s), 1);
    game h("3x3t0", "42g");
    ASSERT_TRUE(h.play(corner));
    EXPECT_TRUE(h.st()->single_loop);
    EXPECT_FALSE(h.st()->solved);
    EXPECT_EQ(ops.outcome(h.s), 0);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(ZovedSolver, RunsEndAsTheyShould) {
    struct row {
        const char *desc;
        int status;
        bool move;
    };
    // In "c03123a" the middle row is 0 3 1 and the bottom row starts 2 3. The 0 removes the middle
    // cell's left side, so its other three sides are lines, and the line must run on down between
    // the 2 and the 3 below. The 2 then needs one more side, but its free sides are the two at the
    // grid's corner, and a line along just one of them would be a dead end.
    const row rows[] = {
        // Closed by the closing rule: its loop keeps every clue.
        {"1b3a0c", ZOVED_CLOSED, true},
        // A contradiction.
        {"c03123a", ZOVED_MISTAKE, false},
        // Too little to go on.
        {"i", ZOVED_INCOMPLETE, false},
        // Two separate single edges meet every clue; they are no loop.
        {"b0a1c0", ZOVED_INCOMPLETE, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game g("3x3t0", r.desc);
        // The solver writes one state for each edge into this buffer, so it needs num_edges bytes
        // even for runs where only the status is read.
        std::vector<unsigned char> lines(static_cast<size_t>(g.grid()->num_edges));
        EXPECT_EQ(zoved_solve(g.grid(), g.st()->clues->clue, ZOVED_ANY, lines.data()), r.status);
        const char *error = nullptr;
        const std::string move = g.solve(&error);
        // Where no solution is found the game gives no move, shown here as "(null)", and sets the
        // message instead, so there is nothing to play for that row.
        if (!r.move) {
            EXPECT_EQ(move, "(null)");
            EXPECT_STREQ(error, "Unable to find solution");
            continue;
        }
        // Playing the solver's move must lead to a solved state that is also marked as cheated,
        // which ties the move's leading 'S' to the flag.
        ASSERT_TRUE(g.play(move));
        EXPECT_TRUE(g.st()->solved);
        EXPECT_TRUE(g.st()->cheated);
        // Every edge is listed, YES or NO.
        EXPECT_EQ(std::count(move.begin(), move.end(), 'y') + std::count(move.begin(), move.end(), 'n'),
                  g.grid()->num_edges);
    }
}

// Each pair of sides of a face at a corner is also a pair of edges next to
// each other round the corner's dot, the face's side from the corner first:
// the solver keeps one record for the pair and reaches it both ways.
TEST(ZovedSolver, FaceCornersArePairsRoundTheirDots) {
    for (int menu = 0; menu < ZOVED_GRID_TYPES; menu++) {
        const int type = zoved_library_type(menu);
        // The triangular grid is built from layout "0" and the types from the Penrose ones onwards
        // from a patch at offset zero. The comparison relies on the types that need such a patch
        // being last in the library's order.
        const char *desc = type == TILING_TRIANGULAR ? "0" : type >= TILING_PENROSE_KITE_DART ? "G0,0,0" : nullptr;
        tiling *t = tiling_new(type, 5, 5, desc);
        ASSERT_NE(t, nullptr) << menu;
        for (int f = 0; f < t->num_faces; f++) {
            const tiling_face &face = t->faces[f];
            for (int c = 0; c < face.order; c++) {
                const tiling_dot *d = face.dots[c];
                // Edge c runs from corner c to the next corner, and the edge before it arrives
                // there, with the index wrapping at corner 0: on a face of four sides, corner 0
                // lies between edges 3 and 0.
                const tiling_edge *leaving = face.edges[c], *arriving = face.edges[(c + face.order - 1) % face.order];
                bool found = false;
                // The list of edges round a dot is taken as a ring, so the last entry is also next
                // to the first. The order within the pair counts, except at a dot with two edges,
                // where both orders occur.
                for (int i = 0; i < d->order; i++)
                    found |= d->edges[i] == leaving && d->edges[(i + 1) % d->order] == arriving;
                EXPECT_TRUE(found) << "type " << menu << " face " << f << " corner " << c;
            }
        }
        tiling_free(t);
    }
}

TEST(ZovedGenerator, GamesNeedTheirLevelOnEveryGridType) {
    // One size for each grid type, small enough to generate quickly and still accepted at all four
    // levels. Some types need more room for that: type 9 refuses Normal at 2x2, and type 11 needs
    // something like 5x8.
    const char *const sizes[ZOVED_GRID_TYPES] = {"4x4", "3x3", "3x3", "3x3", "3x4", "3x3", "3x3", "3x3",
                                                 "2x2", "2x3", "2x2", "5x8", "7x7", "2x2", "3x3", "2x2"};
    for (int menu = 0; menu < ZOVED_GRID_TYPES; menu++)
        for (int diff = 0; diff < 4; diff++) {
            // The level number picks its letter out of "enth", so grid type 0 at level 1 gives
            // "4x4t0dn".
            const std::string params = std::string(sizes[menu]) + "t" + std::to_string(menu) + "d" + "enth"[diff];
            SCOPED_TRACE(params);
            std::string aux;
            // The seed alone decides the game, so a second call with the same seed must return the
            // same description. The generator hands over no stored solution, so aux stays null.
            const std::string desc = generate_desc(ops, params.c_str(), "levels", &aux);
            EXPECT_EQ(aux, "(null)");
            EXPECT_EQ(desc, generate_desc(ops, params.c_str(), "levels"));
            game g(params.c_str(), desc.c_str());
            std::vector<unsigned char> lines(static_cast<size_t>(g.grid()->num_edges));
            // A game belongs to its level when the solver finishes it at that level but not at the
            // one below. Level 0 has none below it, so only the first half applies there.
            EXPECT_EQ(zoved_solve(g.grid(), g.st()->clues->clue, diff, lines.data()), ZOVED_SOLVED);
            if (diff > 0) {
                EXPECT_NE(zoved_solve(g.grid(), g.st()->clues->clue, diff - 1, lines.data()), ZOVED_SOLVED);
            }
        }
}

// ---------------------------------------------------------------------------
// Input

// The autofollow setting is read once per process; each test sets it and
// makes the next move read it again.
struct follow_setting {
    // Sets the environment variable, or removes it when given null, and then drops the remembered
    // value. The reset has to come second, or a move could go on using the old setting.
    explicit follow_setting(const char *value) {
        if (value)
            setenv("ZOVED_AUTOFOLLOW", value, 1);
        else
            unsetenv("ZOVED_AUTOFOLLOW");
        zoved_reset_autofollow();
    }
    // Leaves the variable unset and the remembered value dropped, so the next test doesn't inherit
    // the setting, even when an assertion leaves the test early.
    ~follow_setting() {
        unsetenv("ZOVED_AUTOFOLLOW");
        zoved_reset_autofollow();
    }
};

TEST(ZovedInput, TouchesBecomeMoves) {
    // Removes any setting the test process was started with, since following would add further
    // edges to the moves expected below.
    follow_setting off(nullptr);
    game g("3x3t0", EMPTY_3X3);
    const tiling *t = g.grid();
    const int top = sq(t, 1, 0, 2, 0);
    EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY), item(top, 'y'));
    EXPECT_EQ(g.touch(top, INPUT_PRESS_SECONDARY), item(top, 'n'));
    EXPECT_EQ(g.touch(top, INPUT_PRESS_MIDDLE), item(top, 'u'));
    // A modifier held with the button makes no difference. Drags, releases and keys yield no move.
    EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY | INPUT_MOD_1), item(top, 'y'));
    EXPECT_EQ(g.touch(top, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.touch(top, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.touch(top, 'y'), "(null)");
    // A decided edge is taken back by either button.
    ASSERT_TRUE(g.apply(item(top, 'y')));
    EXPECT_EQ(g.touch(top, INPUT_PRESS_SECONDARY), item(top, 'u'));
    EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY), item(top, 'u'));
    // Beyond the ends of every edge, and far away: nothing.
    EXPECT_EQ(g.input(2, 2, INPUT_PRESS_PRIMARY), "(null)");
    // Points far off the grid, up to the limits of int, must come back as no move, so the search
    // for the nearest edge has to cope with very large distances.
    EXPECT_EQ(g.input(-1000, 5000, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(2147483647, -2147483647, INPUT_PRESS_PRIMARY), "(null)");
    // Near an edge but off its middle.
    int x, y;
    // The edge is still YES from the move above, so a hit shows as 'u'. The point lies 5 pixels
    // along the line and 4 across it, which still counts as this edge.
    edge_pixel(t, top, T, &x, &y);
    EXPECT_EQ(g.input(x + 5, y + 4, INPUT_PRESS_PRIMARY), item(top, 'u'));
}

TEST(ZovedInput, AutofollowSettings) {
    game g("3x3t0", EMPTY_3X3);
    const tiling *t = g.grid();
    // "top" and "left" meet at the grid's corner, a dot with no other edges, so following can pass
    // from one to the other. Both ends of "mid" have three edges.
    const int top = sq(t, 0, 0, 1, 0), left = sq(t, 0, 0, 0, 1), mid = sq(t, 1, 0, 2, 0);
    struct row {
        const char *value;
        bool follows;
    };
    // Only the exact lower-case words "fixed" and "adaptive" switch following on; any other text,
    // like an unset variable, leaves it off.
    const row rows[] = {{nullptr, false}, {"off", false}, {"yes", false}, {"Fixed", false},
                        {"fixed", true},  {"adaptive", true}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.value ? r.value : "(unset)");
        follow_setting f(r.value);
        // Round the corner dot (two edges) when both are in the same state;
        // the dots with three or four edges stop the following.
        EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY), r.follows ? item(top, 'y') + item(left, 'y') : item(top, 'y'));
        EXPECT_EQ(g.touch(mid, INPUT_PRESS_SECONDARY), item(mid, 'n'));
    }
    // The setting is kept for the process until read again.
    {
        follow_setting f("fixed");
        EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY), item(top, 'y') + item(left, 'y'));
        // Changes the variable without the reset, so the value read by the touch before it stays
        // in force.
        setenv("ZOVED_AUTOFOLLOW", "off", 1);
        EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY), item(top, 'y') + item(left, 'y'));
    }

    // Different states round the corner stop the following.
    ASSERT_TRUE(g.apply(item(left, 'n')));
    {
        follow_setting f("fixed");
        EXPECT_EQ(g.touch(top, INPUT_PRESS_PRIMARY), item(top, 'y'));
    }
    // Puts the corner back to undecided on both sides, since following needs edges in the same
    // state.
    ASSERT_TRUE(g.apply(item(left, 'u')));

    // Adaptive: a dot whose other edges are all NO but one lets the line
    // through; fixed counts the NO edges and stops.
    const int down = sq(t, 0, 1, 0, 2), across = sq(t, 0, 1, 1, 1);
    // At dot (0, 1) this leaves only "left" and "across" not ruled out, so in adaptive mode the
    // line has one way to go on. It stops after "across", whose far dot has four undecided edges.
    ASSERT_TRUE(g.apply(item(down, 'n')));
    {
        follow_setting f("adaptive");
        // The touched edge comes first, then the edges beyond one of its ends, then those beyond
        // the other; the comparison depends on that order.
        EXPECT_EQ(g.touch(left, INPUT_PRESS_PRIMARY), item(left, 'y') + item(across, 'y') + item(top, 'y'));
    }
    {
        follow_setting f("fixed");
        EXPECT_EQ(g.touch(left, INPUT_PRESS_PRIMARY), item(left, 'y') + item(top, 'y'));
    }
    // A NO edge touched follows as in fixed mode, through NO edges.
    ASSERT_TRUE(g.apply(item(top, 'n') + item(left, 'n')));
    {
        follow_setting f("adaptive");
        // "down" is NO as well, but the dot between it and "left" has three edges, so fixed
        // counting stops there and only the corner is passed.
        EXPECT_EQ(g.touch(left, INPUT_PRESS_PRIMARY), item(left, 'u') + item(top, 'u'));
    }

    // A chain that comes round to the touched edge ends the move there.
    game c("3x3t0", EMPTY_3X3);
    const int right = sq(t, 1, 0, 1, 1), bottom = sq(t, 0, 1, 1, 1);
    std::string closing;
    // Rules out every edge that leaves the corner cell's square, so at each of its four dots the
    // line can only go on along the square.
    for (int e : {sq(t, 1, 0, 2, 0), sq(t, 1, 1, 2, 1), sq(t, 1, 1, 1, 2), sq(t, 0, 1, 0, 2)})
        closing += item(e, 'n');
    ASSERT_TRUE(c.apply(closing));
    {
        follow_setting f("adaptive");
        const std::string m = c.touch(top, INPUT_PRESS_PRIMARY);
        // Four lines and no more: the walk must notice that it has returned to its start, or it
        // would list edges twice or go round without end.
        EXPECT_EQ(std::count(m.begin(), m.end(), 'y'), 4) << m;
        for (int e : {top, left, right, bottom}) EXPECT_NE(m.find(item(e, 'y')), std::string::npos) << m;
        ASSERT_TRUE(c.apply(m));
        EXPECT_TRUE(c.st()->single_loop);
    }
}

// ---------------------------------------------------------------------------
// Drawing

TEST(ZovedDrawing, EveryGridTypeDrawsInsideItsArea) {
    const char *const sizes[ZOVED_GRID_TYPES] = {"3x3", "2x3", "3x2", "3x3", "3x4", "3x3", "3x3", "3x3",
                                                 "2x2", "2x2", "2x2", "5x8", "7x7", "2x2", "3x3", "2x2"};
    for (int menu = 0; menu < ZOVED_GRID_TYPES; menu++) {
        for (const char *shape : {sizes[menu], "5x5"}) {
            // Type 13 allows at most 4 each way, so the larger shape is cut down for it. Only the
            // loop's own copy of the pointer changes.
            if (menu == 13 && std::strcmp(shape, "5x5") == 0) shape = "4x4";
            const std::string params = std::string(shape) + "t" + std::to_string(menu) + "de";
            SCOPED_TRACE(params);
            const std::string desc = generate_desc(ops, params.c_str(), "draw");
            for (int tile : {12, 32, 80}) {
                played_game g(ops, params.c_str(), desc.c_str(), tile);
                // Solved, then one line taken away and one added beside it:
                // lines of every kind, flagged ones among them.
                const char *error = nullptr;
                const std::string solution = g.solve(&error);
                ASSERT_TRUE(g.play(solution));
                // Read only until the next move is played; the state is fetched again after that.
                const zoved_state *before = zs(g.s);
                int yes = -1, no = -1;
                for (int e = 0; e < before->grid->num_edges; e++) {
                    // Picks the first edge of each kind. The solver's move decides every edge, so
                    // the solution supplies both a line to remove and an empty edge to draw.
                    if (before->lines[e] == ZOVED_YES && yes < 0) yes = e;
                    if (before->lines[e] == ZOVED_NO && no < 0) no = e;
                }
                ASSERT_TRUE(g.play(item(yes, 'u') + item(no, 'y')));
                g.redraw();
                int w, h;
                g.area(&w, &h);
                EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
                // Each clue is written inside its face.
                const zoved_state *s = zs(g.s);
                // Steps through the recorded texts alongside the faces that have clues, so it
                // relies on clues being written in face order and on no other text being drawn.
                // The count at the end catches any text left over.
                size_t k = 0;
                const std::vector<std::vector<int>> texts = g.calls("text");
                for (int f = 0; f < s->grid->num_faces; f++) {
                    if (s->clues->clue[f] < 0) continue;
                    ASSERT_LT(k, texts.size());
                    const int x = texts[k][0], y = texts[k][1];
                    k++;
                    // Even-odd test against the face's corners in pixels.
                    const tiling_face &face = s->grid->faces[f];
                    bool in = false;
                    for (int i = 0; i < face.order; i++) {
                        const tiling_dot *a = face.dots[i], *b = face.dots[(i + 1) % face.order];
                        // The same scaling as in edge_pixel(), with the same rounding in whole
                        // numbers, so the corners fall where the touches of other tests are aimed.
                        auto px = [&](int gx) { return (gx - s->grid->min_x) * tile / s->grid->tilesize + tile / 2; };
                        auto py = [&](int gy) { return (gy - s->grid->min_y) * tile / s->grid->tilesize + tile / 2; };
                        const double x1 = px(a->x), y1 = py(a->y), x2 = px(b->x), y2 = py(b->y);
                        // Counts the sides crossed to the right of the point; an odd number means
                        // it is inside. A side counts only when its ends lie on different sides of
                        // the point's row, which leaves out level sides and so keeps y2 - y1 from
                        // being zero.
                        if ((y >= y1) != (y >= y2) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) in = !in;
                    }
                    EXPECT_TRUE(in) << "face " << f;
                }
                EXPECT_EQ(k, texts.size());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Through the controller

const char *const SMALL[ZOVED_GRID_TYPES] = {"3x3t0dn",  "3x3t1dn",  "3x3t2dn",  "3x3t3dn",
                                             "3x4t4dn",  "3x3t5dn",  "3x3t6dn",  "3x3t7dn",
                                             "1x2t8dn",  "2x3t9dn",  "2x2t10dn", "4x5t11dt",
                                             "3x3t12dt", "2x2t13dn", "3x3t14dn", "2x2t15dn"};

// The tiling's faces and dots as text, to tell two tilings apart.
std::string shape(const tiling *t) {
    // Lists the corners of each face in order and ends the face with ';', so a difference in
    // position, numbering or order of corners makes the texts differ.
    std::string out;
    for (int f = 0; f < t->num_faces; f++) {
        for (int k = 0; k < t->faces[f].order; k++)
            out += std::to_string(t->faces[f].dots[k]->x) + "," + std::to_string(t->faces[f].dots[k]->y) + " ";
        out += ";";
    }
    return out;
}

std::string clues_of(const zoved_state *s) {
    std::string out;
    // Faces without a clue appear as -1, so the position in the text shows which face a clue
    // belongs to.
    for (int f = 0; f < s->grid->num_faces; f++) out += std::to_string(s->clues->clue[f]) + ",";
    return out;
}

TEST(ZovedGame, EveryGridTypeSolvesSavesAndLoads) {
    for (const char *params : SMALL) {
        SCOPED_TRACE(params);
        recording_drawing rec;
        controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, "controller");
        const std::string desc = controller_desc(c);
        // The state holds the position in the puzzle's own menu of grid types, which has to be
        // translated before it can be compared with the tiling library's types.
        const int type = zoved_library_type(zs(controller_current_state(c))->type);
        const bool carried = type == TILING_TRIANGULAR || type >= TILING_PENROSE_KITE_DART;
        EXPECT_EQ(desc.find('_') != std::string::npos, carried) << desc;
        // Goes in as the space on offer and comes back as the size used, so the check for drawing
        // outside is made against the fitted area.
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        controller_redraw(c);
        EXPECT_EQ(rec.first_outside(w, h), "");
        EXPECT_EQ(controller_solve(c), nullptr);
        EXPECT_EQ(controller_outcome(c), 1);
        controller_redraw(c);
        EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));

        const std::string saved = saved_game_text(c);
        controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
        ASSERT_EQ(load_game_text(d, saved), nullptr);
        EXPECT_EQ(controller_desc(d), desc);
        const zoved_state *a = zs(controller_current_state(c)), *b = zs(controller_current_state(d));
        // The second controller must have built a tiling of its own from the saved text, so the
        // two can only be compared by content. Both states belong to their controllers and are
        // read before either is destroyed.
        EXPECT_NE(a->grid, b->grid);
        EXPECT_EQ(shape(a->grid), shape(b->grid));
        EXPECT_EQ(clues_of(a), clues_of(b));
        EXPECT_EQ(controller_outcome(d), 1);
        // The save holds the history as well as the position: undo in the loaded game must lead
        // back to before the solving move.
        controller_handle_input(d, 0, 0, INPUT_UNDO, false);
        EXPECT_EQ(controller_outcome(d), 0);
        controller_destroy(d);
        controller_destroy(c);
    }
}

TEST(ZovedGame, FinishedByTapsWithTheErrorsOnTheWay) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_seeded_game(c, "4x4t0de", "taps");
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    // Read after fitting, which settles the tile size; the taps below are aimed with it and would
    // miss at any other.
    const int tile = controller_tile_size(c);
    const zoved_state *s0 = zs(controller_current_state(c));
    // Taken from the first state and used for the rest of the test, as is the solution, so edge
    // numbers must stay the same from move to move.
    const tiling *t = s0->grid;
    std::vector<unsigned char> solution(static_cast<size_t>(t->num_edges));
    ASSERT_EQ(zoved_solve(t, s0->clues->clue, ZOVED_EASY, solution.data()), ZOVED_SOLVED);
    auto tap = [&](int e, int button) {
        int x, y;
        edge_pixel(t, e, tile, &x, &y);
        controller_handle_input(c, x, y, button, false);
        // The release code of each button is taken to stand six after its press code, so this line
        // depends on the order of the input constants.
        controller_handle_input(c, x, y, button + 6, false);
        controller_redraw(c);
    };
    auto now = [&]() { return zs(controller_current_state(c)); };
    std::vector<int> loop;
    for (int e = 0; e < t->num_edges; e++)
        if (solution[e] == ZOVED_YES) loop.push_back(e);
    ASSERT_GE(loop.size(), 4u);

    // All of the loop but its last edge: loose ends, no errors yet.
    for (size_t i = 0; i + 1 < loop.size(); i++) tap(loop[i], INPUT_PRESS_PRIMARY);
    // The starting position counts as one entry. For a loop of 10 edges, 9 taps and the start make
    // 10, which also shows that each tap became exactly one move.
    EXPECT_EQ(controller_history_count(c), static_cast<int>(loop.size()));
    // The two open ends still have undecided edges beside them, so they do not count as dead ends
    // yet.
    for (int e = 0; e < t->num_edges; e++) EXPECT_FALSE(now()->line_errors[e]);
    // A branch off the loop at a dot it passes: three lines there, all
    // flagged, and drawn dashed in the error colour.
    const tiling_edge &last = t->edges[loop.back()];
    int branch = -1;
    for (size_t i = 0; i + 1 < loop.size() && branch < 0; i++)
        for (const tiling_dot *d : {t->edges[loop[i]].dot1, t->edges[loop[i]].dot2}) {
            // The dots of the missing edge have only one line so far, and a branch there would
            // make two. Every other dot on the loop already has two, so one more gives the three
            // that are flagged.
            if (d == last.dot1 || d == last.dot2) continue;
            for (int k = 0; k < d->order; k++) {
                const int e = tiling_edge_index(t, d->edges[k]);
                // Edges off the solution are NO in it, and a dot in a corner of the grid may have
                // none, in which case the search moves on to the next dot.
                if (solution[e] == ZOVED_NO) branch = e;
            }
            if (branch >= 0) break;
        }
    ASSERT_GE(branch, 0);
    tap(branch, INPUT_PRESS_PRIMARY);
    EXPECT_TRUE(now()->line_errors[branch]);
    int dark = 0;
    for (const drawn_call &d : rec.calls)
        if (d.op == "fill_rect" && d.args[4] == 4) dark++;
    EXPECT_GT(dark, 0);
    // A long tap on a decided edge takes it away; on an undecided one it
    // marks it as no line.
    tap(branch, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(now()->lines[branch], ZOVED_UNKNOWN);
    tap(branch, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(now()->lines[branch], ZOVED_NO);
    // With the branch gone, no dot has three lines and the loose ends are as before, so the flags
    // must be cleared and not merely left from the last move.
    for (int e = 0; e < t->num_edges; e++) EXPECT_FALSE(now()->line_errors[e]);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    // The last edge closes the loop.
    tap(loop.back(), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    // Undo opens it again.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    // Undo takes back only the last edge, so the loop is open again and both the outcome and the
    // status text must return to those of an unfinished game.
    controller_redraw(c);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    controller_destroy(c);
}

}  // namespace
