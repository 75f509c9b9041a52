// The reader's application library as the front end calls it: the event
// loop, the screen and its updates, fonts, bitmaps, menus, dialogs and timers.
//
// Only what the reader's own library provides is declared here, with the
// record layouts it uses, so that the same calls build for the reader and
// for the desktop host in platform/host/.  The host's own extras (update
// counters, test hooks, the storage root) are in platform/host/host.h.
//
// Coordinates are screen pixels from the top-left corner; colours are
// 0xRRGGBB integers (0 black, 0xffffff white), shown as the panel's greys.
#ifndef TESSIVANE_PLATFORM_INKVIEW_H
#define TESSIVANE_PLATFORM_INKVIEW_H

#ifdef __cplusplus
extern "C" {
#endif

// ---- Records ---------------------------------------------------------

// A grey bitmap: four 16-bit fields, then `height` rows of `scanline` bytes.
// At depth 4 each byte holds two pixels, the left one in the high nibble,
// 0 black to 15 white; at depth 8 each byte is one grey, 0 black to 255 white.
typedef struct ibitmap_s {
    unsigned short width;
    unsigned short height;
    unsigned short depth;
    unsigned short scanline;
    unsigned char data[];
} ibitmap;

// A rectangle as the clip calls exchange it (flags is 0).
typedef struct irect_s {
    int x;
    int y;
    int w;
    int h;
    int flags;
} irect;

// A font made by OpenFont; its contents are the library's own.
typedef struct ifont_s ifont;

// Menu item types.  An array of items ends with an item of type MENU_END.
enum {
    MENU_END = 0,
    MENU_HEADER = 1,  // a title row, not choosable
    MENU_ENTRY = 2,
    MENU_MARKED = 7,  // an entry shown as the current choice
};

// One item of a plain menu (OpenMenu); `id` is what the handler receives.
typedef struct imenu_s {
    short type;
    short id;
    const char *text;
    struct imenu_s *submenu;
} imenu;

// One item of a menu with icons (OpenMenuEx).
typedef struct imenuex_s {
    short type;
    short id;
    const char *text;
    struct imenuex_s *submenu;
    const ibitmap *icon;
    void *reserved1;
    void *reserved2;
} imenuex;

// ---- Events ----------------------------------------------------------

// Event types passed to the application's handler: (type, par1, par2).
enum {
    EVT_START = 21,         // the application starts
    EVT_EXIT = 22,          // the application must end
    EVT_LEAVE = 24,         // the application is sent away; it ends too
    EVT_KEY = 25,           // a key; par1 is the key code
    EVT_POINTER_UP = 29,    // par1, par2: x, y
    EVT_POINTER_DOWN = 30,  // par1, par2: x, y
    EVT_POINTER_LONG = 34,  // the pointer held still at x, y
    EVT_POINTER_DRAG = 44,  // the pointer moved while down, to x, y
};

// Key codes of EVT_KEY.
enum {
    KEY_PREV = 24,  // page back
    KEY_NEXT = 25,  // page forward
    KEY_BACK = 26,  // leave
};

// Flags of DrawTextRect and TextRectHeight: one horizontal alignment (none
// means left) and one vertical alignment (none means top).
enum {
    TEXT_LEFT = 0x1,
    TEXT_CENTRE = 0x2,
    TEXT_RIGHT = 0x4,
    TEXT_TOP = 0x10,
    TEXT_MIDDLE = 0x20,
    TEXT_BOTTOM = 0x30,
};

// Icons of Dialog and Message.
enum {
    ICON_NONE = 0,
    ICON_INFORMATION = 1,
    ICON_QUESTION = 2,
    ICON_WARNING = 3,
};

// SetPanelType: whether the system panel is shown at the bottom.
enum {
    PANEL_HIDDEN = 0,
    PANEL_SHOWN = 2,
};

typedef int (*iv_handler)(int type, int par1, int par2);
typedef void (*iv_menuhandler)(int id);
typedef void (*iv_dialoghandler)(int button);
typedef void (*iv_timerproc)(void);

// ---- Application -----------------------------------------------------

// Runs the event loop: EVT_START first, then every event, each passed to
// handler(type, par1, par2).  Returns when the application has ended.
void InkViewMain(iv_handler handler);
// Ends the application: the loop delivers nothing more once the current
// handler returns.
void CloseApp(void);

int ScreenWidth(void);
int ScreenHeight(void);
// PANEL_SHOWN or PANEL_HIDDEN.
void SetPanelType(int type);
// Height of the system panel band at the bottom of the screen (0 when hidden).
int PanelHeight(void);
// Draws the system panel in its band with an optional icon, text and title.
void DrawPanel(const ibitmap *icon, const char *text, const char *title, int percent);

// ---- Drawing ---------------------------------------------------------
// Every drawing call draws only inside the clip rectangle, and only into the
// screen's memory: nothing shows until one of the update calls below.

void ClearScreen(void);
void FillArea(int x, int y, int w, int h, int colour);
// A one-pixel line, both end points included.
void DrawLine(int x1, int y1, int x2, int y2, int colour);
// The one-pixel outline of the w x h rectangle at (x, y).
void DrawRect(int x, int y, int w, int h, int colour);
// Turns every grey of the rectangle into its opposite.
void InvertArea(int x, int y, int w, int h);

void SetClip(int x, int y, int w, int h);
irect GetClipRect(void);
// A null rectangle clips to the whole screen.
void SetClipRect(const irect *rect);

// Draws the bitmap scaled to w x h (flags 0).
void StretchBitmap(int x, int y, int w, int h, const ibitmap *bitmap, int flags);
// Draws the bitmap at its own size.
void DrawBitmap(int x, int y, const ibitmap *bitmap);
// A new bitmap of the screen's w x h rectangle at (x, y), made with malloc:
// the caller frees it with free().  Parts off the screen read as white.
ibitmap *BitmapFromScreen(int x, int y, int w, int h);

// ---- Fonts and text --------------------------------------------------

// A font by name ("LiberationSans", "LiberationSans-Bold", "LiberationMono",
// "LiberationMono-Bold") whose text is `size` pixels high; `aa` is 0.
ifont *OpenFont(const char *name, int size, int aa);
// Makes the font current for the text calls, drawing in `colour`.
void SetFont(const ifont *font, int colour);
void CloseFont(ifont *font);

// One line of text whose top is at y.
void DrawString(int x, int y, const char *text);
// Text wrapped at spaces and newlines to the width w, aligned in the
// rectangle by flags; lines whose top falls below the rectangle are left out.
void DrawTextRect(int x, int y, int w, int h, const char *text, int flags);
int StringWidth(const char *text);
// Height of the text as DrawTextRect lays it out in the width.
int TextRectHeight(int width, const char *text, int flags);

// ---- Screen updates --------------------------------------------------

// Shows the whole screen as drawn.
void FullUpdate(void);
// Shows the rectangle as drawn.
void PartialUpdate(int x, int y, int w, int h);
// Shows what changed since the last update, without the full refresh.
void SoftUpdate(void);

// ---- Menus, dialogs, messages ----------------------------------------
// Drawn over the screen by the library; the handlers are called from the
// event loop after the handler that opened them has returned.

// Shows the menu at (x, y) with the item of id `pos` focused; when closed,
// calls handler(id of the chosen item), or handler(-1) when none was chosen.
void OpenMenu(const imenu *items, int pos, int x, int y, iv_menuhandler handler);
void OpenMenuEx(const imenuex *items, int pos, int x, int y, iv_menuhandler handler);
// A question with one or two buttons (button2 may be null); calls
// handler(1 or 2) for the pressed button, or handler(0) when dismissed.
// The handler may be null.
void Dialog(int icon, const char *title, const char *text, const char *button1,
            const char *button2, iv_dialoghandler handler);
// Shows the text for `milliseconds`, then takes it away.
void Message(int icon, const char *title, const char *text, int milliseconds);
// The busy sign, shown at once, until HideHourglass.
void ShowPureHourglassForce(void);
void HideHourglass(void);

// ---- Timers ----------------------------------------------------------

// Calls proc once, `milliseconds` from now, from the event loop; setting a
// timer again for the same proc replaces it.
void SetWeakTimer(const char *name, iv_timerproc proc, int milliseconds);
void ClearTimer(iv_timerproc proc);

#ifdef __cplusplus
}
#endif

#endif
