// Spokes: a network puzzle.  Every hub on the grid shows how many spokes
// meet there; spokes run to neighbouring hubs across, down or diagonally,
// never cross each other, and join every hub into one network.
#include "puzzles/spokes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

const spokes_preset spokes_presets[9] = {
    {4, 4, 0}, {4, 4, 1}, {4, 4, 2}, {5, 5, 0}, {5, 5, 1},
    {5, 5, 2}, {6, 6, 0}, {6, 6, 1}, {6, 6, 2},
};

const spoke_dir spoke_dirs[8] = {
    {1, 0, 1.0f, 0.0f},
    {1, 1, 0.70710677f, 0.70710677f},
    {0, 1, 0.0f, 1.0f},
    {-1, 1, -0.70710677f, 0.70710677f},
    {-1, 0, -1.0f, 0.0f},
    {-1, -1, -0.70710677f, -0.70710677f},
    {0, -1, 0.0f, -1.0f},
    {1, -1, 0.70710677f, -0.70710677f},
};

namespace {

const int MIN_SIDE = 2;
const int MAX_SIDE = 8;
const int TILE_PREFERRED = 72;

enum { DIFF_EASY = 0, DIFF_TRICKY = 1, DIFF_HARD = 2, DIFF_UNKNOWN = -1 };
const char DIFF_LETTERS[] = "eth";

struct spokes_params {
    int32_t w, h, difficulty;
};

struct spokes_ui {
    int32_t start, target;  // cells, -1 for none
    int32_t button;         // 0 none, 1 first, 2 second
    unsigned char highlight;
};

struct spokes_view {
    int32_t tile;
    int n;
    spokes_tally *tally;
    int32_t *words;  // the spokes word each cell was last drawn with
    int32_t *keys;   // the colours each cell was last drawn with
    int8_t *corners; // the diagonal last drawn at the corner below right
};

constexpr record_cast<spokes_params, puzzle_params> P;
constexpr record_cast<spokes_state, puzzle_state> S;
constexpr record_cast<spokes_ui, puzzle_ui> U;
constexpr record_cast<spokes_view, puzzle_view> V;

bool inside(const spokes_state *s, int x, int y) { return grid_inside(x, y, s->w, s->h); }

const int8_t *neighbour_table(int w, int h);

// The neighbour of cell c in direction d, or -1 off the grid.
int neighbour(const spokes_state *s, int c, int d) { return neighbour_table(s->w, s->h)[c * 8 + d]; }

}  // namespace

// ---------------------------------------------------------------------------
// Positions

int spokes_set(spokes_state *s, int c, int d, int state) {
    const uint32_t shift = 2 * static_cast<uint32_t>(d);
    s->spokes[c] = (s->spokes[c] & ~(3u << shift)) | (static_cast<uint32_t>(state) << shift);
    const int o = neighbour(s, c, d);
    if (o >= 0) {
        const uint32_t back = 2 * static_cast<uint32_t>(d ^ 4);
        s->spokes[o] = (s->spokes[o] & ~(3u << back)) | (static_cast<uint32_t>(state) << back);
    }
    return 1;
}

spokes_state *spokes_blank(int w, int h) {
    spokes_state *s = static_cast<spokes_state *>(safe_malloc(sizeof(spokes_state)));
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->numbers = safe_array<int8_t>(n);
    s->spokes = safe_array<uint32_t>(n);
    for (size_t c = 0; c < n; c++) {
        s->numbers[c] = 8;
        s->spokes[c] = 0x5555;  // every direction undecided
    }
    for (int c = 0; c < static_cast<int>(n); c++)
        for (int d = 0; d < 8; d++)
            if (neighbour(s, c, d) < 0) s->spokes[c] &= ~(3u << (2 * d));
    s->completed = s->auto_solved = 0;
    return s;
}

void spokes_free(spokes_state *s) {
    if (!s) return;
    safe_free(s->numbers);
    safe_free(s->spokes);
    safe_free(s);
}

namespace {

spokes_state *state_dup(const spokes_state *s) {
    spokes_state *t = spokes_blank(s->w, s->h);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->numbers, s->numbers, n);
    std::memcpy(t->spokes, s->spokes, n * sizeof(uint32_t));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

// Copies the arrays of s into t, a position of the same size.
void copy_into(spokes_state *t, const spokes_state *s) {
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->numbers, s->numbers, n);
    std::memcpy(t->spokes, s->spokes, n * sizeof(uint32_t));
}

// A cell without a hub: no spoke can leave it or reach it.
void close_cell(spokes_state *s, int c) {
    for (int d = 0; d < 8; d++) spokes_set(s, c, d, SPOKE_NONE);
}

// Gives the hubs their numbers and closes the cells without a hub.
void set_numbers(spokes_state *s, const int8_t *numbers) {
    const int n = s->w * s->h;
    std::memcpy(s->numbers, numbers, static_cast<size_t>(n));
    for (int c = 0; c < n; c++)
        if (s->numbers[c] <= 0) close_cell(s, c);
}

}  // namespace

spokes_tally *spokes_tally_new(int n) {
    spokes_tally *t = static_cast<spokes_tally *>(safe_malloc(sizeof(spokes_tally)));
    const size_t m = static_cast<size_t>(n > 0 ? n : 1);
    t->n = n;
    t->available = safe_array<int32_t>(m);
    t->drawn = safe_array<int32_t>(m);
    t->blocked = safe_array<int32_t>(m);
    t->uf = safe_array<int32_t>(m);
    t->sums = safe_array<int32_t>(m);
    return t;
}

void spokes_tally_free(spokes_tally *t) {
    if (!t) return;
    safe_free(t->available);
    safe_free(t->drawn);
    safe_free(t->blocked);
    safe_free(t->uf);
    safe_free(t->sums);
    safe_free(t);
}

namespace {

// The neighbour of every cell in every direction (-1 off the grid) for
// the last grid size asked for.
const int8_t *neighbour_table(int w, int h) {
    static int8_t table[8 * 8 * 8];
    static int tw = 0, th = 0;
    if (w != tw || h != th) {
        for (int c = 0; c < w * h; c++)
            for (int d = 0; d < 8; d++) {
                const int x = c % w + spoke_dirs[d].dx, y = c / w + spoke_dirs[d].dy;
                table[c * 8 + d] = static_cast<int8_t>(grid_inside(x, y, w, h) ? y * w + x : -1);
            }
        tw = w;
        th = h;
    }
    return table;
}

// The two bits of every direction of a spokes word, apart: bit 2d of
// `low` and of `high` for direction d.
uint32_t low_bits(uint32_t word) { return word & 0x5555u; }
uint32_t high_bits(uint32_t word) { return (word >> 1) & 0x5555u; }

// The number of bits set in a spokes word's mask.
int bit_count(uint32_t m) {
    m = m - ((m >> 1) & 0x5555u);
    m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
    m = (m + (m >> 4)) & 0x0f0fu;
    return static_cast<int>((m + (m >> 8)) & 0x1fu);
}

// The per-cell counts of the tally.
void count_cells(const spokes_state *s, spokes_tally *t, bool crossings) {
    const int w = s->w, h = s->h, n = w * h;
    for (int c = 0; c < n; c++) {
        const uint32_t lo = low_bits(s->spokes[c]), hi = high_bits(s->spokes[c]);
        t->available[c] = bit_count(lo | hi);
        t->drawn[c] = bit_count(hi & ~lo);
        t->blocked[c] = bit_count(hi & lo);
    }
    if (crossings)
        for (int y = 0; y + 1 < h; y++)
            for (int x = 0; x + 1 < w; x++) {
                const int tl = y * w + x, tr = tl + 1;
                const int se = spokes_get(s, tl, SPOKE_SE), sw = spokes_get(s, tr, SPOKE_SW);
                if (se == SPOKE_DRAWN && sw == SPOKE_UNDECIDED) {
                    t->blocked[tr]++;
                    t->blocked[tl + w]++;
                }
                if (sw == SPOKE_DRAWN && se == SPOKE_UNDECIDED) {
                    t->blocked[tl]++;
                    t->blocked[tr + w]++;
                }
            }
}

// The network in the tally's forest: cells without a hub go with cell 0,
// and cell 0 without a hub goes with the first hub, so they never count
// as a group.
void link_cells(const spokes_state *s, spokes_tally *t) {
    const int n = s->w * s->h;
    const int8_t *nb = neighbour_table(s->w, s->h);
    int *uf = t->uf;
    uf_reset(uf, n);
    if (n >= 2 && s->numbers[0] <= 0)
        for (int c = 1; c < n; c++)
            if (s->numbers[c] > 0) {
                uf_union(uf, c, 0);
                break;
            }
    for (int c = 0; c < n; c++) {
        if (s->numbers[c] <= 0) {
            uf_union(uf, c, 0);
            continue;
        }
        const uint32_t drawn = high_bits(s->spokes[c]) & ~low_bits(s->spokes[c]);
        for (int d = 0; d < 4; d++)
            if (drawn >> (2 * d) & 1) uf_union(uf, c, nb[c * 8 + d]);
    }
}

}  // namespace

void spokes_count(const spokes_state *s, spokes_tally *t, bool crossings) {
    count_cells(s, t, crossings);
    link_cells(s, t);
}

namespace {

// Adds number - drawn of every cell to its class's sum.
void class_sums(const spokes_state *s, spokes_tally *t) {
    const int n = s->w * s->h;
    std::memset(t->sums, 0, sizeof(int32_t) * static_cast<size_t>(n));
    for (int c = 0; c < n; c++) t->sums[uf_find(t->uf, c)] += s->numbers[c] - t->drawn[c];
}

}  // namespace

int spokes_assess(const spokes_state *s, spokes_tally *t) {
    const int w = s->w, h = s->h, n = w * h;
    spokes_tally *own = t ? nullptr : spokes_tally_new(n);
    if (own) t = own;
    count_cells(s, t, false);
    int result = 2;
    bool full_hub = false;
    for (int c = 0; c < n && result > 0; c++) {
        const int number = s->numbers[c];
        if (t->drawn[c] > number || t->available[c] - number < t->blocked[c])
            result = 0;
        else if (t->drawn[c] < number)
            result = 1;
        else if (number > 0)
            full_hub = true;
    }
    for (int y = 0; y + 1 < h && result > 0; y++)
        for (int x = 0; x + 1 < w && result > 0; x++)
            if (spokes_get(s, y * w + x, SPOKE_SE) == SPOKE_DRAWN &&
                spokes_get(s, y * w + x + 1, SPOKE_SW) == SPOKE_DRAWN)
                result = 0;
    // A group that needs no more spokes but does not reach every cell can
    // never join the rest.  Every group holds a hub when there are any, so
    // such a group is made of full hubs.
    if (result > 0 && full_hub) {
        link_cells(s, t);
        class_sums(s, t);
        for (int c = 0; c < n && result > 0; c++)
            if (uf_find(t->uf, c) == c && t->sums[c] == 0 && uf_size(t->uf, c) < n) result = 0;
    }
    spokes_tally_free(own);
    return result;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// Two hubs of 1 joined to each other would be a finished group, unless
// they are the only hubs: every such join is ruled out.
void rule_out_single_pairs(spokes_state *s) {
    const int n = s->w * s->h;
    int hubs = 0;
    for (int c = 0; c < n; c++) hubs += s->numbers[c] > 0;
    if (hubs == 2) return;
    for (int c = 0; c < n; c++) {
        if (s->numbers[c] != 1) continue;
        for (int d = 0; d < 4; d++) {
            const int o = neighbour(s, c, d);
            if (o >= 0 && s->numbers[o] == 1 && spokes_get(s, c, d) == SPOKE_UNDECIDED)
                spokes_set(s, c, d, SPOKE_EMPTY);
        }
    }
}

// The hub-count rule over every cell, with the counts of the last
// assessment: the number of cells it changed.
// The hub-count rule at cell c, from counts taken before the pass: when
// every remaining candidate is needed, all become spokes; then, when the
// hub is full, the rest are ruled out.  Each decision goes through set;
// whether anything changed.
template <class Set>
bool hub_rule(const spokes_state *s, int c, int available, int blocked, int drawn, Set set) {
    bool changed = false;
    const int number = s->numbers[c];
    for (int pass = 0; pass < 2; pass++) {
        const bool fires = pass == 0 ? available - blocked == number : drawn == number;
        if (!fires) continue;
        for (int d = 0; d < 8; d++)
            if (spokes_get(s, c, d) == SPOKE_UNDECIDED) {
                set(c, d, pass == 0 ? SPOKE_DRAWN : SPOKE_EMPTY);
                changed = true;
            }
    }
    return changed;
}

int hub_count_pass(spokes_state *s, const spokes_tally *t) {
    const int n = s->w * s->h;
    int changed_cells = 0;
    auto set = [&](int c, int d, int v) { spokes_set(s, c, d, v); };
    for (int c = 0; c < n; c++)
        changed_cells += hub_rule(s, c, t->available[c], t->blocked[c], t->drawn[c], set);
    return changed_cells;
}

// The crossing rule over every 2 x 2 block: a drawn diagonal rules out
// the one crossing it.  Whether it changed anything.
bool crossing_pass(spokes_state *s) {
    const int w = s->w, h = s->h;
    bool crossed = false;
    for (int y = 0; y + 1 < h; y++)
        for (int x = 0; x + 1 < w; x++) {
            const int tl = y * w + x, tr = tl + 1;
            if (spokes_get(s, tl, SPOKE_SE) == SPOKE_DRAWN &&
                spokes_get(s, tr, SPOKE_SW) == SPOKE_UNDECIDED) {
                spokes_set(s, tr, SPOKE_SW, SPOKE_EMPTY);
                crossed = true;
            }
            if (spokes_get(s, tl, SPOKE_SE) == SPOKE_UNDECIDED &&
                spokes_get(s, tr, SPOKE_SW) == SPOKE_DRAWN) {
                spokes_set(s, tl, SPOKE_SE, SPOKE_EMPTY);
                crossed = true;
            }
        }
    return crossed;
}

// A position under deduction, with what the position test needs kept up
// to date as directions are decided, and the cells and blocks whose
// rules may fire again since they last had nothing to do.  The probes'
// trials run on copies of one: a copy and a few changes cost far less than
// the whole-grid passes that give the same decisions.
struct live_position {
    spokes_state *s = nullptr;  // the position itself (not owned)
    int n = 0;
    std::vector<int32_t> available, drawn, blocked;
    std::vector<int> uf;
    std::vector<int> sums;   // number - drawn over each class, at its root
    int unfinished = 0;      // hubs with fewer spokes than their number
    bool contradiction = false;
    std::vector<int> cells, blocks;  // waiting, unordered
    std::vector<unsigned char> cell_waits, block_waits;

    // Everything from s; nothing waits (the caller knows s to be at rest).
    void build(spokes_state *pos, spokes_tally *t) {
        s = pos;
        n = pos->w * pos->h;
        const size_t m = static_cast<size_t>(n);
        contradiction = spokes_assess(pos, t) == 0;
        count_cells(pos, t, false);
        link_cells(pos, t);
        class_sums(pos, t);
        available.assign(t->available, t->available + n);
        drawn.assign(t->drawn, t->drawn + n);
        blocked.assign(t->blocked, t->blocked + n);
        uf.assign(t->uf, t->uf + n);
        sums.assign(t->sums, t->sums + n);
        unfinished = 0;
        for (int c = 0; c < n; c++) unfinished += drawn[c] < pos->numbers[c];
        cells.clear();
        blocks.clear();
        cell_waits.assign(m, 0);
        block_waits.assign(m, 0);
    }

    // Takes over o's contents, onto position pos (a copy of o's).
    void copy_from(const live_position &o, spokes_state *pos) {
        copy_into(pos, o.s);
        s = pos;
        n = o.n;
        available = o.available;
        drawn = o.drawn;
        blocked = o.blocked;
        uf = o.uf;
        sums = o.sums;
        unfinished = o.unfinished;
        contradiction = o.contradiction;
        cells = o.cells;
        blocks = o.blocks;
        cell_waits = o.cell_waits;
        block_waits = o.block_waits;
    }

    void wait_cell(int c) {
        if (cell_waits[c]) return;
        cell_waits[c] = 1;
        cells.push_back(c);
    }
    void wait_block(int b) {
        if (block_waits[b]) return;
        block_waits[b] = 1;
        blocks.push_back(b);
    }
    // The cells or blocks waiting, in index order; none waits afterwards.
    static void take(std::vector<int> &waiting, std::vector<unsigned char> &waits,
                     std::vector<int> &out) {
        out.swap(waiting);
        waiting.clear();
        std::sort(out.begin(), out.end());
        for (int i : out) waits[i] = 0;
    }
    void take_cells(std::vector<int> &out) { take(cells, cell_waits, out); }
    void take_blocks(std::vector<int> &out) { take(blocks, block_waits, out); }

    bool overloaded(int c) const {
        const int number = s->numbers[c];
        return drawn[c] > number || available[c] - number < blocked[c];
    }

    // The test's result as it would be now.
    int result() const { return contradiction ? 0 : unfinished > 0 ? 1 : 2; }

    // Decides the undecided direction d of cell c.
    void set(int c, int d, int v) {
        const int w = s->w;
        spokes_set(s, c, d, v);
        const int o = neighbour(s, c, d);
        wait_cell(c);
        wait_cell(o);
        if (v == SPOKE_EMPTY) {
            blocked[c]++;
            blocked[o]++;
            if (overloaded(c) || overloaded(o)) contradiction = true;
            return;
        }
        for (int e : {c, o}) {
            if (drawn[e] < s->numbers[e] && drawn[e] + 1 >= s->numbers[e]) unfinished--;
            drawn[e]++;
            if (overloaded(e)) contradiction = true;
        }
        // The joined groups; one that needs nothing more but does not reach
        // every cell is finished too early.
        const int ra = uf_find(uf.data(), c), rb = uf_find(uf.data(), o);
        const int sum = (ra == rb ? sums[ra] : sums[ra] + sums[rb]) - 2;
        const int root = ra == rb ? ra : uf_union(uf.data(), ra, rb);
        sums[root] = sum;
        if (sum == 0 && uf_size(uf.data(), root) < n) contradiction = true;
        if ((d & 1) == 0) return;
        // A diagonal: the other one of its 2 x 2 block, from the cell beside
        // c on c's row, must not be drawn too.
        const int side = c + spoke_dirs[d].dx;
        if (spokes_get(s, side, d ^ 2) == SPOKE_DRAWN) contradiction = true;
        const int top_left = std::min(c, side) - (spoke_dirs[d].dy < 0 ? w : 0);
        wait_block(top_left);
    }
};

// The level-0 deductions to their end: in any order, as the rules only
// ever add decisions, a contradiction once present stays, and a position
// without one has a single fixed point of the rules; so this decides what
// whole-grid passes decide.  0 for a contradiction.
int settle_level0(live_position &p) {
    const int w = p.s->w;
    spokes_state *s = p.s;
    while (!p.contradiction && (!p.cells.empty() || !p.blocks.empty())) {
        if (!p.cells.empty()) {
            const int c = p.cells.back();
            p.cells.pop_back();
            p.cell_waits[c] = 0;
            const int number = s->numbers[c];
            int v;
            if (p.available[c] - p.blocked[c] == number)
                v = SPOKE_DRAWN;
            else if (p.drawn[c] == number)
                v = SPOKE_EMPTY;
            else
                continue;
            for (int d = 0; d < 8 && !p.contradiction; d++)
                if (spokes_get(s, c, d) == SPOKE_UNDECIDED) p.set(c, d, v);
            continue;
        }
        const int tl = p.blocks.back();
        p.blocks.pop_back();
        p.block_waits[tl] = 0;
        const int se = spokes_get(s, tl, SPOKE_SE), sw = spokes_get(s, tl + 1, SPOKE_SW);
        if (se == SPOKE_DRAWN && sw == SPOKE_UNDECIDED) p.set(tl + 1, SPOKE_SW, SPOKE_EMPTY);
        if (se == SPOKE_UNDECIDED && sw == SPOKE_DRAWN) p.set(tl, SPOKE_SE, SPOKE_EMPTY);
        (void)w;
    }
    return p.result();
}

// The short trials of the Tricky probes, pass by pass as the solver makes
// them (they stop after a few changes, so the order matters): each pass
// visits only the cells or blocks waiting, which are the only ones whose
// rules can fire, in index order and with the counts from the pass's start.
int settle_short(live_position &p, std::vector<int> &order, std::vector<int32_t> &snapshot) {
    spokes_state *s = p.s;
    int changes = 0;
    for (;;) {
        const int r = p.result();
        if (r != 1) return r;
        if (changes > 3) return 1;
        p.take_cells(order);
        snapshot.resize(3 * order.size());
        for (size_t i = 0; i < order.size(); i++) {
            snapshot[3 * i] = p.available[order[i]];
            snapshot[3 * i + 1] = p.blocked[order[i]];
            snapshot[3 * i + 2] = p.drawn[order[i]];
        }
        int changed_cells = 0;
        auto set = [&](int c, int d, int v) { p.set(c, d, v); };
        for (size_t i = 0; i < order.size(); i++)
            changed_cells += hub_rule(s, order[i], snapshot[3 * i], snapshot[3 * i + 1],
                                      snapshot[3 * i + 2], set);
        if (changed_cells > 0) {
            changes += changed_cells;
            continue;
        }
        p.take_blocks(order);
        bool crossed = false;
        for (int tl : order) {
            if (spokes_get(s, tl, SPOKE_SE) == SPOKE_DRAWN &&
                spokes_get(s, tl + 1, SPOKE_SW) == SPOKE_UNDECIDED) {
                p.set(tl + 1, SPOKE_SW, SPOKE_EMPTY);
                crossed = true;
            }
            if (spokes_get(s, tl, SPOKE_SE) == SPOKE_UNDECIDED &&
                spokes_get(s, tl + 1, SPOKE_SW) == SPOKE_DRAWN) {
                p.set(tl, SPOKE_SE, SPOKE_EMPTY);
                crossed = true;
            }
        }
        if (!crossed) return 1;
        changes++;
    }
}

// What the probes of one solve remember: a direction both of whose trials
// came to nothing, and the position's version then.  The position changes
// only with a new version, so such a direction need not be tried again
// until it does.
struct probe_memo {
    std::vector<int> stamp;
    // For the level-0 trials: a direction and state (index 2 (c * 8 + d) +
    // state - 2) that some trial's contradiction-free end already holds,
    // stamped with the version.  The deductions only add, and whatever
    // follows from part of a contradiction-free end stays inside it, so a
    // trial of that state cannot end in a contradiction either.
    std::vector<int> holds;
    int version = 0;
    live_position outer, trial;
    std::vector<int> order;
    std::vector<int32_t> snapshot;
    explicit probe_memo(int n)
        : stamp(8 * static_cast<size_t>(n), -1), holds(16 * static_cast<size_t>(n), -1) {}
};

// One trial from the outer position with direction d of cell c set to v:
// 0 when it ends in a contradiction.
int trial(probe_memo &memo, spokes_state *spare, int c, int d, int v, int trial_level) {
    if (trial_level == 0 && memo.holds[2 * (c * 8 + d) + v - 2] == memo.version) return 1;
    live_position &p = memo.trial;
    p.copy_from(memo.outer, spare);
    p.set(c, d, v);
    if (trial_level != 0) return settle_short(p, memo.order, memo.snapshot);
    const int result = settle_level0(p);
    if (result != 0) {
        const spokes_state *s = memo.outer.s;
        for (int e = 0; e < s->w * s->h; e++) {
            if (spare->spokes[e] == s->spokes[e]) continue;
            for (int k = 0; k < 8; k++) {
                const int was = spokes_get(s, e, k), now = spokes_get(spare, e, k);
                if (was == SPOKE_UNDECIDED && now != SPOKE_UNDECIDED)
                    memo.holds[2 * (e * 8 + k) + now - 2] = memo.version;
            }
        }
    }
    return result;
}

// The probes of a solve, on a position at rest under the rules: what
// spokes_probe decides, by incremental trials.
int probe_with(spokes_state *s, spokes_state *spare, spokes_tally *t, int trial_level,
               probe_memo &memo) {
    const int n = s->w * s->h;
    memo.outer.build(s, t);
    int decided = 0;
    for (int c = 0; c < n; c++)
        for (int d = 0; d < 8; d++) {
            if (spokes_get(s, c, d) != SPOKE_UNDECIDED) continue;
            if (memo.stamp[c * 8 + d] == memo.version) continue;
            int v = 0;
            if (trial(memo, spare, c, d, SPOKE_EMPTY, trial_level) == 0)
                v = SPOKE_DRAWN;
            else if (trial(memo, spare, c, d, SPOKE_DRAWN, trial_level) == 0)
                v = SPOKE_EMPTY;
            if (v) {
                memo.outer.set(c, d, v);
                decided++;
                memo.version++;
                continue;
            }
            // The same join seen from its other end.
            memo.stamp[c * 8 + d] = memo.version;
            memo.stamp[neighbour(s, c, d) * 8 + (d ^ 4)] = memo.version;
        }
    return decided;
}

int solve_with(spokes_state *s, spokes_tally *t, int level, probe_memo *memo) {
    rule_out_single_pairs(s);
    spokes_state *spare = level > 0 ? state_dup(s) : nullptr;
    int changes = 0;
    while (spokes_assess(s, t) == 1) {
        if (level == -1 && changes > 3) break;
        const int changed_cells = hub_count_pass(s, t);
        if (changed_cells > 0) {
            changes += changed_cells;
            if (memo) memo->version++;
            continue;
        }
        if (crossing_pass(s)) {
            changes++;
            if (memo) memo->version++;
            continue;
        }
        if (level <= 0) break;
        if (probe_with(s, spare, t, level == 1 ? -1 : 0, *memo) == 0) break;
    }
    spokes_free(spare);
    return spokes_assess(s, t);
}

// The Hard solver's outcome, found with fewer trials than its passes
// make.  Its probes are a rule like the others: whether a state of one
// direction leads to a contradiction only grows more likely as decisions
// are added, so the outcome does not depend on the order of the
// deductions.  Each trial that ends without a contradiction is kept: every
// state its end holds needs no trial of its own (what follows from part of
// a contradiction-free end stays inside it) until a decision that end does
// not hold is made.
struct hard_scratch {
    live_position outer, trial;
    std::vector<uint32_t> ends;        // the kept trial ends, n words each
    std::vector<unsigned char> valid;  // per kept end
    std::vector<int> support;          // per direction and state: a kept end, or -1
    void reset(int n) {
        ends.clear();
        valid.clear();
        support.assign(8 * static_cast<size_t>(n), -1);
    }
};

int hard_outcome(spokes_state *s, spokes_state *spare, spokes_tally *t, hard_scratch &hs) {
    const int n = s->w * s->h;
    rule_out_single_pairs(s);
    live_position &o = hs.outer;
    o.build(s, t);
    for (int c = 0; c < n; c++) o.wait_cell(c);
    for (int c = 0; c + s->w < n; c++)
        if ((c + 1) % s->w != 0) o.wait_block(c);
    if (settle_level0(o) != 1) return o.result();
    hs.reset(n);
    auto end_state = [&](int k, int c, int d) {
        return static_cast<int>((hs.ends[static_cast<size_t>(k) * n + c] >> (2 * d)) & 3);
    };
    auto supported = [&](int c, int d, int v) {
        int &k = hs.support[(c * 4 + d) * 2 + v - 2];
        if (k >= 0 && hs.valid[k]) return true;
        for (int j = 0; j < static_cast<int>(hs.valid.size()); j++)
            if (hs.valid[j] && end_state(j, c, d) == v) {
                k = j;
                return true;
            }
        return false;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = 0; c < n; c++)
            for (int d = 0; d < 4; d++) {
                if (spokes_get(s, c, d) != SPOKE_UNDECIDED) continue;
                for (int v : {SPOKE_EMPTY, SPOKE_DRAWN}) {
                    if (supported(c, d, v)) continue;
                    live_position &p = hs.trial;
                    p.copy_from(o, spare);
                    p.set(c, d, v);
                    if (settle_level0(p) != 0) {
                        const int k = static_cast<int>(hs.valid.size());
                        hs.ends.insert(hs.ends.end(), spare->spokes, spare->spokes + n);
                        hs.valid.push_back(1);
                        hs.support[(c * 4 + d) * 2 + v - 2] = k;
                        continue;
                    }
                    const int forced = v == SPOKE_EMPTY ? SPOKE_DRAWN : SPOKE_EMPTY;
                    o.set(c, d, forced);
                    if (settle_level0(o) != 1) return o.result();
                    for (size_t j = 0; j < hs.valid.size(); j++)
                        if (hs.valid[j] && end_state(static_cast<int>(j), c, d) != forced)
                            hs.valid[j] = 0;
                    changed = true;
                    break;
                }
            }
    }
    return o.result();
}

}  // namespace

int spokes_solve(spokes_state *s, spokes_tally *t, int level) {
    spokes_tally *own = t ? nullptr : spokes_tally_new(s->w * s->h);
    if (own) t = own;
    probe_memo memo(s->w * s->h);
    const int result = solve_with(s, t, level, level > 0 ? &memo : nullptr);
    spokes_tally_free(own);
    return result;
}

int spokes_probe(spokes_state *s, spokes_state *spare, spokes_tally *t, int trial_level) {
    const int n = s->w * s->h;
    int decided = 0;
    for (int c = 0; c < n; c++)
        for (int d = 0; d < 8; d++) {
            if (spokes_get(s, c, d) != SPOKE_UNDECIDED) continue;
            copy_into(spare, s);
            spokes_set(spare, c, d, SPOKE_EMPTY);
            if (spokes_solve(spare, t, trial_level) == 0) {
                decided += spokes_set(s, c, d, SPOKE_DRAWN);
                continue;
            }
            copy_into(spare, s);
            spokes_set(spare, c, d, SPOKE_DRAWN);
            if (spokes_solve(spare, t, trial_level) == 0) decided += spokes_set(s, c, d, SPOKE_EMPTY);
        }
    return decided;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Join the hubs with spokes. A spoke runs in a straight line from a hub to "
    "a neighbouring one, across, down or diagonally, so that:\n\n"
    "- every hub has as many spokes as its number;\n"
    "- no two spokes cross;\n"
    "- all the hubs are joined into one network.\n\n"
    "Press on a hub and drag towards a neighbour to draw a spoke, or to "
    "remove one that is there; a tap between two hubs does the same. A long "
    "tap or the second button marks a spoke as ruled out, or clears the mark.";

puzzle_params *params_new(int w, int h, int difficulty) {
    spokes_params *p = record_new<spokes_params>();
    p->w = w;
    p->h = h;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() {
    const spokes_preset &d = spokes_presets[3];
    return params_new(d.w, d.h, d.difficulty);
}

const char *const DIFF_NAMES[] = {"Easy", "Tricky", "Hard"};

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= 9) return false;
    const spokes_preset &r = spokes_presets[i];
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", r.w, r.h, DIFF_NAMES[r.difficulty]);
    *title = dup_string(buf);
    *params = params_new(r.w, r.h, r.difficulty);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    spokes_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'd') {
        const char *at = std::strchr(DIFF_LETTERS, s[1]);
        p->difficulty = s[1] && at ? static_cast<int32_t>(at - DIFF_LETTERS) : DIFF_UNKNOWN;
    }
}

bool known_difficulty(int d) { return d >= DIFF_EASY && d <= DIFF_HARD; }

char *params_format(const puzzle_params *pp, bool full) {
    const spokes_params *p = P(pp);
    char buf[48];
    if (!full)
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    else if (known_difficulty(p->difficulty))
        std::snprintf(buf, sizeof buf, "%dx%dd%c", p->w, p->h, DIFF_LETTERS[p->difficulty]);
    else  // reads back as the same unknown difficulty
        std::snprintf(buf, sizeof buf, "%dx%dd", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const spokes_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky:Hard"),
                known_difficulty(p->difficulty) ? p->difficulty : 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    const int d = items[2].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      known_difficulty(d) ? d : DIFF_UNKNOWN);
}

const char *size_error(const spokes_params *p) {
    if (p->w < MIN_SIDE) return "Width must be at least 2";
    if (p->h < MIN_SIDE) return "Height must be at least 2";
    if (p->w > MAX_SIDE) return "Width must be at most 8";
    if (p->h > MAX_SIDE) return "Height must be at most 8";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool) {
    const spokes_params *p = P(pp);
    if (const char *e = size_error(p)) return e;
    if (!known_difficulty(p->difficulty)) return "Unknown difficulty level";
    if (p->difficulty == DIFF_HARD && (p->w <= 3 || p->h <= 3))
        return "Hard puzzles should be at least size 4x4";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions: one character per cell, '1' to '8' a hub, '0' an empty
// cell, 'X' a blocked one.

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = size_error(P(pp))) return e;
    const int n = P(pp)->w * P(pp)->h;
    for (int i = 0; i < n; i++) {
        if (!desc[i]) return "Description too short";
        if (!(desc[i] >= '0' && desc[i] <= '8') && desc[i] != 'X')
            return "Invalid character in description";
    }
    if (desc[n]) return "Description too long";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    spokes_state *s = spokes_blank(w, h);
    for (int c = 0; c < n; c++) s->numbers[c] = desc[c] == 'X' ? 0 : static_cast<int8_t>(desc[c] - '0');
    for (int c = 0; c < n; c++) {
        if (s->numbers[c] > 0) continue;
        close_cell(s, c);
        if (desc[c] != 'X') continue;
        // No diagonal may pass a corner of a blocked cell.  Each is closed
        // from a neighbour inside the grid, and at its far end when that is
        // inside too.
        const int x = c % w, y = c / w;
        struct side {
            int dx, dy, d1, d2;
        };
        static const side sides[4] = {
            {-1, 0, SPOKE_SE, SPOKE_NE},
            {1, 0, SPOKE_SW, SPOKE_NW},
            {0, -1, SPOKE_SE, SPOKE_SW},
            {0, 1, SPOKE_NW, SPOKE_NE},
        };
        for (const side &sd : sides) {
            if (!inside(s, x + sd.dx, y + sd.dy)) continue;
            const int o = (y + sd.dy) * w + x + sd.dx;
            spokes_set(s, o, sd.d1, SPOKE_NONE);
            spokes_set(s, o, sd.d2, SPOKE_NONE);
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { spokes_free(S(s)); }

// ---------------------------------------------------------------------------
// Moves: records separated by ';', "S" (the grid back to undecided, the
// solver's mark) or "cell,direction,state".

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    spokes_state *s = state_dup(S(ps));
    const int n = s->w * s->h;
    bool solver = false;
    for (const char *p = move; *p;) {
        if (*p == 'S') {
            solver = true;
            for (int c = 0; c < n; c++)
                for (int d = 0; d < 4; d++)
                    if (spokes_get(s, c, d) != SPOKE_NONE) spokes_set(s, c, d, SPOKE_UNDECIDED);
        } else {
            int v[3];
            if (!decimal_read_list(p, v, 3) || v[0] < 0 || v[0] >= n) {
                spokes_free(s);
                return nullptr;
            }
            // A state that no input writes ends the reading; the records
            // before it stand.
            if (v[1] < 0 || v[1] > 7 || v[2] < SPOKE_UNDECIDED || v[2] > SPOKE_EMPTY) break;
            if (spokes_get(s, v[0], v[1]) != SPOKE_NONE) spokes_set(s, v[0], v[1], v[2]);
        }
        const char *next = std::strchr(p, ';');
        if (!next) break;
        p = next + 1;
    }
    s->completed = spokes_assess(s, nullptr) == 2;
    s->auto_solved = solver;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *,
                 const char **error) {
    spokes_state *s = state_dup(S(initial));
    const int n = s->w * s->h;
    if (spokes_solve(s, nullptr, 3) == 0) {
        spokes_free(s);
        *error = "Puzzle is inconsistent";
        return nullptr;
    }
    // Whatever the solver found, also when it could not finish.
    std::string out = "S;";
    for (int c = 0; c < n; c++)
        for (int d = 0; d < 4; d++) {
            const int st = spokes_get(s, c, d);
            if (st != SPOKE_DRAWN && st != SPOKE_EMPTY) continue;
            char buf[40];
            std::snprintf(buf, sizeof buf, "%d,%d,%d;", c, d, st);
            out += buf;
        }
    spokes_free(s);
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// Generator

int spoke_count(const spokes_state *s, int c) {
    int k = 0;
    for (int d = 0; d < 8; d++) k += spokes_get(s, c, d) == SPOKE_DRAWN;
    return k;
}

// Makes p a fresh position for the spoke counts of g.
void fresh_for(spokes_state *p, const spokes_state *g) {
    const int n = g->w * g->h;
    std::vector<int8_t> numbers(static_cast<size_t>(n));
    for (int c = 0; c < n; c++) numbers[c] = static_cast<int8_t>(spoke_count(g, c));
    spokes_state *b = spokes_blank(g->w, g->h);
    copy_into(p, b);
    spokes_free(b);
    set_numbers(p, numbers.data());
}

struct link {
    int cell, dir;
};

// What spokes_solve at the level gives for p (which it may change).
int outcome_at(spokes_state *p, spokes_state *spare, spokes_tally *t, int level, hard_scratch &hs) {
    return level == DIFF_HARD ? hard_outcome(p, spare, t, hs) : spokes_solve(p, t, level);
}

}  // namespace

int spokes_outcome(spokes_state *s, int level) {
    spokes_tally *t = spokes_tally_new(s->w * s->h);
    spokes_state *spare = state_dup(s);
    hard_scratch hs;
    const int result = outcome_at(s, spare, t, level, hs);
    spokes_free(spare);
    spokes_tally_free(t);
    return result;
}

namespace {

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    const int level = P(pp)->difficulty;
    spokes_state *puzzle = spokes_blank(w, h);
    spokes_state *graph = spokes_blank(w, h);
    spokes_state *blank = spokes_blank(w, h);
    spokes_tally *t = spokes_tally_new(n);
    spokes_state *spare = spokes_blank(w, h);
    hard_scratch hard;
    std::vector<link> links;
    links.reserve(3 * static_cast<size_t>(n));
    for (;;) {
        // Every link across and down, and one diagonal of each 2 x 2 block,
        // so that no two cross.
        copy_into(graph, blank);
        links.clear();
        for (int y = 0; y < h; y++)
            for (int x = 0; x + 1 < w; x++) {
                spokes_set(graph, y * w + x, SPOKE_E, SPOKE_DRAWN);
                links.push_back({y * w + x, SPOKE_E});
            }
        for (int y = 0; y + 1 < h; y++)
            for (int x = 0; x < w; x++) {
                spokes_set(graph, y * w + x, SPOKE_S, SPOKE_DRAWN);
                links.push_back({y * w + x, SPOKE_S});
            }
        for (int y = 0; y + 1 < h; y++)
            for (int x = 0; x + 1 < w; x++) {
                const link l = rng_below(r, 2) ? link{y * w + x, SPOKE_SE} : link{y * w + x + 1, SPOKE_SW};
                spokes_set(graph, l.cell, l.dir, SPOKE_DRAWN);
                links.push_back(l);
            }
        shuffle_array(links.data(), static_cast<int>(links.size()), sizeof(link), r);

        // Take links away while the puzzle stays solvable at the level.
        for (const link &l : links) {
            const int other = neighbour(graph, l.cell, l.dir);
            if (spoke_count(graph, l.cell) == 1 || spoke_count(graph, other) == 1) continue;
            spokes_set(graph, l.cell, l.dir, SPOKE_UNDECIDED);
            fresh_for(puzzle, graph);
            if (outcome_at(puzzle, spare, t, level, hard) != 2)
                spokes_set(graph, l.cell, l.dir, SPOKE_DRAWN);
        }

        // A puzzle the level below solves is not hard enough.
        if (level == DIFF_EASY) break;
        fresh_for(puzzle, graph);
        if (outcome_at(puzzle, spare, t, level - 1, hard) != 2) break;
    }
    std::string desc(static_cast<size_t>(n), '0');
    for (int c = 0; c < n; c++) desc[c] = static_cast<char>('0' + spoke_count(graph, c));
    spokes_free(puzzle);
    spokes_free(graph);
    spokes_free(blank);
    spokes_free(spare);
    spokes_tally_free(t);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    spokes_ui *ui = record_new<spokes_ui>();
    ui->start = ui->target = -1;
    return U.opaque(ui);
}

// The cell under a pixel coordinate, -1 for a negative one.
int cell_index(int v, int t) { return v < 0 || t <= 0 ? -1 : v / t; }

// Aims from the start cell at (x, y): the neighbour in the direction of the
// point, when the point is far enough from the hub's centre.
void aim(const spokes_state *s, spokes_ui *ui, int t, int x, int y) {
    const int col = ui->start % s->w, row = ui->start / s->w;
    const int dx = x - (col * t + t / 2), dy = y - (row * t + t / 2);
    const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    const float q = static_cast<float>((angle + M_PI / 8) / (M_PI / 4));
    const int d = static_cast<int>(q + 16.0f) % 8;
    const int nx = col + spoke_dirs[d].dx, ny = row + spoke_dirs[d].dy;
    const int64_t dist2 = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
    ui->target = inside(s, nx, ny) && dist2 >= static_cast<int64_t>(t) * t / 22 ? ny * s->w + nx : -1;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool alt) {
    const spokes_state *s = S(ps);
    spokes_ui *ui = U(pu);
    const int t = V(pv)->tile;
    if (button == INPUT_PRESS_PRIMARY || button == INPUT_PRESS_SECONDARY) {
        const int col = cell_index(x, t), row = cell_index(y, t);
        if (!inside(s, col, row)) return nullptr;
        const bool second = button == INPUT_PRESS_SECONDARY;
        ui->start = row * s->w + col;
        ui->button = second ? 2 : 1;
        ui->highlight = second != alt;
        aim(s, ui, t, x, y);
        return ui_update();
    }
    if (button == INPUT_DRAG_PRIMARY || button == INPUT_DRAG_SECONDARY) {
        if (ui->start < 0) return nullptr;
        aim(s, ui, t, x, y);
        return ui_update();
    }
    if (button == INPUT_RELEASE_PRIMARY || button == INPUT_RELEASE_SECONDARY) {
        const int which = ui->button, start = ui->start, target = ui->target;
        ui->start = ui->target = -1;
        ui->button = 0;
        ui->highlight = 0;
        if (which == 0) return nullptr;
        if (start < 0 || target < 0) return ui_update();
        const int lo = start < target ? start : target, hi = start < target ? target : start;
        const int lx = lo % s->w, ly = lo / s->w;
        int k = -1;
        for (int d = 0; d < 4 && k < 0; d++)
            if (spokes_get(s, lo, d) != SPOKE_NONE &&
                (ly + spoke_dirs[d].dy) * s->w + lx + spoke_dirs[d].dx == hi)
                k = d;
        if (k < 0) return ui_update();
        const int u = spokes_get(s, lo, k);
        int state;
        if (which == 2) {
            state = u == SPOKE_UNDECIDED ? SPOKE_EMPTY : SPOKE_UNDECIDED;
        } else if (u != SPOKE_UNDECIDED) {
            state = SPOKE_UNDECIDED;
        } else {
            // A spoke may not cross one already drawn.
            if (k == SPOKE_SW && lx > 0 && spokes_get(s, lo - 1, SPOKE_SE) == SPOKE_DRAWN)
                return ui_update();
            if (k == SPOKE_SE && lx + 1 < s->w && spokes_get(s, lo + 1, SPOKE_SW) == SPOKE_DRAWN)
                return ui_update();
            state = SPOKE_DRAWN;
        }
        char buf[40];
        std::snprintf(buf, sizeof buf, "%d,%d,%d", lo, k, state);
        return dup_string(buf);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_RIM,
    COL_RIM_HIGHLIGHT,
    COL_RIM_CLOSED,
    COL_RIM_FULL,
    COL_NUMBER,
    COL_NUMBER_ERROR,
    COL_NUMBER_FULL,
    COL_BODY_HIGHLIGHT,
    COL_BODY_ERROR,
    COL_BODY_FULL,
    COL_SPOKE,
    COL_MARK,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, 0, w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.0f, 0.5f, 0.0f,  0.0f, 0.5f,
                                         1.0f, 0.75f, 0.25f, 0.0f, 0.0f, 0.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const spokes_state *s = S(ps);
    const int n = s->w * s->h;
    spokes_view *v = record_new<spokes_view>();
    v->tile = 0;
    v->n = n;
    v->tally = spokes_tally_new(n);
    v->words = safe_array<int32_t>(static_cast<size_t>(n));
    v->keys = safe_array<int32_t>(static_cast<size_t>(n));
    v->corners = safe_array<int8_t>(static_cast<size_t>(n));
    for (int c = 0; c < n; c++) {
        v->words[c] = v->keys[c] = -1;
        v->corners[c] = -1;
    }
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    spokes_view *v = V(pv);
    spokes_tally_free(v->tally);
    safe_free(v->words);
    safe_free(v->keys);
    safe_free(v->corners);
    safe_free(v);
}

const char *status_text(const spokes_state *s) {
    return s->auto_solved ? STATUS_AUTO_SOLVED : s->completed ? STATUS_COMPLETED : "";
}

// The rim, body and number colours of a hub, packed as a key.
int hub_key(int rim, int body, int number) { return rim | body << 4 | number << 8; }

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    spokes_view *v = V(pv);
    const spokes_state *s = S(ps);
    const spokes_ui *ui = U(pu);
    const int w = s->w, h = s->h, n = w * h, t = v->tile;
    spokes_tally *tl = v->tally;

    canvas_set_status(cv, status_text(s));
    spokes_count(s, tl, true);
    class_sums(s, tl);
    const bool all_one = uf_size(tl->uf, 0) == n;
    const int lw = t <= 80 ? 2 : 4;
    const float R = static_cast<float>(t) / 3.5f;

    for (int c = 0; c < n; c++) {
        const int x = c % w, y = c / w, x0 = x * t, y0 = y * t;
        const int cx = x0 + t / 2, cy = y0 + t / 2;
        const int32_t word = static_cast<int32_t>(s->spokes[c]);
        // A typed hub that no spoke can reach still shows its number.
        if (word == 0 && s->numbers[c] <= 0) {
            if (v->words[c] != 0) {
                canvas_clip(cv, x0, y0, t, t);
                canvas_fill_rect(cv, x0, y0, t, t, COL_BACKGROUND);
                canvas_mark_dirty(cv, x0, y0, t, t);
                v->words[c] = v->keys[c] = 0;
                canvas_unclip(cv);
            }
            continue;
        }
        const int number = s->numbers[c], drawn = tl->drawn[c];
        const bool error = number < drawn || tl->available[c] - number < tl->blocked[c];
        const bool full = drawn == number;
        const bool closed = !all_one && tl->sums[uf_find(tl->uf, c)] == 0;
        int key;
        if (ui && ui->highlight && ui->start == c)
            key = hub_key(COL_RIM_HIGHLIGHT, COL_BODY_HIGHLIGHT,
                          error ? COL_NUMBER_ERROR : full ? COL_NUMBER_FULL : COL_NUMBER);
        else if (error)
            key = hub_key(COL_RIM, COL_BODY_ERROR, COL_NUMBER_ERROR);
        else if (full)
            key = hub_key(closed ? COL_RIM_CLOSED : COL_RIM_FULL, COL_BODY_FULL, COL_NUMBER_FULL);
        else
            key = hub_key(closed ? COL_RIM_CLOSED : COL_RIM, COL_BACKGROUND, COL_NUMBER);
        if (word == v->words[c] && key == v->keys[c]) continue;
        const int rim = key & 15, body = key >> 4 & 15, text = key >> 8 & 15;

        canvas_clip(cv, x0, y0, t, t);
        // The 8 x 8 corners are left alone: diagonals through them belong
        // to the corner pass.
        canvas_fill_rect(cv, x0 + 8, y0, t - 16, t, COL_BACKGROUND);
        canvas_fill_rect(cv, x0, y0 + 8, t, t - 16, COL_BACKGROUND);
        canvas_mark_dirty(cv, x0, y0, t, t);
        for (int d = 0; d < 8; d++)
            if (spokes_get(s, c, d) == SPOKE_DRAWN)
                canvas_thick_line(cv, static_cast<float>(2 * lw), static_cast<float>(cx),
                                  static_cast<float>(cy), static_cast<float>(cx + spoke_dirs[d].dx * t),
                                  static_cast<float>(cy + spoke_dirs[d].dy * t), COL_SPOKE);
        canvas_circle(cv, cx, cy, static_cast<int>(R + static_cast<float>(lw)), rim, rim);
        for (int d = 0; d < 8; d++) {
            const int st = spokes_get(s, c, d);
            if (st == SPOKE_NONE) continue;
            const float reach = R - static_cast<float>(lw);
            const int dx = static_cast<int>(static_cast<float>(cx) + reach * spoke_dirs[d].ux);
            const int dy = static_cast<int>(static_cast<float>(cy) + reach * spoke_dirs[d].uy);
            canvas_circle(cv, dx, dy, static_cast<int>(R / 4.0f + static_cast<float>(2 * lw)), rim, rim);
            const int centre = st == SPOKE_EMPTY ? COL_MARK : body;
            canvas_circle(cv, dx, dy, static_cast<int>(R / 4.0f), centre, centre);
        }
        canvas_circle(cv, cx, cy, static_cast<int>(R - static_cast<float>(lw)), body, body);
        const char digit[2] = {static_cast<char>('0' + (number >= 0 && number <= 9 ? number : 0)), '\0'};
        canvas_text(cv, cx, cy, FONT_FIXED_BOLD, static_cast<int>(t / 2.5),
                    ALIGN_HCENTRE | ALIGN_VCENTRE, text, digit);

        // Corners this cell's own diagonals pass are drawn again over it.
        const bool right = x + 1 < w, down = y + 1 < h, left = x > 0, up = y > 0;
        if (right && down && v->corners[c] == 1) v->corners[c] = -1;
        if (left && down && v->corners[c - 1] == 3) v->corners[c - 1] = -1;
        if (right && up && v->corners[c - w] == 3) v->corners[c - w] = -1;
        if (left && up && v->corners[c - w - 1] == 1) v->corners[c - w - 1] = -1;
        v->words[c] = word;
        v->keys[c] = key;
        canvas_unclip(cv);
    }

    // The inner corners, where diagonals cross from one cell to the next.
    if (t < 24 || h < 2) return;
    for (int y = 0; y + 1 < h; y++)
        for (int x = 0; x + 1 < w; x++) {
            const int c = y * w + x;
            const int8_t mark = spokes_get(s, c, SPOKE_SE) == SPOKE_DRAWN       ? 1
                                : spokes_get(s, c + 1, SPOKE_SW) == SPOKE_DRAWN ? 3
                                                                                : 0;
            if (mark == v->corners[c]) continue;
            const int px = (x + 1) * t - 8, py = (y + 1) * t - 8;
            canvas_clip(cv, px, py, 16, 16);
            canvas_fill_rect(cv, px, py, 16, 16, COL_BACKGROUND);
            canvas_mark_dirty(cv, px, py, 16, 16);
            const float half = static_cast<float>(t / 2);
            if (mark == 1)
                canvas_thick_line(cv, static_cast<float>(2 * lw), static_cast<float>(x * t) + half,
                                  static_cast<float>(y * t) + half,
                                  static_cast<float>((x + 1) * t) + half,
                                  static_cast<float>((y + 1) * t) + half, COL_SPOKE);
            else if (mark == 3)
                canvas_thick_line(cv, static_cast<float>(2 * lw), static_cast<float>(x * t) + half,
                                  static_cast<float>((y + 1) * t) + half,
                                  static_cast<float>((x + 1) * t) + half,
                                  static_cast<float>(y * t) + half, COL_SPOKE);
            canvas_unclip(cv);
            v->corners[c] = mark;
        }
}

}  // namespace

const puzzle_ops spokes = {
    "Spokes",                   // title
    nullptr,                    // help_key
    nullptr,                    // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<spokes_params, puzzle_params>,  // params_copy
    1,                          // has_settings
    settings_form,              //
    settings_apply,             //
    params_check,               //
    desc_generate,              //
    desc_check,                 //
    state_create,               //
    state_copy,                 //
    state_free,                 //
    1,                          // has_solver
    solve_move,                 //
    0,                          // has_text_form
    nullptr,                    // text_form_ready
    nullptr,                    // text_form
    ui_create,                  //
    record_free,                // ui_free
    puzzle_no_ui_save,          // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,              //
    move_apply,                 //
    TILE_PREFERRED,             // tile_size_preferred
    size_for_tile,              //
    view_set_tile,              //
    colour_table,               //
    view_create,                //
    view_free,                  //
    view_redraw,                //
    puzzle_no_duration,         // anim_duration
    puzzle_no_duration,         // flash_duration
    nullptr,                    // cursor_box
    nullptr,                    // key_lit
    outcome,                    //
    0,                          // reserved
    nullptr,                    // print_extent
    nullptr,                    // print_draw
    1,                          // wants_status_line
    0,                          // is_clocked
    puzzle_timing_running,      // game_timing_state
    PF_ALT_BUTTON,              // behaviour_flags
};
