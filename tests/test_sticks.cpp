#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/sticks.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/params_expect.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = sticks;
const int T = 32;

sticks_state *st_of(puzzle_state *s) { return reinterpret_cast<sticks_state *>(s); }
const sticks_state *st_of(const puzzle_state *s) {
    return reinterpret_cast<const sticks_state *>(s);
}

struct game : played_game {
    game(const char *params, const char *desc) : played_game(sticks, params, desc, T) {}
    const sticks_state *st() const { return st_of(s); }
    int n() const { return st()->w * st()->h; }
    // One character per cell: '#' black, '-' across, '|' down, '.' empty.
    std::string cells() const {
        std::string out;
        for (int i = 0; i < n(); i++) {
            const int c = st()->cells[i];
            out += c & STICKS_BLACK        ? '#'
                   : c & STICKS_HORIZONTAL ? '-'
                   : c & STICKS_VERTICAL   ? '|'
                                           : '.';
        }
        return out;
    }
    std::string errors() const {
        std::string out;
        for (int i = 0; i < n(); i++) out += st()->cells[i] & STICKS_ERROR ? '1' : '0';
        return out;
    }
    // Pixel centre of cell (x, y).
    static int px(int x) { return T / 2 + x * T + T / 2; }
};

const char *const PRESETS[] = {"5x5b20s2", "7x7b20s2", "10x10b20s2"};

// ---------------------------------------------------------------------------
// Parameters

TEST(SticksParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"7x7b20s2", "7x7b20s2", "7x7", nullptr, nullptr},
        {"12x12", "12x12b20s2", "12x12", nullptr, nullptr},
        {"5", "5x7b20s2", "5x7", nullptr, nullptr},  // the height stays as it was
        {"1x5", "1x5b20s2", "1x5",
         "Width and height must be at least 2", "Width and height must be at least 2"},
        {"13x2", "13x2b20s2", "13x2",
         "Width and height must be at most 12", "Width and height must be at most 12"},
        {"6x4b20s4", "6x4b20s4", "6x4",
         nullptr, "4-fold symmetry is only available with square grids"},
        {"6x6b5", "6x6b5s2", "6x6",
         nullptr, "Percentage of black squares must be between 10% and 80%"},
        {"6x6b90s0", "6x6b90s0", "6x6",
         nullptr, "Percentage of black squares must be between 10% and 80%"},
        {"6x6b20s5", "6x6b20s5", "6x6", nullptr, "Unknown symmetry type"},
        {"6x6b20s-1", "6x6b20s-1", "6x6", nullptr, "Unknown symmetry type"},
        {"6x6b80s4", "6x6b80s4", "6x6", nullptr, nullptr},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    // Parsing a text that names no symmetry into a set with 4-way rotation
    // keeps the set valid for a grid that is not square.
    puzzle_params *p = parse_params(ops, "6x6b20s4");
    ops.params_parse(p, "6x4b20");
    EXPECT_EQ(take_text(ops.params_format(p, true)), "6x4b20s2");
    EXPECT_EQ(take_text(ops.params_format(p, false)), "6x4");
    ops.params_free(p);
}

TEST(SticksParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"5x5", "5x5b20s2"}, {"7x7", "7x7b20s2"}, {"10x10", "10x10b20s2"}});

    puzzle_params *p = parse_params(ops, "9x8b60s3");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[2].name, "% of black squares");
    EXPECT_EQ(form[2].value, 5);
    EXPECT_STREQ(form[3].name, "Symmetry");
    EXPECT_EQ(form[3].value, 3);
    EXPECT_EQ(form[4].type, OPT_END);
    form[2].value = 0;
    form[3].value = 4;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "9x8b10s4");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(SticksDesc, CheckAndRead) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string many(100000, 'z');
    const row rows[] = {
        {"3x2", "aB2c3", nullptr},
        {"3x2", "aB2c", "Description is too short"},
        {"3x2", "", "Description is too short"},
        {"3x2", "aB2c3a", "Description is too long"},
        {"3x2", "aB2c3!", "Description contains invalid characters"},
        {"3x2", "aB2c_3", nullptr},  // "_" stands for no cell
        {"3x2", "BBBBBB", nullptr},
        {"3x2", "B1B2B3B4B5B6", nullptr},
        {"3x2", "1_2_3_4_5_6", nullptr},
        {"3x2", "aB99999999999999999999c3", nullptr},
        {"12x12", many.c_str(), "Description is too long"},
        {"1x2", "b", "Width and height must be at least 2"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 24));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }

    game g("3x2", "aB2c3");
    EXPECT_EQ(g.cells(), ".#....");
    EXPECT_EQ(g.st()->numbers[1], 2);
    EXPECT_EQ(g.st()->numbers[5], 3);
    EXPECT_EQ(g.st()->numbers[0], -1);
    // A number too long for an int is held, not wrapped.
    game big("3x2", "aB99999999999999999999c3");
    EXPECT_EQ(big.st()->numbers[1], 99999);
    // "_" keeps a white number from joining a black cell before it.
    game sep("5x2", "aB_3aBe");
    EXPECT_EQ(sep.cells(), ".#..#.....");
    EXPECT_EQ(sep.st()->numbers[1], -1);
    EXPECT_EQ(sep.st()->numbers[2], 3);
}

// ---------------------------------------------------------------------------
// Moves and the checker

TEST(SticksMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
        const char *cells;
    };
    const row rows[] = {
        {"A0", true, "-#...."},
        {"A0;B2;C0", true, ".#|..."},
        {"B1", true, ".#...."},  // a black cell stays as it is
        {"A0junk;B2", true, "-#|..."},
        {"A0;", true, "-#...."},
        {"S0-1-00", true, "-#|.--"},
        {"S0-1-00junk;A3", true, "-#|---"},  // the rest of an item is passed over
        {"S0-1-0", false, nullptr},
        {"S0-1-02", false, nullptr},
        {"A6", false, nullptr},
        {"A-1", false, nullptr},
        {"A", false, nullptr},
        {"A99999999999", false, nullptr},
        {"D0", false, nullptr},
        {"A0;;B2", false, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("3x2", "aB2c3");
        EXPECT_EQ(g.play(r.move), r.applies);
        EXPECT_EQ(g.cells(), r.applies ? r.cells : ".#....");
    }
    game g("3x2", "aB2c3");
    ASSERT_TRUE(g.play("S0-1-00"));
    EXPECT_EQ(g.st()->auto_solved, 1);
    ASSERT_TRUE(g.play("A3"));
    EXPECT_EQ(g.st()->auto_solved, 0);
}

TEST(SticksCheck, Rules) {
    struct row {
        const char *params, *desc, *move, *errors;
        int result;
    };
    const row rows[] = {
        // A black 0 with a stick across on its left.
        {"3x2", "aB0d", "A0", "010000", 2},
        {"3x2", "aB0d", "B0", "000000", 1},
        // Two numbers joined into one line.
        {"3x2", "2a2c", "A0;A1;A2", "101000", 2},
        // A 3 across between black cells one step left and two steps right
        // can reach only two cells, before the row is filled.
        {"5x2", "aB_3aBe", "A2", "0010000000", 2},
        {"5x2", "aB_3aBe", "B2", "0010000000", 2},  // down: the row below only
        // Full and right: the 2 counts both lines ending against it.
        {"3x2", "aB2c3", "A0;A2;A3;A4;A5", "000000", 0},
        // A line without a number may have any length.
        {"3x2", "f", "A0;A1;A2;B3;B4;B5", "000000", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc) + " " + r.move);
        game g(r.params, r.desc);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(g.errors(), r.errors);
        EXPECT_EQ(g.st()->completed, r.result == 0);
        sticks_state *s = st_of(g.s);
        EXPECT_EQ(sticks_check(s, false), r.result);
    }
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(SticksSolve, SolveMoves) {
    // Solved from the first position.
    const std::string desc = generate_desc(ops, "5x5b20s2", "1");
    game g("5x5b20s2", desc.c_str());
    const char *error;
    const std::string move = g.solve(&error);
    ASSERT_EQ(error, nullptr);
    ASSERT_EQ(move.size(), 26u);
    ASSERT_TRUE(g.play(move));
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(g.st()->auto_solved, 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");

    // A game the solver cannot finish gets no move with empty cells in it.
    game open("2x2", "d");
    EXPECT_EQ(open.solve(&error), "(null)");
    EXPECT_STREQ(error, "No solution found.");
    game bad("2x2", "B5c");
    EXPECT_EQ(bad.solve(&error), "(null)");
    EXPECT_STREQ(error, "Puzzle is invalid.");

    // A solve move that leaves the grid unsolved, as a saved game may hold,
    // is not shown as solved.
    game typed("2x2", "d");
    ASSERT_TRUE(typed.play("S-0-0"));
    EXPECT_EQ(typed.st()->auto_solved, 1);
    EXPECT_EQ(typed.st()->completed, 0);
    typed.redraw();
    EXPECT_EQ(typed.status(), "");
}

// Random sticks with the numbers they give, then random numbers taken away:
// the generator's fast test agrees with the solver on every such game.
TEST(SticksSolve, FastTestAgreesWithTheSolver) {
    rng *r = rng_new("sticks", 6);
    int solved = 0, unsolved = 0;
    for (int trial = 0; trial < 600; trial++) {
        const int w = 2 + rng_below(r, 6), h = 2 + rng_below(r, 6), n = w * h;
        const int black = rng_below(r, 60);
        char params[32];
        std::snprintf(params, sizeof params, "%dx%d", w, h);
        puzzle_params *p = parse_params(ops, params);
        std::string desc;
        for (int i = 0; i < n; i++) desc += rng_below(r, 100) < black ? "B" : "a";
        puzzle_state *ps = ops.state_create(nullptr, p, desc.c_str());
        sticks_state *s = st_of(ps);
        for (int i = 0; i < n; i++)
            if (!(s->cells[i] & STICKS_BLACK))
                s->cells[i] = rng_below(r, 2) ? STICKS_HORIZONTAL : STICKS_VERTICAL;
        // Black cells count the lines ending against them; each line's
        // length goes on one of its cells.
        for (int i = 0; i < n; i++) {
            const int x = i % w, y = i / w, c = s->cells[i];
            if (c & STICKS_BLACK) {
                int k = 0;
                k += x > 0 && (s->cells[i - 1] & STICKS_HORIZONTAL);
                k += x + 1 < w && (s->cells[i + 1] & STICKS_HORIZONTAL);
                k += y > 0 && (s->cells[i - w] & STICKS_VERTICAL);
                k += y + 1 < h && (s->cells[i + w] & STICKS_VERTICAL);
                s->numbers[i] = k;
                continue;
            }
            const bool across = c & STICKS_HORIZONTAL;
            const int step = across ? 1 : w;
            const bool start = across ? (x == 0 || !(s->cells[i - 1] & STICKS_HORIZONTAL))
                                      : (y == 0 || !(s->cells[i - w] & STICKS_VERTICAL));
            if (!start) continue;
            int len = 1;
            while ((across ? x + len < w : y + len < h) && (s->cells[i + len * step] & c)) len++;
            s->numbers[i + rng_below(r, len) * step] = len;
        }
        for (int i = 0; i < n; i++)
            if (rng_below(r, 3) == 0) s->numbers[i] = -1;

        sticks_state copy = *s;
        std::vector<unsigned char> cells(s->cells, s->cells + n);
        copy.cells = cells.data();
        const bool expect = sticks_solve(&copy) == 0;
        EXPECT_EQ(sticks_solvable(s), expect) << params << ":" << desc;
        (expect ? solved : unsolved)++;
        ops.state_free(ps);
        ops.params_free(p);
    }
    rng_free(r);
    EXPECT_GT(solved, 50);
    EXPECT_GT(unsolved, 50);
}

// Whether the black cells of a game are symmetric under a map of cells.
template <class Map> bool symmetric(const game &g, Map image) {
    const int w = g.st()->w, h = g.st()->h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int ix, iy;
            image(x, y, &ix, &iy);
            if ((g.st()->cells[y * w + x] & STICKS_BLACK) !=
                (g.st()->cells[iy * w + ix] & STICKS_BLACK))
                return false;
        }
    return true;
}

TEST(SticksGenerate, SymmetryBlackCellsAndMinimalNumbers) {
    struct row {
        const char *params;
        int sym;
    };
    const row rows[] = {{"7x7b50s0", 0}, {"7x7b50s1", 1}, {"7x7b50s2", 2}, {"8x7b50s3", 3},
                        {"7x7b50s3", 3}, {"7x7b50s4", 4}, {"8x8b40s4", 4}, {"9x5b30s2", 2}};
    for (const row &r : rows) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            const std::string desc = generate_desc(ops, r.params, seed);
            game g(r.params, desc.c_str());
            const int w = g.st()->w, h = g.st()->h;
            auto mirror_v = [&](int x, int y, int *ix, int *iy) { *ix = x, *iy = h - 1 - y; };
            auto mirror_h = [&](int x, int y, int *ix, int *iy) { *ix = w - 1 - x, *iy = y; };
            auto rotate2 = [&](int x, int y, int *ix, int *iy) {
                *ix = w - 1 - x, *iy = h - 1 - y;
            };
            auto rotate4 = [&](int x, int y, int *ix, int *iy) { *ix = w - 1 - y, *iy = x; };
            switch (r.sym) {
            case 1: EXPECT_TRUE(symmetric(g, mirror_v)); break;
            case 2: EXPECT_TRUE(symmetric(g, rotate2)); break;
            case 3:
                EXPECT_TRUE(symmetric(g, mirror_v));
                EXPECT_TRUE(symmetric(g, mirror_h));
                break;
            case 4: EXPECT_TRUE(symmetric(g, rotate4)); break;
            }

            // Solvable, and every number left is needed.
            sticks_state *s = st_of(g.s);
            std::vector<unsigned char> cells(s->cells, s->cells + w * h);
            sticks_state copy = *s;
            copy.cells = cells.data();
            ASSERT_EQ(sticks_solve(&copy), 0);
            for (int i = 0; i < w * h; i++) {
                if (s->numbers[i] < 0) continue;
                const int v = s->numbers[i];
                s->numbers[i] = -1;
                std::memcpy(cells.data(), s->cells, cells.size());
                EXPECT_NE(sticks_solve(&copy), 0) << "number " << i << " is not needed";
                s->numbers[i] = v;
            }
        }
    }
    // With 10 % on a 2 x 2 grid no black cell is placed.
    for (const char *seed : {"1", "2", "3", "4"}) {
        const std::string desc = generate_desc(ops, "2x2b10s0", seed);
        EXPECT_EQ(desc.find('B'), std::string::npos) << desc;
    }
}

// ---------------------------------------------------------------------------
// Interface

TEST(SticksInterface, TapsStepCellsInOppositeOrders) {
    game g("3x2", "aB2c3");
    auto tap = [&](int x, int y, int press) {
        EXPECT_EQ(g.input(game::px(x), game::px(y), press), UI_UPDATE_TEXT);
        return g.act(game::px(x), game::px(y), press + 6);
    };
    for (const char *m : {"B0;", "A0;", "C0;", "B0;"}) EXPECT_EQ(tap(0, 0, INPUT_PRESS_PRIMARY), m);
    ASSERT_TRUE(g.apply("C0"));
    for (const char *m : {"A0;", "B0;", "C0;", "A0;"})
        EXPECT_EQ(tap(0, 0, INPUT_PRESS_SECONDARY | INPUT_MOD_2), m);
    // A black cell, or a point outside the grid: no move.
    EXPECT_EQ(tap(1, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(300, 300, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(300, 300, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // A release with nothing pressed, and a middle press, give nothing.
    EXPECT_EQ(g.input(40, 40, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(40, 40, INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.input(40, 40, INPUT_DRAG_PRIMARY), "(null)");
}

TEST(SticksInterface, StrokesLayAndEraseLines) {
    game g("5x2", "j");
    const int y = game::px(0);
    // Drags within 0.3 of a tile lay nothing; the release taps the cell
    // under the middle of the box the pointer covered.
    EXPECT_EQ(g.input(game::px(1) - 4, y - 4, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(game::px(1) + 5, y + 5, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(game::px(1), y, INPUT_RELEASE_PRIMARY), "B1;");

    // A stroke across lays one line of sticks in one move, shown before the
    // release.
    EXPECT_EQ(g.input(game::px(0) - 8, y, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    for (int x = game::px(0) - 4; x <= game::px(3) + 8; x += 4) g.input(x, y, INPUT_DRAG_PRIMARY);
    g.redraw();
    const auto sticks_drawn = g.calls("fill_rect");
    int across = 0;
    for (const auto &a : sticks_drawn) across += a[3] == T / 5 && a[4] == 2;
    EXPECT_EQ(across, 4);
    EXPECT_EQ(g.act(game::px(3) + 8, y, INPUT_RELEASE_PRIMARY), "A0;A1;A2;A3;");
    EXPECT_EQ(g.cells(), "----......");

    // A stroke that starts along a stick erases every stick it passes.
    ASSERT_TRUE(g.apply("B6"));
    EXPECT_EQ(g.input(game::px(1) - 8, y, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(game::px(1) + 4, y, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    const int y1 = game::px(1);
    for (int x = game::px(1) + 8; x <= game::px(2); x += 4) g.input(x, y, INPUT_DRAG_PRIMARY);
    // Then down and along the second row, over a stick and an empty cell.
    g.input(game::px(1), y1, INPUT_DRAG_PRIMARY);
    g.input(game::px(0), y1, INPUT_DRAG_PRIMARY);
    EXPECT_EQ(g.act(game::px(0), y1, INPUT_RELEASE_PRIMARY), "C1;C2;C6;");
    EXPECT_EQ(g.cells(), "-..-......");

    // A stroke at 45 degrees lays nothing on the way; at its release it is
    // a tap on the cell under the middle of its box.
    EXPECT_EQ(g.input(game::px(2) - 12, game::px(0) - 12, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    for (int d = -8; d <= 44; d += 4)
        EXPECT_EQ(g.input(game::px(2) + d, game::px(0) + d, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(game::px(2) + 44, game::px(0) + 44, INPUT_RELEASE_PRIMARY), "B8;");

    // Before the view has a tile size, nothing is found under the pointer.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(40, 40, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(90, 40, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(90, 40, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(SticksDrawing, SticksNumbersAndErrors) {
    game g("3x2", "aB2c3");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 4 * T);
    EXPECT_EQ(h, 3 * T);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    const auto fills = g.calls("fill_rect");
    EXPECT_EQ(fills[0], (std::vector<int>{13, 13, 3 * T + 5, 2 * T + 5, 1}));
    const auto texts = g.calls("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], (std::vector<int>{16 + T + 16, 32, FONT_VARIABLE_BOLD, 19,
                                          ALIGN_HCENTRE | ALIGN_VCENTRE, 3}));
    EXPECT_EQ(texts[1][5], 1);
    EXPECT_EQ(g.status(), "");

    // Sticks across and down; a black 2 with too many lines against it is
    // ringed and its number grey.
    ASSERT_TRUE(g.apply("A0;A2;B4"));
    g.redraw();
    const auto across = g.calls("fill_rect");
    bool across_drawn = false, down_drawn = false;
    for (const auto &a : across) {
        across_drawn = across_drawn || (a[0] == 16 && a[1] == 16 + 12 && a[2] == 31 && a[3] == 6);
        down_drawn = down_drawn || (a[0] == 16 + T + 12 && a[1] == 16 + T && a[2] == 6);
    }
    EXPECT_TRUE(across_drawn);
    EXPECT_TRUE(down_drawn);

    game e("3x2", "aB0d");
    ASSERT_TRUE(e.apply("A0"));
    e.redraw();
    bool ring = false;
    for (const auto &a : e.calls("fill_rect")) ring = ring || (a[0] == 16 + T + 2 && a[4] == 4);
    EXPECT_TRUE(ring);
    EXPECT_EQ(e.calls("text")[0][5], 5);
    // A white cell in error is dark grey, its stick light grey.
    game f("3x2", "2a2c");
    ASSERT_TRUE(f.apply("A0;A1;A2"));
    f.redraw();
    int dark = 0, light_sticks = 0;
    for (const auto &a : f.calls("fill_rect")) {
        dark += a[4] == 4;
        light_sticks += a[4] == 6;
    }
    EXPECT_EQ(dark, 2);
    EXPECT_EQ(light_sticks, 2);
}

// ---------------------------------------------------------------------------
// Through the controller

struct SticksGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void SetUp() override {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, "5x5b20s2", "strokes");
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    const sticks_state *state() const { return st_of(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    // A stroke from the middle of cell a to the middle of cell b (in one
    // row or column), in small steps, starting a little before a and
    // ending a little after b.
    void stroke(int ax, int ay, int bx, int by) {
        const int dx = bx > ax ? 1 : bx < ax ? -1 : 0, dy = by > ay ? 1 : by < ay ? -1 : 0;
        const int across = ax == bx && ay == by ? 1 : dx;
        const int run = tile / 4;
        int x = px(ax) - across * run, y = px(ay) - dy * run;
        const int ex = px(bx) + across * run, ey = px(by) + dy * run;
        controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
        while (x != ex || y != ey) {
            x += (ex > x) - (ex < x);
            y += (ey > y) - (ey < y);
            controller_handle_input(c, x, y, INPUT_DRAG_PRIMARY, false);
        }
        controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
    }
    void touch(int x, int y, bool long_tap) {
        const int press = long_tap ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(c, px(x), px(y), press, false);
        controller_handle_input(c, px(x), px(y), press + 6, false);
    }
};

TEST_F(SticksGame, StrokesTapsAndACompletedGameAcrossSaveAndReload) {
    const int w = state()->w, h = state()->h;
    // The solution, as one stroke per line.
    const char *error = nullptr;
    const std::string sol = take_text(
        ops.solve_move(controller_current_state(c), controller_current_state(c), nullptr, &error));
    ASSERT_EQ(sol.size(), static_cast<size_t>(w * h + 1));
    auto at = [&](int x, int y) { return sol[1 + y * w + x]; };

    // A stroke lays a line of sticks in one move.
    int y0 = -1, x0 = -1, len = 0;
    for (int y = 0; y < h && y0 < 0; y++)
        for (int x = 0; x + 1 < w && y0 < 0; x++)
            if (at(x, y) == '0' && at(x + 1, y) == '0') {
                y0 = y;
                x0 = x;
                while (x0 + len < w && at(x0 + len, y) == '0') len++;
            }
    ASSERT_GE(y0, 0);
    const int before = controller_history_count(c);
    stroke(x0, y0, x0 + len - 1, y0);
    EXPECT_EQ(controller_history_count(c), before + 1);
    for (int k = 0; k < len; k++)
        EXPECT_EQ(state()->cells[y0 * w + x0 + k] & 3, STICKS_HORIZONTAL) << k;

    // A stroke that starts along a stick erases.
    stroke(x0, y0, x0 + len - 1, y0);
    EXPECT_EQ(controller_history_count(c), before + 2);
    for (int k = 0; k < len; k++) EXPECT_EQ(state()->cells[y0 * w + x0 + k] & 3, 0) << k;

    // A tap and a long tap step a white cell in opposite orders.
    int wx = -1, wy = -1;
    for (int i = 0; i < w * h && wx < 0; i++)
        if (!(state()->cells[i] & STICKS_BLACK)) wx = i % w, wy = i / w;
    const int wi = wy * w + wx;
    const int taps[] = {STICKS_VERTICAL, STICKS_HORIZONTAL, 0};
    for (int want : taps) {
        touch(wx, wy, false);
        EXPECT_EQ(state()->cells[wi] & 3, want);
    }
    const int long_taps[] = {STICKS_HORIZONTAL, STICKS_VERTICAL, 0};
    for (int want : long_taps) {
        touch(wx, wy, true);
        EXPECT_EQ(state()->cells[wi] & 3, want);
    }

    // A stroke at 45 degrees lays nothing: here from one corner of a black
    // cell to the opposite one, so that its release taps the black cell.
    int bx = -1, by = -1;
    for (int i = 0; i < w * h && bx < 0; i++)
        if (state()->cells[i] & STICKS_BLACK) bx = i % w, by = i / w;
    ASSERT_GE(bx, 0);
    const int count = controller_history_count(c);
    const int from_x = px(bx) - tile / 2 + 1, from_y = px(by) - tile / 2 + 1;
    controller_handle_input(c, from_x, from_y, INPUT_PRESS_PRIMARY, false);
    for (int d = 1; d < tile - 2; d++)
        controller_handle_input(c, from_x + d, from_y + d, INPUT_DRAG_PRIMARY, false);
    controller_handle_input(c, from_x + tile - 3, from_y + tile - 3, INPUT_RELEASE_PRIMARY, false);
    EXPECT_EQ(controller_history_count(c), count);

    // The whole solution by strokes: one per line across, one per line
    // down, one short stroke for each single cell.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w;) {
            if (at(x, y) != '0') {
                x++;
                continue;
            }
            int e = x;
            while (e + 1 < w && at(e + 1, y) == '0') e++;
            stroke(x, y, e, y);
            x = e + 1;
        }
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h;) {
            if (at(x, y) != '1') {
                y++;
                continue;
            }
            int e = y;
            while (e + 1 < h && at(x, e + 1) == '1') e++;
            if (e == y) {
                // A line of one cell down: a short stroke down inside it.
                const int cx = px(x), cy = px(y);
                controller_handle_input(c, cx, cy - tile / 4, INPUT_PRESS_PRIMARY, false);
                for (int d = -tile / 4 + 1; d <= tile / 4; d++)
                    controller_handle_input(c, cx, cy + d, INPUT_DRAG_PRIMARY, false);
                controller_handle_input(c, cx, cy + tile / 4, INPUT_RELEASE_PRIMARY, false);
            } else {
                stroke(x, y, x, e);
            }
            y = e + 1;
        }
    for (int i = 0; i < w * h; i++) {
        if (state()->cells[i] & STICKS_BLACK) continue;
        EXPECT_EQ(state()->cells[i] & 3, sol[1 + i] == '1' ? STICKS_VERTICAL : STICKS_HORIZONTAL)
            << i;
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(std::string(controller_last_status(c)), "COMPLETED!");

    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(controller_history_count(d), controller_history_count(c));
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
}

}  // namespace
