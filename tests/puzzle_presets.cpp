/*
 * Walks a puzzle's preset list by index, comparing each title and full parameter text with the
 * expected table.
 */
#include "tests/puzzle_presets.h"

#include <gtest/gtest.h>

#include "lib/memory.h"
#include "tests/puzzle_harness.h"

void expect_presets(const puzzle_ops &ops, const std::vector<preset_expected> &presets) {
    const int n = static_cast<int>(presets.size());
    for (int i = 0; i <= n; i++) {
        SCOPED_TRACE(i);
        char *title = nullptr;
        puzzle_params *p = nullptr;
        const bool found = ops.preset_at(i, &title, &p);
        // With two presets, indices 0 and 1 must succeed and 2 must fail; a mismatch returns
        // before presets is read out of range.
        ASSERT_EQ(found, i < n);
        if (!found) break;
        EXPECT_STREQ(title, presets[static_cast<size_t>(i)].title);
        EXPECT_EQ(take_text(ops.params_format(p, true)), presets[static_cast<size_t>(i)].params);
        safe_free(title);
        ops.params_free(p);
    }
}
