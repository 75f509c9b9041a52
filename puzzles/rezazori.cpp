// Rezazori: a full set of dominoes of order n, every (a, b) with
// 0 <= a <= b <= n once, laid on an (n + 2) x (n + 1) grid and taken away,
// leaving only their numbers; the player finds where each domino lay.
#include "puzzles/rezazori.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/dominoes.h"
#include "lib/domino_shape.h"
#include "lib/host.h"
#include "lib/loops.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/sort.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 32;
const int MAX_ORDER = 9;
enum {
    DIFF_TRIVIAL = 0,
    DIFF_BASIC = 1,
    DIFF_HARD = 2,
    DIFF_EXTREME = 3,
    DIFF_AMBIGUOUS = 4,
    DIFF_COUNT = 5,
    DIFF_UNKNOWN = 6,
};
const char DIFF_LETTERS[] = "tbhea";
const char *const DIFF_NAMES[] = {"Trivial", "Basic", "Hard", "Extreme", "Ambiguous"};
// The solve move's level: every rule.
const int LEVEL_ALL = 5;

struct rezazori_params {
    int n;
    int difficulty;
};

struct rezazori_ui {
    int highlight[2];  // the two highlighted numbers, -1 for none
};

struct rezazori_view {
    int w, h;
    int tile;
    int *cells;  // per cell, the look last drawn; 0xFFFF at first
};

constexpr record_cast<rezazori_params, puzzle_params> P;
constexpr record_cast<rezazori_state, puzzle_state> S;
constexpr record_cast<rezazori_ui, puzzle_ui> U;
constexpr record_cast<rezazori_view, puzzle_view> V;

// The index of domino (a, b): a + b (b + 1) / 2 with a <= b.
int domino_index(int a, int b) {
    if (a > b) std::swap(a, b);
    return a + b * (b + 1) / 2;
}

int domino_types(int n) { return (n + 1) * (n + 2) / 2; }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "A full set of dominoes, every pair of numbers from 0 up to the largest "
    "once, has been laid out to cover the grid and then taken away, leaving "
    "only the numbers. Find where every domino lay: pair each square with a "
    "neighbour so that each domino of the set is used exactly once.\n\n"
    "Tap between two squares to lay a domino over them, and again to lift "
    "it. A long tap between two free squares draws a line there, as a "
    "reminder that no domino crosses it. A domino laid twice shows grey "
    "numbers. The number keys highlight up to two numbers on the board.";

puzzle_params *params_new(int n, int difficulty) {
    rezazori_params *p = record_new<rezazori_params>();
    p->n = n;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(6, DIFF_BASIC); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[9][2] = {{3, DIFF_BASIC}, {4, DIFF_BASIC}, {5, DIFF_BASIC},
                                      {6, DIFF_BASIC}, {3, DIFF_HARD},  {4, DIFF_HARD},
                                      {5, DIFF_HARD},  {6, DIFF_HARD},  {6, DIFF_EXTREME}};
    if (i < 0 || i >= 9) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "Order %d, %s", presets[i][0], DIFF_NAMES[presets[i][1]]);
    *title = dup_string(buf);
    *params = params_new(presets[i][0], presets[i][1]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rezazori_params *p = P(pp);
    p->n = decimal_value(text);
    const char *s = digits_end(text);
    while (*s) {
        const char c = *s++;
        if (c == 'a') {
            p->difficulty = DIFF_AMBIGUOUS;
        } else if (c == 'd') {
            p->difficulty = DIFF_UNKNOWN;
            if (*s) {
                const char *at = std::strchr(DIFF_LETTERS, *s);
                if (at) p->difficulty = static_cast<int>(at - DIFF_LETTERS);
                s++;
            }
        }
    }
}

bool known_diff(int d) { return d >= 0 && d < DIFF_COUNT; }

// An unknown difficulty is written as a bare "d", which reads back as the
// same unknown difficulty.
char *params_format(const puzzle_params *pp, bool full) {
    const rezazori_params *p = P(pp);
    char buf[32];
    int len = std::snprintf(buf, sizeof buf, "%d", p->n);
    if (full) {
        if (known_diff(p->difficulty))
            std::snprintf(buf + len, sizeof buf - len, "d%c", DIFF_LETTERS[p->difficulty]);
        else
            std::snprintf(buf + len, sizeof buf - len, "d");
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const rezazori_params *p = P(pp);
    option_item *items = safe_array<option_item>(3);
    items[0] = {"Maximum domino order", OPT_TEXT, decimal_text(p->n), 0};
    items[1] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Trivial:Basic:Hard:Extreme:Ambiguous"),
                known_diff(p->difficulty) ? p->difficulty : 0};
    items[2] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    const int d = items[1].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      known_diff(d) ? d : DIFF_UNKNOWN);
}

const char *params_check(const puzzle_params *pp, bool) {
    const rezazori_params *p = P(pp);
    if (p->n < 1) return "Maximum face number must be at least one";
    if (p->n > MAX_ORDER) return "Maximum face number must be at most nine";
    if (!known_diff(p->difficulty)) return "Unknown difficulty rating";
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Solver

namespace {

struct placement {
    int sq[2];
    int domino;
    bool possible;
    int overlaps[6];  // the placements sharing a square with this one
    int noverlaps;
    // Its own squares and the far squares of its overlaps: all that the
    // stranded-square rules read about a placement.
    int near[8];
    int nnear;
};

// What the set analysis knows of one subset of a number's squares.
struct subset_info {
    unsigned numbers;     // the numbers the squares can be paired with
    unsigned char size;
    unsigned char inner;  // a double joins two of them
};

struct square {
    int number;
    int list[4];  // possible placements
    int count;
    int all[4];  // every placement on the square, in placement order
    int nall;
};

}  // namespace

struct rezazori_solver {
    int n, w, h, nsquares, ntypes;
    std::vector<square> squares;
    std::vector<placement> placements;
    std::vector<std::vector<int>> dominoes;  // possible placements of each type
    graphloop_state *loops;
    std::vector<int> uf, keys, sorted;  // linked placements
    // A run ends early once some domino is down to fewer than stop_below
    // placements (0: never), with stopped set.
    int stop_below;
    bool stopped;
    std::vector<int> group, group_position;    // set analysis
    std::vector<subset_info> subsets;
    // Per number: how many placements on its squares have been ruled out,
    // and that count when each set analysis last found nothing for it
    // (what it finds depends only on those placements).
    std::vector<unsigned> changes, sets_idle[2];
    // Rule-outs so far, the count when each square's placements (and each
    // domino's) last lost one, and for the rules that look at one placement
    // (or domino) at a time, the count when each last gave nothing (0: not
    // since the numbers were loaded).  What such a rule finds depends only
    // on the placements near it, so while those stay as they were it finds
    // nothing again.
    unsigned stamp;
    std::vector<unsigned> square_stamp, domino_stamp;
    std::vector<unsigned> stranded_idle, two_stranded_idle, conflicts_idle;
    int level;
};

namespace {

int other_end(const placement &p, int sq) { return p.sq[0] == sq ? p.sq[1] : p.sq[0]; }

bool covers(const placement &p, int sq) { return p.sq[0] == sq || p.sq[1] == sq; }

void remove_from(int *list, int &count, int p) {
    for (int i = 0; i < count; i++)
        if (list[i] == p) {
            list[i] = list[--count];
            return;
        }
}

void remove_from(std::vector<int> &list, int p) {
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == p) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

// Rules out a placement; false when it already was.
bool rule_out(rezazori_solver &s, int p) {
    placement &pl = s.placements[p];
    if (!pl.possible) return false;
    pl.possible = false;
    s.stamp++;
    s.square_stamp[pl.sq[0]] = s.square_stamp[pl.sq[1]] = s.stamp;
    s.domino_stamp[pl.domino] = s.stamp;
    s.changes[s.squares[pl.sq[0]].number]++;
    s.changes[s.squares[pl.sq[1]].number]++;
    remove_from(s.dominoes[pl.domino], p);
    if (static_cast<int>(s.dominoes[pl.domino].size()) < s.stop_below) s.stopped = true;
    for (int k = 0; k < 2; k++) {
        square &q = s.squares[pl.sq[k]];
        remove_from(q.list, q.count, p);
    }
    return true;
}

// 1. A domino with one placement left takes its squares from every other.
bool rule_placed_domino(rezazori_solver &s) {
    bool changed = false;
    for (int d = 0; d < s.ntypes; d++) {
        if (s.dominoes[d].size() != 1) continue;
        const placement &pl = s.placements[s.dominoes[d][0]];
        for (int k = 0; k < pl.noverlaps; k++) changed |= rule_out(s, pl.overlaps[k]);
    }
    return changed;
}

// 2. A square with one placement left gives that placement its domino.
bool rule_forced_square(rezazori_solver &s) {
    bool changed = false;
    for (int i = 0; i < s.nsquares; i++) {
        if (s.squares[i].count != 1) continue;
        const int p = s.squares[i].list[0];
        const std::vector<int> others = s.dominoes[s.placements[p].domino];
        for (int q : others)
            if (q != p) changed |= rule_out(s, q);
    }
    return changed;
}

// 3. A square whose placements are all one domino takes that domino.
bool rule_square_of_one_domino(rezazori_solver &s) {
    bool changed = false;
    for (int i = 0; i < s.nsquares; i++) {
        const square &q = s.squares[i];
        if (q.count < 2) continue;
        const int d = s.placements[q.list[0]].domino;
        bool same = true;
        for (int k = 1; k < q.count; k++) same &= s.placements[q.list[k]].domino == d;
        if (!same) continue;
        const std::vector<int> all = s.dominoes[d];
        for (int p : all)
            if (!covers(s.placements[p], i)) changed |= rule_out(s, p);
    }
    return changed;
}

bool share_square(const placement &a, const placement &b) {
    return covers(b, a.sq[0]) || covers(b, a.sq[1]);
}

// 4. A placement that meets every placement of some domino would leave it
// nowhere.
bool rule_common_conflicts(rezazori_solver &s) {
    bool changed = false;
    for (int d = 0; d < s.ntypes; d++) {
        const std::vector<int> &list = s.dominoes[d];
        if (list.size() < 2) continue;
        const placement &first = s.placements[list[0]];
        // What is read: the domino's placements, and which of the first
        // one's overlaps are still possible.
        const unsigned idle = s.conflicts_idle[d];
        if (idle != 0 && s.domino_stamp[d] <= idle && s.square_stamp[first.sq[0]] <= idle &&
            s.square_stamp[first.sq[1]] <= idle)
            continue;
        int doomed[6], ndoomed = 0;
        for (int k = 0; k < first.noverlaps; k++) {
            const int c = first.overlaps[k];
            const placement &cp = s.placements[c];
            if (!cp.possible || cp.domino == d) continue;
            bool all = true;
            for (int q : list) all &= share_square(s.placements[q], cp);
            if (all) doomed[ndoomed++] = c;
        }
        for (int k = 0; k < ndoomed; k++) changed |= rule_out(s, doomed[k]);
        if (ndoomed == 0) s.conflicts_idle[d] = s.stamp;
    }
    return changed;
}

// Whether none of placement p's near squares has lost a placement since
// rule-out count `since` (0: always false).
bool unchanged_since(const rezazori_solver &s, const placement &pl, unsigned since) {
    if (since == 0) return false;
    for (int k = 0; k < pl.nnear; k++)
        if (s.square_stamp[pl.near[k]] > since) return false;
    return true;
}

// Whether every possible placement at square r other than q has domino d
// (true also when there is none).
bool rest_all_of(const rezazori_solver &s, int r, int q, int d) {
    const square &sq = s.squares[r];
    for (int k = 0; k < sq.count; k++)
        if (sq.list[k] != q && s.placements[sq.list[k]].domino != d) return false;
    return true;
}

// 5. Placing p takes a neighbour's square whose only other placements are
// p's own domino again.
bool rule_stranded_neighbour(rezazori_solver &s) {
    bool changed = false;
    for (int p = 0; p < static_cast<int>(s.placements.size()); p++) {
        const placement &pl = s.placements[p];
        if (!pl.possible || unchanged_since(s, pl, s.stranded_idle[p])) continue;
        for (int k = 0; k < pl.noverlaps; k++) {
            const int q = pl.overlaps[k];
            const placement &ql = s.placements[q];
            if (!ql.possible) continue;
            const int r = covers(pl, ql.sq[0]) ? ql.sq[1] : ql.sq[0];
            if (rest_all_of(s, r, q, pl.domino)) {
                changed |= rule_out(s, p);
                break;
            }
        }
        if (pl.possible) s.stranded_idle[p] = s.stamp;
    }
    return changed;
}

// The one domino all possible placements at r other than q have, or -1
// when there are none or they differ.
int rest_domino(const rezazori_solver &s, int r, int q) {
    const square &sq = s.squares[r];
    int d = -1;
    for (int k = 0; k < sq.count; k++) {
        if (sq.list[k] == q) continue;
        const int e = s.placements[sq.list[k]].domino;
        if (d >= 0 && e != d) return -1;
        d = e;
    }
    return d;
}

// 6. Placing p strands two squares that could then only take one domino,
// twice over.
bool rule_two_stranded(rezazori_solver &s) {
    bool changed = false;
    for (int p = 0; p < static_cast<int>(s.placements.size()); p++) {
        const placement &pl = s.placements[p];
        if (!pl.possible || unchanged_since(s, pl, s.two_stranded_idle[p])) continue;
        // For each neighbouring placement q: its far square and the one
        // domino left there without q.
        int far[6], only[6];
        for (int k = 0; k < pl.noverlaps; k++) {
            const int q = pl.overlaps[k];
            const placement &ql = s.placements[q];
            only[k] = -1;
            if (!ql.possible) continue;
            far[k] = covers(pl, ql.sq[0]) ? ql.sq[1] : ql.sq[0];
            only[k] = rest_domino(s, far[k], q);
        }
        bool doomed = false;
        for (int k = 0; k < pl.noverlaps && !doomed; k++) {
            if (only[k] < 0) continue;
            for (int k2 = 0; k2 < pl.noverlaps && !doomed; k2++) {
                if (k2 == k || only[k2] != only[k]) continue;
                const square &sq2 = s.squares[far[k2]];
                bool meets = false;
                for (int j = 0; j < sq2.count; j++)
                    if (sq2.list[j] != pl.overlaps[k2] && covers(s.placements[sq2.list[j]], far[k]))
                        meets = true;
                doomed = !meets;
            }
        }
        if (doomed)
            changed |= rule_out(s, p);
        else
            s.two_stranded_idle[p] = s.stamp;
    }
    return changed;
}

// 7. A placement on a bridge of the squares' graph with an even number of
// squares on either side would leave both sides odd, and an odd region
// cannot be tiled.
bool rule_parity(rezazori_solver &s) {
    parity_walk walk{&s, 0, 0};
    graphloop_scan(s.loops, s.nsquares, parity_neighbour, &walk);
    bool changed = false;
    for (int p = 0; p < static_cast<int>(s.placements.size()); p++) {
        const placement &pl = s.placements[p];
        if (!pl.possible) continue;
        int a, b;
        if (graphloop_bridge_sizes(s.loops, pl.sq[0], pl.sq[1], &a, &b) && a % 2 == 0 && b % 2 == 0)
            changed |= rule_out(s, p);
    }
    return changed;
}

// Bits set in each byte value (the reader's processor has no instruction
// for it).
struct bit_counts {
    unsigned char of[256];
    constexpr bit_counts() : of() {
        for (int i = 1; i < 256; i++) of[i] = static_cast<unsigned char>(of[i >> 1] + (i & 1));
    }
};
constexpr bit_counts BITS;

int popcount(unsigned v) { return BITS.of[v & 255] + BITS.of[(v >> 8) & 255]; }

// 8 and 9. Set analysis: k squares of one number that between them can
// only take e dominoes of that number use all of them when e = k (or all
// but one, with the double covering two of them, when doubles are
// allowed inside the set and e = k - 1).
bool rule_sets(rezazori_solver &s, bool doubles) {
    bool changed = false;
    const int n = s.n;
    std::vector<int> &group = s.group, &pos = s.group_position;
    pos.resize(static_cast<size_t>(s.nsquares));
    unsigned *idle = s.sets_idle[doubles ? 1 : 0].data();
    for (int v = 0; v <= n; v++) {
        if (idle[v] == s.changes[v]) continue;
        group.clear();
        for (int i = 0; i < s.nsquares; i++) {
            pos[i] = -1;
            if (s.squares[i].number == v) {
                pos[i] = static_cast<int>(group.size());
                group.push_back(i);
            }
        }
        const unsigned before = s.changes[v];
        const int g = static_cast<int>(group.size());
        if (g > 16) continue;
        const int dbl = domino_index(v, v);
        unsigned others[16], dbl_links[16];
        for (int j = 0; j < g; j++) {
            const square &sq = s.squares[group[j]];
            others[j] = dbl_links[j] = 0;
            for (int k = 0; k < sq.count; k++) {
                const placement &pl = s.placements[sq.list[k]];
                const int far = other_end(pl, group[j]);
                others[j] |= 1u << s.squares[far].number;
                if (pl.domino == dbl) dbl_links[j] |= 1u << pos[far];
            }
        }
        // Each subset's numbers, size and whether a double joins two of its
        // squares, from the subset without its lowest square.
        const unsigned subsets = 1u << g;
        std::vector<subset_info> &info = s.subsets;
        info.resize(subsets);
        info[0] = subset_info{0, 0, 0};
        for (unsigned mask = 1; mask < subsets; mask++) {
            const int low = __builtin_ctz(mask);
            const unsigned rest = mask & (mask - 1);
            const subset_info &r = info[rest];
            info[mask] = subset_info{r.numbers | others[low], static_cast<unsigned char>(r.size + 1),
                                     static_cast<unsigned char>(r.inner || (dbl_links[low] & rest))};
        }
        unsigned used = 0;
        for (unsigned mask = 1; mask < subsets; mask++) {
            if (mask & used) continue;
            const subset_info &si = info[mask];
            const unsigned u = si.numbers;
            const bool inner = si.inner != 0;
            const int k = si.size, e = popcount(u);
            if (e > k || e < k - 1) continue;
            int count;
            bool strong;
            if (!inner) {
                if (e != k) continue;
                count = 1;
                strong = true;
            } else {
                if (!doubles) continue;
                if (e == k - 1) {
                    count = 2;
                    strong = true;
                } else if (e == k) {
                    count = 1;
                    strong = false;
                } else {
                    continue;
                }
            }
            if (!(1 < e && e < g - 1)) continue;
            if (strong) used |= mask;
            bool ruled = false;
            for (int x = 0; x <= n; x++) {
                if (!(u & (1u << x))) continue;
                const std::vector<int> list = s.dominoes[domino_index(v, x)];
                for (int p : list) {
                    const placement &pl = s.placements[p];
                    int t = 0;
                    for (int c = 0; c < 2; c++)
                        t += pos[pl.sq[c]] >= 0 && (mask & (1u << pos[pl.sq[c]]));
                    if (x == v ? t < count : strong && t == 0) ruled |= rule_out(s, p);
                }
            }
            if (ruled) {
                used |= mask;
                changed = true;
            }
        }
        if (before == s.changes[v]) idle[v] = before;
    }
    return changed;
}

bool rule_sets_without_doubles(rezazori_solver &s) { return rule_sets(s, false); }
bool rule_sets_with_doubles(rezazori_solver &s) { return rule_sets(s, true); }

int by_key_then_domino(const void *a, const void *b, void *ctx) {
    const rezazori_solver &s = *static_cast<const rezazori_solver *>(ctx);
    const int p = *static_cast<const int *>(a), q = *static_cast<const int *>(b);
    if (s.keys[p] != s.keys[q]) return s.keys[p] < s.keys[q] ? -1 : 1;
    const int dp = s.placements[p].domino, dq = s.placements[q].domino;
    return dp < dq ? -1 : dp > dq ? 1 : 0;
}

int by_domino_then_key(const void *a, const void *b, void *ctx) {
    const rezazori_solver &s = *static_cast<const rezazori_solver *>(ctx);
    const int p = *static_cast<const int *>(a), q = *static_cast<const int *>(b);
    const int dp = s.placements[p].domino, dq = s.placements[q].domino;
    if (dp != dq) return dp < dq ? -1 : 1;
    return s.keys[p] < s.keys[q] ? -1 : s.keys[p] > s.keys[q] ? 1 : 0;
}

// 10. Placements linked through squares with two placements left are used
// all together or not at all; a linked set holding one domino twice is
// used not at all.  Leaves the keys (2 root + inverse) for rules 11 and 12.
bool rule_linked(rezazori_solver &s) {
    const int np = static_cast<int>(s.placements.size());
    int *uf = s.uf.data();
    uf_reset(uf, np);
    for (int i = 0; i < s.nsquares; i++)
        if (s.squares[i].count == 2) uf_union_inv(uf, s.squares[i].list[0], s.squares[i].list[1], 1);
    s.sorted.clear();
    for (int p = 0; p < np; p++) {
        char inverse;
        const int root = uf_find_inv(uf, p, &inverse);
        s.keys[p] = 2 * root + inverse;
        if (s.placements[p].possible) s.sorted.push_back(p);
    }
    sort_with_ctx(s.sorted.data(), static_cast<unsigned>(s.sorted.size()), sizeof(int),
                  by_key_then_domino, &s);
    bool changed = false;
    const int m = static_cast<int>(s.sorted.size());
    for (int a = 0; a < m;) {
        int b = a + 1;
        bool twice = false;
        while (b < m && s.keys[s.sorted[b]] == s.keys[s.sorted[a]]) {
            twice |= s.placements[s.sorted[b]].domino == s.placements[s.sorted[b - 1]].domino;
            b++;
        }
        if (twice)
            for (int k = a; k < b; k++) changed |= rule_out(s, s.sorted[k]);
        a = b;
    }
    return changed;
}

// 11. Forcing: whichever placement covers a square, a linked set that holds
// a placement of each of its dominoes (away from the square) would repeat
// that domino, so the set is not used.
bool rule_forcing(rezazori_solver &s) {
    sort_with_ctx(s.sorted.data(), static_cast<unsigned>(s.sorted.size()), sizeof(int),
                  by_domino_then_key, &s);
    // Where each domino's run of the sorted list starts.
    std::vector<int> start(static_cast<size_t>(s.ntypes) + 1, 0);
    for (int p : s.sorted) start[s.placements[p].domino + 1]++;
    for (int d = 0; d < s.ntypes; d++) start[d + 1] += start[d];

    bool changed = false;
    std::vector<int> survivors, next;
    for (int i = 0; i < s.nsquares; i++) {
        const square &sq = s.squares[i];
        if (sq.count < 2) continue;
        int own[4];
        for (int k = 0; k < sq.count; k++) own[k] = s.keys[sq.list[k]];
        auto keys_of = [&](int d, std::vector<int> &out) {
            out.clear();
            for (int j = start[d]; j < start[d + 1]; j++) {
                const int p = s.sorted[j];
                if (!s.placements[p].possible) continue;
                const int key = s.keys[p];
                if (std::find(own, own + sq.count, key) != own + sq.count) continue;
                if (out.empty() || out.back() != key) out.push_back(key);
            }
        };
        keys_of(s.placements[sq.list[0]].domino, survivors);
        for (int k = 1; k < sq.count && !survivors.empty(); k++) {
            keys_of(s.placements[sq.list[k]].domino, next);
            std::vector<int> both;
            std::set_intersection(survivors.begin(), survivors.end(), next.begin(), next.end(),
                                  std::back_inserter(both));
            survivors.swap(both);
        }
        if (survivors.empty()) continue;
        for (int p = 0; p < static_cast<int>(s.placements.size()); p++)
            if (s.placements[p].possible &&
                std::binary_search(survivors.begin(), survivors.end(), s.keys[p]))
                changed |= rule_out(s, p);
    }
    return changed;
}

// 12. Two placements of one domino of which exactly one is used (their
// keys differ only in the inverse bit) leave that domino no other place.
bool rule_opposite_pair(rezazori_solver &s) {
    bool changed = false;
    for (int d = 0; d < s.ntypes; d++) {
        const std::vector<int> list = s.dominoes[d];
        const int m = static_cast<int>(list.size());
        if (m <= 2) continue;
        int a = -1, b = -1;
        for (int i = 0; i < m && a < 0; i++)
            for (int j = i + 1; j < m; j++)
                if ((s.keys[list[i]] ^ s.keys[list[j]]) == 1) {
                    a = list[i];
                    b = list[j];
                    break;
                }
        if (a < 0) continue;
        for (int p : list)
            if (p != a && p != b) changed |= rule_out(s, p);
    }
    return changed;
}

struct rule_entry {
    int level;
    bool (*apply)(rezazori_solver &);
};

const rule_entry RULES[] = {
    {0, rule_placed_domino},
    {0, rule_forced_square},
    {1, rule_square_of_one_domino},
    {1, rule_common_conflicts},
    {1, rule_stranded_neighbour},
    {1, rule_two_stranded},
    {1, rule_parity},
    {2, rule_sets_without_doubles},
    {3, rule_sets_with_doubles},
    {3, rule_linked},
    {3, rule_forcing},
    {3, rule_opposite_pair},
};

}  // namespace

namespace {

// No rule-outs yet: every rule that skips unchanged places looks at all.
void reset_stamps(rezazori_solver *s) {
    s->stamp = 1;
    s->square_stamp.assign(static_cast<size_t>(s->nsquares), 0);
    s->domino_stamp.assign(static_cast<size_t>(s->ntypes), 0);
    s->stranded_idle.assign(s->placements.size(), 0);
    s->two_stranded_idle.assign(s->placements.size(), 0);
    s->conflicts_idle.assign(static_cast<size_t>(s->ntypes), 0);
}

}  // namespace

rezazori_solver *rezazori_solver_new(int n) {
    rezazori_solver *s = new rezazori_solver;
    s->n = n;
    s->w = n + 2;
    s->h = n + 1;
    s->nsquares = s->w * s->h;
    s->ntypes = domino_types(n);
    s->squares.assign(static_cast<size_t>(s->nsquares), square{});
    for (square &q : s->squares) q.nall = 0;
    const int w = s->w;
    auto add = [&](int a, int b) {
        placement p{};
        p.sq[0] = a;
        p.sq[1] = b;
        const int index = static_cast<int>(s->placements.size());
        s->placements.push_back(p);
        s->squares[a].all[s->squares[a].nall++] = index;
        s->squares[b].all[s->squares[b].nall++] = index;
    };
    for (int i = 0; i + w < s->nsquares; i++) add(i, i + w);
    for (int i = 0; i < s->nsquares; i++)
        if (i % w < w - 1) add(i, i + 1);
    for (int p = 0; p < static_cast<int>(s->placements.size()); p++) {
        placement &pl = s->placements[p];
        pl.noverlaps = 0;
        for (int k = 0; k < 2; k++) {
            const square &q = s->squares[pl.sq[k]];
            for (int j = 0; j < q.nall; j++)
                if (q.all[j] != p) pl.overlaps[pl.noverlaps++] = q.all[j];
        }
        pl.nnear = 0;
        pl.near[pl.nnear++] = pl.sq[0];
        pl.near[pl.nnear++] = pl.sq[1];
        for (int k = 0; k < pl.noverlaps; k++) {
            const placement &ql = s->placements[pl.overlaps[k]];
            pl.near[pl.nnear++] = covers(pl, ql.sq[0]) ? ql.sq[1] : ql.sq[0];
        }
    }
    s->dominoes.assign(static_cast<size_t>(s->ntypes), std::vector<int>());
    s->loops = graphloop_new(s->nsquares);
    s->uf.assign(s->placements.size(), 0);
    s->keys.assign(s->placements.size(), 0);
    s->level = 0;
    s->stop_below = 0;
    s->stopped = false;
    reset_stamps(s);
    return s;
}

void rezazori_solver_free(rezazori_solver *s) {
    if (!s) return;
    graphloop_free(s->loops);
    delete s;
}

void rezazori_solver_load(rezazori_solver *s, const int *numbers) {
    for (int i = 0; i < s->nsquares; i++) {
        s->squares[i].number = numbers[i];
        s->squares[i].count = 0;
    }
    for (std::vector<int> &list : s->dominoes) list.clear();
    for (int p = 0; p < static_cast<int>(s->placements.size()); p++) {
        placement &pl = s->placements[p];
        pl.possible = true;
        pl.domino = domino_index(numbers[pl.sq[0]], numbers[pl.sq[1]]);
        s->dominoes[pl.domino].push_back(p);
        for (int k = 0; k < 2; k++) {
            square &q = s->squares[pl.sq[k]];
            q.list[q.count++] = p;
        }
    }
    s->level = 0;
    s->stopped = false;
    reset_stamps(s);
    s->changes.assign(static_cast<size_t>(s->n) + 1, 0);
    for (std::vector<unsigned> &idle : s->sets_idle) idle.assign(static_cast<size_t>(s->n) + 1, ~0u);
}

int rezazori_solver_run(rezazori_solver *s, int max_level) {
    for (bool again = true; again;) {
        again = false;
        for (const rule_entry &rule : RULES) {
            if (rule.level > max_level) continue;
            if (rule.apply(*s)) {
                s->level = std::max(s->level, rule.level);
                again = !s->stopped;
                break;
            }
        }
    }
    bool open = false;
    for (const std::vector<int> &list : s->dominoes) {
        if (list.empty()) return 0;
        open |= list.size() > 1;
    }
    return open ? 2 : 1;
}

int rezazori_solver_level(const rezazori_solver *s) { return s->level; }

int parity_neighbour(int vertex, void *ctx) {
    parity_walk *walk = static_cast<parity_walk *>(ctx);
    if (vertex >= 0) {
        walk->square = vertex;
        walk->position = 0;
    }
    const rezazori_solver *s = walk->solver;
    if (walk->square < 0 || walk->square >= s->nsquares) return -1;
    const square &sq = s->squares[walk->square];
    if (walk->position >= sq.count) return -1;
    return other_end(s->placements[sq.list[walk->position++]], walk->square);
}

namespace {

// ---------------------------------------------------------------------------
// Positions

rezazori_state *state_new(int n, int difficulty, rezazori_numbers *numbers) {
    rezazori_state *s = static_cast<rezazori_state *>(safe_malloc(sizeof(rezazori_state)));
    s->n = n;
    s->difficulty = difficulty;
    s->w = n + 2;
    s->h = n + 1;
    s->numbers = numbers;
    numbers->refs++;
    const size_t cells = static_cast<size_t>(s->w) * s->h;
    s->pairing = safe_array<int>(cells);
    s->marks = safe_array<uint16_t>(cells);
    for (size_t i = 0; i < cells; i++) {
        s->pairing[i] = static_cast<int>(i);
        s->marks[i] = 0;
    }
    s->completed = 0;
    s->cheated = 0;
    return s;
}

rezazori_state *state_dup(const rezazori_state *s) {
    rezazori_state *t = state_new(s->n, s->difficulty, s->numbers);
    const size_t cells = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->pairing, s->pairing, cells * sizeof(int));
    std::memcpy(t->marks, s->marks, cells * sizeof(uint16_t));
    t->completed = s->completed;
    t->cheated = s->cheated;
    return t;
}

void state_release(rezazori_state *s) {
    if (!s) return;
    if (--s->numbers->refs == 0) {
        safe_free(s->numbers->numbers);
        safe_free(s->numbers);
    }
    safe_free(s->pairing);
    safe_free(s->marks);
    safe_free(s);
}

// Reads one number of a description at p (a digit, or "[digits]"), moving
// p past it; the message of what is wrong there, or null.  A number in
// brackets is held at 1000, beyond every order.
const char *read_number(const char *&p, int *v) {
    if (*p >= '0' && *p <= '9') {
        *v = *p++ - '0';
        return nullptr;
    }
    if (*p != '[') return "Invalid syntax in game description";
    p++;
    int x = 0;
    while (*p >= '0' && *p <= '9') {
        x = std::min(1000, x * 10 + (*p++ - '0'));
    }
    *v = x;
    if (*p == ']') {
        p++;
        return nullptr;
    }
    return "Missing ']' in game description";
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (params_check(pp, false)) return "Invalid order";
    const int n = P(pp)->n, cells = (n + 2) * (n + 1);
    std::vector<int> count(static_cast<size_t>(n) + 1, 0);
    const char *p = desc;
    for (int i = 0; i < cells; i++) {
        if (!*p) return "Game description is too short";
        int v;
        if (const char *err = read_number(p, &v)) return err;
        if (v > n) return "Number out of range in game description";
        count[v]++;
    }
    if (*p) return "Game description is too long";
    for (int v = 0; v <= n; v++)
        if (count[v] != n + 2) return "Incorrect number balance in game description";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const rezazori_params *p = P(pp);
    const int cells = (p->n + 2) * (p->n + 1);
    rezazori_numbers *numbers = static_cast<rezazori_numbers *>(safe_malloc(sizeof(rezazori_numbers)));
    numbers->refs = 0;
    numbers->numbers = safe_array<int>(static_cast<size_t>(cells));
    const char *at = desc;
    for (int i = 0; i < cells; i++) {
        int v = 0;
        if (*at) read_number(at, &v);
        numbers->numbers[i] = v;
    }
    return S.opaque(state_new(p->n, p->difficulty, numbers));
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

int number_at(const rezazori_state *s, int i) { return s->numbers->numbers[i]; }

void unpair(rezazori_state *s, int i) {
    const int p = s->pairing[i];
    s->pairing[i] = i;
    s->pairing[p] = p;
}

// Clears every mark of cell i, and its twin on the cell across each side.
void clear_marks(rezazori_state *s, int i) {
    const int w = s->w, x = i % w, y = i / w;
    s->marks[i] = 0;
    if (x > 0) s->marks[i - 1] &= ~REZAZORI_MARK_RIGHT;
    if (x + 1 < w) s->marks[i + 1] &= ~REZAZORI_MARK_LEFT;
    if (y > 0) s->marks[i - w] &= ~REZAZORI_MARK_BOTTOM;
    if (y + 1 < s->h) s->marks[i + w] &= ~REZAZORI_MARK_TOP;
}

void check_completion(rezazori_state *s) {
    const int cells = s->w * s->h;
    std::vector<char> seen(static_cast<size_t>(domino_types(s->n)), 0);
    int distinct = 0;
    for (int i = 0; i < cells; i++) {
        const int j = s->pairing[i];
        if (j <= i) continue;
        char &d = seen[domino_index(number_at(s, i), number_at(s, j))];
        if (!d) distinct++;
        d = 1;
    }
    s->completed = distinct == domino_types(s->n) ? 1 : 0;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    rezazori_state *s = state_dup(S(ps));
    s->completed = 0;
    s->cheated = 0;
    const int w = s->w, cells = w * s->h;
    for (const char *p = move;;) {
        const char c = *p++;
        bool ok = true;
        if (c == 'S') {
            s->cheated = 1;
            for (int i = 0; i < cells; i++) {
                s->pairing[i] = i;
                s->marks[i] = 0;
            }
        } else if (c == 'D' || c == 'E') {
            int i, j;
            // Only two cells side by side name a domino or a side.
            ok = decimal_read(&p, &i) && *p++ == ',' && decimal_read(&p, &j) && i >= 0 &&
                 i < j && j < cells && ((j == i + 1 && j % w != 0) || j == i + w);
            if (ok && c == 'D') {
                if (s->pairing[i] == j) {
                    unpair(s, i);
                } else {
                    unpair(s, i);
                    unpair(s, j);
                    s->pairing[i] = j;
                    s->pairing[j] = i;
                    clear_marks(s, i);
                    clear_marks(s, j);
                }
            } else if (ok) {
                ok = s->pairing[i] == i && s->pairing[j] == j;
                if (ok && j == i + 1) {
                    s->marks[i] ^= REZAZORI_MARK_RIGHT;
                    s->marks[j] ^= REZAZORI_MARK_LEFT;
                } else if (ok) {
                    s->marks[i] ^= REZAZORI_MARK_BOTTOM;
                    s->marks[j] ^= REZAZORI_MARK_TOP;
                }
            }
        } else {
            ok = false;
        }
        if (ok && *p == ';') {
            p++;
            continue;
        }
        if (ok && !*p) break;
        state_release(s);
        return nullptr;
    }
    check_completion(s);
    return S.opaque(s);
}

// The solve move an aux text gives: "S", then a domino for every cell
// marked 'L' (its right-hand neighbour) or 'T' (the one below).  Empty when
// the text has the wrong length or names a domino off the grid.
std::string move_from_aux(const rezazori_state *s, const char *aux) {
    const int w = s->w, h = s->h, cells = w * h;
    if (!aux || std::strlen(aux) != static_cast<size_t>(cells)) return "";
    std::string move = "S";
    char buf[32];
    for (int i = 0; i < cells; i++) {
        int j;
        if (aux[i] == 'L' && i % w + 1 < w)
            j = i + 1;
        else if (aux[i] == 'T' && i / w + 1 < h)
            j = i + w;
        else if (aux[i] == 'L' || aux[i] == 'T')
            return "";
        else
            continue;
        std::snprintf(buf, sizeof buf, ";D%d,%d", i, j);
        move += buf;
    }
    return move;
}

char *solve_move(const puzzle_state *pinit, const puzzle_state *, const char *aux,
                 const char **error) {
    const rezazori_state *s = S(pinit);
    // The generator's layout, when it is one that covers the grid.
    std::string move = move_from_aux(s, aux);
    if (!move.empty()) {
        puzzle_state *t = move_apply(pinit, move.c_str());
        const bool done = t && S(t)->completed;
        if (t) state_release(S(t));
        if (done) return dup_string(move.c_str());
    }

    rezazori_solver *sv = rezazori_solver_new(s->n);
    rezazori_solver_load(sv, s->numbers->numbers);
    if (rezazori_solver_run(sv, LEVEL_ALL) == 0) {
        rezazori_solver_free(sv);
        *error = "Puzzle is impossible.";
        return nullptr;
    }
    // The sides the solver ruled out, then the dominoes it fixed.
    move = "S";
    char buf[32];
    for (const placement &pl : sv->placements) {
        if (pl.possible) continue;
        std::snprintf(buf, sizeof buf, ";E%d,%d", pl.sq[0], pl.sq[1]);
        move += buf;
    }
    for (const placement &pl : sv->placements) {
        if (!pl.possible || sv->dominoes[pl.domino].size() != 1) continue;
        std::snprintf(buf, sizeof buf, ";D%d,%d", pl.sq[0], pl.sq[1]);
        move += buf;
    }
    rezazori_solver_free(sv);
    return dup_string(move.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const rezazori_state *s) {
    return puzzle_completion_status(s->completed, s->cheated);
}

// ---------------------------------------------------------------------------
// Generator

// A search for two different layouts among a solver's remaining
// placements.  The rules only ever rule out what no layout uses, so numbers
// with two layouts are never solved by them: the generator throws such
// grids away without grading them.  The search gives up (false) after a
// fixed number of steps, and then the grading decides.
struct second_layout_search {
    const rezazori_solver &s;
    std::vector<uint64_t> open;  // the squares not yet covered, a bit each
    std::vector<char> used, taken;  // taken: a placement no longer free
    std::vector<int> square_free, domino_free;  // free placements of each
    std::vector<int> undo;
    int found = 0, steps = 0;
    static const int STEP_LIMIT = 4000;

    explicit second_layout_search(const rezazori_solver &sv)
        : s(sv), open((static_cast<size_t>(sv.nsquares) + 63) / 64, 0),
          used(static_cast<size_t>(sv.ntypes), 0), taken(sv.placements.size(), 1),
          square_free(static_cast<size_t>(sv.nsquares), 0),
          domino_free(static_cast<size_t>(sv.ntypes), 0) {
        for (int i = 0; i < sv.nsquares; i++) open[i / 64] |= uint64_t{1} << (i % 64);
        for (int p = 0; p < static_cast<int>(sv.placements.size()); p++) {
            const placement &pl = sv.placements[p];
            if (!pl.possible) continue;
            taken[p] = 0;
            square_free[pl.sq[0]]++;
            square_free[pl.sq[1]]++;
            domino_free[pl.domino]++;
        }
    }

    void take(int q) {
        if (taken[q]) return;
        taken[q] = 1;
        const placement &ql = s.placements[q];
        square_free[ql.sq[0]]--;
        square_free[ql.sq[1]]--;
        domino_free[ql.domino]--;
        undo.push_back(q);
    }

    // Lays placement p: its squares and its domino are no longer free for
    // any other placement.
    void lay(int p) {
        const placement &pl = s.placements[p];
        for (int k = 0; k < 2; k++) open[pl.sq[k] / 64] &= ~(uint64_t{1} << (pl.sq[k] % 64));
        used[pl.domino] = 1;
        for (int k = 0; k < 2; k++) {
            const square &sq = s.squares[pl.sq[k]];
            for (int j = 0; j < sq.count; j++) take(sq.list[j]);
        }
        for (int q : s.dominoes[pl.domino]) take(q);
    }

    void lift(int p, size_t mark) {
        while (undo.size() > mark) {
            const int q = undo.back();
            undo.pop_back();
            taken[q] = 0;
            const placement &ql = s.placements[q];
            square_free[ql.sq[0]]++;
            square_free[ql.sq[1]]++;
            domino_free[ql.domino]++;
        }
        const placement &pl = s.placements[p];
        for (int k = 0; k < 2; k++) open[pl.sq[k] / 64] |= uint64_t{1} << (pl.sq[k] % 64);
        used[pl.domino] = 0;
    }

    // Covers what is left, branching on the square or the domino with the
    // fewest free placements; false when the step limit was reached.
    bool search() {
        if (++steps > STEP_LIMIT) return false;
        int best_count = 1 << 30;
        const int *options = nullptr;
        int noptions = 0;
        // The open squares in order, lowest first.
        for (size_t word = 0; word < open.size(); word++)
            for (uint64_t bits = open[word]; bits != 0; bits &= bits - 1) {
                const int i = static_cast<int>(word * 64) + __builtin_ctzll(bits);
                const int count = square_free[i];
                if (count == 0) return true;
                if (count < best_count) {
                    best_count = count;
                    options = s.squares[i].list;
                    noptions = s.squares[i].count;
                }
            }
        if (!options) {
            found++;
            return true;
        }
        for (int d = 0; d < s.ntypes && best_count > 1; d++) {
            if (used[d]) continue;
            const int count = domino_free[d];
            if (count == 0) return true;
            if (count < best_count) {
                best_count = count;
                options = s.dominoes[d].data();
                noptions = static_cast<int>(s.dominoes[d].size());
            }
        }
        for (int k = 0; k < noptions && found < 2; k++) {
            const int p = options[k];
            if (taken[p]) continue;
            const size_t mark = undo.size();
            lay(p);
            const bool ok = search();
            lift(p, mark);
            if (!ok) return false;
        }
        return true;
    }
};

// Whether the numbers a solver holds have two layouts at least.
bool has_second_layout(const rezazori_solver &s) {
    second_layout_search search(s);
    return search.search() && search.found >= 2;
}

struct generator {
    int n, w, h, cells;
    rng *rs;
    std::vector<int> partner, numbers, scratch, scratch2;
    std::vector<std::pair<int, int>> tiles;  // the tiling's dominoes, lower cell first

    // The pair beside (c1, c2) turned a quarter: when the tiling pairs the
    // two cells there with each other, *a and *b receive them.
    bool parallel(int c1, int c2, int *a, int *b) const {
        const int dx = c2 % w - c1 % w, dy = c2 / w - c1 / w;
        const int tx = dy, ty = -dx;  // right becomes up, down becomes right
        const int x1 = c1 % w + tx, y1 = c1 / w + ty, x2 = c2 % w + tx, y2 = c2 / w + ty;
        if (x1 < 0 || x1 >= w || y1 < 0 || y1 >= h || x2 < 0 || x2 >= w || y2 < 0 || y2 >= h)
            return false;
        *a = x1 + w * y1;
        *b = x2 + w * y2;
        return partner[*a] == *b;
    }

    // For each cell c1, the pair beside it and its partner (see parallel),
    // or -1: worked out once a tiling.
    std::vector<int> beside1, beside2;

    // Whether lo on c1 and hi on its partner would sit beside the same two
    // numbers the other way round.
    bool blocked(int lo, int hi, int c1) const {
        const int a = beside1[c1];
        return a >= 0 && (numbers[a] == hi || numbers[beside2[c1]] == lo);
    }

    void tile_grid() {
        domino_pairing_into(w, h, rs, partner.data(), scratch.data(), scratch2.data());
        tiles.clear();
        for (int i = 0; i < cells; i++)
            if (partner[i] > i) tiles.push_back({i, partner[i]});
        for (int i = 0; i < cells; i++) {
            int a = -1, b = -1;
            if (partner[i] == i || !parallel(i, partner[i], &a, &b)) a = b = -1;
            beside1[i] = a;
            beside2[i] = b;
        }
        std::fill(numbers.begin(), numbers.end(), -1);
    }

    std::vector<int> shuffled(int count) {
        std::vector<int> v(static_cast<size_t>(count));
        for (int i = 0; i < count; i++) v[i] = i;
        shuffle_array(v.data(), count, sizeof(int), rs);
        return v;
    }

    static void split(int type, int *lo, int *hi) {
        int b = 0;
        while ((b + 1) * (b + 2) / 2 <= type) b++;
        *hi = b;
        *lo = type - b * (b + 1) / 2;
    }

    void ambiguous() {
        const std::vector<int> types = shuffled(domino_types(n));
        for (size_t k = 0; k < tiles.size(); k++) {
            int lo, hi;
            split(types[k], &lo, &hi);
            const int r = static_cast<int>(rng_below(rs, 2));
            numbers[r ? tiles[k].second : tiles[k].first] = lo;
            numbers[r ? tiles[k].first : tiles[k].second] = hi;
        }
    }

    // Every domino of the set on a random tile, each turned to avoid an
    // obvious twin; false when one cannot be.
    bool simple() {
        const std::vector<int> types = shuffled(domino_types(n));
        const std::vector<int> order = shuffled(static_cast<int>(tiles.size()));
        for (size_t k = 0; k < tiles.size(); k++) {
            const std::pair<int, int> d = tiles[order[k]];
            int lo, hi;
            split(types[k], &lo, &hi);
            const bool free1 = !blocked(lo, hi, d.first);
            const bool free2 = !blocked(lo, hi, d.second);
            if (!free1 && !free2) return false;
            const bool first = free1 && free2 ? rng_below(rs, 2) == 0 : free1;
            numbers[first ? d.first : d.second] = lo;
            numbers[first ? d.second : d.first] = hi;
        }
        return true;
    }

    // Each cell's neighbours in the grid: four entries a cell, -1 past the
    // last.
    std::vector<int> around;

    void set_up(int order, rng *r) {
        n = order;
        w = n + 2;
        h = n + 1;
        cells = w * h;
        rs = r;
        partner.assign(static_cast<size_t>(cells), 0);
        numbers.assign(static_cast<size_t>(cells), -1);
        scratch.assign(static_cast<size_t>(cells), 0);
        scratch2.assign(2 * static_cast<size_t>(cells), 0);
        beside1.assign(static_cast<size_t>(cells), -1);
        beside2.assign(static_cast<size_t>(cells), -1);
        around.assign(4 * static_cast<size_t>(cells), -1);
        for (int c = 0; c < cells; c++) {
            const int x = c % w, y = c / w;
            int *out = &around[4 * static_cast<size_t>(c)], k = 0;
            if (x > 0) out[k++] = c - 1;
            if (x + 1 < w) out[k++] = c + 1;
            if (y > 0) out[k++] = c - w;
            if (y + 1 < h) out[k++] = c + w;
        }
    }

    // The neighbours of cell c in the grid other than skip.
    int neighbours(int c, int skip, int out[4]) const {
        const int *nb = &around[4 * static_cast<size_t>(c)];
        int k = 0;
        for (int j = 0; j < 4 && nb[j] >= 0; j++)
            if (nb[j] != skip) out[k++] = nb[j];
        return k;
    }

    // Whether a cell with number v would form, with a numbered neighbour
    // other than skip, a domino not yet present.
    bool adds_missing(int c, int v, int skip, const std::vector<char> &present) const {
        const int *nb = &around[4 * static_cast<size_t>(c)];
        for (int j = 0; j < 4 && nb[j] >= 0; j++) {
            const int u = numbers[nb[j]];
            if (u >= 0 && nb[j] != skip && !present[domino_index(v, u)]) return true;
        }
        return false;
    }

    void mark_present(int c, int skip, std::vector<char> &present, int &missing) const {
        int nb[4];
        for (int k = neighbours(c, skip, nb) - 1; k >= 0; k--) {
            if (numbers[nb[k]] < 0) continue;
            char &seen = present[domino_index(numbers[c], numbers[nb[k]])];
            if (!seen) missing--;
            seen = 1;
        }
    }

    // The doubles on random tiles, then the other dominoes placed so that
    // every domino of the set also appears somewhere as two neighbours on
    // different tiles; false when the layout falls short.
    bool hard() {
        const std::vector<int> order = shuffled(static_cast<int>(tiles.size()));
        for (int v = 0; v <= n; v++) {
            const std::pair<int, int> d = tiles[order[v]];
            numbers[d.first] = numbers[d.second] = v;
        }
        std::vector<char> present(static_cast<size_t>(domino_types(n)), 0);
        for (int i = 0; i < cells; i++) {
            int nb[4];
            for (int k = neighbours(i, partner[i], nb) - 1; k >= 0; k--)
                if (nb[k] > i && numbers[i] >= 0 && numbers[nb[k]] >= 0)
                    present[domino_index(numbers[i], numbers[nb[k]])] = 1;
        }
        int missing = 0;
        for (char p : present) missing += !p;

        std::vector<int> types;
        for (int b = 1; b <= n; b++)
            for (int a = 0; a < b; a++) types.push_back(domino_index(a, b));
        shuffle_array(types.data(), static_cast<int>(types.size()), sizeof(int), rs);

        // The tiles still without numbers, in their drawn order.
        std::vector<int> open_tiles;
        for (int t : order)
            if (numbers[tiles[t].first] < 0) open_tiles.push_back(t);

        for (bool placed = true; placed && !types.empty();) {
            placed = false;
            for (size_t t = 0; t < types.size();) {
                int lo, hi;
                split(types[t], &lo, &hi);
                bool taken = false;
                for (size_t k = 0; k < open_tiles.size() && !taken; k++) {
                    const std::pair<int, int> d = tiles[open_tiles[k]];
                    const int r = static_cast<int>(rng_below(rs, 2));
                    for (int o = 0; o < 2; o++) {
                        const int side = o == 0 ? r : 1 - r;
                        const int c1 = side ? d.second : d.first, c2 = side ? d.first : d.second;
                        if (blocked(lo, hi, c1)) break;
                        if (missing == 0 || adds_missing(c1, lo, c2, present) ||
                            adds_missing(c2, hi, c1, present)) {
                            numbers[c1] = lo;
                            numbers[c2] = hi;
                            mark_present(c1, c2, present, missing);
                            mark_present(c2, c1, present, missing);
                            taken = true;
                            break;
                        }
                    }
                    if (taken) open_tiles.erase(open_tiles.begin() + static_cast<std::ptrdiff_t>(k));
                }
                if (taken) {
                    types.erase(types.begin() + static_cast<std::ptrdiff_t>(t));
                    placed = true;
                } else {
                    t++;
                }
            }
        }
        if (!types.empty() || missing > 0) return false;
        for (int v : numbers)
            if (v < 0) return false;
        return true;
    }
};

char *desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const int n = P(pp)->n;
    int diff = P(pp)->difficulty;
    if (diff != DIFF_AMBIGUOUS) {
        if (n == 1) diff = std::min(diff, static_cast<int>(DIFF_TRIVIAL));
        if (n == 2) diff = std::min(diff, static_cast<int>(DIFF_BASIC));
    }
    generator g;
    g.set_up(n, rs);
    rezazori_solver *sv = diff == DIFF_AMBIGUOUS ? nullptr : rezazori_solver_new(n);

    for (;;) {
        g.tile_grid();
        if (diff == DIFF_AMBIGUOUS) {
            g.ambiguous();
            break;
        }
        if (diff <= DIFF_BASIC) {
            if (!g.simple()) continue;
            rezazori_solver_load(sv, g.numbers.data());
        } else {
            if (!g.hard()) continue;
            // Beyond the Basic rules no domino may be down to one place (the
            // run stops as soon as one is), and the grid must have one
            // layout only.
            rezazori_solver_load(sv, g.numbers.data());
            bool spread = true;
            for (const std::vector<int> &list : sv->dominoes) spread &= list.size() >= 2;
            if (!spread) continue;
            sv->stop_below = 2;
            const int r = rezazori_solver_run(sv, DIFF_BASIC);
            sv->stop_below = 0;
            if (sv->stopped || r != 2) continue;
            if (has_second_layout(*sv)) continue;
            // A run at the asked level would start with the very moves of
            // the run just made (its rules come first and are tried first),
            // so it carries on from where that one stopped.
        }
        if (rezazori_solver_run(sv, diff) < 2 && rezazori_solver_level(sv) >= diff) break;
    }
    rezazori_solver_free(sv);

    std::string desc, layout;
    char buf[16];
    for (int i = 0; i < g.cells; i++) {
        const int v = g.numbers[i];
        if (v <= 9) {
            desc += static_cast<char>('0' + v);
        } else {
            std::snprintf(buf, sizeof buf, "[%d]", v);
            desc += buf;
        }
        const int q = g.partner[i];
        layout += q == i + 1 ? 'L' : q == i - 1 ? 'R' : q == i + g.w ? 'T' : 'B';
    }
    *aux = dup_string(layout.c_str());
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    rezazori_ui *ui = record_new<rezazori_ui>();
    ui->highlight[0] = ui->highlight[1] = -1;
    return U.opaque(ui);
}

key_binding *key_list(const puzzle_params *pp, int *n) {
    const int count = P(pp)->n + 1;
    if (count < 1 || count > MAX_ORDER + 1) {
        *n = 0;
        return nullptr;
    }
    key_binding *keys = safe_array<key_binding>(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) keys[i] = {nullptr, '0' + i};
    *n = count;
    return keys;
}

bool key_lit(const puzzle_ui *pu, int button) {
    const rezazori_ui *ui = U(pu);
    for (int k = 0; k < 2; k++)
        if (ui->highlight[k] >= 0 && button == '0' + ui->highlight[k]) return true;
    return false;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rezazori_state *s = S(ps);
    rezazori_ui *ui = U(pu);
    if (button >= '0' && button <= '9') {
        const int d = button - '0';
        if (d > s->n) return nullptr;
        if (ui->highlight[0] == d)
            ui->highlight[0] = -1;
        else if (ui->highlight[1] == d)
            ui->highlight[1] = -1;
        else if (ui->highlight[0] < 0)
            ui->highlight[0] = d;
        else if (ui->highlight[1] < 0)
            ui->highlight[1] = d;
        else
            return nullptr;
        return ui_update();
    }
    if (button != INPUT_PRESS_PRIMARY && button != INPUT_PRESS_SECONDARY) return nullptr;
    const int t = V(pv)->tile;
    if (t <= 0) return nullptr;
    const int cx = (x - t / 2 + t) / t - 1, cy = (y - t / 2 + t) / t - 1;
    if (cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return nullptr;
    const int dx = 2 * (x - t / 2 - cx * t) - t, dy = 2 * (y - t / 2 - cy * t) - t;
    const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    int ox = cx, oy = cy;
    if (ay > ax) {
        if (dy < 0 && cy >= 1)
            oy = cy - 1;
        else if (dy > 0 && cy < s->h - 1)
            oy = cy + 1;
        else
            return nullptr;
    } else if (ax > ay) {
        if (dx < 0 && cx >= 1)
            ox = cx - 1;
        else if (dx > 0 && cx < s->w - 1)
            ox = cx + 1;
        else
            return nullptr;
    } else {
        return nullptr;
    }
    int i = cx + s->w * cy, j = ox + s->w * oy;
    if (i > j) std::swap(i, j);
    if (button == INPUT_PRESS_SECONDARY && (s->pairing[i] != i || s->pairing[j] != j))
        return nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d,%d", button == INPUT_PRESS_PRIMARY ? 'D' : 'E', i, j);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_TEXT,
    COL_DOMINO_CLASH_TEXT,
    COL_HIGHLIGHT_1_TEXT,
    COL_HIGHLIGHT_2_TEXT,
    COL_DOMINO,
    COL_DOMINO_CLASH,
    COL_DOMINO_TEXT,
    COL_EDGE,
    COL_HIGHLIGHT_1,
    COL_HIGHLIGHT_2,
    NCOLOURS
};

// Look keys of a cell.
enum { LOOK_UNPAIRED = 4, LOOK_HIGHLIGHT_1 = 0x10, LOOK_HIGHLIGHT_2 = 0x20, LOOK_CLASH = 0x80 };

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const int n = P(pp)->n;
    *w = (n + 2) * tile + 2 * (tile / 2);
    *h = (n + 1) * tile + 2 * (tile / 2);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    rezazori_view *v = V(pv);
    v->tile = tile;
    for (int i = 0; i < v->w * v->h; i++) v->cells[i] = 0xFFFF;
}

float *colour_table(void *host, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.5f, 0.25f, 0.75f, 0.0f,
                                         0.75f, 1.0f, 0.0f, 0.6f, 0.4f};
    float *colours = colour_table_greys(grey, NCOLOURS, n);
    defaultBackgroundColour(host, colours);
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const rezazori_state *s = S(ps);
    rezazori_view *v = static_cast<rezazori_view *>(safe_malloc(sizeof(rezazori_view)));
    v->w = s->w;
    v->h = s->h;
    v->tile = 0;
    v->cells = safe_array<int>(static_cast<size_t>(s->w) * s->h);
    for (int i = 0; i < s->w * s->h; i++) v->cells[i] = 0xFFFF;
    return reinterpret_cast<puzzle_view *>(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->cells);
    safe_free(pv);
}

void draw_cell(canvas *cv, const rezazori_state *s, int t, int i, int look) {
    const int w = s->w, px = t / 2 + (i % w) * t, py = t / 2 + (i / w) * t;
    canvas_clip(cv, px, py, t, t);
    canvas_fill_rect(cv, px, py, t, t, COL_BACKGROUND);
    int text_colour;
    if (!(look & LOOK_UNPAIRED)) {
        const int side = look & 3;
        draw_domino_half(cv, px, py, t, side, COL_DOMINO);
        const int e = t / 6;
        if (look & LOOK_CLASH) {
            switch (side) {
            case DOMINO_RIGHT: canvas_fill_rect(cv, px + e, py + e, t, t - 2 * e, COL_DOMINO_CLASH); break;
            case DOMINO_LEFT: canvas_fill_rect(cv, px, py + e, t - e, t - 2 * e, COL_DOMINO_CLASH); break;
            case DOMINO_BELOW: canvas_fill_rect(cv, px + e, py + e, t - 2 * e, t, COL_DOMINO_CLASH); break;
            default: canvas_fill_rect(cv, px + e, py, t - 2 * e, t - e, COL_DOMINO_CLASH); break;
            }
        }
        text_colour = (look & LOOK_CLASH) ? COL_DOMINO_CLASH_TEXT : COL_DOMINO_TEXT;
    } else {
        const int e = t / 16, len = t - 2 * e;
        if (look & REZAZORI_MARK_TOP) canvas_fill_rect(cv, px + e, py, len, 3, COL_EDGE);
        if (look & REZAZORI_MARK_BOTTOM) canvas_fill_rect(cv, px + e, py + t - 1, len, 3, COL_EDGE);
        if (look & REZAZORI_MARK_LEFT) canvas_fill_rect(cv, px, py + e, 3, len, COL_EDGE);
        if (look & REZAZORI_MARK_RIGHT) canvas_fill_rect(cv, px + t - 1, py + e, 3, len, COL_EDGE);
        text_colour = COL_TEXT;
    }
    if (look & (LOOK_HIGHLIGHT_1 | LOOK_HIGHLIGHT_2)) {
        const bool first = (look & LOOK_HIGHLIGHT_1) != 0;
        canvas_fill_rect(cv, px + t / 4, py + t / 4, t / 2, t / 2,
                         first ? COL_HIGHLIGHT_1 : COL_HIGHLIGHT_2);
        text_colour = first ? COL_HIGHLIGHT_1_TEXT : COL_HIGHLIGHT_2_TEXT;
    }
    char *text = decimal_text(number_at(s, i));
    canvas_text(cv, px + t / 2, py + t / 2, FONT_VARIABLE_BOLD, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                text_colour, text);
    safe_free(text);
    canvas_mark_dirty(cv, px, py, t, t);
    canvas_unclip(cv);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    rezazori_view *v = V(pv);
    const rezazori_state *s = S(ps);
    const rezazori_ui *ui = U(pu);
    const int w = s->w, cells = w * s->h;
    canvas_set_status(cv, status_text(s));

    // How often each domino is laid, up to twice.
    std::vector<char> laid(static_cast<size_t>(domino_types(s->n)), 0);
    for (int i = 0; i < cells; i++) {
        const int j = s->pairing[i];
        if (j > i) {
            char &c = laid[domino_index(number_at(s, i), number_at(s, j))];
            if (c < 2) c++;
        }
    }
    for (int i = 0; i < cells; i++) {
        const int j = s->pairing[i];
        int look;
        if (j == i) {
            look = LOOK_UNPAIRED | s->marks[i];
        } else {
            look = j == i + 1 ? DOMINO_RIGHT : j == i - 1 ? DOMINO_LEFT : j == i + w ? DOMINO_BELOW
                                                                                     : DOMINO_ABOVE;
            if (laid[domino_index(number_at(s, i), number_at(s, j))] >= 2) look |= LOOK_CLASH;
        }
        const int num = number_at(s, i);
        if (ui && num == ui->highlight[0]) look |= LOOK_HIGHLIGHT_1;
        else if (ui && num == ui->highlight[1]) look |= LOOK_HIGHLIGHT_2;
        if (v->cells[i] == look) continue;
        v->cells[i] = look;
        draw_cell(cv, s, v->tile, i, look);
    }
}

}  // namespace

const puzzle_ops rezazori = {
    "Rezazori",             // title
    "games.rezazori",       // help_key
    "rezazori",             // short_key
    rules,                  // rules_text
    params_default,         //
    preset_at,              //
    nullptr,                // preset_tree
    params_parse,           //
    params_format,          //
    record_free,            // params_free
    record_copy<rezazori_params, puzzle_params>,  // params_copy
    1,                      // has_settings
    settings_form,          //
    settings_apply,         //
    params_check,           //
    desc_generate,          //
    desc_check,             //
    state_create,           //
    state_copy,             //
    state_free,             //
    1,                      // has_solver
    solve_move,             //
    0,                      // has_text_form
    nullptr,                // text_form_ready
    nullptr,                // text_form
    ui_create,              //
    record_free,            // ui_free
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    key_list,               //
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,          //
    move_apply,             //
    TILE_PREFERRED,         // tile_size_preferred
    size_for_tile,          //
    view_set_tile,          //
    colour_table,           //
    view_create,            //
    view_free,              //
    view_redraw,            //
    puzzle_no_duration,     // anim_duration
    puzzle_no_duration,     // flash_duration
    nullptr,                // cursor_box
    key_lit,                //
    outcome,                //
    0,                      // reserved
    nullptr,                // print_extent
    nullptr,                // print_draw
    1,                      // wants_status_line
    0,                      // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,          // behaviour_flags
};
