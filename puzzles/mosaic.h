// Mosaic: paint every cell black or white so that each clue counts the
// black cells of the 3 x 3 block around it.  The puzzle itself is the
// `mosaic` table (puzzles/catalogue.h); the position record is public so
// that tests can look at cells and marks.
#ifndef TESSIVANE_PUZZLES_MOSAIC_H
#define TESSIVANE_PUZZLES_MOSAIC_H

#include <cstdint>

// Cell bytes: the colour in bits 0-1, and the marks of the cell's own clue.
enum {
    MOSAIC_UNPAINTED = 0,
    MOSAIC_BLACK = 1,
    MOSAIC_WHITE = 2,
    MOSAIC_COLOUR = 3,     // mask of the colour bits
    MOSAIC_SATISFIED = 4,  // the clue's block is painted and right
    MOSAIC_ERROR = 8,      // the clue can no longer be met
};

// The clues of one game, shared by all its positions.
struct mosaic_clue {
    uint8_t value;    // 0 .. 9
    uint8_t present;  // 1 when the cell has a clue
};
struct mosaic_clues {
    int refs;
    mosaic_clue *cells;  // w * h
};

struct mosaic_state {
    uint8_t auto_solved;
    int clues_left;  // clues not yet satisfied
    int w, h;
    uint8_t *cells;  // w * h, row-major
    mosaic_clues *clues;
};

#endif
