// Vudovevu: a symmetric-region puzzle on grids of 3 x 3 to 15 x 15 squares.
// Dots stand on squares, edges and corners; the player draws boundaries
// along the edges until every region holds one dot and looks the same after
// a half-turn about it.  The solver deduces, and at Unreasonable also
// guesses; the generator grows symmetric regions round random dots and
// keeps a layout only when the solver needs exactly the asked level.
#include "puzzles/vudovevu.h"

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
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_SIDE = 3;
const int MAX_SIDE = 15;
const int TILE_PREFERRED = 32;

enum { NORMAL = 0, UNREASONABLE = 1 };
const char *const DIFF_NAMES[] = {"Normal", "Unreasonable"};

// The bound on one solve, in deduction rounds.  The guessing behind the
// Unreasonable level has no bound of its own, and a typed or loaded
// description may hold dots that no generator places: a search through
// every branch of such a grid can take minutes.  The generator drops an
// attempt whose solve reaches the bound (most need a few hundred rounds,
// the worst seen about 150000), so that every game it makes is solved
// within it again by the solve move.
const long SOLVE_STEPS = 20000;

struct vv_params {
    int w, h, diff;
};

struct vv_view {
    unsigned char started;  // the board frame has been drawn
    int w, h, tile;
    int *drawn;   // w * h: the picture word each square was last drawn with
    int *values;  // w * h: the completion test's value of each square
};

constexpr record_cast<vv_params, puzzle_params> P;
constexpr record_cast<vudovevu_state, puzzle_state> S;
constexpr record_cast<vv_view, puzzle_view> V;

const int DX[4] = {-1, 1, 0, 0};
const int DY[4] = {0, 0, -1, 1};

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Divide the grid into regions along the lines between the squares. Every "
    "region must contain exactly one dot, and must look the same when it is "
    "turned half way round about that dot. A dot may stand in a square, on an "
    "edge between two squares, or on a corner where four squares meet.\n\n"
    "Tap the edge between two squares to draw a boundary there, and tap it "
    "again to remove it. The edges beside a dot, and those that start at a "
    "dot on a corner, cannot be drawn. Regions that are right are shaded "
    "grey.";

puzzle_params *params_new(int w, int h, int diff) {
    vv_params *p = record_new<vv_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(7, 7, UNREASONABLE); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[4][2] = {{7, NORMAL}, {7, UNREASONABLE}, {10, UNREASONABLE},
                                      {12, UNREASONABLE}};
    if (i < 0 || i >= 4) return false;
    const int side = presets[i][0], diff = presets[i][1];
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", side, side, DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(side, side, diff);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    vv_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    p->diff = NORMAL;
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        s = digits_end(s);
    }
    if (*s == 'd' && s[1] == 'u') p->diff = UNREASONABLE;
}

char *params_format(const puzzle_params *pp, bool full) {
    const vv_params *p = P(pp);
    char buf[48];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%dd%c", p->w, p->h, p->diff == NORMAL ? 'n' : 'u');
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const vv_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Normal:Unreasonable"), p->diff};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), items[2].value);
}

// The sizes a grid may have at all.
const char *size_error(int w, int h) {
    if (w < MIN_SIDE || h < MIN_SIDE) return "Width and height must both be at least 3";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both be at most 15";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool) {
    const vv_params *p = P(pp);
    if (const char *e = size_error(p->w, p->h)) return e;
    // No parameter text gives another level; a form's choice could, and
    // the generator would then look for ever (below Normal) or keep
    // puzzles with more than one solution (above Unreasonable).
    if (p->diff < NORMAL || p->diff > UNREASONABLE) return "Unknown difficulty level";
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The space grid

namespace {

vudovevu_space &space(vudovevu_state *s, int x, int y) { return s->spaces[y * s->sx + x]; }
const vudovevu_space &space(const vudovevu_state *s, int x, int y) {
    return s->spaces[y * s->sx + x];
}
bool in_grid(const vudovevu_state *s, int x, int y) { return x >= 0 && x < s->sx && y >= 0 && y < s->sy; }
bool inner(const vudovevu_state *s, int x, int y) {
    return x >= 1 && x <= s->sx - 2 && y >= 1 && y <= s->sy - 2;
}
int type_of(int x, int y) {
    if ((x & 1) && (y & 1)) return VUDOVEVU_TILE;
    if (!(x & 1) && !(y & 1)) return VUDOVEVU_VERTEX;
    return VUDOVEVU_EDGE;
}

void rebuild_dots(vudovevu_state *s) {
    const int n = s->sx * s->sy;
    s->ndots = 0;
    for (int i = 0; i < n; i++)
        if (s->spaces[i].flags & VUDOVEVU_DOT) s->dots[s->ndots++] = i;
}

// Clears every space; only the outer border's edges are set.
void clear_spaces(vudovevu_state *s) {
    for (int y = 0; y < s->sy; y++)
        for (int x = 0; x < s->sx; x++) {
            vudovevu_space &sp = space(s, x, y);
            sp.x = x;
            sp.y = y;
            sp.type = type_of(x, y);
            sp.flags = 0;
            if (sp.type == VUDOVEVU_EDGE && !inner(s, x, y)) sp.flags = VUDOVEVU_EDGE_SET;
            sp.dot_x = sp.dot_y = -1;
            sp.count = 0;
        }
    s->ndots = 0;
}

vudovevu_state *state_new(int w, int h) {
    vudovevu_state *s = static_cast<vudovevu_state *>(safe_malloc(sizeof(vudovevu_state)));
    s->w = w;
    s->h = h;
    s->sx = 2 * w + 1;
    s->sy = 2 * h + 1;
    const size_t n = static_cast<size_t>(s->sx) * s->sy;
    s->spaces = safe_array<vudovevu_space>(n);
    s->dots = safe_array<int>(n);
    s->completed = s->auto_solved = 0;
    clear_spaces(s);
    return s;
}

vudovevu_state *state_dup(const vudovevu_state *s) {
    vudovevu_state *t = state_new(s->w, s->h);
    std::memcpy(t->spaces, s->spaces, sizeof(vudovevu_space) * static_cast<size_t>(s->sx) * s->sy);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    rebuild_dots(t);
    return t;
}

void state_release(vudovevu_state *s) {
    if (!s) return;
    safe_free(s->spaces);
    safe_free(s->dots);
    safe_free(s);
}

bool owned(const vudovevu_space &t) { return (t.flags & VUDOVEVU_OWNED) != 0; }
bool owned_by(const vudovevu_space &t, const vudovevu_space &d) {
    return owned(t) && t.dot_x == d.x && t.dot_y == d.y;
}
bool is_set(const vudovevu_space &e) { return (e.flags & VUDOVEVU_EDGE_SET) != 0; }

// The mirror of a space through a dot, or null outside the grid.
inline vudovevu_space *mirror(vudovevu_state *s, const vudovevu_space &t, const vudovevu_space &d) {
    const int x = 2 * d.x - t.x, y = 2 * d.y - t.y;
    return in_grid(s, x, y) ? &space(s, x, y) : nullptr;
}

vudovevu_space &owner(vudovevu_state *s, const vudovevu_space &t) { return space(s, t.dot_x, t.dot_y); }

// The tiles a dot touches: its own tile, the two beside its edge, or the
// four round its corner.  Returns how many.
int touching_tiles(int x, int y, int out[4][2]) {
    int n = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (type_of(x + dx, y + dy) == VUDOVEVU_TILE) {
                out[n][0] = x + dx;
                out[n][1] = y + dy;
                n++;
            }
    return n;
}

void give(vudovevu_state *s, vudovevu_space &t, vudovevu_space &d) {
    if (owned(t)) owner(s, t).count--;
    t.flags |= VUDOVEVU_OWNED;
    t.dot_x = d.x;
    t.dot_y = d.y;
    d.count++;
}

void release(vudovevu_state *s, vudovevu_space &t) {
    if (!owned(t)) return;
    owner(s, t).count--;
    t.flags &= ~VUDOVEVU_OWNED;
    t.dot_x = t.dot_y = -1;
}

// Gives a tile and its mirror through d to d; false, changing nothing,
// when either belongs to another dot or the mirror lies outside the grid.
bool give_with_mirror(vudovevu_state *s, vudovevu_space &t, vudovevu_space &d) {
    if (owned_by(t, d)) return true;
    if (owned(t)) return false;
    vudovevu_space *m = mirror(s, t, d);
    if (!m || (owned(*m) && !owned_by(*m, d))) return false;
    give(s, t, d);
    if (m != &t) give(s, *m, d);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Completion test

bool vudovevu_check(const vudovevu_state *s, int *colours) {
    const int w = s->w, h = s->h, n = w * h;
    std::vector<int> uf(static_cast<size_t>(n));
    uf_reset(uf.data(), n);
    for (int ty = 0; ty < h; ty++)
        for (int tx = 0; tx < w; tx++) {
            if (tx + 1 < w && !is_set(space(s, 2 * tx + 2, 2 * ty + 1)))
                uf_union(uf.data(), ty * w + tx, ty * w + tx + 1);
            if (ty + 1 < h && !is_set(space(s, 2 * tx + 1, 2 * ty + 2)))
                uf_union(uf.data(), ty * w + tx, (ty + 1) * w + tx);
        }
    struct region {
        int minx, maxx, miny, maxy;
        int cx, cy;  // the centre space
        bool ok;
    };
    std::vector<region> regions(static_cast<size_t>(n), {w, -1, h, -1, 0, 0, true});
    std::vector<int> root(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        root[i] = uf_find(uf.data(), i);
        region &r = regions[static_cast<size_t>(root[i])];
        r.minx = std::min(r.minx, i % w);
        r.maxx = std::max(r.maxx, i % w);
        r.miny = std::min(r.miny, i / w);
        r.maxy = std::max(r.maxy, i / w);
    }
    for (int i = 0; i < n; i++) {
        if (root[i] != i) continue;
        region &r = regions[static_cast<size_t>(i)];
        r.cx = r.minx + r.maxx + 1;
        r.cy = r.miny + r.maxy + 1;
        if (!(space(s, r.cx, r.cy).flags & VUDOVEVU_DOT)) r.ok = false;
        // The one, two or four squares at the centre belong to the region.
        for (int tx : {(r.minx + r.maxx) / 2, (r.minx + r.maxx + 1) / 2})
            for (int ty : {(r.miny + r.maxy) / 2, (r.miny + r.maxy + 1) / 2})
                if (root[ty * w + tx] != i) r.ok = false;
    }
    // Each dot's touching tiles lie in the region centred on it.
    for (int y = 1; y < s->sy - 1; y++)
        for (int x = 1; x < s->sx - 1; x++) {
            if (!(space(s, x, y).flags & VUDOVEVU_DOT)) continue;
            int tiles[4][2];
            const int k = touching_tiles(x, y, tiles);
            for (int j = 0; j < k; j++) {
                const int sq = (tiles[j][1] / 2) * w + tiles[j][0] / 2;
                region &r = regions[static_cast<size_t>(root[sq])];
                if (r.cx != x || r.cy != y) r.ok = false;
            }
        }
    // A drawn edge runs between two regions.
    for (int y = 1; y < s->sy - 1; y++)
        for (int x = 1; x < s->sx - 1; x++) {
            if (type_of(x, y) != VUDOVEVU_EDGE || !is_set(space(s, x, y))) continue;
            const int a = (x & 1) ? ((y - 1) / 2) * w + x / 2 : (y / 2) * w + (x - 1) / 2;
            const int b = (x & 1) ? ((y + 1) / 2) * w + x / 2 : (y / 2) * w + (x + 1) / 2;
            if (root[a] == root[b]) regions[static_cast<size_t>(root[a])].ok = false;
        }
    // Every square's partner across the centre is in the region too.
    for (int i = 0; i < n; i++) {
        region &r = regions[static_cast<size_t>(root[i])];
        const int px = r.cx - i % w - 1, py = r.cy - i / w - 1;
        if (px < 0 || px >= w || py < 0 || py >= h || root[py * w + px] != root[i]) r.ok = false;
    }
    bool complete = true;
    for (int i = 0; i < n; i++) {
        const region &r = regions[static_cast<size_t>(root[i])];
        if (!r.ok) complete = false;
        if (colours)
            colours[i] = !r.ok ? 0 : (space(s, r.cx, r.cy).flags & VUDOVEVU_BLACK) ? 2 : 1;
    }
    return complete;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

const int CONTRADICTION = -1;
// The solver's marks on a set edge: the mirror through the dot owning the
// tile on its left (or above), or on its right (or below), has been set.
const int HANDLED[2] = {64, 256};

class region_solver {
  public:
    region_solver(vudovevu_state *s, long steps) : s_(s), steps_(steps), bounded_(steps > 0) {}

    int solve(int level) {
        const int n = s_->sx * s_->sy;
        for (int i = 0; i < n; i++) s_->spaces[i].flags &= ~(HANDLED[0] | HANDLED[1]);
        // Every dot owns the tiles it touches.
        for (int i = 0; i < s_->ndots; i++) {
            vudovevu_space &d = s_->spaces[s_->dots[i]];
            int tiles[4][2];
            const int k = touching_tiles(d.x, d.y, tiles);
            for (int j = 0; j < k; j++)
                if (!give_with_mirror(s_, space(s_, tiles[j][0], tiles[j][1]), d))
                    return VUDOVEVU_IMPOSSIBLE;
        }
        const int result = search(level);
        for (int i = 0; i < n; i++) s_->spaces[i].flags &= ~(HANDLED[0] | HANDLED[1]);
        return result;
    }

  private:
    vudovevu_state *s_;
    long steps_;  // deduction rounds left
    bool bounded_;
    std::vector<unsigned> visited_;  // per space: the stamp of the last dot that reached it
    unsigned stamp_ = 0;
    std::vector<unsigned char> reach_;
    std::vector<int> candidate_;
    std::vector<int> work_;  // newly set edges still to mirror
    std::vector<int> owner_;  // per space: the owning dot's index, or FREE
    static constexpr int FREE = -1;

    bool out_of_steps() { return bounded_ && --steps_ < 0; }

    // The two tiles beside an edge (either may lie outside the grid).
    void beside(const vudovevu_space &e, vudovevu_space **a, vudovevu_space **b) {
        const int ax = (e.x & 1) ? e.x : e.x - 1, ay = (e.x & 1) ? e.y - 1 : e.y;
        const int bx = (e.x & 1) ? e.x : e.x + 1, by = (e.x & 1) ? e.y + 1 : e.y;
        *a = in_grid(s_, ax, ay) ? &space(s_, ax, ay) : nullptr;
        *b = in_grid(s_, bx, by) ? &space(s_, bx, by) : nullptr;
    }

    // The mirror of a set edge through the dot owning a tile beside it is
    // set too; each side needs looking at only once, as tiles never change
    // hands during deduction.  Newly set mirrors join the work list.
    bool mirror_edge(vudovevu_space &e, vudovevu_space *a, vudovevu_space *b, int *progress) {
        vudovevu_space *const side[2] = {a, b};
        for (int j = 0; j < 2; j++) {
            vudovevu_space *t = side[j];
            if (!t || !owned(*t) || (e.flags & HANDLED[j])) continue;
            const vudovevu_space &d = owner(s_, *t);
            vudovevu_space *em = mirror(s_, e, d);
            if (!mirror(s_, *t, d) || !em) return false;
            if (!is_set(*em)) {
                em->flags |= VUDOVEVU_EDGE_SET;
                work_.push_back(static_cast<int>(em - s_->spaces));
                *progress = 1;
            }
            e.flags |= HANDLED[j];
        }
        return true;
    }

    // Edges between two dots' tiles are set, and a set edge beside a dot's
    // tile has its mirror set too, until nothing more follows.  Vertical
    // edges lie on odd rows at even x, horizontal ones on even rows at odd
    // x; the vertical ones are looked at first.
    int edge_rule() {
        int progress = 0;
        work_.clear();
        for (int pass = 0; pass < 2; pass++)
            for (int y = 1 - pass; y < s_->sy; y += 2)
                for (int x = pass; x < s_->sx; x += 2) {
                    vudovevu_space &e = space(s_, x, y);
                    vudovevu_space *a, *b;
                    beside(e, &a, &b);
                    if (!is_set(e) && a && b && owned(*a) && owned(*b) &&
                        (a->dot_x != b->dot_x || a->dot_y != b->dot_y)) {
                        e.flags |= VUDOVEVU_EDGE_SET;
                        progress = 1;
                    }
                    if (is_set(e) && !mirror_edge(e, a, b, &progress)) return CONTRADICTION;
                }
        while (!work_.empty()) {
            vudovevu_space &e = s_->spaces[work_.back()];
            work_.pop_back();
            vudovevu_space *a, *b;
            beside(e, &a, &b);
            if (!mirror_edge(e, a, b, &progress)) return CONTRADICTION;
        }
        return progress;
    }

    // A free tile whose open sides all lead into one dot's region joins it.
    int tile_rule() {
        int progress = 0;
        for (int y = 1; y < s_->sy; y += 2)
            for (int x = 1; x < s_->sx; x += 2) {
                vudovevu_space &t = space(s_, x, y);
                if (owned(t)) continue;
                int open = 0;
                bool agree = true;
                vudovevu_space *d = nullptr;
                for (int k = 0; k < 4; k++) {
                    if (is_set(space(s_, x + DX[k], y + DY[k]))) continue;
                    open++;
                    const int nx = x + 2 * DX[k], ny = y + 2 * DY[k];
                    if (!in_grid(s_, nx, ny) || !owned(space(s_, nx, ny))) {
                        agree = false;
                        continue;
                    }
                    vudovevu_space &o = owner(s_, space(s_, nx, ny));
                    if (d && d != &o) agree = false;
                    d = &o;
                }
                if (open == 0) return CONTRADICTION;
                if (!agree || !d) continue;
                if (!give_with_mirror(s_, t, *d)) return CONTRADICTION;
                progress = 1;
            }
        return progress;
    }

    // Which dots can reach each free tile through open edges, keeping to
    // tiles whose mirror is free too; a tile only one dot reaches is its.
    int reach_rule() {
        const int n = s_->sx * s_->sy;
        if (visited_.size() != static_cast<size_t>(n)) visited_.assign(static_cast<size_t>(n), 0);
        reach_.assign(static_cast<size_t>(n), 0);  // 1 one dot, 2 several
        candidate_.assign(static_cast<size_t>(n), -1);
        owner_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) {
            const vudovevu_space &t = s_->spaces[i];
            owner_[i] = owned(t) ? t.dot_y * s_->sx + t.dot_x : FREE;
        }
        std::vector<std::pair<int, int>> pairs;
        for (int di = 0; di < s_->ndots; di++) {
            const int dot = s_->dots[di];
            const vudovevu_space &d = s_->spaces[dot];
            // A new stamp for each dot: older ones read as not visited.
            if (++stamp_ == 0) {
                std::fill(visited_.begin(), visited_.end(), 0);
                stamp_ = 1;
            }
            pairs.clear();
            int a, b;
            if (d.type == VUDOVEVU_TILE) {
                a = b = dot;
            } else if (d.type == VUDOVEVU_VERTEX) {
                a = (d.y - 1) * s_->sx + d.x - 1;
                b = (d.y + 1) * s_->sx + d.x + 1;
            } else if (d.x & 1) {
                a = (d.y - 1) * s_->sx + d.x;
                b = (d.y + 1) * s_->sx + d.x;
            } else {
                a = d.y * s_->sx + d.x - 1;
                b = d.y * s_->sx + d.x + 1;
            }
            pairs.push_back({a, b});
            visited_[a] = visited_[b] = stamp_;
            const int sx = s_->sx, sy = s_->sy;
            const int step[4] = {-1, 1, -sx, sx};
            for (size_t i = 0; i < pairs.size(); i++) {
                const int ti = pairs[i].first;
                const vudovevu_space &t = s_->spaces[ti];
                for (int k = 0; k < 4; k++) {
                    if (is_set(s_->spaces[ti + step[k]])) continue;
                    const int mx = t.x + 2 * DX[k], my = t.y + 2 * DY[k];
                    if (mx < 0 || mx >= sx || my < 0 || my >= sy) continue;
                    const int mi = ti + 2 * step[k];
                    if (visited_[mi] == stamp_) continue;
                    visited_[mi] = stamp_;
                    const int ux = 2 * d.x - mx, uy = 2 * d.y - my;
                    if (ux < 0 || ux >= sx || uy < 0 || uy >= sy) continue;
                    const int ui = uy * sx + ux;
                    visited_[ui] = stamp_;
                    if (owner_[mi] != FREE && owner_[mi] != dot) continue;
                    if (owner_[ui] != FREE && owner_[ui] != dot) continue;
                    pairs.push_back({mi, ui});
                }
            }
            for (const auto &pr : pairs)
                for (int ti : {pr.first, pr.second}) {
                    if (owner_[ti] != FREE) continue;
                    if (reach_[ti] == 0) {
                        reach_[ti] = 1;
                        candidate_[ti] = dot;
                    } else if (candidate_[ti] != dot) {
                        reach_[ti] = 2;
                    }
                }
        }
        int progress = 0;
        for (int y = 1; y < s_->sy; y += 2)
            for (int x = 1; x < s_->sx; x += 2) {
                const int i = y * s_->sx + x;
                vudovevu_space &t = s_->spaces[i];
                if (owned(t)) continue;
                if (reach_[i] == 0) return CONTRADICTION;
                if (reach_[i] != 1) continue;
                if (!give_with_mirror(s_, t, s_->spaces[candidate_[i]])) return CONTRADICTION;
                progress = 1;
            }
        return progress;
    }

    // Whether dot d may take tile t: its mirror exists and is free or d's.
    bool allows(const vudovevu_space &d, const vudovevu_space &t) {
        vudovevu_space *m = mirror(s_, t, d);
        return m && (!owned(*m) || owned_by(*m, d));
    }

    int search(int level) {
        for (;;) {
            if (out_of_steps()) return VUDOVEVU_TOO_LONG;
            // The edge rule runs to its end at once, so a second run
            // straight after it would find nothing.
            if (edge_rule() == CONTRADICTION) return VUDOVEVU_IMPOSSIBLE;
            int r = tile_rule();
            if (r == CONTRADICTION) return VUDOVEVU_IMPOSSIBLE;
            if (r) continue;
            r = reach_rule();
            if (r == CONTRADICTION) return VUDOVEVU_IMPOSSIBLE;
            if (r) continue;
            if (vudovevu_check(s_, nullptr)) return VUDOVEVU_SOLVED;
            break;
        }
        if (level == 0) return VUDOVEVU_STUCK;

        // Guess the free tile the most dots may take, each dot in turn.
        int best = -1, most = 0;
        for (int y = 1; y < s_->sy; y += 2)
            for (int x = 1; x < s_->sx; x += 2) {
                const vudovevu_space &t = space(s_, x, y);
                if (owned(t)) continue;
                int count = 0;
                for (int di = 0; di < s_->ndots; di++)
                    if (allows(s_->spaces[s_->dots[di]], t)) count++;
                if (count > most) {
                    most = count;
                    best = y * s_->sx + x;
                }
            }
        if (best < 0) return VUDOVEVU_IMPOSSIBLE;

        std::vector<int> takers;
        for (int di = 0; di < s_->ndots; di++)
            if (allows(s_->spaces[s_->dots[di]], s_->spaces[best])) takers.push_back(s_->dots[di]);
        const size_t n = static_cast<size_t>(s_->sx) * s_->sy;
        const std::vector<vudovevu_space> saved(s_->spaces, s_->spaces + n);
        std::vector<vudovevu_space> solution;
        int result = VUDOVEVU_IMPOSSIBLE;
        for (int dot : takers) {
            std::copy(saved.begin(), saved.end(), s_->spaces);
            give_with_mirror(s_, s_->spaces[best], s_->spaces[dot]);
            const int r = search(level);
            if (r == VUDOVEVU_TOO_LONG) return r;
            if (r == VUDOVEVU_AMBIGUOUS || r == VUDOVEVU_STUCK) {
                result = r;
                break;
            }
            if (r == VUDOVEVU_IMPOSSIBLE) continue;
            if (!solution.empty()) {
                result = VUDOVEVU_AMBIGUOUS;
                break;
            }
            solution.assign(s_->spaces, s_->spaces + n);
            result = VUDOVEVU_GUESSED;
        }
        // The spaces end as the first solution found.
        if (!solution.empty()) std::copy(solution.begin(), solution.end(), s_->spaces);
        return result;
    }
};

}  // namespace

int vudovevu_solve(vudovevu_state *s, int level, long steps) {
    region_solver solver(s, steps);
    return solver.solve(level);
}

// ---------------------------------------------------------------------------
// Descriptions

namespace {

// Reads a description's dots into s when it is given, checking as it goes;
// the error text, or null.
const char *read_desc(const vudovevu_state *shape, const char *desc, vudovevu_state *s) {
    const int iw = shape->sx - 2, last = iw * (shape->sy - 2);
    int pos = 0;  // held at last + 1 once past the end
    for (const char *p = desc; *p; p++) {
        const char c = *p;
        if (c == 'z') {
            pos = std::min(pos + 25, last + 1);
            continue;
        }
        const bool white = c >= 'a' && c <= 'y', black = c >= 'A' && c <= 'Y';
        if (!white && !black) return "Invalid characters in game description";
        pos = std::min(pos + (c - (white ? 'a' : 'A')), last + 1);
        if (pos >= last) return "Too much data to fit in grid";
        if (s) {
            vudovevu_space &sp = space(s, 1 + pos % iw, 1 + pos / iw);
            sp.flags |= VUDOVEVU_DOT | (black ? VUDOVEVU_BLACK : 0);
        }
        pos++;
    }
    return nullptr;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = size_error(P(pp)->w, P(pp)->h)) return e;
    vudovevu_state *s = state_new(P(pp)->w, P(pp)->h);
    const char *err = read_desc(s, desc, s);
    if (!err) {
        rebuild_dots(s);
        for (int i = 0; i < s->ndots && !err; i++) {
            vudovevu_space &d = s->spaces[s->dots[i]];
            int tiles[4][2];
            const int k = touching_tiles(d.x, d.y, tiles);
            for (int j = 0; j < k; j++) {
                vudovevu_space &t = space(s, tiles[j][0], tiles[j][1]);
                if (owned(t)) err = "Dots too close together";
                give(s, t, d);
            }
        }
    }
    state_release(s);
    return err;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    vudovevu_state *s = state_new(P(pp)->w, P(pp)->h);
    read_desc(s, desc, s);
    rebuild_dots(s);
    return S.opaque(s);
}

std::string write_desc(const vudovevu_state *s) {
    const int iw = s->sx - 2;
    std::string out;
    int pos = 0;
    for (int y = 1; y < s->sy - 1; y++)
        for (int x = 1; x < s->sx - 1; x++) {
            const vudovevu_space &sp = space(s, x, y);
            if (!(sp.flags & VUDOVEVU_DOT)) continue;
            int gap = (y - 1) * iw + (x - 1) - pos;
            while (gap > 24) {
                out += 'z';
                gap -= 25;
            }
            out += static_cast<char>(((sp.flags & VUDOVEVU_BLACK) ? 'A' : 'a') + gap);
            pos = (y - 1) * iw + x;
        }
    return out;
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// "%d,%d" (or four numbers) at p; p is moved past them.
bool read_pairs(const char *&p, int *out, int count) {
    for (int i = 0; i < count; i++) {
        if (i > 0 && *p++ != ',') return false;
        if (!decimal_read(&p, &out[i])) return false;
    }
    return true;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    vudovevu_state *s = state_dup(S(ps));
    s->auto_solved = 0;
    bool solver = false, ok = true;
    for (const char *p = move; ok;) {
        const char c = *p++;
        int v[4];
        if (c == 'S') {
            s->auto_solved = 1;
            solver = true;
        } else if (c == 'E') {
            ok = read_pairs(p, v, 2) && inner(s, v[0], v[1]) && type_of(v[0], v[1]) == VUDOVEVU_EDGE;
            if (ok) space(s, v[0], v[1]).flags ^= VUDOVEVU_EDGE_SET;
        } else if (c == 'a' || c == 'A') {
            // Ownership is the solver's business: outside a solve move the
            // puzzle never writes these.
            ok = solver && read_pairs(p, v, 4) && inner(s, v[0], v[1]) && inner(s, v[2], v[3]) &&
                 (space(s, v[2], v[3]).flags & VUDOVEVU_DOT);
            if (ok)
                for (int y = v[1] - 1; y <= v[1] + 1; y++)
                    for (int x = v[0] - 1; x <= v[0] + 1; x++)
                        if (type_of(x, y) == VUDOVEVU_TILE) give(s, space(s, x, y), space(s, v[2], v[3]));
        } else if (c == 'U') {
            ok = solver && read_pairs(p, v, 2) && inner(s, v[0], v[1]) &&
                 type_of(v[0], v[1]) == VUDOVEVU_TILE && owned(space(s, v[0], v[1]));
            if (ok) release(s, space(s, v[0], v[1]));
        } else {
            ok = false;
        }
        if (!ok || *p == '\0') break;
        if (*p++ != ';') ok = false;
    }
    if (!ok) {
        state_release(s);
        return nullptr;
    }
    s->completed = vudovevu_check(s, nullptr) ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

bool same_spaces(const vudovevu_state *a, const vudovevu_state *b) {
    const size_t n = static_cast<size_t>(a->sx) * a->sy;
    for (size_t i = 0; i < n; i++) {
        const vudovevu_space &p = a->spaces[i], &q = b->spaces[i];
        if (p.flags != q.flags || p.dot_x != q.dot_x || p.dot_y != q.dot_y) return false;
    }
    return true;
}

// A solved copy of a position, or null; *too_long is set when the search
// gave up.
vudovevu_state *solved_copy(const vudovevu_state *s, bool *too_long) {
    vudovevu_state *t = state_dup(s);
    const int r = vudovevu_solve(t, 1, SOLVE_STEPS);
    if (r == VUDOVEVU_TOO_LONG) *too_long = true;
    // An ambiguous result is used like a unique one: either gives a
    // division that passes the completion test.
    if ((r == VUDOVEVU_SOLVED || r == VUDOVEVU_GUESSED || r == VUDOVEVU_AMBIGUOUS) &&
        vudovevu_check(t, nullptr))
        return t;
    state_release(t);
    return nullptr;
}

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *aux,
                 const char **error) {
    const vudovevu_state *s0 = S(initial), *now = S(current);
    vudovevu_state *sol = nullptr;
    // A stored solution is used only when it applies and completes the
    // grid; otherwise the solver works as if there were none.
    if (aux) {
        sol = reinterpret_cast<vudovevu_state *>(move_apply(initial, aux));
        if (sol && !sol->completed) {
            state_release(sol);
            sol = nullptr;
        }
    }
    bool too_long = false;
    if (!sol) sol = solved_copy(now, &too_long);
    // From the first position, unless that is where the solver just was.
    if (!sol && !same_spaces(now, s0)) sol = solved_copy(s0, &too_long);
    if (!sol) {
        if (too_long) *error = "This puzzle takes too long to solve";
        return nullptr;
    }
    std::string out = "S";
    char buf[32];
    for (int x = 0; x < sol->sx; x++)
        for (int y = 0; y < sol->sy; y++) {
            if (type_of(x, y) != VUDOVEVU_EDGE) continue;
            if (is_set(space(sol, x, y)) == is_set(space(now, x, y))) continue;
            std::snprintf(buf, sizeof buf, ";E%d,%d", x, y);
            out += buf;
        }
    state_release(sol);
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// Generator

int floor_sqrt(int v) {
    int r = 0;
    while ((r + 1) * (r + 1) <= v) r++;
    return r;
}

// Whether a dot may stand on the space: no tile near it belongs to a dot,
// no other dot is near, and no edge inside its reach is drawn.
bool dot_possible(const vudovevu_state *s, const vudovevu_space &sp) {
    int bx = 1, by = 1;
    if (sp.type == VUDOVEVU_VERTEX) {
        bx = by = 2;
    } else if (sp.type == VUDOVEVU_EDGE) {
        if (sp.x & 1)
            by = 2;
        else
            bx = 2;
    }
    for (int dy = -by; dy <= by; dy++)
        for (int dx = -bx; dx <= bx; dx++) {
            if (!in_grid(s, sp.x + dx, sp.y + dy)) continue;
            const vudovevu_space &a = space(s, sp.x + dx, sp.y + dy);
            if (owned(a)) return false;
            if ((dx || dy) && (a.flags & VUDOVEVU_DOT)) return false;
            if (std::abs(dx) < bx && std::abs(dy) < by && is_set(a)) return false;
        }
    return true;
}

class layout_maker {
  public:
    layout_maker(vudovevu_state *s, rng *r) : s_(s), r_(r), maxsize_(2 * floor_sqrt(s->w * s->h)) {}

    // Treats one space of the shuffled order: grows a region over it, or
    // puts a dot on it.
    void visit(vudovevu_space &sp, int k) {
        if (sp.type != VUDOVEVU_VERTEX && grow(sp)) return;
        if (sp.type == VUDOVEVU_EDGE && (k & 1)) return;
        if (!dot_possible(s_, sp)) return;
        sp.flags |= VUDOVEVU_DOT;
        sp.count = 0;
        int tiles[4][2];
        const int n = touching_tiles(sp.x, sp.y, tiles);
        for (int j = 0; j < n; j++) give_with_mirror(s_, space(s_, tiles[j][0], tiles[j][1]), sp);
    }

  private:
    vudovevu_state *s_;
    rng *r_;
    int maxsize_;

    // Adds the tile (or the two tiles beside the edge) to a neighbouring
    // region, with their mirrors, moving the region's dot to the new
    // centre when the mirrors of the old one do not fit.
    bool grow(vudovevu_space &sp) {
        std::vector<vudovevu_space *> foot;
        int x1 = sp.x, y1 = sp.y, x2 = sp.x, y2 = sp.y;
        if (sp.type == VUDOVEVU_EDGE) {
            if (sp.x & 1) {
                y1--;
                y2++;
            } else {
                x1--;
                x2++;
            }
        }
        if (!in_grid(s_, x1, y1) || !in_grid(s_, x2, y2)) return false;
        for (int y = y1; y <= y2; y += 2)
            for (int x = x1; x <= x2; x += 2) {
                if (owned(space(s_, x, y))) return false;
                foot.push_back(&space(s_, x, y));
            }
        std::vector<int> around;
        auto add = [&](int x, int y) {
            if (in_grid(s_, x, y)) around.push_back(y * s_->sx + x);
        };
        for (int x = x1; x <= x2; x += 2) {
            add(x, y1 - 2);
            add(x, y2 + 2);
        }
        for (int y = y1; y <= y2; y += 2) {
            add(x1 - 2, y);
            add(x2 + 2, y);
        }
        shuffle_array(around.data(), static_cast<int>(around.size()), sizeof(int), r_);
        for (int i : around) {
            const vudovevu_space &n = s_->spaces[i];
            if (!owned(n)) continue;
            vudovevu_space &d = owner(s_, n);
            if (d.count >= maxsize_) continue;
            if (expand(d, foot) || move_dot(d, foot)) return true;
        }
        return false;
    }

    bool expand(vudovevu_space &d, const std::vector<vudovevu_space *> &foot) {
        for (vudovevu_space *t : foot) {
            vudovevu_space *m = mirror(s_, *t, d);
            if (!m || owned(*m)) return false;
        }
        for (vudovevu_space *t : foot) {
            give(s_, *t, d);
            give(s_, *mirror(s_, *t, d), d);
        }
        return true;
    }

    // Whether t is d's or one of the footprint's tiles.
    static bool in_region(const vudovevu_space &t, const vudovevu_space &d,
                          const std::vector<vudovevu_space *> &foot) {
        if (owned_by(t, d)) return true;
        for (const vudovevu_space *f : foot)
            if (f == &t) return true;
        return false;
    }

    bool move_dot(vudovevu_space &d, const std::vector<vudovevu_space *> &foot) {
        const int n = d.count + static_cast<int>(foot.size());
        int X = d.x * d.count, Y = d.y * d.count;
        for (const vudovevu_space *t : foot) {
            X += t->x;
            Y += t->y;
        }
        if (X % n || Y % n) return false;
        vudovevu_space &c = space(s_, X / n, Y / n);
        auto fits = [&](const vudovevu_space &t) {
            const vudovevu_space *m = mirror(s_, t, c);
            return m && (!owned(*m) || owned_by(*m, d));
        };
        std::vector<vudovevu_space *> tiles;
        for (int y = 1; y < s_->sy; y += 2)
            for (int x = 1; x < s_->sx; x += 2)
                if (owned_by(space(s_, x, y), d)) tiles.push_back(&space(s_, x, y));
        for (const vudovevu_space *t : tiles)
            if (!fits(*t)) return false;
        for (const vudovevu_space *t : foot)
            if (!fits(*t)) return false;
        // The new centre's own tiles must end up in the region.
        int touch[4][2];
        const int k = touching_tiles(c.x, c.y, touch);
        for (int j = 0; j < k; j++) {
            const vudovevu_space &t = space(s_, touch[j][0], touch[j][1]);
            const vudovevu_space *m = mirror(s_, t, c);
            if (!in_region(t, d, foot) && !(m && in_region(*m, d, foot))) return false;
        }
        for (vudovevu_space *t : foot) {
            give(s_, *t, d);
            tiles.push_back(t);
        }
        std::sort(tiles.begin(), tiles.end());  // row order
        for (vudovevu_space *t : tiles) release(s_, *t);
        d.flags &= ~VUDOVEVU_DOT;
        c.flags |= VUDOVEVU_DOT;
        c.count = 0;
        for (vudovevu_space *t : tiles) give_with_mirror(s_, *t, c);
        return true;
    }
};

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const vv_params *p = P(pp);
    vudovevu_state *s = state_new(p->w, p->h);
    const int n = s->sx * s->sy;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;

    for (int attempt = 1;; attempt++) {
        clear_spaces(s);
        shuffle_array(order.data(), n, sizeof(int), r);
        layout_maker maker(s, r);
        for (int k = 0; k < n; k++) maker.visit(s->spaces[order[k]], k);
        rebuild_dots(s);
        if (s->ndots == 1) continue;

        // The boundaries of the layout.
        for (int y = 1; y < s->sy; y += 2)
            for (int x = 1; x < s->sx; x += 2) {
                const vudovevu_space &t = space(s, x, y);
                for (int k = 0; k < 4; k++) {
                    const int nx = x + 2 * DX[k], ny = y + 2 * DY[k];
                    if (!in_grid(s, nx, ny)) continue;
                    const vudovevu_space &o = space(s, nx, ny);
                    const bool same = owned(t) == owned(o) &&
                                      (!owned(t) || (t.dot_x == o.dot_x && t.dot_y == o.dot_y));
                    vudovevu_space &e = space(s, x + DX[k], y + DY[k]);
                    e.flags = same ? e.flags & ~VUDOVEVU_EDGE_SET : e.flags | VUDOVEVU_EDGE_SET;
                }
            }

        vudovevu_state *puzzle = state_new(p->w, p->h);
        for (int i = 0; i < n; i++)
            if (inner(s, s->spaces[i].x, s->spaces[i].y))
                puzzle->spaces[i].flags |= s->spaces[i].flags & (VUDOVEVU_DOT | VUDOVEVU_BLACK);
        rebuild_dots(puzzle);
        const int result = vudovevu_solve(puzzle, p->diff, SOLVE_STEPS);
        state_release(puzzle);
        if (result == p->diff || (attempt >= 50 && result <= p->diff)) break;
    }

    std::string sol = "S";
    char buf[64];
    for (int x = 0; x < s->sx; x++)
        for (int y = 0; y < s->sy; y++) {
            const vudovevu_space &sp = space(s, x, y);
            if (sp.type == VUDOVEVU_EDGE && inner(s, x, y) && is_set(sp)) {
                std::snprintf(buf, sizeof buf, ";E%d,%d", x, y);
                sol += buf;
            } else if (sp.type == VUDOVEVU_TILE && owned(sp)) {
                std::snprintf(buf, sizeof buf, ";a%d,%d,%d,%d", x, y, sp.dot_x, sp.dot_y);
                sol += buf;
            }
        }
    *aux = dup_string(sol.c_str());
    const std::string desc = write_desc(s);
    state_release(s);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Input

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const vudovevu_state *s = S(ps);
    const int ts = V(pv)->tile;
    if ((button & ~INPUT_MOD_MASK) != INPUT_PRESS_PRIMARY || ts <= 0) return nullptr;
    const float fx = static_cast<float>(static_cast<int64_t>(px) - ts / 2) / static_cast<float>(ts);
    const float fy = static_cast<float>(static_cast<int64_t>(py) - ts / 2) / static_cast<float>(ts);
    // Far outside, where the conversions below could overflow.
    if (fx < -2.0f || fy < -2.0f || fx > s->w + 2.0f || fy > s->h + 2.0f) return nullptr;
    const float cx = std::floor(fx), cy = std::floor(fy);
    int x, y;
    if (std::fabs(fy - (cy + 0.5f)) < std::fabs(fx - (cx + 0.5f))) {
        x = 2 * static_cast<int>(std::floor(fx + 0.5f));
        y = 2 * static_cast<int>(cy) + 1;
    } else {
        x = 2 * static_cast<int>(cx) + 1;
        y = 2 * static_cast<int>(std::floor(fy + 0.5f));
    }
    // Border edges, and the edges that touch a dot, cannot change.
    if (x < 1 || y < 1 || x >= s->sx - 1 || y >= s->sy - 1) return nullptr;
    if (type_of(x, y) != VUDOVEVU_EDGE) return nullptr;
    const int ex = (x & 1) ? 1 : 0, ey = (x & 1) ? 0 : 1;
    if ((space(s, x, y).flags | space(s, x - ex, y - ey).flags | space(s, x + ex, y + ey).flags) &
        VUDOVEVU_DOT)
        return nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "E%d,%d", x, y);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_WHITE_REGION,
    COL_BLACK_REGION,
    COL_WHITE_DOT,
    COL_DOT,  // also the grid inside a black dot's region
    COL_GRID,
    COL_EDGE,
    COL_UNUSED1,
    COL_UNUSED2,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int ts, int *w, int *h) {
    *w = 2 * (ts / 2) + ts * P(pp)->w;
    *h = 2 * (ts / 2) + ts * P(pp)->h;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    // The grid is mid grey: below 48 pixels a tile's drawn edge is as wide
    // as a grid line, and in black the two could not be told apart.
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.25f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.75f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const vudovevu_state *s = S(ps);
    vv_view *v = record_new<vv_view>();
    v->w = s->w;
    v->h = s->h;
    v->tile = TILE_PREFERRED;
    const size_t n = static_cast<size_t>(s->w) * s->h;
    v->drawn = safe_array<int>(n);
    v->values = safe_array<int>(n);
    for (size_t i = 0; i < n; i++) {
        v->drawn[i] = -1;
        v->values[i] = 0;
    }
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *v) {
    if (!v) return;
    safe_free(V(v)->drawn);
    safe_free(V(v)->values);
    safe_free(v);
}

// What decides a square's look: its edges, the corner marks its
// neighbours' edges call for, its region's shade and the dots on its
// nine spaces.
int picture_word(const vudovevu_state *s, const int *values, int tx, int ty) {
    const int X = 2 * tx + 1, Y = 2 * ty + 1;
    auto set = [&](int x, int y) { return in_grid(s, x, y) && is_set(space(s, x, y)); };
    const bool l = tx > 0, r = tx < s->w - 1, u = ty > 0, d = ty < s->h - 1;
    int word = 0;
    if (set(X - 1, Y)) word |= 1;
    if (set(X + 1, Y)) word |= 2;
    if (set(X, Y - 1)) word |= 4;
    if (set(X, Y + 1)) word |= 8;
    if ((l && set(X - 2, Y - 1)) || (u && set(X - 1, Y - 2))) word |= 16;
    if ((r && set(X + 2, Y - 1)) || (u && set(X + 1, Y - 2))) word |= 32;
    if ((l && set(X - 2, Y + 1)) || (d && set(X - 1, Y + 2))) word |= 64;
    if ((r && set(X + 2, Y + 1)) || (d && set(X + 1, Y + 2))) word |= 128;
    const int value = values[ty * s->w + tx];
    if (value == 1) word |= 256;
    if (value == 2) word |= 512;
    for (int rr = 0; rr < 3; rr++)
        for (int c = 0; c < 3; c++) {
            const int f = space(s, X - 1 + c, Y - 1 + rr).flags;
            if (f & VUDOVEVU_DOT) word |= ((f & VUDOVEVU_BLACK) ? 2 : 1) << (12 + 6 * rr + 2 * c);
        }
    return word;
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    vv_view *v = V(pv);
    const vudovevu_state *s = S(ps);
    const int ts = v->tile, w = s->w, h = s->h, half = ts / 2;

    if (!v->started) {
        int o = half - 1, e = 4;
        if (ts > 47) {
            o = half - ts / 16 + 1;
            e = 2 * (ts / 16);
        }
        canvas_fill_rect(cv, o, o, e + ts * w - 1, e + ts * h - 1, COL_EDGE);
        canvas_mark_dirty(cv, 0, 0, 2 * half + ts * w, 2 * half + ts * h);
        v->started = 1;
    }
    canvas_set_status(cv, s->auto_solved ? STATUS_AUTO_SOLVED : s->completed ? STATUS_COMPLETED : "");
    vudovevu_check(s, v->values);

    const int t = ts < 48 ? 2 : ts / 16, f = ts - t + 1;
    // A white dot is a black ring round a white centre; on small tiles the
    // ring would swallow the centre, so the centre keeps half the radius.
    const int radius = ts / 4, inner_radius = std::max(radius - 7, radius / 2);
    for (int ty = 0; ty < h; ty++)
        for (int tx = 0; tx < w; tx++) {
            const int word = picture_word(s, v->values, tx, ty);
            int &drawn = v->drawn[ty * w + tx];
            if (drawn == word) continue;
            const int left = half + ts * tx, top = half + ts * ty;
            canvas_clip(cv, left, top, ts, ts);
            canvas_fill_rect(cv, left, top, ts, ts,
                             (word & 256) ? COL_WHITE_REGION : (word & 512) ? COL_BLACK_REGION : COL_BACKGROUND);
            const int grid = (word & 512) ? COL_DOT : COL_GRID;
            canvas_fill_rect(cv, left - 2, top, 5, ts, grid);
            canvas_fill_rect(cv, left, top - 2, ts, 5, grid);
            if (word & 1) canvas_fill_rect(cv, left, top, t, ts, COL_EDGE);
            if (word & 2) canvas_fill_rect(cv, left + f, top, t - 1, ts, COL_EDGE);
            if (word & 4) canvas_fill_rect(cv, left, top, ts, t, COL_EDGE);
            if (word & 8) canvas_fill_rect(cv, left, top + f, ts, t - 1, COL_EDGE);
            if (word & 16) canvas_fill_rect(cv, left, top, t, t, COL_EDGE);
            if (word & 32) canvas_fill_rect(cv, left + f, top, t - 1, t, COL_EDGE);
            if (word & 64) canvas_fill_rect(cv, left, top + f, t, t - 1, COL_EDGE);
            if (word & 128) canvas_fill_rect(cv, left + f, top + f, t - 1, t - 1, COL_EDGE);
            for (int r = 0; r < 3; r++)
                for (int c = 0; c < 3; c++) {
                    const int dot = (word >> (12 + 6 * r + 2 * c)) & 3;
                    if (!dot) continue;
                    const int x = left + c * ts / 2, y = top + r * ts / 2;
                    canvas_circle(cv, x, y, radius, COL_DOT, COL_DOT);
                    if (dot == 1) canvas_circle(cv, x, y, inner_radius, COL_WHITE_DOT, COL_DOT);
                }
            canvas_unclip(cv);
            canvas_mark_dirty(cv, left, top, ts, ts);
            drawn = word;
        }
}

}  // namespace

const puzzle_ops vudovevu = {
    "Vudovevu",           // title
    "games.virodave",     // help_key
    "virodave",           // short_key
    rules,                // rules_text
    params_default,       //
    preset_at,            //
    nullptr,              // preset_tree
    params_parse,         //
    params_format,        //
    record_free,          // params_free
    record_copy<vv_params, puzzle_params>,  // params_copy
    1,                    // has_settings
    settings_form,        //
    settings_apply,       //
    params_check,         //
    desc_generate,        //
    desc_check,           //
    state_create,         //
    state_copy,           //
    state_free,           //
    1,                    // has_solver
    solve_move,           //
    0,                    // has_text_form
    nullptr,              // text_form_ready
    nullptr,              // text_form
    puzzle_no_ui_create,  // ui_create
    puzzle_no_ui_free,    // ui_free
    puzzle_no_ui_save,    // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,        //
    move_apply,           //
    TILE_PREFERRED,       // tile_size_preferred
    size_for_tile,        //
    view_set_tile,        //
    colour_table,         //
    view_create,          //
    view_free,            //
    view_redraw,          //
    puzzle_no_duration,   // anim_duration
    puzzle_no_duration,   // flash_duration
    nullptr,              // cursor_box
    nullptr,              // key_lit
    outcome,              //
    0,                    // reserved
    nullptr,              // print_extent
    nullptr,              // print_draw
    1,                    // wants_status_line
    0,                    // is_clocked
    puzzle_timing_running,  // game_timing_state
    0,                    // behaviour_flags
};
