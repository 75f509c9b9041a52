// Boats: a fleet of straight boats placed by the boat cells counted in each
// row and column and by given segments and waves.  No two boats touch, not
// even at a corner.
#include "puzzles/boats.h"

#include <algorithm>
#include <climits>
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
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;
const char DIFF_LETTERS[] = "enth";
const char *const DIFF_NAMES[] = {"Easy", "Normal", "Tricky", "Hard"};
// The description letters of the codes 2 .. 9.
const char CODE_LETTERS[] = "WVTBCLRS";

struct boats_params {
    int w, h;
    int n;        // the longest boat, as read (checked by params_check)
    int *counts;  // fleet_room(n) entries
    int diff;     // 0 .. 3; 5 for a letter that names no level
    uint8_t remove;
};

struct boats_ui {
    char from, to;  // what a drag changes, and into what; 0 before a press
    uint8_t dragging;
    int sx, cx, sy, cy;  // the corners of the selection
};

struct boats_view {
    int tile;
    int *line_status;  // w + h: 0 met, 1 unfinished, 2 wrong
    int *found;        // n
    int *flags;        // w * h: bit 0 contact, bit 1 contradicted given, bit 2 wrong length
    uint8_t full_redraw;
    uint8_t *drawn_done;
    int *drawn_status;
    int *drawn_found;
    int *drawn_flags;
    int *drawn_cells;
};

constexpr record_cast<boats_params, puzzle_params> P;
constexpr record_cast<boats_state, puzzle_state> S;
constexpr record_cast<boats_ui, puzzle_ui> U;
constexpr record_cast<boats_view, puzzle_view> V;

enum { FLAG_CONTACT = 1, FLAG_GIVEN = 2, FLAG_LENGTH = 4 };

// The entries a fleet array of size n holds: never more than the longest
// fleet allowed, whatever n a text asks for.
int fleet_room(int n) { return n < 0 ? 0 : n > BOATS_MAX_FLEET ? BOATS_MAX_FLEET : n; }

int *fleet_array(int n) { return safe_array<int>(static_cast<size_t>(std::max(fleet_room(n), 1))); }

bool is_boat(int v) { return v > BOATS_WATER; }

// The number of boat cells of a solution, held to the int range.
int fleet_total(int n, const int *counts) {
    int64_t f = 0;
    for (int i = 0; i < fleet_room(n); i++) {
        f += static_cast<int64_t>(i + 1) * counts[i];
        if (f > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(f);
}

}  // namespace

int *boats_default_fleet(int n) {
    int *c = fleet_array(n);
    for (int i = 0; i < fleet_room(n); i++) c[i] = n - i;
    return c;
}

boats_state *boats_grid_new(int w, int h, int n, const int *counts) {
    boats_state *g = static_cast<boats_state *>(safe_malloc(sizeof(boats_state)));
    const size_t cells = static_cast<size_t>(w) * h, lines = static_cast<size_t>(w) + h;
    g->w = w;
    g->h = h;
    g->n = fleet_room(n);
    g->givens = safe_array<int8_t>(cells);
    g->cells = safe_array<int8_t>(cells);
    g->clues = safe_array<int>(lines);
    g->done = safe_array<uint8_t>(lines);
    g->counts = fleet_array(g->n);
    std::memset(g->givens, 0, cells);
    std::memset(g->cells, 0, cells);
    for (size_t i = 0; i < lines; i++) g->clues[i] = 0;
    std::memset(g->done, 0, lines);
    for (int i = 0; i < g->n; i++) g->counts[i] = counts[i];
    g->completed = g->auto_solved = g->off_grid = 0;
    return g;
}

void boats_grid_free(boats_state *g) {
    if (!g) return;
    safe_free(g->givens);
    safe_free(g->cells);
    safe_free(g->clues);
    safe_free(g->done);
    safe_free(g->counts);
    safe_free(g);
}

namespace {

boats_state *grid_dup(const boats_state *s) {
    boats_state *t = boats_grid_new(s->w, s->h, s->n, s->counts);
    const size_t cells = static_cast<size_t>(s->w) * s->h, lines = static_cast<size_t>(s->w) + s->h;
    std::memcpy(t->givens, s->givens, cells);
    std::memcpy(t->cells, s->cells, cells);
    std::memcpy(t->clues, s->clues, lines * sizeof(int));
    std::memcpy(t->done, s->done, lines);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    t->off_grid = s->off_grid;
    return t;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "A fleet of boats is hidden in the grid. Each boat is a straight line of "
    "squares, across or down; the fleet display below the grid shows how many "
    "boats of each length there are. No two boats touch, not even at a "
    "corner.\n\n"
    "The number after each row and below each column tells how many of its "
    "squares are boat; some numbers may be missing. Some squares are given "
    "from the start: a wave is water, and a segment is part of a boat (its "
    "shape shows whether it is a whole boat, an end pointing along the boat, "
    "or a middle piece).\n\n"
    "Tap an empty square to make it boat, or long tap it to make it water; "
    "tap a boat square to make it water, and tap water to clear it. Drag "
    "along a row or a column to do the same to every square on the way. Once "
    "all the boat squares are placed, the empty squares count as water. Tap a "
    "number to grey it out once you have dealt with it. Touching boats, "
    "wrong numbers, contradicted segments and boats of a length the fleet "
    "does not have are marked; each boat found is struck out in the fleet "
    "display.";

puzzle_params *params_new(int w, int h, int n, int diff, bool remove) {
    boats_params *p = record_new<boats_params>();
    p->w = w;
    p->h = h;
    p->n = n;
    p->counts = boats_default_fleet(n);
    p->diff = diff;
    p->remove = remove ? 1 : 0;
    return P.opaque(p);
}

struct preset {
    int w, h, n, diff;
    bool remove;
};
const preset PRESETS[] = {
    {6, 6, 3, 0, false}, {6, 6, 3, 1, true},   {6, 6, 3, 2, true},   {8, 8, 4, 2, true},
    {8, 8, 4, 3, true},  {10, 10, 4, 2, true}, {10, 10, 4, 3, true}, {12, 12, 5, 3, true},
};

puzzle_params *params_default() { return params_new(8, 8, 4, 2, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= static_cast<int>(sizeof PRESETS / sizeof PRESETS[0])) return false;
    const preset &q = PRESETS[i];
    char buf[48];
    std::snprintf(buf, sizeof buf, "%ix%i, size %i %s", q.w, q.h, q.n, DIFF_NAMES[q.diff]);
    *title = dup_string(buf);
    *params = params_new(q.w, q.h, q.n, q.diff, q.remove);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    boats_params *p = P(pp);
    p->remove = 0;
    p->n = 4;
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
    }
    s = digits_end(s);
    if (*s == 'f') {
        s++;
        p->n = decimal_value(s);
    }
    s = digits_end(s);
    if (*s == 'd') {
        p->diff = 5;
        if (s[1]) {
            for (int i = 0; i < 4; i++)
                if (s[1] == DIFF_LETTERS[i]) p->diff = i;
            s += 2;
        } else {
            s++;
        }
    }
    if (*s == 'S') {
        p->remove = 1;
        s++;
    }
    // The array is sized by what a fleet may hold, never by the number the
    // text gives: params_check refuses a size outside 1 .. 9 in any case.
    safe_free(p->counts);
    if (*s == ',') {
        p->counts = fleet_array(p->n);
        for (int i = 0; i < fleet_room(p->n); i++) {
            while (*s && !(*s >= '0' && *s <= '9')) s++;
            p->counts[i] = *s ? decimal_value(s, &s) : 0;
        }
    } else {
        p->counts = boats_default_fleet(p->n);
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const boats_params *p = P(pp);
    std::string out = std::to_string(p->w) + "x" + std::to_string(p->h) + "f" + std::to_string(p->n);
    if (full) {
        out += 'd';
        // A level that has no letter is written with one that names none, so
        // that it reads back the same.
        out += p->diff >= 0 && p->diff < 4 ? DIFF_LETTERS[p->diff] : '?';
        if (p->remove) out += 'S';
    }
    out += ',';
    for (int i = 0; i < fleet_room(p->n); i++) {
        if (i) out += ',';
        out += std::to_string(p->counts[i]);
    }
    return dup_string(out.c_str());
}

void params_free(puzzle_params *pp) {
    if (!pp) return;
    safe_free(P(pp)->counts);
    safe_free(pp);
}

puzzle_params *params_copy(const puzzle_params *pp) {
    const boats_params *p = P(pp);
    boats_params *q = record_new<boats_params>();
    *q = *p;
    q->counts = fleet_array(p->n);
    for (int i = 0; i < fleet_room(p->n); i++) q->counts[i] = p->counts[i];
    return P.opaque(q);
}

option_item *settings_form(const puzzle_params *pp) {
    const boats_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 3);
    items[2] = {"Fleet size", OPT_TEXT, decimal_text(p->n), 0};
    items[3] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky:Hard"), p->diff};
    items[4] = {"Remove numbers", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[4], p->remove != 0);
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    auto number = [](const option_item &it) { return decimal_value(it.text ? it.text : ""); };
    // The form cannot name a fleet: it always makes the default one, sized
    // as safely as a parameter text.
    return params_new(number(items[0]), number(items[1]), number(items[2]), items[3].value,
                      option_toggle(items[4]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Checks of a grid

namespace {

bool inside(const boats_state *g, int x, int y) { return grid_inside(x, y, g->w, g->h); }

// The code at (x, y), with the outside of the grid read as water.
int cell_at(const boats_state *g, int x, int y) {
    return inside(g, x, y) ? g->cells[y * g->w + x] : static_cast<int>(BOATS_WATER);
}

bool water_at(const boats_state *g, int x, int y) { return cell_at(g, x, y) == BOATS_WATER; }
bool boat_at(const boats_state *g, int x, int y) { return is_boat(cell_at(g, x, y)); }

int line_length(const boats_state *g, int line) { return line < g->w ? g->h : g->w; }

// The water and boat cells of every line; the status of each line with a
// clue.  2 when a clue can no longer be met or a cell is in conflict, 1
// while a clue wants more boat cells, else 0.
int line_check(const boats_state *g, int *water, int *boats, int *status) {
    const int w = g->w, h = g->h;
    int wl[2 * MAX_SIDE], bl[2 * MAX_SIDE];
    std::vector<int> room;
    if ((!water || !boats) && w + h > 2 * MAX_SIDE) room.resize(2 * static_cast<size_t>(w + h));
    int *wa = water ? water : room.empty() ? wl : room.data();
    int *ba = boats ? boats : room.empty() ? bl : room.data() + w + h;
    for (int i = 0; i < w + h; i++) wa[i] = ba[i] = 0;
    int result = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int v = g->cells[y * w + x];
            if (v == BOATS_WATER) {
                wa[x]++;
                wa[w + y]++;
            } else if (is_boat(v)) {
                ba[x]++;
                ba[w + y]++;
            } else if (v == BOATS_CONFLICT) {
                result = 2;
            }
        }
    for (int i = 0; i < w + h; i++) {
        const int k = g->clues[i];
        if (k == -1) continue;
        int st;
        if (k < ba[i] || line_length(g, i) - k < wa[i]) {
            st = 2;
            result = 2;
        } else if (ba[i] < k) {
            st = 1;
            result = std::max(result, 1);
        } else {
            st = 0;
        }
        if (status) status[i] = st;
    }
    return result;
}

// True when two boat cells touch at a corner; with flags, bit 0 of each 2 x 2
// block's top-left cell tells whether that block holds such a pair.
bool diagonal_check(const boats_state *g, int *flags) {
    const int w = g->w, h = g->h;
    bool any = false;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool contact = false;
            if (x < w - 1 && y < h - 1) {
                const int8_t *c = g->cells + y * w + x;
                contact = (is_boat(c[0]) && is_boat(c[w + 1])) || (is_boat(c[1]) && is_boat(c[w]));
            }
            if (contact) {
                if (!flags) return true;
                any = true;
            }
            if (flags) flags[y * w + x] = (flags[y * w + x] & ~FLAG_CONTACT) | (contact ? FLAG_CONTACT : 0);
        }
    return any;
}

// 2 when a given segment or wave no longer holds, 1 while a boat cell's
// shape is open, else 0; with flags, bit 1 marks each contradicted given.
int shape_check(const boats_state *g, int *flags) {
    const int w = g->w, h = g->h;
    int result = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x, c = g->cells[i], giv = g->givens[i];
            if (c == BOATS_BOAT) result = std::max(result, 1);
            bool wrong = false;
            if (giv) {
                if (giv == BOATS_BOAT || c == BOATS_BOAT || c == giv) {
                    switch (giv) {
                    case BOATS_LEFT: wrong = water_at(g, x + 1, y); break;
                    case BOATS_RIGHT: wrong = water_at(g, x - 1, y); break;
                    case BOATS_TOP: wrong = water_at(g, x, y + 1); break;
                    case BOATS_BOTTOM: wrong = water_at(g, x, y - 1); break;
                    case BOATS_MIDDLE:
                        wrong = (water_at(g, x - 1, y) || water_at(g, x + 1, y)) &&
                                (water_at(g, x, y - 1) || water_at(g, x, y + 1));
                        break;
                    default: break;
                    }
                } else {
                    wrong = true;
                }
            }
            if (wrong) result = 2;
            if (flags) flags[i] = (flags[i] & ~FLAG_GIVEN) | (wrong ? FLAG_GIVEN : 0);
        }
    return result;
}

// Counts the complete boats by length into found (n entries).  2 when a
// boat is longer than the fleet's longest or a length has too many, 1 while
// a length has too few, else 0; with flags, bit 2 marks the cells of boats
// the fleet has no room for.
int fleet_check(const boats_state *g, int *found, int *flags) {
    const int w = g->w, h = g->h, n = g->n;
    for (int i = 0; i < n; i++) found[i] = 0;
    if (flags)
        for (int i = 0; i < w * h; i++) flags[i] &= ~FLAG_LENGTH;
    int result = 0;
    // One complete boat of length len from cell `first`, step cells apart.
    auto boat = [&](int first, int len, int step) {
        bool wrong;
        if (len > n) {
            // Longer than any boat of the fleet: never counted, since found
            // has a place only for the lengths 1 .. n.
            result = 2;
            wrong = true;
        } else {
            found[len - 1]++;
            wrong = g->counts[len - 1] == 0;
        }
        if (wrong && flags)
            for (int k = 0; k < len; k++) flags[first + k * step] |= FLAG_LENGTH;
    };
    for (int i = 0; i < w * h; i++)
        if (g->cells[i] == BOATS_SINGLE) boat(i, 1, 1);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (g->cells[y * w + x] != BOATS_TOP) continue;
            int e = y + 1;
            while (e < h && g->cells[e * w + x] == BOATS_MIDDLE) e++;
            if (e < h && g->cells[e * w + x] == BOATS_BOTTOM) {
                boat(y * w + x, e - y + 1, w);
                y = e;
            } else {
                y = e - 1;  // the cell that broke the boat is looked at again
            }
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (g->cells[y * w + x] != BOATS_LEFT) continue;
            int e = x + 1;
            while (e < w && g->cells[y * w + e] == BOATS_MIDDLE) e++;
            if (e < w && g->cells[y * w + e] == BOATS_RIGHT) {
                boat(y * w + x, e - x + 1, 1);
                x = e;
            } else {
                x = e - 1;
            }
        }
    for (int i = 0; i < n; i++) {
        if (found[i] < g->counts[i]) result = std::max(result, 1);
        if (found[i] > g->counts[i]) result = 2;
    }
    return result;
}

// Joins the boat cells into groups (w * h + 1 entries, the last the sea,
// which also takes every closed boat) and judges the open ones against the
// fleet still missing.
int group_check(const boats_state *g, int *uf, const int *found) {
    const int w = g->w, n = g->n, N = g->w * g->h, sea = N;
    const int8_t *c = g->cells;
    uf_reset(uf, N + 1);
    for (int i = 0; i < N; i++) {
        const int v = c[i];
        if (v == BOATS_EMPTY || v == BOATS_WATER) {
            uf_union(uf, i, sea);
            continue;
        }
        if (!is_boat(v)) continue;
        if (i % w + 1 < w && is_boat(c[i + 1])) uf_union(uf, i, i + 1);
        if (i + w < N && is_boat(c[i + w])) uf_union(uf, i, i + w);
        if (v == BOATS_SINGLE ||
            (v == BOATS_RIGHT && c[uf_find(uf, i)] == BOATS_LEFT) ||
            (v == BOATS_BOTTOM && c[uf_find(uf, i)] == BOATS_TOP))
            uf_union(uf, i, sea);
    }
    int result = 0;
    int all[BOATS_MAX_FLEET];
    for (int i = 0; i < n; i++) all[i] = found[i];
    const int sea_root = uf_find(uf, sea);
    for (int i = 0; i < N; i++) {
        if (uf_find(uf, i) != i || i == sea_root) continue;
        result = std::max(result, 1);
        const int size = uf_size(uf, i);
        if (size > n)
            result = 2;
        else
            all[size - 1]++;
    }
    for (int len = n; len >= 1 && found[len - 1] >= g->counts[len - 1]; len--)
        if (all[len - 1] > g->counts[len - 1]) result = 2;
    return result;
}

}  // namespace

int boats_classify(boats_state *g) {
    const int w = g->w, h = g->h, N = w * h;
    int B = 0, W = 0;
    for (int i = 0; i < N; i++) {
        if (is_boat(g->cells[i]))
            B++;
        else if (g->cells[i] == BOATS_WATER)
            W++;
    }
    const int F = fleet_total(g->n, g->counts);
    const bool full = B == F;
    auto around = [&](int x, int y) {
        const int v = cell_at(g, x, y);
        return full && v == BOATS_EMPTY ? static_cast<int>(BOATS_WATER) : v;
    };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int8_t &v = g->cells[y * w + x];
            if (!is_boat(v)) continue;
            const int l = around(x - 1, y), r = around(x + 1, y), u = around(x, y - 1),
                      d = around(x, y + 1);
            const bool lw = l == BOATS_WATER, rw = r == BOATS_WATER, uw = u == BOATS_WATER,
                       dw = d == BOATS_WATER;
            const bool lb = is_boat(l), rb = is_boat(r), ub = is_boat(u), db = is_boat(d);
            const int giv = g->givens[y * w + x];
            const bool end = giv == BOATS_TOP || giv == BOATS_BOTTOM || giv == BOATS_LEFT ||
                             giv == BOATS_RIGHT || giv == BOATS_SINGLE;
            if (lw && rw && uw && dw)
                v = BOATS_SINGLE;
            else if ((lb && rb) || (ub && db))
                v = BOATS_MIDDLE;
            else if ((lw || end) && rb)
                v = BOATS_LEFT;
            else if ((rw || end) && lb)
                v = BOATS_RIGHT;
            else if ((uw || end) && db)
                v = BOATS_TOP;
            else if ((dw || end) && ub)
                v = BOATS_BOTTOM;
            else
                v = BOATS_BOAT;
        }
    if (B > F || N - W < F) return 2;
    return B < F ? 1 : 0;
}

int boats_status(boats_state *g, int *water, int *boats, int *found, int *groups) {
    if (g->off_grid) return 2;
    int e = line_check(g, water, boats, nullptr);
    if (e == 2 || diagonal_check(g, nullptr)) return 2;
    const int f = boats_classify(g);
    int local[BOATS_MAX_FLEET];
    int *fd = found ? found : local;
    e = std::max(e, fleet_check(g, fd, nullptr));
    e = std::max(e, shape_check(g, nullptr));
    if (groups && e != 2) e = std::max(e, group_check(g, groups, fd));
    if (f == 2 || (f == 0 && e != 0)) return 2;
    return e;
}

int boats_list_runs(const boats_state *g, boats_run *runs) {
    const int w = g->w, h = g->h;
    int count = 0;
    for (int pass = 0; pass < 2; pass++) {
        const bool horizontal = pass == 0;
        const int lines = horizontal ? h : w, len = horizontal ? w : h;
        for (int line = 0; line < lines; line++) {
            for (int k = 0; k < len;) {
                auto at = [&](int j) {
                    return horizontal ? g->cells[line * w + j] : g->cells[j * w + line];
                };
                if (at(k) == BOATS_WATER) {
                    k++;
                    continue;
                }
                boats_run &r = runs[count++];
                r.line = line;
                r.start = k;
                r.boats = 0;
                r.horizontal = horizontal ? 1 : 0;
                while (k < len && at(k) != BOATS_WATER) r.boats += is_boat(at(k++));
                r.length = k - r.start;
            }
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// Marking primitives of the solver and the fleet placement: each returns the
// number of cells it changed.

namespace {

int set_water(boats_state *g, int x, int y) {
    if (!inside(g, x, y)) return 0;
    int8_t &c = g->cells[y * g->w + x];
    if (c == BOATS_EMPTY) {
        c = BOATS_WATER;
        return 1;
    }
    if (is_boat(c)) {
        c = BOATS_CONFLICT;
        return 1;
    }
    return 0;
}

int set_boat(boats_state *g, int x, int y) {
    if (!inside(g, x, y)) {
        // No solution has a boat there: the grid contradicts itself.
        if (g->off_grid) return 0;
        g->off_grid = 1;
        return 1;
    }
    int8_t &c = g->cells[y * g->w + x];
    if (c == BOATS_WATER) {
        c = BOATS_CONFLICT;
        return 1;
    }
    if (c != BOATS_EMPTY) return 0;
    c = BOATS_BOAT;
    return 1 + set_water(g, x - 1, y - 1) + set_water(g, x + 1, y - 1) +
           set_water(g, x - 1, y + 1) + set_water(g, x + 1, y + 1);
}

int fill_rect(boats_state *g, int x1, int y1, int x2, int y2, int value) {
    int changed = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) {
            if (!inside(g, x, y) || g->cells[y * g->w + x] != BOATS_EMPTY) continue;
            changed += value > BOATS_WATER ? set_boat(g, x, y) : set_water(g, x, y);
        }
    return changed;
}

// The empty cells of a line (columns, then rows), as boat or water.
int fill_line(boats_state *g, int line, int value) {
    if (line < g->w) return fill_rect(g, line, 0, line, g->h - 1, value);
    return fill_rect(g, 0, line - g->w, g->w - 1, line - g->w, value);
}

}  // namespace

namespace {

// Marks a boat of length len from `start` along a run: its cells, the cells
// at its two ends and, for a single, the two cells beside it are water (the
// corners are made water by the boat cells themselves).
void mark_boat(boats_state *g, const boats_run &run, int start, int len) {
    const int dx = run.horizontal ? 1 : 0, dy = 1 - dx;
    const int x0 = run.horizontal ? start : run.line;
    const int y0 = run.horizontal ? run.line : start;
    for (int k = 0; k < len; k++) set_boat(g, x0 + k * dx, y0 + k * dy);
    set_water(g, x0 - dx, y0 - dy);
    set_water(g, x0 + len * dx, y0 + len * dy);
    if (len == 1) {
        set_water(g, x0 + dy, y0 + dx);
        set_water(g, x0 - dy, y0 - dx);
    }
}

}  // namespace

bool boats_place_fleet(boats_state *g, rng *r, boats_run *runs, int *order) {
    for (int len = g->n; len >= 1; len--)
        for (int j = 0; j < g->counts[len - 1]; j++) {
            const int nruns = boats_list_runs(g, runs);
            for (int i = 0; i < nruns; i++) order[i] = i;
            if (r) shuffle_array(order, nruns, sizeof(int), r);
            const boats_run *run = nullptr;
            for (int i = 0; i < nruns && !run; i++) {
                const boats_run &c = runs[order[i]];
                if (c.boats == 0 && c.length >= len) run = &c;
            }
            if (!run) return false;
            mark_boat(g, *run, run->start + (r ? rng_below(r, run->length - len + 1) : 0), len);
            boats_classify(g);
        }
    for (int i = 0; i < g->w * g->h; i++)
        if (g->cells[i] == BOATS_EMPTY) g->cells[i] = BOATS_WATER;
    return true;
}

namespace {

// How many boats short of the whole fleet one random layout ends.  The
// first fitting run of a shuffled run list is a run chosen evenly among
// those that fit, so this draws layouts as the generator's placement does,
// without shuffling the whole list for every boat.
int layout_shortfall(boats_state *g, boats_run *runs, rng *r) {
    std::memset(g->cells, 0, static_cast<size_t>(g->w) * g->h);
    int left = 0;
    for (int len = 1; len <= g->n; len++) left += g->counts[len - 1];
    for (int len = g->n; len >= 1; len--)
        for (int j = 0; j < g->counts[len - 1]; j++) {
            const int nruns = boats_list_runs(g, runs);
            int fitting = 0;
            for (int i = 0; i < nruns; i++)
                if (runs[i].boats == 0 && runs[i].length >= len) runs[fitting++] = runs[i];
            if (!fitting) return left;
            const boats_run run = runs[rng_below(r, fitting)];
            mark_boat(g, run, run.start + rng_below(r, run.length - len + 1), len);
            left--;
        }
    return 0;
}

bool layout_feasible(int w, int h, int n, const int *counts) {
    // A fleet that packs the grid nearly as tightly as possible is laid out
    // at random only very rarely, and the generator retries its layout
    // until one succeeds.  A few layouts are drawn here: any success is
    // enough.  Without one, the shortfalls are taken as normally spread and
    // their tail at zero as the share of layouts that succeed; a share
    // below about 1 in 30000 (the mean more than 4 spreads above zero)
    // would keep the generator busy for minutes.
    const int tries = 200;
    boats_state *g = boats_grid_new(w, h, n, counts);
    std::vector<boats_run> runs(2 * static_cast<size_t>(w) * h);
    rng *r = rng_new("boats layout", 12);
    int64_t sum = 0, squares = 0;
    bool feasible = false;
    for (int t = 0; t < tries && !feasible; t++) {
        const int d = layout_shortfall(g, runs.data(), r);
        feasible = d == 0;
        sum += d;
        squares += static_cast<int64_t>(d) * d;
    }
    rng_free(r);
    boats_grid_free(g);
    if (feasible) return true;
    // mean - 1/2 > 4 spreads, in whole numbers: (2 sum - T)^2 > 64 (T squares - sum^2).
    const int64_t lead = 2 * sum - tries, spread = tries * squares - sum * sum;
    return !(lead > 0 && lead * lead > 64 * spread);
}

// ---------------------------------------------------------------------------
// Parameter check

const char *params_check(const puzzle_params *pp, bool full) {
    const boats_params *p = P(pp);
    if (full && (p->diff < 0 || p->diff > 3)) return "Unknown difficulty level";
    if (p->w > MAX_SIDE) return "Width is too high";
    if (p->h > MAX_SIDE) return "Height is too high";
    if (p->n < 1) return "Fleet size must be at least 1";
    if (p->n > p->w && p->n > p->h) return "Fleet size must be smaller than the width and height";
    if (p->n > BOATS_MAX_FLEET) return "Fleet size must be no more than 9";
    bool any = false;
    for (int i = 0; i < p->n; i++) any = any || p->counts[i] != 0;
    if (!any) return "Fleet must contain at least 1 boat";
    if (p->w < 2) return "Width must be at least 2";
    if (p->h < 2) return "Height must be at least 2";
    // The fleet laid out in order, on the grid turned upright.
    boats_state *g = boats_grid_new(std::min(p->w, p->h), std::max(p->w, p->h), p->n, p->counts);
    std::vector<boats_run> runs(static_cast<size_t>(2 * p->w * p->h));
    std::vector<int> order(runs.size());
    const bool fits = boats_place_fleet(g, nullptr, runs.data(), order.data());
    boats_grid_free(g);
    if (!fits) return "Fleet does not fit into the grid";
    if (!layout_feasible(p->w, p->h, p->n, p->counts))
        return "Fleet is too large to lay out at random";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions

// The code of a description's shape letter; false for any other character.
bool code_of_letter(char c, int *code) {
    const char *q = c ? std::strchr(CODE_LETTERS, c) : nullptr;
    if (!q) return false;
    *code = static_cast<int>(q - CODE_LETTERS) + BOATS_WATER;
    return true;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const boats_params *p = P(pp);
    if (const char *e = params_check(pp, false)) return e;
    const int w = p->w, h = p->h;
    int clues = 0, cells = 0;
    for (const char *s = desc; *s;) {
        const char c = *s;
        int code;
        if (c >= '0' && c <= '9') {
            // A clue can be no larger than its line; the solver adds them.
            const int len = clues < w ? h : w;
            if (digits_read_capped(&s, len) > len) return "Border clue is larger than its line";
            clues++;
        } else if (c == '-') {
            clues++;
            s++;
        } else if (c >= 'a' && c <= 'z') {
            cells += c - 'a' + 1;
            s++;
        } else if (code_of_letter(c, &code)) {
            cells++;
            s++;
        } else if (c >= 'A' && c <= 'Z') {
            return "Description contains invalid characters";
        } else {
            s++;
        }
        // Held just past the limits: the verdicts stay the same.
        clues = std::min(clues, w + h + 1);
        cells = std::min(cells, w * h + 1);
    }
    if (clues < w + h) return "Not enough border clues";
    if (clues > w + h) return "Too many border clues";
    if (cells > w * h) return "Too many grid clues";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const boats_params *p = P(pp);
    boats_state *g = boats_grid_new(p->w, p->h, p->n, p->counts);
    const int lines = g->w + g->h, N = g->w * g->h;
    int i = 0, pos = 0;
    for (const char *s = desc; *s;) {
        const char c = *s;
        int code;
        if (c >= '0' && c <= '9') {
            const int v = digits_read_capped(&s, MAX_SIDE);
            if (i < lines) g->clues[i++] = v;
        } else if (c == '-') {
            if (i < lines) g->clues[i++] = -1;
            s++;
        } else if (c >= 'a' && c <= 'z') {
            pos += c - 'a' + 1;
            s++;
        } else if (code_of_letter(c, &code)) {
            if (pos < N) {
                g->givens[pos] = static_cast<int8_t>(code);
                g->cells[pos] = static_cast<int8_t>(code == BOATS_WATER ? BOATS_WATER : BOATS_BOAT);
            }
            pos++;
            s++;
        } else {
            s++;
        }
        pos = std::min(pos, N);
    }
    return S.opaque(g);
}

// The description of a grid's clues and givens.
std::string write_desc(const boats_state *g) {
    std::string out;
    for (int i = 0; i < g->w + g->h; i++)
        out += g->clues[i] < 0 ? std::string("-,") : std::to_string(g->clues[i]) + ",";
    int run = 0;
    for (int i = 0; i < g->w * g->h; i++) {
        if (!g->givens[i]) {
            run++;
            continue;
        }
        rle_append_run(out, run);
        run = 0;
        out += CODE_LETTERS[g->givens[i] - BOATS_WATER];
    }
    // The cells after the last given are left to the reader, except for
    // whole runs of 26.
    rle_append_run(out, run - run % 26);
    return out;
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(grid_dup(S(s))); }
void state_free(puzzle_state *s) { boats_grid_free(S(s)); }

// ---------------------------------------------------------------------------
// Moves

bool matches(char from, int v) {
    switch (from) {
    case 'B': return is_boat(v);
    case 'W': return v == BOATS_WATER;
    case '-': return v == BOATS_EMPTY;
    case '*': return true;
    default: return false;
    }
}

int code_of_target(char to) {
    return to == 'B' ? BOATS_BOAT : to == 'W' ? BOATS_WATER : BOATS_EMPTY;
}

// Reads "%d" at s and then the character `then` (when not 0).
bool read_field(const char *&s, int *v, char then) {
    if (!decimal_read(&s, v)) return false;
    if (then) {
        if (*s != then) return false;
        s++;
    }
    return true;
}

// After a move: the shapes of the boat cells, then the status (which may
// stop before it classifies).
int judge(boats_state *g) {
    boats_classify(g);
    return boats_status(g, nullptr, nullptr, nullptr, nullptr);
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const boats_state *s0 = S(ps);
    const int w = s0->w, h = s0->h, N = w * h;
    const char *s = move;
    if (*s == 'P') {
        s++;
        int x1, y1, x2, y2;
        if (!read_field(s, &x1, ',') || !read_field(s, &y1, ',') || !read_field(s, &x2, ',') ||
            !read_field(s, &y2, ',') || !s[0] || s[1] != ',' || !s[2])
            return nullptr;
        const char from = s[0], to = s[2];
        // Only a rectangle of the grid is walked.
        if (!grid_inside(x1, y1, w, h) || !grid_inside(x2, y2, w, h)) return nullptr;
        boats_state *g = grid_dup(s0);
        for (int x = x1; x <= x2; x++)
            for (int y = y1; y <= y2; y++) {
                const int i = y * w + x;
                if (!g->givens[i] && matches(from, g->cells[i]))
                    g->cells[i] = static_cast<int8_t>(code_of_target(to));
            }
        g->completed = judge(g) == 0;
        g->auto_solved = 0;
        return S.opaque(g);
    }
    if (*s == 'D') {
        s++;
        int i;
        if (!decimal_read(&s, &i) || i < 0 || i >= w + h) return nullptr;
        boats_state *g = grid_dup(s0);
        g->done[i] ^= 1;
        return S.opaque(g);
    }
    if (*s == 'S') {
        s++;
        boats_state *g = grid_dup(s0);
        for (int i = 0; i < N; i++) {
            const char c = s[i];
            if (c == 'B' || c == 'W' || c == '-') {
                g->cells[i] = static_cast<int8_t>(code_of_target(c));
            } else {
                // Also the end of the text, before the last cell.
                boats_grid_free(g);
                return nullptr;
            }
        }
        const bool ok = judge(g) == 0;
        g->completed = g->auto_solved = ok ? 1 : 0;
        return S.opaque(g);
    }
    return nullptr;
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

}  // namespace

// ---------------------------------------------------------------------------
// Solver

namespace {

// The solver's work arrays, kept across the generator's many solves.
struct solver_scratch {
    std::vector<int> water, boats, uf, clues;
    std::vector<boats_run> runs;
    std::vector<int8_t> trial;
    int found[BOATS_MAX_FLEET];
    void size_for(const boats_state *g) {
        const size_t lines = static_cast<size_t>(g->w) + g->h, cells = static_cast<size_t>(g->w) * g->h;
        water.resize(lines);
        boats.resize(lines);
        clues.resize(lines);
        uf.resize(cells + 1);
        runs.resize(2 * cells);
        trial.resize(cells);
    }
};

struct solver {
    boats_state *g;
    solver_scratch &x;
    int w, h, n, N, F;
    int level;
    int f = 0;  // the highest level reached
    bool missing = false, middles = true;
    int nruns = 0;

    solver(boats_state *grid, int lvl, solver_scratch &scratch)
        : g(grid), x(scratch), w(grid->w), h(grid->h), n(grid->n), N(grid->w * grid->h),
          F(fleet_total(grid->n, grid->counts)), level(lvl > 3 ? 3 : lvl) {}

    int8_t &at(int cx, int cy) { return g->cells[cy * w + cx]; }
    int clue(int line) const { return g->clues[line]; }
    int len(int line) const { return line < w ? h : w; }

    // A trial: the cells are kept aside, changed, judged and put back.
    void save() {
        std::memcpy(x.trial.data(), g->cells, static_cast<size_t>(N));
        trial_off_grid = g->off_grid;
    }
    int judge_and_undo() {
        const int st = boats_status(g, nullptr, nullptr, nullptr, nullptr);
        std::memcpy(g->cells, x.trial.data(), static_cast<size_t>(N));
        g->off_grid = trial_off_grid;
        return st;
    }
    uint8_t trial_off_grid = 0;

    void apply_givens();
    int run();
    bool unresolved_middle(int cx, int cy) {
        return !(boat_at(g, cx - 1, cy) && boat_at(g, cx + 1, cy)) &&
               !(boat_at(g, cx, cy - 1) && boat_at(g, cx, cy + 1));
    }
    // The greatest length still short of its count (0 when none is).
    int largest_missing() const {
        for (int L = n; L >= 1; L--)
            if (x.found[L - 1] != g->counts[L - 1]) return L;
        return 0;
    }

    int r0a();
    int r0b();
    int r0c();
    int r0d();
    int r1a();
    int r1b();
    int r1c();
    int r1e();
    int r2a();
    int r2b();
    int fit_largest(bool restricted);
    int r3a();
    int line_trials(bool (solver::*picked)(int) const, int value);
    bool one_spare(int l) const;
    bool one_more(int l) const;
    int r3b();
    int r3c();
};

void solver::apply_givens() {
    for (int cy = 0; cy < h; cy++)
        for (int cx = 0; cx < w; cx++) {
            switch (g->givens[cy * w + cx]) {
            case BOATS_WATER: set_water(g, cx, cy); break;
            case BOATS_BOAT:
            case BOATS_MIDDLE: set_boat(g, cx, cy); break;
            case BOATS_TOP:
                set_boat(g, cx, cy);
                set_boat(g, cx, cy + 1);
                set_water(g, cx, cy - 1);
                break;
            case BOATS_BOTTOM:
                set_boat(g, cx, cy);
                set_boat(g, cx, cy - 1);
                set_water(g, cx, cy + 1);
                break;
            case BOATS_LEFT:
                set_boat(g, cx, cy);
                set_boat(g, cx + 1, cy);
                set_water(g, cx - 1, cy);
                break;
            case BOATS_RIGHT:
                set_boat(g, cx, cy);
                set_boat(g, cx - 1, cy);
                set_water(g, cx + 1, cy);
                break;
            case BOATS_SINGLE:
                set_boat(g, cx, cy);
                set_water(g, cx - 1, cy);
                set_water(g, cx + 1, cy);
                set_water(g, cx, cy - 1);
                set_water(g, cx, cy + 1);
                break;
            default: break;
            }
        }
}

// Every empty cell is boat when the water already leaves room for exactly
// the fleet.
int solver::r0a() {
    if (!missing) return 0;
    int water = 0;
    for (int cx = 0; cx < w; cx++) water += x.water[cx];
    if (static_cast<int64_t>(F) + water != N) return 0;
    return fill_rect(g, 0, 0, w - 1, h - 1, BOATS_BOAT);
}

// A line whose clue is met is water elsewhere; one that has no spare cells
// left is boat elsewhere.
int solver::r0b() {
    int changed = 0;
    for (int l = 0; l < w + h; l++) {
        const int k = clue(l);
        if (k == -1) continue;
        if (x.boats[l] == k && x.water[l] != len(l) - k)
            changed += fill_line(g, l, BOATS_WATER);
        else if (x.water[l] == len(l) - k)
            changed += fill_line(g, l, BOATS_BOAT);
    }
    return changed;
}

// A given middle with water on one axis runs along the other.
int solver::r0c() {
    if (!middles) return 0;
    int changed = 0, open = 0;
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            if (g->givens[cy * w + cx] != BOATS_MIDDLE || !unresolved_middle(cx, cy)) continue;
            open++;
            if (water_at(g, cx - 1, cy) || water_at(g, cx + 1, cy)) {
                changed += set_boat(g, cx, cy - 1);
                changed += set_boat(g, cx, cy + 1);
            } else if (water_at(g, cx, cy - 1) || water_at(g, cx, cy + 1)) {
                changed += set_boat(g, cx - 1, cy);
                changed += set_boat(g, cx + 1, cy);
            }
        }
    if (!open) middles = false;
    return changed;
}

// With every single placed, a cell walled in across a line is water when
// walled in along it too, and a boat cell walled in on three sides goes on
// through the fourth.
int solver::r0d() {
    if (x.found[0] != g->counts[0]) return 0;
    auto empty = [&](int ax, int ay) { return inside(g, ax, ay) && at(ax, ay) == BOATS_EMPTY; };
    auto water = [&](int ax, int ay) { return water_at(g, ax, ay); };
    int changed = 0;
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            if (water(cx - 1, cy) && water(cx + 1, cy)) {
                const int v = at(cx, cy);
                if (v == BOATS_EMPTY && water(cx, cy - 1) && water(cx, cy + 1)) {
                    changed += set_water(g, cx, cy);
                } else if (v == BOATS_BOAT) {
                    if (water(cx, cy - 1) && empty(cx, cy + 1))
                        changed += set_boat(g, cx, cy + 1);
                    else if (water(cx, cy + 1) && empty(cx, cy - 1))
                        changed += set_boat(g, cx, cy - 1);
                }
            }
            if (at(cx, cy) == BOATS_BOAT && water(cx, cy - 1) && water(cx, cy + 1)) {
                if (water(cx + 1, cy) && empty(cx - 1, cy))
                    changed += set_boat(g, cx - 1, cy);
                else if (water(cx - 1, cy) && empty(cx + 1, cy))
                    changed += set_boat(g, cx + 1, cy);
            }
        }
    return changed;
}

// A given middle cannot lie along a line that has room for fewer than two
// more boat cells.
int solver::r1a() {
    if (!middles) return 0;
    int changed = 0;
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            if (g->givens[cy * w + cx] != BOATS_MIDDLE || !unresolved_middle(cx, cy)) continue;
            const int row = clue(w + cy), col = clue(cx);
            if (row != -1 && row - x.boats[w + cy] < 2) changed += set_water(g, cx + 1, cy);
            if (col != -1 && col - x.boats[cx] < 2) changed += set_water(g, cx, cy + 1);
        }
    return changed;
}

// An empty cell that would join boats into one longer than any still
// missing is water.
int solver::r1b() {
    const int t = largest_missing();
    int *uf = x.uf.data();
    int changed = 0;
    for (int cy = 0; cy < h; cy++)
        for (int cx = 0; cx < w; cx++) {
            if (at(cx, cy) != BOATS_EMPTY) continue;
            int size = 1;
            const int nx[4] = {cx - 1, cx + 1, cx, cx}, ny[4] = {cy, cy, cy - 1, cy + 1};
            for (int d = 0; d < 4; d++)
                if (cell_at(g, nx[d], ny[d]) == BOATS_BOAT)
                    size += uf_size(uf, ny[d] * w + nx[d]);
            if (size > t) changed += set_water(g, cx, cy);
        }
    return changed;
}

// An open boat whose length is already complete in the fleet must grow, and
// it can grow only away from its closed end.
int solver::r1c() {
    int *uf = x.uf.data();
    const int sea = uf_find(uf, N);
    // The size of the open group of cell i whose root has the code `root`,
    // when that length is complete; 0 otherwise.
    auto must_grow = [&](int i, int root) {
        const int r = uf_find(uf, i);
        if (r == sea || g->cells[r] != root) return false;
        const int s = uf_size(uf, i);
        return s >= 2 && s <= n && x.found[s - 1] == g->counts[s - 1];
    };
    int changed = 0;
    for (int cy = 1; cy < h && !changed; cy++)
        for (int cx = 0; cx < w && !changed; cx++)
            if (at(cx, cy) == BOATS_EMPTY && is_boat(at(cx, cy - 1)) &&
                must_grow((cy - 1) * w + cx, BOATS_TOP))
                changed += set_boat(g, cx, cy);
    int step = 0;
    for (int cx = 1; cx < w && !step; cx++)
        for (int cy = 0; cy < h && !step; cy++)
            if (at(cx, cy) == BOATS_EMPTY && is_boat(at(cx - 1, cy)) &&
                must_grow(cy * w + cx - 1, BOATS_LEFT))
                step += set_boat(g, cx, cy);
    changed += step;
    // A bottom or right end whose boat is open above or to the left.
    for (int pass = 0; pass < 2; pass++) {
        const int end = pass == 0 ? BOATS_BOTTOM : BOATS_RIGHT;
        step = 0;
        for (int i = 0; i < N && !step; i++) {
            if (g->cells[i] != end) continue;
            const int r = uf_find(uf, i);
            if (r == sea) continue;
            const int s = uf_size(uf, i);
            if (s < 2 || s > n || x.found[s - 1] != g->counts[s - 1]) continue;
            const int rx = r % w, ry = r / w;
            step += pass == 0 ? set_boat(g, rx, ry - 1) : set_boat(g, rx - 1, ry);
        }
        changed += step;
    }
    return changed;
}

// A run as long as a complete length, one cell short of being all boat,
// keeps that cell water.
int solver::r1e() {
    int changed = 0;
    for (int i = 0; i < nruns; i++) {
        const boats_run &r = x.runs[i];
        const int s = r.length;
        if (s < 2 || s > n || s - r.boats != 1 || x.found[s - 1] != g->counts[s - 1]) continue;
        for (int k = 0; k < s; k++) {
            const int cx = r.horizontal ? r.start + k : r.line;
            const int cy = r.horizontal ? r.line : r.start + k;
            if (at(cx, cy) == BOATS_EMPTY) changed += set_water(g, cx, cy);
        }
    }
    return changed;
}

// The longest missing boats, when the runs that can take one are exactly as
// many as the boats: each covers the middle of its run.
int solver::fit_largest(bool restricted) {
    const int L = largest_missing();
    if (!L) return 0;
    const int m = g->counts[L - 1] - x.found[L - 1];
    if (restricted && m > 1) return 0;
    int candidates = 0;
    for (int i = 0; i < nruns; i++) {
        const boats_run &r = x.runs[i];
        if (r.boats >= r.length || r.length < L) continue;
        const int line = r.horizontal ? w + r.line : r.line;
        const int k = clue(line);
        if (k != -1 && k - x.boats[line] + r.boats < L) continue;
        if (r.length >= 2 * L + 1) return 0;
        candidates++;
    }
    if (candidates != m) return 0;
    int changed = 0;
    for (int i = 0; i < nruns; i++) {
        const boats_run &r = x.runs[i];
        if (r.boats >= r.length || r.length < L) continue;
        const int line = r.horizontal ? w + r.line : r.line;
        const int k = clue(line);
        if (k != -1 && k - x.boats[line] + r.boats < L) continue;
        if (restricted && r.length != L) continue;
        const int a = r.start + r.length - L, b = r.start + L - 1;
        if (a > b) continue;
        if (r.horizontal) {
            changed += fill_rect(g, a, r.line, b, r.line, BOATS_BOAT);
            if (a == b) {
                changed += set_water(g, a, r.line - 1);
                changed += set_water(g, a, r.line + 1);
            }
        } else {
            changed += fill_rect(g, r.line, a, r.line, b, BOATS_BOAT);
            if (a == b) {
                changed += set_water(g, r.line - 1, a);
                changed += set_water(g, r.line + 1, a);
            }
        }
    }
    return changed;
}

// A single missing column clue, and a single missing row clue, follow from
// the fleet's total; returns the clues filled in.
int boats_complete_clue(boats_state *g) {
    const int F = fleet_total(g->n, g->counts);
    int filled = 0;
    for (int pass = 0; pass < 2; pass++) {
        const int first = pass == 0 ? 0 : g->w, count = pass == 0 ? g->w : g->h;
        int missing = -1, nmissing = 0;
        int64_t sum = 0;
        for (int l = first; l < first + count; l++) {
            if (g->clues[l] == -1) {
                missing = l;
                nmissing++;
            } else {
                sum += g->clues[l];
            }
        }
        if (nmissing != 1) continue;
        const int64_t v = F - sum;
        // Clues that leave no room for the fleet: a value no line can meet.
        const int line = pass == 0 ? g->h : g->w;
        g->clues[missing] = v < 0 || v > line ? line + 1 : static_cast<int>(v);
        filled++;
    }
    return filled;
}

// Missing clues of lines that are already decided, and those that follow
// from the fleet's total.
int solver::r2a() {
    if (!missing) return 0;
    bool any = false;
    int filled = 0;
    for (int l = 0; l < w + h; l++) {
        if (clue(l) != -1) continue;
        any = true;
        if (x.water[l] + x.boats[l] == len(l)) {
            g->clues[l] = x.boats[l];
            filled++;
        }
    }
    if (!any) {
        missing = false;
        return 0;
    }
    return filled + boats_complete_clue(g);
}

// A line with one or two spare cells: a cell whose crossing boat would
// need more of them to be water cannot be part of one.
int solver::r2b() {
    int changed = 0;
    for (int pass = 0; pass < 2; pass++) {
        const bool rows = pass == 0;
        const int lines = rows ? h : w, length = rows ? w : h;
        for (int li = 0; li < lines; li++) {
            const int l = rows ? w + li : li;
            const int k = clue(l);
            if (k == -1) continue;
            const int spare = length - x.water[l] - k;
            if (spare != 1 && spare != 2) continue;
            for (int j = 0; j < length; j++) {
                const int cx = rows ? j : li, cy = rows ? li : j;
                auto empty = [&](int ax, int ay) { return at(ax, ay) == BOATS_EMPTY; };
                const int cross = rows ? cx : w + cy;
                const int ck = clue(cross);
                int c = 0;
                if (rows) {
                    c += j > 0 && empty(cx - 1, cy);
                    c += empty(cx, cy) && ck != -1 && ck == x.boats[cross] + 1;
                    c += j < length - 1 && empty(cx + 1, cy);
                } else {
                    c += j > 0 && empty(cx, cy - 1);
                    c += empty(cx, cy) && ck != -1 && ck == x.boats[cross] + 1;
                    c += j < length - 1 && empty(cx, cy + 1);
                }
                if (spare < c) {
                    if (rows) {
                        changed += set_water(g, cx, cy - 1);
                        changed += set_water(g, cx, cy + 1);
                    } else {
                        changed += set_water(g, cx - 1, cy);
                        changed += set_water(g, cx + 1, cy);
                    }
                }
            }
        }
    }
    return changed;
}

// Trials on given middles: the orientation that contradicts the grid is
// ruled out.
int solver::r3a() {
    if (!middles) return 0;
    int changed = 0;
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            if (g->givens[cy * w + cx] != BOATS_MIDDLE || !unresolved_middle(cx, cy)) continue;
            save();
            set_boat(g, cx - 1, cy);
            set_boat(g, cx + 1, cy);
            if (judge_and_undo() == 2) {
                changed += set_water(g, cx + 1, cy);
                continue;
            }
            save();
            set_boat(g, cx, cy - 1);
            set_boat(g, cx, cy + 1);
            if (judge_and_undo() == 2) changed += set_water(g, cx, cy + 1);
        }
    return changed;
}

// Trials over the lines that `picked` chooses: each empty cell of such a
// line is given `value`, the line's other empty cells (and those of the
// crossing line, when it is chosen too) the other value; when that
// contradicts the grid the cell keeps the other value.  Rows first; a
// column's cells in a chosen row were tried with the row.
int solver::line_trials(bool (solver::*picked)(int) const, int value) {
    const int other = value == BOATS_WATER ? BOATS_BOAT : BOATS_WATER;
    auto set = [&](int v, int cx, int cy) {
        return v == BOATS_WATER ? set_water(g, cx, cy) : set_boat(g, cx, cy);
    };
    int changed = 0;
    for (int cy = 0; cy < h; cy++) {
        if (!(this->*picked)(w + cy)) continue;
        for (int cx = 0; cx < w; cx++) {
            if (at(cx, cy) != BOATS_EMPTY) continue;
            save();
            set(value, cx, cy);
            fill_line(g, w + cy, other);
            if ((this->*picked)(cx)) fill_line(g, cx, other);
            if (judge_and_undo() == 2) changed += set(other, cx, cy);
        }
    }
    for (int cx = 0; cx < w; cx++) {
        if (!(this->*picked)(cx)) continue;
        for (int cy = 0; cy < h; cy++) {
            if (at(cx, cy) != BOATS_EMPTY || (this->*picked)(w + cy)) continue;
            save();
            set(value, cx, cy);
            fill_line(g, cx, other);
            if (judge_and_undo() == 2) changed += set(other, cx, cy);
        }
    }
    return changed;
}

// A line with exactly one spare cell: which of its empty cells is the
// water?
bool solver::one_spare(int l) const { return clue(l) != -1 && len(l) == x.water[l] + clue(l) + 1; }
int solver::r3b() { return line_trials(&solver::one_spare, BOATS_WATER); }

// A line that needs exactly one more boat cell: which is it?
bool solver::one_more(int l) const { return clue(l) != -1 && clue(l) == x.boats[l] + 1; }
int solver::r3c() { return line_trials(&solver::one_more, BOATS_BOAT); }

int solver::run() {
    std::memset(g->cells, 0, static_cast<size_t>(N));
    g->off_grid = 0;
    missing = false;
    for (int l = 0; l < w + h; l++) missing = missing || clue(l) == -1;
    const bool keep_clues = level >= 2 && missing;
    if (keep_clues) std::copy(g->clues, g->clues + w + h, x.clues.begin());
    apply_givens();
    int *groups = level >= 1 ? x.uf.data() : nullptr;
    for (;;) {
        const int st = boats_status(g, x.water.data(), x.boats.data(), x.found, groups);
        if (st != 1) break;
        if (r0a() || r0b() || r0c() || r0d()) continue;
        if (level < 1) break;
        f = std::max(f, 1);
        if (r1a() || r1b() || r1c()) continue;
        nruns = boats_list_runs(g, x.runs.data());
        if (f <= 1 && fit_largest(true)) continue;
        if (r1e()) continue;
        if (level < 2) break;
        f = std::max(f, 2);
        if (r2a() || r2b() || fit_largest(false)) continue;
        if (level < 3) break;
        f = 3;
        if (r3a() || r3b() || r3c()) continue;
        break;
    }
    const int st = boats_status(g, x.water.data(), x.boats.data(), x.found, nullptr);
    if (keep_clues) std::copy(x.clues.begin(), x.clues.end(), g->clues);
    if (st == 1) return -1;
    if (st == 2) return -2;
    return f;
}

int solve_with(boats_state *g, int level, solver_scratch &x) {
    x.size_for(g);
    solver sv(g, level, x);
    return sv.run();
}

}  // namespace

int boats_solve(boats_state *g, int level) {
    solver_scratch x;
    return solve_with(g, level, x);
}

// ---------------------------------------------------------------------------
// Generator and solve move

namespace {

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const boats_params *p = P(pp);
    boats_state *g = boats_grid_new(p->w, p->h, p->n, p->counts);
    const int w = g->w, h = g->h, N = w * h, lines = w + h;
    solver_scratch x;
    x.size_for(g);
    std::vector<boats_run> runs(static_cast<size_t>(2 * N));
    std::vector<int> order(static_cast<size_t>(2 * N));
    std::vector<int8_t> solution(static_cast<size_t>(N));
    int d = std::max(0, std::min(p->diff, 3));
    bool rm = p->remove != 0;
    int attempt = 1;

    for (;;) {
        std::memset(g->givens, 0, static_cast<size_t>(N));
        std::memset(g->cells, 0, static_cast<size_t>(N));
        for (int i = 0; i < lines; i++) g->clues[i] = 0;
        while (!boats_place_fleet(g, r, runs.data(), order.data()))
            std::memset(g->cells, 0, static_cast<size_t>(N));
        for (int i = 0; i < N; i++)
            if (is_boat(g->cells[i])) {
                g->clues[i % w]++;
                g->clues[w + i / w]++;
            }
        std::memcpy(solution.data(), g->cells, static_cast<size_t>(N));

        // Givens until the easiest deductions finish the grid.
        for (int i = 0; i < N; i++) order[i] = i;
        shuffle_array(order.data(), N, sizeof(int), r);
        bool stuck = false;
        while (!stuck && solve_with(g, 0, x) == -1) {
            stuck = true;
            for (int k = 0; k < N && stuck; k++)
                if (g->cells[order[k]] == BOATS_EMPTY) {
                    g->givens[order[k]] = solution[order[k]];
                    stuck = false;
                }
        }

        // Then as few as the chosen level allows.
        shuffle_array(order.data(), N, sizeof(int), r);
        for (int k = 0; k < N; k++) {
            const int i = order[k];
            if (!g->givens[i]) continue;
            const int8_t kept = g->givens[i];
            g->givens[i] = 0;
            if (solve_with(g, d, x) == -1) g->givens[i] = kept;
        }

        bool ok = true;
        if (rm) {
            for (int i = 0; i < lines; i++) order[i] = i;
            shuffle_array(order.data(), lines, sizeof(int), r);
            for (int k = 0; k < lines; k++) {
                const int l = order[k];
                if (g->clues[l] == -1) continue;
                const int kept = g->clues[l];
                g->clues[l] = -1;
                if (solve_with(g, d, x) == -1) g->clues[l] = kept;
            }
            boats_complete_clue(g);
            ok = false;
            for (int l = 0; l < lines; l++) ok = ok || g->clues[l] == -1;
        }
        if (ok && !stuck && solve_with(g, d, x) == d) break;

        // Targets that are rarely met are given up after a while: first
        // "Remove numbers", then one level of difficulty at a time.
        if (++attempt > 1000) {
            if (rm)
                rm = false;
            else if (d > 0)
                d--;
            attempt = 0;
        }
    }

    std::string desc = write_desc(g);
    boats_grid_free(g);
    return dup_string(desc.c_str());
}

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *, const char **error) {
    boats_state *g = grid_dup(S(initial));
    const int result = boats_solve(g, 4);
    if (result == -2) {
        boats_grid_free(g);
        *error = "Puzzle is invalid.";
        return nullptr;
    }
    const int N = g->w * g->h;
    std::string out = "S";
    for (int i = 0; i < N; i++) {
        const int v = g->cells[i];
        if (is_boat(v))
            out += 'B';
        else if (v == BOATS_WATER || result >= 0)
            out += 'W';
        else
            out += '-';
    }
    boats_grid_free(g);
    return dup_string(out.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface

namespace {

puzzle_ui *ui_create(const puzzle_state *) {
    boats_ui *ui = record_new<boats_ui>();
    ui->sx = ui->cx = ui->sy = ui->cy = -1;
    return U.opaque(ui);
}

// Whether cell value v matches a selection's `from` and does not already
// hold its `to`.
bool would_change(char from, char to, int v) {
    if (!matches(from, v)) return false;
    switch (to) {
    case 'B': return v <= BOATS_WATER;
    case 'W': return v != BOATS_WATER;
    default: return v != BOATS_EMPTY;
    }
}

// The column or row of a pixel: -1 in the border before the first cell.
int cell_index(int pixel, int tile) {
    const int b = tile / 2;
    return pixel < b ? -1 : (pixel - b) / tile;
}

char *clue_move(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "D%d", index);
    return dup_string(buf);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const boats_state *s = S(ps);
    boats_ui *ui = U(pu);
    const int tile = V(pv)->tile, w = s->w, h = s->h;
    if (tile <= 0) return nullptr;
    const int cx = cell_index(px, tile), cy = cell_index(py, tile);
    const int b = button & ~INPUT_MOD_MASK;

    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        if (grid_inside(cx, cy, w, h)) {
            const int v = s->cells[cy * w + cx];
            const bool primary = b == INPUT_PRESS_PRIMARY;
            if (v == BOATS_EMPTY) {
                ui->from = '-';
                ui->to = primary ? 'B' : 'W';
            } else if (v == BOATS_WATER) {
                ui->from = 'W';
                ui->to = '-';
            } else {
                ui->from = primary ? '*' : 'B';
                ui->to = primary ? 'W' : '-';
            }
            ui->sx = ui->cx = cx;
            ui->sy = ui->cy = cy;
            ui->dragging = 1;
            return ui_update();
        }
        // A press that starts no selection ends the last one, so that a drag
        // from here into the grid changes nothing.
        ui->to = 0;
        ui->dragging = 0;
        if ((cy == h || cy == h + 1) && cx >= 0 && cx < w && s->clues[cx] != -1)
            return clue_move(cx);
        if ((cx == w || cx == w + 1) && cy >= 0 && cy < h && s->clues[w + cy] != -1)
            return clue_move(w + cy);
        return nullptr;
    }

    if (b < INPUT_DRAG_PRIMARY || b > INPUT_RELEASE_SECONDARY || b == INPUT_DRAG_MIDDLE ||
        b == INPUT_RELEASE_MIDDLE)
        return nullptr;
    if (!ui->to) return nullptr;
    if (grid_inside(cx, cy, w, h)) {
        ui->dragging = 1;
        if (std::abs(cx - ui->sx) < std::abs(cy - ui->sy)) {
            ui->cx = ui->sx;
            ui->cy = cy;
        } else {
            ui->cx = cx;
            ui->cy = ui->sy;
        }
    } else {
        ui->dragging = 0;
    }
    if (input_is_release(b) && ui->dragging) {
        ui->dragging = 0;
        const int x1 = std::min(ui->sx, ui->cx), x2 = std::max(ui->sx, ui->cx);
        const int y1 = std::min(ui->sy, ui->cy), y2 = std::max(ui->sy, ui->cy);
        bool any = false;
        for (int y = y1; y <= y2 && !any; y++)
            for (int x = x1; x <= x2 && !any; x++) {
                const int i = y * w + x;
                any = !s->givens[i] && would_change(ui->from, ui->to, s->cells[i]);
            }
        if (ui->from != ui->to && any) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "P%d,%d,%d,%d,%c,%c", x1, y1, x2, y2, ui->from, ui->to);
            return dup_string(buf);
        }
    }
    return ui_update();
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_UNUSED_BLACK,
    COL_UNUSED_WHITE,
    COL_DECIDED,
    COL_GIVEN_SEGMENT,
    COL_PLAYER_SEGMENT,
    COL_WRONG_GIVEN,
    COL_FLEET,
    COL_FLEET_FOUND,
    COL_STRIKE,
    COL_CLUE,
    COL_ERROR,
    COL_CLUE_DONE,
    COL_CONTACT,
    COL_CONTACT_MARK,
    NCOLOURS
};

// One boat segment of code v in the square of side s at (x, y).
void boats_draw_segment(canvas *cv, int x, int y, int v, double s, int colour) {
    const double cx = x + s / 2, cy = y + s / 2, r = s / 2 - s / 10;
    auto rect = [&](double x0, double y0, double x1, double y1) {
        const int c[8] = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                          static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
                          static_cast<int>(x0), static_cast<int>(y1)};
        canvas_polygon(cv, c, 4, colour, colour);
    };
    auto circle = [&]() {
        canvas_circle(cv, static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(r), colour,
                      colour);
    };
    switch (v) {
    case BOATS_BOAT: rect(cx - 0.7 * r, cy - 0.7 * r, cx + 0.7 * r, cy + 0.7 * r); break;
    case BOATS_MIDDLE: rect(cx - r, cy - r, cx + r, cy + r); break;
    case BOATS_SINGLE: circle(); break;
    case BOATS_TOP:
        circle();
        rect(cx - r, cy, cx + r, cy + r);
        break;
    case BOATS_BOTTOM:
        circle();
        rect(cx - r, cy - r, cx + r, cy);
        break;
    case BOATS_LEFT:
        circle();
        rect(cx, cy - r, cx + r, cy + r);
        break;
    case BOATS_RIGHT:
        circle();
        rect(cx - r, cy - r, cx, cy + r);
        break;
    default: break;
    }
}

// Lays out (and with a canvas, draws) the fleet display from `row` on, in
// tiles: the boats of one length share a row, unless there are more of
// them than a row holds.  Returns the row after the last; *right (when
// asked for) receives the right edge of the widest row.
int boats_draw_fleet(canvas *cv, int w, int row, int n, int tile, const int *counts,
                     const int *found, int *drawn_found, bool full, double *right = nullptr) {
    const double limit = w + 2;
    double x = 0.5, widest = 0;
    for (int L = 1; L <= n; L++) {
        const double g = 0.75 * L + 0.25;
        // No grid holds more boats than cells: a larger count (which no
        // parameter check lets through) is laid out no further.
        const int count = std::min(counts[L - 1], MAX_SIDE * MAX_SIDE);
        if (x + count * g > limit && x != 0.5) {
            x = 0.5;
            row++;
        }
        const bool redraw = cv && (full || found[L - 1] != drawn_found[L - 1]);
        for (int j = 0; j < count; j++) {
            if (x + g > limit && x != 0.5) {
                x = 0.5;
                row++;
            }
            if (redraw) {
                const double X = x * tile, Y = row * tile;
                canvas_mark_dirty(cv, static_cast<int>(X), static_cast<int>(Y),
                                  static_cast<int>(g * tile), static_cast<int>(0.75 * tile));
                canvas_fill_rect(cv, static_cast<int>(X), static_cast<int>(Y),
                                 static_cast<int>(g * tile), static_cast<int>(0.75 * tile),
                                 found[L - 1] > count ? COL_ERROR : COL_BACKGROUND);
                const bool got = found[L - 1] > j;
                for (int k = 0; k < L; k++) {
                    const int code = L == 1       ? BOATS_SINGLE
                                     : k == 0     ? BOATS_LEFT
                                     : k == L - 1 ? BOATS_RIGHT
                                                  : BOATS_MIDDLE;
                    boats_draw_segment(cv, static_cast<int>(tile * (x + 0.75 * k)),
                                       static_cast<int>(Y), code, 0.75 * tile,
                                       got ? COL_FLEET_FOUND : COL_FLEET);
                }
                if (got)
                    canvas_thick_line(cv, 2.0f, static_cast<float>(X + 2),
                                      static_cast<float>((row + 0.75) * tile - 2),
                                      static_cast<float>((x + 0.75 * L) * tile - 2),
                                      static_cast<float>(Y + 2), COL_STRIKE);
            }
            x += g;
            widest = std::max(widest, x);
        }
        if (cv) drawn_found[L - 1] = found[L - 1];
    }
    if (right) *right = widest;
    return row + 1;
}

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const boats_params *p = P(pp);
    double right;
    const int rows = boats_draw_fleet(nullptr, p->w, 0, fleet_room(p->n), tile, p->counts,
                                      nullptr, nullptr, false, &right);
    // A boat longer than the grid is wide may reach past the clues.
    *w = std::max(p->w + 2, static_cast<int>(std::ceil(right))) * tile;
    *h = (p->h + 2 + rows) * tile;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->tile = tile;
    V(pv)->full_redraw = 1;
}

float *colour_table(void *, int *n) {
    // Colour 0 is the host's background, which is white.
    static const float grey[NCOLOURS] = {1, 0, 0, 1, 0.75f, 0, 0, 0.25f,
                                         0, 0.75f, 0, 0, 0.5f, 0.75f, 0.25f, 1};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const boats_state *s = S(ps);
    const size_t lines = static_cast<size_t>(s->w) + s->h, cells = static_cast<size_t>(s->w) * s->h;
    const size_t fleet = static_cast<size_t>(std::max(s->n, 1));
    boats_view *v = record_new<boats_view>();
    v->tile = TILE_PREFERRED;
    v->line_status = safe_array<int>(lines);
    v->found = safe_array<int>(fleet);
    v->flags = safe_array<int>(cells);
    v->drawn_done = safe_array<uint8_t>(lines);
    v->drawn_status = safe_array<int>(lines);
    v->drawn_found = safe_array<int>(fleet);
    v->drawn_flags = safe_array<int>(cells);
    v->drawn_cells = safe_array<int>(cells);
    for (size_t i = 0; i < lines; i++) v->line_status[i] = v->drawn_status[i] = 0;
    std::memset(v->drawn_done, 0, lines);
    for (size_t i = 0; i < fleet; i++) v->found[i] = v->drawn_found[i] = 0;
    for (size_t i = 0; i < cells; i++) v->flags[i] = v->drawn_flags[i] = v->drawn_cells[i] = 0;
    v->full_redraw = 1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    boats_view *v = V(pv);
    safe_free(v->line_status);
    safe_free(v->found);
    safe_free(v->flags);
    safe_free(v->drawn_done);
    safe_free(v->drawn_status);
    safe_free(v->drawn_found);
    safe_free(v->drawn_flags);
    safe_free(v->drawn_cells);
    safe_free(v);
}

void draw_clue(canvas *cv, int X, int Y, int tile, int clue, int status, bool done, int align) {
    canvas_fill_rect(cv, X - tile / 2, Y - tile / 2, tile, tile,
                     status == 2 ? COL_ERROR : COL_BACKGROUND);
    canvas_mark_dirty(cv, X - tile / 2, Y - tile / 2, tile, tile);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", clue);
    canvas_text(cv, X, Y, FONT_VARIABLE_BOLD, tile / 2, align, done ? COL_CLUE_DONE : COL_CLUE, buf);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    boats_view *v = V(pv);
    const boats_state *cs = S(ps);
    const boats_ui *ui = U(pu);
    const int w = cs->w, h = cs->h, tile = v->tile;
    const bool full = v->full_redraw != 0;

    canvas_set_status(cv, puzzle_completion_status(cs->completed, cs->auto_solved));
    line_check(cs, nullptr, nullptr, v->line_status);
    fleet_check(cs, v->found, v->flags);

    for (int cx = 0; cx < w; cx++) {
        if (cs->clues[cx] == -1) continue;
        if (!full && v->line_status[cx] == v->drawn_status[cx] && cs->done[cx] == v->drawn_done[cx])
            continue;
        draw_clue(cv, (cx + 1) * tile, static_cast<int>((h + 1.5) * tile), tile, cs->clues[cx],
                  v->line_status[cx], cs->done[cx] != 0, ALIGN_HCENTRE | ALIGN_VCENTRE);
        v->drawn_status[cx] = v->line_status[cx];
        v->drawn_done[cx] = cs->done[cx];
    }
    for (int cy = 0; cy < h; cy++) {
        const int l = w + cy;
        if (cs->clues[l] == -1) continue;
        if (!full && v->line_status[l] == v->drawn_status[l] && cs->done[l] == v->drawn_done[l])
            continue;
        draw_clue(cv, static_cast<int>((w + 1.5) * tile), (cy + 1) * tile, tile, cs->clues[l],
                  v->line_status[l], cs->done[l] != 0, ALIGN_HRIGHT | ALIGN_VCENTRE);
        v->drawn_status[l] = v->line_status[l];
        v->drawn_done[l] = cs->done[l];
    }

    shape_check(cs, v->flags);
    diagonal_check(cs, v->flags);
    for (int cy = 0; cy < h; cy++)
        for (int cx = 0; cx < w; cx++) {
            const int i = cy * w + cx;
            if ((v->flags[i] ^ v->drawn_flags[i]) & FLAG_CONTACT) {
                if (cx + 1 < w) v->drawn_cells[i + 1] = -1;
                if (cy + 1 < h) v->drawn_cells[i + w] = -1;
                if (cx + 1 < w && cy + 1 < h) v->drawn_cells[i + w + 1] = -1;
            }
        }

    const bool selecting = ui && ui->dragging && ui->to;
    const int x1 = selecting ? std::min(ui->sx, ui->cx) : 0, x2 = selecting ? std::max(ui->sx, ui->cx) : -1;
    const int y1 = selecting ? std::min(ui->sy, ui->cy) : 0, y2 = selecting ? std::max(ui->sy, ui->cy) : -1;
    for (int cx = 0; cx < w; cx++)
        for (int cy = 0; cy < h; cy++) {
            const int i = cy * w + cx;
            int val = cs->givens[i] ? cs->givens[i] : cs->cells[i];
            if (!cs->givens[i] && cx >= x1 && cx <= x2 && cy >= y1 && cy <= y2 &&
                matches(ui->from, cs->cells[i]))
                val = code_of_target(ui->to);
            if (!full && v->flags[i] == v->drawn_flags[i] && val == v->drawn_cells[i]) continue;
            const int X = tile / 2 + cx * tile, Y = tile / 2 + cy * tile;
            canvas_mark_dirty(cv, X, Y, tile + 1, tile + 1);
            v->drawn_flags[i] = v->flags[i];
            v->drawn_cells[i] = val;
            canvas_fill_rect(cv, X, Y, tile, tile, val == BOATS_EMPTY ? COL_BACKGROUND : COL_DECIDED);
            draw_box_outline(cv, X, Y, tile + 1, tile + 1, COL_GRID);
            if (is_boat(val)) {
                int colour;
                if (v->flags[i] & FLAG_GIVEN) {
                    canvas_fill_rect(cv, X, Y, tile, tile, COL_WRONG_GIVEN);
                    colour = COL_DECIDED;
                } else {
                    colour = cs->givens[i] ? COL_GIVEN_SEGMENT : COL_PLAYER_SEGMENT;
                }
                boats_draw_segment(cv, X, Y, val, tile + 1, colour);
                if (v->flags[i] & FLAG_LENGTH)
                    canvas_text(cv, X + tile / 2, Y + tile / 2, FONT_VARIABLE_BOLD, tile / 2,
                                ALIGN_HCENTRE | ALIGN_VCENTRE, COL_ERROR, "?");
            } else if (cs->givens[i] == BOATS_WATER) {
                for (double f : {0.42, 0.58})
                    canvas_text(cv, X + tile / 2, static_cast<int>(Y + f * tile), FONT_VARIABLE_BOLD,
                                tile / 2, ALIGN_HCENTRE | ALIGN_VCENTRE, COL_GRID, "~");
            }
        }

    const int t = tile / 16, d = 2 * tile / 5;
    for (int cy = 0; cy + 1 < h; cy++)
        for (int cx = 0; cx + 1 < w; cx++) {
            if (!(v->flags[cy * w + cx] & FLAG_CONTACT)) continue;
            const int PX = static_cast<int>((cx + 1.5) * tile), PY = static_cast<int>((cy + 1.5) * tile);
            const int diamond[8] = {PX - d, PY, PX, PY - d, PX + d, PY, PX, PY + d};
            canvas_polygon(cv, diamond, 4, COL_CONTACT, COL_GRID);
            canvas_fill_rect(cv, PX - t, PY - (d - 2 * t - 2), 2 * t + 1, 2 * d - 7 * t - 3,
                             COL_CONTACT_MARK);
            canvas_fill_rect(cv, PX - t, PY + d - 4 * t - 1, 2 * t + 1, 2 * t, COL_CONTACT_MARK);
        }

    boats_draw_fleet(cv, w, h + 2, cs->n, tile, cs->counts, v->found, v->drawn_found, full);
    v->full_redraw = 0;
}

}  // namespace

const puzzle_ops boats = {
    "Boats",            // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    params_free,        //
    params_copy,        //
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
