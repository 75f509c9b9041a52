// Zoved's solver: deduction only, in four steps of increasing cost, each
// allowed from a given difficulty.  Counts of YES and NO edges are kept
// per dot and per face and updated whenever an edge is set, so no step
// rescans the lines to count.
#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/uf.h"
#include "puzzles/zoved/zoved.h"
#include "tiling/tiling.h"

namespace {

// The two facts kept for each pair of edges that follow each other round a
// dot: at least one of them is YES, at most one of them is YES.
enum { AT_LEAST_ONE = 1, AT_MOST_ONE = 2 };

// No face of any tiling type has more sides than this.
const int MAX_ORDER = 12;

// A step's result: the smallest level of progress it made, or NO_PROGRESS.
const int NO_PROGRESS = 4;

struct solver {
    const tiling *t;
    const signed char *clues;
    int level;
    int status = ZOVED_INCOMPLETE;

    std::vector<unsigned char> lines;
    std::vector<int> dot_yes, dot_no;
    std::vector<unsigned char> dot_solved;
    std::vector<int> face_yes, face_no;
    std::vector<unsigned char> face_solved;
    std::vector<int> dots;       // joins the ends of YES edges
    std::vector<unsigned char> dlines;  // 2 per edge, from Normal on
    std::vector<int> parity;     // edges known equal or opposite, at Hard
    int yes_edges = 0;

    solver(const tiling *t_, const signed char *c, int lv) : t(t_), clues(c), level(lv) {
        lines.assign(static_cast<size_t>(t->num_edges), ZOVED_UNKNOWN);
        dot_yes.assign(static_cast<size_t>(t->num_dots), 0);
        dot_no.assign(static_cast<size_t>(t->num_dots), 0);
        dot_solved.assign(static_cast<size_t>(t->num_dots), 0);
        face_yes.assign(static_cast<size_t>(t->num_faces), 0);
        face_no.assign(static_cast<size_t>(t->num_faces), 0);
        face_solved.assign(static_cast<size_t>(t->num_faces), 0);
        dots.resize(static_cast<size_t>(t->num_dots));
        uf_reset(dots.data(), t->num_dots);
        if (level >= ZOVED_NORMAL) dlines.assign(2 * static_cast<size_t>(t->num_edges), 0);
        if (level >= ZOVED_HARD) {
            parity.resize(static_cast<size_t>(t->num_edges));
            uf_reset(parity.data(), t->num_edges);
        }
    }

    int edge_index(const tiling_edge *e) const { return tiling_edge_index(t, e); }
    int dot_index(const tiling_dot *d) const { return tiling_dot_index(t, d); }
    int face_index(const tiling_face *f) const { return tiling_face_index(t, f); }
    int state(const tiling_edge *e) const { return lines[static_cast<size_t>(edge_index(e))]; }

    // Sets an edge; true when that changed it.  An edge already decided the
    // other way is a contradiction.
    bool set(const tiling_edge *e, int to) {
        const int i = edge_index(e);
        if (lines[i] == to) return false;
        if (lines[i] != ZOVED_UNKNOWN) {
            status = ZOVED_MISTAKE;
            return false;
        }
        lines[i] = static_cast<unsigned char>(to);
        std::vector<int> &dc = to == ZOVED_YES ? dot_yes : dot_no;
        std::vector<int> &fc = to == ZOVED_YES ? face_yes : face_no;
        dc[dot_index(e->dot1)]++;
        dc[dot_index(e->dot2)]++;
        fc[face_index(e->face1)]++;
        if (e->face2) fc[face_index(e->face2)]++;
        if (to == ZOVED_YES) {
            uf_union(dots.data(), dot_index(e->dot1), dot_index(e->dot2));
            yes_edges++;
        }
        return true;
    }

    int unknown_at_dot(int d) const { return t->dots[d].order - dot_yes[d] - dot_no[d]; }
    int unknown_at_face(int f) const { return t->faces[f].order - face_yes[f] - face_no[f]; }

    // The pair of edges d.edges[i], d.edges[i + 1] round a dot is kept under
    // its first edge and the end of it that the dot is.
    int dline_of_dot(const tiling_dot *d, int i) const {
        const tiling_edge *e = d->edges[i];
        return 2 * edge_index(e) + (e->dot2 == d ? 1 : 0);
    }
    // The two sides of a face at its corner c (sides c - 1 and c) are, round
    // the corner's dot, side c followed by side c - 1.
    int dline_of_corner(const tiling_face *f, int c) const {
        const tiling_edge *e = f->edges[c];
        return 2 * edge_index(e) + (e->dot2 == f->dots[c] ? 1 : 0);
    }
    // Sets a fact; true when it was new.
    bool set_flag(int dl, int flag) {
        if (dlines[dl] & flag) return false;
        dlines[dl] = static_cast<unsigned char>(dlines[dl] | flag);
        return true;
    }

    int step_counting();
    int step_dlines();
    int step_parity();
    int step_closing();
    int parity_rule(const std::vector<const tiling_edge *> &unknown, int odd);
    void join(const tiling_edge *a, const tiling_edge *b, int opposite, int *progress);
};

// Step 1: faces whose clue is met or can only be met one way, and dots
// whose line must go on, stop or cannot be.
int solver::step_counting() {
    bool changed = false;
    for (int fi = 0; fi < t->num_faces && status == ZOVED_INCOMPLETE; fi++) {
        if (face_solved[fi]) continue;
        const tiling_face *f = &t->faces[fi];
        const int order = f->order;
        if (face_yes[fi] + face_no[fi] == order) {
            face_solved[fi] = 1;
            continue;
        }
        const int c = clues[fi];
        if (c < 0) continue;
        if (c < face_yes[fi] || order - c < face_no[fi]) {
            status = ZOVED_MISTAKE;
            break;
        }
        if (face_yes[fi] == c || face_no[fi] == order - c) {
            const int to = face_yes[fi] == c ? ZOVED_NO : ZOVED_YES;
            for (int k = 0; k < order; k++)
                if (state(f->edges[k]) == ZOVED_UNKNOWN) changed |= set(f->edges[k], to);
            face_solved[fi] = 1;
            continue;
        }
        // One more NO is wanted: two unknown sides meeting at a dot that
        // already has a YES edge cannot both be YES, so the NO is one of
        // them and every other unknown side is YES.
        if (face_no[fi] + 1 == order - c && unknown_at_face(fi) > 2) {
            for (int k = 0; k < order; k++) {
                const tiling_edge *a = f->edges[k], *b = f->edges[(k + 1) % order];
                if (state(a) != ZOVED_UNKNOWN || state(b) != ZOVED_UNKNOWN) continue;
                if (dot_yes[dot_index(f->dots[(k + 1) % order])] == 0) continue;
                for (int j = 0; j < order; j++) {
                    const tiling_edge *e = f->edges[j];
                    if (e != a && e != b && state(e) == ZOVED_UNKNOWN) changed |= set(e, ZOVED_YES);
                }
                break;
            }
        }
    }
    for (int di = 0; di < t->num_dots && status == ZOVED_INCOMPLETE; di++) {
        if (dot_solved[di]) continue;
        const tiling_dot *d = &t->dots[di];
        const int y = dot_yes[di], u = unknown_at_dot(di);
        auto the_unknown = [&]() {
            for (int k = 0; k < d->order; k++)
                if (state(d->edges[k]) == ZOVED_UNKNOWN) return d->edges[k];
            return d->edges[0];
        };
        if (y == 0) {
            if (u == 1) changed |= set(the_unknown(), ZOVED_NO);
            if (u <= 1) dot_solved[di] = 1;
        } else if (y == 1) {
            if (u == 1) changed |= set(the_unknown(), ZOVED_YES);
            if (u == 0) status = ZOVED_MISTAKE;
        } else if (y == 2) {
            for (int k = 0; k < d->order; k++)
                if (state(d->edges[k]) == ZOVED_UNKNOWN) changed |= set(d->edges[k], ZOVED_NO);
            dot_solved[di] = 1;
        } else {
            status = ZOVED_MISTAKE;
        }
    }
    return changed ? 0 : NO_PROGRESS;
}

// Step 2: bounds on the YES sides of every arc of a clued face, and the
// facts about pairs of edges round each dot.
int solver::step_dlines() {
    int progress = NO_PROGRESS;
    bool edge_set = false;
    auto note = [&](bool changed, int lv) {
        if (changed && lv < progress) progress = lv;
    };
    for (int fi = 0; fi < t->num_faces && status == ZOVED_INCOMPLETE; fi++) {
        if (face_solved[fi] || clues[fi] < 0) continue;
        const tiling_face *f = &t->faces[fi];
        const int n = f->order;
        if (n > MAX_ORDER || n < 3) continue;
        const int c = clues[fi];
        // least[j][len], most[j][len]: the arc of len sides from side j.
        int least[MAX_ORDER][MAX_ORDER], most[MAX_ORDER][MAX_ORDER];
        for (int j = 0; j < n; j++) {
            const int s = state(f->edges[j]);
            least[j][1] = s == ZOVED_YES ? 1 : 0;
            most[j][1] = s == ZOVED_NO ? 0 : 1;
        }
        for (int j = 0; j < n; j++) {
            const int k = (j + 1) % n;
            const int flags = dlines[dline_of_corner(f, k)];
            int lo = least[j][1] + least[k][1], hi = most[j][1] + most[k][1];
            if ((flags & AT_LEAST_ONE) && lo < 1) lo = 1;
            if ((flags & AT_MOST_ONE) && hi > 1) hi = 1;
            least[j][2] = lo;
            most[j][2] = hi;
        }
        for (int len = 3; len < n; len++)
            for (int j = 0; j < n; j++) {
                const int next = (j + 1) % n, last = (j + len - 1) % n;
                most[j][len] = std::min(most[j][1] + most[next][len - 1], most[j][len - 1] + most[last][1]);
                least[j][len] = std::max(least[j][1] + least[next][len - 1], least[j][len - 1] + least[last][1]);
            }
        for (int j = 0; j < n && status == ZOVED_INCOMPLETE; j++) {
            const tiling_edge *s = f->edges[j];
            if (state(s) != ZOVED_UNKNOWN) continue;
            const int rest = (j + 1) % n;
            if (c < least[rest][n - 1]) {
                status = ZOVED_MISTAKE;
                break;
            }
            if (c == least[rest][n - 1] && set(s, ZOVED_NO)) edge_set = true;
            if (most[rest][n - 1] < c - 1) {
                status = ZOVED_MISTAKE;
                break;
            }
            if (most[rest][n - 1] == c - 1 && set(s, ZOVED_YES)) edge_set = true;
            if (level < ZOVED_TRICKY) continue;
            const int k = (j + 1) % n;
            if (state(f->edges[k]) != ZOVED_UNKNOWN) continue;
            const int rest2 = (j + 2) % n, dl = dline_of_corner(f, k);
            if (least[rest2][n - 2] >= c - 1) note(set_flag(dl, AT_MOST_ONE), 1);
            if (most[rest2][n - 2] < c) note(set_flag(dl, AT_LEAST_ONE), 1);
        }
    }
    if (edge_set) return 0;
    if (status != ZOVED_INCOMPLETE) return progress;

    for (int di = 0; di < t->num_dots && status == ZOVED_INCOMPLETE; di++) {
        if (dot_solved[di]) continue;
        const tiling_dot *d = &t->dots[di];
        const int order = d->order;
        for (int i = 0; i < order && status == ZOVED_INCOMPLETE; i++) {
            const tiling_edge *e = d->edges[i], *g = d->edges[(i + 1) % order];
            const int dl = dline_of_dot(d, i);
            const int y = dot_yes[di], u = unknown_at_dot(di);
            const int se = state(e), sg = state(g);
            if (se == ZOVED_NO || sg == ZOVED_NO) note(set_flag(dl, AT_MOST_ONE), 1);
            if (se == ZOVED_YES || sg == ZOVED_YES) note(set_flag(dl, AT_LEAST_ONE), 1);
            if (dlines[dl] & AT_MOST_ONE) {
                if (se == ZOVED_YES && sg == ZOVED_UNKNOWN) note(set(g, ZOVED_NO), 0);
                if (sg == ZOVED_YES && se == ZOVED_UNKNOWN) note(set(e, ZOVED_NO), 0);
            }
            if (dlines[dl] & AT_LEAST_ONE) {
                if (se == ZOVED_NO && sg == ZOVED_UNKNOWN) note(set(g, ZOVED_YES), 0);
                if (sg == ZOVED_NO && se == ZOVED_UNKNOWN) note(set(e, ZOVED_YES), 0);
            }
            if (se != ZOVED_UNKNOWN || sg != ZOVED_UNKNOWN) continue;
            if (y == 0 && u == 2) {
                if (dlines[dl] & AT_MOST_ONE) {
                    note(set(e, ZOVED_NO), 0);
                    note(set(g, ZOVED_NO), 0);
                }
                if (dlines[dl] & AT_LEAST_ONE) {
                    note(set(e, ZOVED_YES), 0);
                    note(set(g, ZOVED_YES), 0);
                }
            }
            if (y == 1) {
                note(set_flag(dl, AT_MOST_ONE), 1);
                if (u == 2) note(set_flag(dl, AT_LEAST_ONE), 1);
            }
            if (level < ZOVED_TRICKY || !(dlines[dl] & AT_LEAST_ONE)) continue;
            // One of this pair is YES, so of any pair apart from it at most
            // one is.
            for (int k = 0; k < order; k++) {
                const tiling_edge *a = d->edges[k], *b = d->edges[(k + 1) % order];
                if (a == e || a == g || b == e || b == g) continue;
                note(set_flag(dline_of_dot(d, k), AT_MOST_ONE), 1);
            }
            if (y != 0 || !(dlines[dl] & AT_MOST_ONE)) continue;
            // Exactly one of this pair is YES and the dot has none yet: the
            // line goes on through exactly one other edge.
            if (u == 3) {
                for (int k = 0; k < order; k++) {
                    const tiling_edge *a = d->edges[k];
                    if (a != e && a != g && state(a) == ZOVED_UNKNOWN) {
                        note(set(a, ZOVED_YES), 0);
                        break;
                    }
                }
            } else if (u == 4) {
                for (int k = 0; k < order; k++) {
                    const tiling_edge *a = d->edges[k], *b = d->edges[(k + 1) % order];
                    if (a == e || a == g || b == e || b == g) continue;
                    if (state(a) != ZOVED_UNKNOWN || state(b) != ZOVED_UNKNOWN) continue;
                    note(set_flag(dline_of_dot(d, k), AT_LEAST_ONE), 1);
                    break;
                }
            }
        }
    }
    return progress;
}

void solver::join(const tiling_edge *a, const tiling_edge *b, int opposite, int *progress) {
    const int ia = edge_index(a), ib = edge_index(b);
    if (uf_find(parity.data(), ia) == uf_find(parity.data(), ib)) return;
    uf_union_inv(parity.data(), ia, ib, opposite);
    if (3 < *progress) *progress = 3;
}

// The unknown edges of a face or dot must hold an odd or an even number
// of YES: two of them are equal or opposite; with two of three (or four)
// already related, the third is fixed (the other two related).
int solver::parity_rule(const std::vector<const tiling_edge *> &unknown, int odd) {
    int progress = NO_PROGRESS;
    const int n = static_cast<int>(unknown.size());
    if (n == 2) {
        join(unknown[0], unknown[1], odd, &progress);
        return progress;
    }
    if (n != 3 && n != 4) return progress;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) {
            char inv_i, inv_j;
            const int ri = uf_find_inv(parity.data(), edge_index(unknown[i]), &inv_i);
            const int rj = uf_find_inv(parity.data(), edge_index(unknown[j]), &inv_j);
            if (ri != rj) continue;
            const int relation = (inv_i ^ inv_j) & 1;
            const tiling_edge *others[2];
            int m = 0;
            for (int k = 0; k < n; k++)
                if (k != i && k != j) others[m++] = unknown[k];
            if (n == 3) {
                if (set(others[0], relation != odd ? ZOVED_YES : ZOVED_NO)) progress = 0;
            } else {
                join(others[0], others[1], odd ^ relation, &progress);
            }
            return progress;
        }
    return progress;
}

// Step 3: edges known equal or opposite.
int solver::step_parity() {
    int progress = NO_PROGRESS;
    auto note = [&](bool changed, int lv) {
        if (changed && lv < progress) progress = lv;
    };
    std::vector<const tiling_edge *> unknown;
    auto same = [&](const tiling_edge *a, const tiling_edge *b) {
        char ia, ib;
        const int ra = uf_find_inv(parity.data(), edge_index(a), &ia);
        const int rb = uf_find_inv(parity.data(), edge_index(b), &ib);
        return ra == rb && ia == ib;
    };
    for (int fi = 0; fi < t->num_faces && status == ZOVED_INCOMPLETE; fi++) {
        if (face_solved[fi] || clues[fi] < 0) continue;
        const tiling_face *f = &t->faces[fi];
        const int order = f->order, c = clues[fi];
        for (int pass = 0; pass < 2; pass++) {
            // One YES short of the clue: two equal sides cannot both be
            // YES.  One NO short: they cannot both be NO.
            const bool yes_short = pass == 0 && face_yes[fi] + 1 == c;
            const bool no_short = pass == 1 && face_no[fi] + 1 == order - c;
            if (!yes_short && !no_short) continue;
            for (int i = 0; i < order; i++)
                for (int j = i + 1; j < order; j++) {
                    const tiling_edge *a = f->edges[i], *b = f->edges[j];
                    if (state(a) != ZOVED_UNKNOWN || state(b) != ZOVED_UNKNOWN || !same(a, b)) continue;
                    const int to = yes_short ? ZOVED_NO : ZOVED_YES;
                    note(set(a, to), 0);
                    note(set(b, to), 0);
                }
        }
        unknown.clear();
        for (int k = 0; k < order; k++)
            if (state(f->edges[k]) == ZOVED_UNKNOWN) unknown.push_back(f->edges[k]);
        const int r = parity_rule(unknown, (c - face_yes[fi]) & 1);
        if (r < progress) progress = r;
    }
    for (int di = 0; di < t->num_dots && status == ZOVED_INCOMPLETE; di++) {
        const tiling_dot *d = &t->dots[di];
        const int order = d->order;
        for (int i = 0; i < order; i++) {
            const tiling_edge *a = d->edges[i], *b = d->edges[(i + 1) % order];
            if (state(a) != ZOVED_UNKNOWN || state(b) != ZOVED_UNKNOWN) continue;
            char ia, ib;
            const int ra = uf_find_inv(parity.data(), edge_index(a), &ia);
            const int rb = uf_find_inv(parity.data(), edge_index(b), &ib);
            const int dl = dline_of_dot(d, i);
            if (ra == rb && ia != ib) {
                note(set_flag(dl, AT_MOST_ONE), 1);
                note(set_flag(dl, AT_LEAST_ONE), 1);
            } else if ((dlines[dl] & (AT_MOST_ONE | AT_LEAST_ONE)) == (AT_MOST_ONE | AT_LEAST_ONE)) {
                join(a, b, 1, &progress);
            }
        }
        unknown.clear();
        for (int k = 0; k < order; k++)
            if (state(d->edges[k]) == ZOVED_UNKNOWN) unknown.push_back(d->edges[k]);
        const int r = parity_rule(unknown, dot_yes[di] & 1);
        if (r < progress) progress = r;
    }
    for (int ei = 0; ei < t->num_edges && status == ZOVED_INCOMPLETE; ei++) {
        char inv;
        const int root = uf_find_inv(parity.data(), ei, &inv);
        if (root == ei) continue;
        const int se = lines[ei], sr = lines[root];
        auto flip = [&](int s) { return inv ? (s == ZOVED_YES ? ZOVED_NO : ZOVED_YES) : s; };
        if (se != ZOVED_UNKNOWN && sr == ZOVED_UNKNOWN)
            note(set(&t->edges[root], flip(se)), 0);
        else if (sr != ZOVED_UNKNOWN && se == ZOVED_UNKNOWN)
            note(set(&t->edges[ei], flip(sr)), 0);
    }
    return progress;
}

// Step 4: the loop is finished, or an edge would close it early (NO), or
// closing it now finishes the puzzle.
int solver::step_closing() {
    int *uf = dots.data();
    const int k = yes_edges;
    int clued = 0, satisfied = 0, short_one = 0;
    for (int fi = 0; fi < t->num_faces; fi++) {
        const int c = clues[fi];
        if (c < 0) continue;
        clued++;
        if (face_yes[fi] == c) satisfied++;
        if (face_yes[fi] + 1 == c) short_one++;
    }
    // The smallest piece of line (two dots or more).
    int m = t->num_dots;
    for (int di = 0; di < t->num_dots; di++)
        if (uf_find(uf, di) == di && uf_size(uf, di) >= 2 && uf_size(uf, di) < m) m = uf_size(uf, di);
    // k YES edges in a piece of k dots: a loop.  (Two separate single
    // edges also have k = m = 2; they are not one.)
    if (satisfied == clued && k == m && m >= 3) {
        status = ZOVED_SOLVED;
        return NO_PROGRESS;
    }
    bool changed = false;
    for (int ei = 0; ei < t->num_edges; ei++) {
        if (lines[ei] != ZOVED_UNKNOWN) continue;
        const tiling_edge *e = &t->edges[ei];
        const int a = dot_index(e->dot1), b = dot_index(e->dot2);
        if (uf_find(uf, a) != uf_find(uf, b)) continue;
        int own_short = 0;
        const tiling_face *sides[2] = {e->face1, e->face2};
        for (const tiling_face *f : sides)
            if (f && clues[face_index(f)] >= 0 && face_yes[face_index(f)] + 1 == clues[face_index(f)])
                own_short++;
        if (uf_size(uf, a) == k + 1 && satisfied + short_one == clued && short_one == own_short) {
            set(e, ZOVED_YES);
            status = ZOVED_CLOSED;
            return 0;
        }
        changed |= set(e, ZOVED_NO);
    }
    return changed ? 0 : NO_PROGRESS;
}

}  // namespace

int zoved_solve(const tiling *t, const signed char *clues, int level, unsigned char *lines) {
    solver s(t, clues, level);
    // The lowest level each step runs from.
    static const int STEP_LEVEL[4] = {ZOVED_EASY, ZOVED_NORMAL, ZOVED_HARD, ZOVED_EASY};
    int last_level = 0, last_step = 0;
    while (s.status == ZOVED_INCOMPLETE) {
        bool progress = false;
        for (int i = 0; i < 4 && s.status == ZOVED_INCOMPLETE; i++) {
            if (level < STEP_LEVEL[i]) continue;
            // A step runs again only when the last progress was of a kind it
            // can use, or when it comes at or after the step that made it.
            if (STEP_LEVEL[i] < last_level && i < last_step) continue;
            int r = NO_PROGRESS;
            switch (i) {
            case 0: r = s.step_counting(); break;
            case 1: r = s.step_dlines(); break;
            case 2: r = s.step_parity(); break;
            default: r = s.step_closing(); break;
            }
            if (r < NO_PROGRESS) {
                last_level = r;
                last_step = i;
                progress = true;
                break;
            }
        }
        if (!progress) break;
    }
    if (s.status == ZOVED_SOLVED || s.status == ZOVED_CLOSED)
        for (int i = 0; i < t->num_edges; i++)
            if (s.lines[i] == ZOVED_UNKNOWN) s.set(&t->edges[i], ZOVED_NO);
    std::memcpy(lines, s.lines.data(), static_cast<size_t>(t->num_edges));
    return s.status;
}
