// What the host draws over the screen as a reader does: menus, dialogs,
// messages and the hourglass.  A menu or dialog takes the pointer and the
// keys until it closes; its handler is then called from the event loop.
// Nothing here touches the application's screen memory: these are drawn
// over the shown picture only.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/host/host_internal.h"

namespace hostlib {
namespace {

// One state object, O, holds at most one menu or dialog, plus a message and an hourglass that can
// show beside it. Opening copies the texts and computes rectangles once; drawing and hit-testing
// both use those stored rectangles, so what is seen is what can be tapped. Pointer and key events
// change O or close the menu or dialog, and closing queues the application's handler through
// defer_call. Changes to the picture are announced with display_changed, and overlay_draw later
// paints from O.
constexpr int MAX_ITEMS = 256;

// Hit-test results besides a row index or a button number.
constexpr int HIT_OUTSIDE = -2;
constexpr int HIT_INSIDE = -1;
// Clear of the button numbers 1 and 2. A menu may well have a row 100, but hit returns this for
// dialogs only, and overlay_event looks at the kind first.
constexpr int HIT_TEXT = 100;

struct metrics {
    int fs, row, pad;
    face *regular, *bold;
};

// All sizes follow from the screen width: at 758 pixels the font is 25, a row 50 and the padding
// 12. Layout and drawing both ask here, so they must see the same screen size to agree.
metrics get_metrics() {
    metrics m;
    m.fs = std::max(12, screen_width() / 30);
    m.row = m.fs * 2;
    m.pad = m.fs / 2;
    m.regular = face_open("LiberationSans", m.fs);
    m.bold = face_open("LiberationSans-Bold", m.fs);
    return m;
}

// The text is a copy, but icon and submenu still point at the application's data, which must last
// while the menu is open. The rectangle is empty until layout_menu fills it.
struct menu_row {
    int type, id;
    std::string text;
    const ibitmap *icon;
    // Points to imenu or imenuex items; the menu's ex flag tells choose_row which, and a submenu
    // has the same item type as its parent.
    const void *submenu;
    bool choosable;
    irect r;
};

struct menu_state {
    bool ex = false;
    std::vector<menu_row> rows;
    // Compared with the entries' ids, not with row indexes.
    int focus = 0;
    iv_menuhandler handler = nullptr;
    // The position asked for, before clamping; a submenu is laid out from it again.
    int x = 0, y = 0;
    irect box{};
};

struct dialog_state {
    int icon = 0;
    std::string title, text, buttons[2];
    int nbuttons = 0;
    iv_dialoghandler handler = nullptr;
    // Offsets into text, so text must not change without a new layout_dialog.
    std::vector<text_line> lines;
    int per_page = 1, pages = 1, page = 0;
    irect box{}, text_area{}, button_rects[2]{};
};

struct message_state {
    bool on = false;
    int icon = 0;
    std::string title, text;
    int64_t until = 0;
};

struct overlay_state {
    int kind = HOST_NOTHING_OPEN;
    menu_state menu;
    dialog_state dialog;
    message_state message;
    bool hourglass = false;
    int hourglass_count = 0;
    bool pressed = false;
    // Where the pointer went down, as returned by hit; it has meaning only while pressed is true.
    int press = HIT_OUTSIDE;
};

overlay_state O;

const ibitmap *icon_of(const imenu &) { return nullptr; }
const ibitmap *icon_of(const imenuex &item) { return item.icon; }

// A null list gives a menu without rows, and MAX_ITEMS bounds the walk if MENU_END does not come.
// Items that are neither entries nor marked entries keep a row but cannot be chosen.
template <typename Item> void load_rows(const Item *items) {
    O.menu.rows.clear();
    for (int i = 0; items && i < MAX_ITEMS && items[i].type != MENU_END; i++) {
        const Item &it = items[i];
        bool entry = it.type == MENU_ENTRY || it.type == MENU_MARKED;
        O.menu.rows.push_back(menu_row{it.type, it.id, it.text ? it.text : "", icon_of(it),
                                       it.submenu, entry, irect{}});
    }
}

void layout_menu() {
    metrics m = get_metrics();
    const int sw = screen_width(), sh = screen_height();
    menu_state &mn = O.menu;
    // Rows that do not fit are dropped, as menus do not scroll. The 12 is a margin of 4 above and
    // below plus the frame's 4: a height of 1024 with rows of 50 leaves room for 20.
    int max_rows = std::max(1, (sh - 12) / m.row);
    if (static_cast<int>(mn.rows.size()) > max_rows) mn.rows.resize(max_rows);
    int icon_w = mn.ex ? m.row - 8 + m.pad : 0;
    int text_w = 0;
    for (const menu_row &r : mn.rows) {
        face *f = r.type == MENU_HEADER ? m.bold : m.regular;
        int tw = text_width(f, r.text.c_str(), r.text.size()) + (r.submenu ? m.fs : 0);
        text_w = std::max(text_w, tw);
    }
    // The font-size column after the first padding holds the disc of marked entries. draw_menu
    // steps through the same columns, so a change to one needs the same change in the other.
    int w = m.pad + m.fs + icon_w + text_w + 2 * m.pad;
    w = std::clamp(w, sw / 3, sw - 8);
    int h = static_cast<int>(mn.rows.size()) * m.row + 4;
    // The inner max keeps the upper bound from falling below 4, as std::clamp requires ordered
    // bounds.
    int x = std::clamp(mn.x, 4, std::max(4, sw - w - 4));
    int y = std::clamp(mn.y, 4, std::max(4, sh - h - 4));
    mn.box = irect{x, y, w, h, 0};
    for (size_t i = 0; i < mn.rows.size(); i++)
        mn.rows[i].r = irect{x + 2, y + 2 + static_cast<int>(i) * m.row, w - 4, m.row, 0};
}

void layout_dialog() {
    metrics m = get_metrics();
    const int sw = screen_width(), sh = screen_height();
    dialog_state &d = O.dialog;
    int w = std::min(sw - 16, sw * 4 / 5);
    int tw = w - 2 * m.pad;
    d.lines = text_wrap(m.regular, d.text.c_str(), tw);
    int lh = std::max(1, face_line_height(m.regular));
    d.per_page = std::max(1, sh * 3 / 5 / lh);
    int n = static_cast<int>(d.lines.size());
    // Rounds up: 45 lines at 20 a page give 64 / 20 = 3 pages. An empty text still has one page.
    d.pages = std::max(1, (n + d.per_page - 1) / d.per_page);
    d.page = std::clamp(d.page, 0, d.pages - 1);
    // All pages share the height of a full one, so the box and buttons stay put when a page is
    // turned.
    int text_h = std::min(std::max(n, 1), d.per_page) * lh;
    int h = 2 + m.row + m.pad + text_h + m.pad + m.row + m.pad + 2;
    int x = (sw - w) / 2, y = std::max(4, (sh - h) / 2);
    d.box = irect{x, y, w, h, 0};
    d.text_area = irect{x + m.pad, y + 2 + m.row + m.pad, tw, text_h, 0};
    // Buttons share the width but stop at eight font sizes. On a 758-pixel screen the box is 606
    // wide, so two buttons could have 285 each but get 200, and the group of 412 starts 97 from
    // the box's edge.
    int bw = std::min((w - (d.nbuttons + 1) * m.pad) / std::max(1, d.nbuttons), m.fs * 8);
    int group = d.nbuttons * bw + (d.nbuttons - 1) * m.pad;
    int bx = x + (w - group) / 2, by = y + h - 2 - m.pad - m.row;
    for (int i = 0; i < d.nbuttons; i++)
        d.button_rects[i] = irect{bx + i * (bw + m.pad), by, bw, m.row, 0};
}

bool inside(const irect &r, int x, int y) {
    // The right and bottom edges are excluded, so a point on the border of two adjoining rows
    // belongs to just one.
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

int hit(int x, int y) {
    if (O.kind == HOST_MENU_OPEN) {
        if (!inside(O.menu.box, x, y)) return HIT_OUTSIDE;
        for (size_t i = 0; i < O.menu.rows.size(); i++)
            if (O.menu.rows[i].choosable && inside(O.menu.rows[i].r, x, y))
                return static_cast<int>(i);
        // Headers and other rows that cannot be chosen end here, so a tap on them neither chooses
        // nor closes.
        return HIT_INSIDE;
    }
    if (O.kind == HOST_DIALOG_OPEN) {
        const dialog_state &d = O.dialog;
        if (!inside(d.box, x, y)) return HIT_OUTSIDE;
        for (int i = 0; i < d.nbuttons; i++)
            if (inside(d.button_rects[i], x, y)) return i + 1;
        if (inside(d.text_area, x, y)) return HIT_TEXT;
        return HIT_INSIDE;
    }
    return HIT_OUTSIDE;
}

void close_modal() {
    O.kind = HOST_NOTHING_OPEN;
    O.pressed = false;
    O.menu.rows.clear();
    display_changed();
}

// The handler and id are captured by value and the menu is closed first, so the handler can open
// another menu or dialog when it runs. An id of -1 means closed without a choice.
void close_menu(int id) {
    iv_menuhandler handler = O.menu.handler;
    close_modal();
    if (handler) defer_call([handler, id] { handler(id); });
}

// Passes 1 or 2 for a button, or 0 when the dialog was left with the back key.
void close_dialog(int button) {
    iv_dialoghandler handler = O.dialog.handler;
    close_modal();
    if (handler) defer_call([handler, button] { handler(button); });
}

// An entry with a submenu swaps its rows into the open menu, and the handler is not called until a
// final entry is chosen. The reference r dies when load_rows or close_menu clears the rows, so
// both receive what they need from it by value.
void choose_row(size_t i) {
    menu_row &r = O.menu.rows[i];
    if (r.submenu) {
        if (O.menu.ex)
            load_rows(static_cast<const imenuex *>(r.submenu));
        else
            load_rows(static_cast<const imenu *>(r.submenu));
        // Keeps the parent's focus id from highlighting an entry of the submenu that happens to
        // share it.
        O.menu.focus = INT_MIN;
        layout_menu();
        display_changed();
        return;
    }
    close_menu(r.id);
}

void turn_page(int delta) {
    dialog_state &d = O.dialog;
    int p = std::clamp(d.page + delta, 0, d.pages - 1);
    if (p != d.page) {
        d.page = p;
        display_changed();
    }
}

// ---- Drawing ----------------------------------------------------------

void frame(const surface &s, const irect &r) {
    // White wipes out the picture beneath, then two nested outlines make the 2-pixel border that
    // the layouts allow for.
    fill(s, r.x, r.y, r.w, r.h, 255);
    outline(s, r.x, r.y, r.w, r.h, 0);
    outline(s, r.x + 1, r.y + 1, r.w - 2, r.h - 2, 0);
}

void disc(const surface &s, int cx, int cy, int r, uint8_t grey) {
    for (int dy = -r; dy <= r; dy++) {
        // Half the chord at height dy: for r = 5 and dy = 3 it is 4, so that line is 9 pixels
        // wide.
        int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
        fill(s, cx - half, cy + dy, 2 * half + 1, 1, grey);
    }
}

// A dialog or message icon: a black disc with a white sign, d pixels wide.
void draw_icon(const surface &s, int icon, int x, int y, int d) {
    const char *sign = icon == ICON_INFORMATION ? "i" : icon == ICON_QUESTION ? "?" : "!";
    disc(s, x + d / 2, y + d / 2, d / 2, 0);
    face *f = face_open("LiberationSans-Bold", d * 3 / 4);
    text_box(s, f, x, y, d, d, sign, TEXT_CENTRE | TEXT_MIDDLE, 255);
}

void draw_menu(const surface &s) {
    metrics m = get_metrics();
    const menu_state &mn = O.menu;
    frame(s, mn.box);
    int icon_w = mn.ex ? m.row - 8 : 0;
    for (size_t i = 0; i < mn.rows.size(); i++) {
        const menu_row &r = mn.rows[i];
        bool pressed = O.pressed && O.press == static_cast<int>(i);
        // White on the black bar of a pressed row, black for headers and entries, mid grey for the
        // rest.
        uint8_t ink = pressed ? 255 : r.type == MENU_HEADER || r.choosable ? 0 : 136;
        // Pointer drags are ignored while a menu is open, so the row stays black until the release
        // even if the pointer has left it.
        if (pressed)
            fill(s, r.r.x, r.r.y, r.r.w, r.r.h, 0);
        else if (r.choosable && r.id == mn.focus)
            fill(s, r.r.x, r.r.y, r.r.w, r.r.h, 221);
        int tx = r.r.x + m.pad;
        if (r.type == MENU_MARKED) disc(s, tx + m.fs / 2, r.r.y + m.row / 2, m.fs / 4, ink);
        tx += m.fs;
        if (mn.ex) {
            if (r.icon) stretch(s, tx, r.r.y + 4, icon_w, icon_w, r.icon);
            tx += icon_w + m.pad;
        }
        face *f = r.type == MENU_HEADER ? m.bold : m.regular;
        text_box(s, f, tx, r.r.y, r.r.x + r.r.w - tx - m.pad, m.row, r.text.c_str(),
                 TEXT_LEFT | TEXT_MIDDLE, ink);
        if (r.submenu)
            text_box(s, m.regular, r.r.x, r.r.y, r.r.w - m.pad, m.row, ">",
                     TEXT_RIGHT | TEXT_MIDDLE, ink);
        if (r.type == MENU_HEADER && i + 1 < mn.rows.size())
            fill(s, r.r.x + m.pad / 2, r.r.y + r.r.h - 1, r.r.w - m.pad, 1, 0);
    }
}

void draw_dialog(const surface &s) {
    metrics m = get_metrics();
    const dialog_state &d = O.dialog;
    frame(s, d.box);
    int tx = d.box.x + m.pad, ty = d.box.y + 2;
    if (d.icon != ICON_NONE) {
        int dia = m.fs * 3 / 2;
        draw_icon(s, d.icon, tx, ty + (m.row - dia) / 2, dia);
        tx += dia + m.pad;
    }
    text_box(s, m.bold, tx, ty, d.box.x + d.box.w - tx - m.pad, m.row, d.title.c_str(),
             TEXT_LEFT | TEXT_MIDDLE, 0);
    if (d.pages > 1) {
        std::string pages = std::to_string(d.page + 1) + " / " + std::to_string(d.pages);
        text_box(s, m.regular, d.box.x, ty, d.box.w - m.pad, m.row, pages.c_str(),
                 TEXT_RIGHT | TEXT_MIDDLE, 0);
    }
    fill(s, d.box.x + m.pad / 2, ty + m.row - 1, d.box.w - m.pad, 1, 0);
    int lh = face_line_height(m.regular);
    size_t first = static_cast<size_t>(d.page) * d.per_page;
    for (size_t i = first; i < d.lines.size() && i < first + d.per_page; i++)
        text_draw(s, m.regular, d.text_area.x, d.text_area.y + static_cast<int>(i - first) * lh,
                  d.text.c_str() + d.lines[i].start, d.lines[i].len, 0);
    for (int i = 0; i < d.nbuttons; i++) {
        const irect &b = d.button_rects[i];
        bool pressed = O.pressed && O.press == i + 1;
        if (pressed) fill(s, b.x, b.y, b.w, b.h, 0);
        outline(s, b.x, b.y, b.w, b.h, 0);
        outline(s, b.x + 1, b.y + 1, b.w - 2, b.h - 2, 0);
        text_box(s, m.bold, b.x, b.y, b.w, b.h, d.buttons[i].c_str(), TEXT_CENTRE | TEXT_MIDDLE,
                 pressed ? 255 : 0);
    }
}

// Laid out anew at each drawing, since a message takes no taps and needs no stored rectangles.
void draw_message(const surface &s) {
    metrics m = get_metrics();
    const message_state &msg = O.message;
    const int sw = screen_width(), sh = screen_height();
    int icon_w = msg.icon != ICON_NONE ? m.fs * 2 : 0;
    int max_text = sw * 4 / 5 - 2 * m.pad - icon_w;
    std::vector<text_line> lines = text_wrap(m.regular, msg.text.c_str(), max_text);
    int lh = face_line_height(m.regular);
    int content = text_width(m.bold, msg.title.c_str(), msg.title.size());
    for (const text_line &l : lines) content = std::max(content, l.width);
    int w = std::max(m.fs * 6, content + icon_w + 2 * m.pad + 4);
    int title_h = msg.title.empty() ? 0 : m.row;
    int text_h = static_cast<int>(lines.size()) * lh;
    int h = 4 + m.pad + title_h + text_h + m.pad;
    // A short text must still leave room for the icon.
    h = std::max(h, icon_w + 2 * m.pad + 4);
    irect box{(sw - w) / 2, (sh - h) / 2, w, h, 0};
    frame(s, box);
    int tx = box.x + 2 + m.pad, ty = box.y + 2 + m.pad;
    if (icon_w) {
        int dia = m.fs * 3 / 2;
        draw_icon(s, msg.icon, tx, box.y + (h - dia) / 2, dia);
        tx += icon_w;
    }
    if (title_h) {
        text_box(s, m.bold, tx, ty, content, m.row, msg.title.c_str(), TEXT_LEFT | TEXT_MIDDLE, 0);
        ty += title_h;
    }
    // Centres the text in height the icon forced. With padding 12, icon width 50, no title and one
    // line of 30, the box grows from 58 to 78 and the text moves down by 10.
    ty += (h - 4 - 2 * m.pad - title_h - text_h) / 2;
    for (size_t i = 0; i < lines.size(); i++)
        text_draw(s, m.regular, tx, ty + static_cast<int>(i) * lh,
                  msg.text.c_str() + lines[i].start, lines[i].len, 0);
}

// Two black triangles point to point in a framed square.
void draw_hourglass(const surface &s) {
    const int sw = screen_width(), sh = screen_height();
    int side = std::max(40, sw / 8);
    irect box{(sw - side) / 2, (sh - side) / 2, side, side, 0};
    frame(s, box);
    int inner = side - side / 3, top = box.y + side / 6, cx = box.x + side / 2;
    fill(s, cx - inner / 2, top, inner, 2, 0);
    fill(s, cx - inner / 2, top + inner - 2, inner, 2, 0);
    int half = inner / 2;
    // The bars cover the first and last two lines. Between them the span shrinks to 0 at the
    // middle and grows again: for a side of 94, inner is 63 and half 31, so r = 2 gives a span of
    // 27 and r = 31 gives 0.
    for (int r = 2; r < inner - 2; r++) {
        int d = std::abs(r - half);
        int span = d * (inner / 2 - 2) / half;
        fill(s, cx - span, top + r, 2 * span + 1, 1, 0);
    }
}

}  // namespace

// Drops an open menu or dialog without calling its handler, and sets the hourglass count back to
// zero.
void overlays_reset() {
    O = overlay_state{};
    display_changed();
}

bool overlay_modal() { return O.kind != HOST_NOTHING_OPEN; }
int overlay_kind() { return O.kind; }
// Points into the stored text, so the next Message or reset can invalidate it.
const char *overlay_message() { return O.message.on ? O.message.text.c_str() : nullptr; }
int overlay_hourglass_count() { return O.hourglass_count; }

// Choices are made on release, and only if the press began on the same target; sliding off a
// button before letting go cancels it. Keys other than those handled are swallowed.
void overlay_event(int type, int par1, int par2) {
    if (!overlay_modal()) return;
    if (type == EVT_KEY) {
        if (par1 == KEY_BACK) {
            if (O.kind == HOST_MENU_OPEN)
                close_menu(-1);
            else
                close_dialog(0);
        } else if (O.kind == HOST_DIALOG_OPEN && (par1 == KEY_PREV || par1 == KEY_NEXT)) {
            turn_page(par1 == KEY_PREV ? -1 : 1);
        }
        return;
    }
    if (type == EVT_POINTER_DOWN) {
        O.pressed = true;
        O.press = hit(par1, par2);
        display_changed();
        return;
    }
    // Opening a menu or dialog clears pressed, so the release of the tap that opened it arrives
    // here without a press and cannot close it or choose from it.
    if (type != EVT_POINTER_UP || !O.pressed) return;
    int where = hit(par1, par2);
    int press = O.press;
    // Cleared before acting, since choosing a submenu keeps the menu open and would otherwise show
    // a row there as pressed.
    O.pressed = false;
    display_changed();
    if (O.kind == HOST_MENU_OPEN) {
        if (press == where && where >= 0)
            choose_row(static_cast<size_t>(where));
        else if (press == HIT_OUTSIDE && where == HIT_OUTSIDE)
            close_menu(-1);
    } else {
        if (press == where && where >= 1 && where <= O.dialog.nbuttons)
            close_dialog(where);
        else if (press == where && where == HIT_TEXT && O.dialog.pages > 1)
            turn_page(O.dialog.page + 1 < O.dialog.pages ? 1 : -O.dialog.page);
    }
}

// Takes the first choosable row with the id among the rows now loaded, so an entry of a submenu
// can be chosen only after its parent. Opening a submenu also counts as success.
bool overlay_choose(int id) {
    if (O.kind == HOST_MENU_OPEN) {
        for (size_t i = 0; i < O.menu.rows.size(); i++)
            if (O.menu.rows[i].choosable && O.menu.rows[i].id == id) {
                choose_row(i);
                return true;
            }
        return false;
    }
    if (O.kind == HOST_DIALOG_OPEN && id >= 1 && id <= O.dialog.nbuttons) {
        close_dialog(id);
        return true;
    }
    return false;
}

bool overlay_item_rect(int id, irect *out) {
    if (O.kind == HOST_MENU_OPEN) {
        for (const menu_row &r : O.menu.rows)
            if (r.choosable && r.id == id) {
                *out = r.r;
                return true;
            }
    } else if (O.kind == HOST_DIALOG_OPEN && id >= 1 && id <= O.dialog.nbuttons) {
        *out = O.dialog.button_rects[id - 1];
        return true;
    }
    return false;
}

void overlay_draw(const surface &s) {
    // The order sets what lies on top: a message covers the menu or dialog, and the hourglass
    // covers both.
    if (O.kind == HOST_MENU_OPEN) draw_menu(s);
    if (O.kind == HOST_DIALOG_OPEN) draw_dialog(s);
    if (O.message.on) draw_message(s);
    if (O.hourglass) draw_hourglass(s);
}

int64_t overlay_deadline() { return O.message.on ? O.message.until : INT64_MAX; }

void overlay_tick(int64_t now) {
    // The comparison must include equality: loop_advance stops the clock exactly at the deadline
    // and would go round forever if the message stayed on.
    if (O.message.on && now >= O.message.until) {
        O.message.on = false;
        display_changed();
    }
}

}  // namespace hostlib

using namespace hostlib;

namespace {

// Replaces whatever menu or dialog is open without calling its handler; a message or hourglass
// stays. The rows must be loaded before layout_menu, which measures their texts.
template <typename Item>
void open_menu(const Item *items, bool ex, int pos, int x, int y, iv_menuhandler handler) {
    screen_ensure();
    O.kind = HOST_MENU_OPEN;
    O.pressed = false;
    O.menu = menu_state{};
    O.menu.ex = ex;
    O.menu.focus = pos;
    O.menu.handler = handler;
    O.menu.x = x;
    O.menu.y = y;
    load_rows(items);
    layout_menu();
    display_changed();
}

}  // namespace

void OpenMenu(const imenu *items, int pos, int x, int y, iv_menuhandler handler) {
    open_menu(items, false, pos, x, y, handler);
}

void OpenMenuEx(const imenuex *items, int pos, int x, int y, iv_menuhandler handler) {
    open_menu(items, true, pos, x, y, handler);
}

void Dialog(int icon, const char *title, const char *text, const char *button1,
            const char *button2, iv_dialoghandler handler) {
    screen_ensure();
    O.kind = HOST_DIALOG_OPEN;
    O.pressed = false;
    O.dialog = dialog_state{};
    dialog_state &d = O.dialog;
    d.icon = icon;
    d.title = title ? title : "";
    d.text = text ? text : "";
    // A null first button becomes OK, so a dialog has at least one button; a null second leaves it
    // at one.
    d.buttons[0] = button1 ? button1 : "OK";
    d.nbuttons = 1;
    if (button2) {
        d.buttons[1] = button2;
        d.nbuttons = 2;
    }
    d.handler = handler;
    // Comes after the text and the button count are set, since the line breaks, pages and button
    // rectangles derive from them.
    layout_dialog();
    display_changed();
}

void Message(int icon, const char *title, const char *text, int milliseconds) {
    screen_ensure();
    O.message.on = true;
    O.message.icon = icon;
    O.message.title = title ? title : "";
    O.message.text = text ? text : "";
    // Counts from the loop's clock and lasts at least 1 ms, even for zero or negative times. A new
    // message replaces the one on show and its deadline.
    O.message.until = loop_now() + std::max(1, milliseconds);
    display_changed();
}

void ShowPureHourglassForce(void) {
    screen_ensure();
    O.hourglass = true;
    // Counts calls, including those made while the hourglass is already up; hiding it takes
    // nothing off.
    O.hourglass_count++;
    display_changed();
    // The caller may go straight into long work without returning to the event loop, so the
    // picture is presented here. Without a window back end the pointer is null and this is
    // skipped.
    if (present_now) present_now();
}

void HideHourglass(void) {
    O.hourglass = false;
    display_changed();
}

int host_open_kind(void) { return overlay_kind(); }

bool host_item_rect(int id, irect *out) { return out && overlay_item_rect(id, out); }

bool host_choose(int id) {
    if (!overlay_choose(id)) return false;
    // Runs the chosen handler at once when called from outside the application. Inside one of its
    // handlers the depth is above zero, so the call stays queued until that handler returns.
    run_deferred();
    return true;
}

const char *host_message_text(void) { return overlay_message(); }

int host_hourglass_count(void) { return overlay_hourglass_count(); }
