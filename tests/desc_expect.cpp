/*
 * Reads the parameters, has the puzzle judge the description under them and frees them again.
 */
#include "tests/desc_expect.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/puzzle_harness.h"

void expect_desc(const puzzle_ops &ops, const char *params, const desc_expected &e) {
    SCOPED_TRACE(std::string(params) + ":" + e.desc);
    puzzle_params *p = parse_params(ops, params);
    const char *err = ops.desc_check(p, e.desc);
    // Null becomes an empty string, so acceptance compares too.
    EXPECT_STREQ(err ? err : "", e.error ? e.error : "");
    ops.params_free(p);
}
