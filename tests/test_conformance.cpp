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
    canvas *cv = nullptr;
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

// Puzzles whose solve move leaves an outcome other than 1, one row each,
// with the reason.  With `or_solved`, the outcome is this one or 1, as the
// game falls.  Where the solve move only shows the way, the row also names
// the key that plays the next hinted move and the test of the position
// those moves lead to.
struct solve_outcome_row {
    const char *title;
    int outcome;
    bool or_solved;
    int hint_key;  // 0 for none
    bool (*finished)(const puzzle_state *s);
};

const solve_outcome_row solve_outcomes[] = {
    // Bricks' solver stops as soon as every rule is met: bricks it had no
    // need to decide stay unknown, and a wall with unknown bricks is not
    // completed.  Most walls have none left over.
    {"Bricks", 0, true, 0, nullptr},
    // Devavodiro's solve move draws the solution's lines but leaves the
    // position's completed flag as it found it: a game the player had not
    // finished stays unfinished, shown as auto-solved.
    {"Devavodiro", 0, false, 0, nullptr},
    // Mines' solve move lays the board open (every mine flagged, every other
    // square opened) without counting as a win, and after a death only shows
    // the mines: the game goes on either way.
    {"Mines", 0, false, 0, nullptr},
    // Zizerar's solve move solves nothing: it turns on hints for the rest
    // of the game, which is then never counted as won.  Its 'h' key slides
    // the hinted tile; following the hints reaches the solved order.
    {"Zizerar", 0, false, 'h', zizerar_in_order},
};

const solve_outcome_row *solve_outcome_of(const puzzle_ops *ops) {
    for (const auto &row : solve_outcomes)
        if (std::strcmp(ops->title, row.title) == 0) return &row;
    return nullptr;
}

// Checks the outcome a solve move left.
void expect_solve_outcome(const puzzle_ops *ops, int outcome) {
    const solve_outcome_row *row = solve_outcome_of(ops);
    if (row && row->or_solved && outcome == 1) return;
    EXPECT_EQ(outcome, row ? row->outcome : 1);
}

// After a solve move that only shows the way: the hint key, pressed until
// it makes no more moves, finishes the game, and the outcome stays.
void follow_hints(controller *c) {
    const solve_outcome_row *row = solve_outcome_of(controller_puzzle(c));
    if (!row || !row->hint_key) return;
    for (int i = 0; i < 20000; i++) {
        const int n = controller_history_count(c);
        controller_handle_input(c, 0, 0, row->hint_key, false);
        if (controller_history_count(c) == n) break;
    }
    EXPECT_TRUE(row->finished(controller_current_state(c)));
    EXPECT_EQ(controller_outcome(c), row->outcome);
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
                EXPECT_EQ(controller_solve(c), nullptr);
                expect_solve_outcome(ops, controller_outcome(c));
                follow_hints(c);
                // And from the first position, by the solver alone.
                controller_restart(c);
                EXPECT_EQ(controller_solve(c), nullptr);
                expect_solve_outcome(ops, controller_outcome(c));
                follow_hints(c);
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
