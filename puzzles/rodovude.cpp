// Rodovude: divide the grid into connected regions of one size by drawing
// walls along the cell edges; each clue counts the walls round its cell.
#include "puzzles/rodovude.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/regions.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MAX_SIDE = 16;
const int TILE_PREFERRED = 48;

// Every text this puzzle formats goes into a buffer of one of these sizes
// (the terminator included).
const size_t NUMBER_TEXT = 20;
const size_t PARAMS_TEXT = 40;
const size_t TITLE_TEXT = 60;
const size_t MOVE_TEXT = 80;

struct rodovude_params {
    int32_t w, h, k;
};

// Nothing the interface keeps affects play; the record only exists.
struct rodovude_ui {
    int unused;
};

struct rodovude_view {
    int tile;
    uint16_t *drawn;  // per cell, what was last drawn there; null before the first draw
};

constexpr record_cast<rodovude_params, puzzle_params> P;
constexpr record_cast<rodovude_state, puzzle_state> S;
constexpr record_cast<rodovude_view, puzzle_view> V;

// Directions 0 up, 1 right, 2 down, 3 left; the opposite of d is d ^ 2.
const int DX[4] = {0, 1, 0, -1};
const int DY[4] = {-1, 0, 1, 0};

// The text that fmt gives, in a new buffer of capacity bytes.  Nothing this
// puzzle formats is meant to reach the capacity; a text that would is taken
// as corrupted memory.
char *bounded_text(size_t capacity, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
char *bounded_text(size_t capacity, const char *fmt, ...) {
    char *buf = static_cast<char *>(safe_malloc(capacity));
    va_list ap;
    va_start(ap, fmt);
    const int len = std::vsnprintf(buf, capacity, fmt, ap);
    va_end(ap);
    if (len < 0 || static_cast<size_t>(len) >= capacity) fatalExit("memory corruption");
    return buf;
}

int popcount4(int bits) {
    return (bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1) + ((bits >> 3) & 1);
}

// The neighbour of cell i in direction d, or -1 outside the grid.
int neighbour(int w, int h, int i, int d) {
    const int x = i % w + DX[d], y = i / w + DY[d];
    if (x < 0 || x >= w || y < 0 || y >= h) return -1;
    return y * w + x;
}

// The bits of cell i's sides that lie on the grid's outline.
int outline_sides(int w, int h, int i) {
    const int x = i % w, y = i / w;
    return (y == 0 ? 1 : 0) | (x == w - 1 ? 2 : 0) | (y == h - 1 ? 4 : 0) | (x == 0 ? 8 : 0);
}

// An edge array with the outline's walls and nothing else.
void fresh_edges(int w, int h, uint8_t *edges) {
    for (int i = 0; i < w * h; i++) edges[i] = static_cast<uint8_t>(outline_sides(w, h, i));
}

// Every side on the outline is a wall without a mark, and both copies of
// every inner edge agree.
bool edges_consistent(int w, int h, const uint8_t *edges) {
    for (int i = 0; i < w * h; i++) {
        const int out = outline_sides(w, h, i);
        if ((edges[i] & out) != out || (edges[i] & (out << 4))) return false;
        for (int d = 1; d <= 2; d++) {  // right and down: each inner edge once
            const int j = neighbour(w, h, i, d);
            if (j < 0) continue;
            const int e = d ^ 2;
            if (((edges[i] >> d) & 1) != ((edges[j] >> e) & 1)) return false;
            if (((edges[i] >> (4 + d)) & 1) != ((edges[j] >> (4 + e)) & 1)) return false;
        }
    }
    return true;
}

// Groups the cells into uf: a cell joins its neighbour across each side d
// whose bit shift + d of the cell's edge byte equals across_set (no wall:
// shift 0, false; a no-wall mark: shift 4, true).  Never steps off the grid.
void group_cells(int w, int h, const uint8_t *edges, int shift, bool across_set, int *uf) {
    uf_reset(uf, w * h);
    for (int i = 0; i < w * h; i++)
        for (int d = 0; d < 4; d++) {
            const bool bit = (edges[i] >> (shift + d)) & 1;
            if (bit != across_set) continue;
            const int j = neighbour(w, h, i, d);
            if (j >= 0) uf_union(uf, i, j);
        }
}

}  // namespace

bool rodovude_complete(int w, int h, int k, const int8_t *clues, const uint8_t *edges) {
    const int n = w * h;
    std::vector<int> uf(static_cast<size_t>(n));
    group_cells(w, h, edges, 0, false, uf.data());
    for (int i = 0; i < n; i++) {
        if (uf_size(uf.data(), i) != k) return false;
        if (clues[i] >= 0 && clues[i] != popcount4(edges[i] & RODOVUDE_WALLS)) return false;
        const int x = i % w;
        if ((edges[i] & 2) && x + 1 < w && uf_find(uf.data(), i) == uf_find(uf.data(), i + 1))
            return false;
        if ((edges[i] & 4) && i + w < n && uf_find(uf.data(), i) == uf_find(uf.data(), i + w))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// The deductions work on the walls found so far and a forest of the cells
// known to share a region.  An edge is a wall, open (no wall, both cells in
// one group) or undecided.
struct wall_solver {
    int w, h, k, n;
    const int8_t *clue;
    uint8_t *e;
    std::vector<int> uf;
    std::vector<int> target;
    bool changed = false;

    wall_solver(int w_, int h_, int k_, const int8_t *clues, uint8_t *edges)
        : w(w_), h(h_), k(k_), n(w_ * h_), clue(clues), e(edges),
          uf(static_cast<size_t>(n)), target(static_cast<size_t>(n)) {
        uf_reset(uf.data(), n);
    }

    int nb(int i, int d) const { return neighbour(w, h, i, d); }
    int root(int i) { return uf_find(uf.data(), i); }
    int size(int i) { return uf_size(uf.data(), i); }
    bool wall(int i, int d) const { return (e[i] >> d) & 1; }
    bool open(int i, int d) {
        const int j = nb(i, d);
        return j >= 0 && !wall(i, d) && root(i) == root(j);
    }
    bool undecided(int i, int d) {
        const int j = nb(i, d);
        return j >= 0 && !wall(i, d) && root(i) != root(j);
    }
    void set_wall(int i, int d) {
        const int j = nb(i, d);
        if (j < 0 || wall(i, d)) return;
        e[i] = static_cast<uint8_t>(e[i] | (1 << d));
        e[j] = static_cast<uint8_t>(e[j] | (1 << (d ^ 2)));
        changed = true;
    }
    void join(int i, int j) {
        if (root(i) == root(j)) return;
        uf_union(uf.data(), i, j);
        changed = true;
    }
    int walls_of(int i) const { return popcount4(e[i] & RODOVUDE_WALLS); }
    int open_of(int i) {
        int o = 0;
        for (int d = 0; d < 4; d++) o += open(i, d);
        return o;
    }

    // Two neighbouring clues that cannot share a region.
    void clue_pairs() {
        for (int i = 0; i < n; i++) {
            const int a = clue[i];
            if (a < 0) continue;
            for (int d = 0; d < 4; d++) {
                const int j = nb(i, d);
                if (j < 0 || wall(i, d) || clue[j] < 0) continue;
                const int b = clue[j];
                if (k < 8 - a - b || (a == 3 && b == 3 && k != 2)) set_wall(i, d);
            }
        }
    }

    // A clue already met closes its other sides' open; one that needs all
    // its undecided sides as walls gets them.
    void clue_rule() {
        for (int i = 0; i < n; i++) {
            const int c = clue[i];
            if (c < 0) continue;
            if (c == walls_of(i)) {
                for (int d = 0; d < 4; d++)
                    if (undecided(i, d)) join(i, nb(i, d));
            } else if (c == 4 - open_of(i)) {
                for (int d = 0; d < 4; d++)
                    if (undecided(i, d)) set_wall(i, d);
            }
        }
    }

    // Two groups too large to share a region.
    void size_rule() {
        for (int i = 0; i < n; i++)
            for (int d = 0; d < 4; d++)
                if (undecided(i, d) && size(i) + size(nb(i, d)) > k) set_wall(i, d);
    }

    // A group short of k cells with only one group to grow into.
    void single_exit_rule() {
        const int NONE = -1, SEVERAL = -2;
        std::fill(target.begin(), target.end(), NONE);
        for (int i = 0; i < n; i++) {
            const int r = root(i);
            if (size(r) == k) continue;
            for (int d = 0; d < 4; d++) {
                if (!undecided(i, d)) continue;
                const int t = root(nb(i, d));
                if (target[r] == NONE)
                    target[r] = t;
                else if (target[r] != t)
                    target[r] = SEVERAL;
            }
        }
        for (int i = 0; i < n; i++)
            if (root(i) == i && target[i] >= 0) join(i, target[i]);
    }

    // Round each inner grid point: two open edges and one wall leave no
    // choice for the fourth.
    void corner_rule() {
        for (int y = 1; y < h; y++)
            for (int x = 1; x < w; x++) {
                const int c = y * w + x, a = c - w - 1;
                // up of c, right of a, down of a, left of c
                const int cell[4] = {c, a, a, c}, dir[4] = {0, 1, 2, 3};
                int opened = 0, walls = 0, other = -1;
                for (int q = 0; q < 4; q++) {
                    if (open(cell[q], dir[q]))
                        opened++;
                    else if (wall(cell[q], dir[q]))
                        walls++;
                    else
                        other = q;
                }
                if (opened == 2 && walls == 1 && other >= 0) set_wall(cell[other], dir[other]);
            }
    }

    // Two undecided sides whose neighbours already share a group are both
    // open or both walls; the clue tells which.
    void pair_rule() {
        for (int i = 0; i < n; i++) {
            const int c = clue[i];
            if (c < 1 || c > 3) continue;
            const int W = c == 2 ? walls_of(i) : 0, O = c == 2 ? open_of(i) : 0;
            for (int d1 = 0; d1 < 4; d1++)
                for (int d2 = d1 + 1; d2 < 4; d2++) {
                    if (!undecided(i, d1) || !undecided(i, d2)) continue;
                    const int j1 = nb(i, d1), j2 = nb(i, d2);
                    if (root(j1) != root(j2)) continue;
                    if (c <= W + 1) {
                        join(i, j1);
                        join(i, j2);
                    } else if (O + 1 >= 4 - c) {
                        set_wall(i, d1);
                        set_wall(i, d2);
                    }
                }
        }
    }

    bool run() {
        clue_pairs();
        do {
            changed = false;
            clue_rule();
            size_rule();
            single_exit_rule();
            corner_rule();
            pair_rule();
        } while (changed);
        return rodovude_complete(w, h, k, clue, e);
    }
};

}  // namespace

bool rodovude_solve(int w, int h, int k, const int8_t *clues, uint8_t *edges) {
    wall_solver s(w, h, k, clues, edges);
    return s.run();
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Divide the grid into connected regions by drawing walls along the edges "
    "between squares, so that every region has the size shown in the status "
    "line. A number in a square tells how many of the square's four sides are "
    "walls, and the outer edge of the grid always counts as wall. Tap an edge "
    "to draw or remove a wall; long-tap it (or tap with the swap button on) to "
    "mark it as no wall.";

puzzle_params *params_new(int w, int h, int k) {
    rodovude_params *p = record_new<rodovude_params>();
    p->w = w;
    p->h = h;
    p->k = k;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 5, 5); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[4][3] = {{6, 6, 4}, {5, 5, 5}, {6, 8, 6}, {8, 8, 8}};
    if (i < 0 || i > 3) return false;
    const int *q = presets[i];
    *title = bounded_text(TITLE_TEXT, "%d x %d, regions of size %d", q[0], q[1], q[2]);
    *params = params_new(q[0], q[1], q[2]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rodovude_params *p = P(pp);
    p->w = p->h = p->k = decimal_value(text);
    const char *s = text;
    while (std::isdigit(static_cast<unsigned char>(*s))) s++;
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        while (std::isdigit(static_cast<unsigned char>(*s))) s++;
    }
    if (*s == 'n') p->k = decimal_value(s + 1);
}

char *params_format(const puzzle_params *pp, bool) {
    const rodovude_params *p = P(pp);
    return bounded_text(PARAMS_TEXT, "%dx%dn%d", p->w, p->h, p->k);
}

option_item *settings_form(const puzzle_params *pp) {
    const rodovude_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Region size", OPT_TEXT, bounded_text(NUMBER_TEXT, "%d", p->k), 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    auto value = [&](int i) { return items[i].text ? decimal_value(items[i].text) : 0; };
    return params_new(value(0), value(1), value(2));
}

// The generator draws divisions until the solver finishes one from its
// full set of clues.  With small regions the chance of that falls steeply
// with the number of regions: past these counts a game takes minutes to
// hours on average, so such a size is not offered for generation.
int max_regions(int k) {
    switch (k) {
    case 3: return 40;
    case 4: return 44;
    case 5: return 45;
    }
    return MAX_SIDE * MAX_SIDE;
}

const char *params_check(const puzzle_params *pp, bool full) {
    const rodovude_params *p = P(pp);
    if (p->k <= 0) return "Region size must be at least one";
    if (p->w <= 0) return "Width must be at least one";
    if (p->h <= 0) return "Height must be at least one";
    if (p->w > MAX_SIDE) return "Width must be at most 16";
    if (p->h > MAX_SIDE) return "Height must be at most 16";
    if ((p->w * p->h) % p->k) return "Region size must divide grid area";
    if (full && p->k == p->w * p->h) return "Region size must be less than the grid area";
    if (full && p->k == 2 && p->w != 1 && p->h != 1)
        return "Region size can't be two unless width or height is one";
    if (full && p->w * p->h / p->k > max_regions(p->k)) return "Grid is too large for this region size";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

rodovude_state *state_new(rodovude_clues *shared) {
    rodovude_state *s = static_cast<rodovude_state *>(safe_malloc(sizeof(rodovude_state)));
    s->shared = shared;
    shared->refcount++;
    s->edges = safe_array<uint8_t>(static_cast<size_t>(shared->w) * shared->h);
    s->completed = s->auto_solved = 0;
    return s;
}

rodovude_state *state_dup(const rodovude_state *s) {
    rodovude_state *t = state_new(s->shared);
    std::memcpy(t->edges, s->edges, static_cast<size_t>(s->shared->w) * s->shared->h);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(rodovude_state *s) {
    if (!s) return;
    if (--s->shared->refcount == 0) {
        safe_free(s->shared->clues);
        safe_free(s->shared);
    }
    safe_free(s->edges);
    safe_free(s);
}

// The message for a description character, rewritten by every refusal
// that names one.
char desc_message[64];

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const rodovude_params *p = P(pp);
    const int64_t n = static_cast<int64_t>(p->w) * p->h;
    int64_t cells = 0;  // held just past n: the verdict is the same
    for (const unsigned char *q = reinterpret_cast<const unsigned char *>(desc); *q; q++) {
        const unsigned char c = *q;
        if (c >= 'a' && c <= 'z') {
            cells += c - 'a' + 1;
        } else if (c >= '0' && c <= '9') {
            if (c > '4') {
                std::snprintf(desc_message, sizeof desc_message, "Invalid (too large) number: '%c'", c);
                return desc_message;
            }
            cells++;
        } else if (c >= 0x20 && c < 0x7f) {
            std::snprintf(desc_message, sizeof desc_message, "Invalid character in data: '%c'", c);
            return desc_message;
        } else {
            return "Invalid (unprintable) character in data";
        }
        if (cells > n) cells = n + 1;
    }
    if (cells > n) return "Data describes too many squares";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const rodovude_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    rodovude_clues *shared = static_cast<rodovude_clues *>(safe_malloc(sizeof(rodovude_clues)));
    shared->w = w;
    shared->h = h;
    shared->k = p->k;
    shared->refcount = 0;
    shared->clues = safe_array<int8_t>(static_cast<size_t>(n));
    std::memset(shared->clues, -1, static_cast<size_t>(n));
    int pos = 0;
    for (const char *q = desc; *q && pos < n; q++) {
        if (*q >= 'a' && *q <= 'z')
            pos += *q - 'a' + 1;
        else if (*q >= '0' && *q <= '4')
            shared->clues[pos++] = static_cast<int8_t>(*q - '0');
    }
    rodovude_state *s = state_new(shared);
    fresh_edges(w, h, s->edges);
    s->completed = p->k == n ? 1 : 0;
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

bool completed(const rodovude_state *s) {
    const rodovude_clues *c = s->shared;
    return rodovude_complete(c->w, c->h, c->k, c->clues, s->edges);
}

// The edge bytes a solve move "S..." sets, into edges; false unless the text
// holds exactly one character per cell and gives a consistent set of edges
// (the outline all walls, both copies of each inner edge equal).
bool read_solve_move(int w, int h, const char *move, uint8_t *edges) {
    if (move[0] != 'S') return false;
    const size_t n = static_cast<size_t>(w) * h;
    if (std::strlen(move + 1) != n) return false;
    for (size_t i = 0; i < n; i++) {
        const int c = static_cast<unsigned char>(move[1 + i]);
        edges[i] = static_cast<uint8_t>((c & 15) | ((~c & 15) << 4));
    }
    return edges_consistent(w, h, edges);
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rodovude_state *s0 = S(ps);
    const int w = s0->shared->w, h = s0->shared->h;
    rodovude_state *s = state_dup(s0);
    if (move[0] == 'S') {
        if (!read_solve_move(w, h, move, s->edges)) {
            state_release(s);
            return nullptr;
        }
        // Only a solve move that gives this game's solution counts as one.
        s->completed = s->auto_solved = completed(s) ? 1 : 0;
        return S.opaque(s);
    }
    // One or more "F<x>,<y>,<bits>" records, each toggling bits of one cell;
    // the outline never changes and the two copies of an edge stay equal.
    const char *p = move;
    bool any = false;
    while (*p == 'F') {
        p++;
        int f[3];
        for (int i = 0; i < 3; i++) {
            if ((i > 0 && *p++ != ',') || !decimal_read(&p, &f[i])) {
                state_release(s);
                return nullptr;
            }
        }
        const int x = f[0], y = f[1];
        if (x < 0 || x >= w || y < 0 || y >= h) break;
        const int i = y * w + x, bits = f[2] & 0xff, out = outline_sides(w, h, i);
        if (bits & (out | out << 4)) break;
        s->edges[i] = static_cast<uint8_t>(s->edges[i] ^ bits);
        any = true;
    }
    if (*p || !any || !edges_consistent(w, h, s->edges)) {
        state_release(s);
        return nullptr;
    }
    s->completed = completed(s) ? 1 : 0;
    s->auto_solved = 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// The solve move from a set of edge bytes: "S", then '@' plus each cell's
// walls.  It holds one character per cell, 257 at 16 x 16.
char *solve_text(int n, const uint8_t *edges) {
    char *m = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 2));
    m[0] = 'S';
    for (int i = 0; i < n; i++) m[1 + i] = static_cast<char>('@' + (edges[i] & RODOVUDE_WALLS));
    m[n + 1] = '\0';
    return m;
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *aux,
                 const char **error) {
    const rodovude_clues *c = S(s0)->shared;
    const int n = c->w * c->h;
    std::vector<uint8_t> edges(static_cast<size_t>(n));
    // The generator's solution, when it is one for these clues.
    if (aux && read_solve_move(c->w, c->h, aux, edges.data()) &&
        rodovude_complete(c->w, c->h, c->k, c->clues, edges.data()))
        return solve_text(n, edges.data());
    fresh_edges(c->w, c->h, edges.data());
    if (!rodovude_solve(c->w, c->h, c->k, c->clues, edges.data())) {
        *error = "Sorry, I can't solve this puzzle";
        return nullptr;
    }
    return solve_text(n, edges.data());
}

// ---------------------------------------------------------------------------
// Generator

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const rodovude_params *p = P(pp);
    const int w = p->w, h = p->h, k = p->k, n = w * h;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), r);

    std::vector<int8_t> clues(static_cast<size_t>(n));
    std::vector<uint8_t> solution(static_cast<size_t>(n)), edges(static_cast<size_t>(n));
    std::vector<int> failed;  // the last division the solver could not finish
    for (;;) {
        int *uf = divide_regions(w, h, k, r);
        std::vector<int> roots(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) roots[i] = uf_find(uf, i);
        safe_free(uf);
        // The same division as the last failure (the fixed cut that
        // divide_regions falls back on, say) fails again: draw another.
        if (roots == failed) continue;
        for (int i = 0; i < n; i++) {
            int walls = 0;
            for (int d = 0; d < 4; d++) {
                const int j = neighbour(w, h, i, d);
                if (j < 0 || roots[j] != roots[i]) walls |= 1 << d;
            }
            clues[i] = static_cast<int8_t>(popcount4(walls));
            solution[i] = static_cast<uint8_t>(walls);
        }
        fresh_edges(w, h, edges.data());
        if (rodovude_solve(w, h, k, clues.data(), edges.data())) break;
        failed = roots;
    }

    for (int i : order) {
        const int8_t keep = clues[i];
        clues[i] = -1;
        fresh_edges(w, h, edges.data());
        if (!rodovude_solve(w, h, k, clues.data(), edges.data())) clues[i] = keep;
    }

    // Clues as digits, runs of cells without one as letters; the run at the
    // end is left out.
    rle_writer out;
    for (int i = 0; i < n; i++) {
        if (clues[i] >= 0)
            out.symbol(static_cast<char>('0' + clues[i]));
        else
            out.empty();
    }
    *aux = solve_text(n, solution.data());
    return dup_string(out.out.c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    return reinterpret_cast<puzzle_ui *>(record_new<rodovude_ui>());
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rodovude_state *s = S(ps);
    const int w = s->shared->w, h = s->shared->h, T = V(pv)->tile;
    button &= ~INPUT_MOD_MASK;
    if (button != INPUT_PRESS_PRIMARY && button != INPUT_PRESS_SECONDARY) return nullptr;
    if (T <= 0) return nullptr;
    // Divisions truncate toward zero, so a press just left of or above the
    // grid still names a cell of the first column or row, by its outer side.
    const int X = x - T / 2, Y = y - T / 2;
    const int gx = X / T, gy = Y / T, rx = X % T, ry = Y % T;
    if (gx < 0 || gx >= w || gy < 0 || gy >= h) return nullptr;
    const int across = 2 * rx < T ? 3 : 1, along = 2 * ry < T ? 0 : 2;
    const int dist_x = rx < T - rx ? rx : T - rx, dist_y = ry < T - ry ? ry : T - ry;
    const int d = dist_x >= dist_y ? along : across;
    const int i = gy * w + gx, j = neighbour(w, h, i, d);
    if (j < 0) return nullptr;
    const bool wall = (s->edges[i] >> d) & 1, mark = (s->edges[i] >> (4 + d)) & 1;
    if (wall && mark) return nullptr;
    // The first button draws walls, the second marks; either takes away
    // what is there.
    const bool toggle_wall = button == INPUT_PRESS_PRIMARY ? !mark : wall;
    const int shift = toggle_wall ? 0 : 4;
    return bounded_text(MOVE_TEXT, "F%d,%d,%dF%d,%d,%d", gx, gy, 1 << (shift + d), j % w, j / w,
                        1 << (shift + (d ^ 2)));
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_WALL,       // grid points, walls, clue digits
    COL_UNDECIDED,
    COL_MARKED,     // an edge marked as no wall
    COL_ERROR,      // cell fill and dashes
    COL_ERROR_CLUE,
    COL_DONE,       // a completed region and its inner edges
    NCOLOURS
};

// View bits beside the edge byte.
const int F_DASHED = 0x100;  // bit 8 + d: side d drawn dashed
const int F_CLUE_ERROR = 0x1000;
const int F_DONE = 0x2000;

int thickness(int T) { return T < 16 ? 5 : 6 + (T >= 32) + (T >= 64); }

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = (P(pp)->w + 1) * tile;
    *h = (P(pp)->h + 1) * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.75f, 1.0f, 0.25f, 0.75f, 0.75f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *) {
    rodovude_view *v = record_new<rodovude_view>();
    return reinterpret_cast<puzzle_view *>(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

const char *status_text(const rodovude_state *s, char *buf, size_t size) {
    std::snprintf(buf, size, "Region size: %d%s", s->shared->k,
                  s->auto_solved ? "    Auto-solved." : s->completed ? "    COMPLETED!" : "");
    return buf;
}

// One side of a cell as a strip B thick: solid, or in 16 dashes.
void draw_side(canvas *cv, int x, int y, int len, int B, bool vertical, bool dashed, int colour) {
    const int sw = vertical ? B : len, sh = vertical ? len : B;
    if (!dashed) {
        canvas_fill_rect(cv, x, y, sw, sh, colour);
        return;
    }
    // The dashes leave pixels between them: clear the strip first.
    canvas_fill_rect(cv, x, y, sw, sh, COL_BACKGROUND);
    for (int i = 0; i < 16; i++) {
        const int at = i * len / 16, piece = len / 16;
        const int c = i % 2 ? COL_BACKGROUND : COL_ERROR;
        if (vertical)
            canvas_fill_rect(cv, x, y + at, B, piece, c);
        else
            canvas_fill_rect(cv, x + at, y, piece, B, c);
    }
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    rodovude_view *v = V(pv);
    const rodovude_state *s = S(ps);
    const int w = s->shared->w, h = s->shared->h, k = s->shared->k, n = w * h;
    const int T = v->tile, B = thickness(T), half = T / 2;
    const int8_t *clues = s->shared->clues;

    if (!v->drawn) {
        for (int i = 0; i <= h; i++)
            for (int j = 0; j <= w; j++) canvas_fill_rect(cv, half + j * T, half + i * T, B, B, COL_WALL);
        canvas_mark_dirty(cv, 0, 0, (w + 1) * T, (h + 1) * T);
        v->drawn = safe_array<uint16_t>(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) v->drawn[i] = 0xffff;
    }

    char status[64];
    canvas_set_status(cv, status_text(s, status, sizeof status));

    // A: cells joined where there is no wall; B: cells joined by marks.
    std::vector<int> ga(static_cast<size_t>(n)), gb(static_cast<size_t>(n));
    group_cells(w, h, s->edges, 0, false, ga.data());
    group_cells(w, h, s->edges, 4, true, gb.data());

    for (int i = 0; i < n; i++) {
        const int e = s->edges[i], walls = popcount4(e & RODOVUDE_WALLS);
        const int marks = popcount4(e >> 4), size_a = uf_size(ga.data(), i);
        int f = e;
        if (size_a == k) f |= F_DONE;
        if (clues[i] >= 0 && ((f & F_DONE) ? clues[i] != walls
                                           : clues[i] < walls || clues[i] > 4 - marks))
            f |= F_CLUE_ERROR;
        for (int d = 0; d < 4; d++) {
            const int j = neighbour(w, h, i, d);
            if (j < 0) continue;
            const bool same_a = uf_find(ga.data(), i) == uf_find(ga.data(), j);
            const bool same_b = uf_find(gb.data(), i) == uf_find(gb.data(), j);
            bool dashed;
            if (!same_b && (uf_size(gb.data(), i) > k || uf_size(gb.data(), j) > k))
                dashed = true;
            else if (!same_a && (size_a < k || uf_size(ga.data(), j) < k))
                dashed = true;
            else if (!((e >> d) & 1))
                dashed = false;
            else if (same_b)
                dashed = true;
            else
                dashed = size_a <= k && same_a;
            if (dashed) f |= F_DASHED << d;
        }
        if (v->drawn[i] == f) continue;
        v->drawn[i] = static_cast<uint16_t>(f);

        const int l = half + (i % w) * T, m = half + (i / w) * T;
        canvas_clip(cv, l, m, T + B, T + B);
        const int fill = (f & F_CLUE_ERROR) ? COL_ERROR : (f & F_DONE) ? COL_DONE : COL_BACKGROUND;
        canvas_fill_rect(cv, l + B, m + B, T - B, T - B, fill);
        if (clues[i] >= 0) {
            const char digit[2] = {static_cast<char>('0' + clues[i]), '\0'};
            canvas_text(cv, l + T / 2 + B / 2, m + T / 2 + B / 2, FONT_VARIABLE_BOLD, T / 2,
                        ALIGN_HCENTRE | ALIGN_VCENTRE,
                        (f & F_CLUE_ERROR) ? COL_ERROR_CLUE : COL_WALL, digit);
        }
        const int sx[4] = {l + B, l + T, l + B, l}, sy[4] = {m, m + B, m + T, m + B};
        for (int d = 0; d < 4; d++) {
            const int colour = ((e >> d) & 1)          ? COL_WALL
                               : (f & F_DONE)          ? COL_DONE
                               : ((e >> (4 + d)) & 1) ? COL_MARKED
                                                       : COL_UNDECIDED;
            draw_side(cv, sx[d], sy[d], T - B, B, d % 2 == 1, (f >> (8 + d)) & 1, colour);
        }
        canvas_unclip(cv);
        canvas_mark_dirty(cv, l, m, T + B, T + B);
    }
}

bool game_timing_state(const puzzle_state *, puzzle_ui *) { return false; }

}  // namespace

const puzzle_ops rodovude = {
    "Rodovude",                 // title
    "games.zezoduri",           // help_key
    "zezoduri",                 // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<rodovude_params, puzzle_params>,  // params_copy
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
    game_timing_state,          //
    PF_ALT_BUTTON,              // behaviour_flags
};
