// Penrose patches: the descriptions drawn for fixed seeds, what the check
// refuses, and the patches they build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "lib/memory.h"
#include "lib/random.h"
#include "tests/tiling_checks.h"
#include "tiling/penrose.h"
#include "tiling/tiling.h"

namespace {

// Seeds a fresh generator with the characters of the seed, without the terminator, so that the
// same seed draws the same description on each run. A null result becomes "(null)", which lets the
// tests compare refusals as text. The description is copied before it is freed.
std::string new_desc(int type, int w, int h, const char *seed) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    char *d = tiling_new_desc(type, w, h, r);
    rng_free(r);
    std::string out = d ? d : "(null)";
    safe_free(d);
    return out;
}

// A null from the check means the description is accepted; it becomes an empty string here, so a
// row can state either outcome as text.
std::string check(int type, int w, int h, const char *desc) {
    const char *e = tiling_check_desc(type, w, h, desc);
    return e ? e : "";
}

// Pins two stages separately: seed to description, then description to the digest of the built
// patch. The 4x5 and 5x4 kite rows with seed "1" share one description yet have different digests,
// because the size passed to the build shapes the patch too.
TEST(PenroseDesc, FixedSeedsDrawPinnedPatchesThatRebuildTheSame) {
    struct row {
        int type, w, h;
        const char *seed, *desc, *faces;
    };
    const row rows[] = {
        {TILING_PENROSE_RHOMBS, 3, 3, "1", "G-515,-1474,180", "c90005e43e55084d99267e56e1b5ed631818bb44"},
        {TILING_PENROSE_RHOMBS, 3, 3, "tessivane", "G-424,393,180", "0165d6c5ef0d2cc596613cbc942c8392bb9c1a55"},
        {TILING_PENROSE_RHOMBS, 12, 12, "1", "G-5300,1321,216", "8a0cbbfc7d5c43ac86896ee55100dbbeca2ee3ef"},
        {TILING_PENROSE_KITE_DART, 4, 5, "1", "G-1209,-1828,288", "d7f8848ae358186d08d607cc842b47f6ef6a0d6c"},
        {TILING_PENROSE_KITE_DART, 5, 4, "1", "G-1209,-1828,288", "fb7289d66094c76ed5aa520992c76223d664087d"},
        {TILING_PENROSE_KITE_DART, 5, 4, "tessivane", "G-1500,-408,36", "793f73ee1dbcfbe60c83303ca8afebf186ad85ce"},
        {TILING_PENROSE_KITE_DART, 12, 12, "1", "G-6459,990,216", "161feec574f2320ecbf556de6bf76963ad72176c"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) +
                     " " + r.seed);
        const std::string desc = new_desc(r.type, r.w, r.h, r.seed);
        EXPECT_EQ(desc, r.desc);
        EXPECT_EQ(check(r.type, r.w, r.h, desc.c_str()), "");
        // Two builds from one text must agree, which shows that a patch depends on its type, size
        // and description and on nothing left over from the earlier build.
        tiling *a = tiling_new(r.type, r.w, r.h, desc.c_str());
        tiling *b = tiling_new(r.type, r.w, r.h, desc.c_str());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(tiling_digest(a), r.faces);
        EXPECT_EQ(tiling_digest(a), tiling_digest(b));
        EXPECT_EQ(a->num_edges, b->num_edges);
        // The bounds span exactly 100 units per square of the requested size, so a 4x5 patch
        // measures 400 by 500.
        EXPECT_EQ(a->max_x - a->min_x, 100 * r.w);
        EXPECT_EQ(a->max_y - a->min_y, 100 * r.h);
        tiling_free(a);
        tiling_free(b);
    }
}

TEST(PenroseDesc, RefusedDescriptions) {
    const int K = TILING_PENROSE_KITE_DART, R = TILING_PENROSE_RHOMBS;
    // The slack is the largest distance an offset may have from the origin. For 3x3 rhombs it is
    // 1645, so 1645,1 lies just outside the circle and is refused as an offset, while 1645,0 lies
    // on it, passes that test and is refused only later for its fragment.
    const int rslack = penrose_slack(PENROSE_RHOMBS, 3, 3);
    const std::string beyond = "G" + std::to_string(rslack) + ",1,0";
    const std::string at_edge = "G" + std::to_string(rslack) + ",0,0";
    struct row {
        int type, w, h;
        const char *desc, *error;
    };
    // 46341 is the smallest whole number whose square, 2147488281, exceeds the largest 32-bit int,
    // 2147483647. The angle rows mark out the accepted steps: 0, 36 and 180 pass, while -36, 35
    // and 360 do not.
    const row rows[] = {
        {K, 5, 5, nullptr, "Missing grid description string."},
        {R, 3, 3, nullptr, "Missing grid description string."},
        {R, 3, 3, "", "Invalid format grid description string."},
        {R, 3, 3, "G1,2", "Invalid format grid description string."},
        {R, 3, 3, "H1,2,0", "Invalid format grid description string."},
        {R, 3, 3, "G1,2,0x", "Invalid format grid description string."},
        {R, 3, 3, "G1;2;0", "Invalid format grid description string."},
        {R, 3, 3, "G99999999999,0,0", "Invalid format grid description string."},
        {R, 3, 3, "G0,-99999999999,0", "Invalid format grid description string."},
        // Offsets whose squares pass 32 bits.
        {R, 3, 3, "G2000000000,2000000000,0", "Patch offset out of bounds."},
        {R, 3, 3, "G-46341,0,0", "Patch offset out of bounds."},
        {R, 3, 3, beyond.c_str(), "Patch offset out of bounds."},
        {K, 5, 5, "G0,0,360", "Angle offset out of bounds."},
        {K, 5, 5, "G0,0,-36", "Angle offset out of bounds."},
        {K, 5, 5, "G0,0,35", "Angle offset out of bounds."},
        {K, 5, 5, "G0,0,-2147483648", "Invalid format grid description string."},
        // The middle of the start rhomb holds no usable 3 x 3 piece, and
        // neither does a patch too small for a whole tile.
        {R, 3, 3, "G0,0,0", "Patch coordinates do not identify a usable grid fragment"},
        {R, 3, 3, at_edge.c_str(), "Patch coordinates do not identify a usable grid fragment"},
        {K, 1, 1, "G0,0,0", "Patch coordinates do not identify a usable grid fragment"},
        {K, 5, 5, "G0,0,0", ""},
        {K, 5, 5, "G -3,+4, 36", ""},
        {R, 3, 3, "G-515,-1474,180", ""},  // drawn for seed "1"
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc ? r.desc : "(null)");
        EXPECT_EQ(check(r.type, r.w, r.h, r.desc), r.error);
        // The build also runs on refused descriptions, but a result is demanded only when the
        // expected error is empty.
        tiling *t = tiling_new(r.type, r.w, r.h, r.desc);
        if (!*r.error) {
            EXPECT_NE(t, nullptr);
        }
        tiling_free(t);
    }
}

// One bad side is enough: zero, negative or 65 gives no description even though the other side is
// 5.
TEST(PenroseDesc, NoDescriptionForSizesThatAreNeverBuilt) {
    EXPECT_EQ(new_desc(TILING_PENROSE_RHOMBS, 0, 5, "x"), "(null)");
    EXPECT_EQ(new_desc(TILING_PENROSE_KITE_DART, 5, -1, "x"), "(null)");
    EXPECT_EQ(new_desc(TILING_PENROSE_KITE_DART, 65, 5, "x"), "(null)");
}

TEST(PenroseDesc, PatchSizes) {
    double radius;
    int start, depth;
    penrose_patch_size(PENROSE_RHOMBS, 100, 3, 3, &radius, &start, &depth);
    EXPECT_EQ(depth, 9);
    EXPECT_EQ(start, 9501);
    // The offset drawn for 3x3 with seed "1", -515,-1474, is about 1561 from the origin and so
    // within this limit.
    EXPECT_EQ(penrose_slack(PENROSE_RHOMBS, 3, 3), 1645);
    penrose_patch_size(PENROSE_KITE_DART, 100, 12, 12, &radius, &start, &depth);
    EXPECT_EQ(depth, 12);
    EXPECT_EQ(penrose_slack(PENROSE_KITE_DART, 12, 12), 7899);
}

// Kites have long sides of about 150 and short ones of about 93; rhombs
// sides of about 125.
TEST(PenroseDesc, TileSides) {
    for (const int type : {TILING_PENROSE_KITE_DART, TILING_PENROSE_RHOMBS}) {
        tiling *t = game_tiling(type, 8, 8, "sides");
        // Stops the test before the loop would read edges through a null pointer.
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < t->num_edges; i++) {
            const tiling_edge &e = t->edges[i];
            const double dx = e.dot2->x - e.dot1->x, dy = e.dot2->y - e.dot1->y;
            const double len = std::sqrt(dx * dx + dy * dy);
            if (type == TILING_PENROSE_RHOMBS) {
                EXPECT_NEAR(len, 125, 2) << i;
            } else {
                // A kite or dart edge must fall in one of two narrow bands, 148 to 152 or 91 to
                // 95, so a length of 120 fails. The two lengths are in the golden ratio: 150 /
                // 1.618 is about 92.7.
                EXPECT_TRUE(std::fabs(len - 150) < 2 || std::fabs(len - 93) < 2) << len;
            }
        }
        tiling_free(t);
    }
}

}  // namespace
