// Penrose tilings: kites and darts, or thin and thick rhombs, cut from one
// start tile subdivided recursively.  Points and vectors are kept exactly
// as four integers over the unit vectors at 54, 18, -18 and -54 degrees,
// so a corner shared by neighbouring tiles is computed identically by each
// and rounds to the same dot.
#include "tiling/penrose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "lib/uf.h"
#include "tiling/tiling.h"

namespace {

const int TILESIZE = 100;

// An exact point or vector.
struct pvec {
    int a, b, c, d;
};

pvec add(pvec p, pvec q) { return {p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d}; }

// One step of 36 degrees.
pvec rotate_step(pvec v) { return {-v.d, v.a + v.d, v.b - v.d, v.c + v.d}; }

// Rotation by theta degrees, a multiple of 36.
pvec rotate(pvec v, int theta) {
    while (theta < 0) theta += 360;
    theta %= 360;
    for (int n = (360 - theta) / 36; n > 0; n--) v = rotate_step(v);
    return v;
}

pvec scale_up(pvec v) { return {v.a + v.b - v.d, v.c + v.d, v.a + v.b, v.c + v.d - v.a}; }
pvec scale_down(pvec v) { return {v.b - v.d, v.c + v.d - v.b, v.a + v.b - v.c, v.c - v.a}; }

// P + rotate(v scaled by phi^f, theta).
pvec step(pvec p, pvec v, int f, int theta) {
    if (f > 0) v = scale_up(v);
    if (f < 0) v = scale_down(v);
    return add(p, rotate(v, theta));
}

double plane_x(pvec p) { return (p.a + p.d) * 0.5877852 + (p.b + p.c) * 0.9510565; }
double plane_y(pvec p) { return (p.a - p.d) * 0.8090169 + (p.b - p.c) * 0.3090169; }

enum tile_kind { KITE, DART, THIN, THICK };

struct patch {
    int xmin, xmax, ymin, ymax;
    tiling *t;
    sorted_tree *dots;
    int depth;
};

// Adds a final-level tile when every corner lies in the patch.
void add_tile(patch &pc, const pvec *corners, int n) {
    int xs[4], ys[4];
    for (int i = 0; i < n; i++) {
        xs[i] = tiling_round(plane_x(corners[i]));
        ys[i] = tiling_round(plane_y(corners[i]));
        if (xs[i] < pc.xmin || xs[i] > pc.xmax || ys[i] < pc.ymin || ys[i] > pc.ymax) return;
    }
    tiling_face *f = tiling_add_face(pc.t, n);
    for (int i = 0; i < n; i++) f->dots[i] = tiling_dot_at(pc.t, pc.dots, xs[i], ys[i]);
}

// Every tile a half-tile's subdivision ends in lies within this many times
// the length of its vector from its point: the points move by at most phi
// times the vector at each level as the vector shrinks by phi (phi^3 in
// all, 4.24), and a final tile reaches 1.91 times its vector from its point.
const double REACH = 7.0;

void subdivide(patch &pc, tile_kind kind, int s, pvec p, pvec v, int depth) {
    // A half-tile too far from the patch for any of its tiles to lie in it
    // adds nothing, however far it is subdivided.
    const double px = plane_x(p), py = plane_y(p), vx = plane_x(v), vy = plane_y(v);
    const double reach = REACH * std::sqrt(vx * vx + vy * vy) + 2;
    if (px + reach < pc.xmin || px - reach > pc.xmax || py + reach < pc.ymin || py - reach > pc.ymax) return;
    if (s == 1 && depth >= pc.depth) {
        pvec corners[4];
        corners[0] = p;
        switch (kind) {
        case KITE:
            corners[1] = add(p, rotate(v, -36));
            corners[2] = add(p, v);
            corners[3] = add(p, rotate(v, 36));
            break;
        case DART:
            corners[1] = add(p, rotate(v, -72));
            corners[2] = step(p, v, -1, -36);
            corners[3] = add(p, v);
            break;
        case THIN:
            corners[1] = add(p, rotate(v, -36));
            corners[2] = add(add(p, v), rotate(v, -36));
            corners[3] = add(p, v);
            break;
        case THICK:
            corners[1] = add(p, rotate(v, -36));
            corners[2] = step(p, v, 1, 0);
            corners[3] = add(p, rotate(v, 36));
            break;
        }
        add_tile(pc, corners, 4);
    }
    if (depth >= pc.depth) return;
    const int k = depth + 1;
    switch (kind) {
    case KITE: {
        const pvec q = add(p, rotate(v, -36 * s));
        const pvec u = scale_down(rotate(v, 108 * s));
        subdivide(pc, DART, s, p, scale_down(v), k);
        subdivide(pc, KITE, s, q, u, k);
        subdivide(pc, KITE, -s, q, u, k);
        break;
    }
    case DART:
        subdivide(pc, KITE, -s, p, scale_down(rotate(v, -36 * s)), k);
        subdivide(pc, DART, s, add(p, v), scale_down(rotate(v, -144 * s)), k);
        break;
    case THIN:
        subdivide(pc, THICK, -s, add(p, v), scale_down(rotate(v, 180)), k);
        subdivide(pc, THIN, s, add(p, v), scale_down(rotate(v, -108 * s)), k);
        break;
    case THICK:
        subdivide(pc, THICK, -s, add(p, v), scale_down(rotate(v, 180)), k);
        subdivide(pc, THIN, s, add(p, v), scale_down(rotate(v, -108 * s)), k);
        subdivide(pc, THICK, s, add(p, scale_up(v)), scale_down(rotate(v, -144 * s)), k);
        break;
    }
}

// Keeps the faces that have a corner in the largest connected class of
// interior dots (a dot is interior when every side at it has a face on
// both sides), and the dots of those faces; false when nothing is left.
bool keep_largest_piece(tiling *t) {
    const int nd = t->num_dots;
    // Directed sides, from dot to dot, as one sorted list of pairs.
    std::vector<uint64_t> sides;
    auto pair_of = [](int from, int to) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
    };
    for (int i = 0; i < t->num_faces; i++) {
        const tiling_face &f = t->faces[i];
        for (int k = 0; k < f.order; k++)
            sides.push_back(pair_of(tiling_dot_index(t, f.dots[k]),
                                    tiling_dot_index(t, f.dots[(k + 1) % f.order])));
    }
    std::sort(sides.begin(), sides.end());
    auto has = [&](int from, int to) {
        return std::binary_search(sides.begin(), sides.end(), pair_of(from, to));
    };
    std::vector<unsigned char> interior(static_cast<size_t>(nd), 1);
    for (uint64_t s : sides) {
        const int from = static_cast<int>(s >> 32), to = static_cast<int>(s & 0xffffffffu);
        if (!has(to, from)) interior[from] = interior[to] = 0;
    }
    int *uf = uf_new(nd);
    for (uint64_t s : sides) {
        const int from = static_cast<int>(s >> 32), to = static_cast<int>(s & 0xffffffffu);
        if (interior[from] && interior[to]) uf_union(uf, from, to);
    }
    int best = -1, best_size = 0;
    for (int i = 0; i < nd; i++) {
        if (!interior[i] || uf_find(uf, i) != i) continue;
        const int size = uf_size(uf, i);
        if (size > best_size) {
            best_size = size;
            best = i;
        }
    }
    if (best < 0) {
        safe_free(uf);
        return false;
    }

    std::vector<unsigned char> keep_dot(static_cast<size_t>(nd), 0);
    int faces = 0;
    for (int i = 0; i < t->num_faces; i++) {
        tiling_face &f = t->faces[i];
        bool keep = false;
        for (int k = 0; k < f.order && !keep; k++) {
            const int d = tiling_dot_index(t, f.dots[k]);
            keep = interior[d] && uf_find(uf, d) == best;
        }
        if (!keep) {
            safe_free(f.dots);
            continue;
        }
        for (int k = 0; k < f.order; k++) keep_dot[tiling_dot_index(t, f.dots[k])] = 1;
        t->faces[faces++] = f;
    }
    t->num_faces = faces;
    safe_free(uf);

    std::vector<int> renumber(static_cast<size_t>(nd), -1);
    int dots = 0;
    for (int i = 0; i < nd; i++) {
        if (!keep_dot[i]) continue;
        renumber[i] = dots;
        t->dots[dots++] = t->dots[i];
    }
    t->num_dots = dots;
    for (int i = 0; i < faces; i++) {
        tiling_face &f = t->faces[i];
        // The old index is read from the pointer before it is replaced.
        for (int k = 0; k < f.order; k++) f.dots[k] = &t->dots[renumber[f.dots[k] - t->dots]];
    }
    return faces > 0 && dots > 0;
}

}  // namespace

void penrose_patch_size(int which, int tilesize, int w, int h, double *radius, int *start_size,
                        int *depth) {
    const double d = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    const int edge = which == PENROSE_RHOMBS ? tilesize * 5 / 4 : tilesize * 3 / 2;
    const double r = edge * 3.11 * d;
    double size = edge;
    int n = 0;
    while (r > size * 0.22426) {
        size = size * 1.6180339887;
        n++;
    }
    *radius = r;
    *start_size = static_cast<int>(size);
    *depth = n;
}

int penrose_slack(int which, int w, int h) {
    double radius;
    int start, depth;
    penrose_patch_size(which, TILESIZE, w, h, &radius, &start, &depth);
    const double d = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    return static_cast<int>(radius - d);
}

bool penrose_read_desc(const char *desc, int *x, int *y, int *angle) {
    if (!desc || *desc != 'G') return false;
    const char *p = desc + 1;
    if (!decimal_read(&p, x) || *p++ != ',') return false;
    if (!decimal_read(&p, y) || *p++ != ',') return false;
    if (!decimal_read(&p, angle)) return false;
    return *p == '\0';
}

tiling *tiling_gen_penrose(int w, int h, int which, const char *desc) {
    double radius;
    int start, depth;
    penrose_patch_size(which, TILESIZE, w, h, &radius, &start, &depth);

    patch pc;
    pc.t = tiling_alloc_empty();
    pc.t->tilesize = TILESIZE;
    const int64_t cells = static_cast<int64_t>(w > 0 ? w : 0) * (h > 0 ? h : 0);
    tiling_reserve(pc.t, static_cast<int>(9 * cells + 16), static_cast<int>(36 * cells + 64));
    pc.dots = tiling_dot_tree();
    pc.depth = depth;

    int x = 0, y = 0, angle = 0;
    if (desc && !penrose_read_desc(desc, &x, &y, &angle)) x = y = angle = 0;
    pc.xmin = x - TILESIZE * w / 2;
    pc.xmax = x + TILESIZE * w / 2;
    pc.ymin = y - TILESIZE * h / 2;
    pc.ymax = y + TILESIZE * h / 2;

    const pvec p = rotate({start, -start, -start, start}, angle);
    const pvec v = rotate({0, start, 0, 0}, angle);
    subdivide(pc, which == PENROSE_RHOMBS ? THIN : KITE, 1, p, v, 0);
    tree_free(pc.dots);

    if (!keep_largest_piece(pc.t)) {
        tiling_free(pc.t);
        return nullptr;
    }
    tiling *t = pc.t;
    tiling_build_links(t);

    const int pw = pc.xmax - pc.xmin, ph = pc.ymax - pc.ymin;
    t->min_x = t->min_x - (pw - (t->max_x - t->min_x)) / 2;
    t->max_x = t->min_x + pw;
    t->min_y = t->min_y - (ph - (t->max_y - t->min_y)) / 2;
    t->max_y = t->min_y + ph;
    return t;
}

tiling *tiling_gen_penrose_kites(int w, int h, const char *desc) {
    return tiling_gen_penrose(w, h, PENROSE_KITE_DART, desc);
}

tiling *tiling_gen_penrose_rhombs(int w, int h, const char *desc) {
    return tiling_gen_penrose(w, h, PENROSE_RHOMBS, desc);
}

char *penrose_random_desc(int type, int w, int h, rng *r) {
    const int which = type == TILING_PENROSE_RHOMBS ? PENROSE_RHOMBS : PENROSE_KITE_DART;
    char buf[64];
    for (;;) {
        const int64_t slack = penrose_slack(which, w, h);
        int x, y;
        do {
            x = rng_below(r, static_cast<int>(2 * slack)) - static_cast<int>(slack);
            y = rng_below(r, static_cast<int>(2 * slack)) - static_cast<int>(slack);
        } while (static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y > slack * slack);
        const int angle = 36 * rng_below(r, 10);
        std::snprintf(buf, sizeof buf, "G%d,%d,%d", x, y, angle);
        tiling *t = tiling_gen_penrose(w, h, which, buf);
        if (t) {
            tiling_free(t);
            return dup_string(buf);
        }
    }
}
