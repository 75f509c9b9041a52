// CrossNum's working board and its counting search.  The search assigns
// whole runs at a time, each run's numbers in ascending order within ranges
// that its remainder allows, and counts solutions up to a cap within a
// budget of steps.  Everything it changes it takes back in place.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "puzzles/crossnum/crossnum.h"

namespace {

const int ALL_NUMBERS = (1 << CROSSNUM_MAX_NUMBER) - 1;

inline int bit(int v) { return 1 << (v - 1); }
inline bool has(int set, int v) { return v >= 1 && v <= 20 && (set >> (v - 1)) & 1; }

}  // namespace

crossnum_board *crossnum_board_new(const crossnum_params *p) {
    crossnum_board *b = new crossnum_board();
    b->params = p;
    b->n = p->n;
    b->cells.resize(static_cast<size_t>(p->n) * p->n);
    b->steps = b->step_budget = b->solution_cap = b->repeats = 0;
    b->parity = 0;
    b->stage = 1;
    b->threshold = 0.0f;
    if (p->unique) b->set_table.assign(static_cast<size_t>(1) << CROSSNUM_MAX_NUMBER, 0);
    b->seen.assign(b->cells.size(), 0);
    return b;
}

void crossnum_board_free(crossnum_board *b) { delete b; }

void crossnum_board_clear(crossnum_board *b) {
    b->runs.clear();
    for (auto &c : b->cells) c.reset();
}

crossnum_cell *crossnum_cell_new(crossnum_board *b, int index) {
    crossnum_cell *c = new crossnum_cell();
    c->value = -1;
    c->index = index;
    if (b->parity) {
        const int r = index / b->n, col = index % b->n;
        const bool odd = (r + col + (b->parity == 1 ? 1 : 0)) % 2 == 1;
        c->allowed = odd ? (2 << CROSSNUM_MAX_NUMBER) / 3 : (1 << CROSSNUM_MAX_NUMBER) / 3;
    } else {
        c->allowed = ALL_NUMBERS;
    }
    c->possible = c->allowed;
    c->run[0] = c->run[1] = nullptr;
    b->cells[static_cast<size_t>(index)].reset(c);
    return c;
}

crossnum_run *crossnum_run_new(int length, int direction, int sum) {
    crossnum_run *r = new crossnum_run();
    r->sum = sum;
    r->remainder = sum;
    r->free = 0;
    r->cells.assign(static_cast<size_t>(length), nullptr);
    r->length = length;
    r->direction = direction;
    r->unknown = length;
    r->mark = 0;
    r->slot = 0;
    return r;
}

void crossnum_cell_set(crossnum_cell *c, int v) {
    c->value = static_cast<int8_t>(v);
    for (int d = 0; d < 2; d++) {
        crossnum_run *r = c->run[d];
        if (!r) continue;
        r->version++;
        r->unknown--;
        r->remainder -= v;
        r->free &= ~bit(v);
        for (crossnum_cell *o : r->cells) {
            if (o == c) continue;
            o->possible &= ~bit(v);
            if (crossnum_run *x = o->run[1 - d]) x->version++;
        }
    }
}

void crossnum_cell_clear(crossnum_cell *c) {
    const int v = c->value;
    if (v < 1) return;
    for (int d = 0; d < 2; d++) {
        crossnum_run *r = c->run[d];
        if (!r) continue;
        r->version++;
        r->unknown++;
        r->remainder += v;
        r->free |= bit(v);
        for (crossnum_cell *o : r->cells) {
            if (o == c) continue;
            crossnum_run *other = o->run[1 - d];
            if (other) other->version++;
            if (!(o->allowed & bit(v))) continue;
            if (!other || (other->free & bit(v))) o->possible |= bit(v);
        }
    }
    c->value = -1;
}

void crossnum_board_reset(crossnum_board *b) {
    for (auto &c : b->cells) {
        if (!c) continue;
        c->value = -1;
        c->possible = c->allowed;
    }
    for (auto &r : b->runs) {
        r->free = ALL_NUMBERS;
        r->mark = 0;
        r->remainder = r->sum;
        r->unknown = r->length;
        r->version++;
        r->count_valid = false;
    }
}

void crossnum_build_runs(crossnum_board *b) {
    const int n = b->n;
    b->runs.clear();
    for (auto &c : b->cells)
        if (c) c->run[0] = c->run[1] = nullptr;
    for (int dir = 1; dir >= 0; dir--) {
        for (int a = 0; a < n; a++) {
            int k = 0;
            while (k < n) {
                // Across: row a from column k; down: column a from row k.
                auto at = [&](int j) { return b->cells[static_cast<size_t>(dir ? a * n + j : j * n + a)].get(); };
                if (!at(k)) {
                    k++;
                    continue;
                }
                int end = k;
                while (end < n && at(end)) end++;
                if (end - k >= 2) {
                    crossnum_run *r = crossnum_run_new(end - k, dir, 0);
                    for (int j = k; j < end; j++) {
                        r->cells[static_cast<size_t>(j - k)] = at(j);
                        at(j)->run[dir] = r;
                    }
                    b->runs.emplace_back(r);
                }
                k = end;
            }
        }
    }
}

namespace {

// The flood of the layout rules: marks every run reachable from r through
// crossing cells 2, or 4 when two of its uncrossed cells could swap.
void flood(crossnum_run *r, bool odd_even) {
    r->mark = 2;
    int uncrossed[2] = {0, 0};
    for (size_t k = 0; k < r->cells.size(); k++)
        if (!r->cells[k]->run[1 - r->direction]) uncrossed[odd_even ? k % 2 : 0]++;
    if (uncrossed[0] > 1 || uncrossed[1] > 1) r->mark = 4;
    for (crossnum_cell *c : r->cells) {
        crossnum_run *other = c->run[1 - r->direction];
        if (other && other->mark == 0) flood(other, odd_even);
    }
}

}  // namespace

bool crossnum_layout_ok(crossnum_board *b) {
    const int n = b->n;
    auto clue = [&](int i) { return !b->cells[static_cast<size_t>(i)]; };
    for (int i = 0; i < n * n; i++) {
        const crossnum_cell *c = b->cells[static_cast<size_t>(i)].get();
        if (c) {
            if (!c->run[0] && !c->run[1]) return false;
        } else if (i / n < n - 1 && i % n < n - 1 && clue(i + 1) && clue(i + n) && clue(i + n + 1)) {
            return false;
        }
    }
    for (int k = 1; k < n; k++) {
        if (clue(k - 1) && clue(k)) return false;
        if (clue((n - 1) * n + k - 1) && clue((n - 1) * n + k)) return false;
        if (clue((k - 1) * n) && clue(k * n)) return false;
        if (clue((k - 1) * n + n - 1) && clue(k * n + n - 1)) return false;
    }
    const bool odd_even = b->params->odd_even != 0;
    if (!b->runs.empty()) flood(b->runs[0].get(), odd_even);
    int limit = odd_even ? CROSSNUM_MAX_NUMBER - CROSSNUM_MAX_NUMBER % 2 : CROSSNUM_MAX_NUMBER;
    bool ok = true;
    for (auto &r : b->runs) {
        if (ok) {
            if (r->mark != 2 || r->length > limit)
                ok = false;
            else if (b->params->unique && r->length == CROSSNUM_MAX_NUMBER)
                limit = CROSSNUM_MAX_NUMBER - 1;
        }
        r->mark = 0;
    }
    return ok;
}

// The range as the rule states it, for any set of numbers up to 20.
void crossnum_run_range_by_rule(int free, int remainder, int k, int *lo_out, int *hi_out) {
    *lo_out = 0;
    *hi_out = -1;
    const int R = remainder;
    if (k < 1) return;
    if (k == 1) {
        if (R >= 1 && R <= 20 && has(free, R)) *lo_out = *hi_out = R;
        return;
    }
    int s = 0, L = 0;
    for (int v = 1; v <= 20; v++)
        if (has(free, v)) {
            if (!s) s = v;
            L = v;
        }
    if (!s) return;

    // The k - 1 largest free numbers leave the least for this cell.
    int count = 0, smax = 0, smallest = 0;
    for (int v = L; v >= 1 && count < k - 1; v--)
        if (has(free, v)) {
            smax += v;
            smallest = v;
            count++;
        }
    if (count < k - 1) return;
    const int d = smallest - 1;
    if (d <= 0) return;
    const int64_t m = static_cast<int64_t>(R) - smax;
    int lo = 0;
    if (m <= s) {
        lo = s;
    } else {
        for (int64_t v = m; v <= d; v++)
            if (has(free, static_cast<int>(v))) {
                lo = static_cast<int>(v);
                break;
            }
        if (!lo) return;
    }

    // The k - 1 smallest leave the most.
    count = 0;
    int smin = 0, largest = 0;
    for (int v = s; v <= L && count < k - 1; v++)
        if (has(free, v)) {
            smin += v;
            largest = v;
            count++;
        }
    const int e = largest + 1;
    const int64_t u = static_cast<int64_t>(R) - smin;
    int hi = 0;
    if (L <= u) {
        hi = L;
    } else if (u < e) {
        return;
    } else {
        for (int64_t v = u; v >= lo; v--)
            if (has(free, static_cast<int>(v))) {
                hi = static_cast<int>(v);
                break;
            }
        if (!hi) return;
    }
    *lo_out = lo;
    *hi_out = hi;
}

namespace {

// The ranges of the sets of 1 to 9, looked up: for k from 2 to 9 unknown
// cells and a remainder from 1 to 45 (outside it no range exists), each
// row of a set and k worked out by the rule when first asked for.  Two
// bytes per remainder, low and high, 0 for none.
const int RANGE_SETS = 1 << CROSSNUM_MAX_NUMBER, RANGE_REMAINDERS = 46;
uint8_t *range_bounds = nullptr;  // made on first use, kept for the program's life
uint8_t *range_ready = nullptr;

__attribute__((noinline)) const uint8_t *range_row_made(int free, int k) {
    if (!range_bounds) {
        static std::vector<uint8_t> bounds(static_cast<size_t>(RANGE_SETS) * (CROSSNUM_MAX_NUMBER + 1) *
                                           RANGE_REMAINDERS * 2),
            ready(static_cast<size_t>(RANGE_SETS) * (CROSSNUM_MAX_NUMBER + 1));
        range_bounds = bounds.data();
        range_ready = ready.data();
    }
    const size_t at = static_cast<size_t>(k * RANGE_SETS + free);
    uint8_t *r = range_bounds + at * RANGE_REMAINDERS * 2;
    if (!range_ready[at]) {
        for (int rem = 0; rem < RANGE_REMAINDERS; rem++) {
            int lo, hi;
            crossnum_run_range_by_rule(free, rem, k, &lo, &hi);
            r[2 * rem] = static_cast<uint8_t>(lo);
            r[2 * rem + 1] = static_cast<uint8_t>(hi < 0 ? 0 : hi);
        }
        range_ready[at] = 1;
    }
    return r;
}

inline const uint8_t *range_row(int free, int k) {
    const size_t at = static_cast<size_t>(k * RANGE_SETS + free);
    if (range_ready && range_ready[at]) return range_bounds + at * RANGE_REMAINDERS * 2;
    return range_row_made(free, k);
}

__attribute__((always_inline)) inline void range_of(int free, int remainder, int k, int *lo_out, int *hi_out) {
    if (k == 1) {
        const bool one = remainder >= 1 && remainder <= CROSSNUM_MAX_NUMBER && (free & bit(remainder));
        *lo_out = one ? remainder : 0;
        *hi_out = one ? remainder : -1;
        return;
    }
    if (static_cast<unsigned>(free) >= static_cast<unsigned>(RANGE_SETS) || k < 2 || k > CROSSNUM_MAX_NUMBER ||
        remainder < 1 || remainder > 45) {
        // Beyond 45 no k distinct numbers reach the remainder, below 1 none
        // is small enough; other sets and counts take the rule itself.
        if (static_cast<unsigned>(free) < static_cast<unsigned>(RANGE_SETS) && k >= 2 && k <= CROSSNUM_MAX_NUMBER) {
            *lo_out = 0;
            *hi_out = -1;
        } else {
            crossnum_run_range_by_rule(free, remainder, k, lo_out, hi_out);
        }
        return;
    }
    const uint8_t *r = range_row(free, k) + 2 * remainder;
    *lo_out = r[0];
    *hi_out = r[0] ? r[1] : -1;
}

// The range of one unknown cell of x, kept with x while its free set,
// remainder and unknown count stay as they were: crossing runs ask for it
// again and again between changes to x.
inline void crossing_range(crossnum_run *x, int *lo_out, int *hi_out) {
    if (x->range_free != x->free || x->range_remainder != x->remainder || x->range_unknown != x->unknown) {
        range_of(x->free, x->remainder, x->unknown, &x->range_lo, &x->range_hi);
        x->range_free = x->free;
        x->range_remainder = x->remainder;
        x->range_unknown = x->unknown;
    }
    *lo_out = x->range_lo;
    *hi_out = x->range_hi;
}

}  // namespace

void crossnum_run_range(int free, int remainder, int k, int *lo_out, int *hi_out) {
    range_of(free, remainder, k, lo_out, hi_out);
}

void crossnum_fill_prepare(crossnum_run *r) {
    r->todo.clear();
    r->lo.clear();
    r->hi.clear();
    for (crossnum_cell *c : r->cells) {
        if (c->value >= 0) continue;
        r->todo.push_back(c);
        crossnum_run *x = c->run[1 - r->direction];
        int a = 1, b = CROSSNUM_MAX_NUMBER;
        if (x) crossing_range(x, &a, &b);
        r->lo.push_back(a);
        r->hi.push_back(b);
    }
    r->current.assign(r->todo.size(), 0);
    r->bound.assign(r->todo.size(), 0);
}

bool crossnum_fill_first(crossnum_run *r, int from) {
    const int k = static_cast<int>(r->todo.size());
    int i = from;
    bool resume = false;
    while (i < k) {
        int v, h;
        if (resume) {
            v = r->current[static_cast<size_t>(i)] + 1;
            h = r->bound[static_cast<size_t>(i)];
        } else {
            int c;
            range_of(r->free, r->remainder, r->unknown, &c, &h);
            v = std::max(c, r->lo[static_cast<size_t>(i)]);
            h = std::min(h, r->hi[static_cast<size_t>(i)]);
            r->bound[static_cast<size_t>(i)] = h;
        }
        crossnum_cell *cell = r->todo[static_cast<size_t>(i)];
        bool placed = false;
        for (v = std::max(v, 1); v <= h; v++)
            if (has(cell->possible, v)) {
                crossnum_cell_set(cell, v);
                r->current[static_cast<size_t>(i)] = v;
                placed = true;
                break;
            }
        if (placed) {
            i++;
            resume = false;
            continue;
        }
        if (i == from) return false;
        i--;
        crossnum_cell_clear(r->todo[static_cast<size_t>(i)]);
        resume = true;
    }
    return true;
}

bool crossnum_fill_next(crossnum_run *r) {
    const int k = static_cast<int>(r->todo.size());
    for (int i = k - 1; i >= 0; i--) {
        crossnum_cell *cell = r->todo[static_cast<size_t>(i)];
        crossnum_cell_clear(cell);
        for (int v = r->current[static_cast<size_t>(i)] + 1; v <= r->bound[static_cast<size_t>(i)]; v++) {
            if (!has(cell->possible, v)) continue;
            crossnum_cell_set(cell, v);
            r->current[static_cast<size_t>(i)] = v;
            if (i == k - 1 || crossnum_fill_first(r, i + 1)) return true;
            crossnum_cell_clear(cell);
        }
    }
    return false;
}

void crossnum_fill_undo(crossnum_run *r) {
    for (size_t i = r->todo.size(); i-- > 0;) crossnum_cell_clear(r->todo[i]);
}

namespace {

// The enumeration of crossnum_fill_first and crossnum_fill_next, for
// counting only: the same numbers tried at every position in the same
// order, with the run's own free set, remainder and unknown count kept
// locally.  Placing a number changes nothing else that the run's
// enumeration looks at (its cells' crossing limits are fixed when it is
// prepared), so the cells and crossing runs are left alone.
struct fill_counter {
    int allowed[CROSSNUM_MAX_NUMBER];  // each position's possible set within its crossing limits
    int k;
    int limit;
    int count = 0;
    int nodes = 0, node_limit = 0;  // the enumeration gives up past node_limit
    bool given_up = false;

    // Counts the completions from position i; false once past the limit.
    bool from(int i, int free, int remainder) {
        if (i == k) return ++count <= limit;
        if (++nodes > node_limit) {
            given_up = true;
            return false;
        }
        int lo, hi;
        range_of(free, remainder, k - i, &lo, &hi);
        const int set = allowed[i] & free;
        for (int v = std::max(lo, 1); v <= std::min(hi, static_cast<int>(CROSSNUM_MAX_NUMBER)); v++)
            if ((set & bit(v)) && !from(i + 1, free & ~bit(v), remainder - v)) return false;
        return true;
    }
};

// The number of assignments of k cells, position i from allowed[i] & free,
// all different, adding up to target: what the enumeration counts, since
// its ranges only cut off numbers that cannot be completed.  Counted over
// the sets of numbers used so far, for runs with many assignments.
int exact_fills(const int *allowed, int k, int free, int target) {
    static const std::vector<int> sum_of = [] {
        std::vector<int> t(1 << CROSSNUM_MAX_NUMBER);
        for (int m = 0; m < (1 << CROSSNUM_MAX_NUMBER); m++)
            for (int v = 1; v <= CROSSNUM_MAX_NUMBER; v++)
                if (m & bit(v)) t[static_cast<size_t>(m)] += v;
        return t;
    }();
    const int sets = 1 << CROSSNUM_MAX_NUMBER;
    int most[CROSSNUM_MAX_NUMBER + 1];
    most[k] = 0;
    for (int i = k - 1; i >= 0; i--) {
        const int set = allowed[i] & free;
        most[i] = most[i + 1] + (set ? 32 - __builtin_clz(static_cast<unsigned>(set)) : 0);
    }
    std::vector<int64_t> ways(static_cast<size_t>(sets), 0), next(static_cast<size_t>(sets), 0);
    std::vector<int> layer{0}, grown;
    ways[0] = 1;
    for (int i = 0; i < k; i++) {
        grown.clear();
        const int set = allowed[i] & free;
        for (const int m : layer) {
            for (int v = 1; v <= CROSSNUM_MAX_NUMBER; v++) {
                if (!(set & bit(v)) || (m & bit(v))) continue;
                const int nm = m | bit(v), sum = sum_of[static_cast<size_t>(nm)];
                if (sum > target || sum + most[i + 1] < target) continue;
                if (next[static_cast<size_t>(nm)] == 0) grown.push_back(nm);
                next[static_cast<size_t>(nm)] += ways[static_cast<size_t>(m)];
            }
            ways[static_cast<size_t>(m)] = 0;
        }
        ways.swap(next);
        layer.swap(grown);
    }
    int64_t total = 0;
    for (const int m : layer)
        if (sum_of[static_cast<size_t>(m)] == target) total += ways[static_cast<size_t>(m)];
    return total > 1000000000 ? 1000000000 : static_cast<int>(total);
}

// Counts already made, by what decides them: the cells' allowed sets, the
// run's free set, remainder and unknown count.  The same run states come
// back again and again during a search and across candidates; a count
// depends on nothing else.  A slot holds the count found and the limit it
// was found under (exact when the count is within it); a clash overwrites.
struct count_memo {
    static const int SLOTS = 1 << 14;
    struct slot {
        uint64_t a = 0, b = 0;  // the key; b = 0 for an empty slot
        int found = 0, limit = 0;
    };
    std::vector<slot> slots = std::vector<slot>(SLOTS);
    static bool key_of(const fill_counter &f, int free, int remainder, uint64_t *a, uint64_t *b) {
        if (remainder < 0 || remainder > 63) return false;
        uint64_t lo = 0, hi = 0;
        for (int i = 0; i < f.k; i++) {
            const uint64_t m = static_cast<uint64_t>(f.allowed[i]) & 511;
            if (i < 7)
                lo |= m << (9 * i);
            else
                hi |= m << (9 * (i - 7));
        }
        hi |= static_cast<uint64_t>(free & 511) << 18 | static_cast<uint64_t>(remainder) << 27 |
              static_cast<uint64_t>(f.k) << 33 | static_cast<uint64_t>(1) << 40;
        *a = lo;
        *b = hi;
        return true;
    }
    slot &at(uint64_t a, uint64_t b) {
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        return slots[static_cast<size_t>((h >> 32) & (SLOTS - 1))];
    }
};

}  // namespace

int crossnum_count_fills(crossnum_run *r, int limit) {
    // The search asks for the same counts again and again between changes
    // that do not touch the run: the last answer stands while nothing it
    // depends on changed.
    if (r->count_valid && r->version == r->count_version) {
        if (r->count_found <= r->count_limit) return std::min(r->count_found, limit + 1);
        if (limit <= r->count_limit) return limit + 1;
    }

    fill_counter f;
    f.k = 0;
    f.limit = limit;
    for (const crossnum_cell *c : r->cells) {
        if (c->value >= 0) continue;
        if (f.k == CROSSNUM_MAX_NUMBER) return 0;  // more unknown cells than numbers
        crossnum_run *x = c->run[1 - r->direction];
        int a = 1, z = CROSSNUM_MAX_NUMBER;
        if (x) crossing_range(x, &a, &z);
        // The numbers a to z as a set.
        a = std::max(a, 1);
        z = std::min(z, static_cast<int>(CROSSNUM_MAX_NUMBER));
        const int span = a <= z ? ((1 << z) - 1) & ~((1 << (a - 1)) - 1) : 0;
        f.allowed[f.k++] = c->possible & span;
    }
    r->count_valid = true;
    r->count_version = r->version;
    if (f.k == 0) {
        r->count_found = 1;
        r->count_limit = limit;
        return 1;
    }
    static thread_local count_memo memo;
    uint64_t ka, kb;
    count_memo::slot *slot = nullptr;
    if (count_memo::key_of(f, r->free, r->remainder, &ka, &kb)) {
        slot = &memo.at(ka, kb);
        if (slot->a == ka && slot->b == kb && (slot->found <= slot->limit || limit <= slot->limit)) {
            r->count_found = slot->found;
            r->count_limit = slot->limit;
            return std::min(slot->found, limit + 1);
        }
    }
    // Going through a few dozen assignments is quicker than counting over
    // sets; beyond that the count over sets, exact for any limit.
    f.node_limit = 64 * f.k;
    f.from(0, r->free, r->remainder);
    if (f.given_up) {
        r->count_found = exact_fills(f.allowed, f.k, r->free, r->remainder);
        r->count_limit = INT_MAX;
    } else {
        r->count_found = f.count;
        r->count_limit = limit;
    }
    if (slot) {
        slot->a = ka;
        slot->b = kb;
        slot->found = r->count_found;
        slot->limit = r->count_limit;
    }
    return std::min(r->count_found, limit + 1);
}

bool crossnum_sets_repeat(crossnum_board *b) {
    if (b->set_table.empty()) return false;
    for (auto &r : b->runs) b->set_table[static_cast<size_t>(r->free & ALL_NUMBERS)] = 0;
    for (auto &r : b->runs)
        if (b->set_table[static_cast<size_t>(r->free & ALL_NUMBERS)]++) return true;
    return false;
}

void crossnum_write_solution(crossnum_board *b) {
    const int n = b->n, w = n + 1;
    b->text.assign(static_cast<size_t>(w) * w + 1, '\\');
    b->text[0] = 'S';
    for (int y = 0, i = 0; y < n; y++) {
        char *row = &b->text[static_cast<size_t>(1 + (y + 1) * w + 1)];
        for (int x = 0; x < n; x++, i++)
            if (const crossnum_cell *c = b->cells[static_cast<size_t>(i)].get())
                row[x] = static_cast<char>('0' + c->value);
    }
}

namespace {

// The stage-3 choice of run: the first candidate's assignments are
// counted up to 10000, then every other untouched run in order up to the
// best count so far, and a run with fewer becomes the choice.  That is the
// run whose count, held at 10001, is least: the first candidate on a tie
// with it, else the first in order.  The counts are found here by raising
// a common limit from 1 until some run stays within it, so that runs with
// thousands of assignments are not counted through when another has a few.
crossnum_run *fewest_assignments(crossnum_board *b, crossnum_run *first) {
    const int cap = 10000;
    for (int limit = 1;; limit = std::min(cap, 2 * limit + 1)) {
        const int mine = crossnum_count_fills(first, limit);
        if (mine == 0) return first;  // none can have fewer
        int least = mine;
        crossnum_run *at = nullptr;
        for (auto &r : b->runs) {
            if (r.get() == first || r->mark != 0) continue;
            const int count = crossnum_count_fills(r.get(), limit);
            if (count < least) {
                least = count;
                at = r.get();
                if (count == 0) return at;
            }
        }
        // A count within the limit is exact, and then no run beyond it can
        // have fewer; at the cap every count beyond it counts alike.
        if (least <= limit || limit == cap) return at ? at : first;
    }
}

}  // namespace

int crossnum_search(crossnum_board *b) {
    crossnum_run *chosen = nullptr;
    for (auto &r : b->runs)
        if (r->mark == 0 && (!chosen || r->unknown < chosen->unknown)) chosen = r.get();

    if (!chosen) {
        // Every run assigned: a solution, unless two runs share a set.
        if (b->params->unique && crossnum_sets_repeat(b)) {
            b->repeats++;
            return 0;
        }
        for (auto &c : b->cells)
            if (c && c->value >= 1) b->seen[static_cast<size_t>(c->index)] |= bit(c->value);
        crossnum_write_solution(b);
        b->found++;
        return 1;
    }

    if (b->stage == 3) chosen = fewest_assignments(b, chosen);

    crossnum_fill_prepare(chosen);
    if (chosen->unknown > 0 && !crossnum_fill_first(chosen, 0)) return 0;
    chosen->mark = 1;
    int total = 0, result;
    for (;;) {
        const int c = crossnum_search(b);
        b->steps++;
        if (b->stop_steps > 0 && b->steps >= b->stop_steps && b->found >= b->stop_found) b->stopped = true;
        if (c >= b->step_budget || b->steps >= b->step_budget || b->stopped) {
            crossnum_fill_undo(chosen);
            result = b->step_budget;
            break;
        }
        total += c;
        if (b->solution_cap == 0 || total <= b->solution_cap) {
            if (!crossnum_fill_next(chosen)) {
                result = total;
                break;
            }
            continue;
        }
        crossnum_fill_undo(chosen);
        result = total;
        break;
    }
    chosen->mark = 0;
    return result;
}
