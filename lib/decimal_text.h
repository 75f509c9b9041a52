// A number written out as a new text, for the settings forms of puzzles
// (whose text fields the form owns and frees).
#ifndef TESSIVANE_LIB_DECIMAL_TEXT_H
#define TESSIVANE_LIB_DECIMAL_TEXT_H

// v in decimal, as "%d" writes it; a new text, freed with safe_free.
char *decimal_text(int v);

#endif
