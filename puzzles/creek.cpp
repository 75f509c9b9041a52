// Creek: a shading puzzle with clues at the grid's corners.  Every square is
// black or white, the white squares hang together, and each corner clue
// counts the black squares around it.
#include "puzzles/creek.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/trail.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 32;

enum { EASY, TRICKY, HARD };
const char DIFFICULTY_LETTERS[] = "eth";
const char *const DIFFICULTY_NAMES[] = {"Easy", "Tricky", "Hard"};

struct creek_params {
    int w, h, difficulty;
};

// Drag modes: what the squares of the trail become.
enum { MODE_UNDECIDED, MODE_BLACK, MODE_WHITE };

struct creek_ui {
    bool dragging;
    cell_trail trail;  // the squares marked by the drag
    int last_x, last_y;  // the last square entered; -1 when none
    int mode;
};

// Display word of one display square (the grid plus a frame one square
// wide): which of its four corners carry a broken clue, and what it shows.
enum {
    SHOW_BROKEN_TL = 0x01,
    SHOW_BROKEN_TR = 0x02,
    SHOW_BROKEN_BL = 0x04,
    SHOW_BROKEN_BR = 0x08,
    SHOW_BLACK = 0x10,
    SHOW_WHITE = 0x20,
    SHOW_CUT_OFF = 0x80,
};

struct creek_view {
    int w, h;
    int t;
    int *drawn;  // (w + 2) * (h + 2) words last drawn; -1 never drawn
    int *todo;   // the words to draw now
};

constexpr record_cast<creek_params, puzzle_params> P;
constexpr record_cast<creek_state, puzzle_state> S;
constexpr record_cast<creek_ui, puzzle_ui> U;
constexpr record_cast<creek_view, puzzle_view> V;

// The squares around corner (cx, cy) that lie on the grid, in the order up
// left, down left, down right, up right; returns how many.
int squares_around(int w, int h, int cx, int cy, int out[4]) {
    const int dx[4] = {-1, -1, 0, 0}, dy[4] = {-1, 0, 0, -1};
    int m = 0;
    for (int k = 0; k < 4; k++) {
        const int x = cx + dx[k], y = cy + dy[k];
        if (x >= 0 && x < w && y >= 0 && y < h) out[m++] = y * w + x;
    }
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Connectivity

namespace {

// A set of squares as bits, for the connectivity tests: a flood spreads
// through all its squares at once.  Room for 192 squares (the largest grid
// takes 144).
struct square_set {
    static const int WORDS = 3, SIZE = 64 * WORDS;
    uint64_t v[WORDS] = {0, 0, 0};
    void add(int i) { v[i >> 6] |= static_cast<uint64_t>(1) << (i & 63); }
    void remove(int i) { v[i >> 6] &= ~(static_cast<uint64_t>(1) << (i & 63)); }
    bool has(int i) const { return (v[i >> 6] >> (i & 63)) & 1; }
    bool empty() const { return !(v[0] | v[1] | v[2]); }
    // The lowest square in the set, -1 for none.
    int first() const {
        for (int k = 0; k < WORDS; k++)
            if (v[k]) return 64 * k + __builtin_ctzll(v[k]);
        return -1;
    }
    bool operator==(const square_set &o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};

inline square_set operator&(const square_set &a, const square_set &b) {
    square_set r;
    for (int k = 0; k < square_set::WORDS; k++) r.v[k] = a.v[k] & b.v[k];
    return r;
}
inline square_set operator|(const square_set &a, const square_set &b) {
    square_set r;
    for (int k = 0; k < square_set::WORDS; k++) r.v[k] = a.v[k] | b.v[k];
    return r;
}
inline square_set operator~(const square_set &a) {
    square_set r;
    for (int k = 0; k < square_set::WORDS; k++) r.v[k] = ~a.v[k];
    return r;
}
// Every square moved up by s, or down by s (0 < s < 64).
inline square_set shl(const square_set &a, int s) {
    square_set r;
    r.v[0] = a.v[0] << s;
    r.v[1] = a.v[1] << s | a.v[0] >> (64 - s);
    r.v[2] = a.v[2] << s | a.v[1] >> (64 - s);
    return r;
}
inline square_set shr(const square_set &a, int s) {
    square_set r;
    r.v[0] = a.v[0] >> s | a.v[1] << (64 - s);
    r.v[1] = a.v[1] >> s | a.v[2] << (64 - s);
    r.v[2] = a.v[2] >> s;
    return r;
}

// What the connectivity test and the clue rule read again and again about a
// grid and its clues, worked out once.
struct board {
    int w, h, n;
    // The squares each square is joined to when neither is black: joined[0]
    // in mode 0, joined[1] in modes 1 and 2 (without the edges a clue keeps
    // from having white squares on both sides); four per square, -1 for none.
    std::vector<int> joined[2];
    struct clue {
        int corner, value, m;
        int squares[4];  // the m squares around it
    };
    std::vector<clue> clues;
    std::vector<int> clue_at;  // per corner, its index in clues or -1

    board(int w_, int h_, const int8_t *given) : w(w_), h(h_), n(w_ * h_) {
        const int cw = w + 1;
        // Whether the clue at corner (cx, cy) keeps the two squares of an
        // edge ending there from both being white; `border`: the corner lies
        // on the grid's edge, where it touches only those two.
        auto blocks = [&](int cx, int cy, bool border) {
            const int v = given[cy * cw + cx];
            return v == 3 || (v == 1 && border);
        };
        for (int mode = 0; mode < 2; mode++) joined[mode].assign(4 * static_cast<size_t>(n), -1);
        for (int i = 0; i < n; i++) {
            const int x = i % w, y = i / w;
            const struct {
                bool on;
                int j;
                bool blocked;
            } edges[4] = {
                {x + 1 < w, i + 1, x + 1 < w && (blocks(x + 1, y, y == 0) || blocks(x + 1, y + 1, y + 1 == h))},
                {x > 0, i - 1, x > 0 && (blocks(x, y, y == 0) || blocks(x, y + 1, y + 1 == h))},
                {y + 1 < h, i + w, y + 1 < h && (blocks(x, y + 1, x == 0) || blocks(x + 1, y + 1, x + 1 == w))},
                {y > 0, i - w, y > 0 && (blocks(x, y, x == 0) || blocks(x + 1, y, x + 1 == w))},
            };
            int k0 = 0, k1 = 0;
            for (const auto &e : edges) {
                if (!e.on) continue;
                joined[0][4 * i + k0++] = e.j;
                if (!e.blocked) joined[1][4 * i + k1++] = e.j;
            }
        }
        const int corners = cw * (h + 1);
        clue_at.assign(static_cast<size_t>(corners), -1);
        for (int c = 0; c < corners; c++) {
            if (given[c] < 0) continue;
            clue k;
            k.corner = c;
            k.value = given[c];
            k.m = squares_around(w, h, c % cw, c / cw, k.squares);
            clue_at[c] = static_cast<int>(clues.size());
            clues.push_back(k);
        }
        make_sets();
    }

    // The edges of each mode as sets: right[mode] holds square i when i and
    // i + 1 are joined, down[mode] when i and i + w are; on grids that fit
    // a square_set only (fits).
    bool fits = false;
    square_set right[2], down[2];
    // The squares with a square on their left, and on their right.
    square_set has_left, has_right;

    void make_sets() {
        fits = n <= square_set::SIZE;
        if (!fits) return;
        for (int i = 0; i < n; i++) {
            if (i % w > 0) has_left.add(i);
            if (i % w < w - 1) has_right.add(i);
        }
        for (int mode = 0; mode < 2; mode++)
            for (int i = 0; i < n; i++)
                for (int k = 0; k < 4; k++) {
                    const int j = joined[mode][4 * static_cast<size_t>(i) + k];
                    if (j == i + 1) right[mode].add(i);
                    if (j == i + w) down[mode].add(i);
                }
    }

    // The squares that are not black and those that are white.
    void sets_of(const int8_t *sq, square_set *open, square_set *white) const {
        *open = square_set();
        *white = square_set();
        int i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Eight squares at a time: square i + k is byte k of the word.
        for (; i + 8 <= n; i += 8) {
            uint64_t bytes;
            std::memcpy(&bytes, sq + i, sizeof bytes);
            const int word = i >> 6, shift = i & 63;
            open->v[word] |= (~bytes_equal(bytes, static_cast<uint8_t>(CREEK_BLACK)) & 0xff) << shift;
            white->v[word] |= bytes_equal(bytes, static_cast<uint8_t>(CREEK_WHITE)) << shift;
        }
#endif
        for (; i < n; i++) {
            if (sq[i] != CREEK_BLACK) open->add(i);
            if (sq[i] == CREEK_WHITE) white->add(i);
        }
    }
    // Bit k set when byte k of the word is b.
    static uint64_t bytes_equal(uint64_t bytes, uint8_t b) {
        const uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
        const uint64_t y = bytes ^ (0x0101010101010101ULL * b);
        // The top bit of each byte that is zero in y, and of no other.
        const uint64_t zero = ~(((y & low7) + low7) | y | low7);
        return ((zero >> 7) * 0x0102040810204080ULL) >> 56;
    }

    // The squares of open joined to square `from` (in open) through squares
    // of open, as flood reaches them.
    square_set spread(int from, const square_set &open, int mode) const {
        const square_set &r = right[mode >= 1 ? 1 : 0], &d = down[mode >= 1 ? 1 : 0];
        square_set reach;
        reach.add(from);
        for (;;) {
            const square_set next =
                (reach | shl(reach & r, 1) | (shr(reach, 1) & r) | shl(reach & d, w) | (shr(reach, w) & d)) & open;
            if (next == reach) return reach;
            reach = next;
        }
    }

    // connected, on the squares as sets (fits must hold).  Outside mode 2
    // the flood stops once it holds every white square: it only grows, so
    // the test would pass at its end too.
    bool connected_sets(const square_set &open, const square_set &white, int mode) const {
        const int first = white.first();
        if (first < 0) return true;
        const square_set &r = right[mode >= 1 ? 1 : 0], &d = down[mode >= 1 ? 1 : 0];
        square_set reach;
        reach.add(first);
        for (;;) {
            if (mode != 2 && (white & ~reach).empty()) return true;
            const square_set next =
                (reach | shl(reach & r, 1) | (shr(reach, 1) & r) | shl(reach & d, w) | (shr(reach, w) & d)) & open;
            if (next == reach) return (white & ~reach).empty() && (mode != 2 || clues_met(white, reach));
            reach = next;
        }
    }

    // Whether the squares of `without` joined to square o (not in it) are
    // joined to each other through the eight squares around o.  Then taking
    // o out of a set cuts no path: a path through o goes round it instead,
    // so the flood from any other square reaches what it reached with o,
    // but o.
    bool ring_joined(const square_set &without, int o, int mode) const {
        static const int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
        const square_set &r = right[mode >= 1 ? 1 : 0], &d = down[mode >= 1 ? 1 : 0];
        const int x = o % w, y = o / w;
        int at[8];
        bool present[8];
        for (int k = 0; k < 8; k++) {
            const int xx = x + dx[k], yy = y + dy[k];
            at[k] = yy * w + xx;
            present[k] = xx >= 0 && xx < w && yy >= 0 && yy < h && without.has(at[k]);
        }
        // The squares o is joined to: above, right, below, left.
        bool need[8] = {false, present[1] && d.has(at[1]), false, present[3] && r.has(o),
                        false, present[5] && d.has(o),     false, present[7] && r.has(at[7])};
        if (need[1] + need[3] + need[5] + need[7] <= 1) return true;
        // Whether ring square k is joined to ring square k + 1: the edge
        // between them belongs to the one left of or above the other, which
        // is read only when both are on the grid.
        static const int owner[8] = {0, 1, 2, 3, 5, 6, 7, 0};
        static const bool across[8] = {true, true, false, false, true, true, false, false};
        bool link[8];
        int cut = -1;
        for (int k = 0; k < 8; k++) {
            link[k] = present[k] && present[(k + 1) & 7] && (across[k] ? r : d).has(at[owner[k]]);
            if (!link[k]) cut = k;
        }
        if (cut < 0) return true;
        // Walk round the ring from just past a missing link, numbering the
        // stretches of linked squares.
        int part[8], id = 0;
        for (int i = 0; i < 8; i++) {
            const int k = (cut + 1 + i) & 7;
            if (i > 0 && !link[(k + 7) & 7]) id++;
            part[k] = id;
        }
        int seen = -1;
        for (int k = 1; k < 8; k += 2) {
            if (!need[k]) continue;
            if (seen >= 0 && part[k] != seen) return false;
            seen = part[k];
        }
        return true;
    }

    // Whether every clue finds the white squares it needs among the white
    // squares or those reached.
    bool clues_met(const square_set &white, const square_set &reach) const {
        for (const clue &k : clues)
            if (!clue_met(k, white, reach)) return false;
        return true;
    }
    static bool clue_met(const clue &k, const square_set &white, const square_set &reach) {
        int whites = 0, reached = 0;
        for (int j = 0; j < k.m; j++) {
            whites += white.has(k.squares[j]);
            reached += reach.has(k.squares[j]);
        }
        return whites >= k.m - k.value || reached >= k.m - k.value;
    }
    // clues_met(white, reach without square o), given clues_met(white,
    // reach): only the clues at o's corners can lose a square reached.
    bool clues_met_without(const square_set &white, const square_set &reach, int o) const {
        square_set less = reach;
        less.remove(o);
        const int cw = w + 1, c = (o / w) * cw + o % w;
        for (int corner : {c, c + 1, c + cw, c + cw + 1}) {
            const int at = clue_at[corner];
            if (at >= 0 && !clue_met(clues[at], white, less)) return false;
        }
        return true;
    }

    // creek_connected, with room for w * h entries in queue and seen.
    bool connected(const int8_t *sq, int mode, int *queue, uint8_t *seen) const {
        if (fits) {
            square_set open, white;
            sets_of(sq, &open, &white);
            return connected_sets(open, white, mode);
        }
        int first = -1;
        for (int i = 0; i < n && first < 0; i++)
            if (sq[i] == CREEK_WHITE) first = i;
        if (first < 0) return true;
        flood(sq, mode, first, queue, seen);
        for (int i = 0; i < n; i++)
            if (sq[i] == CREEK_WHITE && !seen[i]) return false;
        if (mode == 2) {
            // Every clue must still find the white squares it needs in the
            // area of the first white square.
            for (const clue &k : clues) {
                int white = 0, reached = 0;
                for (int j = 0; j < k.m; j++) {
                    white += sq[k.squares[j]] == CREEK_WHITE;
                    reached += seen[k.squares[j]];
                }
                if (white < k.m - k.value && reached < k.m - k.value) return false;
            }
        }
        return true;
    }

    // Marks in seen the squares joined to `from` through squares that are
    // not black.
    void flood(const int8_t *sq, int mode, int from, int *queue, uint8_t *seen) const {
        if (fits) {
            square_set open, white;
            sets_of(sq, &open, &white);
            open.add(from);
            const square_set reach = spread(from, open, mode);
            for (int i = 0; i < n; i++) seen[i] = reach.has(i);
            return;
        }
        std::memset(seen, 0, static_cast<size_t>(n));
        const int *nb = joined[mode >= 1 ? 1 : 0].data();
        int head = 0, tail = 0;
        queue[tail++] = from;
        seen[from] = 1;
        while (head < tail) {
            const int i = queue[head++];
            for (int k = 0; k < 4; k++) {
                const int j = nb[4 * i + k];
                if (j < 0) break;
                if (!seen[j] && sq[j] != CREEK_BLACK) {
                    seen[j] = 1;
                    queue[tail++] = j;
                }
            }
        }
    }
};

}  // namespace

bool creek_connected(int w, int h, int *uf, const int8_t *squares, const int8_t *clues, int mode) {
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h + 1);
    return board(w, h, clues).connected(squares, mode, uf, seen.data());
}

// ---------------------------------------------------------------------------
// Solver
//
// A round of the solver applies, in this order, the clue rule, the
// connection trial, the trials at the clues (top level, Tricky and Hard) and
// the reachability rule, and starts again at the first change.  The clue
// rule alone leads, in whatever order it visits the clues, to one and the
// same set of squares, or always to a clue that cannot be met: a clue that
// decides squares keeps doing so as more squares are decided, and one whose
// squares were decided the other way can no longer be met.  So it works
// from a queue of the corners whose squares changed, and a trial starts
// from the squares of the solve that makes it, which already meet it.  The
// other rules keep their order: the connection trial reads the clues in a
// way that its contradictions need not show up later, so the order in which
// a trial's solve finds cuts can decide whether the trial ends in a
// contradiction.
//
// The connectivity tests are floods from the first white square over a
// board worked out once per solve; the solver runs them by the thousand.

struct creek_scratch {
    int w, h;
    const board *b;              // the grid and clues being solved
    std::unique_ptr<board> own;  // the board when this scratch made it
    std::vector<int> uf;         // the connectivity test's queue
    std::vector<uint8_t> seen;   // and the squares it reached
    std::vector<int8_t> buffer;  // a copy of the squares for one try
    std::vector<int> queue;      // corners to look at again
    std::vector<uint8_t> queued;
    bool nested;                 // a trial's solve, not the top level
    creek_scratch *inner;        // the scratch of the trials' solves
    std::vector<int8_t> trial;   // the squares a trial solves
    // A solution known to the caller (the generator's picture), or null.
    // Every rule is sound, so from squares that agree with it a trial that
    // agrees with it cannot contradict, and a cut test that blackens one of
    // its black squares cannot fail: neither needs running.
    const int8_t *known;
};

creek_scratch *creek_scratch_new(int w, int h) {
    creek_scratch *sc = new creek_scratch;
    const size_t n = static_cast<size_t>(w) * h;
    sc->w = w;
    sc->h = h;
    sc->b = nullptr;
    sc->uf.assign(n > 0 ? n : 1, 0);
    sc->seen.assign(n > 0 ? n : 1, 0);
    sc->buffer.assign(n, 0);
    sc->queued.assign(static_cast<size_t>(w + 1) * (h + 1), 0);
    sc->nested = false;
    sc->inner = nullptr;
    sc->known = nullptr;
    return sc;
}

void creek_scratch_free(creek_scratch *sc) {
    if (!sc) return;
    creek_scratch_free(sc->inner);
    delete sc;
}

namespace {

// Queues the corners of square i.
void queue_corners(creek_scratch *sc, int i) {
    const int w = sc->w, cw = w + 1, x = i % w, y = i / w;
    const int corners[4] = {y * cw + x, y * cw + x + 1, (y + 1) * cw + x, (y + 1) * cw + x + 1};
    for (int c : corners)
        if (!sc->queued[c]) {
            sc->queued[c] = 1;
            sc->queue.push_back(c);
        }
}

void queue_all_corners(creek_scratch *sc) {
    const int corners = (sc->w + 1) * (sc->h + 1);
    sc->queue.clear();
    for (int c = 0; c < corners; c++) {
        sc->queued[c] = 1;
        sc->queue.push_back(c);
    }
}

void clear_queue(creek_scratch *sc) {
    for (int c : sc->queue) sc->queued[c] = 0;
    sc->queue.clear();
}

// The clue rule over the queued corners, and the corners of every square it
// decides: false at a clue that cannot be met.
bool clue_rule(int8_t *sq, creek_scratch *sc) {
    for (size_t q = 0; q < sc->queue.size(); q++) {
        const int c = sc->queue[q];
        sc->queued[c] = 0;
        if (sc->b->clue_at[c] < 0) continue;
        const board::clue &k = sc->b->clues[sc->b->clue_at[c]];
        const int v = k.value, m = k.m;
        int black = 0, white = 0;
        for (int j = 0; j < m; j++) {
            black += sq[k.squares[j]] == CREEK_BLACK;
            white += sq[k.squares[j]] == CREEK_WHITE;
        }
        const int need = m - v;  // white squares the clue needs
        int8_t fill = CREEK_UNDECIDED;
        bool broken = false;
        if (white == need) {
            broken = black > v;
            if (black < v) fill = CREEK_BLACK;
        } else if (white < need && black == v) {
            fill = CREEK_WHITE;
        } else {
            broken = black > v || white > need;
        }
        if (broken) {
            clear_queue(sc);
            return false;
        }
        if (fill == CREEK_UNDECIDED) continue;
        for (int j = 0; j < m; j++)
            if (sq[k.squares[j]] == CREEK_UNDECIDED) {
                sq[k.squares[j]] = fill;
                queue_corners(sc, k.squares[j]);
            }
    }
    sc->queue.clear();
    return true;
}

// The connection trial: the first white square, in reading order, with a
// single undecided neighbour that blackening it would cut off from the
// other white squares (as mode reads the clues) makes it white.  Returns
// whether one did, with its corners queued.
bool connection_rule_sets(int8_t *sq, creek_scratch *sc, int mode);

bool connection_rule(int w, int h, int8_t *sq, creek_scratch *sc, int mode) {
    if (sc->b->fits) return connection_rule_sets(sq, sc, mode);
    const int n = w * h;
    for (int i = 0; i < n; i++) {
        if (sq[i] != CREEK_WHITE) continue;
        const int x = i % w, y = i / w;
        int open = -1, count = 0;
        const int nbs[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                            y + 1 < h ? i + w : -1};
        for (int j : nbs)
            if (j >= 0 && sq[j] == CREEK_UNDECIDED) {
                open = j;
                count++;
            }
        if (count != 1) continue;
        if (!sc->nested && sc->known && sc->known[open] == CREEK_BLACK) continue;
        std::memcpy(sc->buffer.data(), sq, static_cast<size_t>(n));
        sc->buffer[open] = CREEK_BLACK;
        if (!sc->b->connected(sc->buffer.data(), mode, sc->uf.data(), sc->seen.data())) {
            sq[open] = CREEK_WHITE;
            queue_corners(sc, open);
            return true;
        }
    }
    return false;
}

// connection_rule on a board whose squares fit a square_set: the squares
// as sets once, the white squares with a single undecided neighbour found
// all at once, then each try takes one square out.
bool connection_rule_sets(int8_t *sq, creek_scratch *sc, int mode) {
    const board &b = *sc->b;
    const int w = b.w;
    square_set open_set, white_set, base_reach;
    b.sets_of(sq, &open_set, &white_set);
    const square_set undecided = open_set & ~white_set;
    // Per square, whether its left, right, upper and lower neighbours are
    // undecided.
    const square_set left = shl(undecided, 1) & b.has_left, right = shr(undecided, 1) & b.has_right,
                     up = shl(undecided, w), down = shr(undecided, w);
    const square_set two = (left & right) | (up & down) | ((left | right) & (up | down));
    const square_set candidates = white_set & (left | right | up | down) & ~two;
    bool have_base = false, base_whole = false;
    for (int word = 0; word < square_set::WORDS; word++)
        for (uint64_t bits = candidates.v[word]; bits; bits &= bits - 1) {
            const int i = 64 * word + __builtin_ctzll(bits);
            const int open = left.has(i) ? i - 1 : right.has(i) ? i + 1 : up.has(i) ? i - w : i + w;
            if (!sc->nested && sc->known && sc->known[open] == CREEK_BLACK) continue;
            square_set without = open_set;
            without.remove(open);
            bool cut;
            if (b.ring_joined(without, open, mode)) {
                // Taking the square out changes the flood from the first
                // white square only by that square itself.
                if (!have_base) {
                    if (mode == 2) {
                        base_reach = b.spread(white_set.first(), open_set, mode);
                        base_whole = (white_set & ~base_reach).empty() && b.clues_met(white_set, base_reach);
                    } else {
                        base_whole = b.connected_sets(open_set, white_set, mode);
                    }
                    have_base = true;
                }
                // Fewer squares reached only make clues harder to meet.
                cut = !(base_whole && (mode != 2 || b.clues_met_without(white_set, base_reach, open)));
            } else {
                cut = !b.connected_sets(without, white_set, mode);
            }
            if (cut) {
                sq[open] = CREEK_WHITE;
                queue_corners(sc, open);
                return true;
            }
        }
    return false;
}

// Once a white square exists, an undecided square that cannot reach it
// through squares that are not black is black.  Returns whether any was,
// with their corners queued.
bool reach_rule(int w, int h, int8_t *sq, creek_scratch *sc) {
    const int n = w * h;
    if (sc->b->fits) {
        square_set open, white;
        sc->b->sets_of(sq, &open, &white);
        const int first = white.first();
        if (first < 0) return false;
        const square_set cut_off = open & ~white & ~sc->b->spread(first, open, 0);
        for (int word = 0; word < square_set::WORDS; word++)
            for (uint64_t bits = cut_off.v[word]; bits; bits &= bits - 1) {
                const int i = 64 * word + __builtin_ctzll(bits);
                sq[i] = CREEK_BLACK;
                queue_corners(sc, i);
            }
        return !cut_off.empty();
    }
    int first = -1;
    for (int i = 0; i < n && first < 0; i++)
        if (sq[i] == CREEK_WHITE) first = i;
    if (first < 0) return false;
    sc->b->flood(sq, 0, first, sc->uf.data(), sc->seen.data());
    bool changed = false;
    for (int i = 0; i < n; i++)
        if (sq[i] == CREEK_UNDECIDED && !sc->seen[i]) {
            sq[i] = CREEK_BLACK;
            queue_corners(sc, i);
            changed = true;
        }
    return changed;
}

// Applies the clue rule, the connection trial when mode >= 0 and the
// reachability rule when asked, until nothing more follows, starting from
// the queued corners (the squares are otherwise as these rules leave them).
// False when the squares contradict each other.
bool settle(int w, int h, int8_t *sq, creek_scratch *sc, int mode, bool reach) {
    for (;;) {
        if (!clue_rule(sq, sc)) return false;
        if (mode >= 0 && connection_rule(w, h, sq, sc, mode)) continue;
        if (reach && reach_rule(w, h, sq, sc)) continue;
        return true;
    }
}

// Whether the squares with `given` squares set to colour end, in the solve
// a trial makes, in a contradiction.
bool trial_fails(int w, int h, const int8_t *sq, creek_scratch *sc, int level, const int *given,
                 int ngiven, int8_t colour) {
    if (sc->known) {
        bool agrees = true;
        for (int k = 0; k < ngiven; k++) agrees &= sc->known[given[k]] == colour;
        if (agrees) return false;
    }
    if (!sc->inner) {
        sc->inner = creek_scratch_new(w, h);
        sc->inner->nested = true;
    }
    creek_scratch *in = sc->inner;
    in->b = sc->b;
    sc->trial.assign(sq, sq + static_cast<size_t>(w) * h);
    clear_queue(in);
    for (int k = 0; k < ngiven; k++) {
        sc->trial[given[k]] = colour;
        queue_corners(in, given[k]);
    }
    int8_t *t = sc->trial.data();
    // The squares the trial starts from already meet the clue rule and the
    // connection trial; the reachability rule runs over all of them anyway.
    if (!settle(w, h, t, in, level == 2 ? 2 : -1, true)) return true;
    return !in->b->connected(t, 0, in->uf.data(), in->seen.data());
}

// The trials at the clues, in corner order: colourings around a clue that
// make the rest contradict itself.  Returns whether one decided anything
// (the round then starts again), with the corners of what it decided
// queued.
bool clue_trials(int w, int h, const int8_t *clues, int8_t *sq, creek_scratch *sc, int level) {
    int around[4];
    for (int cy = 0; cy <= h; cy++)
        for (int cx = 0; cx <= w; cx++) {
            const int v = clues[cy * (w + 1) + cx];
            if (v < 0) continue;
            const int m = squares_around(w, h, cx, cy, around);
            int u = 0;
            for (int k = 0; k < m; k++) u += sq[around[k]] == CREEK_UNDECIDED;
            bool decided = false;
            auto fails = [&](const int *given, int ngiven, int8_t colour) {
                return trial_fails(w, h, sq, sc, level, given, ngiven, colour);
            };
            auto decide = [&](int i, int8_t colour) {
                sq[i] = colour;
                queue_corners(sc, i);
                decided = true;
            };

            if (v == 3 && u >= 1) {
                for (int k = 0; k < m && !decided; k++)
                    if (sq[around[k]] == CREEK_UNDECIDED && fails(&around[k], 1, CREEK_WHITE))
                        decide(around[k], CREEK_BLACK);
            }
            if (level == 2 && ((v == 1 && u >= 1) || (v == 2 && u >= 2))) {
                for (int k = 0; k < m && !decided; k++) {
                    if (sq[around[k]] != CREEK_UNDECIDED) continue;
                    if (fails(&around[k], 1, CREEK_BLACK))
                        decide(around[k], CREEK_WHITE);
                    else if (v == 2 && fails(&around[k], 1, CREEK_WHITE))
                        decide(around[k], CREEK_BLACK);
                }
            }
            if (level == 2 && v == 2 && u == 4) {
                // Two of the four are black: a square that cannot be black
                // with any of the other three is white.
                int against[4] = {0, 0, 0, 0};
                for (int a = 0; a < 4; a++)
                    for (int b = a + 1; b < 4; b++) {
                        const int pair[2] = {around[a], around[b]};
                        if (fails(pair, 2, CREEK_BLACK)) {
                            against[a]++;
                            against[b]++;
                        }
                    }
                for (int k = 0; k < 4; k++)
                    if (against[k] >= 3 && sq[around[k]] == CREEK_UNDECIDED) decide(around[k], CREEK_WHITE);
            }
            if (decided) return true;
        }
    return false;
}

}  // namespace

int creek_solve(int w, int h, const int8_t *clues, int8_t *sq, creek_scratch *sc, int level) {
    const int n = w * h;
    if (!sc->nested) {
        sc->own.reset(new board(w, h, clues));
        sc->b = sc->own.get();
    }
    queue_all_corners(sc);
    if (sc->nested) {
        if (!settle(w, h, sq, sc, level == 2 ? 2 : -1, true)) return 0;
    } else {
        for (;;) {
            if (!settle(w, h, sq, sc, level, false)) return 0;
            if (level >= 1 && clue_trials(w, h, clues, sq, sc, level)) continue;
            if (reach_rule(w, h, sq, sc)) continue;
            break;
        }
    }
    if (!sc->b->connected(sq, 0, sc->uf.data(), sc->seen.data())) return 0;
    for (int i = 0; i < n; i++)
        if (sq[i] == CREEK_UNDECIDED) return 2;
    return 1;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Creek is played on a grid of squares with numbers at some of the corners "
    "where grid lines cross. Colour every square black or white so that:\n\n"
    "- all the white squares form one area, joined through their edges;\n"
    "- each number tells how many of the (up to four) squares touching its "
    "corner are black.\n\n"
    "Tap a square to make it black, tap a black square to make it white and a "
    "white square to clear it again; a long tap goes round the other way. "
    "Drag from the first square over others to give them all the colour the "
    "first one took; drag back to take squares off again. A number that can "
    "no longer be met turns grey, and once the white squares are cut apart "
    "every white square shows a dot until the cut is mended.";

puzzle_params *params_new(int w, int h, int difficulty) {
    creek_params *p = record_new<creek_params>();
    p->w = w;
    p->h = h;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, TRICKY); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[6][3] = {{6, 6, EASY},   {6, 6, TRICKY},   {8, 8, TRICKY},
                                      {8, 8, HARD},   {10, 10, TRICKY}, {10, 10, HARD}};
    if (i < 0 || i >= 6) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d, %s", presets[i][0], presets[i][1],
                  DIFFICULTY_NAMES[presets[i][2]]);
    *title = dup_string(buf);
    *params = params_new(presets[i][0], presets[i][1], presets[i][2]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    creek_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'd' && s[1]) {
        if (const char *letter = std::strchr(DIFFICULTY_LETTERS, s[1]))
            p->difficulty = static_cast<int>(letter - DIFFICULTY_LETTERS);
    }
}

bool known_difficulty(int d) { return d >= EASY && d <= HARD; }

char *params_format(const puzzle_params *pp, bool full) {
    const creek_params *p = P(pp);
    char *size = grid_size_text(p->w, p->h);
    std::string out = size;
    safe_free(size);
    if (full && known_difficulty(p->difficulty)) {
        out += 'd';
        out += DIFFICULTY_LETTERS[p->difficulty];
    }
    return dup_string(out.c_str());
}

option_item *settings_form(const puzzle_params *pp) {
    const creek_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky:Hard"),
                known_difficulty(p->difficulty) ? p->difficulty : TRICKY};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(items[0].text ? decimal_value(items[0].text) : 0,
                      items[1].text ? decimal_value(items[1].text) : 0, items[2].value);
}

const char *params_check(const puzzle_params *pp, bool) {
    const creek_params *p = P(pp);
    if (p->w <= 2 || p->h <= 2) return "Width and height must both be at least three";
    if (p->w > 12 || p->h > 12) return "Width and height must both be at most 12";
    if (!known_difficulty(p->difficulty)) return "Unknown difficulty rating";
    if (p->difficulty == HARD && (p->w > 10 || p->h > 10))
        return "Width and height for a hard puzzle should be at most 10";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

creek_clues *clues_new(int w, int h) {
    creek_clues *c = static_cast<creek_clues *>(safe_malloc(sizeof(creek_clues)));
    const size_t corners = static_cast<size_t>(w + 1) * (h + 1);
    c->w = w;
    c->h = h;
    c->clues = safe_array<int8_t>(corners);
    std::memset(c->clues, -1, corners);
    c->uf = safe_array<int>(static_cast<size_t>(w) * h + 1);
    c->refs = 1;
    return c;
}

void clues_release(creek_clues *c) {
    if (--c->refs > 0) return;
    safe_free(c->clues);
    safe_free(c->uf);
    safe_free(c);
}

creek_state *state_new(creek_clues *clues) {
    const int w = clues->w, h = clues->h;
    creek_state *s = static_cast<creek_state *>(safe_malloc(sizeof(creek_state)));
    s->w = w;
    s->h = h;
    s->clues = clues;
    s->squares = safe_array<int8_t>(static_cast<size_t>(w) * h);
    s->errors = safe_array<uint8_t>(static_cast<size_t>(w + 1) * (h + 1));
    std::memset(s->squares, 0, static_cast<size_t>(w) * h);
    std::memset(s->errors, 0, static_cast<size_t>(w + 1) * (h + 1));
    s->completed = 0;
    s->auto_solved = 0;
    return s;
}

creek_state *state_dup(const creek_state *s) {
    s->clues->refs++;
    creek_state *t = state_new(s->clues);
    std::memcpy(t->squares, s->squares, static_cast<size_t>(s->w) * s->h);
    std::memcpy(t->errors, s->errors, static_cast<size_t>(s->w + 1) * (s->h + 1));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(creek_state *s) {
    if (!s) return;
    clues_release(s->clues);
    safe_free(s->squares);
    safe_free(s->errors);
    safe_free(s);
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int64_t corners = static_cast<int64_t>(P(pp)->w + 1) * (P(pp)->h + 1);
    int64_t count = 0;  // held just past the corners: the verdict stays the same
    for (const char *p = desc; *p; p++) {
        if (*p >= 'a' && *p <= 'z')
            count += *p - 'a' + 1;
        else if (*p >= '0' && *p <= '4')
            count++;
        else
            return "Invalid character in game description";
        if (count > corners) count = corners + 1;
    }
    if (count < corners) return "Not enough data to fill grid";
    if (count > corners) return "Too much data to fit in grid";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    creek_clues *clues = clues_new(P(pp)->w, P(pp)->h);
    const int corners = (clues->w + 1) * (clues->h + 1);
    int pos = 0;
    for (const char *p = desc; *p && pos < corners; p++) {
        if (*p >= 'a' && *p <= 'z')
            pos += *p - 'a' + 1;
        else if (*p >= '0' && *p <= '4')
            clues->clues[pos++] = static_cast<int8_t>(*p - '0');
    }
    return S.opaque(state_new(clues));
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Generator

// A fresh solve of the clues: every square undecided.
int solve_clues(int w, int h, const int8_t *clues, std::vector<int8_t> &squares, int level,
                const int8_t *known = nullptr) {
    std::fill(squares.begin(), squares.end(), CREEK_UNDECIDED);
    creek_scratch *sc = creek_scratch_new(w, h);
    sc->known = known;
    const int r = creek_solve(w, h, clues, squares.data(), sc, level);
    creek_scratch_free(sc);
    return r;
}

// A clue whose removal leaves a second solution can never be removed: the
// solver only ever decides what every solution holds, so it cannot finish.
// Such a solution differs from the picture at the removed clue's corner (a
// solution of all the clues is the picture itself), and it usually agrees
// with the picture elsewhere.  This looks for one: every other colouring of
// the squares at that corner, then the picture's colour first for each
// square in turn, with the clue rule and the connectivity rules between the
// guesses.  True when it found one; false when there is none, or when the
// search grew too long (the solver then decides).
class second_solution {
  public:
    second_solution(int w, int h, const int8_t *clues, const int8_t *picture)
        : w_(w), h_(h), picture_(picture), sc_(creek_scratch_new(w, h)), board_(w, h, clues) {
        sc_->b = &board_;
    }
    ~second_solution() { creek_scratch_free(sc_); }

    bool exists_without(int corner) {
        int around[4];
        const int m = squares_around(w_, h_, corner % (w_ + 1), corner / (w_ + 1), around);
        int black = 0;
        for (int k = 0; k < m; k++) black += picture_[around[k]] == CREEK_BLACK;
        nodes_ = 0;
        // Squares nearest the corner are guessed first.
        const int cx = corner % (w_ + 1), cy = corner / (w_ + 1);
        order_.clear();
        for (int i = 0; i < w_ * h_; i++) order_.push_back(i);
        auto distance = [&](int i) {
            const int dx = 2 * (i % w_) + 1 - 2 * cx, dy = 2 * (i / w_) + 1 - 2 * cy;
            return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        };
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return distance(a) < distance(b); });
        std::vector<int8_t> squares(static_cast<size_t>(w_) * h_);
        for (int mask = 0; mask < (1 << m); mask++) {
            int count = 0;
            for (int k = 0; k < m; k++) count += (mask >> k) & 1;
            if (count == black) continue;
            std::fill(squares.begin(), squares.end(), CREEK_UNDECIDED);
            for (int k = 0; k < m; k++) squares[around[k]] = (mask >> k) & 1 ? CREEK_BLACK : CREEK_WHITE;
            queue_all_corners(sc_);
            if (search(squares) == FOUND) return true;
            if (nodes_ > LIMIT) return false;
        }
        return false;
    }

  private:
    enum { NONE, FOUND, GAVE_UP };
    static const int LIMIT = 400;
    int w_, h_;
    const int8_t *picture_;
    creek_scratch *sc_;
    board board_;
    int nodes_ = 0;
    std::vector<int> order_;

    // The clue rule from the queued corners and the connectivity rules:
    // false at a contradiction.
    bool settle_guess(std::vector<int8_t> &sq) {
        for (;;) {
            if (!clue_rule(sq.data(), sc_)) return false;
            if (!board_.connected(sq.data(), 0, sc_->uf.data(), sc_->seen.data())) return false;
            if (!reach_rule(w_, h_, sq.data(), sc_)) return true;
        }
    }

    int search(std::vector<int8_t> &sq) {
        if (++nodes_ > LIMIT) return GAVE_UP;
        if (!settle_guess(sq)) return NONE;
        int i = -1;
        for (int k : order_)
            if (sq[k] == CREEK_UNDECIDED) {
                i = k;
                break;
            }
        if (i < 0) return FOUND;
        for (const int8_t colour : {picture_[i], static_cast<int8_t>(-picture_[i])}) {
            std::vector<int8_t> guess(sq);
            guess[i] = colour;
            clear_queue(sc_);
            queue_corners(sc_, i);
            const int r = search(guess);
            if (r != NONE) return r;
        }
        return NONE;
    }
};

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, level = P(pp)->difficulty;
    const int n = w * h, cw = w + 1, corners = cw * (h + 1);
    std::vector<int8_t> picture(static_cast<size_t>(n)), work(static_cast<size_t>(n));
    std::vector<int8_t> clues(static_cast<size_t>(corners));
    std::vector<int> whites, order(static_cast<size_t>(corners)), queue(static_cast<size_t>(n));
    std::vector<uint8_t> seen(static_cast<size_t>(n));
    std::fill(clues.begin(), clues.end(), -1);
    const board grid(w, h, clues.data());  // no clues: the blackening reads none
    for (;;) {
        // Blacken at random while the white squares stay connected.
        std::fill(picture.begin(), picture.end(), CREEK_WHITE);
        const int tries = (w + h) / 2;
        for (;;) {
            whites.clear();
            for (int i = 0; i < n; i++)
                if (picture[i] == CREEK_WHITE) whites.push_back(i);
            const int c = static_cast<int>(whites.size());
            if (c < n / 3) break;
            bool blackened = false;
            for (int k = 0; k < tries && !blackened; k++) {
                const int i = whites[rng_below(r, c)];
                picture[i] = CREEK_BLACK;
                if (grid.connected(picture.data(), 0, queue.data(), seen.data()))
                    blackened = true;
                else
                    picture[i] = CREEK_WHITE;
            }
            if (!blackened) break;
        }

        // Every corner's count, then clues removed while the solver still
        // finishes at the chosen level.
        int around[4];
        for (int cy = 0; cy <= h; cy++)
            for (int cx = 0; cx <= w; cx++) {
                const int m = squares_around(w, h, cx, cy, around);
                int black = 0;
                for (int k = 0; k < m; k++) black += picture[around[k]] == CREEK_BLACK;
                clues[cy * cw + cx] = static_cast<int8_t>(black);
            }
        for (int i = 0; i < corners; i++) order[i] = i;
        shuffle_array(order.data(), corners, sizeof(int), r);
        for (int pass = 0; pass < 2; pass++) {
            if (pass == 1 && level == EASY) break;
            for (int i : order) {
                const int v = clues[i];
                if (v < 0) continue;
                const int cx = i % cw, cy = i / cw;
                const bool border = cx == 0 || cx == w || cy == 0 || cy == h;
                const bool corner = (cx == 0 || cx == w) && (cy == 0 || cy == h);
                const bool first = level == EASY || v == 0 || v == 4 || (v == 2 && border) ||
                                   (v == 1 && corner);
                if (first != (pass == 0)) continue;
                clues[i] = -1;
                // Hard removals that leave a second solution are common and
                // cost the solver most; at the easier levels the solver is
                // quicker than the search.
                if ((level == HARD && second_solution(w, h, clues.data(), picture.data()).exists_without(i)) ||
                    solve_clues(w, h, clues.data(), work, level, picture.data()) != 1)
                    clues[i] = static_cast<int8_t>(v);
            }
        }

        // Tricky and Hard puzzles must be beyond the level below.
        if (level == EASY || solve_clues(w, h, clues.data(), work, level - 1, picture.data()) == 2)
            break;
    }

    std::string desc;
    int run = 0;
    for (int i = 0; i < corners; i++) {
        if (clues[i] < 0) {
            run++;
            continue;
        }
        rle_append_run(desc, run);
        run = 0;
        desc += static_cast<char>('0' + clues[i]);
    }
    rle_append_run(desc, run);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

// Refreshes the error bytes and the completed flag after a move.
void mark_errors(creek_state *s) {
    const int w = s->w, h = s->h, cw = w + 1;
    const int8_t *clues = s->clues->clues;
    std::memset(s->errors, 0, static_cast<size_t>(cw) * (h + 1));
    bool error = false;
    if (!creek_connected(w, h, s->clues->uf, s->squares, clues, 0)) {
        for (int i = 0; i < w * h; i++)
            if (s->squares[i] == CREEK_WHITE) {
                s->errors[(i / w) * cw + i % w] |= CREEK_CUT_OFF;
                error = true;
            }
    }
    int around[4];
    for (int cy = 0; cy <= h; cy++)
        for (int cx = 0; cx <= w; cx++) {
            const int v = clues[cy * cw + cx];
            if (v < 0) continue;
            const int m = squares_around(w, h, cx, cy, around);
            int black = 0, white = 0;
            for (int k = 0; k < m; k++) {
                black += s->squares[around[k]] == CREEK_BLACK;
                white += s->squares[around[k]] == CREEK_WHITE;
            }
            if (black > v || white + (4 - m) > 4 - v) {
                s->errors[cy * cw + cx] |= CREEK_BROKEN_CLUE;
                error = true;
            }
        }
    bool full = true;
    for (int i = 0; i < w * h; i++)
        if (s->squares[i] == CREEK_UNDECIDED) full = false;
    s->completed = !error && full;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    creek_state *s = state_dup(S(ps));
    const int w = s->w, h = s->h;
    s->completed = 0;
    s->auto_solved = 0;
    for (const char *p = move; *p;) {
        const char letter = *p++;
        if (letter == 'S') {
            s->auto_solved = 1;
        } else if (letter == 'B' || letter == 'W' || letter == 'C') {
            int x, y;
            if (!decimal_read(&p, &x) || *p != ',') {
                state_release(s);
                return nullptr;
            }
            p++;
            if (!decimal_read(&p, &y) || x < 0 || x >= w || y < 0 || y >= h) {
                state_release(s);
                return nullptr;
            }
            s->squares[y * w + x] = letter == 'B' ? CREEK_BLACK : letter == 'W' ? CREEK_WHITE : CREEK_UNDECIDED;
        } else {
            state_release(s);
            return nullptr;
        }
        if (*p == ';')
            p++;
        else if (*p) {
            state_release(s);
            return nullptr;
        }
    }
    mark_errors(s);
    return S.opaque(s);
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *, const char **error) {
    const creek_state *s = S(s0);
    const int w = s->w, h = s->h;
    std::vector<int8_t> squares(static_cast<size_t>(w) * h);
    const int r = solve_clues(w, h, s->clues->clues, squares, HARD);
    if (r == 0) {
        *error = "This puzzle is not self-consistent";
        return nullptr;
    }
    if (r == 2) {
        *error = "Unable to find a unique solution for this puzzle";
        return nullptr;
    }
    std::string move = "S";
    char buf[32];
    for (int i = 0; i < w * h; i++) {
        if (squares[i] == CREEK_UNDECIDED || squares[i] == s->squares[i]) continue;
        std::snprintf(buf, sizeof buf, ";%c%d,%d", squares[i] == CREEK_WHITE ? 'W' : 'B', i % w, i / w);
        move += buf;
    }
    return dup_string(move.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *ps) {
    creek_ui *ui = static_cast<creek_ui *>(safe_malloc(sizeof(creek_ui)));
    ui->dragging = false;
    trail_init(&ui->trail, S(ps)->w * S(ps)->h);
    ui->last_x = ui->last_y = -1;
    ui->mode = MODE_UNDECIDED;
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    trail_release(&U(pu)->trail);
    safe_free(pu);
}

void end_drag(creek_ui *ui) {
    ui->dragging = false;
    trail_clear(&ui->trail);
    ui->last_x = ui->last_y = -1;
}

// The mode a press (or a drag begun without one) gives on a square.
int mode_for(int square, bool primary) {
    if (square == CREEK_UNDECIDED) return primary ? MODE_BLACK : MODE_WHITE;
    if (square == CREEK_BLACK) return primary ? MODE_WHITE : MODE_UNDECIDED;
    return primary ? MODE_UNDECIDED : MODE_BLACK;
}

bool qualifies(int square, int mode) {
    return mode == MODE_UNDECIDED ? square != CREEK_UNDECIDED : square == CREEK_UNDECIDED;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const creek_state *s = S(ps);
    creek_ui *ui = U(pu);
    const int w = s->w, h = s->h, t = V(pv)->t;
    // Integer division rounds toward zero: a point less than a tile left of
    // or above the grid falls off it like the frame does.
    const int x = t > 0 ? px / t - 1 : -1, y = t > 0 ? py / t - 1 : -1;
    if (x < 0 || x >= w || y < 0 || y >= h) {
        end_drag(ui);
        return ui_update();
    }
    const int i = y * w + x;

    if (button == INPUT_PRESS_PRIMARY || button == INPUT_PRESS_SECONDARY) {
        ui->mode = mode_for(s->squares[i], button == INPUT_PRESS_PRIMARY);
        trail_clear(&ui->trail);
        trail_add(&ui->trail, i);
        ui->last_x = x;
        ui->last_y = y;
        ui->dragging = true;
        return ui_update();
    }
    if (button == INPUT_DRAG_PRIMARY || button == INPUT_DRAG_SECONDARY) {
        if (!ui->dragging) {
            ui->dragging = true;
            ui->mode = mode_for(s->squares[i], button == INPUT_DRAG_PRIMARY);
        }
        if (x == ui->last_x && y == ui->last_y) return nullptr;
        if (trail_has(&ui->trail, i)) {
            // Back along the trail: the square left behind is taken off.
            const int last = ui->last_y * w + ui->last_x;
            if (ui->last_x < 0 || !trail_has(&ui->trail, last) || !qualifies(s->squares[last], ui->mode))
                return nullptr;
            trail_remove(&ui->trail, last);
        } else {
            if (!qualifies(s->squares[i], ui->mode)) return nullptr;
            trail_add(&ui->trail, i);
        }
        ui->last_x = x;
        ui->last_y = y;
        return ui_update();
    }
    if (button == INPUT_RELEASE_PRIMARY || button == INPUT_RELEASE_SECONDARY) {
        static const char letters[3] = {'C', 'B', 'W'};
        std::string move;
        char buf[32];
        for (int j = 0; j < w * h; j++) {
            if (!trail_has(&ui->trail, j)) continue;
            std::snprintf(buf, sizeof buf, "%s%c%d,%d", move.empty() ? "" : ";", letters[ui->mode],
                          j % w, j / w);
            move += buf;
        }
        end_drag(ui);
        return trail_move(move);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_LIGHT,  // not drawn with
    COL_GRID,
    COL_INK,
    COL_MARK,
    COL_UNDECIDED,
    COL_BLACK,
    COL_WHITE,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = tile * (P(pp)->w + 2) + 1;
    *h = tile * (P(pp)->h + 2) + 1;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) { V(pv)->t = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.9f, 0.25f, 0.0f, 0.5f, 0.75f, 0.0f, 1.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const creek_state *s = S(ps);
    const size_t n = static_cast<size_t>(s->w + 2) * (s->h + 2);
    creek_view *v = static_cast<creek_view *>(safe_malloc(sizeof(creek_view)));
    v->w = s->w;
    v->h = s->h;
    v->t = 0;
    v->drawn = safe_array<int>(n);
    v->todo = safe_array<int>(n);
    for (size_t i = 0; i < n; i++) v->drawn[i] = v->todo[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(V(pv)->todo);
    safe_free(pv);
}

// Display square (x, y), -1 .. w and -1 .. h, with its word.
void draw_square(canvas *cv, const creek_view *v, const int8_t *clues, int x, int y, int word) {
    const int t = v->t, w = v->w, h = v->h;
    const int px = t * (x + 1), py = t * (y + 1);
    const bool on_grid = x >= 0 && x < w && y >= 0 && y < h;
    canvas_clip(cv, px, py, t, t);

    if (word & SHOW_CUT_OFF) {
        canvas_fill_rect(cv, px, py, t, t, COL_WHITE);
        canvas_circle(cv, px + t / 2, py + t / 2, (t + 9) / 20, COL_MARK, COL_GRID);
    } else {
        const int fill = word & SHOW_BLACK   ? COL_BLACK
                         : word & SHOW_WHITE ? COL_WHITE
                         : on_grid           ? COL_UNDECIDED
                                             : COL_BACKGROUND;
        canvas_fill_rect(cv, px, py, t, t, fill);
    }

    // Grid lines on this square's edges that belong to the grid.
    if (x >= 0 && x < w) {
        if (y >= 0) canvas_fill_rect(cv, px, py, t + 1, 1, COL_GRID);
        if (y < h) canvas_fill_rect(cv, px, py + t, t + 1, 1, COL_GRID);
    }
    if (y >= 0 && y < h) {
        if (x >= 0) canvas_fill_rect(cv, px, py, 1, t + 1, COL_GRID);
        if (x < w) canvas_fill_rect(cv, px + t, py, 1, t + 1, COL_GRID);
    }
    if (x == -1 && y == -1) canvas_fill_rect(cv, t, t, 1, 1, COL_GRID);
    if (x == -1 && y == h) canvas_fill_rect(cv, t, t * (h + 1), 1, 1, COL_GRID);
    if (x == w && y == -1) canvas_fill_rect(cv, t * (w + 1), t, 1, 1, COL_GRID);
    if (x == w && y == h) canvas_fill_rect(cv, t * (w + 1), t * (h + 1), 1, 1, COL_GRID);

    // This square's share of the clue circles at its corners.
    static const int corner_dx[4] = {0, 1, 0, 1}, corner_dy[4] = {0, 0, 1, 1};
    static const int broken_bit[4] = {SHOW_BROKEN_TL, SHOW_BROKEN_TR, SHOW_BROKEN_BL, SHOW_BROKEN_BR};
    for (int k = 0; k < 4; k++) {
        const int cx = x + corner_dx[k], cy = y + corner_dy[k];
        if (cx < 0 || cx > w || cy < 0 || cy > h) continue;
        const int v8 = clues[cy * (w + 1) + cx];
        if (v8 < 0) continue;
        const bool broken = (word & broken_bit[k]) != 0;
        canvas_circle(cv, t * (cx + 1), t * (cy + 1), t / 3, broken ? COL_MARK : COL_BACKGROUND, COL_INK);
        char text[4] = {static_cast<char>('0' + v8), 0, 0, 0};
        canvas_text(cv, t * (cx + 1), t * (cy + 1), FONT_VARIABLE_BOLD, t / 2,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, broken ? COL_BACKGROUND : COL_INK, text);
    }
    canvas_unclip(cv);
    canvas_mark_dirty(cv, px, py, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    creek_view *v = V(pv);
    const creek_state *s = S(ps);
    const creek_ui *ui = U(pu);
    const int w = s->w, h = s->h, cw = w + 1, dw = w + 2;
    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (v->t <= 0) return;

    const size_t n = static_cast<size_t>(dw) * (h + 2);
    for (size_t i = 0; i < n; i++) v->todo[i] = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            int &word = v->todo[(y + 1) * dw + x + 1];
            if (s->errors[y * cw + x] & CREEK_CUT_OFF)
                word = SHOW_CUT_OFF;
            else if (ui && ui->dragging && trail_has(&ui->trail, i))
                word = ui->mode == MODE_BLACK ? SHOW_BLACK : ui->mode == MODE_WHITE ? SHOW_WHITE : 0;
            else
                word = s->squares[i] == CREEK_WHITE ? SHOW_WHITE : s->squares[i] == CREEK_BLACK ? SHOW_BLACK : 0;
        }
    for (int cy = 0; cy <= h; cy++)
        for (int cx = 0; cx <= w; cx++) {
            if (!(s->errors[cy * cw + cx] & CREEK_BROKEN_CLUE)) continue;
            // Display square (cx, cy) lies down right of corner (cx, cy).
            v->todo[cy * dw + cx] |= SHOW_BROKEN_BR;
            v->todo[cy * dw + cx + 1] |= SHOW_BROKEN_BL;
            v->todo[(cy + 1) * dw + cx] |= SHOW_BROKEN_TR;
            v->todo[(cy + 1) * dw + cx + 1] |= SHOW_BROKEN_TL;
        }

    for (int y = -1; y <= h; y++)
        for (int x = -1; x <= w; x++) {
            const int d = (y + 1) * dw + x + 1;
            if (v->todo[d] == v->drawn[d]) continue;
            draw_square(cv, v, s->clues->clues, x, y, v->todo[d]);
            v->drawn[d] = v->todo[d];
        }
}

}  // namespace

const puzzle_ops creek = {
    "Creek",            // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<creek_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    1,                  // has_solver
    solve_move,         //
    0,                  // has_text_form
    nullptr,            // text_form_ready
    nullptr,            // text_form
    ui_create,          //
    ui_free,            //
    puzzle_no_ui_save,  // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,      //
    move_apply,         //
    TILE_PREFERRED,     // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    nullptr,            // key_lit
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,      // behaviour_flags
};
