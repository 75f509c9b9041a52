// Ravad: draw one closed loop through the centres of a grid's squares so
// that it turns on every black circle and goes straight through both
// squares next to it along the loop, and goes straight through every white
// circle and turns in at least one of the squares next to it.  The puzzle
// itself is the `ravad` table (puzzles/catalogue.h); the position record,
// the rule check, the solver and the loop generator's scoring are public so
// that tests can look at them.
#ifndef TESSIVANE_PUZZLES_RAVAD_H
#define TESSIVANE_PUZZLES_RAVAD_H

struct rng;
struct tiling;

// Directions, as bits of a square's segments: the loop leaves the square
// towards x + 1 (R), y - 1 (U), x - 1 (L), y + 1 (D).
enum { RAVAD_R = 1, RAVAD_U = 2, RAVAD_L = 4, RAVAD_D = 8 };

// Circles.
enum { RAVAD_NO_CIRCLE = 0, RAVAD_BLACK = 1, RAVAD_WHITE = 2 };

// Error bits of a square: its segments' directions, and its circle.
enum { RAVAD_CLUE_ERROR = 0x10 };

// What never changes during a game, shared by all its positions.
struct ravad_clues {
    int w, h, n;            // n = w * h; squares are numbered y * w + x
    unsigned char *circle;  // n circles
    int refcount;
};

// The record behind every Ravad puzzle_state.
struct ravad_state {
    ravad_clues *clues;
    unsigned char *lines;   // n squares: the directions of their segments
    unsigned char *errors;  // n squares: flagged segments and RAVAD_CLUE_ERROR
    unsigned char *marks;   // n squares: segments marked as having no line
    unsigned char completed;
    unsigned char used_solve;  // made by a solve move
};

// Difficulty levels.
enum { RAVAD_EASY = 0, RAVAD_TRICKY = 1 };

// Solver results.
enum { RAVAD_CONTRADICTION = 0, RAVAD_SOLVED = 1, RAVAD_STUCK = 2 };

// Solves the clues (w * h circles) at the level.  With the result
// RAVAD_SOLVED, or with partial, every square whose shape the solver fixed
// is written to result (w * h shapes); the others are left alone.
int ravad_solve(int w, int h, const unsigned char *circle, unsigned char *result, int level,
                bool partial);

// The completion test: fills errors (w * h bytes) for the lines and
// returns whether the lines are one loop that keeps every clue and breaks
// no rule.
bool ravad_check(int w, int h, const unsigned char *circle, const unsigned char *lines,
                 unsigned char *errors);

// The generator's loop scoring, for loopmake_generate over a squares
// tiling whose dots are the squares: the number of turns whose two
// neighbours along the boundary of each colour's region go straight.
struct ravad_score_ctx;
ravad_score_ctx *ravad_score_new(const tiling *t);
void ravad_score_free(ravad_score_ctx *ctx);
int ravad_score(void *ctx, const unsigned char *board, int face, int colour);

// The loop look of the environment variable RAVAD_GUI_ZOVED is read once
// per process; this makes the next use read it again.
void ravad_reset_look();

#endif
