// Rizez: code breaking.  The program hides a row of coloured pegs; each
// guess is answered with black markers (right colour in the right place)
// and white markers (right colour in another place), and the player has a
// limited number of guesses.  The puzzle itself is the `rizez` table
// (puzzles/catalogue.h); the position record is public so that tests can
// look at guesses, markers and the secret.
#ifndef TESSIVANE_PUZZLES_RIZEZ_H
#define TESSIVANE_PUZZLES_RIZEZ_H

// The result of a position.
enum { RIZEZ_REVEALED = -2, RIZEZ_FAILED = -1, RIZEZ_GOING = 0, RIZEZ_SOLVED = 1 };
// Feedback markers.
enum { RIZEZ_NO_MARKER = 0, RIZEZ_BLACK = 1, RIZEZ_WHITE = 2 };

struct rizez_params {
    int colours, pegs, guesses;
    unsigned char blanks;      // a guess may leave places empty (colour 0)
    unsigned char duplicates;  // the secret may repeat a colour
};

// A row of pegs: colours (0 empty, 1 .. colours) and feedback markers.
struct rizez_row {
    int n;
    int *colours;
    int *markers;
};

struct rizez_state {
    rizez_params params;
    rizez_row *rows;      // one per guess
    unsigned char *holds;  // one per peg place
    rizez_row secret;
    int next;             // the index of the next guess
    int result;           // RIZEZ_GOING, _SOLVED, _FAILED or _REVEALED
};

#endif
