#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/rovuvud.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = rovuvud;
const int T = 48;

const rovuvud_state *vs(const puzzle_state *s) { return reinterpret_cast<const rovuvud_state *>(s); }

// A position's tiles as a description.
std::string desc_of(const rovuvud_state *s) {
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) {
        if (!s->orientable && i) out += ',';
        out += std::to_string(s->tiles[i] / 4);
        if (s->orientable) out += "uldr"[s->tiles[i] & 3];
    }
    return out;
}

// The tiles 1 .. w * h in order, pointing up when orientable.
std::string in_order(int w, int h, bool orientable) {
    std::string out;
    for (int i = 1; i <= w * h; i++) {
        if (!orientable && i > 1) out += ',';
        out += std::to_string(i);
        if (orientable) out += 'u';
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(RovuvudParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"3x3n2", "3x3n2", "3x3n2", nullptr, nullptr},
        {"4x4n3ro", "4x4n3ro", "4x4n3ro", nullptr, nullptr},
        {"3x3n2m20", "3x3n2m20", "3x3n2m20", nullptr, nullptr},
        {"3x3", "3x3n2", "3x3n2", nullptr, nullptr},
        {"4x5n3 o r", "4x5n3ro", "4x5n3ro", nullptr, nullptr},  // anything else is passed over
        {"5x5n3om7r", "5x5n3rom7", "5x5n3rom7", nullptr, nullptr},
        {"12x12n5", "12x12n5", "12x12n5", nullptr, nullptr},
        {"12x12n2m10000000", "12x12n2m10000000", "12x12n2m10000000", nullptr, nullptr},
        {"3x3n1", "3x3n1", "3x3n1", "Rotating block size must be at least two",
         "Rotating block size must be at least two"},
        {"3x3n6", "3x3n6", "3x3n6", "Rotating block size must be at most five",
         "Rotating block size must be at most five"},
        {"3x4n4", "3x4n4", "3x4n4", "Width must be at least the rotating block size",
         "Width must be at least the rotating block size"},
        {"4x3n4", "4x3n4", "4x3n4", "Height must be at least the rotating block size",
         "Height must be at least the rotating block size"},
        {"13x3n2", "13x3n2", "13x3n2", "Width must be at most 12", "Width must be at most 12"},
        {"3x13n2", "3x13n2", "3x13n2", "Height must be at most 12", "Height must be at most 12"},
        // No turns would leave every shuffle in order for ever.
        {"3x3n2m-1", "3x3n2m-1", "3x3n2m-1", "Number of shuffling moves must not be negative",
         "Number of shuffling moves must not be negative"},
        {"3x3n2m10000001", "3x3n2m10000001", "3x3n2m10000001", "Number of shuffling moves must be at most 10000000",
         "Number of shuffling moves must be at most 10000000"},
        {"3x3n2m99999999999", "3x3n2m2147483647", "3x3n2m2147483647", "Number of shuffling moves must be at most 10000000",
         "Number of shuffling moves must be at most 10000000"},
        {"3x3n99999999999", "3x3n2147483647", "3x3n2147483647", "Rotating block size must be at most five",
         "Rotating block size must be at most five"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"3x3 Rows only", "3x3n2r"},
                          {"3x3 Normal", "3x3n2"},
                          {"3x3 Rows orientable", "3x3n2ro"},
                          {"3x3 Orientable", "3x3n2o"},
                          {"4x4 Normal", "4x4n2"},
                          {"4x4 Orientable", "4x4n2o"},
                          {"4x4, Rotating 3x3 blocks", "4x4n3"},
                          {"5x5, Rotating 3x3 blocks", "5x5n3"},
                          {"6x6, Rotating 4x4 blocks", "6x6n4"}});
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RovuvudDesc, CheckGivesTheFirstFault) {
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"2x2n2", "1,2,3,4", nullptr},
        {"2x2n2", "4,4,0,17", nullptr},  // numbers are taken as they are
        {"2x2n2", "1,2,3", "Not enough numbers in string"},
        {"2x2n2", "1,2,3,", "Not enough numbers in string"},
        {"2x2n2", "1,-2,3,4", "Not enough numbers in string"},
        {"2x2n2", "1;2,3,4", "Expected comma after number"},
        {"2x2n2", "1,2,3,4,", "Excess junk at end of string"},
        {"2x2n2", "1,2,3,4u", "Excess junk at end of string"},
        {"2x2n2o", "1u2l3d4r", nullptr},
        {"2x2n2o", "1u2l3d4rjunk", nullptr},  // nothing after the last letter is read
        {"2x2n2o", "1u2l3d4", "Expected orientation letter after number"},
        {"2x2n2o", "1u2x3d4r", "Expected orientation letter after number"},
        {"2x2n2o", "1u2l3d", "Not enough numbers in string"},
        {"2x2n2o", "1,2,3,4", "Expected orientation letter after number"},
        // The tile value, number * 4 + orientation, must fit an int.
        {"2x2n2", "1,2,3,536870911", nullptr},
        {"2x2n2o", "1u2l3d536870911r", nullptr},
        {"2x2n2", "1,2,3,536870912", "Number out of range"},
        {"2x2n2", "1,99999999999999999999,3,4", "Number out of range"},
        {"2x2n2o", "1u2l3d536870912u", "Number out of range"},
        {"13x2n2", "1", "Width must be at most 12"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
    puzzle_game g(ops, "2x2n2o", "1u2l3d536870911r");
    EXPECT_EQ(vs(g.s)->tiles[1], 2 * 4 + 1);
    EXPECT_EQ(vs(g.s)->tiles[2], 3 * 4 + 2);
    EXPECT_EQ(vs(g.s)->tiles[3], 2147483647);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RovuvudMoves, QuarterTurnsMoveTilesAndTheirOrientations) {
    // Every block size, with and without orientation, at a block away from
    // the corner: an anticlockwise quarter turn takes the tile at (c, r) of
    // the block to (r, k - 1 - c) and turns it one step left.
    for (int k = 2; k <= 5; k++)
        for (bool orientable : {false, true}) {
            const int w = k + 2, h = k + 1, bx = 1, by = 1;
            const std::string params =
                std::to_string(w) + "x" + std::to_string(h) + "n" + std::to_string(k) + (orientable ? "o" : "");
            SCOPED_TRACE(params);
            rng *r = rng_new(params.c_str(), static_cast<int>(params.size()));
            std::string desc;
            for (int i = 0; i < w * h; i++) {
                if (!orientable && i) desc += ',';
                desc += std::to_string(1 + rng_below(r, 50));
                if (orientable) desc += "uldr"[rng_below(r, 4)];
            }
            rng_free(r);
            puzzle_game before(ops, params.c_str(), desc.c_str());
            for (const char *m : {"M1,1,1", "M1,1,-3", "M1,1,5"}) {
                puzzle_game g(ops, params.c_str(), desc.c_str());
                ASSERT_TRUE(g.play(m));
                const int *old = vs(before.s)->tiles, *now = vs(g.s)->tiles;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        const int c = x - bx, rr = y - by;
                        if (c < 0 || c >= k || rr < 0 || rr >= k) {
                            EXPECT_EQ(now[y * w + x], old[y * w + x]);
                            continue;
                        }
                        const int from = old[y * w + x];
                        const int to = now[(by + k - 1 - c) * w + (bx + rr)];
                        EXPECT_EQ(to / 4, from / 4) << m << " " << x << "," << y;
                        EXPECT_EQ(to & 3, orientable ? (from + 1) & 3 : 0) << m << " " << x << "," << y;
                    }
                EXPECT_EQ(vs(g.s)->moves, 1);
            }
            // Four quarter turns, and "M1,1,4", change nothing but the count.
            puzzle_game g(ops, params.c_str(), desc.c_str());
            for (int i = 0; i < 4; i++) ASSERT_TRUE(g.play("M1,1,1"));
            ASSERT_TRUE(g.play("M1,1,4"));
            EXPECT_EQ(desc_of(vs(g.s)), desc);
            EXPECT_EQ(vs(g.s)->moves, 5);
        }
    // Clockwise is the same as three turns anticlockwise.
    puzzle_game a(ops, "3x3n2", "1,2,3,4,5,6,7,8,9"), b(ops, "3x3n2", "1,2,3,4,5,6,7,8,9");
    ASSERT_TRUE(a.play("M0,0,-1"));
    ASSERT_TRUE(b.play("M0,0,3"));
    EXPECT_EQ(desc_of(vs(a.s)), "4,1,3,5,2,6,7,8,9");
    EXPECT_EQ(desc_of(vs(b.s)), desc_of(vs(a.s)));
}

TEST(RovuvudMoves, RefusedMoves) {
    for (const char *m : {"M2,2,1", "M-1,0,1", "M0,2,1", "M0,0", "M0,0,", "M,0,1", "M4294967296,0,1",
                          "M0,0,4294967297", "S1", "", "R0,0,1"}) {
        puzzle_game g(ops, "3x3n2", "1,2,3,4,5,6,7,8,9");
        EXPECT_FALSE(g.play(m)) << m;
    }
    puzzle_game g(ops, "3x3n2", "1,2,3,4,5,6,7,8,9");
    EXPECT_TRUE(g.play("M1,1,1junk"));
}

TEST(RovuvudMoves, CompletionIsKeptAndTheSolveMoveSorts) {
    played_game g(ops, "3x3n2", "1,2,3,4,5,6,7,8,9", T);
    // Out of order and back: completed at the second move, and kept.
    ASSERT_TRUE(g.apply("M1,1,1"));
    EXPECT_EQ(ops.outcome(g.s), 0);
    ASSERT_TRUE(g.apply("M1,1,-1"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    for (const char *m : {"M0,0,1", "M1,0,1", "M0,1,-1", "M1,1,2", "M0,0,1"}) ASSERT_TRUE(g.apply(m));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 2");

    // Orientation matters: the same numbers turned the wrong way are not in
    // order.
    played_game o(ops, "2x2n2o", "1u2u3u4l", T);
    ASSERT_TRUE(o.apply("M0,0,0"));
    EXPECT_EQ(ops.outcome(o.s), 0);
    ASSERT_TRUE(o.apply("S"));
    EXPECT_EQ(desc_of(vs(o.s)), "1u2u3u4u");
    o.redraw();
    EXPECT_EQ(o.status(), "Moves since auto-solve: 0");
    ASSERT_TRUE(o.apply("M0,0,1"));
    EXPECT_EQ(ops.outcome(o.s), 1);
    o.redraw();
    EXPECT_EQ(o.status(), "Moves since auto-solve: 1");

    // The solve move sorts by value, whatever the numbers are.
    puzzle_game s(ops, "2x2n2", "9,3,3,0");
    ASSERT_TRUE(s.play("S"));
    EXPECT_EQ(desc_of(vs(s.s)), "0,3,3,9");

    // With one number per row, a row's tiles are in order however they lie.
    struct row {
        const char *desc;
        int outcome;
    };
    const row rows[] = {{"1,1,1,2,2,2,3,3,3", 1}, {"1,1,2,1,2,2,3,3,3", 0}, {"1,1,1,2,2,3,2,3,3", 0}};
    for (const row &r : rows) {
        puzzle_game p(ops, "3x3n2r", r.desc);
        ASSERT_TRUE(p.play("M0,0,0"));
        EXPECT_EQ(ops.outcome(p.s), r.outcome) << r.desc;
    }
}

// ---------------------------------------------------------------------------
// Generation

TEST(RovuvudDesc, GeneratedGamesAreShuffledButNeverInOrder) {
    for (int i = 0; i < 100; i++) {
        const std::string seed = std::to_string(i);
        // One block, 32 or 33 turns: never left in order.
        const std::string d = generate_desc(ops, "2x2n2", seed.c_str());
        EXPECT_NE(d, "1,2,3,4") << seed;
        puzzle_params *p = parse_params(ops, "2x2n2");
        EXPECT_EQ(ops.desc_check(p, d.c_str()), nullptr);
        ops.params_free(p);
    }
    for (const char *params : {"3x3n2r", "3x3n2ro", "4x4n2o", "5x5n3", "6x6n4", "5x5n5m3", "12x12n5", "2x2n2m1"}) {
        SCOPED_TRACE(params);
        const std::string d = generate_desc(ops, params, "rovuvud");
        EXPECT_EQ(d, generate_desc(ops, params, "rovuvud"));
        puzzle_params *p = parse_params(ops, params);
        ASSERT_EQ(ops.desc_check(p, d.c_str()), nullptr) << d;
        ops.params_free(p);
        puzzle_game g(ops, params, d.c_str());
        ASSERT_TRUE(g.play("M0,0,0"));
        EXPECT_EQ(ops.outcome(g.s), 0);
        // The same tiles, shuffled: as many of each number as in order.
        const rovuvud_state *s = vs(g.s);
        std::vector<int> count(static_cast<size_t>(s->w * s->h + 1), 0);
        const bool rows_only = std::string(params).find('r') != std::string::npos;
        for (int i = 0; i < s->w * s->h; i++) count[static_cast<size_t>(s->tiles[i] / 4)]++;
        for (int n = 1; n <= (rows_only ? s->h : s->w * s->h); n++)
            EXPECT_EQ(count[static_cast<size_t>(n)], rows_only ? s->w : 1) << n;
    }
}

// ---------------------------------------------------------------------------
// Input

TEST(RovuvudInput, TapsKeysAndTheCursor) {
    played_game g(ops, "4x4n2", in_order(4, 4, false).c_str(), T);
    // The corner shared by tiles (0,0) to (1,1) is the centre of block (0,0).
    EXPECT_EQ(g.input(72, 72, INPUT_PRESS_PRIMARY), "M0,0,1");
    EXPECT_EQ(g.input(72, 72, INPUT_PRESS_SECONDARY), "M0,0,-1");
    EXPECT_EQ(g.input(72, 72, INPUT_PRESS_PRIMARY | INPUT_MOD_1), "M0,0,1");
    EXPECT_EQ(g.input(30, 30, INPUT_PRESS_PRIMARY), "(null)");  // the outer half of tile (0,0)
    EXPECT_EQ(g.input(95, 95, INPUT_PRESS_PRIMARY), "M0,0,1");
    EXPECT_EQ(g.input(97, 97, INPUT_PRESS_PRIMARY), "M1,1,1");
    EXPECT_EQ(g.input(168, 168, INPUT_PRESS_PRIMARY), "M2,2,1");
    EXPECT_EQ(g.input(200, 168, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(-2147483647, 72, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(72, 72, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.key('a'), "M0,0,1");
    EXPECT_EQ(g.key('B'), "M2,0,-1");
    EXPECT_EQ(g.key('c'), "M0,2,1");
    EXPECT_EQ(g.key('D'), "M2,2,-1");
    EXPECT_EQ(g.key('e'), "(null)");
    EXPECT_EQ(g.key('7' | INPUT_MOD_3), "M0,0,1");
    EXPECT_EQ(g.key('3' | INPUT_MOD_3), "M2,2,1");
    EXPECT_EQ(g.key('8' | INPUT_MOD_3), "M1,0,1");
    EXPECT_EQ(g.key('5' | INPUT_MOD_3), "M1,1,1");
    EXPECT_EQ(g.key('5'), "(null)");  // not the keypad
    EXPECT_EQ(g.key('0' | INPUT_MOD_3), "(null)");

    // The cursor stays on block positions; select shows it, then turns.
    rovuvud_ui *ui = reinterpret_cast<rovuvud_ui *>(g.ui);
    EXPECT_EQ(g.key(INPUT_SELECT), UI_UPDATE_TEXT);
    EXPECT_TRUE(ui->visible);
    for (int i = 0; i < 5; i++) EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);
    EXPECT_EQ(ui->cx, 2);
    EXPECT_EQ(g.key(INPUT_CURSOR_DOWN), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(INPUT_SELECT), "M2,1,1");
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "M2,1,-1");
    EXPECT_EQ(g.input(72, 72, INPUT_PRESS_PRIMARY), "M0,0,1");
    EXPECT_FALSE(ui->visible);

    // Keypad keys for the edge middles and the centre only where a block
    // sits there.
    played_game five(ops, "5x5n3", in_order(5, 5, false).c_str(), T);
    EXPECT_EQ(five.key('5' | INPUT_MOD_3), "M1,1,1");
    EXPECT_EQ(five.key('6' | INPUT_MOD_3), "M2,1,1");
    EXPECT_EQ(five.key('2' | INPUT_MOD_3), "M1,2,1");
    played_game four(ops, "4x4n3", in_order(4, 4, false).c_str(), T);
    EXPECT_EQ(four.key('5' | INPUT_MOD_3), "(null)");
    EXPECT_EQ(four.key('9' | INPUT_MOD_3), "M1,0,1");
    played_game odd(ops, "5x4n2", in_order(5, 4, false).c_str(), T);
    EXPECT_EQ(odd.key('8' | INPUT_MOD_3), "(null)");
    EXPECT_EQ(odd.key('4' | INPUT_MOD_3), "M0,1,1");
    // A block of 3 x 3 tiles: its centre is its middle tile's.
    EXPECT_EQ(five.input(T / 2 + 3 * T / 2, T / 2 + 3 * T / 2, INPUT_PRESS_PRIMARY), "M0,0,1");
    EXPECT_EQ(five.input(T / 2 + 5 * T / 2, T / 2 + 7 * T / 2, INPUT_PRESS_SECONDARY), "M1,2,-1");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(RovuvudDrawing, BevelsNumbersTrianglesAndTheCursor) {
    played_game g(ops, "3x2n2o", "1u2l3d4r5u6u", T);
    g.redraw();
    // The frame (two polygons), then per tile four bevels and its triangle.
    EXPECT_EQ(g.calls("polygon").size(), 2u + 6u * 5u);
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(g.status(), "Moves: 0");
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 2 * (T / 2) + 3 * T);
    EXPECT_EQ(h, 2 * (T / 2) + 2 * T);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // The triangle of tile 2 points left: its tip left of the centre.
    const auto polys = g.calls("polygon");
    const std::vector<int> &tri = polys[2 + 5 + 4];
    const int cx = T / 2 + T + T / 2, cy = T / 2 + T / 2;
    EXPECT_EQ(tri[4], cx - (T / 2 - T / 10 - 2));
    EXPECT_EQ(tri[5], cy);
    EXPECT_EQ(tri[6], 5);

    // A turn redraws the block's tiles only.
    ASSERT_TRUE(g.apply("M1,0,1"));
    g.redraw();
    EXPECT_EQ(g.texts().size(), 4u);
    EXPECT_EQ(g.status(), "Moves: 1");

    // The cursor block's edges are drawn in the cursor's colours.
    rovuvud_ui *ui = reinterpret_cast<rovuvud_ui *>(g.ui);
    ui->visible = true;
    ui->cx = 1;
    ui->cy = 0;
    g.redraw();
    bool top_left = false, bottom_right = false;
    for (const auto &p : g.calls("polygon")) {
        top_left = top_left || p.back() == 6;
        bottom_right = bottom_right || p.back() == 7;
    }
    EXPECT_TRUE(top_left);
    EXPECT_TRUE(bottom_right);
}

// ---------------------------------------------------------------------------
// Through the controller

struct Played {
    recording_drawing rec;
    controller *c;
    int ts = 0;
    Played() : c(controller_create(nullptr, &rovuvud, &recording_drawing_ops, &rec)) {}
    ~Played() { controller_destroy(c); }
    Played(const Played &) = delete;
    Played &operator=(const Played &) = delete;
    void start(const std::string &params, const std::string &desc) {
        ASSERT_EQ(start_described_game(c, params, desc), nullptr);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        ts = controller_tile_size(c);
        controller_redraw(c);
    }
    const rovuvud_state *state() const { return vs(controller_current_state(c)); }
    std::string status() const { return controller_last_status(c); }
    // A tap on the centre of the k x k block at (bx, by).
    void turn(int bx, int by, int k, int button = INPUT_PRESS_PRIMARY) {
        const int x = ts / 2 + bx * ts + k * ts / 2, y = ts / 2 + by * ts + k * ts / 2;
        controller_handle_input(c, x, y, button, false);
        controller_handle_input(c, x, y, button + INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY, false);
    }
};

TEST(RovuvudPlayed, TurnsCompletionAndSavedOrientations) {
    // 5 x 5 with 3 x 3 blocks and orientations: one clockwise turn of the
    // middle block away from the order.
    std::string desc;
    {
        puzzle_game g(ops, "5x5n3o", in_order(5, 5, true).c_str());
        ASSERT_TRUE(g.play("M1,1,-1"));
        desc = desc_of(vs(g.s));
    }
    EXPECT_EQ(desc, "1u2u3u4u5u6u17r12r7r10u11u18r13r8r15u16u19r14r9r20u21u22u23u24u25u");
    Played g;
    g.start("5x5n3o", desc);
    EXPECT_EQ(g.status(), "Moves: 0");
    // A tap on a corner block's centre turns it anticlockwise; its centre
    // tile, (1, 1), turns too.
    g.turn(0, 0, 3);
    EXPECT_EQ(desc_of(g.state()).substr(0, 20), "3l12u13u4u5u2l17u18u");
    EXPECT_EQ(g.state()->tiles[6], 17 * 4);  // was 17 pointing right
    // The second button turns it back.
    g.turn(0, 0, 3, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(desc_of(g.state()), desc);
    EXPECT_EQ(g.status(), "Moves: 2");
    // The middle block anticlockwise: in order.
    g.turn(1, 1, 3);
    EXPECT_EQ(desc_of(g.state()), in_order(5, 5, true));
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 3");
    EXPECT_EQ(controller_outcome(g.c), 1);
    g.turn(2, 2, 3);
    g.turn(0, 2, 3, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 3");
    EXPECT_EQ(controller_outcome(g.c), 1);

    const std::string after = desc_of(g.state());
    Played d;
    d.start("5x5n3o", in_order(5, 5, true));
    ASSERT_EQ(load_game_text(d.c, saved_game_text(g.c)), nullptr);
    controller_redraw(d.c);
    EXPECT_EQ(desc_of(d.state()), after);
    EXPECT_EQ(d.status(), "COMPLETED! Moves: 3");
    controller_handle_input(d.c, 0, 0, INPUT_UNDO, false);
    controller_handle_input(d.c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(desc_of(d.state()), in_order(5, 5, true));
}

TEST(RovuvudPlayed, OneNumberPerRowIsInOrderHoweverTheRowsTilesLie) {
    // Rows 1 1 1 / 2 2 2 / 3 3 3 with the top-left block turned a quarter.
    Played g;
    g.start("3x3n2r", "1,2,1,1,2,2,3,3,3");
    g.turn(0, 0, 2, INPUT_PRESS_SECONDARY);
    EXPECT_EQ(desc_of(g.state()), "1,1,1,2,2,2,3,3,3");
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 1");
    // Half turns of the blocks at (0, 0), (1, 0) and (0, 0) again take the
    // top row's tiles a b c to c b a and the next row's d e f to f e d: the
    // numbers are back in their rows, and that is the order.
    g.start("3x3n2r", "1,1,1,2,2,2,3,3,3");
    for (int bx : {0, 0, 1, 1, 0}) {
        g.turn(bx, 0, 2);
        EXPECT_EQ(controller_outcome(g.c), 0);
    }
    g.turn(0, 0, 2);
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 6");
    ASSERT_EQ(controller_solve(g.c), nullptr);
    EXPECT_EQ(g.status(), "Moves since auto-solve: 0");
}

}  // namespace
