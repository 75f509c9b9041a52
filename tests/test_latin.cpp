#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"

namespace {

// Difficulty levels as a puzzle would number its deductions.
enum { LV_SINGLE, LV_SET, LV_DIGIT, LV_FORCE, LV_REC };
const int OFF = 99;  // a level never reached

rng *seeded(const std::string &text) { return rng_new(text.data(), static_cast<int>(text.size())); }

// Grid text: one character per cell, '1'-'9' a digit, '.' empty.
std::vector<unsigned char> grid_of(const std::string &text) {
    std::vector<unsigned char> g;
    for (char c : text) g.push_back(c == '.' ? 0 : static_cast<unsigned char>(c - '0'));
    return g;
}

std::string text_of(const unsigned char *g, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += g[i] ? static_cast<char>('0' + g[i]) : '.';
    return s;
}

bool is_latin(const unsigned char *g, int o) {
    for (int i = 0; i < o; i++) {
        std::vector<bool> row(o + 1), col(o + 1);
        for (int j = 0; j < o; j++) {
            int a = g[i * o + j], b = g[j * o + i];
            if (a < 1 || a > o || b < 1 || b > o || row[a] || col[b]) return false;
            row[a] = col[b] = true;
        }
    }
    return true;
}

int solve(std::vector<unsigned char> &g, int o, int maxdiff, lsq_user_solver_fn *hooks = nullptr,
          lsq_valid_fn valid = nullptr, void *ctx = nullptr) {
    return lsq_solve_grid(g.data(), o, maxdiff, LV_SINGLE, LV_SET, LV_DIGIT, LV_FORCE, LV_REC, hooks,
                          valid, ctx, nullptr, nullptr);
}

// Solutions of a partial grid by plain backtracking, counted up to limit.
int count_solutions(std::vector<unsigned char> &g, int o, int limit) {
    int cell = -1;
    for (int i = 0; i < o * o && cell < 0; i++)
        if (!g[i]) cell = i;
    if (cell < 0) return 1;
    int x = cell % o, y = cell / o, total = 0;
    for (int n = 1; n <= o && total < limit; n++) {
        bool ok = true;
        for (int i = 0; i < o && ok; i++) ok = g[y * o + i] != n && g[i * o + x] != n;
        if (!ok) continue;
        g[cell] = static_cast<unsigned char>(n);
        total += count_solutions(g, o, limit - total);
        g[cell] = 0;
    }
    return total;
}

}  // namespace

TEST(LatinGenerate, SquaresAreLatin) {
    for (int o = 1; o <= 12; o++)
        for (int seed = 0; seed < 5; seed++) {
            rng *r = seeded("sq" + std::to_string(o) + "-" + std::to_string(seed));
            unsigned char *g = lsq_generate(o, r);
            EXPECT_TRUE(is_latin(g, o)) << o << " " << text_of(g, o * o);
            safe_free(g);
            rng_free(r);
        }
}

// The same seed must give the same square on every machine: pin the output
// and the draw that follows it, so a change in the order of draws shows.
TEST(LatinGenerate, FixedSeedGivesFixedSquare) {
    rng *r = rng_new("12345", 5);
    unsigned char *g = lsq_generate(9, r);
    ASSERT_TRUE(is_latin(g, 9));
    EXPECT_EQ(text_of(g, 81),
              "682579134253416897826934751361248579149765283534187926497352618978621345715893462");
    EXPECT_EQ(rng_bits(r, 32), 2650446186u);
    safe_free(g);
    rng_free(r);

    r = rng_new("12345", 5);
    g = lsq_generate_rect(5, 3, r);
    EXPECT_EQ(text_of(g, 15), "152343412523541");
    EXPECT_EQ(rng_bits(r, 32), 995428128u);
    safe_free(g);
    rng_free(r);
}

TEST(LatinGenerate, RectIsCornerOfSquare) {
    struct {
        int w, h;
    } cases[] = {{3, 2}, {2, 3}, {5, 5}, {7, 1}, {1, 4}};
    for (auto &c : cases) {
        int o = std::max(c.w, c.h);
        rng *a = seeded("rect"), *b = seeded("rect");
        unsigned char *sq = lsq_generate(o, a);
        unsigned char *rect = lsq_generate_rect(c.w, c.h, b);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) EXPECT_EQ(rect[y * c.w + x], sq[y * o + x]);
        EXPECT_EQ(rng_bits(a, 32), rng_bits(b, 32));
        safe_free(sq);
        safe_free(rect);
        rng_free(a);
        rng_free(b);
    }
}

TEST(LatinGenerate, TinyOrders) {
    rng *r = seeded("tiny"), *fresh = seeded("tiny");
    unsigned char *g = lsq_generate(1, r);
    EXPECT_EQ(g[0], 1);
    safe_free(g);
    g = lsq_generate(0, r);
    safe_free(g);
    g = lsq_generate_rect(0, -3, r);
    safe_free(g);
    // None of these has a choice to make, so nothing was drawn.
    EXPECT_EQ(rng_bits(r, 32), rng_bits(fresh, 32));
    rng_free(r);
    rng_free(fresh);
}

TEST(LatinGenerate, OrderTooLargeForBytesEndsProgram) {
    rng *r = seeded("big");
    EXPECT_EXIT(lsq_generate(256, r), testing::ExitedWithCode(3), "too large");
    rng_free(r);
}

TEST(LatinCheckCounts, CountsValuesOverWholeGrid) {
    struct {
        std::vector<unsigned char> grid;
        int o, expect;
    } cases[] = {
        {{1, 1, 2, 2}, 2, 0},                    // rows and columns are not looked at
        {{1, 1, 1, 2}, 2, 1},
        {{1, 2, 3, 4}, 2, 1},                    // too many values
        {{7, 7, 9, 9}, 2, 0},                    // any two values will do
        {{1, 2, 3, 2, 3, 1, 3, 1, 2}, 3, 0},
        {{1, 2, 3, 2, 3, 1, 3, 1, 1}, 3, 1},
        {{}, 0, 0},
    };
    for (auto &c : cases) EXPECT_EQ(lsq_check_counts(c.grid.data(), c.o), c.expect) << c.o;
}

TEST(LatinSolve, EdgeCases) {
    struct {
        const char *grid;
        int o, maxdiff, expect;
        const char *after;  // grid after solving, or null when not checked
    } cases[] = {
        {"123231312", 3, LV_REC, LV_SINGLE, "123231312"},      // already complete
        {"....", 2, LV_FORCE, LSQ_UNFINISHED, "...."},
        {"....", 2, LV_REC, LSQ_AMBIGUOUS, "1221"},          // keeps the first solution
        {"11.......", 3, LV_REC, LSQ_IMPOSSIBLE, nullptr},   // digit twice in a row
        {"123231123", 3, LV_SINGLE, LSQ_IMPOSSIBLE, nullptr}, // rows fine, columns not
        {"12.3", 2, LV_REC, LSQ_IMPOSSIBLE, nullptr},         // 3 is no digit of order 2
        {"1234214334124351", 4, -1, LSQ_IMPOSSIBLE, nullptr},  // 5 in a full 4 x 4, no level run
        {"", 0, LV_REC, LV_SINGLE, ""},
        {"1........", 3, LV_SINGLE, LSQ_UNFINISHED, "1........"},
        {"1........", 3, LV_REC, LSQ_AMBIGUOUS, nullptr},
        {"1.......2", 3, LV_SINGLE, LV_SINGLE, "123231312"},
    };
    for (auto &c : cases) {
        auto g = grid_of(c.grid);
        EXPECT_EQ(solve(g, c.o, c.maxdiff), c.expect) << c.grid;
        if (c.after) {
            EXPECT_EQ(text_of(g.data(), c.o * c.o), c.after) << c.grid;
        }
    }
}

// Small grids that need exactly one deduction level, each solved at that
// level and left unfinished one level below.
TEST(LatinSolve, LevelsOfHandPickedGrids) {
    struct {
        const char *grid;
        int o, level;
        const char *solution;
    } cases[] = {
        {"421.....4...23..5.......1", 5, LV_FORCE, "4215331542142352531453421"},
        {"4....6..2..1..1.....5.3.6..3.2...243", 6, LV_SET,
         "423516532461341625265134614352156243"},
        {"2..4..5.4..6..1..44.5..2...3...6....", 6, LV_DIGIT,
         "256413534126321564415632642351163245"},
        {"..2.61..2.....4..6.3.5.72....6...74..4.5.3...3..5", 7, LV_REC,
         "3425617723415645167325372461265137461475231763245"},
    };
    for (auto &c : cases) {
        auto g = grid_of(c.grid);
        EXPECT_EQ(solve(g, c.o, c.level - 1), LSQ_UNFINISHED) << c.grid;
        g = grid_of(c.grid);
        EXPECT_EQ(solve(g, c.o, c.level), c.level) << c.grid;
        EXPECT_EQ(text_of(g.data(), c.o * c.o), c.solution);
        g = grid_of(c.grid);
        EXPECT_EQ(count_solutions(g, c.o, 2), 1);
    }
}

namespace {

// One deduction at a time on a cube set up by hand: the hook at level 0
// records the cube the second time it runs (after the first deduction that
// succeeded) and stops the solve.
struct step_probe {
    int calls = 0;
    std::vector<unsigned char> cube;
};

int probe_hook(lsq_solver *s, void *ctx) {
    step_probe *p = static_cast<step_probe *>(ctx);
    if (++p->calls == 1) return 0;
    p->cube.assign(s->cube, s->cube + s->o * s->o * s->o);
    return -1;
}

// Candidates of a 4 x 4: cells named by (x, y) get the listed digits, every
// other cell keeps all four.
struct cell_set {
    int x, y;
    const char *digits;
};

struct removal {
    int x, y, n;
};

}  // namespace

TEST(LatinSolve, SingleDeductionSteps) {
    const cell_set hidden_pair[] = {{0, 0, "12"}, {1, 0, "12"}};
    const cell_set no_room[] = {{0, 0, "12"}, {1, 0, "12"}, {2, 0, "12"}};
    // Rows 0 and 1 hold digit 1 only in columns 0 and 1.
    const cell_set x_wing[] = {{2, 0, "234"}, {3, 0, "234"}, {2, 1, "234"}, {3, 1, "234"}};
    const cell_set chain[] = {{0, 0, "12"}, {0, 1, "23"}, {1, 1, "13"}, {1, 0, "134"}};
    struct {
        const char *name;
        const cell_set *cells;
        int ncells;
        int single, set, digit, force;
        std::vector<removal> removed;  // empty: the solve proves impossibility
    } cases[] = {
        // Digits 3 and 4 fit only cells 2 and 3 of row 0, so those cells
        // hold nothing else.
        {"pair", hidden_pair, 2, OFF, 0, OFF, OFF, {{2, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 0, 2}}},
        // Three cells for two digits leave one cell for 3 and 4.
        {"no room", no_room, 3, OFF, 0, OFF, OFF, {}},
        {"x-wing", x_wing, 4, OFF, OFF, 0, OFF, {{0, 2, 1}, {0, 3, 1}, {1, 2, 1}, {1, 3, 1}}},
        // (0,0) not 1 makes it 2, (0,1) 3 and (1,1) 1, so (1,0) cannot be 1
        // either way.
        {"chain", chain, 4, OFF, OFF, OFF, 0, {{1, 0, 1}}},
        // On the pair a chain gives another result than the sets do...
        {"pair by chain", hidden_pair, 2, OFF, OFF, OFF, 0, {{2, 0, 1}}},
        // ...and with all three at one level, the sets come first.
        {"pair, one level", hidden_pair, 2, OFF, 0, 0, 0, {{2, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 0, 2}}},
        {"x-wing, one level", x_wing, 4, OFF, 0, 0, 0, {{0, 2, 1}, {0, 3, 1}, {1, 2, 1}, {1, 3, 1}}},
        {"chain, one level", chain, 4, OFF, 0, 0, 0, {{1, 0, 1}}},
    };
    const int o = 4;
    for (auto &c : cases) {
        std::vector<unsigned char> grid(o * o, 0);
        lsq_solver s;
        lsq_init(&s, grid.data(), o);
        for (int i = 0; i < c.ncells; i++) {
            unsigned char *p = s.cube + (c.cells[i].x * o + c.cells[i].y) * o;
            std::memset(p, 0, o);
            for (const char *d = c.cells[i].digits; *d; d++) p[*d - '1'] = 1;
        }
        std::vector<unsigned char> before(s.cube, s.cube + o * o * o);
        step_probe probe;
        lsq_user_solver_fn hooks[1] = {probe_hook};
        int r = lsq_solve(&s, 0, c.single, c.set, c.digit, c.force, OFF, hooks, nullptr, &probe,
                          nullptr, nullptr);
        EXPECT_EQ(r, LSQ_IMPOSSIBLE) << c.name;
        if (c.removed.empty()) {
            EXPECT_EQ(probe.calls, 1) << c.name;  // impossible without any progress
        } else {
            ASSERT_EQ(probe.calls, 2) << c.name;
            for (auto &e : c.removed) before[(e.x * o + e.y) * o + e.n - 1] = 0;
            EXPECT_EQ(probe.cube, before) << c.name;
        }
        lsq_release(&s);
    }
}

namespace {

struct trace_ctx {
    std::vector<int> levels;
    int copies = 0, frees = 0, valid_calls = 0;
    trace_ctx *origin = nullptr;
};

template <int L> int trace_hook(lsq_solver *, void *ctx) {
    static_cast<trace_ctx *>(ctx)->levels.push_back(L);
    return 0;
}

int fail_hook(lsq_solver *, void *) { return -1; }

int reject_all(lsq_solver *, void *ctx) {
    static_cast<trace_ctx *>(ctx)->valid_calls++;
    return 0;
}

int accept_all(lsq_solver *, void *ctx) {
    static_cast<trace_ctx *>(ctx)->valid_calls++;
    return 1;
}

void *copy_ctx(void *ctx) {
    trace_ctx *t = static_cast<trace_ctx *>(ctx);
    trace_ctx *root = t->origin ? t->origin : t;
    root->copies++;
    trace_ctx *c = new trace_ctx;
    c->origin = root;
    return c;
}

void free_ctx(void *ctx) {
    trace_ctx *t = static_cast<trace_ctx *>(ctx);
    t->origin->frees++;
    delete t;
}

}  // namespace

TEST(LatinSolve, HooksRunFirstAndProgressRestartsAtLevelZero) {
    // Two empty cells, each filled by a single possibility at level 0.
    auto g = grid_of("12.231.12");
    trace_ctx t;
    lsq_user_solver_fn hooks[] = {trace_hook<0>, trace_hook<1>, nullptr, trace_hook<3>};
    EXPECT_EQ(lsq_solve_grid(g.data(), 3, 3, 0, 1, 2, 3, 4, hooks, nullptr, &t, nullptr, nullptr),
              0);
    EXPECT_EQ(t.levels, (std::vector<int>{0, 0, 0, 1, 3}));
    EXPECT_EQ(text_of(g.data(), 9), "123231312");

    // A hook's contradiction wins over the built-in deductions.
    g = grid_of("12.231.12");
    lsq_user_solver_fn fail[] = {fail_hook};
    EXPECT_EQ(lsq_solve_grid(g.data(), 3, 0, 0, 1, 2, 3, 4, fail, nullptr, nullptr, nullptr, nullptr),
              LSQ_IMPOSSIBLE);
    EXPECT_EQ(text_of(g.data(), 9), "12.231.12");
}

TEST(LatinSolve, ValidCheckAndContextCopies) {
    // A complete grid rejected by the puzzle's own check.
    auto g = grid_of("123231312");
    trace_ctx t;
    EXPECT_EQ(solve(g, 3, LV_REC, nullptr, reject_all, &t), LSQ_IMPOSSIBLE);
    EXPECT_EQ(t.valid_calls, 1);

    // An unfinished or impossible result is not shown to the check.
    t = trace_ctx();
    g = grid_of("....");
    EXPECT_EQ(solve(g, 2, LV_FORCE, nullptr, reject_all, &t), LSQ_UNFINISHED);
    g = grid_of("11..");
    EXPECT_EQ(solve(g, 2, LV_REC, nullptr, reject_all, &t), LSQ_IMPOSSIBLE);
    EXPECT_EQ(t.valid_calls, 0);

    // Every guess works on a copy of the context, freed afterwards; the
    // check rejecting every complete grid makes every guess fail.
    t = trace_ctx();
    g = grid_of("....");
    EXPECT_EQ(lsq_solve_grid(g.data(), 2, LV_REC, LV_SINGLE, LV_SET, LV_DIGIT, LV_FORCE, LV_REC, nullptr,
                             reject_all, &t, copy_ctx, free_ctx),
              LSQ_IMPOSSIBLE);
    EXPECT_EQ(t.copies, 2);
    EXPECT_EQ(t.frees, 2);
    EXPECT_EQ(t.valid_calls, 0);  // the guesses' checks ran on the copies

    t = trace_ctx();
    g = grid_of("....");
    EXPECT_EQ(lsq_solve_grid(g.data(), 2, LV_REC, LV_SINGLE, LV_SET, LV_DIGIT, LV_FORCE, LV_REC, nullptr,
                             accept_all, &t, copy_ctx, free_ctx),
              LSQ_AMBIGUOUS);
    EXPECT_EQ(t.copies, t.frees);
}

namespace {

// Checks, each time the solver asks, that no deduction has ruled out the
// square the clues were taken from.
struct truth_ctx {
    const unsigned char *square;
    bool broken = false;
};

int truth_hook(lsq_solver *s, void *ctx) {
    truth_ctx *t = static_cast<truth_ctx *>(ctx);
    int o = s->o;
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++) {
            int n = t->square[y * o + x];
            if (!s->cube[(x * o + y) * o + n - 1] || (s->grid[y * o + x] && s->grid[y * o + x] != n))
                t->broken = true;
        }
    return 0;
}

}  // namespace

// Random clue sets of random squares: deductions never rule out a real
// solution; guessing reports ambiguity exactly when a brute-force count
// finds a second solution; and allowing a harder level never changes a
// result that an easier one reached.
TEST(LatinSolve, RandomCluesAgainstBruteForce) {
    for (int o = 3; o <= 6; o++)
        for (int seed = 0; seed < 80; seed++) {
            rng *r = seeded("clues" + std::to_string(o) + "/" + std::to_string(seed));
            unsigned char *sq = lsq_generate(o, r);
            int keep = 20 + rng_below(r, 60);
            std::vector<unsigned char> clues(sq, sq + o * o);
            for (auto &c : clues)
                if (rng_below(r, 100) >= keep) c = 0;
            int count = 0;
            {
                auto g = clues;
                count = count_solutions(g, o, 2);
            }
            int reached = -1;
            for (int maxdiff = LV_SINGLE; maxdiff <= LV_REC; maxdiff++) {
                auto g = clues;
                truth_ctx t{sq};
                lsq_user_solver_fn hooks[] = {truth_hook, truth_hook, truth_hook, truth_hook,
                                              truth_hook};
                int res = solve(g, o, maxdiff, maxdiff < LV_REC ? hooks : nullptr, nullptr, &t);
                ASSERT_FALSE(t.broken) << text_of(clues.data(), o * o) << " at " << maxdiff;
                ASSERT_NE(res, LSQ_IMPOSSIBLE) << text_of(clues.data(), o * o);
                if (reached >= 0) {
                    EXPECT_EQ(res, reached) << text_of(clues.data(), o * o);
                } else if (res != LSQ_UNFINISHED) {
                    reached = res;
                }
                if (res <= LV_REC) {
                    EXPECT_TRUE(is_latin(g.data(), o));
                    if (count == 1) {
                        EXPECT_EQ(text_of(g.data(), o * o), text_of(sq, o * o));
                    }
                }
                if (maxdiff == LV_REC) {
                    EXPECT_EQ(res == LSQ_AMBIGUOUS, count > 1) << text_of(clues.data(), o * o);
                } else {
                    EXPECT_NE(res, LSQ_AMBIGUOUS);  // only guessing finds a second solution
                }
            }
            safe_free(sq);
            rng_free(r);
        }
}

namespace {

// Set elimination on one slice, written as plainly as it is described:
// every subset of the columns in use is a set of column numbers.
int plain_set_slice(std::vector<unsigned char> &cube, int o, int start, int sa, int sb) {
    auto at = [&](int a, int b) -> unsigned char & { return cube[start + a * sa + b * sb]; };
    std::vector<bool> rowleft(o, true), colleft(o, true);
    int k = o;
    for (int a = 0; a < o; a++) {
        int count = 0, last = -1;
        for (int b = 0; b < o; b++)
            if (at(a, b)) count++, last = b;
        if (count == 0) return -1;
        if (count == 1) rowleft[a] = false, colleft[last] = false, k--;
    }
    std::vector<int> used;
    for (int b = 0; b < o; b++)
        if (colleft[b] && static_cast<int>(used.size()) < k) used.push_back(b);
    k = std::min(k, static_cast<int>(used.size()));
    for (long m = 1; m < (1L << k); m++) {
        std::vector<bool> in_s(o, false);
        int size = 0;
        for (int j = 0; j < k; j++)
            if (m & (1L << (k - 1 - j))) in_s[used[j]] = true, size++;
        if (size < 2 || size > k - 2) continue;
        std::vector<int> rows;
        for (int a = 0; a < o; a++) {
            bool meets = false;
            for (int b = 0; b < o; b++) meets = meets || (in_s[b] && at(a, b));
            if (rowleft[a] && meets) rows.push_back(a);
        }
        if (static_cast<int>(rows.size()) < size) return -1;
        if (static_cast<int>(rows.size()) > size) continue;
        bool removed = false;
        for (int a : rows)
            for (int b = 0; b < o; b++)
                if (!in_s[b] && at(a, b)) at(a, b) = 0, removed = true;
        if (removed) return 1;
    }
    return 0;
}

// The first set elimination of a whole pass: rows then columns of cells
// against digits, or digits' columns against rows.
int plain_set_pass(std::vector<unsigned char> &cube, int o, bool digits) {
    for (int i = 0; i < o; i++) {
        int r = digits ? plain_set_slice(cube, o, i, o * o, o)
                       : plain_set_slice(cube, o, i * o, o * o, 1);
        if (r) return r;
    }
    for (int i = 0; i < o && !digits; i++) {
        int r = plain_set_slice(cube, o, i * o * o, o, 1);
        if (r) return r;
    }
    return 0;
}

}  // namespace

// Random sparse candidate cubes around a latin square, some of them with
// contradictions: the solver's set elimination finds the same first subset,
// removes the same candidates and sees the same contradictions as the plain
// search over column sets.
TEST(LatinSolve, SetEliminationMatchesPlainSubsetSearch) {
    int outcomes[3] = {0, 0, 0};
    for (int o = 4; o <= 9; o++)
        for (int seed = 0; seed < 60; seed++) {
            rng *r = seeded("sets" + std::to_string(o) + "/" + std::to_string(seed));
            unsigned char *sq = lsq_generate(o, r);
            int keep = 10 + rng_below(r, 60);
            bool break_some = rng_below(r, 4) == 0;
            std::vector<unsigned char> cube(o * o * o);
            for (int x = 0; x < o; x++)
                for (int y = 0; y < o; y++)
                    for (int n = 1; n <= o; n++) {
                        bool truth = sq[y * o + x] == n;
                        bool on = truth ? !(break_some && rng_below(r, 30) == 0)
                                        : rng_below(r, 100) < keep;
                        cube[(x * o + y) * o + n - 1] = on;
                    }
            for (bool digits : {false, true}) {
                std::vector<unsigned char> expect = cube;
                int want = plain_set_pass(expect, o, digits);
                outcomes[want + 1]++;

                std::vector<unsigned char> grid(o * o, 0);
                lsq_solver s;
                lsq_init(&s, grid.data(), o);
                std::memcpy(s.cube, cube.data(), cube.size());
                step_probe probe;
                lsq_user_solver_fn hooks[1] = {probe_hook};
                int res = lsq_solve(&s, 0, OFF, digits ? OFF : 0, digits ? 0 : OFF, OFF, OFF,
                                    hooks, nullptr, &probe, nullptr, nullptr);
                SCOPED_TRACE("order " + std::to_string(o) + " seed " + std::to_string(seed));
                if (want < 0) {
                    EXPECT_EQ(res, LSQ_IMPOSSIBLE);
                    EXPECT_EQ(probe.calls, 1);
                } else if (want == 0) {
                    EXPECT_EQ(res, LSQ_UNFINISHED);
                    EXPECT_EQ(std::vector<unsigned char>(s.cube, s.cube + cube.size()), cube);
                } else {
                    ASSERT_EQ(probe.calls, 2);
                    EXPECT_EQ(probe.cube, expect);
                }
                lsq_release(&s);
            }
            safe_free(sq);
            rng_free(r);
        }
    // The cases reach every outcome.
    EXPECT_GT(outcomes[0], 10);
    EXPECT_GT(outcomes[1], 10);
    EXPECT_GT(outcomes[2], 10);
}

namespace {

// The deductions below as plainly as they are described, one step each, on
// a copy of the cube, the grid and the placed-digit flags.
struct plain_state {
    int o;
    std::vector<unsigned char> cube, grid, row, col;
    unsigned char &at(int x, int y, int n) { return cube[(x * o + y) * o + n - 1]; }
    void place(int x, int y, int n) {
        for (int i = 0; i < o; i++) {
            if (i != y) at(x, i, n) = 0;
            if (i != x) at(i, y, n) = 0;
            if (i != n - 1) at(x, y, i + 1) = 0;
        }
        grid[y * o + x] = static_cast<unsigned char>(n);
        row[y * o + n - 1] = col[x * o + n - 1] = 1;
    }
};

// Lines of cube entries in the order of the single-possibility pass: each
// entry is (x, y, n) with n = 0 standing for the position along the line.
int plain_single_pass(plain_state &p) {
    const int o = p.o;
    auto line = [&](auto entry) {
        int count = 0, fx = 0, fy = 0, fn = 0;
        for (int i = 0; i < o; i++) {
            int x, y, n;
            entry(i, x, y, n);
            if (p.at(x, y, n)) count++, fx = x, fy = y, fn = n;
        }
        if (count == 0) return -1;
        if (count == 1 && !p.grid[fy * o + fx]) {
            p.place(fx, fy, fn);
            return 1;
        }
        return 0;
    };
    for (int y = 0; y < o; y++)
        for (int n = 1; n <= o; n++)
            if (!p.row[y * o + n - 1])
                if (int r = line([&](int i, int &x, int &yy, int &nn) { x = i, yy = y, nn = n; }))
                    return r;
    for (int x = 0; x < o; x++)
        for (int n = 1; n <= o; n++)
            if (!p.col[x * o + n - 1])
                if (int r = line([&](int i, int &xx, int &y, int &nn) { xx = x, y = i, nn = n; }))
                    return r;
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++)
            if (!p.grid[y * o + x])
                if (int r = line([&](int i, int &xx, int &yy, int &n) { xx = x, yy = y, n = i + 1; }))
                    return r;
    return 0;
}

int plain_forcing_pass(plain_state &p) {
    const int o = p.o;
    auto digits_of = [&](int x, int y) {
        std::vector<int> d;
        for (int n = 1; n <= o; n++)
            if (p.at(x, y, n)) d.push_back(n);
        return d;
    };
    for (int sy = 0; sy < o; sy++)
        for (int sx = 0; sx < o; sx++) {
            std::vector<int> two = digits_of(sx, sy);
            if (two.size() != 2) continue;
            for (int which = 0; which < 2; which++) {
                const int d = two[which];
                std::vector<int> forced(o * o, 0);
                std::vector<std::pair<int, int>> queue = {{sx, sy}};
                forced[sy * o + sx] = two[1 - which];
                for (size_t h = 0; h < queue.size(); h++) {
                    const int cx = queue[h].first, cy = queue[h].second, v = forced[cy * o + cx];
                    std::vector<std::pair<int, int>> near;
                    for (int y = 0; y < o; y++) near.push_back({cx, y});
                    for (int x = 0; x < o; x++) near.push_back({x, cy});
                    for (auto [nx, ny] : near) {
                        if ((nx == cx && ny == cy) || forced[ny * o + nx] || !p.at(nx, ny, v))
                            continue;
                        if (v == d && (nx == sx || ny == sy)) {
                            p.at(nx, ny, d) = 0;
                            return 1;
                        }
                        std::vector<int> nd = digits_of(nx, ny);
                        if (nd.size() == 2) {
                            forced[ny * o + nx] = nd[0] == v ? nd[1] : nd[0];
                            queue.push_back({nx, ny});
                        }
                    }
                }
            }
        }
    return 0;
}

}  // namespace

// Random candidate cubes around a latin square, with some digits placed
// (some of them onto a candidate already removed) and others thinned out,
// a few with contradictions: the first single-possibility step and the
// first forcing-chain step change the cube, the grid and the flags exactly
// as the plain passes do, or find the same contradiction or nothing.
TEST(LatinSolve, SingleAndForcingStepsMatchPlainPasses) {
    int outcomes[2][3] = {};
    for (int o = 2; o <= 9; o++)
        for (int seed = 0; seed < 80; seed++) {
            rng *r = seeded("steps" + std::to_string(o) + "/" + std::to_string(seed));
            unsigned char *sq = lsq_generate(o, r);
            const int keep = 20 + rng_below(r, 70), given = rng_below(r, 40);
            const bool break_some = rng_below(r, 3) == 0;
            std::vector<unsigned char> grid(o * o, 0);
            lsq_solver s;
            lsq_init(&s, grid.data(), o);
            for (int x = 0; x < o; x++)
                for (int y = 0; y < o; y++)
                    for (int n = 1; n <= o; n++) {
                        bool truth = sq[y * o + x] == n;
                        if (truth ? break_some && rng_below(r, 10) == 0 : rng_below(r, 100) >= keep)
                            s.cube[(x * o + y) * o + n - 1] = 0;
                    }
            const size_t cells = o * o;
            plain_state start{o, std::vector<unsigned char>(s.cube, s.cube + cells * o), grid,
                              std::vector<unsigned char>(cells), std::vector<unsigned char>(cells)};
            // Placing keeps the placed digit's own entry as it was, removed
            // or not.
            for (int c = 0; c < o * o; c++)
                if (rng_below(r, 100) < given) {
                    lsq_place(&s, c % o, c / o, sq[c]);
                    start.place(c % o, c / o, sq[c]);
                }
            ASSERT_EQ(std::vector<unsigned char>(s.cube, s.cube + cells * o), start.cube);
            ASSERT_EQ(std::vector<unsigned char>(s.row, s.row + cells), start.row);
            ASSERT_EQ(std::vector<unsigned char>(s.col, s.col + cells), start.col);
            ASSERT_EQ(grid, start.grid);
            lsq_release(&s);

            for (int forcing = 0; forcing < 2; forcing++) {
                plain_state want = start;
                const int expect = forcing ? plain_forcing_pass(want) : plain_single_pass(want);
                outcomes[forcing][expect + 1]++;

                std::vector<unsigned char> g = start.grid;
                lsq_solver t;
                lsq_init(&t, g.data(), o);
                std::memcpy(t.cube, start.cube.data(), cells * o);
                std::memcpy(t.row, start.row.data(), cells);
                std::memcpy(t.col, start.col.data(), cells);
                step_probe probe;
                lsq_user_solver_fn hooks[1] = {probe_hook};
                const int res = lsq_solve(&t, 0, forcing ? OFF : 0, OFF, OFF, forcing ? 0 : OFF,
                                          OFF, hooks, nullptr, &probe, nullptr, nullptr);
                SCOPED_TRACE("order " + std::to_string(o) + " seed " + std::to_string(seed) +
                             (forcing ? " forcing" : " single"));
                EXPECT_EQ(probe.calls, expect > 0 ? 2 : 1);
                const bool full = std::count(g.begin(), g.end(), 0) == 0;
                const int reached = forcing ? OFF : 0;  // the single-possibility level
                EXPECT_EQ(res, expect < 0 ? LSQ_IMPOSSIBLE
                               : expect > 0 ? LSQ_IMPOSSIBLE  // the probe stops the solve
                               : full       ? reached
                                            : static_cast<int>(LSQ_UNFINISHED));
                if (expect > 0) {
                    EXPECT_EQ(probe.cube, want.cube);
                }
                EXPECT_EQ(g, want.grid);
                EXPECT_EQ(std::vector<unsigned char>(t.row, t.row + cells), want.row);
                EXPECT_EQ(std::vector<unsigned char>(t.col, t.col + cells), want.col);
                lsq_release(&t);
            }
            safe_free(sq);
            rng_free(r);
        }
    // The cases reach every outcome of both passes (forcing chains only
    // remove or find nothing).
    for (int count : outcomes[0]) EXPECT_GT(count, 10);
    EXPECT_GT(outcomes[1][1], 10);
    EXPECT_GT(outcomes[1][2], 10);
}
