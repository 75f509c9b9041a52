// Solo's generator: blocks (random regions in jigsaw mode), killer cages, a
// random solution, then clues taken away symmetrically while the solver
// still manages within the difficulty asked for.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/regions.h"
#include "lib/uf.h"
#include "puzzles/solo/solo.h"

int solo_symmetry_orbit(int c, int r, int x, int y, int symmetry, int *out) {
    const int n = c * r - 1;
    int k = 0;
    auto add = [&](int ax, int ay) {
        out[2 * k] = ax;
        out[2 * k + 1] = ay;
        k++;
    };
    add(x, y);
    switch (symmetry) {
    case 1: add(n - x, n - y); break;
    case 2:
        add(n - y, x);
        add(y, n - x);
        add(n - x, n - y);
        break;
    case 3: add(n - x, y); break;
    case 4: add(y, x); break;
    case 5:
        add(n - x, y);
        add(x, n - y);
        add(n - x, n - y);
        break;
    case 6:
        add(y, x);
        add(n - x, n - y);
        add(n - y, n - x);
        break;
    case 7:
        add(n - x, y);
        add(x, n - y);
        add(n - x, n - y);
        add(y, x);
        add(y, n - x);
        add(n - y, x);
        add(n - y, n - x);
        break;
    default: break;
    }
    return k;
}

void solo_cage_sums(const solo_blocks *cages, const unsigned char *solution, int *sums) {
    for (int i = 0; i < cages->area; i++) sums[i] = 0;
    for (int k = 0; k < cages->nr_blocks; k++) {
        if (cages->nr_squares[k] == 0) continue;
        int total = 0, first = cages->blocks[k][0];
        for (int i = 0; i < cages->nr_squares[k]; i++) {
            total += solution[cages->blocks[k][i]];
            first = std::min(first, cages->blocks[k][i]);
        }
        sums[first] = total;
    }
}

namespace {

struct fill_entry {
    int x, y;
    unsigned key;
    int block, cage;  // of the entry's cell; cage -1 outside killer mode
    bool main_diag, other_diag;
};

// The search that fills a whole solution grid.
struct solo_filler {
    int cr;
    const solo_blocks *blocks;
    const solo_blocks *cages;  // or null
    bool x;
    unsigned char *grid;
    unsigned full;  // bits 1 .. cr
    std::vector<unsigned> row, col, blk, cage;
    unsigned diag[2] = {0, 0};
    std::vector<fill_entry> entries;
    int nentries;
    rng *r;

    fill_entry entry_for(int x0, int y0) const {
        const int cell = y0 * cr + x0;
        fill_entry e;
        e.x = x0;
        e.y = y0;
        e.key = 0;
        e.block = blocks->whichblock[cell];
        e.cage = cages ? cages->whichblock[cell] : -1;
        e.main_diag = x && x0 == y0;
        e.other_diag = x && x0 + y0 == cr - 1;
        return e;
    }

    void set(const fill_entry &e, int n, bool on) {
        const unsigned bit = 1u << n;
        auto flip = [&](unsigned &m) { m = on ? m | bit : m & ~bit; };
        flip(row[e.y]);
        flip(col[e.x]);
        flip(blk[e.block]);
        if (e.cage >= 0) flip(cage[e.cage]);
        if (e.main_diag) flip(diag[0]);
        if (e.other_diag) flip(diag[1]);
        grid[e.y * cr + e.x] = static_cast<unsigned char>(on ? n : 0);
    }

    // The digits still open to the entry, as bits 1 .. cr.
    unsigned open(const fill_entry &e) const {
        unsigned m = row[e.y] | col[e.x] | blk[e.block];
        if (e.cage >= 0) m |= cage[e.cage];
        if (e.main_diag) m |= diag[0];
        if (e.other_diag) m |= diag[1];
        return full & ~m;
    }

    // The search itself: the entry with the fewest digits open goes
    // next, the smaller key among equals, the earlier in the list among
    // equal keys.
    bool fill(int *budget) {
        if (nentries == 0) return true;
        if (*budget <= 0) return false;
        (*budget)--;
        int best = -1, fewest = cr + 1;
        for (int i = 0; i < nentries; i++) {
            const int k = solo_bit_count(open(entries[i]));
            if (k < fewest || (k == fewest && entries[i].key < entries[best].key)) {
                fewest = k;
                best = i;
            }
        }
        std::swap(entries[best], entries[nentries - 1]);
        const fill_entry e = entries[nentries - 1];
        int digits[9], k = 0;
        const unsigned m = open(e);
        for (int n = 1; n <= cr; n++)
            if (m & (1u << n)) digits[k++] = n;
        shuffle_array(digits, k, sizeof(int), r);
        for (int i = 0; i < k; i++) {
            set(e, digits[i], true);
            nentries--;
            if (fill(budget)) return true;
            nentries++;
            set(e, digits[i], false);
        }
        return false;
    }

    // The same search when no two keys are equal.  Then the list order
    // never decides, and the next entry is simply the least (open count,
    // key).  The entries are ranked by key and the search works on bit sets
    // of ranks: for each digit, the live entries it is open to, and the live
    // entries by open count.  Placing digit n at an entry takes n from the
    // live entries that share a house with it and still have n open; the
    // search undoes its steps in the reverse order, so putting back exactly
    // those entries restores the sets.
    struct ranks {
        uint64_t w[2];
    };
    std::vector<int> rank_cell;  // by rank
    std::vector<ranks> peers;    // by rank: the other ranks sharing a house with it
    ranks open_to[10];           // by digit
    ranks by_count[10];          // by open count
    int nactive;

    // The ranks in a, whose counts are all at least 1, count one less.  W:
    // the words in use, 1 for up to 64 entries.
    template <int W> void count_down(const ranks &a) {
        for (int w = 0; w < W; w++) {
            uint64_t left = a.w[w];
            for (int c = 1; c <= cr && left; c++) {
                const uint64_t m = by_count[c].w[w] & left;
                by_count[c].w[w] ^= m;
                by_count[c - 1].w[w] |= m;
                left ^= m;
            }
        }
    }
    // The ranks in a count one more.
    template <int W> void count_up(const ranks &a) {
        for (int w = 0; w < W; w++) {
            uint64_t left = a.w[w];
            for (int c = cr - 1; c >= 0 && left; c--) {
                const uint64_t m = by_count[c].w[w] & left;
                by_count[c].w[w] ^= m;
                by_count[c + 1].w[w] |= m;
                left ^= m;
            }
        }
    }

    template <int W> bool fill_ranked(int *budget) {
        if (nactive == 0) return true;
        if (*budget <= 0) return false;
        (*budget)--;
        int rank = -1, k = 0;
        for (int c = 0; c <= cr && rank < 0; c++)
            for (int w = 0; w < W; w++)
                if (by_count[c].w[w]) {
                    rank = w * 64 + __builtin_ctzll(by_count[c].w[w]);
                    k = c;
                    break;
                }
        const int word = rank >> 6, cell = rank_cell[rank];
        const uint64_t bit = uint64_t(1) << (rank & 63);
        // Leaves the live sets.
        by_count[k].w[word] &= ~bit;
        int digits[9], nd = 0;
        for (int n = 1; n <= cr; n++)
            if (open_to[n].w[word] & bit) {
                digits[nd++] = n;
                open_to[n].w[word] &= ~bit;
            }
        nactive--;
        shuffle_array(digits, nd, sizeof(int), r);
        const ranks &near = peers[rank];
        for (int i = 0; i < nd; i++) {
            const int n = digits[i];
            ranks hit = {{0, 0}};
            uint64_t dead = 0;
            for (int w = 0; w < W; w++) {
                hit.w[w] = near.w[w] & open_to[n].w[w];
                dead |= hit.w[w] & by_count[1].w[w];
            }
            // No live entry had fewer digits open than this one, so none
            // has none.  When n takes the last digit of one, the next step
            // would pick it (or another such) and give up at once, with no
            // draw: only its step is counted.
            if (dead) {
                if (*budget > 0) (*budget)--;
                continue;
            }
            for (int w = 0; w < W; w++) open_to[n].w[w] &= ~hit.w[w];
            count_down<W>(hit);
            grid[cell] = static_cast<unsigned char>(n);
            if (fill_ranked<W>(budget)) return true;
            grid[cell] = 0;
            for (int w = 0; w < W; w++) open_to[n].w[w] |= hit.w[w];
            count_up<W>(hit);
        }
        // Back, open to the same digits as before.
        by_count[k].w[word] |= bit;
        for (int i = 0; i < nd; i++) open_to[digits[i]].w[word] |= bit;
        nactive++;
        return false;
    }

    // Sets up the ranked search; false when two keys are equal.
    bool rank_entries() {
        std::vector<fill_entry> node(entries.begin(), entries.begin() + nentries);
        std::sort(node.begin(), node.end(),
                  [](const fill_entry &a, const fill_entry &b) { return a.key < b.key; });
        const int n = static_cast<int>(node.size());
        for (int i = 1; i < n; i++)
            if (node[i].key == node[i - 1].key) return false;
        // The ranks in each house, by kind: row, column, block, cage and the
        // two diagonals.
        const int ncages = cages ? cages->nr_blocks : 0;
        std::vector<ranks> in_house(static_cast<size_t>(3 * cr + ncages + 2), ranks{{0, 0}});
        auto houses = [&](const fill_entry &e, int *h) {
            int k = 0;
            h[k++] = e.y;
            h[k++] = cr + e.x;
            h[k++] = 2 * cr + e.block;
            if (e.cage >= 0) h[k++] = 3 * cr + e.cage;
            if (e.main_diag) h[k++] = 3 * cr + ncages;
            if (e.other_diag) h[k++] = 3 * cr + ncages + 1;
            return k;
        };
        int h[6];
        for (int i = 0; i < n; i++) {
            const int k = houses(node[i], h);
            for (int j = 0; j < k; j++) in_house[h[j]].w[i >> 6] |= uint64_t(1) << (i & 63);
        }
        rank_cell.resize(static_cast<size_t>(n));
        peers.assign(static_cast<size_t>(n), ranks{{0, 0}});
        std::memset(open_to, 0, sizeof open_to);
        std::memset(by_count, 0, sizeof by_count);
        for (int i = 0; i < n; i++) {
            const fill_entry &e = node[i];
            rank_cell[i] = e.y * cr + e.x;
            const int k = houses(e, h);
            for (int j = 0; j < k; j++) {
                peers[i].w[0] |= in_house[h[j]].w[0];
                peers[i].w[1] |= in_house[h[j]].w[1];
            }
            const uint64_t bit = uint64_t(1) << (i & 63);
            peers[i].w[i >> 6] &= ~bit;
            // The digits already placed (the first row) block their houses.
            const unsigned m = open(e);
            for (int d = 1; d <= cr; d++)
                if (m & (1u << d)) open_to[d].w[i >> 6] |= bit;
            by_count[solo_bit_count(m)].w[i >> 6] |= bit;
        }
        nactive = n;
        return true;
    }
};

bool fill_solution(int cr, const solo_blocks *blocks, const solo_blocks *cages, bool x,
                   unsigned char *grid, rng *r) {
    solo_filler f;
    f.cr = cr;
    f.blocks = blocks;
    f.cages = cages;
    f.x = x;
    f.grid = grid;
    f.row.assign(static_cast<size_t>(cr), 0);
    f.col.assign(static_cast<size_t>(cr), 0);
    f.blk.assign(static_cast<size_t>(cr), 0);
    f.cage.assign(cages ? static_cast<size_t>(cages->nr_blocks) : 0, 0);
    f.full = ((1u << (cr + 1)) - 1) & ~1u;
    f.r = r;
    std::memset(grid, 0, static_cast<size_t>(cr) * cr);

    std::vector<unsigned char> first(static_cast<size_t>(cr));
    for (int i = 0; i < cr; i++) first[i] = static_cast<unsigned char>(i + 1);
    shuffle_array(first.data(), cr, 1, r);
    for (int i = 0; i < cr; i++) f.set(f.entry_for(i, 0), first[i], true);

    for (int y = 1; y < cr; y++)
        for (int x0 = 0; x0 < cr; x0++) {
            fill_entry e = f.entry_for(x0, y);
            e.key = rng_bits(r, 31);
            f.entries.push_back(e);
        }
    f.nentries = static_cast<int>(f.entries.size());
    int budget = cr * cr * cr * cr;
    if (f.rank_entries())
        return f.nentries <= 64 ? f.fill_ranked<1>(&budget) : f.fill_ranked<2>(&budget);
    return f.fill(&budget);
}

// Cages of one or two cells, then every lone cell merged into a
// neighbour's cage.  The record has room for cages of any size: merging has
// no cap, and a cage that ends up larger than cr cannot be filled, which
// the solution filler finds out.
solo_blocks *lay_out_cages(int c, int r, int max_killer_level, rng *rg) {
    const int cr = c * r, area = cr * cr;
    solo_blocks *k = solo_blocks_new(c, r, area, area, area);
    int *which = k->whichblock;
    int count = 0, singles = 0;
    for (int cell = 0; cell < area; cell++) {
        if (which[cell] >= 0) continue;
        which[cell] = count;
        const unsigned v = rng_bits(rg, 4);
        const int x = cell % cr, y = cell / cr;
        bool alone = cell == area - 1 || v == 0 || (v <= 3 && max_killer_level > 0);
        if (!alone) {
            int partner;
            if (x == cr - 1 || which[cell + 1] >= 0)
                partner = y < cr - 1 ? cell + cr : -1;
            else if (y < cr - 1)
                partner = rng_bits(rg, 1) ? cell + 1 : cell + cr;
            else
                partner = cell + 1;
            if (partner >= 0)
                which[partner] = count;
            else
                alone = true;
        }
        if (alone) singles++;
        count++;
    }
    k->nr_blocks = count;
    solo_blocks_fill(k);

    if (singles > 0 && max_killer_level > 0) {
        int i = 0;
        while (i < k->nr_blocks) {
            if (k->nr_squares[i] != 1) {
                i++;
                continue;
            }
            const int u = k->blocks[i][0], x = u % cr, y = u / cr;
            int nb;
            if (u == area - 1)
                nb = u - 1;
            else if (x < cr - 1)
                nb = y < cr - 1 ? (rng_bits(rg, 1) ? u + cr : u + 1) : u + 1;
            else
                nb = u + cr;
            const int j = which[nb];
            const int lo = std::min(i, j), hi = std::max(i, j);
            for (int t = 0; t < k->nr_squares[hi]; t++) {
                const int cell = k->blocks[hi][t];
                k->blocks[lo][k->nr_squares[lo]++] = cell;
                which[cell] = lo;
            }
            const int last = k->nr_blocks - 1;
            if (hi != last) {
                for (int t = 0; t < k->nr_squares[last]; t++) {
                    k->blocks[hi][t] = k->blocks[last][t];
                    which[k->blocks[last][t]] = hi;
                }
                k->nr_squares[hi] = k->nr_squares[last];
            }
            k->nr_squares[last] = 0;
            k->nr_blocks--;
            if (j > i) i++;
        }
    }
    return k;
}

}  // namespace

char *solo_desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const solo_params *p = solo_P(pp);
    const int cr = p->c * p->r, area = cr * cr;
    const int max_level = p->c == 2 && p->r == 2 ? 0 : p->difficulty;
    const int max_klevel = p->killer_level;

    std::vector<unsigned char> grid(static_cast<size_t>(area)), trial(static_cast<size_t>(area));
    std::vector<unsigned char> solution;
    std::vector<int> sums(static_cast<size_t>(area), 0);
    solo_blocks *blocks = solo_blocks_new(p->c, p->r, area, cr, cr);
    solo_blocks *cages = nullptr;
    char *desc = nullptr;

    for (;;) {
        if (p->r == 1) {
            int *uf = divide_regions(cr, cr, cr, r);
            solo_blocks_from_uf(uf, blocks);
            safe_free(uf);
        } else {
            solo_blocks_regular(blocks);
        }
        solo_blocks_fill(blocks);

        if (p->manual) {
            std::fill(grid.begin(), grid.end(), 0);
            desc = solo_desc_encode(p, grid.data(), blocks, nullptr, nullptr);
            break;
        }

        if (p->killer) {
            solo_blocks_free(cages);
            cages = lay_out_cages(p->c, p->r, max_klevel, r);
        }

        if (!fill_solution(cr, blocks, cages, p->x, grid.data(), r)) continue;

        // The solution text is written only for the game that is kept.
        solution = grid;

        solo_difficulty d;
        d.max_level = max_level;
        d.max_killer_level = max_klevel;
        if (p->killer) {
            solo_cage_sums(cages, grid.data(), sums.data());
            std::fill(grid.begin(), grid.end(), 0);
            solo_solver(cr, blocks, cages, p->x, grid.data(), sums.data(), &d);
            if (d.level == max_level && d.killer_level == max_klevel) {
                std::fill(grid.begin(), grid.end(), 0);
                desc = solo_desc_encode(p, grid.data(), blocks, sums.data(), cages);
                safe_free(*aux);
                *aux = solo_solution_text(solution.data(), area);
                break;
            }
            continue;
        }

        // Each symmetry orbit once, by its first cell.
        std::vector<int> orbit_list;  // x, y pairs
        int orbit[16];
        for (int y = 0; y < cr; y++)
            for (int x = 0; x < cr; x++) {
                const int k = solo_symmetry_orbit(p->c, p->r, x, y, p->symmetry, orbit);
                bool first = true;
                for (int i = 0; i < k; i++)
                    if (orbit[2 * i + 1] * cr + orbit[2 * i] < y * cr + x) first = false;
                if (first) {
                    orbit_list.push_back(x);
                    orbit_list.push_back(y);
                }
            }
        const int norbits = static_cast<int>(orbit_list.size() / 2);
        shuffle_array(orbit_list.data(), norbits, 2 * sizeof(int), r);
        for (int o = 0; o < norbits; o++) {
            const int k = solo_symmetry_orbit(p->c, p->r, orbit_list[2 * o], orbit_list[2 * o + 1],
                                              p->symmetry, orbit);
            trial = grid;
            for (int i = 0; i < k; i++) trial[orbit[2 * i + 1] * cr + orbit[2 * i]] = 0;
            solo_solver(cr, blocks, nullptr, p->x, trial.data(), nullptr, &d);
            if (d.level <= max_level)
                for (int i = 0; i < k; i++) grid[orbit[2 * i + 1] * cr + orbit[2 * i]] = 0;
        }
        trial = grid;
        solo_solver(cr, blocks, nullptr, p->x, trial.data(), nullptr, &d);
        if (d.level == max_level) {
            desc = solo_desc_encode(p, grid.data(), blocks, nullptr, nullptr);
            safe_free(*aux);
            *aux = solo_solution_text(solution.data(), area);
            break;
        }
    }
    solo_blocks_free(blocks);
    solo_blocks_free(cages);
    return desc;
}
