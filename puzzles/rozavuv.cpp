// Rozavuv: a ball on a grid of walls, stops, mines, gems and blank squares.
// Sent in one of eight directions it rolls on until something stops it: a
// wall (it stops in front), a stop square (it stops on it) or the grid's
// edge.  Gems are picked up on the way; a mine kills the ball.  The aim is
// every gem.
#include "puzzles/rozavuv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
#include "lib/route.h"
#include "puzzles/catalogue.h"

int rozavuv_dx(int d) { return d == 0 || d == 4 ? 0 : d < 4 ? 1 : -1; }
int rozavuv_dy(int d) { return rozavuv_dx((d + 6) % 8); }

int rozavuv_next_direction(const rozavuv_state *s) {
    if (!s->solution || s->solution_pos < 0 || s->solution_pos >= s->solution->len) return -1;
    return s->solution->steps[s->solution_pos];
}

namespace {

const int TILE_PREFERRED = 32;
const int MIN_SIDE = 2, MAX_SIDE = 16;

const char WALL = 'w', STOP = 's', MINE = 'm', GEM = 'g', BLANK = 'b', START = 'S';

struct rozavuv_params {
    int w, h;
};

struct rozavuv_ui {
    float anim_length;
    int deaths;       // deaths the player's own moves caused
    bool just_moved;  // input_to_move has just made a move
    bool just_died;
};

struct rozavuv_view {
    int w, h;
    int tile;
    bool started;      // the grid lines are drawn
    char *drawn;       // per square, the letter last drawn; '?' never
    screen_snapshot *under_ball;  // the square beneath the ball as it was before the ball
    int snapshot_tile;            // the size it was made for
    bool held;
    int held_x, held_y;
};

constexpr record_cast<rozavuv_params, puzzle_params> P;
constexpr record_cast<rozavuv_state, puzzle_state> S;
constexpr record_cast<rozavuv_ui, puzzle_ui> U;
constexpr record_cast<rozavuv_view, puzzle_view> V;

const char rules[] =
    "Rozavuv is played on a grid of walls, stops, mines, gems and blank "
    "squares, with a ball on one of the stops. Collect every gem without "
    "rolling onto a mine.\n\n"
    "Tap anywhere to send the ball in the nearest of the eight directions "
    "towards the tap. It keeps rolling until something stops it: in front of "
    "a wall or at the edge of the grid, or on a stop square (the round "
    "rings). A ball moving diagonally passes between two walls that touch "
    "only at their corners.\n\n"
    "Gems are picked up on the way without stopping the ball. A mine kills "
    "it, even on the move that took the last gem: undo the move and try "
    "again. Your deaths are counted.\n\n"
    "Show solution shows an arrow on the ball for the next move of a way to "
    "collect all the gems; follow it, or go your own way and the game finds "
    "a new one.";

bool inside(int w, int h, int x, int y) { return x >= 0 && x < w && y >= 0 && y < h; }

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h) {
    rozavuv_params *p = record_new<rozavuv_params>();
    *p = {w, h};
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8); }

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= 4) return false;
    const int side = 6 + 2 * i;
    *title = grid_size_text(side, side);
    *params = params_new(side, side);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rozavuv_params *p = P(pp);
    grid_size_parse(text, &p->w, &p->h);
}

char *params_format(const puzzle_params *pp, bool) { return grid_size_text(P(pp)->w, P(pp)->h); }

option_item *settings_form(const puzzle_params *pp) { return grid_size_form(P(pp)->w, P(pp)->h); }

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""));
}

const char *params_check(const puzzle_params *pp, bool) {
    const int w = P(pp)->w, h = P(pp)->h;
    if (w < MIN_SIDE || h < MIN_SIDE) return "Width and height must both be at least two";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both be at most 16";
    if (w * h < 6) return "Grid area must be at least six squares";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generation

// The generator's view of rolling: nodes (cell, direction), the ball on the
// cell and moving, or about to move, in the direction.
class layout_reach {
  public:
    layout_reach(int w, int h, const std::vector<char> &g) : w_(w), h_(h), g_(g) {}

    // Whether the ball can pass from node (c1, d1) to node (c2, d2): rolling
    // on into a cell it can enter, or turning where it comes to rest (on a
    // stop or the start, or in front of a wall or the edge).
    bool allowed(int c1, int d1, int c2, int d2) const {
        const char l1 = g_[c1];
        if (l1 == WALL || l1 == MINE) return false;
        if (c2 == c1) return d2 != d1 && (l1 == STOP || l1 == START || blocked(c1, d1));
        if (d2 != d1 || next(c1, d1) != c2) return false;
        const char l2 = g_[c2];
        return l2 == BLANK || l2 == GEM || l2 == STOP || l2 == START;
    }

    // The cell one step from c in direction d, or -1 off the grid.
    int next(int c, int d) const {
        const int x = c % w_ + rozavuv_dx(d), y = c / w_ + rozavuv_dy(d);
        return inside(w_, h_, x, y) ? y * w_ + x : -1;
    }
    int prev(int c, int d) const { return next(c, (d + 4) % 8); }

    bool blocked(int c, int d) const {
        const int n = next(c, d);
        return n < 0 || g_[n] == WALL;
    }

    // Marks every node reachable from the start's eight nodes (forwards), or
    // from which they are reachable (backwards), in marks (w * h * 8 flags).
    void pass(int start, bool forwards, std::vector<unsigned char> &marks, std::vector<int> &queue) const {
        std::fill(marks.begin(), marks.end(), 0);
        queue.clear();
        for (int d = 0; d < 8; d++) {
            marks[start * 8 + d] = 1;
            queue.push_back(start * 8 + d);
        }
        for (size_t q = 0; q < queue.size(); q++) {
            const int c = queue[q] / 8, d = queue[q] % 8;
            auto offer = [&](int cc, int dd) {
                if (cc < 0 || marks[cc * 8 + dd]) return;
                if (forwards ? allowed(c, d, cc, dd) : allowed(cc, dd, c, d)) {
                    marks[cc * 8 + dd] = 1;
                    queue.push_back(cc * 8 + dd);
                }
            };
            offer(forwards ? next(c, d) : prev(c, d), d);
            for (int e = 0; e < 8; e++) offer(c, e);
        }
    }

  private:
    int w_, h_;
    const std::vector<char> &g_;
};

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    const int each = n / 5;  // walls, stops, mines and gems
    std::vector<char> g(static_cast<size_t>(n));
    std::vector<unsigned char> fwd(static_cast<size_t>(n) * 8), bwd(static_cast<size_t>(n) * 8);
    std::vector<int> work(static_cast<size_t>(n) * 8);
    std::vector<int> candidates;
    layout_reach reach(w, h, g);
    int spread = 2, failures = 0;
    for (;;) {
        int k = 0;
        for (char l : {WALL, STOP, MINE})
            for (int i = 0; i < each; i++) g[k++] = l;
        g[k++] = START;
        while (k < n) g[k++] = BLANK;
        shuffle_array(g.data(), n, 1, rs);
        const int start = static_cast<int>(std::find(g.begin(), g.end(), START) - g.begin());

        // The blank squares on some way out from the start and back.
        reach.pass(start, true, fwd, work);
        reach.pass(start, false, bwd, work);
        candidates.clear();
        for (int c = 0; c < n; c++) {
            if (g[c] != BLANK) continue;
            for (int d = 0; d < 8; d++)
                if (fwd[c * 8 + d] && bwd[c * 8 + d]) {
                    candidates.push_back(c);
                    break;
                }
        }
        if (static_cast<int>(candidates.size()) < each) continue;

        // Every square near enough to a candidate (in king moves).
        std::vector<int> &dist = work;
        std::fill(dist.begin(), dist.begin() + n, -1);
        std::vector<int> queue(candidates);
        for (int c : candidates) dist[c] = 0;
        int farthest = 0;
        for (size_t q = 0; q < queue.size(); q++) {
            const int c = queue[q];
            farthest = std::max(farthest, dist[c]);
            for (int d = 0; d < 8; d++) {
                const int e = reach.next(c, d);
                if (e >= 0 && dist[e] < 0) {
                    dist[e] = dist[c] + 1;
                    queue.push_back(e);
                }
            }
        }
        if (farthest > spread) {
            // Grids that cannot meet the limit have it raised in the end.
            if (++failures == 50) {
                failures = 0;
                spread++;
            }
            continue;
        }

        shuffle_array(candidates.data(), static_cast<int>(candidates.size()), sizeof(int), rs);
        for (int i = 0; i < each; i++) g[candidates[i]] = GEM;
        return dup_string(std::string(g.begin(), g.end()).c_str());
    }
}

// ---------------------------------------------------------------------------
// Descriptions and positions

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const int n = P(pp)->w * P(pp)->h;
    if (desc[std::strspn(desc, "wsmgbS")]) return "Unrecognised character in game description";
    const int len = static_cast<int>(std::strlen(desc));
    if (len < n) return "Not enough data to fill grid";
    if (len > n) return "Too much data to fill grid";
    const int starts = static_cast<int>(std::count(desc, desc + n, START));
    if (starts == 0) return "No starting square specified";
    if (starts > 1) return "More than one starting square specified";
    if (!std::count(desc, desc + n, GEM)) return "No gems specified";
    return nullptr;
}

rozavuv_state *state_dup(const rozavuv_state *s) {
    rozavuv_state *t = static_cast<rozavuv_state *>(safe_malloc(sizeof(rozavuv_state)));
    *t = *s;
    const size_t n = static_cast<size_t>(s->w) * s->h;
    t->grid = static_cast<char *>(safe_malloc(n + 1));
    std::memcpy(t->grid, s->grid, n + 1);
    t->dead = 0;  // a move sets it again
    route_ref(t->solution);
    return t;
}

void state_release(rozavuv_state *s) {
    if (!s) return;
    route_release(s->solution);
    safe_free(s->grid);
    safe_free(s);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    rozavuv_state *s = static_cast<rozavuv_state *>(safe_malloc(sizeof(rozavuv_state)));
    std::memset(s, 0, sizeof *s);
    s->w = w;
    s->h = h;
    s->grid = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 1));
    for (int i = 0; i < n; i++) {
        char l = desc[i];
        if (l == START) {
            l = STOP;
            s->ball_x = i % w;
            s->ball_y = i / w;
        }
        if (l == GEM) s->gems++;
        s->grid[i] = l;
    }
    s->grid[n] = '\0';
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// Whether the ball's first step in direction d stays on the grid and off
// the walls.
bool can_start(const rozavuv_state *s, int d) {
    const int x = s->ball_x + rozavuv_dx(d), y = s->ball_y + rozavuv_dy(d);
    return inside(s->w, s->h, x, y) && s->grid[y * s->w + x] != WALL;
}

}  // namespace

// ---------------------------------------------------------------------------
// Solver: a graph of the places a move can end, and a closed tour from the
// ball's resting place grown by splicing in a detour to the nearest gem,
// then shortened.

namespace {

const int REST = 8;  // node = cell * 9 + k: k = REST at rest, k = d rolling over a gem in direction d

class tour_solver {
  public:
    explicit tour_solver(const rozavuv_state *s) : s_(s), w_(s->w), h_(s->h), n_(s->w * s->h) {}

    bool solve(std::string *moves, const char **error) {
        if (std::find(s_->grid, s_->grid + n_, GEM) == s_->grid + n_) {
            *error = "Game is already solved";
            return false;
        }
        build_graph();
        if (!grow() || !shorten()) {
            *error = "Unable to find a solution from this starting point";
            return false;
        }
        write(moves);
        return true;
    }

  private:
    int cell_of(int v) const { return id_[v] / 9; }
    int kind_of(int v) const { return id_[v] % 9; }

    // Where a slide from cell c in direction d ends as a node id: at rest,
    // or rolling over the first gem; -1 when it runs onto a mine.
    int slide(int c, int d) const {
        int x = c % w_, y = c / w_;
        for (;;) {
            const int nx = x + rozavuv_dx(d), ny = y + rozavuv_dy(d);
            if (!inside(w_, h_, nx, ny) || s_->grid[ny * w_ + nx] == WALL) return (y * w_ + x) * 9 + REST;
            x = nx;
            y = ny;
            const int cc = y * w_ + x;
            switch (s_->grid[cc]) {
            case STOP: return cc * 9 + REST;
            case GEM: return cc * 9 + d;
            case MINE: return -1;
            default: break;
            }
        }
    }

    // The nodes reachable from the ball at rest, numbered in the order a
    // breadth-first walk finds them, with their edges both ways.
    void build_graph() {
        number_.assign(static_cast<size_t>(n_) * 9, -1);
        id_.clear();
        auto discover = [&](int id) {
            if (number_[id] < 0) {
                number_[id] = static_cast<int>(id_.size());
                id_.push_back(id);
            }
            return number_[id];
        };
        discover((s_->ball_y * w_ + s_->ball_x) * 9 + REST);
        out_start_.assign(1, 0);
        out_.clear();
        for (size_t v = 0; v < id_.size(); v++) {
            const int c = id_[v] / 9, k = id_[v] % 9;
            for (int d = 0; d < 8; d++) {
                if (k != REST && d != k) continue;
                const int r = slide(c, d);
                if (r < 0 || r == id_[v]) continue;
                out_.push_back(discover(r));
            }
            out_start_.push_back(static_cast<int>(out_.size()));
        }
        const int nodes = static_cast<int>(id_.size());
        // Reverse edges grouped by target, each group in source order.
        in_start_.assign(static_cast<size_t>(nodes) + 1, 0);
        for (int t : out_) in_start_[t + 1]++;
        for (int v = 0; v < nodes; v++) in_start_[v + 1] += in_start_[v];
        in_.assign(out_.size(), 0);
        std::vector<int> fill(in_start_.begin(), in_start_.end() - 1);
        for (int v = 0; v < nodes; v++)
            for (int e = out_start_[v]; e < out_start_[v + 1]; e++) in_[fill[out_[e]]++] = v;
        gem_.assign(static_cast<size_t>(n_), 0);
        for (int c = 0; c < n_; c++) gem_[c] = s_->grid[c] == GEM;
    }

    // Breadth-first distances from the sources over the forward edges (or,
    // backwards, the distances to them over the reverse edges); with a
    // target, the walk may stop once it is reached.
    void distances(const std::vector<int> &sources, bool forwards, std::vector<int> &dist, int target = -1) {
        dist.assign(id_.size(), -1);
        queue_.clear();
        for (int v : sources)
            if (dist[v] < 0) {
                dist[v] = 0;
                queue_.push_back(v);
            }
        const std::vector<int> &start = forwards ? out_start_ : in_start_;
        const std::vector<int> &edge = forwards ? out_ : in_;
        for (size_t q = 0; q < queue_.size(); q++) {
            const int v = queue_[q];
            if (v == target) return;
            for (int e = start[v]; e < start[v + 1]; e++)
                if (dist[edge[e]] < 0) {
                    dist[edge[e]] = dist[v] + 1;
                    queue_.push_back(edge[e]);
                }
        }
    }

    // The way from a to b (both ends included) along which dist_to_b, the
    // distance to b, falls by one at each step: each time the first
    // successor that comes nearer.
    std::vector<int> way_to(int a, int b, const std::vector<int> &dist_to_b) const {
        std::vector<int> way = {a};
        for (int v = a; v != b;) {
            for (int e = out_start_[v]; e < out_start_[v + 1]; e++)
                if (dist_to_b[out_[e]] == dist_to_b[v] - 1) {
                    v = out_[e];
                    break;
                }
            way.push_back(v);
        }
        return way;
    }

    // The way from a to b (both ends included) along which dist_from_a, the
    // distance from a, rises by one at each step, built backwards from b:
    // each time the first predecessor that lies nearer a.
    std::vector<int> way_from(int a, int b, const std::vector<int> &dist_from_a) const {
        std::vector<int> way = {b};
        for (int v = b; v != a;) {
            for (int e = in_start_[v]; e < in_start_[v + 1]; e++)
                if (dist_from_a[in_[e]] == dist_from_a[v] - 1) {
                    v = in_[e];
                    break;
                }
            way.push_back(v);
        }
        std::reverse(way.begin(), way.end());
        return way;
    }

    // Grows the tour, from the ball's resting node alone, by a detour to
    // the nearest gem not yet on it, until no gem can be reached and left.
    bool grow() {
        tour_.assign(1, 0);
        std::vector<int> from_tour, to_tour, from_target, to_target;
        for (;;) {
            distances(tour_, true, from_tour);
            distances(tour_, false, to_tour);
            int target = -1, best = INT_MAX;
            for (int v = 0; v < static_cast<int>(id_.size()); v++)
                if (gem_[cell_of(v)] && from_tour[v] >= 0 && to_tour[v] >= 0 &&
                    from_tour[v] + to_tour[v] < best) {
                    best = from_tour[v] + to_tour[v];
                    target = v;
                }
            if (target < 0) return true;
            distances({target}, true, from_target);
            distances({target}, false, to_target);

            // The cheapest place: out of and back to one tour position, or
            // out of one and back into the next.
            int at = -1, cost = INT_MAX;
            bool between = false;
            const int len = static_cast<int>(tour_.size());
            for (int i = 0; i < len; i++) {
                const int out = to_target[tour_[i]];
                if (out < 0) continue;
                if (from_target[tour_[i]] >= 0 && out + from_target[tour_[i]] < cost) {
                    cost = out + from_target[tour_[i]];
                    at = i;
                    between = false;
                }
                if (i + 1 < len && from_target[tour_[i + 1]] >= 0 && out + from_target[tour_[i + 1]] < cost) {
                    cost = out + from_target[tour_[i + 1]];
                    at = i;
                    between = true;
                }
            }
            if (at < 0) return false;

            const int back = between ? tour_[at + 1] : tour_[at];
            std::vector<int> stretch = way_to(tour_[at], target, to_target);
            const std::vector<int> home = way_from(target, back, from_target);
            stretch.insert(stretch.end(), home.begin() + 1, home.end());
            for (int v : stretch) gem_[cell_of(v)] = 0;
            // The whole stretch goes in at once: the positions it replaces
            // (tour[at], and tour[at + 1] for a detour) and the tail after
            // them make room for it in one move.
            tour_.erase(tour_.begin() + at, tour_.begin() + at + (between ? 2 : 1));
            tour_.insert(tour_.begin() + at, stretch.begin(), stretch.end());
        }
    }

    // Replaces the stretch of the tour from position a to position b by a
    // shortest way between their nodes; the gem counts of the cells inside
    // the new stretch rise by one.  Returns the new position of b's node.
    int straighten(int a, int b, std::vector<int> &visits) {
        std::vector<int> dist;
        distances({tour_[a]}, true, dist, tour_[b]);
        const std::vector<int> way = way_from(tour_[a], tour_[b], dist);
        for (size_t i = 1; i + 1 < way.size(); i++)
            if (s_->grid[cell_of(way[i])] == GEM) visits[cell_of(way[i])]++;
        tour_.erase(tour_.begin() + a, tour_.begin() + b + 1);
        tour_.insert(tour_.begin() + a, way.begin(), way.end());
        return a + static_cast<int>(way.size()) - 1;
    }

    // Shortens the tour: between the visits it cannot do without (a gem's
    // only visit, and the two ends) every stretch becomes a shortest way,
    // sweeping forwards and then backwards until the tour stops shrinking.
    bool shorten() {
        std::vector<int> visits(static_cast<size_t>(n_));
        for (;;) {
            const size_t before = tour_.size();
            std::fill(visits.begin(), visits.end(), 0);
            for (int v : tour_) visits[cell_of(v)]++;
            for (int c = 0; c < n_; c++)
                if (s_->grid[c] == GEM && visits[c] == 0) return false;
            auto essential = [&](int v) {
                const int c = cell_of(v);
                if (s_->grid[c] != GEM) return false;
                if (visits[c] == 1) return true;
                visits[c]--;
                return false;
            };
            for (int anchor = 0, p = 1; p < static_cast<int>(tour_.size()); p++)
                if (p + 1 == static_cast<int>(tour_.size()) || essential(tour_[p])) {
                    anchor = straighten(anchor, p, visits);
                    p = anchor;
                }
            for (int anchor = static_cast<int>(tour_.size()) - 1, p = anchor - 1; p >= 0; p--)
                if (p == 0 || essential(tour_[p])) {
                    straighten(p, anchor, visits);
                    anchor = p;
                }
            if (tour_.size() == before) return true;
        }
    }

    // One direction digit per rest node after the first.
    void write(std::string *moves) const {
        moves->clear();
        int px = s_->ball_x, py = s_->ball_y;
        for (size_t i = 1; i < tour_.size(); i++) {
            if (kind_of(tour_[i]) != REST) continue;
            const int c = cell_of(tour_[i]), x = c % w_, y = c / w_;
            const int sx = (x > px) - (x < px), sy = (y > py) - (y < py);
            for (int d = 0; d < 8; d++)
                if (rozavuv_dx(d) == sx && rozavuv_dy(d) == sy) *moves += static_cast<char>('0' + d);
            px = x;
            py = y;
        }
    }

    const rozavuv_state *s_;
    int w_, h_, n_;
    std::vector<int> number_, id_;            // node id to number and back
    std::vector<int> out_start_, out_, in_start_, in_;
    std::vector<unsigned char> gem_;          // cells whose gem the tour has not yet taken in
    std::vector<int> tour_, queue_;
};

}  // namespace

bool rozavuv_solve(const rozavuv_state *s, std::string *moves, const char **error) {
    tour_solver solver(s);
    return solver.solve(moves, error);
}

namespace {

// ---------------------------------------------------------------------------
// Moves

void store_solution(rozavuv_state *s, const std::string &moves) {
    route_release(s->solution);
    s->solution = route_new(static_cast<int>(moves.size()));
    for (size_t i = 0; i < moves.size(); i++) s->solution->steps[i] = static_cast<unsigned char>(moves[i] - '0');
    s->solution_pos = 0;
    s->solver_used = 1;
}

void drop_solution(rozavuv_state *s) {
    route_release(s->solution);
    s->solution = nullptr;
    s->solution_pos = 0;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rozavuv_state *s0 = S(ps);
    if (move[0] == 'S') {
        const char *digits = move + 1;
        if (!*digits || digits[std::strspn(digits, "01234567")]) return nullptr;
        rozavuv_state *s = state_dup(s0);
        store_solution(s, digits);
        return S.opaque(s);
    }
    const char *p = move;
    int d;
    if (!decimal_read(&p, &d) || d < 0 || d > 7 || s0->dead || !can_start(s0, d)) return nullptr;

    rozavuv_state *s = state_dup(s0);
    const int dx = rozavuv_dx(d), dy = rozavuv_dy(d);
    s->slide = 0;
    for (;;) {
        s->ball_x += dx;
        s->ball_y += dy;
        s->slide++;
        char &l = s->grid[s->ball_y * s->w + s->ball_x];
        if (l == GEM) {
            l = BLANK;
            s->gems--;
        } else if (l == MINE) {
            s->dead = 1;
            break;
        } else if (l == STOP) {
            break;
        }
        if (!can_start(s, d)) break;
    }

    if (s->solution) {
        const int next = rozavuv_next_direction(s);
        if (s->dead || s->gems == 0) {
            drop_solution(s);
        } else if (next == d && s->solution_pos + 1 < s->solution->len) {
            s->solution_pos++;
        } else {
            // Off the stored way, or at its end with gems left: a new way
            // from here, or none.
            std::string moves;
            const char *error;
            if (rozavuv_solve(s, &moves, &error))
                store_solution(s, moves);
            else
                drop_solution(s);
        }
    }
    return S.opaque(s);
}

char *solve_move(const puzzle_state *, const puzzle_state *ps, const char *, const char **error) {
    std::string moves;
    if (!rozavuv_solve(S(ps), &moves, error)) return nullptr;
    return dup_string(("S" + moves).c_str());
}

int outcome(const puzzle_state *s) { return S(s)->gems == 0 ? OUTCOME_SOLVED : OUTCOME_GOING; }

std::string status_text(const rozavuv_state *s, const rozavuv_ui *ui) {
    char buf[96];
    if (s->dead)
        std::snprintf(buf, sizeof buf, "DEAD!");
    else if (s->gems == 0)
        std::snprintf(buf, sizeof buf, "%s", s->solver_used ? STATUS_AUTO_SOLVED : STATUS_COMPLETED);
    else
        std::snprintf(buf, sizeof buf, "%sGems: %d", s->solver_used ? "Auto-solver used. " : "", s->gems);
    std::string text = buf;
    if (ui && ui->deaths) {
        std::snprintf(buf, sizeof buf, "   Deaths: %d", ui->deaths);
        text += buf;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Interface state and input

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<rozavuv_ui>()); }

char *ui_save(const puzzle_ui *pu) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "D%d", U(pu)->deaths);
    return dup_string(buf);
}

// A saved game without an interface record passes no text.
void ui_restore(puzzle_ui *pu, const char *text) {
    if (!text || text[0] != 'D') return;
    const char *p = text + 1;
    int deaths;
    if (decimal_read(&p, &deaths) && deaths >= 0) U(pu)->deaths = deaths;
}

void ui_after_change(puzzle_ui *pu, const puzzle_state *old_state, const puzzle_state *new_state) {
    rozavuv_ui *ui = U(pu);
    const rozavuv_state *o = S(old_state), *s = S(new_state);
    ui->just_died = !o->dead && s->dead && ui->just_moved && o->gems > 0;
    if (ui->just_died && ui->deaths < INT_MAX) ui->deaths++;
    ui->just_moved = false;
}

float anim_duration(const puzzle_state *, const puzzle_state *, int, puzzle_ui *pu) {
    if (pu) U(pu)->anim_length = 0.0f;
    return 0.0f;
}

// The direction of a key, or -1.
int key_direction(int button) {
    switch (button) {
    case INPUT_CURSOR_UP: return 0;
    case INPUT_CURSOR_RIGHT: return 2;
    case INPUT_CURSOR_DOWN: return 4;
    case INPUT_CURSOR_LEFT: return 6;
    default: break;
    }
    if ((button & INPUT_MOD_MASK) != INPUT_MOD_3) return -1;
    const int key = button & ~INPUT_MOD_MASK;
    static const char pad[] = "89632147";  // the number pad, clockwise from up
    for (int d = 0; d < 8; d++)
        if (key == pad[d]) return d;
    return -1;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rozavuv_state *s = S(ps);
    int d;
    if (button == INPUT_PRESS_PRIMARY) {
        const int t = V(pv)->tile;
        if (t <= 0) return nullptr;
        const int b = t / 2;
        const int64_t col = (static_cast<int64_t>(x) + t - b) / t - 1;
        const int64_t row = (static_cast<int64_t>(y) + t - b) / t - 1;
        if (col == s->ball_x && row == s->ball_y) return nullptr;
        const float dx = static_cast<float>(col - s->ball_x), dy = static_cast<float>(s->ball_y - row);
        const float a = std::atan2(dx, dy);  // 0 towards north, growing clockwise
        d = static_cast<int>(std::floor((a + 0.3926991f) / 0.7853982f + 16.0f)) % 8;
    } else if (button == INPUT_SELECT || button == INPUT_SELECT_ALT) {
        d = rozavuv_next_direction(s);
    } else {
        d = key_direction(button);
    }
    if (d < 0 || s->dead || !can_start(s, d)) return nullptr;
    U(pu)->just_moved = true;
    return decimal_text(d);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_LINES,      // grid lines, outlines, stop rings
    COL_WALL_LIGHT, // also the ball's centre
    COL_WALL_DARK,
    COL_BALL,
    COL_DEAD,
    COL_MINE,
    COL_GEM,
    COL_WALL_FACE,
    COL_ARROW,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const int b = tile / 2;
    *w = P(pp)->w * tile + 2 * b + 1;
    *h = P(pp)->h * tile + 2 * b + 1;
}

// Forgets what the view drew: the next redraw draws everything, at the new
// size.
void view_reset(rozavuv_view *v) {
    v->started = false;
    std::memset(v->drawn, '?', static_cast<size_t>(v->w) * v->h);
    v->held = false;
    v->held_x = v->held_y = -1;
}

// Makes the snapshot of the ball's square for the view's tile size.
void make_snapshot(canvas *cv, rozavuv_view *v) {
    if (v->under_ball) canvas_snapshot_free(cv, v->under_ball);
    v->under_ball = canvas_snapshot_new(cv, v->tile, v->tile);
    v->snapshot_tile = v->tile;
}

// A view sized without a canvas (a controller with nothing to draw on)
// makes its snapshot at its first redraw.
void view_set_tile(canvas *cv, puzzle_view *pv, const puzzle_params *, int tile) {
    rozavuv_view *v = V(pv);
    v->tile = tile;
    if (cv) make_snapshot(cv, v);
    view_reset(v);
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.75f, 0.25f, 0.25f, 0.5f, 0.0f, 0.5f, 0.5f, 0.75f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    rozavuv_view *v = record_new<rozavuv_view>();
    v->w = S(ps)->w;
    v->h = S(ps)->h;
    v->tile = TILE_PREFERRED;
    v->drawn = static_cast<char *>(safe_malloc(static_cast<size_t>(v->w) * v->h));
    view_reset(v);
    return V.opaque(v);
}

void view_free(canvas *cv, puzzle_view *pv) {
    if (!pv) return;
    rozavuv_view *v = V(pv);
    if (v->under_ball) canvas_snapshot_free(cv, v->under_ball);
    safe_free(v->drawn);
    safe_free(v);
}

void polygon(canvas *cv, std::initializer_list<int> pts, int fill, int outline) {
    std::vector<int> v(pts);
    canvas_polygon(cv, v.data(), static_cast<int>(v.size() / 2), fill, outline);
}

void draw_symbol(canvas *cv, int X, int Y, int t, char letter) {
    const int cx = X + t / 2, cy = Y + t / 2;
    switch (letter) {
    case WALL: {
        const int e = t / 8;
        polygon(cv, {X + t, Y + t, X + t, Y + 1, X + 1, Y + t}, COL_WALL_DARK, COL_WALL_DARK);
        polygon(cv, {X + 1, Y + 1, X + t, Y + 1, X + 1, Y + t}, COL_WALL_LIGHT, COL_WALL_LIGHT);
        canvas_fill_rect(cv, X + 1 + e, Y + 1 + e, t - 2 * e, t - 2 * e, COL_WALL_FACE);
        break;
    }
    case MINE: {
        const int r = std::max(t / 2 - 3, 0);
        canvas_circle(cv, cx, cy, 5 * r / 6, COL_MINE, COL_MINE);
        canvas_fill_rect(cv, cx - r / 6, cy - r, 2 * (r / 6) + 1, 2 * r + 1, COL_MINE);
        canvas_fill_rect(cv, cx - r, cy - r / 6, 2 * r + 1, 2 * (r / 6) + 1, COL_MINE);
        canvas_fill_rect(cv, cx - r / 3, cy - r / 3, r / 3, r / 4, COL_BACKGROUND);
        break;
    }
    case STOP: {
        const int q = 3 * t / 7;
        canvas_circle(cv, cx, cy, q, COL_LINES, COL_LINES);
        canvas_circle(cv, cx, cy, std::max(q - 4, 0), COL_BACKGROUND, COL_LINES);
        canvas_fill_rect(cv, X + q, Y + 1, t - 2 * q + 1, t - 1, COL_BACKGROUND);
        canvas_fill_rect(cv, X + 1, Y + q, t - 1, t - 2 * q + 1, COL_BACKGROUND);
        break;
    }
    case GEM: {
        const int k = 7 * t / 16, j = 5 * t / 16;
        polygon(cv, {cx, cy - k, cx - k, cy, cx, cy + k, cx + k, cy}, COL_GEM, COL_GEM);
        const int i = k - j;
        polygon(cv, {cx, cy - i, cx - i, cy, cx, cy + i, cx + i, cy}, COL_BACKGROUND, COL_BACKGROUND);
        break;
    }
    default: break;
    }
}

// A filled polygon traced along all its sides but the one from its last
// corner back to its first.
void traced(canvas *cv, const std::vector<int> &pts) {
    canvas_polygon(cv, pts.data(), static_cast<int>(pts.size() / 2), COL_ARROW, COL_ARROW);
    for (size_t i = 2; i + 1 < pts.size(); i += 2)
        canvas_thick_line(cv, 2.0f, static_cast<float>(pts[i - 2]), static_cast<float>(pts[i - 1]),
                          static_cast<float>(pts[i]), static_cast<float>(pts[i + 1]), COL_LINES);
}

// The arrow on the ball for the next move of the stored solution.
void draw_arrow(canvas *cv, int cx, int cy, int t, int d) {
    float L = static_cast<float>(2 * t / 5);
    if (d % 2) L *= 0.8f;
    const int ax = static_cast<int>(L * static_cast<float>(rozavuv_dx(d)));
    const int ay = static_cast<int>(L * static_cast<float>(rozavuv_dy(d)));
    const int nx = -ay, ny = ax;
    const int hx = cx + ax / 2, hy = cy + ay / 2;  // the middle of the arrow
    traced(cv, {hx + nx / 4, hy + ny / 4, hx + nx / 2, hy + ny / 2, cx + ax, cy + ay,
                hx - nx / 2, hy - ny / 2, hx - nx / 4, hy - ny / 4});
    traced(cv, {hx + nx / 4, hy + ny / 4, cx + nx / 4, cy + ny / 4, cx - nx / 4, cy - ny / 4,
                hx - nx / 4, hy - ny / 4});
}

// The eight-pointed star of a dead ball.
void draw_star(canvas *cv, int cx, int cy, int t) {
    const float r = static_cast<float>(3 * t / 7) / 2.0f;
    float mx[8], my[8];
    for (int i = 0; i < 8; i++) {
        const float x = static_cast<float>(rozavuv_dx(i) + rozavuv_dx((i + 1) % 8));
        const float y = static_cast<float>(rozavuv_dy(i) + rozavuv_dy((i + 1) % 8));
        const float len = std::sqrt(x * x + y * y);
        mx[i] = x / len;
        my[i] = y / len;
    }
    auto px = [&](float v) { return cx + static_cast<int>(r * v); };
    auto py = [&](float v) { return cy + static_cast<int>(r * v); };
    std::vector<int> octagon;
    for (int i = 0; i < 8; i++) {
        octagon.push_back(px(mx[i]));
        octagon.push_back(py(my[i]));
    }
    canvas_polygon(cv, octagon.data(), 8, COL_DEAD, COL_DEAD);
    for (int i = 0; i < 8; i++) {
        const int j = (i + 7) % 8;
        polygon(cv, {px(mx[j]), py(my[j]), px(mx[j] + mx[i]), py(my[j] + my[i]), px(mx[i]), py(my[i])},
                COL_DEAD, COL_DEAD);
    }
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    rozavuv_view *v = V(pv);
    const rozavuv_state *s = S(ps);
    const int t = v->tile, b = t / 2;
    if (!v->under_ball || v->snapshot_tile != t) make_snapshot(cv, v);

    // The square the ball stood on, as it was before the ball.
    if (v->held) {
        canvas_snapshot_restore(cv, v->under_ball, v->held_x, v->held_y);
        canvas_mark_dirty(cv, v->held_x, v->held_y, t, t);
        v->held = false;
    }
    if (!v->started) {
        for (int y = 0; y <= s->h; y++)
            canvas_thick_line(cv, 3.0f, static_cast<float>(b), static_cast<float>(b + y * t),
                              static_cast<float>(b + s->w * t), static_cast<float>(b + y * t), COL_LINES);
        for (int x = 0; x <= s->w; x++)
            canvas_thick_line(cv, 3.0f, static_cast<float>(b + x * t), static_cast<float>(b),
                              static_cast<float>(b + x * t), static_cast<float>(b + s->h * t), COL_LINES);
        v->started = true;
    }
    const int ball = s->ball_y * s->w + s->ball_x;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            const int i = y * s->w + x;
            char letter = s->grid[i];
            if (s->dead && i == ball && letter == MINE) letter = BLANK;
            if (v->drawn[i] == letter) continue;
            const int X = x * t + b, Y = y * t + b;
            canvas_clip(cv, X + 2, Y + 2, t - 4, t - 4);
            canvas_fill_rect(cv, X + 2, Y + 2, t - 4, t - 4, COL_BACKGROUND);
            draw_symbol(cv, X, Y, t, letter);
            canvas_unclip(cv);
            canvas_mark_dirty(cv, X, Y, t, t);
            v->drawn[i] = letter;
        }
    canvas_set_status(cv, status_text(s, U(pu)).c_str());

    // The ball, over a copy of what lies beneath it.
    const int X = s->ball_x * t + b, Y = s->ball_y * t + b;
    const int cx = X + t / 2, cy = Y + t / 2;
    v->held_x = X;
    v->held_y = Y;
    canvas_snapshot_capture(cv, v->under_ball, X, Y);
    if (s->dead) {
        draw_star(cv, cx, cy, t);
    } else {
        canvas_circle(cv, cx, cy, t / 3, COL_BALL, COL_LINES);
        canvas_circle(cv, cx, cy, t / 6, COL_WALL_LIGHT, COL_WALL_LIGHT);
        const int d = rozavuv_next_direction(s);
        if (d >= 0) draw_arrow(cv, cx, cy, t, d);
    }
    canvas_mark_dirty(cv, X, Y, t, t);
    v->held = true;
}

}  // namespace

const puzzle_ops rozavuv = {
    "Rozavuv",          // title
    "games.dozuzev",    // help_key
    "dozuzev",          // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<rozavuv_params, puzzle_params>,  // params_copy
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
    record_free,        // ui_free
    ui_save,            //
    ui_restore,         //
    nullptr,            // key_list
    ui_after_change,    //
    input_to_move,      //
    move_apply,         //
    TILE_PREFERRED,     // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    anim_duration,      //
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
    0,                  // behaviour_flags
};
