/*
 * Pins down the pixel-to-cell arithmetic of the grid helpers and the text that the run-length
 * writer builds. Each test feeds literal inputs and compares exact results, sharing no state with
 * the others.
 */
#include <gtest/gtest.h>

#include <climits>

#include "lib/grid.h"
#include "lib/rle.h"

namespace {

// Plain C++ division would round 15 - 16 = -1 up to index 0, so pixels before the border must
// floor to -1. A zero or negative tile gives -1, and differences beyond int stop at its limits.
TEST(Grid, IndexAtIsFloorDivisionFromTheBorder) {
    struct row {
        int pixel, tile, border, index;
    } rows[] = {
        {16, 32, 16, 0},  {47, 32, 16, 0},  {48, 32, 16, 1},  {15, 32, 16, -1},
        {-16, 32, 16, -1}, {-17, 32, 16, -2}, {0, 1, 0, 0},    {5, 0, 0, -1},
        {5, -3, 0, -1},   {INT_MIN, 1, INT_MAX, INT_MIN}, {INT_MAX, 1, INT_MIN, INT_MAX},
    };
    for (const row &r : rows)
        EXPECT_EQ(grid_index_at(r.pixel, r.tile, r.border), r.index)
            << r.pixel << " " << r.tile << " " << r.border;
}

TEST(Grid, CellAtKeepsToTheGrid) {
    const grid_geometry g = {5, 7, 32, 16};
    int c = -9, r = -9;
    EXPECT_TRUE(g.cell_at(16, 16, &c, &r));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(g.cell_at(5 * 32 + 15, 7 * 32 + 15, &c, &r));
    EXPECT_EQ(c, 4);
    EXPECT_EQ(r, 6);
    const int outside[][2] = {{15, 40}, {40, 15}, {5 * 32 + 16, 40}, {40, 7 * 32 + 16}};
    for (const auto &xy : outside) EXPECT_FALSE(g.cell_at(xy[0], xy[1], &c, &r));
    EXPECT_EQ(g.x_of(2), 80);
    int w, h;
    grid_area(5, 7, 32, 32, &w, &h);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 256);
}

TEST(Rle, RunsNumbersAndSeparators) {
    rle_writer out;
    out.empty(27);
    out.number(3);
    out.number(12);
    out.empty();
    out.number(4);
    out.text("X");
    out.number(5);
    out.empty(2);
    // 27 empties become z (26) plus a (1); the underscore appears only where two numbers would
    // otherwise touch.
    EXPECT_EQ(out.finish(), "za3_12a4X5b");

    rle_writer short_runs('y');
    short_runs.empty(26);
    EXPECT_EQ(short_runs.finish(), "ya");
    std::string s;
    rle_append_run(s, 0);
    EXPECT_EQ(s, "");
}

}  // namespace
