// Grows a white region and a black one (the outside counting as black)
// face by face, never letting either region close round the other or touch
// itself at a corner, so that the boundary between them stays one loop.
#include "tiling/loopmake.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/misc.h"
#include "lib/random.h"
#include "tiling/tiling.h"

namespace {

int colour_of(const tiling *t, const unsigned char *board, const tiling_face *f) {
    return f ? static_cast<int>(board[tiling_face_index(t, f)]) : static_cast<int>(LOOPMAKE_BLACK);
}

const tiling_face *across(const tiling_edge *e, const tiling_face *f) {
    return e->face1 == f ? e->face2 : e->face1;
}

// The neighbours of every face, as face numbers (-1 for the outside): across
// each side in side order, and round the ring of faces touching it at its
// corners (corner by corner, at each corner from the face after it round
// the dot to the face before it).
struct neighbourhood {
    std::vector<int> side_start, side;
    std::vector<int> ring_start, ring;
    // Every face round each corner but the face itself and the outside,
    // each once: the faces whose candidacy a colouring can change.
    std::vector<int> near_start, near;

    explicit neighbourhood(const tiling *t) {
        for (int i = 0; i < t->num_faces; i++) {
            const tiling_face *f = &t->faces[i];
            side_start.push_back(static_cast<int>(side.size()));
            ring_start.push_back(static_cast<int>(ring.size()));
            near_start.push_back(static_cast<int>(near.size()));
            for (int k = 0; k < f->order; k++) {
                const tiling_face *g = across(f->edges[k], f);
                side.push_back(g ? tiling_face_index(t, g) : -1);
            }
            for (int k = 0; k < f->order; k++) {
                const tiling_dot *d = f->dots[k];
                int at = -1;
                for (int j = 0; j < d->order && at < 0; j++)
                    if (d->faces[j] == f) at = j;
                for (int j = 0; j < d->order; j++) {
                    const tiling_face *g = d->faces[j];
                    if (!g || g == f) continue;
                    const int gi = tiling_face_index(t, g);
                    if (std::find(near.begin() + near_start.back(), near.end(), gi) == near.end())
                        near.push_back(gi);
                }
                if (at < 0) continue;
                for (int j = 1; j < d->order; j++) {
                    const tiling_face *g = d->faces[(at + j) % d->order];
                    if (g == f) continue;
                    ring.push_back(g ? tiling_face_index(t, g) : -1);
                }
            }
        }
        side_start.push_back(static_cast<int>(side.size()));
        ring_start.push_back(static_cast<int>(ring.size()));
        near_start.push_back(static_cast<int>(near.size()));
    }

    static int colour(const unsigned char *board, int face) {
        return face < 0 ? static_cast<int>(LOOPMAKE_BLACK) : static_cast<int>(board[face]);
    }

    int count(const unsigned char *board, int face, int c) const {
        int n = 0;
        for (int i = side_start[face]; i < side_start[face + 1]; i++) n += colour(board, side[i]) == c;
        return n;
    }

    // loopmake_can_colour on the lists.
    bool can_colour(const unsigned char *board, int face, int c) const {
        bool touches = false;
        for (int i = side_start[face]; i < side_start[face + 1] && !touches; i++)
            touches = colour(board, side[i]) == c;
        if (!touches) return false;
        const int begin = ring_start[face], end = ring_start[face + 1];
        if (begin == end) return false;
        int changes = 0;
        bool last = colour(board, ring[end - 1]) == c;
        for (int i = begin; i < end; i++) {
            const bool same = colour(board, ring[i]) == c;
            if (same != last && ++changes > 2) return false;
            last = same;
        }
        return changes == 2;
    }
};

// The candidates for one colour: the faces that may take it, each with a
// score that is minus the number of its edge neighbours of that colour, so
// that faces with fewer such neighbours come first; equal scores go by a
// random key drawn once per face, then by face number.  They are kept in
// that order.
struct candidates {
    const std::vector<unsigned> &keys;
    std::vector<unsigned char> in;
    std::vector<int> score;
    std::vector<int> order;

    candidates(int n, const std::vector<unsigned> &k)
        : keys(k), in(static_cast<size_t>(n), 0), score(static_cast<size_t>(n), 0) {}

    // Whether face a comes before face b.
    bool before(int a, int b) const {
        if (score[a] != score[b]) return score[a] > score[b];
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        return a < b;
    }
    std::vector<int>::iterator place(int face) {
        return std::lower_bound(order.begin(), order.end(), face,
                                [&](int a, int b) { return before(a, b); });
    }
    void put(int face, int s) {
        if (in[face]) {
            if (score[face] == s) return;
            order.erase(place(face));
        }
        in[face] = 1;
        score[face] = s;
        order.insert(place(face), face);
    }
    void drop(int face) {
        if (!in[face]) return;
        order.erase(place(face));
        in[face] = 0;
    }
    int count() const { return static_cast<int>(order.size()); }
};

// Puts the face among the colour's candidates with a fresh score when it
// may take the colour, else takes it out.
void refresh(const neighbourhood &nb, const unsigned char *board, candidates &cands, int face,
             int colour) {
    if (nb.can_colour(board, face, colour))
        cands.put(face, -nb.count(board, face, colour));
    else
        cands.drop(face);
}

}  // namespace

int loopmake_count_edge_neighbours(const tiling *t, const unsigned char *board, int face,
                                   int colour) {
    const tiling_face *f = &t->faces[face];
    int n = 0;
    for (int k = 0; k < f->order; k++)
        if (colour_of(t, board, across(f->edges[k], f)) == colour) n++;
    return n;
}

bool loopmake_can_colour(const tiling *t, const unsigned char *board, int face, int colour) {
    const tiling_face *f = &t->faces[face];
    bool touches = false;
    for (int k = 0; k < f->order && !touches; k++)
        touches = colour_of(t, board, across(f->edges[k], f)) == colour;
    if (!touches) return false;

    // The ring of faces touching f at its corners: at each corner, the
    // faces round the dot from the one after f to the one before it.  The
    // number of changes between the colour and the rest along the ring does
    // not depend on where the walk starts.
    int changes = 0;
    bool started = false, first = false, last = false;
    for (int k = 0; k < f->order; k++) {
        const tiling_dot *d = f->dots[k];
        int at = -1;
        for (int i = 0; i < d->order && at < 0; i++)
            if (d->faces[i] == f) at = i;
        if (at < 0) continue;
        for (int i = 1; i < d->order; i++) {
            const tiling_face *g = d->faces[(at + i) % d->order];
            if (g == f) continue;
            const bool same = colour_of(t, board, g) == colour;
            if (!started) {
                first = same;
                started = true;
            } else if (same != last) {
                if (++changes > 2) return false;
            }
            last = same;
        }
    }
    if (started && last != first) changes++;
    return changes == 2;
}

void loopmake_generate(const tiling *t, unsigned char *board, rng *r, loopmake_score_fn score,
                       void *ctx) {
    const int n = t->num_faces;
    if (n <= 0) return;
    const neighbourhood nb(t);
    std::memset(board, LOOPMAKE_GREY, static_cast<size_t>(n));
    std::vector<unsigned> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) keys[i] = rng_bits(r, 31);
    board[rng_below(r, n)] = LOOPMAKE_WHITE;

    candidates white(n, keys), black(n, keys);
    for (int i = 0; i < n; i++) {
        if (board[i] != LOOPMAKE_GREY) continue;
        if (nb.can_colour(board, i, LOOPMAKE_BLACK)) black.put(i, -nb.count(board, i, LOOPMAKE_BLACK));
        if (nb.can_colour(board, i, LOOPMAKE_WHITE)) white.put(i, -nb.count(board, i, LOOPMAKE_WHITE));
    }

    while (white.count() > 0 || black.count() > 0) {
        int colour = rng_below(r, 2) ? LOOPMAKE_WHITE : LOOPMAKE_BLACK;
        if ((colour == LOOPMAKE_WHITE ? white : black).count() == 0)
            colour = colour == LOOPMAKE_WHITE ? LOOPMAKE_BLACK : LOOPMAKE_WHITE;
        const candidates &cands = colour == LOOPMAKE_WHITE ? white : black;

        int face = -1;
        if (!score) {
            face = cands.order.front();
        } else {
            // Every candidate in order, tried on the board; the first with
            // the strictly highest score wins.
            int best = 0;
            for (int c : cands.order) {
                board[c] = static_cast<unsigned char>(colour);
                const int s = score(ctx, board, c, colour);
                board[c] = LOOPMAKE_GREY;
                score(ctx, board, c, -1);
                if (face < 0 || s > best) {
                    best = s;
                    face = c;
                }
            }
        }

        board[face] = static_cast<unsigned char>(colour);
        if (score) score(ctx, board, face, colour);
        white.drop(face);
        black.drop(face);
        // Only the faces round the new face's corners can have changed.
        for (int i = nb.near_start[face]; i < nb.near_start[face + 1]; i++) {
            const int g = nb.near[i];
            if (board[g] != LOOPMAKE_GREY) continue;
            refresh(nb, board, white, g, LOOPMAKE_WHITE);
            refresh(nb, board, black, g, LOOPMAKE_BLACK);
        }
    }

    // Smooth the loop: faces that stick out into the other colour by one
    // side change over, until none does; then a last pass flips some of
    // the faces that may change at random.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), r);
    bool random_pass = false;
    // Every normal pass flips something or ends the passes; the bound only
    // guards against a tiling on which flips could go round in a circle.
    for (int pass = 0; pass < 16 * n + 64 || random_pass; pass++) {
        bool flipped = false;
        for (int i = 0; i < n; i++) {
            const int f = order[i];
            const int target = board[f] == LOOPMAKE_WHITE ? LOOPMAKE_BLACK : LOOPMAKE_WHITE;
            if (!nb.can_colour(board, f, target)) continue;
            if (random_pass) {
                if (rng_below(r, 10) == 0) board[f] = static_cast<unsigned char>(target);
            } else if (nb.count(board, f, target) == 1) {
                board[f] = static_cast<unsigned char>(target);
                flipped = true;
            }
        }
        if (random_pass) break;
        if (!flipped) random_pass = true;
    }
}
