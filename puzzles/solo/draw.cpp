// Solo's interface state, input, on-screen keys and drawing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/canvas.h"
#include "lib/digit_entry.h"
#include "lib/grid.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/solo/solo.h"

namespace {

// Drawing cache for one game view. digits, flags and pencil hold what each cell last showed, so
// solo_view_redraw can skip a cell when all three still match the state. counts is working space
// that every redraw that gets as far as drawing clears and refills. The arrays are sized from cr
// and ncages at creation, so a view fits only one grid size.
struct solo_view {
    bool started;
    bool x;
    int cr;
    int tile;
    unsigned char *digits;  // what each cell last showed
    unsigned char *flags;
    unsigned char *pencil;
    int ncages;
    // Region numbers run in this order: for cr = 9, columns are 0-8, rows 9-17, blocks 18-26, the
    // diagonals 27 and 28, and cages start at 29. regions_of in solo_view_redraw must number them
    // the same way.
    int nregions;  // columns, rows, blocks, two diagonals, cages
    int *counts;   // counts[region * cr + digit - 1]
};

constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<solo_view, puzzle_view> V;

// The order is tied to the grey table in solo_colour_table, which is indexed by position; a new
// colour needs an entry at the same place there.
enum {
    COL_BACKGROUND,
    COL_XDIAGONALS,
    COL_GRID,
    COL_CLUE,
    COL_USER,
    COL_HIGHLIGHT,
    COL_HIGHLIGHT_DIGIT,
    COL_ENTRY,
    COL_ERROR,
    COL_ERROR_TEXT,
    COL_PENCIL,
    COL_KILLER,
    NCOLOURS
};

// Cell flags of the view.
enum {
    HL_DIGIT = 1,   // the highlighted cell, for digits
    HL_PENCIL = 2,  // the highlighted cell, for pencil marks
    HL_CHOSEN = 4,  // a cell showing the digit selected for digit-first entry
    // Covers the three highlight bits, of which a cell has at most one set. The F_ bits lie above
    // it, and all of them together still fit the unsigned char in which the view stores flags.
    HL_MASK = 7,
    F_ERROR = 0x10,     // its digit repeats in a house
    F_CAGE_SUM = 0x20,  // its cage is full with the wrong sum
    F_ENTRY = 0x40,     // manual entry under way
};

// Side of the grid, limited to 1..9 so that each digit is a single character. The product is taken
// in 64 bits, so large c and r cannot overflow before the limit is applied.
int grid_size(const puzzle_params *pp) {
    const solo_params *p = solo_P(pp);
    const int64_t cr = static_cast<int64_t>(p->c) * p->r;
    return cr < 1 ? 1 : cr > 9 ? 9 : static_cast<int>(cr);
}

bool entering(const solo_state *s) { return s->manual && !s->entry_done; }

// Drops the highlight and the chosen digit but leaves hx, hy and hpencil as they are; a caller
// that also wants to leave pencil mode must clear hpencil itself.
void hide(digit_entry_ui *ui) {
    ui->hshow = 0;
    ui->dragging = 0;
    ui->digit = -1;
}

// The grid of cells for pointing at: they start half a tile in.
grid_geometry cell_grid(int cr, int tile) { return {cr, cr, tile, tile / 2}; }

// Division rounding towards minus infinity, where C++ rounds towards zero: for -3 / 2, q starts at
// -1, the remainder is non-zero and the signs differ, so the result is -2.
int floor_div(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return q;
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface state

key_binding *solo_key_list(const puzzle_params *p, int *n) {
    const int cr = grid_size(p);
    // One key per digit plus three more: backspace (code 8), which solo_input_to_move treats as
    // digit 0, and the '+' and '-' keys. A grid of side 9 gets 12 keys.
    key_binding *keys = safe_array<key_binding>(static_cast<size_t>(cr) + 3);
    for (int i = 0; i < cr; i++) keys[i] = {nullptr, '1' + i};
    keys[cr] = {nullptr, 8};
    keys[cr + 1] = {nullptr, '+'};
    keys[cr + 2] = {nullptr, '-'};
    *n = cr + 3;
    return keys;
}

bool solo_key_lit(const puzzle_ui *ui, int button) {
    return digit_entry_key_lit(U(ui), button, '0', 0);
}

void solo_ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *ps) {
    const solo_state *s = solo_S(ps);
    digit_entry_hide_filled_pencil(U(ui), s->cr, s->cr, s->grid);
}

// Turns one input event into a move string, ui_update() when only the interface state changed, or
// nullptr when there is nothing to do. Pointer events over the grid are tried first; whatever they
// do not settle falls through to the key tests below. The position itself is never altered here,
// only the interface state.
char *solo_input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x,
                         int y, int button, bool alt) {
    const solo_state *s = solo_S(ps);
    digit_entry_ui *ui = U(pu);
    const int cr = s->cr, t = V(pv)->tile;
    const int code = button & ~INPUT_MOD_MASK;
    const bool entry = entering(s);
    const bool pointer = code >= INPUT_PRESS_PRIMARY && code <= INPUT_RELEASE_SECONDARY;

    // Without a tile size nothing is on screen to point at.
    if (pointer && t > 0) {
        int tx, ty;
        if (cell_grid(cr, t).cell_at(x, y, &tx, &ty)) {
            const int cell = ty * cr + tx;
            const bool fixed = s->immutable[cell];
            // Clues are locked in normal play but may be overwritten while a puzzle is being
            // entered by hand, which is also when the move letter becomes F instead of R.
            if (digit_entry_places(ui, code, alt) && (!fixed || entry))
                return digit_entry_move(entry ? 'F' : 'R', tx, ty, ui->digit);
            if (code == INPUT_PRESS_PRIMARY) {
                // Pressing a clue in normal play clears both the highlight and the chosen digit,
                // so it works as a way out of digit-first entry.
                if (fixed && !entry) {
                    ui->hshow = 0;
                    ui->digit = -1;
                } else if (ui->digit >= 0) {
                    ui->dragging = 0;
                } else {
                    digit_entry_highlight(ui, tx, ty, false);
                }
                return ui_update();
            }
            if (code == INPUT_PRESS_SECONDARY) {
                // Pencil marks cannot be set with the pointer during manual entry.
                if (entry) return nullptr;
                // With a digit chosen, a secondary press pencils it into an empty cell; on a
                // filled cell it cancels the choice instead.
                if (ui->digit >= 0) {
                    if (!s->grid[cell]) return digit_entry_move('P', tx, ty, ui->digit);
                    hide(ui);
                    return ui_update();
                }
                // A filled cell takes no pencil marks, and a second press on the cell already
                // highlighted for pencil switches that highlight off.
                if (s->grid[cell] || (tx == ui->hx && ty == ui->hy && ui->hshow && ui->hpencil)) {
                    hide(ui);
                    return ui_update();
                }
                ui->hx = tx;
                ui->hy = ty;
                ui->hpencil = 1;
                ui->hshow = 1;
                ui->dragging = 0;
                ui->digit = -1;
                return ui_update();
            }
            if (code == INPUT_DRAG_PRIMARY) {
                ui->dragging = 1;
                return nullptr;
            }
        } else if (code == INPUT_PRESS_PRIMARY || code == INPUT_PRESS_SECONDARY) {
            hide(ui);
            // hide() keeps hpencil, so it is cleared here to make a press outside the grid leave
            // pencil mode as well.
            ui->hpencil = 0;
            return ui_update();
        }
    }

    if (code == '+' || code == '-') {
        // In normal play these two keys are passed on as moves of the same character; during
        // manual entry both produce the move Y and remove the highlight.
        if (!entry) return dup_string(code == '+' ? "+" : "-");
        ui->hshow = 0;
        return dup_string("Y");
    }
    // -1 stands for "not a digit key", since 0 is a real value here: it clears a cell and is
    // reached by '0' or backspace.
    int d = -1;
    if (code >= '0' && code <= '9')
        d = code - '0';
    else if (code == 8)
        d = 0;
    // Digits beyond the grid size fall through and are ignored, such as '7' on a grid of side 4.
    if (d >= 0 && d <= cr) {
        // Without a highlighted cell the key selects a digit for digit-first entry; with one, it
        // acts on that cell.
        if (!ui->hshow) {
            digit_entry_choose(ui, d);
            return ui_update();
        }
        ui->digit = -1;
        // The cell index below is built from hx and hy, so a highlight outside the grid must be
        // refused before it is used to read the state.
        if (ui->hx < 0 || ui->hx >= cr || ui->hy < 0 || ui->hy >= cr) return nullptr;
        const int cell = ui->hy * cr + ui->hx;
        if (s->immutable[cell] && !entry) return nullptr;
        if (ui->hpencil && s->grid[cell]) return nullptr;
        // In pencil mode a digit gives P, but 0 gives R with digit 0 because there is no mark
        // numbered 0.
        const char letter = entry ? 'F' : ui->hpencil ? (d > 0 ? 'P' : 'R') : 'R';
        // A pencil highlight stays up so that several marks can be typed in a row; a digit
        // highlight ends with its move.
        if (!ui->hpencil) ui->hshow = 0;
        return digit_entry_move(letter, ui->hx, ui->hy, d);
    }
    if (code == 'M' || code == 'm') return dup_string("M");
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

void solo_size_for_tile(const puzzle_params *p, int tile, int *w, int *h) {
    // The grid plus a border of half a tile on each side and one pixel for the last line: side 9
    // at tile 32 gives 288 + 32 + 1 = 321. The sum is made in 64 bits and capped before it is
    // narrowed to int.
    const int64_t s = static_cast<int64_t>(grid_size(p)) * tile + 2 * (tile / 2) + 1;
    *w = *h = s > (1 << 24) ? (1 << 24) : static_cast<int>(s);
}

// solo_view_redraw derives all its geometry from this value and draws nothing while it is zero or
// less.
void solo_view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    V(v)->tile = tile;
}

float *solo_colour_table(void *host_handle, int *n) {
    // One grey level per COL_ entry, in enum order. Cells in error get a dark fill (0.25), which
    // is why their text colour is white (1.0).
    static const float grey[NCOLOURS] = {1.0f, 0.5f, 0.0f,  0.0f, 0.0f, 0.75f,
                                         0.75f, 0.9f, 0.25f, 1.0f, 0.0f, 0.0f};
    // The host's background is asked for, and then replaced by white.
    float *colours = colour_table_greys(grey, NCOLOURS, n);
    defaultBackgroundColour(host_handle, colours);
    colours[0] = colours[1] = colours[2] = grey[0];
    return colours;
}

puzzle_view *solo_view_create(canvas *, const puzzle_state *ps) {
    const solo_state *s = solo_S(ps);
    const int cr = s->cr;
    const size_t area = static_cast<size_t>(cr) * cr;
    solo_view *v = static_cast<solo_view *>(safe_malloc(sizeof(solo_view)));
    v->started = false;
    v->x = s->x;
    v->cr = cr;
    // Zero marks the size as not yet set: redraw returns at once and pointer input is ignored
    // until solo_view_set_tile is called.
    v->tile = 0;
    v->digits = static_cast<unsigned char *>(safe_malloc(area));
    v->flags = static_cast<unsigned char *>(safe_malloc(area));
    v->pencil = static_cast<unsigned char *>(safe_malloc(area * cr));
    // cr + 2 is a value no cell can hold, so the first comparison in redraw fails for every cell
    // and each one gets painted.
    std::memset(v->digits, cr + 2, area);
    std::memset(v->flags, 0, area);
    std::memset(v->pencil, 0, area * cr);
    // Zero without cages, which leaves just the 3 * cr + 2 fixed regions and makes cage_of in
    // redraw answer -1.
    v->ncages = s->killer && s->cages ? s->cages->nr_blocks : 0;
    v->nregions = 3 * cr + 2 + v->ncages;
    v->counts = safe_array<int>(static_cast<size_t>(cr) * v->nregions);
    return V.opaque(v);
}

void solo_view_free(canvas *, puzzle_view *pv) {
    solo_view *v = V(pv);
    // A null view is accepted; otherwise the arrays go first, since their pointers live in the
    // record.
    if (!v) return;
    safe_free(v->digits);
    safe_free(v->flags);
    safe_free(v->pencil);
    safe_free(v->counts);
    safe_free(v);
}

namespace {

// Measurements of one cell, in pixels. The cell square is the same size for every cell, while the
// fill rectangle also reaches g pixels towards each neighbour in the same block.
struct geometry {
    int t, br, g;
    int cx, cy, w;          // the cell
    int fx, fy, fw, fh;     // its fill rectangle
};

// Draws the part of a cage outline that falls in one cell. On a side facing another cage or the
// grid edge the line is inset by k; on a side shared with the same cage the lines run to the
// cell's edge, so they continue in the neighbour.
void draw_cage_lines(canvas *cv, const solo_state *s, const geometry &q, int x, int y,
                     int colour) {
    const int cr = s->cr, g = q.g;
    const int *cage = s->cages->whichblock;
    const int me = cage[y * cr + x];
    // Does no bounds check; each call must first establish that the neighbour exists, as the
    // short-circuit tests below do.
    auto other = [&](int xx, int yy) { return cage[yy * cr + xx] != me; };
    const bool jigsaw = s->blocks->r == 1;
    const int bx = jigsaw ? q.cx : q.fx, by = jigsaw ? q.cy : q.fy;
    const int bw = jigsaw ? q.w : q.fw, bh = jigsaw ? q.w : q.fh;
    const int L = bx - 1, T = by - 1, R = bx + bw, B = by + bh, k = 3 * g;
    const bool left = x == 0 || other(x - 1, y), top = y == 0 || other(x, y - 1);
    const bool right = x == cr - 1 || other(x + 1, y), bottom = y == cr - 1 || other(x, y + 1);
    // End points of the lines: pulled in by k only where there is a border. With t = 32 and g = 1
    // an unextended first cell has L = 17 and R = 47, so its left line stands at 20 and its right
    // one at 44.
    const int L2 = left ? L + k : L, T2 = top ? T + k : T;
    const int R2 = right ? R - k : R, B2 = bottom ? B - k : B;
    auto line = [&](int x1, int y1, int x2, int y2) {
        canvas_thick_line(cv, 3.0f, static_cast<float>(x1), static_cast<float>(y1),
                          static_cast<float>(x2), static_cast<float>(y2), colour);
    };
    if (top) line(L2, T2, R2, T2);
    if (bottom) line(L2, B2, R2, B2);
    if (left) line(L2, T2, L2, B2);
    if (right) line(R2, T2, R2, B2);
    // Inner corner of a cage: both side neighbours belong to it but the diagonal one does not. No
    // border line is drawn here on those two sides, so two short strokes join up the inset lines
    // of the neighbours. The three blocks after this do the same for the other corners.
    if (x > 0 && y > 0 && !left && !top && other(x - 1, y - 1)) {
        line(L, T + k, L + k, T + k);
        line(L + k, T, L + k, T + k);
    }
    if (x < cr - 1 && y > 0 && !right && !top && other(x + 1, y - 1)) {
        line(R - k, T + k, R, T + k);
        line(R - k, T, R - k, T + k);
    }
    if (x > 0 && y < cr - 1 && !left && !bottom && other(x - 1, y + 1)) {
        line(L, B - k, L + k, B - k);
        line(L + k, B - k, L + k, B);
    }
    if (x < cr - 1 && y < cr - 1 && !right && !bottom && other(x + 1, y + 1)) {
        line(R - k, B - k, R - k, B);
        line(R - k, B - k, R, B - k);
    }
}

void draw_pencil_marks(canvas *cv, const solo_state *s, const geometry &q, int cell,
                       bool shows_sum) {
    const int cr = s->cr, t = q.t, g = q.g, cx = q.cx, cy = q.cy;
    int left = cx + g, top = cy + g, right = cx + t, bottom = cy + t;
    // Killer grids keep the marks clear of the inset cage lines, and a quarter tile lower when the
    // cage sum is printed in this cell.
    if (s->killer) {
        left = cx + 4 * g;
        top = cy + 4 * g + (shows_sum ? t / 4 : 0);
        right = cx + t - 3 * g;
        bottom = cy + t - 3 * g;
    }
    int m = 0;
    double best = 0;
    // Tries each column count and keeps the one that allows the largest marks; a tie keeps fewer
    // columns. The bound of at least 4 makes the loop run once even on small grids, so m is never
    // 0 when divided by below. Side 9 at t = 32 without cages: 3 columns allow 31 / 3, 4 columns
    // only 31 / 4, so m = 3 and p = 10.
    for (int i = 3; i < std::max(cr, 4); i++) {
        const int rows = std::max(2, (cr + i - 1) / i);
        const double size = std::min(static_cast<double>(right - left) / i,
                                     static_cast<double>(bottom - top) / rows);
        if (m == 0 || size > best) {
            best = size;
            m = i;
        }
    }
    const int rows = std::max(2, (cr + m - 1) / m);
    const int p = std::min(floor_div(right - left, m), floor_div(bottom - top, rows));
    if (p <= 0) return;  // no room for marks at this size
    const int px = cx + floor_div(t - m * p, 2);
    int py = cy + floor_div(t - rows * p, 2);
    // Centring on the whole tile could put the marks over the sum, so they are pushed down. Side 9
    // at t = 32 has p = 5 and 3 rows here: centred they start at cy + 8, and this moves them to cy
    // + 11.
    if (s->killer && shows_sum) py = std::max(py, cy + 3 * g + t / 4);
    const unsigned char *marks = s->pencil + static_cast<size_t>(cell) * cr;
    for (int j = 0; j < cr; j++) {
        if (!marks[j]) continue;
        const char text[2] = {static_cast<char>('1' + j), '\0'};
        // Centre of column j % m and row j / m: with m = 3 and p = 10, digit 5 (j = 4) lands 15
        // pixels right of and below px, py.
        canvas_text(cv, px + floor_div((2 * (j % m) + 1) * p, 2),
                    py + floor_div((2 * (j / m) + 1) * p, 2), FONT_VARIABLE_BOLD, p,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, COL_PENCIL, text);
    }
}

}  // namespace

// Brings the canvas up to date in two passes: the first counts the digits in every region, the
// second works out each cell's flags and repaints only cells that differ from the cache. The
// counts must be complete before the second pass, or the earlier copies of a repeated digit would
// not be flagged.
void solo_view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps,
                      int, const puzzle_ui *pu, float, float) {
    solo_view *v = V(pv);
    const solo_state *s = solo_S(ps);
    const digit_entry_ui *ui = U(pu);
    const int cr = s->cr, area = cr * cr, t = v->tile;
    // The cached arrays were sized for v->cr, so a state of another size would index past them.
    if (cr != v->cr || t <= 0) return;
    const int br = t / 2, g = std::max(1, t / 32);
    const bool killer = s->killer && s->cages;

    canvas_set_status(cv, solo_status_text(s));
    if (!v->started)
        canvas_fill_rect(cv, br - g, br - g, cr * t + 1 + 2 * g, cr * t + 1 + 2 * g, COL_GRID);

    // How often each digit stands in each region.
    std::fill(v->counts, v->counts + static_cast<size_t>(cr) * v->nregions, 0);
    // Gives -1 for a cell without a cage and for a cage number outside the counted range, so
    // counts is never indexed beyond its end.
    auto cage_of = [&](int cell) {
        const int k = killer ? s->cages->whichblock[cell] : -1;
        return k >= 0 && k < v->ncages ? k : -1;
    };
    // Lists the regions a cell belongs to, at most six: column, row, block, both diagonals and
    // cage. On side 9 the falling diagonal is the multiples of 10 and the rising one the multiples
    // of 8 from 8 to 72; 0 and 80 are also multiples of 8 but lie only on the falling one, hence
    // the extra test.
    auto regions_of = [&](int cell, int *out) {
        const int x = cell % cr, y = cell / cr;
        int n = 0;
        out[n++] = x;
        out[n++] = cr + y;
        out[n++] = 2 * cr + s->blocks->whichblock[cell];
        if (s->x) {
            if (cell % (cr + 1) == 0) out[n++] = 3 * cr;
            if (cell % (cr - 1) == 0 && cell > 0 && cell < area - 1) out[n++] = 3 * cr + 1;
        }
        if (cage_of(cell) >= 0) out[n++] = 3 * cr + 2 + cage_of(cell);
        return n;
    };
    int regions[6];
    for (int cell = 0; cell < area; cell++) {
        const int d = s->grid[cell];
        if (!d) continue;
        const int n = regions_of(cell, regions);
        for (int i = 0; i < n; i++) v->counts[regions[i] * cr + d - 1]++;
    }

    // A tile this small leaves a cell no inside to draw in.
    const bool cells = t - 1 - 2 * g >= 1;
    for (int x = 0; x < cr && cells; x++)
        for (int y = 0; y < cr; y++) {
            const int cell = y * cr + x, d = s->grid[cell];
            int flags = 0;
            // A highlighted cell takes precedence over digit-first marking; that marking also
            // includes empty cells that carry the chosen digit as a pencil mark.
            if (ui->hshow) {
                if (ui->hx == x && ui->hy == y) flags = ui->hpencil ? HL_PENCIL : HL_DIGIT;
            } else if (ui->digit >= 1 && ui->digit <= cr && s->entry_done) {
                if (d == ui->digit ||
                    (!d && s->pencil[static_cast<size_t>(cell) * cr + ui->digit - 1]))
                    flags = HL_CHOSEN;
            }
            if (d) {
                const int n = regions_of(cell, regions);
                for (int i = 0; i < n; i++)
                    if (v->counts[regions[i] * cr + d - 1] > 1) flags |= F_ERROR;
                if (cage_of(cell) >= 0 && solo_cage_sum_ok(s, cage_of(cell)) == 0)
                    flags |= F_CAGE_SUM;
            }
            if (entering(s)) flags |= F_ENTRY;

            const unsigned char *marks = s->pencil + static_cast<size_t>(cell) * cr;
            unsigned char *shown = v->pencil + static_cast<size_t>(cell) * cr;
            // Flags are part of the comparison because a cell's look can change through a move
            // elsewhere, for example when another cell repeats its digit.
            if (v->digits[cell] == d && v->flags[cell] == flags &&
                std::memcmp(shown, marks, static_cast<size_t>(cr)) == 0)
                continue;

            geometry q;
            q.t = t;
            q.br = br;
            q.g = g;
            // With t = 32 and g = 1, the cell at x = 2 starts at 82 and is 29 wide; the next
            // starts at 114, leaving 3 pixels between them for a block line.
            q.cx = br + x * t + 1 + g;
            q.cy = br + y * t + 1 + g;
            q.w = t - 1 - 2 * g;
            q.fx = q.cx;
            q.fy = q.cy;
            q.fw = q.fh = q.w;
            const int *wb = s->blocks->whichblock;
            const int me = wb[cell];
            // Widening the fill towards neighbours in the same block narrows the gap from 2 * g +
            // 1 pixels to 1, which is how thin lines inside blocks and thick lines between them
            // arise from the one painted background.
            if (x > 0 && wb[cell - 1] == me) q.fx -= g, q.fw += g;
            if (x < cr - 1 && wb[cell + 1] == me) q.fw += g;
            if (y > 0 && wb[cell - cr] == me) q.fy -= g, q.fh += g;
            if (y < cr - 1 && wb[cell + cr] == me) q.fh += g;

            const bool on_diagonal =
                s->x && (cell % (cr + 1) == 0 || (cell % (cr - 1) == 0 && cell > 0 && cell < area - 1));
            const int hl = flags & HL_MASK;
            int fill = COL_BACKGROUND;
            // The first match wins, so a highlight hides the error fill, though the digit still
            // gets the error text colour. A pencil highlight has no case here: it keeps the
            // underlying fill and adds a triangle later.
            if (hl == HL_CHOSEN)
                fill = COL_HIGHLIGHT_DIGIT;
            else if (hl == HL_DIGIT)
                fill = COL_HIGHLIGHT;
            else if (flags & (F_ERROR | F_CAGE_SUM))
                fill = COL_ERROR;
            else if (flags & F_ENTRY)
                fill = COL_ENTRY;
            else if (on_diagonal)
                fill = COL_XDIAGONALS;
            canvas_fill_rect(cv, q.fx, q.fy, q.fw, q.fh, fill);

            // Block corners where the diagonal neighbour is in another block.
            if (x > 0 && y > 0 && wb[cell - cr - 1] != me)
                canvas_fill_rect(cv, q.cx - g, q.cy - g, g, g, COL_GRID);
            // A fill widened in both directions covers the corner square as well, so the line
            // colour has to be put back there.
            if (x < cr - 1 && y > 0 && wb[cell - cr + 1] != me)
                canvas_fill_rect(cv, q.cx + q.w, q.cy - g, g, g, COL_GRID);
            if (x > 0 && y < cr - 1 && wb[cell + cr - 1] != me)
                canvas_fill_rect(cv, q.cx - g, q.cy + q.w, g, g, COL_GRID);
            if (x < cr - 1 && y < cr - 1 && wb[cell + cr + 1] != me)
                canvas_fill_rect(cv, q.cx + q.w, q.cy + q.w, g, g, COL_GRID);

            // Keeps text and cage lines inside this cell's own rectangle; a neighbour that is
            // skipped as unchanged would not repaint anything spilled onto it.
            canvas_clip(cv, q.fx, q.fy, q.fw, q.fh);
            if (hl == HL_PENCIL) {
                const int tri[6] = {q.fx, q.fy, q.fx + q.fw / 2, q.fy, q.fx, q.fy + q.fh / 2};
                canvas_polygon(cv, tri, 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
            }
            const int cage_colour = (flags & F_CAGE_SUM) ? COL_ERROR_TEXT : COL_KILLER;
            bool shows_sum = false;
            if (killer && cage_of(cell) >= 0) {
                draw_cage_lines(cv, s, q, x, y, cage_colour);
                if (s->sums && s->sums[cell]) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%d", s->sums[cell]);
                    canvas_text(cv, q.cx + 4 * g, q.cy + 4 * g + t / 8, FONT_VARIABLE_BOLD, t / 4,
                                ALIGN_VCENTRE, cage_colour, buf);
                    // Tells draw_pencil_marks to leave room for the sum.
                    shows_sum = true;
                }
            }
            if (d) {
                const char text[2] = {static_cast<char>('0' + d), '\0'};
                const bool fixed = s->immutable[cell];
                int colour = fixed ? COL_CLUE : COL_USER;
                if (flags & (F_ERROR | F_CAGE_SUM)) colour = COL_ERROR_TEXT;
                canvas_text(cv, q.cx + t / 2 - 3, q.cy + t / 2, fixed ? FONT_VARIABLE_BOLD : FONT_VARIABLE,
                            5 * t / 8, ALIGN_HCENTRE | ALIGN_VCENTRE, colour, text);
            } else {
                draw_pencil_marks(cv, s, q, cell, shows_sum);
            }
            canvas_unclip(cv);
            canvas_mark_dirty(cv, q.fx, q.fy, q.fw, q.fh);
            // The cache is updated only once the cell is painted, so it keeps describing what is
            // on the canvas.
            v->digits[cell] = static_cast<unsigned char>(d);
            v->flags[cell] = static_cast<unsigned char>(flags);
            std::memcpy(shown, marks, static_cast<size_t>(cr));
        }

    // The first drawing reports the whole canvas, border included, as changed; later ones report
    // just the repainted cells. The size agrees with solo_size_for_tile.
    if (!v->started) {
        const int size = cr * t + 2 * br + 1;
        canvas_mark_dirty(cv, 0, 0, size, size);
        v->started = true;
    }
}
