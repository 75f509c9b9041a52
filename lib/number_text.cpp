/*
 * Writes an int as new text, skips digits, and reads comma-separated pairs through decimal_read.
 */
#include "lib/number_text.h"

#include <cctype>
#include <cstdio>

#include "lib/memory.h"
#include "lib/misc.h"

char *number_text(int v) {
    // A 32-bit int needs at most 12 bytes: "-2147483648" and its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return dup_string(buf);
}

const char *skip_digits(const char *p) {
    while (std::isdigit(static_cast<unsigned char>(*p))) p++;
    return p;
}

bool decimal_pair_read(const char **pp, int *x, int *y) {
    if (!decimal_read(pp, x) || **pp != ',') return false;
    ++*pp;
    return decimal_read(pp, y);
}
