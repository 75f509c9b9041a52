// Random pairing of the cells of a rectangle into dominoes.
#ifndef TESSIVANE_LIB_DOMINOES_H
#define TESSIVANE_LIB_DOMINOES_H

struct rng;

// Fills result[y * w + x] with the partner of each of the w * h cells; when
// w * h is odd exactly one cell is its own partner.  scratch holds w * h
// ints and scratch2 2 * w * h; nothing happens unless w and h are positive.
void domino_pairing_into(int w, int h, rng *r, int *result, int *scratch, int *scratch2);
// The same into a new array of w * h ints (freed with safe_free).
int *domino_pairing(int w, int h, rng *r);

#endif
