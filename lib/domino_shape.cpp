#include "lib/domino_shape.h"

#include "engine/canvas.h"

void draw_domino_half(canvas *cv, int px, int py, int tile, int partner_side, int colour) {
    const int inset = tile / 16, r = tile / 8;
    int x0 = px + inset, y0 = py + inset, x1 = px + tile - inset, y1 = py + tile - inset;
    switch (partner_side) {
    case DOMINO_RIGHT: x1 = px + tile; break;
    case DOMINO_LEFT: x0 = px; break;
    case DOMINO_BELOW: y1 = py + tile; break;
    default: y0 = py; break;
    }
    // The two far corners, on the side opposite the partner, are circles
    // r in from the inset edges; one bar joins them and one reaches from
    // them to the partner's side.
    if (partner_side == DOMINO_RIGHT || partner_side == DOMINO_LEFT) {
        const int cx = partner_side == DOMINO_RIGHT ? x0 + r : x1 - r;
        canvas_circle(cv, cx, y0 + r, r, colour, colour);
        canvas_circle(cv, cx, y1 - r, r, colour, colour);
        if (partner_side == DOMINO_RIGHT)
            canvas_fill_rect(cv, cx, y0, x1 - cx, y1 - y0, colour);
        else
            canvas_fill_rect(cv, x0, y0, cx - x0, y1 - y0, colour);
        canvas_fill_rect(cv, x0, y0 + r, x1 - x0, y1 - y0 - 2 * r, colour);
    } else {
        const int cy = partner_side == DOMINO_BELOW ? y0 + r : y1 - r;
        canvas_circle(cv, x0 + r, cy, r, colour, colour);
        canvas_circle(cv, x1 - r, cy, r, colour, colour);
        if (partner_side == DOMINO_BELOW)
            canvas_fill_rect(cv, x0, cy, x1 - x0, y1 - cy, colour);
        else
            canvas_fill_rect(cv, x0, y0, x1 - x0, cy - y0, colour);
        canvas_fill_rect(cv, x0 + r, y0, x1 - x0 - 2 * r, y1 - y0, colour);
    }
}
