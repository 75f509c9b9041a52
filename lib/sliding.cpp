/*
 * Paints the frame as two polygons and words the status line in one or two pieces, cut to the
 * buffer's size.
 */
#include "lib/sliding.h"

#include <cstdio>

#include "engine/canvas.h"

void draw_sunken_frame(canvas *cv, int x, int y, int w, int h, int ts, int highlight, int lowlight) {
    const int hw = ts / 10;
    const int x0 = x - hw, y0 = y - hw;
    const int x1 = x + w * ts + hw - 1, y1 = y + h * ts + hw - 1;
    int coords[10] = {x1, y1, x1, y0, x1 - ts, y0 + ts, x0 + ts, y1 - ts, x0, y1};
    canvas_polygon(cv, coords, 5, highlight, highlight);
    // Only the first corner moves, from bottom right to top left; the other four points are the
    // edge that both halves share.
    coords[0] = x0;
    coords[1] = y0;
    canvas_polygon(cv, coords, 5, lowlight, lowlight);
}

void moves_status(char *buf, size_t size, bool used_solve, int completed, int moves, int target) {
    if (used_solve) {
        std::snprintf(buf, size, "Moves since auto-solve: %d", moves - completed);
        return;
    }
    int len;
    if (completed)
        len = std::snprintf(buf, size, "COMPLETED! Moves: %d", completed);
    else
        len = std::snprintf(buf, size, "Moves: %d", moves);
    // snprintf returns the untruncated length, so the target follows only a first part that
    // fitted.
    if (target && len >= 0 && static_cast<size_t>(len) < size)
        std::snprintf(buf + len, size - static_cast<size_t>(len), " (target %d)", target);
}
