/*
 * One pass over the nodes settles each component's status, a second over the roots counts them and
 * picks the main loop, and a third flags nodes by that choice.
 */
#include "lib/loopcheck.h"

#include <cstddef>
#include <vector>

#include "lib/uf.h"

namespace {

enum { LOOP, EMPTY, OPEN, BROKEN };

}  // namespace

loopcheck_result loopcheck_run(int n, int *uf, const unsigned char *kinds, unsigned char *flagged) {
    loopcheck_result res = {0, -1, false, 0, 0, false};
    if (n <= 0) return res;
    // The status of each component, kept at its root.
    std::vector<unsigned char> status(static_cast<size_t>(n), LOOP);
    for (int i = 0; i < n; i++) {
        unsigned char &s = status[uf_find(uf, i)];
        switch (kinds[i]) {
        // A node without segments is alone in its component, so this overwrites no other node's
        // status.
        case LOOPCHECK_EMPTY: s = EMPTY; break;
        case LOOPCHECK_END:
            // Broken outranks open in whatever order the nodes come.
            if (s != BROKEN) s = OPEN;
            break;
        case LOOPCHECK_BROKEN: s = BROKEN; break;
        default: break;
        }
    }
    int largest = 0;
    for (int i = 0; i < n; i++) {
        if (uf_find(uf, i) != i) continue;
        switch (status[i]) {
        case LOOP:
            res.loops++;
            if (uf_size(uf, i) > largest) {
                largest = uf_size(uf, i);
                res.main_loop = i;
            }
            break;
        case OPEN:
            res.open = true;
            res.open_size += uf_size(uf, i);
            break;
        case BROKEN: res.broken++; break;
        default: break;
        }
    }
    // Chains of 4 and 3 nodes outweigh a loop of 6, so every loop is flagged and the chains are
    // not; at 6 against 6 the loop stays main.
    if (largest < res.open_size) res.main_loop = -1;

    // A lone loop beside a broken component stays unflagged, though single_loop is then false.
    const bool flag = res.loops > 0 && (res.loops > 1 || res.open);
    for (int i = 0; i < n; i++) {
        const int root = uf_find(uf, i);
        const unsigned char s = status[root];
        flagged[i] = flag && ((s == LOOP && root != res.main_loop) ||
                              (s == OPEN && res.main_loop >= 0));
    }
    res.single_loop = res.loops == 1 && !res.open && res.broken == 0;
    return res;
}
