// How the desktop host's source files share their work: the screen's
// surfaces and raster operations, the font faces, what is open over the
// screen, and the event loop's clock, timers and deferred calls.  Nothing
// outside platform/host/ includes this.
#ifndef TESSIVANE_PLATFORM_HOST_INTERNAL_H
#define TESSIVANE_PLATFORM_HOST_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/inkview.h"

namespace hostlib {

// ---- screen.cpp ------------------------------------------------------

// A grey pixel buffer and the box [x0, x1) x [y0, y1) that drawing may touch.
struct surface {
    uint8_t *px;
    int w, h;
    int x0, y0, x1, y1;
};

void screen_ensure();
int screen_width();
int screen_height();
// The application's screen memory, clipped by its clip rectangle.
surface app_surface();
// A surface over the whole of a buffer of the screen's size.
surface whole_surface(std::vector<uint8_t> &buffer);

// The nearest of the panel's 16 greys to an 8-bit grey.
uint8_t quantize(int grey);
uint8_t grey_of(int colour);

void fill(const surface &s, int x, int y, int w, int h, uint8_t grey);
void line(const surface &s, int x1, int y1, int x2, int y2, uint8_t grey);
void outline(const surface &s, int x, int y, int w, int h, uint8_t grey);
void invert(const surface &s, int x, int y, int w, int h);
// Mixes grey into the pixel by coverage 0..255.
void blend(const surface &s, int x, int y, uint8_t grey, int coverage);
void stretch(const surface &s, int x, int y, int w, int h, const ibitmap *b);

// What the window and the screenshots show: the shown screen with whatever
// is open drawn over it.  The version changes whenever that picture may have.
const std::vector<uint8_t> &composed();
uint64_t display_version();
void display_changed();

// ---- text.cpp --------------------------------------------------------

struct face;
face *face_open(const char *name, int size);
int face_line_height(const face *f);
int text_width(face *f, const char *s, size_t n);
void text_draw(const surface &s, face *f, int x, int top, const char *text, size_t n,
               uint8_t grey);
struct text_line {
    size_t start, len;
    int width;
};
std::vector<text_line> text_wrap(face *f, const char *text, int width);
void text_box(const surface &s, face *f, int x, int y, int w, int h, const char *text,
              int flags, uint8_t grey);
void fonts_reset();

// ---- overlay.cpp -----------------------------------------------------

void overlays_reset();
// A menu or dialog is open and takes the pointer and the keys.
bool overlay_modal();
void overlay_event(int type, int par1, int par2);
bool overlay_choose(int id);
bool overlay_item_rect(int id, irect *out);
int overlay_kind();
const char *overlay_message();
int overlay_hourglass_count();
void overlay_draw(const surface &s);
// When the message on show expires (INT64_MAX when none).
int64_t overlay_deadline();
void overlay_tick(int64_t now);

// ---- loop.cpp --------------------------------------------------------

// Starts a run of the loop for the handler, with the clock at 0.
void loop_begin(iv_handler handler);
void loop_reset();
// Passes an event to what is open over the screen, or to the application,
// then runs the calls deferred meanwhile.
void loop_dispatch(int type, int par1, int par2);
// Queues a call into the application for after the current handler.
void defer_call(std::function<void()> call);
void run_deferred();
bool loop_ended();
bool loop_in_handler();
int64_t loop_now();
// Moves the clock on to `until`, firing the timers and expiring the
// messages due meanwhile in the order they fall due.
void loop_advance(int64_t until);
// The next time something falls due (INT64_MAX when nothing).
int64_t loop_deadline();
// Set by the window back end: shows the composed screen at once.
extern void (*present_now)();

// ---- storage.cpp -----------------------------------------------------

// host_storage_root decides again on its next call.
void storage_forget();

// ---- script.cpp, window.cpp -------------------------------------------

int script_run(const char *text);
int script_errors();
// Runs the loop in a window; false when no window can be opened.
bool window_run(iv_handler handler);

}  // namespace hostlib

#endif
