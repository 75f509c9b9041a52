#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/zezov.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = zezov;
const int T = 8;

const zezov_state *zs(const puzzle_state *s) { return reinterpret_cast<const zezov_state *>(s); }

std::string check(const char *params) {
    puzzle_params *p = parse_params(ops, params);
    const char *err = ops.params_check(p, true);
    ops.params_free(p);
    return err ? err : "";
}

std::string desc_check(const char *params, const std::string &desc) {
    puzzle_params *p = parse_params(ops, params);
    const char *err = ops.desc_check(p, desc.c_str());
    ops.params_free(p);
    return err ? err : "";
}

// The edges of a position as one character each: '#' given wall, 'w'
// wall, 'p' path, '.' undecided; horizontal edges, then vertical ones.
std::string edges_of(const zezov_state *s) {
    std::string out;
    const int E = zezov_edge_count(s->w, s->h);
    for (int e = 0; e < E; e++) {
        const int v = s->edges[e] & 7;
        out += v == ZEZOV_GIVEN ? '#' : v == ZEZOV_WALL ? 'w' : v == ZEZOV_PATH ? 'p' : '.';
    }
    return out;
}

std::string item(char c, int e) { return std::string(1, c) + std::to_string(e) + ";"; }

// Pixel coordinates of a place of the doubled grid at tile size t.
int at(int d, int t) { return 4 * t * d; }

struct game : played_game {
    game(const char *params, const char *desc) : played_game(zezov, params, desc, T) {}
    const zezov_state *st() const { return zs(s); }
    int w() const { return st()->w; }
    int h() const { return st()->h; }
    int hedge(int x, int y) const { return zezov_hedge(w(), x, y); }
    int vedge(int x, int y) const { return zezov_vedge(w(), h(), x, y); }
    std::string press(int dx, int dy, int button = INPUT_PRESS_PRIMARY, bool alt = false) {
        return input(at(dx, tile), at(dy, tile), button, alt);
    }
    std::string drag(int dx, int dy) { return input(at(dx, tile), at(dy, tile), INPUT_DRAG_PRIMARY); }
    std::string release(int dx, int dy, int button = INPUT_RELEASE_PRIMARY, bool alt = false) {
        return input(at(dx, tile), at(dy, tile), button, alt);
    }
    std::string tap(int dx, int dy, bool alt = false) {
        const std::string p = press(dx, dy, INPUT_PRESS_PRIMARY, alt);
        if (p != UI_UPDATE_TEXT && p != "(null)") return "press gave " + p;
        return release(dx, dy, INPUT_RELEASE_PRIMARY, alt);
    }
    std::string long_tap(int dx, int dy) {
        const std::string p = press(dx, dy, INPUT_PRESS_SECONDARY);
        if (p != UI_UPDATE_TEXT && p != "(null)") return "press gave " + p;
        return release(dx, dy, INPUT_RELEASE_SECONDARY);
    }
    // Marks of the cells (without the margin) as '!' or '.'.
    std::string marks() const {
        std::string out;
        for (int y = 0; y < h(); y++)
            for (int x = 0; x < w(); x++) out += st()->marks[(y + 1) * (w() + 2) + x + 1] ? '!' : '.';
        return out;
    }
    bool error(int e) const { return (st()->edges[e] & ZEZOV_ERROR) != 0; }
};

// A 3 x 3 grid with every edge open: l,l.
const char OPEN_3X3[] = "l,l";

// ---------------------------------------------------------------------------
// Parameters

TEST(ZezovParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *error;
    };
    const row rows[] = {
        {"5x5dn", "5x5dn", ""},
        {"7x7", "7x7de", ""},
        {"7x7dh", "7x7dh", ""},
        {"7x7dq", "7x7de", ""},
        {"4", "4x4de", ""},
        {"9x9dn", "9x9dn", ""},
        {"9x9dh", "9x9dh", "Hard puzzles should be maximum size 8x9"},
        {"8x9dh", "8x9dh", ""},
        {"9x8dh", "9x8dh", "Hard puzzles should be maximum size 8x9"},
        {"8x10dh", "8x10dh", "Hard puzzles should be maximum size 8x9"},
        {"3x5dh", "3x5dh", "Hard puzzles should be at least size 4x4"},
        {"5x3dh", "5x3dh", "Hard puzzles should be at least size 4x4"},
        {"4x4dh", "4x4dh", ""},
        {"2x5dn", "2x5dn", "Width must be at least three"},
        {"5x2dn", "5x2dn", "Height must be at least three"},
        {"3x3dn", "3x3dn", ""},
        {"3x3dt", "3x3dt", ""},
        // Sizes whose games take too long to make, or whose drawing too
        // much room.
        {"100x100de", "100x100de", ""},
        {"101x5de", "101x5de", "Width and height must be at most 100"},
        {"5x101dn", "5x101dn", "Width and height must be at most 100"},
        {"70x70dn", "70x70dn", ""},
        {"71x70dn", "71x70dn", "Grid too large to generate at this difficulty"},
        {"100x49dn", "100x49dn", ""},
        {"50x50dt", "50x50dt", ""},
        {"100x26dt", "100x26dt", "Grid too large to generate at this difficulty"},
        {"99999999999x5de", "2147483647x5de", "Width and height must be at most 100"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        ops.params_free(p);
        EXPECT_EQ(check(r.text), r.error);
    }
    // The time to make a game matters only when one is to be made.
    puzzle_params *big = parse_params(ops, "71x70dn");
    EXPECT_EQ(ops.params_check(big, false), nullptr);
    ops.params_free(big);

    puzzle_params *p = parse_params(ops, "6x5dt");
    EXPECT_EQ(take_text(ops.params_format(p, false)), "6x5");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[2].text, ":Easy:Normal:Tricky:Hard");
    EXPECT_EQ(form[2].value, 2);
    form[2].value = 9;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_STREQ(ops.params_check(q, true), "Unknown difficulty level");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);

    const char *const titles[9] = {"4x4 Easy",   "5x5 Normal", "6x6 Tricky", "6x6 Normal", "7x7 Tricky",
                                   "7x7 Hard",   "8x8 Normal", "8x8 Tricky", "8x8 Hard"};
    const char *const params[9] = {"4x4de", "5x5dn", "6x6dt", "6x6dn", "7x7dt", "7x7dh", "8x8dn", "8x8dt", "8x8dh"};
    for (int i = 0; i < 10; i++) {
        char *title = nullptr;
        puzzle_params *pp = nullptr;
        ASSERT_EQ(ops.preset_at(i, &title, &pp), i < 9);
        if (i == 9) break;
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(pp, true)), params[i]);
        safe_free(title);
        ops.params_free(pp);
    }
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(ZezovDesc, RunsOfWallsAndOpenEdges) {
    struct row {
        const char *params, *desc, *error, *edges;
    };
    // 3 x 3: 12 horizontal edges, then 12 vertical ones.
    const row rows[] = {
        // Each letter's wall falls past its section: every edge open.
        {"3x3", "l,l", "", "........................"},
        {"3x3", "12,12", "", "########################"},
        {"3x3", "2ba,12", "", "##..#.######################"},
        {"3x3", "a,", "", ".###########################"},
        {"3x3", ",", "", "########################"},
        {"3x3", "k,k", "", "...........#...........#"},
        {"3x3", "ba1c,0", "", "..#.##...###"
                             "############"},
        {"3x3", "z,z", "Too many horizontal edges in game description", nullptr},
        {"3x3", "12,13", "Too many vertical edges in game description", nullptr},
        {"3x3", "13,12", "Too many horizontal edges in game description", nullptr},
        {"3x3", "ka,", "Too many horizontal edges in game description", nullptr},
        {"3x3", "la,", "Too many horizontal edges in game description", nullptr},
        // A count that wraps round the int range is no count.
        {"3x3", "4294967308,12", "Too many horizontal edges in game description", nullptr},
        {"3x3", "2147483647,1", "Too many horizontal edges in game description", nullptr},
        {"3x3", "12", "Game description needs exactly one comma", nullptr},
        {"3x3", "1,1,1", "Game description needs exactly one comma", nullptr},
        {"3x3", "1,A", "Invalid character in game description", nullptr},
        {"3x3", "1,-1", "Invalid character in game description", nullptr},
        {"3x3", " 1,1", "Invalid character in game description", nullptr},
        {"2x3", "1,1", "Grid size out of range", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        ASSERT_EQ(desc_check(r.params, r.desc), r.error);
        if (!r.edges) continue;
        game g(r.params, r.desc);
        std::string want = r.edges;
        want.resize(24, '#');
        EXPECT_EQ(edges_of(g.st()), want);
    }
}

TEST(ZezovDesc, GeneratedDescriptionsReadBack) {
    // The writer's runs of more than 25 open edges, runs ending a section
    // and walls after a run of exactly 25, on random grids.
    rng *r = rng_new("runs", 4);
    for (int i = 0; i < 200; i++) {
        const int w = 3 + rng_below(r, 30), h = 3 + rng_below(r, 4);
        const std::string params = std::to_string(w) + "x" + std::to_string(h);
        const int E = zezov_edge_count(w, h);
        std::string want(static_cast<size_t>(E), '#');
        // Long runs of open edges now and then.
        for (int e = 0; e < E;) {
            const int len = 1 + rng_below(r, rng_below(r, 2) ? 60 : 4);
            const bool open = rng_below(r, 2) != 0;
            for (int k = 0; k < len && e < E; k++, e++) want[static_cast<size_t>(e)] = open ? '.' : '#';
        }
        // The grid as the generator writes it: a position read from a
        // description of all walls, opened where wanted, then written.
        game g(params.c_str(), (std::to_string(w * (h + 1)) + "," + std::to_string(h * (w + 1))).c_str());
        std::string move;
        // Given walls cannot be opened by moves; write through the
        // description instead, by building it run by run here.
        std::string desc;
        auto section = [&](int from, int len) {
            int open = 0, walls = 0;
            for (int e = from; e < from + len; e++) {
                if (want[static_cast<size_t>(e)] == '.') {
                    if (walls) desc += std::to_string(walls);
                    walls = 0;
                    open++;
                } else if (open) {
                    desc.append(static_cast<size_t>(open / 25), 'z');
                    if (open % 25)
                        desc += static_cast<char>('a' + open % 25 - 1);
                    else
                        walls = 1;
                    open = 0;
                } else {
                    walls++;
                }
            }
            desc.append(static_cast<size_t>(open / 25), 'z');
            if (open % 25) desc += static_cast<char>('a' + open % 25 - 1);
            if (walls) desc += std::to_string(walls);
        };
        section(0, w * (h + 1));
        desc += ',';
        section(w * (h + 1), h * (w + 1));
        ASSERT_EQ(desc_check(params.c_str(), desc), "") << desc;
        game back(params.c_str(), desc.c_str());
        EXPECT_EQ(edges_of(back.st()), want) << desc;
    }
    rng_free(r);
}

// ---------------------------------------------------------------------------
// Moves

TEST(ZezovMoves, ParsedOrRefused) {
    // 3 x 3 with the left outline a given wall at row 0: vertical edge
    // (0, 0) is edge 12.
    const char *desc = "l,1k";
    struct row {
        const char *move;
        bool ok;
    };
    const row rows[] = {
        {"P0;", true},  {"W1;P2;C3", true}, {"S;P0;", true},  {";;P0;;", true},  {"", true},
        {"P23", true},  {"P24", false},     {"P-1", false},   {"P", false},      {"P;", false},
        {"X1", false},  {"P1x", false},     {"P 1", false},   {"P+1", false},    {"P1,P2", false},
        {"P4294967296", false}, {"S1", false},
        // Given walls are the puzzle's own.
        {"P12", false}, {"W12", false},     {"C12", false},   {"P11;C12", false},
    };
    for (const row &r : rows) {
        game g("3x3", desc);
        EXPECT_EQ(g.play(r.move), r.ok) << r.move;
    }
    game g("3x3", desc);
    ASSERT_TRUE(g.play("P0;W1;S"));
    EXPECT_TRUE(g.st()->solved_by_solver);
    EXPECT_EQ(g.st()->edges[0], ZEZOV_PATH);
    EXPECT_EQ(g.st()->edges[1], ZEZOV_WALL);
    ASSERT_TRUE(g.play("C0"));
    EXPECT_FALSE(g.st()->solved_by_solver);
    EXPECT_EQ(g.st()->edges[0], ZEZOV_OPEN);
}

// ---------------------------------------------------------------------------
// The completion test

// A line through the 3 x 3 cells in rows, snaking: in at the top left,
// out at the bottom right.
//   cells 0 1 2 / 5 4 3 / 6 7 8 in path order.
std::string snake(const game &g) {
    std::string m;
    m += item('P', g.vedge(0, 0));                       // in at the left of (0, 0)
    m += item('P', g.vedge(1, 0)) + item('P', g.vedge(2, 0));
    m += item('P', g.hedge(2, 1));                       // down from (2, 0)
    m += item('P', g.vedge(2, 1)) + item('P', g.vedge(1, 1));
    m += item('P', g.hedge(0, 2));                       // down from (0, 1)
    m += item('P', g.vedge(1, 2)) + item('P', g.vedge(2, 2));
    m += item('P', g.vedge(3, 2));                       // out at the right of (2, 2)
    return m;
}

TEST(ZezovCheck, FinishedLinesAndTheirFaults) {
    {
        game g("3x3", OPEN_3X3);
        ASSERT_TRUE(g.play(snake(g)));
        EXPECT_TRUE(g.st()->completed);
        EXPECT_EQ(ops.outcome(g.s), 1);
        EXPECT_EQ(g.marks(), ".........");
    }
    {
        // A third opening: not finished, and all three openings flagged
        // with their places outside the grid.
        game g("3x3", OPEN_3X3);
        ASSERT_TRUE(g.play(snake(g) + item('P', g.hedge(1, 0))));
        EXPECT_FALSE(g.st()->completed);
        for (int e : {g.vedge(0, 0), g.vedge(3, 2), g.hedge(1, 0)}) EXPECT_TRUE(g.error(e)) << e;
        const int stride = g.w() + 2;
        EXPECT_TRUE(g.st()->marks[1 * stride + 0]);      // left of (0, 0)
        EXPECT_TRUE(g.st()->marks[3 * stride + 4]);      // right of (2, 2)
        EXPECT_TRUE(g.st()->marks[0 * stride + 2]);      // above (1, 0)
        // Cell (1, 0) now has three path edges.
        EXPECT_EQ(g.marks()[1], '!');
    }
    {
        // A loop of four cells beside a line through the rest.
        game g("3x3", OPEN_3X3);
        const std::string loop = item('P', g.vedge(1, 0)) + item('P', g.hedge(1, 1)) + item('P', g.vedge(1, 1)) +
                                 item('P', g.hedge(0, 1));
        ASSERT_TRUE(g.play(loop));
        EXPECT_FALSE(g.st()->completed);
        EXPECT_EQ(g.marks(), "!!.!!....");
        for (int e : {g.vedge(1, 0), g.hedge(1, 1), g.vedge(1, 1), g.hedge(0, 1)}) EXPECT_TRUE(g.error(e)) << e;
    }
    {
        // Two openings joined by a line that leaves cells out: those cells
        // are marked.
        game g("3x3", OPEN_3X3);
        const std::string line = item('P', g.vedge(0, 0)) + item('P', g.vedge(1, 0)) + item('P', g.vedge(2, 0)) +
                                 item('P', g.vedge(3, 0));
        ASSERT_TRUE(g.play(line));
        EXPECT_FALSE(g.st()->completed);
        EXPECT_EQ(g.marks(), "...!!!!!!");
    }
    {
        // A cell walled on three sides is marked.
        game g("3x3", OPEN_3X3);
        ASSERT_TRUE(g.play(item('W', g.hedge(1, 1)) + item('W', g.vedge(1, 1)) + item('W', g.hedge(1, 2))));
        EXPECT_EQ(g.marks(), "....!....");
    }
}

// ---------------------------------------------------------------------------
// Solver

// The position of a description, solved at a level: the result and the
// edges.
std::pair<int, std::string> solved(const char *params, const char *desc, int level) {
    game g(params, desc);
    zezov_state *s = const_cast<zezov_state *>(g.st());
    const int r = zezov_solve(s, level);
    return {r, edges_of(s)};
}

int level_of(const char *params) {
    const char *d = std::strchr(params, 'd');
    return d ? static_cast<int>(std::strchr("enth", d[1]) - "enth") : 0;
}

TEST(ZezovSolver, GeneratedPuzzlesNeedTheirLevel) {
    for (const char *params : {"4x4de", "5x5dn", "6x6dt", "7x7dh", "4x4dh", "3x3dn", "3x3dt", "3x7dt", "9x3dn",
                               "12x10dt"}) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            EXPECT_EQ(desc, generate_desc(ops, params, seed));
            const int level = level_of(params);
            EXPECT_EQ(solved(params, desc.c_str(), level).first, 0);
            // With maxdiff 0 neither the loop test nor the connection test
            // runs: the Normal puzzles need them.
            if (level > 0) {
                EXPECT_NE(solved(params, desc.c_str(), level - 1).first, 0);
            }
            game g(params, desc.c_str());
            const int w = g.w(), h = g.h();
            int openings = 0;
            for (int x = 0; x < w; x++) openings += (g.st()->edges[g.hedge(x, 0)] == 0) + (g.st()->edges[g.hedge(x, h)] == 0);
            for (int y = 0; y < h; y++) openings += (g.st()->edges[g.vedge(0, y)] == 0) + (g.st()->edges[g.vedge(w, y)] == 0);
            EXPECT_GE(openings, 2);
            // No corner cell is open on both of its outline sides.
            for (int cx : {0, w - 1})
                for (int cy : {0, h - 1}) {
                    const bool side = g.st()->edges[g.vedge(cx == 0 ? 0 : w, cy)] == 0;
                    const bool end = g.st()->edges[g.hedge(cx, cy == 0 ? 0 : h)] == 0;
                    EXPECT_FALSE(side && end) << cx << "," << cy;
                }
            // The solve move finishes the line.
            const char *error = nullptr;
            const std::string move = g.solve(&error);
            ASSERT_TRUE(g.play(move)) << move;
            EXPECT_TRUE(g.st()->completed);
            EXPECT_TRUE(g.st()->solved_by_solver);
        }
    }
}

// 8 x 9 is the largest grid Hard takes, and from 8 x 9 on an attempt that
// turns out no harder than Tricky lets the rest look for Tricky only: such
// a game still needs more than Normal.
TEST(ZezovSolver, LargeHardGridsFallBackToTricky) {
    for (const char *seed : {"1", "2", "3", "4"}) {
        const std::string desc = generate_desc(ops, "8x9dh", seed);
        EXPECT_EQ(solved("8x9dh", desc.c_str(), ZEZOV_HARD).first, 0);
        EXPECT_NE(solved("8x9dh", desc.c_str(), ZEZOV_NORMAL).first, 0);
    }
}

TEST(ZezovSolver, RulesByTheirEffects) {
    // Odd cell count: no line end lies at an odd cell, so the outline
    // colour rule walls every outline edge of the odd cells at once; the
    // rules below Tricky leave them.
    const std::pair<int, std::string> normal = solved("3x3", OPEN_3X3, ZEZOV_NORMAL);
    const std::pair<int, std::string> tricky = solved("3x3", OPEN_3X3, ZEZOV_TRICKY);
    game g("3x3", OPEN_3X3);
    for (int e : {g.hedge(1, 0), g.hedge(1, 3), g.vedge(0, 1), g.vedge(3, 1)}) {
        EXPECT_EQ(normal.second[static_cast<size_t>(e)], '.') << e;
        EXPECT_EQ(tricky.second[static_cast<size_t>(e)], 'w') << e;
    }
    // A corner cell with one wall and its two outline sides undecided:
    // both outline sides lead outside, where the line can go only once, so
    // it takes the third side.
    // 3 x 3, every edge open but the right side of cell (0, 0).
    const char *corner = "l,aj";
    game c("3x3", corner);
    ASSERT_EQ(c.st()->edges[c.vedge(1, 0)], ZEZOV_GIVEN);
    const std::pair<int, std::string> grouped = solved("3x3", corner, ZEZOV_TRICKY);
    EXPECT_EQ(grouped.second[static_cast<size_t>(c.hedge(0, 1))], 'p');
    EXPECT_EQ(solved("3x3", corner, ZEZOV_EASY).second[static_cast<size_t>(c.hedge(0, 1))], '.');
}

TEST(ZezovSolver, SolveMoveOnlyForAFinishedLine) {
    struct row {
        const char *desc;
        int result;  // the solver's own verdict
    };
    const row rows[] = {
        // Every edge open: more than one way, the solver stops short.
        {"t,t", 1},
        // Two rings of eight cells with no opening: every cell has two
        // path and two wall edges, which is all the solver's own test
        // asks, but it is no line.
        {"4a1a3a1a3,1c1c1c1c", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        ASSERT_EQ(desc_check("4x4", r.desc), "");
        EXPECT_EQ(solved("4x4", r.desc, ZEZOV_HARD).first, r.result);
        game g("4x4", r.desc);
        const char *error = nullptr;
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Unable to find solution");
    }
}

// ---------------------------------------------------------------------------
// Input

TEST(ZezovInput, TapsAndLongTaps) {
    // 3 x 3 open but for a given wall on the left of cell (0, 0).
    game g("3x3", "l,1k");
    const int top = g.hedge(1, 0);  // at (4, 1)
    EXPECT_EQ(g.tap(4, 1), item('P', top));
    EXPECT_EQ(g.long_tap(4, 1), item('W', top));
    // With the swap toggle the front end sends the other button, and the
    // flag says so: a tap still draws line, a long tap a wall.
    EXPECT_EQ(g.press(4, 1, INPUT_PRESS_SECONDARY, true), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(4, 1, INPUT_RELEASE_SECONDARY, true), item('P', top));
    EXPECT_EQ(g.press(4, 1, INPUT_PRESS_PRIMARY, true), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(4, 1, INPUT_RELEASE_PRIMARY, true), item('W', top));
    // A tap on a line or a wall clears it, a long tap too.
    ASSERT_TRUE(g.apply(item('P', top) + item('W', g.hedge(0, 0))));
    EXPECT_EQ(g.tap(4, 1), item('C', top));
    EXPECT_EQ(g.long_tap(4, 1), item('C', top));
    EXPECT_EQ(g.tap(2, 1), item('C', g.hedge(0, 0)));
    // A given wall, a place on the frame between cells, a cell, a corner,
    // or off the board: nothing.
    for (int dx : {1, 0, 2, 3, 9, -1}) {
        const int dy = dx == 1 ? 2 : dx == 0 ? 3 : dx == 2 ? 2 : dx == 3 ? 3 : 2;
        const std::string r = g.tap(dx, dy);
        EXPECT_TRUE(r == UI_UPDATE_TEXT || r == "(null)") << dx << "," << dy << " " << r;
    }
    EXPECT_EQ(g.press(1, 2), "(null)");
    // Keys: G toggles the shading.
    EXPECT_EQ(g.key('G'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('g'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('x'), "(null)");
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), "(null)");
}

TEST(ZezovInput, Drags) {
    game g("3x3", OPEN_3X3);
    // From cell (0, 0) across the edge to (1, 0) and back: nothing drawn.
    EXPECT_EQ(g.press(2, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(3, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(3, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(2, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(2, 2), UI_UPDATE_TEXT);
    // Out of the grid through the left outline, then along the top row to
    // (2, 0), back one cell, and down to (1, 1).
    EXPECT_EQ(g.press(0, 2), UI_UPDATE_TEXT);
    for (int dx = 1; dx <= 6; dx++) EXPECT_EQ(g.drag(dx, 2), UI_UPDATE_TEXT) << dx;
    EXPECT_EQ(g.drag(5, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 3), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 4), UI_UPDATE_TEXT);
    // A jump is no step; a corner is not for a line.
    EXPECT_EQ(g.drag(4, 6), "(null)");
    EXPECT_EQ(g.drag(4, 5), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(5, 5), "(null)");
    EXPECT_EQ(g.drag(4, 4), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(4, 4),
              item('P', g.vedge(0, 0)) + item('P', g.vedge(1, 0)) + item('P', g.hedge(1, 1)));

    // Walls along a grid line from a corner.
    EXPECT_EQ(g.press(1, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(2, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(3, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 2), "(null)");  // a cell is not for walls
    EXPECT_EQ(g.release(4, 1), item('W', g.hedge(0, 0)) + item('W', g.hedge(1, 0)));
    ASSERT_TRUE(g.apply(item('W', g.hedge(0, 0)) + item('W', g.hedge(1, 0))));
    // From a wall onto a corner, and from a corner onto a wall: clearing.
    EXPECT_EQ(g.press(2, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(3, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(4, 1), item('C', g.hedge(0, 0)) + item('C', g.hedge(1, 0)));
    EXPECT_EQ(g.press(3, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(4, 1), item('C', g.hedge(1, 0)));
    // Along a line already drawn from a cell: clearing it.
    ASSERT_TRUE(g.apply(item('P', g.vedge(1, 1)) + item('P', g.vedge(2, 1))));
    EXPECT_EQ(g.press(2, 4), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(3, 4), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 4), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(5, 4), UI_UPDATE_TEXT);
    EXPECT_EQ(g.release(5, 4), item('C', g.vedge(1, 1)) + item('C', g.vedge(2, 1)));
}

// ---------------------------------------------------------------------------
// Drawing

// The fill colours used, counted.
std::vector<int> fills(const played_game &g) {
    std::vector<int> n(14, 0);
    for (const std::vector<int> &c : g.calls("fill_rect")) n[static_cast<size_t>(c[4])]++;
    for (const std::vector<int> &c : g.calls("polygon")) n[static_cast<size_t>(c[c.size() - 2])]++;
    return n;
}

TEST(ZezovDrawing, BlocksAndColours) {
    game g("5x5", "z4,z5");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 376);
    EXPECT_EQ(h, 376);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // Every block once: 47 x 47 clipped squares.
    EXPECT_EQ(g.calls("set_clip").size(), 47u * 47u);
    std::vector<int> n = fills(g);
    EXPECT_GT(n[4], 0);   // given walls
    EXPECT_GT(n[2], 0);   // light cells
    EXPECT_GT(n[3], 0);   // dark cells
    EXPECT_EQ(n[7], 0);
    // Only what changed is drawn again.
    g.redraw();
    EXPECT_EQ(g.calls("set_clip").size(), 0u);
    ASSERT_TRUE(g.apply(item('P', 0) + item('W', 1)));
    g.redraw();
    n = fills(g);
    EXPECT_GT(n[7], 0);   // the line band
    EXPECT_GT(n[8], 0);   // its sides
    EXPECT_GT(n[5], 0);   // wall stripes
    EXPECT_GT(n[6], 0);
    EXPECT_LT(g.calls("set_clip").size(), 100u);
    // The shading off: plain cells.
    EXPECT_EQ(g.key('G'), UI_UPDATE_TEXT);
    g.redraw();
    n = fills(g);
    EXPECT_EQ(n[2] + n[3], 0);
    EXPECT_GT(n[0], 0);
    // A drag shows its preview, and the status line the state.
    EXPECT_EQ(g.press(4, 2), UI_UPDATE_TEXT);
    EXPECT_EQ(g.drag(4, 3), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_GT(fills(g)[9], 0);
    EXPECT_EQ(g.status(), "");
    // An error: a cell with three paths.
    ASSERT_TRUE(g.apply(item('P', g.hedge(1, 1)) + item('P', g.vedge(1, 1)) + item('P', g.vedge(2, 1))));
    g.redraw();
    n = fills(g);
    EXPECT_GT(n[12], 0);  // striped line in error
    EXPECT_GT(n[11], 0);  // the rest of the marked cell's cross
}

// ---------------------------------------------------------------------------
// Through the controller

TEST(ZezovGame, DrawnByDragsAndTapsToCompleted) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_seeded_game(c, "5x5dn", "controller");
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    const int t = controller_tile_size(c);
    controller_redraw(c);
    const zezov_state *s0 = zs(controller_current_state(c));
    const int W = s0->w, H = s0->h;
    // The solution, from the solver.
    zezov_state *sol = reinterpret_cast<zezov_state *>(ops.state_copy(controller_current_state(c)));
    ASSERT_EQ(zezov_solve(sol, ZEZOV_NORMAL), 0);
    auto path_at = [&](int e) { return (sol->edges[e] & 7) == ZEZOV_PATH; };
    // The line's cells in order, from the first opening found.
    std::vector<std::pair<int, int>> doubled;  // doubled-grid places along the line
    int x = -1, y = -1, from = -1;
    for (int yy = 0; yy < H && x < 0; yy++)
        if (path_at(zezov_vedge(W, H, 0, yy))) {
            x = 0;
            y = yy;
            from = 2;  // came in from the left
            doubled.push_back({0, 2 * yy + 2});
        }
    for (int xx = 0; xx < W && x < 0; xx++)
        if (path_at(zezov_hedge(W, xx, 0))) {
            x = xx;
            y = 0;
            from = 0;
            doubled.push_back({2 * xx + 2, 0});
        }
    for (int yy = 0; yy < H && x < 0; yy++)
        if (path_at(zezov_vedge(W, H, W, yy))) {
            x = W - 1;
            y = yy;
            from = 3;
            doubled.push_back({2 * W + 2, 2 * yy + 2});
        }
    for (int xx = 0; xx < W && x < 0; xx++)
        if (path_at(zezov_hedge(W, xx, H))) {
            x = xx;
            y = H - 1;
            from = 1;
            doubled.push_back({2 * xx + 2, 2 * H + 2});
        }
    ASSERT_GE(x, 0);
    std::vector<int> line_edges;
    for (int step = 0; step < W * H + 1; step++) {
        const int es[4] = {zezov_hedge(W, x, y), zezov_hedge(W, x, y + 1), zezov_vedge(W, H, x, y),
                           zezov_vedge(W, H, x + 1, y)};
        const int edge_dx[4] = {2 * x + 2, 2 * x + 2, 2 * x + 1, 2 * x + 3};
        const int edge_dy[4] = {2 * y + 1, 2 * y + 3, 2 * y + 2, 2 * y + 2};
        line_edges.push_back(es[from]);
        doubled.push_back({edge_dx[from], edge_dy[from]});
        doubled.push_back({2 * x + 2, 2 * y + 2});
        int k = -1;
        for (int i = 0; i < 4; i++)
            if (i != from && path_at(es[i])) k = i;
        ASSERT_GE(k, 0);
        const int nx = x + (k == 2 ? -1 : k == 3 ? 1 : 0), ny = y + (k == 0 ? -1 : k == 1 ? 1 : 0);
        if (nx < 0 || ny < 0 || nx >= W || ny >= H) {
            line_edges.push_back(es[k]);
            doubled.push_back({edge_dx[k], edge_dy[k]});
            doubled.push_back({2 * nx + 2, 2 * ny + 2});
            break;
        }
        x = nx;
        y = ny;
        from = k ^ 1;
    }
    ASSERT_EQ(static_cast<int>(line_edges.size()), W * H + 1);
    auto send = [&](std::pair<int, int> d, int code) {
        controller_handle_input(c, at(d.first, t), at(d.second, t), code, false);
    };
    auto now = [&]() { return zs(controller_current_state(c)); };

    // A tap on a given wall does nothing.
    int given = -1;
    for (int xx = 0; xx < W && given < 0; xx++)
        if ((s0->edges[zezov_hedge(W, xx, 0)] & 7) == ZEZOV_GIVEN) given = xx;
    ASSERT_GE(given, 0);
    send({2 * given + 2, 1}, INPUT_PRESS_PRIMARY);
    send({2 * given + 2, 1}, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), 1);

    // The line but its last edge by one drag, with a few steps back and on
    // again on the way.
    const size_t stop = doubled.size() - 2;
    send(doubled[0], INPUT_PRESS_PRIMARY);
    for (size_t i = 1; i < stop; i++) {
        send(doubled[i], INPUT_DRAG_PRIMARY);
        if (i == 6) {
            send(doubled[5], INPUT_DRAG_PRIMARY);
            send(doubled[4], INPUT_DRAG_PRIMARY);
            send(doubled[3], INPUT_DRAG_PRIMARY);
            controller_redraw(c);
            for (size_t j = 4; j <= 6; j++) send(doubled[j], INPUT_DRAG_PRIMARY);
        }
    }
    send(doubled[stop - 1], INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), 2);
    for (size_t i = 0; i + 1 < line_edges.size(); i++)
        EXPECT_EQ(now()->edges[line_edges[i]] & 7, ZEZOV_PATH) << i;
    EXPECT_EQ(now()->edges[line_edges.back()] & 7, ZEZOV_OPEN);

    // A wall by a drag from a corner along an undecided edge of the
    // solution's walls, corner to corner, and one by a long tap.
    std::vector<int> spare;
    for (int e = 0; e < zezov_edge_count(W, H); e++)
        if (now()->edges[e] == ZEZOV_OPEN && !path_at(e)) spare.push_back(e);
    ASSERT_GE(spare.size(), 2u);
    {
        const int e = spare[0];
        std::pair<int, int> corner_a, edge, corner_b;
        if (e < W * (H + 1)) {
            const int ex = e % W, ey = e / W;
            corner_a = {2 * ex + 1, 2 * ey + 1};
            edge = {2 * ex + 2, 2 * ey + 1};
            corner_b = {2 * ex + 3, 2 * ey + 1};
        } else {
            const int v = e - W * (H + 1), ex = v % (W + 1), ey = v / (W + 1);
            corner_a = {2 * ex + 1, 2 * ey + 1};
            edge = {2 * ex + 1, 2 * ey + 2};
            corner_b = {2 * ex + 1, 2 * ey + 3};
        }
        send(corner_a, INPUT_PRESS_PRIMARY);
        send(edge, INPUT_DRAG_PRIMARY);
        send(corner_b, INPUT_DRAG_PRIMARY);
        send(corner_b, INPUT_RELEASE_PRIMARY);
        EXPECT_EQ(now()->edges[e], ZEZOV_WALL);
    }
    {
        const int e = spare[1];
        const std::pair<int, int> d = e < W * (H + 1)
                                          ? std::pair<int, int>{2 * (e % W) + 2, 2 * (e / W) + 1}
                                          : std::pair<int, int>{2 * ((e - W * (H + 1)) % (W + 1)) + 1,
                                                                2 * ((e - W * (H + 1)) / (W + 1)) + 2};
        send(d, INPUT_PRESS_SECONDARY);
        send(d, INPUT_RELEASE_SECONDARY);
        EXPECT_EQ(now()->edges[e], ZEZOV_WALL);
    }
    controller_redraw(c);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    EXPECT_EQ(controller_outcome(c), 0);

    // The last edge by a tap.
    const std::pair<int, int> last = doubled[doubled.size() - 2];
    send(last, INPUT_PRESS_PRIMARY);
    send(last, INPUT_RELEASE_PRIMARY);
    controller_redraw(c);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    EXPECT_EQ(rec.first_outside(w, h), "");

    // Saved and loaded: the same game at the same place.
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_STREQ(controller_desc(d), controller_desc(c));
    EXPECT_EQ(controller_history_count(d), controller_history_count(c));
    EXPECT_EQ(edges_of(zs(controller_current_state(d))), edges_of(now()));
    EXPECT_EQ(controller_outcome(d), 1);
    controller_destroy(d);
    ops.state_free(reinterpret_cast<puzzle_state *>(sol));
    controller_destroy(c);
}

}  // namespace
