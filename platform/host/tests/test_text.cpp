// Fonts and text on the host: the four font names, measuring, wrapping,
// alignment, colour and antialiasing.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/host/tests/host_fixture.h"

namespace {

// The box around the drawn pixels darker than white.
struct ink {
    // The starting values lie beyond any pixel, so the first one found sets all four edges, which
    // are inclusive. With no ink they keep these values, so check count before using them.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0, darkest = 255;
    long darkness = 0;  // the sum of 255 - grey
    bool greys = false;  // a level between black and white
    bool levels_ok = true;
};

ink ink_in(int x, int y, int w, int h) {
    ink k;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) {
            int p = host_drawn_pixel(i, j);
            // This comes before the skip below, so a pixel outside the screen, read as -1, also
            // clears levels_ok. Rectangles given to ink_in should therefore stay on the screen.
            if (p % 17) k.levels_ok = false;
            if (p == 255 || p < 0) continue;
            k.x0 = std::min(k.x0, i);
            k.x1 = std::max(k.x1, i);
            k.y0 = std::min(k.y0, j);
            k.y1 = std::max(k.y1, j);
            k.count++;
            k.darkness += 255 - p;
            k.darkest = std::min(k.darkest, p);
            if (p > 0) k.greys = true;
        }
    return k;
}

class Text : public HostTest {
protected:
    // Makes the font current in black and keeps it for TearDown to close, so tests must not close
    // it themselves. The latest one is opened.back().
    ifont *open(const char *name, int size) {
        ifont *f = OpenFont(name, size, 0);
        SetFont(f, 0);
        opened.push_back(f);
        return f;
    }
    void TearDown() override {
        for (ifont *f : opened) CloseFont(f);
        HostTest::TearDown();
    }
    std::vector<ifont *> opened;
};

}  // namespace

TEST_F(Text, FourFontNamesGiveTheirOwnFaces) {
    open("LiberationSans", 30);
    int sans_i = StringWidth("iiii"), sans_m = StringWidth("MMMM");
    EXPECT_LT(sans_i, sans_m);
    int sans_word = StringWidth("bold type");
    open("LiberationSans-Bold", 30);
    EXPECT_GT(StringWidth("bold type"), sans_word);
    open("LiberationMono", 30);
    int mono = StringWidth("iiii");
    EXPECT_EQ(mono, StringWidth("MMMM"));
    // At size 30 a character is 0.6 * 30 = 18 pixels wide, so four take 72.
    EXPECT_EQ(mono, 4 * 18);  // 0.6 of the size per character
    DrawString(10, 10, "MMMM");
    long regular_ink = ink_in(0, 0, 200, 60).darkness;
    ClearScreen();
    open("LiberationMono-Bold", 30);
    EXPECT_EQ(StringWidth("MMMM"), mono);
    DrawString(10, 10, "MMMM");
    // Both monospaced faces have the same widths, so only the amount of ink can tell them apart;
    // the bold one must have over a quarter more.
    EXPECT_GT(ink_in(0, 0, 200, 60).darkness, regular_ink * 5 / 4);
    // An unknown name falls back to the regular sans.
    open("NoSuchFont", 30);
    EXPECT_EQ(StringWidth("iiii"), sans_i);
}

TEST_F(Text, WidthsGrowWithTextAndSize) {
    open("LiberationSans", 20);
    int small = StringWidth("Tessivane");
    EXPECT_GT(StringWidth("Tessivanes"), small);
    EXPECT_EQ(StringWidth(""), 0);
    EXPECT_EQ(StringWidth(nullptr), 0);
    open("LiberationSans", 40);
    int big = StringWidth("Tessivane");
    // Twice the size gives about twice the width, but not exactly, as glyph widths are fitted to
    // pixels at each size.
    EXPECT_GE(big, small * 2 - 4);
    EXPECT_LE(big, small * 2 + 4);
    SetFont(nullptr, 0);
    EXPECT_EQ(StringWidth("Tessivane"), 0);
    EXPECT_EQ(TextRectHeight(100, "Tessivane", 0), 0);
    DrawString(0, 0, "Tessivane");  // no font: nothing drawn
    EXPECT_EQ(ink_in(0, 0, 200, 60).count, 0);
}

TEST_F(Text, TextRectHeightCountsWrappedLines) {
    open("LiberationSans", 24);
    const char *text = "Each puzzle draws itself through one small interface";
    int line = TextRectHeight(1000, "x", 0);
    EXPECT_GT(line, 24);
    EXPECT_LT(line, 32);
    int w = StringWidth(text);
    // A width equal to the measured text still holds it on one line, and one pixel less wraps it.
    // The alignment flags do not change the height.
    EXPECT_EQ(TextRectHeight(w, text, TEXT_MIDDLE | TEXT_CENTRE), line);
    EXPECT_EQ(TextRectHeight(w - 1, text, 0), 2 * line);
    EXPECT_GE(TextRectHeight(w / 3, text, 0), 3 * line);
    // The empty line between the two line breaks counts as a line of its own.
    EXPECT_EQ(TextRectHeight(1000, "one\ntwo\n\nfour", 0), 4 * line);
    EXPECT_EQ(TextRectHeight(1000, "", 0), 0);
    // Narrower than a character: one character a line, and the walk ends.
    EXPECT_EQ(TextRectHeight(1, "abc", 0), 3 * line);
    // Each of the four letters takes a line, and the space where the line breaks takes none.
    EXPECT_EQ(TextRectHeight(0, "ab cd", 0), 4 * line);
    // A word wider than the line is broken, the rest still wraps at spaces.
    int wide = StringWidth("WWWWWWWW");
    // Half the width of eight equal letters holds four of them, so the word breaks into two lines;
    // the extra pixel allows for rounding.
    EXPECT_EQ(TextRectHeight(wide / 2 + 1, "WWWWWWWW", 0), 2 * line);
}

TEST_F(Text, DrawTextRectAlignsInItsBox) {
    open("LiberationSans-Bold", 30);
    const int x = 100, w = 400, y = 50, h = 120;
    struct {
        int flags;
        int left, right;  // expected ink edges, -1 for no check
        bool middle;
    } cases[] = {
        {TEXT_LEFT, x, -1, false},
        {TEXT_RIGHT, -1, x + w, false},
        {TEXT_CENTRE | TEXT_MIDDLE, -1, -1, true},
        {0, x, -1, false},
    };
    // The tolerances allow for the blank margin that glyphs carry at their sides. For the centred
    // case the box runs from 100 to 500 and from 50 to 170, so the middle of the ink must be near
    // (300, 110). Flags of 0 act as left and top.
    for (const auto &c : cases) {
        ClearScreen();
        DrawTextRect(x, y, w, h, "Hello", c.flags);
        ink k = ink_in(0, 0, 700, 300);
        ASSERT_GT(k.count, 0) << c.flags;
        if (c.left >= 0) {
            EXPECT_GE(k.x0, c.left);
            EXPECT_LE(k.x0, c.left + 4);
        }
        if (c.right >= 0) {
            EXPECT_LE(k.x1, c.right);
            EXPECT_GE(k.x1, c.right - 5);
        }
        if (c.flags & TEXT_CENTRE) {
            EXPECT_NEAR((k.x0 + k.x1) / 2, x + w / 2, 3);
        }
        if (c.middle) {
            EXPECT_NEAR((k.y0 + k.y1) / 2, y + h / 2, 5);
        } else {
            EXPECT_LT(k.y0, y + 12);  // top aligned
        }
    }
}

TEST_F(Text, LinesBelowTheBoxAreLeftOut) {
    open("LiberationSans", 24);
    int line = TextRectHeight(1000, "x", 0);
    // The box is exactly one line high but the text needs several at this width, so only the first
    // may appear.
    DrawTextRect(10, 10, 120, line, "one two three four five six seven", TEXT_LEFT);
    ink k = ink_in(0, 0, 300, 300);
    EXPECT_GT(k.count, 0);
    EXPECT_LT(k.y1, 10 + line + 4);
    // A box lower than a line still shows its first line.
    ClearScreen();
    DrawTextRect(10, 10, 300, 5, "title", TEXT_CENTRE);
    EXPECT_GT(ink_in(0, 0, 400, 100).count, 0);
}

TEST_F(Text, TextIsAntialiasedInTheFontColour) {
    open("LiberationSans", 28);
    DrawString(10, 10, "Tessivane, e-ink");
    ink black = ink_in(0, 0, 400, 80);
    EXPECT_TRUE(black.greys);
    EXPECT_TRUE(black.levels_ok);
    EXPECT_EQ(black.darkest, 0);
    // The top of the text is the y given; nothing is drawn above it.
    EXPECT_GE(black.y0, 10);
    EXPECT_LE(black.y0, 10 + 10);

    ClearScreen();
    // Sets the same font again with a new colour; no second OpenFont is needed.
    SetFont(opened.back(), 0x888888);
    DrawString(10, 10, "Tessivane");
    ink grey = ink_in(0, 0, 400, 80);
    // Blending the edges with white can only lighten them, so the darkest pixel is the font colour
    // itself.
    EXPECT_EQ(grey.darkest, host_grey(0x888888));
    EXPECT_TRUE(grey.levels_ok);

    // White text on black.
    FillArea(0, 100, 300, 50, 0);
    SetFont(opened.back(), 0xffffff);
    DrawString(10, 110, "Tessivane");
    // ink_in skips white pixels, so white text has to be counted directly.
    int white = 0;
    for (int yy = 100; yy < 150; yy++)
        for (int xx = 0; xx < 300; xx++) white += host_drawn_pixel(xx, yy) == 255;
    EXPECT_GT(white, 50);
}

TEST_F(Text, ClipCutsText) {
    open("LiberationSans-Bold", 40);
    SetClip(0, 0, 30, 200);
    DrawString(10, 10, "WWWW");
    ink k = ink_in(0, 0, 400, 200);
    EXPECT_GT(k.count, 0);
    // The text starts at column 10 and runs well past 30, so the glyph that crosses the clip edge
    // must be cut there, not left out.
    EXPECT_LT(k.x1, 30);
}

TEST_F(Text, OddBytesAreDrawnWithoutHarm) {
    open("LiberationSans", 24);
    EXPECT_GT(StringWidth("\xc3\xa9"), 0);  // one character in UTF-8
    // Two bytes read as two characters would be about as wide as "ee"; the narrower result shows
    // that they were decoded as one.
    EXPECT_LT(StringWidth("\xc3\xa9"), StringWidth("ee"));
    // The first two bytes cannot occur in UTF-8, and the next sequences break off before a space.
    // The last one is cut short by the end of the string, where decoding must stop at the
    // terminating zero.
    const char *odd = "\xff\xfe\xc3 \xe2\x82 tail \xf4\x8f\xbf";
    EXPECT_GT(StringWidth(odd), 0);
    EXPECT_GT(TextRectHeight(40, odd, 0), 0);
    DrawTextRect(0, 0, 40, 400, odd, TEXT_LEFT);
}
