// Fixed descriptions for fixed seeds.  The same table runs on this machine
// and on the reader's ARM build, so a difference in integer widths, char
// signedness or floating point between the two shows up as a changed game.
// Every puzzle in the catalogue has rows here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/puzzle.h"
#include "lib/memory.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// Each puzzle's presets with two seeds, and a shape or two of its own.
struct golden_row {
    const char *title;
    const char *params;  // parsed into the puzzle's defaults
    const char *seed;
    const char *desc;
};

const std::vector<golden_row> golden_rows = {
    {"Clusters", "5x5", "1",
     "bnEbba"},
    {"Clusters", "5x5", "tessivane",
     "aAigCaca"},
    {"Clusters", "7x7", "1",
     "AaceneAbecCDc"},
    {"Clusters", "7x7", "tessivane",
     "JBDEbbceAICd"},
    {"Clusters", "8x8", "1",
     "jcDbBagAJAcgAaAEEa"},
    {"Clusters", "8x8", "tessivane",
     "abcbkADABaBcdBBaedeCaDa"},
    {"Clusters", "9x9", "1",
     "bCbDcffCEBADGcAfdAAeEaAacAa"},
    {"Clusters", "9x9", "tessivane",
     "BcECcHBaLFaAcAKdMaAa"},
    {"Clusters", "10x10", "1",
     "bgbcbdDBaDaKCDEeaABCDEaFbEch"},
    {"Clusters", "10x10", "tessivane",
     "CHafAaaCBaEPaACafKaFaAeAbfbBc"},
    {"Clusters", "4x9", "0-4x9",
     "CacbGaAbAbAId"},
    {"Clusters", "9x13", "1-9x13",
     "cCgbBagBAFcccDBebjkbCaCaFCicFbb"},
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

std::vector<const puzzle_ops *> catalogue_puzzles() {
    std::vector<const puzzle_ops *> out;
    for (int i = 0; puzzle_catalogue[i]; i++) out.push_back(puzzle_catalogue[i]);
    return out;
}

std::string test_name(const testing::TestParamInfo<const puzzle_ops *> &info) {
    std::string name;
    for (const char *c = info.param->title; *c; c++)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

class GoldenDescriptions : public testing::TestWithParam<const puzzle_ops *> {};

}  // namespace

// Test names show the puzzle's title rather than its address.
static void PrintTo(const puzzle_ops *ops, std::ostream *os) { *os << ops->title; }

// One test per puzzle, so that the puzzles run in parallel.  Rows whose
// title is in no catalogue entry wait for their puzzle; a misspelt title
// leaves its puzzle without rows, which fails here.
TEST_P(GoldenDescriptions, SeedsGiveTheRecordedDescriptions) {
    const puzzle_ops *ops = GetParam();
    int rows = 0;
    for (const golden_row &row : golden_rows) {
        if (std::strcmp(row.title, ops->title) != 0) continue;
        rows++;
        EXPECT_EQ(generate(ops, row.params, row.seed), row.desc)
            << row.title << " " << row.params << " seed " << row.seed;
    }
    EXPECT_GT(rows, 0) << ops->title << " has no recorded descriptions";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GoldenDescriptions, testing::ValuesIn(catalogue_puzzles()),
                         test_name);
// The catalogue may still be empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenDescriptions);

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
