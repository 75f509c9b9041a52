// A whole Boats game through the controller: generated with "Remove
// numbers", played by press, drag and release, saved and read back, and
// solved from a position holding wrong boats.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "puzzles/boats.h"
#include "puzzles/catalogue.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const boats_state *BS(const puzzle_state *s) { return reinterpret_cast<const boats_state *>(s); }

// One boat of a solution: its first cell and its step along it.
struct boat {
    int x, y, dx, dy, len;
};

struct BoatsGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 0, h = 0;
    // Two singles and two boats of length 3: no boat of length 2.
    const char *params = "7x7f3dtS,2,0,2";

    void start(const char *seed) {
        c = controller_create(nullptr, &boats, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override {
        if (c) controller_destroy(c);
    }

    const boats_state *state() const { return BS(controller_current_state(c)); }
    int px(int cell) const { return tile / 2 + cell * tile + tile / 2; }
    void press_drag_release(int x1, int y1, int x2, int y2, int press = INPUT_PRESS_PRIMARY) {
        controller_handle_input(c, px(x1), px(y1), press, false);
        controller_handle_input(c, (px(x1) + px(x2)) / 2, (px(y1) + px(y2)) / 2, INPUT_DRAG_PRIMARY,
                                false);
        controller_handle_input(c, px(x2), px(y2), INPUT_DRAG_PRIMARY, false);
        controller_handle_input(c, px(x2), px(y2), INPUT_RELEASE_PRIMARY, false);
    }
    // Places a boat of the solution by one stroke from its first cell
    // without a given to its last (given cells in between are skipped).
    void place(const boat &b) {
        int first = -1, last = -1;
        for (int j = 0; j < b.len; j++)
            if (!state()->givens[(b.y + j * b.dy) * state()->w + b.x + j * b.dx]) {
                if (first < 0) first = j;
                last = j;
            }
        if (first < 0) return;  // given whole
        press_drag_release(b.x + first * b.dx, b.y + first * b.dy, b.x + last * b.dx,
                           b.y + last * b.dy);
    }
    int undetermined() const {
        int n = 0;
        for (int i = 0; i < state()->w * state()->h; i++) n += state()->cells[i] == BOATS_BOAT;
        return n;
    }
    // The solve move's cells from the first position: 'B' or 'W' each.
    std::string solution() const {
        const char *error = nullptr;
        const puzzle_state *s0 = controller_current_state(c);
        std::string m = take_text(boats.solve_move(s0, s0, nullptr, &error));
        EXPECT_EQ(error, nullptr);
        return m.substr(1);
    }
    std::string boat_cells() const {
        std::string out;
        for (int i = 0; i < state()->w * state()->h; i++)
            out += state()->cells[i] > BOATS_WATER ? 'B' : 'W';
        return out;
    }
    int strike_lines() const {
        int n = 0;
        for (const drawn_call &k : rec.calls)
            if (k.op == "polygon" && k.args[k.args.size() - 2] == 10) n++;
        return n;
    }
};

std::vector<boat> boats_of(const std::string &sol, int w, int h) {
    std::vector<boat> out;
    auto at = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h && sol[y * w + x] == 'B'; };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (!at(x, y) || at(x - 1, y) || at(x, y - 1)) continue;
            const int dx = at(x + 1, y) ? 1 : 0, dy = dx ? 0 : 1;
            int len = 1;
            while (at(x + len * dx, y + len * dy)) len++;
            out.push_back({x, y, dx, dy, len});
        }
    return out;
}

TEST_F(BoatsGame, PlayedByDragsSavedReadBackAndSolved) {
    start("h");
    const std::string desc = controller_desc(c);
    ASSERT_NE(desc.find('-'), std::string::npos) << desc;  // numbers were removed
    const std::string sol = solution();
    const std::vector<boat> fleet = boats_of(sol, 7, 7);
    ASSERT_EQ(fleet.size(), 4u);
    EXPECT_EQ(rec.first_outside(w, h), "");

    // A press on a clue toggles its done mark.
    int clue = 0;
    while (state()->clues[clue] == -1) clue++;
    const int cx = clue < 7 ? clue : 7, cy = clue < 7 ? 7 : clue - 7;
    controller_handle_input(c, px(cx), px(cy), INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, px(cx), px(cy), INPUT_RELEASE_PRIMARY, false);
    EXPECT_EQ(state()->done[clue], 1);
    controller_handle_input(c, px(cx), px(cy), INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, px(cx), px(cy), INPUT_RELEASE_PRIMARY, false);
    EXPECT_EQ(state()->done[clue], 0);
    controller_handle_input(c, px(cx), px(cy), INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, px(cx), px(cy), INPUT_RELEASE_PRIMARY, false);

    // A drag over given cells leaves them alone: a whole row dragged to
    // boat keeps its given waves and segments.
    int row = 0;
    std::vector<int8_t> givens(state()->givens, state()->givens + 49);
    while (row < 7) {
        bool any = false;
        for (int x = 0; x < 7; x++) any = any || givens[row * 7 + x] != 0;
        if (any) break;
        row++;
    }
    ASSERT_LT(row, 7);
    const int before = controller_history_count(c);
    press_drag_release(0, row, 6, row);
    EXPECT_EQ(controller_history_count(c), before + 1);
    for (int x = 0; x < 7; x++) {
        const int i = row * 7 + x;
        EXPECT_EQ(state()->givens[i], givens[i]);
        if (givens[i] == BOATS_WATER) {
            EXPECT_EQ(state()->cells[i], BOATS_WATER) << x;
        }
        if (!givens[i]) {
            EXPECT_GT(state()->cells[i], BOATS_WATER) << x;
        }
    }
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);

    // The boats of the solution, longest first, each by one drag; the two
    // singles last.  No water is marked at any time.
    std::vector<boat> order;
    for (const boat &b : fleet)
        if (b.len > 1) order.push_back(b);
    for (const boat &b : fleet)
        if (b.len == 1) order.push_back(b);
    for (size_t k = 0; k + 1 < order.size(); k++) {
        const boat &b = order[k];
        place(b);
        for (int j = 0; j < b.len; j++)
            EXPECT_GT(state()->cells[(b.y + j * b.dy) * 7 + b.x + j * b.dx], BOATS_WATER);
        EXPECT_STREQ(controller_last_status(c), "");
        if (k == 1) {
            // Half-way: saved and read back to the same cells and marks.
            const std::string text = saved_game_text(c);
            controller *d = controller_create(nullptr, &boats, nullptr, nullptr);
            ASSERT_EQ(load_game_text(d, text), nullptr);
            const boats_state *a = state(), *r = BS(controller_current_state(d));
            EXPECT_EQ(std::string(a->cells, a->cells + 49), std::string(r->cells, r->cells + 49));
            EXPECT_EQ(std::string(a->givens, a->givens + 49), std::string(r->givens, r->givens + 49));
            EXPECT_EQ(std::string(a->done, a->done + 14), std::string(r->done, r->done + 14));
            EXPECT_EQ(r->done[clue], 1);
            EXPECT_EQ(controller_history_pos(d), controller_history_pos(c));
            controller_destroy(d);
        }
    }
    for (int i = 0; i < 49; i++) {
        if (sol[i] == 'W') {
            EXPECT_LE(state()->cells[i], BOATS_WATER) << i;
        }
        if (state()->cells[i] == BOATS_WATER) {
            EXPECT_EQ(state()->givens[i], BOATS_WATER) << i;
        }
    }

    // With every boat cell but one placed, an extra cell beside the first
    // single makes a boat of length 2, which the fleet does not have: once
    // the grid holds all its boat cells the boat is complete and flagged.
    const boat &one = order[2], &last = order[3];
    int ex = -1, ey = -1;
    const int nx[4] = {one.x - 1, one.x + 1, one.x, one.x}, ny[4] = {one.y, one.y, one.y - 1, one.y + 1};
    for (int d = 0; d < 4 && ex < 0; d++) {
        if (nx[d] < 0 || nx[d] >= 7 || ny[d] < 0 || ny[d] >= 7 || state()->givens[ny[d] * 7 + nx[d]])
            continue;
        bool clear = true;
        for (int y = ny[d] - 1; y <= ny[d] + 1; y++)
            for (int x = nx[d] - 1; x <= nx[d] + 1; x++)
                if (x >= 0 && x < 7 && y >= 0 && y < 7 && !(x == one.x && y == one.y) &&
                    !(x == last.x && y == last.y) && sol[y * 7 + x] == 'B')
                    clear = false;
        if (clear) {
            ex = nx[d];
            ey = ny[d];
        }
    }
    ASSERT_GE(ex, 0) << "no free cell beside the single";
    press_drag_release(ex, ey, ex, ey);
    const int8_t *cells = state()->cells;
    EXPECT_TRUE(cells[one.y * 7 + one.x] == BOATS_LEFT || cells[one.y * 7 + one.x] == BOATS_RIGHT ||
                cells[one.y * 7 + one.x] == BOATS_TOP || cells[one.y * 7 + one.x] == BOATS_BOTTOM);
    EXPECT_EQ(controller_outcome(c), 0);
    rec.calls.clear();
    controller_redraw_all(c);
    int marks = 0;
    for (const drawn_call &k : rec.calls) marks += k.op == "text" && k.text == "?";
    EXPECT_EQ(marks, 2);

    // Solve from here, with the wrong boat: the solution of the first
    // position.
    const int pos = controller_history_pos(c);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(boat_cells(), sol);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(c), pos);

    // Back to the grid without the extra cell; the last single completes it
    // without any water marked.  Every earlier boat is reclassified by the
    // move: its ends are known now.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    const boat &first = order[0];
    const int end_cell = (first.y + (first.len - 1) * first.dy) * 7 + first.x + (first.len - 1) * first.dx;
    EXPECT_GT(undetermined(), 0);
    rec.calls.clear();
    place(last);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
    EXPECT_EQ(boat_cells(), sol);
    const int code = state()->cells[end_cell];
    EXPECT_EQ(code, first.dx ? BOATS_RIGHT : BOATS_BOTTOM);
    EXPECT_EQ(undetermined(), 0);
    EXPECT_GT(strike_lines(), 0);
    // The fleet display strikes out every boat found.
    rec.calls.clear();
    controller_redraw_all(c);
    EXPECT_EQ(strike_lines(), 4);
    EXPECT_EQ(rec.first_outside(w, h), "");
}

}  // namespace
