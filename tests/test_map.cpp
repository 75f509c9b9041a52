#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/map.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = ::map;
const int T = 40;

const map_state *ms(const puzzle_state *s) { return reinterpret_cast<const map_state *>(s); }

// A description from a picture of the map: one letter per cell, row by row
// (a letter is a region), and per region in number order its given colour
// or '.'.
std::string map_desc(int w, int h, const char *cells, const char *clues) {
    std::map<char, int> number;
    std::vector<int> region(static_cast<size_t>(w) * h);
    for (int c = 0; c < w * h; c++) {
        auto it = number.find(cells[c]);
        if (it == number.end()) it = number.insert({cells[c], static_cast<int>(number.size())}).first;
        region[c] = it->second;
    }
    std::vector<bool> joins;
    for (int y = 0; y + 1 < h; y++)
        for (int x = 0; x < w; x++) joins.push_back(region[y * w + x] == region[(y + 1) * w + x]);
    for (int x = 0; x + 1 < w; x++)
        for (int y = 0; y < h; y++) joins.push_back(region[y * w + x] == region[y * w + x + 1]);
    std::string out;
    auto run = [&](int steps) {
        for (; steps > 25; steps -= 25) out += 'z';
        out += static_cast<char>('a' + steps - 1);
    };
    bool state = true;
    int steps = 1;
    for (bool j : joins) {
        if (j == state) {
            steps++;
        } else {
            run(steps);
            state = j;
            steps = 1;
        }
    }
    run(steps);
    out += ',';
    int skip = 0;
    for (const char *p = clues; *p; p++) {
        if (*p == '.') {
            skip++;
            continue;
        }
        for (; skip > 26; skip -= 26) out += 'z';
        if (skip) out += static_cast<char>('a' + skip - 1);
        skip = 0;
        out += *p;
    }
    for (; skip > 26; skip -= 26) out += 'z';
    if (skip) out += static_cast<char>('a' + skip - 1);
    return out;
}

struct game : played_game {
    game(const char *params, const std::string &desc, int tile = T)
        : played_game(::map, params, desc.c_str(), tile) {}
    const map_state *st() const { return ms(s); }
    const map_layout *l() const { return st()->layout; }
    int tri(int t, int x, int y) const { return l()->map[t * st()->w * st()->h + y * st()->w + x]; }
    // The centre of cell (x, y), where its four triangles meet.
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    // A point well inside a triangle of cell (x, y).
    void point_in(int x, int y, int t, int *qx, int *qy) const {
        *qx = px(x);
        *qy = px(y);
        const int d = tile / 3;
        if (t == MAP_TOP) *qy -= d;
        if (t == MAP_BOTTOM) *qy += d;
        if (t == MAP_LEFT) *qx -= d;
        if (t == MAP_RIGHT) *qx += d;
    }
    // A press in one cell and the release in another (at their centres'
    // lower triangles), with the first or the second button.
    std::string drag(int x0, int y0, int x1, int y1, bool second = false) {
        const int press = second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        act(px(x0), px(y0) + tile / 4, press);
        act(px(x1), px(y1) + tile / 4, press + 3);
        return act(px(x1), px(y1) + tile / 4, press + 6);
    }
    std::string colours() const {
        std::string out;
        for (int r = 0; r < st()->n; r++) out += st()->colours[r] < 0 ? '.' : static_cast<char>('0' + st()->colours[r]);
        return out;
    }
};

// Three columns of five cells, each cell its own region but the middle
// row: 13 regions, numbered
//    0  1  2
//    3  4  5
//    6  6  6
//    7  8  9
//   10 11 12
const char *const STRIPES = "abcdefggghijklm";
// A colouring of them.
const char *const STRIPES_SOLVED = "0211023010121";

// ---------------------------------------------------------------------------
// Parameters and descriptions

TEST(MapParams, ParseFormatCheckAndPresets) {
    const params_expected rows[] = {
        {"12x12n32dn", "12x12n32dn", "12x12n32", nullptr, nullptr},
        {"8", "8x8n8dn", "8x8n8", nullptr, nullptr},
        {"8x8n16de", "8x8n16de", "8x8n16", nullptr, nullptr},
        {"10x6", "10x6n7dn", "10x6n7", nullptr, nullptr},
        {"12x12n32.5du", "12x12n32du", "12x12n32", nullptr, nullptr},
        {"6x6dz", "6x6n4dn", "6x6n4", "Must have at least five regions", "Must have at least five regions"},
        {"1x5n5", "1x5n5dn", "1x5n5", "Width and height must be at least two",
         "Width and height must be at least two"},
        {"5x5n26", "5x5n26dn", "5x5n26", "Too many regions to fit in grid", "Too many regions to fit in grid"},
        {"5x5n25", "5x5n25dn", "5x5n25", nullptr, nullptr},
        {"40x40n400du", "40x40n400du", "40x40n400", nullptr, nullptr},
        {"41x10n50", "41x10n50dn", "41x10n50", "Width and height must be at most 40",
         "Width and height must be at most 40"},
        {"40x40n401", "40x40n401dn", "40x40n401", "Must have at most 400 regions",
         "Must have at most 400 regions"},
        // Hard and Unreasonable maps on which the generator retries without
        // end but would not find a game for minutes, or ever; the same sizes
        // at Normal, or with few or many regions (the retries end), pass.
        {"4x4n9dh", "4x4n9dh", "4x4n9", "Map too small for this difficulty", "Map too small for this difficulty"},
        {"4x5n13du", "4x5n13du", "4x5n13", "Map too small for this difficulty",
         "Map too small for this difficulty"},
        {"3x40n40dh", "3x40n40dh", "3x40n40", "Map too small for this difficulty",
         "Map too small for this difficulty"},
        {"40x2n20du", "40x2n20du", "40x2n20", "Map too small for this difficulty",
         "Map too small for this difficulty"},
        {"40x40n11dh", "40x40n11dh", "40x40n11", "Too few regions for this difficulty",
         "Too few regions for this difficulty"},
        {"4x40n39dh", "4x40n39dh", "4x40n39", "Map too narrow for this difficulty",
         "Map too narrow for this difficulty"},
        {"40x8n19du", "40x8n19du", "40x8n19", "Map too narrow for this difficulty",
         "Map too narrow for this difficulty"},
        {"4x40n40dh", "4x40n40dh", "4x40n40", nullptr, nullptr},
        {"40x8n20du", "40x8n20du", "40x8n20", nullptr, nullptr},
        {"4x40n39dn", "4x40n39dn", "4x40n39", nullptr, nullptr},
        {"4x4n9dn", "4x4n9dn", "4x4n9", nullptr, nullptr},
        {"4x4n8du", "4x4n8du", "4x4n8", nullptr, nullptr},
        {"4x4n11du", "4x4n11du", "4x4n11", nullptr, nullptr},
        {"4x6n12dh", "4x6n12dh", "4x6n12", nullptr, nullptr},
        {"40x40n12du", "40x40n12du", "40x40n12", nullptr, nullptr},
        // Sizes whose area or default count leave the int range.
        {"99999x99999", "99999x99999n1249975000dn", "99999x99999n1249975000",
         "Width and height must be at most 40", "Width and height must be at most 40"},
        {"999999999999x2", "2147483647x2n536870911dn", "2147483647x2n536870911",
         "Width and height must be at most 40", "Width and height must be at most 40"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"8x8, 16 regions, Easy", "8x8n16de"},
                         {"8x8, 16 regions, Normal", "8x8n16dn"},
                         {"12x12, 32 regions, Easy", "12x12n32de"},
                         {"12x12, 32 regions, Normal", "12x12n32dn"},
                         {"12x12, 32 regions, Hard", "12x12n32dh"},
                         {"16x16, 64 regions, Normal", "16x16n64dn"},
                         {"16x16, 64 regions, Hard", "16x16n64dh"}});

    puzzle_params *p = parse_params(ops, "9x7n20dh");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[2].name, "Regions");
    EXPECT_STREQ(form[2].text, "20");
    EXPECT_STREQ(form[3].name, "Difficulty");
    EXPECT_EQ(form[3].value, 2);
    EXPECT_EQ(form[4].type, OPT_END);
    form[3].value = 3;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "9x7n20du");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

TEST(MapDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string long_list(2000, 'z');
    const row rows[] = {
        {"3x3n9", "al,i", nullptr},
        {"3x3n9", "al,01230123a", nullptr},
        {"3x3n9", "al,0123z", "Too much data in clue list"},
        {"3x3n9", "ak,i", "Too little data in edge list"},
        {"3x3n9", "am,i", "Too much data in edge list"},
        {"3x3n9", "a1,i", "Unexpected character in edge list"},
        {"3x3n9", "aL,i", "Unexpected character in edge list"},
        {"3x3n5", "al,e", "Edge list defines the wrong number of regions"},
        {"3x3n9", "al", "Expected comma before clue list"},
        {"3x3n9", "al,h", "Too little data in clue list"},
        {"3x3n9", "al,i0", "Too much data in clue list"},
        {"3x3n9", "al,4h", "Unexpected character in clue list"},
        {"3x3n9", "al,,i", "Unexpected character in clue list"},
        {"3x3n9", "", "Too little data in edge list"},
        {"3x3n9", long_list.c_str(), "Too much data in edge list"},
        // Every pair joined: one region.
        {"3x3n5", "m,a", "Edge list defines the wrong number of regions"},
        {"41x2n5", "a,e", "Width and height must be at most 40"},
        // A difficulty that is not generated on such a map still reads.
        {"3x3n9dh", "al,01230123a", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    // The test's own writer agrees with the reader.
    EXPECT_EQ(map_desc(3, 3, "abcdefghi", "........."), "al,i");
}

TEST(MapLayout, RegionsAdjacencyAndGivens) {
    game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
    EXPECT_EQ(g.st()->n, 13);
    // Regions are numbered by their first cell.
    EXPECT_EQ(g.tri(MAP_TOP, 0, 2), 6);
    EXPECT_EQ(g.tri(MAP_TOP, 2, 2), 6);
    EXPECT_EQ(g.tri(MAP_TOP, 0, 3), 7);
    // The middle row touches all six cells above and below it.
    std::vector<int> of6;
    for (int k = g.l()->first[6]; k < g.l()->first[7]; k++) of6.push_back(g.l()->adjacency[k] % 13);
    EXPECT_EQ(of6, (std::vector<int>{3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(g.l()->given[0], 1);
    EXPECT_EQ(g.l()->given[1], 0);
    EXPECT_EQ(g.colours(), "0.1..........");
    // Label points: the middle row's region at the centre of its middle
    // cell, in half-cell units.
    EXPECT_EQ(g.l()->region_label[12], 3);
    EXPECT_EQ(g.l()->region_label[13], 5);
}

// Regions a 0, A 1, c 2, f 3, B 4, g 5, h 6.  The cell in the second row
// and column lies in A with the cell above, B below, A to its left and B
// to its right: it is drawn cut from bottom left to top right.
const char *const SPLIT = "aAcfAABgBBBh";

TEST(MapLayout, DiagonalSplitsFollowTheNeighbours) {
    const std::string desc = map_desc(4, 3, SPLIT, ".......");
    game g("4x3n7", desc);
    EXPECT_EQ(g.tri(MAP_TOP, 1, 1), 1);
    EXPECT_EQ(g.tri(MAP_LEFT, 1, 1), 1);
    EXPECT_EQ(g.tri(MAP_BOTTOM, 1, 1), 4);
    EXPECT_EQ(g.tri(MAP_RIGHT, 1, 1), 4);
    // No other cell is split: the next one has the wrong neighbours, and
    // border cells never are.
    for (int c = 0; c < 12; c++)
        if (c != 5) {
            EXPECT_EQ(g.tri(MAP_TOP, c % 4, c / 4), g.tri(MAP_BOTTOM, c % 4, c / 4)) << c;
        }
    // The same description always draws the same splits.
    game again("4x3n7", desc);
    EXPECT_EQ(std::memcmp(g.l()->map, again.l()->map, sizeof(int) * 48), 0);
}

// ---------------------------------------------------------------------------
// Moves

TEST(MapMoves, EntriesApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
        const char *colours;  // null: unchanged
    };
    const row rows[] = {
        {"2:1", true, "021.........."},
        {"2:1;3:3;", true, "0213........."},
        {"C:0", true, "..1.........."},  // given regions are not protected here
        {"2:2", true, "0.2.........."},  // a coloured region recoloured
        {"S;3:12", true, "0.1.........3"},
        {"pC:1", true, nullptr},
        {"", true, nullptr},
        {"p2:2", false, nullptr},  // a pencil mark on a coloured region
        {"4:1", false, nullptr},
        {"2:13", false, nullptr},
        {"2:-1", false, nullptr},
        {"2:99999999999", false, nullptr},
        {"2:1x", false, nullptr},
        {"2:1;;", false, nullptr},
        {"2", false, nullptr},
        {"q", false, nullptr},
        {"2:1;M", false, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
        EXPECT_EQ(g.play(r.move), r.applies);
        EXPECT_EQ(g.colours(), r.colours ? r.colours : "0.1..........");
    }
}

TEST(MapMoves, PencilMarksAndTheirFill) {
    game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
    ASSERT_TRUE(g.play("p2:1;p3:1;p0:3"));
    EXPECT_EQ(g.st()->pencil[1], 0xc);
    EXPECT_EQ(g.st()->pencil[3], 0x1);
    ASSERT_TRUE(g.play("p2:1"));
    EXPECT_EQ(g.st()->pencil[1], 0x8);
    ASSERT_TRUE(g.play("pC:1"));
    EXPECT_EQ(g.st()->pencil[1], 0);
    // Colouring a region takes its marks away.
    ASSERT_TRUE(g.play("p0:3;3:3"));
    EXPECT_EQ(g.st()->pencil[3], 0);
    // "M": all four colours less those of coloured neighbours, for every
    // uncoloured region, even one with no coloured neighbour.
    ASSERT_TRUE(g.play("p1:12"));
    ASSERT_TRUE(g.play("M"));
    EXPECT_EQ(g.st()->pencil[1], 15 & ~(1 << 0) & ~(1 << 1));  // beside 0 and 2
    EXPECT_EQ(g.st()->pencil[4], 15 & ~(1 << 3));              // beside 3
    EXPECT_EQ(g.st()->pencil[12], 15);
    EXPECT_EQ(g.st()->pencil[3], 0);
}

TEST(MapMoves, CompletionComesAndGoes) {
    game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
    // The colouring but for region 12, which matches its neighbour 11.
    ASSERT_TRUE(g.play("2:1;1:3;0:4;2:5;3:6;0:7;1:8;0:9;1:10;2:11;2:12"));
    EXPECT_EQ(g.st()->completed, 0);
    ASSERT_TRUE(g.play("1:12"));
    EXPECT_EQ(g.colours(), STRIPES_SOLVED);
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    ASSERT_TRUE(g.play("C:4"));
    EXPECT_EQ(g.st()->completed, 0);
    g.redraw();
    EXPECT_EQ(g.status(), "");
}

// ---------------------------------------------------------------------------
// The solver

TEST(MapSolve, RulesAndLevels) {
    struct row {
        const char *clues;
        int level, result;
    };
    const row rows[] = {
        {STRIPES_SOLVED, -1, MAP_SOLVED},        // all given
        {"0211023010122", 3, MAP_IMPOSSIBLE},    // two neighbours alike
        {"0211023010122", 0, MAP_IMPOSSIBLE},
        // 6 beside 1, 2 and 0 must be 3; then 4, beside 2, 1 and 3, is 0.
        {"0211.2.010121", 0, MAP_SOLVED},
        {"0211.2.010121", -1, MAP_UNSOLVED},
        {".............", 3, MAP_UNSOLVED},      // many colourings
        {"0123.........", 3, MAP_UNSOLVED},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.clues) + " " + std::to_string(r.level));
        game g("3x5n13", map_desc(3, 5, STRIPES, r.clues));
        std::vector<int> colours(g.st()->colours, g.st()->colours + 13);
        EXPECT_EQ(map_solve(g.l(), colours.data(), r.level), r.result);
        if (r.result == MAP_SOLVED) {
            std::string got;
            for (int c : colours) got += static_cast<char>('0' + c);
            EXPECT_EQ(got, STRIPES_SOLVED);
        }
    }
}

TEST(MapSolve, EachLevelNeedsItsRule) {
    // Generated puzzles: each level solves its own, uniquely, and the
    // level below does not; the solution is the generator's.
    const char *const params[] = {"8x8n16dn", "10x10n24dh", "12x12n32du", "8x8n16de"};
    for (const char *pt : params) {
        for (const char *seed : {"1", "2"}) {
            SCOPED_TRACE(std::string(pt) + " " + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, pt, seed, &aux);
            game g(pt, desc);
            const int level = std::strchr("enhu", pt[std::strlen(pt) - 1]) - "enhu";
            std::vector<int> colours(g.st()->colours, g.st()->colours + g.st()->n);
            EXPECT_EQ(map_solve(g.l(), colours.data(), level), MAP_SOLVED);
            std::string solved = "S;";
            for (int r = 0; r < g.st()->n; r++)
                solved += (r ? ";" : "") + std::to_string(colours[r]) + ":" + std::to_string(r);
            EXPECT_EQ(solved, aux);
            if (level > 0) {
                std::vector<int> below(g.st()->colours, g.st()->colours + g.st()->n);
                EXPECT_NE(map_solve(g.l(), below.data(), level - 1), MAP_SOLVED);
            }
            // At least one given region of every colour.
            bool has[4] = {false, false, false, false};
            for (int r = 0; r < g.st()->n; r++)
                if (g.st()->colours[r] >= 0) has[g.st()->colours[r]] = true;
            EXPECT_TRUE(has[0] && has[1] && has[2] && has[3]);
        }
    }
}

// The stripes of free regions that the search must branch on, with a
// tetrahedron of four regions at the bottom left that no colouring of the
// three colours left to it fits: made by the test's layout script.
const char *const DEEP_10 = "axadbdcaebcdadadadbbbdcabdbcadada,a3a3a32a2a2b3a3a32a2a2a3d3";
const char *const DEEP_12 =
    "azkadbdcaebcdafadafbbbfcabfbcafada,a3a3a32a2a2b3a3a32a2a2b3a3a32a2a2a3d3";

TEST(MapSolve, TheSearchIsBounded) {
    // Twelve free regions: the search refutes every branch within its
    // allowance.  Eighteen: it gives up rather than run on.
    game small("6x10n30du", DEEP_10);
    const char *err = nullptr;
    EXPECT_EQ(small.solve(&err), "(null)");
    EXPECT_STREQ(err, "Puzzle is inconsistent");
    game big("6x12n42du", DEEP_12);
    EXPECT_EQ(big.solve(&err), "(null)");
    EXPECT_STREQ(err, "Puzzle is too hard for the solver");
    std::vector<int> colours(big.st()->colours, big.st()->colours + big.st()->n);
    EXPECT_EQ(map_solve(big.l(), colours.data(), 3, 1000), MAP_GAVE_UP);
}

TEST(MapSolve, AuxIsUsedOnlyWhenItSolvesThisGame) {
    std::string aux;
    const std::string desc = generate_desc(ops, "8x8n16dn", "aux", &aux);
    game g("8x8n16dn", desc);
    const char *err = nullptr;
    EXPECT_EQ(g.solve(&err, aux.c_str()), aux);
    // Without it, or with one that does not apply or does not solve this
    // game, the solver answers: its move names only the regions that
    // change.
    const std::string own = g.solve(&err);
    EXPECT_EQ(own.substr(0, 2), "S;");
    std::string wrong = aux;
    for (char &ch : wrong)
        if (ch == '0') ch = '1';
    for (const std::string &a : {std::string("junk"), std::string("S;9:0"), wrong, std::string("S")}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(g.solve(&err, a.c_str()), own);
    }
    ASSERT_TRUE(g.play(own));
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(g.st()->auto_solved, 1);
    // From the solved position the solver's move changes nothing but the
    // mark.
    EXPECT_EQ(g.solve(&err), "S");
}

TEST(MapSolve, TypedMapsWithoutOneAnswer) {
    game none("3x5n13", map_desc(3, 5, STRIPES, "0211023010122"));
    const char *err = nullptr;
    EXPECT_EQ(none.solve(&err), "(null)");
    EXPECT_STREQ(err, "Puzzle is inconsistent");
    game many("3x5n13", map_desc(3, 5, STRIPES, "0123........."));
    EXPECT_EQ(many.solve(&err), "(null)");
    EXPECT_STREQ(err, "Unable to find a unique solution for this puzzle");
    game one("3x5n13", map_desc(3, 5, STRIPES, "0211.2.010121"));
    EXPECT_EQ(one.solve(&err), "S;0:4;3:6");
}

// ---------------------------------------------------------------------------
// Input

TEST(MapInput, DragsColourClearAndMark) {
    //   a b c        region 0 given 0, region 2 given 1
    //   d e f
    //   g g g
    //   h i j
    //   k l m
    game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
    // A press and release on one coloured region: nothing.
    EXPECT_EQ(g.drag(0, 0, 0, 0), UI_UPDATE_TEXT);
    // Releasing on a given region: nothing.
    EXPECT_EQ(g.drag(1, 0, 0, 0), UI_UPDATE_TEXT);
    // From a coloured region onto others.
    EXPECT_EQ(g.drag(0, 0, 1, 0), "0:1");
    EXPECT_EQ(g.drag(2, 0, 1, 1), "1:4");
    EXPECT_EQ(g.drag(1, 1, 0, 2), "1:6");
    // From outside the map: clears a coloured region.
    g.act(2, 2, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.act(g.px(1), g.px(1), INPUT_RELEASE_PRIMARY), "C:4");
    // The second button: a mark of the source's colour, toggled.
    EXPECT_EQ(g.drag(2, 0, 1, 1, true), "p1:4");
    EXPECT_EQ(g.drag(0, 0, 1, 1, true), "p0:4");
    EXPECT_EQ(g.drag(2, 0, 1, 1, true), "p1:4");
    // Onto a coloured region: nothing.
    EXPECT_EQ(g.drag(2, 0, 1, 0, true), UI_UPDATE_TEXT);
    // From an uncoloured region with marks: its marks, toggled on the
    // target with the second button, copied with the first.
    EXPECT_EQ(g.drag(1, 1, 0, 1, true), "p0:3");
    EXPECT_EQ(g.drag(1, 1, 2, 1), "p0:5");
    // From outside onto a region with marks: one entry per mark, clearing.
    ASSERT_TRUE(g.apply("p3:5"));
    g.act(2, 2, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.act(g.px(2), g.px(1), INPUT_RELEASE_PRIMARY), "p0:5;p3:5");
    // The Add key.
    EXPECT_EQ(g.key('+'), "M");
    EXPECT_EQ(g.input(0, 0, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(0, 0, 'x'), "(null)");
}

TEST(MapInput, TrianglesOfASplitCell) {
    game g("4x3n7", map_desc(4, 3, SPLIT, "......."));
    ASSERT_TRUE(g.play("0:1;1:4"));
    const int expect[4] = {0, 1, 0, 1};  // top, bottom, left, right
    for (int t = 0; t < 4; t++) {
        SCOPED_TRACE(t);
        int x, y;
        g.point_in(1, 1, t, &x, &y);
        EXPECT_EQ(g.input(x, y, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
        EXPECT_EQ(g.input(g.px(0), g.px(0), INPUT_RELEASE_PRIMARY), std::to_string(expect[t]) + ":0");
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Drawing

// The diamonds of error markers: four-corner polygons filled in colour 7.
int diamonds(const played_game &g) {
    int k = 0;
    for (const auto &c : g.calls("polygon")) k += c.size() == 10 && c[8] == 7;
    return k;
}

TEST(MapDrawing, CellsBordersMarksAndErrors) {
    game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 2 * (T / 2) + 3 * T + 1);
    EXPECT_EQ(h, 2 * (T / 2) + 5 * T + 1);
    g.redraw();
    // The board in black first, then every cell.
    const auto rects = g.calls("fill_rect");
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0], (std::vector<int>{T / 2, T / 2, 3 * T + 1, 5 * T + 1, 1}));
    EXPECT_EQ(g.calls("mark_dirty").size(), 1u + 15u);
    EXPECT_EQ(g.status(), "");
    // Nothing changed: nothing drawn.
    g.redraw();
    EXPECT_EQ(g.calls("mark_dirty").size(), 0u);

    // Region 1 coloured 0 like its neighbour 0: a diamond on their border,
    // in both cells it touches.
    ASSERT_TRUE(g.apply("0:1"));
    g.redraw();
    EXPECT_EQ(diamonds(g), 2);
    EXPECT_EQ(g.calls("mark_dirty").size(), 2u);
    // Recoloured: the two cells drawn again, without it.
    ASSERT_TRUE(g.apply("2:1"));
    g.redraw();
    EXPECT_EQ(diamonds(g), 0);
    EXPECT_EQ(g.calls("mark_dirty").size(), 2u);

    // Pencil marks: drawn on every redraw, in a box round the region's
    // label point.
    ASSERT_TRUE(g.apply("p0:4;p3:4"));
    g.redraw();
    int boxes = 0;
    for (const auto &c : g.calls("polygon")) boxes += c.size() == 10 && c[8] == -1;
    EXPECT_EQ(boxes, 1);
    g.redraw();
    boxes = 0;
    for (const auto &c : g.calls("polygon")) boxes += c.size() == 10 && c[8] == -1;
    EXPECT_EQ(boxes, 1);
}

TEST(MapDrawing, HighlightOfTheSecondButtonsRegion) {
    game g("3x5n13", map_desc(3, 5, STRIPES, "0.1.........."));
    g.redraw();
    // A press with the second button highlights the pressed region: its
    // cells are drawn again (region 6 spans three).
    EXPECT_EQ(g.input(g.px(1), g.px(2), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.calls("mark_dirty").size(), 3u);
    // The first button highlights nothing, but with the swap toggle.
    g.input(g.px(1), g.px(2), INPUT_RELEASE_SECONDARY);
    g.redraw();
    EXPECT_EQ(g.input(g.px(1), g.px(3), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.calls("mark_dirty").size(), 0u);
    g.input(g.px(1), g.px(3), INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(g.input(g.px(1), g.px(3), INPUT_PRESS_PRIMARY, true), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.calls("mark_dirty").size(), 1u);
}

// ---------------------------------------------------------------------------
// Through the controller

struct MapPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    void SetUp() override {
        c = controller_create(nullptr, &::map, &recording_drawing_ops, &rec);
        start_seeded_game(c, "8x8n16dn", "map-test");
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, true);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const map_state *st() const { return ms(controller_current_state(c)); }
    // A point inside region r: the middle of a triangle of one of its
    // cells.
    void point_of(int r, int *x, int *y) const {
        const map_layout *l = st()->layout;
        const int w = st()->w, cells = w * st()->h, b = tile / 2, d = tile / 3;
        *x = *y = -1;
        for (int t = 0; t < 4; t++)
            for (int cell = 0; cell < cells; cell++) {
                if (l->map[t * cells + cell] != r) continue;
                *x = 2 * b + (cell % w) * tile + (t == MAP_LEFT ? -d : t == MAP_RIGHT ? d : 0);
                *y = 2 * b + (cell / w) * tile + (t == MAP_TOP ? -d : t == MAP_BOTTOM ? d : 0);
                return;
            }
    }
    void drag_between(int x0, int y0, int x1, int y1, bool second) {
        const int press = second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(c, x0, y0, press, false);
        controller_handle_input(c, (x0 + x1) / 2, (y0 + y1) / 2, press + 3, false);
        controller_handle_input(c, x1, y1, press + 6, false);
    }
    void drag(int from, int to, bool second = false) {
        int x0, y0, x1, y1;
        point_of(from, &x0, &y0);
        point_of(to, &x1, &y1);
        drag_between(x0, y0, x1, y1, second);
    }
    // A region given each colour.
    int given_of(int colour) const {
        for (int r = 0; r < st()->n; r++)
            if (st()->layout->given[r] && st()->colours[r] == colour) return r;
        return -1;
    }
    int diamonds() const {
        int k = 0;
        for (const drawn_call &d : rec.calls) k += d.op == "polygon" && d.args.size() == 10 && d.args[8] == 7;
        return k;
    }
};

TEST_F(MapPlayed, DragsPencilMarksAndErrorsToCompletion) {
    // The answer from the generator's solution.
    std::vector<int> answer(static_cast<size_t>(st()->n));
    const char *p = controller_aux(c) + 2;
    for (int r = 0; r < st()->n; r++) {
        int colour, region;
        ASSERT_EQ(std::sscanf(p, "%d:%d", &colour, &region), 2);
        answer[region] = colour;
        p = std::strchr(p, ';');
        if (p) p++;
        else break;
    }
    int free_region = -1, neighbour = -1;
    for (int r = 0; r < st()->n && neighbour < 0; r++) {
        if (st()->layout->given[r]) continue;
        for (int k = st()->layout->first[r]; k < st()->layout->first[r + 1]; k++) {
            const int o = st()->layout->adjacency[k] % st()->n;
            if (!st()->layout->given[o]) continue;
            free_region = r;
            neighbour = o;
            break;
        }
    }
    ASSERT_GE(neighbour, 0);

    // Second-button drags toggle pencil marks; the Add key fills them.
    drag(given_of(2), free_region, true);
    EXPECT_EQ(st()->pencil[free_region], 1 << 2);
    drag(given_of(2), free_region, true);
    EXPECT_EQ(st()->pencil[free_region], 0);
    controller_handle_input(c, 0, 0, '+', false);
    EXPECT_EQ(st()->pencil[free_region] & (1 << st()->colours[neighbour]), 0);
    EXPECT_NE(st()->pencil[free_region], 0);

    // The region coloured like its given neighbour: the error diamond; a
    // drag from outside the map clears it, and the diamond goes.
    rec.calls.clear();
    drag(neighbour, free_region);
    EXPECT_EQ(st()->colours[free_region], st()->colours[neighbour]);
    EXPECT_GT(diamonds(), 0);
    int x, y;
    point_of(free_region, &x, &y);
    rec.calls.clear();
    drag_between(1, 1, x, y, false);
    EXPECT_EQ(st()->colours[free_region], -1);
    controller_redraw_all(c);
    EXPECT_EQ(diamonds(), 0);

    // Every other region by a drag from a given region of its colour.
    for (int r = 0; r < st()->n; r++) {
        if (st()->layout->given[r]) continue;
        EXPECT_NE(controller_last_status(c), std::string("COMPLETED!"));
        drag(given_of(answer[r]), r);
        EXPECT_EQ(st()->colours[r], answer[r]);
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
}

TEST_F(MapPlayed, SavedGamesDrawTheSameSplitsAndMarks) {
    int free_region = -1;
    for (int r = 0; r < st()->n && free_region < 0; r++)
        if (!st()->layout->given[r]) free_region = r;
    drag(given_of(1), free_region, true);
    controller_handle_input(c, 0, 0, '+', false);
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &::map, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    const map_state *a = st(), *b = ms(controller_current_state(d));
    const size_t cells = static_cast<size_t>(a->w) * a->h;
    EXPECT_EQ(std::memcmp(a->layout->map, b->layout->map, 4 * cells * sizeof(int)), 0);
    EXPECT_EQ(std::memcmp(a->layout->region_label, b->layout->region_label, 2 * a->n * sizeof(int)), 0);
    EXPECT_EQ(std::memcmp(a->pencil, b->pencil, a->n * sizeof(int)), 0);
    // The map has split cells to compare.
    int split = 0;
    for (size_t i = 0; i < cells; i++) split += a->layout->map[i] != a->layout->map[cells + i];
    EXPECT_GT(split, 0);
    controller_destroy(d);
}

}  // namespace
