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
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "puzzles/creek.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = creek;

// ---------------------------------------------------------------------------
// The solver and generator as plainly as they can be written: every rule
// over the whole grid, the round started again after every change.  The
// puzzle's own are faster and must make the same games.

struct plain_scratch {
    std::vector<int> uf;
    std::vector<int8_t> buffer;
    bool nested = false;
    plain_scratch *inner = nullptr;
    std::vector<int8_t> trial;
    plain_scratch(int w, int h) : uf(static_cast<size_t>(w) * h), buffer(static_cast<size_t>(w) * h) {}
    ~plain_scratch() { delete inner; }
};

int plain_solve(int w, int h, const int8_t *clues, int8_t *sq, plain_scratch *sc, int level);

int squares_around(int w, int h, int cx, int cy, int out[4]) {
    const int dx[4] = {-1, -1, 0, 0}, dy[4] = {-1, 0, 0, -1};
    int m = 0;
    for (int k = 0; k < 4; k++) {
        const int x = cx + dx[k], y = cy + dy[k];
        if (x >= 0 && x < w && y >= 0 && y < h) out[m++] = y * w + x;
    }
    return m;
}

// Solves a copy of the squares with one square given a colour, with the
// nested scratch; the copy's result.
int solve_trial(int w, int h, const int8_t *clues, const int8_t *squares, plain_scratch *sc,
                int level, const int *given, int ngiven, int8_t colour) {
    if (!sc->inner) {
        sc->inner = new plain_scratch(w, h);
        sc->inner->nested = true;
    }
    sc->trial.assign(squares, squares + static_cast<size_t>(w) * h);
    for (int k = 0; k < ngiven; k++) sc->trial[given[k]] = colour;
    return plain_solve(w, h, clues, sc->trial.data(), sc->inner, level);
}

// The clue rule over every clue: -1 when one cannot be met, 1 when it
// decided squares, 0 when nothing changed.
int clue_rule(int w, int h, const int8_t *clues, int8_t *sq) {
    int around[4];
    for (int cy = 0; cy <= h; cy++)
        for (int cx = 0; cx <= w; cx++) {
            const int v = clues[cy * (w + 1) + cx];
            if (v < 0) continue;
            const int m = squares_around(w, h, cx, cy, around);
            int black = 0, white = 0;
            for (int k = 0; k < m; k++) {
                black += sq[around[k]] == CREEK_BLACK;
                white += sq[around[k]] == CREEK_WHITE;
            }
            const int need = m - v;  // white squares the clue needs
            int8_t fill = CREEK_UNDECIDED;
            if (white == need) {
                if (black > v) return -1;
                if (black < v) fill = CREEK_BLACK;
            } else if (white < need && black == v) {
                fill = CREEK_WHITE;
            } else if (black > v || white > need) {
                return -1;
            }
            if (fill == CREEK_UNDECIDED) continue;
            for (int k = 0; k < m; k++)
                if (sq[around[k]] == CREEK_UNDECIDED) sq[around[k]] = fill;
            return 1;
        }
    return 0;
}

// A white square with a single undecided neighbour: when blackening that
// neighbour would cut the white squares apart, it is white.  Returns
// whether one was decided.
bool connection_rule(int w, int h, const int8_t *clues, int8_t *sq, plain_scratch *sc, int level) {
    const int n = w * h;
    for (int i = 0; i < n; i++) {
        if (sq[i] != CREEK_WHITE) continue;
        const int x = i % w, y = i / w;
        int open = -1, count = 0;
        const int nbs[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                            y + 1 < h ? i + w : -1};
        for (int j : nbs)
            if (j >= 0 && sq[j] == CREEK_UNDECIDED) {
                open = j;
                count++;
            }
        if (count != 1) continue;
        std::memcpy(sc->buffer.data(), sq, static_cast<size_t>(n));
        sc->buffer[open] = CREEK_BLACK;
        if (!creek_connected(w, h, sc->uf.data(), sc->buffer.data(), clues, level)) {
            sq[open] = CREEK_WHITE;
            return true;
        }
    }
    return false;
}

// The trials at the clues (top level, Tricky and Hard): colourings around a
// clue that make the rest contradict itself.  Returns whether it decided
// anything.
bool clue_trials(int w, int h, const int8_t *clues, int8_t *sq, plain_scratch *sc, int level) {
    int around[4];
    for (int cy = 0; cy <= h; cy++)
        for (int cx = 0; cx <= w; cx++) {
            const int v = clues[cy * (w + 1) + cx];
            if (v < 0) continue;
            const int m = squares_around(w, h, cx, cy, around);
            int u = 0;
            for (int k = 0; k < m; k++) u += sq[around[k]] == CREEK_UNDECIDED;
            bool decided = false;
            auto fails = [&](const int *given, int ngiven, int8_t colour) {
                return solve_trial(w, h, clues, sq, sc, level, given, ngiven, colour) == 0;
            };

            if (v == 3 && u >= 1) {
                for (int k = 0; k < m && !decided; k++) {
                    if (sq[around[k]] != CREEK_UNDECIDED) continue;
                    if (fails(&around[k], 1, CREEK_WHITE)) {
                        sq[around[k]] = CREEK_BLACK;
                        decided = true;
                    }
                }
            }
            if (level == 2 && ((v == 1 && u >= 1) || (v == 2 && u >= 2))) {
                for (int k = 0; k < m && !decided; k++) {
                    if (sq[around[k]] != CREEK_UNDECIDED) continue;
                    if (fails(&around[k], 1, CREEK_BLACK)) {
                        sq[around[k]] = CREEK_WHITE;
                        decided = true;
                    } else if (v == 2 && fails(&around[k], 1, CREEK_WHITE)) {
                        sq[around[k]] = CREEK_BLACK;
                        decided = true;
                    }
                }
            }
            if (level == 2 && v == 2 && u == 4) {
                // Two of the four are black: a square that cannot be black
                // with any of the other three is white.
                int against[4] = {0, 0, 0, 0};
                for (int a = 0; a < 4; a++)
                    for (int b = a + 1; b < 4; b++) {
                        const int pair[2] = {around[a], around[b]};
                        if (fails(pair, 2, CREEK_BLACK)) {
                            against[a]++;
                            against[b]++;
                        }
                    }
                for (int k = 0; k < 4; k++)
                    if (against[k] >= 3 && sq[around[k]] == CREEK_UNDECIDED) {
                        sq[around[k]] = CREEK_WHITE;
                        decided = true;
                    }
            }
            if (decided) return true;
        }
    return false;
}

// Once a white square exists, an undecided square that cannot reach it
// through squares that are not black is black.
bool reach_rule(int w, int h, int8_t *sq, plain_scratch *sc) {
    const int n = w * h;
    int first = -1;
    for (int i = 0; i < n && first < 0; i++)
        if (sq[i] == CREEK_WHITE) first = i;
    if (first < 0) return false;
    int *uf = sc->uf.data();
    uf_reset(uf, n);
    for (int i = 0; i < n; i++) {
        if (sq[i] == CREEK_BLACK) continue;
        if (i % w + 1 < w && sq[i + 1] != CREEK_BLACK) uf_union(uf, i, i + 1);
        if (i + w < n && sq[i + w] != CREEK_BLACK) uf_union(uf, i, i + w);
    }
    const int root = uf_find(uf, first);
    bool changed = false;
    for (int i = 0; i < n; i++)
        if (sq[i] == CREEK_UNDECIDED && uf_find(uf, i) != root) {
            sq[i] = CREEK_BLACK;
            changed = true;
        }
    return changed;
}


int plain_solve(int w, int h, const int8_t *clues, int8_t *sq, plain_scratch *sc, int level) {
    const int n = w * h;
    for (;;) {
        const int r = clue_rule(w, h, clues, sq);
        if (r < 0) return 0;
        if (r > 0) continue;
        if ((!sc->nested || level == 2) && connection_rule(w, h, clues, sq, sc, level)) continue;
        if (!sc->nested && level >= 1 && clue_trials(w, h, clues, sq, sc, level)) continue;
        if (reach_rule(w, h, sq, sc)) continue;
        break;
    }
    if (!creek_connected(w, h, sc->uf.data(), sq, clues, 0)) return 0;
    for (int i = 0; i < n; i++)
        if (sq[i] == CREEK_UNDECIDED) return 2;
    return 1;
}

int plain_fresh(int w, int h, const int8_t *clues, std::vector<int8_t> &sq, int level) {
    std::fill(sq.begin(), sq.end(), CREEK_UNDECIDED);
    plain_scratch sc(w, h);
    return plain_solve(w, h, clues, sq.data(), &sc, level);
}

std::string plain_generate(int w, int h, int level, const char *seed) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    const int n = w * h, cw = w + 1, corners = cw * (h + 1);
    std::vector<int8_t> pic(static_cast<size_t>(n)), work(static_cast<size_t>(n)),
        clues(static_cast<size_t>(corners), -1);
    std::vector<int> uf(static_cast<size_t>(n)), order(static_cast<size_t>(corners));
    for (;;) {
        std::fill(pic.begin(), pic.end(), CREEK_WHITE);
        for (;;) {
            std::vector<int> whites;
            for (int i = 0; i < n; i++)
                if (pic[i] == CREEK_WHITE) whites.push_back(i);
            const int c = static_cast<int>(whites.size());
            if (c < n / 3) break;
            int fails = 0;
            for (; fails < (w + h) / 2; fails++) {
                const int i = whites[rng_below(r, c)];
                pic[i] = CREEK_BLACK;
                if (creek_connected(w, h, uf.data(), pic.data(), clues.data(), 0)) break;
                pic[i] = CREEK_WHITE;
            }
            if (fails == (w + h) / 2) break;
        }
        int around[4];
        for (int i = 0; i < corners; i++) {
            const int m = squares_around(w, h, i % cw, i / cw, around);
            int b = 0;
            for (int k = 0; k < m; k++) b += pic[around[k]] == CREEK_BLACK;
            clues[i] = static_cast<int8_t>(b);
        }
        for (int i = 0; i < corners; i++) order[i] = i;
        shuffle_array(order.data(), corners, 4, r);
        std::vector<bool> first(static_cast<size_t>(corners));
        for (int i = 0; i < corners; i++) {
            const int v = clues[i], x = i % cw, y = i / cw;
            const bool border = x == 0 || x == w || y == 0 || y == h;
            const bool corner = (x == 0 || x == w) && (y == 0 || y == h);
            first[i] = level == 0 || v == 0 || v == 4 || (v == 2 && border) || (v == 1 && corner);
        }
        for (int pass = 0; pass < (level == 0 ? 1 : 2); pass++)
            for (int i : order) {
                if (first[i] != (pass == 0)) continue;
                const int8_t v = clues[i];
                clues[i] = -1;
                if (plain_fresh(w, h, clues.data(), work, level) != 1) clues[i] = v;
            }
        if (level == 0 || plain_fresh(w, h, clues.data(), work, level - 1) == 2) break;
    }
    rng_free(r);
    std::string out;
    int run = 0;
    for (int i = 0; i <= corners; i++) {
        if (i < corners && clues[i] < 0) {
            run++;
            continue;
        }
        while (run > 26) out += 'z', run -= 26;
        if (run > 0) out += static_cast<char>('a' + run - 1);
        run = 0;
        if (i < corners) out += static_cast<char>('0' + clues[i]);
    }
    return out;
}

TEST(CreekGenerate, SameGamesAsThePlainSolver) {
    struct row {
        int w, h, level, seeds;
    };
    const row rows[] = {{3, 3, 0, 6}, {3, 3, 1, 4}, {3, 3, 2, 4}, {4, 4, 2, 4}, {5, 4, 1, 6},
                        {6, 6, 0, 4}, {6, 6, 1, 4}, {6, 6, 2, 3}, {7, 5, 2, 2}};
    for (const row &r : rows)
        for (int k = 0; k < r.seeds; k++) {
            const std::string seed = "plain" + std::to_string(k);
            const std::string params = std::to_string(r.w) + "x" + std::to_string(r.h) + "d" + "eth"[r.level];
            SCOPED_TRACE(params + "#" + seed);
            EXPECT_EQ(generate_desc(ops, params.c_str(), seed.c_str()),
                      plain_generate(r.w, r.h, r.level, seed.c_str()));
        }
}

}  // namespace
