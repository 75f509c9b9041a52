#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "puzzles/zuvi.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = zuvi;
const int T = 40;

zuvi_state *zs(puzzle_state *s) { return reinterpret_cast<zuvi_state *>(s); }
const zuvi_state *zs(const puzzle_state *s) { return reinterpret_cast<const zuvi_state *>(s); }

// 3 x 3 with a wall on every inner edge: every cell is a region of its own.
const char ALONE[] = "12,";
// A complete field of it: every arrow leads to the goal in the middle.
const char ALONE_FULL[] = "12,EDWEXWETW";

struct game : played_game {
    game(const char *params, const char *desc) : played_game(zuvi, params, desc, T) {}
    const zuvi_state *st() const { return zs(s); }
    int flags(int x, int y) const { return st()->flags[y * st()->w + x]; }
    int pencil(int x, int y) const { return st()->pencil[y * st()->w + x]; }
    int cx(int x) const { return T / 2 + x * T + T / 2; }
    std::string at(int x, int y, int button, bool alt = false) {
        return input(cx(x), cx(y), button, alt);
    }
    const zuvi_ui *zui() const { return reinterpret_cast<const zuvi_ui *>(ui); }
};

// Cells as letters: 'X' goal, T/D/W/E arrows, '.' empty.
std::string picture(const zuvi_state *s) {
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) {
        const int f = s->flags[i];
        out += (f & ZUVI_GOAL)    ? 'X'
               : (f & ZUVI_NORTH) ? 'T'
               : (f & ZUVI_SOUTH) ? 'D'
               : (f & ZUVI_WEST)  ? 'W'
               : (f & ZUVI_EAST)  ? 'E'
                                  : '.';
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(ZuviParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"5", "5x5dn", "5x5", nullptr},  // the difficulty stays as it was
        {"6x8dt", "6x8dt", "6x8", nullptr},
        {"6x8de", "6x8de", "6x8", nullptr},
        {"6x8dx", "6x8", "6x8", "Unknown difficulty level"},
        {"6x8d", "6x8", "6x8", "Unknown difficulty level"},
        {"2x5", "2x5dn", "2x5", "Width must be at least 3"},
        {"5x2", "5x2dn", "5x2", "Height must be at least 3"},
        {"17x5", "17x5dn", "17x5", "Width must be at most 16"},
        {"5x17", "5x17dn", "5x17", "Height must be at most 16"},
        {"16x16dt", "16x16dt", "16x16", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.brief);
        for (bool full : {false, true}) {
            const char *e = ops.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        ops.params_free(p);
    }
}

TEST(ZuviParams, PresetsAndSettingsForm) {
    const char *titles[] = {"4x4 Easy",     "6x6 Easy",   "6x6 Normal",  "8x8 Normal",
                            "8x8 Tricky",   "10x10 Normal", "10x10 Tricky"};
    const char *texts[] = {"4x4de", "6x6de", "6x6dn", "8x8dn", "8x8dt", "10x10dn", "10x10dt"};
    for (int i = 0; i < 7; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[2].name, "Difficulty");
        EXPECT_EQ(form[2].type, OPT_CHOICE);
        EXPECT_STREQ(form[2].text, ":Easy:Normal:Tricky");
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), texts[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
        safe_free(title);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(7, &title, &p));
    p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "6x6dn");
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(ZuviDesc, Check) {
    const std::string many(100000, '9');
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"3x3", "12,i", nullptr},
        {"3x3", "12;i", nullptr},          // any separator
        {"3x3", "12,aXg", nullptr},
        {"3x3", "12,iTTT", nullptr},       // text after the last cell
        {"3x3", "99999999999999999999,i", nullptr},
        {"3x3", many.c_str(), "Clues contain invalid characters"},
        {"3x3", "", "Region description ends too early"},
        {"3x3", "5", "Region description ends too early"},
        {"3x3", "12", "Clues contain invalid characters"},
        {"3x3", "12,", "Clues contain invalid characters"},
        {"3x3", "12,h", "Clues contain invalid characters"},
        {"3x3", "12,hQ", "Clues contain invalid characters"},
        {"3x3", "12,SSSSSSSSS", nullptr},
        // A letter whose wall falls past the last edge, or a count past it.
        {"3x3", "11a,i", nullptr},
        {"3x3", "5f,i", nullptr},
        {"3x3", "20,i", nullptr},
        // An invalid character in the wall part: the rest is open, and the
        // character stands as the separator.
        {"3x3", "3#i", "Region description contains invalid characters"},
        {"3x3", "3#Q", "Clues contain invalid characters"},
        // Arrows off the grid, repeated in a region, closing a loop; a grid
        // given in full.
        {"3x3", "12,Th", "Puzzle contains errors"},
        {"3x3", "2a8,cTTd", "Puzzle contains errors"},
        {"3x3", "12,EWg", "Puzzle contains errors"},
        {"3x3", ALONE_FULL, "Puzzle contains errors"},
        {"3x3", "12,EDWEXWETa", nullptr},
        // Regions: a goal shares one; one of five cells.
        {"3x3", "a11,Xh", "A goal is not placed in an area of 1 cell"},
        {"3x3", "dd4,i", "A region is too large"},
        {"3x3", "dd4,Xh", "A region is too large"},  // the last such cell decides
        {"3x3", "l,i", "A region is too large"},
        {"2x3", "4,f", "Width must be at least 3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 24));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(ZuviDesc, ReaderWallsRunsAndClues) {
    // 3 x 3: "2a8" walls everything but the edge between (0,1) and (1,1).
    game g("3x3", "2a8,cTad");
    EXPECT_EQ(uf_find(g.st()->regions, 3), uf_find(g.st()->regions, 4));
    EXPECT_EQ(uf_size(g.st()->regions, 3), 2);
    EXPECT_EQ(uf_size(g.st()->regions, 0), 1);
    EXPECT_EQ(g.flags(0, 1), ZUVI_GIVEN | ZUVI_NORTH);
    EXPECT_EQ(picture(g.st()), "...T.....");
    // Thirty empty cells read from "zd".
    game h("6x6", "60,zdXaTaEa");
    EXPECT_EQ(picture(h.st()), std::string(30, '.') + "X.T.E.");
    EXPECT_EQ(h.flags(0, 5), ZUVI_GIVEN | ZUVI_GOAL | ZUVI_TO_GOAL);
    // The wall part as the generator writes it reads back.
    for (const char *size : {"3x3dn", "6x6dt", "9x4de"}) {
        const std::string desc = generate_desc(ops, size, "walls");
        game r(size, desc.c_str());
        for (int i = 0; i < r.st()->w * r.st()->h; i++) {
            const int f = r.st()->flags[i];
            EXPECT_LE(uf_size(r.st()->regions, i), (f & ZUVI_GOAL) ? 1 : 4);
        }
    }
}

// ---------------------------------------------------------------------------
// Moves and the position check

TEST(ZuviMoves, ArrowsPencilMarksAndRefusals) {
    game g("3x3", "12,aXg");
    ASSERT_TRUE(g.play("R0,0,E"));
    EXPECT_EQ(g.flags(0, 0) & ZUVI_ARROWS, ZUVI_EAST);
    ASSERT_TRUE(g.play("R0,0,D"));
    EXPECT_EQ(g.flags(0, 0) & ZUVI_ARROWS, ZUVI_SOUTH);
    ASSERT_TRUE(g.play("R0,0,D"));  // the same arrow again takes it away
    EXPECT_EQ(g.flags(0, 0) & ZUVI_ARROWS, 0);
    ASSERT_TRUE(g.play("P2,2,T"));
    ASSERT_TRUE(g.play("P2,2,W"));
    EXPECT_EQ(g.pencil(2, 2), ZUVI_NORTH | ZUVI_WEST);
    ASSERT_TRUE(g.play("P2,2,T"));
    EXPECT_EQ(g.pencil(2, 2), ZUVI_WEST);
    ASSERT_TRUE(g.play("R2,2,T"));
    ASSERT_TRUE(g.play("R2,2,-"));  // removes the arrow, keeps the marks
    EXPECT_EQ(g.flags(2, 2) & ZUVI_ARROWS, 0);
    EXPECT_EQ(g.pencil(2, 2), ZUVI_WEST);
    ASSERT_TRUE(g.play("R2,2,-"));  // on an empty cell: clears the marks
    EXPECT_EQ(g.pencil(2, 2), 0);
    ASSERT_TRUE(g.play("P2,2,E"));
    ASSERT_TRUE(g.play("P2,2,-"));
    EXPECT_EQ(g.pencil(2, 2), 0);
    // "M" notes all four in every cell without an arrow or a given.
    ASSERT_TRUE(g.play("R0,0,E"));
    ASSERT_TRUE(g.play("M"));
    EXPECT_EQ(g.pencil(0, 0), 0);
    EXPECT_EQ(g.pencil(1, 0), 0);  // the goal
    EXPECT_EQ(g.pencil(2, 2), ZUVI_ARROWS);

    const char *refused[] = {"R1,0,T", "P1,0,T",  "R3,0,T",   "R0,3,T",  "R-1,0,T",
                             "R0,0,X", "R0,0,",   "R0,0",     "R0,0,TT", "R0,0,T ",
                             "Q0,0,T", "",        "R0,0;T",   "R99999999999,0,T",
                             "MM",     "M0",      "R0,0,t",   "P0,0,S"};
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
}

TEST(ZuviMoves, CompletionAndTheSolveMove) {
    game g("3x3", "12,EDWEXWETa");
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("R2,2,W"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    // Every cell leads to the goal.
    for (int i = 0; i < 9; i++) EXPECT_TRUE(g.st()->flags[i] & ZUVI_TO_GOAL) << i;
    ASSERT_TRUE(g.play("R2,2,-"));
    EXPECT_EQ(ops.outcome(g.s), 0);

    // "S": one letter per cell, given cells kept, other letters empty a
    // cell, a short text fills what it covers.
    ASSERT_TRUE(g.play("S--------T"));
    EXPECT_EQ(picture(g.st()), "EDWEXWETT");
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    ASSERT_TRUE(g.play("P2,2,-"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    ASSERT_TRUE(g.play("S........?"));
    EXPECT_EQ(picture(g.st()), "EDWEXWET.");
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("S"));
    ASSERT_TRUE(g.play("SWWWWWWWWWWWWWWWWW"));
    EXPECT_EQ(picture(g.st()), "EDWEXWETW");
}

TEST(ZuviCheck, FlagsEachFault) {
    game g("3x3", "2a8,i");
    puzzle_state *t = ops.state_copy(g.s);
    zuvi_state *s = zs(t);
    // (0,0) off the grid; (1,0) and (2,0) a loop; (0,1) and (1,1) the same
    // way in one region.
    s->flags[0] = ZUVI_NORTH;
    s->flags[1] = ZUVI_EAST;
    s->flags[2] = ZUVI_WEST;
    s->flags[3] = ZUVI_SOUTH;
    s->flags[4] = ZUVI_SOUTH;
    EXPECT_EQ(zuvi_check(s, true, nullptr, nullptr), 2);
    EXPECT_TRUE(s->flags[0] & ZUVI_OFF_GRID);
    EXPECT_TRUE((s->flags[1] | s->flags[2]) & ZUVI_LOOP);
    EXPECT_TRUE(s->flags[3] & ZUVI_REPEATED);
    EXPECT_TRUE(s->flags[4] & ZUVI_REPEATED);
    EXPECT_FALSE(s->flags[5] & ZUVI_CHECKED);
    // The solver stops at once on such a position.
    EXPECT_EQ(zuvi_solve(s, 3), 2);
    // Cleared again, the check flags go too.
    for (int i = 0; i < 9; i++) s->flags[i] = 0;
    EXPECT_EQ(zuvi_check(s, true, nullptr, nullptr), 1);
    for (int i = 0; i < 9; i++) EXPECT_EQ(s->flags[i], 0);
    ops.state_free(t);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(ZuviGenerator, LevelsGoalsAndRegions) {
    struct row {
        const char *params;
        int level;
    };
    const row rows[] = {{"4x4de", 0}, {"6x6dn", 1}, {"8x8dt", 2}, {"3x3dn", 1},
                        {"3x3dt", 2}, {"4x4dt", 2}, {"10x10dn", 1}, {"5x9de", 0}};
    for (const row &r : rows)
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            game g(r.params, desc.c_str());
            const zuvi_state *s = g.st();
            const int n = s->w * s->h;
            int goals = 0;
            for (int i = 0; i < n; i++) {
                if (s->flags[i] & ZUVI_GOAL) {
                    goals++;
                    EXPECT_EQ(uf_size(s->regions, i), 1);
                }
                EXPECT_LE(uf_size(s->regions, i), 4);
            }
            EXPECT_GE(goals, 1);
            EXPECT_LE(goals, std::max(1, n / 25));
            // Exactly the asked level: it finishes, the one below does not.
            for (int level = r.level > 0 ? r.level - 1 : 0; level <= r.level; level++) {
                puzzle_state *t = ops.state_copy(g.s);
                EXPECT_EQ(zuvi_solve(zs(t), level), level == r.level ? 0 : 1) << level;
                ops.state_free(t);
            }
            const char *error = nullptr;
            const std::string move = g.solve(&error);
            ASSERT_TRUE(g.play(move)) << move;
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
}

TEST(ZuviSolver, SolveMoveReportsWhatItCannotFinish) {
    // Several ways to lead to the goal: the rules cannot finish, and the
    // player's arrows stay where they are.
    game g("3x3", "12,dXd");
    ASSERT_TRUE(g.play("R0,0,E"));
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find a solution");
    EXPECT_EQ(g.flags(0, 0) & ZUVI_ARROWS, ZUVI_EAST);
    // A position that the solver finishes (the top middle can only point
    // south) gives one letter per cell, '-' for the goal.
    game h("3x3", "12,EaWEXWETW");
    EXPECT_EQ(h.solve(&error), "SEDWE-WETW");
}

// ---------------------------------------------------------------------------
// Input

TEST(ZuviInput, BrushPlacesOnTheRelease) {
    game g("6x6", "60,zdXaTaEa");
    EXPECT_EQ(g.key('W'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 'W'));
    EXPECT_FALSE(ops.key_lit(g.ui, 'T'));
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(2, 3, INPUT_RELEASE_PRIMARY), "R2,3,W");
    // After a drag the release gives nothing; the next press starts afresh.
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(3, 3, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.at(3, 3, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(3, 3, INPUT_RELEASE_PRIMARY), "R3,3,W");
    // With the swap toggle the press itself places the arrow.
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_PRIMARY, true), "R1,1,W");
    // Given cells take nothing.
    EXPECT_EQ(g.at(0, 5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.at(0, 5, INPUT_RELEASE_PRIMARY), "(null)");
    // A second-button press toggles the brush's pencil mark on an empty cell
    // and leaves an arrow alone.
    EXPECT_EQ(g.at(4, 4, INPUT_PRESS_SECONDARY), "P4,4,W");
    ASSERT_TRUE(g.apply("R4,4,T"));
    EXPECT_EQ(g.at(4, 4, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    // Clear as a brush.
    EXPECT_EQ(g.key(8), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 8));
    EXPECT_EQ(g.at(4, 4, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(4, 4, INPUT_RELEASE_PRIMARY), "R4,4,-");
    // The same key twice lets go of the brush.
    EXPECT_EQ(g.key('T'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('T'), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, 'T'));
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.at(2, 3, INPUT_RELEASE_PRIMARY), "(null)");
}

TEST(ZuviInput, SelectionKeysAndReset) {
    game g("6x6", "60,zdXaTaEa");
    // A cell selected for arrows: the key places and the selection goes.
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_TRUE(g.zui()->selected);
    EXPECT_EQ(g.key('E'), "R2,3,E");
    EXPECT_FALSE(g.zui()->selected);
    // For pencil marks (a second-button press on an empty cell) the
    // selection stays.
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_TRUE(g.zui()->pencil);
    EXPECT_EQ(g.key('E'), "P2,3,E");
    EXPECT_EQ(g.key(8), "P2,3,-");
    EXPECT_TRUE(g.zui()->selected);
    // Pressing the selected cell again lets go of it.
    EXPECT_EQ(g.at(2, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(g.zui()->selected);
    // A second-button press on a cell holding an arrow changes nothing.
    ASSERT_TRUE(g.apply("R1,1,T"));
    EXPECT_EQ(g.at(1, 1, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(g.zui()->selected);
    // '+' notes all marks.
    EXPECT_EQ(g.key('+'), "M");
    // A press half a tile or less from the top-left edge is outside: the
    // interface is reset, brush included.
    EXPECT_EQ(g.at(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('D'), "R3,3,D");
    EXPECT_EQ(g.key('D'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 'D'));
    EXPECT_EQ(g.input(T / 2 - 1, 100, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, 'D'));
    EXPECT_EQ(g.input(T / 2 + 6 * T, 100, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    // Other codes do nothing.
    EXPECT_EQ(g.key('a'), "(null)");
    EXPECT_EQ(g.at(1, 1, INPUT_RELEASE_SECONDARY), "(null)");

    int n = 0;
    key_binding *keys = ops.key_list(g.p, &n);
    ASSERT_EQ(n, 6);
    const char *labels[] = {"North", "South", "West", "East"};
    const int buttons[] = {'T', 'D', 'W', 'E', 8, '+'};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(keys[i].button, buttons[i]);
        if (i < 4) {
            EXPECT_STREQ(keys[i].label, labels[i]);
        } else {
            EXPECT_EQ(keys[i].label, nullptr);
        }
    }
    key_bindings_free(keys, n);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(ZuviDrawing, RegionsArrowsGoalsAndErrors) {
    // 3 x 3: (0,1) and (1,1) share a region.
    game g("3x3", "2a8,aXaTad");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 4 * T);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    const std::vector<std::vector<int>> fills = g.calls("fill_rect");
    EXPECT_EQ(fills[0], (std::vector<int>{T / 2 - 6, T / 2 - 6, 3 * T + 6, 3 * T + 6, 2}));
    // Cell rectangles: inset 3 from a wall on the left and top, 6 short of
    // one on the right and bottom; 1 pixel of grid line inside a region.
    auto rect = [&](int x, int y) {
        for (const std::vector<int> &a : fills)
            if (a[0] / T == x && a[1] / T == y && a != fills[0]) return a;
        return std::vector<int>();
    };
    EXPECT_EQ(rect(0, 1), (std::vector<int>{20 + 3, 60 + 3, T - 4, T - 4 - 6, 0}));
    EXPECT_EQ(rect(1, 1), (std::vector<int>{60, 60 + 3, T - 1 - 6, T - 4 - 6, 0}));
    EXPECT_EQ(g.calls("circle").size(), 1u);
    EXPECT_EQ(g.calls("circle")[0], (std::vector<int>{60 + 20 - 2, 20 + 20 - 2, T / 3, 9, 9}));
    // The given arrow: three thick strokes.
    const size_t strokes = g.calls("polygon").size();
    EXPECT_EQ(strokes, 3u);

    // A player's arrow into the goal colours the cell; an arrow repeating
    // its region's direction is an error.
    ASSERT_TRUE(g.play("R0,0,E"));
    g.redraw();
    EXPECT_EQ(g.calls("fill_rect")[0][4], 8);
    ASSERT_TRUE(g.play("R1,1,T"));
    g.redraw();
    bool error_fill = false;
    for (const std::vector<int> &a : g.calls("fill_rect")) error_fill |= a[4] == 7;
    EXPECT_TRUE(error_fill);
    bool error_arrow = false;
    for (const std::vector<int> &a : g.calls("polygon")) error_arrow |= a.back() == 5;
    EXPECT_TRUE(error_arrow);

    // Selection and pencil marks; nothing else is drawn again.
    EXPECT_EQ(g.at(2, 2, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply("P2,2,T"));
    g.redraw();
    EXPECT_EQ(g.calls("fill_rect").size(), 1u);
    EXPECT_EQ(g.calls("polygon").size(), 1u + 3u);  // the corner and a small arrow
    EXPECT_EQ(g.at(2, 2, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);  // lets go
    g.redraw();
    EXPECT_EQ(g.calls("fill_rect").size(), 1u);
    EXPECT_EQ(g.calls("fill_rect")[0][4], 0);
}

// ---------------------------------------------------------------------------
// Through the controller

struct ZuviPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 0, n = 0;
    std::string answer;  // the solve move's letters, one per cell

    void SetUp() override {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, "6x6dn", "risky path");
        int aw = 600, ah = 600;
        controller_fit_size(c, &aw, &ah, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
        w = state()->w;
        n = w * state()->h;
        const char *error = nullptr;
        answer = take_text(ops.solve_move(controller_current_state(c), controller_current_state(c),
                                          nullptr, &error))
                     .substr(1);
        ASSERT_EQ(answer.size(), static_cast<size_t>(n));
    }
    void TearDown() override { controller_destroy(c); }
    const zuvi_state *state() const { return zs(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    void send(int i, int button, bool alt = false) {
        controller_handle_input(c, px(i % w), px(i / w), button, alt);
    }
    void key(int k) { controller_handle_input(c, 0, 0, k, false); }
    int moves() const { return controller_history_count(c); }
    int arrow(int i) const { return state()->flags[i] & ZUVI_ARROWS; }
    bool open(int i) const { return !(state()->flags[i] & (ZUVI_GIVEN | ZUVI_GOAL)); }
};

TEST_F(ZuviPlayed, BrushSelectionPencilSolveAndSave) {
    int count = moves();
    std::vector<int> cells;
    for (int i = 0; i < n; i++)
        if (open(i)) cells.push_back(i);
    ASSERT_GE(cells.size(), 6u);

    // The brush: choose a direction (its key lights), tap cells.
    const int first = cells[0];
    key(answer[first]);
    EXPECT_TRUE(controller_key_lit(c, answer[first]));
    send(first, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(arrow(first), 0);  // not on the press
    send(first, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(moves(), ++count);
    EXPECT_NE(arrow(first), 0);
    // A drag places nothing.
    send(cells[1], INPUT_PRESS_PRIMARY);
    send(cells[2], INPUT_DRAG_PRIMARY);
    send(cells[2], INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(moves(), count);
    key(answer[first]);  // lets go of the brush
    EXPECT_FALSE(controller_key_lit(c, answer[first]));

    // Pencil marks: '+', then a second-button selection and a key.
    key('+');
    EXPECT_EQ(moves(), ++count);
    EXPECT_EQ(state()->pencil[cells[1]], ZUVI_ARROWS);
    send(cells[1], INPUT_PRESS_SECONDARY);
    send(cells[1], INPUT_RELEASE_SECONDARY);
    key('T');
    key('W');
    count += 2;
    EXPECT_EQ(moves(), count);
    EXPECT_EQ(state()->pencil[cells[1]], ZUVI_SOUTH | ZUVI_EAST);
    send(cells[1], INPUT_PRESS_PRIMARY);  // lets go of the selection
    send(cells[1], INPUT_RELEASE_PRIMARY);

    // Saved mid-game and read back.
    {
        const std::string saved = saved_game_text(c);
        controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
        ASSERT_EQ(load_game_text(d, saved), nullptr);
        const zuvi_state *back = zs(controller_current_state(d));
        EXPECT_EQ(std::vector<int>(back->flags, back->flags + n),
                  std::vector<int>(state()->flags, state()->flags + n));
        EXPECT_EQ(std::vector<int>(back->pencil, back->pencil + n),
                  std::vector<int>(state()->pencil, state()->pencil + n));
        EXPECT_EQ(saved_game_text(d), saved);
        controller_destroy(d);
    }

    // The rest with a selected cell and a key; the last completes.
    for (size_t k = 1; k < cells.size(); k++) {
        EXPECT_EQ(controller_outcome(c), 0);
        send(cells[k], INPUT_PRESS_PRIMARY);
        send(cells[k], INPUT_RELEASE_PRIMARY);
        key(answer[cells[k]]);
        EXPECT_EQ(moves(), ++count);
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));

    // Show solution after a wrong arrow: "Auto-solved." until the next
    // arrow move.
    const int last = cells.back();
    send(last, INPUT_PRESS_PRIMARY);
    send(last, INPUT_RELEASE_PRIMARY);
    key(answer[last]);  // the same arrow again takes it away
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    key('+');  // marks are no arrow move
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    send(last, INPUT_PRESS_PRIMARY);
    send(last, INPUT_RELEASE_PRIMARY);
    key(answer[last]);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    key(INPUT_UNDO);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
}

}  // namespace
