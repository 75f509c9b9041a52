/*
 * Packs grey levels into the nibbles of platform bitmaps, unpacks them, and averages pictures
 * down. picture_bytes sets the row layout that picture_bitmap copies in behind the header and
 * bitmap_picture reverses. Levels are packed unmasked, so they must already lie in 0..15, as
 * level_of_grey ensures.
 */
#include "tools/make_icons/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

uint8_t level_of_grey(double grey) {
    const double l = std::floor(grey * 15.0 / 255.0 + 0.5);
    return static_cast<uint8_t>(std::clamp(l, 0.0, 15.0));
}

std::vector<uint8_t> picture_bytes(const picture &p) {
    const int scanline = (p.w + 1) / 2;
    // Starting from 0xff leaves the spare low nibble of an odd-width row white.
    std::vector<uint8_t> bytes(static_cast<size_t>(scanline) * p.h, 0xff);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const uint8_t l = p.level[static_cast<size_t>(y) * p.w + x];
            uint8_t &b = bytes[static_cast<size_t>(y) * scanline + x / 2];
            b = (x & 1) ? static_cast<uint8_t>((b & 0xf0) | l) : static_cast<uint8_t>((b & 0x0f) | (l << 4));
        }
    return bytes;
}

ibitmap *picture_bitmap(const picture &p) {
    const std::vector<uint8_t> bytes = picture_bytes(p);
    // Header and pixels share one block, which the caller releases with std::free.
    ibitmap *b = static_cast<ibitmap *>(std::malloc(sizeof(ibitmap) + bytes.size()));
    if (!b) std::abort();
    b->width = static_cast<unsigned short>(p.w);
    b->height = static_cast<unsigned short>(p.h);
    b->depth = 4;
    b->scanline = static_cast<unsigned short>((p.w + 1) / 2);
    std::memcpy(b->data, bytes.data(), bytes.size());
    return b;
}

picture bitmap_picture(const ibitmap *b) {
    picture p;
    p.w = b->width;
    p.h = b->height;
    p.level.resize(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            // Stepping by the bitmap's own scanline keeps padded rows aligned.
            const uint8_t byte = b->data[static_cast<size_t>(y) * b->scanline + x / 2];
            p.level[static_cast<size_t>(y) * p.w + x] = (x & 1) ? (byte & 0x0f) : (byte >> 4);
        }
    return p;
}

picture picture_shrink(const picture &p, int factor) {
    if (factor <= 1) return p;
    picture out;
    // A remainder is dropped: at factor 2, width 5 gives 2 and the last column is ignored.
    out.w = p.w / factor;
    out.h = p.h / factor;
    out.level.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            int sum = 0;
            for (int j = 0; j < factor; j++)
                for (int i = 0; i < factor; i++)
                    sum += p.level[static_cast<size_t>(y * factor + j) * p.w + x * factor + i];
            // Times 17 maps levels back to 0..255: a block of 15, 15, 0, 0 sums to 30, giving
            // 127.5 and so level 8.
            out.level[static_cast<size_t>(y) * out.w + x] =
                level_of_grey(sum * 17.0 / (factor * factor));
        }
    return out;
}
