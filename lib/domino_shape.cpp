#include "lib/domino_shape.h"

domino_half_shape domino_half(int px, int py, int tile, int partner_side) {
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
    domino_half_shape d;
    d.r = r;
    if (partner_side == DOMINO_RIGHT || partner_side == DOMINO_LEFT) {
        const int cx = partner_side == DOMINO_RIGHT ? x0 + r : x1 - r;
        d.cx[0] = d.cx[1] = cx;
        d.cy[0] = y0 + r;
        d.cy[1] = y1 - r;
        const int bx = partner_side == DOMINO_RIGHT ? cx : x0;
        const int bw = partner_side == DOMINO_RIGHT ? x1 - cx : cx - x0;
        const int bars[2][4] = {{bx, y0, bw, y1 - y0}, {x0, y0 + r, x1 - x0, y1 - y0 - 2 * r}};
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 4; j++) d.bar[k][j] = bars[k][j];
    } else {
        const int cy = partner_side == DOMINO_BELOW ? y0 + r : y1 - r;
        d.cy[0] = d.cy[1] = cy;
        d.cx[0] = x0 + r;
        d.cx[1] = x1 - r;
        const int by = partner_side == DOMINO_BELOW ? cy : y0;
        const int bh = partner_side == DOMINO_BELOW ? y1 - cy : cy - y0;
        const int bars[2][4] = {{x0, by, x1 - x0, bh}, {x0 + r, y0, x1 - x0 - 2 * r, y1 - y0}};
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 4; j++) d.bar[k][j] = bars[k][j];
    }
    return d;
}
