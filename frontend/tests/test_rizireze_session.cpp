// RizirEze on the game screen: long taps reach the puzzle as the second
// button, which locks cells, rows and columns.
#include "frontend/tests/session.h"
#include "puzzles/rizireze.h"

namespace {

class RizirEzeSession : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        start();
        pickPuzzle("RizirEze");
    }
    static const rizireze_state *state() {
        return reinterpret_cast<const rizireze_state *>(controller_current_state(gameController));
    }
    static bool locked(int x, int y) {
        const rizireze_state *s = state();
        return (s->grid[y * (s->w + 2) + x] & RIZIREZE_LOCK) != 0;
    }
    // The centre of a cell of the (w + 2) x (h + 2) array.
    static int cellX(int x) { return areaX(x + 1.0); }
    static int cellY(int y) { return areaY(y + 1.0); }
};

TEST_F(RizirEzeSession, LongTapsOnLasersLockARowAndAColumn) {
    ASSERT_EQ(state()->w, 8);
    ASSERT_EQ(state()->h, 8);
    // A long tap on the left-edge laser of row 3 locks the row.
    longTap(cellX(0), cellY(3));
    for (int x = 1; x <= 8; x++) EXPECT_TRUE(locked(x, 3)) << x;
    EXPECT_FALSE(locked(1, 2));
    // One on the bottom-edge laser of column 5 locks the column.
    longTap(cellX(5), cellY(9));
    for (int y = 1; y <= 8; y++) EXPECT_TRUE(locked(5, y)) << y;
    EXPECT_FALSE(locked(4, 1));
    // A tap on a locked cell makes no move; a long tap unlocks it and a tap
    // then marks it.
    const int moves = controller_history_count(gameController);
    tap(cellX(2), cellY(3));
    EXPECT_EQ(controller_history_count(gameController), moves);
    longTap(cellX(2), cellY(3));
    EXPECT_FALSE(locked(2, 3));
    tap(cellX(2), cellY(3));
    EXPECT_EQ(state()->guesses, 1);
    // The same long tap on the row's laser again: more than half of the row
    // is locked, so it is unlocked.
    longTap(cellX(9), cellY(3));
    for (int x = 1; x <= 8; x++) EXPECT_FALSE(locked(x, 3)) << x;
    // And a plain tap on a laser fires it.
    tap(cellX(0), cellY(1));
    EXPECT_NE(state()->lasers[2 * 8 + 8 + 7], RIZIREZE_UNFIRED);
}

}  // namespace
