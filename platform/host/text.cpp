// Fonts and text on the host: the Liberation fonts rendered with FreeType,
// antialiased to the panel's greys.  Faces are kept per file and size for
// the whole run, since the front end opens and closes a font for every text.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/host/host_internal.h"

// What the application holds as a font: a borrowed pointer to a cached face, so deleting it leaves
// the face alone.
struct ifont_s {
    hostlib::face *f;
};

namespace hostlib {

// One rendered character. left and top place the bitmap relative to the pen and the baseline, top
// counting upwards; coverage holds w * h bytes, top row first, without padding.
struct glyph {
    unsigned index;
    int advance;  // pixels
    int left, top, w, h;
    std::vector<uint8_t> coverage;
};

// One font file at one pixel size. When ft is null no file could be loaded: text then measures 0
// and is not drawn, but ascent and line_height are still set so that layout works.
struct face {
    FT_Face ft = nullptr;
    bool kerning = false;
    int ascent = 0;
    int line_height = 0;
    std::unordered_map<uint32_t, glyph> glyphs;
};

namespace {

constexpr int MAX_SIZE = 512;

const char *const FONT_DIRS[] = {
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/liberation2",
};

// The font names the application uses and the files that hold them.
const std::pair<const char *, const char *> FONT_FILES[] = {
    {"LiberationSans", "LiberationSans-Regular.ttf"},
    {"LiberationSans-Bold", "LiberationSans-Bold.ttf"},
    {"LiberationMono", "LiberationMono-Regular.ttf"},
    {"LiberationMono-Bold", "LiberationMono-Bold.ttf"},
};

FT_Library library = nullptr;
// Owns the faces, keyed by file path and pixel size. Nothing here erases an entry, which is what
// lets ifont_s and current keep raw pointers.
std::map<std::pair<std::string, int>, std::unique_ptr<face>> faces;

// The current font of the text calls, its face and its grey.
const ifont *current_font = nullptr;
face *current = nullptr;
uint8_t current_grey = 0;

// Accepts 1 to 63 letters, digits, hyphens and underscores. A slash or dot is refused, so a name
// used to build a path stays a single file name.
bool plain_name(const char *name) {
    if (!*name) return false;
    for (const char *p = name; *p; p++)
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
              *p == '-' || *p == '_'))
            return false;
    return std::strlen(name) < 64;
}

// Tries the folders in order and tests for the file by opening it; an empty string means it is in
// neither.
std::string find_file(const std::string &file) {
    for (const char *dir : FONT_DIRS) {
        std::string path = std::string(dir) + "/" + file;
        if (FILE *fp = std::fopen(path.c_str(), "rb")) {
            std::fclose(fp);
            return path;
        }
    }
    return {};
}

// The file for a font name: the four names above, else NAME.ttf in the
// font folders, else the regular sans.
std::string font_path(const char *name) {
    if (name) {
        // A listed name returns at once, even with an empty path; only other names go on to the
        // regular sans.
        for (const auto &ff : FONT_FILES)
            if (std::strcmp(name, ff.first) == 0) return find_file(ff.second);
        if (plain_name(name)) {
            std::string p = find_file(std::string(name) + ".ttf");
            if (p.empty()) p = find_file(std::string(name) + "-Regular.ttf");
            if (!p.empty()) return p;
        }
    }
    return find_file("LiberationSans-Regular.ttf");
}

// Decodes one UTF-8 character at s[*i]; a byte that starts no valid
// sequence stands for itself.
uint32_t next_char(const char *s, size_t n, size_t *i) {
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    unsigned char c = u[*i];
    // The number of continuation bytes the lead byte announces. ASCII, stray continuation bytes,
    // 0xc0, 0xc1 and 0xf5 upwards give 0 and are passed on as single bytes.
    int extra = (c >= 0xc2 && c < 0xe0) ? 1 : (c >= 0xe0 && c < 0xf0) ? 2
              : (c >= 0xf0 && c < 0xf5) ? 3 : 0;
    // The last continuation byte must lie before n, so a sequence cut off by the end of the text
    // is not read past it.
    if (extra == 0 || *i + extra >= n) {
        (*i)++;
        return c;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 continuation bytes.
    // For c3 a9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xe9.
    uint32_t cp = c & (0x3f >> extra);
    for (int k = 1; k <= extra; k++) {
        if ((u[*i + k] & 0xc0) != 0x80) {
            (*i)++;
            return c;
        }
        cp = (cp << 6) | (u[*i + k] & 0x3f);
    }
    *i += extra + 1;
    return cp;
}

// Renders a character on first use and keeps it. A failed render is kept too, as an empty glyph
// without advance, so it is not tried again. The reference survives later insertions, since
// unordered_map does not move its elements.
const glyph &glyph_of(face *f, uint32_t cp) {
    auto it = f->glyphs.find(cp);
    if (it != f->glyphs.end()) return it->second;
    glyph g{};
    g.index = FT_Get_Char_Index(f->ft, cp);
    if (FT_Load_Glyph(f->ft, g.index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(f->ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        FT_GlyphSlot slot = f->ft->glyph;
        // FreeType advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 620 (9.69
        // pixels) gives 10.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.w = static_cast<int>(slot->bitmap.width);
        g.h = static_cast<int>(slot->bitmap.rows);
        g.coverage.resize(static_cast<size_t>(g.w) * g.h);
        int pitch = slot->bitmap.pitch;
        for (int r = 0; r < g.h; r++) {
            // FreeType rows may be padded, and a negative pitch means they are stored bottom row
            // first; copying row by row removes both differences.
            const unsigned char *src = pitch >= 0 ? slot->bitmap.buffer + r * pitch
                                                  : slot->bitmap.buffer + (g.h - 1 - r) * -pitch;
            std::memcpy(&g.coverage[static_cast<size_t>(r) * g.w], src, g.w);
        }
    }
    return f->glyphs.emplace(cp, std::move(g)).first->second;
}

int kerning(face *f, unsigned prev, unsigned next) {
    // Glyph index 0 stands for the start of the text or a character the font lacks; neither is
    // kerned.
    if (!f->kerning || !prev || !next) return 0;
    FT_Vector k;
    if (FT_Get_Kerning(f->ft, prev, next, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return static_cast<int>((k.x + 32) >> 6);
}

// Walks the text placing each glyph: calls put(glyph, pen x) in order.
template <typename F> int walk(face *f, const char *s, size_t n, F put) {
    int pen = 0;
    unsigned prev = 0;
    for (size_t i = 0; i < n;) {
        uint32_t cp = next_char(s, n, &i);
        const glyph &g = glyph_of(f, cp);
        pen += kerning(f, prev, g.index);
        put(g, pen);
        pen += g.advance;
        prev = g.index;
    }
    return pen;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The bytes taken by the character at i, by the same rules as next_char, so that wrapping never
// splits a valid sequence.
size_t char_length(const char *s, size_t n, size_t i) {
    size_t j = i;
    next_char(s, n, &j);
    return j - i;
}

}  // namespace

// Returns the cached face for the name and size, loading it on first use. The result is not null
// even without a font file, and it belongs to the cache.
face *face_open(const char *name, int size) {
    size = std::clamp(size, 1, MAX_SIZE);
    // The front end opens a font for every text it draws: look each name up once.
    static std::map<std::string, std::string> paths;
    std::string key_name = name ? name : "";
    auto known = paths.find(key_name);
    // An empty path is remembered as well, so a font that was not found is not searched for again.
    if (known == paths.end()) known = paths.emplace(key_name, font_path(name)).first;
    const std::string &path = known->second;
    auto key = std::make_pair(path, size);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    auto f = std::make_unique<face>();
    if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
    if (library && !path.empty() && FT_New_Face(library, path.c_str(), 0, &f->ft) == 0) {
        // A width of 0 tells FreeType to use the same value as the height.
        FT_Set_Pixel_Sizes(f->ft, 0, static_cast<FT_UInt>(size));
        f->kerning = FT_HAS_KERNING(f->ft);
        // The ascent is rounded up, to leave room for the tallest part of the line, while the line
        // height is rounded to the nearest pixel.
        f->ascent = static_cast<int>((f->ft->size->metrics.ascender + 63) >> 6);
        f->line_height = static_cast<int>((f->ft->size->metrics.height + 32) >> 6);
    } else {
        static bool warned = false;
        if (!warned)
            std::fprintf(stderr, "no font file for \"%s\" (install fonts-liberation); text is "
                                 "not drawn\n", name ? name : "");
        warned = true;
        f->ft = nullptr;
        f->ascent = size;
        f->line_height = size + size / 6;
    }
    face *raw = f.get();
    faces.emplace(key, std::move(f));
    return raw;
}

int face_line_height(const face *f) { return f ? f->line_height : 0; }

int text_width(face *f, const char *s, size_t n) {
    if (!f || !f->ft || !s) return 0;
    return walk(f, s, n, [](const glyph &, int) {});
}

void text_draw(const surface &sf, face *f, int x, int top, const char *text, size_t n,
               uint8_t grey) {
    if (!f || !f->ft || !text) return;
    int baseline = top + f->ascent;
    walk(f, text, n, [&](const glyph &g, int pen) {
        int gx = x + pen + g.left, gy = baseline - g.top;
        // Skips glyphs wholly outside the surface's rectangle, whose x1 and y1 are exclusive.
        if (gx >= sf.x1 || gy >= sf.y1 || gx + g.w <= sf.x0 || gy + g.h <= sf.y0) return;
        for (int r = 0; r < g.h; r++)
            for (int c = 0; c < g.w; c++)
                blend(sf, gx + c, gy + r, grey, g.coverage[static_cast<size_t>(r) * g.w + c]);
    });
}

// Greedy wrapping: lines break at newlines and before words that would
// pass the width; a word wider than the width is broken between characters.
// Every line holds at least one character, so the walk always ends.
std::vector<text_line> text_wrap(face *f, const char *text, int width) {
    std::vector<text_line> lines;
    if (!text || !*text) return lines;
    size_t n = std::strlen(text);
    size_t para = 0;
    for (;;) {
        size_t pend = para;
        while (pend < n && text[pend] != '\n') pend++;
        size_t pos = para;
        bool first = true;
        // An empty paragraph still takes a line; "a\n" therefore gives two lines.
        if (pos == pend) lines.push_back({pos, 0, 0});
        while (pos < pend) {
            // Spaces at a break are dropped from the next line, but those that open a paragraph
            // stay as its indent.
            if (!first)
                while (pos < pend && is_space(text[pos])) pos++;
            if (pos == pend) break;
            first = false;
            size_t end = pos;  // the line so far is [pos, end)
            int end_width = 0;
            for (;;) {
                // Extends the candidate over the next gap and word: for "aa bb", e is first 2,
                // then 5. It is measured from the line's start each time, so spaces and kerning
                // count.
                size_t e = end;
                while (e < pend && is_space(text[e])) e++;
                while (e < pend && !is_space(text[e])) e++;
                if (e == end) break;
                int w = text_width(f, text + pos, e - pos);
                if (w <= width) {
                    end = e;
                    end_width = w;
                    continue;
                }
                // The first character is taken without a width check; otherwise a very narrow
                // width would leave pos where it is and the loop would not end.
                if (end == pos) {
                    // The first word does not fit: as many characters as do.
                    size_t k = pos + char_length(text, n, pos);
                    end_width = text_width(f, text + pos, k - pos);
                    while (k < e) {
                        size_t k2 = k + char_length(text, n, k);
                        int w2 = text_width(f, text + pos, k2 - pos);
                        if (w2 > width) break;
                        k = k2;
                        end_width = w2;
                    }
                    end = k;
                }
                break;
            }
            // Trailing spaces would shift centred and right-aligned text, so they are cut and the
            // width measured again.
            size_t len = end - pos;
            while (len > 0 && is_space(text[pos + len - 1])) len--;
            if (len != end - pos) end_width = text_width(f, text + pos, len);
            lines.push_back({pos, len, end_width});
            pos = end;
        }
        if (pend >= n) break;
        para = pend + 1;
    }
    return lines;
}

void text_box(const surface &s, face *f, int x, int y, int w, int h, const char *text,
              int flags, uint8_t grey) {
    if (!f || !text) return;
    std::vector<text_line> lines = text_wrap(f, text, w);
    if (lines.empty()) return;
    // At least 1, because the height is divided by it below.
    int lh = std::max(1, f->line_height);
    size_t shown = 1;
    // Rounds up, so a line that starts inside the rectangle is shown even if it runs out below:
    // height 50 with lines of 20 gives 3, the last starting at 40. With h of 0 or less one line is
    // shown.
    if (h > 0) shown = std::max<size_t>(1, static_cast<size_t>((1LL * h + lh - 1) / lh));
    shown = std::min(shown, lines.size());
    int block = static_cast<int>(shown) * lh;
    int top = y;
    // The vertical flags are values of a two-bit field: TEXT_BOTTOM contains the bits of both
    // others, so they must be compared whole. A block taller than h starts above y: 60 in 50
    // starts 5 higher for middle, 10 for bottom.
    switch (flags & 0x30) {
    case TEXT_MIDDLE: top = y + (h - block) / 2; break;
    case TEXT_BOTTOM: top = y + h - block; break;
    default: break;
    }
    for (size_t i = 0; i < shown; i++) {
        const text_line &l = lines[i];
        int lx = x;
        if (flags & TEXT_CENTRE)
            lx = x + (w - l.width) / 2;
        else if (flags & TEXT_RIGHT)
            lx = x + w - l.width;
        text_draw(s, f, lx, top + static_cast<int>(i) * lh, text + l.start, l.len, grey);
    }
}

// Forgets only the current selection; open fonts and cached faces remain.
void fonts_reset() {
    current_font = nullptr;
    current = nullptr;
    current_grey = 0;
}

}  // namespace hostlib

using namespace hostlib;

// The third argument has no effect. The caller owns the result and gives it back with CloseFont.
ifont *OpenFont(const char *name, int size, int) {
    ifont *font = new ifont;
    font->f = face_open(name, size);
    return font;
}

// Keeps the pointer, not a copy. With a null font the drawing calls do nothing and the measuring
// calls return 0.
void SetFont(const ifont *font, int colour) {
    current_font = font;
    current = font ? font->f : nullptr;
    current_grey = grey_of(colour);
}

void CloseFont(ifont *font) {
    if (!font) return;
    // The faces stay cached; a closed current font leaves no font current.
    if (current_font == font) {
        current_font = nullptr;
        current = nullptr;
    }
    delete font;
}

void DrawString(int x, int y, const char *text) {
    if (!text) return;
    text_draw(app_surface(), current, x, y, text, std::strlen(text), current_grey);
}

void DrawTextRect(int x, int y, int w, int h, const char *text, int flags) {
    text_box(app_surface(), current, x, y, w, h, text, flags, current_grey);
}

int StringWidth(const char *text) {
    if (!text) return 0;
    return text_width(current, text, std::strlen(text));
}

// Uses the same wrapping as DrawTextRect, so the height matches its layout at that width;
// alignment does not change the line count. Empty text gives 0.
int TextRectHeight(int width, const char *text, int) {
    if (!current) return 0;
    return static_cast<int>(text_wrap(current, text, width).size()) * current->line_height;
}
