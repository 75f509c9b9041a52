#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/ravad.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/tiling_checks.h"
#include "tiling/loopmake.h"
#include "tiling/tiling.h"

namespace {

const puzzle_ops &ops = ravad;
// Tiles of 31 pixels: squares 31 wide from 15 pixels in, centres 30 + 31 x.
const int T = 31;

int centre(int i) { return 30 + 31 * i; }

const ravad_state *rs(const puzzle_state *s) { return reinterpret_cast<const ravad_state *>(s); }

struct game : played_game {
    game(const char *params, const char *desc) : played_game(ravad, params, desc, T) {}
    const ravad_state *st() const { return rs(s); }
    int w() const { return st()->clues->w; }
    int n() const { return st()->clues->n; }
    // One hexadecimal digit per square.
    static std::string digits(const unsigned char *v, int n) {
        std::string out;
        for (int i = 0; i < n; i++) out += "0123456789abcdef"[v[i] & 15];
        return out;
    }
    std::string lines() const { return digits(st()->lines, n()); }
    std::string marks() const { return digits(st()->marks, n()); }
    std::string errors() const {
        std::string out;
        for (int i = 0; i < n(); i++) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02x", st()->errors[i]);
            out += st()->errors[i] ? buf : "..";
        }
        return out;
    }
    // A tap at an offset from the centre of square (x, y).
    std::string tap(int x, int y, int dx, int dy, bool primary = true) {
        const int px = centre(x) + dx, py = centre(y) + dy;
        const int press = primary ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY;
        EXPECT_EQ(input(px, py, press), UI_UPDATE_TEXT);
        return input(px, py, press + (INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY));
    }
    // A drag through the centres of the squares given, as x, y pairs.
    std::string drag(const std::vector<int> &xy) {
        EXPECT_EQ(input(centre(xy[0]), centre(xy[1]), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
        for (size_t i = 2; i < xy.size(); i += 2)
            EXPECT_EQ(input(centre(xy[i]), centre(xy[i + 1]), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
        return input(centre(xy[xy.size() - 2]), centre(xy.back()), INPUT_RELEASE_PRIMARY);
    }
};

// The shapes of an aux text as one digit per square, lower case.
std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(RavadParams, ParseFormatAndCheck) {
    struct row {
        const char *text, *full, *brief, *error;
    };
    const row rows[] = {
        {"8x8dt", "8x8dt", "8x8", nullptr},
        {"8x8", "8x8de", "8x8", nullptr},
        {"7", "7x7de", "7x7", nullptr},
        {"6x9dtn", "6x9dtn", "6x9", nullptr},
        {"6x9n", "6x9den", "6x9", nullptr},
        {"6x9dq", "6x9de", "6x9", nullptr},
        {"6x9dqn", "6x9den", "6x9", nullptr},
        {"5x5de", "5x5de", "5x5", nullptr},
        {"5x5dt", "5x5dt", "5x5", "Width or height must be at least six for Tricky"},
        {"5x6dt", "5x6dt", "5x6", nullptr},
        {"4x6", "4x6de", "4x6", "Width must be at least five"},
        {"6x4", "6x4de", "6x4", "Height must be at least five"},
        {"11x6", "11x6de", "11x6", "Width must be at most 10"},
        {"6x11", "6x11de", "6x11", "Height must be at most 10"},
        {"99999999999x6", "2147483647x6de", "2147483647x6", "Width must be at most 10"},
        {"-6x6", "-6x6de", "-6x6", "Width must be at least five"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = parse_params(ops, r.text);
        EXPECT_EQ(take_text(ops.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(ops.params_format(p, false)), r.brief);
        for (const bool full : {false, true}) {
            const char *e = ops.params_check(p, full);
            EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        }
        ops.params_free(p);
    }
}

TEST(RavadParams, PresetsAndSettingsForm) {
    const char *titles[] = {"6x6 Easy", "6x6 Tricky", "8x8 Easy", "8x8 Tricky", "10x10 Easy", "10x10 Tricky"};
    const char *texts[] = {"6x6de", "6x6dt", "8x8de", "8x8dt", "10x10de", "10x10dt"};
    for (int i = 0; i < 6; i++) {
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
    EXPECT_FALSE(ops.preset_at(6, &title, &p));
    EXPECT_FALSE(ops.preset_at(-1, &title, &p));

    // The form reads back, and clears the no-uniqueness flag.
    p = parse_params(ops, "7x9dtn");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, "9");
    EXPECT_STREQ(form[2].name, "Difficulty");
    EXPECT_STREQ(form[2].text, ":Easy:Tricky");
    EXPECT_EQ(form[2].value, 1);
    EXPECT_EQ(form[3].type, OPT_END);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "7x9dt");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);

    puzzle_params *d = ops.params_default();
    EXPECT_EQ(take_text(ops.params_format(d, true)), "8x8dt");
    ops.params_free(d);
    EXPECT_EQ(ops.behaviour_flags, PF_ALT_BUTTON);
    EXPECT_EQ(ops.tile_size_preferred, 31);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RavadDesc, CheckAndRead) {
    struct row {
        const char *params, *desc, *error;
    };
    const std::string long_run(5000, 'z');
    const row rows[] = {
        {"5x5", "BWw", nullptr},
        {"5x5", "y", nullptr},
        {"5x5", "x", "string too short"},
        {"5x5", "", "string too short"},
        {"5x5", "yBW", "string too long"},
        {"5x5", "BWx", "string too long"},
        {"5x5", "BWw?", "unrecognised character in string"},
        {"5x5", "BWv_", "unrecognised character in string"},
        {"5x5", "Bx!", "unrecognised character in string"},
        {"5x5", "bw", nullptr},
        {"10x10", long_run.c_str(), "string too long"},
        {"10x10", "zzztBW", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + std::string(r.desc).substr(0, 20));
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    game g("5x5", "aBcWs");
    EXPECT_EQ(g.st()->clues->circle[1], RAVAD_BLACK);
    EXPECT_EQ(g.st()->clues->circle[5], RAVAD_WHITE);
    EXPECT_EQ(g.lines(), std::string(25, '0'));
    EXPECT_EQ(ops.outcome(g.s), 0);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RavadMoves, ItemsApplyOrRefuseTheWholeMove) {
    struct row {
        const char *move;
        bool applies;
    };
    const row rows[] = {
        {"L1,0,0;L4,1,0", true},
        {"F1,0,0;F4,1,0", true},
        {"N15,2,2", true},
        {"R9,0,0", true},
        {"M8,3,3;M2,3,4", true},
        {"S;R9,0,0", true},
        {"S", true},
        {"", true},
        {"H", true},
        {"L1,0,0;H", true},
        {"H;L1,0,0", false},  // the hint only last
        {"L16,0,0", false},
        {"L-1,0,0", false},   // bits above the four directions
        {"L-16,0,0", false},
        {"L1,5,0", false},
        {"L1,0,5", false},
        {"L1,-1,0", false},
        {"L1,0", false},
        {"L1,0,0,", false},
        {"L1,0,0;", false},
        {"L1,0,0x", false},
        {"L1;0;0", false},
        {"Q1,0,0", false},
        {"L99999999999,0,0", false},
        {"L1,0,99999999999", false},
        {"M1,0,0;L1,0,0", false},  // a line over a mark
        {"L1,0,0;M1,0,0", false},  // a mark over a line
        {"M1,0,0;R1,0,0", true},   // replacing clears the mark
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("5x5", "y");
        const std::string before = g.lines() + g.marks();
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) {
            EXPECT_EQ(g.lines() + g.marks(), before);
        }
    }

    game g("5x5", "y");
    ASSERT_TRUE(g.play("L3,1,1;N1,1,1;F12,2,2;F4,2,2;M9,3,3"));
    EXPECT_EQ(g.lines(), "000000200000800000000000" "0");
    EXPECT_EQ(g.marks(), "000000000000000000900000" "0");
    ASSERT_TRUE(g.play("R5,3,3"));
    EXPECT_EQ(g.st()->lines[18], 5);
    EXPECT_EQ(g.st()->marks[18], 8);
    // The solve flag lasts for one position.
    ASSERT_TRUE(g.play("S"));
    EXPECT_EQ(g.st()->used_solve, 1);
    ASSERT_TRUE(g.play("L1,0,0;L4,1,0"));
    EXPECT_EQ(g.st()->used_solve, 0);
}

// ---------------------------------------------------------------------------
// Completion test

// The error bytes as a picture: '.' none, a hex digit for flagged segments,
// '*' for a flagged clue alone, '#' for a clue and segments.
std::string error_picture(const ravad_state *s) {
    std::string out;
    for (int i = 0; i < s->clues->n; i++) {
        const int e = s->errors[i];
        out += e == 0 ? '.' : e < 16 ? "0123456789abcdef"[e] : e == RAVAD_CLUE_ERROR ? '*' : '#';
    }
    return out;
}

TEST(RavadCheck, CluesLoopsAndStrayLines) {
    // 5 x 5 pictures, row by row: a hexadecimal digit gives a square's
    // segments (9 right and down, c left and down, 3 right and up, 6 left
    // and up, 5 and a straight).
    auto grid = [](const char *r0, const char *r1, const char *r2, const char *r3, const char *r4) {
        return std::string(r0) + r1 + r2 + r3 + r4;
    };
    const std::string none = grid(".....", ".....", ".....", ".....", ".....");
    const std::string ring = grid(".....", ".95c.", ".a.a.", ".356.", ".....");   // round (2, 2)
    const std::string small = grid(".....", ".9c..", ".36..", ".....", ".....");  // 2 x 2
    const std::string wide = grid(".....", "9555c", "a...a", "35556", ".....");
    struct row {
        const char *what, *desc;
        std::string picture, errors;
        bool completed;
    };
    const row rows[] = {
        {"black turn between straights", "fBr", ring, none, true},
        {"black on a straight", "gBq", ring, grid(".....", "..*..", ".....", ".....", "....."), false},
        {"black next to a turn", "fBr", small, grid(".....", ".*...", ".....", ".....", "....."), false},
        {"white next to a turn", "gWq", ring, none, true},
        {"white on a turn", "fWr", ring, grid(".....", ".*...", ".....", ".....", "....."), false},
        {"white between straights", "gWq", wide, grid(".....", "..*..", ".....", ".....", "....."), false},
        {"white with a turn on one side", "fWr", wide, none, true},
        {"a circle the loop misses", "Bx", ring, grid("*....", ".....", ".....", ".....", "....."), false},
        {"a circle missed while the loop is open", "Bx",
         grid(".....", ".95c.", ".a.2.", ".34..", "....."), none, false},
        {"two loops: the first largest is kept", "y", grid("9c...", "36...", ".....", "...9c", "...36"),
         grid(".....", ".....", ".....", "...9c", "...36"), false},
        {"a chain longer than the loop", "y", grid("9c...", "36...", ".....", "15554", "....."),
         grid("9c...", "36...", ".....", ".....", "....."), false},
        {"a chain shorter than the loop", "y", grid("9c...", "36...", ".....", "154..", "....."),
         grid(".....", ".....", ".....", "154..", "....."), false},
        {"a branch", "y", grid(".....", "1d4..", ".2...", ".....", "....."),
         grid(".....", ".d...", ".....", ".....", "....."), false},
        {"a segment out of the grid", "y", grid(".....", ".....", "54...", ".....", "....."),
         grid(".....", ".....", "4....", ".....", "....."), false},
        {"a segment out of the grid at a clue", "jWn", grid(".....", ".....", "54...", ".....", "....."),
         grid(".....", ".....", "4....", ".....", "....."), false},
        // A segment held by one of its squares, in what would otherwise be
        // a ring: the ring is open there.
        {"a segment held by one square", "y", grid(".....", ".95c.", ".a.a.", ".354.", "....."),
         grid(".....", ".....", "...8.", ".....", "....."), false},
        {"nothing drawn", "fBr", none, none, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(r.picture.size(), 25u);
        game g("5x5", r.desc);
        // The pictures go in with L items: they may hold segments that no
        // move of the interface makes.
        std::string move;
        for (int i = 0; i < 25; i++) {
            if (r.picture[i] == '.') continue;
            const int v = std::stoi(std::string(1, r.picture[i]), nullptr, 16);
            move += (move.empty() ? "" : ";") + std::string("L") + std::to_string(v) + "," +
                    std::to_string(i % 5) + "," + std::to_string(i / 5);
        }
        ASSERT_TRUE(g.play(move)) << move;
        EXPECT_EQ(error_picture(g.st()), r.errors);
        EXPECT_EQ(g.st()->completed, r.completed ? 1 : 0);
        EXPECT_EQ(ops.outcome(g.s), r.completed ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Solver

// Two black circles side by side on the top edge: the corner one must send
// the loop straight into the other, which must turn, so there is no
// solution.  Setting the neighbour to the straight instead of narrowing it
// would hide that.
TEST(RavadSolve, ContradictionsAreFound) {
    std::vector<unsigned char> circle(25, 0), result(25, 0);
    circle[0] = circle[1] = RAVAD_BLACK;
    EXPECT_EQ(ravad_solve(5, 5, circle.data(), result.data(), RAVAD_TRICKY, false), RAVAD_CONTRADICTION);
    EXPECT_EQ(ravad_solve(5, 5, circle.data(), result.data(), RAVAD_EASY, false), RAVAD_CONTRADICTION);

    // Black circles at the corners of a 3 x 3 box force its ring; two such
    // boxes force two loops.
    std::vector<unsigned char> two(21, 0), out(21, 0);
    for (int x : {0, 2, 4, 6})
        for (int y : {0, 2}) two[y * 7 + x] = RAVAD_BLACK;
    EXPECT_EQ(ravad_solve(7, 3, two.data(), out.data(), RAVAD_EASY, false), RAVAD_CONTRADICTION);
    // One box alone is solved.
    std::vector<unsigned char> one(15, 0), sol(15, 0xff);
    for (int x : {0, 2})
        for (int y : {0, 2}) one[y * 5 + x] = RAVAD_BLACK;
    EXPECT_EQ(ravad_solve(5, 3, one.data(), sol.data(), RAVAD_EASY, false), RAVAD_SOLVED);
    EXPECT_EQ(game::digits(sol.data(), 15), "95c00a0a00356" "00");
    // A white circle beside the forced ring must be on it: no solution.
    one[9] = RAVAD_WHITE;
    EXPECT_EQ(ravad_solve(5, 3, one.data(), sol.data(), RAVAD_EASY, false), RAVAD_CONTRADICTION);

    // A typed game with no solution: the solve move says so.
    game g("5x5", "BBw");
    const char *error = nullptr;
    EXPECT_EQ(g.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find solution");
    // So does one the solver cannot finish (no clues at all).
    game empty("5x5", "y");
    error = nullptr;
    EXPECT_EQ(empty.solve(&error), "(null)");
    EXPECT_STREQ(error, "Unable to find solution");
}

// ---------------------------------------------------------------------------
// Generator

const char *const PRESETS[] = {"6x6de", "6x6dt", "8x8de", "8x8dt", "10x10de", "10x10dt"};
const char *const SEEDS[] = {"1", "tessivane", "3"};

std::vector<unsigned char> circles_of(const game &g) {
    return std::vector<unsigned char>(g.st()->clues->circle, g.st()->clues->circle + g.n());
}

TEST(RavadGenerate, SolvableAtExactlyTheLevelWithTheAuxAsSolution) {
    for (const char *params : PRESETS) {
        for (const char *seed : SEEDS) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, params, seed, &aux);
            game g(params, desc.c_str());
            const int w = g.w(), h = g.st()->clues->h, n = g.n();
            ASSERT_EQ(static_cast<int>(aux.size()), n);
            const bool tricky = params[std::strlen(params) - 1] == 't';
            std::vector<unsigned char> circle = circles_of(g), sol(static_cast<size_t>(n), 0), errors(static_cast<size_t>(n));
            EXPECT_EQ(ravad_solve(w, h, circle.data(), sol.data(), tricky ? RAVAD_TRICKY : RAVAD_EASY, false),
                      RAVAD_SOLVED);
            if (tricky) {
                std::vector<unsigned char> easy(static_cast<size_t>(n), 0);
                EXPECT_NE(ravad_solve(w, h, circle.data(), easy.data(), RAVAD_EASY, false), RAVAD_SOLVED);
            }
            // The solver's solution is the loop the generator drew.
            EXPECT_EQ(game::digits(sol.data(), n), lower(aux));
            EXPECT_TRUE(ravad_check(w, h, circle.data(), sol.data(), errors.data()));

            // Solved from the aux and without it: the same move.
            const char *error = nullptr;
            const std::string with = g.solve(&error, aux.c_str());
            EXPECT_EQ(g.solve(&error), with);
            ASSERT_TRUE(g.play(with));
            EXPECT_EQ(ops.outcome(g.s), 1);
            EXPECT_EQ(g.st()->used_solve, 1);
        }
    }
}

TEST(RavadGenerate, FiveByFiveIsEasyAndNoSolveKeepsEveryCircle) {
    EXPECT_EQ(generate_desc(ops, "5x5dt", "same"), generate_desc(ops, "5x5de", "same"));
    for (const char *seed : SEEDS) {
        std::string aux;
        const std::string desc = generate_desc(ops, "8x8dtn", seed, &aux);
        game g("8x8", desc.c_str());
        // Every circle the loop gives is there.
        std::vector<unsigned char> shapes(64), errors(64);
        for (int i = 0; i < 64; i++) shapes[i] = static_cast<unsigned char>(std::stoi(aux.substr(i, 1), nullptr, 16));
        std::vector<unsigned char> circle = circles_of(g);
        EXPECT_TRUE(ravad_check(8, 8, circle.data(), shapes.data(), errors.data()));
        for (int i = 0; i < 64; i++) {
            const int s = shapes[i];
            const bool straight = s == 5 || s == 10;
            if (circle[i] == RAVAD_NO_CIRCLE && (straight || s == 3 || s == 6 || s == 9 || s == 12)) {
                // A square of the loop without a circle: a straight between
                // straights, or a turn next to a turn.
                int straights = 0, turns = 0;
                for (int b = 0; b < 4; b++) {
                    if (!(s & (1 << b))) continue;
                    static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, -1, 0, 1};
                    const int j = (i / 8 + dy[b]) * 8 + i % 8 + dx[b];
                    const int t = shapes[j];
                    straights += t == 5 || t == 10;
                    turns += t == 3 || t == 6 || t == 9 || t == 12;
                }
                EXPECT_TRUE(straight ? turns == 0 : straights < 2) << i;
            }
        }
    }
}

// The scoring callback keeps the score of the board it is shown; checked
// against the score worked out from nothing at every call.
int score_from_scratch(const tiling *t, const unsigned char *board) {
    int total = 0;
    for (const int colour : {LOOPMAKE_WHITE, LOOPMAKE_BLACK}) {
        std::vector<char> boundary(static_cast<size_t>(t->num_edges));
        for (int e = 0; e < t->num_edges; e++) {
            const tiling_edge &te = t->edges[e];
            const bool a = board[tiling_face_index(t, te.face1)] == colour;
            const bool b = te.face2 ? board[tiling_face_index(t, te.face2)] == colour : colour == LOOPMAKE_BLACK;
            boundary[e] = a != b;
        }
        // Per dot: whether the boundary turns there, and its first two
        // neighbours along the boundary.
        struct dot_state {
            bool turns = false;
            int a = -1, b = -1;
        };
        std::vector<dot_state> dots(static_cast<size_t>(t->num_dots));
        for (int d = 0; d < t->num_dots; d++) {
            const tiling_dot &td = t->dots[d];
            int dirs = 0;
            for (int i = 0; i < td.order; i++) {
                const tiling_edge *te = td.edges[i];
                if (!boundary[tiling_edge_index(t, te)]) continue;
                const tiling_dot *o = te->dot1 == &td ? te->dot2 : te->dot1;
                dirs |= o->y > td.y ? 1 : o->x > td.x ? 2 : o->y < td.y ? 4 : 8;
                if (dots[d].a < 0)
                    dots[d].a = tiling_dot_index(t, o);
                else if (dots[d].b < 0)
                    dots[d].b = tiling_dot_index(t, o);
            }
            dots[d].turns = dirs && dirs != 5 && dirs != 10;
        }
        auto turns = [&](int d) { return d >= 0 && dots[d].turns; };
        for (int d = 0; d < t->num_dots; d++) total += turns(d) && !turns(dots[d].a) && !turns(dots[d].b);
    }
    return total;
}

struct checked_score {
    ravad_score_ctx *ctx;
    const tiling *t;
    int calls = 0, wrong = 0;
};

int check_score(void *p, const unsigned char *board, int face, int colour) {
    checked_score *c = static_cast<checked_score *>(p);
    const int s = ravad_score(c->ctx, board, face, colour);
    c->calls++;
    if (s != score_from_scratch(c->t, board)) c->wrong++;
    return s;
}

TEST(RavadGenerate, LoopScoringMatchesTheScoreFromScratch) {
    for (const int side : {5, 7, 10}) {
        tiling *t = tiling_new(TILING_SQUARES, side - 1, side - 1, nullptr);
        std::vector<unsigned char> board(static_cast<size_t>(t->num_faces));
        for (const char *seed : {"a", "b", "c"}) {
            checked_score c{ravad_score_new(t), t};
            rng *r = rng_new(seed, 1);
            loopmake_generate(t, board.data(), r, check_score, &c);
            rng_free(r);
            ravad_score_free(c.ctx);
            // A fresh record shown the finished board, then trials of faces
            // already coloured, each set back after.
            c.ctx = ravad_score_new(t);
            for (int f = 0; f < t->num_faces; f += 3) {
                const unsigned char was = board[f];
                board[f] = was == LOOPMAKE_WHITE ? LOOPMAKE_BLACK : LOOPMAKE_WHITE;
                check_score(&c, board.data(), f, board[f]);
                board[f] = was;
                check_score(&c, board.data(), f, -1);
            }
            ravad_score_free(c.ctx);
            EXPECT_GT(c.calls, 2 * t->num_faces);
            EXPECT_EQ(c.wrong, 0) << side << " " << seed;
        }
        tiling_free(t);
    }
}

// Boards of the loop generator steered by the scoring, pinned for every
// machine.
TEST(RavadGenerate, PinnedScoredBoards) {
    struct row {
        int side;
        const char *seed, *board;
    };
    const row rows[] = {
        {6, "1", "0000002022220220000000202"},
        {8, "1", "0000202220020002202020000000202220000002222020000"},
        {10, "1", "220002002000222022020002020222200000000002020222202222000000000202202022002002000"},
        {10, "tessivane", "002000200022022202000020200020220202020000200222022202020000002000022200022020000"},
    };
    for (const row &r : rows) {
        tiling *t = tiling_new(TILING_SQUARES, r.side - 1, r.side - 1, nullptr);
        std::vector<unsigned char> board(static_cast<size_t>(t->num_faces));
        ravad_score_ctx *ctx = ravad_score_new(t);
        rng *rg = rng_new(r.seed, static_cast<int>(std::strlen(r.seed)));
        loopmake_generate(t, board.data(), rg, ravad_score, ctx);
        rng_free(rg);
        ravad_score_free(ctx);
        std::string cells;
        for (unsigned char b : board) cells += static_cast<char>('0' + b);
        EXPECT_EQ(cells, r.board) << r.side << " " << r.seed;
        tiling_free(t);
    }
}

// ---------------------------------------------------------------------------
// The hint

TEST(RavadHint, FillsWhatTheSolverFixesAndKeepsSegmentsInBothSquares) {
    // A generated Easy game: the hint finishes it, and takes the mark that
    // lay on one of its segments away.
    std::string aux;
    const std::string desc = generate_desc(ops, "6x6de", "1", &aux);
    game g("6x6de", desc.c_str());
    int a = 0;
    while (!((aux[a] - '0') & RAVAD_R)) a++;  // a square whose loop goes right
    ASSERT_TRUE(g.play("M1," + std::to_string(a % 6) + "," + std::to_string(a / 6) + ";M4," +
                       std::to_string(a % 6 + 1) + "," + std::to_string(a / 6)));
    ASSERT_TRUE(g.play("H"));
    EXPECT_EQ(g.lines(), lower(aux));
    EXPECT_EQ(g.marks(), std::string(36, '0'));
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_EQ(g.st()->used_solve, 0);

    // A single black circle in the corner fixes three squares only.  The
    // player's segment from (1, 0) down leaves both squares; the forced
    // segments reach the squares beyond the fixed ones.
    game c("5x5", "Bx");
    ASSERT_TRUE(c.play("F8,1,0;F2,1,1"));
    ASSERT_TRUE(c.play("H"));
    EXPECT_EQ(c.lines().substr(0, 11), "95400" "a0000" "2");
    EXPECT_EQ(c.st()->completed, 0);
}

// ---------------------------------------------------------------------------
// Input

TEST(RavadInput, TapsNearASideToggleASegmentOrAMark) {
    game g("5x5", "y");
    // Right of the centre of (1, 1), by a quarter of a square and more.
    EXPECT_EQ(g.tap(1, 1, 7, 2), "F1,1,1;F4,2,1");
    EXPECT_EQ(g.tap(1, 1, -2, -9), "F2,1,1;F8,1,0");
    EXPECT_EQ(g.tap(1, 1, 3, 12), "F8,1,1;F2,1,2");
    EXPECT_EQ(g.tap(1, 1, -12, 12), "F4,1,1;F1,0,1");  // equal distances: sideways
    EXPECT_EQ(g.tap(1, 1, 6, 6), UI_UPDATE_TEXT);       // nearer the centre
    EXPECT_EQ(g.tap(1, 1, 0, 0), UI_UPDATE_TEXT);
    // A secondary release toggles a mark.
    EXPECT_EQ(g.tap(1, 1, 7, 2, false), "M1,1,1;M4,2,1");
    // Towards the outside of the grid there is nothing to toggle.
    EXPECT_EQ(g.tap(4, 2, 10, 0), UI_UPDATE_TEXT);
    EXPECT_EQ(g.tap(0, 0, 0, -10, false), UI_UPDATE_TEXT);
    // A line goes round a mark, and a mark round a line.
    ASSERT_TRUE(g.apply(g.tap(2, 2, 9, 0, false)));
    EXPECT_EQ(g.marks().substr(12, 2), "14");
    EXPECT_EQ(g.tap(2, 2, 9, 0), UI_UPDATE_TEXT);
    EXPECT_EQ(g.tap(3, 2, -9, 0), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply(g.tap(2, 2, 0, 9)));
    EXPECT_EQ(g.tap(2, 2, 0, 9, false), UI_UPDATE_TEXT);
    // Presses outside every square start nothing.
    EXPECT_EQ(g.input(5, 5, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(5, 5, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(200, 50, INPUT_PRESS_SECONDARY), "(null)");
}

TEST(RavadInput, DragsDrawAndRubOutPaths) {
    game g("5x5", "y");
    EXPECT_EQ(g.drag({0, 0, 1, 0, 2, 0, 3, 0}), "F1,0,0;F4,1,0;F1,1,0;F4,2,0;F1,2,0;F4,3,0");
    ASSERT_TRUE(g.apply("F1,0,0;F4,1,0;F1,1,0;F4,2,0;F1,2,0;F4,3,0"));
    // A jump along the row fills in the squares between.
    EXPECT_EQ(g.drag({4, 1, 1, 1}), "F4,4,1;F1,3,1;F4,3,1;F1,2,1;F4,2,1;F1,1,1");
    // Over existing lines the drag rubs them out ...
    EXPECT_EQ(g.drag({0, 0, 1, 0, 2, 0}), "F1,0,0;F4,1,0;F1,1,0;F4,2,0");
    // ... and from the first gap on it draws, keeping later lines.
    ASSERT_TRUE(g.apply("F1,3,0;F4,4,0"));
    ASSERT_TRUE(g.apply("F1,2,0;F4,3,0"));  // (2,0)-(3,0) taken away: a gap
    EXPECT_EQ(g.lines().substr(0, 5), "15414");
    EXPECT_EQ(g.drag({0, 0, 1, 0, 2, 0, 3, 0, 4, 0}), "F1,0,0;F4,1,0;F1,1,0;F4,2,0;F1,2,0;F4,3,0");
    // Dragging back along the path shortens it.
    game b("5x5", "y");
    EXPECT_EQ(b.drag({0, 0, 1, 0, 2, 0, 3, 0, 2, 0}), "F1,0,0;F4,1,0;F1,1,0;F4,2,0");
    EXPECT_EQ(b.drag({0, 0, 1, 0, 0, 0}), UI_UPDATE_TEXT);  // away and back: nothing
    // Drags of the second button draw nothing; a release ends the path.
    EXPECT_EQ(b.input(centre(0), centre(0), INPUT_PRESS_SECONDARY), UI_UPDATE_TEXT);
    EXPECT_EQ(b.input(centre(2), centre(0), INPUT_DRAG_SECONDARY), "(null)");
    EXPECT_EQ(b.input(centre(2), centre(0), INPUT_RELEASE_SECONDARY), UI_UPDATE_TEXT);
    // Dragging across a mark stops at it.
    ASSERT_TRUE(b.apply("M1,1,2;M4,2,2"));
    EXPECT_EQ(b.drag({0, 2, 4, 2}), "F1,0,2;F4,1,2");
}

TEST(RavadInput, ClosingOnTheStartSquare) {
    // Round a 2 x 2 block and back onto the first square: a loop, and the
    // game is won.
    game g("5x5", "y");
    const std::string m = g.drag({0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    EXPECT_EQ(m, "F1,0,0;F4,1,0;F8,1,0;F2,1,1;F4,1,1;F1,0,1;F2,0,1;F8,0,0");
    ASSERT_TRUE(g.apply(m));
    EXPECT_EQ(ops.outcome(g.s), 1);

    // A pointer that jumps onto the start square along a row closes the
    // loop through the squares between, never across them.
    game j("5x5", "y");
    const std::string jm = j.drag({0, 0, 0, 1, 1, 1, 2, 1, 2, 0, 0, 0});
    EXPECT_EQ(jm, "F8,0,0;F2,0,1;F1,0,1;F4,1,1;F1,1,1;F4,2,1;F2,2,1;F8,2,0;F4,2,0;F1,1,0;F4,1,0;F1,0,0");
    ASSERT_TRUE(j.apply(jm));
    EXPECT_EQ(ops.outcome(j.s), 1);

    // Closing across a marked segment does not happen: the path stops short.
    game k("5x5", "y");
    ASSERT_TRUE(k.apply("M4,1,0;M1,0,0"));
    const std::string km = k.drag({0, 0, 0, 1, 1, 1, 1, 0, 0, 0});
    EXPECT_EQ(km, "F8,0,0;F2,0,1;F1,0,1;F4,1,1;F2,1,1;F8,1,0");
    EXPECT_TRUE(k.apply(km));

    // The start square would get a third segment: the path falls back to
    // it alone.
    game t("5x5", "y");
    ASSERT_TRUE(t.apply("F4,1,1;F1,0,1"));
    EXPECT_EQ(t.drag({1, 1, 2, 1, 2, 2, 1, 2, 1, 1}), UI_UPDATE_TEXT);
}

// Random drags over a small grid keep the path in its array and send only
// moves that apply.
TEST(RavadInput, LongWanderingDragsStayInBounds) {
    game g("5x5", "y");
    rng *r = rng_new("wander", 6);
    for (int drag = 0; drag < 50; drag++) {
        EXPECT_EQ(g.input(centre(rng_below(r, 5)), centre(rng_below(r, 5)), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
        for (int step = 0; step < 200; step++)
            g.input(rng_below(r, 185), rng_below(r, 185), INPUT_DRAG_PRIMARY);
        const std::string m = g.input(rng_below(r, 185), rng_below(r, 185), INPUT_RELEASE_PRIMARY);
        if (m != UI_UPDATE_TEXT && m != "(null)") {
            EXPECT_TRUE(g.apply(m)) << m;
        }
        // Now and then a mark, which later drags must go round.
        if (drag % 10 == 0) {
            const std::string mark = g.tap(rng_below(r, 4), 2, 9, 0, false);
            if (mark != UI_UPDATE_TEXT) {
                EXPECT_TRUE(g.apply(mark)) << mark;
            }
        }
    }
    rng_free(r);
}

TEST(RavadInput, KeysAndTheHint) {
    game g("5x5", "y");
    EXPECT_EQ(g.key('h'), "H");
    EXPECT_EQ(g.key('H'), "H");
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);  // shows the cursor
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);  // (1, 0)
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN | INPUT_MOD_1), "F8,1,0;F2,1,1");
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT | INPUT_MOD_2), "M4,1,1;M1,0,1");  // the cursor moved down
    EXPECT_EQ(g.key(INPUT_CURSOR_UP | INPUT_MOD_2), "M2,1,1;M8,1,0");
    EXPECT_EQ(g.key(INPUT_SELECT), UI_UPDATE_TEXT);  // a path at the cursor
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(INPUT_SELECT), "F1,1,1;F4,2,1");
    EXPECT_EQ(g.key(INPUT_SELECT), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(27), UI_UPDATE_TEXT);  // ends it
    EXPECT_EQ(g.key(27), "(null)");
    EXPECT_EQ(g.key('x'), "(null)");
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<std::vector<int>> of_colour(const game &g, const char *op, int colour, int at) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int> &a : g.calls(op))
        if (a[at] == colour) out.push_back(a);
    return out;
}

TEST(RavadDrawing, SquaresCirclesLinesMarksAndPreview) {
    int w, h;
    puzzle_params *p = parse_params(ops, "5x5");
    ops.size_for_tile(p, T, &w, &h);
    EXPECT_EQ(w, 5 * 31 + 30);
    EXPECT_EQ(h, 185);
    ops.params_free(p);
    int ncolours;
    float *colours = ops.colour_table(nullptr, &ncolours);
    ASSERT_EQ(ncolours, 9);
    const float grey[9] = {1.0f, 0.7f, 0.4f, 0.0f, 1.0f, 0.5f, 0.0f, 0.3f, 0.7f};
    for (int i = 0; i < 9; i++)
        for (int c = 0; c < 3; c++) EXPECT_FLOAT_EQ(colours[3 * i + c], grey[i]) << i;
    safe_free(colours);

    // A black circle at (1, 1), a white one at (0, 4).
    game d("5x5", "fBmWd");
    d.redraw();
    EXPECT_EQ(d.status(), "");
    EXPECT_EQ(d.drawn.rec.first_outside(185, 185), "");
    // The frame: the grid widened by one pixel on the top and left, two on
    // the right and bottom.
    EXPECT_EQ(of_colour(d, "fill_rect", 6, 4), (std::vector<std::vector<int>>{{14, 14, 158, 158, 6}}));
    EXPECT_EQ(of_colour(d, "fill_rect", 0, 4).size(), 25u);
    EXPECT_EQ(of_colour(d, "circle", 3, 3),
              (std::vector<std::vector<int>>{{61, 61, 7, 3, 3}, {30, 154, 7, 3, 3}}));
    EXPECT_EQ(of_colour(d, "circle", 4, 3), (std::vector<std::vector<int>>{{30, 154, 5, 4, 4}}));
    // Nothing changed: nothing drawn.
    d.redraw();
    EXPECT_EQ(d.calls("fill_rect").size(), 0u);

    // A segment: only its two squares, each with a bar and the centre.
    ASSERT_TRUE(d.apply("F1,1,1;F4,2,1"));
    d.redraw();
    EXPECT_EQ(of_colour(d, "fill_rect", 0, 4).size(), 2u);
    // Bars 2 * (15 / 4) + 1 = 7 wide from the centre to the side, the
    // centre square included.
    EXPECT_EQ(of_colour(d, "fill_rect", 3, 4),
              (std::vector<std::vector<int>>{{58, 58, 19, 7, 3}, {77, 58, 19, 7, 3}}));

    // The drag preview: new segments dark, segments to go light.
    EXPECT_EQ(d.input(centre(0), centre(2), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(d.input(centre(2), centre(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    d.redraw();
    EXPECT_EQ(of_colour(d, "fill_rect", 7, 4).size(), 4u);
    ASSERT_TRUE(d.apply(d.input(centre(2), centre(2), INPUT_RELEASE_PRIMARY)));
    d.redraw();
    EXPECT_EQ(of_colour(d, "fill_rect", 7, 4).size(), 0u);
    EXPECT_EQ(d.input(centre(0), centre(2), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(d.input(centre(1), centre(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    d.redraw();
    EXPECT_EQ(of_colour(d, "fill_rect", 8, 4).size(), 2u);
    EXPECT_EQ(d.input(centre(1), centre(2), INPUT_RELEASE_SECONDARY), "F1,0,2;F4,1,2");

    // A black circle on a straight gets a grey halo; flagged segments are
    // grey; a mark is a cross on the side, in both squares.
    ASSERT_TRUE(d.apply("F4,1,1;F1,0,1"));
    ASSERT_TRUE(d.apply("M1,3,3;M4,4,3"));
    d.redraw();
    EXPECT_EQ(of_colour(d, "circle", 5, 3), (std::vector<std::vector<int>>{{61, 61, 11, 5, 5}}));
    EXPECT_EQ(of_colour(d, "polygon", 3, 8).size(), 4u);
}

TEST(RavadDrawing, StatusTexts) {
    std::string aux;
    const std::string desc = generate_desc(ops, "6x6de", "1", &aux);
    game d("6x6de", desc.c_str());
    const char *error = nullptr;
    ASSERT_TRUE(d.apply(d.solve(&error, aux.c_str())));
    d.redraw();
    EXPECT_EQ(d.status(), "Auto-solved.");
    ASSERT_TRUE(d.apply(""));
    d.redraw();
    EXPECT_EQ(d.status(), "COMPLETED!");
}

// The loop look: dots at the centres and connectors to the sides instead of
// grid lines, and a narrow border.
TEST(RavadDrawing, LoopLookFromTheEnvironment) {
    struct row {
        const char *value;
        bool loop;
    } rows[] = {{"yes", true}, {"Y", true}, {"no", false}, {"", false}, {nullptr, false}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.value ? r.value : "(unset)");
        if (r.value)
            setenv("RAVAD_GUI_ZOVED", r.value, 1);
        else
            unsetenv("RAVAD_GUI_ZOVED");
        ravad_reset_look();
        game d("5x5", "y");
        int w, h;
        d.area(&w, &h);
        EXPECT_EQ(w, r.loop ? 5 * 31 + 6 : 185);
        d.redraw();
        EXPECT_EQ(d.drawn.rec.first_outside(w, h), "");
        EXPECT_EQ(of_colour(d, "fill_rect", 6, 4).size(), r.loop ? 0u : 1u);
        EXPECT_EQ(of_colour(d, "circle", 6, 3).size(), r.loop ? 25u : 0u);
        EXPECT_EQ(of_colour(d, "line", 6, 4).size(), r.loop ? 80u : 0u);
        // The squares lie where the look puts them.
        const int b = r.loop ? 3 : 15;
        EXPECT_EQ(d.input(b + 31 + 1, b + 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
        EXPECT_EQ(d.input(b + 31 + 1, b + 1, INPUT_RELEASE_PRIMARY), "F4,1,0;F1,0,0");
        // Read once: a change is not seen until the next reset.
        setenv("RAVAD_GUI_ZOVED", r.loop ? "no" : "yes", 1);
        d.area(&w, &h);
        EXPECT_EQ(w, r.loop ? 5 * 31 + 6 : 185);
    }
    unsetenv("RAVAD_GUI_ZOVED");
    ravad_reset_look();
}

// ---------------------------------------------------------------------------
// Through the controller

// A game played with drags and taps, a hint, saved and read back, and
// solved from its aux text and without it.
TEST(RavadController, PlayedToTheEndSavedAndSolved) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    start_seeded_game(c, "6x6de", "1");
    int w = 600, h = 600;
    controller_fit_size(c, &w, &h, false);
    controller_redraw(c);
    const int tile = controller_tile_size(c);
    const int halfsz = (tile - 1) / 2, t = 2 * halfsz + 1, border = t / 2;
    auto px = [&](int i) { return border + i * t + halfsz; };
    const std::string aux = controller_aux(c);
    ASSERT_EQ(aux.size(), 36u);

    // The solution loop as a walk from its first square.
    std::vector<int> loop;
    int at = 0;
    while (aux[at] == '0') at++;
    int from = -1;
    do {
        loop.push_back(at);
        const int shape = std::stoi(aux.substr(at, 1), nullptr, 16);
        static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, -1, 0, 1};
        int next = -1;
        for (int b = 0; b < 4 && next < 0; b++) {
            if (!(shape & (1 << b))) continue;
            const int j = (at / 6 + dy[b]) * 6 + at % 6 + dx[b];
            if (j != from) next = j;
        }
        from = at;
        at = next;
    } while (at != loop[0]);
    const int n = static_cast<int>(loop.size());
    ASSERT_GT(n, 6);
    auto press = [&](int button, int sq, int dx = 0, int dy = 0) {
        controller_handle_input(c, px(sq % 6) + dx, px(sq / 6) + dy, button, false);
    };

    // A drag along the first half of the loop, one square too far and back.
    const int half = n / 2;
    press(INPUT_PRESS_PRIMARY, loop[0]);
    for (int i = 1; i <= half + 1; i++) press(INPUT_DRAG_PRIMARY, loop[i]);
    press(INPUT_DRAG_PRIMARY, loop[half]);
    press(INPUT_RELEASE_PRIMARY, loop[half]);
    EXPECT_EQ(controller_history_count(c), 2);
    // The next segment by a tap near the side it crosses.
    const int a = loop[half], b = loop[half + 1];
    const int sx = (b % 6 - a % 6) * t / 3, sy = (b / 6 - a / 6) * t / 3;
    press(INPUT_PRESS_PRIMARY, a, sx, sy);
    press(INPUT_RELEASE_PRIMARY, a, sx, sy);
    EXPECT_EQ(controller_history_count(c), 3);
    // A mark, by a long tap, on the right side of the first square whose
    // loop does not go right.
    int m = 0;
    while (m % 6 == 5 || (std::stoi(aux.substr(m, 1), nullptr, 16) & RAVAD_R)) m++;
    press(INPUT_PRESS_SECONDARY, m, t / 3, 0);
    press(INPUT_RELEASE_SECONDARY, m, t / 3, 0);
    EXPECT_EQ(rs(controller_current_state(c))->marks[m], RAVAD_R);
    EXPECT_EQ(controller_last_status(c), std::string(""));
    // The rest in one drag that closes on its first square.
    press(INPUT_PRESS_PRIMARY, loop[half + 1]);
    for (int i = half + 2; i <= n + half + 1; i++) press(INPUT_DRAG_PRIMARY, loop[i % n]);
    press(INPUT_RELEASE_PRIMARY, loop[(half + 1) % n]);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    // Undone, then finished by the hint.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_outcome(c), 0);
    controller_handle_input(c, 0, 0, 'H', false);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));

    // Saved and read back: the same game; then solved from its aux text.
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(saved_game_text(d), saved);
    EXPECT_EQ(controller_outcome(d), 1);
    controller_restart(d);
    EXPECT_EQ(controller_solve(d), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    const std::string from_aux = rs(controller_current_state(d))->lines ? game::digits(rs(controller_current_state(d))->lines, 36) : "";
    controller_destroy(d);

    // Without its aux text the solver finds the same loop.
    // (The record holds the aux text scrambled: it is found by its key.)
    const size_t where = saved.find("AUXINFO :");
    ASSERT_NE(where, std::string::npos);
    const size_t colon = saved.find(':', where + 9);
    const size_t end = colon + 1 + std::stoul(saved.substr(where + 9, colon - where - 9)) + 1;
    const std::string no_aux = saved.substr(0, where) + saved.substr(end);
    controller *e = controller_create(nullptr, &ops, nullptr, nullptr);
    ASSERT_EQ(load_game_text(e, no_aux), nullptr);
    EXPECT_EQ(std::string(controller_aux(e) ? controller_aux(e) : ""), "");
    controller_restart(e);
    EXPECT_EQ(controller_solve(e), nullptr);
    EXPECT_EQ(controller_outcome(e), 1);
    EXPECT_EQ(game::digits(rs(controller_current_state(e))->lines, 36), from_aux);
    EXPECT_EQ(from_aux, lower(aux));
    controller_destroy(e);
    controller_destroy(c);
}

}  // namespace
