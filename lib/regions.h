// Random division of a rectangle into connected regions of equal size.
#ifndef TESSIVANE_LIB_REGIONS_H
#define TESSIVANE_LIB_REGIONS_H

struct rng;

// Attempts divide_regions makes before it gives up on randomness.  Square
// grids need one or two; only long strips two or three cells wide come near.
const int DIVIDE_REGIONS_ATTEMPTS = 1000;

// A new uf (lib/uf.h) over the w * h cells, cell y * w + x, whose classes are
// w * h / k random connected regions of k cells each.  k should divide
// w * h; when it does not, the cells left over stay singletons (k < 1 counts
// as 1).  Each attempt grows the regions from a fresh random permutation and
// can get stuck; after DIVIDE_REGIONS_ATTEMPTS stuck attempts the rows are
// cut into runs of k cells along a snaking path instead, so the call always
// ends with a valid division.
int *divide_regions(int w, int h, int k, rng *r);
// The same with the number of attempts given (0: the snaking cut at once,
// with no draws).
int *divide_regions_bounded(int w, int h, int k, rng *r, int max_attempts);

#endif
