#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/salad.h"
#include "tests/puzzle_harness.h"
#include "tests/puzzle_fixture.h"

namespace {

const puzzle_ops &ops = salad;
const int T = 40;

puzzle_params *params(const char *text) { return parse_params(ops, text); }

const salad_params *sp(const puzzle_params *p) {
    return reinterpret_cast<const salad_params *>(p);
}
const salad_state *ss(const puzzle_state *s) { return reinterpret_cast<const salad_state *>(s); }

std::string text_of(char *t) { return take_text(t); }

std::string generate(const char *text, const char *seed) {
    std::string aux;
    std::string desc = generate_desc(ops, text, seed, &aux);
    EXPECT_EQ(aux, "(null)");
    return desc;
}

// Crosses are drawn with thick lines: the back end records those too.
struct thick_line_call {
    float thickness;
    int colour;
};
std::vector<thick_line_call> thick_lines;

void record_thick_line(void *, float thickness, float, float, float, float, int colour) {
    thick_lines.push_back({thickness, colour});
}

drawing_ops with_thick_lines() {
    drawing_ops d = recording_drawing_ops;
    d.thick_line = record_thick_line;
    return d;
}
const drawing_ops THICK_LINES = with_thick_lines();

// A game position with its interface state and a view on a recording
// canvas, with 40-pixel tiles.
struct game : played_game {
    game(const char *text, const char *desc) : played_game(salad, text, desc, T, THICK_LINES) {}
    const salad_state *st() const { return ss(s); }
    // An input code at the centre of cell (x, y); a move it makes is played.
    std::string input(int x, int y, int button, bool alt = false) {
        const std::string m = act((x + 1) * T + T / 2, (y + 1) * T + T / 2, button, alt);
        return m == UI_UPDATE_TEXT ? "ui" : m;
    }
    std::string key(int button) { return input(-1, -1, button); }
    std::string tap(int x, int y) {
        input(x, y, INPUT_PRESS_PRIMARY);
        return input(x, y, INPUT_RELEASE_PRIMARY);
    }
    bool lit(int button) const { return ops.key_lit(ui, button); }
};

// ---------------------------------------------------------------------------
// Parameters

TEST(SaladParams, ParseFormatAndCheck) {
    struct row {
        const char *text;
        int o, n, mode, diff;
        const char *full, *brief, *error;
    };
    const row rows[] = {
        {"5n3Ldx", 5, 3, SALAD_LETTERS, SALAD_TRICKY, "5n3Ldx", "5n3L", nullptr},
        {"5n3Bde", 5, 3, SALAD_NUMBERS, SALAD_NORMAL, "5n3Bde", "5n3B", nullptr},
        // A "d" without a known letter is an unknown difficulty.
        {"5n3Ld", 5, 3, SALAD_LETTERS, 4, "5n3Ld", "5n3L", "Unknown difficulty rating"},
        {"5n3Ldq", 5, 3, SALAD_LETTERS, 4, "5n3Ld", "5n3L", "Unknown difficulty rating"},
        {"5n3L", 5, 3, SALAD_LETTERS, SALAD_NORMAL, "5n3Lde", "5n3L", nullptr},
        // Without the symbol count, the mode and difficulty follow the order.
        {"7Bdx", 7, 3, SALAD_NUMBERS, SALAD_TRICKY, "7n3Bdx", "7n3B", nullptr},
        {"9n8", 9, 8, SALAD_LETTERS, SALAD_NORMAL, "9n8Lde", "9n8L", nullptr},
        {"6n6L", 6, 6, SALAD_LETTERS, SALAD_NORMAL, "6n6Lde", "6n6L",
         "Symbols must be lower than the size."},
        {"13n4L", 13, 4, SALAD_LETTERS, SALAD_NORMAL, "13n4Lde", "13n4L",
         "Size must be at most 12."},
        {"12n10B", 12, 10, SALAD_NUMBERS, SALAD_NORMAL, "12n10Bde", "12n10B",
         "Symbols must be no more than 9."},
        {"5n1L", 5, 1, SALAD_LETTERS, SALAD_NORMAL, "5n1Lde", "5n1L",
         "Symbols must be at least 2."},
        // The reader passes over digits only: a sign ends it.
        {"-3n2", -3, 3, SALAD_LETTERS, SALAD_NORMAL, "-3n3Lde", "-3n3L",
         "Symbols must be lower than the size."},
    };
    for (const row &r : rows) {
        puzzle_params *p = params(r.text);
        EXPECT_EQ(sp(p)->o, r.o) << r.text;
        EXPECT_EQ(sp(p)->n, r.n) << r.text;
        EXPECT_EQ(sp(p)->mode, r.mode) << r.text;
        EXPECT_EQ(sp(p)->diff, r.diff) << r.text;
        EXPECT_EQ(text_of(ops.params_format(p, true)), r.full) << r.text;
        EXPECT_EQ(text_of(ops.params_format(p, false)), r.brief) << r.text;
        const char *err = ops.params_check(p, true);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "") << r.text;
        ops.params_free(p);
    }
}

TEST(SaladParams, PresetsAndSettingsForm) {
    std::vector<std::string> titles, texts;
    char *title;
    puzzle_params *p;
    for (int i = 0; ops.preset_at(i, &title, &p); i++) {
        titles.push_back(text_of(title));
        texts.push_back(text_of(ops.params_format(p, true)));
        EXPECT_EQ(ops.params_check(p, true), nullptr) << titles.back();
        ops.params_free(p);
    }
    ASSERT_EQ(titles.size(), 12u);
    EXPECT_EQ(titles[0], "Letters: 5x5 A~C Easy");
    EXPECT_EQ(texts[0], "5n3Lde");
    EXPECT_EQ(titles[3], "Numbers: 5x5 1~3 Tricky");
    EXPECT_EQ(texts[3], "5n3Bdx");
    EXPECT_EQ(titles[10], "Letters: 8x8 A~E Tricky");
    EXPECT_EQ(titles[11], "Numbers: 8x8 1~5 Tricky");
    EXPECT_EQ(texts[11], "8n5Bdx");

    p = params("8n5Bdx");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Game Mode");
    EXPECT_EQ(form[0].value, 1);
    EXPECT_STREQ(form[1].text, "8");
    EXPECT_STREQ(form[2].text, "5");
    EXPECT_EQ(form[3].value, 1);
    EXPECT_EQ(form[4].type, OPT_END);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(text_of(ops.params_format(q, true)), "8n5Bdx");
    ops.params_free(q);

    // A difficulty the solver has no deductions for is refused.
    form[3].value = 2;
    q = ops.settings_apply(form);
    EXPECT_STREQ(ops.params_check(q, true), "Unknown difficulty rating");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);

    // The form of an unknown difficulty still names one of its choices.
    p = params("5n3Ld");
    form = ops.settings_form(p);
    EXPECT_EQ(form[3].value, 0);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(SaladDescriptions, ReaderMessages) {
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"3n2B", "1cOXc", nullptr},
        {"3n2B", "", nullptr},
        {"3n2B", "1c,OXc", "Grid description contains invalid characters."},
        {"3n2B", "3h", "Grid clue is out of range."},
        {"3n2B", "1cOXcA", "Grid description is too long."},
        {"3n2B", "1cOX", "Description is too short."},
        {"3n2L", "AaBeABb,", nullptr},
        {"3n2L", "AaBeABb", nullptr},
        {"3n2L", "AaBeABb,1cOXc", nullptr},
        {"3n2L", "AaBeAB,", "Description is too short."},
        {"3n2L", "", "Description is too short."},
        {"3n2L", "AaBeABbA,", "Border description is too long."},
        {"3n2L", "AaCeABb,", "Border clue is out of range."},
        {"3n2L", "AaBeAB?b,", "Border description contains invalid characters."},
        {"3n2L", "AaBeABb,1cOX", "Description is too short."},
        // Parameters that are refused are not read with.
        {"300n2B", "1cOXc", "Size must be at most 12."},
    };
    for (const row &r : rows) {
        puzzle_params *p = params(r.params);
        const char *err = ops.desc_check(p, r.desc);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "") << r.params << " " << r.desc;
        ops.params_free(p);
    }
}

TEST(SaladDescriptions, CluesReachThePosition) {
    game nb("3n2B", "1cOXc");
    const std::vector<uint8_t> fixed(nb.st()->fixed, nb.st()->fixed + 9);
    EXPECT_EQ(fixed, (std::vector<uint8_t>{1, 0, 0, 0, 'O', 'X', 0, 0, 0}));
    const std::vector<uint8_t> marks(nb.st()->marks, nb.st()->marks + 9);
    EXPECT_EQ(marks, (std::vector<uint8_t>{'O', 0, 0, 0, 'O', 'X', 0, 0, 0}));
    EXPECT_EQ(nb.st()->grid[0], 1);

    game ev("3n2L", "AaBeABb,");
    const std::vector<uint8_t> borders(ev.st()->borders, ev.st()->borders + 12);
    EXPECT_EQ(borders, (std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 0, 0, 1, 2, 0, 0}));
}

// ---------------------------------------------------------------------------
// Moves

TEST(SaladMoves, MovesThatDoNotApplyAreRefused) {
    game g("3n2B", "1cOXc");
    const char *refused[] = {
        "R-1,0,1", "R3,0,1", "R0,3,1", "R0,-1,X", "P1,1,9", "R1,0,3", "R1,0,0", "R1,0,Q",
        "R1,0", "R1,0,", "Rx,0,1", "R1;0,1", "R99999999999,0,1", "Q", "", "S1X221XX2",
        "S1X221XX2-", "S1X221XX23",
    };
    for (const char *m : refused) EXPECT_FALSE(g.play(m)) << m;
    for (const char *m : {"R1,0,2", "P2,0,X", "M", "S1X221XX21", "S1X221XX21 and more"})
        EXPECT_TRUE(g.play(m)) << m;
}

TEST(SaladMoves, SymbolsMarksAndCandidates) {
    game g("3n2B", "1cOXc");
    auto cell = [](int x, int y) { return y * 3 + x; };

    ASSERT_TRUE(g.play("R1,0,2"));
    EXPECT_EQ(g.st()->grid[cell(1, 0)], 2);
    EXPECT_EQ(g.st()->marks[cell(1, 0)], 'O');
    // A ball takes the symbol's place; a second one takes the ball away.
    ASSERT_TRUE(g.play("R1,0,O"));
    EXPECT_EQ(g.st()->grid[cell(1, 0)], 0);
    EXPECT_EQ(g.st()->marks[cell(1, 0)], 'O');
    ASSERT_TRUE(g.play("R1,0,O"));
    EXPECT_EQ(g.st()->marks[cell(1, 0)], 0);
    ASSERT_TRUE(g.play("R1,0,X"));
    EXPECT_EQ(g.st()->marks[cell(1, 0)], 'X');
    ASSERT_TRUE(g.play("R1,0,X"));
    EXPECT_EQ(g.st()->marks[cell(1, 0)], 0);

    // The same symbol twice clears it; on a given ball the ball stays.
    ASSERT_TRUE(g.play("R1,1,1"));
    ASSERT_TRUE(g.play("R1,1,1"));
    EXPECT_EQ(g.st()->grid[cell(1, 1)], 0);
    EXPECT_EQ(g.st()->marks[cell(1, 1)], 'O');
    ASSERT_TRUE(g.play("R1,1,2"));
    ASSERT_TRUE(g.play("R1,1,-"));
    EXPECT_EQ(g.st()->grid[cell(1, 1)], 0);
    EXPECT_EQ(g.st()->marks[cell(1, 1)], 'O');

    // Candidates: symbols and "empty" toggle; a pencilled ball leaves a cross.
    ASSERT_TRUE(g.play("P2,0,1"));
    ASSERT_TRUE(g.play("P2,0,X"));
    EXPECT_EQ(g.st()->pencil[cell(2, 0)], 0b101);
    ASSERT_TRUE(g.play("P2,0,O"));
    EXPECT_EQ(g.st()->marks[cell(2, 0)], 'O');
    ASSERT_TRUE(g.play("P2,0,O"));
    ASSERT_TRUE(g.play("R2,0,X"));
    ASSERT_TRUE(g.play("P2,0,O"));
    EXPECT_EQ(g.st()->marks[cell(2, 0)], 'X');
    // Clearing a crossed cell keeps its candidates, clearing an open one not.
    ASSERT_TRUE(g.play("P2,0,-"));
    EXPECT_EQ(g.st()->pencil[cell(2, 0)], 0b101);
    ASSERT_TRUE(g.play("P2,0,-"));
    EXPECT_EQ(g.st()->pencil[cell(2, 0)], 0);

    // "M": every open cell gets all candidates, a ball no "empty".
    ASSERT_TRUE(g.play("R0,1,X"));
    ASSERT_TRUE(g.play("M"));
    const std::vector<int> pencil(g.st()->pencil, g.st()->pencil + 9);
    EXPECT_EQ(pencil, (std::vector<int>{0, 7, 7, 0, 3, 0, 7, 7, 7}));
}

// The 3 x 3 letters game whose only solution has rows "AB.", ".AB" and "B.A".
const char *const ALL_CLUES = "ABBAABBAABBA,";
const char *const SOLUTION_MOVES[] = {"R0,0,1", "R1,0,2", "R1,1,1", "R2,1,2", "R0,2,2", "R2,2,1"};

TEST(SaladMoves, CompletionNeedsLinesAndClues) {
    {
        game g("3n2L", ALL_CLUES);
        for (const char *m : SOLUTION_MOVES) {
            EXPECT_EQ(ops.outcome(g.s), 0) << m;
            ASSERT_TRUE(g.play(m));
        }
        EXPECT_EQ(ops.outcome(g.s), 1);
        // A ball on an empty cell wants a symbol that the line has no room for.
        ASSERT_TRUE(g.play("R2,0,O"));
        EXPECT_EQ(ops.outcome(g.s), 0);
    }
    {
        // Every line right, but the top clue of the first column is broken.
        game g("3n2L", "BBBAABBAABBA,");
        for (const char *m : SOLUTION_MOVES) ASSERT_TRUE(g.play(m));
        EXPECT_EQ(ops.outcome(g.s), 0);
    }
    {
        // The solve move marks the position; "M" keeps that, and the next
        // cell move finds the grid complete on its own.
        game g("3n2L", ALL_CLUES);
        const char *error;
        ASSERT_TRUE(g.play(g.solve(&error)));
        EXPECT_EQ(g.st()->auto_solved, 1);
        ASSERT_TRUE(g.play("M"));
        EXPECT_EQ(g.st()->auto_solved, 1);
        ASSERT_TRUE(g.play("P2,0,1"));
        EXPECT_EQ(g.st()->auto_solved, 0);
        EXPECT_EQ(ops.outcome(g.s), 1);
    }
}

// ---------------------------------------------------------------------------
// Solver and generator

TEST(SaladSolver, SolvesOrSaysThereIsNoSolution) {
    struct row {
        const char *params, *desc, *solution;
    };
    const row rows[] = {
        {"3n2L", ALL_CLUES, "S12XX122X1"},
        {"3n2B", "1cOXc", "S1X221XX21"},
        // Typed games whose clues contradict each other, and whose lines
        // can still be filled: the given A in the corner against the B
        // beside it on the right, and a given C against the clues.
        {"3n2L", "aaaaaBaBaAaB,aaaaaaaBA", nullptr},
        {"4n3L", "aaaaaaAaaaBaaaaC,aaXaaaaaaCAaaaaa", nullptr},
        // Three crosses in a row of one empty cell.
        {"3n2B", "XXXf", nullptr},
    };
    for (const row &r : rows) {
        game g(r.params, r.desc);
        const char *error;
        const std::string move = g.solve(&error);
        if (r.solution) {
            EXPECT_EQ(move, r.solution) << r.desc;
            EXPECT_EQ(error, nullptr);
        } else {
            EXPECT_EQ(move, "(null)") << r.desc;
            EXPECT_STREQ(error, "No solution found.") << r.desc;
        }
    }
}

TEST(SaladGenerator, GamesFitTheirModeAndDifficulty) {
    const char *sets[] = {"3n2Lde", "5n3Lde", "6n5Ldx", "8n5Ldx", "3n2Bde",
                          "5n4Bdx", "8n7Bde", "12n2Bde"};
    for (const char *text : sets)
        for (const char *seed : {"1", "2", "3"}) {
            const std::string desc = generate(text, seed);
            game g(text, desc.c_str());
            const salad_params &p = g.st()->params;
            const size_t comma = desc.find(',');
            if (p.mode == SALAD_NUMBERS) {
                EXPECT_EQ(comma, std::string::npos) << desc;
                EXPECT_EQ(desc.find_first_of("ABCDEFGHI"), std::string::npos) << desc;
            } else {
                ASSERT_NE(comma, std::string::npos) << desc;
                // Small letter grids have clues round the edge only.
                if (p.o <= 7) {
                    EXPECT_EQ(comma, desc.size() - 1) << desc;
                }
            }
            salad_state *s = reinterpret_cast<salad_state *>(ops.state_copy(g.s));
            EXPECT_TRUE(salad_solve(s, p.diff)) << text << " " << desc;
            ops.state_free(reinterpret_cast<puzzle_state *>(s));
            // Number Ball games need more than the rules on marks and lines.
            if (p.mode == SALAD_NUMBERS) {
                s = reinterpret_cast<salad_state *>(ops.state_copy(g.s));
                EXPECT_FALSE(salad_solve(s, -1)) << text << " " << desc;
                ops.state_free(reinterpret_cast<puzzle_state *>(s));
            }
        }
}

// The first symbol seen from the side of border clue b (top edge by column,
// left edge by row, bottom, right) in a grid whose empty cells hold 0.
int seen_from(const std::vector<uint8_t> &g, int o, int b) {
    const int i = b % o;
    for (int p = 0; p < o; p++) {
        const int q = b / o < 2 ? p : o - 1 - p;
        const int cell = b / o % 2 ? i * o + q : q * o + i;
        if (g[cell]) return g[cell];
    }
    return 0;
}

// Solutions of the border clues alone (without the solver), counted up to
// two: each row takes each symbol once, each column too, and every clue
// names the first symbol seen.
int count_solutions(const uint8_t *borders, int o, int n) {
    std::vector<uint8_t> g(static_cast<size_t>(o) * o, 0);
    std::vector<int> row_used(o), col_used(o);  // bit k - 1: symbol k placed
    int found = 0;
    auto clues_met = [&](int from, int to) {
        for (int b = from; b < to; b++)
            if (borders[b] && seen_from(g, o, b) != borders[b]) return false;
        return true;
    };
    auto rows_met = [&](int y) {
        return (!borders[o + y] || seen_from(g, o, o + y) == borders[o + y]) &&
               (!borders[3 * o + y] || seen_from(g, o, 3 * o + y) == borders[3 * o + y]);
    };
    std::function<void(int)> fill = [&](int cell) {
        if (found >= 2) return;
        const int x = cell % o, y = cell / o;
        if (cell > 0 && x == 0 && (row_used[y - 1] != (1 << n) - 1 || !rows_met(y - 1))) return;
        if (cell == o * o) {
            if (clues_met(0, o) && clues_met(2 * o, 3 * o)) found++;
            return;
        }
        for (int k = 0; k <= n; k++) {
            const int bit = k ? 1 << (k - 1) : 0;
            if (bit && ((row_used[y] | col_used[x]) & bit)) continue;
            g[cell] = static_cast<uint8_t>(k);
            row_used[y] |= bit;
            col_used[x] |= bit;
            fill(cell + 1);
            row_used[y] &= ~bit;
            col_used[x] &= ~bit;
        }
        g[cell] = 0;
    };
    fill(0);
    return found;
}

// A random square and the letter puzzle with all its border clues and no
// given cells; square holds its symbols and crosses for the empty cells.
struct edge_puzzle {
    std::vector<uint8_t> square;
    salad_state *s;
    edge_puzzle(int o, int n, const std::string &seed) {
        rng *r = rng_new(seed.data(), static_cast<int>(seed.size()));
        unsigned char *sq = lsq_generate(o, r);
        rng_free(r);
        std::vector<uint8_t> symbols(sq, sq + o * o);
        safe_free(sq);
        for (uint8_t &v : symbols)
            if (v > n) v = 0;
        for (uint8_t v : symbols) square.push_back(v ? v : static_cast<uint8_t>(SALAD_CROSS));
        const std::string params = std::to_string(o) + "n" + std::to_string(n) + "L";
        // No clue anywhere: 4 * o empty border entries and an empty grid.
        std::string desc = 4 * o > 26 ? "z" : "";
        desc += static_cast<char>('a' + (4 * o > 26 ? 4 * o - 27 : 4 * o - 1));
        desc += ",";
        game g(params.c_str(), desc.c_str());
        s = reinterpret_cast<salad_state *>(ops.state_copy(g.s));
        for (int b = 0; b < 4 * o; b++)
            s->borders[b] = static_cast<uint8_t>(seen_from(symbols, o, b));
    }
    ~edge_puzzle() { ops.state_free(reinterpret_cast<puzzle_state *>(s)); }
};

TEST(SaladGenerator, SwappedNeighbourShowsTheCluesAreOpen) {
    // Small sets against every solution of the clues; squares of both
    // kinds turn up among them.
    int near = 0, unique = 0;
    for (const auto &on : std::vector<std::pair<int, int>>{{4, 2}, {4, 3}, {5, 2}, {5, 3}}) {
        for (int i = 0; i < 40; i++) {
            edge_puzzle e(on.first, on.second, "open" + std::to_string(i));
            const int count = count_solutions(e.s->borders, on.first, on.second);
            ASSERT_GE(count, 1);
            if (salad_second_solution_near(e.s, e.square.data())) {
                near++;
                EXPECT_EQ(count, 2) << on.first << "n" << on.second << " seed " << i;
            }
            unique += count == 1;
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(unique, 0);
    // Larger sets against the solver, which must fail whenever a second
    // solution is found; it still succeeds on some of the other squares.
    int open_count = 0, solved = 0;
    for (const auto &on : std::vector<std::pair<int, int>>{{6, 3}, {6, 5}, {7, 4}, {7, 6}}) {
        for (int i = 0; i < 60; i++) {
            edge_puzzle e(on.first, on.second, "solver" + std::to_string(i));
            const bool open = salad_second_solution_near(e.s, e.square.data());
            const bool ok = salad_solve(e.s, SALAD_TRICKY);
            EXPECT_FALSE(open && ok) << on.first << "n" << on.second << " seed " << i;
            open_count += open;
            solved += ok;
        }
    }
    EXPECT_GT(open_count, 0);
    EXPECT_GT(solved, 0);
    // A swap may not move a given cell: with every cell given the clues
    // allow no other solution.
    edge_puzzle e(5, 2, "given");
    ASSERT_TRUE(salad_second_solution_near(e.s, e.square.data()));
    std::copy(e.square.begin(), e.square.end(), e.s->fixed);
    EXPECT_FALSE(salad_second_solution_near(e.s, e.square.data()));
}

// ---------------------------------------------------------------------------
// Interface

TEST(SaladInterface, KeysForEachMode) {
    struct row {
        const char *params;
        std::vector<int> buttons;
        std::vector<std::string> labels;
    };
    const row rows[] = {
        {"5n3L", {'A', 'B', 'C', 'X', 8, '+'}, {"", "", "", "None", "", "Add"}},
        {"5n4B", {'1', '2', '3', '4', 'X', 'O', 8, '+'}, {"", "", "", "", "None", "Any", "", "Add"}},
    };
    for (const row &r : rows) {
        puzzle_params *p = params(r.params);
        int n = 0;
        key_binding *keys = ops.key_list(p, &n);
        std::vector<int> buttons;
        std::vector<std::string> labels;
        for (int i = 0; i < n; i++) {
            buttons.push_back(keys[i].button);
            labels.push_back(keys[i].label ? keys[i].label : "");
        }
        EXPECT_EQ(buttons, r.buttons) << r.params;
        EXPECT_EQ(labels, r.labels) << r.params;
        key_bindings_free(keys, n);
        ops.params_free(p);
    }
}

TEST(SaladInterface, StickyChoice) {
    game g("3n2B", "1cOXc");
    EXPECT_EQ(g.key('X'), "ui");
    EXPECT_TRUE(g.lit('X'));
    EXPECT_EQ(g.tap(1, 0), "R1,0,X");
    // Given cells take nothing.
    EXPECT_EQ(g.tap(0, 0), "(null)");
    EXPECT_EQ(g.tap(2, 1), "(null)");
    EXPECT_EQ(g.key('X'), "ui");
    EXPECT_FALSE(g.lit('X'));

    // A symbol the puzzle does not have is no choice.
    EXPECT_EQ(g.key('3'), "(null)");
    EXPECT_FALSE(g.lit('3'));
    EXPECT_EQ(g.input(2, 0, INPUT_RELEASE_PRIMARY), "(null)");

    EXPECT_EQ(g.key('A'), "ui");
    EXPECT_TRUE(g.lit('1'));
    EXPECT_EQ(g.input(2, 0, INPUT_PRESS_SECONDARY), "P2,0,1");
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_PRIMARY, true), "R1,1,1");
    // A drag before the release keeps the choice from being entered.
    EXPECT_EQ(g.key(8), "ui");
    EXPECT_TRUE(g.lit(8));
    g.input(2, 2, INPUT_PRESS_PRIMARY);
    g.input(2, 2, INPUT_DRAG_PRIMARY);
    EXPECT_EQ(g.input(2, 2, INPUT_RELEASE_PRIMARY), "(null)");
    // A press outside the grid drops the choice.
    EXPECT_EQ(g.input(-1, -1, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_FALSE(g.lit(8));
}

TEST(SaladInterface, HighlightsAndKeys) {
    game g("3n2B", "1cOXc");
    EXPECT_EQ(g.input(1, 0, INPUT_PRESS_PRIMARY), "ui");
    // A tap on a given symbol leaves the highlight where it was.
    EXPECT_EQ(g.input(0, 0, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(g.key('9'), "(null)");
    EXPECT_EQ(g.key('B'), "R1,0,2");
    // The highlight went with the move.
    EXPECT_EQ(g.key('1'), "ui");
    EXPECT_EQ(g.key('1'), "ui");

    // The second button highlights for candidates, and stays.
    EXPECT_EQ(g.input(2, 0, INPUT_PRESS_SECONDARY), "ui");
    EXPECT_EQ(g.key('1'), "P2,0,1");
    EXPECT_EQ(g.key('X'), "P2,0,X");
    EXPECT_EQ(g.key('O'), "P2,0,O");
    EXPECT_EQ(g.key(8), "P2,0,-");

    // On a given ball: no cross, and a ball only as a cell move.
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_SECONDARY), "ui");
    EXPECT_EQ(g.key('X'), "(null)");
    EXPECT_EQ(g.key('O'), "(null)");
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(g.key('O'), "R1,1,O");
    EXPECT_EQ(g.st()->marks[4], 'O');  // a given ball stays

    EXPECT_EQ(g.key('+'), "M");
    EXPECT_EQ(g.key('+'), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

// A game drawn afresh; thick_lines then holds the thick lines drawn.
struct drawn_game : game {
    using game::game;
    void redraw() {
        thick_lines.clear();
        game::redraw();
    }
    std::vector<const drawn_call *> text_calls() const {
        std::vector<const drawn_call *> out;
        for (const drawn_call &d : drawn.rec.calls)
            if (d.op == "text") out.push_back(&d);
        return out;
    }
};

TEST(SaladDrawing, GridCluesAndCrosses) {
    int w, h;
    puzzle_params *p = params("5n3L");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 280);
    EXPECT_EQ(h, 280);
    ops.params_free(p);

    int ncolours = 0;
    safe_free(ops.colour_table(nullptr, &ncolours));
    EXPECT_EQ(ncolours, 19);

    drawn_game d("5n3Lde", "aCaBCBaBBdAbBc,");
    d.redraw();
    EXPECT_EQ(d.drawn.rec.first_outside(w, h), "");
    EXPECT_LT(d.drawn.rec.max_colour(), ncolours);
    EXPECT_EQ(d.drawn.rec.count("polygon"), 25);  // every cell's outline
    EXPECT_EQ(d.text_calls().size(), 8u);        // the clues
    EXPECT_EQ(d.drawn.rec.statuses.back(), "");

    // Nothing changed, nothing drawn; a new tile size draws clues again.
    d.redraw();
    EXPECT_EQ(d.drawn.rec.count("fill_rect"), 0);
    ops.view_set_tile(d.drawn.cv, d.view, d.p, 20);
    d.redraw();
    EXPECT_EQ(d.text_calls().size(), 8u);
    EXPECT_EQ(d.drawn.rec.first_outside(140, 140), "");

    // Crosses are thinner on small tiles.
    ASSERT_TRUE(d.play("R0,0,X"));
    d.redraw();
    ASSERT_EQ(thick_lines.size(), 2u);
    EXPECT_EQ(thick_lines[0].thickness, 1.0f);
    ops.view_set_tile(d.drawn.cv, d.view, d.p, T);
    d.redraw();
    ASSERT_EQ(thick_lines.size(), 2u);
    EXPECT_EQ(thick_lines[0].thickness, 2.5f);
}

TEST(SaladDrawing, ErrorsUnderTheHighlight) {
    drawn_game d("3n2B", "1cOXc");
    ASSERT_TRUE(d.play("R1,0,2"));
    ASSERT_TRUE(d.play("R2,0,2"));
    d.input(1, 0, INPUT_PRESS_PRIMARY);
    d.redraw();
    // The highlighted cell in error: dark fill, then the grey highlight
    // over it, and its symbol in white; the other one stays dark.
    std::vector<int> fills_at_1;
    for (const drawn_call &c : d.drawn.rec.calls)
        if (c.op == "fill_rect" && c.args[0] == 2 * T && c.args[1] == T)
            fills_at_1.push_back(c.args[4]);
    EXPECT_EQ(fills_at_1, (std::vector<int>{14, 2}));
    int white_twos = 0;
    for (const drawn_call *t : d.text_calls())
        if (t->text == "2") white_twos += t->args[5] == 16;
    EXPECT_EQ(white_twos, 2);
}

TEST(SaladDrawing, CandidateLayout) {
    struct row {
        const char *params;
        size_t columns, rows;
    };
    for (const row &r : {row{"10n9B", 4, 3}, row{"9n8B", 3, 3}, row{"4n2B", 3, 1}}) {
        drawn_game d(r.params, "");
        ASSERT_TRUE(d.play("M"));
        d.redraw();
        std::set<int> xs, ys;
        for (const drawn_call *t : d.text_calls())
            if (t->args[0] < 2 * T && t->args[1] < 2 * T) {
                xs.insert(t->args[0]);
                ys.insert(t->args[1]);
            }
        EXPECT_EQ(xs.size(), r.columns) << r.params;
        EXPECT_EQ(ys.size(), r.rows) << r.params;
    }
}

TEST(SaladDrawing, StatusTexts) {
    drawn_game d("3n2L", ALL_CLUES);
    const char *error;
    ASSERT_TRUE(d.play(d.solve(&error)));
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "Auto-solved.");
    ASSERT_TRUE(d.play("P2,0,1"));
    d.redraw();
    EXPECT_EQ(d.drawn.rec.statuses.back(), "COMPLETED!");
}

}  // namespace
