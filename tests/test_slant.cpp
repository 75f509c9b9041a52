#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/slant.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = slant;
const int T = 32;

const slant_state *st(const puzzle_state *s) { return reinterpret_cast<const slant_state *>(s); }

struct game : played_game {
    game(const char *params, const char *desc) : played_game(slant, params, desc, T) {}
    const slant_state *state() const { return st(s); }
    // One character per square: '\', '/' or '.'.
    std::string grid() const {
        std::string out;
        for (int i = 0; i < state()->w * state()->h; i++)
            out += state()->diagonals[i] < 0 ? '\\' : state()->diagonals[i] > 0 ? '/' : '.';
        return out;
    }
    std::string press(int x, int y, int button) {
        return input((x + 1) * T + T / 2, (y + 1) * T + T / 2, button);
    }
    uint8_t error_at(int x, int y) const { return state()->errors[x + (state()->w + 1) * y]; }
};

// The clues of a description as a text of one character per point, '.'
// for none, and the solver's verdict on them.
int solve_clues(int w, int h, const std::string &clues, int level, std::string *grid = nullptr) {
    std::vector<int8_t> c(clues.size()), d(static_cast<size_t>(w * h));
    for (size_t i = 0; i < clues.size(); i++) c[i] = clues[i] == '.' ? -1 : clues[i] - '0';
    slant_scratch *sc = slant_scratch_new(w, h);
    const int r = slant_solve(w, h, c.data(), d.data(), sc, level);
    slant_scratch_free(sc);
    if (grid) {
        grid->clear();
        for (int8_t v : d) *grid += v < 0 ? '\\' : v > 0 ? '/' : '.';
    }
    return r;
}

// A 4 x 4 Easy game with its solution.
const char GAME[] = "e0a2a1b1a20a221a1a1a";
const char SOLUTION[] = "\\/\\\\//\\\\\\///////";

// ---------------------------------------------------------------------------
// Parameters

TEST(SlantParams, ParseFormatAndCheck) {
    const char *small = "Width and height must both be at least two";
    const char *large = "Width times height must be at most 4900";
    const params_expected rows[] = {
        {"8x8dh", "8x8dh", "8x8", nullptr, nullptr},
        {"5", "5x5de", "5x5", nullptr, nullptr},         // the default's difficulty kept
        {"5x5dq", "5x5de", "5x5", nullptr, nullptr},     // an unknown letter keeps it too
        {"7x3dh", "7x3dh", "7x3", nullptr, nullptr},
        {"1x5", "1x5de", "1x5", small, small},
        {"5x1dh", "5x1dh", "5x1", small, small},
        {"-3x5", "-3x-3de", "-3x-3", small, small},
        {"70x70dh", "70x70dh", "70x70", nullptr, nullptr},
        {"2x2450dh", "2x2450dh", "2x2450", nullptr, nullptr},
        {"71x70dh", "71x70dh", "71x70", large, large},
        {"2x2451", "2x2451de", "2x2451", large, large},
        // Sides whose product, or the points and tiles they need, would
        // not fit an int.
        {"100000x100000", "100000x100000de", "100000x100000", large, large},
        {"2147483647x2", "2147483647x2de", "2147483647x2", large, large},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(SlantParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"5x5 Easy", "5x5de"},
                         {"5x5 Hard", "5x5dh"},
                         {"8x8 Easy", "8x8de"},
                         {"8x8 Hard", "8x8dh"},
                         {"10x10 Easy", "10x10de"},
                         {"10x10 Hard", "10x10dh"},
                         {"12x12 Easy", "12x12de"},
                         {"12x12 Hard", "12x12dh"}});
    puzzle_params *p = parse_params(ops, "7x9dh");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, "9");
    EXPECT_STREQ(form[2].name, "Difficulty");
    EXPECT_STREQ(form[2].text, ":Easy:Hard");
    EXPECT_EQ(form[2].value, 1);
    EXPECT_EQ(form[3].type, OPT_END);
    form[2].value = 0;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "7x9de");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions and moves

TEST(SlantDesc, CountsThePoints) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string many(100000, 'z');
    const row rows[] = {
        {"2x2", "a1g", nullptr},
        {"2x2", "a1f", "Not enough data to fill grid"},
        {"2x2", "b1g", "Too much data to fit in grid"},
        {"2x2", "5h", "Invalid character in game description"},
        {"2x2", "a1g,", "Invalid character in game description"},
        {"2x2", "", "Not enough data to fill grid"},
        {"2x2", "432101234", nullptr},
        {"2x2", many.c_str(), "Too much data to fit in grid"},
        {"3x2", "l", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.params);
        const char *err = ops.desc_check(p, r.desc);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    game g("2x2", "432101234");
    const int8_t want[9] = {4, 3, 2, 1, 0, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(g.state()->clues->clues, want, 9), 0);
    game h("2x2", "a1g");
    EXPECT_EQ(h.state()->clues->clues[0], -1);
    EXPECT_EQ(h.state()->clues->clues[1], 1);
    EXPECT_EQ(h.state()->clues->clues[8], -1);
}

TEST(SlantMoves, RecordsApplyOrTheWholeMoveIsRefused) {
    game g("2x2", "i");
    EXPECT_TRUE(g.apply("\\0,0;/1,0"));
    EXPECT_EQ(g.grid(), "\\/..");
    EXPECT_TRUE(g.apply("C0,0;\\1,1;"));
    EXPECT_EQ(g.grid(), "./.\\");
    for (const char *bad : {"\\0,0;X1,0", "\\0,0,", "\\2,0", "/0,-1", "\\0", "\\0,", "", ";",
                            "S\\0,0", "\\0,0;;/1,1", "/99999999999,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(g.apply(bad));
        EXPECT_EQ(g.grid(), "./.\\");
    }
    EXPECT_TRUE(g.apply("S"));
    EXPECT_TRUE(g.state()->auto_solved);
    EXPECT_TRUE(g.apply("C1,0"));
    EXPECT_FALSE(g.state()->auto_solved);
}

TEST(SlantCheck, LoopsAndClues) {
    // A diamond round the centre point: all four squares are on the loop,
    // and the grid is full yet not complete.
    game g("2x2", "i");
    ASSERT_TRUE(g.apply("/0,0;\\1,0;\\0,1;/1,1"));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) EXPECT_EQ(g.error_at(x, y), SLANT_ERR_LOOP) << x << "," << y;
    EXPECT_FALSE(g.state()->completed);
    // Breaking it clears the marks and completes the grid.
    ASSERT_TRUE(g.apply("/1,0"));
    for (int i = 0; i < 9; i++) EXPECT_EQ(g.state()->errors[i], 0);
    EXPECT_TRUE(g.state()->completed);

    // A 0 clue beside an empty square holds; a diagonal touching it breaks
    // it, and so does a clue that cannot be reached any more.
    game z("2x2", "d0d");
    EXPECT_EQ(z.error_at(1, 1), 0);
    ASSERT_TRUE(z.apply("\\0,0"));
    EXPECT_EQ(z.error_at(1, 1), SLANT_ERR_CLUE);
    ASSERT_TRUE(z.apply("/0,0"));
    EXPECT_EQ(z.error_at(1, 1), 0);
    game four("2x2", "d4d");
    ASSERT_TRUE(four.apply("\\0,0;\\1,0"));  // the square up-right no longer touches
    EXPECT_EQ(four.error_at(1, 1), SLANT_ERR_CLUE);
    // A corner clue of 2 can never be met: three of its squares are off the
    // grid.
    game corner("2x2", "2h");
    EXPECT_EQ(corner.error_at(0, 0), 0);  // not checked before the first move
    ASSERT_TRUE(corner.apply("\\1,1"));
    EXPECT_EQ(corner.error_at(0, 0), SLANT_ERR_CLUE);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(SlantSolve, Deductions) {
    std::string grid;
    // A 4 at the centre of a 2 x 2 grid: every square touches it at once.
    EXPECT_EQ(solve_clues(2, 2, "....4....", 0, &grid), 1);
    EXPECT_EQ(grid, "\\//\\");
    // A 0 on a corner point: its one square takes the diagonal that misses it.
    EXPECT_EQ(solve_clues(2, 2, "0........", 0, &grid), 2);
    EXPECT_EQ(grid, "/...");
    EXPECT_EQ(solve_clues(2, 2, "........0", 0, &grid), 2);
    EXPECT_EQ(grid, ".../");
    // A clue that asks for more than its squares can give.
    EXPECT_EQ(solve_clues(2, 2, "2........", 1), 0);
    EXPECT_EQ(solve_clues(2, 2, "....4...0", 1), 0);
}

TEST(SlantSolve, HardKnowsTwoSquaresBesideAOneHoldOneDiagonal) {
    // The 1 at the top middle point has two squares, side by side, and one
    // of them touches it: at Hard they hold the same diagonal, so exactly
    // one of the centre's two upper squares touches the centre, whose 1 is
    // then used up: its lower squares both miss it.  Easy sees nothing.
    std::string grid;
    EXPECT_EQ(solve_clues(2, 2, ".1..1....", 0, &grid), 2);
    EXPECT_EQ(grid, "....");
    EXPECT_EQ(solve_clues(2, 2, ".1..1....", 1, &grid), 2);
    EXPECT_EQ(grid, "..\\/");
    // The same top pair with a 0 at the top-left corner: Easy fills the
    // corner square and the 1 then fills its neighbour.
    EXPECT_EQ(solve_clues(2, 2, "01.......", 0, &grid), 2);
    EXPECT_EQ(grid, "//..");
}

TEST(SlantGenerate, GamesHoldTheirSolutionAndNeedTheirLevel) {
    for (const char *params : {"5x5de", "5x5dh", "2x2dh", "3x2dh", "2x6dh", "7x4de"}) {
        for (const char *seed : {"1", "2", "slant"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, params, seed, &aux);
            game g(params, desc.c_str());
            const int w = g.state()->w, h = g.state()->h;
            ASSERT_EQ(aux.size(), static_cast<size_t>(w * h));
            std::string clues;
            for (int i = 0; i < (w + 1) * (h + 1); i++) {
                const int c = g.state()->clues->clues[i];
                clues += c < 0 ? '.' : static_cast<char>('0' + c);
            }
            // The aux text is the solution the clues lead to.
            const bool hard = std::strchr(params, 'h') != nullptr;
            std::string grid;
            EXPECT_EQ(solve_clues(w, h, clues, hard ? 1 : 0, &grid), 1);
            EXPECT_EQ(grid, aux);
            if (hard) {
                EXPECT_EQ(solve_clues(w, h, clues, 0), 2);
            }
            // Every clue left is needed.
            for (size_t i = 0; i < clues.size(); i++) {
                if (clues[i] == '.') continue;
                std::string fewer = clues;
                fewer[i] = '.';
                EXPECT_NE(solve_clues(w, h, fewer, hard ? 1 : 0), 1) << "clue " << i;
            }
        }
    }
}

TEST(SlantSolve, SolveMoveTrustsOnlyAWholeSolution) {
    const char *error = nullptr;
    game g("4x4", GAME);
    const std::string good = g.solve(&error, SOLUTION);
    EXPECT_EQ(good.substr(0, 9), "S;\\0,0;/1");
    // Without aux, or with one too short, of other characters, or whose
    // grid is not a solution, the solver answers, with the same grid.
    std::string wrong = SOLUTION;
    wrong[0] = '/';
    for (const char *aux : {static_cast<const char *>(nullptr), "\\/", "\\/\\\\//\\\\\\//////X",
                            wrong.c_str(), "\\/\\\\//\\\\\\////////"}) {
        SCOPED_TRACE(aux ? aux : "(null)");
        EXPECT_EQ(g.solve(&error, aux), good);
    }
    ASSERT_TRUE(g.apply(good));
    EXPECT_TRUE(g.state()->completed);
    EXPECT_TRUE(g.state()->auto_solved);
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");

    // A hand-made "S" that leaves the grid incomplete does not claim it.
    game partly("4x4", GAME);
    ASSERT_TRUE(partly.apply("S;\\0,0"));
    partly.redraw();
    EXPECT_EQ(partly.status(), "");

    game none("2x2", "i");
    EXPECT_EQ(none.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find a unique solution for this puzzle");
    game bad("2x2", "4h");
    EXPECT_EQ(bad.solve(&error), "(null)");
    EXPECT_STREQ(error, "This puzzle is not self-consistent");
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(SlantInput, PressesCycleTheDiagonal) {
    // The tests run with SLANT_SWAP_BUTTONS unset (see SlantSwap below).
    game g("2x2", "i");
    EXPECT_EQ(g.input(T - 1, T - 1, INPUT_PRESS_PRIMARY), "(null)");  // the margin
    EXPECT_EQ(g.input(T, T, INPUT_PRESS_PRIMARY), "\\0,0");
    EXPECT_EQ(g.input(3 * T - 1, 3 * T - 1, INPUT_PRESS_PRIMARY), "\\1,1");
    EXPECT_EQ(g.input(3 * T, T, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(-5, T, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(T, T, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(T, T, INPUT_DRAG_PRIMARY), "(null)");
    // First button: empty, '\', '/', empty; second the other way round.
    EXPECT_EQ(g.act(T, T, INPUT_PRESS_PRIMARY), "\\0,0");
    EXPECT_EQ(g.act(T, T, INPUT_PRESS_PRIMARY), "/0,0");
    EXPECT_EQ(g.act(T, T, INPUT_PRESS_PRIMARY), "C0,0");
    EXPECT_EQ(g.act(T, T, INPUT_PRESS_SECONDARY), "/0,0");
    EXPECT_EQ(g.act(T, T, INPUT_PRESS_SECONDARY), "\\0,0");
    EXPECT_EQ(g.act(T, T, INPUT_PRESS_SECONDARY), "C0,0");
    // A view shrunk to nothing finds no square.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(T, T, INPUT_PRESS_PRIMARY), "(null)");
}

TEST(SlantDrawing, LoopsCluesAndOnlyWhatChanged) {
    game g("2x2", "d1d");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 4 * T + 1);
    EXPECT_EQ(h, 4 * T + 1);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.calls("set_clip").size(), 16u);  // every tile once
    // The clue circle at the centre point is drawn in each of its four
    // tiles, white with a black 1.
    EXPECT_EQ(g.calls("circle").size(), 4u);
    for (const auto &c : g.calls("circle")) {
        EXPECT_EQ(c[0], 2 * T);
        EXPECT_EQ(c[1], 2 * T);
        EXPECT_EQ(c[2], T / 3);
        EXPECT_EQ(c[3], 0);
    }
    EXPECT_EQ(g.texts(), std::vector<std::string>(4, "1"));

    // A diamond: four grey squares; the 1 at its centre can no longer be
    // met (all four squares miss it): grey circle, white digit.
    ASSERT_TRUE(g.apply("/0,0;\\1,0;\\0,1;/1,1"));
    g.redraw();
    EXPECT_EQ(g.status(), "");
    const auto grey = calls_of_colour(g, "fill_rect", 5, 4);
    int squares = 0;
    for (const auto &f : grey) squares += f[2] == T && f[3] == T;
    EXPECT_EQ(squares, 4);
    for (const auto &c : g.calls("circle")) EXPECT_EQ(c[3], 5);
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text") {
            EXPECT_EQ(d.args.back(), 0);
        }
    // Only the grid's tiles and the margin tiles where the diagonals end
    // (right and below) were drawn again.
    EXPECT_EQ(g.calls("set_clip").size(), 8u);

    // Broken again: the loop squares turn light grey, the clue is met.
    ASSERT_TRUE(g.apply("/1,0"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    for (const auto &f : g.calls("fill_rect")) EXPECT_NE(f[4], 5);
    for (const auto &c : g.calls("circle")) EXPECT_EQ(c[3], 0);
    g.redraw();
    EXPECT_TRUE(g.calls("set_clip").empty());
}

// ---------------------------------------------------------------------------
// Through the controller

struct SlantGame : controller_game {
    void SetUp() override { open(ops, "4x4de", GAME); }
    const slant_state *state() const { return st(controller_current_state(c)); }
    void tap(int x, int y, bool long_tap = false) {
        press_at((x + 1) * tile + tile / 2, (y + 1) * tile + tile / 2, long_tap);
    }
    // Taps square (x, y) until it holds diagonal v (-1 '\', +1 '/').
    void set(int x, int y, int v) {
        for (int k = 0; k < 3 && state()->diagonals[x + 4 * y] != v; k++) tap(x, y, v > 0);
    }
    int loop_marks() const {
        int n = 0;
        for (int i = 0; i < 25; i++) n += (state()->errors[i] & SLANT_ERR_LOOP) != 0;
        return n;
    }
};

TEST_F(SlantGame, ALoopMadeAndBrokenOnTheWayToTheEndThenSavedAndReloaded) {
    // The solution's first two rows, then a diamond across rows 2 and 3
    // (the solution has '\' '/' '/' '/' and '/' '/' '/' '/' there).
    for (int i = 0; i < 8; i++) set(i % 4, i / 4, SOLUTION[i] == '\\' ? -1 : 1);
    EXPECT_EQ(loop_marks(), 0);
    set(1, 2, 1);
    set(2, 2, -1);
    set(1, 3, -1);
    set(2, 3, 1);
    EXPECT_EQ(loop_marks(), 4);
    EXPECT_EQ(controller_outcome(c), 0);
    // The loop's squares were drawn grey.
    int grey = 0;
    for (const drawn_call &d : rec.calls)
        if (d.op == "fill_rect" && d.args[4] == 5 && d.args[2] == tile) grey++;
    EXPECT_GE(grey, 4);
    // Breaking it: no square is grey any more.
    set(2, 2, 1);
    EXPECT_EQ(loop_marks(), 0);
    rec.calls.clear();
    controller_redraw_all(c);
    for (const drawn_call &d : rec.calls)
        if (d.op == "fill_rect" && d.args[2] == tile) {
            EXPECT_NE(d.args[4], 5);
        }
    for (int i = 8; i < 16; i++) set(i % 4, i / 4, SOLUTION[i] == '\\' ? -1 : 1);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");

    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_history_pos(d), controller_history_pos(c));
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(std::memcmp(st(controller_current_state(d))->diagonals, state()->diagonals, 16), 0);
    int w = 600, h = 800;
    controller_fit_size(d, &w, &h, false);
    controller_redraw(d);
    EXPECT_STREQ(controller_last_status(d), "COMPLETED!");
    // Back to the loop and forward again, in the copy read back.
    int pos = controller_history_pos(d);
    while (controller_history_pos(d) > 1 &&
           !(st(controller_current_state(d))->errors[1 + 5 * 2] & SLANT_ERR_LOOP))
        controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_TRUE(st(controller_current_state(d))->errors[1 + 5 * 2] & SLANT_ERR_LOOP);
    while (controller_history_pos(d) < pos) controller_handle_input(d, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
}

// SLANT_SWAP_BUTTONS is read at the first press of a run and kept, so each
// setting is tried in a process of its own (a child of this one, which must
// not have pressed anything yet; ctest runs every test alone).
// The diagonal the first tap on an empty square writes, through the
// controller; then the same for a second square after the setting changed.
std::string two_taps(const char *first, const char *second) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_typed_game(c, "2x2de", "i");
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    const int t = controller_tile_size(c);
    std::string out;
    const char *settings[2] = {first, second};
    for (int k = 0; k < 2; k++) {
        if (settings[k])
            setenv("SLANT_SWAP_BUTTONS", settings[k], 1);
        else
            unsetenv("SLANT_SWAP_BUTTONS");
        const int x = (k + 1) * t + t / 2, y = t + t / 2;
        controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
        const int v = st(controller_current_state(c))->diagonals[k];
        out += v < 0 ? '\\' : v > 0 ? '/' : '.';
    }
    controller_destroy(c);
    return out;
}

void expect_taps(const char *first, const char *second, const char *want) {
    if (slant_swap_setting_read())
        GTEST_SKIP() << "the setting was read already: run this test in a process of its own";
    EXPECT_EXIT(std::exit(two_taps(first, second) == want ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(SlantSwap, YesSwapsTheButtonsForTheRun) { expect_taps("yes", nullptr, "//"); }
TEST(SlantSwap, UnsetLeavesThemForTheRun) { expect_taps(nullptr, "Y", "\\\\"); }
TEST(SlantSwap, OtherValuesLeaveThem) { expect_taps("no", "yes", "\\\\"); }

}  // namespace
