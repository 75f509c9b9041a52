// A drawing back end for tests: records every call it receives.
#ifndef TESSIVANE_TESTS_RECORDING_DRAWING_H
#define TESSIVANE_TESTS_RECORDING_DRAWING_H

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "engine/puzzle.h"

struct drawn_call {
    std::string op;          // "text", "fill_rect", "line", "polygon", "circle", ...
    std::vector<int> args;   // coordinates, sizes and colours in call order
    std::string text;        // text and status_line
};

struct recording_drawing {
    std::vector<drawn_call> calls;
    std::vector<std::string> statuses;
    int snapshots_live = 0;

    // Calls of one kind.
    int count(const std::string &op) const;
    // The first drawing call that reaches outside 0 .. w-1, 0 .. h-1, or an
    // empty text when every call stays inside.  Calls under a clip count
    // as inside (the clip itself must be).
    std::string first_outside(int w, int h) const;
    // The largest colour number used.
    int max_colour() const;
};

// With status_line and the snapshot entries; no pick_text or thick_line.
extern const drawing_ops recording_drawing_ops;

// A canvas over the recording back end, with the controller of the puzzle
// that it reports status texts through.  Views are drawn onto cv.  A test
// may give a back end of its own instead (a copy of recording_drawing_ops
// with some entries changed), which must outlive the canvas.
struct recording_canvas {
    recording_drawing rec;
    controller *ctrl;
    canvas *cv;
    explicit recording_canvas(const puzzle_ops *ops,
                              const drawing_ops *draw = &recording_drawing_ops);
    ~recording_canvas();
    recording_canvas(const recording_canvas &) = delete;
    recording_canvas &operator=(const recording_canvas &) = delete;
};

#endif
