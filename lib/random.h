// SHA-1, the deterministic random generator built on it, and the keyless
// bit-string scrambling.  The same seed bytes always give the same stream.
#ifndef TESSIVANE_LIB_RANDOM_H
#define TESSIVANE_LIB_RANDOM_H

#include <cstdint>

struct sha_context {
    uint32_t h[5];
    unsigned char block[64];
    int blkused;
    uint32_t lenhi, lenlo;  // total bytes absorbed
};

void SHA_Init(sha_context *s);
void SHA_Update(sha_context *s, const void *data, int len);
void SHA_Final(sha_context *s, unsigned char *output);  // 20 bytes
void SHA_Digest(const void *data, int len, unsigned char *output);

struct rng {
    unsigned char seedbuf[40];
    unsigned char databuf[20];
    int pos;
};

rng *rng_new(const void *seed, int len);
unsigned int rng_bits(rng *r, int bits);
// A uniform integer in 0 .. limit - 1; limit from 1 to 2^28 - 1.
int rng_below(rng *r, int limit);
void rng_free(rng *r);
rng *rng_clone(const rng *r);
char *rng_state_to_hex(const rng *r);
rng *rng_state_from_hex(const char *text);

void bitmap_scramble(unsigned char *bits, int nbits, bool decode);

#endif
