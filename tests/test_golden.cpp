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
    {"Solo", "3x3yadt", "1",
     "zzzc"},
    {"Solo", "3x3yadt", "tessivane",
     "zzzc"},
    {"Solo", "3x3adb", "1",
     "b2b6_1d7a3a2d1_8_9a3i7e7_9_5e6c8_1a8a9f6_5b3d7e4_5"},
    {"Solo", "3x3adb", "tessivane",
     "a8_6a9c5_9_1i2c6_1d3d7_7a3e2c1b8g9c4_7c2b8b1_7_5d"},
    {"Solo", "3x3adi", "1",
     "b2b6_1d7a3a2d1_8_9a3i7e7_9_5e6c8_1a8h6_5b3d7e4_5"},
    {"Solo", "3x3adi", "tessivane",
     "a3b8a2_4d3b5c6c7a9c7b4c8c2b5h7_1a4_5e2d4d7b5a9_4_8a"},
    {"Solo", "3x3ada", "1",
     "e6b4c3_5_2_7_9e7a5e7_9a2c4a5a3k8b3c1b6_5e2_7_2_8_1e5"},
    {"Solo", "3x3ada", "tessivane",
     "c3a6a2d2_5_8b9f5g5_9_8e4b6a2a8c7c9c7_2_3a7g1_5a6_9_1d"},
    {"Solo", "3x3ade", "1",
     "b3f1_2a3_7c8b9a2_8g8e9a7b2_1d2a3b7a5e8_2a1c7_6e5_3c9"},
    {"Solo", "3x3ade", "tessivane",
     "a8_6a9c5_9d6e2c6_1a1b3c9_7_7a3_9b1a2f8g9c4_7c2b8b1_7_5d"},
    {"Solo", "3x3xada", "1",
     "c6a3_5d4c8_3a1d4f9f5g8a3_1b9e5_6a3l1_7_4c9a"},
    {"Solo", "3x3xada", "tessivane",
     "b1a8i2c8c4a1a5_3a8_7e6_9d4c1h5f9c2a5b3b4b9c"},
    {"Solo", "2x3kada", "1",
     "zj,aa_a_a______a___a__aa___aaaa_aa__accaa,7a5a17_5_9a9c10b7a7a14b9a9b9a9f"},
    {"Solo", "2x3kada", "tessivane",
     "zj,_a_a__________a___a___acaaa___a__ab_baaa_,7_7a8_6b7_5a9_6_7b12c9c9_7_6b13b8d"},
    {"Solo", "6jadi", "1",
     "b2_3h2b6b3c4g5e,aabaaaa__eaafb_d__a__c_bb_"},
    {"Solo", "6jadi", "tessivane",
     "c1_5a3l6d4j1,bcaa__a_bababad_ac_a_ab_db"},
    {"Solo", "9jadi", "1",
     "j8c3_6b5e7_1f2c1e5i3b1a7c6_4c2d5b6f,ceb_ba____a____c__dade_c____gfabbaaaba__b__ab__a_b_bb___caacb_b"},
    {"Solo", "9jadi", "tessivane",
     "g7b7c2c6_9_5b4h8a4a9c2m1b5f6b7d8c1d,dac_c__a__aba___ab_cbea_abcabebeabaaaa_abb_caad_ba____b__faa"},
    {"Solo", "9jada", "1",
     "a5_3a4k1c7f8d4b6h5e5_6c3n6a9_1a7e,b__ca_bb_ba_a__a____a____ca__a_caaafcfa__a__d_ebb_ba__bb_a_bbc_ec"},
    {"Solo", "9jada", "tessivane",
     "b6c1d4n6g2b6c7c9a7c4_8b7k3_2d8e7_5,_ebbcc_abaa_a_bbcba__bdccedaaa__b__bba__ca_aa_c_aa____d___be_"},
    {"Solo", "2x2", "0-2x2",
     "3b2d1f4"},
    {"Solo", "3x2xadb", "0-3x2xadb",
     "2a3b1f6d3d5m"},
    {"Solo", "3x3kadi", "0-3x3kadi",
     "zzzc,aa____a____________a__a_a_____aa____aaa__a_c__a_aaaa__aa____ba__a_aa_aaaba___c_____a____aa_a__baba,16a9a11_18_5_10_10_7a8_4e11_17b8a11a13b17b9a17a4a14a11c14a21a6_13a8d24a7a10e16_18b21_11_6h"},
    {"Solo", "3x3adu", "0-3x3adu",
     "a9_1e7b3d6_4_8d7_5b2c8b9a3b6h3d5a2c5_9e1f1_7a9a4b"},
    {"Solo", "4jadb", "0-4jadb",
     "d1c3c2c,aaabcaa____b_"},
    {"Solo", "3x3m8ada", "0-3x3m8ada",
     "a5g2d7a1a3_9a6i4_2c5b1c7_9b8_5g3a6a4c4c9a5a7d1c"},
    {"Solo", "2x3kadu", "0-2x3kadu",
     "zj,_a____a__________a__abaaaaaa__abac_baa,6_6a14_7_8a8d8a4_7a12a10d15b15a6f"},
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
