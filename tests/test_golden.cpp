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
    // Matched against the puzzle's own title by an exact, case-sensitive string compare, so it has
    // to be spelled just as the puzzle spells it. The four fields are all const char *, so a row
    // with two of them swapped still compiles; keep the order title, params, seed, description.
    const char *title;
    // A row stands for one exact settings string: "5x5n4R" and "5x5n4" would be separate cases
    // with separate descriptions. The text must pass the puzzle's params_check, otherwise the row
    // fails with the check's message in place of a description.
    const char *params;  // parsed into the puzzle's defaults
    // Handed to the random generator as raw text and not interpreted here. "1" is the single
    // character, not the number one, and "0-5x4n5D" is merely eight characters of seed that happen
    // to resemble a settings string. Changing one character of it means recording a new
    // description.
    const char *seed;
    // Compared as a whole, character for character, so the trailing comma that ends the ABCD and
    // Unequal rows is part of the expected value. A change to a generator that draws random
    // numbers in another order, or draws one more, will normally alter it even when the new
    // puzzles are just as good.
    const char *desc;
};

// Long descriptions are written as adjacent string literals, which the compiler joins with nothing
// between them. A break may fall inside a number: in the first Keen 9dn row "63a1" followed by
// "4m30" reads as "63a14m30". Adding a separator or a space at the break would change the expected
// text. Different rows may share a description, as both Solo 3x3yadt seeds and both Tents 4x6dt
// seeds do, so equal text does not by itself mean a copying slip. Rows are kept together by title
// for the reader; the test finds them in any order.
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
    {"Keen", "4de", "1",
     "a_7a__a_aaba,d2s2m8m3d2a6a4s1"},
    {"Keen", "4de", "tessivane",
     "_a_aabb_7a__,d2a7m3m2s1a7s1d2"},
    {"Keen", "5de", "1",
     "a_a_7a__b__a__a_aa_abb,a7s3a9m6s3m20s2a7m5m6a11"},
    {"Keen", "5de", "tessivane",
     "a__a_10a_a_a__abba3_,m12a7s1a6s3s2d2m4a7m15s3m10"},
    {"Keen", "5dem", "1",
     "a_a_7a__b__a__a_aa_abb,m12m10m15m6m4m20m3m8m5m6m40"},
    {"Keen", "5dem", "tessivane",
     "a__a_10a_a_a__abba3_,m12m8m6m5m10m15m2m4m12m15m4m10"},
    {"Keen", "6de", "1",
     "_baa_aa_b__a_3a__a4_3a_a4_9a,s1a6s2s2s1s3a8m48a8m20d3d2m20a9m15d3"},
    {"Keen", "6de", "tessivane",
     "_ba_aa_a__a_6a__a5_a_3a__a__a_3aa,a8a8m24m24d2d3d2d2d3s4a8s1s2m10a7m40s2"},
    {"Keen", "6dn", "1",
     "_aa_3aa_11a3_a_a_aa_aa__a_3abaa,m6s2a7s1a10d3d3a6d2s1d2s1a6m108d2m5m12"},
    {"Keen", "6dn", "tessivane",
     "_a_a_3a__a__a_3aca6_a__a_5a_3aa,s1m5a9d2s1a7d2d3m75s1s1d2a11m8m180a5"},
    {"Keen", "6dnm", "1",
     "_c__b__a3_5aa_da_a_a_3a_a_4aa_a_,m90m24m12m30m20m36m4m2m5m60m12m24m6m60"},
    {"Keen", "6dnm", "tessivane",
     "_a4b_3a_3a_aa__c_3a_4abaa_a_a3,m180m6m72m120m8m5m30m2m12m20m5m24m36m6"},
    {"Keen", "6dh", "1",
     "__b_3a__a_6a_3aaba_aa__aa_3a_a5,s2m6a6s1m120a7d3s2m6s2m12d3s3a10d2a7"},
    {"Keen", "6dh", "tessivane",
     "a__b_a_3a_4b_3aa_3a__aabaa_a_4aa_a,d2m10m30a6a10s2s1s4m10s2d2d3m6a8a6d2"},
    {"Keen", "6dx", "1",
     "a_12b_10a__a_aa_baca3b_b,s4m6m30a6s2s2a5s2m6d2d2m15d2d3a9a11"},
    {"Keen", "6dx", "tessivane",
     "aaba_aa_3a_6a_3a_aa_a_4a_3abaab,m8m12s1a11a8s3d3d3s3a9d2m12a7s3d3m15"},
    {"Keen", "6du", "1",
     "_c__b__a3_5aa_da_a_a_3a_a_4aa_a_,a14m24d3s1m20a11s3d2s4a12s1a9m6m60"},
    {"Keen", "6du", "tessivane",
     "baa_a_3a_aa_4b__a3__a3_a_3a_4aa__,m10s2s1m36s3a7m48s2a7a8d3m20d2a6d2s1"},
    {"Keen", "9dn", "1",
     "_a_4aa_4a_aa_a__a_5a__a_4a_13a_aa_aaba3__a3_3aab_3a_a_a_aa_a_a3_a_4aa_4ba_,s1d2s3m6m63a1"
     "4m30s2d4s2s1d2d2a7m63a15m21s1m648m72a5d4s2a15a9s6s3s4d3m160d3a15m24m12a13a14a11s1"},
    {"Keen", "9dn", "tessivane",
     "a__aba_a4__a_a__aa_3aa_3a_4aa_4a_6aa__b_a3_3a__a__a__a_a__a3_a__a_aa_4aa_4b_a_aa_,m150a1"
     "5a11m36m21m96d2a11a11m35a10s3a5a14a10m126s7d4s5s2m72d4d4s5m24m40s2a12s2s2s5a15d3m6m10s2"},
    {"Keen", "3dh", "1",
     "a__c_b_,a7s1m12"},
    {"Keen", "3dh", "tessivane",
     "_baa_3a,m6m3a3s1"},
    {"Keen", "4du", "1",
     "_a_7aca_a3,m24d2a5s1a5m4s2"},
    {"Keen", "4du", "tessivane",
     "_a_7a4_a3,s1d2m4s1a5a5s1m3"},
    {"Keen", "9du", "1",
     "__aa_a_aa__b__a_aa_3b_a_3a_3a_8a_8a__a_a_4c_4a_3a4__aa_a_a4_aa_a_a_a_a_aa_a_a,s4a13s2d3m"
     "18d2m48m972a8a8m56d2s1m12s2s2a10a13a8d2a10m12a13s4m6a15m84d3s1s4a14m216d2s2s4d3m8"},
    {"Keen", "9du", "tessivane",
     "__a_aa_5a_3a_a_4a_aa_a_3b_a_5a_5a_4a3_a3ca__a_aa_a_aa_aa_3a__a_4a__a_a_4bbaab,s3s5a6a13s"
     "2m12a9m126m24d3a7s2d2a15m336d3d3d4a7d2a17s3a12m216a6m504s1s7m96s2m126m28d2d3s3"},
    {"LightUp", "6x6b20s1d0", "1",
     "1d1cBa0o3aBBdB"},
    {"LightUp", "6x6b20s1d0", "tessivane",
     "2dBhB1dB1hBdB"},
    {"LightUp", "6x6b20s1d1", "1",
     "e0a3a1d2e2d2a3g0"},
    {"LightUp", "6x6b20s1d1", "tessivane",
     "d1b0bBcBeBd2b0e1a"},
    {"LightUp", "8x8b20s1d1", "1",
     "aBcBfB1aBb2a10b1g1i2aBBfBBa2aBcBb"},
    {"LightUp", "8x8b20s1d1", "tessivane",
     "a1cBcBb1b1b3wBfBb1b0a0c1b"},
    {"LightUp", "8x8b20s1d2", "1",
     "a1a1cBfBBc0dBe2a2e0dBjBBaBa0cB"},
    {"LightUp", "8x8b20s1d2", "tessivane",
     "a1cBcBb1b1b3wBfBbBb0a0c1b"},
    {"LightUp", "10x10b20s1d1", "1",
     "fB2gBbBb20cBBaBb0aBk2i0e1a0f01c2Ba1eBb2g2Bb"},
    {"LightUp", "10x10b20s1d1", "tessivane",
     "1b2bBe1d0gBl2BBb0c1Ba1b0cBBiB2eBfBd2bBb0bBc"},
    {"LightUp", "10x10b20s1d2", "1",
     "a0gBb01a1m0b3b0a2bBb2d1a0b1d0c1b1a0k2b1Ba0e1g1"},
    {"LightUp", "10x10b20s1d2", "tessivane",
     "a2a1dBhBa2d1eBd2cBd1aBb0dBa3bB2dBc1d0lBaBa0a0d2a"},
    {"LightUp", "5x5b30s4d1", "1",
     "g3c4a3cBg"},
    {"LightUp", "5x5b30s4d1", "tessivane",
     "g2c3a2c4g"},
    {"LightUp", "9x7b40s3d0", "1",
     "B0e0Ba1b2bBaBaBcBaBBbBa1bBBa4cBa2aBbBbBaBBe1B"},
    {"LightUp", "9x7b40s3d0", "tessivane",
     "Ba3c0aBd2gBaBcBBBaBaBB1cBa2g2d2aBcBa1"},
    {"LightUp", "13x6b10s0d2", "1",
     "dBc3c10c2aBb3s0Bi0cBd1c1gBaBa"},
    {"LightUp", "13x6b10s0d2", "tessivane",
     "dBbBh4b2a2b1Bd31h2BeBgBBg0f1b1a0B"},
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
    {"Salad", "5n3Lde", "1",
     "aCaBCBaBBdAbBc,"},
    {"Salad", "5n3Lde", "tessivane",
     "ABbBCcAbAdBb,"},
    {"Salad", "5n3Bde", "1",
     "aXb31aXe31gXXa"},
    {"Salad", "5n3Bde", "tessivane",
     "a2aOc21Xg1OaXd"},
    {"Salad", "5n3Ldx", "1",
     "aCaBCBaBBdAbBc,"},
    {"Salad", "5n3Ldx", "tessivane",
     "ABbBCcAbAdBb,"},
    {"Salad", "5n3Bdx", "1",
     "aXb31aXe31gXXa"},
    {"Salad", "5n3Bdx", "tessivane",
     "a2aOc21Xg1OaXd"},
    {"Salad", "5n4Ldx", "1",
     "aDaBcDBbAbBaBAb,"},
    {"Salad", "5n4Ldx", "tessivane",
     "DBbBbCaDbAcCc,"},
    {"Salad", "5n4Bdx", "1",
     "a4b31d4b31d4bXb"},
    {"Salad", "5n4Bdx", "tessivane",
     "4eXc1b3c3Xb42b"},
    {"Salad", "6n4Ldx", "1",
     "DAaAaDaAaCdCBcBAaDa,"},
    {"Salad", "6n4Ldx", "tessivane",
     "bAaADaCDCcBBCBg,"},
    {"Salad", "6n4Bdx", "1",
     "e41b3bX1cXXc1eXXcO4a"},
    {"Salad", "6n4Bdx", "tessivane",
     "3dX2aXaXe2Xb4d2bX4a43c"},
    {"Salad", "7n4Ldx", "1",
     "aBAAaBaBaCCaDBaCDbCbAaBaCD,"},
    {"Salad", "7n4Ldx", "tessivane",
     "aBCCaAAbDBBCaACDAaDcBDDAa,"},
    {"Salad", "7n4Bdx", "1",
     "bOaO4a4bXa2aXbXb1b1bOaXc4hXaXaXaXa"},
    {"Salad", "7n4Bdx", "tessivane",
     "1cOc1OdXaOcXa2b4ObO3aObXe2bOb4O"},
    {"Salad", "8n5Ldx", "1",
     "aECDAdEaBCBEaCaDBaBcAaAaDDa,nAdXzeBfXe"},
    {"Salad", "8n5Ldx", "tessivane",
     "aABbBbBbCEDaDaBAAaCDBaACAaBb,yDEfXaBjXdXl"},
    {"Salad", "8n5Bdx", "1",
     "aX3aXaO2a5a4b1c1Xa52b4eXa3i1c4Ob2a14X3aXe"},
    {"Salad", "8n5Bdx", "tessivane",
     "2aX4aX3d34a1XdXb3a45eOXaO1aXaXXdXg4XbXa53XX"},
    {"Salad", "3n2Bde", "3n2",
     "1aXb1c"},
    {"Salad", "10n9Lde", "10n9",
     "IaFCbAADcADIHbBbFCAEaGDcCECHGbAa,kEdFjIBdIdCcBmXdBAEaHeGXFbIeGq"},
    {"Salad", "9n8Bdx", "9n8",
     "45Xa3g2d3b31aXdOa546c78c36b1a4652bXb8c2a1a2c7a4dXa5a72"},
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
    {"Tents", "6x6de", "1",
     "dagieb_a,2,1,1,1,0,2,2,1,0,1,1,2"},
    {"Tents", "6x6de", "tessivane",
     "_bjbadgc,3,0,1,1,2,0,1,1,1,2,0,2"},
    {"Tents", "6x6dt", "1",
     "g_be_gfb,1,2,1,0,2,1,1,1,2,1,1,1"},
    {"Tents", "6x6dt", "tessivane",
     "ahcgadda,1,1,1,1,1,2,2,1,0,1,1,2"},
    {"Tents", "8x8dt", "1",
     "_ecb_ijeafb_i,1,2,2,1,2,2,1,1,2,2,1,1,1,2,1,2"},
    {"Tents", "8x8dt", "tessivane",
     "cbadbjji_aaed,2,2,2,0,2,1,2,1,4,0,1,2,0,1,2,2"},
    {"Tents", "10x10dt", "1",
     "bebdfgcdcdgdbcagdad_g,4,1,3,1,2,2,2,1,1,3,2,2,1,4,0,4,1,1,4,1"},
    {"Tents", "10x10dt", "tessivane",
     "_aanbcdcbaapabkcedae_,4,1,1,4,1,3,1,1,2,2,3,1,3,1,2,2,1,2,1,4"},
    {"Tents", "12x12dt", "1",
     "gabaa_aafddjaapccf_hg_bddoacd,2,2,3,2,3,2,4,2,2,3,1,2,5,1,3,1,4,1,2,3,1,3,1,3"},
    {"Tents", "12x12dt", "tessivane",
     "bhcbaacbhcd_badqaebem_eiacbfc,2,4,1,4,1,4,1,2,2,1,4,2,4,1,2,3,3,2,2,3,2,1,4,1"},
    {"Tents", "4x6dt", "1",
     "dajad,1,1,1,1,1,0,1,1,0,1"},
    {"Tents", "4x6dt", "tessivane",
     "dajad,1,1,1,1,1,0,1,1,0,1"},
    {"Tents", "16x5de", "1",
     "_aaacqab_cbd_udbb,1,1,0,2,1,1,1,1,1,2,0,1,1,1,1,1,5,2,3,3,3"},
    {"Tents", "16x5de", "tessivane",
     "aabbbciddchgdbdce,3,0,1,1,0,2,0,2,1,1,1,1,0,2,0,1,4,1,5,2,4"},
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
    {"Unequal", "4de", "1",
     "0D,0R,0,0,0D,0,0,0L,0,0,0,2,0,0,0,0L,"},
    {"Unequal", "4de", "tessivane",
     "0,0,0,0,0R,0,0D,0U,0,0,0,0L,0R,0,0,0U,"},
    {"Unequal", "4ade", "1",
     "0RD,0L,0RD,0L,0URD,0L,0URD,4L,0U,0RD,0UL,0D,0,0UR,0L,0U,"},
    {"Unequal", "4ade", "tessivane",
     "0R,0RL,0DL,0D,0,0,0URD,0UDL,1,0,0URD,0UDL,0R,0RL,0UL,4U,"},
    {"Unequal", "4kde", "1",
     "0RD,0*RL,0RD*L,0L,0U*R*D,0*L,0URD,0*DL,0*U,0RD,0U*RL,0*UD*L,4*R,0UR*L,0L,0U,"},
    {"Unequal", "4kde", "tessivane",
     "0R*D,0RL,0DL,0D,0*U,0,0URD,0UDL,1,0*R*D,0UR*D*L,0UDL,0R,0*U*RL,0*U*L,0U,"},
    {"Unequal", "5dk", "1",
     "0D,0D,0L,0,0L,0,0,0,0,0,3,0,0,0,0D,0R,0,0R,0D,0,0R,0,0,0,0,"},
    {"Unequal", "5dk", "tessivane",
     "0,0,0R,0D,0D,0,0,0,0,0,1,0,0L,0,0L,0,0,0,0,0U,0R,0,0,0,0,"},
    {"Unequal", "5adk", "1",
     "0D,0D,0,0,0,0U,0UR,0L,0D,0,0RD,0L,0RD,0UL,0,0U,0RD,0UL,0,4,0,0U,0R,0L,0,"},
    {"Unequal", "5adk", "tessivane",
     "0R,0L,5,0R,0DL,0RD,0DL,0R,0L,0U,0UR,0URL,0RL,0L,1,0RD,0L,0R,0RL,0DL,0U,0,0R,0L,0U,"},
    {"Unequal", "5kdk", "1",
     "0*R*D,0D*L,0,0,0,0*U,0UR,0*R*DL,0D*L,0,0RD,0L,0*URD,0UL,0,0U,0R*D,0UL,0,0*D,0,0*U,0R,0*RL,0*U*L"
     ","},
    {"Unequal", "5kdk", "tessivane",
     "0R,0*DL,0,0R,0DL,0RD,0*U*RDL,0*R*D*L,0*L,0U,0UR*D,0URL,0*URL,0L,0,0*URD,0L,0R,0R*DL,0DL,0U,0,0R"
     ",0*U*RL,0U*L,"},
    {"Unequal", "6dx", "1",
     "2,0,0,0L,0,0L,0,0,0L,0,0L,0U,0R,0U,0,2,0,0,0,3,0U,0,0,0L,0U,0R,0R,0,0,0,0U,0,0,0,0,4,"},
    {"Unequal", "6dx", "tessivane",
     "0D,0,0,0R,0,0,4,0U,0,0R,0D,0,0,0R,0,0,0,0,0D,0U,0,0U,0,0L,0D,0,0,0R,0,0,0,0U,0U,0,0,0U,"},
    {"Unequal", "6adx", "1",
     "1,0,0,0R,0L,0,0R,0RDL,0DL,0R,0DL,0,0R,0URL,0URL,0L,0UR,0L,0R,0L,0,6,0RD,0DL,0D,0D,0,0R,0URL,0UL"
     ",0U,0UR,0L,0R,6L,0,"},
    {"Unequal", "6adx", "tessivane",
     "5,0R,0L,0,0,0,0D,0,0,0,0,0,0U,0,0,0,0R,0DL,0R,0L,0,0,0R,0UL,0R,0RDL,0DL,0,0R,0L,0,0UR,0UL,0,0,5"
     ","},
    {"Unequal", "6kdx", "1",
     "0*RD,0*D*L,0,0*R*D,0*D*L,0D,0UR,0*U*RDL,0RD*L,0*U*R*DL,0*U*L,0U,0D,0URD,0U*DL,0*U,0*R,0*D*L,0U,"
     "0U*R*D,0*U*L,0RD,0DL,0*U,0RD,0*UDL,0RD,0URL,0UL,0*D,0U,0U,0U,0*R,0*L,0*U,"},
    {"Unequal", "6kdx", "tessivane",
     "0D,0*R,0*D*L,0RD,0*DL,0,0U,0R,0*UL,0U*R,0*UD*L,0,0D,0,0*D,0*D,0UR,0L,0U,0*R*D,0*UR*L,0*UR*DL,0L"
     ",0,0*R,0*UD*L,0,0*URD,0L,0,1,0UR,0L,0UR,0L,0,"},
    {"Unequal", "3dx", "3dx-unequal",
     "0D,0,0,0,0,0L,0,0,0L,"},
    {"Unequal", "9dr", "9dr-unequal",
     "0R,0,0,0,0,0,0,6D,0,0,0L,0,0U,0UD,0U,0U,0D,0U,0,0,0,0,0R,0,0,0L,0U,0,0,0D,0,0U,0,0,4,0D,0,0,0,0"
     "U,0L,0,0U,0,4,5,0,0RL,0,0L,0U,0,0,0UL,0R,0D,0L,0,0D,3,6URD,0,0,0U,0,0R,0,0,0,0D,0D,0L,0R,0,0,0,"
     "0R,0,0L,0,0L,"},
    {"Unequal", "7kdr", "7kdr-unequal",
     "0,0*D,0,0*RD,0*L,0,0*D,0,0*U,0R,0UL,0,0R*D,0*UDL,0D,0D,0,0,0RD,0*U*RL,0U*L,0U,0UR*D,0L,0RD,0U*R"
     "L,0D*L,0D,0R,0*UL,0,0U*D,0,0U,0U,0R*D,0L,0RD,0*U*RDL,0*L,0,0,0*U,0R,0UL,0UR,0L,0,0,"},
    {"Unequal", "8adr", "8adr-unequal",
     "0RD,0DL,0RD,0L,0D,0D,0R,0L,0UR,0UL,0U,0R,0UL,0U,0R,0DL,0,0,0,0D,0D,0R,0L,0U,0R,0L,0R,0UL,0U,0,0"
     ",0,0,7,0D,0D,0,0,0,0,0D,0D,0U,0UR,0DL,0D,0,0,0U,0U,0R,0DL,0U,0U,0D,0,0,0,0,0U,0,0,0U,0,"},
};

// The description a new game with this seed text generates.
std::string generate(const puzzle_ops *ops, const char *params, const char *seed) {
    // Runs the same steps for each row: defaults, parse, check, seed, generate, release.
    // Everything is created afresh on each call and nothing is cached here, so the result does not
    // hang on which rows this function handled before. The defaults object comes first because
    // parsing writes into an existing object.
    puzzle_params *p = ops->params_default();
    // The parse call reports nothing back to this function, so a settings string that leads to
    // unusable values can only be noticed by the check that follows.
    ops->params_parse(p, params);
    // The check has to come before generation, so that the generator is not started on settings
    // its own puzzle refuses. A null result means the settings are accepted; otherwise it is the
    // message to report.
    const char *err = ops->params_check(p, true);
    if (err) {
        // On this path the parameters are the only thing allocated so far, as the random state and
        // the description do not exist yet. Anything allocated above this point in future has to
        // be released here too.
        ops->params_free(p);
        // The error travels back as if it were a description. No recorded description starts with
        // "params_check: ", so the comparison in the test fails and prints the reason next to the
        // expected text, without a separate error path. The message is read after the parameters
        // are released, so it must not live inside them.
        return std::string("params_check: ") + err;
    }
    // The length is that of the text without its terminating zero: 1 for "1" and 9 for
    // "tessivane". Counting the terminator as well would feed the generator a different seed and
    // so give different games. A new state per call means each row starts at the beginning of its
    // own random sequence, however many numbers the row before it used up.
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    // Starts as null so that a generator that stores nothing here leaves a definite value for the
    // release below, not an uninitialised pointer. Whatever is stored is released without being
    // compared; the rows record the description alone.
    char *aux = nullptr;
    // The returned text belongs to this function from here on. It must be a non-null,
    // zero-terminated string, since the next line builds a std::string straight from it.
    char *desc = ops->desc_generate(p, r, &aux, false);
    // Copies the characters, so the result outlives the buffer that is released on the next line.
    // Returning the raw pointer instead would leave each caller with a buffer to free.
    std::string out = desc;
    // The description and the auxiliary text go back through safe_free, while the random state and
    // the parameters go back through the functions that match their creators. The pairs must stay
    // matched: neither delete nor a different release function fits these objects.
    safe_free(desc);
    safe_free(aux);
    rng_free(r);
    // Released last, after generation has finished with the settings. This mirrors the order of
    // creation, and the early return above needs the same call because it never reaches this line.
    ops->params_free(p);
    return out;
}

// Turns the null-terminated catalogue array into a container that testing::ValuesIn accepts. It
// gathers pointers and does not copy the puzzles, so each test works on the very object the
// catalogue lists, and the catalogue's order becomes the order of the test parameters.
std::vector<const puzzle_ops *> catalogue_puzzles() {
    std::vector<const puzzle_ops *> out;
    // The null entry is the only end marker, so the array must keep one after its last puzzle.
    // When the first entry is already null the loop body does not run and an empty list is
    // returned, which yields no tests at all.
    for (int i = 0; puzzle_catalogue[i]; i++) out.push_back(puzzle_catalogue[i]);
    return out;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and it requires
// the names to be non-empty and distinct. Dropping the other characters meets the first rule: a
// title such as "Two Words" would become "TwoWords". The other two rest on the titles: two that
// differ only in spaces or punctuation would clash, and one with no letter or digit would give an
// empty name.
std::string test_name(const testing::TestParamInfo<const puzzle_ops *> &info) {
    std::string name;
    // The next line casts to unsigned char because std::isalnum is undefined for negative values
    // other than EOF. Where plain char is signed, a byte above 127 in a title would be negative;
    // with the cast it is classified the same way whichever signedness the platform uses.
    for (const char *c = info.param->title; *c; c++)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    // The result ends the full test name, so the Keen rows run as
    // Catalogue/GoldenDescriptions.SeedsGiveTheRecordedDescriptions/Keen. That name can be given
    // to --gtest_filter to run one puzzle by itself.
    return name;
}

// Holds no members and no set-up, since generate builds and releases all it needs. The parameter
// is a pointer to one puzzle, which makes the puzzle, not the row, the unit that can be filtered
// or run in its own process.
class GoldenDescriptions : public testing::TestWithParam<const puzzle_ops *> {};

}  // namespace

// Test names show the puzzle's title rather than its address.
static void PrintTo(const puzzle_ops *ops, std::ostream *os) { *os << ops->title; }

// One test per puzzle, so that the puzzles run in parallel.  Rows whose
// title is in no catalogue entry wait for their puzzle; a misspelt title
// leaves its puzzle without rows, which fails here.
TEST_P(GoldenDescriptions, SeedsGiveTheRecordedDescriptions) {
    const puzzle_ops *ops = GetParam();
    // Counts the rows that belong to this puzzle whether or not they match, so the final check
    // tells "nothing was compared" apart from "something differed".
    int rows = 0;
    // Each test walks the whole table and picks out its own rows. The table is small next to the
    // cost of generating puzzles, and a plain scan means that new rows can be added anywhere
    // without an index to keep up.
    for (const golden_row &row : golden_rows) {
        // Compares the characters, because the title in the row and the title in the puzzle are
        // separate strings whose addresses need not agree. It is an exact match: a row titled
        // "Light Up" would not be picked up by a puzzle titled "LightUp".
        if (std::strcmp(row.title, ops->title) != 0) continue;
        // Must stay below the title test; counting before it would give every puzzle the size of
        // the whole table and the check after the loop could no longer fail.
        rows++;
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists each
        // row of the puzzle that changed. That helps to tell a single odd case from a shift in the
        // whole generator. The comparison is by content because the left side is a std::string;
        // with two const char * values EXPECT_EQ would compare addresses.
        EXPECT_EQ(generate(ops, row.params, row.seed), row.desc)
            << row.title << " " << row.params << " seed " << row.seed;
    }
    // Without this a puzzle with no matching rows would pass, as the loop would have compared
    // nothing. A new catalogue entry therefore needs at least one row in the table before this
    // test succeeds.
    EXPECT_GT(rows, 0) << ops->title << " has no recorded descriptions";
}

// GoogleTest calls catalogue_puzzles while it registers the parameterised tests, and makes one
// test for each pointer returned. A puzzle added to the catalogue is thus picked up without a
// change here; only its rows have to be written.
INSTANTIATE_TEST_SUITE_P(Catalogue, GoldenDescriptions, testing::ValuesIn(catalogue_puzzles()),
                         test_name);
// The catalogue may still be empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenDescriptions);

// Generation relies on every multiply and add being rounded on its own, as
// on a processor without fused multiply-add; a build that fuses a * b - c
// would change games.
TEST(Golden, MultiplyAndAddAreRoundedSeparately) {
    // fa is 1 + 2^-13 and fc is 1 + 2^-12, both exact in float. The exact square of fa is 1 +
    // 2^-12 + 2^-26. Floats just above 1 are 2^-23 apart, so the last term is less than half a
    // step and rounding the product drops it, leaving exactly fc. The volatile reads keep the
    // compiler from working out the answer in advance, which would test the compiler's arithmetic
    // instead of the code it emits.
    volatile float fa = 1.0f + 1.0f / 8192, fc = 1.0f + 1.0f / 4096;
    // Plain copies, so that the expression below is ordinary float arithmetic which the compiler
    // is as free to fuse as it is in the generators. The volatile variables serve only as the
    // source of the values.
    float fx = fa, fy = fc;
    // Rounding the product first gives fc - fc, exactly 0. A fused operation keeps the whole
    // product until after the subtraction and gives 2^-26, about 1.5e-8; holding the product in a
    // wider type would do the same. The comparison is exact on purpose, since a tolerance would
    // hide the very difference being looked for.
    EXPECT_EQ(fx * fx - fy, 0.0f);
    // The same construction for double, where the step just above 1 is 2^-52. Here da is 1 + 2^-27
    // and dc is 1 + 2^-26, and the exact square of da has a last term of 2^-54, again under half a
    // step. The float constants would not serve: their square fits in a double without rounding,
    // so the result would be 2^-26 with or without fusing.
    volatile double da = 1.0 + 1.0 / 134217728, dc = 1.0 + 1.0 / 67108864;
    double dx = da, dy = dc;
    // Separate rounding gives 0 and a fused operation gives 2^-54, about 5.6e-17. Float and double
    // are checked apart because each uses its own instructions. When this test fails along with
    // golden rows, look at the floating-point build options before the generators.
    EXPECT_EQ(dx * dx - dy, 0.0);
}
