#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/random.h"

namespace {

// Levels as a puzzle numbers them; guessing is the hardest.
enum { LV_SINGLE, LV_SET, LV_DIGIT, LV_FORCE, LV_REC };

int solve_rec(unsigned char *grid, int o) {
    return lsq_solve_grid(grid, o, LV_REC, LV_SINGLE, LV_SET, LV_DIGIT, LV_FORCE, LV_REC, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
}

// A 9 x 9 grid with a single solution that the deductions alone do not
// reach, so the solve ends in guessing: 33 clues, none of which can be taken
// away without a second solution appearing.
const char hard_grid[] =
    "..7.8.61.....7.2.35..3.1..2.3...4.852....3.7.9142.7....4.6....1.8..9.1.4..3..8.9.";

void BM_LsqSolveRecursive9(benchmark::State &state) {
    std::vector<unsigned char> puzzle;
    for (const char *p = hard_grid; *p; p++) puzzle.push_back(*p == '.' ? 0 : *p - '0');
    std::vector<unsigned char> grid(puzzle.size());
    int res = 0;
    for (auto _ : state) {
        grid = puzzle;
        res = solve_rec(grid.data(), 9);
        benchmark::DoNotOptimize(res);
    }
    state.counters["level"] = res;
}
BENCHMARK(BM_LsqSolveRecursive9)->Unit(benchmark::kMicrosecond);

// No clues at all: guessing runs until it has found a second solution.
void BM_LsqSolveRecursive9Empty(benchmark::State &state) {
    std::vector<unsigned char> grid(81);
    int res = 0;
    for (auto _ : state) {
        std::memset(grid.data(), 0, grid.size());
        res = solve_rec(grid.data(), 9);
        benchmark::DoNotOptimize(res);
    }
    state.counters["level"] = res;
}
BENCHMARK(BM_LsqSolveRecursive9Empty)->Unit(benchmark::kMicrosecond);

void BM_LsqGenerate9(benchmark::State &state) {
    rng *r = rng_new("12345", 5);
    for (auto _ : state) {
        unsigned char *sq = lsq_generate(9, r);
        benchmark::DoNotOptimize(sq);
        safe_free(sq);
    }
    rng_free(r);
}
BENCHMARK(BM_LsqGenerate9)->Unit(benchmark::kMicrosecond);

}  // namespace
