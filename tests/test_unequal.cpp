// Unequal: parameter texts, descriptions, moves and the rules check, the
// solver and generator, input and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "engine/puzzle.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/unequal.h"
#include "tests/puzzle_harness.h"
#include "tests/puzzle_fixture.h"

namespace {

const puzzle_ops &ops = unequal;

struct params_ptr {
    puzzle_params *p;
    explicit params_ptr(const char *text) : p(parse_params(ops, text)) {}
    ~params_ptr() { ops.params_free(p); }
};

std::string take(char *text) { return take_text(text); }

std::string check_text(const char *err) { return err ? err : ""; }

const unequal_state *U(const puzzle_state *s) { return reinterpret_cast<const unequal_state *>(s); }
unequal_state *Umut(puzzle_state *s) { return reinterpret_cast<unequal_state *>(s); }

// A position of the game params:desc whose moves must apply.
struct game : puzzle_game {
    game(const char *params, const char *desc) : puzzle_game(unequal, params, desc) {}
    void play(const char *move) { ASSERT_TRUE(puzzle_game::play(move)) << move; }
    const unequal_state *st() const { return U(s); }
    int digit(int x, int y) const { return st()->digits[y * st()->order + x]; }
    int flags(int x, int y) const { return st()->flags[y * st()->order + x]; }
    bool pencil(int x, int y, int n) const {
        const int o = st()->order;
        return st()->pencil[(x * o + y) * o + n - 1] != 0;
    }
};

std::string generate(const char *params, const char *seed, std::string *aux = nullptr) {
    return generate_desc(ops, params, seed, aux);
}

}  // namespace

TEST(UnequalParams, ParseFormatAndCheck) {
    struct {
        const char *text;
        int order, mode, diff;
        const char *full, *brief, *error;
    } cases[] = {
        {"6", 6, UNEQUAL_MODE_UNEQUAL, UNEQUAL_DIFF_NORMAL, "6dk", "6", ""},
        {"6ad", 6, UNEQUAL_MODE_ADJACENT, 6, "6ad", "6a", "Unknown difficulty rating"},
        {"5dq", 5, UNEQUAL_MODE_UNEQUAL, 6, "5d", "5", "Unknown difficulty rating"},
        {"4kde", 4, UNEQUAL_MODE_KROPKI, UNEQUAL_DIFF_EASY, "4kde", "4k", ""},
        {"4kdk", 4, UNEQUAL_MODE_KROPKI, UNEQUAL_DIFF_NORMAL, "4kdk", "4k",
         "Order must be at least 5 for puzzles of this type and difficulty."},
        {"3adr", 3, UNEQUAL_MODE_ADJACENT, UNEQUAL_DIFF_RECURSIVE, "3adr", "3a",
         "Order must be at least 5 for puzzles of this type and difficulty."},
        {"3dr", 3, UNEQUAL_MODE_UNEQUAL, UNEQUAL_DIFF_RECURSIVE, "3dr", "3", ""},
        {"9kdt", 9, UNEQUAL_MODE_KROPKI, UNEQUAL_DIFF_TRIVIAL, "9kdt", "9k", ""},
        {"7az", 7, UNEQUAL_MODE_ADJACENT, UNEQUAL_DIFF_NORMAL, "7adk", "7a", ""},
        {"10", 10, UNEQUAL_MODE_UNEQUAL, UNEQUAL_DIFF_NORMAL, "10dk", "10",
         "Order must be between 3 and 9"},
        {"2kde", 2, UNEQUAL_MODE_KROPKI, UNEQUAL_DIFF_EASY, "2kde", "2k",
         "Order must be between 3 and 9"},
        {"kde", 0, UNEQUAL_MODE_KROPKI, UNEQUAL_DIFF_EASY, "0kde", "0k",
         "Order must be between 3 and 9"},
        {"99999999999999", 2147483647, UNEQUAL_MODE_UNEQUAL, UNEQUAL_DIFF_NORMAL,
         "2147483647dk", "2147483647", "Order must be between 3 and 9"},
    };
    for (auto &c : cases) {
        params_ptr p(c.text);
        char *full = ops.params_format(p.p, true);
        char *brief = ops.params_format(p.p, false);
        EXPECT_EQ(std::string(full), c.full) << c.text;
        EXPECT_EQ(std::string(brief), c.brief) << c.text;
        EXPECT_EQ(check_text(ops.params_check(p.p, true)), c.error) << c.text;
        EXPECT_EQ(check_text(ops.params_check(p.p, false)), c.error) << c.text;
        // The full form reads back to the same set.
        params_ptr q(full);
        char *again = ops.params_format(q.p, true);
        EXPECT_EQ(std::string(again), c.full) << c.text;
        safe_free(full);
        safe_free(brief);
        safe_free(again);
    }
}

TEST(UnequalParams, PresetsAndSettingsForm) {
    struct {
        int i;
        const char *title, *params;
    } presets[] = {{0, "Unequal: 4x4 Easy", "4de"}, {4, "Adjacent: 5x5 Normal", "5adk"},
                   {8, "Kropki: 6x6 Hard", "6kdx"}};
    for (auto &c : presets) {
        char *title;
        puzzle_params *p;
        ASSERT_TRUE(ops.preset_at(c.i, &title, &p));
        EXPECT_EQ(take(title), c.title);
        EXPECT_EQ(take(ops.params_format(p, true)), c.params);
        ops.params_free(p);
    }
    char *title;
    puzzle_params *p;
    EXPECT_FALSE(ops.preset_at(9, &title, &p));
    params_ptr def("");
    EXPECT_EQ(take(ops.params_format(def.p, true)), "0dk");  // "" parses to order 0
    puzzle_params *d = ops.params_default();
    EXPECT_EQ(take(ops.params_format(d, true)), "5dk");
    ops.params_free(d);

    // The form reads back; a mode outside the three is refused.
    params_ptr k("7kdx");
    option_item *form = ops.settings_form(k.p);
    EXPECT_STREQ(form[0].name, "Mode");
    EXPECT_STREQ(form[1].name, "Size (s*s)");
    EXPECT_STREQ(form[2].name, "Difficulty");
    EXPECT_EQ(form[3].type, OPT_END);
    form[0].value = 3;
    puzzle_params *bad = ops.settings_apply(form);
    EXPECT_EQ(check_text(ops.params_check(bad, true)), "Unknown mode");
    ops.params_free(bad);
    option_items_free(form);
}

TEST(UnequalDesc, RefusedWithTheirMessage) {
    struct {
        const char *params, *desc, *error;
    } cases[] = {
        {"3", "i", "Too much data to fill grid"},
        {"3", "0,0,0,0,0,0,0,0,a", "Too much data to fill grid"},
        {"3", "0,0,0,0,0,0,0,0,0,0", "Too much data to fill grid"},
        {"3", "0,0,0,0,0,0,0,0,0,,", "Too much data to fill grid"},
        {"3", "0,0,", "Not enough data to fill grid"},
        {"3", "", "Not enough data to fill grid"},
        {"3", "0,0", "Missing separator"},
        {"3", "0;0,0,0,0,0,0,0,0", "Missing separator"},
        {"3", "b", "Expecting number in game description"},
        {"3", ",", "Expecting number in game description"},
        {"3", "4,0,0,0,0,0,0,0,0", "Out-of-range number in game description"},
        {"3", "99999999999999999999,0,0,0,0,0,0,0,0", "Out-of-range number in game description"},
        {"3", "0*R,0,0,0,0,0,0,0,0", "Double flag * in non-kropki game description"},
        {"3k", "0**R,0*L,0,0,0,0,0,0,0", "Multiple * double flag in kropki game description"},
        {"3k", "0*R,0,0,0,0,0,0,0,0", "Double flags contradicting each other"},
        {"3k", "0*U,0,0,0,0,0,0,0,0", "Flags go off grid"},
        {"3", "0L,0,0,0,0,0,0,0,0", "Flags go off grid"},
        {"3", "0,0,0,0,0,0,0,0,0D", "Flags go off grid"},
        {"3", "0R,0L,0,0,0,0,0,0,0", "Flags contradicting each other"},
        {"3a", "0R,0,0,0,0,0,0,0,0", "Flags contradicting each other"},
        {"3k", "0D,0,0,0,0,0,0,0,0", "Flags contradicting each other"},
    };
    for (auto &c : cases) {
        params_ptr p(c.params);
        EXPECT_EQ(check_text(ops.desc_check(p.p, c.desc)), c.error) << c.params << ":" << c.desc;
    }
}

TEST(UnequalDesc, ReadsDigitsRunsAndClues) {
    // A run of letters skips cells; the final comma may be left out.
    game g("3k", "1*R,2*LD,b3U,0,0R,0L,0");
    EXPECT_EQ(g.digit(0, 0), 1);
    EXPECT_EQ(g.digit(1, 0), 2);
    EXPECT_EQ(g.digit(2, 0), 0);
    EXPECT_EQ(g.digit(1, 1), 3);
    EXPECT_EQ(g.flags(0, 0), UNEQUAL_GIVEN | UNEQUAL_DOUBLE_RIGHT);
    EXPECT_EQ(g.flags(1, 0), UNEQUAL_GIVEN | UNEQUAL_DOUBLE_LEFT | UNEQUAL_MARK_DOWN);
    EXPECT_EQ(g.flags(1, 1), UNEQUAL_GIVEN | UNEQUAL_MARK_UP);
    EXPECT_EQ(g.flags(0, 1), 0);
    EXPECT_EQ(g.flags(0, 2), UNEQUAL_MARK_RIGHT);
    EXPECT_EQ(g.flags(1, 2), UNEQUAL_MARK_LEFT);
    EXPECT_EQ(ops.outcome(g.s), 0);
}

TEST(UnequalMoves, RefusedMoves) {
    game g("3", "1R,0,0,0,0,0,0,0,0,");
    const char *refused[] = {
        "", "X", "R", "R0,0", "R0,0,", "R3,0,1", "R0,3,1", "R-1,0,1", "R0,0,4", "R0,0,-1",
        "R99999999999,0,1", "P0,0,4", "P0 0 1", "Rx,0,1",
        // A solution needs one digit 1 .. 3 for each cell and nothing more.
        "S", "S12312312", "S1231231230", "S123123123 ", "S12312312a", "S1231231234",
        // Flag toggles: computed bits, the given bit, signs off the grid or
        // black circles outside Kropki mode are not for moves to set.
        "F0,0,32", "F0,0,64", "F0,0,1", "F0,0,2", "F0,0,16", "F2,0,4", "F1,2,8",
        "F0,0,16384", "F0,0,1048576", "F3,0,4", "F0,0,-1"};
    for (const char *m : refused) EXPECT_EQ(ops.move_apply(g.s, m), nullptr) << m;

    game k("3k", "0,0,0,0,0,0,0,0,0,");
    EXPECT_EQ(ops.move_apply(k.s, "F0,0,16384"), nullptr);  // up from the top row
    puzzle_state *t = ops.move_apply(k.s, "F1,1,32772");  // right mark and right double
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(U(t)->flags[4], UNEQUAL_MARK_RIGHT | UNEQUAL_DOUBLE_RIGHT);
    ops.state_free(t);
}

TEST(UnequalMoves, DigitsPencilMarksAndSolutions) {
    game g("3", "3R,0,0,0,0,0,0,0,0,");
    g.play("P1,0,2");
    g.play("P1,0,3");
    EXPECT_TRUE(g.pencil(1, 0, 2));
    EXPECT_TRUE(g.pencil(1, 0, 3));
    g.play("P1,0,3");
    EXPECT_FALSE(g.pencil(1, 0, 3));
    g.play("R1,0,3");
    EXPECT_EQ(g.digit(1, 0), 3);
    EXPECT_TRUE(g.pencil(1, 0, 2));  // kept under the digit
    g.play("R1,0,3");                // the same digit again clears it
    EXPECT_EQ(g.digit(1, 0), 0);
    g.play("R1,0,2");
    g.play("R1,0,0");  // clears the digit...
    EXPECT_EQ(g.digit(1, 0), 0);
    EXPECT_TRUE(g.pencil(1, 0, 2));
    g.play("P1,0,0");  // ...and on an empty cell the pencil marks
    EXPECT_FALSE(g.pencil(1, 0, 2));
    g.play("M");
    for (int n = 1; n <= 3; n++) EXPECT_TRUE(g.pencil(2, 2, n));

    // A solve move completes and marks the game; the next digit clears the mark.
    g.play("S312123231");
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_TRUE(g.st()->cheated);
    g.play("R2,2,2");
    EXPECT_FALSE(g.st()->cheated);
    EXPECT_EQ(ops.outcome(g.s), 0);
    EXPECT_TRUE(g.flags(2, 2) & UNEQUAL_CLASH);
    g.play("R2,2,1");
    EXPECT_EQ(ops.outcome(g.s), 1);  // completed by hand
    // A "solution" that breaks a rule marks the game as solved by the solver
    // but does not complete it.
    g.play("S132213321");
    EXPECT_TRUE(g.st()->cheated);
    EXPECT_EQ(ops.outcome(g.s), 0);
    EXPECT_TRUE(g.flags(0, 0) & UNEQUAL_ERROR_RIGHT);  // 2 is not greater than 1
}

TEST(UnequalCheck, ClashesAndBrokenClues) {
    struct {
        const char *params, *desc, *moves;
        int x, y, bits;  // flags expected at (x, y) besides the clues
        int outcome;
    } cases[] = {
        // Unequal: a sign wants the greater digit on its own cell.
        {"3", "0R,0,0,0,0,0,0,0,0,", "R0,0,1;R1,0,2", 0, 0, UNEQUAL_ERROR_RIGHT, 0},
        {"3", "0R,0,0,0,0,0,0,0,0,", "R0,0,2;R1,0,1", 0, 0, 0, 0},
        {"3", "0,0,0,0,0,0,0,0,0,", "R0,0,2;R2,0,2", 0, 0, UNEQUAL_CLASH, 0},
        // Adjacent: a bar wants a difference of one, no bar any other.
        {"3a", "0R,0L,0,0,0,0,0,0,0,", "R0,0,1;R1,0,3", 0, 0, UNEQUAL_ERROR_RIGHT, 0},
        {"3a", "0,0,0,0,0,0,0,0,0,", "R0,0,1;R0,1,2", 0, 0, UNEQUAL_ERROR_DOWN, 0},
        {"3a", "0,0,0,0,0,0,0,0,0,", "R0,0,1;R0,1,3", 0, 1, 0, 0},
        // Kropki: black needs one digit twice the other, white a difference
        // of one, none neither.
        {"4k", "0*R,0*L,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "R0,0,3;R1,0,4", 1, 0, UNEQUAL_ERROR_LEFT, 0},
        {"4k", "0*R,0*L,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "R0,0,2;R1,0,1", 1, 0, 0, 0},
        {"4k", "0R,0L,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "R0,0,2;R1,0,4", 0, 0, UNEQUAL_ERROR_RIGHT, 0},
        {"4k", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "R0,0,2;R1,0,4", 0, 0, UNEQUAL_ERROR_RIGHT, 0},
        {"4k", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "R0,0,1;R1,0,4", 0, 0, 0, 0},
        // A full grid that keeps every rule is complete.
        {"3", "0R,0,0,0,0,0,0,0,0,", "S213132321", 0, 0, 0, 1},
    };
    for (auto &c : cases) {
        game g(c.params, c.desc);
        std::string moves = c.moves;
        size_t at = 0;
        while (at <= moves.size()) {
            size_t semi = moves.find(';', at);
            if (semi == std::string::npos) semi = moves.size();
            g.play(moves.substr(at, semi - at).c_str());
            at = semi + 1;
        }
        const int clue_bits = UNEQUAL_GIVEN | 0x1e | 0x3c000;
        EXPECT_EQ(g.flags(c.x, c.y) & ~clue_bits, c.bits) << c.params << ":" << c.desc << " " << c.moves;
        EXPECT_EQ(ops.outcome(g.s), c.outcome) << c.params << ":" << c.desc << " " << c.moves;
    }
}

TEST(UnequalSolver, SolvesRefusesAndStaysInsideTheGrid) {
    // A generated game is solved to its own solution, with and without aux.
    std::string aux;
    std::string desc = generate("6dx", "solver", &aux);
    game g("6dx", desc.c_str());
    const char *err = nullptr;
    EXPECT_EQ(take(ops.solve_move(g.s, g.s, nullptr, &err)), aux);
    EXPECT_EQ(take(ops.solve_move(g.s, g.s, aux.c_str(), &err)), aux);
    // An aux text that is no solution of this game is not trusted.
    std::string wrong = "S" + std::string(36, '1');
    EXPECT_EQ(take(ops.solve_move(g.s, g.s, wrong.c_str(), &err)), aux);
    EXPECT_EQ(take(ops.solve_move(g.s, g.s, "S1", &err)), aux);

    // Givens that admit no solution.
    game bad("3", "1,1,0,0,0,0,0,0,0,");
    err = nullptr;
    EXPECT_EQ(ops.solve_move(bad.s, bad.s, nullptr, &err), nullptr);
    EXPECT_EQ(err, nullptr);

    // Levels: singles alone, then the sign deductions of Easy.
    game easy("3", "0R,0R,0,0,0,0,0,0,0,");
    unequal_state *t = Umut(ops.state_copy(easy.s));
    EXPECT_EQ(unequal_solve(t, UNEQUAL_DIFF_TRIVIAL), 0);
    EXPECT_EQ(unequal_solve(t, UNEQUAL_DIFF_EASY), 0);
    EXPECT_EQ(t->digits[0], 3);  // 3 > 2 > 1 along the top row
    EXPECT_EQ(t->digits[2], 1);
    EXPECT_EQ(unequal_solve(t, UNEQUAL_DIFF_RECURSIVE), 2);  // the rows below can swap
    ops.state_free(reinterpret_cast<puzzle_state *>(t));

    // A sign toward outside the grid (one no description or move can make)
    // gives the solver nothing to look at there.
    game edge("3", "0,0,0,0,0,0,0,0,0,");
    unequal_state *e = Umut(ops.state_copy(edge.s));
    for (int k = 0; k < 3; k++) {
        e->flags[k] |= UNEQUAL_MARK_UP;
        e->flags[6 + k] |= UNEQUAL_MARK_DOWN;
        e->flags[3 * k] |= UNEQUAL_MARK_LEFT;
        e->flags[3 * k + 2] |= UNEQUAL_MARK_RIGHT;
    }
    e->digits[4] = 1;
    EXPECT_EQ(unequal_solve(e, UNEQUAL_DIFF_RECURSIVE), 2);
    EXPECT_EQ(e->digits[4], 1);
    ops.state_free(reinterpret_cast<puzzle_state *>(e));

    // The hint fills in candidates even when it places nothing.
    game hint("4", "0R,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
    hint.play("H");
    EXPECT_EQ(hint.digit(0, 0), 0);
    EXPECT_FALSE(hint.pencil(0, 0, 1));
    EXPECT_TRUE(hint.pencil(0, 0, 2));
    EXPECT_FALSE(hint.pencil(1, 0, 4));
    EXPECT_TRUE(hint.pencil(1, 0, 3));
}

// Random clues around random squares, some of them contradicting each
// other: the solve move (which counts solutions first) gives exactly what a
// guessing solve of the givens gives, in every mode.
TEST(UnequalSolver, SolveMoveAgreesWithGuessingSolve) {
    int outcomes[3] = {0, 0, 0};
    for (int mode = 0; mode < 3; mode++)
        for (int o = 3; o <= 5; o++)
            for (int seed = 0; seed < 40; seed++) {
                std::string text = std::to_string(o) + "/" + std::to_string(mode) + "/" + std::to_string(seed);
                rng *r = rng_new(text.data(), static_cast<int>(text.size()));
                std::string params = std::to_string(o) + (mode == 1 ? "a" : mode == 2 ? "k" : "");
                std::string empty;
                for (int i = 0; i < o * o; i++) empty += "0,";
                game g(params.c_str(), empty.c_str());
                unequal_state *s = Umut(g.s);
                // A random latin square by shifted rows and shuffled digits.
                std::vector<int> perm(o);
                for (int i = 0; i < o; i++) perm[i] = i + 1;
                shuffle_array(perm.data(), o, sizeof(int), r);
                auto sq = [&](int x, int y) { return perm[(x + y) % o]; };
                const int keep = rng_below(r, 40);
                for (int y = 0; y < o; y++)
                    for (int x = 0; x < o; x++) {
                        int i = y * o + x;
                        if (rng_below(r, 100) < keep) {
                            s->digits[i] = static_cast<unsigned char>(rng_below(r, 12) ? sq(x, y) : 1 + rng_below(r, o));
                            s->flags[i] |= UNEQUAL_GIVEN;
                        }
                        for (int d = 1; d <= 2; d++) {  // right, down
                            int nx = x + (d == 1), ny = y + (d == 2);
                            if (nx >= o || ny >= o) continue;
                            int a = sq(x, y), b = sq(nx, ny), j = ny * o + nx;
                            int here = d == 1 ? UNEQUAL_MARK_RIGHT : UNEQUAL_MARK_DOWN;
                            int there = d == 1 ? UNEQUAL_MARK_LEFT : UNEQUAL_MARK_UP;
                            bool lie = rng_below(r, 15) == 0;
                            if (mode == UNEQUAL_MODE_UNEQUAL) {
                                if (rng_below(r, 3)) continue;
                                if ((a > b) != lie) s->flags[i] |= here;
                                else s->flags[j] |= there;
                                continue;
                            }
                            bool one = a - b == 1 || b - a == 1, dbl = a == 2 * b || b == 2 * a;
                            if (mode == UNEQUAL_MODE_KROPKI && (dbl != lie)) {
                                s->flags[i] |= here << 13;
                                s->flags[j] |= there << 13;
                            } else if (one != lie) {
                                s->flags[i] |= here;
                                s->flags[j] |= there;
                            }
                        }
                    }
                unequal_state *t = Umut(ops.state_copy(g.s));
                const int res = unequal_solve(t, UNEQUAL_DIFF_RECURSIVE);
                outcomes[res < 0 ? 0 : res == 1 ? 1 : 2]++;
                std::string want = "(null)";
                if (res > 0) {
                    want = "S";
                    for (int i = 0; i < o * o; i++) want += static_cast<char>('0' + t->digits[i]);
                }
                const char *err = nullptr;
                EXPECT_EQ(take(ops.solve_move(g.s, g.s, nullptr, &err)), want) << params << " " << text;
                ops.state_free(reinterpret_cast<puzzle_state *>(t));
                rng_free(r);
            }
    EXPECT_GT(outcomes[0], 20);
    EXPECT_GT(outcomes[1], 20);
    EXPECT_GT(outcomes[2], 20);
}

TEST(UnequalGenerate, FixedSeedsGiveFixedGames) {
    struct {
        const char *params, *seed, *desc, *aux;
    } cases[] = {
        {"4de", "tessivane", "0,0,0,0,0R,0,0D,0U,0,0,0,0L,0R,0,0,0U,", "S2341413214233214"},
        {"5adk", "tessivane",
         "0R,0L,5,0R,0DL,0RD,0DL,0R,0L,0U,0UR,0URL,0RL,0L,1,0RD,0L,0R,0RL,0DL,0U,0,0R,0L,0U,",
         "S1253434215234514512351342"},
        {"6kdx", "tessivane",
         "0D,0*R,0*D*L,0RD,0*DL,0,0U,0R,0*UL,0U*R,0*UD*L,0,0D,0,0*D,0*D,0UR,0L,0U,0*R*D,0*UR*L,"
         "0*UR*DL,0L,0,0*R,0*UD*L,0,0*URD,0L,0,1,0UR,0L,0UR,0L,0,",
         "S312564254631526143463215631452145326"},
        {"3dx", "tessivane", "0,0,0,0,0D,0U,0,0,0U,", "S321132213"},
        {"5dr", "tessivane", "0,0,0R,0D,0,0,0D,0,0,0U,0,0,0,0,1,0U,0L,0,0L,0D,0R,0,0,0,0,",
         "S1253434215234514512351342"},
        {"6adr", "7",
         "0D,0D,0R,0L,0,0,0U,0UR,0DL,0D,0R,0DL,0,1,0U,0UR,0DL,0U,0RD,0DL,0RD,0L,0U,0,0U,0U,0U,"
         "0R,0DL,0D,0,0R,0L,0,0U,0U,",
         nullptr},
        {"7kdr", "tessivane",
         "0,0,0,0RD,0*RL,0D*L,0,0,0*R,0R*D*L,0UL,0D,0UR,0DL,0,0RD,0*UDL,0,0U,0*D,0U,0R*D,0U*DL,"
         "0UR,0DL,0*D,0*U,0,0*UD,0*UR,0*DL,0UD,0*U*D,0,0D,0U,0RD,0*UL,0U,0*U,0RD,0UDL,0,0U,0,0,"
         "0R,0URL,0UL,",
         "S1572364412375673416253256417643527157641322617543"},
    };
    for (auto &c : cases) {
        std::string aux;
        EXPECT_EQ(generate(c.params, c.seed, &aux), c.desc) << c.params << "#" << c.seed;
        if (c.aux) {
            EXPECT_EQ(aux, c.aux) << c.params << "#" << c.seed;
        }
    }
}

// Every mode at every level: the game checks, its solution keeps every
// rule and its givens, and the solver alone finds that same solution.
TEST(UnequalGenerate, GamesAreUniqueAndMatchTheirSolution) {
    const char *sets[] = {"3dt", "4de", "4dr", "5dk", "5adx", "5kdr", "6adr", "6kdk", "7dr", "5kde"};
    for (const char *set : sets)
        for (const char *seed : {"a", "b", "c"}) {
            std::string aux;
            std::string desc = generate(set, seed, &aux);
            SCOPED_TRACE(std::string(set) + "#" + seed + " " + desc);
            game g(set, desc.c_str());
            puzzle_state *t = ops.move_apply(g.s, aux.c_str());
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(ops.outcome(t), 1);
            for (int i = 0; i < g.st()->order * g.st()->order; i++)
                if (g.st()->digits[i]) {
                    EXPECT_EQ(U(t)->digits[i], g.st()->digits[i]);
                }
            ops.state_free(t);
            const char *err = nullptr;
            EXPECT_EQ(take(ops.solve_move(g.s, g.s, nullptr, &err)), aux);
        }
}

namespace {

// The interface of one game, driven by input codes, and its view on a
// recording canvas; tiles of 32 pixels with gaps of 16.
struct ui_game : played_game {
    static const int T = 32, G = 16;
    ui_game(const char *params, const char *desc) : played_game(unequal, params, desc, T) {}
    void play(const char *move) { ASSERT_TRUE(played_game::play(move)) << move; }
    // The centre of cell (x, y).
    int cx(int x) const { return G + x * (T + G) + T / 2; }
    // The move text, "ui" or "null".
    std::string input(int x, int y, int button, bool alt = false) {
        const std::string m = played_game::input(x, y, button, alt);
        if (m == UI_UPDATE_TEXT) return "ui";
        if (m == "(null)") return "null";
        return m;
    }
    std::string at(int x, int y, int button, bool alt = false) {
        return input(cx(x), cx(y), button, alt);
    }
    std::string key(int k) { return input(0, 0, k); }
    bool drew(const std::string &op, const std::vector<int> &args) const {
        for (auto &c : drawn.rec.calls)
            if (c.op == op && c.args == args) return true;
        return false;
    }
};

}  // namespace

TEST(UnequalInput, DigitFirstAndCellFirst) {
    ui_game g("4", "2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
    // Digit first: a tap places it, a second tap clears, a drag places nothing.
    EXPECT_EQ(g.key('3'), "ui");
    EXPECT_TRUE(ops.key_lit(g.ui, '3'));
    EXPECT_EQ(g.at(1, 0, INPUT_PRESS_PRIMARY), "null");
    EXPECT_EQ(g.at(1, 0, INPUT_RELEASE_PRIMARY), "R1,0,3");
    g.play("R1,0,3");
    EXPECT_EQ(g.at(1, 0, INPUT_PRESS_PRIMARY), "null");
    EXPECT_EQ(g.at(1, 0, INPUT_RELEASE_PRIMARY), "R1,0,3");
    EXPECT_EQ(g.at(2, 0, INPUT_PRESS_PRIMARY), "null");
    EXPECT_EQ(g.at(2, 1, INPUT_DRAG_PRIMARY), "null");
    EXPECT_EQ(g.at(2, 1, INPUT_RELEASE_PRIMARY), "null");
    // With the alternate flag the press places at once, also just after a
    // drag; a long press
    // toggles the pencil mark; the given cell takes nothing.
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY, true), "R3,3,3");
    EXPECT_EQ(g.at(3, 2, INPUT_PRESS_SECONDARY), "P3,2,3");
    EXPECT_EQ(g.at(0, 0, INPUT_RELEASE_PRIMARY), "null");
    // The key again lets go; the clear key is selected as 0.
    EXPECT_EQ(g.key('3'), "ui");
    EXPECT_FALSE(ops.key_lit(g.ui, '3'));
    EXPECT_EQ(g.key(8), "ui");
    EXPECT_TRUE(ops.key_lit(g.ui, 8));
    EXPECT_EQ(g.key(8), "ui");
    EXPECT_FALSE(ops.key_lit(g.ui, 8));
    EXPECT_EQ(g.key('5'), "null");  // no such digit in a 4 x 4

    // Cell first: a tap highlights, a digit key fills and hides the highlight.
    EXPECT_EQ(g.at(2, 2, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(g.key('4'), "R2,2,4");
    EXPECT_EQ(g.key('4'), "ui");  // nothing highlighted now: selects 4
    EXPECT_EQ(g.key('4'), "ui");
    // A long press on an empty cell gives a pencil highlight for the keys.
    EXPECT_EQ(g.at(1, 2, INPUT_PRESS_SECONDARY), "ui");
    EXPECT_EQ(g.key('2'), "P1,2,2");
    EXPECT_EQ(g.key(8), "R1,2,0");
    EXPECT_EQ(g.at(1, 2, INPUT_PRESS_SECONDARY), "ui");  // the same again hides it
    EXPECT_EQ(g.key('2'), "ui");
    EXPECT_EQ(g.key('2'), "ui");
    // A long press on a filled cell hides any highlight and makes no move.
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(g.at(1, 0, INPUT_PRESS_SECONDARY), "ui");
    EXPECT_EQ(g.key('1'), "ui");
    EXPECT_EQ(g.key('1'), "ui");
    // Gaps, the margin and the other keys.
    EXPECT_EQ(g.input(g.cx(1) + 17, g.cx(1), INPUT_PRESS_PRIMARY), "null");
    EXPECT_EQ(g.input(3, 3, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(g.key('+'), "M");
    EXPECT_EQ(g.key('h'), "H");
    EXPECT_EQ(g.key('x'), "null");
    EXPECT_EQ(g.input(10000, -10000, INPUT_PRESS_SECONDARY), "ui");

    // Without a tile size nothing is a cell, and nothing divides by zero.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(5, 5, INPUT_PRESS_PRIMARY), "ui");
}

TEST(UnequalInput, PencilHighlightGoesWhenTheCellIsFilled) {
    ui_game g("4", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_SECONDARY), "ui");
    puzzle_state *t = ops.move_apply(g.s, "R1,1,2");
    ops.ui_after_change(g.ui, g.s, t);
    ops.state_free(t);
    EXPECT_EQ(g.key('3'), "ui");  // no highlight left: the key selects
    EXPECT_TRUE(ops.key_lit(g.ui, '3'));

    int n;
    params_ptr p("4");
    key_binding *keys = ops.key_list(p.p, &n);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(keys[0].button, '1');
    EXPECT_EQ(keys[3].button, '4');
    EXPECT_EQ(keys[4].button, 8);
    EXPECT_EQ(keys[5].button, '+');
    EXPECT_STREQ(keys[5].label, "Add");
    key_bindings_free(keys, n);
}

TEST(UnequalDraw, BrokenCluesAndRedrawOfChangedCells) {
    // Unequal: a broken sign turns white on a black box.
    ui_game u("3", "0R,0,0,0,0,0,0,0,0,");
    u.redraw();
    EXPECT_EQ(u.drawn.rec.count("polygon"), 9 + 1);  // nine cell outlines and one sign
    u.play("R0,0,1");
    u.play("R1,0,2");
    u.redraw();
    // Only the two changed cells are drawn again.
    EXPECT_EQ(u.drawn.rec.count("text"), 2);
    // Cell (0, 0) at (16, 16), T = 32, G = 16: q = 4, t = 5, h = 8.
    EXPECT_TRUE(u.drew("fill_rect", {48 + 4 - 5, 16 + 8 - 5, 8 + 10, 26, 8}));
    EXPECT_TRUE(u.drew("polygon", {48 + 5, 24, 48 + 5 + 8, 32, 48 + 5, 40, 0, 0}));

    // Adjacent: digits one apart without a bar show a hollow bar.
    ui_game a("3a", "0,0,0,0,0,0,0,0,0,");
    a.play("R0,0,1");
    a.play("R1,0,2");
    a.redraw();
    // g = 17, w = 4, o8 = 6, th = 1.
    EXPECT_TRUE(a.drew("fill_rect", {16 + 32 + 6, 16, 4, 32, 8}));
    EXPECT_TRUE(a.drew("fill_rect", {16 + 32 + 6 + 1, 17, 2, 30, 0}));

    // Kropki: a white circle is a black disc with a white middle.
    ui_game k("3k", "0R,0L,0,0,0,0,0,0,0,");
    k.redraw();
    EXPECT_TRUE(k.drew("circle", {16 + 32 + 8, 32, 4, 2, 2}));
    EXPECT_TRUE(k.drew("circle", {16 + 32 + 8, 32, 3, 0, 2}));
}

TEST(UnequalDraw, StatusOfSolvedGames) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    char ref[] = "3:3R,0,0,0,0,0,0,0,0,";
    option_item form[2] = {{"Game ID", OPT_TEXT, ref, 0}, {nullptr, OPT_END, nullptr, 0}};
    controller_new_game(c);  // a game reference needs a game for its parameters
    ASSERT_EQ(controller_apply_form(c, FORM_GAME_REF, form), nullptr);
    controller_new_game(c);
    ASSERT_STREQ(controller_desc(c), "3R,0,0,0,0,0,0,0,0,");
    int w = 400, h = 400;
    controller_fit_size(c, &w, &h, false);
    controller_redraw(c);
    EXPECT_STREQ(controller_last_status(c), "");
    ASSERT_EQ(controller_solve(c), nullptr);
    controller_redraw(c);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");
    controller_destroy(c);
}
