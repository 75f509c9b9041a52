// Iterator over the r-element subsets of 0 .. n - 1 in lexicographic order.
#ifndef TESSIVANE_LIB_COMB_H
#define TESSIVANE_LIB_COMB_H

struct comb_iter {
    int r;
    int n;
    int remaining;  // subsets not yet given out
    int total;      // n choose r (0 when r < 0 or r > n)
    int *a;         // the current subset, r increasing elements
};

// A new iterator, before the first subset.
comb_iter *comb_new(int r, int n);
// Back to before the first subset.
void comb_reset(comb_iter *iter);
// The next subset in iter->a, or null when all were given out.
comb_iter *comb_next(comb_iter *iter);
void comb_free(comb_iter *iter);

#endif
