#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/rizireze.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = rizireze;
const int T = 32;

const rizireze_state *zs(const puzzle_state *s) { return reinterpret_cast<const rizireze_state *>(s); }

typedef std::vector<std::pair<int, int>> cells;

// The description of a layout: the width and height bytes, then a column
// and a row (from 0) per ball.
std::string desc_of(int w, int h, const cells &balls) {
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
    for (const auto &b : balls) {
        bytes.push_back(static_cast<unsigned char>(b.first));
        bytes.push_back(static_cast<unsigned char>(b.second));
    }
    bitmap_scramble(bytes.data(), static_cast<int>(bytes.size()) * 8, false);
    return take_text(hex_encode(bytes.data(), static_cast<int>(bytes.size())));
}

int cell_at(const puzzle_state *s, int x, int y) { return zs(s)->grid[y * (zs(s)->w + 2) + x]; }
int laser(const puzzle_state *s, int L) { return zs(s)->lasers[L]; }

// A 5 x 5 game with balls at (1, 1), (3, 1) and (5, 5) of the arena.  Its
// beams are told apart by these lasers: 2 hits the ball below it, 1 has a
// ball diagonally ahead of its entry, 6 leaves by 16 and 7 by 17.  Balls
// at (1, 1), (3, 5) and (5, 5) send every beam the same way.
const cells BALLS = {{0, 0}, {2, 0}, {4, 4}};
const std::string GAME = desc_of(5, 5, BALLS);
const char PARAMS[] = "w5h5m3M3";

// ---------------------------------------------------------------------------
// Parameters and descriptions

TEST(RizirEzeParams, ParseFormatAndCheck) {
    const char *tiny = "Width and height must both be at least two";
    const char *huge = "Widths and heights greater than 16 are not supported";
    const char *many = "Too many balls to fit in grid";
    const char *negative = "Number of balls may not be negative";
    const char *order = "Maximum number of balls may not be less than the minimum";
    const struct {
        const char *text, *full, *error;
    } rows[] = {
        {"", "w8h8m5M5", nullptr},
        {"w2h2m3M3", "w2h2m3M3", nullptr},
        {"w2h2m3M4", "w2h2m3M4", many},
        {"w2h2m4M4", "w2h2m4M4", many},
        {"w16h16m0M0", "w16h16m0M0", nullptr},
        {"h3 w9 x", "w9h3m5M5", nullptr},
        {"w1h5", "w1h5m5M5", tiny},
        {"w5h17", "w5h17m5M5", huge},
        {"w99999999999", "w2147483647h8m5M5", huge},
        {"m-1", "w8h8m-1M5", negative},
        {"m-5M-5", "w8h8m-5M-5", negative},
        {"m6M3", "w8h8m6M3", order},
        {"m3M6", "w8h8m3M6", nullptr},
    };
    for (const auto &r : rows) expect_params(ops, {r.text, r.full, r.full, r.error, r.error});
    expect_presets(ops, {{"5x5, 3 balls", "w5h5m3M3"},
                         {"8x8, 5 balls", "w8h8m5M5"},
                         {"8x8, 3-6 balls", "w8h8m3M6"},
                         {"10x10, 5 balls", "w10h10m5M5"},
                         {"10x10, 4-10 balls", "w10h10m4M10"}});

    // The form raises a maximum below the minimum.
    puzzle_params *p = parse_params(ops, "w6h7m4M4");
    option_item *form = ops.settings_form(p);
    const char *names[] = {"Width", "Height", "Min no. of balls", "Max no. of balls"};
    for (int i = 0; i < 4; i++) EXPECT_STREQ(form[i].name, names[i]);
    EXPECT_EQ(form[4].type, OPT_END);
    safe_free(form[3].text);
    form[3].text = dup_string("2");
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "w6h7m4M4");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
    EXPECT_EQ(ops.behaviour_flags, PF_ALT_BUTTON);
}

TEST(RizirEzeDescriptions, LayoutsAreScrambledAndChecked) {
    const char *length = "Game description is wrong length";
    const char *corrupted = "Game description is corrupted";
    const struct {
        const char *params;
        std::string desc;
        const char *error;
    } rows[] = {
        {"w5h5m3M3", GAME, nullptr},
        {"w8h8m5M5", desc_of(8, 8, {{0, 0}, {7, 7}, {3, 4}, {4, 3}, {0, 7}}), nullptr},
        {"w5h5m2M4", GAME, nullptr},
        {"w5h5m4M5", GAME, length},  // three balls, four at least
        {"w5h5m1M2", GAME, length},
        {"w5h5m3M3", GAME.substr(0, 14), length},
        {"w5h5m3M3", "", length},
        {"w5h5m3M3", "abc", length},
        {"w5h5m3M3", desc_of(5, 6, BALLS), corrupted},
        {"w5h5m3M3", desc_of(4, 5, BALLS), corrupted},
        {"w5h5m3M3", desc_of(5, 5, {{0, 0}, {5, 0}, {4, 4}}), corrupted},
        {"w5h5m3M3", desc_of(5, 5, {{0, 0}, {2, 5}, {4, 4}}), corrupted},
        // One cell twice would leave two balls where the count says three.
        {"w5h5m3M3", desc_of(5, 5, {{0, 0}, {4, 4}, {0, 0}}), corrupted},
        {"w5h5m3M3", "zzzzzzzzzzzzzzzz", corrupted},
        {"w8h8m6M3", desc_of(8, 8, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}),
         "Maximum number of balls may not be less than the minimum"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc.c_str());
        if (r.error)
            EXPECT_STREQ(e, r.error);
        else
            EXPECT_EQ(e, nullptr);
        ops.params_free(p);
    }
    puzzle_game g(ops, PARAMS, GAME.c_str());
    EXPECT_EQ(zs(g.s)->nballs, 3);
    EXPECT_EQ(zs(g.s)->nlasers, 20);
    EXPECT_EQ(cell_at(g.s, 1, 1), RIZIREZE_BALL);
    EXPECT_EQ(cell_at(g.s, 3, 1), RIZIREZE_BALL);
    EXPECT_EQ(cell_at(g.s, 5, 5), RIZIREZE_BALL);
    EXPECT_EQ(cell_at(g.s, 2, 1), 0);
}

TEST(RizirEzeGenerator, BallCountsInRangeOnDistinctCells) {
    const struct {
        const char *params;
        int lo, hi;
    } rows[] = {{"w8h8m5M5", 5, 5}, {"w8h8m3M6", 3, 6}, {"w2h2m3M3", 3, 3}, {"w16h3m0M0", 0, 0},
                {"w3h3m0M8", 0, 8}};
    for (const auto &r : rows) {
        std::set<int> counts;
        for (int seed = 0; seed < 40; seed++) {
            const std::string d = generate_desc(ops, r.params, std::to_string(seed).c_str());
            puzzle_params *p = parse_params(ops, r.params);
            EXPECT_EQ(ops.desc_check(p, d.c_str()), nullptr) << r.params << " " << d;
            ops.params_free(p);
            const int n = static_cast<int>(d.size()) / 4 - 1;
            EXPECT_TRUE(n >= r.lo && n <= r.hi);
            counts.insert(n);
        }
        EXPECT_GE(static_cast<int>(counts.size()), std::min(r.hi - r.lo + 1, 3)) << r.params;
    }
    EXPECT_EQ(generate_desc(ops, "w8h8m5M5", "x").size(), 24u);
}

// ---------------------------------------------------------------------------
// Beams

TEST(RizirEzeBeams, HitsReflectionsAndPairs) {
    puzzle_game g(ops, PARAMS, GAME.c_str());
    const struct {
        int laser, result;
    } rows[] = {
        {2, RIZIREZE_HIT},      // straight onto the ball at (3, 1)
        {1, RIZIREZE_REFLECT},  // (3, 1) diagonally ahead of the entry
        {3, RIZIREZE_REFLECT},
        {0, RIZIREZE_HIT},      // laser 0 enters at the top of column 1
        {19, RIZIREZE_HIT},     // the last enters at the left of row 1
        {6, 16},                // turned by the balls, out on the left edge
        {7, 17},
    };
    int pair = 1;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.laser);
        ASSERT_TRUE(g.play("F" + std::to_string(r.laser)));
        EXPECT_EQ(laser(g.s, r.laser), r.result);
        if (r.result < RIZIREZE_OMITTED) {
            EXPECT_EQ(laser(g.s, r.result), r.laser);
            EXPECT_EQ(cell_at(g.s, 6, r.laser - 4), pair);  // on the right edge
            EXPECT_EQ(cell_at(g.s, 0, 20 - r.result), pair);  // and its exit on the left
            pair++;
        }
    }
    EXPECT_EQ(zs(g.s)->next_pair, 3);
    // Fired lasers, and their exits, cannot be fired again.
    EXPECT_FALSE(g.play("F16"));
    EXPECT_FALSE(g.play("F2"));

    // Balls on both front diagonals turn the beam back where it came from:
    // with balls at (2, 3) and (4, 3), the beam down column 3 comes back.
    puzzle_game k(ops, "w5h5m2M2", desc_of(5, 5, {{1, 2}, {3, 2}}).c_str());
    ASSERT_TRUE(k.play("F2"));
    EXPECT_EQ(laser(k.s, 2), RIZIREZE_REFLECT);
    // A single deflection: the beam down column 1 meets (2, 3) diagonally
    // ahead and turns away, out on the left edge at row 2 (laser 18).
    ASSERT_TRUE(k.play("F0"));
    EXPECT_EQ(laser(k.s, 0), 18);
    EXPECT_EQ(laser(k.s, 18), 0);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RizirEzeMoves, MarksLocksAndRefusedTexts) {
    puzzle_game g(ops, PARAMS, GAME.c_str());
    ASSERT_TRUE(g.play("T2,3"));
    EXPECT_EQ(cell_at(g.s, 2, 3), RIZIREZE_GUESS);
    EXPECT_EQ(zs(g.s)->guesses, 1);
    ASSERT_TRUE(g.play("T2,3"));
    EXPECT_EQ(zs(g.s)->guesses, 0);
    ASSERT_TRUE(g.play("LB1,1"));
    EXPECT_EQ(cell_at(g.s, 1, 1), RIZIREZE_BALL | RIZIREZE_LOCK);
    // A row with at most half its cells locked is locked; then unlocked.
    ASSERT_TRUE(g.play("LR1"));
    for (int x = 1; x <= 5; x++) EXPECT_TRUE(cell_at(g.s, x, 1) & RIZIREZE_LOCK) << x;
    ASSERT_TRUE(g.play("LR1"));
    for (int x = 1; x <= 5; x++) EXPECT_FALSE(cell_at(g.s, x, 1) & RIZIREZE_LOCK) << x;
    ASSERT_TRUE(g.play("LB4,1"));
    ASSERT_TRUE(g.play("LB4,2"));
    ASSERT_TRUE(g.play("LC4"));
    for (int y = 1; y <= 5; y++) EXPECT_TRUE(cell_at(g.s, 4, y) & RIZIREZE_LOCK) << y;
    ASSERT_TRUE(g.play("LB4,1"));
    ASSERT_TRUE(g.play("LB4,2"));
    ASSERT_TRUE(g.play("LC4"));  // three of five locked: more than half
    for (int y = 1; y <= 5; y++) EXPECT_FALSE(cell_at(g.s, 4, y) & RIZIREZE_LOCK) << y;

    const char *refused[] = {
        "", "F20", "F-1", "F", "F1x", "F1,2", "T0,1", "T6,1", "T1,0", "T1,6", "T1", "T1,2,3",
        "T1,2 ", "LB0,0", "LB1", "LC0", "LC6", "LR0", "LR6", "LX1", "R",  // no marks
        "RR", "SS", "F99999999999", "T1,99999999999", "X", "f1",
    };
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "S");
}

TEST(RizirEzeCheck, AContradictionFlagsOneLaserAndTheGameGoesOn) {
    puzzle_game g(ops, PARAMS, GAME.c_str());
    for (const char *m : {"F1", "F2", "F6", "F7", "T2,2", "T4,4", "T5,1"}) ASSERT_TRUE(g.play(m)) << m;
    // Lasers 1, 6 and 7 would behave otherwise with these marks; 2 not.
    puzzle_game h(ops, PARAMS, GAME.c_str());
    for (const char *m : {"F1", "F2", "F6", "F7", "T2,2", "T4,4", "T5,1"}) ASSERT_TRUE(h.play(m));
    ASSERT_TRUE(g.play("R"));
    ASSERT_TRUE(h.play("R"));
    EXPECT_TRUE(zs(g.s)->just_wrong);
    EXPECT_FALSE(zs(g.s)->revealed);
    EXPECT_EQ(ops.outcome(g.s), 0);
    std::vector<int> flagged, again;
    for (int L = 0; L < 20; L++) {
        if (laser(g.s, L) != RIZIREZE_UNFIRED && (laser(g.s, L) & RIZIREZE_WRONG)) flagged.push_back(L);
        if (laser(h.s, L) != RIZIREZE_UNFIRED && (laser(h.s, L) & RIZIREZE_WRONG)) again.push_back(L);
    }
    // The same marks flag the same laser, with its partner for a pair.
    EXPECT_EQ(flagged, again);
    ASSERT_FALSE(flagged.empty());
    const std::vector<std::vector<int>> allowed = {{1}, {6, 16}, {7, 17}};
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), flagged), allowed.end());
    // The next move clears the flags.
    ASSERT_TRUE(g.play("T2,2"));
    EXPECT_FALSE(zs(g.s)->just_wrong);
    for (int L = 0; L < 20; L++)
        if (laser(g.s, L) != RIZIREZE_UNFIRED) {
            EXPECT_FALSE(laser(g.s, L) & RIZIREZE_WRONG) << L;
        }
}

TEST(RizirEzeCheck, AnUnfiredLaserThatTellsTheMarksApartIsFired) {
    puzzle_game g(ops, PARAMS, GAME.c_str());
    for (const char *m : {"T2,2", "T4,4", "T5,1"}) ASSERT_TRUE(g.play(m));
    ASSERT_TRUE(g.play("R"));
    EXPECT_TRUE(zs(g.s)->just_wrong);
    int omitted = 0, fired = 0;
    for (int L = 0; L < 20; L++) {
        if (laser(g.s, L) == RIZIREZE_UNFIRED) continue;
        fired++;
        omitted += (laser(g.s, L) & RIZIREZE_OMITTED) != 0;
    }
    EXPECT_GE(fired, 1);
    EXPECT_EQ(omitted, fired);  // the one fired (and its exit) only
    // The next move keeps the laser fired but drops the flag.
    ASSERT_TRUE(g.play("T2,2"));
    for (int L = 0; L < 20; L++)
        if (laser(g.s, L) != RIZIREZE_UNFIRED) {
            EXPECT_FALSE(laser(g.s, L) & RIZIREZE_OMITTED) << L;
        }
}

TEST(RizirEzeCheck, MarksThatExplainEveryBeamAreRight) {
    puzzle_game g(ops, PARAMS, GAME.c_str());
    for (const char *m : {"F2", "T1,1", "T3,5", "T5,5", "R"}) ASSERT_TRUE(g.play(m)) << m;
    EXPECT_TRUE(zs(g.s)->revealed);
    EXPECT_EQ(zs(g.s)->right, 3);
    EXPECT_EQ(zs(g.s)->wrong, 0);
    EXPECT_EQ(zs(g.s)->missed, 0);
    EXPECT_EQ(ops.outcome(g.s), 1);
    // After the reveal only the solve move applies.
    EXPECT_FALSE(g.play("T1,1"));
    EXPECT_FALSE(g.play("F0"));
    EXPECT_FALSE(g.play("LB1,1"));
    EXPECT_TRUE(g.play("S"));

    // The solve move judges whatever is marked: nothing marked is lost,
    // and wrong marks are counted.
    puzzle_game h(ops, PARAMS, GAME.c_str());
    ASSERT_TRUE(h.play("S"));
    EXPECT_EQ(ops.outcome(h.s), -1);
    EXPECT_EQ(zs(h.s)->missed, 3);
    puzzle_game k(ops, PARAMS, GAME.c_str());
    for (const char *m : {"F2", "T1,1", "T2,2", "S"}) ASSERT_TRUE(k.play(m));
    EXPECT_EQ(zs(k.s)->right, 1);
    EXPECT_EQ(zs(k.s)->wrong, 1);
    EXPECT_EQ(zs(k.s)->missed, 2);
    EXPECT_EQ(ops.outcome(k.s), -1);
    // The player's laser that the marks contradict is flagged; those not
    // fired that would tell the marks apart are filled in as omitted, and
    // the others stay as they were.
    EXPECT_TRUE(laser(k.s, 2) & RIZIREZE_WRONG);
    EXPECT_EQ(laser(k.s, 0), RIZIREZE_UNFIRED);  // the ball at (1, 1) either way
    int omitted = 0;
    for (int L = 0; L < 20; L++)
        omitted += laser(k.s, L) != RIZIREZE_UNFIRED && (laser(k.s, L) & RIZIREZE_OMITTED) != 0;
    EXPECT_GE(omitted, 2);
}

// ---------------------------------------------------------------------------
// Interface texts

TEST(RizirEzeUi, TheErrorCountIsSavedAndOnlyASoundTextRestoresIt) {
    puzzle_game g(ops, PARAMS, GAME.c_str());
    const struct {
        const char *text, *after;
    } rows[] = {
        {"E3", "E3"},  {"E0", "E0"},  {"", "E0"},   {"E", "E0"},           {"E-2", "E0"},
        {"E3x", "E0"}, {"3", "E0"},   {"e3", "E0"}, {"E99999999999", "E0"},
    };
    for (const auto &r : rows) {
        puzzle_ui *ui = ops.ui_create(g.s);
        ops.ui_restore(ui, r.text);
        EXPECT_EQ(take_text(ops.ui_save(ui)), r.after) << r.text;
        ops.ui_free(ui);
    }
}

// ---------------------------------------------------------------------------
// Input and drawing

struct game : played_game {
    game(const char *params, const std::string &desc) : played_game(rizireze, params, desc.c_str(), T) {}
    // The centre of a cell of the (w + 2) x (h + 2) array.
    static int px(int x) { return x * T + T; }
    std::string tap(int x, int y) { return act(px(x), px(y), INPUT_PRESS_PRIMARY); }
    std::string long_tap(int x, int y) { return act(px(x), px(y), INPUT_PRESS_SECONDARY); }
};

TEST(RizirEzeInput, TapsFireMarkAndLock) {
    game g(PARAMS, GAME);
    EXPECT_EQ(g.tap(3, 0), "F2");
    EXPECT_EQ(g.tap(3, 0), UI_UPDATE_TEXT);  // already fired
    EXPECT_EQ(g.tap(2, 3), "T2,3");
    EXPECT_EQ(g.long_tap(2, 4), "LB2,4");
    EXPECT_EQ(g.tap(2, 4), "(null)");        // locked
    EXPECT_EQ(g.long_tap(0, 3), "LR3");      // left edge: the row
    EXPECT_EQ(g.long_tap(6, 2), "LR2");
    EXPECT_EQ(g.long_tap(4, 6), "LC4");      // bottom edge: the column
    EXPECT_EQ(g.long_tap(4, 0), "LC4");
    EXPECT_EQ(g.tap(0, 0), "(null)");        // no button with one mark
    EXPECT_EQ(g.tap(6, 6), "(null)");
    EXPECT_EQ(g.tap(6, 0), "(null)");
    EXPECT_EQ(g.tap(7, 3), "(null)");        // outside
    EXPECT_EQ(g.input(-T / 2 - T - 1, g.px(3), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(3), g.px(3), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(3), g.px(3), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    g.tap(1, 1);
    g.tap(5, 5);
    EXPECT_EQ(g.tap(0, 0), "R");

    // The cursor keys walk the array but stop short of corners, except the
    // button's while it is offered; select acts at the cursor.
    EXPECT_EQ(g.key(INPUT_SELECT), UI_UPDATE_TEXT);  // shows the cursor at (1, 1)
    EXPECT_EQ(g.key(INPUT_SELECT), "T1,1");
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(INPUT_SELECT), "F0");
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT), "(null)");  // a corner without the button
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "LC1");
}

TEST(RizirEzeDrawing, StatusTextsFollowTheMarksAndTheChecks) {
    game g("w5h5m2M3", GAME);
    const struct {
        const char *move, *status;
    } steps[] = {
        {nullptr, "Balls marked: 0 / 2-3."},
        {"T1,1", "Balls marked: 1 / 2-3."},
        {"T2,2", "Click button to verify guesses."},
        {"T3,3", "Click button to verify guesses."},
        {"T4,4", "1 too many balls marked."},
        {"T4,4", "Click button to verify guesses."},
        {"R", "Wrong! Guess again. (1 error)"},
        {"T3,3", "Click button to verify guesses. (1 error)"},
        {"R", "Wrong! Guess again. (2 errors)"},
        {"S", "1 wrong and 2 missed balls. (2 errors)"},
    };
    for (const auto &st : steps) {
        // The check through the button, as the player asks for it: only
        // that counts as an error.
        if (st.move && std::string(st.move) == "R") {
            ASSERT_EQ(g.tap(0, 0), "R");
        } else if (st.move) {
            ASSERT_TRUE(g.apply(st.move)) << st.move;
        }
        g.redraw();
        EXPECT_EQ(g.status(), st.status) << (st.move ? st.move : "");
    }
    game k(PARAMS, GAME);
    for (const char *m : {"T1,1", "T1,2", "T1,3", "T1,4"}) k.apply(m);
    k.redraw();
    EXPECT_EQ(k.status(), "1 too many balls marked.");
    k.apply("T1,2");
    k.apply("T1,3");
    k.redraw();
    EXPECT_EQ(k.status(), "Balls marked: 2 / 3");
    for (const char *m : {"T1,4", "T3,5", "T5,5", "R"}) k.apply(m);
    k.redraw();
    EXPECT_EQ(k.status(), "CORRECT!");
}

TEST(RizirEzeDrawing, LabelsLocksRingsAndTheReveal) {
    game g(PARAMS, GAME);
    g.redraw();
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 8 * T);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.calls("line").size(), 12u);
    EXPECT_TRUE(g.texts().empty());
    for (const char *m : {"F2", "F1", "F6", "LB2,3", "T2,2", "T4,4", "T5,1"}) ASSERT_TRUE(g.apply(m));
    g.redraw();
    std::vector<std::string> labels = g.texts();
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "1", "H", "R"}));
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 2, 4).size(), 1u);  // the locked cell
    // The button: the marks are in range.
    const int r = (T - 1) / 2;
    EXPECT_EQ(calls_of_colour(g, "circle", 9, 3).size(), 1u);

    // A failed check rings the flagged laser(s) in grey.
    ASSERT_TRUE(g.apply("R"));
    g.redraw();
    int rings = 0;
    for (const auto &c : calls_of_colour(g, "circle", 8, 3)) rings += c[2] == 3 * T / 8;
    EXPECT_GE(rings, 1);
    EXPECT_TRUE(calls_of_colour(g, "circle", 9, 3).empty());

    // The reveal: marks without a ball crossed in grey, unmarked balls grey.
    ASSERT_TRUE(g.apply("S"));
    g.redraw();
    int crosses = 0;
    for (const auto &c : g.calls("polygon")) crosses += c.back() == 8;
    EXPECT_EQ(crosses, 2 * 3);  // three marks, none on a ball
    int grey_balls = 0;
    for (const auto &c : calls_of_colour(g, "circle", 8, 3)) grey_balls += c[2] == r - 1;
    EXPECT_EQ(grey_balls, 3);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");

    int n;
    float *colours = ops.colour_table(nullptr, &n);
    ASSERT_EQ(n, 11);
    const float grey[11] = {1, 0.5f, 0.75f, 0, 1, 1, 0.25f, 0, 0.5f, 0.75f, 0.5f};
    for (int i = 0; i < 33; i++) EXPECT_FLOAT_EQ(colours[i], grey[i / 3]) << i;
    safe_free(colours);
}

// ---------------------------------------------------------------------------
// Through the controller

struct RizirEzeGame : controller_game {
    const puzzle_state *state() const { return controller_current_state(c); }
    int px(int x) const { return x * tile + tile; }
    void tap(int x, int y) { press_at(px(x), px(y), false); }
};

TEST_F(RizirEzeGame, FireCheckWrongSaveAndCheckRight) {
    open(ops, PARAMS, GAME.c_str());
    tap(3, 0);  // laser 2: a hit
    tap(2, 0);  // laser 1: a reflection
    tap(6, 2);  // laser 6: a pair with 16
    EXPECT_EQ(laser(state(), 2), RIZIREZE_HIT);
    EXPECT_EQ(laser(state(), 1), RIZIREZE_REFLECT);
    EXPECT_EQ(laser(state(), 6), 16);
    EXPECT_EQ(cell_at(state(), 6, 2), 1);
    EXPECT_EQ(cell_at(state(), 0, 4), 1);  // laser 16 at the left of row 4
    tap(2, 2);
    tap(4, 4);
    tap(5, 1);
    EXPECT_STREQ(controller_last_status(c), "Click button to verify guesses.");
    tap(0, 0);
    EXPECT_STREQ(controller_last_status(c), "Wrong! Guess again. (1 error)");
    EXPECT_EQ(controller_outcome(c), 0);
    int flagged = 0;
    for (int L = 0; L < 20; L++)
        if (laser(state(), L) != RIZIREZE_UNFIRED) flagged += (laser(state(), L) & RIZIREZE_WRONG) != 0;
    EXPECT_TRUE(flagged == 1 || flagged == 2) << flagged;

    // Saved and loaded, the error still counts.
    const std::string text = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, text), nullptr);
    std::swap(c, d);
    controller_destroy(d);
    fit();
    EXPECT_STREQ(controller_last_status(c), "Wrong! Guess again. (1 error)");
    // Marks that differ from the balls but explain every beam.
    tap(2, 2);
    EXPECT_STREQ(controller_last_status(c), "Balls marked: 2 / 3 (1 error)");
    tap(4, 4);
    tap(5, 1);
    tap(1, 1);
    tap(3, 5);
    tap(5, 5);
    tap(0, 0);
    EXPECT_STREQ(controller_last_status(c), "CORRECT! (1 error)");
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_TRUE(zs(state())->revealed);
    EXPECT_EQ(cell_at(state(), 3, 5) & RIZIREZE_BALL, RIZIREZE_BALL);
}

}  // namespace
