/*
 * Builds a max-heap in the array, then repeatedly swaps the greatest element to just behind the
 * shrinking heap and sifts the new root down, so the ascending order fills in from the end.
 */
#include "lib/sort.h"

#include <cstddef>

#include "lib/misc.h"

namespace {

struct heap {
    unsigned char *base;
    size_t size;
    sort_cmp_fn cmp;
    void *ctx;
    unsigned char *at(size_t i) const { return base + i * size; }
    bool less(size_t i, size_t j) const { return cmp(at(i), at(j), ctx) < 0; }
};

// Needs both subtrees of i to be heaps already; only the first m elements belong to the heap.
void sift_down(const heap &h, size_t i, size_t m) {
    while (2 * i + 1 < m) {
        size_t largest = h.less(i, 2 * i + 1) ? 2 * i + 1 : i;
        if (2 * i + 2 < m && h.less(largest, 2 * i + 2)) largest = 2 * i + 2;
        if (largest == i) return;
        swap_blocks(h.at(i), h.at(largest), static_cast<int>(h.size));
        i = largest;
    }
}

}  // namespace

void sort_with_ctx(void *base, unsigned n, int size, sort_cmp_fn cmp, void *ctx) {
    if (n < 2 || size < 1) return;
    heap h{static_cast<unsigned char *>(base), static_cast<size_t>(size), cmp, ctx};
    // Starts at the last parent: n = 5 gives 1, then 0.
    for (size_t i = (static_cast<size_t>(n) - 2) / 2 + 1; i-- > 0;) sift_down(h, i, n);
    for (size_t m = static_cast<size_t>(n) - 1; m >= 1; m--) {
        swap_blocks(h.at(0), h.at(m), size);
        sift_down(h, 0, m);
    }
}
