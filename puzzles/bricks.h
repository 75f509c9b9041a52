// Bricks: shade bricks of a wall whose rows are shifted by half a brick, so
// that every shaded brick above the bottom row rests on a shaded brick, no
// three shaded bricks lie side by side, and every number counts the shaded
// bricks among its six neighbours.  The puzzle itself is the `bricks` table
// (puzzles/catalogue.h); the position record and the rule checker, which
// the drawing runs during a drag, are public so that tests can look at the
// cell words.
#ifndef TESSIVANE_PUZZLES_BRICKS_H
#define TESSIVANE_PUZZLES_BRICKS_H

// The wall is stored skewed in a rectangle of gw = w + (h + 1) / 2 - 1
// columns and h rows; row y begins with (h - y) / 2 outside positions (one
// fewer when y and h are both even) and ends with y / 2 of them.  Position
// (c, y) is drawn half a brick further right for every row down, so its six
// neighbours are (c, y-1) and (c+1, y-1) above, (c-1, y) and (c+1, y) beside
// and (c-1, y+1) and (c, y+1) below.
//
// Cell word, one per storage position.
enum {
    BRICKS_CLUE = 0x07,    // clue value when the bits 0x38 are clear; 7 shows "?"
    BRICKS_OUTSIDE = 0x08, // the whole word of an outside position
    BRICKS_SHADED = 0x10,
    BRICKS_EMPTY = 0x20,   // marked as not shaded
    BRICKS_UNKNOWN = 0x30,
    BRICKS_STATE = 0x30,   // 0 for a clue or an outside position
    BRICKS_ERROR = 0x40,   // unsupported shaded brick, or a clue that cannot be met
    BRICKS_MARK_LEFT = 0x80,     // error mark at the brick's top-left corner
    BRICKS_MARK_RIGHT = 0x100,   // error mark at its top-right corner
    BRICKS_TRIPLE_RIGHT = 0x200, // in a shaded triple that goes on to the right
    BRICKS_TRIPLE_LEFT = 0x400,  // in a shaded triple that goes on to the left
    BRICKS_TICKED = 0x800,       // a clue the player has ticked off
    BRICKS_ERRORS = 0x7c0,
};

// The record behind every Bricks puzzle_state.
struct bricks_state {
    int w, h, gw;
    int *cells;  // gw * h words
    unsigned char completed;
    unsigned char auto_solved;  // made by the solve move
};

// Checks the rules over gw * h cell words, leaving the error bits in them:
// 0 every rule met, 1 unfinished, 2 a rule broken.  In strict mode any
// unknown brick makes the result 1, whatever else was found.
int bricks_check(int gw, int h, int *cells, bool strict);

#endif
