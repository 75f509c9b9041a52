/*
 * Walks a built tiling and names the first rule it breaks, hashes its face coordinates, and lists
 * or builds tilings to try. tiling_fault works in stages: points, faces, edges, the ring round
 * each dot, then numbering, bounding box and connection. Order matters, since the edge numbering
 * and the flood fill follow side pointers that the face stage has found non-null.
 */
#include "tests/tiling_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "lib/memory.h"
#include "lib/random.h"
#include "tiling/tiling.h"

namespace {

std::string at_face(const tiling *t, const tiling_face *f) {
    return "face " + std::to_string(tiling_face_index(t, f)) + ": ";
}

std::string at_dot(const tiling *t, const tiling_dot *d) {
    return "dot " + std::to_string(tiling_dot_index(t, d)) + ": ";
}

// The side of f from a to b, or -1.
int side_from(const tiling_face *f, const tiling_dot *a, const tiling_dot *b) {
    // The direction counts: in a face with corners A, B, C, D, asking for D then A gives 3 through
    // the wrap, while A then D gives -1.
    for (int k = 0; k < f->order; k++)
        if (f->dots[k] == a && f->dots[(k + 1) % f->order] == b) return k;
    return -1;
}

// Twice the signed area, whose sign tells which way the corners turn: (0,0), (1,0), (1,1), (0,1)
// give 0 + 1 + 1 + 0 = 2, and the reverse order -2. The factors are widened first because a
// product of two coordinates can overflow an int.
int64_t shoelace(const tiling_face *f) {
    int64_t s = 0;
    for (int k = 0; k < f->order; k++) {
        const tiling_dot *a = f->dots[k], *b = f->dots[(k + 1) % f->order];
        s += static_cast<int64_t>(a->x) * b->y - static_cast<int64_t>(b->x) * a->y;
    }
    return s;
}

}  // namespace

std::string tiling_fault(const tiling *t, const tiling_expectations &want) {
    if (t->refcount != 1) return "refcount is not 1";
    std::set<std::pair<int, int>> points;
    for (int i = 0; i < t->num_dots; i++)
        if (!points.insert({t->dots[i].x, t->dots[i].y}).second)
            return at_dot(t, &t->dots[i]) + "shares its point";

    for (int i = 0; i < t->num_faces; i++) {
        const tiling_face *f = &t->faces[i];
        if (f->order < 3) return at_face(t, f) + "fewer than three corners";
        for (int k = 0; k < f->order; k++) {
            const tiling_edge *e = f->edges[k];
            const tiling_dot *a = f->dots[k], *b = f->dots[(k + 1) % f->order];
            if (!e) return at_face(t, f) + "side " + std::to_string(k) + " missing";
            // Either direction passes here, because the two faces of a shared side run along it
            // opposite ways; the edge stage checks the direction.
            if (!((e->dot1 == a && e->dot2 == b) || (e->dot1 == b && e->dot2 == a)))
                return at_face(t, f) + "side " + std::to_string(k) + " does not join its corners";
            if (e->face1 != f && e->face2 != f)
                return at_face(t, f) + "side " + std::to_string(k) + " does not name the face";
        }
        const int64_t s = shoelace(f);
        // Zero fails in both senses, so a face whose corners lie in a line is caught too.
        if (want.anticlockwise ? s >= 0 : s <= 0) return at_face(t, f) + "turns the wrong way";
    }

    std::set<std::pair<const tiling_dot *, const tiling_dot *>> pairs;
    for (int i = 0; i < t->num_edges; i++) {
        const tiling_edge *e = &t->edges[i];
        const std::string here = "edge " + std::to_string(i) + ": ";
        if (!e->face1) return here + "no first face";
        const tiling_dot *lo = e->dot1 < e->dot2 ? e->dot1 : e->dot2;
        const tiling_dot *hi = e->dot1 < e->dot2 ? e->dot2 : e->dot1;
        if (!pairs.insert({lo, hi}).second) return here + "joins the same dots as another";
        // The first face must run from dot1 to dot2 and the second from dot2 to dot1, hence the
        // swapped ends below.
        const int k1 = side_from(e->face1, e->dot1, e->dot2);
        if (k1 < 0 || e->face1->edges[k1] != e) return here + "is not its first face's side";
        if (e->face2) {
            const int k2 = side_from(e->face2, e->dot2, e->dot1);
            if (k2 < 0 || e->face2->edges[k2] != e)
                return here + "is not its second face's side the other way round";
        }
    }

    for (int i = 0; i < t->num_dots; i++) {
        const tiling_dot *d = &t->dots[i];
        const int m = d->order;
        if (m < 2) return at_dot(t, d) + "fewer than two edges";
        bool outline = false;
        int nulls = 0;
        for (int j = 0; j < m; j++) {
            const tiling_edge *e = d->edges[j];
            if (!e) return at_dot(t, d) + "edge " + std::to_string(j) + " missing";
            if (e->dot1 != d && e->dot2 != d) return at_dot(t, d) + "an edge does not end there";
            if (!e->face2) outline = true;
            if (!d->faces[j]) nulls++;
            // Edge j lies between entries j and j + 1 of the faces round the dot, wrapping at the
            // end; a null entry matches a null face2.
            const tiling_face *f = d->faces[j], *g = d->faces[(j + 1) % m];
            if (!((e->face1 == f && e->face2 == g) || (e->face1 == g && e->face2 == f)))
                return at_dot(t, d) + "edge " + std::to_string(j) + " is not between its faces";
        }
        // A dot on the outline has one gap to the outside and any other dot has none. Two gaps
        // would mean faces that meet only at this corner.
        if (nulls != (outline ? 1 : 0))
            return at_dot(t, d) + std::to_string(nulls) + " outside entries";
    }

    if (want.first_appearance) {
        int next_dot = 0;
        std::vector<char> seen_dot(static_cast<size_t>(t->num_dots), 0);
        for (int i = 0; i < t->num_faces; i++) {
            const tiling_face *f = &t->faces[i];
            for (int k = 0; k < f->order; k++) {
                const int d = tiling_dot_index(t, f->dots[k]);
                if (!seen_dot[d]) {
                    // A corner met for the first time must carry next_dot. If face 0 is a square
                    // its corners are 0 to 3, and a square sharing one side with it adds 4 and 5.
                    if (d != next_dot) return at_dot(t, f->dots[k]) + "numbered out of order";
                    seen_dot[d] = 1;
                    next_dot++;
                }
            }
        }
    }
    // Edges always go by first appearance, face by face and side by side.
    int next_edge = 0;
    std::vector<char> seen_edge(static_cast<size_t>(t->num_edges), 0);
    for (int i = 0; i < t->num_faces; i++) {
        const tiling_face *f = &t->faces[i];
        for (int k = 0; k < f->order; k++) {
            const int e = tiling_edge_index(t, f->edges[k]);
            if (seen_edge[e]) continue;
            // The face that meets an edge first must also be its face1 and fix its direction, so
            // dot1 is the corner where that side starts.
            if (e != next_edge || f->edges[k]->face1 != f || f->edges[k]->dot1 != f->dots[k])
                return "edge " + std::to_string(e) + " numbered out of order";
            seen_edge[e] = 1;
            next_edge++;
        }
    }
    if (next_edge != t->num_edges) return "an edge is no face's side";

    if (want.tight_box && t->num_dots > 0) {
        int x0 = t->dots[0].x, x1 = x0, y0 = t->dots[0].y, y1 = y0;
        for (int i = 0; i < t->num_dots; i++) {
            const tiling_dot &d = t->dots[i];
            x0 = std::min(x0, d.x), x1 = std::max(x1, d.x);
            y0 = std::min(y0, d.y), y1 = std::max(y1, d.y);
        }
        if (x0 != t->min_x || x1 != t->max_x || y0 != t->min_y || y1 != t->max_y)
            return "bounding box is not the dots' extremes";
    }

    if (want.one_piece) {
        // Euler's formula with the outside left out of the faces: one square has 4 = 1 + 4 - 1. A
        // tiling with nothing in it fails, as 0 is not -1.
        if (t->num_edges != t->num_faces + t->num_dots - 1)
            return "edges " + std::to_string(t->num_edges) + " != faces " +
                   std::to_string(t->num_faces) + " + dots " + std::to_string(t->num_dots) + " - 1";
        // The count alone is not proof: a ring round a hole has one edge more and a second piece
        // one edge fewer, and the two cancel out.
        if (!tiling_connected(t)) return "not one piece";
    }
    return "";
}

bool tiling_connected(const tiling *t) {
    if (t->num_faces == 0) return true;
    std::vector<char> seen(static_cast<size_t>(t->num_faces), 0);
    std::vector<int> stack = {0};
    seen[0] = 1;
    int count = 0;
    while (!stack.empty()) {
        const tiling_face *f = &t->faces[stack.back()];
        stack.pop_back();
        count++;
        for (int k = 0; k < f->order; k++) {
            const tiling_edge *e = f->edges[k];
            const tiling_face *g = e->face1 == f ? e->face2 : e->face1;
            if (!g || seen[tiling_face_index(t, g)]) continue;
            // Marked when pushed, not when popped, so a face reached from two neighbours is
            // stacked once and count stays exact.
            seen[tiling_face_index(t, g)] = 1;
            stack.push_back(tiling_face_index(t, g));
        }
    }
    return count == t->num_faces;
}

std::string bytes_digest(const void *data, int len) {
    unsigned char out[20];
    SHA_Digest(data, len, out);
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : out) {
        s += hex[c >> 4];
        s += hex[c & 15];
    }
    return s;
}

// The separators keep 1,23 apart from 12,3. Face order and each face's starting corner change the
// digest, while dot numbers do not enter it.
std::string tiling_digest(const tiling *t) {
    std::string text;
    for (int i = 0; i < t->num_faces; i++) {
        const tiling_face *f = &t->faces[i];
        for (int k = 0; k < f->order; k++)
            text += std::to_string(f->dots[k]->x) + "," + std::to_string(f->dots[k]->y) + ";";
        text += "|";
    }
    return bytes_digest(text.data(), static_cast<int>(text.size()));
}

tiling_limits zoved_limits(int type) {
    // Each row is min_both, min_one, max. The index is not range-checked, so type must be 0 to
    // TILING_TYPES - 1.
    static const tiling_limits limits[TILING_TYPES] = {
        {3, 3, 16}, {2, 3, 12}, {2, 3, 8}, {3, 3, 8}, {3, 4, 8}, {3, 3, 6}, {3, 3, 6}, {3, 3, 8},
        {3, 3, 5},  {1, 2, 5},  {2, 2, 5}, {2, 2, 5}, {2, 2, 4}, {2, 2, 5}, {4, 5, 12}, {3, 3, 12},
    };
    return limits[type];
}

std::vector<std::pair<int, int>> accepted_sizes(int type) {
    const tiling_limits l = zoved_limits(type);
    std::vector<std::pair<int, int>> out;
    // Both sides start at min_both and at least one must reach min_one: {3, 4, 8} drops only 3 x 3
    // from its 36 pairs, leaving 35.
    for (int h = l.min_both; h <= l.max; h++)
        for (int w = l.min_both; w <= l.max; w++)
            if (w >= l.min_one || h >= l.min_one) out.push_back({w, h});
    return out;
}

tiling *game_tiling(int type, int w, int h, const char *seed, std::string *desc) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    char *d = tiling_new_desc(type, w, h, r);
    rng_free(r);
    tiling *t = tiling_new(type, w, h, d);
    if (desc) *desc = d ? d : "(null)";
    safe_free(d);
    return t;
}
