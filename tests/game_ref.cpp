#include "tests/game_ref.h"

#include "engine/controller.h"

const char *start_described_game(controller *c, const std::string &id) {
    // A game ID needs a current game for its parameters.
    controller_new_game(c);
    std::string text = id;
    option_item items[2] = {{"Game ID", OPT_TEXT, &text[0], 0}, {nullptr, OPT_END, nullptr, 0}};
    if (const char *err = controller_apply_form(c, FORM_GAME_REF, items)) return err;
    controller_new_game(c);
    return nullptr;
}
