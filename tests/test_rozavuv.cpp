#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/controller.h"
#include "lib/misc.h"
#include "lib/route.h"
#include "puzzles/catalogue.h"
#include "puzzles/rozavuv.h"
#include "tests/desc_expect.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = rozavuv;

const rozavuv_state *rv(const puzzle_state *s) { return reinterpret_cast<const rozavuv_state *>(s); }

std::pair<int, int> ball(const puzzle_state *s) { return {rv(s)->ball_x, rv(s)->ball_y}; }

// The scenario grid, 6 x 6, the ball at the top-left:
//   S w b b g s
//   w b b b b b
//   b b b b b g
//   b b m b b b
//   b b b b b b
//   s b b b b s
const char GRID[] = "Swbbgswbbbbbbbbbbgbbmbbbbbbbbbsbbbbs";

}  // namespace

// ---------------------------------------------------------------------------
// Parameters and descriptions

TEST(RozavuvParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"8x8", "8x8", "8x8", nullptr, nullptr},
        {"7", "7x7", "7x7", nullptr, nullptr},
        {"2x3", "2x3", "2x3", nullptr, nullptr},
        {"16x16", "16x16", "16x16", nullptr, nullptr},
        {"1x8", "1x8", "1x8", "Width and height must both be at least two",
         "Width and height must both be at least two"},
        {"17x4", "17x4", "17x4", "Width and height must both be at most 16",
         "Width and height must both be at most 16"},
        {"99999999999x4", "2147483647x4", "2147483647x4", "Width and height must both be at most 16",
         "Width and height must both be at most 16"},
        {"2x2", "2x2", "2x2", "Grid area must be at least six squares",
         "Grid area must be at least six squares"},
    };
    for (const params_expected &e : rows) expect_params(ops, e);
    expect_presets(ops, {{"6x6", "6x6"}, {"8x8", "8x8"}, {"10x10", "10x10"}, {"12x12", "12x12"}});
}

TEST(RozavuvDesc, CheckAndRead) {
    const desc_expected rows[] = {
        {"Sgbwms", nullptr},
        {"Sgbwmx", "Unrecognised character in game description"},
        {"Sgbwm", "Not enough data to fill grid"},
        {"Sgbwmsb", "Too much data to fill grid"},
        {"sgbwms", "No starting square specified"},
        {"SgbwmS", "More than one starting square specified"},
        {"Sbbwms", "No gems specified"},
    };
    for (const desc_expected &e : rows) expect_desc(ops, "3x2", e);
    puzzle_game g(ops, "6x6", GRID);
    EXPECT_EQ(ball(g.s), std::make_pair(0, 0));
    EXPECT_EQ(rv(g.s)->grid[0], 's');
    EXPECT_EQ(rv(g.s)->gems, 2);
    EXPECT_FALSE(rv(g.s)->dead);
    EXPECT_EQ(ops.outcome(g.s), 0);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RozavuvMoves, SlidesStopAtWallsStopsAndEdges) {
    puzzle_game g(ops, "6x6", GRID);
    for (const char *bad : {"2", "4", "0", "6", "8", "-1", "", "x", "99999999999"})
        EXPECT_FALSE(g.play(bad)) << bad;
    // Diagonally between the two walls that touch at a corner, on to the
    // stop in the far corner.
    ASSERT_TRUE(g.play("3"));
    EXPECT_EQ(ball(g.s), std::make_pair(5, 5));
    EXPECT_EQ(rv(g.s)->slide, 5);
    // North over the gem, which does not stop the ball, to the stop.
    ASSERT_TRUE(g.play("0"));
    EXPECT_EQ(ball(g.s), std::make_pair(5, 0));
    EXPECT_EQ(rv(g.s)->gems, 1);
    EXPECT_EQ(rv(g.s)->grid[2 * 6 + 5], 'b');
    // West over the last gem to the wall.
    ASSERT_TRUE(g.play("6"));
    EXPECT_EQ(ball(g.s), std::make_pair(2, 0));
    EXPECT_EQ(rv(g.s)->gems, 0);
    EXPECT_EQ(ops.outcome(g.s), 1);
    // South-west from (2, 0) to the edge.
    ASSERT_TRUE(g.play("5"));
    EXPECT_EQ(ball(g.s), std::make_pair(0, 2));
}

TEST(RozavuvMoves, MinesKillEvenAfterTheLastGem) {
    // s g m
    // S b b  : north-east from (0, 1) passes nothing; east from (0, 0) takes
    // the gem and runs onto the mine.
    puzzle_game g(ops, "3x2", "sgmSbb");
    ASSERT_TRUE(g.play("0"));
    ASSERT_TRUE(g.play("2"));
    EXPECT_TRUE(rv(g.s)->dead);
    EXPECT_EQ(rv(g.s)->gems, 0);
    EXPECT_EQ(ops.outcome(g.s), 1);
    for (const char *m : {"0", "4", "6", "5"}) EXPECT_FALSE(g.play(m)) << m;
    played_game d(ops, "3x2", "sgmSbb", 32);
    d.apply("0");
    d.apply("2");
    d.redraw();
    EXPECT_EQ(d.status(), "DEAD!");
    // No way leads back onto the mine, so there is no solve from a dead
    // ball; a stored route given to it brings it back to life where it lies.
    const char *error = nullptr;
    puzzle_game h(ops, "6x6", GRID);
    ASSERT_TRUE(h.play("3"));
    ASSERT_TRUE(h.play("0"));
    ASSERT_TRUE(h.play("5"));
    ASSERT_TRUE(rv(h.s)->dead);
    EXPECT_EQ(h.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find a solution from this starting point");
    ASSERT_TRUE(h.play("S0"));
    EXPECT_FALSE(rv(h.s)->dead);
    EXPECT_EQ(ball(h.s), std::make_pair(2, 3));
    EXPECT_EQ(rozavuv_next_direction(rv(h.s)), 0);
    ASSERT_TRUE(h.play("0"));
    EXPECT_EQ(ball(h.s), std::make_pair(2, 0));
}

TEST(RozavuvMoves, StoredRouteAdvancesIsReplacedOrDropped) {
    puzzle_game g(ops, "6x6", GRID);
    for (const char *bad : {"S", "S8", "S12a", "S 1", "S-1", "S9"}) EXPECT_FALSE(g.play(bad)) << bad;
    const char *error = nullptr;
    const std::string solve = g.solve(&error);
    ASSERT_EQ(solve, "S3601247");
    ASSERT_TRUE(g.play(solve));
    EXPECT_TRUE(rv(g.s)->solver_used);
    EXPECT_EQ(rozavuv_next_direction(rv(g.s)), 3);
    ASSERT_TRUE(g.play("3"));
    EXPECT_EQ(rozavuv_next_direction(rv(g.s)), 6);
    // Off the route: a new one from here.
    ASSERT_TRUE(g.play("0"));
    ASSERT_GE(rozavuv_next_direction(rv(g.s)), 0);
    EXPECT_EQ(rv(g.s)->solution_pos, 0);
    // A second "S" replaces the route and keeps the flag.
    ASSERT_TRUE(g.play("S6"));
    EXPECT_EQ(rozavuv_next_direction(rv(g.s)), 6);
    EXPECT_EQ(rv(g.s)->solution->len, 1);
    // That route runs out with a gem left: the move that uses it up is a
    // move off it, so the game solves again.
    ASSERT_TRUE(g.play("6"));
    EXPECT_EQ(rv(g.s)->gems, 0);
    EXPECT_EQ(rv(g.s)->solution, nullptr);  // no gem left: dropped

    puzzle_game h(ops, "6x6", GRID);
    ASSERT_TRUE(h.play("S3"));
    ASSERT_TRUE(h.play("3"));
    EXPECT_EQ(rv(h.s)->gems, 2);
    ASSERT_NE(rv(h.s)->solution, nullptr);
    EXPECT_GT(rv(h.s)->solution->len, 1);
    EXPECT_EQ(rv(h.s)->solution_pos, 0);
    // Where no way is left, the route is dropped: the mine.
    ASSERT_TRUE(h.play("S0"));
    ASSERT_TRUE(h.play("0"));
    ASSERT_TRUE(h.play("5"));
    EXPECT_TRUE(rv(h.s)->dead);
    EXPECT_EQ(rv(h.s)->solution, nullptr);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(RozavuvSolve, FailuresAndSingleDigitsForRollingNodes) {
    const char *error = nullptr;
    // East over two gems in a row: two rolling nodes but one digit; then
    // back west.
    {
        puzzle_game g(ops, "4x2", "Sggbwwww");
        EXPECT_EQ(g.solve(&error), "S26");
    }
    {
        // The gem lies behind a mine.
        puzzle_game g(ops, "3x2", "Smgwww");
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Unable to find a solution from this starting point");
    }
    {
        puzzle_game g(ops, "3x2", "Sgbwww");
        ASSERT_TRUE(g.play("2"));
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Game is already solved");
    }
}

TEST(RozavuvGenerate, CountsAndEveryGemCollectedByTheSolver) {
    const struct {
        const char *params;
        int seeds;
    } rows[] = {{"6x6", 5}, {"8x8", 5}, {"10x10", 3}, {"12x12", 3}, {"16x16", 3},
                {"2x3", 5}, {"3x2", 5}, {"2x16", 3}, {"16x2", 3}};
    for (const auto &r : rows)
        for (int k = 0; k < r.seeds; k++) {
            const std::string seed = "gen" + std::to_string(k);
            const std::string desc = generate_desc(ops, r.params, seed.c_str());
            puzzle_game g(ops, r.params, desc.c_str());
            const int n = static_cast<int>(desc.size()), each = n / 5;
            for (char l : {'w', 's', 'm', 'g'})
                EXPECT_EQ(std::count(desc.begin(), desc.end(), l), each) << l << " in " << desc;
            EXPECT_EQ(std::count(desc.begin(), desc.end(), 'S'), 1);
            // Every gem can be reached and left again: the solver's moves
            // collect them all without a death and bring the ball home.
            const char *error = nullptr;
            const std::string solve = g.solve(&error);
            ASSERT_NE(solve, "(null)") << r.params << " " << desc << ": " << error;
            const std::pair<int, int> home = ball(g.s);
            std::string moves = solve.substr(1);
            for (char m : moves) {
                ASSERT_TRUE(g.play(std::string(1, m))) << desc << " " << solve;
                ASSERT_FALSE(rv(g.s)->dead) << desc << " " << solve;
            }
            EXPECT_EQ(rv(g.s)->gems, 0) << desc;
            EXPECT_EQ(ball(g.s), home) << desc;
        }
}

// ---------------------------------------------------------------------------
// Input, the interface state and drawing

TEST(RozavuvInterface, TapsSnapToTheNearestOfEightDirections) {
    // The ball in the middle of a 5 x 5 grid of blanks.
    played_game g(ops, "5x5", "gbbbbbbbbbbbSbbbbbbbbbbbb", 32);
    auto at = [](int i) { return 16 + i * 32 + 16; };
    const struct {
        int x, y;
        const char *move;
    } taps[] = {
        {2, 0, "0"}, {4, 0, "1"}, {4, 2, "2"}, {4, 4, "3"}, {2, 4, "4"}, {0, 4, "5"}, {0, 2, "6"},
        {0, 0, "7"}, {4, 1, "1"},  // two right and one up: 63 degrees, nearer 45 than 90
        {3, 0, "1"}, {4, 3, "3"}, {1, 4, "5"}, {2, 1, "0"},
    };
    for (const auto &t : taps) EXPECT_EQ(g.input(at(t.x), at(t.y), INPUT_PRESS_PRIMARY), t.move) << t.x << "," << t.y;
    EXPECT_EQ(g.input(at(2), at(2), INPUT_PRESS_PRIMARY), "(null)");  // the ball's own square
    const struct {
        int button;
        const char *move;
    } keys[] = {
        {INPUT_CURSOR_UP, "0"},      {INPUT_CURSOR_RIGHT, "2"},   {INPUT_CURSOR_DOWN, "4"},
        {INPUT_CURSOR_LEFT, "6"},    {INPUT_MOD_3 | '9', "1"},    {INPUT_MOD_3 | '3', "3"},
        {INPUT_MOD_3 | '1', "5"},    {INPUT_MOD_3 | '7', "7"},    {INPUT_MOD_3 | '8', "0"},
        {'9', "(null)"},             {INPUT_MOD_3 | '5', "(null)"}, {INPUT_SELECT, "(null)"},
        {INPUT_RELEASE_PRIMARY, "(null)"},
    };
    for (const auto &k : keys) EXPECT_EQ(g.key(k.button), k.move) << k.button;
    // Blocked at once by the edge: nothing.
    played_game e(ops, "3x2", "Sgbbbb", 32);
    EXPECT_EQ(e.key(INPUT_CURSOR_UP), "(null)");
    EXPECT_EQ(e.key(INPUT_CURSOR_LEFT), "(null)");
    EXPECT_EQ(e.input(16 + 16, 16 + 16 + 32, INPUT_PRESS_PRIMARY), "4");
}

TEST(RozavuvInterface, AViewWithoutACanvasTakesInput) {
    // A controller with nothing to draw on sizes its view with no canvas;
    // the snapshot waits for a redraw.
    puzzle_game g(ops, "6x6", GRID);
    puzzle_ui *ui = ops.ui_create(g.s);
    puzzle_view *view = ops.view_create(nullptr, g.s);
    ops.view_set_tile(nullptr, view, g.p, 32);
    EXPECT_EQ(take_text(ops.input_to_move(g.s, ui, view, 0, 0, INPUT_MOD_3 | '3', false)), "3");
    ops.view_free(nullptr, view);
    ops.ui_free(ui);
    // Sized again through a canvas at another size, it draws at that size.
    played_game d(ops, "6x6", GRID, 32);
    ops.view_set_tile(nullptr, d.view, d.p, 20);
    d.redraw();
    EXPECT_EQ(d.calls("snapshot_capture"), (std::vector<std::vector<int>>{{10, 10, 20, 20}}));
    EXPECT_EQ(d.drawn.rec.snapshots_live, 1);
}

TEST(RozavuvInterface, DeathsCountedSavedAndRead) {
    puzzle_game g(ops, "6x6", GRID);
    puzzle_ui *ui = ops.ui_create(g.s);
    EXPECT_EQ(take_text(ops.ui_save(ui)), "D0");
    for (const char *bad : {"", "D", "Dx", "D-3", "D99999999999", "X5", "d5"}) {
        ops.ui_restore(ui, bad);
        EXPECT_EQ(take_text(ops.ui_save(ui)), "D0") << bad;
    }
    ops.ui_restore(ui, nullptr);  // a saved game with no interface record
    EXPECT_EQ(take_text(ops.ui_save(ui)), "D0");
    ops.ui_restore(ui, "D7");
    EXPECT_EQ(take_text(ops.ui_save(ui)), "D7");
    ops.ui_free(ui);
}

TEST(RozavuvDrawing, SymbolsInsideTheirSquaresAndTheArrow) {
    played_game g(ops, "6x6", GRID, 32);
    g.redraw();
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 6 * 32 + 2 * 16 + 1);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.status(), "Gems: 2");
    // Every square once (its letter differs from the blank cache).
    EXPECT_EQ(g.calls("set_clip").size(), 36u);
    // The ball: a snapshot of its square, then the ball; no arrow.
    EXPECT_EQ(g.calls("snapshot_capture"), (std::vector<std::vector<int>>{{16, 16, 32, 32}}));
    auto arrow_parts = [&] {
        int n = 0;
        for (const auto &a : g.calls("polygon"))
            if (a[a.size() - 2] == 9) n++;
        return n;
    };
    EXPECT_EQ(arrow_parts(), 0);
    ASSERT_TRUE(g.apply("S3601247"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solver used. Gems: 2");
    // Only the ball's square again: restored, captured, drawn with the
    // arrow (head and shaft in colour 9).
    EXPECT_EQ(g.calls("set_clip").size(), 0u);
    EXPECT_EQ(g.calls("snapshot_restore"), (std::vector<std::vector<int>>{{16, 16, 32, 32}}));
    EXPECT_EQ(arrow_parts(), 2);
}

// ---------------------------------------------------------------------------
// Through the controller, on the scenario grid

namespace {

struct RozavuvPlayed : controller_game {
    // What the screen shows of balls: the squares a ball was drawn on and
    // not yet painted over.
    std::set<std::pair<int, int>> balls;

    void SetUp() override { open(rozavuv, "6x6", GRID); }
    const rozavuv_state *st() const { return rv(controller_current_state(c)); }
    int corner(int i) const { return tile / 2 + i * tile; }
    int centre(int i) const { return corner(i) + tile / 2; }

    // Reads the calls since the last check into the ball model and checks
    // that exactly the ball's square shows a ball.
    void check_screen() {
        for (const drawn_call &d : rec.calls) {
            const std::vector<int> &a = d.args;
            if (d.op == "fill_rect" && a[0] == 0 && a[1] == 0 && a[2] >= corner(6)) {
                balls.clear();
            } else if (d.op == "snapshot_restore") {
                EXPECT_EQ(balls.erase({a[0], a[1]}), 1u) << "restored where no ball stood";
            } else if (d.op == "snapshot_capture") {
                balls.insert({a[0], a[1]});
            } else if (d.op == "set_clip" && a[2] == tile - 4) {
                balls.erase({a[0] - 2, a[1] - 2});
            }
        }
        rec.calls.clear();
        EXPECT_EQ(balls, (std::set<std::pair<int, int>>{{corner(st()->ball_x), corner(st()->ball_y)}}));
    }
    // The squares repainted since the last check.
    std::set<int> repainted() const {
        std::set<int> out;
        for (const drawn_call &d : rec.calls)
            if (d.op == "set_clip" && d.args[2] == tile - 4)
                out.insert((d.args[1] - 2 - tile / 2) / tile * 6 + (d.args[0] - 2 - tile / 2) / tile);
        return out;
    }
    void tap(int x, int y) {
        press_at(centre(x), centre(y), false);
    }
    void key(int button) { controller_handle_input(c, 0, 0, button, false); }
    std::string status() const { return rec.statuses.back(); }
};

}  // namespace

TEST_F(RozavuvPlayed, SlidesDeathsAndAClearScreen) {
    check_screen();
    tap(1, 0);  // east: the wall next to the ball
    EXPECT_EQ(controller_history_count(c), 1);
    tap(3, 3);  // south-east between the walls
    EXPECT_EQ(st()->ball_x, 5);
    EXPECT_EQ(st()->ball_y, 5);
    EXPECT_TRUE(repainted().empty());  // nothing but the ball moved
    check_screen();
    tap(5, 1);  // north over the gem
    EXPECT_EQ(st()->ball_y, 0);
    EXPECT_EQ(repainted(), (std::set<int>{2 * 6 + 5}));  // the gem taken
    check_screen();
    EXPECT_EQ(status(), "Gems: 1");

    tap(4, 1);  // south-west onto the mine
    EXPECT_TRUE(st()->dead);
    EXPECT_EQ(status(), "DEAD!   Deaths: 1");
    EXPECT_EQ(repainted(), (std::set<int>{3 * 6 + 2}));  // the mine, drawn blank under the star
    check_screen();
    const int n = controller_history_count(c);
    for (int x = 0; x < 6; x++) tap(x, 0);
    key(INPUT_CURSOR_UP);
    EXPECT_EQ(controller_history_count(c), n);

    key(INPUT_UNDO);
    EXPECT_EQ(status(), "Gems: 1   Deaths: 1");
    check_screen();
    tap(4, 1);
    EXPECT_EQ(status(), "DEAD!   Deaths: 2");
    key(INPUT_UNDO);
    EXPECT_EQ(status(), "Gems: 1   Deaths: 2");
    key(INPUT_REDO);  // no new death
    EXPECT_EQ(status(), "DEAD!   Deaths: 2");
    key(INPUT_UNDO);
    check_screen();

    // Saved and read back, the deaths stay.
    const std::string saved = saved_game_text(c);
    open(rozavuv, "6x6", GRID);
    balls.clear();
    rec.calls.clear();
    EXPECT_EQ(load_game_text(c, saved), nullptr);
    controller_redraw(c);
    EXPECT_EQ(status(), "Gems: 1   Deaths: 2");
    check_screen();

    // Restart and a full draw (a new view) leave one ball on the screen.
    controller_restart(c);
    check_screen();
    controller_redraw_all(c);
    check_screen();
    EXPECT_EQ(status(), "Gems: 2   Deaths: 2");
    // The old view gave its snapshot back; the last one goes with the game.
    EXPECT_EQ(rec.snapshots_live, 1);
    controller_destroy(c);
    c = nullptr;
    EXPECT_EQ(rec.snapshots_live, 0);
}

TEST_F(RozavuvPlayed, ShowSolutionFollowedAndLeft) {
    ASSERT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(status(), "Auto-solver used. Gems: 2");
    check_screen();
    int moves = 0;
    while (st()->gems > 0 && moves < 50) {
        const int n = controller_history_count(c);
        key(INPUT_SELECT);
        ASSERT_EQ(controller_history_count(c), n + 1);
        ASSERT_FALSE(st()->dead);
        check_screen();
        moves++;
    }
    EXPECT_EQ(status(), "Auto-solved.");
    EXPECT_EQ(controller_outcome(c), 1);
    key(INPUT_SELECT);  // the route is dropped with the last gem
    EXPECT_EQ(controller_history_count(c), 2 + moves);

    // Leaving the route solves again from where the ball stops.
    controller_restart(c);
    ASSERT_EQ(controller_solve(c), nullptr);
    ASSERT_EQ(rozavuv_next_direction(st()), 3);
    key(INPUT_SELECT);
    ASSERT_EQ(rozavuv_next_direction(st()), 6);
    key(INPUT_CURSOR_UP);  // north, off the route
    EXPECT_EQ(st()->ball_y, 0);
    EXPECT_EQ(st()->gems, 1);
    const int next = rozavuv_next_direction(st());
    ASSERT_GE(next, 0);
    EXPECT_EQ(st()->solution_pos, 0);
    // Following the new route wins too.
    while (st()->gems > 0 && rozavuv_next_direction(st()) >= 0) key(INPUT_SELECT);
    EXPECT_EQ(st()->gems, 0);
    EXPECT_FALSE(st()->dead);
    check_screen();
}
