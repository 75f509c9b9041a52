// Screenshots: the shown screen written as an 8-bit grey PNG.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/host/host.h"
#include "platform/host/host_internal.h"

// Streams the composed picture, with whatever lies over the shown screen, through libpng one row
// at a time, a byte a pixel. The result is true when both the encoding and the closing of the file
// succeed; otherwise the partial file is removed.
bool host_write_png(const char *path) {
    if (!path || !*path) return false;
    const std::vector<uint8_t> &pixels = hostlib::composed();
    const int w = hostlib::screen_width(), h = hostlib::screen_height();
    FILE *fp = std::fopen(path, "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // An error inside libpng jumps back to this setjmp with a non-zero value, so the body is
    // skipped, ok stays false and the cleanup still runs.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, fp);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; y++)
            png_write_row(png, const_cast<png_bytep>(&pixels[static_cast<size_t>(y) * w]));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(fp) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok;
}
