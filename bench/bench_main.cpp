/*
 * Registers the generation benchmarks, then runs those the command line selects; unrecognised
 * arguments end it with 1.
 */
#include <benchmark/benchmark.h>

#include "bench/bench_generate.h"

int main(int argc, char **argv) {
    register_generation_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
