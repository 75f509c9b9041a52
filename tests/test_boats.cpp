#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/boats.h"
#include "puzzles/catalogue.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"

namespace {

const puzzle_ops &ops = boats;
const int T = 32;

const boats_state *bs(const puzzle_state *s) { return reinterpret_cast<const boats_state *>(s); }

std::string check_text(const char *e) { return e ? e : ""; }

std::string format(const char *text, bool full) {
    puzzle_params *p = parse_params(ops, text);
    std::string f = take_text(ops.params_format(p, full));
    ops.params_free(p);
    return f;
}

std::string params_error(const char *text, bool full = true) {
    puzzle_params *p = parse_params(ops, text);
    std::string e = check_text(ops.params_check(p, full));
    ops.params_free(p);
    return e;
}

struct game : played_game {
    game(const char *params, const char *desc) : played_game(boats, params, desc, T) {}
    // Plays moves one after another; false at the first one refused.
    bool play_all(const std::vector<std::string> &moves) {
        for (const std::string &m : moves)
            if (!play(m)) return false;
        return true;
    }
    const boats_state *st() const { return bs(s); }
    // One character per cell: '.' empty, '~' water, and a letter for each
    // boat code ("V" undetermined, "T", "B", "C", "L", "R", "S").
    std::string cells() const {
        std::string out;
        for (int i = 0; i < st()->w * st()->h; i++) {
            const int v = st()->cells[i];
            out += v == BOATS_EMPTY ? '.' : v == BOATS_WATER ? '~' : "?-~VTBCLRS"[v];
        }
        return out;
    }
    // Presses at cell (x, y), drags to (x2, y2) and releases there: the move
    // of the release (applied), or what the release returned.
    std::string stroke(int x, int y, int x2, int y2, int button = INPUT_PRESS_PRIMARY) {
        auto px = [](int c) { return T / 2 + c * T + T / 2; };
        EXPECT_EQ(input(px(x), px(y), button), UI_UPDATE_TEXT);
        input(px(x2), px(y2), button + 3);
        return act(px(x2), px(y2), button + 6);
    }
};

// The description of a grid given as rows of cells (one letter each as in
// descriptions, '.' for no given) with its clues.
std::string desc_of(const std::string &clues, const std::vector<std::string> &rows) {
    std::string out = clues;
    int run = 0;
    for (const std::string &row : rows)
        for (char c : row) {
            if (c == '.') {
                run++;
                continue;
            }
            for (; run >= 26; run -= 26) out += 'z';
            if (run) out += static_cast<char>('a' + run - 1);
            run = 0;
            out += c;
        }
    return out;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(BoatsParams, ParseAndFormat) {
    struct row {
        const char *text, *full, *brief;
    };
    const row rows[] = {
        {"8x8f4dtS,4,3,2,1", "8x8f4dtS,4,3,2,1", "8x8f4,4,3,2,1"},
        // Without "x" the grid is square; without "f" the fleet has size 4;
        // without "d" the difficulty stays (Tricky by default); without "S"
        // numbers are kept.
        {"8x8", "8x8f4dt,4,3,2,1", "8x8f4,4,3,2,1"},
        {"7", "7x7f4dt,4,3,2,1", "7x7f4,4,3,2,1"},
        {"6x6f3,0,2", "6x6f3dt,0,2,0", "6x6f3,0,2,0"},
        {"10x12f5dhS", "10x12f5dhS,5,4,3,2,1", "10x12f5,5,4,3,2,1"},
        {"6x6f3de,3,x2  1", "6x6f3de,3,2,1", "6x6f3,3,2,1"},
        // An unknown letter is level 5, written so that it reads back alike.
        {"8x8dq", "8x8f4d?,4,3,2,1", "8x8f4,4,3,2,1"},
        {"8x8d", "8x8f4d?,4,3,2,1", "8x8f4,4,3,2,1"},
        // Fleet sizes that no check accepts keep an array of at most nine
        // counts, whatever the text asks for.
        {"8x8f2000000000", "8x8f2000000000dt,2000000000,1999999999,1999999998,1999999997,"
                           "1999999996,1999999995,1999999994,1999999993,1999999992",
         nullptr},
        {"8x8f-5,1,2", "8x8f-5dt,", "8x8f-5,"},
        {"8x8f99999999999999999999,1", "8x8f2147483647dt,1,0,0,0,0,0,0,0,0", nullptr},
        // A count beyond the int range is held there, never made negative.
        {"8x8f2,99999999999999999999,1", "8x8f2dt,2147483647,1", "8x8f2,2147483647,1"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(format(r.text, true), r.full);
        if (r.brief) {
            EXPECT_EQ(format(r.text, false), r.brief);
        }
        // What params_copy gives writes the same.
        puzzle_params *p = parse_params(ops, r.text);
        puzzle_params *q = ops.params_copy(p);
        EXPECT_EQ(take_text(ops.params_format(q, true)), r.full);
        ops.params_free(q);
        ops.params_free(p);
    }
    // Parsing into a set replaces its counts and keeps its difficulty.
    puzzle_params *p = parse_params(ops, "8x8f9dh");
    ops.params_parse(p, "5x5f2,1");
    EXPECT_EQ(take_text(ops.params_format(p, true)), "5x5f2dh,1,0");
    ops.params_free(p);
}

TEST(BoatsParams, CheckInOrder) {
    struct row {
        const char *text, *error;
    };
    const row rows[] = {
        {"8x8f4dtS", ""},
        {"6x6f3,0,2", ""},
        {"2x2f1,1", ""},
        {"8x8dq", "Unknown difficulty level"},
        {"17x8", "Width is too high"},
        {"8x17", "Height is too high"},
        {"8x8f0", "Fleet size must be at least 1"},
        {"8x8f-5,1,2", "Fleet size must be at least 1"},
        {"3x3f4", "Fleet size must be smaller than the width and height"},
        {"8x8f2000000000", "Fleet size must be smaller than the width and height"},
        {"16x16f10", "Fleet size must be no more than 9"},
        {"8x8f3,0,0,0", "Fleet must contain at least 1 boat"},
        {"1x8f1", "Width must be at least 2"},
        {"0x8f1", "Width must be at least 2"},
        {"-3x8f1", "Fleet size must be smaller than the width and height"},
        {"8x1f1", "Height must be at least 2"},
        // A fleet of size 5 passes the size check on 4 x 6; whether it fits
        // is the placement's to say.
        {"4x6f5", "Fleet does not fit into the grid"},
        {"4x6f5,0,0,0,0,1", ""},
        {"6x4f5,0,0,0,0,1", ""},
        {"16x16f7", ""},
        {"16x16f8", "Fleet does not fit into the grid"},
        {"8x8f2,2147483647,1", "Fleet does not fit into the grid"},
        // Packed as tightly as the grid allows: the orderly layout places
        // it, a random one practically never.
        {"16x16f1,64", "Fleet is too large to lay out at random"},
        {"14x14f1,49", "Fleet is too large to lay out at random"},
        {"10x10f1,25", ""},
        {"12x12f1,36", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(params_error(r.text), r.error);
    }
    // Only the full check judges the difficulty.
    EXPECT_EQ(params_error("8x8dq", false), "");
}

TEST(BoatsParams, PresetsAndSettingsForm) {
    const char *titles[] = {"6x6, size 3 Easy",     "6x6, size 3 Normal",   "6x6, size 3 Tricky",
                            "8x8, size 4 Tricky",   "8x8, size 4 Hard",     "10x10, size 4 Tricky",
                            "10x10, size 4 Hard",   "12x12, size 5 Hard"};
    const char *texts[] = {"6x6f3de,3,2,1",       "6x6f3dnS,3,2,1",      "6x6f3dtS,3,2,1",
                           "8x8f4dtS,4,3,2,1",    "8x8f4dhS,4,3,2,1",    "10x10f4dtS,4,3,2,1",
                           "10x10f4dhS,4,3,2,1",  "12x12f5dhS,5,4,3,2,1"};
    for (int i = 0; i < 8; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        EXPECT_EQ(check_text(ops.params_check(p, true)), "");
        safe_free(title);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(8, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));

    // The default is the 8 x 8 Tricky preset.
    p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "8x8f4dtS,4,3,2,1");

    // The form always makes the default fleet of its size, sized safely
    // whatever the text.
    option_item *form = ops.settings_form(p);
    const char *names[] = {"Width", "Height", "Fleet size", "Difficulty", "Remove numbers"};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(form[i].name, names[i]);
    EXPECT_EQ(form[3].type, OPT_CHOICE);
    EXPECT_STREQ(form[3].text, ":Easy:Normal:Tricky:Hard");
    EXPECT_EQ(form[3].value, 2);
    EXPECT_TRUE(option_toggle(form[4]));
    EXPECT_EQ(form[5].type, OPT_END);
    struct row {
        const char *size, *full, *error;
    };
    const row rows[] = {
        {"3", "8x8f3dt,3,2,1", ""},
        {"-7", "8x8f-7dt,", "Fleet size must be at least 1"},
        {"2000000000",
         "8x8f2000000000dt,2000000000,1999999999,1999999998,1999999997,1999999996,1999999995,"
         "1999999994,1999999993,1999999992",
         "Fleet size must be smaller than the width and height"},
        {"99999999999999999999", nullptr, "Fleet size must be smaller than the width and height"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.size);
        safe_free(form[2].text);
        form[2].text = dup_string(r.size);
        option_set_toggle(form[4], false);
        puzzle_params *q = ops.settings_apply(form);
        if (r.full) {
            EXPECT_EQ(take_text(ops.params_format(q, true)), r.full);
        }
        EXPECT_EQ(check_text(ops.params_check(q, true)), r.error);
        ops.params_free(q);
    }
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(BoatsDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string twelve = "1,1,1,1,1,1,1,1,1,1,1,1,";
    const std::string long_grid = twelve + std::string(100000, 'z');
    const std::string long_clues = "1," + std::string(100000, '-');
    const row rows[] = {
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,1,", ""},
        {"6x6f3", "-,-,-,-,-,-,-,-,-,-,-,-,zfW", ""},
        // Clues and givens may be interleaved; "," is only a separator.
        {"6x6f3", "W1-2-3-1-2-3-bS,,,", ""},
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,", "Not enough border clues"},
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,1,1,", "Too many border clues"},
        {"6x6f3", long_clues.c_str(), "Too many border clues"},
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,1,zkS", "Too many grid clues"},
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,1,zj", ""},
        {"6x6f3", long_grid.c_str(), "Too many grid clues"},
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,1,X", "Description contains invalid characters"},
        {"6x6f3", "1,1,1,1,1,1,1,1,1,1,1,1,#b", ""},
        // A clue is no larger than its line: it counts the line's boat cells.
        {"6x4f2", "4,4,4,4,4,4,6,6,6,6,", ""},
        {"6x4f2", "5,4,4,4,4,4,6,6,6,6,", "Border clue is larger than its line"},
        {"6x4f2", "4,4,4,4,4,4,6,6,6,7,", "Border clue is larger than its line"},
        {"6x4f2", "4,4,4,4,4,4,6,6,6,3000000000,", "Border clue is larger than its line"},
        {"6x4f2", "4,4,4,4,4,4,6,6,6,00000000000000000000000006,", ""},
        // Parameters the checks refuse refuse every description.
        {"40x4f3", "", "Width is too high"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 40));
        puzzle_params *p = parse_params(ops, r.params);
        EXPECT_EQ(check_text(ops.desc_check(p, r.desc)), r.error);
        ops.params_free(p);
    }
}

TEST(BoatsDesc, ReaderAndWriter) {
    // The wave in the third cell of the last row of a 6 x 6 grid.
    game g("6x6f3", "1,2,3,0,1,3,-,-,4,1,2,-,zfW");
    EXPECT_EQ(g.st()->clues[0], 1);
    EXPECT_EQ(g.st()->clues[5], 3);
    EXPECT_EQ(g.st()->clues[6], -1);
    EXPECT_EQ(g.st()->clues[8], 4);
    EXPECT_EQ(g.st()->clues[11], -1);
    for (int i = 0; i < 36; i++) EXPECT_EQ(g.st()->givens[i], i == 32 ? BOATS_WATER : 0) << i;
    EXPECT_EQ(g.cells(), std::string(32, '.') + "~...");

    // Every shape letter; cells are boat until the first move classifies
    // them.
    game h("4x2f1,1", "1,1,1,1,2,2,WVTBCLRS");
    const int8_t want[] = {2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 8; i++) EXPECT_EQ(h.st()->givens[i], want[i]);
    EXPECT_EQ(h.cells(), "~VVVVVVV");
    EXPECT_EQ(h.st()->completed, 0);
}

// ---------------------------------------------------------------------------
// Shapes and the status

TEST(BoatsStatus, ShapesFollowTheNeighbours) {
    // A 5 x 3 grid whose fleet is one single and one boat of length 3 (four
    // boat cells); no clue, no given.
    game g("5x3f3,1,0,1", "-,-,-,-,-,-,-,-,");
    struct row {
        const char *move, *cells;
        int outcome;
    };
    const row rows[] = {
        // Open ends stay undetermined while boat cells are missing.
        {"P1,1,3,1,-,B", "......VCV......", 0},
        // Water closes an end.
        {"P0,1,0,1,-,W", ".....~LCV......", 0},
        {"P0,1,0,1,W,-", "......VCV......", 0},
        // The last boat cell: every empty cell counts as water, so the
        // shapes are known; the single touches the long boat at a corner.
        {"P4,2,4,2,-,B", "......LCR.....S", 0},
        {"P4,2,4,2,B,-", "......VCV......", 0},
        {"P1,1,3,1,*,-", "...............", 0},
        // At the edge of the grid the outside is water.
        {"P1,0,3,0,-,B", ".VCV...........", 0},
        {"P0,0,0,0,-,B", "LCCR...........", 0},
        {"P0,0,0,0,B,-", ".VCV...........", 0},
        // Complete without any water marked.
        {"P4,2,4,2,-,B", ".LCR..........S", 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(g.cells(), r.cells);
        EXPECT_EQ(ops.outcome(g.s), r.outcome);
    }
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(g.st()->auto_solved, 0);
}

TEST(BoatsStatus, Contradictions) {
    const char *none = "-,-,-,-,-,-,-,-,";
    struct row {
        const char *params, *desc;
        std::vector<std::string> moves;
        int status;
    };
    const row rows[] = {
        // Diagonal contact.
        {"4x4f2,2", none, {"P0,0,0,0,-,B", "P1,1,1,1,-,B"}, 2},
        // A clue exceeded, and one that can no longer be met.
        {"4x4f2,2", "1,-,-,-,-,-,-,-,", {"P0,0,0,0,-,B", "P0,2,0,2,-,B"}, 2},
        {"4x4f2,2", "2,-,-,-,-,-,-,-,", {"P0,0,0,2,-,W"}, 2},
        {"4x4f2,2", "2,-,-,-,-,-,-,-,", {"P0,0,0,1,-,W"}, 1},
        // More boat cells than the fleet has, or too few cells left.
        {"4x4f2,2", none, {"P0,0,0,0,-,B", "P2,0,2,0,-,B", "P0,2,0,2,-,B"}, 2},
        {"4x4f2,2", none, {"P0,0,3,3,-,W", "P0,0,0,0,W,-"}, 2},
        // A boat longer than any of the fleet (it is never counted by
        // length, as there is no place for its length).
        {"6x4f2,1,1", "-,-,-,-,-,-,-,-,-,-,", {"P0,0,2,0,-,B"}, 2},
        // A given end with water where its boat goes on.
        {"4x4f2,0,1", "-,-,-,-,-,-,-,-,L", {"P1,0,1,0,-,W"}, 2},
        {"4x4f2,0,1", "-,-,-,-,-,-,-,-,L", {"P1,0,1,0,-,B"}, 0},
        // A given middle cut off on both axes.
        {"4x4f3,0,0,1", "-,-,-,-,-,-,-,-,eC", {"P0,1,0,1,-,W", "P1,0,1,0,-,W"}, 2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc + " " + r.moves[0]);
        game g(r.params, r.desc);
        ASSERT_TRUE(g.play_all(r.moves));
        boats_state *copy = reinterpret_cast<boats_state *>(ops.state_copy(g.s));
        EXPECT_EQ(boats_status(copy, nullptr, nullptr, nullptr, nullptr), r.status);
        ops.state_free(reinterpret_cast<puzzle_state *>(copy));
        EXPECT_EQ(ops.outcome(g.s), r.status == 0 ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Moves

TEST(BoatsMoves, ApplyOrRefuse) {
    const char *desc = "-,-,-,-,-,-,-,-,-,-,-,-,hWbS";  // a wave at (2,1), a single at (5,1)
    struct row {
        const char *move;
        bool applies;
    };
    const std::string full_s = "S" + std::string(36, 'W'), long_s = full_s + "ignored";
    const std::string short_s = full_s.substr(0, 36), bad_s = "S" + std::string(35, 'W') + "x";
    const row rows[] = {
        {"P0,0,5,5,*,B", true},      {"P0,0,0,0,-,B", true},     {"P 0, 0, 0, 0,-,B", true},
        {"P0,0,0,0,-,Bextra", true}, {"P0,0,0,0,-", false},      {"P0,0,0,0,-,", false},
        {"P0,0,0", false},           {"P-1,0,0,0,-,B", false},   {"P0,0,6,0,-,B", false},
        {"P0,0,0,6,-,B", false},     {"P0,0,2147483647,0,-,B", false},
        {"P0,0,99999999999,0,-,B", false}, {"P3,3,1,1,-,B", true},
        {"D0", true},                {"D11", true},              {"D12", false},
        {"D-1", false},              {"D", false},               {"Dx", false},
        {full_s.c_str(), true},      {long_s.c_str(), true},
        {short_s.c_str(), false},    {bad_s.c_str(), false},
        {"", false},                 {"Q", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("6x6f3", desc);
        EXPECT_EQ(g.play(r.move), r.applies);
    }

    // Given cells are never changed by a rectangle.
    game g("6x6f3", desc);
    ASSERT_TRUE(g.play("P0,1,5,1,*,B"));
    EXPECT_EQ(g.cells().substr(6, 6), "LR~LCR");
    ASSERT_TRUE(g.play("P0,1,5,1,B,W"));
    EXPECT_EQ(g.cells().substr(6, 6), "~~~~~V");
    ASSERT_TRUE(g.play("P0,1,5,1,W,-"));
    EXPECT_EQ(g.cells().substr(6, 6), "..~..V");
    // A reversed rectangle changes nothing.
    ASSERT_TRUE(g.play("P3,3,1,1,-,B"));
    EXPECT_EQ(g.cells().substr(6, 6), "..~..V");

    // Done marks toggle and leave the rest alone.
    ASSERT_TRUE(g.play("D7"));
    EXPECT_EQ(g.st()->done[7], 1);
    ASSERT_TRUE(g.play("D7"));
    EXPECT_EQ(g.st()->done[7], 0);

    // A solve-style move sets every cell; one that leaves cells undecided
    // sets neither flag.
    ASSERT_TRUE(g.play("S" + std::string(35, '-') + "B"));
    EXPECT_EQ(g.st()->completed, 0);
    EXPECT_EQ(g.st()->auto_solved, 0);
}

// ---------------------------------------------------------------------------
// Solver

int solve(const char *params, const char *desc, int level) {
    puzzle_params *p = parse_params(ops, params);
    EXPECT_EQ(ops.desc_check(p, desc), nullptr) << desc;
    puzzle_state *s = ops.state_create(nullptr, p, desc);
    const int r = boats_solve(reinterpret_cast<boats_state *>(s), level);
    ops.state_free(s);
    ops.params_free(p);
    return r;
}

TEST(BoatsSolver, GivensAloneAndClues) {
    // Every cell given: nothing to deduce beyond the givens.
    EXPECT_EQ(solve("3x3f1,1", "0,1,0,0,1,0,aWaWSWaWa", 0), 0);
    EXPECT_EQ(solve("3x3f1,1", "0,1,0,0,1,0,", 0), 0);
    // The clues allow two places for the single: no level finishes it.
    EXPECT_EQ(solve("3x3f1,1", "-,-,-,-,-,-,", 4), -1);
}

TEST(BoatsSolver, CluesThatOvershootTheFleet) {
    // Two boat cells in all, but the column clues already sum to 3: the
    // missing one would have to be -1, which must not read as missing
    // again (the solver would fill it in for ever).
    EXPECT_EQ(solve("4x4f1,2", "2,1,0,-,-,-,-,-,", 4), -2);
    EXPECT_EQ(solve("4x4f1,2", "2,1,0,-,-,-,-,-,", 2), -2);
    EXPECT_EQ(solve("4x4f1,2", "2,1,0,-,-,-,-,-,", 1), -1);
    // Nor may it exceed its line: three boats of length 2 in one column of
    // four cells.
    EXPECT_EQ(solve("4x4f2,0,3", "0,0,0,-,-,-,-,-,", 4), -2);
}

TEST(BoatsSolver, GivensPointingOffTheGridAreContradictions) {
    const char *none = "-,-,-,-,-,-,-,-,";
    struct row {
        const char *desc;
    };
    const std::string rows[] = {
        desc_of(none, {"....", "....", "....", "T..."}),  // continues below the grid
        desc_of(none, {".B..", "....", "....", "...."}),  // above
        desc_of(none, {"....", "...L", "....", "...."}),  // to the right
        desc_of(none, {"....", "R...", "....", "...."}),  // to the left
        desc_of(none, {"C...", "....", "....", "...."}),  // a middle in a corner
        desc_of(none, {"WC..", "....", "....", "...."}),  // a middle going up
        // A wave where a given end's boat must go on.
        desc_of(none, {"T...", "W...", "....", "...."}),
    };
    for (const std::string &d : rows) {
        SCOPED_TRACE(d);
        EXPECT_EQ(solve("4x4f3,1,1,1", d.c_str(), 4), -2);
        game g("4x4f3,1,1,1", d.c_str());
        const char *error;
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Puzzle is invalid.");
    }
}

TEST(BoatsSolver, LevelsOfGeneratedGames) {
    const char *sets[] = {"6x6f3de,3,2,1",      "6x6f3dnS,3,2,1", "8x8f4dtS,4,3,2,1",
                          "8x8f4dhS,4,3,2,1",   "10x10f4dh,4,3,2,1"};
    for (const char *params : sets) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed);
            puzzle_params *p = parse_params(ops, params);
            puzzle_state *s = ops.state_create(nullptr, p, desc.c_str());
            boats_state *g = reinterpret_cast<boats_state *>(s);
            const std::vector<int> clues(g->clues, g->clues + g->w + g->h);
            // Generated at exactly the level asked for (none fell back).
            const int want = params[std::strchr(params, 'd') - params + 1] == 'e'   ? 0
                             : params[std::strchr(params, 'd') - params + 1] == 'n' ? 1
                             : params[std::strchr(params, 'd') - params + 1] == 't' ? 2
                                                                                    : 3;
            EXPECT_EQ(boats_solve(g, want), want);
            const std::string at3(g->cells, g->cells + g->w * g->h);
            EXPECT_EQ(boats_solve(g, 4), want);
            EXPECT_EQ(std::string(g->cells, g->cells + g->w * g->h), at3);
            if (want > 0) {
                EXPECT_EQ(boats_solve(g, want - 1), -1);
            }
            // Clues that the solver filled in are missing again.
            EXPECT_EQ(std::vector<int>(g->clues, g->clues + g->w + g->h), clues);
            ops.state_free(s);
            ops.params_free(p);
        }
    }
}

// ---------------------------------------------------------------------------
// Fleet placement and generator

TEST(BoatsGenerate, FleetPlacement) {
    // The orderly layout: the first place that fits, longest boats first.
    const int counts[] = {2, 1, 1};
    boats_state *g = boats_grid_new(6, 3, 3, counts);
    std::vector<boats_run> runs(36);
    std::vector<int> order(36);
    ASSERT_TRUE(boats_place_fleet(g, nullptr, runs.data(), order.data()));
    std::string cells;
    for (int i = 0; i < 18; i++) cells += "?-~VTBCLRS"[g->cells[i]];
    EXPECT_EQ(cells, "LCR~LR~~~~~~S~S~~~");
    boats_grid_free(g);

    // Runs: rows, then columns; water ends them.
    const int one[] = {1};
    g = boats_grid_new(3, 2, 1, one);
    g->cells[1] = BOATS_WATER;
    const int n = boats_list_runs(g, runs.data());
    ASSERT_EQ(n, 6);
    EXPECT_EQ(runs[0].line, 0);
    EXPECT_EQ(runs[0].length, 1);
    EXPECT_EQ(runs[2].length, 3);
    EXPECT_EQ(runs[2].horizontal, 1);
    EXPECT_EQ(runs[4].horizontal, 0);
    EXPECT_EQ(runs[4].start, 1);
    boats_grid_free(g);
}

TEST(BoatsGenerate, DescriptionsAndSolutions) {
    // Easy without "Remove numbers": every clue present.
    for (const char *seed : {"1", "2", "3", "4"}) {
        const std::string d = generate_desc(ops, "6x6f3de,3,2,1", seed);
        EXPECT_EQ(d.find('-'), std::string::npos) << d;
    }
    for (const char *params : {"8x8f4dtS,4,3,2,1", "12x12f5dhS,5,4,3,2,1", "7x5f3dnS,1,2,1"}) {
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string d = generate_desc(ops, params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            EXPECT_EQ(d, generate_desc(ops, params, seed));
            EXPECT_NE(d.find('-'), std::string::npos) << d;
            game g(params, d.c_str());
            const char *error;
            const std::string solution = g.solve(&error);
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(solution.find_first_not_of("BW", 1), std::string::npos) << solution;
            ASSERT_TRUE(g.play(solution));
            EXPECT_EQ(g.st()->completed, 1);
            EXPECT_EQ(g.st()->auto_solved, 1);
            // The solution meets every clue of the description.
            for (int l = 0; l < g.st()->w + g.st()->h; l++) {
                if (g.st()->clues[l] < 0) continue;
                int boats = 0;
                for (int k = 0; k < (l < g.st()->w ? g.st()->h : g.st()->w); k++) {
                    const int i = l < g.st()->w ? k * g.st()->w + l : (l - g.st()->w) * g.st()->w + k;
                    boats += g.st()->cells[i] > BOATS_WATER;
                }
                EXPECT_EQ(boats, g.st()->clues[l]) << l;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Interface

int px(int c) { return T / 2 + c * T + T / 2; }

TEST(BoatsInterface, PressesDragsAndReleases) {
    game g("6x6f3", "1,-,2,0,1,3,-,-,4,1,2,-,hWbS");
    // A tap on an empty cell: boat; on a boat cell: water.
    EXPECT_EQ(g.stroke(0, 0, 0, 0), "P0,0,0,0,-,B");
    EXPECT_EQ(g.stroke(0, 0, 0, 0), "P0,0,0,0,*,W");
    EXPECT_EQ(g.stroke(0, 0, 0, 0), "P0,0,0,0,W,-");
    EXPECT_EQ(g.stroke(0, 0, 0, 0, INPUT_PRESS_SECONDARY), "P0,0,0,0,-,W");
    EXPECT_EQ(g.stroke(0, 0, 0, 0, INPUT_PRESS_SECONDARY), "P0,0,0,0,W,-");
    EXPECT_EQ(g.stroke(0, 0, 0, 0), "P0,0,0,0,-,B");
    EXPECT_EQ(g.stroke(0, 0, 0, 0, INPUT_PRESS_SECONDARY), "P0,0,0,0,B,-");

    // A drag selects one row or column, the row on a tie.
    EXPECT_EQ(g.stroke(1, 2, 4, 3), "P1,2,4,2,-,B");
    EXPECT_EQ(g.stroke(1, 3, 2, 5), "P1,3,1,5,-,B");
    EXPECT_EQ(g.stroke(3, 5, 2, 4), "P2,5,3,5,-,B");
    // Over given cells only, or cells that already hold the target: no move.
    EXPECT_EQ(g.stroke(2, 1, 2, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.stroke(5, 1, 5, 1, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.stroke(1, 2, 4, 2), "P1,2,4,2,*,W");
    EXPECT_EQ(g.stroke(1, 2, 4, 2, INPUT_PRESS_SECONDARY), "P1,2,4,2,W,-");

    // A drag that ends outside the grid gives no move.
    EXPECT_EQ(g.input(px(0), px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(px(3), px(0), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(px(9), px(0), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);

    // Clues: below the grid and right of it; a missing clue gives nothing.
    EXPECT_EQ(g.input(px(0), px(6), INPUT_PRESS_PRIMARY), "D0");
    EXPECT_EQ(g.input(px(2), px(7), INPUT_PRESS_SECONDARY), "D2");
    EXPECT_EQ(g.input(px(1), px(6), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(px(6), px(2), INPUT_PRESS_PRIMARY), "D8");
    EXPECT_EQ(g.input(px(7), px(5), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(px(6), px(6), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(px(8), px(2), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(5, 5, INPUT_PRESS_PRIMARY), "(null)");
    // A press on a clue starts no selection: dragging from it into the grid
    // and releasing there changes nothing.
    EXPECT_EQ(g.input(px(0), px(6), INPUT_PRESS_PRIMARY), "D0");
    EXPECT_EQ(g.input(px(0), px(4), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(px(0), px(4), INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(px(0), px(4), INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.input(px(0), px(4), 'a'), "(null)");
}

TEST(BoatsInterface, SizesAndFleetRows) {
    struct row {
        const char *params;
        int w, h, rows;
        int tiles_wide;  // 0: w + 2
    };
    // The default 8 x 8 fleet: lengths 1 and 2 share the first row (ending
    // at 9.75 tiles), 3 and 4 the second.  All boats of a length share a
    // row, unless there are more than a row holds; a boat longer than the
    // area is wide widens it.
    const row rows[] = {{"8x8f4,4,3,2,1", 8, 8, 2, 0}, {"6x6f3,3,2,1", 6, 6, 2, 0},
                        {"12x12f5", 12, 12, 3, 0},     {"16x16f7", 16, 16, 5, 0},
                        {"4x5f1,1", 4, 5, 1, 0},       {"8x3f3,0,0,3", 8, 3, 1, 0},
                        {"6x6f1,9", 6, 6, 2, 0},       {"2x16f5,0,0,0,0,1", 2, 16, 1, 5}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.params);
        puzzle_params *p = parse_params(ops, r.params);
        ASSERT_EQ(check_text(ops.params_check(p, true)), "");
        int w, h;
        ops.size_for_tile(p, T, &w, &h);
        EXPECT_EQ(w, (r.tiles_wide ? r.tiles_wide : r.w + 2) * T);
        EXPECT_EQ(h, (r.h + 2 + r.rows) * T);
        ops.params_free(p);
        // Everything drawn stays inside that area.
        const std::string desc = generate_desc(ops, r.params, "size");
        game g(r.params, desc.c_str());
        g.redraw();
        EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    }
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<std::vector<int>> polygons_filled(const game &g, int colour) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &a : g.calls("polygon"))
        if (a[a.size() - 2] == colour) out.push_back(a);
    return out;
}

TEST(BoatsDrawing, MarksAndFleet) {
    // Fleet: two singles and one boat of length 2; one clue, one wave.
    game g("5x4f2,2,1", "2,-,-,-,-,-,-,-,-,cW");
    int w, h;
    g.area(&w, &h);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.status(), "");
    // A wave is two "~" in the given cell.
    std::vector<std::string> texts = g.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "~"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2"), 1);
    // Nothing found yet: no strike line (colour 10).
    EXPECT_TRUE(polygons_filled(g, 10).empty());

    // Two boat cells touching at a corner: a diamond (colour 14) at the
    // shared corner, drawn on every redraw.
    ASSERT_TRUE(g.play_all({"P0,0,0,0,-,B", "P1,1,1,1,-,B"}));
    g.redraw();
    std::vector<std::vector<int>> diamonds = polygons_filled(g, 14);
    ASSERT_EQ(diamonds.size(), 1u);
    EXPECT_EQ(diamonds[0], (std::vector<int>{48 - 12, 48, 48, 48 - 12, 48 + 12, 48, 48, 48 + 12,
                                             14, 1}));
    g.redraw();
    EXPECT_EQ(polygons_filled(g, 14).size(), 1u);
    // Gone again: the four cells round the corner are drawn afresh.
    ASSERT_TRUE(g.play("P1,1,1,1,B,-"));
    g.redraw();
    EXPECT_TRUE(polygons_filled(g, 14).empty());
    EXPECT_EQ(g.calls("mark_dirty").size(), 4u);

    // A single found (a boat cell in the corner with water round it) is
    // struck out in the fleet display.
    ASSERT_TRUE(g.play_all({"P1,0,1,1,-,W", "P0,1,0,1,-,W"}));
    g.redraw();
    EXPECT_EQ(polygons_filled(g, 10).size(), 1u);
    // Water over the rest of column 0 leaves no room for its clue 2: the
    // clue's box turns grey (colour 12).
    ASSERT_TRUE(g.play("P0,2,0,3,-,W"));
    g.redraw();
    std::vector<std::vector<int>> wrong;
    for (const std::vector<int> &a : g.calls("fill_rect"))
        if (a[4] == 12) wrong.push_back(a);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0], (std::vector<int>{T - T / 2, static_cast<int>(5.5 * T) - T / 2, T, T, 12}));

    // A boat of a length the fleet lacks (3, longer than its longest) gets
    // "?" on its cells once it is complete.
    game k("5x4f2,2,1", "-,-,-,-,-,-,-,-,-,");
    ASSERT_TRUE(k.play_all({"P0,3,4,3,-,W", "P0,2,2,2,-,B"}));
    k.redraw();
    texts = k.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "?"), 0);  // one end is open
    ASSERT_TRUE(k.play("P3,2,3,2,-,W"));
    k.redraw();
    texts = k.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "?"), 3);

    // A contradicted given is drawn on dark grey (colour 7).
    game c("5x4f2,2,1", "-,-,-,-,-,-,-,-,-,L");
    ASSERT_TRUE(c.play("P1,0,1,0,-,W"));
    c.redraw();
    bool dark = false;
    for (const std::vector<int> &a : c.calls("fill_rect")) dark = dark || a[4] == 7;
    EXPECT_TRUE(dark);
}

TEST(BoatsDrawing, StatusTexts) {
    const std::string d = generate_desc(ops, "6x6f3dtS,3,2,1", "1");
    game g("6x6f3dtS,3,2,1", d.c_str());
    const char *error;
    ASSERT_TRUE(g.play(g.solve(&error)));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    ASSERT_TRUE(g.play("D0"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");  // a done mark changes no flag
    ASSERT_TRUE(g.play("P0,0,0,0,W,W"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
}

}  // namespace
