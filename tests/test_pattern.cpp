#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/pattern.h"
#include "tests/game_ref.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = pattern;
const int T = 24;

// The left or top edge of the grid for a side of n squares.
int edge(int n, int t) { return (n / 8 + 2) * t + t / 8; }

struct pattern_game : played_game {
    pattern_game(const char *params, const char *desc, int tile = T)
        : played_game(pattern, params, desc, tile) {}
    const pattern_state *st() const { return reinterpret_cast<const pattern_state *>(s); }
    int w() const { return st()->w; }
    int h() const { return st()->h; }
    // One character per square: '#' black, '.' white, '?' unknown.
    std::string grid() const {
        std::string g;
        for (int i = 0; i < w() * h(); i++) g += "#.?"[st()->squares[i] == PATTERN_BLACK ? 0 : st()->squares[i] == PATTERN_WHITE ? 1 : 2];
        return g;
    }
    std::string on(int x, int y, int button) {
        return input(edge(w(), tile) + x * tile + tile / 2, edge(h(), tile) + y * tile + tile / 2, button);
    }
};

std::string text_of(const char *t) { return t ? t : ""; }

// ---------------------------------------------------------------------------
// Parameters

TEST(PatternParams, ParseFormatAndCheck) {
    const char *zero = "Width and height must both be greater than zero";
    const char *big = "Width and height must both be not greather than 16";
    const params_expected rows[] = {
        {"7", "7x7", "7x7", nullptr, nullptr},
        {"16x16", "16x16", "16x16", nullptr, nullptr},
        {"1x1", "1x1", "1x1", nullptr, nullptr},
        {"7x", "7x0", "7x0", zero, zero},
        {"0x3", "0x3", "0x3", zero, zero},
        {"17x5", "17x5", "17x5", big, big},
        {"5x99999999999", "5x2147483647", "5x2147483647", big, big},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"6x8", "6x8"}, {"8x10", "8x10"}, {"10x12", "10x12"}, {"12x15", "12x15"}});
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(PatternDesc, OneReaderForTheCheckAndThePosition) {
    struct row {
        const char *size, *desc, *error;
    };
    const char *more_col = "at least one column contains more numbers than will fit";
    const char *more_row = "at least one row contains more numbers than will fit";
    const char *zero_col = "at least one column contains a run of no squares";
    const char *strange = "unrecognised character in game specification";
    const row rows[] = {
        {"3x3", "1/1/1/1/1/1", nullptr},
        {"3x3", "1.1/3//1/3/1.1", nullptr},       // an empty clue, as the generator writes
        {"1x1", "/", nullptr},
        {"3x3", "2.1/1/1/1/1/1", more_col},        // 2 + 1 + 1 squares in a column of 3
        {"3x3", "4/1/1/1/1/1", more_col},
        {"3x3", "1/1/1/1/1/1.2", more_row},
        {"3x3", "0/1/1/1/1/1", zero_col},
        {"3x3", "0.0.0.0/1/1/1/1/1", zero_col},   // once past the end of the run list
        {"3x3", "4294967297/1/1/1/1/1", more_col}, // 1 once wrapped to 32 bits
        {"3x3", "99999999999999999999/1/1/1/1/1", more_col},
        {"3x3", "1/1/1/1/1", "too few row/column specifications"},
        {"3x3", "1/1/1/1/1,i", "too few row/column specifications"},
        {"3x3", "1/1/1/1/1/1/1", "too many row/column specifications"},
        {"3x3", "1/1/1/1/1/1x", strange},
        {"3x3", "1./1/1/1/1/1", strange},
        {"1x1", "./1", strange},                   // once read two ways
        {"1x1", "x/", strange},
        {"3x3", "1/1/1/1/1/1,i", nullptr},
        {"3x3", "1/1/1/1/1/1,cF", nullptr},
        {"3x3", "1/1/1/1/1/1,", "too little data in clue-squares section"},
        {"3x3", "1/1/1/1/1/1,c", "too little data in clue-squares section"},
        {"3x3", "1/1/1/1/1/1,j", "too much data in clue-squares section"},
        {"3x3", "1/1/1/1/1/1,ia", "too much data in clue-squares section"},
        {"3x3", "1/1/1/1/1/1,z", "too much data in clue-squares section"},
        {"3x3", "1/1/1/1/1/1,c-", "unrecognised character in clue-squares section"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.size) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.size);
        EXPECT_EQ(text_of(ops.desc_check(p, r.desc)), text_of(r.error));
        ops.params_free(p);
    }

    // 4 x 3: columns 1.1, (none), 3, 2; rows 1.2, 2, 1.1 -- and a given
    // white square 2 and a given black square 11.
    pattern_game g("4x3", "1.1//3/2/1.2/2/1.1,cI");
    const pattern_clues *c = g.st()->clues;
    const int counts[7] = {2, 0, 1, 1, 2, 1, 2};
    for (int l = 0; l < 7; l++) EXPECT_EQ(c->counts[l], counts[l]) << l;
    EXPECT_EQ(c->runs[0 * c->stride + 1], 1);
    EXPECT_EQ(c->runs[4 * c->stride + 1], 2);
    EXPECT_EQ(c->runs[6 * c->stride + 1], 1);
    EXPECT_EQ(g.grid(), "??.????????#");
    EXPECT_EQ(c->given[2] + c->given[11], 2);
}

// ---------------------------------------------------------------------------
// Moves

TEST(PatternMoves, RectanglesAndSolveMoves) {
    struct row {
        std::string move;
        bool applies;
    };
    const row rows[] = {
        {"F0,0,3,3", true},  {"E1,1,2,2", true},  {"U0,0,0,0", true},  {"F3,0,0,3", true},
        {"F0,0,1,1 and more", true},
        {"F-1,0,1,1", false}, {"F0,0,4,1", false}, {"F0,3,1,1", false}, {"F4,0,0,0", false},
        {"F1,0,2147483647,1", false}, {"F0,1,1,2147483647", false},
        {"F0,0,1", false},   {"X0,0,1,1", false}, {"", false},
        {"S111000111", true}, {"S11100011", false}, {"S1110001110", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        pattern_game g("3x3", "1/1/1/3//3");
        EXPECT_EQ(g.play(r.move), r.applies);
    }

    // Given squares keep their colour through every rectangle; a solve
    // move sets them with the rest.
    pattern_game g("3x3", "1.1/1.1/1.1/3//3,BG");
    EXPECT_EQ(g.grid(), "?#??????#");
    ASSERT_TRUE(g.play("E0,0,3,3"));
    EXPECT_EQ(g.grid(), ".#......#");
    ASSERT_TRUE(g.play("U0,0,3,3"));
    EXPECT_EQ(g.grid(), "?#??????#");
    ASSERT_TRUE(g.play("S111000111"));
    EXPECT_EQ(g.grid(), "###...###");
    EXPECT_EQ(ops.outcome(g.s), 1);
    // A rectangle of nothing changes nothing and still judges the grid.
    ASSERT_TRUE(g.play("F0,0,0,0"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.st()->auto_solved, 0);

    // A solve move that breaks a clue sets the solver's flag but does not
    // complete the grid, and the status does not call it solved.
    pattern_game b("3x3", "1.1/1.1/1.1/3//3");
    ASSERT_TRUE(b.play("S000000000"));
    EXPECT_EQ(b.st()->auto_solved, 1);
    EXPECT_EQ(ops.outcome(b.s), 0);
    b.redraw();
    EXPECT_EQ(b.status(), "");
}

// ---------------------------------------------------------------------------
// Solving

TEST(PatternSolve, TheAuxTextOnlyWhenItSolves) {
    std::string aux;
    const std::string desc = generate_desc(ops, "8x10", "aux", &aux);
    pattern_game g("8x10", desc.c_str());
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error, aux.c_str()), aux);
    const std::string solved = g.solve(&error);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(solved, aux);  // a generated picture is the only one
    // Aux texts that are not a solution are not trusted.
    std::string flipped = aux;
    flipped[1] = flipped[1] == '1' ? '0' : '1';
    for (const std::string &bad : {aux.substr(0, 40), aux + "1", "X" + aux.substr(1), flipped,
                                   "S" + std::string(80, '2'), std::string()}) {
        EXPECT_EQ(g.solve(&error, bad.c_str()), solved) << bad;
    }
    ASSERT_TRUE(g.play(solved));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
}

TEST(PatternSolve, ClueSetsNoGridMeetsAreRefused) {
    for (const auto &r : {std::pair<const char *, const char *>{"1x1", "1/"}, {"2x2", "2/2/1/1"}}) {
        pattern_game g(r.first, r.second);
        const char *error = nullptr;
        EXPECT_EQ(g.solve(&error), "(null)") << r.second;
        EXPECT_STREQ(error, "Solving algorithm cannot complete this puzzle");
    }
    // Two pictures meet these clues: the line solver decides nothing.
    pattern_game g("2x2", "1/1/1/1");
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Solving algorithm cannot complete this puzzle");
}

TEST(PatternSolve, GeneratedPicturesAreSolvedByTheLineSolver) {
    for (const char *size : {"1x1", "2x16", "16x2", "7x5", "16x16"}) {
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(size) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, size, seed, &aux);
            pattern_game g(size, desc.c_str());
            std::vector<unsigned char> grid(static_cast<size_t>(g.w()) * g.h());
            ASSERT_TRUE(pattern_solve(g.st(), nullptr, g.w(), g.h(), grid.data()));
            std::string picture = "S";
            for (unsigned char v : grid) picture += v == 1 ? '1' : '0';
            EXPECT_EQ(picture, aux);
            ASSERT_TRUE(g.play(aux));
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Input

TEST(PatternInput, LinesRectanglesAndKeys) {
    pattern_game g("6x4", "1/1/1/1/1/1/1/1/1/1");
    // A primary drag from an unknown square three columns right and one row
    // down fills the row only.
    EXPECT_EQ(g.on(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(4, 2, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(4, 2, INPUT_RELEASE_PRIMARY), "F1,1,4,1");
    // Steeper, it holds the column; back past the start it runs the other way.
    EXPECT_EQ(g.on(2, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(3, 0, INPUT_DRAG_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(3, 0, INPUT_RELEASE_SECONDARY), "E2,0,1,4");
    // Off the grid the drag is held to its edge.
    EXPECT_EQ(g.on(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(2000, edge(4, T) + T / 2, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(2000, edge(4, T) + T / 2, INPUT_RELEASE_PRIMARY), "F0,0,6,1");
    // The middle button clears a whole rectangle.
    ASSERT_TRUE(g.play("F0,0,6,4"));
    EXPECT_EQ(g.on(1, 0, INPUT_PRESS_MIDDLE), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(3, 2, INPUT_DRAG_MIDDLE), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(3, 2, INPUT_RELEASE_MIDDLE), "U1,0,3,3");
    // Nothing to change: no move.
    EXPECT_EQ(g.on(5, 3, INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);  // black: unknown next
    ASSERT_TRUE(g.play("U5,3,1,1"));
    EXPECT_EQ(g.on(5, 3, INPUT_RELEASE_SECONDARY), UI_UPDATE_TEXT);
    // The cycles of a press.
    EXPECT_EQ(g.on(0, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);  // black: white
    EXPECT_EQ(g.on(0, 3, INPUT_RELEASE_PRIMARY), "E0,3,1,1");
    ASSERT_TRUE(g.play("E0,3,1,1"));
    EXPECT_EQ(g.on(0, 3, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);  // white: unknown
    EXPECT_EQ(g.on(0, 3, INPUT_RELEASE_PRIMARY), "U0,3,1,1");
    // A press off the grid, or more than a tile before it, gives nothing.
    EXPECT_EQ(g.input(1, 1, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(edge(6, T) - T - 1, edge(4, T) + 1, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(edge(6, T) - T + 1, edge(4, T) + 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(0, 0, INPUT_RELEASE_PRIMARY), "E0,0,1,1");  // (0, 0) was black

    // Keys: the cursor; with the modifiers it fills what it crosses.
    pattern_game k("6x4", "1/1/1/1/1/1/1/1/1/1");
    EXPECT_EQ(k.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);
    EXPECT_EQ(k.key(INPUT_CURSOR_DOWN | INPUT_MOD_1), "F1,0,1,2");
    EXPECT_EQ(k.key(INPUT_CURSOR_RIGHT | INPUT_MOD_2), "E1,1,2,1");
    EXPECT_EQ(k.key(INPUT_CURSOR_LEFT | INPUT_MOD_1 | INPUT_MOD_2), UI_UPDATE_TEXT);  // both unknown
    EXPECT_EQ(k.key(INPUT_SELECT), "F1,1,1,1");
    ASSERT_TRUE(k.play("F1,1,1,1"));
    EXPECT_EQ(k.key(INPUT_SELECT), "E1,1,1,1");
    EXPECT_EQ(k.key(INPUT_SELECT_ALT), "U1,1,1,1");
    EXPECT_EQ(k.key('x'), "(null)");
    // A press hides the cursor; select first shows it again.
    EXPECT_EQ(k.on(0, 0, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(k.key(INPUT_SELECT), UI_UPDATE_TEXT);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(PatternDrawing, GroupingLinesAndClues) {
    // Ten wide: a thicker line every five columns; seven wide: none.
    for (const auto &r : {std::pair<const char *, int>{"10x3", 5}, {"7x3", 0}}) {
        SCOPED_TRACE(r.first);
        const std::string desc = generate_desc(ops, r.first, "groups");
        pattern_game g(r.first, desc.c_str());
        g.redraw();
        int aw, ah;
        g.area(&aw, &ah);
        EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
        // The unknown squares' insets in row 0 tell where the lines are.
        const int x0 = edge(g.w(), T), y0 = edge(3, T);
        for (const std::vector<int> &f : g.calls("fill_rect")) {
            if (f[4] != 4 || f[1] > y0 + 3) continue;
            const int x = (f[0] - x0) / T;
            const int left = f[0] - (x0 + x * T) - 1;
            EXPECT_EQ(left, r.second && x % r.second == 0 ? 1 : 0) << "column " << x;
        }
    }
}

TEST(PatternDrawing, ContradictedCluesAndSmallTiles) {
    // A column of five with the clue 2.2 (the others need nothing).
    pattern_game g("1x5", "2.2/1/1//1/");
    g.redraw();
    ASSERT_TRUE(g.play("F0,0,1,2"));
    ASSERT_TRUE(g.play("E0,2,1,1"));
    ASSERT_TRUE(g.play("F0,3,1,1"));
    g.redraw();
    auto grey_column = [&] {
        for (const std::vector<int> &f : g.calls("fill_rect"))
            if (f[0] == edge(1, T) && f[1] == 0 && f[4] == 7) return true;
        return false;
    };
    EXPECT_FALSE(grey_column());  // black, black, white, black, unknown
    ASSERT_TRUE(g.play("E0,4,1,1"));
    g.redraw();
    EXPECT_TRUE(grey_column());   // black, black, white, black, white
    // The clue's numbers, the last next to the grid.
    std::vector<int> ys;
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.args[0] == edge(1, T) + T / 2) ys.push_back(d.args[1]);
    ASSERT_EQ(ys.size(), 2u);
    EXPECT_EQ(ys[1], edge(5, T) - T / 2);
    EXPECT_LT(ys[0], ys[1]);

    // Every tile size keeps the first drawing inside the area.
    for (int tile = 1; tile <= 17; tile++) {
        pattern_game s("8x10", generate_desc(ops, "8x10", "1").c_str(), tile);
        s.redraw();
        int aw, ah;
        s.area(&aw, &ah);
        EXPECT_EQ(s.drawn.rec.first_outside(aw, ah), "") << "tile " << tile;
    }
}

// ---------------------------------------------------------------------------
// Through the controller

struct PatternPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    void SetUp() override {
        c = controller_create(nullptr, &pattern, &recording_drawing_ops, &rec);
        start_seeded_game(c, "6x8", "lines");
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const pattern_state *st() const {
        return reinterpret_cast<const pattern_state *>(controller_current_state(c));
    }
    void at(int x, int y, int button) {
        controller_handle_input(c, edge(6, tile) + x * tile + tile / 2, edge(8, tile) + y * tile + tile / 2,
                                button, false);
    }
    // A drag from (x0, y) towards (x1, y + dy): held to the row.
    void line(int x0, int x1, int y, int dy, int press) {
        at(x0, y, press);
        at(x1, std::min(std::max(y + dy, 0), 7), INPUT_DRAG_PRIMARY);
        at(x1, std::min(std::max(y + dy, 0), 7), INPUT_RELEASE_PRIMARY);
    }
};

std::string grid_of(const puzzle_state *ps) {
    const pattern_state *s = reinterpret_cast<const pattern_state *>(ps);
    std::string g;
    for (int i = 0; i < s->w * s->h; i++) g += static_cast<char>('0' + s->squares[i]);
    return g;
}

TEST_F(PatternPlayed, LinesAndAClearCompleteTheGameAndTheSaveSolvesFromItsAux) {
    const std::string aux = controller_aux(c), desc = controller_desc(c);
    ASSERT_EQ(aux.size(), 49u);
    // A wrong start: the top two rows black, then cleared with the middle
    // button.
    line(0, 5, 0, 1, INPUT_PRESS_PRIMARY);
    line(5, 0, 1, -1, INPUT_PRESS_PRIMARY);
    EXPECT_EQ(grid_of(controller_current_state(c)).substr(0, 12), std::string(12, '1'));
    at(0, 0, INPUT_PRESS_MIDDLE);
    at(5, 1, INPUT_DRAG_PRIMARY);
    at(5, 1, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(grid_of(controller_current_state(c)), std::string(48, '2'));

    // Each row's runs of black, drawn diagonally but held to the row, then
    // its whites.
    std::string saved;
    for (int y = 0; y < 8; y++) {
        for (int colour : {1, 0}) {
            for (int x = 0; x < 6;) {
                if ((aux[1 + y * 6 + x] == '1') != (colour == 1)) {
                    x++;
                    continue;
                }
                int end = x;
                while (end + 1 < 6 && (aux[1 + y * 6 + end + 1] == '1') == (colour == 1)) end++;
                // Unknown squares take black from the primary button and
                // white from the secondary.
                line(x, end, y, end - x >= 2 ? 1 : 0, colour ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY);
                x = end + 1;
            }
        }
        if (y == 3) saved = saved_game_text(c);
    }
    std::string done = grid_of(controller_current_state(c)), picture = "S";
    for (char v : done) picture += v == '1' ? '1' : '0';
    EXPECT_EQ(picture, aux);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");

    // The game saved half way, read back and solved from its aux text, and
    // the same description typed in and solved without one.
    controller *d = controller_create(nullptr, &pattern, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_STREQ(controller_aux(d), aux.c_str());
    EXPECT_EQ(controller_solve(d), nullptr);
    controller *e = controller_create(nullptr, &pattern, &recording_drawing_ops, &rec);
    ASSERT_EQ(start_described_game(e, "6x8:" + desc), nullptr);
    EXPECT_EQ(controller_aux(e), nullptr);
    EXPECT_EQ(controller_solve(e), nullptr);
    EXPECT_EQ(grid_of(controller_current_state(d)), grid_of(controller_current_state(e)));
    EXPECT_EQ(grid_of(controller_current_state(d)), done);
    EXPECT_EQ(controller_outcome(d), 1);

    // Restart, undo and a new game: the positions share the clue record.
    controller_restart(d);
    EXPECT_EQ(grid_of(controller_current_state(d)), std::string(48, '2'));
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(grid_of(controller_current_state(d)), done);
    controller_new_game(d);
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    controller_destroy(d);
    controller_destroy(e);
}

}  // namespace
