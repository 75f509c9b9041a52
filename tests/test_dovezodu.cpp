#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/dovezodu.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = dovezodu;
const int T = 64;

const dovezodu_state *ds(const puzzle_state *s) { return reinterpret_cast<const dovezodu_state *>(s); }

struct game : played_game {
    game(const char *params, const char *desc) : played_game(dovezodu, params, desc, T) {}
    const dovezodu_state *st() const { return ds(s); }
    // Where point i is drawn.
    int px(int i) const { return static_cast<int>(int64_t(st()->pts[i].x) * T / st()->pts[i].d); }
    int py(int i) const { return static_cast<int>(int64_t(st()->pts[i].y) * T / st()->pts[i].d); }
    std::string edges() const {
        std::string out;
        const dovezodu_graph *g = st()->graph;
        for (int i = 0; i < g->count; i++)
            out += (i ? "," : "") + std::to_string(g->edges[i].a) + "-" + std::to_string(g->edges[i].b);
        return out;
    }
};

dovezodu_point pt(int x, int y, int d = 1) { return {x, y, d}; }

// The edges of a description, as pairs.
std::vector<std::pair<int, int>> edges_of(const std::string &desc) {
    std::vector<std::pair<int, int>> out;
    for (const char *p = desc.c_str(); *p;) {
        int a, b;
        EXPECT_TRUE(decimal_read(&p, &a));
        EXPECT_EQ(*p++, '-');
        EXPECT_TRUE(decimal_read(&p, &b));
        out.push_back({a, b});
        if (*p == ',') p++;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parameters and descriptions

TEST(DovezoduParams, ParseFormatCheckAndPresets) {
    const params_expected rows[] = {
        {"10", "10", "10", nullptr, nullptr},
        {"4", "4", "4", nullptr, nullptr},
        {"50", "50", "50", nullptr, nullptr},
        {"3", "3", "3", "Number of points must be at least four", "Number of points must be at least four"},
        {"51", "51", "51", "Number of points must be at most 50", "Number of points must be at most 50"},
        {"99999999999", "2147483647", "2147483647", "Number of points must be at most 50",
         "Number of points must be at most 50"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"6 points", "6"}, {"10 points", "10"}, {"15 points", "15"},
                         {"20 points", "20"}, {"25 points", "25"}});

    puzzle_params *p = parse_params(ops, "17");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Number of points");
    EXPECT_STREQ(form[0].text, "17");
    EXPECT_EQ(form[1].type, OPT_END);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "17");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

TEST(DovezoduDesc, CheckAndRead) {
    struct row {
        const char *desc, *error;
    };
    const row rows[] = {
        {"0-1,1-2,2-3", nullptr},
        {"", nullptr},
        {"9-0", nullptr},
        {"0-1,", nullptr},
        {"0-10", "Number out of range in game description"},
        {"-1-2", "Number out of range in game description"},
        {"99999999999-1", "Number out of range in game description"},
        {"x-1", "Number out of range in game description"},
        {"0", "Expected '-' after number in game description"},
        {"0+1", "Expected '-' after number in game description"},
        {"0-1;1-2", "Expected ',' after number in game description"},
        {"0-1,,1-2", "Number out of range in game description"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        puzzle_params *p = parse_params(ops, "10");
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }

    // Edges are stored once each, as (min, max), in order.
    game g("10", "3-2,1-0,0-1,2-3,0-9");
    EXPECT_EQ(g.edges(), "0-1,0-9,2-3");
    // The circle: k = 5, radius 137/64 units about (2.5, 2.5), point 0 at
    // the top and the rest clockwise.
    EXPECT_EQ(g.st()->w, 5);
    EXPECT_EQ(g.st()->pts[0].x, 160);
    EXPECT_EQ(g.st()->pts[0].y, 23);
    EXPECT_EQ(g.st()->pts[0].d, 64);
    EXPECT_EQ(g.st()->pts[5].x, 160);
    EXPECT_EQ(g.st()->pts[5].y, 297);
    EXPECT_GT(g.st()->pts[2].x, 160);
}

// ---------------------------------------------------------------------------
// The crossing test

TEST(DovezoduCross, ExactCases) {
    struct row {
        const char *what;
        dovezodu_point p1, p2, q1, q2;
        bool cross;
    };
    const row rows[] = {
        {"an X", pt(0, 0), pt(2, 2), pt(0, 2), pt(2, 0), true},
        {"apart", pt(0, 0), pt(1, 0), pt(0, 1), pt(1, 1), false},
        {"a T: touching counts", pt(0, 0), pt(2, 0), pt(1, 0), pt(1, 3), true},
        {"short of touching", pt(0, 0), pt(2, 0), pt(1, 1), pt(1, 3), false},
        {"a shared end", pt(0, 0), pt(1, 1), pt(1, 1), pt(2, 0), true},
        {"collinear, overlapping", pt(0, 0), pt(2, 0), pt(1, 0), pt(3, 0), true},
        {"collinear, apart", pt(0, 0), pt(1, 0), pt(2, 0), pt(3, 0), false},
        {"collinear, end to end", pt(0, 0), pt(1, 0), pt(1, 0), pt(3, 0), true},
        {"vertical collinear, apart", pt(1, 0), pt(1, 1), pt(1, 2), pt(1, 3), false},
        // The same segments with mixed denominators: 1/1 to 2/1 and 5/2 to
        // 7/2 do not meet, 1/1 to 3/1 and 5/2 to 7/2 do.
        {"mixed denominators, apart", pt(1, 0), pt(2, 0), pt(5, 0, 2), pt(7, 0, 2), false},
        {"mixed denominators, overlapping", pt(1, 0), pt(3, 0), pt(5, 0, 2), pt(7, 0, 2), true},
        {"mixed denominators, an X", pt(0, 0), pt(128, 128, 64), pt(0, 4, 2), pt(2, 0), true},
        // A segment of no length is a point: it meets a line only on it.
        {"a point on the line beyond the segment", pt(3, 0), pt(3, 0), pt(0, 0), pt(2, 0), false},
        {"a point on the segment", pt(1, 0), pt(1, 0), pt(0, 0), pt(2, 0), true},
        {"a point off the line", pt(1, 1), pt(1, 1), pt(0, 0), pt(2, 0), false},
        {"the segment, then the point beyond it", pt(0, 0), pt(2, 0), pt(3, 0), pt(3, 0), false},
        {"two points apart", pt(1, 1), pt(1, 1), pt(2, 2), pt(2, 2), false},
        {"two points in one place", pt(1, 1), pt(2, 2, 2), pt(2, 2, 2), pt(1, 1), true},
        // The largest area and denominator: no product overflows.
        {"far corners", pt(0, 0), pt(12 * 13377, 12 * 13377, 13377), pt(0, 12 * 13376, 13376),
         pt(12 * 13375, 0, 13375), true},
        {"far and just apart", pt(0, 0), pt(1, 12 * 13377 - 1, 13377), pt(2, 12 * 13376, 13376),
         pt(3, 0, 13375), false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(dovezodu_crosses(r.p1, r.p2, r.q1, r.q2), r.cross);
        EXPECT_EQ(dovezodu_crosses(r.q1, r.q2, r.p1, r.p2), r.cross);
        EXPECT_EQ(dovezodu_crosses(r.p2, r.p1, r.q2, r.q1), r.cross);
    }
}

// ---------------------------------------------------------------------------
// Moves

TEST(DovezoduMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"P0:1,1/2", true},
        {"P0:1,1/2;P1:3,1/2", true},
        {"P0:1,1/2P1:3,1/2", true},
        {"SP0:1,1/2", true},
        {"S;P0:1,1/2;", true},
        {"P9:0,0/1", true},
        {"P0:10,10/2", true},   // the far corner of the 5 x 5 area
        {"P0:11,10/2", false},  // just outside it
        {"P0:-1,0/2", false},
        {"P10:0,0/1", false},
        {"P-1:0,0/1", false},
        {"P0:1,1/0", false},
        {"P0:1,1/-2", false},
        {"P0:1,1/13377", true},
        {"P0:1,1/13378", false},
        {"P0:2147483647,1/2147483647", false},
        {"P0:99999999999,1/2", false},
        {"P0:1,1", false},
        {"P0:1,1/2x", false},
        {"S", false},
        {"P0:1,1/2;S", false},
        {"Q0:1,1/2", false},
        {";P0:1,1/2", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("10", "0-5,1-6");
        EXPECT_EQ(g.play(r.move), r.applies);
    }
    game g("10", "0-5,1-6");
    EXPECT_EQ(g.st()->crossings, 2);
    ASSERT_TRUE(g.play("SP0:1,1/2"));
    EXPECT_EQ(g.st()->solved_by_solver, 1);
    ASSERT_TRUE(g.play("P0:1,1/2"));
    EXPECT_EQ(g.st()->solved_by_solver, 0);
}

TEST(DovezoduMoves, CrossingsAreCountedPerLine) {
    // 0-5 and 1-6 cross (interleaved on the circle); 2-3 shares no point
    // with them and crosses neither; 3-4 shares point 3 with 2-3.
    game g("10", "0-5,1-6,2-3,3-4");
    EXPECT_EQ(g.st()->crossings, 2);
    EXPECT_EQ(g.st()->crosses[0], 1);
    EXPECT_EQ(g.st()->crosses[1], 1);
    EXPECT_EQ(g.st()->crosses[2], 0);
    EXPECT_EQ(g.st()->completed, 0);
    // Point 1 moved next to point 0: nothing crosses.
    ASSERT_TRUE(g.play("P1:150,30/64"));
    EXPECT_EQ(g.st()->crossings, 0);
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(ops.outcome(g.s), 1);
}

// ---------------------------------------------------------------------------
// Generation and the solve move

TEST(DovezoduGenerate, EveryGameCrossesAndItsSolutionDoesNot) {
    for (const char *n : {"4", "6", "10", "25", "50"}) {
        for (const char *seed : {"1", "tessivane", "x"}) {
            SCOPED_TRACE(std::string(n) + " " + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, n, seed, &aux);
            game g(n, desc.c_str());
            EXPECT_GT(g.st()->crossings, 0);
            std::vector<int> degree(static_cast<size_t>(g.st()->n), 0);
            for (const auto &e : edges_of(desc)) {
                EXPECT_LT(e.first, e.second);
                degree[e.first]++;
                degree[e.second]++;
            }
            for (int d : degree) EXPECT_LE(d, 4);
            // The generator's solution: every point on a square's centre.
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(g.st()->crossings, 0);
            for (int i = 0; i < g.st()->n; i++) {
                EXPECT_EQ(g.st()->pts[i].d, 2);
                EXPECT_EQ(g.st()->pts[i].x % 2, 1);
            }
        }
    }
    EXPECT_EQ(game("4", "").st()->w, 3);
    EXPECT_EQ(game("50", "").st()->w, 12);
}

// The solution turned by one of the eight symmetries of the square.
std::string turned(const std::string &aux, int k, int sym) {
    std::string out = "S";
    const char *p = aux.c_str() + 1;
    for (int i = 0; *p; i++) {
        int index, x, y, d;
        EXPECT_EQ(std::sscanf(p, ";P%d:%d,%d/%d", &index, &x, &y, &d), 4);
        p = std::strchr(p + 1, ';');
        if (!p) p = aux.c_str() + aux.size();
        // Offsets from the centre in halves: k is the centre doubled.
        int u = x - k, v = y - k;
        if (sym & 1) std::swap(u, v);
        if (sym & 2) u = -u;
        if (sym & 4) v = -v;
        char buf[64];
        std::snprintf(buf, sizeof buf, ";P%d:%d,%d/2", index, k + u, k + v);
        out += buf;
    }
    return out;
}

TEST(DovezoduSolve, FitsTheNearestSymmetryOfTheLayout) {
    // n = 4 has an odd side (k = 3, the centre on a half unit), n = 6 an
    // even one (k = 4).
    for (const char *n : {"4", "6", "20"}) {
        std::string aux;
        const std::string desc = generate_desc(ops, n, "symmetry", &aux);
        for (int sym = 0; sym < 8; sym++) {
            SCOPED_TRACE(std::string(n) + " symmetry " + std::to_string(sym));
            game g(n, desc.c_str());
            const int k = g.st()->w;
            const std::string layout = turned(aux, k, sym);
            ASSERT_TRUE(g.play(layout.substr(2)));
            const std::vector<dovezodu_point> before(g.st()->pts, g.st()->pts + g.st()->n);
            const char *err = nullptr;
            const std::string move = g.solve(&err, aux.c_str());
            ASSERT_NE(move, "(null)") << err;
            ASSERT_TRUE(g.play(move));
            EXPECT_EQ(g.st()->crossings, 0);
            EXPECT_EQ(g.st()->solved_by_solver, 1);
            // The nearest symmetry is the one the layout was turned by: no
            // point moves.
            for (int i = 0; i < g.st()->n; i++) {
                EXPECT_EQ(g.st()->pts[i].x * before[i].d, before[i].x * g.st()->pts[i].d);
                EXPECT_EQ(g.st()->pts[i].y * before[i].d, before[i].y * g.st()->pts[i].d);
            }
        }
    }
}

TEST(DovezoduSolve, RefusesMissingOrBadSolutions) {
    std::string aux;
    const std::string desc = generate_desc(ops, "6", "bad aux", &aux);
    game g("6", desc.c_str());
    const char *err = nullptr;
    EXPECT_EQ(g.solve(&err), "(null)");
    EXPECT_STREQ(err, "Solution not known for this puzzle");
    const char *const bad[] = {
        "",
        "S",
        "S;P0:1,1/2;P1:3,1/2",                           // short
        "S;P1:1,1/2;P0:3,1/2;P2:5,5/2;P3:1,5/2;P4:3,3/2;P5:5,1/2",  // out of order
        "S;P0:1,1/0;P1:3,1/2;P2:5,5/2;P3:1,5/2;P4:3,3/2;P5:5,1/2",  // d = 0
        "S;P0:1,1/2;P1:3,1/2;P2:5,5/2;P3:1,5/2;P4:3,3/2;P5:99,1/2",  // off the board
        "X;P0:1,1/2;P1:3,1/2;P2:5,5/2;P3:1,5/2;P4:3,3/2;P5:5,1/2",
    };
    for (const char *a : bad) {
        SCOPED_TRACE(a);
        err = nullptr;
        EXPECT_EQ(g.solve(&err, a), "(null)");
        EXPECT_STREQ(err, "Internal error: aux_info badly formatted");
    }
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(DovezoduInterface, PickDragAndDrop) {
    game g("10", "0-5,1-6");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 320);
    // More than 54 pixels from every point: nothing is picked, and the
    // release does nothing.
    EXPECT_EQ(g.input(160, 160, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(160, 160, INPUT_RELEASE_PRIMARY), "(null)");
    // Point 0 is at (160, 23): a press 50 pixels below picks it.
    EXPECT_EQ(g.input(g.px(0), g.py(0) + 50, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    // The point lands where it was last dragged to.
    EXPECT_EQ(g.input(100, 200, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(100, 201, INPUT_RELEASE_PRIMARY), "P0:100,200/64");
    // A press alone drops the point where it was picked up.
    EXPECT_EQ(g.input(g.px(1), g.py(1) - 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(0, 0, INPUT_RELEASE_PRIMARY), "P1:241,46/64");
    // Dropped outside the board: no move, a redraw.
    EXPECT_EQ(g.input(g.px(1), g.py(1), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(320, 100, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(320, 100, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.px(1), g.py(1), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(10, -1, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(10, -1, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // Two points in one place: the press picks the lower number.
    ASSERT_TRUE(g.play("P7:2,2/1;P3:2,2/1"));
    EXPECT_EQ(g.input(128, 128, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(64, 64, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(64, 64, INPUT_RELEASE_PRIMARY), "P3:64,64/64");
    // A change of position ends a pick.
    EXPECT_EQ(g.input(128, 128, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply("P9:1,1/1"));
    EXPECT_EQ(g.input(64, 64, INPUT_RELEASE_PRIMARY), "(null)");
}

TEST(DovezoduDrawing, LinesPointsAndStatus) {
    game g("10", "0-5,1-6,2-3");
    g.redraw();
    EXPECT_EQ(g.status(), "Crossed lines: 2");
    // The two crossing lines thin and grey (colour 2), the other thick
    // and black (colour 1): thick lines reach the recording back end as
    // polygons in their colour.
    int grey = 0, black = 0;
    for (const auto &c : g.calls("polygon")) {
        grey += c[8] == 2;
        black += c[8] == 1;
    }
    EXPECT_EQ(grey, 2);
    EXPECT_EQ(black, 1);
    // Ten points: an outer disc and an inside each.
    const auto circles = g.calls("circle");
    ASSERT_EQ(circles.size(), 20u);
    for (size_t i = 0; i < circles.size(); i += 2) {
        EXPECT_EQ(circles[i][2], 18);
        EXPECT_EQ(circles[i + 1][2], 13);
        EXPECT_EQ(circles[i + 1][3], 4);
    }
    // Nothing changed: nothing is drawn again.
    g.redraw();
    EXPECT_EQ(g.calls("circle").size(), 0u);

    // Point 5 picked: point 0 (its neighbour) is drawn white inside after
    // the others, and point 5 grey, last.
    ASSERT_EQ(g.input(g.px(5), g.py(5), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    g.redraw();
    const auto picked = g.calls("circle");
    ASSERT_EQ(picked.size(), 20u);
    EXPECT_EQ(picked[16][0], g.px(0));
    EXPECT_EQ(picked[17][3], 6);
    EXPECT_EQ(picked[18][0], g.px(5));
    EXPECT_EQ(picked[19][3], 5);

    ASSERT_TRUE(g.play("P1:150,30/64"));
    g.redraw();
    EXPECT_EQ(g.status(), "Crossed lines: 0    COMPLETED!");
    ASSERT_TRUE(g.play("SP1:150,30/64"));
    g.redraw();
    EXPECT_EQ(g.status(), "Crossed lines: 0    Auto-solved.");
}

// ---------------------------------------------------------------------------
// Through the controller

struct DovezoduPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    void SetUp() override {
        c = controller_create(nullptr, &dovezodu, &recording_drawing_ops, &rec);
        start_seeded_game(c, "10", "dovezodu-test");
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, true);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const dovezodu_state *st() const { return ds(controller_current_state(c)); }
    int px(int i) const { return static_cast<int>(int64_t(st()->pts[i].x) * tile / st()->pts[i].d); }
    int py(int i) const { return static_cast<int>(int64_t(st()->pts[i].y) * tile / st()->pts[i].d); }
    void drag(int i, int x, int y) {
        controller_handle_input(c, px(i), py(i), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, (px(i) + x) / 2, (py(i) + y) / 2, INPUT_DRAG_PRIMARY, false);
        controller_handle_input(c, x, y, INPUT_DRAG_PRIMARY, false);
        controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
    }
};

TEST_F(DovezoduPlayed, DragsMovePointsAndTheSolveFitsATurnedLayout) {
    const int side = st()->w * tile;
    const int moves = controller_history_count(c);
    drag(3, side / 3, side / 4);
    EXPECT_EQ(controller_history_count(c), moves + 1);
    EXPECT_EQ(px(3), side / 3);
    // Dropped outside the board: the point stays and no move is made.
    const int x3 = px(3);
    drag(3, side + 5, 10);
    EXPECT_EQ(controller_history_count(c), moves + 1);
    EXPECT_EQ(px(3), x3);

    // The player lays the points out as the solution mirrored left to
    // right and turned: the solve move fits that symmetry, keeps every
    // point on the board and leaves no crossing.
    const std::string aux = controller_aux(c);
    const int k = st()->w;
    const std::string layout = turned(aux, k, 1 | 4);
    const char *p = layout.c_str() + 1;
    for (int i = 0; i < st()->n; i++) {
        int index, x, y, d;
        ASSERT_EQ(std::sscanf(p, ";P%d:%d,%d/%d", &index, &x, &y, &d), 4);
        p = std::strchr(p + 1, ';');
        if (!p) p = layout.c_str() + layout.size();
        drag(index, x * tile / 2, y * tile / 2);
    }
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(st()->crossings, 0);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Crossed lines: 0    Auto-solved."));
    for (int i = 0; i < st()->n; i++) {
        EXPECT_GE(st()->pts[i].x, 0);
        EXPECT_LE(st()->pts[i].x, k * st()->pts[i].d);
        EXPECT_EQ(st()->pts[i].x * tile / st()->pts[i].d, px(i));
    }
    // The fitted layout is the one the player made, to the pixel.
    p = layout.c_str() + 1;
    for (int i = 0; i < st()->n; i++) {
        int index, x, y, d;
        ASSERT_EQ(std::sscanf(p, ";P%d:%d,%d/%d", &index, &x, &y, &d), 4);
        p = std::strchr(p + 1, ';');
        if (!p) p = layout.c_str() + layout.size();
        EXPECT_EQ(st()->pts[index].x, x);
        EXPECT_EQ(st()->pts[index].y, y);
    }
}

TEST_F(DovezoduPlayed, SavedGamesKeepPositionsExactly) {
    const int side = st()->w * tile;
    drag(0, side / 3 + 1, side / 7 + 3);
    drag(4, side - 1, side - 1);
    const std::vector<dovezodu_point> before(st()->pts, st()->pts + st()->n);
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &dovezodu, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    const dovezodu_state *t = ds(controller_current_state(d));
    for (int i = 0; i < t->n; i++) {
        EXPECT_EQ(t->pts[i].x, before[i].x);
        EXPECT_EQ(t->pts[i].y, before[i].y);
        EXPECT_EQ(t->pts[i].d, before[i].d);
    }
    EXPECT_EQ(t->crossings, st()->crossings);
    controller_destroy(d);
}

}  // namespace
