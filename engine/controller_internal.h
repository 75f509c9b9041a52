// The controller record and the steps its modules share.  Only the engine's
// own sources include this header.
#ifndef TESSIVANE_ENGINE_CONTROLLER_INTERNAL_H
#define TESSIVANE_ENGINE_CONTROLLER_INTERNAL_H

#include "engine/controller.h"

struct rng;

// How the next new game is made.
enum { GEN_FROM_SEED = 0, GEN_FROM_DESC = 1, GEN_FRESH = 2 };

struct history_entry {
    puzzle_state *state;
    char *move;  // null for entry 0
    int kind;
};

struct controller {
    void *host_handle;
    rng *random;
    const puzzle_ops *ops;

    preset_list *presets;
    char **preset_texts;  // one per preset id, null for submenus
    int npreset_ids;

    char *desc;
    char *privdesc;
    char *seed;
    char *aux;
    int genmode;

    int nstates;
    int statesize;
    int statepos;  // 1-based; 0 while no game exists
    history_entry *states;

    byte_buffer undo_game;
    byte_buffer redo_game;
    bool can_store_undo;

    puzzle_params *params;
    puzzle_params *cur_params;

    puzzle_view *view;
    bool first_draw;
    puzzle_ui *ui;

    puzzle_state *anim_from;
    float anim_time, anim_pos;
    int dir;
    float flash_time, flash_pos;

    bool clock_running;
    float elapsed;
    char *status_raw;

    canvas *cv;
    int held_button;
    int preferred_tilesize;
    int tilesize;
    int area_w, area_h;

    void (*game_changed)(void *);
    void *game_changed_arg;

    // While a saved game is being rebuilt, the game being read: description
    // replacements made by its moves belong to it, not to the current game.
    struct loaded_game *loading;
};

// Acceptance check a saved-game read may run on the game it rebuilt:
// returns a constant error text to refuse it, or null.
struct loaded_game;
typedef const char *(*load_check_fn)(controller *c, const loaded_game *g);

// What the reader rebuilt, before it replaces the controller's game.
struct loaded_game {
    puzzle_params *params, *cur_params;
    char *seed, *desc, *privdesc, *aux, *ui_text;
    float elapsed;
    int nstates, statepos;
    history_entry *states;
};

const char *controller_load_checked(controller *c, save_read_fn read, void *ctx,
                                    load_check_fn check);

// Steps shared between the controller's modules.
void controller_size_refresh(controller *c);
void controller_update_timer(controller *c);
void controller_finish_move(controller *c);
void controller_finish_anim(controller *c);
void controller_free_history(controller *c);
void controller_free_presets(controller *c);

#endif
