#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/rovadazu.h"
#include "tests/desc_expect.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = rovadazu;

const rovadazu_state *rd(const puzzle_state *s) { return reinterpret_cast<const rovadazu_state *>(s); }

// The cells as digits, row by row, '/' between rows.
std::string rows_of(const rovadazu_state *s) {
    std::string g;
    for (int y = 0; y < s->h; y++) {
        if (y) g += '/';
        for (int x = 0; x < s->w; x++) g += static_cast<char>('0' + s->cells[y * s->w + x]);
    }
    return g;
}

// The groups of two or more, each as its move text.
std::vector<std::string> group_moves(const rovadazu_state *s) {
    std::vector<int> seen(static_cast<size_t>(s->n), 0);
    std::vector<std::string> out;
    for (int i = 0; i < s->n; i++) {
        if (seen[i] || !s->cells[i]) continue;
        std::vector<int> g = {i};
        seen[i] = 1;
        for (size_t q = 0; q < g.size(); q++) {
            const int c = g[q], x = c % s->w, y = c / s->w;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &p : nb) {
                if (p[0] < 0 || p[0] >= s->w || p[1] < 0 || p[1] >= s->h) continue;
                const int j = p[1] * s->w + p[0];
                if (!seen[j] && s->cells[j] == s->cells[i]) {
                    seen[j] = 1;
                    g.push_back(j);
                }
            }
        }
        if (g.size() < 2) continue;
        std::sort(g.begin(), g.end());
        std::string m = "M";
        for (size_t k = 0; k < g.size(); k++) m += (k ? "," : "") + std::to_string(g[k]);
        out.push_back(m);
    }
    return out;
}

// Whether some order of removals clears the grid (a search the game itself
// has no need of; grids already seen to fail are not searched again).
bool clears(const puzzle_state *s, std::set<std::vector<int>> &failed) {
    const rovadazu_state *r = rd(s);
    if (r->complete) return true;
    std::vector<int> key(r->cells, r->cells + r->n);
    if (failed.count(key)) return false;
    for (const std::string &m : group_moves(r)) {
        puzzle_state *t = ops.move_apply(s, m.c_str());
        const bool ok = clears(t, failed);
        ops.state_free(t);
        if (ok) return true;
    }
    failed.insert(key);
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameters

TEST(RovaDazuParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"8x8c3s2", "8x8c3s2", "8x8c3s2", nullptr, nullptr},
        // A bare size takes 3 colours and offset 2; soluble stays as it was.
        {"10", "10x10c3s2", "10x10c3s2", nullptr, nullptr},
        {"5x4c4s1r", "5x4c4s1r", "5x4c4s1", nullptr, nullptr},
        {"5x4r", "5x4c3s2r", "5x4c3s2", nullptr, nullptr},
        {"5x4s1", "5x4c3s1", "5x4c3s1", nullptr, nullptr},  // "s" where "c" stood
        {"0x4", "0x4c3s2", "0x4c3s2", "Width and height must both be positive",
         "Width and height must both be positive"},
        {"4x-1", "4x-1c3s2", "4x-1c3s2", "Width and height must both be positive",
         "Width and height must both be positive"},
        {"4x4c10", "4x4c10s2", "4x4c10s2", "Maximum of 9 colours", "Maximum of 9 colours"},
        {"4x4c2", "4x4c2s2", "4x4c2s2", "Number of colours must be at least three",
         "Number of colours must be at least three"},
        {"1x1", "1x1c3s2", "1x1c3s2", "Grid area must be greater than 1",
         "Grid area must be greater than 1"},
        {"2x1", "2x1c3s2", "2x1c3s2", nullptr, nullptr},
        {"5x1c3s2r", "5x1c3s2r", "5x1c3s2", "Too many colours makes given grid size impossible",
         "Too many colours makes given grid size impossible"},
        {"6x1c3s2r", "6x1c3s2r", "6x1c3s2", nullptr, nullptr},
        {"4x4c3s3", "4x4c3s3", "4x4c3s3", "Scoring system not recognised",
         "Scoring system not recognised"},
        // Sizes are bounded, so that w * h and every drawing size stay far
        // inside an int.
        {"100x100c9r", "100x100c9s2r", "100x100c9s2", nullptr, nullptr},
        {"101x2", "101x2c3s2", "101x2c3s2", "Width and height must both be at most 100",
         "Width and height must both be at most 100"},
        {"70000x70000", "70000x70000c3s2", "70000x70000c3s2",
         "Width and height must both be at most 100", "Width and height must both be at most 100"},
        // The soluble build in three colours would start again for minutes
        // on wider grids; random fills and more colours are not held back.
        {"100x2", "100x2c3s2", "100x2c3s2", nullptr, nullptr},
        {"70x4", "70x4c3s2", "70x4c3s2", nullptr, nullptr},
        {"71x3", "71x3c3s2", "71x3c3s2", "Too wide to ensure solubility with three colours",
         "Too wide to ensure solubility with three colours"},
        {"40x9", "40x9c3s2", "40x9c3s2", nullptr, nullptr},
        {"41x5", "41x5c3s2", "41x5c3s2", "Too wide to ensure solubility with three colours",
         "Too wide to ensure solubility with three colours"},
        {"22x100", "22x100c3s2", "22x100c3s2", nullptr, nullptr},
        {"23x10", "23x10c3s2", "23x10c3s2", "Too wide to ensure solubility with three colours",
         "Too wide to ensure solubility with three colours"},
        {"24x20r", "24x20c3s2r", "24x20c3s2", nullptr, nullptr},
        {"100x100c4", "100x100c4s2", "100x100c4s2", nullptr, nullptr},
    };
    for (const params_expected &e : rows) expect_params(ops, e);
}

TEST(RovaDazuParams, PresetsAndForm) {
    expect_presets(ops, {{"5x5, 3 colours", "5x5c3s2"},
                         {"8x8, 3 colours", "8x8c3s2"},
                         {"10x10, 3 colours", "10x10c3s2"},
                         {"15x15, 4 colours", "15x15c4s2"},
                         {"20x20, 4 colours", "20x20c4s2"}});
    puzzle_params *p = parse_params(ops, "6x5c4s1r");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[1].name, "Height");
    EXPECT_STREQ(form[2].name, "No. of colours");
    EXPECT_STREQ(form[2].text, "4");
    EXPECT_STREQ(form[3].name, "Scoring system");
    EXPECT_STREQ(form[3].text, ":(n-1)^2:(n-2)^2");
    EXPECT_EQ(form[3].value, 0);
    EXPECT_STREQ(form[4].name, "Ensure solubility");
    EXPECT_EQ(form[5].type, OPT_END);
    puzzle_params *back = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(back, true)), "6x5c4s1r");
    option_items_free(form);
    ops.params_free(back);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RovaDazuDesc, Check) {
    const desc_expected rows[] = {
        {"1,2,3,1", nullptr},
        {"0,2,3,0", nullptr},  // empty cells are read too
        {"01,2,3,1", nullptr},
        {"1,2,3", "Expected comma after number"},
        {"1,2,3,", "Not enough numbers in string"},
        {"1,2,,3", "Not enough numbers in string"},
        {"1,-2,3,1", "Not enough numbers in string"},
        {"1,2;3,1", "Expected comma after number"},
        {"1,2,3,1,", "Excess junk at end of string"},
        {"1,2,3,1 ", "Excess junk at end of string"},
        {"1,2,4,1", "Colour out of range"},
        {"1,2,99999999999999,1", "Colour out of range"},
    };
    for (const desc_expected &e : rows) expect_desc(ops, "2x2c3s2", e);
    puzzle_game g(ops, "2x2c3s2", "0,2,3,1");
    EXPECT_EQ(rows_of(rd(g.s)), "02/31");
    EXPECT_EQ(rd(g.s)->score, 0);
    EXPECT_FALSE(rd(g.s)->complete);
    EXPECT_FALSE(rd(g.s)->stuck);  // never judged before the first move
}

// ---------------------------------------------------------------------------
// Moves

TEST(RovaDazuMoves, RemovalsFallCloseAndScore) {
    // 1 2 2 1
    // 2 3 3 1
    puzzle_game g(ops, "4x2c3s2", "1,2,2,1,2,3,3,1");
    ASSERT_TRUE(g.play("M5,6"));  // the 3s: the 2s above fall
    EXPECT_EQ(rows_of(rd(g.s)), "1001/2221");
    EXPECT_EQ(rd(g.s)->score, 0);  // (2 - 2)^2
    ASSERT_TRUE(g.play("M4,5,6"));
    // Column 0's 1 falls; the empty columns close up from the right.
    EXPECT_EQ(rows_of(rd(g.s)), "0100/1100");
    EXPECT_EQ(rd(g.s)->score, 1);
    ASSERT_TRUE(g.play("M"));  // nothing named: nothing changes
    EXPECT_EQ(rows_of(rd(g.s)), "0100/1100");
    ASSERT_TRUE(g.play("M1,4,5"));
    EXPECT_EQ(rd(g.s)->score, 2);
    EXPECT_TRUE(rd(g.s)->complete);
    EXPECT_TRUE(rd(g.s)->stuck);
    EXPECT_EQ(ops.outcome(g.s), 1);

    // Offset 1 scores (n - 1)^2.
    puzzle_game one(ops, "4x2c3s1", "1,2,2,1,2,3,3,1");
    ASSERT_TRUE(one.play("M5,6"));
    EXPECT_EQ(rd(one.s)->score, 1);
}

TEST(RovaDazuMoves, RefusesWhatNamesACellTwiceOrNoSquare) {
    puzzle_game g(ops, "4x2c3s2", "1,2,2,1,2,3,3,1");
    ASSERT_TRUE(g.play("M5,6"));
    // Cells 1 and 2 are empty now.
    for (const char *bad : {"M5,5", "M5,6,5", "M1", "M4,1", "M8", "M-1", "M99999999999999", "M5,",
                            "M,5", "M5,,6", "M5 6", "M5x", "M5,6 ", "N5", "", "m5"})
        EXPECT_FALSE(g.play(bad)) << bad;
    EXPECT_EQ(rows_of(rd(g.s)), "1001/2221");
    // A move need not be one group or one colour: any distinct squares.
    ASSERT_TRUE(g.play("M0,4"));
    EXPECT_EQ(rows_of(rd(g.s)), "0010/2210");
}

TEST(RovaDazuMoves, StuckAndScoreStayInRange) {
    // A 100 x 100 grid of one colour removed at once scores 9998^2.
    std::string desc;
    for (int i = 0; i < 10000; i++) desc += i ? ",1" : "1";
    puzzle_game g(ops, "100x100c3s2r", desc.c_str());
    std::string move = "M";
    for (int i = 0; i < 10000; i++) move += (i ? "," : "") + std::to_string(i);
    ASSERT_TRUE(g.play(move));
    EXPECT_EQ(rd(g.s)->score, 9998 * 9998);
    EXPECT_TRUE(rd(g.s)->complete);
}

// ---------------------------------------------------------------------------
// Generation

TEST(RovaDazuGenerate, RandomFillHasEveryColourTwice) {
    for (const char *seed : {"1", "2", "3", "tessivane"}) {
        const std::string desc = generate_desc(ops, "3x3c4s2r", seed);
        puzzle_game g(ops, "3x3c4s2r", desc.c_str());
        for (int c = 1; c <= 4; c++)
            EXPECT_GE(std::count(rd(g.s)->cells, rd(g.s)->cells + 9, c), 2) << desc;
    }
}

TEST(RovaDazuGenerate, SolubleGridsClearCompletely) {
    EXPECT_EQ(generate_desc(ops, "2x1", "1").size(), 3u);
    const struct {
        const char *params;
        int seeds;
    } rows[] = {{"5x5c3s2", 6}, {"1x7c3s2", 4}, {"7x1c3s2", 4}, {"2x5c3s2", 4},
                {"1x3c3s2", 2}, {"2x1c3s2", 2}, {"4x4c5s2", 3}};
    for (const auto &r : rows)
        for (int k = 0; k < r.seeds; k++) {
            const std::string seed = "clear" + std::to_string(k);
            const std::string desc = generate_desc(ops, r.params, seed.c_str());
            puzzle_game g(ops, r.params, desc.c_str());
            EXPECT_EQ(std::count(rd(g.s)->cells, rd(g.s)->cells + rd(g.s)->n, 0), 0) << desc;
            std::set<std::vector<int>> failed;
            EXPECT_TRUE(clears(g.s, failed)) << r.params << " " << desc;
        }
    // Narrow grids are one group per colour run: 1 x 3 is one group of three.
    const std::string three = generate_desc(ops, "1x3", "x");
    EXPECT_TRUE(three == "1,1,1" || three == "2,2,2" || three == "3,3,3") << three;
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(RovaDazuInterface, SelectDropAndRemove) {
    // 1 2 2 1
    // 2 3 3 1
    played_game g(ops, "4x2c3s2", "1,2,2,1,2,3,3,1", 32);
    auto at = [](int i) { return 16 + i * 32 + 10; };
    // A lone square: nothing selected, but the interface answers.
    EXPECT_EQ(g.input(at(0), at(1), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.status(), "Score: 0");
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.status(), "Score: 0  Selected: 2 (0)");
    // Another group takes over the selection; a long tap selects too.
    EXPECT_EQ(g.input(at(3), at(1), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.status(), "Score: 0  Selected: 2 (0)");
    // A long tap on the selection drops it.
    EXPECT_EQ(g.input(at(3), at(0), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.status(), "Score: 0");
    // Other buttons, the margin and empty cells do nothing.
    EXPECT_EQ(g.input(at(1), at(0), INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(3, 3, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.act(at(2), at(0), INPUT_PRESS_PRIMARY), "M1,2");
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_PRIMARY), "(null)");  // empty now
}

TEST(RovaDazuDrawing, JoinedSelectedAndStuckSquares) {
    // 1 1 2
    // 3 1 2
    played_game g(ops, "3x2c3s2", "1,1,2,3,1,2", 32);
    g.redraw();
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 3 * 32 + 2 * 16 - 3);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // Background gaps (colour 0, 3 pixels): none between the two 1s on the
    // top row, one right of the second 1.
    auto gap = [&](int x, int y, int gw, int gh) {
        const auto v = calls_of_colour(g, "fill_rect", 0, 4);
        return std::find(v.begin(), v.end(), std::vector<int>{x, y, gw, gh, 0}) != v.end();
    };
    EXPECT_FALSE(gap(16 + 29, 16, 3, 29));
    EXPECT_TRUE(gap(16 + 32 + 29, 16, 3, 29));
    // Selected, the group shows its gaps and frames.
    g.input(16 + 10, 16 + 10, INPUT_PRESS_PRIMARY);
    g.redraw();
    EXPECT_TRUE(gap(16 + 29, 16, 3, 29));
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 6, 4).size(), 3u * 4);
    EXPECT_EQ(g.status(), "Score: 0  Selected: 3 (1)");
    // Stuck: every square left carries the black centre square.
    played_game s(ops, "3x1c3s2", "1,2,3", 32);
    s.apply("M");
    s.redraw();
    EXPECT_EQ(s.status(), "Cannot move! Score: 0");
    EXPECT_EQ(calls_of_colour(s, "fill_rect", 5, 4).size(), 3u);
}

// ---------------------------------------------------------------------------
// Through the controller, on a small grid:
//   1 2 2 1
//   2 3 3 1

namespace {

struct RovaDazuPlayed : controller_game {
    void SetUp() override { open(rovadazu, "4x2c3s2", "1,2,2,1,2,3,3,1"); }
    const rovadazu_state *st() const { return rd(controller_current_state(c)); }
    int centre(int i) const { return tile / 2 + i * tile + tile / 3; }
    void tap(int x, int y, bool second = false) {
        rec.calls.clear();
        press_at(centre(x), centre(y), second);
    }
    std::string status() const { return rec.statuses.back(); }
};

}  // namespace

TEST_F(RovaDazuPlayed, SelectRemoveUndoSaveAndClear) {
    tap(1, 0);
    EXPECT_EQ(status(), "Score: 0  Selected: 2 (0)");
    tap(1, 0, true);
    EXPECT_EQ(status(), "Score: 0");
    EXPECT_EQ(controller_history_count(c), 1);
    tap(1, 1);
    tap(2, 1);  // removes the 3s
    EXPECT_EQ(rows_of(st()), "1001/2221");
    EXPECT_EQ(status(), "Score: 0");
    tap(0, 1);
    EXPECT_EQ(status(), "Score: 0  Selected: 3 (1)");
    // Undo clears the selection.
    rec.calls.clear();
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(rows_of(st()), "1221/2331");
    EXPECT_EQ(status(), "Score: 0");
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    tap(0, 1);
    tap(0, 1);
    EXPECT_EQ(rows_of(st()), "0100/1100");
    EXPECT_EQ(status(), "Score: 1");

    // Saved and read back: the same grid and score.
    const std::string saved = saved_game_text(c);
    open(rovadazu, "5x5c3s2", "1,1,1,1,1,2,2,2,2,2,3,3,3,3,3,1,1,1,1,1,2,2,2,2,2");
    EXPECT_EQ(load_game_text(c, saved), nullptr);
    controller_redraw(c);
    EXPECT_EQ(rows_of(st()), "0100/1100");
    EXPECT_EQ(st()->score, 1);
    EXPECT_EQ(status(), "Score: 1");

    tap(0, 1);
    tap(1, 0);  // the three 1s
    EXPECT_EQ(status(), "COMPLETE! Score: 2");
    EXPECT_EQ(controller_outcome(c), 1);
}

TEST_F(RovaDazuPlayed, AnotherOrderEndsStuck) {
    tap(3, 0);
    tap(3, 1);  // the 1s on the right
    tap(1, 0);
    tap(2, 0);  // the 2s on top
    tap(1, 1);
    tap(2, 1);  // the 3s
    EXPECT_EQ(rows_of(st()), "1000/2000");
    EXPECT_EQ(status(), "Cannot move! Score: 0");
    EXPECT_EQ(controller_outcome(c), 0);
    // Both squares left carry the stuck marker (colour 5), drawn by the
    // redraw that followed the move.
    int marked = 0;
    for (const drawn_call &d : rec.calls)
        if (d.op == "fill_rect" && d.args[4] == 5) marked++;
    EXPECT_EQ(marked, 2);
    // Taps select nothing now.
    tap(0, 0);
    EXPECT_EQ(status(), "Cannot move! Score: 0");
}
