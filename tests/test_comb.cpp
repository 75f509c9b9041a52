#include <gtest/gtest.h>

#include <vector>

#include "lib/comb.h"

namespace {

std::vector<std::vector<int>> all(comb_iter *it) {
    std::vector<std::vector<int>> out;
    while (comb_next(it)) out.emplace_back(it->a, it->a + it->r);
    return out;
}

}  // namespace

TEST(Comb, ListsSubsetsInOrderAndResets) {
    comb_iter *it = comb_new(2, 4);
    EXPECT_EQ(it->total, 6);
    std::vector<std::vector<int>> want{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(all(it), want);
    EXPECT_EQ(comb_next(it), nullptr);
    comb_reset(it);
    EXPECT_EQ(all(it), want);
    comb_free(it);
}

TEST(Comb, Counts) {
    struct {
        int r, n, total;
    } cases[] = {{0, 5, 1}, {5, 5, 1}, {1, 6, 6}, {3, 7, 35}, {0, 0, 1},
                 // The product of r+1 .. n would overflow an int here.
                 {15, 30, 155117520}, {2, 60000, 1799970000},
                 // No subsets: nothing is given out, not even the first one.
                 {6, 5, 0}, {-1, 5, 0}};
    for (auto c : cases) {
        comb_iter *it = comb_new(c.r, c.n);
        EXPECT_EQ(it->total, c.total) << c.r << " of " << c.n;
        if (c.total < 1000) {
            auto subsets = all(it);
            EXPECT_EQ(static_cast<int>(subsets.size()), c.total);
            for (auto &s : subsets)
                for (size_t i = 0; i < s.size(); i++) {
                    EXPECT_GE(s[i], i ? s[i - 1] + 1 : 0);
                    EXPECT_LT(s[i], c.n);
                }
        }
        comb_free(it);
    }
}

// A count too large for an int is capped; the walk still ends when the
// subsets run out instead of running off the array.
TEST(Comb, HugeCountEndsWithSubsets) {
    comb_iter *it = comb_new(3, 5000);
    EXPECT_EQ(it->total, 2147483647);
    comb_free(it);
    it = comb_new(1, 3);
    it->total = it->remaining = 100;  // as if the count had been capped
    EXPECT_EQ(all(it).size(), 3u);
    comb_free(it);
}
