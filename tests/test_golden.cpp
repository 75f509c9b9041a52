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
    {"ABCD", "4x4n4", "1",
     "1,0,1,2,1,2,1,0,2,1,1,0,1,1,1,1,1,2,1,0,2,0,1,1,1,1,2,0,1,1,0,2,"},
    {"ABCD", "4x4n4", "tessivane",
     "2,0,0,2,1,0,1,2,1,1,2,0,1,1,1,1,1,0,2,1,1,1,1,1,2,1,0,1,1,0,1,2,"},
    {"ABCD", "4x4n4R", "1",
     "1,-,-,2,-,2,-,-,2,1,-,-,-,1,-,-,-,2,1,0,2,-,1,-,-,-,2,-,-,-,-,-,"},
    {"ABCD", "4x4n4R", "tessivane",
     "-,0,0,-,-,0,-,2,-,1,-,-,-,-,-,-,-,-,2,1,1,-,-,1,-,1,0,-,-,-,1,2,"},
    {"ABCD", "5x5n4R", "1",
     "-,-,-,-,1,2,-,-,1,-,3,-,-,-,-,0,-,1,-,0,1,-,2,-,3,2,-,-,-,1,-,1,-,-,-,-,0,1,-,-,"},
    {"ABCD", "5x5n4R", "tessivane",
     "-,0,-,-,1,-,2,-,1,-,-,-,-,3,2,-,-,-,2,2,-,-,-,-,2,1,-,-,-,-,-,-,2,-,1,-,-,-,0,-,"},
    {"ABCD", "6x6n4R", "1",
     "-,-,1,-,0,3,-,-,3,1,-,1,1,-,-,0,-,1,1,-,2,1,2,-,-,-,2,1,1,2,-,-,-,-,0,0,2,0,1,-,-,-,-,-,1,2,-,-,"},
    {"ABCD", "6x6n4R", "tessivane",
     "3,-,1,0,-,-,-,-,-,1,3,1,-,2,-,2,2,-,0,3,0,2,-,-,-,-,1,2,-,-,0,-,0,3,-,-,2,0,-,3,-,2,-,-,-,2,-,-,"},
    {"ABCD", "7x7n3R", "1",
     "2,-,4,-,2,-,-,2,-,-,1,-,2,3,-,3,-,3,-,-,-,-,-,3,-,-,-,-,3,-,2,-,-,0,-,-,-,-,-,-,2,-,"},
    {"ABCD", "7x7n3R", "tessivane",
     "-,-,-,-,1,3,-,2,4,-,3,3,-,3,3,-,-,-,3,-,-,-,-,1,-,2,-,-,3,-,-,-,-,1,-,-,1,-,2,-,3,3,"},
    {"ABCD", "7x7n4R", "1",
     "-,4,-,2,-,1,-,2,-,3,2,-,2,0,4,-,1,1,-,-,-,-,-,1,3,2,-,-,2,3,2,-,1,1,-,-,-,1,-,-,-,3,2,-,-,3,-,3,3,-,-,-,-,-,2,1,"},
    {"ABCD", "7x7n4R", "tessivane",
     "2,2,1,-,1,-,-,-,1,-,3,-,-,2,-,2,-,-,0,-,-,-,4,-,-,1,-,2,1,-,2,-,1,2,3,-,3,-,2,1,3,-,3,0,0,-,1,-,-,1,-,4,-,2,2,1,"},
    {"ABCD", "7x7n5R", "1",
     "-,-,2,2,0,2,-,0,-,-,3,1,-,0,2,0,-,-,-,2,2,-,1,3,-,1,-,-,0,-,-,1,0,-,0,2,-,2,-,-,4,-,1,1,-,0,2,-,-,0,-,1,0,1,-,-,1,-,-,0,-,2,-,0,3,-,-,2,2,0,"},
    {"ABCD", "7x7n5R", "tessivane",
     "1,3,-,1,-,0,0,-,-,-,-,-,1,1,0,-,2,-,0,1,1,-,0,-,2,3,-,1,-,-,0,-,1,3,-,2,-,1,4,-,1,-,-,2,-,2,2,-,-,1,2,-,1,-,-,3,-,0,3,-,-,-,3,1,-,-,1,0,-,-,"},
    {"ABCD", "5x4n5D", "0-5x4n5D",
     "2,0,1,2,0,0,3,0,0,2,2,0,2,1,0,0,3,0,1,1,2,2,0,0,0,0,0,2,1,1,1,2,0,1,0,1,0,0,1,2,0,2,1,1,0,"},
    {"ABCD", "9x6n6DR", "1-9x6n6DR",
     "3,-,-,2,0,0,1,2,-,2,1,-,-,-,1,-,2,-,-,1,3,0,1,3,-,0,-,3,-,-,1,3,3,0,-,-,0,1,-,1,2,-,-,1,-,-,0,-,-,-,2,3,-,-,-,0,-,-,1,2,0,-,-,2,-,-,-,0,-,-,-,2,-,-,-,2,-,0,-,2,-,1,3,-,-,0,-,-,-,1,"},
    {"ABCD", "3x12n9R", "3x12n9-abcd",
     "-,-,-,-,-,1,1,-,-,-,-,-,-,-,-,-,1,-,2,1,-,-,-,-,-,-,-,0,1,-,-,1,-,-,-,1,-,-,1,-,1,-,-,-,-,-,-,-,0,-,-,-,0,0,0,0,-,1,0,0,-,-,0,-,1,-,-,1,-,1,-,-,-,0,1,0,-,-,-,0,0,0,0,-,-,-,-,-,-,0,-,-,-,-,-,2,-,1,-,0,0,2,-,-,-,-,-,-,2,-,2,-,-,-,3,-,1,3,-,1,1,2,1,0,-,-,1,2,1,1,0,1,-,-,-,"},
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
    {"Mathrax", "5de", "1",
     "j4b31d4b5b,A5aS1bS1j"},
    {"Mathrax", "5de", "tessivane",
     "h1h1g,fS3S0bA6bOA5a"},
    {"Mathrax", "5dn", "1",
     "j4b31d4b5b,A5dS1j"},
    {"Mathrax", "5dn", "tessivane",
     "h1p,fS3aA7dOA5a"},
    {"Mathrax", "5dt", "1",
     "j4c1d4b5b,A5aS1bS1j"},
    {"Mathrax", "5dt", "tessivane",
     "y,fS3aA7dOA5a"},
    {"Mathrax", "6de", "1",
     "s5a4b1k,cA5A8aS3aS1aS3aA8S3k"},
    {"Mathrax", "6de", "tessivane",
     "3o2s,D3S1cA5OcA9aS1bS4aM12fS3"},
    {"Mathrax", "6dn", "1",
     "s5a4b1k,cA5dS1aS3aA8hS3bS3"},
    {"Mathrax", "6dn", "tessivane",
     "p2s,bA6bA5OhS4aM12bS3cS3"},
    {"Mathrax", "6dt", "1",
     "s5d1k,cA5A8aS3aS1aS3mS3"},
    {"Mathrax", "6dt", "tessivane",
     "p2s,bA6aS1aOcA9dS4aM12fS3"},
    {"Mathrax", "7dn", "1",
     "j6u4d5e7e,aS1S4aS1A7iS1aS2dS1bS2S4i"},
    {"Mathrax", "7dn", "tessivane",
     "15w41t4a,hS1dS2dM12S1cS0bS1A6gA6"},
    {"Mathrax", "8dn", "1",
     "h6zp2l,dS3cS4gS2eA8cS0aS5D2dS2bA8aS4eD2A5aS1"},
    {"Mathrax", "8dn", "tessivane",
     "t6l6zc7,bA10aA10M6aObD2jA9aS3S5bM8aM24qS1a"},
    {"Mathrax", "9dn", "1",
     "g3k3i7i9f7l9u,gS3cObS1S4lD3aA13aA15bS5aM4jS7dS2S0cS1bS1b"},
    {"Mathrax", "9dn", "tessivane",
     "s9c7b8g7n7f1p1a4c5a,M18bS1jS1bS1fS2hS1D2aA15S4S3gM12S0bOeS2dS2aO"},
    {"Mathrax", "4dr", "seed2",
     "p,aS2aS1M4d"},
    {"Mathrax", "7dr", "1",
     "g4zo,aS1bS1A7gS1aS1aS2dS1bS2S4gS1a"},
    {"Mathrax", "8dr", "20",
     "t1zj8d2a,bA10iA5aS1fS0S1cA12bS2cS3cS3S1hS3a"},
    {"Mathrax", "9dr", "1",
     "c8o3i7zy,bS1dS3cOcS4lD3aA13aA15bS5aM4jS7dS2S0cS1bS1b"},
    {"Mathrax", "9dr", "3",
     "zf4zv,aS4hS6bS1aA6aS1dS1S3aEiA9S4jA11A5aOdS2A6eS5a"},
    {"Mathrax", "9dtE", "seed2",
     "1a5d438c6a2a1c87d6a9a17a5b271a6d8g5412c8a496a3c8c6b47a,zzl"},
    {"Mathrax", "6drD", "1",
     "56e16c2b51c34b1e4c5a,y"},
    {"Mathrax", "7dtASM", "1",
     "a6h6u4p,aS1S4aS1A7hA8S1aS2dS1cS4bS1dS1a"},
    {"Mines", "8x8n6", "1",
     "6,7,m1e4b06aa026960e0"},
    {"Mines", "8x8n6", "tessivane",
     "3,6,m95dc0ed491197fff"},
    {"Mines", "8x8n22", "1",
     "6,7,m91c807030b79d0db"},
    {"Mines", "8x8n22", "tessivane",
     "3,6,m51f1f812931b9d00"},
    {"Mines", "10x10n10", "1",
     "8,9,m5e9688bccbf02648df5ed969d"},
    {"Mines", "10x10n10", "tessivane",
     "4,8,m1b6b4feea69feb6e005b4b3c3"},
    {"Mines", "10x10n35", "1",
     "8,9,m0a592eea25a095ef547dd2c7c"},
    {"Mines", "10x10n35", "tessivane",
     "4,8,m9da8bb5211aac30c13d6f2f2a"},
    {"Mines", "12x12n15", "1",
     "10,11,m84aa9966993ebf1cc2ba77cde9db03cfc8cf"},
    {"Mines", "12x12n15", "tessivane",
     "5,10,m441957c060613528670242b9211eaa5f304a"},
    {"Mines", "12x12n48", "1",
     "10,11,m3f8c3559f6e0fbda14b1608734a9aca3f3ba"},
    {"Mines", "12x12n48", "tessivane",
     "5,10,m59991367afe53965e7362daca06307028665"},
    // A start square at the edge of a narrow grid: the generator gives up
    // placements whose layout settles where every solve puts it back.
    {"Mines", "16x3n20", "stuck-2",
     "15,2,m5144dad1b99c"},
    {"Mines", "16x16n247", "1",
     "14,15,m05c1ac49a6767c0d9643c3de092838cbb7d3b6559124d2e63c3d592ff9ba1f7d"},
    {"Mines", "30x16n99a", "1",
     "29,15,m90cf5296fd58a5358d6c2f7ad724e54a96fbb6a55fc0e618b9bb1"
     "f205f5e57048159ebce3b11549aed78392d136453e4946d8c37313108aea39b4c8a"},
    {"Range", "5x7", "1",
     "c3c9c6a7c8c7a7c9c7c"},
    {"Range", "5x7", "tessivane",
     "c7d6a7b5g7b2a9d6c"},
    {"Range", "6x9", "1",
     "13_9g6f4g8d6g6f8g2_4"},
    {"Range", "6x9", "tessivane",
     "l3a8a3e7h13e8a4a5l"},
    {"Range", "8x12", "1",
     "6d5b4g3e4h9a7a7a7c5l14c4a6a11a5h7e10g13b2d10"},
    {"Range", "8x12", "tessivane",
     "f5a9a8b11s11_5a11i3_10_9_14i8a6_9s10b9a15a4f"},
    {"Range", "9x13", "1",
     "6c5b4_3j9c9s9b11_7_5_5d2g10d7_10_9_9b9s8c6j6_9b3c7"},
    {"Range", "9x13", "tessivane",
     "a5_6a7a6l6b8e8a6a7b5a10o3c6a11c7o17a10b8a9a16e6b13l6a3a3_14a"},
    {"Range", "3x4", "3x4-range",
     "a5_2f3_6a"},
    {"Range", "16x16", "16x16-range",
     "h18c6e10k12d13_14_16i6l9c8e10e5b6a3e10c2b8c12g16d5_8zd6_3d2g12c9b11c7e11a13b16e15e7c7l8i17_"
     "12_12d22k16e6c3h"},
    {"Towers", "4de", "1",
     "2/1/3/2/1/3/2/2/2/3/3/1/3/1/2/2"},
    {"Towers", "4de", "tessivane",
     "2/2/1/4/2/2/4/1/3/1/2/2/2/3/2/1"},
    {"Towers", "5de", "1",
     "1/4/3/3/2/3/1/2/2/2/1/5/3/2/2/2/1/3/2/3"},
    {"Towers", "5de", "tessivane",
     "2/1/3/3/2/1/2/2/3/3/2/4/2/3/1/3/1/2/3/3"},
    {"Towers", "5dh", "1",
     "//////3/1/2//3/4//////3//,d3t"},
    {"Towers", "5dh", "tessivane",
     "4//1///////3/3//4///2////3,h1p"},
    {"Towers", "6de", "1",
     "2/1/2/4/3/3/2/4/3/1/2/2/2/2/5/1/4/2/2/2/1/5/2/3,g1l3c1k"},
    {"Towers", "6de", "tessivane",
     "3/1/3/4/2/2/2/3/2/1/3/3/2/3/3/1/3/2/2/2/1/5/3/2,p2c4h4b3c"},
    {"Towers", "6dh", "1",
     "2/1//4/////3//2///2/5////2/2/1/5//,t3o"},
    {"Towers", "6dh", "tessivane",
     "3//3/4/2/2/////3///3/3///////5//2,p2l4f"},
    {"Towers", "6dx", "1",
     "/3/3/2/3//4//2/2/2/////3/2///3/3/2//3,w2i2b"},
    {"Towers", "6dx", "tessivane",
     "/3//3///2//4/2/3/3///2/3/2///////3,s2p"},
    {"Towers", "6du", "1",
     "4///3//3//4///3/3/4//2//2/////1//3,e1o2n"},
    {"Towers", "6du", "tessivane",
     "3//3/4///////3///3/3///////5//2,p2l4f"},
    {"Towers", "3dx", "1",
     "///2////2////"},
    {"Towers", "4dx", "1",
     "////////3//2/3/1//2/"},
    {"Towers", "4du", "1",
     "/////1//3/2//////3/"},
    {"Towers", "9du", "1",
     "3/5///3/3//3/4/2//3//2/2/4/5//3/2//4/2////5/3/3/2//2///5/,"
     "l5l2a5a7_2h9c5b7c1_2a3b1b9k2i"},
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
