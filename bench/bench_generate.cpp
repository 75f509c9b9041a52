// Generation of every preset of every puzzle, over a rotating set of seeds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_generate.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// The parameters arrive as text and are parsed over a default set, so the benchmark owns what it
// uses long after the menu it came from is gone.
void generate_preset(benchmark::State &st, const puzzle_ops *ops, std::string params) {
    puzzle_params *p = ops->params_default();
    ops->params_parse(p, params.c_str());
    int i = 0;
    for (auto _ : st) {
        // Twenty 15-digit seeds are taken in turn, ending in 00 to 19; the twenty-first iteration
        // starts again with the first, so long runs repeat the same puzzles.
        std::string seed = std::to_string(100000000000000LL + i++ % 20);
        rng *r = rng_new(seed.data(), static_cast<int>(seed.size()));
        char *aux = nullptr;
        char *desc = ops->desc_generate(p, r, &aux, true);
        benchmark::DoNotOptimize(desc);
        safe_free(desc);
        safe_free(aux);
        rng_free(r);
    }
    ops->params_free(p);
}

void collect(const puzzle_ops *ops, const preset_list *list) {
    for (int i = 0; i < list->count; i++) {
        const preset_entry &e = list->entries[i];
        if (e.params) {
            char *text = ops->params_format(e.params, true);
            std::string name = std::string("generate/") + ops->title + "/" + text;
            benchmark::RegisterBenchmark(name.c_str(), generate_preset, ops, std::string(text))
                ->Unit(benchmark::kMillisecond);
            // The benchmark holds its own string copies of the name and the parameters, so the
            // formatted text can go.
            safe_free(text);
        }
        if (e.submenu) collect(ops, e.submenu);
    }
}

}  // namespace

void register_generation_benchmarks() {
    for (int i = 0; puzzle_catalogue[i]; i++) {
        const puzzle_ops *ops = puzzle_catalogue[i];
        // No host and no canvas: this controller exists just to supply the preset menu, which is
        // walked before the controller is destroyed.
        controller *c = controller_create(nullptr, ops, nullptr, nullptr);
        collect(ops, controller_preset_menu(c, nullptr));
        controller_destroy(c);
    }
}
