/*
 * Pins the SHA-1 code, the random generator that hashes with it and the bitmap scrambler to exact
 * outputs, so a change in any byte they produce fails here. The generator tests start from seeded
 * or from a state in hex text, and compare draws with known numbers or with a second generator in
 * the same state. The scrambler is run forwards against known bytes and backwards to recover the
 * input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/memory.h"
#include "lib/random.h"

namespace {

std::string hex(const unsigned char *b, int n) {
    std::string s;
    // Room for two digits and the terminating null.
    char buf[3];
    for (int i = 0; i < n; i++) {
        snprintf(buf, sizeof buf, "%02x", b[i]);
        s += buf;
    }
    return s;
}

// The length leaves out the terminating null, so the seed is just the visible characters. The
// caller frees the result with rng_free.
rng *seeded(const char *text) { return rng_new(text, static_cast<int>(strlen(text))); }

}  // namespace

TEST(Sha1, StandardVectors) {
    struct {
        std::string in;
        const char *digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (auto &c : cases) {
        unsigned char out[20];
        SHA_Digest(c.in.data(), static_cast<int>(c.in.size()), out);
        // A failure prints the input's length, since one input is a million characters long.
        EXPECT_EQ(hex(out, 20), c.digest) << c.in.size();
    }
}

TEST(Sha1, PiecewiseUpdateMatchesOneShot) {
    std::string text(200, 'x');
    for (size_t i = 0; i < text.size(); i++) text[i] = static_cast<char>(i * 7);
    unsigned char whole[20], parts[20];
    SHA_Digest(text.data(), 200, whole);
    sha_context s;
    SHA_Init(&s);
    // The pieces are 1, 3, 7, 15, 31, 63 and 80 bytes. The sixth runs from byte 57 to 120 and so
    // crosses the 64-byte block boundary of SHA-1 with a partly filled buffer.
    for (int at = 0, step = 1; at < 200; at += step, step = step * 2 + 1)
        SHA_Update(&s, text.data() + at, std::min(step, 200 - at));
    SHA_Final(&s, parts);
    EXPECT_EQ(hex(whole, 20), hex(parts, 20));
}

TEST(Rng, KnownStreams) {
    rng *r = seeded("1");
    unsigned expect8[] = {233, 247, 69, 54, 45, 1};
    for (unsigned e : expect8) EXPECT_EQ(rng_bits(r, 8), e);
    rng_free(r);

    r = seeded("1");
    // The same first four bytes as above, 233, 247, 69 and 54, with the earliest byte highest.
    EXPECT_EQ(rng_bits(r, 32), 0xe9f74536u);
    rng_free(r);

    r = seeded("1");
    // Twelve bits use up two bytes, 0xe9f7, and keep the low twelve: 0x9f7 is 2551.
    EXPECT_EQ(rng_bits(r, 12), 2551u);
    rng_free(r);

    r = seeded("1");
    // The results fit one byte per draw, its low seven bits divided by 12: 233 gives 105 / 12 = 8
    // and 247 gives 119 / 12 = 9.
    int expect10[] = {8, 9, 5, 4, 3, 0, 8, 1};
    for (int e : expect10) EXPECT_EQ(rng_below(r, 10), e);
    rng_free(r);

    r = seeded("123456789012345");
    int expect15[] = {4, 0, 8, 0, 1};
    for (int e : expect15) EXPECT_EQ(rng_below(r, 10), e);
    rng_free(r);
}

TEST(Rng, NonPositiveBitCountDrawsNothing) {
    rng *a = seeded("1"), *b = seeded("1");
    EXPECT_EQ(rng_bits(a, 0), 0u);
    EXPECT_EQ(rng_bits(a, -5), 0u);
    // b has drawn nothing, so equal bytes show that the two calls above left a's position alone.
    EXPECT_EQ(rng_bits(a, 8), rng_bits(b, 8));
    rng_free(a);
    rng_free(b);
}

TEST(Rng, BelowStaysInRangeAcrossRehashes) {
    rng *r = seeded("range");
    for (int limit : {1, 2, 3, 7, 100, 1000, (1 << 28) - 1})
        for (int i = 0; i < 200; i++) {
            int v = rng_below(r, limit);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, limit);
        }
    rng_free(r);
}

TEST(Rng, HexStateRoundTripContinuesTheStream) {
    rng *r = seeded("round trip");
    for (int i = 0; i < 27; i++) rng_bits(r, 8);  // cross a rehash
    char *text = rng_state_to_hex(r);
    // Two digits for each of 61 bytes: 40 of seed, 20 of hashed data and one for the position.
    EXPECT_EQ(strlen(text), 122u);
    rng *copy = rng_state_from_hex(text);
    // Fifty draws take 200 bytes, ten blocks' worth, so the copy must hold the right seed as well
    // as the right data block.
    for (int i = 0; i < 50; i++) ASSERT_EQ(rng_bits(copy, 32), rng_bits(r, 32));
    safe_free(text);
    rng_free(copy);
    rng_free(r);

    rng *fresh = seeded("x");
    text = rng_state_to_hex(fresh);
    EXPECT_EQ(std::string(text).substr(120), "00");
    safe_free(text);
    rng_free(fresh);
}

TEST(Rng, HexStateReadsGarbageSafely) {
    // An empty text gives an all-zero state at position 0: twenty zero bytes,
    // then the counter steps to 1 and the block is hashed.
    rng *r = rng_state_from_hex("");
    for (int i = 0; i < 20; i++) ASSERT_EQ(rng_bits(r, 8), 0u);
    // The counter's lowest byte comes first: one step from zero leaves a 1 followed by 39 zeros.
    unsigned char seed[40] = {1};
    unsigned char data[20];
    SHA_Digest(seed, 40, data);
    EXPECT_EQ(rng_bits(r, 8), data[0]);
    rng_free(r);

    // A position above 20 is ignored; an odd character at the end too.
    std::string text(120, '0');
    text += "ff";
    text += "7";
    r = rng_state_from_hex(text.c_str());
    EXPECT_EQ(r->pos, 0);
    rng_free(r);
    // The digits 14 are 20 in decimal, the highest position that is accepted.
    std::string zz = std::string(120, 'z') + "14";
    r = rng_state_from_hex(zz.c_str());
    EXPECT_EQ(r->pos, 20);
    rng_free(r);
}

TEST(Scramble, KnownVectorsAndRoundTrip) {
    unsigned char abc[3] = {'a', 'b', 'c'};
    bitmap_scramble(abc, 24, false);
    EXPECT_EQ(hex(abc, 3), "4c99d9");
    bitmap_scramble(abc, 24, true);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(abc), 3), "abc");

    unsigned char twelve[2] = {0xff, 0xf0};
    bitmap_scramble(twelve, 12, false);
    // The length is in bits, so the last four bits of the second byte are outside the bitmap and
    // stay 0.
    EXPECT_EQ(hex(twelve, 2), "7400");
    bitmap_scramble(twelve, 12, true);
    EXPECT_EQ(hex(twelve, 2), "fff0");

    // One byte: only the second pass acts, with an empty key.
    unsigned char one[1] = {0};
    unsigned char pad[20];
    SHA_Digest("0", 1, pad);
    bitmap_scramble(one, 8, false);
    EXPECT_EQ(one[0], pad[0]);

    // A long string spans several pad blocks in each half.
    unsigned char buf[100], orig[100];
    // Each half is 50 bytes, which takes three 20-byte digests, the last used in part.
    for (int i = 0; i < 100; i++) buf[i] = orig[i] = static_cast<unsigned char>(i * 31);
    bitmap_scramble(buf, 800, false);
    EXPECT_NE(memcmp(buf, orig, 100), 0);
    bitmap_scramble(buf, 800, true);
    EXPECT_EQ(memcmp(buf, orig, 100), 0);
}
