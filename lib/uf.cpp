/*
 * Finds a root by following parents while xoring the inverse bits, then repoints the path at it; a
 * union hangs the higher root under the lower one. Lookups write to the array too, so even uf_size
 * takes it non-const.
 */
#include "lib/uf.h"

#include "lib/memory.h"

int *uf_new(int n) {
    int *uf = safe_array<int>(n > 0 ? static_cast<size_t>(n) : 0);
    uf_reset(uf, n);
    return uf;
}

void uf_reset(int *uf, int n) {
    for (int i = 0; i < n; i++) uf[i] = 6;
}

int uf_find_inv(int *uf, int i, char *inverse) {
    int root = i, total = 0;
    while (!(uf[root] & 2)) {
        total ^= uf[root] & 1;
        root = uf[root] >> 2;
    }
    // Point every element of the path at the root, each with its own parity
    // relative to the root.
    int parity = total;
    // For a path i, p, root with both links inverse, total is 0: i is stored with 0, then p with 0
    // ^ 1 = 1.
    for (int j = i; j != root;) {
        int next = uf[j] >> 2, flag = uf[j] & 1;
        uf[j] = root * 4 + parity;
        parity ^= flag;
        j = next;
    }
    if (inverse) *inverse = static_cast<char>(total);
    return root;
}

int uf_find(int *uf, int i) { return uf_find_inv(uf, i, nullptr); }

int uf_size(int *uf, int i) { return uf[uf_find(uf, i)] >> 2; }

int uf_union_inv(int *uf, int a, int b, int inverse) {
    char ia, ib;
    int ra = uf_find_inv(uf, a, &ia), rb = uf_find_inv(uf, b, &ib);
    if (ra == rb) return ra;
    int lo = ra < rb ? ra : rb, hi = ra < rb ? rb : ra;
    // The mask drops the second root's tag bits: 6 + 4 = 10, which is size 2 with the tag intact.
    uf[lo] += uf[hi] & ~3;
    uf[hi] = lo * 4 + ((ia ^ ib ^ inverse) & 1);
    return uf_find(uf, hi);
}

int uf_union(int *uf, int a, int b) { return uf_union_inv(uf, a, b, 0); }
