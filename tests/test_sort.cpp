/*
 * Checks sort_with_ctx on random ints against std::sort, then on structs of over 9000 bytes. Both
 * tests share one comparator, which takes its direction from the context and counts its calls in a
 * global that must be zeroed before a counted sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lib/random.h"
#include "lib/sort.h"

namespace {

int calls;

int cmp_int(const void *a, const void *b, void *ctx) {
    calls++;
    int sign = *static_cast<int *>(ctx);
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    // Gives -1, 0 or 1 without subtracting x and y, which could overflow; a sign of -1 turns 3
    // against 5 from -1 into 1.
    return sign * ((x > y) - (x < y));
}

}  // namespace

TEST(Sort, AgreesWithStdSortAndUsesContext) {
    rng *r = rng_new("sort", 4);
    for (int n : {0, 1, 2, 3, 7, 64, 257}) {
        for (int sign : {1, -1}) {
            std::vector<int> v(n);
            // With at most 20 distinct values, the 64 and 257 element runs must contain
            // duplicates.
            for (int &x : v) x = rng_below(r, 20);
            std::vector<int> want = v;
            std::sort(want.begin(), want.end());
            if (sign < 0) std::reverse(want.begin(), want.end());
            calls = 0;
            sort_with_ctx(v.data(), static_cast<unsigned>(n), sizeof(int), cmp_int, &sign);
            EXPECT_EQ(v, want) << n;
            if (n < 2) {
                EXPECT_EQ(calls, 0);
            }
        }
    }
    rng_free(r);
}

// Elements bigger than the swap buffer of the helper still move whole.
TEST(Sort, LargeElements) {
    // key must stay first, because cmp_int reads an int at the element's own address.
    struct big {
        int key;
        unsigned char pad[9000];
    };
    std::vector<big> v(5);
    int keys[5] = {3, 1, 4, 0, 2};
    for (int i = 0; i < 5; i++) {
        v[i].key = keys[i];
        std::fill(v[i].pad, v[i].pad + sizeof v[i].pad, static_cast<unsigned char>(keys[i]));
    }
    int sign = 1;
    sort_with_ctx(v.data(), 5, sizeof(big), cmp_int, &sign);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(v[i].key, i);
        EXPECT_EQ(v[i].pad[8999], i);
    }
}
