// The digit-entry interface of the latin-square puzzles.  A press of the
// first button highlights a cell, of the second button gives it a pencil
// highlight; a symbol key then fills or pencils the highlighted cell.  With
// nothing highlighted a symbol key becomes the sticky choice (its key is
// lit), which the next touch of a cell enters.  "+" pencils every
// candidate and the clear key (8) empties.
//
// Every puzzle keeps its own rules on top of this outline (which cells are
// free, what a press outside the grid does, the keys it reads, its move
// letters); what they have in common lives here: the interface record, the
// keys and their lights, the sticky choice, the highlight a press toggles,
// and the move texts.  Keen and Towers follow the outline exactly and use
// digit_entry_input for all of it.
#ifndef TESSIVANE_LIB_DIGIT_ENTRY_H
#define TESSIVANE_LIB_DIGIT_ENTRY_H

#include "engine/puzzle.h"

// The interface state.  ui_create makes it with digit_entry_ui_create;
// it is a plain record (record_free frees it) and nothing of it is kept in
// a saved game.
struct digit_entry_ui {
    int hx, hy;              // the highlighted cell
    unsigned char hpencil;   // the highlight is for pencil marks
    unsigned char hshow;     // the highlight is shown
    unsigned char hcursor;   // shown by the cursor keys: never set, there are none
    int digit;               // the sticky choice: -1 none, else what the puzzle chose
    unsigned char dragging;  // the first button moved since it was pressed
};

// ui_create: every field 0, no sticky choice.
puzzle_ui *digit_entry_ui_create(const puzzle_state *s);

// The on-screen keys: count symbol keys first, first + 1, ... (labels left
// to the engine's captions), the clear key 8, and "+" labelled "Add".
key_binding *digit_entry_keys(int first, int count, int *n);

// key_lit: the clear key (8) while the choice is `clear`; any other key
// while the choice is `key - zero` and not `clear` (Keen: zero '0', clear
// 0, so "3" is lit for the choice 3; ABCD: zero 'A', clear 127).
bool digit_entry_key_lit(const digit_entry_ui *ui, int key, int zero, int clear);

// The sticky choice after its key is pressed again: chosen, or dropped when
// it was already the choice.
inline void digit_entry_choose(digit_entry_ui *ui, int choice) {
    ui->digit = ui->digit == choice ? -1 : choice;
}

// A press on cell (x, y) for a normal (pencil false) or a pencil
// highlight: hides the highlight when it is shown there in that mode,
// otherwise shows it there in that mode.
void digit_entry_highlight(digit_entry_ui *ui, int x, int y, bool pencil);

// Whether input b places the sticky choice in the cell under the point: a
// release of the first button, or its press with the alternate-button
// flag, when the button was not dragged and a choice is made.  (Whether the
// cell takes it is the puzzle's rule.)
bool digit_entry_places(const digit_entry_ui *ui, int b, bool alt);

// Hides a shown pencil highlight whose cell now holds a symbol: cells is a
// w x h grid, `empty` its value for an empty cell.
void digit_entry_hide_filled_pencil(digit_entry_ui *ui, int w, int h, const unsigned char *cells,
                                    unsigned char empty = 0);

// Cell move texts: "%c%d,%d,%d" (letter, x, y, a number) and "%c%d,%d,%c"
// (letter, x, y, a symbol character).
char *digit_entry_move(char letter, int x, int y, int n);
char *digit_entry_move_symbol(char letter, int x, int y, char symbol);

// The outline as Keen and Towers play it, on an order x order grid of
// symbols 1 .. order typed with the keys "1" ...; moves "R" (enter, 0
// clears), "P" (toggle a pencil mark, 0 clears them) and "M" (pencil every
// candidate, the "+" key).  A given cell takes no input and is never
// highlighted.  What the puzzle does itself comes first: it finds the cell
// (tx, ty) under the point and acts on its own squares outside the grid.
struct digit_entry_board {
    int order;
    const unsigned char *cells;   // order * order, 0 for an empty cell
    const unsigned char *givens;  // order * order, non-zero for a given; null for none
};
char *digit_entry_input(digit_entry_ui *ui, const digit_entry_board &board, int tx, int ty,
                        int button, bool alt);

#endif
