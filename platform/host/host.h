// What the desktop host of platform/inkview.h adds for the desktop, the tests
// and the benchmarks: the storage root, the screen as drawn and as shown, the
// update counters, the open menu or dialog, and the headless script runner.
//
// Environment:
//   TESSIVANE_SCREEN  screen size as WIDTHxHEIGHT (default 758x1024)
//   TESSIVANE_SCRIPT  file of events to play headless instead of opening a window
//   TESSIVANE_ROOT    folder that stands for the reader's storage /mnt/ext1
#ifndef TESSIVANE_PLATFORM_HOST_HOST_H
#define TESSIVANE_PLATFORM_HOST_HOST_H

#include <cstdint>

#include "platform/inkview.h"

// The folder that stands for the reader's storage root: TESSIVANE_ROOT when
// set, else "tessivane" in the user's data folder ($XDG_DATA_HOME, or
// ~/.local/share).  Made on first use with the reader's system/state folder
// inside it.  The text stays valid until host_reset.
const char *host_storage_root(void);

// Starts the host afresh: the screen size is read again from the
// environment, the screen is white and shown, no font is current, the clip
// is the whole screen, counters are zero, no menu, dialog, message or timer.
void host_reset(void);

// The screen as the application drew it, and as the window or a screenshot
// shows it (the last updates, with any menu, dialog, message or hourglass
// drawn over them).  Greys 0 (black) to 255 (white), 16 levels; -1 off screen.
int host_drawn_pixel(int x, int y);
int host_shown_pixel(int x, int y);
// The whole shown screen, ScreenWidth() x ScreenHeight() bytes row by row,
// valid until the next drawing, update or change of what is open.
const uint8_t *host_shown_screen(void);

// The grey (0..255, a multiple of 17) that the panel shows for 0xRRGGBB.
int host_grey(int colour);

// Updates the application asked for since InkViewMain began (or host_reset
// or host_clear_update_stats): the number of each kind, the pixels each kind
// covered (a FullUpdate covers the screen, a PartialUpdate its rectangle on
// the screen, a SoftUpdate the box around what changed), and the pixels
// that changed on the screen through them.
struct host_update_stats {
    int full;
    int partial;
    int soft;
    int64_t full_pixels;
    int64_t partial_pixels;
    int64_t soft_pixels;
    int64_t changed_pixels;
};
host_update_stats host_get_update_stats(void);
void host_clear_update_stats(void);
// One line of text with the counts, for logs and closing notes.
void host_format_update_stats(char *out, int size);

// Writes the shown screen as an 8-bit grey PNG; false when it cannot.
bool host_write_png(const char *path);

// What is open over the screen.
enum { HOST_NOTHING_OPEN = 0, HOST_MENU_OPEN = 1, HOST_DIALOG_OPEN = 2 };
int host_open_kind(void);
// The screen rectangle of the open menu's choosable entry `id`, or of the
// open dialog's button `id` (1 or 2); false when there is none.
bool host_item_rect(int id, irect *out);
// Chooses as the script's `choose` does; false when there is no such entry
// or button.  The handler runs from the event loop.
bool host_choose(int id);
// The text of the message on show, or null.
const char *host_message_text(void);
// How often the hourglass was shown since the last reset.
int host_hourglass_count(void);

// The host's clock in milliseconds since InkViewMain began; headless it
// moves only with the script's `wait`.
int64_t host_clock_ms(void);

// Runs the event loop headless on the script text (the commands that
// TESSIVANE_SCRIPT names a file of), as InkViewMain does with that file.
// Returns the number of script lines that failed (unknown command, bad
// numbers, nothing to choose, an unwritable screenshot).
int host_run_script(iv_handler handler, const char *script);
// The failed lines of the last headless run.
int host_script_errors(void);

#endif
