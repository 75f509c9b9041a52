// The icon set as the front end reads it: every bitmap a well-formed depth-4
// record of its size, the looks of a button told apart, and the puzzle list
// in step with the catalogue, each puzzle with an icon of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frontend/icons/icons.h"
#include "puzzles/catalogue.h"

namespace {

// The icon member holds the address of the icon pointer, not its value, so the bitmap is looked up
// when a test dereferences it and not while this table is initialised.
struct named_icon {
    const char *name;
    const ibitmap *const *icon;
};

// Stringizing the argument keeps the name in a failure message identical to the variable tested.
#define ICON(n) {#n, &n}
const named_icon button_icons[] = {
    ICON(icon_back),         ICON(icon_back_tap),      ICON(icon_home),
    ICON(icon_home_tap),     ICON(icon_menu),          ICON(icon_menu_tap),
    ICON(icon_refresh),      ICON(icon_refresh_tap),   ICON(icon_game),
    ICON(icon_game_tap),     ICON(icon_presets),       ICON(icon_presets_tap),
    ICON(bt_undo),           ICON(bt_undo_disabled),   ICON(bt_redo),
    ICON(bt_redo_disabled),  ICON(bt_swap),            ICON(bt_page),
    ICON(bt_page_select),    ICON(key_clear),          ICON(key_fill),
    ICON(key_arrows),        ICON(key_marks),          ICON(key_pencil),
    ICON(key_pencil_add),    ICON(key_pencil_remove),  ICON(key_circle),
    ICON(key_cross),         ICON(key_shuffle),        ICON(key_lock),
    ICON(key_grid),          ICON(key_up),             ICON(key_left),
    ICON(key_right),         ICON(key_down),           ICON(menu_new),
    ICON(menu_restart),      ICON(menu_solve),         ICON(menu_help),
    ICON(menu_exit),         ICON(menu_reset),         ICON(cfg_yes),
    ICON(cfg_no),            ICON(cfg_decr),           ICON(cfg_decr_tap),
    ICON(cfg_incr),          ICON(cfg_incr_tap),
};
#undef ICON

// Two pixels share a byte, the left one in the high four bits: x = 5 reads the low half of byte 2
// in its row. Nothing checks the range, so x and y must lie inside the bitmap.
int level(const ibitmap *b, int x, int y) {
    const unsigned char byte = b->data[y * b->scanline + x / 2];
    return (x & 1) ? (byte & 0x0f) : (byte >> 4);
}

// Flattens the pixels row by row and leaves out any row padding, so comparing two results compares
// pictures and not storage. The size is not part of the result.
std::vector<int> levels(const ibitmap *b) {
    std::vector<int> v;
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++) v.push_back(level(b, x, y));
    return v;
}

// How much ink: the sum of darkness over the pixels.
long ink(const ibitmap *b) {
    // Level 15 is white and adds nothing; level 0 is black and adds 15.
    long sum = 0;
    for (int l : levels(b)) sum += 15 - l;
    return sum;
}

// ASSERT_NE returns from this helper alone, before the null pointer is read, so a caller's loop
// still goes on to its next icon.
void expect_record(const char *name, const ibitmap *b, int side) {
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->width, side) << name;
    EXPECT_EQ(b->height, side) << name;
    EXPECT_EQ(b->depth, 4) << name;
    // At four bits a pixel a row takes half its width in bytes, 48 for a side of 96, which leaves
    // no room for row padding.
    EXPECT_EQ(b->scanline, side / 2) << name;
    // The platform reads the four fields as 16-bit words.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(ibitmap), 0u) << name;
    const std::vector<int> v = levels(b);
    // A set with a single level means that every pixel has the same shade.
    EXPECT_NE(std::set<int>(v.begin(), v.end()).size(), 1u) << name << " is blank";
}

TEST(Icons, EveryButtonIconIsADepthFourBitmapOfItsSize) {
    for (const named_icon &n : button_icons) expect_record(n.name, *n.icon, 96);
    expect_record("ic_star", ic_star, 48);
}

TEST(Icons, EachLookOfAButtonDiffersFromItsNormalLook) {
    const struct {
        const ibitmap *normal, *other;
    } pairs[] = {
        {icon_back, icon_back_tap},       {icon_home, icon_home_tap},
        {icon_menu, icon_menu_tap},       {icon_refresh, icon_refresh_tap},
        {icon_game, icon_game_tap},       {icon_presets, icon_presets_tap},
        {bt_undo, bt_undo_disabled},      {bt_redo, bt_redo_disabled},
        {bt_page, bt_page_select},        {cfg_no, cfg_yes},
        {cfg_decr, cfg_decr_tap},         {cfg_incr, cfg_incr_tap},
        {bt_undo, bt_redo},               {key_left, key_right},
        {key_up, key_down},               {key_pencil_add, key_pencil_remove},
    };
    // Compares pixel levels, since two separate bitmaps with the same picture would still have
    // different addresses.
    for (const auto &p : pairs) EXPECT_NE(levels(p.normal), levels(p.other));
    // A greyed button has less ink than the live one; a pressed one, more.
    EXPECT_LT(ink(bt_undo_disabled), ink(bt_undo));
    EXPECT_LT(ink(bt_redo_disabled), ink(bt_redo));
    EXPECT_GT(ink(icon_back_tap), ink(icon_back));
    EXPECT_GT(ink(cfg_incr_tap), ink(cfg_incr));
}

TEST(Icons, ThePuzzleListFollowsTheCatalogueInTitleOrder) {
    const int n = puzzle_catalogue_count();
    for (int i = 0; i < n; i++) {
        // A mismatch ends the test here, before the title comparison follows the pointers of this
        // entry.
        ASSERT_EQ(puzzle_list[i].puzzle, puzzle_catalogue[i]) << i;
        if (i > 0) {
            // The strict comparison rejects equal titles as well as wrong order.
            EXPECT_LT(std::strcmp(puzzle_list[i - 1].puzzle->title, puzzle_list[i].puzzle->title), 0);
        }
    }
    // The entry after the last puzzle must be null in both fields; the loop in the next test stops
    // on its null puzzle.
    EXPECT_EQ(puzzle_list[n].puzzle, nullptr);
    EXPECT_EQ(puzzle_list[n].icon, nullptr);
}

TEST(Icons, EveryPuzzleHasAnIconOfItsOwn) {
    // Puzzle icons are compared with one another by their pixels, but with the button icons by
    // address.
    std::set<std::vector<int>> seen;
    std::set<const ibitmap *> buttons;
    for (const named_icon &b : button_icons) buttons.insert(*b.icon);
    for (int i = 0; puzzle_list[i].puzzle; i++) {
        const char *title = puzzle_list[i].puzzle->title;
        expect_record(title, puzzle_list[i].icon, 96);
        EXPECT_EQ(buttons.count(puzzle_list[i].icon), 0u) << title;
        // insert reports false in second when the same pixels are already in the set.
        EXPECT_TRUE(seen.insert(levels(puzzle_list[i].icon)).second) << title << " looks like another";
        // The puzzle fills the icon: ink reaches within a few pixels of two
        // opposite sides.
        int top = 96, bottom = -1, left = 96, right = -1;
        // Finds the bounding box of all pixels that are not white. The starting values are
        // inverted, so an icon without ink keeps top at 96 and bottom at -1 and fails the check
        // below.
        for (int y = 0; y < 96; y++)
            for (int x = 0; x < 96; x++)
                if (level(puzzle_list[i].icon, x, y) != 15) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        // Coordinates run from 0 to 95, so 6 and 89 each allow a gap of six pixels. One direction
        // is enough: ink in rows 4 to 91 passes even if it spans only columns 30 to 60.
        EXPECT_TRUE((top <= 6 && bottom >= 89) || (left <= 6 && right >= 89)) << title;
    }
}

}  // namespace
