#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/vudovevu.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = vudovevu;

const vudovevu_state *vs(const puzzle_state *s) { return reinterpret_cast<const vudovevu_state *>(s); }
vudovevu_state *vs(puzzle_state *s) { return reinterpret_cast<vudovevu_state *>(s); }

// Colours.
const int COL_WHITE_REGION = 1, COL_BLACK_REGION = 2, COL_WHITE_DOT = 3, COL_DOT = 4, COL_EDGE = 6;

const vudovevu_space &at(const vudovevu_state *s, int x, int y) { return s->spaces[y * s->sx + x]; }

// The inner edges that are set, as "x,y" items in order of x, then y.
std::string edges_of(const vudovevu_state *s) {
    std::string out;
    for (int x = 1; x < s->sx - 1; x++)
        for (int y = 1; y < s->sy - 1; y++)
            if ((x + y) % 2 && (at(s, x, y).flags & VUDOVEVU_EDGE_SET))
                out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    return out;
}

// The dots, as "x,y" items, with 'B' after a black one.
std::string dots_of(const vudovevu_state *s) {
    std::string out;
    for (int i = 0; i < s->ndots; i++) {
        const vudovevu_space &d = s->spaces[s->dots[i]];
        out += (out.empty() ? "" : " ") + std::to_string(d.x) + "," + std::to_string(d.y);
        if (d.flags & VUDOVEVU_BLACK) out += 'B';
    }
    return out;
}

// The completion test's value of every square.
std::string values_of(const vudovevu_state *s) {
    std::vector<int> v(static_cast<size_t>(s->w * s->h));
    vudovevu_check(s, v.data());
    std::string out;
    for (int x : v) out += static_cast<char>('0' + x);
    return out;
}

// The solver's result and the edges it leaves, at one level, on a copy.
struct solved {
    int result;
    std::string edges;
};
solved solve_copy(const puzzle_state *s, int level, long steps = 0) {
    puzzle_state *t = ops.state_copy(s);
    solved out;
    out.result = vudovevu_solve(vs(t), level, steps);
    out.edges = edges_of(vs(t));
    ops.state_free(t);
    return out;
}

std::string param_text(const char *text, bool full) {
    puzzle_params *p = parse_params(ops, text);
    std::string out = take_text(ops.params_format(p, full));
    ops.params_free(p);
    return out;
}

// The pixel of the grid line before square i, and of square i's middle.
int line_px(int i, int ts) { return ts / 2 + i * ts; }
int mid_px(int i, int ts) { return ts / 2 + i * ts + ts / 2; }
// A point on edge space (x, y).
int edge_px(int v, int ts) { return v % 2 ? mid_px(v / 2, ts) : line_px(v / 2, ts); }

// A 15 x 15 dot set (a generated game with one dot taken away) that has no
// division: a search through every branch takes about a minute here.
const char SLOW_15[] = "hipuoztbesznfdfzmzurhzrzfmdgmlzpbrzthzhppdkztxkfzivnzkgo";

// ---------------------------------------------------------------------------
// Parameters

TEST(VudovevuParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"7", "7x7dn", "7x7", ""},
        {"10x12du", "10x12du", "10x12", ""},
        {"5x5dn", "5x5dn", "5x5", ""},
        {"5x5dx", "5x5dn", "5x5", ""},
        {"5x5d", "5x5dn", "5x5", ""},
        {"15x3du", "15x3du", "15x3", ""},
        {"2x5", "2x5dn", "2x5", "Width and height must both be at least 3"},
        // The minus sign is not a digit: the letters behind it are not read.
        {"5x-4du", "5x-4dn", "5x-4", "Width and height must both be at least 3"},
        {"16x3", "16x3dn", "16x3", "Width and height must both be at most 15"},
        {"99999999999", "2147483647x2147483647dn", "2147483647x2147483647",
         "Width and height must both be at most 15"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(param_text(r.text, true), r.full);
        EXPECT_EQ(param_text(r.text, false), r.brief);
        puzzle_params *p = parse_params(ops, r.text);
        const char *e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.error);
        ops.params_free(p);
    }
    puzzle_params *p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "7x7du");
    ops.params_free(p);
}

TEST(VudovevuParams, PresetsAndSettingsForm) {
    const char *titles[] = {"7x7 Normal", "7x7 Unreasonable", "10x10 Unreasonable",
                            "12x12 Unreasonable"};
    const char *texts[] = {"7x7dn", "7x7du", "10x10du", "12x12du"};
    for (int i = 0; i < 4; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[2].name, "Difficulty");
        EXPECT_EQ(form[2].type, OPT_CHOICE);
        EXPECT_STREQ(form[2].text, ":Normal:Unreasonable");
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), texts[i]);
        // A choice no form offers would make the generator look for ever
        // (below Normal) or keep puzzles with two solutions (above).
        for (int bad : {-1, 2}) {
            form[2].value = bad;
            puzzle_params *r = ops.settings_apply(form);
            EXPECT_STREQ(ops.params_check(r, true), "Unknown difficulty level");
            ops.params_free(r);
        }
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
        safe_free(title);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(4, &title, &p));
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(VudovevuDesc, CheckAndRead) {
    struct row {
        const char *size, *desc, *error, *dots;
    };
    const std::string zs(100000, 'z');
    const std::string far = zs + "a";
    const row rows[] = {
        {"3x3", "a", nullptr, "1,1"},
        {"3x3", "z", nullptr, ""},
        {"3x3", "", nullptr, ""},
        {"3x3", "m", nullptr, "3,3"},
        {"3x3", "kbb", nullptr, "1,3 3,3 5,3"},
        {"3x3", "aHm", nullptr, "1,1 4,2B 2,5"},
        {"3x3", "y", nullptr, "5,5"},  // the last inner space
        {"4x3", "zbb", nullptr, "6,4 1,5"},
        {"4x3", "zaa", "Dots too close together", nullptr},
        {"3x3", "ya", "Too much data to fit in grid", nullptr},
        {"3x3", "Z", "Invalid characters in game description", nullptr},
        {"3x3", "a1", "Invalid characters in game description", nullptr},
        {"3x3", "a,", "Invalid characters in game description", nullptr},
        {"3x3", zs.c_str(), nullptr, ""},
        {"3x3", far.c_str(), "Too much data to fit in grid", nullptr},
        // A square's dot and a dot on its edge share the square.
        {"3x3", "aa", "Dots too close together", nullptr},
        // Two corners of one square.
        {"3x3", "gb", "Dots too close together", nullptr},
        {"3x3", "fb", nullptr, "1,2 3,2"},
        {"2x3", "a", "Width and height must both be at least 3", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + " " + std::string(r.desc).substr(0, 30));
        puzzle_params *p = parse_params(ops, r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        if (!e) {
            puzzle_state *s = ops.state_create(nullptr, p, r.desc);
            EXPECT_EQ(dots_of(vs(s)), r.dots);
            // No square belongs to a dot yet; only the border is drawn.
            for (int i = 0; i < vs(s)->sx * vs(s)->sy; i++)
                EXPECT_FALSE(vs(s)->spaces[i].flags & VUDOVEVU_OWNED);
            EXPECT_EQ(edges_of(vs(s)), "");
            EXPECT_EQ(vs(s)->completed, 0);
            ops.state_free(s);
        }
        ops.params_free(p);
    }
}

// ---------------------------------------------------------------------------
// Moves and completion

TEST(VudovevuMoves, EntriesApplyOrRefuseTheWholeMove) {
    puzzle_game g(ops, "3x3", "m");
    ASSERT_TRUE(g.play("E2,1;E2,3"));
    EXPECT_EQ(edges_of(vs(g.s)), "2,1 2,3");
    ASSERT_TRUE(g.play("E2,1"));
    EXPECT_EQ(edges_of(vs(g.s)), "2,3");
    for (const char *bad :
         {"E0,1", "E6,1", "E1,0", "E1,6", "E1,1", "E2,2", "E2,1;", "E2,1;;E2,3", "E2,1x", "E2",
          "E2,", ";E2,1", "", "X", "E2,1;X", "E99999999999,1", "E-1,1",
          // Ownership belongs to solve moves only.
          "a1,1,3,3", "A1,1,3,3", "U1,1", "E2,1;a1,1,3,3",
          // Solver entries that do not fit.
          "S;a1,1,1,1", "S;a0,1,3,3", "S;a1,1,3,6", "S;a1,1,3", "S;U1,1", "S;U2,1", "S;U0,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(g.play(bad));
        EXPECT_EQ(edges_of(vs(g.s)), "2,3");
    }
    // A solve move: its entries may give squares to a dot and take them
    // back.
    ASSERT_TRUE(g.play("S;a2,2,3,3;U1,1;E2,3"));
    const vudovevu_state *s = vs(g.s);
    EXPECT_EQ(s->auto_solved, 1);
    EXPECT_FALSE(at(s, 1, 1).flags & VUDOVEVU_OWNED);
    EXPECT_TRUE(at(s, 3, 3).flags & VUDOVEVU_OWNED);
    EXPECT_EQ(at(s, 3, 3).count, 3);
    EXPECT_EQ(s->completed, 1);
    ASSERT_TRUE(g.play("E2,3;E2,3"));
    EXPECT_EQ(vs(g.s)->auto_solved, 0);
}

TEST(VudovevuCompletion, RegionsRoundTheirDots) {
    // One dot in the middle of a 3 x 3 grid: the whole grid is its region,
    // though a new position does not say so until a move is made.
    puzzle_game g(ops, "3x3", "m");
    EXPECT_EQ(vs(g.s)->completed, 0);
    EXPECT_TRUE(vudovevu_check(vs(g.s), nullptr));
    EXPECT_EQ(values_of(vs(g.s)), "111111111");
    // A drawn edge inside a region breaks it.
    ASSERT_TRUE(g.play("E2,1"));
    EXPECT_EQ(values_of(vs(g.s)), "000000000");
    EXPECT_EQ(ops.outcome(g.s), 0);

    // Three columns round three dots; a black dot's region shows as 2.
    puzzle_game h(ops, "3x3", "kBb");
    ASSERT_TRUE(h.play("E2,1;E2,3;E2,5"));
    EXPECT_EQ(values_of(vs(h.s)), "100100100");
    ASSERT_TRUE(h.play("E4,1;E4,3;E4,5"));
    EXPECT_EQ(values_of(vs(h.s)), "121121121");
    EXPECT_EQ(ops.outcome(h.s), 1);
    // Not symmetric: the left column's region grows by one square.
    ASSERT_TRUE(h.play("E2,5;E1,4"));
    EXPECT_EQ(values_of(vs(h.s)), "001001001");
    // A region without a dot at its centre.
    puzzle_game k(ops, "4x3", "a");
    EXPECT_EQ(values_of(vs(k.s)), "000000000000");
}

// ---------------------------------------------------------------------------
// Solver

TEST(VudovevuSolver, ResultsAtBothLevels) {
    struct row {
        const char *size, *desc;
        int level0, level1;
    };
    const row rows[] = {
        {"3x3", "m", VUDOVEVU_SOLVED, VUDOVEVU_SOLVED},
        // Three dots in a row: columns, or the middle one taking the
        // top and bottom rows.
        {"3x3", "kbb", VUDOVEVU_STUCK, VUDOVEVU_AMBIGUOUS},
        // Generated games: Normal, and two that need a guess.
        {"7x7", "ayvixwiexijg", VUDOVEVU_SOLVED, VUDOVEVU_SOLVED},
        {"7x7", "gzpfzqeqqfrh", VUDOVEVU_STUCK, VUDOVEVU_GUESSED},
        {"7x7", "beewgzedeyfqogi", VUDOVEVU_STUCK, VUDOVEVU_GUESSED},
        // Squares no dot can reach.
        {"3x3", "a", VUDOVEVU_IMPOSSIBLE, VUDOVEVU_IMPOSSIBLE},
        // A dot whose square's mirror falls outside: none here, but two
        // dots whose squares cannot all be shared out.
        {"3x3", "dm", VUDOVEVU_IMPOSSIBLE, VUDOVEVU_IMPOSSIBLE},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + " " + r.desc);
        puzzle_game g(ops, r.size, r.desc);
        const solved s0 = solve_copy(g.s, 0), s1 = solve_copy(g.s, 1);
        EXPECT_EQ(s0.result, r.level0);
        EXPECT_EQ(s1.result, r.level1);
        if (r.level1 <= VUDOVEVU_GUESSED || r.level1 == VUDOVEVU_AMBIGUOUS) {
            // The solution found passes the completion test.
            puzzle_state *t = ops.state_copy(g.s);
            vudovevu_solve(vs(t), 1);
            EXPECT_TRUE(vudovevu_check(vs(t), nullptr));
            ops.state_free(t);
        }
    }
    // The first solution found is kept for an ambiguous grid.
    puzzle_game g(ops, "3x3", "kbb");
    EXPECT_EQ(solve_copy(g.s, 1).edges, "2,1 2,3 2,5 4,1 4,3 4,5");
}

TEST(VudovevuSolver, ASearchWithoutEndIsBounded) {
    puzzle_game g(ops, "15x15", SLOW_15);
    EXPECT_EQ(solve_copy(g.s, 1, 3000).result, VUDOVEVU_TOO_LONG);
    EXPECT_EQ(solve_copy(g.s, 0).result, VUDOVEVU_STUCK);
    // The solve move gives up, and says why.
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "This puzzle takes too long to solve");
}

// ---------------------------------------------------------------------------
// The solve move

TEST(VudovevuSolveMove, AStoredSolutionIsUsedWhenItCompletesTheGrid) {
    puzzle_game g(ops, "3x3", "kbb");
    const char *columns = "S;E2,1;E2,3;E2,5;E4,1;E4,3;E4,5";
    const char *middle = "S;E1,2;E1,4;E2,3;E4,3;E5,2;E5,4";
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), columns);
    // Either division, as the aux text has it.
    EXPECT_EQ(g.solve(&error, middle), middle);
    EXPECT_EQ(g.solve(&error, "S;a1,1,3,3;E1,2;E1,4;E2,3;E4,3;E5,2;E5,4"), middle);
    // An aux text that does not apply, or does not finish the grid: solved
    // as if there were none.
    for (const char *aux : {"", "S;E0,0", "S;E2,1", "E1,2;E1,4;E2,3;E4,3;E5,2;E5,4;", "garbage",
                            "S;a9,9,3,3"}) {
        SCOPED_TRACE(aux);
        error = nullptr;
        EXPECT_EQ(g.solve(&error, aux), columns);
    }
    // Without any division the move fails with no text of its own.
    puzzle_game none(ops, "3x3", "dm");
    error = nullptr;
    EXPECT_EQ(none.solve(&error), "(null)");
    EXPECT_EQ(error, nullptr);
}

TEST(VudovevuSolveMove, OnlyTheEdgesThatDifferFromTheCurrentPosition) {
    puzzle_game start(ops, "3x3", "kbb");
    puzzle_game g(ops, "3x3", "kbb");
    // Half a division drawn: the rest is added.
    ASSERT_TRUE(g.play("E2,1;E2,3"));
    const char *error = nullptr;
    std::string move = take_text(ops.solve_move(start.s, g.s, nullptr, &error));
    EXPECT_EQ(move, "S;E2,5;E4,1;E4,3;E4,5");
    // A wrong edge: no division goes through it, so the solver starts again
    // from the first position and the move takes the edge away.
    ASSERT_TRUE(g.play("E1,2"));
    EXPECT_EQ(solve_copy(g.s, 1).result, VUDOVEVU_IMPOSSIBLE);
    move = take_text(ops.solve_move(start.s, g.s, nullptr, &error));
    EXPECT_EQ(move, "S;E1,2;E2,5;E4,1;E4,3;E4,5");
    ASSERT_TRUE(g.play(move));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(vs(g.s)->auto_solved, 1);
    // Nothing to change: the bare solve move.
    move = take_text(ops.solve_move(start.s, g.s, nullptr, &error));
    EXPECT_EQ(move, "S");
}

// ---------------------------------------------------------------------------
// Generator

TEST(VudovevuGenerator, GamesKeepTheirPromises) {
    for (const char *size : {"7x7dn", "7x7du", "10x10du", "3x3dn", "3x3du", "15x4dn", "4x15du"}) {
        for (const char *seed : {"1", "2", "promises"}) {
            SCOPED_TRACE(std::string(size) + " #" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, size, seed, &aux);
            puzzle_params *p = parse_params(ops, size);
            ASSERT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
            ops.params_free(p);
            EXPECT_EQ(desc.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXY"), std::string::npos);
            puzzle_game g(ops, size, desc.c_str());
            EXPECT_GE(vs(g.s)->ndots, 2);
            // The dots alone: solved at the level asked, and no lower.
            const bool normal = std::strchr(size, 'n') != nullptr;
            const solved s0 = solve_copy(g.s, 0), s1 = solve_copy(g.s, 1);
            if (normal) {
                EXPECT_EQ(s0.result, VUDOVEVU_SOLVED);
            } else {
                EXPECT_LE(s1.result, VUDOVEVU_GUESSED);
            }
            // The aux text is the layout: it completes the grid, and is the
            // solver's answer too.
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(ops.outcome(g.s), 1);
            EXPECT_EQ(edges_of(vs(g.s)), s1.edges);
        }
    }
}

// ---------------------------------------------------------------------------
// Input

struct game : played_game {
    game(const char *size, const char *desc, int ts) : played_game(vudovevu, size, desc, ts) {}
    std::string tap(int px, int py) { return input(px, py, INPUT_PRESS_PRIMARY); }
};

TEST(VudovevuInput, TapsNearEdges) {
    const int ts = 32;
    // Dots on a corner, (6,4), and on a square, (1,5).
    game g("4x3", "zbb", ts);
    ASSERT_EQ(dots_of(vs(g.s)), "6,4 1,5");
    // A square's exact middle gives its bottom edge.
    EXPECT_EQ(g.tap(mid_px(1, ts), mid_px(0, ts)), "E3,2");
    // Near a vertical line, near a horizontal one.
    EXPECT_EQ(g.tap(line_px(1, ts) + 3, mid_px(0, ts) + 5), "E2,1");
    EXPECT_EQ(g.tap(mid_px(1, ts) - 6, line_px(1, ts) - 2), "E3,2");
    // The border, beyond it, an edge with a dot at its end, and the edge
    // beside a square's dot is fine.
    EXPECT_EQ(g.tap(line_px(0, ts), mid_px(0, ts)), "(null)");
    EXPECT_EQ(g.tap(mid_px(3, ts), line_px(3, ts)), "(null)");
    EXPECT_EQ(g.tap(-500, -500), "(null)");
    EXPECT_EQ(g.tap(INT32_MAX, INT32_MIN), "(null)");
    EXPECT_EQ(g.tap(line_px(3, ts), mid_px(1, ts)), "(null)");  // (6,3) ends at the dot (6,4)
    EXPECT_EQ(g.tap(mid_px(2, ts), line_px(2, ts)), "(null)");  // (5,4) ends at (6,4)
    EXPECT_EQ(g.tap(line_px(1, ts), mid_px(2, ts)), "E2,5");    // beside the dot on (1,5)
    // Only a press makes a move.
    EXPECT_EQ(g.input(mid_px(1, ts), mid_px(0, ts), INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(mid_px(1, ts), mid_px(0, ts), INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(mid_px(1, ts), mid_px(0, ts), 'e'), "(null)");
    // Tiles of nothing never divide by zero.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.tap(5, 5), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(VudovevuDrawing, FrameSquaresDotsAndWhatChanges) {
    for (int ts : {32, 64}) {
        SCOPED_TRACE(ts);
        game g("3x3", "kBb", ts);
        int aw, ah;
        g.area(&aw, &ah);
        EXPECT_EQ(aw, 2 * (ts / 2) + 3 * ts);
        EXPECT_EQ(ah, aw);
        g.redraw();
        const auto fills = g.calls("fill_rect");
        ASSERT_FALSE(fills.empty());
        if (ts == 32) {
            EXPECT_EQ(fills[0], (std::vector<int>{15, 15, 99, 99, COL_EDGE}));
        } else {
            EXPECT_EQ(fills[0], (std::vector<int>{29, 29, 199, 199, COL_EDGE}));
        }
        EXPECT_EQ(g.calls("mark_dirty").size(), 10u);  // the frame, then each square
        EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
        // The edge bands: 2 and 1 pixels at 32, 4 and 3 at 64.
        const int t = ts == 32 ? 2 : 4;
        bool left_band = false, right_band = false;
        for (const auto &f : fills) {
            if (f == std::vector<int>{ts / 2, ts / 2, t, ts, COL_EDGE}) left_band = true;
            if (f == std::vector<int>{ts / 2 + ts - t + 1, ts / 2, t - 1, ts, COL_EDGE}) right_band = true;
        }
        EXPECT_TRUE(left_band);
        EXPECT_FALSE(right_band);  // the top-left square has no right edge yet
        // Dots: a black one is one disc, a white one a ring round a white
        // centre.  The centre keeps at least half the radius.
        int black = 0, white = 0;
        for (const auto &c : g.calls("circle")) {
            EXPECT_EQ(c[0] % (ts / 2), 0);
            if (c[3] == COL_WHITE_DOT) {
                white++;
                EXPECT_EQ(c[2], ts == 32 ? 4 : 9);
            } else {
                EXPECT_EQ(c[2], ts / 4);
                EXPECT_EQ(c[3], COL_DOT);
                black++;
            }
        }
        EXPECT_EQ(white, 2);
        EXPECT_EQ(black, 3);

        // One edge changes the squares beside it and those whose corner
        // mark it makes.
        ASSERT_TRUE(g.apply("E2,1"));
        g.redraw();
        EXPECT_EQ(g.calls("mark_dirty").size(), 4u);
        // A finished division shades every square, the black dot's region
        // darker, with the grid inside it drawn in the dot's colour.
        ASSERT_TRUE(g.apply("E2,3;E2,5;E4,1;E4,3;E4,5"));
        g.redraw();
        int shades[3] = {0, 0, 0};
        for (const auto &f : g.calls("fill_rect"))
            if (f[2] == ts && f[3] == ts) shades[f[4] == COL_WHITE_REGION ? 1 : f[4] == COL_BLACK_REGION ? 2 : 0]++;
        EXPECT_EQ(shades[1], 6);
        EXPECT_EQ(shades[2], 3);
        EXPECT_EQ(g.status(), "COMPLETED!");
        EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
        // No screen snapshots.
        EXPECT_EQ(g.drawn.rec.count("snapshot_new"), 0);
    }
}

// ---------------------------------------------------------------------------
// Through the controller

struct VudovevuPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void start(controller *ctl) {
        c = ctl;
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const vudovevu_state *state() const { return vs(controller_current_state(c)); }
    void tap_edge(int x, int y) {
        controller_handle_input(c, edge_px(x, tile), edge_px(y, tile), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, edge_px(x, tile), edge_px(y, tile), INPUT_RELEASE_PRIMARY, false);
    }
    // The edges of the aux text's layout.
    std::vector<std::pair<int, int>> solution_edges() {
        puzzle_state *t = ops.move_apply(controller_current_state(c), controller_aux(c));
        EXPECT_NE(t, nullptr);
        std::vector<std::pair<int, int>> out;
        const vudovevu_state *s = vs(t);
        for (int y = 1; y < s->sy - 1; y++)
            for (int x = 1; x < s->sx - 1; x++)
                if ((x + y) % 2 && (at(s, x, y).flags & VUDOVEVU_EDGE_SET)) out.push_back({x, y});
        ops.state_free(t);
        return out;
    }
};

// The text of the last solve move in a saved game.
std::string saved_solve_move(const std::string &saved) {
    const size_t at = saved.rfind("SOLVE   :");
    if (at == std::string::npos) return "";
    const size_t colon = saved.find(':', at + 9);
    const size_t len = std::stoul(saved.substr(at + 9, colon - at - 9));
    return saved.substr(colon + 1, len);
}

TEST_F(VudovevuPlayed, TapsToCompletionWithRegionsShadingOnTheWay) {
    controller *ctl = controller_create(nullptr, &vudovevu, &recording_drawing_ops, &rec);
    start_seeded_game(ctl, "7x7dn", "through the controller");
    start(ctl);
    const std::vector<std::pair<int, int>> edges = solution_edges();
    ASSERT_GT(edges.size(), 10u);
    int moves = controller_history_count(c);
    bool shaded_early = false;
    for (size_t i = 0; i < edges.size(); i++) {
        rec.calls.clear();
        tap_edge(edges[i].first, edges[i].second);
        EXPECT_EQ(controller_history_count(c), ++moves);
        if (i + 1 < edges.size()) {
            EXPECT_EQ(controller_outcome(c), 0);
            for (const drawn_call &d : rec.calls)
                if (d.op == "fill_rect" && d.args[4] == COL_WHITE_REGION) shaded_early = true;
        }
    }
    EXPECT_TRUE(shaded_early);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    EXPECT_EQ(values_of(state()), std::string(49, '1'));
}

TEST_F(VudovevuPlayed, ShowSolutionFromTheAuxText) {
    controller *ctl = controller_create(nullptr, &vudovevu, &recording_drawing_ops, &rec);
    start_seeded_game(ctl, "7x7du", "through the controller");
    start(ctl);
    ASSERT_NE(controller_aux(c), nullptr);
    // The layout's edges, in order of x then y as the solve move lists them.
    std::vector<std::pair<int, int>> sorted = solution_edges();
    std::sort(sorted.begin(), sorted.end());
    std::string expect = "S";
    for (const auto &e : sorted) expect += ";E" + std::to_string(e.first) + "," + std::to_string(e.second);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    EXPECT_EQ(saved_solve_move(saved_game_text(c)), expect);
}

TEST_F(VudovevuPlayed, ShowSolutionOnADescribedGameAfterWrongEdges) {
    controller *ctl = controller_create(nullptr, &vudovevu, &recording_drawing_ops, &rec);
    controller_new_game(ctl);
    option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>("7x7dn:ayvixwiexijg"), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    ASSERT_EQ(controller_apply_form(ctl, FORM_GAME_REF, items), nullptr);
    controller_new_game(ctl);
    start(ctl);
    ASSERT_EQ(controller_aux(c), nullptr);
    ASSERT_STREQ(controller_desc(c), "ayvixwiexijg");

    // Two edges inside regions of the solution, and one right one.
    puzzle_state *sol = ops.state_copy(controller_current_state(c));
    ASSERT_EQ(vudovevu_solve(vs(sol), 1), VUDOVEVU_SOLVED);
    std::vector<std::pair<int, int>> wrong, right;
    for (int x = 1; x < 14; x++)
        for (int y = 1; y < 14; y++) {
            if ((x + y) % 2 == 0) continue;
            const bool set = at(vs(sol), x, y).flags & VUDOVEVU_EDGE_SET;
            const int ex = x % 2 ? 1 : 0, ey = x % 2 ? 0 : 1;
            const int near = at(vs(sol), x, y).flags | at(vs(sol), x - ex, y - ey).flags |
                             at(vs(sol), x + ex, y + ey).flags;
            if (near & VUDOVEVU_DOT) continue;
            (set ? right : wrong).push_back({x, y});
        }
    ASSERT_GE(wrong.size(), 2u);
    ASSERT_GE(right.size(), 1u);
    for (const auto &e : {wrong[0], wrong.back(), right[0]}) tap_edge(e.first, e.second);
    EXPECT_EQ(controller_history_count(c), 4);
    EXPECT_EQ(solve_copy(controller_current_state(c), 1).result, VUDOVEVU_IMPOSSIBLE);

    // Solved from the first position; the move lists only what differs.
    std::string expect = "S";
    for (int x = 0; x < 15; x++)
        for (int y = 0; y < 15; y++) {
            if ((x + y) % 2 == 0) continue;
            const bool now = at(state(), x, y).flags & VUDOVEVU_EDGE_SET;
            const bool want = at(vs(sol), x, y).flags & VUDOVEVU_EDGE_SET;
            if (now != want) expect += ";E" + std::to_string(x) + "," + std::to_string(y);
        }
    ops.state_free(sol);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    const std::string saved = saved_game_text(c);
    EXPECT_EQ(saved_solve_move(saved), expect);
    const std::string kept = ";E" + std::to_string(right[0].first) + "," + std::to_string(right[0].second) + ";";
    EXPECT_EQ((expect + ";").find(kept), std::string::npos);

    // Saved after the solve and read back.
    controller *d = controller_create(nullptr, &vudovevu, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(edges_of(vs(controller_current_state(d))), edges_of(state()));
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
}

}  // namespace
