// Undead: parameters, descriptions, lines of sight and edge counts, moves;
// the solver's stages and its rating, against plain enumeration where it
// counts; the generator; input, drawing, and a game through the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/undead/undead.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = undead;

const undead_state *us(const puzzle_state *s) { return reinterpret_cast<const undead_state *>(s); }
const undead_params *up(const puzzle_params *p) { return reinterpret_cast<const undead_params *>(p); }

// Generated games, each rated exactly at its difficulty (seed 1).
const char EASY[] = "4,3,4,LLcReLbLa,1,0,4,2,2,4,1,3,3,2,2,1,0,3,0,2";
const char NORMAL[] = "5,4,2,LLcReLbLa,1,1,0,2,1,2,0,4,4,1,2,2,1,1,1,3";
const char TRICKY[] = "2,2,5,LbLaLdRLRbL,2,2,4,0,0,3,2,0,1,1,2,1,2,3,2,2";
const char HARD[] = "4,3,2,RaRRbLaRaRbRb,0,3,2,1,2,0,2,1,2,0,2,2,2,2,2,0";

// The kinds of a position's monsters as letters, '.' for undecided.
std::string kinds_of(const undead_state *s) {
    std::string out;
    for (int m = 0; m < s->common->monsters; m++) {
        const int g = s->guess[m];
        out += g == UNDEAD_GHOST ? 'G' : g == UNDEAD_VAMPIRE ? 'V' : g == UNDEAD_ZOMBIE ? 'Z' : '.';
    }
    return out;
}

// A move setting every monster's kind from letters.
std::string placing(const std::string &kinds) {
    std::string move;
    for (size_t m = 0; m < kinds.size(); m++) {
        if (!move.empty()) move += ';';
        move += kinds[m] + std::to_string(m);
    }
    return move;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(UndeadParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"5", "5x5dn", "5x5", nullptr},
        {"5x6dhS", "5x6dhS", "5x6", nullptr},
        {"4x4dq", "4x4dn", "4x4", nullptr},  // an unknown letter keeps Normal
        {"4x4dtS", "4x4dtS", "4x4", nullptr},
        {"4x4deS", "4x4deS", "4x4", nullptr},
        {"4x4d", "4x4dn", "4x4", nullptr},
        {"4x4S", "4x4dnS", "4x4", nullptr},
        {"7x8", "7x8dn", "7x8", "Grid is too big"},
        {"3x18", "3x18dn", "3x18", nullptr},
        {"2x9", "2x9dn", "2x9", "Width must be at least 3"},
        {"9x2", "9x2dn", "9x2", "Height must be at least 3"},
        // Sides whose product overflows 32 bits are still far too big.
        {"65536x65536", "65536x65536dn", "65536x65536", "Grid is too big"},
        {"99999999999x99999999999", "2147483647x2147483647dn", "2147483647x2147483647", "Grid is too big"},
        // The height after "x" is read from its digits only.
        {"-8", "-8x-8dn", "-8x-8", "Grid is too big"},
        {"-5x-20", "-5x-5dn", "-5x-5", "Width must be at least 3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.brief);
        const char *e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    puzzle_params *p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "4x4dtS");
    ops.params_free(p);
}

TEST(UndeadParams, PresetsAndSettingsForm) {
    const char *titles[] = {"4x4 Easy",  "4x4 Normal, strip clues", "4x4 Tricky, strip clues",
                            "4x4 Hard, strip clues", "5x5 Normal, strip clues", "5x5 Tricky, strip clues",
                            "5x5 Hard, strip clues", "7x7 Normal, strip clues", "7x7 Tricky, strip clues"};
    for (int i = 0; i < 9; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[3].name, "Strip clues");
        EXPECT_EQ(option_toggle(form[3]), up(p)->strip != 0);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), take_text(ops.params_format(p, true)));
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
        safe_free(title);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(9, &title, &p));
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(UndeadDesc, Check) {
    struct row {
        const char *params;
        std::string desc;
        const char *error;
    };
    const std::string clues12 = ",-,-,-,-,-,-,-,-,-,-,-,-";
    const std::string ok = "1,1,4,aRLbRc" + clues12;
    const std::string many(100000, 'z');
    const std::string long_grid = "1,1,4," + many + clues12;
    const row rows[] = {
        {"3x3", ok, nullptr},
        {"4x4", EASY, nullptr},
        {"3x3", "1,1,4,aRLbRc,1,2-,,-5,-,-,-,-,-,-,-,-", nullptr},  // digits and "-" in any mix
        {"3x3", "", "Faulty game description"},
        {"3x3", "1,1,", "Faulty game description"},
        {"3x3", "1,1", "Invalid character in number list"},
        {"3x3", "1;1,4,aRLbRc,-", "Invalid character in number list"},
        {"3x3", ("1,1,4,aRLbRX" + clues12), "Invalid character in grid specification"},
        {"3x3", ("1,1,4,aRLbR" + clues12), "Not enough data to fill grid"},
        {"3x3", ("1,1,4,aRLbRcL" + clues12), "Too much data to fill grid"},
        {"3x3", long_grid, "Too much data to fill grid"},
        {"3x3", ("1,1,3,aRLbRc" + clues12), "Monster numbers do not match grid spaces"},
        // A total larger than the grid, even with the sum made to match
        // through overflow, is refused.
        {"3x3", ("4294967297,1,4,aRLbRc" + clues12), "Monster numbers do not match grid spaces"},
        {"3x3", ("10,0,0,aRLbRc" + clues12), "Monster numbers do not match grid spaces"},
        {"3x3", "1,1,4,aRLbRc", "Not enough numbers given after grid specification"},
        {"3x3", "1,1,4,aRLbRc,-,-,-", "Not enough numbers given after grid specification"},
        {"3x3", "1,1,4,aRLbRc,-,-,-,-,-,-;-,-,-,-,-,-", "Invalid character in number list"},
        {"3x3", (ok + ",1"), "Unexpected additional data at end of game description"},
        {"2x3", ok, "Width must be at least 3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc.substr(0, 60));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc.c_str());
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(UndeadDesc, ReaderAndLinesOfSight) {
    // Given monsters are fixed; clues go to their edge squares.
    puzzle_game g(ops, "3x3", "1,1,4,GRLbRc,3,-,-,-,-,-,-,-,-,-,7,-");
    const undead_common *c = us(g.s)->common;
    EXPECT_EQ(c->monsters, 6);
    EXPECT_EQ(c->fixed[0], 1);
    EXPECT_EQ(c->fixed[1], 0);
    EXPECT_EQ(us(g.s)->guess[0], UNDEAD_GHOST);
    EXPECT_EQ(c->grid[1], 3);              // edge 0: (1, 0)
    EXPECT_EQ(c->grid[2 * 5 + 0], 7);      // edge 10: (0, 2)
    EXPECT_EQ(c->index[1 * 5 + 2], -1);    // the mirror at (2, 1)
    EXPECT_EQ(c->index[2 * 5 + 2], 2);
    EXPECT_EQ(c->path_count, 6);
    EXPECT_EQ(c->repeat_seen, 1);
    // Paths run from fewest distinct monsters to most, ties in edge order.
    for (int i = 1; i < c->path_count; i++) EXPECT_LE(c->paths[i - 1].distinct, c->paths[i].distinct);
    std::vector<int> ends;
    for (int i = 0; i < c->path_count; i++) {
        ends.push_back(c->paths[i].start_edge);
        ends.push_back(c->paths[i].end_edge);
    }
    std::sort(ends.begin(), ends.end());
    for (int e = 0; e < 12; e++) EXPECT_EQ(ends[static_cast<size_t>(e)], e);

    // Edge numbering and its reverse.
    for (int e = 0; e < 12; e++) {
        int x, y, dir;
        undead_edge_square(3, 3, e, &x, &y, &dir);
        EXPECT_EQ(undead_edge_at(3, 3, x, y), e);
    }
    EXPECT_EQ(undead_edge_at(3, 3, 0, 0), -1);
    EXPECT_EQ(undead_edge_at(3, 3, 4, 4), -1);
    EXPECT_EQ(undead_edge_at(3, 3, 2, 2), -1);
}

// The path between two edges.
const undead_path *path_between(const undead_common *c, int a, int b) {
    for (int i = 0; i < c->path_count; i++) {
        const undead_path &p = c->paths[i];
        if ((p.start_edge == a && p.end_edge == b) || (p.start_edge == b && p.end_edge == a)) return &p;
    }
    return nullptr;
}

TEST(UndeadLines, EdgeCounts) {
    struct row {
        const char *grid;   // 3 x 3 squares
        const char *kinds;  // per monster
        int edge, other;    // the two ends of one line
        int seen, seen_back;
    };
    const row rows[] = {
        // No mirror: ghosts are never seen, vampires and zombies always.
        {"i", "GGGVVVZZZ", 0, 8, 2, 2},
        {"i", "GGGVVVZZZ", 3, 11, 0, 0},
        {"i", "GGGVVVZZZ", 4, 10, 3, 3},
        // A line that starts at a mirror sees no vampires: from the top of
        // column 1 the "\" at (1, 1) turns it right along row 1.
        {"Lh", "ZGZZZZZZ", 0, 3, 2, 1},
        {"Lh", "VVZZZZZZ", 0, 3, 0, 2},
        // A monster passed twice through two mirrors counts twice: from the
        // left of row 2 the line passes monster 2 going right, turns up,
        // left and down at the three mirrors, and passes it again.
        {"aRLbRc", "GVZGGG", 10, 7, 4, 2},
        // A vampire passed twice is seen only on the pass before the
        // mirrors, from either end.
        {"aRLbRc", "ZGVZZZ", 10, 7, 2, 3},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.grid) + " " + r.kinds);
        const int monsters = static_cast<int>(std::strlen(r.kinds));
        const std::string desc = "0,0," + std::to_string(monsters) + "," + r.grid + ",-,-,-,-,-,-,-,-,-,-,-,-";
        puzzle_game g(ops, "3x3", desc.c_str());
        const undead_common *c = us(g.s)->common;
        const undead_path *p = path_between(c, r.edge, r.other);
        ASSERT_NE(p, nullptr);
        std::vector<int> sets;
        for (const char *k = r.kinds; *k; k++)
            sets.push_back(*k == 'G' ? UNDEAD_GHOST : *k == 'V' ? UNDEAD_VAMPIRE : UNDEAD_ZOMBIE);
        int a, b;
        undead_seen_counts(p, sets.data(), &a, &b);
        if (p->start_edge != r.edge) std::swap(a, b);
        EXPECT_EQ(a, r.seen);
        EXPECT_EQ(b, r.seen_back);

        // The same numbers as clues: met once every monster is placed, and
        // wrong by one.
        for (int delta : {0, 1}) {
            std::string clues;
            for (int e = 0; e < 12; e++)
                clues += "," + (e == r.edge ? std::to_string(r.seen + delta) : e == r.other ? std::to_string(r.seen_back) : std::string("-"));
            const std::string d2 = "0,0," + std::to_string(monsters) + "," + r.grid + clues;
            puzzle_game h(ops, "3x3", d2.c_str());
            ASSERT_TRUE(h.play(placing(r.kinds)));
            EXPECT_EQ(us(h.s)->clue_error[r.edge], delta) << delta;
            EXPECT_EQ(us(h.s)->clue_error[r.other], 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Moves

TEST(UndeadMoves, ItemsApplyOrRefuseTheWholeMove) {
    const std::string desc = "1,1,4,aRLbRc,1,-,-,2,-,-,-,-,-,-,-,-";
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"G0", true},     {"G0;V1;Z2", true}, {"S", true},       {"M", true},
        {"g1;v1;z1", true}, {"E3", true},    {"D1,0", true},     {"D4,1", true},
        {"", false},      {";", false},       {"G0;", false},    {"G6", false},
        {"G-1", false},   {"G", false},       {"G0x", false},    {"Q0", false},
        {"G0;Q", false},  {"D2,0", false},    {"D0,0", false},   {"D2,2", false},
        {"D9,9", false},  {"D-1,1", false},   {"D1", false},     {"G99999999999", false},
        {"S;G0;Z1", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        puzzle_game g(ops, "3x3", desc.c_str());
        ASSERT_TRUE(g.play("V0"));
        const std::string before = kinds_of(us(g.s));
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) {
            EXPECT_EQ(kinds_of(us(g.s)), before);
        }
    }
}

TEST(UndeadMoves, KindsPencilsMarksAndChecks) {
    puzzle_game g(ops, "3x3", "1,1,4,aRLbRc,1,-,-,2,-,-,-,-,-,-,-,-");
    ASSERT_TRUE(g.play("G3;G3"));
    EXPECT_EQ(us(g.s)->guess[3], UNDEAD_ANY);
    ASSERT_TRUE(g.play("S;G3;G3"));
    EXPECT_EQ(us(g.s)->guess[3], UNDEAD_GHOST);
    EXPECT_EQ(us(g.s)->cheated, 1);
    ASSERT_TRUE(g.play("v5;z5"));
    EXPECT_EQ(us(g.s)->pencil[5], UNDEAD_VAMPIRE | UNDEAD_ZOMBIE);
    EXPECT_EQ(us(g.s)->cheated, 0);
    ASSERT_TRUE(g.play("E5"));
    EXPECT_EQ(us(g.s)->pencil[5], 0);
    ASSERT_TRUE(g.play("g5;Z5;E5"));
    EXPECT_EQ(us(g.s)->guess[5], UNDEAD_ANY);
    EXPECT_EQ(us(g.s)->pencil[5], UNDEAD_GHOST);  // a decided monster keeps its marks
    ASSERT_TRUE(g.play("M"));
    EXPECT_EQ(us(g.s)->pencil[0], UNDEAD_ANY);
    EXPECT_EQ(us(g.s)->pencil[3], 0);  // the ghost is decided
    ASSERT_TRUE(g.play("D1,0"));
    EXPECT_EQ(us(g.s)->clue_done[0], 1);
    ASSERT_TRUE(g.play("D1,0"));
    EXPECT_EQ(us(g.s)->clue_done[0], 0);

    // One vampire too many on a full grid: the count is marked and the grid
    // is not solved, though every edge number (none here) holds.
    puzzle_game h(ops, "3x3", "1,1,4,aRLbRc,-,-,-,-,-,-,-,-,-,-,-,-");
    ASSERT_TRUE(h.play(placing("GVZZZZ")));
    EXPECT_EQ(ops.outcome(h.s), 1);
    puzzle_game over(ops, "3x3", "1,1,4,aRLbRc,-,-,-,-,-,-,-,-,-,-,-,-");
    ASSERT_TRUE(over.play(placing("GVVZZZ")));
    EXPECT_EQ(us(over.s)->count_error[1], 1);
    EXPECT_EQ(us(over.s)->count_error[2], 1);
    EXPECT_EQ(us(over.s)->count_error[0], 0);
    EXPECT_EQ(ops.outcome(over.s), 0);
    // Before the grid is full only an excess is marked.
    ASSERT_TRUE(over.play("E5"));
    EXPECT_EQ(us(over.s)->count_error[1], 1);
    EXPECT_EQ(us(over.s)->count_error[2], 0);
}

// ---------------------------------------------------------------------------
// Solver

TEST(UndeadSolver, CombinationsRunLikeAnOdometer) {
    const int sets[2] = {UNDEAD_GHOST | UNDEAD_VAMPIRE, UNDEAD_ANY};
    int list[2] = {start_guesses[sets[0]], start_guesses[sets[1]]};
    std::vector<std::pair<int, int>> seen{{list[0], list[1]}};
    while (undead_next_combo(list, sets, 2)) seen.emplace_back(list[0], list[1]);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}, {2, 4}}));
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(std::vector<int>(start_guesses, start_guesses + 8), (std::vector<int>{0, 1, 2, 1, 4, 1, 2, 1}));
}

int rate_at(const puzzle_state *s, int diff, undead_solver *r) {
    r->difficulty = diff;
    r->budget = 0;
    undead_solve(us(s), r);
    return undead_rate(us(s), r);
}

TEST(UndeadSolver, RatingsOfEachKind) {
    struct row {
        const char *params, *desc;
        int diff, rating;
    };
    const row rows[] = {
        {"4x4", EASY, 0, 0},
        {"4x4", NORMAL, 1, 1},
        {"4x4", TRICKY, 2, 2},
        {"4x4", TRICKY, 3, 2},
        // A Normal solve never counts: the game that needs it is beyond it.
        {"4x4", TRICKY, 1, 1000},
        {"4x4", HARD, 3, 3},
        {"4x4", HARD, 2, 1000},
        // An edge number no line can show makes it inconsistent.
        {"4x4", "4,3,4,LLcReLbLa,9,0,4,2,2,4,1,3,3,2,2,1,0,3,0,2", 3, 1000},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc) + " at " + std::to_string(r.diff));
        puzzle_game g(ops, r.params, r.desc);
        undead_solver s;
        EXPECT_EQ(rate_at(g.s, r.diff, &s), r.rating);
    }
    // A grid with a line through one monster twice: every line allows
    // only one assignment, but the rating is 1000.
    puzzle_game g(ops, "3x3", "0,0,6,aRLbRc,-,-,-,-,-,-,-,-,-,-,-,-");
    undead_solver s;
    EXPECT_EQ(rate_at(g.s, 3, &s), 1000);
    EXPECT_TRUE(s.solved_by_paths);
    EXPECT_EQ(us(g.s)->common->repeat_seen, 1);
}

TEST(UndeadSolver, StagesAndTheirLimits) {
    // With no vampire in all, one pass takes the vampire from every
    // monster on a line.
    {
        puzzle_game g(ops, "3x3", "5,0,4,i,-,-,-,-,-,-,-,-,-,-,-,-");
        undead_solver r;
        r.difficulty = 3;
        r.budget = 0;
        r.kinds.assign(9, UNDEAD_ANY);
        r.stats.assign(6 * 3, undead_path_stats{{1000, 1000, 1000}, {0, 0, 0}});
        r.work = 0;
        r.exhausted = 0;
        undead_path_pass(us(g.s), &r);
        for (int k : r.kinds) EXPECT_EQ(k, UNDEAD_GHOST | UNDEAD_ZOMBIE);
    }
    // Thirteen monsters left undecided are not searched.
    {
        puzzle_game g(ops, "4x4", "5,4,4,LaLaLk,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-");
        undead_solver r;
        EXPECT_EQ(rate_at(g.s, 3, &r), 1000);
        EXPECT_EQ(r.undecided, 13);
        EXPECT_EQ(r.solved_by_search, 0);
    }
    // Nine positions for one ghost: the search finds two assignments and
    // fails, with the first one left in the sets.
    {
        puzzle_game g(ops, "3x3", "1,0,8,i,-,-,-,-,-,-,-,-,-,-,-,-");
        undead_solver r;
        EXPECT_EQ(rate_at(g.s, 3, &r), 1000);
        EXPECT_EQ(r.undecided, 9);
        EXPECT_EQ(r.kinds[0], UNDEAD_GHOST);
        for (int m = 1; m < 9; m++) EXPECT_EQ(r.kinds[static_cast<size_t>(m)], UNDEAD_ZOMBIE);
    }
}

// The path pass as the rule states it: every combination of each line's
// monsters weighed in turn.
void reference_pass(const undead_state *s, std::vector<int> &sets, std::vector<undead_path_stats> &stats) {
    const undead_common *c = s->common;
    for (int pi = 0; pi < c->path_count; pi++) {
        const undead_path &p = c->paths[pi];
        const int d = p.distinct;
        if (d == 0) continue;
        std::vector<int> own(static_cast<size_t>(d)), list(static_cast<size_t>(d)), collected(static_cast<size_t>(d), 0);
        bool any = true;
        for (int i = 0; i < d; i++) {
            own[static_cast<size_t>(i)] = sets[static_cast<size_t>(p.seen[i])];
            list[static_cast<size_t>(i)] = start_guesses[own[static_cast<size_t>(i)]];
            any &= own[static_cast<size_t>(i)] != 0;
        }
        while (any) {
            std::vector<int> copy = sets;
            for (int i = 0; i < d; i++) copy[static_cast<size_t>(p.seen[i])] = list[static_cast<size_t>(i)];
            if (undead_counts_fit(c, copy.data()) && undead_path_fits(copy.data(), &p)) {
                for (int i = 0; i < d; i++) collected[static_cast<size_t>(i)] |= list[static_cast<size_t>(i)];
                for (int slot = 0; slot < 3; slot++) {
                    const int kind = 1 << slot;
                    int count[3] = {0, 0, 0};
                    for (int j = 0; j < p.length; j++) {
                        const int m = p.steps[j];
                        if (m < 0 || copy[static_cast<size_t>(m)] != kind) continue;
                        const int seg = p.first_mirror < 0 || j < p.first_mirror ? 0
                                        : p.first_mirror == p.last_mirror || j < p.last_mirror ? 1 : 2;
                        count[seg]++;
                    }
                    undead_path_stats &st = stats[static_cast<size_t>(pi * 3 + slot)];
                    for (int seg = 0; seg < 3; seg++) {
                        st.lowest[seg] = std::min(st.lowest[seg], count[seg]);
                        st.highest[seg] = std::max(st.highest[seg], count[seg]);
                    }
                }
            }
            any = undead_next_combo(list.data(), own.data(), d);
        }
        for (int i = 0; i < d; i++) sets[static_cast<size_t>(p.seen[i])] &= collected[static_cast<size_t>(i)];
    }
}

TEST(UndeadSolver, PathPassAgreesWithEnumeration) {
    rng *r = rng_new("passes", 6);
    for (const char *params : {"4x4de", "5x5dh", "7x7dn", "6x8dt"}) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed);
            puzzle_game g(ops, params, desc.c_str());
            const undead_common *c = us(g.s)->common;
            for (int round = 0; round < 12; round++) {
                // Random sets, and some clues taken away.
                std::vector<int> sets(static_cast<size_t>(c->monsters));
                for (int &k : sets) k = round % 3 == 0 ? UNDEAD_ANY : rng_below(r, 7) + 1;
                std::vector<std::pair<int *, int>> taken;
                for (int i = 0; i < c->path_count; i++)
                    for (int *clue : {&c->paths[i].start_clue, &c->paths[i].end_clue})
                        if (rng_below(r, 3) == 0) {
                            taken.emplace_back(clue, *clue);
                            *clue = -1;
                        }
                std::vector<undead_path_stats> stats(static_cast<size_t>(c->path_count) * 3);
                for (int i = 0; i < c->path_count; i++)
                    for (int slot = 0; slot < 3; slot++)
                        for (int seg = 0; seg < 3; seg++) {
                            stats[static_cast<size_t>(i * 3 + slot)].lowest[seg] = c->paths[i].distinct ? 1000 : 0;
                            stats[static_cast<size_t>(i * 3 + slot)].highest[seg] = 0;
                        }
                undead_solver s;
                s.difficulty = 3;
                s.budget = 0;
                s.work = 0;
                s.exhausted = 0;
                s.kinds = sets;
                s.stats = stats;
                undead_path_pass(us(g.s), &s);
                std::vector<int> want = sets;
                reference_pass(us(g.s), want, stats);
                ASSERT_EQ(s.kinds, want) << "round " << round;
                for (size_t t = 0; t < stats.size(); t++)
                    for (int seg = 0; seg < 3; seg++) {
                        ASSERT_EQ(s.stats[t].lowest[seg], stats[t].lowest[seg]) << t;
                        ASSERT_EQ(s.stats[t].highest[seg], stats[t].highest[seg]) << t;
                    }
                for (auto &t : taken) *t.first = t.second;
            }
        }
    }
    rng_free(r);
}

TEST(UndeadSolver, SolveMoveIsBoundedAndReportsInconsistency) {
    const char *error = nullptr;
    {
        puzzle_game g(ops, "4x4", EASY);
        const std::string move = g.solve(&error);
        ASSERT_TRUE(g.play(move));
        EXPECT_EQ(ops.outcome(g.s), 1);
        EXPECT_EQ(us(g.s)->cheated, 1);
    }
    {
        puzzle_game g(ops, "4x4", "4,3,4,LLcReLbLa,9,0,4,2,2,4,1,3,3,2,2,1,0,3,0,2");
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Puzzle is inconsistent");
    }
    // A typed grid of long lines with many clues, consistent but beyond
    // what the solve may spend on it: it gives up within its bound.
    {
        const char desc[] = "10,14,12,zj,5,5,1,5,6,4,-,4,3,4,5,5,4,6,5,1,5,5,5,5,4,3,4,5";
        puzzle_game g(ops, "6x6", desc);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Puzzle is too large to solve");
        // The bound is one of work, well under a second here; the margin is
        // for the sanitizer build on a busy machine.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60.0);
    }
}

// ---------------------------------------------------------------------------
// Generator

// The pairs of clues of every combination over a path, by enumeration:
// those only one combination gives, in the order met.
std::vector<std::vector<int>> reference_unique(const undead_path *p, const std::vector<int> &sets) {
    const int d = p->distinct;
    std::vector<int> own(static_cast<size_t>(d)), list(static_cast<size_t>(d));
    for (int i = 0; i < d; i++) {
        own[static_cast<size_t>(i)] = sets[static_cast<size_t>(p->seen[i])];
        list[static_cast<size_t>(i)] = start_guesses[own[static_cast<size_t>(i)]];
    }
    std::map<std::pair<int, int>, int> times;
    std::vector<std::pair<std::pair<int, int>, std::vector<int>>> first;
    do {
        std::vector<int> copy = sets;
        for (int i = 0; i < d; i++) copy[static_cast<size_t>(p->seen[i])] = list[static_cast<size_t>(i)];
        int a, b;
        undead_seen_counts(p, copy.data(), &a, &b);
        if (times[{a, b}]++ == 0) first.emplace_back(std::make_pair(a, b), list);
    } while (undead_next_combo(list.data(), own.data(), d));
    std::vector<std::vector<int>> out;
    for (auto &f : first)
        if (times[f.first] == 1) out.push_back(f.second);
    return out;
}

TEST(UndeadGenerator, UniqueCluePairsAgreeWithEnumeration) {
    rng *r = rng_new("pairs", 5);
    for (const char *params : {"5x5dn", "7x7dn", "6x9dn", "4x13dt"}) {
        const std::string desc = generate_desc(ops, params, "1");
        puzzle_game g(ops, params, desc.c_str());
        const undead_common *c = us(g.s)->common;
        for (int round = 0; round < 10; round++) {
            std::vector<int> sets(static_cast<size_t>(c->monsters));
            for (int &k : sets) k = round == 0 ? UNDEAD_ANY : rng_below(r, 7) + 1;
            for (int i = 0; i < c->path_count; i++) {
                const undead_path *p = &c->paths[i];
                if (p->distinct == 0 || p->distinct > 11) continue;
                ASSERT_EQ(undead_unique_clue_combos(p, sets.data()), reference_unique(p, sets)) << params << " " << i;
            }
        }
    }
    rng_free(r);
}

TEST(UndeadGenerator, GamesMeetTheirRules) {
    for (const char *params : {"3x3dt", "3x3dh", "4x4de", "4x4dnS", "5x5dhS", "4x5dtS"}) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            EXPECT_EQ(generate_desc(ops, params, seed), desc);
            puzzle_game g(ops, params, desc.c_str());
            const undead_common *c = us(g.s)->common;
            const int diff = up(g.p)->diff;
            const float share = static_cast<float>(c->monsters) / static_cast<float>(c->w * c->h);
            EXPECT_GE(c->monsters, 5);
            EXPECT_GE(share, 0.48f);
            EXPECT_LE(share, 0.78f);
            if (diff >= 2) {
                EXPECT_GE(c->ghosts, 2);
                EXPECT_GE(c->vampires, 2);
                EXPECT_GE(c->zombies, 2);
            }
            if (diff == 0) {
                EXPECT_EQ(c->repeat_seen, 0);
                for (int i = 0; i < c->path_count; i++) EXPECT_LE(c->paths[i].distinct, std::min(c->w, c->h) + 2);
            }
            undead_solver r;
            EXPECT_EQ(rate_at(g.s, diff, &r), diff);
            if (!up(g.p)->strip) continue;
            // Stripped: lines without monsters show nothing, and every clue
            // left is needed.
            for (int i = 0; i < c->path_count; i++) {
                undead_path &p = c->paths[i];
                if (p.distinct == 0) {
                    EXPECT_EQ(p.start_clue, -1);
                    EXPECT_EQ(p.end_clue, -1);
                }
                for (int *clue : {&p.start_clue, &p.end_clue}) {
                    if (*clue < 0) continue;
                    const int kept = *clue;
                    *clue = -1;
                    undead_solver q;
                    EXPECT_GT(rate_at(g.s, diff, &q), diff);
                    *clue = kept;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Interface

const int T = 64;

struct game : played_game {
    game(const char *params, const char *desc) : played_game(undead, params, desc, T) {}
    const undead_state *st() const { return us(s); }
    // A point inside bordered square (x, y).
    static int px(int x) { return T / 4 + T * x + T / 2; }
    static int py(int y) { return T / 4 + T * (y + 1) + T / 2; }
    std::string at(int x, int y, int button, bool alt = false) { return input(px(x), py(y), button, alt); }
};

const char PLAY[] = "1,1,4,aRLbRc,1,-,-,2,-,-,-,-,-,-,-,-";

TEST(UndeadInterface, PickedMonstersCursorAndEdges) {
    game g("3x3", PLAY);
    // "Ghost" picked: a tap places a ghost on release, a tap with a drag
    // between places nothing.
    EXPECT_EQ(g.key('G'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 'G'));
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 1, INPUT_RELEASE_PRIMARY), "G0");
    g.at(1, 1, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.at(1, 1, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.at(1, 1, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_PRIMARY, true), "G0");  // the alternate button: at once
    // A long tap pencils on an undecided square, nothing on a decided one.
    EXPECT_EQ(g.key('V'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 2, INPUT_PRESS_SECONDARY), "v1");
    ASSERT_TRUE(g.apply("Z1"));
    EXPECT_EQ(g.at(1, 2, INPUT_PRESS_SECONDARY), "(null)");
    // Mirrors and fixed monsters give nothing.
    EXPECT_EQ(g.at(2, 1, INPUT_PRESS_PRIMARY), "(null)");
    // Clear picked: a tap empties.
    g.key(8);
    EXPECT_EQ(g.at(1, 2, INPUT_RELEASE_PRIMARY), "E1");
    // An edge number: its mark; an edge square without one, the totals row
    // or the margin beyond the edge drop the key and the cursor.
    EXPECT_EQ(g.at(1, 0, INPUT_PRESS_PRIMARY), "D1,0");
    EXPECT_EQ(g.at(4, 1, INPUT_PRESS_SECONDARY), "D4,1");
    EXPECT_EQ(g.at(2, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, 8));
    g.key('Z');
    EXPECT_EQ(g.at(2, -1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, 'Z'));
    EXPECT_EQ(g.at(5, 2, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(-1000, -1000, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(100000, 100000, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(INT_MIN, INT_MAX, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 0, INPUT_RELEASE_PRIMARY), "(null)");

    // The cursor: a tap shows it, a key places and hides it; a second tap
    // on it hides it.
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('Z'), "Z5");
    EXPECT_EQ(g.key('Z'), UI_UPDATE_TEXT);  // hidden: picks
    g.key('Z');
    g.at(3, 3, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('G'), UI_UPDATE_TEXT);
    g.key('G');
    // The pencil cursor toggles marks and stays; Clear ends it.
    EXPECT_EQ(g.at(1, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('Z'), "z3");
    EXPECT_EQ(g.key('G'), "g3");
    EXPECT_EQ(g.key(8), "E3");
    EXPECT_EQ(g.key('G'), UI_UPDATE_TEXT);
    g.key('G');
    // When its square becomes decided the pencil cursor goes.
    g.at(1, 3, INPUT_PRESS_SECONDARY);
    ASSERT_TRUE(g.apply("S;G3"));
    EXPECT_EQ(g.key('Z'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('+'), "M");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(UndeadDrawing, SizesTotalsAndEdges) {
    int w, h;
    puzzle_params *p = parse_params(ops, "4x4");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 2 * 16 + 6 * T);
    EXPECT_EQ(h, 2 * 16 + 7 * T);
    ops.params_free(p);

    game g("4x4", EASY);
    g.redraw();
    int aw, ah;
    g.area(&aw, &ah);
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
    const std::vector<std::string> texts = g.texts();
    for (const char *t : {"4/0", "3/0", "1", "0"}) EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // Totals of 9 or less: boxes 3t/4 wide, clipped to their rectangle.
    bool narrow = false;
    for (const auto &c : g.calls("set_clip")) narrow |= c[2] == 3 * T / 4 && c[3] == T / 2;
    EXPECT_TRUE(narrow);
    EXPECT_EQ(g.status(), "");

    // A total of 10 widens every box to 5t/4.
    game wide("5x5", "10,1,1,LaLaLaLaLaLaLaLaLaLaLaLaL,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-");
    wide.redraw();
    bool widened = false;
    for (const auto &c : wide.calls("set_clip")) widened |= c[2] == 5 * T / 4;
    EXPECT_TRUE(widened);

    // A marked edge number turns light; only it is drawn again.
    ASSERT_TRUE(g.apply("D1,0"));
    g.redraw();
    const auto drawn = g.calls("text");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][5], 9);
    // Placing everything from the solve: "Auto-solved.".
    const char *error = nullptr;
    ASSERT_TRUE(g.apply(g.solve(&error)));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    EXPECT_GT(g.calls("circle").size(), 0u);
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
}

// ---------------------------------------------------------------------------
// A game through the controller

TEST(UndeadGame, PlayedToCompletionSavedAndReadBack) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_seeded_game(c, "4x4dtS", "1");
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    const int t = controller_tile_size(c);
    controller_redraw(c);
    auto cx = [&](int x) { return t / 4 + t * x + t / 2; };
    auto cy = [&](int y) { return t / 4 + t * (y + 1) + t / 2; };
    const undead_common *common = us(controller_current_state(c))->common;
    const int stride = common->w + 2;
    // The solution, from the solver.
    const undead_state *s0 = us(controller_current_state(c));
    undead_solver r;
    r.difficulty = 3;
    r.budget = 0;
    undead_solve(s0, &r);

    // A long tap with a key picked pencils; a tapped edge number is marked.
    controller_handle_input(c, 0, 0, 'V', false);
    int first_x = 0, first_y = 0;
    for (int i = 0; i < common->cells; i++)
        if (common->index[i] >= 0) {
            first_x = i % stride;
            first_y = i / stride;
            break;
        }
    controller_handle_input(c, cx(first_x), cy(first_y), INPUT_PRESS_SECONDARY, false);
    controller_handle_input(c, cx(first_x), cy(first_y), INPUT_RELEASE_SECONDARY, false);
    EXPECT_EQ(us(controller_current_state(c))->pencil[common->index[first_y * stride + first_x]], UNDEAD_VAMPIRE);
    controller_handle_input(c, 0, 0, 'V', false);  // drops the key again
    for (int e = 0; e < 2 * (common->w + common->h); e++) {
        int x, y, dir;
        undead_edge_square(common->w, common->h, e, &x, &y, &dir);
        if (common->grid[y * stride + x] < 0) continue;
        controller_handle_input(c, cx(x), cy(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, cx(x), cy(y), INPUT_RELEASE_PRIMARY, false);
        EXPECT_EQ(us(controller_current_state(c))->clue_done[e], 1);
        break;
    }
    // Each monster with its kind picked and a tap on release; before the
    // first, a drag that places nothing.
    bool dragged = false;
    for (const int kind : {UNDEAD_GHOST, UNDEAD_VAMPIRE, UNDEAD_ZOMBIE}) {
        const int key = kind == UNDEAD_GHOST ? 'G' : kind == UNDEAD_VAMPIRE ? 'V' : 'Z';
        controller_handle_input(c, 0, 0, key, false);
        for (int i = 0; i < common->cells; i++) {
            const int m = common->index[i];
            if (m < 0 || r.kinds[static_cast<size_t>(m)] != kind) continue;
            const int x = cx(i % stride), y = cy(i / stride);
            if (!dragged) {
                const int n = controller_history_count(c);
                controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
                controller_handle_input(c, x + t / 3, y, INPUT_DRAG_PRIMARY, false);
                controller_handle_input(c, x + t / 3, y, INPUT_RELEASE_PRIMARY, false);
                EXPECT_EQ(controller_history_count(c), n);
                dragged = true;
            }
            controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
            controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
            EXPECT_EQ(us(controller_current_state(c))->guess[m], kind);
        }
        controller_handle_input(c, 0, 0, key, false);
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(rec.statuses.back(), "COMPLETED!");

    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(kinds_of(us(controller_current_state(d))), kinds_of(us(controller_current_state(c))));
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
    controller_destroy(c);
}

}  // namespace
