// Checks of a puzzle's description reader: one description judged under
// one parameter text.
#ifndef TESSIVANE_TESTS_DESC_EXPECT_H
#define TESSIVANE_TESTS_DESC_EXPECT_H

#include "engine/puzzle.h"

// What desc_check says of a description: its message, or null to accept.
struct desc_expected {
    const char *desc, *error;
};

// desc_check under the parameter text gives the expected message.
void expect_desc(const puzzle_ops &ops, const char *params, const desc_expected &e);

#endif
