#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lib/loops.h"
#include "lib/random.h"

namespace {

// A graph by adjacency lists, served through the neighbour callback.  It
// checks the callback protocol: -1 only continues the vertex named last.
struct Lists {
    std::vector<std::vector<int>> adj;
    int current = -1;
    size_t pos = 0;
    int vertex_calls = 0;
    bool protocol_broken = false;

    explicit Lists(int n) : adj(n) {}
    void edge(int a, int b) {
        adj[a].push_back(b);
        adj[b].push_back(a);
    }
    static int neighbour(int v, void *ctx) {
        Lists *g = static_cast<Lists *>(ctx);
        if (v >= 0) {
            g->current = v;
            g->pos = 0;
            g->vertex_calls++;
        } else if (g->current < 0) {
            g->protocol_broken = true;
            return -1;
        }
        auto &list = g->adj[g->current];
        if (g->pos < list.size()) return list[g->pos++];
        g->current = -1;
        return -1;
    }
    bool scan(graphloop_state *s) {
        vertex_calls = 0;
        bool r = graphloop_scan(s, static_cast<int>(adj.size()), neighbour, this);
        EXPECT_FALSE(protocol_broken);
        EXPECT_EQ(vertex_calls, 2 * static_cast<int>(adj.size()));  // two walks
        return r;
    }
};

// Size of the component of start when the edge a-b is left out.
int reach_without(const Lists &g, int start, int a, int b) {
    std::vector<bool> seen(g.adj.size(), false);
    std::vector<int> stack{start};
    seen[start] = true;
    int count = 0;
    while (!stack.empty()) {
        int u = stack.back();
        stack.pop_back();
        count++;
        for (int v : g.adj[u])
            if (!seen[v] && !((u == a && v == b) || (u == b && v == a))) {
                seen[v] = true;
                stack.push_back(v);
            }
    }
    return count;
}

}  // namespace

TEST(Graphloop, SmallGraphs) {
    graphloop_state *s = graphloop_new(6);
    int su, sv;

    Lists none(4);
    EXPECT_FALSE(none.scan(s));
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(s->vertices[i].parent, 4);
        EXPECT_EQ(s->vertices[i].component_root, i);
    }

    Lists path(3);
    path.edge(0, 1);
    path.edge(1, 2);
    EXPECT_FALSE(path.scan(s));
    EXPECT_FALSE(graphloop_edge_on_loop(s, 0, 1));
    EXPECT_FALSE(graphloop_edge_on_loop(s, 2, 1));
    ASSERT_TRUE(graphloop_bridge_sizes(s, 1, 2, &su, &sv));
    EXPECT_EQ(su, 2);
    EXPECT_EQ(sv, 1);
    ASSERT_TRUE(graphloop_bridge_sizes(s, 2, 1, &su, &sv));
    EXPECT_EQ(su, 1);
    EXPECT_EQ(sv, 2);
    // Pairs that are not edges, or lie outside the graph, are not bridges.
    EXPECT_TRUE(graphloop_edge_on_loop(s, 0, 2));
    EXPECT_TRUE(graphloop_edge_on_loop(s, 0, 3));
    EXPECT_TRUE(graphloop_edge_on_loop(s, -1, 0));
    EXPECT_FALSE(graphloop_bridge_sizes(s, 0, 7, &su, &sv));

    Lists triangle(3);
    triangle.edge(0, 1);
    triangle.edge(1, 2);
    triangle.edge(2, 0);
    EXPECT_TRUE(triangle.scan(s));
    EXPECT_TRUE(graphloop_edge_on_loop(s, 0, 1));
    EXPECT_TRUE(graphloop_edge_on_loop(s, 1, 2));
    EXPECT_FALSE(graphloop_bridge_sizes(s, 2, 0, &su, &sv));

    Lists two(6);
    for (int b : {0, 3}) {
        two.edge(b, b + 1);
        two.edge(b + 1, b + 2);
        two.edge(b + 2, b);
    }
    two.edge(2, 4);
    EXPECT_TRUE(two.scan(s));
    for (int u = 0; u < 6; u++)
        for (int v : two.adj[u]) EXPECT_EQ(graphloop_edge_on_loop(s, u, v), !((u == 2 && v == 4) || (u == 4 && v == 2)));
    ASSERT_TRUE(graphloop_bridge_sizes(s, 4, 2, &su, &sv));
    EXPECT_EQ(su, 3);
    EXPECT_EQ(sv, 3);

    // Two edges between the same two vertices make a loop of two; a third
    // vertex hanging from one of them by a single edge is still a bridge.
    Lists twice(3);
    twice.edge(0, 1);
    twice.edge(0, 1);
    twice.edge(1, 2);
    EXPECT_TRUE(twice.scan(s));
    EXPECT_TRUE(graphloop_edge_on_loop(s, 0, 1));
    EXPECT_TRUE(graphloop_edge_on_loop(s, 1, 0));
    EXPECT_FALSE(graphloop_bridge_sizes(s, 0, 1, &su, &sv));
    EXPECT_FALSE(graphloop_edge_on_loop(s, 1, 2));
    ASSERT_TRUE(graphloop_bridge_sizes(s, 2, 1, &su, &sv));
    EXPECT_EQ(su, 1);
    EXPECT_EQ(sv, 2);

    // Neighbours outside the graph are ignored rather than followed.
    Lists stray(2);
    stray.edge(0, 1);
    stray.adj[0].push_back(9);
    EXPECT_FALSE(stray.scan(s));
    EXPECT_FALSE(graphloop_edge_on_loop(s, 0, 1));
    graphloop_free(s);
}

// Every answer against removing the edge and searching again, on random
// graphs with several components (the state grows from 1 vertex).
TEST(Graphloop, MatchesBruteForce) {
    rng *r = rng_new("loops", 5);
    graphloop_state *s = graphloop_new(1);
    for (int trial = 0; trial < 300; trial++) {
        int n = 1 + rng_below(r, 9);
        Lists g(n);
        int percent = 10 + rng_below(r, 50);
        for (int a = 0; a < n; a++)
            for (int b = a + 1; b < n; b++)
                if (rng_below(r, 100) < percent) g.edge(a, b);
        bool any_loop = false;
        bool result = g.scan(s);
        for (int u = 0; u < n; u++)
            for (int v : g.adj[u]) {
                int whole = reach_without(g, u, -1, -1);
                int side_u = reach_without(g, u, u, v);
                bool bridge = side_u < whole;
                if (!bridge) any_loop = true;
                ASSERT_EQ(graphloop_edge_on_loop(s, u, v), !bridge) << trial << ": " << u << "-" << v;
                int su = -1, sv = -1;
                ASSERT_EQ(graphloop_bridge_sizes(s, u, v, &su, &sv), bridge);
                if (bridge) {
                    EXPECT_EQ(su, side_u);
                    EXPECT_EQ(sv, whole - side_u);
                }
            }
        EXPECT_EQ(result, any_loop) << trial;
    }
    graphloop_free(s);
    rng_free(r);
}

// A long path and a large grid: no recursion, so no stack is exhausted.
TEST(Graphloop, LargeGraphs) {
    const int n = 1000000;
    Lists path(n);
    for (int i = 0; i + 1 < n; i++) path.edge(i, i + 1);
    graphloop_state *s = graphloop_new(n);
    EXPECT_FALSE(path.scan(s));
    int su, sv;
    ASSERT_TRUE(graphloop_bridge_sizes(s, 1000, 1001, &su, &sv));
    EXPECT_EQ(su, 1001);
    EXPECT_EQ(sv, n - 1001);

    const int w = 500;
    Lists grid(w * w);
    for (int y = 0; y < w; y++)
        for (int x = 0; x < w; x++) {
            if (x + 1 < w) grid.edge(y * w + x, y * w + x + 1);
            if (y + 1 < w) grid.edge(y * w + x, (y + 1) * w + x);
        }
    EXPECT_TRUE(grid.scan(s));
    EXPECT_TRUE(graphloop_edge_on_loop(s, 0, 1));
    graphloop_free(s);
}
