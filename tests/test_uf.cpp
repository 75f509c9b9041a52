#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/memory.h"
#include "lib/random.h"
#include "lib/uf.h"

namespace {

std::vector<int> entries(const int *uf, int n) { return std::vector<int>(uf, uf + n); }

}  // namespace

// The exact entry layout is part of the contract: callers store and compare it.
TEST(Uf, EntryLayout) {
    int *uf = uf_new(3);
    EXPECT_EQ(entries(uf, 3), (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(uf_union(uf, 2, 0), 0);
    EXPECT_EQ(entries(uf, 3), (std::vector<int>{10, 6, 0}));
    EXPECT_EQ(uf_size(uf, 2), 2);
    EXPECT_EQ(uf_union_inv(uf, 1, 2, 1), 0);
    EXPECT_EQ(entries(uf, 3), (std::vector<int>{14, 1, 0}));
    char inv = 9;
    EXPECT_EQ(uf_find_inv(uf, 1, &inv), 0);
    EXPECT_EQ(inv, 1);
    EXPECT_EQ(uf_find_inv(uf, 2, &inv), 0);
    EXPECT_EQ(inv, 0);
    // Joining two members of one class changes nothing, even with a
    // contradicting parity.
    EXPECT_EQ(uf_union_inv(uf, 1, 2, 0), 0);
    EXPECT_EQ(entries(uf, 3), (std::vector<int>{14, 1, 0}));
    uf_reset(uf, 3);
    EXPECT_EQ(entries(uf, 3), (std::vector<int>{6, 6, 6}));
    uf_reset(uf, 0);
    safe_free(uf);
}

// Path compression rewrites every element on the path with its parity
// relative to the root.
TEST(Uf, PathCompressionKeepsParity) {
    // Chain 3 -> 2 -> 1 -> 0 with flags 1, 0, 1 written by hand.
    int uf[4] = {4 * 4 + 2, 0 * 4 + 1, 1 * 4 + 0, 2 * 4 + 1};
    char inv;
    EXPECT_EQ(uf_find_inv(uf, 3, &inv), 0);
    EXPECT_EQ(inv, 0);  // 1 ^ 0 ^ 1
    EXPECT_EQ(entries(uf, 4), (std::vector<int>{18, 1, 1, 0}));
}

TEST(Uf, ChainKeepsLowestRoot) {
    int *uf = uf_new(50);
    for (int i = 0; i + 1 < 50; i++) EXPECT_EQ(uf_union(uf, i, i + 1), 0);
    for (int i = 0; i < 50; i++) EXPECT_EQ(uf_find(uf, i), 0);
    EXPECT_EQ(uf_size(uf, 49), 50);
    safe_free(uf);
}

// Random unions against a naive labelling with a colour per element.
TEST(Uf, MatchesNaivePartition) {
    rng *r = rng_new("uf", 2);
    for (int trial = 0; trial < 50; trial++) {
        int n = 1 + rng_below(r, 40);
        int *uf = uf_new(n);
        std::vector<int> label(n), colour(n, 0);
        for (int i = 0; i < n; i++) label[i] = i;
        for (int step = 0; step < 2 * n; step++) {
            int a = rng_below(r, n), b = rng_below(r, n), inv = rng_below(r, 2);
            if (label[a] != label[b]) {
                int from = label[b], flip = colour[a] ^ colour[b] ^ inv;
                for (int i = 0; i < n; i++)
                    if (label[i] == from) {
                        label[i] = label[a];
                        colour[i] ^= flip;
                    }
            }
            uf_union_inv(uf, a, b, inv);
            int q = rng_below(r, n);
            char inv_q;
            int root = uf_find_inv(uf, q, &inv_q);
            int lowest = q, size = 0;
            for (int i = 0; i < n; i++)
                if (label[i] == label[q]) {
                    size++;
                    if (i < lowest) lowest = i;
                }
            ASSERT_EQ(root, lowest);
            ASSERT_EQ(uf_size(uf, q), size);
            ASSERT_EQ(inv_q, colour[q] ^ colour[root]);
        }
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) ASSERT_EQ(uf_find(uf, i) == uf_find(uf, j), label[i] == label[j]);
        safe_free(uf);
    }
    rng_free(r);
}
