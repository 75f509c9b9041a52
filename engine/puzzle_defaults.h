// Ready-made entries for the slots of a puzzle_ops table that most puzzles
// fill the same way.  Every table still fills every slot the contract calls
// without a test; a puzzle with nothing of its own to say there points the
// slot at one of these instead of writing its own stub.
#ifndef TESSIVANE_ENGINE_PUZZLE_DEFAULTS_H
#define TESSIVANE_ENGINE_PUZZLE_DEFAULTS_H

#include "engine/puzzle.h"

// anim_duration and flash_duration: every change is drawn at once.
float puzzle_no_duration(const puzzle_state *old_state, const puzzle_state *new_state, int dir,
                         puzzle_ui *ui);

// ui_save and ui_restore for an interface state with nothing worth keeping
// in a saved game.
char *puzzle_no_ui_save(const puzzle_ui *ui);
void puzzle_no_ui_restore(puzzle_ui *ui, const char *text);

// ui_after_change for an interface state that no change of position touches.
void puzzle_no_ui_after_change(puzzle_ui *ui, const puzzle_state *old_state,
                               const puzzle_state *new_state);

// ui_create and ui_free for a puzzle that keeps no interface state at all:
// its ui is null.
puzzle_ui *puzzle_no_ui_create(const puzzle_state *s);
void puzzle_no_ui_free(puzzle_ui *ui);

// game_timing_state of a puzzle without a play clock; the engine asks it
// only of clocked puzzles, so it is never called.
bool puzzle_timing_running(const puzzle_state *s, puzzle_ui *ui);

// view_set_tile for a view that reads the tile size from nowhere else.
void puzzle_no_view_set_tile(canvas *cv, puzzle_view *view, const puzzle_params *p, int tile);

// The status texts of a finished position, as most puzzles show them.
extern const char STATUS_COMPLETED[];    // "COMPLETED!"
extern const char STATUS_AUTO_SOLVED[];  // "Auto-solved."
// "" while going on; after that one of the two above.
const char *puzzle_completion_status(bool completed, bool auto_solved);

#endif
