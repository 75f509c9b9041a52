#include <gtest/gtest.h>

#include <vector>

#include "lib/domino_shape.h"

namespace {

std::vector<int> flat(const domino_half_shape &d) {
    std::vector<int> v = {d.cx[0], d.cy[0], d.cx[1], d.cy[1], d.r};
    for (const int *b : d.bar) v.insert(v.end(), b, b + 4);
    return v;
}

TEST(DominoShape, HalvesMeetAtThePartnersSideAndTurnWithIt) {
    // A tile of 32: inset 2, corner radius 4.  The left half of a domino
    // lying across reaches the cell's right edge; its corners are 6 in
    // from the cell's left, top and bottom edges.
    EXPECT_EQ(flat(domino_half(0, 0, 32, DOMINO_RIGHT)),
              (std::vector<int>{6, 6, 6, 26, 4, 6, 2, 26, 28, 2, 6, 30, 20}));
    // Its right half mirrors it and starts at its own left edge.
    EXPECT_EQ(flat(domino_half(32, 0, 32, DOMINO_LEFT)),
              (std::vector<int>{58, 6, 58, 26, 4, 32, 2, 26, 28, 32, 6, 30, 20}));
    // Upright, the same with x and y exchanged.
    EXPECT_EQ(flat(domino_half(0, 0, 32, DOMINO_BELOW)),
              (std::vector<int>{6, 6, 26, 6, 4, 2, 6, 28, 26, 6, 2, 20, 30}));
    EXPECT_EQ(flat(domino_half(0, 32, 32, DOMINO_ABOVE)),
              (std::vector<int>{6, 58, 26, 58, 4, 2, 32, 28, 26, 6, 32, 20, 30}));
}

}  // namespace
