// The drawing back end: the canvas's operations turned into screen calls on
// the game screen, in puzzle-area coordinates and the puzzle's colours.
#ifndef TESSIVANE_FRONTEND_INK_H
#define TESSIVANE_FRONTEND_INK_H

#include "engine/canvas.h"
#include "platform/inkview.h"

// A saved screen rectangle; the record owns its bitmap.
struct screen_snapshot {
    int w;
    int h;
    ibitmap *bitmap;
};

// Every slot draws on the single game screen (the handle is not read).
extern const drawing_ops ink_drawing;

// The colour number as 0xRRGGBB from the game screen's colour table.
int inkColour(int i);
// Widens [lo, hi] by where the edge (x1, y1)-(x2, y2) crosses row y.
void polygonEdgeSpan(int y, int x1, int y1, int x2, int y2, int *lo, int *hi);
// The status text in the game screen's status bar, when it has one.
void inkStatusBar(void *handle, const char *text);
// An unfilled rectangle; the table has no slot for it.
void inkDrawRectOutline(void *handle, int x, int y, int w, int h, int colour);

#endif
