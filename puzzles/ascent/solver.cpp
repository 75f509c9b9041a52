// Ascent's solver: for every cell the values it may still hold, for every
// cell the steps the path may take from it, and ten rules of deduction that
// only ever narrow them down.  Values and cells are kept as two views of one
// possibility table (per value the cells, per cell the values), each a set
// of up to 256 bits, so that the rules work a word at a time.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lib/host.h"
#include "puzzles/ascent/ascent.h"

namespace {

// The largest internal array: a 9 x 16 honeycomb.
constexpr int MAX_CELLS = 256;
constexpr int WORDS = MAX_CELLS / 64;

struct bits {
    uint64_t w[WORDS];
};

bits none() { return bits{{0, 0, 0, 0}}; }
bits single(int i) {
    bits b = none();
    b.w[i >> 6] = uint64_t{1} << (i & 63);
    return b;
}
bool test(const bits &b, int i) { return (b.w[i >> 6] >> (i & 63)) & 1; }
void set(bits &b, int i) { b.w[i >> 6] |= uint64_t{1} << (i & 63); }
void reset(bits &b, int i) { b.w[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
int count(const bits &b) {
    int n = 0;
    for (uint64_t x : b.w) n += __builtin_popcountll(x);
    return n;
}
int first(const bits &b) {
    for (int k = 0; k < WORDS; k++)
        if (b.w[k]) return k * 64 + __builtin_ctzll(b.w[k]);
    return -1;
}
bits operator&(const bits &a, const bits &b) {
    bits r;
    for (int k = 0; k < WORDS; k++) r.w[k] = a.w[k] & b.w[k];
    return r;
}
bits operator|(const bits &a, const bits &b) {
    bits r;
    for (int k = 0; k < WORDS; k++) r.w[k] = a.w[k] | b.w[k];
    return r;
}
bits and_not(const bits &a, const bits &b) {
    bits r;
    for (int k = 0; k < WORDS; k++) r.w[k] = a.w[k] & ~b.w[k];
    return r;
}
bool empty(const bits &b) { return (b.w[0] | b.w[1] | b.w[2] | b.w[3]) == 0; }

// Bit i moved to i + off (off of either sign); bits moved past either end
// are lost.
bits shifted(const bits &b, int off) {
    bits r = none();
    if (off == 0) return b;
    const int words = std::abs(off) / 64, rest = std::abs(off) % 64;
    for (int k = 0; k < WORDS; k++) {
        if (off > 0) {
            const int from = k - words;
            if (from < 0) continue;
            uint64_t v = b.w[from] << rest;
            if (rest && from > 0) v |= b.w[from - 1] >> (64 - rest);
            r.w[k] = v;
        } else {
            const int from = k + words;
            if (from >= WORDS) continue;
            uint64_t v = b.w[from] >> rest;
            if (rest && from + 1 < WORDS) v |= b.w[from + 1] << (64 - rest);
            r.w[k] = v;
        }
    }
    return r;
}

// Calls f(i) for every set bit, lowest first.
template <class F> void each(const bits &b, F f) {
    for (int k = 0; k < WORDS; k++)
        for (uint64_t x = b.w[k]; x; x &= x - 1) f(k * 64 + __builtin_ctzll(x));
}

enum { END_BIT = 0x100, DECIDED = 0x200, STEP_AND_END_BITS = 0x1ff };

}  // namespace

struct ascent_solver {
    ascent_grid g;
    int n, last;
    std::vector<int> values, positions;
    std::vector<bits> by_value;  // per value 0 .. last: the cells that may hold it
    std::vector<bits> by_cell;   // per cell: the values it may hold
    std::vector<uint32_t> masks;
    bool ends_known;
    bits empty_cells;

    // Fixed for the grid.
    int max_dist;
    std::vector<bits> balls;     // ball a, d: the cells within distance d of a
    std::vector<bits> step_src;  // per step: the cells whose neighbour that way is inside
    std::vector<int> step_off;
    std::vector<bits> lines;     // per border cell: the cells of its arrow's line

    const bits &ball(int a, int d) const { return balls[static_cast<size_t>(a) * (max_dist + 1) + d]; }
    int opposite(int j) const { return g.nsteps - 1 - j; }

    // Narrows the cells of value v to keep; the number of bits cleared.
    int keep_cells(int v, const bits &keep) {
        const bits gone = and_not(by_value[v], keep);
        if (empty(gone)) return 0;
        each(gone, [&](int c) { reset(by_cell[c], v); });
        by_value[v] = by_value[v] & keep;
        return count(gone);
    }
    // Narrows the values of cell c to keep.
    int keep_values(int c, const bits &keep) {
        const bits gone = and_not(by_cell[c], keep);
        if (empty(gone)) return 0;
        each(gone, [&](int v) { reset(by_value[v], c); });
        by_cell[c] = by_cell[c] & keep;
        return count(gone);
    }
    // Clears value v from every cell farther than d from cell a.
    int prune(int v, int a, int d) { return d >= max_dist ? 0 : keep_cells(v, ball(a, d)); }

    void place(int v, int c) {
        values[c] = v;
        reset(empty_cells, c);
        positions[v] = positions[v] == -1 ? c : -2;
        keep_cells(v, single(c));
        keep_values(c, single(v));
    }
    bool placed(int v) const { return v >= 0 && v <= last && positions[v] >= 0; }
    bool unplaced(int v) const { return v >= 0 && v <= last && positions[v] == -1; }

    int distance(int a, int b) const {
        const int dx = b % g.W - a % g.W, dy = b / g.W - a / g.W;
        const int ax = std::abs(dx), ay = std::abs(dy);
        if (g.mode == ASCENT_NO_DIAGONALS) return ax + ay;
        if (g.hexagonal() && ((dx > 0 && dy > 0) || (dx < 0 && dy < 0))) return ax + ay;
        return std::max(ax, ay);
    }

    // The cells next to some cell of s.
    bits dilated(const bits &s) const {
        bits out = none();
        for (int j = 0; j < g.nsteps; j++) out = out | shifted(s & step_src[j], step_off[j]);
        return out;
    }

    void set_up(const int *given);
    int hidden_singles();
    int neighbour_distance();
    int ends_and_masks();
    int decided_empty_cells();
    int end_bits();
    int impossible_links();
    int gap_distances();
    int reachability();
    int naked_singles(int level);
};

ascent_solver *ascent_solver_new(const ascent_grid &g, int last) {
    const int n = g.cells();
    if (n > MAX_CELLS) fatalExit("ascent: grid of %d cells", n);
    ascent_solver *x = new ascent_solver;
    x->g = g;
    x->n = n;
    x->last = last;
    x->values.assign(static_cast<size_t>(n), ASCENT_EMPTY);
    x->positions.assign(static_cast<size_t>(n), -1);
    x->by_value.assign(static_cast<size_t>(std::max(last + 1, 1)), none());
    x->by_cell.assign(static_cast<size_t>(n), none());
    x->masks.assign(static_cast<size_t>(n), 0);
    x->ends_known = false;
    x->empty_cells = none();

    x->max_dist = 0;
    for (int a = 0; a < n; a++)
        for (int b = 0; b < n; b++) x->max_dist = std::max(x->max_dist, x->distance(a, b));
    x->balls.assign(static_cast<size_t>(n) * (x->max_dist + 1), none());
    for (int a = 0; a < n; a++) {
        for (int b = 0; b < n; b++) set(x->balls[static_cast<size_t>(a) * (x->max_dist + 1) + x->distance(a, b)], b);
        for (int d = 1; d <= x->max_dist; d++) {
            bits &ball = x->balls[static_cast<size_t>(a) * (x->max_dist + 1) + d];
            ball = ball | x->ball(a, d - 1);
        }
    }
    x->step_src.assign(static_cast<size_t>(g.nsteps), none());
    x->step_off.resize(static_cast<size_t>(g.nsteps));
    for (int j = 0; j < g.nsteps; j++) {
        x->step_off[j] = g.steps[j][0] + g.W * g.steps[j][1];
        for (int c = 0; c < n; c++)
            if (g.neighbour(c, j) >= 0) set(x->step_src[j], c);
    }
    x->lines.assign(static_cast<size_t>(n), none());
    if (g.mode == ASCENT_EDGES)
        for (int k = 0; k < n; k++)
            if (g.on_border(k))
                for (int c = 0; c < n; c++)
                    if (g.on_line(k, c)) set(x->lines[k], c);
    return x;
}

void ascent_solver_free(ascent_solver *x) { delete x; }

const int *ascent_solver_values(const ascent_solver *x) { return x->values.data(); }

bool ascent_solver_possible(const ascent_solver *x, int c, int v) {
    return c >= 0 && c < x->n && v >= 0 && v <= x->last && test(x->by_cell[c], v);
}

void ascent_solver::set_up(const int *given) {
    if (given) std::copy(given, given + n, values.begin());
    std::fill(positions.begin(), positions.end(), -1);
    empty_cells = none();
    for (int c = 0; c < n; c++) {
        const int v = values[c];
        if (v == ASCENT_EMPTY) set(empty_cells, c);
        if (v >= 0 && v < n) positions[v] = positions[v] == -1 ? c : -2;
    }
    ends_known = false;

    // Every value that no single cell holds may go in every empty cell.
    bits open = none();
    for (int v = 0; v <= last; v++) {
        if (positions[v] >= 0) {
            by_value[v] = single(positions[v]);
        } else {
            by_value[v] = empty_cells;
            set(open, v);
        }
    }
    for (int c = 0; c < n; c++) by_cell[c] = none();
    each(empty_cells, [&](int c) { by_cell[c] = open; });
    for (int v = 0; v <= last; v++)
        if (positions[v] >= 0) set(by_cell[positions[v]], v);

    // An arrow's number lies on its line.
    for (int k = 0; k < n; k++) {
        if (!ascent_is_clue(values[k])) continue;
        const int v = ascent_clue_value(values[k]);
        if (v <= last) keep_cells(v, lines[k]);
    }

    for (int c = 0; c < n; c++) {
        masks[c] = END_BIT;
        for (int j = 0; j < g.nsteps; j++)
            if (g.neighbour(c, j) >= 0) masks[c] |= 1u << j;
    }
    for (int c = 0; c < n; c++) {
        const int v = values[c];
        if (v != ASCENT_BLOCKED && v != ASCENT_OUTSIDE && !ascent_is_clue(v)) continue;
        for (int j = 0; j < g.nsteps; j++) {
            const int nb = g.neighbour(c, j);
            if (nb >= 0) masks[nb] &= ~(1u << opposite(j));
        }
        masks[c] = 0;
    }
}

// Rule 1: a value with only one empty cell left.
int ascent_solver::hidden_singles() {
    int total = 0;
    for (bool again = true; again;) {
        again = false;
        for (int v = 0; v <= last; v++) {
            if (positions[v] != -1) continue;
            const bits where = by_value[v] & empty_cells;
            if (count(where) != 1) continue;
            place(v, first(where));
            again = true;
            total++;
        }
    }
    return total;
}

// Rule 2: the neighbours in the sequence of a placed value lie next to it.
int ascent_solver::neighbour_distance() {
    int progress = 0;
    for (int v = 0; v <= last; v++) {
        const int p = positions[v];
        if (p < 0) continue;
        if (unplaced(v - 1)) progress += prune(v - 1, p, 1);
        if (unplaced(v + 1)) progress += prune(v + 1, p, 1);
    }
    return progress;
}

// Rules 3 and 4: once both ends are placed only their cells are ends; a
// placed value whose neighbours in the sequence are placed has its two
// path steps decided, and a cell with two possible steps left keeps them.
int ascent_solver::ends_and_masks() {
    int progress = 0;
    if (!ends_known && placed(0) && placed(last)) {
        ends_known = true;
        for (int c = 0; c < n; c++)
            if (c != positions[0] && c != positions[last]) masks[c] &= ~END_BIT;
        progress++;
    }

    auto step_bit = [&](int from, int to) {
        const int j = g.step_between(from, to);
        return j >= 0 ? 1u << j : 0u;
    };
    auto assign = [&](int c, uint32_t mask) {
        if (masks[c] & DECIDED || masks[c] == mask) return;
        masks[c] = mask;
        progress++;
    };
    if (last >= 1) {
        if (placed(0) && placed(1)) assign(positions[0], END_BIT | step_bit(positions[0], positions[1]));
        if (placed(last) && placed(last - 1))
            assign(positions[last], END_BIT | step_bit(positions[last], positions[last - 1]));
    }
    for (int v = 1; v < last; v++)
        if (placed(v) && placed(v - 1) && placed(v + 1))
            assign(positions[v], step_bit(positions[v], positions[v - 1]) | step_bit(positions[v], positions[v + 1]));

    for (int c = 0; c < n; c++) {
        if (masks[c] & DECIDED) continue;
        if (__builtin_popcount(masks[c] & STEP_AND_END_BITS) != 2) continue;
        masks[c] |= DECIDED;
        progress++;
        for (int j = 0; j < g.nsteps; j++) {
            if (masks[c] & (1u << j)) continue;
            const int nb = g.neighbour(c, j);
            if (nb < 0 || !(masks[nb] & (1u << opposite(j)))) continue;
            masks[nb] &= ~(1u << opposite(j));
            progress++;
        }
    }
    return progress;
}

// Rule 5: an empty cell with decided steps holds a neighbour of the
// numbers its steps lead to, or an end.
int ascent_solver::decided_empty_cells() {
    int progress = 0;
    for (int c = 0; c < n; c++) {
        if (!(masks[c] & DECIDED) || values[c] != ASCENT_EMPTY) continue;
        for (int j = 0; j < g.nsteps; j++) {
            if (!(masks[c] & (1u << j))) continue;
            const int nb = g.neighbour(c, j);
            if (nb < 0 || values[nb] < 0) continue;
            const int u = values[nb];
            bits keep = none();
            if (u - 1 >= 0 && u - 1 <= last) set(keep, u - 1);
            if (u + 1 <= last) set(keep, u + 1);
            progress += keep_values(c, keep);
        }
        if (masks[c] & END_BIT) {
            bits keep = single(0);
            set(keep, last);
            progress += keep_values(c, keep);
        }
    }
    return progress;
}

// Rule 6: a cell is an end exactly when it may hold 0 or last.
int ascent_solver::end_bits() {
    int progress = 0;
    for (int c = 0; c < n; c++) {
        if (masks[c] & END_BIT) {
            if (!test(by_cell[c], 0) && !test(by_cell[c], last)) {
                masks[c] &= ~END_BIT;
                progress++;
            }
        } else {
            bits gone = single(0);
            set(gone, last);
            progress += keep_values(c, and_not(by_cell[c], gone));
        }
    }
    return progress;
}

// Rule 7: the path does not step between two numbers that do not follow
// each other.
int ascent_solver::impossible_links() {
    int progress = 0;
    for (int c = 0; c < n; c++) {
        const int u = values[c];
        if ((masks[c] & DECIDED) || u < 0) continue;
        for (int j = 0; j < g.nsteps; j++) {
            if (!(masks[c] & (1u << j))) continue;
            const int nb = g.neighbour(c, j);
            if (nb < 0) continue;
            const int t = values[nb];
            if (t < 0 || t == u - 1 || t == u + 1) continue;
            masks[c] &= ~(1u << j);
            masks[nb] &= ~(1u << opposite(j));
            progress++;
        }
    }
    return progress;
}

// Rule 8: the unplaced values between two placed ones lie within reach of
// both.
int ascent_solver::gap_distances() {
    int progress = 0;
    for (int p = 0; p <= last; p++) {
        const int a = positions[p];
        if (a < 0) continue;
        for (int k = 1; unplaced(p - k); k++) progress += prune(p - k, a, k);
        for (int k = 1; unplaced(p + k); k++) progress += prune(p + k, a, k);
    }
    return progress;
}

// Rule 9: a value goes only next to a cell that may hold the value before
// it, and next to one that may hold the value after it.
int ascent_solver::reachability() {
    int progress = 0;
    bits all = none();
    for (int c = 0; c < n; c++) set(all, c);
    for (int v = 0; v <= last; v++) {
        if (positions[v] != -1) continue;
        bits keep = all;
        if (v > 0) keep = keep & dilated(by_value[v - 1]);
        if (v < last) keep = keep & dilated(by_value[v + 1]);
        progress += keep_cells(v, keep);
    }
    return progress;
}

// Rule 10: an empty cell with one value left; at level 2 only next to a
// placed neighbour of that value in the sequence.
int ascent_solver::naked_singles(int level) {
    int total = 0;
    for (int c = 0; c < n; c++) {
        if (values[c] != ASCENT_EMPTY || count(by_cell[c]) != 1) continue;
        const int v = first(by_cell[c]);
        if (level == ASCENT_TRICKY && !placed(v - 1) && !placed(v + 1)) continue;
        place(v, c);
        total++;
    }
    return total;
}

int ascent_solve(const int *values, int level, ascent_solver *x) {
    x->set_up(values);
    if (x->last < 0) return 0;
    // Every round that makes progress narrows something for good; the bound
    // only guards against a round that could undo another's work.
    const long max_rounds = 1L << 22;
    int progress = 0;
    for (long round = 0; round < max_rounds; round++) {
        x->hidden_singles();
        if ((progress = x->neighbour_distance())) continue;
        if (level <= ASCENT_EASY) break;
        if ((progress = x->ends_and_masks())) continue;
        if ((progress = x->decided_empty_cells())) continue;
        if (!x->ends_known && (progress = x->end_bits())) continue;
        if ((progress = x->impossible_links())) continue;
        if ((progress = x->gap_distances())) continue;
        if ((level >= ASCENT_HARD || x->g.mode == ASCENT_EDGES) && (progress = x->reachability())) continue;
        if (level == ASCENT_NORMAL) break;
        if (!(progress = x->naked_singles(level))) break;
    }
    return progress;
}
