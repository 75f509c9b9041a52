// The icon generator's pictures: a square or rectangular grey image at the
// panel's sixteen levels, as the icon bitmaps hold it, and what turns one
// into a platform bitmap and back.
#ifndef TESSIVANE_TOOLS_MAKE_ICONS_PICTURE_H
#define TESSIVANE_TOOLS_MAKE_ICONS_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inkview.h"

// Row by row, one level a pixel: 0 black to 15 white.
struct picture {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> level;
};

// One icon as the generated source will name it.
struct named_picture {
    std::string name;
    picture pic;
};

// Levels from 8-bit greys (0..255), each to the nearest level.
uint8_t level_of_grey(double grey);

// The picture as a depth-4 bitmap (two pixels a byte, the left one in the
// high nibble), made with malloc as the platform's own bitmaps are.
ibitmap *picture_bitmap(const picture &p);
// A depth-4 bitmap read back as a picture.
picture bitmap_picture(const ibitmap *b);
// The bitmap's rows without its four fields: scanline x height bytes.
std::vector<uint8_t> picture_bytes(const picture &p);

// The picture shrunk by a whole factor, each pixel the mean of its
// factor x factor block.
picture picture_shrink(const picture &p, int factor);

#endif
