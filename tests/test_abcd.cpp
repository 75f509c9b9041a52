#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/abcd.h"
#include "puzzles/catalogue.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"

namespace {

const int T = 36, O = T / 4;

// A 3 x 3 game with three letters and every clue shown; its one solution:
//   A B A
//   B C B
//   A B A
const char *const SMALL = "2,1,0,0,2,1,2,1,0,2,1,0,0,2,1,2,1,0,";
const char *const SMALL_SOLVE = "SABABCBABA";

const char *const PRESETS[] = {"4x4n4",  "4x4n4R", "5x5n4R", "6x6n4R",
                               "7x7n3R", "7x7n4R", "7x7n5R"};

std::string text_of(char *t) { return take_text(t); }

// The move that puts a letter in cell (x, y).
std::string put(int x, int y, char letter) {
    return "R" + std::to_string(x) + "," + std::to_string(y) + "," + letter;
}

const abcd_grid *grid_of(const puzzle_state *s) { return reinterpret_cast<const abcd_grid *>(s); }

// A game with its interface state and a view on a recording canvas.
struct game : played_game {
    game(const char *params, const char *desc) : played_game(abcd, params, desc, T) {}
    const abcd_grid *g() const { return grid_of(s); }
    // One character per cell: its letter, or '.'.
    std::string cells() const {
        std::string out;
        for (int i = 0; i < g()->w * g()->h; i++)
            out += g()->grid[i] == ABCD_EMPTY ? '.' : static_cast<char>('A' + g()->grid[i]);
        return out;
    }
    // The pencil marks of one cell as letters.
    std::string marks(int x, int y) const {
        std::string out;
        for (int k = 0; k < g()->n; k++)
            if (g()->pencil[(y * g()->w + x) * g()->n + k]) out += static_cast<char>('A' + k);
        return out;
    }
    // What an input gives: a move, "UI" for an interface change, or "(null)".
    std::string input(int x, int y, int button, bool alt = false) {
        const std::string m = played_game::input(x, y, button, alt);
        return m == UI_UPDATE_TEXT ? "UI" : m;
    }
    int cell_x(int x) const { return O + (g()->n + x) * T + T / 2; }
    int cell_y(int y) const { return O + (g()->n + y) * T + T / 2; }
    std::string on_cell(int x, int y, int button, bool alt = false) {
        return input(cell_x(x), cell_y(y), button, alt);
    }
    // Plays a move and tells the interface, as the controller does.
    void apply(const std::string &move) { ASSERT_TRUE(played_game::apply(move)) << move; }
    bool lit(int key) const { return ops.key_lit(ui, key); }
    // The colour of the text drawn at the centre of a square, or -1.
    int text_colour(int X, int Y) const {
        for (const drawn_call &d : drawn.rec.calls)
            if (d.op == "text" && d.args[0] == X + T / 2 && d.args[1] == Y + T / 2) return d.args[5];
        return -1;
    }
    int fill_colour(int x, int y) const {
        for (const drawn_call &d : drawn.rec.calls)
            if (d.op == "fill_rect" && d.args[0] <= x && x < d.args[0] + d.args[2] &&
                d.args[1] <= y && y < d.args[1] + d.args[3])
                return d.args[4];
        return -1;
    }
};

// ---------------------------------------------------------------------------
// Parameters

TEST(AbcdParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"5x5", "5x5n4", "5x5n4", nullptr},  // keeps the default's letters, clears the flags
        {"6x4n5D", "6x4n5D", "6x4n5D", nullptr},
        {"6x4n5R", "6x4n5R", "6x4n5", nullptr},
        {"6x4n5RD", "6x4n5R", "6x4n5", nullptr},
        {"7n3", "7x7n3", "7x7n3", nullptr},
        {"12x12n3DR", "12x12n3DR", "12x12n3D", "Letters for Diagonal mode must be at least 5"},
        {"11x11n5DR", "11x11n5DR", "11x11n5D", nullptr},
        {"2x5", "2x5n4", "2x5n4", "Width must be at least 3"},
        {"5x2", "5x2n4", "5x2n4", "Height must be at least 3"},
        {"13x5", "13x5n4", "13x5n4", "Width must be no more than 12"},
        {"5x13", "5x13n4", "5x13n4", "Height must be no more than 12"},
        {"5x5n2", "5x5n2", "5x5n2", "Letters must be at least 3"},
        {"5x5n2D", "5x5n2D", "5x5n2D", "Letters for Diagonal mode must be at least 5"},
        {"5x5n4D", "5x5n4D", "5x5n4D", "Letters for Diagonal mode must be at least 5"},
        {"5x5n10", "5x5n10", "5x5n10", "Letters must be no more than 9"},
        {"99999999999x5", "2147483647x5n4", "2147483647x5n4", "Width must be no more than 12"},
        {"", "0x0n4", "0x0n4", "Width must be at least 3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(abcd, r.text);
        EXPECT_EQ(text_of(abcd.params_format(p, true)), r.full);
        EXPECT_EQ(text_of(abcd.params_format(p, false)), r.brief);
        for (bool full : {false, true}) {
            const char *e = abcd.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        abcd.params_free(p);
    }
}

// Generating is refused where no game would come in a minute; a game given
// by its description is still read, whatever its size.
TEST(AbcdParams, GridsTooLargeToGenerateAreRefusedOnlyForGenerating) {
    struct row {
        const char *text;
        bool refused;
    };
    const row rows[] = {
        {"12x12n3", false},  {"11x9n4", false},   {"10x10n4", true},  {"12x7n5", false},
        {"11x8n5", true},    {"11x7n6", false},   {"10x8n6", true},   {"12x6n7", false},
        {"11x7n7", true},    {"11x7n9", false},   {"10x8n9", true},   {"11x11n5D", false},
        {"12x11n5D", true},  {"12x8n6D", false},  {"11x9n6D", true},  {"12x7n7D", false},
        {"11x8n7D", true},   {"12x7n9D", false},  {"11x8n9D", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(abcd, r.text);
        EXPECT_EQ(abcd.params_check(p, false), nullptr);
        const char *e = abcd.params_check(p, true);
        EXPECT_STREQ(e ? e : "", r.refused ? "Too many cells for this many letters" : "");
        abcd.params_free(p);
    }
    for (const char *params : {"12x12n9", "12x12n9D"}) {
        SCOPED_TRACE(params);
        puzzle_params *p = parse_params(abcd, params);
        std::string desc;
        for (int i = 0; i < 24 * 9; i++) desc += "-,";
        EXPECT_EQ(abcd.desc_check(p, desc.c_str()), nullptr);
        abcd.params_free(p);
    }
}

TEST(AbcdParams, PresetsAndSettingsForm) {
    const char *titles[] = {"4x4, 4 letters Easy", "4x4, 4 letters Hard", "5x5, 4 letters Hard",
                            "6x6, 4 letters Hard", "7x7, 3 letters Hard", "7x7, 4 letters Hard",
                            "7x7, 5 letters Hard"};
    for (int i = 0; i < 7; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(abcd.preset_at(i, &title, &p));
        EXPECT_EQ(text_of(title), titles[i]);
        EXPECT_EQ(text_of(abcd.params_format(p, true)), PRESETS[i]);
        EXPECT_EQ(abcd.params_check(p, true), nullptr);
        abcd.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(abcd.preset_at(7, &title, &p));
    EXPECT_FALSE(abcd.preset_at(-1, &title, &p));

    p = abcd.params_default();
    EXPECT_EQ(text_of(abcd.params_format(p, true)), "5x5n4R");
    abcd.params_free(p);

    // The form shows "Allow diagonal touching", the opposite of the flag.
    p = parse_params(abcd, "8x6n5D");
    option_item *form = abcd.settings_form(p);
    const char *names[] = {"Width", "Height", "Letters", "Remove clues",
                           "Allow diagonal touching"};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(form[i].name, names[i]);
    EXPECT_EQ(form[5].type, OPT_END);
    EXPECT_STREQ(form[2].text, "5");
    EXPECT_FALSE(option_toggle(form[3]));
    EXPECT_FALSE(option_toggle(form[4]));
    option_set_toggle(form[3], true);
    option_set_toggle(form[4], true);
    puzzle_params *q = abcd.settings_apply(form);
    EXPECT_EQ(text_of(abcd.params_format(q, true)), "8x6n5R");
    option_items_free(form);
    abcd.params_free(q);
    abcd.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(AbcdDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string long_desc(100000, '-');
    const row rows[] = {
        {"3x3n3", SMALL, nullptr},
        {"3x3n3", "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,", nullptr},
        {"3x3n3", "------------------", nullptr},  // commas are optional
        {"3x3n3", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", nullptr},
        {"3x3n3", "3,1,0,0,2,1,2,1,0,2,1,0,0,2,1,2,1,0,",
         "Description contains invalid number clue."},  // 3 > 3 / 2 + 1
        {"4x3n3", "3,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,", nullptr},
        {"4x3n3", "-,-,-,-,-,-,-,-,-,3,-,-,-,-,-,-,-,-,-,-,-,",
         "Description contains invalid number clue."},  // a column of 3
        {"3x3n3", "99999999999999999999,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,",
         "Description contains invalid number clue."},
        {"3x3n3", "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,", "Description contains not enough clues."},
        {"3x3n3", "", "Description contains not enough clues."},
        {"3x3n3", "-------------------", "Description contains too many clues."},
        {"3x3n3", long_desc.c_str(), "Description contains too many clues."},
        {"3x3n3", "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,a,", "Invalid character in description."},
        {"3x3n3", "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-, ", "Invalid character in description."},
        {"2x3n3", "-", "Width must be at least 3"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + std::string(r.desc).substr(0, 40));
        puzzle_params *p = parse_params(abcd, r.params);
        const char *e = abcd.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        abcd.params_free(p);
    }
}

TEST(AbcdDesc, ReaderFillsCluesInOrder) {
    game g("4x3n3", "2,-,0,1,1,1,-,-,-,0,1,2,2,0,1,1,1,1,0,2,0,");
    const int want[] = {2, -1, 0, 1, 1, 1, -1, -1, -1, 0, 1, 2, 2, 0, 1, 1, 1, 1, 0, 2, 0};
    for (int i = 0; i < 21; i++) EXPECT_EQ(g.g()->clues[i], want[i]) << i;
    EXPECT_EQ(g.cells(), "............");
    EXPECT_EQ(g.marks(0, 0), "");
    EXPECT_FALSE(g.g()->completed);
}

// ---------------------------------------------------------------------------
// Moves and completion

TEST(AbcdMoves, LettersPencilMarksAndDoneMarks) {
    game g("3x3n3", SMALL);
    ASSERT_TRUE(g.play("R1,0,B"));
    ASSERT_TRUE(g.play("P0,1,A"));
    ASSERT_TRUE(g.play("P0,1,C"));
    EXPECT_EQ(g.cells(), ".B.......");
    EXPECT_EQ(g.marks(0, 1), "AC");
    ASSERT_TRUE(g.play("P0,1,A"));  // toggles off
    EXPECT_EQ(g.marks(0, 1), "C");
    ASSERT_TRUE(g.play("R0,1,-"));  // an empty cell loses its marks
    EXPECT_EQ(g.marks(0, 1), "");
    ASSERT_TRUE(g.play("R1,0,B"));  // the same letter again empties the cell
    EXPECT_EQ(g.cells(), ".........");

    ASSERT_TRUE(g.play("M"));
    for (int i = 0; i < 9; i++) EXPECT_EQ(g.marks(i % 3, i / 3), "ABC");
    ASSERT_TRUE(g.play("P2,2,-"));
    EXPECT_EQ(g.marks(2, 2), "");

    ASSERT_TRUE(g.play("D17"));
    EXPECT_EQ(g.g()->done[17], 1);
    ASSERT_TRUE(g.play("D17"));
    EXPECT_EQ(g.g()->done[17], 0);
}

TEST(AbcdMoves, MalformedAndOutOfRangeMovesAreRefused) {
    game g("3x3n3", SMALL);
    const char *refused[] = {
        "R3,0,A", "R0,3,A", "R-1,0,A", "R0,-1,A", "R0,0,D", "R0,0,a", "R0,0,", "R0,0",
        "R0,A",   "R,0,A",  "Rx,0,A",  "R0 0,A",  "P0,0,D", "P9999999999,0,A",
        "D18",    "D-1",    "D",       "Dx",      "SABABCBAB",  "SABABCBABD", "S",
        "X",      "",       "r0,0,A",
        // A solution that breaks a rule is no solution.
        "SAAAAAAAAA", "SABABCBABC",
    };
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
    EXPECT_EQ(g.cells(), ".........");
    EXPECT_TRUE(g.play("R 1, 2,C"));  // the numbers read as the standard conversion reads them
    EXPECT_EQ(g.cells(), ".......C.");
}

TEST(AbcdMoves, CompletionFollowsTheRules) {
    // Every count matches, yet A touches A: not completed.
    game t("3x3n3", "2,1,0,1,1,1,1,1,1,1,1,1,1,1,1,2,1,0,");
    const char *touching = "AABBCACBA";
    for (int i = 0; i < 9; i++) {
        ASSERT_TRUE(t.play(put(i % 3, i / 3, touching[i])));
    }
    EXPECT_FALSE(t.g()->completed);
    EXPECT_EQ(abcd_check(t.g()), -1);

    game g("3x3n3", SMALL);
    for (int i = 0; i < 9; i++) {
        ASSERT_TRUE(g.play(put(i % 3, i / 3, SMALL_SOLVE[i + 1])));
        EXPECT_EQ(g.g()->completed, i == 8) << i;
        EXPECT_EQ(abcd_check(g.g()), i == 8 ? 0 : 1) << i;
    }
    // "-" on a filled cell leaves the flag alone; a letter recomputes it.
    ASSERT_TRUE(g.play("R2,2,-"));
    EXPECT_TRUE(g.g()->completed);
    ASSERT_TRUE(g.play("R2,2,A"));
    EXPECT_TRUE(g.g()->completed);
    ASSERT_TRUE(g.play("R1,1,C"));  // the letter already there: emptied
    EXPECT_FALSE(g.g()->completed);
    ASSERT_TRUE(g.play("R1,1,B"));  // B under B and over B
    EXPECT_FALSE(g.g()->completed);
    EXPECT_EQ(abcd_check(g.g()), -1);
    ASSERT_TRUE(g.play("R1,1,C"));
    EXPECT_TRUE(g.g()->completed);
    EXPECT_FALSE(g.g()->cheated);
    EXPECT_EQ(abcd.outcome(g.s), 1);

    // The solve move marks the position as made by the solver.
    game h("3x3n3", SMALL);
    ASSERT_TRUE(h.play(SMALL_SOLVE));
    EXPECT_TRUE(h.g()->completed);
    EXPECT_TRUE(h.g()->cheated);
    ASSERT_TRUE(h.play("D0"));
    EXPECT_TRUE(h.g()->cheated);
    ASSERT_TRUE(h.play("P0,0,A"));
    EXPECT_FALSE(h.g()->cheated);
}

TEST(AbcdMoves, CornersCountOnlyWithoutDiagonals) {
    // Counts are all missing: only touching letters matter.
    std::string none;
    for (int i = 0; i < 6 * 5; i++) none += "-,";
    const char *fill = "ABCDEBCDEACDEAB";  // every letter touches its twin at a corner
    for (const char *params : {"3x3n5", "3x3n5D"}) {
        SCOPED_TRACE(params);
        game g(params, none.c_str());
        for (int i = 0; i < 9; i++) {
            ASSERT_TRUE(g.play(put(i % 3, i / 3, fill[i])));
        }
        EXPECT_EQ(g.g()->completed, std::strcmp(params, "3x3n5") == 0);
    }
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(AbcdSolver, RunsTakeTheLetterOnlyWhenTheRoomIsJustEnough) {
    struct row {
        int need;
        const char *blocked;  // cells of row 0 without the letter as a candidate
        const char *want;
    };
    const row rows[] = {
        {2, ".....", "....."},  // room for 3
        {3, ".....", "A.A.A"},  // one run of 5 taking 3
        {2, "..x..", "....."},  // two runs of 2: even runs stay open
        {3, ".x...", "A.A.A"},  // runs of 1 and 3
        {2, ".x...", "....."},
        {0, ".....", "....."},  // nothing needed: not a run question
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.blocked) + " needs " + std::to_string(r.need));
        abcd_grid *g = abcd_new(5, 3, 3, false);
        for (int x = 0; x < 5; x++)
            if (r.blocked[x] == 'x') g->pencil[x * 3] = 0;
        std::vector<int> remaining(8 * 3, -1);
        remaining[0] = r.need;
        const bool placed = abcd_runs(g, remaining.data(), false, 0);
        std::string row0;
        for (int x = 0; x < 5; x++) row0 += g->grid[x] == 0 ? 'A' : '.';
        EXPECT_EQ(row0, r.want);
        EXPECT_EQ(placed, std::strcmp(r.want, ".....") != 0);
        if (placed) {
            EXPECT_EQ(remaining[0], 0);
            EXPECT_EQ(remaining[(3 + 0) * 3], -1);  // an absent column count stays absent
            EXPECT_EQ(g->pencil[(1 * 5 + 0) * 3], 0);  // the cell below lost the letter
        }
        abcd_free(g);
    }
}

TEST(AbcdSolver, SolvesOrSaysWhyNot) {
    game g("3x3n3", SMALL);
    const char *error;
    EXPECT_EQ(g.solve(&error), SMALL_SOLVE);

    struct row {
        const char *desc, *error;
    };
    const row rows[] = {
        // No counts at all: the deductions have nothing to start from.
        {"-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,", "Solver could not find a unique solution."},
        // Every row wants two of A and two of B: more than three cells hold.
        {"2,2,0,2,2,0,2,2,0,-,-,-,-,-,-,-,-,-,", nullptr},
        // Every count zero: no letter can go anywhere.
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,", "No solution exists for this puzzle."},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game b("3x3n3", r.desc);
        EXPECT_EQ(b.solve(&error), "(null)");
        ASSERT_NE(error, nullptr);
        if (r.error) {
            EXPECT_STREQ(error, r.error);
        }
    }
}

TEST(AbcdSolver, SolveMoveTrustsOnlyAHintThatSolvesTheGame) {
    game g("3x3n3", SMALL);
    const char *error;
    EXPECT_EQ(g.solve(&error, "SABABCBABA and more"), SMALL_SOLVE);
    const char *bad[] = {"", "S", "SABA", "SAAAAAAAAA", "SBABACABAB", "xABABCBABA"};
    for (const char *aux : bad) EXPECT_EQ(g.solve(&error, aux), SMALL_SOLVE) << aux;
}

TEST(AbcdGenerate, PinnedGames) {
    std::string aux;
    EXPECT_EQ(generate_desc(abcd, "4x4n4", "1", &aux),
              "1,0,1,2,1,2,1,0,2,1,1,0,1,1,1,1,1,2,1,0,2,0,1,1,1,1,2,0,1,1,0,2,");
    EXPECT_EQ(aux, "SCDADBACBACBABACD");
}

TEST(AbcdGenerate, EveryPresetGivesAGameTheSolverSolves) {
    const char *seeds[] = {"1", "tessivane", "42"};
    for (const char *params : PRESETS) {
        for (const char *seed : seeds) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(abcd, params, seed, &aux);
            EXPECT_EQ(generate_desc(abcd, params, seed), desc);
            game g(params, desc.c_str());
            const bool hard = std::strchr(params, 'R') != nullptr;
            EXPECT_EQ(desc.find('-') != std::string::npos, hard);
            const char *error;
            EXPECT_EQ(g.solve(&error), aux);
            ASSERT_TRUE(g.play(aux));
            // With every count shown, each counts the letters of the answer.
            if (!hard) {
                const abcd_grid *s = g.g();
                for (int y = 0; y < s->h; y++)
                    for (int k = 0; k < s->n; k++) {
                        int c = 0;
                        for (int x = 0; x < s->w; x++) c += s->grid[y * s->w + x] == k;
                        EXPECT_EQ(s->clues[y * s->n + k], c);
                    }
            }
        }
    }
}

TEST(AbcdGenerate, NoDiagonalGamesKeepCornersApart) {
    std::string aux;
    const std::string desc = generate_desc(abcd, "5x4n5D", "corners", &aux);
    game g("5x4n5D", desc.c_str());
    ASSERT_TRUE(g.play(aux));
    EXPECT_TRUE(g.g()->completed);
    for (int y = 0; y + 1 < 4; y++)
        for (int x = 0; x < 5; x++) {
            const unsigned char v = g.g()->grid[y * 5 + x];
            if (x > 0) {
                EXPECT_NE(v, g.g()->grid[(y + 1) * 5 + x - 1]);
            }
            if (x < 4) {
                EXPECT_NE(v, g.g()->grid[(y + 1) * 5 + x + 1]);
            }
        }
}

// ---------------------------------------------------------------------------
// Interface

TEST(AbcdInterface, KeysAndTheirLights) {
    puzzle_params *p = parse_params(abcd, "5x5n5");
    int n = 0;
    key_binding *keys = abcd.key_list(p, &n);
    ASSERT_EQ(n, 7);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(keys[i].button, 'A' + i);
        EXPECT_EQ(keys[i].label, nullptr);
    }
    EXPECT_EQ(keys[5].button, 8);
    EXPECT_EQ(keys[6].button, '+');
    EXPECT_STREQ(keys[6].label, "Add");
    key_bindings_free(keys, n);
    abcd.params_free(p);

    game g("3x3n3", SMALL);
    EXPECT_EQ(g.input(0, 0, 'D'), "(null)");  // beyond the letters
    EXPECT_EQ(g.input(0, 0, 'B'), "UI");
    EXPECT_TRUE(g.lit('B'));
    EXPECT_FALSE(g.lit('A'));
    EXPECT_EQ(g.input(0, 0, 'B'), "UI");  // the same key again: none selected
    EXPECT_FALSE(g.lit('B'));
    EXPECT_EQ(g.input(0, 0, 8), "UI");
    EXPECT_TRUE(g.lit(8));
    EXPECT_EQ(g.input(0, 0, 'q'), "(null)");
}

TEST(AbcdInterface, LetterFirstEntry) {
    game g("3x3n3", SMALL);
    ASSERT_EQ(g.input(0, 0, 'C'), "UI");
    EXPECT_EQ(g.on_cell(1, 1, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(g.on_cell(1, 1, INPUT_RELEASE_PRIMARY), "R1,1,C");
    g.apply("R1,1,C");
    // With the second-button toggle the press itself enters the letter.
    EXPECT_EQ(g.on_cell(2, 2, INPUT_PRESS_PRIMARY, true), "R2,2,C");
    // A drag in between cancels the entry at the release, and the next
    // press only ends the drag.
    EXPECT_EQ(g.on_cell(0, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(g.on_cell(0, 0, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.on_cell(0, 0, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.on_cell(2, 2, INPUT_PRESS_PRIMARY, true), "UI");
    EXPECT_EQ(g.on_cell(2, 2, INPUT_PRESS_PRIMARY, true), "R2,2,C");
    // The second button pencils the selected letter into an empty cell.
    EXPECT_EQ(g.on_cell(0, 1, INPUT_PRESS_SECONDARY), "P0,1,C");
    // Clear empties.
    ASSERT_EQ(g.input(0, 0, 8), "UI");
    EXPECT_EQ(g.on_cell(1, 1, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(g.on_cell(1, 1, INPUT_RELEASE_PRIMARY), "R1,1,-");
    EXPECT_EQ(g.on_cell(0, 1, INPUT_PRESS_SECONDARY), "P0,1,-");
}

TEST(AbcdInterface, CellFirstEntryAndPencilHighlight) {
    game g("3x3n3", SMALL);
    EXPECT_EQ(g.on_cell(2, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(g.input(0, 0, 'A'), "R2,0,A");
    g.apply("R2,0,A");
    // The highlight went with the letter: a key now selects instead.
    EXPECT_EQ(g.input(0, 0, 'B'), "UI");
    EXPECT_TRUE(g.lit('B'));
    EXPECT_EQ(g.input(0, 0, 'B'), "UI");

    // A second press on the highlighted cell hides the highlight.
    EXPECT_EQ(g.on_cell(1, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(g.on_cell(1, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(g.input(0, 0, 'C'), "UI");  // selects: nothing highlighted
    EXPECT_EQ(g.input(0, 0, 'C'), "UI");

    // Pencil mode stays on the cell for several marks.
    EXPECT_EQ(g.on_cell(0, 2, INPUT_PRESS_SECONDARY), "UI");
    EXPECT_EQ(g.input(0, 0, 'A'), "P0,2,A");
    g.apply("P0,2,A");
    EXPECT_EQ(g.input(0, 0, 'B'), "P0,2,B");
    EXPECT_EQ(g.input(0, 0, 8), "P0,2,-");
    // A letter entered in the pencilled cell hides the pencil highlight.
    g.apply("R0,2,B");
    EXPECT_EQ(g.input(0, 0, 'A'), "UI");
    EXPECT_EQ(g.input(0, 0, 'A'), "UI");
    // A pencil highlight on a filled cell is hidden at once.
    EXPECT_EQ(g.on_cell(2, 0, INPUT_PRESS_SECONDARY), "UI");
    EXPECT_EQ(g.input(0, 0, 'A'), "UI");
}

TEST(AbcdInterface, AddPencilsOnlyWhileSomeMarkIsMissing) {
    game g("3x3n3", SMALL);
    EXPECT_EQ(g.input(0, 0, '+'), "M");
    g.apply("M");
    EXPECT_EQ(g.input(0, 0, '+'), "(null)");
    g.apply("R0,0,A");  // filled cells do not count
    g.apply("P0,0,B");
    EXPECT_EQ(g.input(0, 0, '+'), "(null)");
    g.apply("P1,0,B");
    EXPECT_EQ(g.input(0, 0, '+'), "M");
}

TEST(AbcdInterface, CluesToggleTheirDoneMarks) {
    game g("4x3n3", "2,-,0,1,1,1,-,-,-,0,1,2,2,0,1,1,1,1,0,2,0,");
    const int n = 3;
    // Row clue of row 1 for letter C, column clue of column 3 for letter B.
    EXPECT_EQ(g.input(O + 2 * T + 5, O + (n + 1) * T + 5, INPUT_PRESS_PRIMARY), "D5");
    EXPECT_EQ(g.input(O + (n + 3) * T + 5, O + 1 * T + 5, INPUT_PRESS_SECONDARY), "D19");
    // A missing clue, the heading corner, and squares beyond the grid or
    // left of the board hide the highlight.
    const int elsewhere[][2] = {
        {O + 0 * T + 5, O + (n + 2) * T + 5},  // row 2, letter A: no clue
        {O + T + 5, O + T + 5},
        {O + (n + 4) * T + 5, O + (n + 1) * T + 5},
        {O + (n + 1) * T + 5, O + (n + 3) * T + 5},
        {O - T - 5, O + (n + 1) * T + 5},  // would name row 0's last clue
        {O + (n + 1) * T + 5, O - T - 5},
    };
    for (const auto &xy : elsewhere) {
        g.on_cell(0, 0, INPUT_PRESS_PRIMARY);
        EXPECT_EQ(g.input(xy[0], xy[1], INPUT_PRESS_PRIMARY), "UI") << xy[0] << "," << xy[1];
        EXPECT_EQ(g.input(0, 0, 'A'), "UI");  // nothing highlighted: selects
        EXPECT_EQ(g.input(0, 0, 'A'), "UI");
    }
    EXPECT_EQ(g.input(O + 5, O + (n + 1) * T + 5, INPUT_DRAG_PRIMARY), "(null)");
}

TEST(AbcdInterface, CompletionHidesTheHighlight) {
    game g("3x3n3", SMALL);
    for (int i = 0; i < 8; i++) {
        g.apply(put(i % 3, i / 3, SMALL_SOLVE[i + 1]));
    }
    EXPECT_EQ(g.on_cell(0, 0, INPUT_PRESS_PRIMARY), "UI");
    g.apply("R2,2,A");
    EXPECT_TRUE(g.g()->completed);
    EXPECT_EQ(g.input(0, 0, 'A'), "UI");  // selects: the highlight is gone
}

// ---------------------------------------------------------------------------
// Drawing

TEST(AbcdDrawing, GeometryHeadingsAndChangedSquaresOnly) {
    puzzle_params *p = parse_params(abcd, "4x3n3");
    int w, h;
    abcd.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, T * 7 + 27);
    EXPECT_EQ(h, T * 6 + 27);
    abcd.params_free(p);

    std::string none;
    for (int i = 0; i < 7 * 5; i++) none += "-,";
    game d("4x3n5D", none.c_str());
    d.redraw();
    p = parse_params(abcd, "4x3n5D");
    abcd.size_for_tile(p, T, &w, &h);
    abcd.params_free(p);
    EXPECT_EQ(d.drawn.rec.first_outside(w, h), "");
    EXPECT_LE(d.drawn.rec.max_colour(), 11);
    // Headings along the corner's last row and down its last column.
    std::string headings;
    for (const drawn_call &c : d.drawn.rec.calls)
        if (c.op == "text" && c.args[5] == 4) headings += c.text;
    EXPECT_EQ(headings, "AABBCCDDE");
    EXPECT_EQ(d.drawn.rec.count("text"), 9);  // no clue is shown
    EXPECT_EQ(d.drawn.rec.count("polygon"), 12);  // the cell outlines
    EXPECT_EQ(d.drawn.rec.count("line"), 4 * 3 * 2);  // four marks at each inner corner
    EXPECT_EQ(d.drawn.rec.statuses.back(), "");

    d.apply("R0,0,A");
    d.redraw();
    EXPECT_EQ(d.drawn.rec.count("polygon"), 1);
    EXPECT_EQ(d.text_colour(O + 5 * T, O + 5 * T), 7);
    d.redraw();
    EXPECT_EQ(d.drawn.rec.calls.size(), 0u);

    // The pencil highlight's triangle, and marks in a 3-wide layout.
    d.on_cell(1, 0, INPUT_PRESS_SECONDARY);
    d.apply("P1,0,C");
    d.redraw();
    EXPECT_EQ(d.drawn.rec.count("polygon"), 2);
    const int px = O + 6 * T, py = O + 5 * T;
    bool mark = false;
    for (const drawn_call &c : d.drawn.rec.calls)
        if (c.op == "text" && c.text == "C")
            mark = c.args[0] == px + T * 11 / 14 && c.args[1] == py + T * 3 / 10 && c.args[3] == T / 3 &&
                   c.args[5] == 9;
    EXPECT_TRUE(mark);
}

TEST(AbcdDrawing, ErrorsDoneMarksAndStatus) {
    game d("4x3n3", "2,-,0,1,1,1,-,-,-,0,1,2,2,0,1,1,1,1,0,2,0,");
    d.redraw();
    // Row 0 wants no C: a C there darkens that clue square.
    const int cx = O + 2 * T, cy = O + 3 * T;
    EXPECT_EQ(d.text_colour(cx, cy), 5);
    d.apply("R0,0,C");
    d.redraw();
    EXPECT_EQ(d.fill_colour(cx + 1, cy + 1), 2);
    EXPECT_EQ(d.text_colour(cx, cy), 8);
    // Row 0 wants two A: with three of its four cells filled with other
    // letters it cannot have them.
    d.apply("R1,0,B");
    d.apply("R2,0,C");
    d.redraw();
    EXPECT_EQ(d.text_colour(O, cy), 8);
    // Two C side by side in row 0: both cells dark, letters light.
    d.apply("R1,0,C");
    d.redraw();
    EXPECT_EQ(d.fill_colour(O + 4 * T + 2, cy + 2), 2);
    EXPECT_EQ(d.text_colour(O + 4 * T, cy), 8);
    EXPECT_EQ(d.text_colour(O + 5 * T, cy), 8);

    // A done mark turns the number light grey.
    d.apply("D3");
    d.redraw();
    EXPECT_EQ(d.text_colour(O, O + 4 * T), 6);

    game s("3x3n3", SMALL);
    s.apply(SMALL_SOLVE);
    s.redraw();
    EXPECT_EQ(s.drawn.rec.statuses.back(), "Auto-solved.");
}

TEST(AbcdDrawing, ColoursAreGreysFarEnoughApart) {
    int n = 0;
    float *c = abcd.colour_table(nullptr, &n);
    ASSERT_EQ(n, 12);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(c[3 * i], c[3 * i + 1]);
        EXPECT_EQ(c[3 * i], c[3 * i + 2]);
    }
    // What is drawn on what: letters, numbers and marks on their squares.
    const int pairs[][2] = {{7, 1}, {8, 2}, {9, 1}, {5, 0},  {6, 0},  {10, 1},
                            {2, 1}, {3, 1}, {4, 0}, {7, 10}, {9, 10}, {2, 10}};
    for (const auto &pr : pairs)
        EXPECT_GE(std::abs(c[3 * pr[0]] - c[3 * pr[1]]), 0.2f) << pr[0] << " on " << pr[1];
    safe_free(c);
}

}  // namespace
