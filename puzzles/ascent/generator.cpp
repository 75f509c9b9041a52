// Ascent's generator: a random path through every cell of the puzzle, grown
// and bent at both ends, numbered; then given numbers are taken away while
// the solver still completes the grid at the chosen level, or, in Edges,
// numbers are hidden behind arrows chosen by a random matching.
#include <algorithm>
#include <string>
#include <vector>

#include "lib/matching.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/ascent/ascent.h"

namespace {

const int MAX_FAILURES = 1000;
const int MAX_MATCHINGS = 1000;

// A path of distinct cells with the position of each cell on it.
struct path_state {
    const ascent_grid &g;
    const std::vector<uint8_t> &outside;
    std::vector<int> cells;
    std::vector<int> at;  // per cell: its position on the path, -1 off it

    path_state(const ascent_grid &grid, const std::vector<uint8_t> &out)
        : g(grid), outside(out), at(static_cast<size_t>(grid.cells()), -1) {}

    void start(int c) {
        for (int d : cells) at[d] = -1;
        cells.assign(1, c);
        at[c] = 0;
    }
    void reverse(int from, int to) {  // positions from .. to inclusive
        std::reverse(cells.begin() + from, cells.begin() + to + 1);
        for (int i = from; i <= to; i++) at[cells[i]] = i;
    }
    // The cell one step beyond c, or -1 when it is not part of the puzzle.
    int beyond(int c, int j) const {
        const int t = g.neighbour(c, j);
        return t >= 0 && !outside[t] ? t : -1;
    }
    // Grows at the last cell: a free cell is appended; a cell on the path
    // bends the path back to it.
    int grow_tail(int j) {
        const int len = static_cast<int>(cells.size());
        const int t = beyond(cells[len - 1], j);
        if (t < 0) return len;
        if (at[t] >= 0) {
            if (at[t] + 1 <= len - 1) reverse(at[t] + 1, len - 1);
            return len;
        }
        at[t] = len;
        cells.push_back(t);
        return len + 1;
    }
    // Grows at the first cell; a free cell is appended after the whole
    // path is turned round.
    int grow_head(int j) {
        const int len = static_cast<int>(cells.size());
        const int t = beyond(cells[0], j);
        if (t < 0) return len;
        if (at[t] >= 1) {
            reverse(0, at[t] - 1);
            return len;
        }
        reverse(0, len - 1);
        at[t] = len;
        cells.push_back(t);
        return len + 1;
    }
};

// A random numbering of the puzzle's cells along one path: every other
// cell -2.
void random_path(const ascent_grid &g, const std::vector<uint8_t> &outside, int k, rng *r,
                 std::vector<int> &numbering) {
    const int n = g.cells();
    path_state path(g, outside);
    for (;;) {
        int s;
        do s = rng_below(r, n);
        while (outside[s]);
        path.start(s);
        int failures = 0;
        while (k + static_cast<int>(path.cells.size()) < n && failures < MAX_FAILURES) {
            const int j = rng_below(r, g.nsteps);
            const int len = static_cast<int>(path.cells.size());
            const int grown = rng_below(r, 2) ? path.grow_head(j) : path.grow_tail(j);
            failures = grown > len ? 0 : failures + 1;
        }
        if (failures < MAX_FAILURES) break;
    }
    numbering.assign(static_cast<size_t>(n), ASCENT_BLOCKED);
    for (size_t i = 0; i < path.cells.size(); i++) numbering[path.cells[i]] = static_cast<int>(i);
}

bool solves(const std::vector<int> &values, const ascent_params &p, const ascent_grid &g, int last,
            ascent_solver *ctx) {
    ascent_solve(values.data(), p.difficulty, ctx);
    return ascent_values_complete(g, ascent_solver_values(ctx), last);
}

// Takes given numbers away, one or a symmetric pair at a time, while the
// solver still completes the grid.
void remove_givens(std::vector<int> &values, const ascent_params &p, const ascent_grid &g, int last,
                   ascent_solver *ctx, rng *r) {
    const int n = g.cells();
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), r);
    for (int c : order) {
        const int m = n - 1 - c, v = values[c], vm = values[m];
        if (v < 0 || (p.symmetric && vm < 0)) continue;
        if (!p.hide_ends) {
            if (v == 0 || v == last) continue;
            if (p.symmetric && (vm == 0 || vm == last)) continue;
        }
        values[c] = ASCENT_EMPTY;
        if (p.symmetric) values[m] = ASCENT_EMPTY;
        if (!solves(values, p, g, last, ctx)) {
            values[c] = v;
            values[m] = vm;
        }
    }
}

// Hides numbers behind border arrows chosen by a random matching of inner
// cells to arrows on their lines; false when no matching of many gives a
// puzzle the solver completes.
bool hide_behind_arrows(std::vector<int> &values, const ascent_params &p, const ascent_grid &g, int last,
                        ascent_solver *ctx, rng *r) {
    const int n = g.cells(), inner = p.w * p.h;
    std::vector<std::vector<int>> lists(static_cast<size_t>(inner));
    std::vector<int> cell_of(static_cast<size_t>(inner));
    for (int y = 1; y < g.H - 1; y++)
        for (int x = 1; x < g.W - 1; x++) {
            const int i = (x - 1) + p.w * (y - 1), c = x + g.W * y;
            cell_of[i] = c;
            if (!p.hide_ends && values[c] == 0) continue;
            for (int k = 0; k < n; k++)
                if (g.on_border(k) && g.on_line(k, c)) lists[i].push_back(k);
        }
    std::vector<int *> adj(static_cast<size_t>(inner));
    std::vector<int> lens(static_cast<size_t>(inner)), partner(static_cast<size_t>(inner));
    for (int i = 0; i < inner; i++) {
        adj[i] = lists[i].data();
        lens[i] = static_cast<int>(lists[i].size());
    }
    std::vector<unsigned char> scratch(static_cast<size_t>(bimatch_scratch_bytes(inner, n)));
    std::vector<int> trial;
    for (int attempt = 0; attempt < MAX_MATCHINGS; attempt++) {
        bimatch_run(scratch.data(), inner, n, adj.data(), lens.data(), r, partner.data(), nullptr);
        trial = values;
        for (int i = 0; i < inner; i++) {
            if (partner[i] < 0) continue;
            trial[partner[i]] = ascent_clue_code(values[cell_of[i]]);
            trial[cell_of[i]] = ASCENT_EMPTY;
        }
        if (solves(trial, p, g, last, ctx)) {
            values = trial;
            return true;
        }
    }
    return false;
}

}  // namespace

char *ascent_generate(const ascent_params &p, rng *r) {
    const ascent_grid g = ascent_grid_of(p);
    const int n = g.cells();
    const std::vector<uint8_t> outside = g.outside();
    const int k = static_cast<int>(std::count(outside.begin(), outside.end(), 1));
    const int last = n - 1 - k;
    ascent_solver *ctx = ascent_solver_new(g, last);
    std::vector<int> values;
    for (;;) {
        random_path(g, outside, k, r, values);
        if (g.mode != ASCENT_EDGES) {
            remove_givens(values, p, g, last, ctx, r);
            break;
        }
        if (hide_behind_arrows(values, p, g, last, ctx, r)) break;
    }
    ascent_solver_free(ctx);
    return dup_string(ascent_write_desc(values.data(), n).c_str());
}
