// Rovuvud on the game screen: the second button comes from the front end's
// held-back press, a long tap or the swap toggle, and every turn is drawn
// at once in its final form.
#include <string>

#include "frontend/tests/session.h"
#include "puzzles/rovuvud.h"

namespace {

class RovuvudSession : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        start();
        pickPuzzle("Rovuvud");
    }
    // Starts the described game and draws the screen, as "New" does.
    void describe(const std::string &params, const std::string &desc) {
        std::string ref = params + ":" + desc;
        option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                                {nullptr, OPT_END, nullptr, 0}};
        ASSERT_EQ(controller_apply_form(gameController, FORM_GAME_REF, items), nullptr);
        gameNewGame();
        gameDraw();
    }
    static const rovuvud_state *state() {
        return reinterpret_cast<const rovuvud_state *>(controller_current_state(gameController));
    }
    static std::string tiles() {
        const rovuvud_state *s = state();
        std::string out;
        for (int i = 0; i < s->w * s->h; i++)
            out += std::to_string(s->tiles[i] / 4) + "uldr"[s->tiles[i] & 3];
        return out;
    }
    // The screen point at the centre of the k x k block at (bx, by).
    static int blockX(int bx, int k) {
        const int ts = controller_tile_size(gameController);
        return game->originX + ts / 2 + bx * ts + k * ts / 2;
    }
    static int blockY(int by, int k) {
        const int ts = controller_tile_size(gameController);
        return game->originY + ts / 2 + by * ts + k * ts / 2;
    }
    static size_t shownPuzzle() { return shownArea(game->originX, game->originY, game->width, game->height); }
};

const char IN_ORDER[] =
    "1u2u3u4u5u6u7u8u9u10u11u12u13u14u15u16u17u18u19u20u21u22u23u24u25u";

TEST_F(RovuvudSession, TapsTurnAnticlockwiseAndLongTapsClockwiseCentreTileIncluded) {
    describe("5x5n3o", IN_ORDER);
    ASSERT_TRUE(game->altButton);
    const size_t ordered = shownPuzzle();

    tap(blockX(1, 3), blockY(1, 3));
    EXPECT_EQ(tiles(),
              "1u2u3u4u5u6u9l14l19l10u11u8l13l18l15u16u7l12l17l20u21u22u23u24u25u");
    EXPECT_EQ(controller_last_status(gameController), std::string("Moves: 1"));
    const size_t turned = shownPuzzle();
    EXPECT_NE(turned, ordered);

    // A long tap sends the second button: a clockwise turn, the centre
    // tile back to pointing up with the rest.
    longTap(blockX(1, 3), blockY(1, 3));
    EXPECT_EQ(tiles(), IN_ORDER);
    EXPECT_EQ(controller_last_status(gameController), std::string("COMPLETED! Moves: 2"));
    // Drawn at once, as it now is: the same picture as before the turns.
    EXPECT_EQ(shownPuzzle(), ordered);

    // With the swap toggle on, a tap is the second button and a long tap
    // the first.
    tapButton(gameButton(game->swapIndex));
    ASSERT_TRUE(game->swapOn);
    tap(blockX(0, 3), blockY(2, 3));
    EXPECT_EQ(tiles().substr(0, 10), "1u2u3u4u5u");
    EXPECT_EQ(state()->tiles[10], 21 * 4 + 3);  // 21 came up from the corner, pointing right
    longTap(blockX(0, 3), blockY(2, 3));
    EXPECT_EQ(tiles(), IN_ORDER);
    EXPECT_EQ(controller_last_status(gameController), std::string("COMPLETED! Moves: 2"));
    EXPECT_EQ(state()->moves, 4);
}

}  // namespace
