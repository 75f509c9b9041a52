#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/matching.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/tents.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = tents;
const int T = 32;

const tents_state *ts(const puzzle_state *s) { return reinterpret_cast<const tents_state *>(s); }

puzzle_params *params(const char *text) { return parse_params(ops, text); }

struct game : played_game {
    game(const char *size, const char *desc) : played_game(tents, size, desc, T) {}
    const tents_state *st() const { return ts(s); }
    // One character per square: '.' blank, '#' tree, 'T' tent, 'x' no tent.
    std::string squares() const {
        std::string g;
        for (int i = 0; i < st()->w * st()->h; i++) g += ".#Tx"[st()->grid[i]];
        return g;
    }
    // The centre of square (x, y), and of count i below or right of the grid.
    int px(int x) const { return T / 2 + x * T + T / 2; }
};

// A 4 x 4 game: trees at (0,0) and (2,1); its tents at (1,0) and (2,2).
// Counts: columns 0 1 1 0, rows 1 0 1 0.
const char small[] = "_ei,0,1,1,0,1,0,1,0";

// ---------------------------------------------------------------------------
// Parameters

TEST(TentsParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"5", "5x5dt", "5x5", nullptr},  // diff stays at the default
        {"5x6de", "5x6de", "5x6", nullptr},
        {"5x6dq", "5x6dt", "5x6", nullptr},
        {"16x4de", "16x4de", "16x4", nullptr},
        {"3x8", "3x8dt", "3x8", "Width and height must both be at least four"},
        {"8x3", "8x3dt", "8x3", "Width and height must both be at least four"},
        {"17x4", "17x4dt", "17x4", "Width and height must both be at most 16"},
        {"-5x8", "-5x-5dt", "-5x-5", "Width and height must both be at least four"},
        {"99999999999x8", "2147483647x8dt", "2147483647x8",
         "Width and height must both be at most 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = params(r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.brief);
        for (bool full : {false, true}) {
            const char *e = ops.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        ops.params_free(p);
    }
    puzzle_params *p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "8x8dt");
    ops.params_free(p);
}

TEST(TentsParams, PresetsAndSettingsForm) {
    const char *titles[] = {"6x6 Easy", "6x6 Tricky", "8x8 Tricky", "10x10 Tricky", "12x12 Tricky"};
    const char *texts[] = {"6x6de", "6x6dt", "8x8dt", "10x10dt", "12x12dt"};
    for (int i = 0; i < 5; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_EQ(take_text(title), titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        option_item *form = ops.settings_form(p);
        EXPECT_STREQ(form[2].name, "Difficulty");
        EXPECT_STREQ(form[2].text, ":Easy:Tricky");
        EXPECT_EQ(form[3].type, OPT_END);
        puzzle_params *q = ops.settings_apply(form);
        EXPECT_EQ(take_text(ops.params_format(q, true)), texts[i]);
        option_items_free(form);
        ops.params_free(q);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(5, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(TentsDesc, Check) {
    struct row {
        const char *size, *desc, *error;
    };
    const std::string many_z(100000, 'z');
    const row rows[] = {
        {"4x4", small, nullptr},
        {"4x4", "_e!i,0,1,1,0,1,0,1,0", nullptr},   // a tent on the tree's square
        {"4x4", "_eh-_,0,1,1,0,1,0,1,0", nullptr},  // a no-tent mark before the end
        {"4x4", "_ei,0,1,1,0,1,0,1,99999999999999", nullptr},  // any size of number
        {"4x4", "_ei,,,,,,,,", nullptr},                       // empty numbers read as 0
        {"4x4", "_eh,0,1,1,0,1,0,1,0", "Not enough data to fill grid"},
        {"4x4", "o,0,1,1,0,1,0,1,0", "Not enough data to fill grid"},  // no end position
        {"4x4", "p,0,0,0,0,0,0,0,0", nullptr},                        // no tree at all
        {"4x4", "_ej,0,1,1,0,1,0,1,0", "Too much data to fill grid"},
        {"4x4", many_z.c_str(), "Too much data to fill grid"},
        {"4x4", "_eI,0,1,1,0,1,0,1,0", "Invalid character in grid specification"},
        {"4x4", "_ei,0,1,1,0,1,0,1", "Not enough numbers given after grid specification"},
        {"4x4", "_ei", "Not enough numbers given after grid specification"},
        {"4x4", "_ei,0,1,1,0;1,0,1,0", "Invalid character in number list"},
        {"4x4", "_ei,0,1,1,0,1,0,-1,0", "Invalid character in number list"},
        {"4x4", "_ei,0,1,1,0,1,0,1,-1", "Unexpected additional data at end of game description"},
        {"4x4", "_ei,0,1,1,0,1,0,1,0,", "Unexpected additional data at end of game description"},
        {"4x4", "_ei,0,1,1,0,1,0,1,0x", "Unexpected additional data at end of game description"},
        // A mark needs a square before it ...
        {"4x4", "!_ei,0,1,1,0,1,0,1,0", "Tent or no-tent mark before the first square"},
        {"4x4", "-_ei,0,1,1,0,1,0,1,0", "Tent or no-tent mark before the first square"},
        // ... and one after the end position, where the grid has been read
        // already, would shift every count.
        {"4x4", "_ei!,0,1,1,0,1,0,1,0", "Tent or no-tent mark after the end of the grid"},
        {"4x4", "_ei-,0,1,1,0,1,0,1,0", "Tent or no-tent mark after the end of the grid"},
        // On 5 x 5 "_z" runs past the end position without a tree there: a
        // mark then would land on the square past the grid.
        {"5x5", "_z,1,1,1,1,1,1,1,1,1,1", nullptr},
        {"5x5", "_z!,1,1,1,1,1,1,1,1,1,1", "Tent or no-tent mark after the end of the grid"},
        {"3x5", "_ei,0,1,1,0,1,0,1,0", "Width and height must both be at least four"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + std::string(r.desc).substr(0, 40));
        puzzle_params *p = params(r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(TentsDesc, ReaderPlacesTreesMarksAndCounts) {
    {
        game g("4x4", small);
        EXPECT_EQ(g.squares(), "#.....#.........");
        const int want[8] = {0, 1, 1, 0, 1, 0, 1, 0};
        EXPECT_TRUE(std::equal(want, want + 8, g.st()->clues->counts));
    }
    {
        // "!" replaces the tree just placed; after "z" the last square of
        // its run; "-" gives a no-tent mark.
        game g("5x6", "a!z!b-_,1,2,3,4,5,6,7,8,9,10,11");
        EXPECT_EQ(g.squares(), ".T" + std::string(24, '.') + "T..x");
        EXPECT_EQ(g.st()->clues->counts[10], 11);
    }
    {
        game g("4x4", "_ei,0,1,1,0,1,0,1,99999999999999");
        EXPECT_EQ(g.st()->clues->counts[7], 2147483647);
    }
}

// ---------------------------------------------------------------------------
// Moves

TEST(TentsMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"T1,0", true},          {"N3,3;B3,3;T1,0", true}, {"D0", true},
        {"D7", true},            {"T 1, 0", true},         {"S", true},
        {"", false},             {"T0,0", false},          {"N2,1", false},
        {"B0,0", false},         {"T4,0", false},          {"T0,-1", false},
        {"T1", false},           {"T1,0;", false},         {"T1,0x", false},
        {"D8", false},           {"D-1", false},           {"D", false},
        {"D4294967296", false},  {"T4294967297,0", false}, {"T1,4294967296", false},
        {"X1,0", false},         {"T1,0;;T2,2", false},    {"D99999999999999999999", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("4x4", small);
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) {
            EXPECT_EQ(g.squares(), "#.....#.........");
        }
    }

    game g("4x4", small);
    ASSERT_TRUE(g.play("T1,0;N3,3;D2"));
    EXPECT_EQ(g.squares(), "#T....#........x");
    EXPECT_EQ(g.st()->done[2], 1);
    ASSERT_TRUE(g.play("D2;B3,3"));
    EXPECT_EQ(g.st()->done[2], 0);
    EXPECT_EQ(g.squares(), "#T....#.........");
}

TEST(TentsMoves, CompletedWhenTentsPairOffWithBlankSquaresLeft) {
    game g("4x4", small);
    ASSERT_TRUE(g.play("T1,0"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.play("T2,2"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.st()->auto_solved, 0);

    // Tents side by side, each beside a tree of its own, counts met.
    game t("4x4", "_bl,0,1,1,0,2,0,0,0");  // trees (0,0) and (3,0)
    ASSERT_TRUE(t.play("T1,0;T2,0"));
    EXPECT_EQ(ops.outcome(t.s), 0);
}

TEST(TentsMoves, TreesMustMatchTentsOneToOne) {
    // Trees at (1,0) and (1,3); tents at (0,0) and (2,0) meet every count
    // and do not touch, but both stand beside the first tree only.
    game g("4x4", "akb,1,0,1,0,2,0,0,0");
    ASSERT_TRUE(g.play("T0,0;T2,0"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    // With one of them beside the second tree instead, it is solved.
    game h("4x4", "akb,1,1,0,0,1,0,1,0");
    ASSERT_TRUE(h.play("T0,0;T1,2"));
    EXPECT_EQ(ops.outcome(h.s), 1);
}

TEST(TentsMoves, SolveMarkStaysOnlyWhenTheGridEndsSolved) {
    struct row {
        const char *move;
        int completed, auto_solved;
    };
    const row rows[] = {
        {"S;T1,0;T2,2", 1, 1},
        {"S", 0, 0},              // a bare "S" from a saved game
        {"S;T1,0", 0, 0},
        {"S;T1,0;T2,2;D1", 1, 1},
        {"T1,0;T2,2", 1, 0},
        {"S;T1,0;T2,2;B2,2", 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("4x4", small);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(g.st()->completed, r.completed);
        EXPECT_EQ(g.st()->auto_solved, r.auto_solved);
        g.redraw();
        EXPECT_EQ(g.status(), r.auto_solved ? "Auto-solved." : r.completed ? "COMPLETED!" : "");
    }
    // The next move is the player's.
    game g("4x4", small);
    ASSERT_TRUE(g.play("S;T1,0;T2,2"));
    ASSERT_TRUE(g.play("D0"));
    EXPECT_EQ(g.st()->auto_solved, 0);
    EXPECT_EQ(g.st()->completed, 1);
}

// ---------------------------------------------------------------------------
// Error marks

std::vector<int> errors_of(const game &g) {
    int *e = tents_find_errors(g.st(), g.st()->grid);
    const int n = g.st()->w * g.st()->h + g.st()->w + g.st()->h;
    std::vector<int> out(e, e + n);
    safe_free(e);
    return out;
}

TEST(TentsErrors, ContactPointsGroupsAndCounts) {
    // 5 x 5, trees at (1,1) and (3,3), every count 1 but the last row's 0.
    const char *desc = "fkf,1,1,1,1,1,1,1,1,1,0";
    {
        game g("5x5", desc);
        ASSERT_TRUE(g.play("T2,2;T1,2;T2,3"));
        const std::vector<int> e = errors_of(g);
        auto at = [&](int x, int y) { return e[y * 5 + x]; };
        // Side by side, one above the other, and the diagonal (1,2)-(2,3),
        // which marks all four squares of its block at their shared corner.
        EXPECT_EQ(at(1, 2) & 0xff0, TENTS_ERR_R | TENTS_ERR_BR);
        EXPECT_EQ(at(2, 2) & 0xff0, TENTS_ERR_L | TENTS_ERR_B | TENTS_ERR_BL);
        EXPECT_EQ(at(2, 3) & 0xff0, TENTS_ERR_T | TENTS_ERR_TL);
        EXPECT_EQ(at(1, 3), TENTS_ERR_TR);
        EXPECT_EQ(at(2, 1), 0);
        // (1,2) and (2,3) each have a tree; (2,2) has none beside it.
        EXPECT_FALSE(at(1, 2) & TENTS_ERR_GROUP);
        EXPECT_TRUE(at(2, 2) & TENTS_ERR_GROUP);
        EXPECT_FALSE(at(2, 3) & TENTS_ERR_GROUP);
        EXPECT_FALSE(at(1, 1) & TENTS_ERR_GROUP);
        // Column 2 and row 2 hold two tents for a count of 1.
        EXPECT_EQ(e[25 + 2], 1);
        EXPECT_EQ(e[25 + 5 + 2], 1);
        EXPECT_EQ(e[25 + 0], 0);
    }
    {
        // A tent without any tree beside it, and a tree walled in by
        // no-tent marks.
        game g("5x5", desc);
        ASSERT_TRUE(g.play("T4,0;N1,0;N0,1;N2,1;N1,2"));
        const std::vector<int> e = errors_of(g);
        EXPECT_EQ(e[4], TENTS_ERR_GROUP);
        EXPECT_EQ(e[6], TENTS_ERR_GROUP);
        EXPECT_EQ(e[18], 0);
        // Row 4 must hold no tent and has none: fine; row 0 has its tent.
        EXPECT_EQ(e[25 + 5 + 4], 0);
        EXPECT_EQ(e[25 + 5 + 0], 0);
        // Column 1 keeps two blank squares for its tent ...
        EXPECT_EQ(e[25 + 1], 0);
        // ... until they are marked too.
        ASSERT_TRUE(g.play("N1,3;N1,4"));
        EXPECT_EQ(errors_of(g)[25 + 1], 1);
    }
}

// ---------------------------------------------------------------------------
// Solver

// Every placement of the right number of tents that solves the game, up to
// two: tents only beside trees, one per tree.
int count_solutions(const tents_state *s) {
    const int w = s->w, h = s->h, n = w * h;
    int trees = 0;
    std::vector<int> places;
    for (int i = 0; i < n; i++) {
        if (s->grid[i] == TENTS_TREE) {
            trees++;
            continue;
        }
        const int x = i % w, y = i / w;
        bool beside = false;
        const int d[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        for (const auto &dd : d) {
            const int xx = x + dd[0], yy = y + dd[1];
            beside |= xx >= 0 && xx < w && yy >= 0 && yy < h && s->grid[yy * w + xx] == TENTS_TREE;
        }
        if (beside) places.push_back(i);
    }
    int found = 0;
    std::vector<unsigned char> grid(s->grid, s->grid + n);
    std::function<void(size_t, int)> place = [&](size_t k, int left) {
        if (found > 1) return;
        if (left == 0) {
            tents_state t = *s;
            t.grid = grid.data();
            int *e = tents_find_errors(&t, grid.data());
            bool ok = true;
            for (int i = 0; i < n + w + h && ok; i++) ok = e[i] == 0;
            safe_free(e);
            if (!ok) return;
            // Counts exactly met.
            for (int line = 0; line < w + h && ok; line++) {
                int c = 0;
                for (int j = 0; j < (line < w ? h : w); j++)
                    c += grid[line < w ? j * w + line : (line - w) * w + j] == TENTS_TENT;
                ok = c == s->clues->counts[line];
            }
            found += ok;
            return;
        }
        if (k == places.size() || places.size() - k < static_cast<size_t>(left)) return;
        // A tent only where none touches it yet.
        const int x = places[k] % w, y = places[k] / w;
        bool free = true;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int xx = x + dx, yy = y + dy;
                free &= !(xx >= 0 && xx < w && yy >= 0 && yy < h && grid[yy * w + xx] == TENTS_TENT);
            }
        if (free) {
            grid[places[k]] = TENTS_TENT;
            place(k + 1, left - 1);
            grid[places[k]] = TENTS_BLANK;
        }
        place(k + 1, left);
    };
    place(0, trees);
    return found;
}

TEST(TentsSolve, GeneratedGamesAreUniqueAndNeedTheirLevel) {
    const char *const sets[] = {"6x6de", "6x6dt", "5x5dt", "4x4dt", "7x5de", "5x7dt"};
    for (const char *set : sets) {
        for (const char *seed : {"1", "2", "tessivane"}) {
            SCOPED_TRACE(std::string(set) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, set, seed, &aux);
            game g(set, desc.c_str());
            const tents_state *s = g.st();
            const int w = s->w, h = s->h;
            std::vector<unsigned char> out(static_cast<size_t>(w) * h);
            tents_scratch *sc = tents_scratch_new(w, h);
            // 4 x 4 is made as Easy whatever is asked.
            const int level = (std::strchr(set, 't') && !(w <= 4 && h <= 4)) ? 1 : 0;
            EXPECT_EQ(tents_solve(w, h, s->grid, s->clues->counts, out.data(), sc, level - 1), 2);
            EXPECT_EQ(tents_solve(w, h, s->grid, s->clues->counts, out.data(), sc, level), 1);
            tents_scratch_free(sc);
            EXPECT_EQ(count_solutions(s), 1);
            // The aux text is the solution, and the solver finds it too.
            const char *error;
            EXPECT_EQ(g.solve(&error), aux);
            EXPECT_EQ(g.solve(&error, aux.c_str()), aux);
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(g.st()->auto_solved, 1);
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
    }
}

TEST(TentsSolve, ImpossibleAndAmbiguousGames) {
    struct row {
        const char *desc, *error;
    };
    const row rows[] = {
        // A tent at (3,3) with no tree beside it.
        {"_eh!_,0,1,1,1,1,0,1,1", "This puzzle is not self-consistent"},
        // Counts that no placement meets.
        {"_ei,0,0,0,0,0,0,0,0", "This puzzle is not self-consistent"},
        // Trees at (1,0) and (1,1): tents at (0,0) and (2,1), or at (2,0)
        // and (0,1), meet the same counts.
        {"acj,1,0,1,0,1,1,0,0", "Unable to find a unique solution for this puzzle"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game g("4x4", r.desc);
        const char *error;
        EXPECT_EQ(g.solve(&error), "(null)");
        EXPECT_STREQ(error, r.error);
    }
}

TEST(TentsSolve, AuxTextIsUsedOnlyWhenItSolvesTheGame) {
    game g("4x4", small);
    const char *error;
    const std::string solver = g.solve(&error);
    EXPECT_EQ(solver, "S;T1,0;T2,2");
    // A different but valid solution text is handed back as it is.
    EXPECT_EQ(g.solve(&error, "S;T2,2;T1,0"), "S;T2,2;T1,0");
    // Anything that does not apply, or leaves the game unsolved, is passed
    // over for the solver.
    for (const char *aux : {"", "S", "S;T1,0", "T1,0;T2,2;T0,0", "garbage", "S;T1,0;T2,2;D99",
                            "S;T99999999999,0"}) {
        SCOPED_TRACE(aux);
        EXPECT_EQ(g.solve(&error, aux), solver);
    }
    // The aux text always applies to the first position: from a later one
    // the same move still solves.
    ASSERT_TRUE(g.play("T3,3;N1,0"));
    char *m = ops.solve_move(g.s, g.s, "S;T1,0;T2,2", &error);
    ASSERT_TRUE(g.play(take_text(m)));
    EXPECT_EQ(ops.outcome(g.s), 1);
}

// ---------------------------------------------------------------------------
// Generator

TEST(TentsGenerate, PinnedGames) {
    std::string aux;
    EXPECT_EQ(generate_desc(ops, "6x6de", "1", &aux), "dagieb_a,2,1,1,1,0,2,2,1,0,1,1,2");
    EXPECT_EQ(aux, "S;T0,0;T5,0;T2,1;T0,3;T3,4;T1,5;T5,5");
    EXPECT_EQ(generate_desc(ops, "8x8dt", "1"), "_ecb_ijeafb_i,1,2,2,1,2,2,1,1,2,2,1,1,1,2,1,2");
    // The rarest sizes still end.
    EXPECT_FALSE(generate_desc(ops, "4x6dt", "1").empty());
    EXPECT_FALSE(generate_desc(ops, "6x4dt", "1").empty());
}

// ---------------------------------------------------------------------------
// Interface

TEST(TentsInterface, TapsAndCountPresses) {
    game g("4x4", small);
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_RELEASE_PRIMARY), "T1,0");
    ASSERT_TRUE(g.play("T1,0"));
    g.input(g.px(1), g.px(0), INPUT_PRESS_PRIMARY | INPUT_MOD_1);
    EXPECT_EQ(g.input(g.px(1), g.px(0), INPUT_RELEASE_PRIMARY), "B1,0");
    g.input(g.px(2), g.px(3), INPUT_PRESS_SECONDARY);
    EXPECT_EQ(g.input(g.px(2), g.px(3), INPUT_RELEASE_SECONDARY), "N2,3");
    ASSERT_TRUE(g.play("N2,3"));
    g.input(g.px(2), g.px(3), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(g.px(2), g.px(3), INPUT_RELEASE_PRIMARY), "B2,3");
    // A tree takes nothing.
    g.input(g.px(0), g.px(0), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(g.px(0), g.px(0), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // A first-button press acts on the square where it started.
    g.input(g.px(3), g.px(3), INPUT_PRESS_PRIMARY);
    g.input(g.px(3), g.px(1), INPUT_DRAG_PRIMARY);
    EXPECT_EQ(g.input(g.px(3), g.px(1), INPUT_RELEASE_PRIMARY), "T3,3");
    // Released outside the grid: nothing.
    g.input(g.px(3), g.px(3), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(-40, g.px(3), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.px(3), g.px(3), INPUT_RELEASE_PRIMARY), "(null)");

    // Below a column at any distance, right of a row: its count.
    EXPECT_EQ(g.input(g.px(2), g.px(4), INPUT_PRESS_PRIMARY), "D2");
    EXPECT_EQ(g.input(g.px(0), 5000, INPUT_PRESS_SECONDARY), "D0");
    EXPECT_EQ(g.input(g.px(4), g.px(3), INPUT_PRESS_PRIMARY), "D7");
    EXPECT_EQ(g.input(g.px(9), g.px(0), INPUT_PRESS_PRIMARY), "D4");
    // Left of or above the grid, or the corner: nothing.
    EXPECT_EQ(g.input(5, g.px(1), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(1), 5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(4), g.px(4), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.px(1), g.px(1), INPUT_PRESS_MIDDLE), "(null)");
    EXPECT_EQ(g.input(g.px(1), g.px(1), 'x'), "(null)");
}

TEST(TentsInterface, SecondButtonDragMarksAStraightStretch) {
    // Row 0 holds a tree at (4,0).
    game g("6x6", "dagieb_a,2,1,1,1,0,2,2,1,0,1,1,2");
    ASSERT_TRUE(g.play("T0,0;N2,0"));
    g.input(g.px(0), g.px(0), INPUT_PRESS_SECONDARY);
    // Drifting a little off the row still drags along it.
    EXPECT_EQ(g.input(g.px(3), g.px(1), INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.px(5), g.px(1), INPUT_RELEASE_SECONDARY), "N1,0;B2,0;N3,0;N5,0");
    // Down a column: the larger distance wins.
    g.input(g.px(1), g.px(1), INPUT_PRESS_SECONDARY);
    EXPECT_EQ(g.input(g.px(2), g.px(3), INPUT_RELEASE_SECONDARY), "N1,1;N1,2;N1,3");
    // A tie is taken as a row.
    g.input(g.px(1), g.px(1), INPUT_PRESS_SECONDARY);
    EXPECT_EQ(g.input(g.px(3), g.px(3), INPUT_RELEASE_SECONDARY), "N1,1;N2,1;N3,1");
    // Dragged out of the grid and back in: the last place inside counts;
    // released outside: nothing.
    g.input(g.px(1), g.px(2), INPUT_PRESS_SECONDARY);
    g.input(g.px(1), -50, INPUT_DRAG_SECONDARY);
    EXPECT_EQ(g.input(g.px(1), -50, INPUT_RELEASE_SECONDARY), UI_UPDATE_TEXT);
}

// ---------------------------------------------------------------------------
// Drawing

// The polygons with four corners: contact diamonds.
std::vector<std::vector<int>> diamonds(const game &g) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &a : g.calls("polygon"))
        if (a.size() == 10) out.push_back(a);
    return out;
}

TEST(TentsDrawing, SquaresCountsAndContactDiamonds) {
    int w, h;
    puzzle_params *p = params("4x4");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 4 * 32 + 48 + 16);
    EXPECT_EQ(h, 4 * 32 + 48 + 16);
    ops.params_free(p);

    game g("4x4", small);
    g.redraw();
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    EXPECT_EQ(g.calls("line").size(), 10u);     // the grid, drawn once
    EXPECT_EQ(g.calls("set_clip").size(), 16u);  // every square
    EXPECT_EQ(g.calls("circle").size(), 10u);    // two trees of five circles
    const std::vector<std::string> numbers = g.texts();
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "1", "0", "1", "0", "1", "0"}));
    for (const std::vector<int> &t : g.calls("text")) {
        EXPECT_EQ(t[2], FONT_VARIABLE_BOLD);
        EXPECT_EQ(t[3], 16);
        EXPECT_EQ(t[5], 1);
    }

    // Nothing changed, nothing drawn.
    g.redraw();
    EXPECT_TRUE(g.calls("fill_rect").empty());
    EXPECT_TRUE(g.calls("text").empty());

    // Two tents diagonally next to each other: one diamond, drawn by each
    // of the four squares of their block, at the shared corner.
    ASSERT_TRUE(g.play("T2,2;T3,3"));
    g.redraw();
    const std::vector<std::vector<int>> d = diamonds(g);
    ASSERT_EQ(d.size(), 4u);
    const int cx = 16 + 3 * 32, cy = 16 + 3 * 32, r = 2 * 32 / 5;
    for (const std::vector<int> &a : d)
        EXPECT_EQ(a, (std::vector<int>{cx - r, cy, cx, cy - r, cx + r, cy, cx, cy + r, 6, 1}));
    // The tent at (3,3) has no tree and stands in error (dark background),
    // and the counts of row 3 and column 3 can no longer be met.
    int dark = 0, grey_counts = 0;
    for (const std::vector<int> &f : g.calls("fill_rect")) {
        dark += f[4] == 8;
        grey_counts += f[4] == 6;
    }
    EXPECT_EQ(dark, 1);
    EXPECT_EQ(grey_counts, 2);

    // A count marked done is drawn light.
    ASSERT_TRUE(g.play("B3,3;D1"));
    g.redraw();
    bool light = false;
    for (const drawn_call &c : g.drawn.rec.calls)
        if (c.op == "text" && c.args[0] == 32 + 32) light = c.args[5] == 11;
    EXPECT_TRUE(light);
}

TEST(TentsDrawing, DragShowsItsResultBeforeTheRelease) {
    game g("4x4", small);
    g.redraw();
    g.input(g.px(1), g.px(3), INPUT_PRESS_SECONDARY);
    g.input(g.px(3), g.px(3), INPUT_DRAG_SECONDARY);
    g.redraw();
    // Three squares of row 3 drawn grey (no-tent marks to be).
    int marked = 0;
    for (const std::vector<int> &f : g.calls("fill_rect")) marked += f[4] == 2;
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(g.input(g.px(3), g.px(3), INPUT_RELEASE_SECONDARY), "N1,3;N2,3;N3,3");
}

// ---------------------------------------------------------------------------
// Through the controller

struct TentsGame : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, w = 600, h = 600;

    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        fit();
    }
    void fit() {
        w = h = 600;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override {
        if (c) controller_destroy(c);
    }
    const tents_state *st() const { return ts(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    void tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_PRIMARY, false);
    }
    void drag2(int x0, int y0, int x1, int y1) {
        controller_handle_input(c, px(x0), px(y0), INPUT_PRESS_SECONDARY, false);
        controller_handle_input(c, px(x1), px(y1), INPUT_DRAG_SECONDARY, false);
        controller_handle_input(c, px(x1), px(y1), INPUT_RELEASE_SECONDARY, false);
    }
    std::string row(int y) const {
        std::string r;
        for (int x = 0; x < st()->w; x++) r += ".#Tx"[st()->grid[y * st()->w + x]];
        return r;
    }
    std::string tents_of(const tents_state *s) const {
        std::string out;
        for (int i = 0; i < s->w * s->h; i++) out += s->grid[i] == TENTS_TENT ? 'T' : '-';
        return out;
    }
};

// 6x6de#1: row 0 is "T...#T"; the other tents at (2,1), (0,3), (3,4), (1,5), (5,5).
TEST_F(TentsGame, PlayedByTapsAndADragToCompletedWithBlankSquaresLeft) {
    start("6x6de", "1");
    EXPECT_STREQ(controller_aux(c), "S;T0,0;T5,0;T2,1;T0,3;T3,4;T1,5;T5,5");
    EXPECT_EQ(rec.first_outside(w, h), "");
    tap(0, 0);
    tap(5, 0);
    EXPECT_EQ(row(0), "T...#T");
    drag2(0, 0, 5, 0);
    EXPECT_EQ(row(0), "Txxx#T");  // only the blank squares are marked
    const int moves = controller_history_count(c);
    tap(2, 1);
    tap(0, 3);
    tap(3, 4);
    tap(1, 5);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    tap(5, 5);
    EXPECT_EQ(controller_history_count(c), moves + 5);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    int blank = 0;
    for (int i = 0; i < 36; i++) blank += st()->grid[i] == TENTS_BLANK;
    EXPECT_GT(blank, 10);
}

TEST_F(TentsGame, DiagonalTentsShowOneDiamondAndALoneTentIsMarked) {
    start("6x6de", "1");
    // (1,2) and (2,3) touch at a corner; both stand beside the tree (2,2)
    // only.  (5,2) has no tree beside it at all.
    rec.calls.clear();
    tap(1, 2);
    tap(2, 3);
    tap(5, 2);
    std::vector<std::vector<int>> d;
    int dark = 0;
    for (const drawn_call &call : rec.calls) {
        if (call.op == "polygon" && call.args.size() == 10) d.push_back(call.args);
        if (call.op == "fill_rect" && call.args[4] == 8) dark++;
    }
    // Each redraw draws only what changed: the second tap's redraw draws the
    // four squares of the block, each with the diamond at the one corner.
    ASSERT_GE(d.size(), 4u);
    const int cx = tile / 2 + 2 * tile, cy = tile / 2 + 3 * tile;
    for (const std::vector<int> &a : d) {
        EXPECT_EQ(a[2], cx);
        EXPECT_EQ(a[1], cy);
    }
    EXPECT_GE(dark, 3);  // the two tents of one tree, then the lone tent
    int *e = tents_find_errors(st(), st()->grid);
    EXPECT_TRUE(e[2 * 6 + 5] & TENTS_ERR_GROUP);
    EXPECT_TRUE(e[2 * 6 + 1] & TENTS_ERR_GROUP);
    safe_free(e);
}

TEST_F(TentsGame, SolveFromTheAuxTextAndFromAGameIdGiveTheSameTents) {
    start("8x8dt", "tessivane");
    const std::string desc = controller_desc(c);
    ASSERT_NE(controller_aux(c), nullptr);
    tap(0, 0);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    const std::string from_aux = tents_of(st());

    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    controller_new_game(d);
    std::string id = "8x8:" + desc;
    option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>(id.c_str()), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    ASSERT_EQ(controller_apply_form(d, FORM_GAME_REF, items), nullptr);
    controller_new_game(d);
    EXPECT_EQ(controller_aux(d), nullptr);
    EXPECT_EQ(controller_solve(d), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    EXPECT_EQ(tents_of(ts(controller_current_state(d))), from_aux);
    controller_destroy(d);
}

TEST_F(TentsGame, SavedAndReadBackWithItsDoneMarks) {
    start("6x6dt", "1");
    controller_handle_input(c, px(2), px(6), INPUT_PRESS_PRIMARY, false);  // column 2
    controller_handle_input(c, px(6), px(4), INPUT_PRESS_PRIMARY, false);  // row 4
    tap(3, 3);
    EXPECT_EQ(st()->done[2], 1);
    EXPECT_EQ(st()->done[6 + 4], 1);
    const std::string saved = saved_game_text(c);

    controller *d = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    const tents_state *back = ts(controller_current_state(d));
    EXPECT_EQ(std::string(back->done, back->done + 12), std::string(st()->done, st()->done + 12));
    EXPECT_EQ(std::string(back->grid, back->grid + 36), std::string(st()->grid, st()->grid + 36));
    EXPECT_EQ(saved_game_text(d), saved);
    // Drawn with the done counts light.
    rec.calls.clear();
    int dw = 600, dh = 600;
    controller_fit_size(d, &dw, &dh, false);
    controller_redraw(d);
    int light = 0;
    for (const drawn_call &call : rec.calls) light += call.op == "text" && call.args[5] == 11;
    EXPECT_EQ(light, 2);
    // A saved game whose solve move is a bare "S" does not read as solved.
    const std::string forged = saved.substr(0, saved.find("NSTATES")) +
                               saved_game_record("NSTATES", "2") +
                               saved_game_record("STATEPOS", "2") + saved_game_record("SOLVE", "S");
    ASSERT_EQ(load_game_text(d, forged), nullptr);
    EXPECT_EQ(controller_outcome(d), 0);
    controller_redraw(d);
    EXPECT_EQ(controller_last_status(d), std::string(""));
    controller_destroy(d);
}

}  // namespace
