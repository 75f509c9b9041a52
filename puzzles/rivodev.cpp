// Rivodev: the sliding puzzle without a gap.  A move shifts one whole row or
// column by one place, wrapping round; arrows round the grid make the moves.
#include "puzzles/rivodev.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/permutation.h"
#include "lib/random.h"
#include "lib/sliding.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_SIDE = 2;
// Large enough for any grid worth playing; small enough that w * h, every
// array of the position and the drawn width ts * (w + 2) stay far inside
// an int at any tile size the engine tries.
const int MAX_SIDE = 100;
// Each shift costs its random draws and the turn of one line: up to about
// 140 ns here, so that this many take about 14 s on the slowest shape and a
// target three times as large would come close to a minute.
const int MAX_TARGET = 100000000;
const int TILE_PREFERRED = 48;

struct rivodev_params {
    int w, h;
    int target;  // 0: a random arrangement; else this many random shifts
};

struct rivodev_view {
    bool started;
    int w, h;
    int tile;
    int *drawn;         // the tile number drawn in each cell, -1 for none
    int drawn_cx, drawn_cy;  // the cursor drawn last, (-1, -1) for none
};

constexpr record_cast<rivodev_params, puzzle_params> P;
constexpr record_cast<rivodev_state, puzzle_state> S;
constexpr record_cast<rivodev_ui, puzzle_ui> U;
constexpr record_cast<rivodev_view, puzzle_view> V;

const char rules[] =
    "The grid holds the numbers 1, 2, 3, ... mixed up. Put them in order, "
    "reading along each row from the top left, by shifting whole rows and "
    "columns.\n\n"
    "Tap an arrow beside the grid to shift its row or column one place the "
    "way it points. The tile pushed off one end comes back in at the other "
    "end. The moves are counted; with a number of shuffling moves set, the "
    "puzzle was mixed by exactly that many shifts, shown as the target.";

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h, int target) {
    rivodev_params *p = record_new<rivodev_params>();
    p->w = w;
    p->h = h;
    p->target = target;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(4, 4, 0); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[5][2] = {{3, 3}, {4, 3}, {4, 4}, {5, 4}, {5, 5}};
    if (i < 0 || i >= 5) return false;
    *title = grid_size_text(sizes[i][0], sizes[i][1]);
    *params = params_new(sizes[i][0], sizes[i][1], 0);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rivodev_params *p = P(pp);
    p->target = 0;
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'm') p->target = decimal_value(s + 1);
}

char *params_format(const puzzle_params *pp, bool) {
    const rivodev_params *p = P(pp);
    char buf[48];
    if (p->target)
        std::snprintf(buf, sizeof buf, "%dx%dm%d", p->w, p->h, p->target);
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    option_item *items = grid_size_form(P(pp)->w, P(pp)->h, 1);
    items[2] = {"Number of shuffling moves", OPT_TEXT, decimal_text(P(pp)->target), 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    auto value = [&](int i) { return decimal_value(items[i].text ? items[i].text : ""); };
    return params_new(value(0), value(1), value(2));
}

const char *size_error(int w, int h) {
    if (w < MIN_SIDE || h < MIN_SIDE) return "Width and height must both be at least two";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both be at most 100";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool) {
    if (const char *e = size_error(P(pp)->w, P(pp)->h)) return e;
    // A negative target makes no shifts: the game starts in order.
    if (P(pp)->target > MAX_TARGET) return "Number of shuffling moves must be at most 100000000";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generation

// Counts over 0 .. n - 1 (a Fenwick tree): how many of the numbers below a
// bound are marked, and the r-th marked one, each in logarithmic time.
struct counting_tree {
    std::vector<int> t;
    int top = 1;  // the largest power of two not above n
    explicit counting_tree(int n) : t(static_cast<size_t>(n) + 1, 0) {
        while (top * 2 <= n) top *= 2;
    }
    void add(int i, int d) {
        for (int k = i + 1; k < static_cast<int>(t.size()); k += k & -k) t[static_cast<size_t>(k)] += d;
    }
    // How many marked numbers lie below i.
    int below(int i) const {
        int sum = 0;
        for (int k = i; k > 0; k -= k & -k) sum += t[static_cast<size_t>(k)];
        return sum;
    }
    // The marked number with r marked numbers below it (0 <= r < count).
    int select(int r) const {
        int pos = 0;
        for (int step = top; step > 0; step /= 2)
            if (pos + step < static_cast<int>(t.size()) && t[static_cast<size_t>(pos + step)] <= r) {
                pos += step;
                r -= t[static_cast<size_t>(pos)];
            }
        return pos;
    }
};

// A random arrangement, one that the shifts can put in order: with both
// sides odd every shift is an even permutation, so only even arrangements
// are made then.
void random_arrangement(int w, int h, rng *rs, int *tiles) {
    const int n = w * h;
    const int k = (w % 2 == 1 && h % 2 == 1) ? 2 : 0;
    counting_tree unused(n);
    for (int v = 0; v < n; v++) unused.add(v, 1);
    int cell = 0;
    for (int i = n; i > k; i--) {
        const int r = i == 1 ? 0 : rng_below(rs, i);
        const int v = unused.select(r);
        unused.add(v, -1);
        tiles[cell++] = v;
    }
    if (k != 2) return;
    // The last two numbers in increasing order, exchanged when the
    // arrangement would be odd.
    tiles[n - 2] = unused.select(0);
    tiles[n - 1] = unused.select(1);
    counting_tree seen(n);
    int64_t inversions = 0;
    for (int j = 0; j < n; j++) {
        inversions += j - seen.below(tiles[j]);
        seen.add(tiles[j], 1);
    }
    if (inversions % 2 == 1) std::swap(tiles[n - 2], tiles[n - 1]);
}

// `target` random shifts from the order.  Within a run of shifts of one kind
// (rows or columns), a line is never shifted back towards where it started
// nor more than half its length: those would undo earlier shifts.  Shifts of
// the other kind begin a new run.
void shuffled_arrangement(int w, int h, int target, rng *rs, int *tiles) {
    const int n = w * h;
    for (int i = 0; i < n; i++) tiles[i] = i;
    // A line's shift within the run: its counter counts only when its stamp
    // is the run's, so a new run clears every counter at once.
    const size_t lines = static_cast<size_t>(w > h ? w : h);
    std::vector<int> counter(lines, 0), stamp(lines, 0);
    int run = 0;
    int last_kind = -1;  // 0 columns, 1 rows
    for (int move = 0; move < target; move++) {
        for (;;) {
            const int j = rng_below(rs, w + h);
            const int kind = j < w ? 0 : 1;
            const int line = j < w ? j : j - w;
            const int len = j < w ? h : w;
            const int dir = 2 * rng_below(rs, 2) - 1;
            const size_t li = static_cast<size_t>(line);
            int shift;
            if (kind == last_kind) {
                const int c = stamp[li] == run ? counter[li] : 0;
                shift = c + dir;
                const int a = shift < 0 ? -shift : shift, ac = c < 0 ? -c : c;
                if (2 * a > len || a < ac) continue;
            } else {
                run++;
                last_kind = kind;
                shift = dir;
            }
            counter[li] = shift;
            stamp[li] = run;
            // dir +1 moves every tile one place towards the line's start.
            const int first = kind == 0 ? line : line * w;
            const int step = kind == 0 ? w : 1;
            const int last = first + (len - 1) * step;
            if (dir > 0) {
                const int t = tiles[first];
                for (int c = first; c != last; c += step) tiles[c] = tiles[c + step];
                tiles[last] = t;
            } else {
                const int t = tiles[last];
                for (int c = last; c != first; c -= step) tiles[c] = tiles[c - step];
                tiles[first] = t;
            }
            break;
        }
    }
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const rivodev_params *p = P(pp);
    std::vector<int> tiles(static_cast<size_t>(p->w) * p->h);
    if (p->target)
        shuffled_arrangement(p->w, p->h, p->target, rs, tiles.data());
    else
        random_arrangement(p->w, p->h, rs, tiles.data());
    for (int &t : tiles) t++;
    return permutation_format(tiles.data(), static_cast<int>(tiles.size()));
}

// ---------------------------------------------------------------------------
// Positions

rivodev_state *state_new(int w, int h) {
    rivodev_state *s = static_cast<rivodev_state *>(safe_malloc(sizeof(rivodev_state)));
    s->w = w;
    s->h = h;
    s->n = w * h;
    s->tiles = safe_array<int>(static_cast<size_t>(s->n));
    s->completed = 0;
    s->used_solve = 0;
    s->moves = 0;
    s->target = 0;
    return s;
}

rivodev_state *state_dup(const rivodev_state *s) {
    rivodev_state *t = state_new(s->w, s->h);
    std::memcpy(t->tiles, s->tiles, sizeof(int) * static_cast<size_t>(s->n));
    t->completed = s->completed;
    t->used_solve = s->used_solve;
    t->moves = s->moves;
    t->target = s->target;
    return t;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = size_error(P(pp)->w, P(pp)->h)) return e;
    return permutation_check(desc, P(pp)->w * P(pp)->h, 1);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    rivodev_state *s = state_new(P(pp)->w, P(pp)->h);
    permutation_read(desc, s->n, s->tiles);
    s->target = P(pp)->target;
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *ps) {
    rivodev_state *s = S(ps);
    if (!s) return;
    safe_free(s->tiles);
    safe_free(s);
}

bool in_order(const rivodev_state *s) {
    for (int i = 0; i < s->n; i++)
        if (s->tiles[i] != i + 1) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Moves

char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    return dup_string("S");
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rivodev_state *s0 = S(ps);
    if (std::strcmp(move, "S") == 0) {
        rivodev_state *s = state_dup(s0);
        for (int i = 0; i < s->n; i++) s->tiles[i] = i + 1;
        s->used_solve = 1;
        s->completed = 1;
        s->moves = 1;
        return S.opaque(s);
    }
    if (move[0] != 'R' && move[0] != 'C') return nullptr;
    const bool row = move[0] == 'R';
    int v[2];
    if (!decimal_read_list(move + 1, v, 2)) return nullptr;
    const int line = v[0];
    if (line < 0 || line >= (row ? s0->h : s0->w)) return nullptr;
    const int len = row ? s0->w : s0->h;
    const int d = ((v[1] % len) + len) % len;

    rivodev_state *s = state_dup(s0);
    const int first = row ? line * s->w : line;
    const int step = row ? 1 : s->w;
    for (int k = 0; k < len; k++)
        s->tiles[first + k * step] = s0->tiles[first + ((k - d + len) % len) * step];
    s->moves++;
    if (!s->used_solve) s->completed = in_order(s) ? s->moves : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }


// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<rivodev_ui>()); }

bool in_grid(const rivodev_state *s, int x, int y) { return x >= 0 && x < s->w && y >= 0 && y < s->h; }

// The cells of the ring round the grid that hold an arrow (not its corners).
bool on_ring(int w, int h, int x, int y) {
    if ((x == -1 || x == w) && y >= 0 && y < h) return true;
    return (y == -1 || y == h) && x >= 0 && x < w;
}

char *line_move(bool row, int line, int shift) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%c%d,%d", row ? 'R' : 'C', line, shift);
    return dup_string(buf);
}

// The arrow keys: the cursor walks round the ring and over the grid, or,
// in the line-shifting modes, shifts the line under it.
char *cursor_key(const rivodev_state *s, rivodev_ui *ui, int button) {
    const int w = s->w, h = s->h;
    if (!ui->visible) {
        ui->visible = true;
        return const_cast<char *>(UI_UPDATE);
    }
    const int mods = button & (INPUT_MOD_1 | INPUT_MOD_2);
    if (mods || ui->mode != 0) {
        if (!in_grid(s, ui->cx, ui->cy)) return nullptr;
        const int key = button & ~(INPUT_MOD_1 | INPUT_MOD_2);
        int x0 = ui->cx, y0 = ui->cy, x1 = ui->cx, y1 = ui->cy;
        cursor_step(key, &x0, &y0, w, h, false);
        cursor_step(key, &x1, &y1, w, h, true);
        char buf[40];
        if (x0 != x1)
            std::snprintf(buf, sizeof buf, "R%d,%c1", y0, x0 == 0 ? '-' : '+');
        else if (y0 != y1)
            std::snprintf(buf, sizeof buf, "C%d,%c1", x0, y0 == 0 ? '-' : '+');
        else if (x0 == ui->cx)
            std::snprintf(buf, sizeof buf, "C%d,%d", x0, y0 - ui->cy);
        else
            std::snprintf(buf, sizeof buf, "R%d,%d", y0, x0 - ui->cx);
        if ((button & INPUT_MOD_1) || (!(button & INPUT_MOD_2) && ui->mode == 1)) {
            ui->cx = x1;
            ui->cy = y1;
        }
        return dup_string(buf);
    }
    // Walking, over the whole area in coordinates shifted by one.  A corner
    // of the ring turns the cursor onto the neighbouring side.
    const int ox = ui->cx, oy = ui->cy;
    int x = ox + 1, y = oy + 1;
    cursor_step(button, &x, &y, w + 2, h + 2, false);
    x--;
    y--;
    if (x == -1 && y == -1) {
        x = oy;
        y = ox;
    } else if (x == -1 && y == h) {
        x = h - 1 - oy;
        y = h - 1 - ox;
    } else if (x == w && y == -1) {
        x = w - 1 - oy;
        y = w - 1 - ox;
    } else if (x == w && y == h) {
        x = w - h + oy;
        y = h - w + ox;
    }
    ui->cx = x;
    ui->cy = y;
    return const_cast<char *>(UI_UPDATE);
}

// The grid cell under a point, counted from -1 for the ring's left or top
// side, with the truncating division of the layout.
int cell_of(int pixel, int ts) {
    const int64_t v = (static_cast<int64_t>(pixel) + ts) / ts - 2;
    return v < -2 ? -2 : (v > INT32_MAX ? INT32_MAX : static_cast<int>(v));
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rivodev_state *s = S(ps);
    rivodev_ui *ui = U(pu);
    const int b = button & ~(INPUT_MOD_1 | INPUT_MOD_2);
    if (input_is_cursor(b) || (button & INPUT_MOD_3)) return cursor_key(s, ui, button);

    int gx, gy;
    bool reverse;
    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        ui->visible = false;
        const int ts = V(pv)->tile;
        if (ts <= 0) return const_cast<char *>(UI_UPDATE);
        gx = cell_of(x, ts);
        gy = cell_of(y, ts);
        reverse = b == INPUT_PRESS_SECONDARY;
    } else if (b == INPUT_SELECT || b == INPUT_SELECT_ALT) {
        const int m = b == INPUT_SELECT ? 1 : 2;
        if (!ui->visible) {
            ui->visible = true;
            return const_cast<char *>(UI_UPDATE);
        }
        if (in_grid(s, ui->cx, ui->cy)) {
            ui->mode = ui->mode == m ? 0 : m;
            return const_cast<char *>(UI_UPDATE);
        }
        gx = ui->cx;
        gy = ui->cy;
        reverse = b == INPUT_SELECT_ALT;
    } else {
        return nullptr;
    }

    const int w = s->w, h = s->h;
    const int sign = reverse ? -1 : 1;
    if (gx == -1 && gy >= 0 && gy < h) return line_move(true, gy, -sign);
    if (gx == w && gy >= 0 && gy < h) return line_move(true, gy, sign);
    if (gy == -1 && gx >= 0 && gx < w) return line_move(false, gx, -sign);
    if (gy == h && gx >= 0 && gx < w) return line_move(false, gx, sign);
    return const_cast<char *>(UI_UPDATE);
}

// ---------------------------------------------------------------------------
// Drawing

enum { COL_BACKGROUND, COL_TEXT, COL_HIGHLIGHT, COL_LOWLIGHT, NCOLOURS };

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = tile * (P(pp)->w + 2);
    *h = tile * (P(pp)->h + 2);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.8f, 0.4f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const rivodev_state *s = S(ps);
    rivodev_view *v = record_new<rivodev_view>();
    v->w = s->w;
    v->h = s->h;
    v->tile = TILE_PREFERRED;
    v->drawn = safe_array<int>(static_cast<size_t>(s->n));
    for (int i = 0; i < s->n; i++) v->drawn[i] = -1;
    v->drawn_cx = v->drawn_cy = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    rivodev_view *v = V(pv);
    if (!v) return;
    safe_free(v->drawn);
    safe_free(v);
}

void triangle(canvas *cv, int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
    const int coords[6] = {x1, y1, x2, y2, x3, y3};
    canvas_polygon(cv, coords, 3, colour, colour);
}

// An arrow in the cell whose corner is (x, y), pointing along the base
// vector (ax, ay) turned a quarter: up (1, 0), down (-1, 0), right (0, 1),
// left (0, -1).
void draw_arrow(canvas *cv, int ts, int x, int y, int ax, int ay, bool lit) {
    const int uv[7][2] = {
        {ts / 2, 3 * ts / 4},     {3 * ts / 4, ts / 2}, {5 * ts / 8, ts / 2}, {5 * ts / 8, ts / 4},
        {3 * ts / 8, ts / 4}, {3 * ts / 8, ts / 2}, {ts / 4, ts / 2},
    };
    int coords[14];
    for (int i = 0; i < 7; i++) {
        const int u = uv[i][0], v = uv[i][1];
        coords[2 * i] = x + u * ax + v * ay;
        coords[2 * i + 1] = y + u * ay - v * ax;
    }
    canvas_polygon(cv, coords, 7, lit ? COL_HIGHLIGHT : COL_LOWLIGHT, COL_TEXT);
}

// The arrow of a ring cell, lit or not; its cell is marked dirty.
void draw_ring_arrow(canvas *cv, int ts, int w, int h, int x, int y, bool lit) {
    if (x == -1)
        draw_arrow(cv, ts, ts, (y + 2) * ts, 0, -1, lit);
    else if (x == w)
        draw_arrow(cv, ts, (x + 1) * ts, (y + 1) * ts, 0, 1, lit);
    else if (y == -1)
        draw_arrow(cv, ts, (x + 1) * ts, ts, 1, 0, lit);
    else if (y == h)
        draw_arrow(cv, ts, (x + 2) * ts, (y + 1) * ts, -1, 0, lit);
    canvas_mark_dirty(cv, (x + 1) * ts, (y + 1) * ts, ts, ts);
}


void draw_tile(canvas *cv, int ts, int x, int y, int number, bool under_cursor) {
    const int hw = ts / 10;
    triangle(cv, x + ts - 1, y + ts - 1, x + ts - 1, y, x, y + ts - 1, COL_LOWLIGHT);
    triangle(cv, x, y, x + ts - 1, y, x, y + ts - 1, COL_HIGHLIGHT);
    canvas_fill_rect(cv, x + hw, y + hw, ts - 2 * hw, ts - 2 * hw,
                     under_cursor ? COL_LOWLIGHT : COL_BACKGROUND);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", number);
    canvas_text(cv, x + ts / 2, y + ts / 2, FONT_VARIABLE, ts / 3, ALIGN_HCENTRE | ALIGN_VCENTRE,
                COL_TEXT, buf);
    canvas_mark_dirty(cv, x, y, ts, ts);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    rivodev_view *v = V(pv);
    const rivodev_state *s = S(ps);
    const rivodev_ui *ui = U(pu);
    const int ts = v->tile, w = s->w, h = s->h;

    if (!v->started) {
        draw_sunken_frame(cv, ts, ts, w, h, ts, COL_HIGHLIGHT, COL_LOWLIGHT);
        for (int i = 1; i <= w; i++) {
            draw_arrow(cv, ts, i * ts, ts, 1, 0, false);
            draw_arrow(cv, ts, (i + 1) * ts, (h + 1) * ts, -1, 0, false);
        }
        for (int j = 1; j <= h; j++) {
            draw_arrow(cv, ts, (w + 1) * ts, j * ts, 0, 1, false);
            draw_arrow(cv, ts, ts, (j + 1) * ts, 0, -1, false);
        }
        v->started = true;
    }

    const int cx = ui && ui->visible ? ui->cx : -1, cy = ui && ui->visible ? ui->cy : -1;
    const int ox = v->drawn_cx, oy = v->drawn_cy;
    const bool moved = cx != ox || cy != oy;
    if (moved) {
        if (on_ring(w, h, cx, cy)) draw_ring_arrow(cv, ts, w, h, cx, cy, true);
        if (on_ring(w, h, ox, oy)) draw_ring_arrow(cv, ts, w, h, ox, oy, false);
    }

    // A cursor counts for the tiles only inside the grid.
    const int new_cell = in_grid(s, cx, cy) ? cy * w + cx : -1;
    const int old_cell = in_grid(s, ox, oy) ? oy * w + ox : -1;
    canvas_clip(cv, ts, ts, w * ts, h * ts);
    for (int i = 0; i < s->n; i++) {
        const bool cursor_cell = moved && (i == new_cell || i == old_cell);
        if (v->drawn[i] == s->tiles[i] && !cursor_cell) continue;
        draw_tile(cv, ts, ts + (i % w) * ts, ts + (i / w) * ts, s->tiles[i], i == new_cell);
        v->drawn[i] = s->tiles[i];
    }
    canvas_unclip(cv);
    v->drawn_cx = cx;
    v->drawn_cy = cy;

    char status[96];
    moves_status(status, sizeof status, s->used_solve, s->completed, s->moves, s->target);
    canvas_set_status(cv, status);
}

}  // namespace

const puzzle_ops rivodev = {
    "Rivodev",          // title
    "games.rivodev",    // help_key
    "rivodev",          // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<rivodev_params, puzzle_params>,  // params_copy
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
    0,                  // behaviour_flags
};
