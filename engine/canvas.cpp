/*
 * Passes each drawing call on to the front end's function table, with the front end's handle as
 * first argument. Optional table entries are tested before use: without them a dirty mark or
 * status text is dropped, a thick line becomes a filled polygon, and the choice of text is made
 * here. Status texts take a detour through the controller, and the last one shown is kept so that
 * repeats are not sent again.
 */
#include "engine/canvas.h"

#include <cmath>
#include <cstring>

#include "engine/controller.h"
#include "lib/memory.h"

struct canvas {
    const drawing_ops *ops;
    void *handle;
    // Printing palette; printing is not part of this system, so it stays empty.
    void *palette;
    int npalette, palettesize;
    float scale;
    // Borrowed, not freed here; canvas_set_status needs it to turn a puzzle's text into the one
    // shown.
    controller *ctrl;
    // Owned copy of the text last sent to the front end, null until there is one.
    char *last_status;
};

canvas *canvas_new(const drawing_ops *ops, controller *c, void *handle) {
    canvas *cv = static_cast<canvas *>(safe_malloc(sizeof(canvas)));
    cv->ops = ops;
    cv->handle = handle;
    cv->palette = nullptr;
    cv->npalette = cv->palettesize = 0;
    cv->scale = 1.0f;
    cv->ctrl = c;
    cv->last_status = nullptr;
    return cv;
}

void canvas_free(canvas *cv) {
    if (!cv) return;
    safe_free(cv->last_status);
    safe_free(cv->palette);
    safe_free(cv);
}

void canvas_text(canvas *cv, int x, int y, int fonttype, int fontsize, int align, int colour,
                 const char *text) {
    cv->ops->text(cv->handle, x, y, fonttype, fontsize, align, colour, text);
}

void canvas_fill_rect(canvas *cv, int x, int y, int w, int h, int colour) {
    cv->ops->fill_rect(cv->handle, x, y, w, h, colour);
}

void canvas_line(canvas *cv, int x1, int y1, int x2, int y2, int colour) {
    cv->ops->line(cv->handle, x1, y1, x2, y2, colour);
}

void canvas_polygon(canvas *cv, const int *coords, int n, int fill, int outline) {
    cv->ops->polygon(cv->handle, coords, n, fill, outline);
}

void canvas_circle(canvas *cv, int cx, int cy, int r, int fill, int outline) {
    cv->ops->circle(cv->handle, cx, cy, r, fill, outline);
}

void canvas_mark_dirty(canvas *cv, int x, int y, int w, int h) {
    if (cv->ops->mark_dirty) cv->ops->mark_dirty(cv->handle, x, y, w, h);
}

void canvas_clip(canvas *cv, int x, int y, int w, int h) {
    cv->ops->set_clip(cv->handle, x, y, w, h);
}

void canvas_unclip(canvas *cv) { cv->ops->clear_clip(cv->handle); }
void canvas_begin_frame(canvas *cv) { cv->ops->begin_frame(cv->handle); }
void canvas_end_frame(canvas *cv) { cv->ops->end_frame(cv->handle); }

screen_snapshot *canvas_snapshot_new(canvas *cv, int w, int h) {
    return cv->ops->snapshot_new(cv->handle, w, h);
}

void canvas_snapshot_free(canvas *cv, screen_snapshot *s) {
    cv->ops->snapshot_free(cv->handle, s);
}

void canvas_snapshot_capture(canvas *cv, screen_snapshot *s, int x, int y) {
    cv->ops->snapshot_capture(cv->handle, s, x, y);
}

void canvas_snapshot_restore(canvas *cv, screen_snapshot *s, int x, int y) {
    cv->ops->snapshot_restore(cv->handle, s, x, y);
}

void canvas_thick_line(canvas *cv, float thickness, float x1, float y1, float x2, float y2,
                       int colour) {
    // Anything thinner than one pixel is widened to one, for the front end's own routine as well
    // as for the polygon below.
    if (thickness < 1.0f) thickness = 1.0f;
    if (cv->ops->thick_line) {
        cv->ops->thick_line(cv->handle, thickness, x1, y1, x2, y2, colour);
        return;
    }
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) {
        // A segment of no length has no direction: draw the point it is.
        int p[8] = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x1),
                    static_cast<int>(y1), static_cast<int>(x1), static_cast<int>(y1),
                    static_cast<int>(x1), static_cast<int>(y1)};
        cv->ops->polygon(cv->handle, p, 4, colour, colour);
        return;
    }
    // (p, q) is the direction scaled to just under half the thickness, and (-q, p) is at right
    // angles to it. From (0, 10) to (20, 10) with thickness 4, t and p are 1.8 and q is 0, so the
    // corners lie at y = 11 and y = 8 after truncation.
    double t = thickness * 0.5 - 0.2;
    float p = static_cast<float>(t * dx / len);
    float q = static_cast<float>(t * dy / len);
    int coords[8] = {
        static_cast<int>(x1 - q), static_cast<int>(y1 + p),
        static_cast<int>(x2 - q), static_cast<int>(y2 + p),
        static_cast<int>(x2 + q), static_cast<int>(y2 - p),
        static_cast<int>(x1 + q), static_cast<int>(y1 - p),
    };
    cv->ops->polygon(cv->handle, coords, 4, colour, colour);
}

char *canvas_pick_text(canvas *cv, const char **texts, int n) {
    // cv may be null here. A front end with its own choice has the last word, even when it answers
    // null.
    if (cv && cv->ops->pick_text) return cv->ops->pick_text(cv->handle, texts, n);
    for (int i = 0; i < n; i++) {
        const unsigned char *s = reinterpret_cast<const unsigned char *>(texts[i]);
        bool plain = true;
        for (; *s; s++)
            if (*s >= 0x80) {
                plain = false;
                break;
            }
        if (plain) return dup_string(texts[i]);
    }
    return nullptr;
}

void canvas_set_status(canvas *cv, const char *text) {
    // Without a status line the text stops here, so the controller does not record it either.
    if (!cv->ops->status_line) return;
    // Compared after the controller has added any clock prefix, so an unchanged puzzle text is
    // still sent when the time in front of it has moved on.
    char *shown = controller_status_text(cv->ctrl, text);
    if (cv->last_status && std::strcmp(cv->last_status, shown) == 0) {
        safe_free(shown);
        return;
    }
    cv->ops->status_line(cv->handle, shown);
    safe_free(cv->last_status);
    // Ownership of the new text passes to the canvas.
    cv->last_status = shown;
}

const char *canvas_last_status(const canvas *cv) { return cv->last_status; }

void draw_box_outline(canvas *cv, int x, int y, int w, int h, int colour) {
    // The far edges are inclusive: a box 10 wide at x = 5 has its right side at 14. The fill of -1
    // asks for an outline alone.
    int coords[8] = {x, y, x, y + h - 1, x + w - 1, y + h - 1, x + w - 1, y};
    canvas_polygon(cv, coords, 4, -1, colour);
}

void draw_corner_marks(canvas *cv, int cx, int cy, int r, int colour) {
    // Each stroke runs from r to r / 2 off the centre; with r = 7 that is from 7 to 3.
    int q = r / 2;
    canvas_line(cv, cx - r, cy - r, cx - r, cy - q, colour);
    canvas_line(cv, cx - r, cy - r, cx - q, cy - r, colour);
    canvas_line(cv, cx - r, cy + r, cx - r, cy + q, colour);
    canvas_line(cv, cx - r, cy + r, cx - q, cy + r, colour);
    canvas_line(cv, cx + r, cy - r, cx + r, cy - q, colour);
    canvas_line(cv, cx + r, cy - r, cx + q, cy - r, colour);
    canvas_line(cv, cx + r, cy + r, cx + r, cy + q, colour);
    canvas_line(cv, cx + r, cy + r, cx + q, cy + r, colour);
}

char *pick_symbol(canvas *cv, const char *fancy, const char *plain) {
    const char *texts[2] = {fancy, plain};
    char *t = canvas_pick_text(cv, texts, 2);
    // When neither text was picked the plain one is used regardless, so callers need no null case
    // of their own.
    return t ? t : dup_string(plain);
}
