// Checks a puzzle's list of presets against the titles and full parameter
// texts it should give, in order.
#ifndef TESSIVANE_TESTS_PUZZLE_PRESETS_H
#define TESSIVANE_TESTS_PUZZLE_PRESETS_H

#include <vector>

#include "engine/puzzle.h"

struct preset_expected {
    const char *title;
    const char *params;  // full form
};

// Every preset_at index from 0 gives the next title and parameter text, and
// the index after the last gives none.
void expect_presets(const puzzle_ops &ops, const std::vector<preset_expected> &presets);

#endif
