// The host's screen: an in-memory grey framebuffer that the application
// draws into, the picture the panel shows (changed only by the update calls,
// as on e-ink), the raster operations, clipping, bitmaps and the system panel.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/host/host_internal.h"

namespace hostlib {
namespace {

// Drawing calls change S.drawn through a surface, which carries the pixel pointer and the clip
// edges; FullUpdate, PartialUpdate and SoftUpdate then copy pixels from drawn to shown. The
// picture handed out for viewing comes from composed(), a cached copy of shown with the overlays
// on top, rebuilt when the version counter has moved. All of this shares the one state S, which
// screen_ensure sets up on first use and host_reset sets up anew. Colours are rounded to sixteen
// greys, the multiples of 17, so BitmapFromScreen can pack two pixels into a byte.
constexpr int DEFAULT_WIDTH = 758;
constexpr int DEFAULT_HEIGHT = 1024;
constexpr int MIN_SIDE = 100;
constexpr int MAX_SIDE = 4096;

struct screen_state {
    bool ready = false;
    int w = 0, h = 0;
    bool panel_shown = true;
    std::vector<uint8_t> drawn;  // what the application drew
    std::vector<uint8_t> shown;  // what the last updates put on the panel
    std::vector<uint8_t> picture;  // shown, with what is open drawn over it
    // Lies within the screen or is empty, since SetClip cuts it first; the drawing routines rely
    // on this to stay inside the buffer.
    irect clip{};
    uint64_t version = 1;
    uint64_t picture_version = 0;
    host_update_stats stats{};
};

screen_state S;

// Reads WIDTHxHEIGHT; false for anything else or a size out of range.
bool parse_size(const char *text, int *w, int *h) {
    if (!text) return false;
    long v[2];
    const char *p = text;
    for (int i = 0; i < 2; i++) {
        if (*p < '0' || *p > '9') return false;
        long n = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + (*p - '0');
            // Stopping at the first value above MAX_SIDE keeps n from overflowing on a long run of
            // digits: it can reach 40969 at most.
            if (n > MAX_SIDE) return false;
            p++;
        }
        if (n < MIN_SIDE) return false;
        v[i] = n;
        if (i == 0) {
            if (*p != 'x' && *p != 'X') return false;
            p++;
        }
    }
    // Trailing characters, even a space, make the text invalid. The outputs are written only after
    // this test, so a failure leaves them as they were.
    if (*p) return false;
    *w = static_cast<int>(v[0]);
    *h = static_cast<int>(v[1]);
    return true;
}

irect whole_screen() { return irect{0, 0, S.w, S.h, 0}; }

// The rectangle cut to the screen; false when nothing is left.
bool cut_to_screen(int &x, int &y, int &w, int &h) {
    // The sums are done in 64 bits because x + w may not fit an int. For example x = -10, w = 50
    // gives x0 = 0 and x1 = 40, so the width becomes 40. When nothing is left the arguments stay
    // unchanged.
    long long x0 = std::max(0LL, static_cast<long long>(x));
    long long y0 = std::max(0LL, static_cast<long long>(y));
    long long x1 = std::min(static_cast<long long>(S.w), static_cast<long long>(x) + w);
    long long y1 = std::min(static_cast<long long>(S.h), static_cast<long long>(y) + h);
    if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) return false;
    x = static_cast<int>(x0);
    y = static_cast<int>(y0);
    w = static_cast<int>(x1 - x0);
    h = static_cast<int>(y1 - y0);
    return true;
}

// Copies the rectangle from the drawn screen to the shown one; returns the
// number of pixels that changed.
int64_t show_rect(int x, int y, int w, int h) {
    int64_t changed = 0;
    // The rectangle must already be cut to the screen, as nothing here checks the bounds.
    for (int row = y; row < y + h; row++) {
        const uint8_t *src = &S.drawn[static_cast<size_t>(row) * S.w + x];
        uint8_t *dst = &S.shown[static_cast<size_t>(row) * S.w + x];
        if (std::memcmp(src, dst, w) == 0) continue;
        for (int i = 0; i < w; i++) changed += src[i] != dst[i];
        std::memcpy(dst, src, w);
    }
    // An update that alters no pixel leaves the version alone, so the cached picture stays valid.
    if (changed) S.version++;
    return changed;
}

// Reads pixel (px, py) of a bitmap as an 8-bit grey.
int bitmap_grey(const ibitmap *b, int px, int py) {
    const unsigned char *row = b->data + static_cast<size_t>(py) * b->scanline;
    if (b->depth == 8) return row[px];
    unsigned char byte = row[px / 2];
    // Two pixels share a byte, the even one in the high half. Multiplying by 17 spreads 0 to 15
    // over 0 to 255.
    return ((px & 1) ? (byte & 0x0f) : (byte >> 4)) * 17;
}

// Makes sure that a row is long enough for bitmap_grey to read: at depth 4 a width of 5 needs 3
// bytes. Other depths are refused.
bool bitmap_readable(const ibitmap *b) {
    if (!b || b->width == 0 || b->height == 0) return false;
    if (b->depth == 8) return b->scanline >= b->width;
    if (b->depth == 4) return b->scanline >= (b->width + 1) / 2;
    return false;
}

}  // namespace

void screen_ensure() {
    if (S.ready) return;
    int w = DEFAULT_WIDTH, h = DEFAULT_HEIGHT;
    const char *env = std::getenv("TESSIVANE_SCREEN");
    if (env && *env && !parse_size(env, &w, &h)) {
        std::fprintf(stderr,
                     "TESSIVANE_SCREEN: \"%.40s\" is not WIDTHxHEIGHT with sides from %d to %d; "
                     "using %dx%d\n",
                     env, MIN_SIDE, MAX_SIDE, DEFAULT_WIDTH, DEFAULT_HEIGHT);
        w = DEFAULT_WIDTH;
        h = DEFAULT_HEIGHT;
    }
    S.w = w;
    S.h = h;
    size_t n = static_cast<size_t>(w) * h;
    S.drawn.assign(n, 255);
    S.shown.assign(n, 255);
    S.picture.assign(n, 255);
    // Needs S.w and S.h to be set already, because whole_screen reads them.
    S.clip = whole_screen();
    S.panel_shown = true;
    // The counter moves on instead of restarting, so after host_reset a picture cached earlier no
    // longer matches and is rebuilt.
    S.version++;
    S.stats = host_update_stats{};
    S.ready = true;
}

int screen_width() {
    screen_ensure();
    return S.w;
}
int screen_height() {
    screen_ensure();
    return S.h;
}

// The right and lower edges are exclusive. The surface points straight into S.drawn and takes the
// clip as it is now, so it is fetched for each drawing call and not kept.
surface app_surface() {
    screen_ensure();
    return surface{S.drawn.data(), S.w, S.h, S.clip.x, S.clip.y, S.clip.x + S.clip.w,
                   S.clip.y + S.clip.h};
}

surface whole_surface(std::vector<uint8_t> &buffer) {
    screen_ensure();
    return surface{buffer.data(), S.w, S.h, 0, 0, S.w, S.h};
}

uint8_t quantize(int grey) {
    grey = std::clamp(grey, 0, 255);
    // Rounds to the nearest of sixteen levels: 128 gives (1920 + 127) / 255 = 8, which is stored
    // as 136.
    return static_cast<uint8_t>((grey * 15 + 127) / 255 * 17);
}

uint8_t grey_of(int colour) {
    int r = (colour >> 16) & 0xff, g = (colour >> 8) & 0xff, b = colour & 0xff;
    // The weights add up to 1000 and the 500 rounds. Pure red gives 76, which quantize turns into
    // 68.
    return quantize((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

void fill(const surface &s, int x, int y, int w, int h, uint8_t grey) {
    if (w <= 0 || h <= 0) return;
    long long x0 = std::max<long long>(x, s.x0), x1 = std::min<long long>(1LL * x + w, s.x1);
    long long y0 = std::max<long long>(y, s.y0), y1 = std::min<long long>(1LL * y + h, s.y1);
    // Without this test an empty span would give memset a negative length, which becomes a huge
    // size_t.
    if (x0 >= x1 || y0 >= y1) return;
    for (long long row = y0; row < y1; row++)
        std::memset(s.px + row * s.w + x0, grey, static_cast<size_t>(x1 - x0));
}

void line(const surface &s, int x1, int y1, int x2, int y2, uint8_t grey) {
    // Horizontal lines are filled in one go, both ends included and in either direction.
    if (y1 == y2) {
        long long lo = std::max<long long>(std::min(x1, x2), s.x0);
        long long hi = std::min<long long>(std::max(x1, x2), s.x1 - 1LL);
        if (y1 >= s.y0 && y1 < s.y1 && lo <= hi)
            std::memset(s.px + 1LL * y1 * s.w + lo, grey, static_cast<size_t>(hi - lo + 1));
        return;
    }
    // Bresenham, both ends included.  A line reaching far off the screen is
    // first cut to a box around it, so that the walk stays short.
    double ax = x1, ay = y1, bx = x2, by = y2;
    const double lo = -65536.0, hi_x = s.w + 65536.0, hi_y = s.h + 65536.0;
    if (ax < lo || ay < lo || bx < lo || by < lo || ax > hi_x || bx > hi_x || ay > hi_y ||
        by > hi_y) {
        double t0 = 0, t1 = 1, dxf = bx - ax, dyf = by - ay;
        // Each p and q pair stands for one edge of the box, and t0 to t1 is the part of the line
        // inside all four. With x running from -100000 to 100000, the left edge gives t = -34464 /
        // -200000 = 0.17232, which moves the start to -65536.
        const double p[4] = {-dxf, dxf, -dyf, dyf};
        const double q[4] = {ax - lo, hi_x - ax, ay - lo, hi_y - ay};
        for (int i = 0; i < 4; i++) {
            // The line runs parallel to this edge: it is either wholly outside, or the edge does
            // not limit it.
            if (p[i] == 0) {
                if (q[i] < 0) return;
                continue;
            }
            double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        if (t0 > t1) return;
        // The far end is worked out first, because both ends are measured from the old ax and ay,
        // which the next lines overwrite.
        bx = ax + t1 * dxf;
        by = ay + t1 * dyf;
        ax = ax + t0 * dxf;
        ay = ay + t0 * dyf;
    }
    long long x = static_cast<long long>(ax), y = static_cast<long long>(ay);
    const long long ex = static_cast<long long>(bx), ey = static_cast<long long>(by);
    long long dx = std::llabs(ex - x), dy = -std::llabs(ey - y);
    int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    // dy is kept negative, so one error term serves both axes and one pass may step both. From
    // (0,0) to (2,1) err starts at 1, and the pixels are (0,0), (1,1) and (2,1).
    long long err = dx + dy;
    for (;;) {
        if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) s.px[y * s.w + x] = grey;
        // Tested after plotting and before stepping, so the end pixel is drawn and a line of one
        // point stops at once.
        if (x == ex && y == ey) break;
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The one-pixel sides lie inside the w x h rectangle. Corners are filled twice, which does no harm
// with a plain fill.
void outline(const surface &s, int x, int y, int w, int h, uint8_t grey) {
    if (w <= 0 || h <= 0) return;
    fill(s, x, y, w, 1, grey);
    fill(s, x, y + h - 1, w, 1, grey);
    fill(s, x, y, 1, h, grey);
    fill(s, x + w - 1, y, 1, h, grey);
}

void invert(const surface &s, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    long long x0 = std::max<long long>(x, s.x0), x1 = std::min<long long>(1LL * x + w, s.x1);
    long long y0 = std::max<long long>(y, s.y0), y1 = std::min<long long>(1LL * y + h, s.y1);
    for (long long row = y0; row < y1; row++)
        for (long long col = x0; col < x1; col++) {
            uint8_t &p = s.px[row * s.w + col];
            // Keeps to the sixteen levels, since 255 is itself a multiple of 17, and a second
            // inversion restores the pixel.
            p = static_cast<uint8_t>(255 - p);
        }
}

void blend(const surface &s, int x, int y, uint8_t grey, int coverage) {
    if (x < s.x0 || x >= s.x1 || y < s.y0 || y >= s.y1 || coverage <= 0) return;
    uint8_t &p = s.px[static_cast<size_t>(y) * s.w + x];
    // Division truncates towards zero, so the 127 takes the sign of the change to round both ways
    // alike. Black at coverage 128 on white gives 255 - 128 = 127, stored as 119.
    int mixed = p + ((grey - p) * std::min(coverage, 255) + (grey >= p ? 127 : -127)) / 255;
    // Faint coverage can vanish here: black at coverage 8 on white gives 247, which rounds back to
    // 255.
    p = quantize(mixed);
}

// Each pixel of the w x h rectangle takes the mean of the bitmap pixels
// that fall in it (at least one), so icons shrink without losing thin lines.
void stretch(const surface &s, int x, int y, int w, int h, const ibitmap *b) {
    if (!bitmap_readable(b) || w <= 0 || h <= 0) return;
    long long cx0 = std::max<long long>(x, s.x0), cx1 = std::min<long long>(1LL * x + w, s.x1);
    long long cy0 = std::max<long long>(y, s.y0), cy1 = std::min<long long>(1LL * y + h, s.y1);
    const long long bw = b->width, bh = b->height;
    for (long long py = cy0; py < cy1; py++) {
        // Source positions count from the unclipped corner, so a clipped bitmap keeps its scale
        // and alignment.
        long long j = py - y;
        // Shrinking 10 rows to 4, target row 1 averages source rows 2 to 4. When enlarging, the
        // range could be empty, so it is widened to one row.
        long long sy0 = j * bh / h, sy1 = std::max(sy0 + 1, (j + 1) * bh / h);
        for (long long px = cx0; px < cx1; px++) {
            long long i = px - x;
            long long sx0 = i * bw / w, sx1 = std::max(sx0 + 1, (i + 1) * bw / w);
            long long sum = 0;
            for (long long by = sy0; by < sy1; by++)
                for (long long bx = sx0; bx < sx1; bx++)
                    sum += bitmap_grey(b, static_cast<int>(bx), static_cast<int>(by));
            long long n = (sy1 - sy0) * (sx1 - sx0);
            s.px[py * s.w + px] = quantize(static_cast<int>((sum + n / 2) / n));
        }
    }
}

const std::vector<uint8_t> &composed() {
    screen_ensure();
    if (S.picture_version != S.version) {
        // Overlays are drawn on a copy, so shown keeps only what the updates put there.
        S.picture = S.shown;
        overlay_draw(whole_surface(S.picture));
        S.picture_version = S.version;
    }
    return S.picture;
}

uint64_t display_version() {
    screen_ensure();
    return S.version;
}

// Makes the next composed() rebuild the picture although shown itself has not changed.
void display_changed() { S.version++; }

}  // namespace hostlib

using namespace hostlib;

// ---- Geometry and panel ------------------------------------------------

int ScreenWidth(void) { return screen_width(); }
int ScreenHeight(void) { return screen_height(); }

// Draws nothing; it only decides whether PanelHeight reports a band, and a height of 0 makes
// DrawPanel return early.
void SetPanelType(int type) {
    screen_ensure();
    S.panel_shown = type != PANEL_HIDDEN;
}

// The panel band grows with the screen: 30 pixels on an 800-pixel screen.
int PanelHeight(void) {
    screen_ensure();
    return S.panel_shown ? S.h * 3 / 80 : 0;
}

// Draws the band at the bottom of the drawn screen, within the current clip, so it appears only
// after an update.
void DrawPanel(const ibitmap *icon, const char *text, const char *title, int percent) {
    int ph = PanelHeight();
    if (ph <= 0) return;
    surface s = app_surface();
    int top = S.h - ph;
    fill(s, 0, top, S.w, ph, 255);
    fill(s, 0, top, S.w, 1, 0);
    int left = ph / 4;
    if (icon) {
        // The icon is fitted to a square. On a 100-pixel screen ph is 3, the side is negative and
        // stretch draws nothing.
        stretch(s, left, top + 2, ph - 4, ph - 4, icon);
        left += ph;
    }
    face *f = face_open("LiberationSans", ph / 2);
    char line[64];
    // A percentage of 0 or out of range is left out, and the text then starts further left.
    if (percent > 0 && percent <= 100) {
        std::snprintf(line, sizeof line, "%d%%", percent);
        text_box(s, f, left, top, S.w / 3, ph, line, TEXT_LEFT | TEXT_MIDDLE, 0);
        left += text_width(f, line, std::strlen(line)) + ph / 2;
    }
    if (text && *text) text_box(s, f, left, top, S.w / 3, ph, text, TEXT_LEFT | TEXT_MIDDLE, 0);
    if (title && *title)
        text_box(s, f, S.w / 4, top, S.w / 2, ph, title, TEXT_CENTRE | TEXT_MIDDLE, 0);
    // A full battery at the right end.
    int bh = ph / 2, bw = ph, bx = S.w - bw - ph / 2, by = top + (ph - bh) / 2;
    outline(s, bx, by, bw, bh, 0);
    fill(s, bx + bw, by + bh / 4, std::max(2, ph / 12), bh / 2, 0);
    // Starting two pixels in leaves a white ring one pixel wide between the outline and the
    // filling.
    fill(s, bx + 2, by + 2, bw - 4, bh - 4, 0);
}

// ---- Drawing -----------------------------------------------------------

void ClearScreen(void) {
    surface s = app_surface();
    // Still subject to the clip, so only the clipped area turns white.
    fill(s, 0, 0, s.w, s.h, 255);
}

void FillArea(int x, int y, int w, int h, int colour) {
    fill(app_surface(), x, y, w, h, grey_of(colour));
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
    line(app_surface(), x1, y1, x2, y2, grey_of(colour));
}

void DrawRect(int x, int y, int w, int h, int colour) {
    outline(app_surface(), x, y, w, h, grey_of(colour));
}

void InvertArea(int x, int y, int w, int h) { invert(app_surface(), x, y, w, h); }

// A rectangle wholly off the screen gives an empty clip, which stops all drawing until the clip is
// set again.
void SetClip(int x, int y, int w, int h) {
    screen_ensure();
    if (cut_to_screen(x, y, w, h))
        S.clip = irect{x, y, w, h, 0};
    else
        S.clip = irect{0, 0, 0, 0, 0};
}

irect GetClipRect(void) {
    screen_ensure();
    return S.clip;
}

void SetClipRect(const irect *rect) {
    screen_ensure();
    if (rect)
        SetClip(rect->x, rect->y, rect->w, rect->h);
    else
        S.clip = whole_screen();
}

void StretchBitmap(int x, int y, int w, int h, const ibitmap *bitmap, int) {
    stretch(app_surface(), x, y, w, h, bitmap);
}

void DrawBitmap(int x, int y, const ibitmap *bitmap) {
    // Must come before the width and height are read; stretch's own null test would be too late.
    if (!bitmap) return;
    stretch(app_surface(), x, y, bitmap->width, bitmap->height, bitmap);
}

// Copies from the drawn screen, not the shown one, into a 4-bit bitmap. Header and pixels are one
// malloc block that passes to the caller; null means no memory.
ibitmap *BitmapFromScreen(int x, int y, int w, int h) {
    screen_ensure();
    // Sides are 16-bit fields; nothing on the screen needs more than 8192.
    w = std::clamp(w, 0, 8192);
    h = std::clamp(h, 0, 8192);
    int scanline = (w + 1) / 2;
    ibitmap *b = static_cast<ibitmap *>(
        std::malloc(sizeof(ibitmap) + static_cast<size_t>(scanline) * h));
    if (!b) return nullptr;
    b->width = static_cast<unsigned short>(w);
    b->height = static_cast<unsigned short>(h);
    b->depth = 4;
    b->scanline = static_cast<unsigned short>(scanline);
    // Starts all white, so parts of the rectangle that lie off the screen stay white.
    std::memset(b->data, 0xff, static_cast<size_t>(scanline) * h);
    for (int j = 0; j < h; j++) {
        long long sy = 1LL * y + j;
        if (sy < 0 || sy >= S.h) continue;
        for (int i = 0; i < w; i++) {
            long long sx = 1LL * x + i;
            if (sx < 0 || sx >= S.w) continue;
            // Drawn greys are multiples of 17, so this gives 0 to 15 without loss, and bitmap_grey
            // restores the same value.
            int level = S.drawn[static_cast<size_t>(sy) * S.w + sx] / 17;
            unsigned char &byte = b->data[static_cast<size_t>(j) * scanline + i / 2];
            byte = (i & 1) ? static_cast<unsigned char>((byte & 0xf0) | level)
                           : static_cast<unsigned char>((byte & 0x0f) | (level << 4));
        }
    }
    return b;
}

// ---- Updates -------------------------------------------------------------

void FullUpdate(void) {
    screen_ensure();
    S.stats.full++;
    S.stats.full_pixels += static_cast<int64_t>(S.w) * S.h;
    S.stats.changed_pixels += show_rect(0, 0, S.w, S.h);
}

void PartialUpdate(int x, int y, int w, int h) {
    screen_ensure();
    // Counted even when the rectangle turns out to lie off the screen.
    S.stats.partial++;
    if (!cut_to_screen(x, y, w, h)) return;
    S.stats.partial_pixels += static_cast<int64_t>(w) * h;
    S.stats.changed_pixels += show_rect(x, y, w, h);
}

void SoftUpdate(void) {
    screen_ensure();
    S.stats.soft++;
    // Starting values beyond the opposite edges let the first differing row set the box; x1 still
    // at -1 means that nothing differs.
    int x0 = S.w, y0 = S.h, x1 = -1, y1 = -1;
    for (int row = 0; row < S.h; row++) {
        const uint8_t *a = &S.drawn[static_cast<size_t>(row) * S.w];
        const uint8_t *b = &S.shown[static_cast<size_t>(row) * S.w];
        if (std::memcmp(a, b, S.w) == 0) continue;
        // The two scans need no bounds check, as memcmp has just found a difference in this row.
        int first = 0, last = S.w - 1;
        while (a[first] == b[first]) first++;
        while (a[last] == b[last]) last--;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, row);
        y1 = row;
    }
    if (x1 < 0) return;
    // One box covers all changes: if only (10,20) and (50,30) differ, it counts 41 * 11 = 451
    // pixels, though changed_pixels grows by 2.
    S.stats.soft_pixels += static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1);
    S.stats.changed_pixels += show_rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// ---- Host extras -----------------------------------------------------------

void host_reset(void) {
    // Clearing ready makes screen_ensure read the environment again and rebuild the buffers, clip
    // and counts.
    S.ready = false;
    screen_ensure();
    fonts_reset();
    overlays_reset();
    loop_reset();
    storage_forget();
}

int host_drawn_pixel(int x, int y) {
    screen_ensure();
    if (x < 0 || y < 0 || x >= S.w || y >= S.h) return -1;
    return S.drawn[static_cast<size_t>(y) * S.w + x];
}

int host_shown_pixel(int x, int y) {
    // Called before the bounds test because it also makes sure that the size is set.
    const std::vector<uint8_t> &p = composed();
    if (x < 0 || y < 0 || x >= S.w || y >= S.h) return -1;
    return p[static_cast<size_t>(y) * S.w + x];
}

// The pointer leads into the cached picture, whose contents change when composed() next rebuilds
// it.
const uint8_t *host_shown_screen(void) { return composed().data(); }

int host_grey(int colour) { return grey_of(colour); }

host_update_stats host_get_update_stats(void) {
    screen_ensure();
    return S.stats;
}

void host_clear_update_stats(void) {
    screen_ensure();
    S.stats = host_update_stats{};
}

void host_format_update_stats(char *out, int size) {
    if (!out || size <= 0) return;
    host_update_stats st = host_get_update_stats();
    // Text that does not fit is cut, and the result still ends with a zero byte.
    std::snprintf(out, static_cast<size_t>(size),
                  "full %d (%lld px), partial %d (%lld px), soft %d (%lld px), changed %lld px",
                  st.full, static_cast<long long>(st.full_pixels), st.partial,
                  static_cast<long long>(st.partial_pixels), st.soft,
                  static_cast<long long>(st.soft_pixels),
                  static_cast<long long>(st.changed_pixels));
}
