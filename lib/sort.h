// In-place heap sort whose comparison receives a context.  Not stable.
#ifndef TESSIVANE_LIB_SORT_H
#define TESSIVANE_LIB_SORT_H

typedef int (*sort_cmp_fn)(const void *a, const void *b, void *ctx);

// Sorts n elements of size bytes ascending by cmp(a, b, ctx).
void sort_with_ctx(void *base, unsigned n, int size, sort_cmp_fn cmp, void *ctx);

#endif
