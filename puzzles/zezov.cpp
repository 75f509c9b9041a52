// Zezov: a path puzzle on a grid of given walls.  One line enters through
// an opening of the outline, passes every cell once and leaves through
// another opening.
#include "puzzles/zezov.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/loops.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

const unsigned char DIRECTIONS[4] = {1, 2, 4, 8};

namespace {

const int TILE_PREFERRED = 8;

struct zezov_params {
    int w, h, diff;
};

constexpr record_cast<zezov_params, puzzle_params> P;
constexpr record_cast<zezov_state, puzzle_state> S;

const char *const DIFF_NAMES[4] = {"Easy", "Normal", "Tricky", "Hard"};
const char DIFF_LETTERS[4] = {'e', 'n', 't', 'h'};

bool is_wall(int v) { return (v & ZEZOV_WALL) != 0; }
bool is_path(int v) { return (v & ZEZOV_PATH) != 0; }
bool is_open(int v) { return !is_wall(v); }
bool is_undecided(int v) { return (v & 7) == ZEZOV_OPEN; }

// The grid's edge geometry.
struct grid_edges {
    int w, h, n, E;
    explicit grid_edges(int w_, int h_) : w(w_), h(h_), n(w_ * h_), E(zezov_edge_count(w_, h_)) {}
    int top(int c) const { return zezov_hedge(w, c % w, c / w); }
    int bottom(int c) const { return zezov_hedge(w, c % w, c / w + 1); }
    int left(int c) const { return zezov_vedge(w, h, c % w, c / w); }
    int right(int c) const { return zezov_vedge(w, h, c % w + 1, c / w); }
    // A cell's edges: top, bottom, left, right.
    void of(int c, int out[4]) const {
        out[0] = top(c);
        out[1] = bottom(c);
        out[2] = left(c);
        out[3] = right(c);
    }
    bool horizontal(int e) const { return e < w * (h + 1); }
    // The cells on the two sides of an edge, -1 outside the grid: above and
    // below a horizontal edge, left and right of a vertical one.
    void sides(int e, int *a, int *b) const {
        if (horizontal(e)) {
            const int x = e % w, y = e / w;
            *a = y > 0 ? (y - 1) * w + x : -1;
            *b = y < h ? y * w + x : -1;
        } else {
            const int v = e - w * (h + 1), x = v % (w + 1), y = v / (w + 1);
            *a = x > 0 ? y * w + x - 1 : -1;
            *b = x < w ? y * w + x : -1;
        }
    }
    bool outline(int e) const {
        int a, b;
        sides(e, &a, &b);
        return a < 0 || b < 0;
    }
    // The cell inside an outline edge.
    int inside(int e) const {
        int a, b;
        sides(e, &a, &b);
        return a < 0 ? b : a;
    }
    // The cell across edge e from cell c, -1 outside.
    int across(int e, int c) const {
        int a, b;
        sides(e, &a, &b);
        return a == c ? b : a;
    }
    bool even(int c) const { return (c % w + c / w) % 2 == 0; }
};

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Zezov is played on a grid of squares with walls along some of their "
    "sides.\n\n"
    "- Draw one line that enters the grid through a gap in its outer wall "
    "and leaves it through another.\n"
    "- The line passes through every square exactly once.\n"
    "- It never crosses itself, never closes a loop and never passes "
    "through a wall.\n\n"
    "Tap a side to draw the line across it; a long tap puts a wall there; "
    "tap a line or a wall you have drawn to clear it. Drag from a square "
    "across its sides to draw the line from square to square, or from a "
    "corner along the sides to draw walls; drag back to take the last steps "
    "back. Squares and lines that break a rule are shown striped or in "
    "black.";

puzzle_params *params_new(int w, int h, int diff) {
    zezov_params *p = record_new<zezov_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 5, ZEZOV_NORMAL); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[9][2] = {{4, ZEZOV_EASY},   {5, ZEZOV_NORMAL}, {6, ZEZOV_TRICKY},
                                      {6, ZEZOV_NORMAL}, {7, ZEZOV_TRICKY}, {7, ZEZOV_HARD},
                                      {8, ZEZOV_NORMAL}, {8, ZEZOV_TRICKY}, {8, ZEZOV_HARD}};
    if (i < 0 || i >= 9) return false;
    const int size = presets[i][0], diff = presets[i][1];
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", size, size, DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(size, size, diff);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    zezov_params *p = P(pp);
    const char *s;
    p->w = p->h = decimal_value(text, &s);
    if (*s == 'x') p->h = decimal_value(s + 1, &s);
    p->diff = ZEZOV_EASY;
    if (*s == 'd')
        for (int i = 0; i < 4; i++)
            if (s[1] == DIFF_LETTERS[i]) p->diff = i;
}

char *params_format(const puzzle_params *pp, bool full) {
    const zezov_params *p = P(pp);
    char buf[64];
    if (full) {
        const char letter = p->diff >= 0 && p->diff < 4 ? DIFF_LETTERS[p->diff] : '?';
        std::snprintf(buf, sizeof buf, "%dx%dd%c", p->w, p->h, letter);
    } else {
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const zezov_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky:Hard"), p->diff};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), items[2].value);
}

// The largest side any level accepts: the view keeps a word for each of
// (8w + 7)(8h + 7) blocks, the interface a place for each of (2w + 3)(2h + 3)
// points of a drag.
const int MAX_SIDE = 100;

// Generation tries every wall of the grid once per attempt and solves the
// grid for each, so its time grows with the cube of the number of cells:
// Normal and Tricky take the cells they can generate within a minute or so
// here (100 x 100 takes some ten seconds at Easy).
int max_cells(int diff) { return diff == ZEZOV_NORMAL ? 70 * 70 : diff == ZEZOV_TRICKY ? 50 * 50 : MAX_SIDE * MAX_SIDE; }

const char *params_check(const puzzle_params *pp, bool full) {
    const zezov_params *p = P(pp);
    if (p->w < 3) return "Width must be at least three";
    if (p->h < 3) return "Height must be at least three";
    if (p->diff > ZEZOV_TRICKY) {
        if (p->w == 3 || p->h == 3) return "Hard puzzles should be at least size 4x4";
        if (p->w > 8 || p->h > 9) return "Hard puzzles should be maximum size 8x9";
    }
    if (p->diff < ZEZOV_EASY || p->diff > ZEZOV_HARD) return "Unknown difficulty level";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 100";
    if (full && p->w * p->h > max_cells(p->diff)) return "Grid too large to generate at this difficulty";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

zezov_state *state_new(int w, int h, int diff) {
    zezov_state *s = static_cast<zezov_state *>(safe_malloc(sizeof(zezov_state)));
    s->w = w;
    s->h = h;
    s->diff = diff;
    const size_t e = static_cast<size_t>(zezov_edge_count(w, h));
    const size_t m = static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2);
    s->edges = safe_array<unsigned char>(e);
    s->marks = safe_array<unsigned char>(m);
    std::memset(s->edges, ZEZOV_GIVEN, e);
    std::memset(s->marks, 0, m);
    s->completed = s->solved_by_solver = 0;
    return s;
}

zezov_state *state_dup(const zezov_state *s) {
    zezov_state *t = state_new(s->w, s->h, s->diff);
    std::memcpy(t->edges, s->edges, static_cast<size_t>(zezov_edge_count(s->w, s->h)));
    std::memcpy(t->marks, s->marks, static_cast<size_t>(s->w + 2) * static_cast<size_t>(s->h + 2));
    t->completed = s->completed;
    t->solved_by_solver = s->solved_by_solver;
    return t;
}

void state_release(zezov_state *s) {
    if (!s) return;
    safe_free(s->edges);
    safe_free(s->marks);
    safe_free(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }
void state_free(puzzle_state *s) { state_release(S(s)); }

// Reads one section of a description (the horizontal or the vertical
// edges), writing open edges into out when it is given; stops at ',' or
// the end.  False when a token runs past the end of the section.
bool read_section(const char *&p, int len, unsigned char *out) {
    int pos = 0;
    while (*p && *p != ',') {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            int n;
            if (!decimal_read(&p, &n) || n > len - pos) return false;
            pos += n;  // given walls, as every edge starts
            continue;
        }
        if (*p < 'a' || *p > 'z') return false;
        const int open = *p == 'z' ? 25 : *p - 'a' + 1;
        const bool wall = *p != 'z';
        p++;
        if (open > len - pos) return false;
        if (out) std::memset(out + pos, ZEZOV_OPEN, static_cast<size_t>(open));
        pos += open;
        if (wall && pos < len) pos++;  // the wall after the run, when inside
    }
    return true;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const zezov_params *p = P(pp);
    if (p->w < 3 || p->h < 3 || p->w > MAX_SIDE || p->h > MAX_SIDE) return "Grid size out of range";
    int commas = 0;
    for (const char *c = desc; *c; c++) {
        if (*c == ',')
            commas++;
        else if (!std::isdigit(static_cast<unsigned char>(*c)) && (*c < 'a' || *c > 'z'))
            return "Invalid character in game description";
    }
    if (commas != 1) return "Game description needs exactly one comma";
    const char *c = desc;
    if (!read_section(c, p->w * (p->h + 1), nullptr)) return "Too many horizontal edges in game description";
    c++;
    if (!read_section(c, p->h * (p->w + 1), nullptr)) return "Too many vertical edges in game description";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const zezov_params *p = P(pp);
    zezov_state *s = state_new(p->w, p->h, p->diff);
    const int nh = p->w * (p->h + 1);
    const char *c = desc;
    read_section(c, nh, s->edges);
    if (*c == ',') {
        c++;
        read_section(c, p->h * (p->w + 1), s->edges + nh);
    }
    return S.opaque(s);
}

// Writes one section: runs of given walls as their count, runs of open
// edges as letters ('a' one edge .. 'y' 25, each followed by a wall; 'z' 25
// without), the wall after a run of open edges taken into its letter.
void write_section(std::string &out, const unsigned char *edges, int len) {
    int open = 0, walls = 0;
    for (int i = 0; i < len; i++) {
        if (!is_wall(edges[i])) {
            if (walls > 0) out += std::to_string(walls);
            walls = 0;
            open++;
            continue;
        }
        if (open == 0) {
            walls++;
            continue;
        }
        out.append(static_cast<size_t>(open / 25), 'z');
        if (open % 25)
            out += static_cast<char>('a' + open % 25 - 1);
        else
            walls = 1;  // 'z' takes no wall: this one starts the next count
        open = 0;
    }
    // Open edges at the end: the wall a letter stands for falls outside.
    out.append(static_cast<size_t>(open / 25), 'z');
    if (open % 25) out += static_cast<char>('a' + open % 25 - 1);
    if (walls > 0) out += std::to_string(walls);
}

}  // namespace

// ---------------------------------------------------------------------------
// The completion test

namespace {

// The loop finder's view of the cells: neighbours across the edges that
// pass the filter (path edges, or open ones).
struct cell_graph {
    const grid_edges *g;
    const unsigned char *edges;
    bool open_edges;  // open edges, else path edges
    int vertex = 0, next = 0;

    bool joins(int e) const { return open_edges ? is_open(edges[e]) : is_path(edges[e]); }
    static int neighbour(int v, void *ctx) {
        cell_graph *cg = static_cast<cell_graph *>(ctx);
        if (v >= 0) {
            cg->vertex = v;
            cg->next = 0;
        }
        int es[4];
        cg->g->of(cg->vertex, es);
        while (cg->next < 4) {
            const int e = es[cg->next++];
            const int other = cg->g->across(e, cg->vertex);
            if (other >= 0 && cg->joins(e)) return other;
        }
        return -1;
    }
};

int mark_index(int w, int x, int y) { return (y + 1) * (w + 2) + x + 1; }

}  // namespace

bool zezov_check(zezov_state *s) {
    const int w = s->w, h = s->h;
    const grid_edges g(w, h);
    for (int e = 0; e < g.E; e++) s->edges[e] = static_cast<unsigned char>(s->edges[e] & ~ZEZOV_ERROR);
    std::memset(s->marks, 0, static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2));
    bool complete = true;
    auto mark = [&](int c) {
        s->marks[mark_index(w, c % w, c / w)] |= ZEZOV_ERROR;
        int es[4];
        g.of(c, es);
        for (int e : es)
            if (is_path(s->edges[e])) s->edges[e] |= ZEZOV_ERROR;
    };

    // Every cell has two path edges, and no more paths or walls than that.
    for (int c = 0; c < g.n; c++) {
        int es[4], p = 0, wl = 0;
        g.of(c, es);
        for (int e : es) {
            p += is_path(s->edges[e]);
            wl += is_wall(s->edges[e]);
        }
        if (p < 2) complete = false;
        if (p >= 3 || wl >= 3) {
            mark(c);
            complete = false;
        }
    }

    // No loops.
    graphloop_state *gl = graphloop_new(g.n);
    cell_graph cg{&g, s->edges, false};
    if (graphloop_scan(gl, g.n, cell_graph::neighbour, &cg)) {
        complete = false;
        for (int e = 0; e < g.E; e++) {
            int a, b;
            g.sides(e, &a, &b);
            if (a < 0 || b < 0 || !is_path(s->edges[e]) || !graphloop_edge_on_loop(gl, a, b)) continue;
            mark(a);
            mark(b);
        }
    }
    graphloop_free(gl);

    // Exactly two openings in the outline: the top row, the bottom row,
    // the left column, the right column.
    std::vector<int> outline;
    for (int x = 0; x < w; x++) outline.push_back(zezov_hedge(w, x, 0));
    for (int x = 0; x < w; x++) outline.push_back(zezov_hedge(w, x, h));
    for (int y = 0; y < h; y++) outline.push_back(zezov_vedge(w, h, 0, y));
    for (int y = 0; y < h; y++) outline.push_back(zezov_vedge(w, h, w, y));
    int openings = 0, ends[2] = {-1, -1};
    for (int e : outline)
        if (is_path(s->edges[e])) {
            if (openings < 2) ends[openings] = g.inside(e);
            openings++;
        }
    if (openings < 2) complete = false;
    if (openings > 2) {
        complete = false;
        for (int e : outline) {
            if (!is_path(s->edges[e])) continue;
            s->edges[e] |= ZEZOV_ERROR;
            const int c = g.inside(e), x = c % w, y = c / w;
            const bool hz = g.horizontal(e);
            const int mx = hz ? x : (x == 0 && e == zezov_vedge(w, h, 0, y) ? -1 : w);
            const int my = hz ? (e == zezov_hedge(w, x, 0) ? -1 : h) : y;
            s->marks[mark_index(w, mx, my)] |= ZEZOV_ERROR;
        }
    }

    // One piece, from opening to opening.
    std::vector<int> uf(static_cast<size_t>(g.n));
    uf_reset(uf.data(), g.n);
    for (int e = 0; e < g.E; e++) {
        int a, b;
        g.sides(e, &a, &b);
        if (a >= 0 && b >= 0 && is_path(s->edges[e])) uf_union(uf.data(), a, b);
    }
    const bool joined = openings == 2 && uf_find(uf.data(), ends[0]) == uf_find(uf.data(), ends[1]);
    const int root = joined ? uf_find(uf.data(), ends[0]) : uf_find(uf.data(), 0);
    for (int c = 0; c < g.n; c++) {
        if (uf_find(uf.data(), c) == root) continue;
        complete = false;
        if (joined) s->marks[mark_index(w, c % w, c / w)] |= ZEZOV_ERROR;
    }
    return complete;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// What a solve needs to know of the grid, worked out once for all the
// solves of a game.
struct grid_tables {
    int w, h, n, E;
    std::vector<int> cell_edge;  // four per cell: top, bottom, left, right
    std::vector<int> cell_next;  // the cell across each of them, -1 outside
    std::vector<int> side_a, side_b;  // the cells on the two sides of each edge
    std::vector<int> outline;    // the outline edges in number order
    std::vector<unsigned char> on_outline;
    std::vector<unsigned char> even;  // per cell
    std::vector<int> col, row;        // per cell

    grid_tables(int w_, int h_) : w(w_), h(h_), n(w_ * h_), E(zezov_edge_count(w_, h_)) {
        const grid_edges g(w, h);
        cell_edge.resize(4 * static_cast<size_t>(n));
        cell_next.resize(cell_edge.size());
        even.resize(static_cast<size_t>(n));
        col.resize(static_cast<size_t>(n));
        row.resize(static_cast<size_t>(n));
        for (int c = 0; c < n; c++) {
            col[c] = c % w;
            row[c] = c / w;
            g.of(c, &cell_edge[4 * static_cast<size_t>(c)]);
            for (int k = 0; k < 4; k++) cell_next[4 * c + k] = g.across(cell_edge[4 * c + k], c);
            even[c] = g.even(c);
        }
        side_a.resize(static_cast<size_t>(E));
        side_b.resize(static_cast<size_t>(E));
        on_outline.resize(static_cast<size_t>(E));
        for (int e = 0; e < E; e++) {
            g.sides(e, &side_a[e], &side_b[e]);
            on_outline[e] = side_a[e] < 0 || side_b[e] < 0;
            if (on_outline[e]) outline.push_back(e);
        }
    }
    bool interior(int e) const { return !on_outline[e]; }
    // The cell inside an outline edge.
    int inside(int e) const { return side_a[e] < 0 ? side_b[e] : side_a[e]; }
};

// The loop finder's view of the cells for a solve: neighbours across the
// open edges.
struct open_graph {
    const grid_tables *g;
    const unsigned char *v;
    int vertex = 0, next = 0;

    static int neighbour(int vx, void *ctx) {
        open_graph *og = static_cast<open_graph *>(ctx);
        if (vx >= 0) {
            og->vertex = vx;
            og->next = 0;
        }
        const int base = 4 * og->vertex;
        while (og->next < 4) {
            const int k = og->next++;
            const int other = og->g->cell_next[base + k];
            if (other >= 0 && is_open(og->v[og->g->cell_edge[base + k]])) return other;
        }
        return -1;
    }
};

struct solver {
    const grid_tables &g;
    unsigned char *v;
    int maxdiff;
    std::vector<int> groups;    // cells the line is known to join
    std::vector<int> paths;     // cells joined by path edges
    bool path_loop = false;     // the path edges hold a loop
    std::vector<int> scratch;
    std::vector<unsigned char> dirty;  // cells whose edges changed since the cell rule saw them
    std::vector<unsigned char> done;   // rectangles known to give nothing
    std::vector<int> queue;
    // The region rule looks at a rectangle again only when an edge of one
    // of its cells has changed since it last looked: changes counts the
    // edges set, changed holds the count at each cell's last change and
    // looked the count when each rectangle was last looked at.
    int changes = 0;
    std::vector<int> changed, looked;
    bool outline_used = false;
    int outline_paths = 0;
    int ends_even, ends_odd;
    graphloop_state *gl = nullptr;
    // Counts of the edges made path and wall, and where the loop and
    // connection rules may take up their search again: an edge made wall
    // changes nothing for the loop rule, one made path nothing for the
    // connection rule, so neither need look again at the edges it has
    // passed until the other kind of edge is set.
    int paths_set = 0, walls_set = 0;
    int loop_seen = -1, loop_from = 0;
    int open_seen = -1, open_from = 0;
    bool apart = false;

    solver(const grid_tables &gt, unsigned char *values, int md)
        : g(gt), v(values), maxdiff(md), groups(static_cast<size_t>(gt.n)), paths(groups.size()),
          scratch(groups.size()), dirty(groups.size(), 1) {
        uf_reset(groups.data(), g.n);
        uf_reset(paths.data(), g.n);
        for (int e = 0; e < g.E; e++)
            if (is_path(v[e])) note_path(e);
        if (maxdiff >= ZEZOV_HARD) {
            done.assign(static_cast<size_t>(g.w) * g.h * (g.w - 1) * (g.h - 1) / 4, 0);
            looked.assign(done.size(), -1);
            changed.assign(static_cast<size_t>(g.n), 0);
        }
        const bool odd = g.n % 2 == 1;
        ends_even = odd ? 2 : 1;
        ends_odd = odd ? 0 : 1;
    }
    ~solver() {
        if (gl) graphloop_free(gl);
    }
    solver(const solver &) = delete;
    solver &operator=(const solver &) = delete;

    void note_path(int e) {
        const int a = g.side_a[e], b = g.side_b[e];
        if (a < 0 || b < 0) {
            outline_paths++;
            return;
        }
        if (uf_find(paths.data(), a) == uf_find(paths.data(), b)) path_loop = true;
        uf_union(paths.data(), a, b);
    }
    // Every rule decides edges through here.
    void set(int e, int value) {
        v[e] = static_cast<unsigned char>(value);
        changes++;
        for (int c : {g.side_a[e], g.side_b[e]}) {
            if (c < 0) continue;
            dirty[c] = 1;
            if (!changed.empty()) changed[c] = changes;
        }
        if (value == ZEZOV_PATH) {
            note_path(e);
            paths_set++;
        } else {
            walls_set++;
        }
    }

    void counts(int c, int *p, int *wl) const {
        const int *es = &g.cell_edge[4 * static_cast<size_t>(c)];
        *p = is_path(v[es[0]]) + is_path(v[es[1]]) + is_path(v[es[2]]) + is_path(v[es[3]]);
        *wl = is_wall(v[es[0]]) + is_wall(v[es[1]]) + is_wall(v[es[2]]) + is_wall(v[es[3]]);
    }
    bool final_test() const {
        for (int c = 0; c < g.n; c++) {
            int p, wl;
            counts(c, &p, &wl);
            if (p != 2 || wl != 2) return false;
        }
        return true;
    }

    bool cell_rule();
    bool outline_rule();
    bool loop_rule();
    bool connection_rule();
    bool group_rule();
    bool outline_colour_rule();
    bool region_rule();
    bool region(int x0, int y0, int rw, int rh, size_t index);
    int run();
};

// One pass over the cells in order.  A cell whose edges have not changed
// since the rule last looked at it cannot match now, so only the others
// are looked at; a change ahead of the pass is seen in the same pass, one
// behind it in the next, as a pass over every cell would see them.
bool solver::cell_rule() {
    bool matched = false;
    for (int c = 0; c < g.n; c++) {
        if (!dirty[c]) continue;
        dirty[c] = 0;
        int p, wl;
        counts(c, &p, &wl);
        const int *es = &g.cell_edge[4 * static_cast<size_t>(c)];
        if (p < 2 && wl == 2) {
            for (int k = 0; k < 4; k++) {
                const int e = es[k];
                if (!is_undecided(v[e])) continue;
                set(e, ZEZOV_PATH);
                const int other = g.cell_next[4 * c + k];
                if (maxdiff >= ZEZOV_NORMAL && other >= 0) uf_union(groups.data(), c, other);
            }
            matched = true;
        } else if (wl < 2 && p == 2) {
            for (int k = 0; k < 4; k++)
                if (is_undecided(v[es[k]])) set(es[k], ZEZOV_WALL);
            matched = true;
        }
    }
    return matched;
}

// Two openings found: the rest of the outline is wall.
bool solver::outline_rule() {
    if (outline_used || outline_paths != 2) return false;
    for (int e : g.outline)
        if (is_undecided(v[e])) set(e, ZEZOV_WALL);
    outline_used = true;
    return true;
}

// The first undecided edge that, drawn as path, would close a loop
// becomes a wall.  (Path edges that already hold a loop make every edge
// such an edge.)
bool solver::loop_rule() {
    if (loop_seen != paths_set) {
        loop_seen = paths_set;
        loop_from = 0;
    }
    for (int e = loop_from; e < g.E; e++) {
        if (!is_undecided(v[e])) continue;
        const int a = g.side_a[e], b = g.side_b[e];
        if (path_loop || (a >= 0 && b >= 0 && uf_find(paths.data(), a) == uf_find(paths.data(), b))) {
            loop_from = e + 1;
            set(e, ZEZOV_WALL);
            return true;
        }
    }
    loop_from = g.E;
    return false;
}

// The first undecided edge that, made a wall, would cut the cells apart
// across the open edges becomes path.  (Cells already apart make every
// edge such an edge.)
bool solver::connection_rule() {
    if (open_seen != walls_set) {
        open_seen = walls_set;
        open_from = 0;
        if (!gl) gl = graphloop_new(g.n);
        open_graph og{&g, v};
        graphloop_scan(gl, g.n, open_graph::neighbour, &og);
        apart = false;
        for (int c = 1; c < g.n && !apart; c++)
            apart = gl->vertices[c].component_root != gl->vertices[0].component_root;
    }
    for (int e = open_from; e < g.E; e++) {
        if (!is_undecided(v[e])) continue;
        const int a = g.side_a[e], b = g.side_b[e];
        if (apart || (a >= 0 && b >= 0 && !graphloop_edge_on_loop(gl, a, b))) {
            open_from = e + 1;
            set(e, ZEZOV_PATH);
            return true;
        }
    }
    open_from = g.E;
    return false;
}

// A cell with one wall and three undecided edges, two of which lead into
// one group: the line cannot take both, so it takes the third.
bool solver::group_rule() {
    for (int c = 0; c < g.n; c++) {
        int p, wl;
        counts(c, &p, &wl);
        if (wl != 1 || p != 0) continue;
        int und[3], next[3], root[3], k = 0;
        for (int i = 0; i < 4; i++) {
            const int e = g.cell_edge[4 * c + i];
            if (!is_undecided(v[e])) continue;
            und[k] = e;
            next[k] = g.cell_next[4 * c + i];
            root[k] = next[k] < 0 ? -1 : uf_find(groups.data(), next[k]);
            k++;
        }
        if (k != 3) continue;
        int third = -1;
        if (root[0] == root[1] && root[2] != root[0]) third = 2;
        if (root[0] == root[2] && root[1] != root[0]) third = 1;
        if (root[1] == root[2] && root[0] != root[1]) third = 0;
        if (third < 0) continue;
        set(und[third], ZEZOV_PATH);
        for (int i = 0; i < 3; i++)
            if (next[i] >= 0) uf_union(groups.data(), c, next[i]);
        return true;
    }
    return false;
}

// The line's ends lie on outline edges of cells of known colours: with an
// odd number of cells both at even cells, else one at each colour.
bool solver::outline_colour_rule() {
    int open[2] = {0, 0}, path[2] = {0, 0};  // odd, even
    for (int e : g.outline) {
        const int colour = g.even[g.inside(e)];
        open[colour] += is_open(v[e]);
        path[colour] += is_path(v[e]);
    }
    const int need[2] = {ends_odd, ends_even};
    bool to_path[2], to_wall[2], any = false;
    for (int x = 0; x < 2; x++) {
        to_path[x] = open[x] == need[x] && path[x] < need[x];
        to_wall[x] = path[x] == need[x] && open[x] > need[x];
        any |= to_path[x] || to_wall[x];
    }
    if (!any) return false;
    for (int e : g.outline) {
        if (!is_undecided(v[e])) continue;
        const int colour = g.even[g.inside(e)];
        if (to_path[colour])
            set(e, ZEZOV_PATH);
        else if (to_wall[colour])
            set(e, ZEZOV_WALL);
    }
    return true;
}

// The line crosses the boundary of a connected group of cells an odd or
// even number of times at each colour according to how many cells of each
// colour the group holds; where the open boundary edges leave no choice,
// they are decided.
bool solver::region(int x0, int y0, int rw, int rh, size_t index) {
    const int w = g.w;
    // Whether the cell across side k (top, bottom, left, right) of the
    // cell at (x, y) of the rectangle lies in it too.
    auto within = [&](int x, int y, int k) {
        switch (k) {
        case 0: return y > y0;
        case 1: return y + 1 < y0 + rh;
        case 2: return x > x0;
        default: return x + 1 < x0 + rw;
        }
    };
    bool fresh = looked[index] < 0;
    for (int y = y0; y < y0 + rh && !fresh; y++)
        for (int x = x0; x < x0 + rw && !fresh; x++) fresh = changed[y * w + x] > looked[index];
    // Nothing here has changed since the rule last looked and found
    // nothing: it would find nothing again.
    if (!fresh) return false;
    looked[index] = changes;

    int *label = scratch.data();
    bool undecided = false;
    for (int y = y0; y < y0 + rh; y++)
        for (int x = x0; x < x0 + rw; x++) {
            const int c = y * w + x;
            label[c] = -1;
            for (int k = 0; k < 4; k++)
                if (is_undecided(v[g.cell_edge[4 * c + k]])) undecided = true;
        }
    if (!undecided) {
        done[index] = 1;
        return false;
    }

    // The classes of the rectangle's cells joined across its open edges,
    // each filled from its first cell, row by row.  An open edge out of a
    // class leaves the rectangle (an open one inside it would join the two
    // sides), and walls count for nothing, so the boundary edges that count
    // are those of the class's cells that lead out of the rectangle.
    for (int y = y0; y < y0 + rh; y++)
        for (int x = x0; x < x0 + rw; x++) {
            const int first = y * w + x;
            if (label[first] >= 0) continue;
            label[first] = first;
            int cells[2] = {0, 0}, open[2] = {0, 0}, path[2] = {0, 0};  // odd, even
            size_t head = 0;
            queue.clear();
            queue.push_back(first);
            while (head < queue.size()) {
                const int c = queue[head++], cx = g.col[c], cy = g.row[c], colour = g.even[c];
                cells[colour]++;
                for (int k = 0; k < 4; k++) {
                    const int e = g.cell_edge[4 * c + k];
                    if (!within(cx, cy, k)) {
                        open[colour] += is_open(v[e]);
                        path[colour] += is_path(v[e]);
                        continue;
                    }
                    const int other = g.cell_next[4 * c + k];
                    if (label[other] >= 0 || !is_open(v[e])) continue;
                    label[other] = first;
                    queue.push_back(other);
                }
            }
            const int m = cells[0], n = cells[1];
            if (m + n < 2) continue;
            int min_odd, min_even, max_odd, max_even;
            if (m + n == g.n) {
                min_odd = max_odd = m == n ? 1 : m > n ? 2 : 0;
                min_even = max_even = m == n ? 1 : m > n ? 0 : 2;
            } else {
                min_odd = m - n + 1;
                min_even = n - m + 1;
                max_odd = std::min(open[1] + 2 * (m - n), open[0]);
                max_even = std::min(open[0] + 2 * (n - m), open[1]);
            }
            const int O_odd = open[0], O_even = open[1], P_odd = path[0], P_even = path[1];
            bool to_path[2], to_wall[2];
            to_path[0] = (P_odd < min_odd && O_odd == min_odd) ||
                         (P_even == max_even && O_odd == max_odd && P_odd < max_odd);
            to_path[1] = (P_even < min_even && O_even == min_even) ||
                         (P_odd == max_odd && O_even == max_even && P_even < max_even);
            to_wall[0] = P_odd == max_odd && O_odd > max_odd;
            to_wall[1] = P_even == max_even && O_even > max_even;
            if (!to_path[0] && !to_path[1] && !to_wall[0] && !to_wall[1]) continue;
            for (int c : queue) {
                const int colour = g.even[c];
                for (int k = 0; k < 4; k++) {
                    const int e = g.cell_edge[4 * c + k];
                    if (within(g.col[c], g.row[c], k) || !is_undecided(v[e])) continue;
                    if (to_path[colour])
                        set(e, ZEZOV_PATH);
                    else if (to_wall[colour])
                        set(e, ZEZOV_WALL);
                }
            }
            return true;
        }
    return false;
}

bool solver::region_rule() {
    size_t index = 0;
    for (int rh = g.h; rh >= 2; rh--)
        for (int rw = g.w; rw >= 2; rw--)
            for (int y0 = 0; y0 + rh <= g.h; y0++)
                for (int x0 = 0; x0 + rw <= g.w; x0++, index++)
                    if (!done[index] && region(x0, y0, rw, rh, index)) return true;
    return false;
}

// Every rule that changes something starts the rules again from the first.
int solver::run() {
    for (;;) {
        if (cell_rule()) continue;
        if (outline_rule()) continue;
        if (final_test()) return 0;
        if (maxdiff >= ZEZOV_NORMAL) {
            if (loop_rule() || connection_rule()) continue;
            if (final_test()) return 0;
        }
        if (maxdiff >= ZEZOV_TRICKY) {
            if (group_rule() || outline_colour_rule()) continue;
        }
        if (final_test()) return 0;
        if (maxdiff < ZEZOV_HARD) return 1;
        if (!region_rule()) break;
    }
    return final_test() ? 0 : 1;
}

int solve_with(const grid_tables &g, unsigned char *values, int maxdiff) {
    solver sv(g, values, maxdiff);
    return sv.run();
}

}  // namespace

int zezov_solve(zezov_state *s, int maxdiff) {
    const grid_tables g(s->w, s->h);
    return solve_with(g, s->edges, maxdiff);
}

// ---------------------------------------------------------------------------
// Moves

namespace {

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const zezov_state *s = S(ps);
    const int E = zezov_edge_count(s->w, s->h);
    zezov_state *t = state_dup(s);
    t->solved_by_solver = 0;
    for (const char *p = move; *p;) {
        if (*p == ';') {
            p++;
            continue;
        }
        const char c = *p++;
        if (c == 'S') {
            t->solved_by_solver = 1;
        } else if (c == 'W' || c == 'P' || c == 'C') {
            int e;
            // A given wall is part of the puzzle, not the player's to change.
            if (!std::isdigit(static_cast<unsigned char>(*p)) || !decimal_read(&p, &e) || e < 0 || e >= E ||
                (t->edges[e] & ZEZOV_FIXED)) {
                state_release(t);
                return nullptr;
            }
            t->edges[e] = static_cast<unsigned char>(c == 'W' ? ZEZOV_WALL : c == 'P' ? ZEZOV_PATH : ZEZOV_OPEN);
        } else {
            state_release(t);
            return nullptr;
        }
        if (*p && *p != ';') {
            state_release(t);
            return nullptr;
        }
    }
    t->completed = zezov_check(t) ? 1 : 0;
    return S.opaque(t);
}

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *, const char **error) {
    zezov_state *t = state_dup(S(initial));
    const int E = zezov_edge_count(t->w, t->h);
    // Only grids Hard accepts are worth the region rule: it looks at every
    // rectangle of the grid, and on a larger grid no generated game needs it.
    const int level = t->w > 8 || t->h > 9 ? ZEZOV_TRICKY : ZEZOV_HARD;
    for (int e = 0; e < E; e++)
        if (!(t->edges[e] & ZEZOV_FIXED)) t->edges[e] = ZEZOV_OPEN;
    zezov_solve(t, level);
    // The solver's own test only counts the edges round each cell; the
    // answer is given only when it is a finished line.
    zezov_state *check = state_dup(t);
    const bool finished = zezov_check(check);
    state_release(check);
    if (!finished) {
        state_release(t);
        *error = "Unable to find solution";
        return nullptr;
    }
    std::string out = "S";
    char buf[24];
    for (int e = 0; e < E; e++) {
        const int v = t->edges[e] & 7;
        if (v == ZEZOV_GIVEN) continue;
        std::snprintf(buf, sizeof buf, ";%c%d", v == ZEZOV_WALL ? 'W' : v == ZEZOV_PATH ? 'P' : 'C', e);
        out += buf;
    }
    state_release(t);
    return dup_string(out.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Generator

// A random line through every cell, grown and bent by backbites.
struct path_walk {
    int w, h;
    std::vector<int> xs, ys;  // the cells in order
    std::vector<int> at;      // each cell's place in the path, -1 when not on it
    int len = 0;

    path_walk(int w_, int h_)
        : w(w_), h(h_), xs(static_cast<size_t>(w_ * h_)), ys(xs.size()), at(xs.size(), -1) {}

    void put(int i, int x, int y) {
        xs[i] = x;
        ys[i] = y;
        at[y * w + x] = i;
    }
    void reverse(int from, int to) {
        for (; from < to; from++, to--) {
            const int x = xs[from], y = ys[from];
            put(from, xs[to], ys[to]);
            put(to, x, y);
        }
    }
    // One step from the first end (last false) or the last: grows the path
    // into a free neighbour, or backbites where the neighbour is on it.
    void step(bool last, int dir) {
        const int e = last ? len - 1 : 0;
        const int x = xs[e] + (dir == 1 ? -1 : dir == 2 ? 1 : 0);
        const int y = ys[e] + (dir == 4 ? -1 : dir == 8 ? 1 : 0);
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        const int k = at[y * w + x];
        if (k >= 0) {
            // On a grid every neighbour of an end lies an odd number of
            // steps from it along the path.
            if ((last ? len - 1 - k : k) % 2 == 0) return;
            if (last)
                reverse(k + 1, len - 1);
            else
                reverse(0, k - 1);
            return;
        }
        if (!last) reverse(0, len - 1);
        put(len++, x, y);
    }
    bool on_outline(int i) const { return xs[i] == 0 || xs[i] == w - 1 || ys[i] == 0 || ys[i] == h - 1; }
};

// The outline edge a line end at (x, y) leaves by.
int opening(int w, int h, int x, int y) {
    if (x == 0) return zezov_vedge(w, h, 0, y);
    if (x == w - 1) return zezov_vedge(w, h, w, y);
    if (y == 0) return zezov_hedge(w, x, 0);
    return zezov_hedge(w, x, h);
}

// Whether e is an outline edge of a corner cell whose other outline edge
// is open.
bool corner_other_open(const grid_edges &g, const unsigned char *edges, int e) {
    const int c = g.inside(e), x = c % g.w, y = c / g.w;
    if (!((x == 0 || x == g.w - 1) && (y == 0 || y == g.h - 1))) return false;
    const int other = g.horizontal(e) ? zezov_vedge(g.w, g.h, x == 0 ? 0 : g.w, y)
                                      : zezov_hedge(g.w, x, y == 0 ? 0 : g.h);
    return is_open(edges[other]);
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const zezov_params *p = P(pp);
    const int w = p->w, h = p->h;
    const grid_edges g(w, h);
    int level = p->diff;
    std::vector<int> list(static_cast<size_t>(g.E));
    zezov_state *q = state_new(w, h, p->diff), *trial = state_new(w, h, p->diff);
    const size_t bytes = static_cast<size_t>(g.E);
    const grid_tables tables(w, h);
    auto solves = [&](int lv) {
        std::memcpy(trial->edges, q->edges, bytes);
        return solve_with(tables, trial->edges, lv) == 0;
    };
    for (;;) {
        const int extra = level == ZEZOV_EASY ? rng_below(r, 4) : level == ZEZOV_NORMAL ? rng_below(r, 8) : 2 * (w + h);
        std::memset(q->edges, ZEZOV_GIVEN, bytes);

        path_walk path(w, h);
        const int start_x = rng_below(r, w);  // x first, then y
        const int start_y = rng_below(r, h);
        path.put(0, start_x, start_y);
        path.len = 1;
        while (path.len < g.n) {
            const bool last = rng_below(r, 2) == 1;
            path.step(last, DIRECTIONS[rng_below(r, 4)]);
        }
        while (!path.on_outline(0)) path.step(false, DIRECTIONS[rng_below(r, 4)]);
        while (!path.on_outline(g.n - 1)) path.step(true, DIRECTIONS[rng_below(r, 4)]);

        for (int i = 0; i + 1 < g.n; i++) {
            const int x1 = path.xs[i], y1 = path.ys[i], x2 = path.xs[i + 1], y2 = path.ys[i + 1];
            const int e = y1 == y2 ? zezov_vedge(w, h, x1 > x2 ? x1 : x2, y1) : zezov_hedge(w, x1, y1 > y2 ? y1 : y2);
            q->edges[e] = ZEZOV_OPEN;
        }
        q->edges[opening(w, h, path.xs[0], path.ys[0])] = ZEZOV_OPEN;
        q->edges[opening(w, h, path.xs[g.n - 1], path.ys[g.n - 1])] = ZEZOV_OPEN;

        int walls = 0;
        for (int e = 0; e < g.E; e++)
            if (q->edges[e] == ZEZOV_GIVEN) list[walls++] = e;
        shuffle_array(list.data(), walls, sizeof(int), r);
        int opened = 0;
        for (int i = 0; i < walls; i++) {
            const int e = list[i];
            const bool outline = g.outline(e);
            if (outline && (corner_other_open(g, q->edges, e) || opened >= extra)) continue;
            q->edges[e] = ZEZOV_OPEN;
            if (!solves(level))
                q->edges[e] = ZEZOV_GIVEN;
            else if (outline)
                opened++;
        }
        if (level == ZEZOV_EASY || !solves(level - 1)) break;
        if (level == ZEZOV_HARD && (w > 7 || h > 8)) level = ZEZOV_TRICKY;
    }
    std::string out;
    write_section(out, q->edges, w * (h + 1));
    out += ',';
    write_section(out, q->edges + w * (h + 1), h * (w + 1));
    state_release(q);
    state_release(trial);
    return dup_string(out.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Input

namespace {

enum { MODE_NONE, MODE_PATH, MODE_WALLS, MODE_CLEAR_PATH, MODE_CLEAR_WALLS };

struct zezov_ui {
    int w, h;
    int *points;  // doubled positions the drag went through
    int npoints;
    int *edges;   // the edges among them
    int nedges;
    int anchor;   // a pending position, or -1
    int last_dx, last_dy;
    unsigned char mode;
    unsigned char shading;
};

constexpr record_cast<zezov_ui, puzzle_ui> U;

void ui_reset(zezov_ui *ui) {
    ui->npoints = ui->nedges = 0;
    ui->anchor = ui->last_dx = ui->last_dy = -1;
    ui->mode = MODE_NONE;
}

puzzle_ui *ui_create(const puzzle_state *ps) {
    const zezov_state *s = S(ps);
    zezov_ui *ui = static_cast<zezov_ui *>(safe_malloc(sizeof(zezov_ui)));
    ui->w = s->w;
    ui->h = s->h;
    ui->points = safe_array<int>(static_cast<size_t>(2 * s->w + 3) * static_cast<size_t>(2 * s->h + 3));
    ui->edges = safe_array<int>(static_cast<size_t>(zezov_edge_count(s->w, s->h)));
    ui->shading = 1;
    ui_reset(ui);
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    safe_free(U(pu)->points);
    safe_free(U(pu)->edges);
    safe_free(pu);
}

// A place of the doubled grid: cells at (even, even) (the frame's as cells
// outside the grid), corners at (odd, odd), edges between.
enum { SPOT_INVALID, SPOT_CELL, SPOT_CORNER, SPOT_EDGE };

struct spot {
    int kind;
    int edge;  // for SPOT_EDGE
};

spot classify(int w, int h, int dx, int dy) {
    const int W = 2 * w + 2, H = 2 * h + 2;
    if (dx < 0 || dy < 0 || dx > W || dy > H) return {SPOT_INVALID, -1};
    const bool odd_x = dx % 2 == 1, odd_y = dy % 2 == 1;
    if (dx == 0 || dx == W || dy == 0 || dy == H) {
        if (odd_x || odd_y) return {SPOT_INVALID, -1};
        return {SPOT_CELL, -1};
    }
    if (!odd_x && !odd_y) return {SPOT_CELL, -1};
    if (odd_x && odd_y) return {SPOT_CORNER, -1};
    if (!odd_x) return {SPOT_EDGE, zezov_hedge(w, dx / 2 - 1, (dy - 1) / 2)};
    return {SPOT_EDGE, zezov_vedge(w, h, (dx - 1) / 2, dy / 2 - 1)};
}

// The value the input works from: an edge's value, -3 for a cell, -2 for
// a corner, -1 for no place.
int value_at(const zezov_state *s, const spot &sp) {
    switch (sp.kind) {
    case SPOT_EDGE: return s->edges[sp.edge] & 7;
    case SPOT_CELL: return -3;
    case SPOT_CORNER: return -2;
    default: return -1;
    }
}

spot spot_of(const zezov_ui *ui, int index) {
    const int stride = 2 * ui->w + 3;
    return classify(ui->w, ui->h, index % stride, index / stride);
}

int floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    if (q < -1) q = -1;
    if (q > (1 << 20)) q = 1 << 20;
    return static_cast<int>(q);
}

void collect_edges(zezov_ui *ui) {
    ui->nedges = 0;
    for (int i = 0; i < ui->npoints; i++) {
        const spot sp = spot_of(ui, ui->points[i]);
        if (sp.kind == SPOT_EDGE) ui->edges[ui->nedges++] = sp.edge;
    }
}

struct zezov_view;
int view_tile(const zezov_view *v);

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py, int button,
                    bool alt) {
    const zezov_state *s = S(ps);
    zezov_ui *ui = U(pu);
    if (button == 'G' || button == 'g') {
        ui->shading = !ui->shading;
        return ui_update();
    }
    if (button < INPUT_PRESS_PRIMARY || button > INPUT_RELEASE_SECONDARY) return nullptr;
    const int t = view_tile(reinterpret_cast<const zezov_view *>(pv));
    if (t <= 0) return nullptr;

    if (input_is_release(button)) {
        if (ui->mode == MODE_NONE) {
            const spot a = ui->anchor >= 0 ? spot_of(ui, ui->anchor) : spot{SPOT_INVALID, -1};
            const int v = a.kind == SPOT_EDGE ? s->edges[a.edge] & 7 : -1;
            if (a.kind != SPOT_EDGE || v == ZEZOV_GIVEN) {
                ui_reset(ui);
                return ui_update();
            }
            const bool first = (button == INPUT_RELEASE_PRIMARY && !alt) || (button == INPUT_RELEASE_SECONDARY && alt);
            ui->mode = v == ZEZOV_WALL   ? MODE_CLEAR_WALLS
                       : v == ZEZOV_PATH ? MODE_CLEAR_PATH
                       : first           ? MODE_PATH
                                         : MODE_WALLS;
            ui->edges[ui->nedges++] = a.edge;
        }
        if (ui->nedges == 0) {
            ui_reset(ui);
            return ui_update();
        }
        const char letter = ui->mode == MODE_PATH ? 'P' : ui->mode == MODE_WALLS ? 'W' : 'C';
        std::string move;
        char buf[24];
        for (int i = 0; i < ui->nedges; i++) {
            std::snprintf(buf, sizeof buf, "%c%d;", letter, ui->edges[i]);
            move += buf;
        }
        ui_reset(ui);
        return dup_string(move.c_str());
    }

    const int dx = floor_div(static_cast<int64_t>(px) + 2 * t, 4 * static_cast<int64_t>(t));
    const int dy = floor_div(static_cast<int64_t>(py) + 2 * t, 4 * static_cast<int64_t>(t));
    if (input_is_press(button)) {
        ui_reset(ui);
    } else {
        const int step = std::abs(dx - ui->last_dx) + std::abs(dy - ui->last_dy);
        if (ui->last_dx < 0 || step != 1) return nullptr;
    }
    const spot sp = classify(s->w, s->h, dx, dy);
    const int v = value_at(s, sp);
    if (v == -1 || v == ZEZOV_GIVEN) return nullptr;
    const int pos = dy * (2 * s->w + 3) + dx;

    if (ui->mode != MODE_NONE) {
        static const int accepts[5][2] = {{0, 0}, {ZEZOV_OPEN, -3}, {ZEZOV_OPEN, -2}, {ZEZOV_PATH, -3}, {ZEZOV_WALL, -2}};
        if (v != accepts[ui->mode][0] && v != accepts[ui->mode][1]) return nullptr;
        ui->last_dx = dx;
        ui->last_dy = dy;
        int k = -1;
        for (int i = 0; i < ui->npoints && k < 0; i++)
            if (ui->points[i] == pos) k = i;
        if (k >= 0) {
            // Back along the route: the steps after this place are undone.
            ui->npoints = k;
            ui->anchor = pos;
        } else {
            if (ui->anchor >= 0) ui->points[ui->npoints++] = ui->anchor;
            ui->anchor = -1;
            ui->points[ui->npoints++] = pos;
        }
    } else {
        ui->last_dx = dx;
        ui->last_dy = dy;
        const bool second = (button == INPUT_PRESS_SECONDARY && !alt) || (button == INPUT_PRESS_PRIMARY && alt);
        if (sp.kind == SPOT_EDGE && second) {
            // The second button (a long tap, whichever way the swap
            // toggle has turned the buttons) puts a wall on an undecided
            // edge.
            ui->mode = v == ZEZOV_WALL ? MODE_CLEAR_WALLS : v == ZEZOV_PATH ? MODE_CLEAR_PATH : MODE_WALLS;
            ui->points[ui->npoints++] = pos;
        } else if (ui->anchor < 0) {
            ui->anchor = pos;
        } else {
            const spot a = spot_of(ui, ui->anchor);
            const spot &edge = a.kind == SPOT_EDGE ? a : sp;
            const spot &other = a.kind == SPOT_EDGE ? sp : a;
            if (edge.kind == SPOT_EDGE && other.kind != SPOT_EDGE) {
                const int ev = s->edges[edge.edge] & 7;
                if (other.kind == SPOT_CELL)
                    ui->mode = ev == ZEZOV_OPEN ? MODE_PATH : ev == ZEZOV_PATH ? MODE_CLEAR_PATH : MODE_NONE;
                else
                    ui->mode = ev == ZEZOV_OPEN ? MODE_WALLS : ev == ZEZOV_WALL ? MODE_CLEAR_WALLS : MODE_NONE;
            }
            if (ui->mode != MODE_NONE) {
                ui->points[ui->npoints++] = ui->anchor;
                ui->points[ui->npoints++] = pos;
                ui->anchor = -1;
            }
        }
    }
    collect_edges(ui);
    return ui_update();
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

namespace {

enum {
    COL_BACKGROUND,
    COL_UNUSED_1,
    COL_LIGHT,         // odd cells
    COL_DARK,          // even cells
    COL_GIVEN,
    COL_WALL_DARK,
    COL_WALL_LIGHT,
    COL_LINE,          // the band; light stripes of a line in error
    COL_LINE_SIDE,
    COL_DRAWING,       // drag preview of line being drawn
    COL_CLEARING,      // drag preview of line or walls being cleared
    COL_MISTAKE,       // a block in error with no line or wall
    COL_LINE_MISTAKE,  // dark stripes of a line in error
    COL_UNUSED_13,
    NCOLOURS
};

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 1.0f, 0.75f, 0.0f, 0.0f, 1.0f,
                                         0.75f, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.8f};
    return colour_table_greys(grey, NCOLOURS, n);
}

// What decides a block's look, as one word.
enum {
    B_WALL = ZEZOV_WALL,    // 1
    B_PATH = ZEZOV_PATH,    // 2
    B_FIXED = ZEZOV_FIXED,  // 4
    B_ERROR = ZEZOV_ERROR,  // 8
    B_CENTRE = 0x10,        // a cell's centre block
    B_PREVIEW = 0x20,       // part of the drag
    B_ACROSS = 0x40,        // a piece of line running left to right
    B_DOWN = 0x80,          // a piece of line running up and down
    B_LEAVE_LEFT = 0x100,   // the centre block: where the line leaves
    B_LEAVE_RIGHT = 0x200,
    B_LEAVE_UP = 0x400,
    B_LEAVE_DOWN = 0x800,
    B_SHADE_SHIFT = 16,     // two bits per quarter: top left, bottom left, top right, bottom right
    B_MODE_SHIFT = 24,      // the drag mode, with B_PREVIEW
};

struct zezov_view {
    int t, w, h;
    unsigned char full;  // everything is drawn on the next redraw
    int mode_shown;
    int *drawn;          // each block's last word
};

constexpr record_cast<zezov_view, puzzle_view> V;

int view_tile(const zezov_view *v) { return v->t; }

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    *w = (8 * P(pp)->w + 7) * t;
    *h = (8 * P(pp)->h + 7) * t;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->t = tile;
    V(pv)->full = 1;
}

size_t block_count(int w, int h) { return static_cast<size_t>(8 * w + 7) * static_cast<size_t>(8 * h + 7); }

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const zezov_state *s = S(ps);
    zezov_view *v = static_cast<zezov_view *>(safe_malloc(sizeof(zezov_view)));
    v->t = TILE_PREFERRED;
    v->w = s->w;
    v->h = s->h;
    v->full = 1;
    v->mode_shown = MODE_NONE;
    const size_t n = block_count(s->w, s->h);
    v->drawn = safe_array<int>(n);
    std::memset(v->drawn, 0, n * sizeof(int));
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

// The shade of cell (x, y): 0 outside the grid, 1 light (odd), 2 dark.
int shade(int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return (x + y) % 2 == 0 ? 2 : 1;
}

int quarters(int tl, int bl, int tr, int br) { return (tl | bl << 2 | tr << 4 | br << 6) << B_SHADE_SHIFT; }

// The word of block (ox, oy), counted from the grid's top left corner.
int block_word(const zezov_state *s, bool shading, int ox, int oy) {
    const int w = s->w, h = s->h;
    const unsigned char *ed = s->edges;
    int word = 0;
    if (ox >= 0 && ox <= 8 * w && oy >= 0 && oy <= 8 * h) {
        const int cx = ox / 8, gx = ox % 8, cy = oy / 8, gy = oy % 8;
        auto cell_shade = [&](int x, int y) { return shading ? shade(w, h, x, y) : 0; };
        if (gx == 0 && gy == 0) {
            if (cx > 0) word |= ed[zezov_hedge(w, cx - 1, cy)] & 5;
            if (cx < w) word |= ed[zezov_hedge(w, cx, cy)] & 5;
            if (cy > 0) word |= ed[zezov_vedge(w, h, cx, cy - 1)] & 5;
            if (cy < h) word |= ed[zezov_vedge(w, h, cx, cy)] & 5;
            word |= quarters(cell_shade(cx - 1, cy - 1), cell_shade(cx - 1, cy), cell_shade(cx, cy - 1),
                             cell_shade(cx, cy));
        } else if (gx == 0) {
            const int v = ed[zezov_vedge(w, h, cx, cy)];
            word |= v & 5;
            if (gy == 4) word |= (v & (B_PATH | B_ERROR)) | B_ACROSS;
            const int l = cell_shade(cx - 1, cy), r = cell_shade(cx, cy);
            word |= quarters(l, l, r, r);
        } else if (gy == 0) {
            const int v = ed[zezov_hedge(w, cx, cy)];
            word |= v & 5;
            if (gx == 4) word |= (v & (B_PATH | B_ERROR)) | B_DOWN;
            const int u = cell_shade(cx, cy - 1), d = cell_shade(cx, cy);
            word |= quarters(u, d, u, d);
        } else {
            const int c = cell_shade(cx, cy);
            word |= quarters(c, c, c, c);
            if (gx == 4 || gy == 4) {
                const bool marked = (s->marks[mark_index(w, cx, cy)] & ZEZOV_ERROR) != 0;
                const int left = ed[zezov_vedge(w, h, cx, cy)], right = ed[zezov_vedge(w, h, cx + 1, cy)];
                const int up = ed[zezov_hedge(w, cx, cy)], down = ed[zezov_hedge(w, cx, cy + 1)];
                int path = 0;
                if (gx == 4 && gy == 4) {
                    word |= B_CENTRE;
                    if (is_path(left)) word |= B_LEAVE_LEFT;
                    if (is_path(right)) word |= B_LEAVE_RIGHT;
                    if (is_path(up)) word |= B_LEAVE_UP;
                    if (is_path(down)) word |= B_LEAVE_DOWN;
                    path = is_path(left) || is_path(right) || is_path(up) || is_path(down);
                } else if (gy == 4) {
                    path = is_path(gx < 4 ? left : right);
                    word |= B_ACROSS;
                } else {
                    path = is_path(gy < 4 ? up : down);
                    word |= B_DOWN;
                }
                if (path) word |= B_PATH;
                if (marked) word |= B_ERROR;
            }
        }
        return word;
    }
    // The margin: a stub beyond each opening.
    int e = -1, place = -1, piece = 0;
    if ((ox == -1 || ox == -2 || ox == 8 * w + 1 || ox == 8 * w + 2) && oy >= 0 && oy < 8 * h && oy % 8 == 4) {
        const bool left = ox < 0;
        e = zezov_vedge(w, h, left ? 0 : w, oy / 8);
        place = mark_index(w, left ? -1 : w, oy / 8);
        piece = B_ACROSS;
    } else if ((oy == -1 || oy == -2 || oy == 8 * h + 1 || oy == 8 * h + 2) && ox >= 0 && ox < 8 * w && ox % 8 == 4) {
        const bool top = oy < 0;
        e = zezov_hedge(w, ox / 8, top ? 0 : h);
        place = mark_index(w, ox / 8, top ? -1 : h);
        piece = B_DOWN;
    }
    if (e >= 0 && is_path(ed[e])) {
        word |= B_PATH | piece;
        if (s->marks[place] & ZEZOV_ERROR) word |= B_ERROR;
    }
    return word;
}

// Marks the blocks the drag would change.
void preview_blocks(const zezov_ui *ui, std::vector<unsigned char> &preview) {
    const int w = ui->w, h = ui->h, bw = 8 * w + 7;
    auto put = [&](int ox, int oy) {
        const int bx = ox + 3, by = oy + 3;
        if (bx >= 0 && by >= 0 && bx < bw && by < 8 * h + 7) preview[static_cast<size_t>(by) * bw + bx] = 1;
    };
    const bool line = ui->mode == MODE_PATH || ui->mode == MODE_CLEAR_PATH;
    for (int i = 0; i < ui->nedges; i++) {
        const int e = ui->edges[i];
        if (e < w * (h + 1)) {
            const int x = e % w, y = e / w;
            if (line) {
                const int from = y == 0 ? -2 : 8 * y - 4, to = y == h ? 8 * h + 2 : 8 * y + 4;
                for (int oy = from; oy <= to; oy++) put(8 * x + 4, oy);
            } else {
                for (int ox = 8 * x; ox <= 8 * x + 8; ox++) put(ox, 8 * y);
            }
        } else {
            const int vi = e - w * (h + 1), x = vi % (w + 1), y = vi / (w + 1);
            if (line) {
                const int from = x == 0 ? -2 : 8 * x - 4, to = x == w ? 8 * w + 2 : 8 * x + 4;
                for (int ox = from; ox <= to; ox++) put(ox, 8 * y + 4);
            } else {
                for (int oy = 8 * y; oy <= 8 * y + 8; oy++) put(8 * x, oy);
            }
        }
    }
}

void fill_polygon(canvas *cv, std::initializer_list<int> xy, int colour) {
    std::vector<int> c(xy);
    canvas_polygon(cv, c.data(), static_cast<int>(c.size() / 2), colour, colour);
}

// Diagonal stripes: a dark corner triangle with legs f, a light band up to
// the diagonal, a dark band beyond it and a light corner.
void stripes(canvas *cv, int x, int y, int t, int f, int dark, int light) {
    fill_polygon(cv, {x, y, x, y + f, x + f, y}, dark);
    fill_polygon(cv, {x + f, y, x, y + f, x, y + t, x + t, y}, light);
    fill_polygon(cv, {x, y + t, x + f, y + t, x + t, y + f, x + t, y}, dark);
    fill_polygon(cv, {x + f, y + t, x + t, y + t, x + t, y + f}, light);
}

void draw_block(canvas *cv, int x, int y, int t, int word) {
    const int side = (t + 1) / 4;
    if ((word & (B_WALL | B_FIXED)) == (B_WALL | B_FIXED)) {
        canvas_fill_rect(cv, x, y, t, t, COL_GIVEN);
        return;
    }
    if (word & B_PREVIEW) {
        const int mode = (word >> B_MODE_SHIFT) & 7;
        if (mode == MODE_WALLS || mode == MODE_CLEAR_WALLS)
            stripes(cv, x, y, t, mode == MODE_WALLS ? (t + 1) / 4 : (3 * t + 3) / 4,
                    mode == MODE_CLEAR_WALLS ? COL_CLEARING : COL_WALL_DARK, COL_WALL_LIGHT);
        else
            canvas_fill_rect(cv, x, y, t, t, mode == MODE_CLEAR_PATH ? COL_CLEARING : COL_DRAWING);
        return;
    }
    if (word & B_PATH) {
        if (word & B_ERROR) {
            stripes(cv, x, y, t, t / 2, COL_LINE_MISTAKE, COL_LINE);
            return;
        }
        canvas_fill_rect(cv, x, y, t, t, COL_LINE);
        if (word & B_CENTRE) {
            // A side where no line leaves; where one does, only its corners.
            const int far = t - side;
            const struct {
                int bit, sx, sy, sw, sh, c1x, c1y, c2x, c2y;
            } sides[4] = {
                {B_LEAVE_UP, 0, 0, t, side, 0, 0, far, 0},
                {B_LEAVE_DOWN, 0, far, t, side, 0, far, far, far},
                {B_LEAVE_LEFT, 0, 0, side, t, 0, 0, 0, far},
                {B_LEAVE_RIGHT, far, 0, side, t, far, 0, far, far},
            };
            for (const auto &sd : sides) {
                if (!(word & sd.bit)) {
                    canvas_fill_rect(cv, x + sd.sx, y + sd.sy, sd.sw, sd.sh, COL_LINE_SIDE);
                } else {
                    canvas_fill_rect(cv, x + sd.c1x, y + sd.c1y, side, side, COL_LINE_SIDE);
                    canvas_fill_rect(cv, x + sd.c2x, y + sd.c2y, side, side, COL_LINE_SIDE);
                }
            }
        } else if (word & B_ACROSS) {
            canvas_fill_rect(cv, x, y, t, side, COL_LINE_SIDE);
            canvas_fill_rect(cv, x, y + t - side, t, side, COL_LINE_SIDE);
        } else {
            canvas_fill_rect(cv, x, y, side, t, COL_LINE_SIDE);
            canvas_fill_rect(cv, x + t - side, y, side, t, COL_LINE_SIDE);
        }
        return;
    }
    if (word & B_WALL) {
        stripes(cv, x, y, t, (3 * t + 3) / 4, COL_WALL_DARK, COL_WALL_LIGHT);
        return;
    }
    if (word & B_ERROR) {
        canvas_fill_rect(cv, x, y, t, t, COL_MISTAKE);
        return;
    }
    static const int colours[3] = {COL_BACKGROUND, COL_LIGHT, COL_DARK};
    const int q = (t + 1) / 2;
    const int shades = word >> B_SHADE_SHIFT;
    canvas_fill_rect(cv, x, y, q, q, colours[shades & 3]);
    canvas_fill_rect(cv, x, y + q, q, t - q, colours[(shades >> 2) & 3]);
    canvas_fill_rect(cv, x + q, y, t - q, q, colours[(shades >> 4) & 3]);
    canvas_fill_rect(cv, x + q, y + q, t - q, t - q, colours[(shades >> 6) & 3]);
}

const char *status_text(const zezov_state *s) {
    if (s->solved_by_solver) return STATUS_AUTO_SOLVED;
    return s->completed ? STATUS_COMPLETED : "";
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    zezov_view *v = V(pv);
    const zezov_state *s = S(ps);
    const zezov_ui *ui = U(pu);
    const int t = v->t, bw = 8 * s->w + 7, bh = 8 * s->h + 7;
    canvas_set_status(cv, status_text(s));
    std::vector<unsigned char> preview;
    const int mode = ui ? static_cast<int>(ui->mode) : static_cast<int>(MODE_NONE);
    if (mode != MODE_NONE) {
        preview.assign(block_count(s->w, s->h), 0);
        preview_blocks(ui, preview);
    }
    v->mode_shown = mode;
    const bool shading = ui ? ui->shading != 0 : true;
    for (int by = 0; by < bh; by++)
        for (int bx = 0; bx < bw; bx++) {
            const size_t i = static_cast<size_t>(by) * bw + bx;
            int word = block_word(s, shading, bx - 3, by - 3);
            if (!preview.empty() && preview[i]) word |= B_PREVIEW | mode << B_MODE_SHIFT;
            if (!v->full && v->drawn[i] == word) continue;
            v->drawn[i] = word;
            const int x = bx * t, y = by * t;
            canvas_clip(cv, x, y, t, t);
            draw_block(cv, x, y, t, word);
            canvas_mark_dirty(cv, x, y, t, t);
            canvas_unclip(cv);
        }
    v->full = 0;
}

}  // namespace

const puzzle_ops zezov = {
    "Zezov",                 // title
    "games.zezov",           // help_key
    "zezov",                 // short_key
    rules,                   // rules_text
    params_default,          //
    preset_at,               //
    nullptr,                 // preset_tree
    params_parse,            //
    params_format,           //
    record_free,             // params_free
    record_copy<zezov_params, puzzle_params>,  // params_copy
    1,                       // has_settings
    settings_form,           //
    settings_apply,          //
    params_check,            //
    desc_generate,           //
    desc_check,              //
    state_create,            //
    state_copy,              //
    state_free,              //
    1,                       // has_solver
    solve_move,              //
    0,                       // has_text_form
    nullptr,                 // text_form_ready
    nullptr,                 // text_form
    ui_create,               //
    ui_free,                 //
    puzzle_no_ui_save,       // ui_save
    puzzle_no_ui_restore,    // ui_restore
    nullptr,                 // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,           //
    move_apply,              //
    TILE_PREFERRED,          // tile_size_preferred
    size_for_tile,           //
    view_set_tile,           //
    colour_table,            //
    view_create,             //
    view_free,               //
    view_redraw,             //
    puzzle_no_duration,      // anim_duration
    puzzle_no_duration,      // flash_duration
    nullptr,                 // cursor_box
    nullptr,                 // key_lit
    outcome,                 //
    0,                       // reserved
    nullptr,                 // print_extent
    nullptr,                 // print_draw
    1,                       // wants_status_line
    0,                       // is_clocked
    puzzle_timing_running,   // game_timing_state
    PF_ALT_BUTTON,           // behaviour_flags
};
