/*
 * Tests the light-placing puzzle behind the `lightup` ops table, from text parsing up to whole
 * games. The lower tests call that table or the `lightup_*` functions directly. Most boards are
 * built by `game`, which plays move strings and turns the state into one character per square for
 * comparison. The last tests send presses through a `controller` and read the results from its
 * state and the recorded drawing calls. Two independent checks, a recount of lit squares and a
 * brute-force solution count, keep the puzzle's own bookkeeping from vouching for itself. The 6 x
 * 6 board `easy` recurs throughout, and seed "1" must generate exactly it for the controller tests
 * to work.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/lightup.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = lightup;
// Tile size in pixels for the tests that don't go through a controller. The expected coordinates
// further down are worked out from 32.
const int T = 32;

// These casts hold only for states made by the `lightup` ops, where the generic `puzzle_state`
// pointer really points to a `lightup_state`. The second overload gives write access, so solver
// and light functions can be run on a board without going through a move.
const lightup_state *ls(const puzzle_state *s) { return reinterpret_cast<const lightup_state *>(s); }
lightup_state *ls(puzzle_state *s) { return reinterpret_cast<lightup_state *>(s); }

puzzle_params *params(const char *text) { return parse_params(ops, text); }

// 6 x 6, easy:
//   1 . . . . 1
//   . . . B . 0
//   . . . . . .
//   . . . . . .
//   . . . 3 . B
//   B . . . . B
// solved by lights at (0,1), (1,2), (2,4), (3,3), (3,5), (4,0).
const char easy[] = "1d1cBa0o3aBBdB";
// Written in the move syntax, so a test can play it as it stands or join it to other items with
// ';'. Coordinates are x,y, so L2,4 is column 2 of row 4.
const char easy_solution[] = "L0,1;L1,2;L2,4;L3,3;L3,5;L4,0";

// A board of the given size and description at tile size T. The extra methods read the current
// state afresh on each call, so they stay right after further moves.
struct game : played_game {
    game(const char *size, const char *desc) : played_game(lightup, size, desc, T) {}
    const lightup_state *st() const { return ls(s); }
    // Pixel at the middle of column or row x: half a tile of margin, x whole tiles, then half a
    // tile to the centre. For example px(1) = 32 + 16 + 16 = 64. The board is laid out alike both
    // ways, so it serves for y too.
    int px(int x) const { return x * T + T / 2 + T / 2; }
    // One character per square: '#' black, a digit its number, 'L' a light,
    // 'x' a no-light mark, '+' lit, '.' unlit.
    std::string squares() const {
        // `lights` has two meanings: the clue on a numbered black square, the count of lights
        // shining on a white one. That is why black is tested first. A light or mark hides the lit
        // state, so a marked square that is lit still reads 'x'.
        std::string g;
        const lightup_state *t = st();
        for (int i = 0; i < t->w * t->h; i++) {
            const unsigned f = t->flags[i];
            if (f & LIGHTUP_BLACK)
                g += (f & LIGHTUP_NUMBERED) ? static_cast<char>('0' + t->lights[i]) : '#';
            else if (f & LIGHTUP_LIGHT)
                g += 'L';
            else if (f & LIGHTUP_MARK)
                g += 'x';
            else
                g += t->lights[i] ? '+' : '.';
        }
        return g;
    }
};

// Whether every white square's lit count is the number of lights that
// shine on it, worked out afresh.
bool lit_counts_right(const lightup_state *s) {
    const int w = s->w, h = s->h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            if (s->flags[i] & LIGHTUP_BLACK) continue;
            // A light counts for its own square, so a lone light has a count of 1 there, not 0.
            int n = (s->flags[i] & LIGHTUP_LIGHT) ? 1 : 0;
            const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            // Walks outwards from the square until the edge or a black square. Another light
            // doesn't end the walk, so with lights at (1,2) and (4,2) on the easy board both
            // squares have a count of 2.
            for (const auto &dd : d)
                for (int xx = x + dd[0], yy = y + dd[1];
                     xx >= 0 && xx < w && yy >= 0 && yy < h && !(s->flags[yy * w + xx] & LIGHTUP_BLACK);
                     xx += dd[0], yy += dd[1])
                    n += (s->flags[yy * w + xx] & LIGHTUP_LIGHT) ? 1 : 0;
            if (n != s->lights[i]) return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(LightUpParams, ParseFormatAndCheck) {
    // `text` is parsed over the parameters that `before` gave, to show which old values survive.
    // `full` is the complete form afterwards. The two errors come from the check without and with
    // the generator's demands; null means accepted.
    struct row {
        const char *before, *text, *full, *short_error, *full_error;
    };
    // A text without a difficulty sets it to 0, while a missing black percentage or height keeps
    // the earlier one: "10" over 7x5b30s1d2 gives 10x5b30s1d0. Symmetry 4 carried over to a grid
    // that isn't square drops to 2, but an s4 written out is kept and left to the full check. A
    // number too big for an int is held at 2147483647 and so fails the size limit instead of
    // wrapping to something small.
    const row rows[] = {
        {"7x5b30s1d2", "10", "10x5b30s1d0", nullptr, nullptr},  // the height stays
        {"8x8", "10x6s4", "10x6b20s4d0", nullptr,
         "4-fold symmetry is only available with square grids"},
        {"8x8s4", "10x6", "10x6b20s2d0", nullptr, nullptr},
        {"8x8s4", "9x9", "9x9b20s4d0", nullptr, nullptr},
        {"", "8x8b20s1", "8x8b20s1d0", nullptr, nullptr},
        {"", "8x8b20s1r", "8x8b20s1d2", nullptr, nullptr},
        {"", "8x8b20s1rd1", "8x8b20s1d1", nullptr, nullptr},
        {"", "8x8b5", "8x8b5s1d0", nullptr,
         "Percentage of black squares must be between 10% and 80%"},
        {"", "8x8b81", "8x8b81s1d0", nullptr,
         "Percentage of black squares must be between 10% and 80%"},
        {"", "8x8s5", "8x8b20s5d0", nullptr, "Unknown symmetry type"},
        {"", "8x8s-1", "8x8b20s-1d0", nullptr, "Unknown symmetry type"},
        {"", "8x8d3", "8x8b20s1d3", nullptr, "Unknown difficulty level"},
        {"", "1x8", "1x8b20s1d0", "Width and height must be at least 2",
         "Width and height must be at least 2"},
        {"", "8x17", "8x17b20s1d0", "Width and height must be at most 16",
         "Width and height must be at most 16"},
        {"", "99999999999x8", "2147483647x8b20s1d0", "Width and height must be at most 16",
         "Width and height must be at most 16"},
        // Sets the generator would search for ever, or nearly so, on some
        // seeds: too small a grid for the difficulty and symmetry, or too
        // many black squares for it.
        {"", "2x2b20s0d0", "2x2b20s0d0", nullptr, nullptr},
        {"", "2x2b20s3d0", "2x2b20s3d0", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "2x2b20s4d0", "2x2b20s4d0", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "2x2b20s0d1", "2x2b20s0d1", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "2x2b20s0d2", "2x2b20s0d2", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "3x3b20s1d1", "3x3b20s1d1", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "3x3b30s0d1", "3x3b30s0d1", nullptr, nullptr},
        {"", "3x3b35s0d1", "3x3b35s0d1", nullptr,
         "Too many black squares for this grid, difficulty and symmetry"},
        {"", "5x5b45s4d1", "5x5b45s4d1", nullptr, nullptr},
        {"", "5x5b50s4d1", "5x5b50s4d1", nullptr,
         "Too many black squares for this grid, difficulty and symmetry"},
        {"", "16x4b80s1d1", "16x4b80s1d1", nullptr, nullptr},
        {"", "16x3b10s0d2", "16x3b10s0d2", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "8x4b10s1d2", "8x4b10s1d2", nullptr, "Grid too small for this difficulty and symmetry"},
        {"", "8x8b20s1d2", "8x8b20s1d2", nullptr, nullptr},
        {"", "8x8b21s1d2", "8x8b21s1d2", nullptr,
         "Too many black squares for this grid, difficulty and symmetry"},
        {"", "16x16b40s0d2", "16x16b40s0d2", nullptr, nullptr},
        {"", "16x16b45s0d2", "16x16b45s0d2", nullptr,
         "Too many black squares for this grid, difficulty and symmetry"},
        {"", "16x16b80s0d0", "16x16b80s0d0", nullptr, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.before) + " then " + r.text);
        puzzle_params *p = params(r.before);
        ops.params_parse(p, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        const char *e = ops.params_check(p, false);
        // Null and the empty string are treated alike, so a row without an error compares as "".
        EXPECT_STREQ(e ? e : "", r.short_error ? r.short_error : "");
        e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.full_error ? r.full_error : "");
        ops.params_free(p);
    }
    // The short form leaves out the black percentage, symmetry and difficulty, which matter to the
    // generator but not to a board that already exists.
    puzzle_params *p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "8x8b20s1d1");
    EXPECT_EQ(take_text(ops.params_format(p, false)), "8x8");
    ops.params_free(p);
}

TEST(LightUpParams, PresetsAndSettingsForm) {
    const char *titles[] = {"6x6 easy",   "6x6 tricky",   "8x8 tricky",
                            "8x8 hard",   "10x10 tricky", "10x10 hard"};
    const char *texts[] = {"6x6b20s1d0",   "6x6b20s1d1",   "8x8b20s1d1",
                           "8x8b20s1d2",   "10x10b20s1d1", "10x10b20s1d2"};
    // Each preset must pass the full check and survive a trip through the settings form unchanged.
    // `settings_apply` returns a second parameter set, so `p`, `q` and the form are each freed.
    for (int i = 0; i < 6; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_EQ(take_text(title), titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        EXPECT_EQ(ops.params_check(p, true), nullptr);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[2].name, "% of black squares");
        // The form holds a position in a list of choices, not the percentage: 20% is entry 1 here
        // and 80% is entry 7 below. Symmetry and difficulty use the same numbers as the s and d in
        // the text.
        EXPECT_EQ(form[2].value, 1);
        EXPECT_EQ(form[3].value, 1);
        EXPECT_EQ(form[5].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), texts[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    // The index just past the last preset must be refused, as that is how a caller finds the end
    // of the list.
    EXPECT_FALSE(ops.preset_at(6, &title, &p));

    p = params("5x7b80s4d2");
    option_item *form = ops.settings_form(p);
    EXPECT_EQ(form[2].value, 7);
    EXPECT_EQ(form[3].value, 4);
    EXPECT_EQ(form[4].value, 2);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(LightUpDesc, Check) {
    struct row {
        const char *size, *desc, *error;
    };
    // A lower-case letter is a run of white squares, a = 1 to z = 26; B is a black square and a
    // digit from 0 to 4 a numbered one. The squares must add up to exactly width times height. On
    // 2x2, "c" gives 3 and "e" gives 5. On 16x16, nine z's and a v give 9 * 26 + 22 = 256, and a w
    // makes it 257. Two runs may stand side by side, as in "bb".
    const row rows[] = {
        {"6x6", easy, nullptr},
        {"2x2", "1B0a", nullptr},
        {"2x2", "d", nullptr},
        {"2x2", "c", "Game description shorter than expected"},
        {"2x2", "", "Game description shorter than expected"},
        {"2x2", "e", "Game description longer than expected"},
        {"2x2", "d0", "Game description longer than expected"},
        {"2x2", "ab5a", "Game description contained unexpected character"},
        {"2x2", "ab,a", "Game description contained unexpected character"},
        {"2x2", "bb", nullptr},
        {"16x16", "zzzzzzzzzv", nullptr},
        {"16x16", "zzzzzzzzzw", "Game description longer than expected"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + r.desc);
        puzzle_params *p = params(r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(LightUpDesc, ReaderAndSquares) {
    game g("6x6", easy);
    EXPECT_EQ(g.squares(), "1....1...#.0...............3.##....#");
    // The flags are compared whole, so a stray extra bit fails too. Index 9 is (3,1), black
    // without a number, and index 27 is (3,4), whose clue is kept in `lights`.
    EXPECT_EQ(g.st()->flags[0], unsigned{LIGHTUP_BLACK | LIGHTUP_NUMBERED});
    EXPECT_EQ(g.st()->flags[9], unsigned{LIGHTUP_BLACK});
    EXPECT_EQ(g.st()->lights[27], 3);
}

// ---------------------------------------------------------------------------
// Moves

TEST(LightUpMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
    };
    // Items are separated by ';', and one may also end the move, but an empty item or an empty
    // move is refused. (0,0) and (3,1) are black, so they take neither light nor mark. 4294967297
    // is 2^32 + 1 and would become 1 if it were cut to 32 bits, which is a valid column, so the
    // reader has to notice the overflow.
    const row rows[] = {
        {"L1,0", true},          {"L1,0;I2,0", true},  {"L1,0;", true},
        {"S", true},             {"S;L1,0", true},     {"L 1, 0", true},
        {"", false},             {";", false},         {"L0,0", false},
        {"I3,1", false},         {"L6,0", false},      {"L0,-1", false},
        {"L1", false},           {"L1,0x", false},     {"L1,0;;L2,0", false},
        {"SL1,0", false},        {"Q1,0", false},      {"L4294967297,0", false},
        {"L1,4294967296", false}, {"I1,2;L99999999999999999999,1", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("6x6", easy);
        const std::string before = g.squares();
        EXPECT_EQ(g.play(r.move), r.applies);
        // In the last row the first item is good and the second is not. The unchanged board shows
        // that a refused move leaves nothing half done.
        if (!r.applies) {
            EXPECT_EQ(g.squares(), before);
        }
    }
}

TEST(LightUpMoves, LightsAndMarksReplaceEachOther) {
    game g("6x6", easy);
    ASSERT_TRUE(g.play("I1,2"));
    // Characters 12 to 17 are row 2, which has no black squares, so a light at (1,2) reaches both
    // ends of it.
    EXPECT_EQ(g.squares().substr(12, 6), ".x....");
    ASSERT_TRUE(g.play("L1,2"));  // the light takes the mark's place
    EXPECT_EQ(g.squares().substr(12, 6), "+L++++");
    EXPECT_EQ(g.squares()[1 * 6 + 1], '+');
    ASSERT_TRUE(g.play("I1,2"));  // and the mark the light's
    EXPECT_EQ(g.squares().substr(12, 6), ".x....");
    EXPECT_TRUE(lit_counts_right(g.st()));
    // The square starts with a mark. The first item swaps it for a light and the second takes the
    // light away, so the square ends empty and the old mark doesn't come back.
    ASSERT_TRUE(g.play("L1,2;L1,2"));  // a light toggles
    EXPECT_EQ(g.squares().substr(12, 6), "......");
    EXPECT_TRUE(lit_counts_right(g.st()));
}

TEST(LightUpMoves, LightsStopAtBlackSquares) {
    game g("6x6", easy);
    lightup_state *s = ls(g.s);
    // Unlike an L item, which toggles, `lightup_set_light` is told the state wanted, and asking
    // for the state already there must change nothing. Otherwise the lit counts would be added or
    // taken away twice.
    lightup_set_light(s, 4, 1, true);  // row 1 between the black (3,1) and (5,1)
    EXPECT_EQ(g.squares().substr(0, 12), "1...+1...#L0");
    lightup_set_light(s, 4, 1, true);  // already on: nothing
    // (4,4) is in the same column with no black square between, so it is lit once. A second call
    // that counted again would make this 2.
    EXPECT_EQ(s->lights[4 * 6 + 4], 1);
    lightup_set_light(s, 4, 1, false);
    lightup_set_light(s, 4, 1, false);
    EXPECT_EQ(g.squares().substr(0, 12), "1....1...#.0");
    EXPECT_TRUE(lit_counts_right(s));
}

TEST(LightUpMoves, CompletionAndTheSolveMark) {
    struct row {
        std::string move;
        int completed, used_solver;
    };
    const std::string sol = easy_solution;
    // "S" may stand anywhere in the move, but `used_solver` stays set only if the move leaves the
    // board solved. So "S;L0,1" gives 0 for both, while the full solution with S before or after
    // gives 1 for both.
    const row rows[] = {
        {sol, 1, 0},
        {"S;" + sol, 1, 1},
        {sol + ";S", 1, 1},
        {"S", 0, 0},  // a bare "S" from a saved game
        {"S;L0,1", 0, 0},
        {sol + ";I5,2", 1, 0},           // marks do not matter
        {sol + ";L4,2", 0, 0},           // a light that shines on another
        {"L1,0;L1,2;L2,4;L3,3;L3,5;L4,0", 0, 0},  // (1,0) shines on (1,2)
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("6x6", easy);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(g.st()->completed, r.completed);
        EXPECT_EQ(g.st()->used_solver, r.used_solver);
        // The outcome must agree with `completed`, whoever solved the board. The status text tells
        // the two apart, and "Auto-solved." goes before "COMPLETED!".
        EXPECT_EQ(ops.outcome(g.s), r.completed);
        g.redraw();
        EXPECT_EQ(g.status(), r.used_solver ? "Auto-solved." : r.completed ? "COMPLETED!" : "");
    }
    // A 0 with a light beside it is never met.  (0,0) is a 0 and (0,1) a 1.
    game z("2x2", "0a1a");
    // Both white squares, (1,0) and (1,1), are lit by this one light, so lighting alone isn't
    // enough: the 0 has a light beside it and the 1 has none. The next move toggles that light off
    // and puts one at (1,1), which meets both numbers.
    ASSERT_TRUE(z.play("L1,0"));
    EXPECT_EQ(z.st()->completed, 0);
    ASSERT_TRUE(z.play("L1,0;L1,1"));
    EXPECT_EQ(z.st()->completed, 1);
    // The flag lasts for the solved position only.
    game g("6x6", easy);
    ASSERT_TRUE(g.play("S;" + sol));
    // A mark leaves the board solved, yet the next move still clears `used_solver`, so `completed`
    // stays 1 on its own.
    ASSERT_TRUE(g.play("I5,2"));
    EXPECT_EQ(g.st()->used_solver, 0);
    EXPECT_EQ(g.st()->completed, 1);
}

// ---------------------------------------------------------------------------
// Solver

// The solutions of a position's black squares, up to two, by trying every
// placement of lights that never shine on each other.
int count_solutions(const lightup_state *s0) {
    // The struct copy still points to the original's arrays, so both pointers are turned to local
    // vectors before anything is written. The position passed in is left as it was.
    lightup_state copy = *s0;
    std::vector<int> lights(s0->lights, s0->lights + s0->w * s0->h);
    std::vector<unsigned> flags(s0->flags, s0->flags + s0->w * s0->h);
    copy.lights = lights.data();
    copy.flags = flags.data();
    const int n = s0->w * s0->h;
    // Clears the lights and marks so that just the black squares and their numbers remain. Lights
    // go through `lightup_set_light`, which keeps the lit counts in step, and the search below
    // relies on those counts.
    for (int i = 0; i < n; i++) {
        lightup_set_light(&copy, i % s0->w, i / s0->w, false);
        flags[i] &= ~unsigned{LIGHTUP_MARK};
    }
    int found = 0;
    // Settles square i, first without a light and then with one, and goes on to i + 1. A
    // `std::function` is used because the lambda has to call itself.
    std::function<void(int)> place = [&](int i) {
        // Two solutions already prove the board isn't unique, so the search stops there rather
        // than count the rest.
        if (found > 1) return;
        if (i == n) {
            found += lightup_solved(&copy);
            return;
        }
        place(i + 1);
        // A count above 0 means a light placed earlier shines here, so another would conflict with
        // it. `copy` writes into these same vectors, so the count is up to date. This test also
        // cuts the search down a great deal.
        if ((flags[i] & LIGHTUP_BLACK) || lights[i] > 0) return;
        lightup_set_light(&copy, i % s0->w, i / s0->w, true);
        place(i + 1);
        // Undoes the light before returning, so the caller finds the flags and counts as they were
        // when it goes on to its next choice.
        lightup_set_light(&copy, i % s0->w, i / s0->w, false);
    };
    place(0);
    return found;
}

TEST(LightUpSolve, FirstPassDeductions) {
    // A 0 rules out every square beside it (the rest has two solutions, so
    // the simple rules stop there).
    {
        game g("3x3", "a0g");
        lightup_state *s = ls(g.s);
        // -1 means the solver stopped with the board undecided. After the three marks, lights at
        // (0,1) and (2,2) solve the board, and so do lights at (0,2) and (2,1).
        EXPECT_EQ(lightup_solve(s, 0, 0, nullptr), -1);
        EXPECT_EQ(g.squares(), "x0x.x....");
        // The 0 at (1,0) has done its work, and the solver records that on the black square
        // itself.
        EXPECT_TRUE(s->flags[1] & LIGHTUP_USED);
    }
    // (0,0), boxed in, can only be lit from itself; then the 1 is met and
    // rules out (1,1), which leaves (2,1) to light it.
    {
        game g("3x2", "a1BBb");
        lightup_state *s = ls(g.s);
        // Starts at a value the test doesn't accept, so the 0 expected below must have been
        // written by the solver.
        int deepest = -1;
        EXPECT_EQ(lightup_solve(s, 0, 0, &deepest), 1);
        EXPECT_EQ(g.squares(), "L1##xL");
        EXPECT_EQ(deepest, 0);
    }
}

TEST(LightUpSolve, GeneratedGamesAreUniqueAtTheirLevelOnly) {
    // The difficulty is read from the last character and the symmetry from the third from last, so
    // each entry must end in the form s1d0. An entry with symmetry 4 must also be square, or the
    // quarter-turn index below would be wrong.
    const char *const sets[] = {"6x6b20s1d0", "6x6b20s1d1", "6x6b15s1d2", "5x5b30s0d1",
                                "7x5b20s2d2", "6x6b20s4d1", "7x7b30s3d1"};
    for (const char *set : sets) {
        for (const char *seed : {"1", "2", "tessivane"}) {
            SCOPED_TRACE(std::string(set) + "#" + seed);
            puzzle_params *p = params(set);
            // The full check comes before generating because settings it refuses could keep the
            // generator searching for very long.
            EXPECT_EQ(ops.params_check(p, true), nullptr);
            ops.params_free(p);
            const std::string desc = generate_desc(ops, set, seed);
            game g(set, desc.c_str());
            const int diff = set[std::strlen(set) - 1] - '0';
            lightup_state *s = ls(g.s);
            // The board must be solvable at its own level and not at the one below, otherwise it
            // would be easier than its label says. Level 0 has nothing below it to try.
            EXPECT_TRUE(lightup_unique_at(s, diff));
            if (diff > 0) {
                EXPECT_FALSE(lightup_unique_at(s, diff - 1));
            }
            // Counts by trial instead of the solver's deductions, so a faulty deduction can't hide
            // a second solution. It clears lights and marks itself, so whatever the calls above
            // left on the board doesn't matter.
            EXPECT_EQ(count_solutions(g.st()), 1);
            // The symmetry of the black squares.
            const int w = s->w, h = s->h, sym = set[std::strlen(set) - 3] - '0';
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const bool b = s->flags[y * w + x] & LIGHTUP_BLACK;
                    // Symmetry 1 mirrors top to bottom, 2 is a half turn, 3 mirrors left to right
                    // and 4 is a quarter turn. Two quarter turns make a half turn, which is why 4
                    // is tested with 2 as well. Symmetry 0 promises nothing, so nothing is tested.
                    if (sym == 1) {
                        EXPECT_EQ(b, (s->flags[(h - 1 - y) * w + x] & LIGHTUP_BLACK) != 0);
                    }
                    if (sym == 2 || sym == 4) {
                        EXPECT_EQ(b, (s->flags[(h - 1 - y) * w + w - 1 - x] & LIGHTUP_BLACK) != 0);
                    }
                    if (sym == 3) {
                        EXPECT_EQ(b, (s->flags[y * w + w - 1 - x] & LIGHTUP_BLACK) != 0);
                    }
                    if (sym == 4) {
                        EXPECT_EQ(b, (s->flags[x * w + w - 1 - y] & LIGHTUP_BLACK) != 0);
                    }
                }
            const char *error;
            const std::string m = g.solve(&error);
            ASSERT_TRUE(g.play(m));
            EXPECT_EQ(ops.outcome(g.s), 1);
            EXPECT_EQ(g.st()->used_solver, 1);
        }
    }
}

TEST(LightUpSolve, SolveMoveFallsBackToTheStartAndFixesTheCurrentPosition) {
    game g("6x6", easy);
    // Taken before any move, since `solve_move` needs the untouched start to solve from when the
    // current position leads nowhere.
    puzzle_state *initial = ops.state_copy(g.s);
    // (1,0) is wrong: (0,1) must hold the light for the 1 at (0,0).
    ASSERT_TRUE(g.play("L1,0;L3,3;I4,0;I2,2"));
    const char *error = nullptr;
    const std::string m = take_text(ops.solve_move(initial, g.s, nullptr, &error));
    ops.state_free(initial);
    // The move lists only differences from the position as it stands, column by column. L1,0
    // toggles the wrong light off, I2,2 takes a mark away, and L4,0 replaces the wrong mark with a
    // light. The light at (3,3) is already right, so it isn't listed; naming it would switch it
    // off.
    EXPECT_EQ(m, "S;L0,1;L1,0;L1,2;I2,2;L2,4;L3,5;L4,0;I5,2");
    ASSERT_TRUE(g.play(m));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.st()->used_solver, 1);
    // From a right start the player's lights and marks stay.
    game h("6x6", easy);
    ASSERT_TRUE(h.play("L0,1;I5,2"));
    const std::string n = h.solve(&error);
    // Items toggle, so naming (0,1) or (5,2) again would undo what the player got right.
    EXPECT_EQ(n.find("0,1"), std::string::npos);
    EXPECT_EQ(n.find("5,2"), std::string::npos);
    ASSERT_TRUE(h.play(n));
    EXPECT_EQ(ops.outcome(h.s), 1);
    // Nothing to find.
    game k("2x2", "0a0a");
    EXPECT_EQ(k.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find a solution to this puzzle.");
}

TEST(LightUpGenerate, PinnedGames) {
    // Pins the exact text for a seed, so a change in the generator's search or use of random
    // numbers shows up even if its boards are still good. The first one must stay equal to `easy`,
    // which the controller tests at the end expect from this seed.
    EXPECT_EQ(generate_desc(ops, "6x6b20s1d0", "1"), easy);
    EXPECT_EQ(generate_desc(ops, "8x8b20s1d1", "1"), "aBcBfB1aBb2a10b1g1i2aBBfBBa2aBcBb");
    std::string aux;
    generate_desc(ops, "6x6b15s1d2", "1", &aux);
    // The generator hands over no stored solution, so solving has to work from the board alone.
    EXPECT_EQ(aux, "(null)");
}

// ---------------------------------------------------------------------------
// Interface

TEST(LightUpInterface, PressesKeysAndCursor) {
    game g("6x6", easy);
    // `input` and `key` report the move a press would make without playing it. That is why the
    // same square can be asked about again and again, and why `play` is used below to change the
    // board.
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_PRIMARY), "L1,0");
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_SECONDARY | INPUT_MOD_2), "I1,0");
    EXPECT_EQ(g.input(g.px(0), g.px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);  // black
    // The margin is 16 pixels wide, so x = 5 falls outside the board. So does px(6) = 224 below,
    // as the last column ends at 208.
    EXPECT_EQ(g.input(5, g.px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);        // margin
    EXPECT_EQ(g.input(g.px(6), g.px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_RELEASE_SECONDARY), "(null)");
    ASSERT_TRUE(g.play("I1,0;L2,0"));
    // A press won't replace a mark with a light or the reverse; the player has to clear the square
    // first. The move syntax itself does allow the swap, so this limit belongs to the input
    // handling alone.
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);    // marked
    EXPECT_EQ(g.input(g.px(2), g.px(0), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);  // a light
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_SECONDARY), "I1,0");          // unmark

    // The keyboard: the first select only shows the cursor.
    game k("6x6", easy);
    EXPECT_EQ(k.key(INPUT_SELECT), UI_UPDATE_TEXT);
    EXPECT_EQ(k.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);
    EXPECT_EQ(k.key(INPUT_SELECT), "L1,0");
    EXPECT_EQ(k.key('i'), "I1,0");
    EXPECT_EQ(k.key(INPUT_SELECT_ALT), "I1,0");
    EXPECT_EQ(k.key(' '), "L1,0");
    // Eight steps are more than the board's width, and the cursor must stay in column 0 instead of
    // wrapping. The L0,1 after the step down confirms the column.
    for (int i = 0; i < 8; i++) k.key(INPUT_CURSOR_LEFT);  // stops at the edge
    EXPECT_EQ(k.key(13), UI_UPDATE_TEXT);                   // (0,0) is black
    k.key(INPUT_CURSOR_DOWN);
    EXPECT_EQ(k.key(10), "L0,1");
    EXPECT_EQ(k.key('I'), "I0,1");
    EXPECT_EQ(k.key('x'), "(null)");
    // A press hides the cursor again.
    EXPECT_EQ(k.input(k.px(3), k.px(3), INPUT_PRESS_PRIMARY), "L3,3");
    EXPECT_EQ(k.key(INPUT_SELECT), UI_UPDATE_TEXT);

    // The cursor goes when a move completes the puzzle.
    game h("6x6", easy);
    h.key(INPUT_CURSOR_DOWN);
    // These are five of the six lights. The missing one is at (0,1), where the step down has put
    // the cursor.
    ASSERT_TRUE(h.apply("L1,2;L2,4;L3,3;L3,5;L4,0"));
    // Counts the polygons whose last number is 6, which is what tells the cursor's outline from
    // the frame and the squares.
    auto cursor_boxes = [&]() {
        int n = 0;
        for (const std::vector<int> &a : h.calls("polygon")) n += a.back() == 6;
        return n;
    };
    h.redraw();
    EXPECT_EQ(cursor_boxes(), 1);
    EXPECT_EQ(h.act(0, 0, INPUT_SELECT), "L0,1");
    // The status is written while drawing, so it is still empty after the winning move and changes
    // with the redraw.
    EXPECT_EQ(h.status(), "");
    h.redraw();
    EXPECT_EQ(h.status(), "COMPLETED!");
    EXPECT_EQ(cursor_boxes(), 0);
    EXPECT_EQ(h.key(INPUT_SELECT), UI_UPDATE_TEXT);  // hidden: shown again, no move
}

// ---------------------------------------------------------------------------
// Drawing

// The circles drawn: lights, with their fill colour.
std::vector<std::vector<int>> circles(const game &g) { return g.calls("circle"); }

TEST(LightUpDrawing, LitSquaresConflictsAndNumbers) {
    int w, h;
    puzzle_params *p = params("6x6");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 6 * 32 + 32);
    // An odd tile shows the rounding: the margin is twice 33 / 2 = 16, so 32 and not 33. The size
    // is asked for once more at T afterwards, because w and h are used below as the bounds of the
    // drawing.
    ops.size_for_tile(p, 33, &w, &h);
    EXPECT_EQ(w, 6 * 33 + 32);
    ops.size_for_tile(p, T, &w, &h);
    ops.params_free(p);

    game g("6x6", easy);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"1", "3", "1", "0"}));  // columns outer
    // The board has 8 black squares, which leaves 36 - 8 = 28 white ones.
    EXPECT_EQ(g.calls("polygon").size(), 1u + 28u);  // the frame, each white square

    // Two lights in row 2 shine on each other: both dark.
    ASSERT_TRUE(g.play("L1,2;L4,2"));
    g.redraw();
    std::vector<std::vector<int>> c = circles(g);
    ASSERT_EQ(c.size(), 2u);
    for (const std::vector<int> &a : c) {
        // The radius is 3/8 of the tile without its grid line, 3 * 31 / 8 = 11 after rounding
        // down. The next two numbers are the fill, dark for a conflict, and the outline.
        EXPECT_EQ(a[2], 3 * 31 / 8);
        EXPECT_EQ(a[3], 5);
        EXPECT_EQ(a[4], 2);
    }
    // Removing one redraws the other white.
    ASSERT_TRUE(g.play("L4,2"));
    g.redraw();
    c = circles(g);
    ASSERT_EQ(c.size(), 1u);
    // The move touched (4,2) alone, yet the light at (1,2) is drawn again because its own count
    // fell from 2 to 1 and its colour depends on that. Its centre is (64, 96), and fill 3 is the
    // plain light.
    EXPECT_EQ(c[0], (std::vector<int>{16 + 32 + 16, 16 + 64 + 16, 11, 3, 2}));

    // A number with too many lights beside it gets a grey ring and grey
    // digits.
    ASSERT_TRUE(g.play("L4,1"));  // beside the 0 at (5,1)
    g.redraw();
    int ring = 0;
    for (const std::vector<int> &f : g.calls("fill_rect")) ring += f[4] == 1;
    EXPECT_GE(ring, 1);
    bool grey_zero = false;
    for (const drawn_call &call : g.drawn.rec.calls)
        if (call.op == "text" && call.text == "0") grey_zero = call.args[5] == 1;
    EXPECT_TRUE(grey_zero);
}

// Whether a no-light mark on a lit square is drawn, with the environment
// variable set to env (null: unset): 1 shown, 2 not shown.
int lit_mark_look(const char *env) {
    if (env)
        setenv("LIGHTUP_LIT_BLOBS", env, 1);
    else
        unsetenv("LIGHTUP_LIT_BLOBS");
    game g("6x6", easy);
    if (!g.play("L1,2;I3,2")) return 3;
    g.redraw();
    const int t = T, x = 3 * t + t / 2, y = 2 * t + t / 2;
    // The mark is a square a quarter of a tile wide at the centre of (3,2), which the light at
    // (1,2) shines on. With T = 32 its corner is at (124, 92) and it is 8 pixels wide, so its
    // centre is (128, 96).
    for (const std::vector<int> &f : g.calls("fill_rect"))
        if (f == std::vector<int>{x + t / 2 - t / 8, y + t / 2 - t / 8, t / 4, t / 4, 2}) return 1;
    return 2;
}

// The look in a child process, which reads the variable afresh unless this
// process has read it already; with `then`, the child changes the variable
// after its first drawing and reports the look of a second one.
int look_in_child(const char *env, const char *then = nullptr) {
    // Empties the output buffers first, so the child doesn't inherit pending text that could be
    // written twice.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int look = lit_mark_look(env);
        if (then) {
            setenv("LIGHTUP_LIT_BLOBS", then, 1);
            game g("6x6", easy);
            look = g.play("L1,2;I3,2") ? 0 : 3;
            g.redraw();
            look = 2;
            const int t = T, x = 3 * t + t / 2, y = 2 * t + t / 2;
            for (const std::vector<int> &f : g.calls("fill_rect"))
                if (f == std::vector<int>{x + t / 2 - t / 8, y + t / 2 - t / 8, t / 4, t / 4, 2})
                    look = 1;
        }
        // `_exit` carries the look back as the exit status and skips exit handlers and stream
        // flushing, so the child doesn't go on to finish the parent's test run.
        _exit(look);
    }
    int status = 0;
    // Gives -1 if the fork failed or the child didn't exit normally. The test on `pid` has to come
    // first, since `waitpid` with -1 would wait for whichever child there is.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(LightUpDrawing, LitBlobsChooseWhereMarksShow) {
    const int unset = look_in_child(nullptr), no = look_in_child("n");
    ASSERT_NE(unset, -1);
    // Children inherit a value this process has already read, so if an earlier test has drawn a
    // board, setting the variable has no effect and both looks are the same. The test then has
    // nothing to measure and is skipped; it does its work when run by itself.
    if (unset == no) GTEST_SKIP() << "this run has read LIGHTUP_LIT_BLOBS already";
    // Unset, or beginning with y or Y: marks show on lit squares too.
    EXPECT_EQ(unset, 1);
    EXPECT_EQ(look_in_child("yes"), 1);
    EXPECT_EQ(look_in_child("Y"), 1);
    // Anything else: only on unlit squares.
    EXPECT_EQ(no, 2);
    EXPECT_EQ(look_in_child(""), 2);
    EXPECT_EQ(look_in_child("true"), 2);
    // Read once: a later change makes no difference.
    EXPECT_EQ(look_in_child("n", "y"), 2);
    EXPECT_EQ(look_in_child("y", "n"), 1);
    unsetenv("LIGHTUP_LIT_BLOBS");
}

// ---------------------------------------------------------------------------
// Through the controller

struct LightUpGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 600, h = 600;

    // Must run before the other helpers. The size is fitted once the game exists, because it
    // depends on the grid, and the tile size is read after that. A tap before this would use a
    // tile of 0 and land on pixel 0.
    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override {
        if (c) controller_destroy(c);
    }
    const lightup_state *st() const { return ls(controller_current_state(c)); }
    // The two halves are kept apart because each rounds down: at tile 33 the margin and the step
    // to the centre are 16 each, so px(0) is 32. Adding a whole tile would give 33.
    int px(int x) const { return x * tile + tile / 2 + tile / 2; }
    // The press makes the move and the release does nothing more, but both are sent, as a real tap
    // would.
    void tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_PRIMARY, false);
    }
    void long_tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_SECONDARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_SECONDARY, false);
    }
    // The circles of the last redraws, with their fill colour.
    std::vector<std::vector<int>> circles() const {
        std::vector<std::vector<int>> out;
        for (const drawn_call &call : rec.calls)
            if (call.op == "circle") out.push_back(call.args);
        return out;
    }
};

TEST_F(LightUpGame, PlayedWithLightsAndMarksToCompleted) {
    start("6x6b20s1d0", "1");
    ASSERT_STREQ(controller_desc(c), easy);
    EXPECT_EQ(rec.first_outside(w, h), "");
    long_tap(5, 2);
    long_tap(1, 1);
    tap(0, 1);
    tap(1, 2);
    tap(2, 4);
    tap(3, 3);
    tap(3, 5);
    EXPECT_EQ(controller_outcome(c), 0);
    tap(1, 1);  // marked: no light goes there
    // Index 7 is (1,1). A light here would conflict with the one at (1,2) and keep the game from
    // completing below.
    EXPECT_EQ(st()->flags[7] & LIGHTUP_LIGHT, 0u);
    tap(4, 0);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    // The mark at (5,2) lasts to the end, so marks neither block completion nor get cleared by it.
    EXPECT_TRUE(st()->flags[5 + 2 * 6] & LIGHTUP_MARK);
}

TEST_F(LightUpGame, ConflictDrawnAndUndoneAcrossManyToggles) {
    start("6x6b20s1d0", "1");
    rec.calls.clear();
    tap(1, 2);
    tap(4, 2);
    std::vector<std::vector<int>> c1 = circles();
    ASSERT_FALSE(c1.empty());
    EXPECT_EQ(c1.back()[3], 5);
    // Cleared so that the next check sees just what the third tap caused to be drawn.
    rec.calls.clear();
    tap(4, 2);  // removing one redraws the other white
    std::vector<std::vector<int>> c2 = circles();
    ASSERT_EQ(c2.size(), 1u);
    EXPECT_EQ(c2[0][3], 3);
    EXPECT_EQ(c2[0][0], px(1));

    // Many toggles, then undo and redo all the way: the lit counts always
    // match the lights.
    const int xs[] = {0, 2, 4, 1, 3, 2, 0, 4, 1, 2, 3, 4, 2, 1};
    // The row steps down by one each time, as i * 5 modulo 6 gives 0, 5, 4, 3 and so on, and every
    // third gesture is a mark. Some targets are deliberately awkward: (0,0) is black, and (3,2) is
    // hit at i = 4 and again at i = 10, which puts a light on and takes it off.
    for (int i = 0; i < 14; i++) {
        if (i % 3 == 2)
            long_tap(xs[i], (i * 5) % 6);
        else
            tap(xs[i], (i * 5) % 6);
    }
    // Taken before undoing. The count includes the starting position, so n positions are n - 1
    // moves, and the redo loop runs from 1 to below n to end on position n.
    const int n = controller_history_count(c);
    std::vector<std::string> seen;
    while (controller_can_undo(c)) {
        controller_handle_input(c, 0, 0, INPUT_UNDO, false);
        EXPECT_TRUE(lit_counts_right(st()));
    }
    for (int i = 1; i < n; i++) {
        controller_handle_input(c, 0, 0, INPUT_REDO, false);
        EXPECT_TRUE(lit_counts_right(st()));
    }
    EXPECT_EQ(controller_history_pos(c), n);
}

TEST_F(LightUpGame, SolveFromAWrongLightFixesTheCurrentPosition) {
    start("6x6b20s1d0", "1");
    tap(1, 0);  // wrong
    tap(3, 3);
    long_tap(4, 0);  // wrong too: (4,0) holds a light
    // Null means there was no error. The solve has to remove the light at (1,0), keep the one at
    // (3,3) and turn the mark at (4,0) into a light.
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    EXPECT_FALSE(st()->flags[1] & LIGHTUP_LIGHT);
    EXPECT_TRUE(st()->flags[4] & LIGHTUP_LIGHT);
    EXPECT_TRUE(lit_counts_right(st()));
    // A saved game with a bare "S" does not read back as solved.
    const std::string saved = saved_game_text(c);
    // Keeps the saved text up to its NSTATES record and adds a history of two positions: the
    // start, and the one after a lone "S". With no lights on the board, the S must not make it
    // count as solved.
    const std::string forged = saved.substr(0, saved.find("NSTATES")) +
                               saved_game_record("NSTATES", "2") +
                               saved_game_record("STATEPOS", "2") + saved_game_record("SOLVE", "S");
    // This controller has no drawing, as it is used just for loading. The genuine save is loaded
    // first to show that the text reads back as solved, and the altered one then replaces it.
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    ASSERT_EQ(load_game_text(d, forged), nullptr);
    EXPECT_EQ(controller_outcome(d), 0);
    EXPECT_EQ(ls(controller_current_state(d))->used_solver, 0);
    controller_destroy(d);
}

}  // namespace
