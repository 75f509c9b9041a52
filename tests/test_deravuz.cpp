#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/deravuz.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = deravuz;
const int T = 32;

deravuz_state *ds(puzzle_state *s) { return reinterpret_cast<deravuz_state *>(s); }
const deravuz_state *ds(const puzzle_state *s) { return reinterpret_cast<const deravuz_state *>(s); }

// A 4 x 4 Easy game and its solution; its dominoes are (0,0)-(0,1),
// (1,0)-(1,1), (2,0)-(3,0), (2,1)-(3,1), (0,2)-(0,3), (1,2)-(2,2),
// (3,2)-(3,3) and (1,3)-(2,3), the blanks the first and the last two.
const char GAME[] = "1112,2120,1112,1202,TTLRBBLRTLRTBLRB";
const char SOLUTION[] = ".+-+.-+-+..+-..-";
// A 3 x 3 game with a lone cell at (0, 0).
const char LONE[] = "112,112,121,121,*LRTTTBBB";
// A 3 x 2 grid of three dominoes, (0,0)-(1,0), (2,0)-(2,1) and
// (0,1)-(1,1), without counts.
const char BARE[] = "...,..,...,..,LRTLRB";

struct game : played_game {
    game(const char *params, const char *desc) : played_game(deravuz, params, desc, T) {}
    const deravuz_state *state() const { return ds(s); }
    // One character per cell: '+', '-', '.' (placed neutral), ' ' (nothing)
    // or '?' (nothing, marked as a magnet).
    std::string grid() const {
        std::string out;
        for (int i = 0; i < state()->n; i++) {
            const int f = state()->flags[i], v = state()->value[i];
            out += (f & DERAVUZ_PLACED) ? (v == DERAVUZ_PLUS ? '+' : v == DERAVUZ_MINUS ? '-' : '.')
                                        : (f & DERAVUZ_NOT_NEUTRAL) ? '?' : ' ';
        }
        return out;
    }
    // A press at the centre of cell (x, y); -1 and w or h are the clues.
    std::string press(int x, int y, int button) {
        return input(T / 8 + (x + 1) * T + T / 2, T / 8 + (y + 1) * T + T / 2, button);
    }
};

// The grid the solver leaves from a description at a level, with its result.
std::string solved(const char *params, const char *desc, int level, int *result) {
    game g(params, desc);
    *result = deravuz_solve(ds(g.s), level);
    return g.grid();
}

// ---------------------------------------------------------------------------
// Parameters

TEST(DeravuzParams, ParseFormatAndCheck) {
    const char *easy = "One side must be at least 3 for easy puzzles";
    const char *tricky = "One side must be at least 5 for tricky puzzles";
    const params_expected rows[] = {
        {"6x6deS", "6x6deS", "6x6", nullptr, nullptr},
        {"6x6dt", "6x6dt", "6x6", nullptr, nullptr},
        {"6x6S", "6x6deS", "6x6", nullptr, nullptr},
        {"6x6dx", "6x6de", "6x6", nullptr, nullptr},  // the character after 'd' is skipped
        {"6x6dtS", "6x6dtS", "6x6", nullptr, nullptr},
        {"6x6d", "6x6de", "6x6", nullptr, nullptr},
        {"7", "7x7de", "7x7", nullptr, nullptr},
        {"2x3", "2x3de", "2x3", nullptr, nullptr},
        {"3x2", "3x2de", "3x2", nullptr, nullptr},
        {"2x2", "2x2de", "2x2", easy, easy},
        {"1x3", "1x3de", "1x3", "Width must be at least 2", "Width must be at least 2"},
        {"3x1", "3x1de", "3x1", "Height must be at least 2", "Height must be at least 2"},
        {"4x4dt", "4x4dt", "4x4", tricky, tricky},
        {"5x4dt", "5x4dt", "5x4", nullptr, nullptr},
        {"4x5dt", "4x5dt", "4x5", nullptr, nullptr},
        {"3x6dt", "3x6dt", "3x6", "Width must be at least 4", "Width must be at least 4"},
        {"6x3dt", "6x3dt", "6x3", "Height must be at least 4", "Height must be at least 4"},
        {"13x6", "13x6de", "13x6", "Width must be at most 12", "Width must be at most 12"},
        {"6x13dt", "6x13dt", "6x13", "Height must be at most 12", "Height must be at most 12"},
        {"12x12dtS", "12x12dtS", "12x12", nullptr, nullptr},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(DeravuzParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"4x4 Easy", "4x4de"},
                         {"6x6 Easy, strip clues", "6x6deS"},
                         {"6x6 Tricky, strip clues", "6x6dtS"},
                         {"8x8 Tricky, strip clues", "8x8dtS"},
                         {"10x10 Tricky, strip clues", "10x10dtS"}});
    puzzle_params *d = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(d, true)), "6x6deS");
    ops.params_free(d);

    puzzle_params *p = parse_params(ops, "7x5dt");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, "5");
    EXPECT_STREQ(form[2].text, ":Easy:Tricky");
    EXPECT_EQ(form[2].value, 1);
    EXPECT_STREQ(form[3].name, "Strip clues");
    EXPECT_FALSE(option_toggle(form[3]));
    EXPECT_EQ(form[4].type, OPT_END);
    option_set_toggle(form[3], true);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "7x5dtS");
    ops.params_free(q);
    form[2].value = 2;  // no such choice
    q = ops.settings_apply(form);
    EXPECT_STREQ(ops.params_check(q, true), "Unknown difficulty level");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(DeravuzDesc, CountsAndDominoes) {
    struct row {
        const char *params, *desc, *error;
    };
    const char *shrt = "Game description too short";
    const char *odd = "Game description contained unexpected characters";
    const char *dom = "Domino descriptions inconsistent";
    const row rows[] = {
        {"3x2", "111,21,111,12,LRTLRB", nullptr},
        {"3x2", "111,21,111,12,LR,T,LRB", nullptr},  // commas in the layout are passed over
        {"3x2", "...,..,...,..,LRTLRB", nullptr},
        {"3x2", "111,21,111,12,LRTLR", shrt},
        {"3x2", "111,21,111,12", shrt},
        {"3x2", "111,21,111,", shrt},
        {"3x2", "11", shrt},
        {"3x2", "", shrt},
        {"3x2", "111;21,111,12,LRTLRB", odd},
        {"3x2", "1111,21,111,12,LRTLRB", odd},
        {"3x2", "1!1,21,111,12,LRTLRB", odd},
        {"3x2", "111,21,111,12,LRTLRX", odd},
        {"3x2", "2.1,21,.11,12,LRTLRB", nullptr},  // a count not met is not checked here
        {"3x2", "211,21,111,12,LRTLRB", "Column counts inconsistent"},
        {"3x2", "111,22,111,12,LRTLRB", "Row counts inconsistent"},
        {"3x2", "1a1,21,111,12,LRTLRB", "Column counts inconsistent"},  // a is 10
        // The last cell's partner would be one past the end.
        {"3x2", "111,21,111,12,LRTLRL", dom},
        // An 'L' in the last column facing the 'R' that starts the next row:
        // two cells that do not touch.
        {"3x2", "...,..,...,..,LRLRLR", dom},
        {"3x2", "...,..,...,..,TLRBLR", nullptr},
        {"3x2", "...,..,...,..,BLRTLR", dom},   // above the first row, below the last
        {"3x2", "...,..,...,..,RLTRLB", dom},   // left of the first column
        {"3x2", "...,..,...,..,LR*LR*", nullptr},
        {"3x2", "...,..,...,..,LRTLRT", dom},   // partners that do not name each other
        {"3x3", LONE, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *err = ops.desc_check(p, r.desc);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "");
        ops.params_free(p);
    }

    game g("3x3", LONE);
    const deravuz_common *c = g.state()->common;
    EXPECT_EQ(c->partner[0], 0);
    EXPECT_EQ(c->partner[1], 2);
    EXPECT_EQ(c->partner[3], 6);
    EXPECT_EQ(g.grid(), ".        ");  // the lone cell is a placed neutral
    // Column 0: 1 +, 1 -, so 1 neutral; row 2: 2 +, 1 -, no neutral.
    EXPECT_EQ(c->col_clues[0], 1);
    EXPECT_EQ(c->col_clues[1], 1);
    EXPECT_EQ(c->col_clues[2], 1);
    EXPECT_EQ(c->row_clues[3 * 2 + 0], 0);
    EXPECT_EQ(c->row_clues[3 * 2 + 1], 2);
    game u("3x2", "2.1,21,.11,12,LRTLRB");
    EXPECT_EQ(u.state()->common->col_clues[3 * 1 + DERAVUZ_PLUS], -1);
    EXPECT_EQ(u.state()->common->col_clues[3 * 1 + DERAVUZ_NEUTRAL], -1);
}

// ---------------------------------------------------------------------------
// Moves and the completion test

TEST(DeravuzMoves, ItemsSetBothEndsOrTheWholeMoveIsRefused) {
    game g("3x3", LONE);
    EXPECT_TRUE(g.apply("+1,0"));
    EXPECT_EQ(g.grid(), ".+-      ");
    EXPECT_TRUE(g.apply("-1,0;.0,1;"));
    EXPECT_EQ(g.grid(), ".-+.  .  ");
    EXPECT_TRUE(g.apply("?2,1"));
    EXPECT_EQ(g.grid(), ".-+. ?. ?");
    EXPECT_TRUE(g.apply("+2,2"));  // clears the mark
    EXPECT_EQ(g.grid(), ".-+. -. +");
    EXPECT_TRUE(g.apply(" 1,0"));
    EXPECT_EQ(g.grid(), ".  . -. +");
    const std::string before = g.grid();
    for (const char *bad : {"", ";", "+1,0;;+2,1", "+3,0", "+1,-1", "+0,0", "+1,0;+0,0", "x1,0",
                            "+1", "+1,0,", "D-1,-1", "D3,3", "D-1,3", "D1,1", "D3,-1", "S,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(g.apply(bad));
        EXPECT_EQ(g.grid(), before);
    }
    // Clue marks, clockwise from the top-left: top 0..2, right 3..5,
    // bottom 6..8 (right to left), left 9..11 (bottom to top).
    EXPECT_TRUE(g.apply("D0,-1"));
    EXPECT_EQ(g.state()->done[0], 1);
    EXPECT_TRUE(g.apply("D-1,0;D3,2;D0,3;D0,-1"));
    EXPECT_EQ(g.state()->done[0], 0);
    EXPECT_EQ(g.state()->done[11], 1);
    EXPECT_EQ(g.state()->done[5], 1);
    EXPECT_EQ(g.state()->done[8], 1);
    // The solve marker holds for its own move only.
    EXPECT_TRUE(g.apply("S;+1,0"));
    EXPECT_TRUE(g.state()->cheated);
    EXPECT_TRUE(g.apply("+1,0"));
    EXPECT_FALSE(g.state()->cheated);
}

TEST(DeravuzCheck, EqualPolesCountsAndCompletion) {
    // Two + ends side by side in different dominoes: both flagged, the grid
    // wrong although every domino is decided and no count is given.
    game g("3x2", BARE);
    ASSERT_TRUE(g.apply("-0,0;+2,0;.0,1"));
    EXPECT_EQ(g.grid(), "-++..-");
    EXPECT_EQ(g.state()->flags[0] & DERAVUZ_ERROR, 0);
    EXPECT_NE(g.state()->flags[1] & DERAVUZ_ERROR, 0);
    EXPECT_NE(g.state()->flags[2] & DERAVUZ_ERROR, 0);
    EXPECT_FALSE(g.state()->completed);
    ASSERT_TRUE(g.apply("+0,0"));
    for (int i = 0; i < 6; i++) EXPECT_EQ(g.state()->flags[i] & DERAVUZ_ERROR, 0);
    EXPECT_TRUE(g.state()->completed);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");

    game h("4x4", GAME);
    std::string all;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            const char c = SOLUTION[x + 4 * y];
            all += std::string(1, c) + std::to_string(x) + "," + std::to_string(y) + ";";
        }
    ASSERT_TRUE(h.apply(all));
    EXPECT_EQ(h.grid(), SOLUTION);
    EXPECT_TRUE(h.state()->completed);
    // One magnet turned round: two counts broken, the grid wrong.
    ASSERT_TRUE(h.apply("+2,0"));
    EXPECT_EQ(deravuz_check(ds(h.s)), -1);
    EXPECT_FALSE(h.state()->completed);
    // One magnet made a blank: + and - counts short, not yet complete.
    ASSERT_TRUE(h.apply(".2,0"));
    EXPECT_EQ(deravuz_check(ds(h.s)), 0);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(DeravuzSolve, LevelsAndThePlayersPoles) {
    int r;
    EXPECT_EQ(solved("4x4", GAME, 0, &r), SOLUTION);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(solved("3x2", "111,21,111,12,LRTLRB", 0, &r), "+-+-+-");
    EXPECT_EQ(r, 1);
    // Without counts nothing is decided.
    EXPECT_EQ(solved("3x2", BARE, 2, &r), "      ");
    EXPECT_EQ(r, 0);

    // The player's neutral placements are dropped; a right pole is kept, a
    // wrong one makes the puzzle impossible.
    game g("4x4", GAME);
    ASSERT_TRUE(g.apply(".1,0;.2,1;+3,0"));
    EXPECT_EQ(deravuz_solve(ds(g.s), 0), 1);
    EXPECT_EQ(g.grid(), SOLUTION);
    game wrong("4x4", GAME);
    ASSERT_TRUE(wrong.apply("-1,0"));
    EXPECT_EQ(deravuz_solve(ds(wrong.s), 2), -1);
}

TEST(DeravuzGenerate, LevelsStrippedCountsAndTheAuxGrid) {
    struct row {
        const char *params;
        int level;
    };
    for (const row &r : {row{"4x4de", 0}, row{"6x6deS", 0}, row{"6x6dtS", 1}, row{"5x5dt", 1},
                         row{"3x2de", 0}, row{"5x4dtS", 1}}) {
        for (const char *seed : {"1", "tessivane", "deravuz"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            int result;
            const std::string grid = solved(r.params, desc.c_str(), r.level, &result);
            EXPECT_EQ(result, 1);
            for (size_t i = 0; i < aux.size(); i++)
                EXPECT_EQ(aux[i] == '.' ? (grid[i] == '.' || grid[i] == ' ') : aux[i] == grid[i], true)
                    << i;
            if (r.level > 0) {
                solved(r.params, desc.c_str(), 0, &result);
                EXPECT_NE(result, 1);  // a Tricky game needs the Tricky rules
            }
            if (!std::strchr(r.params, 'S')) continue;
            // No count left can go: without any one of them the solver at
            // the game's level fails or finds another grid.
            for (size_t i = 0; i < desc.size() && desc[i] != 'L' && desc[i] != 'R' &&
                               desc[i] != 'T' && desc[i] != 'B' && desc[i] != '*';
                 i++) {
                if (desc[i] == ',' || desc[i] == '.') continue;
                std::string fewer = desc;
                fewer[i] = '.';
                const std::string other = solved(r.params, fewer.c_str(), r.level, &result);
                EXPECT_TRUE(result != 1 || other != grid) << "count " << i;
            }
        }
    }
}

TEST(DeravuzSolve, SolveMoveFallsBackAndTrustsOnlyAWholeSolution) {
    const char *error = nullptr;
    game g("4x4", GAME);
    const std::string from_aux = g.solve(&error, SOLUTION);
    const std::string from_solver = g.solve(&error);
    EXPECT_EQ(from_aux, from_solver);
    EXPECT_EQ(from_aux.substr(0, 11), "S;.0,0;.0,1");
    // Aux texts that are not a solution of this grid are passed over: too
    // short, a grid breaking the counts, a magnet of two equal ends, a pole
    // on a lone cell.
    std::string turned = SOLUTION;
    std::swap(turned[2], turned[3]);
    std::string half = SOLUTION;
    half[1] = '-';
    for (const std::string &aux : {std::string(".+-"), turned, half}) {
        SCOPED_TRACE(aux);
        EXPECT_EQ(g.solve(&error, aux.c_str()), from_solver);
    }
    game lone("3x3", LONE);
    const std::string lone_move = lone.solve(&error);
    EXPECT_EQ(lone.solve(&error, "+-+-+-+-+"), lone_move);
    EXPECT_EQ(lone.solve(&error, ".-+-+-+-+"), lone_move);

    // A wrong pole: the solver fails from here and solves from the start;
    // the move puts the magnet the right way round.
    game start("4x4", GAME);
    ASSERT_TRUE(g.apply("-1,0;.0,0"));
    char *m = ops.solve_move(start.s, g.s, nullptr, &error);
    const std::string fixed = take_text(m);
    EXPECT_NE(fixed.find("+1,0;"), std::string::npos);
    EXPECT_NE(fixed.find("-1,1;"), std::string::npos);
    EXPECT_EQ(fixed.find(".0,0;"), std::string::npos);  // already so
    ASSERT_TRUE(g.apply(fixed));
    EXPECT_EQ(g.grid(), SOLUTION);
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");

    // A typed game whose counts contradict each other, and one without
    // counts.
    game bad("3x2", "2..,..,...,..,LRTLRB");
    EXPECT_EQ(bad.solve(&error), "(null)");
    EXPECT_STREQ(error, "Puzzle is impossible.");
    game bare("3x2", BARE);
    EXPECT_EQ(bare.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to solve puzzle.");
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(DeravuzInput, ButtonsCycleDominoesAndMarkClues) {
    game g("3x3", LONE);
    // First button: nothing, +, -, nothing; a blank takes no first press.
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_PRIMARY), "+1,0");
    ASSERT_TRUE(g.apply("+1,0"));
    EXPECT_EQ(g.press(2, 0, INPUT_PRESS_PRIMARY), " 2,0");  // the other end, -
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_PRIMARY), "-1,0");
    ASSERT_TRUE(g.apply("-1,0"));
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_PRIMARY), " 1,0");
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_SECONDARY), "(null)");  // a pole
    ASSERT_TRUE(g.apply(" 1,0"));
    // Second button: nothing, blank, "?", nothing; a "?" takes + first.
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_SECONDARY), ".1,0");
    ASSERT_TRUE(g.apply(".1,0"));
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_SECONDARY), "?1,0");
    ASSERT_TRUE(g.apply("?1,0"));
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_PRIMARY), "+1,0");
    EXPECT_EQ(g.press(1, 0, INPUT_PRESS_SECONDARY), " 1,0");
    // The lone cell, the corners and other codes make no move; clues are
    // marked with either button.
    EXPECT_EQ(g.press(0, 0, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(-1, -1, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(3, 3, INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.press(1, -1, INPUT_PRESS_PRIMARY), "D1,-1");
    EXPECT_EQ(g.press(-1, 2, INPUT_PRESS_SECONDARY), "D-1,2");
    EXPECT_EQ(g.press(3, 0, INPUT_PRESS_PRIMARY), "D3,0");
    EXPECT_EQ(g.press(2, 3, INPUT_PRESS_PRIMARY), "D2,3");
    EXPECT_EQ(g.press(4, 0, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(1, 0, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.press(1, 0, '+'), "(null)");
    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(50, 50, INPUT_PRESS_PRIMARY), "(null)");
}

TEST(DeravuzDrawing, PolesMarksAndCluesInError) {
    game g("4x4", GAME);
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 6 * T + 2 * (T / 8));
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // The corner legend (a plus of two bars, a minus of one), 16 cells and
    // the 16 counts.
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 3, 4).size(), 3u);
    EXPECT_EQ(g.texts().size(), 16u);
    g.redraw();
    EXPECT_TRUE(g.calls("fill_rect").empty());  // nothing changed

    // Too many + poles in column 0 (its count is 1), and so too many - (its
    // count is 1 too): both clues are drawn light on dark.
    ASSERT_TRUE(g.apply("+0,0;+0,2"));
    g.redraw();
    const auto dark = calls_of_colour(g, "fill_rect", 2, 4);
    ASSERT_EQ(dark.size(), 2u);
    EXPECT_EQ(dark[0][0], T + T / 8);
    EXPECT_EQ(dark[0][1], T / 8);
    EXPECT_EQ(dark[1][0], T + T / 8);
    EXPECT_EQ(dark[1][1], T / 8 + 5 * T);
    bool light_text = false;
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.args[0] == T + T / 8 + T / 2 && d.args[1] == T / 8 + T / 2)
            light_text = d.args.back() == 1;
    EXPECT_TRUE(light_text);
    EXPECT_TRUE(calls_of_colour(g, "fill_rect", 4, 4).empty());
    // (1, 0) + beside (0, 0) +, and (1, 1) - beside (0, 1) -: two plus
    // signs and two minus signs in grey.
    ASSERT_TRUE(g.apply("+1,0"));
    g.redraw();
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 4, 4).size(), 6u);

    // A "?" mark, and a clue marked done.
    ASSERT_TRUE(g.apply("?2,0;D3,-1"));
    g.redraw();
    bool query = false;
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.text == "?") query = d.args.back() == 10;
    EXPECT_TRUE(query);
    bool done = false;
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.args[0] == 4 * T + T / 8 + T / 2 && d.args[1] == T / 8 + T / 2)
            done = d.args.back() == 6;
    EXPECT_TRUE(done);
}

// ---------------------------------------------------------------------------
// Through the controller

struct DeravuzGame : controller_game {
    void SetUp() override { open(ops, "4x4de", GAME); }
    const deravuz_state *state() const { return ds(controller_current_state(c)); }
    void tap(int x, int y, bool long_tap = false) {
        press_at(tile / 8 + (x + 1) * tile + tile / 2, tile / 8 + (y + 1) * tile + tile / 2, long_tap);
    }
    char cell(int x, int y) const {
        const int i = x + 4 * y, f = state()->flags[i], v = state()->value[i];
        if (!(f & DERAVUZ_PLACED)) return (f & DERAVUZ_NOT_NEUTRAL) ? '?' : ' ';
        return v == DERAVUZ_PLUS ? '+' : v == DERAVUZ_MINUS ? '-' : '.';
    }
};

TEST_F(DeravuzGame, FinishedWithBothButtonsAndTheCluesMarkedDone) {
    // The first button on (1, 0): +, -, nothing, then + for good.
    tap(1, 0);
    EXPECT_EQ(cell(1, 0), '+');
    EXPECT_EQ(cell(1, 1), '-');
    tap(1, 0);
    EXPECT_EQ(cell(1, 0), '-');
    tap(1, 0);
    EXPECT_EQ(cell(1, 0), ' ');
    tap(1, 0);
    // The second button on (0, 0): blank, "?", nothing, then blank.
    tap(0, 0, true);
    EXPECT_EQ(cell(0, 0), '.');
    tap(0, 0, true);
    EXPECT_EQ(cell(0, 0), '?');
    EXPECT_EQ(cell(0, 1), '?');
    tap(0, 0, true);
    EXPECT_EQ(cell(0, 0), ' ');
    tap(0, 0, true);
    // The rest: + ends with the first button, blanks with the second.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            const char want = SOLUTION[x + 4 * y];
            if (cell(x, y) != ' ') continue;
            if (want == '+') tap(x, y);
            if (want == '.') tap(x, y, true);
        }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
    // Every count marked done with one button or the other.
    for (int i = 0; i < 4; i++) {
        tap(i, -1);
        tap(4, i, true);
        tap(i, 4);
        tap(-1, i, true);
    }
    for (int k = 0; k < 16; k++) EXPECT_EQ(state()->done[k], 1) << k;
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
    rec.calls.clear();
    controller_redraw_all(c);
    int grey_counts = 0;
    for (const drawn_call &d : rec.calls)
        if (d.op == "text" && d.text != "?") grey_counts += d.args.back() == 6;
    EXPECT_EQ(grey_counts, 16);
}

TEST_F(DeravuzGame, AWrongPoleMakesTheSolverStartAgainFromTheBeginning) {
    tap(1, 0);
    tap(1, 0);  // (1, 0) -, which the solution has the other way round
    ASSERT_EQ(cell(1, 0), '-');
    ASSERT_EQ(controller_aux(c), nullptr);  // a typed game: the solver answers
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(cell(1, 0), '+');
    EXPECT_EQ(cell(1, 1), '-');
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");
}

}  // namespace
