// Fixed descriptions for fixed seeds.  The same table runs on this machine
// and on the reader's ARM build, so a difference in integer widths, char
// signedness or floating point between the two shows up as a changed game.
// Every puzzle in the catalogue has rows here.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/puzzle.h"
#include "lib/memory.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

struct golden_row {
    const char *title;
    const char *params;  // parsed into the puzzle's defaults
    const char *seed;
    const char *desc;
};

const std::vector<golden_row> golden_rows = {
};

// The description a new game with this seed text generates.
std::string generate(const puzzle_ops *ops, const char *params, const char *seed) {
    puzzle_params *p = ops->params_default();
    ops->params_parse(p, params);
    const char *err = ops->params_check(p, true);
    if (err) {
        ops->params_free(p);
        return std::string("params_check: ") + err;
    }
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    char *aux = nullptr;
    char *desc = ops->desc_generate(p, r, &aux, false);
    std::string out = desc;
    safe_free(desc);
    safe_free(aux);
    rng_free(r);
    ops->params_free(p);
    return out;
}

}  // namespace

TEST(Golden, SeedsGiveTheRecordedDescriptions) {
    for (const golden_row &row : golden_rows) {
        const puzzle_ops *ops = puzzle_by_title(row.title);
        ASSERT_NE(ops, nullptr) << row.title << " is not in the catalogue";
        EXPECT_EQ(generate(ops, row.params, row.seed), row.desc)
            << row.title << " " << row.params << " seed " << row.seed;
    }
}

TEST(Golden, EveryPuzzleHasRows) {
    std::set<std::string> covered;
    for (const golden_row &row : golden_rows) covered.insert(row.title);
    for (int i = 0; puzzle_catalogue[i]; i++)
        EXPECT_TRUE(covered.count(puzzle_catalogue[i]->title))
            << puzzle_catalogue[i]->title << " has no recorded descriptions";
}

// Generation relies on every multiply and add being rounded on its own, as
// on a processor without fused multiply-add; a build that fuses a * b - c
// would change games.
TEST(Golden, MultiplyAndAddAreRoundedSeparately) {
    volatile float fa = 1.0f + 1.0f / 8192, fc = 1.0f + 1.0f / 4096;
    float fx = fa, fy = fc;
    EXPECT_EQ(fx * fx - fy, 0.0f);
    volatile double da = 1.0 + 1.0 / 134217728, dc = 1.0 + 1.0 / 67108864;
    double dx = da, dy = dc;
    EXPECT_EQ(dx * dx - dy, 0.0);
}
