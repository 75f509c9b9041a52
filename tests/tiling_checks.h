// Checks shared by the tests of the grid library: the invariants of a
// built tiling, digests of its faces and boards, and the sizes a puzzle
// accepts for each type.
#ifndef TESSIVANE_TESTS_TILING_CHECKS_H
#define TESSIVANE_TESTS_TILING_CHECKS_H

#include <string>
#include <vector>

struct tiling;

// What a test asks of a tiling beyond the invariants every tiling keeps.
struct tiling_expectations {
    bool one_piece = true;          // num_edges = num_faces + num_dots - 1
    bool first_appearance = true;   // dots numbered by first appearance
    bool tight_box = true;          // the bounding box is the dots' extremes
    bool anticlockwise = false;     // Floret's sense
};

// The first broken invariant, or "" when the tiling keeps them all.
std::string tiling_fault(const tiling *t, const tiling_expectations &want);

// Whether the faces form one piece joined through their sides.
bool tiling_connected(const tiling *t);

// SHA-1 (in hexadecimal) of the faces' corner coordinates in face order.
std::string tiling_digest(const tiling *t);
// SHA-1 of any bytes, in hexadecimal.
std::string bytes_digest(const void *data, int len);

// The sizes that Zoved's limits accept for a library type.
struct tiling_limits {
    int min_both, min_one, max;
};
tiling_limits zoved_limits(int type);
// Every (w, h) the limits accept.
std::vector<std::pair<int, int>> accepted_sizes(int type);

// The tiling a game of the type and size would build, its description
// drawn from the seed text (as a puzzle's generator draws it).
tiling *game_tiling(int type, int w, int h, const char *seed, std::string *desc = nullptr);

#endif
