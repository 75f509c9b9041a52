// The per-type tables of the grid library: one generator and one size
// function for each tiling type.  Private to tiling/.
#ifndef TESSIVANE_TILING_TILING_TYPES_H
#define TESSIVANE_TILING_TILING_TYPES_H

struct tiling;

// Builds the faces of a w x h tiling and links them; desc as checked by
// tiling_check_desc.  Null when the type can make nothing of it.
typedef tiling *(*tiling_generator)(int w, int h, const char *desc);
// The nominal tile size and drawing extent for w x h.
typedef void (*tiling_size_fn)(int w, int h, int *tilesize, int *xextent, int *yextent);

struct tiling_type_entry {
    tiling_generator generate;
    tiling_size_fn size;
};

// Types 0-13 (tiling/periodic.cpp); 14 and 15 are filled in by tiling.cpp.
extern const tiling_type_entry periodic_tiling_types[14];

#endif
