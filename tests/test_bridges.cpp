#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/bridges.h"
#include "puzzles/catalogue.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = bridges;
const int T = 24;

const bridges_state *bs(const puzzle_state *s) { return reinterpret_cast<const bridges_state *>(s); }
bridges_state *bs(puzzle_state *s) { return reinterpret_cast<bridges_state *>(s); }

uint32_t flags(const puzzle_state *s, int x, int y) { return bs(s)->grid[y * bs(s)->w + x]; }

// One character per cell: '#' an island, '|' or '-' a bridge (with its
// count after it in `counts`), 'x' a no-bridge mark, '.' nothing.
std::string cells(const puzzle_state *ps) {
    const bridges_state *s = bs(ps);
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) {
        const uint32_t f = s->grid[i];
        if (f & BRIDGES_ISLAND)
            out += (f & BRIDGES_DONE) ? '*' : '#';
        else if (f & BRIDGES_VERT)
            out += static_cast<char>('0' + s->lines[i]);
        else if (f & BRIDGES_HORIZ)
            out += static_cast<char>('0' + s->lines[i]);
        else if (f & (BRIDGES_NOLINE_H | BRIDGES_NOLINE_V))
            out += 'x';
        else
            out += '.';
    }
    return out;
}

std::string warnings(const puzzle_state *ps) {
    const bridges_state *s = bs(ps);
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) out += (s->grid[i] & BRIDGES_WARNING) ? 'w' : '.';
    return out;
}

// The solver's result on a copy of the game's position.
int solve_at(const puzzle_game &g, int level) {
    puzzle_state *t = ops.state_copy(g.s);
    const int r = bridges_solve(bs(t), level);
    ops.state_free(t);
    return r;
}

// Pixel centre of cell x (or y) at tile T.
int px(int v) { return v * T + T / 2 + T / 2; }

// ---------------------------------------------------------------------------
// Parameters

TEST(BridgesParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"9x6", "9x6i30e10m2d2", "9x6m2", nullptr, nullptr},
        {"7x7m3L", "7x7i30e10m3Ld2", "7x7m3L", nullptr, nullptr},
        {"10x10i25e40m2Ld1", "10x10i25e40m2Ld1", "10x10m2L", nullptr, nullptr},
        {"3x3", "3x3i30e10m2d2", "3x3m2", nullptr, nullptr},
        {"2x5", "2x5i30e10m2d2", "2x5m2", "Width and height must be at least 3",
         "Width and height must be at least 3"},
        {"16x5", "16x5i30e10m2d2", "16x5m2", "Width and height must be smaller than 16",
         "Width and height must be smaller than 16"},
        {"7x7m5", "7x7i30e10m5d2", "7x7m5", "Too many bridges.", "Too many bridges."},
        {"7x7m0", "7x7i30e10m0d2", "7x7m0", "Too many bridges.", "Too many bridges."},
        {"7x7i35", "7x7i35e10m2d2", "7x7m2", nullptr,
         "%age of island squares must be between 1% and 30%"},
        {"7x7i0", "7x7i0e10m2d2", "7x7m2", nullptr,
         "%age of island squares must be between 1% and 30%"},
        {"7x7e-1", "7x7i30e-1m2d2", "7x7m2", nullptr, "Expansion factor must be between 0 and 100"},
        {"7x7e101", "7x7i30e101m2d2", "7x7m2", nullptr, "Expansion factor must be between 0 and 100"},
        // There is no level above hard to grade against.
        {"7x7d3", "7x7i30e10m2d3", "7x7m2", nullptr, "Unknown difficulty level"},
        {"7x7d-1", "7x7i30e10m2d-1", "7x7m2", nullptr, "Unknown difficulty level"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

// Sets on which the generator, in a minute of trying, finds no game.
TEST(BridgesParams, SetsThatCanNeverGenerateAreRefused) {
    const char *const MSG = "No puzzle of this size and difficulty can be generated";
    struct row {
        const char *params;
        bool refused;
    };
    const row rows[] = {
        // Medium with four islands and loops allowed.
        {"4x4d1", true}, {"3x5d1", true}, {"15x15i2d1", true}, {"4x4Ld1", false}, {"4x4d2", false},
        {"3x6d1", false}, {"3x4d1", false},
        // Medium with single bridges and loops allowed is never harder than easy.
        {"7x7m1d1", true}, {"15x15m1d1", true}, {"3x3m1d1", false}, {"7x7m1Ld1", false},
        // Single bridges, five islands or fewer.
        {"3x6m1d2", true}, {"3x6m1Ld1", true}, {"3x7m1d2", false}, {"3x7m1Ld1", false},
        // Single bridges, hard: never with every island as far out as it
        // goes; without loops, not on narrow or small grids.
        {"7x7e100m1d2", true}, {"15x15e100m1Ld2", true}, {"7x7e90m1d2", false},
        {"5x5m1Ld2", true}, {"6x6m1Ld2", true}, {"3x15m1Ld2", true}, {"4x10m1Ld2", true},
        {"10x10i8m1Ld2", true}, {"5x7m1Ld2", false}, {"7x7m1Ld2", false}, {"4x15m1Ld2", false},
        {"15x15m1Ld2", false},
        // Single bridges, no loops, medium, expansion 100.
        {"5x5e100m1Ld1", true}, {"3x15e100m1Ld1", true}, {"10x10i6e100m1Ld1", true},
        {"4x7e100m1Ld1", false}, {"5x5e90m1Ld1", false}, {"15x15e100m1Ld1", false},
        // Every preset.
        {"7x7d0", false}, {"7x7d1", false}, {"7x7d2", false}, {"10x10d1", false}, {"15x15d2", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.params);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.refused ? MSG : "");
        EXPECT_EQ(ops.params_check(p, false), nullptr);
        ops.params_free(p);
    }
}

TEST(BridgesParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"7x7 easy", "7x7i30e10m2d0"},
                         {"7x7 medium", "7x7i30e10m2d1"},
                         {"7x7 hard", "7x7i30e10m2d2"},
                         {"10x10 easy", "10x10i30e10m2d0"},
                         {"10x10 medium", "10x10i30e10m2d1"},
                         {"10x10 hard", "10x10i30e10m2d2"},
                         {"15x15 easy", "15x15i30e10m2d0"},
                         {"15x15 medium", "15x15i30e10m2d1"},
                         {"15x15 hard", "15x15i30e10m2d2"}});
    puzzle_params *p = parse_params(ops, "9x8i25e40m3Ld1");
    option_item *items = ops.settings_form(p);
    EXPECT_STREQ(items[0].text, "9");
    EXPECT_STREQ(items[1].text, "8");
    EXPECT_STREQ(items[2].name, "Difficulty");
    EXPECT_EQ(items[2].value, 1);
    EXPECT_STREQ(items[3].name, "Allow loops");
    EXPECT_FALSE(option_toggle(items[3]));
    EXPECT_STREQ(items[4].name, "Max. bridges per direction");
    EXPECT_EQ(items[4].value, 2);
    EXPECT_STREQ(items[5].name, "% of island squares");
    EXPECT_EQ(items[5].value, 4);
    EXPECT_STREQ(items[6].name, "Expansion factor");
    EXPECT_EQ(items[6].value, 4);
    EXPECT_EQ(items[7].type, OPT_END);
    puzzle_params *q = ops.settings_apply(items);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "9x8i25e40m3Ld1");
    option_items_free(items);
    ops.params_free(q);
    // Values beyond every choice show as the nearest one.
    ops.params_parse(p, "9x8i99e400m9d7");
    items = ops.settings_form(p);
    EXPECT_EQ(items[2].value, 2);
    EXPECT_EQ(items[4].value, 3);
    EXPECT_EQ(items[5].value, 5);
    EXPECT_EQ(items[6].value, 10);
    option_items_free(items);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions, moves and the completion test

TEST(BridgesDesc, CheckAndRead) {
    puzzle_params *p = parse_params(ops, "3x3");
    struct row {
        const char *desc, *error;
    };
    const row rows[] = {
        {"2a2c2a2", nullptr},
        {"i", nullptr},
        {"G1g", nullptr},
        {"2a2c2a", "Game description shorter than expected"},
        {"2a2c2a2a", "Game description longer than expected"},
        {"2a2c2a2z", "Game description longer than expected"},
        {"j", "Game description longer than expected"},
        {"2a2c2H2", "Game description contains unexpected character"},
        {"2a2c2a0", "Game description contains unexpected character"},
        {"", "Game description shorter than expected"},
    };
    for (const row &r : rows) {
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "") << r.desc;
    }
    ops.params_free(p);

    puzzle_game corners(ops, "3x3", "2a2c2a2");
    EXPECT_EQ(cells(corners.s), "#.#...#.#");
    ASSERT_EQ(bs(corners.s)->n_islands, 4);
    for (int k = 0; k < 4; k++) EXPECT_EQ(bs(corners.s)->islands[k].count, 2);
    puzzle_game big(ops, "3x3", "G1g");
    EXPECT_EQ(bs(big.s)->islands[0].count, 16);
    EXPECT_EQ(bs(big.s)->islands[1].count, 1);
}

TEST(BridgesDesc, PossibleCountsStopAtTheNextIsland) {
    // 3 . 1 . 2 on a row: the left pair can take one bridge, the right one
    // also one (its smaller number is 1), never across the middle island.
    puzzle_game g(ops, "5x3", "3a1a2j");
    const bridges_state *s = bs(g.s);
    EXPECT_EQ(s->possh[1], 1);
    EXPECT_EQ(s->possh[3], 1);
    puzzle_game h(ops, "5x3", "3a2a2j");
    EXPECT_EQ(bs(h.s)->possh[1], 2);
    EXPECT_EQ(bs(h.s)->possh[3], 2);
    // A vertical bridge through the cell closes the row there.
    puzzle_game v(ops, "3x3", "a2a2a2a2a");
    EXPECT_EQ(bs(v.s)->possh[4], 2);
    ASSERT_TRUE(v.play("L1,0,1,2,1"));
    EXPECT_EQ(bs(v.s)->possh[4], 0);
    EXPECT_EQ(bs(v.s)->possv[4], 2);
}

TEST(BridgesMoves, BridgesMarksAndDoneMarks) {
    puzzle_game g(ops, "3x3", "2a2c2a2");
    EXPECT_TRUE(g.play("L0,0,2,0,2"));
    EXPECT_EQ(cells(g.s), "#2#...#.#");
    EXPECT_TRUE(g.play("L0,0,2,0,0"));
    EXPECT_EQ(cells(g.s), "#.#...#.#");
    EXPECT_FALSE(g.play("L0,0,2,0,3"));
    EXPECT_TRUE(g.play("N0,0,2,0"));
    EXPECT_EQ(cells(g.s), "#x#...#.#");
    EXPECT_TRUE(g.play("N0,0,2,0"));
    EXPECT_EQ(cells(g.s), "#.#...#.#");
    // A done mark closes the island's lines.
    EXPECT_TRUE(g.play("M0,0"));
    EXPECT_EQ(flags(g.s, 0, 0) & BRIDGES_DONE, BRIDGES_DONE);
    EXPECT_TRUE(flags(g.s, 1, 0) & BRIDGES_MARK_H);
    EXPECT_TRUE(flags(g.s, 0, 1) & BRIDGES_MARK_V);
    EXPECT_FALSE(flags(g.s, 2, 1) & BRIDGES_MARK_V);
    // The other end of a line keeps it closed while it is marked itself.
    EXPECT_TRUE(g.play("M2,0;M0,0"));
    EXPECT_TRUE(flags(g.s, 1, 0) & BRIDGES_MARK_H);
    EXPECT_FALSE(flags(g.s, 0, 1) & BRIDGES_MARK_V);
    EXPECT_TRUE(flags(g.s, 2, 1) & BRIDGES_MARK_V);
    // A trailing ';' is allowed.
    EXPECT_TRUE(g.play("L0,0,0,2,1;"));
    EXPECT_EQ(cells(g.s)[3], '1');
}

TEST(BridgesMoves, MovesThatDoNotApply) {
    // Islands at (0,0), (2,0), (4,0), (0,2), (4,2) and (2,4).
    puzzle_game g(ops, "5x5", "2a2a2e2c2g2b");
    const char *const refused[] = {
        "", "Q", "L0,0,2,0", "L0,0,2,0,1,", "L0,0,2,0,1x", "L0,0,2,0,1;;", "L0,0,1,0,1",
        "L0,0,2,0,-1", "L-1,0,2,0,1", "L0,0,5,0,1", "M1,1", "M0,0,", "N0,0,1,1", "S;Q",
        // Across the middle island of the top row.
        "L0,0,4,0,1", "N0,0,4,0",
        // Crossing an existing bridge, in one move or two.
        "L2,0,2,4,1;L0,2,4,2,1",
    };
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
    // Records cut short at the end of a text held in a buffer of its own
    // size: nothing is read beyond it.
    for (const char *m : {"L0,0,2,0", "N0,20,2", "M0", "L0,0,02,0,2;N0,20,2"}) {
        char *text = dup_string(m);
        EXPECT_EQ(ops.move_apply(g.s, text), nullptr) << m;
        safe_free(text);
    }
    EXPECT_TRUE(g.play("L2,0,2,4,1"));
    EXPECT_FALSE(g.play("L0,2,4,2,1"));
    // Laid before the crossing bridge goes, within one move: applies.
    EXPECT_TRUE(g.play("L0,2,4,2,2;L2,0,2,4,0"));
    EXPECT_EQ(cells(g.s), "#.#.#.....#222#.......#..");
    EXPECT_TRUE(g.play("S"));
    EXPECT_TRUE(bs(g.s)->solved);
    // Islands in neither row nor column: nothing changes.
    EXPECT_TRUE(g.play("L0,0,4,2,1"));
    EXPECT_EQ(cells(g.s), "#.#.#.....#222#.......#..");
}

TEST(BridgesCompletion, RingsWithAndWithoutLoops) {
    puzzle_game loops(ops, "3x3", "2a2c2a2");
    EXPECT_TRUE(loops.play("L0,0,2,0,1;L0,0,0,2,1;L2,0,2,2,1;L0,2,2,2,1"));
    EXPECT_TRUE(bs(loops.s)->completed);
    EXPECT_EQ(ops.outcome(loops.s), 1);

    puzzle_game ring(ops, "3x3L", "2a2c2a2");
    EXPECT_TRUE(ring.play("L0,0,2,0,1;L0,0,0,2,1;L2,0,2,2,1;L0,2,2,2,1"));
    EXPECT_FALSE(bs(ring.s)->completed);
    EXPECT_EQ(ops.outcome(ring.s), 0);
    EXPECT_EQ(warnings(ring.s), "www" "w.w" "www");
    // Taking one bridge away clears the warnings.
    EXPECT_TRUE(ring.play("L0,2,2,2,0"));
    EXPECT_EQ(warnings(ring.s), ".........");

    // A full group that leaves islands out is warned.
    puzzle_game part(ops, "5x3", "1a1b1a1g");
    EXPECT_TRUE(part.play("L0,0,2,0,1"));
    EXPECT_FALSE(bs(part.s)->completed);
    EXPECT_EQ(warnings(part.s), "www" "............");
}

// ---------------------------------------------------------------------------
// Solver

TEST(BridgesSolver, StagesGradeTheCorners) {
    struct row {
        const char *params, *desc;
        int level0, level1, level2;
    };
    const row rows[] = {
        // Two islands of 1: the first stage joins them.
        {"3x3", "1a1f", 1, 1, 1},
        // A number more than its neighbours can give.
        {"3x3", "3a1f", 0, 0, 0},
        {"3x3m1", "2a1f", 0, 0, 0},
        // Four corners of 2: only the third stage sees that a double bridge
        // would cut two islands off; without loops there is no solution.
        {"3x3", "2a2c2a2", 0, 0, 1},
        {"3x3L", "2a2c2a2", 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        puzzle_game g(ops, r.params, r.desc);
        EXPECT_EQ(solve_at(g, 0), r.level0);
        EXPECT_EQ(solve_at(g, 1), r.level1);
        EXPECT_EQ(solve_at(g, 2), r.level2);
    }
    puzzle_game g(ops, "3x3", "2a2c2a2");
    ASSERT_EQ(bridges_solve(bs(g.s), 2), 1);
    EXPECT_EQ(cells(g.s), "*1*1.1*1*");
}

TEST(BridgesSolver, ASolvedPositionPassesTheCompletionTest) {
    for (const char *params : {"7x7d0", "7x7d1", "10x10d2", "7x7m1Ld2"}) {
        std::string aux;
        const std::string desc = generate_desc(ops, params, "solver", &aux);
        puzzle_game g(ops, params, desc.c_str());
        puzzle_state *t = ops.state_copy(g.s);
        ASSERT_EQ(bridges_solve(bs(t), 10), 1) << params;
        EXPECT_TRUE(bridges_complete(bs(t)));
        for (int k = 0; k < bs(t)->n_islands; k++) EXPECT_FALSE(bridges_impossible(bs(t), k, true));
        ops.state_free(t);
    }
}

// ---------------------------------------------------------------------------
// Solve move

TEST(BridgesSolveMove, AuxIsUsedOnlyWhenItSolves) {
    puzzle_game g(ops, "3x3", "2a2c2a2");
    const char *err = nullptr;
    // A stored solution, from any position.
    EXPECT_TRUE(g.play("L0,0,2,0,2"));
    const std::string aux = "S;L0,0,2,0,1;L0,0,0,2,1;L2,0,2,2,1;L0,2,2,2,1";
    EXPECT_EQ(g.solve(&err, aux.c_str()), "S;L0,0,2,0,1;L0,0,0,2,1;L2,0,2,2,1;L0,2,2,2,1");
    // An aux that solves nothing is passed over: the solver's move instead,
    // which keeps what it can of the player's grid.
    const std::string solved = g.solve(&err);
    EXPECT_EQ(g.solve(&err, "S"), solved);
    EXPECT_EQ(g.solve(&err, "S;L0,0,2,0,1"), solved);
    ASSERT_TRUE(g.play(solved));
    EXPECT_TRUE(bs(g.s)->completed);
    EXPECT_EQ(ops.outcome(g.s), 1);
    // An aux that is no move at all.
    err = nullptr;
    EXPECT_EQ(g.solve(&err, "L9,9,9,9,9"), "(null)");
    EXPECT_STREQ(err, "Generated aux string is not a valid move (!).");
    puzzle_game none(ops, "3x3L", "2a2c2a2");
    err = nullptr;
    EXPECT_EQ(none.solve(&err), "(null)");
    EXPECT_STREQ(err, "Game does not have a (non-recursive) solution.");
}

TEST(BridgesSolveMove, WrongBridgesInTheWayAreTakenAway) {
    // Islands at (2,0), (0,2), (4,2), and three in the bottom row; the
    // solution runs down the middle column, and the wrong bridge across the
    // middle row is in its way.
    puzzle_game g(ops, "5x5", "b1g1c1e2a3a2");
    ASSERT_TRUE(g.play("L0,2,4,2,1;M4,2"));
    const char *err = nullptr;
    const std::string m = g.solve(&err);
    ASSERT_NE(m, "(null)") << err;
    // Solved at the top first: its bridge crosses the wrong one until that
    // is taken away later in the same move.
    EXPECT_LT(m.find("L2,0,2,4,1"), m.find("L0,2,4,2,0"));
    EXPECT_TRUE(g.play(m));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(cells(g.s), "..*....1..*.1.*1.1.1*1*1*");
}

// ---------------------------------------------------------------------------
// Generator

TEST(BridgesGenerator, GamesKeepTheirPromises) {
    struct row {
        const char *params;
        int islands;  // the number the generator aims at
    };
    const row rows[] = {{"3x3", 3}, {"3x15", 13}, {"15x3m1", 13}, {"7x7d0", 14}, {"7x7m1d2", 14},
                        {"10x10m4Le100d1", 30}, {"15x15i1e0d0", 3}, {"4x4d2", 4}};
    for (const row &r : rows) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            puzzle_game g(ops, r.params, desc.c_str());
            ASSERT_EQ(ops.desc_check(g.p, desc.c_str()), nullptr);
            const bridges_state *s = bs(g.s);
            const int islands = s->n_islands;
            EXPECT_LE(s->n_islands, r.islands);
            bool top = false, bottom = false, left = false, right = false;
            for (int k = 0; k < s->n_islands; k++) {
                const bridges_island &is = s->islands[k];
                EXPECT_GE(is.count, 1);
                EXPECT_LE(is.count, 4 * s->maxb);
                top |= is.y == 0;
                bottom |= is.y == s->h - 1;
                left |= is.x == 0;
                right |= is.x == s->w - 1;
            }
            EXPECT_TRUE(top && bottom && left && right);
            // The aux solves the game, and grading holds: the asked level
            // solves it and, above easy, the level below does not.
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(ops.outcome(g.s), 1);
            puzzle_game fresh(ops, r.params, desc.c_str());
            puzzle_params *p = parse_params(ops, r.params);
            const int level = reinterpret_cast<const bridges_params *>(p)->difficulty;
            ops.params_free(p);
            EXPECT_EQ(solve_at(fresh, level), 1);
            if (level > 0 && islands > 3) {
                EXPECT_EQ(solve_at(fresh, level - 1), 0);
            }
        }
    }
}

TEST(BridgesGenerator, MaxOneMakesSingleBridges) {
    std::string aux;
    const std::string desc = generate_desc(ops, "10x10m1", "single", &aux);
    puzzle_game g(ops, "10x10m1", desc.c_str());
    ASSERT_TRUE(g.play(aux));
    for (int i = 0; i < 100; i++) {
        if (bs(g.s)->grid[i] & (BRIDGES_VERT | BRIDGES_HORIZ)) {
            EXPECT_EQ(bs(g.s)->lines[i], 1);
        }
    }
    for (int k = 0; k < bs(g.s)->n_islands; k++) EXPECT_LE(bs(g.s)->islands[k].count, 4);
}

// ---------------------------------------------------------------------------
// Input

struct input_game : played_game {
    input_game(const char *params, const char *desc) : played_game(bridges, params, desc, T) {}
    std::string drag(int x0, int y0, int x1, int y1, bool second = false) {
        const int b = second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        input(px(x0), px(y0), b);
        input(px(x1), px(y1), b + 3);
        return input(px(x1), px(y1), b + 6);
    }
    std::string tap(int x, int y) {
        input(px(x), px(y), INPUT_PRESS_PRIMARY);
        return input(px(x), px(y), INPUT_RELEASE_PRIMARY);
    }
};

TEST(BridgesInput, DragsCycleTheCount) {
    input_game g("3x3", "2a2c2a2");
    EXPECT_EQ(g.tap(0, 0), "M0,0");
    EXPECT_EQ(g.tap(1, 1), UI_UPDATE_TEXT);
    for (const char *want : {"L0,0,2,0,1", "L0,0,2,0,2", "L0,0,2,0,0"}) {
        const std::string m = g.drag(0, 0, 2, 0);
        EXPECT_EQ(m, want);
        EXPECT_TRUE(g.apply(m));
    }
    // The second button marks instead; not where a bridge runs.
    EXPECT_EQ(g.drag(0, 0, 0, 2, true), "N0,0,0,2");
    EXPECT_TRUE(g.apply("L0,0,0,2,1"));
    EXPECT_EQ(g.drag(0, 0, 0, 2, true), UI_UPDATE_TEXT);
    // From a marked island nothing is laid; released on it, it is unmarked.
    EXPECT_TRUE(g.apply("M2,0"));
    EXPECT_EQ(g.drag(2, 0, 0, 0), UI_UPDATE_TEXT);
    g.input(px(2), px(0), INPUT_PRESS_PRIMARY);
    g.input(px(1), px(0), INPUT_DRAG_PRIMARY);
    EXPECT_EQ(g.input(px(2), px(0), INPUT_RELEASE_PRIMARY), "M2,0");
}

TEST(BridgesInput, DragsThatFindNoDestination) {
    input_game g("5x5", "2a2a2e2c2g2b");
    ASSERT_TRUE(g.apply("L2,0,2,4,1"));
    // Across the bridge down the middle.
    EXPECT_EQ(g.drag(0, 2, 4, 2), UI_UPDATE_TEXT);
    // Off the grid from its border: no cell to read there.
    EXPECT_EQ(g.drag(0, 0, 0, 0) , "M0,0");
    g.input(px(0), px(0), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(-20, px(0), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(-20, px(0), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    g.input(px(4), px(0), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(px(4), -30, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(px(4), -30, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // A press on another island in the middle of a drag starts afresh.
    g.input(px(0), px(0), INPUT_PRESS_PRIMARY);
    g.input(px(2), px(0), INPUT_DRAG_PRIMARY);
    g.input(px(4), px(2), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(px(4), px(2), INPUT_RELEASE_PRIMARY), "M4,2");
    // A release in the margin with nothing pressed.
    g.input(px(1), px(1), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(2, 2, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(-5, -5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.key('x'), "(null)");
}

TEST(BridgesInput, GridKeyAndArea) {
    input_game g("7x7", "1wy");
    int n = 0;
    key_binding *keys = ops.key_list(g.p, &n);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(keys[0].label, "Grid");
    EXPECT_EQ(keys[0].button, 'G');
    key_bindings_free(keys, n);
    EXPECT_FALSE(ops.key_lit(g.ui, 'G'));
    EXPECT_EQ(g.key('g'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 'G'));
    EXPECT_FALSE(ops.key_lit(g.ui, 'g'));
    EXPECT_EQ(g.key('G'), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, 'G'));
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 192);
}

// ---------------------------------------------------------------------------
// Drawing

// The colours of the rectangles drawn inside cell (x, y).
std::vector<int> rect_colours(const played_game &g, int x, int y) {
    std::vector<int> out;
    for (const auto &a : g.calls("fill_rect"))
        if (a[0] >= x * T + T / 2 && a[0] < (x + 1) * T + T / 2 && a[1] >= y * T + T / 2 &&
            a[1] < (y + 1) * T + T / 2 && (a[2] < T || a[3] < T))
            out.push_back(a[4]);
    return out;
}

TEST(BridgesDrawing, BridgesMarksIslandsAndWhatChanges) {
    input_game g("5x5", "2a2a2e2c2g2b");
    g.redraw();
    // Every cell, and the margin beside each island on the border.
    EXPECT_EQ(g.calls("set_clip").size(), 25u + 8);
    std::vector<std::string> numbers = g.texts();
    EXPECT_EQ(numbers, std::vector<std::string>(6, "2"));
    EXPECT_EQ(g.status(), "");

    // A double bridge draws two bars in each cell it crosses, a single one
    // one; only the cells that changed, and their islands, are drawn again.
    g.apply("L0,0,2,0,2;L0,0,0,2,1");
    g.redraw();
    EXPECT_EQ(rect_colours(g, 1, 0), std::vector<int>({1, 1}));
    EXPECT_EQ(rect_colours(g, 0, 1), std::vector<int>({1}));
    EXPECT_LT(g.calls("set_clip").size(), 25u);
    g.redraw();
    EXPECT_TRUE(g.calls("set_clip").empty());

    // A no-bridge mark is two crosses of thick lines.
    g.apply("N2,0,4,0");
    g.redraw();
    EXPECT_GE(g.calls("polygon").size(), 4u);

    // The hints light the open ways in the hint grey.
    g.key('G');
    g.redraw();
    const std::vector<int> hint = rect_colours(g, 1, 2);
    EXPECT_NE(std::find(hint.begin(), hint.end(), 6), hint.end());

    // A marked island is drawn dark with a light number; an island that
    // cannot be satisfied any more (three bridges on a 2), in grey.
    g.apply("M2,0");
    g.redraw();
    bool dark = false, grey = false;
    for (const auto &c : g.calls("circle")) {
        dark |= c[3] == 1 && c[0] == 2 * T + T && c[1] == T;
        grey |= c[3] == 8;
    }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(grey);
}

TEST(BridgesDrawing, StatusTexts) {
    input_game g("3x3", "1a1f");
    g.apply("L0,0,2,0,1");
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    g.apply("S;L0,0,2,0,1");
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    // The next move of the player's clears the solved flag.
    g.apply("M0,0");
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
}

// ---------------------------------------------------------------------------
// Through the controller

struct BridgesPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &bridges, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override {
        if (c) controller_destroy(c);
    }
    const bridges_state *state() const { return bs(controller_current_state(c)); }
    int at(int v) const { return v * tile + tile / 2 + tile / 2; }
    void drag(int x0, int y0, int x1, int y1, bool second = false) {
        const int b = second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(c, at(x0), at(y0), b, false);
        controller_handle_input(c, at(x1), at(y1), b + 3, false);
        controller_handle_input(c, at(x1), at(y1), b + 6, false);
    }
    void tap(int x, int y) {
        controller_handle_input(c, at(x), at(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, at(x), at(y), INPUT_RELEASE_PRIMARY, false);
    }
    // The solution the aux holds.
    puzzle_state *solution() {
        return ops.move_apply(controller_current_state(c), controller_aux(c));
    }
};

TEST_F(BridgesPlayed, DragsMarksAndDoneMarksToAWin) {
    start("7x7", "played");
    puzzle_state *sol = solution();
    ASSERT_NE(sol, nullptr);
    const bridges_state *s = bs(sol);
    int moves = controller_history_count(c);
    // One bridge of the solution cycled round: 0, 1, 2, back to 0.
    const bridges_island &first = s->islands[0];
    int j = 0;
    while (j < first.nslots && !first.adj[j].off) j++;
    ASSERT_LT(j, first.nslots);
    const int ox = first.x + first.adj[j].off * first.adj[j].dx, oy = first.y + first.adj[j].off * first.adj[j].dy;
    const int cell = first.adj[j].y * s->w + first.adj[j].x;
    std::vector<int> seen;
    for (int k = 0; k < 3; k++) {
        drag(first.x, first.y, ox, oy);
        seen.push_back((state()->grid[cell] & (BRIDGES_VERT | BRIDGES_HORIZ)) ? state()->lines[cell] : 0);
    }
    const std::vector<int> cycle = {1, 2, 0};
    if (state()->possv[cell] + state()->possh[cell] >= 2) {
        EXPECT_EQ(seen, cycle);
    }
    moves += 3;
    EXPECT_EQ(controller_history_count(c), moves);
    // A no-bridge mark by the second button, and off again.
    drag(first.x, first.y, ox, oy, true);
    EXPECT_TRUE(state()->grid[cell] & (BRIDGES_NOLINE_H | BRIDGES_NOLINE_V));
    drag(first.x, first.y, ox, oy, true);
    EXPECT_FALSE(state()->grid[cell] & (BRIDGES_NOLINE_H | BRIDGES_NOLINE_V));
    // The solution's bridges by drags, each island marked done by a tap.
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = s->islands[k];
        for (int t = 0; t < is.nslots; t++) {
            const bridges_slot &sl = is.adj[t];
            if (sl.dx < 0 || sl.dy < 0 || !sl.off) continue;
            const int ac = sl.y * s->w + sl.x;
            const int want = (s->grid[ac] & (sl.dy ? BRIDGES_VERT : BRIDGES_HORIZ)) ? s->lines[ac] : 0;
            for (int tries = 0; tries < 3; tries++) {
                const int now = (state()->grid[ac] & (sl.dy ? BRIDGES_VERT : BRIDGES_HORIZ)) ? state()->lines[ac] : 0;
                if (now == want) break;
                drag(is.x, is.y, is.x + sl.off * sl.dx, is.y + sl.off * sl.dy);
            }
        }
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    for (int k = 0; k < s->n_islands; k++) tap(s->islands[k].x, s->islands[k].y);
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = state()->islands[k];
        EXPECT_EQ(state()->grid[is.y * s->w + is.x] & BRIDGES_DONE, BRIDGES_DONE);
    }
    EXPECT_EQ(controller_outcome(c), 1);
    ops.state_free(sol);

    // Saved and read back: the same position, and undo goes on from there.
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &bridges, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(saved_game_text(d), saved);
    EXPECT_EQ(cells(controller_current_state(d)), cells(controller_current_state(c)));
    EXPECT_EQ(controller_outcome(d), 1);
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(d), controller_history_pos(c) - 1);
    controller_destroy(d);
}

TEST_F(BridgesPlayed, ARingWarnsWhereLoopsAreForbidden) {
    start("3x3L", "ring");
    // A game of the player's own: four corners of 2 joined in a ring.
    start_typed_game(c, "3x3m2L", "2a2c2a2");
    ASSERT_STREQ(controller_desc(c), "2a2c2a2");
    drag(0, 0, 2, 0);
    drag(0, 0, 0, 2);
    drag(2, 2, 2, 0);
    rec.calls.clear();
    drag(2, 2, 0, 2);
    EXPECT_EQ(controller_history_count(c), 5);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    EXPECT_EQ(warnings(controller_current_state(c)), "www" "w.w" "www");
    // The ring is drawn in the warning grey.
    bool warned = false;
    for (const drawn_call &d : rec.calls)
        if (d.op == "fill_rect" && d.args[4] == 8) warned = true;
    EXPECT_TRUE(warned);
    const char *err = controller_solve(c);
    EXPECT_STREQ(err, "Game does not have a (non-recursive) solution.");
}

TEST_F(BridgesPlayed, ShowSolutionOverCrossingWrongBridges) {
    start("7x7", "wrong bridges");
    puzzle_state *sol = solution();
    ASSERT_NE(sol, nullptr);
    // A wrong bridge that crosses one of the solution's: between two
    // islands whose line the solution's bridge cuts.
    const bridges_state *s = state();
    std::string wrong;
    for (int k = 0; k < s->n_islands && wrong.empty(); k++) {
        const bridges_island &is = s->islands[k];
        for (int j = 0; j < is.nslots && wrong.empty(); j++) {
            const bridges_slot &sl = is.adj[j];
            if (sl.dx < 0 || sl.dy < 0 || sl.off < 2) continue;
            bool crosses = false, own = false;
            for (int d = 1; d < sl.off; d++) {
                const uint32_t f = bs(sol)->grid[(is.y + d * sl.dy) * s->w + is.x + d * sl.dx];
                crosses |= (f & (sl.dy ? BRIDGES_HORIZ : BRIDGES_VERT)) != 0;
                own |= (f & (sl.dy ? BRIDGES_VERT : BRIDGES_HORIZ)) != 0;
            }
            if (crosses && !own)
                wrong = "L" + std::to_string(is.x) + "," + std::to_string(is.y) + "," +
                        std::to_string(is.x + sl.off * sl.dx) + "," + std::to_string(is.y + sl.off * sl.dy) + ",1";
        }
    }
    ASSERT_FALSE(wrong.empty());
    ops.state_free(sol);
    puzzle_state *t = ops.move_apply(controller_current_state(c), wrong.c_str());
    ASSERT_NE(t, nullptr);
    ops.state_free(t);
    // Laid by drags as a player would.
    int nums[5];
    ASSERT_TRUE(std::sscanf(wrong.c_str(), "L%d,%d,%d,%d,%d", &nums[0], &nums[1], &nums[2], &nums[3], &nums[4]) == 5);
    drag(nums[0], nums[1], nums[2], nums[3]);
    ASSERT_EQ(controller_history_count(c), 2);

    // With the aux.
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    const std::string with_aux = cells(controller_current_state(c));
    const std::string saved = saved_game_text(c);

    // Without: the same game typed in by its description.
    controller *d = controller_create(nullptr, &bridges, &recording_drawing_ops, &rec);
    start_typed_game(d, "7x7m2", controller_desc(c));
    ASSERT_EQ(controller_aux(d), nullptr);
    puzzle_state *u = ops.move_apply(controller_current_state(d), wrong.c_str());
    ASSERT_NE(u, nullptr);
    ops.state_free(u);
    int w = 600, h = 800;
    controller_fit_size(d, &w, &h, false);
    const int td = controller_tile_size(d);
    const int b = INPUT_PRESS_PRIMARY;
    auto at_d = [&](int v) { return v * td + td / 2 + td / 2; };
    controller_handle_input(d, at_d(nums[0]), at_d(nums[1]), b, false);
    controller_handle_input(d, at_d(nums[2]), at_d(nums[3]), b + 3, false);
    controller_handle_input(d, at_d(nums[2]), at_d(nums[3]), b + 6, false);
    ASSERT_EQ(controller_history_count(d), 2);
    EXPECT_EQ(controller_solve(d), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(controller_last_status(d), std::string("Auto-solved."));
    EXPECT_EQ(bs(controller_current_state(d))->completed, 1);
    controller_destroy(d);

    // The solved game saved and read back.
    controller *e = controller_create(nullptr, &bridges, nullptr, nullptr);
    ASSERT_EQ(load_game_text(e, saved), nullptr);
    EXPECT_EQ(cells(controller_current_state(e)), with_aux);
    EXPECT_EQ(controller_outcome(e), 1);
    controller_destroy(e);
}

}  // namespace
