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

struct solver {
    int cr, area;
    const solo_blocks *blocks;
    const solo_blocks *given_cages;  // as the caller gave them
    solo_blocks *cages;              // private copy that shrinks, or null
    solo_blocks *extra;              // house-sum regions, or null
    const int *sums;
    bool x;
    unsigned char *grid;
    std::vector<unsigned char> cube;  // cube[cell * cr + n - 1]: n still possible
    std::vector<unsigned char> row_done, col_done, blk_done, diag_done;
    std::vector<int> cage_sum, extra_sum;
    std::vector<int> diag[2];  // the cells of the main and the other diagonal
    std::vector<int> list, list2;
    std::vector<int> stamp;
    int stamp_now = 0;

    solver(int cr_, const solo_blocks *b, const solo_blocks *k, bool x_, unsigned char *g,
           const int *s)
        : cr(cr_), area(cr_ * cr_), blocks(b), given_cages(k), cages(nullptr), extra(nullptr),
          sums(s), x(x_), grid(g) {
        cube.assign(static_cast<size_t>(area) * cr, 1);
        row_done.assign(static_cast<size_t>(area), 0);
        col_done.assign(static_cast<size_t>(area), 0);
        blk_done.assign(static_cast<size_t>(area), 0);
        diag_done.assign(2 * static_cast<size_t>(cr), 0);
        for (int i = 0; i < cr; i++) {
            diag[0].push_back(i * (cr + 1));
            diag[1].push_back((i + 1) * (cr - 1));
        }
        stamp.assign(static_cast<size_t>(area), 0);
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
    unsigned char &cand(int cell, int n) { return cube[static_cast<size_t>(cell) * cr + n - 1]; }
    int count(int cell) const {
        int k = 0;
        for (int n = 0; n < cr; n++) k += cube[static_cast<size_t>(cell) * cr + n];
        return k;
    }
    int block_of(int cell) const { return blocks->whichblock[cell]; }

    // Cells of house h: rows 0 .. cr-1, columns, blocks.
    void house_cells(int h, std::vector<int> &out) const {
        out.clear();
        if (h < cr) {
            for (int i = 0; i < cr; i++) out.push_back(h * cr + i);
        } else if (h < 2 * cr) {
            for (int i = 0; i < cr; i++) out.push_back(i * cr + (h - cr));
        } else {
            const int b = h - 2 * cr;
            out.assign(blocks->blocks[b], blocks->blocks[b] + blocks->nr_squares[b]);
        }
    }

    int new_stamp() {
        if (++stamp_now == INT_MAX) {
            std::fill(stamp.begin(), stamp.end(), 0);
            stamp_now = 1;
        }
        return stamp_now;
    }

    // Puts n in the cell and takes it out of the cell's row, column, block
    // and diagonals; the cell's cage is left to the cage bookkeeping.
    void place(int cell, int n) {
        const int x0 = cell % cr, y0 = cell / cr;
        grid[cell] = static_cast<unsigned char>(n);
        for (int d = 1; d <= cr; d++)
            if (d != n) cand(cell, d) = 0;
        for (int i = 0; i < cr; i++) {
            if (y0 * cr + i != cell) cand(y0 * cr + i, n) = 0;
            if (i * cr + x0 != cell) cand(i * cr + x0, n) = 0;
        }
        const int b = block_of(cell);
        for (int i = 0; i < blocks->nr_squares[b]; i++)
            if (blocks->blocks[b][i] != cell) cand(blocks->blocks[b][i], n) = 0;
        if (x) {
            for (int k = 0; k < 2; k++) {
                if (k == 0 ? !on_main(cell) : !on_other(cell)) continue;
                for (int c : diag[k])
                    if (c != cell) cand(c, n) = 0;
                diag_done[k * cr + n - 1] = 1;
            }
        }
        row_done[y0 * cr + n - 1] = 1;
        col_done[x0 * cr + n - 1] = 1;
        blk_done[b * cr + n - 1] = 1;
    }

    // Of the candidate positions pos (cell * cr + n - 1): none left gives
    // IMPOSSIBLE; exactly one, in an empty cell, is placed (1); else 0.
    int single(const std::vector<int> &pos) {
        int found = -1, k = 0;
        for (int p : pos)
            if (cube[p]) {
                found = p;
                if (++k > 1) return 0;
            }
        if (k == 0) return IMPOSSIBLE;
        const int cell = found / cr;
        if (grid[cell]) return 0;
        place(cell, found % cr + 1);
        return 1;
    }

    // ---- Level 0: block singles ----
    int block_singles() {
        for (int b = 0; b < blocks->nr_blocks; b++)
            for (int n = 1; n <= cr; n++) {
                if (blk_done[b * cr + n - 1]) continue;
                list.clear();
                for (int i = 0; i < blocks->nr_squares[b]; i++)
                    list.push_back(blocks->blocks[b][i] * cr + n - 1);
                int r = single(list);
                if (r) return r;
            }
        return 0;
    }

    // ---- Killer level 0: the filled cells leave their cages; a cage of
    // one cell left gets its sum.  1 when anything was placed. ----
    int cage_bookkeeping() {
        for (int k = 0; k < cages->nr_blocks; k++) {
            int *cells = cages->blocks[k];
            for (int i = cages->nr_squares[k] - 1; i >= 0; i--) {
                const int cell = cells[i], d = grid[cell];
                if (!d) continue;
                for (int j = i; j + 1 < cages->nr_squares[k]; j++) cells[j] = cells[j + 1];
                cages->nr_squares[k]--;
                cages->whichblock[cell] = -1;
                if (d > cage_sum[k]) return IMPOSSIBLE;
                cage_sum[k] -= d;
                for (int j = 0; j < cages->nr_squares[k]; j++) cand(cells[j], d) = 0;
            }
        }
        bool placed = false;
        for (int k = 0; k < cages->nr_blocks; k++) {
            if (cages->nr_squares[k] != 1) continue;
            const int cell = cages->blocks[k][0], s = cage_sum[k];
            if (s < 1 || s > cr || !cand(cell, s)) return IMPOSSIBLE;
            place(cell, s);
            placed = true;
        }
        return placed ? 1 : 0;
    }

    // Moves the cells p out of cage k into a new cage with sum t.
    void split_cage(int k, const std::vector<int> &p, int t) {
        if (cages->nr_blocks >= cages->max_blocks) return;
        const int nk = cages->nr_blocks++;
        cages->nr_squares[nk] = 0;
        for (int cell : p) {
            cages->blocks[nk][cages->nr_squares[nk]++] = cell;
            cages->whichblock[cell] = nk;
        }
        int *cells = cages->blocks[k];
        int kept = 0;
        for (int i = 0; i < cages->nr_squares[k]; i++)
            if (std::find(p.begin(), p.end(), cells[i]) == p.end()) cells[kept++] = cells[i];
        cages->nr_squares[k] = kept;
        cage_sum[nk] = t;
        cage_sum[k] -= t;
    }

    // ---- Killer level 3: a house holds 1 + ... + cr; what the cages
    // wholly inside its empty cells do not account for, the cells of the
    // cages that stick out must add up to.  1 when a cell was placed. ----
    int house_sums() {
        extra->nr_blocks = 0;
        bool placed = false;
        std::vector<int> &cells = list, &part = list2;
        std::vector<int> meeting;
        for (int h = 0; h < 3 * cr; h++) {
            house_cells(h, cells);
            const int mark = new_stamp();
            int s = 0, unclassified = 0;
            meeting.clear();
            for (int c : cells) {
                s += grid[c];
                if (grid[c]) continue;
                stamp[c] = mark;
                unclassified++;
                if (cages->whichblock[c] >= 0) meeting.push_back(cages->whichblock[c]);
            }
            std::sort(meeting.begin(), meeting.end());
            meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
            part.clear();
            for (int k : meeting) {
                if (unclassified == 0) break;
                bool all = true;
                size_t before = part.size();
                for (int i = 0; i < cages->nr_squares[k]; i++) {
                    const int c = cages->blocks[k][i];
                    if (stamp[c] == mark)
                        part.push_back(c);
                    else
                        all = false;
                }
                for (size_t i = before; i < part.size(); i++) stamp[part[i]] = 0;
                unclassified -= static_cast<int>(part.size() - before);
                if (all) {
                    part.resize(before);
                    s += cage_sum[k];
                }
            }
            if (part.empty() || static_cast<int>(part.size()) == cr) continue;
            const int t = cr * (cr + 1) / 2 - s;
            if (t < 1) return IMPOSSIBLE;
            if (part.size() == 1) {
                const int c = part[0];
                if (t > cr || !cand(c, t)) return IMPOSSIBLE;
                place(c, t);
                placed = true;
                split_cage(cages->whichblock[c], part, t);
                continue;
            }
            const int k0 = cages->whichblock[part[0]];
            bool one_cage = true;
            for (int c : part) one_cage = one_cage && cages->whichblock[c] == k0;
            if (one_cage) {
                split_cage(k0, part, t);
            } else if (extra->nr_blocks < extra->max_blocks) {
                const int e = extra->nr_blocks++;
                extra->nr_squares[e] = static_cast<int>(part.size());
                std::copy(part.begin(), part.end(), extra->blocks[e]);
                extra_sum[e] = t;
            }
        }
        return placed ? 1 : 0;
    }

    // ---- Killer level 1: a digit is out when even the other cells'
    // smallest (largest) candidates overshoot (cannot reach) the sum. ----
    bool cage_bounds(const solo_blocks *reg, int k, int t) {
        const int n = reg->nr_squares[k];
        if (t == 0 || n == 0) return false;
        bool changed = false;
        for (int i = 0; i < n; i++) {
            int lo = 0, hi = 0;
            for (int j = 0; j < n; j++) {
                if (j == i) continue;
                const int c = reg->blocks[k][j];
                for (int d = 1; d <= cr; d++)
                    if (cand(c, d)) {
                        lo += d;
                        break;
                    }
                for (int d = cr; d >= 1; d--)
                    if (cand(c, d)) {
                        hi += d;
                        break;
                    }
            }
            const int c = reg->blocks[k][i];
            for (int d = 1; d <= cr; d++)
                if (cand(c, d) && (d + hi < t || d + lo > t)) {
                    cand(c, d) = 0;
                    changed = true;
                }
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
        unsigned masks[4];
        unsigned above = 0;  // digits past cr are never ruled out by a cell
        for (int d = cr + 1; d <= 9; d++) above |= 1u << d;
        for (int i = 0; i < n; i++) {
            masks[i] = above;
            for (int d = 1; d <= cr; d++)
                if (cand(reg->blocks[k][i], d)) masks[i] |= 1u << d;
        }
        unsigned all = 0;
        for (unsigned set : combos().sets[n - 2][t]) {
            bool possible = true;
            for (int i = 0; i < n && possible; i++) possible = (masks[i] & set) != 0;
            if (possible) all |= set;
        }
        if (!all) return IMPOSSIBLE;
        bool changed = false;
        for (int i = 0; i < n; i++)
            for (int d = 1; d <= cr; d++)
                if (!(all & (1u << d)) && cand(reg->blocks[k][i], d)) {
                    cand(reg->blocks[k][i], d) = 0;
                    changed = true;
                }
        return changed ? 1 : 0;
    }

    // ---- Level 1: row, column and diagonal singles, then cells with one
    // candidate. ----
    int line_singles() {
        for (int kind = 0; kind < 2; kind++)
            for (int a = 0; a < cr; a++)
                for (int n = 1; n <= cr; n++) {
                    if ((kind == 0 ? row_done : col_done)[a * cr + n - 1]) continue;
                    list.clear();
                    for (int i = 0; i < cr; i++) {
                        const int cell = kind == 0 ? a * cr + i : i * cr + a;
                        list.push_back(cell * cr + n - 1);
                    }
                    if (int r = single(list)) return r;
                }
        if (x)
            for (int k = 0; k < 2; k++)
                for (int n = 1; n <= cr; n++) {
                    if (diag_done[k * cr + n - 1]) continue;
                    list.clear();
                    for (int c : diag[k]) list.push_back(c * cr + n - 1);
                    if (int r = single(list)) return r;
                }
        for (int x0 = 0; x0 < cr; x0++)
            for (int y0 = 0; y0 < cr; y0++) {
                const int cell = y0 * cr + x0;
                if (grid[cell]) continue;
                list.clear();
                for (int n = 0; n < cr; n++) list.push_back(cell * cr + n);
                if (int r = single(list)) return r;
            }
        return 0;
    }

    // When every candidate position of a in `a` lies in `b`, the digit
    // leaves the rest of b.  Lists hold cells; the digit is n.
    bool intersect(const std::vector<int> &a, const std::vector<int> &b, int n) {
        const int mark = new_stamp();
        for (int c : b) stamp[c] = mark;
        for (int c : a)
            if (cand(c, n) && stamp[c] != mark) return false;
        const int inner = new_stamp();
        for (int c : a) stamp[c] = inner;
        bool changed = false;
        for (int c : b)
            if (stamp[c] != inner && cand(c, n)) {
                cand(c, n) = 0;
                changed = true;
            }
        return changed;
    }

    // ---- Level 2: a digit confined to where a line meets a block. ----
    int intersections() {
        std::vector<int> &line = list, &blk = list2;
        // Lines: rows, columns, then the diagonals in X mode.
        const int nlines = 2 * cr + (x ? 2 : 0);
        for (int l = 0; l < nlines; l++) {
            line.clear();
            const unsigned char *done;
            if (l < cr) {
                for (int i = 0; i < cr; i++) line.push_back(l * cr + i);
                done = &row_done[static_cast<size_t>(l) * cr];
            } else if (l < 2 * cr) {
                for (int i = 0; i < cr; i++) line.push_back(i * cr + (l - cr));
                done = &col_done[static_cast<size_t>(l - cr) * cr];
            } else {
                line = diag[l - 2 * cr];
                done = &diag_done[static_cast<size_t>(l - 2 * cr) * cr];
            }
            for (int b = 0; b < blocks->nr_blocks; b++) {
                // A line and a block that do not meet decide nothing: every
                // digit still open has at least two places in each.
                bool meet = false;
                for (int c : line) meet = meet || block_of(c) == b;
                if (!meet) continue;
                blk.assign(blocks->blocks[b], blocks->blocks[b] + blocks->nr_squares[b]);
                for (int n = 1; n <= cr; n++) {
                    if (done[n - 1] || blk_done[b * cr + n - 1]) continue;
                    if (intersect(line, blk, n) || intersect(blk, line, n)) return 1;
                }
            }
        }
        return 0;
    }

    // The set rule on a cr x cr matrix of candidate positions pos[row * cr
    // + col]: a group of k columns whose candidates lie in exactly k rows
    // keeps those rows to itself.
    int set_rule(const std::vector<int> &pos) {
        int rows[9], cols[9];
        bool col_used[9] = {};
        bool row_aside[9] = {};
        for (int i = 0; i < cr; i++) {
            int k = 0, last = -1;
            for (int j = 0; j < cr; j++)
                if (cube[pos[i * cr + j]]) k++, last = j;
            if (k == 0) return IMPOSSIBLE;
            if (k == 1) {
                row_aside[i] = true;
                col_used[last] = true;
            }
        }
        int m = 0, nc = 0;
        for (int i = 0; i < cr; i++)
            if (!row_aside[i]) rows[m++] = i;
        for (int j = 0; j < cr; j++)
            if (!col_used[j]) cols[nc++] = j;
        if (nc < m) m = nc;
        unsigned bits[9];
        for (int i = 0; i < m; i++) {
            bits[i] = 0;
            for (int j = 0; j < m; j++)
                if (cube[pos[rows[i] * cr + cols[j]]]) bits[i] |= 1u << (m - 1 - j);
        }
        for (unsigned v = 0; v < (1u << m); v++) {
            const int size = __builtin_popcount(v);
            if (size < 2 || size > m - 2) continue;
            int k = 0;
            for (int i = 0; i < m; i++) k += (bits[i] & v) != 0;
            if (k < size) return IMPOSSIBLE;
            if (k > size) continue;
            bool changed = false;
            for (int i = 0; i < m; i++) {
                if (!(bits[i] & v) || !(bits[i] & ~v)) continue;
                for (int j = 0; j < m; j++)
                    if ((bits[i] & ~v) & (1u << (m - 1 - j))) cube[pos[rows[i] * cr + cols[j]]] = 0;
                changed = true;
            }
            if (changed) return 1;
        }
        return 0;
    }

    // ---- Level 3: the set rule on every house. ----
    int house_sets() {
        std::vector<int> pos(static_cast<size_t>(area));
        std::vector<int> &cells = list;
        const int nhouses = 3 * cr + (x ? 2 : 0);
        for (int t = 0; t < nhouses; t++) {
            // Blocks, rows, columns, diagonals.
            if (t < cr)
                house_cells(2 * cr + t, cells);
            else if (t < 3 * cr)
                house_cells(t - cr, cells);
            else
                cells = diag[t - 3 * cr];
            for (int i = 0; i < cr; i++)
                for (int j = 0; j < cr; j++) pos[i * cr + j] = cells[i] * cr + j;
            if (int r = set_rule(pos)) return r;
        }
        return 0;
    }

    // ---- Level 4a: the set rule on the rows and columns of one digit. ----
    int positional_sets() {
        std::vector<int> pos(static_cast<size_t>(area));
        for (int n = 1; n <= cr; n++) {
            for (int c = 0; c < area; c++) pos[c] = c * cr + n - 1;
            if (int r = set_rule(pos)) return r;
        }
        return 0;
    }

    bool sees(int a, int b) const {
        if (a / cr == b / cr || a % cr == b % cr || block_of(a) == block_of(b)) return true;
        if (x && ((on_main(a) && on_main(b)) || (on_other(a) && on_other(b)))) return true;
        return false;
    }

    void neighbours(int cell, std::vector<int> &out) const {
        out.clear();
        const int x0 = cell % cr, y0 = cell / cr;
        for (int i = 0; i < cr; i++) out.push_back(i * cr + x0);
        for (int i = 0; i < cr; i++) out.push_back(y0 * cr + i);
        const int b = block_of(cell);
        out.insert(out.end(), blocks->blocks[b], blocks->blocks[b] + blocks->nr_squares[b]);
        if (x) {
            if (on_main(cell)) out.insert(out.end(), diag[0].begin(), diag[0].end());
            if (on_other(cell)) out.insert(out.end(), diag[1].begin(), diag[1].end());
        }
    }

    // ---- Level 4b: forcing chains from a cell with two candidates. ----
    int forcing() {
        std::vector<int> supposed(static_cast<size_t>(area)), queue, nbs;
        for (int start = 0; start < area; start++) {
            if (count(start) != 2) continue;
            int pair[2], np = 0;
            for (int d = 1; d <= cr; d++)
                if (cand(start, d)) pair[np++] = d;
            for (int which = 0; which < 2; which++) {
                const int t = pair[which], other = pair[1 - which];
                std::fill(supposed.begin(), supposed.end(), 0);
                queue.clear();
                queue.push_back(start);
                supposed[start] = other;
                for (size_t head = 0; head < queue.size(); head++) {
                    const int q = queue[head], s = supposed[q];
                    neighbours(q, nbs);
                    for (int nb : nbs) {
                        if (supposed[nb] || nb == q || !cand(nb, s)) continue;
                        if (count(nb) == 2) {
                            int alt = 0;
                            for (int d = 1; d <= cr; d++)
                                if (d != s && cand(nb, d)) alt = d;
                            supposed[nb] = alt;
                            queue.push_back(nb);
                        }
                        if (s == t && sees(nb, start)) {
                            cand(nb, t) = 0;
                            return 1;
                        }
                    }
                }
            }
        }
        return 0;
    }

    // ---- Level 5: try each candidate of the tightest cell. ----
    int recurse(solo_difficulty *d) {
        int best = -1, fewest = cr + 1;
        for (int c = 0; c < area; c++) {
            if (grid[c]) continue;
            const int k = count(c);
            if (k < fewest) fewest = k, best = c;
        }
        if (best < 0) return -1;
        std::vector<unsigned char> trial(static_cast<size_t>(area));
        int outcome = SOLO_DIFF_IMPOSSIBLE, solutions = 0;
        for (int n = 1; n <= cr; n++) {
            if (!cand(best, n)) continue;
            std::memcpy(trial.data(), grid, static_cast<size_t>(area));
            trial[best] = static_cast<unsigned char>(n);
            solo_solver(cr, blocks, given_cages, x, trial.data(), sums, d);
            const int r = d->level;
            if (r == SOLO_DIFF_IMPOSSIBLE) continue;
            if (r == SOLO_DIFF_AMBIGUOUS || solutions > 0) {
                outcome = SOLO_DIFF_AMBIGUOUS;
                break;
            }
            std::memcpy(grid, trial.data(), static_cast<size_t>(area));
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
                if (n > cr || !cand(cell, n)) {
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
