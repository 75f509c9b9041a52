/*
 * Checks the cell trail, which keeps distinct cells in painting order, through adding, removing,
 * clearing and membership queries, then checks what the trail's text returns on release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/puzzle.h"
#include "lib/memory.h"
#include "lib/trail.h"

namespace {

// Copies just the first count entries, so leftovers beyond them cannot affect a comparison.
std::vector<int> order(const cell_trail &t) { return std::vector<int>(t.order, t.order + t.count); }

TEST(Trail, CellsInTheOrderPaintedOnceEach) {
    cell_trail t;
    trail_init(&t, 6);
    EXPECT_TRUE(trail_add(&t, 4));
    EXPECT_TRUE(trail_add(&t, 1));
    EXPECT_FALSE(trail_add(&t, 4));  // painted already
    EXPECT_FALSE(trail_add(&t, 6));  // off the grid
    EXPECT_FALSE(trail_add(&t, -1));
    EXPECT_TRUE(trail_add(&t, 5));
    EXPECT_EQ(order(t), (std::vector<int>{4, 1, 5}));
    EXPECT_TRUE(trail_has(&t, 1));
    EXPECT_FALSE(trail_has(&t, 2));
    EXPECT_FALSE(trail_has(&t, 99));
    // Taking one off keeps the others in order; it can be painted again.
    EXPECT_TRUE(trail_remove(&t, 1));
    EXPECT_FALSE(trail_remove(&t, 1));
    EXPECT_EQ(order(t), (std::vector<int>{4, 5}));
    EXPECT_TRUE(trail_add(&t, 1));
    EXPECT_EQ(order(t), (std::vector<int>{4, 5, 1}));
    trail_clear(&t);
    EXPECT_EQ(t.count, 0);
    // A zero count alone would not prove that membership was cleared too.
    for (int i = 0; i < 6; i++) EXPECT_FALSE(trail_has(&t, i));
    trail_release(&t);

    // A grid of no cells takes nothing.
    trail_init(&t, 0);
    EXPECT_FALSE(trail_add(&t, 0));
    trail_release(&t);
}

TEST(Trail, TheReleaseMovesOnlyWhenThereIsSomethingToMove) {
    // Compared by address, not as text, and not freed, unlike the string returned for "A3;" below.
    EXPECT_EQ(trail_move(""), UI_UPDATE);
    char *m = trail_move("A3;");
    EXPECT_STREQ(m, "A3;");
    safe_free(m);
}

}  // namespace
