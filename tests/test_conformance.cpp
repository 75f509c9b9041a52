// What every puzzle in the collection must do, checked for every preset
// with a few fixed seeds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/rozavuv.h"
#include "puzzles/ruzod.h"
#include "puzzles/vudi.h"
#include "puzzles/zizerar.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const char *const SEEDS[] = {"1", "123456789012345", "conformance"};

struct preset_case {
    std::string title;
    std::string params;  // full form
};

std::vector<preset_case> presets_of(const puzzle_ops *ops) {
    std::vector<preset_case> out;
    controller *c = controller_create(nullptr, ops, nullptr, nullptr);
    int n = 0;
    controller_preset_menu(c, &n);
    for (int id = 0; id < n; id++) {
        puzzle_params *p = controller_preset_params(c, id);
        if (!p) continue;
        char *text = ops->params_format(p, true);
        out.push_back({"preset " + std::to_string(id), text});
        safe_free(text);
    }
    controller_destroy(c);
    return out;
}

// Random presses, drags, releases and keys straight through the puzzle's
// table: every move it returns must apply.
void random_input_burst(const puzzle_ops *ops, const puzzle_params *p, const puzzle_state *s0,
                        int area_w, int area_h, int tile, const char *seed) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    // The view draws nothing here, but a view may keep screen snapshots,
    // which it makes through the canvas.
    recording_canvas drawn(ops);
    canvas *cv = drawn.cv;
    puzzle_state *s = ops->state_copy(s0);
    puzzle_ui *ui = ops->ui_create(s0);
    puzzle_view *view = ops->view_create(cv, s0);
    ops->view_set_tile(cv, view, p, tile);
    static const int keys[] = {'0', '1', '2', '3', '9', 'a', 'A', 'z', '+', '-', 8, ' ',
                               INPUT_CURSOR_UP, INPUT_CURSOR_DOWN, INPUT_CURSOR_LEFT,
                               INPUT_CURSOR_RIGHT, INPUT_SELECT, INPUT_SELECT_ALT};
    int held = 0;
    for (int i = 0; i < 300; i++) {
        int x = rng_below(r, area_w + 20) - 10, y = rng_below(r, area_h + 20) - 10;
        int kind = rng_below(r, 10), button;
        if (kind < 3 || !held) {
            button = INPUT_PRESS_PRIMARY + (rng_below(r, 2) ? 2 : 0);
            held = button;
        } else if (kind < 7) {
            button = held + 3;
        } else if (kind < 9) {
            button = held + 6;
            held = 0;
        } else {
            button = keys[rng_below(r, static_cast<int>(sizeof keys / sizeof keys[0]))];
        }
        bool alt = rng_below(r, 4) == 0;
        char *m = ops->input_to_move(s, ui, view, x, y, button, alt);
        if (!m || m == UI_UPDATE) continue;
        puzzle_state *t = ops->move_apply(s, m);
        EXPECT_NE(t, nullptr) << "move " << m << " from input " << button << " at " << x << "," << y;
        safe_free(m);
        if (t && t != s) {
            ops->ui_after_change(ui, s, t);
            ops->state_free(s);
            s = t;
        }
    }
    ops->view_free(cv, view);
    EXPECT_EQ(drawn.rec.snapshots_live, 0) << "a snapshot outlived its view";
    ops->ui_free(ui);
    ops->state_free(s);
    rng_free(r);
}

// Zizerar's tiles read 1, 2, 3, ... with the gap last.
bool zizerar_in_order(const puzzle_state *ps) {
    const zizerar_state *s = reinterpret_cast<const zizerar_state *>(ps);
    for (int i = 0; i < s->n - 1; i++)
        if (s->tiles[i] != i + 1) return false;
    return s->tiles[s->n - 1] == 0;
}

// Vudi's squares still to flip after its solve move: the centre of the
// first, by the layout of its drawing (a margin of half a tile).
bool vudi_framed_square(const puzzle_state *ps, int tile, int *x, int *y) {
    const vudi_state *s = reinterpret_cast<const vudi_state *>(ps);
    if (!s->hints_shown) return false;
    for (int i = 0; i < s->w * s->h; i++)
        if (s->cells[i] & VUDI_HINTED) {
            *x = tile / 2 + (i % s->w) * tile + tile / 2;
            *y = tile / 2 + (i / s->w) * tile + tile / 2;
            return true;
        }
    return false;
}

// Every square light and no frame left.
bool vudi_all_flipped(const puzzle_state *ps) {
    const vudi_state *s = reinterpret_cast<const vudi_state *>(ps);
    return s->completed && !s->hints_shown;
}

// Ruzod: a square of the colour the stored solution plays next, at its
// centre on the screen.
bool ruzod_next_square(const puzzle_state *ps, int tile, int *x, int *y) {
    const ruzod_state *s = reinterpret_cast<const ruzod_state *>(ps);
    const int c = ruzod_next_colour(s);
    for (int i = 0; c >= 0 && i < s->w * s->h; i++)
        if (s->grid[i] == c && s->grid[0] != c) {
            *x = tile / 2 + (i % s->w) * tile + tile / 2;
            *y = tile / 2 + (i / s->w) * tile + tile / 2;
            return true;
        }
    return false;
}

bool ruzod_complete(const puzzle_state *ps) {
    return reinterpret_cast<const ruzod_state *>(ps)->complete != 0;
}

// Ruzod refuses to solve a grid that random taps already made one colour.
bool ruzod_refusal(const puzzle_state *ps, const char *error) {
    return ruzod_complete(ps) && std::strcmp(error, "Puzzle is already solved") == 0;
}

bool rozavuv_collected(const puzzle_state *ps) {
    const rozavuv_state *s = reinterpret_cast<const rozavuv_state *>(ps);
    return s->gems == 0 && !s->dead;
}

// After random taps the ball may have collected everything, or sit where
// some gem can no longer be reached and left again (past a mine, say, or
// in a corner it cannot come back from).
bool rozavuv_refusal(const puzzle_state *ps, const char *error) {
    const rozavuv_state *s = reinterpret_cast<const rozavuv_state *>(ps);
    if (s->gems == 0) return std::strcmp(error, "Game is already solved") == 0;
    return std::strcmp(error, "Unable to find a solution from this starting point") == 0;
}

// Puzzles whose solve move leaves an outcome other than 1, one row each,
// with the reason.  With `or_solved`, the outcome is this one or 1, as the
// game falls.  Where the solve move only shows the way (a route), the row
// also names how the player plays its next move, a key or a tap, and the
// test of the position those moves lead to, with its outcome; such a solve
// move leaves the outcome as it found it.
struct solve_outcome_row {
    const char *title;
    int outcome;
    bool or_solved;
    int hint_key;  // 0 for none
    bool (*finished)(const puzzle_state *s);
    // The point to tap for the route's next move at a tile size, or false
    // when the route has no next move.
    bool (*hint_tap)(const puzzle_state *s, int tile, int *x, int *y);
    int followed;   // the outcome at the route's end
    bool may_lose;  // after random play, the route can end past the limit (outcome -1)
    // After random play, whether this refusal to solve is right for the
    // position (null: every solve must succeed).
    bool (*refusal)(const puzzle_state *s, const char *error);
};

const solve_outcome_row solve_outcomes[] = {
    // Bricks' solver stops as soon as every rule is met: bricks it had no
    // need to decide stay unknown, and a wall with unknown bricks is not
    // completed.  Most walls have none left over.
    {"Bricks", 0, true, 0, nullptr, nullptr, 0, false, nullptr},
    // Devavodiro's solve move draws the solution's lines but leaves the
    // position's completed flag as it found it: a game the player had not
    // finished stays unfinished, shown as auto-solved.
    {"Devavodiro", 0, false, 0, nullptr, nullptr, 0, false, nullptr},
    // Mines' solve move lays the board open (every mine flagged, every other
    // square opened) without counting as a win, and after a death only shows
    // the mines: the game goes on either way.
    {"Mines", 0, false, 0, nullptr, nullptr, 0, false, nullptr},
    // Rizez's solve move gives up: it shows the secret, and the game ends
    // neither won nor lost but revealed (-2), whatever was guessed.
    {"Rizez", -2, false, 0, nullptr, nullptr, 0, false, nullptr},
    // RizirEze's solve move judges the player's marks and shows the balls:
    // lost (-1) unless the marks explain every beam, which without any
    // marks they never do.
    {"RizirEze", -1, true, 0, nullptr, nullptr, 0, false, nullptr},
    // Rozavuv's solve move stores a way to every gem and back, shown as an
    // arrow on the ball; the select key rolls the ball along it, and the
    // last gem wins.
    {"Rozavuv", 0, false, INPUT_SELECT, rozavuv_collected, nullptr, 1, false, rozavuv_refusal},
    // Ruzod's solve move stores the solver's colours and marks the squares
    // the next one takes in; a tap on a square of that colour plays it.
    // From the start the colours finish the grid within the limit, a win;
    // after random taps the limit may be spent already, and the game lost.
    {"Ruzod", 0, false, 0, ruzod_complete, ruzod_next_square, 1, true, ruzod_refusal},
    // Vudi's solve move only frames the squares still to flip; the game is
    // won when the player has flipped them all.  A small grid is won by
    // chance now and then before the solve, and stays won.
    {"Vudi", 0, true, 0, vudi_all_flipped, vudi_framed_square, 1, false, nullptr},
    // Zizerar's solve move solves nothing: it turns on hints for the rest
    // of the game, which is then never counted as won.  Its 'h' key slides
    // the hinted tile; following the hints reaches the solved order.
    {"Zizerar", 0, false, 'h', zizerar_in_order, nullptr, 0, false, nullptr},
};

const solve_outcome_row *solve_outcome_of(const puzzle_ops *ops) {
    for (const auto &row : solve_outcomes)
        if (std::strcmp(ops->title, row.title) == 0) return &row;
    return nullptr;
}

bool shows_route(const solve_outcome_row *row) { return row && (row->hint_key || row->hint_tap); }

// Checks the outcome a solve move left; before is the outcome before it.
void expect_solve_outcome(const puzzle_ops *ops, int before, int outcome) {
    const solve_outcome_row *row = solve_outcome_of(ops);
    if (shows_route(row)) {
        EXPECT_EQ(outcome, before);
        return;
    }
    if (row && row->or_solved && outcome == 1) return;
    EXPECT_EQ(outcome, row ? row->outcome : 1);
}

// After a solve move that only shows the way: the route's moves, played
// until they make no more, finish the game with the row's outcome (or, when
// the game can be lost and random play came first, lost).
void follow_hints(controller *c, bool after_play) {
    const solve_outcome_row *row = solve_outcome_of(controller_puzzle(c));
    if (!shows_route(row)) return;
    for (int i = 0; i < 20000; i++) {
        const int n = controller_history_count(c);
        if (row->hint_tap) {
            int x, y;
            if (!row->hint_tap(controller_current_state(c), controller_tile_size(c), &x, &y)) break;
            controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
            controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
        } else {
            controller_handle_input(c, 0, 0, row->hint_key, false);
        }
        if (controller_history_count(c) == n) break;
    }
    EXPECT_TRUE(row->finished(controller_current_state(c)));
    const int outcome = controller_outcome(c);
    if (!(after_play && row->may_lose && outcome == OUTCOME_LOST)) {
        EXPECT_EQ(outcome, row->followed);
    }
}

// Solves the current position; true when it is solved, or when the row
// allows the refusal after random play.
bool solve_here(controller *c, bool after_play) {
    const puzzle_ops *ops = controller_puzzle(c);
    const solve_outcome_row *row = solve_outcome_of(ops);
    const int before = controller_outcome(c);
    const char *error = controller_solve(c);
    if (error && after_play && row && row->refusal &&
        row->refusal(controller_current_state(c), error))
        return false;
    EXPECT_EQ(error, nullptr);
    if (error) return false;
    expect_solve_outcome(ops, before, controller_outcome(c));
    return true;
}

// Presets whose games start empty, waiting for the player to type a puzzle
// in: until then there is nothing to solve, and solving must be refused.
bool waits_for_entry(const puzzle_ops *ops, const std::string &params) {
    return std::strcmp(ops->title, "Solo") == 0 && params.find('y') != std::string::npos;
}

class Conformance : public ::testing::TestWithParam<const puzzle_ops *> {};

TEST_P(Conformance, EveryPresetPlaysSolvesSavesAndDraws) {
    const puzzle_ops *ops = GetParam();
    std::vector<preset_case> presets = presets_of(ops);
    ASSERT_FALSE(presets.empty());
    for (const preset_case &pc : presets) {
        for (const char *seed : SEEDS) {
            SCOPED_TRACE(std::string(ops->title) + " " + pc.params + "#" + seed);
            recording_drawing rec;
            controller *c = controller_create(nullptr, ops, &recording_drawing_ops, &rec);
            start_seeded_game(c, pc.params, seed);
            ASSERT_EQ(controller_history_count(c), 1);

            // The description passes its own check.
            puzzle_params *p = ops->params_default();
            ops->params_parse(p, pc.params.c_str());
            ASSERT_EQ(ops->params_check(p, true), nullptr);
            EXPECT_EQ(ops->desc_check(p, controller_desc(c)), nullptr) << controller_desc(c);

            // A full redraw stays inside the puzzle area.
            int w = 600, h = 800;
            controller_fit_size(c, &w, &h, false);
            rec.calls.clear();
            controller_redraw(c);
            EXPECT_GT(rec.calls.size(), 3u);
            EXPECT_EQ(rec.first_outside(w, h), "");
            int ncolours;
            float *colours = controller_colour_table(c, &ncolours);
            EXPECT_LT(rec.max_colour(), ncolours);
            for (int i = 0; i < 3 * ncolours; i++) {
                EXPECT_GE(colours[i], 0.0f);
                EXPECT_LE(colours[i], 1.0f);
            }
            safe_free(colours);

            random_input_burst(ops, p, controller_current_state(c), w, h, controller_tile_size(c), seed);

            // The same burst through the controller, then a round trip of the
            // saved game with every move in it.
            rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
            for (int i = 0; i < 100; i++) {
                int x = rng_below(r, w), y = rng_below(r, h);
                int b = INPUT_PRESS_PRIMARY + 2 * rng_below(r, 2);
                controller_handle_input(c, x, y, b, rng_below(r, 3) == 0);
                controller_handle_input(c, rng_below(r, w), rng_below(r, h), INPUT_DRAG_PRIMARY, false);
                controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
            }
            rng_free(r);
            EXPECT_EQ(rec.first_outside(w, h), "");
            std::string saved = saved_game_text(c);
            controller *d = controller_create(nullptr, ops, nullptr, nullptr);
            EXPECT_EQ(load_game_text(d, saved), nullptr);
            EXPECT_EQ(saved_game_text(d), saved);
            controller_destroy(d);

            if (ops->has_solver && waits_for_entry(ops, pc.params)) {
                EXPECT_NE(controller_solve(c), nullptr);
                EXPECT_EQ(controller_outcome(c), 0);
            } else if (ops->has_solver) {
                if (solve_here(c, true)) follow_hints(c, true);
                // And from the first position, by the solver alone.
                controller_restart(c);
                if (solve_here(c, false)) follow_hints(c, false);
            }
            ops->params_free(p);
            controller_destroy(c);
        }
    }
}

TEST_P(Conformance, ParameterTextsRoundTrip) {
    const puzzle_ops *ops = GetParam();
    for (const preset_case &pc : presets_of(ops)) {
        puzzle_params *p = ops->params_default();
        ops->params_parse(p, pc.params.c_str());
        char *again = ops->params_format(p, true);
        EXPECT_EQ(pc.params, again);
        // The settings form reads back to the same parameters.
        option_item *form = ops->settings_form(p);
        puzzle_params *q = ops->settings_apply(form);
        char *fromform = ops->params_format(q, true);
        EXPECT_EQ(pc.params, fromform);
        safe_free(again);
        safe_free(fromform);
        option_items_free(form);
        ops->params_free(q);
        ops->params_free(p);
    }
}

std::vector<const puzzle_ops *> all_puzzles() {
    std::vector<const puzzle_ops *> v;
    for (int i = 0; puzzle_catalogue[i]; i++) v.push_back(puzzle_catalogue[i]);
    return v;
}

std::string puzzle_name(const ::testing::TestParamInfo<const puzzle_ops *> &info) {
    return info.param->title;
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, Conformance, ::testing::ValuesIn(all_puzzles()), puzzle_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Conformance);

TEST(Catalogue, SortedByTitleAndFindable) {
    for (int i = 0; puzzle_catalogue[i]; i++) {
        EXPECT_EQ(puzzle_by_title(puzzle_catalogue[i]->title), puzzle_catalogue[i]);
        if (i > 0) {
            EXPECT_LT(std::strcmp(puzzle_catalogue[i - 1]->title, puzzle_catalogue[i]->title), 0);
        }
    }
    EXPECT_EQ(puzzle_by_title("Nonesuch"), nullptr);
}

}  // namespace
