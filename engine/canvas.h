// The canvas: the drawing handle a puzzle's redraw receives.  It forwards
// every operation to the front end's drawing_ops table.
#ifndef TESSIVANE_ENGINE_CANVAS_H
#define TESSIVANE_ENGINE_CANVAS_H

struct controller;
struct screen_snapshot;  // the front end's saved screen rectangle

// Text alignment bits and font types of the text operation.
enum {
    ALIGN_HCENTRE = 0x1,
    ALIGN_HRIGHT = 0x2,
    ALIGN_VCENTRE = 0x100,
};
enum {
    FONT_FIXED_BOLD = 0,
    FONT_VARIABLE_BOLD = 1,
    FONT_FIXED = 2,
    FONT_VARIABLE = 3,
};

struct drawing_ops {
    void (*text)(void *h, int x, int y, int fonttype, int fontsize, int align, int colour,
                 const char *text);
    void (*fill_rect)(void *h, int x, int y, int w, int hh, int colour);
    void (*line)(void *h, int x1, int y1, int x2, int y2, int colour);
    void (*polygon)(void *h, const int *coords, int n, int fill, int outline);
    void (*circle)(void *h, int cx, int cy, int r, int fill, int outline);
    void (*mark_dirty)(void *h, int x, int y, int w, int hh);  // optional
    void (*set_clip)(void *h, int x, int y, int w, int hh);
    void (*clear_clip)(void *h);
    void (*begin_frame)(void *h);
    void (*end_frame)(void *h);
    void (*status_line)(void *h, const char *text);  // optional
    screen_snapshot *(*snapshot_new)(void *h, int w, int hh);
    void (*snapshot_free)(void *h, screen_snapshot *s);
    void (*snapshot_capture)(void *h, screen_snapshot *s, int x, int y);
    void (*snapshot_restore)(void *h, screen_snapshot *s, int x, int y);
    // Printing; never called in this system.
    void (*doc_begin)(void *h, int pages);
    void (*page_begin)(void *h, int page);
    void (*sheet_begin)(void *h, int id, float xm, float xc, float ym, float yc, int pw, int ph,
                        float wmm);
    void (*sheet_end)(void *h);
    void (*page_end)(void *h, int page);
    void (*doc_end)(void *h);
    void (*pen_width)(void *h, float width);
    void (*pen_dotted)(void *h, int on);
    char *(*pick_text)(void *h, const char **texts, int n);  // optional
    void (*thick_line)(void *h, float thickness, float x1, float y1, float x2, float y2,
                       int colour);  // optional
};

struct canvas;

canvas *canvas_new(const drawing_ops *ops, controller *c, void *handle);
void canvas_free(canvas *cv);

void canvas_text(canvas *cv, int x, int y, int fonttype, int fontsize, int align, int colour,
                 const char *text);
void canvas_fill_rect(canvas *cv, int x, int y, int w, int h, int colour);
void canvas_line(canvas *cv, int x1, int y1, int x2, int y2, int colour);
void canvas_polygon(canvas *cv, const int *coords, int n, int fill, int outline);
void canvas_circle(canvas *cv, int cx, int cy, int r, int fill, int outline);
void canvas_mark_dirty(canvas *cv, int x, int y, int w, int h);
void canvas_clip(canvas *cv, int x, int y, int w, int h);
void canvas_unclip(canvas *cv);
void canvas_begin_frame(canvas *cv);
void canvas_end_frame(canvas *cv);
screen_snapshot *canvas_snapshot_new(canvas *cv, int w, int h);
void canvas_snapshot_free(canvas *cv, screen_snapshot *s);
void canvas_snapshot_capture(canvas *cv, screen_snapshot *s, int x, int y);
void canvas_snapshot_restore(canvas *cv, screen_snapshot *s, int x, int y);
void canvas_thick_line(canvas *cv, float thickness, float x1, float y1, float x2, float y2,
                       int colour);
// The first text the front end can show; without a front end choice, the
// first that is plain ASCII.  A new text, or null.
char *canvas_pick_text(canvas *cv, const char **texts, int n);
void canvas_set_status(canvas *cv, const char *text);
const char *canvas_last_status(const canvas *cv);

// An unfilled rectangle of w x h pixels at (x, y).
void draw_box_outline(canvas *cv, int x, int y, int w, int h, int colour);
// Two short strokes at each corner of the square of radius r about (cx, cy).
void draw_corner_marks(canvas *cv, int cx, int cy, int r, int colour);
// A symbol spelt two ways (a sign outside ASCII and a stand-in for it): the
// fancy one when the front end can show it, else the plain one; a new text.
char *pick_symbol(canvas *cv, const char *fancy, const char *plain);

#endif
