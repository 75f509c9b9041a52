// The look of a domino on a square grid: each of its two cells is drawn as
// its half of one rounded rectangle, two circles and two bars.
#ifndef TESSIVANE_LIB_DOMINO_SHAPE_H
#define TESSIVANE_LIB_DOMINO_SHAPE_H

#include "engine/canvas.h"

// Where the other cell of a domino lies.
enum { DOMINO_RIGHT = 0, DOMINO_LEFT = 1, DOMINO_BELOW = 2, DOMINO_ABOVE = 3 };

// One cell's half: filled circles of radius r at (cx[k], cy[k]) and
// filled rectangles {x, y, w, h}, all in the domino's colour.
struct domino_half_shape {
    int cx[2], cy[2], r;
    int bar[2][4];
};

// The half of a domino in the tile x tile cell whose top-left corner is
// (px, py): the cell inset by tile / 16 on the three sides away from the
// partner and reaching the cell's edge on the partner's side, its two far
// corners rounded by circles of radius tile / 8.
domino_half_shape domino_half(int px, int py, int tile, int partner_side);

// Draws that half in one colour.  (Inline: the library itself does not
// draw; the puzzles that call this do.)
inline void draw_domino_half(canvas *cv, int px, int py, int tile, int partner_side, int colour) {
    const domino_half_shape d = domino_half(px, py, tile, partner_side);
    for (int k = 0; k < 2; k++) canvas_circle(cv, d.cx[k], d.cy[k], d.r, colour, colour);
    for (const int *b : d.bar) canvas_fill_rect(cv, b[0], b[1], b[2], b[3], colour);
}

#endif
