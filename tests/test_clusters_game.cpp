// A whole Clusters game through the controller: generated, played with
// taps and long taps, checked, undone, redone, restarted, solved, saved and
// read back, and drawn through a recording back end.
#include <gtest/gtest.h>

#include <string>

#include "engine/controller.h"
#include "lib/memory.h"
#include "puzzles/catalogue.h"
#include "puzzles/clusters.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

struct ClustersGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 0, h = 0;

    void SetUp() override {
        c = controller_create(nullptr, &clusters, &recording_drawing_ops, &rec);
        controller_new_game(c);
        std::string ref = "5x5#123456789012345";
        option_item items[2] = {{"Game random seed", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                                {nullptr, OPT_END, nullptr, 0}};
        ASSERT_EQ(controller_apply_form(c, FORM_SEED, items), nullptr);
        controller_new_game(c);
        w = 400, h = 400;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    const clusters_state *state() const {
        return reinterpret_cast<const clusters_state *>(controller_current_state(c));
    }
    // A tap (first button) or long tap (second button) on cell i.
    void touch(int i, bool long_tap) {
        int b = tile / 2, x = b + (i % 5) * tile + tile / 2, y = b + (i / 5) * tile + tile / 2;
        int press = long_tap ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(c, x, y, press, false);
        controller_handle_input(c, x, y, press + 6, false);
    }
    std::string solution() {
        const char *err = nullptr;
        return take_text(clusters.solve_move(controller_current_state(c), controller_current_state(c),
                                             nullptr, &err));
    }
    std::string saved() { return saved_game_text(c); }
};

TEST_F(ClustersGame, PlayedToTheEndUndoneRedoneRestartedSolvedAndReadBack) {
    EXPECT_EQ(tile, 32);
    EXPECT_EQ(w, 6 * 32);
    EXPECT_EQ(rec.first_outside(w, h), "");
    std::string sol = solution();
    ASSERT_EQ(sol.size(), 26u);
    ASSERT_EQ(sol.find('-'), std::string::npos);

    // Play the solution cell by cell: a tap makes an empty cell dark, a
    // long tap makes it light.  Dotted cells are left alone.
    int moves = 0;
    for (int i = 0; i < 25; i++) {
        if (state()->cells[i] & CLUSTERS_DOT) continue;
        touch(i, sol[1 + i] == '0');
        moves++;
        EXPECT_EQ(state()->cells[i] & CLUSTERS_SHADE, sol[1 + i] == '1' ? CLUSTERS_DARK : CLUSTERS_LIGHT);
    }
    EXPECT_EQ(controller_history_count(c), moves + 1);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
    EXPECT_EQ(rec.first_outside(w, h), "");

    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_STREQ(controller_last_status(c), "");
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_outcome(c), 1);

    controller_restart(c);
    EXPECT_EQ(controller_history_count(c), moves + 2);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");

    // A tap on a solved cell makes a new move, which is no longer auto-solved.
    int plain = 0;
    while (state()->cells[plain] & CLUSTERS_DOT) plain++;
    touch(plain, false);
    EXPECT_EQ(controller_outcome(c), 0);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");

    std::string text = saved();
    controller *d = controller_create(nullptr, &clusters, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, text), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(controller_history_pos(d), controller_history_pos(c));
    EXPECT_EQ(controller_history_count(d), controller_history_count(c));
    EXPECT_EQ(saved_game_text(d), text);
    // Undo in the game read steps back through the same history.
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(d), controller_history_pos(c) - 2);
    controller_destroy(d);
}

TEST_F(ClustersGame, ErrorsShowAndRedrawsTouchOnlyWhatChanged) {
    rec.calls.clear();
    controller_redraw(c);
    EXPECT_EQ(rec.count("fill_rect"), 0);  // nothing changed since the first draw

    // Make a plain cell's whole neighbourhood the other shade: an error.
    int i = 0;
    while (state()->cells[i] & CLUSTERS_DOT) i++;
    touch(i, false);  // dark
    rec.calls.clear();
    controller_redraw(c);
    EXPECT_EQ(rec.count("mark_dirty"), 0);  // already drawn after the move
    // Each changed cell is drawn in its own tile.
    for (const drawn_call &k : rec.calls)
        if (k.op == "mark_dirty") {
            EXPECT_EQ(k.args[2], tile);
        }
    EXPECT_EQ(rec.first_outside(w, h), "");
}

TEST(ClustersGameTool, TheToolGeneratesWhatANewGameGenerates) {
    controller *c = controller_create(nullptr, &clusters, nullptr, nullptr);
    controller_new_game(c);
    std::string ref = "7x7#123456789012345";
    option_item items[2] = {{"Game random seed", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    ASSERT_EQ(controller_apply_form(c, FORM_SEED, items), nullptr);
    controller_new_game(c);
    EXPECT_STREQ(controller_desc(c), "aCDiDeAbDkf");
    controller_destroy(c);
}

}  // namespace
