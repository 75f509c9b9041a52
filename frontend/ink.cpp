/*
 * Drawing requests arrive in puzzle-area coordinates with colour numbers, have the game screen's
 * origin added and their colour looked up by inkColour, and go on to the screen library. The
 * global game supplies the origin, the colour table and the resting clip, so it is shared by
 * nearly all the calls here. inkStatusBar differs: it draws in plain screen coordinates with fixed
 * colours. inkEndDraw and inkStatusBar set game->drawn to record that something was drawn. A
 * snapshot is made empty, gets its pixels from a capture, can then be restored, and is freed last.
 */
#include "frontend/ink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frontend/game.h"
#include "lib/memory.h"

namespace {

// With no game the origin counts as 0 rather than reading through a null pointer.
int ox() { return game ? game->originX : 0; }
int oy() { return game ? game->originY : 0; }

void inkDrawText(void *, int x, int y, int fonttype, int fontsize, int align, int colour,
                 const char *text) {
    static const char *const names[] = {"LiberationMono-Bold", "LiberationSans-Bold",
                                        "LiberationMono", "LiberationSans"};
    // Types 0 to 2 select their own name; every other number, negative ones included, falls back
    // to index 3.
    ifont *font = OpenFont(names[fonttype >= 0 && fonttype < 3 ? fonttype : 3], fontsize, 0);
    // The font must be current before the text is measured, since StringWidth uses the font that
    // is set.
    SetFont(font, inkColour(colour));
    const int width = StringWidth(text);
    int flags = 0;
    if (align & ALIGN_VCENTRE) flags |= TEXT_MIDDLE;
    if (align & ALIGN_HCENTRE) flags |= TEXT_CENTRE;
    if (align & ALIGN_HRIGHT) flags |= TEXT_RIGHT;
    const int height = TextRectHeight(width, text, flags);
    // DrawString takes the top left corner, so alignment becomes a shift: a text 40 wide at x 100
    // starts at 80 when centred and at 60 when right-aligned.
    if (align & ALIGN_VCENTRE) y -= height / 2;
    if (align & ALIGN_HCENTRE)
        x -= width / 2;
    else if (align & ALIGN_HRIGHT)
        x -= width;
    // A size of 24 moves up 2 pixels; below 12 the integer division gives no shift.
    if (fonttype >= FONT_FIXED) y -= fontsize / 12;
    DrawString(x + ox(), y + oy(), text);
    CloseFont(font);
}

void inkFillRect(void *, int x, int y, int w, int h, int colour) {
    const int c = inkColour(colour);
    for (int i = 0; i < h; i++)
        DrawLine(x + ox(), y + oy() + i, x + ox() + w - 1, y + oy() + i, c);
}

void inkDrawLine(void *, int x1, int y1, int x2, int y2, int colour) {
    DrawLine(x1 + ox(), y1 + oy(), x2 + ox(), y2 + oy(), inkColour(colour));
}

void inkDrawPolygon(void *, const int *coords, int n, int fill, int outline) {
    if (n < 1) return;
    // A fill of -1 means outline only.
    if (fill != -1) {
        int ymin = coords[1], ymax = coords[1];
        for (int k = 1; k < n; k++) {
            ymin = std::min(ymin, coords[2 * k + 1]);
            ymax = std::max(ymax, coords[2 * k + 1]);
        }
        const int c = inkColour(fill);
        for (int y = ymin; y <= ymax; y++) {
            // The span starts inverted, so the first crossing sets both ends and a row without
            // crossings draws nothing.
            int lo = 32767, hi = -32768;
            for (int k = 0; k < n; k++) {
                const int j = k + 1 < n ? k + 1 : 0;
                polygonEdgeSpan(y, coords[2 * k], coords[2 * k + 1], coords[2 * j], coords[2 * j + 1],
                                &lo, &hi);
            }
            if (hi >= lo) DrawLine(lo + ox(), y + oy(), hi + ox(), y + oy(), c);
        }
    }
    // The outline goes on after the fill so that it stays visible; the last point joins back to
    // point 0.
    const int c = inkColour(outline);
    for (int k = 0; k < n; k++) {
        const int j = k + 1 < n ? k + 1 : 0;
        DrawLine(coords[2 * k] + ox(), coords[2 * k + 1] + oy(), coords[2 * j] + ox(),
                 coords[2 * j + 1] + oy(), c);
    }
}

void inkDrawCircle(void *, int cx, int cy, int r, int fill, int outline) {
    const int co = inkColour(outline);
    const int cf = fill != -1 ? inkColour(fill) : 0;
    cx += ox();
    cy += oy();
    // The previous row's half-width and offset, starting at the top point, so each outline piece
    // joins on to the one before.
    int pw = 0, pdy = -r;
    for (int i = 0; i <= 2 * r; i++) {
        const int dy = i - r;
        // Half the circle's width on this row: with r 5, row -3 gives sqrt(25 - 9) = 4. The
        // squares are taken in double, where they cannot overflow an int.
        const int w = static_cast<int>(std::lround(std::sqrt(static_cast<double>(r) * r -
                                                             static_cast<double>(dy) * dy)));
        // Each row's fill before the outline that reaches it, so that the
        // fill never covers outline pixels (the bottom one had no later row
        // to draw it again).
        if (fill != -1) DrawLine(cx - w, cy + dy, cx + w, cy + dy, cf);
        DrawLine(cx + pw, cy + pdy, cx + w, cy + dy, co);
        DrawLine(cx - pw, cy + pdy, cx - w, cy + dy, co);
        pw = w;
        pdy = dy;
    }
}

void inkDrawUpdate(void *, int, int, int, int) {}

void inkClip(void *, int x, int y, int w, int h) { SetClip(x + ox(), y + oy(), w, h); }

void inkUnclip(void *) {
    // Clipping returns to the game's own clip rectangle, not to the whole screen.
    if (game) SetClipRect(&game->clip);
}

void inkStartDraw(void *) {}

void inkEndDraw(void *) {
    if (game) game->drawn = 1;
}

screen_snapshot *inkSnapshotNew(void *, int w, int h) {
    screen_snapshot *s = static_cast<screen_snapshot *>(safe_malloc(sizeof(screen_snapshot)));
    s->w = w;
    s->h = h;
    // Null until the first capture; a restore before that draws nothing.
    s->bitmap = nullptr;
    return s;
}

void inkSnapshotFree(void *, screen_snapshot *s) {
    if (!s) return;
    std::free(s->bitmap);
    safe_free(s);
}

void inkSnapshotCapture(void *, screen_snapshot *s, int x, int y) {
    // Dropping the earlier bitmap lets one snapshot be captured repeatedly without leaking.
    std::free(s->bitmap);
    s->bitmap = BitmapFromScreen(x + ox(), y + oy(), s->w, s->h);
}

void inkSnapshotRestore(void *, screen_snapshot *s, int x, int y) {
    if (s->bitmap) DrawBitmap(x + ox(), y + oy(), s->bitmap);
}

}  // namespace

int inkColour(int i) {
    // A colour number outside the table draws black rather than reading
    // past it.
    if (!game || !game->colours || i < 0 || i >= game->colourCount) return 0;
    const float *c = game->colours + 3 * i;
    // Each colour is three floats, red first, cut down to whole bytes: (1, 0.5, 0) becomes
    // 0xff7f00.
    return static_cast<int>(c[2] * 255.0) + (static_cast<int>(c[1] * 255.0) << 8) +
           (static_cast<int>(c[0] * 255.0) << 16);
}

void polygonEdgeSpan(int y, int x1, int y1, int x2, int y2, int *lo, int *hi) {
    if (y < std::min(y1, y2) || y > std::max(y1, y2)) return;
    auto widen = [&](int x) {
        if (x < *lo) *lo = x;
        if (x > *hi) *hi = x;
    };
    // A level edge covers its whole length, so both ends count; taking it here also keeps the
    // divisor below from being 0.
    if (y1 == y2) {
        widen(x1);
        widen(x2);
    } else if (x1 == x2) {
        widen(x1);
    } else {
        // Linear interpolation, rounded toward zero: the edge (0, 0)-(10, 4) meets row 1 at 10 * 1
        // / 4 = 2.
        widen(x1 + ((x2 - x1) * (y - y1)) / (y2 - y1));
    }
}

void inkStatusBar(void *, const char *text) {
    if (!game || !game->layout.status || !text) return;
    const screenLayout &l = game->layout;
    // Starts one row down, so the bar's top row survives when the old text is wiped.
    FillArea(0, l.statusTop + 1, ScreenWidth(), l.statusHeight - 1, 0xffffff);
    SetFont(game->font, 0);
    DrawString(10, l.statusTop + 12, text);
    game->drawn = 1;
}

void inkDrawRectOutline(void *, int x, int y, int w, int h, int colour) {
    DrawRect(x + ox(), y + oy(), w, h, inkColour(colour));
}

// The slots are filled by position, so the order must follow the declaration of drawing_ops.
const drawing_ops ink_drawing = {
    inkDrawText,   inkFillRect,  inkDrawLine,   inkDrawPolygon,     inkDrawCircle,
    inkDrawUpdate, inkClip,      inkUnclip,     inkStartDraw,       inkEndDraw,
    inkStatusBar,  inkSnapshotNew, inkSnapshotFree, inkSnapshotCapture, inkSnapshotRestore,
    nullptr,       nullptr,      nullptr,       nullptr,            nullptr,
    nullptr,       nullptr,      nullptr,       nullptr,            nullptr,
};
