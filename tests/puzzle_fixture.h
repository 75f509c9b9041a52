// The fixture for a puzzle's tests of input and drawing: a position with its
// parameters (puzzle_game), the interface state, and a view on a recording
// canvas, all made and freed through the puzzle's table.
#ifndef TESSIVANE_TESTS_PUZZLE_FIXTURE_H
#define TESSIVANE_TESTS_PUZZLE_FIXTURE_H

#include <string>
#include <vector>

#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

// What input returns for UI_UPDATE; null comes back as "(null)".
extern const char UI_UPDATE_TEXT[];

struct played_game : puzzle_game {
    recording_canvas drawn;
    puzzle_ui *ui;
    puzzle_view *view;
    int tile;

    // The description must pass desc_check; the view takes the tile size.
    played_game(const puzzle_ops &ops, const char *params, const char *desc, int tile);
    // The same, drawn through a back end of the test's own (see
    // recording_canvas), which must outlive the game.
    played_game(const puzzle_ops &ops, const char *params, const char *desc, int tile,
                const drawing_ops &draw);
    ~played_game();
    played_game(const played_game &) = delete;
    played_game &operator=(const played_game &) = delete;

    // One input code at puzzle-area coordinates: the move text (not
    // applied), UI_UPDATE_TEXT, or "(null)".
    std::string input(int x, int y, int button, bool alt = false);
    // A key press (the coordinates do not matter for keys).
    std::string key(int button) { return input(0, 0, button); }
    // Input, then the move applied (with ui_after_change) when one came.
    std::string act(int x, int y, int button, bool alt = false);
    // Applies a move as the controller would: the new position, then
    // ui_after_change.  False (and no change) when it is refused.
    bool apply(const std::string &move);

    // Forgets the calls recorded so far and redraws the position as the
    // controller does (no old position, dir 1).  A view that draws only
    // what changed draws only that.
    void redraw();
    // The puzzle area's size for the fixture's tile.
    void area(int *w, int *h) const;

    // The recorded calls of one kind, each with its arguments; the texts
    // drawn; the last status text.
    std::vector<std::vector<int>> calls(const char *op) const;
    std::vector<std::string> texts() const;
    std::string status() const;
};

#endif
