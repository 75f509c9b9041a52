#include "lib/regions.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/host.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"

namespace {

const int UNOWNED = -1;
const int IN_TRANSIT = -2;  // a cell about to be handed to another region

// The eight neighbours, west first and clockwise (north is row y - 1).
const int ring_dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int ring_dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// For each set of ring neighbours (bit i for neighbour i): whether it
// holds an orthogonal neighbour and forms one unbroken run.
struct ring_table {
    bool ok[256];
    constexpr ring_table() : ok() {
        for (int m = 0; m < 256; m++) {
            int changes = 0;
            for (int i = 0; i < 8; i++) changes += ((m >> i) & 1) != ((m >> ((i + 1) & 7)) & 1);
            ok[m] = (m & 0x55) != 0 && changes == 2;
        }
    }
};
constexpr ring_table ring_ok{};

struct division {
    int w, h, n, k, m;
    std::vector<int> perm, owner, size;
    std::vector<unsigned char> removable;
    std::vector<int> addable;  // four per cell: left, right, up, down
    std::vector<int> small, queue, pred, handover;
    std::vector<unsigned char> reached;
    std::vector<int> changed;  // cells that changed hands in the last growth step
    std::vector<int> mark;
    int mark_now = 0;

    // Region R may gain or lose cell (x, y) without breaking up or closing
    // round a hole: R touches the cell orthogonally, and the cell's eight
    // neighbours in R form one unbroken run.
    bool corner_ok(int x, int y, int region) const {
        unsigned in = 0;  // bit i: ring neighbour i is in R
        for (int i = 0; i < 8; i++) {
            int nx = x + ring_dx[i], ny = y + ring_dy[i];
            if (nx >= 0 && nx < w && ny >= 0 && ny < h && owner[ny * w + nx] == region) in |= 1u << i;
        }
        return ring_ok.ok[in];
    }

    bool can_add(int cell, int region) const {
        for (int d = 0; d < 4; d++)
            if (addable[4 * cell + d] == region) return true;
        return false;
    }

    // The removable and addable entries of one cell.
    void tables_at(int x, int y) {
        int c = y * w + x, own = owner[c];
        removable[c] = own < 0 ? 0 : size[own] == 1 ? 1 : corner_ok(x, y, own);
        const int nbx[4] = {x - 1, x + 1, x, x}, nby[4] = {y, y, y - 1, y + 1};
        for (int d = 0; d < 4; d++) {
            int a = -1;
            if (nbx[d] >= 0 && nbx[d] < w && nby[d] >= 0 && nby[d] < h) {
                int other = owner[nby[d] * w + nbx[d]];
                if (other >= 0 && other != own && corner_ok(x, y, other)) a = other;
            }
            addable[4 * c + d] = a;
        }
    }

    void tables() {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) tables_at(x, y);
    }

    // After a growth step: a cell's entries depend only on the owners of
    // the cell and its eight neighbours and on its region's size, and the
    // only region that grew gained a cell next to its old ones, so only the
    // cells around those that changed hands need computing again.
    void tables_near_changes() {
        ++mark_now;
        for (int c : changed)
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int x = c % w + dx, y = c / w + dy;
                    if (x < 0 || x >= w || y < 0 || y >= h || mark[y * w + x] == mark_now) continue;
                    mark[y * w + x] = mark_now;
                    tables_at(x, y);
                }
    }

    // One growth step for region g, possibly passing cells along a chain of
    // regions.  False when no region reachable from g can take a free cell.
    bool grow(int g) {
        std::fill(reached.begin(), reached.end(), 0);
        int head = 0, tail = 0;
        queue[tail++] = g;
        reached[g] = 1;
        while (head < tail) {
            int R = queue[head++];
            // The tables are up to date for the owners as they stand, so
            // for g itself can_add already says that the corner test
            // passes; only a region handing a cell on, whose outline is
            // changed for the moment, needs the test made again.
            const bool moved = R != g;
            if (moved) owner[handover[R]] = IN_TRANSIT;

            for (int i = 0; i < n; i++) {
                int t = perm[i];
                if (owner[t] != UNOWNED) continue;
                if ((moved && size[R] == 1) ||
                    (can_add(t, R) && (!moved || corner_ok(t % w, t / w, R)))) {
                    owner[t] = R;
                    changed.assign(1, t);
                    for (int X = R; X != g; X = pred[X]) {
                        owner[handover[X]] = pred[X];
                        changed.push_back(handover[X]);
                    }
                    size[g]++;
                    return true;
                }
            }

            for (int i = 0; i < n; i++) {
                int t = perm[i], S = owner[t];
                if (S < 0 || reached[S] || !removable[t] || !can_add(t, R) ||
                    (moved && !corner_ok(t % w, t / w, R)))
                    continue;
                reached[S] = 1;
                pred[S] = R;
                handover[S] = t;
                queue[tail++] = S;
            }

            if (moved) owner[handover[R]] = R;
        }
        return false;
    }

    // One attempt from a fresh permutation; false when it got stuck.
    bool attempt(rng *r) {
        for (int i = 0; i < n; i++) perm[i] = i;
        shuffle_array(perm.data(), n, sizeof(int), r);
        std::fill(owner.begin(), owner.end(), UNOWNED);
        for (int i = 0; i < m; i++) {
            owner[perm[i]] = i;
            size[i] = 1;
        }
        for (bool first = true;; first = false) {
            if (first)
                tables();
            else
                tables_near_changes();
            int nsmall = 0;
            for (int i = 0; i < m; i++)
                if (size[i] < k) small[nsmall++] = i;
            if (nsmall == 0) return true;
            if (!grow(small[rng_below(r, nsmall)])) return false;
        }
    }
};

}  // namespace

int *divide_regions_bounded(int w, int h, int k, rng *r, int max_attempts) {
    if (w < 1 || h < 1) return uf_new(0);
    if (static_cast<int64_t>(w) * h > INT_MAX / 8) fatalExit("out of memory");
    if (k < 1) k = 1;
    division d;
    d.w = w;
    d.h = h;
    d.n = w * h;
    d.k = k;
    d.m = d.n / k;
    d.perm.resize(d.n);
    d.owner.resize(d.n);
    d.removable.resize(d.n);
    d.addable.resize(4 * static_cast<size_t>(d.n));
    d.size.resize(d.m);
    d.small.resize(d.m);
    d.queue.resize(d.m);
    d.pred.resize(d.m);
    d.handover.resize(d.m);
    d.reached.resize(d.m);
    d.mark.assign(d.n, 0);

    bool done = false;
    for (int a = 0; a < max_attempts && !done; a++) done = d.attempt(r);
    if (!done) {
        // Cut a path that snakes along the rows (left to right, then right
        // to left) into runs of k cells; each run is connected.
        for (int y = 0, p = 0; y < h; y++)
            for (int i = 0; i < w; i++, p++) {
                int x = y % 2 ? w - 1 - i : i;
                d.owner[y * w + x] = p / k < d.m ? p / k : UNOWNED;
            }
    }

    int *uf = uf_new(d.n);
    std::vector<int> highest(d.m, -1);
    for (int c = 0; c < d.n; c++)
        if (d.owner[c] >= 0) highest[d.owner[c]] = c;
    for (int c = 0; c < d.n; c++)
        if (d.owner[c] >= 0) uf_union(uf, c, highest[d.owner[c]]);
    return uf;
}

int *divide_regions(int w, int h, int k, rng *r) {
    return divide_regions_bounded(w, h, k, r, DIVIDE_REGIONS_ATTEMPTS);
}
