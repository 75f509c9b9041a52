#include "tests/puzzle_harness.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"

puzzle_params *parse_params(const puzzle_ops &ops, const char *text) {
    puzzle_params *p = ops.params_default();
    ops.params_parse(p, text);
    return p;
}

std::string take_text(char *t) {
    std::string s = t ? t : "(null)";
    safe_free(t);
    return s;
}

std::string generate_desc(const puzzle_ops &ops, const char *params, const char *seed,
                          std::string *aux) {
    puzzle_params *p = parse_params(ops, params);
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    char *a = nullptr;
    std::string desc = take_text(ops.desc_generate(p, r, &a, false));
    std::string aux_text = take_text(a);
    if (aux) *aux = aux_text;
    rng_free(r);
    ops.params_free(p);
    return desc;
}

puzzle_game::puzzle_game(const puzzle_ops &o, const char *params, const char *desc)
    : ops(o), p(parse_params(o, params)) {
    EXPECT_EQ(ops.desc_check(p, desc), nullptr) << desc;
    s = ops.state_create(nullptr, p, desc);
}

puzzle_game::~puzzle_game() {
    ops.state_free(s);
    ops.params_free(p);
}

bool puzzle_game::play(const std::string &move) {
    puzzle_state *t = ops.move_apply(s, move.c_str());
    if (!t) return false;
    if (t != s) ops.state_free(s);
    s = t;
    return true;
}

std::string puzzle_game::solve(const char **error, const char *aux) {
    *error = nullptr;
    return take_text(ops.solve_move(s, s, aux, error));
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
    char head[9];
    pad_copy(head, 9, key.c_str());
    return std::string(head) + ":" + std::to_string(value.size()) + ":" + value + "\n";
}

void start_seeded_game(controller *c, const std::string &params, const char *seed) {
    // The long-term parameters are set first, as choosing a preset does: the
    // seed form alone lays only the short form over the old ones, which can
    // leave a set the puzzle refuses (a difficulty the new size does not
    // allow) and so a saved game that does not load.
    const puzzle_ops *ops = controller_puzzle(c);
    puzzle_params *p = ops->params_default();
    ops->params_parse(p, params.c_str());
    controller_set_params(c, p);
    ops->params_free(p);
    std::string ref = params + "#" + seed;
    option_item items[2] = {{"Game random seed", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    // A game reference needs a current game for its parameters.
    controller_new_game(c);
    ASSERT_EQ(controller_apply_form(c, FORM_SEED, items), nullptr);
    controller_new_game(c);
}

