// Mines lays out its mines at the first opening, not in desc_generate: these
// time that step for every preset, from the same start square and random
// state a new game would use, over a rotating set of seeds.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/memory.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

void lay_out(benchmark::State &st, std::string params) {
    puzzle_params *p = mines.params_default();
    mines.params_parse(p, params.c_str());
    int i = 0;
    for (auto _ : st) {
        std::string seed = std::to_string(100000000000000LL + i++ % 20);
        rng *r = rng_new(seed.data(), static_cast<int>(seed.size()));
        char *aux = nullptr;
        // Not interactive: the layout is made at once, from the start square
        // drawn first.
        char *desc = mines.desc_generate(p, r, &aux, false);
        benchmark::DoNotOptimize(desc);
        safe_free(desc);
        safe_free(aux);
        rng_free(r);
    }
    mines.params_free(p);
}

const bool registered = [] {
    char *title;
    puzzle_params *p;
    for (int i = 0; mines.preset_at(i, &title, &p); i++) {
        char *text = mines.params_format(p, true);
        benchmark::RegisterBenchmark((std::string("layout/Mines/") + text).c_str(), lay_out,
                                     std::string(text))
            ->Unit(benchmark::kMillisecond);
        safe_free(text);
        safe_free(title);
        mines.params_free(p);
    }
    return true;
}();

}  // namespace
