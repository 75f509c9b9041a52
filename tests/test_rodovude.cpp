#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/rodovude.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = rodovude;
const int T = 48;

const rodovude_state *rs(const puzzle_state *s) {
    return reinterpret_cast<const rodovude_state *>(s);
}

struct game : played_game {
    game(const char *params, const char *desc) : played_game(rodovude, params, desc, T) {}
    const rodovude_state *st() const { return rs(s); }
    int w() const { return st()->shared->w; }
    uint8_t edge(int x, int y) const { return st()->edges[y * w() + x]; }
    // The puzzle-area point in the middle of side d of cell (x, y).
    static int side_x(int x, int d) { return T / 2 + x * T + (d == 1 ? T : d == 3 ? 0 : T / 2); }
    static int side_y(int y, int d) { return T / 2 + y * T + (d == 2 ? T : d == 0 ? 0 : T / 2); }
    std::string press(int x, int y, int d, int button) {
        return input(side_x(x, d), side_y(y, d), button);
    }
};

// The fill_rect calls of one colour with this width and height.
int fills(const game &g, int w, int h, int colour) {
    int n = 0;
    for (const std::vector<int> &a : g.calls("fill_rect"))
        if (a[2] == w && a[3] == h && a[4] == colour) n++;
    return n;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(RodovudeParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *formatted, *short_error, *full_error;
    };
    const row rows[] = {
        {"5", "5x5n5", nullptr, nullptr},
        {"6x8", "6x8n6", nullptr, nullptr},
        {"4x4n2", "4x4n2", nullptr, "Region size can't be two unless width or height is one"},
        {"1x8n2", "1x8n2", nullptr, nullptr},
        {"3x3n9", "3x3n9", nullptr, "Region size must be less than the grid area"},
        {"1x1n1", "1x1n1", nullptr, "Region size must be less than the grid area"},
        {"16x16n3", "16x16n3", "Region size must divide grid area", "Region size must divide grid area"},
        // Small regions in numbers that the generator cannot finish in
        // reasonable time; a described game of that size still loads.
        {"16x16n4", "16x16n4", nullptr, "Grid is too large for this region size"},
        {"8x15n3", "8x15n3", nullptr, nullptr},
        {"9x14n3", "9x14n3", nullptr, "Grid is too large for this region size"},
        {"11x16n4", "11x16n4", nullptr, nullptr},
        {"12x15n4", "12x15n4", nullptr, "Grid is too large for this region size"},
        {"15x15n5", "15x15n5", nullptr, nullptr},
        {"16x15n5", "16x15n5", nullptr, "Grid is too large for this region size"},
        {"16x15n6", "16x15n6", nullptr, nullptr},
        {"16x16n1", "16x16n1", nullptr, nullptr},
        {"5x5n0", "5x5n0", "Region size must be at least one", "Region size must be at least one"},
        {"0x5n1", "0x5n1", "Width must be at least one", "Width must be at least one"},
        {"5x0n1", "5x0n1", "Height must be at least one", "Height must be at least one"},
        {"17x1n1", "17x1n1", "Width must be at most 16", "Width must be at most 16"},
        {"1x17n1", "1x17n1", "Height must be at most 16", "Height must be at most 16"},
        // The widest numbers still fit the parameter text.
        {"-2147483648x-2147483648n-2147483648", "-2147483648x-2147483648n-2147483648",
         "Region size must be at least one", "Region size must be at least one"},
        {"99999999999999", "2147483647x2147483647n2147483647", "Width must be at most 16",
         "Width must be at most 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.formatted);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.formatted);
        const char *e = ops.params_check(p, false);
        EXPECT_STREQ(e ? e : "", r.short_error ? r.short_error : "");
        e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.full_error ? r.full_error : "");
        ops.params_free(p);
    }
}

TEST(RodovudeParams, PresetsAndSettingsForm) {
    const char *titles[] = {"6 x 6, regions of size 4", "5 x 5, regions of size 5",
                            "6 x 8, regions of size 6", "8 x 8, regions of size 8"};
    const char *texts[] = {"6x6n4", "5x5n5", "6x8n6", "8x8n8"};
    for (int i = 0; i < 4; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        safe_free(title);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[0].name, "Width");
        EXPECT_STREQ(form[1].name, "Height");
        EXPECT_STREQ(form[2].name, "Region size");
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), texts[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(4, &title, &p));
    p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "5x5n5");
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RodovudeDesc, Check) {
    const std::string many(100000, 'z');
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"5x5n5", "", nullptr},
        {"5x5n5", "5", "Invalid (too large) number: '5'"},
        {"5x5n5", "a9", "Invalid (too large) number: '9'"},
        {"5x5n5", "A", "Invalid character in data: 'A'"},
        {"5x5n5", "b ", "Invalid character in data: ' '"},
        {"5x5n5", "\x01", "Invalid (unprintable) character in data"},
        {"5x5n5", "\xe9", "Invalid (unprintable) character in data"},
        {"5x5n5", "y", nullptr},
        {"5x5n5", "y0", "Data describes too many squares"},
        {"5x5n5", "z", "Data describes too many squares"},
        // The characters are judged to the end, past the grid too.
        {"5x5n5", "zzzz7", "Invalid (too large) number: '7'"},
        {"16x16n4", many.c_str(), "Data describes too many squares"},
        {"2x2n2", "0123", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(RodovudeDesc, ReaderPlacesCluesAndOutline) {
    game g("3x2n3", "1b2");
    const int8_t expected[6] = {1, -1, -1, 2, -1, -1};
    EXPECT_EQ(std::vector<int8_t>(g.st()->shared->clues, g.st()->shared->clues + 6),
              std::vector<int8_t>(expected, expected + 6));
    // The outline is walled, nothing else.
    const uint8_t outline[6] = {1 | 8, 1, 1 | 2, 4 | 8, 4, 4 | 2};
    for (int i = 0; i < 6; i++) EXPECT_EQ(g.st()->edges[i], outline[i]) << i;
    EXPECT_EQ(ops.outcome(g.s), 0);

    // A single region covering the grid starts completed.
    game one("1x1n1", "");
    EXPECT_EQ(ops.outcome(one.s), 1);
    one.redraw();
    EXPECT_EQ(one.status(), "Region size: 1    COMPLETED!");
}

// ---------------------------------------------------------------------------
// Moves

TEST(RodovudeMoves, RecordsKeepBothCopiesAndTheOutline) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"F0,0,32F1,0,128", true},   // a mark on the edge between (0,0) and (1,0)
        {"F0,0,2F1,0,8", true},      // a wall there
        {"F1,0,8F0,0,2", true},      // written the other way round
        {"F0,0,0", true},            // changes nothing
        {"F0,0,2", false},           // one copy only
        {"F0,0,34F1,0,136", true},   // wall and mark together
        {"F0,0,1", false},           // the outline's wall
        {"F0,0,16", false},          // a mark on the outline
        {"F4,4,2", false},           // the right edge of the last cell
        {"F5,0,8F4,0,2", false},     // x = w
        {"F0,5,1F0,4,4", false},     // y = h
        {"F-1,0,2F0,0,8", false},
        {"F0,0,258F1,0,264", true},  // only the low 8 bits count
        {"F0,0,-254F1,0,-248", true},
        {"F0,0,2F1,0,8X", false},
        {"F0,0,2F1,0,8F", false},
        {"F0,0", false},
        {"F0,0,", false},
        {"F99999999999,0,2", false},
        {"", false},
        {"X", false},
        {"F0,0,2;F1,0,8", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("5x5n5", "");
        EXPECT_EQ(g.play(r.move), r.applies);
    }

    game g("5x5n5", "");
    ASSERT_TRUE(g.play("F0,0,32F1,0,128"));
    EXPECT_EQ(g.edge(0, 0), 1 | 8 | 32);
    EXPECT_EQ(g.edge(1, 0), 1 | 128);
    ASSERT_TRUE(g.play("F0,0,32F1,0,128"));
    EXPECT_EQ(g.edge(0, 0), 1 | 8);
    EXPECT_EQ(g.edge(1, 0), 1);
    ASSERT_TRUE(g.play("F0,0,258F1,0,264"));
    EXPECT_EQ(g.edge(0, 0), 1 | 8 | 2);
    EXPECT_EQ(g.edge(1, 0), 1 | 8);
}

// 3 x 2 in two regions of 3, the rows, with the clues they give; the solve
// move's characters are '@' plus each cell's walls.
const char ROWS_CLUES[] = "323323";
const char ROWS_SOLVED[] = "SMEGMEG";
const char OUTLINE_ONLY[] = "SIACLDF";

TEST(RodovudeMoves, SolveMoveIsCheckedAndCompletesOnlyASolution) {
    const char *desc = ROWS_CLUES;
    game g("3x2n3", desc);
    const std::string rows = ROWS_SOLVED;
    ASSERT_TRUE(g.play(rows));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Region size: 3    Auto-solved.");
    // Walls and marks: a mark on every side without a wall.
    EXPECT_EQ(g.edge(1, 0), 1 | 4 | 32 | 128);
    // The next player move clears the solved look and judges again.
    ASSERT_TRUE(g.play("F0,0,32F1,0,128"));
    g.redraw();
    EXPECT_EQ(g.status(), "Region size: 3    COMPLETED!");
    ASSERT_TRUE(g.play("F0,0,2F1,0,8"));
    g.redraw();
    EXPECT_EQ(g.status(), "Region size: 3");
    EXPECT_EQ(ops.outcome(g.s), 0);

    struct row {
        std::string move;
        bool applies;
    };
    const std::vector<row> rows_table = {
        {rows, true},
        {rows.substr(0, 6), false},                   // too short
        {rows + "@", false},                          // too long
        {"S@@@@@@", false},                           // no outline
        {OUTLINE_ONLY, true},                         // one region of 6
        {"SOOOOOO", true},                            // every cell alone
        {"SKACLDF", false},                           // (0,0) walls its right side alone
        {"S", false},
    };
    for (const row &r : rows_table) {
        SCOPED_TRACE(r.move);
        game t("3x2n3", desc);
        EXPECT_EQ(t.play(r.move), r.applies);
        if (r.applies && r.move != rows) {
            // A consistent move that is no solution completes nothing.
            EXPECT_EQ(ops.outcome(t.s), 0);
            t.redraw();
            EXPECT_EQ(t.status(), "Region size: 3");
        }
    }
}

// ---------------------------------------------------------------------------
// Completion test and solver

std::vector<uint8_t> outline(int w, int h) {
    std::vector<uint8_t> e(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            e[y * w + x] = (y == 0 ? 1 : 0) | (x == w - 1 ? 2 : 0) | (y == h - 1 ? 4 : 0) |
                           (x == 0 ? 8 : 0);
    return e;
}

void add_wall(std::vector<uint8_t> &e, int w, int i, int d) {
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    const int j = i + dx[d] + dy[d] * w;
    e[i] |= 1 << d;
    e[j] |= 1 << (d ^ 2);
}

TEST(RodovudeCompletion, SizesCluesAndInnerWalls) {
    const int8_t none[4] = {-1, -1, -1, -1};
    // 2 x 2 in two columns of 2.
    std::vector<uint8_t> e = outline(2, 2);
    add_wall(e, 2, 0, 1);
    add_wall(e, 2, 2, 1);
    EXPECT_TRUE(rodovude_complete(2, 2, 2, none, e.data()));
    EXPECT_FALSE(rodovude_complete(2, 2, 4, none, e.data()));  // regions too small
    const int8_t right[4] = {3, 3, -1, 3};
    const int8_t wrong[4] = {3, 2, -1, -1};
    EXPECT_TRUE(rodovude_complete(2, 2, 2, right, e.data()));
    EXPECT_FALSE(rodovude_complete(2, 2, 2, wrong, e.data()));
    // A wall inside a region fails even when the sizes are right.
    std::vector<uint8_t> f = outline(2, 2);
    add_wall(f, 2, 0, 1);
    EXPECT_FALSE(rodovude_complete(2, 2, 4, none, f.data()));
}

TEST(RodovudeSolver, DeductionsAndFailures) {
    // Regions of one: every clue is 4, and the clues alone force every wall.
    {
        std::vector<int8_t> c(9, 4);
        std::vector<uint8_t> e = outline(3, 3);
        EXPECT_TRUE(rodovude_solve(3, 3, 1, c.data(), e.data()));
        for (uint8_t b : e) EXPECT_EQ(b & 15, 15);
    }
    // Two neighbouring 3s cannot share a region of 4; a 0 and a 1 cannot
    // share one of 5; two 2s can.
    struct row {
        int k, a, b;
        bool wall;
    };
    const row rows[] = {{4, 3, 3, true}, {5, 0, 1, true}, {5, 2, 2, false}, {2, 3, 3, false}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.k * 100 + r.a * 10 + r.b);
        std::vector<int8_t> c(25, -1);
        c[12] = static_cast<int8_t>(r.a);
        c[13] = static_cast<int8_t>(r.b);
        std::vector<uint8_t> e = outline(5, 5);
        EXPECT_FALSE(rodovude_solve(5, 5, r.k, c.data(), e.data()));
        EXPECT_EQ((e[12] & 2) != 0, r.wall);
        EXPECT_EQ((e[13] & 8) != 0, r.wall);
    }
    // Two solutions (rows or columns of dominoes): the solver gives up and
    // the solve move says so.
    game g("2x2n2", "");
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Sorry, I can't solve this puzzle");
}

TEST(RodovudeSolver, SolveMoveTrustsOnlyAnAuxThatSolvesTheseClues) {
    const std::string rows = ROWS_SOLVED;
    game g("3x2n3", ROWS_CLUES);
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), rows);  // the solver's own
    // Too short or long, inconsistent, consistent but no solution of these
    // clues, or no solve move at all: the solver answers instead.
    const std::string junk[] = {"",        "S",         "SMEGME", "SMEGMEGG", "SKACLDF",
                                "S@@@@@@", OUTLINE_ONLY, "SOOOOOO", "xyz",      "FMEGMEG"};
    for (const std::string &aux : junk) {
        SCOPED_TRACE(aux);
        EXPECT_EQ(g.solve(&error, aux.c_str()), rows);
    }
    // A valid aux is handed back (here with its no-wall marks implied).
    EXPECT_EQ(g.solve(&error, rows.c_str()), rows);
    ASSERT_TRUE(g.play(rows));
    EXPECT_EQ(ops.outcome(g.s), 1);
}

// ---------------------------------------------------------------------------
// Generator

TEST(RodovudeGenerator, DescriptionsKeepTheirPromises) {
    const char *sizes[] = {"6x6n4", "5x5n5", "6x8n6", "8x8n8", "3x3n1", "1x8n2", "2x16n8",
                           "3x16n3", "7x5n7", "4x3n3"};
    for (const char *size : sizes)
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(size) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, size, seed, &aux);
            game g(size, desc.c_str());
            const int n = g.st()->shared->w * g.st()->shared->h;
            ASSERT_EQ(aux.size(), static_cast<size_t>(n) + 1);
            // The solver solves the clues alone, to the generator's division.
            std::vector<uint8_t> e = outline(g.st()->shared->w, g.st()->shared->h);
            ASSERT_TRUE(rodovude_solve(g.st()->shared->w, g.st()->shared->h, g.st()->shared->k,
                                       g.st()->shared->clues, e.data()));
            for (int i = 0; i < n; i++) {
                EXPECT_EQ('@' + (e[i] & 15), aux[1 + i]) << i;
                const int8_t c = g.st()->shared->clues[i];
                if (c >= 0) {
                    EXPECT_EQ(c, __builtin_popcount(e[i] & 15)) << i;
                }
            }
            const char *error = nullptr;
            EXPECT_EQ(g.solve(&error, aux.c_str()), aux);
        }
}

// ---------------------------------------------------------------------------
// Input

TEST(RodovudeInput, PressesPickTheNearestSide) {
    game g("5x5n5", "");
    // The middle of a side is that side; a press just outside the grid
    // names the outline and gives nothing.
    EXPECT_EQ(g.press(0, 0, 1, INPUT_PRESS_PRIMARY), "F1,0,8F0,0,2");
    EXPECT_EQ(g.press(2, 1, 2, INPUT_PRESS_PRIMARY), "F2,2,1F2,1,4");
    EXPECT_EQ(g.input(T / 2 - 5, T, INPUT_PRESS_PRIMARY), "(null)");  // left of column 0
    EXPECT_EQ(g.input(T, T / 2 - 5, INPUT_PRESS_PRIMARY), "(null)");  // above row 0
    EXPECT_EQ(g.input(T / 2 + 5 * T + 2, T, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(-3 * T, T, INPUT_PRESS_PRIMARY), "(null)");
    // At equal distance from a horizontal and a vertical side: the
    // horizontal one (up or down).
    EXPECT_EQ(g.input(T / 2 + T + 10, T / 2 + T + 10, INPUT_PRESS_PRIMARY), "F1,1,1F1,0,4");
    EXPECT_EQ(g.input(T / 2 + T + 10, T / 2 + T + 11, INPUT_PRESS_PRIMARY), "F1,1,8F0,1,2");
    // Only presses act, with the modifier bits taken off.
    EXPECT_EQ(g.press(0, 0, 1, INPUT_PRESS_PRIMARY | INPUT_MOD_2), "F1,0,8F0,0,2");
    EXPECT_EQ(g.press(0, 0, 1, INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.press(0, 0, 1, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.press(0, 0, 1, INPUT_DRAG_SECONDARY), "(null)");
    EXPECT_EQ(g.input(0, 0, 'a'), "(null)");
}

TEST(RodovudeInput, ButtonsDrawWallsAndMarks) {
    struct row {
        const char *before;  // the edge's state, as a move (or "")
        int button;
        const char *move;
    };
    const row rows[] = {
        {"", INPUT_PRESS_PRIMARY, "F1,0,8F0,0,2"},
        {"", INPUT_PRESS_SECONDARY, "F1,0,128F0,0,32"},
        {"F0,0,2F1,0,8", INPUT_PRESS_PRIMARY, "F1,0,8F0,0,2"},
        {"F0,0,2F1,0,8", INPUT_PRESS_SECONDARY, "F1,0,8F0,0,2"},
        {"F0,0,32F1,0,128", INPUT_PRESS_PRIMARY, "F1,0,128F0,0,32"},
        {"F0,0,32F1,0,128", INPUT_PRESS_SECONDARY, "F1,0,128F0,0,32"},
        {"F0,0,34F1,0,136", INPUT_PRESS_PRIMARY, "(null)"},
        {"F0,0,34F1,0,136", INPUT_PRESS_SECONDARY, "(null)"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.before) + " " + std::to_string(r.button));
        game g("5x5n5", "");
        if (*r.before) {
            ASSERT_TRUE(g.play(r.before));
        }
        const std::string m = g.press(0, 0, 1, r.button);
        EXPECT_EQ(m, r.move);
        if (m != "(null)") {
            // The move undoes itself.
            const uint8_t before = g.edge(0, 0);
            ASSERT_TRUE(g.play(m));
            ASSERT_TRUE(g.play(m));
            EXPECT_EQ(g.edge(0, 0), before);
        }
    }
    // A view whose tile is still 0 takes no presses.
    puzzle_game pg(ops, "5x5n5", "");
    puzzle_view *v = ops.view_create(nullptr, pg.s);
    puzzle_ui *ui = ops.ui_create(pg.s);
    EXPECT_EQ(ops.input_to_move(pg.s, ui, v, 30, 30, INPUT_PRESS_PRIMARY, false), nullptr);
    ops.ui_free(ui);
    ops.view_free(nullptr, v);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(RodovudeDrawing, GeometryThicknessAndIncrementalRedraw) {
    game g("5x5n5", "2d");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 6 * T);
    EXPECT_EQ(h, 6 * T);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // Grid points: 36 squares of 7 x 7 (B is 7 at T = 48).
    EXPECT_EQ(fills(g, 7, 7, 1), 36);
    // Every cell: an inside fill and four sides.
    EXPECT_EQ(fills(g, T - 7, T - 7, 0), 25);
    EXPECT_EQ(g.texts(), std::vector<std::string>{"2"});
    EXPECT_EQ(g.status(), "Region size: 5");
    // The outline in black, the rest undecided grey.
    EXPECT_EQ(fills(g, T - 7, 7, 1) + fills(g, 7, T - 7, 1), 20);
    EXPECT_EQ(fills(g, T - 7, 7, 2) + fills(g, 7, T - 7, 2), 80);

    // A mark: only the two cells that hold it are drawn again, the grid
    // points never.
    ASSERT_TRUE(g.play("F2,2,32F3,2,128"));
    g.redraw();
    EXPECT_EQ(fills(g, T - 7, T - 7, 0), 2);
    EXPECT_EQ(fills(g, 7, T - 7, 3), 2);
    EXPECT_EQ(fills(g, 7, 7, 1), 0);
    for (const std::vector<int> &c : g.calls("clip")) EXPECT_EQ(c[2], T + 7);
}

TEST(RodovudeDrawing, ErrorsShowDashedAndGrey) {
    // A wall inside what is otherwise a complete region of 4.
    {
        game g("2x2n4", "");
        ASSERT_TRUE(g.play("F0,0,2F1,0,8"));
        g.redraw();
        // Both cells beside it draw the strip in 16 dashes of 2 pixels,
        // half in the error colour.
        EXPECT_EQ(fills(g, 7, 2, 4), 16);
        EXPECT_EQ(fills(g, 7, 2, 0), 16);
        EXPECT_EQ(fills(g, T - 7, T - 7, 6), 4);  // the region is complete
    }
    // Marks joining more cells than k: the outline of the marked group.
    {
        game g("4x1n2", "");
        ASSERT_TRUE(g.play("F0,0,32F1,0,128F1,0,32F2,0,128"));
        g.redraw();
        EXPECT_EQ(fills(g, 7, 2, 4), 16);  // only the side between cells 2 and 3
    }
    // A region closed off with fewer cells than k, and a clue that already
    // has more walls than its number.
    {
        game g("4x1n2", "1");
        ASSERT_TRUE(g.play("F0,0,2F1,0,8"));
        g.redraw();
        EXPECT_EQ(fills(g, 7, 2, 4), 16);
        EXPECT_EQ(fills(g, T - 7, T - 7, 4), 1);
        bool grey_digit = false;
        for (const drawn_call &c : g.drawn.rec.calls)
            if (c.op == "text") grey_digit = c.text == "1" && c.args[5] == 5;
        EXPECT_TRUE(grey_digit);
    }
}

TEST(RodovudeDrawing, ColourTable) {
    int n = 0;
    float *c = ops.colour_table(nullptr, &n);
    ASSERT_EQ(n, 7);
    const float grey[7] = {1.0f, 0.0f, 0.75f, 1.0f, 0.25f, 0.75f, 0.75f};
    for (int i = 0; i < 7; i++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(c[3 * i + k], grey[i]);
    safe_free(c);
}

// ---------------------------------------------------------------------------
// Through the controller

struct RodovudePlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    std::string solution;  // the aux text: '@' plus each cell's walls

    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        int w = 600, h = 600;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
        solution = controller_aux(c) ? controller_aux(c) : "";
    }
    void TearDown() override {
        if (c) controller_destroy(c);
    }
    const rodovude_state *state() const { return rs(controller_current_state(c)); }
    int width() const { return state()->shared->w; }
    // A press at the middle of side d of cell (x, y), then its release.
    void tap(int x, int y, int d, int button, bool alt = false) {
        const int px = tile / 2 + x * tile + (d == 1 ? tile : d == 3 ? 0 : tile / 2);
        const int py = tile / 2 + y * tile + (d == 2 ? tile : d == 0 ? 0 : tile / 2);
        controller_handle_input(c, px, py, button, alt);
        controller_handle_input(c, px, py, button + 6, alt);
    }
    bool solution_wall(int i, int d) const { return (solution[1 + i] - '@') >> d & 1; }
};

TEST_F(RodovudePlayed, WallsMarksSaveUndoAndCompletion) {
    start("5x5n5", "risky path");
    const int w = width(), n = w * w;
    ASSERT_EQ(solution.size(), static_cast<size_t>(n) + 1);
    int moves = controller_history_count(c);

    // Walls of the solution with the first button; no-wall marks with a
    // long tap (the second button) and with the swap toggle.
    std::vector<std::pair<int, int>> walls, open;
    for (int i = 0; i < n; i++)
        for (int d : {1, 2}) {
            const bool inner = d == 1 ? i % w + 1 < w : i + w < n;
            if (!inner) continue;
            (solution_wall(i, d) ? walls : open).push_back({i, d});
        }
    ASSERT_GE(walls.size(), 3u);
    ASSERT_GE(open.size(), 2u);
    tap(open[0].first % w, open[0].first / w, open[0].second, INPUT_PRESS_SECONDARY);
    tap(open[1].first % w, open[1].first / w, open[1].second, INPUT_PRESS_SECONDARY, true);
    moves += 2;
    EXPECT_EQ(controller_history_count(c), moves);
    EXPECT_TRUE(state()->edges[open[0].first] & (16 << open[0].second));
    EXPECT_TRUE(state()->edges[open[1].first] & (16 << open[1].second));
    for (size_t k = 0; k + 1 < walls.size(); k++) {
        tap(walls[k].first % w, walls[k].first / w, walls[k].second, INPUT_PRESS_PRIMARY);
        EXPECT_EQ(controller_history_count(c), ++moves);
    }
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string("Region size: 5"));

    // Saved half-way and read back: the same walls and marks.
    {
        const std::string saved = saved_game_text(c);
        controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
        ASSERT_EQ(load_game_text(d, saved), nullptr);
        const rodovude_state *back = rs(controller_current_state(d));
        EXPECT_EQ(std::string(back->edges, back->edges + n),
                  std::string(state()->edges, state()->edges + n));
        EXPECT_EQ(controller_history_count(d), moves);
        EXPECT_EQ(saved_game_text(d), saved);
        controller_destroy(d);
    }

    // The last wall completes the division.
    const auto last = walls.back();
    tap(last.first % w, last.first / w, last.second, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(controller_history_count(c), ++moves);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Region size: 5    COMPLETED!"));
    // A second-button tap on a wall takes it away, and back.
    tap(last.first % w, last.first / w, last.second, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(controller_outcome(c), 0);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_outcome(c), 1);
    // Undo back past the completion, then redo.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string("Region size: 5"));
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Region size: 5    COMPLETED!"));
}

TEST_F(RodovudePlayed, ShowSolutionOnTheLargestGrid) {
    start("16x16n16", "1");
    ASSERT_EQ(solution.size(), 257u);
    tap(3, 3, 1, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Region size: 16    Auto-solved."));
    // The solve move, 257 characters, is in the saved game and reads back.
    const std::string saved = saved_game_text(c);
    EXPECT_NE(saved.find(saved_game_record("SOLVE", solution)), std::string::npos);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    controller_destroy(d);
    // Solving again from the solved position gives the same.
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
}

}  // namespace
