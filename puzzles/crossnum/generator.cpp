// CrossNum's generator: a local search over filled grids.  A candidate is a
// complete fill of a layout (an "S" text); its clues are the sums of its
// runs.  Mutations change one number or the layout, and a mutation is kept
// when it lowers the number of solutions or, once the grid has only one,
// brings the solver's effort per run nearer to the difficulty's band.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/records.h"
#include "lib/memory.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "puzzles/crossnum/crossnum.h"

namespace {

constexpr record_cast<crossnum_params, puzzle_params> P;

const int ALL_NUMBERS = (1 << CROSSNUM_MAX_NUMBER) - 1;

// Per grid size n: the search's step budget and the estimate threshold, for
// the standard and odd/even variants and for the unique variant.
const int STEP_BUDGET[13] = {0, 0, 0, 300, 400, 500, 600, 840, 1280, 1530, 6200, 11000, 15000};
const int THRESHOLD[13] = {0, 0, 0, 40, 40, 40, 40, 35, 50, 60, 65, 85, 100};
const int STEP_BUDGET_UNIQUE[13] = {0, 0, 0, 300, 400, 500, 600, 840, 2720, 3870, 13000, 0, 0};
const int THRESHOLD_UNIQUE[13] = {0, 0, 0, 40, 40, 40, 40, 45, 80, 85, 105, 0, 0};

// Steps per run that each difficulty aims at: between entries d - 1 and d.
const float BANDS[6] = {0.0f, 1.25f, 2.5f, 3.75f, 5.5f, 10.0f};

// Refused candidates in a row before generation starts afresh.
const int RESTART_STAGE_1 = 2000;
const int RESTART_LATER = 1000;

inline int bit(int v) { return v >= 1 ? 1 << (v - 1) : 0; }
inline int count_of(int set) { return __builtin_popcount(static_cast<unsigned>(set)); }

// The k-th number (from 0, ascending) of a set; 0 when there is none.
int nth_number(int set, int k) {
    for (int v = 1; v <= 20; v++)
        if (set & bit(v)) {
            if (k == 0) return v;
            k--;
        }
    return 0;
}

// Where the run r sits in the board's list.
size_t run_slot(const crossnum_board *b, const crossnum_run *r) {
    for (size_t i = 0; i < b->runs.size(); i++)
        if (b->runs[i].get() == r) return i;
    return b->runs.size();
}

// Replaces the runs olds (the first of them keeps its place in the list)
// by the runs news; with no old run the new ones go to the end.
void replace_runs(crossnum_board *b, const std::vector<crossnum_run *> &olds,
                  std::vector<crossnum_run *> news) {
    size_t at = b->runs.size();
    for (crossnum_run *o : olds) at = std::min(at, run_slot(b, o));
    for (crossnum_run *o : olds) {
        const size_t i = run_slot(b, o);
        if (i < b->runs.size()) b->runs.erase(b->runs.begin() + static_cast<long>(i));
    }
    at = std::min(at, b->runs.size());
    for (crossnum_run *r : news) b->runs.emplace(b->runs.begin() + static_cast<long>(at++), r);
}

// A new run of direction dir over cells, with the numbers they hold used.
crossnum_run *run_over(const std::vector<crossnum_cell *> &cells, int dir) {
    crossnum_run *r = crossnum_run_new(static_cast<int>(cells.size()), dir, 0);
    r->cells = cells;
    r->free = ALL_NUMBERS;
    r->unknown = 0;
    for (crossnum_cell *c : cells) {
        c->run[dir] = r;
        if (c->value >= 1) {
            r->free &= ~bit(c->value);
            r->remainder -= c->value;
        } else {
            r->unknown++;
        }
    }
    return r;
}

// The possible set of every cell of a new run, from its runs' free numbers.
void refresh_possible(crossnum_run *r) {
    for (crossnum_cell *c : r->cells) {
        const crossnum_run *other = c->run[1 - r->direction];
        c->possible = c->allowed & r->free & (other ? other->free : ALL_NUMBERS);
        if (c->value >= 1) c->possible |= bit(c->value);
    }
}

crossnum_cell *cell_at(const crossnum_board *b, int i) { return b->cells[static_cast<size_t>(i)].get(); }

// A chain of evictions that moves numbers along crossing runs, or a fill,
// is given up after these many steps: each is a search that normally ends
// after a few.
int chain_limit(const crossnum_board *b) { return 4 * b->n * b->n; }
int fill_limit(const crossnum_board *b) { return 64 * b->n * b->n; }

// Makes room for e at the chosen cell in its run of direction d by moving
// the cell that holds e elsewhere, and so on along crossing runs.
void evict(crossnum_board *b, rng *rs, crossnum_cell *chosen, int d, int e) {
    crossnum_run *R = chosen->run[d];
    int g;
    if (R) {
        const int set = R->free & chosen->allowed;
        g = nth_number(set, rng_below(rs, count_of(set)));
    } else {
        // The draw is made all the same, so that later draws do not shift.
        rng_below(rs, b->parity ? count_of(chosen->allowed) : CROSSNUM_MAX_NUMBER);
        return;
    }
    if (R->free & bit(e)) return;
    int m = e;
    crossnum_cell *o = chosen;
    for (int steps = 0; steps < chain_limit(b); steps++) {
        crossnum_cell *w = nullptr;
        for (crossnum_cell *c : R->cells)
            if (c->value == m) {
                w = c;
                break;
            }
        if (!w) return;
        crossnum_cell_clear(w);
        if (o != chosen) crossnum_cell_set(o, m);
        o = w;
        if (w->possible & ~bit(m) & ~bit(g)) return;  // w finds another number later
        R = w->run[1 - R->direction];
        if (!R || (R->free & bit(g))) {
            if (g >= 1) crossnum_cell_set(w, g);
            return;
        }
        std::swap(m, g);
    }
}

void write_and_sum(crossnum_board *b) {
    crossnum_set_sums(b);
    crossnum_write_solution(b);
}

}  // namespace

void crossnum_set_sums(crossnum_board *b) {
    for (auto &r : b->runs) {
        int s = 0;
        for (const crossnum_cell *c : r->cells)
            if (c->value >= 1) s += c->value;
        r->sum = s;
    }
}

void crossnum_break_run(crossnum_board *b, rng *rs, int a, int end, bool row_mode) {
    const int max = CROSSNUM_MAX_NUMBER;
    while (a > max) {
        const int limit = a <= max + 2 ? a - 4 : max - 1;
        const int r = rng_below(rs, limit);
        const int d = a - 2 - r;
        const int i = row_mode ? end - d : end - d * b->n;
        if (i >= 0 && i < b->n * b->n) b->cells[static_cast<size_t>(i)].reset();
        a = d - 1;
    }
}

void crossnum_random_fill(crossnum_board *b, rng *rs, const std::vector<int> *prefer) {
    const int n = b->n;
    for (int placed = 0;; placed++) {
        int m = 1 << 30, t = 0;
        for (int i = 0; i < n * n; i++) {
            const crossnum_cell *c = cell_at(b, i);
            if (!c || c->value >= 0) continue;
            const int k = count_of(c->possible);
            if (k < m) {
                m = k;
                t = 1;
            } else if (k == m) {
                t++;
            }
        }
        if (t == 0) return;
        int pick = rng_below(rs, t);
        crossnum_cell *cell = nullptr;
        for (int i = 0; i < n * n && !cell; i++) {
            crossnum_cell *c = cell_at(b, i);
            if (c && c->value < 0 && count_of(c->possible) == m && pick-- == 0) cell = c;
        }
        int e;
        if (m > 0) {
            const int rest = prefer ? cell->possible & ~(*prefer)[static_cast<size_t>(cell->index)] : 0;
            if (rest)
                e = nth_number(rest, rng_below(rs, count_of(rest)));
            else
                e = nth_number(cell->possible, rng_below(rs, m));
        } else {
            e = b->parity ? nth_number(cell->allowed, rng_below(rs, count_of(cell->allowed)))
                          : rng_below(rs, CROSSNUM_MAX_NUMBER) + 1;
            // Past the limit the number goes in as it is, without making
            // room: the fill then ends for certain.
            if (placed < fill_limit(b))
                for (int d = 0; d < 2; d++) evict(b, rs, cell, d, e);
        }
        crossnum_cell_set(cell, e);
    }
}

std::string crossnum_new_layout(crossnum_board *b, rng *rs) {
    const int n = b->n;
    crossnum_board_clear(b);
    if (b->params->odd_even) b->parity = rng_below(rs, 2) + 1;
    for (int i = 0; i < n * n; i++) crossnum_cell_new(b, i);
    for (;;) {
        int k = n <= 4 ? 0 : 2 * n - 9;
        k += rng_below(rs, n * n / 5 - k);
        for (int placed = 0; placed < k;) {
            const int i = rng_below(rs, n * n);
            if (b->cells[static_cast<size_t>(i)]) {
                b->cells[static_cast<size_t>(i)].reset();
                placed++;
            }
        }
        if (CROSSNUM_MAX_NUMBER < n) {
            // Rows first, each left to right, then columns top to bottom:
            // the stretch before every clue position, and the last one.
            for (int across = 1; across >= 0; across--)
                for (int line = 0; line < n; line++) {
                    int a = 0;
                    for (int k = 0; k < n; k++) {
                        const int i = across ? line * n + k : k * n + line;
                        if (cell_at(b, i)) {
                            a++;
                        } else {
                            crossnum_break_run(b, rs, a, i, across);
                            a = 0;
                        }
                    }
                    crossnum_break_run(b, rs, a, across ? line * n + n : n * n + line, across);
                }
        }
        crossnum_build_runs(b);
        if (crossnum_layout_ok(b)) break;
        b->runs.clear();
        for (int i = 0; i < n * n; i++) crossnum_cell_new(b, i);
    }
    crossnum_board_reset(b);
    crossnum_random_fill(b, rs, nullptr);
    if (b->params->unique && crossnum_sets_repeat(b)) crossnum_fix_repeats(b, rs);
    write_and_sum(b);
    return b->text;
}

bool crossnum_toggle_cell(crossnum_board *b, rng *rs, int i) {
    const int n = b->n, r = i / n, c = i % n;
    crossnum_cell *cell = cell_at(b, i);
    if (cell) {
        // A white cell becomes a clue position, never beside another.
        if ((c > 0 && !cell_at(b, i - 1)) || (c < n - 1 && !cell_at(b, i + 1)) ||
            (r > 0 && !cell_at(b, i - n)) || (r < n - 1 && !cell_at(b, i + n)))
            return false;
        for (int d = 0; d < 2; d++) {
            crossnum_run *old = cell->run[d];
            if (!old) continue;
            const auto at = std::find(old->cells.begin(), old->cells.end(), cell);
            const std::vector<crossnum_cell *> parts[2] = {{old->cells.begin(), at},
                                                           {at + 1, old->cells.end()}};
            std::vector<crossnum_run *> news;
            for (const auto &part : parts) {
                if (part.size() >= 2)
                    news.push_back(run_over(part, d));
                else if (part.size() == 1)
                    part[0]->run[d] = nullptr;
            }
            for (crossnum_run *nr : news) refresh_possible(nr);
            replace_runs(b, {old}, news);
        }
        b->cells[static_cast<size_t>(i)].reset();
        return true;
    }

    // A clue position becomes a white cell, unless a merged run would be
    // longer than any run may be.
    const int limit = b->params->odd_even ? CROSSNUM_MAX_NUMBER - CROSSNUM_MAX_NUMBER % 2
                                          : CROSSNUM_MAX_NUMBER;
    // The neighbours before and after i in direction d (0 down, 1 across).
    auto neighbours = [&](int d, crossnum_cell **before, crossnum_cell **after) {
        *before = d ? (c > 0 ? cell_at(b, i - 1) : nullptr) : (r > 0 ? cell_at(b, i - n) : nullptr);
        *after = d ? (c < n - 1 ? cell_at(b, i + 1) : nullptr)
                   : (r < n - 1 ? cell_at(b, i + n) : nullptr);
    };
    auto side = [](const crossnum_cell *x, int d) { return !x ? 0 : x->run[d] ? x->run[d]->length : 1; };
    for (int d = 0; d < 2; d++) {
        crossnum_cell *before, *after;
        neighbours(d, &before, &after);
        if (side(before, d) + 1 + side(after, d) > limit) return false;
    }
    cell = crossnum_cell_new(b, i);
    for (int d = 0; d < 2; d++) {
        crossnum_cell *before, *after;
        neighbours(d, &before, &after);
        if (!before && !after) continue;
        std::vector<crossnum_cell *> front, back;
        std::vector<crossnum_run *> olds;
        if (before) {
            if (before->run[d]) {
                front = before->run[d]->cells;
                olds.push_back(before->run[d]);
            } else {
                front = {before};
            }
        }
        if (after) {
            if (after->run[d]) {
                back = after->run[d]->cells;
                olds.push_back(after->run[d]);
            } else {
                back = {after};
            }
        }
        int used_front = 0, used_back = 0;
        for (const crossnum_cell *x : front) used_front |= bit(x->value);
        for (const crossnum_cell *x : back) used_back |= bit(x->value);
        const int repeated = used_front & used_back;
        std::vector<crossnum_cell *> merged = front;
        merged.push_back(cell);
        merged.insert(merged.end(), back.begin(), back.end());
        crossnum_run *nr = crossnum_run_new(static_cast<int>(merged.size()), d, 0);
        nr->cells = merged;
        for (crossnum_cell *x : merged) x->run[d] = nr;
        // Numbers on both sides now repeat: every cell holding one is cleared.
        for (crossnum_cell *x : merged)
            if (x->value >= 1 && (repeated & bit(x->value))) crossnum_cell_clear(x);
        nr->free = ALL_NUMBERS;
        nr->remainder = 0;
        nr->unknown = 0;
        for (const crossnum_cell *x : merged) {
            if (x->value >= 1) {
                nr->free &= ~bit(x->value);
                nr->remainder -= x->value;
            } else {
                nr->unknown++;
            }
        }
        refresh_possible(nr);
        replace_runs(b, olds, {nr});
    }
    crossnum_random_fill(b, rs, nullptr);
    return true;
}

void crossnum_fix_repeats(crossnum_board *b, rng *rs) {
    if (b->set_table.empty() || b->runs.empty()) return;
    for (int pass = 0; pass < 51; pass++) {
        for (auto &r : b->runs) b->set_table[static_cast<size_t>(r->free & ALL_NUMBERS)] = 0;
        for (auto &r : b->runs) b->set_table[static_cast<size_t>(r->free & ALL_NUMBERS)]++;
        const int count = static_cast<int>(b->runs.size());
        const int a = rng_below(rs, count);
        crossnum_run *found = nullptr;
        for (int k = 0; k < count && !found; k++) {
            crossnum_run *r = b->runs[static_cast<size_t>((a + k) % count)].get();
            if (b->set_table[static_cast<size_t>(r->free & ALL_NUMBERS)] > 1) found = r;
        }
        if (!found) return;
        for (crossnum_cell *c : found->cells)
            if (c->value >= 1) crossnum_cell_clear(c);
        crossnum_random_fill(b, rs, nullptr);
    }
}

std::string crossnum_mutate(crossnum_board *b, rng *rs, const std::vector<int> *prefer) {
    const int n = b->n;
    if (rng_below(rs, 20) < 2) {
        const int i = rng_below(rs, n * n);
        if (crossnum_toggle_cell(b, rs, i))
            crossnum_toggle_cell(b, rs, rng_below(rs, n * n));
        else
            rng_below(rs, n * n);
    } else {
        int whites = 0;
        for (int i = 0; i < n * n; i++) whites += cell_at(b, i) != nullptr;
        int k = rng_below(rs, whites);
        for (int i = 0; i < n * n; i++) {
            crossnum_cell *c = cell_at(b, i);
            if (c && k-- == 0) {
                crossnum_cell_clear(c);
                break;
            }
        }
        crossnum_random_fill(b, rs, prefer);
    }
    if (b->params->unique && crossnum_sets_repeat(b)) crossnum_fix_repeats(b, rs);
    write_and_sum(b);
    return b->text;
}

namespace {

// The number at inner index i of an "S" text: 0 to 9 for a white cell.
int number_in(const crossnum_board *b, const std::string &text, int i) {
    const int n = b->n, w = n + 1;
    return static_cast<int>(static_cast<unsigned char>(text[static_cast<size_t>(1 + (i / n + 1) * w + i % n + 1)])) - '0';
}

// Makes the board's cells and runs the layout of an "S" text.
void load_layout(crossnum_board *b, const std::string &text) {
    const int n = b->n;
    bool changed = false;
    for (int i = 0; i < n * n; i++) {
        const int v = number_in(b, text, i);
        const bool white = v >= 0 && v < 21;
        if (white && !cell_at(b, i)) {
            crossnum_cell_new(b, i);
            changed = true;
        } else if (!white && cell_at(b, i)) {
            b->cells[static_cast<size_t>(i)].reset();
            changed = true;
        }
    }
    if (changed) crossnum_build_runs(b);
}

}  // namespace

void crossnum_board_load(crossnum_board *b, const std::string &text) {
    load_layout(b, text);
    // The state that emptying the board and placing the text's numbers one
    // by one leaves, made directly: each run's free set and counts from the
    // numbers in it, each cell's possible set its allowed numbers less those
    // of the other cells of its runs (a number twice in a run is also taken
    // from the cells that hold it).
    for (auto &c : b->cells) {
        if (!c) continue;
        const int v = number_in(b, text, c->index);
        c->value = static_cast<int8_t>(v >= 1 && v <= CROSSNUM_MAX_NUMBER ? v : -1);
    }
    for (auto &r : b->runs) {
        int used = 0, twice = 0, sum = 0, placed = 0;
        for (const crossnum_cell *c : r->cells)
            if (c->value >= 1) {
                twice |= used & bit(c->value);
                used |= bit(c->value);
                sum += c->value;
                placed++;
            }
        r->free = ALL_NUMBERS & ~used;
        r->mark = 0;
        r->remainder = r->sum - sum;
        r->sum = sum;
        r->unknown = r->length - placed;
        r->version++;
        r->count_valid = false;
        r->repeated = twice;
    }
    for (auto &c : b->cells) {
        if (!c) continue;
        int p = c->allowed;
        for (int d = 0; d < 2; d++)
            if (const crossnum_run *r = c->run[d]) {
                const int others = (~r->free & ALL_NUMBERS & ~bit(c->value)) | (r->repeated & bit(c->value));
                p &= ~others;
            }
        c->possible = p;
    }
}

namespace {

int unique_adjusted(const crossnum_board *b, int c) {
    if (!b->params->unique) return c;
    if (c > b->repeats) c = 2 * c - b->repeats;
    if (c > b->step_budget / 2) c = (c + b->step_budget) / 3;
    return c;
}

// The stage-1 estimate: the sum over runs of the logarithm of a bound on
// the run's assignments, from the ranges of the run and its crossing runs.
float estimate(const crossnum_board *b) {
    // Each run's range with all numbers free, looked up by its crossing
    // cells too.
    std::vector<std::pair<int, int>> ranges(b->runs.size());
    for (size_t i = 0; i < b->runs.size(); i++) {
        crossnum_run *r = b->runs[i].get();
        r->slot = static_cast<int>(i);
        crossnum_run_range(ALL_NUMBERS, r->sum, r->length, &ranges[i].first, &ranges[i].second);
    }
    float e = 0.0f;
    int f[CROSSNUM_MAX_NUMBER + 1];
    for (const auto &r : b->runs) {
        const int lo = ranges[static_cast<size_t>(r->slot)].first, hi = ranges[static_cast<size_t>(r->slot)].second;
        const int width = hi - lo + 1, c = std::min(r->length, static_cast<int>(CROSSNUM_MAX_NUMBER) + 1);
        for (int k = 0; k < c; k++) {
            const crossnum_run *x = r->cells[static_cast<size_t>(k)]->run[1 - r->direction];
            int a = 1, z = CROSSNUM_MAX_NUMBER;
            if (x) {
                a = ranges[static_cast<size_t>(x->slot)].first;
                z = ranges[static_cast<size_t>(x->slot)].second;
            }
            f[k] = std::min(hi, z) - std::max(lo, a) + 1;
        }
        for (int i = 1; i < c; i++)  // ascending; a handful of values
            for (int j = i; j > 0 && f[j - 1] > f[j]; j--) std::swap(f[j - 1], f[j]);
        float p = 1.0f;
        for (int i = 0; i + 1 < c; i++) p *= static_cast<float>(std::min(f[i], width - i));
        e += std::log(p);
    }
    return e;
}

// trunc(128 e), held to a range that no sum of run estimates leaves.
int scaled(float e) {
    const float s = 128.0f * e;
    if (!(s > -1.0e6f)) return -1000000;
    if (s > 1.0e6f) return 1000000;
    return static_cast<int>(s);
}

float effort(const crossnum_board *b, int score, int steps) {
    const double d = static_cast<double>(b->runs.size()) *
                     std::sqrt(static_cast<double>(score + (b->params->unique ? b->repeats : 0)));
    if (!(d > 0.0)) return 0.0f;
    return static_cast<float>(steps / d);
}

}  // namespace

namespace {

// When b->accept is on (a candidate in stage 2 or 3, outside the unique
// variant, against a best score of 1 or more), the point from which the
// candidate's search can no longer end in an accepted score: with the
// best score at 2 or more, as many solutions as that and as many steps as
// the best took; with the best at 1, enough steps that a single solution
// would take no fewer than the best did and would lie no nearer the target
// effort (the effort only grows with the steps).  The search stops there.
void set_stop(crossnum_board *b) {
    b->stop_found = b->stop_steps = 0;
    const crossnum_board::acceptance &a = b->accept;
    // A best score from stage 1 can stand at or above the budget; then even
    // a search that runs out of steps may still be accepted.
    if (!a.on || a.best < 1 || a.best >= b->step_budget || b->params->unique) return;
    if (a.best >= 2) {
        b->stop_found = a.best;
        b->stop_steps = std::max(a.best_steps, 1);
        return;
    }
    const float gap = std::fabs(a.target - a.effort);
    for (int t = std::max(a.best_steps, 1); t < b->step_budget; t++) {
        const float k = effort(b, 1, t);
        if (k >= a.target && !(std::fabs(k - a.target) < gap)) {
            b->stop_steps = t;
            return;
        }
    }
}

// The layout rules hold or fail by the white cells alone (the runs are
// their stretches): the last pattern checked and its answer stand for the
// candidates that keep the layout, most of them.
bool layout_ok_cached(crossnum_board *b) {
    const int n = b->n;
    if (n * n > 192) return crossnum_layout_ok(b);
    uint64_t pattern[3] = {0, 0, 0};
    for (int i = 0; i < n * n; i++)
        if (cell_at(b, i)) pattern[i / 64] |= static_cast<uint64_t>(1) << (i % 64);
    crossnum_board::layout_check &l = b->last_layout;
    if (l.valid && std::equal(pattern, pattern + 3, l.pattern)) return l.ok;
    l.ok = crossnum_layout_ok(b);
    std::copy(pattern, pattern + 3, l.pattern);
    l.valid = true;
    return l.ok;
}

}  // namespace

void crossnum_rate(crossnum_board *b, const std::string &text, int cap, int *score, int *steps) {
    std::fill(b->seen.begin(), b->seen.end(), 0);
    b->solution_cap = cap;
    b->steps = 0;
    b->found = 0;
    b->stopped = false;
    b->stop_found = b->stop_steps = 0;
    // Rating needs the candidate's layout, its sums and (in the unique
    // variant) each run's set of numbers; the cells are emptied again before
    // any search, so their numbers are not placed one by one.
    load_layout(b, text);
    for (auto &r : b->runs) {
        int sum = 0, used = 0;
        for (const crossnum_cell *c : r->cells) {
            const int v = number_in(b, text, c->index);
            if (v >= 1 && v <= CROSSNUM_MAX_NUMBER) {
                sum += v;
                used |= bit(v);
            }
        }
        r->sum = sum;
        r->free = ALL_NUMBERS & ~used;
    }
    bool sets_ok = true;
    if (b->params->unique) {
        b->repeats = 0;
        sets_ok = !crossnum_sets_repeat(b);
    }
    if (!layout_ok_cached(b)) {
        *score = -1;
    } else if (b->stage == 1) {
        crossnum_board_reset(b);
        const float e = estimate(b);
        bool done = false;
        if (b->threshold > e && b->step_budget + 128 * e < cap && sets_ok) {
            const int c = crossnum_search(b);
            if (c < b->step_budget) {
                *score = unique_adjusted(b, c);
                b->stage = 2;
                done = true;
            }
        }
        if (!done) *score = b->step_budget + scaled(e);
    } else if (sets_ok) {
        crossnum_board_reset(b);
        set_stop(b);
        const int c = crossnum_search(b);
        *score = c < b->step_budget ? unique_adjusted(b, c) : c;
    } else {
        *score = -1;
    }
    *steps = b->steps;
}

std::string crossnum_board_desc(const crossnum_board *b) {
    const int n = b->n;
    std::string out;
    if (b->params->odd_even) out += b->parity == 2 ? 'E' : 'O';
    int run = 0;
    char buf[32];
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++) {
            if (x >= 1 && y >= 1 && cell_at(b, (y - 1) * n + (x - 1))) {
                run++;
                continue;
            }
            rle_append_run(out, run, 'y');
            run = 0;
            int across = -1, down = -1;
            if (y >= 1 && x < n) {
                const crossnum_cell *right = cell_at(b, (y - 1) * n + x);
                if (right && right->run[1]) across = right->run[1]->sum;
            }
            if (x >= 1 && y < n) {
                const crossnum_cell *below = cell_at(b, y * n + (x - 1));
                if (below && below->run[0]) down = below->run[0]->sum;
            }
            if (across >= 0 && down >= 0)
                std::snprintf(buf, sizeof buf, "B%d.%d", across, down);
            else if (across >= 0)
                std::snprintf(buf, sizeof buf, "H%d", across);
            else if (down >= 0)
                std::snprintf(buf, sizeof buf, "V%d", down);
            else
                std::snprintf(buf, sizeof buf, "X");
            out += buf;
        }
    rle_append_run(out, run, 'y');
    return out;
}

char *crossnum_desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const crossnum_params *p = P(pp);
    const int n = p->n, d = p->difficulty;
    crossnum_board *b = crossnum_board_new(p);
    std::string best_text = crossnum_new_layout(b, rs);
    b->stage = 1;
    b->step_budget = p->unique ? STEP_BUDGET_UNIQUE[n] : STEP_BUDGET[n];
    const float threshold = static_cast<float>(p->unique ? THRESHOLD_UNIQUE[n] : THRESHOLD[n]);
    b->threshold = threshold;
    const float low = BANDS[d - 1], high = BANDS[d], target = (low + high) / 2;

    int best, best_steps;
    crossnum_rate(b, best_text, 0, &best, &best_steps);
    float v = effort(b, best, best_steps);
    std::vector<int> best_seen = b->seen;
    bool keep_going = true;
    int refused = 0;
    for (;;) {
        if (best == 1 && !keep_going) break;
        std::string candidate;
        if (best < 1) {
            candidate = crossnum_new_layout(b, rs);
        } else {
            crossnum_board_load(b, best_text);
            do
                candidate = crossnum_mutate(b, rs, b->stage == 1 ? nullptr : &best_seen);
            while (candidate == best_text);
        }
        int s, t;
        b->accept.on = true;
        b->accept.best = best;
        b->accept.best_steps = best_steps;
        b->accept.effort = v;
        b->accept.target = target;
        crossnum_rate(b, candidate, std::max(best, 0), &s, &t);
        b->accept.on = false;
        const float k = effort(b, s, t);
        const bool accepted =
            !b->stopped && s > 0 &&
            (best < 0 || s < best || (s == 1 && std::fabs(k - target) < std::fabs(target - v)) ||
             (s == best && t < best_steps));
        if (accepted) {
            best_text = candidate;
            best = s;
            best_steps = t;
            best_seen = b->seen;
            v = k;
            refused = 0;
            keep_going = s == 1 && (k < low || k > high);
        } else {
            refused++;
        }
        if (b->stage == 2 && best <= 9) b->stage = 3;
        if (refused >= (b->stage == 1 ? RESTART_STAGE_1 : RESTART_LATER)) {
            best_text = crossnum_new_layout(b, rs);
            b->stage = 1;
            b->threshold = threshold;
            crossnum_rate(b, best_text, 0, &best, &best_steps);
            refused = 0;
            keep_going = true;
        }
    }
    const std::string desc = crossnum_board_desc(b);
    *aux = dup_string(b->text.c_str());
    crossnum_board_free(b);
    return dup_string(desc.c_str());
}
