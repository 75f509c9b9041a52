// Timings of the randomised library routines that generators call.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/dominoes.h"
#include "lib/matching.h"
#include "lib/memory.h"
#include "lib/random.h"
#include "lib/regions.h"

namespace {

// A fresh generator per iteration so every run does the same work.
rng *seed_for(int i) {
    std::string s = std::to_string(i);
    // The seed is the decimal text of i, so 7 gives a one-byte seed and 63 a two-byte one.
    return rng_new(s.data(), static_cast<int>(s.size()));
}

void BM_DivideRegions9x9Into9(benchmark::State &state) {
    int i = 0;
    for (auto _ : state) {
        // Sixty-four seeds in rotation average over easy and hard cases. Creating and freeing the
        // generator is part of the measured time.
        rng *r = seed_for(i++ % 64);
        int *uf = divide_regions(9, 9, 9, r);
        benchmark::DoNotOptimize(uf);
        safe_free(uf);
        rng_free(r);
    }
}
BENCHMARK(BM_DivideRegions9x9Into9);

void BM_DominoPairing16x16(benchmark::State &state) {
    int i = 0;
    for (auto _ : state) {
        rng *r = seed_for(i++ % 64);
        int *p = domino_pairing(16, 16, r);
        benchmark::DoNotOptimize(p);
        safe_free(p);
        rng_free(r);
    }
}
BENCHMARK(BM_DominoPairing16x16);

// A latin-square-sized matching: 9 x 9 complete, with random order.
void BM_BimatchComplete9(benchmark::State &state) {
    const int n = 9;
    int lists[n][n], *adj[n], len[n];
    // One scratch block serves all iterations, which keeps its allocation out of the timing.
    void *scratch = safe_malloc(bimatch_scratch_bytes(n, n));
    for (int u = 0; u < n; u++) {
        for (int v = 0; v < n; v++) lists[u][v] = v;
        // Each left vertex points at its own row of lists, holding all nine right vertices; a full
        // matching therefore exists and just the random order varies.
        adj[u] = lists[u];
        len[u] = n;
    }
    int partner[n], i = 0;
    for (auto _ : state) {
        rng *r = seed_for(i++ % 64);
        benchmark::DoNotOptimize(bimatch_run(scratch, n, n, adj, len, r, partner, nullptr));
        rng_free(r);
    }
    safe_free(scratch);
}
BENCHMARK(BM_BimatchComplete9);

}  // namespace
