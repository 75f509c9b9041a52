/*
 * Checks the conversion of an int to text, the step over leading digits, and the reading of two
 * comma-separated ints through a cursor that moves past what was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/number_text.h"
#include "tests/puzzle_harness.h"

namespace {

TEST(NumberText, WritesAndSkips) {
    EXPECT_EQ(take_text(number_text(0)), "0");
    // Spelled as a subtraction because 2147483648 does not fit a 32-bit int, so the plain literal
    // would be a wider type.
    EXPECT_EQ(take_text(number_text(-2147483647 - 1)), "-2147483648");
    const char *t = "123x";
    EXPECT_EQ(skip_digits(t), t + 3);
    EXPECT_EQ(skip_digits("-5"), std::string("-5"));
    EXPECT_EQ(*skip_digits(""), '\0');
}

TEST(NumberText, PairsWithinTheIntRange) {
    struct row {
        const char *text;
        bool ok;
        int x, y;
        int used;  // characters read when ok
    };
    const row rows[] = {
        {"3,4", true, 3, 4, 3},           {" -3, +4;", true, -3, 4, 7},
        {"2147483647,0", true, 2147483647, 0, 12},
        {"3", false, 0, 0, 0},            {"3;4", false, 0, 0, 0},
        {"3,", false, 0, 0, 0},           {",4", false, 0, 0, 0},
        {"2147483648,0", false, 0, 0, 0}, {"0,99999999999", false, 0, 0, 0},
        {"3 ,4", false, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        const char *p = r.text;
        int x = 0, y = 0;
        ASSERT_EQ(decimal_pair_read(&p, &x, &y), r.ok);
        if (r.ok) {
            EXPECT_EQ(x, r.x);
            EXPECT_EQ(y, r.y);
            // For " -3, +4;" this is 7: blanks and signs count, and the semicolon stays unread.
            EXPECT_EQ(p - r.text, r.used);
        }
    }
}

}  // namespace
