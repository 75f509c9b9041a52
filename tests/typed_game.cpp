/*
 * Starts puzzles from typed descriptions and drives them through the controller for tests. open
 * makes the controller, starts the game and calls fit, which sets tile and draws; press_at then
 * sends input, and calls_of_colour picks out what was drawn.
 */
#include "tests/typed_game.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/controller.h"
#include "tests/game_ref.h"

void start_typed_game(controller *c, const char *params, const char *desc) {
    // The parameters first, so that the game made on the way is a small one.
    ASSERT_EQ(controller_apply_game_ref(c, params), nullptr);
    // A failed ASSERT returns from this function only, so open still carries on after it.
    ASSERT_EQ(start_described_game(c, std::string(params) + ":" + desc), nullptr);
}

std::vector<std::vector<int>> calls_of_colour(const played_game &g, const char *op, int colour,
                                              size_t arg) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &a : g.calls(op))
        if (a.size() > arg && a[arg] == colour) out.push_back(a);
    return out;
}

void controller_game::open(const puzzle_ops &ops, const char *params, const char *desc) {
    if (c) controller_destroy(c);
    c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_typed_game(c, params, desc);
    ASSERT_STREQ(controller_desc(c), desc);
    fit();
}

void controller_game::fit() {
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    tile = controller_tile_size(c);
    controller_redraw(c);
}

void controller_game::press_at(int x, int y, bool second) {
    const int press = second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
    controller_handle_input(c, x, y, press, false);
    // The release code is found by offset, which needs both buttons' codes to lie equally far
    // apart.
    controller_handle_input(c, x, y, press + (INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY), false);
}

void controller_game::TearDown() {
    if (c) controller_destroy(c);
    c = nullptr;
}
