#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/singles.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/params_expect.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = singles;
const int T = 32;

const singles_state *ss(const puzzle_state *s) {
    return reinterpret_cast<const singles_state *>(s);
}

struct game : played_game {
    game(const char *params, const char *desc) : played_game(singles, params, desc, T) {}
    const singles_state *st() const { return ss(s); }
    // One character per cell: '#' black, 'o' circled, '.' neither.
    std::string cells() const {
        std::string out;
        for (int i = 0; i < st()->n; i++) {
            const int c = st()->cells[i];
            out += c & SINGLES_BLACK ? '#' : c & SINGLES_CIRCLE ? 'o' : '.';
        }
        return out;
    }
    std::string errors() const {
        std::string out;
        for (int i = 0; i < st()->n; i++) out += st()->cells[i] & SINGLES_ERROR ? '1' : '0';
        return out;
    }
    // The centre of cell (x, y) with 32-pixel tiles and a 16-pixel border.
    std::string tap(int x, int y, int button = INPUT_PRESS_PRIMARY) {
        return act(16 + x * T + T / 2, 16 + y * T + T / 2, button);
    }
};

// A fresh position with these numbers (one character per cell) and the
// solver run on it.
int solve_numbers(int w, int h, const char *numbers, int level, bool sneaky, std::string *cells) {
    puzzle_params *p = parse_params(ops, (std::to_string(w) + "x" + std::to_string(h)).c_str());
    EXPECT_EQ(ops.desc_check(p, numbers), nullptr) << numbers;
    puzzle_state *s = ops.state_create(nullptr, p, numbers);
    singles_state *t = reinterpret_cast<singles_state *>(s);
    const int r = singles_solve(t, level, sneaky);
    if (cells) {
        cells->clear();
        for (int i = 0; i < t->n; i++)
            *cells += t->cells[i] & SINGLES_BLACK ? '#' : t->cells[i] & SINGLES_CIRCLE ? 'o' : '.';
    }
    ops.state_free(s);
    ops.params_free(p);
    return r;
}

const char *const PRESETS[] = {"5x5de", "5x5dk", "6x6de", "6x6dk", "8x8de",
                               "8x8dk", "10x10de", "10x10dk", "12x12de", "12x12dk"};

// ---------------------------------------------------------------------------
// Parameters

TEST(SinglesParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"8x8dk", "8x8dk", "8x8", nullptr, nullptr},
        {"5x7de", "5x7de", "5x7", nullptr, nullptr},
        {"6", "6x6dk", "6x6", nullptr, nullptr},  // the default difficulty stays
        {"2x2de", "2x2de", "2x2", nullptr, nullptr},
        {"16x16dk", "16x16dk", "16x16", nullptr, nullptr},
        {"17x5", "17x5dk", "17x5", "Width and height must be at most 16",
         "Width and height must be at most 16"},
        {"1x5", "1x5dk", "1x5", "Width and height must be at least two",
         "Width and height must be at least two"},
        // An unknown letter reads as difficulty 2, refused only in full; it
        // is written as a bare "d", which reads back the same.
        {"8x8dq", "8x8d", "8x8", nullptr, "Unknown difficulty rating"},
        {"8x8d", "8x8d", "8x8", nullptr, "Unknown difficulty rating"},
        // Tricky needs a grid with a side of at least 4.
        {"3x3dk", "3x3dk", "3x3", nullptr, "Tricky puzzles need a width or height of at least 4"},
        {"2x3dk", "2x3dk", "2x3", nullptr, "Tricky puzzles need a width or height of at least 4"},
        {"4x2dk", "4x2dk", "4x2", nullptr, nullptr},
        {"3x3de", "3x3de", "3x3", nullptr, nullptr},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(SinglesParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"5x5 Easy", "5x5de"},
                         {"5x5 Tricky", "5x5dk"},
                         {"6x6 Easy", "6x6de"},
                         {"6x6 Tricky", "6x6dk"},
                         {"8x8 Easy", "8x8de"},
                         {"8x8 Tricky", "8x8dk"},
                         {"10x10 Easy", "10x10de"},
                         {"10x10 Tricky", "10x10dk"},
                         {"12x12 Easy", "12x12de"},
                         {"12x12 Tricky", "12x12dk"}});

    puzzle_params *p = parse_params(ops, "7x9de");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, "9");
    EXPECT_STREQ(form[2].name, "Difficulty");
    EXPECT_STREQ(form[2].text, ":Easy:Tricky");
    EXPECT_EQ(form[2].value, 0);
    EXPECT_EQ(form[3].type, OPT_END);
    // A choice outside the list is an unknown difficulty.
    form[2].value = 5;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "7x9d");
    EXPECT_STREQ(ops.params_check(q, true), "Unknown difficulty rating");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(SinglesDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"2x2", "1221", nullptr},
        {"2x2", "122", "Game description is wrong length"},
        {"2x2", "12211", "Game description is wrong length"},
        {"2x2", "1201", "Game description contains unexpected characters"},
        {"2x2", "1231", "Game description contains unexpected characters"},  // 3 > 2
        {"2x2", "12-1", "Game description contains unexpected characters"},
        {"6x6", "123456234561345612456123561234612345", nullptr},
        {"6x6", "g23456234561345612456123561234612345",
         "Game description contains unexpected characters"},  // 16 > 6
        {"16x2", "123456789abcdefg123456789abcdefg", nullptr},
        {"16x2", "123456789abcdefg123456789abcdefh",
         "Game description contains unexpected characters"},
        {"17x2", "123456789abcdefgh123456789abcdefgh", "Width and height must be at most 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    game g("16x2", "123456789abcdefg123456789abcdefg");
    for (int i = 0; i < 16; i++) EXPECT_EQ(g.st()->numbers[i], i + 1);
}

// ---------------------------------------------------------------------------
// Moves and the rule check

TEST(SinglesMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
        const char *cells;
    };
    const row rows[] = {
        {"B0,0", true, "#..."},
        {"B0,0;C1,1", true, "#..o"},
        {"B0,0;", true, "#..."},
        {"S;B0,0;", true, "#..."},
        {"", true, "...."},
        {"B0,0;;", false, nullptr},  // an empty item is no letter
        {"B0,0;X1,1", false, nullptr},
        {"B0,", false, nullptr},
        {"B0", false, nullptr},
        {"B2,0", false, nullptr},
        {"B0,-1", false, nullptr},
        {"B0,0x", false, nullptr},
        {"B0,0 ;C1,1", false, nullptr},
        {"SB0,0", false, nullptr},
        {"B99999999999,0", false, nullptr},
        {"b0,0", false, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("2x2de", "1221");
        EXPECT_EQ(g.play(r.move), r.applies);
        if (r.applies) {
            EXPECT_EQ(g.cells(), r.cells);
        } else {
            EXPECT_EQ(g.cells(), "....");
        }
    }
    // "E" clears a cell; the solver's mark lasts one move.
    game g("2x2de", "1221");
    ASSERT_TRUE(g.play("S;B0,0;C1,1"));
    EXPECT_EQ(g.st()->auto_solved, 1);
    ASSERT_TRUE(g.play("E0,0;E1,1"));
    EXPECT_EQ(g.cells(), "....");
    EXPECT_EQ(g.st()->auto_solved, 0);
}

TEST(SinglesCheck, MarksErrorsAndJudgesCompletion) {
    struct row {
        const char *move, *errors;
        bool completed;
    };
    // 1 2 3 / 1 3 2 / 2 2 3, solved by blackening (0, 0), (2, 0), (1, 2).
    const row rows[] = {
        // Two black cells side by side are both marked.
        {"B0,0;B1,0", "110000000", false},
        // Repeats between circled cells are marked; the same repeat between
        // unmarked cells is not, but still keeps the grid from completion.
        {"C0,0;C0,1", "100100000", false},
        {"", "000000000", false},
        // A white cell cut off from the rest.
        {"B1,0;B0,1", "100000000", false},
        // Black cells right: complete, though no cell is circled.
        {"B0,0;B2,0;B1,2", "000000000", true},
        {"B0,0;B2,0;B1,2;C1,1", "000000000", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("3x3de", "123132223");
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(g.errors(), r.errors);
        EXPECT_EQ(g.st()->completed, r.completed);
        EXPECT_EQ(ops.outcome(g.s), r.completed ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Solver

TEST(SinglesSolve, SingleRules) {
    {
        // A corner block 3 3 / 3 5: the corner is black, and its row and
        // column neighbours white through the list.
        puzzle_params *p = parse_params(ops, "5x5");
        puzzle_state *s = ops.state_create(nullptr, p, "3312435412125432435141235");
        singles_state *t = reinterpret_cast<singles_state *>(s);
        singles_solve(t, 0, false);
        EXPECT_TRUE(t->cells[0] & SINGLES_BLACK);
        EXPECT_TRUE(t->cells[1] & SINGLES_CIRCLE);
        EXPECT_TRUE(t->cells[5] & SINGLES_CIRCLE);
        EXPECT_EQ(t->impossible, 0);
        ops.state_free(s);
        ops.params_free(p);
    }
    {
        // Two equal numbers with one cell between them: the middle cell is
        // white.
        puzzle_params *p = parse_params(ops, "3x2");
        puzzle_state *s = ops.state_create(nullptr, p, "121312");
        singles_state *t = reinterpret_cast<singles_state *>(s);
        singles_solve(t, 0, false);
        EXPECT_TRUE(t->cells[1] & SINGLES_CIRCLE);
        ops.state_free(s);
        ops.params_free(p);
    }
}

// Every preset's games are solved at their level and, for Tricky, not by
// the Easy rules even with the uniqueness rule.
TEST(SinglesGenerate, GamesNeedTheirLevel) {
    for (const char *params : PRESETS) {
        for (const char *seed : {"1", "tessivane", "7"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed);
            int w = 0, h = 0;
            ASSERT_EQ(std::sscanf(params, "%dx%d", &w, &h), 2);
            const bool tricky = std::string(params).back() == 'k';
            EXPECT_EQ(solve_numbers(w, h, desc.c_str(), tricky ? 1 : 0, false, nullptr), 1);
            if (tricky) {
                EXPECT_NE(solve_numbers(w, h, desc.c_str(), 0, true, nullptr), 1);
            }
        }
    }
}

// Grids of at most 3 x 3 have no Tricky puzzle at all, which is why the
// full parameter check refuses them: every grid of numbers the Tricky rules
// solve, the Easy ones with the uniqueness rule solve too.
TEST(SinglesGenerate, NoTrickyPuzzleFitsAThreeByThreeGrid) {
    const int sizes[][2] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
    for (const auto &sz : sizes) {
        const int w = sz[0], h = sz[1], n = w * h, o = w > h ? w : h;
        int total = 1;
        for (int i = 0; i < n; i++) total *= o;
        int tricky = 0;
        std::string desc(static_cast<size_t>(n), '1');
        for (int code = 0; code < total; code++) {
            for (int i = 0, c = code; i < n; i++, c /= o) desc[i] = static_cast<char>('1' + c % o);
            if (solve_numbers(w, h, desc.c_str(), 1, false, nullptr) != 1) continue;
            tricky++;
            EXPECT_EQ(solve_numbers(w, h, desc.c_str(), 0, true, nullptr), 1) << desc;
        }
        EXPECT_GT(tricky, 0);
    }
}

TEST(SinglesSolve, SolveMoveFallsBackToTheFirstPosition) {
    const std::string desc = generate_desc(ops, "6x6dk", "fallback");
    game g("6x6dk", desc.c_str());
    const char *error;
    const std::string clean = g.solve(&error);
    ASSERT_EQ(error, nullptr);
    ASSERT_EQ(clean.substr(0, 2), "S;");
    // Every cell is decided, column by column.
    EXPECT_EQ(std::count(clean.begin(), clean.end(), ';'), 37);
    EXPECT_EQ(clean.find('E'), std::string::npos);

    // Mark a cell the solution blackens as circled, and one it leaves white
    // as black.
    game solved("6x6dk", desc.c_str());
    ASSERT_TRUE(solved.play(clean));
    int black = -1, white = -1;
    for (int i = 0; i < 36; i++) {
        if (black < 0 && (solved.st()->cells[i] & SINGLES_BLACK)) black = i;
        if (white < 0 && (solved.st()->cells[i] & SINGLES_CIRCLE)) white = i;
    }
    char marks[64];
    std::snprintf(marks, sizeof marks, "C%d,%d;B%d,%d", black % 6, black / 6, white % 6, white / 6);
    ASSERT_TRUE(g.play(marks));
    // From the marked position alone there is no solution.
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to solve puzzle.");
    error = nullptr;
    game first("6x6dk", desc.c_str());
    const std::string fixed = take_text(ops.solve_move(first.s, g.s, nullptr, &error));
    ASSERT_EQ(error, nullptr);
    // The wrong marks are turned round and every other cell decided.
    char b_item[32], c_item[32];
    std::snprintf(b_item, sizeof b_item, ";B%d,%d;", black % 6, black / 6);
    std::snprintf(c_item, sizeof c_item, ";C%d,%d;", white % 6, white / 6);
    EXPECT_NE(fixed.find(b_item), std::string::npos) << fixed;
    EXPECT_NE(fixed.find(c_item), std::string::npos) << fixed;
    EXPECT_EQ(std::count(fixed.begin(), fixed.end(), ';'), 37);
    ASSERT_TRUE(g.play(fixed));
    EXPECT_EQ(g.cells(), solved.cells());
    EXPECT_EQ(g.st()->completed, 1);

    // The aux text is never read.
    char *a = ops.solve_move(g.s, g.s, "C0,0;garbage", &error);
    char *b = ops.solve_move(g.s, g.s, nullptr, &error);
    EXPECT_STREQ(a, b);
    safe_free(a);
    safe_free(b);
}

TEST(SinglesSolve, UnsolvableGames) {
    // 1 1 / 1 1: whatever is blackened, a 1 repeats or black cells touch.
    game g("2x2de", "1111");
    const char *error;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to solve puzzle.");
}

// ---------------------------------------------------------------------------
// Interface

TEST(SinglesInterface, TapsLongTapsAndKeys) {
    game g("3x3de", "121212333");
    EXPECT_EQ(g.tap(0, 0), "B0,0");
    EXPECT_EQ(g.tap(0, 0), "E0,0");
    EXPECT_EQ(g.tap(1, 1, INPUT_PRESS_SECONDARY), "C1,1");
    EXPECT_EQ(g.tap(1, 1, INPUT_PRESS_SECONDARY), "E1,1");
    EXPECT_EQ(g.tap(2, 2, INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.input(48, 48, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(48, 48, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.cells(), ".........");

    // The cursor wraps and acts on its cell.
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(INPUT_SELECT), "B2,2");
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "C2,2");
    ASSERT_TRUE(g.apply("B2,2"));
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "E2,2");
    // A middle press inside the grid hides a shown cursor and nothing more.
    EXPECT_EQ(g.tap(0, 0, INPUT_PRESS_MIDDLE), UI_UPDATE_TEXT);
    EXPECT_EQ(g.tap(0, 0, INPUT_PRESS_MIDDLE), "(null)");

    // The last pixel of the grid still belongs to it; the border is outside.
    EXPECT_EQ(g.input(16 + 3 * T - 1, 16 + 3 * T - 1, INPUT_PRESS_PRIMARY), "E2,2");
    EXPECT_EQ(g.input(16 + 3 * T, 40, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(15, 40, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(-2000000000, 40, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);

    // Before the view has a tile size, presses find no cell.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(40, 40, INPUT_PRESS_PRIMARY), "(null)");
}

TEST(SinglesInterface, CompletingHidesTheCursor) {
    game g("3x3de", "123132223");
    g.key(INPUT_CURSOR_RIGHT);
    ASSERT_TRUE(g.apply("B0,0;B2,0"));
    g.redraw();
    EXPECT_EQ(g.drawn.rec.count("line"), 8);  // the cursor's corner marks
    ASSERT_TRUE(g.apply("B1,2"));
    EXPECT_EQ(g.st()->completed, 1);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.count("line"), 0);
    EXPECT_EQ(g.calls("polygon").size(), 2u);  // the cell the cursor left, and (1, 2)
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<std::vector<int>> of_colour(const game &g, const char *op, int colour, size_t arg) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &a : g.calls(op))
        if (a.size() > arg && a[arg] == colour) out.push_back(a);
    return out;
}

TEST(SinglesDrawing, CellsCirclesNumbersAndErrors) {
    int w, h;
    game g("3x3de", "121212333");
    g.area(&w, &h);
    EXPECT_EQ(w, 3 * T + T);
    EXPECT_EQ(h, 3 * T + T);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.calls("polygon").size(), 10u);  // the frame and every cell's outline
    EXPECT_EQ(g.texts().size(), 9u);
    for (const std::vector<int> &t : g.calls("text")) {
        EXPECT_EQ(t[2], FONT_VARIABLE_BOLD);
        EXPECT_EQ(t[3], 20);  // (14 * 15) / 10 - 1
        EXPECT_EQ(t[4], ALIGN_HCENTRE | ALIGN_VCENTRE);
        EXPECT_EQ(t[5], 3);
    }
    EXPECT_EQ(g.status(), "");

    // Only changed cells are drawn again.  A black cell shows its number in
    // light grey; two circled cells with one number are grey with rings.
    ASSERT_TRUE(g.apply("B1,1;C0,2;C2,2"));
    g.redraw();
    EXPECT_EQ(g.calls("polygon").size(), 3u);
    const auto light_numbers = of_colour(g, "text", 5, 5);
    ASSERT_EQ(light_numbers.size(), 1u);
    EXPECT_EQ(light_numbers[0][0], 16 + T + 16);
    const auto grey = of_colour(g, "fill_rect", 8, 4);
    ASSERT_EQ(grey.size(), 2u);
    EXPECT_EQ(grey[0], (std::vector<int>{16, 16 + 2 * T, T, T, 8}));
    const auto circles = g.calls("circle");
    ASSERT_EQ(circles.size(), 4u);
    EXPECT_EQ(circles[0], (std::vector<int>{32, 16 + 2 * T + 16, 15, 3, 3}));
    EXPECT_EQ(circles[1], (std::vector<int>{32, 16 + 2 * T + 16, 14, 8, 3}));

    // Black cells side by side get a grey ring inside.
    ASSERT_TRUE(g.apply("B1,1;B2,1"));
    g.redraw();
    const auto rings = of_colour(g, "fill_rect", 8, 4);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0], (std::vector<int>{16 + T + 2, 16 + T + 2, 26, 26, 8}));

    // A tap in the border hides the numbers on black cells, and another
    // brings them back.
    EXPECT_EQ(g.input(2, 2, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_TRUE(of_colour(g, "text", 5, 5).empty());
    EXPECT_EQ(g.calls("polygon").size(), 2u);  // just the two black cells
    EXPECT_EQ(g.input(2, 2, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(of_colour(g, "text", 5, 5).size(), 2u);
}

TEST(SinglesDrawing, StatusTexts) {
    // A solve move shows "Auto-solved." on the grid it completes; a bare
    // "S", as a saved game may hold, completes nothing and shows nothing.
    game g("3x3de", "123132223");
    ASSERT_TRUE(g.play("S"));
    EXPECT_EQ(g.st()->auto_solved, 1);
    g.redraw();
    EXPECT_EQ(g.status(), "");
    const char *error;
    ASSERT_TRUE(g.play(g.solve(&error)));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    ASSERT_TRUE(g.play("E0,1"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
}

// ---------------------------------------------------------------------------
// Through the controller

struct SinglesGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void SetUp() override {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, "6x6dk", "controller");
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    const singles_state *state() const { return ss(controller_current_state(c)); }
    void touch(int x, int y, bool long_tap) {
        const int b = tile / 2, px = b + x * tile + tile / 2, py = b + y * tile + tile / 2;
        const int press = long_tap ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(c, px, py, press, false);
        controller_handle_input(c, px, py, press + 6, false);
    }
    // The move text of the last record of a kind in the saved game.
    std::string last_record(const char *key) {
        const std::string text = saved_game_text(c), head = std::string(key);
        std::string found;
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            const size_t colon = text.find(':', at), colon2 = text.find(':', colon + 1);
            const size_t len = std::stoul(text.substr(colon + 1, colon2 - colon - 1));
            found = text.substr(colon2 + 1, len);
        }
        return found;
    }
};

TEST_F(SinglesGame, ShowSolutionOverWrongMarks) {
    // The solution, from the first position.
    const char *error = nullptr;
    const std::string clean = take_text(
        ops.solve_move(controller_current_state(c), controller_current_state(c), nullptr, &error));
    game solved("6x6dk", controller_desc(c));
    ASSERT_TRUE(solved.play(clean));
    int black = -1, white = -1;
    for (int i = 0; i < 36; i++) {
        if (black < 0 && (solved.st()->cells[i] & SINGLES_BLACK)) black = i;
        if (white < 0 && (solved.st()->cells[i] & SINGLES_CIRCLE)) white = i;
    }
    // Marks that contradict it: a circle where it has black, black where it
    // has white.
    touch(black % 6, black / 6, true);
    touch(white % 6, white / 6, false);
    ASSERT_EQ(controller_history_count(c), 3);
    const std::string marked(reinterpret_cast<const char *>(state()->cells),
                             36 * sizeof(int));

    ASSERT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(std::string(controller_last_status(c)), "Auto-solved.");
    const std::string move = last_record("SOLVE");
    EXPECT_EQ(move.substr(0, 2), "S;");
    for (int i = 0; i < 36; i++)
        EXPECT_EQ(state()->cells[i] & 3, solved.st()->cells[i] & 3) << i;

    // Undo brings the marks back.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(state()->cells), 36 * sizeof(int)),
              marked);
    EXPECT_EQ(controller_outcome(c), 0);
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_outcome(c), 1);

    // A tap in the border hides the numbers on black cells, a second brings
    // them back; neither is a move.
    auto light_texts = [&] {
        int n = 0;
        for (const drawn_call &d : rec.calls)
            if (d.op == "text" && d.args[5] == 5) n++;
        return n;
    };
    int blacks = 0;
    for (int i = 0; i < 36; i++) blacks += (state()->cells[i] & SINGLES_BLACK) != 0;
    const int count = controller_history_count(c);
    rec.calls.clear();
    controller_handle_input(c, 2, 2, INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, 2, 2, INPUT_RELEASE_PRIMARY, false);
    EXPECT_EQ(light_texts(), 0);
    EXPECT_GE(static_cast<int>(rec.calls.size()), blacks);
    rec.calls.clear();
    controller_handle_input(c, 2, 2, INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, 2, 2, INPUT_RELEASE_PRIMARY, false);
    EXPECT_EQ(light_texts(), blacks);
    EXPECT_EQ(controller_history_count(c), count);
}

// A saved game whose parameters carry an unknown difficulty letter loads
// (the game's own parameters are judged in short form) and saves again.
TEST(SinglesSaved, UnknownDifficultyInTheGameParameters) {
    controller *c = controller_create(nullptr, &ops, nullptr, nullptr);
    start_seeded_game(c, "5x5de", "1");
    std::string saved = saved_game_text(c);
    const std::string from = saved_game_record("CPARAMS", "5x5de");
    const size_t at = saved.find(from);
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, from.size(), saved_game_record("CPARAMS", "5x5dq"));
    // The seed would regenerate under parameters that cannot generate.
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    const std::string again = saved_game_text(d);
    EXPECT_NE(again.find(saved_game_record("CPARAMS", "5x5d")), std::string::npos);
    controller *e = controller_create(nullptr, &ops, nullptr, nullptr);
    EXPECT_EQ(load_game_text(e, again), nullptr);
    controller_destroy(e);
    controller_destroy(d);
    controller_destroy(c);
}

}  // namespace
