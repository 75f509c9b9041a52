/*
 * Runs permutation_check over good and bad comma-separated texts, then sends a list of ints
 * through permutation_format and permutation_read and expects the same list back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/permutation.h"

namespace {

TEST(Permutation, CheckFromOneGivesTheFirstFault) {
    struct row {
        const char *text;
        int n;
        const char *error;
    };
    const row rows[] = {
        {"3,1,2,4", 4, nullptr},
        {"1", 1, nullptr},
        {"1,2,3", 4, "Not enough numbers in string"},
        {"1,2,3,4,", 4, "Excess junk at end of string"},
        {"1,2,3,5", 4, "Number out of range"},
        {"0,1,2,3", 4, "Number out of range"},
        {"1,1,3,4", 4, "Number used twice"},
        {"1.2,3,4", 4, "Expected comma after number"},
        {",1,2,3,4", 4, "Not enough numbers in string"},
        {"1,2,3,00004", 4, nullptr},  // leading zeros are digits like any other
        {"1,2,3,2147483648", 4, "Number out of range"},
        {"1,2,3,2147483647", 4, "Number out of range"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        const char *e = permutation_check(r.text, r.n, 1);
        // A null result means the text is good; both sides turn null into "" so one comparison
        // serves for either outcome.
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
    }
    // The same text is judged by the range it must cover.
    EXPECT_STREQ(permutation_check("0,1,2,3", 4, 0), nullptr);
    // Counting from 0, four numbers must cover 0 to 3, so the final 4 is out of range.
    EXPECT_STREQ(permutation_check("3,1,2,4", 4, 0), "Number out of range");
}

TEST(Permutation, ReadAndFormat) {
    // 12 lies outside any range of four, so neither formatting nor reading may check ranges.
    const std::vector<int> values = {12, 0, 7, 3};
    char *text = permutation_format(values.data(), 4);
    EXPECT_STREQ(text, "12,0,7,3");
    // Filled with -1, which values lacks, so a slot left unwritten shows up.
    std::vector<int> back(4, -1);
    permutation_read(text, 4, back.data());
    EXPECT_EQ(back, values);
    safe_free(text);
}

}  // namespace
