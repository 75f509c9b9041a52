// Ascent: parameters and presets, geometry, descriptions, moves with link
// propagation, the completion test, the solver and the generator, the
// interface state with its saved text, input and drawing, and one game of
// each grid type played through the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "engine/presets.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/ascent/ascent.h"
#include "puzzles/catalogue.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = ascent;
const int T = 48;

const ascent_state *as(const puzzle_state *s) { return reinterpret_cast<const ascent_state *>(s); }
const ascent_params *ap(const puzzle_params *p) { return reinterpret_cast<const ascent_params *>(p); }
const ascent_ui *au(const puzzle_ui *u) { return reinterpret_cast<const ascent_ui *>(u); }

std::string text_of(char *t) { return take_text(t); }

std::string values_of(const ascent_state *s) {
    std::string out;
    for (int c = 0; c < s->grid.cells(); c++) out += (c ? "," : "") + std::to_string(s->values[c]);
    return out;
}

// What the solver at the solve move's level leaves from a position's
// first values.
std::vector<int> solution_of(const ascent_state *s) {
    ascent_solver *x = ascent_solver_new(s->grid, s->last);
    ascent_solve(s->values, ASCENT_SOLVE_LEVEL, x);
    const int *v = ascent_solver_values(x);
    std::vector<int> out(v, v + s->grid.cells());
    EXPECT_TRUE(ascent_values_complete(s->grid, out.data(), s->last));
    ascent_solver_free(x);
    return out;
}

// A description from values (-1 empty, -2 blocked, numbers 0-based).
std::string desc_of(const std::vector<int> &values) {
    return ascent_write_desc(values.data(), static_cast<int>(values.size()));
}

// ---------------------------------------------------------------------------
// Parameters

TEST(AscentParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *short_error, *full_error;
    };
    const row rows[] = {
        {"7x7mRdt", "7x7mRdt", "7x7mR", nullptr, nullptr},
        {"5x5mEEdn", "5x5mEEdn", "5x5mE", nullptr, nullptr},
        {"8x6mOdhS", "8x6mOdhS", "8x6mO", nullptr, nullptr},
        {"9x9mHdt", "9x9mHdt", "9x9mH", nullptr, nullptr},
        {"9x16mCdh", "9x16mCdh", "9x16mC", nullptr, nullptr},
        {"5x5mEde", "5x5mEde", "5x5mE", nullptr, "Difficulty level for Edges mode must be at least Normal"},
        {"5x5mEdnS", "5x5mEdn", "5x5mE", nullptr, "Symmetrical clues must be disabled for Edges mode"},
        {"10x15mR", "10x15mRdt", "10x15mR", "Puzzle is too large", "Puzzle is too large"},
        {"7x8mH", "7x8mHdt", "7x8mH", "Height must be an odd number", "Height must be an odd number"},
        {"3x7mH", "3x7mHdt", "3x7mH", "Width is too low for hexagon grid", "Width is too low for hexagon grid"},
        {"2x9", "2x9mRdt", "2x9mR", "Width must be at least 3", "Width must be at least 3"},
        {"9x2", "9x2mRdt", "9x2mR", "Height must be at least 3", "Height must be at least 3"},
        {"17x3", "17x3mRdt", "17x3mR", "Width must be no more than 16", "Width must be no more than 16"},
        {"3x17", "3x17mRdt", "3x17mR", "Height must be no more than 16", "Height must be no more than 16"},
        // Large sides are refused before their product is taken.
        {"99999999999999999999x99999", "2147483647x99999mRdt", "2147483647x99999mR",
         "Width must be no more than 16", "Width must be no more than 16"},
        {"65536x65536", "65536x65536mRdt", "65536x65536mR", "Width must be no more than 16",
         "Width must be no more than 16"},
        // Letters outside the lists leave the field unknown, and refused.
        {"5x5mX", "5x5m?dt", "5x5m?", "Unknown grid type", "Unknown grid type"},
        {"5x5m", "5x5m?dt", "5x5m?", "Unknown grid type", "Unknown grid type"},
        {"5x5mRdq", "5x5mRd?", "5x5mR", "Unknown difficulty level", "Unknown difficulty level"},
        {"5x5mRd", "5x5mRd?", "5x5mR", "Unknown difficulty level", "Unknown difficulty level"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(text_of(ops.params_format(p, true)), r.full);
        EXPECT_EQ(text_of(ops.params_format(p, false)), r.brief);
        const char *e = ops.params_check(p, false);
        EXPECT_STREQ(e ? e : "", r.short_error ? r.short_error : "");
        e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.full_error ? r.full_error : "");
        // What is written reads back the same.
        puzzle_params *q = parse_params(ops, text_of(ops.params_format(p, true)).c_str());
        EXPECT_EQ(text_of(ops.params_format(q, true)), r.full);
        ops.params_free(q);
        ops.params_free(p);
    }
}

TEST(AscentParams, ShortFormsKeepWhatOnlySteersGeneration) {
    puzzle_params *p = parse_params(ops, "5x5mRdeS");
    ops.params_parse(p, "5x5mE");  // an Edges set below Normal is raised
    EXPECT_EQ(text_of(ops.params_format(p, true)), "5x5mEdn");
    ops.params_parse(p, "6x6mEEdt");
    ops.params_parse(p, "7x7");  // keeps the mode, level and hidden ends; clears symmetry
    EXPECT_EQ(text_of(ops.params_format(p, true)), "7x7mEEdt");
    ops.params_parse(p, "7x7mRdnS");
    ops.params_parse(p, "7x7");
    EXPECT_EQ(text_of(ops.params_format(p, true)), "7x7mREdn");
    ops.params_free(p);
}

TEST(AscentParams, PresetTreeAndSettingsForm) {
    controller *c = controller_create(nullptr, &ops, nullptr, nullptr);
    int n = 0;
    const preset_list *list = controller_preset_menu(c, &n);
    const char *titles[] = {"5x5  Normal",       "7x7  Tricky",       "8x8  Hard",
                            "10x10  Normal",     "10x10  Tricky",     "5x5 Edges  Normal",
                            "7x7 Edges  Tricky", "7x7 Honeycomb Normal", "7 Hexagon Normal",
                            "9 Hexagon Tricky"};
    const char *texts[] = {"5x5mRdn",  "7x7mRdt",  "8x8mRdh", "10x10mRdn", "10x10mRdt",
                           "5x5mEEdn", "7x7mEEdt", "7x7mCdn", "7x7mHdn",   "9x9mHdt"};
    ASSERT_EQ(n, 10);
    ASSERT_EQ(list->count, 10);
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(titles[i]);
        const preset_entry &e = list->entries[i];
        EXPECT_STREQ(e.title, titles[i]);
        EXPECT_EQ(e.submenu, nullptr);
        EXPECT_EQ(text_of(ops.params_format(e.params, true)), texts[i]);
        EXPECT_EQ(ops.params_check(e.params, true), nullptr);

        option_item *form = ops.settings_form(e.params);
        const char *names[] = {"Width", "Height", "Always show start and end points", "Symmetrical clues",
                               "Grid type", "Difficulty"};
        for (int k = 0; k < 6; k++) EXPECT_STREQ(form[k].name, names[k]);
        EXPECT_EQ(form[6].type, OPT_END);
        EXPECT_EQ(option_toggle(form[2]), !ap(e.params)->hide_ends);
        EXPECT_STREQ(form[4].text, ":Rectangle (No diagonals):Rectangle:Hexagon:Honeycomb:Edges");
        EXPECT_EQ(form[4].value, ap(e.params)->mode);
        EXPECT_EQ(form[5].value, ap(e.params)->difficulty);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(text_of(ops.params_format(q, true)), texts[i]);
        option_items_free(form);
        ops.params_free(q);
    }
    controller_destroy(c);
    EXPECT_EQ(ops.preset_at, nullptr);
}

// ---------------------------------------------------------------------------
// Geometry and descriptions

TEST(AscentGeometry, ArraysNeighboursAndLines) {
    struct row {
        const char *params;
        int W, H, steps, outside;
    };
    const row rows[] = {
        {"5x4mO", 5, 4, 4, 0},   {"5x4mR", 5, 4, 8, 0},   {"7x7mH", 7, 7, 6, 12},
        {"7x7mC", 10, 7, 6, 21}, {"4x4mC", 5, 4, 6, 4},   {"5x5mE", 7, 7, 8, 24},
        {"9x16mC", 16, 16, 6, 112},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.params);
        puzzle_params *p = parse_params(ops, r.params);
        const ascent_grid g = ascent_grid_of(*ap(p));
        EXPECT_EQ(g.W, r.W);
        EXPECT_EQ(g.H, r.H);
        EXPECT_EQ(g.nsteps, r.steps);
        const std::vector<uint8_t> out = g.outside();
        EXPECT_EQ(std::count(out.begin(), out.end(), 1), r.outside);
        // Every row of a honeycomb keeps w cells.
        if (g.mode == ASCENT_HONEYCOMB) {
            for (int y = 0; y < g.H; y++)
                EXPECT_EQ(std::count(out.begin() + y * g.W, out.begin() + (y + 1) * g.W, 0), ap(p)->w);
        }
        ops.params_free(p);
    }
    // Neighbours by coordinates: the two ends of neighbouring rows are not.
    puzzle_params *p = parse_params(ops, "5x5mO");
    const ascent_grid g = ascent_grid_of(*ap(p));
    EXPECT_TRUE(g.adjacent(0, 5));
    EXPECT_FALSE(g.adjacent(4, 5));
    EXPECT_FALSE(g.adjacent(0, 6));
    ops.params_free(p);
    p = parse_params(ops, "5x5mH");
    const ascent_grid h = ascent_grid_of(*ap(p));
    EXPECT_TRUE(h.adjacent(12, 8));    // up-right
    EXPECT_FALSE(h.adjacent(12, 18));  // down-right is two steps
    EXPECT_TRUE(h.adjacent(12, 16));   // down-left
    ops.params_free(p);
    // Edges lines: a row, a column, a corner's diagonal.
    p = parse_params(ops, "3x3mE");
    const ascent_grid e = ascent_grid_of(*ap(p));
    EXPECT_TRUE(e.on_line(10, 12) && e.on_line(10, 14) && !e.on_line(10, 7));
    EXPECT_TRUE(e.on_line(2, 17) && !e.on_line(2, 18));
    EXPECT_TRUE(e.on_line(0, 12) && e.on_line(0, 18) && !e.on_line(0, 13));
    ops.params_free(p);
}

TEST(AscentDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string many_digits = "1" + std::string(3000, '9') + "h";
    const row rows[] = {
        {"3x3mR", "1h", nullptr},
        {"3x3mR", "1_2g", nullptr},
        {"3x3mR", "1?_ _2g", nullptr},  // other characters count nothing
        {"3x3mR", "1i", "Too many spaces"},
        {"3x3mR", "1g", "Not enough spaces"},
        {"3x3mR", "", "Not enough spaces"},
        {"3x3mR", "10h", "Number is too high"},
        {"3x3mR", many_digits.c_str(), "Number is too high"},
        // Mended: no 0, no number past the path, and some cell to fill.
        {"3x3mR", "0h", "Number is too low"},
        {"3x3mR", "A8g", nullptr},
        {"3x3mR", "A9g", "Number is too high"},
        {"3x3mR", "I", "No cells to fill"},
        {"3x3mE", "EAcBcBcF", nullptr},
        {"3x3mE", "9DAcBcBcF", nullptr},  // an arrow lowers the last number
        {"3x3mE", "10DAcBcBcF", "Number is too high"},
        {"3x3mE", "0DAcBcBcF", "Number is too low"},
        {"2x3mR", "f", "Width must be at least 3"},
        {"5x5mX", "y", "Unknown grid type"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(AscentDesc, BlockedCellsArrowsAndTheLastNumber) {
    // Blocked cells joined to the border lie outside; the one in the middle
    // stays blocked.
    puzzle_game g(ops, "5x5mO", "eBeAl");
    const ascent_state *s = as(g.s);
    EXPECT_EQ(s->values[5], ASCENT_OUTSIDE);
    EXPECT_EQ(s->values[6], ASCENT_OUTSIDE);
    EXPECT_EQ(s->values[12], ASCENT_BLOCKED);
    EXPECT_EQ(s->last, 21);
    EXPECT_TRUE(s->given[12] && !s->given[13]);
    // Edges: border numbers are arrows, each lowering the last number.
    puzzle_game e(ops, "3x3mE", "9DAcBcBcF");
    EXPECT_EQ(as(e.s)->values[0], ascent_clue_code(8));
    EXPECT_EQ(as(e.s)->last, 8);
    // The generator's texts read back into its grid.
    const std::vector<int> v = {0, -1, 5, -2, -2, -1, 8, -1, ascent_clue_code(3)};
    EXPECT_EQ(desc_of(v), "1a6Ba9a4");
}

// ---------------------------------------------------------------------------
// Moves

TEST(AscentMoves, RecordsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
        const char *changed;  // cell=value after it, or "" for no change
    };
    // 1 at the top-left corner, 24 at the bottom-right; a blocked middle.
    const row rows[] = {
        {"P3,7", true, "3=7"},
        {"P3,23", true, "3=23"},
        {"P3,24", true, ""},   // beyond the last value (23): ignored
        {"P3,-1", true, ""},
        {"P-1,3", true, ""},
        {"P25,3", true, ""},
        {"P3", true, ""},
        {"Pfoo", true, ""},
        {"P0,5", false, ""},   // a given cell
        {"P12,5", false, ""},  // the blocked cell is given
        {"P3,7;P4,8", true, "3=7"},
        {"P3,7;Q9;P4,8", true, "4=8"},
        {"C3", true, ""},
        {"C0", false, ""},
        {"C12", false, ""},
        {"C-1", false, ""},
        {"C25", false, ""},
        {"Cx", false, ""},
        {"L0,2", false, ""},    // not neighbours
        {"L4,5", false, ""},    // the ends of two rows
        {"L11,12", false, ""},  // the blocked cell holds no number
        {"L0,25", true, ""},    // outside the array: ignored
        {"D0,5", true, ""},     // no links to remove
        {"X", true, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        puzzle_game g(ops, "5x5mO", "1kAk24");
        const std::string before = values_of(as(g.s));
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) continue;
        if (!*r.changed) {
            EXPECT_EQ(values_of(as(g.s)), before);
        } else {
            const int cell = std::atoi(r.changed), value = std::atoi(std::strchr(r.changed, '=') + 1);
            EXPECT_EQ(as(g.s)->values[cell], value);
        }
    }
}

TEST(AscentMoves, LinksToggleOnBothCells) {
    // 13 alone in the middle: nothing to fill in along its links.
    puzzle_game g(ops, "5x5mO", "l13l");
    ASSERT_TRUE(g.play("L12,17"));
    ASSERT_NE(as(g.s)->links, nullptr);
    EXPECT_EQ(as(g.s)->links[12] & ASCENT_LINK_STEPS, 1 << 3);  // down
    EXPECT_EQ(as(g.s)->links[17] & ASCENT_LINK_STEPS, 1 << 0);  // up
    // An empty cell with two links is complete.
    ASSERT_TRUE(g.play("L16,17"));
    EXPECT_TRUE(as(g.s)->links[17] & ASCENT_LINK_COMPLETE);
    EXPECT_FALSE(as(g.s)->links[12] & ASCENT_LINK_COMPLETE);
    ASSERT_TRUE(g.play("D17,12"));
    EXPECT_FALSE(as(g.s)->links[17] & ASCENT_LINK_COMPLETE);
    EXPECT_EQ(as(g.s)->links[12], 0);
    ASSERT_TRUE(g.play("L17,16"));
    EXPECT_EQ(as(g.s)->links, nullptr);  // no link left
    ASSERT_TRUE(g.play("L5,6;L6,7"));
    ASSERT_TRUE(g.play("C6"));
    EXPECT_EQ(as(g.s)->links, nullptr);
    // Next to the end of the sequence, a link takes the next number.
    puzzle_game e(ops, "5x5mO", "1x");
    ASSERT_TRUE(e.play("L0,5"));
    EXPECT_EQ(as(e.s)->values[5], 1);
    EXPECT_EQ(as(e.s)->links, nullptr);
}

TEST(AscentMoves, PropagationFillsChainsAndNeverOverwrites) {
    // 3, two empty cells, 6: linked through, the chain fills with 4 and 5
    // and the links go.
    puzzle_game g(ops, "6x3mO", "3b6n");
    ASSERT_TRUE(g.play("L0,1;L1,2;L2,3"));
    EXPECT_EQ(as(g.s)->values[1], 3);
    EXPECT_EQ(as(g.s)->values[2], 4);
    EXPECT_EQ(as(g.s)->links, nullptr);

    // 3, an empty cell, 7: the cell takes 4, and the given 7 stays.
    puzzle_game h(ops, "3x3mO", "3a7f");
    ASSERT_TRUE(h.play("L0,1;L1,2"));
    EXPECT_EQ(as(h.s)->values[1], 3);
    EXPECT_EQ(as(h.s)->values[2], 6);

    // A ring of linked empty cells with one more hanging off it, linked to
    // a number: every walk along the links ends.
    played_game r(ops, "5x5mR", "p13h", T);
    ASSERT_TRUE(r.apply("L16,11;L11,6;L6,1;L1,2;L2,7;L7,6"));
    EXPECT_EQ(as(r.s)->values[11], ASCENT_EMPTY);
    EXPECT_EQ(au(r.ui)->low[6], -1);
    EXPECT_EQ(au(r.ui)->high[11], -1);
    r.redraw();
}

TEST(AscentMoves, SolverMovesTakeOnlyNumbersThatFit) {
    const std::string desc = generate_desc(ops, "5x5mRdn", "solver moves");
    puzzle_game g(ops, "5x5mRdn", desc.c_str());
    const char *error = nullptr;
    const std::string solve = g.solve(&error);
    ASSERT_EQ(solve[0], 'S');
    const ascent_state *s = as(g.s);
    int given = -1, open = -1;
    for (int c = 0; c < 25; c++) {
        if (s->given[c] && given < 0) given = c;
        if (!s->given[c] && open < 0) open = c;
    }
    // The entry of cell c in the move text.
    auto with_entry = [&](int c, const std::string &entry) {
        size_t at = 1;
        for (int k = 0; k < c; k++) at = solve.find(',', at) + 1;
        return solve.substr(0, at) + entry + solve.substr(solve.find(',', at));
    };
    const int given_value = s->values[given];
    struct row {
        std::string move;
        bool applies, completes;
    };
    const row rows[] = {
        {solve, true, true},
        {with_entry(given, "-"), true, true},  // a given cell keeps its number
        {with_entry(given, std::to_string(given_value == 0 ? 2 : 1)), false, false},
        {with_entry(open, "0"), false, false},
        {with_entry(open, "26"), false, false},
        {with_entry(open, "-"), true, false},
        {solve.substr(0, solve.size() - 1), false, false},  // no separator after the last entry
        {"S" + std::string(50, '-'), true, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        puzzle_game t(ops, "5x5mRdn", desc.c_str());
        ASSERT_EQ(t.play(r.move), r.applies);
        if (!r.applies) continue;
        EXPECT_EQ(as(t.s)->completed, r.completes);
        // Solved by the solver only when the grid is complete.
        EXPECT_EQ(as(t.s)->auto_solved, r.completes);
    }
}

// ---------------------------------------------------------------------------
// The completion test, the solver and the solve move

TEST(AscentCompletion, PathAndArrows) {
    // 3 x 3 without diagonals: a snake.
    const ascent_grid g = [] {
        ascent_params p = {3, 3, 0, ASCENT_NO_DIAGONALS, 0, 0};
        return ascent_grid_of(p);
    }();
    std::vector<int> v = {0, 1, 2, 5, 4, 3, 6, 7, 8};
    EXPECT_TRUE(ascent_values_complete(g, v.data(), 8));
    std::swap(v[3], v[5]);  // 2 and 3 no longer touch
    EXPECT_FALSE(ascent_values_complete(g, v.data(), 8));
    v = {0, 1, 2, 5, 4, 3, 6, 7, -1};
    EXPECT_FALSE(ascent_values_complete(g, v.data(), 8));
    v = {1, 2, 3, 6, 5, 4, 7, 8, 8};  // no 0
    EXPECT_FALSE(ascent_values_complete(g, v.data(), 8));

    // Edges: an arrow's number must lie on its line.
    ascent_params e = {3, 3, 1, ASCENT_EDGES, 0, 0};
    const ascent_grid eg = ascent_grid_of(e);
    std::vector<int> w(25, ASCENT_OUTSIDE);
    const int inner[9] = {6, 7, 8, 13, 12, 11, 16, 17, 18};
    for (int i = 0; i < 9; i++) w[inner[i]] = i;
    w[5] = ascent_clue_code(2);  // row 1 holds 0, 1, 2
    EXPECT_TRUE(ascent_values_complete(eg, w.data(), 8));
    w[5] = ascent_clue_code(4);  // 4 is in row 2
    EXPECT_FALSE(ascent_values_complete(eg, w.data(), 8));
}

// Runs the solver at a level on a description and reports which values
// stay possible where.
struct solved {
    ascent_state *s;
    ascent_solver *x;
    solved(const char *params, const std::string &desc, int level) {
        puzzle_params *p = parse_params(ops, params);
        EXPECT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
        s = reinterpret_cast<ascent_state *>(ops.state_create(nullptr, p, desc.c_str()));
        ops.params_free(p);
        x = ascent_solver_new(s->grid, s->last);
        ascent_solve(s->values, level, x);
    }
    ~solved() {
        ascent_solver_free(x);
        ops.state_free(reinterpret_cast<puzzle_state *>(s));
    }
    bool possible(int x0, int y0, int v) const { return ascent_solver_possible(x, x0 + s->grid.W * y0, v); }
};

TEST(AscentSolver, DistancesOfEachGrid) {
    // The number 11 (value 10) in the middle of a 5 x 5 grid.
    std::vector<int> v(25, -1);
    v[12] = 10;
    const std::string desc = desc_of(v);
    {
        solved r("5x5mO", desc, ASCENT_EASY);
        EXPECT_FALSE(r.possible(3, 3, 11));  // a diagonal is two steps away
        EXPECT_TRUE(r.possible(3, 3, 12));
        EXPECT_TRUE(r.possible(3, 2, 11));
        EXPECT_FALSE(r.possible(4, 2, 11));
    }
    {
        solved r("5x5mR", desc, ASCENT_EASY);
        EXPECT_TRUE(r.possible(3, 3, 11));
        EXPECT_FALSE(r.possible(4, 4, 11));
    }
    // A honeycomb: one right and one up is a neighbour, one right and one
    // down two steps away.
    puzzle_params *p = parse_params(ops, "5x5mC");
    const ascent_grid g = ascent_grid_of(*ap(p));
    ops.params_free(p);
    std::vector<int> h(static_cast<size_t>(g.cells()), -1);
    const std::vector<uint8_t> out = g.outside();
    for (int c = 0; c < g.cells(); c++)
        if (out[c]) h[c] = ASCENT_BLOCKED;
    h[3 + g.W * 2] = 10;
    {
        solved r("5x5mC", desc_of(h), ASCENT_EASY);
        EXPECT_TRUE(r.possible(4, 1, 11));
        EXPECT_FALSE(r.possible(4, 3, 11));
        EXPECT_TRUE(r.possible(4, 3, 12));
        EXPECT_TRUE(r.possible(2, 3, 11));
    }
}

TEST(AscentSolver, LevelsAndTheSolveMove) {
    // Generated at each level, a game is completed at that level; some
    // Hard games are beyond the Easy rules.
    int beyond_easy = 0;
    for (const char *params : {"6x6mRde", "6x6mRdn", "6x6mOdt", "6x6mRdh", "7x7mHdh", "5x5mCdt", "5x5mEEdt"})
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed);
            puzzle_params *p = parse_params(ops, params);
            const int level = ap(p)->difficulty;
            ops.params_free(p);
            solved at(params, desc, level);
            EXPECT_TRUE(ascent_values_complete(at.s->grid, ascent_solver_values(at.x), at.s->last));
            solved easy(params, desc, ASCENT_EASY);
            if (!ascent_values_complete(easy.s->grid, ascent_solver_values(easy.x), easy.s->last)) beyond_easy++;
            puzzle_game g(ops, params, desc.c_str());
            const char *error = nullptr;
            ASSERT_TRUE(g.play(g.solve(&error)));
            EXPECT_TRUE(as(g.s)->completed && as(g.s)->auto_solved);
        }
    EXPECT_GT(beyond_easy, 0);

    // A typed-in game the solver cannot finish gives no move.
    puzzle_game g(ops, "5x5mO", "1x");
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to solve puzzle.");
}

// ---------------------------------------------------------------------------
// The generator

TEST(AscentGenerator, GamesKeepTheirPromises) {
    struct row {
        const char *params;
        int cells;  // on the path
    };
    const row rows[] = {{"3x3mRdn", 9},  {"5x5mOdt", 25},  {"6x6mRdnS", 36}, {"6x5mRdtES", 30},
                        {"7x7mHdn", 37}, {"5x4mCdt", 20},  {"5x5mEdn", 25},  {"4x4mEEdh", 16},
                        {"5x5mREdn", 25}};
    for (const row &r : rows)
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            puzzle_params *p = parse_params(ops, r.params);
            const ascent_params params = *ap(p);
            ops.params_free(p);
            puzzle_game g(ops, r.params, desc.c_str());
            const ascent_state *s = as(g.s);
            EXPECT_EQ(s->last + 1, r.cells);
            const std::vector<int> sol = solution_of(s);
            const int n = s->grid.cells();
            int cell_of_first = -1, cell_of_last = -1, clues = 0, inner_given = 0;
            for (int c = 0; c < n; c++) {
                if (sol[c] == 0) cell_of_first = c;
                if (sol[c] == s->last) cell_of_last = c;
                if (ascent_is_clue(s->values[c])) {
                    clues++;
                    // The arrow's number lies on its line.
                    const int v = ascent_clue_value(s->values[c]);
                    bool on = false;
                    for (int d = 0; d < n; d++) on = on || (sol[d] == v && s->grid.on_line(c, d));
                    EXPECT_TRUE(on);
                }
                if (s->values[c] >= 0) inner_given++;
            }
            if (!params.hide_ends) {
                EXPECT_TRUE(s->given[cell_of_first] && s->values[cell_of_first] == 0);
                if (params.mode != ASCENT_EDGES) {
                    EXPECT_EQ(s->values[cell_of_last], s->last);
                }
            }
            if (params.mode == ASCENT_EDGES) {
                // Every inner cell is either given or behind exactly one arrow.
                EXPECT_EQ(clues + inner_given, params.w * params.h);
                EXPECT_GT(clues, 0);
            }
            if (params.symmetric) {
                const std::vector<uint8_t> out = s->grid.outside();
                for (int c = 0; c < n; c++) {
                    if (!out[c] && !out[n - 1 - c]) {
                        EXPECT_EQ(s->values[c] >= 0, s->values[n - 1 - c] >= 0) << c;
                    }
                }
            }
        }
}

// ---------------------------------------------------------------------------
// Interface state, input and drawing

struct game : played_game {
    game(const char *params, const char *desc) : played_game(ascent, params, desc, T) {}
    const ascent_ui *u() const { return au(ui); }
    const ascent_state *st() const { return as(s); }
    int cx(int c) const {
        int x0, y0;
        ascent_square(st()->grid, T, c, &x0, &y0);
        return x0 + T / 2;
    }
    int cy(int c) const {
        int x0, y0;
        ascent_square(st()->grid, T, c, &x0, &y0);
        return y0 + T / 2;
    }
    std::string press(int c, int button = INPUT_PRESS_PRIMARY) { return input(cx(c), cy(c), button); }
    std::string tap(int c) {
        const std::string m = press(c);
        if (m != UI_UPDATE_TEXT && m != "(null)") return m;
        return press(c, INPUT_RELEASE_PRIMARY);
    }
    // The texts drawn in a colour.
    std::vector<std::string> texts_in(int colour) const {
        std::vector<std::string> out;
        for (const drawn_call &d : drawn.rec.calls)
            if (d.op == "text" && d.args[5] == colour) out.push_back(d.text);
        return out;
    }
};

TEST(AscentInput, SelectingANumberAndPlacingTheNextOnes) {
    // 5 in the middle, 6 to its right: placements go down from 5.
    game g("5x5mO", "l5_6k");
    EXPECT_EQ(g.tap(12), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->sel, 12);
    EXPECT_EQ(g.u()->next_value, 3);
    EXPECT_EQ(g.u()->dir, -1);
    EXPECT_EQ(g.press(11), "P11,3");
    ASSERT_TRUE(g.apply("P11,3"));
    EXPECT_EQ(g.u()->sel, 11);
    EXPECT_EQ(g.u()->next_value, 2);
    // 5 now has 4 and 6 beside it: no link to it is offered, with or
    // without link words.
    EXPECT_FALSE(ascent_may_toggle(g.u(), g.st(), 12, 7));
    EXPECT_FALSE(ascent_may_toggle(g.u(), g.st(), 7, 12));
    // A drag on over a cell that is not a neighbour places nothing.
    EXPECT_EQ(g.press(9, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.press(10, INPUT_DRAG_PRIMARY), "P10,2");
    ASSERT_TRUE(g.apply("P10,2"));
    g.press(10, INPUT_RELEASE_PRIMARY);
    // Undone, the selection goes back to the number before.
    puzzle_state *before = ops.state_copy(g.s);
    ASSERT_TRUE(g.play("C10"));
    ops.ui_after_change(g.ui, before, g.s);
    ops.state_free(before);
    EXPECT_EQ(g.u()->sel, 11);
    // The stretch 4, 5, 6 is highlighted from its ends, and a tap on the
    // selected cell lets it go.
    EXPECT_EQ(g.u()->above, 5);
    EXPECT_EQ(g.press(11), UI_UPDATE_TEXT);
    EXPECT_EQ(g.press(11, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->sel, -1);

    // The second button clears a number of the player's, not a given one.
    EXPECT_EQ(g.press(11, INPUT_PRESS_SECONDARY), "C11");
    EXPECT_EQ(g.press(12, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.press(20, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
}

TEST(AscentInput, TypingNumbersAndTheClearKey) {
    game g("5x5mO", "l5_6k");
    EXPECT_EQ(g.tap(20), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->typing, 1);
    EXPECT_EQ(g.key('1'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('2'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->type_cell, 20);
    // A press elsewhere writes the number.
    EXPECT_EQ(g.press(4), "P20,11");
    ASSERT_TRUE(g.apply("P20,11"));
    EXPECT_EQ(g.u()->typing, 1);  // now into the cell pressed
    EXPECT_EQ(g.press(4, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);

    // Four digits keep the first three; the clear key takes one back.
    for (int d : {'1', '2', '3', '4'}) g.key(d);
    EXPECT_EQ(g.u()->typed, 123);
    g.redraw();  // the typed number is shown, though no cell can hold it
    EXPECT_EQ(g.texts_in(3), (std::vector<std::string>{"123", "12"}));
    EXPECT_EQ(g.key(8), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->typed, 12);
    for (int k = 0; k < 2; k++) g.key(8);
    EXPECT_EQ(g.u()->type_cell, -1);
    // A number beyond the last is no move; digits into a filled cell are
    // refused.
    for (int d : {'9', '9'}) g.key(d);
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->type_cell, -1);
    EXPECT_EQ(g.tap(3), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->typing, 1);
    ASSERT_TRUE(g.apply("P3,7"));
    EXPECT_EQ(g.key('3'), "(null)");
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);

    // The clear key on a selected given number only lets it go; on the
    // player's number it clears it.
    EXPECT_EQ(g.tap(12), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(8), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->sel, -1);
    EXPECT_EQ(g.tap(20), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(8), "C20");

    int n = 0;
    key_binding *keys = ops.key_list(g.p, &n);
    ASSERT_EQ(n, 11);
    EXPECT_EQ(keys[0].button, '0');
    EXPECT_EQ(keys[9].button, '9');
    EXPECT_EQ(keys[10].button, 8);
    key_bindings_free(keys, n);
}

TEST(AscentInput, LinksBetweenEmptyCellsAndNumbers) {
    // 6 at the top, 13 alone in the middle.
    game g("5x5mO", "c6h13l");
    // From an empty cell selected for typing, a drag links.
    EXPECT_EQ(g.press(2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.press(7, INPUT_DRAG_PRIMARY), "L7,2");
    ASSERT_TRUE(g.apply("L7,2"));
    g.press(7, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(g.u()->high[7], -1);  // the chain reaches no number
    // Linked to 13, the chain's end gets hints: 11 and 15, two steps away.
    EXPECT_EQ(g.press(7, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.press(12, INPUT_DRAG_PRIMARY), "L12,7");
    ASSERT_TRUE(g.apply("L12,7"));
    EXPECT_EQ(g.u()->low[7], -1);  // complete: its two links are its path
    EXPECT_EQ(g.u()->high[7], -1);
    EXPECT_EQ(g.u()->low[2], 10);
    EXPECT_EQ(g.u()->high[2], 14);
    g.redraw();
    std::vector<std::string> hints;
    for (const auto &d : g.drawn.rec.calls)
        if (d.op == "text" && d.args[3] == T / 3) hints.push_back(d.text);
    EXPECT_EQ(hints, (std::vector<std::string>{"11", "15"}));
    // The drawn lines of linked cells are in the linked colour.
    int linked = 0;
    for (const auto &d : g.drawn.rec.calls)
        if (d.op == "polygon" && d.args[8] == 4) linked++;
    EXPECT_EQ(linked, 4);
    // A link the chain's numbers forbid is not offered; an existing one
    // may always be removed; a complete cell takes no more.
    EXPECT_FALSE(ascent_may_toggle(g.u(), g.st(), 3, 2));  // 6 is not 10 or 14 + 1
    EXPECT_TRUE(ascent_may_toggle(g.u(), g.st(), 2, 1));
    EXPECT_TRUE(ascent_may_toggle(g.u(), g.st(), 12, 7));
    EXPECT_TRUE(ascent_may_toggle(g.u(), g.st(), 12, 11));
    EXPECT_FALSE(ascent_may_toggle(g.u(), g.st(), 7, 8));   // 7 has its two links
    EXPECT_FALSE(ascent_may_toggle(g.u(), g.st(), 12, 14));  // not neighbours
}

TEST(AscentInput, EdgesArrowsAimAlongTheirLines) {
    const std::string desc = generate_desc(ops, "5x5mEEdn", "arrows");
    game g("5x5mEEdn", desc.c_str());
    const ascent_state *s = g.st();
    const std::vector<int> sol = solution_of(s);
    // An arrow on the left border: its row.
    int k = -1;
    for (int y = 1; y < 6 && k < 0; y++)
        if (ascent_is_clue(s->values[7 * y])) k = 7 * y;
    ASSERT_GE(k, 0) << desc;
    const int v = ascent_clue_value(s->values[k]);
    int target = -1;
    for (int c = k + 1; c < k + 6; c++)
        if (sol[c] == v) target = c;
    ASSERT_GE(target, 0);
    EXPECT_EQ(g.press(k), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->next_value, s->values[k]);
    // Dragged far below the row, the aim stays on it.
    EXPECT_EQ(g.input(g.cx(target), g.cy(target) + 3 * T, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->aim_x + 7 * g.u()->aim_y, target);
    g.redraw();
    // Every empty cell of the row shows the arrow's number as a preview.
    EXPECT_EQ(g.texts_in(1).size(), 5u);
    EXPECT_EQ(g.input(g.cx(target), g.cy(target) + 3 * T, INPUT_RELEASE_PRIMARY),
              "P" + std::to_string(target) + "," + std::to_string(v));
    ASSERT_TRUE(g.apply("P" + std::to_string(target) + "," + std::to_string(v)));
    g.redraw();
    // The arrow turns white with a light grey number.
    bool white = false, light = false;
    for (const auto &d : g.drawn.rec.calls) {
        if (d.op == "polygon" && d.args.size() == 12 && d.args[10] == 0) white = true;
        if (d.op == "text" && d.text == std::to_string(v + 1) && d.args[5] == 2) light = true;
    }
    EXPECT_TRUE(white && light);
    // Placed, the arrow can no longer be selected.
    EXPECT_EQ(g.press(k), UI_UPDATE_TEXT);
    EXPECT_EQ(g.u()->sel, -1);
}

TEST(AscentUi, SavedTextReadsBack) {
    game g("5x5mO", "l5_6k");
    // Two cells holding one number, and a chain: every list has entries.
    ASSERT_TRUE(g.apply("P0,20;P1,20;L13,8;L8,7"));
    EXPECT_EQ(g.u()->positions[20], -2);
    const std::string saved = text_of(ops.ui_save(g.ui));
    EXPECT_EQ(saved.substr(0, 1), "P");
    puzzle_ui *other = ops.ui_create(g.s);
    ops.ui_restore(other, saved.c_str());
    EXPECT_EQ(text_of(ops.ui_save(other)), saved);
    // What cannot be read is passed over; numbers past the array read as
    // several; the lists never run past their ends.
    for (const char *bad : {"", "Q1_2", "P99999999999999999H-N", "Pzzzzzzzzzzzzzzzzzzzzzz5_5_5", "P-_-_-H",
                            "PHN", "P1a2b3c"}) {
        ops.ui_restore(other, bad);
        const std::string again = text_of(ops.ui_save(other));
        EXPECT_EQ(again[0], 'P');
    }
    ops.ui_restore(other, "P99H");
    EXPECT_EQ(au(other)->positions[0], -2);
    ops.ui_free(other);
}

TEST(AscentDrawing, GeometryAndTheLooksOfCells) {
    struct row {
        const char *params;
        int w, h, ox, oy;
    };
    const row rows[] = {
        {"5x5mR", 6 * T, 6 * T, T / 2, T / 2},
        {"7x7mH", 8 * T, 8 * T, -48, T / 2},
        {"7x7mC", 8 * T + T / 2, 8 * T, T / 2 - 3 * T, T / 2},
        {"4x4mC", 5 * T + T / 2, 5 * T, T / 2 - T, T / 2},
        {"5x5mE", 6 * T + 72, 6 * T + 72, T / 4, T / 4},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.params);
        const std::string desc = generate_desc(ops, (std::string(r.params) + "dn").c_str(), "looks");
        game g(r.params, desc.c_str());
        int w, h;
        g.area(&w, &h);
        EXPECT_EQ(w, r.w);
        EXPECT_EQ(h, r.h);
        const ascent_view *v = reinterpret_cast<const ascent_view *>(g.view);
        EXPECT_EQ(v->ox, r.ox);
        EXPECT_EQ(v->oy, r.oy);
        EXPECT_NEAR(v->thickness, 48 / 7.0, 1e-9);
        g.redraw();
        EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    }
    // The top row of a 7 hexagon starts at its fourth column, x = 96.
    const std::string desc = generate_desc(ops, "7x7mHdn", "looks");
    game hex("7x7mH", desc.c_str());
    hex.redraw();
    EXPECT_EQ(hex.calls("fill_rect")[0][0], 97);
    ops.view_set_tile(hex.drawn.cv, hex.view, hex.p, 13);
    EXPECT_EQ(reinterpret_cast<const ascent_view *>(hex.view)->thickness, 2.0);

    // A number placed twice: both in colour 6 on colour 1.
    game g("5x5mO", "l5_6k");
    ASSERT_TRUE(g.apply("P0,4"));
    g.redraw();
    EXPECT_EQ(g.texts_in(6), (std::vector<std::string>{"5", "5"}));
    int dark = 0;
    for (const auto &c : g.calls("fill_rect"))
        if (c[4] == 1) dark++;
    EXPECT_EQ(dark, 2);
    // Only what changed is drawn again.
    g.redraw();
    EXPECT_EQ(g.calls("fill_rect").size(), 0u);
    EXPECT_EQ(g.status(), "");
}

// ---------------------------------------------------------------------------
// Through the controller

struct AscentPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    std::vector<int> sol;

    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        int w = 700, h = 900;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
        sol = solution_of(state());
    }
    void TearDown() override { controller_destroy(c); }
    const ascent_state *state() const { return as(controller_current_state(c)); }
    int value(int cell) const { return state()->values[cell]; }
    void at(int cell, int button) {
        int x0, y0;
        ascent_square(state()->grid, tile, cell, &x0, &y0);
        controller_handle_input(c, x0 + tile / 2, y0 + tile / 2, button, false);
    }
    void tap(int cell) {
        at(cell, INPUT_PRESS_PRIMARY);
        at(cell, INPUT_RELEASE_PRIMARY);
    }
    int cell_of(int v) const {
        for (int k = 0; k < state()->grid.cells(); k++)
            if (sol[k] == v) return k;
        return -1;
    }
    bool empty(int v) const { return v >= 0 && v <= state()->last && value(cell_of(v)) == ASCENT_EMPTY; }
    bool placed(int v) const { return v >= 0 && v <= state()->last && value(cell_of(v)) == v; }
    // A tap outside the grid: the selection goes.
    void deselect() {
        controller_handle_input(c, 1, 1, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, 1, 1, INPUT_RELEASE_PRIMARY, false);
    }
    // Types a cell's number: a tap selects it, the keys write the digits,
    // and a tap outside ends the entry.
    void type(int cell) {
        deselect();
        tap(cell);
        for (char d : std::to_string(sol[cell] + 1)) controller_handle_input(c, 0, 0, d, false);
        deselect();
        EXPECT_EQ(value(cell), sol[cell]);
    }
    int polygons_in(int colour) const {
        int n = 0;
        for (const drawn_call &d : rec.calls)
            if (d.op == "polygon" && d.args[d.args.size() - 2] == colour) n++;
        return n;
    }
    std::vector<std::string> hints() const {
        std::vector<std::string> out;
        for (const drawn_call &d : rec.calls)
            if (d.op == "text" && d.args[3] == tile / 3) out.push_back(d.text);
        return out;
    }

    void play(const char *params, const char *seed) {
        start(params, seed);
        const int last = state()->last;
        const ascent_grid &g = state()->grid;

        // An arrow's number placed by a tap on its line, another by a drag
        // along it and a release.
        if (g.mode == ASCENT_EDGES) {
            int placed_by_arrows = 0;
            for (int k = 0; k < g.cells() && placed_by_arrows < 2; k++) {
                if (!ascent_is_clue(value(k))) continue;
                const int v = ascent_clue_value(value(k));
                if (!empty(v)) continue;
                deselect();
                if (placed_by_arrows == 0) {
                    tap(k);
                    tap(cell_of(v));
                } else {
                    at(k, INPUT_PRESS_PRIMARY);
                    at(cell_of(v), INPUT_DRAG_PRIMARY);
                    at(cell_of(v), INPUT_RELEASE_PRIMARY);
                }
                EXPECT_EQ(value(cell_of(v)), v);
                placed_by_arrows++;
            }
            EXPECT_EQ(placed_by_arrows, 2);
        }

        // A number with nothing placed next to it in the sequence: an empty
        // cell linked to it, and another to that one, show hints; once the
        // number before is typed, the links fill in.
        int u = -1;
        for (int k = 1; k + 2 <= last && u < 0; k++)
            if (placed(k) && empty(k - 1) && empty(k + 1) && empty(k + 2)) u = k;
        ASSERT_GE(u, 0);
        deselect();
        rec.calls.clear();
        at(cell_of(u + 1), INPUT_PRESS_PRIMARY);
        at(cell_of(u), INPUT_DRAG_PRIMARY);
        at(cell_of(u), INPUT_RELEASE_PRIMARY);
        ASSERT_NE(state()->links, nullptr);
        EXPECT_GT(polygons_in(4), 0);  // the linked lines
        std::vector<std::string> shown = hints();
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(u + 2)), shown.end());
        deselect();
        at(cell_of(u + 2), INPUT_PRESS_PRIMARY);
        at(cell_of(u + 1), INPUT_DRAG_PRIMARY);
        at(cell_of(u + 1), INPUT_RELEASE_PRIMARY);
        EXPECT_EQ(value(cell_of(u + 1)), ASCENT_EMPTY);

        // Saved with the interface's text, and read back.
        const std::string saved = saved_game_text(c);
        EXPECT_NE(saved.find("UI      :"), std::string::npos);
        controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
        ASSERT_EQ(load_game_text(d, saved), nullptr);
        EXPECT_EQ(values_of(as(controller_current_state(d))), values_of(state()));
        EXPECT_EQ(saved_game_text(d), saved);
        controller_destroy(d);

        type(cell_of(u - 1));
        EXPECT_EQ(value(cell_of(u + 1)), u + 1);
        EXPECT_EQ(value(cell_of(u + 2)), u + 2);

        // A number selected and the pointer dragged on over empty cells.
        int from = -1;
        for (int k = 0; k < last && from < 0; k++)
            if (placed(k) && (k == 0 || placed(k - 1)) && empty(k + 1)) from = k;
        ASSERT_GE(from, 0);
        deselect();
        at(cell_of(from), INPUT_PRESS_PRIMARY);
        int k = from + 1;
        for (; empty(k); k++) {
            at(cell_of(k), INPUT_DRAG_PRIMARY);
            EXPECT_EQ(value(cell_of(k)), k);
        }
        at(cell_of(k - 1), INPUT_RELEASE_PRIMARY);
        EXPECT_GT(k, from + 1);

        // The rest typed in.
        for (int k = 0; k < g.cells(); k++)
            if (value(k) == ASCENT_EMPTY) type(k);
        EXPECT_EQ(controller_outcome(c), 1);
        EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    }
};

TEST_F(AscentPlayed, RectangleWithoutDiagonals) { play("6x6mOdn", "played"); }
TEST_F(AscentPlayed, Rectangle) { play("6x6mRdt", "played"); }
TEST_F(AscentPlayed, Hexagon) { play("7x7mHdn", "played"); }
TEST_F(AscentPlayed, Honeycomb) { play("7x7mCdn", "played"); }
TEST_F(AscentPlayed, Edges) { play("7x7mEEdt", "played"); }

TEST_F(AscentPlayed, ShowSolutionCompletesAGeneratedGame) {
    for (const char *params : {"7x7mRdt", "7x7mEEdt", "9x9mHdt"}) {
        SCOPED_TRACE(params);
        if (c) controller_destroy(c);
        start(params, "solve");
        tap(0);
        EXPECT_EQ(controller_solve(c), nullptr);
        EXPECT_EQ(controller_outcome(c), 1);
        EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    }
}

}  // namespace
