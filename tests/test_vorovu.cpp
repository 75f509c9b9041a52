#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/vorovu.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = vorovu;
const int T = 30;  // TILE 30, BORDER 3

const vorovu_state *vs(const puzzle_state *s) { return reinterpret_cast<const vorovu_state *>(s); }
vorovu_state *vs(puzzle_state *s) { return reinterpret_cast<vorovu_state *>(s); }

uint32_t track_edges(uint32_t c) { return (c >> VOROVU_EDGE_TRACK_SHIFT) & 15; }
uint32_t notrack_edges(uint32_t c) { return (c >> VOROVU_EDGE_NOTRACK_SHIFT) & 15; }

// A square that a rail may still be laid into.
bool takes_rail(uint32_t c) {
    const uint32_t e = track_edges(c);
    return !(c & (VOROVU_NOTRACK | VOROVU_CLUE)) && (e & (e - 1)) == 0;
}

// A small example: A beside row 0, B under column 1; the
// track runs (0,0) -> (1,0) and down column 1.
const char EXAMPLE[] = "5lAb,1,S4,0,0,S2,1,1,1";

struct game : played_game {
    game(const char *size, const char *desc) : played_game(vorovu, size, desc, T) {}
    const vorovu_state *st() const { return vs(s); }
    uint32_t cell(int x, int y) const { return st()->cells[y * st()->params.w + x]; }
    // Screen points: the centre of square (x, y), and a point near one of
    // its edges.
    int cx(int x) const { return 3 + (x + 1) * T + T / 2; }
    int cy(int y) const { return 3 + (y + 1) * T + T / 2; }
    std::string tap(int px, int py, bool second = false) {
        std::string a = act(px, py, second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY);
        std::string b = act(px, py, second ? INPUT_RELEASE_SECONDARY : INPUT_RELEASE_PRIMARY);
        return a + "|" + b;
    }
};

// The solver run on a copy of a position: result, level used.
struct solved {
    int result, used;
    std::vector<uint32_t> cells;
};

// The solve move from a current position with its first position.
std::string solve_from(const puzzle_state *first, const puzzle_state *now, const char **error) {
    *error = nullptr;
    return take_text(ops.solve_move(first, now, nullptr, error));
}

solved solve_copy(const puzzle_state *s, int maxdiff) {
    puzzle_state *t = ops.state_copy(s);
    solved out;
    out.result = vorovu_solve(vs(t), maxdiff, &out.used);
    const vorovu_state *v = vs(t);
    out.cells.assign(v->cells, v->cells + v->params.w * v->params.h);
    ops.state_free(t);
    return out;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(VorovuParams, ParseFormatAndCheck) {
    struct row {
        const char *start, *text, *full, *brief, *error;
    };
    const row rows[] = {
        // Without 'd' the difficulty stays; the 1-clue rule is on unless 'o'.
        {"8x8dt", "8x8", "8x8dt", "8x8", nullptr},
        {"8x8dh", "8x8dho", "8x8dho", "8x8", nullptr},
        {"8x8dh", "8x8dq", "8x8dt", "8x8", nullptr},
        {"8x8dh", "8x8d", "8x8dt", "8x8", nullptr},
        {"8x8de", "10", "10x10de", "10x10", nullptr},
        {"8x8de", "6x7o", "6x7deo", "6x7", nullptr},
        {"8x8dh", "16x16de", "16x16de", "16x16", nullptr},
        {"8x8dh", "3x9", "3x9dh", "3x9", "Width and height must both be at least four"},
        {"8x8dh", "9x3", "9x3dh", "9x3", "Width and height must both be at least four"},
        {"8x8dh", "17x5", "17x5dh", "17x5", "Width and height must both be at most 16"},
        {"8x8dh", "5x17", "5x17dh", "5x17", "Width and height must both be at most 16"},
        {"8x8dh", "99999999999x5", "2147483647x5dh", "2147483647x5",
         "Width and height must both be at most 16"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.start) + " + " + r.text);
        puzzle_params *p = parse_params(ops, r.start);
        ops.params_parse(p, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.brief);
        for (bool full : {false, true}) {
            const char *e = ops.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        ops.params_free(p);
    }
    puzzle_params *p = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(p, true)), "8x8dh");
    ops.params_free(p);
}

TEST(VorovuParams, PresetsAndSettingsForm) {
    const char *titles[] = {"6x6 Easy", "8x8 Easy", "8x8 Tricky", "8x8 Hard",
                            "9x9 Tricky", "9x9 Hard", "10x10 Tricky", "10x10 Hard"};
    const char *texts[] = {"6x6de", "8x8de", "8x8dt", "8x8dh", "9x9dt", "9x9dh", "10x10dt", "10x10dh"};
    for (int i = 0; i < 8; i++) {
        char *title = nullptr;
        puzzle_params *p = nullptr;
        ASSERT_TRUE(ops.preset_at(i, &title, &p));
        EXPECT_STREQ(title, titles[i]);
        EXPECT_EQ(take_text(ops.params_format(p, true)), texts[i]);
        safe_free(title);
        ops.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(ops.preset_at(8, &title, &p));

    p = parse_params(ops, "7x5deo");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, "5");
    EXPECT_STREQ(form[2].text, ":Easy:Tricky:Hard");
    EXPECT_EQ(form[2].value, 0);
    EXPECT_STREQ(form[3].name, "Disallow consecutive 1 clues");
    EXPECT_FALSE(option_toggle(form[3]));
    EXPECT_EQ(form[4].type, OPT_END);
    // A choice index past the list is a level the generator cannot make.
    form[2].value = 3;
    puzzle_params *bad = ops.settings_apply(form);
    EXPECT_STREQ(ops.params_check(bad, true), "Unknown difficulty level");
    ops.params_free(bad);
    form[2].value = 2;
    option_set_toggle(form[3], true);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "7x5dh");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(VorovuDesc, Check) {
    struct row {
        const char *size, *desc, *error;
    };
    const std::string big = "5lAb,1,1,1,S2147483648,S1,1,1,1";
    const row rows[] = {
        {"4x4", EXAMPLE, nullptr},
        {"4x4", "5laAa,1,S4,0,0,S2,1,1,1", nullptr},   // '0' and single-square runs
        {"4x4", "5000000000000A00,1,S4,0,0,S2,1,1,1", nullptr},
        {"4x4", "5lAb,,S,,,S,,,", nullptr},            // digits may be missing
        {"4x4", "7lAb,1,S4,0,0,S2,1,1,1", "Clue did not provide 2 direction flags"},
        {"4x4", "1lAb,1,S4,0,0,S2,1,1,1", "Clue did not provide 2 direction flags"},
        {"4x4", "FlAb,1,S4,0,0,S2,1,1,1", "Clue did not provide 2 direction flags"},
        {"4x4", "5lGb,1,S4,0,0,S2,1,1,1", "Game description contained unexpected characters"},
        {"4x4", "5l_b,1,S4,0,0,S2,1,1,1", "Game description contained unexpected characters"},
        // A run that falls short meets the ','; one that passes the last
        // square is refused as it stands.
        {"4x4", "5lAa,1,S4,0,0,S2,1,1,1", "Game description contained unexpected characters"},
        {"4x4", "5lAc,1,S4,0,0,S2,1,1,1", "Game description contained unexpected characters"},
        {"4x4", "p,1,S4,0,0,S2,1,1,1", nullptr},
        {"4x4", "q,1,S4,0,0,S2,1,1,1", "Game description contained unexpected characters"},
        {"4x4", "", "Game description contained unexpected characters"},
        {"4x4", "5lAb", "Not enough numbers given after grid specification"},
        {"4x4", "5lAb,1,S4,0,0,S2,1,1", "Not enough numbers given after grid specification"},
        {"4x4", "5lAb;1,S4,0,0,S2,1,1,1", "Invalid character in number list"},
        {"4x4", "5lAb,1,S4,-1,0,S2,1,1,1", "Invalid character in number list"},
        {"4x4", "5lAb,1,S4,+1,0,S2,1,1,1", "Invalid character in number list"},
        {"4x4", "5lAb,1,S4,0,0,S2,1, 1,1", "Invalid character in number list"},
        {"4x4", "5lAb,1,S4,0,0,S2,1,1, 1", "Unexpected additional character at end of game description"},
        {"4x4", big.c_str(), "Clue number out of range"},
        {"4x4", "5lAb,1,1,1,S2147483647,S1,1,1,1", nullptr},
        {"4x4", "5lAb,S1,S4,0,0,S2,1,1,1", "Puzzle must have one entrance and one exit"},
        {"4x4", "5lAb,1,4,0,0,S2,1,1,1", "Puzzle must have one entrance and one exit"},
        {"4x4", "5lAb,1,S4,0,0,2,1,1,1", "Puzzle must have one entrance and one exit"},
        {"4x4", "5lAb,1,S4,0,0,S2,S1,1,1", "Puzzle must have one entrance and one exit"},
        {"4x4", "5lAb,1,S4,0,0,S2,1,1,1,", "Unexpected additional character at end of game description"},
        {"4x4", "5lAb,1,S4,0,0,S2,1,1,1x", "Unexpected additional character at end of game description"},
        {"4x4", "5lAb,1,S4,0,0,S2,1,1,1S", "Unexpected additional character at end of game description"},
        {"4x4", "5lAb,1,S4,0,0,S2,1,1,-1", "Unexpected additional character at end of game description"},
        {"3x4", EXAMPLE, "Width and height must both be at least four"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.size);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(VorovuDesc, ReaderLaysTheGivenRails) {
    game g("4x4", EXAMPLE);
    const vorovu_state *s = g.st();
    EXPECT_EQ(g.cell(0, 0), VOROVU_TRACK | VOROVU_CLUE |
                                static_cast<uint32_t>(VOROVU_R | VOROVU_L) << VOROVU_EDGE_TRACK_SHIFT);
    // Mirrored into the neighbours inside the grid, not past the outline.
    EXPECT_EQ(g.cell(1, 0), static_cast<uint32_t>(VOROVU_L) << VOROVU_EDGE_TRACK_SHIFT);
    EXPECT_EQ(g.cell(1, 2), static_cast<uint32_t>(VOROVU_D) << VOROVU_EDGE_TRACK_SHIFT);
    EXPECT_EQ(track_edges(g.cell(1, 3)), static_cast<uint32_t>(VOROVU_U | VOROVU_D));
    EXPECT_EQ(s->clues->entrance_row, 0);
    EXPECT_EQ(s->clues->exit_col, 1);
    const int numbers[] = {1, 4, 0, 0, 2, 1, 1, 1};
    for (int k = 0; k < 8; k++) EXPECT_EQ(s->clues->numbers[k], numbers[k]);
    EXPECT_EQ(ops.outcome(g.s), 0);  // no completion test at creation

    // Missing digits read as 0.
    game blank("4x4", "5lAb,,S,,,S,,,");
    for (int k = 0; k < 8; k++) EXPECT_EQ(blank.st()->clues->numbers[k], 0);
}

// ---------------------------------------------------------------------------
// Moves

TEST(VorovuMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"TR2,1", true},         {"tR2,1", true},       {"NU2,1;nU2,1", true},
        {"TS2,2;NS3,3", true},   {"tS0,0", true},       {"D0", true},
        {"D7;D7", true},         {"S", true},           {"H", true},
        {"S;TR1,1;H", true},     {"TL0,0", true},       // a clue's edge, and the outline
        {"TR4,0", false},        {"TR0,4", false},      {"TR-1,0", false},
        {"TX1,1", false},        {"TR1", false},        {"TR1,", false},
        {"TR,1", false},         {"XR1,1", false},      {"D8", false},
        {"D99", false},          {"D-1", false},        {"D", false},
        {"", false},             {"TR1,1;", false},     {";TR1,1", false},
        {"TR1,1x", false},       {"SS", false},         {"Hx", false},
        {"TR4294967297,0", false}, {"D4294967296", false}, {"T", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("4x4", EXAMPLE);
        EXPECT_EQ(g.play(r.move), r.applies);
    }

    game g("4x4", EXAMPLE);
    // An edge item sets both sides of an inner edge, one side of an outline.
    ASSERT_TRUE(g.play("TR2,1;NU2,0;TR3,3"));
    EXPECT_TRUE(track_edges(g.cell(2, 1)) & VOROVU_R);
    EXPECT_TRUE(track_edges(g.cell(3, 1)) & VOROVU_L);
    EXPECT_TRUE(notrack_edges(g.cell(2, 0)) & VOROVU_U);
    EXPECT_TRUE(track_edges(g.cell(3, 3)) & VOROVU_R);
    // A square item first takes the crosses off all four of its edges.
    ASSERT_TRUE(g.play("NL2,2;NR2,2;NU2,2;ND2,2"));
    EXPECT_EQ(notrack_edges(g.cell(1, 2)), static_cast<uint32_t>(VOROVU_R));
    ASSERT_TRUE(g.play("TS2,2"));
    EXPECT_EQ(notrack_edges(g.cell(2, 2)), 0u);
    EXPECT_EQ(notrack_edges(g.cell(1, 2)), 0u);
    EXPECT_EQ(notrack_edges(g.cell(2, 3)), 0u);
    EXPECT_TRUE(g.cell(2, 2) & VOROVU_TRACK);
    // Done marks toggle.
    ASSERT_TRUE(g.play("D3"));
    EXPECT_EQ(g.st()->clue_done[3], 1);
    ASSERT_TRUE(g.play("D3;D3"));
    EXPECT_EQ(g.st()->clue_done[3], 1);
    ASSERT_TRUE(g.play("D3"));
    EXPECT_EQ(g.st()->clue_done[3], 0);
}

TEST(VorovuMoves, TheHintItemRunsTheSolver) {
    game g("4x4", EXAMPLE);
    ASSERT_TRUE(g.play("H"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.st()->solved_by_solver, 0);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    // The next move clears nothing of it, and a solver's mark shows.
    ASSERT_TRUE(g.play("S"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    ASSERT_TRUE(g.play("D0"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
}

// ---------------------------------------------------------------------------
// Completion

TEST(VorovuCompletion, TheTrackMustJoinAToBAndNothingElse) {
    // The example's track laid by hand.
    game g("4x4", EXAMPLE);
    ASSERT_TRUE(g.play("TD1,0;TD1,1"));
    EXPECT_EQ(ops.outcome(g.s), 1);

    // A stray track mark off the path: not complete, and shown.
    ASSERT_TRUE(g.play("TS3,1"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    EXPECT_TRUE(g.cell(3, 1) & VOROVU_ERROR);
    EXPECT_EQ(g.st()->clue_errors[3], 1);  // column 3 wants no track
    EXPECT_EQ(g.st()->clue_errors[5], 1);  // row 1 wants one square
    ASSERT_TRUE(g.play("tS3,1"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.cell(3, 1) & VOROVU_ERROR, 0u);

    // A square with three rails.
    ASSERT_TRUE(g.play("TR1,1"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    EXPECT_TRUE(g.cell(1, 1) & VOROVU_ERROR);
}

TEST(VorovuCompletion, LoopsAreMarked) {
    game g("5x5", "5x,S5,4,4,3,2,S4,3,4,5,2");
    ASSERT_TRUE(g.play("TR2,2;TD2,2;TD3,2;TR2,3"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    for (int x = 2; x <= 3; x++)
        for (int y = 2; y <= 3; y++) EXPECT_TRUE(g.cell(x, y) & VOROVU_ERROR) << x << "," << y;
    EXPECT_EQ(g.cell(1, 2) & VOROVU_ERROR, 0u);
}

TEST(VorovuCompletion, SquaresJoinOnlyInsideTheGrid) {
    // Counts all met and every square full, but the track leaves through
    // the right edge of row 0 and a second one comes in at the left of
    // row 1: the two are not one track, however the squares are numbered.
    game g("4x4", "5lAb,2,S4,1,1,S4,2,1,1");
    ASSERT_TRUE(g.play("TR1,0;TR2,0;TR3,0;TL0,1;TR0,1;TD1,1;TD1,2"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    // A and B are not joined, so no square is marked: strays are looked
    // for only on a track that joins them.
    for (int i = 0; i < 16; i++)
        if (track_edges(g.st()->cells[i])) {
            EXPECT_EQ(g.st()->cells[i] & VOROVU_ERROR, 0u) << i;
        }

    // The same on the solver's side: its verdict on the grid is "solved",
    // but a solve is taken only from a position that passes the full test.
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find solution");
}

// ---------------------------------------------------------------------------
// Solver

TEST(VorovuSolver, GridsThatNeedEachLevel) {
    struct row {
        const char *size, *desc;
        int level;  // the lowest level that solves it
    };
    const row rows[] = {
        {"4x4", EXAMPLE, VOROVU_EASY},
        {"4x4", "h6fC,3,1,4,S3,3,3,S3,2", VOROVU_EASY},
        {"5x5", "Cu9b,3,3,S5,4,2,S3,4,4,3,3", VOROVU_TRICKY},
        {"5x5", "j6j9c,2,S3,2,5,4,3,4,S3,2,4", VOROVU_TRICKY},
        {"5x5", "j6b5h9b,2,3,S5,4,3,3,4,S5,3,2", VOROVU_HARD},
        {"5x5", "j5kAb,3,3,S4,4,3,3,4,S4,3,3", VOROVU_HARD},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game g(r.size, r.desc);
        for (int level = 0; level <= 3; level++) {
            const solved s = solve_copy(g.s, level);
            EXPECT_EQ(s.result, level >= r.level ? 1 : 0) << "level " << level;
            EXPECT_LE(s.used, level);
            if (level >= r.level) {
                EXPECT_EQ(s.used, r.level);
            }
        }
        // A level below 0 runs no rules.
        const solved none = solve_copy(g.s, -1);
        EXPECT_EQ(none.result, 0);
        EXPECT_EQ(none.used, 0);
    }
}

TEST(VorovuSolver, CountAndClosingRules) {
    // Column 0 holds its one track square already: the rest of it is empty.
    game g("4x4", EXAMPLE);
    const solved s = solve_copy(g.s, VOROVU_EASY);
    EXPECT_EQ(s.result, 1);
    for (int y = 1; y < 4; y++) EXPECT_TRUE(s.cells[y * 4] & VOROVU_NOTRACK) << y;

    // (3,2) and (3,3) are joined round three sides of a square, in a grid
    // whose counts decide nothing yet: the fourth side would close a loop.
    game h("6x6", "zj,3,3,S3,3,3,3,S3,3,3,3,3,3");
    ASSERT_TRUE(h.play("TR2,2;TD2,2;TR2,3"));
    const solved t = solve_copy(h.s, VOROVU_EASY);
    const uint32_t upper = t.cells[2 * 6 + 3], lower = t.cells[3 * 6 + 3];
    EXPECT_TRUE(notrack_edges(upper) & VOROVU_D);
    EXPECT_TRUE(notrack_edges(lower) & VOROVU_U);
    EXPECT_FALSE(track_edges(upper) & VOROVU_D);
}

TEST(VorovuSolver, ContradictionsAndLevelBounds) {
    // A no-track mark on a square the track must cross.
    game g("4x4", EXAMPLE);
    ASSERT_TRUE(g.play("NS1,1"));
    EXPECT_EQ(solve_copy(g.s, 3).result, -1);

    // Generated Hard puzzles: the rules stop at the level asked for.
    for (const char *seed : {"1", "2", "3", "4"}) {
        const std::string desc = generate_desc(ops, "6x6dh", seed);
        game h("6x6", desc.c_str());
        const solved one = solve_copy(h.s, VOROVU_TRICKY);
        EXPECT_LE(one.used, VOROVU_TRICKY);
        EXPECT_NE(one.result, 1);
        const solved two = solve_copy(h.s, VOROVU_HARD);
        EXPECT_EQ(two.result, 1);
        EXPECT_EQ(two.used, VOROVU_HARD);
    }
    for (const char *seed : {"1", "2", "3"}) {
        const std::string desc = generate_desc(ops, "4x4de", seed);
        game h("4x4", desc.c_str());
        const solved zero = solve_copy(h.s, VOROVU_EASY);
        EXPECT_EQ(zero.used, 0);
        EXPECT_EQ(zero.result, 1);
    }
}

TEST(VorovuSolver, SolveMoveFallsBackToTheFirstPosition) {
    game g("4x4", EXAMPLE);
    const char *error = nullptr;
    // From the first position.
    std::string move = g.solve(&error);
    {
        game fresh("4x4", EXAMPLE);
        ASSERT_TRUE(fresh.play(move)) << move;
        EXPECT_EQ(ops.outcome(fresh.s), 1);
    }
    // A wrong mark: the solver's contradiction sends it back to the start,
    // and the move leads from here to the solution.
    puzzle_state *first = ops.state_copy(g.s);
    ASSERT_TRUE(g.play("NS1,2"));
    EXPECT_EQ(g.solve(&error), "(null)");  // from here alone: no
    move = solve_from(first, g.s, &error);
    ASSERT_NE(move, "(null)");
    EXPECT_EQ(move.substr(0, 2), "S;");
    EXPECT_NE(move.find(";nS1,2"), std::string::npos);
    ASSERT_TRUE(g.play(move));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");

    // A position the solver calls solved that is no track: the clue at A
    // turned up through the outline and a second piece coming down from
    // the top into column 1.  Its lines and loops are all in order, so the
    // solve is taken from the first position instead.
    game h("4x4", EXAMPLE);
    ASSERT_TRUE(h.play("tR0,0;TU0,0;TU1,0"));
    const solved s = solve_copy(h.s, 3);
    EXPECT_EQ(s.result, 1);
    move = solve_from(first, h.s, &error);
    ASSERT_NE(move, "(null)");
    EXPECT_NE(move.find(";TR0,0"), std::string::npos);
    EXPECT_NE(move.find(";tU0,0"), std::string::npos);
    EXPECT_NE(move.find(";tU1,0"), std::string::npos);
    ASSERT_TRUE(h.play(move));
    EXPECT_EQ(ops.outcome(h.s), 1);
    ops.state_free(first);
}

// ---------------------------------------------------------------------------
// Generator

TEST(VorovuGenerator, DescriptionsKeepTheirPromises) {
    struct row {
        const char *params;
        int level;
    };
    const row rows[] = {{"4x4dh", VOROVU_EASY}, {"6x6de", VOROVU_EASY}, {"5x5dt", VOROVU_TRICKY},
                        {"6x6dt", VOROVU_TRICKY}, {"5x5dh", VOROVU_HARD}, {"7x5dh", VOROVU_HARD},
                        {"4x7dt", VOROVU_TRICKY}};
    for (const row &r : rows)
        for (const char *seed : {"1", "2", "3", "4", "5"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            const std::string desc = generate_desc(ops, r.params, seed);
            puzzle_params *p = parse_params(ops, r.params);
            ASSERT_EQ(ops.desc_check(p, desc.c_str()), nullptr) << desc;
            const int w = reinterpret_cast<const vorovu_params *>(p)->w;
            const int h = reinterpret_cast<const vorovu_params *>(p)->h;
            ops.params_free(p);
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            game g(size.c_str(), desc.c_str());
            const vorovu_state *s = g.st();
            // One entrance, one exit; A's and B's squares are given.
            const int a = s->clues->entrance_row * w, b = (h - 1) * w + s->clues->exit_col;
            EXPECT_TRUE((s->cells[a] & VOROVU_CLUE) && (track_edges(s->cells[a]) & VOROVU_L));
            EXPECT_TRUE((s->cells[b] & VOROVU_CLUE) && (track_edges(s->cells[b]) & VOROVU_D));
            size_t entries = 0;
            for (char c : desc) entries += c == 'S';
            EXPECT_EQ(entries, 2u);
            // Every line has a clue of at least 1; no two 1s side by side,
            // none first or last.
            const int *c = s->clues->numbers;
            for (int k = 0; k < w + h; k++) EXPECT_GE(c[k], 1);
            EXPECT_NE(c[0], 1);
            EXPECT_NE(c[w + h - 1], 1);
            for (int k = 0; k + 1 < w + h; k++) EXPECT_FALSE(c[k] == 1 && c[k + 1] == 1);
            // Exactly the level.
            const solved lower = solve_copy(g.s, r.level - 1);
            if (r.level > 0) {
                EXPECT_NE(lower.result, 1);
            }
            const solved at = solve_copy(g.s, r.level);
            EXPECT_EQ(at.result, 1);
            EXPECT_EQ(at.used, r.level);
            EXPECT_EQ(generate_desc(ops, r.params, seed), desc);
        }
}

TEST(VorovuGenerator, OnesSideBySideOnlyWhenAllowed) {
    // Long thin grids are full of 1 clues.
    bool adjacent = false;
    for (int i = 0; i < 20 && !adjacent; i++) {
        const std::string desc = generate_desc(ops, "12x4deo", std::to_string(i).c_str());
        game g("12x4", desc.c_str());
        const int *c = g.st()->clues->numbers;
        for (int k = 0; k + 1 < 16; k++) adjacent = adjacent || (c[k] == 1 && c[k + 1] == 1);
    }
    EXPECT_TRUE(adjacent);
    for (const char *params : {"16x4dh", "4x16dh"})
        for (const char *seed : {"1", "2"}) {
            const std::string desc = generate_desc(ops, params, seed);
            game g(params[1] == 'x' ? "4x16" : "16x4", desc.c_str());
            const int w = g.st()->params.w, h = g.st()->params.h;
            const int *c = g.st()->clues->numbers;
            for (int k = 0; k + 1 < w + h; k++) EXPECT_FALSE(c[k] == 1 && c[k + 1] == 1) << desc;
        }
}

// ---------------------------------------------------------------------------
// Input

TEST(VorovuInput, ClueTapsAndOutside) {
    game g("4x4", EXAMPLE);
    EXPECT_EQ(g.input(g.cx(2), g.cy(-1), INPUT_PRESS_PRIMARY), "D2");
    EXPECT_EQ(g.input(g.cx(4), g.cy(3), INPUT_PRESS_PRIMARY), "D7");
    EXPECT_EQ(g.input(g.cx(-1), g.cy(-1), INPUT_PRESS_PRIMARY), "(null)");  // top left corner
    EXPECT_EQ(g.input(g.cx(4), g.cy(-1), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(g.cx(1), g.cy(4), INPUT_PRESS_PRIMARY), "(null)");   // B's label
    EXPECT_EQ(g.input(g.cx(-1), g.cy(0), INPUT_PRESS_SECONDARY), "(null)");  // A's label
    ASSERT_TRUE(g.apply("D2"));
    g.redraw();
    bool crossed = false;
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.text == "0" && d.args[0] == g.cx(2)) crossed = d.args.back() == 5;
    EXPECT_TRUE(crossed);
    // Keys do nothing.
    EXPECT_EQ(g.key('h'), "(null)");
    EXPECT_EQ(g.key(INPUT_CURSOR_UP), "(null)");
}

TEST(VorovuInput, EdgesLayRailsAtThePress) {
    game g("4x4", EXAMPLE);
    const int edge = T / 2 - 2;  // well past TILE / 4 from the centre
    // Between (2,1) and (3,1): laid at once, and the release does nothing.
    EXPECT_EQ(g.tap(g.cx(2) + edge, g.cy(1)), "TR2,1|" + std::string(UI_UPDATE_TEXT));
    EXPECT_TRUE(track_edges(g.cell(3, 1)) & VOROVU_L);
    EXPECT_EQ(g.tap(g.cx(3) - edge, g.cy(1)), "tL3,1|" + std::string(UI_UPDATE_TEXT));
    // Next to a clue square: no rail, and a release on the clue does
    // nothing either.
    EXPECT_EQ(g.tap(g.cx(1), g.cy(3) - edge), UI_UPDATE_TEXT + std::string("|") + UI_UPDATE_TEXT);
    EXPECT_EQ(g.tap(g.cx(0) + edge, g.cy(0)), UI_UPDATE_TEXT + std::string("|") + UI_UPDATE_TEXT);
    // The outline is not an edge to lay.
    EXPECT_EQ(g.input(g.cx(3) + edge, g.cy(1), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);

    // A long tap on an edge between two track squares crosses it.
    ASSERT_TRUE(g.apply("TS2,1;TS3,1"));
    EXPECT_EQ(g.tap(g.cx(2) + edge, g.cy(1), true), "NR2,1|" + std::string(UI_UPDATE_TEXT));
    EXPECT_EQ(g.tap(g.cx(2) + edge, g.cy(1), true), "nR2,1|" + std::string(UI_UPDATE_TEXT));
    // Elsewhere it marks the square as empty.
    EXPECT_EQ(g.tap(g.cx(2), g.cy(2) + edge, true), UI_UPDATE_TEXT + std::string("|NS2,2"));
}

TEST(VorovuInput, SquareTapsAndDrags) {
    game g("4x4", EXAMPLE);
    EXPECT_EQ(g.tap(g.cx(2), g.cy(2)), UI_UPDATE_TEXT + std::string("|TS2,2"));
    EXPECT_EQ(g.tap(g.cx(2), g.cy(2)), UI_UPDATE_TEXT + std::string("|tS2,2"));
    EXPECT_EQ(g.tap(g.cx(2), g.cy(2), true), UI_UPDATE_TEXT + std::string("|NS2,2"));
    // A no-track square takes no track mark; a clue square neither.
    EXPECT_EQ(g.tap(g.cx(2), g.cy(2)), UI_UPDATE_TEXT + std::string("|") + UI_UPDATE_TEXT);
    EXPECT_EQ(g.tap(g.cx(0), g.cy(0), true), UI_UPDATE_TEXT + std::string("|") + UI_UPDATE_TEXT);

    // A drag along row 3 marks every square that takes the mark, and the
    // preview shows them before the release.
    g.redraw();
    EXPECT_EQ(g.input(g.cx(3), g.cy(3), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.cx(0), g.cy(3), INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    g.redraw();
    EXPECT_EQ(g.calls("set_clip").size(), 3u);  // (0,3), (2,3) and (3,3); B's square is a clue
    EXPECT_EQ(g.act(g.cx(0), g.cy(3), INPUT_RELEASE_SECONDARY), "NS0,3;NS2,3;NS3,3");
    // The same drag again takes them off.
    g.input(g.cx(0), g.cy(3), INPUT_PRESS_SECONDARY);
    g.input(g.cx(3), g.cy(3), INPUT_DRAG_SECONDARY);
    EXPECT_EQ(g.act(g.cx(3), g.cy(3), INPUT_RELEASE_SECONDARY), "nS0,3;nS2,3;nS3,3");

    // A drag over squares that all refuse the mark is no move.
    ASSERT_TRUE(g.apply("TS2,0;TS3,0"));
    g.input(g.cx(2), g.cy(0), INPUT_PRESS_SECONDARY);
    g.input(g.cx(3), g.cy(0), INPUT_DRAG_SECONDARY);
    EXPECT_EQ(g.input(g.cx(3), g.cy(0), INPUT_RELEASE_SECONDARY), UI_UPDATE_TEXT);

    // A drag that leaves the start's row and column snaps back; the release
    // is then a tap on the square under it.
    g.input(g.cx(2), g.cy(1), INPUT_PRESS_PRIMARY);
    EXPECT_EQ(g.input(g.cx(3), g.cy(1), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.cx(3), g.cy(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(g.cx(3), g.cy(2), INPUT_RELEASE_PRIMARY), "TS3,2");
    // Outside the grid a drag is nothing at all.
    EXPECT_EQ(g.input(-5, -5, INPUT_DRAG_PRIMARY), "(null)");
}

TEST(VorovuInput, SmallTilesNeverDivideByZero) {
    for (int tile : {0, 1, 5, 6, 11}) {
        SCOPED_TRACE(tile);
        game g("4x4", EXAMPLE);
        g.tile = tile;
        ops.view_set_tile(g.drawn.cv, g.view, g.p, tile);
        for (int x = -2; x < 60; x += 3)
            for (int b : {INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY, INPUT_PRESS_SECONDARY,
                          INPUT_RELEASE_SECONDARY}) {
                const std::string m = g.input(x, x, b);
                if (m != "(null)" && m != UI_UPDATE_TEXT) {
                    EXPECT_TRUE(g.apply(m)) << m;
                }
            }
        g.redraw();
        int w, h;
        g.area(&w, &h);
        EXPECT_EQ(g.drawn.rec.first_outside(w > 0 ? w : 1, h > 0 ? h : 1), "");
    }
}

// ---------------------------------------------------------------------------
// Drawing

TEST(VorovuDrawing, GeometryAndLook) {
    game g("8x8", "5zzdAf,1,S4,1,1,1,1,1,1,S2,1,1,1,1,1,1,1");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 306);
    EXPECT_EQ(h, 306);
    g.redraw();
    // Labels, every clue and every square on the first draw.
    const std::vector<std::string> texts = g.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "A");
    EXPECT_EQ(texts[1], "B");
    EXPECT_EQ(texts.size(), 2u + 16u);
    EXPECT_EQ(g.calls("set_clip").size(), 64u);
    // Then only what changed.
    ASSERT_TRUE(g.apply("TS4,4"));
    g.redraw();
    EXPECT_EQ(g.calls("set_clip").size(), 1u);
    EXPECT_TRUE(g.texts().empty());

    // Rails, sleepers and crosses are thick lines (polygons here).
    game c("4x4", EXAMPLE);
    c.redraw();
    EXPECT_FALSE(c.calls("polygon").empty());
    // Errors show on the clue as a dark box with a light number.
    ASSERT_TRUE(c.apply("TS3,1"));
    c.redraw();
    bool dark = false;
    for (const auto &fill : c.calls("fill_rect")) dark = dark || fill.back() == 12;
    EXPECT_TRUE(dark);
}

// ---------------------------------------------------------------------------
// Through the controller

// A saved game with one more move text after its last position.
std::string with_move(const std::string &saved, const std::string &move) {
    std::string out;
    size_t pos = 0;
    int nstates = 0;
    while (pos < saved.size()) {
        const std::string key = saved.substr(pos, 8);
        const size_t colon = saved.find(':', pos + 9);
        const size_t len = std::stoul(saved.substr(pos + 9, colon - pos - 9));
        std::string value = saved.substr(colon + 1, len);
        pos = colon + 1 + len + 1;
        std::string k = key.substr(0, key.find(' '));
        if (k == "NSTATES") {
            nstates = std::stoi(value) + 1;
            value = std::to_string(nstates);
        }
        if (k == "STATEPOS") value = std::to_string(nstates);
        out += saved_game_record(k, value);
    }
    return out + saved_game_record("MOVE", move);
}

struct VorovuPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    std::vector<uint32_t> answer;  // the solution's cells

    void start(controller *ctl) {
        c = ctl;
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
        puzzle_state *t = ops.state_copy(controller_current_state(c));
        ASSERT_EQ(vorovu_solve(vs(t), 3, nullptr), 1);
        answer.assign(vs(t)->cells, vs(t)->cells + width() * height());
        ops.state_free(t);
    }
    void SetUp() override {
        controller *ctl = controller_create(nullptr, &vorovu, &recording_drawing_ops, &rec);
        start_seeded_game(ctl, "7x7dt", "through the controller");
        start(ctl);
    }
    void TearDown() override { controller_destroy(c); }

    const vorovu_state *state() const { return vs(controller_current_state(c)); }
    int width() const { return state()->params.w; }
    int height() const { return state()->params.h; }
    int T6() const { return 6 * (tile / 6); }
    int cx(int x) const { return T6() / 8 + (x + 1) * T6() + T6() / 2; }
    int cy(int y) const { return T6() / 8 + (y + 1) * T6() + T6() / 2; }
    void press(int px, int py, int b) { controller_handle_input(c, px, py, b, false); }
    void tap(int px, int py, bool second = false) {
        press(px, py, second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY);
        press(px, py, second ? INPUT_RELEASE_SECONDARY : INPUT_RELEASE_PRIMARY);
    }
    uint32_t now(int i) const { return state()->cells[i]; }
    bool on_track(int i) const { return answer[static_cast<size_t>(i)] & VOROVU_TRACK; }
};

TEST_F(VorovuPlayed, TapsDragAndHintToCompletion) {
    const int w = width(), h = height();
    ASSERT_EQ(tile, 30);
    int moves = controller_history_count(c);

    // An edge tap: a rail of the solution between two squares that are not
    // given, laid by the press alone.
    bool laid = false;
    for (int i = 0; i < w * h && !laid; i++) {
        const int x = i % w, y = i / w;
        if (x == w - 1 || !(track_edges(answer[i]) & VOROVU_R)) continue;
        if (takes_rail(now(i)) && takes_rail(now(i + 1))) {
            tap(cx(x) + T6() / 2 - 2, cy(y));
            EXPECT_TRUE(track_edges(now(i)) & VOROVU_R);
            laid = true;
        }
    }
    ASSERT_TRUE(laid);
    EXPECT_EQ(controller_history_count(c), ++moves);

    // Square taps: a track square and an empty one.
    int track_square = -1, empty_square = -1;
    for (int i = 0; i < w * h; i++) {
        if ((now(i) & VOROVU_CLUE) || track_edges(now(i))) continue;
        if (on_track(i) && track_square < 0) track_square = i;
        if (!on_track(i) && empty_square < 0) empty_square = i;
    }
    ASSERT_GE(track_square, 0);
    ASSERT_GE(empty_square, 0);
    tap(cx(track_square % w), cy(track_square / w));
    EXPECT_TRUE(now(track_square) & VOROVU_TRACK);
    tap(cx(empty_square % w), cy(empty_square / w), true);
    EXPECT_TRUE(now(empty_square) & VOROVU_NOTRACK);
    moves += 2;
    EXPECT_EQ(controller_history_count(c), moves);

    // A drag along a row over three squares the track misses.
    bool dragged = false;
    for (int y = 0; y < h && !dragged; y++)
        for (int x = 0; x + 2 < w && !dragged; x++) {
            const int i = y * w + x;
            if (on_track(i) || on_track(i + 1) || on_track(i + 2)) continue;
            if ((now(i) | now(i + 1) | now(i + 2)) & VOROVU_NOTRACK) continue;
            press(cx(x), cy(y), INPUT_PRESS_SECONDARY);
            press(cx(x + 1), cy(y), INPUT_DRAG_SECONDARY);
            press(cx(x + 2), cy(y), INPUT_DRAG_SECONDARY);
            press(cx(x + 2), cy(y), INPUT_RELEASE_SECONDARY);
            for (int k = 0; k < 3; k++) EXPECT_TRUE(now(i + k) & VOROVU_NOTRACK) << k;
            dragged = true;
        }
    ASSERT_TRUE(dragged);
    EXPECT_EQ(controller_history_count(c), ++moves);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string(""));

    // The hint item, as a saved game holds it, finishes the track.
    controller *d = controller_create(nullptr, &vorovu, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, with_move(saved_game_text(c), "H")), nullptr);
    controller_destroy(c);
    start(d);
    EXPECT_EQ(controller_history_count(c), ++moves);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    for (int i = 0; i < w * h; i++)
        EXPECT_EQ(track_edges(now(i)), track_edges(answer[static_cast<size_t>(i)])) << i;
    // Crossing out a clue keeps it so.
    tap(cx(0), cy(-1));
    EXPECT_EQ(state()->clue_done[0], 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));

    // Saved and read back.
    controller *e = controller_create(nullptr, &vorovu, nullptr, nullptr);
    const std::string saved = saved_game_text(c);
    ASSERT_EQ(load_game_text(e, saved), nullptr);
    EXPECT_EQ(controller_outcome(e), 1);
    EXPECT_EQ(controller_history_count(e), moves + 1);
    EXPECT_EQ(saved_game_text(e), saved);
    controller_destroy(e);
}

TEST_F(VorovuPlayed, SolveAfterAWrongMarkStartsFromTheFirstPosition) {
    const int w = width(), h = height();
    int wrong = -1;
    for (int i = 0; i < w * h && wrong < 0; i++)
        if (on_track(i) && !(now(i) & VOROVU_CLUE) && !track_edges(now(i))) wrong = i;
    ASSERT_GE(wrong, 0);
    tap(cx(wrong % w), cy(wrong / w), true);
    ASSERT_TRUE(now(wrong) & VOROVU_NOTRACK);
    puzzle_state *t = ops.state_copy(controller_current_state(c));
    EXPECT_NE(vorovu_solve(vs(t), 3, nullptr), 1);
    ops.state_free(t);

    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    EXPECT_FALSE(now(wrong) & VOROVU_NOTRACK);
    EXPECT_TRUE(now(wrong) & VOROVU_TRACK);
    // The next move takes the solver's mark away.
    tap(cx(0), cy(-1));
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
}

}  // namespace
