// The look of a domino on a square grid: each of its two cells is drawn as
// its half of one rounded rectangle.
#ifndef TESSIVANE_LIB_DOMINO_SHAPE_H
#define TESSIVANE_LIB_DOMINO_SHAPE_H

struct canvas;

// Where the other cell of a domino lies.
enum { DOMINO_RIGHT = 0, DOMINO_LEFT = 1, DOMINO_BELOW = 2, DOMINO_ABOVE = 3 };

// Draws the half of a domino in the tile x tile cell whose top-left corner
// is (px, py): the cell inset by tile / 16 on the three sides away from the
// partner and reaching the cell's edge on the partner's side, its two far
// corners rounded by circles of radius tile / 8.
void draw_domino_half(canvas *cv, int px, int py, int tile, int partner_side, int colour);

#endif
