/*
 * Plays a puzzle through its function table without a controller: input yields move text, apply
 * makes the next position and tells the interface state, and redraw leaves its calls in the
 * recorder that the query methods read.
 */
#include "tests/puzzle_fixture.h"

#include <gtest/gtest.h>

const char UI_UPDATE_TEXT[] = "(ui)";

played_game::played_game(const puzzle_ops &o, const char *params, const char *desc, int t)
    : played_game(o, params, desc, t, recording_drawing_ops) {}

played_game::played_game(const puzzle_ops &o, const char *params, const char *desc, int t,
                         const drawing_ops &draw)
    : puzzle_game(o, params, desc), drawn(&o, &draw), tile(t) {
    ui = ops.ui_create(s);
    view = ops.view_create(drawn.cv, s);
    ops.view_set_tile(drawn.cv, view, p, tile);
}

// The view goes first, while its canvas still exists; the base then frees position and parameters.
played_game::~played_game() {
    ops.view_free(drawn.cv, view);
    ops.ui_free(ui);
}

std::string played_game::input(int x, int y, int button, bool alt) {
    char *m = ops.input_to_move(s, ui, view, x, y, button, alt);
    // Compared as a pointer before take_text, which would free it.
    if (m == UI_UPDATE) return UI_UPDATE_TEXT;
    return take_text(m);
}

std::string played_game::act(int x, int y, int button, bool alt) {
    const std::string m = input(x, y, button, alt);
    // A refused move fails the test, yet its text is still returned.
    if (m != UI_UPDATE_TEXT && m != "(null)") {
        EXPECT_TRUE(apply(m)) << m;
    }
    return m;
}

bool played_game::apply(const std::string &move) {
    // play frees the old position when a new one replaces it, so ui_after_change needs this copy.
    puzzle_state *old = ops.state_copy(s);
    const bool ok = play(move);
    if (ok) ops.ui_after_change(ui, old, s);
    ops.state_free(old);
    return ok;
}

void played_game::redraw() {
    // Only the calls are cleared; status() can still give a text from an earlier redraw.
    drawn.rec.calls.clear();
    ops.view_redraw(drawn.cv, view, nullptr, s, 1, ui, 0.0f, 0.0f);
}

void played_game::area(int *w, int *h) const { ops.size_for_tile(p, tile, w, h); }

std::vector<std::vector<int>> played_game::calls(const char *op) const {
    std::vector<std::vector<int>> out;
    for (const drawn_call &d : drawn.rec.calls)
        if (d.op == op) out.push_back(d.args);
    return out;
}

std::vector<std::string> played_game::texts() const {
    std::vector<std::string> out;
    for (const drawn_call &d : drawn.rec.calls)
        if (d.op == "text") out.push_back(d.text);
    return out;
}

std::string played_game::status() const {
    return drawn.rec.statuses.empty() ? std::string() : drawn.rec.statuses.back();
}
