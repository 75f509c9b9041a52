// The tiling record, its construction and linking, the description check,
// the nearest-edge search and the face incentre.
#include "tiling/tiling.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "lib/host.h"
#include "lib/memory.h"
#include "lib/tree.h"
#include "tiling/penrose.h"
#include "tiling/tiling_types.h"

namespace {

// The largest sizes the library builds: far beyond what any puzzle asks,
// small enough that every count fits an int.
const int MAX_SIDE = 1024;
const int MAX_CELLS = 1 << 16;
const int MAX_PENROSE_SIDE = 64;

bool size_ok(int type, int w, int h) {
    if (w < 0 || h < 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
    if (static_cast<int64_t>(w) * h > MAX_CELLS) return false;
    if (type >= TILING_PENROSE_KITE_DART && (w > MAX_PENROSE_SIDE || h > MAX_PENROSE_SIDE))
        return false;
    return true;
}

void penrose_size(int w, int h, int *tilesize, int *xextent, int *yextent) {
    *tilesize = 100;
    *xextent = 100 * w;
    *yextent = 100 * h;
}

const tiling_type_entry &type_entry(int type) {
    static const tiling_type_entry penrose[2] = {
        {tiling_gen_penrose_kites, penrose_size},
        {tiling_gen_penrose_rhombs, penrose_size},
    };
    if (type < TILING_PENROSE_KITE_DART) return periodic_tiling_types[type];
    return penrose[type - TILING_PENROSE_KITE_DART];
}

bool type_ok(int type) { return type >= 0 && type < TILING_TYPES; }

// Dots ordered by y, then x.
int compare_dots(const void *av, const void *bv) {
    const tiling_dot *a = static_cast<const tiling_dot *>(av);
    const tiling_dot *b = static_cast<const tiling_dot *>(bv);
    if (a->y != b->y) return a->y < b->y ? -1 : 1;
    if (a->x != b->x) return a->x < b->x ? -1 : 1;
    return 0;
}

// Edges ordered by their unordered pair of dots, the lower dot first.  The
// dots lie in one array, so their addresses order them as their indices do.
void edge_key(const tiling_edge *e, uintptr_t *lo, uintptr_t *hi) {
    uintptr_t a = reinterpret_cast<uintptr_t>(e->dot1), b = reinterpret_cast<uintptr_t>(e->dot2);
    *lo = a < b ? a : b;
    *hi = a < b ? b : a;
}

int compare_edges(const void *av, const void *bv) {
    uintptr_t alo, ahi, blo, bhi;
    edge_key(static_cast<const tiling_edge *>(av), &alo, &ahi);
    edge_key(static_cast<const tiling_edge *>(bv), &blo, &bhi);
    if (alo != blo) return alo < blo ? -1 : 1;
    if (ahi != bhi) return ahi < bhi ? -1 : 1;
    return 0;
}

// The corner of f at dot d, or -1.
int corner_of(const tiling_face *f, const tiling_dot *d) {
    for (int k = 0; k < f->order; k++)
        if (f->dots[k] == d) return k;
    return -1;
}

tiling_face *other_face(const tiling_edge *e, const tiling_face *f) {
    return e->face1 == f ? e->face2 : e->face1;
}

// Fills d's edges and faces in rotational order (faces[0] already set):
// forward from faces[0] across the side of each face that ends at d; on
// reaching the outside, backward from faces[0] across the sides that leave
// d, filling the arrays from their end.
void link_dot(tiling_dot *d) {
    const int m = d->order;
    tiling_face *f = d->faces[0];
    if (m == 0 || !f) return;
    int j = 0;
    bool outside = false;
    for (;;) {
        const int k = corner_of(f, d);
        if (k < 0) return;
        tiling_edge *e = f->edges[(k + f->order - 1) % f->order];
        if (!e) return;
        d->edges[j] = e;
        if (j + 1 == m) break;
        tiling_face *g = other_face(e, f);
        if (!g) {
            outside = true;
            break;
        }
        d->faces[j + 1] = g;
        f = g;
        j++;
    }
    if (!outside) return;
    const int stop = j + 1;  // where the outside lies
    f = d->faces[0];
    int p = 0;
    for (;;) {
        p = (p + m - 1) % m;
        const int k = corner_of(f, d);
        if (k < 0) return;
        tiling_edge *e = f->edges[k];
        if (!e) return;
        d->edges[p] = e;
        if (p == stop) return;
        tiling_face *g = other_face(e, f);
        // A second stretch of outline through the dot would leave the
        // rest of the arrays empty; no tiling of the library has one.
        if (!g) return;
        d->faces[p] = g;
        f = g;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

tiling *tiling_alloc_empty() {
    tiling *t = static_cast<tiling *>(safe_malloc(sizeof(tiling)));
    std::memset(t, 0, sizeof *t);
    t->refcount = 1;
    return t;
}

void tiling_reserve(tiling *t, int faces, int dots) {
    if (faces < 0) faces = 0;
    if (dots < 0) dots = 0;
    t->faces = safe_array<tiling_face>(static_cast<size_t>(faces));
    t->dots = safe_array<tiling_dot>(static_cast<size_t>(dots));
    t->face_capacity = faces;
    t->dot_capacity = dots;
}

tiling_face *tiling_add_face(tiling *t, int n) {
    if (t->num_faces >= t->face_capacity) fatalExit("tiling: more faces than reserved");
    tiling_face *f = &t->faces[t->num_faces++];
    f->order = n;
    f->dots = safe_array<tiling_dot *>(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) f->dots[k] = nullptr;
    f->edges = nullptr;
    f->has_incentre = 0;
    f->ix = f->iy = 0;
    return f;
}

sorted_tree *tiling_dot_tree() { return tree_new(compare_dots); }

tiling_dot *tiling_dot_at(tiling *t, sorted_tree *dots, int x, int y) {
    tiling_dot key;
    key.x = x;
    key.y = y;
    if (void *found = tree_find(dots, &key, nullptr)) return static_cast<tiling_dot *>(found);
    if (t->num_dots >= t->dot_capacity) fatalExit("tiling: more dots than reserved");
    tiling_dot *d = &t->dots[t->num_dots++];
    d->order = 0;
    d->edges = nullptr;
    d->faces = nullptr;
    d->x = x;
    d->y = y;
    tree_insert(dots, d);
    return d;
}

int tiling_round(double v) {
    return static_cast<int>(v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

void tiling_build_links(tiling *t) {
    // Edges are counted as they are made: room for every side.
    int sides = 0;
    for (int i = 0; i < t->num_faces; i++) sides += t->faces[i].order;
    t->edges = safe_array<tiling_edge>(static_cast<size_t>(sides));
    t->num_edges = 0;

    sorted_tree *open = tree_new(compare_edges);
    for (int i = 0; i < t->num_faces; i++) {
        tiling_face *f = &t->faces[i];
        for (int k = 0; k < f->order; k++) {
            tiling_edge key;
            key.dot1 = f->dots[k];
            key.dot2 = f->dots[(k + 1) % f->order];
            if (void *found = tree_remove(open, &key)) {
                static_cast<tiling_edge *>(found)->face2 = f;
                continue;
            }
            tiling_edge *e = &t->edges[t->num_edges++];
            e->dot1 = key.dot1;
            e->dot2 = key.dot2;
            e->face1 = f;
            e->face2 = nullptr;
            tree_insert(open, e);
        }
    }
    tree_free(open);

    for (int i = 0; i < t->num_faces; i++) {
        tiling_face *f = &t->faces[i];
        f->edges = safe_array<tiling_edge *>(static_cast<size_t>(f->order));
        for (int k = 0; k < f->order; k++) f->edges[k] = nullptr;
    }
    for (int i = 0; i < t->num_edges; i++) {
        tiling_edge *e = &t->edges[i];
        tiling_face *sides_of[2] = {e->face1, e->face2};
        for (tiling_face *f : sides_of) {
            if (!f) continue;
            const int k = corner_of(f, e->dot1), n = f->order;
            if (k < 0) continue;
            if (f->dots[(k + 1) % n] == e->dot2)
                f->edges[k] = e;
            else if (f->dots[(k + n - 1) % n] == e->dot2)
                f->edges[(k + n - 1) % n] = e;
        }
    }

    for (int i = 0; i < t->num_edges; i++) {
        t->edges[i].dot1->order++;
        t->edges[i].dot2->order++;
    }
    for (int i = 0; i < t->num_dots; i++) {
        tiling_dot *d = &t->dots[i];
        d->edges = safe_array<tiling_edge *>(static_cast<size_t>(d->order));
        d->faces = safe_array<tiling_face *>(static_cast<size_t>(d->order));
        for (int k = 0; k < d->order; k++) d->edges[k] = nullptr, d->faces[k] = nullptr;
    }
    for (int i = 0; i < t->num_faces; i++) {
        tiling_face *f = &t->faces[i];
        for (int k = 0; k < f->order; k++)
            if (f->dots[k]->order > 0) f->dots[k]->faces[0] = f;
    }
    for (int i = 0; i < t->num_dots; i++) link_dot(&t->dots[i]);

    if (t->num_dots > 0) {
        t->min_x = t->max_x = t->dots[0].x;
        t->min_y = t->max_y = t->dots[0].y;
        for (int i = 1; i < t->num_dots; i++) {
            const tiling_dot &d = t->dots[i];
            if (d.x < t->min_x) t->min_x = d.x;
            if (d.x > t->max_x) t->max_x = d.x;
            if (d.y < t->min_y) t->min_y = d.y;
            if (d.y > t->max_y) t->max_y = d.y;
        }
    }
}

// ---------------------------------------------------------------------------
// The library's entry points

tiling *tiling_new(int type, int w, int h, const char *desc) {
    if (!type_ok(type) || !size_ok(type, w, h)) return nullptr;
    return type_entry(type).generate(w, h, desc);
}

void tiling_free(tiling *t) {
    if (!t || --t->refcount > 0) return;
    for (int i = 0; i < t->num_faces; i++) {
        safe_free(t->faces[i].dots);
        safe_free(t->faces[i].edges);
    }
    for (int i = 0; i < t->num_dots; i++) {
        safe_free(t->dots[i].edges);
        safe_free(t->dots[i].faces);
    }
    safe_free(t->faces);
    safe_free(t->edges);
    safe_free(t->dots);
    safe_free(t);
}

void tiling_compute_size(int type, int w, int h, int *tilesize, int *xextent, int *yextent) {
    if (!type_ok(type)) {
        *tilesize = 1;
        *xextent = *yextent = 0;
        return;
    }
    type_entry(type).size(w, h, tilesize, xextent, yextent);
}

char *tiling_new_desc(int type, int w, int h, rng *r) {
    if (type == TILING_PENROSE_KITE_DART || type == TILING_PENROSE_RHOMBS) {
        // A patch of no width holds nothing, and one beyond the library's
        // sizes is never built.
        if (w < 1 || h < 1 || !size_ok(type, w, h)) return nullptr;
        return penrose_random_desc(type, w, h, r);
    }
    if (type == TILING_TRIANGULAR) return dup_string("0");
    return nullptr;
}

const char *tiling_check_desc(int type, int w, int h, const char *desc) {
    if (type == TILING_PENROSE_KITE_DART || type == TILING_PENROSE_RHOMBS) {
        if (!desc) return "Missing grid description string.";
        int x, y, angle;
        if (!penrose_read_desc(desc, &x, &y, &angle)) return "Invalid format grid description string.";
        const int64_t slack = penrose_slack(type == TILING_PENROSE_RHOMBS, w, h);
        if (static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y > slack * slack)
            return "Patch offset out of bounds.";
        if (angle % 36 != 0 || angle < 0 || angle > 359) return "Angle offset out of bounds.";
        tiling *t = tiling_new(type, w, h, desc);
        if (!t) return "Patch coordinates do not identify a usable grid fragment";
        tiling_free(t);
        return nullptr;
    }
    if (type == TILING_TRIANGULAR) {
        if (!desc || std::strcmp(desc, "0") == 0) return nullptr;
        return "Unrecognised grid description.";
    }
    if (!desc) return nullptr;
    return "Grid description strings not used with this grid type";
}

// ---------------------------------------------------------------------------
// Nearest edge

tiling_edge *tiling_nearest_edge(tiling *t, int x, int y) {
    // A point is only ever accepted within about one edge length of an
    // edge, and no edge is longer than a few hundred units: a point much
    // farther from the bounding box than that is beside none, and leaving
    // it out keeps every product below within 64 bits.
    const int64_t FAR = 1 << 16;
    if (x < t->min_x - FAR || x > t->max_x + FAR || y < t->min_y - FAR || y > t->max_y + FAR)
        return nullptr;
    tiling_edge *best = nullptr;
    double best_distance = 0;
    for (int i = 0; i < t->num_edges; i++) {
        tiling_edge *e = &t->edges[i];
        const int64_t ax = e->dot1->x, ay = e->dot1->y, bx = e->dot2->x, by = e->dot2->y;
        const int64_t pax = x - ax, pay = y - ay, pbx = x - bx, pby = y - by;
        const int64_t abx = bx - ax, aby = by - ay;
        const int64_t a = pax * pax + pay * pay, b = pbx * pbx + pby * pby;
        const int64_t l = abx * abx + aby * aby;
        if (l == 0) continue;
        // The foot of the perpendicular must fall strictly inside the edge.
        if (!(a < l + b && b < l + a)) continue;
        const int64_t cross = abx * pay - aby * pax;
        // Within half the edge's length of its line: l >= 4 cross^2 / l.
        if (l * l < 4 * cross * cross) continue;
        const double distance = std::fabs(static_cast<double>(cross)) / std::sqrt(static_cast<double>(l));
        if (!best || distance < best_distance) {
            best = e;
            best_distance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Incentre

namespace {

struct point {
    double x, y;
};

// A side's line as n.P + c = signed distance, n the unit normal.
struct side_line {
    double nx, ny, c;
};

side_line line_of(const tiling_dot *a, const tiling_dot *b) {
    const double dx = b->x - a->x, dy = b->y - a->y;
    const double len = std::sqrt(dx * dx + dy * dy);
    side_line s;
    s.nx = -dy / len;
    s.ny = dx / len;
    s.c = -(s.nx * a->x + s.ny * a->y);
    return s;
}

// A plane a.X = b in (x, y, r) space.
struct plane {
    double a[3];
    double b;
};

double dot3(const double *u, const double *v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

void cross3(const double *u, const double *v, double *out) {
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
}

const double SINGULAR = 1e-9;

// The line where two planes meet, as X0 + t V; false when they are
// parallel.
bool meet(const plane &p, const plane &q, double *x0, double *v) {
    cross3(p.a, q.a, v);
    const double vv = dot3(v, v);
    if (vv < SINGULAR) return false;
    const double pp = dot3(p.a, p.a), qq = dot3(q.a, q.a), pq = dot3(p.a, q.a);
    const double cp = (p.b * qq - q.b * pq) / vv, cq = (q.b * pp - p.b * pq) / vv;
    for (int i = 0; i < 3; i++) x0[i] = cp * p.a[i] + cq * q.a[i];
    return true;
}

// The points of the line X0 + t V (in (x, y, r) space) at distance |r| from
// corner c: up to two.
int on_circle(const double *x0, const double *v, const tiling_dot *c, point *out) {
    const double ex = x0[0] - c->x, ey = x0[1] - c->y, er = x0[2];
    const double qa = v[0] * v[0] + v[1] * v[1] - v[2] * v[2];
    const double qb = 2 * (v[0] * ex + v[1] * ey - v[2] * er);
    const double qc = ex * ex + ey * ey - er * er;
    double ts[2];
    int n = 0;
    if (std::fabs(qa) < SINGULAR) {
        if (std::fabs(qb) < SINGULAR) return 0;
        ts[n++] = -qc / qb;
    } else {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return 0;
        const double root = std::sqrt(disc);
        ts[n++] = (-qb + root) / (2 * qa);
        ts[n++] = (-qb - root) / (2 * qa);
    }
    for (int i = 0; i < n; i++) out[i] = {x0[0] + ts[i] * v[0], x0[1] + ts[i] * v[1]};
    return n;
}

plane side_plane(const side_line &s) { return {{s.nx, s.ny, -1.0}, -s.c}; }

// |P - C1|^2 = |P - C2|^2, as a plane that does not involve r.
plane bisector_plane(const tiling_dot *c1, const tiling_dot *c2) {
    const double x1 = c1->x, y1 = c1->y, x2 = c2->x, y2 = c2->y;
    return {{2 * (x2 - x1), 2 * (y2 - y1), 0.0}, x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1};
}

// The points equidistant from three elements of the face: sides 0 .. n - 1
// (as lines), corners n .. 2n - 1.
int candidates(const tiling_face *f, const side_line *lines, int i, int j, int k, point *out) {
    const int n = f->order;
    int sides[3], corners[3], ns = 0, nc = 0;
    for (int e : {i, j, k}) {
        if (e < n)
            sides[ns++] = e;
        else
            corners[nc++] = e - n;
    }
    const tiling_dot *const *d = f->dots;
    double x0[3], v[3];
    switch (ns) {
    case 3: {
        // Three equations nx x + ny y - r = -c: Cramer's rule.
        const side_line &a = lines[sides[0]], &b = lines[sides[1]], &c = lines[sides[2]];
        const double m[3][3] = {{a.nx, a.ny, -1}, {b.nx, b.ny, -1}, {c.nx, c.ny, -1}};
        const double rhs[3] = {-a.c, -b.c, -c.c};
        auto det = [](const double q[3][3]) {
            return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) -
                   q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
                   q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
        };
        const double dm = det(m);
        if (std::fabs(dm) < SINGULAR) return 0;
        double mx[3][3], my[3][3];
        for (int r = 0; r < 3; r++)
            for (int col = 0; col < 3; col++) {
                mx[r][col] = col == 0 ? rhs[r] : m[r][col];
                my[r][col] = col == 1 ? rhs[r] : m[r][col];
            }
        out[0] = {det(mx) / dm, det(my) / dm};
        return 1;
    }
    case 2:
        if (!meet(side_plane(lines[sides[0]]), side_plane(lines[sides[1]]), x0, v)) return 0;
        return on_circle(x0, v, d[corners[0]], out);
    case 1:
        if (!meet(side_plane(lines[sides[0]]), bisector_plane(d[corners[0]], d[corners[1]]), x0, v))
            return 0;
        return on_circle(x0, v, d[corners[0]], out);
    default: {
        // The circumcentre: two bisectors.
        const plane p = bisector_plane(d[corners[0]], d[corners[1]]);
        const plane q = bisector_plane(d[corners[0]], d[corners[2]]);
        const double dm = p.a[0] * q.a[1] - p.a[1] * q.a[0];
        if (std::fabs(dm) < SINGULAR) return 0;
        out[0] = {(p.b * q.a[1] - p.a[1] * q.b) / dm, (p.a[0] * q.b - p.b * q.a[0]) / dm};
        return 1;
    }
    }
}

// The even-odd rule: a side counts when the point's height lies in its
// half-open span and it crosses that height at or left of the point.
bool inside(const tiling_face *f, point p) {
    bool in = false;
    for (int k = 0; k < f->order; k++) {
        const tiling_dot *a = f->dots[k], *b = f->dots[(k + 1) % f->order];
        const double x1 = a->x, y1 = a->y, x2 = b->x, y2 = b->y;
        if (!((p.y >= y1 && p.y < y2) || (p.y >= y2 && p.y < y1))) continue;
        const double xc = x1 + (p.y - y1) * (x2 - x1) / (y2 - y1);
        if (xc <= p.x) in = !in;
    }
    return in;
}

// The squared distance to the nearest corner, or to the nearest side whose
// perpendicular foot lies strictly inside it.
double clearance(const tiling_face *f, point p) {
    double best = -1;
    for (int k = 0; k < f->order; k++) {
        const tiling_dot *a = f->dots[k], *b = f->dots[(k + 1) % f->order];
        const double ax = p.x - a->x, ay = p.y - a->y;
        const double corner = ax * ax + ay * ay;
        if (best < 0 || corner < best) best = corner;
        const double dx = b->x - a->x, dy = b->y - a->y, len2 = dx * dx + dy * dy;
        if (len2 <= 0) continue;
        const double t = (ax * dx + ay * dy) / len2;
        if (t <= 0 || t >= 1) continue;
        const double cr = ax * dy - ay * dx, side = cr * cr / len2;
        if (side < best) best = side;
    }
    return best;
}

}  // namespace

void tiling_face_incentre(tiling_face *f) {
    if (f->has_incentre) return;
    const int n = f->order;
    side_line lines[64];
    if (n < 3 || n > 64) {
        // No face of the library is like this; its first corner will do.
        f->ix = n > 0 ? f->dots[0]->x : 0;
        f->iy = n > 0 ? f->dots[0]->y : 0;
        f->has_incentre = 1;
        return;
    }
    for (int k = 0; k < n; k++) lines[k] = line_of(f->dots[k], f->dots[(k + 1) % n]);
    point best = {0, 0};
    double best_clearance = 0;
    for (int i = 0; i < 2 * n; i++)
        for (int j = i + 1; j < 2 * n; j++)
            for (int k = j + 1; k < 2 * n; k++) {
                point found[2];
                const int m = candidates(f, lines, i, j, k, found);
                for (int c = 0; c < m; c++) {
                    if (!std::isfinite(found[c].x) || !std::isfinite(found[c].y)) continue;
                    if (!inside(f, found[c])) continue;
                    const double cl = clearance(f, found[c]);
                    if (cl > best_clearance) {
                        best_clearance = cl;
                        best = found[c];
                    }
                }
            }
    f->ix = static_cast<int>(best.x + 0.5);
    f->iy = static_cast<int>(best.y + 0.5);
    f->has_incentre = 1;
}
