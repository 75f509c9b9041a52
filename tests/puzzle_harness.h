// Helpers for the tests of one puzzle: parameter sets, generated
// descriptions, and a position that moves are played on.
#ifndef TESSIVANE_TESTS_PUZZLE_HARNESS_H
#define TESSIVANE_TESTS_PUZZLE_HARNESS_H

#include <string>

#include "engine/puzzle.h"
#include "tests/game_ref.h"

struct controller;

// A parameter text parsed into a fresh default set.
puzzle_params *parse_params(const puzzle_ops &ops, const char *text);

// Takes a new text from the puzzle: its contents, "(null)" for null.
std::string take_text(char *t);

// The description that a parameter text and a seed text generate; *aux,
// when asked for, receives the aux text or "(null)".
std::string generate_desc(const puzzle_ops &ops, const char *params, const char *seed,
                          std::string *aux = nullptr);

// The controller's game as saved-game text, and a text read back into it
// (the reader's message, or null).
std::string saved_game_text(const controller *c);
const char *load_game_text(controller *c, const std::string &text);
// One record of a saved-game text.
std::string saved_game_record(const std::string &key, const std::string &value);

// Starts the game that a parameter text and a seed text give ("params#seed"),
// with those parameters also as the long-term ones, through the seed form a
// player would use.
void start_seeded_game(controller *c, const std::string &params, const char *seed);

// A position with its parameters; moves replace the position.
struct puzzle_game {
    const puzzle_ops &ops;
    puzzle_params *p;
    puzzle_state *s;

    // The description must pass desc_check.
    puzzle_game(const puzzle_ops &ops, const char *params, const char *desc);
    ~puzzle_game();
    puzzle_game(const puzzle_game &) = delete;
    puzzle_game &operator=(const puzzle_game &) = delete;

    // Applies a move; false (and no change) when it is refused.
    bool play(const std::string &move);
    // The solve move from this position, or "(null)" with *error set.
    std::string solve(const char **error, const char *aux = nullptr);
};

#endif
