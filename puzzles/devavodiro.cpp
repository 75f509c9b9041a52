// Devavodiro: a rectangle-division puzzle on grids of up to 16 x 16 cells.
// The player draws lines along cell edges; the grid is solved when every
// rectangle the lines make holds exactly one number and that number is its
// area.  The generator divides a smaller grid into random rectangles,
// stretches it to full size, and lets the solver choose where the numbers
// stand so that the division is the only one.
#include "puzzles/devavodiro.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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
#include "puzzles/catalogue.h"

namespace {

const int MAX_SIDE = 16;
const int TILE_PREFERRED = 24;

struct dv_params {
    int w, h;
    float expansion;  // how much larger than the first layout the grid is
    unsigned char unique;
};

// Pointer input in half-grid coordinates: even X and Y a grid point, both
// odd a cell centre, one odd an edge.
struct dv_ui {
    int start_x, start_y;  // -1 while no drag is in progress
    int end_x, end_y;
    unsigned char dragged;  // the pointer has moved to another point
    int x1, y1, x2, y2;     // the drag rectangle in cells (x2, y2 one past), -1 for none
};

struct dv_view {
    unsigned char started;  // the border has been drawn
    int w, h, tile;
    int *drawn;  // w * h: the picture word each cell was last drawn with
};

constexpr record_cast<dv_params, puzzle_params> P;
constexpr record_cast<devavodiro_state, puzzle_state> S;
constexpr record_cast<dv_ui, puzzle_ui> U;
constexpr record_cast<dv_view, puzzle_view> V;

struct dv_rect {
    int x, y, w, h;
    bool contains(int cx, int cy) const { return cx >= x && cx < x + w && cy >= y && cy < y + h; }
};

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Divide the grid into rectangles along the lines between the squares, so "
    "that:\n\n"
    "- every rectangle contains exactly one number;\n"
    "- that number is the rectangle's area, in squares.\n\n"
    "Tap the edge between two squares to draw or remove a line there. Drag "
    "from one corner of a rectangle to the opposite corner, or from one square "
    "to another, to outline the whole rectangle at once: its border is drawn "
    "and the lines inside it are cleared. Rectangles that are right are shaded "
    "grey.";

puzzle_params *params_new(int w, int h, float expansion, bool unique) {
    dv_params *p = record_new<dv_params>();
    p->w = w;
    p->h = h;
    p->expansion = expansion;
    p->unique = unique ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(7, 7, 0.0f, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= 5) return false;
    const int side = 7 + 2 * i;
    *title = grid_size_text(side, side);
    *params = params_new(side, side, 0.0f, true);
    return true;
}

// A double as the nearest float, out-of-range values as infinities (the
// plain conversion of those is undefined).
float to_float(double d) {
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

void params_parse(puzzle_params *pp, const char *text) {
    dv_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        s = digits_end(s);
    }
    if (*s == 'e') {
        s++;
        p->expansion = to_float(std::strtod(s, nullptr));
        while (*s == '.' || (*s >= '0' && *s <= '9')) s++;
    }
    if (*s == 'a') p->unique = 0;
}

char *params_format(const puzzle_params *pp, bool full) {
    const dv_params *p = P(pp);
    char buf[96];
    int n = std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    if (full) {
        if (p->expansion != 0.0f)
            n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "e%g",
                               static_cast<double>(p->expansion));
        if (!p->unique) std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "a");
    }
    return dup_string(buf);
}

// The form's choice for an expansion: tenths, truncated in single
// precision (0.7 gives 7), held to the eleven choices 0% .. 100%.
int expansion_choice(float expansion) {
    const float tenths = expansion * 10.0f;
    if (!(tenths > 0.0f)) return 0;  // also NaN
    if (tenths >= 10.0f) return 10;
    return static_cast<int>(tenths);
}

option_item *settings_form(const puzzle_params *pp) {
    const dv_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 2);
    items[2] = {"Expansion factor", OPT_CHOICE,
                const_cast<char *>(":0%:10%:20%:30%:40%:50%:60%:70%:80%:90%:100%"),
                expansion_choice(p->expansion)};
    items[3] = {"Ensure unique solution", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->unique != 0);
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      static_cast<float>(items[2].value) / 10.0f, option_toggle(items[3]));
}

// The sizes a grid may have at all.
const char *size_error(int w, int h) {
    if (w <= 0 || h <= 0) return "Width and height must both be greater than zero";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both not be greater than 16";
    if (w * h == 1) return "Grid area must be greater than one";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool) {
    const dv_params *p = P(pp);
    if (const char *e = size_error(p->w, p->h)) return e;
    if (p->expansion < 0.0f) return "Expansion factor may not be negative";
    // A NaN passes the test above; neither it nor an infinity gives a
    // layout size.
    if (!std::isfinite(p->expansion)) return "Expansion factor must be a finite number";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

devavodiro_state *state_new(int w, int h) {
    devavodiro_state *s = static_cast<devavodiro_state *>(safe_malloc(sizeof(devavodiro_state)));
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    s->w = w;
    s->h = h;
    s->numbers = safe_array<int>(n);
    s->vedge = safe_array<unsigned char>(n);
    s->hedge = safe_array<unsigned char>(n);
    s->correct = safe_array<unsigned char>(n);
    std::memset(s->numbers, 0, n * sizeof(int));
    std::memset(s->vedge, 0, n);
    std::memset(s->hedge, 0, n);
    std::memset(s->correct, 0, n);
    s->completed = 0;
    s->cheated = 0;
    return s;
}

devavodiro_state *state_dup(const devavodiro_state *s) {
    devavodiro_state *t = state_new(s->w, s->h);
    const size_t n = static_cast<size_t>(s->w) * static_cast<size_t>(s->h);
    std::memcpy(t->numbers, s->numbers, n * sizeof(int));
    std::memcpy(t->vedge, s->vedge, n);
    std::memcpy(t->hedge, s->hedge, n);
    std::memcpy(t->correct, s->correct, n);
    t->completed = s->completed;
    t->cheated = s->cheated;
    return t;
}

void state_release(devavodiro_state *s) {
    if (!s) return;
    safe_free(s->numbers);
    safe_free(s->vedge);
    safe_free(s->hedge);
    safe_free(s->correct);
    safe_free(s);
}

// Whether there is a line, or the grid's own border, left of column x
// (0 .. w) in row y, or on top of row y (0 .. h) in column x.
bool vline(const devavodiro_state *s, int x, int y) {
    return x == 0 || x == s->w || s->vedge[y * s->w + x];
}
bool hline(const devavodiro_state *s, int x, int y) {
    return y == 0 || y == s->h || s->hedge[y * s->w + x];
}

// Recomputes the correctness map: a cell is 1 when the lines around it
// close a rectangle with no line inside, holding one number equal to its
// area.
void mark_correct(devavodiro_state *s) {
    const int w = s->w, h = s->h;
    std::vector<unsigned char> seen(static_cast<size_t>(w) * h, 0);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (seen[y * w + x]) continue;
            int rw = 1, rh = 1;
            while (!vline(s, x + rw, y)) rw++;
            while (!hline(s, x, y + rh)) rh++;
            bool closed = true;
            for (int xx = x; xx < x + rw && closed; xx++)
                for (int yy = y; yy <= y + rh && closed; yy++)
                    closed = hline(s, xx, yy) == (yy == y || yy == y + rh);
            for (int yy = y; yy < y + rh && closed; yy++)
                for (int xx = x; xx <= x + rw && closed; xx++)
                    closed = vline(s, xx, yy) == (xx == x || xx == x + rw);
            if (!closed) {
                s->correct[y * w + x] = 0;
                seen[y * w + x] = 1;
                continue;
            }
            int count = 0, value = 0;
            for (int yy = y; yy < y + rh; yy++)
                for (int xx = x; xx < x + rw; xx++)
                    if (s->numbers[yy * w + xx]) {
                        count++;
                        value = s->numbers[yy * w + xx];
                    }
            const unsigned char ok = count == 1 && value == rw * rh;
            for (int yy = y; yy < y + rh; yy++)
                for (int xx = x; xx < x + rw; xx++) {
                    s->correct[yy * w + xx] = ok;
                    seen[yy * w + xx] = 1;
                }
        }
}

bool all_correct(const devavodiro_state *s) {
    const int n = s->w * s->h;
    for (int i = 0; i < n; i++)
        if (!s->correct[i]) return false;
    return true;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = size_error(P(pp)->w, P(pp)->h)) return e;
    const int n = P(pp)->w * P(pp)->h;
    int cells = 0;  // held at n + 1 once past the end: the verdict is the same
    bool too_large = false;
    for (const char *p = desc; *p;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            cells += c - 'a' + 1;
            p++;
        } else if (c == '_') {
            p++;
        } else if (c >= '1' && c <= '9') {
            // No rectangle can hold more cells than the grid.
            if (digits_read_capped(&p, n) > n) too_large = true;
            cells++;
        } else {
            return "Invalid character in game description";
        }
        if (cells > n) cells = n + 1;
    }
    if (cells < n) return "Not enough data to fill grid";
    if (cells > n) return "Too much data to fit in grid";
    if (too_large) return "Out-of-range number in game description";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    devavodiro_state *s = state_new(w, h);
    int pos = 0;
    for (const char *p = desc; *p && pos < n;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            pos += c - 'a' + 1;
            p++;
        } else if (c >= '1' && c <= '9') {
            s->numbers[pos++] = digits_read_capped(&p, n);
        } else {
            p++;
        }
    }
    mark_correct(s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// n numbers separated by single commas and then the end of the text.
bool read_numbers(const char *p, int *out, int n) {
    for (int i = 0; i < n; i++) {
        if (i > 0 && *p++ != ',') return false;
        if (!decimal_read(&p, &out[i])) return false;
    }
    return *p == '\0';
}

// Outlines the rectangle of cells x .. x + rw - 1, y .. y + rh - 1 in the
// two line arrays: lines inside it cleared, and for an outline ('R') its
// boundary set, except along the grid's border, which has no line bytes.
// True when a line changed.
bool outline(int w, int h, unsigned char *vedge, unsigned char *hedge, char mode, int x, int y,
             int rw, int rh) {
    bool changed = false;
    auto put = [&](unsigned char &line, unsigned char v) {
        if (line != v) changed = true;
        line = v;
    };
    for (int yy = y; yy < y + rh; yy++)
        for (int xx = x + 1; xx < x + rw; xx++) put(vedge[yy * w + xx], 0);
    for (int yy = y + 1; yy < y + rh; yy++)
        for (int xx = x; xx < x + rw; xx++) put(hedge[yy * w + xx], 0);
    if (mode != 'R') return changed;
    for (int yy = y; yy < y + rh; yy++) {
        if (x >= 1 && x < w) put(vedge[yy * w + x], 1);
        if (x + rw >= 1 && x + rw < w) put(vedge[yy * w + x + rw], 1);
    }
    for (int xx = x; xx < x + rw; xx++) {
        if (y >= 1 && y < h) put(hedge[y * w + xx], 1);
        if (y + rh >= 1 && y + rh < h) put(hedge[(y + rh) * w + xx], 1);
    }
    return changed;
}

// Sets the lines from the solve move's '0'/'1' characters: vertical lines
// row by row, then horizontal ones; a short text leaves the rest clear.
void read_solution(devavodiro_state *s, const char *p) {
    const int w = s->w, h = s->h;
    std::memset(s->vedge, 0, static_cast<size_t>(w) * h);
    std::memset(s->hedge, 0, static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 1; x < w; x++) {
            if (!*p) return;
            s->vedge[y * w + x] = *p++ == '1';
        }
    for (int y = 1; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (!*p) return;
            s->hedge[y * w + x] = *p++ == '1';
        }
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const devavodiro_state *s0 = S(ps);
    const int w = s0->w, h = s0->h;
    if (move[0] == 'S') {
        devavodiro_state *s = state_dup(s0);
        read_solution(s, move + 1);
        s->cheated = 1;
        mark_correct(s);
        return S.opaque(s);
    }
    int v[4];
    devavodiro_state *s = nullptr;
    if ((move[0] == 'H' || move[0] == 'V') && read_numbers(move + 1, v, 2)) {
        const int x = v[0], y = v[1];
        const bool horizontal = move[0] == 'H';
        const bool ok = horizontal ? x >= 0 && x < w && y >= 1 && y < h
                                   : x >= 1 && x < w && y >= 0 && y < h;
        if (!ok) return nullptr;
        s = state_dup(s0);
        unsigned char &line = (horizontal ? s->hedge : s->vedge)[y * w + x];
        line = line ? 0 : 1;
    } else if ((move[0] == 'R' || move[0] == 'E') && read_numbers(move + 1, v, 4)) {
        const int x = v[0], y = v[1], rw = v[2], rh = v[3];
        // The sizes are compared with what is left of the grid, so that no
        // sum can wrap.
        if (x < 0 || y < 0 || rw < 0 || rh < 0 || x > w || y > h || rw > w - x || rh > h - y)
            return nullptr;
        s = state_dup(s0);
        outline(w, h, s->vedge, s->hedge, move[0], x, y, rw, rh);
    } else {
        return nullptr;
    }
    s->cheated = 0;
    mark_correct(s);
    s->completed = all_correct(s) ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const devavodiro_state *s) {
    if (s->cheated) return STATUS_AUTO_SOLVED;
    return s->completed ? STATUS_COMPLETED : "";
}

}  // namespace

// ---------------------------------------------------------------------------
// Solver

namespace {

class rect_solver {
  public:
    rect_solver(int w, int h, std::vector<devavodiro_number> &numbers, rng *r)
        : w_(w), h_(h), wh_(w * h), n_(static_cast<int>(numbers.size())), nums_(numbers), rng_(r),
          placements_(static_cast<size_t>(n_)),
          cover_(static_cast<size_t>(n_) * static_cast<size_t>(wh_), 0),
          where_(static_cast<size_t>(wh_), -1), counter_(static_cast<size_t>(n_), 0) {}

    int run(unsigned char *hedge, unsigned char *vedge) {
        set_up();
        deduce();
        return verdict(hedge, vedge);
    }

  private:
    int w_, h_, wh_, n_;
    std::vector<devavodiro_number> &nums_;
    rng *rng_;
    std::vector<std::vector<dv_rect>> placements_;
    // Per (number, cell): how many of the number's placements cover the
    // cell; -1 when the cell belongs to another number, -2 when to this one.
    std::vector<int> cover_;
    std::vector<int> where_;  // per cell: the number that may stand there, or -1
    std::vector<int> counter_;

    int &cover(int k, int c) { return cover_[static_cast<size_t>(k) * wh_ + c]; }

    void set_up() {
        for (int k = 0; k < n_; k++) {
            const devavodiro_number &num = nums_[k];
            if (num.positions.empty()) continue;
            int minx = w_, miny = h_, maxx = -1, maxy = -1;
            for (int c : num.positions) {
                minx = std::min(minx, c % w_);
                maxx = std::max(maxx, c % w_);
                miny = std::min(miny, c / w_);
                maxy = std::max(maxy, c / w_);
            }
            for (int rw = 1; rw <= w_ && rw <= num.area; rw++) {
                if (num.area % rw) continue;
                const int rh = num.area / rw;
                if (rh > h_) continue;
                for (int y = miny - rh + 1; y <= maxy; y++)
                    for (int x = minx - rw + 1; x <= maxx; x++) {
                        if (x < 0 || y < 0 || x + rw > w_ || y + rh > h_) continue;
                        const dv_rect r = {x, y, rw, rh};
                        bool holds = false;
                        for (int c : num.positions) holds = holds || r.contains(c % w_, c / w_);
                        if (holds) placements_[k].push_back(r);
                    }
            }
            for (const dv_rect &r : placements_[k])
                for (int yy = r.y; yy < r.y + r.h; yy++)
                    for (int xx = r.x; xx < r.x + r.w; xx++) cover(k, yy * w_ + xx)++;
            for (int c : num.positions) where_[c] = k;
        }
    }

    void own(int k, int c) {
        for (int j = 0; j < n_; j++) cover(j, c) = -1;
        cover(k, c) = -2;
    }

    bool owned(int c) {
        for (int j = 0; j < n_; j++)
            if (cover(j, c) == -2) return true;
        return false;
    }

    // Removes placement i of number k; the last placement takes its slot.
    void remove_placement(int k, size_t i) {
        std::vector<dv_rect> &list = placements_[k];
        const dv_rect r = list[i];
        for (int yy = r.y; yy < r.y + r.h; yy++)
            for (int xx = r.x; xx < r.x + r.w; xx++) {
                int &v = cover(k, yy * w_ + xx);
                if (v > 0) v--;
            }
        list[i] = list.back();
        list.pop_back();
    }

    // Whether placement r of number k cannot be its rectangle: it covers a
    // cell of another number, every possible position of another number,
    // or none of k's own.
    bool ruled_out(int k, const dv_rect &r) {
        bool taken = false;
        std::vector<int> touched;
        for (int yy = r.y; yy < r.y + r.h; yy++)
            for (int xx = r.x; xx < r.x + r.w; xx++) {
                const int c = yy * w_ + xx;
                if (cover(k, c) == -1) taken = true;
                const int o = where_[c];
                if (o >= 0 && counter_[o]++ == 0) touched.push_back(o);
            }
        bool covers_other = false;
        for (int o : touched)
            if (o != k && counter_[o] == static_cast<int>(nums_[o].positions.size()))
                covers_other = true;
        const bool misses_own = counter_[k] == 0;
        for (int o : touched) counter_[o] = 0;
        return taken || covers_other || misses_own;
    }

    // The single-position and common-cell rules; false when they meet a
    // cell that no placement of its number can reach.
    bool claim_cells() {
        for (int k = 0; k < n_; k++) {
            if (nums_[k].positions.size() != 1) continue;
            const int c = nums_[k].positions[0];
            const int v = cover(k, c);
            if (v == -2) continue;
            if (v <= 0) return false;
            own(k, c);
        }
        for (int k = 0; k < n_; k++) {
            int x0 = 0, y0 = 0, x1 = w_ - 1, y1 = h_ - 1;
            for (const dv_rect &r : placements_[k]) {
                x0 = std::max(x0, r.x);
                y0 = std::max(y0, r.y);
                x1 = std::min(x1, r.x + r.w - 1);
                y1 = std::min(y1, r.y + r.h - 1);
            }
            for (int yy = y0; yy <= y1; yy++)
                for (int xx = x0; xx <= x1; xx++) {
                    const int c = yy * w_ + xx;
                    if (cover(k, c) == -2) continue;
                    if (cover(k, c) <= 0) return false;
                    own(k, c);
                }
        }
        return true;
    }

    bool prune_placements() {
        bool removed = false;
        for (int k = 0; k < n_; k++) {
            std::vector<dv_rect> &list = placements_[k];
            for (size_t i = 0; i < list.size();) {
                if (ruled_out(k, list[i])) {
                    remove_placement(k, i);
                    removed = true;
                } else {
                    i++;
                }
            }
        }
        // A cell that only one number can still reach is that number's.
        for (int c = 0; c < wh_; c++) {
            if (owned(c)) continue;
            int only = -1, count = 0;
            for (int j = 0; j < n_; j++)
                if (cover(j, c) > 0) {
                    only = j;
                    count++;
                }
            if (count != 1) continue;
            std::vector<dv_rect> &list = placements_[only];
            for (size_t i = 0; i < list.size();) {
                if (!list[i].contains(c % w_, c / w_)) {
                    remove_placement(only, i);
                    removed = true;
                } else {
                    i++;
                }
            }
        }
        return removed;
    }

    // The generator's step: confines one number to part of another's
    // placement, which rules that placement out.  True when a position was
    // removed.
    bool confine_at_random() {
        struct triple {
            int l, m, o;
        };
        std::vector<triple> list;
        for (int l = 0; l < n_; l++)
            for (size_t m = 0; m < placements_[l].size(); m++) {
                const dv_rect &r = placements_[l][m];
                for (int yy = r.y; yy < r.y + r.h; yy++)
                    for (int xx = r.x; xx < r.x + r.w; xx++) {
                        const int o = where_[yy * w_ + xx];
                        if (o >= 0 && o != l) list.push_back({l, static_cast<int>(m), o});
                    }
            }
        if (list.empty()) return false;
        const triple t = list[static_cast<size_t>(rng_below(rng_, static_cast<int>(list.size())))];
        const dv_rect r = placements_[t.l][static_cast<size_t>(t.m)];
        std::vector<int> &pos = nums_[t.o].positions;
        bool removed = false;
        for (size_t i = 0; i < pos.size();) {
            if (!r.contains(pos[i] % w_, pos[i] / w_)) {
                where_[pos[i]] = -1;
                pos[i] = pos.back();
                pos.pop_back();
                removed = true;
            } else {
                i++;
            }
        }
        return removed;
    }

    void deduce() {
        for (;;) {
            if (!claim_cells()) return;
            if (prune_placements()) continue;
            if (!rng_ || !confine_at_random()) return;
        }
    }

    int verdict(unsigned char *hedge, unsigned char *vedge) {
        int result = 1;
        for (int k = 0; k < n_; k++) {
            const std::vector<dv_rect> &list = placements_[k];
            if (list.empty()) {
                result = 0;
            } else if (list.size() > 1) {
                result = 2;
            } else if (hedge && vedge) {
                const dv_rect &r = list[0];
                for (int yy = r.y; yy < r.y + r.h; yy++) {
                    if (r.x > 0) vedge[yy * w_ + r.x] = 1;
                    if (r.x + r.w < w_) vedge[yy * w_ + r.x + r.w] = 1;
                }
                for (int xx = r.x; xx < r.x + r.w; xx++) {
                    if (r.y > 0) hedge[r.y * w_ + xx] = 1;
                    if (r.y + r.h < h_) hedge[(r.y + r.h) * w_ + xx] = 1;
                }
            }
        }
        return result;
    }
};

}  // namespace

int devavodiro_solve(int w, int h, std::vector<devavodiro_number> &numbers, unsigned char *hedge,
                     unsigned char *vedge, rng *r) {
    rect_solver solver(w, h, numbers, r);
    return solver.run(hedge, vedge);
}

int devavodiro_layout_side(int side, float expansion) {
    // Single precision throughout: 16 / (1 + 0.6) is 10 here, 9.99... in
    // double.  A side that the parameter check would refuse stays as it is.
    const float factor = expansion + 1.0f;
    int n = side;
    if (factor >= 1.0f) n = static_cast<int>(static_cast<float>(side) / factor);
    if (n < 2 && side > 1) n = 2;
    // A side of one cell stays one cell: it cannot shrink to nothing.
    return std::max(n, 1);
}

namespace {

// The solve move's text for two line arrays.
std::string solution_text(int w, int h, const unsigned char *vedge, const unsigned char *hedge) {
    std::string out = "S";
    for (int y = 0; y < h; y++)
        for (int x = 1; x < w; x++) out += vedge[y * w + x] ? '1' : '0';
    for (int y = 1; y < h; y++)
        for (int x = 0; x < w; x++) out += hedge[y * w + x] ? '1' : '0';
    return out;
}

// Whether a solve move's lines make every rectangle of the position right.
bool solves(const devavodiro_state *s0, const char *move) {
    if (move[0] != 'S') return false;
    devavodiro_state *t = state_dup(s0);
    read_solution(t, move + 1);
    mark_correct(t);
    const bool ok = all_correct(t);
    state_release(t);
    return ok;
}

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *aux,
                 const char **error) {
    const devavodiro_state *s = S(initial);
    // A stored aux text is used only when it really is a solution.
    if (aux && solves(s, aux)) return dup_string(aux);
    const int w = s->w, h = s->h, n = w * h;
    std::vector<devavodiro_number> numbers;
    for (int c = 0; c < n; c++)
        if (s->numbers[c] > 0) numbers.push_back({s->numbers[c], {c}});
    std::vector<unsigned char> vedge(static_cast<size_t>(n), 0), hedge(static_cast<size_t>(n), 0);
    const int result = devavodiro_solve(w, h, numbers, hedge.data(), vedge.data(), nullptr);
    const std::string move = solution_text(w, h, vedge.data(), hedge.data());
    // The rectangles the solver fixed may leave cells over, or overlap.
    if (!solves(s, move.c_str())) {
        *error = result == 2 ? "Unable to find a unique solution" : "No solution exists for this puzzle";
        return nullptr;
    }
    return dup_string(move.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// A layout of rectangles: per cell, the index of its rectangle's top-left
// cell; -1 for a free cell, -2 where no rectangle could be placed.
struct layout {
    int w, h;
    std::vector<int> cells;

    layout(int lw, int lh) : w(lw), h(lh), cells(static_cast<size_t>(lw) * lh, -1) {}
    int &at(int x, int y) { return cells[static_cast<size_t>(y) * w + x]; }
    int at(int x, int y) const { return cells[static_cast<size_t>(y) * w + x]; }

    // The rectangle holding a cell; a cell without one stands alone.
    dv_rect find(int x, int y) const {
        const int v = at(x, y);
        if (v < 0) return {x, y, 1, 1};
        const int x0 = v % w, y0 = v / w;
        int rw = 1, rh = 1;
        while (x0 + rw < w && at(x0 + rw, y0) == v) rw++;
        while (y0 + rh < h && at(x0, y0 + rh) == v) rh++;
        return {x0, y0, rw, rh};
    }

    void place(const dv_rect &r) {
        const int label = r.y * w + r.x;
        for (int yy = r.y; yy < r.y + r.h; yy++)
            for (int xx = r.x; xx < r.x + r.w; xx++) at(xx, yy) = label;
    }

    // Renames every rectangle by its top-left cell, the first of its cells
    // in row-major order.  The old labels must tell rectangles apart.
    void relabel() {
        std::vector<int> renamed(cells.size(), -1);
        for (size_t i = 0; i < cells.size(); i++) {
            int &name = renamed[static_cast<size_t>(cells[i])];
            if (name < 0) name = static_cast<int>(i);
            cells[i] = name;
        }
    }

    layout transposed() const {
        layout t(h, w);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) t.at(y, x) = at(x, y);
        t.relabel();
        return t;
    }
};

// Every rectangle of free cells over cell (sx, sy) that the layout may
// take there.
std::vector<dv_rect> rectangles_over(const layout &g, int sx, int sy) {
    const int w = g.w, h = g.h;
    int maxarea = w * h / 6;
    if (maxarea < 2) maxarea = 2;

    // How far up and down each column is free, within the columns between
    // it and sx.
    std::vector<int> top(static_cast<size_t>(w)), bottom(static_cast<size_t>(w));
    for (int dy = -1; dy <= 1; dy += 2) {
        std::vector<int> &extent = dy == -1 ? top : bottom;
        for (int dx = -1; dx <= 1; dx += 2)
            for (int x = sx; x >= 0 && x < w; x += dx) {
                extent[x] = -2 * h * dy;
                for (int y = sy; y >= 0 && y < h && g.at(x, y) == -1 &&
                                 (x == sx || dy * y <= dy * extent[x - dx]);
                     y += dy)
                    extent[x] = y;
            }
    }

    // The largest area that still fits, to cut the search short.
    int realmax = 0;
    for (int x = 0; x < w; x++) {
        const int rh = bottom[x] - top[x] + 1;
        if (rh <= 0) continue;
        const int dx = x > sx ? -1 : 1;
        int x2 = x;
        while (x2 >= 0 && x2 < w && bottom[x2] >= bottom[x] && top[x2] <= top[x]) x2 += dx;
        realmax = std::max(realmax, std::abs(x2 - x) * rh);
    }
    realmax = std::min(realmax, maxarea);

    // Rectangles the whole width or height of the layout are dull; only
    // small layouts need them.
    const int mw = w >= 4 ? w - 1 : w, mh = h >= 4 ? h - 1 : h;
    std::vector<dv_rect> out;
    for (int rw = 1; rw <= mw; rw++)
        for (int rh = 1; rh <= mh; rh++) {
            if (rw * rh > realmax || rw * rh == 1) continue;
            for (int x = std::max(sx - rw + 1, 0); x <= std::min(sx, w - rw); x++)
                for (int y = std::max(sy - rh + 1, 0); y <= std::min(sy, h - rh); y++)
                    if (top[x] <= y && top[x + rw - 1] <= y && bottom[x] >= y + rh - 1 &&
                        bottom[x + rw - 1] >= y + rh - 1)
                        out.push_back({x, y, rw, rh});
        }
    return out;
}

// Fills the layout with random rectangles over randomly chosen free cells.
void divide(layout &g, rng *r) {
    int nfree = g.w * g.h;
    while (nfree > 0) {
        int k = rng_below(r, nfree);
        size_t c = 0;
        for (;; c++)
            if (g.cells[c] == -1 && k-- == 0) break;
        const int x = static_cast<int>(c) % g.w, y = static_cast<int>(c) / g.w;
        const std::vector<dv_rect> list = rectangles_over(g, x, y);
        if (list.empty()) {
            g.cells[c] = -2;
            nfree--;
        } else {
            const dv_rect &pick = list[static_cast<size_t>(rng_below(r, static_cast<int>(list.size())))];
            g.place(pick);
            nfree -= pick.w * pick.h;
        }
    }
}

// Joins every cell that no rectangle took with a neighbouring rectangle.
void join_lone_cells(layout &g, rng *r) {
    enum { RIGHT, LEFT, UP, DOWN };
    const int w = g.w, h = g.h;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (g.at(x, y) != -2) continue;
            // A neighbour's rectangle can give up its row (or column) next
            // to the cell when what is left of it is still a rectangle.
            auto row_free = [&](const dv_rect &n) {
                return n.h == 1 || (n.w * n.h > 2 && (n.y == y || n.y + n.h - 1 == y));
            };
            auto column_free = [&](const dv_rect &n) {
                return n.w == 1 || (n.w * n.h > 2 && (n.x == x || n.x + n.w - 1 == x));
            };
            int options[4], count = 0;
            if (x < w - 1 && row_free(g.find(x + 1, y))) options[count++] = RIGHT;
            if (x > 0 && row_free(g.find(x - 1, y))) options[count++] = LEFT;
            if (y > 0 && column_free(g.find(x, y - 1))) options[count++] = UP;
            if (y < h - 1 && column_free(g.find(x, y + 1))) options[count++] = DOWN;
            if (count == 0) {
                // Four dominoes turning round the cell: the block of nine
                // becomes one rectangle.
                const int x0 = std::max(x - 1, 0), y0 = std::max(y - 1, 0);
                g.place({x0, y0, std::min(x + 2, w) - x0, std::min(y + 2, h) - y0});
                continue;
            }
            dv_rect joined, rest;
            switch (options[rng_below(r, count)]) {
            case RIGHT:
                rest = g.find(x + 1, y);
                joined = {x, y, rest.x + rest.w - x, 1};
                break;
            case LEFT:
                rest = g.find(x - 1, y);
                joined = {rest.x, y, x - rest.x + 1, 1};
                break;
            case UP:
                rest = g.find(x, y - 1);
                joined = {x, rest.y, 1, y - rest.y + 1};
                break;
            default:
                rest = g.find(x, y + 1);
                joined = {x, y, 1, rest.y + rest.h - y};
                break;
            }
            if (joined.h == 1) {
                if (rest.y == y) rest.y++;
                rest.h--;
            } else {
                if (rest.x == x) rest.x++;
                rest.w--;
            }
            if (rest.w > 0 && rest.h > 0) g.place(rest);
            g.place(joined);
        }
}

// Stretches the layout to height H by adding rows in the gaps between its
// rows, each rectangle edge along a gap moved to a random one of the new
// rows; then transposes it, so that the next call stretches the other side.
layout stretch(const layout &g, int H, rng *r) {
    const int cw = g.w, ch = g.h;
    std::vector<int> extra(static_cast<size_t>(std::max(ch - 1, 0)), 0);
    if (ch > 1)
        for (int y = ch; y < H; y++) extra[static_cast<size_t>(rng_below(r, ch - 1))]++;
    layout out(cw, std::max(H, ch));
    std::vector<int> split(static_cast<size_t>(cw));
    int y2 = 0;
    for (int x = 0; x < cw; x++) out.at(x, y2) = g.at(x, 0);
    y2++;
    for (int gap = 0; gap + 1 < ch; gap++) {
        const int e = extra[static_cast<size_t>(gap)];
        int s = -1;
        for (int x = 0; x < cw; x++) {
            if (g.at(x, gap) == g.at(x, gap + 1)) {
                s = -1;  // one rectangle grows through the gap
            } else if (x == 0 || (g.at(x - 1, gap) != g.at(x, gap) &&
                                  g.at(x - 1, gap + 1) != g.at(x, gap + 1))) {
                s = rng_below(r, e + 1);
            }
            split[static_cast<size_t>(x)] = s;
        }
        for (int k = 0; k < e; k++, y2++)
            for (int x = 0; x < cw; x++) {
                const int sx = split[static_cast<size_t>(x)];
                out.at(x, y2) = sx >= 0 && k >= sx ? g.at(x, gap + 1) : g.at(x, gap);
            }
        for (int x = 0; x < cw; x++) out.at(x, y2) = g.at(x, gap + 1);
        y2++;
    }
    out.relabel();
    return out.transposed();
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const dv_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    std::vector<int> numbers(static_cast<size_t>(n));
    for (;;) {
        layout g(devavodiro_layout_side(w, p->expansion), devavodiro_layout_side(h, p->expansion));
        divide(g, r);
        join_lone_cells(g, r);
        // Any cell still without a rectangle stands alone.
        for (size_t i = 0; i < g.cells.size(); i++)
            if (g.cells[i] < 0) g.cells[i] = static_cast<int>(i);
        g = stretch(g, h, r);
        g = stretch(g, w, r);

        // One number per rectangle, in the order of their top-left cells,
        // each free to stand anywhere in it.
        std::vector<devavodiro_number> nums;
        for (int c = 0; c < n; c++) {
            if (g.cells[static_cast<size_t>(c)] != c) continue;
            const dv_rect rr = g.find(c % w, c / w);
            devavodiro_number num{rr.w * rr.h, {}};
            for (int yy = rr.y; yy < rr.y + rr.h; yy++)
                for (int xx = rr.x; xx < rr.x + rr.w; xx++) num.positions.push_back(yy * w + xx);
            nums.push_back(num);
        }
        if (p->unique && devavodiro_solve(w, h, nums, nullptr, nullptr, r) != 1) continue;

        std::fill(numbers.begin(), numbers.end(), 0);
        for (const devavodiro_number &num : nums) {
            const int i = rng_below(r, static_cast<int>(num.positions.size()));
            numbers[static_cast<size_t>(num.positions[static_cast<size_t>(i)])] = num.area;
        }

        std::string sol = "S";
        for (int y = 0; y < h; y++)
            for (int x = 1; x < w; x++) sol += g.at(x - 1, y) != g.at(x, y) ? '1' : '0';
        for (int y = 1; y < h; y++)
            for (int x = 0; x < w; x++) sol += g.at(x, y - 1) != g.at(x, y) ? '1' : '0';
        *aux = dup_string(sol.c_str());
        break;
    }

    rle_writer out;
    for (int v : numbers) {
        if (v > 0)
            out.number(v);
        else
            out.empty();
    }
    return dup_string(out.finish().c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    dv_ui *ui = record_new<dv_ui>();
    ui->start_x = ui->start_y = ui->end_x = ui->end_y = -1;
    ui->x1 = ui->y1 = ui->x2 = ui->y2 = -1;
    ui->dragged = 0;
    return U.opaque(ui);
}

// Where a pointer position lies in half-grid coordinates; false when off
// the board.
bool half_grid_point(int w, int h, int tile, int px, int py, int *X, int *Y) {
    *X = *Y = -1000;
    if (tile <= 0) return false;
    const float fx = static_cast<float>(static_cast<int64_t>(px) - tile / 2) / static_cast<float>(tile);
    const float fy = static_cast<float>(static_cast<int64_t>(py) - tile / 2) / static_cast<float>(tile);
    // Far outside, where the conversions below could overflow.
    if (fx < -2.0f || fy < -2.0f || fx > w + 2.0f || fy > h + 2.0f) return false;
    const float rx = std::floor(fx + 0.5f), ry = std::floor(fy + 0.5f);
    const float cx = std::floor(fx), cy = std::floor(fy);
    if (std::fabs(fx - rx) < 0.15f && std::fabs(fy - ry) < 0.15f) {
        *X = 2 * static_cast<int>(rx);
        *Y = 2 * static_cast<int>(ry);
    } else {
        const float dx = std::fabs(fx - (cx + 0.5f)), dy = std::fabs(fy - (cy + 0.5f));
        const int centre_x = 2 * static_cast<int>(cx) + 1, centre_y = 2 * static_cast<int>(cy) + 1;
        if (dx <= dy) {
            *X = centre_x;
            *Y = dy < 0.15f ? centre_y : 2 * static_cast<int>(ry);
        } else {
            *X = dx < 0.15f ? centre_x : 2 * static_cast<int>(rx);
            *Y = centre_y;
        }
    }
    return *X >= 0 && *X <= 2 * w && *Y >= 0 && *Y <= 2 * h;
}

void set_drag_rectangle(dv_ui *ui, bool on_board) {
    if (!on_board) {
        ui->x1 = ui->y1 = ui->x2 = ui->y2 = -1;
        return;
    }
    ui->x1 = std::min(ui->start_x, ui->end_x) / 2;
    ui->y1 = std::min(ui->start_y, ui->end_y) / 2;
    ui->x2 = (std::max(ui->start_x, ui->end_x) + 1) / 2;
    ui->y2 = (std::max(ui->start_y, ui->end_y) + 1) / 2;
}

char *format_move(const char *format, int a, int b, int c = 0, int d = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return dup_string(buf);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const devavodiro_state *s = S(ps);
    dv_ui *ui = U(pu);
    const int w = s->w, h = s->h;
    const int b = button & ~INPUT_MOD_MASK;
    int X, Y;
    const bool on_board = half_grid_point(w, h, V(pv)->tile, px, py, &X, &Y);

    if (b == INPUT_PRESS_PRIMARY) {
        ui->start_x = on_board ? X : -1;
        ui->start_y = on_board ? Y : -1;
        ui->end_x = ui->start_x;
        ui->end_y = ui->start_y;
        ui->dragged = 0;
        set_drag_rectangle(ui, on_board);
        return ui_update();
    }
    if (b != INPUT_DRAG_PRIMARY && b != INPUT_RELEASE_PRIMARY) return nullptr;
    if (ui->start_x < 0) return nullptr;
    if (X != ui->end_x || Y != ui->end_y) {
        ui->dragged = 1;
        ui->end_x = X;
        ui->end_y = Y;
        set_drag_rectangle(ui, on_board);
    } else if (b == INPUT_DRAG_PRIMARY) {
        return nullptr;
    }
    if (b == INPUT_DRAG_PRIMARY) return ui_update();

    char *move = nullptr;
    if (on_board && ui->dragged) {
        // Only an outline that changes a line is a move: one along the
        // grid's border, say, is not.
        const int n = w * h, rw = ui->x2 - ui->x1, rh = ui->y2 - ui->y1;
        std::vector<unsigned char> vedge(s->vedge, s->vedge + n), hedge(s->hedge, s->hedge + n);
        if (outline(w, h, vedge.data(), hedge.data(), 'R', ui->x1, ui->y1, rw, rh))
            move = format_move("R%d,%d,%d,%d", ui->x1, ui->y1, rw, rh);
    } else if (on_board) {
        const int x = X / 2, y = Y / 2;
        if (X % 2 == 0 && Y % 2 == 1 && X >= 2 && x < w && y < h)
            move = format_move("V%d,%d", x, y);
        else if (X % 2 == 1 && Y % 2 == 0 && Y >= 2 && x < w && y < h)
            move = format_move("H%d,%d", x, y);
    }
    ui->start_x = ui->start_y = ui->end_x = ui->end_y = -1;
    ui->x1 = ui->y1 = ui->x2 = ui->y2 = -1;
    ui->dragged = 0;
    return move ? move : ui_update();
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_CORRECT,
    COL_LINE,
    COL_TEXT,
    COL_GRID,
    COL_DRAG,
    COL_UNUSED1,
    COL_UNUSED2,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = tile * P(pp)->w + 2 * (tile / 2) + 1;
    *h = tile * P(pp)->h + 2 * (tile / 2) + 1;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.0f, 0.0f, 0.5f, 0.25f, 0.75f, 0.5f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const devavodiro_state *s = S(ps);
    dv_view *v = record_new<dv_view>();
    v->w = s->w;
    v->h = s->h;
    v->tile = TILE_PREFERRED;
    const size_t n = static_cast<size_t>(s->w) * s->h;
    v->drawn = safe_array<int>(n);
    // No cell's picture word has all of its low sixteen bits set.
    for (size_t i = 0; i < n; i++) v->drawn[i] = 0xFFFF;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *v) {
    if (!v) return;
    safe_free(V(v)->drawn);
    safe_free(v);
}

// The colour of a line of value 1 (drawn), 2 (on the dragged outline) or
// anything else.
int line_colour(int value) { return value == 1 ? COL_LINE : value == 2 ? COL_DRAG : COL_UNUSED1; }

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    dv_view *v = V(pv);
    const devavodiro_state *s = S(ps);
    const dv_ui *ui = U(pu);
    const int w = s->w, h = s->h, T = v->tile, n = w * h;

    canvas_set_status(cv, status_text(s));

    // The lines as drawn: the dragged outline shows as value 2.
    std::vector<unsigned char> vl(s->vedge, s->vedge + n), hl(s->hedge, s->hedge + n);
    if (ui && ui->start_x >= 0 && ui->dragged && ui->x1 >= 0 && ui->x2 <= w && ui->y2 <= h) {
        for (int y = ui->y1; y < ui->y2; y++) {
            if (ui->x1 >= 1 && ui->x1 < w) vl[y * w + ui->x1] = 2;
            if (ui->x2 >= 1 && ui->x2 < w) vl[y * w + ui->x2] = 2;
        }
        for (int x = ui->x1; x < ui->x2; x++) {
            if (ui->y1 >= 1 && ui->y1 < h) hl[ui->y1 * w + x] = 2;
            if (ui->y2 >= 1 && ui->y2 < h) hl[ui->y2 * w + x] = 2;
        }
    }
    // Each grid point shows the strongest line that meets it.
    std::vector<int> corner(static_cast<size_t>(w + 1) * (h + 1), 0);
    auto point = [&](int x, int y) -> int & { return corner[static_cast<size_t>(y) * (w + 1) + x]; };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int vv = x > 0 ? vl[y * w + x] : 0, hv = y > 0 ? hl[y * w + x] : 0;
            point(x, y) = std::max({point(x, y), vv, hv});
            point(x, y + 1) = std::max(point(x, y + 1), vv);
            point(x + 1, y) = std::max(point(x + 1, y), hv);
        }

    if (!v->started) {
        canvas_fill_rect(cv, T / 2 - 1, T / 2 - 1, T * w + 3, T * h + 3, COL_LINE);
        canvas_mark_dirty(cv, 0, 0, T * w + 2 * (T / 2) + 1, T * h + 2 * (T / 2) + 1);
        v->started = 1;
    }

    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int top = y > 0 ? hl[y * w + x] : 0;
            const int below = y < h - 1 ? hl[(y + 1) * w + x] : 0;
            const int left = x > 0 ? vl[y * w + x] : 0;
            const int right = x < w - 1 ? vl[y * w + x + 1] : 0;
            const int tl = point(x, y), tr = point(x + 1, y), bl = point(x, y + 1),
                      br = point(x + 1, y + 1);
            const int correct = s->correct[y * w + x];
            const int word = top | below << 2 | left << 4 | right << 6 | tl << 8 | tr << 10 |
                             bl << 12 | br << 14 | correct << 16;
            int &drawn = v->drawn[y * w + x];
            if (drawn == word) continue;
            drawn = word;

            const int px = T / 2 + x * T, py = T / 2 + y * T;
            canvas_fill_rect(cv, px, py, T + 1, T + 1, COL_GRID);
            canvas_fill_rect(cv, px + 2, py + 2, T - 2, T - 2, correct ? COL_CORRECT : COL_BACKGROUND);
            if (const int number = s->numbers[y * w + x]) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%d", number);
                canvas_text(cv, px + T / 2, py + T / 2, FONT_VARIABLE_BOLD, T / 2,
                            ALIGN_HCENTRE | ALIGN_VCENTRE, COL_TEXT, buf);
            }
            // Sides: the grid's border always, inner lines where drawn.
            auto side = [&](bool border, int value, int bx, int by, int bw, int bh) {
                if (border)
                    canvas_fill_rect(cv, bx, by, bw, bh, COL_LINE);
                else if (value)
                    canvas_fill_rect(cv, bx, by, bw, bh, line_colour(value));
            };
            side(y == 0, top, px, py, T + 1, 3);
            side(y == h - 1, below, px, py + T - 1, T + 1, 3);
            side(x == 0, left, px, py, 3, T + 1);
            side(x == w - 1, right, px + T - 1, py, 3, T + 1);
            const int corners[4][3] = {{tl, px, py}, {tr, px + T - 1, py}, {bl, px, py + T - 1},
                                       {br, px + T - 1, py + T - 1}};
            for (const auto &c : corners)
                if (c[0]) canvas_fill_rect(cv, c[1], c[2], 3, 3, line_colour(c[0]));
            canvas_mark_dirty(cv, px - 1, py - 1, T + 1, T + 1);
        }
}

}  // namespace

const puzzle_ops devavodiro = {
    "Devavodiro",         // title
    "games.devavodiro",   // help_key
    "devavodiro",         // short_key
    rules,                // rules_text
    params_default,       //
    preset_at,            //
    nullptr,              // preset_tree
    params_parse,         //
    params_format,        //
    record_free,          // params_free
    record_copy<dv_params, puzzle_params>,  // params_copy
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
    ui_create,            //
    record_free,          // ui_free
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
