#include "lib/random.h"

#include <cstdio>
#include <cstring>

#include "lib/memory.h"

// SHA-1 as in FIPS 180-1.

namespace {

inline uint32_t rol(uint32_t x, int y) { return (x << y) | (x >> (32 - y)); }

// The 80 rounds in four runs of 20, each with its own function and
// constant, so that no round has to choose them.  The message schedule is
// kept as a ring of 16 words, and the five working words are renamed from
// round to round instead of moved; the random generator spends most of its
// time here.
#define SHA_ROUND(a, b, c, d, e, f, k, x)      \
    do {                                       \
        e += rol(a, 5) + (f) + (k) + (x);      \
        b = rol(b, 30);                        \
    } while (0)

void sha_core(uint32_t *h, const unsigned char *blk) {
    uint32_t w[16];
    for (int t = 0; t < 16; t++)
        w[t] = (static_cast<uint32_t>(blk[4 * t]) << 24) |
               (static_cast<uint32_t>(blk[4 * t + 1]) << 16) |
               (static_cast<uint32_t>(blk[4 * t + 2]) << 8) | static_cast<uint32_t>(blk[4 * t + 3]);
    // Word t of the schedule, for t >= 16: it takes the place of word t - 16.
    auto next = [&w](int t) {
        uint32_t &x = w[t & 15];
        x = rol(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ x, 1);
        return x;
    };
    auto word = [&](int t) { return t < 16 ? w[t] : next(t); };

    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    // (b & c) | (~b & d) and (b & c) | (b & d) | (c & d), in fewer steps.
#define SHA_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define SHA_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define SHA_FIVE(F, k, t)                                  \
    do {                                                   \
        SHA_ROUND(a, b, c, d, e, F(b, c, d), k, word(t));       \
        SHA_ROUND(e, a, b, c, d, F(a, b, c), k, word(t + 1));   \
        SHA_ROUND(d, e, a, b, c, F(e, a, b), k, word(t + 2));   \
        SHA_ROUND(c, d, e, a, b, F(d, e, a), k, word(t + 3));   \
        SHA_ROUND(b, c, d, e, a, F(c, d, e), k, word(t + 4));   \
    } while (0)
    for (int t = 0; t < 20; t += 5) SHA_FIVE(SHA_CH, 0x5a827999u, t);
    for (int t = 20; t < 40; t += 5) SHA_FIVE(SHA_PARITY, 0x6ed9eba1u, t);
    for (int t = 40; t < 60; t += 5) SHA_FIVE(SHA_MAJ, 0x8f1bbcdcu, t);
    for (int t = 60; t < 80; t += 5) SHA_FIVE(SHA_PARITY, 0xca62c1d6u, t);
#undef SHA_FIVE
#undef SHA_MAJ
#undef SHA_PARITY
#undef SHA_CH
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

#undef SHA_ROUND

}  // namespace

void SHA_Init(sha_context *s) {
    s->h[0] = 0x67452301;
    s->h[1] = 0xefcdab89;
    s->h[2] = 0x98badcfe;
    s->h[3] = 0x10325476;
    s->h[4] = 0xc3d2e1f0;
    s->blkused = 0;
    s->lenhi = s->lenlo = 0;
}

void SHA_Update(sha_context *s, const void *data, int len) {
    const unsigned char *q = static_cast<const unsigned char *>(data);
    if (len <= 0) return;
    uint32_t lenw = static_cast<uint32_t>(len);
    s->lenlo += lenw;
    s->lenhi += (s->lenlo < lenw);

    if (s->blkused && s->blkused + len < 64) {
        std::memcpy(s->block + s->blkused, q, len);
        s->blkused += len;
        return;
    }
    while (s->blkused + len >= 64) {
        int take = 64 - s->blkused;
        std::memcpy(s->block + s->blkused, q, take);
        q += take;
        len -= take;
        sha_core(s->h, s->block);
        s->blkused = 0;
    }
    std::memcpy(s->block, q, len);
    s->blkused = len;
}

void SHA_Final(sha_context *s, unsigned char *output) {
    unsigned char pad[64];
    int padlen = s->blkused >= 56 ? 56 + 64 - s->blkused : 56 - s->blkused;
    uint32_t lenhi = (s->lenhi << 3) | (s->lenlo >> 29);
    uint32_t lenlo = s->lenlo << 3;

    std::memset(pad, 0, sizeof(pad));
    pad[0] = 0x80;
    SHA_Update(s, pad, padlen);

    unsigned char c[8];
    for (int i = 0; i < 4; i++) {
        c[i] = static_cast<unsigned char>(lenhi >> (24 - 8 * i));
        c[i + 4] = static_cast<unsigned char>(lenlo >> (24 - 8 * i));
    }
    SHA_Update(s, c, 8);

    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 4; j++) output[4 * i + j] = static_cast<unsigned char>(s->h[i] >> (24 - 8 * j));
}

void SHA_Digest(const void *data, int len, unsigned char *output) {
    sha_context s;
    SHA_Init(&s);
    SHA_Update(&s, data, len);
    SHA_Final(&s, output);
}

// The generator: a 40-byte seed block whose first 20 bytes are a
// little-endian counter, and 20 bytes of output, SHA-1 of the seed block.

rng *rng_new(const void *seed, int len) {
    rng *r = static_cast<rng *>(safe_malloc(sizeof(rng)));
    SHA_Digest(seed, len, r->seedbuf);
    SHA_Digest(r->seedbuf, 20, r->seedbuf + 20);
    SHA_Digest(r->seedbuf, 40, r->databuf);
    r->pos = 0;
    return r;
}

rng *rng_clone(const rng *r) {
    rng *c = static_cast<rng *>(safe_malloc(sizeof(rng)));
    *c = *r;
    return c;
}

void rng_free(rng *r) { safe_free(r); }

namespace {

// SHA_Digest of the 40-byte seed block: a single padded block, made here
// without the buffering of SHA_Update.
void digest_seed(const unsigned char *seed, unsigned char *output) {
    unsigned char block[64];
    std::memcpy(block, seed, 40);
    std::memset(block + 40, 0, 24);
    block[40] = 0x80;
    block[62] = (40 * 8) >> 8;
    block[63] = (40 * 8) & 0xff;
    uint32_t h[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    sha_core(h, block);
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 4; j++) output[4 * i + j] = static_cast<unsigned char>(h[i] >> (24 - 8 * j));
}

}  // namespace

namespace {

// The next byte of the stream, digesting the next block when one is used up.
inline uint32_t next_byte(rng *r) {
    if (r->pos >= 20) {
        for (int i = 0; i < 20; i++) {
            if (r->seedbuf[i] != 0xff) {
                r->seedbuf[i]++;
                break;
            }
            r->seedbuf[i] = 0;
        }
        digest_seed(r->seedbuf, r->databuf);
        r->pos = 0;
    }
    return r->databuf[r->pos++];
}

// rng_bits for bits >= 1: whole bytes, the first the most significant, then
// the low bits kept.
inline uint32_t take_bits(rng *r, int bits) {
    uint32_t v = 0;
    for (int n = (bits - 1) / 8 + 1; n > 0; n--) v = (v << 8) | next_byte(r);
    if (bits < 32) v &= (static_cast<uint32_t>(1) << bits) - 1;
    return v;
}

}  // namespace

unsigned int rng_bits(rng *r, int bits) { return bits <= 0 ? 0 : take_bits(r, bits); }

int rng_below(rng *r, int limit) {
    // Limits outside the supported range would divide by zero or never end;
    // treat them as the nearest sane limit rather than crash or hang.
    if (limit < 1) limit = 1;
    if (limit > (1 << 28) - 1) limit = (1 << 28) - 1;
    uint32_t lim = static_cast<uint32_t>(limit);
    // The number of significant bits of lim (at least 1), plus three.
    int bits = 32 - __builtin_clz(lim) + 3;
    uint32_t divisor = (static_cast<uint32_t>(1) << bits) / lim;
    uint32_t v;
    do {
        v = take_bits(r, bits);
    } while (v >= lim * divisor);
    return static_cast<int>(v / divisor);
}

char *rng_state_to_hex(const rng *r) {
    char *ret = static_cast<char *>(safe_malloc(123));
    char *p = ret;
    for (int i = 0; i < 40; i++, p += 2) std::snprintf(p, 3, "%02x", r->seedbuf[i]);
    for (int i = 0; i < 20; i++, p += 2) std::snprintf(p, 3, "%02x", r->databuf[i]);
    std::snprintf(p, 3, "%02x", static_cast<unsigned>(r->pos) & 0xff);
    return ret;
}

namespace {
int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
}  // namespace

rng *rng_state_from_hex(const char *text) {
    rng *r = static_cast<rng *>(safe_malloc(sizeof(rng)));
    std::memset(r, 0, sizeof(rng));
    for (int pair = 0; text[0] && text[1]; pair++, text += 2) {
        int v = hexval(text[0]) * 16 + hexval(text[1]);
        if (pair < 40)
            r->seedbuf[pair] = static_cast<unsigned char>(v);
        else if (pair < 60)
            r->databuf[pair - 40] = static_cast<unsigned char>(v);
        else if (v <= 20)
            r->pos = v;
    }
    return r;
}

// Keyless reversible scrambling: two passes, each XORing one half of the
// string with a SHA-1 pad keyed by the other half.

namespace {

void scramble_pass(const unsigned char *key, int keylen, unsigned char *target, int targetlen) {
    sha_context base;
    SHA_Init(&base);
    SHA_Update(&base, key, keylen);
    unsigned char pad[20];
    int padpos = 20;
    for (int i = 0, counter = 0; i < targetlen; i++) {
        if (padpos >= 20) {
            sha_context ctx = base;
            char num[16];
            int n = std::snprintf(num, sizeof(num), "%d", counter++);
            SHA_Update(&ctx, num, n);
            SHA_Final(&ctx, pad);
            padpos = 0;
        }
        target[i] ^= pad[padpos++];
    }
}

}  // namespace

void bitmap_scramble(unsigned char *bits, int nbits, bool decode) {
    if (nbits <= 0) return;
    int nbytes = (nbits + 7) / 8;
    int firsthalf = nbytes / 2;
    int secondhalf = nbytes - firsthalf;
    unsigned char *first = bits, *second = bits + firsthalf;
    unsigned char mask = static_cast<unsigned char>((0xff00 >> (nbits % 8)) & 0xff);

    for (int pass = 0; pass < 2; pass++) {
        bool key_is_second = (pass == 0) != decode;
        if (key_is_second)
            scramble_pass(second, secondhalf, first, firsthalf);
        else
            scramble_pass(first, firsthalf, second, secondhalf);
        if (nbits % 8) bits[nbytes - 1] &= mask;
    }
}
