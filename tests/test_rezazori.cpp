#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/loops.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/rezazori.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = rezazori;
const int T = 32;

const rezazori_state *rs(const puzzle_state *s) { return reinterpret_cast<const rezazori_state *>(s); }

// Order 1: rows 0 0 1 and 0 1 1, with two layouts (all three dominoes
// upright, or the left two cells of each row and the right-hand column).
const char TWO_LAYOUTS[] = "001011";

struct game : played_game {
    game(const char *params, const char *desc) : played_game(rezazori, params, desc, T) {}
    const rezazori_state *state() const { return rs(s); }
    int partner(int i) const { return state()->pairing[i]; }
    uint16_t marks(int i) const { return state()->marks[i]; }
    // A press at fraction (fx, fy) of cell (x, y).
    std::string press(int x, int y, double fx, double fy, int button) {
        return input(T / 2 + x * T + static_cast<int>(fx * T), T / 2 + y * T + static_cast<int>(fy * T),
                     button);
    }
};

// The solver's result and the highest level it used, at a level.
std::pair<int, int> grade(int n, const char *numbers, int level) {
    std::vector<int> v;
    for (const char *p = numbers; *p; p++) v.push_back(*p - '0');
    rezazori_solver *s = rezazori_solver_new(n);
    rezazori_solver_load(s, v.data());
    const int r = rezazori_solver_run(s, level);
    const int used = rezazori_solver_level(s);
    rezazori_solver_free(s);
    return {r, used};
}

// ---------------------------------------------------------------------------
// Parameters

TEST(RezazoriParams, ParseFormatAndCheck) {
    const char *unknown = "Unknown difficulty rating";
    const params_expected rows[] = {
        {"6", "6db", "6", nullptr, nullptr},  // the default's difficulty kept
        {"6db", "6db", "6", nullptr, nullptr},
        {"6de", "6de", "6", nullptr, nullptr},
        {"5dt", "5dt", "5", nullptr, nullptr},
        {"4dh", "4dh", "4", nullptr, nullptr},
        {"7a", "7da", "7", nullptr, nullptr},
        {"7dhx", "7dh", "7", nullptr, nullptr},  // other characters are passed over
        {"6d", "6d", "6", unknown, unknown},
        {"6dx", "6d", "6", unknown, unknown},
        {"0", "0db", "0", "Maximum face number must be at least one",
         "Maximum face number must be at least one"},
        {"10dt", "10dt", "10", "Maximum face number must be at most nine",
         "Maximum face number must be at most nine"},
        {"9de", "9de", "9", nullptr, nullptr},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(RezazoriParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"Order 3, Basic", "3db"},
                         {"Order 4, Basic", "4db"},
                         {"Order 5, Basic", "5db"},
                         {"Order 6, Basic", "6db"},
                         {"Order 3, Hard", "3dh"},
                         {"Order 4, Hard", "4dh"},
                         {"Order 5, Hard", "5dh"},
                         {"Order 6, Hard", "6dh"},
                         {"Order 6, Extreme", "6de"}});
    puzzle_params *p = parse_params(ops, "8dh");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Maximum domino order");
    EXPECT_STREQ(form[0].text, "8");
    EXPECT_STREQ(form[1].text, ":Trivial:Basic:Hard:Extreme:Ambiguous");
    EXPECT_EQ(form[1].value, 2);
    EXPECT_EQ(form[2].type, OPT_END);
    form[1].value = 4;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "8da");
    ops.params_free(q);
    form[1].value = 9;
    q = ops.settings_apply(form);
    EXPECT_STREQ(ops.params_check(q, true), "Unknown difficulty rating");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RezazoriDesc, ReadsExactlyTheNumbersOfTheGrid) {
    struct row {
        const char *params, *desc, *error;
    };
    const char *range = "Number out of range in game description";
    const std::string zeros(110, '0');
    const row rows[] = {
        {"1", "001011", nullptr},
        {"1", "000111", nullptr},  // solvability is not asked for
        {"1", "[0]0[1]011", nullptr},
        {"1", "0010", "Game description is too short"},
        {"1", "", "Game description is too short"},
        {"1", "0010112", "Game description is too long"},
        {"1", "001011,", "Game description is too long"},
        // A '[' at the end: the reading stops at the end of the text.
        {"1", "00101[1", "Missing ']' in game description"},
        {"1", "00101[", "Missing ']' in game description"},
        {"1", "0[1x011", "Missing ']' in game description"},
        {"1", "001012", range},
        {"1", "0[2]1011", range},
        {"1", "0[99999999999999999999]1011", range},
        {"1", "00-011", "Invalid syntax in game description"},
        {"1", "000011", "Incorrect number balance in game description"},
        {"2", "100120212012", nullptr},
        {"9", zeros.c_str(), "Incorrect number balance in game description"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *err = ops.desc_check(p, r.desc);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    game g("1", "[0]0[1]011");
    const int want[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; i++) EXPECT_EQ(g.state()->numbers->numbers[i], want[i]);
    EXPECT_EQ(g.state()->w, 3);
    EXPECT_EQ(g.state()->h, 2);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RezazoriMoves, DominoesAndLinesBetweenNeighboursOnly) {
    game g("1", TWO_LAYOUTS);
    ASSERT_TRUE(g.apply("D0,1"));
    EXPECT_EQ(g.partner(0), 1);
    ASSERT_TRUE(g.apply("D0,1"));  // again: lifted
    EXPECT_EQ(g.partner(0), 0);
    EXPECT_EQ(g.partner(1), 1);
    ASSERT_TRUE(g.apply("D0,1;D1,2"));  // 1 leaves 0 for 2
    EXPECT_EQ(g.partner(0), 0);
    EXPECT_EQ(g.partner(1), 2);
    EXPECT_EQ(g.partner(2), 1);
    EXPECT_FALSE(g.apply("E1,2"));  // paired cells take no line
    ASSERT_TRUE(g.apply("E0,3"));
    EXPECT_EQ(g.marks(0), REZAZORI_MARK_BOTTOM);
    EXPECT_EQ(g.marks(3), REZAZORI_MARK_TOP);
    ASSERT_TRUE(g.apply("E3,4;E4,5"));
    EXPECT_EQ(g.marks(4), REZAZORI_MARK_LEFT | REZAZORI_MARK_RIGHT);
    // A domino over 3 and 4 takes their lines with it, and the twins on
    // the cells across (0 above 3, 5 right of 4); 3's left and 4's bottom
    // lie on the border and have no twin.
    ASSERT_TRUE(g.apply("D3,4"));
    EXPECT_EQ(g.marks(0), 0);
    EXPECT_EQ(g.marks(3), 0);
    EXPECT_EQ(g.marks(4), 0);
    EXPECT_EQ(g.marks(5), 0);
    EXPECT_FALSE(g.state()->completed);

    // Cells that do not share a side name no domino and no line: far
    // apart, the last of a row and the first of the next, off the grid.
    for (const char *bad : {"D0,2", "D2,3", "E2,3", "D0,5", "D3,6", "D1,0", "D-1,0", "D0,0", "E0,2",
                            "", ";", "D0,1;", "S;", "X0,1", "D0", "D0,1,", "D0,1;;D1,2"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(g.apply(bad));
    }
    // All three dominoes upright: complete.
    ASSERT_TRUE(g.apply("D0,3;D1,4;D2,5"));
    EXPECT_TRUE(g.state()->completed);
    EXPECT_FALSE(g.state()->cheated);
    // "S" clears everything first.
    ASSERT_TRUE(g.apply("S;E0,1"));
    EXPECT_TRUE(g.state()->cheated);
    EXPECT_EQ(g.partner(0), 0);
    EXPECT_EQ(g.marks(1), REZAZORI_MARK_LEFT);
    // The same domino three times does not complete the grid.
    game twice("1", "000111");
    ASSERT_TRUE(twice.apply("D0,3;D1,4;D2,5"));
    EXPECT_FALSE(twice.state()->completed);
}

// ---------------------------------------------------------------------------
// Solver

TEST(RezazoriSolve, EachGridNeedsExactlyItsLevel) {
    struct row {
        int n;
        const char *numbers;
        int level;
    };
    const row rows[] = {
        {2, "100120212012", 0},
        {2, "221102110200", 1},
        {3, "00210230320223311311", 0},
        {3, "31122322310003021103", 1},
        {3, "30123322131321012000", 2},
        {3, "30122223000031211313", 3},
        {3, "03322230021113300211", 3},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.numbers);
        for (int level = 0; level <= 3; level++) {
            const std::pair<int, int> g = grade(r.n, r.numbers, level);
            if (level < r.level) {
                EXPECT_EQ(g.first, 2) << "level " << level;
            } else {
                EXPECT_EQ(g.first, 1) << "level " << level;
                EXPECT_EQ(g.second, r.level) << "level " << level;
            }
        }
    }
    // Two layouts: open at every level.  No place for either double:
    // impossible.
    for (int level = 0; level <= 5; level++) {
        EXPECT_EQ(grade(1, TWO_LAYOUTS, level).first, 2);
        EXPECT_EQ(grade(1, "010101", level).first, 0);
    }
}

// The loop finder walks the squares through their possible placements.
TEST(RezazoriSolve, ParityNeighbourWalksThePossiblePlacements) {
    rezazori_solver *s = rezazori_solver_new(1);
    const int numbers[6] = {0, 0, 1, 0, 1, 1};
    rezazori_solver_load(s, numbers);
    parity_walk walk{s, 0, 0};
    std::vector<int> around;
    for (int v = parity_neighbour(4, &walk); v >= 0; v = parity_neighbour(-1, &walk)) around.push_back(v);
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (std::vector<int>{1, 3, 5}));
    // The whole grid: every edge lies on a cycle, so there is no bridge.
    graphloop_state *g = graphloop_new(6);
    EXPECT_TRUE(graphloop_scan(g, 6, parity_neighbour, &walk));
    EXPECT_TRUE(graphloop_edge_on_loop(g, 0, 1));
    graphloop_free(g);
    rezazori_solver_free(s);
}

// Every layout of a grid of numbers, by brute force.
void layouts(const std::vector<int> &numbers, int w, int h, std::vector<int> &pairing,
             std::vector<char> &used, int from, std::vector<std::vector<int>> &out) {
    const int cells = w * h;
    while (from < cells && pairing[from] >= 0) from++;
    if (from == cells) {
        out.push_back(pairing);
        return;
    }
    for (int j : {from + 1, from + w}) {
        if (j >= cells || (j == from + 1 && j % w == 0) || pairing[j] >= 0) continue;
        int a = numbers[from], b = numbers[j];
        if (a > b) std::swap(a, b);
        const int d = a + b * (b + 1) / 2;
        if (used[d]) continue;
        used[d] = 1;
        pairing[from] = j;
        pairing[j] = from;
        layouts(numbers, w, h, pairing, used, from + 1, out);
        pairing[from] = pairing[j] = -1;
        used[d] = 0;
    }
}

// The rules rule out only what no layout uses: a grid with two layouts is
// never solved, and a grid solved is solved to its one layout.
TEST(RezazoriSolve, TheRulesNeverSolveAGridWithTwoLayouts) {
    int solved = 0, open = 0;
    for (int n = 1; n <= 4; n++)
        for (int k = 0; k < 100; k++) {
            const std::string seed = "sound" + std::to_string(k);
            const std::string params = std::to_string(n) + "da";
            const std::string desc = generate_desc(ops, params.c_str(), seed.c_str());
            SCOPED_TRACE(params + " " + desc);
            const int w = n + 2, h = n + 1;
            std::vector<int> numbers, pairing(static_cast<size_t>(w * h), -1);
            for (char ch : desc) numbers.push_back(ch - '0');
            std::vector<char> used(static_cast<size_t>((n + 1) * (n + 2) / 2), 0);
            std::vector<std::vector<int>> all;
            layouts(numbers, w, h, pairing, used, 0, all);
            ASSERT_GE(all.size(), 1u);
            const int r = grade(n, desc.c_str(), 5).first;
            if (all.size() > 1) {
                EXPECT_EQ(r, 2);
                open++;
                continue;
            }
            if (r != 1) continue;
            solved++;
            game g(params.c_str(), desc.c_str());
            const char *error = nullptr;
            ASSERT_TRUE(g.apply(g.solve(&error)));
            EXPECT_TRUE(g.state()->completed);
            for (int i = 0; i < w * h; i++) EXPECT_EQ(g.partner(i), all[0][i]);
        }
    EXPECT_GT(solved, 20);
    EXPECT_GT(open, 100);
}

TEST(RezazoriGenerate, LevelsAndTheAux) {
    struct row {
        const char *params;
        int level;
    };
    // Orders 1 and 2 cannot be graded higher than Trivial and Basic.
    for (const row &r : {row{"1dh", 0}, row{"2de", 1}, row{"3dt", 0}, row{"3db", 1}, row{"3dh", 2},
                         row{"3de", 3}, row{"4dh", 2}}) {
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            const int n = r.params[0] - '0';
            for (int level = 0; level <= 3; level++) {
                const std::pair<int, int> g = grade(n, desc.c_str(), level);
                EXPECT_EQ(g.first, level < r.level ? 2 : 1) << level;
            }
            EXPECT_EQ(grade(n, desc.c_str(), 3).second, r.level);
            // The aux layout completes the grid.
            game gm(r.params, desc.c_str());
            const char *error = nullptr;
            const std::string move = gm.solve(&error, aux.c_str());
            ASSERT_TRUE(gm.apply(move));
            EXPECT_TRUE(gm.state()->completed);
            for (int i = 0; i < (n + 2) * (n + 1); i++) {
                const int p = gm.partner(i), w = n + 2;
                const char want = p == i + 1 ? 'L' : p == i - 1 ? 'R' : p == i + w ? 'T' : 'B';
                EXPECT_EQ(aux[i], want) << i;
            }
        }
    }
}

TEST(RezazoriSolve, SolveMoveFromTheAuxOrTheSolver) {
    const char *error = nullptr;
    game g("1", TWO_LAYOUTS);
    EXPECT_EQ(g.solve(&error, "TTTBBB"), "S;D0,3;D1,4;D2,5");
    EXPECT_EQ(g.solve(&error, "LRTLRB"), "S;D0,1;D2,5;D3,4");
    // An aux that cannot be a layout of the grid: the solver runs, and
    // leaves this grid open: no domino placed, the sides it excludes
    // marked.  Too short, an 'L' on the last column, a 'T' on the last
    // row, a layout using one domino twice.
    for (const char *aux : {"TTT", "TTLBBB", "TTTBBT", "LRLRLR", "TTTBBBx"}) {
        SCOPED_TRACE(aux);
        EXPECT_EQ(g.solve(&error, aux), g.solve(&error));
    }
    const std::string open = g.solve(&error);
    EXPECT_EQ(open.substr(0, 1), "S");
    EXPECT_EQ(open.find('D'), std::string::npos);
    ASSERT_TRUE(g.apply(open));
    EXPECT_FALSE(g.state()->completed);
    g.redraw();
    EXPECT_EQ(g.status(), "");

    // A grid the solver decides in full.
    game sure("2", "221102110200");
    ASSERT_TRUE(sure.apply(sure.solve(&error)));
    EXPECT_TRUE(sure.state()->completed);
    sure.redraw();
    EXPECT_EQ(sure.status(), "Auto-solved.");

    // Balanced numbers with no place for either double.
    game none("1", "010101");
    EXPECT_EQ(none.solve(&error), "(null)");
    EXPECT_STREQ(error, "Puzzle is impossible.");
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(RezazoriInput, SidesAndNumberKeys) {
    game g("2", "100120212012");
    EXPECT_EQ(g.press(0, 0, 0.95, 0.5, INPUT_PRESS_PRIMARY), "D0,1");
    EXPECT_EQ(g.press(1, 0, 0.05, 0.5, INPUT_PRESS_PRIMARY), "D0,1");
    EXPECT_EQ(g.press(1, 1, 0.5, 0.05, INPUT_PRESS_SECONDARY), "E1,5");
    EXPECT_EQ(g.press(1, 1, 0.5, 0.95, INPUT_PRESS_PRIMARY), "D5,9");
    EXPECT_EQ(g.press(0, 0, 0.05, 0.5, INPUT_PRESS_PRIMARY), "(null)");  // the grid's edge
    EXPECT_EQ(g.press(3, 2, 0.95, 0.5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(3, 2, 0.5, 0.95, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(1, 1, 0.25, 0.25, INPUT_PRESS_PRIMARY), "(null)");  // on the diagonal
    EXPECT_EQ(g.press(4, 0, 0.5, 0.5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(0, -1, 0.5, 0.5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.press(1, 1, 0.5, 0.95, INPUT_RELEASE_PRIMARY), "(null)");
    ASSERT_TRUE(g.apply("D0,1"));
    // The second button between a paired cell and a free one: nothing.
    EXPECT_EQ(g.press(1, 0, 0.95, 0.5, INPUT_PRESS_SECONDARY), "(null)");

    // Number keys: two highlights at most, a key again clears its own.
    int n = 0;
    key_binding *keys = ops.key_list(g.p, &n);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(keys[i].label, nullptr);
        EXPECT_EQ(keys[i].button, '0' + i);
    }
    key_bindings_free(keys, n);
    EXPECT_EQ(g.key('2'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('0'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, '2'));
    EXPECT_TRUE(ops.key_lit(g.ui, '0'));
    EXPECT_FALSE(ops.key_lit(g.ui, '1'));
    EXPECT_EQ(g.key('1'), "(null)");  // both taken
    EXPECT_FALSE(ops.key_lit(g.ui, '1'));
    EXPECT_EQ(g.key('3'), "(null)");  // above the order
    EXPECT_EQ(g.key('2'), UI_UPDATE_TEXT);
    EXPECT_FALSE(ops.key_lit(g.ui, '2'));
    EXPECT_EQ(g.key('1'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, '1'));

    ops.view_set_tile(g.drawn.cv, g.view, g.p, 0);
    EXPECT_EQ(g.input(40, 40, INPUT_PRESS_PRIMARY), "(null)");
}

// The colour each number was last drawn in, by cell.
std::vector<int> number_colours(const game &g, int w) {
    std::vector<int> out(static_cast<size_t>(w * (w - 1)), -1);
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text") out[(d.args[1] - T) / T * w + (d.args[0] - T) / T] = d.args.back();
    return out;
}

TEST(RezazoriDrawing, DominoesTwiceLinesAndHighlights) {
    game g("1", "000111");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 3 * T + 2 * (T / 2));
    EXPECT_EQ(h, 2 * T + 2 * (T / 2));
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.texts().size(), 6u);
    EXPECT_EQ(number_colours(g, 3), std::vector<int>(6, 1));
    g.redraw();
    EXPECT_TRUE(g.texts().empty());

    // A line between cells 2 and 5: a bar at the bottom of 2 and one at
    // the top of 5, redrawn alone.
    ASSERT_TRUE(g.apply("E2,5"));
    g.redraw();
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 8, 4).size(), 2u);
    EXPECT_EQ(number_colours(g, 3), (std::vector<int>{-1, -1, 1, -1, -1, 1}));
    // (0, 1) over cells 0 and 3, and again over 1 and 4: both with grey
    // numbers and the lighter inner bar.
    ASSERT_TRUE(g.apply("D0,3;D1,4"));
    g.redraw();
    EXPECT_EQ(number_colours(g, 3), (std::vector<int>{2, 2, -1, 2, 2, -1}));
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 6, 4).size(), 4u);
    EXPECT_EQ(calls_of_colour(g, "circle", 5, 3).size(), 8u);  // two corners a cell
    ASSERT_TRUE(g.apply("D0,3"));  // lifted: the other is alone again
    g.redraw();
    EXPECT_EQ(number_colours(g, 3), (std::vector<int>{1, 7, -1, 1, 7, -1}));

    // Highlights: the first in the lighter grey with a dark number, the
    // second the other way round.
    EXPECT_EQ(g.key('1'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key('0'), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 9, 4).size(), 3u);
    EXPECT_EQ(calls_of_colour(g, "fill_rect", 10, 4).size(), 3u);
    const std::vector<int> hc = number_colours(g, 3);
    EXPECT_EQ(hc, (std::vector<int>{4, 4, 4, 3, 3, 3}));

    float *colours;
    int ncolours;
    colours = ops.colour_table(nullptr, &ncolours);
    ASSERT_EQ(ncolours, 11);
    EXPECT_EQ(colours[0], 1.0f);
    EXPECT_EQ(colours[3 * 9], 0.6f);
    safe_free(colours);
}

// ---------------------------------------------------------------------------
// Through the controller

struct RezazoriGame : controller_game {
    const rezazori_state *state() const { return rs(controller_current_state(c)); }
    // A tap on the side between cell i and its neighbour j.
    void tap_between(int i, int j, bool long_tap = false) {
        const int w = state()->w;
        const int x = tile / 2 + (i % w) * tile + tile / 2 + ((j % w) - (i % w)) * (tile / 2 - 2);
        const int y = tile / 2 + (i / w) * tile + tile / 2 + ((j / w) - (i / w)) * (tile / 2 - 2);
        press_at(x, y, long_tap);
    }
};

TEST_F(RezazoriGame, AnAmbiguousGameFromItsAuxThenTheSameTypedIn) {
    c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_seeded_game(c, "3da", "a2");
    fit();
    const std::string desc = controller_desc(c), aux = controller_aux(c);
    EXPECT_EQ(desc, "33222310211001100332");
    EXPECT_EQ(aux, "TTTLRBBBTTTTTBBBBBLR");
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");
    // The layout is the generator's, one of several.
    for (int i = 0; i < 20; i++) {
        const int p = state()->pairing[i];
        EXPECT_EQ(aux[i], p == i + 1 ? 'L' : p == i - 1 ? 'R' : p == i + 5 ? 'T' : 'B') << i;
    }

    // Typed in, without the aux: the solver places the one domino it can
    // be sure of and marks the sides it rules out.
    open(ops, "3da", desc.c_str());
    ASSERT_EQ(controller_aux(c), nullptr);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 0);
    int paired = 0, marked = 0;
    for (int i = 0; i < 20; i++) {
        paired += state()->pairing[i] != i;
        marked += state()->marks[i] != 0;
    }
    EXPECT_EQ(paired, 2);
    EXPECT_EQ(state()->pairing[18], 19);
    EXPECT_GT(marked, 4);
    EXPECT_EQ(state()->marks[7] & REZAZORI_MARK_BOTTOM, REZAZORI_MARK_BOTTOM);
    EXPECT_EQ(state()->marks[12] & REZAZORI_MARK_TOP, REZAZORI_MARK_TOP);
}

TEST_F(RezazoriGame, HighlightsFromTheKeysAndADominoLaidTwice) {
    open(ops, "2db", "100120212012");
    int n = 0;
    key_binding *keys = controller_key_list(c, &n);
    EXPECT_EQ(n, 3);
    key_bindings_free(keys, n);
    controller_handle_input(c, 0, 0, '1', false);
    controller_handle_input(c, 0, 0, '2', false);
    EXPECT_TRUE(controller_key_lit(c, '1'));
    EXPECT_TRUE(controller_key_lit(c, '2'));
    EXPECT_FALSE(controller_key_lit(c, '0'));
    rec.calls.clear();
    controller_handle_input(c, 0, 0, '0', false);  // a third: nothing
    EXPECT_FALSE(controller_key_lit(c, '0'));
    int redrawn = 0;
    for (const drawn_call &d : rec.calls) redrawn += d.op == "text";
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(controller_history_count(c), 1);  // highlights are no moves
    controller_handle_input(c, 0, 0, '1', false);
    controller_handle_input(c, 0, 0, '2', false);
    EXPECT_FALSE(controller_key_lit(c, '1'));
    EXPECT_FALSE(controller_key_lit(c, '2'));

    // Numbers: 1 0 0 1 / 2 0 2 1 / 2 0 1 2.  (0, 1) laid over cells 0 and 1,
    // and again over cells 2 and 3 would be (0, 1) too: both are shown
    // with grey numbers.
    tap_between(0, 1);
    tap_between(2, 3);
    EXPECT_EQ(state()->pairing[0], 1);
    EXPECT_EQ(state()->pairing[2], 3);
    rec.calls.clear();
    controller_redraw_all(c);
    int grey = 0;
    for (const drawn_call &d : rec.calls)
        if (d.op == "text") grey += d.args.back() == 2;
    EXPECT_EQ(grey, 4);
    // A line with the second button, then the domino over it lifted.
    tap_between(5, 9, true);
    EXPECT_EQ(state()->marks[5], REZAZORI_MARK_BOTTOM);
    tap_between(2, 3);
    EXPECT_EQ(state()->pairing[2], 2);
    EXPECT_EQ(controller_outcome(c), 0);
}

}  // namespace
