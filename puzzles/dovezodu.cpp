// Dovezodu: an untangling puzzle.  Points joined by straight lines start on
// a circle with lines crossing; the player drags points about until no two
// lines cross.  Positions are exact fractions, and crossings are decided
// with integer arithmetic only.
#include "puzzles/dovezodu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "puzzles/catalogue.h"

namespace {

// The limits are enforced by params_check alone; parsing and the settings form accept other
// numbers and leave them to that check.
const int MIN_POINTS = 4;
const int MAX_POINTS = 50;
const int TILE_PREFERRED = 64;
const int MAX_DEGREE = 4;
// Compared with a squared pixel distance, which saves a square root. It is in pixels at every tile
// size, so a press may miss by up to 54 pixels.
const int PICK_DISTANCE2 = 54 * 54;  // how near a press must come to a point
const int POINT_RADIUS = 18;
const int POINT_INNER_RADIUS = 13;

struct dovezodu_params {
    int n;
};

// The drag in progress. The point itself stays put in the game state until the release produces a
// move, so a drag can be dropped without undoing anything.
struct dovezodu_ui {
    int dragged;           // the picked point, -1 for none
    int drag_x, drag_y;    // where it is being dragged to, in pixels
    // Kept with the pixels so that a change of tile size during a drag can be allowed for: 100
    // pixels measured at tile size 64 are drawn as 50 at tile size 32.
    int drag_denominator;  // the tile size those pixels were measured at
};

// What was last painted, so that view_redraw can tell when nothing visible has changed.
struct dovezodu_view {
    int tile;
    int n;
    bool drawn;
    int last_dragged;
    int *px, *py;         // the pixel position each point was last drawn at
    int edges;            // edges of the game
    unsigned char *lit;   // the crossing flag each edge was last drawn with
};

// Each converts between the engine's opaque record and the puzzle's own: P(pp) gives the concrete
// one, P.opaque(p) goes back.
constexpr record_cast<dovezodu_params, puzzle_params> P;
constexpr record_cast<dovezodu_state, puzzle_state> S;
constexpr record_cast<dovezodu_ui, puzzle_ui> U;
constexpr record_cast<dovezodu_view, puzzle_view> V;

// The side of the area in units for n points: the integer square root of
// 3n.
int area_side(int n) {
    // For 10 points 3n is 30, and 25 <= 30 < 36 gives a side of 5. The k * k unit squares
    // outnumber the points for every permitted n (9 for 4 points, 144 for 50), which desc_generate
    // relies on to give each point a square of its own.
    int k = 0;
    while ((k + 1) * (k + 1) <= 3 * n) k++;
    return k;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "You are given a number of points, some of them joined by straight lines. "
    "Move the points about until no two lines cross.\n\n"
    "Press on a point and drag it to a new place; it lands where you let go. "
    "Lines that cross another line are drawn thin and grey, the others thick "
    "and black; the status line counts the lines that still cross.";

puzzle_params *params_new(int n) {
    dovezodu_params *p = record_new<dovezodu_params>();
    p->n = n;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(10); }

// An index outside the list returns false and leaves both outputs untouched. Otherwise the title
// and the parameters are newly made on each call.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const int counts[] = {6, 10, 15, 20, 25};
    if (i < 0 || i >= 5) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d points", counts[i]);
    *title = dup_string(buf);
    *params = params_new(counts[i]);
    return true;
}

// Stores whatever number the text gives; the range is left to params_check.
void params_parse(puzzle_params *pp, const char *text) { P(pp)->n = decimal_value(text); }

char *params_format(const puzzle_params *pp, bool) { return decimal_text(P(pp)->n); }

// The OPT_END item closes the list, and item 0 is the one settings_apply reads back, so the two
// must keep the same order.
option_item *settings_form(const puzzle_params *pp) {
    option_item *items = safe_array<option_item>(2);
    items[0] = {"Number of points", OPT_TEXT, decimal_text(P(pp)->n), 0};
    items[1] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

// A null text is replaced by an empty one before parsing. As in params_parse, the range is not
// tested here.
puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""));
}

const char *params_check(const puzzle_params *pp, bool) {
    if (P(pp)->n < MIN_POINTS) return "Number of points must be at least four";
    if (P(pp)->n > MAX_POINTS) return "Number of points must be at most 50";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Exact geometry

struct vec64 {
    // 64 bits wide, because the products of 32-bit coordinates and denominators formed in delta
    // would not fit in 32.
    int64_t x, y;
};

// V - U scaled by both denominators.
vec64 delta(const dovezodu_point &u, const dovezodu_point &v) {
    // Cross-multiplying avoids division: from 1/2 to 3/4 it gives 3 * 2 - 1 * 4 = 2, that is 2/8 =
    // 1/4 scaled by 8. Denominators are positive, so the scaling never changes a sign, and signs
    // and zeros are what the callers use.
    return {static_cast<int64_t>(v.x) * u.d - static_cast<int64_t>(u.x) * v.d,
            static_cast<int64_t>(v.y) * u.d - static_cast<int64_t>(u.y) * v.d};
}

// Positive, negative or zero according to the side of a on which b lies; zero means they are
// parallel or one has no length.
int64_t cross(const vec64 &a, const vec64 &b) { return a.x * b.y - a.y * b.x; }

// Reducing to -1, 0 or 1 lets two results be multiplied without any risk of overflow.
int sign(int64_t v) { return (v > 0) - (v < 0); }

// Equal positions may be written with different denominators, such as 1/2 and 32/64, so the fields
// cannot be compared directly.
bool same_place(const dovezodu_point &a, const dovezodu_point &b) {
    const vec64 d = delta(a, b);
    return d.x == 0 && d.y == 0;
}

// Compares a.x / a.d with b.x / b.d (or the y coordinates).
int64_t compare_along(const dovezodu_point &a, const dovezodu_point &b, bool use_x) {
    // The sign is that of a - b, given positive denominators: 1/2 against 3/4 gives 1 * 4 - 3 * 2
    // = -2, so a comes first.
    const int64_t av = use_x ? a.x : a.y, bv = use_x ? b.x : b.y;
    return av * b.d - bv * a.d;
}

}  // namespace

// Tells whether two closed segments meet. Touching counts: an end of one lying on the other is a
// crossing, which is why callers skip pairs of lines that share a point before asking. The same
// test with q1 and q2 equal tells whether a point lies on a segment, as grow_edges uses it.
bool dovezodu_crosses(const dovezodu_point &p1_, const dovezodu_point &p2_,
                      const dovezodu_point &q1_, const dovezodu_point &q2_) {
    const dovezodu_point *p1 = &p1_, *p2 = &p2_, *q1 = &q1_, *q2 = &q2_;
    vec64 dp = delta(*p1, *p2), dq = delta(*q1, *q2);
    const bool p_point = dp.x == 0 && dp.y == 0, q_point = dq.x == 0 && dq.y == 0;
    // A segment of no length is a point: two of them meet only in one place,
    // and one of them is tested against the other segment's line.
    if (p_point && q_point) return same_place(*p1, *q1);
    // After the swap any point is in q. Left in p, its zero direction would make every cross
    // product below zero, and the case of one common line would be chosen wrongly.
    if (p_point) {
        std::swap(p1, q1);
        std::swap(p2, q2);
        std::swap(dp, dq);
    }
    // The sides of line p on which the ends of q lie. For (0,0)-(2,2) against (0,2)-(2,0) the
    // products are 4 and -4, so the signs are 1 and -1 and q straddles the line.
    const int c1 = sign(cross(dp, delta(*p1, *q1))), c2 = sign(cross(dp, delta(*p1, *q2)));
    // Both ends strictly on one side rule out a meeting. A q without length that is off the line
    // has two equal signs and leaves here too.
    if (c1 * c2 > 0) return false;
    if (c1 == 0 && c2 == 0) {
        // All four on one line: the segments meet when their ranges along
        // the line overlap, compared on an axis the line is not across.
        const bool use_x = dp.x != 0;
        const dovezodu_point *plo = p1, *phi = p2, *qlo = q1, *qhi = q2;
        // Each pair is put in ascending order first, since segments may be given in either
        // direction.
        if (compare_along(*plo, *phi, use_x) > 0) std::swap(plo, phi);
        if (compare_along(*qlo, *qhi, use_x) > 0) std::swap(qlo, qhi);
        return compare_along(*qhi, *plo, use_x) >= 0 && compare_along(*qlo, *phi, use_x) <= 0;
    }
    // The same test with the roles exchanged: q reaches the line through p, but the segments meet
    // only if p also reaches the line through q. A zero, an end exactly on the other line, passes.
    const int c3 = sign(cross(dq, delta(*q1, *p1))), c4 = sign(cross(dq, delta(*q1, *p2)));
    return c3 * c4 <= 0;
}

namespace {

// ---------------------------------------------------------------------------
// Graphs and positions

int edge_compare(const void *a, const void *b) {
    // Orders by a, then by b. Sorting, the removal of repeats and the trees all share this order,
    // and it treats 2-7 and 7-2 as different, so edges must be stored with the smaller point
    // first.
    const dovezodu_edge *x = static_cast<const dovezodu_edge *>(a);
    const dovezodu_edge *y = static_cast<const dovezodu_edge *>(b);
    if (x->a != y->a) return x->a < y->a ? -1 : 1;
    if (x->b != y->b) return x->b < y->b ? -1 : 1;
    return 0;
}

// A graph of the given edges (each with a <= b), repeats dropped.
dovezodu_graph *graph_new(std::vector<dovezodu_edge> list) {
    // Sorting brings equal edges together, as std::unique drops neighbours only. It also fixes the
    // index of each edge, which the crosses array of a state follows.
    std::sort(list.begin(), list.end(), [](const dovezodu_edge &x, const dovezodu_edge &y) {
        return edge_compare(&x, &y) < 0;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const dovezodu_edge &x, const dovezodu_edge &y) {
                               return edge_compare(&x, &y) == 0;
                           }),
               list.end());
    dovezodu_graph *g = static_cast<dovezodu_graph *>(safe_malloc(sizeof(dovezodu_graph)));
    // This first reference passes to the caller, and state_create hands it on to the state it
    // makes.
    g->refs = 1;
    g->count = static_cast<int>(list.size());
    // The spare element keeps the request above zero bytes for a graph without edges.
    g->edges = safe_array<dovezodu_edge>(list.size() + 1);
    g->tree = tree_new(edge_compare);
    for (int i = 0; i < g->count; i++) {
        g->edges[i] = list[i];
        // The tree holds pointers into the edges array, so that array must not be moved or
        // reordered while the tree exists.
        tree_insert(g->tree, &g->edges[i]);
    }
    return g;
}

// Gives up one reference; the last one frees the graph. States copied from one another share it,
// so nothing may alter a graph once it is in use.
void graph_release(dovezodu_graph *g) {
    if (--g->refs > 0) return;
    tree_free(g->tree);
    safe_free(g->edges);
    safe_free(g);
}

// The circle every game starts on: point j at angle 2 pi j / n clockwise
// from the top, in 64ths of a unit.
void circle_layout(int n, dovezodu_point *pts) {
    const int k = area_side(n);
    // The radius is 3/7 of the side, which leaves a margin inside the area. For 10 points k is 5
    // and r is 137, so point 0 stands at (160, 23) out of 320.
    const int r = 192 * k / 7;
    for (int j = 0; j < n; j++) {
        const double angle = 2.0 * M_PI * j / n;
        pts[j].d = 64;
        // 32k is the centre of an area 64k wide. Adding a half before the floor rounds to the
        // nearest 64th.
        pts[j].x = static_cast<int32_t>(std::floor(32.0 * k + r * std::sin(angle) + 0.5));
        pts[j].y = static_cast<int32_t>(std::floor(32.0 * k - r * std::cos(angle) + 0.5));
    }
}

bool edges_cross(const dovezodu_point *pts, const dovezodu_edge &e, const dovezodu_edge &f) {
    return dovezodu_crosses(pts[e.a], pts[e.b], pts[f.a], pts[f.b]);
}

bool share_point(const dovezodu_edge &e, const dovezodu_edge &f) {
    return e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b;
}

// Flags every edge that crosses another and counts them.
void mark_crossings(dovezodu_state *s) {
    // Must run after any change to the points, since the flags, the count and the completed mark
    // all come from here. It tests every pair of edges.
    const dovezodu_graph *g = s->graph;
    std::fill(s->crosses, s->crosses + g->count, 0);
    bool any = false;
    for (int i = 0; i < g->count; i++)
        for (int j = i + 1; j < g->count; j++) {
            // Lines with a common end always touch there, and the exact test would report that as
            // a crossing.
            if (share_point(g->edges[i], g->edges[j])) continue;
            if (!edges_cross(s->pts, g->edges[i], g->edges[j])) continue;
            s->crosses[i] = s->crosses[j] = 1;
            any = true;
        }
    s->crossings = 0;
    // Counts lines, not meetings: one pair that crosses adds two, and a line crossed by three
    // others still adds one for itself.
    for (int i = 0; i < g->count; i++) s->crossings += s->crosses[i];
    s->completed = any ? 0 : 1;
}

// Takes over one reference to g without raising the count. The points and flags are for the caller
// to fill.
dovezodu_state *state_new(int n, dovezodu_graph *g) {
    dovezodu_state *s = static_cast<dovezodu_state *>(safe_malloc(sizeof(dovezodu_state)));
    s->n = n;
    s->w = s->h = area_side(n);
    s->pts = safe_array<dovezodu_point>(static_cast<size_t>(n));
    s->graph = g;
    s->crosses = safe_array<int>(static_cast<size_t>(g->count) + 1);
    s->crossings = 0;
    s->completed = 0;
    s->solved_by_solver = 0;
    return s;
}

dovezodu_state *state_dup(const dovezodu_state *s) {
    // The copy needs a reference of its own, because state_new takes one over and state_release
    // gives one back for each state.
    s->graph->refs++;
    dovezodu_state *t = state_new(s->n, s->graph);
    std::memcpy(t->pts, s->pts, sizeof(dovezodu_point) * static_cast<size_t>(s->n));
    std::memcpy(t->crosses, s->crosses, sizeof(int) * static_cast<size_t>(s->graph->count));
    t->crossings = s->crossings;
    t->completed = s->completed;
    t->solved_by_solver = s->solved_by_solver;
    return t;
}

void state_release(dovezodu_state *s) {
    if (!s) return;
    graph_release(s->graph);
    safe_free(s->pts);
    safe_free(s->crosses);
    safe_free(s);
}

// ---------------------------------------------------------------------------
// Descriptions: "a-b" items joined by ','.

// Reads one "a-b" item at p; the message of what is wrong, or null.
const char *read_item(const char *&p, int n, dovezodu_edge *e) {
    // Reads from p and moves it past the item and a following comma. The ends are put in order, so
    // "7-2" gives the edge 2-7. After an error p may stand partway through the item, so callers
    // stop there.
    int a, b;
    if (!decimal_read(&p, &a) || a < 0 || a >= n) return "Number out of range in game description";
    if (*p != '-') return "Expected '-' after number in game description";
    p++;
    if (!decimal_read(&p, &b) || b < 0 || b >= n) return "Number out of range in game description";
    if (*p && *p != ',') return "Expected ',' after number in game description";
    if (*p) p++;
    *e = {std::min(a, b), std::max(a, b)};
    return nullptr;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // The parameters come first, since the point numbers are judged against n. An empty
    // description passes and gives a game without lines, which mark_crossings marks as completed.
    if (const char *e = params_check(pp, true)) return e;
    dovezodu_edge e;
    for (const char *p = desc; *p;)
        if (const char *err = read_item(p, P(pp)->n, &e)) return err;
    return nullptr;
}

// Point j of the description starts at place j on the circle, the numbering desc_generate writes
// for.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int n = P(pp)->n;
    std::vector<dovezodu_edge> list;
    dovezodu_edge e;
    for (const char *p = desc; *p;) {
        // Reading ends at the first bad item and keeps those before it; desc_check is what reports
        // the error.
        if (read_item(p, n, &e)) break;
        list.push_back(e);
    }
    dovezodu_state *s = state_new(n, graph_new(list));
    circle_layout(n, s->pts);
    // The layout has to be in place before the crossings are counted.
    mark_crossings(s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves: "P%d:%d,%d/%d" items, each optionally after "S" (the solver's
// mark) and each optionally followed by ';'.

// Whether (x / d, y / d) is a position in a k x k area that the crossing
// test can take.
bool position_fits(const dovezodu_point &pt, int k) {
    // The denominator is tested first, because the limit and the exact geometry depend on its
    // being positive and bounded. Both borders are allowed: with k = 5 and d = 64, coordinates run
    // from 0 to 320.
    if (pt.d <= 0 || pt.d > DOVEZODU_MAX_DENOMINATOR) return false;
    const int64_t limit = static_cast<int64_t>(k) * pt.d;
    return pt.x >= 0 && pt.y >= 0 && pt.x <= limit && pt.y <= limit;
}

// Reads "%d:%d,%d/%d" (after the 'P') at p.
bool read_position(const char *&p, int *index, dovezodu_point *pt) {
    // Checks the form only; callers test the index and the position. After a failure p is not
    // meaningful, and callers give up.
    if (!decimal_read(&p, index) || *p++ != ':') return false;
    if (!decimal_read(&p, &pt->x) || *p++ != ',') return false;
    if (!decimal_read(&p, &pt->y) || *p++ != '/') return false;
    return decimal_read(&p, &pt->d);
}

// The counterpart of read_position, used for drags, for the solver's moves and for the stored
// solution, so the two must keep to one format. An example is "P3:160,23/64".
std::string position_item(int i, int x, int y, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "P%d:%d,%d/%d", i, x, y, d);
    return buf;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const dovezodu_state *s0 = S(ps);
    // Changes go to a copy, so a bad item anywhere in the move can be refused by dropping the
    // copy, with the position before it left intact.
    dovezodu_state *s = state_dup(s0);
    s->solved_by_solver = 0;
    const char *p = move;
    while (*p) {
        // A P item must still follow the mark, so a move of "S" alone is refused.
        if (*p == 'S') {
            s->solved_by_solver = 1;
            p++;
            if (*p == ';') p++;
        }
        int i;
        dovezodu_point pt;
        bool ok = *p++ == 'P';
        ok = ok && read_position(p, &i, &pt) && i >= 0 && i < s->n && position_fits(pt, s->w);
        if (!ok) {
            state_release(s);
            return nullptr;
        }
        s->pts[i] = pt;
        if (*p == ';') p++;
    }
    // Once, after all items, as a solver's move places every point and each call tests all pairs
    // of edges.
    mark_crossings(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// The solver: the generator's solution, turned and mirrored to lie as near
// the current layout as it can.

char *solve_move(const puzzle_state *, const puzzle_state *ps, const char *aux,
                 const char **error) {
    const dovezodu_state *s = S(ps);
    const int n = s->n, k = s->w;
    if (!aux) {
        *error = "Solution not known for this puzzle";
        return nullptr;
    }
    std::vector<dovezodu_point> sol(static_cast<size_t>(n));
    const char *p = aux;
    // The form is the one desc_generate writes: "S", then ";P" items for points 0 to n - 1 in
    // order. An item out of order or out of the area is refused. Each && stops at the first
    // mismatch, so reading does not run past the end of the string.
    bool ok = *p++ == 'S';
    for (int i = 0; ok && i < n; i++) {
        int index;
        ok = *p++ == ';' && *p++ == 'P' && read_position(p, &index, &sol[i]) && index == i &&
             position_fits(sol[i], k);
    }
    if (!ok) {
        *error = "Internal error: aux_info badly formatted";
        return nullptr;
    }

    // The eight symmetries of the square about its centre: bit 0 swaps the
    // axes, bits 1 and 2 keep the sign of the first and second.
    const float c = static_cast<float>(k) / 2.0f;
    // Turning or mirroring the whole square moves all points alike, so lines that did not cross
    // still do not. One swap and two signs give 2 * 2 * 2 = 8 layouts.
    auto moved = [&](int sym, const dovezodu_point &pt, float *x, float *y) {
        float u = static_cast<float>(pt.x) / static_cast<float>(pt.d) - c;
        float v = static_cast<float>(pt.y) / static_cast<float>(pt.d) - c;
        if (sym & 1) std::swap(u, v);
        *x = c + ((sym & 2) ? u : -u);
        *y = c + ((sym & 4) ? v : -v);
    };
    int best = 0;
    float best_score = 0.0f;
    for (int sym = 0; sym < 8; sym++) {
        float score = 0.0f;
        for (int i = 0; i < n; i++) {
            float x, y;
            moved(sym, sol[i], &x, &y);
            const float dx = x - static_cast<float>(s->pts[i].x) / static_cast<float>(s->pts[i].d);
            const float dy = y - static_cast<float>(s->pts[i].y) / static_cast<float>(s->pts[i].d);
            // The sum of squared distances from where the points stand now; the smallest sum wins,
            // and the earlier symmetry wins a tie.
            score += dx * dx + dy * dy;
        }
        if (sym == 0 || score < best_score) {
            best = sym;
            best_score = score;
        }
    }
    std::string out = "S";
    for (int i = 0; i < n; i++) {
        float x, y;
        moved(best, sol[i], &x, &y);
        out += ';';
        // Positions in the generator's solution are odd halves and the centre is k/2, so doubling
        // gives whole numbers in all eight layouts, and the rounding only removes float error.
        // With k = 5, 3/2 mirrors to 2.5 + 1 = 3.5, written as 7/2.
        out += position_item(i, static_cast<int>(std::floor(2.0f * x + 0.5f)),
                             static_cast<int>(std::floor(2.0f * y + 0.5f)), 2);
    }
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// The generator

struct degree_entry {
    int degree, point;
};

// Fewest lines first. The point number breaks ties, so no two entries compare equal and the tree
// can hold every point.
int degree_compare(const void *a, const void *b) {
    const degree_entry *x = static_cast<const degree_entry *>(a);
    const degree_entry *y = static_cast<const degree_entry *>(b);
    if (x->degree != y->degree) return x->degree < y->degree ? -1 : 1;
    if (x->point != y->point) return x->point < y->point ? -1 : 1;
    return 0;
}

// Joins points on a grid, nearest first, with lines that neither cross
// nor pass through a point, while points have fewer than four lines.
std::vector<dovezodu_edge> grow_edges(const std::vector<dovezodu_point> &pts) {
    const int n = static_cast<int>(pts.size());
    std::vector<degree_entry> entries(static_cast<size_t>(n));
    sorted_tree *degrees = tree_new(degree_compare);
    for (int i = 0; i < n; i++) {
        entries[i] = {0, i};
        // The tree points at the entries, so this vector keeps its size from here on.
        tree_insert(degrees, &entries[i]);
    }
    // Every point has at most four lines, so there are at most 2n: the
    // tree can point into the list, which never grows past that.
    std::vector<dovezodu_edge> edges;
    edges.reserve(2 * static_cast<size_t>(n));
    sorted_tree *lines = tree_new(edge_compare);
    auto joined = [&](int a, int b) {
        const dovezodu_edge e = {std::min(a, b), std::max(a, b)};
        return tree_find(lines, &e, nullptr) != nullptr;
    };
    auto dist2 = [&](int a, int b) {
        const int dx = pts[a].x - pts[b].x, dy = pts[a].y - pts[b].y;
        return dx * dx + dy * dy;
    };
    // The entry leaves the tree before its degree changes and returns afterwards; changed in
    // place, it would sit at the wrong spot in the order and later lookups would fail.
    auto raise = [&](int point) {
        tree_remove(degrees, &entries[point]);
        entries[point].degree++;
        tree_insert(degrees, &entries[point]);
    };
    std::vector<int> candidates;
    // Position i counts from the lowest degree. The loop ends when no remaining point can gain a
    // line, and it does end, as each line added uses up two of the at most 4n free line ends.
    for (int i = 0; i < n;) {
        const degree_entry *cur = static_cast<degree_entry *>(tree_at(degrees, i));
        // Entries are sorted by degree, so once one point is full all later ones are as well.
        if (cur->degree >= MAX_DEGREE) break;
        const int a = cur->point;
        candidates.clear();
        // Earlier points need no second look: each was already tried with every later one, and no
        // line has been added since.
        for (int j = i + 1; j < n; j++) {
            const degree_entry *e = static_cast<degree_entry *>(tree_at(degrees, j));
            if (e->degree >= MAX_DEGREE) break;
            if (!joined(a, e->point)) candidates.push_back(e->point);
        }
        // Nearest first, with equal distances settled by number, so the result depends on the grid
        // alone.
        std::sort(candidates.begin(), candidates.end(), [&](int x, int y) {
            const int dx = dist2(a, x), dy = dist2(a, y);
            return dx != dy ? dx < dy : x < y;
        });
        bool added = false;
        for (int b : candidates) {
            bool rejected = false;
            // A point paired with itself is a segment of no length, so this asks whether q lies on
            // the new line. Such a point would touch a line it does not belong to.
            for (int q = 0; q < n && !rejected; q++)
                rejected = q != a && q != b && dovezodu_crosses(pts[a], pts[b], pts[q], pts[q]);
            const dovezodu_edge e = {std::min(a, b), std::max(a, b)};
            // Lines that meet the new one at a common end are left out, since they touch by
            // design.
            for (size_t f = 0; f < edges.size() && !rejected; f++)
                rejected = !share_point(e, edges[f]) && edges_cross(pts.data(), e, edges[f]);
            if (rejected) continue;
            edges.push_back(e);
            tree_insert(lines, &edges.back());
            raise(a);
            raise(b);
            added = true;
            break;
        }
        // Adding a line reorders the tree, so the search restarts from the lowest degree;
        // otherwise the next point gets its turn.
        i = added ? 0 : i + 1;
    }
    tree_free(lines);
    tree_free(degrees);
    return edges;
}

// Applies the same rule as mark_crossings, so a layout accepted here starts as an unsolved game.
bool some_pair_crosses(const dovezodu_point *pts, const std::vector<dovezodu_edge> &edges) {
    for (size_t i = 0; i < edges.size(); i++)
        for (size_t j = i + 1; j < edges.size(); j++)
            if (!share_point(edges[i], edges[j]) && edges_cross(pts, edges[i], edges[j]))
                return true;
    return false;
}

// Two lines with four different ends can always be made to cross on a circle: 0-1 and 2-3 do when
// the points stand in the order 0, 2, 1, 3. The shuffling loop in desc_generate needs such a pair
// to finish.
bool some_pair_apart(const std::vector<dovezodu_edge> &edges) {
    for (size_t i = 0; i < edges.size(); i++)
        for (size_t j = i + 1; j < edges.size(); j++)
            if (!share_point(edges[i], edges[j])) return true;
    return false;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const int n = P(pp)->n, k = area_side(n);
    std::vector<dovezodu_point> grid(static_cast<size_t>(n));
    std::vector<dovezodu_edge> edges;
    for (;;) {
        std::vector<int> places(static_cast<size_t>(k) * k);
        for (int i = 0; i < k * k; i++) places[i] = i;
        // The first n entries of a shuffled list of squares are all different, so no two points
        // coincide. With k = 5, square 13 is column 3, row 2.
        shuffle_array(places.data(), k * k, sizeof(int), r);
        for (int i = 0; i < n; i++) grid[i] = {places[i] % k, places[i] / k, 1};
        edges = grow_edges(grid);
        // Lines that all share points could never be laid out to cross; a
        // new grid is drawn then.
        if (some_pair_apart(edges)) break;
    }

    // Points go to random places on the circle until two lines cross.
    std::vector<dovezodu_point> circle(static_cast<size_t>(n)), placed(static_cast<size_t>(n));
    circle_layout(n, circle.data());
    std::vector<int> slot(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) slot[i] = i;
    do {
        shuffle_array(slot.data(), n, sizeof(int), r);
        // slot[i] is the circle place given to grid point i.
        for (int i = 0; i < n; i++) placed[i] = circle[slot[i]];
    } while (!some_pair_crosses(placed.data(), edges));

    // The description numbers the points by their places on the circle.
    std::vector<dovezodu_edge> renamed;
    // state_create puts point j at place j, so renaming the ends by slot reproduces the layout
    // just tested. Swapping names can reverse an edge, hence the min and max.
    for (const dovezodu_edge &e : edges) {
        const int a = slot[e.a], b = slot[e.b];
        renamed.push_back({std::min(a, b), std::max(a, b)});
    }
    // Sorted by the new numbers, so the text does not show the order in which the lines were
    // grown.
    std::sort(renamed.begin(), renamed.end(), [](const dovezodu_edge &x, const dovezodu_edge &y) {
        return edge_compare(&x, &y) < 0;
    });
    std::string desc;
    for (const dovezodu_edge &e : renamed) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%d-%d", desc.empty() ? "" : ",", e.a, e.b);
        desc += buf;
    }

    // The solution: each point at the centre of its grid square.
    std::vector<int> at_slot(static_cast<size_t>(n));
    // The inverse of slot, as the solution is written in circle order: slot {2, 0, 1} gives
    // at_slot {1, 2, 0}.
    for (int i = 0; i < n; i++) at_slot[slot[i]] = i;
    std::string solution = "S";
    for (int j = 0; j < n; j++) {
        const dovezodu_point &g = grid[at_slot[j]];
        solution += ';';
        // Column 3 has its centre at 3.5, written as 7/2. The lines were tested between whole grid
        // positions, and shifting every point by the same half unit changes no crossing.
        solution += position_item(j, 2 * g.x + 1, 2 * g.y + 1, 2);
    }
    *aux = dup_string(solution.c_str());
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    dovezodu_ui *ui = record_new<dovezodu_ui>();
    ui->dragged = -1;
    return U.opaque(ui);
}

// A drag begun on the earlier position is dropped, so its release cannot act on the new one.
void ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *) {
    U(ui)->dragged = -1;
}

// Where a position is drawn at tile size ts.
int pixel_of(int32_t v, int32_t d, int ts) {
    // Multiplies before dividing to keep the fraction, in 64 bits to avoid overflow: 7/2 at tile
    // size 64 is 448 / 2 = 224 pixels.
    return static_cast<int>(static_cast<int64_t>(v) * ts / d);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const dovezodu_state *s = S(ps);
    dovezodu_ui *ui = U(pu);
    const int ts = V(pv)->tile;
    if (input_is_press(button)) {
        int best = -1;
        int64_t best_d2 = 0;
        for (int i = 0; i < s->n; i++) {
            const int64_t dx = pixel_of(s->pts[i].x, s->pts[i].d, ts) - static_cast<int64_t>(x);
            const int64_t dy = pixel_of(s->pts[i].y, s->pts[i].d, ts) - static_cast<int64_t>(y);
            const int64_t d2 = dx * dx + dy * dy;
            // The nearest point is taken, and the lower number when two are equally near.
            if (best < 0 || d2 < best_d2) {
                best = i;
                best_d2 = d2;
            }
        }
        if (best < 0 || best_d2 > PICK_DISTANCE2) return nullptr;
        ui->dragged = best;
        ui->drag_x = x;
        ui->drag_y = y;
        ui->drag_denominator = ts;
        return ui_update();
    }
    if (input_is_drag(button)) {
        if (ui->dragged < 0) return nullptr;
        ui->drag_x = x;
        ui->drag_y = y;
        ui->drag_denominator = ts;
        return nullptr;
    }
    if (input_is_release(button)) {
        if (ui->dragged < 0) return nullptr;
        const int point = ui->dragged;
        // Cleared before the bounds are tested, so the drag ends whether or not a move results.
        ui->dragged = -1;
        const int64_t side = static_cast<int64_t>(s->w) * ts;
        // A drop outside the area makes no move. The far borders are excluded here although
        // position_fits allows them, so a drop that passes is within what move_apply accepts.
        if (ui->drag_x < 0 || ui->drag_y < 0 || ui->drag_x >= side || ui->drag_y >= side)
            return ui_update();
        // A tile size beyond what a position may use (no screen has one) is
        // scaled down to it.
        int64_t px = ui->drag_x, py = ui->drag_y, d = ts;
        // Scaling both coordinates with the denominator keeps the place to within the new, coarser
        // fraction.
        if (d > DOVEZODU_MAX_DENOMINATOR) {
            px = px * DOVEZODU_MAX_DENOMINATOR / d;
            py = py * DOVEZODU_MAX_DENOMINATOR / d;
            d = DOVEZODU_MAX_DENOMINATOR;
        }
        // The tile size serves as the denominator, so the pixel is recorded exactly: pixel 160 at
        // tile size 64 is 160/64, or 2.5 units.
        return dup_string(position_item(point, static_cast<int>(px), static_cast<int>(py),
                                        static_cast<int>(d))
                              .c_str());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order is that of the grey levels in colour_table, so the two must be changed together.
    COL_BACKGROUND,
    COL_LINE,
    COL_CROSSED_LINE,
    COL_OUTLINE,
    COL_POINT,
    COL_DRAGGED_POINT,
    COL_NEIGHBOUR_POINT,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = *h = area_side(P(pp)->n) * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 1.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const dovezodu_state *s = S(ps);
    dovezodu_view *v = record_new<dovezodu_view>();
    v->tile = TILE_PREFERRED;
    v->n = s->n;
    // Forces the first redraw to paint, whatever the stored positions say.
    v->drawn = false;
    v->last_dragged = -1;
    v->px = safe_array<int>(static_cast<size_t>(s->n));
    v->py = safe_array<int>(static_cast<size_t>(s->n));
    for (int i = 0; i < s->n; i++) v->px[i] = v->py[i] = -1;
    v->edges = s->graph->count;
    // One spare byte, as with the graph's edges, for a game without lines.
    v->lit = safe_array<unsigned char>(static_cast<size_t>(v->edges) + 1);
    std::memset(v->lit, 0, static_cast<size_t>(v->edges) + 1);
    return V.opaque(v);
}

// The three arrays belong to the view and go before the record that points to them; a null view is
// accepted.
void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->px);
    safe_free(V(pv)->py);
    safe_free(V(pv)->lit);
    safe_free(pv);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    dovezodu_view *v = V(pv);
    const dovezodu_state *s = S(ps);
    const dovezodu_ui *ui = U(pu);
    const dovezodu_graph *g = s->graph;
    const int ts = v->tile, side = s->w * ts;
    // Without a ui, or with a point number outside the game, nothing is treated as dragged, so the
    // arrays below are indexed safely within n.
    const int dragged = ui && ui->dragged >= 0 && ui->dragged < s->n ? ui->dragged : -1;

    char status[64];
    // The solver's mark comes first, because a position it solved is completed as well. The count
    // is that of the game state and so does not follow a point still being dragged.
    std::snprintf(status, sizeof status, "Crossed lines: %d%s", s->crossings,
                  s->solved_by_solver ? "    Auto-solved."
                  : s->completed      ? "    COMPLETED!"
                                      : "");
    canvas_set_status(cv, status);

    bool changed = false;
    for (int i = 0; i < s->n; i++) {
        int x, y;
        if (i == dragged && ui->drag_denominator > 0) {
            x = static_cast<int>(static_cast<int64_t>(ui->drag_x) * ts / ui->drag_denominator);
            y = static_cast<int>(static_cast<int64_t>(ui->drag_y) * ts / ui->drag_denominator);
        } else {
            x = pixel_of(s->pts[i].x, s->pts[i].d, ts);
            y = pixel_of(s->pts[i].y, s->pts[i].d, ts);
        }
        if (x != v->px[i] || y != v->py[i]) changed = true;
        // Stored even when nothing has changed, and before any line is drawn, because the lines
        // take their ends from these arrays.
        v->px[i] = x;
        v->py[i] = y;
    }
    // A move can change which lines cross without moving a point by a
    // whole pixel.
    for (int e = 0; e < g->count && e < v->edges; e++) {
        if (v->lit[e] != (s->crosses[e] ? 1 : 0)) changed = true;
        v->lit[e] = s->crosses[e] ? 1 : 0;
    }
    // The dragged point is compared too, since picking one up changes colours even if no position
    // moves. Anything else that differs repaints the whole area.
    if (v->drawn && dragged == v->last_dragged && !changed) return;
    v->drawn = true;
    v->last_dragged = dragged;

    // Keeps a point dragged beyond the border from being painted outside the area.
    canvas_clip(cv, 0, 0, side, side);
    canvas_fill_rect(cv, 0, 0, side, side, COL_BACKGROUND);
    for (int e = 0; e < g->count; e++) {
        const dovezodu_edge &ed = g->edges[e];
        const bool crossed = s->crosses[e] != 0;
        canvas_thick_line(cv, crossed ? 3.0f : 5.0f, static_cast<float>(v->px[ed.a]),
                          static_cast<float>(v->py[ed.a]), static_cast<float>(v->px[ed.b]),
                          static_cast<float>(v->py[ed.b]), crossed ? COL_CROSSED_LINE : COL_LINE);
    }
    // Ordinary points first, then those joined to the dragged one, then the
    // dragged point itself on top.
    std::vector<unsigned char> joined(static_cast<size_t>(s->n), 0);
    if (dragged >= 0)
        for (int e = 0; e < g->count; e++) {
            if (g->edges[e].a == dragged) joined[g->edges[e].b] = 1;
            if (g->edges[e].b == dragged) joined[g->edges[e].a] = 1;
        }
    // Three passes over the points give the stacking order, lowest kind first, so that the dragged
    // point is never hidden under another.
    for (int pass = 0; pass < 3; pass++)
        for (int i = 0; i < s->n; i++) {
            const int kind = i == dragged ? 2 : joined[i] ? 1 : 0;
            if (kind != pass) continue;
            const int inside = pass == 0 ? COL_POINT : pass == 1 ? COL_NEIGHBOUR_POINT : COL_DRAGGED_POINT;
            // A full disc with a smaller one on top leaves an outline 5 pixels wide, 18 less 13.
            canvas_circle(cv, v->px[i], v->py[i], POINT_RADIUS, COL_OUTLINE, COL_OUTLINE);
            canvas_circle(cv, v->px[i], v->py[i], POINT_INNER_RADIUS, inside, COL_OUTLINE);
        }
    canvas_mark_dirty(cv, 0, 0, side, side);
    canvas_unclip(cv);
}

}  // namespace

// Fields are filled by position, so the order must match puzzle_ops. Parameters and ui records own
// no other memory and use the plain record_free, while states and views hold arrays and need
// functions of their own. The ui is not saved, as it holds nothing but a drag in progress.
const puzzle_ops dovezodu = {
    "Dovezodu",                 // title
    "games.vezadede",           // help_key
    "vezadede",                 // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<dovezodu_params, puzzle_params>,  // params_copy
    1,                          // has_settings
    settings_form,              //
    settings_apply,             //
    params_check,               //
    desc_generate,              //
    desc_check,                 //
    state_create,               //
    state_copy,                 //
    state_free,                 //
    1,                          // has_solver
    solve_move,                 //
    0,                          // has_text_form
    nullptr,                    // text_form_ready
    nullptr,                    // text_form
    ui_create,                  //
    record_free,                // ui_free
    puzzle_no_ui_save,          // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
    ui_after_change,            //
    input_to_move,              //
    move_apply,                 //
    TILE_PREFERRED,             // tile_size_preferred
    size_for_tile,              //
    view_set_tile,              //
    colour_table,               //
    view_create,                //
    view_free,                  //
    view_redraw,                //
    puzzle_no_duration,         // anim_duration
    puzzle_no_duration,         // flash_duration
    nullptr,                    // cursor_box
    nullptr,                    // key_lit
    outcome,                    //
    0,                          // reserved
    nullptr,                    // print_extent
    nullptr,                    // print_draw
    1,                          // wants_status_line
    0,                          // is_clocked
    puzzle_timing_running,      // game_timing_state
    0,                          // behaviour_flags
};
