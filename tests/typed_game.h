// Helpers for the tests of puzzles that are started from a typed
// description and checked by the colours they draw.
#ifndef TESSIVANE_TESTS_TYPED_GAME_H
#define TESSIVANE_TESTS_TYPED_GAME_H

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "tests/puzzle_fixture.h"
#include "tests/recording_drawing.h"

struct controller;

// Starts the game of a description typed into the game selection form
// ("params:desc"), so that it has no aux text; the parameters become the
// long-term ones too.
void start_typed_game(controller *c, const char *params, const char *desc);

// The recorded calls of one kind whose argument at index arg is colour.
std::vector<std::vector<int>> calls_of_colour(const played_game &g, const char *op, int colour,
                                              size_t arg);

// A game played through the controller, drawn on a recording back end in
// an area of at most 600 x 800.
struct controller_game : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    // A new controller for the puzzle with a typed game started in it,
    // fitted and drawn.
    void open(const puzzle_ops &ops, const char *params, const char *desc);
    // Fits and draws a game started by other means.
    void fit();
    // A press and release of the first or the second button.
    void press_at(int x, int y, bool second);
    void TearDown() override;
};

#endif
