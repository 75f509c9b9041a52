/*
 * Checks that the allocation helpers copy text, keep contents while growing, and exit on an
 * impossible size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "lib/memory.h"

TEST(Memory, DupStringCopiesAndFreeAcceptsNull) {
    char *e = dup_string("");
    EXPECT_STREQ(e, "");
    char *s = dup_string("Clusters");
    EXPECT_STREQ(s, "Clusters");
    EXPECT_NE(s, e);
    safe_free(e);
    safe_free(s);
    safe_free(nullptr);
}

TEST(Memory, ReallocFromNullAllocates) {
    char *p = static_cast<char *>(safe_realloc(nullptr, 4));
    // Four bytes take in the terminating null, which the string comparison after growth needs.
    std::memcpy(p, "abc", 4);
    p = static_cast<char *>(safe_realloc(p, 4000));
    EXPECT_STREQ(p, "abc");
    safe_free(p);
}

TEST(MemoryDeathTest, OverflowingArrayEndsTheProgram) {
    // The count fits size_t; multiplied by sizeof(int) it does not.
    EXPECT_EXIT(safe_array<int>(static_cast<size_t>(-1) / 2), ::testing::ExitedWithCode(3),
                "out of memory");
}
