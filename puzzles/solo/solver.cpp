// Solo's solver: human-style deductions in order of difficulty, with a
// report of the hardest one needed, and the solve move built on it.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "puzzles/solo/solo.h"

namespace {

// Every set of 2, 3 or 4 distinct digits 1 .. 9, by size and sum, as bit
// masks with bit d for digit d.
struct combo_tables {
    std::vector<unsigned> sets[3][31];
};

const combo_tables &combos() {
    static const combo_tables tables = [] {
        combo_tables t;
        for (unsigned mask = 2; mask < 1024; mask += 2) {
            int n = 0, sum = 0;
            for (int d = 1; d <= 9; d++)
                if (mask & (1u << d)) n++, sum += d;
            if (n >= 2 && n <= 4 && sum <= 30) t.sets[n - 2][sum].push_back(mask);
        }
        return t;
    }();
    return tables;
}

// The sums a cage of n cells can have with distinct digits 1 .. 9.
const int combo_min[5] = {0, 0, 3, 6, 10};
const int combo_max[5] = {0, 0, 17, 24, 30};

enum { IMPOSSIBLE = -1 };


const int MAXCR = 9, MAXAREA = 81;

int popcount(unsigned v) { return solo_bit_count(v); }

// The set rule on an m x m matrix given as row bit masks (bit m - 1 - j for
// matrix column j): the column subsets S, visited counting upwards, with
// 2 <= |S| <= m - 2; fewer rows than |S| meeting S is a contradiction, as
// many means those rows hold S and nothing else.  Returns IMPOSSIBLE, 0,
// or 1 with the rows to clear in *rows and the columns to keep in *keep.
int set_rule_search(const unsigned *bits, int m, unsigned *rows, unsigned *keep) {
    if (m < 4) return 0;
    // meet[v]: the rows with a candidate in the column subset v.
    unsigned meet[1 << MAXCR];
    unsigned colrows[MAXCR] = {};
    for (int i = 0; i < m; i++)
        for (int b = 0; b < m; b++)
            if (bits[i] & (1u << b)) colrows[b] |= 1u << i;
    const unsigned all = (1u << m) - 1;
    meet[0] = 0;
    for (unsigned v = 1; v <= all; v++) meet[v] = meet[v & (v - 1)] | colrows[__builtin_ctz(v)];
    for (unsigned v = 0; v <= all; v++) {
        const int size = popcount(v);
        if (size < 2 || size > m - 2) continue;
        const int k = popcount(meet[v]);
        if (k < size) return IMPOSSIBLE;
        if (k > size) continue;
        // Those rows lose what they have outside v.
        if (meet[v] & meet[all & ~v]) {
            *rows = meet[v];
            *keep = v;
            return 1;
        }
    }
    return 0;
}

// Counts the completions of a grid without cages, up to two, keeping the
// first one: candidate masks, single and hidden-single propagation, then
// a guess at a cell with the fewest candidates.  Cells are filled only
// with candidates no house rules out, so every full grid it reaches is a
// solution.
struct completion_counter {
    int cr, area;
    unsigned full;
    int nhouses;
    int house[2 * MAXCR + MAXCR + 2][MAXCR];  // rows, columns, blocks, diagonals
    int peer_at[MAXAREA + 1];
    int peer[MAXAREA * (5 * MAXCR)];  // row, column, block and two diagonals
    unsigned char solution[MAXAREA];
    int found;

    completion_counter(int cr_, const solo_blocks *blocks, bool x)
        : cr(cr_), area(cr_ * cr_), full(((1u << (cr_ + 1)) - 1) & ~1u), nhouses(0), found(0) {
        for (int i = 0; i < cr; i++) {
            for (int j = 0; j < cr; j++) house[nhouses][j] = i * cr + j;
            nhouses++;
            for (int j = 0; j < cr; j++) house[nhouses][j] = j * cr + i;
            nhouses++;
        }
        for (int b = 0; b < blocks->nr_blocks; b++) {
            for (int j = 0; j < cr; j++) house[nhouses][j] = blocks->blocks[b][j];
            nhouses++;
        }
        if (x) {
            for (int j = 0; j < cr; j++) house[nhouses][j] = j * (cr + 1);
            nhouses++;
            for (int j = 0; j < cr; j++) house[nhouses][j] = (j + 1) * (cr - 1);
            nhouses++;
        }
        // Peers: every other cell of a house in common, once.
        int n = 0;
        for (int c = 0; c < area; c++) {
            peer_at[c] = n;
            bool seen[MAXAREA] = {};
            seen[c] = true;
            for (int h = 0; h < nhouses; h++) {
                bool in = false;
                for (int j = 0; j < cr; j++) in = in || house[h][j] == c;
                if (!in) continue;
                for (int j = 0; j < cr; j++)
                    if (!seen[house[h][j]]) seen[house[h][j]] = true, peer[n++] = house[h][j];
            }
        }
        peer_at[area] = n;
    }

    // Puts d in cell c: false when that leaves a peer without a digit.
    bool assign(unsigned char *g, uint16_t *m, int c, int d) {
        g[c] = static_cast<unsigned char>(d);
        m[c] = static_cast<uint16_t>(1u << d);
        for (int k = peer_at[c]; k < peer_at[c + 1]; k++) {
            const int p = peer[k];
            if (g[p] == d) return false;
            if (!g[p]) {
                m[p] = static_cast<uint16_t>(m[p] & ~(1u << d));
                if (!m[p]) return false;
            }
        }
        return true;
    }

    // Places what is forced; false at a contradiction.
    bool propagate(unsigned char *g, uint16_t *m) {
        for (bool changed = true; changed;) {
            changed = false;
            for (int c = 0; c < area; c++) {
                if (g[c]) continue;
                if (!m[c]) return false;
                if (solo_bit_count(m[c]) == 1) {
                    if (!assign(g, m, c, __builtin_ctz(m[c]))) return false;
                    changed = true;
                }
            }
            for (int h = 0; h < nhouses; h++) {
                unsigned once = 0, twice = 0, placed = 0;
                for (int j = 0; j < cr; j++) {
                    const int c = house[h][j];
                    if (g[c]) {
                        placed |= 1u << g[c];
                        continue;
                    }
                    twice |= once & m[c];
                    once |= m[c];
                }
                if ((once | placed) != full) return false;
                unsigned single = once & ~twice & ~placed;
                while (single) {
                    const int d = __builtin_ctz(single);
                    single &= single - 1;
                    for (int j = 0; j < cr; j++) {
                        const int c = house[h][j];
                        if (!g[c] && (m[c] & (1u << d))) {
                            if (!assign(g, m, c, d)) return false;
                            changed = true;
                            break;
                        }
                    }
                }
            }
        }
        return true;
    }

    void search(unsigned char *g, uint16_t *m) {
        if (!propagate(g, m)) return;
        int best = -1, fewest = 99;
        for (int c = 0; c < area; c++)
            if (!g[c] && solo_bit_count(m[c]) < fewest) fewest = solo_bit_count(m[c]), best = c;
        if (best < 0) {
            if (found++ == 0) std::memcpy(solution, g, static_cast<size_t>(area));
            return;
        }
        for (unsigned left = m[best]; left && found < 2; left &= left - 1) {
            unsigned char g2[MAXAREA];
            uint16_t m2[MAXAREA];
            std::memcpy(g2, g, static_cast<size_t>(area));
            std::memcpy(m2, m, sizeof(uint16_t) * static_cast<size_t>(area));
            if (assign(g2, m2, best, __builtin_ctz(left))) search(g2, m2);
        }
    }
};

struct solver {
    int cr, area;
    unsigned full;  // bits 1 .. cr
    const solo_blocks *blocks;
    const solo_blocks *given_cages;  // as the caller gave them
    solo_blocks *cages;              // private copy that shrinks, or null
    solo_blocks *extra;              // house-sum regions, or null
    const int *sums;
    bool x;
    unsigned char *grid;
    // cand[cell]: bit n while digit n is still possible there.
    uint16_t cand[MAXAREA];
    // Digits placed per row, column, block and diagonal, as bits.
    uint16_t row_done[MAXCR], col_done[MAXCR], blk_done[MAXAREA], diag_done[2];
    int diag[2][MAXCR];  // the cells of the main and the other diagonal
    std::vector<int> cage_sum, extra_sum;
    std::vector<int> nb_at, nb;  // neighbour lists for forcing chains, made when needed
    // Cells placed so far, and the count when house sums last split and
    // placed nothing (-1: not yet).
    int placed = 0, sums_settled_at = -1;
    // What house_sums finds in each house (rows, columns, blocks): the
    // cells of the cages sticking out, and the sum they must make.  It
    // depends only on the house's filled cells and on the cages meeting it,
    // so an entry is worked out again only once a cell of the house has
    // been placed or a cage with a cell in it has changed (sums_dirty).
    struct house_part {
        int np, t;
        int cells[MAXCR];
    };
    house_part sum_part[3 * MAXCR];
    uint32_t sums_dirty = 0;
    uint32_t house_bits[MAXAREA];  // the houses of each cell, as bits of sums_dirty
    // The cells of each house: rows 0 .. cr-1, columns, blocks.
    int house_list[3 * MAXCR][MAXCR];
    int house_size[3 * MAXCR];
    // Cages with a cell placed, or changed, since the cage bookkeeping
    // last looked at them.
    uint64_t cages_dirty[2] = {0, 0};

    solver(int cr_, const solo_blocks *b, const solo_blocks *k, bool x_, unsigned char *g,
           const int *s)
        : cr(cr_), area(cr_ * cr_), full(((1u << (cr_ + 1)) - 1) & ~1u), blocks(b),
          given_cages(k), cages(nullptr), extra(nullptr), sums(s), x(x_), grid(g) {
        for (int c = 0; c < area; c++) cand[c] = static_cast<uint16_t>(full);
        for (int i = 0; i < cr; i++) {
            row_done[i] = col_done[i] = 0;
            diag[0][i] = i * (cr + 1);
            diag[1][i] = (i + 1) * (cr - 1);
        }
        for (int i = 0; i < b->nr_blocks; i++) blk_done[i] = 0;
        for (int c = 0; c < area; c++) {
            const int blk = b->whichblock[c];
            house_bits[c] = (1u << (c / cr)) | (1u << (cr + c % cr)) |
                            (blk >= 0 && blk < cr ? 1u << (2 * cr + blk) : 0);
        }
        sums_dirty = (1u << (3 * cr)) - 1;
        for (int i = 0; i < cr; i++) {
            for (int j = 0; j < cr; j++) {
                house_list[i][j] = i * cr + j;
                house_list[cr + i][j] = j * cr + i;
            }
            house_size[i] = house_size[cr + i] = cr;
            const int nb = i < b->max_blocks ? std::min(b->nr_squares[i], MAXCR) : 0;
            house_size[2 * cr + i] = nb;
            std::copy(b->blocks[i], b->blocks[i] + nb, house_list[2 * cr + i]);
        }
        diag_done[0] = diag_done[1] = 0;
        if (k && s) {
            cages = solo_blocks_copy(k);
            cage_sum.assign(static_cast<size_t>(cages->max_blocks), 0);
            for (int c = 0; c < cages->nr_blocks; c++)
                for (int i = 0; i < cages->nr_squares[c]; i++)
                    if (sums[cages->blocks[c][i]]) {
                        cage_sum[c] = sums[cages->blocks[c][i]];
                        break;
                    }
            extra = solo_blocks_new(b->c, b->r, area, cr, std::max(area, 3 * cr));
            extra->nr_blocks = 0;
            extra_sum.assign(static_cast<size_t>(extra->max_blocks), 0);
            for (int c = 0; c < cages->nr_blocks && c < 128; c++)
                cages_dirty[c >> 6] |= uint64_t(1) << (c & 63);
        }
    }
    ~solver() {
        solo_blocks_free(cages);
        solo_blocks_free(extra);
    }
    solver(const solver &) = delete;
    solver &operator=(const solver &) = delete;

    bool killer() const { return cages != nullptr; }
    bool on_main(int cell) const { return cell % (cr + 1) == 0; }
    bool on_other(int cell) const { return cell % (cr - 1) == 0 && cell > 0 && cell < area - 1; }
    bool has(int cell, int n) const { return (cand[cell] >> n) & 1; }
    void drop(int cell, int n) { cand[cell] = static_cast<uint16_t>(cand[cell] & ~(1u << n)); }
    int count(int cell) const { return popcount(cand[cell]); }
    int block_of(int cell) const { return blocks->whichblock[cell]; }

    // Puts n in the cell and takes it out of the cell's row, column, block
    // and diagonals; the cell's cage is left to the cage bookkeeping.
    void place(int cell, int n) {
        const int x0 = cell % cr, y0 = cell / cr;
        const uint16_t bit = static_cast<uint16_t>(1u << n), keep = static_cast<uint16_t>(~bit);
        grid[cell] = static_cast<unsigned char>(n);
        for (int i = 0; i < cr; i++) {
            cand[y0 * cr + i] &= keep;
            cand[i * cr + x0] &= keep;
        }
        const int b = block_of(cell);
        for (int i = 0; i < blocks->nr_squares[b]; i++) cand[blocks->blocks[b][i]] &= keep;
        if (x) {
            for (int k = 0; k < 2; k++) {
                if (k == 0 ? !on_main(cell) : !on_other(cell)) continue;
                for (int i = 0; i < cr; i++) cand[diag[k][i]] &= keep;
                diag_done[k] |= bit;
            }
        }
        cand[cell] = bit;
        placed++;
        sums_dirty |= house_bits[cell];
        if (cages) mark_cage(cages->whichblock[cell]);
        row_done[y0] |= bit;
        col_done[x0] |= bit;
        blk_done[b] |= bit;
    }

    void mark_cage(int k) {
        if (k >= 0 && k < 128) cages_dirty[k >> 6] |= uint64_t(1) << (k & 63);
    }
    // Cage k is about to change: the house sums of its houses go stale.
    void cage_changed(int k) {
        for (int i = 0; i < cages->nr_squares[k]; i++) sums_dirty |= house_bits[cages->blocks[k][i]];
    }

    // Of the n cells, those with digit d as a candidate: none gives
    // IMPOSSIBLE; exactly one, in an empty cell, is placed (1); else 0.
    int single_digit(const int *cells, int n, int d) {
        int found = -1;
        for (int i = 0; i < n; i++)
            if (has(cells[i], d)) {
                if (found >= 0) return 0;
                found = cells[i];
            }
        if (found < 0) return IMPOSSIBLE;
        if (grid[found]) return 0;
        place(found, d);
        return 1;
    }

    // Of the n cells, the first digit (ascending) not in `done` that has no
    // candidate place gives IMPOSSIBLE, or that has one, in an empty cell,
    // is placed there (1); 0 when every open digit has two places or more.
    int first_single(const int *cells, int n, unsigned done) {
        unsigned once = 0, twice = 0;
        for (int i = 0; i < n; i++) {
            twice |= once & cand[cells[i]];
            once |= cand[cells[i]];
        }
        unsigned open = full & ~done & (~once | ~twice);
        while (open) {
            const int d = __builtin_ctz(open);
            open &= open - 1;
            const unsigned bit = 1u << d;
            if (!(once & bit)) return IMPOSSIBLE;
            int found = -1;
            for (int i = 0; i < n && found < 0; i++)
                if (cand[cells[i]] & bit) found = cells[i];
            if (grid[found]) continue;
            place(found, d);
            return 1;
        }
        return 0;
    }

    // ---- Level 0: block singles ----
    int block_singles() {
        for (int b = 0; b < blocks->nr_blocks; b++)
            if (int r = first_single(blocks->blocks[b], blocks->nr_squares[b], blk_done[b]))
                return r;
        return 0;
    }

    // ---- Killer level 0: the filled cells leave their cages; a cage of
    // one cell left gets its sum.  1 when anything was placed.  Only cages
    // that had a cell placed, or changed, since the last call can hold a
    // filled cell or be down to one cell, so only those are looked at, in
    // the same ascending order. ----
    int cage_bookkeeping() {
        const uint64_t todo[2] = {cages_dirty[0], cages_dirty[1]};
        cages_dirty[0] = cages_dirty[1] = 0;
        auto each = [&](auto &&f) {
            for (int w = 0; w < 2; w++)
                for (uint64_t m = todo[w]; m; m &= m - 1) {
                    const int k = w * 64 + __builtin_ctzll(m);
                    if (k >= cages->nr_blocks) return 0;
                    if (int r = f(k)) return r;
                }
            return 0;
        };
        if (each([&](int k) -> int {
                int *cells = cages->blocks[k];
                for (int i = cages->nr_squares[k] - 1; i >= 0; i--) {
                    const int cell = cells[i], d = grid[cell];
                    if (!d) continue;
                    cage_changed(k);
                    for (int j = i; j + 1 < cages->nr_squares[k]; j++) cells[j] = cells[j + 1];
                    cages->nr_squares[k]--;
                    cages->whichblock[cell] = -1;
                    if (d > cage_sum[k]) return IMPOSSIBLE;
                    cage_sum[k] -= d;
                    for (int j = 0; j < cages->nr_squares[k]; j++) drop(cells[j], d);
                }
                return 0;
            }))
            return IMPOSSIBLE;
        bool placed_any = false;
        if (each([&](int k) -> int {
                if (cages->nr_squares[k] != 1) return 0;
                const int cell = cages->blocks[k][0], s = cage_sum[k];
                if (s < 1 || s > cr || !has(cell, s)) return IMPOSSIBLE;
                place(cell, s);
                placed_any = true;
                return 0;
            }))
            return IMPOSSIBLE;
        return placed_any ? 1 : 0;
    }

    // Moves the cells p out of cage k into a new cage with sum t.
    void split_cage(int k, const int *p, int np, int t) {
        if (cages->nr_blocks >= cages->max_blocks) return;
        cage_changed(k);
        mark_cage(k);
        const int nk = cages->nr_blocks++;
        mark_cage(nk);
        cages->nr_squares[nk] = 0;
        for (int i = 0; i < np; i++) {
            cages->blocks[nk][cages->nr_squares[nk]++] = p[i];
            cages->whichblock[p[i]] = nk;
        }
        int *cells = cages->blocks[k];
        int kept = 0;
        for (int i = 0; i < cages->nr_squares[k]; i++)
            if (std::find(p, p + np, cells[i]) == p + np) cells[kept++] = cells[i];
        cages->nr_squares[k] = kept;
        cage_sum[nk] = t;
        cage_sum[k] -= t;
    }

    // The cells of house h that belong to cages sticking out of its empty
    // cells, cage by cage in ascending order, and the sum they must make.
    void house_part_of(int h, house_part *out) {
        int *part = out->cells;
        // The house's empty cells not yet given to a cage, and the cages
        // meeting them, as bits of cell and cage numbers (there are never
        // more cages than cells).
        uint64_t open_cells[2] = {0, 0}, meeting[2] = {0, 0};
        const int *cells = house_list[h], n = house_size[h];
        int s = 0, unclassified = 0;
        for (int i = 0; i < n; i++) {
            const int c = cells[i];
            if (grid[c]) {
                s += grid[c];
                continue;
            }
            const int k = cages->whichblock[c];
            open_cells[c >> 6] |= uint64_t(1) << (c & 63);
            unclassified++;
            if (k >= 0) meeting[k >> 6] |= uint64_t(1) << (k & 63);
        }
        int np = 0;
        for (int w = 0; w < 2 && unclassified > 0; w++) {
            for (uint64_t m = meeting[w]; m && unclassified > 0; m &= m - 1) {
                const int k = w * 64 + __builtin_ctzll(m);
                bool all = true;
                const int before = np;
                for (int i = 0; i < cages->nr_squares[k]; i++) {
                    const int c = cages->blocks[k][i];
                    const uint64_t bit = uint64_t(1) << (c & 63);
                    if (open_cells[c >> 6] & bit) {
                        part[np++] = c;
                        open_cells[c >> 6] &= ~bit;
                    } else {
                        all = false;
                    }
                }
                unclassified -= np - before;
                if (all) {
                    np = before;
                    s += cage_sum[k];
                }
            }
        }
        out->np = np;
        out->t = cr * (cr + 1) / 2 - s;
    }

    // ---- Killer level 3: a house holds 1 + ... + cr; what the cages
    // wholly inside its empty cells do not account for, the cells of the
    // cages that stick out must add up to.  1 when a cell was placed. ----
    int house_sums() {
        // What it finds depends only on the filled cells and the cages (a
        // lone cell's candidates matter only when it is placed), so with no
        // cell placed since a call that changed nothing, it would find the
        // same again: the extra regions of that call stand.
        if (sums_settled_at == placed) return 0;
        extra->nr_blocks = 0;
        bool placed_any = false, split = false;
        for (int h = 0; h < 3 * cr; h++) {
            if (sums_dirty & (1u << h)) {
                sums_dirty &= ~(1u << h);
                house_part_of(h, &sum_part[h]);
            }
            const int np = sum_part[h].np, t = sum_part[h].t;
            const int *part = sum_part[h].cells;
            if (np == 0 || np == cr) continue;
            if (t < 1) return IMPOSSIBLE;
            if (np == 1) {
                const int c = part[0];
                if (t > cr || !has(c, t)) return IMPOSSIBLE;
                place(c, t);
                placed_any = true;
                split_cage(cages->whichblock[c], part, 1, t);
                continue;
            }
            const int k0 = cages->whichblock[part[0]];
            bool one_cage = true;
            for (int i = 0; i < np; i++) one_cage = one_cage && cages->whichblock[part[i]] == k0;
            if (one_cage) {
                split_cage(k0, part, np, t);
                split = true;
            } else if (extra->nr_blocks < extra->max_blocks) {
                const int e = extra->nr_blocks++;
                extra->nr_squares[e] = np;
                std::copy(part, part + np, extra->blocks[e]);
                extra_sum[e] = t;
            }
        }
        if (!placed_any && !split) sums_settled_at = placed;
        return placed_any ? 1 : 0;
    }

    int lowest(int cell) const { return cand[cell] ? __builtin_ctz(cand[cell]) : 0; }
    int highest(int cell) const { return cand[cell] ? 31 - __builtin_clz(cand[cell]) : 0; }

    // ---- Killer level 1: a digit is out when even the other cells'
    // smallest (largest) candidates overshoot (cannot reach) the sum. ----
    bool cage_bounds(const solo_blocks *reg, int k, int t) {
        const int n = reg->nr_squares[k];
        const int *cells = reg->blocks[k];
        if (t == 0 || n == 0) return false;
        bool changed = false;
        int lo_all = 0, hi_all = 0;
        for (int j = 0; j < n; j++) lo_all += lowest(cells[j]), hi_all += highest(cells[j]);
        for (int i = 0; i < n; i++) {
            const int c = cells[i], lo = lo_all - lowest(c), hi = hi_all - highest(c);
            // Out: d < t - hi, and d > t - lo.
            const int below = std::max(0, std::min(t - hi, 10)), above = t - lo;
            unsigned out = (1u << below) - 1;
            if (above < 10) out |= ~((2u << std::max(above, 0)) - 1);
            out &= full;
            if (!(cand[c] & out)) continue;
            lo_all -= lowest(c);
            hi_all -= highest(c);
            cand[c] = static_cast<uint16_t>(cand[c] & ~out);
            lo_all += lowest(c);
            hi_all += highest(c);
            changed = true;
        }
        return changed;
    }

    bool share_house(const solo_blocks *reg, int k) const {
        const int *cells = reg->blocks[k], n = reg->nr_squares[k];
        bool row = true, col = true, blk = true;
        for (int i = 1; i < n; i++) {
            row = row && cells[i] / cr == cells[0] / cr;
            col = col && cells[i] % cr == cells[0] % cr;
            blk = blk && block_of(cells[i]) == block_of(cells[0]);
        }
        return row || col || blk;
    }

    // ---- Killer level 2: only digits of some set with the right sum
    // that every cell can still take part in remain. ----
    int cage_combos(const solo_blocks *reg, int k, int t, bool is_cage) {
        const int n = reg->nr_squares[k];
        if (t == 0) return 0;
        if (n == 0) return is_cage ? IMPOSSIBLE : 0;
        if (n < 2 || n > 4) return 0;
        if (!is_cage && !share_house(reg, k)) return 0;
        if (t < combo_min[n] || t > combo_max[n]) return IMPOSSIBLE;
        // Digits past cr are never ruled out by a cell.
        const unsigned above = 0x3fe & ~full;
        unsigned masks[4];
        for (int i = 0; i < n; i++) masks[i] = cand[reg->blocks[k][i]] | above;
        unsigned all = 0;
        for (unsigned set : combos().sets[n - 2][t]) {
            bool possible = true;
            for (int i = 0; i < n && possible; i++) possible = (masks[i] & set) != 0;
            if (possible) all |= set;
        }
        if (!all) return IMPOSSIBLE;
        bool changed = false;
        for (int i = 0; i < n; i++) {
            const int c = reg->blocks[k][i];
            if (cand[c] & ~all) {
                cand[c] = static_cast<uint16_t>(cand[c] & all);
                changed = true;
            }
        }
        return changed ? 1 : 0;
    }

    // ---- Level 1: row, column and diagonal singles, then cells with one
    // candidate. ----
    int line_singles() {
        int line[MAXCR];
        for (int kind = 0; kind < 2; kind++)
            for (int a = 0; a < cr; a++) {
                for (int i = 0; i < cr; i++) line[i] = kind == 0 ? a * cr + i : i * cr + a;
                if (int r = first_single(line, cr, kind == 0 ? row_done[a] : col_done[a])) return r;
            }
        if (x)
            for (int k = 0; k < 2; k++)
                if (int r = first_single(diag[k], cr, diag_done[k])) return r;
        for (int x0 = 0; x0 < cr; x0++)
            for (int y0 = 0; y0 < cr; y0++) {
                const int cell = y0 * cr + x0;
                if (grid[cell]) continue;
                if (!cand[cell]) return IMPOSSIBLE;
                if (popcount(cand[cell]) == 1) {
                    place(cell, __builtin_ctz(cand[cell]));
                    return 1;
                }
            }
        return 0;
    }

    // ---- Level 2: a digit confined to where a line meets a block leaves
    // the rest of the block, and the other way round. ----
    int intersections() {
        int line[MAXCR];
        // Lines: rows, columns, then the diagonals in X mode.
        const int nlines = 2 * cr + (x ? 2 : 0);
        for (int l = 0; l < nlines; l++) {
            unsigned done;
            if (l < cr) {
                for (int i = 0; i < cr; i++) line[i] = l * cr + i;
                done = row_done[l];
            } else if (l < 2 * cr) {
                for (int i = 0; i < cr; i++) line[i] = i * cr + (l - cr);
                done = col_done[l - cr];
            } else {
                std::copy(diag[l - 2 * cr], diag[l - 2 * cr] + cr, line);
                done = diag_done[l - 2 * cr];
            }
            // A line and a block that do not meet decide nothing: every
            // digit still open has two places or more in each.
            int line_block[MAXCR];
            uint64_t meets = 0;
            for (int i = 0; i < cr; i++) {
                line_block[i] = block_of(line[i]);
                if (line_block[i] >= 0 && line_block[i] < 64) meets |= uint64_t(1) << line_block[i];
            }
            for (int b = 0; b < blocks->nr_blocks; b++) {
                if (b < 64 && !(meets & (uint64_t(1) << b))) continue;
                unsigned line_out = 0, block_out = 0;
                bool meet = false;
                for (int i = 0; i < cr; i++) {
                    if (line_block[i] == b)
                        meet = true;
                    else
                        line_out |= cand[line[i]];
                }
                if (!meet) continue;
                const int *blk = blocks->blocks[b], nb = blocks->nr_squares[b];
                for (int i = 0; i < nb; i++)
                    if (!in_line(blk[i], l)) block_out |= cand[blk[i]];
                // Digits open in both whose places in one all lie in the
                // other, and that the other still has elsewhere.
                unsigned open = full & ~done & ~blk_done[b];
                open &= (~line_out & block_out) | (~block_out & line_out);
                if (!open) continue;
                const int n = __builtin_ctz(open);
                const unsigned bit = 1u << n;
                if (!(line_out & bit)) {
                    for (int i = 0; i < nb; i++)
                        if (!in_line(blk[i], l)) drop(blk[i], n);
                } else {
                    for (int i = 0; i < cr; i++)
                        if (block_of(line[i]) != b) drop(line[i], n);
                }
                return 1;
            }
        }
        return 0;
    }

    // Whether cell c lies on line l (rows, columns, diagonals).
    bool in_line(int c, int l) const {
        if (l < cr) return c / cr == l;
        if (l < 2 * cr) return c % cr == l - cr;
        return l == 2 * cr ? on_main(c) : on_other(c);
    }

    // The set rule on a cr x cr matrix whose row i has candidate bits
    // bits[i] (bit j for column j); clear(i, j) removes an entry.
    template <typename Clear> int set_rule(const unsigned *bits, Clear clear) {
        int rows[MAXCR], cols[MAXCR];
        bool col_used[MAXCR] = {};
        bool aside[MAXCR] = {};
        for (int i = 0; i < cr; i++) {
            const int k = popcount(bits[i]);
            if (k == 0) return IMPOSSIBLE;
            if (k == 1) {
                aside[i] = true;
                col_used[__builtin_ctz(bits[i])] = true;
            }
        }
        int m = 0, nc = 0;
        for (int i = 0; i < cr; i++)
            if (!aside[i]) rows[m++] = i;
        for (int j = 0; j < cr; j++)
            if (!col_used[j]) cols[nc++] = j;
        if (nc < m) m = nc;
        unsigned mbits[MAXCR];
        for (int i = 0; i < m; i++) {
            mbits[i] = 0;
            for (int j = 0; j < m; j++)
                if (bits[rows[i]] & (1u << cols[j])) mbits[i] |= 1u << (m - 1 - j);
        }
        unsigned which, keep;
        const int r = set_rule_search(mbits, m, &which, &keep);
        if (r != 1) return r;
        for (int i = 0; i < m; i++) {
            if (!(which & (1u << i))) continue;
            for (int j = 0; j < m; j++) {
                const unsigned b = 1u << (m - 1 - j);
                if ((mbits[i] & b) && !(keep & b)) clear(rows[i], cols[j]);
            }
        }
        return 1;
    }

    // ---- Level 3: the set rule on every house. ----
    int house_sets() {
        int cells[MAXAREA];
        unsigned bits[MAXCR];
        const int nhouses = 3 * cr + (x ? 2 : 0);
        for (int t = 0; t < nhouses; t++) {
            // Blocks, rows, columns, diagonals.
            if (t < cr)
                std::copy(house_list[2 * cr + t], house_list[2 * cr + t] + house_size[2 * cr + t], cells);
            else if (t < 3 * cr)
                std::copy(house_list[t - cr], house_list[t - cr] + cr, cells);
            else
                std::copy(diag[t - 3 * cr], diag[t - 3 * cr] + cr, cells);
            for (int i = 0; i < cr; i++) bits[i] = cand[cells[i]] >> 1;
            const int r = set_rule(bits, [&](int i, int j) { drop(cells[i], j + 1); });
            if (r) return r;
        }
        return 0;
    }

    // ---- Level 4a: the set rule on the rows and columns of one digit. ----
    int positional_sets() {
        unsigned bits[MAXCR];
        for (int n = 1; n <= cr; n++) {
            for (int y0 = 0; y0 < cr; y0++) {
                bits[y0] = 0;
                for (int x0 = 0; x0 < cr; x0++)
                    if (has(y0 * cr + x0, n)) bits[y0] |= 1u << x0;
            }
            const int r = set_rule(bits, [&](int i, int j) { drop(i * cr + j, n); });
            if (r) return r;
        }
        return 0;
    }

    bool sees(int a, int b) const {
        if (a / cr == b / cr || a % cr == b % cr || block_of(a) == block_of(b)) return true;
        if (x && ((on_main(a) && on_main(b)) || (on_other(a) && on_other(b)))) return true;
        return false;
    }

    // For each cell: its column top to bottom, its row left to right, its
    // block in list order, and the diagonals through it in X mode.
    void make_neighbours() {
        nb_at.assign(static_cast<size_t>(area) + 1, 0);
        nb.clear();
        for (int cell = 0; cell < area; cell++) {
            nb_at[cell] = static_cast<int>(nb.size());
            const int x0 = cell % cr, y0 = cell / cr;
            for (int i = 0; i < cr; i++) nb.push_back(i * cr + x0);
            for (int i = 0; i < cr; i++) nb.push_back(y0 * cr + i);
            const int b = block_of(cell);
            nb.insert(nb.end(), blocks->blocks[b], blocks->blocks[b] + blocks->nr_squares[b]);
            if (x) {
                if (on_main(cell)) nb.insert(nb.end(), diag[0], diag[0] + cr);
                if (on_other(cell)) nb.insert(nb.end(), diag[1], diag[1] + cr);
            }
        }
        nb_at[area] = static_cast<int>(nb.size());
    }

    // ---- Level 4b: forcing chains from a cell with two candidates. ----
    int forcing() {
        if (nb_at.empty()) make_neighbours();
        int supposed[MAXAREA], queue[MAXAREA];
        for (int start = 0; start < area; start++) {
            if (count(start) != 2) continue;
            const int a = __builtin_ctz(cand[start]), b = 31 - __builtin_clz(cand[start]);
            for (int which = 0; which < 2; which++) {
                const int t = which == 0 ? a : b, other = which == 0 ? b : a;
                std::fill(supposed, supposed + area, 0);
                int head = 0, tail = 0;
                queue[tail++] = start;
                supposed[start] = other;
                while (head < tail) {
                    const int q = queue[head++], s = supposed[q];
                    for (int k = nb_at[q]; k < nb_at[q + 1]; k++) {
                        const int c = nb[k];
                        if (supposed[c] || c == q || !has(c, s)) continue;
                        if (count(c) == 2) {
                            supposed[c] = __builtin_ctz(cand[c] & ~(1u << s));
                            queue[tail++] = c;
                        }
                        if (s == t && sees(c, start)) {
                            drop(c, t);
                            return 1;
                        }
                    }
                }
            }
        }
        return 0;
    }

    // ---- Level 5: try each candidate of the tightest cell. ----
    //
    // Each try is a whole solver run, and all the caller learns from it is
    // whether that digit leads to no solution, to one (and which), or to
    // more; the outcome is 5 for exactly one solution over all tries, 6
    // for more, 7 for none.  Without cages every deduction keeps every
    // solution and every full grid reached is one, so the solutions of the
    // grid as it stands are counted directly instead, which gives the same
    // outcome and grid without searching the whole tree deduction by
    // deduction.  With cages a run may end in a full grid whose cage
    // repeats a digit, so the tries are made as they stand.
    int recurse(solo_difficulty *d) {
        int best = -1, fewest = cr + 1;
        for (int c = 0; c < area; c++) {
            if (grid[c]) continue;
            const int k = count(c);
            if (k < fewest) fewest = k, best = c;
        }
        if (best < 0) return -1;
        if (!killer()) {
            completion_counter counter(cr, blocks, x);
            unsigned char g[MAXAREA];
            uint16_t m[MAXAREA];
            std::memcpy(g, grid, static_cast<size_t>(area));
            std::memcpy(m, cand, sizeof(uint16_t) * static_cast<size_t>(area));
            counter.search(g, m);
            if (counter.found == 1) {
                std::memcpy(grid, counter.solution, static_cast<size_t>(area));
                return SOLO_DIFF_UNREASONABLE;
            }
            return counter.found == 0 ? SOLO_DIFF_IMPOSSIBLE : SOLO_DIFF_AMBIGUOUS;
        }
        // Every try starts from the grid as it is now, not from a solution
        // an earlier try left.
        unsigned char base[MAXAREA], trial[MAXAREA];
        std::memcpy(base, grid, static_cast<size_t>(area));
        int outcome = SOLO_DIFF_IMPOSSIBLE, solutions = 0;
        for (int n = 1; n <= cr; n++) {
            if (!has(best, n)) continue;
            std::memcpy(trial, base, static_cast<size_t>(area));
            trial[best] = static_cast<unsigned char>(n);
            solo_solver(cr, blocks, given_cages, x, trial, sums, d);
            const int r = d->level;
            if (r == SOLO_DIFF_IMPOSSIBLE) continue;
            if (r == SOLO_DIFF_AMBIGUOUS || solutions > 0) {
                outcome = SOLO_DIFF_AMBIGUOUS;
                break;
            }
            std::memcpy(grid, trial, static_cast<size_t>(area));
            outcome = SOLO_DIFF_UNREASONABLE;
            solutions = 1;
        }
        return outcome;
    }

    // The main loop; the result goes to d.
    void run(solo_difficulty *d) {
        int level = 0, klevel = 0;
        auto finish = [&](int lv) {
            d->level = lv;
            d->killer_level = klevel;
        };
        for (int x0 = 0; x0 < cr; x0++)
            for (int y0 = 0; y0 < cr; y0++) {
                const int cell = y0 * cr + x0, n = grid[cell];
                if (!n) continue;
                if (n > cr || !has(cell, n)) {
                    d->level = SOLO_DIFF_IMPOSSIBLE;
                    d->killer_level = 0;
                    return;
                }
                place(cell, n);
            }

        for (;;) {
            int r = block_singles();
            if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
            if (r) continue;

            if (killer()) {
                r = cage_bookkeeping();
                if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
                if (r) continue;
                if (d->max_killer_level >= SOLO_KDIFF_HOUSE_SUMS) {
                    r = house_sums();
                    if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
                    if (r) {
                        klevel = std::max(klevel, int(SOLO_KDIFF_HOUSE_SUMS));
                        continue;
                    }
                }
                if (d->max_killer_level >= SOLO_KDIFF_BOUNDS) {
                    bool changed = false;
                    for (int k = 0; k < cages->nr_blocks; k++)
                        changed |= cage_bounds(cages, k, cage_sum[k]);
                    for (int k = 0; k < extra->nr_blocks; k++)
                        changed |= cage_bounds(extra, k, extra_sum[k]);
                    if (changed) {
                        klevel = std::max(klevel, int(SOLO_KDIFF_BOUNDS));
                        continue;
                    }
                }
                if (d->max_killer_level >= SOLO_KDIFF_COMBOS) {
                    bool changed = false;
                    for (int k = 0; k < cages->nr_blocks; k++) {
                        r = cage_combos(cages, k, cage_sum[k], true);
                        if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
                        changed |= r > 0;
                    }
                    for (int k = 0; k < extra->nr_blocks; k++) {
                        r = cage_combos(extra, k, extra_sum[k], false);
                        if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
                        changed |= r > 0;
                    }
                    if (changed) {
                        klevel = std::max(klevel, int(SOLO_KDIFF_COMBOS));
                        continue;
                    }
                }
            }

            if (d->max_level < SOLO_DIFF_BASIC) break;
            r = line_singles();
            if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
            if (r) {
                level = std::max(level, int(SOLO_DIFF_BASIC));
                continue;
            }

            if (d->max_level < SOLO_DIFF_INTERMEDIATE) break;
            if (intersections()) {
                level = std::max(level, int(SOLO_DIFF_INTERMEDIATE));
                continue;
            }

            if (d->max_level < SOLO_DIFF_ADVANCED) break;
            r = house_sets();
            if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
            if (r) {
                level = std::max(level, int(SOLO_DIFF_ADVANCED));
                continue;
            }

            if (d->max_level < SOLO_DIFF_EXTREME) break;
            r = positional_sets();
            if (r == IMPOSSIBLE) return finish(SOLO_DIFF_IMPOSSIBLE);
            if (r || forcing()) {
                level = std::max(level, int(SOLO_DIFF_EXTREME));
                continue;
            }

            if (d->max_level < SOLO_DIFF_UNREASONABLE) break;
            r = recurse(d);
            if (r >= 0) return finish(r);
            break;
        }

        for (int c = 0; c < area; c++)
            if (!grid[c]) return finish(SOLO_DIFF_IMPOSSIBLE);
        finish(level);
    }
};

}  // namespace

void solo_solver(int cr, const solo_blocks *blocks, const solo_blocks *cages, bool x,
                 unsigned char *grid, const int *sums, solo_difficulty *d) {
    if (!cages || !sums) cages = nullptr, sums = nullptr;
    if (cr < 1 || cr > MAXCR) {
        d->level = SOLO_DIFF_IMPOSSIBLE;
        d->killer_level = 0;
        return;
    }
    solver s(cr, blocks, cages, x, grid, sums);
    s.run(d);
}

char *solo_solution_text(const unsigned char *grid, int n) {
    std::string out = "S";
    for (int i = 0; i < n; i++) {
        if (i) out += ',';
        out += std::to_string(static_cast<int>(grid[i]));
    }
    return dup_string(out.c_str());
}

namespace {

// Whether the solution text `aux` fills `givens` (a grid of the game s0)
// into a grid that keeps every rule.  A text from a saved game is not to be
// believed on its word.
bool aux_solves(const solo_state *s0, const unsigned char *givens, const char *aux) {
    const int cr = s0->cr, area = cr * cr;
    if (aux[0] != 'S') return false;
    std::vector<unsigned char> grid(static_cast<size_t>(area));
    const char *p = aux + 1;
    for (int i = 0; i < area; i++) {
        while (std::isspace(static_cast<unsigned char>(*p))) p++;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        int v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && v <= cr) v = v * 10 + (*p++ - '0');
        if (v < 1 || v > cr || std::isdigit(static_cast<unsigned char>(*p))) return false;
        if (givens[i] && givens[i] != v) return false;
        grid[i] = static_cast<unsigned char>(v);
        if (*p == ',') p++;
    }
    solo_state check = *s0;
    check.grid = grid.data();
    solo_check_complete(&check);
    return check.completed;
}

}  // namespace

char *solo_solve_move(const puzzle_state *ps0, const puzzle_state *ps, const char *aux,
                      const char **error) {
    const solo_state *s0 = solo_S(ps0), *s = solo_S(ps);
    const int cr = s0->cr, area = cr * cr;
    if (s0->manual && !s->entry_done) {
        *error = "Cannot solve while still in manual entry mode";
        return nullptr;
    }
    std::vector<unsigned char> grid(s0->grid, s0->grid + area);
    if (s0->manual && s->cr == cr)
        for (int i = 0; i < area; i++) grid[i] = s->immutable[i] ? s->grid[i] : 0;
    if (aux && aux_solves(s0, grid.data(), aux)) return dup_string(aux);

    solo_difficulty d = {SOLO_DIFF_UNREASONABLE, SOLO_KDIFF_HOUSE_SUMS, 0, 0};
    solo_solver(cr, s0->blocks, s0->cages, s0->x, grid.data(), s0->sums, &d);
    if (d.level == SOLO_DIFF_IMPOSSIBLE) {
        *error = "No solution exists for this puzzle";
        return nullptr;
    }
    if (d.level == SOLO_DIFF_AMBIGUOUS) {
        *error = "Multiple solutions exist for this puzzle";
        return nullptr;
    }
    return solo_solution_text(grid.data(), area);
}
