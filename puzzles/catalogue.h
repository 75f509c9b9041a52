// Every puzzle of the collection, sorted by title in byte order.
#ifndef TESSIVANE_PUZZLES_CATALOGUE_H
#define TESSIVANE_PUZZLES_CATALOGUE_H

#include "engine/puzzle.h"

// These declarations give the records external linkage; a const object at namespace scope is
// otherwise private to its source file. A file that defines one, as clusters.cpp does, includes
// this header first, or the table's reference to it would not link. A new puzzle needs a line here
// and an entry in the table.
extern const puzzle_ops abcd;
extern const puzzle_ops ascent;
extern const puzzle_ops boats;
extern const puzzle_ops bricks;
extern const puzzle_ops bridges;
extern const puzzle_ops clusters;
extern const puzzle_ops creek;
extern const puzzle_ops crossnum;
extern const puzzle_ops cube;
extern const puzzle_ops deravuz;
extern const puzzle_ops devavodiro;
extern const puzzle_ops dovezodu;
extern const puzzle_ops doz;
extern const puzzle_ops keen;
extern const puzzle_ops lightup;
// Shares its name with the standard container: a source that also includes <map> must write
// std::map, since after a using-directive for std the bare name would be ambiguous.
extern const puzzle_ops map;
extern const puzzle_ops mathrax;
extern const puzzle_ops mines;
extern const puzzle_ops mosaic;
extern const puzzle_ops pattern;
extern const puzzle_ops range;
extern const puzzle_ops ravad;
extern const puzzle_ops rezazori;
extern const puzzle_ops rivodev;
extern const puzzle_ops rizez;
extern const puzzle_ops rizireze;
extern const puzzle_ops rodovude;
extern const puzzle_ops rovadazu;
extern const puzzle_ops rovuvud;
extern const puzzle_ops rozavuv;
extern const puzzle_ops rudadize;
extern const puzzle_ops ruzod;
extern const puzzle_ops salad;
extern const puzzle_ops singles;
extern const puzzle_ops slant;
extern const puzzle_ops solo;
extern const puzzle_ops spokes;
extern const puzzle_ops sticks;
extern const puzzle_ops tents;
extern const puzzle_ops towers;
extern const puzzle_ops undead;
extern const puzzle_ops unequal;
extern const puzzle_ops unruly;
extern const puzzle_ops vorovu;
extern const puzzle_ops vudi;
extern const puzzle_ops vudovevu;
extern const puzzle_ops zara;
extern const puzzle_ops zavedod;
extern const puzzle_ops zezov;
extern const puzzle_ops zizerar;
extern const puzzle_ops zoved;
extern const puzzle_ops zuvi;

// Null-terminated, sorted by title (strcmp).
extern const puzzle_ops *const puzzle_catalogue[];
// The array is declared here without a bound, so other files cannot apply sizeof to it and ask
// this instead.
int puzzle_catalogue_count();
// The puzzle with this title, or null.
const puzzle_ops *puzzle_by_title(const char *title);

#endif
