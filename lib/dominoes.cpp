#include "lib/dominoes.h"

#include <climits>
#include <cstdint>

#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"

static int cell_count(int w, int h) {
    if (w < 1 || h < 1) return 0;
    if (static_cast<int64_t>(w) * h > INT_MAX / 2) fatalExit("out of memory");
    return w * h;
}

// A random maximal set of dominoes first, then augmenting paths found by a
// breadth-first search from the highest unpaired cell until at most one cell
// (when the count is odd) is left.  A rectangle always has such a path.
void domino_pairing_into(int w, int h, rng *r, int *result, int *scratch, int *scratch2) {
    const int n = cell_count(w, h);
    if (n == 0) return;
    for (int i = 0; i < n; i++) result[i] = i;

    // Candidate dominoes, coded 2 * cell for the cell and the one below it,
    // 2 * cell + 1 for the cell and the one to its right.
    int *edges = scratch2, ne = 0;
    for (int y = 0; y + 1 < h; y++)
        for (int x = 0; x < w; x++) edges[ne++] = 2 * (y * w + x);
    for (int y = 0; y < h; y++)
        for (int x = 0; x + 1 < w; x++) edges[ne++] = 2 * (y * w + x) + 1;
    shuffle_array(edges, ne, sizeof(int), r);

    int unpaired = n;
    for (int i = 0; i < ne; i++) {
        int a = edges[i] / 2, b = a + (edges[i] & 1 ? 1 : w);
        if (result[a] == a && result[b] == b) {
            result[a] = b;
            result[b] = a;
            unpaired -= 2;
        }
    }

    int *dist = scratch, *queue = scratch2, *pred = scratch2 + n;
    while (unpaired > n % 2) {
        int root = n - 1;
        while (result[root] != root) root--;
        for (int i = 0; i < n; i++) dist[i] = -1;
        dist[root] = 0;
        int head = 0, tail = 0, end = -1;
        queue[tail++] = root;
        while (head < tail && end < 0) {
            int q = queue[head++], x = q % w, y = q / w;
            int nbs[4], cnt = 0;
            if (x > 0) nbs[cnt++] = q - 1;
            if (x + 1 < w) nbs[cnt++] = q + 1;
            if (y > 0) nbs[cnt++] = q - w;
            if (y + 1 < h) nbs[cnt++] = q + w;
            shuffle_array(nbs, cnt, sizeof(int), r);
            for (int i = 0; i < cnt; i++) {
                int c = nbs[i];
                if (result[c] == c) {
                    pred[c] = q;
                    end = c;
                    break;
                }
                int p = result[c];
                if (dist[p] < 0 || dist[p] > dist[q] + 1) {
                    dist[p] = dist[q] + 1;
                    pred[c] = q;
                    if (tail < n) queue[tail++] = p;
                }
            }
        }
        if (end < 0) break;  // cannot happen on a rectangle; never loop on it

        // Flip the path: each cell on it takes its predecessor as partner.
        for (int c = end;;) {
            int q = pred[c], old = result[q];
            result[c] = q;
            result[q] = c;
            if (q == root) break;
            c = old;
        }
        unpaired -= 2;
    }
}

int *domino_pairing(int w, int h, rng *r) {
    const int n = cell_count(w, h);
    int *result = safe_array<int>(static_cast<size_t>(n));
    int *scratch = safe_array<int>(static_cast<size_t>(n));
    int *scratch2 = safe_array<int>(2 * static_cast<size_t>(n));
    domino_pairing_into(w, h, r, result, scratch, scratch2);
    safe_free(scratch);
    safe_free(scratch2);
    return result;
}
