// Small helpers shared by the engine and the puzzles.
#ifndef TESSIVANE_LIB_MISC_H
#define TESSIVANE_LIB_MISC_H

#include "engine/puzzle.h"

struct rng;

// Exchanges n bytes at a and b (which must not overlap).
void swap_blocks(void *a, void *b, int n);
// Shuffles n elements of size bytes; exactly n - 1 draws, from i = n - 1 down.
void shuffle_array(void *base, int n, int size, rng *r);
// Moves (x, y) one step for the four cursor codes, wrapping or clamping.
void cursor_step(int button, int *x, int *y, int w, int h, bool wrap);

// Reads a decimal number at *pp as "%d" does (leading white space, a sign,
// at least one digit) and moves *pp past it.  False, with *pp unchanged,
// when there is no number or it lies beyond the int range.
bool decimal_read(const char **pp, int *out);
// The decimal number the standard conversion finds at the start of text,
// held to the range of a 32-bit int whatever the width of long; *end, when
// asked for, is left after what was read.
int decimal_value(const char *text, const char **end = nullptr);
// Reads count numbers separated by single commas, each as decimal_read
// reads it ("3,-1,12"); what follows the last is not looked at.  False
// when one is missing or lies beyond the int range.
bool decimal_read_list(const char *p, int *out, int count);
// Reads "%d,%d" at *pp as decimal_read reads each number, and moves *pp
// past it.  False, with *pp wherever reading stopped, otherwise.
bool decimal_pair_read(const char **pp, int *x, int *y);
// The decimal text of v, new.
char *decimal_text(int v);
// The first character at or after s that is not a decimal digit.
const char *digits_end(const char *s);
// Reads the decimal digits at *pp (no sign, no white space) as a number no
// larger than cap + 1, so that no run of digits can overflow, and moves *pp
// past them; 0 when there are none.  cap must be below INT_MAX.
int digits_read_capped(const char **pp, int cap);
// Reads the size at the start of a parameter text, "W" (a square) or
// "WxH", each as decimal_value reads it, and returns what follows it.
const char *grid_size_parse(const char *text, int *w, int *h);

char *hex_encode(const unsigned char *bytes, int len);
// Reads exactly 2 * len characters; non-digits count as 0.
unsigned char *hex_decode(const char *text, int len);

void option_items_free(option_item *items);
// The parameter text "WxH" of a w x h grid, new.
char *grid_size_text(int w, int h);
// A settings form that starts with "Width" and "Height" (OPT_TEXT items
// holding w and h): room for `more` items of the puzzle's own after them,
// then the OPT_END item.
option_item *grid_size_form(int w, int h, int more = 0);
void key_bindings_free(key_binding *keys, int n);

// Pads name with spaces to width - 1 characters and terminates it.
void pad_copy(char *dst, int width, const char *name);

// A colour table as colour_table hands it over: a new copy of n colours
// (red, green, blue, each 0 to 1), with *count set to n.
float *colour_table_copy(const float (*rgb)[3], int n, int *count);
// The same from n grey levels, each level in all three channels.
float *colour_table_greys(const float *grey, int n, int *count);

// Writes the host's background into colour bg and derives a highlight (x1.2)
// and a lowlight (x0.8) from it; -1 leaves that colour alone.
void colours_with_highlights(void *host_handle, float *colours, int bg, int highlight,
                             int lowlight);

#endif
