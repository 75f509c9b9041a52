/*
 * Turns drawing calls into a log that tests can query. Each callback in the table takes an opaque
 * handle, which must point to a recording_drawing, and appends its name and integer arguments. The
 * queries scan that log and pick arguments by position, so the order a callback stores them in and
 * the indices read in first_outside and max_colour must agree. The canvas wrapper passes its own
 * recorder as the handle to both controller and canvas.
 */
#include "tests/recording_drawing.h"

#include <algorithm>

namespace {

recording_drawing *R(void *h) { return static_cast<recording_drawing *>(h); }

void add(void *h, const char *op, std::vector<int> args, const char *text = nullptr) {
    R(h)->calls.push_back({op, std::move(args), text ? text : ""});
}

void rec_text(void *h, int x, int y, int fonttype, int fontsize, int align, int colour,
              const char *text) {
    add(h, "text", {x, y, fonttype, fontsize, align, colour}, text);
}
void rec_fill_rect(void *h, int x, int y, int w, int hh, int colour) {
    add(h, "fill_rect", {x, y, w, hh, colour});
}
void rec_line(void *h, int x1, int y1, int x2, int y2, int colour) {
    add(h, "line", {x1, y1, x2, y2, colour});
}
void rec_polygon(void *h, const int *coords, int n, int fill, int outline) {
    // The n points are flat x, y pairs and the two colours go last, so a triangle gives 8
    // arguments with its colours at 6 and 7.
    std::vector<int> a(coords, coords + 2 * n);
    a.push_back(fill);
    a.push_back(outline);
    add(h, "polygon", a);
}
void rec_circle(void *h, int cx, int cy, int r, int fill, int outline) {
    add(h, "circle", {cx, cy, r, fill, outline});
}
void rec_mark_dirty(void *h, int x, int y, int w, int hh) { add(h, "mark_dirty", {x, y, w, hh}); }
void rec_set_clip(void *h, int x, int y, int w, int hh) { add(h, "set_clip", {x, y, w, hh}); }
void rec_clear_clip(void *h) { add(h, "clear_clip", {}); }
void rec_begin_frame(void *h) { add(h, "begin_frame", {}); }
void rec_end_frame(void *h) { add(h, "end_frame", {}); }
void rec_status(void *h, const char *text) {
    add(h, "status_line", {}, text);
    R(h)->statuses.push_back(text);
}

// Holds just a size, because capture and restore receive only a position. It travels as a
// screen_snapshot pointer through casts, so only these callbacks may read or delete it.
struct fake_snapshot {
    int w, h;
};

screen_snapshot *rec_snapshot_new(void *h, int w, int hh) {
    add(h, "snapshot_new", {w, hh});
    R(h)->snapshots_live++;
    return reinterpret_cast<screen_snapshot *>(new fake_snapshot{w, hh});
}
void rec_snapshot_free(void *h, screen_snapshot *s) {
    add(h, "snapshot_free", {});
    R(h)->snapshots_live--;
    delete reinterpret_cast<fake_snapshot *>(s);
}
void rec_snapshot_capture(void *h, screen_snapshot *s, int x, int y) {
    auto *f = reinterpret_cast<fake_snapshot *>(s);
    add(h, "snapshot_capture", {x, y, f->w, f->h});
}
void rec_snapshot_restore(void *h, screen_snapshot *s, int x, int y) {
    auto *f = reinterpret_cast<fake_snapshot *>(s);
    add(h, "snapshot_restore", {x, y, f->w, f->h});
}

// Is the rectangle (x, y, w, h) inside the w x h area?
bool rect_inside(int x, int y, int w, int h, int aw, int ah) {
    // Right and bottom edges are exclusive: x 6 with w 4 fits a width of 10, whereas point_inside
    // refuses x 10 there.
    return w >= 0 && h >= 0 && x >= 0 && y >= 0 && x + w <= aw && y + h <= ah;
}
bool point_inside(int x, int y, int aw, int ah) { return x >= 0 && y >= 0 && x < aw && y < ah; }

std::string describe(const drawn_call &c) {
    std::string s = c.op + "(";
    for (size_t i = 0; i < c.args.size(); i++) s += (i ? "," : "") + std::to_string(c.args[i]);
    return s + ")";
}

}  // namespace

// Entries are positional and must follow the member order of drawing_ops.
const drawing_ops recording_drawing_ops = {
    rec_text, rec_fill_rect, rec_line, rec_polygon, rec_circle, rec_mark_dirty,
    rec_set_clip, rec_clear_clip, rec_begin_frame, rec_end_frame, rec_status,
    rec_snapshot_new, rec_snapshot_free, rec_snapshot_capture, rec_snapshot_restore,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int recording_drawing::count(const std::string &op) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const drawn_call &c) { return c.op == op; }));
}

std::string recording_drawing::first_outside(int w, int h) const {
    // Drawing under a clip shows only inside the clip, which is itself
    // checked when it is set.
    bool clipped = false;
    for (const drawn_call &c : calls) {
        const std::vector<int> &a = c.args;
        bool ok = true;
        if (c.op == "set_clip") clipped = true;
        if (c.op == "clear_clip") clipped = false;
        // Dirty rectangles are still checked under a clip.
        if (clipped && c.op != "set_clip" && c.op != "mark_dirty") continue;
        // The polygon loop stops before the two trailing colours: with 8 arguments it visits i =
        // 0, 2 and 4. A circle is tested by two opposite corners of its bounding box.
        if (c.op == "fill_rect" || c.op == "mark_dirty" || c.op == "set_clip")
            ok = rect_inside(a[0], a[1], a[2], a[3], w, h);
        else if (c.op == "line")
            ok = point_inside(a[0], a[1], w, h) && point_inside(a[2], a[3], w, h);
        else if (c.op == "polygon")
            for (size_t i = 0; i + 3 < a.size(); i += 2) ok = ok && point_inside(a[i], a[i + 1], w, h);
        else if (c.op == "circle")
            ok = a[2] >= 0 && point_inside(a[0] - a[2], a[1] - a[2], w, h) &&
                 point_inside(a[0] + a[2], a[1] + a[2], w, h);
        else if (c.op == "text")
            ok = point_inside(a[0], a[1], w, h);
        else if (c.op == "snapshot_capture" || c.op == "snapshot_restore")
            ok = rect_inside(a[0], a[1], a[2], a[3], w, h);
        if (!ok) return describe(c);
    }
    return "";
}

int recording_drawing::max_colour() const {
    // Stays -1 when no call with a colour was recorded; for polygons and circles both fill and
    // outline count.
    int m = -1;
    for (const drawn_call &c : calls) {
        const std::vector<int> &a = c.args;
        if (c.op == "text") m = std::max(m, a[5]);
        else if (c.op == "fill_rect") m = std::max(m, a[4]);
        else if (c.op == "line") m = std::max(m, a[4]);
        else if (c.op == "polygon") m = std::max({m, a[a.size() - 2], a[a.size() - 1]});
        else if (c.op == "circle") m = std::max({m, a[3], a[4]});
    }
    return m;
}

// Members are built in declaration order: rec exists before its address is handed out, and ctrl
// before canvas_new takes it.
recording_canvas::recording_canvas(const puzzle_ops *ops, const drawing_ops *draw)
    : ctrl(controller_create(nullptr, ops, draw, &rec)), cv(canvas_new(draw, ctrl, &rec)) {}

recording_canvas::~recording_canvas() {
    // The canvas was given ctrl, so it goes first; rec, a member, outlives both calls.
    canvas_free(cv);
    controller_destroy(ctrl);
}
