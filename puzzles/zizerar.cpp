// Zizerar: the sliding puzzle with one gap, on grids of 2 x 2 to 9 x 9.
// The solve move does not solve: it turns on a hint mode in which the tile
// to slide next is shown, and the 'h' key slides it.
#include "puzzles/zizerar.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
const int MAX_SIDE = 9;
const int TILE_PREFERRED = 48;

struct zizerar_params {
    int w, h;
};

struct zizerar_view {
    bool started;
    int w, h;
    int tile;
};

constexpr record_cast<zizerar_params, puzzle_params> P;
constexpr record_cast<zizerar_state, puzzle_state> S;
constexpr record_cast<zizerar_view, puzzle_view> V;

const char rules[] =
    "A grid holds numbered tiles and one empty space. Slide the tiles about "
    "until they read 1, 2, 3, ... along each row from the top left, with the "
    "empty space in the bottom right corner.\n\n"
    "Tap a tile in the same row or column as the empty space to slide it, and "
    "every tile between it and the space, one place towards the space.\n\n"
    "Show solution does not solve the puzzle for you: from then on the tile "
    "to slide next is shown in grey, and the H key slides it. The moves are "
    "counted again from there.";

char *format_int(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h) {
    zizerar_params *p = record_new<zizerar_params>();
    p->w = w;
    p->h = h;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(4, 4); }

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= 3) return false;
    const int side = i + 3;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%dx%d", side, side);
    *title = dup_string(buf);
    *params = params_new(side, side);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    zizerar_params *p = P(pp);
    grid_size_parse(text, &p->w, &p->h);
}

char *params_format(const puzzle_params *pp, bool) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d", P(pp)->w, P(pp)->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    option_item *items = safe_array<option_item>(3);
    items[0] = {"Width", OPT_TEXT, format_int(P(pp)->w), 0};
    items[1] = {"Height", OPT_TEXT, format_int(P(pp)->h), 0};
    items[2] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""));
}

const char *params_check(const puzzle_params *pp, bool) {
    const int w = P(pp)->w, h = P(pp)->h;
    if (w < MIN_SIDE || h < MIN_SIDE) return "Width and height must both be at least two";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both be at no more than nine";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generation

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    std::vector<int> tiles(static_cast<size_t>(n), -1);
    std::vector<unsigned char> used(static_cast<size_t>(n), 0);

    const int gap = rng_below(rs, n);
    tiles[gap] = 0;
    used[0] = 1;

    // All but the last two numbers in random order, into the cells in index
    // order.
    int cell = 0;
    for (int i = n - 1; i >= 3; i--) {
        int r = rng_below(rs, i);
        int v = 0;
        for (;; v++)
            if (!used[v] && r-- == 0) break;
        used[v] = 1;
        while (tiles[cell] >= 0) cell++;
        tiles[cell] = v;
    }

    // The last two go in increasing order, then change places if that is
    // the arrangement that cannot be solved.
    int p1 = -1, p2 = -1, a = -1, b = -1;
    for (int i = 0; i < n; i++) {
        if (tiles[i] < 0) (p1 < 0 ? p1 : p2) = i;
        if (!used[i]) (a < 0 ? a : b) = i;
    }
    tiles[p1] = a;
    tiles[p2] = b;
    int inversions = 0;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (tiles[j] < tiles[i]) inversions++;
    const int gx = gap % w, gy = gap / w;
    const int wanted = (w - 1 - gx) + (h - 1 - gy) + n + 1;
    if ((inversions & 1) != (wanted & 1)) std::swap(tiles[p1], tiles[p2]);

    return permutation_format(tiles.data(), n);
}

// ---------------------------------------------------------------------------
// Positions

zizerar_state *state_new(int w, int h) {
    zizerar_state *s = static_cast<zizerar_state *>(safe_malloc(sizeof(zizerar_state)));
    s->w = w;
    s->h = h;
    s->n = w * h;
    s->tiles = safe_array<int>(static_cast<size_t>(s->n));
    s->gap = 0;
    s->completed = 0;
    s->used_solve = 0;
    s->moves = 0;
    s->hint_x = s->hint_y = -1;
    return s;
}

zizerar_state *state_dup(const zizerar_state *s) {
    zizerar_state *t = state_new(s->w, s->h);
    std::memcpy(t->tiles, s->tiles, sizeof(int) * static_cast<size_t>(s->n));
    t->gap = s->gap;
    t->completed = s->completed;
    t->used_solve = s->used_solve;
    t->moves = s->moves;
    t->hint_x = s->hint_x;
    t->hint_y = s->hint_y;
    return t;
}

void state_release(zizerar_state *s) {
    if (!s) return;
    safe_free(s->tiles);
    safe_free(s);
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    return permutation_check(desc, P(pp)->w * P(pp)->h, 0);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    zizerar_state *s = state_new(P(pp)->w, P(pp)->h);
    permutation_read(desc, s->n, s->tiles);
    for (int i = 0; i < s->n; i++)
        if (s->tiles[i] == 0) s->gap = i;
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

bool in_order(const zizerar_state *s) {
    for (int i = 0; i < s->n - 1; i++)
        if (s->tiles[i] != i + 1) return false;
    return s->tiles[s->n - 1] == 0;
}

bool inside(const zizerar_state *s, int x, int y) { return x >= 0 && x < s->w && y >= 0 && y < s->h; }

// ---------------------------------------------------------------------------
// Hint solver: finishes the grid line by line.  The rules below work in an
// orientation in which the line being finished is a row, ty, filled from
// column tx to the right edge W - 1; they give the direction in which the
// gap moves.

struct step {
    int dx, dy;
};

// The last two tiles of a line: one entry per arrangement of the gap (ig),
// the line's second-last tile (i1) and its last tile (i2) in the two-column,
// three-row box at the line's end, as 30 * ig + 6 * i1 + i2.
const char FINISH[] =
    "ULDULL" "LDDLDD" "DDLDLD" "DDDLDL" "LDDDLD"
    "DRDUUU" "RDRLUL" "LUUDUD" "LULUDU" "ULDLUL"
    "DURURD" "URURDR" "DDRRDD" "DDDULU" "RDDUUU"
    "RUUURD" "UUUUUU" "URUURD" "UURRUR" "URDDDD";
static_assert(sizeof FINISH == 121, "the finish table has 120 entries");

step finish_step(int index) {
    switch (index >= 0 && index < 120 ? FINISH[index] : 'D') {
    case 'U': return {0, -1};
    case 'L': return {-1, 0};
    case 'R': return {1, 0};
    default: return {0, 1};
    }
}

int sign_of(bool positive) { return positive ? 1 : -1; }

// Moves tile T at (x1, y1) towards its home (tx, ty) with the gap at (gx, gy).
step approach(int tx, int ty, int x1, int y1, int gx, int gy) {
    const int sx = sign_of(gx < x1), st = sign_of(gx < tx);
    const int d = x1 - tx, ad = std::abs(d);
    const bool same_side = (x1 - gx) * d > 0;
    if (gy < y1) {
        if (gx != x1 && !(gx == tx && gy == ty)) {
            if (!same_side || ad < y1 - ty) return {sx, 0};
        }
        return {0, 1};
    }
    if (gy > y1) {
        if (x1 == tx) return x1 < gx ? step{0, -1} : step{1, 0};
        if (gx == x1) return {st, 0};
        if (same_side) return gy == ty + 1 && gx < tx ? step{sx, 0} : step{0, -1};
        return y1 - ty <= ad ? step{sx, 0} : step{0, -1};
    }
    if (x1 == tx) return x1 < gx || ty + 1 < gy ? step{0, -1} : step{0, 1};
    if (same_side) return {sx, 0};
    return gy != ty && (gy != ty + 1 || tx <= gx) ? step{0, -1} : step{0, 1};
}

// The step rules in the line's own orientation; W is the width there.
step line_step(int W, int tx, int ty, int x1, int y1, int x2, int y2, int gx, int gy) {
    auto in_box = [&](int x, int y) { return (x == W - 2 || x == W - 1) && y >= ty && y <= ty + 2; };
    auto box_cell = [&](int x, int y) { return (y - ty) + 3 * (W - 1 - x); };
    // The tile below the line's end brought to the cell under its home, in
    // mirrored columns so that the approach works towards column 0.
    auto bring_below = [&]() {
        step s = approach(0, ty + 1, W - 1 - x1, y1, W - 1 - gx, gy);
        return step{-s.dx, s.dy};
    };

    if (tx == W - 2 && in_box(x1, y1) && in_box(x2, y2) && in_box(gx, gy)) {
        const int i2 = box_cell(x2, y2);
        int i1 = box_cell(x1, y1);
        if (i2 < i1) i1--;
        int ig = box_cell(gx, gy);
        if (i2 < ig) ig--;
        if (i1 < ig) ig--;
        return finish_step(30 * ig + 6 * i1 + i2);
    }
    if (tx == W - 1) {
        const bool rows = y1 >= ty && y1 <= ty + 2;
        const bool cols = x1 == W - 2 || x1 == W - 1;
        if (rows && cols && in_box(gx, gy)) {
            // The line's second-last tile, already home, and this one.
            const int ct = box_cell(x1, y1);
            const int last = ct < 3 ? 2 : 3;
            int ig = box_cell(gx, gy);
            if (ig > ct) ig--;
            if (ig > last) ig--;
            return finish_step(30 * ig + 6 * last + ct);
        }
        if (rows && !cols) return gy == ty ? step{0, 1} : bring_below();
        if (gy == ty) return {0, 1};
        if (x1 == W - 1 && y1 == ty + 1) return gx != x1 ? step{1, 0} : step{0, -1};
        return bring_below();
    }
    return approach(tx, ty, x1, y1, gx, gy);
}

// The cell whose tile is to slide into the gap next; false when every tile
// is home.  On an arrangement that cannot be solved the cell can lie outside
// the grid.
bool hint_cell(const zizerar_state *s, int *hx, int *hy) {
    const int w = s->w, h = s->h, n = s->n;
    int x0 = 0, y0 = 0, cw = w, ch = h;
    int target = 0, stride = 1;
    bool column = false;
    while (cw > 0 && ch > 0) {
        column = ch < cw;
        stride = column ? w : 1;
        const int len = column ? ch : cw;
        int p = x0 + w * y0;
        int k = 0;
        while (k < len && s->tiles[p] == p + 1) {
            k++;
            p += stride;
        }
        if (k < len) {
            target = p + 1;
            break;
        }
        if (column) {
            x0++;
            cw--;
        } else {
            y0++;
            ch--;
        }
    }
    if (target <= 0 || target >= n) return false;

    const int partner = target + stride;
    int x1 = 0, y1 = 0, x2 = 0, y2 = h;
    for (int i = 0; i < n; i++) {
        if (s->tiles[i] == target) x1 = i % w, y1 = i / w;
        if (partner < n && s->tiles[i] == partner) x2 = i % w, y2 = i / w;
    }
    int tx = (target - 1) % w, ty = (target - 1) / w;
    int gx = s->gap % w, gy = s->gap / w;
    int W = w;
    if (column) {
        std::swap(tx, ty);
        std::swap(x1, y1);
        std::swap(x2, y2);
        std::swap(gx, gy);
        W = h;
    }
    step d = line_step(W, tx, ty, x1, y1, x2, y2, gx, gy);
    if (column) std::swap(d.dx, d.dy);
    *hx = s->gap % w + d.dx;
    *hy = s->gap / w + d.dy;
    return true;
}

// ---------------------------------------------------------------------------
// Moves

char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    return dup_string("S");
}

void update_hint(zizerar_state *s) {
    if (!hint_cell(s, &s->hint_x, &s->hint_y)) s->hint_x = s->hint_y = -1;
}

int sign(int v) { return (v > 0) - (v < 0); }

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const zizerar_state *s0 = S(ps);
    if (std::strcmp(move, "S") == 0) {
        zizerar_state *s = state_dup(s0);
        s->used_solve = 1;
        s->moves = 0;
        update_hint(s);
        return S.opaque(s);
    }
    if (move[0] != 'M') return nullptr;
    const char *p = move + 1;
    int x, y;
    if (!decimal_read(&p, &x) || *p++ != ',' || !decimal_read(&p, &y)) return nullptr;
    const int gx = s0->gap % s0->w, gy = s0->gap / s0->w;
    if ((x == gx) == (y == gy) || !inside(s0, x, y)) return nullptr;

    zizerar_state *s = state_dup(s0);
    const int e = sign(x - gx) + s->w * sign(y - gy);
    const int to = y * s->w + x;
    for (int c = s->gap; c != to; c += e) s->tiles[c] = s->tiles[c + e];
    s->tiles[to] = 0;
    s->gap = to;
    s->moves += std::abs(x - gx) + std::abs(y - gy);
    if (!s->used_solve)
        s->completed = in_order(s) ? s->moves : 0;
    else
        update_hint(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

std::string status_text(const zizerar_state *s) {
    char buf[64];
    if (s->used_solve)
        std::snprintf(buf, sizeof buf, "Moves since auto-solve: %d", s->moves);
    else if (s->completed)
        std::snprintf(buf, sizeof buf, "COMPLETED! Moves: %d", s->completed);
    else
        std::snprintf(buf, sizeof buf, "Moves: %d", s->moves);
    return buf;
}

// ---------------------------------------------------------------------------
// Input

// Whether arrow keys move the gap rather than a tile: the environment says
// so once, at the first arrow key of the run.
bool invert_cursor() {
    static const bool invert = [] {
        const char *v = std::getenv("ZIZERAR_INVERT_CURSOR");
        return v && (v[0] == 'y' || v[0] == 'Y');
    }();
    return invert;
}

int opposite_key(int b) {
    switch (b) {
    case INPUT_CURSOR_UP: return INPUT_CURSOR_DOWN;
    case INPUT_CURSOR_DOWN: return INPUT_CURSOR_UP;
    case INPUT_CURSOR_LEFT: return INPUT_CURSOR_RIGHT;
    default: return INPUT_CURSOR_LEFT;
    }
}

// The cell under a point, by truncating division as the layout was made;
// false outside the grid (and for a view shrunk to nothing).
bool cell_at(const zizerar_state *s, int tile, int px, int py, int *cx, int *cy) {
    if (tile <= 0) return false;
    const int64_t x = (static_cast<int64_t>(px) + tile - tile / 2) / tile - 1;
    const int64_t y = (static_cast<int64_t>(py) + tile - tile / 2) / tile - 1;
    if (x < 0 || x >= s->w || y < 0 || y >= s->h) return false;
    *cx = static_cast<int>(x);
    *cy = static_cast<int>(y);
    return true;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const zizerar_state *s = S(ps);
    const int b = button & ~INPUT_MOD_MASK;
    const int gx = s->gap % s->w, gy = s->gap / s->w;
    int cx, cy;
    if (b == INPUT_PRESS_PRIMARY) {
        if (!cell_at(s, V(pv)->tile, px, py, &cx, &cy)) return nullptr;
    } else if (input_is_cursor(b)) {
        cx = gx;
        cy = gy;
        cursor_step(invert_cursor() ? b : opposite_key(b), &cx, &cy, s->w, s->h, false);
    } else if (b == 'h' || b == 'H') {
        // A hint outside the grid comes only from an arrangement that cannot
        // be solved; there is nothing to slide then.
        if (s->completed || !hint_cell(s, &cx, &cy) || !inside(s, cx, cy)) return nullptr;
    } else {
        return nullptr;
    }
    if ((cx == gx) == (cy == gy)) return nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "M%d,%d", cx, cy);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum { COL_BACKGROUND, COL_TEXT, COL_HIGHLIGHT, COL_LOWLIGHT, COL_HINT, NCOLOURS };

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = 2 * (tile / 2) + P(pp)->w * tile;
    *h = 2 * (tile / 2) + P(pp)->h * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.75f, 0.75f, 0.75f},
        {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    zizerar_view *v = record_new<zizerar_view>();
    v->started = false;
    v->w = S(ps)->w;
    v->h = S(ps)->h;
    v->tile = TILE_PREFERRED;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *v) { safe_free(v); }

// A triangle of three corners, filled and outlined in one colour.
void triangle(canvas *cv, int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
    const int coords[6] = {x1, y1, x2, y2, x3, y3};
    canvas_polygon(cv, coords, 3, colour, colour);
}

void draw_cell(canvas *cv, int ts, int px, int py, int value, int face) {
    const int hw = ts / 10;
    if (value) {
        triangle(cv, px + ts - 1, py + ts - 1, px + ts - 1, py, px, py + ts - 1, COL_LOWLIGHT);
        triangle(cv, px, py, px + ts - 1, py, px, py + ts - 1, COL_HIGHLIGHT);
        canvas_fill_rect(cv, px + hw, py + hw, ts - 2 * hw, ts - 2 * hw, face);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", value);
        canvas_text(cv, px + ts / 2, py + ts / 2, FONT_VARIABLE, ts / 3,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, COL_TEXT, buf);
    } else {
        canvas_fill_rect(cv, px, py, ts, ts, face);
    }
    canvas_mark_dirty(cv, px, py, ts, ts);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    zizerar_view *v = V(pv);
    const zizerar_state *s = S(ps);
    const int ts = v->tile;
    if (!v->started) {
        draw_sunken_frame(cv, ts / 2, ts / 2, s->w, s->h, ts, COL_HIGHLIGHT, COL_LOWLIGHT);
        v->started = true;
    }
    // The hint cell is a position's own record; only one inside the grid
    // names a tile.
    const int hint = s->used_solve && inside(s, s->hint_x, s->hint_y)
                         ? s->hint_y * s->w + s->hint_x
                         : -1;
    for (int i = 0; i < s->n; i++) {
        const int px = ts / 2 + (i % s->w) * ts, py = ts / 2 + (i / s->w) * ts;
        draw_cell(cv, ts, px, py, s->tiles[i], i == hint ? COL_HINT : COL_BACKGROUND);
    }
    canvas_set_status(cv, status_text(s).c_str());
}

}  // namespace

const puzzle_ops zizerar = {
    "Zizerar",          // title
    "games.zizerar",    // help_key
    "zizerar",          // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<zizerar_params, puzzle_params>,  // params_copy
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
