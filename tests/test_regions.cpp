/*
 * Checks the division of a w by h grid into connected regions of k cells, read back through the
 * union-find array that each division returns. Two helpers carry most of the checks: one verifies
 * the size, connectivity and number of the classes, the other renders them as letters so that a
 * whole layout can be compared as text. Random behaviour is tested by seeding two generators alike
 * and comparing their next output, which shows how much a division drew. The tests free each array
 * and generator they obtain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/regions.h"
#include "lib/uf.h"

namespace {

rng *seeded(const char *text) { return rng_new(text, static_cast<int>(strlen(text))); }

// Classes as letters in order of first appearance ('.' for a singleton left
// over when k does not divide the area).
std::string picture(int *uf, int w, int h, int k) {
    std::map<int, char> name;
    std::string s;
    for (int c = 0; c < w * h; c++) {
        int root = uf_find(uf, c);
        if (uf_size(uf, c) != k) {
            s += '.';
        } else {
            // The size must be read before name[root] inserts the key, which holds where the right
            // side of an assignment is evaluated first; the first root then gets 'A'.
            if (!name.count(root)) name[root] = static_cast<char>('A' + name.size());
            s += name[root];
        }
        if (c % w == w - 1 && c + 1 < w * h) s += '/';
    }
    return s;
}

// n / k classes of exactly k cells, each connected; every other cell alone.
void expect_division(int *uf, int w, int h, int k) {
    int n = w * h, regions = 0, alone = 0;
    for (int c = 0; c < n; c++) {
        int root = uf_find(uf, c);
        // Visiting a class only at its root counts it once.
        if (root != c) continue;
        int size = uf_size(uf, c);
        if (size == k) regions++;
        else {
            // A failed ASSERT leaves this helper alone: the counts below go unchecked and the
            // calling test carries on.
            ASSERT_EQ(size, 1) << "cell " << c;
            alone++;
            continue;
        }
        // Flood fill from the root through cells of the same class; fewer than k reached means the
        // class is in pieces.
        std::vector<bool> seen(n, false);
        std::vector<int> stack{c};
        seen[c] = true;
        int reached = 0;
        while (!stack.empty()) {
            int q = stack.back();
            stack.pop_back();
            reached++;
            int x = q % w, y = q / w;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int d = 0; d < 4; d++) {
                // Columns are tested before the index is formed, since x = -1 would otherwise name
                // the last cell of the row above.
                if (nx[d] < 0 || nx[d] >= w || ny[d] < 0 || ny[d] >= h) continue;
                int t = ny[d] * w + nx[d];
                if (!seen[t] && uf_find(uf, t) == root) {
                    seen[t] = true;
                    stack.push_back(t);
                }
            }
        }
        EXPECT_EQ(reached, k) << "region of " << c << " is not connected";
    }
    if (k == 1) return;
    EXPECT_EQ(regions, n / k);
    // For 5 by 5 with k = 4: 6 regions and 25 - 24 = 1 cell alone.
    EXPECT_EQ(alone, n - n / k * k);
}

}  // namespace

TEST(DivideRegions, EqualConnectedRegions) {
    rng *r = seeded("regions");
    for (int w = 1; w <= 7; w++)
        for (int h = w; h <= 7; h++)
            for (int k = 1; k <= w * h; k++) {
                if (w * h % k) continue;
                for (int trial = 0; trial < 2; trial++) {
                    int *uf = divide_regions(w, h, k, r);
                    expect_division(uf, w, h, k);
                    safe_free(uf);
                }
            }
    int *uf = divide_regions(4, 4, 4, r);
    expect_division(uf, 4, 4, 4);
    safe_free(uf);
    rng_free(r);
}

// With k = 1 every cell is its own region and the permutation's shuffle is
// the only draw.
TEST(DivideRegions, SingletonsDrawOnlyThePermutation) {
    rng *r = seeded("one"), *replay = seeded("one");
    int *uf = divide_regions(5, 3, 1, r);
    for (int c = 0; c < 15; c++) EXPECT_EQ(uf[c], 6);
    std::vector<int> perm(15);
    shuffle_array(perm.data(), 15, sizeof(int), replay);
    // The streams agree here only if the division advanced its generator exactly as the single
    // shuffle did.
    EXPECT_EQ(rng_bits(r, 32), rng_bits(replay, 32));
    safe_free(uf);
    rng_free(r);
    rng_free(replay);
}

// Sizes the regions cannot fill exactly end with singletons left over, and
// impossible parameters end at once instead of looping.
TEST(DivideRegions, UnevenAndDegenerateParameters) {
    rng *r = seeded("odd");
    struct {
        int w, h, k;
    } cases[] = {{5, 5, 4}, {7, 7, 5}, {3, 3, 2}, {6, 4, 7}};
    for (auto c : cases) {
        int *uf = divide_regions(c.w, c.h, c.k, r);
        expect_division(uf, c.w, c.h, c.k);
        safe_free(uf);
    }
    // Zero, negative, and larger than the area of 25: each leaves all cells single.
    for (int k : {0, -4, 26, 1000}) {
        int *uf = divide_regions(5, 5, k, r);
        for (int c = 0; c < 25; c++) EXPECT_EQ(uf[c], 6) << "k " << k;
        safe_free(uf);
    }
    safe_free(divide_regions(0, 5, 3, r));
    // The product of -2 and -2 is a positive 4, so the area alone would not reveal these sizes as
    // impossible.
    safe_free(divide_regions(-2, -2, 1, r));
    rng_free(r);
}

// Out of attempts, the division is the snaking cut of the rows.
TEST(DivideRegions, SnakeWhenAttemptsRunOut) {
    rng *r = seeded("snake"), *fresh = seeded("snake");
    int *uf = divide_regions_bounded(4, 3, 3, r, 0);
    // Rows alternate direction: cells 0 1 2 form A, 3 7 6 form B, 5 4 8 form C, and 9 10 11 form
    // D.
    EXPECT_EQ(picture(uf, 4, 3, 3), "AAAB/CCBB/CDDD");
    EXPECT_EQ(rng_bits(r, 32), rng_bits(fresh, 32));  // nothing drawn
    safe_free(uf);
    uf = divide_regions_bounded(3, 3, 2, r, 0);
    EXPECT_EQ(picture(uf, 3, 3, 2), "AAB/CCB/DD.");
    safe_free(uf);
    // A long strip two cells wide whose first attempt gets stuck.
    bool fell_back = false;
    // Seeds are tried until one attempt yields the same picture as no attempts; every result on
    // the way must still be a valid division.
    for (int s = 0; s < 20 && !fell_back; s++) {
        std::string seed = "strip" + std::to_string(s);
        rng *a = seeded(seed.c_str()), *b = seeded(seed.c_str());
        int *once = divide_regions_bounded(2, 100, 3, a, 1);
        int *snake = divide_regions_bounded(2, 100, 3, b, 0);
        expect_division(once, 2, 100, 3);
        // The 66 regions run past 'Z', but their characters stay distinct, which is enough for
        // comparing.
        if (picture(once, 2, 100, 3) == picture(snake, 2, 100, 3)) fell_back = true;
        safe_free(once);
        safe_free(snake);
        rng_free(a);
        rng_free(b);
    }
    EXPECT_TRUE(fell_back);
    rng_free(r);
    rng_free(fresh);
}

// Fixes both the layout and the generator's position afterwards, so a change in the order or
// number of draws shows up even if the regions remain valid.
TEST(DivideRegions, PinnedForSeed) {
    rng *r = rng_new("12345", 5);
    int *uf = divide_regions(9, 9, 9, r);
    expect_division(uf, 9, 9, 9);
    EXPECT_EQ(picture(uf, 9, 9, 9),
              "ABBBBBCCC/ABBBBACCC/AAAAAADCC/EEFFFDDCG/EFFFFFDDG/EEEEHFHDG/EIHHHHHDG/EIIIHHDDG/IIIIIGGGG");
    EXPECT_EQ(rng_bits(r, 32), 2847991085u);
    safe_free(uf);
    rng_free(r);
}
