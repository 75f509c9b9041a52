// The controller: creation, parameters, new games, the history with undo and
// redo, restart and solve; input and moves; sizing, redraw, timing, colours
// and status texts.
#include "engine/controller.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/controller_internal.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"

// Recognised by its address, not its content: process_input compares pointers, and neither applies
// nor frees it.
const char UI_UPDATE[1] = {0};

namespace {

// Tile sizes from the environment beyond this are refused: no screen needs
// them, and the puzzles' size arithmetic must not overflow.
const int MAX_TILESIZE = 1024;

const char *env_value(const puzzle_ops *ops, const char *pattern, int n) {
    char *name = controller_env_name(ops, pattern, n);
    // The value belongs to the environment, so callers read it at once and do not free it; just
    // the built name is released.
    const char *v = std::getenv(name);
    safe_free(name);
    return v;
}

void free_state(controller *c, puzzle_state *s) {
    if (s) c->ops->state_free(s);
}

// Drops the history entries beyond the current position.
void drop_redo_entries(controller *c) {
    // With nstates 5 and statepos 3, entries 4 and 3 are freed, newest first, and the current
    // position becomes the last one.
    while (c->nstates > c->statepos) {
        c->nstates--;
        free_state(c, c->states[c->nstates].state);
        safe_free(c->states[c->nstates].move);
        c->states[c->nstates].state = nullptr;
        c->states[c->nstates].move = nullptr;
    }
}

void grow_history(controller *c) {
    if (c->nstates >= c->statesize) {
        // Room for 128 more entries at a time. The new slots are not initialised, so a caller has
        // to fill the entry before counting it in nstates.
        c->statesize = c->nstates + 128;
        c->states = static_cast<history_entry *>(
            safe_realloc(c->states, sizeof(history_entry) * static_cast<size_t>(c->statesize)));
    }
}

// statepos counts from one: position 1 is states[0], and 0 means there is no game. Callers have to
// rule out 0 first.
puzzle_state *current(const controller *c) { return c->states[c->statepos - 1].state; }

// Appends a position made by a move, a solve or a restart.
void append_entry(controller *c, puzzle_state *s, char *move, int kind) {
    // A running animation is ended before the redo entries go, because ending an undo looks at the
    // entry just after the current one to decide on a flash. The history takes ownership of s and
    // move.
    controller_finish_anim(c);
    drop_redo_entries(c);
    byte_buffer_clear(&c->redo_game);
    grow_history(c);
    c->states[c->nstates].state = s;
    c->states[c->nstates].move = move;
    c->states[c->nstates].kind = kind;
    c->nstates++;
    c->statepos = c->nstates;
    // statepos - 2 is the position before the new one, so a game must already have its first entry
    // when this is called.
    if (c->ui) c->ops->ui_after_change(c->ui, c->states[c->statepos - 2].state, s);
}

// Shows the change of the current position after a move, undo, redo or
// solve; copy is the position before it and passes to the controller.
void show_change(controller *c, puzzle_state *copy, int kind) {
    // For an undo, kind is that of the entry being left; for a redo within the game, that of the
    // entry reached. Restarts and starts are shown at once, and a solve is animated just for
    // puzzles that ask for it.
    bool animate = kind == HIST_MOVE ||
                   (kind == HIST_SOLVE && (c->ops->behaviour_flags & PF_ANIMATE_SOLUTION));
    c->anim_from = copy;
    if (animate) {
        float a = c->ops->anim_duration(copy, current(c), c->dir, c->ui);
        // A duration of zero is the puzzle's way of declining the animation; the move is then
        // finished straight away, which may start a flash.
        if (a > 0) {
            c->anim_time = a;
        } else {
            c->anim_time = 0;
            controller_finish_move(c);
        }
    } else {
        c->anim_time = 0;
        controller_finish_move(c);
    }
    c->anim_pos = 0;
    controller_redraw(c);
    controller_update_timer(c);
}

// The acceptance check of new-game undo and redo: the game brought back must
// have the same long-term and current parameters as the one it replaces.
char *format_or_null(const puzzle_ops *ops, const puzzle_params *p) {
    // Parameters are compared through their full text form, since the engine cannot look inside a
    // puzzle's own structure.
    return p ? ops->params_format(p, true) : nullptr;
}

bool same_text(const char *a, const char *b) {
    // Two missing sets count as equal, but a missing one never matches a text.
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

const char *same_params_check(controller *c, const loaded_game *g) {
    char *a = format_or_null(c->ops, c->params), *b = format_or_null(c->ops, g->params);
    char *ca = format_or_null(c->ops, c->cur_params), *cb = format_or_null(c->ops, g->cur_params);
    bool same = same_text(a, b) && same_text(ca, cb);
    safe_free(a);
    safe_free(b);
    safe_free(ca);
    safe_free(cb);
    return same ? nullptr : "Undoing this new-game operation would change params";
}

// Swaps the current game for the one stored in from (the undo or redo game
// buffer); on success the current game goes into to.  False when refused.
bool swap_game(controller *c, byte_buffer *from, byte_buffer *to) {
    byte_buffer temp = {nullptr, 0, 0};
    // The current game is saved first, because loading replaces it. The stored bytes are read in
    // place through the cursor, so their buffer has to stay alive until the load is over.
    controller_save(c, byte_buffer_write, &temp);
    byte_cursor cur = {from->data, from->len, 0};
    const char *err = controller_load_checked(c, byte_cursor_read, &cur, same_params_check);
    if (err) {
        // On refusal the stored game stays in its buffer and just the fresh save is thrown away.
        byte_buffer_clear(&temp);
        return false;
    }
    // Both buffers are emptied before the handover, so after a swap one of them holds the game
    // just left and the other holds nothing. The memory of temp passes to that buffer without a
    // copy.
    byte_buffer_clear(&c->undo_game);
    byte_buffer_clear(&c->redo_game);
    *to = temp;
    return true;
}

enum { STEP_NONE, STEP_WITHIN, STEP_GAME };

int do_undo(controller *c) {
    controller_finish_anim(c);
    if (c->statepos > 1) {
        // The ui is told while statepos still names the old position; at statepos 3 it goes from
        // states[2] to states[1], and then statepos becomes 2.
        if (c->ui)
            c->ops->ui_after_change(c->ui, c->states[c->statepos - 1].state,
                                    c->states[c->statepos - 2].state);
        c->statepos--;
        c->dir = -1;
        return STEP_WITHIN;
    }
    // At the first position, undo goes on into the game that was replaced by the last new game, if
    // one is stored.
    if (c->statepos == 1 && c->undo_game.len > 0) {
        if (swap_game(c, &c->undo_game, &c->redo_game)) return STEP_GAME;
    }
    return STEP_NONE;
}

int do_redo(controller *c) {
    controller_finish_anim(c);
    if (c->statepos > 0 && c->statepos < c->nstates) {
        // The mirror of undo: states[statepos] is the next entry, because statepos is one more
        // than the index of the current one.
        if (c->ui)
            c->ops->ui_after_change(c->ui, c->states[c->statepos - 1].state,
                                    c->states[c->statepos].state);
        c->dir = +1;
        c->statepos++;
        return STEP_WITHIN;
    }
    // A stored game is considered once all redo entries of this game are used up.
    if (c->statepos > 0 && c->statepos == c->nstates && c->redo_game.len > 0) {
        if (swap_game(c, &c->redo_game, &c->undo_game)) return STEP_GAME;
    }
    return STEP_NONE;
}

// The letters among these keys are shared with the puzzles: process_input offers them to the
// puzzle first, and they act here when it made nothing of them.
bool is_new_game_key(int code) { return code == INPUT_NEW_GAME || code == 14 || code == 'N' || code == 'n'; }
bool is_undo_key(int code) { return code == 'U' || code == 'u' || code == 26 || code == 31 || code == INPUT_UNDO; }
bool is_redo_key(int code) { return code == 'r' || code == 'R' || code == 18 || code == 25 || code == INPUT_REDO; }
bool is_solve_key(int code) { return code == 19 || code == INPUT_SOLVE; }
bool is_quit_key(int code) { return code == 'q' || code == 'Q' || code == 17 || code == INPUT_QUIT; }

// The engine's own keys, for codes the puzzle did not use.
int engine_key(controller *c, int code, puzzle_state *copy) {
    // copy is the position before the key and belongs to this function: each branch either frees
    // it or hands it to show_change. The result is 0 for a quit key and 1 otherwise.
    if (is_new_game_key(code)) {
        controller_new_game(c);
        controller_redraw(c);
        free_state(c, copy);
        return 1;
    }
    if (is_undo_key(code)) {
        // Read before the undo moves statepos. Undoing the first move has to animate as a move,
        // though the entry it arrives at is a start.
        int kind_left = c->statepos >= 1 && c->statepos <= c->nstates
                            ? c->states[c->statepos - 1].kind : HIST_START;
        int step = do_undo(c);
        if (step == STEP_WITHIN)
            show_change(c, copy, kind_left);
        else if (step == STEP_GAME)
            show_change(c, copy, HIST_START);
        else
            free_state(c, copy);
        return 1;
    }
    if (is_redo_key(code)) {
        int step = do_redo(c);
        if (step != STEP_NONE)
            show_change(c, copy, c->states[c->statepos - 1].kind);
        else
            free_state(c, copy);
        return 1;
    }
    if (is_solve_key(code) && c->ops->has_solver) {
        const char *err = controller_solve(c);
        if (!err)
            show_change(c, copy, HIST_SOLVE);
        else
            free_state(c, copy);
        return 1;
    }
    free_state(c, copy);
    // A solve key for a puzzle without a solver also ends up here and is ignored.
    if (is_quit_key(code)) return 0;
    return 1;
}

// Offers one code to the puzzle, then to the engine's keys.
int process_input(controller *c, int x, int y, int code, bool alt) {
    if (c->statepos == 0) {
        // No game yet: only the engine's own keys mean anything.
        if (is_new_game_key(code)) {
            controller_new_game(c);
            controller_redraw(c);
        }
        return is_quit_key(code) ? 0 : 1;
    }
    // show_change keeps this copy as the starting picture of the animation, and
    // controller_finish_move frees it when the animation ends.
    puzzle_state *copy = c->ops->state_copy(current(c));
    // The engine's special codes bypass the puzzle altogether. The test relies on them being
    // numbered together, from INPUT_QUIT to INPUT_REDO.
    if (code >= INPUT_QUIT && code <= INPUT_REDO) return engine_key(c, code, copy);

    char *m = c->ops->input_to_move(current(c), c->ui, c->view, x, y, code, alt);
    if (!m) {
        if (code == 'n') code = INPUT_NEW_GAME;
        return engine_key(c, code, copy);
    }
    // Just the ui changed, such that the picture needs drawing again but the history gains no
    // entry and redo stays possible.
    if (m == UI_UPDATE) {
        controller_redraw(c);
        controller_update_timer(c);
        free_state(c, copy);
        return 1;
    }
    puzzle_state *s = c->ops->move_apply(current(c), m);
    // The puzzle returned the very position it was given, so there is nothing to append. It still
    // belongs to the history and must not be freed here.
    if (s == current(c)) {
        controller_redraw(c);
        controller_update_timer(c);
        free_state(c, copy);
        safe_free(m);
        return 1;
    }
    // The move was refused: nothing has changed, so no redraw is needed.
    if (!s) {
        free_state(c, copy);
        safe_free(m);
        return 1;
    }
    append_entry(c, s, m, HIST_MOVE);
    // Set after append_entry, because finishing an earlier animation in there resets dir to 0, and
    // show_change needs the direction.
    c->dir = +1;
    show_change(c, copy, HIST_MOVE);
    return 1;
}

}  // namespace

// ---- Byte buffers ----

void byte_buffer_append(byte_buffer *b, const void *bytes, int n) {
    if (n <= 0) return;
    if (b->len + n > b->cap) {
        // Grows by a quarter plus 1024 bytes beyond the need, so many small writes cause few
        // reallocations: 100 bytes into an empty buffer give a capacity of 1149.
        b->cap = (b->len + n) + (b->len + n) / 4 + 1024;
        b->data = static_cast<unsigned char *>(safe_realloc(b->data, static_cast<size_t>(b->cap)));
    }
    std::memcpy(b->data + b->len, bytes, static_cast<size_t>(n));
    b->len += n;
}

void byte_buffer_clear(byte_buffer *b) {
    // The buffer is left empty but usable; the next append allocates afresh.
    safe_free(b->data);
    b->data = nullptr;
    b->len = b->cap = 0;
}

void byte_buffer_write(void *ctx, const void *bytes, int len) {
    byte_buffer_append(static_cast<byte_buffer *>(ctx), bytes, len);
}

bool byte_cursor_read(void *ctx, void *buffer, int len) {
    byte_cursor *cur = static_cast<byte_cursor *>(ctx);
    // A read is all or nothing: a short one fails without moving the cursor. Comparing against
    // what is left avoids adding pos and len, which could overflow.
    if (len < 0 || cur->len - cur->pos < len) return false;
    std::memcpy(buffer, cur->data + cur->pos, static_cast<size_t>(len));
    cur->pos += len;
    return true;
}

// ---- Environment names ----

char *controller_env_name(const puzzle_ops *ops, const char *pattern, int n) {
    // The pattern is filled in first, then blanks are removed and letters raised. With a title of
    // Two Words and n = 3, %s_COLOUR_%d becomes TWOWORDS_COLOUR_3.
    std::string out;
    for (const char *p = pattern; *p; p++) {
        if (p[0] == '%' && p[1] == 's') {
            out += ops->title;
            p++;
        } else if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(n);
            p++;
        } else {
            out += *p;
        }
    }
    std::string name;
    for (char ch : out) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        unsigned char u = static_cast<unsigned char>(ch);
        if (std::isspace(u)) continue;
        name += static_cast<char>(std::toupper(u));
    }
    return dup_string(name.c_str());
}

// ---- Creation and parameters ----

controller *controller_create(void *host_handle, const puzzle_ops *ops, const drawing_ops *draw,
                              void *draw_handle) {
    controller *c = static_cast<controller *>(safe_malloc(sizeof(controller)));
    // Zeroing gives null pointers and a statepos of 0, the state in which there is no game; the
    // later tests for a missing view, ui or cur_params depend on it.
    std::memset(c, 0, sizeof(*c));
    c->host_handle = host_handle;
    c->ops = ops;

    void *seed;
    int seedlen;
    clockSeed(&seed, &seedlen);
    c->random = rng_new(seed, seedlen);

    c->params = ops->params_default();
    // A default parameter text from the environment replaces the defaults
    // only when the puzzle accepts it in full.
    if (const char *def = env_value(ops, "%s_DEFAULT", 0)) {
        // Parsed into a separate set, so a text that fails the check leaves the real defaults
        // untouched.
        puzzle_params *p = ops->params_default();
        ops->params_parse(p, def);
        if (!ops->params_check(p, true)) {
            ops->params_free(c->params);
            c->params = p;
        } else {
            ops->params_free(p);
        }
    }

    c->genmode = GEN_FRESH;
    c->first_draw = true;
    c->cv = draw ? canvas_new(draw, c, draw_handle) : nullptr;

    c->preferred_tilesize = ops->tile_size_preferred;
    if (const char *ts = env_value(ops, "%s_TILESIZE", 0)) {
        char *end;
        long v = std::strtol(ts, &end, 10);
        // Text without leading digits, zero, negative numbers and sizes above the limit keep the
        // puzzle's own preference; 1024 is accepted and 1025 is not.
        if (end != ts && v > 0 && v <= MAX_TILESIZE) c->preferred_tilesize = static_cast<int>(v);
    }

    safe_free(seed);
    return c;
}

void controller_free_history(controller *c) {
    // The array itself stays allocated for the next game, and statepos is left alone, so the
    // caller has to set it before the history is used again.
    for (int i = 0; i < c->nstates; i++) {
        free_state(c, c->states[i].state);
        safe_free(c->states[i].move);
    }
    c->nstates = 0;
}

void controller_destroy(controller *c) {
    if (!c) return;
    controller_free_history(c);
    safe_free(c->states);
    // view_free receives the canvas, so the view has to go before the canvas does.
    if (c->view) c->ops->view_free(c->cv, c->view);
    controller_free_presets(c);
    free_state(c, c->anim_from);
    canvas_free(c->cv);
    rng_free(c->random);
    byte_buffer_clear(&c->undo_game);
    byte_buffer_clear(&c->redo_game);
    safe_free(c->desc);
    safe_free(c->privdesc);
    safe_free(c->seed);
    safe_free(c->aux);
    c->ops->params_free(c->params);
    if (c->cur_params) c->ops->params_free(c->cur_params);
    if (c->ui) c->ops->ui_free(c->ui);
    safe_free(c->status_raw);
    safe_free(c);
}

const puzzle_ops *controller_puzzle(const controller *c) { return c->ops; }

void controller_set_params(controller *c, const puzzle_params *p) {
    // Changes the long-term parameters; cur_params, which belong to the puzzle being played,
    // follow at the next fresh game. The old set is freed before p is read, so p has to be a set
    // of the caller's own.
    c->ops->params_free(c->params);
    c->params = c->ops->params_copy(p);
}

puzzle_params *controller_copy_params(const controller *c) { return c->ops->params_copy(c->params); }

void controller_set_game_changed_hook(controller *c, void (*hook)(void *), void *arg) {
    c->game_changed = hook;
    c->game_changed_arg = arg;
}

// ---- New game, restart, solve ----

void controller_new_game(controller *c) {
    byte_buffer_clear(&c->undo_game);
    // The outgoing game is saved so that undo can bring it back, and without its redo entries, so
    // that it returns at its last position. The first game has nothing to save, hence the flag.
    if (c->can_store_undo) {
        drop_redo_entries(c);
        byte_buffer_clear(&c->redo_game);
        controller_save(c, byte_buffer_write, &c->undo_game);
    }

    // Ending the animation may redraw, which needs the positions and the view that are freed next.
    controller_finish_anim(c);
    controller_free_history(c);
    if (c->view) {
        c->ops->view_free(c->cv, c->view);
        c->view = nullptr;
    }

    bool generate = true;
    if (c->genmode == GEN_FROM_DESC) {
        // A preset description or seed is used once; resetting the mode makes the game after it a
        // random one again.
        c->genmode = GEN_FRESH;
        generate = false;
    } else if (c->genmode == GEN_FROM_SEED) {
        c->genmode = GEN_FRESH;
    } else {
        char newseed[16];
        // Fifteen digits, the first from 1 to 9, so the seed never starts with a zero.
        newseed[0] = static_cast<char>('1' + rng_below(c->random, 9));
        for (int i = 1; i < 15; i++) newseed[i] = static_cast<char>('0' + rng_below(c->random, 10));
        newseed[15] = '\0';
        safe_free(c->seed);
        c->seed = dup_string(newseed);
        if (c->cur_params) c->ops->params_free(c->cur_params);
        // A fresh game takes a snapshot of the long-term parameters; a game from a given seed
        // keeps the cur_params already set with it.
        c->cur_params = c->ops->params_copy(c->params);
    }

    if (generate) {
        safe_free(c->desc);
        safe_free(c->privdesc);
        safe_free(c->aux);
        c->desc = c->privdesc = c->aux = nullptr;
        // The generator gets its own random source, made from the seed text alone, so the same
        // seed and parameters can reproduce a puzzle whatever c->random has been used for.
        rng *r = rng_new(c->seed, static_cast<int>(std::strlen(c->seed)));
        // The last argument is true when there is a canvas, that is, for interactive play.
        c->desc = c->ops->desc_generate(c->cur_params, r, &c->aux, c->cv != nullptr);
        rng_free(r);
    }

    grow_history(c);
    puzzle_state *s0 = c->ops->state_create(c, c->params, c->desc);
    c->states[0].state = s0;
    c->states[0].move = nullptr;
    c->states[0].kind = HIST_START;

    // Run the solver once on the aux text, which catches a generator whose
    // hints do not solve its own puzzle; nothing of it is kept.
    if (c->ops->has_solver && c->aux) {
        const char *err = nullptr;
        char *move = c->ops->solve_move(s0, s0, c->aux, &err);
        if (move) {
            puzzle_state *t = c->ops->move_apply(s0, move);
            // move_apply may return s0 itself, which the history owns, so just a different
            // position is freed.
            if (t && t != s0) c->ops->state_free(t);
            safe_free(move);
        }
    }

    c->nstates = 1;
    c->statepos = 1;
    c->view = c->ops->view_create(c->cv, s0);
    c->first_draw = true;
    // Comes after view_create because it passes the tile size to the new view; before a first fit
    // there is no tile size and it does nothing.
    controller_size_refresh(c);

    c->elapsed = 0;
    c->flash_time = c->flash_pos = 0;
    c->anim_time = c->anim_pos = 0;
    if (c->ui) c->ops->ui_free(c->ui);
    // The ui has to exist before the timer update, which hands it to the puzzle when asking
    // whether the clock runs.
    c->ui = c->ops->ui_create(s0);

    controller_update_timer(c);
    c->held_button = 0;
    if (c->game_changed) c->game_changed(c->game_changed_arg);
    // From now on there is a game worth saving when the next one begins.
    c->can_store_undo = true;
}

void controller_restart(controller *c) {
    if (c->statepos <= 1) return;
    // The first position is rebuilt from the long-term parameters, which
    // match the game's own except in a saved game that set them apart; the
    // description is only known to fit the game's own.
    const puzzle_params *p = c->params;
    // desc_check answers null when the description fits, so the game's own parameters are used
    // just when the long-term ones are rejected.
    if (c->cur_params && c->ops->desc_check(p, c->desc)) p = c->cur_params;
    puzzle_state *s = c->ops->state_create(c, p, c->desc);
    // A restart is one more history entry, not a jump back, so undo returns to the position before
    // it. Its move text is the description.
    append_entry(c, s, dup_string(c->desc), HIST_RESTART);
    c->flash_time = c->flash_pos = 0;
    controller_finish_move(c);
    controller_redraw(c);
    controller_update_timer(c);
}

const char *controller_solve(controller *c) {
    if (!c->ops->has_solver) return "This game does not support the Solve operation";
    if (c->statepos < 1) return "No game set up to solve";
    const char *err = nullptr;
    // The solver gets both the first and the current position, plus the generator's aux text,
    // which may be null. A null move means failure, with the reason in err.
    char *move = c->ops->solve_move(c->states[0].state, current(c), c->aux, &err);
    if (!move) return err ? err : "Solve operation failed";
    puzzle_state *s = c->ops->move_apply(current(c), move);
    if (!s) {
        // A solver whose move does not apply has failed, whatever it said.
        safe_free(move);
        return "Solve operation failed";
    }
    if (s == current(c)) s = c->ops->state_copy(s);  // each entry owns its position
    append_entry(c, s, move, HIST_SOLVE);
    c->dir = +1;
    if (c->ops->behaviour_flags & PF_ANIMATE_SOLUTION) {
        free_state(c, c->anim_from);
        // append_entry has just put the solved position last, so statepos - 2 is the one the
        // animation starts from.
        c->anim_from = c->ops->state_copy(c->states[c->statepos - 2].state);
        c->anim_time = c->ops->anim_duration(c->anim_from, s, 1, c->ui);
        c->anim_pos = 0;
    } else {
        c->anim_time = 0;
        controller_finish_move(c);
    }
    // Without a canvas a solve still changes the history; there is just nothing to draw.
    if (c->cv) controller_redraw(c);
    controller_update_timer(c);
    return nullptr;
}

// A stored earlier game counts as well, although swap_game may still refuse it when its parameters
// differ.
bool controller_can_undo(const controller *c) { return c->statepos > 1 || c->undo_game.len > 0; }

bool controller_can_redo(const controller *c) {
    return c->statepos < c->nstates || c->redo_game.len > 0;
}

int controller_outcome(const controller *c) {
    if (c->statepos == 0) return 1;
    return c->ops->outcome(current(c));
}

void controller_replace_desc(controller *c, const char *desc, const char *priv) {
    char **d = &c->desc, **pd = &c->privdesc;
    // While a saved game is being read, the texts belong to that game and not to the one still in
    // place, and the change hook is not called.
    if (c->loading) {
        d = &c->loading->desc;
        pd = &c->loading->privdesc;
    }
    safe_free(*d);
    safe_free(*pd);
    *d = desc ? dup_string(desc) : nullptr;
    *pd = priv ? dup_string(priv) : nullptr;
    if (!c->loading && c->game_changed) c->game_changed(c->game_changed_arg);
}

// ---- Input ----

int controller_handle_input(controller *c, int x, int y, int button, bool alt) {
    if (button >= INPUT_DRAG_PRIMARY && button <= INPUT_RELEASE_SECONDARY) {
        // A drag or release with no press before it is ignored.
        if (!c->held_button) return 1;
        // The event is tied to the button held, whatever button it names: with the primary held, a
        // secondary drag becomes a primary drag. This relies on presses, drags and releases being
        // numbered in three runs of three, in the same button order.
        button = button <= INPUT_DRAG_SECONDARY ? c->held_button + 3 : c->held_button + 6;
    } else if (button >= INPUT_PRESS_PRIMARY && button <= INPUT_PRESS_SECONDARY && c->held_button) {
        // Nine flag bits, one for each pair of held and new button: the first button held and the
        // third pressed give bit 2. A set bit means the held button wins and the new press is
        // dropped.
        int bit = (c->held_button - INPUT_PRESS_PRIMARY) * 3 + (button - INPUT_PRESS_PRIMARY);
        if (c->ops->behaviour_flags & (1 << bit)) return 1;
        int release = c->held_button + 6;
        c->held_button = 0;
        // Otherwise the held button is released first, at the new place, so the puzzle sees one
        // press ended before the next begins.
        if (!process_input(c, x, y, release, alt)) return 0;
    }

    // Done before the puzzle sees the code, so it has to know just one code for each of these
    // keys.
    if (button == 10 || button == 13)
        button = INPUT_SELECT;
    else if (button == 32)
        button = INPUT_SELECT_ALT;
    else if (button == 127)
        button = 8;

    int ret = process_input(c, x, y, button, alt);

    // The button is recorded after processing, and even when the puzzle ignored the press, so that
    // its drags and release are still passed on.
    if (button >= INPUT_RELEASE_PRIMARY && button <= INPUT_RELEASE_SECONDARY)
        c->held_button = 0;
    else if (button >= INPUT_PRESS_PRIMARY && button <= INPUT_PRESS_SECONDARY)
        c->held_button = button;
    return ret;
}

char *key_caption(int button) {
    char buf[2] = {0, 0};
    if ((button >= 'A' && button <= 'Z') || (button >= 'a' && button <= 'z') ||
        (button >= '0' && button <= '9')) {
        buf[0] = static_cast<char>(button);
        return dup_string(buf);
    }
    switch (button) {
    case 8: return dup_string("Clear");
    case '+': return dup_string("Add");
    case '-': return dup_string("Subtract");
    case INPUT_CURSOR_UP: return dup_string("Up");
    case INPUT_CURSOR_DOWN: return dup_string("Down");
    case INPUT_CURSOR_LEFT: return dup_string("Left");
    case INPUT_CURSOR_RIGHT: return dup_string("Right");
    case INPUT_SELECT: return dup_string("Select");
    // A puzzle that lists any other key has to supply the label itself; otherwise the program ends
    // here.
    default: fatalExit("unknown generic key");
    }
}

key_binding *controller_key_list(const controller *c, int *n) {
    *n = 0;
    if (!c->ops->key_list) return nullptr;
    key_binding *keys = c->ops->key_list(c->params, n);
    // Labels given by the puzzle are kept; just the missing ones are filled with new texts.
    for (int i = 0; i < *n; i++)
        if (!keys[i].label) keys[i].label = key_caption(keys[i].button);
    return keys;
}

bool controller_key_lit(const controller *c, int button) {
    if (!c->ops->key_lit || !c->ui) return false;
    return c->ops->key_lit(c->ui, button);
}

// ---- Sizing, redraw, timing ----

void controller_size_refresh(controller *c) {
    // No size has been fitted yet, so there is nothing to compute.
    if (c->tilesize <= 0) return;
    c->ops->size_for_tile(c->params, c->tilesize, &c->area_w, &c->area_h);
    if (c->view) c->ops->view_set_tile(c->cv, c->view, c->params, c->tilesize);
}

void controller_fit_size(controller *c, int *w, int *h, bool user_size) {
    // A view that already has a tile size is replaced by a new one before it gets another, and the
    // next frame then paints the whole area.
    if (c->view && c->tilesize > 0) {
        c->ops->view_free(c->cv, c->view);
        c->view = c->ops->view_create(c->cv, c->states[0].state);
        c->first_draw = true;
    }
    auto fits = [&](int t) {
        int pw, ph;
        c->ops->size_for_tile(c->params, t, &pw, &ph);
        return pw <= *w && ph <= *h;
    };
    int hi;
    if (user_size) {
        // Doubling stops at a bound well past any screen, so that a size
        // function that never outgrows the area cannot loop for ever.
        hi = 2;
        while (hi < (1 << 16) && fits(hi)) hi *= 2;
    } else {
        // One above the preferred size, as hi is never chosen itself: without a user size the tile
        // does not grow past the preference.
        hi = c->preferred_tilesize + 1;
    }
    int lo = 1;
    // lo is taken to fit and hi not to, and the gap is halved until they are neighbours. If 37 is
    // the largest fit, doubling stops at 64 and the search tries 32, 48, 40, 36, 38 and 37. Size 1
    // is used untested when nothing larger fits.
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    c->tilesize = lo;
    // A size the user chose becomes the cap for later automatic fits.
    if (user_size) c->preferred_tilesize = lo;
    controller_size_refresh(c);
    *w = c->area_w;
    *h = c->area_h;
}

int controller_tile_size(const controller *c) { return c->tilesize; }

void controller_freeze_animation(controller *c, float fraction) {
    // A fraction of 0.5 shows the picture halfway; at 1 or more the redraw shows the final
    // position. Stopping the timer afterwards keeps the picture still.
    c->anim_pos = c->anim_time * fraction;
    controller_redraw(c);
    timerStop(c->host_handle);
}

void controller_redraw(controller *c) {
    if (c->statepos == 0 || !c->view || !c->cv) return;
    // The first frame of a new view clears the whole area to colour 0 and marks it all dirty;
    // later frames leave both to the puzzle's own redraw.
    bool first = c->first_draw;
    c->first_draw = false;
    canvas_begin_frame(c->cv);
    if (first) canvas_fill_rect(c->cv, 0, 0, c->area_w, c->area_h, 0);
    // Outside an animation the puzzle gets no old position, direction 1 and time 0, so it draws
    // the current position as it stands. A flash can run in either case.
    if (c->anim_from && c->anim_time > 0 && c->anim_pos < c->anim_time)
        c->ops->view_redraw(c->cv, c->view, c->anim_from, current(c), c->dir, c->ui, c->anim_pos,
                            c->flash_pos);
    else
        c->ops->view_redraw(c->cv, c->view, nullptr, current(c), 1, c->ui, 0.0f, c->flash_pos);
    if (first) canvas_mark_dirty(c->cv, 0, 0, c->area_w, c->area_h);
    canvas_end_frame(c->cv);
}

void controller_redraw_all(controller *c) {
    if (c->statepos == 0) return;
    // A new view remembers nothing already drawn, so the next redraw starts from scratch.
    if (c->view) c->ops->view_free(c->cv, c->view);
    c->view = c->ops->view_create(c->cv, c->states[0].state);
    c->first_draw = true;
    controller_size_refresh(c);
    controller_redraw(c);
}

void controller_finish_move(controller *c) {
    if (c->statepos > 0 && (c->anim_from || c->statepos > 1)) {
        bool flash = false;
        // Going forward, the entry just reached decides; going back, statepos has already dropped,
        // so states[statepos] is the entry just undone. Solves and restarts do not flash.
        if (c->dir > 0)
            flash = c->states[c->statepos - 1].kind == HIST_MOVE;
        else if (c->dir < 0)
            flash = c->statepos < c->nstates && c->states[c->statepos].kind == HIST_MOVE;
        if (flash) {
            const puzzle_state *from;
            int d;
            if (c->anim_from) {
                from = c->anim_from;
                d = c->dir;
            } else {
                // Without an animation the entry before the current one serves as the old
                // position; the outer test guarantees that statepos is at least 2 here.
                from = c->states[c->statepos - 2].state;
                d = 1;
            }
            float f = c->ops->flash_duration(from, current(c), d, c->ui);
            if (f > 0) {
                c->flash_pos = 0;
                c->flash_time = f;
            }
        }
    }
    // Freed after the flash has been worked out from it. Setting dir to 0 marks the change as
    // finished, so a second call cannot start the flash again.
    free_state(c, c->anim_from);
    c->anim_from = nullptr;
    c->anim_time = c->anim_pos = 0;
    c->dir = 0;
    controller_update_timer(c);
}

void controller_finish_anim(controller *c) {
    if (c->anim_from || c->anim_time != 0) {
        controller_finish_move(c);
        controller_redraw(c);
    }
}

void controller_update_timer(controller *c) {
    // A running clock keeps the timer going even when nothing moves; otherwise it runs just for a
    // flash or an animation.
    if (c->ops->is_clocked && c->statepos > 0 &&
        c->ops->game_timing_state(current(c), c->ui)) {
        c->clock_running = true;
        timerStart(c->host_handle);
        return;
    }
    c->clock_running = false;
    if (c->flash_time != 0 || c->anim_time != 0)
        timerStart(c->host_handle);
    else
        timerStop(c->host_handle);
}

void controller_tick(controller *c, float dt) {
    // Noted before the times below are reset, so the tick that ends an animation or flash still
    // draws the final picture.
    bool running = c->anim_time > 0 || c->flash_time > 0;
    c->anim_pos += dt;
    if (c->anim_time > 0 && (c->anim_pos >= c->anim_time || !c->anim_from))
        controller_finish_move(c);
    c->flash_pos += dt;
    if (c->flash_pos >= c->flash_time || c->flash_time == 0) c->flash_time = c->flash_pos = 0;
    if (running) controller_redraw(c);
    if (c->clock_running) {
        // The status is sent again just when the whole second changes: from 4.98 a step of 0.05
        // gives 5.03, and 4 becomes 5.
        int before = static_cast<int>(c->elapsed);
        c->elapsed += dt;
        if (static_cast<int>(c->elapsed) != before && c->cv)
            canvas_set_status(c->cv, c->status_raw ? c->status_raw : "");
    }
    controller_update_timer(c);
}

// ---- Colours and status ----

float *controller_colour_table(const controller *c, int *n) {
    float *colours = c->ops->colour_table(c->host_handle, n);
    for (int i = 0; i < *n; i++) {
        const char *v = env_value(c->ops, "%s_COLOUR_%d", i);
        unsigned r, g, b;
        // Six hexadecimal digits, two per channel: ff8000 gives 1.0, about 0.502 and 0. Anything
        // that does not yield three numbers leaves the puzzle's colour.
        if (v && std::sscanf(v, "%2x%2x%2x", &r, &g, &b) == 3) {
            colours[i * 3 + 0] = r / 255.0f;
            colours[i * 3 + 1] = g / 255.0f;
            colours[i * 3 + 2] = b / 255.0f;
        }
    }
    return colours;
}

bool controller_wants_status_line(const controller *c) { return c->ops->wants_status_line != 0; }

char *controller_status_text(controller *c, const char *text) {
    // The clock tick passes status_raw itself back in, which the pointer test catches. For other
    // texts the copy is made before the old one is freed, in case text points into it.
    if (text != c->status_raw) {
        char *copy = dup_string(text);
        safe_free(c->status_raw);
        c->status_raw = copy;
    }
    if (!c->ops->is_clocked) return dup_string(text);
    // Whole seconds, rounded down: 125.7 gives the prefix [2:05]. The raw text is stored without
    // it, so prefixes do not pile up.
    int secs = static_cast<int>(c->elapsed);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "[%d:%02d] ", secs / 60, secs % 60);
    std::string shown = std::string(prefix) + text;
    return dup_string(shown.c_str());
}

const char *controller_last_status(const controller *c) {
    // The text belongs to the canvas and lasts until the next status change.
    if (!c->cv) return "";
    const char *s = canvas_last_status(c->cv);
    return s ? s : "";
}

// ---- Read-only views ----

const char *controller_desc(const controller *c) { return c->desc; }
// These pointers stay the controller's property, and a new game may free what they point to.
const char *controller_seed(const controller *c) { return c->seed; }
const char *controller_aux(const controller *c) { return c->aux; }
int controller_history_count(const controller *c) { return c->nstates; }
// Counts from one, as statepos does; 0 means there is no game.
int controller_history_pos(const controller *c) { return c->statepos; }
const puzzle_state *controller_current_state(const controller *c) {
    return c->statepos > 0 ? current(c) : nullptr;
}
