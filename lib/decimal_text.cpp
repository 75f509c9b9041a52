/*
 * Formats an int on the stack and returns a heap copy.
 */
#include "lib/decimal_text.h"

#include <cstdio>

#include "lib/memory.h"

char *decimal_text(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return dup_string(buf);
}
