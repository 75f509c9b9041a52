// Rudadize: parameters, descriptions, chain numbering and temporary labels,
// moves and the solver's move, the solver and the generator, input and
// drawing, and games played through the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/rudadize.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = rudadize;
const int T = 64;

rudadize_state *rs(puzzle_state *s) { return reinterpret_cast<rudadize_state *>(s); }
const rudadize_state *rs(const puzzle_state *s) { return reinterpret_cast<const rudadize_state *>(s); }

std::string text_of(char *t) { return take_text(t); }

// The numbers of a position, comma-separated.
std::string numbers_of(const rudadize_state *s) {
    std::string out;
    for (int i = 0; i < s->n; i++) out += (i ? "," : "") + std::to_string(s->nums[i]);
    return out;
}
// Each cell's successor, comma-separated (-1 none).
std::string links_of(const rudadize_state *s) {
    std::string out;
    for (int i = 0; i < s->n; i++) out += (i ? "," : "") + std::to_string(s->next[i]);
    return out;
}

// The solution of a description, as each cell's number.
std::vector<int> solution_of(const char *params, const char *desc) {
    puzzle_game g(ops, params, desc);
    rudadize_state *t = rs(ops.state_copy(g.s));
    EXPECT_EQ(rudadize_solve(t), 1) << desc;
    std::vector<int> nums(t->nums, t->nums + t->n);
    ops.state_free(reinterpret_cast<puzzle_state *>(t));
    return nums;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(RudadizeParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *short_error, *full_error;
    };
    const row rows[] = {
        {"4", "4x4", "4x4", nullptr, nullptr},
        {"4x4c", "4x4c", "4x4", nullptr, nullptr},
        {"5x6c", "5x6c", "5x6", nullptr, nullptr},
        {"5x6", "5x6", "5x6", nullptr, nullptr},
        {"1x1", "1x1", "1x1", nullptr, "Width and height cannot both be one"},
        {"1x16c", "1x16c", "1x16", nullptr, nullptr},
        {"17x4", "17x4", "17x4", "Width must be at most 16", "Width must be at most 16"},
        {"4x17", "4x17", "4x17", "Height must be at most 16", "Height must be at most 16"},
        {"0x3", "0x3", "0x3", "Width must be at least one", "Width must be at least one"},
        {"3x0c", "3x0c", "3x0", "Height must be at least one", "Height must be at least one"},
        {"99999999999999999999x3", "2147483647x3", "2147483647x3", "Width must be at most 16",
         "Width must be at most 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(text_of(ops.params_format(p, true)), r.full);
        EXPECT_EQ(text_of(ops.params_format(p, false)), r.brief);
        const char *e = ops.params_check(p, false);
        EXPECT_STREQ(e ? e : "", r.short_error ? r.short_error : "");
        e = ops.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.full_error ? r.full_error : "");
        ops.params_free(p);
    }
    // The short form always clears the corners.
    puzzle_params *p = parse_params(ops, "6x6c");
    ops.params_parse(p, "6x6");
    EXPECT_EQ(text_of(ops.params_format(p, true)), "6x6");
    ops.params_free(p);
}

TEST(RudadizeParams, PresetsAndSettingsForm) {
    const char *titles[] = {"4x4", "4x4, free ends", "5x5", "5x5, free ends", "6x6, free ends", "7x7, free ends",
                            "8x8, free ends"};
    const char *texts[] = {"4x4c", "4x4", "5x5c", "5x5", "6x6", "7x7", "8x8"};
    for (int i = 0; i < 7; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        safe_free(title);
        EXPECT_EQ(text_of(ops.params_format(p, true)), texts[i]);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[2].name, "Start and end in corners");
        EXPECT_EQ(form[2].type, OPT_TOGGLE);
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(text_of(ops.params_format(q, true)), texts[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(7, &title, &p));
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RudadizeDesc, Check) {
    struct row {
        const char *size, *desc, *error;
    };
    const std::string digits(5000, '9');
    const std::string long_number = "1" + digits + "c";
    const row rows[] = {
        {"2x2", "1c2f3c4a", nullptr},
        {"2x2", "1cf3ca", nullptr},
        {"2x2", "0c0f0c0a", nullptr},
        {"2x2", "1c2f3c", "Game description shorter than expected"},
        {"2x2", "1c2f3c4", "Game description shorter than expected"},
        {"2x2", "", "Game description shorter than expected"},
        {"2x2", "1c2f3c4a5a", "Game description longer than expected"},
        {"2x2", "1c2f3c4a?", "Game description longer than expected"},
        {"2x2", "9c", "Number too large"},
        {"2x2", "5c2f3c4a", "Number too large"},
        // A run of digits is refused as soon as it passes n, however long.
        {"2x2", long_number.c_str(), "Number too large"},
        {"16x16", long_number.c_str(), "Number too large"},
        {"2x2", "1i", "Game description contains unexpected characters"},
        {"2x2", "1c2F3c4a", "Game description contains unexpected characters"},
        {"17x2", "1c", "Width must be at most 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(RudadizeDesc, ArrowsCluesAndLinksOfConsecutiveClues) {
    // 1 right to 2, down-left to 3, right to 4.
    puzzle_game g(ops, "2x2", "1c2f3c4a");
    const rudadize_state *s = rs(g.s);
    EXPECT_EQ(std::string(s->dirs, s->dirs + 4), std::string("\2\5\2\0", 4));
    for (int i = 0; i < 4; i++) EXPECT_TRUE(s->flags[i] & RUDADIZE_CLUE);
    // Every pair of consecutive clues is linked at once; the position is not
    // yet counted as completed.
    EXPECT_EQ(links_of(s), "1,2,3,-1");
    EXPECT_FALSE(s->completed);

    // Clues 3 and 4 in a row, 3 pointing at 4.
    puzzle_game h(ops, "5x1", "cc3c4ca");
    EXPECT_EQ(links_of(rs(h.s)), "-1,-1,3,-1,-1");
}

// ---------------------------------------------------------------------------
// Chain numbering and moves

TEST(RudadizeChains, TemporaryLabelsTurnIntoNumbers) {
    puzzle_game g(ops, "5x1", "1cccc5a");
    const int n = 5, group = n + 1;
    ASSERT_TRUE(g.play("L2,0-3,0"));
    EXPECT_EQ(numbers_of(rs(g.s)), "1,0," + std::to_string(group) + "," + std::to_string(group + 1) + ",5");
    // A cell added at either end keeps the chain's group.
    ASSERT_TRUE(g.play("L1,0-2,0"));
    EXPECT_EQ(numbers_of(rs(g.s)), "1," + std::to_string(group) + "," + std::to_string(group + 1) + "," +
                                       std::to_string(group + 2) + ",5");
    ASSERT_TRUE(g.play("C1,0"));
    // Linked to the clue 5, the chain takes its numbers.
    ASSERT_TRUE(g.play("L3,0-4,0"));
    EXPECT_EQ(numbers_of(rs(g.s)), "1,0,3,4,5");
    EXPECT_FALSE(rs(g.s)->completed);
    // Once 2 and 3 are both placed, the completion test links them.
    ASSERT_TRUE(g.play("L0,0-1,0"));
    EXPECT_EQ(links_of(rs(g.s)), "1,2,3,4,-1");
    EXPECT_EQ(numbers_of(rs(g.s)), "1,2,3,4,5");
    EXPECT_TRUE(rs(g.s)->completed);
    EXPECT_EQ(ops.outcome(g.s), 1);

    // Two chains without clues take the two lowest groups.
    puzzle_game h(ops, "6x1", "1cccccc");
    ASSERT_TRUE(h.play("L1,0-2,0"));
    ASSERT_TRUE(h.play("L3,0-4,0"));
    const rudadize_state *s = rs(h.s);
    EXPECT_EQ(s->nums[1] / 7 + s->nums[3] / 7, 3);
    EXPECT_EQ(s->nums[1] % 7, 0);
    EXPECT_EQ(s->nums[4] % 7, 1);
}

TEST(RudadizeChains, ConsecutiveNumbersTakeTheirLinkAndNumbersFollow) {
    // 1 at (3, 3) links to 2 at (4, 3), which points left along its row at
    // both (1, 3), which the solution holds 3, and (0, 3).
    puzzle_game g(ops, "5x5", "egcfgc22ecdgcdafeeba1cgcb25ag13h");
    for (const char *m : {"L3,3-4,3", "L4,3-0,3"}) ASSERT_TRUE(g.play(m));
    EXPECT_EQ(rs(g.s)->nums[15], 3);
    // A chain from (1, 3) reaching 13 numbers it 3: 2 points at it, so the
    // two are linked, and (0, 3) loses both its link and its number.
    for (const char *m : {"L1,3-4,0", "L4,0-1,0", "L1,0-0,0", "L0,0-0,2", "L0,2-3,2", "L3,2-2,3", "L2,3-2,1",
                          "L2,1-3,1", "L3,1-4,2", "L4,2-4,4"})
        ASSERT_TRUE(g.play(m)) << m;
    const rudadize_state *s = rs(g.s);
    EXPECT_EQ(s->next[19], 16);
    EXPECT_EQ(s->nums[16], 3);
    EXPECT_EQ(s->prev[15], -1);
    EXPECT_EQ(s->nums[15], 0);
    for (int i = 0; i < s->n; i++) EXPECT_FALSE(s->flags[i] & RUDADIZE_ERROR) << i;
}

TEST(RudadizeMoves, RefusedLinksAndCuts) {
    struct row {
        const char *size, *desc, *move;
        bool applies;
    };
    const row rows[] = {
        {"3x1", "1cg3a", "L1,0-0,0", false},   // into the clue 1
        {"3x1", "1cc3g", "L2,0-1,0", false},   // out of the clue n
        {"3x1", "1cc3a", "L0,0-2,0", false},   // 1 to 3: not consecutive
        {"3x1", "1ca3a", "L1,0-2,0", false},   // the arrow points up
        {"3x1", "1cc3a", "L0,0-1,0", true},
        {"3x1", "1cc3a", "L0,0-1,0x", false},  // text after the move
        {"3x1", "1cc3a", "L0,0-3,0", false},   // outside the grid
        {"3x1", "1cc3a", "L0,-1-1,0", false},
        {"3x1", "1cc3a", "C1,0", false},       // no link to cut
        {"3x1", "1cc3a", "X1,0", false},
        {"3x1", "1cc3a", "Y1,0", false},
        {"3x1", "1cc3a", "H", true},
        {"3x1", "1cc3a", "Hx", false},
        {"3x1", "1cc3a", "", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc) + " " + r.move);
        puzzle_game g(ops, r.size, r.desc);
        EXPECT_EQ(g.play(r.move), r.applies);
    }

    // Two cells of one chain are never linked again.
    puzzle_game g(ops, "3x2", "1ccfcg6a");
    ASSERT_TRUE(g.play("L0,1-1,1"));
    EXPECT_FALSE(g.play("L1,1-0,1"));
}

TEST(RudadizeMoves, CutAndCutGroup) {
    puzzle_game g(ops, "6x1", "1ccccc6a");
    ASSERT_TRUE(g.play("L1,0-2,0"));
    ASSERT_TRUE(g.play("L2,0-3,0"));
    ASSERT_TRUE(g.play("L0,0-1,0"));  // a real chain: 1, 2, 3, 4
    ASSERT_TRUE(g.play("C2,0"));
    EXPECT_EQ(links_of(rs(g.s)), "1,-1,-1,-1,-1,-1");
    ASSERT_TRUE(g.play("L2,0-3,0"));
    ASSERT_TRUE(g.play("L3,0-4,0"));
    // 'X' on a temporary chain cuts its whole group; on a numbered one only
    // the cell's own links.
    ASSERT_GT(rs(g.s)->nums[3], 6);
    ASSERT_TRUE(g.play("X3,0"));
    EXPECT_EQ(links_of(rs(g.s)), "1,-1,-1,-1,-1,-1");
    ASSERT_TRUE(g.play("L1,0-2,0"));
    ASSERT_TRUE(g.play("X1,0"));
    EXPECT_EQ(links_of(rs(g.s)), "-1,-1,-1,-1,-1,-1");
}

TEST(RudadizeMoves, SolverMoveMustCompleteThePositionsOwnPuzzle) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"S1c2c3c4c5a", true},
        {"S1c2c3c4c5", false},   // does not read
        {"S1c2c3c4g5a", false},  // another arrow
        {"S2c1c3c4c5a", false},  // another number on a clue
        {"Sc2c3c4c5a", false},   // the clue left out
        {"S1cccc5a", false},     // reads, but links nothing
        {"S1c3c2c4c5a", false},  // links cells that do not follow each other
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        puzzle_game g(ops, "5x1", "1cccc5a");
        ASSERT_TRUE(g.play("L2,0-3,0"));
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) continue;
        EXPECT_TRUE(rs(g.s)->completed);
        EXPECT_TRUE(rs(g.s)->used_solve);
        // A later link clears the solver's mark.
        ASSERT_TRUE(g.play("C0,0"));
        EXPECT_FALSE(rs(g.s)->used_solve);
    }
}

TEST(RudadizeMoves, ImpossibleChainsAreDrawnAsErrors) {
    // The clues 2 and 5 two steps apart in one chain: set up by hand, as no
    // move can make it.
    played_game g(ops, "6x1", "c2cc5cca", T);
    rudadize_state *s = rs(g.s);
    s->next[1] = 2;
    s->prev[2] = 1;
    s->next[2] = 3;
    s->prev[3] = 2;
    EXPECT_EQ(rudadize_solve(s), -1);
    EXPECT_TRUE(s->impossible);
    g.redraw();
    int errors = 0;
    for (const auto &c : g.calls("fill_rect"))
        if (c[2] == T && c[4] == 1) errors++;
    EXPECT_EQ(errors, 6);
}

// ---------------------------------------------------------------------------
// The solver and the solve move

TEST(RudadizeSolver, ResultsOfDeductions) {
    struct row {
        const char *size, *desc;
        int result;
    };
    const row rows[] = {
        {"2x2", "1c2f3c4a", 1},
        {"5x1", "1cccc5a", 1},
        {"3x1", "1ca3a", -1},     // the middle cell has no successor
        {"4x4", "1ccfedgeeecghcag16a", 0},  // deductions stall
        {"1x1", "1a", 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        puzzle_game g(ops, r.size, r.desc);
        rudadize_state *t = rs(ops.state_copy(g.s));
        EXPECT_EQ(rudadize_solve(t), r.result);
        ops.state_free(reinterpret_cast<puzzle_state *>(t));
    }
    // A cycle of links is impossible.
    puzzle_game g(ops, "2x1", "cg");
    rudadize_state *s = rs(g.s);
    s->next[0] = 1;
    s->prev[1] = 0;
    s->next[1] = 0;
    s->prev[0] = 1;
    EXPECT_EQ(rudadize_solve(s), -1);
}

TEST(RudadizeSolveMove, FromTheCurrentPositionOrElseTheFirst) {
    puzzle_game g(ops, "5x1", "1cccc5a");
    ASSERT_TRUE(g.play("L1,0-2,0"));
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "S1c2c3c4c5a");
    EXPECT_TRUE(g.play("S1c2c3c4c5a"));
    EXPECT_EQ(ops.outcome(g.s), 1);

    struct row {
        const char *size, *desc, *error;
    };
    const row rows[] = {
        {"3x1", "1ca3a", "Puzzle is impossible."},
        {"4x4", "1ccfedgeeecghcag16a", "Unable to solve puzzle."},
    };
    for (const row &r : rows) {
        puzzle_game h(ops, r.size, r.desc);
        error = nullptr;
        EXPECT_EQ(h.solve(&error), "(null)");
        EXPECT_STREQ(error, r.error);
    }
}

// ---------------------------------------------------------------------------
// The generator

// The cells of a description that hold clues, and its clue numbers.
std::vector<int> clue_cells(const puzzle_state *s) {
    std::vector<int> out;
    for (int i = 0; i < rs(s)->n; i++)
        if (rs(s)->flags[i] & RUDADIZE_CLUE) out.push_back(i);
    return out;
}

TEST(RudadizeGenerator, GamesNeedEveryClueTheyGive) {
    EXPECT_EQ(generate_desc(ops, "1x1", "1"), "1a");
    struct row {
        const char *params;
        int n;
    };
    const row rows[] = {{"4x4c", 16}, {"5x5", 25}, {"3x4c", 12}, {"1x7", 7}, {"2x6c", 12}, {"7x2", 14}};
    for (const row &r : rows)
        for (const char *seed : {"1", "tessivane", "generator"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            puzzle_game g(ops, r.params, desc.c_str());
            if (r.params[std::string(r.params).size() - 1] == 'c') {
                EXPECT_EQ(desc.substr(0, 1), "1");
                EXPECT_EQ(desc.substr(desc.size() - 1 - std::to_string(r.n).size()), std::to_string(r.n) + "a");
            }
            rudadize_state *t = rs(ops.state_copy(g.s));
            ASSERT_EQ(rudadize_solve(t), 1);
            ops.state_free(reinterpret_cast<puzzle_state *>(t));
            // Without any one clue but the two ends the solver falls short.
            for (int c : clue_cells(g.s)) {
                const int num = rs(g.s)->nums[c];
                if (num == 1 || num == r.n) continue;
                std::string without;
                size_t at = 0;
                for (int i = 0; i <= c; i++) at = desc.find_first_of("abcdefgh", at) + 1;
                const size_t start = desc.find_last_not_of("0123456789", at - 2);
                without = desc.substr(0, start + 1) + desc.substr(at - 1);
                puzzle_game h(ops, r.params, without.c_str());
                rudadize_state *u = rs(ops.state_copy(h.s));
                EXPECT_NE(rudadize_solve(u), 1) << without;
                ops.state_free(reinterpret_cast<puzzle_state *>(u));
            }
            // The hint move finishes a fresh game, and is not the solver's.
            ASSERT_TRUE(g.play("H"));
            EXPECT_TRUE(rs(g.s)->completed);
            EXPECT_FALSE(rs(g.s)->used_solve);
        }
}

// ---------------------------------------------------------------------------
// Input and drawing

struct game : played_game {
    game(const char *size, const char *desc) : played_game(rudadize, size, desc, T) {}
    static int px(int x) { return (x + 1) * T; }  // the centre of column x
    std::string press_release(int x1, int y1, int x2, int y2, int button = INPUT_PRESS_PRIMARY) {
        const std::string p = input(x1, y1, button);
        EXPECT_EQ(p, UI_UPDATE_TEXT);
        return input(x2, y2, button + INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY);
    }
    // The colour of each redrawn cell's arrow head (or star), in cell order.
    std::vector<int> arrow_colours() const {
        std::vector<int> out;
        bool after_fill = false;
        for (const drawn_call &d : drawn.rec.calls) {
            if (d.op == "fill_rect" && d.args[2] == T) after_fill = true;
            if (d.op == "polygon" && after_fill) {
                out.push_back(d.args[d.args.size() - 2]);
                after_fill = false;
            }
        }
        return out;
    }
    // The background colour last drawn on each cell.
    std::map<int, int> backgrounds() const {
        std::map<int, int> out;
        const int w = rs(s)->w;
        for (const auto &c : calls("fill_rect"))
            if (c[2] == T) out[(c[1] - T / 2) / T * w + (c[0] - T / 2) / T] = c[4];
        return out;
    }
};

TEST(RudadizeInput, PressAndReleaseOnCells) {
    game g("5x1", "1cccc5a");
    const int y = game::px(0);
    EXPECT_EQ(g.press_release(game::px(1), y, game::px(1), y), UI_UPDATE_TEXT);  // the same cell
    EXPECT_EQ(g.press_release(game::px(2), y, game::px(1), y), UI_UPDATE_TEXT);  // not along the arrow
    EXPECT_EQ(g.press_release(game::px(2), y, game::px(4), y), "L2,0-4,0");
    EXPECT_EQ(g.press_release(game::px(1), y, -5, y), UI_UPDATE_TEXT);  // unlinked: nothing to cut
    EXPECT_EQ(g.input(-5, y, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(game::px(1), y, INPUT_RELEASE_PRIMARY), "(null)");  // nothing pressed
    EXPECT_EQ(g.input(game::px(1), y, INPUT_DRAG_PRIMARY), "(null)");
    ASSERT_TRUE(g.apply("L1,0-2,0"));
    EXPECT_EQ(g.press_release(game::px(1), y, game::px(1), 5 * T, INPUT_PRESS_SECONDARY), "C1,0");
    // A tile of nothing finds no cell.
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(0, 0, INPUT_PRESS_PRIMARY), "(null)");
}

TEST(RudadizeDrawing, ArrowsStarMarksLabelsAndHighlights) {
    game g("5x1", "1cccc5a");
    g.redraw();
    int aw, ah;
    g.area(&aw, &ah);
    EXPECT_EQ(aw, 6 * T);
    EXPECT_EQ(ah, 2 * T);
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
    // Four arrows of two polygons each, the star's pentagon and five
    // points, a corner mark on each of the two clues, and the outlines of
    // the five cells and of the grid.
    EXPECT_EQ(g.calls("polygon").size(), 4u * 2 + 6 + 2 + 6);
    std::vector<std::string> texts = g.texts();
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "5"}));
    // Dots on every cell without a predecessor but the first.
    EXPECT_EQ(g.calls("circle").size(), 4u);

    ASSERT_TRUE(g.apply("L2,0-3,0"));
    g.redraw();
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"a", "a+1"}));
    std::map<int, int> bg = g.backgrounds();
    EXPECT_EQ(bg[2], 4);
    EXPECT_EQ(bg[3], 4);

    // While the second button is held on a cell, it and the cells pointing
    // at it show the other arrow colour: 3 on temporary labels, else 4.
    EXPECT_EQ(g.input(game::px(4), game::px(0), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.arrow_colours(), (std::vector<int>{4, 4, 3, 3, 4}));
    EXPECT_EQ(g.input(game::px(4), game::px(0), INPUT_RELEASE_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.arrow_colours(), (std::vector<int>{1, 1, 5, 1, 1}));

    ASSERT_TRUE(g.apply("L3,0-4,0"));
    g.redraw();
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_EQ(g.status(), "");

    // Group 27 is written "aa".
    rudadize_state *s = rs(g.s);
    s->nums[1] = 27 * 6 + 2;
    s->prev[1] = 0;
    s->next[0] = 1;
    g.redraw();
    texts = g.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "aa+2"), texts.end());
}

TEST(RudadizeDrawing, ErrorsAndCompletion) {
    game g("3x2", "1ccfcg6a");
    // 1 .. 5 along the arrows; 5 points at the clue 6, so the last link
    // comes by itself.
    for (const char *m : {"L0,0-1,0", "L1,0-2,0", "L2,0-1,1"}) ASSERT_TRUE(g.apply(m));
    EXPECT_EQ(g.input(game::px(0), game::px(1), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply("L1,1-0,1"));
    EXPECT_TRUE(rs(g.s)->completed);
    EXPECT_EQ(links_of(rs(g.s)), "1,2,4,5,3,-1");
    // Linked already, the two are one chain.
    EXPECT_FALSE(g.play("L0,1-2,1"));
    // Completing forgets the press.
    EXPECT_EQ(g.input(game::px(1), game::px(1), INPUT_RELEASE_PRIMARY), "(null)");
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");

    // Numbers that do not follow the arrows are errors, shaded black.
    game h("2x2", "1c2f3c4a");
    ASSERT_TRUE(h.apply("C1,0"));
    rudadize_state *s = rs(h.s);
    s->nums[1] = 3;
    s->nums[2] = 2;
    ASSERT_TRUE(h.apply("C0,0"));
    h.redraw();
    EXPECT_EQ(h.backgrounds()[0], 1);
}

// ---------------------------------------------------------------------------
// Through the controller

struct RudadizePlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const rudadize_state *state() const { return rs(controller_current_state(c)); }
    int px(int cell, bool y) const {
        const int k = y ? cell / state()->w : cell % state()->w;
        return tile / 2 + k * tile + tile / 2;
    }
    void press_release(int from, int to_x, int to_y, int button = INPUT_PRESS_PRIMARY) {
        controller_handle_input(c, px(from, false), px(from, true), button, false);
        controller_handle_input(c, to_x, to_y, button + INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY, false);
    }
    void link(int from, int to) { press_release(from, px(to, false), px(to, true)); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const drawn_call &d : rec.calls)
            if (d.op == "text") out.push_back(d.text);
        return out;
    }
};

TEST_F(RudadizePlayed, LinkedToCompletionWithLabelsCutsAndASaveHalfway) {
    start("5x5", "through the controller");
    const std::string desc = controller_desc(c);
    const std::vector<int> sol = solution_of("5x5", desc.c_str());
    const int n = 25;
    std::vector<int> cell(n + 1);
    for (int i = 0; i < n; i++) cell[sol[i]] = i;
    auto clue = [&](int num) { return (state()->flags[cell[num]] & RUDADIZE_CLUE) != 0; };

    // Two unnumbered cells followed by a clue: labelled first, then numbered.
    int j = 1;
    while (j + 2 <= n && (clue(j) || clue(j + 1) || !clue(j + 2) || (j > 1 && clue(j - 1)))) j++;
    ASSERT_LE(j + 2, n) << desc;
    rec.calls.clear();
    link(cell[j], cell[j + 1]);
    EXPECT_GT(state()->nums[cell[j]], n);
    std::vector<std::string> shown = texts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "a"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "a+1"), shown.end());
    rec.calls.clear();
    link(cell[j + 1], cell[j + 2]);
    EXPECT_EQ(state()->nums[cell[j]], j);
    EXPECT_EQ(state()->nums[cell[j + 1]], j + 1);
    shown = texts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(j)), shown.end());

    // Released outside the grid, a press cuts the cell's links.
    const int moves = controller_history_count(c);
    press_release(cell[j + 1], -tile, -tile);
    EXPECT_EQ(controller_history_count(c), moves + 1);
    EXPECT_EQ(state()->next[cell[j + 1]], -1);
    EXPECT_EQ(state()->prev[cell[j + 1]], -1);

    std::string saved;
    for (int k = 1; k < n; k++) {
        if (state()->next[cell[k]] != cell[k + 1]) link(cell[k], cell[k + 1]);
        EXPECT_EQ(state()->next[cell[k]], cell[k + 1]) << k;
        if (k == n / 2) {
            // Saved halfway and read back into another controller.
            saved = saved_game_text(c);
            controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
            ASSERT_EQ(load_game_text(d, saved), nullptr);
            EXPECT_EQ(links_of(rs(controller_current_state(d))), links_of(state()));
            EXPECT_EQ(numbers_of(rs(controller_current_state(d))), numbers_of(state()));
            EXPECT_EQ(controller_outcome(d), 0);
            EXPECT_EQ(saved_game_text(d), saved);
            controller_destroy(d);
        }
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    for (int i = 0; i < n; i++) EXPECT_EQ(state()->nums[i], sol[i]);
}

TEST_F(RudadizePlayed, ShowSolutionAfterAWrongLinkSolvesFromTheStart) {
    start("6x6", "a wrong link");
    const std::string desc = controller_desc(c);
    const std::vector<int> sol = solution_of("6x6", desc.c_str());
    const rudadize_state *s = state();
    // A link the input accepts but the solution does not have, after which
    // the solver cannot finish from the current position.
    bool made = false;
    for (int i = 0; i < s->n && !made; i++) {
        if (sol[i] == s->n) continue;
        for (int j = 0; j < s->n && !made; j++) {
            if (sol[j] == sol[i] + 1) continue;
            const int before = controller_history_count(c);
            link(i, j);
            if (controller_history_count(c) == before) continue;
            rudadize_state *t = rs(ops.state_copy(controller_current_state(c)));
            made = rudadize_solve(t) != 1;
            ops.state_free(reinterpret_cast<puzzle_state *>(t));
            if (!made) controller_handle_input(c, 0, 0, INPUT_UNDO, false);
        }
    }
    ASSERT_TRUE(made) << desc;
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    for (int i = 0; i < state()->n; i++) EXPECT_EQ(state()->nums[i], sol[i]);
    // The solved game survives a save.
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    controller_destroy(d);
}

}  // namespace
