// The puzzles' icons: a small fixed game of each puzzle of the catalogue,
// drawn by the puzzle's own redraw through the front end's drawing back end
// onto the platform's screen, taken from the screen and brought down to an
// icon.
#ifndef TESSIVANE_TOOLS_MAKE_ICONS_PUZZLE_ART_H
#define TESSIVANE_TOOLS_MAKE_ICONS_PUZZLE_ART_H

#include <string>
#include <vector>

#include "engine/puzzle.h"
#include "tools/make_icons/picture.h"

// How one puzzle's icon game is made: the parameter text (empty: the first
// preset), the seed text, and the steps played before it is drawn (empty:
// none).  Steps, separated by spaces:
//   S           the solve move
//   U           undo
//   Lx,y Rx,y   a tap of the first or second button at x%, y% of the puzzle
//               area (press and release)
//   Kc          the key of character c
// and the factor at which it is drawn before being shrunk to the icon.
struct icon_game {
    std::string params;
    std::string seed;
    std::string steps;
    int factor;
};

// The game of the puzzle's icon.
icon_game icon_game_for(const puzzle_ops *ops);

// The icon of the puzzle: 96 x 96.  Prints what went wrong and returns an
// empty picture when the game cannot be made or a step cannot be read.
picture puzzle_icon(const puzzle_ops *ops, const icon_game &g);

#endif
