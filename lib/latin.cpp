#include "lib/latin.h"

#include <cstdint>
#include <cstring>

#include "lib/host.h"
#include "lib/matching.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/tree.h"

namespace {

const int max_order = 255;

int checked_order(int o) {
    if (o < 0) return 0;
    if (o > max_order) fatalExit("latin square order %d is too large", o);
    return o;
}

inline int cube_pos(int o, int x, int y) { return (x * o + y) * o; }

// Working space for one solve, carved out of one block.
struct lsq_scratch {
    unsigned char *grid;   // o * o: the digit each cell is forced to in a chain
    unsigned char *rowsleft, *colsleft, *set;  // o each
    int *cells;            // 2 * o: one column and one row of cells
    int *queue;            // o * o
    int *colpos;           // o: position of a slice column among those in use
    int *rowlist;          // o: the slice rows that take part in set elimination
    int *pair;             // o * o, [y * o + x]: a cell's two digits d1 < d2 as
                           // d1 | d2 << 8 when it has exactly two, else 0
    uint64_t *rowmask;     // o: each such row's entries over the columns in use
};

lsq_scratch *scratch_new(int o) {
    const size_t n = static_cast<size_t>(o), cells = n * n;
    // The record's size is rounded up to 16 and the 8-byte array comes
    // first, so every array stays aligned.
    const size_t head = (sizeof(lsq_scratch) + 15) & ~size_t(15);
    const size_t bytes =
        head + n * sizeof(uint64_t) + (2 * n + cells + 2 * n + cells) * sizeof(int) + cells + 3 * n;
    void *block = safe_malloc(bytes);
    lsq_scratch *sc = static_cast<lsq_scratch *>(block);
    unsigned char *p = static_cast<unsigned char *>(block) + head;
    auto take = [&p](size_t size) {
        void *q = p;
        p += size;
        return q;
    };
    sc->rowmask = static_cast<uint64_t *>(take(n * sizeof(uint64_t)));
    sc->cells = static_cast<int *>(take(2 * n * sizeof(int)));
    sc->queue = static_cast<int *>(take(cells * sizeof(int)));
    sc->colpos = static_cast<int *>(take(n * sizeof(int)));
    sc->rowlist = static_cast<int *>(take(n * sizeof(int)));
    sc->pair = static_cast<int *>(take(cells * sizeof(int)));
    sc->grid = static_cast<unsigned char *>(take(cells));
    sc->rowsleft = static_cast<unsigned char *>(take(n));
    sc->colsleft = static_cast<unsigned char *>(take(n));
    sc->set = static_cast<unsigned char *>(take(n));
    return sc;
}

void scratch_free(lsq_scratch *sc) { safe_free(sc); }

// One line of o cube entries, at start and step apart, belonging to the
// cells (x0 + i * dx, y0 + i * dy): none possible is a contradiction, and a
// single possibility in a cell still empty is placed.
int single_line(lsq_solver *s, int start, int step, int x0, int y0, int dx, int dy, int n) {
    const int o = s->o;
    const unsigned char *p = s->cube + start;
    // Counted without branches: which entries are possible is hard to
    // predict, the loop itself is not.
    int found = 0, count = 0;
    for (int i = 0; i < o; i++, p += step) {
        const int on = *p != 0;
        count += on;
        found = on ? i : found;
    }
    if (count == 0) return -1;
    if (count > 1) return 0;
    int x = x0 + found * dx, y = y0 + found * dy;
    if (!s->grid[y * o + x]) {
        // A line over the digits of one cell has n = 0: the digit is the
        // position found.
        lsq_place(s, x, y, n ? n : found + 1);
        return 1;
    }
    return 0;
}

int solve_single(lsq_solver *s) {
    int o = s->o;
    for (int y = 0; y < o; y++)
        for (int n = 1; n <= o; n++) {
            if (s->row[y * o + n - 1]) continue;
            int r = single_line(s, cube_pos(o, 0, y) + n - 1, o * o, 0, y, 1, 0, n);
            if (r) return r;
        }
    for (int x = 0; x < o; x++)
        for (int n = 1; n <= o; n++) {
            if (s->col[x * o + n - 1]) continue;
            int r = single_line(s, cube_pos(o, x, 0) + n - 1, o, x, 0, 0, 1, n);
            if (r) return r;
        }
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++) {
            if (s->grid[y * o + x]) continue;
            int r = single_line(s, cube_pos(o, x, y), 1, x, y, 0, 0, 0);
            if (r) return r;
        }
    return 0;
}

// Subsets of up to this many slice columns are tried as bit masks.
const int MASK_BITS = 63;

inline int bit_count(uint64_t m) {
    int n = 0;
    for (; m; m &= m - 1) n++;
    return n;
}

// For the set of slice columns marked in sc->set (by their place among the
// k in use): every remaining slice row with an entry in the set loses its
// entries outside it.  True when anything was removed.
bool clear_outside_set(lsq_solver *s, lsq_scratch *sc, unsigned char *cube, int step_a,
                       int step_b, int k) {
    const int o = s->o;
    const int *used = sc->cells;
    const unsigned char *set = sc->set;
    bool removed = false;
    for (int a = 0; a < o; a++) {
        if (!sc->rowsleft[a]) continue;
        bool in_r = false;
        for (int j = 0; j < k && !in_r; j++)
            if (set[j] && cube[a * step_a + used[j] * step_b]) in_r = true;
        if (!in_r) continue;
        for (int b = 0; b < o; b++) {
            int pos = sc->colpos[b];
            if (pos >= 0 && set[pos]) continue;
            unsigned char &e = cube[a * step_a + b * step_b];
            if (e) {
                e = 0;
                removed = true;
            }
        }
    }
    return removed;
}

// The subset search of solve_set_slice for k <= MASK_BITS columns in use
// (sc->cells[0 .. k - 1], placed by sc->colpos): each subset is a mask with
// the last column in use as its lowest bit, so counting the masks upward
// tries the subsets in the same order as counting in binary over the
// columns.  Each remaining row's entries become one mask, and a subset's
// rows are those whose mask meets it.
int set_subsets_by_mask(lsq_solver *s, lsq_scratch *sc, unsigned char *cube, int step_a,
                        int step_b, int k) {
    const int o = s->o;
    if (k < 4) return 0;  // no subset has from 2 to k - 2 columns
    const int *used = sc->cells;
    int nrows = 0;
    for (int a = 0; a < o; a++) {
        if (!sc->rowsleft[a]) continue;
        uint64_t m = 0;
        for (int j = 0; j < k; j++)
            if (cube[a * step_a + used[j] * step_b]) m |= uint64_t(1) << (k - 1 - j);
        sc->rowlist[nrows] = a;
        sc->rowmask[nrows++] = m;
    }
    const uint64_t end = uint64_t(1) << k;
    for (uint64_t set = 3; set < end; set++) {
        const int size = bit_count(set);
        if (size < 2 || size > k - 2) continue;
        int rows = 0;
        for (int r = 0; r < nrows && rows <= size; r++) rows += (sc->rowmask[r] & set) != 0;
        if (rows < size) return -1;
        if (rows > size) continue;

        for (int j = 0; j < k; j++) sc->set[j] = (set >> (k - 1 - j)) & 1;
        if (clear_outside_set(s, sc, cube, step_a, step_b, k)) return 1;
    }
    return 0;
}

// Set elimination on the o x o slice of the cube whose entry (a, b) lies at
// start + a * step_a + b * step_b: when the slice rows that can use a set S
// of slice columns are exactly |S| many, those rows use nothing else.
int solve_set_slice(lsq_solver *s, lsq_scratch *sc, int start, int step_a, int step_b) {
    int o = s->o;
    unsigned char *cube = s->cube + start;
    std::memset(sc->rowsleft, 1, o);
    std::memset(sc->colsleft, 1, o);
    int k = o;
    for (int a = 0; a < o; a++) {
        int count = 0, last = -1;
        for (int b = 0; b < o; b++)
            if (cube[a * step_a + b * step_b]) {
                count++;
                last = b;
            }
        if (count == 0) return -1;
        if (count == 1) {
            // Settled rows take no part, nor do their columns.
            sc->rowsleft[a] = 0;
            sc->colsleft[last] = 0;
            k--;
        }
    }

    // The first k remaining columns take part; colpos maps a slice column
    // to its place among them (-1 when it takes no part).
    int *used = sc->cells;
    int nused = 0;
    for (int b = 0; b < o; b++) {
        sc->colpos[b] = -1;
        if (sc->colsleft[b] && nused < k) {
            sc->colpos[b] = nused;
            used[nused++] = b;
        }
    }
    k = nused < k ? nused : k;
    if (k <= MASK_BITS) return set_subsets_by_mask(s, sc, cube, step_a, step_b, k);

    // Every subset of 2 .. k - 2 columns, counting in binary with the last
    // column as the lowest bit.
    unsigned char *set = sc->set;
    std::memset(set, 0, o);
    int size = 0;
    for (;;) {
        int i = k - 1;
        while (i >= 0 && set[i]) {
            set[i] = 0;
            size--;
            i--;
        }
        if (i < 0) break;
        set[i] = 1;
        size++;
        if (size < 2 || size > k - 2) continue;

        int rows = 0;
        for (int a = 0; a < o; a++) {
            if (!sc->rowsleft[a]) continue;
            for (int j = 0; j < k; j++)
                if (set[j] && cube[a * step_a + used[j] * step_b]) {
                    rows++;
                    break;
                }
        }
        if (rows < size) return -1;
        if (rows > size) continue;

        if (clear_outside_set(s, sc, cube, step_a, step_b, k)) return 1;
    }
    return 0;
}

int solve_set_rows_cols(lsq_solver *s, lsq_scratch *sc) {
    int o = s->o;
    // Row y: cells (column x) against digits.
    for (int y = 0; y < o; y++) {
        int r = solve_set_slice(s, sc, cube_pos(o, 0, y), o * o, 1);
        if (r) return r;
    }
    // Column x: cells (row y) against digits.
    for (int x = 0; x < o; x++) {
        int r = solve_set_slice(s, sc, cube_pos(o, x, 0), o, 1);
        if (r) return r;
    }
    return 0;
}

int solve_set_digits(lsq_solver *s, lsq_scratch *sc) {
    int o = s->o;
    // Digit n: columns x against rows y.
    for (int n = 0; n < o; n++) {
        int r = solve_set_slice(s, sc, n, o * o, o);
        if (r) return r;
    }
    return 0;
}

// Forcing chains.  For a cell with two candidates, suppose it is not d: it
// holds its other digit, and every cell that then sees a forced digit and
// has two candidates is forced to its other one.  A cell that would see d
// forced somewhere, and also shares a row or a column with the start,
// cannot be d either way.
int solve_forcing(lsq_solver *s, lsq_scratch *sc) {
    const int o = s->o;
    // The cube does not change until a removal ends the pass, so each
    // cell's pair of digits is found once.
    int *pair = sc->pair;
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const unsigned char *p = s->cube + cube_pos(o, x, y);
            int digits[2], count = 0;
            for (int n = 0; n < o && count <= 2; n++)
                if (p[n]) {
                    if (count < 2) digits[count] = n + 1;
                    count++;
                }
            pair[y * o + x] = count == 2 ? digits[0] | digits[1] << 8 : 0;
        }

    for (int sy = 0; sy < o; sy++)
        for (int sx = 0; sx < o; sx++) {
            const int start = pair[sy * o + sx];
            if (!start) continue;
            const int digits[2] = {start & 0xff, start >> 8};

            for (int which = 0; which < 2; which++) {
                const int d = digits[which];
                std::memset(sc->grid, 0, static_cast<size_t>(o) * o);
                int head = 0, tail = 0;
                sc->grid[sy * o + sx] = static_cast<unsigned char>(digits[1 - which]);
                sc->queue[tail++] = sy * o + sx;
                while (head < tail) {
                    const int cell = sc->queue[head++];
                    const int cx = cell % o, cy = cell / o;
                    const int v = sc->grid[cell];
                    // The cells of its column in row order, then of its row
                    // in column order.
                    for (int i = 0; i < 2 * o; i++) {
                        const int nx = i < o ? cx : i - o, ny = i < o ? i : cy;
                        const int nb = ny * o + nx;
                        if (nb == cell || sc->grid[nb]) continue;
                        unsigned char *np = s->cube + cube_pos(o, nx, ny);
                        if (!np[v - 1]) continue;
                        if (v == d && (nx == sx || ny == sy)) {
                            np[d - 1] = 0;
                            return 1;
                        }
                        if (const int two = pair[nb]) {
                            // v is one of the two; the cell is forced to the other.
                            const int lo = two & 0xff, hi = two >> 8;
                            sc->grid[nb] = static_cast<unsigned char>(lo == v ? hi : lo);
                            sc->queue[tail++] = nb;
                        }
                    }
                }
            }
        }
    return 0;
}

struct solve_args {
    int maxdiff, diff_single, diff_set, diff_set_digit, diff_forcing, diff_recursive;
    lsq_user_solver_fn *hooks;
    lsq_valid_fn valid;
    lsq_ctx_copy_fn copy;
    lsq_ctx_free_fn ctx_free;
};

int solve(lsq_solver *s, const solve_args &a, void *ctx);

// Tries each candidate of the most constrained empty cell on a copy of the
// grid.  Returns -1 when the grid is already full.
int solve_guess(lsq_solver *s, const solve_args &a, void *ctx) {
    int o = s->o, best = -1, bestcount = o + 1;
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            if (s->grid[y * o + x]) continue;
            const unsigned char *p = s->cube + cube_pos(o, x, y);
            int count = 0;
            for (int n = 0; n < o; n++) count += p[n] != 0;
            if (count < bestcount) {
                best = y * o + x;
                bestcount = count;
            }
        }
    if (best < 0) return -1;

    const unsigned char *p = s->cube + cube_pos(o, best % o, best / o);
    size_t cells = static_cast<size_t>(o) * o;
    unsigned char *before = safe_array<unsigned char>(cells);
    unsigned char *trial = safe_array<unsigned char>(cells);
    std::memcpy(before, s->grid, cells);
    int result = LSQ_IMPOSSIBLE;
    bool found = false;
    for (int n = 1; n <= o; n++) {
        if (!p[n - 1]) continue;
        std::memcpy(trial, before, cells);
        trial[best] = static_cast<unsigned char>(n);
        void *sub_ctx = a.copy ? a.copy(ctx) : ctx;
        lsq_solver sub;
        lsq_init(&sub, trial, o);
        int r = solve(&sub, a, sub_ctx);
        lsq_release(&sub);
        if (a.copy && a.ctx_free) a.ctx_free(sub_ctx);
        if (r == LSQ_IMPOSSIBLE) continue;
        if (found) {
            result = LSQ_AMBIGUOUS;
            break;
        }
        found = true;
        std::memcpy(s->grid, trial, cells);
        if (r == LSQ_AMBIGUOUS) {
            result = LSQ_AMBIGUOUS;
            break;
        }
        result = a.maxdiff;
    }
    safe_free(before);
    safe_free(trial);
    return result;
}

int solve(lsq_solver *s, const solve_args &a, void *ctx) {
    int o = s->o;
    // A value that is no digit of this order cannot be part of a solution.
    for (int i = 0; i < o * o; i++)
        if (s->grid[i] > o) return LSQ_IMPOSSIBLE;

    int diff = a.diff_single;
    lsq_scratch *sc = scratch_new(o);
    int i = 0;
    while (i <= a.maxdiff) {
        int r = 0;
        if (a.hooks && a.hooks[i]) r = a.hooks[i](s, ctx);
        if (r == 0 && i == a.diff_single) r = solve_single(s);
        if (r == 0 && i == a.diff_set) r = solve_set_rows_cols(s, sc);
        if (r == 0 && i == a.diff_set_digit) r = solve_set_digits(s, sc);
        if (r == 0 && i == a.diff_forcing) r = solve_forcing(s, sc);
        if (r < 0) {
            scratch_free(sc);
            return LSQ_IMPOSSIBLE;
        }
        if (r > 0) {
            if (i > diff) diff = i;
            i = 0;
        } else {
            i++;
        }
    }
    scratch_free(sc);

    if (a.maxdiff == a.diff_recursive) {
        int r = solve_guess(s, a, ctx);
        if (r >= 0) diff = r;
    } else {
        for (int c = 0; c < o * o; c++)
            if (!s->grid[c]) {
                diff = LSQ_UNFINISHED;
                break;
            }
    }
    if (diff != LSQ_IMPOSSIBLE && diff != LSQ_AMBIGUOUS && diff != LSQ_UNFINISHED && a.valid &&
        !a.valid(s, ctx))
        diff = LSQ_IMPOSSIBLE;
    return diff;
}

}  // namespace

void lsq_init(lsq_solver *s, unsigned char *grid, int o) {
    o = checked_order(o);
    size_t cells = static_cast<size_t>(o) * o;
    s->o = o;
    s->cube = safe_array<unsigned char>(cells * o);
    std::memset(s->cube, 1, cells * o);
    s->grid = grid;
    s->row = safe_array<unsigned char>(cells);
    s->col = safe_array<unsigned char>(cells);
    std::memset(s->row, 0, cells);
    std::memset(s->col, 0, cells);
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++)
            if (grid[y * o + x] && grid[y * o + x] <= o) lsq_place(s, x, y, grid[y * o + x]);
}

void lsq_release(lsq_solver *s) {
    safe_free(s->cube);
    safe_free(s->row);
    safe_free(s->col);
    s->cube = s->row = s->col = nullptr;
}

void lsq_place(lsq_solver *s, int x, int y, int n) {
    int o = s->o;
    if (x < 0 || x >= o || y < 0 || y >= o || n < 1 || n > o) return;
    // Clears the column, the row and the cell outright, then puts back the
    // one entry they share, which stays as it was.
    unsigned char *cube = s->cube;
    unsigned char *own = cube + cube_pos(o, x, y) + n - 1;
    const unsigned char keep = *own;
    const int down = o, across = o * o;  // next row, next column
    unsigned char *col = cube + cube_pos(o, x, 0) + n - 1, *row = cube + cube_pos(o, 0, y) + n - 1;
    for (int i = 0; i < o; i++) {
        col[i * down] = 0;
        row[i * across] = 0;
    }
    std::memset(cube + cube_pos(o, x, y), 0, o);
    *own = keep;
    s->grid[y * o + x] = static_cast<unsigned char>(n);
    s->row[y * o + n - 1] = 1;
    s->col[x * o + n - 1] = 1;
}

int lsq_solve(lsq_solver *s, int maxdiff, int diff_single, int diff_set, int diff_set_digit,
              int diff_forcing, int diff_recursive, lsq_user_solver_fn *hooks,
              lsq_valid_fn valid, void *ctx, lsq_ctx_copy_fn copy, lsq_ctx_free_fn ctx_free) {
    solve_args a = {maxdiff, diff_single, diff_set, diff_set_digit, diff_forcing,
                    diff_recursive, hooks, valid, copy, ctx_free};
    return solve(s, a, ctx);
}

int lsq_solve_grid(unsigned char *grid, int o, int maxdiff, int diff_single, int diff_set,
                   int diff_set_digit, int diff_forcing, int diff_recursive,
                   lsq_user_solver_fn *hooks, lsq_valid_fn valid, void *ctx,
                   lsq_ctx_copy_fn copy, lsq_ctx_free_fn ctx_free) {
    lsq_solver s;
    lsq_init(&s, grid, o);
    int r = lsq_solve(&s, maxdiff, diff_single, diff_set, diff_set_digit, diff_forcing,
                      diff_recursive, hooks, valid, ctx, copy, ctx_free);
    lsq_release(&s);
    return r;
}

unsigned char *lsq_generate(int o, rng *r) {
    o = checked_order(o);
    const size_t n = static_cast<size_t>(o), cells = n * n;
    unsigned char *sq = safe_array<unsigned char>(cells);
    std::memset(sq, 0, cells);

    // Rows are filled in a random order; each one is a perfect matching of
    // the columns to the digits they have not used yet.
    unsigned char *order = safe_array<unsigned char>(o);
    for (int i = 0; i < o; i++) order[i] = static_cast<unsigned char>(i);
    shuffle_array(order, o, 1, r);

    // One block for the working arrays: adjacency lists, their lengths,
    // the partners, the list pointers, the matching's scratch, and the
    // digits each column has used.
    const size_t ints = cells + 2 * n;
    const size_t match_bytes = static_cast<size_t>(bimatch_scratch_bytes(o, o));
    unsigned char *block = static_cast<unsigned char *>(
        safe_malloc(n * sizeof(int *) + ints * sizeof(int) + match_bytes + cells));
    int **adj = static_cast<int **>(static_cast<void *>(block));
    int *adjdata = static_cast<int *>(static_cast<void *>(block + n * sizeof(int *)));
    int *adjlen = adjdata + cells;
    int *partner = adjlen + n;
    void *scratch = partner + n;
    unsigned char *used = static_cast<unsigned char *>(scratch) + match_bytes;  // [column * o + digit]
    std::memset(used, 0, cells);
    for (int j = 0; j < o; j++) adj[j] = adjdata + static_cast<size_t>(j) * o;

    for (int i = 0; i < o; i++) {
        int y = order[i];
        for (int j = 0; j < o; j++) {
            int *list = adj[j], len = 0;
            const unsigned char *u = used + static_cast<size_t>(j) * o;
            // Without a branch: each digit is written, and kept when unused
            // (len <= d, so the write stays inside the list).
            for (int d = 0; d < o; d++) {
                list[len] = d;
                len += !u[d];
            }
            adjlen[j] = len;
        }
        bimatch_run(scratch, o, o, adj, adjlen, r, partner, nullptr);
        for (int j = 0; j < o; j++) {
            // The rows filled so far form a latin rectangle, which can always
            // be extended by a row, so every column has a partner.
            if (partner[j] < 0) continue;
            sq[y * o + j] = static_cast<unsigned char>(partner[j] + 1);
            used[j * o + partner[j]] = 1;
        }
    }

    safe_free(block);
    safe_free(order);
    return sq;
}

unsigned char *lsq_generate_rect(int w, int h, rng *r) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    int o = w > h ? w : h;
    unsigned char *sq = lsq_generate(o, r);
    unsigned char *out = safe_array<unsigned char>(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) out[y * w + x] = sq[y * o + x];
    safe_free(sq);
    return out;
}

namespace {

struct value_count {
    unsigned char value;
    int count;
};

int cmp_value(const void *a, const void *b) {
    return static_cast<const value_count *>(a)->value - static_cast<const value_count *>(b)->value;
}

}  // namespace

int lsq_check_counts(const unsigned char *grid, int o) {
    if (o < 0) o = 0;
    size_t cells = static_cast<size_t>(o) * o;
    value_count *recs = safe_array<value_count>(cells);
    sorted_tree *t = tree_new(cmp_value);
    int used = 0;
    for (size_t i = 0; i < cells; i++) {
        value_count *rec = &recs[used];
        rec->value = grid[i];
        rec->count = 0;
        value_count *in = static_cast<value_count *>(tree_insert(t, rec));
        if (in == rec) used++;
        in->count++;
    }
    int result = tree_count(t) == o ? 0 : 1;
    for (int i = 0; i < tree_count(t) && result == 0; i++)
        if (static_cast<value_count *>(tree_at(t, i))->count != o) result = 1;
    tree_free(t);
    safe_free(recs);
    return result;
}
