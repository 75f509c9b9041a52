#include "lib/comb.h"

#include <climits>
#include <cstdint>

#include "lib/memory.h"

// n choose r computed exactly in 64 bits (each partial product C(n-r+i, i)
// is an integer), so it never overflows where the value fits an int; larger
// counts are capped and the iteration then ends when the subsets run out.
static int choose(int r, int n) {
    if (r < 0 || r > n) return 0;
    if (r > n - r) r = n - r;
    int64_t c = 1;
    for (int i = 1; i <= r; i++) {
        c = c * (n - r + i) / i;
        if (c > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(c);
}

comb_iter *comb_new(int r, int n) {
    comb_iter *iter = safe_array<comb_iter>(1);
    iter->r = r;
    iter->n = n;
    iter->total = choose(r, n);
    iter->a = safe_array<int>(r > 0 ? static_cast<size_t>(r) : 0);
    comb_reset(iter);
    return iter;
}

void comb_reset(comb_iter *iter) {
    iter->remaining = iter->total;
    for (int i = 0; i < iter->r; i++) iter->a[i] = i;
}

comb_iter *comb_next(comb_iter *iter) {
    if (iter->remaining < 1) return nullptr;
    if (iter->remaining != iter->total) {
        int r = iter->r, n = iter->n, *a = iter->a;
        int f = r - 1;
        while (f >= 0 && a[f] >= n - r + f) f--;
        if (f < 0) {  // only reachable when the count was capped
            iter->remaining = 0;
            return nullptr;
        }
        a[f]++;
        for (int k = 1; f + k < r; k++) a[f + k] = a[f] + k;
    }
    iter->remaining--;
    return iter;
}

void comb_free(comb_iter *iter) {
    if (!iter) return;
    safe_free(iter->a);
    safe_free(iter);
}
