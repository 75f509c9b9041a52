// Timings of the grid library: Penrose patches drawn and built, and random
// loops on the tilings that puzzles play on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/random.h"
#include "tiling/loopmake.h"
#include "tiling/tiling.h"

namespace {

rng *seed_for(int i) {
    std::string s = std::to_string(i);
    return rng_new(s.data(), static_cast<int>(s.size()));
}

// A random description for a new game: patches are drawn again until one
// holds a usable piece, which at the smallest sizes takes many draws.
void BM_PenroseNewDesc(benchmark::State &state, int type, int w, int h) {
    int i = 0;
    for (auto _ : state) {
        rng *r = seed_for(i++ % 64);
        char *d = tiling_new_desc(type, w, h, r);
        benchmark::DoNotOptimize(d);
        safe_free(d);
        rng_free(r);
    }
}
BENCHMARK_CAPTURE(BM_PenroseNewDesc, rhombs_3x3, TILING_PENROSE_RHOMBS, 3, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseNewDesc, kites_4x5, TILING_PENROSE_KITE_DART, 4, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseNewDesc, kites_5x4, TILING_PENROSE_KITE_DART, 5, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseNewDesc, rhombs_12x12, TILING_PENROSE_RHOMBS, 12, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseNewDesc, kites_12x12, TILING_PENROSE_KITE_DART, 12, 12)->Unit(benchmark::kMillisecond);

// One 12 x 12 patch built from its description, and the description check
// (a trial patch, then the tiling).
void BM_PenroseBuild(benchmark::State &state, int type, bool check) {
    rng *r = seed_for(1);
    char *d = tiling_new_desc(type, 12, 12, r);
    rng_free(r);
    for (auto _ : state) {
        if (check) {
            benchmark::DoNotOptimize(tiling_check_desc(type, 12, 12, d));
        } else {
            tiling *t = tiling_new(type, 12, 12, d);
            benchmark::DoNotOptimize(t);
            tiling_free(t);
        }
    }
    safe_free(d);
}
BENCHMARK_CAPTURE(BM_PenroseBuild, rhombs_12x12, TILING_PENROSE_RHOMBS, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseBuild, kites_12x12, TILING_PENROSE_KITE_DART, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseBuild, check_rhombs_12x12, TILING_PENROSE_RHOMBS, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PenroseBuild, check_kites_12x12, TILING_PENROSE_KITE_DART, true)->Unit(benchmark::kMillisecond);

// A random loop on the largest grid of a type that a puzzle accepts.
void BM_Loopmake(benchmark::State &state, int type, int w, int h) {
    rng *r = seed_for(1);
    char *d = tiling_new_desc(type, w, h, r);
    rng_free(r);
    tiling *t = tiling_new(type, w, h, d);
    safe_free(d);
    std::vector<unsigned char> board(static_cast<size_t>(t->num_faces));
    int i = 0;
    for (auto _ : state) {
        rng *g = seed_for(i++ % 64);
        loopmake_generate(t, board.data(), g, nullptr, nullptr);
        benchmark::DoNotOptimize(board.data());
        rng_free(g);
    }
    tiling_free(t);
}
BENCHMARK_CAPTURE(BM_Loopmake, squares_16x16, TILING_SQUARES, 16, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loopmake, floret_5x5, TILING_FLORET, 5, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loopmake, great_great_dodecagonal_4x4, TILING_GREAT_GREAT_DODECAGONAL, 4, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loopmake, penrose_rhombs_12x12, TILING_PENROSE_RHOMBS, 12, 12)->Unit(benchmark::kMillisecond);

}  // namespace
