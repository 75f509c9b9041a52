/*
 * Checks the creek puzzle with GoogleTest, from its generator up to whole games played through a
 * controller. A second, slow solver and generator come first, and one test gives both generators
 * the same seeds and expects identical descriptions, so the plain code has to draw its random
 * numbers in the same order as the puzzle's own. The tests after that call the puzzle through its
 * ops table or through creek_game, which turns square coordinates into pixels, and compare
 * returned text, state arrays and recorded drawing calls. The last group works through a
 * controller, where input, history, saving and status act together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "tests/game_ref.h"
#include "tests/params_expect.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = creek;

// ---------------------------------------------------------------------------
// The solver and generator as plainly as they can be written: every rule
// over the whole grid, the round started again after every change.  The
// puzzle's own are faster and must make the same games.

struct plain_scratch {
    // Working memory for one depth of solving. The outer solve and the trial solves inside it each
    // need their own uf and buffer, because a trial runs while the outer solve is still in the
    // middle of a rule.
    std::vector<int> uf;
    std::vector<int8_t> buffer;
    // Set on the scratch of a trial solve. plain_solve reads it to leave out the clue trials
    // there, which keeps the recursion one level deep.
    bool nested = false;
    // Owned here and made by solve_trial on first use, so a solve that never reaches a trial
    // allocates nothing for it. The same inner scratch then serves all later trials of this solve.
    plain_scratch *inner = nullptr;
    // The copy of the squares a trial works on. It belongs to the outer scratch and is overwritten
    // by the next trial.
    std::vector<int8_t> trial;
    plain_scratch(int w, int h) : uf(static_cast<size_t>(w) * h), buffer(static_cast<size_t>(w) * h) {}
    ~plain_scratch() { delete inner; }
};

// Declared ahead because the calls form a ring: plain_solve runs clue_trials, which runs
// solve_trial, which runs plain_solve again.
int plain_solve(int w, int h, const int8_t *clues, int8_t *sq, plain_scratch *sc, int level);

// Writes the indices of the squares touching corner (cx, cy) to out and returns how many there
// are: four inside the grid, two on a border, one at a grid corner. Corners run from 0 to w and 0
// to h inclusive. In a 3 x 3 grid, corner (1, 0) keeps only the candidates (0, 0) and (1, 0), so
// out starts with 0, 1 and the result is 2; the remaining entries are left unset.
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
    // Refilled for each trial, so nothing a former trial deduced leaks into this one and the
    // caller's squares stay as they were.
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
            // Clues sit on corners, so a row of them is w + 1 long, one more than a row of
            // squares. A negative value means no clue.
            const int v = clues[cy * (w + 1) + cx];
            if (v < 0) continue;
            const int m = squares_around(w, h, cx, cy, around);
            int black = 0, white = 0;
            for (int k = 0; k < m; k++) {
                black += sq[around[k]] == CREEK_BLACK;
                white += sq[around[k]] == CREEK_WHITE;
            }
            // This goes negative when the clue exceeds the squares it touches. A 2 at a grid
            // corner has m = 1 and need = -1; white is 0, which is above need, so the last branch
            // reports the contradiction before any square is decided.
            const int need = m - v;  // white squares the clue needs
            int8_t fill = CREEK_UNDECIDED;
            // With the white squares complete, the rest must be black. An inner 3 has need = 1:
            // after one white square the undecided ones are filled black. Here black < v
            // guarantees that at least one undecided square is left, since m - white - black
            // equals v - black.
            if (white == need) {
                if (black > v) return -1;
                if (black < v) fill = CREEK_BLACK;
            } else if (white < need && black == v) {
                // The mirror case: the black squares are complete and need - white squares are
                // still undecided, so the fill again changes something. A result of 1 therefore
                // always means progress, which the loop in plain_solve relies on to end.
                fill = CREEK_WHITE;
            } else if (black > v || white > need) {
                return -1;
            }
            if (fill == CREEK_UNDECIDED) continue;
            for (int k = 0; k < m; k++)
                if (sq[around[k]] == CREEK_UNDECIDED) sq[around[k]] = fill;
            // Stops at the first clue that decided something, so that the caller starts again from
            // the first corner.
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
        // The x and y tests keep a neighbour from wrapping into the next row or leaving the grid;
        // -1 stands for no neighbour.
        const int nbs[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1,
                            y + 1 < h ? i + w : -1};
        for (int j : nbs)
            if (j >= 0 && sq[j] == CREEK_UNDECIDED) {
                open = j;
                count++;
            }
        if (count != 1) continue;
        // The black square is tried in the scratch buffer, so sq changes only once the test has
        // shown that white is forced.
        std::memcpy(sc->buffer.data(), sq, static_cast<size_t>(n));
        sc->buffer[open] = CREEK_BLACK;
        // The solver level doubles as the mode of the connectivity test. A higher mode lets clues
        // rule out more links between squares, so the same position can force a square at level 1
        // that it does not force at level 0.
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
            // Counted once, before any trial at this clue. The blocks below may decide a square
            // after that, so they look at the square itself again before they change it.
            for (int k = 0; k < m; k++) u += sq[around[k]] == CREEK_UNDECIDED;
            bool decided = false;
            // Only a result of 0, a contradiction, counts as failing. A trial that solves the grid
            // (1) or gets stuck (2) proves nothing about the square and leaves it undecided.
            auto fails = [&](const int *given, int ngiven, int8_t colour) {
                return solve_trial(w, h, clues, sq, sc, level, given, ngiven, colour) == 0;
            };

            // The only trial used at level 1. White is the strong guess at a 3: with all four
            // squares present it is the one white square allowed, so the trial's clue rule at once
            // makes the other three black.
            if (v == 3 && u >= 1) {
                for (int k = 0; k < m && !decided; k++) {
                    if (sq[around[k]] != CREEK_UNDECIDED) continue;
                    // The opposite colour is written because the tried one led to a contradiction.
                    // The loop then ends through decided, so the next square is judged only after
                    // the simpler rules have seen the change.
                    if (fails(&around[k], 1, CREEK_WHITE)) {
                        sq[around[k]] = CREEK_BLACK;
                        decided = true;
                    }
                }
            }
            // For a 1 the strong guess is black, which makes the remaining squares around it
            // white. A 2 is tried in both colours, as either can complete its count once one more
            // square is known.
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
            // Four undecided squares imply m = 4, so the fixed indices 0 to 3 below are all
            // filled.
            if (level == 2 && v == 2 && u == 4) {
                // Two of the four are black: a square that cannot be black
                // with any of the other three is white.
                int against[4] = {0, 0, 0, 0};
                // Goes through the six pairs. Each square belongs to three of them, so a count of
                // 3 means that it failed with every partner. If pairs 0-1, 0-2 and 0-3 fail and
                // the others do not, against is 3, 1, 1, 1 and only square 0 turns white.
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
            // Returns after the first clue that decided something, so the cheap rules run again
            // before more of these costly trials.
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
    // Without a white square there is nothing to reach, and any undecided region might still
    // become the white one.
    if (first < 0) return false;
    int *uf = sc->uf.data();
    uf_reset(uf, n);
    for (int i = 0; i < n; i++) {
        if (sq[i] == CREEK_BLACK) continue;
        // Joining each square to its right and lower neighbour covers every adjacent pair once.
        // The column test stops the last square of a row from being joined to the first of the
        // next.
        if (i % w + 1 < w && sq[i + 1] != CREEK_BLACK) uf_union(uf, i, i + 1);
        if (i + w < n && sq[i + w] != CREEK_BLACK) uf_union(uf, i, i + w);
    }
    const int root = uf_find(uf, first);
    bool changed = false;
    // Only undecided squares are changed. A white square outside the root's group stays white here
    // and is caught by the final connectivity test in plain_solve.
    for (int i = 0; i < n; i++)
        if (sq[i] == CREEK_UNDECIDED && uf_find(uf, i) != root) {
            sq[i] = CREEK_BLACK;
            changed = true;
        }
    return changed;
}


// Returns 0 for a contradiction, 1 when every square was decided and 2 when the rules ran out with
// squares left. The result in sq is worth reading only after 1 or 2. The loop ends because each
// rule that reports a change has decided at least one undecided square and no rule undoes one.
int plain_solve(int w, int h, const int8_t *clues, int8_t *sq, plain_scratch *sc, int level) {
    const int n = w * h;
    for (;;) {
        const int r = clue_rule(w, h, clues, sq);
        if (r < 0) return 0;
        if (r > 0) continue;
        // Trials below level 2 do without this rule, so level 1 looks less far ahead inside a
        // guess than level 2 does.
        if ((!sc->nested || level == 2) && connection_rule(w, h, clues, sq, sc, level)) continue;
        // Comes after the two direct rules since each trial is a whole solve of its own.
        if (!sc->nested && level >= 1 && clue_trials(w, h, clues, sq, sc, level)) continue;
        if (reach_rule(w, h, sq, sc)) continue;
        break;
    }
    // White squares cut apart by now make the position contradictory, even if every clue is met.
    // Clue counts need no second look, because the loop is left only after clue_rule found none of
    // them broken.
    if (!creek_connected(w, h, sc->uf.data(), sq, clues, 0)) return 0;
    for (int i = 0; i < n; i++)
        if (sq[i] == CREEK_UNDECIDED) return 2;
    return 1;
}

// Solves from an empty grid and leaves the outcome in sq, which must already hold w * h entries.
// Whatever sq held before is wiped, so one vector can serve many calls.
int plain_fresh(int w, int h, const int8_t *clues, std::vector<int8_t> &sq, int level) {
    std::fill(sq.begin(), sq.end(), CREEK_UNDECIDED);
    plain_scratch sc(w, h);
    return plain_solve(w, h, clues, sq.data(), &sc, level);
}

// Draws a picture of black and white squares, reads the clues off it and then removes clues while
// the grid can still be solved at the level. The order of the random draws is part of the result:
// one more or one fewer call to rng_below or shuffle_array changes everything after it for that
// seed.
std::string plain_generate(int w, int h, int level, const char *seed) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    const int n = w * h, cw = w + 1, corners = cw * (h + 1);
    std::vector<int8_t> pic(static_cast<size_t>(n)), work(static_cast<size_t>(n)),
        clues(static_cast<size_t>(corners), -1);
    std::vector<int> uf(static_cast<size_t>(n)), order(static_cast<size_t>(corners));
    for (;;) {
        std::fill(pic.begin(), pic.end(), CREEK_WHITE);
        for (;;) {
            // Rebuilt in reading order before each round of attempts, so a drawn number means the
            // same square whenever the picture is the same.
            std::vector<int> whites;
            for (int i = 0; i < n; i++)
                if (pic[i] == CREEK_WHITE) whites.push_back(i);
            const int c = static_cast<int>(whites.size());
            // Stops once fewer than a third of the squares are white. On 6 x 6 the limit is 12, so
            // the picture is finished at 11 white squares if it gets that far.
            if (c < n / 3) break;
            int fails = 0;
            // Allows (w + h) / 2 misses in a row, six on a 6 x 6 grid. A miss puts its square back
            // to white, so the same square can be drawn and refused more than once.
            for (; fails < (w + h) / 2; fails++) {
                const int i = whites[rng_below(r, c)];
                pic[i] = CREEK_BLACK;
                if (creek_connected(w, h, uf.data(), pic.data(), clues.data(), 0)) break;
                pic[i] = CREEK_WHITE;
            }
            // A success leaves the inner loop early with fails below the limit. Equality therefore
            // means that every attempt missed and the picture is final.
            if (fails == (w + h) / 2) break;
        }
        int around[4];
        for (int i = 0; i < corners; i++) {
            const int m = squares_around(w, h, i % cw, i / cw, around);
            int b = 0;
            for (int k = 0; k < m; k++) b += pic[around[k]] == CREEK_BLACK;
            clues[i] = static_cast<int8_t>(b);
        }
        // Put back in plain order before each shuffle, so that a repeated round depends on the
        // random state alone and not on the previous round's order.
        for (int i = 0; i < corners; i++) order[i] = i;
        shuffle_array(order.data(), corners, 4, r);
        // Noted for all corners before any clue is removed, because the test needs the values that
        // removal replaces with -1.
        std::vector<bool> first(static_cast<size_t>(corners));
        for (int i = 0; i < corners; i++) {
            const int v = clues[i], x = i % cw, y = i / cw;
            const bool border = x == 0 || x == w || y == 0 || y == h;
            const bool corner = (x == 0 || x == w) && (y == 0 || y == h);
            // Marks the clues that settle all their squares on their own: 0, 4, a 2 on a border
            // with its two squares, a 1 at a grid corner with its single one. These are offered
            // for removal first, which leaves the less direct clues a better chance to stay. At
            // level 0 all clues are marked and one pass is enough.
            first[i] = level == 0 || v == 0 || v == 4 || (v == 2 && border) || (v == 1 && corner);
        }
        for (int pass = 0; pass < (level == 0 ? 1 : 2); pass++)
            for (int i : order) {
                if (first[i] != (pass == 0)) continue;
                const int8_t v = clues[i];
                // The clue is taken off for a test solve and put back unless that solve still
                // decides the whole grid. Clues removed earlier stay off during the test, so the
                // order of the corners shapes which ones remain.
                clues[i] = -1;
                if (plain_fresh(w, h, clues.data(), work, level) != 1) clues[i] = v;
            }
        // Above level 0 the game must also get stuck one level lower, or it would be too easy.
        // Otherwise a new picture is drawn with the random stream carried on, not restarted.
        if (level == 0 || plain_fresh(w, h, clues.data(), work, level - 1) == 2) break;
    }
    rng_free(r);
    std::string out;
    int run = 0;
    // Runs one step past the last corner so that a run of empty corners at the end is written too.
    // Runs become letters, a for 1 up to z for 26, and longer ones are split: 30 empty corners
    // give z and then d.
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
    // Each row gives width, height, level and the number of seeds to compare, with sizes kept
    // small as the plain solver repeats whole-grid work.
    const row rows[] = {{3, 3, 0, 6}, {3, 3, 1, 4}, {3, 3, 2, 4}, {4, 4, 2, 4}, {5, 4, 1, 6},
                        {6, 6, 0, 4}, {6, 6, 1, 4}, {6, 6, 2, 3}, {7, 5, 2, 2}};
    for (const row &r : rows)
        for (int k = 0; k < r.seeds; k++) {
            const std::string seed = "plain" + std::to_string(k);
            // The level picks a letter from the string, so {5, 4, 1, 6} becomes 5x4dt. The sum is
            // evaluated from the left, so the letter is appended to a std::string and not added to
            // a pointer.
            const std::string params = std::to_string(r.w) + "x" + std::to_string(r.h) + "d" + "eth"[r.level];
            SCOPED_TRACE(params + "#" + seed);
            EXPECT_EQ(generate_desc(ops, params.c_str(), seed.c_str()),
                      plain_generate(r.w, r.h, r.level, seed.c_str()));
        }
}

// ---------------------------------------------------------------------------
// Fixtures

const int T = 32;

struct creek_game : played_game {
    creek_game(const char *params, const char *desc, int tile = T)
        : played_game(creek, params, desc, tile) {}
    // The fixture holds a general puzzle_state. The cast is valid because the constructor always
    // names creek as the puzzle.
    const creek_state *st() const { return reinterpret_cast<const creek_state *>(s); }
    int w() const { return st()->w; }
    int square(int x, int y) const { return st()->squares[y * w() + x]; }
    // One array serves both kinds of mark, with rows of w + 1. A broken clue is stored at its
    // corner, and the mark of a cut-off square (x, y) under the same two numbers.
    int error(int cx, int cy) const { return st()->errors[cy * (w() + 1) + cx]; }
    // Input at the centre of square (x, y).
    std::string on(int x, int y, int button) {
        // The grid starts one tile in from the left and top edges. With a tile of 32, square (0,
        // 0) is pressed at pixel (48, 48).
        return input(tile * (x + 1) + tile / 2, tile * (y + 1) + tile / 2, button);
    }
};

// A description without clues for a w x h grid.
std::string no_clues(int w, int h) {
    std::string d;
    // Uses the same run letters as the generator: 4 x 4 has 25 corners and gives y, 6 x 6 has 49
    // and gives z and then w.
    for (int n = (w + 1) * (h + 1); n > 0; n -= 26) d += static_cast<char>('a' + std::min(n, 26) - 1);
    return d;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(CreekParams, ParseFormatAndCheck) {
    const char *small = "Width and height must both be at least three";
    const char *big = "Width and height must both be at most 12";
    const char *hard = "Width and height for a hard puzzle should be at most 10";
    // A missing or unknown difficulty reads as t, and a single number sets both sides. The last
    // two rows show that one side above 10 is enough to refuse a hard game, while 12x12 passes at
    // t. The overlong number is held at 2147483647 and then refused as too big, not wrapped to a
    // small size.
    const params_expected rows[] = {
        {"3x3", "3x3dt", "3x3", nullptr, nullptr},
        {"8", "8x8dt", "8x8", nullptr, nullptr},
        {"8x8dq", "8x8dt", "8x8", nullptr, nullptr},  // an unknown letter keeps the difficulty
        {"6x6de", "6x6de", "6x6", nullptr, nullptr},
        {"10x10dh", "10x10dh", "10x10", nullptr, nullptr},
        {"12x12dt", "12x12dt", "12x12", nullptr, nullptr},
        {"2x5", "2x5dt", "2x5", small, small},
        {"5x2", "5x2dt", "5x2", small, small},
        {"13x5", "13x5dt", "13x5", big, big},
        {"5x99999999999", "5x2147483647dt", "5x2147483647", big, big},
        {"11x11dh", "11x11dh", "11x11", hard, hard},
        {"4x11dh", "4x11dh", "4x11", hard, hard},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"6x6, Easy", "6x6de"},
                         {"6x6, Tricky", "6x6dt"},
                         {"8x8, Tricky", "8x8dt"},
                         {"8x8, Hard", "8x8dh"},
                         {"10x10, Tricky", "10x10dt"},
                         {"10x10, Hard", "10x10dh"}});
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(CreekDesc, CheckAndRead) {
    struct row {
        const char *desc, *error;
    };
    // Stands for 2.6 million empty corners, so the check has to cope with a total far beyond the
    // grid.
    const std::string huge(100000, 'z');
    const row rows[] = {
        {"p", nullptr},            // 16 corners of a 3 x 3 grid
        {"4o", nullptr},
        {"a0b1c2d3b", nullptr},
        {"o", "Not enough data to fill grid"},
        {"", "Not enough data to fill grid"},
        {"q", "Too much data to fit in grid"},
        {huge.c_str(), "Too much data to fit in grid"},
        {"5o", "Invalid character in game description"},
        {"Ao", "Invalid character in game description"},
        {"o-a", "Invalid character in game description"},
    };
    puzzle_params *p = parse_params(ops, "3x3");
    for (const row &r : rows) {
        // Shortened so that a failure with the huge description does not flood the output.
        SCOPED_TRACE(std::string(r.desc).substr(0, 20));
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
    }
    ops.params_free(p);

    creek_game g("3x3", "a0b1c2d3b");
    // The letters move the position on: a skips one corner and 0 lands at index 1, b skips two and
    // 1 lands at 4, c puts 2 at 8, d puts 3 at 13, and the final b fills 14 and 15.
    const int8_t want[16] = {-1, 0, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, -1, 3, -1, -1};
    EXPECT_EQ(std::vector<int8_t>(g.st()->clues->clues, g.st()->clues->clues + 16),
              std::vector<int8_t>(want, want + 16));
    // The reader never writes past the last corner, whatever follows.
    puzzle_params *q = parse_params(ops, "3x3");
    // Goes straight to state_create without desc_check. The o covers indices 0 to 14, the first 4
    // takes index 15, and the rest has no corner left.
    puzzle_state *s = ops.state_create(nullptr, q, "o4444zz4");
    EXPECT_EQ(reinterpret_cast<const creek_state *>(s)->clues->clues[15], 4);
    ops.state_free(s);
    ops.params_free(q);
}

// ---------------------------------------------------------------------------
// Moves and error marks

TEST(CreekMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
    };
    // An item is a letter with a square, or a bare S, and items are joined by semicolons. One
    // trailing semicolon and the empty move are accepted; two semicolons, text after an item or a
    // coordinate of 3 on this 3 x 3 grid are not.
    const row rows[] = {
        {"B0,0", true},         {"W1,2;B0,0", true},  {"C2,2", true},   {"B0,0;", true},
        {"S", true},            {"S;W0,0;B1,0", true}, {"", true},
        {"X0,0", false},        {"B0", false},        {"B0,", false},   {"B-1,0", false},
        {"B3,0", false},        {"B0,3", false},      {"B0,0x", false}, {"B0,0;;", false},
        {"S0", false},          {"B99999999999,0", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        creek_game g("3x3", "p");
        EXPECT_EQ(g.play(r.move), r.applies);
    }
    creek_game g("3x3", "p");
    ASSERT_TRUE(g.play("W1,2;B0,0"));
    EXPECT_EQ(g.square(1, 2), CREEK_WHITE);
    EXPECT_EQ(g.square(0, 0), CREEK_BLACK);
    ASSERT_TRUE(g.play("C0,0"));
    EXPECT_EQ(g.square(0, 0), CREEK_UNDECIDED);
}

TEST(CreekMoves, ErrorMarksFollowEveryMove) {
    // A 0 on the top border breaks once one of its two squares is black.
    {
        creek_game g("3x3", "a0n");
        ASSERT_TRUE(g.play("W0,0"));
        EXPECT_EQ(g.error(1, 0), 0);
        ASSERT_TRUE(g.play("B1,0"));
        EXPECT_EQ(g.error(1, 0), CREEK_BROKEN_CLUE);
    }
    // A 2 at a grid corner, which touches one square, is broken at once.
    {
        creek_game g("3x3", "2o");
        // The empty move changes no square but yields a state whose marks have been worked out.
        ASSERT_TRUE(g.play(""));
        EXPECT_EQ(g.error(0, 0), CREEK_BROKEN_CLUE);
    }
    // The white squares carry no mark while undecided squares can still
    // join them; once a black square cuts them apart, every one does.
    {
        creek_game g("3x3", "p");
        // (0, 0) and (2, 0) can still meet through the undecided row below, which the next move
        // closes.
        ASSERT_TRUE(g.play("W0,0;W2,0;B1,0"));
        EXPECT_EQ(g.error(0, 0), 0);
        ASSERT_TRUE(g.play("B0,1;B1,1;B2,1"));
        EXPECT_EQ(g.error(0, 0), CREEK_CUT_OFF);
        EXPECT_EQ(g.error(2, 0), CREEK_CUT_OFF);
        ASSERT_TRUE(g.play("C1,0"));
        EXPECT_EQ(g.error(0, 0), 0);
    }
    // Completed only with every square decided and no mark anywhere.
    {
        creek_game g("3x3", "1o");
        // Decides eight of the nine squares without breaking the 1 at corner (0, 0). The outcome
        // must stay 0 until the ninth is set, and turning (0, 0) white afterwards takes the
        // completion away again.
        ASSERT_TRUE(g.play("B0,0;W1,0;W2,0;W0,1;W1,1;W2,1;W0,2;W1,2"));
        EXPECT_EQ(ops.outcome(g.s), 0);
        ASSERT_TRUE(g.play("W2,2"));
        EXPECT_EQ(ops.outcome(g.s), 1);
        ASSERT_TRUE(g.play("W0,0"));
        EXPECT_EQ(ops.outcome(g.s), 0);
    }
}

// ---------------------------------------------------------------------------
// The connectivity test

TEST(CreekConnected, TheModesReadTheCluesMoreAndMore) {
    const int8_t W = CREEK_WHITE, B = CREEK_BLACK, U = CREEK_UNDECIDED;
    // Scratch for the union-find, one entry per square of the 3 x 3 grid.
    int uf[9];
    std::vector<int8_t> clues(16, -1);
    // No white square: connected in every mode.
    const int8_t none[9] = {U, U, U, U, U, U, U, U, U};
    for (int mode = 0; mode < 3; mode++) EXPECT_TRUE(creek_connected(3, 3, uf, none, clues.data(), mode));

    // A 3 at corner (1, 1) keeps (0, 0) from both its neighbours.
    const int8_t two[9] = {W, W, U, U, U, U, U, U, U};
    clues[1 * 4 + 1] = 3;
    // The two white squares are side by side, so mode 0 accepts them. Mode 1 uses the 3: of its
    // four squares only one can be white, so (0, 0) has no usable link left.
    EXPECT_TRUE(creek_connected(3, 3, uf, two, clues.data(), 0));
    EXPECT_FALSE(creek_connected(3, 3, uf, two, clues.data(), 1));
    clues[1 * 4 + 1] = -1;

    // A 1 on the border keeps the two squares beside it apart; away from
    // the border it does not.
    const int8_t walled[9] = {W, W, U, B, U, U, U, U, U};
    // With this 1 the direct link between (0, 0) and (1, 0) is gone, and the black (0, 1) closes
    // the way round. Without both, mode 1 would find a path.
    clues[0 * 4 + 1] = 1;
    EXPECT_TRUE(creek_connected(3, 3, uf, walled, clues.data(), 0));
    EXPECT_FALSE(creek_connected(3, 3, uf, walled, clues.data(), 1));
    clues[0 * 4 + 1] = -1;
    clues[1 * 4 + 1] = 1;
    EXPECT_TRUE(creek_connected(3, 3, uf, walled, clues.data(), 1));
    clues[1 * 4 + 1] = -1;

    // Mode 2: the 0 at the bottom-right corner needs (2, 2) white, which
    // the black squares cut off from the first white square.
    const int8_t cut[9] = {W, U, U, U, U, B, U, B, U};
    clues[3 * 4 + 3] = 0;
    // Square (2, 2) is still undecided, so mode 1 sees a single white square and nothing to join
    // it to.
    EXPECT_TRUE(creek_connected(3, 3, uf, cut, clues.data(), 1));
    EXPECT_FALSE(creek_connected(3, 3, uf, cut, clues.data(), 2));
}

// ---------------------------------------------------------------------------
// Solving

TEST(CreekSolve, GeneratedGamesAndTypedOnes) {
    for (const char *params : {"6x6de", "6x6dt", "5x5dh"}) {
        SCOPED_TRACE(params);
        const std::string desc = generate_desc(ops, params, "solve");
        creek_game g(params, desc.c_str());
        const char *error = nullptr;
        const std::string m = g.solve(&error);
        // The move is S followed by one item per square, each led by its semicolon, so counting
        // semicolons counts squares.
        ASSERT_EQ(error, nullptr);
        // Every square is listed.
        EXPECT_EQ(std::count(m.begin(), m.end(), ';'), g.w() * g.st()->h);
        ASSERT_TRUE(g.play(m));
        EXPECT_EQ(ops.outcome(g.s), 1);
        g.redraw();
        EXPECT_EQ(g.status(), "Auto-solved.");
        // Squares already right are left out of a solve move from them.
        char *again = ops.solve_move(g.s, g.s, nullptr, &error);
        EXPECT_STREQ(again, "S");
        safe_free(again);
    }
    // The 4 sits at a grid corner with one square and can never be met. The grid without clues is
    // consistent but has many solutions, so the two failures get different messages.
    const struct {
        const char *params, *desc, *error;
    } typed[] = {
        {"3x3", "4o", "This puzzle is not self-consistent"},
        {"3x3", "p", "Unable to find a unique solution for this puzzle"},
    };
    for (const auto &t : typed) {
        creek_game g(t.params, t.desc);
        const char *error = nullptr;
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, t.error);
    }
    // A bare solve item does not make an unfinished grid look solved.
    creek_game g("3x3", "p");
    ASSERT_TRUE(g.play("S"));
    // The flag is set by the move alone, yet the status stays empty because the grid is not
    // finished.
    EXPECT_EQ(g.st()->auto_solved, 1);
    g.redraw();
    EXPECT_EQ(g.status(), "");
}

// ---------------------------------------------------------------------------
// Input

TEST(CreekInput, TrailsOfSquares) {
    // The press fixes what the whole trail will do, from the button and the state of the first
    // square. Steps change only the display, and the release returns the move for all squares on
    // the trail. The text (null) means that an event had no effect.
    creek_game g("4x4", no_clues(4, 4).c_str());
    // Four undecided squares crossed right to left and down: the move lists
    // them in reading order.
    EXPECT_EQ(g.on(3, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(2, 1, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(2, 1, INPUT_DRAG_PRIMARY), "(null)");  // the same square
    EXPECT_EQ(g.on(1, 1, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(1, 0, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(1, 0, INPUT_RELEASE_PRIMARY), "B1,0;B1,1;B2,1;B3,1");

    // Back along the trail: the squares left behind come off it.
    EXPECT_EQ(g.on(0, 2, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(1, 2, INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(2, 2, INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(1, 2, INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(1, 2, INPUT_RELEASE_SECONDARY), "W0,2;W1,2");

    // Making squares black skips a decided one; making them undecided
    // skips an undecided one.
    ASSERT_TRUE(g.play("W2,3"));
    EXPECT_EQ(g.on(1, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    // (2, 3) is already white, so the black trail passes over it and goes on at (3, 3).
    EXPECT_EQ(g.on(2, 3, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.on(3, 3, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(3, 3, INPUT_RELEASE_PRIMARY), "B1,3;B3,3");
    // Played so that the next presses start on black squares.
    ASSERT_TRUE(g.play("B1,3;B3,3"));
    EXPECT_EQ(g.on(1, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);  // black: undecided
    EXPECT_EQ(g.on(0, 3, INPUT_DRAG_SECONDARY), "(null)");
    EXPECT_EQ(g.on(2, 3, INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(2, 3, INPUT_RELEASE_SECONDARY), "C1,3;C2,3");

    // A pressed square is marked whatever its state: black turns white.
    EXPECT_EQ(g.on(3, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(3, 3, INPUT_RELEASE_PRIMARY), "W3,3");

    // Leaving the grid drops the trail: the release makes no move.
    EXPECT_EQ(g.on(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    // Pixel (5, 5) lies in the one-tile frame, outside every square.
    EXPECT_EQ(g.input(5, 5, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(0, 0, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(5, 5, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // A drag that comes back starts a trail of its own.
    EXPECT_EQ(g.on(0, 1, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(0, 1, INPUT_RELEASE_PRIMARY), "B0,1");
    EXPECT_EQ(g.on(0, 1, INPUT_PRESS_MIDDLE), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(CreekDrawing, FrameCluesAndMarks) {
    // 3 x 3: a 1 on the top border at corner (1, 0), another at corner (3, 3).
    creek_game g("3x3", "a1m1");
    int aw, ah;
    g.area(&aw, &ah);
    // Three squares, one tile of frame on each side and one pixel for the last line.
    EXPECT_EQ(aw, T * 5 + 1);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
    EXPECT_EQ(g.calls("set_clip").size(), 25u);  // every display square, frame included
    // Each clue is drawn in quarters by the four display squares round it.
    int at_border = 0, at_corner = 0;
    for (const std::vector<int> &c : g.calls("circle")) {
        // Corner (1, 0) lies at pixel (64, 32), one tile further in than its own numbers because
        // of the frame, and its circle has radius 32 / 3 = 10.
        at_border += c[0] == 2 * T && c[1] == T && c[2] == T / 3;
        at_corner += c[0] == 4 * T && c[1] == 4 * T && c[2] == T / 3;
    }
    EXPECT_EQ(at_border, 4);
    EXPECT_EQ(at_corner, 4);
    // Only what changed is drawn again.
    g.redraw();
    // calls() covers the latest redraw only, so the 25 clips of the first one are not counted
    // here.
    EXPECT_EQ(g.calls("set_clip").size(), 0u);
    // Breaking the 1 redraws its four squares, two of them in the frame, and
    // fills its circle grey with a white digit.
    ASSERT_TRUE(g.play("B0,0;B1,0"));
    g.redraw();
    EXPECT_EQ(g.calls("set_clip").size(), 4u);
    for (const std::vector<int> &c : g.calls("circle")) EXPECT_EQ(c[3], 4);
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text") {
            EXPECT_EQ(d.text, "1");
            EXPECT_EQ(d.args[5], 0);
        }
    // A cut: a dot on every white square.
    creek_game c("3x3", "p");
    ASSERT_TRUE(c.play("W0,0;W2,0;B1,0;B0,1;B1,1;B2,1"));
    c.redraw();
    int dots = 0;
    // The radius (32 + 9) / 20 = 2 tells the dots from clue circles, and this grid has no clues at
    // all.
    for (const std::vector<int> &d : c.calls("circle")) dots += d[2] == (T + 9) / 20 && d[3] == 4;
    EXPECT_EQ(dots, 2);
}

// ---------------------------------------------------------------------------
// Through the controller

struct CreekPlayed : ::testing::Test {
    // Shared by every controller a test creates, so the calls of all of them end up in one list.
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void start(const std::string &params, const char *seed) {
        c = controller_create(nullptr, &creek, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        fit();
    }
    void start_described(const std::string &id) {
        c = controller_create(nullptr, &creek, &recording_drawing_ops, &rec);
        ASSERT_EQ(start_described_game(c, id), nullptr);
        fit();
    }
    // Needs a started game, and must run before at(), which turns squares into pixels with the
    // tile size stored here.
    void fit() {
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const creek_state *st() const {
        return reinterpret_cast<const creek_state *>(controller_current_state(c));
    }
    void at(int x, int y, int button) {
        controller_handle_input(c, tile * (x + 1) + tile / 2, tile * (y + 1) + tile / 2, button, false);
    }
};

TEST_F(CreekPlayed, TrailsCompleteTheGame) {
    start("6x6de", "trails");
    const char *error = nullptr;
    char *m = creek.solve_move(controller_current_state(c), controller_current_state(c), nullptr, &error);
    ASSERT_NE(m, nullptr) << error;
    std::vector<std::pair<int, int>> black, white;
    // Skips the leading S, then reads one item at a time from its semicolon up to the next one or
    // the end of the text.
    for (const char *p = m + 1; *p;) {
        char colour;
        int x, y;
        ASSERT_EQ(std::sscanf(p, ";%c%d,%d", &colour, &x, &y), 3);
        (colour == 'B' ? black : white).push_back({x, y});
        p = std::strchr(p + 1, ';') ? std::strchr(p + 1, ';') : p + std::strlen(p);
    }
    safe_free(m);
    ASSERT_GE(black.size(), 2u);
    ASSERT_FALSE(white.empty());
    // The black trail strays onto a square that is to be white and steps
    // back off it.
    at(black[0].first, black[0].second, INPUT_PRESS_PRIMARY);
    // Stepping onto the white square adds it to the trail and returning to the first square takes
    // it off. The later check that it is still undecided depends on this pair of steps.
    at(white[0].first, white[0].second, INPUT_DRAG_PRIMARY);
    at(black[0].first, black[0].second, INPUT_DRAG_PRIMARY);
    for (size_t k = 1; k < black.size(); k++) at(black[k].first, black[k].second, INPUT_DRAG_PRIMARY);
    at(black.back().first, black.back().second, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(st()->squares[white[0].second * 6 + white[0].first], CREEK_UNDECIDED);
    for (const auto &b : black) EXPECT_EQ(st()->squares[b.second * 6 + b.first], CREEK_BLACK);
    EXPECT_EQ(controller_outcome(c), 0);
    at(white[0].first, white[0].second, INPUT_PRESS_SECONDARY);
    for (const auto &wsq : white) at(wsq.first, wsq.second, INPUT_DRAG_SECONDARY);
    at(white.back().first, white.back().second, INPUT_RELEASE_SECONDARY);
    // Position 1 is the start of the game, so each trail counts as a single move however many
    // squares it covers.
    EXPECT_EQ(controller_history_pos(c), 3);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
}

TEST_F(CreekPlayed, ACutMarksEveryWhiteSquareUntilUndone) {
    start_described("6x6:" + no_clues(6, 6));
    for (const auto &xy : {std::pair<int, int>{0, 0}, {2, 0}, {4, 4}}) {
        at(xy.first, xy.second, INPUT_PRESS_SECONDARY);
        at(xy.first, xy.second, INPUT_RELEASE_SECONDARY);
    }
    // Black at (1, 0) and (0, 1) cuts (0, 0) off.
    at(1, 0, INPUT_PRESS_PRIMARY);
    at(1, 0, INPUT_RELEASE_PRIMARY);
    // One black square is not enough: (0, 0) can still leave through (0, 1).
    EXPECT_EQ(st()->errors[0], 0);
    // Cleared so that the dots counted below come only from what the second black square caused to
    // be drawn.
    rec.calls.clear();
    at(0, 1, INPUT_PRESS_PRIMARY);
    at(0, 1, INPUT_RELEASE_PRIMARY);
    for (const auto &xy : {std::pair<int, int>{0, 0}, {2, 0}, {4, 4}})
        EXPECT_EQ(st()->errors[xy.second * 7 + xy.first], CREEK_CUT_OFF);
    int dots = 0;
    for (const drawn_call &d : rec.calls) dots += d.op == "circle" && d.args[2] == (tile + 9) / 20;
    EXPECT_EQ(dots, 3);
    // The marks belong to the state, so one undo brings back a state without them. The 49 entries
    // are the 7 x 7 corners.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    for (int i = 0; i < 49; i++) EXPECT_EQ(st()->errors[i], 0) << i;
}

TEST_F(CreekPlayed, SavedReloadedUndoneAndRedone) {
    start("6x6dt", "saved");
    const char *error = nullptr;
    char *m = creek.solve_move(controller_current_state(c), controller_current_state(c), nullptr, &error);
    ASSERT_NE(m, nullptr) << error;
    // Half the solution, square by square.
    const std::string moves = m;
    safe_free(m);
    int played = 0;
    // Plays at most the first ten of the 36 squares, each with its own press and release, so that
    // the history has one entry per square to undo.
    for (size_t at_ = 1; at_ < moves.size() && played < 10; played++) {
        int x, y;
        char colour;
        ASSERT_EQ(std::sscanf(moves.c_str() + at_, ";%c%d,%d", &colour, &x, &y), 3);
        at(x, y, colour == 'B' ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY);
        at(x, y, colour == 'B' ? INPUT_RELEASE_PRIMARY : INPUT_RELEASE_SECONDARY);
        at_ = moves.find(';', at_ + 1);
        if (at_ == std::string::npos) break;
    }
    const std::string saved = saved_game_text(c);
    // A second controller loads the text while the first stays as it was, so the two can be
    // compared at the end.
    controller *d = controller_create(nullptr, &creek, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(saved_game_text(d), saved);
    // Remembered before undoing, as the redo loop needs to know where the loaded game stood.
    const int end = controller_history_pos(d);
    while (controller_history_pos(d) > 1) controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    const creek_state *first = reinterpret_cast<const creek_state *>(controller_current_state(d));
    for (int i = 0; i < 36; i++) EXPECT_EQ(first->squares[i], CREEK_UNDECIDED);
    while (controller_history_pos(d) < end) controller_handle_input(d, 0, 0, INPUT_REDO, false);
    // Fetched again after the redo steps, because the current state is a different one by then.
    const creek_state *last = reinterpret_cast<const creek_state *>(controller_current_state(d));
    EXPECT_EQ(std::memcmp(last->squares, st()->squares, 36), 0);
    // Solving must also work from a partly filled, reloaded game.
    EXPECT_EQ(controller_solve(d), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    controller_destroy(d);
}

}  // namespace
