#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/matching.h"
#include "lib/memory.h"
#include "lib/random.h"

namespace {

rng *seeded(const char *text) { return rng_new(text, static_cast<int>(strlen(text))); }

// Adjacency lists in the int ** form the matcher takes.
struct Graph {
    int nl, nr;
    std::vector<std::vector<int>> lists;
    std::vector<int *> ptrs;
    std::vector<int> lens;
    Graph(int nl_, int nr_, std::vector<std::vector<int>> l) : nl(nl_), nr(nr_), lists(std::move(l)) {
        for (auto &v : lists) {
            ptrs.push_back(v.data());
            lens.push_back(static_cast<int>(v.size()));
        }
    }
    int run(rng *r, std::vector<int> *lp, std::vector<int> *rp) {
        lp->assign(nl, -7);
        rp->assign(nr, -7);
        return bimatch_compute(nl, nr, ptrs.data(), lens.data(), r, lp->data(), rp->data());
    }
};

Graph random_graph(rng *r, int nl, int nr, int percent) {
    std::vector<std::vector<int>> lists(nl);
    for (int u = 0; u < nl; u++)
        for (int v = 0; v < nr; v++)
            if (rng_below(r, 100) < percent) lists[u].push_back(v);
    return Graph(nl, nr, lists);
}

// Largest matching by trying every choice for every left vertex.
int brute_force(const Graph &g, int u, std::vector<bool> &used) {
    if (u == g.nl) return 0;
    int best = brute_force(g, u + 1, used);
    for (int v : g.lists[u])
        if (!used[v]) {
            used[v] = true;
            best = std::max(best, 1 + brute_force(g, u + 1, used));
            used[v] = false;
        }
    return best;
}

// Partners are mutual, use only edges of the graph, and count to size.
void expect_valid(const Graph &g, const std::vector<int> &lp, const std::vector<int> &rp, int size) {
    int count = 0;
    for (int u = 0; u < g.nl; u++) {
        if (lp[u] < 0) {
            EXPECT_EQ(lp[u], -1);
            continue;
        }
        count++;
        ASSERT_LT(lp[u], g.nr);
        EXPECT_EQ(rp[lp[u]], u);
        EXPECT_NE(std::find(g.lists[u].begin(), g.lists[u].end(), lp[u]), g.lists[u].end());
    }
    for (int v = 0; v < g.nr; v++)
        if (rp[v] >= 0) EXPECT_EQ(lp[rp[v]], v);
        else EXPECT_EQ(rp[v], -1);
    EXPECT_EQ(count, size);
}

}  // namespace

TEST(Bimatch, ScratchSize) {
    EXPECT_EQ(bimatch_scratch_bytes(0, 0), 36);
    EXPECT_EQ(bimatch_scratch_bytes(3, 5), 4 * (12 + 15 + 9 + 9));
    EXPECT_EQ(bimatch_scratch_bytes(5, 3), 4 * (20 + 9 + 9 + 9));
    EXPECT_EQ(bimatch_scratch_bytes(-2, 4), bimatch_scratch_bytes(0, 4));
}

TEST(Bimatch, EdgeCases) {
    // No left vertices: nothing is read from the (absent) lists.
    std::vector<int> rp(3, 5);
    void *scratch = safe_malloc(bimatch_scratch_bytes(0, 3));
    EXPECT_EQ(bimatch_run(scratch, 0, 3, nullptr, nullptr, nullptr, nullptr, rp.data()), 0);
    EXPECT_EQ(rp, std::vector<int>(3, -1));
    safe_free(scratch);

    // Complete 3 x 3 with increasing lists and no rng: u matches u.
    Graph full(3, 3, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
    std::vector<int> lp;
    EXPECT_EQ(full.run(nullptr, &lp, &rp), 3);
    EXPECT_EQ(lp, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(full.lists[2], (std::vector<int>{0, 1, 2}));  // untouched without rng

    // An empty list stays unmatched; out-of-range entries are never followed.
    Graph holes(3, 2, {{}, {1, 7, -3}, {2, 0}});
    EXPECT_EQ(holes.run(nullptr, &lp, &rp), 2);
    EXPECT_EQ(lp, (std::vector<int>{-1, 1, 0}));
}

// The draws for a complete 2 x 2 graph, replayed by hand: one phase shuffles
// the two starts, then draws only while two list positions are untried.
TEST(Bimatch, DrawOrderOnTwoByTwo) {
    for (const char *seed : {"a", "b", "c", "d", "12345"}) {
        rng *r = seeded(seed), *replay = seeded(seed);
        Graph g(2, 2, {{0, 1}, {0, 1}});
        std::vector<int> lp, rp;
        ASSERT_EQ(g.run(r, &lp, &rp), 2);

        int order[2] = {0, 1};
        if (rng_below(replay, 2) != 1) std::swap(order[0], order[1]);
        int lists[2][2] = {{0, 1}, {0, 1}};
        int expect[2];
        bool taken[2] = {false, false};
        for (int u : order) {
            int j = rng_below(replay, 2);
            std::swap(lists[u][0], lists[u][j]);
            expect[u] = taken[lists[u][0]] ? lists[u][1] : lists[u][0];
            taken[expect[u]] = true;
        }
        EXPECT_EQ(lp, (std::vector<int>{expect[0], expect[1]})) << seed;
        for (int u = 0; u < 2; u++) EXPECT_EQ(g.lists[u], (std::vector<int>{lists[u][0], lists[u][1]}));
        EXPECT_EQ(rng_bits(r, 32), rng_bits(replay, 32)) << seed;
        rng_free(r);
        rng_free(replay);
    }
}

TEST(Bimatch, MaximumOnRandomGraphs) {
    rng *gen = seeded("graphs");
    for (int trial = 0; trial < 400; trial++) {
        int nl = rng_below(gen, 7), nr = rng_below(gen, 7);
        Graph g = random_graph(gen, nl, nr, 15 + rng_below(gen, 60));
        std::vector<bool> used(nr, false);
        int best = brute_force(g, 0, used);
        std::vector<int> lp, rp;
        int plain = g.run(nullptr, &lp, &rp);
        EXPECT_EQ(plain, best) << "trial " << trial;
        expect_valid(g, lp, rp, plain);
        int randomised = g.run(gen, &lp, &rp);
        EXPECT_EQ(randomised, best) << "trial " << trial;
        expect_valid(g, lp, rp, randomised);
    }
    rng_free(gen);
}

// Larger graphs where augmenting paths get long: a chain whose greedy
// matching is as bad as it can be.
TEST(Bimatch, LongAugmentingPaths) {
    const int n = 200;
    std::vector<std::vector<int>> lists(n);
    for (int u = 0; u < n; u++) {
        if (u + 1 < n) lists[u].push_back(u + 1);
        lists[u].push_back(u);
    }
    Graph g(n, n, lists);
    std::vector<int> lp, rp;
    EXPECT_EQ(g.run(nullptr, &lp, &rp), n);
    expect_valid(g, lp, rp, n);
    rng *r = seeded("chain");
    EXPECT_EQ(g.run(r, &lp, &rp), n);
    expect_valid(g, lp, rp, n);
    rng_free(r);
}

// The same seed gives the same matching; these partners are a regression pin
// for the draw order (checked maximum first).
TEST(Bimatch, PinnedForSeed) {
    rng *gen = seeded("pin-graph");
    Graph g = random_graph(gen, 8, 8, 40);
    rng_free(gen);
    std::vector<bool> used(8, false);
    int best = brute_force(g, 0, used);
    rng *r = rng_new("12345", 5);
    std::vector<int> lp, rp;
    int size = g.run(r, &lp, &rp);
    EXPECT_EQ(size, best);
    expect_valid(g, lp, rp, size);
    EXPECT_EQ(lp, (std::vector<int>{1, 7, 5, 6, 2, 0, 4, 3}));
    EXPECT_EQ(rng_bits(r, 32), 1388365515u);  // the same number of draws
    rng_free(r);
}
