// RizirEze: finding hidden balls with lasers.  Balls hide in an arena of
// w x h cells with 2(w + h) laser positions round it; a beam fired in is
// reported as a hit, a reflection, or the position it leaves by.  The
// player marks the cells thought to hold balls and has the marks judged.
// The puzzle itself is the `rizireze` table (puzzles/catalogue.h); the
// position record is public so that tests can look at cells and lasers.
#ifndef TESSIVANE_PUZZLES_RIZIREZE_H
#define TESSIVANE_PUZZLES_RIZIREZE_H

// Flags of an arena cell.
enum { RIZIREZE_BALL = 1, RIZIREZE_GUESS = 2, RIZIREZE_LOCK = 4 };
// A laser's result (also a border cell's display, with pair numbers from 1)
// and the flags a check adds to a laser's table entry.
enum {
    RIZIREZE_UNFIRED = -1,
    RIZIREZE_OMITTED = 0x800,
    RIZIREZE_REFLECT = 0x1000,
    RIZIREZE_HIT = 0x2000,
    RIZIREZE_WRONG = 0x4000,
};

struct rizireze_state {
    int w, h, minballs, maxballs;
    int nballs;    // balls placed
    int nlasers;   // 2(w + h)
    // (w + 2) x (h + 2), row-major: the arena at columns 1..w and rows 1..h
    // (cell flags), the laser positions in the ring round it (what each
    // shows: 0 not fired, a pair number, RIZIREZE_REFLECT or _HIT).
    int *grid;
    // Per laser: RIZIREZE_UNFIRED, the laser at the beam's other end,
    // RIZIREZE_REFLECT or RIZIREZE_HIT, with the check's flags or-ed in.
    int *lasers;
    int next_pair;
    int guesses;  // cells marked
    int right, wrong, missed;  // after the reveal
    unsigned char revealed, just_wrong;
};

#endif
