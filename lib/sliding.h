// Pieces that the tile-moving puzzles draw and word alike: the sunken frame
// round their grid of bevelled tiles, and the status line that counts moves
// (towards a target, when the shuffle had one).
#ifndef TESSIVANE_LIB_SLIDING_H
#define TESSIVANE_LIB_SLIDING_H

#include <cstddef>

struct canvas;

// The sunken frame round the tiles of a grid whose first tile starts at
// (x, y) and that is w x h tiles of ts pixels: a band of ts / 10 pixels on
// every side, the top-left half in the lowlight and the bottom-right half
// in the highlight, each drawn as one filled polygon.
void draw_sunken_frame(canvas *cv, int x, int y, int w, int h, int ts, int highlight, int lowlight);

// The status of a position: after the solve move "Moves since auto-solve:
// %d" (moves - completed); otherwise "COMPLETED! Moves: %d" with the count
// at completion, or "Moves: %d", followed by " (target %d)" when target is
// not 0.  Written into buf of size bytes.
void moves_status(char *buf, size_t size, bool used_solve, int completed, int moves, int target);

#endif
