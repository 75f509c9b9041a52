// The random loop generator: colours the faces of a tiling white and black
// so that the white faces form one connected region and the black faces,
// with the outside of the tiling, another; the boundary between the two is
// then a single random loop.
#ifndef TESSIVANE_TILING_LOOPMAKE_H
#define TESSIVANE_TILING_LOOPMAKE_H

struct rng;
struct tiling;

// Board values, one byte per face in face order.  The outside of the
// tiling counts as black wherever a face's colour is asked across an
// outline edge.
enum { LOOPMAKE_WHITE = 0, LOOPMAKE_GREY = 1, LOOPMAKE_BLACK = 2 };

// A scoring callback that steers the choice of the next face: called with
// the face already set to colour on the board, it returns the score of that
// board (higher is preferred).  Each such call is followed by one with the
// face set back to grey and colour -1, which the callback uses to bring its
// own records back in line; the face finally chosen gets one more call
// with its colour.
typedef int (*loopmake_score_fn)(void *ctx, const unsigned char *board, int face, int colour);

// Fills board (one byte per face) with white and black; a face that could
// take neither colour stays grey.  A tiling without faces is left alone.
void loopmake_generate(const tiling *t, unsigned char *board, rng *r, loopmake_score_fn score,
                       void *ctx);

// Whether the face may take colour: it must touch that colour along a side,
// and the faces of that colour round it must form one unbroken run that is
// not the whole ring of faces touching it.
bool loopmake_can_colour(const tiling *t, const unsigned char *board, int face, int colour);

// The number of the face's sides whose other face has that colour (an
// outline side counts as black).
int loopmake_count_edge_neighbours(const tiling *t, const unsigned char *board, int face,
                                   int colour);

#endif
