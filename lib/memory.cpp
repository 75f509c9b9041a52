/*
 * Wraps the C allocator so that a null result ends the program; the array and string allocators
 * both go through safe_malloc.
 */
#include "lib/memory.h"

#include <cstdlib>
#include <cstring>

#include "lib/host.h"

void *safe_malloc(size_t size) {
    // malloc(0) may return null, which would pass for exhausted memory, so a zero size asks for
    // one byte.
    void *p = std::malloc(size ? size : 1);
    if (!p) fatalExit("out of memory");
    return p;
}

void *safe_realloc(void *ptr, size_t size) {
    void *p = ptr ? std::realloc(ptr, size ? size : 1) : std::malloc(size ? size : 1);
    if (!p) fatalExit("out of memory");
    return p;
}

void safe_free(void *ptr) {
    if (ptr) std::free(ptr);
}

char *dup_string(const char *s) {
    size_t n = std::strlen(s) + 1;
    char *d = static_cast<char *>(safe_malloc(n));
    std::memcpy(d, s, n);
    return d;
}

void *safe_malloc_array(size_t n, size_t size) {
    if (size && n > static_cast<size_t>(-1) / size) fatalExit("out of memory");
    return safe_malloc(n * size);
}
