// Allocation wrappers.  Allocation failure ends the program through
// fatalExit("out of memory"), so callers never test the results.
#ifndef TESSIVANE_LIB_MEMORY_H
#define TESSIVANE_LIB_MEMORY_H

#include <cstddef>

void *safe_malloc(size_t size);
void *safe_realloc(void *ptr, size_t size);
void safe_free(void *ptr);
char *dup_string(const char *s);

// n elements of size bytes; a byte count that overflows ends the program
// like a failed allocation.
void *safe_malloc_array(size_t n, size_t size);
template <typename T> T *safe_array(size_t n) {
    return static_cast<T *>(safe_malloc_array(n, sizeof(T)));
}

#endif
