// Maximum bipartite matching.  Given an rng, the matching found is a random
// one of the maximum matchings, drawn in a fixed order so that the same seed
// always gives the same matching.
#ifndef TESSIVANE_LIB_MATCHING_H
#define TESSIVANE_LIB_MATCHING_H

struct rng;

// A caller-owned block of bimatch_scratch_bytes(nl, nr) bytes, reused across
// calls by callers that match repeatedly.
typedef void bimatch_scratch;

// 4 * (4 * nl + 3 * nr + 3 * min(nl, nr) + 9); negative sizes count as 0.
int bimatch_scratch_bytes(int nl, int nr);

// Finds a maximum matching between nl left and nr right vertices, where
// adj[u] lists adjlen[u] right neighbours of left vertex u.  Returns its size.
// left_partner[u] / right_partner[v] (either may be null) receive the partner
// or -1.  With an rng the search order is random and the adjacency lists are
// permuted in place; without one nothing is drawn and the lists are untouched.
// List entries outside 0 .. nr - 1 are never followed.  Allocates nothing.
int bimatch_run(bimatch_scratch *scratch, int nl, int nr, int **adj, const int *adjlen, rng *r,
                int *left_partner, int *right_partner);

// bimatch_run with a scratch block of its own.  Allocation failure ends the
// program (safe_malloc), so the result is always the matching size.
int bimatch_compute(int nl, int nr, int **adj, const int *adjlen, rng *r, int *left_partner,
                    int *right_partner);

#endif
