/*
 * Drives a puzzle of numbered tiles whose rows and columns shift round, first straight through its
 * operations table and then through the controller with taps. Game states are compared as
 * comma-separated tile lists, the same form that descriptions take, so one string can start a game
 * and also be the expected result. Move texts such as "R0,1" name a row or column counted from 0
 * and a signed distance, positive meaning right or down. Screen positions come from grid
 * coordinates in which a ring of arrow cells surrounds the tiles, so -1 and the width or height
 * are valid positions. The later tests change one game step by step, so the order of their
 * statements matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/rivodev.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = rivodev;
// Tile size in pixels for the games driven without a controller. It is also the default of at(),
// so presses land in the right cell as long as both use this value.
const int T = 48;

// The cast is valid just for states made by this puzzle's own operations, since the generic
// pointer carries no type to check.
const rivodev_state *rs(const puzzle_state *s) { return reinterpret_cast<const rivodev_state *>(s); }

// Writes the tiles row by row without a trailing comma, so the result can be compared with a
// description or with solved().
std::string tiles_of(const rivodev_state *s) {
    std::string out;
    for (int i = 0; i < s->n; i++) out += (i ? "," : "") + std::to_string(s->tiles[i]);
    return out;
}

// The finished arrangement as text: solved(4) is "1,2,3,4". It is used both as a starting
// description and as an expected tile list.
std::string solved(int n) {
    std::string out;
    for (int i = 1; i <= n; i++) out += (i > 1 ? "," : "") + std::to_string(i);
    return out;
}

// Parity by counting pairs that stand in the wrong order: 2,1,3 has one such pair and is odd,
// 2,3,1 has two and is even. The work grows with the square of the length; the 99x99 grid below
// has 9801 tiles and about 48 million pairs, which still fits an int.
bool even(const std::vector<int> &t) {
    int inversions = 0;
    for (size_t i = 0; i < t.size(); i++)
        for (size_t j = i + 1; j < t.size(); j++) inversions += t[j] < t[i];
    return inversions % 2 == 0;
}

// Reads until decimal_read finds no further number, so malformed text gives a shorter list and no
// error. Callers that depend on the length have to check it.
std::vector<int> numbers(const std::string &desc) {
    std::vector<int> out;
    const char *p = desc.c_str();
    int v;
    while (decimal_read(&p, &v)) {
        out.push_back(v);
        if (*p == ',') p++;
    }
    return out;
}

// The centre of a cell in grid coordinates, the ring included (-1 .. w).
int at(int g, int ts = T) { return (g + 1) * ts + ts / 2; }

// ---------------------------------------------------------------------------
// Parameters

TEST(RivodevParams, ParseFormatAndCheck) {
    // Each row holds the text read, its two formatted forms and the two errors expected, null for
    // none. A lone number gives a square, m0 is dropped when written out, and numbers too large
    // for an int stop at 2147483647, so the range check still rejects them instead of seeing a
    // wrapped value.
    const params_expected rows[] = {
        {"4x4", "4x4", "4x4", nullptr, nullptr},
        {"4x3", "4x3", "4x3", nullptr, nullptr},
        {"5", "5x5", "5x5", nullptr, nullptr},
        {"4x3m1", "4x3m1", "4x3m1", nullptr, nullptr},
        {"4x3m0", "4x3", "4x3", nullptr, nullptr},
        // A negative target makes no shifts and starts in order.
        {"3x3m-5", "3x3m-5", "3x3m-5", nullptr, nullptr},
        {"2x100", "2x100", "2x100", nullptr, nullptr},
        {"100x100m100000000", "100x100m100000000", "100x100m100000000", nullptr, nullptr},
        {"1x4", "1x4", "1x4", "Width and height must both be at least two",
         "Width and height must both be at least two"},
        {"4x1", "4x1", "4x1", "Width and height must both be at least two",
         "Width and height must both be at least two"},
        {"101x3", "101x3", "101x3", "Width and height must both be at most 100",
         "Width and height must both be at most 100"},
        {"3x101", "3x101", "3x101", "Width and height must both be at most 100",
         "Width and height must both be at most 100"},
        {"99999999999x3", "2147483647x3", "2147483647x3", "Width and height must both be at most 100",
         "Width and height must both be at most 100"},
        {"3x3m100000001", "3x3m100000001", "3x3m100000001", "Number of shuffling moves must be at most 100000000",
         "Number of shuffling moves must be at most 100000000"},
        {"3x3m99999999999", "3x3m2147483647", "3x3m2147483647", "Number of shuffling moves must be at most 100000000",
         "Number of shuffling moves must be at most 100000000"},
        {"", "0x0", "0x0", "Width and height must both be at least two",
         "Width and height must both be at least two"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"3x3", "3x3"}, {"4x3", "4x3"}, {"4x4", "4x4"}, {"5x4", "5x4"}, {"5x5", "5x5"}});
}

// ---------------------------------------------------------------------------
// Descriptions and generation

TEST(RivodevDesc, CheckGivesTheFirstFault) {
    struct row {
        const char *size, *desc, *error;
    };
    // Some rows break one rule at a time, and the last has both a bad size and too few numbers to
    // show which is reported: for "101x2" with "1" the size error comes out.
    const row rows[] = {
        {"2x2", "3,1,2,4", nullptr},
        {"2x2", "2,1,3,4", nullptr},  // odd, but read
        {"2x2", "1,2,3", "Not enough numbers in string"},
        {"2x2", "1,2,3,4,", "Excess junk at end of string"},
        {"2x2", "1,2,3,5", "Number out of range"},
        {"2x2", "0,1,2,3", "Number out of range"},
        {"2x2", "1,1,3,4", "Number used twice"},
        {"101x2", "1", "Width and height must both be at most 100"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.size);
        const char *e = ops.desc_check(p, r.desc);
        // Null means the description was accepted. Both sides turn it into an empty string so that
        // a mismatch prints as plain text.
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

// Shifting a line of odd length by one is a cycle of odd length, which is an even permutation.
// With both sides odd no series of shifts can change the parity, so an odd arrangement could not
// be solved. With an even side, as in 4x3, both parities can be reached.
TEST(RivodevDesc, RandomArrangementsAreEvenWhenBothSidesAreOdd) {
    bool odd_seen = false;
    for (int i = 0; i < 60; i++) {
        const std::string seed = std::to_string(i);
        const std::vector<int> t33 = numbers(generate_desc(ops, "3x3", seed.c_str()));
        // An empty list would count as even, so the length is checked first to keep the parity
        // test from passing on a description that did not parse.
        ASSERT_EQ(t33.size(), 9u);
        EXPECT_TRUE(even(t33)) << seed;
        const std::vector<int> t53 = numbers(generate_desc(ops, "5x3", seed.c_str()));
        EXPECT_TRUE(even(t53)) << seed;
        // Once one odd 4x3 arrangement has turned up, the || skips generating more. The check
        // after the loop needs a single one among the 60 seeds.
        odd_seen = odd_seen || !even(numbers(generate_desc(ops, "4x3", seed.c_str())));
    }
    EXPECT_TRUE(odd_seen);
    // The largest grid is a whole arrangement too.
    puzzle_params *p = parse_params(ops, "100x99");
    const std::string big = generate_desc(ops, "100x99", "big");
    EXPECT_EQ(ops.desc_check(p, big.c_str()), nullptr);
    // Both sides are odd again, so the parity rule has to hold at nearly the largest size too.
    EXPECT_TRUE(even(numbers(generate_desc(ops, "99x99", "big"))));
    ops.params_free(p);
    // The same parameters and seed must give the same description, otherwise a game could not be
    // recreated from its seed.
    EXPECT_EQ(generate_desc(ops, "5x4", "same"), generate_desc(ops, "5x4", "same"));
}

TEST(RivodevDesc, MoveTargetsShuffleByExactlyThatManyShifts) {
    // One shift from the order: some single shift puts it back.
    for (const char *size : {"4x3m1", "3x4m1", "2x2m1", "5x5m1"})
        for (int i = 0; i < 10; i++) {
            SCOPED_TRACE(std::string(size) + "#" + std::to_string(i));
            const std::string desc = generate_desc(ops, size, std::to_string(i).c_str());
            puzzle_params *p = parse_params(ops, size);
            EXPECT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
            ops.params_free(p);
            puzzle_game start(ops, size, desc.c_str());
            // A single shift has to leave at least one tile out of place. A shift by a full line
            // length would be caught here.
            EXPECT_NE(tiles_of(rs(start.s)), solved(rs(start.s)->n));
            bool back = false;
            for (int line = 0; line < 5 && !back; line++)
                for (const char *kind : {"R", "C"})
                    for (int d : {-1, 1}) {
                        // Each candidate gets a fresh game because a shift that does not help
                        // would otherwise spoil the start for the next one.
                        puzzle_game g(ops, size, desc.c_str());
                        // The line numbers run to 4 to cover the 5x5 grid. On smaller grids the
                        // surplus ones are refused by play and skipped, for example R2 on 2x2.
                        if (g.play(std::string(kind) + std::to_string(line) + "," + std::to_string(d)))
                            back = back || ops.outcome(g.s) == 1;
                    }
            EXPECT_TRUE(back);
        }
    // Two shifts never undo each other.
    for (int i = 0; i < 40; i++) {
        // On a 2x2 grid a line has two tiles, so shifting it by 1 or by -1 is the same swap.
        // Choosing the same line twice would bring back 1,2,3,4, which makes this size the
        // strictest trial.
        const std::string desc = generate_desc(ops, "2x2m2", std::to_string(i).c_str());
        EXPECT_NE(desc, solved(4)) << i;
    }
    // A negative target: the order itself, not yet completed.
    const std::string desc = generate_desc(ops, "4x3m-3", "1");
    EXPECT_EQ(desc, solved(12));
    played_game g(ops, "4x3m-3", desc.c_str(), T);
    // Tiles that start in order do not count as a win by themselves; the outcome is still 0 before
    // a move has been made.
    EXPECT_EQ(ops.outcome(g.s), 0);
    g.redraw();
    // Any nonzero target seen in these tests is shown as given, a negative one included.
    EXPECT_EQ(g.status(), "Moves: 0 (target -3)");
}

// ---------------------------------------------------------------------------
// Moves

TEST(RivodevMoves, ShiftsWrapAndRefusals) {
    const std::string start = solved(12);  // 4 x 3
    struct row {
        const char *move, *after;  // null: refused
    };
    // The expected lists can be checked by hand: C0,1 takes column 0 from 1,5,9 to 9,1,5.
    // 2147483647 leaves 1 when divided by 3, so that huge upward shift is one step up. 4294967296
    // and 4294967297 would wrap to 0 and 1 in 32 bits and look like good moves, hence the two rows
    // that demand a refusal.
    const row rows[] = {
        {"R0,1", "4,1,2,3,5,6,7,8,9,10,11,12"},
        {"R0,5", "4,1,2,3,5,6,7,8,9,10,11,12"},   // 5 places on a row of 4
        {"R0,-1", "2,3,4,1,5,6,7,8,9,10,11,12"},
        {"R2,+1", "1,2,3,4,5,6,7,8,12,9,10,11"},
        {"R1,-4", "1,2,3,4,5,6,7,8,9,10,11,12"},  // no change, still a move
        {"C0,1", "9,2,3,4,1,6,7,8,5,10,11,12"},
        {"C3,-1", "1,2,3,8,5,6,7,12,9,10,11,4"},
        {"C1,-2147483647", "1,6,3,4,5,10,7,8,9,2,11,12"},  // 2 places down: one up
        {"R1,2junk", "1,2,3,4,7,8,5,6,9,10,11,12"},
        {"R3,1", nullptr},  // only rows 0 .. 2
        {"C4,1", nullptr},  // only columns 0 .. 3
        {"R-1,1", nullptr},
        {"R4294967296,1", nullptr},
        {"R0,4294967297", nullptr},
        {"R0", nullptr},
        {"R0,", nullptr},
        {"S1", nullptr},
        {"", nullptr},
        {"M0,1", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        puzzle_game g(ops, "4x3", start.c_str());
        // play reports whether the move text was accepted. Text after a complete move, as in
        // "R1,2junk", does not prevent that.
        EXPECT_EQ(g.play(r.move), r.after != nullptr);
        EXPECT_EQ(tiles_of(rs(g.s)), r.after ? r.after : start);
        // A shift by a whole line length changes no tile and still adds one to the count, so the
        // counter cannot be deduced from the tiles.
        EXPECT_EQ(rs(g.s)->moves, r.after ? 1 : 0);
    }
}

TEST(RivodevMoves, CompletionAndTheSolveMove) {
    played_game g(ops, "3x2", "2,3,1,4,5,6", T);
    // Row 0 goes from 2,3,1 to 3,1,2 here and to 1,2,3 with the second shift, so completion must
    // appear exactly at move two.
    ASSERT_TRUE(g.apply("R0,-1"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.apply("R0,-1"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 2");
    // Moved on, the order is lost.
    ASSERT_TRUE(g.apply("C1,1"));
    // Column 1 has two cells, so the shift swaps tiles 2 and 5. Before a solve move the win
    // depends on the current order and is withdrawn.
    EXPECT_EQ(ops.outcome(g.s), 0);
    g.redraw();
    EXPECT_EQ(g.status(), "Moves: 3");
    // The solve move puts the tiles in order; from then on the game stays won.
    const char *error = nullptr;
    // solve returns the move text and leaves the tiles alone. The change happens when that text is
    // applied on the next line.
    EXPECT_EQ(g.solve(&error), "S");
    ASSERT_TRUE(g.apply("S"));
    EXPECT_EQ(tiles_of(rs(g.s)), "1,2,3,4,5,6");
    // The count restarts at the solve move instead of going from 3 to 4. The state holds 1 for
    // that move, while the status counts the moves after it and so begins at 0.
    EXPECT_EQ(rs(g.s)->moves, 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Moves since auto-solve: 0");
    ASSERT_TRUE(g.apply("C2,1"));
    ASSERT_TRUE(g.apply("R1,1"));
    // The tiles now read 1,2,6,3,4,5, which is out of order, yet the outcome stays 1 because the
    // game was solved by the solve move.
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Moves since auto-solve: 2");
}

// ---------------------------------------------------------------------------
// Input

TEST(RivodevInput, ArrowsCornersAndTiles) {
    played_game g(ops, "4x3", solved(12).c_str(), T);
    struct row {
        // Grid coordinates, not pixels: for this 4x3 game -1 and 4 are the ring columns, -1 and 3
        // the ring rows.
        int gx, gy, button;
        const char *move;
    };
    // An arrow pushes its line towards its own side with the first button and away from it with
    // the second, a modifier bit on the button making no difference. Presses without an arrow give
    // a plain interface update; releases and drags give no result, written "(null)".
    const row rows[] = {
        {-1, 2, INPUT_PRESS_PRIMARY, "R2,-1"},
        {-1, 2, INPUT_PRESS_SECONDARY, "R2,1"},
        {4, 0, INPUT_PRESS_PRIMARY, "R0,1"},
        {1, -1, INPUT_PRESS_PRIMARY, "C1,-1"},
        {3, 3, INPUT_PRESS_PRIMARY, "C3,1"},
        {3, 3, INPUT_PRESS_SECONDARY | INPUT_MOD_1, "C3,-1"},
        {-1, -1, INPUT_PRESS_PRIMARY, UI_UPDATE_TEXT},  // corners
        {4, 3, INPUT_PRESS_PRIMARY, UI_UPDATE_TEXT},
        {1, 1, INPUT_PRESS_PRIMARY, UI_UPDATE_TEXT},  // a tile
        {5, 1, INPUT_PRESS_PRIMARY, UI_UPDATE_TEXT},  // outside the area
        {-1, 2, INPUT_RELEASE_PRIMARY, "(null)"},
        {-1, 2, INPUT_DRAG_PRIMARY, "(null)"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.gx) + "," + std::to_string(r.gy));
        EXPECT_EQ(g.input(at(r.gx), at(r.gy), r.button), r.move);
    }
    // Anywhere in the ring cell: x 0 .. ts - 1 beside row 2.
    EXPECT_EQ(g.input(0, 3 * T, INPUT_PRESS_PRIMARY), "R2,-1");
    // Row 2 covers y from 144 to 191 at tile size 48. This is the last pixel of its ring cell and
    // the line above is the first.
    EXPECT_EQ(g.input(T - 1, 4 * T - 1, INPUT_PRESS_PRIMARY), "R2,-1");
    // Integer division in C++ rounds towards zero, so -1 / 48 would give 0 and count as the ring
    // column. Pixel -1 has to land outside instead.
    EXPECT_EQ(g.input(-1, 3 * T, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    // This is one above the smallest int. Subtracting as little as 2 from it would overflow, so
    // the conversion to cells must reject or handle it without doing so.
    EXPECT_EQ(g.input(-2147483647, 3 * T, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('x'), "(null)");
}

TEST(RivodevInput, TheCursorWalksRoundTheRingAndShiftsLines) {
    played_game g(ops, "4x3", solved(12).c_str(), T);
    // The live interface state, not a copy. Writing to cx and cy below moves the cursor the game
    // will use for the next key.
    rivodev_ui *ui = reinterpret_cast<rivodev_ui *>(g.ui);
    // Start position, key, and the position expected afterwards, all in grid coordinates with the
    // ring included.
    struct walk {
        int x, y, key, x1, y1;
    };
    // The corners turn the cursor onto the next side.
    const walk walks[] = {
        {-1, 0, INPUT_CURSOR_UP, 0, -1},
        {0, -1, INPUT_CURSOR_LEFT, -1, 0},
        {4, 2, INPUT_CURSOR_DOWN, 3, 3},
        {3, 3, INPUT_CURSOR_RIGHT, 4, 2},
        {3, -1, INPUT_CURSOR_RIGHT, 4, 0},
        {4, 0, INPUT_CURSOR_UP, 3, -1},
        {-1, 2, INPUT_CURSOR_DOWN, 0, 3},
        {0, 3, INPUT_CURSOR_LEFT, -1, 2},
        {0, 0, INPUT_CURSOR_LEFT, -1, 0},
        {1, 1, INPUT_CURSOR_RIGHT, 2, 1},
        {0, 3, INPUT_CURSOR_DOWN, 0, 3},  // clamped at the area's edge
    };
    // A hidden cursor is shown first.
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), UI_UPDATE_TEXT);
    EXPECT_TRUE(ui->visible);
    for (const walk &w : walks) {
        SCOPED_TRACE(std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.key));
        ui->cx = w.x;
        ui->cy = w.y;
        // A clamped step that leaves the cursor where it was still reports an update.
        EXPECT_EQ(g.key(w.key), UI_UPDATE_TEXT);
        EXPECT_EQ(ui->cx, w.x1);
        EXPECT_EQ(ui->cy, w.y1);
    }
    // Select on the ring shifts as a tap there would; inside the grid it
    // chooses a line-shifting mode.
    ui->cx = 4;
    ui->cy = 1;
    EXPECT_EQ(g.key(INPUT_SELECT), "R1,1");
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "R1,-1");
    ui->cx = 3;
    ui->cy = 1;
    EXPECT_EQ(g.key(INPUT_SELECT), UI_UPDATE_TEXT);
    EXPECT_EQ(ui->mode, 1);
    // Mode 1: the line shifts and the cursor goes with its tile, wrapping.
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), "R1,+1");
    EXPECT_EQ(ui->cx, 0);
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), "R1,1");
    EXPECT_EQ(ui->cx, 1);
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), "C1,-1");
    EXPECT_EQ(ui->cy, 0);
    // The cursor is in row 0 and the grid has three rows, so following the tile upwards takes it
    // to row 2.
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), "C1,-1");
    EXPECT_EQ(ui->cy, 2);
    // Mode 2: the cursor stays; the same select again walks once more.
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), UI_UPDATE_TEXT);
    EXPECT_EQ(ui->mode, 2);
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN), "C1,+1");
    EXPECT_EQ(ui->cy, 2);
    // The modifier overrides the fixed cursor of mode 2: row 2 shifts left and the cursor follows
    // its tile from column 1 to column 0.
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT | INPUT_MOD_1), "R2,-1");  // moves it after all
    EXPECT_EQ(ui->cx, 0);
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), UI_UPDATE_TEXT);
    EXPECT_EQ(ui->mode, 0);
    // Walking, the modifier keys shift too; outside the grid they do nothing.
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN | INPUT_MOD_2), "C0,+1");
    EXPECT_EQ(ui->cy, 2);
    ui->cx = -1;
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN | INPUT_MOD_2), "(null)");
    // A tap hides the cursor.
    g.input(at(1), at(1), INPUT_PRESS_PRIMARY);
    EXPECT_FALSE(ui->visible);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(RivodevDrawing, FrameArrowsTilesAndTheCursor) {
    played_game g(ops, "4x3", "2,1,3,4,5,6,7,8,9,10,11,12", T);
    g.redraw();
    // The frame (two polygons), 2 (w + h) arrows, then two triangles per tile.
    EXPECT_EQ(g.calls("polygon").size(), 2u + 14u + 2u * 12u);
    EXPECT_EQ(g.texts().size(), 12u);
    EXPECT_EQ(g.texts()[0], "2");
    EXPECT_EQ(g.status(), "Moves: 0");
    int w, h;
    g.area(&w, &h);
    // Four columns plus one ring cell on each side make 6 tiles across; three rows plus two make 5
    // down.
    EXPECT_EQ(w, 6 * T);
    EXPECT_EQ(h, 5 * T);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");

    // A shift redraws the tiles that changed: row 0's first two.
    ASSERT_TRUE(g.apply("R0,-1"));
    ASSERT_TRUE(g.apply("R0,1"));
    ASSERT_TRUE(g.apply("C0,0"));
    g.redraw();
    // The three moves cancel out. No number is drawn, which shows that a redraw compares the tiles
    // with those last drawn and not with the moves made since.
    EXPECT_EQ(g.texts().size(), 0u);
    ASSERT_TRUE(g.apply("R0,2"));
    g.redraw();
    // Two places along a row of four turn 2,1,3,4 into 3,4,2,1. Each of the four cells differs
    // from what was drawn, so all four numbers appear, from left to right.
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"3", "4", "2", "1"}));

    // The cursor on the ring lights its arrow; inside the grid it darkens
    // the tile's face.
    rivodev_ui *ui = reinterpret_cast<rivodev_ui *>(g.ui);
    // Setting the fields directly avoids the key press that would first reveal the cursor, so the
    // next redraw contains just the cursor's effect.
    ui->visible = true;
    ui->cx = -1;
    ui->cy = 1;
    g.redraw();
    auto polygons = g.calls("polygon");
    ASSERT_EQ(polygons.size(), 1u);
    // The fill colour is the second argument from the end of a recorded polygon call.
    EXPECT_EQ(polygons[0][polygons[0].size() - 2], 2);  // lit fill
    ui->cx = 1;
    ui->cy = 1;
    g.redraw();
    polygons = g.calls("polygon");
    ASSERT_EQ(polygons.size(), 1u + 2u);  // the arrow unlit, the tile under the cursor
    EXPECT_EQ(polygons[0][polygons[0].size() - 2], 3);
    const auto fills = g.calls("fill_rect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].back(), 3);
    // Cell (1, 1) is index 1 * 4 + 1 = 5 in row order and holds tile 6, the one number redrawn.
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"6"}));
}

// ---------------------------------------------------------------------------
// Through the controller

struct Played {
    // Must stay declared before the controller: members are initialised in declaration order, and
    // the controller is given this object's address when it is created.
    recording_drawing rec;
    controller *c;
    int ts = 0;
    Played() : c(controller_create(nullptr, &rivodev, &recording_drawing_ops, &rec)) {}
    ~Played() { controller_destroy(c); }
    // The destructor destroys the controller, so a copy would lead to destroying the same one
    // twice.
    Played(const Played &) = delete;
    Played &operator=(const Played &) = delete;
    // Has to run before tap, because with ts still 0 every cell centre comes out as pixel 0. The
    // sizes go in as the space on offer and are passed by address.
    void fit() {
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        ts = controller_tile_size(c);
        controller_redraw(c);
    }
    const rivodev_state *state() const { return rs(controller_current_state(c)); }
    std::string status() const { return controller_last_status(c); }
    void tap(int gx, int gy, int button = INPUT_PRESS_PRIMARY) {
        controller_handle_input(c, at(gx, ts), at(gy, ts), button, false);
        // Sends the matching release by adding the distance between the press and release codes of
        // the first button. This relies on the other buttons' codes being spaced the same way.
        controller_handle_input(c, at(gx, ts), at(gy, ts), button + INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY,
                                false);
    }
};

TEST(RivodevPlayed, ArrowsOnEverySideTwoShiftsToCompletionThenTheSolveMove) {
    Played g;
    ASSERT_EQ(start_described_game(g.c, "4x3", solved(12)), nullptr);
    g.fit();
    ASSERT_GT(g.ts, 0);
    // Each side's arrows, then the second button the other way; the tile
    // pushed off one end comes back at the other.
    g.tap(-1, 1);
    EXPECT_EQ(tiles_of(g.state()), "1,2,3,4,6,7,8,5,9,10,11,12");
    g.tap(4, 1);
    EXPECT_EQ(tiles_of(g.state()), solved(12));
    // The top arrow moves column 2 up: 3,7,11 becomes 7,11,3. The bottom arrow two lines further
    // on undoes it.
    g.tap(2, -1);
    EXPECT_EQ(tiles_of(g.state()), "1,2,7,4,5,6,11,8,9,10,3,12");
    g.tap(2, 3);
    EXPECT_EQ(tiles_of(g.state()), solved(12));
    g.tap(-1, 0, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(tiles_of(g.state()), "4,1,2,3,5,6,7,8,9,10,11,12");
    // The second button on the bottom arrow pushes column 3 up, and that column is 3,8,12 by now
    // because row 0 has just moved right. It becomes 8,12,3.
    g.tap(3, 3, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(tiles_of(g.state()), "4,1,2,8,5,6,7,12,9,10,11,3");
    EXPECT_EQ(g.status(), "Moves: 6");
    // A corner and a tile make no move.
    g.tap(-1, -1);
    g.tap(1, 1);
    // The starting position counts as an entry, so six moves make seven, and the two taps above
    // have added nothing.
    EXPECT_EQ(controller_history_count(g.c), 7);

    // Two shifts from the order: row 2 right, then column 3 up.
    ASSERT_EQ(start_described_game(g.c, "4x3", "1,2,3,8,5,6,7,11,12,9,10,4"), nullptr);
    g.fit();
    g.tap(3, 3);  // column 3 down
    EXPECT_EQ(g.status(), "Moves: 1");
    g.tap(-1, 2);  // row 2 left
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 2");
    EXPECT_EQ(controller_outcome(g.c), 1);
    g.tap(0, -1);
    EXPECT_EQ(g.status(), "Moves: 3");
    EXPECT_EQ(controller_outcome(g.c), 0);

    ASSERT_EQ(controller_solve(g.c), nullptr);
    EXPECT_EQ(g.status(), "Moves since auto-solve: 0");
    EXPECT_EQ(tiles_of(g.state()), solved(12));
    EXPECT_EQ(controller_outcome(g.c), 1);
    g.tap(4, 0);
    g.tap(1, 3);
    EXPECT_EQ(g.status(), "Moves since auto-solve: 2");
    EXPECT_EQ(controller_outcome(g.c), 1);

    Played d;
    // The loaded game has to reproduce the tiles, the count since the solve move and the won
    // outcome, all from the saved text.
    ASSERT_EQ(load_game_text(d.c, saved_game_text(g.c)), nullptr);
    d.fit();
    EXPECT_EQ(d.status(), "Moves since auto-solve: 2");
    EXPECT_EQ(tiles_of(d.state()), tiles_of(g.state()));
    EXPECT_EQ(controller_outcome(d.c), 1);
    controller_handle_input(d.c, 0, 0, INPUT_UNDO, false);
    controller_handle_input(d.c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(d.status(), "Moves since auto-solve: 0");
    // The third undo goes back past the solve move, so the ordinary count of 3 returns along with
    // the earlier position.
    controller_handle_input(d.c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(d.status(), "Moves: 3");
}

TEST(RivodevPlayed, AMoveTargetShowsInTheStatus) {
    Played g;
    start_seeded_game(g.c, "4x3m1", "1");
    g.fit();
    EXPECT_EQ(g.status(), "Moves: 0 (target 1)");
    EXPECT_EQ(controller_outcome(g.c), 0);
    // The one shift back completes it: try the arrows until one does.
    bool done = false;
    // Tries the 8 column arrows, then the 6 row arrows if needed. The break leaves just the inner
    // loop; the done flag stops the outer one and skips the second search.
    for (int gx = 0; gx < 4 && !done; gx++)
        for (int gy : {-1, 3}) {
            g.tap(gx, gy);
            if (controller_outcome(g.c) == 1) {
                done = true;
                break;
            }
            // A wrong guess is taken back so that each arrow is tried from the starting position
            // and the final count can be 1.
            controller_handle_input(g.c, 0, 0, INPUT_UNDO, false);
        }
    for (int gy = 0; gy < 3 && !done; gy++)
        for (int gx : {-1, 4}) {
            g.tap(gx, gy);
            if (controller_outcome(g.c) == 1) {
                done = true;
                break;
            }
            controller_handle_input(g.c, 0, 0, INPUT_UNDO, false);
        }
    ASSERT_TRUE(done);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 1 (target 1)");
}

}  // namespace
