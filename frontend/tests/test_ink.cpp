// The drawing back end on the headless host: colours, shapes, clipping,
// the status bar and screen snapshots, drawn at the puzzle area's origin.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/game.h"
#include "frontend/ink.h"
#include "platform/host/host.h"

namespace {

// The tests draw through ink_drawing with &g as the screen and read the result back from the
// host's pixels. The global game points at the same g, because calls such as inkColour are given
// no screen.
class InkTest : public ::testing::Test {
protected:
    gameScreen g{};
    // Three red, green, blue triples: colour 0 is white, 1 black and 2 mid grey. colourCount in
    // SetUp has to agree with the number of triples.
    float colours[9] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f};
    // Neither zero nor equal, so drawing that left out the origin or swapped the axes would miss
    // the pixels the tests look at.
    static constexpr int OX = 100, OY = 50;

    void SetUp() override {
        unsetenv("TESSIVANE_SCREEN");
        host_reset();
        g.originX = OX;
        g.originY = OY;
        g.colours = colours;
        g.colourCount = 3;
        // Taken after the reset, so clear_clip has the fresh screen's clip to go back to.
        g.clip = GetClipRect();
        game = &g;
    }
    void TearDown() override {
        // g goes away with the fixture, so the global must not keep pointing at it.
        game = nullptr;
        host_reset();
    }
    // Whether the pixel at puzzle-area coordinates was drawn black.
    static bool black(int x, int y) { return host_drawn_pixel(OX + x, OY + y) == 0; }
    // Counts only pure black pixels, so grey or white ink is not seen. x and y may be negative, to
    // look for ink spilled over the area's top left corner.
    static int blackIn(int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) n += black(i, j);
        return n;
    }
};

TEST_F(InkTest, ColoursComeFromTheTableTruncatedToBytes) {
    EXPECT_EQ(inkColour(0), 0xffffff);
    EXPECT_EQ(inkColour(1), 0);
    // 0.5 * 255 is 127.5, cut to 127 (0x7f); rounding would give 0x80.
    EXPECT_EQ(inkColour(2), 0x7f7f7f);
    // Outside the table: black, nothing read past it.
    EXPECT_EQ(inkColour(3), 0);
    EXPECT_EQ(inkColour(-1), 0);
}

TEST_F(InkTest, RectanglesAreRowsOfLinesAtTheOrigin) {
    ink_drawing.fill_rect(&g, 0, 0, 5, 0, 1);
    EXPECT_EQ(blackIn(-2, -2, 10, 10), 0);
    ink_drawing.fill_rect(&g, 2, 3, 1, 3, 1);
    EXPECT_EQ(blackIn(-2, -2, 10, 10), 3);
    EXPECT_TRUE(black(2, 3) && black(2, 5));
}

TEST_F(InkTest, PolygonsFillFromTheLeftmostToTheRightmostCrossing) {
    // The slanted side runs along x + y = 10, so row 5 is crossed at x = 0 and x = 5, and both
    // ends are filled.
    const int triangle[] = {0, 0, 10, 0, 0, 10};
    ink_drawing.polygon(&g, triangle, 3, 1, 1);
    for (int x = 0; x <= 5; x++) EXPECT_TRUE(black(x, 5)) << x;
    EXPECT_FALSE(black(6, 5));
    EXPECT_FALSE(black(-1, 5));

    // The span starts inside out, so the first crossing sets both ends; later calls only widen it.
    // Here 5 gives 5..5, the vertical edge at 7 makes it 5..7, and row 11 leaves it alone.
    int lo = 32767, hi = -32768;
    polygonEdgeSpan(5, 0, 0, 10, 10, &lo, &hi);
    EXPECT_EQ(lo, 5);
    polygonEdgeSpan(3, 7, 0, 7, 9, &lo, &hi);  // vertical
    polygonEdgeSpan(11, 0, 0, 10, 10, &lo, &hi);  // outside the edge's rows
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 7);
    polygonEdgeSpan(4, 9, 4, -2, 4, &lo, &hi);  // horizontal: both ends
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 9);

    // No points: nothing at all, not even an outline.
    ink_drawing.polygon(&g, triangle, 0, 1, 1);
}

TEST_F(InkTest, ACircleOfRadiusZeroIsItsCentre) {
    ink_drawing.circle(&g, 20, 20, 0, 1, 1);
    EXPECT_EQ(blackIn(15, 15, 11, 11), 1);
    EXPECT_TRUE(black(20, 20));
    // A fill of -1 leaves the inside alone; the four points checked are the centre plus or minus
    // the radius.
    ink_drawing.circle(&g, 40, 40, 5, -1, 1);
    EXPECT_TRUE(black(40, 35) && black(35, 40) && black(45, 40) && black(40, 45));
    EXPECT_FALSE(black(40, 40));  // outline only
}

TEST_F(InkTest, AFilledCircleKeepsItsWholeOutline) {
    // Filled with colour 0 inside an outline of colour 1: (40, 44) is already fill while (40, 45)
    // is still outline.
    ink_drawing.circle(&g, 40, 40, 5, 0, 1);
    EXPECT_TRUE(black(40, 35) && black(35, 40) && black(45, 40) && black(40, 45));
    EXPECT_FALSE(black(40, 40));
    EXPECT_FALSE(black(40, 44));
    EXPECT_EQ(host_drawn_pixel(OX + 40, OY + 40), 255);  // white
}

TEST_F(InkTest, ClipsAreInPuzzleCoordinatesAndUnclipRestoresTheSavedOne) {
    // Read as screen pixels, this clip would not meet the rectangle at (100, 50) at all, and the
    // count would be 0 instead of 16.
    ink_drawing.set_clip(&g, 0, 0, 4, 4);
    ink_drawing.fill_rect(&g, 0, 0, 10, 10, 1);
    EXPECT_EQ(blackIn(-2, -2, 20, 20), 16);
    ink_drawing.clear_clip(&g);
    ink_drawing.fill_rect(&g, 0, 0, 10, 10, 1);
    EXPECT_EQ(blackIn(-2, -2, 20, 20), 100);
}

TEST_F(InkTest, TheStatusBarDrawsOnlyWhereTheLayoutHasOne) {
    g.font = OpenFont("LiberationSans-Bold", 20, 0);
    computeLayout(&g.layout, LAYOUT_ROW);
    inkStatusBar(&g, "COMPLETED!");
    // drawn stays 0 both without a status row and for a null text, so the 1 further down comes
    // from the last call alone.
    EXPECT_EQ(g.drawn, 0);
    computeLayout(&g.layout, LAYOUT_STATUS_ROW);
    inkStatusBar(&g, nullptr);
    EXPECT_EQ(g.drawn, 0);
    inkStatusBar(&g, "COMPLETED!");
    EXPECT_EQ(g.drawn, 1);
    // The bar is placed by the layout in screen pixels, so this reads the host directly instead of
    // through black(), which adds the origin.
    int dark = 0;
    for (int y = g.layout.statusTop; y < g.layout.statusTop + g.layout.statusHeight; y++)
        for (int x = 0; x < ScreenWidth(); x++) dark += host_drawn_pixel(x, y) == 0;
    EXPECT_GT(dark, 0);
    CloseFont(g.font);
}

TEST_F(InkTest, SnapshotsPutBackWhatTheyTook) {
    ink_drawing.fill_rect(&g, 0, 0, 3, 3, 1);
    // Larger than the 3 x 3 square, so a restore brings back 9 black pixels and a white margin.
    screen_snapshot *s = ink_drawing.snapshot_new(&g, 6, 6);
    ink_drawing.snapshot_restore(&g, s, 20, 20);  // nothing taken yet: nothing drawn
    EXPECT_EQ(blackIn(20, 20, 6, 6), 0);
    ink_drawing.snapshot_capture(&g, s, 0, 0);
    ink_drawing.snapshot_capture(&g, s, 0, 0);  // a second capture replaces the first
    ink_drawing.snapshot_restore(&g, s, 20, 20);
    EXPECT_EQ(blackIn(20, 20, 6, 6), 9);
    EXPECT_TRUE(black(20, 20) && black(22, 22));
    ink_drawing.snapshot_free(&g, s);
}

TEST_F(InkTest, TextIsDrawnFromItsAlignmentPoint) {
    ink_drawing.text(&g, 50, 40, FONT_VARIABLE_BOLD, 20, ALIGN_HCENTRE | ALIGN_VCENTRE, 1, "MMMM");
    // Centred on (50, 40): ink on both sides of the point, none far from it.
    EXPECT_GT(blackIn(20, 30, 30, 20), 0);
    EXPECT_GT(blackIn(50, 30, 30, 20), 0);
    // Text of size 20 centred on row 40 should stay clear of rows 0 to 24.
    EXPECT_EQ(blackIn(0, 0, 100, 25), 0);
    // Aligned right, the text ends at x = 200: ink to the left of it, none from that column on.
    ink_drawing.text(&g, 200, 40, FONT_FIXED, 20, ALIGN_HRIGHT, 1, "MMMM");
    EXPECT_GT(blackIn(140, 20, 60, 25), 0);
    EXPECT_EQ(blackIn(200, 0, 60, 80), 0);
}

}  // namespace
