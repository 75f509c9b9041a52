#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "puzzles/keen.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"

namespace {

const puzzle_ops &ops = keen;
const int T = 48;

const keen_state *ks(const puzzle_state *s) { return reinterpret_cast<const keen_state *>(s); }

// Three column cages of sum 6 on a 3 x 3 grid: many solutions.
const char *const COLUMNS = "_6f,a6a6a6";
// A 4 x 4 game with one solution (generated at 4de, seed 1).
const char *const GAME4 = "a_7a__a_aaba,d2s2m8m3d2a6a4s1";
const char *const GAME4_SOLUTION = "S2134341212434321";

// A game position with its parameters; moves replace the position.
struct game : puzzle_game {
    game(const char *par, const char *desc) : puzzle_game(keen, par, desc) {}
    const keen_state *st() const { return ks(s); }
    int o() const { return st()->o; }
    std::string digits() const {
        std::string g;
        for (int i = 0; i < o() * o(); i++) g += static_cast<char>('0' + st()->grid[i]);
        return g;
    }
    std::vector<int> errors() const {
        std::vector<int> e(static_cast<size_t>(o() * o()), -1);
        keen_check(st(), e.data());
        return e;
    }
};

// ---------------------------------------------------------------------------
// Parameters

TEST(KeenParams, ParseFormatAndCheck) {
    struct row {
        const char *text;
        int o, diff, mult;
        const char *full, *error;
    };
    const row rows[] = {
        {"6dn", 6, 1, 0, "6dn", nullptr},
        {"6dnm", 6, 1, 1, "6dnm", nullptr},
        {"6m", 6, 1, 1, "6dnm", nullptr},  // keeps the default difficulty
        {"4du", 4, 4, 0, "4du", nullptr},
        {"9dx", 9, 3, 0, "9dx", nullptr},
        {"5dh junk", 5, 2, 0, "5dh", nullptr},
        {"6d", 6, 6, 0, "6d?", "Unknown difficulty rating"},
        {"6dq", 6, 6, 0, "6d?", "Unknown difficulty rating"},
        {"6dqm", 6, 6, 1, "6d?m", "Unknown difficulty rating"},
        {"2de", 2, 0, 0, "2de", "Grid size must be between 3 and 9"},
        {"10de", 10, 0, 0, "10de", "Grid size must be between 3 and 9"},
        {"", 0, 1, 0, "0dn", "Grid size must be between 3 and 9"},
        {"99999999999dn", 2147483647, 1, 0, "2147483647dn", "Grid size must be between 3 and 9"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        const char *err = ops.params_check(p, true);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "");
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), std::to_string(r.o));
        // The full form reads back to the same set.
        puzzle_params *q = parse_params(ops, r.full);
        EXPECT_EQ(take_text(ops.params_format(q, true)), r.full);
        ops.params_free(q);
        ops.params_free(p);
    }
    puzzle_params *def = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(def, true)), "6dn");
    ops.params_free(def);
}

TEST(KeenParams, PresetsAndSettingsForm) {
    const char *const want[][2] = {
        {"4x4 Easy", "4de"},
        {"5x5 Easy", "5de"},
        {"5x5 Easy, multiplication only", "5dem"},
        {"6x6 Easy", "6de"},
        {"6x6 Normal", "6dn"},
        {"6x6 Normal, multiplication only", "6dnm"},
        {"6x6 Hard", "6dh"},
        {"6x6 Extreme", "6dx"},
        {"6x6 Unreasonable", "6du"},
        {"9x9 Normal", "9dn"},
    };
    for (int i = 0; i < 10; i++) {
        char *title;
        puzzle_params *p;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_EQ(take_text(title), want[i][0]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), want[i][1]);
        EXPECT_EQ(ops.params_check(p, true), nullptr);

        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[0].name, "Grid size");
        EXPECT_STREQ(form[1].name, "Difficulty");
        EXPECT_STREQ(form[2].name, "Multiplication only");
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *back = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(back, true)), want[i][1]);
        ops.params_free(back);
        option_items_free(form);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(10, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));
}

// ---------------------------------------------------------------------------
// Descriptions

std::vector<int> roots_of(int o, const char *structure) {
    std::vector<int> forest(static_cast<size_t>(o * o));
    const char *p = structure;
    EXPECT_EQ(keen_parse_cages(o, &p, forest.data()), nullptr) << structure;
    std::vector<int> roots;
    for (int i = 0; i < o * o; i++) roots.push_back(uf_find(forest.data(), i));
    return roots;
}

std::string rewritten(int o, const char *structure) {
    std::vector<int> forest(static_cast<size_t>(o * o));
    const char *p = structure;
    EXPECT_EQ(keen_parse_cages(o, &p, forest.data()), nullptr) << structure;
    return take_text(keen_write_cages(o, forest.data()));
}

TEST(KeenDesc, CageStructureReadAndWritten) {
    // Three columns.
    EXPECT_EQ(roots_of(3, "_6f"), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(rewritten(3, "_6f"), "_6f");
    // "ze": 30 merged edges and a wall; "y": 25 and a wall.  On a 5 x 5
    // grid the 20 row edges and the first 10 column edges join everything.
    // (A repetition count at the end of the text is not read, so the
    // structures end with the comma that comes before the clues.)
    EXPECT_EQ(roots_of(5, "ze_10,"), std::vector<int>(25, 0));
    EXPECT_EQ(rewritten(5, "ze_10,"), "zo");
    EXPECT_EQ(rewritten(5, "zo"), "zo");
    const char *const counts[][2] = {
        {"y_15,", nullptr},
        {"y_14,", "Not enough data in block structure specification"},
        {"y_16,", "Too much data in block structure specification"},
        {"ze_9,", "Not enough data in block structure specification"},
    };
    for (const auto &c : counts) {
        std::vector<int> f(25);
        const char *q = c[0];
        const char *err = keen_parse_cages(5, &q, f.data());
        EXPECT_STREQ(err ? err : "", c[1] ? c[1] : "") << c[0];
    }
    // Runs of two stay written out; a repetition count at the very end of
    // the text is not read, one before the comma is.
    EXPECT_EQ(rewritten(3, "aa_9,"), "aa_9");
    std::vector<int> forest(9);
    const char *p = "_13";
    EXPECT_STREQ(keen_parse_cages(3, &p, forest.data()),
                 "Not enough data in block structure specification");
    p = "_13,";
    EXPECT_EQ(keen_parse_cages(3, &p, forest.data()), nullptr);
    EXPECT_STREQ(p, ",");
}

TEST(KeenDesc, CheckRefusesWhatCannotBeRead) {
    struct row {
        const char *params, *desc, *error;
    };
    // "a_11": cells 0 and 1 form a cage, every other cell is alone.
    const row rows[] = {
        {"3", COLUMNS, nullptr},
        {"4", GAME4, nullptr},
        {"3", "a_11,d3a1a1a1a1a1a1a1", nullptr},
        {"3", "a_11,s2a1a1a1a1a1a1a1", nullptr},
        {"3", "_6f", "Expected ',' after block structure description"},
        {"3", "_6f;a6a6a6", "Invalid character in game description"},
        {"3", "_6F,a6a6a6", "Invalid character in game description"},
        {"3", "6_f,a6a6a6", "Invalid character in game description"},
        {"3", "_6fa,a6a6a6", "Too much data in block structure specification"},
        {"3", "_7f,a6a6a6", "Too much data in block structure specification"},
        {"3", "_5f,a6a6a6", "Not enough data in block structure specification"},
        {"3", "_999999999999999999,a6", "Too much data in block structure specification"},
        {"3", "", "Not enough data in block structure specification"},
        {"3", "_6f,a6a6", "Too few clues for block structure"},
        {"3", "_6f,a6a6a6a6", "Too many clues for block structure"},
        {"3", "_6f,a6a6a6 ", "Too many clues for block structure"},
        {"3", "_6f,x6a6a6", "Unrecognised clue type"},
        {"3", "_6f,s1a6a6", "Subtraction and division blocks must have area 2"},
        {"3", "_6f,a6d2a6", "Subtraction and division blocks must have area 2"},
        // Clue values that no cage can meet, or that reach the operation bits.
        {"3", "_6f,a6a6a536870912", "Clue value too large"},
        {"3", "_6f,a6a6a99999999999999999999", "Clue value too large"},
        {"3", "_6f,a6a6a", "Clue value impossible for its block"},
        {"3", "_6f,a6a6a10", "Clue value impossible for its block"},
        {"3", "_6f,a2a6a6", "Clue value impossible for its block"},
        {"3", "_6f,m0a6a6", "Clue value impossible for its block"},
        {"3", "_6f,m28a6a6", "Clue value impossible for its block"},
        {"3", "a_11,d0a1a1a1a1a1a1a1", "Clue value impossible for its block"},
        {"3", "a_11,d1a1a1a1a1a1a1a1", "Clue value impossible for its block"},
        {"3", "a_11,d4a1a1a1a1a1a1a1", "Clue value impossible for its block"},
        {"3", "a_11,s0a1a1a1a1a1a1a1", "Clue value impossible for its block"},
        {"3", "a_11,s3a1a1a1a1a1a1a1", "Clue value impossible for its block"},
        {"3", "a_11,a3a4a1a1a1a1a1a1", "Clue value impossible for its block"},
        // Parameters the description cannot be read with.
        {"2", "a,a1a1", "Grid size must be between 3 and 9"},
        {"12", COLUMNS, "Grid size must be between 3 and 9"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *err = ops.desc_check(p, r.desc);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(KeenDesc, ReaderKeepsCluesAtRoots) {
    game g("3", "a_11,d3m2a1a1a2a3a1a2");
    const keen_cages *c = g.st()->cages;
    EXPECT_EQ(c->refcount, 1);
    EXPECT_EQ(c->clues[0], KEEN_DIV | 3);
    EXPECT_EQ(c->clues[1], 0);  // not a root
    EXPECT_EQ(c->clues[2], KEEN_MUL | 2);
    EXPECT_EQ(c->clues[3], KEEN_ADD | 1);
    EXPECT_EQ(c->clues[8], KEEN_ADD | 2);
    // Copies share the cages.
    puzzle_state *t = ops.state_copy(g.s);
    EXPECT_EQ(ks(t)->cages, c);
    EXPECT_EQ(c->refcount, 2);
    ops.state_free(t);
    EXPECT_EQ(c->refcount, 1);
}

// ---------------------------------------------------------------------------
// Moves

TEST(KeenMoves, DigitsAndPencilMarks) {
    game g("3", COLUMNS);
    const keen_state *s;
    ASSERT_TRUE(g.play("P1,2,3"));
    ASSERT_TRUE(g.play("P1,2,1"));
    EXPECT_EQ(g.st()->pencil[7], (1 << 3) | (1 << 1));
    ASSERT_TRUE(g.play("P1,2,1"));  // toggles off again
    EXPECT_EQ(g.st()->pencil[7], 1 << 3);
    ASSERT_TRUE(g.play("R1,2,2"));
    EXPECT_EQ(g.digits(), "000000020");
    ASSERT_TRUE(g.play("P1,2,0"));  // clears the marks, keeps the digit
    EXPECT_EQ(g.st()->pencil[7], 0);
    EXPECT_EQ(g.digits(), "000000020");
    ASSERT_TRUE(g.play("R1,2,2"));  // the same digit again empties the cell
    EXPECT_EQ(g.digits(), "000000000");
    ASSERT_TRUE(g.play("P2,0,2"));
    ASSERT_TRUE(g.play("R2,0,0"));  // on an empty cell: clears its marks
    EXPECT_EQ(g.st()->pencil[2], 0);
    ASSERT_TRUE(g.play("R2,0,3"));
    ASSERT_TRUE(g.play("R2,0,0"));  // empties a filled cell
    EXPECT_EQ(g.digits(), "000000000");

    // "M" pencils every digit into every empty cell only.
    ASSERT_TRUE(g.play("R0,0,1"));
    ASSERT_TRUE(g.play("M"));
    s = g.st();
    EXPECT_EQ(s->pencil[0], 0);
    for (int i = 1; i < 9; i++) EXPECT_EQ(s->pencil[i], 0xe) << i;

    const char *const refused[] = {
        "R3,0,1", "R0,3,1", "R0,0,4", "R-1,0,1", "P0,0,-1", "R0,0", "R0,0,", "R,0,0,1",
        "Rx,0,1", "R0;0;1", "Q0,0,1", "", "M1", "R99999999999,0,1", "S", "S123", "r0,0,1",
    };
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
}

TEST(KeenMoves, CompletionAndSolveMoves) {
    game g("4", GAME4);
    // A solve move must be a solution of this game.
    EXPECT_FALSE(g.play("S1234341212434321"));   // a wrong cage
    EXPECT_FALSE(g.play("S21343412124343210"));  // one digit too many
    EXPECT_FALSE(g.play("S213434121243432"));    // one too few
    EXPECT_FALSE(g.play("S2134341212434325"));   // no digit of this order
    EXPECT_EQ(ops.outcome(g.s), 0);

    // Filling it in by hand completes it at the last digit.
    const std::string sol = GAME4_SOLUTION + 1;
    ASSERT_TRUE(g.play("P0,0,2"));
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(ops.outcome(g.s), 0);
        char m[32];
        std::snprintf(m, sizeof m, "R%d,%d,%c", i % 4, i / 4, sol[i]);
        ASSERT_TRUE(g.play(m));
    }
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_FALSE(g.st()->auto_solved);
    ASSERT_TRUE(g.play("R0,0,2"));
    EXPECT_EQ(ops.outcome(g.s), 0);

    ASSERT_TRUE(g.play(GAME4_SOLUTION));
    EXPECT_EQ(g.digits(), sol);
    EXPECT_TRUE(g.st()->auto_solved);
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.st()->pencil[0], 0);
    // Pencil moves keep the solved marks; the first digit change drops
    // auto_solved.
    ASSERT_TRUE(g.play("M"));
    ASSERT_TRUE(g.play("P0,0,3"));
    EXPECT_TRUE(g.st()->auto_solved);
    ASSERT_TRUE(g.play("R0,0,0"));
    EXPECT_FALSE(g.st()->auto_solved);
    EXPECT_FALSE(g.st()->completed);
    ASSERT_TRUE(g.play("R0,0,2"));
    EXPECT_TRUE(g.st()->completed);
    EXPECT_FALSE(g.st()->auto_solved);
}

// ---------------------------------------------------------------------------
// Rule check

TEST(KeenCheck, MarksBrokenCagesAndRepeats) {
    game g("3", COLUMNS);
    EXPECT_TRUE(keen_check(g.st(), nullptr));
    // Column 0 complete but 1 + 2 + 2: its clue is broken and the 2s repeat
    // in the column.  Column 1 is incomplete and its cage never marked.
    for (const char *m : {"R0,0,1", "R0,1,2", "R0,2,2", "R1,0,3", "R1,1,3"}) ASSERT_TRUE(g.play(m));
    std::vector<int> e = g.errors();
    EXPECT_EQ(e[0], KEEN_ERR_CLUE);
    EXPECT_EQ(e[3], KEEN_ERR_REPEAT);
    EXPECT_EQ(e[6], KEEN_ERR_REPEAT);
    EXPECT_EQ(e[1], KEEN_ERR_REPEAT);  // the 3s repeat in column 1
    EXPECT_EQ(e[4], KEEN_ERR_REPEAT);
    for (int i : {2, 5, 7, 8}) EXPECT_EQ(e[i], 0) << i;
    EXPECT_TRUE(keen_check(g.st(), nullptr));

    // A correct grid: nothing marked, nothing wrong.
    game h("4", GAME4);
    ASSERT_TRUE(h.play(GAME4_SOLUTION));
    EXPECT_FALSE(keen_check(h.st(), nullptr));
    EXPECT_EQ(h.errors(), std::vector<int>(16, 0));
    // A broken division cage.
    ASSERT_TRUE(h.play("R0,0,1"));
    ASSERT_TRUE(h.play("R1,0,3"));
    e = h.errors();
    EXPECT_EQ(e[0] & KEEN_ERR_CLUE, KEEN_ERR_CLUE);  // the d2 cage holds 1 and 3
}

// ---------------------------------------------------------------------------
// Solver

TEST(KeenSolve, ReportsImpossibleAmbiguousAndSolves) {
    const char *err;
    {
        game g("3", COLUMNS);
        EXPECT_EQ(g.solve(&err, nullptr), "(null)");
        EXPECT_STREQ(err, "Multiple solutions exist for this puzzle");
    }
    {
        game g("3", "_6f,a6a6a7");
        EXPECT_EQ(g.solve(&err, nullptr), "(null)");
        EXPECT_STREQ(err, "No solution exists for this puzzle");
    }
    {
        game g("4", GAME4);
        EXPECT_EQ(g.solve(&err, nullptr), GAME4_SOLUTION);
        // A hint is used only when it solves this game.
        EXPECT_EQ(g.solve(&err, GAME4_SOLUTION), GAME4_SOLUTION);
        EXPECT_EQ(g.solve(&err, "S1234341212434321"), GAME4_SOLUTION);
        EXPECT_EQ(g.solve(&err, "S21343412124343"), GAME4_SOLUTION);
        EXPECT_EQ(g.solve(&err, ""), GAME4_SOLUTION);
        // The solver itself, level by level: this game needs no more than
        // the easiest deductions.
        unsigned char grid[16] = {0};
        EXPECT_EQ(keen_solve(4, g.st()->cages->cages, g.st()->cages->clues, grid, 0), 0);
    }
}

TEST(KeenSolve, TypedGamesWithHugeCagesEndSoon) {
    // One cage over the whole 9 x 9 grid.  Clues that no latin square makes
    // are refused at once; a clue that every latin square makes would have
    // every assignment of the 81 cells enumerated, so the solve runs into
    // its step limit.  The time limit only guards against a hang.
    // The top two rows of a 4 x 4 grid as one cage must make 20, and
    // games with such a cage are judged, not cut short.
    const struct {
        const char *params, *desc, *error;
    } rows[] = {
        {"9", "z5s,a404", "No solution exists for this puzzle"},
        {"9", "z5s,m362880", "No solution exists for this puzzle"},
        {"9", "z5s,a405", "This puzzle takes too long to solve"},
        {"4", "f_5ab3a,a19m12m12d2d2", "No solution exists for this puzzle"},
        {"4", "f_5ab3a,a20m12m12d2d2", "Multiple solutions exist for this puzzle"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.desc);
        game g(r.params, r.desc);
        const char *err = nullptr;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(g.solve(&err, nullptr), "(null)");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        EXPECT_LT(ms, 60000);
        ASSERT_NE(err, nullptr);
        EXPECT_STREQ(err, r.error);
    }
}

// ---------------------------------------------------------------------------
// Generator

struct generated {
    std::string desc, aux;
};

generated generate(const char *par, const char *seed) {
    puzzle_params *p = parse_params(ops, par);
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    char *aux = nullptr;
    generated g;
    g.desc = take_text(ops.desc_generate(p, r, &aux, false));
    g.aux = take_text(aux);
    rng_free(r);
    ops.params_free(p);
    return g;
}

TEST(KeenGenerate, CagesCluesAndDifficulty) {
    struct row {
        const char *params;
        int level;  // the difficulty the solver must need
    };
    const row rows[] = {{"3de", 0}, {"3dh", 1}, {"3du", 1}, {"4dn", 1}, {"4dx", 3}, {"4du", 4},
                        {"5dem", 0}, {"5dhm", 2}, {"6dh", 2}, {"7dn", 1}, {"9de", 0}};
    for (const row &r : rows) {
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(r.params) + " " + seed);
            const generated gen = generate(r.params, seed);
            game g(r.params, gen.desc.c_str());
            const keen_state *s = g.st();
            const int o = s->o, n = o * o;
            for (int i = 0; i < n; i++) {
                const int size = uf_size(s->cages->cages, i);
                EXPECT_GE(size, 2);
                EXPECT_LE(size, 6);
                if (std::strchr(r.params, 'm') && uf_find(s->cages->cages, i) == i) {
                    EXPECT_EQ(s->cages->clues[i] & KEEN_OP_MASK, KEEN_MUL);
                }
            }
            // The hint is the one solution, reached at exactly that level.
            std::vector<unsigned char> grid(n, 0);
            EXPECT_EQ(keen_solve(o, s->cages->cages, s->cages->clues, grid.data(), r.level),
                      r.level);
            std::string digits = "S";
            for (unsigned char d : grid) digits += static_cast<char>('0' + d);
            EXPECT_EQ(digits, gen.aux);
            if (r.level > 0) {
                std::fill(grid.begin(), grid.end(), 0);
                EXPECT_EQ(keen_solve(o, s->cages->cages, s->cages->clues, grid.data(), r.level - 1),
                          LSQ_UNFINISHED);
            }
            ASSERT_TRUE(g.play(gen.aux));
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
    }
}

TEST(KeenGenerate, PinnedGames) {
    EXPECT_EQ(generate("4de", "1").desc, GAME4);
    EXPECT_EQ(generate("4de", "1").aux, GAME4_SOLUTION);
    EXPECT_EQ(generate("3dnm", "1").desc, "c_d_a,m12m18");
    // Products only, above Normal: most attempts have a second solution.
    EXPECT_EQ(generate("6dhm", "t104").desc,
              "bb_3b__b__b_a5__a_4aa_a3_3a_a_,m240m72m12m20m15m6m6m3m60m120m4m15m6m8");
}

// ---------------------------------------------------------------------------
// Interface

// A game with its interface state and a view on a recording canvas.
struct shown_game : played_game {
    shown_game(const char *par, const char *desc, int tile = T)
        : played_game(keen, par, desc, tile) {}
    shown_game(const char *par, const char *desc, int tile, const drawing_ops &draw)
        : played_game(keen, par, desc, tile, draw) {}
    // Input at the middle of cell (cx, cy); the cells start half a tile in.
    std::string cell(int cx, int cy, int button, bool alt = false) {
        return input(tile / 2 + cx * tile + tile / 2, tile / 2 + cy * tile + tile / 2, button, alt);
    }
};

TEST(KeenInterface, HighlightsAndKeys) {
    shown_game g("4", GAME4);
    const std::string U = UI_UPDATE_TEXT;
    // A tap highlights a cell; a digit key fills it and drops the highlight.
    EXPECT_EQ(g.cell(1, 2, INPUT_PRESS_PRIMARY), U);
    EXPECT_EQ(g.cell(1, 2, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.key('3'), "R1,2,3");
    EXPECT_EQ(g.key('3'), U);  // nothing highlighted: 3 becomes the sticky digit
    EXPECT_TRUE(ops.key_lit(g.ui, '3'));
    EXPECT_EQ(g.key('3'), U);  // and again: no sticky digit
    EXPECT_FALSE(ops.key_lit(g.ui, '3'));
    // A second tap on the highlighted cell hides it.
    EXPECT_EQ(g.cell(0, 0, INPUT_PRESS_PRIMARY), U);
    EXPECT_EQ(g.cell(0, 0, INPUT_PRESS_PRIMARY), U);
    EXPECT_EQ(g.key('2'), U);
    EXPECT_EQ(g.key(8), U);  // clear becomes the sticky digit 0
    EXPECT_TRUE(ops.key_lit(g.ui, 8));
    EXPECT_EQ(g.key(8), U);

    // Keys beyond the order, and others, mean nothing; "+" pencils all.
    EXPECT_EQ(g.key('5'), "(null)");
    EXPECT_EQ(g.key('x'), "(null)");
    EXPECT_EQ(g.key('+'), "M");

    // A long tap on an empty cell highlights it for pencil marks; digits
    // toggle marks there, clear empties them, and the highlight stays.
    EXPECT_EQ(g.cell(3, 0, INPUT_PRESS_SECONDARY), U);
    EXPECT_EQ(g.key('2'), "P3,0,2");
    EXPECT_EQ(g.key(8), "R3,0,0");
    EXPECT_EQ(g.key('4'), "P3,0,4");
    // Once the cell gets a digit, the pencil highlight goes.
    ASSERT_TRUE(g.apply("R3,0,1"));
    EXPECT_EQ(g.key('4'), U);
    EXPECT_EQ(g.key('4'), U);
    // A long tap on a filled cell, or on the pencil highlight, hides it.
    EXPECT_EQ(g.cell(2, 2, INPUT_PRESS_SECONDARY), U);
    EXPECT_EQ(g.cell(2, 2, INPUT_PRESS_SECONDARY), U);
    EXPECT_EQ(g.key('1'), U);  // nothing highlighted
    EXPECT_EQ(g.key('1'), U);
    EXPECT_EQ(g.cell(3, 0, INPUT_PRESS_SECONDARY), U);
    EXPECT_EQ(g.key('2'), U);
    EXPECT_EQ(g.key('2'), U);
}

TEST(KeenInterface, StickyDigitEntersOnTaps) {
    shown_game g("4", GAME4);
    const std::string U = UI_UPDATE_TEXT;
    EXPECT_EQ(g.key('2'), U);
    // A tap enters the digit at the release; with the second-button toggle
    // on, at the press.
    EXPECT_EQ(g.cell(1, 1, INPUT_PRESS_PRIMARY), U);
    EXPECT_EQ(g.cell(1, 1, INPUT_RELEASE_PRIMARY), "R1,1,2");
    EXPECT_EQ(g.cell(2, 1, INPUT_PRESS_PRIMARY, true), "R2,1,2");
    // A drag between press and release enters nothing.
    EXPECT_EQ(g.cell(1, 1, INPUT_PRESS_PRIMARY), U);
    EXPECT_EQ(g.cell(1, 2, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.cell(1, 2, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.cell(1, 2, INPUT_PRESS_PRIMARY), U);
    EXPECT_EQ(g.cell(1, 2, INPUT_RELEASE_PRIMARY), "R1,2,2");
    // A long tap pencils it into an empty cell, and on a filled cell drops
    // the sticky digit.
    EXPECT_EQ(g.cell(0, 3, INPUT_PRESS_SECONDARY), "P0,3,2");
    ASSERT_TRUE(g.apply("R0,3,1"));
    EXPECT_EQ(g.cell(0, 3, INPUT_PRESS_SECONDARY), U);
    EXPECT_FALSE(ops.key_lit(g.ui, '2'));
    // A press outside the grid drops it too.
    EXPECT_EQ(g.key('3'), U);
    EXPECT_EQ(g.input(5, 5, INPUT_PRESS_PRIMARY), U);
    EXPECT_FALSE(ops.key_lit(g.ui, '3'));
    EXPECT_EQ(g.input(5, 5, INPUT_RELEASE_PRIMARY), "(null)");
    // Cells run from the border's far edge; outside them nothing happens.
    EXPECT_EQ(g.key('4'), U);
    EXPECT_EQ(g.input(T / 2, T / 2, INPUT_RELEASE_PRIMARY), "R0,0,4");
    EXPECT_EQ(g.input(T / 2 + 4 * T - 1, T / 2 + 4 * T - 1, INPUT_RELEASE_PRIMARY), "R3,3,4");
    EXPECT_EQ(g.input(T / 2 + 4 * T, T, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(T, -T, INPUT_RELEASE_PRIMARY), "(null)");
}

TEST(KeenInterface, KeyList) {
    puzzle_params *p = parse_params(ops, "5");
    int n = 0;
    key_binding *keys = ops.key_list(p, &n);
    ASSERT_EQ(n, 7);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(keys[i].button, '1' + i);
        EXPECT_EQ(keys[i].label, nullptr);
    }
    EXPECT_EQ(keys[5].button, 8);
    EXPECT_EQ(keys[6].button, '+');
    EXPECT_STREQ(keys[6].label, "Add");
    key_bindings_free(keys, n);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Drawing

// A front end that cannot show the division sign.
char *no_divide_sign(void *, const char **texts, int n) {
    for (int i = 0; i < n; i++)
        if (std::strcmp(texts[i], "\xC3\xB7") != 0) return dup_string(texts[i]);
    return nullptr;
}

// A back end that cannot show the division sign.
drawing_ops without_divide_sign() {
    drawing_ops d = recording_drawing_ops;
    d.pick_text = no_divide_sign;
    return d;
}
const drawing_ops NO_DIVIDE_SIGN = without_divide_sign();

TEST(KeenDrawing, GeometryAndCageLines) {
    int w, h;
    puzzle_params *p = parse_params(ops, "6");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 336);
    EXPECT_EQ(h, 336);
    ops.params_free(p);

    shown_game d("3", COLUMNS);
    d.redraw();
    EXPECT_EQ(d.drawn.rec.first_outside(3 * T + T, 3 * T + T), "");
    // The dark background first, then each cell's clip: cell (0, 0) reaches
    // down by one pixel into its cage, cell (0, 1) up and down.  Between
    // cages three dark pixels remain, inside a cage one.
    const std::vector<std::vector<int>> fills = d.calls("fill_rect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0], (std::vector<int>{23, 23, 147, 147, 1}));
    const std::vector<std::vector<int>> clips = d.calls("set_clip");
    ASSERT_EQ(clips.size(), 9u);
    EXPECT_EQ(clips[0], (std::vector<int>{26, 26, 45, 46}));
    EXPECT_EQ(clips[1], (std::vector<int>{74, 26, 45, 46}));
    EXPECT_EQ(clips[3], (std::vector<int>{26, 73, 45, 47}));
    EXPECT_EQ(clips[6], (std::vector<int>{26, 121, 45, 46}));
    // The clues, sums, in the top cells only.
    EXPECT_EQ(d.texts(), (std::vector<std::string>{"6+", "6+", "6+"}));
    // Nothing changed: nothing drawn.
    d.redraw();
    EXPECT_TRUE(d.calls("set_clip").empty());

    shown_game big("3", COLUMNS, 64);
    big.redraw();
    const std::vector<std::vector<int>> bclips = big.calls("set_clip");
    ASSERT_EQ(bclips.size(), 9u);
    EXPECT_EQ(bclips[0], (std::vector<int>{32 + 3, 32 + 3, 59, 61}));
}

TEST(KeenDrawing, SymbolsErrorsAndMarks) {
    // The division sign is not available: "/" stands in; the others keep
    // their signs.
    shown_game d("3", "a_11,d3m2a1a1a2a3a1a2", T, NO_DIVIDE_SIGN);
    d.redraw();
    const std::vector<std::string> t = d.texts();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0], "3/");
    EXPECT_EQ(t[1], "2");  // one-cell cages show the bare value
    // Clues: fixed-width bold, a quarter tile, centred vertically.
    const std::vector<int> clue = d.calls("text")[0];
    EXPECT_EQ(clue, (std::vector<int>{26 + 2, 26 + 2 + 6, FONT_FIXED_BOLD, 12, ALIGN_VCENTRE, 1}));

    // A completed cage that breaks its clue is shown light on dark; a
    // repeated digit too.
    ASSERT_TRUE(d.play("R0,0,1"));
    ASSERT_TRUE(d.play("R1,0,2"));
    d.redraw();
    bool dark_clue = false;
    for (const drawn_call &call : d.drawn.rec.calls) {
        if (call.op == "text" && call.text == "3/") dark_clue = call.args[5] == 5;
    }
    EXPECT_TRUE(dark_clue);
    EXPECT_EQ(d.calls("fill_rect")[0], (std::vector<int>{26, 26, 46, 45, 0}));
    ASSERT_TRUE(d.play("R0,1,1"));
    d.redraw();
    int dark_digits = 0;
    for (const drawn_call &call : d.drawn.rec.calls)
        if (call.op == "text" && call.args[2] == FONT_VARIABLE_BOLD && call.args[5] == 5)
            dark_digits++;
    EXPECT_EQ(dark_digits, 2);

    // Pencil marks, grey, in a cell below the clue area.
    ASSERT_TRUE(d.play("P2,2,1"));
    ASSERT_TRUE(d.play("P2,2,3"));
    d.redraw();
    std::vector<std::string> marks;
    for (const drawn_call &call : d.drawn.rec.calls)
        if (call.op == "text" && call.args[5] == 6) marks.push_back(call.text);
    EXPECT_EQ(marks, (std::vector<std::string>{"1", "3"}));

    // Multiplication only: bare numbers.
    shown_game m("3dnm", "c_d_a,m12m18");
    m.redraw();
    EXPECT_EQ(m.texts(), (std::vector<std::string>{"12", "18"}));
    // Without a front end choice the plain signs are used.
    shown_game plain("3", "a_11,d3m2a1a1a2a3a1a2");
    plain.redraw();
    EXPECT_EQ(plain.texts()[0], "3/");
}

TEST(KeenDrawing, StatusTexts) {
    shown_game d("4", GAME4);
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "");
    ASSERT_TRUE(d.play(GAME4_SOLUTION));
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "Auto-solved.");
    ASSERT_TRUE(d.play("R0,0,0"));
    ASSERT_TRUE(d.play("R0,0,2"));
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "COMPLETED!");
}

}  // namespace
