#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/mosaic.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"

namespace {

const puzzle_ops &ops = mosaic;
const int T = 32;

std::string check_text(const char *e) { return e ? e : ""; }

struct game : played_game {
    game(const char *params, const char *desc) : played_game(mosaic, params, desc, T) {}
    const mosaic_state *st() const { return reinterpret_cast<const mosaic_state *>(s); }
    // One character per cell: '.' unpainted, '#' black, 'o' white; upper
    // case for a cell whose clue is satisfied ('O' on white, '@' on black),
    // '!' marks an error.
    std::string cells() const {
        std::string out;
        for (int i = 0; i < st()->w * st()->h; i++) {
            const int v = st()->cells[i];
            const int c = v & MOSAIC_COLOUR;
            if (v & MOSAIC_ERROR)
                out += '!';
            else if (v & MOSAIC_SATISFIED)
                out += c == MOSAIC_BLACK ? '@' : 'O';
            else
                out += c == MOSAIC_BLACK ? '#' : c == MOSAIC_WHITE ? 'o' : '.';
        }
        return out;
    }
    // The pixel at the middle of a cell.
    static int px(int c) { return T / 2 + c * T + T / 2; }
};

// ---------------------------------------------------------------------------
// Parameters

TEST(MosaicParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"8x8", "8x8", "8x8", ""},
        {"15x15h0", "15x15h0", "15x15", ""},
        {"15x15h7", "15x15", "15x15", ""},
        {"7", "7x7", "7x7", ""},
        {"9h0", "9x9h0", "9x9", ""},
        {"3x3", "3x3", "3x3", ""},
        {"10x25", "10x25", "10x25", ""},
        {"2x5", "2x5", "2x5", "Minimal size is 3x3"},
        {"5x2", "5x2", "5x2", "Minimal size is 3x3"},
        {"-4x9", "-4x-4", "-4x-4", "Minimal size is 3x3"},
        {"16x16", "16x16", "16x16", "Maximum size is 250 tiles"},
        // The product of these sides is 0 in 32 bits.
        {"65536x65536", "65536x65536", "65536x65536", "Maximum size is 250 tiles"},
        {"2147483647x2147483647", "2147483647x2147483647", "2147483647x2147483647",
         "Maximum size is 250 tiles"},
        {"99999999999x4", "2147483647x4", "2147483647x4", "Maximum size is 250 tiles"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.brief);
        EXPECT_EQ(check_text(ops.params_check(p, true)), r.error);
        EXPECT_EQ(check_text(ops.params_check(p, false)), r.error);
        ops.params_free(p);
    }
    // Without "h" the flag stays as it was.
    puzzle_params *p = parse_params(ops, "6x6h0");
    ops.params_parse(p, "7x7");
    EXPECT_EQ(take_text(ops.params_format(p, true)), "7x7h0");
    ops.params_free(p);
}

TEST(MosaicParams, LongThinGridsThatCannotBeGenerated) {
    struct row {
        const char *text, *error;
    };
    const char *too_thin = "Grid is too long for its width";
    const row rows[] = {
        {"3x45", ""},        {"45x3", ""},        {"3x46", too_thin}, {"46x3", too_thin},
        {"3x83", too_thin},  {"83x3", too_thin},  {"4x45", ""},       {"4x46", too_thin},
        {"4x62", too_thin},  {"62x4", too_thin},  {"5x50", ""},       {"50x5", ""},
        {"6x41", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(check_text(ops.params_check(p, true)), r.error);
        ops.params_free(p);
    }
}

TEST(MosaicParams, PresetsAndSettingsForm) {
    const char *texts[] = {"5x5", "6x6", "8x8", "10x10", "12x12", "15x15h0"};
    for (int i = 0; i < 6; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        const std::string side = std::to_string(i == 5 ? 15 : std::atoi(texts[i]));
        EXPECT_EQ(std::string(title), "Size: " + side + "x" + side);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        safe_free(title);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(6, &title, &p));

    p = parse_params(ops, "9x4h0");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Height");
    EXPECT_STREQ(form[0].text, "4");
    EXPECT_STREQ(form[1].name, "Width");
    EXPECT_STREQ(form[1].text, "9");
    EXPECT_STREQ(form[2].name, "Aggressive generation (longer)");
    EXPECT_FALSE(option_toggle(form[2]));
    EXPECT_EQ(form[3].type, OPT_END);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "9x4h0");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(MosaicDesc, CheckAndRead) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string many(100000, 'z');
    const row rows[] = {
        {"3x3", "2c4d", ""},
        {"3x3", "123456789", ""},
        {"3x3", "i", ""},
        {"3x3", "#?!..,;:/", ""},  // any other character is one cell
        {"3x3", "2c4c", "Desc size mismatch"},
        {"3x3", "2c4e", "Desc size mismatch"},
        {"3x3", "", "Desc size mismatch"},
        {"10x25", many.c_str(), "Desc size mismatch"},
        {"2x3", "f", "Minimal size is 3x3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.params);
        EXPECT_EQ(check_text(ops.desc_check(p, r.desc)), r.error);
        ops.params_free(p);
    }

    game g("3x3", "2c4d");
    EXPECT_EQ(g.st()->clues_left, 2);
    EXPECT_EQ(g.st()->auto_solved, 0);
    const mosaic_clue *c = g.st()->clues->cells;
    EXPECT_EQ(c[0].present, 1);
    EXPECT_EQ(c[0].value, 2);
    EXPECT_EQ(c[4].present, 1);
    EXPECT_EQ(c[4].value, 4);
    for (int i : {1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(c[i].present, 0) << i;
    EXPECT_EQ(g.cells(), ".........");
}

// ---------------------------------------------------------------------------
// Moves and marks

TEST(MosaicMoves, StepsRunsAndRefusals) {
    game g("5x5", "y");  // no clue at all
    ASSERT_TRUE(g.play("t1,1"));
    EXPECT_EQ(g.cells()[6], '#');
    ASSERT_TRUE(g.play("t1,1"));
    EXPECT_EQ(g.cells()[6], 'o');
    ASSERT_TRUE(g.play("t1,1"));
    EXPECT_EQ(g.cells()[6], '.');
    ASSERT_TRUE(g.play("T1,1"));
    EXPECT_EQ(g.cells()[6], 'o');
    ASSERT_TRUE(g.play("T1,1"));
    EXPECT_EQ(g.cells()[6], '#');
    ASSERT_TRUE(g.play("T1,1extra"));
    EXPECT_EQ(g.cells()[6], '.');

    // A run stops short of its second end, and leaves painted cells alone.
    ASSERT_TRUE(g.play("t1,0"));
    ASSERT_TRUE(g.play("d0,0,3,0,2"));
    EXPECT_EQ(g.cells().substr(0, 5), "o#o..");
    ASSERT_TRUE(g.play("e4,4,4,1,1"));  // upward, vertical
    EXPECT_EQ(g.cells()[24], '#');
    EXPECT_EQ(g.cells()[19], '#');
    EXPECT_EQ(g.cells()[14], '#');
    EXPECT_EQ(g.cells()[9], '.');
    // Equal first coordinates and equal second ones: nothing.
    ASSERT_TRUE(g.play("d2,2,2,2,1"));
    EXPECT_EQ(g.cells()[12], '.');
    // Only the part of a run inside the grid is walked, however long.
    ASSERT_TRUE(g.play("d7,2,2,2,1"));
    EXPECT_EQ(g.cells().substr(10, 5), "...##");
    ASSERT_TRUE(g.play("d0,3,2000000000,3,2"));
    EXPECT_EQ(g.cells().substr(15, 5), "oooo#");
    ASSERT_TRUE(g.play("d2000000000,0,0,0,1"));  // the horizontal run of row 0
    EXPECT_EQ(g.cells().substr(0, 5), "o#o##");
    ASSERT_TRUE(g.play("d9,1,9,2000000000,1"));  // a column outside the grid
    ASSERT_TRUE(g.play("d0,9,4,9,1"));           // a row outside the grid

    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"t0,0", true},     {"t4,4", true},     {"t5,0", false},   {"t0,5", false},
        {"t-1,0", false},   {"t0", false},      {"t0,", false},    {"t", false},
        {"t0;0", false},    {"t 0,0", true},    {"t99999999999,0", false},
        {"d0,0,4,0,1", true}, {"e0,0,4,0,2", true}, {"d0,0,4,0,0", false},
        {"d0,0,4,0,3", false}, {"d0,0,4,0,-1", false}, {"d0,0,4,0", false},
        {"d0,0,4,0,", false}, {"d0,-1,4,0,1", false}, {"", true},
        {"x", true},        {"?", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game h("5x5", "y");
        EXPECT_EQ(h.play(r.move), r.applies);
    }
}

TEST(MosaicMoves, MarksFollowTheBlocks) {
    // A 0 in the middle is wrong as soon as a cell of its block is black.
    {
        game g("3x3", "d0d");
        EXPECT_EQ(g.st()->clues_left, 1);
        ASSERT_TRUE(g.play("t0,0"));
        EXPECT_EQ(g.cells(), "#...!....");
        ASSERT_TRUE(g.play("t0,0"));
        ASSERT_TRUE(g.play("d0,0,3,0,2"));
        ASSERT_TRUE(g.play("d0,1,3,1,2"));
        ASSERT_TRUE(g.play("d0,2,3,2,2"));
        EXPECT_EQ(g.cells(), "ooooOoooo");
        EXPECT_EQ(g.st()->clues_left, 0);
        EXPECT_EQ(ops.outcome(g.s), 1);
    }
    // A 4 in a corner (a block of four): wrong once one of them is white,
    // satisfied when all four are black.
    {
        game g("3x3", "4h");
        ASSERT_TRUE(g.play("T1,1"));
        EXPECT_EQ(g.cells(), "!...o....");
        ASSERT_TRUE(g.play("t1,1"));  // white to unpainted
        ASSERT_TRUE(g.play("d0,0,2,0,1"));
        ASSERT_TRUE(g.play("d0,1,2,1,1"));
        EXPECT_EQ(g.cells(), "@#.##....");
        EXPECT_EQ(ops.outcome(g.s), 1);
        // The mark goes with the clue, not with the colour of the cell.
        ASSERT_TRUE(g.play("t1,1"));
        EXPECT_EQ(g.cells(), "!#.#o....");
        EXPECT_EQ(ops.outcome(g.s), 0);
    }
}

TEST(MosaicMoves, SolveMoveTexts) {
    // 5 x 5: 25 cells, four bytes, the last holding one cell.
    const std::string desc = generate_desc(ops, "5x5", "1");
    game g("5x5", desc.c_str());
    const char *error;
    const std::string solve = g.solve(&error);
    ASSERT_EQ(error, nullptr);
    ASSERT_EQ(solve.size(), 9u);
    EXPECT_EQ(solve[0], 's');
    EXPECT_EQ(solve.find_first_not_of("0123456789abcdef", 1), std::string::npos);
    EXPECT_TRUE(solve[8] == '0' && (solve[7] == '0' || solve[7] == '8')) << solve;

    struct row {
        std::string move;
        bool applies;
    };
    const row rows[] = {
        {solve, true},
        {solve + "ffff", true},
        {solve.substr(0, 8), false},  // one digit short
        {solve.substr(0, 7), false},
        {"s", false},
        {solve.substr(0, 8) + "g", false},
        {solve.substr(0, 4) + "AB" + solve.substr(6), true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game h("5x5", desc.c_str());
        EXPECT_EQ(h.play(r.move), r.applies);
    }

    ASSERT_TRUE(g.play(solve));
    EXPECT_EQ(g.st()->auto_solved, 1);
    EXPECT_EQ(g.st()->clues_left, 0);
    EXPECT_EQ(ops.outcome(g.s), 1);
    // Every cell painted and marked satisfied, as the move always made it.
    for (int i = 0; i < 25; i++) EXPECT_TRUE(g.st()->cells[i] & MOSAIC_SATISFIED) << i;
    // The next move is the player's again.
    ASSERT_TRUE(g.play("x"));
    EXPECT_EQ(g.st()->auto_solved, 0);
    EXPECT_EQ(ops.outcome(g.s), 1);

    // A wrong picture is judged like any other: not solved, errors shown.
    game w("5x5", desc.c_str());
    ASSERT_TRUE(w.play("s00000000"));
    EXPECT_GT(w.st()->clues_left, 0);
    EXPECT_EQ(ops.outcome(w.s), 0);
    EXPECT_NE(w.cells().find('!'), std::string::npos);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(MosaicSolve, BoardsTheCluesCannotFinish) {
    struct row {
        const char *params, *desc;
    };
    const row rows[] = {
        {"5x5", "y"},          // no clue at all
        {"3x3", "d1d"},        // one clue, many pictures
        {"3x3", "4h"},         // a corner block only
        {"3x3", "0g0"},        // the 0s leave two corners open
        {"3x3", "0g9"},        // a 9 where only four cells count
        {"3x3", "9h"},         // a clue larger than its block
        {"3x3", "0c9d"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        game g(r.params, r.desc);
        const char *error;
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, "Could not solve this board");
    }
    // Clues that decide every cell.
    game a("3x3", "d9d");
    const char *error;
    EXPECT_EQ(a.solve(&error), "sff80");
    game z("3x3", "a0a0a0a0a");
    EXPECT_EQ(z.solve(&error), "s0000");
    // The aux text is never read.
    EXPECT_EQ(take_text(ops.solve_move(a.s, a.s, "garbage", &error)), "sff80");
}

TEST(MosaicGenerate, DescriptionsAndDeterminism) {
    for (const char *params : {"5x5", "8x8", "12x12", "15x15h0", "3x20", "20x4h0"}) {
        for (const char *seed : {"1", "2", "tessivane"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string d = generate_desc(ops, params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            EXPECT_EQ(d, generate_desc(ops, params, seed));
            game g(params, d.c_str());
            const char *error;
            const std::string solve = g.solve(&error);
            ASSERT_EQ(error, nullptr) << d;
            ASSERT_TRUE(g.play(solve));
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
    }
    // Aggressive generation keeps no more clues than the plain one.
    for (const char *seed : {"1", "2", "3"}) {
        auto clues = [](const std::string &d) {
            int n = 0;
            for (char c : d) n += c >= '0' && c <= '9';
            return n;
        };
        EXPECT_LE(clues(generate_desc(ops, "10x10", seed)),
                  clues(generate_desc(ops, "10x10h0", seed)));
    }
}

// ---------------------------------------------------------------------------
// Interface

TEST(MosaicInterface, TapsAndStrokes) {
    game g("5x5", "y");
    const int x0 = game::px(0), y0 = game::px(0);
    EXPECT_EQ(g.act(x0, y0, INPUT_PRESS_PRIMARY), "t0,0");
    EXPECT_EQ(g.cells()[0], '#');
    EXPECT_EQ(g.act(x0, y0, INPUT_RELEASE_PRIMARY), "(null)");  // nothing to paint
    EXPECT_EQ(g.act(game::px(1), y0, INPUT_PRESS_SECONDARY), "T1,0");
    EXPECT_EQ(g.cells()[1], 'o');

    // A tap on a black cell makes it white; dragging right paints the cells
    // passed over white, each report the cells since the last one.
    EXPECT_EQ(g.act(x0, y0, INPUT_PRESS_PRIMARY), "t0,0");
    EXPECT_EQ(g.cells()[0], 'o');
    EXPECT_EQ(g.act(game::px(1), y0, INPUT_DRAG_PRIMARY), "(null)");  // already white
    EXPECT_EQ(g.act(game::px(3), y0, INPUT_DRAG_PRIMARY), "d3,0,1,0,2");
    EXPECT_EQ(g.cells().substr(0, 5), "oooo.");
    EXPECT_EQ(g.act(game::px(4), y0, INPUT_RELEASE_PRIMARY), "e4,0,3,0,2");
    EXPECT_EQ(g.cells().substr(0, 5), "ooooo");

    // Down a column, then a diagonal step ends the stroke.
    EXPECT_EQ(g.act(game::px(2), game::px(1), INPUT_PRESS_PRIMARY), "t2,1");
    EXPECT_EQ(g.act(game::px(2), game::px(3), INPUT_DRAG_PRIMARY), "d2,3,2,1,1");
    EXPECT_EQ(g.cells().substr(10, 5), "..#..");
    EXPECT_EQ(g.act(game::px(3), game::px(4), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.act(game::px(3), game::px(3), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.act(game::px(4), game::px(3), INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.cells()[18], '.');

    // A stroke that starts by clearing a cell paints nothing.
    EXPECT_EQ(g.act(game::px(2), game::px(2), INPUT_PRESS_SECONDARY), "T2,2");  // black to none
    EXPECT_EQ(g.cells()[12], '.');
    EXPECT_EQ(g.act(game::px(0), game::px(2), INPUT_DRAG_SECONDARY), "(null)");
    EXPECT_EQ(g.cells().substr(10, 5), ".....");

    // Outside the grid: no move, and the stroke ends.
    EXPECT_EQ(g.act(game::px(0), game::px(4), INPUT_PRESS_PRIMARY), "t0,4");
    EXPECT_EQ(g.act(game::px(6), game::px(4), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.act(game::px(2), game::px(4), INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.act(game::px(7), game::px(7), INPUT_PRESS_PRIMARY), "(null)");
    // Up to a tile before the grid still counts as its first column.
    EXPECT_EQ(g.input(1, game::px(2), INPUT_PRESS_PRIMARY), "t0,2");
    EXPECT_EQ(g.input(game::px(2), 1, INPUT_PRESS_PRIMARY), "t2,0");
    EXPECT_EQ(g.input(-20, game::px(2), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(x0, y0, INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.input(x0, y0, 'a'), "(null)");

    // Read back from a saved game, the stroke is forgotten.
    EXPECT_EQ(g.input(x0, y0, INPUT_PRESS_PRIMARY), "t0,0");
    ops.ui_restore(g.ui, "whatever");
    EXPECT_EQ(g.input(game::px(3), y0, INPUT_DRAG_PRIMARY), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(MosaicDrawing, CellsMarksAndStatus) {
    int w, h;
    puzzle_params *p = parse_params(ops, "5x4");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 6 * T);
    EXPECT_EQ(h, 5 * T);
    ops.params_free(p);

    game g("3x3", "0g9");
    g.area(&w, &h);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.calls("mark_dirty").size(), 9u);
    EXPECT_EQ(g.status(), "Clues left: 2");
    std::vector<std::vector<int>> texts;
    for (const drawn_call &c : g.drawn.rec.calls)
        if (c.op == "text") texts.push_back(c.args);
    ASSERT_EQ(texts.size(), 2u);
    // At the middle of the cell's fill, variable-width bold, 3/5 of a tile.
    EXPECT_EQ(texts[0], (std::vector<int>{16 - 1 + 16, 16 - 1 + 16, FONT_VARIABLE_BOLD, 19,
                                          ALIGN_HCENTRE | ALIGN_VCENTRE, 7}));

    // Only what changed is drawn again; a clue's mark counts as a change.
    ASSERT_TRUE(g.play("t1,1"));
    g.redraw();
    // The cell, and both clues, which can no longer be met.
    EXPECT_EQ(g.calls("mark_dirty").size(), 3u);
    // The wrong 0: a ring inside the unpainted cell, in black since the
    // cell is grey itself; on a white cell the ring is grey.
    auto ring = [&](int x, int colour) {
        for (const std::vector<int> &a : g.calls("fill_rect"))
            if (a[0] == 16 + x * T - 1 + 2 && a[2] == 26 && a[4] == colour) return true;
        return false;
    };
    EXPECT_TRUE(ring(0, 1));
    ASSERT_TRUE(g.play("T0,0"));
    g.redraw();
    EXPECT_TRUE(ring(0, 2));
    g.redraw();
    EXPECT_TRUE(g.calls("mark_dirty").empty());
}

TEST(MosaicDrawing, StatusAfterSolving) {
    const std::string desc = generate_desc(ops, "5x5", "1");
    game g("5x5", desc.c_str());
    g.redraw();
    EXPECT_EQ(g.status().substr(0, 12), "Clues left: ");
    const char *error;
    ASSERT_TRUE(g.play(g.solve(&error)));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto solved");
    ASSERT_TRUE(g.play("x"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
}

}  // namespace
