/*
 * Lays the puzzles out as pages of icon buttons and turns taps, long taps, swipes and menu choices
 * into page turns, favourite changes and new or resumed games. chooserInit sizes everything once
 * and allocates the button arrays in ca, which the other functions share. chooserLayout assigns
 * puzzles to buttons, and chooserDrawPage narrows the active ones to the page it shows, so a
 * layout has to be followed by a draw before input is tested.
 */
#include "frontend/chooser.h"

#include "frontend/app.h"
#include "frontend/config.h"
#include "frontend/game.h"
#include "frontend/icons/icons.h"
#include "lib/memory.h"

chooserState ca = {};
bool chooserInitialized = false;
imenuex chooserMenuItems[5];

const char *const chooserAboutText =
    "Tessivane\n"
    "\n"
    "See 'How to play' at each puzzle for instructions and individual contributors.\n"
    "\n"
    "Long-click a game icon to star it as favourite. Long-click again to unstar.\n"
    "\n"
    "\n"
    "Version: 0.7.11";

namespace {

int sw() { return ScreenWidth(); }

void buildMenu() {
    chooserMenuItems[0] = imenuex{MENU_HEADER, 0, "Puzzles", nullptr, nullptr, nullptr, nullptr};
    chooserMenuItems[1] =
        imenuex{MENU_ENTRY, 102, "Resume last game", nullptr, menu_restart, nullptr, nullptr};
    chooserMenuItems[2] =
        imenuex{MENU_ENTRY, 103, "Reset presets", nullptr, menu_reset, nullptr, nullptr};
    chooserMenuItems[3] = imenuex{MENU_ENTRY, 104, "About", nullptr, menu_help, nullptr, nullptr};
    chooserMenuItems[4] = imenuex{MENU_END, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
}

}  // namespace

void chooserInit() {
    ca = chooserState{};
    ca.fontSize = sw() / 30;
    ca.font = OpenFont("LiberationSans-Bold", ca.fontSize, 0);
    while (puzzle_list[ca.puzzleCount].puzzle) ca.puzzleCount++;
    computeLayout(&ca.layout, LAYOUT_ROW);
    ca.columns = 4;
    // Five gaps surround four icons: a 600 pixel wide screen has 75 pixel icons and gaps of (600 -
    // 300) / 5 = 60, which puts the columns at x = 60, 195, 330 and 465.
    ca.gap = (sw() - 4 * ca.layout.iconSize) / 5;
    ca.page = 0;
    // However short the screen, a page holds at least one row.
    ca.rowsPerPage = (ca.layout.contentHeight - 50) / (ca.layout.iconSize + ca.fontSize + 32);
    // The page count below divides by 4 * rowsPerPage, so a zero here would stop the program
    // there.
    if (ca.rowsPerPage < 1) ca.rowsPerPage = 1;
    ca.buttonCount = ca.puzzleCount + 2;
    // With 4 rows a page holds 16 puzzles: 33 puzzles give 32 / 16 = 2, so pages 0 to 2, while 32
    // give 31 / 16 = 1 and no empty last page.
    ca.lastPage = ca.puzzleCount > 0 ? (ca.puzzleCount - 1) / (4 * ca.rowsPerPage) : 0;
    ca.pageButtonCount = ca.lastPage + 1;
    ca.buttons = safe_array<uiButton>(static_cast<size_t>(ca.buttonCount));
    ca.pageButtons = safe_array<uiButton>(static_cast<size_t>(ca.pageButtonCount));
    ca.homeIndex = ca.puzzleCount;
    ca.menuIndex = ca.puzzleCount + 1;
    buildMenu();
    // Needs the counts, the gap, both arrays and the two indices set above, and the configuration
    // loaded, as the favourites come from its store.
    chooserLayout();
    chooserInitialized = true;
}

// Rebuilds every button in the arrays chooserInit has sized. The first loop gives the slots their
// places, the second fills them with puzzles; redrawing is left to the caller.
void chooserLayout() {
    const screenLayout &l = ca.layout;
    const int s = l.iconSize, per = 4 * ca.rowsPerPage, k = l.keySize, ph = l.panelHeight;
    for (int i = 0; i < ca.puzzleCount; i++) {
        const int q = i % per, c = q % 4, r = q / 4;
        uiButton &b = ca.buttons[i];
        b = uiButton{};
        // Set for all pages, although slots of different pages share coordinates; chooserDrawPage
        // clears it for those not shown.
        b.active = 1;
        b.x = ca.gap * (c + 1) + s * c;
        // The row pitch and the 50 pixels above the first row are the figures chooserInit derives
        // rowsPerPage from, so they have to change together or the last row can run into the
        // bottom bar.
        b.y = (s + ca.fontSize + 32) * r + l.contentTop + 50;
        b.size = s;
        b.row = i / per;
        b.action = ACT_PUZZLE;
    }
    int slot = 0;
    // Favourites go in on pass 0 and the rest on pass 1, each group in list order. A puzzle
    // matches exactly one pass, so slot ends at puzzleCount.
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < ca.puzzleCount; i++) {
            const puzzle_list_entry &e = puzzle_list[i];
            const bool starred = favouriteCheck(e.puzzle->title);
            if (starred != (pass == 0)) continue;
            uiButton &b = ca.buttons[slot++];
            b.style = starred ? BTN_PUZZLE_STARRED : BTN_PUZZLE;
            b.puzzle = e.puzzle;
            b.icon = e.icon;
        }
    const int n = ca.pageButtonCount;
    for (int i = 0; i < n; i++) {
        uiButton &b = ca.pageButtons[i];
        b = uiButton{};
        b.active = 1;
        b.style = BTN_KEY_ICON;
        b.action = ACT_PAGE;
        b.row = i;
        b.icon = bt_page;
        b.iconPressed = bt_page_select;
        b.size = k / 2;
        b.y = l.barTop + k / 4;
        // Each button is half a key wide and centred in a key-wide cell, and the cells are centred
        // as a group: 3 pages with 60 pixel keys on 600 pixels start at 300 - 90 + 15 = 225, then
        // 285 and 345.
        b.x = sw() / 2 - (n * k) / 2 + k * i + k / 4;
    }
    uiButton &home = ca.buttons[ca.homeIndex];
    home = uiButton{};
    home.active = 1;
    home.style = BTN_ICON;
    home.action = ACT_EXIT;
    home.x = ph / 4;
    home.size = ph;
    home.icon = icon_home;
    home.iconPressed = icon_home_tap;
    uiButton &menu = ca.buttons[ca.menuIndex];
    menu = uiButton{};
    menu.active = 1;
    menu.style = BTN_ICON;
    menu.action = ACT_MENU;
    menu.x = sw() - (10 * ph) / 8;
    menu.size = ph;
    menu.icon = icon_menu;
    menu.iconPressed = icon_menu_tap;
}

void chooserDraw() {
    drawFrameTop(&ca.layout, ca.font, ca.fontSize, "PUZZLES");
    drawButton(&ca.buttons[ca.homeIndex], false);
    drawButton(&ca.buttons[ca.menuIndex], false);
    chooserDrawPage(ca.page);
    chooserDrawPageButtons(ca.page);
    FullUpdate();
}

void chooserDrawPage(int page) {
    const screenLayout &l = ca.layout;
    FillArea(0, l.contentTop, sw(), l.contentHeight, 0xffffff);
    SetFont(ca.font, 0);
    for (int i = 0; i < ca.puzzleCount; i++) {
        uiButton &b = ca.buttons[i];
        b.active = b.row == page;
        if (!b.active) continue;
        drawButton(&b, false);
        DrawTextRect(b.x - ca.gap / 2, b.y + b.size + 5, ca.gap + b.size, ca.fontSize,
                     b.puzzle->title, TEXT_CENTRE);
    }
}

void chooserDrawPageButtons(int page) {
    const screenLayout &l = ca.layout;
    FillArea(0, l.barTop, sw(), l.barHeight, 0xffffff);
    for (int i = 0; i < ca.pageButtonCount; i++) {
        const uiButton &b = ca.pageButtons[i];
        if (b.row == page)
            drawButtonPressed(&b, false);
        else
            drawButton(&b, false);
    }
}

void chooserRefresh() {
    chooserDrawPage(ca.page);
    chooserDrawPageButtons(ca.page);
    SoftUpdate();
}

void chooserGotoPage(int page) {
    if (page < 0 || page > ca.lastPage) return;
    ca.page = page;
    chooserRefresh();
}

void chooserPrev() {
    if (ca.page > 0) {
        ca.page--;
        chooserRefresh();
    }
}

void chooserNext() {
    if (ca.page < ca.lastPage) {
        ca.page++;
        chooserRefresh();
    }
}

void chooserDrag(int, int) {}

void chooserTap(int x, int y) {
    init_tap_x = x;
    init_tap_y = y;
    for (int i = 0; i < ca.buttonCount; i++)
        if (buttonHit(x, y, &ca.buttons[i])) drawButtonPressed(&ca.buttons[i], true);
    for (int i = 0; i < ca.pageButtonCount; i++)
        if (buttonHit(x, y, &ca.pageButtons[i])) drawButtonPressed(&ca.pageButtons[i], true);
}

void chooserLongTap(int x, int y) {
    for (int i = 0; i < ca.puzzleCount; i++) {
        const uiButton &b = ca.buttons[i];
        if (!buttonReleasedOn(x, y, &b)) continue;
        if (b.style == BTN_PUZZLE)
            favouriteAdd(b.puzzle->title);
        else
            favouriteRemove(b.puzzle->title);
        // Forgets the press: the release that follows would otherwise start whichever puzzle the
        // new order has put under the finger. No button contains (-1, -1).
        init_tap_x = init_tap_y = -1;
        chooserLayout();
        chooserRefresh();
        return;
    }
}

void chooserRelease(int x, int y) {
    const screenLayout &l = ca.layout;
    if (init_tap_y > l.contentTop) {
        // A leftward move of more than a tenth of the width, 61 pixels or more at 600, turns to
        // the next page. It returns at once so that the icon where the swipe began does not start
        // its puzzle.
        if (init_tap_x - x > sw() / 10 && ca.page < ca.lastPage) {
            chooserNext();
            return;
        }
        if (x - init_tap_x > sw() / 10 && ca.page > 0) {
            chooserPrev();
            return;
        }
    }
    if (init_tap_y < l.barTop) {
        for (int i = 0; i < ca.buttonCount; i++) {
            const uiButton &b = ca.buttons[i];
            if (!buttonHit(init_tap_x, init_tap_y, &b)) continue;
            drawButton(&b, true);
            if (!buttonReleasedOn(x, y, &b)) continue;
            switch (b.action) {
            case ACT_MENU:
                OpenMenuEx(chooserMenuItems, 0, sw() - l.panelHeight - 10, l.panelHeight + 2,
                           chooserMenuHandler);
                break;
            case ACT_PUZZLE:
                // The order matters: selecting creates the controller and restores the stored
                // parameters, the new game uses both and lays out the screen, and only then can it
                // be shown.
                gameSelectPuzzle(b.puzzle);
                gameNewGame();
                showGame();
                break;
            case ACT_EXIT: exitApp(); break;
            default: break;
            }
            return;
        }
    }
    if (init_tap_y > l.barTop) {
        for (int i = 0; i < ca.pageButtonCount; i++)
            if (buttonReleasedOn(x, y, &ca.pageButtons[i])) {
                chooserGotoPage(ca.pageButtons[i].row);
                return;
            }
    }
}

void chooserMenuHandler(int id) {
    drawButton(&ca.buttons[ca.menuIndex], true);
    switch (id) {
    case 101: Message(ICON_WARNING, "", "Settings not implemented yet!", 3000); break;
    case 102:
        if (gameResume())
            showGame();
        else
            Message(ICON_WARNING, "", "No game to resume", 2000);
        break;
    case 103:
        Dialog(ICON_QUESTION, "Reset presets", "Reset savegame and game presets to defaults?", "OK",
               "Cancel", chooserResetDialogHandler);
        break;
    case 104: Dialog(ICON_INFORMATION, "About", chooserAboutText, "OK", nullptr, nullptr); break;
    default: break;
    }
}

void chooserResetDialogHandler(int button) {
    if (button != 1) return;
    // Empties the store in memory, stars and saved game included; the file follows at the next
    // configSave. The new layout is needed because the former favourites no longer come first.
    configClear();
    chooserLayout();
    chooserRefresh();
}

void chooserFree() {
    if (!chooserInitialized) return;
    CloseFont(ca.font);
    safe_free(ca.buttons);
    safe_free(ca.pageButtons);
    ca.font = nullptr;
    ca.buttons = nullptr;
    ca.pageButtons = nullptr;
    chooserInitialized = false;
}
