/*
 * Drives a controller through its seed form and its save and load calls, moving saved text between
 * strings and the byte buffers those calls use.
 */
#include "tests/game_text.h"

#include <gtest/gtest.h>

#include "engine/controller.h"
#include "lib/misc.h"

void start_seeded_game(controller *c, const std::string &params, const char *seed) {
    std::string ref = params + "#" + seed;
    option_item items[2] = {{"Game random seed", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    // A game reference needs a current game for its parameters.
    controller_new_game(c);
    // A refused form returns from here at once, so the second new game is not started.
    ASSERT_EQ(controller_apply_form(c, FORM_SEED, items), nullptr);
    controller_new_game(c);
}

std::string saved_game_text(const controller *c) {
    byte_buffer b = {nullptr, 0, 0};
    controller_save(c, byte_buffer_write, &b);
    std::string s(reinterpret_cast<char *>(b.data), static_cast<size_t>(b.len));
    byte_buffer_clear(&b);
    return s;
}

const char *load_game_text(controller *c, const std::string &text) {
    byte_cursor cur = {reinterpret_cast<const unsigned char *>(text.data()),
                       static_cast<int>(text.size()), 0};
    return controller_load_save(c, byte_cursor_read, &cur);
}

std::string saved_game_record(const std::string &key, const std::string &value) {
    // Eight characters of key and the terminator.
    char head[9];
    pad_copy(head, 9, key.c_str());
    // The length covers the value alone: "3,14,15" gives ":7:3,14,15" and a newline after the key.
    return std::string(head) + ":" + std::to_string(value.size()) + ":" + value + "\n";
}
