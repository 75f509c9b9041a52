// CrossNum's interface and drawing.  Numbers go in two ways that mix
// freely: pick a number on the keys and tap squares (a long tap pencils it),
// or tap a square for the cursor and press a number key.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "puzzles/crossnum/crossnum.h"

namespace {

// The input handler turns shown on only while chosen is 0, and sets chosen only while shown is 0.
// A number key therefore has one meaning at a time: it goes to the cursor's cell, or it becomes
// the picked number.
struct crossnum_ui {
    int x, y;    // the cursor's grid column and row
    int pencil;  // the cursor is a pencil-mark cursor
    int shown;   // the cursor is shown
    int chosen;  // the number picked on the keys, -1 for Clear, 0 for none
};

struct crossnum_view {
    int tile;
    int width, height;
    int started;
    int *drawn;   // the flag word last drawn at each position, -1 at first
    int *errors;  // the error flags of the last check
};

// Called as functions these turn the engine's opaque records into this puzzle's own, and their
// opaque member goes the other way.
constexpr record_cast<crossnum_params, puzzle_params> P;
constexpr record_cast<crossnum_state, puzzle_state> S;
constexpr record_cast<crossnum_ui, puzzle_ui> U;
constexpr record_cast<crossnum_view, puzzle_view> V;

enum {
    COL_BACKGROUND,
    COL_FRAME,   // frame, clue sums, the diagonal band and hatching
    COL_NUMBER,  // entered numbers
    COL_CURSOR,
    COL_ERROR,
    COL_ERROR_TEXT,
    COL_PENCIL,
    COL_ODD,
    COL_EVEN,
    NCOLOURS
};

// Flag-word bits besides the error flags.
enum {
    // The layout of a flag word: the number sits in the lowest bits, then come these flags, the
    // error flags in bits 10 and 11, and the pencil marks. Marks start at 1, so a shift of 11 puts
    // the lowest at bit 12, clear of the errors. A cell holding 5 gives 0x85; marks 1 and 3 (value
    // 10) give 0x5000.
    FW_NUMBER = 0x80,
    FW_PENCIL_CURSOR = 0x100,
    FW_CURSOR = 0x200,
    FW_MARKS_SHIFT = 11,
};

char *text_of(const char *fmt, int a, int b, int c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return dup_string(buf);
}

bool white_at(const crossnum_state *s, int x, int y) {
    const int w = s->clues->width;
    // Comparing y with the width is enough because the grid is square. The bounds are tested
    // first, so the array is not read for a position off the grid.
    return x >= 0 && x < w && y >= 0 && y < w && s->clues->white[y * w + x];
}

// The move that enters (or, as a mark, toggles) v in the white cell (x, y),
// or UI_UPDATE when it would change nothing or cannot stand there.
char *entry_move(const crossnum_state *s, int x, int y, int v, bool as_mark) {
    const int w = s->clues->width, i = y * w + x;
    const char letter = as_mark ? 'P' : 'R';
    // Clear comes before the parity and range tests, both of which are meant for real numbers. The
    // move is worth making if the cell has either a number or marks.
    if (v == -1) {
        if (s->values[i] < 0 && s->marks[i] == 0) return ui_update();
        return text_of("%c%d,%d,-1", letter, x, y);
    }
    // In the odd/even variant a 4 in a cell that takes odd numbers compares false with true and is
    // refused; parity 0 skips the test.
    if (s->clues->parity && (v % 2 == 1) != crossnum_takes_odd(s->clues->parity, x, y))
        return ui_update();
    if (v <= 0 || v > CROSSNUM_MAX_NUMBER) return ui_update();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%d,%d,%d", letter, x, y, v);
    return dup_string(buf);
}

}  // namespace

puzzle_ui *crossnum_ui_create(const puzzle_state *) { return U.opaque(record_new<crossnum_ui>()); }

key_binding *crossnum_key_list(const puzzle_params *, int *n) {
    const int count = CROSSNUM_MAX_NUMBER + 2;
    key_binding *keys = safe_array<key_binding>(static_cast<size_t>(count));
    for (int i = 0; i < CROSSNUM_MAX_NUMBER; i++)
        keys[i] = {nullptr, i < 9 ? '1' + i : 'a' + (i - 9)};
    keys[CROSSNUM_MAX_NUMBER] = {nullptr, 8};
    keys[CROSSNUM_MAX_NUMBER + 1] = {dup_string("Add"), '+'};
    *n = count;
    return keys;
}

bool crossnum_key_lit(const puzzle_ui *pu, int button) {
    const crossnum_ui *ui = U(pu);
    // The picked Clear is stored as -1 but its key has code 8, so it needs its own test. The test
    // for a positive number keeps '0' from counting as lit when nothing is picked.
    return (button == 8 && ui->chosen == -1) || (ui->chosen > 0 && button == '0' + ui->chosen);
}

char *crossnum_input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px,
                             int py, int button, bool alt) {
    const crossnum_state *s = S(ps);
    crossnum_ui *ui = U(pu);
    const int t = V(pv)->tile, n = s->params->n;
    const int b = button & ~INPUT_MOD_MASK;

    // Divisions truncating toward zero, in 64 bits so that no coordinate
    // overflows.
    const auto index = [t](int p) {
        // A new view has tile 0 until one is set; this avoids dividing by it.
        if (t <= 0) return -1;
        // The grid starts half a tile in from the edge. Adding a whole tile before the division
        // and taking 1 off after it makes the margin come out as -1 instead of being truncated to
        // 0. With a tile of 48, pixel 23 gives 47 / 48 - 1 = -1, pixel 24 gives 0 and pixel 72
        // gives 1.
        const int64_t q = (static_cast<int64_t>(p) + t - t / 2) / t - 1;
        // The clamp keeps the cast to int in range, and both ends lie off the board.
        return static_cast<int>(std::max<int64_t>(-1, std::min<int64_t>(q, 100000)));
    };
    const int x = index(px), y = index(py);
    const bool on_board = x >= 0 && x <= n && y >= 0 && y <= n;
    if (on_board) {
        const bool white = white_at(s, x, y);
        const int i = y * (n + 1) + x;
        // With a number picked, an ordinary tap enters it on release, and the press before it only
        // hides the cursor below. With alt set the press itself enters it. Clear is -1, which also
        // counts as picked here.
        if (ui->chosen && ((b == INPUT_RELEASE_PRIMARY && !alt) || (b == INPUT_PRESS_PRIMARY && alt))) {
            if (!white) return nullptr;
            ui->shown = 0;
            return entry_move(s, x, y, ui->chosen, false);
        }
        if (b == INPUT_PRESS_PRIMARY) {
            if (ui->chosen) {
                ui->shown = 0;
            } else if (ui->shown && !ui->pencil && ui->x == x && ui->y == y) {
                ui->shown = 0;
            } else {
                ui->x = x;
                ui->y = y;
                ui->pencil = 0;
                // A press on a clue position moves the cursor there but hides it, so a shown
                // cursor stands on a white cell.
                ui->shown = white ? 1 : 0;
            }
            return ui_update();
        }
        if (b == INPUT_PRESS_SECONDARY) {
            if (ui->chosen) return white ? entry_move(s, x, y, ui->chosen, true) : nullptr;
            if (ui->shown && ui->pencil && ui->x == x && ui->y == y) {
                ui->shown = ui->pencil = 0;
            } else {
                ui->x = x;
                ui->y = y;
                // The conditional covers the whole condition, so both fields become 1 only for a
                // white cell without a number, and 0 otherwise.
                ui->shown = ui->pencil = white && s->values[i] < 0 ? 1 : 0;
            }
            return ui_update();
        }
    } else if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        // A press outside the grid drops the picked number as well as the cursor.
        ui->shown = ui->pencil = ui->chosen = 0;
        return ui_update();
    }

    // Keys.
    if (b == '+') return dup_string("M");
    int v;
    // Key presses get here whatever their coordinates, since the branches above return only for
    // pointer buttons. '0' enters nothing: entry_move refuses it at a cursor, and without one it
    // drops the picked number.
    if (b >= '0' && b <= '9')
        v = b - '0';
    else if (b == 8)
        v = -1;
    else
        return nullptr;
    if (ui->shown) {
        if (!white_at(s, ui->x, ui->y)) return nullptr;
        const int i = ui->y * (n + 1) + ui->x;
        // The pencil cursor is placed only on an empty cell, but the position may have changed
        // since then.
        if (ui->pencil && s->values[i] >= 0) return nullptr;
        // The ordinary cursor goes after one key, even if entry_move then refuses the number. The
        // pencil cursor stays, so several marks can be entered in a row.
        if (!ui->pencil) ui->shown = 0;
        return entry_move(s, ui->x, ui->y, v, ui->pencil != 0);
    }
    // Pressing the key of the picked number again drops it: 5 then 5 leaves 0, while 5 then 7
    // leaves 7.
    ui->chosen = ui->chosen == v ? 0 : v;
    return ui_update();
}

// ---------------------------------------------------------------------------
// Drawing

void crossnum_size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    *w = *h = t * (P(pp)->n + 1) + 2 * (t / 2);
}

void crossnum_view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    // Input and drawing both read this tile, so it has to be set before the first redraw.
    V(v)->tile = tile;
}

float *crossnum_colour_table(void *, int *n) {
    // The rows follow the order of the COL_ names, so a new colour needs its row at the same
    // place; a row left out at the end would be black. Errors show as light text on a dark fill.
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},   {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {0.5f, 0.5f, 0.5f},   {0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f},
        {0.25f, 0.25f, 0.25f}, {1.0f, 1.0f, 1.0f},   {0.75f, 0.75f, 0.75f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

puzzle_view *crossnum_view_create(canvas *, const puzzle_state *ps) {
    const crossnum_state *s = S(ps);
    const int w = s->clues->width, cells = w * w;
    // The memory comes from a plain allocation, so each field has to be set here, including any
    // added later.
    crossnum_view *v = static_cast<crossnum_view *>(safe_malloc(sizeof(crossnum_view)));
    v->tile = 0;
    v->width = v->height = w;
    v->started = 0;
    v->drawn = safe_array<int>(static_cast<size_t>(cells));
    v->errors = safe_array<int>(static_cast<size_t>(cells));
    for (int i = 0; i < cells; i++) {
        // No flag word is negative, so -1 differs from all of them and the first redraw paints
        // every position.
        v->drawn[i] = -1;
        v->errors[i] = 0;
    }
    return V.opaque(v);
}

void crossnum_view_free(canvas *, puzzle_view *pv) {
    crossnum_view *v = V(pv);
    if (!v) return;
    safe_free(v->drawn);
    safe_free(v->errors);
    safe_free(v);
}

namespace {

// The points are a flat list of x and y in turn, so the number of corners is half its length.
void polygon(canvas *cv, std::initializer_list<int> points, int colour) {
    const std::vector<int> coords(points);
    canvas_polygon(cv, coords.data(), static_cast<int>(coords.size() / 2), colour, colour);
}

void number_text(canvas *cv, int x, int y, int font, int size, int colour, int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    canvas_text(cv, x, y, font, size, ALIGN_HCENTRE | ALIGN_VCENTRE, colour, buf);
}

int round_half_up(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// The pencil marks of an empty white cell, in a grid of columns and rows
// as large as the square allows.
void draw_marks(canvas *cv, int t, int g, int x0, int y0, int marks) {
    const int q = 3;
    const double a = 1.0;
    // Tries text sizes from the largest down and takes the first whose grid has at least three
    // columns, two rows and nine places, with no more rows than columns. A tile of 48 has g = 1
    // and f = 45: size 16 gives only 47 / 16 = 2 columns, while 15 gives 3 by 3. The text is then
    // drawn at 14, one less than the step that fitted.
    const int f = t - g - 2;
    int cols, rows, size;
    if (f / 2 <= 1) {
        cols = q;
        rows = 2;
        size = f / 2;
    } else {
        size = 1;
        cols = (t - g) / round_half_up(2 * a);
        rows = f / 2;
        for (int s = f / 2; s >= 2; s--) {
            const int bc = (t - g) / round_half_up(s * a), ar = f / s;
            if (bc >= q && ar >= 2 && ar * bc >= 9 && a * bc >= ar) {
                cols = bc;
                rows = ar;
                size = s - 1;
                break;
            }
        }
    }
    // At very small tiles no size is left, and the marks are not drawn.
    if (size < 1 || cols < 1) return;
    const int c = round_half_up(size * a);
    const int xb = x0 + (t - cols * c) / 2, yb = y0 + (t - rows * size - 2) / 2;
    for (int v = 1; v <= CROSSNUM_MAX_NUMBER; v++) {
        if (!(marks & (1 << v))) continue;
        // Each number has a fixed place whichever others are set. With three columns, 5 goes to
        // column 1, row 1.
        const int col = (v - 1) % cols, row = (v - 1) / cols;
        number_text(cv, xb + (2 * col * c + c) / 2, yb + (2 * row * size + size) / 2, FONT_VARIABLE_BOLD,
                    size, COL_PENCIL, v);
    }
}

// The hatching of a clue position's empty half, or of the whole square.
enum hatch_part { HATCH_ALL, HATCH_UPPER_RIGHT, HATCH_LOWER_LEFT };

void hatch(canvas *cv, int x0, int y0, int w, hatch_part part) {
    // Multiplying before dividing makes o(12) exactly w, so the stripes end on the square's edge.
    // e gives half steps, used for points on the diagonal.
    auto o = [&](int j) { return w * j / 12; };
    auto e = [&](int j) { return w * j / 24; };
    // Odd j are filled and even j left blank. With w = 24 the first stripe lies between x + y = 2
    // and x + y = 4. Of the two polygons in each case, one covers the stripes up to the
    // corner-to-corner line and the other those beyond it.
    for (int j = 1; j <= 11; j += 2) {
        switch (part) {
        case HATCH_ALL:
            polygon(cv, {x0, y0 + o(j), x0 + o(j), y0, x0 + o(j + 1), y0, x0, y0 + o(j + 1)}, COL_FRAME);
            polygon(cv, {x0 + o(j), y0 + o(12), x0 + o(12), y0 + o(j), x0 + o(12), y0 + o(j + 1),
                         x0 + o(j + 1), y0 + o(12)},
                    COL_FRAME);
            break;
        case HATCH_UPPER_RIGHT:
            // These are the stripes of the full hatching cut at the falling diagonal: with w = 24
            // the edge from (2, 0) ends at (1, 1), where x + y is still 2.
            polygon(cv, {x0 + o(j), y0, x0 + e(j), y0 + e(j), x0 + e(j + 1), y0 + e(j + 1),
                         x0 + o(j + 1), y0},
                    COL_FRAME);
            polygon(cv, {x0 + o(12), y0 + o(j), x0 + e(j + 12), y0 + e(j + 12), x0 + e(j + 13),
                         y0 + e(j + 13), x0 + o(12), y0 + o(j + 1)},
                    COL_FRAME);
            break;
        case HATCH_LOWER_LEFT:
            polygon(cv, {x0, y0 + o(j), x0 + e(j), y0 + e(j), x0 + e(j + 1), y0 + e(j + 1), x0,
                         y0 + o(j + 1)},
                    COL_FRAME);
            polygon(cv, {x0 + o(j), y0 + o(12), x0 + e(j + 12), y0 + e(j + 12), x0 + e(j + 13),
                         y0 + e(j + 13), x0 + o(j + 1), y0 + o(12)},
                    COL_FRAME);
            break;
        }
    }
}

void draw_position(canvas *cv, const crossnum_state *s, int t, int x, int y, int word) {
    const crossnum_clues *c = s->clues;
    const int w_grid = c->width, pos = y * w_grid + x;
    const int g = t < 64 ? 1 : t / 32;
    // Neighbouring squares leave 2 * g + 1 pixels of frame between them. With a tile of 48, g is 1
    // and w is 45: the first square covers pixels 26 to 70 and the next starts at 74.
    const int x0 = t / 2 + x * t + g + 1, y0 = t / 2 + y * t + g + 1, w = t - 2 * g - 1;
    const bool white = c->white[pos] != 0;
    const int errors = word & CROSSNUM_ERR_CELL;
    const bool cursor = (word & FW_CURSOR) != 0;
    const int across = c->across[pos], down = c->down[pos];

    // The frame is painted only once per view, so nothing drawn for a square may spill onto it.
    canvas_clip(cv, x0, y0, w, w);
    canvas_fill_rect(cv, x0, y0, w, w, COL_BACKGROUND);

    // The backgrounds go by priority: errors, then the cursor, then the odd/even shade. ERR_CELL
    // has the bits of both other error flags, so this test is also true at a clue position with
    // just one wrong run.
    if (errors) {
        if (white) {
            // Under the cursor a wrong cell gets the cursor's fill, and its number is drawn below
            // in the dark error colour so that the error still shows.
            canvas_fill_rect(cv, x0, y0, w, w, cursor ? COL_CURSOR : COL_ERROR);
        } else if ((across >= 0 && x == 0) || (down >= 0 && y == 0)) {
            canvas_fill_rect(cv, x0, y0, w, w, COL_ERROR);
        } else {
            if (across >= 0 && (word & CROSSNUM_ERR_ACROSS))
                polygon(cv, {x0, y0, x0 + w, y0, x0 + w, y0 + w}, COL_ERROR);
            if (down >= 0 && (word & CROSSNUM_ERR_DOWN))
                polygon(cv, {x0, y0, x0, y0 + w, x0 + w, y0 + w}, COL_ERROR);
        }
    } else if (cursor) {
        canvas_fill_rect(cv, x0, y0, w, w, COL_CURSOR);
    } else if (white && c->parity) {
        canvas_fill_rect(cv, x0, y0, w, w, crossnum_takes_odd(c->parity, x, y) ? COL_ODD : COL_EVEN);
    }
    if (word & FW_PENCIL_CURSOR) polygon(cv, {x0, y0, x0 + w / 2, y0, x0, y0 + w / 2}, COL_CURSOR);

    if (white) {
        if (s->values[pos] >= 0) {
            const int colour = errors ? (cursor ? COL_ERROR : COL_ERROR_TEXT) : COL_NUMBER;
            number_text(cv, x0 + w / 2, y0 + w / 2, FONT_VARIABLE_BOLD, t / 2, colour, s->values[pos]);
        } else {
            draw_marks(cv, t, g, x0, y0, s->marks[pos]);
        }
    } else {
        const int k = 9 * w / 24;
        const int across_colour = (word & CROSSNUM_ERR_ACROSS) ? COL_ERROR_TEXT : COL_FRAME;
        const int down_colour = (word & CROSSNUM_ERR_DOWN) ? COL_ERROR_TEXT : COL_FRAME;
        if (across < 0 && down < 0) {
            hatch(cv, x0, y0, w, HATCH_ALL);
        } else if (across >= 0 && x == 0) {
            number_text(cv, x0 + w / 2, y0 + w / 2, FONT_FIXED_BOLD, k, across_colour, across);
        } else if (down >= 0 && y == 0) {
            number_text(cv, x0 + w / 2, y0 + w / 2, FONT_FIXED_BOLD, k, down_colour, down);
        } else {
            const int e = w / 24;
            // The band runs from the top left to the bottom right corner, e pixels to each side.
            // The across sum goes above it and the down sum below, each moved by g towards the
            // middle of the square.
            polygon(cv, {x0, y0, x0 + e, y0, x0 + w, y0 + w - e, x0 + w, y0 + w, x0 + w - e, y0 + w, x0,
                         y0 + e},
                    COL_FRAME);
            if (across < 0)
                hatch(cv, x0, y0, w, HATCH_UPPER_RIGHT);
            else
                number_text(cv, x0 + 3 * w / 4 - g, y0 + w / 4, FONT_FIXED_BOLD, k, across_colour, across);
            if (down < 0)
                hatch(cv, x0, y0, w, HATCH_LOWER_LEFT);
            else
                number_text(cv, x0 + w / 4 + g, y0 + 3 * w / 4, FONT_FIXED_BOLD, k, down_colour, down);
        }
    }
    canvas_unclip(cv);
    canvas_mark_dirty(cv, x0, y0, w, w);
}

}  // namespace

void crossnum_view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps,
                          int, const puzzle_ui *pu, float, float) {
    crossnum_view *v = V(pv);
    const crossnum_state *s = S(ps);
    const crossnum_ui *ui = U(pu);
    const int t = v->tile, w = s->clues->width, n = w - 1;

    // An auto-solved game may also be completed, so cheated is tested first.
    canvas_set_status(cv, s->cheated ? "Auto-solved." : s->completed ? "COMPLETED!" : "");
    if (!v->started) {
        // The whole puzzle area, then the black frame the squares sit on.
        const int area = t * (n + 1) + 2 * (t / 2);
        canvas_fill_rect(cv, 0, 0, area, area, COL_BACKGROUND);
        // The frame starts 2 * g + 1 pixels before the first square, as wide as the gaps between
        // squares. With a tile of 48 it starts at 23 and the first square at 26; both cases of g
        // in draw_position must stay matched here.
        const int h = t < 64 ? t / 2 - 1 : t / 2 - t / 32;
        const int frame = t < 64 ? t * (n + 1) + 3 : t * (n + 1) + 2 * (t / 32) + 1;
        canvas_fill_rect(cv, h, h, frame, frame, COL_FRAME);
        canvas_mark_dirty(cv, 0, 0, area, area);
        v->started = 1;
    }
    // One entry can change the errors of other cells and clues, so the whole grid is checked again
    // and every position compared.
    crossnum_check(s, v->errors);
    for (int y = 0; y < w; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            // The word must hold everything changeable that draw_position shows. Anything left out
            // would stay as it was on screen, because an equal word skips the drawing.
            int word = s->values[i] >= 0 ? s->values[i] | FW_NUMBER : s->marks[i] << FW_MARKS_SHIFT;
            if (ui && ui->shown && ui->x == x && ui->y == y) word |= ui->pencil ? FW_PENCIL_CURSOR : FW_CURSOR;
            word |= v->errors[i];
            if (word == v->drawn[i]) continue;
            v->drawn[i] = word;
            draw_position(cv, s, t, x, y, word);
        }
}
