#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "puzzles/zavedod.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = zavedod;
const int T = 32;

const zavedod_state *zs(const puzzle_state *s) { return reinterpret_cast<const zavedod_state *>(s); }

struct game : played_game {
    game(const char *params, const char *desc) : played_game(zavedod, params, desc, T) {}
    const zavedod_state *st() const { return zs(s); }
    int w() const { return st()->shared->w; }
    int n() const { return st()->shared->w * st()->shared->h; }
    std::string numbers() const {
        std::string out;
        for (int i = 0; i < n(); i++) out += static_cast<char>('0' + st()->numbers[i]);
        return out;
    }
    int cx(int x) const { return T / 2 + x * T + T / 2; }
    std::string at(int x, int y, int button) { return input(cx(x), cx(y), button); }
};

// ---------------------------------------------------------------------------
// Parameters and descriptions

TEST(ZavedodParams, ParseFormatCheckAndPresets) {
    struct row {
        const char *text, *formatted, *error;
    };
    const row rows[] = {
        {"5", "5x5", nullptr},
        {"3x12", "3x12", nullptr},
        {"1x1", "1x1", nullptr},
        {"0x4", "0x4", "Width must be at least one"},
        {"4x0", "4x0", "Height must be at least one"},
        {"13x4", "13x4", "Width must be at most 12"},
        {"4x13", "4x13", "Height must be at most 12"},
        {"-3", "-3x-3", "Width must be at least one"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.formatted);
        for (bool full : {false, true}) {
            const char *e = ops.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        ops.params_free(p);
    }
    const char *titles[] = {"5x5", "8x8", "10x10", "12x12"};
    for (int i = 0; i < 4; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, false)), titles[i]);
        option_item *form = ops.settings_form(p);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), titles[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
        safe_free(title);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(4, &title, &p));
}

TEST(ZavedodDesc, CheckAndRead) {
    const std::string many(100000, 'z');
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"5x5", "6y", "Invalid character '6' in game description"},
        {"5x5", "5x", nullptr},  // 'x' is a run of 24
        {"5x5", "5?", "Invalid character '?' in game description"},
        {"5x5", "5X", "Invalid character 'X' in game description"},
        {"2x2", "3c", nullptr},
        {"2x2", "4c", "Invalid character '4' in game description"},
        {"12x12", "9:", "Invalid character ':' in game description"},
        {"12x12", "a9zzzzzl", nullptr},
        {"2x2", "ac", nullptr},
        {"2x2", "0000", nullptr},
        {"2x2", "ab", "Not enough data to fill grid"},
        {"2x2", "", "Not enough data to fill grid"},
        {"2x2", "ad", "Too much data to fit in grid"},
        {"2x2", "11111", "Too much data to fit in grid"},
        {"12x12", many.c_str(), "Too much data to fit in grid"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 12));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    game g("3x3", "2b30d");
    EXPECT_EQ(g.numbers(), "200300000");
    EXPECT_EQ(g.st()->shared->given[3], 3);
    EXPECT_EQ(g.st()->shared->given[4], 0);
}

// ---------------------------------------------------------------------------
// Moves and completion

TEST(ZavedodMoves, CellMovesAndTheirLimits) {
    struct row {
        const char *move;
        const char *after;  // null: refused
    };
    // 2 x 2 with a given 3 in the bottom-right square.
    const row rows[] = {
        {"0,1_2", "2203"},
        {"1,0_2", "2203"},
        {"0_0x2", "2003"},   // the value may be hexadecimal
        {"0_011", "9003"},   // or octal
        {"0_09", nullptr},
        {"0,1_10", nullptr},
        {"0,4_2", nullptr},
        {"0,-1_2", nullptr},
        {"_2", nullptr},
        {"0,_2", nullptr},
        {"0,,1_2", nullptr},
        {"0_", nullptr},
        {"0_2x", nullptr},
        {"0_2_3", nullptr},
        {"0", nullptr},
        {"0;1_2", nullptr},
        {"99999999999_2", nullptr},
        {"3_3", "0003"},     // a given square written with its own number
        {"3_2", nullptr},    // but never changed
        {"2,3_0", nullptr},
        {"", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("2x2", "c3");
        EXPECT_EQ(g.play(r.move), r.after != nullptr);
        EXPECT_EQ(g.numbers(), r.after ? r.after : "0003");
    }
}

// 2 x 2 with a given 1 top left and a given 3 bottom right: the 3 takes
// the other two squares.
const char ONE_THREE[] = "1b3";

TEST(ZavedodMoves, SolveMovesMustFitTheGrid) {
    struct row {
        const char *move;
        bool applies, complete;
    };
    const row rows[] = {
        {"s1333", true, true},
        {"s1303", true, false},  // applies, but solves nothing
        {"s133", false, false},  // too short
        {"s13333", false, false},
        {"s13x3", false, false},
        {"s1331", false, false},  // changes the given 3
        {"s3333", false, false},  // and the given 1
        {"s", false, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("2x2", ONE_THREE);
        EXPECT_EQ(g.play(r.move), r.applies);
        EXPECT_EQ(ops.outcome(g.s), r.complete ? 1 : 0);
        g.redraw();
        EXPECT_EQ(g.status(), r.complete ? "Auto-solved." : "");
    }
    game g("2x2", ONE_THREE);
    ASSERT_TRUE(g.play("s1333"));
    ASSERT_TRUE(g.play("2_3"));  // the next move clears the solved look
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
}

TEST(ZavedodCompletion, GroupSizesMustMatch) {
    struct row {
        const char *params;
        std::vector<int> numbers;
        bool complete;
    };
    const row rows[] = {
        {"1x1", {1}, true},
        {"2x1", {1, 1}, false},  // two 1s side by side are a group of two
        {"3x1", {1, 2, 2}, true},
        {"3x1", {2, 1, 2}, false},
        {"2x2", {3, 3, 3, 1}, true},
        {"2x2", {3, 3, 3, 0}, false},
        {"3x3", {1, 1, 1, 1, 1, 1, 1, 1, 1}, false},
    };
    for (const row &r : rows) {
        const int w = r.params[0] - '0', h = r.params[2] - '0';
        EXPECT_EQ(zavedod_complete(w, h, r.numbers.data()), r.complete) << r.params;
    }
}

// ---------------------------------------------------------------------------
// Solver

TEST(ZavedodSolver, RulesFillWhatTheyMust) {
    // A square whose neighbours are all filled, none a 1, none it can join:
    // a 1.
    {
        std::vector<int> g = {2, 2, 3, 0, 3, 3};  // 3 x 2: the fourth square
        std::vector<int> expect = {2, 2, 3, 1, 3, 3};
        zavedod_solve(3, 2, g.data());
        EXPECT_EQ(g, expect);
    }
    // A 3 walled in on three sides grows through its only open side, and
    // then on:  1 3 1 / 2 . 2 / 2 . 2.
    {
        std::vector<int> g = {1, 3, 1, 2, 0, 2, 2, 0, 2};
        EXPECT_EQ(zavedod_solve(3, 3, g.data()), 1);
        EXPECT_EQ(g, (std::vector<int>{1, 3, 1, 2, 3, 2, 2, 3, 2}));
    }
    // A grid the rules cannot finish: the answer is 0 and the open squares
    // stay empty.
    {
        std::vector<int> g(4, 0);
        EXPECT_EQ(zavedod_solve(2, 2, g.data()), 0);
        game t("2x2", "d");
        const char *error = nullptr;
        EXPECT_EQ(t.solve(&error), "(null)");
        EXPECT_STREQ(error, "Sorry, I couldn't find a solution");
    }
    // Givens that break the rules fill the grid from the start: that is no
    // solution.
    {
        game t("2x1", "11");
        const char *error = nullptr;
        EXPECT_EQ(t.solve(&error), "(null)");
        EXPECT_STREQ(error, "Sorry, I couldn't find a solution");
    }
}

TEST(ZavedodSolver, SolveMoveTrustsOnlyAnAuxThatSolvesTheGrid) {
    game g("2x2", ONE_THREE);
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "s1333");
    for (const char *aux : {"", "s", "s133", "s13333", "s1331", "s1303", "s13x3", "S1333", "1333"}) {
        SCOPED_TRACE(aux);
        EXPECT_EQ(g.solve(&error, aux), "s1333");
    }
    EXPECT_EQ(g.solve(&error, "s1333"), "s1333");
    // Two ways to place the 3s: no solution, whatever the aux says.
    game two("2x2", "c3");
    EXPECT_EQ(two.solve(&error), "(null)");
    EXPECT_EQ(two.solve(&error, "s3313"), "s3313");
}

// ---------------------------------------------------------------------------
// Generator

TEST(ZavedodGenerator, DescriptionsKeepTheirPromises) {
    const char *sizes[] = {"5x5", "8x8", "12x12", "1x12", "2x12", "2x2", "1x1", "3x7"};
    for (const char *size : sizes)
        for (const char *seed : {"1", "tessivane", "3"}) {
            SCOPED_TRACE(std::string(size) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, size, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            game g(size, desc.c_str());
            const int w = g.w(), h = g.st()->shared->h, n = w * h;
            const int m = std::min(std::max(std::max(w, h), 3), 9);
            std::vector<int> solved(g.st()->numbers, g.st()->numbers + n);
            ASSERT_EQ(zavedod_solve(w, h, solved.data()), 1);
            ASSERT_TRUE(zavedod_complete(w, h, solved.data()));
            for (int i = 0; i < n; i++) {
                EXPECT_LE(solved[i], m);
                if (g.st()->numbers[i]) {
                    EXPECT_EQ(g.st()->numbers[i], solved[i]);
                }
            }
            const char *error = nullptr;
            const std::string move = g.solve(&error);
            ASSERT_TRUE(g.play(move));
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
}

// ---------------------------------------------------------------------------
// Input

TEST(ZavedodInput, DragCopiesANumberIntoEmptySquares) {
    // 4 x 1: a given 3, two empty squares, a given 3.
    game g("4x1", "3b3");
    ASSERT_EQ(g.numbers(), "3003");
    EXPECT_EQ(g.at(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(0, 0, INPUT_DRAG_PRIMARY), "(null)");  // still on the first square
    EXPECT_EQ(g.at(1, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(2, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(3, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    // While dragging, the empty squares show the number.
    g.redraw();
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"3", "3", "3", "3"}));
    // The given squares are left out of the move.
    EXPECT_EQ(g.at(3, 0, INPUT_RELEASE_PRIMARY), "1,2_3");
}

TEST(ZavedodInput, SelectionKeysAndPath) {
    game g("4x4", "p");
    // Typing with nothing selected changes nothing.
    EXPECT_EQ(g.key('2'), UI_UPDATE_TEXT);
    // Digits above the largest (4 here) are not keys of this grid.
    EXPECT_EQ(g.key('5'), "(null)");
    // A path of empty squares, then back along it: the square just left is
    // let go.
    EXPECT_EQ(g.at(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(2, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    // Without a number under the first square, the release leaves the
    // selection for the keys.
    EXPECT_EQ(g.at(1, 0, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.key('2'), "0,1_2");
    ASSERT_TRUE(g.apply("0,1_2"));
    // The selection went with the key: nothing is selected now.
    EXPECT_EQ(g.key('3'), UI_UPDATE_TEXT);
    // Clear and '0' both empty the selected squares; squares that already
    // hold the value are left out.
    EXPECT_EQ(g.at(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(0, 0, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);  // holds 2 already
    EXPECT_EQ(g.key(8), "0_0");
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('0'), UI_UPDATE_TEXT);
    // A press elsewhere while a selection exists only clears it; one outside
    // the grid too.
    EXPECT_EQ(g.at(2, 2, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('1'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(2, 2, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('1'), UI_UPDATE_TEXT);
    // A change of position clears the selection.
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply("5_1"));
    EXPECT_EQ(g.key('1'), UI_UPDATE_TEXT);
    // Other codes do nothing.
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.key('a'), "(null)");

    game small("2x2", "d");
    EXPECT_EQ(small.at(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(small.key('3'), "0_3");
    EXPECT_EQ(small.key('4'), "(null)");
    int n = 0;
    key_binding *keys = ops.key_list(small.p, &n);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(keys[2].button, '3');
    EXPECT_EQ(keys[3].button, 8);
    key_bindings_free(keys, n);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(ZavedodDrawing, ErrorsCompleteRegionsAndBorders) {
    // 3 x 3: a 2 boxed in by a 3 and a 1 (an error), a complete 1 and two
    // 3s with room.
    //   2 3 3
    //   1 . .
    //   . . .
    game g("3x3", "2331e");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 4 * T);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // The frame first, in colour 1.
    const std::vector<int> frame = g.calls("fill_rect")[0];
    EXPECT_EQ(frame, (std::vector<int>{15, 15, 3 * T + 3, 3 * T + 3, 1}));
    auto fill_of = [&](int x, int y) {
        for (const std::vector<int> &a : g.calls("fill_rect"))
            if (a[0] == T / 2 + x * T && a[1] == T / 2 + y * T && a[2] == T) return a[4];
        return -1;
    };
    EXPECT_EQ(fill_of(0, 0), 1);  // the 2 cannot grow: an error
    EXPECT_EQ(fill_of(0, 1), 3);  // the 1 is complete
    EXPECT_EQ(fill_of(1, 0), 0);  // the 3s still have room
    EXPECT_EQ(fill_of(2, 2), 0);
    for (const drawn_call &c : g.drawn.rec.calls)
        if (c.op == "text" && c.text == "2") {
            EXPECT_EQ(c.args[5], 4);  // grey on black
            EXPECT_EQ(c.args[2], FONT_VARIABLE_BOLD);
        }
    // The same 2 beside an empty square is drawn plain.
    game open("3x3", "2a31e");
    open.redraw();
    for (const std::vector<int> &a : open.calls("fill_rect"))
        if (a[0] == T / 2 && a[1] == T / 2 && a[2] == T) {
            EXPECT_EQ(a[4], 0);
        }

    // Only what changed is drawn again; an entered number is in the plain
    // font.
    ASSERT_TRUE(g.play("8_3"));
    g.redraw();
    int texts = 0;
    for (const drawn_call &c : g.drawn.rec.calls)
        if (c.op == "text" && c.text == "3" && c.args[2] == FONT_VARIABLE) texts++;
    EXPECT_EQ(texts, 1);
    EXPECT_LT(g.calls("clip").size(), 9u);
}

TEST(ZavedodDrawing, ColourTableComesFromTheBackground) {
    int n = 0;
    float *c = ops.colour_table(nullptr, &n);
    ASSERT_EQ(n, 6);
    const float grey[6] = {1.0f, 0.0f, 0.5f, 0.75f, 0.5f, 0.0f};
    for (int i = 0; i < 6; i++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(c[3 * i + k], grey[i]);
    safe_free(c);
}

// ---------------------------------------------------------------------------
// Through the controller

struct ZavedodPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 0, n = 0;
    std::vector<int> answer;

    void SetUp() override {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, "6x6", "risky path");
        int aw = 600, ah = 600;
        controller_fit_size(c, &aw, &ah, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
        w = state()->shared->w;
        n = w * state()->shared->h;
        answer.assign(state()->numbers, state()->numbers + n);
        ASSERT_EQ(zavedod_solve(w, state()->shared->h, answer.data()), 1);
    }
    void TearDown() override { controller_destroy(c); }
    const zavedod_state *state() const { return zs(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    void input(int i, int button) { controller_handle_input(c, px(i % w), px(i / w), button, false); }
    void key(int k) { controller_handle_input(c, 0, 0, k, false); }
    int moves() const { return controller_history_count(c); }
    bool empty(int i) const { return state()->numbers[i] == 0; }
};

TEST_F(ZavedodPlayed, DragTypeClearUndoRedoSaveAndComplete) {
    int count = moves();
    // A drag from a given number onto a neighbouring empty square that the
    // solution gives the same number: one move, at the release.
    int from = -1, to = -1;
    for (int i = 0; i < n && from < 0; i++) {
        if (!state()->shared->given[i]) continue;
        const int nb[4] = {i % w ? i - 1 : -1, i % w + 1 < w ? i + 1 : -1, i - w, i + w};
        for (int j : nb)
            if (j >= 0 && j < n && empty(j) && answer[j] == answer[i]) {
                from = i;
                to = j;
                break;
            }
    }
    ASSERT_GE(from, 0);
    input(from, INPUT_PRESS_PRIMARY);
    input(to, INPUT_DRAG_PRIMARY);
    EXPECT_EQ(moves(), count);
    input(to, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(moves(), ++count);
    EXPECT_EQ(state()->numbers[to], answer[from]);
    // The selection went with the move.
    key('1');
    EXPECT_EQ(moves(), count);

    // A wrong digit, then Clear.
    int wrong = -1;
    for (int i = 0; i < n && wrong < 0; i++)
        if (empty(i)) wrong = i;
    ASSERT_GE(wrong, 0);
    input(wrong, INPUT_PRESS_PRIMARY);
    input(wrong, INPUT_RELEASE_PRIMARY);
    key('0' + (answer[wrong] % 6) + 1);
    EXPECT_EQ(moves(), ++count);
    EXPECT_NE(state()->numbers[wrong], answer[wrong]);
    input(wrong, INPUT_PRESS_PRIMARY);
    input(wrong, INPUT_RELEASE_PRIMARY);  // the number under it: nothing to copy
    key(8);
    EXPECT_EQ(moves(), ++count);
    EXPECT_TRUE(empty(wrong));

    // Saved mid-game and read back.
    {
        const std::string saved = saved_game_text(c);
        controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
        ASSERT_EQ(load_game_text(d, saved), nullptr);
        const zavedod_state *back = zs(controller_current_state(d));
        EXPECT_EQ(std::vector<int>(back->numbers, back->numbers + n),
                  std::vector<int>(state()->numbers, state()->numbers + n));
        EXPECT_EQ(saved_game_text(d), saved);
        controller_destroy(d);
    }

    // Every other empty square typed in, one digit each; the last completes.
    std::vector<int> left;
    for (int i = 0; i < n; i++)
        if (empty(i)) left.push_back(i);
    ASSERT_FALSE(left.empty());
    for (size_t k = 0; k < left.size(); k++) {
        EXPECT_EQ(controller_outcome(c), 0);
        input(left[k], INPUT_PRESS_PRIMARY);
        input(left[k], INPUT_RELEASE_PRIMARY);
        key('0' + answer[left[k]]);
        EXPECT_EQ(moves(), ++count);
        key('0' + answer[left[k]]);  // nothing selected any more
        EXPECT_EQ(moves(), count);
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));

    // Undo and redo across the completion; each change clears a selection.
    input(left.back(), INPUT_PRESS_PRIMARY);
    input(left.back(), INPUT_RELEASE_PRIMARY);
    key(INPUT_UNDO);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    key('0' + answer[left.back()]);
    EXPECT_EQ(moves(), count);
    EXPECT_TRUE(empty(left.back()));
    key(INPUT_REDO);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
}

}  // namespace
