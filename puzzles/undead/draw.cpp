// Undead's interface and drawing: monsters picked on the keys and placed by
// taps, or a cursor put on a square and a key pressed; edge numbers marked
// as dealt with by a tap.  The view draws the totals with their icons above
// the grid, the edge numbers round it, mirrors, monsters and pencil marks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "puzzles/undead/undead.h"

namespace {

// Holds the state of two ways of entering a monster. While `shown` is set, presses move, change or
// hide the cursor and a key acts on its square; while it is clear, a key is picked into `chosen`
// and later taps place it. In the code here `pencil` is never set without `shown`, so the two are
// cleared together.
struct undead_ui {
    int x, y;         // the cursor's bordered coordinates
    uint8_t shown;    // the cursor is shown
    uint8_t pencil;   // it is a pencil cursor
    uint8_t chosen;   // the picked key: 'G', 'V', 'Z', 8, or ' ' for none
    uint8_t dragged;  // a drag happened since the last press
};

// A cache of what is on the canvas. The redraw compares it with the position and the interface
// state, repaints the parts that differ and stores the new values, so a part painted without
// updating its entry here would be judged by stale values next time.
struct undead_view {
    int tile;
    uint8_t started;
    int w, h;
    int *shown_guess;       // per monster, as last drawn
    uint8_t *shown_pencil;  // per monster
    uint8_t shown_count_error[3];
    int shown_placed[3];
    uint8_t *shown_clue_error, *shown_clue_done;  // per edge
    int cursor_x, cursor_y;
    uint8_t cursor_shown, cursor_pencil;
};

// These convert between the engine's opaque record pointers and the concrete types of this puzzle;
// `opaque` goes the other way when a new record is handed out.
constexpr record_cast<undead_params, puzzle_params> P;
constexpr record_cast<undead_state, puzzle_state> S;
constexpr record_cast<undead_ui, puzzle_ui> U;
constexpr record_cast<undead_view, puzzle_view> V;

// The order is tied to the rows of the table in undead_colour_table: a new colour needs its row at
// the same position there.
enum {
    COL_BACKGROUND,  // also eye rings, mouths and fangs
    COL_GRID,
    COL_INK,         // outlines, mirrors, edge numbers, counts, eyes
    COL_ERROR,
    COL_ERROR_TEXT,
    COL_CURSOR,
    COL_GHOST,
    COL_ZOMBIE,
    COL_VAMPIRE,
    COL_DONE,
    NCOLOURS
};

// Formats a move such as "G12", letter first and then the monster index. The text is duplicated
// because the local buffer ends with the call.
char *move_text(char letter, int m) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%d", letter, m);
    return dup_string(buf);
}

bool is_kind_key(int b) { return b == 'G' || b == 'V' || b == 'Z'; }

}  // namespace

// Starts with no key picked. The other fields are left as record_new delivers them, and the cursor
// logic reads them before writing them, so it depends on a zeroed record.
puzzle_ui *undead_ui_create(const puzzle_state *) {
    undead_ui *ui = record_new<undead_ui>();
    ui->chosen = ' ';
    return U.opaque(ui);
}

// Hides a pencil cursor once its square has a monster, since pencil marks are not drawn under a
// guess. An ordinary cursor is left alone. The bounds test has to come before the lookup because
// `index` covers just the bordered grid, w + 2 by h + 2.
void undead_ui_after_change(puzzle_ui *pu, const puzzle_state *, const puzzle_state *ps) {
    undead_ui *ui = U(pu);
    const undead_state *s = S(ps);
    const undead_common *c = s->common;
    if (!ui->shown || !ui->pencil) return;
    if (ui->x < 0 || ui->x >= c->w + 2 || ui->y < 0 || ui->y >= c->h + 2) return;
    const int m = c->index[ui->y * (c->w + 2) + ui->x];
    if (m >= 0 && s->guess[m] != UNDEAD_ANY) ui->shown = ui->pencil = 0;
}

// The array and its labels are fresh allocations passed to the caller. The codes are the ones
// undead_input_to_move tests for: 8 clears a square and '+' yields the move "M".
key_binding *undead_key_list(const puzzle_params *, int *n) {
    key_binding *keys = safe_array<key_binding>(5);
    keys[0] = {dup_string("Ghost"), 'G'};
    keys[1] = {dup_string("Vampire"), 'V'};
    keys[2] = {dup_string("Zombie"), 'Z'};
    keys[3] = {nullptr, 8};
    keys[4] = {nullptr, '+'};
    *n = 5;
    return keys;
}

// With nothing picked `chosen` is a space, which matches none of the codes in undead_key_list.
bool undead_key_lit(const puzzle_ui *pu, int button) { return button == U(pu)->chosen; }

// Returns an allocated move text, ui_update() when just the interface state changed, or null when
// the input has no effect. Upper-case G, V and Z place a monster, lower-case ones are pencil
// marks, E empties a square and D names an edge square. Keys are dealt with before the pointer
// position is worked out, as they act on the cursor or the picked key instead.
char *undead_input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px,
                           int py, int button, bool alt) {
    const undead_state *s = S(ps);
    const undead_common *c = s->common;
    undead_ui *ui = U(pu);
    const int t = V(pv)->tile, stride = c->w + 2;

    if (button == '+') return dup_string("M");
    const bool key = is_kind_key(button) || button == 8;
    // The cursor must be on an inner square, so the border never counts as a place for a monster.
    // With w = 4 the stride is 6, and a cursor at (2, 3) reads index[20].
    if (key && ui->shown && ui->x >= 1 && ui->x <= c->w && ui->y >= 1 && ui->y <= c->h) {
        const int m = c->index[ui->y * stride + ui->x];
        // A negative index marks a square without a monster, and fixed monsters cannot be changed.
        if (m >= 0 && !c->fixed[m]) {
            if (!ui->pencil) {
                // Placing or clearing through the ordinary cursor finishes with it, so it is
                // hidden along with the move.
                ui->shown = 0;
                return move_text(button == 8 ? 'E' : static_cast<char>(button), m);
            }
            // Clearing dismisses the pencil cursor, whereas a pencilled letter leaves it in place
            // so that more marks can be typed into the same square.
            if (button == 8) {
                ui->shown = ui->pencil = 0;
                return move_text('E', m);
            }
            // Shifts the key to lower case, 'G' to 'g', which makes the move a pencil mark.
            return move_text(static_cast<char>(button - 'A' + 'a'), m);
        }
    }
    // Without a cursor a key is a toggle: the same key again drops the pick, a different one
    // replaces it.
    if (key && !ui->shown) {
        ui->chosen = ui->chosen == button ? ' ' : static_cast<uint8_t>(button);
        return ui_update();
    }

    // Nothing lies under a point before the tile size is known.
    if (t <= 0) return nullptr;
    // Divisions truncating toward zero, in 64 bits so that no coordinate
    // overflows; anything far outside lands far outside.
    const auto index = [t](int p, int offset) {
        // Truncation makes points slightly left of the first column count as column 0: with t = 32
        // and an offset of 9, p = 0 gives -9 / 32 = 0.
        const int64_t q = (static_cast<int64_t>(p) - offset) / t;
        // Clamping before the narrowing cast keeps the result within int, with room for the
        // subtraction of 1 made for the row.
        return static_cast<int>(std::max<int64_t>(-1000, std::min<int64_t>(q, 100000)));
    };
    // Inverts corner_x and corner_y; the row loses one more because the totals row sits above the
    // bordered grid. With t = 32, the point (50, 80) gives column 41 / 32 = 1 and row 70 / 32 - 1
    // = 1.
    const int col = index(px, t / 4 + 1), row = index(py, t / 4 + 2) - 1;
    const bool press = button == INPUT_PRESS_PRIMARY || button == INPUT_PRESS_SECONDARY;
    if (col < 1 || col > c->w || row < 1 || row > c->h) {
        if (!press) return nullptr;
        // The totals row and the margins lie outside the bordered grid.
        const bool bordered = col >= 0 && col <= c->w + 1 && row >= 0 && row <= c->h + 1;
        // `bordered` is tested first so that the grid lookup stays inside its array. A negative
        // grid value is an edge square without a number, which cannot be ticked. With w = 4,
        // column 0 and row 2 read grid[12] and give "D0,2".
        if (bordered && undead_edge_at(c->w, c->h, col, row) >= 0 && c->grid[row * stride + col] >= 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "D%d,%d", col, row);
            return dup_string(buf);
        }
        // A press elsewhere outside the squares cancels both input modes: the cursor goes and the
        // picked key is dropped.
        ui->shown = ui->pencil = ui->dragged = 0;
        ui->chosen = ' ';
        return ui_update();
    }

    // Squares that hold no monster and squares with a fixed one ignore the pointer, so the code
    // below can rely on m being a changeable monster.
    const int m = c->index[row * stride + col];
    if (m < 0 || c->fixed[m]) return nullptr;
    const int k = s->guess[m];
    if (ui->shown) {
        const bool here = ui->x == col && ui->y == row;
        if (button == INPUT_PRESS_PRIMARY) {
            // A primary press turns a pencil cursor into an ordinary one on the pressed square,
            // even when that is the square it was already on. An ordinary cursor moves to a new
            // square, or is hidden by a press on its own.
            if (ui->pencil) {
                ui->pencil = 0;
                ui->x = col;
                ui->y = row;
            } else if (!here) {
                ui->x = col;
                ui->y = row;
            } else {
                ui->shown = ui->pencil = 0;
                ui->x = ui->y = 0;
            }
            return ui_update();
        }
        if (button == INPUT_PRESS_SECONDARY) {
            // Pressing the cursor's own square hides it if it is a pencil cursor or the square is
            // filled; a filled square elsewhere is ignored. What remains is an empty square, which
            // receives the pencil cursor. An ordinary cursor on an empty square thus becomes a
            // pencil cursor in place.
            if (ui->pencil || k != UNDEAD_ANY) {
                if (here) {
                    ui->shown = ui->pencil = 0;
                    return ui_update();
                }
                if (k != UNDEAD_ANY) return nullptr;
            }
            ui->x = col;
            ui->y = row;
            ui->shown = ui->pencil = 1;
            return ui_update();
        }
        // Drags and releases do nothing while a cursor is shown, so letting go after the press
        // that put it there leaves it standing.
        return nullptr;
    }

    const bool chosen = ui->chosen != ' ';
    // The picked key goes in on the release of a tap without a drag, or at
    // the press itself with the alternate button (no drag can have come
    // since that press).
    if (chosen && ((button == INPUT_RELEASE_PRIMARY && !alt && !ui->dragged) ||
                   (button == INPUT_PRESS_PRIMARY && alt))) {
        ui->dragged = 0;
        return move_text(ui->chosen == 8 ? 'E' : static_cast<char>(ui->chosen), m);
    }
    // With a key picked, the press just clears the drag flag; the monster is placed by the release
    // that follows. Without one the press puts an ordinary cursor here.
    if (button == INPUT_PRESS_PRIMARY) {
        if (!chosen) {
            ui->x = col;
            ui->y = row;
            ui->shown = 1;
            ui->pencil = 0;
        } else {
            ui->dragged = 0;
        }
        return ui_update();
    }
    // The pencil counterpart of the primary press, for empty squares. A picked key is used at
    // once, without waiting for a release, and a picked 8 sends the E move.
    if (button == INPUT_PRESS_SECONDARY && k == UNDEAD_ANY) {
        if (!chosen) {
            ui->x = col;
            ui->y = row;
            ui->shown = ui->pencil = 1;
            return ui_update();
        }
        return move_text(ui->chosen == 8 ? 'E' : static_cast<char>(ui->chosen - 'A' + 'a'), m);
    }
    // Remembered so that the release ending this drag does not place the picked key.
    if (button == INPUT_DRAG_PRIMARY) ui->dragged = 1;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

void undead_size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    *w = 2 * (t / 4) + t * (P(pp)->w + 2);
    *h = 2 * (t / 4) + t * (P(pp)->h + 3);
}

// Drawing and hit testing both take their scale from this value, and pointer input is ignored
// until it is positive.
void undead_view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *undead_colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.25f, 0.25f, 0.25f},
        {0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f}, {1.0f, 1.0f, 1.0f},    {0.7f, 0.7f, 0.7f},
        {0.9f, 0.9f, 0.9f}, {0.75f, 0.75f, 0.75f},
    };
    // Room for three floats per colour, the same size as the static table, so the whole table can
    // be copied in one go into an array the caller may keep.
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

// Sizes the caches from the puzzle: one entry per monster, and one per edge, which is 16 for a 4 x
// 4 grid. The monster count is raised to at least 1 so that a grid without monsters still gets
// real arrays. `started` is not set here and must begin as zero, or the first redraw would skip
// the full paint.
puzzle_view *undead_view_create(canvas *, const puzzle_state *ps) {
    const undead_common *c = S(ps)->common;
    undead_view *v = record_new<undead_view>();
    const size_t m = static_cast<size_t>(std::max(c->monsters, 1));
    const size_t edges = 2 * static_cast<size_t>(c->w + c->h);
    v->w = c->w;
    v->h = c->h;
    v->shown_guess = undead_filled<int>(m, UNDEAD_ANY);
    v->shown_pencil = undead_filled<uint8_t>(m, 0);
    v->shown_clue_error = undead_filled<uint8_t>(edges, 0);
    v->shown_clue_done = undead_filled<uint8_t>(edges, 0);
    return V.opaque(v);
}

// Accepts null, and releases the four arrays before the record that points to them.
void undead_view_free(canvas *, puzzle_view *pv) {
    undead_view *v = V(pv);
    if (!v) return;
    safe_free(v->shown_guess);
    safe_free(v->shown_pencil);
    safe_free(v->shown_clue_error);
    safe_free(v->shown_clue_done);
    safe_free(v);
}

namespace {

// Radii below 1 are skipped because callers subtract fixed outline widths from scaled sizes: at s
// = 24, s / 10 - 3 is -1.
void disc(canvas *cv, int x, int y, int r, int fill, int outline) {
    if (r >= 1) canvas_circle(cv, x, y, r, fill, outline);
}

// The points are flat x, y pairs, so six numbers make a triangle.
void polygon(canvas *cv, std::initializer_list<int> points, int fill, int outline) {
    const std::vector<int> coords(points);
    canvas_polygon(cv, coords.data(), static_cast<int>(coords.size() / 2), fill, outline);
}

// A radius that scales down to 0, as s / 48 does for s = 24, still leaves a one-pixel pupil.
void undead_draw_eye(canvas *cv, int x, int y, int r) {
    if (r <= 0)
        canvas_fill_rect(cv, x, y, 1, 1, COL_INK);
    else
        canvas_circle(cv, x, y, r, COL_INK, COL_INK);
}

// Draws one monster centred on (cx, cy) in a box of about s pixels, for full-size guesses, pencil
// marks and the totals icons alike. Outlines are mostly made by painting an ink shape and then a
// smaller coloured one over it, so the order of the calls matters. Clipping lets whole discs serve
// as half shapes, and each clip is lifted before the next is set.
void undead_draw_monster(canvas *cv, int cx, int cy, int s, int kind) {
    const int left = cx - s / 2 + 2, top = cy - s / 2 + 2;
    const int upper_h = s / 2 + 1, lower_h = s - s / 2 - 1;
    if (kind == UNDEAD_GHOST) {
        const int l = 2 * s / 5;
        canvas_clip(cv, left, top, s - 3, upper_h);
        disc(cv, cx, cy, l + 2, COL_INK, COL_INK);
        disc(cv, cx, cy, l - 1, COL_GHOST, COL_INK);
        canvas_unclip(cv);
        canvas_clip(cv, left, cy, s - 3, lower_h);
        // The hem's notches reach up to r and its points down to `bottom`. For s = 48, l is 19, so
        // these lie 13 and 19 pixels below the centre.
        const int r = cy + l - l / 3, bottom = cy + l;
        // Starts two pixels above the centre to overlap the head, so no seam shows between the
        // halves.
        canvas_fill_rect(cv, cx - l, cy - 2, 2 * l + 1, r - (cy - 2), COL_GHOST);
        // The hem's corners are a third of l apart; for l = 19 the offsets from cx are -19, -13,
        // -7, 0, 6, 12 and 19.
        const int xs[7] = {cx - l,         cx - l + l / 3,     cx - l + 2 * l / 3, cx,
                           cx - l + 4 * l / 3, cx - l + 5 * l / 3, cx + l};
        // Four triangles fill the hem below r. The outer two have a vertical side flush with the
        // body, the middle two point straight down.
        polygon(cv, {xs[0], r, xs[0], bottom, xs[1], r}, COL_GHOST, COL_GHOST);
        polygon(cv, {xs[1], r, xs[2], bottom, xs[3], r}, COL_GHOST, COL_GHOST);
        polygon(cv, {xs[3], r, xs[4], bottom, xs[5], r}, COL_GHOST, COL_GHOST);
        polygon(cv, {xs[5], r, xs[6], bottom, xs[6], r}, COL_GHOST, COL_GHOST);
        canvas_thick_line(cv, 3.5f, cx - l, cy - 2, cx - l, bottom, COL_INK);
        // Heights paired with xs, alternating between points and notches, so that the six segments
        // trace the lower edge of those triangles.
        const int ys[7] = {bottom, r, bottom, r, bottom, r, bottom};
        for (int i = 0; i + 1 < 7; i++) canvas_thick_line(cv, 3.5f, xs[i], ys[i], xs[i + 1], ys[i + 1], COL_INK);
        canvas_thick_line(cv, 3.5f, cx + l, bottom, cx + l + 1, cy - 2, COL_INK);
        canvas_unclip(cv);
        for (int side = -1; side <= 1; side += 2) {
            const int ex = cx + side * (s / 6), ey = cy - s / 12;
            disc(cv, ex, ey, s / 10, COL_INK, COL_INK);
            disc(cv, ex, ey, s / 10 - 3, COL_BACKGROUND, COL_BACKGROUND);
            // The pupil is shifted at least one pixel to the right of the eye's centre, which
            // gives the ghost a sideways look.
            undead_draw_eye(cv, ex + s / 48 + 1, ey, s / 48);
        }
    } else if (kind == UNDEAD_VAMPIRE) {
        // For s = 48 the head radius t is 19 and the lobe radius u is 13. Lobes centred 6 pixels
        // either side of cx reach the head's sides but not its top, so the ink disc beneath
        // remains as dark hair dipping to a point in the middle.
        const int t = 2 * s / 5, u = t - s / 7;
        canvas_clip(cv, left, top, s - 3, upper_h);
        disc(cv, cx, cy, t, COL_INK, COL_INK);
        canvas_unclip(cv);
        const int half_w = cx - left;
        // Each lobe is clipped to its own half; otherwise the second would paint over the first
        // across the middle and spoil the point.
        canvas_clip(cv, left, top, half_w, upper_h);
        disc(cv, cx - s / 7, cy, u, COL_INK, COL_INK);
        disc(cv, cx - s / 7, cy, u - 3, COL_VAMPIRE, COL_VAMPIRE);
        canvas_unclip(cv);
        canvas_clip(cv, cx, top, s - 3 - half_w, upper_h);
        disc(cv, cx + s / 7, cy, u, COL_INK, COL_INK);
        disc(cv, cx + s / 7, cy, u - 3, COL_VAMPIRE, COL_VAMPIRE);
        canvas_unclip(cv);
        canvas_clip(cv, left, cy, s - 3, lower_h);
        disc(cv, cx, cy, t, COL_INK, COL_INK);
        disc(cv, cx, cy, t - 3, COL_VAMPIRE, COL_VAMPIRE);
        canvas_unclip(cv);
        for (int side = -1; side <= 1; side += 2) {
            const int ex = cx + side * (s / 7), ey = cy - s / 16;
            disc(cv, ex, ey, s / 16 + 3, COL_INK, COL_INK);
            disc(cv, ex, ey, s / 16, COL_BACKGROUND, COL_BACKGROUND);
            undead_draw_eye(cv, ex, ey, s / 24);
        }
        // This band starts below the eyes, so the large disc painted at the end of it cannot cover
        // them.
        canvas_clip(cv, left, cy + s / 8, s - 3, s / 4);
        for (int side = -1; side <= 1; side += 2) {
            const int x1 = cx + side * (3 * s / 16), x2 = cx + side * (s / 8), x3 = cx + side * (s / 16);
            const int y1 = cy + s / 8, y2 = cy + 7 * s / 24;
            polygon(cv, {x1, y1, x2, y2, x3, y1}, COL_BACKGROUND, COL_BACKGROUND);
            canvas_thick_line(cv, 3.0f, x1, y1, x2, y2, COL_INK);
            canvas_thick_line(cv, 3.0f, x2, y2, x3, y1, COL_INK);
        }
        // Painted over the fangs on purpose: the raised disc hides their upper part, and its ink
        // rim becomes the curved mouth. At s = 48 the rim ends 10 pixels below the centre and the
        // fangs 14, so the tips stick out.
        disc(cv, cx, cy - s / 5, t, COL_INK, COL_INK);
        disc(cv, cx, cy - s / 5, t - 3, COL_VAMPIRE, COL_VAMPIRE);
        canvas_unclip(cv);
    } else if (kind == UNDEAD_ZOMBIE) {
        const int l = 2 * s / 5;
        disc(cv, cx, cy, l, COL_INK, COL_INK);
        disc(cv, cx, cy, l - 3, COL_ZOMBIE, COL_ZOMBIE);
        for (int side = -1; side <= 1; side += 2) {
            const int ex = cx + side * (s / 7), ey = cy - s / 12, e = s / 16;
            canvas_thick_line(cv, 3.0f, ex - e, ey - e, ex + e, ey + e, COL_INK);
            canvas_thick_line(cv, 3.0f, ex - e, ey + e, ex + e, ey - e, COL_INK);
        }
        // The clip begins at the mouth's height, so just the lower half of the small disc shows,
        // hanging from the mouth line that is drawn over its flat top afterwards.
        canvas_clip(cv, cx - s / 5, cy + s / 6, l + 1, s / 2);
        disc(cv, cx - s / 15, cy + s / 6, s / 12, COL_INK, COL_INK);
        disc(cv, cx - s / 15, cy + s / 6, s / 12 - 3, COL_BACKGROUND, COL_BACKGROUND);
        canvas_unclip(cv);
        canvas_thick_line(cv, 3.0f, cx - s / 5, cy + s / 6, cx + s / 5, cy + s / 6, COL_INK);
    }
    canvas_mark_dirty(cv, left, top, s - 3, s - 3);
}

// The top-left corner of bordered square (x, y).
int corner_x(int t, int x) { return t / 4 + t * x; }
// The extra row leaves space for the totals: with t = 32, square (0, 0) has its corner at (8, 40).
int corner_y(int t, int y) { return t / 4 + t * (y + 1); }

// Repaints one edge square from the position. An error decides both colours and so hides the
// ticked-off look until it is gone.
void undead_draw_clue(canvas *cv, const undead_view *v, const undead_state *s, int edge) {
    const undead_common *c = s->common;
    const int t = v->tile;
    int x, y, dir;
    undead_edge_square(c->w, c->h, edge, &x, &y, &dir);
    const int clue = c->grid[y * (c->w + 2) + x];
    const int px = corner_x(t, x), py = corner_y(t, y);
    const bool error = s->clue_error[edge] != 0;
    // The inset keeps the fill off the grid's frame. With t = 32 a left edge square is painted
    // from x = 10 to 38, and the frame begins at 39.
    canvas_fill_rect(cv, px + 2, py + 2, t - 3, t - 3, error ? COL_ERROR : COL_BACKGROUND);
    char buf[16];
    if (clue >= 0)
        std::snprintf(buf, sizeof buf, "%d", clue);
    else
        std::snprintf(buf, sizeof buf, " ");
    canvas_text(cv, px + t / 2, py + t / 2, FONT_FIXED_BOLD, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                error ? COL_ERROR_TEXT : s->clue_done[edge] ? COL_DONE : COL_INK, buf);
    canvas_mark_dirty(cv, px, py, t, t);
}

// Compares and records in one step, so a true result must be followed by drawing: a second call
// for the same edge reports no change once the view has started. Before that it returns true
// regardless, which gets the edge numbers painted the first time.
bool undead_clue_changed(undead_view *v, const undead_state *s, int edge) {
    const bool changed = v->shown_clue_error[edge] != s->clue_error[edge] ||
                         v->shown_clue_done[edge] != s->clue_done[edge];
    v->shown_clue_error[edge] = s->clue_error[edge];
    v->shown_clue_done[edge] = s->clue_done[edge];
    return changed || !v->started;
}

}  // namespace

// The first call paints the whole board; later ones repaint the totals, edge numbers and squares
// whose cached values differ. The interface record may be null, which is treated as a hidden
// cursor at (0, 0).
void undead_view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                        const puzzle_ui *pu, float, float) {
    undead_view *v = V(pv);
    const undead_state *s = S(ps);
    const undead_ui *ui = U(pu);
    const undead_common *c = s->common;
    const int t = v->tile, w = c->w, h = c->h, stride = w + 2;
    const int area_w = 2 * (t / 4) + t * (w + 2), area_h = 2 * (t / 4) + t * (h + 3);

    // An auto-solved game keeps that message even when it is also solved.
    canvas_set_status(cv, s->cheated ? "Auto-solved." : s->solved ? "COMPLETED!" : "");
    const bool first = !v->started;
    if (first) {
        // The grid lines are what is left of this dark rectangle after the squares are painted
        // over it: one pixel between squares and two round the outside.
        canvas_fill_rect(cv, t + t / 4 - 1, 2 * t + t / 4 - 1, t * w + 3, t * h + 3, COL_GRID);
        for (int y = 1; y <= h; y++)
            for (int x = 1; x <= w; x++)
                canvas_fill_rect(cv, corner_x(t, x) + 1, corner_y(t, y) + 1, t - 1, t - 1, COL_BACKGROUND);
        canvas_mark_dirty(cv, 0, 0, area_w, area_h);
    }
    const int cx_now = ui ? ui->x : 0, cy_now = ui ? ui->y : 0;
    const uint8_t shown_now = ui ? ui->shown : 0, pencil_now = ui ? ui->pencil : 0;
    const bool cursor_moved = cx_now != v->cursor_x || cy_now != v->cursor_y || shown_now != v->cursor_shown ||
                              pencil_now != v->cursor_pencil;

    // The totals row.
    const int totals[3] = {c->ghosts, c->vampires, c->zombies};
    const int placed[3] = {s->placed_ghosts, s->placed_vampires, s->placed_zombies};
    // A total above 9 widens all three boxes from 3/4 to 5/4 of a tile, 24 to 40 pixels at t = 32,
    // so that they stay evenly spaced.
    const int e = (totals[0] > 9 || totals[1] > 9 || totals[2] > 9) ? 5 : 3;
    const int box = e * t / 4, icon = 2 * t / 3, c0 = t * (w + 2) / 2 + t / 4;
    for (int k = 0; k < 3; k++) {
        if (!first && v->shown_count_error[k] == s->count_error[k] && v->shown_placed[k] == placed[k]) continue;
        v->shown_count_error[k] = s->count_error[k];
        v->shown_placed[k] = placed[k];
        // u is the left edge of the count box, with the icon directly to its left. For w = 4, t =
        // 32 and narrow boxes, c0 is 104 and the three values are 54, 104 and 154.
        const int u = k == 0 ? c0 - icon - box - 5 : k == 1 ? c0 : c0 + icon + box + 5;
        canvas_fill_rect(cv, u - icon, t / 4, icon, t, COL_BACKGROUND);
        undead_draw_monster(cv, u - icon + icon / 2, t / 4 + t / 2, icon, k == 0 ? UNDEAD_GHOST : k == 1 ? UNDEAD_VAMPIRE : UNDEAD_ZOMBIE);
        // On a narrow grid with a total above 9 the last box would reach
        // past the puzzle area: it is cut at the area's edge.
        const int bw = std::max(0, std::min(box, area_w - u));
        // The text is centred on the full box, so it needs the clip as well as the narrowed fill.
        canvas_clip(cv, u, 2 * (t / 4), bw, t / 2);
        canvas_fill_rect(cv, u, 2 * (t / 4), bw, t / 2, s->count_error[k] ? COL_ERROR : COL_BACKGROUND);
        char buf[32];
        // The total comes first, then the number placed: "5/3" means three of five.
        std::snprintf(buf, sizeof buf, "%d/%d", totals[k], placed[k]);
        canvas_text(cv, u + box / 2, t / 4 + t / 2, FONT_VARIABLE_BOLD, 3 * t / 8, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    s->count_error[k] ? COL_ERROR_TEXT : COL_INK, buf);
        canvas_unclip(cv);
        canvas_mark_dirty(cv, u - icon, t / 4, std::min(box + icon, area_w - (u - icon)), t);
    }

    // Edge numbers.
    for (int i = 0; i < c->path_count; i++) {
        const undead_path &p = c->paths[i];
        // A negative edge means there is no number to draw at that end, and it must be ruled out
        // before undead_clue_changed uses it as an array index.
        for (const int edge : {p.start_edge, p.end_edge})
            if (edge >= 0 && undead_clue_changed(v, s, edge)) undead_draw_clue(cv, v, s, edge);
    }

    // The squares.
    for (int x = 1; x <= w; x++)
        for (int y = 1; y <= h; y++) {
            const int i = y * stride + x, m = c->index[i];
            bool draw = first;
            // Both the old and the new cursor squares are repainted, the old one to wipe its
            // highlight. A change of cursor kind on one square counts as a move too.
            if (cursor_moved && ((x == cx_now && y == cy_now) || (x == v->cursor_x && y == v->cursor_y))) draw = true;
            if (m >= 0 && (v->shown_guess[m] != s->guess[m] || v->shown_pencil[m] != s->pencil[m])) {
                draw = true;
                v->shown_guess[m] = s->guess[m];
                v->shown_pencil[m] = s->pencil[m];
            }
            if (!draw) continue;
            const int X = corner_x(t, x), Y = corner_y(t, y);
            const bool here = shown_now && x == cx_now && y == cy_now;
            // An ordinary cursor colours the whole square; a pencil cursor colours just a triangle
            // in the top-left corner, over the plain background.
            if (here && !pencil_now) {
                canvas_fill_rect(cv, X + 1, Y + 1, t - 1, t - 1, COL_CURSOR);
            } else {
                canvas_fill_rect(cv, X + 1, Y + 1, t - 1, t - 1, COL_BACKGROUND);
                if (here)
                    polygon(cv, {X + 1, Y + 1, X + t / 2 + 1, Y + 1, X + 1, Y + t / 2 + 1}, COL_CURSOR, COL_CURSOR);
            }
            canvas_mark_dirty(cv, X, Y, t, t);
            const int cx = X + t / 2, cy = Y + t / 2;
            const int g = c->grid[i];
            // Mirrors: 1 runs from top left to bottom right, 2 from bottom left to top right.
            if (m < 0 && (g == 1 || g == 2)) {
                const float width = static_cast<float>(t / 16);
                if (g == 1)
                    canvas_thick_line(cv, width, cx - t / 4, cy - t / 4, cx + t / 4, cy + t / 4, COL_INK);
                else
                    canvas_thick_line(cv, width, cx - t / 4, cy + t / 4, cx + t / 4, cy - t / 4, COL_INK);
            } else if (m >= 0) {
                const int k = s->guess[m];
                // Pencil marks appear only when the guess is not a single kind, so a placed
                // monster hides them without erasing them.
                if (k == UNDEAD_GHOST || k == UNDEAD_VAMPIRE || k == UNDEAD_ZOMBIE) {
                    undead_draw_monster(cv, cx, cy, 3 * t / 4, k);
                } else {
                    // The marks are bits, so several can show together, each with its fixed
                    // quarter: ghost top left, vampire top right, zombie bottom left.
                    const int pm = s->pencil[m];
                    if (pm & UNDEAD_GHOST) undead_draw_monster(cv, X + t / 4, Y + t / 4, t / 2, UNDEAD_GHOST);
                    if (pm & UNDEAD_VAMPIRE) undead_draw_monster(cv, X + t / 4 + t / 2, Y + t / 4, t / 2, UNDEAD_VAMPIRE);
                    if (pm & UNDEAD_ZOMBIE) undead_draw_monster(cv, X + t / 4, Y + t / 4 + t / 2, t / 2, UNDEAD_ZOMBIE);
                    canvas_mark_dirty(cv, X + 2, Y + 2, t / 2 - 3, t / 2 - 3);
                }
            }
        }
    // Stored after the squares are done, because the loop above still needs the previous cursor
    // position.
    v->cursor_x = cx_now;
    v->cursor_y = cy_now;
    v->cursor_shown = shown_now;
    v->cursor_pencil = pencil_now;
    // Set last, since undead_clue_changed reads it during the first pass to force the edge numbers
    // out.
    v->started = 1;
}
