// Rozavuv: roll a ball over a grid of walls, stops and mines to collect
// every gem.  The puzzle itself is the `rozavuv` table
// (puzzles/catalogue.h); the position record and the solver are public so
// that tests can look inside.
#ifndef TESSIVANE_PUZZLES_ROZAVUV_H
#define TESSIVANE_PUZZLES_ROZAVUV_H

#include <string>

struct route;

struct rozavuv_state {
    int w, h;
    int ball_x, ball_y;
    int gems;                   // gems left
    char *grid;                 // w * h letters, row-major: 'w' wall, 's' stop, 'm' mine, 'g' gem, 'b' blank
    int slide;                  // squares the last move rolled over
    unsigned char dead;
    unsigned char solver_used;
    route *solution;            // the solver's directions, shared; null for none
    int solution_pos;           // the next direction to play in it
};

// The direction steps: 0 N, 1 NE, 2 E, ... 7 NW, clockwise; y grows down.
int rozavuv_dx(int d);
int rozavuv_dy(int d);

// The direction the stored solution plays next, or -1 when there is none.
int rozavuv_next_direction(const rozavuv_state *s);

// The moves (direction digits) that collect every gem left from position s
// and bring the ball back to where it rests; false with *error set when
// there are none.
bool rozavuv_solve(const rozavuv_state *s, std::string *moves, const char **error);

#endif
