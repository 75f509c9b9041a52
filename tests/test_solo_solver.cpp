// Solo's solver: grids that need exactly each difficulty level and each
// killer level, contradictions, ambiguity, and the solve move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "puzzles/catalogue.h"
#include "puzzles/solo/solo.h"

namespace {

const puzzle_ops &ops = solo;

// A position straight from a description (the one-cell cages of a killer
// level 0 grid are well formed, though no game would list them).
struct position {
    puzzle_params *p;
    puzzle_state *s;
    position(const char *params, const std::string &desc) : p(ops.params_default()) {
        ops.params_parse(p, params);
        s = ops.state_create(nullptr, p, desc.c_str());
    }
    ~position() {
        ops.state_free(s);
        ops.params_free(p);
    }
    const solo_state *st() const { return solo_S(s); }

    // Solves the givens within the limits; the grid comes back in *out.
    solo_difficulty solve(int max_level, int max_klevel, std::vector<unsigned char> *out = nullptr) {
        const solo_state *t = st();
        std::vector<unsigned char> g(t->grid, t->grid + t->cr * t->cr);
        solo_difficulty d = {max_level, max_klevel, -1, -1};
        solo_solver(t->cr, t->blocks, t->cages, t->x, g.data(), t->sums, &d);
        if (out) *out = g;
        return d;
    }
};

struct level_case {
    const char *name;
    const char *params;
    const char *desc;
    int max_level, max_klevel;  // the limits it is graded with
    int level, klevel;          // what it needs
};

const level_case level_cases[] = {
    {"4x4 block singles", "2x2", "1_3f2e1a", 5, 3, 0, 0},
    {"block singles", "3x3", "b3_1d9_1c3_5a4_2a9a4_6c8c5i2_7c9_4j2c9a5b8_9j5_3a", 0, 3, 0, 0},
    {"singles", "3x3", "b3_1d9_1d5a4b9a4_6c8c5i2_7c9_4j2c9a5b8_9j5_3a", 1, 3, 1, 0},
    {"intersections", "3x3", "a7b1b3a1a9_3d8e5b1_2c3c7a6a4c2c3b9f8f5a7d4b1a6_4_2b", 2, 3, 2, 0},
    {"sets", "3x3", "b8_9b7c9d1_4b4_1_2b3_8a1m5_2e3_8d3b4d7_9_6a5a8a3c7b9c", 3, 3, 3, 0},
    {"forcing chains", "3x3", "c1b2b4a3d1d4_2_6b3_1d8a7e9a3d5_3d9e7b1b2d9c7a3c8", 4, 3, 4, 0},
    {"recursion", "3x3", "c1b2b4a3d1d4_2_6b3_1d8a7e9a3d5_3f9c7b1b2d9c7a3c8", 5, 3, 5, 0},
    {"X diagonals", "3x3x", "c9_8c5k1a6b7b5b1b4o4_6a8g9a8g7b4c2_1a", 4, 3, 4, 0},
    {"X recursion", "2x3x", "c4a5g1c2n6c", 5, 3, 5, 0},
    {"jigsaw", "9j",
     "b6_8a2k2_7_1k1c3_5d9a7e3e9a5a8b7a8d5c7g,abcacbc_b__bb_babab___b__aaifaa_b_dd___c_____b_a____"
     "__bcababea",
     4, 3, 4, 0},
    {"killer bounds", "2x3k",
     "zj,a_______________________a_a_aa_bbabacaaaa,6a6_5_14_5_4_14f10_8a9_8c3b10_5_12a7f", 0, 1, 0,
     1},
    {"killer combinations", "2x3k",
     "zj,aa__a___a_____________baab__a___a_aabaaaa,8a5a12_6_11_3a5c10c8_7_9_5_11_6f10a10d", 0, 2,
     0, 2},
    {"killer house sums", "2x3k",
     "zj,_a_a__a__a__a__________caaa_aa_b_a__aaaa_,11_6a9_8b4_12b5_6c11b7a8a8_4_9_8a10g", 0, 3, 0,
     3},
    {"killer recursion", "2x3k",
     "zj,a_a______a____a___a_aaaaa_ac__abaaaaaa,9a5_7a7_11_10a13_6f7_3_15b8c12b13f", 5, 3, 5, 3},
};

class SoloLevels : public ::testing::TestWithParam<level_case> {};

TEST_P(SoloLevels, NeedExactlyTheirLevel) {
    const level_case &c = GetParam();
    position pos(c.params, c.desc);
    std::vector<unsigned char> solved;
    solo_difficulty d = pos.solve(c.max_level, c.max_klevel, &solved);
    EXPECT_EQ(d.level, c.level);
    EXPECT_EQ(d.killer_level, c.klevel);

    // The grid it leaves is a solution of the givens.
    solo_state check = *pos.st();
    check.grid = solved.data();
    solo_check_complete(&check);
    EXPECT_TRUE(check.completed);
    for (int i = 0; i < pos.st()->cr * pos.st()->cr; i++)
        if (pos.st()->grid[i]) {
            EXPECT_EQ(solved[i], pos.st()->grid[i]);
        }

    // One level less and it is not solved.
    if (c.level > 0) {
        EXPECT_EQ(pos.solve(c.level - 1, c.max_klevel).level, SOLO_DIFF_IMPOSSIBLE);
    }
    if (c.klevel > 0) {
        solo_difficulty less = pos.solve(c.max_level, c.klevel - 1);
        EXPECT_FALSE(less.level == c.level && less.killer_level == c.klevel);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, SoloLevels, ::testing::ValuesIn(level_cases),
                         [](const ::testing::TestParamInfo<level_case> &info) {
                             std::string n;
                             for (const char *p = info.param.name; *p; p++)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

const char solved9[] =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

std::string grid_desc(const std::string &digits) {
    std::vector<unsigned char> g;
    for (char ch : digits) g.push_back(static_cast<unsigned char>(ch == '.' ? 0 : ch - '0'));
    std::string out;
    solo_grid_encode(out, g.data(), static_cast<int>(g.size()));
    return out;
}

TEST(SoloSolver, FullGridsAndContradictions) {
    std::string full = solved9;
    position done("3x3", grid_desc(full));
    solo_difficulty d = done.solve(5, 3);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.killer_level, 0);

    // A clash in a row, a column, a block, and on a diagonal in X mode.
    struct clash {
        const char *params;
        int a, b;  // cells that get the same digit
    };
    const clash clashes[] = {{"3x3", 1, 7}, {"3x3", 9, 72}, {"3x3", 0, 20}, {"3x3x", 0, 80}};
    for (const clash &c : clashes) {
        std::string g(81, '.');
        g[c.a] = g[c.b] = '4';
        position pos(c.params, grid_desc(g));
        EXPECT_EQ(pos.solve(5, 3).level, SOLO_DIFF_IMPOSSIBLE) << c.a << " " << c.b;
    }
}

TEST(SoloSolver, EmptyGridIsAmbiguous) {
    position empty("3x3", "zzzc");
    EXPECT_EQ(empty.solve(5, 3).level, SOLO_DIFF_AMBIGUOUS);
    EXPECT_EQ(empty.solve(4, 3).level, SOLO_DIFF_IMPOSSIBLE);
    // With one digit missing the grid is unique and needs nothing hard.
    std::string two = solved9;
    two[40] = '.';
    position one("3x3", grid_desc(two));
    std::vector<unsigned char> out;
    EXPECT_EQ(one.solve(5, 3, &out).level, 0);
    EXPECT_EQ(out[40], solved9[40] - '0');
}

TEST(SoloSolver, CageBookkeepingFinishesCages) {
    // A 4 x 4 grid in cages of two along the rows, the first cell of each
    // given: the cages give the rest at level 0; without them the givens
    // are not enough at that level.
    const char *digits = "1234341221434321";
    std::vector<int> which(16), sums(16, 0);
    for (int i = 0; i < 16; i++) which[i] = i & ~1;
    for (int i = 0; i < 16; i++) sums[which[i]] += digits[i] - '0';
    solo_blocks *b = solo_blocks_new(2, 2, 16, 16, 16);
    for (int i = 0; i < 16; i++) b->whichblock[i] = which[i];
    std::string cages, sum_text, givens;
    solo_edges_encode(cages, b, 4);
    solo_blocks_free(b);
    solo_grid_encode(sum_text, sums.data(), 16);
    std::string g;
    for (int i = 0; i < 16; i++) g += i % 2 ? '.' : digits[i];
    givens = grid_desc(g);
    position killer("2x2k", givens + "," + cages + "," + sum_text);
    solo_difficulty d = killer.solve(0, 0);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.killer_level, 0);
    position plain("2x2", givens);
    EXPECT_EQ(plain.solve(0, 0).level, SOLO_DIFF_IMPOSSIBLE);
}

TEST(SoloSolver, TwoCellCageOfEighteenIsImpossible) {
    // Cages: pairs along the rows, the last three cells of each row together.
    std::vector<int> which(81);
    for (int i = 0; i < 81; i++) which[i] = (i / 9) * 9 + std::min((i % 9) / 2, 3) * 2;
    solo_blocks *b = solo_blocks_new(3, 3, 81, 81, 81);
    for (int i = 0; i < 81; i++) b->whichblock[i] = which[i];
    std::string cages;
    solo_edges_encode(cages, b, 9);
    solo_blocks_free(b);
    std::vector<int> sums(81, 0);
    for (int i = 0; i < 81; i++) sums[which[i]] += solved9[i] - '0';
    auto desc = [&](int first) {
        std::vector<int> s = sums;
        s[0] = first;
        std::string t;
        solo_grid_encode(t, s.data(), 81);
        return "zzzc," + cages + "," + t;
    };
    position fine("3x3k", desc(sums[0]));
    position eighteen("3x3k", desc(18));
    EXPECT_NE(fine.solve(5, 3).level, SOLO_DIFF_IMPOSSIBLE);
    EXPECT_EQ(eighteen.solve(5, 3).level, SOLO_DIFF_IMPOSSIBLE);
    EXPECT_EQ(eighteen.solve(0, 2).level, SOLO_DIFF_IMPOSSIBLE);
}

TEST(SoloSolver, SolveMoveMessagesAndHints) {
    const char *err = nullptr;
    position empty("3x3", "zzzc");
    EXPECT_EQ(ops.solve_move(empty.s, empty.s, nullptr, &err), nullptr);
    EXPECT_STREQ(err, "Multiple solutions exist for this puzzle");

    std::string clash(81, '.');
    clash[0] = clash[1] = '1';
    position bad("3x3", grid_desc(clash));
    err = nullptr;
    EXPECT_EQ(ops.solve_move(bad.s, bad.s, nullptr, &err), nullptr);
    EXPECT_STREQ(err, "No solution exists for this puzzle");

    position game("3x3", level_cases[2].desc);
    std::vector<unsigned char> g;
    ASSERT_EQ(game.solve(5, 3, &g).level, 1);
    char *right = solo_solution_text(g.data(), 81);
    char *m = ops.solve_move(game.s, game.s, nullptr, &err);
    EXPECT_STREQ(m, right);
    safe_free(m);

    // A hint that solves the givens is used as it is; one that does not,
    // or that breaks off, is not believed.
    std::string hint = std::string(right) + ",junk";
    m = ops.solve_move(game.s, game.s, hint.c_str(), &err);
    EXPECT_EQ(std::string(m), hint);
    safe_free(m);
    const int given = 2;  // "b3...": cell 2 holds a 3
    ASSERT_EQ(game.st()->grid[given], 3);
    g[given] = 4;
    char *wrong = solo_solution_text(g.data(), 81);
    for (const char *h : {static_cast<const char *>(wrong), "S1,2,3", "", "S", "x"}) {
        m = ops.solve_move(game.s, game.s, h, &err);
        EXPECT_STREQ(m, right) << h;
        safe_free(m);
    }
    safe_free(wrong);
    safe_free(right);
}

}  // namespace
