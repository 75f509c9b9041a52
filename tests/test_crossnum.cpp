// CrossNum: parameters, descriptions, moves and the rule check; the board,
// its number ranges, layout rules and counting search; the generator's
// steps; input, drawing, and games played through the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/crossnum/crossnum.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = crossnum;

const crossnum_state *cs(const puzzle_state *s) { return reinterpret_cast<const crossnum_state *>(s); }
const crossnum_params *cp(const puzzle_params *p) { return reinterpret_cast<const crossnum_params *>(p); }

// 4 x 4 grids with their whole 3 x 3 inside white: sums of the columns,
// then of the rows.  Counted by brute force: 1, 2, 3 and 4 solutions.
const char ONE_SOLUTION[] = "XV17V7V23H9cH20cH18c";    // 126 / 749 / 918
const char TWO_SOLUTIONS[] = "XV9V8V23H20cH11cH9c";    // 659 / 128 / 216 and one more
const char THREE_SOLUTIONS[] = "XV12V19V9H23cH8cH9c";
const char FOUR_SOLUTIONS[] = "XV20V9V7H7cH16cH13c";

// The values of a position's white cells, row-major, '.' for empty.
std::string values_of(const crossnum_state *s) {
    std::string out;
    const int w = s->clues->width;
    for (int i = 0; i < w * w; i++)
        if (s->clues->white[i]) out += s->values[i] < 0 ? '.' : static_cast<char>('0' + s->values[i]);
    return out;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(CrossNumParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *formatted, *error;
    };
    const row rows[] = {
        {"6,9D2", "6,9D2", nullptr},
        {"6,9N", "6,9ND3", nullptr},      // no "D": Tricky
        {"6,9MD7", "6,9MD3", nullptr},    // out of range: Tricky
        {"6,9MD4", "6,9MD4", nullptr},
        {"6", "6,9D3", nullptr},
        {"6D5", "6,9D5", nullptr},
        {"6,9MX", "6,9MD3", nullptr},
        {"4,9ND1", "4,9ND1", nullptr},
        {"12", "12,9D3", nullptr},
        {"3", "3,9D3", "Grid size must be between 4 and 12"},
        {"13,9D2", "13,9D2", "Grid size must be between 4 and 12"},
        {"11,9N", "11,9ND3", "In unique mode, grid size must be between 4 and 10"},
        {"3,9N", "3,9ND3", "In unique mode, grid size must be between 4 and 10"},
        // The largest number shapes every mask and table: only 9 is safe.
        {"6,40D2", "6,40D2", "Largest number must be 9"},
        {"6,1D2", "6,1D2", "Largest number must be 9"},
        {"6,8MD2", "6,8MD2", "Largest number must be 9"},
        {"6,", "6,0D3", "Largest number must be 9"},
        // Sizes beyond an int are held to its range, never wrapped.
        {"99999999999", "2147483647,9D3", "Grid size must be between 4 and 12"},
        {"-2147483648", "-2147483647,9D3", "Grid size must be between 4 and 12"},
        // Generation of these can take minutes.
        {"4,9MD5", "4,9MD5", "Extreme odd/even and unique puzzles need a grid size of at least 5"},
        {"4,9ND5", "4,9ND5", "Extreme odd/even and unique puzzles need a grid size of at least 5"},
        {"4,9D5", "4,9D5", nullptr},
        {"5,9MD5", "5,9MD5", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.formatted);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.formatted);
        const char *e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    // Typed games of those parameters are read all the same.
    for (const char *text : {"4,9MD5", "4,9ND5"}) {
        puzzle_params *q = parse_params(ops, text);
        EXPECT_EQ(ops.params_check(q, false), nullptr) << text;
        ops.params_free(q);
    }
    puzzle_params *p = parse_params(ops, "6,9MD4");
    EXPECT_EQ(cp(p)->n, 5);
    EXPECT_EQ(cp(p)->odd_even, 1);
    EXPECT_EQ(cp(p)->unique, 0);
    EXPECT_EQ(cp(p)->difficulty, 4);
    ops.params_free(p);
    p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "6,9D2");
    ops.params_free(p);
}

TEST(CrossNumParams, PresetsAndSettingsForm) {
    const char *titles[] = {"4x4, easy",   "6x6, normal", "8x8, normal",   "8x8, tricky",
                            "8x8, hard",   "8x8, extreme", "10x10, tricky"};
    const char *texts[] = {"4,9D1", "6,9D2", "8,9D2", "8,9D3", "8,9D4", "8,9D5", "10,9D3"};
    for (int i = 0; i < 7; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        safe_free(title);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(7, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));

    for (const char *text : {"8,9MD4", "5,9ND1", "12,9D5"}) {
        p = parse_params(ops, text);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[0].name, "Grid size");
        EXPECT_STREQ(form[1].name, "Mode");
        EXPECT_STREQ(form[2].name, "Difficulty");
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), text);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
    }
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(CrossNumDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"4", ONE_SOLUTION, nullptr},
        {"4", "XXXXXXXXXXXXXXXX", nullptr},
        {"4", "B.7XXXXXXXXXXXXXXX", nullptr},  // empty digit runs are read as 0
        {"4", "oX", nullptr},
        {"4", "o", "Not enough data to fill grid"},
        {"4", "", "Not enough data to fill grid"},
        {"4", "q", "Too much data to fill grid"},
        {"4", "oXX", "Too much data to fill grid"},
        {"4", "XXXXXXXXXXXXXXXXa", "Too much data to fill grid"},
        {"4", "XXXXXXXXXXXXXXXB5", "Expected a '.' after number following 'B'"},
        {"4", "XXXXXXXXXXXXXXXB", "Expected a '.' after number following 'B'"},
        {"4", "XXXXXXXXXXXXXXXB5x", "Expected a '.' after number following 'B'"},
        {"4", "XXXXXXXXXXXXXXXz", "Unexpected character in grid description"},
        {"4", "OXXXXXXXXXXXXXXXX", "Unexpected character in grid description"},
        {"4", "XXXXXXX XXXXXXXXX", "Unexpected character in grid description"},
        {"4,9MD2", "OXXXXXXXXXXXXXXXX", nullptr},
        {"4,9MD2", "XXXXXXXXXXXXXXXX", "Expected 'O' or 'E' in the beginning when oddeven mode"},
        {"4,9MD2", "", "Expected 'O' or 'E' in the beginning when oddeven mode"},
        // A description is judged with its parameters.
        {"4,40", ONE_SOLUTION, "Largest number must be 9"},
        {"20", ONE_SOLUTION, "Grid size must be between 4 and 12"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(CrossNumDesc, ReaderFillsTheSharedClueRecord) {
    puzzle_game g(ops, "4,9MD2", "EXV17V7V23H9cH20cB18.99999999999c");
    const crossnum_clues *c = cs(g.s)->clues;
    EXPECT_EQ(c->parity, 2);
    EXPECT_EQ(c->width, 4);
    EXPECT_EQ(c->down[1], 17);
    EXPECT_EQ(c->across[4], 9);
    EXPECT_EQ(c->across[12], 18);
    EXPECT_EQ(c->down[12], 2147483647);  // held to the int range
    EXPECT_EQ(c->across[0], -1);
    EXPECT_EQ(c->white[5], 1);
    EXPECT_EQ(c->white[4], 0);
    // Copies share the record; the last one frees it.
    puzzle_state *t = ops.state_copy(g.s);
    EXPECT_EQ(cs(t)->clues, c);
    EXPECT_EQ(c->refcount, 2);
    ops.state_free(t);
    EXPECT_EQ(c->refcount, 1);
}

// ---------------------------------------------------------------------------
// Moves and the rule check

TEST(CrossNumMoves, EachMoveAppliesOrIsRefused) {
    struct row {
        const char *params, *desc, *move;
        bool applies;
    };
    const char *odd_even = "OXV17V7V23H9cH20cH18c";
    const row rows[] = {
        {"4", ONE_SOLUTION, "R1,1,5", true},
        {"4", ONE_SOLUTION, "R1,1,-1", true},  // empties an empty cell: still a move
        {"4", ONE_SOLUTION, "R3,3,9", true},
        {"4", ONE_SOLUTION, "R1,1,0", false},  // no 0 ever reaches a cell
        {"4", ONE_SOLUTION, "R1,1,10", false},
        {"4", ONE_SOLUTION, "R1,1,-2", false},
        {"4", ONE_SOLUTION, "R0,1,5", false},  // a clue position
        {"4", ONE_SOLUTION, "R4,1,5", false},
        {"4", ONE_SOLUTION, "R1,-1,5", false},
        {"4", ONE_SOLUTION, "R1,1", false},
        {"4", ONE_SOLUTION, "R1,1,5,", false},
        {"4", ONE_SOLUTION, "R1,1,5x", false},
        {"4", ONE_SOLUTION, "R1,1,99999999999", false},
        {"4", ONE_SOLUTION, "P1,1,5", true},
        {"4", ONE_SOLUTION, "P1,1,0", true},
        {"4", ONE_SOLUTION, "P1,1,-1", true},
        {"4", ONE_SOLUTION, "P1,1,10", false},
        {"4", ONE_SOLUTION, "M", true},
        {"4", ONE_SOLUTION, "Mx", false},
        {"4", ONE_SOLUTION, "", false},
        {"4", ONE_SOLUTION, "Q", false},
        {"4", ONE_SOLUTION, "S\\\\\\\\\\126\\749\\918", true},
        {"4", ONE_SOLUTION, "S\\\\\\\\\\126\\749\\9180", false},  // one too many
        {"4", ONE_SOLUTION, "S\\\\\\\\\\126\\749\\91", false},    // one short
        {"4", ONE_SOLUTION, "S\\\\\\\\\\126\\749\\9x8", false},
        {"4", ONE_SOLUTION, "S\\\\\\\\\\126\\749\\908", false},   // a 0
        // The odd/even variant: (1,1) takes odd numbers with parity "O".
        {"4,9MD2", odd_even, "R1,1,3", true},
        {"4,9MD2", odd_even, "R1,1,4", false},
        {"4,9MD2", odd_even, "R2,1,4", true},
        {"4,9MD2", odd_even, "R2,1,-1", true},
        {"4,9MD2", odd_even, "P1,1,4", true},
        {"4,9MD2", odd_even, "S\\\\\\\\\\135\\749\\918", false},  // 3 on an even cell
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc) + " " + r.move);
        puzzle_game g(ops, r.params, r.desc);
        const std::string before = values_of(cs(g.s));
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) {
            EXPECT_EQ(values_of(cs(g.s)), before);
        }
    }
}

TEST(CrossNumMoves, MarksNumbersAndCompletion) {
    puzzle_game g(ops, "4", ONE_SOLUTION);
    ASSERT_TRUE(g.play("P1,1,5"));
    EXPECT_EQ(cs(g.s)->marks[5], 1 << 5);
    ASSERT_TRUE(g.play("P1,1,5"));
    EXPECT_EQ(cs(g.s)->marks[5], 0);
    ASSERT_TRUE(g.play("P1,1,2"));
    ASSERT_TRUE(g.play("M"));
    EXPECT_EQ(cs(g.s)->marks[5], 1022);
    EXPECT_EQ(cs(g.s)->marks[0], 0);  // clue positions get none
    ASSERT_TRUE(g.play("R1,1,1"));
    ASSERT_TRUE(g.play("M"));
    EXPECT_EQ(cs(g.s)->marks[5], 1022);  // a filled cell keeps its marks
    ASSERT_TRUE(g.play("P1,1,-1"));
    EXPECT_EQ(cs(g.s)->marks[5], 0);

    const char *solution[] = {"1,1,1", "2,1,2", "3,1,6", "1,2,7", "2,2,4", "3,2,9", "1,3,9", "2,3,1"};
    for (const char *m : solution) ASSERT_TRUE(g.play(std::string("R") + m));
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("R3,3,8"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(cs(g.s)->cheated, 0);
    ASSERT_TRUE(g.play("R3,3,-1"));
    EXPECT_EQ(ops.outcome(g.s), 0);

    // In the odd/even variant "M" pencils only the numbers of each cell's
    // parity.
    puzzle_game o(ops, "4,9MD2", "OXV17V7V23H9cH20cH18c");
    ASSERT_TRUE(o.play("M"));
    EXPECT_EQ(cs(o.s)->marks[5], 682);  // (1, 1): 1, 3, 5, 7, 9
    EXPECT_EQ(cs(o.s)->marks[6], 340);  // (2, 1): 2, 4, 6, 8
}

TEST(CrossNumMoves, SolutionTextCompletesOnlyACorrectGrid) {
    puzzle_game g(ops, "4", ONE_SOLUTION);
    // Every digit fits its cell, but the sums are wrong: the position is
    // the solver's, not a completed one.
    ASSERT_TRUE(g.play("S\\\\\\\\\\123\\456\\789"));
    EXPECT_EQ(cs(g.s)->cheated, 1);
    EXPECT_EQ(cs(g.s)->completed, 0);
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("S\\\\\\\\\\126\\749\\918"));
    EXPECT_EQ(cs(g.s)->completed, 1);
    ASSERT_TRUE(g.play("R1,1,1"));
    EXPECT_EQ(cs(g.s)->cheated, 0);
}

TEST(CrossNumCheck, RepeatsSumsAndUniqueSets) {
    // Row 1 holds 1 + 1 + 7 = 9: the sum holds, the 1 repeats.
    puzzle_game g(ops, "4", ONE_SOLUTION);
    ASSERT_TRUE(g.play("S\\\\\\\\\\117\\749\\918"));
    std::vector<int> flags(16);
    EXPECT_TRUE(crossnum_check(cs(g.s), flags.data()));
    EXPECT_EQ(flags[5], CROSSNUM_ERR_CELL);
    EXPECT_EQ(flags[6], CROSSNUM_ERR_CELL);
    EXPECT_EQ(flags[7], 0);
    // The down runs through the changed cell are off by 1 and 2 and below.
    EXPECT_EQ(flags[2], CROSSNUM_ERR_DOWN);
    EXPECT_EQ(flags[3], CROSSNUM_ERR_DOWN);
    EXPECT_EQ(flags[4], 0);  // the across sum holds
    EXPECT_EQ(ops.outcome(g.s), 0);

    // A number larger than what is left of the sum marks the clue; an empty
    // run leaves its remainder unjudged.
    puzzle_game h(ops, "4", ONE_SOLUTION);
    ASSERT_TRUE(h.play("R1,1,9"));
    EXPECT_TRUE(crossnum_check(cs(h.s), flags.data()));
    EXPECT_EQ(flags[4], 0);             // 9 fits the across sum 9
    EXPECT_EQ(flags[1], 0);             // and the down sum 17
    ASSERT_TRUE(h.play("R2,1,2"));
    EXPECT_TRUE(crossnum_check(cs(h.s), flags.data()));
    EXPECT_EQ(flags[4], CROSSNUM_ERR_ACROSS);

    // Unique variant: two runs with the same set mark every cell of both.
    // A 2 x 2 inside (rows 3 + 4, columns 2 + 5 and 4 + 3... ) made of two
    // across runs {1, 2} and {3, 4}; columns {1, 4} and {2, 3}: all sets
    // differ.  Then rows {1, 2} and {2, 1} share a set.
    puzzle_game u(ops, "4,9ND1", "XV4V6XH3bXH7bXXXXX");
    ASSERT_TRUE(u.play("S\\\\\\\\\\12\\\\34\\\\\\\\\\"));
    EXPECT_FALSE(crossnum_check(cs(u.s), nullptr));
    EXPECT_EQ(ops.outcome(u.s), 1);
    puzzle_game v(ops, "4,9ND1", "XV3V3XH3bXH3bXXXXX");
    ASSERT_TRUE(v.play("S\\\\\\\\\\12\\\\21\\\\\\\\\\"));
    EXPECT_TRUE(crossnum_check(cs(v.s), flags.data()));
    for (int i : {5, 6, 9, 10}) EXPECT_EQ(flags[i], CROSSNUM_ERR_CELL) << i;
    // The same grid outside the unique variant is complete.
    puzzle_game s(ops, "4,9D1", "XV3V3XH3bXH3bXXXXX");
    ASSERT_TRUE(s.play("S\\\\\\\\\\12\\\\21\\\\\\\\\\"));
    EXPECT_FALSE(crossnum_check(cs(s.s), nullptr));
}

// ---------------------------------------------------------------------------
// Board and solver

// A board of the game's clues, as the solve move builds it.
struct clue_board {
    puzzle_game g;
    crossnum_board *b;
    clue_board(const char *params, const char *desc) : g(ops, params, desc) {
        b = crossnum_board_new(cs(g.s)->params);
        const crossnum_clues *c = cs(g.s)->clues;
        b->parity = c->parity;
        const int n = b->n, w = n + 1;
        for (int y = 1; y <= n; y++)
            for (int x = 1; x <= n; x++)
                if (c->white[y * w + x]) crossnum_cell_new(b, (y - 1) * n + x - 1);
        crossnum_build_runs(b);
        // The sums, from the clue left of or above each run.
        for (auto &r : b->runs) {
            const int i = r->cells[0]->index, x = i % n + 1, y = i / n + 1;
            r->sum = r->direction ? c->across[y * w + x - 1] : c->down[(y - 1) * w + x];
        }
        crossnum_board_reset(b);
    }
    ~clue_board() { crossnum_board_free(b); }
};

TEST(CrossNumSolver, RunRanges) {
    struct row {
        int free, remainder, k, lo, hi;
    };
    const row rows[] = {
        {511, 3, 2, 1, 2},   {511, 17, 2, 8, 9},  {511, 45, 9, 1, 9},  {511, 4, 2, 1, 3},
        {511, 5, 1, 5, 5},   {511 & ~16, 5, 1, 0, -1}, {511, 0, 1, 0, -1}, {511, 18, 2, 0, -1},
        {511, 46, 9, 0, -1}, {0, 5, 2, 0, -1},    {511, 6, 3, 1, 3},   {511, 24, 3, 7, 9},
    };
    for (const row &r : rows) {
        int lo, hi;
        crossnum_run_range(r.free, r.remainder, r.k, &lo, &hi);
        EXPECT_EQ(lo, r.lo) << r.free << " " << r.remainder << " " << r.k;
        EXPECT_EQ(hi, r.hi) << r.free << " " << r.remainder << " " << r.k;
    }
    // The table-driven range agrees with the rule everywhere.
    for (int free = 0; free < 512; free++)
        for (int remainder = -3; remainder <= 50; remainder++)
            for (int k = 0; k <= 10; k++) {
                int a, b, c, d;
                crossnum_run_range(free, remainder, k, &a, &b);
                crossnum_run_range_by_rule(free, remainder, k, &c, &d);
                ASSERT_EQ(a, c) << free << " " << remainder << " " << k;
                ASSERT_EQ(b, d) << free << " " << remainder << " " << k;
            }
}

// Counts a run's assignments by going through them, as the search does.
int enumerated(crossnum_run *r, int limit) {
    crossnum_fill_prepare(r);
    if (r->unknown > 0 && !crossnum_fill_first(r, 0)) return 0;
    int count = 1;
    while (count <= limit && crossnum_fill_next(r)) count++;
    if (count > limit) crossnum_fill_undo(r);
    return count;
}

TEST(CrossNumSolver, AssignmentsComeInOrderAndCountsAgree) {
    // A run of three with sum 6 whose middle cell holds 2: 1 + 3 and 3 + 1.
    clue_board cb("4", "XV10V7V10H6cXXXXXXXX");
    crossnum_run *row = nullptr;
    for (auto &r : cb.b->runs)
        if (r->direction == 1) row = r.get();
    ASSERT_NE(row, nullptr);
    crossnum_cell_set(row->cells[1], 2);
    int lo, hi;
    crossnum_run_range(row->free, row->remainder, row->unknown, &lo, &hi);
    EXPECT_EQ(row->remainder, 4);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    crossnum_fill_prepare(row);
    ASSERT_TRUE(crossnum_fill_first(row, 0));
    EXPECT_EQ(row->cells[0]->value, 1);
    EXPECT_EQ(row->cells[2]->value, 3);
    ASSERT_TRUE(crossnum_fill_next(row));
    EXPECT_EQ(row->cells[0]->value, 3);
    EXPECT_EQ(row->cells[2]->value, 1);
    EXPECT_FALSE(crossnum_fill_next(row));
    EXPECT_EQ(row->cells[0]->value, -1);
    EXPECT_EQ(row->cells[2]->value, -1);
    EXPECT_EQ(row->unknown, 2);
    EXPECT_EQ(crossnum_count_fills(row, 10), 2);

    // On boards of generated games, part filled, every run's count is the
    // number of assignments the enumeration goes through, and the count
    // leaves the board as it was.
    rng *r = rng_new("counts", 6);
    for (const char *params : {"6,9D2", "8,9D3", "10,9MD2", "8,9ND3"}) {
        std::string aux;
        generate_desc(ops, params, "7", &aux);
        puzzle_params *p = parse_params(ops, params);
        crossnum_board *b = crossnum_board_new(cp(p));
        if (cp(p)->odd_even) b->parity = generate_desc(ops, params, "7")[0] == 'E' ? 2 : 1;
        crossnum_board_load(b, aux);
        std::vector<int> solution(static_cast<size_t>(b->n) * b->n, -1);
        for (auto &c : b->cells)
            if (c) solution[static_cast<size_t>(c->index)] = c->value;
        for (int round = 0; round < 40; round++) {
            crossnum_board_reset(b);
            for (auto &c : b->cells)
                if (c && rng_below(r, 3) == 0) crossnum_cell_set(c.get(), solution[static_cast<size_t>(c->index)]);
            for (auto &run : b->runs) {
                if (run->unknown == 0) continue;
                const int limit = rng_below(r, 2) ? 10000 : rng_below(r, 20);
                const int other = rng_below(r, 30);
                const std::vector<int> before = {run->free, run->remainder, run->unknown};
                const int counted = crossnum_count_fills(run.get(), limit);
                // Asked again, with another limit, the remembered count
                // answers as a count would.
                const int again = crossnum_count_fills(run.get(), other);
                EXPECT_EQ((std::vector<int>{run->free, run->remainder, run->unknown}), before);
                ASSERT_EQ(counted, enumerated(run.get(), limit)) << params << " limit " << limit;
                ASSERT_EQ(again, enumerated(run.get(), other)) << params << " limit " << other;
            }
        }
        crossnum_board_free(b);
        ops.params_free(p);
    }
    rng_free(r);
}

TEST(CrossNumSolver, CountsSolutionsUpToTheCap) {
    struct row {
        const char *desc;
        int least, most;
    };
    // With the cap at 2 the search stops only after passing it: with
    // four solutions, after the third or the fourth.
    const row rows[] = {{ONE_SOLUTION, 1, 1}, {TWO_SOLUTIONS, 2, 2}, {THREE_SOLUTIONS, 3, 3},
                        {FOUR_SOLUTIONS, 3, 4}};
    for (const row &r : rows) {
        clue_board cb("4", r.desc);
        ASSERT_TRUE(crossnum_layout_ok(cb.b));
        cb.b->solution_cap = 2;
        cb.b->step_budget = 1000000;
        const int found = crossnum_search(cb.b);
        EXPECT_GE(found, r.least) << r.desc;
        EXPECT_LE(found, r.most) << r.desc;
        // Every cell is empty again afterwards.
        for (auto &c : cb.b->cells) EXPECT_EQ(c->value, -1);
    }
    // A budget too small for the search: the budget comes back.
    clue_board cb("4", FOUR_SOLUTIONS);
    cb.b->solution_cap = 0;
    cb.b->step_budget = 3;
    EXPECT_EQ(crossnum_search(cb.b), 3);
}

TEST(CrossNumSolver, UniqueVariantRefusesRepeatedSets) {
    // Across {1, 2} and {2, 1}, down {1, 2} and {2, 1}: the only fill of
    // these sums repeats a set, so it is refused and counted as a repeat.
    clue_board cb("4,9ND1", "XV3V3XH3bXH3bXXXXX");
    cb.b->solution_cap = 2;
    cb.b->step_budget = 1000;
    EXPECT_EQ(crossnum_search(cb.b), 0);
    EXPECT_GE(cb.b->repeats, 1);
    // Outside the variant it has two solutions.
    clue_board plain("4,9D1", "XV3V3XH3bXH3bXXXXX");
    plain.b->solution_cap = 2;
    plain.b->step_budget = 1000;
    EXPECT_EQ(crossnum_search(plain.b), 2);
}

TEST(CrossNumSolver, LayoutRules) {
    struct row {
        const char *params, *desc;
        bool ok;
    };
    const row rows[] = {
        {"4", ONE_SOLUTION, true},
        {"5", "XXXXXXdXdXdXd", true},
        // Two neighbouring clue positions in the first inner row.
        {"5", "XXXXXXXXbXdXdXd", false},
        // A 2 x 2 block of clue positions.
        {"5", "XXXXXXdXaXXaXaXXaXd", false},
        // A single white cell in no run.
        {"4", "XXXXXcXbXXaXa", false},
        // Two uncrossed cells in one run could swap their numbers.
        {"5", "XXXXXXdXXaXaXdXd", false},
        // Two runs of nine: fine, but in the unique variant only one.
        {"10,9D2", "XV45V45V45V45V45V45V45V45V45H45iH45iH45iH45iH45iH45iH45iH45iH45i", true},
        {"10,9ND2", "XV45V45V45V45V45V45V45V45V45H45iH45iH45iH45iH45iH45iH45iH45iH45i", false},
        // Runs of nine are too long in the odd/even variant.
        {"10,9MD2", "OXV45V45V45V45V45V45V45V45V45H45iH45iH45iH45iH45iH45iH45iH45iH45i", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        clue_board cb(r.params, r.desc);
        EXPECT_EQ(crossnum_layout_ok(cb.b), r.ok);
        for (auto &run : cb.b->runs) EXPECT_EQ(run->mark, 0);
    }
}

TEST(CrossNumSolver, SolveMove) {
    struct row {
        const char *params, *desc, *move, *error;
    };
    const row rows[] = {
        {"4", ONE_SOLUTION, "S\\\\\\\\\\126\\749\\918", nullptr},
        {"4", "XXXXXXXXXXXXXXXX", nullptr, "Game is not correctly formed"},
        // White cells in the top row lie outside every run the search sees.
        {"4", "aXXXH3cXXXXXXXX", nullptr, "Game is not correctly formed"},
        {"4", "XV1V1V1H3cH3cH3c", nullptr, "No solution found"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        puzzle_game g(ops, r.params, r.desc);
        const char *error = nullptr;
        EXPECT_EQ(g.solve(&error), r.move ? r.move : "(null)");
        EXPECT_STREQ(error ? error : "", r.error ? r.error : "");
    }
    // Two solutions: one of them, which completes the grid.
    puzzle_game two(ops, "4", TWO_SOLUTIONS);
    const char *error = nullptr;
    const std::string move = two.solve(&error);
    ASSERT_TRUE(two.play(move));
    EXPECT_EQ(ops.outcome(two.s), 1);

    // A kept solution is used only when it solves the game.
    puzzle_game g(ops, "4", ONE_SOLUTION);
    EXPECT_EQ(g.solve(&error, "S\\\\\\\\\\126\\749\\918"), "S\\\\\\\\\\126\\749\\918");
    for (const char *aux : {"S\\\\\\\\\\123\\456\\789", "S", "junk", ""})
        EXPECT_EQ(g.solve(&error, aux), "S\\\\\\\\\\126\\749\\918") << aux;
}

// ---------------------------------------------------------------------------
// Generator

// The board's records agree with its cells: every run's free set, unknown
// count and remainder, every cell's possible set.
void expect_consistent(const crossnum_board *b) {
    for (const auto &r : b->runs) {
        int free = 511, unknown = 0;
        for (const crossnum_cell *c : r->cells) {
            EXPECT_EQ(c->run[r->direction], r.get());
            if (c->value >= 1)
                free &= ~(1 << (c->value - 1));
            else
                unknown++;
        }
        EXPECT_EQ(r->free, free);
        EXPECT_EQ(r->unknown, unknown);
        EXPECT_EQ(r->length, static_cast<int>(r->cells.size()));
    }
    for (const auto &c : b->cells) {
        if (!c) continue;
        for (int d = 0; d < 2; d++) {
            if (!c->run[d]) continue;
            EXPECT_NE(std::find(c->run[d]->cells.begin(), c->run[d]->cells.end(), c.get()), c->run[d]->cells.end());
        }
    }
}

TEST(CrossNumGenerator, LayoutsMutationsAndToggles) {
    rng *r = rng_new("layouts", 7);
    for (const char *params : {"4,9D1", "6,9D2", "11,9D2", "12,9MD2", "10,9ND2"}) {
        SCOPED_TRACE(params);
        puzzle_params *p = parse_params(ops, params);
        crossnum_board *b = crossnum_board_new(cp(p));
        for (int round = 0; round < 10; round++) {
            const std::string text = crossnum_new_layout(b, r);
            ASSERT_EQ(text.size(), static_cast<size_t>((b->n + 1) * (b->n + 1) + 1));
            EXPECT_TRUE(crossnum_layout_ok(b));
            expect_consistent(b);
            // A full fill whose runs break no rule.
            for (const auto &c : b->cells) {
                if (!c) continue;
                EXPECT_GE(c->value, 1);
                EXPECT_TRUE(c->allowed & (1 << (c->value - 1)));
            }
            for (const auto &run : b->runs) {
                EXPECT_LE(run->length, cp(p)->odd_even ? 8 : 9);
                EXPECT_EQ(run->unknown, 0);
            }
            // Toggled cells and mutations keep the records in step, runs
            // split and merged as often as they come.
            for (int k = 0; k < 200; k++) {
                if (k % 2)
                    crossnum_toggle_cell(b, r, rng_below(r, b->n * b->n));
                else
                    crossnum_mutate(b, r, nullptr);
                expect_consistent(b);
            }
        }
        crossnum_board_free(b);
        ops.params_free(p);
    }
    rng_free(r);
}

// The stage-1 estimate sums single-precision logarithms of products of up
// to eight numbers from 1 to 9.  The maths library's logf differs between
// builds (one uses fused multiply-adds); where it rounds every such
// product's logarithm correctly, as checked against double precision here,
// every build gives the same sums, and the same games.
TEST(CrossNumGenerator, EstimateLogarithmsAreCorrectlyRounded) {
    std::vector<double> products{1};
    for (int factors = 0; factors < 8; factors++) {
        const size_t n = products.size();
        for (size_t i = 0; i < n; i++)
            for (int f = 2; f <= 9; f++) products.push_back(products[i] * f);
        std::sort(products.begin(), products.end());
        products.erase(std::unique(products.begin(), products.end()), products.end());
    }
    int checked = 0;
    for (const double p : products) {
        const volatile float x = static_cast<float>(p);
        const float got = std::log(static_cast<float>(x));
        const float want = static_cast<float>(std::log(static_cast<double>(x)));
        ASSERT_EQ(got, want) << p;
        checked++;
    }
    EXPECT_GT(checked, 1000);
}

TEST(CrossNumGenerator, GamesAreUniqueAndRepeatable) {
    for (const char *params : {"4,9D1", "6,9D2", "6,9MD3", "6,9ND2", "5,9D3"}) {
        for (const char *seed : {"1", "2"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, params, seed, &aux);
            EXPECT_EQ(generate_desc(ops, params, seed), desc);
            puzzle_game g(ops, params, desc.c_str());
            // The kept solution solves the game, and the search finds it as
            // the only one.
            const char *error = nullptr;
            EXPECT_EQ(g.solve(&error, aux.c_str()), aux);
            clue_board cb(params, desc.c_str());
            cb.b->solution_cap = 2;
            cb.b->step_budget = 10000000;
            EXPECT_EQ(crossnum_search(cb.b), 1);
            EXPECT_EQ(cb.b->text, aux);
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Interface

const int T = 48;

struct game : played_game {
    game(const char *params, const char *desc) : played_game(crossnum, params, desc, T) {}
    const crossnum_state *st() const { return cs(s); }
    // A point inside grid position (x, y).
    static int px(int x) { return T / 2 + x * T + T / 2; }
    std::string at(int x, int y, int button, bool alt = false) { return input(px(x), px(y), button, alt); }
};

TEST(CrossNumInterface, KeysAndTheirLights) {
    puzzle_params *p = ops.params_default();
    int n = 0;
    key_binding *keys = ops.key_list(p, &n);
    ASSERT_EQ(n, 11);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(keys[i].button, '1' + i);
        EXPECT_EQ(keys[i].label, nullptr);
    }
    EXPECT_EQ(keys[9].button, 8);
    EXPECT_EQ(keys[10].button, '+');
    EXPECT_STREQ(keys[10].label, "Add");
    key_bindings_free(keys, n);
    ops.params_free(p);

    game g("4", ONE_SOLUTION);
    EXPECT_EQ(g.key('5'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, '5'));
    EXPECT_FALSE(ops.key_lit(g.ui, '4'));
    EXPECT_EQ(g.key('5'), UI_UPDATE_TEXT);  // a second press drops it
    EXPECT_FALSE(ops.key_lit(g.ui, '5'));
    EXPECT_EQ(g.key(8), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 8));
    EXPECT_EQ(g.key('+'), "M");
    EXPECT_EQ(g.key('x'), "(null)");
}

TEST(CrossNumInterface, PickedNumbersAndTheCursor) {
    game g("4", ONE_SOLUTION);
    // A picked number goes in on release, or at once with the alternate
    // button; a long tap pencils it.
    g.key('5');
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 1, INPUT_RELEASE_PRIMARY), "R1,1,5");
    EXPECT_EQ(g.at(2, 1, INPUT_PRESS_PRIMARY, true), "R2,1,5");
    EXPECT_EQ(g.at(2, 1, INPUT_RELEASE_PRIMARY, true), "(null)");
    EXPECT_EQ(g.at(3, 2, INPUT_PRESS_SECONDARY), "P3,2,5");
    EXPECT_EQ(g.at(0, 1, INPUT_RELEASE_PRIMARY), "(null)");  // a clue position
    EXPECT_EQ(g.at(1, 1, INPUT_DRAG_PRIMARY), "(null)");
    // Clear picked: a tap empties a filled cell, and on an empty one gives
    // nothing to do.
    g.key(8);
    ASSERT_TRUE(g.apply("R1,1,5"));
    EXPECT_EQ(g.at(1, 1, INPUT_RELEASE_PRIMARY), "R1,1,-1");
    EXPECT_EQ(g.at(2, 2, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply("P2,2,3"));
    EXPECT_EQ(g.at(2, 2, INPUT_PRESS_SECONDARY), "P2,2,-1");
    // A tap outside the board drops the number, however far outside.
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, 8));
    EXPECT_EQ(g.input(INT_MAX, INT_MIN, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(INT_MIN, 100, INPUT_RELEASE_PRIMARY), "(null)");

    // The cursor: a tap shows it, a number key fills the cell and hides
    // it, a tap on its own cell hides it.
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('8'), "R3,3,8");
    EXPECT_EQ(g.key('7'), UI_UPDATE_TEXT);  // no cursor any more: picks 7
    g.key('7');
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('8'), UI_UPDATE_TEXT);  // hidden: picks 8
    g.key('8');
    // "0" with the cursor changes nothing.
    g.at(3, 3, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.key('0'), UI_UPDATE_TEXT);
    // The pencil cursor: only on an empty cell; numbers toggle marks and
    // stay; Clear empties the marks.
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('4'), "P2,3,4");
    EXPECT_EQ(g.key('6'), "P2,3,6");
    ASSERT_TRUE(g.apply("P2,3,6"));
    EXPECT_EQ(g.key(8), "P2,3,-1");
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);  // hides it
    EXPECT_EQ(g.key('4'), UI_UPDATE_TEXT);
    g.key('4');
    ASSERT_TRUE(g.apply("R1,3,9"));
    EXPECT_EQ(g.at(1, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);  // a filled cell: no cursor
    EXPECT_EQ(g.key('4'), UI_UPDATE_TEXT);
}

TEST(CrossNumInterface, WrongParityChangesNothing) {
    game g("4,9MD2", "OXV17V7V23H9cH20cH18c");
    g.key('4');
    EXPECT_EQ(g.at(1, 1, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);  // (1, 1) is odd
    EXPECT_EQ(g.at(2, 1, INPUT_RELEASE_PRIMARY), "R2,1,4");
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    g.key('4');
    g.at(1, 1, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.key('2'), UI_UPDATE_TEXT);
    g.at(1, 1, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.key('3'), "R1,1,3");
}

// ---------------------------------------------------------------------------
// Drawing

// The fill_rect calls of one colour.
std::vector<std::vector<int>> fills(const game &g, int colour) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &args : g.calls("fill_rect"))
        if (args[4] == colour) out.push_back(args);
    return out;
}

TEST(CrossNumDrawing, FrameSquaresSumsAndErrors) {
    int w, h;
    puzzle_params *p = parse_params(ops, "4");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 4 * T + T);
    EXPECT_EQ(h, w);
    ops.params_free(p);

    game g("4", ONE_SOLUTION);
    g.redraw();
    int aw, ah;
    g.area(&aw, &ah);
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
    // The frame, then 16 squares of 45 pixels with 3-pixel lines between.
    const auto frame = fills(g, 1);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame[0], (std::vector<int>{T / 2 - 1, T / 2 - 1, 4 * T + 3, 4 * T + 3, 1}));
    const auto squares = fills(g, 0);
    EXPECT_EQ(squares[1], (std::vector<int>{T / 2 + 2, T / 2 + 2, 45, 45, 0}));
    EXPECT_EQ(squares[2], (std::vector<int>{T / 2 + T + 2, T / 2 + 2, 45, 45, 0}));
    const std::vector<std::string> texts = g.texts();
    for (const char *sum : {"17", "7", "23", "9", "20", "18"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), sum), texts.end()) << sum;
    EXPECT_EQ(g.status(), "");

    // Only what changed is drawn again: a repeated 1 shades both cells.
    ASSERT_TRUE(g.apply("R1,1,1"));
    ASSERT_TRUE(g.apply("R2,1,1"));
    g.redraw();
    EXPECT_EQ(fills(g, 4).size(), 2u);

    // A wrong sum in the grid's left column shades the whole clue square.
    game e("4", ONE_SOLUTION);
    ASSERT_TRUE(e.apply("R1,1,9"));
    ASSERT_TRUE(e.apply("R2,1,2"));
    e.redraw();
    bool whole = false;
    for (const auto &f : fills(e, 4)) whole |= f[0] == T / 2 + 2 && f[1] == T / 2 + T + 2 && f[2] == 45;
    EXPECT_TRUE(whole);

    // At tile 64 the margin between squares grows.
    game big("4", ONE_SOLUTION);
    ops.view_set_tile(nullptr, big.view, big.p, 64);
    big.redraw();
    const auto big_squares = fills(big, 0);
    EXPECT_EQ(big_squares[1], (std::vector<int>{32 + 3, 32 + 3, 64 - 5, 64 - 5, 0}));
}

TEST(CrossNumDrawing, ShadingMarksAndStatus) {
    game g("4,9MD2", "OXV17V7V23H9cH20cH18c");
    g.redraw();
    // Odd cells white, even cells grey.
    EXPECT_EQ(fills(g, 7).size(), 5u);
    EXPECT_EQ(fills(g, 8).size(), 4u);
    ASSERT_TRUE(g.apply("P1,1,3"));
    ASSERT_TRUE(g.apply("P1,1,9"));
    g.redraw();
    const std::vector<std::string> texts = g.texts();
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "9"}));
    EXPECT_EQ(g.calls("text")[0][3], 14);  // the marks' font size at tile 48

    game s("4", ONE_SOLUTION);
    const char *error = nullptr;
    ASSERT_TRUE(s.apply(s.solve(&error)));
    s.redraw();
    EXPECT_EQ(s.status(), "Auto-solved.");
    ASSERT_TRUE(s.apply("R1,1,1"));
    s.redraw();
    EXPECT_EQ(s.status(), "COMPLETED!");
}

// ---------------------------------------------------------------------------
// Games through the controller

struct controlled {
    recording_drawing rec;
    controller *c;
    int w = 600, h = 600, tile = 0;
    controlled() { c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec); }
    ~controlled() { controller_destroy(c); }
    // Starts the game a parameter text and a description give.
    const char *start(const std::string &params, const std::string &desc) {
        controller_new_game(c);
        std::string ref = params + ":" + desc;
        option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                                {nullptr, OPT_END, nullptr, 0}};
        const char *e = controller_apply_form(c, FORM_GAME_REF, items);
        if (e) return e;
        controller_new_game(c);
        fit();
        return nullptr;
    }
    void fit() {
        w = h = 600;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    const crossnum_state *st() const { return cs(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    void tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_PRIMARY, false);
    }
    void key(int k) { controller_handle_input(c, 0, 0, k, false); }
};

TEST(CrossNumGame, TypedGamesSolvedByTheSearch) {
    {
        controlled g;
        ASSERT_EQ(g.start("4", ONE_SOLUTION), nullptr);
        EXPECT_EQ(controller_aux(g.c), nullptr);
        EXPECT_EQ(controller_solve(g.c), nullptr);
        EXPECT_EQ(controller_outcome(g.c), 1);
        EXPECT_EQ(values_of(g.st()), "126749918");
        EXPECT_EQ(g.rec.statuses.back(), "Auto-solved.");
    }
    {
        controlled g;
        ASSERT_EQ(g.start("4", TWO_SOLUTIONS), nullptr);
        EXPECT_EQ(controller_solve(g.c), nullptr);
        EXPECT_EQ(controller_outcome(g.c), 1);
        EXPECT_FALSE(crossnum_check(g.st(), nullptr));
    }
    for (const char *broken : {"XXXXXXXXXXXXXXXX", "aXXXH3cXXXXXXXX"}) {
        controlled g;
        ASSERT_EQ(g.start("4", broken), nullptr);
        const int before = controller_history_count(g.c);
        EXPECT_STREQ(controller_solve(g.c), "Game is not correctly formed");
        EXPECT_EQ(controller_history_count(g.c), before);
        EXPECT_EQ(controller_outcome(g.c), 0);
    }
}

TEST(CrossNumGame, OddEvenGamePlayedWithKeysAndCursor) {
    controlled g;
    start_seeded_game(g.c, "6,9MD2", "1");
    g.fit();
    const std::string aux = controller_aux(g.c);
    const crossnum_clues *clues = g.st()->clues;
    ASSERT_NE(clues->parity, 0);
    const int w = clues->width;
    // Every white cell in turn: half by a picked key and a tap, half by the
    // cursor and a key; before each, a number of the wrong parity, which
    // changes nothing.
    bool by_cursor = false;
    for (int i = 0; i < w * w; i++) {
        if (!clues->white[i]) continue;
        const int x = i % w, y = i / w, v = aux[static_cast<size_t>(i + 1)] - '0';
        const int wrong = v == 9 ? 8 : v % 2 ? v + 1 : v - 1;
        const int n = controller_history_count(g.c);
        if (by_cursor) {
            g.tap(x, y);
            g.key('0' + wrong);  // changes nothing and hides the cursor
            EXPECT_EQ(controller_history_count(g.c), n);
            EXPECT_EQ(g.st()->values[i], -1);
            g.tap(x, y);
            g.key('0' + v);
        } else {
            g.key('0' + wrong);
            g.tap(x, y);
            EXPECT_EQ(controller_history_count(g.c), n);
            EXPECT_EQ(g.st()->values[i], -1);
            g.key('0' + v);  // picks v instead
            g.tap(x, y);
            g.key('0' + v);  // and drops it again
        }
        EXPECT_EQ(g.st()->values[i], v) << x << "," << y;
        by_cursor = !by_cursor;
    }
    EXPECT_EQ(controller_outcome(g.c), 1);
    EXPECT_EQ(g.rec.statuses.back(), "COMPLETED!");
}

TEST(CrossNumGame, RepeatedNumbersAreNotCompletedAndSavedGamesReadBack) {
    controlled g;
    ASSERT_EQ(g.start("4", ONE_SOLUTION), nullptr);
    // Row 1 takes 1 1 7: the across sum 9 holds with the 1 twice; the rest
    // as in the solution, so the down sums of columns 2 and 3 fail too.
    const char *fill = "117749918";
    int k = 0;
    for (int y = 1; y <= 3; y++)
        for (int x = 1; x <= 3; x++) {
            g.tap(x, y);
            g.key(fill[k++]);
        }
    EXPECT_EQ(values_of(g.st()), fill);
    EXPECT_EQ(controller_outcome(g.c), 0);
    EXPECT_EQ(g.rec.statuses.back(), "");

    // Part-way through a generated game, saved and read back: the same
    // clues and the same numbers.
    controlled a;
    start_seeded_game(a.c, "8,9D3", "4");
    a.fit();
    std::vector<std::string> moves;
    const int width = a.st()->clues->width;
    for (int i = 0; i < width * width && moves.size() < 2; i++) {
        if (!a.st()->clues->white[i]) continue;
        a.tap(i % width, i / width);
        a.key(moves.empty() ? '3' : '5');
        moves.push_back("R" + std::to_string(i % width) + "," + std::to_string(i / width) + "," +
                        (moves.empty() ? "3" : "5"));
    }
    const std::string saved = saved_game_text(a.c);
    ASSERT_NE(saved.find(moves[0]), std::string::npos);
    controlled b;
    ASSERT_EQ(load_game_text(b.c, saved), nullptr);
    const crossnum_state *x = a.st(), *y = b.st();
    const int cells = x->clues->width * x->clues->width;
    EXPECT_EQ(std::vector<int>(x->clues->across, x->clues->across + cells),
              std::vector<int>(y->clues->across, y->clues->across + cells));
    EXPECT_EQ(std::vector<int>(x->clues->down, x->clues->down + cells),
              std::vector<int>(y->clues->down, y->clues->down + cells));
    EXPECT_EQ(values_of(x), values_of(y));
    EXPECT_EQ(saved_game_text(b.c), saved);

    // A saved game whose moves do not apply is refused.
    std::string bad = saved;
    bad[bad.find(moves[0]) + moves[0].size() - 1] = '0';
    controlled d;
    EXPECT_NE(load_game_text(d.c, bad), nullptr);
}

}  // namespace
