/*
 * Holds stateless functions for puzzle_ops slots: they ignore their arguments and return null,
 * true, zero or nothing, so many tables can share them.
 */
#include "engine/puzzle_defaults.h"

float puzzle_no_duration(const puzzle_state *, const puzzle_state *, int, puzzle_ui *) {
    return 0.0f;
}

// A null result makes controller_save leave out the UI record.
char *puzzle_no_ui_save(const puzzle_ui *) { return nullptr; }

void puzzle_no_ui_restore(puzzle_ui *, const char *) {}

void puzzle_no_ui_after_change(puzzle_ui *, const puzzle_state *, const puzzle_state *) {}

puzzle_ui *puzzle_no_ui_create(const puzzle_state *) { return nullptr; }

void puzzle_no_ui_free(puzzle_ui *) {}

bool puzzle_timing_running(const puzzle_state *, puzzle_ui *) { return true; }

void puzzle_no_view_set_tile(canvas *, puzzle_view *, const puzzle_params *, int) {}

const char STATUS_COMPLETED[] = "COMPLETED!";
const char STATUS_AUTO_SOLVED[] = "Auto-solved.";

// auto_solved counts only once completed is true. The result is constant text and must not be
// freed.
const char *puzzle_completion_status(bool completed, bool auto_solved) {
    if (!completed) return "";
    return auto_solved ? STATUS_AUTO_SOLVED : STATUS_COMPLETED;
}
