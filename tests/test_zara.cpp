#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/zara.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = zara;
const int T = 33;

const zara_state *zs(const puzzle_state *s) { return reinterpret_cast<const zara_state *>(s); }

const char CROSS[] = "OOPPPOOOOPPPOOPPPPPPPPPPHPPPPPPPPPPOOPPPOOOOPPPOO";

// A 5 x 5 board, row by row:  O P P H O / O O P O O / O O H O O / O O O O O
// / O O O O O: the peg at (1, 0) can jump to (3, 0); the one at (2, 0) down
// to (2, 2).
const char SMALL[] = "OPPHOOOPOOOOHOOOOOOOOOOOO";

struct jump {
    int x1, y1, x2, y2;
};

std::string jump_text(const jump &j) {
    return std::to_string(j.x1) + "," + std::to_string(j.y1) + "-" + std::to_string(j.x2) + "," +
           std::to_string(j.y2);
}

// Every jump a board allows, in row order of the jumping peg.
std::vector<jump> jumps_of(const std::string &cells, int w, int h) {
    std::vector<jump> out;
    static const int DX[4] = {2, -2, 0, 0}, DY[4] = {0, 0, 2, -2};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int d = 0; d < 4; d++) {
                const int x2 = x + DX[d], y2 = y + DY[d];
                if (x2 < 0 || x2 >= w || y2 < 0 || y2 >= h) continue;
                if (cells[y * w + x] == 'P' && cells[(y + y2) / 2 * w + (x + x2) / 2] == 'P' &&
                    cells[y2 * w + x2] == 'H')
                    out.push_back({x, y, x2, y2});
            }
    return out;
}

// A way down to one peg, found by a depth-first search that remembers the
// boards it has given up on.
bool solve(std::string &cells, int w, int h, std::set<std::string> &dead, std::vector<jump> &path) {
    if (std::count(cells.begin(), cells.end(), 'P') == 1) return true;
    if (dead.count(cells)) return false;
    for (const jump &j : jumps_of(cells, w, h)) {
        std::string next = cells;
        next[j.y1 * w + j.x1] = 'H';
        next[(j.y1 + j.y2) / 2 * w + (j.x1 + j.x2) / 2] = 'H';
        next[j.y2 * w + j.x2] = 'P';
        path.push_back(j);
        if (solve(next, w, h, dead, path)) return true;
        path.pop_back();
    }
    dead.insert(cells);
    return false;
}

std::vector<jump> solution(const std::string &desc, int w, int h) {
    std::string cells = desc;
    std::set<std::string> dead;
    std::vector<jump> path;
    EXPECT_TRUE(solve(cells, w, h, dead, path)) << desc;
    return path;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(ZaraParams, ParseFormatAndCheck) {
    const char *small = "Width and height must both be greater than three";
    const char *large = "Width and height must both not be greater than 16";
    const char *only7 = "This board type is only supported at 7x7";
    const params_expected rows[] = {
        {"7x7cross", "7x7cross", "7x7", nullptr, nullptr},
        {"7x7octagon", "7x7octagon", "7x7", nullptr, nullptr},
        {"7octagon", "7x7octagon", "7x7", nullptr, nullptr},
        {"9x9", "9x9cross", "9x9", nullptr, only7},  // the default's type kept
        {"9x9random", "9x9random", "9x9", nullptr, nullptr},
        {"9x9randomly", "9x9cross", "9x9", nullptr, only7},
        {"4x16random", "4x16random", "4x16", nullptr, nullptr},
        {"16x4random", "16x4random", "16x4", nullptr, nullptr},
        {"6x8octagon", "6x8octagon", "6x8", nullptr, only7},
        // The size limits hold for the short check too: a saved game's
        // board is read with parameters checked that way.
        {"3x5random", "3x5random", "3x5", small, small},
        {"5x3random", "5x3random", "5x3", small, small},
        {"17x4random", "17x4random", "17x4", large, large},
        {"65536x65537random", "65536x65537random", "65536x65537", large, large},
        {"99999999999x2random", "2147483647x2random", "2147483647x2", small, small},
        {"", "0x0cross", "0x0", small, small},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(ZaraParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"Cross", "7x7cross"},
                         {"Octagon", "7x7octagon"},
                         {"Random 5x5", "5x5random"},
                         {"Random 7x7", "7x7random"},
                         {"Random 9x9", "9x9random"}});
    puzzle_params *p = parse_params(ops, "9x5random");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[0].text, "9");
    EXPECT_STREQ(form[1].text, "5");
    EXPECT_STREQ(form[2].name, "Board type");
    EXPECT_EQ(form[2].type, OPT_CHOICE);
    EXPECT_STREQ(form[2].text, ":Cross:Octagon:Random");
    EXPECT_EQ(form[2].value, 2);
    EXPECT_EQ(form[3].type, OPT_END);
    form[2].value = 1;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "9x5octagon");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
    EXPECT_EQ(ops.has_solver, 0);
    EXPECT_EQ(ops.behaviour_flags, 0);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(ZaraDescriptions, CheckedForLengthAndLetters) {
    puzzle_params *p = parse_params(ops, "7x7cross");
    EXPECT_EQ(ops.desc_check(p, CROSS), nullptr);
    EXPECT_STREQ(ops.desc_check(p, "PPP"), "Game description is wrong length");
    EXPECT_STREQ(ops.desc_check(p, (std::string(CROSS) + "P").c_str()), "Game description is wrong length");
    std::string bad = CROSS;
    bad[10] = 'p';
    EXPECT_STREQ(ops.desc_check(p, bad.c_str()), "Invalid character in game description");
    ops.params_free(p);

    // A size whose cell count wraps round in 32 bits to a short length is
    // refused before any length is worked out.
    p = parse_params(ops, "65536x65537random");
    EXPECT_STREQ(ops.desc_check(p, std::string(65536, 'P').c_str()),
                 "Width and height must both not be greater than 16");
    ops.params_free(p);
}

// A saved game can carry any short-term parameters; one too large for a
// board is refused as it is read, and nothing of it is kept.
TEST(ZaraDescriptions, ASavedGameWithAnOversizedBoardIsRefused) {
    controller *c = controller_create(nullptr, &ops, nullptr, nullptr);
    start_typed_game(c, "7x7cross", CROSS);
    const std::string good = saved_game_text(c);
    const std::string cparams = saved_game_record("CPARAMS", "7x7cross");
    const std::string desc = saved_game_record("DESC", CROSS);
    ASSERT_NE(good.find(cparams), std::string::npos);
    ASSERT_NE(good.find(desc), std::string::npos);
    std::string bad = good;
    bad.replace(bad.find(desc), desc.size(), saved_game_record("DESC", std::string(65536, 'P')));
    bad.replace(bad.find(cparams), cparams.size(), saved_game_record("CPARAMS", "65536x65537random"));
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    EXPECT_STREQ(load_game_text(d, bad), "Short-term parameters in save file are invalid");
    EXPECT_EQ(load_game_text(d, good), nullptr);
    EXPECT_STREQ(controller_desc(d), CROSS);
    controller_destroy(d);
    controller_destroy(c);
}

TEST(ZaraGenerator, TheCrossAndTheOctagon) {
    EXPECT_EQ(generate_desc(ops, "7x7cross", "any"), CROSS);
    // The octagon's empty hole is one of sixteen places, and every one of
    // them comes up.
    const std::set<std::pair<int, int>> places = {
        {0, 2}, {0, 4}, {6, 2}, {6, 4}, {2, 0}, {4, 0}, {2, 6}, {4, 6},
        {3, 1}, {3, 5}, {1, 3}, {5, 3}, {3, 2}, {3, 4}, {2, 3}, {4, 3},
    };
    std::set<std::pair<int, int>> seen;
    for (int seed = 0; seed < 400; seed++) {
        const std::string d = generate_desc(ops, "7x7octagon", std::to_string(seed).c_str());
        ASSERT_EQ(d.size(), 49u);
        EXPECT_EQ(std::count(d.begin(), d.end(), 'O'), 12);
        EXPECT_EQ(std::count(d.begin(), d.end(), 'H'), 1);
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 7; x++) {
                const int dx = std::abs(x - 3), dy = std::abs(y - 3);
                EXPECT_EQ(d[y * 7 + x] == 'O', dx + dy > 4) << x << "," << y;
            }
        const int hole = static_cast<int>(d.find('H'));
        const std::pair<int, int> at = {hole % 7, hole / 7};
        EXPECT_TRUE(places.count(at)) << at.first << "," << at.second;
        seen.insert(at);
    }
    EXPECT_EQ(seen, places);
}

// Random boards reach all four edges and can be played down to one peg;
// the thin and the largest shapes included.
TEST(ZaraGenerator, RandomBoardsSpanTheGridAndPlayDownToOnePeg) {
    const struct {
        const char *params;
        int w, h, seeds;
        bool solve;
    } shapes[] = {
        {"4x4random", 4, 4, 30, true},   {"5x5random", 5, 5, 30, true},
        {"7x7random", 7, 7, 3, true},    {"6x4random", 6, 4, 10, true},
        {"4x16random", 4, 16, 10, false}, {"16x4random", 16, 4, 10, false},
        {"16x16random", 16, 16, 5, false},
    };
    for (const auto &shape : shapes)
        for (int seed = 0; seed < shape.seeds; seed++) {
            SCOPED_TRACE(std::string(shape.params) + "#" + std::to_string(seed));
            const std::string d = generate_desc(ops, shape.params, std::to_string(seed).c_str());
            puzzle_params *p = parse_params(ops, shape.params);
            EXPECT_EQ(ops.desc_check(p, d.c_str()), nullptr);
            ops.params_free(p);
            const int w = shape.w, h = shape.h;
            bool left = false, right = false, top = false, bottom = false;
            for (int i = 0; i < w * h; i++) {
                if (d[i] == 'O') continue;
                left |= i % w == 0;
                right |= i % w == w - 1;
                top |= i / w == 0;
                bottom |= i / w == h - 1;
            }
            EXPECT_TRUE(left && right && top && bottom) << d;
            // The centre peg was the first; reversing one jump always
            // leaves a hole where the jumping peg stood.
            EXPECT_GE(std::count(d.begin(), d.end(), 'H'), 1);
            if (shape.solve) {
                const int pegs = static_cast<int>(std::count(d.begin(), d.end(), 'P'));
                EXPECT_EQ(static_cast<int>(solution(d, w, h).size()), pegs - 1);
            }
        }
}

// ---------------------------------------------------------------------------
// Moves

TEST(ZaraMoves, OnlyAJumpOverAPegIntoAHoleApplies) {
    const struct {
        const char *move;
        bool applies;
    } rows[] = {
        {"1,0-3,0", true},    {"2,0-2,2", true},
        {"3,0-1,0", false},   // from a hole
        {"0,0-2,0", false},   // from off the board
        {"1,0-4,0", false},   // three cells
        {"1,0-3,2", false},   // diagonal
        {"2,1-2,3", false},   // over a hole onto off-board
        {"1,0-1,2", false},   // over off-board
        {"2,0-0,0", false},   // onto a cell off the board
        {"1,0-3,0x", false},  {"1,0 3,0", false}, {"1,0-3", false},
        {"-1,0-1,0", false},  {"1,0-5,0", false}, {"", false},
        {"S", false},         {"1,99999999999-3,0", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.move);
        puzzle_game g(ops, "5x5random", SMALL);
        EXPECT_EQ(g.play(r.move), r.applies);
    }
    puzzle_game g(ops, "5x5random", SMALL);
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
}

TEST(ZaraMoves, TheLastJumpCompletesTheGame) {
    puzzle_game g(ops, "5x5random", SMALL);
    ASSERT_TRUE(g.play("2,0-2,2"));
    EXPECT_FALSE(zs(g.s)->completed);
    EXPECT_EQ(ops.outcome(g.s), 0);
    // Left: pegs at (1, 0) and (2, 2), no jump between them: stuck, but not
    // lost.
    EXPECT_EQ(ops.outcome(g.s), 0);
    puzzle_game h(ops, "5x5random", SMALL);
    ASSERT_TRUE(h.play("1,0-3,0"));
    EXPECT_FALSE(zs(h.s)->completed);
    puzzle_game k(ops, "4x4random", "PPHOOOOOOOOOOOOO");
    ASSERT_TRUE(k.play("0,0-2,0"));
    EXPECT_TRUE(zs(k.s)->completed);
    EXPECT_EQ(ops.outcome(k.s), 1);
}

// ---------------------------------------------------------------------------
// Input and drawing

struct game : played_game {
    game(const char *params, const char *desc) : played_game(zara, params, desc, T) {}
    int px(int x) const { return x * T + T / 2 + T / 2; }
    std::string tap(int x, int y) { return act(px(x), px(y), INPUT_PRESS_PRIMARY); }
    // The cells drawn as lit landing holes in the last redraw.
    std::set<std::pair<int, int>> lit() const {
        std::set<std::pair<int, int>> out;
        for (const std::vector<int> &c : calls("circle"))
            if (c[2] == T / 4 - 5 && c[3] == 1) out.insert({(c[0] - T / 2) / T, (c[1] - T / 2) / T});
        return out;
    }
};

TEST(ZaraInput, PickingUpLightsTheLandingHolesAndTapsJump) {
    game g("5x5random", SMALL);
    g.redraw();
    EXPECT_TRUE(g.lit().empty());
    EXPECT_EQ(g.tap(3, 0), "(null)");  // a hole with nothing picked up
    EXPECT_EQ(g.tap(0, 0), "(null)");  // off the board
    EXPECT_EQ(g.input(-T, g.px(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(5), g.px(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_SECONDARY), "(null)");

    EXPECT_EQ(g.tap(1, 0), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.lit(), (std::set<std::pair<int, int>>{{3, 0}}));
    // The picked-up peg's outer ring is grey.
    EXPECT_EQ(calls_of_colour(g, "circle", 4, 3).size(), 1u);
    // Another peg moves the light.
    EXPECT_EQ(g.tap(2, 0), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.lit(), (std::set<std::pair<int, int>>{{2, 2}}));
    // The same peg again puts it down.
    EXPECT_EQ(g.tap(2, 0), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_TRUE(g.lit().empty());
    // An unlit hole, or a cell off the board, puts it down too.
    g.tap(2, 0);
    EXPECT_EQ(g.tap(3, 0), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_TRUE(g.lit().empty());
    g.tap(1, 0);
    EXPECT_EQ(g.tap(4, 4), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_TRUE(g.lit().empty());
    // A tap outside the grid leaves it picked up.
    g.tap(1, 0);
    EXPECT_EQ(g.input(g.px(7), g.px(0), INPUT_PRESS_PRIMARY), "(null)");
    // The lit hole makes the jump, and the change drops the peg.
    EXPECT_EQ(g.tap(3, 0), "1,0-3,0");
    g.redraw();
    EXPECT_TRUE(g.lit().empty());
    EXPECT_EQ(zs(g.s)->cells[3], ZARA_PEG);
    EXPECT_EQ(zs(g.s)->cells[1], ZARA_HOLE);
    EXPECT_EQ(zs(g.s)->cells[2], ZARA_HOLE);
}

TEST(ZaraDrawing, TheRimOnceThenOnlyTheHolesThatChange) {
    game g("7x7cross", CROSS);
    g.redraw();
    // Rim: a light and a dark triangle, two squares and four trapezoids for
    // each of the 33 holes, then the hole squares in white.
    EXPECT_EQ(g.calls("polygon").size(), 33u * 6);
    EXPECT_EQ(calls_of_colour(g, "polygon", 1, 6).size() + calls_of_colour(g, "polygon", 1, 8).size(),
              33u * 3);
    EXPECT_EQ(g.calls("circle").size(), 32u * 3 + 2);  // pegs of three discs, the hole of two
    EXPECT_EQ(g.status(), "");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 7 * T + 2 * (T / 2));
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // Nothing changed: nothing drawn.
    g.redraw();
    EXPECT_TRUE(g.calls("circle").empty());
    EXPECT_TRUE(g.calls("polygon").empty());
    // A peg picked up: that peg and the one landing hole it lights.
    g.tap(3, 1);
    g.redraw();
    EXPECT_EQ(g.calls("fill_rect").size(), 2u);
    EXPECT_EQ(g.lit(), (std::set<std::pair<int, int>>{{3, 3}}));

    int ncolours;
    float *colours = ops.colour_table(nullptr, &ncolours);
    ASSERT_EQ(ncolours, 5);
    const float grey[5] = {1.0f, 0.7f, 0.3f, 0.0f, 0.5f};
    for (int i = 0; i < 15; i++) EXPECT_FLOAT_EQ(colours[i], grey[i / 3]) << i;
    safe_free(colours);
}

// ---------------------------------------------------------------------------
// Through the controller

struct ZaraGame : controller_game {
    const zara_state *state() const { return zs(controller_current_state(c)); }
    int px(int x) const { return x * tile + tile / 2 + tile / 2; }
    void tap(int x, int y) { press_at(px(x), px(y), false); }
    int lit() const {
        int n = 0;
        for (const drawn_call &d : rec.calls)
            if (d.op == "circle" && d.args[2] == tile / 4 - 5 && d.args[3] == 1) n++;
        return n;
    }
    std::string board() const {
        std::string out;
        for (int i = 0; i < state()->w * state()->h; i++)
            out += "HPO"[state()->cells[i]];
        return out;
    }
};

TEST_F(ZaraGame, ARandomBoardTappedDownToOnePeg) {
    c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_seeded_game(c, "5x5random", "zara-controller");
    fit();
    const std::string start = controller_desc(c);
    const std::vector<jump> path = solution(start, 5, 5);
    ASSERT_GE(path.size(), 3u);
    for (size_t i = 0; i < path.size(); i++) {
        const jump &j = path[i];
        SCOPED_TRACE(jump_text(j));
        rec.calls.clear();
        tap(j.x1, j.y1);
        // Every hole the peg can jump to is lit, and nothing else.
        int landings = 0;
        for (const jump &k : jumps_of(board(), 5, 5)) landings += k.x1 == j.x1 && k.y1 == j.y1;
        EXPECT_EQ(lit(), landings);
        EXPECT_EQ(controller_history_count(c), static_cast<int>(i) + 1);
        tap(j.x2, j.y2);
        EXPECT_EQ(controller_history_count(c), static_cast<int>(i) + 2);
        EXPECT_EQ(controller_outcome(c), i + 1 == path.size() ? 1 : 0);
    }
    const std::string end = board();
    EXPECT_EQ(std::count(end.begin(), end.end(), 'P'), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");

    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_STREQ(controller_last_status(c), "");
    // The last jump's peg picked up again lights its hole; undo drops it.
    const jump &last = path.back();
    rec.calls.clear();
    tap(last.x1, last.y1);
    EXPECT_EQ(lit(), 1);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    rec.calls.clear();
    controller_redraw_all(c);
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(controller_history_pos(c), static_cast<int>(path.size()) - 1);
    // Redo twice: the end again.
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
    // No solver: the solve request is refused.
    EXPECT_NE(controller_solve(c), nullptr);
}

}  // namespace
