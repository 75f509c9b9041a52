// The contract between the engine and a puzzle: the puzzle_ops table, the
// input codes that flow through it, settings-form items and on-screen keys.
#ifndef TESSIVANE_ENGINE_PUZZLE_H
#define TESSIVANE_ENGINE_PUZZLE_H

#include <cstdint>

// Each puzzle has its own parameter, position, interface and view records;
// outside the puzzle they are only ever pointers to these incomplete types.
struct puzzle_params;
struct puzzle_state;
struct puzzle_ui;
struct puzzle_view;

struct controller;
struct canvas;
struct rng;
struct preset_list;

// Input codes.
enum {
    INPUT_PRESS_PRIMARY = 512,
    INPUT_PRESS_MIDDLE = 513,
    INPUT_PRESS_SECONDARY = 514,
    INPUT_DRAG_PRIMARY = 515,
    INPUT_DRAG_MIDDLE = 516,
    INPUT_DRAG_SECONDARY = 517,
    INPUT_RELEASE_PRIMARY = 518,
    INPUT_RELEASE_MIDDLE = 519,
    INPUT_RELEASE_SECONDARY = 520,
    INPUT_CURSOR_UP = 521,
    INPUT_CURSOR_DOWN = 522,
    INPUT_CURSOR_LEFT = 523,
    INPUT_CURSOR_RIGHT = 524,
    INPUT_SELECT = 525,
    INPUT_SELECT_ALT = 526,
    INPUT_QUIT = 528,
    INPUT_NEW_GAME = 529,
    INPUT_SOLVE = 530,
    INPUT_UNDO = 531,
    INPUT_REDO = 532,

    INPUT_MOD_1 = 0x1000,
    INPUT_MOD_2 = 0x2000,
    INPUT_MOD_3 = 0x4000,
    INPUT_MOD_MASK = 0x7000,
};

inline bool input_is_press(int b) { return b >= INPUT_PRESS_PRIMARY && b <= INPUT_PRESS_SECONDARY; }
inline bool input_is_drag(int b) { return b >= INPUT_DRAG_PRIMARY && b <= INPUT_DRAG_SECONDARY; }
inline bool input_is_release(int b) { return b >= INPUT_RELEASE_PRIMARY && b <= INPUT_RELEASE_SECONDARY; }
inline bool input_is_cursor(int b) { return b >= INPUT_CURSOR_UP && b <= INPUT_CURSOR_RIGHT; }

// Behaviour flags.  Bits 0-8: bit (held - 512) * 3 + (new - 512) set means a
// press of button `new` while button `held` is down is ignored.
enum {
    PF_HELD_BLOCKS_PRESS = 0x1ff,
    PF_ANIMATE_SOLUTION = 0x200,
    PF_ALT_BUTTON = 0x400,
};

// Outcome values.
enum { OUTCOME_LOST = -1, OUTCOME_GOING = 0, OUTCOME_SOLVED = 1 };

// The kind of each history entry.
enum { HIST_START = 0, HIST_MOVE = 1, HIST_SOLVE = 2, HIST_RESTART = 3 };

// Returned by input_to_move when only the interface state changed.
extern const char UI_UPDATE[1];

// One item of a settings form.
enum { OPT_TEXT = 0, OPT_CHOICE = 1, OPT_TOGGLE = 2, OPT_END = 3 };
struct option_item {
    const char *name;  // label, null in the OPT_END item
    int type;
    // OPT_TEXT: a text owned by the item; OPT_CHOICE: a constant list of
    // names whose first character is the separator; OPT_TOGGLE: the flag in
    // the first byte (see option_toggle).
    char *text;
    int value;  // OPT_CHOICE: the chosen index
};

// OPT_TOGGLE items hold their flag in the text field's first byte.
inline bool option_toggle(const option_item &it) {
    return (reinterpret_cast<uintptr_t>(it.text) & 0xff) != 0;
}
inline void option_set_toggle(option_item &it, bool on) {
    it.text = reinterpret_cast<char *>(static_cast<uintptr_t>(on ? 1 : 0));
}

// One on-screen key.
struct key_binding {
    char *label;  // new text, or null for the standard caption
    int button;
};

struct puzzle_ops {
    const char *title;
    const char *help_key;
    const char *short_key;
    const char *rules_text;
    puzzle_params *(*params_default)();
    bool (*preset_at)(int i, char **title, puzzle_params **params);
    preset_list *(*preset_tree)();
    void (*params_parse)(puzzle_params *p, const char *text);
    char *(*params_format)(const puzzle_params *p, bool full);
    void (*params_free)(puzzle_params *p);
    puzzle_params *(*params_copy)(const puzzle_params *p);
    int has_settings;
    option_item *(*settings_form)(const puzzle_params *p);
    puzzle_params *(*settings_apply)(const option_item *items);
    const char *(*params_check)(const puzzle_params *p, bool full);
    char *(*desc_generate)(const puzzle_params *p, rng *r, char **aux, bool interactive);
    const char *(*desc_check)(const puzzle_params *p, const char *desc);
    puzzle_state *(*state_create)(controller *c, const puzzle_params *p, const char *desc);
    puzzle_state *(*state_copy)(const puzzle_state *s);
    void (*state_free)(puzzle_state *s);
    unsigned char has_solver;
    char *(*solve_move)(const puzzle_state *s0, const puzzle_state *s, const char *aux,
                        const char **error);
    unsigned char has_text_form;
    bool (*text_form_ready)(const puzzle_params *p);
    char *(*text_form)(const puzzle_state *s);
    puzzle_ui *(*ui_create)(const puzzle_state *s);
    void (*ui_free)(puzzle_ui *ui);
    char *(*ui_save)(const puzzle_ui *ui);
    void (*ui_restore)(puzzle_ui *ui, const char *text);
    key_binding *(*key_list)(const puzzle_params *p, int *n);
    void (*ui_after_change)(puzzle_ui *ui, const puzzle_state *old_state,
                            const puzzle_state *new_state);
    // Returns a new move text, UI_UPDATE (cast to char *), or null.
    char *(*input_to_move)(const puzzle_state *s, puzzle_ui *ui, const puzzle_view *view, int x,
                           int y, int button, bool alt);
    // Returns a new position, s itself when nothing changed, or null.
    puzzle_state *(*move_apply)(const puzzle_state *s, const char *move);
    int tile_size_preferred;
    void (*size_for_tile)(const puzzle_params *p, int tile, int *w, int *h);
    void (*view_set_tile)(canvas *cv, puzzle_view *view, const puzzle_params *p, int tile);
    float *(*colour_table)(void *host_handle, int *n);
    puzzle_view *(*view_create)(canvas *cv, const puzzle_state *s);
    void (*view_free)(canvas *cv, puzzle_view *view);
    void (*view_redraw)(canvas *cv, puzzle_view *view, const puzzle_state *old_state,
                        const puzzle_state *s, int dir, const puzzle_ui *ui, float anim_pos,
                        float flash_pos);
    float (*anim_duration)(const puzzle_state *old_state, const puzzle_state *new_state, int dir,
                           puzzle_ui *ui);
    float (*flash_duration)(const puzzle_state *old_state, const puzzle_state *new_state, int dir,
                            puzzle_ui *ui);
    void (*cursor_box)();  // never used
    bool (*key_lit)(const puzzle_ui *ui, int button);
    int (*outcome)(const puzzle_state *s);
    int reserved;
    void (*print_extent)();  // printing is not part of the system
    void (*print_draw)();
    unsigned char wants_status_line;
    unsigned char is_clocked;
    bool (*game_timing_state)(const puzzle_state *s, puzzle_ui *ui);
    int behaviour_flags;
};

// Converts UI_UPDATE to the return type of input_to_move.
inline char *ui_update() { return const_cast<char *>(UI_UPDATE); }

#endif
