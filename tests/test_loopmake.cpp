// The random loop generator on every tiling type, its colouring rule, the
// scoring callback's protocol, pinned boards, and the integer queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/random.h"
#include "tests/tiling_checks.h"
#include "tiling/int_queue.h"
#include "tiling/loopmake.h"
#include "tiling/tiling.h"

namespace {

int colour_across(const tiling *t, const std::vector<unsigned char> &board, const tiling_edge *e,
                  const tiling_face *f) {
    const tiling_face *g = e->face1 == f ? e->face2 : e->face1;
    return g ? static_cast<int>(board[tiling_face_index(t, g)]) : static_cast<int>(LOOPMAKE_BLACK);
}

bool on_loop(const tiling *t, const std::vector<unsigned char> &board, const tiling_edge *e) {
    const int a = board[tiling_face_index(t, e->face1)];
    const int b = e->face2 ? static_cast<int>(board[tiling_face_index(t, e->face2)]) : static_cast<int>(LOOPMAKE_BLACK);
    return a != b;
}

// Whether the faces of colour c (with the outside, for black) form one
// piece through their sides.
bool colour_connected(const tiling *t, const std::vector<unsigned char> &board, int c) {
    const int n = t->num_faces;
    // Node n stands for the outside.
    std::vector<char> seen(static_cast<size_t>(n + 1), 0);
    std::vector<int> stack;
    int total = 0;
    for (int i = 0; i < n; i++) total += board[i] == c;
    if (c == LOOPMAKE_BLACK) {
        total++;
        stack.push_back(n);
        seen[n] = 1;
    } else {
        for (int i = 0; i < n && stack.empty(); i++)
            if (board[i] == c) {
                stack.push_back(i);
                seen[i] = 1;
            }
    }
    int reached = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        reached++;
        if (i == n) {
            for (int j = 0; j < t->num_edges; j++) {
                const tiling_edge &e = t->edges[j];
                const int f = tiling_face_index(t, e.face1);
                if (!e.face2 && board[f] == c && !seen[f]) seen[f] = 1, stack.push_back(f);
            }
            continue;
        }
        const tiling_face *f = &t->faces[i];
        for (int k = 0; k < f->order; k++) {
            const tiling_edge *e = f->edges[k];
            const tiling_face *g = e->face1 == f ? e->face2 : e->face1;
            const int gi = g ? tiling_face_index(t, g) : n;
            if (seen[gi] || colour_across(t, board, e, f) != c) continue;
            seen[gi] = 1;
            stack.push_back(gi);
        }
    }
    return reached == total;
}

// The empty string when the board's boundary is one loop between a
// connected white region and a black one connected with the outside.
std::string loop_fault(const tiling *t, const std::vector<unsigned char> &board) {
    for (int i = 0; i < t->num_faces; i++)
        if (board[i] != LOOPMAKE_WHITE && board[i] != LOOPMAKE_BLACK)
            return "face " + std::to_string(i) + " is not coloured";
    if (!colour_connected(t, board, LOOPMAKE_WHITE)) return "white falls apart";
    if (!colour_connected(t, board, LOOPMAKE_BLACK)) return "black falls apart";
    int start = -1, edges = 0;
    for (int i = 0; i < t->num_dots; i++) {
        const tiling_dot &d = t->dots[i];
        int n = 0;
        for (int j = 0; j < d.order; j++) n += on_loop(t, board, d.edges[j]);
        if (n != 0 && n != 2) return "dot " + std::to_string(i) + " has " + std::to_string(n) + " loop edges";
        if (n && start < 0) start = i;
    }
    for (int i = 0; i < t->num_edges; i++) edges += on_loop(t, board, &t->edges[i]);
    if (start < 0) return "no loop";
    // Walk the loop from its first dot: it must use every loop edge.
    const tiling_dot *d = &t->dots[start];
    const tiling_edge *came = nullptr;
    int walked = 0;
    do {
        const tiling_edge *next = nullptr;
        for (int j = 0; j < d->order && !next; j++)
            if (d->edges[j] != came && on_loop(t, board, d->edges[j])) next = d->edges[j];
        came = next;
        d = next->dot1 == d ? next->dot2 : next->dot1;
        walked++;
    } while (d != &t->dots[start] && walked <= edges);
    if (walked != edges) return "the loop edges form more than one loop";
    return "";
}

std::vector<unsigned char> make_loop(const tiling *t, const char *seed, loopmake_score_fn score = nullptr,
                                     void *ctx = nullptr) {
    std::vector<unsigned char> board(static_cast<size_t>(t->num_faces) + 1, 99);
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    loopmake_generate(t, board.data(), r, score, ctx);
    rng_free(r);
    board.pop_back();
    return board;
}

TEST(Loopmake, EveryTypeGivesOneLoopBetweenConnectedRegions) {
    for (int type = 0; type < TILING_TYPES; type++) {
        const auto sizes = accepted_sizes(type);
        const std::pair<int, int> picks[] = {sizes.front(), sizes[sizes.size() / 2], sizes.back()};
        for (const auto &size : picks) {
            tiling *t = game_tiling(type, size.first, size.second, "loops");
            for (const char *seed : {"1", "2", "3", "tessivane"}) {
                SCOPED_TRACE(std::to_string(type) + " " + std::to_string(size.first) + "x" +
                             std::to_string(size.second) + " " + seed);
                EXPECT_EQ(loop_fault(t, make_loop(t, seed)), "");
            }
            tiling_free(t);
        }
    }
}

TEST(Loopmake, SmallestTilings) {
    // One face: it becomes white, and can never turn black (its whole ring
    // is the outside).
    tiling *one = tiling_new(TILING_SQUARES, 1, 1, nullptr);
    EXPECT_EQ(make_loop(one, "x"), std::vector<unsigned char>{LOOPMAKE_WHITE});
    tiling_free(one);
    // No faces at all: nothing is drawn and nothing written.
    tiling *none = tiling_new(TILING_CAIRO, 1, 1, nullptr);
    ASSERT_EQ(none->num_faces, 0);
    unsigned char board[1] = {77};
    rng *r = rng_new("x", 1);
    loopmake_generate(none, board, r, nullptr, nullptr);
    EXPECT_EQ(board[0], 77);
    rng_free(r);
    tiling_free(none);
}

TEST(Loopmake, CanColourAndNeighbourCounts) {
    // Squares 3 x 3, faces numbered row by row.
    tiling *t = tiling_new(TILING_SQUARES, 3, 3, nullptr);
    auto board_of = [](const char *cells) {
        std::vector<unsigned char> b;
        for (const char *c = cells; *c; c++) b.push_back(*c == 'w' ? 0 : *c == 'b' ? 2 : 1);
        return b;
    };
    struct row {
        const char *board;
        int face, colour;
        bool can;
        int neighbours;
    };
    const row rows[] = {
        // The middle touches white along a side: one run round it.
        {".w.......", 4, LOOPMAKE_WHITE, true, 1},
        // White only at a corner: no side next to white.
        {"w........", 4, LOOPMAKE_WHITE, false, 0},
        // Two white runs round the middle: colouring it would close them.
        {".w.....w.", 4, LOOPMAKE_WHITE, false, 2},
        // Its whole ring white: no change along the ring.
        {"wwww.wwww", 4, LOOPMAKE_WHITE, false, 4},
        // A corner face touches the outside, which is black.
        {".........", 0, LOOPMAKE_BLACK, true, 2},
        // Black at the middle and the outside, apart round the corner face.
        {"....b....", 0, LOOPMAKE_BLACK, false, 2},
        // ... but joined through a black side neighbour.
        {".b..b....", 0, LOOPMAKE_BLACK, true, 3},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.board) + " face " + std::to_string(r.face));
        const std::vector<unsigned char> b = board_of(r.board);
        EXPECT_EQ(loopmake_can_colour(t, b.data(), r.face, r.colour), r.can);
        EXPECT_EQ(loopmake_count_edge_neighbours(t, b.data(), r.face, r.colour), r.neighbours);
    }
    tiling_free(t);
}

// A callback that records its calls and scores every face alike: the
// choice is then the first face of the tree, as without a callback.
struct call {
    int face, colour, on_board;
};

int record_call(void *ctx, const unsigned char *board, int face, int colour) {
    static_cast<std::vector<call> *>(ctx)->push_back({face, colour, board[face]});
    return 0;
}

TEST(Loopmake, ScoringCallbackProtocol) {
    tiling *t = tiling_new(TILING_HONEYCOMB, 5, 5, nullptr);
    std::vector<call> calls;
    const std::vector<unsigned char> with = make_loop(t, "protocol", record_call, &calls);
    EXPECT_EQ(with, make_loop(t, "protocol"));
    // Each step: the candidates, each set to the colour and scored, then
    // set back to grey for the undo call; then the face chosen, once more.
    int steps = 0;
    for (size_t i = 0; i < calls.size();) {
        int candidates = 0;
        const int colour = calls[i].colour;
        while (i + 1 < calls.size() && calls[i + 1].colour < 0) {
            EXPECT_EQ(calls[i].colour, colour);
            EXPECT_EQ(calls[i].on_board, colour);
            EXPECT_EQ(calls[i + 1].face, calls[i].face);
            EXPECT_EQ(calls[i + 1].on_board, LOOPMAKE_GREY);
            candidates++;
            i += 2;
        }
        ASSERT_LT(i, calls.size());
        EXPECT_GT(candidates, 0);
        EXPECT_EQ(calls[i].colour, colour);
        EXPECT_EQ(calls[i].on_board, colour);
        steps++;
        i++;
    }
    // One step for every face but the first white one (the smoothing
    // passes run without the callback).
    EXPECT_EQ(steps, t->num_faces - 1);
    tiling_free(t);
}

TEST(Loopmake, PinnedBoards) {
    struct row {
        int type, w, h;
        const char *board;
    };
    const row rows[] = {
        {TILING_SQUARES, 10, 10, "0000020200220200022000022022000022200002222022020000002222022220200000000000202022202022200000200200"},
        {TILING_HONEYCOMB, 7, 6, "020002000200000202002200202002002200020200"},
        {TILING_TRIANGULAR, 6, 6, "022000002022000200000200000002202020202200220000022000020000022002002200020202"},
        {TILING_SNUB_SQUARE, 6, 6, "000000200020020220000022000020002222220222020200000202202222220020000000200000000202000202200222"},
        {TILING_CAIRO, 6, 6, "020000022002000202000220022020020020000220020222202022002000"},
        {TILING_GREAT_HEXAGONAL, 5, 5, "8be31afde441b47b913d3cbd32baff3810af738c"},
        {TILING_KAGOME, 5, 5, "2000200200200222220022220200000200220000202220202202020202000200200022000"},
        {TILING_OCTAGONAL, 6, 6, "0000000220222200200022022000202022020000222020000200202002000"},
        {TILING_KITES, 5, 5, "e7ad439f1aa937767ed97ba4b998f753909cd094"},
        {TILING_FLORET, 4, 4, "002000000220000222000020220000000002002200220222200000200022000022002220200002000002"},
        {TILING_DODECAGONAL, 4, 4, "0020002020202222020222222202002000"},
        {TILING_GREAT_DODECAGONAL, 4, 4, "0002220202222000000222020022020002222022020020222002000002200200002"},
        {TILING_GREAT_GREAT_DODECAGONAL, 4, 4, "6377e67cc9fb249c60ee20fe652cd0f5aae4bec2"},
        {TILING_COMPASS_DODECAGONAL, 4, 4, "0202220222020020202002202200000200200022020222002000222220000"},
        {TILING_PENROSE_KITE_DART, 8, 8, "00000020000022002202022022000200000000"},
        {TILING_PENROSE_RHOMBS, 8, 8, "022002022000002002220"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.type));
        tiling *t = game_tiling(r.type, r.w, r.h, "pinned");
        ASSERT_NE(t, nullptr);
        std::string cells;
        for (unsigned char c : make_loop(t, "pinned")) cells += static_cast<char>('0' + c);
        EXPECT_EQ(cells.size() <= 100 ? cells : bytes_digest(cells.data(), static_cast<int>(cells.size())),
                  r.board);
        tiling_free(t);
    }
}

// ---------------------------------------------------------------------------

TEST(IntQueue, DistinctIntegersInOrder) {
    int_queue *q = intqueue_new(5);
    EXPECT_EQ(intqueue_next(q), -1);
    intqueue_add_all(q);
    intqueue_add(q, 2);  // already queued
    std::vector<int> out;
    for (int i; (i = intqueue_next(q)) >= 0;) out.push_back(i);
    EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(intqueue_next(q), -1);

    // Wrapping round the ring, with integers added again once read.
    intqueue_add(q, 3);
    intqueue_add(q, 1);
    EXPECT_EQ(intqueue_next(q), 3);
    intqueue_add(q, 3);
    intqueue_add(q, 4);
    intqueue_add(q, 0);
    intqueue_add(q, 2);
    intqueue_add(q, 1);
    out.clear();
    for (int i; (i = intqueue_next(q)) >= 0;) out.push_back(i);
    EXPECT_EQ(out, (std::vector<int>{1, 3, 4, 0, 2}));
    // Outside 0 .. n - 1 nothing is added.
    intqueue_add(q, 5);
    intqueue_add(q, -1);
    EXPECT_EQ(intqueue_next(q), -1);
    intqueue_free(q);

    int_queue *empty = intqueue_new(0);
    intqueue_add_all(empty);
    EXPECT_EQ(intqueue_next(empty), -1);
    intqueue_free(empty);
    intqueue_free(nullptr);
}

}  // namespace
