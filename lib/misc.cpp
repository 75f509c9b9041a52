/*
 * Stateless helpers for shuffling, cursor movement, number and hex text, grid sizes, settings
 * forms and colour tables. Several text readers move the caller's pointer past what they read, so
 * they can be chained: decimal_read serves the list and pair readers this way, while
 * grid_size_parse combines decimal_value with digits_end. New texts, forms and tables come from
 * lib/memory.h and belong to the caller; option_items_free and key_bindings_free also release the
 * strings inside.
 */
#include "lib/misc.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/host.h"
#include "lib/memory.h"
#include "lib/random.h"

void swap_blocks(void *av, void *bv, int n) {
    unsigned char *a = static_cast<unsigned char *>(av), *b = static_cast<unsigned char *>(bv);
    // Small elements (the usual shuffle of ints) byte by byte, without the
    // calls to memcpy.
    if (n <= 16) {
        for (int i = 0; i < n; i++) {
            const unsigned char t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
        return;
    }
    unsigned char tmp[512];
    // Larger elements go through tmp in pieces: 1200 bytes take rounds of 512, 512 and 176.
    while (n > 0) {
        int chunk = n < 512 ? n : 512;
        std::memcpy(tmp, a, chunk);
        std::memcpy(a, b, chunk);
        std::memcpy(b, tmp, chunk);
        a += chunk;
        b += chunk;
        n -= chunk;
    }
}

void shuffle_array(void *base, int n, int size, rng *r) {
    unsigned char *array = static_cast<unsigned char *>(base);
    for (int i = n - 1; i > 0; i--) {
        // The range 0 .. i includes i itself, so an element may stay where it is; without that,
        // not every order could come up. The draw is made even when nothing moves, which keeps the
        // random stream in step.
        int j = rng_below(r, i + 1);
        if (j != i) swap_blocks(array + size * i, array + size * j, size);
    }
}

void cursor_step(int button, int *x, int *y, int w, int h, bool wrap) {
    int dx = 0, dy = 0;
    switch (button) {
    case INPUT_CURSOR_UP: dy = -1; break;
    case INPUT_CURSOR_DOWN: dy = 1; break;
    case INPUT_CURSOR_LEFT: dx = -1; break;
    case INPUT_CURSOR_RIGHT: dx = 1; break;
    default: return;
    }
    // Adding w or h before the remainder keeps it from going negative: at x = 0 with w = 5, a step
    // left gives (0 - 1 + 5) % 5 = 4.
    if (wrap) {
        *x = (*x + dx + w) % w;
        *y = (*y + dy + h) % h;
    } else {
        *x = *x + dx < 0 ? 0 : (*x + dx > w - 1 ? w - 1 : *x + dx);
        *y = *y + dy < 0 ? 0 : (*y + dy > h - 1 ? h - 1 : *y + dy);
    }
}

bool decimal_read(const char **pp, int *out) {
    const char *p = *pp;
    while (std::isspace(static_cast<unsigned char>(*p))) p++;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        // Testing after each digit means v never passes INT_MAX * 10 + 9, well within 64 bits,
        // however long the number is.
        if (v > INT_MAX) return false;
    }
    *out = static_cast<int>(neg ? -v : v);
    *pp = p;
    return true;
}

bool decimal_read_list(const char *p, int *out, int count) {
    for (int i = 0; i < count; i++) {
        // The comma must follow the number at once, but decimal_read skips white space after it:
        // "3, 4" is read, "3 ,4" is not.
        if (i > 0 && *p++ != ',') return false;
        if (!decimal_read(&p, &out[i])) return false;
    }
    return true;
}

bool decimal_pair_read(const char **pp, int *x, int *y) {
    if (!decimal_read(pp, x) || **pp != ',') return false;
    ++*pp;
    return decimal_read(pp, y);
}

char *decimal_text(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return dup_string(buf);
}

const char *digits_end(const char *s) {
    while (*s >= '0' && *s <= '9') s++;
    return s;
}

int digits_read_capped(const char **pp, int cap) {
    const char *p = *pp;
    // Held at cap + 1, which times ten plus a digit still fits 64 bits for
    // any cap an int can hold.
    int64_t v = 0;
    // With cap 20, "345" gives 3, then 34 held at 21, then 215 held at 21.
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > cap) v = static_cast<int64_t>(cap) + 1;
    }
    *pp = p;
    return static_cast<int>(v);
}

// "10x7b" sets 10 by 7 and returns "b"; "10b" sets 10 by 10. An x with no number after it leaves
// the height 0.
const char *grid_size_parse(const char *text, int *w, int *h) {
    *w = *h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        *h = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    return s;
}

int decimal_value(const char *text, const char **end) {
    char *e;
    long v = std::strtol(text, &e, 10);
    if (end) *end = e;
    // strtol saturates at the range of long, so these two tests take effect where long is wider
    // than int.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

char *hex_encode(const unsigned char *bytes, int len) {
    static const char digits[] = "0123456789abcdef";
    // Two digits per byte and the terminator; a len of zero or less gives an empty string.
    char *ret = static_cast<char *>(safe_malloc(2 * static_cast<size_t>(len > 0 ? len : 0) + 1));
    for (int i = 0; i < len; i++) {
        ret[2 * i] = digits[bytes[i] >> 4];
        ret[2 * i + 1] = digits[bytes[i] & 0xf];
    }
    ret[2 * (len > 0 ? len : 0)] = '\0';
    return ret;
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

unsigned char *hex_decode(const char *text, int len) {
    unsigned char *ret = static_cast<unsigned char *>(safe_malloc(len > 0 ? len : 1));
    // The first digit of a pair is the high one: "a7" becomes 10 * 16 + 7 = 167.
    for (int i = 0; i < len; i++)
        ret[i] = static_cast<unsigned char>(hex_digit(text[2 * i]) * 16 + hex_digit(text[2 * i + 1]));
    return ret;
}

void option_items_free(option_item *items) {
    if (!items) return;
    // The walk stops only at OPT_END, so each form needs that item. The form owns the text of its
    // OPT_TEXT items; names are not freed and may be literals.
    for (option_item *it = items; it->type != OPT_END; it++)
        if (it->type == OPT_TEXT) safe_free(it->text);
    safe_free(items);
}

char *grid_size_text(int w, int h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d", w, h);
    return dup_string(buf);
}

option_item *grid_size_form(int w, int h, int more) {
    option_item *items = safe_array<option_item>(3 + static_cast<size_t>(more));
    items[0] = {"Width", OPT_TEXT, decimal_text(w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(h), 0};
    // Spare slots start as end markers, so the form can be walked or freed before the caller fills
    // them. With more = 2, items 2, 3 and 4 all hold OPT_END.
    for (int i = 2; i < 2 + more; i++) items[i] = {nullptr, OPT_END, nullptr, 0};
    items[2 + more] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

void key_bindings_free(key_binding *keys, int n) {
    if (!keys) return;
    for (int i = 0; i < n; i++) safe_free(keys[i].label);
    safe_free(keys);
}

// width must be at least 1, as it counts the terminator. With width 5, "Up" gains two spaces and
// "Solver" is cut to "Solv".
void pad_copy(char *dst, int width, const char *name) {
    std::memset(dst, ' ', width - 1);
    size_t len = std::strlen(name);
    if (len > static_cast<size_t>(width - 1)) len = width - 1;
    std::memcpy(dst, name, len);
    dst[width - 1] = '\0';
}

void colours_with_highlights(void *host_handle, float *colours, int bg, int highlight,
                             int lowlight) {
    float *b = colours + 3 * bg;
    defaultBackgroundColour(host_handle, b);
    float m = b[0];
    if (b[1] > m) m = b[1];
    if (b[2] > m) m = b[2];
    // If the brightest channel times 1.2 would pass 1, the whole background is scaled down to
    // leave room for the highlight. A brightest channel of 0.9 gives m = 1.08 and becomes about
    // 0.833, whose highlight is 1.0. Dividing all three channels by the same m keeps the hue.
    m = m * 1.2f;
    if (m > 1.0f)
        for (int i = 0; i < 3; i++) b[i] /= m;
    for (int i = 0; i < 3; i++) {
        if (highlight >= 0) colours[3 * highlight + i] = b[i] * 1.2f;
        if (lowlight >= 0) colours[3 * lowlight + i] = b[i] * 0.8f;
    }
}

float *colour_table_copy(const float (*rgb)[3], int n, int *count) {
    float *colours = safe_array<float>(3 * static_cast<size_t>(n));
    std::memcpy(colours, rgb, 3 * static_cast<size_t>(n) * sizeof(float));
    *count = n;
    return colours;
}

float *colour_table_greys(const float *grey, int n, int *count) {
    float *colours = safe_array<float>(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; i++) colours[3 * i] = colours[3 * i + 1] = colours[3 * i + 2] = grey[i];
    *count = n;
    return colours;
}
