#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/clusters.h"
#include "tests/puzzle_harness.h"
#include "tests/puzzle_fixture.h"

namespace {

const puzzle_ops &ops = clusters;

puzzle_params *params(const char *text) { return parse_params(ops, text); }

const clusters_state *cs(const puzzle_state *s) {
    return reinterpret_cast<const clusters_state *>(s);
}

// One character per cell: '.' empty, 'l' / 'd' light / dark, 'L' / 'D' dots.
std::string grid(const puzzle_state *ps) {
    const clusters_state *s = cs(ps);
    std::string g;
    for (int i = 0; i < s->w * s->h; i++) {
        const int v = s->cells[i];
        const char c = (v & 3) == CLUSTERS_LIGHT ? 'l' : (v & 3) == CLUSTERS_DARK ? 'd' : '.';
        g += (v & CLUSTERS_DOT) ? static_cast<char>(c - 32) : c;
    }
    return g;
}

std::string marks(const puzzle_state *ps) {
    const clusters_state *s = cs(ps);
    std::string m;
    for (int i = 0; i < s->w * s->h; i++) m += (s->cells[i] & CLUSTERS_ERROR) ? '1' : '0';
    return m;
}

std::string generate(const char *size, const char *seed) {
    std::string aux;
    std::string desc = generate_desc(ops, size, seed, &aux);
    EXPECT_EQ(aux, "(null)");
    return desc;
}

struct game : puzzle_game {
    game(const char *size, const char *desc) : puzzle_game(clusters, size, desc) {}
};

// Every valid full grid that keeps the given dots: brute force, small grids.
int count_completions(const clusters_state *s) {
    const int n = s->w * s->h;
    std::vector<int> open;
    for (int i = 0; i < n; i++)
        if (!(s->cells[i] & CLUSTERS_DOT)) open.push_back(i);
    clusters_state t = *s;
    std::vector<unsigned char> cells(s->cells, s->cells + n);
    t.cells = cells.data();
    int found = 0;
    for (long m = 0; m < (1L << open.size()); m++) {
        for (size_t k = 0; k < open.size(); k++)
            cells[open[k]] = (m >> k) & 1 ? CLUSTERS_DARK : CLUSTERS_LIGHT;
        if (clusters_check(&t) == 0) found++;
    }
    return found;
}

// The solver as plainly written: a full check after every try, and the grid
// copied before each trial and back after it.
int plain_solve(clusters_state *s, int depth) {
    const int n = s->w * s->h;
    std::vector<unsigned char> scratch(n);
    for (;;) {
        int r = clusters_check(s);
        if (r != 1) return r;
        bool changed = false;
        for (int i = 0; i < n; i++) {
            if (s->cells[i] & 3) continue;
            s->cells[i] = CLUSTERS_LIGHT;
            if (clusters_check(s) == 2) {
                s->cells[i] = CLUSTERS_DARK;
                changed = true;
                continue;
            }
            s->cells[i] = CLUSTERS_DARK;
            if (clusters_check(s) == 2) {
                s->cells[i] = CLUSTERS_LIGHT;
                changed = true;
                continue;
            }
            s->cells[i] = CLUSTERS_EMPTY;
        }
        if (changed) continue;
        if (depth <= 0) return 1;
        for (int i = 0; i < n; i++) {
            if (s->cells[i] & 3) continue;
            std::memcpy(scratch.data(), s->cells, n);
            s->cells[i] = CLUSTERS_LIGHT;
            int t = plain_solve(s, depth - 1);
            std::memcpy(s->cells, scratch.data(), n);
            if (t == 2) {
                s->cells[i] = CLUSTERS_DARK;
                changed = true;
                continue;
            }
            std::memcpy(scratch.data(), s->cells, n);
            s->cells[i] = CLUSTERS_DARK;
            t = plain_solve(s, depth - 1);
            std::memcpy(s->cells, scratch.data(), n);
            if (t == 2) {
                s->cells[i] = CLUSTERS_LIGHT;
                changed = true;
            }
        }
        if (!changed) return 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameters

TEST(ClustersParams, ParseFormatAndCheck) {
    struct {
        const char *text;
        int w, h;
        const char *error;
    } cases[] = {
        {"7x7", 7, 7, nullptr},
        {"8", 8, 8, nullptr},
        {"6x9", 6, 9, nullptr},
        {"10x15", 10, 15, nullptr},
        {"15x10", 15, 10, nullptr},
        {"1x150", 1, 150, nullptr},
        {"1x3", 1, 3, nullptr},
        {"3x1", 3, 1, nullptr},
        {"2x3", 2, 3, nullptr},
        {"11x14", 11, 14, "Puzzle is too large"},
        {"1x151", 1, 151, "Puzzle is too large"},
        {"1x1", 1, 1, "Puzzle is too small"},
        // No game can ever be generated on these.
        {"1x2", 1, 2, "Puzzle is too small"},
        {"2x1", 2, 1, "Puzzle is too small"},
        {"2x2", 2, 2, "Puzzle is too small"},
        {"8x", 8, 0, "Width and height must be at least 1"},
        {"", 0, 0, "Width and height must be at least 1"},
        {"x5", 0, 5, "Width and height must be at least 1"},
        {"-3x4", -3, -3, "Width and height must be at least 1"},
        {"0x-5", 0, -5, "Width and height must be at least 1"},
        // Products that overflow 32 bits are still too large.
        {"65536x65536", 65536, 65536, "Puzzle is too large"},
        {"99999999999x2", 2147483647, 2, "Puzzle is too large"},
        {"5x5 junk", 5, 5, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        puzzle_params *p = params(c.text);
        char *text = ops.params_format(p, true);
        EXPECT_EQ(std::string(text), std::to_string(c.w) + "x" + std::to_string(c.h));
        safe_free(text);
        const char *err = ops.params_check(p, true);
        EXPECT_STREQ(err ? err : "", c.error ? c.error : "");
        err = ops.params_check(p, false);
        EXPECT_STREQ(err ? err : "", c.error ? c.error : "");
        ops.params_free(p);
    }
}

TEST(ClustersParams, PresetsAndForm) {
    const char *titles[] = {"5x5", "7x7", "8x8", "9x9", "10x10"};
    for (int i = 0; i < 5; i++) {
        char *title;
        puzzle_params *p;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        char *text = ops.params_format(p, false);
        EXPECT_STREQ(text, titles[i]);
        safe_free(text);
        safe_free(title);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(5, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));

    p = params("6x9");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[0].text, "6");
    EXPECT_STREQ(form[1].name, "Height");
    EXPECT_STREQ(form[1].text, "9");
    EXPECT_EQ(form[2].type, OPT_END);
    safe_free(form[1].text);
    form[1].text = dup_string("abc");
    puzzle_params *q = ops.settings_apply(form);
    char *text = ops.params_format(q, true);
    EXPECT_STREQ(text, "6x0");
    EXPECT_NE(ops.params_check(q, true), nullptr);
    safe_free(text);
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(ClustersDesc, CheckTable) {
    const std::string long_text(100000, 'z'), long_bad = long_text + "!";
    struct {
        const char *size, *desc, *error;
    } cases[] = {
        {"3x3", "bDd", nullptr},
        {"5x5", "za", nullptr},
        {"5x5", "Y", "Description too short"},
        {"5x5", "", "Description too short"},
        {"5x5", "zb", "Description too long"},
        {"5x5", "yb", "Description too long"},
        {"10x15", "zzzzzza", nullptr},
        // A capital dot just past the grid counts like any other letter.
        {"10x15", "zzzzzzA", nullptr},
        {"3x3", "bD1", "Description contains invalid characters"},
        {"3x3", "bD d", "Description contains invalid characters"},
        {"3x3", "bD\xc3\xa9", "Description contains invalid characters"},
        {"3x3", long_text.c_str(), "Description too long"},
        // The character test comes first, even past the length.
        {"3x3", long_bad.c_str(), "Description contains invalid characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::string(c.desc).substr(0, 20));
        puzzle_params *p = params(c.size);
        const char *err = ops.desc_check(p, c.desc);
        EXPECT_STREQ(err ? err : "", c.error ? c.error : "");
        ops.params_free(p);
    }
}

TEST(ClustersDesc, ReaderPlacesDots) {
    struct {
        const char *size, *desc;
        std::string cells;
    } cases[] = {
        {"3x3", "bDd", ".L...D..."},
        {"5x5", "za", std::string(25, '.')},
        {"3x3", "aaaaaaaaaa", "LLLLLLLLL"},
        {"3x3", "AAAAAAAAAa", "DDDDDDDDD"},
        {"1x30", "zdAa", std::string(28, '.') + "LD"},
        {"10x15", "zzzzzzA", std::string(150, '.')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        game g(c.size, c.desc);
        EXPECT_EQ(grid(g.s), c.cells);
        EXPECT_EQ(marks(g.s), std::string(c.cells.size(), '0'));
        EXPECT_EQ(ops.outcome(g.s), 0);
    }
}

// ---------------------------------------------------------------------------
// Moves, checker and error marks

TEST(ClustersMoves, ItemsApplyOrRefuseAsAWhole) {
    // 3 x 3: a light dot at 1, a dark dot at 5.
    struct {
        const char *move;
        const char *cells;  // null: refused
    } cases[] = {
        {"A3;B3;", ".L.d.D..."},
        {"A3;B4", ".L.ldD..."},
        {"C1", ".L...D..."},
        {"A1;B5;", ".L...D..."},
        {"A0;B8;C0;", ".L...D..d"},
        {"A 4;", ".L..lD..."},
        {"A4junk;B6", ".L..lDd.."},
        {"", ".L...D..."},
        {"S1-0-1-0-1", "dLl.dDl.d"},
        {"S---------", ".L...D..."},
        {"A3;D4;", nullptr},
        {"A9", nullptr},
        {"A-1", nullptr},
        {"A", nullptr},
        {"A;", nullptr},
        {";", nullptr},
        {"Ax3", nullptr},
        {"a3", nullptr},
        {"A99999999999999999999", nullptr},
        {"A2147483648", nullptr},
        {"S1-0-1-0-", nullptr},
        {"S1-0-1-0-x", nullptr},
        {"S1-0-1-0;1", nullptr},
        {"A0;S1-0", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.move);
        game g("3x3", "bDd");
        const std::string before = grid(g.s);
        puzzle_state *t = ops.move_apply(g.s, c.move);
        EXPECT_EQ(grid(g.s), before) << "the position given is never changed";
        if (!c.cells) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(grid(t), c.cells);
        ops.state_free(t);
    }
}

TEST(ClustersMoves, ErrorMarksFollowTheRules) {
    game g("3x3", "bDd");
    // Cell 1 is a dot whose neighbours all have the other shade; cell 0 can
    // reach at most its one empty neighbour; cell 2 has only one partner
    // left to have; dot 5 has two partners.  Cell 4 can still make it.
    ASSERT_TRUE(g.play("B0;B2;B4;"));
    EXPECT_EQ(grid(g.s), "dLd.dD...");
    EXPECT_EQ(marks(g.s), "111001000");
    EXPECT_EQ(ops.outcome(g.s), 0);
    // Emptying cells refreshes the marks of the others.
    ASSERT_TRUE(g.play("C0;C2;"));
    EXPECT_EQ(marks(g.s), "000000000");
    // A plain cell with one empty neighbour left and the rest of the other
    // shade can reach at most one partner: 3 and 6 both.
    ASSERT_TRUE(g.play("A3;B6;"));
    EXPECT_EQ(marks(g.s), "000100100");
}

TEST(ClustersMoves, CompletionComesAndGoes) {
    // A 4 x 4 puzzle with one solution: dark dot at 0, light dots at 3 and 5.
    game g("4x4", "Acbk");
    const char *solution = "1000101111111111";
    std::string moves;
    for (int i = 0; i < 16; i++)
        if (i != 0 && i != 3 && i != 5 && i != 15)
            moves += std::string(solution[i] == '1' ? "B" : "A") + std::to_string(i) + ";";
    ASSERT_TRUE(g.play(moves.c_str()));
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("A15"));
    EXPECT_EQ(ops.outcome(g.s), 0) << "light at 15 breaks the rules";
    EXPECT_NE(marks(g.s), std::string(16, '0'));
    ASSERT_TRUE(g.play("B15"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(marks(g.s), std::string(16, '0'));
    EXPECT_EQ(cs(g.s)->auto_solved, 0);
    ASSERT_TRUE(g.play("C9"));
    EXPECT_EQ(ops.outcome(g.s), 0);
}

// ---------------------------------------------------------------------------
// Solver

TEST(ClustersSolver, SolvesReportsPartialAndInvalid) {
    const char *error;
    {
        game g("4x4", "Acbk");
        EXPECT_EQ(count_completions(cs(g.s)), 1);
        EXPECT_EQ(g.solve(&error), "S1000101111111111");
        EXPECT_EQ(error, nullptr);
        // The solve move marks its position; the next move clears the mark.
        ASSERT_TRUE(g.play("S1000101111111111"));
        EXPECT_EQ(ops.outcome(g.s), 1);
        EXPECT_EQ(cs(g.s)->auto_solved, 1);
        ASSERT_TRUE(g.play("B0"));
        EXPECT_EQ(cs(g.s)->auto_solved, 0);
        EXPECT_EQ(ops.outcome(g.s), 1);
    }
    {
        // Two solutions (one the mirror of the other): the cells that
        // differ stay open.
        game g("3x3", "aha");
        EXPECT_EQ(count_completions(cs(g.s)), 2);
        std::string m = g.solve(&error);
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(m.size(), 10u);
        EXPECT_NE(m.find('-'), std::string::npos) << m;
        ASSERT_TRUE(g.play(m.c_str()));
        EXPECT_EQ(ops.outcome(g.s), 0);
    }
    {
        // Three light dots in a row: the middle one has two partners.
        game g("1x3", "aaaa");
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Puzzle is invalid.");
    }
}

TEST(ClustersSolver, WorksFromTheFirstPositionAndIgnoresAux) {
    game g("4x4", "Acbk");
    puzzle_state *s0 = ops.state_copy(g.s);
    ASSERT_TRUE(g.play("A0;A1;A2;A4;B7;"));
    const char *error = nullptr;
    char *m = ops.solve_move(s0, g.s, "S0000000000000000garbage", &error);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m, "S1000101111111111");
    safe_free(m);
    ops.state_free(s0);
}

// The solver keeps its own bookkeeping to save full checks; it must leave
// every grid, error marks included, exactly as the plain algorithm does,
// since the generator carries grids from one attempt to the next.
TEST(ClustersSolver, LeavesTheSameGridAsThePlainAlgorithm) {
    rng *r = rng_new("solver", 6);
    for (int round = 0; round < 400; round++) {
        const int w = 1 + rng_below(r, 8), h = 2 + rng_below(r, 7), n = w * h;
        std::vector<unsigned char> a(n), b(n);
        for (int i = 0; i < n; i++) {
            const int k = rng_below(r, 10);
            a[i] = k < 2 ? (CLUSTERS_DOT | (1 + rng_below(r, 2))) : k < 4 ? 1 + rng_below(r, 2) : 0;
            if (a[i] && rng_below(r, 4) == 0) a[i] |= CLUSTERS_ERROR;  // a stale mark
        }
        b = a;
        clusters_state sa = {w, h, a.data(), 0, 0}, sb = {w, h, b.data(), 0, 0};
        // Two levels of trials only where the plain algorithm is quick.
        const int depth = rng_below(r, n <= 16 ? 3 : 2);
        const int ra = clusters_solve(&sa, depth), rb = plain_solve(&sb, depth);
        ASSERT_EQ(ra, rb) << "round " << round;
        ASSERT_EQ(a, b) << "round " << round << " " << w << "x" << h << " depth " << depth;
    }
    rng_free(r);
}

// ---------------------------------------------------------------------------
// Generator

TEST(ClustersGenerator, SameSeedSameGame) {
    struct {
        const char *size, *seed, *desc;
    } cases[] = {
        {"7x7", "123456789012345", "aCDiDeAbDkf"},
        // Goes through three hundred attempts before it succeeds.
        {"9x9", "100000100007919", "aAbgEkadAibhAHfFFc"},
        {"5x5", "1", "bnEbba"},
        {"4x4", "small", "acDEaBa"},
        {"1x20", "strip", "ACadAJa"},
        {"3x1", "x", "aba"},
        {"2x3", "x", "AbAba"},
        {"10x15", "tall", "DGaAfKacABceAaegAAEacaAcEbFabHjcbCEecACacAbj"},
    };
    for (const auto &c : cases) EXPECT_EQ(generate(c.size, c.seed), c.desc) << c.size;
}

TEST(ClustersGenerator, GamesAreValidSolvableAndUnique) {
    const char *sizes[] = {"3x3", "4x4", "3x5", "5x3", "1x12", "2x7", "4x5", "7x7", "10x10", "1x150"};
    const char *seeds[] = {"1", "2", "3", "4"};
    for (const char *size : sizes) {
        for (const char *seed : seeds) {
            SCOPED_TRACE(std::string(size) + "#" + seed);
            const std::string desc = generate(size, seed);
            game g(size, desc.c_str());
            const char *error;
            const std::string m = g.solve(&error);
            ASSERT_EQ(error, nullptr);
            EXPECT_EQ(m.find('-'), std::string::npos) << m;
            ASSERT_TRUE(g.play(m.c_str()));
            EXPECT_EQ(ops.outcome(g.s), 1);
            if (cs(g.s)->w * cs(g.s)->h <= 20) {
                game fresh(size, desc.c_str());
                EXPECT_EQ(count_completions(cs(fresh.s)), 1);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Input

namespace {

// A 3 x 3 position for input tests: light dot at 1, dark dot at 5, cell 0
// light, cell 2 dark, the rest empty; tile 32, so the grid starts at 16.
struct ClustersInput : ::testing::Test {
    played_game g{clusters, "3x3", "bDd", 32};
    void SetUp() override { ASSERT_TRUE(g.play("A0;B2;")); }
    // "null", "UI", or the move text.
    std::string at(int x, int y, int button) {
        const std::string m = g.input(x, y, button);
        if (m == "(null)") return "null";
        if (m == UI_UPDATE_TEXT) return "UI";
        return m;
    }
    std::string cell(int i, int button) { return at(32 + 32 * (i % 3), 32 + 32 * (i / 3), button); }
    std::string key(int button) { return at(0, 0, button); }
};

}  // namespace

TEST_F(ClustersInput, TapsAndLongTaps) {
    struct {
        int cell, press;
        const char *on_press, *on_release;
    } cases[] = {
        {3, INPUT_PRESS_PRIMARY, "UI", "B3;"},
        {3, INPUT_PRESS_SECONDARY, "UI", "A3;"},
        {0, INPUT_PRESS_PRIMARY, "UI", "C0;"},
        {0, INPUT_PRESS_SECONDARY, "UI", "B0;"},
        {2, INPUT_PRESS_PRIMARY, "UI", "A2;"},
        {2, INPUT_PRESS_SECONDARY, "UI", "C2;"},
        {0, INPUT_PRESS_MIDDLE, "UI", "C0;"},
        {3, INPUT_PRESS_MIDDLE, "UI", "null"},  // clearing an empty cell lists nothing
        {1, INPUT_PRESS_PRIMARY, "UI", "UI"},   // a dot is listed but never sent
        {3, INPUT_PRESS_PRIMARY | INPUT_MOD_1, "UI", "B3;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " " + std::to_string(c.press));
        EXPECT_EQ(cell(c.cell, c.press), c.on_press);
        EXPECT_EQ(cell(c.cell, (c.press & ~INPUT_MOD_MASK) + 6), c.on_release);
    }
    // A release without a stroke means nothing.
    EXPECT_EQ(cell(3, INPUT_RELEASE_PRIMARY), "null");
}

TEST_F(ClustersInput, StrokeOverCells) {
    EXPECT_EQ(cell(3, INPUT_PRESS_PRIMARY), "UI");  // empty: a dark stroke
    EXPECT_EQ(cell(2, INPUT_DRAG_PRIMARY), "null");  // already dark
    EXPECT_EQ(cell(4, INPUT_DRAG_PRIMARY), "UI");
    EXPECT_EQ(cell(3, INPUT_DRAG_PRIMARY), "null");  // listed already
    EXPECT_EQ(cell(1, INPUT_DRAG_PRIMARY), "UI");    // a light dot: listed, not sent
    EXPECT_EQ(at(200, 40, INPUT_DRAG_PRIMARY), "null");
    EXPECT_EQ(cell(7, INPUT_DRAG_PRIMARY), "UI");
    EXPECT_EQ(cell(8, INPUT_RELEASE_PRIMARY), "B3;B4;B7;");

    // A clearing stroke passes over empty cells without listing them.
    EXPECT_EQ(cell(0, INPUT_PRESS_PRIMARY), "UI");  // light: a clearing stroke
    EXPECT_EQ(cell(3, INPUT_DRAG_PRIMARY), "null");
    EXPECT_EQ(cell(2, INPUT_DRAG_PRIMARY), "UI");
    EXPECT_EQ(cell(5, INPUT_DRAG_PRIMARY), "UI");
    EXPECT_EQ(cell(5, INPUT_RELEASE_PRIMARY), "C0;C2;");
}

TEST_F(ClustersInput, BorderPressEndsAStroke) {
    EXPECT_EQ(cell(3, INPUT_PRESS_PRIMARY), "UI");
    // The half-tile border and the area right of and below the grid.
    for (auto xy : {std::make_pair(5, 40), std::make_pair(40, 15), std::make_pair(112, 40),
                    std::make_pair(40, 112), std::make_pair(-40, -40)}) {
        EXPECT_EQ(at(xy.first, xy.second, INPUT_PRESS_PRIMARY), "null");
        EXPECT_EQ(cell(4, INPUT_DRAG_PRIMARY), "null");
        EXPECT_EQ(cell(4, INPUT_RELEASE_PRIMARY), "null");
    }
    // The last pixel of the grid is still inside.
    EXPECT_EQ(at(111, 111, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(at(111, 111, INPUT_RELEASE_PRIMARY), "B8;");
}

TEST_F(ClustersInput, CursorAndKeys) {
    EXPECT_EQ(key('1'), "null");  // no cursor shown yet
    EXPECT_EQ(key(INPUT_CURSOR_RIGHT), "UI");
    EXPECT_EQ(key('1'), "null");  // on the dot at 1
    EXPECT_EQ(key(INPUT_CURSOR_DOWN), "UI");
    struct {
        int button;
        const char *move;
    } on_empty[] = {{'1', "B4;"}, {'0', "A4;"}, {'2', "A4;"}, {8, "null"},
                    {INPUT_SELECT, "B4;"}, {INPUT_SELECT_ALT, "A4;"}, {'x', "null"}};
    for (const auto &c : on_empty) EXPECT_EQ(key(c.button), c.move) << c.button;

    // With modifiers the cursor paints the cell it leaves and the one it
    // reaches, leaving out dots and cells that have the shade already.
    EXPECT_EQ(key(INPUT_CURSOR_LEFT | INPUT_MOD_1), "B4;B3;");
    EXPECT_EQ(key(INPUT_CURSOR_UP | INPUT_MOD_2), "A3;");       // 0 is light already
    EXPECT_EQ(key(INPUT_CURSOR_LEFT | INPUT_MOD_1), "B0;");     // against the edge: once
    EXPECT_EQ(key(INPUT_CURSOR_RIGHT | INPUT_MOD_1 | INPUT_MOD_2), "C0;");  // 1 is a dot
    EXPECT_EQ(key(INPUT_CURSOR_RIGHT | INPUT_MOD_1 | INPUT_MOD_2), "C2;");  // cursor on 2

    ASSERT_TRUE(g.play("B2"));
    struct {
        int button;
        const char *move;
    } on_dark[] = {{'1', "null"}, {8, "C2;"}, {INPUT_SELECT, "A2;"}, {INPUT_SELECT_ALT, "C2;"}};
    for (const auto &c : on_dark) EXPECT_EQ(key(c.button), c.move) << c.button;
    ASSERT_TRUE(g.play("A2"));
    EXPECT_EQ(key(INPUT_SELECT), "C2;");
    EXPECT_EQ(key(INPUT_SELECT_ALT), "B2;");
    EXPECT_EQ(key('0'), "null");

    // A touch hides the cursor again.
    EXPECT_EQ(cell(3, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(key('1'), "null");
}

TEST_F(ClustersInput, NoTileSizeYetMeansNothingUnderThePointer) {
    ops.view_free(g.drawn.cv, g.view);
    g.view = ops.view_create(g.drawn.cv, g.s);
    for (int b : {INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY})
        EXPECT_EQ(at(40, 40, b), "null");
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// The fill colour of the cell rectangle (x, y, t-1, t-1) in the calls.
int cell_fill(const recording_drawing &rec, int x, int y, int t) {
    int colour = -1;
    for (const drawn_call &d : rec.calls)
        if (d.op == "fill_rect" && d.args[0] == x && d.args[1] == y && d.args[2] == t - 1 &&
            d.args[3] == t - 1)
            colour = d.args[4];
    return colour;
}

}  // namespace

TEST(ClustersDrawing, EveryCallInsideTheArea) {
    for (int tile : {8, 13, 20, 32, 47}) {
        for (const char *size : {"3x3", "1x5", "5x1"}) {
            SCOPED_TRACE(std::string(size) + " tile " + std::to_string(tile));
            const bool square = std::strcmp(size, "3x3") == 0;
            played_game g(clusters, size, square ? "bDd" : "aAaAaa", tile);
            // Errors, dots and the cursor in the far corner.
            ASSERT_TRUE(g.play(square ? "S111111111" : "S11111"));
            g.key(INPUT_CURSOR_DOWN);
            for (int k = 0; k < 5; k++) g.key(INPUT_CURSOR_RIGHT);
            for (int k = 0; k < 5; k++) g.key(INPUT_CURSOR_DOWN);
            int w, h;
            g.area(&w, &h);
            g.redraw();
            EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
            EXPECT_LT(g.drawn.rec.max_colour(), 8);
            EXPECT_GT(g.drawn.rec.count("circle"), 0);
        }
    }
}

TEST(ClustersDrawing, RedrawsOnlyWhatChanged) {
    played_game g(clusters, "3x3", "bDd", 20);  // the grid starts at 10
    const recording_drawing &rec = g.drawn.rec;
    int n;
    float *colours = ops.colour_table(nullptr, &n);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(colours[3 * 3], 0.25f);
    safe_free(colours);

    g.redraw();
    ASSERT_FALSE(rec.calls.empty());
    // The frame first, then all nine cells.
    EXPECT_EQ(rec.calls[1].op, "fill_rect");
    EXPECT_EQ(rec.calls[1].args, (std::vector<int>{8, 8, 63, 63, 1}));
    EXPECT_EQ(rec.count("mark_dirty"), 9);
    EXPECT_EQ(rec.count("circle"), 2);
    EXPECT_EQ(rec.statuses, std::vector<std::string>{""});

    g.redraw();
    EXPECT_TRUE(rec.calls.empty());

    // A stroke in progress shows in its shade before it is sent.
    EXPECT_EQ(g.input(50, 25, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(rec.count("mark_dirty"), 1);
    EXPECT_EQ(cell_fill(rec, 50, 10, 20), 3);
    EXPECT_EQ(g.input(50, 25, INPUT_RELEASE_PRIMARY), "B2;");
    // Not played: the cell goes back to what the position holds.
    g.redraw();
    EXPECT_EQ(cell_fill(rec, 50, 10, 20), 0);

    // Error marks are four bars of colour 6 inside the cell.
    ASSERT_TRUE(g.play("B0;B2;B4;"));
    g.redraw();
    int bars = 0;
    for (const drawn_call &d : rec.calls) bars += d.op == "fill_rect" && d.args[4] == 6;
    EXPECT_EQ(bars, 4 * 4);

    ASSERT_TRUE(g.play("S---------"));
    g.redraw();
    EXPECT_EQ(rec.statuses.back(), "Auto-solved.");
}
