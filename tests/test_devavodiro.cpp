#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/devavodiro.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = devavodiro;
const int T = 24;  // the preferred tile; the grid starts T / 2 in

const devavodiro_state *ds(const puzzle_state *s) {
    return reinterpret_cast<const devavodiro_state *>(s);
}

// Colours.
const int COL_CORRECT = 1, COL_LINE = 2, COL_DRAG = 5;

// The lines of a position, vertical then horizontal, in the solve move's
// order, and its correctness map.
std::string lines_of(const devavodiro_state *s) {
    std::string out;
    for (int y = 0; y < s->h; y++)
        for (int x = 1; x < s->w; x++) out += s->vedge[y * s->w + x] ? '1' : '0';
    out += '|';
    for (int y = 1; y < s->h; y++)
        for (int x = 0; x < s->w; x++) out += s->hedge[y * s->w + x] ? '1' : '0';
    return out;
}
std::string map_of(const devavodiro_state *s) {
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) out += s->correct[i] ? '1' : '0';
    return out;
}

// The pixel of grid line i (between cells i - 1 and i), and of a cell's
// middle.
int line_px(int i, int tile = T) { return tile / 2 + i * tile; }
int mid_px(int i, int tile = T) { return tile / 2 + i * tile + tile / 2; }

struct game : played_game {
    game(const char *size, const char *desc) : played_game(devavodiro, size, desc, T) {}
    const devavodiro_state *st() const { return ds(s); }
    std::string lines() const { return lines_of(st()); }
    std::string correct() const { return map_of(st()); }
    // A press and release at one point: what the release gives.
    std::string tap(int px, int py) {
        EXPECT_EQ(input(px, py, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
        return act(px, py, INPUT_RELEASE_PRIMARY);
    }
    // A press, a drag to the end and a release there.
    std::string drag(int x0, int y0, int x1, int y1) {
        EXPECT_EQ(input(x0, y0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
        EXPECT_EQ(input(x1, y1, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
        return act(x1, y1, INPUT_RELEASE_PRIMARY);
    }
};

std::string param_text(const char *text, bool full) {
    puzzle_params *p = parse_params(ops, text);
    std::string out = take_text(ops.params_format(p, full));
    ops.params_free(p);
    return out;
}

std::string check_params(const char *text) {
    puzzle_params *p = parse_params(ops, text);
    const char *e = ops.params_check(p, true);
    ops.params_free(p);
    return e ? e : "";
}

// ---------------------------------------------------------------------------
// Parameters

TEST(DevavodiroParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"9x9e0.2a", "9x9e0.2a", "9x9", ""},
        {"7", "7x7", "7x7", ""},
        {"16x1e1", "16x1e1", "16x1", ""},
        {"1x2", "1x2", "1x2", ""},
        {"0x5", "0x5", "0x5", "Width and height must both be greater than zero"},
        {"5x-1", "5x-1", "5x-1", "Width and height must both be greater than zero"},
        {"17x3", "17x3", "17x3", "Width and height must both not be greater than 16"},
        {"1x1", "1x1", "1x1", "Grid area must be greater than one"},
        {"5x5e-0.5", "5x5e-0.5", "5x5", "Expansion factor may not be negative"},
        // strtod reads these; none gives a layout size.
        {"5x5enan", "5x5enan", "5x5", "Expansion factor must be a finite number"},
        {"5x5einf", "5x5einf", "5x5", "Expansion factor must be a finite number"},
        {"5x5e1e300", "5x5einf", "5x5", "Expansion factor must be a finite number"},
        {"99999999999x3", "2147483647x3", "2147483647x3",
         "Width and height must both not be greater than 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(param_text(r.text, true), r.full);
        EXPECT_EQ(param_text(r.text, false), r.brief);
        EXPECT_EQ(check_params(r.text), r.error);
    }
    // A text without the letters keeps what the set had.
    puzzle_params *p = parse_params(ops, "9x9e0.3a");
    ops.params_parse(p, "5x4");
    EXPECT_EQ(take_text(ops.params_format(p, true)), "5x4e0.3a");
    ops.params_free(p);
}

TEST(DevavodiroParams, PresetsAndSettingsForm) {
    for (int i = 0; i < 5; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        const std::string size = std::to_string(7 + 2 * i) + "x" + std::to_string(7 + 2 * i);
        EXPECT_EQ(title, size);
        EXPECT_EQ(take_text(ops.params_format(p, true)), size);
        safe_free(title);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(5, &title, &p));

    // The expansion's choice is its tenths truncated in single precision
    // (0.7 and 0.9 are 6 and 8 in double), held to the eleven choices.
    struct row {
        const char *text;
        int choice;
        const char *back;
    };
    const row rows[] = {
        {"7x5e0.7a", 7, "7x5e0.7a"}, {"7x5e0.9", 9, "7x5e0.9"}, {"7x5e0.3", 3, "7x5e0.3"},
        {"7x5e1", 10, "7x5e1"},      {"7x5e0.05a", 0, "7x5a"},  {"7x5e250", 10, "7x5e1"},
        {"7x5einf", 10, "7x5e1"},    {"7x5enan", 0, "7x5"},     {"7x5e-3", 0, "7x5"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *q = parse_params(ops, r.text);
        option_item *form = ops.settings_form(q);
        EXPECT_STREQ(form[0].name, "Width");
        EXPECT_STREQ(form[1].name, "Height");
        EXPECT_STREQ(form[2].name, "Expansion factor");
        EXPECT_EQ(form[2].type, OPT_CHOICE);
        EXPECT_EQ(form[2].value, r.choice);
        EXPECT_STREQ(form[3].name, "Ensure unique solution");
        EXPECT_EQ(form[4].type, OPT_END);
        puzzle_params *back = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(back, true)), r.back);
        option_items_free(form);
        ops.params_free(back);
        ops.params_free(q);
    }
}

// ---------------------------------------------------------------------------
// Descriptions and moves

TEST(DevavodiroDesc, CheckAndRead) {
    struct row {
        const char *size, *desc, *error;
    };
    const std::string long_number = std::string(5000, '9') + "zv";
    const row rows[] = {
        {"3x2", "2_3c1", nullptr},
        {"3x2", "2d4", nullptr},
        {"2x2", "4c", nullptr},
        {"16x16", "256zzzzzzzzzu", nullptr},
        {"3x2", "0a", "Invalid character in game description"},
        {"3x2", "2d4,", "Invalid character in game description"},
        {"3x2", "2d4A", "Invalid character in game description"},
        {"2x2", "12", "Not enough data to fill grid"},
        {"2x2", "", "Not enough data to fill grid"},
        {"2x2", "2d", "Too much data to fit in grid"},
        {"2x2", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "Too much data to fit in grid"},
        // No rectangle holds more cells than the grid.
        {"2x2", "5c", "Out-of-range number in game description"},
        // The amount of data is judged first.
        {"2x2", "5", "Not enough data to fill grid"},
        {"16x16", "257zzzzzzzzzu", "Out-of-range number in game description"},
        {"7x7", long_number.c_str(), "Out-of-range number in game description"},
        {"1x1", "1", "Grid area must be greater than one"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + " " + std::string(r.desc).substr(0, 40));
        puzzle_params *p = parse_params(ops, r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    puzzle_game g(ops, "3x2", "2_3c1");
    const devavodiro_state *s = ds(g.s);
    EXPECT_EQ(std::vector<int>(s->numbers, s->numbers + 6), (std::vector<int>{2, 3, 0, 0, 0, 1}));
    EXPECT_EQ(lines_of(s), "0000|000");
    EXPECT_EQ(s->completed, 0);
    EXPECT_EQ(s->cheated, 0);
}

TEST(DevavodiroMoves, LinesRectanglesAndBounds) {
    puzzle_game g(ops, "3x3", "i");
    // Every inner line, to see what an outline clears.
    ASSERT_TRUE(g.play("S111111111111"));
    EXPECT_EQ(lines_of(ds(g.s)), "111111|111111");
    ASSERT_TRUE(g.play("E0,0,2,2"));
    EXPECT_EQ(lines_of(ds(g.s)), "010111|001111");
    EXPECT_TRUE(g.play("S"));
    EXPECT_EQ(lines_of(ds(g.s)), "000000|000000");
    ASSERT_TRUE(g.play("R0,0,2,2"));
    EXPECT_EQ(lines_of(ds(g.s)), "010100|000110");
    // Segments along a grid line, and along the border (nothing to set).
    ASSERT_TRUE(g.play("R1,3,2,0"));
    EXPECT_EQ(lines_of(ds(g.s)), "010100|000110");
    ASSERT_TRUE(g.play("R2,0,0,3"));
    EXPECT_EQ(lines_of(ds(g.s)), "010101|000110");
    ASSERT_TRUE(g.play("R3,0,0,3"));  // the right border: no line byte there
    ASSERT_TRUE(g.play("R0,0,3,0"));
    ASSERT_TRUE(g.play("E1,1,0,2"));
    EXPECT_EQ(lines_of(ds(g.s)), "010101|000110");
    // Taps toggle one line.
    ASSERT_TRUE(g.play("H0,1"));
    ASSERT_TRUE(g.play("V1,2"));
    EXPECT_EQ(lines_of(ds(g.s)), "010111|100110");
    ASSERT_TRUE(g.play("V1,2"));
    EXPECT_EQ(lines_of(ds(g.s)), "010101|100110");

    for (const char *bad :
         {"H0,0", "V0,0", "H2,3", "V3,1", "H3,1", "V1,-1", "H-1,1", "H1", "H1,1,", "H1,1x",
          "V 1,1,", "R-1,0,1,1", "R0,0,4,1", "R0,0,1,4", "R4,0,0,0", "R0,4,0,0",
          "R1,0,2147483647,1", "R0,1,1,2147483647", "E2147483647,0,1,1", "R0,0,-1,1",
          "R0,0,1", "R0,0,1,1,1", "X", "", "R0,0,99999999999,1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(g.play(bad));
    }
    puzzle_game narrow(ops, "2x2", "2b2");
    EXPECT_FALSE(narrow.play("H2,1"));
    EXPECT_TRUE(narrow.play("H1,1"));
}

TEST(DevavodiroMoves, CorrectRectanglesAndCompletion) {
    // A 1 x 2 column holding 2, and a 2 x 2 block holding 4.
    puzzle_game g(ops, "3x2", "2d4");
    EXPECT_EQ(map_of(ds(g.s)), "000000");
    ASSERT_TRUE(g.play("V1,0"));
    // Cell (0, 0) starts a column whose bottom is open at (0, 1)'s side.
    EXPECT_EQ(map_of(ds(g.s)), "000000");
    ASSERT_TRUE(g.play("V1,1"));
    EXPECT_EQ(map_of(ds(g.s)), "111111");
    EXPECT_EQ(ds(g.s)->completed, 1);
    EXPECT_EQ(ops.outcome(g.s), 1);
    // A line inside the block breaks it, not the column.
    ASSERT_TRUE(g.play("H1,1"));
    EXPECT_EQ(map_of(ds(g.s)), "100100");
    EXPECT_EQ(ops.outcome(g.s), 0);
    // A column holding the wrong number, beside a right block.
    puzzle_game h(ops, "3x2", "3c4a");
    ASSERT_TRUE(h.play("R0,0,1,2"));
    EXPECT_EQ(map_of(ds(h.s)), "011011");
}

TEST(DevavodiroMoves, TheSolveMoveKeepsCompletedAsItWas) {
    puzzle_game g(ops, "3x2", "2d4");
    // A text that ends early leaves the other lines clear.
    ASSERT_TRUE(g.play("S1"));
    EXPECT_EQ(lines_of(ds(g.s)), "1000|000");
    ASSERT_TRUE(g.play("S1010000"));
    EXPECT_EQ(map_of(ds(g.s)), "111111");
    EXPECT_EQ(ds(g.s)->cheated, 1);
    EXPECT_EQ(ds(g.s)->completed, 0);
    EXPECT_EQ(ops.outcome(g.s), 0);
    // The next move is the player's again, and finds the grid complete.
    ASSERT_TRUE(g.play("H0,1"));
    ASSERT_TRUE(g.play("H0,1"));
    EXPECT_EQ(ds(g.s)->cheated, 0);
    EXPECT_EQ(ops.outcome(g.s), 1);
    ASSERT_TRUE(g.play("S0000000"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(map_of(ds(g.s)), "000000");
}

// ---------------------------------------------------------------------------
// Solver

TEST(DevavodiroSolver, SolveMoveVerdicts) {
    struct row {
        const char *size, *desc, *move, *error;
    };
    const row rows[] = {
        {"3x2", "2d4", "S1010000", nullptr},
        // The line between the two cells lies inside the rectangle.
        {"2x1", "2a", "S0", nullptr},
        // Every number has one placement, and a cell is left over.
        {"2x1", "1a", nullptr, "No solution exists for this puzzle"},
        // Two numbers on a diagonal: two divisions.
        {"2x2", "2b2", nullptr, "Unable to find a unique solution"},
        // 3 fits nowhere beside the 4, but the rules cannot tell.
        {"3x2", "3c4a", nullptr, "Unable to find a unique solution"},
        // One placement each, overlapping: no division.
        {"2x1", "2_1", nullptr, "No solution exists for this puzzle"},
        // 3 fits nowhere.
        {"2x2", "3c", nullptr, "No solution exists for this puzzle"},
        {"4x4", "a2_2_2d2_2_2a2a2a", "S011111110010110000111111", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + " " + r.desc);
        puzzle_game g(ops, r.size, r.desc);
        const char *error = nullptr;
        const std::string move = g.solve(&error);
        EXPECT_EQ(move, r.move ? r.move : "(null)");
        EXPECT_STREQ(error ? error : "", r.error ? r.error : "");
        if (r.move) {
            // What the solve move gives is always a whole solution.
            ASSERT_TRUE(g.play(move));
            for (int i = 0; i < ds(g.s)->w * ds(g.s)->h; i++) EXPECT_EQ(ds(g.s)->correct[i], 1);
        }
    }
}

TEST(DevavodiroSolver, AuxTextIsUsedOnlyWhenItSolves) {
    puzzle_game g(ops, "3x2", "2d4");
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error, "S1010000"), "S1010000");
    // What lies past the lines is not read.
    EXPECT_EQ(g.solve(&error, "S1010000111"), "S1010000111");
    // Wrong lines, a move of another kind, or nothing usable: the solver.
    for (const char *aux : {"S1111111", "S0000000", "V1,0", "", "S"}) {
        SCOPED_TRACE(aux);
        error = nullptr;
        EXPECT_EQ(g.solve(&error, aux), "S1010000");
    }
}

TEST(DevavodiroSolver, TheLastUnfixedNumberGivesTheVerdict) {
    // On a 2 x 2 grid a 3 fits nowhere; a 2 has two placements.
    std::vector<devavodiro_number> a = {{3, {0}}, {2, {3}}};
    EXPECT_EQ(devavodiro_solve(2, 2, a, nullptr, nullptr, nullptr), 2);
    std::vector<devavodiro_number> b = {{2, {3}}, {3, {0}}};
    EXPECT_EQ(devavodiro_solve(2, 2, b, nullptr, nullptr, nullptr), 0);
    // The 1 stands where the 2 reaches: deduction stops, each keeps its
    // one placement, and only the correctness test shows the overlap.
    std::vector<devavodiro_number> c = {{2, {0}}, {1, {1}}};
    EXPECT_EQ(devavodiro_solve(2, 1, c, nullptr, nullptr, nullptr), 1);
}

// The generator's layouts, narrowed with an rng, always keep the true
// rectangle of every number.
TEST(DevavodiroSolver, NarrowingKeepsTheTrueRectangles) {
    for (const char *size : {"7x7", "9x6", "16x16", "5x5e1"}) {
        for (int seed = 0; seed < 6; seed++) {
            SCOPED_TRACE(std::string(size) + " #" + std::to_string(seed));
            std::string aux;
            const std::string desc = generate_desc(ops, size, std::to_string(seed).c_str(), &aux);
            puzzle_game g(ops, size, desc.c_str());
            ASSERT_TRUE(g.play(aux));
            const devavodiro_state *s = ds(g.s);
            const int w = s->w, h = s->h;
            // The rectangles of the solution, each number free anywhere in
            // its own.
            std::vector<devavodiro_number> nums;
            std::vector<std::vector<int>> truth;
            std::vector<int> seen(static_cast<size_t>(w * h), 0);
            for (int c = 0; c < w * h; c++) {
                if (seen[c]) continue;
                int rw = 1, rh = 1;
                while (c % w + rw < w && !s->vedge[c + rw]) rw++;
                while (c / w + rh < h && !s->hedge[c + rh * w]) rh++;
                devavodiro_number n{rw * rh, {}};
                for (int y = 0; y < rh; y++)
                    for (int x = 0; x < rw; x++) {
                        seen[c + y * w + x] = 1;
                        n.positions.push_back(c + y * w + x);
                    }
                truth.push_back(n.positions);
                nums.push_back(n);
            }
            rng *r = rng_new("narrow", 6);
            std::vector<unsigned char> vedge(static_cast<size_t>(w * h), 0), hedge(vedge);
            const int verdict = devavodiro_solve(w, h, nums, hedge.data(), vedge.data(), r);
            rng_free(r);
            EXPECT_NE(verdict, 0);
            for (size_t k = 0; k < nums.size(); k++) {
                ASSERT_FALSE(nums[k].positions.empty());
                for (int c : nums[k].positions)
                    EXPECT_NE(std::find(truth[k].begin(), truth[k].end(), c), truth[k].end());
            }
            // Lines drawn for fixed rectangles are lines of the solution.
            for (int i = 0; i < w * h; i++) {
                EXPECT_TRUE(!vedge[i] || s->vedge[i]) << i;
                EXPECT_TRUE(!hedge[i] || s->hedge[i]) << i;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Generator

TEST(DevavodiroGenerator, LayoutSizesInSinglePrecision) {
    EXPECT_EQ(devavodiro_layout_side(7, 0.0f), 7);
    EXPECT_EQ(devavodiro_layout_side(7, 1.0f), 3);
    EXPECT_EQ(devavodiro_layout_side(3, 1.0f), 2);  // raised from 1
    EXPECT_EQ(devavodiro_layout_side(16, 0.6f), 10);  // 9 in double
    EXPECT_EQ(static_cast<int>(16.0 / (1.0 + static_cast<double>(0.6f))), 9);
    EXPECT_EQ(devavodiro_layout_side(1, 0.5f), 1);  // would be 0
    EXPECT_EQ(devavodiro_layout_side(1, 0.0f), 1);
    EXPECT_EQ(devavodiro_layout_side(16, 1e30f), 2);
}

TEST(DevavodiroGenerator, GamesKeepTheirPromises) {
    for (const char *size : {"7x7", "15x15", "16x16", "16x16e1", "1x16", "16x1", "1x16e0.5",
                             "16x1e1", "2x1", "1x2", "3x3e1", "9x4e0.3", "12x12a", "16x16e0.5a"}) {
        for (const char *seed : {"1", "2", "promises"}) {
            SCOPED_TRACE(std::string(size) + " #" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, size, seed, &aux);
            puzzle_params *p = parse_params(ops, size);
            ASSERT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
            ops.params_free(p);
            puzzle_game g(ops, size, desc.c_str());
            const devavodiro_state *s0 = ds(g.s);
            // No rectangle of one cell.
            for (int i = 0; i < s0->w * s0->h; i++) EXPECT_NE(s0->numbers[i], 1);
            // The aux text is the solution, as a solve move.
            ASSERT_EQ(aux[0], 'S');
            ASSERT_EQ(aux.size(), 1u + static_cast<size_t>((s0->w - 1) * s0->h + s0->w * (s0->h - 1)));
            const char *error = nullptr;
            EXPECT_EQ(g.solve(&error, aux.c_str()), aux);
            // With a unique solution, the solver finds the same one.
            if (!std::strchr(size, 'a')) {
                EXPECT_EQ(g.solve(&error), aux);
            }
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(map_of(ds(g.s)), std::string(static_cast<size_t>(ds(g.s)->w * ds(g.s)->h), '1'));
        }
    }
}

// ---------------------------------------------------------------------------
// Input

TEST(DevavodiroInput, TapsToggleInnerLinesOnly) {
    game g("3x3", "i");
    const int x1 = line_px(1), x3 = line_px(3);
    EXPECT_EQ(g.tap(x1, mid_px(0)), "V1,0");
    EXPECT_EQ(g.tap(mid_px(2), line_px(2)), "H2,2");
    EXPECT_EQ(g.lines(), "100000|000001");
    EXPECT_EQ(g.tap(x1 + 2, mid_px(0) + 3), "V1,0");  // near enough
    EXPECT_EQ(g.lines(), "000000|000001");
    // Cell middles, grid points and the border give nothing.
    for (auto pt : {std::make_pair(mid_px(1), mid_px(1)), std::make_pair(mid_px(1) + 3, mid_px(1) - 3),
                    std::make_pair(x1, line_px(1)), std::make_pair(x1 + 3, line_px(2) - 3),
                    std::make_pair(line_px(0), mid_px(1)), std::make_pair(x3, mid_px(1)),
                    std::make_pair(mid_px(1), line_px(0)), std::make_pair(mid_px(1), line_px(3))}) {
        SCOPED_TRACE(std::to_string(pt.first) + "," + std::to_string(pt.second));
        EXPECT_EQ(g.tap(pt.first, pt.second), UI_UPDATE_TEXT);
    }
    // Off the board nothing starts; other buttons mean nothing.
    EXPECT_EQ(g.input(-40, 5, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(x1, mid_px(0), INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(x1, mid_px(0), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(x1, mid_px(0), INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(x1, mid_px(0), 'a'), "(null)");
    EXPECT_EQ(g.input(INT32_MAX, INT32_MIN, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
}

TEST(DevavodiroInput, DragsOutlineRectangles) {
    game g("4x3", "l");
    // Grid point to grid point, and cell to cell.
    EXPECT_EQ(g.drag(line_px(0), line_px(0), line_px(2), line_px(2)), "R0,0,2,2");
    EXPECT_EQ(g.lines(), "010010000|00001100");
    EXPECT_EQ(g.drag(mid_px(3), mid_px(2), mid_px(2), mid_px(0)), "R2,0,2,3");
    EXPECT_EQ(g.lines(), "010010010|00001100");
    // Along a grid line: a segment.
    EXPECT_EQ(g.drag(line_px(0), line_px(1), line_px(4), line_px(1)), "R0,1,4,0");
    EXPECT_EQ(g.lines(), "010010010|11111100");
    // The same outline again changes nothing, and is no move.
    EXPECT_EQ(g.drag(line_px(0), line_px(1), line_px(4), line_px(1)), UI_UPDATE_TEXT);
    // Along each of the four borders: nothing to draw.
    EXPECT_EQ(g.drag(line_px(0), line_px(0), line_px(4), line_px(0)), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(line_px(0), line_px(3), line_px(4), line_px(3)), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(line_px(0), line_px(0), line_px(0), line_px(3)), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(line_px(4), line_px(0), line_px(4), line_px(3)), UI_UPDATE_TEXT);
    // Away and back is a drag: it outlines the one cell.
    EXPECT_EQ(g.input(mid_px(0), mid_px(2), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(mid_px(1), mid_px(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(mid_px(1), mid_px(2) + 1, INPUT_DRAG_PRIMARY), "(null)");  // same point
    EXPECT_EQ(g.input(mid_px(0), mid_px(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.act(mid_px(0), mid_px(2), INPUT_RELEASE_PRIMARY), "R0,2,1,1");
    // Released off the board: discarded.
    EXPECT_EQ(g.input(line_px(0), line_px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(line_px(3), line_px(3), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(line_px(6), line_px(3), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(line_px(3), line_px(3), INPUT_RELEASE_PRIMARY), "(null)");
}

TEST(DevavodiroInput, TinyTilesNeverDivideByZero) {
    game g("3x3", "i");
    for (int tile : {0, 1, 2}) {
        ops.view_set_tile(g.drawn.cv, g.view, g.p, tile);
        for (int b : {INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY}) g.input(3, 3, b);
    }
}

// ---------------------------------------------------------------------------
// Drawing

TEST(DevavodiroDrawing, BorderNumbersShadingAndTheDraggedOutline) {
    game g("3x2", "2d4");
    int aw, ah;
    g.area(&aw, &ah);
    EXPECT_EQ(aw, 3 * T + 2 * (T / 2) + 1);
    EXPECT_EQ(ah, 2 * T + 2 * (T / 2) + 1);
    g.redraw();
    const auto fills = g.calls("fill_rect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0], (std::vector<int>{T / 2 - 1, T / 2 - 1, 3 * T + 3, 2 * T + 3, COL_LINE}));
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
    EXPECT_EQ(g.status(), "");

    // Nothing changed: nothing drawn.
    g.redraw();
    EXPECT_TRUE(g.calls("fill_rect").empty());

    // While a drag is held its outline shows in its own colour; only the
    // cells beside it are drawn again.
    g.input(line_px(1), line_px(0), INPUT_PRESS_PRIMARY);
    g.input(line_px(1), line_px(2), INPUT_DRAG_PRIMARY);
    g.redraw();
    int drag = 0;
    for (const auto &f : g.calls("fill_rect")) drag += f[4] == COL_DRAG;
    EXPECT_GT(drag, 0);
    EXPECT_EQ(g.calls("mark_dirty").size(), 4u);
    EXPECT_EQ(g.act(line_px(1), line_px(2), INPUT_RELEASE_PRIMARY), "R1,0,0,2");
    g.redraw();
    drag = 0;
    int shaded = 0;
    for (const auto &f : g.calls("fill_rect")) {
        drag += f[4] == COL_DRAG;
        shaded += f[4] == COL_CORRECT;
    }
    EXPECT_EQ(drag, 0);
    EXPECT_EQ(shaded, 6);
    EXPECT_EQ(g.status(), "COMPLETED!");
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
}

// ---------------------------------------------------------------------------
// Through the controller

struct DevavodiroPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void start(controller *ctl) {
        c = ctl;
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void SetUp() override {
        controller *ctl = controller_create(nullptr, &devavodiro, &recording_drawing_ops, &rec);
        start_seeded_game(ctl, "7x6", "through the controller");
        start(ctl);
    }
    void TearDown() override { controller_destroy(c); }

    const devavodiro_state *state() const { return ds(controller_current_state(c)); }
    int px(int i) const { return line_px(i, tile); }
    void send(int x, int y, int b) { controller_handle_input(c, x, y, b, false); }
    void tap(int x, int y) {
        send(x, y, INPUT_PRESS_PRIMARY);
        send(x, y, INPUT_RELEASE_PRIMARY);
    }
    // A drag between two grid points; the drawing while it is held.
    int drag(int x0, int y0, int x1, int y1) {
        send(px(x0), py(y0), INPUT_PRESS_PRIMARY);
        rec.calls.clear();
        send(px(x1), py(y1), INPUT_DRAG_PRIMARY);
        int outline = 0;
        for (const drawn_call &d : rec.calls) outline += d.op == "fill_rect" && d.args[4] == COL_DRAG;
        send(px(x1), py(y1), INPUT_RELEASE_PRIMARY);
        return outline;
    }
    int py(int i) const { return px(i); }
};

// The solution's rectangles, from the aux text.
std::vector<std::vector<int>> rectangles(const devavodiro_state *sol) {
    const int w = sol->w, h = sol->h;
    std::vector<int> seen(static_cast<size_t>(w * h), 0);
    std::vector<std::vector<int>> out;
    for (int c = 0; c < w * h; c++) {
        if (seen[c]) continue;
        int rw = 1, rh = 1;
        while (c % w + rw < w && !sol->vedge[c + rw]) rw++;
        while (c / w + rh < h && !sol->hedge[c + rh * w]) rh++;
        for (int y = 0; y < rh; y++)
            for (int x = 0; x < rw; x++) seen[c + y * w + x] = 1;
        out.push_back({c % w, c / w, rw, rh});
    }
    return out;
}

TEST_F(DevavodiroPlayed, DragsAndTapsToCompletionSavedAndSolved) {
    const int w = state()->w, h = state()->h;
    puzzle_state *sol = ops.state_copy(controller_current_state(c));
    puzzle_state *solved = ops.move_apply(sol, controller_aux(c));
    ops.state_free(sol);
    ASSERT_NE(solved, nullptr);
    const std::vector<std::vector<int>> rects = rectangles(ds(solved));
    ASSERT_GE(rects.size(), 3u);
    int moves = controller_history_count(c);

    // Drags along the four borders draw an outline but make no move.
    drag(0, 0, w, 0);
    drag(0, h, w, h);
    drag(0, 0, 0, h);
    drag(w, 0, w, h);
    EXPECT_EQ(controller_history_count(c), moves);

    // A third of the rectangles outlined by drags: one move each, at the
    // release, with the outline drawn while the button is held.
    int drags = 0;
    for (size_t i = 0; i < rects.size(); i += 3) {
        const std::vector<int> &r = rects[i];
        EXPECT_GT(drag(r[0], r[1], r[0] + r[2], r[1] + r[3]), 0) << i;
        // An outline that its neighbours have drawn already is no move.
        if (controller_history_count(c) > moves) drags++;
        EXPECT_LE(controller_history_count(c), moves + 1);
        moves = controller_history_count(c);
        if (i == 3) {
            // Saved part way, and read back.
            controller *d = controller_create(nullptr, &devavodiro, nullptr, nullptr);
            ASSERT_EQ(load_game_text(d, saved_game_text(c)), nullptr);
            EXPECT_EQ(lines_of(ds(controller_current_state(d))), lines_of(state()));
            EXPECT_EQ(controller_history_count(d), moves);
            controller_destroy(d);
        }
    }
    EXPECT_GT(drags, 1);
    EXPECT_EQ(controller_outcome(c), 0);
    // A wrong line tapped on and off again.
    const std::vector<int> &big = rects[0];
    if (big[2] > 1) {
        tap(px(big[0] + 1), px(big[1]) + tile / 2);
        EXPECT_TRUE(state()->vedge[big[1] * w + big[0] + 1]);
        tap(px(big[0] + 1), px(big[1]) + tile / 2);
        EXPECT_FALSE(state()->vedge[big[1] * w + big[0] + 1]);
        moves += 2;
    }
    // Every line still missing, by taps.
    int taps = 0;
    const devavodiro_state *want = ds(solved);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (x > 0 && want->vedge[y * w + x] && !state()->vedge[y * w + x]) {
                tap(px(x), px(y) + tile / 2);
                taps++;
            }
            if (y > 0 && want->hedge[y * w + x] && !state()->hedge[y * w + x]) {
                tap(px(x) + tile / 2, px(y));
                taps++;
            }
        }
    EXPECT_GT(taps, 0);
    EXPECT_EQ(controller_history_count(c), moves + taps);
    EXPECT_EQ(lines_of(state()), lines_of(ds(solved)));
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));

    // Show solution on the finished game: still won, shown as auto-solved.
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    ops.state_free(solved);
}

TEST_F(DevavodiroPlayed, ShowSolutionOnAFreshGameLeavesItUnfinished) {
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    const devavodiro_state *s = state();
    EXPECT_EQ(map_of(s), std::string(static_cast<size_t>(s->w * s->h), '1'));
    // Saved after the solve, and read back.
    controller *d = controller_create(nullptr, &devavodiro, nullptr, nullptr);
    const std::string saved = saved_game_text(c);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_outcome(d), 0);
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
}

}  // namespace
