#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/towers.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"

namespace {

const puzzle_ops &ops = towers;

const towers_state *ts(const puzzle_state *s) { return reinterpret_cast<const towers_state *>(s); }

// Heights in row-major order, '.' for an empty cell.
std::string heights(const puzzle_state *ps) {
    const towers_state *s = ts(ps);
    std::string g;
    for (int i = 0; i < s->o * s->o; i++) g += s->grid[i] ? static_cast<char>('0' + s->grid[i]) : '.';
    return g;
}

struct generated {
    std::string desc, aux;
};

generated generate(const char *ptext, const char *seed) {
    generated g;
    g.desc = generate_desc(ops, ptext, seed, &g.aux);
    return g;
}

puzzle_params *params(const char *text) { return parse_params(ops, text); }

std::string full_form(const puzzle_params *p) { return take_text(ops.params_format(p, true)); }

// The 3 x 3 square 123 / 231 / 312 with every clue.
const char FULL3[] = "3/2/1/1/2/2/3/2/1/1/2/2";
const char SOLUTION3[] = "123231312";

// Towers seen along clue i's line of a full grid.
int seen_from(const unsigned char *g, int o, int i) {
    int seen = 0, tallest = 0;
    for (int k = 0; k < o; k++) {
        int h = g[towers_line_cell(o, i, k)];
        if (h > tallest) {
            tallest = h;
            seen++;
        }
    }
    return seen;
}

// Solutions of a towers puzzle by plain backtracking, up to limit.
int brute_count(std::vector<unsigned char> &g, int o, const int *clues, int limit) {
    int cell = -1;
    for (int i = 0; i < o * o && cell < 0; i++)
        if (!g[i]) cell = i;
    if (cell < 0) {
        for (int i = 0; i < 4 * o; i++)
            if (clues[i] && seen_from(g.data(), o, i) != clues[i]) return 0;
        return 1;
    }
    int x = cell % o, y = cell / o, total = 0;
    for (int n = 1; n <= o && total < limit; n++) {
        bool ok = true;
        for (int i = 0; i < o && ok; i++) ok = g[y * o + i] != n && g[i * o + x] != n;
        if (!ok) continue;
        g[cell] = static_cast<unsigned char>(n);
        total += brute_count(g, o, clues, limit - total);
        g[cell] = 0;
    }
    return total;
}

}  // namespace

TEST(TowersParams, ParseFormatAndCheck) {
    struct {
        const char *text;
        const char *full;
        const char *error;
    } cases[] = {
        {"5dh", "5dh", nullptr},
        {"5", "5dh", nullptr},  // the difficulty is kept
        {"7dx", "7dx", nullptr},
        {"9du", "9du", nullptr},
        {"4de", "4de", nullptr},
        {"5d", "5d", "Unknown difficulty rating"},
        {"5dq", "5d", "Unknown difficulty rating"},
        {"5z", "5dh", nullptr},  // any other letter leaves the difficulty alone
        {"2de", "2de", "Grid size must be between 3 and 9"},
        {"10dh", "10dh", "Grid size must be between 3 and 9"},
        {"-4", "-4dh", "Grid size must be between 3 and 9"},
        {"99999999999999999999du", "2147483647du", "Grid size must be between 3 and 9"},
        {"", "0dh", "Grid size must be between 3 and 9"},
    };
    for (auto &c : cases) {
        puzzle_params *p = params(c.text);
        EXPECT_EQ(full_form(p), c.full) << c.text;
        const char *err = ops.params_check(p, true);
        EXPECT_STREQ(err ? err : "", c.error ? c.error : "") << c.text;
        char *shortform = ops.params_format(p, false);
        EXPECT_EQ(std::string(c.full).substr(0, std::strcspn(c.full, "d")), shortform);
        safe_free(shortform);
        ops.params_free(p);
    }
}

TEST(TowersParams, PresetsAndForm) {
    const char *titles[] = {"4x4 Easy", "5x5 Easy", "5x5 Hard", "6x6 Easy",
                            "6x6 Hard", "6x6 Extreme", "6x6 Unreasonable"};
    const char *texts[] = {"4de", "5de", "5dh", "6de", "6dh", "6dx", "6du"};
    for (int i = 0; i < 7; i++) {
        char *title;
        puzzle_params *p;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(full_form(p), texts[i]);
        safe_free(title);
        ops.params_free(p);
    }
    char *title;
    puzzle_params *p;
    EXPECT_FALSE(ops.preset_at(7, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));

    p = params("7du");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Grid size");
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, ":Easy:Hard:Extreme:Unreasonable");
    EXPECT_EQ(form[1].value, 3);
    EXPECT_EQ(form[2].type, OPT_END);
    form[1].value = 0;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(full_form(q), "7de");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);

    // A rating the reader did not know offers a choice the form has.
    p = params("6dq");
    form = ops.settings_form(p);
    EXPECT_GE(form[1].value, 0);
    EXPECT_LE(form[1].value, 3);
    option_items_free(form);
    ops.params_free(p);
}

TEST(TowersDesc, CheckTable) {
    struct {
        const char *params, *desc, *error;
    } cases[] = {
        {"3", "3///////2////1,b2f", nullptr},
        {"3", FULL3, nullptr},
        {"3", "///////////", nullptr},          // no clues at all
        {"3", "3/2/1/1/2/2/3/2/1/1/2/2xyz", nullptr},  // trailing text is ignored
        {"3", "", "Too few clues for grid size"},
        {"3", "3/2/1", "Too few clues for grid size"},
        {"3", "0///////////", "Clue number out of range"},
        {"3", "4///////////", "Clue number out of range"},
        {"3", "99999999999999///////////", "Clue number out of range"},
        {"3", "3,2/1/1/2/2/3/2/1/1/2/2", "Expected commas between clues"},
        {"3", "////////////", "Too many clues for grid size"},
        {"3", "///////////,i", nullptr},
        {"3", "///////////,a0h", "Invalid character in game description"},
        {"3", "///////////,a4g", "Out-of-range number in grid description"},
        {"3", "///////////,a!h", "Invalid character in game description"},
        {"3", "///////////,h", "Not enough data to fill grid"},
        {"3", "///////////,j", "Too much data to fit in grid"},
        {"3", "///////////,zzzz", "Too much data to fit in grid"},
        {"3", "///////////,zz!", "Invalid character in game description"},
        {"3", "///////////,1_2_3f", nullptr},
        {"9", "///////////////////////////////////,zzzc", nullptr},
    };
    for (auto &c : cases) {
        puzzle_params *p = params(c.params);
        const char *err = ops.desc_check(p, c.desc);
        EXPECT_STREQ(err ? err : "", c.error ? c.error : "") << c.desc;
        ops.params_free(p);
    }
}

TEST(TowersDesc, ReaderPlacesCluesAndGivens) {
    puzzle_game g(ops, "3", "3///////2////1,b2f");
    const towers_state *s = ts(g.s);
    std::vector<int> clues(s->clues->clues, s->clues->clues + 12);
    EXPECT_EQ(clues, (std::vector<int>{3, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(heights(g.s), "..2......");
    EXPECT_EQ(s->clues->givens[2], 2);
    EXPECT_EQ(s->completed, 0);

    // Clue squares and their numbering.
    EXPECT_EQ(towers_clue_index(3, 0, -1), 0);
    EXPECT_EQ(towers_clue_index(3, 2, 3), 5);
    EXPECT_EQ(towers_clue_index(3, -1, 1), 7);
    EXPECT_EQ(towers_clue_index(3, 3, 2), 11);
    EXPECT_EQ(towers_clue_index(3, 1, 1), -1);
    EXPECT_TRUE(towers_clue_at(3, s->clues->clues, 0, -1));
    EXPECT_TRUE(towers_clue_at(3, s->clues->clues, -1, 1));
    EXPECT_FALSE(towers_clue_at(3, s->clues->clues, 1, -1));   // no clue there
    EXPECT_FALSE(towers_clue_at(3, s->clues->clues, -1, -1));  // a corner
    EXPECT_FALSE(towers_clue_at(3, s->clues->clues, 3, 3));
}

TEST(TowersMoves, HeightsPencilsAndDoneMarks) {
    puzzle_game g(ops, "3", "3///////2////1,b2f");
    EXPECT_TRUE(g.play("P0,0,1"));
    EXPECT_TRUE(g.play("P0,0,3"));
    EXPECT_EQ(ts(g.s)->pencil[0], (1 << 1) | (1 << 3));
    EXPECT_TRUE(g.play("P0,0,3"));
    EXPECT_EQ(ts(g.s)->pencil[0], 1 << 1);
    EXPECT_TRUE(g.play("R0,0,3"));
    EXPECT_EQ(heights(g.s), "3.2......");
    EXPECT_EQ(ts(g.s)->pencil[0], 1 << 1);  // kept under the height
    EXPECT_TRUE(g.play("R0,0,3"));            // the same height again empties it
    EXPECT_EQ(heights(g.s), "..2......");
    EXPECT_TRUE(g.play("R0,0,1"));
    EXPECT_TRUE(g.play("R0,0,0"));  // clears the height, pencils stay
    EXPECT_EQ(ts(g.s)->pencil[0], 1 << 1);
    EXPECT_TRUE(g.play("R0,0,0"));  // on an empty cell clears the pencils
    EXPECT_EQ(ts(g.s)->pencil[0], 0);
    EXPECT_TRUE(g.play("P1,1,2"));
    EXPECT_TRUE(g.play("P1,1,0"));  // as R with 0
    EXPECT_EQ(ts(g.s)->pencil[4], 0);

    EXPECT_TRUE(g.play("R1,0,1"));
    EXPECT_TRUE(g.play("M"));
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(ts(g.s)->pencil[i], ts(g.s)->grid[i] ? 0 : 0xe) << i;

    EXPECT_TRUE(g.play("D0,-1"));
    EXPECT_EQ(ts(g.s)->done[0], 1);
    EXPECT_TRUE(g.play("D0,-1"));
    EXPECT_EQ(ts(g.s)->done[0], 0);
    EXPECT_TRUE(g.play("D3,2"));
    EXPECT_EQ(ts(g.s)->done[11], 1);
}

TEST(TowersMoves, RefusedMoves) {
    puzzle_game g(ops, "3", "3///////2////1,b2f");
    const char *refused[] = {
        "R2,0,1",  "P2,0,1",  "R2,0,0",  // the given cell
        "R3,0,1",  "R0,3,1",  "R-1,0,1", "R0,0,4", "R0,0,-1", "P0,0,4",
        "R0,0",    "R0;0;1",  "R",       "Rx,0,1", "R0 ,0,1", "R99999999999,0,1",
        "D1,-1",   "D-1,-1",  "D1,1",    "D0",     "D",
        "S12323131",  "S1232313120", "S12323131x", "S123231314", "S",
        "S321132213",  // breaks the given at (2, 0)
        "X", "", "r0,0,1",
    };
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
    // Numbers are read as "%d" reads them: white space before each.
    EXPECT_TRUE(g.play("R 0, 0,1"));
}

TEST(TowersMoves, CompletionAndSolvedStatus) {
    puzzle_game g(ops, "3", FULL3);
    for (int i = 0; i < 9; i++) {
        char m[16];
        std::snprintf(m, sizeof m, "R%d,%d,%c", i % 3, i / 3, SOLUTION3[i]);
        EXPECT_EQ(ops.outcome(g.s), 0);
        ASSERT_TRUE(g.play(m));
    }
    EXPECT_EQ(ts(g.s)->completed, 1);
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_FALSE(ops.game_timing_state(g.s, nullptr));
    ASSERT_TRUE(g.play("R0,0,0"));
    EXPECT_EQ(ops.outcome(g.s), 0);

    ASSERT_TRUE(g.play("S123231312"));
    EXPECT_EQ(ts(g.s)->auto_solved, 1);
    EXPECT_EQ(ts(g.s)->completed, 1);
    EXPECT_EQ(ts(g.s)->pencil[0], 0);
    // The next move of any kind is no longer the solver's, but the grid is
    // still complete.
    ASSERT_TRUE(g.play("P0,0,1"));
    EXPECT_EQ(ts(g.s)->auto_solved, 0);
    EXPECT_EQ(ts(g.s)->completed, 1);
}

TEST(TowersCheck, RepeatsAndCluesMarked) {
    // Row 0 holds 1 twice; the clue of 3 above column 1 already sees 2 over 3.
    puzzle_game g(ops, "3", "/3//////////");
    ASSERT_TRUE(g.play("R0,0,1"));
    ASSERT_TRUE(g.play("R1,0,1"));
    ASSERT_TRUE(g.play("R1,1,3"));
    unsigned char errors[25];
    EXPECT_TRUE(towers_check(ts(g.s), errors));
    std::string marks;
    for (unsigned char e : errors) marks += e ? '1' : '0';
    // Bordered 5 x 5: the clue above column 1 at (2, 0); cells (0,0), (1,0)
    // at (1, 1) and (2, 1).
    EXPECT_EQ(marks, "0010001100000000000000000");

    puzzle_game full(ops, "3", FULL3);
    EXPECT_TRUE(towers_check(ts(full.s), nullptr));  // empty
    for (int i = 0; i < 9; i++) {
        char m[16];
        std::snprintf(m, sizeof m, "R%d,%d,%c", i % 3, i / 3, SOLUTION3[i]);
        full.play(m);
    }
    EXPECT_FALSE(towers_check(ts(full.s), errors));
    for (unsigned char e : errors) EXPECT_EQ(e, 0);
}

TEST(TowersCheck, TallestStillToComeAddsOne) {
    // Clue 2 left of row 0: 1 then 3 shows 2 with the tallest seen, fine;
    // 2 then 1 with no 3 yet shows 1 and the 3 will add one, fine; 1, 2
    // already shows 2 without the tallest: the 3 must show too, too many.
    struct {
        const char *moves[2];
        bool wrong_clue;
    } cases[] = {
        {{"R0,0,1", "R1,0,3"}, false},
        {{"R0,0,2", "R1,0,1"}, false},
        {{"R0,0,1", "R1,0,2"}, true},
        {{"R0,0,3", "R1,0,1"}, true},  // the tallest first: only one can show
    };
    for (auto &c : cases) {
        puzzle_game g(ops, "3", "//////2/////");
        g.play(c.moves[0]);
        g.play(c.moves[1]);
        unsigned char errors[25];
        towers_check(ts(g.s), errors);
        EXPECT_EQ(errors[5] != 0, c.wrong_clue) << c.moves[0] << " " << c.moves[1];
    }
}

TEST(TowersSolver, SolveMoveAndItsFailures) {
    puzzle_game g(ops, "3", FULL3);
    const char *err = nullptr;
    char *m = ops.solve_move(g.s, g.s, nullptr, &err);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m, "S123231312");
    safe_free(m);

    // A hint that does not solve the puzzle is not trusted.
    const char *bad_hints[] = {"S111111111", "S12323131", "S1232313121", "junk", "S321132213"};
    for (const char *hint : bad_hints) {
        m = ops.solve_move(g.s, g.s, hint, &err);
        ASSERT_NE(m, nullptr) << hint;
        EXPECT_STREQ(m, "S123231312") << hint;
        safe_free(m);
    }

    struct {
        const char *params, *desc, *error;
    } failures[] = {
        {"3", "///////////", "Multiple solutions exist for this puzzle"},
        // Clues 2 and 2 on a line of 3 put the 3 in the middle, where a
        // given 1 stands.
        {"3", "/2///2///////,d1d", "No solution exists for this puzzle"},
        {"3", "3///////2////1,b2f", "No solution exists for this puzzle"},
        // Givens that repeat a height in a row.
        {"4", "///////////////,1_1n", "No solution exists for this puzzle"},
    };
    for (auto &f : failures) {
        puzzle_game bad(ops, f.params, f.desc);
        err = nullptr;
        EXPECT_EQ(ops.solve_move(bad.s, bad.s, nullptr, &err), nullptr) << f.desc;
        EXPECT_STREQ(err, f.error) << f.desc;
    }
}

// The solver's verdict (impossible, ambiguous, or the one solution) against
// plain backtracking on puzzles cut down at random from random squares.
TEST(TowersSolver, VerdictMatchesBacktracking) {
    rng *r = rng_new("verdicts", 8);
    int seen[3] = {0, 0, 0};
    for (int trial = 0; trial < 300; trial++) {
        int o = 4 + rng_below(r, 2);
        unsigned char *sq = lsq_generate(o, r);
        std::vector<int> clues(4 * o);
        for (int i = 0; i < 4 * o; i++) clues[i] = rng_below(r, 3) == 0 ? seen_from(sq, o, i) : 0;
        // Now and then a clue that the square does not show.
        if (rng_below(r, 4) == 0) {
            int i = rng_below(r, 4 * o);
            clues[i] = 1 + rng_below(r, o);
        }
        std::vector<unsigned char> grid(o * o);
        for (int i = 0; i < o * o; i++) grid[i] = rng_below(r, 5) == 0 ? sq[i] : 0;
        std::vector<unsigned char> work = grid;
        int count = brute_count(work, o, clues.data(), 2);
        int verdict = towers_solve(o, clues.data(), grid.data(), 3);
        if (count == 0) {
            EXPECT_EQ(verdict, LSQ_IMPOSSIBLE) << trial;
        } else if (count == 2) {
            EXPECT_EQ(verdict, LSQ_AMBIGUOUS) << trial;
        } else {
            EXPECT_LE(verdict, 3) << trial;
            // The grid holds the one solution.
            std::vector<unsigned char> check = grid;
            EXPECT_EQ(brute_count(check, o, clues.data(), 2), 1) << trial;
            for (unsigned char v : grid) EXPECT_NE(v, 0);
        }
        seen[count]++;
        safe_free(sq);
    }
    // The trials cover every verdict.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    rng_free(r);
}

TEST(TowersSolver, LevelsAreGraded) {
    // Clue-only Easy puzzles need no more than level 0; harder levels need
    // their deductions.
    generated g = generate("5de", "grade");
    puzzle_params *p = params("5de");
    puzzle_state *s = ops.state_create(nullptr, p, g.desc.c_str());
    const towers_state *t = ts(s);
    for (int maxdiff = 0; maxdiff <= 3; maxdiff++) {
        std::vector<unsigned char> grid(t->clues->givens, t->clues->givens + 25);
        EXPECT_EQ(towers_solve(5, t->clues->clues, grid.data(), maxdiff), 0);
    }
    ops.state_free(s);
    ops.params_free(p);

    g = generate("6dx", "grade");
    p = params("6dx");
    s = ops.state_create(nullptr, p, g.desc.c_str());
    t = ts(s);
    std::vector<unsigned char> grid(t->clues->givens, t->clues->givens + 36);
    EXPECT_EQ(towers_solve(6, t->clues->clues, grid.data(), 1), LSQ_UNFINISHED);
    grid.assign(t->clues->givens, t->clues->givens + 36);
    EXPECT_EQ(towers_solve(6, t->clues->clues, grid.data(), 2), 2);
    ops.state_free(s);
    ops.params_free(p);
}

TEST(TowersGenerator, GamesAreValidAndNeedTheirLevel) {
    const char *sets[] = {"3de", "3dh", "3du", "4de", "4dh", "4dx", "4du", "5de",
                          "5dh", "5dx", "6de", "6dh", "6du", "7dh", "8de"};
    for (const char *ptext : sets) {
        for (const char *seed : {"a", "b"}) {
            generated g = generate(ptext, seed);
            puzzle_params *p = params(ptext);
            ASSERT_EQ(ops.desc_check(p, g.desc.c_str()), nullptr) << ptext << " " << g.desc;
            puzzle_state *s = ops.state_create(nullptr, p, g.desc.c_str());
            const towers_state *t = ts(s);
            const int o = t->o, n = o * o;
            int d = ptext[2] == 'e' ? 0 : ptext[2] == 'h' ? 1 : ptext[2] == 'x' ? 2 : 3;
            if (o == 3 && d > 1) d = 1;

            // The hint is the solution: it keeps the givens and shows the clues.
            ASSERT_EQ(g.aux.size(), static_cast<size_t>(n) + 1);
            puzzle_state *solved = ops.move_apply(s, g.aux.c_str());
            ASSERT_NE(solved, nullptr) << ptext;
            EXPECT_FALSE(towers_check(ts(solved), nullptr)) << ptext << " " << g.desc;
            ops.state_free(solved);

            // Exactly the level asked for, and the one solution.
            std::vector<unsigned char> grid(t->clues->givens, t->clues->givens + n);
            EXPECT_EQ(towers_solve(o, t->clues->clues, grid.data(), d), d) << ptext << " " << seed;
            for (int i = 0; i < n; i++) EXPECT_EQ('0' + grid[i], g.aux[i + 1]) << ptext;
            if (d > 0) {
                grid.assign(t->clues->givens, t->clues->givens + n);
                EXPECT_NE(towers_solve(o, t->clues->clues, grid.data(), d - 1), d - 1) << ptext;
            }
            // Easy games of order 5 or less need no givens.
            if (d == 0 && o <= 5) {
                EXPECT_EQ(g.desc.find(','), std::string::npos) << g.desc;
            }
            if (d == 0) {
                for (int i = 0; i < 4 * o; i++) EXPECT_NE(t->clues->clues[i], 0) << ptext;
            }
            ops.state_free(s);
            ops.params_free(p);
        }
    }
}

// ---------------------------------------------------------------------------
// Interface

namespace {

// TOWERS_2D as a view reads it when it is made: present (even empty) for
// flat drawing.
struct view_mode {
    explicit view_mode(bool flat) {
        if (flat)
            setenv("TOWERS_2D", "", 1);
        else
            unsetenv("TOWERS_2D");
    }
};

// A game with its interface state and view, drawn to a recording back end.
struct drawn_game : view_mode, played_game {
    drawn_game(const char *ptext, const char *desc, bool flat, int tile = 48)
        : view_mode(flat), played_game(towers, ptext, desc, tile) {
        unsetenv("TOWERS_2D");
    }
    // The texts drawn, with their colour.
    std::vector<std::pair<std::string, int>> coloured_texts() const {
        std::vector<std::pair<std::string, int>> out;
        for (auto &c : drawn.rec.calls)
            if (c.op == "text") out.push_back({c.text, c.args[5]});
        return out;
    }
};

}  // namespace

class TowersInput : public ::testing::Test {
  protected:
    void start(const char *ptext, const char *desc, bool flat) {
        g.reset(new drawn_game(ptext, desc, flat, T));
    }
    // The centre of grid square (x, y), -1 .. o.
    int cx(int x) const { return B + x * T + T / 2; }
    int cy(int y) const { return B + y * T + T / 2; }
    // The result of one input, its move applied: the move text, "ui" or
    // "null".
    std::string in(int x, int y, int button, bool alt = false) {
        const std::string m = g->act(x, y, button, alt);
        if (m == UI_UPDATE_TEXT) return "ui";
        if (m == "(null)") return "null";
        return m;
    }
    std::string tap(int x, int y, bool alt = false) {
        std::string a = in(cx(x), cy(y), INPUT_PRESS_PRIMARY, alt);
        std::string b = in(cx(x), cy(y), INPUT_RELEASE_PRIMARY, alt);
        return a + " " + b;
    }
    const towers_state *state() const { return ts(g->s); }
    bool lit(int key) const { return ops.key_lit(g->ui, key); }

    static const int T = 48, B = 54;
    std::unique_ptr<drawn_game> g;
};

TEST_F(TowersInput, HighlightThenKey) {
    start("3", "3///////2////1,b2f", true);
    EXPECT_EQ(tap(0, 0), "ui null");
    EXPECT_EQ(in(0, 0, '3'), "R0,0,3");
    EXPECT_EQ(in(0, 0, '1'), "ui");  // the highlight went with the move: a sticky height
    EXPECT_TRUE(lit('1'));
    EXPECT_EQ(in(0, 0, '1'), "ui");
    EXPECT_FALSE(lit('1'));
    EXPECT_EQ(in(0, 0, '4'), "null");  // above the order
    EXPECT_EQ(in(0, 0, '+'), "M");
    EXPECT_EQ(in(0, 0, 'x'), "null");

    // A given cannot be highlighted or changed.
    EXPECT_EQ(tap(2, 0), "ui null");
    EXPECT_EQ(in(0, 0, '1'), "ui");  // no highlight: sticky 1
    EXPECT_EQ(in(0, 0, '1'), "ui");  // and off again

    // A second tap on the highlighted cell hides it.
    EXPECT_EQ(tap(1, 1), "ui null");
    EXPECT_EQ(tap(1, 1), "ui null");
    EXPECT_EQ(in(0, 0, 8), "ui");
    EXPECT_TRUE(lit(8));
}

TEST_F(TowersInput, PencilHighlight) {
    start("3", "3///////2////1,b2f", true);
    EXPECT_EQ(in(cx(1), cy(1), INPUT_PRESS_SECONDARY), "ui");
    EXPECT_EQ(in(0, 0, '2'), "P1,1,2");
    EXPECT_EQ(in(0, 0, '3'), "P1,1,3");  // the pencil highlight stays
    EXPECT_EQ(in(0, 0, 8), "R1,1,0");
    EXPECT_EQ(state()->pencil[4], 0);
    // Once the cell holds a height the pencil highlight goes.
    EXPECT_EQ(tap(1, 1), "ui null");
    EXPECT_EQ(in(0, 0, '1'), "R1,1,1");
    EXPECT_EQ(in(cx(1), cy(1), INPUT_PRESS_SECONDARY), "ui");  // a cell with a height
    EXPECT_EQ(in(0, 0, '2'), "ui");                              // nothing highlighted
}

TEST_F(TowersInput, StickyHeight) {
    start("3", "3///////2////1,b2f", true);
    EXPECT_EQ(in(0, 0, '2'), "ui");
    EXPECT_EQ(tap(0, 1), "ui R0,1,2");
    // A drag in between prevents the entry.
    EXPECT_EQ(in(cx(1), cy(1), INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(in(cx(1), cy(2), INPUT_DRAG_PRIMARY), "null");
    EXPECT_EQ(in(cx(1), cy(2), INPUT_RELEASE_PRIMARY), "null");
    // With the second-button toggle the press itself enters.
    EXPECT_EQ(in(cx(1), cy(1), INPUT_PRESS_PRIMARY, true), "ui");  // resets the drag
    EXPECT_EQ(in(cx(1), cy(1), INPUT_PRESS_PRIMARY, true), "R1,1,2");
    EXPECT_EQ(tap(2, 0), "ui null");  // never on a given
    // The second button pencils the sticky height into an empty cell...
    EXPECT_EQ(in(cx(2), cy(2), INPUT_PRESS_SECONDARY), "P2,2,2");
    // ...and on a cell with a height only forgets it.
    EXPECT_EQ(in(cx(1), cy(1), INPUT_PRESS_SECONDARY), "ui");
    EXPECT_FALSE(lit('2'));
    EXPECT_EQ(tap(0, 2), "ui null");
}

TEST_F(TowersInput, ClueSquaresAndBorder) {
    start("3", "3///////2////1,b2f", true);
    EXPECT_EQ(in(cx(0), cy(-1), INPUT_PRESS_PRIMARY), "D0,-1");
    EXPECT_EQ(state()->done[0], 1);
    EXPECT_EQ(in(cx(3), cy(2), INPUT_PRESS_SECONDARY), "D3,2");
    EXPECT_EQ(in(0, 0, '1'), "ui");
    EXPECT_EQ(in(cx(1), cy(-1), INPUT_PRESS_PRIMARY), "ui");  // no clue: the sticky height goes
    EXPECT_FALSE(lit('1'));
    EXPECT_EQ(in(1, 1, INPUT_PRESS_PRIMARY), "ui");  // the far corner
}

TEST_F(TowersInput, ObliqueTowersAreHitOnTheirTop) {
    start("5", "///////////////////", false);
    EXPECT_EQ(in(0, 0, '5'), "ui");
    EXPECT_EQ(tap(2, 2), "ui R2,2,5");
    EXPECT_EQ(in(0, 0, '5'), "ui");  // sticky height off
    // The tower of 5 leans 6 right and 12 up: a point just above its cell is
    // on its top.
    const int x0 = B + 2 * T, y0 = B + 2 * T;
    EXPECT_EQ(in(x0 + 30, y0 - 6, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(in(0, 0, '1'), "R2,2,1");
    // An empty cell is hit where it lies.
    EXPECT_EQ(in(x0 + 30, y0 - 6, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(in(0, 0, '3'), "R2,1,3");
}

TEST(TowersInterface, KeysAndSizes) {
    puzzle_params *p = params("6dh");
    int n = 0;
    key_binding *keys = ops.key_list(p, &n);
    ASSERT_EQ(n, 8);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(keys[i].button, '1' + i);
        EXPECT_EQ(keys[i].label, nullptr);
    }
    EXPECT_EQ(keys[6].button, 8);
    EXPECT_EQ(keys[7].button, '+');
    EXPECT_STREQ(keys[7].label, "Add");
    key_bindings_free(keys, n);
    ops.params_free(p);

    p = params("5");
    int w, h;
    ops.size_for_tile(p, 48, &w, &h);
    EXPECT_EQ(w, 348);
    EXPECT_EQ(h, 348);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Drawing


TEST(TowersDrawing, FlatAndObliqueTowers) {
    for (bool flat : {true, false}) {
        drawn_game g("4", "///////////////", flat);
        ASSERT_TRUE(g.play("R1,1,4"));
        g.redraw();
        int w, h;
        ops.size_for_tile(g.p, 48, &w, &h);
        EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
        // Each tower in the oblique view has two side faces; flat, only the
        // cell outlines are polygons (one per drawn cell tile).
        int faces = 0;
        for (auto &c : g.drawn.rec.calls)
            if (c.op == "polygon" && c.args.size() == 10 && c.args[8] != -1) faces++;
        EXPECT_EQ(faces > 0, !flat) << flat;
        // Only what changed is drawn again.
        g.redraw();
        EXPECT_EQ(g.drawn.rec.count("fill_rect"), 0);
        ASSERT_TRUE(g.play("R1,1,4"));
        g.redraw();
        EXPECT_GT(g.drawn.rec.count("fill_rect"), 0);
    }
}

TEST(TowersDrawing, CluesDoneErrorsAndStatus) {
    drawn_game g("3", FULL3, true);
    ASSERT_TRUE(g.play("D0,-1"));  // the clue 3 above column 0 is ticked off
    ASSERT_TRUE(g.play("R1,0,1"));
    ASSERT_TRUE(g.play("R2,0,1"));  // 1 twice in row 0
    g.redraw();
    bool done_clue = false, error_cell = false;
    for (auto &t : g.coloured_texts()) {
        if (t.first == "3" && t.second == 7) done_clue = true;
        if (t.first == "1" && t.second == 5) error_cell = true;
    }
    EXPECT_TRUE(done_clue);
    EXPECT_TRUE(error_cell);
    EXPECT_EQ(g.drawn.rec.statuses.back(), "");

    ASSERT_TRUE(g.play("S123231312"));
    g.redraw();
    EXPECT_EQ(g.drawn.rec.statuses.back(), "Auto-solved.");
    ASSERT_TRUE(g.play("D0,-1"));
    g.redraw();
    EXPECT_EQ(g.drawn.rec.statuses.back(), "COMPLETED!");
}

TEST(TowersDrawing, PencilMarksInsideTheirCell) {
    drawn_game g("9", "///////////////////////////////////", true);
    ASSERT_TRUE(g.play("M"));
    g.redraw();
    // A tile is drawn again, clipped, with each square its towers may lean
    // into; count each mark once.
    std::set<std::vector<int>> marks;
    for (auto &c : g.drawn.rec.calls) {
        if (c.op != "text" || c.args[5] != 6) continue;
        marks.insert({c.args[0], c.args[1], c.text[0]});
        int x = c.args[0], y = c.args[1];
        const int B = 54, T = 48;
        int cx = (x - B) / T, cy = (y - B) / T;
        EXPECT_GE(x - (B + cx * T), c.args[3] / 2);
        EXPECT_GE(y - (B + cy * T), c.args[3] / 2);
    }
    EXPECT_EQ(marks.size(), 81u * 9);
}

TEST(TowersDrawing, GreyLevelsApart) {
    int n;
    float *c = ops.colour_table(nullptr, &n);
    ASSERT_EQ(n, 8);
    // background / highlight, highlight / pencil marks, background / done
    // clue, error background / its text.
    const int pairs[][2] = {{0, 3}, {3, 6}, {0, 7}, {4, 5}, {0, 6}, {3, 2}};
    for (auto &pr : pairs) EXPECT_GE(std::abs(c[3 * pr[0]] - c[3 * pr[1]]), 0.2f);
    safe_free(c);
}
