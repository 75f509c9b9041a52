/*
 * Computes the screen geometry and draws and hit-tests the square buttons the screens are made of.
 * computeLayout stacks the bars up from the bottom and leaves the rest to the content. The drawing
 * functions take positions as given and refresh the display only when asked through their update
 * flag; a press and its release are matched through the shared point init_tap_x, init_tap_y.
 */
#include "frontend/frame.h"

#include "frontend/icons/icons.h"

int init_tap_x = 0, init_tap_y = 0;

// On 600 x 800 with a panel of 30, h is 770 and a one-row bar is b = 65 high, so LAYOUT_ROW puts
// barTop at 705, contentTop at 35 and contentHeight at 669.
void computeLayout(screenLayout *out, int kind) {
    const int sw = ScreenWidth(), sh = ScreenHeight(), ph = PanelHeight();
    const int h = sh - ph;
    const int b = sw / 10 + 5;
    screenLayout &l = *out;
    l.status = kind == LAYOUT_STATUS || kind == LAYOUT_STATUS_ROW || kind == LAYOUT_STATUS_TWO_ROWS;
    // Relies on the enum's order: the kinds from LAYOUT_ROW up have a bar.
    l.bar = kind >= LAYOUT_ROW;
    l.twoRows = kind == LAYOUT_TWO_ROWS || kind == LAYOUT_STATUS_TWO_ROWS;
    l.panelHeight = ph;
    l.keySize = sw / 10;
    l.iconSize = sw / 8;
    l.titleTop = 0;
    l.titleHeight = ph + 2;
    l.contentTop = ph + 5;
    switch (kind) {
    case LAYOUT_STATUS: l.barTop = h - 73, l.barHeight = 0; break;
    case LAYOUT_ROW: l.barTop = h - b, l.barHeight = b; break;
    case LAYOUT_STATUS_ROW: l.barTop = h - 72 - b - 1, l.barHeight = b; break;
    case LAYOUT_TWO_ROWS: l.barTop = h - 2 * b - 1, l.barHeight = 2 * b; break;
    case LAYOUT_STATUS_TWO_ROWS: l.barTop = h - 72 - 2 * b - 1, l.barHeight = 2 * b; break;
    default: l.barTop = h, l.barHeight = 0; break;
    }
    l.contentHeight = l.barTop - ph - 6;
    l.statusTop = h - 72;
    l.statusHeight = 72;
}

void drawButton(const uiButton *b, bool update) {
    if (b->icon) {
        StretchBitmap(b->x, b->y, b->size, b->size, b->icon, 0);
        if (b->style == BTN_PUZZLE_STARRED) drawStar(b);
    } else if (b->action == ACT_KEY) {
        drawKeyLabel(b);
    }
    if (update) PartialUpdate(b->x, b->y, b->size, b->size);
}

void drawButtonPressed(const uiButton *b, bool update) {
    if (b->iconPressed) {
        StretchBitmap(b->x, b->y, b->size, b->size, b->iconPressed, 0);
    } else if (b->icon) {
        // Draws the normal look first, so pressing twice does not invert the button back.
        drawButton(b, false);
        InvertArea(b->x, b->y, b->size, b->size);
    } else if (b->action == ACT_KEY) {
        drawKeyLabel(b);
        InvertArea(b->x, b->y, b->size, b->size);
    }
    if (update) PartialUpdate(b->x, b->y, b->size, b->size);
}

void drawKeyLabel(const uiButton *b) {
    ifont *font = OpenFont("LiberationMono-Bold", b->size / 2, 0);
    SetFont(font, 0);
    FillArea(b->x, b->y, b->size, b->size, 0xffffff);
    const char text[2] = {static_cast<char>(b->key), 0};
    DrawTextRect(b->x, b->y, b->size, b->size, text, TEXT_CENTRE | TEXT_MIDDLE);
    CloseFont(font);
}

void drawStar(const uiButton *b) {
    // The star covers the lower right third: a 75 pixel icon has it 50 pixels in, 25 wide.
    const int at = (2 * b->size) / 3;
    StretchBitmap(b->x + at, b->y + at, b->size / 3, b->size / 3, ic_star, 0);
}

void buttonEnable(uiButton *b) {
    b->active = 1;
    if (b->icon) StretchBitmap(b->x, b->y, b->size, b->size, b->icon, 0);
}

// The flag changes even when the button has no disabled icon; it then looks as before but is no
// longer hit.
void buttonDisable(uiButton *b) {
    b->active = 0;
    if (b->iconDisabled) StretchBitmap(b->x, b->y, b->size, b->size, b->iconDisabled, 0);
}

void clearButton(const uiButton *b, bool update) {
    FillArea(b->x, b->y, b->size, b->size, 0xffffff);
    if (update) PartialUpdate(b->x, b->y, b->size, b->size);
}

bool buttonHit(int x, int y, const uiButton *b) {
    // The far edges are outside: x = 60 with size 75 is hit from 60 to 134.
    return b->active && x >= b->x && x < b->x + b->size && y >= b->y && y < b->y + b->size;
}

bool buttonReleasedOn(int x, int y, const uiButton *b) {
    return buttonHit(init_tap_x, init_tap_y, b) && buttonHit(x, y, b);
}

void drawFrameTop(const screenLayout *l, const ifont *font, int fontSize, const char *title) {
    const int sw = ScreenWidth(), ph = l->panelHeight;
    ClearScreen();
    DrawPanel(nullptr, "", "", 0);
    // White goes on after the panel and before the rule and the title, which it would otherwise
    // cover.
    FillArea(0, 0, sw, ph + 2, 0xffffff);
    FillArea(0, ph, sw, 1, 0);
    SetFont(font, 0);
    DrawTextRect(0, ph / 2 - fontSize / 2, sw, fontSize, title, TEXT_CENTRE);
}

void drawRuledBar(int top, int height) {
    FillArea(0, top, ScreenWidth(), height, 0xffffff);
    FillArea(0, top, ScreenWidth(), 1, 0);
}
