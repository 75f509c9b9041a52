// Grows a white region and a black one (the outside counting as black)
// face by face, never letting either region close round the other or touch
// itself at a corner, so that the boundary between them stays one loop.
#include "tiling/loopmake.h"

#include <cstring>
#include <vector>

#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "tiling/tiling.h"

namespace {

int colour_of(const tiling *t, const unsigned char *board, const tiling_face *f) {
    return f ? static_cast<int>(board[tiling_face_index(t, f)]) : static_cast<int>(LOOPMAKE_BLACK);
}

const tiling_face *across(const tiling_edge *e, const tiling_face *f) {
    return e->face1 == f ? e->face2 : e->face1;
}

// A face's place in the two candidate trees.  A score is minus the number
// of the face's edge neighbours that have that colour, so faces with fewer
// same-coloured neighbours come first.
struct candidate {
    int white, black;
    unsigned key;  // random, drawn once
    int face;
};

int compare_rest(const candidate *a, const candidate *b) {
    if (a->key != b->key) return a->key < b->key ? -1 : 1;
    if (a->face != b->face) return a->face < b->face ? -1 : 1;
    return 0;
}

int compare_white(const void *av, const void *bv) {
    const candidate *a = static_cast<const candidate *>(av), *b = static_cast<const candidate *>(bv);
    if (a->white != b->white) return a->white > b->white ? -1 : 1;
    return compare_rest(a, b);
}

int compare_black(const void *av, const void *bv) {
    const candidate *a = static_cast<const candidate *>(av), *b = static_cast<const candidate *>(bv);
    if (a->black != b->black) return a->black > b->black ? -1 : 1;
    return compare_rest(a, b);
}

// Takes the face's record out of the colour's tree and puts it back with a
// fresh score when the face may still take the colour.
void refresh(const tiling *t, const unsigned char *board, sorted_tree *tree, candidate *c,
             int colour) {
    tree_remove(tree, c);
    if (!loopmake_can_colour(t, board, c->face, colour)) return;
    const int score = -loopmake_count_edge_neighbours(t, board, c->face, colour);
    if (colour == LOOPMAKE_WHITE)
        c->white = score;
    else
        c->black = score;
    tree_insert(tree, c);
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
    std::memset(board, LOOPMAKE_GREY, static_cast<size_t>(n));
    std::vector<candidate> cands(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        cands[i].key = rng_bits(r, 31);
        cands[i].white = cands[i].black = 0;
        cands[i].face = i;
    }
    board[rng_below(r, n)] = LOOPMAKE_WHITE;

    sorted_tree *white = tree_new(compare_white), *black = tree_new(compare_black);
    for (int i = 0; i < n; i++) {
        if (board[i] != LOOPMAKE_GREY) continue;
        if (loopmake_can_colour(t, board, i, LOOPMAKE_BLACK)) {
            cands[i].black = -loopmake_count_edge_neighbours(t, board, i, LOOPMAKE_BLACK);
            tree_insert(black, &cands[i]);
        }
        if (loopmake_can_colour(t, board, i, LOOPMAKE_WHITE)) {
            cands[i].white = -loopmake_count_edge_neighbours(t, board, i, LOOPMAKE_WHITE);
            tree_insert(white, &cands[i]);
        }
    }

    while (tree_count(white) > 0 || tree_count(black) > 0) {
        int colour = rng_below(r, 2) ? LOOPMAKE_WHITE : LOOPMAKE_BLACK;
        sorted_tree *tree = colour == LOOPMAKE_WHITE ? white : black;
        if (tree_count(tree) == 0) {
            colour = colour == LOOPMAKE_WHITE ? LOOPMAKE_BLACK : LOOPMAKE_WHITE;
            tree = colour == LOOPMAKE_WHITE ? white : black;
        }

        candidate *chosen = nullptr;
        if (!score) {
            chosen = static_cast<candidate *>(tree_at(tree, 0));
        } else {
            int best = 0;
            const int count = tree_count(tree);
            for (int i = 0; i < count; i++) {
                candidate *c = static_cast<candidate *>(tree_at(tree, i));
                board[c->face] = static_cast<unsigned char>(colour);
                const int s = score(ctx, board, c->face, colour);
                board[c->face] = LOOPMAKE_GREY;
                score(ctx, board, c->face, -1);
                if (!chosen || s > best) {
                    best = s;
                    chosen = c;
                }
            }
        }

        const int face = chosen->face;
        board[face] = static_cast<unsigned char>(colour);
        if (score) score(ctx, board, face, colour);
        tree_remove(white, chosen);
        tree_remove(black, chosen);

        // Only the faces round the new face's corners can have changed.
        const tiling_face *f = &t->faces[face];
        for (int k = 0; k < f->order; k++) {
            const tiling_dot *d = f->dots[k];
            for (int i = 0; i < d->order; i++) {
                const tiling_face *g = d->faces[i];
                if (!g || g == f) continue;
                const int gi = tiling_face_index(t, g);
                if (board[gi] != LOOPMAKE_GREY) continue;
                refresh(t, board, white, &cands[gi], LOOPMAKE_WHITE);
                refresh(t, board, black, &cands[gi], LOOPMAKE_BLACK);
            }
        }
    }
    tree_free(white);
    tree_free(black);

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
            const int face = order[i];
            const int target = board[face] == LOOPMAKE_WHITE ? LOOPMAKE_BLACK : LOOPMAKE_WHITE;
            if (!loopmake_can_colour(t, board, face, target)) continue;
            if (random_pass) {
                if (rng_below(r, 10) == 0) board[face] = static_cast<unsigned char>(target);
            } else if (loopmake_count_edge_neighbours(t, board, face, target) == 1) {
                board[face] = static_cast<unsigned char>(target);
                flipped = true;
            }
        }
        if (random_pass) break;
        if (!flipped) random_pass = true;
    }
}
