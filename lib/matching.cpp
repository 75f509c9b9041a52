#include "lib/matching.h"

#include <climits>
#include <cstdint>

#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"

// Hopcroft-Karp: each phase layers the graph breadth-first from the free left
// vertices, then augments along vertex-disjoint shortest paths found by an
// iterative depth-first search.  Layers double as visited marks: a vertex the
// search enters loses its layer (-1).

int bimatch_scratch_bytes(int nl, int nr) {
    if (nl < 0) nl = 0;
    if (nr < 0) nr = 0;
    int64_t mn = nl < nr ? nl : nr;
    int64_t bytes = 4 * (4 * static_cast<int64_t>(nl) + 3 * static_cast<int64_t>(nr) + 3 * mn + 9);
    if (bytes > INT_MAX) fatalExit("out of memory");
    return static_cast<int>(bytes);
}

int bimatch_run(bimatch_scratch *scratch, int nl, int nr, int **adj, const int *adjlen, rng *r,
                int *left_partner, int *right_partner) {
    if (nl < 0) nl = 0;
    if (nr < 0) nr = 0;
    int mn = nl < nr ? nl : nr;

    // The int arrays are laid out from the start of the block; the block's
    // size leaves room to spare.
    int *lp = static_cast<int *>(scratch);  // left partners
    int *rp = lp + nl;                      // right partners
    int *ll = rp + nr;                      // left layers
    int *rl = ll + nl;                      // right layers
    int *lq = rl + nr;                      // left queue
    int *rq = lq + nl;                      // right queue
    int *path = rq + nr;                    // left, right, left, right, ...
    int *pos = path + 2 * mn;               // next list position per depth
    int *order = pos + mn;                  // order of the search starts

    for (int u = 0; u < nl; u++) lp[u] = -1;
    for (int v = 0; v < nr; v++) rp[v] = -1;

    for (;;) {
        for (int u = 0; u < nl; u++) ll[u] = -1;
        for (int v = 0; v < nr; v++) rl[v] = -1;
        int nlq = 0, nrq = 0;
        for (int u = 0; u < nl; u++)
            if (lp[u] < 0) {
                ll[u] = 0;
                lq[nlq++] = u;
            }

        int layer = 0;
        bool found_free = false, maximum = false;
        for (;;) {
            nrq = 0;
            for (int qi = 0; qi < nlq; qi++) {
                const int u = lq[qi], own = lp[u], len = adjlen[u];
                const int *list = adj[u];
                // Without branches, which vertices are new is hard to
                // predict: an entry outside 0 .. nr - 1 looks at vertex 0
                // instead and is never taken.  Each entry is written at
                // rq[nrq] and kept only when taken, so the queue must have
                // a free slot: once every right vertex is queued, no later
                // entry of this layer can be taken and the layer is done.
                for (int j = 0; j < len && nrq < nr; j++) {
                    const int v = list[j];
                    const bool inside = static_cast<unsigned>(v) < static_cast<unsigned>(nr);
                    const int w = inside ? v : 0;
                    const bool take = inside & (v != own) & (rl[w] < 0);
                    rl[w] = take ? layer + 1 : rl[w];
                    rq[nrq] = w;
                    nrq += take;
                    found_free |= take & (rp[w] < 0);
                }
            }
            if (found_free) break;
            if (nrq == 0) {
                maximum = true;
                break;
            }
            layer += 2;
            nlq = 0;
            for (int qi = 0; qi < nrq; qi++) {
                int u = rp[rq[qi]];
                if (ll[u] < 0) {
                    ll[u] = layer;
                    lq[nlq++] = u;
                }
            }
            if (nlq == 0) {
                maximum = true;
                break;
            }
        }
        if (maximum) break;

        // Only the free right vertices of the last layer are targets.
        const int last = layer + 1;
        for (int qi = 0; qi < nrq; qi++)
            if (rp[rq[qi]] >= 0) rl[rq[qi]] = -1;

        for (int u = 0; u < nl; u++) order[u] = u;
        if (r) shuffle_array(order, nl, sizeof(int), r);

        int augmented = 0;
        for (int oi = 0; oi < nl; oi++) {
            int start = order[oi];
            if (ll[start] != 0) continue;
            ll[start] = -1;
            path[0] = start;
            pos[0] = 0;
            int d = 1;  // left vertices on the path
            while (d > 0) {
                const int u = path[2 * (d - 1)];
                const int k = pos[d - 1], len = adjlen[u];
                if (k >= len) {
                    d--;
                    continue;
                }
                int *list = adj[u];
                if (r && len - k > 1) {
                    int j = k + rng_below(r, len - k);
                    int t = list[k];
                    list[k] = list[j];
                    list[j] = t;
                }
                pos[d - 1] = k + 1;
                const int v = list[k];
                if (static_cast<unsigned>(v) >= static_cast<unsigned>(nr) || rl[v] != 2 * d - 1)
                    continue;
                bool reached_free = rl[v] == last;
                rl[v] = -1;
                path[2 * (d - 1) + 1] = v;
                if (reached_free) {
                    for (int i = 0; i < d; i++) {
                        lp[path[2 * i]] = path[2 * i + 1];
                        rp[path[2 * i + 1]] = path[2 * i];
                    }
                    augmented++;
                    break;
                }
                int next = rp[v];
                if (next >= 0 && ll[next] == 2 * d) {
                    ll[next] = -1;
                    path[2 * d] = next;
                    pos[d] = 0;
                    d++;
                }
            }
        }
        // A layering that reached a free vertex always yields a path; the
        // test only guards against looping should that ever fail.
        if (augmented == 0) break;
    }

    int size = 0;
    for (int u = 0; u < nl; u++) {
        if (lp[u] >= 0) size++;
        if (left_partner) left_partner[u] = lp[u];
    }
    if (right_partner)
        for (int v = 0; v < nr; v++) right_partner[v] = rp[v];
    return size;
}

int bimatch_compute(int nl, int nr, int **adj, const int *adjlen, rng *r, int *left_partner,
                    int *right_partner) {
    void *scratch = safe_malloc(static_cast<size_t>(bimatch_scratch_bytes(nl, nr)));
    int size = bimatch_run(scratch, nl, nr, adj, adjlen, r, left_partner, right_partner);
    safe_free(scratch);
    return size;
}
