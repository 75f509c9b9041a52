/*
 * Shows a puzzle's settings as rows of controls and edits them in a private form until OK hands
 * that form to the controller. paramInit opens the font first; paramBuild then fetches the form
 * and lays out the rows, and paramDraw paints them. A touch comes in two halves: paramTap stores
 * where it began and shows the pressed look, and paramRelease restores the look and acts when the
 * touch also ended on the same control. A choice takes one step more, since its menu answers
 * through choiceMenuHandler. Everything works on the shared state pa, and going back or a
 * successful OK frees its rows and form.
 */
#include "frontend/params.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/app.h"
#include "frontend/game.h"
#include "frontend/icons/icons.h"
#include "lib/memory.h"
#include "lib/misc.h"

// rows and form run in parallel: pa.rows[i] shows pa.form[i], and the two are built and freed
// together.
paramState pa = {};
bool paramInitialized = false;

namespace {

// A choice row's menu ids are 100 * (row + 1) + choice, so a row lists at
// most 100 choices and the screen at most 300 rows.
constexpr int MAX_CHOICES = 100;
constexpr int MAX_ROWS = 300;

int sw() { return ScreenWidth(); }
int ph() { return pa.layout.panelHeight; }
// Works by pointer difference, so the row must be an element of pa.rows; the address of a copy
// would give a meaningless index.
int rowIndex(const paramRow *row) { return static_cast<int>(row - pa.rows); }
option_item &itemOf(const paramRow *row) { return pa.form[rowIndex(row)]; }

const char *chosenName(const paramRow *row) {
    const int k = itemOf(row).value;
    // A value outside the list shows as an empty text instead of reading past the names.
    return k >= 0 && k < row->choiceCount ? row->choiceNames[k] : "";
}

// The names between the separators of a choice text whose first character
// is the separator; a separator at the very end adds no empty name.
void splitChoices(paramRow *row, const char *text) {
    std::vector<std::string> names;
    if (text && *text) {
        const char sep = text[0];
        std::string piece;
        // ":Easy:Hard" gives Easy and Hard, while "::Hard" gives an empty name and then Hard,
        // because a separator always closes the piece before it.
        for (const char *q = text + 1;; q++) {
            if (*q == sep) {
                names.push_back(piece);
                piece.clear();
            } else if (!*q) {
                if (!piece.empty()) names.push_back(piece);
                break;
            } else {
                piece += *q;
            }
        }
    }
    // A longer list would give ids that run into the next row's hundred.
    if (names.size() > MAX_CHOICES) names.resize(MAX_CHOICES);
    row->choiceCount = static_cast<int>(names.size());
    row->choiceNames = safe_array<char *>(names.empty() ? 1 : names.size());
    // The strings in the vector end with this function, so the row keeps its own copies, which
    // paramFreeRows releases.
    for (size_t k = 0; k < names.size(); k++) row->choiceNames[k] = dup_string(names[k].c_str());
}

void buildChoiceMenu(paramRow *row, int i, const option_item &item) {
    // Two entries more than the choices, for the header and the end marker, so choice k sits at
    // index k + 1. The menu borrows item.name and the row's names and must not outlive them.
    row->choiceMenu = safe_array<imenu>(static_cast<size_t>(row->choiceCount) + 2);
    row->choiceMenu[0] = imenu{MENU_HEADER, 0, item.name, nullptr};
    row->chosenId = 100 * (i + 1) + item.value;
    for (int k = 0; k < row->choiceCount; k++) {
        // Row 2, choice 4 gets 304, which choiceMenuHandler splits back into 304 / 100 - 1 = 2 and
        // 304 % 100 = 4. The largest id, 100 * 300 + 99 = 30099, still fits a short.
        const short id = static_cast<short>(100 * (i + 1) + k);
        row->choiceMenu[k + 1] =
            imenu{static_cast<short>(k == item.value ? MENU_MARKED : MENU_ENTRY), id,
                  row->choiceNames[k], nullptr};
    }
    row->choiceMenu[row->choiceCount + 1] = imenu{MENU_END, 0, nullptr, nullptr};
}

uiButton paramButton(int x, int y, int action, const ibitmap *icon, const ibitmap *pressed) {
    uiButton b{};
    b.active = 1;
    b.style = BTN_PARAM;
    b.x = x;
    b.y = y;
    b.size = ph();
    b.action = action;
    b.icon = icon;
    b.iconPressed = pressed;
    return b;
}

// The item's text as a whole number: its leading digits, 0 when none.
int readNumber(const char *text) {
    // Read in a wider type and then clamped, so "99999999999" becomes INT_MAX rather than wrapping
    // round.
    long long v = text ? std::strtoll(text, nullptr, 10) : 0;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

void drawNumberField(const paramRow *row) {
    // The field fills the gap between the two buttons: on a screen 600 wide with a panel height of
    // 50, minus starts at 380, the number at 430 and plus at 480.
    const int x = sw() - 3 * ph() - 20, y = row->y + ph() / 2 - pa.fontSize / 2;
    FillArea(x, y, ph(), pa.fontSize, 0xffffff);
    SetFont(pa.font, 0);
    DrawTextRect(x, y, ph(), pa.fontSize, itemOf(row).text ? itemOf(row).text : "", TEXT_CENTRE);
}

}  // namespace

void paramInit() {
    // This overwrites the state without releasing anything, so a second call needs a paramFree
    // before it.
    pa = paramState{};
    pa.fontSize = ScreenWidth() / 30;
    pa.font = OpenFont("LiberationSans-Bold", pa.fontSize, 0);
    paramInitialized = true;
}

void paramFree() {
    // Makes the call harmless before paramInit and when repeated.
    if (!paramInitialized) return;
    paramFreeRows();
    CloseFont(pa.font);
    pa.font = nullptr;
    paramInitialized = false;
}

void paramBuild(controller *c) {
    // The rows of an earlier visit go first, since the pointers to them are overwritten below.
    paramFreeRows();
    pa.ctrl = c;
    pa.form = controller_form(c, FORM_SETTINGS, &pa.title);
    computeLayout(&pa.layout, LAYOUT_ROW);
    // Counts up to the end marker. A null form gives no rows, and items past MAX_ROWS get no row
    // but stay in the form.
    int n = 0;
    while (pa.form && pa.form[n].type != OPT_END && n < MAX_ROWS) n++;
    pa.rowCount = n;
    pa.rows = safe_array<paramRow>(static_cast<size_t>(n > 0 ? n : 1));
    for (int i = 0; i < n; i++) {
        paramRow &row = pa.rows[i];
        const option_item &item = pa.form[i];
        // Clearing matters beyond looks: paramFreeRows walks choiceCount and frees the choice
        // pointers of every row, whatever its type.
        row = paramRow{};
        // The 3 pixels between rows leave room for the separator line that paramDraw puts under
        // each one.
        row.y = pa.layout.contentTop + i * (ph() + 3);
        row.type = item.type;
        if (item.type == OPT_CHOICE) {
            splitChoices(&row, item.text);
            buildChoiceMenu(&row, i, item);
        } else if (item.type == OPT_TOGGLE) {
            row.box = paramButton(sw() - 3 * ph() - 20, row.y, ACT_SWAP,
                                  option_toggle(item) ? cfg_yes : cfg_no, nullptr);
        } else {
            row.minus = paramButton(sw() - 4 * ph() - 20, row.y, ACT_KEY, cfg_decr, cfg_decr_tap);
            row.plus = paramButton(sw() - 2 * ph() - 20, row.y, ACT_KEY, cfg_incr, cfg_incr_tap);
        }
    }
    pa.buttonCount = 1;
    pa.backIndex = 0;
    pa.buttons = safe_array<uiButton>(1);
    pa.buttons[0] = uiButton{};
    pa.buttons[0].active = 1;
    pa.buttons[0].style = BTN_ICON;
    pa.buttons[0].action = ACT_BACK;
    pa.buttons[0].x = ph() / 4;
    pa.buttons[0].size = ph();
    pa.buttons[0].icon = icon_back;
    pa.buttons[0].iconPressed = icon_back_tap;
}

void paramFreeRows() {
    for (int i = 0; i < pa.rowCount; i++) {
        paramRow &row = pa.rows[i];
        // The names go before the array that holds them.
        for (int k = 0; k < row.choiceCount; k++) safe_free(row.choiceNames[k]);
        safe_free(row.choiceNames);
        safe_free(row.choiceMenu);
    }
    safe_free(pa.rows);
    safe_free(pa.buttons);
    safe_free(pa.title);
    option_items_free(pa.form);
    // With the counts at 0 and the pointers null, later loops over the rows find nothing and a
    // repeated call does not free the same memory again.
    pa.rows = nullptr;
    pa.rowCount = 0;
    pa.buttons = nullptr;
    pa.buttonCount = 0;
    pa.title = nullptr;
    pa.form = nullptr;
}

bool paramChoiceHit(int x, int y, const paramRow *row) {
    // The right and lower bounds are exclusive, matching the area that paramDrawChoice fills.
    return x >= sw() - 5 * ph() - 20 && x < sw() - 20 && y >= row->y && y < row->y + ph();
}

void paramDrawChoice(const paramRow *row) {
    const int x = sw() - 5 * ph() - 20;
    FillArea(x, row->y, 5 * ph(), ph(), 0xffffff);
    SetFont(pa.font, 0);
    DrawTextRect(x, row->y + ph() / 2 - pa.fontSize / 2, 5 * ph(), pa.fontSize, chosenName(row),
                 TEXT_CENTRE);
}

void paramDrawOk(bool pressed) {
    const screenLayout &l = pa.layout;
    if (pressed)
        FillArea(0, l.barTop, sw(), l.barHeight, 0);
    else
        drawRuledBar(l.barTop, l.barHeight);
    SetFont(pa.font, pressed ? 0xffffff : 0);
    DrawTextRect(0, l.barTop + l.barHeight / 2 - pa.fontSize / 2, sw(), pa.fontSize, "OK",
                 TEXT_CENTRE);
    PartialUpdate(0, l.barTop, sw(), l.barHeight);
}

void paramSetNumber(paramRow *row, int value) {
    option_item &item = itemOf(row);
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    // The item owns its text, so the old string is released before the new copy takes its place.
    // The 16 characters above hold any 32-bit int, sign included.
    safe_free(item.text);
    item.text = dup_string(text);
    drawNumberField(row);
}

void paramDraw() {
    const screenLayout &l = pa.layout;
    drawFrameTop(&l, pa.font, pa.fontSize, pa.title ? pa.title : "");
    drawButton(&pa.buttons[pa.backIndex], false);
    paramDrawOk(false);
    const int margin = ph() / 2;
    for (int i = 0; i < pa.rowCount; i++) {
        const paramRow &row = pa.rows[i];
        // Wipes the row together with its gap, so nothing of the previous screen shows between the
        // rows.
        FillArea(0, row.y, sw(), ph() + 3, 0xffffff);
        FillArea(margin, row.y + ph() + 1, sw() - 2 * margin, 1, 0);
        SetFont(pa.font, 0);
        DrawTextRect(margin, row.y + ph() / 2 - pa.fontSize / 2, sw() - 2 * margin, pa.fontSize,
                     pa.form[i].name ? pa.form[i].name : "", TEXT_LEFT);
        if (row.type == OPT_CHOICE) {
            paramDrawChoice(&row);
        } else if (row.type == OPT_TOGGLE) {
            drawButton(&row.box, false);
        } else {
            drawButton(&row.minus, false);
            drawNumberField(&row);
            drawButton(&row.plus, false);
        }
    }
    FullUpdate();
}

void paramTap(int x, int y) {
    // paramRelease gets only the end point, so the start is kept here for it to compare.
    init_tap_x = x;
    init_tap_y = y;
    const uiButton &back = pa.buttons[pa.backIndex];
    if (buttonHit(x, y, &back)) drawButtonPressed(&back, false);
    for (int i = 0; i < pa.rowCount; i++) {
        const paramRow &row = pa.rows[i];
        if (row.type == OPT_CHOICE) {
            if (!paramChoiceHit(x, y, &row)) continue;
            const int bx = sw() - 5 * ph() - 20;
            // The same field as in paramDrawChoice with the colours swapped, as the pressed look.
            FillArea(bx, row.y, 5 * ph(), ph(), 0);
            SetFont(pa.font, 0xffffff);
            DrawTextRect(bx, row.y + ph() / 2 - pa.fontSize / 2, 5 * ph(), pa.fontSize,
                         chosenName(&row), TEXT_CENTRE);
        } else if (row.type == OPT_TOGGLE) {
            if (buttonHit(x, y, &row.box)) drawButtonPressed(&row.box, false);
        } else {
            if (buttonHit(x, y, &row.minus)) drawButtonPressed(&row.minus, false);
            if (buttonHit(x, y, &row.plus)) drawButtonPressed(&row.plus, false);
        }
    }
    // Row barTop itself does not count as the bar; paramRelease must draw the border in the same
    // place, or a pressed bar would not be restored.
    if (y > pa.layout.barTop) paramDrawOk(true);
    SoftUpdate();
}

void paramRelease(int x, int y) {
    const uiButton &back = pa.buttons[pa.backIndex];
    // The start point decides which control gets its normal look back, even if the finger has
    // since slid off it; the end point then decides whether it acts.
    if (buttonHit(init_tap_x, init_tap_y, &back)) {
        drawButton(&back, true);
        if (buttonHit(x, y, &back)) {
            paramFreeRows();
            showGame();
            // The rows and buttons are gone by now, so nothing below may run.
            return;
        }
    }
    for (int i = 0; i < pa.rowCount; i++) {
        paramRow &row = pa.rows[i];
        option_item &item = pa.form[i];
        if (row.type == OPT_CHOICE) {
            if (!paramChoiceHit(init_tap_x, init_tap_y, &row)) continue;
            paramDrawChoice(&row);
            if (paramChoiceHit(x, y, &row))
                OpenMenu(row.choiceMenu, row.chosenId, x, y, choiceMenuHandler);
        } else if (row.type == OPT_TOGGLE) {
            if (!buttonHit(init_tap_x, init_tap_y, &row.box)) continue;
            drawButton(&row.box, false);
            if (buttonReleasedOn(x, y, &row.box)) {
                option_set_toggle(item, !option_toggle(item));
                // The icon is chosen from the item after the change, so the box cannot disagree
                // with the form.
                row.box.icon = option_toggle(item) ? cfg_yes : cfg_no;
                drawButton(&row.box, false);
            }
        } else {
            if (buttonHit(init_tap_x, init_tap_y, &row.minus)) {
                drawButton(&row.minus, false);
                if (buttonReleasedOn(x, y, &row.minus)) {
                    const int v = readNumber(item.text);
                    // Counting down stops at 0, and a number already below 0 stays as it is.
                    paramSetNumber(&row, v > 0 ? v - 1 : v);
                }
            }
            if (buttonHit(init_tap_x, init_tap_y, &row.plus)) {
                drawButton(&row.plus, false);
                if (buttonReleasedOn(x, y, &row.plus)) {
                    const int v = readNumber(item.text);
                    // At INT_MAX the value stays, since adding 1 would overflow.
                    paramSetNumber(&row, v < INT_MAX ? v + 1 : v);
                }
            }
        }
    }
    // A touch that began above the bar is finished here; OK needs both its start and its end on
    // the bar.
    if (init_tap_y <= pa.layout.barTop) {
        SoftUpdate();
        return;
    }
    paramDrawOk(false);
    if (y <= pa.layout.barTop) {
        SoftUpdate();
        return;
    }
    // When the settings are refused, the form and rows are kept, so the user can correct them and
    // press OK again.
    if (const char *err = controller_apply_form(pa.ctrl, FORM_SETTINGS, pa.form)) {
        Message(ICON_WARNING, "", err, 3000);
        SoftUpdate();
        return;
    }
    paramFreeRows();
    gameNewGame();
    showGame();
    SoftUpdate();
}

void paramLongTap(int, int) {}
void paramDrag(int, int) {}
void paramPrev() {}
void paramNext() {}

void choiceMenuHandler(int id) {
    // Row ids begin at 100, so a smaller one, such as the header's 0, picks nothing; letting it
    // through would make the row index negative.
    if (id < 100) {
        SoftUpdate();
        return;
    }
    const int i = id / 100 - 1, k = id % 100;
    // The id is checked against the rows as they are now, before it is used as an index.
    if (i >= pa.rowCount || pa.rows[i].type != OPT_CHOICE || k >= pa.rows[i].choiceCount) {
        SoftUpdate();
        return;
    }
    paramRow &row = pa.rows[i];
    // Exactly one entry stays marked; the + 1 steps over the header.
    for (int c = 0; c < row.choiceCount; c++)
        row.choiceMenu[c + 1].type = static_cast<short>(c == k ? MENU_MARKED : MENU_ENTRY);
    row.chosenId = id;
    // Only the form changes here; the puzzle sees the new choice when OK applies it.
    pa.form[i].value = k;
    paramDrawChoice(&row);
    SoftUpdate();
}
