// Feeds arbitrary texts to each puzzle's readers: parameter texts,
// descriptions, move texts, interface-state records and solver hints.
// The first byte chooses the puzzle and the operation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// One generated game per puzzle at its default parameters, made once.
struct sample_game {
    puzzle_params *params = nullptr;
    puzzle_state *state = nullptr;
};

const sample_game &sample(int i) {
    // Never destroyed, so that the games stay reachable at exit and the
    // leak check does not report them.
    static std::vector<sample_game> &games =
        *new std::vector<sample_game>(static_cast<size_t>(puzzle_catalogue_count()));
    sample_game &g = games[static_cast<size_t>(i)];
    if (!g.params) {
        const puzzle_ops *ops = puzzle_catalogue[i];
        g.params = ops->params_default();
        rng *r = rng_new("fuzz", 4);
        char *aux = nullptr;
        char *desc = ops->desc_generate(g.params, r, &aux, false);
        g.state = ops->state_create(nullptr, g.params, desc);
        safe_free(desc);
        safe_free(aux);
        rng_free(r);
    }
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int n = puzzle_catalogue_count();
    if (size < 1 || n == 0) return 0;
    int which = data[0] % n;
    int op = (data[0] / n) % 6;
    const puzzle_ops *ops = puzzle_catalogue[which];
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const char *t = text.c_str();
    const sample_game &g = sample(which);

    switch (op) {
    case 0: {  // parameter texts
        puzzle_params *p = ops->params_default();
        ops->params_parse(p, t);
        ops->params_check(p, false);
        ops->params_check(p, true);
        char *f = ops->params_format(p, true);
        safe_free(f);
        ops->params_free(p);
        break;
    }
    case 1: {  // descriptions at the default parameters
        if (!ops->desc_check(g.params, t)) {
            puzzle_state *s = ops->state_create(nullptr, g.params, t);
            if (ops->has_solver) {
                const char *err = nullptr;
                char *m = ops->solve_move(s, s, nullptr, &err);
                if (m) {
                    puzzle_state *u = ops->move_apply(s, m);
                    if (u && u != s) ops->state_free(u);
                    safe_free(m);
                }
            }
            ops->state_free(s);
        }
        break;
    }
    case 2: {  // descriptions with a parameter text before them
        size_t colon = text.find(':');
        if (colon == std::string::npos) break;
        puzzle_params *p = ops->params_default();
        ops->params_parse(p, text.substr(0, colon).c_str());
        if (!ops->params_check(p, false)) {
            const char *d = t + colon + 1;
            if (!ops->desc_check(p, d)) {
                puzzle_state *s = ops->state_create(nullptr, p, d);
                ops->state_free(s);
            }
        }
        ops->params_free(p);
        break;
    }
    case 3: {  // move texts on a generated game
        puzzle_state *s = ops->move_apply(g.state, t);
        if (s && s != g.state) {
            ops->outcome(s);
            puzzle_state *u = ops->move_apply(s, t);
            if (u && u != s) ops->state_free(u);
            ops->state_free(s);
        }
        break;
    }
    case 4: {  // interface-state records
        puzzle_ui *ui = ops->ui_create(g.state);
        ops->ui_restore(ui, t);
        char *s = ops->ui_save(ui);
        safe_free(s);
        ops->ui_free(ui);
        break;
    }
    case 5: {  // solver hints
        if (ops->has_solver) {
            const char *err = nullptr;
            char *m = ops->solve_move(g.state, g.state, t, &err);
            if (m) {
                puzzle_state *s = ops->move_apply(g.state, m);
                if (s && s != g.state) ops->state_free(s);
                safe_free(m);
            }
        }
        break;
    }
    }
    return 0;
}
