/*
 * Tests the flood-fill puzzle at three depths: its ops called directly, the same ops with a
 * recording drawing back end, and whole games run through the controller. The helpers in the
 * unnamed namespace work results out afresh, so the puzzle's answers are checked against a second
 * computation: the ref_ functions replay the solver's look-ahead, and joined_by says which squares
 * should carry a solution marker. The RuzodPlayed fixture keeps one recorder and one tile size,
 * which its helpers read, so what marks() sees depends on when the recorded calls were last
 * cleared. States, params and moves are handed around as the engine's own types and text, and
 * tests that create them by hand also free them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/controller.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/ruzod.h"
#include "tests/desc_expect.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = ruzod;

// The ops pass states around as the engine's puzzle_state; the cast gives the right view only for
// states that the ruzod ops made.
const ruzod_state *rz(const puzzle_state *s) { return reinterpret_cast<const ruzod_state *>(s); }

// Writes the grid row by row, one character a square, in the form the descriptions use. '0' +
// colour stays a digit because colours run from 0 to 9 at most.
std::string grid_of(const ruzod_state *s) {
    std::string g;
    for (int i = 0; i < s->w * s->h; i++) g += static_cast<char>('0' + s->grid[i]);
    return g;
}

// The squares the next colour c would join to the top-left region: those
// of colour c joined, through squares of colour c, to a square next to the
// region.
std::set<int> joined_by(const unsigned char *g, int w, int h, int c) {
    // Two passes. The first flood marks the top-left region, the squares reached from square 0
    // through its own colour. The second starts from squares of colour c beside that region and
    // spreads through c. On a 4x1 grid 0 1 1 2 with c = 1 the result is {1, 2}. If c is the
    // region's own colour, or no square of c touches the region, the result is empty.
    const int n = w * h;
    std::vector<int> region(static_cast<size_t>(n), 0), queue = {0};
    region[0] = 1;
    auto nbrs = [&](int i) {
        std::vector<int> out;
        // The column tests stop a step from wrapping: without them the last square of one row
        // would count as a neighbour of the first square of the next.
        if (i % w > 0) out.push_back(i - 1);
        if (i % w + 1 < w) out.push_back(i + 1);
        if (i >= w) out.push_back(i - w);
        if (i + w < n) out.push_back(i + w);
        return out;
    };
    // The queue grows while it is walked, so the loop goes by index; a push_back may reallocate
    // and would invalidate iterators.
    for (size_t q = 0; q < queue.size(); q++)
        for (int j : nbrs(queue[q]))
            if (!region[j] && g[j] == g[0]) {
                region[j] = 1;
                queue.push_back(j);
            }
    std::set<int> out;
    std::vector<int> grow;
    for (int i = 0; i < n; i++)
        if (region[i])
            for (int j : nbrs(i))
                if (!region[j] && g[j] == c && out.insert(j).second) grow.push_back(j);
    for (size_t q = 0; q < grow.size(); q++)
        for (int j : nbrs(grow[q]))
            if (!region[j] && g[j] == c && out.insert(j).second) grow.push_back(j);
    return out;
}

// ---------------------------------------------------------------------------
// The solver as the rules state it: each move tries every colour three
// floods deep and weighs the grid the deepest flood leaves by its colour
// distances.  It stops (false) when it meets a grid it has played from
// before, where it would go round for ever.

struct triple {
    // How good a grid is, compared field by field: a smaller dist wins, then a smaller number,
    // then a larger control. ref_distances fills it for an unfinished grid, and ref_choose uses
    // dist -1 for a finished one.
    int dist, number, control;
};

// Repaints the top-left region in place with colour c. A square is painted before it is queued, so
// it no longer matches the old colour and enters the queue once.
void ref_fill(std::vector<unsigned char> &g, int w, int h, int c) {
    const int o = g[0];
    // Without this return, painted squares would still match the old colour and be queued again
    // and again, so the loop would not end.
    if (o == c) return;
    std::vector<int> q = {0};
    g[0] = static_cast<unsigned char>(c);
    for (size_t k = 0; k < q.size(); k++) {
        const int i = q[k], x = i % w, y = i / w;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto &p : nb)
            if (p[0] >= 0 && p[0] < w && p[1] >= 0 && p[1] < h && g[p[1] * w + p[0]] == o) {
                g[p[1] * w + p[0]] = static_cast<unsigned char>(c);
                q.push_back(p[1] * w + p[0]);
            }
    }
}

bool ref_one_colour(const std::vector<unsigned char> &g) {
    return std::all_of(g.begin(), g.end(), [&](unsigned char v) { return v == g[0]; });
}

// Gives each square the least number of colour changes on a path from the top-left, by a
// breadth-first search in layers: cur holds distance d, next holds d + 1. A step within a colour
// costs nothing and so joins the layer being walked.
triple ref_distances(const std::vector<unsigned char> &g, int w, int h) {
    const int n = w * h;
    std::vector<int> dist(static_cast<size_t>(n), -1);
    std::vector<int> cur = {0}, next;
    dist[0] = 0;
    for (int d = 0; !cur.empty(); d++) {
        for (size_t k = 0; k < cur.size(); k++) {
            const int i = cur[k];
            // A square may be queued for d + 1 and then be reached more cheaply at d. Its old
            // entry is still in the next layer, and is passed over here.
            if (dist[i] != d) continue;
            const int x = i % w, y = i / w;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &p : nb) {
                if (p[0] < 0 || p[0] >= w || p[1] < 0 || p[1] >= h) continue;
                // The comparison adds 1 when the two colours differ and 0 when they match.
                const int j = p[1] * w + p[0], nd = d + (g[j] != g[i]);
                if (dist[j] < 0 || nd < dist[j]) {
                    dist[j] = nd;
                    (nd == d ? cur : next).push_back(j);
                }
            }
        }
        cur.swap(next);
        next.clear();
    }
    // For the 4x1 grid 0 0 1 2 the distances are 0, 0, 1, 2, so the result is {3, 1, 2}: the
    // farthest distance plus one, one square that far off, and two squares already in the region.
    const int top = *std::max_element(dist.begin(), dist.end());
    return {top + 1, static_cast<int>(std::count(dist.begin(), dist.end(), top)),
            static_cast<int>(std::count(dist.begin(), dist.end(), 0))};
}

// Tries each colour for flood number d, counted from 0, and returns the best one with its score in
// out. Scores come up from the deepest level, so a colour is judged by the best grid that can
// follow it, not by the grid it leaves at once.
int ref_choose(const std::vector<unsigned char> &g, int w, int h, int k, int d, triple *out) {
    // No real score is this bad: a distance is at most w * h - 1, so dist is at most w * h. The
    // first colour tried therefore always replaces it, and colour is set as long as k is at least
    // 2.
    triple best = {w * h + 1, 0, 0};
    int colour = -1;
    for (int m = 0; m < k; m++) {
        if (m == g[0]) continue;
        std::vector<unsigned char> copy = g;
        ref_fill(copy, w, h, m);
        // A finished grid beats any unfinished one through dist -1. Storing d as number makes a
        // finish after fewer floods win: {-1, 1, n} beats {-1, 2, n}. No later colour can do
        // better at this level, so the search stops at once.
        if (ref_one_colour(copy)) {
            *out = {-1, d, w * h};
            return m;
        }
        triple t;
        // Levels 0 and 1 look further; level 2, the third flood, is the one whose grid is weighed.
        if (d < 2)
            ref_choose(copy, w, h, k, d + 1, &t);
        else
            t = ref_distances(copy, w, h);
        // The comparison is strict, so on a full tie the lowest colour is kept. The solver must
        // break ties the same way for the lists of colours to match.
        const bool better = t.dist != best.dist       ? t.dist < best.dist
                            : t.number != best.number ? t.number < best.number
                                                      : t.control > best.control;
        if (better) {
            best = t;
            colour = m;
        }
    }
    *out = best;
    return colour;
}

// Takes the grid by value, since it plays the moves on it. On false, out still holds the colours
// played up to the repeat.
bool ref_solve(std::vector<unsigned char> g, int w, int h, int k, std::vector<unsigned char> *out) {
    std::set<std::vector<unsigned char>> seen;
    while (!ref_one_colour(g)) {
        // The choice depends on the grid alone, so a grid met twice would lead to the same moves
        // again.
        if (!seen.insert(g).second) return false;
        triple t;
        const int c = ref_choose(g, w, h, k, 0, &t);
        ref_fill(g, w, h, c);
        out->push_back(static_cast<unsigned char>(c));
    }
    return true;
}

// A game through the controller, drawn on a recording back end.
struct RuzodPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    // Starts a game on the shared recorder and sets tile from it. A second controller opened this
    // way overwrites tile, so the two must have the same tile size for the helpers to suit both.
    void open(controller **cc, const char *params, const char *seed) {
        *cc = controller_create(nullptr, &ruzod, &recording_drawing_ops, &rec);
        start_seeded_game(*cc, params, seed);
        int w = 600, h = 800;
        controller_fit_size(*cc, &w, &h, false);
        tile = controller_tile_size(*cc);
        controller_redraw(*cc);
    }
    void SetUp() override { open(&c, "12x12c6m0", "ruzod-played"); }
    void TearDown() override {
        if (c) controller_destroy(c);
    }
    const ruzod_state *st() const { return rz(controller_current_state(c)); }
    // The grid begins after a margin of half a tile; the second half tile leads to the middle of
    // the square. With a tile of 32, square 0 has its centre at 32 and square 1 at 64.
    int centre(int i) const { return tile / 2 + i * tile + tile / 2; }
    // Taps square i.
    void tap(int i) {
        const int w = st()->w;
        // Clearing first leaves only what this tap draws, which is what marks() then reads. The
        // recorded statuses are not cleared.
        rec.calls.clear();
        controller_handle_input(c, centre(i % w), centre(i / w), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, centre(i % w), centre(i / w), INPUT_RELEASE_PRIMARY, false);
    }
    // Taps a square of colour k.
    void tap_colour(int k) {
        for (int i = 0; i < st()->w * st()->h; i++)
            if (st()->grid[i] == k) {
                tap(i);
                return;
            }
        ADD_FAILURE() << "no square of colour " << k;
    }
    // The squares the last redraw put a solution marker on.
    std::set<int> marks() const {
        std::set<int> out;
        // Only circles of radius tile / 6 count, and their centres are turned back into square
        // numbers by undoing centre(). Squares that the last redraw left alone do not appear, so
        // this is the full set of markers only if all of them were drawn since the last clear.
        for (const drawn_call &d : rec.calls)
            if (d.op == "circle" && d.args[2] == tile / 6) {
                const int x = (d.args[0] - tile / 2) / tile, y = (d.args[1] - tile / 2) / tile;
                out.insert(y * st()->w + x);
            }
        return out;
    }
    std::set<int> expected_marks() const {
        const int k = ruzod_next_colour(st());
        // A negative colour means that no solution is being followed, so no markers are due.
        if (k < 0) return {};
        return joined_by(st()->grid, st()->w, st()->h, k);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Parameters

TEST(RuzodParams, ParseFormatAndCheck) {
    // The rows show that a lone number gives a square grid, that c and m may come in either order
    // with junk between them, and that what is left out becomes c6 and m5. A leniency too long for
    // an int is held at 2147483647 and then refused by the limit of 1000000.
    const params_expected rows[] = {
        {"12x12c6m5", "12x12c6m5", "12x12", nullptr, nullptr},
        {"7", "7x7c6m5", "7x7", nullptr, nullptr},
        {"5x3m0c3", "5x3c3m0", "5x3", nullptr, nullptr},
        {"4x4 c9 junk m2", "4x4c9m2", "4x4", nullptr, nullptr},
        {"1x2c3m0", "1x2c3m0", "1x2", nullptr, nullptr},
        {"1x1", "1x1c6m5", "1x1", "Grid must contain at least two squares",
         "Grid must contain at least two squares"},
        {"0x5", "0x5c6m5", "0x5", "Grid must contain at least two squares",
         "Grid must contain at least two squares"},
        {"50x50c10", "50x50c10m5", "50x50", nullptr, nullptr},
        // Past 50 a side the solver takes too long; far past it w * h would
        // wrap.
        {"51x2", "51x2c6m5", "51x2", "Width and height must be at most 50",
         "Width and height must be at most 50"},
        {"70000x70000", "70000x70000c6m5", "70000x70000", "Width and height must be at most 50",
         "Width and height must be at most 50"},
        {"4x4c2", "4x4c2m5", "4x4", "Must have between 3 and 10 colours",
         "Must have between 3 and 10 colours"},
        {"4x4c11", "4x4c11m5", "4x4", "Must have between 3 and 10 colours",
         "Must have between 3 and 10 colours"},
        {"4x4c4m1000000", "4x4c4m1000000", "4x4", nullptr, nullptr},
        // The limit is the solver's count plus the leniency, an int.
        {"4x4c4m1000001", "4x4c4m1000001", "4x4", "Leniency must be at most 1000000",
         "Leniency must be at most 1000000"},
        {"4x4c4m99999999999", "4x4c4m2147483647", "4x4", "Leniency must be at most 1000000",
         "Leniency must be at most 1000000"},
    };
    for (const params_expected &e : rows) expect_params(ops, e);
}

TEST(RuzodParams, PresetsAndForm) {
    expect_presets(ops, {{"12x12 Easy", "12x12c6m5"},
                         {"12x12 Medium", "12x12c6m2"},
                         {"12x12 Hard", "12x12c6m0"},
                         {"16x16 Medium", "16x16c6m2"},
                         {"16x16 Hard", "16x16c6m0"},
                         {"12x12, 3 colours", "12x12c3m0"},
                         {"12x12, 4 colours", "12x12c4m0"}});
    // Takes params through the form and back: whatever settings_form writes as text,
    // settings_apply must read into the same params. The form and both params are separate
    // objects, each freed below.
    puzzle_params *p = parse_params(ops, "9x7c4m3");
    option_item *form = ops.settings_form(p);
    const char *names[] = {"Width", "Height", "Colours", "Extra moves permitted"};
    const char *texts[] = {"9", "7", "4", "3"};
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(form[i].name, names[i]);
        EXPECT_STREQ(form[i].text, texts[i]);
    }
    EXPECT_EQ(form[4].type, OPT_END);
    puzzle_params *back = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(back, true)), "9x7c4m3");
    option_items_free(form);
    ops.params_free(back);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RuzodDesc, Check) {
    // A null error means the description is accepted. With c4 the colours are 0 to 3, so 0143
    // fails on its 4. An upper-case A counts as a colour that is out of range, a lower-case a as a
    // bad character. The last row has a bad size and a plain one-digit grid, and it is the size
    // that gets reported.
    const struct {
        const char *params;
        desc_expected e;
    } rows[] = {
        {"2x2c4", {"0123,3", nullptr}},
        {"2x2c4", {"0123,", nullptr}},  // no digits read as 0
        {"2x2c4", {"012", "Not enough data in grid description"}},
        {"2x2c4", {"01a3,3", "Bad character in grid description"}},
        {"2x2c4", {"0143,3", "Colour out of range in grid description"}},
        {"2x2c10", {"012A,3", "Colour out of range in grid description"}},
        {"2x2c4", {"0123", "Expected ',' after grid description"}},
        {"2x2c4", {"01233,3", "Expected ',' after grid description"}},
        {"2x2c4", {"0123,3x", "Badly formatted move limit after grid description"}},
        {"2x2c4", {"0123,-3", "Badly formatted move limit after grid description"}},
        {"2x2c4", {"0123,2147483647", nullptr}},
        {"2x2c4", {"0123,2147483648", "Move limit out of range"}},
        {"2x2c4", {"0123,99999999999999999999", "Move limit out of range"}},
        {"51x1c4", {"0", "Width and height must be at most 50"}},
    };
    for (const auto &r : rows) expect_desc(ops, r.params, r.e);
}

TEST(RuzodDesc, ReaderAndTypedOneColourGrid) {
    puzzle_game g(ops, "2x2c4m1", "0123,7");
    EXPECT_EQ(grid_of(rz(g.s)), "0123");
    EXPECT_EQ(rz(g.s)->limit, 7);
    EXPECT_EQ(rz(g.s)->leniency, 1);
    EXPECT_EQ(rz(g.s)->moves, 0);
    EXPECT_FALSE(rz(g.s)->complete);
    EXPECT_EQ(ops.outcome(g.s), 0);

    // A grid typed in one colour starts finished: no tap moves it and the
    // solve has nothing to do.
    puzzle_game one(ops, "2x2c4m0", "2222,0");
    EXPECT_TRUE(rz(one.s)->complete);
    EXPECT_EQ(ops.outcome(one.s), 1);
    EXPECT_FALSE(one.play("M1"));
    const char *error = nullptr;
    EXPECT_EQ(one.solve(&error), "(null)");
    EXPECT_STREQ(error, "Puzzle is already solved");
}

// ---------------------------------------------------------------------------
// Moves

TEST(RuzodMoves, FloodsAndRefusals) {
    // 0 0 1
    // 2 0 1
    // 2 2 0
    puzzle_game g(ops, "3x3c3m0", "001201220,3");
    // On this grid M0 is the top-left's own colour and M3 is one past the last of three colours.
    // The others are malformed, negative or too long for an int. A refused move leaves the game as
    // it was, so the moves below still start from the first grid.
    for (const char *bad : {"M0", "M3", "M-1", "M", "Mx", "M99999999999", "X1", "", "m1"})
        EXPECT_FALSE(g.play(bad)) << bad;
    ASSERT_TRUE(g.play("M2"));
    // The region {0, 1, 4} becomes 2 and takes in the 2s beside it.
    EXPECT_EQ(grid_of(rz(g.s)), "221221220");
    EXPECT_EQ(rz(g.s)->moves, 1);
    ASSERT_TRUE(g.play("M1"));
    // The 2s form one region, and painting them 1 takes in the right-hand column's 1s. Only the
    // corner is left for M0.
    EXPECT_EQ(grid_of(rz(g.s)), "111111110");
    ASSERT_TRUE(g.play("M0"));
    EXPECT_TRUE(rz(g.s)->complete);
    EXPECT_FALSE(g.play("M1"));  // complete
}

TEST(RuzodMoves, OutcomeAndStatusAroundTheLimit) {
    // Two moves finish it: M1 then M2.  Limit 2, leniency 1 (min 1).
    const char *desc = "0012,2";
    struct row {
        std::vector<std::string> moves;
        int outcome;
        const char *status;
    };
    // A win needs the grid finished within the limit. M2 then M1 turns 0012 into 2212 and then
    // 1112, unfinished with both moves spent, so it has failed. Finishing on the third move does
    // not undo that.
    const row rows[] = {
        {{}, 0, "0 / 2 moves (min 1)"},
        {{"M1"}, 0, "1 / 2 moves (min 1)"},
        {{"M1", "M2"}, 1, "COMPLETED! 2 / 2 moves (min 1)"},
        {{"M2", "M1"}, -1, "FAILED! 2 / 2 moves (min 1)"},
        {{"M2", "M1", "M2"}, -1, "FAILED! 3 / 2 moves (min 1)"},
        {{"M2", "M0", "M1", "M2"}, -1, "FAILED! 4 / 2 moves (min 1)"},
    };
    for (const row &r : rows) {
        played_game g(ops, "4x1c3m1", desc, 32);
        for (const std::string &m : r.moves) ASSERT_TRUE(g.apply(m)) << m;
        EXPECT_EQ(ops.outcome(g.s), r.outcome);
        g.redraw();
        EXPECT_EQ(g.status(), r.status);
    }
    // With the solver's help the prefixes change.
    played_game g(ops, "4x1c3m1", desc, 32);
    const char *error = nullptr;
    const std::string solve = g.solve(&error);
    EXPECT_EQ(solve, "S1,2");
    ASSERT_TRUE(g.apply(solve));
    g.redraw();
    // Applying the solution stores the colours to play and is not counted as a move.
    EXPECT_EQ(g.status(), "Auto-solver used. 0 / 2 moves (min 1)");
    ASSERT_TRUE(g.apply("M1"));
    ASSERT_TRUE(g.apply("M2"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved. 2 / 2 moves (min 1)");
    EXPECT_EQ(ops.outcome(g.s), 1);
}

TEST(RuzodMoves, StoredSolutionAdvancesOrIsDropped) {
    puzzle_game g(ops, "4x1c3m0", "0120,3");
    // The list must be whole: no empty entries, spaces or trailing comma, and each colour below 3.
    for (const char *bad : {"S", "S,", "S1,", "S,1", "S1,,2", "S3", "S-1", "S1 2", "S1,x",
                            "S99999999999999", "S1,2,"})
        EXPECT_FALSE(g.play(bad)) << bad;
    ASSERT_TRUE(g.play("S1,2,0"));
    EXPECT_TRUE(rz(g.s)->solver_used);
    EXPECT_EQ(ruzod_next_colour(rz(g.s)), 1);
    ASSERT_TRUE(g.play("M1"));
    EXPECT_EQ(ruzod_next_colour(rz(g.s)), 2);
    // Another colour drops it.
    ASSERT_TRUE(g.play("M0"));
    EXPECT_EQ(ruzod_next_colour(rz(g.s)), -1);
    // Dropping the list does not clear the flag, so the game still counts as helped.
    EXPECT_TRUE(rz(g.s)->solver_used);
    // A list's last colour played drops it too.
    ASSERT_TRUE(g.play("S2"));
    ASSERT_TRUE(g.play("M2"));
    EXPECT_EQ(ruzod_next_colour(rz(g.s)), -1);
    // A list may hold any colours below K, the top-left's own included; its
    // marks are then none, and drawing them ends.
    played_game d(ops, "4x1c3m0", "0120,3", 32);
    ASSERT_TRUE(d.apply("S0,1"));
    d.redraw();
    // The fill with the region's own colour does nothing, so the region
    // itself carries the marker (outer and inner circle).
    EXPECT_EQ(d.calls("circle").size(), 2u);
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(RuzodSolve, PlaysAsTheThreeDeepLookaheadChooses) {
    // The seed is fixed, so the same grids are tried on each run.
    rng *r = rng_new("ruzod-solver", 12);
    int compared = 0;
    for (int t = 0; t < 300; t++) {
        const int w = 1 + rng_below(r, 8), h = 1 + rng_below(r, 8), k = 3 + rng_below(r, 8);
        // A 1x1 grid has nothing to solve and is left out.
        if (w * h < 2) continue;
        std::vector<unsigned char> g(static_cast<size_t>(w * h));
        for (auto &v : g) v = static_cast<unsigned char>(rng_below(r, k));
        const std::vector<unsigned char> got = ruzod_solve(g.data(), w, h, k);
        // Whatever the look-ahead chose, the colours finish the grid.
        std::vector<unsigned char> play = g;
        for (unsigned char c : got) {
            // A flood with the colour the region already has would be a wasted move.
            ASSERT_NE(c, play[0]);
            ref_fill(play, w, h, c);
        }
        EXPECT_TRUE(ref_one_colour(play));
        std::vector<unsigned char> want;
        // The reference has an answer to compare only when it reaches the end. The check above,
        // that the colours finish the grid, holds either way.
        if (ref_solve(g, w, h, k, &want)) {  // (no grid tried here goes round)
            std::string text;
            for (unsigned char v : g) text += static_cast<char>('0' + v);
            EXPECT_EQ(got, want) << w << "x" << h << " k " << k << " " << text;
            compared++;
        }
    }
    // Two 12 x 12 grids of the presets' sort.
    for (int t = 0; t < 2; t++) {
        std::vector<unsigned char> g(144);
        for (auto &v : g) v = static_cast<unsigned char>(rng_below(r, 6));
        std::vector<unsigned char> want;
        ASSERT_TRUE(ref_solve(g, 12, 12, 6, &want));
        EXPECT_EQ(ruzod_solve(g.data(), 12, 12, 6), want);
    }
    rng_free(r);
    // Keeps the test from passing on few or no comparisons, should the reference give up or grids
    // be skipped too often.
    EXPECT_GT(compared, 250);
}

TEST(RuzodGenerate, LimitIsTheSolversCountPlusLeniencyAndNeverOneColour) {
    for (const char *params : {"12x12c6m0", "12x12c6m5", "5x3c10m2", "1x2c3m0", "2x1c3m4"}) {
        for (const char *seed : {"1", "2", "tessivane"}) {
            const std::string desc = generate_desc(ops, params, seed);
            puzzle_params *p = parse_params(ops, params);
            ASSERT_EQ(ops.desc_check(p, desc.c_str()), nullptr) << desc;
            puzzle_state *s = ops.state_create(nullptr, p, desc.c_str());
            const ruzod_state *z = rz(s);
            EXPECT_FALSE(z->complete) << params << " " << desc;
            // Solves the generated grid again instead of trusting the limit in the description, so
            // the two can be compared.
            const int k = static_cast<int>(ruzod_solve(z->grid, z->w, z->h, z->colours).size());
            EXPECT_EQ(z->limit, k + z->leniency) << params;
            // The solve move is never a bare "S".
            const char *error = nullptr;
            const std::string move = take_text(ops.solve_move(s, s, nullptr, &error));
            // FloodsAndRefusals' neighbour test shows that a bare S is refused, so an unfinished
            // grid must give at least one colour after it.
            EXPECT_GT(move.size(), 1u) << move;
            // The new state is separate from s, and both are freed.
            puzzle_state *t = ops.move_apply(s, move.c_str());
            EXPECT_NE(t, nullptr);
            if (t) ops.state_free(t);
            ops.state_free(s);
            ops.params_free(p);
        }
    }
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(RuzodInterface, TapsAndOutlines) {
    // 0 0 1
    // 2 0 1
    played_game g(ops, "3x2c3m0", "001201,2", 32);
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 2 * 16 + 3 * 32);
    EXPECT_EQ(h, 2 * 16 + 2 * 32);
    // The pixel centre of column or row i with a tile of 32 and a margin of 16. at(3) is 128, past
    // the right edge of a grid three squares wide.
    auto at = [](int i) { return 16 + i * 32 + 16; };
    EXPECT_EQ(g.input(at(2), at(0), INPUT_PRESS_PRIMARY), "M1");
    EXPECT_EQ(g.input(at(0), at(1), INPUT_PRESS_PRIMARY), "M2");
    EXPECT_EQ(g.input(at(1), at(1), INPUT_PRESS_PRIMARY), "(null)");  // the top-left's colour
    EXPECT_EQ(g.input(at(2), at(0), INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(at(2), at(0), INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(at(2), at(0), INPUT_PRESS_PRIMARY | INPUT_MOD_1), "(null)");
    EXPECT_EQ(g.input(5, 5, INPUT_PRESS_PRIMARY), "(null)");  // in the margin
    EXPECT_EQ(g.input(at(3), at(0), INPUT_PRESS_PRIMARY), "(null)");

    g.redraw();
    // With a 32-pixel tile the outlines are 1 pixel wide.  The top-left
    // square has the grid's edge to its left and above, a 2 below and its
    // own colour to its right.
    auto strips = [&](int tx, int ty) {
        std::vector<std::vector<int>> out;
        for (const auto &a : g.calls("fill_rect"))
            if (a[4] == 3 && a[0] >= tx && a[0] < tx + 32 && a[1] >= ty && a[1] < ty + 32 &&
                !(a[2] == 32 && a[3] == 32))
                out.push_back({a[0] - tx, a[1] - ty, a[2], a[3]});
        return out;
    };
    const std::vector<std::vector<int>> tl = strips(16, 16);
    auto has = [&](const std::vector<std::vector<int>> &v, std::vector<int> r) {
        return std::find(v.begin(), v.end(), r) != v.end();
    };
    EXPECT_TRUE(has(tl, {0, 0, 1, 32}));    // left: the edge
    EXPECT_TRUE(has(tl, {0, 0, 32, 1}));    // top: the edge
    EXPECT_TRUE(has(tl, {0, 31, 32, 1}));   // bottom: a 2 below
    EXPECT_FALSE(has(tl, {31, 0, 1, 32}));  // right: the same colour
    // Each of two different neighbours draws its own strip.
    EXPECT_TRUE(has(strips(16 + 32, 16), {31, 0, 1, 32}));
    EXPECT_TRUE(has(strips(16 + 64, 16), {0, 0, 1, 32}));
    // A redraw with nothing changed draws nothing but the status.
    g.redraw();
    EXPECT_EQ(g.calls("fill_rect").size(), 0u);
    EXPECT_EQ(g.status(), "0 / 2 moves (min 2)");
}

TEST(RuzodDrawing, TexturesStayInTheirSquares) {
    // Every colour, at a tile size that rounds oddly.
    played_game g(ops, "5x2c10m0", "0123456789,9", 27);
    g.redraw();
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // One clip for each of the ten squares, so the first redraw draws each square once.
    EXPECT_EQ(g.calls("set_clip").size(), 10u);
    EXPECT_EQ(g.drawn.rec.max_colour(), 7);
}

// ---------------------------------------------------------------------------
// Through the controller, on "12x12 Hard"

TEST_F(RuzodPlayed, ShowSolutionMarksAndFollowingItWinsAtTheLimit) {
    const int limit = st()->limit;
    // With no leniency the limit equals the solver's own count, so following the solution must win
    // on the very last move allowed.
    ASSERT_EQ(st()->leniency, 0);
    rec.calls.clear();
    ASSERT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 0);
    ASSERT_GE(ruzod_next_colour(st()), 0);
    EXPECT_FALSE(marks().empty());
    EXPECT_EQ(marks(), expected_marks());
    EXPECT_EQ(rec.statuses.back(), "Auto-solver used. 0 / " + std::to_string(limit) + " moves (min " +
                                       std::to_string(limit) + ")");
    int played = 0;
    while (ruzod_next_colour(st()) >= 0) {
        const std::set<int> before = expected_marks();
        // A marked square has the next colour, so tapping it plays the move the solution expects.
        // Each such tap uses up one colour of the list, which ends the loop.
        tap(*before.begin());
        played++;
        EXPECT_EQ(st()->moves, played);
        // Each move draws its final form at once: the new marks, and the
        // squares just taken in without theirs.
        EXPECT_EQ(marks(), expected_marks()) << "move " << played;
        for (int i : before) EXPECT_EQ(marks().count(i), 0u);
    }
    EXPECT_TRUE(st()->complete);
    EXPECT_EQ(played, limit);
    EXPECT_EQ(controller_outcome(c), 1);
    const std::string n = std::to_string(limit);
    EXPECT_EQ(rec.statuses.back(), "Auto-solved. " + n + " / " + n + " moves (min " + n + ")");
}

TEST_F(RuzodPlayed, AnotherColourDropsTheMarksAndASaveKeepsThem) {
    ASSERT_EQ(controller_solve(c), nullptr);
    tap(*expected_marks().begin());
    tap(*expected_marks().begin());
    const std::set<int> mid = expected_marks();
    ASSERT_FALSE(mid.empty());

    // Saved in the middle of the route, read back into a new game: the same
    // marks, drawn at once.
    const std::string saved = saved_game_text(c);
    controller *d = nullptr;
    open(&d, "12x12c6m0", "elsewhere");
    // Both games draw on the same recorder. Clearing it here means the marks read below come from
    // the loaded game's redraw.
    rec.calls.clear();
    EXPECT_EQ(load_game_text(d, saved), nullptr);
    controller_redraw(d);
    // st() and marks() look at c, so the loaded game takes its place for the checks. The swap back
    // leaves the first game in c for the rest of the test and for TearDown, and d is destroyed
    // here.
    std::swap(c, d);
    EXPECT_EQ(st()->moves, 2);
    EXPECT_EQ(marks(), mid);
    std::swap(c, d);
    controller_destroy(d);

    // A colour other than the expected one drops the marks.
    const int next = ruzod_next_colour(st());
    int other = -1;
    // Neither the expected colour nor the region's own, which would be no move at all.
    for (int i = 0; i < 144 && other < 0; i++)
        if (st()->grid[i] != next && st()->grid[i] != st()->grid[0]) other = i;
    ASSERT_GE(other, 0);
    tap(other);
    EXPECT_EQ(ruzod_next_colour(st()), -1);
    EXPECT_TRUE(marks().empty());
    // The squares that carried marks were drawn again, without them.
    std::set<int> redrawn;
    // The clip set for a square's drawing tells which square was redrawn; its corner is turned
    // back into row * 12 + column.
    for (const drawn_call &d2 : rec.calls)
        if (d2.op == "set_clip")
            redrawn.insert((d2.args[1] - tile / 2) / tile * 12 + (d2.args[0] - tile / 2) / tile);
    for (int i : mid)
        if (st()->grid[i] == next) {
            EXPECT_EQ(redrawn.count(i), 1u) << i;
        }
    EXPECT_EQ(controller_outcome(c), 0);
}

TEST_F(RuzodPlayed, OneMovePastTheLimitFails) {
    const int limit = st()->limit;
    // Floods that take in as little as they can, so the grid lasts.
    for (int m = 0; m <= limit; m++) {
        int best = -1;
        // Larger than any set of squares in a 144-square grid, so the first usable colour is
        // taken.
        size_t fewest = 1000;
        for (int k = 0; k < 6; k++) {
            if (k == st()->grid[0]) continue;
            const std::set<int> j = joined_by(st()->grid, 12, 12, k);
            bool present = false;
            for (int i = 0; i < 144; i++) present = present || st()->grid[i] == k;
            // tap_colour needs a square of the colour to tap. A colour that is present but not
            // beside the region joins nothing, and its size of 0 makes it the best choice.
            if (present && j.size() < fewest) {
                fewest = j.size();
                best = k;
            }
        }
        ASSERT_GE(best, 0);
        tap_colour(best);
        ASSERT_FALSE(st()->complete);
        // Pass m plays move m + 1. With a limit of 20, passes 0 to 18 leave the game open, and
        // pass 19, the 20th move, fails it because the grid is not finished.
        EXPECT_EQ(controller_outcome(c), m + 1 >= limit ? -1 : 0);
    }
    EXPECT_EQ(st()->moves, limit + 1);
    EXPECT_EQ(controller_outcome(c), -1);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(rec.statuses.back().rfind("FAILED! ", 0), 0u) << rec.statuses.back();
}
