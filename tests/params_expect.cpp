/*
 * Runs a puzzle's parameter functions and compares their texts with the expected ones, freeing the
 * results as it goes. Null check messages are compared as empty strings.
 */
#include "tests/params_expect.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/memory.h"
#include "tests/puzzle_harness.h"

void expect_params(const puzzle_ops &ops, const params_expected &e) {
    SCOPED_TRACE(e.text);
    puzzle_params *p = parse_params(ops, e.text);
    const std::string full = take_text(ops.params_format(p, true));
    EXPECT_EQ(full, e.full);
    EXPECT_EQ(take_text(ops.params_format(p, false)), e.short_form);
    const char *err = ops.params_check(p, false);
    EXPECT_STREQ(err ? err : "", e.short_error ? e.short_error : "");
    err = ops.params_check(p, true);
    EXPECT_STREQ(err ? err : "", e.full_error ? e.full_error : "");
    // Starts from fresh defaults, not from p, so nothing carries over from the first reading.
    puzzle_params *q = parse_params(ops, full.c_str());
    EXPECT_EQ(take_text(ops.params_format(q, true)), full);
    ops.params_free(q);
    ops.params_free(p);
}

void expect_presets(const puzzle_ops &ops, const std::vector<preset_expected> &presets) {
    const int n = static_cast<int>(presets.size());
    // Runs one past the last preset: with 3 expected, index 3 must be refused.
    for (int i = 0; i <= n; i++) {
        SCOPED_TRACE(i);
        char *title = nullptr;
        puzzle_params *p = nullptr;
        const bool found = ops.preset_at(i, &title, &p);
        // Stops at the first mismatch, which also keeps the lookups below inside presets.
        ASSERT_EQ(found, i < n);
        if (!found) break;
        EXPECT_STREQ(title, presets[static_cast<size_t>(i)].title);
        EXPECT_EQ(take_text(ops.params_format(p, true)), presets[static_cast<size_t>(i)].params);
        safe_free(title);
        ops.params_free(p);
    }
}
