#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/dominoes.h"
#include "lib/memory.h"
#include "lib/random.h"

namespace {

rng *seeded(const char *text) { return rng_new(text, static_cast<int>(strlen(text))); }

// One letter per cell for where its partner lies: L, R, U, D, or '.' alone.
std::string picture(const int *p, int w, int h) {
    std::string s;
    for (int c = 0; c < w * h; c++) {
        int d = p[c] - c;
        s += d == 0 ? '.' : d == 1 ? 'R' : d == -1 ? 'L' : d == w ? 'D' : d == -w ? 'U' : '?';
        if (c % w == w - 1 && c + 1 < w * h) s += '/';
    }
    return s;
}

// Partners are mutual neighbours and only an odd count leaves a cell alone
// (and then one of the majority colour, as in any tiling of the rest).
void expect_tiling(const int *p, int w, int h) {
    int alone = 0;
    for (int c = 0; c < w * h; c++) {
        int q = p[c];
        ASSERT_GE(q, 0);
        ASSERT_LT(q, w * h);
        EXPECT_EQ(p[q], c);
        if (q == c) {
            alone++;
            EXPECT_EQ((c % w + c / w) % 2, 0) << "cell " << c;
        } else {
            int dx = q % w - c % w, dy = q / w - c / w;
            EXPECT_EQ(dx * dx + dy * dy, 1) << "cell " << c;
        }
    }
    EXPECT_EQ(alone, w * h % 2);
}

}  // namespace

TEST(Dominoes, TilesEveryRectangle) {
    rng *r = seeded("tiles");
    for (int w = 1; w <= 9; w++)
        for (int h = 1; h <= 9; h++)
            for (int trial = 0; trial < 6; trial++) {
                int *p = domino_pairing(w, h, r);
                expect_tiling(p, w, h);
                safe_free(p);
            }
    int *big = domino_pairing(31, 27, r);
    expect_tiling(big, 31, 27);
    safe_free(big);
    rng_free(r);
}

TEST(Dominoes, EdgeCases) {
    // A single edge: its shuffle draws nothing.
    rng *r = seeded("x"), *fresh = seeded("x");
    int *p = domino_pairing(2, 1, r);
    EXPECT_EQ(picture(p, 2, 1), "RL");
    EXPECT_EQ(rng_bits(r, 32), rng_bits(fresh, 32));
    safe_free(p);
    p = domino_pairing(1, 1, r);
    EXPECT_EQ(p[0], 0);
    safe_free(p);
    p = domino_pairing(3, 3, r);
    expect_tiling(p, 3, 3);
    safe_free(p);
    // Empty or negative sizes: nothing to pair, nothing written.
    int untouched = 77;
    domino_pairing_into(0, 4, r, &untouched, nullptr, nullptr);
    domino_pairing_into(-3, 4, r, &untouched, nullptr, nullptr);
    EXPECT_EQ(untouched, 77);
    safe_free(domino_pairing(0, 0, r));
    rng_free(r);
    rng_free(fresh);
}

// The caller's-arrays form gives the same tiling for the same seed; this
// picture pins the draw order.
TEST(Dominoes, PinnedForSeed) {
    rng *a = rng_new("12345", 5), *b = rng_new("12345", 5);
    const int w = 7, h = 5;
    std::vector<int> into(w * h), s1(w * h), s2(2 * w * h);
    domino_pairing_into(w, h, a, into.data(), s1.data(), s2.data());
    int *own = domino_pairing(w, h, b);
    expect_tiling(into.data(), w, h);
    EXPECT_EQ(std::vector<int>(own, own + w * h), into);
    EXPECT_EQ(picture(own, w, h), ".DDRLDD/DUUDDUU/URLUURL/RLDDDRL/RLUUURL");
    EXPECT_EQ(rng_bits(a, 32), 3405876231u);
    safe_free(own);
    rng_free(a);
    rng_free(b);
}
