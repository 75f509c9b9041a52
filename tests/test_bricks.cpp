#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/bricks.h"
#include "puzzles/catalogue.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = bricks;


// ---------------------------------------------------------------------------
// The solver and generator as plainly as they can be written: a full check
// after every try.  The puzzle's own are faster and must make the same
// games and the same solve moves.

int plain_solve(int gw, int h, int *cells, int depth, bool fresh, bool strict) {
    const int n = gw * h;
    auto plain = [&](int p) { return (cells[p] & BRICKS_STATE) != 0; };
    if (fresh)
        for (int p = 0; p < n; p++)
            if (plain(p)) cells[p] = BRICKS_UNKNOWN;
    for (;;) {
        const int r = bricks_check(gw, h, cells, strict);
        if (r != 1) return r;
        bool progress = false;
        for (int p = 0; p < n; p++) {
            if ((cells[p] & BRICKS_STATE) != BRICKS_UNKNOWN) continue;
            cells[p] = BRICKS_EMPTY;
            if (bricks_check(gw, h, cells, false) == 2) {
                cells[p] = BRICKS_SHADED;
                progress = true;
                continue;
            }
            cells[p] = BRICKS_SHADED;
            if (bricks_check(gw, h, cells, false) == 2) {
                cells[p] = BRICKS_EMPTY;
                progress = true;
            } else {
                cells[p] = BRICKS_UNKNOWN;
            }
        }
        if (progress) continue;
        if (depth == 0) return r;
        std::vector<int> scratch(cells, cells + n);
        for (int p = 0; p < n; p++) {
            if ((cells[p] & BRICKS_STATE) != BRICKS_UNKNOWN) continue;
            scratch.assign(cells, cells + n);
            cells[p] = BRICKS_EMPTY;
            int t = plain_solve(gw, h, cells, depth - 1, false, false);
            std::copy(scratch.begin(), scratch.end(), cells);
            if (t == 2) {
                cells[p] = BRICKS_SHADED;
                progress = true;
                continue;
            }
            scratch.assign(cells, cells + n);
            cells[p] = BRICKS_SHADED;
            t = plain_solve(gw, h, cells, depth - 1, false, false);
            std::copy(scratch.begin(), scratch.end(), cells);
            if (t == 2) {
                cells[p] = BRICKS_EMPTY;
                progress = true;
            }
        }
        if (!progress) return r;
    }
}

// A fresh wall's words: bricks unknown, outside positions 8.
std::vector<int> fresh_wall(int w, int h) {
    const int gw = w + (h + 1) / 2 - 1;
    std::vector<int> cells(static_cast<size_t>(gw) * h);
    for (int y = 0; y < h; y++) {
        const int lead = (h - y) / 2 - (y % 2 == 0 && h % 2 == 0 ? 1 : 0);
        for (int c = 0; c < gw; c++)
            cells[y * gw + c] = c >= lead && c < lead + w ? BRICKS_UNKNOWN : BRICKS_OUTSIDE;
    }
    return cells;
}

void neighbours(int gw, int h, int p, int nb[6]) {
    const int c = p % gw, y = p / gw;
    const int dc[6] = {0, 1, -1, 1, -1, 0}, dy[6] = {-1, -1, 0, 0, 1, 1};
    for (int k = 0; k < 6; k++) {
        const int cc = c + dc[k], yy = y + dy[k];
        nb[k] = cc >= 0 && cc < gw && yy >= 0 && yy < h ? yy * gw + cc : -1;
    }
}

int plain_count_clues(int gw, int h, std::vector<int> &cells) {
    int shaded = 0, nb[6];
    for (int p = 0; p < gw * h; p++) {
        if (cells[p] == BRICKS_OUTSIDE) continue;
        if ((cells[p] & BRICKS_STATE) == BRICKS_SHADED) {
            shaded++;
            continue;
        }
        neighbours(gw, h, p, nb);
        int k = 0;
        for (int i = 0; i < 6; i++)
            if (nb[i] >= 0 && (cells[nb[i]] & BRICKS_STATE) == BRICKS_SHADED) k++;
        cells[p] = k;
    }
    return shaded;
}

std::string plain_generate(int w, int h, int difficulty, const char *seed) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    const int gw = w + (h + 1) / 2 - 1, n = gw * h;
    std::vector<int> cells;
    int nb[6];
    for (;;) {
        cells = fresh_wall(w, h);
        for (int y = h - 1; y >= 0; y--) {
            int k = 0;
            for (int c = 0; c < gw; c++) {
                const int p = y * gw + c;
                if (cells[p] == BRICKS_OUTSIDE) continue;
                neighbours(gw, h, p, nb);
                auto shaded = [&](int q) { return q >= 0 && cells[q] == BRICKS_SHADED; };
                if (k == 2) {
                    cells[p] = BRICKS_EMPTY;
                } else if (y == h - 1 || shaded(nb[4]) || shaded(nb[5])) {
                    cells[p] = rng_below(r, 3) ? BRICKS_SHADED : BRICKS_EMPTY;
                } else {
                    cells[p] = BRICKS_EMPTY;
                }
                k = cells[p] == BRICKS_SHADED ? k + 1 : 0;
            }
        }
        plain_count_clues(gw, h, cells);
        plain_solve(gw, h, cells.data(), 0, true, false);
        const int s = plain_count_clues(gw, h, cells);
        if (static_cast<double>(static_cast<float>(s) / static_cast<float>(w * h)) < 0.4) continue;
        if (bricks_check(gw, h, cells.data(), false) == 2) continue;
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, 4, r);
        for (int i : order) {
            if (cells[i] == BRICKS_OUTSIDE) continue;
            const int kept = cells[i];
            cells[i] = BRICKS_UNKNOWN;
            if (plain_solve(gw, h, cells.data(), difficulty, true, true) != 0) cells[i] = kept;
        }
        if (difficulty == 0 || w * h < 7) break;
        if (plain_solve(gw, h, cells.data(), 0, true, true) != 0) break;
    }
    rng_free(r);
    std::string out;
    int run = 0;
    bool number = false;
    auto flush = [&] {
        while (run > 26) out += 'z', run -= 26;
        if (run > 0) out += static_cast<char>('a' + run - 1), number = false;
        run = 0;
    };
    for (int p = 0; p < n; p++) {
        if (cells[p] >= 8 && cells[p] != BRICKS_OUTSIDE) {
            run++;
            continue;
        }
        flush();
        if (cells[p] < 8) {
            if (number) out += '_';
            out += std::to_string(cells[p]);
            number = true;
        }
    }
    flush();
    return out;
}

TEST(BricksGenerate, SameGamesAsThePlainSolver) {
    struct row {
        int w, h, difficulty, seeds;
    };
    // Walls of two bricks' width: the solver can leave a shaded brick
    // without support, and the generator must then start again.
    const row rows[] = {{5, 5, 0, 6}, {5, 5, 1, 6}, {5, 5, 2, 6}, {6, 4, 2, 6}, {4, 6, 1, 6},
                        {7, 7, 1, 4}, {7, 7, 2, 2}, {2, 4, 1, 20}, {2, 6, 0, 10}, {3, 3, 2, 6},
                        {2, 3, 2, 4}};
    for (const row &r : rows) {
        for (int k = 0; k < r.seeds; k++) {
            const std::string seed = "plain" + std::to_string(k);
            const std::string params = std::to_string(r.w) + "x" + std::to_string(r.h) + "d" +
                                       "ent"[r.difficulty];
            SCOPED_TRACE(params + "#" + seed);
            EXPECT_EQ(generate_desc(ops, params.c_str(), seed.c_str()),
                      plain_generate(r.w, r.h, r.difficulty, seed.c_str()));
        }
    }
}

}  // namespace
