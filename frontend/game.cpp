/*
 * Runs the game screen: it owns the controller of the current puzzle, lays out the puzzle area,
 * its keys and its menus, and turns pointer input into the codes the controller takes.
 * gameSelectPuzzle creates the controller, gameNewGame or gameResume gives it a game and ends in
 * gameLayout, and gameDraw needs that layout. Input handlers clear game->drawn, pass their codes
 * on and call flushUpdate, which refreshes the screen when the flag was set meanwhile. gameSuspend
 * stores the game and its parameters in the configuration.
 */
#include "frontend/game.h"

#include <sys/time.h>

#include <cstring>
#include <memory>
#include <vector>

#include "frontend/app.h"
#include "frontend/config.h"
#include "frontend/icons/icons.h"
#include "frontend/ink.h"
#include "frontend/params.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"

gameScreen *game = nullptr;
controller *gameController = nullptr;
bool gameInitialized = false;
preset_list *presets = nullptr;
imenuex *gameMenuItems = nullptr;
imenu *presetMenuItems = nullptr;
int lastGameMenuId = 1, lastPresetMenuId = 1;

namespace {

// Menu ids are 16-bit: presets whose id would not fit are left out.
constexpr int PRESET_ID_BASE = 201;
// The highest preset id listed: 32566 + 201 = 32767, the largest value of a 16-bit short.
constexpr int PRESET_ID_LIMIT = 32767 - PRESET_ID_BASE;
// Submenus deeper than this are not listed.
constexpr int PRESET_MAX_DEPTH = 8;

const char *const mapTitles[] = {"Map", nullptr};
const char *const zuviTitles[] = {"Zuvi", nullptr};
const char *const marksTitles[] = {"Undead", "ABCD", "Group", "Salad", nullptr};
const char *const pencilTitles[] = {"CrossNum", "Keen", "Mathrax", "Towers", "Unequal", nullptr};
const char *const saladTitles[] = {"Salad", nullptr};
const char *const dozTitles[] = {"Doz", nullptr};
const char *const bridgesTitles[] = {"Bridges", nullptr};

// A button as the game screen copies it; the icons are named through their
// variables so that the table needs none of them at start-up.
struct keyTemplate {
    int key;                     // for keys: the code it serves
    const char *const *titles;   // for keys: the puzzles it serves, null for any
    unsigned char active;
    int style;
    int action;
    const ibitmap *const *icon;
    const ibitmap *const *iconPressed;
    const ibitmap *const *iconDisabled;
};

// keyButton takes the first row that matches, so the rows limited to certain puzzles have to stand
// before the general row for the same code: '+' in Keen finds key_pencil, and in a puzzle on no
// list key_pencil_add. The rows from 16 on are found by position, so their order is tied to
// gameLayout.
const keyTemplate keyTemplates[] = {
    {8, nullptr, 0, BTN_KEY_ICON, ACT_KEY, &key_clear, nullptr, nullptr},
    {'+', mapTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_fill, nullptr, nullptr},
    {'+', zuviTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_arrows, nullptr, nullptr},
    {'+', marksTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_marks, nullptr, nullptr},
    {'+', pencilTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_pencil, nullptr, nullptr},
    {'+', nullptr, 0, BTN_KEY_ICON, ACT_KEY, &key_pencil_add, nullptr, nullptr},
    {'-', nullptr, 0, BTN_KEY_ICON, ACT_KEY, &key_pencil_remove, nullptr, nullptr},
    {'O', saladTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_circle, nullptr, nullptr},
    {'X', saladTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_cross, nullptr, nullptr},
    {'J', dozTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_shuffle, nullptr, nullptr},
    {'L', dozTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_lock, nullptr, nullptr},
    {'G', bridgesTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_grid, nullptr, nullptr},
    {'T', zuviTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_up, nullptr, nullptr},
    {'W', zuviTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_left, nullptr, nullptr},
    {'E', zuviTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_right, nullptr, nullptr},
    {'D', zuviTitles, 0, BTN_KEY_ICON, ACT_KEY, &key_down, nullptr, nullptr},
    {0, nullptr, 0, BTN_KEY_ICON, ACT_SWAP, &bt_swap, nullptr, nullptr},
    {0, nullptr, 0, BTN_KEY_ICON, ACT_UNDO, &bt_undo, nullptr, &bt_undo_disabled},
    {0, nullptr, 0, BTN_KEY_ICON, ACT_REDO, &bt_redo, nullptr, &bt_redo_disabled},
    {0, nullptr, 1, BTN_ICON, ACT_BACK, &icon_back, &icon_back_tap, nullptr},
    {0, nullptr, 1, BTN_ICON, ACT_REFRESH, &icon_refresh, &icon_refresh_tap, nullptr},
    {0, nullptr, 1, BTN_ICON, ACT_GAME_MENU, &icon_game, &icon_game_tap, nullptr},
    {0, nullptr, 1, BTN_ICON, ACT_PRESETS, &icon_presets, &icon_presets_tap, nullptr},
};
constexpr int KEY_TEMPLATES = 16;  // rows 0-15 are keys
constexpr int SWAP_TEMPLATE = 16;

const keyTemplate textKeyTemplate = {0, nullptr, 0, BTN_KEY_TEMPLATE, ACT_NONE, nullptr, nullptr,
                                     nullptr};

// Puzzles whose buttons get two rows even when they would fit in one.
const char *const twoRowTitles[] = {"ABCD", "Rezazori", "Group",  "CrossNum", "Keen",    "Mathrax",
                                    "Zuvi", "Salad",    "Solo",   "Towers",   "Unequal", nullptr};

// Room for the header, five entries and the end mark; a further entry in buildGameMenu needs a
// larger array.
imenuex gameMenuStorage[7];
// Each level has its own vector, as the menus hold plain pointers into them: the storage may grow
// without moving entries.
std::vector<std::unique_ptr<std::vector<imenu>>> presetMenuStorage;

bool titleIn(const char *title, const char *const *titles) {
    for (; *titles; titles++)
        if (std::strcmp(title, *titles) == 0) return true;
    return false;
}

uiButton fromTemplate(const keyTemplate &t) {
    uiButton b{};
    b.active = t.active;
    b.style = t.style;
    b.action = t.action;
    b.key = t.key;
    b.icon = t.icon ? *t.icon : nullptr;
    b.iconPressed = t.iconPressed ? *t.iconPressed : nullptr;
    b.iconDisabled = t.iconDisabled ? *t.iconDisabled : nullptr;
    return b;
}

// A code without a matching row becomes a text key showing the character itself, such as O in a
// puzzle other than Salad.
uiButton keyButton(int code, const char *title) {
    for (int i = 0; i < KEY_TEMPLATES; i++) {
        const keyTemplate &t = keyTemplates[i];
        if (t.key == code && (!t.titles || titleIn(title, t.titles))) return fromTemplate(t);
    }
    uiButton b = fromTemplate(textKeyTemplate);
    b.style = BTN_KEY_TEXT;
    b.action = ACT_KEY;
    b.key = code;
    return b;
}

bool inPuzzleArea(int x, int y) {
    return x >= game->originX && x < game->originX + game->width && y >= game->originY &&
           y < game->originY + game->height;
}

// The controller counts from the puzzle's own corner: with originX at 50, a touch at x = 70 is
// sent as 20.
void send(int x, int y, int code) {
    controller_handle_input(gameController, x - game->originX, y - game->originY, code,
                            game->swapOn != 0);
}

// Sends the held button's drag or release code (its press code + offset) at
// (x, y), after the press itself when that was held back and is still due:
// a press of the button the swap toggle chose, not yet sent.
void sendHeld(int x, int y, int offset) {
    // With the swap off, a held-back tap has pointer at INPUT_PRESS_PRIMARY, so the first drag
    // sends the press and then the drag. After a long tap pointer is INPUT_PRESS_SECONDARY while
    // the swap is still off; the two disagree, which shows that this press has gone out already.
    const gameScreen &g = *game;
    const bool secondary = g.pointer == INPUT_PRESS_SECONDARY || g.pointer == INPUT_DRAG_SECONDARY;
    const int press = secondary ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
    if (g.pointer == press && g.altButton && (g.swapOn != 0) == secondary)
        send(g.pressX, g.pressY, press);
    send(x, y, press + offset);
}

void buildGameMenu() {
    const puzzle_ops *p = game->puzzle;
    int n = 0;
    auto add = [&](short type, short id, const char *text, const ibitmap *icon) {
        gameMenuStorage[n++] = imenuex{type, id, text, nullptr, icon, nullptr, nullptr};
    };
    add(MENU_HEADER, 0, "Game", nullptr);
    add(MENU_ENTRY, 101, "New", menu_new);
    add(MENU_ENTRY, 102, "Restart", menu_restart);
    if (p->has_solver) add(MENU_ENTRY, 103, "Show solution", menu_solve);
    add(MENU_ENTRY, 104, "How to play", menu_help);
    add(MENU_ENTRY, 105, "Save game and exit", menu_exit);
    gameMenuStorage[n] = imenuex{MENU_END, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    gameMenuItems = gameMenuStorage;
}

// One level of the presets menu; the entry with id `marked` is marked.
// Submenus (which only the environment's extra presets make) are listed as
// submenus, each entry under the id that names it in the whole menu.
imenu *buildPresetLevel(const preset_list *list, const char *header, bool top, int depth,
                        int marked) {
    auto items = std::make_unique<std::vector<imenu>>();
    items->push_back(imenu{MENU_HEADER, 0, header, nullptr});
    if (top)
        items->push_back(imenu{static_cast<short>(marked == 200 ? MENU_MARKED : MENU_ENTRY), 200,
                               "Custom", nullptr});
    // A null list still gives a complete menu, with just the header, Custom on the top level and
    // the end mark.
    for (int j = 0; list && j < list->count; j++) {
        const preset_entry &e = list->entries[j];
        if (e.id < 0 || e.id > PRESET_ID_LIMIT) continue;
        const int id = PRESET_ID_BASE + e.id;
        imenu *sub = nullptr;
        if (e.submenu) {
            if (depth >= PRESET_MAX_DEPTH) continue;
            sub = buildPresetLevel(e.submenu, e.title, false, depth + 1, marked);
        } else if (!e.params) {
            continue;
        }
        items->push_back(imenu{static_cast<short>(id == marked ? MENU_MARKED : MENU_ENTRY),
                               static_cast<short>(id), e.title, sub});
    }
    items->push_back(imenu{MENU_END, 0, nullptr, nullptr});
    // Taken after the last push_back, as growth moves the entries.
    imenu *first = items->data();
    presetMenuStorage.push_back(std::move(items));
    return first;
}

void buildPresetMenu() {
    presetMenuStorage.clear();
    presets = controller_preset_menu(gameController, nullptr);
    const int m = controller_matching_preset(gameController);
    // No matching preset, or one whose id is too large to list, marks Custom; preset 3 marks id
    // 204.
    const int marked = m >= 0 && m <= PRESET_ID_LIMIT ? PRESET_ID_BASE + m : 200;
    presetMenuItems = buildPresetLevel(presets, "Game presets     ", true, 0, marked);
}

// Marks the entry with this id, at any level, and unmarks every other.
void markPresetEntry(int id) {
    for (auto &level : presetMenuStorage)
        for (imenu &it : *level)
            if (it.type == MENU_ENTRY || it.type == MENU_MARKED)
                it.type = it.id == id && !it.submenu ? MENU_MARKED : MENU_ENTRY;
}

void freeMenus() {
    presetMenuStorage.clear();
    presetMenuItems = nullptr;
    gameMenuItems = nullptr;
    presets = nullptr;
}

void announceEnd() {
    // Puzzles with a status line are left out, and endAnnounced keeps the message from coming
    // again until a restart or a new layout clears it.
    if (game->wantsStatus || game->endAnnounced) return;
    const int outcome = controller_outcome(gameController);
    if (outcome == OUTCOME_SOLVED) {
        Message(ICON_INFORMATION, "", "Puzzle is solved!", 2000);
        game->endAnnounced = 1;
    } else if (outcome == OUTCOME_LOST) {
        Message(ICON_WARNING, "", "Puzzle is lost!", 2000);
        game->endAnnounced = 1;
    }
}

}  // namespace

void gameInit() {
    game = static_cast<gameScreen *>(safe_malloc(sizeof(gameScreen)));
    // Zeroing makes the buttons and colours null, as gameLayout releases both before its first
    // allocation.
    std::memset(game, 0, sizeof(*game));
    game->clip = GetClipRect();
    game->fontSize = ScreenWidth() / 30;
    game->font = OpenFont("LiberationSans-Bold", game->fontSize, 0);
    game->timerInterval = 20;
    gameController = nullptr;
    lastGameMenuId = lastPresetMenuId = 1;
    gameInitialized = true;
}

// Rebuilds all that depends on the current puzzle and parameters: keys, rows, menus and the place
// of the puzzle area. Both callers have given the controller a game first. It also drops any held
// press and switches the swap off, so that nothing carries over from the previous game.
void gameLayout() {
    gameScreen &g = *game;
    const puzzle_ops *p = g.puzzle;
    const int sw = ScreenWidth();

    g.pointer = 0;
    g.pressX = g.pressY = 0;
    g.swapOn = 0;
    safe_free(g.colours);
    g.colours = controller_colour_table(gameController, &g.colourCount);
    g.endAnnounced = 0;
    g.timerRunning = 0;
    g.timerInterval = 20;
    g.altButton = g.showSwap = (p->behaviour_flags & PF_ALT_BUTTON) != 0;
    // Only the toggle goes: altButton stays as it was, so long taps still work when the puzzle has
    // the flag.
    if (std::strcmp(p->title, "Ascent") == 0 || std::strcmp(p->title, "Rudadize") == 0)
        g.showSwap = 0;

    safe_free(g.buttons);
    g.buttons = nullptr;
    int n = 0;
    key_binding *keys = controller_key_list(gameController, &n);
    if (!keys) n = 0;
    // Six fixed buttons follow the keys and the optional swap: undo, redo, back, refresh, game
    // menu and presets.
    g.buttonCount = n + 6 + (g.showSwap ? 1 : 0);
    // Counts the bottom-bar buttons alone. Nine fit in a row, since a key is a tenth of the width
    // and the gaps need the rest: at 600 pixels, 9 keys of 60 leave 60 for 10 gaps of 6.
    g.twoRows = n + 2 + (g.showSwap ? 1 : 0) > 9;
    g.wantsStatus = controller_wants_status_line(gameController);
    if (titleIn(p->title, twoRowTitles)) g.twoRows = 1;

    g.buttons = safe_array<uiButton>(static_cast<size_t>(g.buttonCount));
    int at = 0;
    for (int i = 0; i < n; i++) g.buttons[at++] = keyButton(keys[i].button, p->title);
    key_bindings_free(keys, n);
    // Matches no index, so the comparisons with swapIndex need no separate check of showSwap.
    g.swapIndex = -1;
    if (g.showSwap) {
        g.swapIndex = at;
        g.buttons[at++] = fromTemplate(keyTemplates[SWAP_TEMPLATE]);
    }
    int *indices[] = {&g.undoIndex, &g.redoIndex, &g.backIndex, &g.refreshIndex, &g.menuIndex,
                      &g.presetsIndex};
    // Button and template advance together, so the index list has to name the buttons in the order
    // of the table's last six rows.
    for (int t = 0; t < 6; t++) {
        *indices[t] = at;
        g.buttons[at++] = fromTemplate(keyTemplates[SWAP_TEMPLATE + 1 + t]);
    }

    // Turns the two flags into a LAYOUT_ value: both give 5, two rows alone 4, status alone 3,
    // neither 2. It depends on the numbering of that enum.
    computeLayout(&g.layout, 5 - (g.wantsStatus ? 0 : 1) - (g.twoRows ? 0 : 2));
    const screenLayout &l = g.layout;
    const int ph = l.panelHeight;

    // Back stands at the left; the other three are 9/8 of the panel height apart, with a quarter
    // of it as margin on the right. A width of 600 and a panel of 30 give 7, 495, 529 and 563.
    const int titleX[4] = {ph / 4, sw - (28 * ph) / 8, sw - (19 * ph) / 8, sw - (10 * ph) / 8};
    for (int t = 0; t < 4; t++) {
        uiButton &b = g.buttons[g.backIndex + t];
        b.active = 1;
        b.x = titleX[t];
        b.y = 0;
        b.size = ph;
    }

    const int bottom = g.buttonCount - 4;
    int rowOne, rowTwo;
    if (std::strcmp(p->title, "Zuvi") == 0 && bottom >= 4) {
        rowOne = 4;
        rowTwo = bottom - 4;
    } else if (g.twoRows) {
        // The first row gets as many buttons as there are text keys, the second the rest. Buttons
        // go to rows by index, so the text keys fill the first row when the controller lists them
        // first.
        rowOne = 0;
        for (int i = 0; i < bottom; i++) rowOne += g.buttons[i].style == BTN_KEY_TEXT;
        rowTwo = bottom - rowOne;
    } else {
        rowOne = bottom;
        rowTwo = 0;
    }
    const int k = l.keySize;
    const int g1 = (sw - rowOne * k) / (rowOne + 1);
    const int g2 = (sw - rowTwo * k) / (rowTwo + 1);
    for (int i = 0; i < bottom; i++) {
        uiButton &b = g.buttons[i];
        b.active = 1;
        b.size = k;
        if (i < rowOne) {
            b.row = 1;
            b.x = (i + 1) * g1 + i * k;
            b.y = l.barTop + 2;
        } else {
            const int j = i - rowOne;
            b.row = 2;
            b.x = (j + 1) * g2 + j * k;
            b.y = l.barTop + k + 4;
        }
    }

    buildGameMenu();
    buildPresetMenu();

    int w = sw, h = l.contentHeight;
    // Takes the free space in and gives back the size the puzzle uses, which is then centred: a
    // puzzle 500 wide on 600 pixels has originX at 50.
    controller_fit_size(gameController, &w, &h, true);
    g.width = w;
    g.height = h;
    g.originX = (sw - w) / 2;
    g.originY = l.contentTop + (l.contentHeight - h) / 2;
}

void gameDraw() {
    gameScreen &g = *game;
    const screenLayout &l = g.layout;
    SetClipRect(&g.clip);
    drawFrameTop(&l, g.font, g.fontSize, g.puzzle->title);
    for (int i = g.backIndex; i <= g.presetsIndex; i++) drawButton(&g.buttons[i], false);
    controller_redraw_all(gameController);
    drawRuledBar(l.barTop, l.barHeight);
    for (int i = 0; i < g.buttonCount; i++) drawButton(&g.buttons[i], false);
    // Starts both from the disabled state, so refreshButtons draws the normal icon just for the
    // one that can be used; it draws neither when flag and state already agree.
    buttonDisable(&g.buttons[g.undoIndex]);
    buttonDisable(&g.buttons[g.redoIndex]);
    refreshButtons();
    if (l.status) drawRuledBar(l.statusTop, l.statusHeight);
    inkStatusBar(game, controller_last_status(gameController));
    FullUpdate();
}

void gameFree() {
    if (!gameInitialized) return;
    CloseFont(game->font);
    SetClipRect(&game->clip);
    // The timer goes before game is released, since tproc reads it.
    timerStop(game);
    safe_free(game->buttons);
    safe_free(game->colours);
    // The menus point at titles in the controller's preset list, so they go before the controller.
    freeMenus();
    if (gameController) controller_destroy(gameController);
    gameController = nullptr;
    safe_free(game);
    game = nullptr;
    gameInitialized = false;
}

void gameTap(int x, int y) {
    gameScreen &g = *game;
    init_tap_x = x;
    init_tap_y = y;
    for (int i = 0; i < g.buttonCount; i++) {
        const uiButton &b = g.buttons[i];
        if (!buttonHit(x, y, &b)) continue;
        // Shows the state a release will bring: a swap that is on is drawn as off, and the other
        // way round.
        if (i == g.swapIndex) {
            if (g.swapOn)
                drawButton(&b, true);
            else
                drawButtonPressed(&b, true);
        } else if (b.style == BTN_KEY_TEXT && controller_key_lit(gameController, b.key)) {
            drawButton(&b, true);
        } else {
            drawButtonPressed(&b, true);
        }
    }
    if (inPuzzleArea(x, y) && g.pointer == 0) {
        g.pressX = x;
        g.pressY = y;
        // With a second button in use the press is held back, because it may still turn into a
        // long tap, which stands for the other button. gameDrag or gameRelease sends it if no long
        // tap comes first.
        if (g.altButton) {
            g.pointer = g.swapOn ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        } else {
            g.drawn = 0;
            g.pointer = INPUT_PRESS_PRIMARY;
            send(x, y, INPUT_PRESS_PRIMARY);
            flushUpdate();
        }
    }
}

void gameLongTap(int x, int y) {
    gameScreen &g = *game;
    // A long tap stands for the press it belongs to only while that press is
    // still held back: not after a drag has sent it, nor a second time.
    const int heldBack = g.swapOn ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
    if (!g.altButton || !inPuzzleArea(x, y) || g.pointer != heldBack) return;
    g.drawn = 0;
    // The opposite of the held-back button: swap off sends the secondary press, swap on the
    // primary.
    const int code = g.swapOn ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY;
    send(x, y, code);
    g.pointer = code;
    flushUpdate();
}

void gameDrag(int x, int y) {
    gameScreen &g = *game;
    g.drawn = 0;
    if (inPuzzleArea(x, y) && g.pointer != 0) {
        sendHeld(x, y, INPUT_DRAG_PRIMARY - INPUT_PRESS_PRIMARY);
        // From press to drag code, so that sendHeld does not send the press again at the next
        // move.
        if (input_is_press(g.pointer)) g.pointer += INPUT_DRAG_PRIMARY - INPUT_PRESS_PRIMARY;
    }
    flushUpdate();
}

void gameRelease(int x, int y) {
    gameScreen &g = *game;
    g.drawn = 0;
    // Judged by where the press began, so a release outside the puzzle area still ends it.
    if (inPuzzleArea(init_tap_x, init_tap_y) && g.pointer != 0)
        sendHeld(x, y, INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY);
    g.pointer = 0;

    for (int i = 0; i < g.buttonCount; i++) {
        uiButton &b = g.buttons[i];
        if (!buttonHit(init_tap_x, init_tap_y, &b)) continue;
        // The press drew this button's pressed look: the update below shows
        // its look again whether or not the release acts.
        g.drawn = 1;
        // The swap and the keys are left to refreshButtons, which draws them by their state.
        if (i != g.swapIndex && b.action != ACT_KEY) drawButton(&b, false);
        if (!buttonReleasedOn(x, y, &b)) continue;
        switch (b.action) {
        case ACT_REFRESH: FullUpdate(); return;
        case ACT_BACK:
            // Stores the game before leaving, so that "Resume last game" can bring it back.
            gameSuspend();
            showChooser();
            return;
        case ACT_GAME_MENU:
            OpenMenuEx(gameMenuItems, lastGameMenuId, ScreenWidth() - 2 * g.layout.panelHeight - 20,
                       g.layout.panelHeight + 2, gameMenuHandler);
            return;
        case ACT_PRESETS:
            OpenMenu(presetMenuItems, lastPresetMenuId, ScreenWidth() - g.layout.panelHeight - 10,
                     g.layout.panelHeight + 2, typeMenuHandler);
            return;
        case ACT_UNDO:
            if (controller_can_undo(gameController))
                controller_handle_input(gameController, 0, 0, INPUT_UNDO, g.swapOn != 0);
            break;
        case ACT_REDO:
            if (controller_can_redo(gameController))
                controller_handle_input(gameController, 0, 0, INPUT_REDO, g.swapOn != 0);
            break;
        case ACT_SWAP: g.swapOn = !g.swapOn; break;
        case ACT_KEY: controller_handle_input(gameController, 0, 0, b.key, g.swapOn != 0); break;
        default: break;
        }
    }
    flushUpdate();
    announceEnd();
}

void gamePrev() {
    game->drawn = 0;
    if (controller_can_undo(gameController))
        controller_handle_input(gameController, 0, 0, INPUT_UNDO, game->swapOn != 0);
    flushUpdate();
}

void gameNext() {
    game->drawn = 0;
    if (controller_can_redo(gameController))
        controller_handle_input(gameController, 0, 0, INPUT_REDO, game->swapOn != 0);
    flushUpdate();
}

void flushUpdate() {
    if (game->drawn) {
        refreshButtons();
        SoftUpdate();
    }
    game->drawn = 0;
}

// Changes the picture but does not update the screen; flushUpdate and gameDraw do that. Undo and
// redo are drawn only when their state changes, the swap and the keys each time.
void refreshButtons() {
    gameScreen &g = *game;
    uiButton *pairs[2] = {&g.buttons[g.undoIndex], &g.buttons[g.redoIndex]};
    const bool can[2] = {controller_can_undo(gameController), controller_can_redo(gameController)};
    for (int t = 0; t < 2; t++) {
        if (can[t] && !pairs[t]->active)
            buttonEnable(pairs[t]);
        else if (!can[t] && pairs[t]->active)
            buttonDisable(pairs[t]);
    }
    if (g.swapIndex >= 0) {
        if (g.swapOn)
            drawButtonPressed(&g.buttons[g.swapIndex], false);
        else
            drawButton(&g.buttons[g.swapIndex], false);
    }
    for (int i = 0; i < g.buttonCount; i++) {
        const uiButton &b = g.buttons[i];
        if (b.action != ACT_KEY) continue;
        if (controller_key_lit(gameController, b.key))
            drawButtonPressed(&b, false);
        else
            drawButton(&b, false);
    }
}

void gameMenuHandler(int id) {
    lastGameMenuId = id;
    drawButton(&game->buttons[game->menuIndex], true);
    switch (id) {
    case 101:
        gameNewGame();
        gameDraw();
        break;
    case 102:
        // Set by hand so that the update happens whatever the restart draws.
        game->drawn = 1;
        controller_restart(gameController);
        game->endAnnounced = 0;
        flushUpdate();
        break;
    case 103:
        if (!game->puzzle->has_solver) break;
        game->drawn = 1;
        // A solution the user asked for is not announced as solved: success sets endAnnounced.
        if (const char *err = controller_solve(gameController))
            Message(ICON_WARNING, "", err, 3000);
        else
            game->endAnnounced = 1;
        flushUpdate();
        break;
    case 104: Dialog(ICON_NONE, "Rules", game->puzzle->rules_text, "OK", nullptr, nullptr); break;
    case 105: exitApp(); break;
    default: break;
    }
}

void typeMenuHandler(int id) {
    lastPresetMenuId = id;
    drawButton(&game->buttons[game->presetsIndex], true);
    if (id == 200) {
        paramBuild(gameController);
        showParams();
        return;
    }
    // Ids from 201 up are presets: 204 asks the controller for preset 3.
    if (id < PRESET_ID_BASE) return;
    // A submenu entry, or an id the menu never had, has no parameters.
    const puzzle_params *p = controller_preset_params(gameController, id - PRESET_ID_BASE);
    if (!p) return;
    controller_set_params(gameController, p);
    gameNewGame();
    // gameNewGame has rebuilt the menu with the mark where the controller finds a match; this
    // moves it to the entry the user chose, should they differ.
    markPresetEntry(id);
    gameDraw();
}

void gameNewGame() {
    ShowPureHourglassForce();
    controller_new_game(gameController);
    HideHourglass();
    gameLayout();
}

void gameSelectPuzzle(const puzzle_ops *puzzle) {
    game->puzzle = puzzle;
    if (gameController) {
        freeMenus();
        controller_destroy(gameController);
    }
    gameController = controller_create(game, puzzle, &ink_drawing, game);
    // Comes before a game is made, so that the generator works with the stored parameters.
    paramsRestore(gameController, puzzle);
}

bool gameResume() {
    char *name = nullptr;
    if (saveGameIdentify(&name) || !name) {
        safe_free(name);
        return false;
    }
    const puzzle_ops *found = nullptr;
    for (const puzzle_list_entry *e = puzzle_list; e->puzzle; e++)
        if (std::strcmp(e->puzzle->title, name) == 0) {
            found = e->puzzle;
            break;
        }
    safe_free(name);
    if (!found) return false;
    gameSelectPuzzle(found);
    // A non-null result is an error. The saved game's puzzle is already selected by now, so a new
    // game of it starts instead.
    if (saveGameRestore(gameController)) {
        ShowPureHourglassForce();
        controller_new_game(gameController);
        HideHourglass();
    }
    gameLayout();
    return true;
}

void gameSuspend() {
    timerStop(game);
    // Nothing to store before a puzzle was chosen; the stored game and config_resume then stay as
    // they are.
    if (!gameController) return;
    saveGameStore(gameController);
    paramsStore(gameController, game->puzzle);
    configSet("config_resume", "game");
}

void tproc() {
    // Ends the chain: the timer is set again at the bottom of this function, so a cleared flag
    // stops it at the next call.
    if (!game || !game->timerRunning) return;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Seconds are subtracted as integers first, as a float could not hold the full count precisely
    // enough. The microsecond part may be negative: from 10.9 to 11.1 is 1 - 0.8 = 0.2.
    const float elapsed = static_cast<float>(tv.tv_sec - game->lastSec) +
                          static_cast<float>(tv.tv_usec - game->lastUsec) * 0.000001f;
    if (gameController) controller_tick(gameController, elapsed);
    game->lastSec = static_cast<int>(tv.tv_sec);
    game->lastUsec = static_cast<int>(tv.tv_usec);
    SetWeakTimer("timername", tproc, game->timerInterval);
}
