// A small application on the platform layer that shows what it can do:
// the four fonts, wrapped and aligned text, greys, lines, outlines, clipping,
// inverted areas and bitmaps; taps draw dots, drags draw lines and a long
// press a ring; three buttons open a menu, a dialog and a message; a timer
// counts seconds; the page keys count too.  It prints the update counts when
// it ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/inkview.h"

namespace {

int SW, SH, PH;
ifont *title_font, *body_font;
int last_x, last_y;
int seconds, keys;
char last_choice[64] = "nothing chosen yet";

struct button {
    const char *label;
    int x, y, w, h;
};
// Zero-sized until draw_all lays them out, so in() matches nothing before that.
button buttons[3];

// A 32 x 32 bitmap at depth 4: a grey ramp across with a black ring.
ibitmap *ring_bitmap;

// The header and 32 rows of 16 bytes (two pixels to a byte) are one zeroed allocation, so a single
// free in main releases it.
void make_bitmap() {
    ring_bitmap = static_cast<ibitmap *>(std::calloc(1, sizeof(ibitmap) + 16 * 32));
    if (!ring_bitmap) std::exit(1);
    ring_bitmap->width = 32;
    ring_bitmap->height = 32;
    ring_bitmap->depth = 4;
    ring_bitmap->scanline = 16;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // Distances are doubled to centre on 15.5 without fractions, so the ring covers radii
            // between 11 and 14 pixels. For example, x = 20, y = 3 gives 81 + 625 = 706, between
            // 484 and 784, and is black.
            int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
            int level = d2 > 22 * 22 && d2 < 28 * 28 ? 0 : x / 2;
            unsigned char &byte = ring_bitmap->data[y * 16 + x / 2];
            // Even x fills the high half of the byte and odd x the low half, each keeping its
            // neighbour's bits.
            byte = x & 1 ? static_cast<unsigned char>((byte & 0xf0) | level)
                         : static_cast<unsigned char>((byte & 0x0f) | (level << 4));
        }
}

const ibitmap *ring() { return ring_bitmap; }

imenuex menu_items[] = {
    {MENU_HEADER, 0, "Demo menu", nullptr, nullptr, nullptr, nullptr},
    {MENU_ENTRY, 11, "First entry", nullptr, nullptr, nullptr, nullptr},
    {MENU_MARKED, 12, "Marked entry", nullptr, nullptr, nullptr, nullptr},
    {MENU_ENTRY, 13, "Third entry", nullptr, nullptr, nullptr, nullptr},
    {MENU_END, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Redraws the strip in the screen buffer only; the caller must follow it with an update to show
// it.
void draw_status() {
    // With SH = 800 and PH = 30 the strip starts at 736 and is 34 rows high, so it ends at 770, PH
    // rows above the bottom.
    int top = SH - PH - PH - 4;
    FillArea(0, top, SW, PH + 4, 0xffffff);
    FillArea(0, top, SW, 1, 0);
    char text[160];
    std::snprintf(text, sizeof text, "timer %d s   keys %d   %s", seconds, keys, last_choice);
    SetFont(body_font, 0);
    DrawTextRect(10, top + 2, SW - 20, PH, text, TEXT_LEFT | TEXT_MIDDLE);
}

// The white fill makes this also undo the inversion left by a press. Positions come from draw_all.
void draw_buttons() {
    SetFont(body_font, 0);
    for (const button &b : buttons) {
        FillArea(b.x, b.y, b.w, b.h, 0xffffff);
        DrawRect(b.x, b.y, b.w, b.h, 0);
        DrawRect(b.x + 1, b.y + 1, b.w - 2, b.h - 2, 0);
        DrawTextRect(b.x, b.y, b.w, b.h, b.label, TEXT_CENTRE | TEXT_MIDDLE);
    }
}

// Lays the page out from the top, with y moving down past each block, and ends with one full
// update that shows it all.
void draw_all() {
    ClearScreen();
    DrawPanel(nullptr, "", "", 0);
    FillArea(0, 0, SW, PH + 2, 0xffffff);
    FillArea(0, PH, SW, 1, 0);
    SetFont(title_font, 0);
    DrawTextRect(0, PH / 2 - SW / 60, SW, SW / 30, "Platform demo", TEXT_CENTRE);

    // The 80 is four gaps of 20: SW = 600 gives bw = 173 and buttons at 20, 213 and 406.
    int bw = (SW - 80) / 3, bh = PH * 3 / 2;
    const char *labels[3] = {"Menu", "Dialog", "Message"};
    for (int i = 0; i < 3; i++) buttons[i] = button{labels[i], 20 + i * (bw + 20), PH + 12, bw, bh};
    draw_buttons();

    int y = PH + 12 + bh + 16;
    const char *fonts[4] = {"LiberationSans", "LiberationSans-Bold", "LiberationMono",
                            "LiberationMono-Bold"};
    for (const char *name : fonts) {
        ifont *f = OpenFont(name, SW / 28, 0);
        SetFont(f, 0);
        char sample[96];
        std::snprintf(sample, sizeof sample, "%s: Quick brown fox 0123", name);
        DrawString(20, y, sample);
        CloseFont(f);
        y += SW / 28 + 8;
    }

    // Sixteen greys.
    int cell = (SW - 40) / 16;
    // The factor sets the three colour bytes alike, from 0x000000 for i = 0 through 0x555555 for 5
    // to 0xffffff for 15.
    for (int i = 0; i < 16; i++) FillArea(20 + i * cell, y, cell, cell, i * 0x111111);
    DrawRect(20, y, 16 * cell, cell, 0);
    y += cell + 12;

    // Wrapped text in three alignments.
    const char *para = "Text wraps at spaces to the width of its box, and each line is aligned.";
    int boxw = (SW - 80) / 3, boxh = SW / 5;
    const int aligns[3] = {TEXT_LEFT, TEXT_CENTRE, TEXT_RIGHT | TEXT_BOTTOM};
    // The font samples closed the font that was current, so one that is still open has to be set
    // before more text.
    SetFont(body_font, 0);
    for (int i = 0; i < 3; i++) {
        int bx = 20 + i * (boxw + 20);
        DrawRect(bx - 2, y - 2, boxw + 4, boxh + 4, 0x888888);
        DrawTextRect(bx, y, boxw, boxh, para, aligns[i]);
    }
    y += boxh + 16;

    // Lines fanning out, cut by a clip rectangle, and an inverted band.
    int fan = SW / 4;
    irect saved = GetClipRect();
    SetClip(20, y, fan, fan);
    // The lines run twice as far as the clip box is wide; the last one leaves it at the bottom
    // right corner.
    for (int i = 0; i <= 8; i++) DrawLine(20, y, 20 + fan * 2, y + i * fan / 4, 0);
    SetClipRect(&saved);
    DrawRect(20, y, fan, fan, 0);
    int ix = 40 + fan;
    FillArea(ix, y, fan, fan, 0xffffff);
    SetFont(title_font, 0);
    DrawTextRect(ix, y, fan, fan, "Invert", TEXT_CENTRE | TEXT_MIDDLE);
    InvertArea(ix, y + fan / 2, fan, fan / 2);
    // Drawn after the inversion, which would have turned its lower half white.
    DrawRect(ix, y, fan, fan, 0);

    // The bitmap at its own size, stretched, and copied back from the screen.
    int bx = 60 + 2 * fan;
    DrawBitmap(bx, y, ring());
    StretchBitmap(bx + 40, y, fan, fan, ring(), 0);
    // Reads back the ring just drawn, so it must come after DrawBitmap; the copy is this
    // function's to free.
    ibitmap *copy = BitmapFromScreen(bx, y, 32, 32);
    if (copy) {
        DrawBitmap(bx, y + 40, copy);
        std::free(copy);
    }
    draw_status();
    FullUpdate();
}

// Each tick arms the next one; EVT_START arms the first.
void tick() {
    seconds++;
    draw_status();
    PartialUpdate(0, SH - 2 * PH - 4, SW, PH + 4);
    SetWeakTimer("demo", tick, 1000);
}

void menu_chosen(int id) {
    if (id < 0)
        std::snprintf(last_choice, sizeof last_choice, "menu closed");
    else
        std::snprintf(last_choice, sizeof last_choice, "menu entry %d", id);
    // Marks only the entry with the chosen id. The header and end rows are passed over: without
    // its MENU_END row the list would have no terminator.
    for (imenuex &item : menu_items)
        if (item.type == MENU_ENTRY || item.type == MENU_MARKED)
            item.type = item.id == id ? MENU_MARKED : MENU_ENTRY;
    draw_status();
    SoftUpdate();
}

void dialog_answered(int b) {
    std::snprintf(last_choice, sizeof last_choice, "dialog button %d", b);
    draw_status();
    SoftUpdate();
}

bool in(const button &b, int x, int y) {
    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}

void pointer_down(int x, int y) {
    last_x = x;
    last_y = y;
    for (int i = 0; i < 3; i++)
        if (in(buttons[i], x, y)) {
            // Shows the button as pressed; returning afterwards keeps the dot off it.
            InvertArea(buttons[i].x, buttons[i].y, buttons[i].w, buttons[i].h);
            PartialUpdate(buttons[i].x, buttons[i].y, buttons[i].w, buttons[i].h);
            return;
        }
    FillArea(x - 3, y - 3, 7, 7, 0);
    SoftUpdate();
}

void pointer_up(int x, int y) {
    for (int i = 0; i < 3; i++) {
        const button &b = buttons[i];
        if (!in(b, last_x, last_y)) continue;
        draw_buttons();
        PartialUpdate(b.x, b.y, b.w, b.h);
        if (!in(b, x, y)) return;
        if (i == 0) OpenMenuEx(menu_items, 12, b.x, b.y + b.h, menu_chosen);
        if (i == 1)
            Dialog(ICON_QUESTION, "Demo dialog",
                   "A dialog with two buttons. Its handler runs after this one has returned.",
                   "Yes", "No", dialog_answered);
        if (i == 2) Message(ICON_INFORMATION, "Note", "This message goes away by itself.", 2000);
        return;
    }
}

int handler(int type, int par1, int par2) {
    switch (type) {
    case EVT_START:
        // Comes before PanelHeight is read, since the layout leaves room for a shown panel.
        SetPanelType(PANEL_SHOWN);
        SW = ScreenWidth();
        SH = ScreenHeight();
        PH = PanelHeight();
        title_font = OpenFont("LiberationSans-Bold", SW / 30, 0);
        body_font = OpenFont("LiberationSans", SW / 34, 0);
        // draw_all uses both fonts and the bitmap, so they have to exist first.
        make_bitmap();
        draw_all();
        SetWeakTimer("demo", tick, 1000);
        break;
    case EVT_POINTER_DOWN: pointer_down(par1, par2); break;
    case EVT_POINTER_DRAG:
        DrawLine(last_x, last_y, par1, par2, 0);
        // Moving the start along joins the segments into one continuous stroke.
        last_x = par1;
        last_y = par2;
        SoftUpdate();
        break;
    case EVT_POINTER_LONG:
        // Two nested outlines, 25 and 23 pixels wide, make a border two pixels thick round the
        // point.
        DrawRect(par1 - 12, par2 - 12, 25, 25, 0);
        DrawRect(par1 - 11, par2 - 11, 23, 23, 0);
        SoftUpdate();
        break;
    case EVT_POINTER_UP: pointer_up(par1, par2); break;
    case EVT_KEY:
        if (par1 == KEY_BACK) {
            CloseApp();
        } else if (par1 == KEY_PREV || par1 == KEY_NEXT) {
            keys += par1 == KEY_NEXT ? 1 : -1;
            draw_status();
            SoftUpdate();
        }
        break;
    case EVT_EXIT:
    case EVT_LEAVE: CloseApp(); break;
    default: break;
    }
    return 0;
}

}  // namespace

int main() {
    InkViewMain(handler);
    // Released only once the event loop has returned, because the handlers draw with them until
    // then.
    CloseFont(title_font);
    CloseFont(body_font);
    std::free(ring_bitmap);
    char stats[256];
    host_format_update_stats(stats, sizeof stats);
    std::printf("updates: %s\n", stats);
    return host_script_errors() ? 1 : 0;
}
