// The controller: the engine object that runs one puzzle.
#ifndef TESSIVANE_ENGINE_CONTROLLER_H
#define TESSIVANE_ENGINE_CONTROLLER_H

#include "engine/canvas.h"
#include "engine/presets.h"
#include "engine/puzzle.h"

struct controller;

// A growable byte buffer; the saved-game writer appends to it.
struct byte_buffer {
    unsigned char *data;
    int len;
    int cap;
};
void byte_buffer_append(byte_buffer *b, const void *bytes, int n);
void byte_buffer_clear(byte_buffer *b);  // frees the bytes, len 0
// A save_write_fn that appends to the byte_buffer ctx.
void byte_buffer_write(void *ctx, const void *bytes, int len);

// Reads a byte_buffer (or any byte range) from the start.
struct byte_cursor {
    const unsigned char *data;
    int len;
    int pos;
};
// A save_read_fn over the byte_cursor ctx.
bool byte_cursor_read(void *ctx, void *buffer, int len);

typedef void (*save_write_fn)(void *ctx, const void *bytes, int len);
typedef bool (*save_read_fn)(void *ctx, void *buffer, int len);

// Creation and parameters.
controller *controller_create(void *host_handle, const puzzle_ops *ops, const drawing_ops *draw,
                              void *draw_handle);
void controller_destroy(controller *c);
const puzzle_ops *controller_puzzle(const controller *c);
void controller_set_params(controller *c, const puzzle_params *p);
puzzle_params *controller_copy_params(const controller *c);

// Games and history.
void controller_new_game(controller *c);
void controller_restart(controller *c);
const char *controller_solve(controller *c);
bool controller_can_undo(const controller *c);
bool controller_can_redo(const controller *c);
int controller_outcome(const controller *c);
void controller_replace_desc(controller *c, const char *desc, const char *priv);
void controller_set_game_changed_hook(controller *c, void (*hook)(void *), void *arg);

// Input.  Returns 0 when the input asked the program to quit, else 1.
int controller_handle_input(controller *c, int x, int y, int button, bool alt);
key_binding *controller_key_list(const controller *c, int *n);
bool controller_key_lit(const controller *c, int button);
char *key_caption(int button);

// Sizing, drawing, timing, colours and status.
void controller_fit_size(controller *c, int *w, int *h, bool user_size);
void controller_redraw(controller *c);
void controller_redraw_all(controller *c);
void controller_tick(controller *c, float seconds);
float *controller_colour_table(const controller *c, int *n);
bool controller_wants_status_line(const controller *c);
char *controller_status_text(controller *c, const char *text);
const char *controller_last_status(const controller *c);
int controller_tile_size(const controller *c);
// Stops a running animation at fraction (0 to 1) of its length, for a still
// picture of it: redraws and stops the timer.
void controller_freeze_animation(controller *c, float fraction);

// Saved games.
void controller_save(const controller *c, save_write_fn write, void *ctx);
const char *controller_load_save(controller *c, save_read_fn read, void *ctx);
const char *controller_save_game_name(char **name, save_read_fn read, void *ctx);

// Presets and forms.
enum { FORM_SETTINGS = 0, FORM_SEED = 1, FORM_GAME_REF = 2 };
preset_list *controller_preset_menu(controller *c, int *n);
int controller_matching_preset(controller *c);
puzzle_params *controller_preset_params(controller *c, int id);
option_item *controller_form(controller *c, int kind, char **title);
const char *controller_apply_form(controller *c, int kind, option_item *items);
const char *controller_apply_game_ref(controller *c, const char *text);
char *controller_game_id(const controller *c);
char *controller_seed_text(const controller *c);

// Read-only views of the current game, for the tool and the tests.
const char *controller_desc(const controller *c);
const char *controller_seed(const controller *c);
const char *controller_aux(const controller *c);
int controller_history_count(const controller *c);
int controller_history_pos(const controller *c);
const puzzle_state *controller_current_state(const controller *c);

// The environment variable for pattern (holding one %s for the title and an
// optional %d), white space removed and upper-cased; a new text.
char *controller_env_name(const puzzle_ops *ops, const char *pattern, int n);

#endif
