// Feeds arbitrary bytes to the saved-game reader of every puzzle, into a
// controller that already holds a game, which a refused stream must leave
// exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/controller.h"
#include "lib/memory.h"
#include "puzzles/catalogue.h"

namespace {

std::string save_text(const controller *c) {
    byte_buffer b = {nullptr, 0, 0};
    controller_save(c, byte_buffer_write, &b);
    std::string s(reinterpret_cast<char *>(b.data), static_cast<size_t>(b.len));
    byte_buffer_clear(&b);
    return s;
}

// A game of each puzzle as saved text, generated once: every run starts
// from a controller that holds it.
const std::string &sample_save(const puzzle_ops *ops) {
    static std::map<const puzzle_ops *, std::string> *saves = new std::map<const puzzle_ops *, std::string>;
    auto it = saves->find(ops);
    if (it == saves->end()) {
        controller *c = controller_create(nullptr, ops, nullptr, nullptr);
        controller_new_game(c);
        it = saves->emplace(ops, save_text(c)).first;
        controller_destroy(c);
    }
    return it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (puzzle_catalogue_count() == 0) return 0;
    byte_cursor cur = {data, static_cast<int>(size > 1 << 20 ? 1 << 20 : size), 0};
    char *name = nullptr;
    const char *err = controller_save_game_name(&name, byte_cursor_read, &cur);
    if ((err == nullptr) != (name != nullptr)) std::abort();
    const puzzle_ops *ops = name ? puzzle_by_title(name) : nullptr;
    safe_free(name);
    // Streams of no known puzzle still go through one reader, for its
    // record handling.
    if (!ops) ops = puzzle_catalogue[size % puzzle_catalogue_count()];

    controller *c = controller_create(nullptr, ops, nullptr, nullptr);
    const std::string &start = sample_save(ops);
    byte_cursor start_cur = {reinterpret_cast<const unsigned char *>(start.data()),
                             static_cast<int>(start.size()), 0};
    if (controller_load_save(c, byte_cursor_read, &start_cur)) std::abort();
    std::string before = save_text(c);
    cur.pos = 0;
    if (controller_load_save(c, byte_cursor_read, &cur)) {
        if (save_text(c) != before) std::abort();  // a refused stream changed the game
    } else {
        // A game that was read must save and read back the same.
        std::string again = save_text(c);
        controller *d = controller_create(nullptr, ops, nullptr, nullptr);
        byte_cursor cur2 = {reinterpret_cast<const unsigned char *>(again.data()),
                            static_cast<int>(again.size()), 0};
        if (controller_load_save(d, byte_cursor_read, &cur2)) std::abort();
        controller_destroy(d);
        controller_handle_input(c, 0, 0, INPUT_UNDO, false);
        controller_handle_input(c, 0, 0, INPUT_REDO, false);
        controller_solve(c);
    }
    controller_destroy(c);
    return 0;
}
