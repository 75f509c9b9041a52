// The two Penrose tiling types of the grid library.  Their tilings are cut
// from one very large tile, subdivided recursively in exact integer
// arithmetic; a description "G<x>,<y>,<angle>" says where the w x h patch
// lies on that tile (offsets in grid units) and how far the tile is turned
// (a multiple of 36 degrees).
#ifndef TESSIVANE_TILING_PENROSE_H
#define TESSIVANE_TILING_PENROSE_H

struct rng;
struct tiling;

enum { PENROSE_KITE_DART = 0, PENROSE_RHOMBS = 1 };

// For a w x h patch of tiles of size `tilesize`: the radius of the start
// tile's usable disc, the start tile's size and the number of subdivisions.
void penrose_patch_size(int which, int tilesize, int w, int h, double *radius, int *start_size,
                        int *depth);
// How far a patch centre may lie from the start tile's centre: the integer
// part of (radius - sqrt(w^2 + h^2)).
int penrose_slack(int which, int w, int h);

// Reads "G%d,%d,%d" exactly (nothing after it); false for anything else or
// for numbers beyond the int range.
bool penrose_read_desc(const char *desc, int *x, int *y, int *angle);

// The largest connected piece of the patch that desc names (null: offsets
// and angle 0), linked; null when the patch holds no usable piece.
tiling *tiling_gen_penrose(int w, int h, int which, const char *desc);
tiling *tiling_gen_penrose_kites(int w, int h, const char *desc);
tiling *tiling_gen_penrose_rhombs(int w, int h, const char *desc);

// A new random description naming a usable patch, for type 14 or 15.
char *penrose_random_desc(int type, int w, int h, rng *r);

#endif
