// Geometry of a rectangular grid of square cells: where a cell is drawn,
// which cell a point falls in, and how large an area the grid needs.
// Each puzzle keeps its own border and area formulas (they differ from
// puzzle to puzzle and fix every pixel it draws); these helpers only do the
// arithmetic that is the same for all of them.
#ifndef TESSIVANE_LIB_GRID_H
#define TESSIVANE_LIB_GRID_H

#include <cstdint>

// The index of the tile a pixel coordinate falls in, counted from a first
// tile that starts `border` pixels in: floor((pixel - border) / tile), so a
// pixel before the first tile gives a negative index.  -1 when the tile size
// is not positive (the engine can shrink the tile size to nothing).
inline int grid_index_at(int pixel, int tile, int border) {
    if (tile <= 0) return -1;
    const int64_t d = static_cast<int64_t>(pixel) - border;
    const int64_t q = d >= 0 ? d / tile : -((-d + tile - 1) / tile);
    if (q < INT32_MIN) return INT32_MIN;
    if (q > INT32_MAX) return INT32_MAX;
    return static_cast<int>(q);
}

// True when (x, y) is a cell of a w x h grid.
inline bool grid_inside(int x, int y, int w, int h) { return x >= 0 && x < w && y >= 0 && y < h; }

// A w x h grid of tile-pixel cells whose first cell starts border pixels in
// on both axes.
struct grid_geometry {
    int w, h;
    int tile;
    int border;

    // The left or top pixel of column or row i.
    int x_of(int i) const { return border + i * tile; }
    int y_of(int i) const { return border + i * tile; }
    // The column or row a pixel falls in, negative or beyond the grid
    // outside it.
    int col_at(int x) const { return grid_index_at(x, tile, border); }
    int row_at(int y) const { return grid_index_at(y, tile, border); }
    // The cell under a point: false when the point is outside every cell.
    bool cell_at(int x, int y, int *col, int *row) const {
        const int c = col_at(x), r = row_at(y);
        if (!grid_inside(c, r, w, h)) return false;
        *col = c;
        *row = r;
        return true;
    }
};

// The puzzle area of a w x h grid of tile-pixel cells with `margin` pixels
// added to each axis in all (both borders, or whatever else a puzzle puts
// round its grid).
inline void grid_area(int w, int h, int tile, int margin, int *pw, int *ph) {
    *pw = w * tile + margin;
    *ph = h * tile + margin;
}

#endif
