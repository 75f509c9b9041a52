// The host's screen: its size, greys, drawing primitives, clipping, bitmaps
// and the e-ink update emulation.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/tests/host_fixture.h"

using Screen = HostTest;

TEST_F(Screen, SizeComesFromTheEnvironmentOrTheDefault) {
    // Anything other than two plain numbers in range, with a single x between them, falls back to
    // 758x1024 as a whole: "600x" does not keep its valid width. The panel height follows the
    // screen height, 30 at 800 and 38 at 1024.
    struct {
        const char *env;
        int w, h, panel;
    } cases[] = {
        {"600x800", 600, 800, 30},  {"1072x1448", 1072, 1448, 54}, {"", 758, 1024, 38},
        {"600x", 758, 1024, 38},    {"x800", 758, 1024, 38},       {"0x0", 758, 1024, 38},
        {"50x50", 758, 1024, 38},   {"99999x800", 758, 1024, 38},  {"600x800x2", 758, 1024, 38},
        {"-600x800", 758, 1024, 38}, {"600 x 800", 758, 1024, 38}, {"abc", 758, 1024, 38},
    };
    for (const auto &c : cases) {
        // The size is taken from the environment at a reset, so the variable must be set first.
        setenv("TESSIVANE_SCREEN", c.env, 1);
        host_reset();
        EXPECT_EQ(ScreenWidth(), c.w) << c.env;
        EXPECT_EQ(ScreenHeight(), c.h) << c.env;
        EXPECT_EQ(PanelHeight(), c.panel) << c.env;
        // The last column and row belong to the screen and start white. One column further there
        // is no pixel, which is reported as -1.
        EXPECT_EQ(host_shown_pixel(c.w - 1, c.h - 1), 255);
        EXPECT_EQ(host_shown_pixel(c.w, 0), -1);
    }
    // The last case left the default screen in place, so showing the panel again must give 38.
    SetPanelType(PANEL_HIDDEN);
    EXPECT_EQ(PanelHeight(), 0);
    SetPanelType(PANEL_SHOWN);
    EXPECT_EQ(PanelHeight(), 38);
}

TEST_F(Screen, ColoursBecomeSixteenGreys) {
    EXPECT_EQ(host_grey(0x000000), 0);
    EXPECT_EQ(host_grey(0xffffff), 255);
    // The sixteen levels are the multiples of 17, and a colour goes to the nearest one: 128 / 17
    // is about 7.53, giving 8 * 17 = 136, while 127 / 17 is about 7.47, giving 7 * 17 = 119.
    EXPECT_EQ(host_grey(0x808080), 136);
    EXPECT_EQ(host_grey(0x7f7f7f), 119);
    EXPECT_EQ(host_grey(0xff0000), 68);   // red is dark on a grey panel
    EXPECT_EQ(host_grey(0x00ff00), 153);  // green is light
    EXPECT_EQ(host_grey(0x1ffffff), 255);  // bits above the colour are ignored
    // The step moves red, green and blue by different amounts, so some 250 samples cover many
    // mixed colours without trying all 16 million.
    for (int c = 0; c <= 0xffffff; c += 0x010305) EXPECT_EQ(host_grey(c) % 17, 0) << c;
}

TEST_F(Screen, FillOutlineAndInvertTouchExactlyTheirPixels) {
    FillArea(10, 10, 3, 2, 0);
    EXPECT_EQ(dark_in(0, 0, 40, 40), 6);
    EXPECT_EQ(dark_in(10, 10, 3, 2), 6);
    FillArea(30, 30, 0, 5, 0);   // empty
    FillArea(30, 30, 5, -1, 0);  // empty
    EXPECT_EQ(dark_in(0, 0, 40, 40), 6);

    // An outline of 4 x 3 has 12 pixels less the 2 inside it, which makes 10; the two inner ones
    // must stay white.
    DrawRect(20, 20, 4, 3, 0);
    EXPECT_EQ(dark_in(20, 20, 4, 3), 10);
    EXPECT_EQ(host_drawn_pixel(21, 21), 255);
    EXPECT_EQ(host_drawn_pixel(22, 21), 255);

    InvertArea(9, 10, 2, 1);  // one black and one white pixel
    EXPECT_EQ(host_drawn_pixel(9, 10), 0);
    EXPECT_EQ(host_drawn_pixel(10, 10), 255);
    FillArea(0, 50, 4, 1, 0x888888);
    InvertArea(0, 50, 4, 1);
    // Inverting turns level 136 into 119, which is again a multiple of 17.
    EXPECT_EQ(host_drawn_pixel(0, 50), 255 - 136);

    ClearScreen();
    EXPECT_EQ(dark_in(0, 0, 40, 60), 0);
}

TEST_F(Screen, LinesIncludeBothEndsWithOnePixelPerStep) {
    // The line is wider than it is high, so it takes one pixel for each column from 5 to 25, 21 in
    // all. A gap or a doubled pixel would fail the check on each column.
    DrawLine(5, 5, 25, 12, 0);
    EXPECT_EQ(host_drawn_pixel(5, 5), 0);
    EXPECT_EQ(host_drawn_pixel(25, 12), 0);
    EXPECT_EQ(dark_in(0, 0, 40, 40), 21);
    for (int x = 5; x <= 25; x++) EXPECT_EQ(dark_in(x, 0, 1, 40), 1) << x;

    ClearScreen();
    DrawLine(30, 30, 30, 30, 0);  // a point
    DrawLine(8, 20, 2, 20, 0);    // right to left
    // One pixel for the point and seven for columns 2 to 8.
    EXPECT_EQ(dark_in(0, 0, 40, 40), 8);

    // Lines that reach far off the screen are drawn quickly and in place.
    ClearScreen();
    // The distance between these ends does not fit in an int, and walking it pixel by pixel would
    // take over four billion steps. The visible part must still fill the whole row.
    DrawLine(INT_MIN, 7, INT_MAX, 7, 0);
    EXPECT_EQ(dark_in(0, 7, ScreenWidth(), 1), ScreenWidth());
    // The ends lie on the diagonal x = y, so (100, 100) is black and its neighbour (101, 100)
    // stays white.
    DrawLine(-2000000000, -2000000000, 2000000000, 2000000000, 0);
    EXPECT_EQ(host_drawn_pixel(100, 100), 0);
    EXPECT_EQ(host_drawn_pixel(101, 100), 255);
}

TEST_F(Screen, ClipLimitsEveryDrawingCall) {
    SetClip(10, 10, 5, 5);
    irect r = GetClipRect();
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 10);
    EXPECT_EQ(r.w, 5);
    EXPECT_EQ(r.h, 5);
    FillArea(0, 0, 100, 100, 0);
    EXPECT_EQ(dark_in(0, 0, 100, 100), 25);
    // Row 20 lies below the clip, which covers rows 10 to 14, so this draws nothing. The inversion
    // then turns only the 25 black pixels white; without the clip it would blacken the white ones
    // around them.
    DrawLine(0, 20, 99, 20, 0);
    InvertArea(0, 0, 100, 100);
    EXPECT_EQ(dark_in(0, 0, 100, 100), 0);
    EXPECT_EQ(host_drawn_pixel(12, 12), 255);
    EXPECT_EQ(host_drawn_pixel(0, 0), 255);

    // The part left of the screen is cut off, not shifted: 10 columns from -5 leave columns 0 to
    // 4.
    SetClip(-5, -5, 10, 10);  // cut to the screen
    r = GetClipRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.w, 5);
    SetClip(0, 0, -1, 5);  // nothing may be drawn
    ClearScreen();
    FillArea(0, 0, 50, 50, 0);
    EXPECT_EQ(dark_in(0, 0, 50, 50), 0);

    irect saved{2, 3, 4, 5, 0};
    SetClipRect(&saved);
    FillArea(0, 0, 50, 50, 0);
    EXPECT_EQ(dark_in(0, 0, 50, 50), 20);
    // A null rectangle sets the clip back to the whole screen.
    SetClipRect(nullptr);
    r = GetClipRect();
    EXPECT_EQ(r.w, ScreenWidth());
    EXPECT_EQ(r.h, ScreenHeight());
}

namespace {

// A bitmap made with malloc, as BitmapFromScreen makes them.
ibitmap *make_bitmap(int w, int h, int depth, int scanline, const std::vector<uint8_t> &bytes) {
    // The pixel bytes follow the header in the same block, so one free releases both. The caller
    // must pass scanline * h bytes, as nothing here checks the size against the dimensions.
    ibitmap *b = static_cast<ibitmap *>(std::malloc(sizeof(ibitmap) + bytes.size()));
    b->width = static_cast<unsigned short>(w);
    b->height = static_cast<unsigned short>(h);
    b->depth = static_cast<unsigned short>(depth);
    b->scanline = static_cast<unsigned short>(scanline);
    std::memcpy(b->data, bytes.data(), bytes.size());
    return b;
}

}  // namespace

TEST_F(Screen, FourBitBitmapsDrawLeftPixelFromTheHighNibble) {
    // 3 x 2 with a padded scanline of 3 bytes.
    ibitmap *b = make_bitmap(3, 2, 4, 3, {0x0f, 0x8f, 0x00, 0xf0, 0x0f, 0x00});
    // Each nibble is a level times 17. In the first row 0x0f gives 0 and 255, the high half of
    // 0x8f gives 8 * 17 = 136, its low half lies beyond the width of 3, and the third byte is
    // padding.
    DrawBitmap(5, 5, b);
    const int expect[2][3] = {{0, 255, 136}, {255, 0, 0}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) EXPECT_EQ(host_drawn_pixel(5 + x, 5 + y), expect[y][x]);
    EXPECT_EQ(host_drawn_pixel(8, 5), 255);

    // Twice the size: each pixel becomes a 2 x 2 block.
    StretchBitmap(20, 20, 6, 4, b, 0);
    // Target pixel (25, 21) is 5 across and 1 down, which halves to source pixel (2, 0), the grey
    // 136.
    EXPECT_EQ(host_drawn_pixel(20, 20), 0);
    EXPECT_EQ(host_drawn_pixel(21, 21), 0);
    EXPECT_EQ(host_drawn_pixel(22, 20), 255);
    EXPECT_EQ(host_drawn_pixel(25, 21), 136);
    EXPECT_EQ(host_drawn_pixel(25, 23), 0);
    std::free(b);

    // Half the size: each pixel is the mean of a 2 x 2 block.
    ibitmap *checker = make_bitmap(4, 2, 4, 2, {0x0f, 0x0f, 0xf0, 0xf0});
    // Each 2 x 2 block holds two black and two white pixels. Their mean of 127.5 lies halfway
    // between two levels and is expected to go up to 136.
    StretchBitmap(40, 40, 2, 1, checker, 0);
    EXPECT_EQ(host_drawn_pixel(40, 40), 136);
    EXPECT_EQ(host_drawn_pixel(41, 40), 136);
    std::free(checker);

    // Depths the host does not draw, and rows too short for the width.
    ClearScreen();
    // All the data is zero, which would be black if drawn, so a white area proves that each bitmap
    // was refused. Eight pixels at 4 bits need 4 bytes a row, and the second bitmap has only 2.
    ibitmap *mono = make_bitmap(8, 1, 1, 1, {0x00});
    ibitmap *short_rows = make_bitmap(8, 1, 4, 2, {0x00, 0x00});
    DrawBitmap(0, 0, mono);
    DrawBitmap(0, 0, short_rows);
    DrawBitmap(0, 0, nullptr);
    EXPECT_EQ(dark_in(0, 0, 10, 2), 0);
    std::free(mono);
    std::free(short_rows);
}

TEST_F(Screen, BitmapFromScreenCopiesBackExactly) {
    // Multiplying by 0x111111 gives column i exactly the level i * 17, so all sixteen greys are in
    // the copied area.
    for (int i = 0; i < 16; i++) FillArea(i, 0, 1, 4, i * 0x111111);
    DrawLine(0, 5, 6, 8, 0);
    ibitmap *copy = BitmapFromScreen(-3, 0, 19, 9);  // odd width, partly off the screen
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 19);
    EXPECT_EQ(copy->height, 9);
    EXPECT_EQ(copy->depth, 4);
    DrawBitmap(100, 100, copy);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 19; x++) {
            // The copy starts at column -3, so its column x comes from screen column x - 3. The
            // first three have no source on the screen and read as white.
            int original = x < 3 ? 255 : host_drawn_pixel(x - 3, y);
            EXPECT_EQ(host_drawn_pixel(100 + x, 100 + y), original) << x << "," << y;
        }
    std::free(copy);
    // A negative width gives an empty bitmap and not null, and the caller still has to free it.
    ibitmap *empty = BitmapFromScreen(0, 0, -5, 10);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width, 0);
    std::free(empty);
}

TEST_F(Screen, DrawingShowsOnlyThroughUpdates) {
    const int W = ScreenWidth(), H = ScreenHeight();
    FillArea(10, 10, 20, 20, 0);
    EXPECT_EQ(host_drawn_pixel(15, 15), 0);
    EXPECT_EQ(host_shown_pixel(15, 15), 255);

    PartialUpdate(10, 10, 10, 20);  // the left half only
    EXPECT_EQ(host_shown_pixel(15, 15), 0);
    EXPECT_EQ(host_shown_pixel(25, 15), 255);
    // The updated area is 10 x 20 = 200 pixels and all of them turned from white to black, so both
    // counts agree.
    host_update_stats st = host_get_update_stats();
    EXPECT_EQ(st.partial, 1);
    EXPECT_EQ(st.partial_pixels, 200);
    EXPECT_EQ(st.changed_pixels, 200);

    // SoftUpdate shows what changed and covers the box around it.
    FillArea(100, 200, 2, 2, 0);
    SoftUpdate();
    EXPECT_EQ(host_shown_pixel(25, 15), 0);
    EXPECT_EQ(host_shown_pixel(101, 201), 0);
    st = host_get_update_stats();
    EXPECT_EQ(st.soft, 1);
    // Still unshown are the right half of the square, from column 20 and row 10, and the new dot,
    // up to column 101 and row 201. The box around both is 82 x 192 = 15744 pixels, although only
    // 200 + 4 of them changed.
    EXPECT_EQ(st.soft_pixels, (101 - 20 + 1) * (201 - 10 + 1));
    EXPECT_EQ(st.changed_pixels, 200 + 200 + 4);
    SoftUpdate();  // nothing changed
    st = host_get_update_stats();
    EXPECT_EQ(st.soft, 2);
    EXPECT_EQ(st.soft_pixels, (101 - 20 + 1) * (201 - 10 + 1));

    PartialUpdate(-50, -50, 10, 10);  // off the screen
    ClearScreen();
    FullUpdate();
    st = host_get_update_stats();
    // An update wholly off the screen counts as a call but adds no pixels.
    EXPECT_EQ(st.partial, 2);
    EXPECT_EQ(st.partial_pixels, 200);
    EXPECT_EQ(st.full, 1);
    EXPECT_EQ(st.full_pixels, static_cast<int64_t>(W) * H);
    // By now 404 pixels had turned black on the shown screen; clearing turns the same 404 white
    // again, so the total doubles.
    EXPECT_EQ(st.changed_pixels, 2 * 404);
    EXPECT_EQ(host_shown_pixel(15, 15), 255);

    char line[200];
    host_format_update_stats(line, sizeof line);
    EXPECT_NE(std::strstr(line, "full 1"), nullptr);
    host_clear_update_stats();
    EXPECT_EQ(host_get_update_stats().full, 0);
}

TEST_F(Screen, PanelIsDrawnInItsBand) {
    const int H = ScreenHeight(), PH = PanelHeight();
    DrawPanel(nullptr, "", "", 0);
    EXPECT_EQ(dark_in(0, 0, ScreenWidth(), H - PH), 0);
    EXPECT_EQ(dark_in(0, H - PH, ScreenWidth(), 1), ScreenWidth());  // its top rule
    EXPECT_GT(dark_in(0, H - PH + 1, ScreenWidth(), PH - 1), 0);     // the battery
    // With the panel hidden, DrawPanel must draw nothing, even when it is given text and a title.
    SetPanelType(PANEL_HIDDEN);
    ClearScreen();
    DrawPanel(nullptr, "text", "title", 50);
    EXPECT_EQ(dark_in(0, 0, ScreenWidth(), H), 0);
}
