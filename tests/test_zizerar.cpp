#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/zizerar.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = zizerar;
const int T = 48;

const zizerar_state *zs(const puzzle_state *s) { return reinterpret_cast<const zizerar_state *>(s); }

std::string tiles_of(const zizerar_state *s) {
    std::string out;
    for (int i = 0; i < s->n; i++) out += (i ? "," : "") + std::to_string(s->tiles[i]);
    return out;
}

bool in_order(const zizerar_state *s) {
    for (int i = 0; i < s->n - 1; i++)
        if (s->tiles[i] != i + 1) return false;
    return s->tiles[s->n - 1] == 0;
}

struct game : played_game {
    game(const char *size, const char *desc) : played_game(zizerar, size, desc, T) {}
    const zizerar_state *st() const { return zs(s); }
    // The centre of cell (x, y) on the screen.
    int px(int x) const { return T / 2 + x * T + T / 2; }
};

// ---------------------------------------------------------------------------
// Parameters

TEST(ZizerarParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *formatted, *error;
    };
    const row rows[] = {
        {"4x4", "4x4", nullptr},
        {"5", "5x5", nullptr},
        {"2x9", "2x9", nullptr},
        {"9x2", "9x2", nullptr},
        {"3x4junk", "3x4", nullptr},
        {"1x5", "1x5", "Width and height must both be at least two"},
        {"5x1", "5x1", "Width and height must both be at least two"},
        {"10x4", "10x4", "Width and height must both be at no more than nine"},
        {"4x10", "4x10", "Width and height must both be at no more than nine"},
        {"99999999999x3", "2147483647x3", "Width and height must both be at no more than nine"},
        {"", "0x0", "Width and height must both be at least two"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.formatted);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.formatted);
        for (bool full : {false, true}) {
            const char *e = ops.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        ops.params_free(p);
    }

    const char *titles[] = {"3x3", "4x4", "5x5"};
    for (int i = 0; i < 4; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_EQ(ops.preset_at(i, &title, &p), i < 3);
        if (i == 3) break;
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), titles[i]);
        safe_free(title);
        ops.params_free(p);
    }
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(ZizerarDesc, CheckGivesTheFirstFault) {
    struct row {
        const char *size, *desc, *error;
    };
    const row rows[] = {
        {"2x2", "1,2,3,0", nullptr},
        {"2x2", "2,1,3,0", nullptr},  // cannot be solved, but is read
        {"3x2", "5,4,3,2,1,0", nullptr},
        {"2x2", "1,2,3", "Not enough numbers in string"},
        {"2x2", "1,2,3,", "Not enough numbers in string"},
        {"2x2", "", "Not enough numbers in string"},
        {"2x2", "1,-2,3,0", "Not enough numbers in string"},
        {"2x2", "1,+2,3,0", "Not enough numbers in string"},
        {"2x2", "1, 2,3,0", "Not enough numbers in string"},
        {"2x2", "1;2,3,0", "Expected comma after number"},
        {"2x2", "1,2,3,0,", "Excess junk at end of string"},
        {"2x2", "1,2,3,0 ", "Excess junk at end of string"},
        {"2x2", "1,2,3,4", "Number out of range"},
        {"2x2", "1,2,4,0", "Number out of range"},
        // Beyond the int range: never read as a small number.
        {"2x2", "1,2,3,4294967296", "Number out of range"},
        {"2x2", "1,2,99999999999999999999999,0", "Number out of range"},
        {"2x2", "1,1,3,0", "Number used twice"},
        // The first fault of the first faulty number decides.
        {"2x2", "7x,1,2,3", "Expected comma after number"},
        {"2x2", "7,1,1,x", "Number out of range"},
        {"2x2", "1,1,9", "Number used twice"},
        // Sizes the parameters refuse are refused here too.
        {"12x12", "0", "Width and height must both be at no more than nine"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(ZizerarDesc, GeneratedArrangementsCanBeSolved) {
    // On 2 x 2 exactly half of the 24 arrangements can be solved: those that
    // the gap's moves reach from the solved order.
    std::set<std::string> reachable;
    {
        game g("2x2", "1,2,3,0");
        std::vector<std::string> todo = {tiles_of(g.st())};
        reachable.insert(todo[0]);
        while (!todo.empty()) {
            std::string d = todo.back();
            todo.pop_back();
            for (const char *m : {"M0,0", "M1,0", "M0,1", "M1,1"}) {
                game h("2x2", d.c_str());
                if (h.play(m) && reachable.insert(tiles_of(h.st())).second) todo.push_back(tiles_of(h.st()));
            }
        }
    }
    EXPECT_EQ(reachable.size(), 12u);
    std::set<std::string> seen;
    for (int i = 0; i < 200; i++) {
        const std::string d = generate_desc(ops, "2x2", std::to_string(i).c_str());
        EXPECT_TRUE(reachable.count(d)) << d;
        seen.insert(d);
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(generate_desc(ops, "4x3", "same"), generate_desc(ops, "4x3", "same"));
}

// ---------------------------------------------------------------------------
// Moves

TEST(ZizerarMoves, SlidesAndRefusals) {
    // The gap at (0, 0) of a 4 x 2 grid.
    const char *desc = "0,1,2,3,4,5,6,7";
    struct row {
        const char *move, *after;  // null: refused
        int moves;
    };
    const row rows[] = {
        {"M3,0", "1,2,3,0,4,5,6,7", 3},
        {"M1,0", "1,0,2,3,4,5,6,7", 1},
        {"M0,1", "4,1,2,3,0,5,6,7", 1},
        {"M1,0junk", "1,0,2,3,4,5,6,7", 1},
        {"M1,1", nullptr, 0},   // neither in the gap's row nor its column
        {"M0,0", nullptr, 0},   // the gap itself
        {"M4,0", nullptr, 0},
        {"M0,2", nullptr, 0},
        {"M-1,0", nullptr, 0},
        {"M0,-1", nullptr, 0},
        // Numbers beyond the int range are refused, not wrapped to 1 or 0.
        {"M4294967297,0", nullptr, 0},
        {"M0,4294967297", nullptr, 0},
        {"M1", nullptr, 0},
        {"M1,", nullptr, 0},
        {"M,1", nullptr, 0},
        {"S1", nullptr, 0},
        {"", nullptr, 0},
        {"X1,0", nullptr, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("4x2", desc);
        EXPECT_EQ(g.play(r.move), r.after != nullptr);
        EXPECT_EQ(tiles_of(g.st()), r.after ? r.after : desc);
        EXPECT_EQ(g.st()->moves, r.moves);
        if (r.after) {
            EXPECT_EQ(g.st()->tiles[g.st()->gap], 0);
        }
    }

    // Sliding back the other way, along a column.
    game g("3x3", "1,2,3,4,5,6,0,7,8");
    ASSERT_TRUE(g.play("M0,0"));
    EXPECT_EQ(tiles_of(g.st()), "0,2,3,1,5,6,4,7,8");
    EXPECT_EQ(g.st()->moves, 2);
}

TEST(ZizerarMoves, CompletionAndTheSolveMove) {
    game g("3x3", "1,2,3,4,5,6,7,0,8");
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("M2,2"));
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 1");
    // Moved on again, the order is lost.
    ASSERT_TRUE(g.play("M2,1"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    g.redraw();
    EXPECT_EQ(g.status(), "Moves: 2");

    // The solve move on a solved game keeps the win and only turns on hints.
    game done("2x2", "1,2,0,3");
    ASSERT_TRUE(done.play("M1,1"));
    ASSERT_TRUE(done.play("S"));
    EXPECT_EQ(ops.outcome(done.s), 1);
    EXPECT_EQ(done.st()->hint_x, -1);
    done.redraw();
    EXPECT_EQ(done.status(), "Moves since auto-solve: 0");

    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "S");
}

TEST(ZizerarMoves, UnsolvableArrangementsNeverHighlightOutsideTheGrid) {
    // Tiles 1 and 2 exchanged: the hints go round without end and at last
    // name a cell off the grid; the 'h' key then makes no move and no tile
    // is shown as the hint.
    game g("3x3", "2,1,3,4,5,6,7,8,0");
    ASSERT_TRUE(g.apply("S"));
    bool outside = false;
    for (int i = 0; i < 2000 && !outside; i++) {
        const zizerar_state *s = g.st();
        outside = !(s->hint_x >= 0 && s->hint_x < 3 && s->hint_y >= 0 && s->hint_y < 3);
        const std::string m = g.key('h');
        if (outside) {
            EXPECT_EQ(m, "(null)");
        } else {
            ASSERT_NE(m, "(null)");
            ASSERT_TRUE(g.apply(m)) << m;
        }
        EXPECT_FALSE(in_order(g.st()));
    }
    ASSERT_TRUE(outside);
    g.redraw();
    for (const auto &fill : g.calls("fill_rect")) EXPECT_NE(fill.back(), 4);
    // A typed move to that cell is refused.
    const zizerar_state *s = g.st();
    EXPECT_FALSE(g.play("M" + std::to_string(s->hint_x) + "," + std::to_string(s->hint_y)));
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(ZizerarInput, TapsAndArrowKeys) {
    // The gap at (1, 0) of a 3 x 3 grid.
    game g("3x3", "1,0,2,3,4,5,6,7,8");
    EXPECT_EQ(g.input(g.px(2), g.px(0), INPUT_PRESS_PRIMARY), "M2,0");
    EXPECT_EQ(g.input(g.px(1), g.px(2), INPUT_PRESS_PRIMARY), "M1,2");
    EXPECT_EQ(g.input(g.px(1), g.px(2), INPUT_PRESS_PRIMARY | INPUT_MOD_1), "M1,2");
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_PRIMARY), "(null)");  // the gap
    EXPECT_EQ(g.input(g.px(0), g.px(1), INPUT_PRESS_PRIMARY), "(null)");  // diagonal
    EXPECT_EQ(g.input(T / 4, g.px(0), INPUT_PRESS_PRIMARY), "(null)");    // margin
    EXPECT_EQ(g.input(g.px(3), g.px(0), INPUT_PRESS_PRIMARY), "(null)");  // beyond the grid
    EXPECT_EQ(g.input(-T, g.px(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(2), g.px(0), INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(g.px(2), g.px(0), INPUT_RELEASE_PRIMARY), "(null)");
    // By default an arrow slides a tile in its direction.
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), "M1,1");
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN), "(null)");  // nothing above the gap
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT), "M2,0");
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), "M0,0");
    EXPECT_EQ(g.key('x'), "(null)");

    // A view shrunk to nothing finds no cell.
    g.tile = 0;
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(0, 0, INPUT_PRESS_PRIMARY), "(null)");
}

// With ZIZERAR_INVERT_CURSOR set the arrows move the gap instead; the
// setting is read once a run, so the tool's command checks (a run of their
// own) show it.

TEST(ZizerarInput, HintKey) {
    game done("2x2", "1,2,3,0");
    EXPECT_EQ(done.key('h'), "(null)");  // nothing left to do
    game g("2x2", "1,2,0,3");
    EXPECT_EQ(g.key('h'), "M1,1");
    EXPECT_EQ(g.key('H'), "M1,1");
    ASSERT_TRUE(g.apply("M1,1"));
    EXPECT_EQ(g.key('h'), "(null)");  // completed
}

TEST(ZizerarDrawing, TilesTheGapAndTheHint) {
    game g("2x2", "1,0,3,2");
    g.redraw();
    // The frame (two polygons), then per tile two triangles, a face and its
    // number; the gap is one fill.
    const auto polygons = g.calls("polygon");
    EXPECT_EQ(polygons.size(), 2u + 3u * 2u);
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(g.status(), "Moves: 0");
    for (const auto &fill : g.calls("fill_rect")) EXPECT_EQ(fill.back(), 0);

    ASSERT_TRUE(g.apply("S"));
    ASSERT_EQ(g.st()->hint_x, 1);
    ASSERT_EQ(g.st()->hint_y, 1);
    g.redraw();
    // No second frame; the hinted tile's face is grey.
    EXPECT_EQ(g.calls("polygon").size(), 3u * 2u);
    const int hw = T / 10;
    bool hinted = false;
    for (const auto &fill : g.calls("fill_rect"))
        if (fill[0] == T / 2 + T + hw && fill[1] == T / 2 + T + hw) hinted = fill.back() == 4;
    EXPECT_TRUE(hinted);
    EXPECT_EQ(g.status(), "Moves since auto-solve: 0");

    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 2 * (T / 2) + 2 * T);
    EXPECT_EQ(h, 2 * (T / 2) + 2 * T);
}

// ---------------------------------------------------------------------------
// Through the controller

struct Played {
    recording_drawing rec;
    controller *c;
    Played(const std::string &params, const char *seed)
        : c(controller_create(nullptr, &zizerar, &recording_drawing_ops, &rec)) {
        start_seeded_game(c, params, seed);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        controller_redraw(c);
    }
    ~Played() { controller_destroy(c); }
    const zizerar_state *state() const { return zs(controller_current_state(c)); }
    void key(int k) { controller_handle_input(c, 0, 0, k, false); }
};

TEST(ZizerarPlayed, HintsReachTheSolvedOrderOnEverySize) {
    for (int w = 2; w <= 9; w++)
        for (int h = 2; h <= 9; h++)
            for (const char *seed : {"1", "hints"}) {
                const std::string params = std::to_string(w) + "x" + std::to_string(h);
                SCOPED_TRACE(params + "#" + seed);
                Played g(params, seed);
                // The key plays the hint before the solve move as well.
                g.key('h');
                ASSERT_EQ(controller_solve(g.c), nullptr);
                const int bound = 40 * w * h * (w + h);
                int presses = 0;
                while (!in_order(g.state()) && presses < bound) {
                    const zizerar_state *s = g.state();
                    ASSERT_TRUE(s->hint_x >= 0 && s->hint_x < w && s->hint_y >= 0 && s->hint_y < h)
                        << s->hint_x << "," << s->hint_y;
                    const int before = controller_history_count(g.c);
                    g.key('h');
                    ASSERT_EQ(controller_history_count(g.c), before + 1);
                    presses++;
                }
                ASSERT_TRUE(in_order(g.state())) << presses << " presses";
                EXPECT_EQ(g.state()->hint_x, -1);
                EXPECT_EQ(controller_outcome(g.c), 0);
            }
}

TEST(ZizerarPlayed, HintModeSurvivesASavedGame) {
    Played g("4x3", "saved");
    ASSERT_FALSE(in_order(g.state()));
    for (int i = 0; i < 3; i++) g.key('h');
    ASSERT_EQ(controller_solve(g.c), nullptr);
    EXPECT_EQ(controller_last_status(g.c), std::string("Moves since auto-solve: 0"));
    for (int i = 0; i < 5; i++) g.key('h');
    EXPECT_EQ(controller_last_status(g.c), std::string("Moves since auto-solve: 5"));
    const int hx = g.state()->hint_x, hy = g.state()->hint_y;
    ASSERT_GE(hx, 0);

    Played d("4x3", "other");
    ASSERT_EQ(load_game_text(d.c, saved_game_text(g.c)), nullptr);
    EXPECT_EQ(d.state()->used_solve, 1);
    EXPECT_EQ(d.state()->hint_x, hx);
    EXPECT_EQ(d.state()->hint_y, hy);
    EXPECT_EQ(tiles_of(d.state()), tiles_of(g.state()));
    controller_redraw(d.c);
    EXPECT_EQ(controller_last_status(d.c), std::string("Moves since auto-solve: 5"));

    // Followed to the end, the tiles are in order but the game is not won.
    for (int i = 0; i < 2000 && !in_order(d.state()); i++) d.key('h');
    ASSERT_TRUE(in_order(d.state()));
    EXPECT_EQ(controller_outcome(d.c), 0);
    EXPECT_NE(std::string(controller_last_status(d.c)).find("Moves since auto-solve: "), std::string::npos);
}

}  // namespace
