#ifndef TESSIVANE_BENCH_GENERATE_H
#define TESSIVANE_BENCH_GENERATE_H

// Registers one benchmark per preset of every puzzle.
void register_generation_benchmarks();

#endif
