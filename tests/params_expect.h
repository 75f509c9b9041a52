// Checks of a puzzle's parameter texts: one text read, written and judged,
// and the list of presets.
#ifndef TESSIVANE_TESTS_PARAMS_EXPECT_H
#define TESSIVANE_TESTS_PARAMS_EXPECT_H

#include <vector>

#include "engine/puzzle.h"

// What a parameter text should give: read into the defaults, its full and
// short forms, and the messages of the short and full checks (null: none).
// The full form must read back to itself.
struct params_expected {
    const char *text, *full, *short_form, *short_error, *full_error;
};
void expect_params(const puzzle_ops &ops, const params_expected &e);

struct preset_expected {
    const char *title;
    const char *params;  // full form
};

// Every preset_at index from 0 gives the next title and parameter text, and
// the index after the last gives none.
void expect_presets(const puzzle_ops &ops, const std::vector<preset_expected> &presets);

#endif
