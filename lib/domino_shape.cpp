#include "lib/domino_shape.h"

domino_half_shape domino_half(int px, int py, int tile, int partner_side) {
    const int inset = tile / 16, r = tile / 8;
    // Worked out along u, the axis of the partner, and v across it.
    const bool across = partner_side == DOMINO_RIGHT || partner_side == DOMINO_LEFT;
    const bool after = partner_side == DOMINO_RIGHT || partner_side == DOMINO_BELOW;
    const int pu = across ? px : py, pv = across ? py : px;
    // The cell inset on the three sides away from the partner.
    const int u0 = after ? pu + inset : pu, u1 = after ? pu + tile : pu + tile - inset;
    const int v0 = pv + inset, v1 = pv + tile - inset;
    // The far corners are circles r in from the inset edges; one bar joins
    // them, the other reaches from them to the partner's side.
    const int cu = after ? u0 + r : u1 - r;
    const int circles[2][2] = {{cu, v0 + r}, {cu, v1 - r}};
    const int bars[2][4] = {{after ? cu : u0, v0, after ? u1 - cu : cu - u0, v1 - v0},
                            {u0, v0 + r, u1 - u0, v1 - v0 - 2 * r}};
    domino_half_shape d;
    d.r = r;
    for (int k = 0; k < 2; k++) {
        d.cx[k] = circles[k][across ? 0 : 1];
        d.cy[k] = circles[k][across ? 1 : 0];
        const int *b = bars[k];
        d.bar[k][0] = across ? b[0] : b[1];
        d.bar[k][1] = across ? b[1] : b[0];
        d.bar[k][2] = across ? b[2] : b[3];
        d.bar[k][3] = across ? b[3] : b[2];
    }
    return d;
}
