// Solo through its interface and the controller: input, keys, drawing,
// manual entry with the description it leaves, saved games, and the one
// controller slot the puzzle shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "puzzles/catalogue.h"
#include "puzzles/solo/solo.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = solo;

// A game played through the controller with a recording back end.
struct played {
    recording_drawing rec;
    controller *c;
    int tile = 0, w = 600, h = 600;

    explicit played(const char *params, const char *seed = "1") {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    ~played() {
        if (c) controller_destroy(c);
    }
    const solo_state *st() const { return solo_S(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    void tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_PRIMARY, false);
    }
    void long_tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_SECONDARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_SECONDARY, false);
    }
    void key(int k) { controller_handle_input(c, 0, 0, k, false); }
    // Types digit d into cell (x, y): a tap, then the key.
    void type(int x, int y, int d) {
        tap(x, y);
        key('0' + d);
    }
};

// The givens of a 9 x 9 puzzle that needs only singles, and its solution.
const char puzzle[] = "b3_1d9_1d5a4b9a4_6c8c5i2_7c9_4j2c9a5b8_9j5_3a";

std::vector<int> digits_of(const char *desc) {
    puzzle_params *p = ops.params_default();
    ops.params_parse(p, "3x3");
    puzzle_state *s = ops.state_create(nullptr, p, desc);
    std::vector<int> d(solo_S(s)->grid, solo_S(s)->grid + 81);
    ops.state_free(s);
    ops.params_free(p);
    return d;
}

TEST(SoloGame, ManualEntryLeavesTheTypedPuzzleAndReadsBack) {
    // (Made first: a position made with no controller would take the slot.)
    const std::vector<int> givens = digits_of(puzzle);
    played g("3x3yadt");
    EXPECT_STREQ(controller_desc(g.c), "zzzc");
    EXPECT_EQ(g.rec.statuses.back(), "Enter numbers; click + or - button when finished");
    for (int i = 0; i < 81; i++)
        if (givens[i]) g.type(i % 9, i / 9, givens[i]);
    for (int i = 0; i < 81; i++) EXPECT_EQ(g.st()->immutable[i], givens[i] != 0);
    // The second button does nothing during entry.
    const int n = controller_history_count(g.c);
    g.long_tap(1, 0);
    g.key('4');  // nothing highlighted: selects 4 ...
    g.key('4');  // ... and lets go of it
    EXPECT_EQ(controller_history_count(g.c), n);
    EXPECT_EQ(g.st()->grid[1], 0);
    EXPECT_EQ(controller_solve(g.c), std::string("Cannot solve while still in manual entry mode"));

    g.key('+');
    EXPECT_TRUE(g.st()->entry_done);
    EXPECT_STREQ(controller_desc(g.c), puzzle);
    EXPECT_EQ(g.rec.statuses.back(), "");

    // A wrong digit of the player's own, then a saved game: read back, the
    // entry moves are replayed on the empty grid, not on the typed puzzle.
    g.type(1, 0, 4);
    EXPECT_EQ(g.st()->grid[1], 4);
    EXPECT_EQ(g.st()->immutable[1], 0);
    const std::string saved = saved_game_text(g.c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    const solo_state *back = solo_S(controller_current_state(d));
    EXPECT_EQ(std::string(back->grid, back->grid + 81), std::string(g.st()->grid, g.st()->grid + 81));
    EXPECT_EQ(std::string(back->immutable, back->immutable + 81),
              std::string(g.st()->immutable, g.st()->immutable + 81));
    EXPECT_TRUE(back->entry_done);
    EXPECT_STREQ(controller_desc(d), puzzle);
    EXPECT_EQ(saved_game_text(d), saved);

    // Solving uses the typed puzzle only; restart starts from it.
    EXPECT_EQ(controller_solve(d), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    controller_restart(g.c);
    EXPECT_TRUE(g.st()->entry_done);
    EXPECT_EQ(g.st()->grid[1], 0);
    EXPECT_EQ(g.st()->immutable[2], 1);
    controller_destroy(d);
}

TEST(SoloGame, TheSharedSlotNeverReachesAnotherOrAFreedController) {
    played a("3x3yadt");
    a.type(0, 0, 5);
    played *b = new played("3x3yadt", "2");
    // B's game was made last, so the slot holds B: A's "Y" changes neither
    // description.
    a.key('+');
    EXPECT_TRUE(a.st()->entry_done);
    EXPECT_STREQ(controller_desc(a.c), "zzzc");
    EXPECT_STREQ(controller_desc(b->c), "zzzc");
    // A's game still reads back to its position: the moves replay from
    // the empty grid.
    std::string saved = saved_game_text(a.c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(solo_S(controller_current_state(d))->grid[0], 5);
    EXPECT_TRUE(solo_S(controller_current_state(d))->entry_done);
    controller_destroy(d);  // the slot now names a freed controller
    delete b;

    // Undo the end of entry and end it again: nothing is called.
    a.key(INPUT_UNDO);
    EXPECT_FALSE(a.st()->entry_done);
    a.key('-');
    EXPECT_TRUE(a.st()->entry_done);
    EXPECT_STREQ(controller_desc(a.c), "zzzc");

    // Reading its own game back makes A the latest: now "Y" (replayed while
    // reading) gives A's game the typed description.
    saved = saved_game_text(a.c);
    ASSERT_EQ(load_game_text(a.c, saved), nullptr);
    EXPECT_STREQ(controller_desc(a.c), "5zzzb");
    a.key(INPUT_UNDO);
    a.type(1, 0, 6);
    a.key('+');
    EXPECT_STREQ(controller_desc(a.c), "5_6zzza");
}

// ---- Input ----

struct SoloInput : ::testing::Test {
    static const int t = 40;
    std::unique_ptr<played_game> g;

    void start(const char *params, const char *desc) {
        g.reset(new played_game(solo, params, desc, t));
    }
    // Input at the middle of cell (x, y): the move text, "ui" or "null".
    std::string send(int x, int y, int button, bool alt = false) {
        const std::string m = g->input(t / 2 + x * t + t / 2, t / 2 + y * t + t / 2, button, alt);
        if (m == UI_UPDATE_TEXT) return "ui";
        if (m == "(null)") return "null";
        return m;
    }
    std::string key(int k) { return send(0, 0, k); }
    void apply(const std::string &m) { ASSERT_TRUE(g->apply(m)) << m; }
    bool lit(int k) const { return ops.key_lit(g->ui, k); }
};

TEST_F(SoloInput, CellFirstAndPencilHighlights) {
    start("3x3", puzzle);
    EXPECT_EQ(send(0, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(key('5'), "R0,0,5");
    EXPECT_EQ(key('5'), "ui");  // the highlight went: the key now selects
    EXPECT_TRUE(lit('5'));
    EXPECT_EQ(key('5'), "ui");
    EXPECT_FALSE(lit('5'));
    // A given cell cannot be highlighted nor changed.
    EXPECT_EQ(send(2, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(key('4'), "ui");
    EXPECT_EQ(key('4'), "ui");
    // A long press highlights for pencil marks, which the keys toggle; the
    // highlight stays until a digit lands in the cell.
    EXPECT_EQ(send(1, 0, INPUT_PRESS_SECONDARY), "ui");
    EXPECT_EQ(key('7'), "P1,0,7");
    EXPECT_EQ(key(8), "R1,0,0");
    EXPECT_EQ(key('7'), "P1,0,7");
    apply("R1,0,6");
    EXPECT_EQ(key('7'), "ui");  // hidden by ui_after_change: selects 7
    EXPECT_EQ(key('+'), "+");
    EXPECT_EQ(key('-'), "-");
    EXPECT_EQ(key('M'), "M");
    EXPECT_EQ(key('Z'), "null");
}

TEST_F(SoloInput, DigitFirstEntry) {
    start("3x3", puzzle);
    EXPECT_EQ(key('4'), "ui");
    EXPECT_EQ(send(0, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(send(0, 0, INPUT_RELEASE_PRIMARY), "R0,0,4");
    EXPECT_EQ(send(2, 0, INPUT_RELEASE_PRIMARY), "null");  // a given
    EXPECT_EQ(send(4, 0, INPUT_PRESS_PRIMARY, true), "R4,0,4");
    EXPECT_EQ(send(5, 0, INPUT_PRESS_SECONDARY), "P5,0,4");
    // A drag between press and release places nothing.
    EXPECT_EQ(send(6, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(send(6, 0, INPUT_DRAG_PRIMARY), "null");
    EXPECT_EQ(send(6, 0, INPUT_RELEASE_PRIMARY), "null");
    EXPECT_EQ(key(8), "ui");  // clear selected instead of 4
    EXPECT_TRUE(lit(8));
    EXPECT_EQ(send(7, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(send(7, 0, INPUT_RELEASE_PRIMARY), "R7,0,0");
    // Outside the grid a press drops the selection.
    EXPECT_EQ(g->input(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(lit(8));
}

TEST_F(SoloInput, ManualEntryUsesFixingMovesAndEndsWithY) {
    start("3x3y", "zzzc");
    EXPECT_EQ(send(0, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(key('9'), "F0,0,9");
    EXPECT_EQ(send(0, 0, INPUT_PRESS_SECONDARY), "null");
    EXPECT_EQ(key('+'), "Y");
    EXPECT_EQ(key('-'), "Y");
}

TEST_F(SoloInput, NoTileNoPointing) {
    start("3x3", puzzle);
    ops.view_set_tile(g->drawn.cv, g->view, g->p, 0);
    EXPECT_EQ(send(0, 0, INPUT_PRESS_PRIMARY), "null");
    EXPECT_EQ(key('3'), "ui");
}

TEST(SoloKeys, DigitsClearAndMarks) {
    for (const char *params : {"3x3", "2x2", "6j"}) {
        puzzle_params *p = ops.params_default();
        ops.params_parse(p, params);
        int n = 0;
        key_binding *keys = ops.key_list(p, &n);
        const int cr = solo_P(p)->c * solo_P(p)->r;
        ASSERT_EQ(n, cr + 3);
        for (int i = 0; i < cr; i++) EXPECT_EQ(keys[i].button, '1' + i);
        EXPECT_EQ(keys[cr].button, 8);
        EXPECT_EQ(keys[cr + 1].button, '+');
        EXPECT_EQ(keys[cr + 2].button, '-');
        for (int i = 0; i < n; i++) EXPECT_EQ(keys[i].label, nullptr);
        safe_free(keys);
        ops.params_free(p);
    }
}

// ---- Drawing ----

// The fill rectangles drawn in colour `colour`.
std::vector<std::vector<int>> fills(const recording_drawing &rec, int colour) {
    std::vector<std::vector<int>> out;
    for (const drawn_call &c : rec.calls)
        if (c.op == "fill_rect" && c.args[4] == colour) out.push_back(c.args);
    return out;
}

TEST(SoloDrawing, ClashesShowWhiteOnDark) {
    played g("3x3adt");
    // Find two empty cells of row 0 and give both the same digit.
    std::vector<int> empty;
    for (int x = 0; x < 9; x++)
        if (!g.st()->grid[x]) empty.push_back(x);
    ASSERT_GE(empty.size(), 2u);
    g.type(empty[0], 0, 1);
    g.type(empty[1], 0, 1);
    g.rec.calls.clear();
    controller_redraw_all(g.c);
    int white_ones = 0;
    for (const drawn_call &c : g.rec.calls)
        if (c.op == "text" && c.text == "1" && c.args[5] == 9) white_ones++;
    // Every 1 in row 0 clashes now, the given ones too.
    EXPECT_GE(white_ones, 2);
    EXPECT_GE(fills(g.rec, 8).size(), 2u);
}

// A position drawn straight through the table onto a recording canvas.
struct drawn_position : played_game {
    drawn_position(const char *params, const std::string &desc)
        : played_game(solo, params, desc.c_str(), 0) {}
    void apply(const char *m) { ASSERT_TRUE(play(m)) << m; }
    // A first redraw with a fresh view at tile t.
    void redraw(int t) {
        ops.view_free(drawn.cv, view);
        view = ops.view_create(drawn.cv, s);
        tile = t;
        ops.view_set_tile(drawn.cv, view, p, t);
        played_game::redraw();
    }
};

TEST(SoloDrawing, BlockLinesWidenWithTheTile) {
    for (int t : {48, 63, 64, 96}) {
        drawn_position d("3x3", "zzzc");
        d.redraw(t);
        // Fill rectangles of row 0, left to right.
        const int g = std::max(1, t / 32), top = t / 2 + 1 + g;
        std::vector<std::vector<int>> row;
        for (const auto &f : fills(d.drawn.rec, 0))
            if (f[1] == top) row.push_back(f);
        std::sort(row.begin(), row.end());
        ASSERT_EQ(row.size(), 9u) << t;
        EXPECT_EQ(row[1][0] - (row[0][0] + row[0][2]), 1) << t;          // inside a block
        EXPECT_EQ(row[3][0] - (row[2][0] + row[2][2]), 2 * g + 1) << t;  // between blocks
        EXPECT_EQ(2 * g + 1, t >= 64 ? 2 * (t / 32) + 1 : 3);
        int w, h;
        ops.size_for_tile(d.p, t, &w, &h);
        EXPECT_EQ(w, 9 * t + 2 * (t / 2) + 1);
        EXPECT_EQ(d.drawn.rec.first_outside(w, h), "") << t;
    }
}

TEST(SoloDrawing, EveryTileSizeDrawsMarksSafely) {
    // Down to tiles too small for any pencil mark, killer or not.
    for (const char *params : {"3x3", "2x3kadt", "9jxdt"}) {
        drawn_position d(params, generate_desc(ops, params, "tiles"));
        d.apply("M");
        for (int t = 2; t <= 40; t++) {
            d.redraw(t);
            int w, h;
            ops.size_for_tile(d.p, t, &w, &h);
            EXPECT_EQ(d.drawn.rec.first_outside(w, h), "") << params << " tile " << t;
        }
        d.redraw(1);
    }
}

TEST(SoloDrawing, KillerCageWithWrongSumTurnsWhite) {
    played g("2x3kadt");
    // All 1s: two or more cells of one cage never add up to its sum.
    const solo_blocks *k = g.st()->cages;
    int sum = 0;
    for (int i = 0; i < k->nr_squares[0]; i++) {
        const int cell = k->blocks[0][i];
        sum = std::max(sum, g.st()->sums[cell]);
        g.type(cell % 6, cell / 6, 1);
    }
    EXPECT_EQ(solo_cage_sum_ok(g.st(), 0), 0);
    g.rec.calls.clear();
    controller_redraw_all(g.c);
    bool white_sum = false;
    for (const drawn_call &c : g.rec.calls)
        if (c.op == "text" && c.text == std::to_string(sum) && c.args[5] == 9) white_sum = true;
    EXPECT_TRUE(white_sum);
}

TEST(SoloDrawing, GreyColours) {
    int n = 0;
    float *c = ops.colour_table(nullptr, &n);
    ASSERT_EQ(n, 12);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(c[3 * i], c[3 * i + 1]);
        EXPECT_EQ(c[3 * i], c[3 * i + 2]);
    }
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[3 * 8], 0.25f);  // clash background, under white digits
    EXPECT_EQ(c[3 * 9], 1.0f);
    safe_free(c);
}

}  // namespace
