/*
 * Turns clicks and keys on a square board of digits into move texts. There are two ways to enter a
 * digit: choose it first, kept in ui->digit with -1 for none, and then click cells, or highlight a
 * cell and then press a key. digit_entry_input returns a move text, ui_update() when only the
 * interface state changed, or null when the event has no use.
 */
#include "lib/digit_entry.h"

#include <cstdio>

#include "engine/records.h"
#include "lib/memory.h"

puzzle_ui *digit_entry_ui_create(const puzzle_state *) {
    digit_entry_ui *ui = record_new<digit_entry_ui>();
    ui->digit = -1;
    return reinterpret_cast<puzzle_ui *>(ui);
}

// Returns count digit keys followed by 8 and '+', so *n is count + 2: nine digits give eleven
// keys. A negative count leaves just the last two.
key_binding *digit_entry_keys(int first, int count, int *n) {
    if (count < 0) count = 0;
    key_binding *keys = safe_array<key_binding>(static_cast<size_t>(count) + 2);
    for (int i = 0; i < count; i++) keys[i] = {nullptr, first + i};
    keys[count] = {nullptr, 8};
    keys[count + 1] = {dup_string("Add"), '+'};
    *n = count + 2;
    return keys;
}

// With zero as '0', key '5' is lit while digit 5 is chosen. Key 8 is lit when the chosen digit
// equals clear, which no digit key then shows.
bool digit_entry_key_lit(const digit_entry_ui *ui, int key, int zero, int clear) {
    if (key == 8) return ui->digit == clear;
    return ui->digit >= 0 && ui->digit != clear && key - zero == ui->digit;
}

// Repeating the same cell and kind switches the highlight off; the other kind on the same cell
// replaces it.
void digit_entry_highlight(digit_entry_ui *ui, int x, int y, bool pencil) {
    if (ui->hshow && (ui->hpencil != 0) == pencil && ui->hx == x && ui->hy == y) {
        ui->hshow = 0;
        return;
    }
    ui->hx = x;
    ui->hy = y;
    ui->hpencil = pencil ? 1 : 0;
    ui->hshow = 1;
}

// Normally the release places the digit, so a drag can still cancel it; with alt the press does.
bool digit_entry_places(const digit_entry_ui *ui, int b, bool alt) {
    return ((b == INPUT_RELEASE_PRIMARY && !alt) || (b == INPUT_PRESS_PRIMARY && alt)) &&
           !ui->dragging && ui->digit >= 0;
}

void digit_entry_hide_filled_pencil(digit_entry_ui *ui, int w, int h, const unsigned char *cells,
                                    unsigned char empty) {
    // The range tests must come before the cell is read, since they guard the index. A highlight
    // with hcursor set stays.
    if (ui->hshow && ui->hpencil && !ui->hcursor && ui->hx >= 0 && ui->hx < w && ui->hy >= 0 &&
        ui->hy < h && cells[ui->hy * w + ui->hx] != empty)
        ui->hshow = 0;
}

char *digit_entry_move(char letter, int x, int y, int n) {
    char buf[48];
    // Letter R at 3,0 with 5 gives "R3,0,5".
    std::snprintf(buf, sizeof buf, "%c%d,%d,%d", letter, x, y, n);
    return dup_string(buf);
}

char *digit_entry_move_symbol(char letter, int x, int y, char symbol) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%d,%d,%c", letter, x, y, symbol);
    return dup_string(buf);
}

char *digit_entry_input(digit_entry_ui *ui, const digit_entry_board &board, int tx, int ty,
                        int button, bool alt) {
    const int o = board.order;
    const int b = button & ~INPUT_MOD_MASK;
    auto inside = [o](int x, int y) { return x >= 0 && x < o && y >= 0 && y < o; };
    auto given = [&](int cell) { return board.givens && board.givens[cell]; };

    if (inside(tx, ty)) {
        const int cell = ty * o + tx;
        const bool empty = !board.cells[cell];
        if (digit_entry_places(ui, b, alt) && !given(cell))
            return digit_entry_move('R', tx, ty, ui->digit);
        if (b == INPUT_PRESS_PRIMARY) {
            if (ui->digit < 0) {
                digit_entry_highlight(ui, tx, ty, false);
                // A given cell cannot be filled, so it keeps no highlight.
                if (given(cell)) ui->hshow = 0;
            } else {
                // Clears an old drag, or the coming release would not place the digit.
                ui->dragging = 0;
            }
            ui->hcursor = 0;
            return ui_update();
        }
        if (b == INPUT_PRESS_SECONDARY) {
            if (ui->digit >= 0 && !given(cell)) {
                if (empty) return digit_entry_move('P', tx, ty, ui->digit);
                ui->hshow = 0;
            } else if (empty) {
                digit_entry_highlight(ui, tx, ty, true);
            } else {
                ui->hshow = 0;
            }
            ui->hcursor = 0;
            ui->dragging = 0;
            ui->digit = -1;
            return ui_update();
        }
        if (b == INPUT_DRAG_PRIMARY) ui->dragging = 1;
    } else if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        ui->hshow = ui->hcursor = ui->dragging = 0;
        ui->digit = -1;
        return ui_update();
    }

    // Keys (and the codes above that were not acted on).
    int n;
    if (b >= '0' && b <= '9') {
        n = b - '0';
        // On a board of order 6 the key 7 is refused, while 0 passes and acts like key 8.
        if (n > o) return nullptr;
    } else if (b == 8) {
        n = 0;
    } else if (b == '+') {
        return dup_string("M");
    } else {
        return nullptr;
    }
    // With no cell highlighted, the key chooses the digit for later clicks.
    if (!ui->hshow) {
        digit_entry_choose(ui, n);
        return ui_update();
    }
    if (!inside(ui->hx, ui->hy)) return nullptr;
    const int cell = ui->hy * o + ui->hx;
    if (given(cell)) return nullptr;
    if (!ui->hpencil) {
        ui->hshow = 0;
        return digit_entry_move('R', ui->hx, ui->hy, n);
    }
    if (board.cells[cell]) return nullptr;
    // A pencil entry of 0 is sent as R.
    return digit_entry_move(n ? 'P' : 'R', ui->hx, ui->hy, n);
}
