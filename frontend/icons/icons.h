// The front end's bitmaps: toolbar, menu and key icons, the favourite star,
// and one icon per puzzle.  All are depth-4 grey bitmaps, 96 x 96 except
// ic_star (48 x 48).  They are made by the project's icon generator.
#ifndef TESSIVANE_FRONTEND_ICONS_H
#define TESSIVANE_FRONTEND_ICONS_H

#include "engine/puzzle.h"
#include "platform/inkview.h"

// Title-bar buttons, normal and pressed.
extern const ibitmap *const icon_back, *const icon_back_tap;
extern const ibitmap *const icon_home, *const icon_home_tap;
extern const ibitmap *const icon_menu, *const icon_menu_tap;
extern const ibitmap *const icon_refresh, *const icon_refresh_tap;
extern const ibitmap *const icon_game, *const icon_game_tap;
extern const ibitmap *const icon_presets, *const icon_presets_tap;

// Undo and redo, enabled and greyed; the swap toggle; chooser pages.
extern const ibitmap *const bt_undo, *const bt_undo_disabled, *const bt_redo,
    *const bt_redo_disabled;
extern const ibitmap *const bt_swap;
extern const ibitmap *const bt_page, *const bt_page_select;

// The favourite star drawn over a chooser icon.
extern const ibitmap *const ic_star;

// Bottom-bar key icons.
extern const ibitmap *const key_clear, *const key_fill, *const key_arrows, *const key_marks,
    *const key_pencil, *const key_pencil_add, *const key_pencil_remove, *const key_circle,
    *const key_cross, *const key_shuffle, *const key_lock, *const key_grid, *const key_up,
    *const key_left, *const key_right, *const key_down;

// Menu-entry icons.
extern const ibitmap *const menu_new, *const menu_restart, *const menu_solve, *const menu_help,
    *const menu_exit, *const menu_reset;

// Parameter screen: check box on and off, and the - and + buttons.
extern const ibitmap *const cfg_yes, *const cfg_no;
extern const ibitmap *const cfg_decr, *const cfg_decr_tap, *const cfg_incr, *const cfg_incr_tap;

// One chooser entry: a puzzle and its icon.
struct puzzle_list_entry {
    const ibitmap *icon;
    const puzzle_ops *puzzle;
};

// Every puzzle of the collection, sorted by title in byte order, ended by
// an entry whose puzzle is null.
extern const puzzle_list_entry puzzle_list[];

#endif
