// A whole Mosaic game through the controller: taps and strokes whose drag
// reports are moves of their own, the clue count down to the end, the
// solve move, and a saved game read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/controller.h"
#include "lib/memory.h"
#include "puzzles/catalogue.h"
#include "puzzles/mosaic.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const mosaic_state *MS(const puzzle_state *s) { return reinterpret_cast<const mosaic_state *>(s); }

struct MosaicGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 0, h = 0;

    void SetUp() override {
        c = controller_create(nullptr, &mosaic, &recording_drawing_ops, &rec);
        start_seeded_game(c, "5x5", "mosaic-game");
        w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    const mosaic_state *state() const { return MS(controller_current_state(c)); }
    int px(int cell) const { return tile / 2 + cell * tile + tile / 2; }
    int colour(int x, int y) const { return state()->cells[y * 5 + x] & MOSAIC_COLOUR; }
    void input(int x, int y, int button) { controller_handle_input(c, px(x), px(y), button, false); }
    void tap(int x, int y, bool long_tap = false) {
        const int b = long_tap ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        input(x, y, b);
        input(x, y, b + 6);
    }
    std::string status() const { return controller_last_status(c); }
    // The solution, one character per cell: '1' black, '0' white.
    std::string solution() const {
        const char *error = nullptr;
        const puzzle_state *s = controller_current_state(c);
        const std::string m = take_text(mosaic.solve_move(s, s, nullptr, &error));
        EXPECT_EQ(error, nullptr);
        std::string bits;
        for (int i = 0; i < 25; i++)
            bits += (std::strtol(m.substr(1 + 2 * (i / 8), 2).c_str(), nullptr, 16) >> (7 - i % 8)) & 1
                        ? '1'
                        : '0';
        return bits;
    }
};

TEST_F(MosaicGame, StrokesAreMovesOfTheirOwn) {
    EXPECT_EQ(rec.first_outside(w, h), "");
    const int start = controller_history_count(c);
    // A tap: one move.
    tap(0, 0);
    EXPECT_EQ(colour(0, 0), MOSAIC_BLACK);
    EXPECT_EQ(controller_history_count(c), start + 1);

    // A stroke along row 1 whose drag reports skip cells: each report is a
    // move, and fills the cells it skipped.
    input(0, 1, INPUT_PRESS_PRIMARY);
    input(2, 1, INPUT_DRAG_PRIMARY);
    input(4, 1, INPUT_DRAG_PRIMARY);
    for (int x = 0; x < 5; x++) EXPECT_EQ(colour(x, 1), MOSAIC_BLACK) << x;
    EXPECT_EQ(controller_history_count(c), start + 4);
    // A diagonal step ends the stroke: later drags and the release paint
    // nothing.
    input(3, 2, INPUT_DRAG_PRIMARY);
    input(2, 2, INPUT_DRAG_PRIMARY);
    input(0, 2, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), start + 4);
    for (int x = 0; x < 5; x++) EXPECT_EQ(colour(x, 2), MOSAIC_UNPAINTED) << x;

    // Undo takes the reports back one at a time.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(colour(2, 1), MOSAIC_BLACK);
    EXPECT_EQ(colour(3, 1), MOSAIC_UNPAINTED);
    EXPECT_EQ(colour(4, 1), MOSAIC_UNPAINTED);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(colour(0, 1), MOSAIC_BLACK);
    EXPECT_EQ(colour(1, 1), MOSAIC_UNPAINTED);
    EXPECT_EQ(colour(2, 1), MOSAIC_UNPAINTED);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(colour(0, 1), MOSAIC_UNPAINTED);
    EXPECT_EQ(colour(0, 0), MOSAIC_BLACK);
    EXPECT_EQ(rec.first_outside(w, h), "");
}

TEST_F(MosaicGame, CluesCountDownSavedReadBackAndSolved) {
    const std::string sol = solution();
    const int clues = state()->clues_left;
    ASSERT_GT(clues, 0);
    EXPECT_EQ(status(), "Clues left: " + std::to_string(clues));

    // Painting the solution cell by cell, the count only goes down.
    int last = clues;
    for (int i = 0; i < 25; i++) {
        tap(i % 5, i / 5, sol[i] == '0');
        EXPECT_EQ(colour(i % 5, i / 5), sol[i] == '1' ? MOSAIC_BLACK : MOSAIC_WHITE);
        if (i == 12) {
            // Half-way: saved and read back with the same cells and marks.
            const std::string text = saved_game_text(c);
            controller *d = controller_create(nullptr, &mosaic, nullptr, nullptr);
            ASSERT_EQ(load_game_text(d, text), nullptr);
            const mosaic_state *a = state(), *b = MS(controller_current_state(d));
            EXPECT_EQ(std::string(a->cells, a->cells + 25), std::string(b->cells, b->cells + 25));
            EXPECT_EQ(b->clues_left, a->clues_left);
            EXPECT_EQ(controller_history_pos(d), controller_history_pos(c));
            EXPECT_EQ(saved_game_text(d), text);
            controller_destroy(d);
        }
        if (state()->clues_left == 0) break;
        EXPECT_LE(state()->clues_left, last);
        last = state()->clues_left;
        EXPECT_EQ(status(), "Clues left: " + std::to_string(last));
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(status(), "COMPLETED!");

    // Solve from the first position: 25 cells, so the move's last byte
    // holds one cell.
    controller_restart(c);
    EXPECT_EQ(status(), "Clues left: " + std::to_string(clues));
    const char *error = nullptr;
    const std::string move =
        take_text(mosaic.solve_move(controller_current_state(c), nullptr, nullptr, &error));
    EXPECT_EQ(move.size(), 9u);
    EXPECT_EQ(std::strtol(move.substr(7).c_str(), nullptr, 16) & 0x7f, 0);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(status(), "Auto solved");
    EXPECT_EQ(controller_outcome(c), 1);
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(colour(i % 5, i / 5), sol[i] == '1' ? MOSAIC_BLACK : MOSAIC_WHITE) << i;

    // The next moves are the player's: three taps on a cell bring it round
    // to its colour again, and the grid is complete, not auto-solved.
    const bool black = sol[0] == '1';
    tap(0, 0, !black);
    EXPECT_EQ(status().substr(0, 12), "Clues left: ");
    tap(0, 0, !black);
    tap(0, 0, !black);
    EXPECT_EQ(colour(0, 0), black ? MOSAIC_BLACK : MOSAIC_WHITE);
    EXPECT_EQ(status(), "COMPLETED!");
    EXPECT_EQ(controller_outcome(c), 1);
    for (int k = 0; k < 3; k++) controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(status(), "Auto solved");
    EXPECT_EQ(rec.first_outside(w, h), "");
}

}  // namespace
