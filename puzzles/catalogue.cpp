/*
 * Keeps pointers to the puzzle records in one table that ends in a null, which the title lookup
 * stops at and the count leaves out.
 */
#include "puzzles/catalogue.h"

#include <cstring>

const puzzle_ops *const puzzle_catalogue[] = {
    &abcd,
    &ascent,
    &boats,
    &bricks,
    &bridges,
    &clusters,
    &creek,
    &crossnum,
    &cube,
    &deravuz,
    &devavodiro,
    &dovezodu,
    &doz,
    &keen,
    &lightup,
    &map,
    &mathrax,
    &mines,
    &mosaic,
    &pattern,
    &range,
    &ravad,
    &rezazori,
    &rivodev,
    &rizez,
    &rizireze,
    &rodovude,
    &rovadazu,
    &rovuvud,
    &rozavuv,
    &rudadize,
    &ruzod,
    &salad,
    &singles,
    &slant,
    &solo,
    &spokes,
    &sticks,
    &tents,
    &towers,
    &undead,
    &unequal,
    &unruly,
    &vorovu,
    &vudi,
    &vudovevu,
    &zara,
    &zavedod,
    &zezov,
    &zizerar,
    &zoved,
    &zuvi,
    nullptr,
};

int puzzle_catalogue_count() {
    // The array has 53 elements, 52 puzzles and the closing null, so this gives 52.
    return static_cast<int>(sizeof(puzzle_catalogue) / sizeof(puzzle_catalogue[0])) - 1;
}

const puzzle_ops *puzzle_by_title(const char *title) {
    // The match is exact and case-sensitive: "Clusters" finds its record, "clusters" runs on to
    // the null.
    for (int i = 0; puzzle_catalogue[i]; i++)
        if (std::strcmp(puzzle_catalogue[i]->title, title) == 0) return puzzle_catalogue[i];
    return nullptr;
}
