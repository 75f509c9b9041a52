// Starting a game from a typed game ID ("params:description") through the
// controller, as the front end's game-selection form does.
#ifndef TESSIVANE_TESTS_GAME_REF_H
#define TESSIVANE_TESTS_GAME_REF_H

#include <string>

struct controller;

// Starts the game the ID describes, its parameters also the long-term
// ones; the form's message, or null.
const char *start_described_game(controller *c, const std::string &id);
// The same for the ID "params:desc".
inline const char *start_described_game(controller *c, const std::string &params,
                                        const std::string &desc) {
    return start_described_game(c, params + ":" + desc);
}

#endif
