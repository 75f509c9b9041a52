/*
 * Drives the Range puzzle through its puzzle_ops table, and calls range_check and range_solve
 * directly where a test needs more detail. The game fixture builds a state from a size and a
 * description, plays move texts on it and gives cells and errors as one character per cell, so
 * that tests can compare whole grids as strings. The tests go from parameters and descriptions
 * through moves, rule check, solver and generator to input and drawing, and end with a game played
 * through the controller. Generated descriptions are read back into games, which checks generator,
 * reader and solver against each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/range.h"
#include "tests/puzzle_harness.h"
#include "tests/puzzle_fixture.h"

namespace {

const puzzle_ops &ops = range;
// Pixels per tile. The grid starts half a tile in, so cell (r, c) has its top left corner at x =
// 32c + 16, y = 32r + 16.
const int T = 32;

puzzle_params *params(const char *text) { return parse_params(ops, text); }

// Valid just for states made by this puzzle's own table, whose real type is range_state.
const range_state *rs(const puzzle_state *s) { return reinterpret_cast<const range_state *>(s); }

std::string text_of(char *t) { return take_text(t); }

std::string generate(const char *size, const char *seed) {
    // Range gives no aux text with a generated game, so the solve move has to work from the grid
    // alone.
    std::string aux;
    std::string desc = generate_desc(ops, size, seed, &aux);
    EXPECT_EQ(aux, "(null)");
    return desc;
}

struct game : played_game {
    game(const char *size, const char *desc) : played_game(range, size, desc, T) {}
    const range_state *st() const { return rs(s); }
    int w() const { return st()->w; }
    // One character per cell: '.' undecided, 'o' dotted, '#' black, '*' a number.
    std::string cells() const {
        std::string g;
        for (int i = 0; i < st()->w * st()->h; i++) {
            const int v = st()->grid[i];
            // Numbers are the positive values, so they are tested first; a cell that is neither
            // number, white nor black is undecided.
            g += v > 0 ? '*' : v == RANGE_WHITE ? 'o' : v == RANGE_BLACK ? '#' : '.';
        }
        return g;
    }
    std::string errors() const {
        // Starts zeroed, one byte per cell in row order, so the cells that range_check leaves
        // alone read as good.
        std::vector<uint8_t> e(static_cast<size_t>(st()->w) * st()->h, 0);
        // Given an array, range_check marks the faults and returns false even for a broken grid.
        // The yes or no answer comes from a call with a null array, as in MarksEveryBrokenRule.
        EXPECT_FALSE(range_check(st(), e.data()));
        std::string m;
        for (uint8_t x : e) m += x ? '1' : '0';
        return m;
    }
};

const char *const PRESETS[] = {"5x7", "6x9", "8x12", "9x13"};
const char *const SEEDS[] = {"1", "tessivane", "42"};

// ---------------------------------------------------------------------------
// Parameters

TEST(RangeParams, ParseFormatAndCheck) {
    // short_error is expected when only playing a typed game, full_error when one is to be
    // generated: 2x2 passes the first and fails the second. The twenty-digit width ends as -1, the
    // value of the low byte 0xff as a signed byte.
    struct row {
        const char *text, *formatted, *short_error, *full_error;
    };
    const row rows[] = {
        {"16x16", "16x16", nullptr, nullptr},
        {"7", "7x7", nullptr, nullptr},
        {"17x4", "17x4", "Error: width must be most 16", "Error: width must be most 16"},
        {"4x17", "4x17", "Error: height must be most 16", "Error: height must be most 16"},
        {"0x3", "0x3", "Error: width is less than 1", "Error: width is less than 1"},
        {"3x0", "3x0", "Error: height is less than 1", "Error: height is less than 1"},
        {"2x2", "2x2", nullptr, "Error: can't create 2x2 puzzles"},
        {"1x2", "1x2", nullptr, "Error: can't create 1x2 puzzles"},
        {"2x1", "2x1", nullptr, "Error: can't create 2x1 puzzles"},
        {"1x1", "1x1", nullptr, "Error: can't create 1x1 puzzles"},
        // Sizes are signed bytes: 300 wraps to 44, 200 to -56.
        {"300x5", "44x5", "Error: width must be most 16", "Error: width must be most 16"},
        {"200", "-56x-56", "Error: width is less than 1", "Error: width is less than 1"},
        {"99999999999999999999x3", "-1x3", "Error: width is less than 1",
         "Error: width is less than 1"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = params(r.text);
        EXPECT_EQ(text_of(ops.params_format(p, true)), r.formatted);
        // The full and the brief form agree because the size is all there is to write.
        EXPECT_EQ(text_of(ops.params_format(p, false)), r.formatted);
        const char *e = ops.params_check(p, false);
        EXPECT_STREQ(e ? e : "", r.short_error ? r.short_error : "");
        e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.full_error ? r.full_error : "");
        ops.params_free(p);
    }
}

TEST(RangeParams, PresetsAndSettingsForm) {
    const char *titles[] = {"5 x 7", "6 x 9", "8 x 12", "9 x 13"};
    for (int i = 0; i < 4; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(text_of(ops.params_format(p, true)), PRESETS[i]);
        safe_free(title);

        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[0].name, "Width");
        EXPECT_STREQ(form[1].name, "Height");
        EXPECT_EQ(form[2].type, OPT_END);
        // Gives new parameters that are freed apart from both the form and p.
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(text_of(ops.params_format(q, true)), PRESETS[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    // The presets are numbered 0 to 3; false at 4 is what tells a caller that the list has ended.
    EXPECT_FALSE(ops.preset_at(4, &title, &p));
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RangeDesc, Check) {
    struct row {
        const char *size, *desc, *error;
    };
    // Must outlive rows, which keeps only a pointer to its characters. The run stands for
    // 2,600,000 cells, far beyond the 256 of the largest grid.
    const std::string many_z(100000, 'z');
    // A number fills one cell, a letter skips 1 (a) to 26 (z) cells, and an underscore parts two
    // adjacent numbers. So "3a2c" covers 1 + 1 + 1 + 3 = 6 cells, exactly 3x2, and nine z and a v
    // cover 234 + 22 = 256. The highest number is w + h - 1, here 4, as a cell counts itself once
    // for both directions. The check stops at a comma.
    const row rows[] = {
        {"3x2", "3a2c", nullptr},
        {"3x2", "3_2d", nullptr},
        {"3x2", "3a2c,anything", nullptr},
        {"3x2", "0f", "Out-of-range number in game description"},
        {"3x2", "5e", "Out-of-range number in game description"},  // w + h
        {"3x2", "99999999999999999999e", "Out-of-range number in game description"},
        {"3x2", "3a2b", "Not enough data to fill grid"},
        {"3x2", "", "Not enough data to fill grid"},
        {"3x2", "3a2d", "Too much data to fit in grid"},
        {"3x2", "3a2c?", "Invalid character in game description"},
        {"3x2", "3A2c", "Invalid character in game description"},
        {"16x16", many_z.c_str(), "Too much data to fit in grid"},
        {"16x16", "zzzzzzzzzv", nullptr},
        {"2x2", "a2_2a", nullptr},
    };
    for (const row &r : rows) {
        // Cut short so that the very long row doesn't flood a failure message.
        SCOPED_TRACE(std::string(r.size) + ":" + std::string(r.desc).substr(0, 30));
        puzzle_params *p = params(r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(RangeDesc, ReaderPlacesNumbersAndStopsAtTheGridEnd) {
    game g("3x2", "3a2c");
    EXPECT_EQ(g.cells(), "*.*...");
    EXPECT_EQ(g.st()->grid[0], 3);
    EXPECT_EQ(g.st()->grid[2], 2);

    // The reader never writes past the grid, whatever follows.
    puzzle_params *p = params("3x2");
    // desc_check would refuse this text, so it goes straight to the reader. After "3a2" three
    // cells remain; the first z already skips beyond them, and the sevens have no cell to land in.
    puzzle_state *s = ops.state_create(nullptr, p, "3a2zzzz7_7_7");
    EXPECT_EQ(rs(s)->grid[5], 0);
    ops.state_free(s);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RangeMoves, ItemsApplyOrRefuseTheWholeMove) {
    // 5 x 7; numbers at (0,3), (1,2), (2,1), (2,3), (3,2), (4,1), (4,3), (5,2), (6,1).
    const char *desc = "c3c9c6a7c8c7a7c9c7c";
    // An item is a letter, a row and a column. B, W and E set a cell black, white or undecided and
    // are refused on a number; D flips the done mark and is refused elsewhere. A leading S marks
    // the solve move. Items follow each other without a separator.
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"B,0,1W,1,1", true}, {"E,0,0", true},       {"", true},
        {"D,0,3", true},      {"B,0,5", false},      {"B,7,0", false},
        {"B,-1,0", false},    {"B,0", false},        {"B,0,1,", false},
        {"Q,0,1", false},     {"B,0,3", false},      {"W,1,2", false},
        {"E,0,3", false},     {"D,0,0", false},      {"B,99999999999,0", false},
        {"B,0,1X", false},    {"SB,0,1W,0,0", true}, {"B 0 1", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        // A new game for each row, so that no row depends on an earlier move.
        game g("5x7", desc);
        const std::string before = g.cells();
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) {
            // "B,0,1," begins with a good item, yet that item must not stay behind when the rest
            // is refused.
            EXPECT_EQ(g.cells(), before);
        }
    }

    game g("5x7", desc);
    ASSERT_TRUE(g.play("B,0,1W,1,1"));
    // The first ten characters are two rows of five: ".#.*." and ".o*..".
    EXPECT_EQ(g.cells().substr(0, 10), ".#.*..o*..");
    ASSERT_TRUE(g.play("D,0,3"));
    EXPECT_EQ(g.st()->done[3], 1);
    ASSERT_TRUE(g.play("D,0,3"));
    // The second D takes the mark away again.
    EXPECT_EQ(g.st()->done[3], 0);
}

// ---------------------------------------------------------------------------
// Rule check

TEST(RangeCheck, MarksEveryBrokenRule) {
    // errors has one digit per cell in row order, 1 for a marked cell.
    struct row {
        const char *size, *desc, *move, *errors;
    };
    // A number counts its own cell. In the second row the 2 sees itself and two white cells, 3 in
    // all, which is too many; in the third the black neighbour leaves the 3 with only itself. A
    // lone black cell in a 1x1 grid breaks nothing and even counts as solved.
    const row rows[] = {
        // Two black cells side by side are both marked.
        {"3x1", "c", "B,0,0B,0,1", "110"},
        // A number that already sees more known white cells than its value,
        // though an undecided cell remains.
        {"4x1", "2c", "W,0,1W,0,2", "1000"},
        // A number that can no longer see enough.
        {"4x1", "3c", "B,0,1", "1000"},
        // A cut-off corner: only the cells outside the largest region.
        {"3x3", "i", "B,0,1B,1,0", "100000000"},
        // Two regions of equal size: the first in index order is kept.
        {"3x1", "c", "B,0,1", "001"},
        // An all-black grid has no region at all.
        {"2x2", "d", "B,0,0B,0,1B,1,0B,1,1", "1111"},
        {"1x1", "a", "B,0,0", "0"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + r.desc + " " + r.move);
        game g(r.size, r.desc);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(g.errors(), r.errors);
        const bool broken = std::string(r.errors).find('1') != std::string::npos;
        // Asks the same question without an array; the answer must agree with the marks found
        // above.
        EXPECT_EQ(range_check(g.st(), nullptr), broken);
        EXPECT_EQ(ops.outcome(g.s), broken ? 0 : 1);
    }
}

TEST(RangeCheck, DotsAreOptional) {
    game g("5x7", "c3c9c6a7c8c7a7c9c7c");
    // One entry for each of the 5 x 7 cells, the most the solver can need when it decides a cell
    // once.
    std::vector<range_move> moves(35);
    range_move *end = range_solve(g.st(), moves.data(), 3);
    ASSERT_NE(end, nullptr);
    std::string blacks;
    // Bit 0 of flags means white. Those moves are dropped, so the game is won with its white cells
    // still undecided.
    for (range_move *m = moves.data(); m != end; m++)
        if (!(m->flags & 1)) blacks += "B," + std::to_string(m->row) + "," + std::to_string(m->col);
    ASSERT_FALSE(blacks.empty());
    ASSERT_TRUE(g.play(blacks));
    EXPECT_EQ(ops.outcome(g.s), 1);
    // The cells came from the solver, but the move has no S, so it counts as the player's own.
    EXPECT_EQ(g.st()->auto_solved, 0);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(RangeGenerate, PinnedGames) {
    // Fixed results for a size and seed. Changing the number or order of the random draws would
    // give players different games for the same seed, and is likely to show here.
    EXPECT_EQ(generate("5x7", "1"), "c3c9c6a7c8c7a7c9c7c");
    EXPECT_EQ(generate("9x13", "tessivane"),
              "a5_6a7a6l6b8e8a6a7b5a10o3c6a11c7o17a10b8a9a16e6b13l6a3a3_14a");
    EXPECT_EQ(generate("16x16", "7"),
              "f6a6l7c8e8f9a6a7b6b7_9f7n16_6_10d9d8_11_3h14m8i9b13c5d16c16b20i7m6h11_25_13d5d8_"
              "18_7n20f8_6b7b5a18a7f10e6c8l20a5f");
}

TEST(RangeGenerate, SymmetricAndSolvedByTheSimpleRules) {
    for (const char *size : PRESETS) {
        for (const char *seed : SEEDS) {
            SCOPED_TRACE(std::string(size) + "#" + seed);
            const std::string desc = generate(size, seed);
            game g(size, desc.c_str());
            const int n = g.w() * g.st()->h;
            int hidden = 0;
            for (int i = 0; i < n; i++) {
                // The grid keeps its pattern of numbers under a half turn, which takes cell i to n
                // - 1 - i. In 5x7, cell 3 at (0,3) pairs with cell 31 at (6,1).
                EXPECT_EQ(g.st()->grid[i] > 0, g.st()->grid[n - 1 - i] > 0) << i;
                hidden += g.st()->grid[i] == 0;
            }
            std::vector<range_move> moves(static_cast<size_t>(n));
            // Level 2 leaves out the lookahead that level 3 adds, so each generated game must
            // yield to the simpler rules alone.
            range_move *end = range_solve(g.st(), moves.data(), 2);
            ASSERT_NE(end, nullptr);
            // The returned pointer is one past the last move, so the difference is the number of
            // moves: as many as there are hidden cells.
            EXPECT_EQ(end - moves.data(), hidden);

            // The solve move decides every hidden cell and is auto-solved.
            const char *error;
            const std::string solve = g.solve(&error);
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(solve[0], 'S');
            EXPECT_EQ(static_cast<int>(std::count(solve.begin(), solve.end(), 'B') +
                                       std::count(solve.begin(), solve.end(), 'W')),
                      hidden);
            ASSERT_TRUE(g.play(solve));
            EXPECT_EQ(ops.outcome(g.s), 1);
            EXPECT_EQ(g.st()->auto_solved, 1);
            EXPECT_EQ(g.cells().find('.'), std::string::npos);
            // The next move is the player's again.
            ASSERT_TRUE(g.play(""));
            EXPECT_EQ(g.st()->auto_solved, 0);
            // Unlike auto_solved, completed carries over to later positions.
            EXPECT_EQ(g.st()->completed, 1);
        }
    }
}

TEST(RangeGenerate, TwoByTwoEndsWithEveryCellShown) {
    // Only the parameter check in full refuses 2 x 2; asked anyway, the
    // generator must end.
    const std::string desc = generate("2x2", "1");
    // With no black cell, each cell sees itself, one neighbour across and one up or down, which
    // makes 3.
    EXPECT_EQ(desc, "3_3_3_3");
    puzzle_params *p = params("2x2");
    EXPECT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
    ops.params_free(p);
}

TEST(RangeSolve, LookaheadFinishesWhatTheSimpleRulesCannot) {
    game g("3x3", "3b4d3");
    std::vector<range_move> moves(9);
    // Of the six hidden cells the simple rules settle one; the next line expects lookahead to
    // settle all six.
    EXPECT_EQ(range_solve(g.st(), moves.data(), 2) - moves.data(), 1);
    EXPECT_EQ(range_solve(g.st(), moves.data(), 3) - moves.data(), 6);
    const char *error;
    ASSERT_TRUE(g.play(g.solve(&error)));
    EXPECT_EQ(ops.outcome(g.s), 1);
}

TEST(RangeSolve, PartialOrImpossibleTypedGames) {
    // Two solutions: the rules decide nothing, and the solve move must not
    // report the game as solved.
    {
        // Each 2 sees itself and both empty corners, so exactly one corner is white. Either will
        // do, which gives the two solutions.
        game g("2x2", "a2_2a");
        const char *error;
        const std::string solve = g.solve(&error);
        // The S stands alone because there is no cell to set; playing it must not win the game.
        EXPECT_EQ(solve, "S");
        ASSERT_TRUE(g.play(solve));
        EXPECT_EQ(ops.outcome(g.s), 0);
        EXPECT_EQ(g.st()->completed, 0);
    }
    // No solution at all.
    {
        // With (0,1) black, the 3 sees at most itself and the cell below, 2 in all. With it white,
        // the 2 sees the whole top row, 3 cells. Both ways fail.
        game g("3x2", "3a2c");
        const char *error;
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "This puzzle instance contains a contradiction");
    }
    // The aux text is never read.
    {
        game g("5x7", "c3c9c6a7c8c7a7c9c7c");
        const char *error = nullptr;
        char *a = ops.solve_move(g.s, g.s, nullptr, &error);
        // The garbage would be refused if it were played, so an equal result shows that the solver
        // worked from the state.
        char *b = ops.solve_move(g.s, g.s, "B,99,99garbage", &error);
        EXPECT_STREQ(a, b);
        safe_free(a);
        safe_free(b);
    }
}

// ---------------------------------------------------------------------------
// Interface

// The cells of a game with 32-pixel tiles start 16 pixels in.
std::string press_cell(game &g, int r, int c, int button) {
    // The first T / 2 crosses the border, the second reaches the middle of the cell.
    const std::string m = g.input(c * T + T / 2 + T / 2, r * T + T / 2 + T / 2, button);
    EXPECT_NE(m, UI_UPDATE_TEXT);
    return m;
}

TEST(RangeInterface, PressesCycleCellsAndMarkNumbers) {
    game g("5x7", "c3c9c6a7c8c7a7c9c7c");
    // Undecided goes to black, white and back to undecided; the fourth press starts the round
    // again.
    const char *primary[] = {"B,0,1", "W,0,1", "E,0,1", "B,0,1"};
    for (const char *want : primary) {
        const std::string m = press_cell(g, 0, 1, INPUT_PRESS_PRIMARY);
        EXPECT_EQ(m, want);
        ASSERT_TRUE(g.play(m));
    }
    // The loop above left the cell black, and the second cycle has to begin from undecided.
    ASSERT_TRUE(g.play("E,0,1"));
    const char *secondary[] = {"W,0,1", "B,0,1", "E,0,1"};
    for (const char *want : secondary) {
        // The modifier bit must not keep the press from being recognised.
        const std::string m = press_cell(g, 0, 1, INPUT_PRESS_SECONDARY | INPUT_MOD_2);
        EXPECT_EQ(m, want);
        ASSERT_TRUE(g.play(m));
    }
    EXPECT_EQ(press_cell(g, 0, 3, INPUT_PRESS_PRIMARY), "D,0,3");
    EXPECT_EQ(press_cell(g, 6, 1, INPUT_PRESS_SECONDARY), "D,6,1");
    // (6,4) is an ordinary undecided cell, so it is the button that is refused here, not the
    // place.
    EXPECT_EQ(press_cell(g, 6, 4, INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(press_cell(g, 6, 4, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(press_cell(g, 6, 4, INPUT_RELEASE_PRIMARY), "(null)");

    // Presses in the border or beyond the grid give nothing.
    const int outside[][2] = {{5, 40}, {40, 5}, {5 * T + T / 2, 40}, {40, 7 * T + T / 2},
                              {-100, 40}, {40, -1}};
    // The grid covers x from 16 to 175 and y from 16 to 239, so 5 * T + T / 2 = 176 is the first
    // column of pixels beyond it. Negative positions must not round into the first cell either.
    for (const auto &xy : outside)
        EXPECT_EQ(g.input(xy[0], xy[1], INPUT_PRESS_PRIMARY), "(null)") << xy[0] << "," << xy[1];
    // The last cell's far edge still belongs to it.
    EXPECT_EQ(g.input(5 * T + T / 2 - 1, 7 * T + T / 2 - 1, INPUT_PRESS_PRIMARY), "B,6,4");
}

TEST(RangeInterface, HintGivesTheFirstDeduction) {
    for (const char *size : PRESETS) {
        SCOPED_TRACE(size);
        const std::string desc = generate(size, "1");
        game g(size, desc.c_str());
        const char *error;
        const std::string solve = g.solve(&error);
        // Index 0 is the S and index 1 the first item's letter, so the search for the second item
        // starts at 2. In "SB,0,1W,0,0" it finds 6, and the five characters from index 1 are
        // "B,0,1".
        const size_t next = solve.find_first_of("BW", 2);
        EXPECT_EQ(g.input(0, 0, 'h'), solve.substr(1, next - 1));
        EXPECT_EQ(g.input(0, 0, 'H'), solve.substr(1, next - 1));

        ASSERT_TRUE(g.play(solve));
        EXPECT_EQ(g.input(0, 0, 'h'), "(null)");  // nothing left to decide
    }
    // A position that already breaks a rule gets no hint.
    game g("5x7", "c3c9c6a7c8c7a7c9c7c");
    // Two black neighbours already break a rule, so nothing sound can be deduced from here.
    ASSERT_TRUE(g.play("B,0,0B,0,1"));
    EXPECT_EQ(g.input(0, 0, 'h'), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

// The fill_rect calls of one colour.
std::vector<std::vector<int>> fills(const game &g, int colour) {
    std::vector<std::vector<int>> out;
    // The recorded arguments are x, y, width, height and colour.
    for (const std::vector<int> &args : g.calls("fill_rect"))
        if (args[4] == colour) out.push_back(args);
    return out;
}

TEST(RangeDrawing, SizesDotsNumbersAndErrors) {
    int w, h;
    puzzle_params *p = params("5x7");
    ops.size_for_tile(p, T, &w, &h);
    // Five tiles of 32 plus half a tile of border on both sides: 160 + 32. The height is 224 + 32.
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 256);
    ops.params_free(p);

    game d("5x7", "c3c9c6a7c8c7a7c9c7c");
    d.redraw();
    EXPECT_EQ(d.drawn.rec.count("polygon"), 35);  // every cell's outline
    EXPECT_EQ(d.drawn.rec.first_outside(w, h), "");
    int numbers = 0;
    for (const drawn_call &call : d.drawn.rec.calls) {
        if (call.op != "text") continue;
        numbers++;
        EXPECT_EQ(call.args[2], FONT_VARIABLE_BOLD);
        EXPECT_EQ(call.args[3], 19);
        EXPECT_EQ(call.args[4], ALIGN_HCENTRE | ALIGN_VCENTRE);
    }
    EXPECT_EQ(numbers, 9);
    EXPECT_EQ(d.drawn.rec.statuses.back(), "");

    // Only changed cells are drawn again: a dot, 4 pixels wide and centred.
    ASSERT_TRUE(d.play("W,0,0"));
    d.redraw();
    // One outline and not 36: the record holds just the latest redraw.
    EXPECT_EQ(d.drawn.rec.count("polygon"), 1);
    const std::vector<std::vector<int>> dots = fills(d, 1);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0], (std::vector<int>{16 + 16 - 2, 16 + 16 - 2, 4, 4, 1}));

    // Black neighbours: each black cell shows a grey ring.
    ASSERT_TRUE(d.play("B,0,1B,0,2"));
    d.redraw();
    const std::vector<std::vector<int>> grey = fills(d, 2);
    ASSERT_EQ(grey.size(), 2u);
    // Left edge of cell (0,1): one tile plus the border, 48.
    const int x = 1 * T + T / 2;
    EXPECT_EQ(grey[0], (std::vector<int>{x + 1 + 2, 16 + 1 + 2, 25, 25, 2}));

    // A number that sees too many white cells is grey all over; one marked
    // done is drawn light.
    ASSERT_TRUE(d.play("W,0,1W,0,2D,0,3"));
    d.redraw();
    const int nx = 3 * T + T / 2;
    const std::vector<std::vector<int>> number_fills = fills(d, 2);
    ASSERT_EQ(number_fills.size(), 1u);
    EXPECT_EQ(number_fills[0], (std::vector<int>{nx + 1, 16 + 1, T - 1, T - 1, 2}));
    // This game has a single 3, so its text is enough to find the cell; colour 4 is the light one.
    bool done_drawn = false;
    for (const drawn_call &call : d.drawn.rec.calls)
        if (call.op == "text" && call.text == "3") done_drawn = call.args[5] == 4;
    EXPECT_TRUE(done_drawn);
}

TEST(RangeDrawing, StatusTexts) {
    game d("5x7", "c3c9c6a7c8c7a7c9c7c");
    const char *error;
    const std::string solve = d.solve(&error);
    ASSERT_TRUE(d.play(solve));
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "Auto-solved.");
    // Marking a number changes no cell colour but is a new move without S, so the status moves on
    // from the solved text.
    ASSERT_TRUE(d.play("D,0,3"));
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "COMPLETED!");
}

}  // namespace

namespace {

// Range keeps no play clock: a whole game through the controller never asks
// for its timing state, which would write a warning to standard output.
TEST(RangeController, PlayingWritesNothingToStandardOutput) {
    EXPECT_EQ(ops.is_clocked, 0);
    recording_drawing rec;
    // Capturing starts before the controller exists and is read after it is destroyed, so output
    // from setup and teardown counts too.
    testing::internal::CaptureStdout();
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    ASSERT_EQ(controller_apply_game_ref(c, "5x7#1"), nullptr);
    controller_new_game(c);
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    controller_redraw(c);
    // Presses run down a diagonal with the two buttons taking turns; what they set doesn't matter,
    // as the solve below must still win.
    for (int i = 0; i < 20; i++)
        controller_handle_input(c, 20 + 9 * i, 20 + 11 * i,
                                i % 2 ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY, false);
    controller_handle_input(c, 0, 0, 'h', false);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_solve(c), nullptr);
    controller_tick(c, 1.0f);
    controller_redraw(c);
    EXPECT_EQ(controller_outcome(c), 1);
    controller_destroy(c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
