// A tiny puzzle for the engine's own tests.  Its parameters are a size and
// a level ("4" short, "4l2" full); a description lists size numbers
// ("3,14,15"); a position holds a count per cell.  Moves:
//   "+i"   add one to cell i           "="  change nothing (returns s)
//   "S"    the solver's move: solved   "Dtext" replaces the description
//   anything else is refused
// Presses of the first button at x send "+x"; key 'k' changes only the ui;
// 'z' sends "="; 'w' sends a move that does not apply; every other code
// returns null.  Every code the puzzle sees is logged.
#ifndef TESSIVANE_TESTS_COUNTER_PUZZLE_H
#define TESSIVANE_TESTS_COUNTER_PUZZLE_H

#include <string>
#include <vector>

#include "engine/puzzle.h"

extern const puzzle_ops counter_puzzle;

struct counter_log {
    std::vector<int> buttons;           // codes given to input_to_move
    std::vector<std::string> changes;   // "old>new" totals of ui_after_change
    int redraws = 0;
    void clear() { *this = counter_log(); }
};
extern counter_log counter_events;

int counter_total(const puzzle_state *s);
int counter_cells(const puzzle_state *s);
bool counter_solved(const puzzle_state *s);

#endif
