// Vudi: a lights puzzle.  Flipping a square changes the squares of its
// pattern; the aim is to make every square light.  The puzzle itself is the
// `vudi` table (puzzles/catalogue.h); the position record and the solver are
// public so that tests can look inside.
#ifndef TESSIVANE_PUZZLES_VUDI_H
#define TESSIVANE_PUZZLES_VUDI_H

#include <string>

// The flip matrix of a game, shared by all its positions: entry i * n + j
// is 1 when flipping square i changes square j.
struct vudi_matrix {
    int refcount;
    int n;
    unsigned char *entries;  // n * n
};

enum { VUDI_DARK = 1, VUDI_HINTED = 2 };

struct vudi_state {
    int w, h;
    int moves;
    unsigned char completed;    // every square became light; never cleared
    unsigned char used_solve;   // set by the solve move, kept by every later move
    unsigned char hints_shown;  // set by the solve move, cleared on completion
    unsigned char *cells;       // w * h: VUDI_DARK, VUDI_HINTED (still to flip)
    vudi_matrix *matrix;
};

// The keyboard cursor.
struct vudi_ui {
    int cx, cy;
    bool visible;
};

// The squares to flip that make every square of s light, fewest flips
// first, as one '0' or '1' per square; false when no flips do.  With more
// free choices than a search can afford, the answer is a valid one that
// leaves every free choice unflipped.  *free_columns, when asked for,
// receives the number of free choices.
bool vudi_solve(const vudi_state *s, std::string *flips, int *free_columns = nullptr);

#endif
