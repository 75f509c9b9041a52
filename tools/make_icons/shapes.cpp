#include "tools/make_icons/shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Samples a pixel each way: 64 samples give every grey between black and
// white before the picture is brought down to 16 levels.
constexpr int SAMPLES = 8;
constexpr double PI = 3.14159265358979323846;

constexpr int BLACK = 0;
constexpr int WHITE = 255;
// The ink of a greyed button: light, yet plain on the panel.
constexpr int GREYED = 170;

struct point {
    double x, y;
};

// A picture being painted, in icon pixels (0 to size), at SAMPLES x SAMPLES
// samples a pixel.  While `turn` is not 0 every shape is drawn turned by that
// many degrees clockwise about the centre.
struct sketch {
    int size = 0;
    std::vector<uint8_t> grey;
    double turn = 0;
};

sketch blank(int size, int paper) {
    sketch s;
    s.size = size;
    s.grey.assign(static_cast<size_t>(size * SAMPLES) * (size * SAMPLES), static_cast<uint8_t>(paper));
    return s;
}

// Paints grey into every sample of the box whose centre lies inside the shape.
template <typename Inside>
void paint(sketch &s, double x0, double y0, double x1, double y1, int grey, Inside inside) {
    const int n = s.size * SAMPLES;
    const double c = s.size / 2.0;
    const double cs = std::cos(-s.turn * PI / 180), sn = std::sin(-s.turn * PI / 180);
    if (s.turn != 0) x0 = y0 = 0, x1 = y1 = s.size;
    const int i0 = std::max(0, static_cast<int>(std::floor(x0 * SAMPLES)));
    const int i1 = std::min(n, static_cast<int>(std::ceil(x1 * SAMPLES)));
    const int j0 = std::max(0, static_cast<int>(std::floor(y0 * SAMPLES)));
    const int j1 = std::min(n, static_cast<int>(std::ceil(y1 * SAMPLES)));
    for (int j = j0; j < j1; j++)
        for (int i = i0; i < i1; i++) {
            double x = (i + 0.5) / SAMPLES, y = (j + 0.5) / SAMPLES;
            if (s.turn != 0) {
                const double dx = x - c, dy = y - c;
                x = c + dx * cs - dy * sn;
                y = c + dx * sn + dy * cs;
            }
            if (inside(x, y)) s.grey[static_cast<size_t>(j) * n + i] = static_cast<uint8_t>(grey);
        }
}

double distance_to_segment(double x, double y, point a, point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

bool in_round_rect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    const double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
    const double dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
}

void rect(sketch &s, double x0, double y0, double x1, double y1, int grey) {
    paint(s, x0, y0, x1, y1, grey,
          [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
}

void round_rect(sketch &s, double x0, double y0, double x1, double y1, double r, int grey) {
    paint(s, x0, y0, x1, y1, grey,
          [&](double x, double y) { return in_round_rect(x, y, x0, y0, x1, y1, r); });
}

// The outline of a rounded rectangle, `width` thick inside its edge.
void frame(sketch &s, double x0, double y0, double x1, double y1, double r, double width, int grey) {
    const double ri = std::max(0.0, r - width);
    paint(s, x0, y0, x1, y1, grey, [&](double x, double y) {
        return in_round_rect(x, y, x0, y0, x1, y1, r) &&
               !in_round_rect(x, y, x0 + width, y0 + width, x1 - width, y1 - width, ri);
    });
}

void disc(sketch &s, point c, double r, int grey) {
    paint(s, c.x - r, c.y - r, c.x + r, c.y + r, grey,
          [&](double x, double y) { return std::hypot(x - c.x, y - c.y) <= r; });
}

// A circle of radius r drawn `width` thick, centred on the radius.
void ring(sketch &s, point c, double r, double width, int grey) {
    const double o = r + width / 2;
    paint(s, c.x - o, c.y - o, c.x + o, c.y + o, grey,
          [&](double x, double y) { return std::fabs(std::hypot(x - c.x, y - c.y) - r) <= width / 2; });
}

// A straight stroke with round ends.
void stroke(sketch &s, point a, point b, double width, int grey) {
    const double h = width / 2;
    paint(s, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
          std::max(a.y, b.y) + h, grey,
          [&](double x, double y) { return distance_to_segment(x, y, a, b) <= h; });
}

void strokes(sketch &s, const std::vector<point> &pts, double width, int grey) {
    for (size_t i = 1; i < pts.size(); i++) stroke(s, pts[i - 1], pts[i], width, grey);
}

// The point at `angle` degrees clockwise from the east on the circle.
point on_circle(point c, double r, double angle) {
    return {c.x + r * std::cos(angle * PI / 180), c.y + r * std::sin(angle * PI / 180)};
}

// The arc of the circle clockwise from angle a0 to angle a1 (degrees from
// the east, a0 < a1), `width` thick, with round ends.
void arc(sketch &s, point c, double r, double width, double a0, double a1, int grey) {
    const double o = r + width / 2;
    const point e0 = on_circle(c, r, a0), e1 = on_circle(c, r, a1);
    paint(s, c.x - o, c.y - o, c.x + o, c.y + o, grey, [&](double x, double y) {
        if (std::hypot(x - e0.x, y - e0.y) <= width / 2 || std::hypot(x - e1.x, y - e1.y) <= width / 2)
            return true;
        if (std::fabs(std::hypot(x - c.x, y - c.y) - r) > width / 2) return false;
        double a = std::atan2(y - c.y, x - c.x) * 180 / PI;
        while (a < a0) a += 360;
        return a <= a1;
    });
}

// Even-odd fill of the polygon.
void polygon(sketch &s, const std::vector<point> &pts, int grey) {
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const point &p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    paint(s, x0, y0, x1, y1, grey, [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const point a = pts[i], b = pts[j];
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
        }
        return in;
    });
}

// A filled arrow head with its tip at `tip`, pointing along (dx, dy).
void head(sketch &s, point tip, double dx, double dy, double length, double half, int grey) {
    const double n = std::hypot(dx, dy);
    dx /= n, dy /= n;
    const point base{tip.x - dx * length, tip.y - dy * length};
    polygon(s, {tip, {base.x - dy * half, base.y + dx * half}, {base.x + dy * half, base.y - dx * half}},
            grey);
}

// An arc ending in an arrow head at its clockwise end.
void arc_arrow(sketch &s, point c, double r, double width, double a0, double a1, double length,
               double half, int grey) {
    // The arc stops short of the head's base so the head keeps its point.
    const double stop = a1 - (length * 0.6) / r * 180 / PI;
    arc(s, c, r, width, a0, stop, grey);
    const point b = on_circle(c, r, a1 - length / r * 180 / PI);
    const point t = on_circle(c, r, a1);
    head(s, {t.x + (t.x - b.x) * 0.25, t.y + (t.y - b.y) * 0.25}, t.x - b.x, t.y - b.y, length * 1.1,
         half, grey);
}

// The sketch brought down to the icon's levels.
picture finish(const sketch &s) {
    picture p;
    p.w = p.h = s.size;
    p.level.resize(static_cast<size_t>(s.size) * s.size);
    const int n = s.size * SAMPLES;
    for (int y = 0; y < s.size; y++)
        for (int x = 0; x < s.size; x++) {
            int sum = 0;
            for (int j = 0; j < SAMPLES; j++)
                for (int i = 0; i < SAMPLES; i++)
                    sum += s.grey[static_cast<size_t>(y * SAMPLES + j) * n + x * SAMPLES + i];
            p.level[static_cast<size_t>(y) * s.size + x] =
                level_of_grey(static_cast<double>(sum) / (SAMPLES * SAMPLES));
        }
    return p;
}

picture mirrored(const picture &p) {
    picture m = p;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            m.level[static_cast<size_t>(y) * p.w + x] = p.level[static_cast<size_t>(y) * p.w + p.w - 1 - x];
    return m;
}

// ---- The designs, on a 96-pixel square ---------------------------------
// Each draws in `ink` on `paper`; `paper` is also the colour of holes cut
// into the ink.  The title-bar icons show at the panel's height (about 40
// pixels), so their strokes are bold.

typedef void (*design)(sketch &s, int ink, int paper);

constexpr double W = 9;  // the common stroke

void draw_back(sketch &s, int ink, int) {
    stroke(s, {30, 48}, {80, 48}, 11, ink);
    head(s, {12, 48}, -1, 0, 30, 26, ink);
}

void draw_home(sketch &s, int ink, int paper) {
    polygon(s, {{48, 12}, {88, 50}, {8, 50}}, ink);
    rect(s, 22, 44, 74, 84, ink);
    round_rect(s, 40, 58, 56, 84, 3, paper);
}

void draw_menu(sketch &s, int ink, int) {
    for (double y : {24.0, 43.0, 62.0}) round_rect(s, 16, y, 80, y + 10, 3, ink);
}

void draw_refresh(sketch &s, int ink, int) { arc_arrow(s, {48, 50}, 28, 10, 20, 290, 20, 15, ink); }

// A die with five pips: the game menu.
void draw_game(sketch &s, int ink, int) {
    frame(s, 14, 14, 82, 82, 14, 8, ink);
    for (point p : {point{32, 32}, point{64, 32}, point{48, 48}, point{32, 64}, point{64, 64}})
        disc(s, p, 6.5, ink);
}

// Three sliders: the presets.
void draw_presets(sketch &s, int ink, int) {
    const double ys[] = {26, 48, 70}, knobs[] = {34, 62, 44};
    for (int i = 0; i < 3; i++) {
        stroke(s, {16, ys[i]}, {80, ys[i]}, 6, ink);
        disc(s, {knobs[i], ys[i]}, 9, ink);
    }
}

// An arrow back along the top, its tail curling round under it.
void draw_undo(sketch &s, int ink, int) {
    stroke(s, {34, 32}, {56, 32}, W, ink);
    arc(s, {56, 53}, 21, W, 270, 450, ink);
    stroke(s, {56, 74}, {30, 74}, W, ink);
    head(s, {10, 32}, -1, 0, 26, 16, ink);
}

void draw_swap(sketch &s, int ink, int) {
    stroke(s, {14, 32}, {64, 32}, W, ink);
    head(s, {86, 32}, 1, 0, 24, 14, ink);
    stroke(s, {32, 64}, {82, 64}, W, ink);
    head(s, {10, 64}, -1, 0, 24, 14, ink);
}

void draw_page(sketch &s, int ink, int) { ring(s, {48, 48}, 26, 10, ink); }
void draw_page_select(sketch &s, int ink, int) { disc(s, {48, 48}, 32, ink); }

// Five points on a 48-pixel square.
void draw_star(sketch &s, int ink, int) {
    std::vector<point> pts;
    for (int k = 0; k < 10; k++) pts.push_back(on_circle({24, 25.5}, k % 2 ? 9 : 22, -90 + 36 * k));
    polygon(s, pts, ink);
}

// The backspace key: a tag pointing left with a cross in it.
void draw_clear(sketch &s, int ink, int) {
    strokes(s, {{34, 20}, {84, 20}, {84, 76}, {34, 76}, {10, 48}, {34, 20}}, 8, ink);
    stroke(s, {46, 35}, {70, 61}, 8, ink);
    stroke(s, {70, 35}, {46, 61}, 8, ink);
}

// A paint bucket, tipped to pour, and the drop it pours.
void draw_fill(sketch &s, int ink, int paper) {
    s.turn = 45;
    polygon(s, {{16, 38}, {64, 38}, {60, 84}, {20, 84}}, ink);
    stroke(s, {20, 46}, {60, 46}, 3, paper);
    arc(s, {40, 38}, 19, 6, 180, 360, ink);
    s.turn = 0;
    polygon(s, {{80, 50}, {90, 72}, {70, 72}}, ink);
    disc(s, {80, 74}, 10, ink);
}

// Arrows to all four sides.
void draw_arrows(sketch &s, int ink, int) {
    for (int d = 0; d < 4; d++) {
        const double dx = d == 0 ? 1 : d == 2 ? -1 : 0, dy = d == 1 ? 1 : d == 3 ? -1 : 0;
        stroke(s, {48 + dx * 8, 48 + dy * 8}, {48 + dx * 26, 48 + dy * 26}, 8, ink);
        head(s, {48 + dx * 42, 48 + dy * 42}, dx, dy, 18, 13, ink);
    }
}

// A cell full of pencil marks.
void draw_marks(sketch &s, int ink, int) {
    frame(s, 12, 12, 84, 84, 8, 6, ink);
    for (double y : {30.0, 48.0, 66.0})
        for (double x : {30.0, 48.0, 66.0}) disc(s, {x, y}, 6, ink);
}

// A pencil from the top right to its point at the bottom left, at `scale`
// about (cx, cy).
void pencil(sketch &s, int ink, int paper, double cx, double cy, double scale) {
    auto at = [&](double x, double y) { return point{cx + (x - 48) * scale, cy + (y - 48) * scale}; };
    s.turn = 45;
    const point a = at(36, 8), b = at(60, 64);
    round_rect(s, a.x, a.y, b.x, b.y, 3 * scale, ink);
    rect(s, a.x, at(0, 20).y, b.x, at(0, 24).y, paper);
    polygon(s, {at(36, 67), at(60, 67), at(48, 90)}, ink);
    s.turn = 0;
}

void draw_pencil(sketch &s, int ink, int paper) { pencil(s, ink, paper, 48, 48, 1.0); }

void draw_pencil_add(sketch &s, int ink, int paper) {
    pencil(s, ink, paper, 56.5, 48, 0.85);
    stroke(s, {24, 10}, {24, 38}, 8, ink);
    stroke(s, {10, 24}, {38, 24}, 8, ink);
}

void draw_pencil_remove(sketch &s, int ink, int paper) {
    pencil(s, ink, paper, 56.5, 48, 0.85);
    stroke(s, {10, 24}, {38, 24}, 8, ink);
}

void draw_circle(sketch &s, int ink, int) { ring(s, {48, 48}, 31, 11, ink); }

void draw_cross(sketch &s, int ink, int) {
    stroke(s, {22, 22}, {74, 74}, 12, ink);
    stroke(s, {74, 22}, {22, 74}, 12, ink);
}

void draw_shuffle(sketch &s, int ink, int paper) {
    strokes(s, {{12, 66}, {32, 66}, {58, 30}, {70, 30}}, W, ink);
    // The second path crosses over the first with a gap round it.
    strokes(s, {{12, 30}, {32, 30}, {58, 66}, {70, 66}}, W + 8, paper);
    strokes(s, {{12, 30}, {32, 30}, {58, 66}, {70, 66}}, W, ink);
    head(s, {88, 30}, 1, 0, 22, 14, ink);
    head(s, {88, 66}, 1, 0, 22, 14, ink);
}

void draw_lock(sketch &s, int ink, int paper) {
    arc(s, {48, 40}, 17, W, 180, 360, ink);
    stroke(s, {31, 40}, {31, 48}, W, ink);
    stroke(s, {65, 40}, {65, 48}, W, ink);
    round_rect(s, 20, 44, 76, 86, 6, ink);
    disc(s, {48, 60}, 6, paper);
    polygon(s, {{45, 62}, {51, 62}, {53, 74}, {43, 74}}, paper);
}

void draw_grid(sketch &s, int ink, int) {
    frame(s, 12, 12, 84, 84, 4, 7, ink);
    for (double v : {36.0, 60.0}) {
        rect(s, v - 3, 12, v + 3, 84, ink);
        rect(s, 12, v - 3, 84, v + 3, ink);
    }
}

// A bold arrow pointing up; the other directions are this one turned.
void draw_up(sketch &s, int ink, int) {
    stroke(s, {48, 40}, {48, 84}, 14, ink);
    head(s, {48, 10}, 0, -1, 36, 32, ink);
}

void draw_left(sketch &s, int ink, int paper) {
    s.turn = -90;
    draw_up(s, ink, paper);
    s.turn = 0;
}

void draw_right(sketch &s, int ink, int paper) {
    s.turn = 90;
    draw_up(s, ink, paper);
    s.turn = 0;
}

void draw_down(sketch &s, int ink, int paper) {
    s.turn = 180;
    draw_up(s, ink, paper);
    s.turn = 0;
}

// A fresh page with a plus on it.
void draw_new(sketch &s, int ink, int) {
    strokes(s, {{24, 12}, {58, 12}, {76, 30}, {76, 84}, {24, 84}, {24, 12}}, 7, ink);
    strokes(s, {{58, 12}, {58, 30}, {76, 30}}, 6, ink);
    stroke(s, {50, 44}, {50, 72}, 8, ink);
    stroke(s, {36, 58}, {64, 58}, 8, ink);
}

// A light bulb: the solution.
void draw_solve(sketch &s, int ink, int) {
    arc(s, {48, 38}, 24, 7, 135, 405, ink);
    strokes(s, {on_circle({48, 38}, 24, 135), {39, 66}, {57, 66}, on_circle({48, 38}, 24, 45)}, 7, ink);
    stroke(s, {38, 75}, {58, 75}, 6, ink);
    stroke(s, {41, 84}, {55, 84}, 6, ink);
}

void draw_help(sketch &s, int ink, int) {
    ring(s, {48, 48}, 38, 7, ink);
    arc(s, {48, 38}, 12, 9, 170, 400, ink);
    strokes(s, {on_circle({48, 38}, 12, 400), {48, 54}, {48, 58}}, 9, ink);
    disc(s, {48, 70}, 5.5, ink);
}

// A door frame with an arrow leaving it.
void draw_exit(sketch &s, int ink, int) {
    strokes(s, {{54, 26}, {54, 14}, {18, 14}, {18, 82}, {54, 82}, {54, 70}}, 8, ink);
    stroke(s, {36, 48}, {70, 48}, W, ink);
    head(s, {90, 48}, 1, 0, 22, 15, ink);
}

// A bin: everything stored is thrown away.
void draw_reset(sketch &s, int ink, int) {
    stroke(s, {16, 24}, {80, 24}, 7, ink);
    strokes(s, {{38, 22}, {40, 13}, {56, 13}, {58, 22}}, 6, ink);
    strokes(s, {{24, 32}, {30, 84}, {66, 84}, {72, 32}}, 7, ink);
    for (double x : {39.0, 48.0, 57.0}) stroke(s, {x, 40}, {x, 74}, 5, ink);
}

void draw_box(sketch &s, int ink, int) { frame(s, 12, 12, 84, 84, 10, 8, ink); }

void draw_yes(sketch &s, int ink, int paper) {
    draw_box(s, ink, paper);
    strokes(s, {{28, 50}, {42, 64}, {70, 32}}, 10, ink);
}

void draw_decr(sketch &s, int ink, int paper) {
    draw_box(s, ink, paper);
    stroke(s, {30, 48}, {66, 48}, 10, ink);
}

void draw_incr(sketch &s, int ink, int paper) {
    draw_decr(s, ink, paper);
    stroke(s, {48, 30}, {48, 66}, 10, ink);
}

// The looks of a button.
enum look { NORMAL, PRESSED, GREY };

picture make(design d, look how, int size = 96) {
    if (how == PRESSED) {
        sketch s = blank(size, WHITE);
        round_rect(s, 3, 3, size - 3, size - 3, size / 6.0, BLACK);
        d(s, WHITE, BLACK);
        return finish(s);
    }
    sketch s = blank(size, WHITE);
    d(s, how == GREY ? GREYED : BLACK, WHITE);
    return finish(s);
}

}  // namespace

std::vector<named_picture> shape_icons() {
    std::vector<named_picture> out;
    auto add = [&](const char *name, picture p) { out.push_back({name, std::move(p)}); };
    const std::pair<const char *, design> bar[] = {
        {"icon_back", draw_back},       {"icon_home", draw_home}, {"icon_menu", draw_menu},
        {"icon_refresh", draw_refresh}, {"icon_game", draw_game}, {"icon_presets", draw_presets},
    };
    for (const auto &b : bar) {
        add(b.first, make(b.second, NORMAL));
        add((std::string(b.first) + "_tap").c_str(), make(b.second, PRESSED));
    }
    add("bt_undo", make(draw_undo, NORMAL));
    add("bt_undo_disabled", make(draw_undo, GREY));
    add("bt_redo", mirrored(make(draw_undo, NORMAL)));
    add("bt_redo_disabled", mirrored(make(draw_undo, GREY)));
    add("bt_swap", make(draw_swap, NORMAL));
    add("bt_page", make(draw_page, NORMAL));
    add("bt_page_select", make(draw_page_select, NORMAL));
    add("ic_star", make(draw_star, NORMAL, 48));
    const std::pair<const char *, design> keys[] = {
        {"key_clear", draw_clear},
        {"key_fill", draw_fill},
        {"key_arrows", draw_arrows},
        {"key_marks", draw_marks},
        {"key_pencil", draw_pencil},
        {"key_pencil_add", draw_pencil_add},
        {"key_pencil_remove", draw_pencil_remove},
        {"key_circle", draw_circle},
        {"key_cross", draw_cross},
        {"key_shuffle", draw_shuffle},
        {"key_lock", draw_lock},
        {"key_grid", draw_grid},
        {"key_up", draw_up},
        {"key_left", draw_left},
        {"key_right", draw_right},
        {"key_down", draw_down},
        {"menu_new", draw_new},
        {"menu_solve", draw_solve},
        {"menu_help", draw_help},
        {"menu_exit", draw_exit},
        {"menu_reset", draw_reset},
        {"cfg_yes", draw_yes},
        {"cfg_no", draw_box},
    };
    for (const auto &k : keys) add(k.first, make(k.second, NORMAL));
    // Restart turns the other way from the refresh arrow.
    add("menu_restart", mirrored(make(draw_refresh, NORMAL)));
    add("cfg_decr", make(draw_decr, NORMAL));
    add("cfg_decr_tap", make(draw_decr, PRESSED));
    add("cfg_incr", make(draw_incr, NORMAL));
    add("cfg_incr_tap", make(draw_incr, PRESSED));
    return out;
}
