// Start positions of the tile-shifting puzzles: every number of a range
// first .. first + n - 1 exactly once, written in row-major order as n
// decimal numbers separated by commas ("3,1,2,4").  The same reading serves
// a grid whose tiles are numbered from 1 and one whose gap is 0.
#ifndef TESSIVANE_LIB_PERMUTATION_H
#define TESSIVANE_LIB_PERMUTATION_H

// The first fault of the text, number by number, or null when it holds
// each of first .. first + n - 1 once and nothing else:
//   "Not enough numbers in string"  no digit where a number should start,
//                                   or the text ends before the last one;
//   "Expected comma after number"   a number before the last followed by
//                                   anything but ',';
//   "Excess junk at end of string"  anything after the last number;
//   "Number out of range"           outside first .. first + n - 1, also a
//                                   number beyond the int range;
//   "Number used twice"             a value that came before.
// No sign and no white space are taken.  n must be at least 1.
const char *permutation_check(const char *text, int n, int first);

// The n numbers of a text that permutation_check accepted, in order.
void permutation_read(const char *text, int n, int *values);

// The n values as such a text: a new text (safe_free).
char *permutation_format(const int *values, int n);

#endif
