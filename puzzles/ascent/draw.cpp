// Ascent's drawing: square cells (hexagonal grids shift each row by half a
// cell), numbers, the path as lines between consecutive numbers and along
// the player's links, end discs, hint numbers on link chains, previews of
// the next number, error crosses, and the arrows of Edges.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/ascent/ascent.h"

namespace {

// The order of these entries is also the order of the grey levels in ascent_colour_table, so a
// colour added or moved here must be added or moved there too.
enum {
    COL_BACKGROUND,  // also arrows whose number is placed on their line
    COL_DUPLICATE,   // also end rings of empty cells, previews
    COL_HIGHLIGHT,   // also lines between consecutive numbers, end discs
    COL_GRID,        // blocked cells, outlines, the player's numbers, hints
    COL_LINKED,      // lines of cells that carry links
    COL_GIVEN,
    COL_ERROR,
    COL_UNUSED,
    COL_ARROW,  // an arrow whose number is not placed yet
    NCOLOURS
};

// Bits of a connection mask besides the steps and the complete bit.
enum { MASK_ERROR = 0x400, MASK_LINKED = 0x800 };

// Where a displayed value comes from.
enum { SHOW_NONE, SHOW_GIVEN, SHOW_PLAYER, SHOW_TYPED, SHOW_PREVIEW };

constexpr record_cast<ascent_state, puzzle_state> S;
constexpr record_cast<ascent_ui, puzzle_ui> U;
constexpr record_cast<ascent_params, puzzle_params> P;

}  // namespace

namespace {

constexpr record_cast<ascent_view, puzzle_view> V;

// Needs v->grid to be set already, because the origin depends on the mode and height. Lines are a
// seventh of a tile thick but at least 2, so t = 48 gives about 6.9 and t = 10 gives 2.
void set_geometry(ascent_view *v, int t) {
    v->tile = t;
    v->thickness = std::max(2.0, t / 7.0);
    ascent_origin(v->grid, t, &v->ox, &v->oy);
}

}  // namespace

void ascent_origin(const ascent_grid &g, int t, int *ox, int *oy) {
    *ox = *oy = t / 2;
    // Each row of a hexagonal grid is shifted right by half a tile, so the array starts left of
    // the margin to compensate. With t = 48 and H = 5, ox is 24 - 24 * 2 = -24; row 2 is shifted
    // by 48, which puts its column 0 at the margin, 24.
    if (g.mode == ASCENT_HEXAGON) *ox = t / 2 - (t / 2) * (g.H / 2);
    // Chosen so that column 0 of the last even row lands on the half-tile margin. With t = 48,
    // both H = 5 and H = 6 give ox = -72, and row 4 adds 96 to reach 24.
    if (g.mode == ASCENT_HONEYCOMB) *ox = t / 2 + (1 - g.H / 2) * t - (g.H % 2 ? t : 0);
    if (g.mode == ASCENT_EDGES) *ox = *oy = t / 2 - t / 4;
}

// The row shift is computed as t * y / 2, not y * (t / 2), so that an odd tile size loses at most
// half a pixel in a row instead of half a pixel per row.
void ascent_square(const ascent_grid &g, int t, int c, int *x0, int *y0) {
    int ox, oy;
    ascent_origin(g, t, &ox, &oy);
    const int x = c % g.W, y = c / g.W;
    *x0 = ox + t * x + (g.hexagonal() ? t * y / 2 : 0);
    *y0 = oy + t * y;
}

namespace {

void square_of(const ascent_view *v, int c, int *x0, int *y0) { ascent_square(v->grid, v->tile, c, x0, y0); }

}  // namespace

void ascent_size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    const ascent_params *p = P(pp);
    *w = t * (p->w + 1);
    *h = t * (p->h + 1);
    // Alternate rows of a honeycomb stick out by half a tile.
    if (p->mode == ASCENT_HONEYCOMB) *w += t / 2;
    // One and a half tiles more make room for the border ring, with margins of a quarter tile in
    // place of a half. For w = 7 and t = 48 the width is 384 + 72 = 456, which is nine tiles and
    // two margins of 12.
    if (p->mode == ASCENT_EDGES) {
        *w += static_cast<int>(1.5 * t);
        *h += static_cast<int>(1.5 * t);
    }
}

void ascent_view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int t) { set_geometry(V(pv), t); }

float *ascent_colour_table(void *, int *n) {
    static const float greys[NCOLOURS] = {1.0f, 0.25f, 0.75f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.75f};
    return colour_table_greys(greys, NCOLOURS, n);
}

// The caller owns the result and releases it with ascent_view_free. The tile size of 48 is a
// starting value that ascent_view_set_tile replaces.
puzzle_view *ascent_view_create(canvas *, const puzzle_state *ps) {
    ascent_view *v = new ascent_view;
    v->grid = S(ps)->grid;
    set_geometry(v, 48);
    // A computed look has a colour index of 0 or more in bg, so it cannot equal this one, and the
    // first redraw paints every cell that is not outside the puzzle.
    ascent_look unset;
    std::memset(&unset, 0xff, sizeof unset);  // every field -1: nothing drawn yet
    v->drawn.assign(static_cast<size_t>(v->grid.cells()), unset);
    return reinterpret_cast<puzzle_view *>(v);
}

void ascent_view_free(canvas *, puzzle_view *pv) { delete V(pv); }

namespace {

// Working data of a single redraw; the three pointers are borrowed. The vectors are filled in
// order: cell_of and counts first, then masks, which read them, then looks, which read masks and
// cell_of.
struct frame {
    const ascent_view *v;
    const ascent_state *s;
    const ascent_ui *ui;
    std::vector<int> cell_of;  // per value 0 .. last: its cell, -1 none, -2 several
    std::vector<int> counts;   // per value 0 .. last: the cells holding it
    std::vector<int> masks;
    std::vector<ascent_look> looks;
};

// The path connections of each cell: its links, and the steps to the
// numbers before and after its own.
void connection_masks(frame &f) {
    const ascent_state *s = f.s;
    const ascent_grid &g = s->grid;
    const int n = g.cells(), last = s->last;
    f.masks.assign(static_cast<size_t>(n), 0);
    for (int c = 0; c < n; c++) {
        int m = s->links ? s->links[c] : 0;
        // Tested before the steps to neighbouring numbers are added below, since those set the
        // same low bits and would make a cell without links count as linked.
        if (m & ASCENT_LINK_STEPS) m |= MASK_LINKED;
        const int v = s->values[c];
        // A number held by several cells gets no steps of its own, because it is unclear which
        // copy the path runs through.
        if (v >= 0 && v <= last && f.counts[v] == 1) {
            int found = 0;
            for (int u : {v - 1, v + 1}) {
                // A neighbouring number that is missing (-1) or held by several cells (-2) adds
                // neither a line nor an error.
                if (u < 0 || u > last || f.cell_of[u] < 0) continue;
                const int j = g.step_between(c, f.cell_of[u]);
                if (j >= 0) {
                    m |= 1 << j;
                    found++;
                } else {
                    // The consecutive number is placed exactly once, but in a cell that is no
                    // neighbour, so the path is broken here.
                    m |= MASK_ERROR;
                }
            }
            // The first and last numbers have one path neighbour, so being an end counts as the
            // second connection. For v = 0 with 1 next to it the sum is 1 + 1 = 2; for a middle
            // number with one neighbour placed it stays 1.
            if (found + (v == 0 || v == last ? 1 : 0) == 2) m |= ASCENT_LINK_COMPLETE;
        }
        f.masks[c] = m;
    }
}

// One colour serves all lines of a cell, so a cell with a link also draws the steps to its
// consecutive numbers in COL_LINKED.
int line_colour(int mask) { return mask & MASK_LINKED ? COL_LINKED : COL_HIGHLIGHT; }

// The lines of cell a (above or below c, in a grid with diagonal steps)
// that cross c's square: their steps and colour, 0 for none.
int crossing_lines(const frame &f, int a, int first_step, int second_step) {
    if (a < 0 || a == f.ui->type_cell) return 0;
    const int m = f.masks[a];
    // Bit 0 stands for the line to the left, bit 1 for the one to the right, and the colour sits
    // above them. Both lines in COL_LINKED (4) give 3 | 4 << 2 = 19, which draw_cell takes apart
    // again.
    const int bits = (m & (1 << first_step) ? 1 : 0) | (m & (1 << second_step) ? 2 : 0);
    return bits ? bits | line_colour(m) << 2 : 0;
}

// Works in two passes: the first settles what each cell shows and counts it, the second derives
// duplicates and colours, which need the finished counts.
void compute_looks(frame &f) {
    const ascent_state *s = f.s;
    const ascent_ui *ui = f.ui;
    const ascent_grid &g = s->grid;
    const int n = g.cells(), last = s->last, W = g.W;
    f.looks.assign(static_cast<size_t>(n), ascent_look{});
    const bool arrow_selected = ui->sel >= 0 && ascent_is_clue(s->values[ui->sel]);
    // Until a digit has been entered, typed is 0 and the cell is shown like any other.
    const int typing_cell = ui->type_cell >= 0 && ui->type_cell < n && ui->typed > 0 ? ui->type_cell : -1;

    // Counts the numbers as shown, not as stored, so a number still being typed already clashes
    // with a placed one. Previews are left out.
    std::vector<int> shown_count(static_cast<size_t>(last) + 1, 0);
    for (int c = 0; c < n; c++) {
        ascent_look &k = f.looks[c];
        const int v = s->values[c];
        k.shown = v;
        k.kind = SHOW_NONE;
        if (c == typing_cell) {
            // typed holds the number as the player reads it, one higher than the path value: 12
            // typed is value 11.
            k.shown = ui->typed - 1;
            k.kind = SHOW_TYPED;
        } else if (v >= 0) {
            k.kind = s->given[c] ? SHOW_GIVEN : SHOW_PLAYER;
        } else if (v == ASCENT_EMPTY) {
            if (ascent_may_place(ui, s, c)) {
                k.shown = ui->next_value;
                // A possible placement takes precedence; otherwise a selected arrow previews its
                // number on the empty cells of its line.
                k.kind = SHOW_PREVIEW;
            } else if (arrow_selected && g.on_line(ui->sel, c)) {
                k.shown = ascent_clue_value(s->values[ui->sel]);
                k.kind = SHOW_PREVIEW;
            }
        }
        // The typed number may lie beyond the last value: it is shown, but
        // counted nowhere.
        if (k.kind != SHOW_PREVIEW && k.shown >= 0 && k.shown <= last) shown_count[k.shown]++;
    }

    const int cursor = ui->cursor_x + W * ui->cursor_y;
    // Both coordinates are checked before they are combined, as a column of W in row 0 would
    // otherwise name the first cell of row 1.
    const int aim = ui->aim_x >= 0 && ui->aim_y >= 0 && ui->aim_x < W && ui->aim_y < g.H ? ui->aim_x + W * ui->aim_y : -1;
    // The value can lie beyond either end of the path, so it is checked before it indexes cell_of.
    // The result may also be -1 or -2 from cell_of, which match no cell below.
    auto highlighted = [&](int value, int flags) {
        return (flags & ASCENT_HIGHLIGHT) && value >= 0 && value <= last ? f.cell_of[value] : -1;
    };
    const int above = highlighted(ui->above, ui->above_flags), below = highlighted(ui->below, ui->below_flags);

    for (int c = 0; c < n; c++) {
        ascent_look &k = f.looks[c];
        const int v = s->values[c];
        k.duplicate = k.kind != SHOW_PREVIEW && k.shown >= 0 && k.shown <= last && shown_count[k.shown] > 1;
        // The order decides between competing backgrounds: a blocked cell keeps its colour even
        // when selected or aimed at, and a highlight hides the duplicate colour, leaving the
        // number's own colour to show the clash.
        if (v == ASCENT_BLOCKED)
            k.bg = COL_GRID;
        else if (c == aim || c == ui->sel || c == typing_cell || (ui->typing && c == cursor) ||
                 (c >= 0 && (c == above || c == below)))
            k.bg = COL_HIGHLIGHT;
        else if (k.duplicate)
            k.bg = COL_DUPLICATE;
        else
            k.bg = COL_BACKGROUND;
        k.mask = f.masks[c];
        k.line = line_colour(k.mask);
        k.low = v == ASCENT_EMPTY ? ui->low[c] : -1;
        k.high = v == ASCENT_EMPTY ? ui->high[c] : -1;
        k.typing = c == typing_cell;
        k.arrow = 0;
        // 0 means the arrow's number is not on the board, 1 that a copy lies on its line, 2 that
        // it is placed but no copy does. The search goes on after a copy off the line, because a
        // later one may still lie on it.
        if (ascent_is_clue(v)) {
            const int cv = ascent_clue_value(v);
            for (int d = 0; d < n; d++) {
                if (s->values[d] != cv) continue;
                if (g.on_line(c, d)) {
                    k.arrow = 1;
                    break;
                }
                k.arrow = 2;
            }
        }
        k.diagonals_above = k.diagonals_below = 0;
        // A diagonal between the cell above or below and a cell beside this one passes through a
        // corner of this square. As drawing is clipped to the square, this cell has to paint that
        // corner itself, and keeping the lines in its look repaints it when they change.
        if (!g.hexagonal() && g.nsteps == 8) {
            const int x = c % W, y = c / W;
            // Steps of the eight-neighbour list: 0 up-left, 2 up-right,
            // 5 down-left, 7 down-right.
            if (y > 0) k.diagonals_above = crossing_lines(f, c - W, 5, 7);
            if (y < g.H - 1) k.diagonals_below = crossing_lines(f, c + W, 0, 2);
            (void)x;
        }
    }
}

void centre_of(const ascent_view *v, int c, float *cx, float *cy) {
    int x0, y0;
    square_of(v, c, &x0, &y0);
    *cx = static_cast<float>(x0 + v->tile / 2);
    *cy = static_cast<float>(y0 + v->tile / 2);
}

// Runs from centre to centre; the clip set in draw_cell cuts it at the cell's edge. The other cell
// paints its own half, possibly in another colour.
void line_between(canvas *cv, const ascent_view *v, int a, int b, int colour) {
    float x1, y1, x2, y2;
    centre_of(v, a, &x1, &y1);
    centre_of(v, b, &x2, &y2);
    canvas_thick_line(cv, static_cast<float>(v->thickness), x1, y1, x2, y2, colour);
}

// The arrow of an Edges number at border cell c, centred on (cx, cy).
void draw_arrow(canvas *cv, const ascent_view *v, int c, int cx, int cy, int fill) {
    const ascent_grid &g = v->grid;
    const int x = c % g.W, y = c / g.W;
    const bool left = x == 0, right = x == g.W - 1, top = y == 0, bottom = y == g.H - 1;
    // The shapes are stored for the left edge, the top edge and the top-left corner, as fractions
    // of a tile with the tip pointing into the grid. The opposite borders mirror them through sx
    // and sy.
    static const float side[5][2] = {{0.45f, 0}, {0.35f, 0.45f}, {-0.45f, 0.45f}, {-0.45f, -0.45f}, {0.35f, -0.45f}};
    static const float end[5][2] = {{0, 0.45f}, {0.45f, 0.35f}, {0.45f, -0.45f}, {-0.45f, -0.45f}, {-0.45f, 0.35f}};
    static const float corner[4][2] = {{-0.45f, 0.3f}, {-0.45f, -0.45f}, {0.3f, -0.45f}, {0.45f, 0.45f}};
    const float(*shape)[2];
    int points;
    float sx = 1, sy = 1;
    // Corners come first, since a corner cell also satisfies the left or right test below.
    if ((left || right) && (top || bottom)) {
        shape = corner;
        points = 4;
        sx = right ? -1.0f : 1.0f;
        sy = bottom ? -1.0f : 1.0f;
    } else if (left || right) {
        shape = side;
        points = 5;
        sx = right ? -1.0f : 1.0f;
    } else {
        shape = end;
        points = 5;
        sy = bottom ? -1.0f : 1.0f;
    }
    const float t = static_cast<float>(v->tile);
    int coords[10];
    for (int i = 0; i < points; i++) {
        // For a left-edge arrow with t = 48 and cx = 36, the tip is at 37 + 21.6, cut to 58.
        coords[2 * i] = static_cast<int>(static_cast<float>(cx + 1) + t * (sx * shape[i][0]));
        coords[2 * i + 1] = static_cast<int>(static_cast<float>(cy + 1) + t * (sy * shape[i][1]));
    }
    canvas_polygon(cv, coords, points, fill, COL_GRID);
}

void draw_cell(canvas *cv, const frame &f, int c) {
    const ascent_view *v = f.v;
    const ascent_state *s = f.s;
    const ascent_grid &g = s->grid;
    const ascent_look &k = f.looks[c];
    const int t = v->tile, last = s->last, value = s->values[c];
    const bool clue = ascent_is_clue(value);
    int x0, y0;
    square_of(v, c, &x0, &y0);
    const int cx = x0 + t / 2, cy = y0 + t / 2;
    char buf[16];

    // The clip is one pixel larger than the tile to take in the right and bottom outline, which
    // neighbouring squares share. The fill below stays inside the outline.
    canvas_clip(cv, x0, y0, t + 1, t + 1);
    canvas_fill_rect(cv, x0 + 1, y0 + 1, t - 1, t - 1, clue ? COL_BACKGROUND : k.bg);

    if (!k.typing) {
        const int W = g.W;
        auto crossing = [&](int bits, int from, int to_left, int to_right) {
            if (bits & 1) line_between(cv, v, from, to_left, bits >> 2);
            if (bits & 2) line_between(cv, v, from, to_right, bits >> 2);
        };
        if (k.diagonals_above) crossing(k.diagonals_above, c - W, c - 1, c + 1);
        if (k.diagonals_below) crossing(k.diagonals_below, c + W, c - 1, c + 1);

        // A duplicated end number loses its disc unless it is a given.
        const bool end = (k.shown == 0 || k.shown == last) && !(k.duplicate && k.kind != SHOW_GIVEN);
        if (!end) {
            // A dot as wide as the lines rounds off the joint where they meet or end at the
            // centre.
            if (k.mask & (ASCENT_LINK_STEPS | MASK_LINKED))
                canvas_circle(cv, cx, cy, static_cast<int>(v->thickness / 2), k.line, k.line);
        } else {
            canvas_circle(cv, cx, cy, t / 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
        }
        for (int j = 0; j < g.nsteps; j++) {
            if (!(k.mask & (1 << j))) continue;
            const int nb = g.neighbour(c, j);
            if (nb >= 0) line_between(cv, v, c, nb, k.line);
        }
    }

    if (!clue) {
        const int outline[8] = {x0, y0, x0 + t, y0, x0 + t, y0 + t, x0, y0 + t};
        canvas_polygon(cv, outline, 4, -1, COL_GRID);
    }
    // On an empty cell the ring covers the solid disc drawn above, so a previewed or typed end
    // number looks different from a placed one.
    if (value == ASCENT_EMPTY && (k.shown == 0 || k.shown == last)) canvas_circle(cv, cx, cy, t / 3, k.bg, COL_DUPLICATE);
    // Link lines and the player's numbers are both black, so the middle is cleared to keep the
    // digits readable.
    if (k.shown >= 1 && k.shown < last && (k.mask & MASK_LINKED)) canvas_circle(cv, cx, cy, t / 3, k.bg, k.bg);
    if (k.shown >= 0) {
        int colour = k.kind == SHOW_GIVEN ? COL_GIVEN : k.kind == SHOW_PREVIEW ? COL_DUPLICATE : COL_GRID;
        // Overrides the other colours, so a given that is duplicated is marked as well.
        if (k.duplicate) colour = COL_ERROR;
        std::snprintf(buf, sizeof buf, "%d", k.shown + 1);
        canvas_text(cv, cx, cy, k.kind == SHOW_GIVEN ? FONT_VARIABLE_BOLD : FONT_VARIABLE, t / 2,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, colour, buf);
        if (k.mask & MASK_ERROR) {
            canvas_thick_line(cv, 5.0f, static_cast<float>(x0 + t / 10), static_cast<float>(y0 + t / 10),
                              static_cast<float>(x0 + t - t / 10), static_cast<float>(y0 + t - t / 10), COL_ERROR);
            canvas_thick_line(cv, 5.0f, static_cast<float>(x0 + t - t / 10), static_cast<float>(y0 + t / 10),
                              static_cast<float>(x0 + t / 10), static_cast<float>(y0 + t - t / 10), COL_ERROR);
        }
    }
    if (clue) {
        // Both tables are indexed by the look's arrow state. An arrow whose number is on its line
        // fades to pale text on the background colour.
        static const int fills[3] = {COL_ARROW, COL_BACKGROUND, COL_DUPLICATE};
        static const int texts[3] = {COL_GRID, COL_HIGHLIGHT, COL_ERROR};
        draw_arrow(cv, v, c, cx, cy, fills[k.arrow]);
        std::snprintf(buf, sizeof buf, "%d", ascent_clue_value(value) + 1);
        canvas_text(cv, cx, cy, FONT_VARIABLE_BOLD, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE, texts[k.arrow], buf);
    }
    // The bounds of a link chain's numbers go in opposite corners, the low one upper left and the
    // high one lower right; -1 means there is none to show.
    if (value == ASCENT_EMPTY) {
        if (k.low >= 0) {
            std::snprintf(buf, sizeof buf, "%d", k.low + 1);
            canvas_text(cv, cx - t / 4, cy - t / 4, FONT_VARIABLE, t / 3, ALIGN_HCENTRE | ALIGN_VCENTRE, COL_GRID, buf);
        }
        if (k.high >= 0) {
            std::snprintf(buf, sizeof buf, "%d", k.high + 1);
            canvas_text(cv, cx + t / 4, cy + t / 4, FONT_VARIABLE, t / 3, ALIGN_HCENTRE | ALIGN_VCENTRE, COL_GRID, buf);
        }
    }
    canvas_unclip(cv);
    canvas_mark_dirty(cv, x0, y0, t + 1, t + 1);
}

}  // namespace

void ascent_view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                        const puzzle_ui *pu, float, float) {
    ascent_view *v = V(pv);
    frame f;
    f.v = v;
    f.s = S(ps);
    f.ui = U(pu);
    const ascent_state *s = f.s;
    const int n = s->grid.cells(), last = s->last;
    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));

    f.cell_of.assign(static_cast<size_t>(last) + 1, -1);
    f.counts.assign(static_cast<size_t>(last) + 1, 0);
    for (int c = 0; c < n; c++) {
        const int val = s->values[c];
        // Empty, blocked and arrow cells hold negative codes, which must not index the two tables.
        if (val < 0 || val > last) continue;
        f.counts[val]++;
        // The first cell found is stored, and a second turns the entry into -2, where it stays for
        // further copies.
        f.cell_of[val] = f.cell_of[val] == -1 ? c : -2;
    }
    connection_masks(f);
    compute_looks(f);
    for (int c = 0; c < n; c++) {
        if (s->values[c] == ASCENT_OUTSIDE) continue;
        // The bytewise comparison works because ascent_look consists of ints alone, without
        // padding. Anything new that draw_cell depends on and that can change during play needs a
        // field there, or the old pixels would stay.
        if (std::memcmp(&f.looks[c], &v->drawn[c], sizeof(ascent_look)) == 0) continue;
        v->drawn[c] = f.looks[c];
        draw_cell(cv, f, c);
    }
}
