// Helpers for tests that play whole games through a controller: starting a
// game from a seed, and saved-game texts.
#ifndef TESSIVANE_TESTS_GAME_TEXT_H
#define TESSIVANE_TESTS_GAME_TEXT_H

#include <string>

struct controller;

// Starts the game that a parameter text and seed give ("params#seed"),
// through the seed form a player would use.
void start_seeded_game(controller *c, const std::string &params, const char *seed);
// The saved-game text of the controller's game.
std::string saved_game_text(const controller *c);
// Reads a saved-game text into the controller: null, or the reader's message.
const char *load_game_text(controller *c, const std::string &text);
// One record of a saved-game text.
std::string saved_game_record(const std::string &key, const std::string &value);

#endif
