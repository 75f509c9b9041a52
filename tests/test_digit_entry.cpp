#include "lib/digit_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"
#include "tests/puzzle_harness.h"

namespace {

// A 3 x 3 board: (1, 0) holds a 2 typed in, (2, 2) the given 3.
const unsigned char CELLS[9] = {0, 2, 0, 0, 0, 0, 0, 0, 3};
const unsigned char GIVENS[9] = {0, 0, 0, 0, 0, 0, 0, 0, 3};
const digit_entry_board BOARD = {3, CELLS, GIVENS};

struct entry {
    digit_entry_ui *ui;
    entry() : ui(reinterpret_cast<digit_entry_ui *>(digit_entry_ui_create(nullptr))) {}
    ~entry() { safe_free(ui); }
    // Input at cell (x, y), or a key when x is -1.
    std::string at(int x, int y, int button, bool alt = false) {
        char *m = digit_entry_input(ui, BOARD, x, y, button, alt);
        if (m == UI_UPDATE) return "(ui)";
        return take_text(m);
    }
    std::string key(int button) { return at(-1, -1, button); }
};

TEST(DigitEntry, FreshStateHasNoChoiceAndNoHighlight) {
    entry e;
    EXPECT_EQ(e.ui->digit, -1);
    EXPECT_EQ(e.ui->hshow, 0);
    EXPECT_EQ(e.ui->hpencil, 0);
    EXPECT_EQ(e.ui->dragging, 0);
}

TEST(DigitEntry, CellFirstEntry) {
    entry e;
    // A highlight, then a digit fills it and the highlight goes.
    EXPECT_EQ(e.at(0, 1, INPUT_PRESS_PRIMARY), "(ui)");
    EXPECT_EQ(e.at(0, 1, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(e.key('3'), "R0,1,3");
    EXPECT_EQ(e.ui->hshow, 0);
    // A second press on the shown highlight hides it.
    EXPECT_EQ(e.at(0, 1, INPUT_PRESS_PRIMARY), "(ui)");
    EXPECT_EQ(e.at(0, 1, INPUT_PRESS_PRIMARY | INPUT_MOD_1), "(ui)");
    EXPECT_EQ(e.ui->hshow, 0);
    // Pencil highlight on an empty cell: digits toggle marks, clear is "R",
    // and the highlight stays; a filled cell takes no pencil highlight.
    EXPECT_EQ(e.at(2, 0, INPUT_PRESS_SECONDARY), "(ui)");
    EXPECT_EQ(e.key('1'), "P2,0,1");
    EXPECT_EQ(e.key(8), "R2,0,0");
    EXPECT_EQ(e.ui->hshow, 1);
    EXPECT_EQ(e.at(1, 0, INPUT_PRESS_SECONDARY), "(ui)");
    EXPECT_EQ(e.ui->hshow, 0);
    // Digits above the order, and other keys, mean nothing; "+" is "M".
    EXPECT_EQ(e.key('4'), "(null)");
    EXPECT_EQ(e.key('x'), "(null)");
    EXPECT_EQ(e.key('+'), "M");
}

TEST(DigitEntry, GivenCellsTakeNothing) {
    entry e;
    EXPECT_EQ(e.at(2, 2, INPUT_PRESS_PRIMARY), "(ui)");
    EXPECT_EQ(e.ui->hshow, 0);
    EXPECT_EQ(e.at(2, 2, INPUT_PRESS_SECONDARY), "(ui)");
    EXPECT_EQ(e.ui->hshow, 0);
    EXPECT_EQ(e.key('2'), "(ui)");  // the sticky digit 2
    EXPECT_EQ(e.at(2, 2, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(e.at(2, 2, INPUT_PRESS_SECONDARY), "(ui)");
    EXPECT_EQ(e.ui->digit, -1);
}

TEST(DigitEntry, StickyChoiceEntersAtTheRelease) {
    entry e;
    EXPECT_EQ(e.key('2'), "(ui)");
    EXPECT_TRUE(digit_entry_key_lit(e.ui, '2', '0', 0));
    EXPECT_EQ(e.at(0, 0, INPUT_PRESS_PRIMARY), "(ui)");
    EXPECT_EQ(e.at(0, 0, INPUT_RELEASE_PRIMARY), "R0,0,2");
    // With the alternate-button flag, at the press.
    EXPECT_EQ(e.at(1, 1, INPUT_PRESS_PRIMARY, true), "R1,1,2");
    // Dragged between press and release: nothing.
    EXPECT_EQ(e.at(1, 1, INPUT_PRESS_PRIMARY), "(ui)");
    EXPECT_EQ(e.at(1, 2, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(e.at(1, 2, INPUT_RELEASE_PRIMARY), "(null)");
    // The second button pencils it into an empty cell...
    EXPECT_EQ(e.at(0, 2, INPUT_PRESS_SECONDARY), "P0,2,2");
    // ...and on a filled cell drops it.
    EXPECT_EQ(e.at(1, 0, INPUT_PRESS_SECONDARY), "(ui)");
    EXPECT_FALSE(digit_entry_key_lit(e.ui, '2', '0', 0));
    // Its key again drops it; a press outside the grid too.
    EXPECT_EQ(e.key(8), "(ui)");
    EXPECT_TRUE(digit_entry_key_lit(e.ui, 8, '0', 0));
    EXPECT_EQ(e.key(8), "(ui)");
    EXPECT_EQ(e.ui->digit, -1);
    EXPECT_EQ(e.key('1'), "(ui)");
    EXPECT_EQ(e.at(3, 0, INPUT_PRESS_SECONDARY), "(ui)");
    EXPECT_EQ(e.ui->digit, -1);
}

TEST(DigitEntry, KeysLightsAndMoveTexts) {
    int n = 0;
    key_binding *keys = digit_entry_keys('A', 3, &n);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(keys[0].button, 'A');
    EXPECT_EQ(keys[2].button, 'C');
    EXPECT_EQ(keys[2].label, nullptr);
    EXPECT_EQ(keys[3].button, 8);
    EXPECT_EQ(keys[3].label, nullptr);
    EXPECT_EQ(keys[4].button, '+');
    EXPECT_STREQ(keys[4].label, "Add");
    key_bindings_free(keys, n);

    digit_entry_ui ui = {0, 0, 0, 0, 0, -1, 0};
    // Letters counted from 'A', 127 for clear.
    const struct {
        int digit, key;
        bool lit;
    } lights[] = {{-1, '@', false}, {0, 'A', true}, {0, 8, false}, {127, 8, true},
                  {127, 'A' + 127, false}, {2, 'C', true}, {2, 'B', false}};
    for (const auto &l : lights) {
        ui.digit = l.digit;
        EXPECT_EQ(digit_entry_key_lit(&ui, l.key, 'A', 127), l.lit) << l.digit << " " << l.key;
    }

    EXPECT_EQ(take_text(digit_entry_move('R', 3, 12, 0)), "R3,12,0");
    EXPECT_EQ(take_text(digit_entry_move_symbol('P', 0, 1, '-')), "P0,1,-");
}

// The highlight: hx, hy, hpencil, hshow.
std::vector<int> highlight(const digit_entry_ui &u) { return {u.hx, u.hy, u.hpencil, u.hshow}; }

TEST(DigitEntry, HighlightTogglesInItsMode) {
    digit_entry_ui ui = {0, 0, 0, 0, 0, -1, 0};
    digit_entry_highlight(&ui, 2, 1, false);
    EXPECT_EQ(highlight(ui), (std::vector<int>{2, 1, 0, 1}));
    // The other mode on the same cell turns it into a pencil highlight.
    digit_entry_highlight(&ui, 2, 1, true);
    EXPECT_EQ(highlight(ui), (std::vector<int>{2, 1, 1, 1}));
    digit_entry_highlight(&ui, 2, 1, true);
    EXPECT_EQ(ui.hshow, 0);
    // A hidden highlight is shown again where pressed.
    digit_entry_highlight(&ui, 0, 3, true);
    EXPECT_EQ(highlight(ui), (std::vector<int>{0, 3, 1, 1}));
}

TEST(DigitEntry, FilledCellEndsAPencilHighlight) {
    digit_entry_ui ui = {1, 0, 1, 1, 0, -1, 0};
    const unsigned char empty[4] = {0, 0, 0, 0}, filled[4] = {0, 5, 0, 0};
    digit_entry_hide_filled_pencil(&ui, 2, 2, empty);
    EXPECT_EQ(ui.hshow, 1);
    digit_entry_hide_filled_pencil(&ui, 2, 2, filled);
    EXPECT_EQ(ui.hshow, 0);
    // A normal highlight stays; so does one on a cell outside the grid.
    ui = {1, 0, 0, 1, 0, -1, 0};
    digit_entry_hide_filled_pencil(&ui, 2, 2, filled);
    EXPECT_EQ(ui.hshow, 1);
    ui = {5, 0, 1, 1, 0, -1, 0};
    digit_entry_hide_filled_pencil(&ui, 2, 2, filled);
    EXPECT_EQ(ui.hshow, 1);
    // Another value for empty cells.
    const unsigned char letters[4] = {127, 127, 127, 0};
    ui = {0, 0, 1, 1, 0, -1, 0};
    digit_entry_hide_filled_pencil(&ui, 2, 2, letters, 127);
    EXPECT_EQ(ui.hshow, 1);
    ui = {1, 1, 1, 1, 0, -1, 0};
    digit_entry_hide_filled_pencil(&ui, 2, 2, letters, 127);
    EXPECT_EQ(ui.hshow, 0);
}

}  // namespace
