// Small readers and writers of decimal numbers in parameter, description
// and move texts, beside decimal_read and decimal_value of lib/misc.h.
#ifndef TESSIVANE_LIB_NUMBER_TEXT_H
#define TESSIVANE_LIB_NUMBER_TEXT_H

// v as "%d", a new text (freed with safe_free): the value of a settings
// form's text item.
char *number_text(int v);

// The first character at or after p that is not a decimal digit.
const char *skip_digits(const char *p);

// Reads "%d,%d" at *pp as the standard conversion does (white space and a
// sign before each number), both numbers within the int range, and moves
// *pp past it.  False, with *pp wherever reading stopped, otherwise.
bool decimal_pair_read(const char **pp, int *x, int *y);

#endif
