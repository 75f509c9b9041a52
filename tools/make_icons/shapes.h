// The button, menu and key icons, drawn from simple shapes: strokes, arcs,
// discs, rectangles and polygons, painted one over the other at several
// samples a pixel and averaged down to the panel's greys.
#ifndef TESSIVANE_TOOLS_MAKE_ICONS_SHAPES_H
#define TESSIVANE_TOOLS_MAKE_ICONS_SHAPES_H

#include <vector>

#include "tools/make_icons/picture.h"

// Every icon that is not a puzzle's, under the name the front end uses.
std::vector<named_picture> shape_icons();

#endif
