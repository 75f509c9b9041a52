// The completion analysis of the loop puzzles, on small chains of nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/loopcheck.h"
#include "lib/memory.h"
#include "lib/uf.h"

namespace {

// Nodes 0 .. n - 1 with segments given as pairs; a node's kind is its
// number of segments (3 or more broken).
struct drawing {
    int n;
    std::vector<std::pair<int, int>> segments;
};

std::string analyse(const drawing &d, loopcheck_result *res) {
    int *uf = uf_new(d.n);
    std::vector<int> degree(static_cast<size_t>(d.n), 0);
    for (const auto &s : d.segments) {
        uf_union(uf, s.first, s.second);
        degree[s.first]++;
        degree[s.second]++;
    }
    std::vector<unsigned char> kinds(static_cast<size_t>(d.n));
    for (int i = 0; i < d.n; i++)
        kinds[i] = static_cast<unsigned char>(degree[i] >= 3 ? static_cast<int>(LOOPCHECK_BROKEN) : degree[i]);
    std::vector<unsigned char> flagged(static_cast<size_t>(d.n), 9);
    *res = loopcheck_run(d.n, uf, kinds.data(), flagged.data());
    safe_free(uf);
    std::string out;
    for (unsigned char f : flagged) out += static_cast<char>('0' + f);
    return out;
}

TEST(Loopcheck, LoopsChainsAndBranches) {
    struct row {
        const char *what;
        drawing d;
        const char *flagged;
        int loops, main_loop;
        bool open;
        int open_size, broken;
        bool single;
    };
    const row rows[] = {
        {"nothing", {4, {}}, "0000", 0, -1, false, 0, 0, false},
        {"one loop", {4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}, "0000", 1, 0, false, 0, 0, true},
        {"a chain alone", {4, {{0, 1}, {1, 2}}}, "0000", 0, -1, true, 3, 0, false},
        // Two loops: every loop but the first largest.
        {"two loops", {7, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 6}, {6, 3}}}, "1110000", 2, 3,
         false, 0, 0, false},
        {"two equal loops", {6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}}, "000111", 2, 0,
         false, 0, 0, false},
        // A loop and a shorter chain: the chain is flagged.
        {"loop and chain", {6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}}}, "000110", 1, 0, true, 2, 0, false},
        // A chain longer than the largest loop: every loop, and not the chain.
        {"long chain", {8, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 6}}}, "11100000", 1, -1,
         true, 4, 0, false},
        // A branch: broken, never a loop, and no single loop while it lasts.
        {"branch", {5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}}}, "00000", 0, -1, false, 0, 1, false},
        {"loop and branch", {8, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {3, 6}}}, "00000000",
         1, 0, false, 0, 1, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        loopcheck_result res;
        EXPECT_EQ(analyse(r.d, &res), r.flagged);
        EXPECT_EQ(res.loops, r.loops);
        EXPECT_EQ(res.main_loop, r.main_loop);
        EXPECT_EQ(res.open, r.open);
        EXPECT_EQ(res.open_size, r.open_size);
        EXPECT_EQ(res.broken, r.broken);
        EXPECT_EQ(res.single_loop, r.single);
    }
}

// A broken node wins over an end in the same component, in either order.
TEST(Loopcheck, BrokenWinsOverOpen) {
    for (const bool broken_first : {true, false}) {
        int *uf = uf_new(3);
        uf_union(uf, 0, 1);
        uf_union(uf, 1, 2);
        const unsigned char kinds_a[] = {LOOPCHECK_BROKEN, LOOPCHECK_THROUGH, LOOPCHECK_END};
        const unsigned char kinds_b[] = {LOOPCHECK_END, LOOPCHECK_THROUGH, LOOPCHECK_BROKEN};
        unsigned char flagged[3];
        const loopcheck_result res = loopcheck_run(3, uf, broken_first ? kinds_a : kinds_b, flagged);
        EXPECT_EQ(res.broken, 1);
        EXPECT_FALSE(res.open);
        safe_free(uf);
    }
}

}  // namespace
