#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/unruly.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/params_expect.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = unruly;
const int T = 32;

const unruly_state *us(const puzzle_state *s) { return reinterpret_cast<const unruly_state *>(s); }

// A 6 x 6 grid that keeps every rule in unique mode, and one that keeps
// them all but has rows 2 and 5 equal; they differ in four cells of rows 3
// and 5.  "1" is dark, "0" light.
const char UNIQUE_GRID[] = "001011" "001101" "110010" "010011" "101100" "110100";
const char EQUAL_ROWS[] = "001011" "001101" "110010" "010101" "101100" "110010";
// Given cells: (0, 0) light and (1, 2) dark, both alike in the two grids.
const char TWO_GIVENS[] = "aMw";
// No given cell on a 6 x 6 grid.
const char NO_GIVENS[] = "zl";

struct game : played_game {
    game(const char *params, const char *desc) : played_game(unruly, params, desc, T) {}
    const unruly_state *st() const { return us(s); }
    // One character per cell: '1' dark, '0' light, '-' empty.
    std::string cells() const {
        std::string out;
        for (int i = 0; i < st()->w * st()->h; i++)
            out += st()->cells[i] == UNRULY_DARK ? '1' : st()->cells[i] == UNRULY_LIGHT ? '0' : '-';
        return out;
    }
    std::string press(int x, int y, int button) {
        return input(16 + x * T + T / 2, 16 + y * T + T / 2, button);
    }
};

// The level a description needs: the cells the solver leaves at each
// level judged by the line counts.
int counts_after(const char *params, const char *desc, int level) {
    game g(params, desc);
    unruly_state *s = reinterpret_cast<unruly_state *>(g.s);
    unruly_counts *c = unruly_counts_new(s);
    unruly_solve(s, c, level);
    const int r = unruly_check_counts(s, c, nullptr);
    unruly_counts_free(c);
    return r;
}

const char *const PRESETS[] = {"6x6de", "6x6dn", "6x6udt", "8x8udt", "10x10udt", "12x12udt"};

// ---------------------------------------------------------------------------
// Parameters

TEST(UnrulyParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"8x8udt", "8x8udt", "8x8u", nullptr, nullptr},
        {"6x6de", "6x6de", "6x6", nullptr, nullptr},
        {"10", "10x10dt", "10x10", nullptr, nullptr},  // unique cleared, difficulty kept
        {"10u", "10x10udt", "10x10u", nullptr, nullptr},
        {"6x14udn", "6x14udn", "6x14u", nullptr, nullptr},
        {"14x6udn", "14x6udn", "14x6u", nullptr, nullptr},
        {"6x16u", "6x16udt", "6x16u",
         "Puzzle is too tall for unique-rows mode", "Puzzle is too tall for unique-rows mode"},
        {"16x6u", "16x6udt", "16x6u",
         "Puzzle is too long for unique-rows mode", "Puzzle is too long for unique-rows mode"},
        {"6x16dt", "6x16dt", "6x16", nullptr, nullptr},
        {"8x8ude", "8x8ude", "8x8u",
         "Unique rows aren't used for easy puzzles", "Unique rows aren't used for easy puzzles"},
        {"7x8", "7x8dt", "7x8",
         "Width and height must both be even", "Width and height must both be even"},
        {"8x9", "8x9dt", "8x9",
         "Width and height must both be even", "Width and height must both be even"},
        {"4x8", "4x8dt", "4x8",
         "Width and height must be at least 6", "Width and height must be at least 6"},
        {"18x8", "18x8dt", "18x8",
         "Width and height must be at most 16", "Width and height must be at most 16"},
        {"-2x8", "-2x-2dt", "-2x-2",
         "Width and height must be at least 6", "Width and height must be at least 6"},
        // An unknown letter, or none, reads as difficulty 4; it is written
        // as a bare "d", which reads back the same.
        {"10x10dx", "10x10d", "10x10", "Unknown difficulty rating", "Unknown difficulty rating"},
        {"10x10d", "10x10d", "10x10", "Unknown difficulty rating", "Unknown difficulty rating"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(UnrulyParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"6x6 Easy", "6x6de"},
                         {"6x6 Normal", "6x6dn"},
                         {"6x6 Tricky, uniq", "6x6udt"},
                         {"8x8 Tricky, uniq", "8x8udt"},
                         {"10x10 Tricky, uniq", "10x10udt"},
                         {"12x12 Tricky, uniq", "12x12udt"}});

    puzzle_params *p = parse_params(ops, "10x12udn");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].text, "10");
    EXPECT_STREQ(form[1].text, "12");
    EXPECT_STREQ(form[2].name, "Unique rows and columns");
    EXPECT_EQ(form[2].type, OPT_TOGGLE);
    EXPECT_TRUE(option_toggle(form[2]));
    EXPECT_STREQ(form[3].text, ":Easy:Normal:Tricky");
    EXPECT_EQ(form[3].value, 1);
    EXPECT_EQ(form[4].type, OPT_END);
    option_set_toggle(form[2], false);
    form[3].value = 2;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "10x12dt");
    ops.params_free(q);
    form[3].value = 3;
    q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "10x12d");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(UnrulyDesc, CheckAndRead) {
    struct row {
        const char *desc, *error;
    };
    const std::string many(100000, 'z');
    const row rows[] = {
        {"aZJa", nullptr},  // light at 0, dark at 35, and the end
        {"aZJA", nullptr},  // the letter for the end may be of either case
        {"zl", nullptr},
        {"aZJ", "Description too short"},
        {"", "Description too short"},
        {"aZJb", "Description too long"},
        {many.c_str(), "Description too long"},
        {"aZJa!", "Description contains invalid characters"},
        {"a1ZJa", "Description contains invalid characters"},
    };
    puzzle_params *p = parse_params(ops, "6x6dn");
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc).substr(0, 20));
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
    }
    ops.params_free(p);

    game g("6x6dn", "aZJa");
    EXPECT_EQ(g.cells(), "0" + std::string(34, '-') + "1");
    EXPECT_EQ(g.st()->given->cells[0], 1);
    EXPECT_EQ(g.st()->given->cells[35], 1);
    EXPECT_EQ(g.st()->given->cells[1], 0);
}

// ---------------------------------------------------------------------------
// Moves and checks

TEST(UnrulyMoves, PlacementsApplyOrAreRefused) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"P1,1,0", true},  {"P0,5,5", true},  {"P-,1,0", true},   {"P0,0,0", false},  // given
        {"P1,6,0", false}, {"P1,-1,0", false}, {"P2,1,0", false}, {"P1,1", false},
        {"P1", false},     {"P", false},      {"Q1,1,0", false},  {"", false},
        {"p1,1,0", false}, {"P1;1,0", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("6x6dn", TWO_GIVENS);
        EXPECT_EQ(g.play(r.move), r.applies);
    }
    game g("6x6dn", TWO_GIVENS);
    ASSERT_TRUE(g.play("P1,1,0"));
    EXPECT_EQ(g.cells().substr(0, 2), "01");
}

TEST(UnrulyMoves, SolveMovesAreCheckedLikeAnyOther) {
    const std::string full = std::string("S") + UNIQUE_GRID;
    struct row {
        std::string move;
        bool applies, completed;
    };
    const row rows[] = {
        {full, true, true},
        {full + "trailing", true, true},
        {full.substr(0, 36), false, false},  // a cell short
        {"S" + std::string(35, '0') + "2", false, false},
        // A grid of 0s and 1s that breaks the rules is no solution, even in
        // a solve move.
        {"S" + std::string(36, '0'), true, false},
        {std::string("S") + EQUAL_ROWS, true, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("6x6udt", TWO_GIVENS);
        ASSERT_EQ(g.play(r.move), r.applies);
        if (!r.applies) continue;
        EXPECT_EQ(g.st()->auto_solved, 1);
        EXPECT_EQ(g.st()->completed, r.completed);
        EXPECT_EQ(ops.outcome(g.s), r.completed ? 1 : 0);
        g.redraw();
        EXPECT_EQ(g.status(), r.completed ? "Auto-solved." : "");
    }
    // Outside unique mode equal rows are allowed.
    game g("6x6dt", TWO_GIVENS);
    ASSERT_TRUE(g.play(std::string("S") + EQUAL_ROWS));
    EXPECT_EQ(g.st()->completed, 1);
}

TEST(UnrulyCheck, RunsCountsAndEqualLines) {
    game g("6x6udt", NO_GIVENS);
    // A run of three dark cells in row 0, and four dark cells in row 1.
    for (const char *m : {"P1,0,0", "P1,1,0", "P1,2,0", "P1,0,1", "P1,1,1", "P1,3,1", "P1,4,1"})
        ASSERT_TRUE(g.play(m));
    std::vector<int> marks(36, 0);
    EXPECT_EQ(unruly_check_patterns(g.st(), marks.data()), -1);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 3);
    EXPECT_EQ(marks[2], 2);
    EXPECT_EQ(marks[3], 0);
    std::vector<unsigned char> lines(24, 0);
    EXPECT_EQ(unruly_check_counts(g.st(), nullptr, lines.data()), -1);
    EXPECT_EQ(lines[1], 1);  // row 1: too many dark
    EXPECT_EQ(lines[0], 0);
    EXPECT_EQ(g.st()->completed, 0);

    // Equal rows are marked across both rows in unique mode only.
    game e("6x6udt", TWO_GIVENS);
    ASSERT_TRUE(e.play(std::string("S") + EQUAL_ROWS));
    std::fill(marks.begin(), marks.end(), 0);
    EXPECT_EQ(unruly_check_patterns(e.st(), marks.data()), -1);
    for (int i = 0; i < 36; i++) EXPECT_EQ(marks[i], i / 6 == 2 || i / 6 == 5 ? 32 : 0) << i;
    EXPECT_EQ(unruly_check_counts(e.st(), nullptr, nullptr), 0);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(UnrulySolve, Rules) {
    struct row {
        const char *desc;
        int cell;  // that the solver at Easy level makes light
    };
    const row rows[] = {
        {"AAzj", 2},     // dark, dark, empty
        {"ABzi", 1},     // dark, empty, dark
        {"AaAaAzg", 5},  // three dark and two light: the last cell
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game g("6x6de", r.desc);
        unruly_state *s = reinterpret_cast<unruly_state *>(g.s);
        unruly_counts *c = unruly_counts_new(s);
        EXPECT_EQ(unruly_solve(s, c, 0), 0);
        EXPECT_EQ(s->cells[r.cell], UNRULY_LIGHT);
        unruly_counts_free(c);
    }
    // Nothing to deduce on an empty grid.
    game g("6x6de", NO_GIVENS);
    unruly_state *s = reinterpret_cast<unruly_state *>(g.s);
    unruly_counts *c = unruly_counts_new(s);
    EXPECT_EQ(unruly_solve(s, c, 2), -1);
    unruly_counts_free(c);
}

TEST(UnrulyGenerate, GamesNeedTheirLevel) {
    for (const char *params : PRESETS) {
        for (const char *seed : {"1", "tessivane", "7"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed);
            const char last = params[std::strlen(params) - 1];
            const int level = last == 'e' ? 0 : last == 'n' ? 1 : 2;
            EXPECT_EQ(counts_after(params, desc.c_str(), level), 0);
            if (level > 0) {
                EXPECT_EQ(counts_after(params, desc.c_str(), level - 1), 1);
            }
            // The solve move keeps every rule.
            game g(params, desc.c_str());
            const char *error;
            ASSERT_TRUE(g.play(g.solve(&error)));
            EXPECT_EQ(g.st()->completed, 1);
        }
    }
}

TEST(UnrulySolve, SolveMoveErrors) {
    // Two dark givens with a dark between them cannot be finished.
    game bad("6x6dt", "AAAzi");
    const char *error;
    EXPECT_EQ(bad.solve(&error), "(null)");
    EXPECT_STREQ(error, "Puzzle is invalid.");
    // No givens: the rules find nothing.
    game open("6x6dt", NO_GIVENS);
    EXPECT_EQ(open.solve(&error), "(null)");
    EXPECT_STREQ(error, "No solution found.");
}

// ---------------------------------------------------------------------------
// Interface

TEST(UnrulyInterface, PressesAndKeys) {
    game g("6x6dt", TWO_GIVENS);
    // A tap steps empty, dark, light, empty; a long tap goes the other way.
    const char *taps[] = {"P1,1,0", "P0,1,0", "P-,1,0"};
    for (const char *m : taps) {
        EXPECT_EQ(g.press(1, 0, INPUT_PRESS_PRIMARY), m);
        ASSERT_TRUE(g.apply(m));
    }
    const char *long_taps[] = {"P0,1,0", "P1,1,0", "P-,1,0"};
    for (const char *m : long_taps) {
        EXPECT_EQ(g.press(1, 0, INPUT_PRESS_SECONDARY | INPUT_MOD_1), m);
        ASSERT_TRUE(g.apply(m));
    }
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_MIDDLE), "(null)");  // already empty
    EXPECT_EQ(g.press(0, 0, INPUT_PRESS_PRIMARY), "(null)");  // given
    EXPECT_EQ(g.press(1, 2, INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(15, 40, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(16 + 6 * T, 40, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(16 + 6 * T - 1, 16 + 6 * T - 1, INPUT_PRESS_PRIMARY), "P1,5,5");
    EXPECT_EQ(g.input(40, 40, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(40, 40, INPUT_RELEASE_PRIMARY), "(null)");

    // Keys act on the cursor only while it shows; it stops at the edges.
    EXPECT_EQ(g.key('1'), "(null)");
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('1'), "(null)");  // (0, 0) is given
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('1'), "P1,1,0");
    EXPECT_EQ(g.key('0'), "P0,1,0");
    EXPECT_EQ(g.key('2'), "P0,1,0");
    EXPECT_EQ(g.key(8), "(null)");
    EXPECT_EQ(g.key(INPUT_SELECT), "P1,1,0");
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "P0,1,0");
    EXPECT_EQ(g.key('3'), "(null)");
    ASSERT_TRUE(g.apply("P1,1,0"));
    EXPECT_EQ(g.key(8), "P-,1,0");
    // A press hides the cursor again.
    g.press(3, 3, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.key('1'), "(null)");

    // Before the view has a tile size, presses find no cell.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(40, 40, INPUT_PRESS_PRIMARY), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<std::vector<int>> of_colour(const game &g, const char *op, int colour, size_t arg) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &a : g.calls(op))
        if (a.size() > arg && a[arg] == colour) out.push_back(a);
    return out;
}

TEST(UnrulyDrawing, GivenCellsRunsCountsAndBars) {
    game g("6x6udt", TWO_GIVENS);
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 7 * T);
    EXPECT_EQ(h, 7 * T);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.calls("set_clip").size(), 36u);
    // The frame, then each cell; the given ones raised by two bevels.
    EXPECT_EQ(g.calls("fill_rect")[0], (std::vector<int>{13, 13, 197, 197, 1}));
    const auto polygons = g.calls("polygon");
    ASSERT_EQ(polygons.size(), 4u);
    EXPECT_EQ(polygons[0],
              (std::vector<int>{21, 21, 43, 21, 41, 23, 23, 23, 23, 41, 21, 43, 5, 5}));
    EXPECT_EQ(polygons[1].back(), 4);
    EXPECT_EQ(polygons[2].back(), 8);  // the dark given's upper bevel
    EXPECT_EQ(polygons[3].back(), 7);

    // Three dark cells in a row: one frame around all three, the middle
    // box reaching half a tile into both neighbours.
    for (const char *m : {"P1,2,1", "P1,3,1", "P1,4,1"}) ASSERT_TRUE(g.apply(m));
    g.redraw();
    const auto bars = of_colour(g, "fill_rect", 10, 4);
    ASSERT_EQ(bars.size(), 12u);
    const int X = 16 + 2 * T, Y = 16 + T;
    EXPECT_EQ(bars[0], (std::vector<int>{X + 1, Y + 1, 47 - 2, 3, 10}));       // first cell
    EXPECT_EQ(bars[4], (std::vector<int>{X + T - 16 + 1, Y + 1, 63 - 2, 3, 10}));  // middle
    EXPECT_EQ(bars[11], (std::vector<int>{X + 2 * T + 31 - 1 - 3, Y + 1, 3, 29, 10}));

    // Four dark cells in a row of six: "!" on each of them.
    game f("6x6dt", NO_GIVENS);
    for (const char *m : {"P1,0,0", "P1,1,0", "P1,3,0", "P1,4,0"}) ASSERT_TRUE(f.apply(m));
    f.redraw();
    const auto marks = f.texts();
    EXPECT_EQ(marks, (std::vector<std::string>{"!", "!", "!", "!"}));
    for (const std::vector<int> &t : f.calls("text")) {
        EXPECT_EQ(t[3], 16);
        EXPECT_EQ(t[5], 10);
    }

    // Equal rows in unique mode: a bar through every cell of both.
    game e("6x6udt", TWO_GIVENS);
    ASSERT_TRUE(e.apply(std::string("S") + EQUAL_ROWS));
    e.redraw();
    const auto equal = of_colour(e, "fill_rect", 10, 4);
    ASSERT_EQ(equal.size(), 12u);
    EXPECT_EQ(equal[0], (std::vector<int>{16, 16 + 2 * T + 16 - 2, T, 4, 10}));
    EXPECT_EQ(e.status(), "");

    // The cursor: four black bars inside its cell.
    e.key(INPUT_CURSOR_DOWN);
    e.redraw();
    EXPECT_EQ(of_colour(e, "fill_rect", 9, 4).size(), 4u);
}

// ---------------------------------------------------------------------------
// Through the controller

struct UnrulyGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void SetUp() override {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        ASSERT_EQ(controller_apply_game_ref(c, "6x6udt"), nullptr);
        controller_new_game(c);
        std::string ref = std::string("6x6udt:") + TWO_GIVENS;
        option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                                {nullptr, OPT_END, nullptr, 0}};
        ASSERT_EQ(controller_apply_form(c, FORM_GAME_REF, items), nullptr);
        controller_new_game(c);
        ASSERT_STREQ(controller_desc(c), TWO_GIVENS);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    static void touch(controller *d, int tile, int i, bool long_tap) {
        const int b = tile / 2, x = b + (i % 6) * tile + tile / 2,
                  y = b + (i / 6) * tile + tile / 2;
        const int press = long_tap ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(d, x, y, press, false);
        controller_handle_input(d, x, y, press + 6, false);
    }
    const unruly_state *state() const { return us(controller_current_state(c)); }
    // The cells shown with a bar across them at the last redraw.
    std::vector<int> barred_rows() const {
        std::vector<int> rows;
        for (const drawn_call &d : rec.calls)
            if (d.op == "fill_rect" && d.args[4] == 10 && d.args[2] == tile)
                rows.push_back((d.args[1] - tile / 2) / tile);
        return rows;
    }
};

TEST_F(UnrulyGame, EqualRowsThenTheSolutionAcrossSaveAndReload) {
    // A full grid with rows 2 and 5 equal, entered with taps (dark) and
    // long taps (light).
    for (int i = 0; i < 36; i++) {
        if (state()->given->cells[i]) continue;
        rec.calls.clear();
        touch(c, tile, i, EQUAL_ROWS[i] == '0');
    }
    EXPECT_EQ(controller_history_count(c), 35);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(std::string(controller_last_status(c)), "");
    // Both rows are marked: the last cell entered completed row 5, so rows
    // 2 and 5 were drawn again with their bars.
    std::vector<int> rows = barred_rows();
    EXPECT_EQ(rows, (std::vector<int>{2, 2, 2, 2, 2, 2, 5, 5, 5, 5, 5, 5}));

    // The four cells where the solution differs.
    touch(c, tile, 3 * 6 + 3, false);  // dark to light
    touch(c, tile, 3 * 6 + 4, true);   // light to dark
    touch(c, tile, 5 * 6 + 3, true);
    touch(c, tile, 5 * 6 + 4, false);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(std::string(controller_last_status(c)), "COMPLETED!");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(state()->cells), 36),
              [] {
                  std::string g;
                  for (const char *p = UNIQUE_GRID; *p; p++) g += *p == '1' ? '\1' : '\2';
                  return g;
              }());

    // A press on a given cell makes no move, before and after a round trip
    // of the saved game.
    const int count = controller_history_count(c);
    touch(c, tile, 0, false);
    touch(c, tile, 13, true);
    EXPECT_EQ(controller_history_count(c), count);
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    int w = 600, h = 800;
    controller_fit_size(d, &w, &h, false);
    controller_redraw(d);
    touch(d, tile, 0, false);
    touch(d, tile, 13, true);
    EXPECT_EQ(controller_history_count(d), count);
    EXPECT_EQ(controller_outcome(d), 1);

    // Undo to the start and redo to the end: every position shares the
    // given cells of the game read back.
    while (controller_history_pos(d) > 1) controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(d), 1);
    EXPECT_EQ(us(controller_current_state(d))->cells[1], UNRULY_EMPTY);
    EXPECT_EQ(us(controller_current_state(d))->given->cells[0], 1);
    while (controller_can_redo(d)) controller_handle_input(d, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_history_pos(d), count);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);

    // The original game too, with the solver's move from the first
    // position at the end.
    while (controller_history_pos(c) > 1) controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(c), 1);
    while (controller_can_redo(c)) controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_outcome(c), 1);
}

}  // namespace
