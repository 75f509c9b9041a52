// Ruzod: a grid of squares in 3 to 10 colours.  Each move floods the
// top-left square's region with another colour, so that the region takes in
// the squares of that colour beside it.  The grid is to be one colour within
// a move limit: the number of moves the game's own look-ahead solver needs,
// plus a chosen leniency.
#include "puzzles/ruzod.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/route.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 32;
const int MIN_COLOURS = 3, MAX_COLOURS = 10;
// Larger grids would take the solver, whose every move looks three floods
// ahead over the whole grid, too long to set the limit.
const int MAX_SIDE = 50;
const int MAX_LENIENCY = 1000000;

struct ruzod_params {
    int w, h, colours, leniency;
};

struct ruzod_view {
    bool started;
    int tile;
    int n;
    int *drawn;  // per square, the drawing code last drawn; -1 before the first draw
};

constexpr record_cast<ruzod_params, puzzle_params> P;
constexpr record_cast<ruzod_state, puzzle_state> S;
constexpr record_cast<ruzod_view, puzzle_view> V;

const char rules[] =
    "Ruzod is played on a grid of squares in several colours, each drawn as "
    "its own texture. Tap a square of any colour to flood the region in the "
    "top-left corner with that colour: the region is every square joined to "
    "the corner square through squares of its colour, so each flood takes in "
    "the squares of the new colour beside it.\n\n"
    "Make the whole grid one colour within the move limit shown below the "
    "grid. The limit is the number of moves the game's own solver needed, "
    "plus the extra moves the parameters allow. Show solution marks, move by "
    "move, the squares that the next colour of the solver's way would take "
    "in; tap any square of that colour to play it.";

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h, int colours, int leniency) {
    ruzod_params *p = record_new<ruzod_params>();
    *p = {w, h, colours, leniency};
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(12, 12, 6, 5); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const struct {
        const char *title;
        int w, h, colours, leniency;
    } presets[] = {
        {"12x12 Easy", 12, 12, 6, 5},   {"12x12 Medium", 12, 12, 6, 2},
        {"12x12 Hard", 12, 12, 6, 0},   {"16x16 Medium", 16, 16, 6, 2},
        {"16x16 Hard", 16, 16, 6, 0},   {"12x12, 3 colours", 12, 12, 3, 0},
        {"12x12, 4 colours", 12, 12, 4, 0},
    };
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    *title = dup_string(presets[i].title);
    *params = params_new(presets[i].w, presets[i].h, presets[i].colours, presets[i].leniency);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    ruzod_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    while (*s) {
        if (*s == 'c') {
            p->colours = decimal_value(s + 1);
            s = digits_end(s + 1);
        } else if (*s == 'm') {
            p->leniency = decimal_value(s + 1);
            s = digits_end(s + 1);
        } else {
            s++;
        }
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const ruzod_params *p = P(pp);
    char buf[64];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%dc%dm%d", p->w, p->h, p->colours, p->leniency);
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const ruzod_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 2);
    items[2] = {"Colours", OPT_TEXT, decimal_text(p->colours), 0};
    items[3] = {"Extra moves permitted", OPT_TEXT, decimal_text(p->leniency), 0};
    return items;
}

int item_value(const option_item &it) { return decimal_value(it.text ? it.text : ""); }

puzzle_params *settings_apply(const option_item *items) {
    return params_new(item_value(items[0]), item_value(items[1]), item_value(items[2]),
                      item_value(items[3]));
}

const char *params_check(const puzzle_params *pp, bool) {
    const ruzod_params *p = P(pp);
    if (p->w < 1 || p->h < 1 || static_cast<int64_t>(p->w) * p->h < 2)
        return "Grid must contain at least two squares";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 50";
    if (p->colours < MIN_COLOURS || p->colours > MAX_COLOURS)
        return "Must have between 3 and 10 colours";
    if (p->leniency < 0) return "Leniency must be non-negative";
    if (p->leniency > MAX_LENIENCY) return "Leniency must be at most 1000000";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Floods and the look-ahead solver

bool one_colour(const unsigned char *g, int n) {
    for (int i = 1; i < n; i++)
        if (g[i] != g[0]) return false;
    return true;
}

// Calls f(j) for each orthogonal neighbour j of square i.
template <class F> void each_neighbour(int i, int w, int h, F f) {
    const int x = i % w, y = i / w;
    if (x > 0) f(i - 1);
    if (x + 1 < w) f(i + 1);
    if (y > 0) f(i - w);
    if (y + 1 < h) f(i + w);
}

// Gives colour c to the top-left square and to every square of its old
// colour joined to it.  A fill with the region's own colour changes
// nothing (and must not walk: every square it reached would still match).
void fill(unsigned char *g, int w, int h, int c, std::vector<int> &queue) {
    const int o = g[0];
    if (o == c) return;
    queue.clear();
    g[0] = static_cast<unsigned char>(c);
    queue.push_back(0);
    for (size_t q = 0; q < queue.size(); q++)
        each_neighbour(queue[q], w, h, [&](int j) {
            if (g[j] == o) {
                g[j] = static_cast<unsigned char>(c);
                queue.push_back(j);
            }
        });
}

// What the solver weighs a grid by: dist is one more than the largest
// number of colour changes on the way from the top-left square to any
// square, number how many squares lie that far, control how many lie in
// the top-left region.  Fewer changes are better, then fewer squares at the
// most, then a larger region.
struct weight {
    int dist, number, control;
};

bool better(const weight &a, const weight &b) {
    if (a.dist != b.dist) return a.dist < b.dist;
    if (a.number != b.number) return a.number < b.number;
    return a.control > b.control;
}

// The look-ahead solver.  Each move is chosen by trying every colour, and
// after it every colour, and after that every colour again, and weighing
// the grid each three floods leave.  The deepest level does not flood at
// all: one pass over the grid it starts from gives the weights of all its
// colours at once (see choose_last).
class flood_solver {
  public:
    flood_solver(int w, int h, int k)
        : w_(w), h_(h), k_(k), n_(w * h), in_(static_cast<size_t>(n_)),
          dist_(static_cast<size_t>(n_)), mask_(static_cast<size_t>(n_)),
          order_(static_cast<size_t>(n_)), layer_start_(static_cast<size_t>(n_) + 2) {
        for (auto &g : look_) g.resize(static_cast<size_t>(n_));
    }

    // The colours that bring grid g to one colour.
    std::vector<unsigned char> solve(const unsigned char *start) {
        std::vector<unsigned char> g(start, start + n_), out;
        // The region colours met since the region last grew.  A move that
        // takes in nothing back to one of them would repeat an earlier
        // position, and the choice from there with it, for ever: then the
        // best move that takes in squares is played instead.
        unsigned seen = 1u << g[0];
        while (!one_colour(g.data(), n_)) {
            weight wt;
            int c = choose(g.data(), 0, &wt, false);
            if (touching_colours(g.data()) & (1u << c)) {
                seen = 0;
            } else if (seen & (1u << c)) {
                c = choose(g.data(), 0, &wt, true);
                seen = 0;
            }
            fill(g.data(), w_, h_, c, queue_);
            seen |= 1u << c;
            out.push_back(static_cast<unsigned char>(c));
        }
        return out;
    }

  private:
    // The best colour to flood grid g with at depth d (0 or 1), and its
    // weight in *out: the colours in order, each weighed by the best choice
    // one level deeper; a colour that finishes the grid is taken at once.
    // With grow_only, only colours that take in squares are tried.
    int choose(const unsigned char *g, int d, weight *out, bool grow_only) {
        weight best = {n_ + 1, 0, 0};
        int colour = -1;
        unsigned char *copy = look_[d].data();
        const unsigned touching = grow_only ? touching_colours(g) : ~0u;
        for (int m = 0; m < k_; m++) {
            if (m == g[0] || !(touching & (1u << m))) continue;
            std::memcpy(copy, g, static_cast<size_t>(n_));
            fill(copy, w_, h_, m, queue_);
            if (one_colour(copy, n_)) {
                *out = {-1, d, n_};
                return m;
            }
            weight wt;
            if (d == 0)
                choose(copy, 1, &wt, false);
            else
                choose_last(copy, &wt);
            if (better(wt, best)) {
                best = wt;
                colour = m;
            }
        }
        *out = best;
        return colour;
    }

    // The same at depth 2, where each colour is weighed by the distances of
    // the grid it leaves.  Those follow from the distances D of g itself:
    // flooding with m takes in the squares of colour m at distance 1, and a
    // square then lies one change nearer exactly when a shortest way to it
    // passes one of them, else as far as before.  So each square carries the
    // colours of the squares at distance 1 that shortest ways to it pass,
    // and the weight of every colour is counted from those.
    int choose_last(const unsigned char *g, weight *out) {
        measure(g);
        const int top = top_;
        const int region = layer_size(0);
        weight best = {n_ + 1, 0, 0};
        int colour = -1;
        for (int m = 0; m < k_; m++) {
            if (m == g[0]) continue;
            const int taken = first_[m];  // squares the flood takes in
            if (region + taken == n_) {
                *out = {-1, 2, n_};
                return m;
            }
            weight wt;
            if (lack_top_[m] > 0)
                wt = {top + 1, lack_top_[m], region + taken};
            else  // every farthest square comes one change nearer
                wt = {top, layer_size(top) + lack_next_[m], region + taken};
            if (better(wt, best)) {
                best = wt;
                colour = m;
            }
        }
        *out = best;
        return colour;
    }

    int layer_size(int d) const { return layer_start_[d + 1] - layer_start_[d]; }

    // Distances, the colour sets of shortest ways, and the counts that
    // choose_last reads, for grid g.
    void measure(const unsigned char *g) {
        distances(g);
        // The squares in order of distance.
        std::fill(layer_start_.begin(), layer_start_.end(), 0);
        for (int v : dist_) layer_start_[v + 1]++;
        for (int d = 0; d <= top_; d++) layer_start_[d + 1] += layer_start_[d];
        {
            std::vector<int> &next = cur_;
            next.assign(layer_start_.begin(), layer_start_.begin() + top_ + 1);
            for (int i = 0; i < n_; i++) order_[next[dist_[i]]++] = i;
        }
        // Each square's colours, layer by layer: at distance 1 its own; further
        // out those of its neighbours one change nearer, shared across the
        // squares of one colour joined to it (which lie as far).
        std::fill(in_.begin(), in_.end(), 0);
        for (int q = layer_start_[1]; q < layer_start_[top_ + 1]; q++) {
            const int start = order_[q];
            if (in_[start]) continue;
            const int d = dist_[start];
            queue_.clear();
            queue_.push_back(start);
            in_[start] = 1;
            unsigned bits = d == 1 ? 1u << g[start] : 0;
            for (size_t k = 0; k < queue_.size(); k++)
                each_neighbour(queue_[k], w_, h_, [&](int j) {
                    if (g[j] == g[start]) {
                        if (!in_[j]) {
                            in_[j] = 1;
                            queue_.push_back(j);
                        }
                    } else if (d > 1 && dist_[j] == d - 1) {
                        bits |= mask_[j];
                    }
                });
            for (int v : queue_) mask_[v] = bits;
        }
        std::fill(std::begin(first_), std::end(first_), 0);
        std::fill(std::begin(lack_top_), std::end(lack_top_), 0);
        std::fill(std::begin(lack_next_), std::end(lack_next_), 0);
        if (top_ >= 1)
            for (int q = layer_start_[1]; q < layer_start_[2]; q++) first_[g[order_[q]]]++;
        auto count_lacking = [&](int d, int *lack) {
            for (int q = layer_start_[d]; q < layer_start_[d + 1]; q++)
                for (int m = 0; m < k_; m++)
                    if (!(mask_[order_[q]] & (1u << m))) lack[m]++;
        };
        if (top_ >= 1) count_lacking(top_, lack_top_);
        if (top_ >= 2) count_lacking(top_ - 1, lack_next_);
    }

    // The colours of the squares that touch the top-left region, as bits.
    unsigned touching_colours(const unsigned char *g) {
        const int o = g[0];
        std::fill(in_.begin(), in_.end(), 0);
        queue_.clear();
        queue_.push_back(0);
        in_[0] = 1;
        unsigned found = 0;
        for (size_t q = 0; q < queue_.size(); q++)
            each_neighbour(queue_[q], w_, h_, [&](int j) {
                if (g[j] != o)
                    found |= 1u << g[j];
                else if (!in_[j]) {
                    in_[j] = 1;
                    queue_.push_back(j);
                }
            });
        return found;
    }

    // The least number of colour changes from the top-left square to each
    // square, breadth first with one queue for the current count and one
    // for the next; top_ becomes the largest.  (The last queue may hold
    // only squares reached again with fewer changes, so the count of
    // queues is no measure of it.)
    void distances(const unsigned char *g) {
        std::fill(dist_.begin(), dist_.end(), -1);
        cur_.clear();
        next_.clear();
        dist_[0] = 0;
        cur_.push_back(0);
        int d = 0;
        while (!cur_.empty()) {
            for (size_t q = 0; q < cur_.size(); q++) {
                const int i = cur_[q];
                if (dist_[i] != d) continue;  // reached with fewer changes since
                each_neighbour(i, w_, h_, [&](int j) {
                    const int nd = d + (g[j] != g[i]);
                    if (dist_[j] < 0 || nd < dist_[j]) {
                        dist_[j] = nd;
                        (nd == d ? cur_ : next_).push_back(j);
                    }
                });
            }
            std::swap(cur_, next_);
            next_.clear();
            d++;
        }
        top_ = *std::max_element(dist_.begin(), dist_.end());
    }

    int w_, h_, k_, n_;
    std::vector<unsigned char> look_[2], in_;
    std::vector<int> dist_;
    std::vector<unsigned> mask_;
    std::vector<int> order_, layer_start_, cur_, next_, queue_;
    int top_ = 0;
    int first_[MAX_COLOURS], lack_top_[MAX_COLOURS], lack_next_[MAX_COLOURS];
};

}  // namespace

std::vector<unsigned char> ruzod_solve(const unsigned char *grid, int w, int h, int k) {
    flood_solver solver(w, h, k);
    return solver.solve(grid);
}

int ruzod_next_colour(const ruzod_state *s) {
    if (!s->solution || s->solution_pos < 0 || s->solution_pos >= s->solution->len) return -1;
    return s->solution->steps[s->solution_pos];
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions and positions

char colour_char(int c) { return static_cast<char>(c < 10 ? '0' + c : 'A' + c - 10); }

int char_colour(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
    return -1;
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const ruzod_params *p = P(pp);
    const int n = p->w * p->h;
    std::vector<unsigned char> grid(static_cast<size_t>(n));
    // A grid in one colour would be finished before the first move: such a
    // grid (possible only when it is tiny) is drawn again.
    do {
        for (int i = 0; i < n; i++) grid[i] = static_cast<unsigned char>(rng_below(rs, p->colours));
    } while (one_colour(grid.data(), n));
    const int moves = static_cast<int>(ruzod_solve(grid.data(), p->w, p->h, p->colours).size());
    std::string desc;
    for (int i = 0; i < n; i++) desc += colour_char(grid[i]);
    desc += ',' + std::to_string(moves + p->leniency);
    return dup_string(desc.c_str());
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const ruzod_params *p = P(pp);
    const int n = p->w * p->h;
    for (int i = 0; i < n; i++) {
        if (!desc[i]) return "Not enough data in grid description";
        const int c = char_colour(desc[i]);
        if (c < 0) return "Bad character in grid description";
        if (c >= p->colours) return "Colour out of range in grid description";
    }
    if (desc[n] != ',') return "Expected ',' after grid description";
    const char *limit = desc + n + 1;
    if (limit[std::strspn(limit, "0123456789")]) return "Badly formatted move limit after grid description";
    int v;
    if (*limit && !decimal_read(&limit, &v)) return "Move limit out of range";
    return nullptr;
}

ruzod_state *state_new(int w, int h) {
    ruzod_state *s = static_cast<ruzod_state *>(safe_malloc(sizeof(ruzod_state)));
    std::memset(s, 0, sizeof *s);
    s->w = w;
    s->h = h;
    s->grid = safe_array<unsigned char>(static_cast<size_t>(w) * h);
    return s;
}

ruzod_state *state_dup(const ruzod_state *s) {
    ruzod_state *t = state_new(s->w, s->h);
    unsigned char *grid = t->grid;
    *t = *s;
    t->grid = grid;
    std::memcpy(t->grid, s->grid, static_cast<size_t>(s->w) * s->h);
    route_ref(t->solution);
    return t;
}

void state_release(ruzod_state *s) {
    if (!s) return;
    route_release(s->solution);
    safe_free(s->grid);
    safe_free(s);
}

void drop_solution(ruzod_state *s) {
    route_release(s->solution);
    s->solution = nullptr;
    s->solution_pos = 0;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const ruzod_params *p = P(pp);
    ruzod_state *s = state_new(p->w, p->h);
    const int n = p->w * p->h;
    s->colours = p->colours;
    s->leniency = p->leniency;
    for (int i = 0; i < n; i++) s->grid[i] = static_cast<unsigned char>(char_colour(desc[i]));
    const char *limit = desc + n + 1;
    if (!*limit || !decimal_read(&limit, &s->limit)) s->limit = 0;
    // A grid typed in one colour is finished before it starts.
    s->complete = one_colour(s->grid, n);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// The colours of a solve move: one or more numbers below k separated by
// single commas, and nothing else.  False for anything else.
bool read_solution(const char *p, int k, std::vector<unsigned char> *out) {
    for (;;) {
        const char *start = p;
        const int c = digits_read_capped(&p, k);
        if (p == start || c >= k) return false;
        out->push_back(static_cast<unsigned char>(c));
        if (!*p) return true;
        if (*p++ != ',') return false;
    }
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const ruzod_state *s0 = S(ps);
    if (move[0] == 'M') {
        const char *p = move + 1;
        int c;
        if (!decimal_read(&p, &c) || c < 0 || c >= s0->colours || c == s0->grid[0] ||
            s0->complete || s0->moves == INT32_MAX)
            return nullptr;
        ruzod_state *s = state_dup(s0);
        std::vector<int> queue;
        fill(s->grid, s->w, s->h, c, queue);
        s->moves++;
        s->complete = one_colour(s->grid, s->w * s->h);
        if (ruzod_next_colour(s) == c && s->solution_pos + 1 < s->solution->len)
            s->solution_pos++;
        else
            drop_solution(s);
        return S.opaque(s);
    }
    if (move[0] == 'S') {
        std::vector<unsigned char> colours;
        if (!read_solution(move + 1, s0->colours, &colours)) return nullptr;
        ruzod_state *s = state_dup(s0);
        s->solver_used = 1;
        drop_solution(s);
        s->solution = route_new(static_cast<int>(colours.size()));
        std::memcpy(s->solution->steps, colours.data(), colours.size());
        return S.opaque(s);
    }
    return nullptr;
}

char *solve_move(const puzzle_state *, const puzzle_state *ps, const char *, const char **error) {
    const ruzod_state *s = S(ps);
    if (s->complete) {
        *error = "Puzzle is already solved";
        return nullptr;
    }
    const std::vector<unsigned char> colours = ruzod_solve(s->grid, s->w, s->h, s->colours);
    std::string move = "S";
    for (size_t i = 0; i < colours.size(); i++) {
        if (i) move += ',';
        move += std::to_string(colours[i]);
    }
    return dup_string(move.c_str());
}

int outcome(const puzzle_state *ps) {
    const ruzod_state *s = S(ps);
    if (s->complete && s->moves <= s->limit) return OUTCOME_SOLVED;
    if (s->moves >= s->limit) return OUTCOME_LOST;
    return OUTCOME_GOING;
}

std::string status_text(const ruzod_state *s) {
    const char *prefix;
    if (s->complete)
        prefix = s->moves > s->limit ? "FAILED! " : s->solver_used ? "Auto-solved. " : "COMPLETED! ";
    else
        prefix = s->moves >= s->limit ? "FAILED! " : s->solver_used ? "Auto-solver used. " : "";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%d / %d moves (min %d)", prefix, s->moves, s->limit,
                  s->limit - s->leniency);
    return buf;
}

// ---------------------------------------------------------------------------
// Input

grid_geometry layout(const ruzod_state *s, int tile) { return {s->w, s->h, tile, tile / 2}; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const ruzod_state *s = S(ps);
    if (button != INPUT_PRESS_PRIMARY) return nullptr;
    int cx, cy;
    if (!layout(s, V(pv)->tile).cell_at(x, y, &cx, &cy)) return nullptr;
    const int c = s->grid[cy * s->w + cx];
    if (c == s->grid[0] || s->complete) return nullptr;
    char buf[16];
    std::snprintf(buf, sizeof buf, "M%d", c);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_HIGHLIGHT,  // frame, light side
    COL_LOWLIGHT,   // frame, dark side
    COL_SEPARATOR,  // outlines and the grid's backing
    COL_BLACK,      // the four grey levels of the textures
    COL_DARK,
    COL_LIGHT,
    COL_WHITE,
    NCOLOURS
};

// Bits of a square's drawing code besides its colour.
enum {
    EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_TOP = 4, EDGE_BOTTOM = 8,
    CORNER_TL = 16, CORNER_TR = 32, CORNER_BL = 64, CORNER_BR = 128,
    MARKED = 256,
    COLOUR_UNIT = 2048,
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = 2 * (tile / 2) + P(pp)->w * tile;
    *h = 2 * (tile / 2) + P(pp)->h * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.25f, 0.0f, 0.0f, 0.3f, 0.7f, 1.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const ruzod_state *s = S(ps);
    ruzod_view *v = record_new<ruzod_view>();
    v->tile = TILE_PREFERRED;
    v->n = s->w * s->h;
    v->drawn = safe_array<int>(static_cast<size_t>(v->n));
    for (int i = 0; i < v->n; i++) v->drawn[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

// A polygon filled and outlined in one colour, its corners relative to
// (ox, oy).
void shape(canvas *cv, int ox, int oy, std::vector<int> pts, int colour) {
    for (size_t i = 0; i < pts.size(); i += 2) {
        pts[i] += ox;
        pts[i + 1] += oy;
    }
    canvas_polygon(cv, pts.data(), static_cast<int>(pts.size() / 2), colour, colour);
}

int trunc_int(double v) { return static_cast<int>(v); }

// The texture of colour t over the m x m square at (x, y): a base of one
// grey level with figures of another, so that the ten colours tell apart in
// grey.
void draw_texture(canvas *cv, int x, int y, int m, int t) {
    static const int base[MAX_COLOURS] = {COL_BLACK, COL_DARK,  COL_LIGHT, COL_WHITE, COL_LIGHT,
                                          COL_WHITE, COL_LIGHT, COL_BLACK, COL_LIGHT, COL_DARK};
    canvas_fill_rect(cv, x, y, m, m, base[t]);
    switch (t) {
    case 4: {  // a checkerboard
        const double q = m / 4.0;
        static const int at[8][2] = {{1, 0}, {3, 0}, {1, 2}, {3, 2}, {0, 1}, {0, 3}, {2, 1}, {2, 3}};
        for (const auto &a : at) {
            const int x0 = trunc_int(a[0] * q), y0 = trunc_int(a[1] * q);
            const int x1 = trunc_int(a[0] * q + q), y1 = trunc_int(a[1] * q + q);
            shape(cv, x, y, {x0, y0, x1, y0, x1, y1, x0, y1}, COL_DARK);
        }
        break;
    }
    case 5: {  // diagonal stripes
        const double v = m / 6.0;
        for (int j = 1; j <= 5; j += 2) {
            const int a = trunc_int(j * v), b = trunc_int((j + 1) * v);
            shape(cv, x, y, {0, a, a, 0, b, 0, 0, b}, COL_DARK);
            shape(cv, x, y, {a, m, m, a, m, b, b, m}, COL_DARK);
        }
        break;
    }
    case 6: {  // dots
        const double v = m / 12.0;
        const int r = trunc_int(v);
        for (int row : {0, 6, 12})
            for (int col : {2, 5, 8, 11})
                canvas_circle(cv, x + trunc_int(col * v), y + trunc_int(row * v), r, COL_WHITE, COL_WHITE);
        for (int row : {3, 9})
            for (int col : {0, 3, 6, 9, 12})
                canvas_circle(cv, x + trunc_int(col * v), y + trunc_int(row * v), r, COL_WHITE, COL_WHITE);
        break;
    }
    case 7: {  // chevrons
        auto Y = [m](int k) { return k * m / 6; };
        const int half = m / 2;
        for (int k = 0; k < 3; k++) {
            shape(cv, x, y, {0, Y(2 * k + 1), half, Y(2 * k), half, Y(2 * k + 1), 0, Y(2 * k + 2)}, COL_LIGHT);
            shape(cv, x, y, {half, Y(2 * k), m, Y(2 * k + 1), m, Y(2 * k + 2), half, Y(2 * k + 1)}, COL_LIGHT);
        }
        break;
    }
    case 8: {  // triangles pointing in from each side
        const int a = m / 4, b = 3 * m / 4, c = m / 2;
        shape(cv, x, y, {a, 0, b, 0, c, a}, COL_BLACK);
        shape(cv, x, y, {0, a, 0, b, a, c}, COL_BLACK);
        shape(cv, x, y, {m, a, m, b, b, c}, COL_BLACK);
        shape(cv, x, y, {a, m, b, m, c, b}, COL_BLACK);
        break;
    }
    case 9: {  // two triangles meeting in the middle
        const int c = m / 2;
        shape(cv, x, y, {0, 0, m, 0, c, c}, COL_LIGHT);
        shape(cv, x, y, {0, m, m, m, c, c}, COL_LIGHT);
        break;
    }
    default: break;
    }
}

// The squares the next colour of the stored solution would join to the
// top-left region: the grid flooded with that colour, then with the value
// k that no square holds; the squares of the colour that hold k now.
std::vector<unsigned char> marked_squares(const ruzod_state *s) {
    const int n = s->w * s->h;
    std::vector<unsigned char> marked(static_cast<size_t>(n), 0);
    const int c = ruzod_next_colour(s);
    if (c < 0) return marked;
    std::vector<unsigned char> g(s->grid, s->grid + n);
    std::vector<int> queue;
    fill(g.data(), s->w, s->h, c, queue);
    fill(g.data(), s->w, s->h, s->colours, queue);
    for (int i = 0; i < n; i++) marked[i] = g[i] == s->colours && s->grid[i] == c;
    return marked;
}

int drawing_code(const ruzod_state *s, int x, int y, bool marked) {
    const int w = s->w, h = s->h;
    const int c = s->grid[y * w + x];
    // Whether the square at (x + dx, y + dy) is off the grid or of another
    // colour.
    auto differs = [&](int dx, int dy) {
        const int xx = x + dx, yy = y + dy;
        return !grid_inside(xx, yy, w, h) || s->grid[yy * w + xx] != c;
    };
    int code = c * COLOUR_UNIT + (marked ? MARKED : 0);
    if (differs(-1, 0)) code |= EDGE_LEFT;
    if (differs(1, 0)) code |= EDGE_RIGHT;
    if (differs(0, -1)) code |= EDGE_TOP;
    if (differs(0, 1)) code |= EDGE_BOTTOM;
    if (differs(-1, -1)) code |= CORNER_TL;
    if (differs(1, -1)) code |= CORNER_TR;
    if (differs(-1, 1)) code |= CORNER_BL;
    if (differs(1, 1)) code |= CORNER_BR;
    return code;
}

void draw_square(canvas *cv, int ts, int tx, int ty, int code) {
    const int s = ts / 32;
    const int colour = code / COLOUR_UNIT;
    canvas_clip(cv, tx, ty, ts, ts);
    draw_texture(cv, tx, ty, ts, colour);
    canvas_unclip(cv);
    if (code & EDGE_LEFT) canvas_fill_rect(cv, tx, ty, s, ts, COL_SEPARATOR);
    if (code & EDGE_RIGHT) canvas_fill_rect(cv, tx + ts - s, ty, s, ts, COL_SEPARATOR);
    if (code & EDGE_TOP) canvas_fill_rect(cv, tx, ty, ts, s, COL_SEPARATOR);
    if (code & EDGE_BOTTOM) canvas_fill_rect(cv, tx, ty + ts - s, ts, s, COL_SEPARATOR);
    if (code & CORNER_TL) canvas_fill_rect(cv, tx, ty, s, s, COL_SEPARATOR);
    if (code & CORNER_TR) canvas_fill_rect(cv, tx + ts - s, ty, s, s, COL_SEPARATOR);
    if (code & CORNER_BL) canvas_fill_rect(cv, tx, ty + ts - s, s, s, COL_SEPARATOR);
    if (code & CORNER_BR) canvas_fill_rect(cv, tx + ts - s, ty + ts - s, s, s, COL_SEPARATOR);
    if (code & MARKED) {
        // Light rings on dark textures, dark rings on light ones.
        const bool dark = colour == 0 || colour == 1 || colour == 7 || colour == 8 || colour == 9;
        const int outer = dark ? COL_WHITE : COL_BLACK, inner = dark ? COL_BLACK : COL_WHITE;
        const int r = ts / 6;
        canvas_circle(cv, tx + ts / 2, ty + ts / 2, r, outer, outer);
        canvas_circle(cv, tx + ts / 2, ty + ts / 2, r / 2, inner, inner);
    }
    canvas_mark_dirty(cv, tx, ty, ts, ts);
}

// The recessed frame round the grid and the grid's backing.
void draw_frame(canvas *cv, int w, int h, int ts) {
    const int s = ts / 32;
    const int x0 = ts / 2 - ts / 5, y0 = x0;
    const int x1 = ts / 2 + w * ts + ts / 5 - 1, y1 = ts / 2 + h * ts + ts / 5 - 1;
    int pts[10] = {x1, y1, x1, y0, x1 - ts, y0 + ts, x0 + ts, y1 - ts, x0, y1};
    canvas_polygon(cv, pts, 5, COL_HIGHLIGHT, COL_HIGHLIGHT);
    pts[0] = x0;
    pts[1] = y0;
    canvas_polygon(cv, pts, 5, COL_LOWLIGHT, COL_LOWLIGHT);
    canvas_fill_rect(cv, ts / 2 - s, ts / 2 - s, 2 * s + w * ts, 2 * s + h * ts, COL_SEPARATOR);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    ruzod_view *v = V(pv);
    const ruzod_state *s = S(ps);
    const int ts = v->tile;
    if (!v->started) {
        draw_frame(cv, s->w, s->h, ts);
        v->started = true;
    }
    const std::vector<unsigned char> marked = marked_squares(s);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            const int i = y * s->w + x;
            const int code = drawing_code(s, x, y, marked[i] != 0);
            if (v->drawn[i] == code) continue;
            draw_square(cv, ts, ts * x + ts / 2, ts * y + ts / 2, code);
            v->drawn[i] = code;
        }
    canvas_set_status(cv, status_text(s).c_str());
}

}  // namespace

const puzzle_ops ruzod = {
    "Ruzod",            // title
    "games.ruzod",      // help_key
    "ruzod",            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<ruzod_params, puzzle_params>,  // params_copy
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
    puzzle_no_ui_create,  // ui_create
    puzzle_no_ui_free,  // ui_free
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
    0,                  // behaviour_flags
};
