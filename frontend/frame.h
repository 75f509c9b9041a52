// What the three screens share: the screen geometry, the frame (title bar,
// bottom bar, status bar), the square button with its looks and hit tests,
// and the point of the last pointer-down.
#ifndef TESSIVANE_FRONTEND_FRAME_H
#define TESSIVANE_FRONTEND_FRAME_H

#include "engine/puzzle.h"
#include "platform/inkview.h"

enum {
    LAYOUT_PLAIN = 0,
    LAYOUT_STATUS = 1,
    LAYOUT_ROW = 2,
    LAYOUT_STATUS_ROW = 3,
    LAYOUT_TWO_ROWS = 4,
    LAYOUT_STATUS_TWO_ROWS = 5,
};

struct screenLayout {
    unsigned char status;   // has a status bar
    unsigned char bar;      // has a bottom bar of buttons
    unsigned char twoRows;  // the bottom bar has two rows
    int panelHeight;
    int keySize;   // side of a bottom-bar key
    int iconSize;  // side of a chooser icon
    int titleTop;
    int titleHeight;
    int contentTop;
    int contentHeight;
    int barTop;  // also the bottom of the content area
    int barHeight;
    int statusTop;
    int statusHeight;
};

enum {
    BTN_ICON = 0,            // title-bar icon button
    BTN_PUZZLE = 1,          // chooser icon
    BTN_PUZZLE_STARRED = 2,  // chooser icon of a favourite
    BTN_KEY_ICON = 3,        // bottom-bar button with an icon
    BTN_KEY_TEXT = 4,        // bottom-bar key drawn as its character
    BTN_PARAM = 5,           // parameter-screen control
    BTN_KEY_TEMPLATE = 6,    // the text-key template
};

enum {
    ACT_EXIT = 0,
    ACT_REFRESH = 1,
    ACT_MENU = 2,
    ACT_PAGE = 5,
    ACT_PUZZLE = 6,
    ACT_BACK = 7,
    ACT_GAME_MENU = 8,
    ACT_PRESETS = 9,
    ACT_UNDO = 10,
    ACT_REDO = 11,
    ACT_SWAP = 12,
    ACT_KEY = 13,
    ACT_NONE = 14,
};

struct uiButton {
    unsigned char active;  // drawn and hit-testable
    int style;
    int x, y, size;
    int row;  // bottom-bar row of a game key, or page of a chooser button
    int action;
    int key;                     // the code a key sends
    const puzzle_ops *puzzle;    // the puzzle of a chooser icon
    const ibitmap *icon;
    const ibitmap *iconPressed;  // null: the normal look inverted
    const ibitmap *iconDisabled;
};

// The last pointer-down point on any screen.
extern int init_tap_x, init_tap_y;

void computeLayout(screenLayout *out, int kind);

void drawButton(const uiButton *b, bool update);
void drawButtonPressed(const uiButton *b, bool update);
void drawKeyLabel(const uiButton *b);
void drawStar(const uiButton *b);
void buttonEnable(uiButton *b);
void buttonDisable(uiButton *b);
void clearButton(const uiButton *b, bool update);
bool buttonHit(int x, int y, const uiButton *b);
bool buttonReleasedOn(int x, int y, const uiButton *b);

// The start of every full screen draw: a clear screen, the system panel,
// the title bar with its rule and the title centred in the screen's font.
void drawFrameTop(const screenLayout *l, const ifont *font, int fontSize, const char *title);
// A white bar across the screen from top, with a black rule at its top.
void drawRuledBar(int top, int height);

#endif
