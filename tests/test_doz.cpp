#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/doz.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = doz;
const int T = 32;

const doz_state *ds(const puzzle_state *s) { return reinterpret_cast<const doz_state *>(s); }

// The tiles as hexadecimal digits, each locked one followed by '*'.
std::string tile_text(const unsigned char *t, int n) {
    std::string out;
    for (int i = 0; i < n; i++) {
        out += "0123456789abcdef"[t[i] & 15];
        if (t[i] & DOZ_LOCKED) out += '*';
    }
    return out;
}
std::string tiles(const puzzle_state *ps) { return tile_text(ds(ps)->tiles, ds(ps)->w * ds(ps)->h); }

// The solver on a tile text (one hexadecimal digit a tile).
struct solved {
    int result;
    std::string tiles;  // as tile_text writes them
};
solved solve_tiles(int w, int h, const char *digits, bool wrapping, const unsigned char *barriers = nullptr) {
    std::vector<unsigned char> t;
    for (const char *p = digits; *p; p++)
        t.push_back(static_cast<unsigned char>(std::strtol(std::string(1, *p).c_str(), nullptr, 16)));
    solved out;
    out.result = doz_solve(w, h, t.data(), barriers, wrapping);
    out.tiles = tile_text(t.data(), static_cast<int>(t.size()));
    return out;
}

// The centre of tile i (column or row) for input at tile size T.
int at(int i) { return 19 + i * T + 14; }

// ---------------------------------------------------------------------------
// Parameters

TEST(DozParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"7x7wb0.3a", "7x7wb0.3a", "7x7w", nullptr, nullptr},
        {"5", "5x5", "5x5", nullptr, nullptr},
        {"11x9w", "11x9w", "11x9w", nullptr, nullptr},
        {"5x5b1e-1", "5x5b0.1", "5x5", nullptr, nullptr},
        {"16x16b1", "16x16b1", "16x16", nullptr, nullptr},
        {"17x5", "17x5", "17x5", "Width and height must both be not greather than 16",
         "Width and height must both be not greather than 16"},
        {"0x3", "0x3", "0x3", "Width and height must both be greater than zero",
         "Width and height must both be greater than zero"},
        {"1x1", "1x1", "1x1", "At least one of width and height must be greater than one",
         "At least one of width and height must be greater than one"},
        {"5x5b-0.5", "5x5b-0.5", "5x5", "Barrier probability may not be negative",
         "Barrier probability may not be negative"},
        {"5x5b1.5", "5x5b1.5", "5x5", "Barrier probability may not be greater than 1",
         "Barrier probability may not be greater than 1"},
        {"5x5binf", "5x5binf", "5x5", "Barrier probability may not be greater than 1",
         "Barrier probability may not be greater than 1"},
        // "nan" reads as a number that is none; its 'a' clears unique.
        {"5x5bnan", "5x5bnana", "5x5", "Barrier probability must be a number",
         "Barrier probability must be a number"},
        {"2x5w", "2x5w", "2x5w", nullptr,
         "No wrapping puzzle with a width or height of 2 can have a unique solution"},
        {"5x2w", "5x2w", "5x2w", nullptr,
         "No wrapping puzzle with a width or height of 2 can have a unique solution"},
        {"2x5wa", "2x5wa", "2x5w", nullptr, nullptr},
        {"2x5", "2x5", "2x5", nullptr, nullptr},
        {"1x2", "1x2", "1x2", nullptr, nullptr},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
}

TEST(DozParams, PresetsAndSettingsForm) {
    expect_presets(ops, {{"5x5", "5x5"},
                         {"7x7", "7x7"},
                         {"9x9", "9x9"},
                         {"11x11", "11x11"},
                         {"5x5 wrapping", "5x5w"},
                         {"7x7 wrapping", "7x7w"},
                         {"9x9 wrapping", "9x9w"},
                         {"11x11 wrapping", "11x11w"}});
    puzzle_params *p = parse_params(ops, "8x6wb0.3a");
    option_item *items = ops.settings_form(p);
    EXPECT_STREQ(items[0].text, "8");
    EXPECT_STREQ(items[1].text, "6");
    EXPECT_STREQ(items[2].name, "Walls wrap around");
    EXPECT_TRUE(option_toggle(items[2]));
    EXPECT_STREQ(items[3].name, "Barrier probability");
    EXPECT_EQ(items[3].value, 3);
    EXPECT_STREQ(items[4].name, "Ensure unique solution");
    EXPECT_FALSE(option_toggle(items[4]));
    EXPECT_EQ(items[5].type, OPT_END);
    puzzle_params *q = ops.settings_apply(items);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "8x6wb0.3a");
    option_items_free(items);
    ops.params_free(q);
    // Probabilities beyond the choices, or no number at all, show as the
    // nearest choice.
    for (const char *text : {"5x5b1", "5x5bnan", "5x5b-1"}) {
        ops.params_parse(p, text);
        items = ops.settings_form(p);
        EXPECT_EQ(items[3].value, std::strcmp(text, "5x5b1") == 0 ? 8 : 0) << text;
        option_items_free(items);
    }
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions, moves and connectivity

TEST(DozDesc, CheckAndRead) {
    puzzle_params *p = parse_params(ops, "2x2");
    struct row {
        const char *desc, *error;
    };
    const row rows[] = {
        {"1c82", nullptr},
        {"1C82", nullptr},
        {"1vhc82v", nullptr},
        {"1c8", "Game description shorter than expected"},
        {"", "Game description shorter than expected"},
        {"1c8g", "Game description contained unexpected character"},
        {"v1c82", "Game description contained unexpected character"},
        {"1c82a", "Game description longer than expected"},
    };
    for (const row &r : rows) {
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "") << r.desc;
    }
    ops.params_free(p);

    // A barrier right of the last tile of a row wraps to the left of its
    // first; outside a wrapping game the outline is barred all round.
    puzzle_game g(ops, "2x2", "1c82v");
    EXPECT_EQ(tiles(g.s), "1c82");
    const unsigned char *b = ds(g.s)->barriers->sides;
    EXPECT_EQ(b[0], DOZ_L | DOZ_U);
    EXPECT_EQ(b[2], DOZ_L | DOZ_D);
    EXPECT_EQ(b[3], DOZ_R | DOZ_D);
    puzzle_game w(ops, "2x2w", "1c82v");
    EXPECT_TRUE(ds(w.s)->wrapping);
    EXPECT_EQ(ds(w.s)->barriers->sides[2], DOZ_L);
    EXPECT_EQ(ds(w.s)->barriers->sides[3], DOZ_R);
    // Walled in on every side, a wrapping game plays as one that does not
    // wrap.
    puzzle_game walled(ops, "2x2w", "1vhcvh8vh2vh");
    EXPECT_FALSE(ds(walled.s)->wrapping);
}

TEST(DozMoves, RotationsLocksAndRefusals) {
    puzzle_game g(ops, "3x3", "100000000");
    EXPECT_TRUE(g.play("A0,0"));
    EXPECT_EQ(tiles(g.s)[0], '2');
    EXPECT_TRUE(g.play("C0,0"));
    EXPECT_EQ(tiles(g.s)[0], '1');
    EXPECT_TRUE(g.play("F0,0;F0,0"));
    EXPECT_EQ(tiles(g.s)[0], '1');
    EXPECT_TRUE(g.play("L0,0"));
    EXPECT_EQ(tiles(g.s).substr(0, 2), "1*");
    // A turn clears the lock.
    EXPECT_TRUE(g.play("L0,0;A0,0"));
    EXPECT_EQ(tiles(g.s)[0], '2');
    EXPECT_TRUE(g.play("A0,0C0,0"));
    EXPECT_EQ(tiles(g.s)[0], '2');
    EXPECT_TRUE(g.play("J"));
    EXPECT_TRUE(g.play("S"));
    EXPECT_TRUE(ds(g.s)->used_solve);
    EXPECT_TRUE(g.play("J;A1,1;"));
    EXPECT_FALSE(ds(g.s)->used_solve);
    for (const char *m : {"", "Q0,0", "A3,0", "A0,-1", "A0", "A0,", "A,0", "A0,0;;A0,0", "SA0,0x",
                          "JJ", "S;S", ";A0,0"})
        EXPECT_FALSE(g.play(m)) << m;
}

TEST(DozMoves, ConnectedWhenEveryWireIsReached) {
    struct row {
        const char *params, *desc, *move;
        bool completed;
    };
    const row rows[] = {
        // Two end pieces facing each other, then one turned away.
        {"2x1", "14", "J", true},
        {"2x1", "14", "A0,0", false},
        // Across the wrap only where the game wraps.
        {"2x1", "41", "J", false},
        {"2x1wa", "41", "J", true},
        // A barrier between them cuts them apart.
        {"2x1", "1v4", "J", false},
        // No wire at all counts as connected.
        {"2x1", "00", "J", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + " " + r.desc + " " + r.move);
        puzzle_game g(ops, r.params, r.desc);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(ds(g.s)->completed, r.completed ? 1 : 0);
        EXPECT_EQ(ops.outcome(g.s), r.completed ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Solver

TEST(DozSolver, OrientationsByPropagation) {
    EXPECT_EQ(solve_tiles(2, 1, "14", false).result, 1);
    EXPECT_EQ(solve_tiles(2, 1, "41", false).tiles, "1*4*");
    // Two corners can never meet inside a closed row.
    EXPECT_EQ(solve_tiles(2, 1, "33", false).result, -1);
    // Two ends on a ring of two: either way round; nothing is decided.
    const solved two = solve_tiles(2, 1, "14", true);
    EXPECT_EQ(two.result, 0);
    EXPECT_EQ(two.tiles, "14");
    // A straight piece between two ends.
    EXPECT_EQ(solve_tiles(3, 1, "4a1", false).tiles, "1*5*4*");
    EXPECT_EQ(solve_tiles(1, 3, "8a2", false).tiles, "8*a*2*");
    // A T among three ends, with a barrier over it: it can only point
    // away from the barrier.
    unsigned char bars[9] = {0};
    bars[4] = DOZ_U;
    bars[1] = DOZ_D;
    const solved t = solve_tiles(3, 3, "000171020", false, bars);
    EXPECT_EQ(t.result, 1);
    EXPECT_EQ(t.tiles, "0*0*0*1*d*4*0*2*0*");
    // Four corners on a 2 x 2 grid can only close a loop: no solution.
    EXPECT_EQ(solve_tiles(2, 2, "3333", false).result, -1);
    EXPECT_EQ(solve_tiles(2, 2, "9c36", false).result, -1);
}

// ---------------------------------------------------------------------------
// Solve move

// The solve move from `current`, with `initial` as the game's first position.
std::string solve_from(const puzzle_game &initial, const puzzle_state *current, const char *aux,
                       const char **err) {
    *err = nullptr;
    return take_text(ops.solve_move(initial.s, current, aux, err));
}

TEST(DozSolveMove, AuxOnlyWhenItIsTheGamesOwn) {
    puzzle_game start(ops, "2x1", "41");
    puzzle_game g(ops, "2x1", "41");
    const char *err = nullptr;
    // The stored solution: turn both, lock both.
    EXPECT_EQ(solve_from(start, g.s, "14", &err), "S;F0,0;L0,0;F1,0;L1,0");
    // An aux of the wrong length, or with digits that are no turn of their
    // tiles, is not used: the solver's answer is the same here.
    for (const char *aux : {"1", "", "145", "3c", "1g", "1\0" "4"})
        EXPECT_EQ(solve_from(start, g.s, aux, &err), "S;F0,0;L0,0;F1,0;L1,0") << aux;
    // Locked tiles are unlocked to be turned.
    ASSERT_TRUE(g.play("L0,0;L1,0;A1,0;L1,0"));
    EXPECT_EQ(tiles(g.s), "4*2*");
    const std::string m = solve_from(start, g.s, nullptr, &err);
    EXPECT_EQ(m, "S;L0,0;F0,0;L0,0;L1,0;A1,0;L1,0");
    ASSERT_TRUE(g.play(m));
    EXPECT_EQ(tiles(g.s), "1*4*");
    EXPECT_EQ(ops.outcome(g.s), 1);
    EXPECT_TRUE(ds(g.s)->used_solve);
    EXPECT_EQ(solve_from(start, g.s, nullptr, &err), "S");
    // No solution.
    puzzle_game none(ops, "2x1", "33");
    EXPECT_EQ(solve_from(none, none.s, nullptr, &err), "(null)");
    EXPECT_STREQ(err, "No solution exists for this puzzle");
    // Undecided tiles go back to how they were given, unlocked.
    puzzle_game open(ops, "2x1wa", "41");
    puzzle_game turned(ops, "2x1wa", "41");
    ASSERT_TRUE(turned.play("A0,0;L1,0"));
    EXPECT_EQ(solve_from(open, turned.s, nullptr, &err), "S;C0,0;L1,0");
}

// ---------------------------------------------------------------------------
// Generator

TEST(DozGenerator, TreesJumblesAndBarriers) {
    struct row {
        const char *params;
        bool unique;
    };
    const row rows[] = {{"5x5", true},      {"7x7w", true}, {"3x3w", true},  {"3x16w", true},
                        {"16x16", true},    {"2x2", true},  {"5x5b1", true}, {"4x4wb1", true},
                        {"6x4wb0.5a", false}, {"2x3wa", false}};
    for (const row &r : rows)
        for (const char *seed : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(r.params) + "#" + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, r.params, seed, &aux);
            puzzle_game g(ops, r.params, desc.c_str());
            // The jumble is never the solution.
            ASSERT_TRUE(g.play("J"));
            const doz_state *s = ds(g.s);
            EXPECT_FALSE(s->completed);
            const int n = s->w * s->h;
            ASSERT_EQ(aux.size(), static_cast<size_t>(n));
            std::vector<unsigned char> sol(static_cast<size_t>(n));
            for (int i = 0; i < n; i++) {
                sol[i] = static_cast<unsigned char>(std::strtol(aux.substr(i, 1).c_str(), nullptr, 16));
                EXPECT_NE(sol[i], 15);
                const int t = s->tiles[i] & 15, a = sol[i];
                EXPECT_TRUE(a == t || a == ((t << 1 | t >> 3) & 15) || a == ((t << 2 | t >> 2) & 15) ||
                            a == ((t >> 1 | t << 3) & 15));
            }
            // Barriers only where the solution runs no wire; with
            // probability 1 on every such edge.
            const bool all = std::strstr(r.params, "b1") != nullptr;
            for (int y = 0; y < s->h; y++)
                for (int x = 0; x < s->w; x++) {
                    const int i = y * s->w + x, b = s->barriers->sides[i];
                    for (const int d : {DOZ_R, DOZ_D}) {
                        const bool outline = !s->wrapping && (d == DOZ_R ? x == s->w - 1 : y == s->h - 1);
                        if (outline) continue;
                        if (sol[i] & d) {
                            EXPECT_FALSE(b & d);
                        } else if (all) {
                            EXPECT_TRUE(b & d);
                        }
                    }
                }
            // Unique games are solved by the solver alone.
            if (r.unique) {
                std::vector<unsigned char> t(s->tiles, s->tiles + n);
                EXPECT_EQ(doz_solve(s->w, s->h, t.data(), s->barriers->sides, s->wrapping), 1);
                for (int i = 0; i < n; i++) EXPECT_EQ(t[i] & 15, sol[i]);
            }
            // And the stored solution is the game's own.
            const char *err = nullptr;
            ASSERT_TRUE(g.play(g.solve(&err, aux.c_str())));
            EXPECT_EQ(ops.outcome(g.s), 1);
        }
}

TEST(DozGenerator, TheSmallestTreeAndTheCentre) {
    std::string aux;
    generate_desc(ops, "1x2", "1", &aux);
    EXPECT_EQ(aux, "82");
    // Only the centre tile (2, 2) of a 5 x 5 grid can have been the root:
    // the first wire always leaves it, so it has at least one.
    for (const char *seed : {"a", "b", "c", "d"}) {
        generate_desc(ops, "5x5", seed, &aux);
        EXPECT_NE(aux[12], '0');
    }
}

// ---------------------------------------------------------------------------
// Input and the interface state

struct input_game : played_game {
    input_game(const char *params, const char *desc) : played_game(doz, params, desc, T) {}
};

TEST(DozInput, TapsLocksAndShuffle) {
    input_game g("3x3", "1248f1248");
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_PRIMARY), "A1,0");
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_SECONDARY), "C1,0");
    // Between two tiles, and outside the grid.
    EXPECT_EQ(g.input(19 + 32 - 2, at(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(5, at(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(at(3), at(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(at(0), at(0), INPUT_RELEASE_PRIMARY), "(null)");
    // Lock mode: the second button locks and unlocks; a locked tile does not
    // turn.
    EXPECT_FALSE(ops.key_lit(g.ui, 'L'));
    EXPECT_EQ(g.key('L'), UI_UPDATE_TEXT);
    EXPECT_TRUE(ops.key_lit(g.ui, 'L'));
    EXPECT_FALSE(ops.key_lit(g.ui, 'J'));
    EXPECT_EQ(g.act(at(1), at(0), INPUT_PRESS_SECONDARY), "L1,0");
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.key('L'), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(at(1), at(0), INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.key('l'), "(null)");
    // Shuffle turns only unlocked tiles, with the interface's own draws.
    const std::string m = g.key('J');
    ASSERT_EQ(m.substr(0, 1), "J");
    EXPECT_EQ(m.find("1,0"), std::string::npos);
    EXPECT_TRUE(g.apply(m));
    EXPECT_TRUE(g.apply("L0,0;L2,0;L0,1;L1,1;L2,1;L0,2;L1,2;L2,2"));
    EXPECT_EQ(g.key('J'), "J");
    int n = 0;
    key_binding *keys = ops.key_list(g.p, &n);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(keys[0].label, "Shuffle");
    EXPECT_EQ(keys[0].button, 'J');
    EXPECT_STREQ(keys[1].label, "Lock");
    EXPECT_EQ(keys[1].button, 'L');
    key_bindings_free(keys, n);
}

TEST(DozInput, InterfaceTextSavedAndRestored) {
    input_game g("7x5", "00000000000000000000000000000000000");
    EXPECT_EQ(take_text(ops.ui_save(g.ui)), "O0,0;C3,2");
    ops.ui_restore(g.ui, "O1,2;C6,4");
    EXPECT_EQ(take_text(ops.ui_save(g.ui)), "O1,2;C6,4");
    // The display offset moves what a tap reaches.
    EXPECT_EQ(g.input(at(6), at(4), INPUT_PRESS_PRIMARY), "A0,1");
    // Texts that do not read, or lie outside the grid, change nothing.
    for (const char *text : {"", "O1,2", "O1,2;C6", "O-1,0;C3,2", "O0,0;C7,2", "O0,5;C3,2",
                             "O0,0;C3,-2", "X1,2;C6,4", "O1,2C6,4", "O99999999999,0;C0,0"}) {
        ops.ui_restore(g.ui, text);
        EXPECT_EQ(take_text(ops.ui_save(g.ui)), "O1,2;C6,4") << text;
    }
    ops.ui_restore(g.ui, nullptr);
    EXPECT_EQ(take_text(ops.ui_save(g.ui)), "O1,2;C6,4");
}

TEST(DozInput, TheOffsetMovesTheTiles) {
    input_game g("3x3w", "123456789");
    ops.ui_restore(g.ui, "O2,1;C0,0");
    EXPECT_EQ(g.input(at(0), at(0), INPUT_PRESS_PRIMARY), "A2,1");
    EXPECT_EQ(g.input(at(2), at(2), INPUT_PRESS_PRIMARY), "A1,0");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(DozDrawing, StatusTexts) {
    // A T round the centre of a 5 x 5 grid, with an end on each arm.
    input_game g("5x5", "000000080001e000020000000");
    g.redraw();
    EXPECT_EQ(g.status(), "Active: 4/4");
    ASSERT_TRUE(g.apply("J"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! ");
    ASSERT_TRUE(g.apply("A2,3"));
    g.redraw();
    EXPECT_EQ(g.status(), "Active: 3/4");
    ASSERT_TRUE(g.apply("S;C2,3"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved. ");
    ASSERT_TRUE(g.apply("S;A2,3"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved. Active: 3/4");
    // A centre without wires shows no count.
    input_game blank("3x3", "100000000");
    blank.redraw();
    EXPECT_EQ(blank.status(), "");
}

// Whether some rectangle, or some polygon, of that colour was drawn.
bool filled(const played_game &g, int colour) {
    for (const auto &a : g.calls("fill_rect"))
        if (a[4] == colour) return true;
    return false;
}
bool polygon(const played_game &g, int colour) {
    for (const auto &a : g.calls("polygon"))
        if (a[a.size() - 2] == colour) return true;
    return false;
}

TEST(DozDrawing, WiresLocksBarriersAndWhatChanges) {
    // A ring of four corners: every wire is on a loop.
    input_game ring("2x2", "9c36");
    ring.redraw();
    EXPECT_TRUE(polygon(ring, 7));
    EXPECT_FALSE(polygon(ring, 5));
    EXPECT_EQ(ring.calls("set_clip").size(), 16u);  // the grid and its ring of cells
    ring.redraw();
    EXPECT_TRUE(ring.calls("set_clip").empty());
    // Two straight pieces joined both ways round a wrapping grid of width 2
    // close a loop of two tiles.
    input_game twice("2x1w", "55");
    twice.redraw();
    EXPECT_TRUE(polygon(twice, 7));
    EXPECT_FALSE(polygon(twice, 5));
    // Broken open: the centre's network lit, the rest not.
    ASSERT_TRUE(ring.apply("F1,1"));
    ring.redraw();
    EXPECT_FALSE(polygon(ring, 7));
    EXPECT_TRUE(polygon(ring, 5));
    EXPECT_LT(ring.calls("set_clip").size(), 16u);
    // A locked tile on grey; a locked wire into a barrier in the error grey.
    ASSERT_TRUE(ring.apply("L0,0"));
    ring.redraw();
    EXPECT_TRUE(filled(ring, 1));
    input_game bar("2x1", "1v4");
    bar.redraw();
    EXPECT_TRUE(filled(bar, 6));
    EXPECT_FALSE(polygon(bar, 7));
    ASSERT_TRUE(bar.apply("L0,0"));
    bar.redraw();
    EXPECT_TRUE(polygon(bar, 7));
}

TEST(DozDrawing, BarriersAtTheWrappingEdgeShowInTheRing) {
    input_game g("2x2w", "1c82v");
    g.redraw();
    // The barrier right of the last tile of the bottom row: drawn in the
    // ring cells on both sides of the grid.
    const int right = 1 + T / 2 + 2 * T;
    bool beyond = false, before = false;
    for (const auto &a : g.calls("fill_rect")) {
        if (a[4] != 6) continue;
        beyond |= a[0] >= right;
        before |= a[0] + a[2] <= 1 + T / 2;
    }
    EXPECT_TRUE(beyond);
    EXPECT_TRUE(before);
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(w, 2 * (T / 2) + 2 * T + 3);
    EXPECT_EQ(h, w);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
}

// ---------------------------------------------------------------------------
// Through the controller

struct DozPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void start(const char *params, const char *seed) {
        c = controller_create(nullptr, &doz, &recording_drawing_ops, &rec);
        start_seeded_game(c, params, seed);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override {
        if (c) controller_destroy(c);
    }
    const doz_state *state() const { return ds(controller_current_state(c)); }
    int px(int i) const { return (tile + 128) / 48 + tile / 2 + i * tile + tile / 3; }
    void tap(int x, int y, bool second = false) {
        const int b = second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY;
        controller_handle_input(c, px(x), px(y), b, false);
        controller_handle_input(c, px(x), px(y), b + 6, false);
    }
    void key(int k) { controller_handle_input(c, 0, 0, k, false); }
    int solution_at(int i) const { return static_cast<int>(std::strtol(std::string(1, controller_aux(c)[i]).c_str(), nullptr, 16)); }
};

int acw(int t) { return ((t << 1) | (t >> 3)) & 15; }

TEST_F(DozPlayed, RotationsLockModeAndShuffleOnAWrappingGame) {
    start("5x5w", "played");
    ASSERT_TRUE(state()->wrapping);
    int moves = controller_history_count(c);
    // The first button turns anticlockwise, the second clockwise.
    const int t0 = state()->tiles[0];
    tap(0, 0);
    EXPECT_EQ(state()->tiles[0], acw(t0));
    tap(0, 0, true);
    EXPECT_EQ(state()->tiles[0], t0);
    moves += 2;
    // Lock mode: the second button locks; a locked tile does not turn.
    key('L');
    EXPECT_TRUE(controller_key_lit(c, 'L'));
    const int t1 = state()->tiles[1];
    tap(1, 0, true);
    EXPECT_EQ(state()->tiles[1], t1 | DOZ_LOCKED);
    tap(1, 0);
    EXPECT_EQ(state()->tiles[1], t1 | DOZ_LOCKED);
    moves += 1;
    key('L');
    EXPECT_FALSE(controller_key_lit(c, 'L'));
    tap(1, 0, true);
    EXPECT_EQ(controller_history_count(c), moves);
    // Shuffle: unlocked tiles may turn, the locked one stays.
    key('J');
    EXPECT_EQ(controller_history_count(c), ++moves);
    EXPECT_EQ(state()->tiles[1], t1 | DOZ_LOCKED);
    const std::string shuffled = tiles(controller_current_state(c));

    // The saved game holds the shuffle as its move, and replays it: the
    // game read back shows the same tiles, whatever the reader's clock.
    const std::string saved = saved_game_text(c);
    EXPECT_NE(saved.find(saved_game_record("UI", "O0,0;C2,2")), std::string::npos);
    controller *d = controller_create(nullptr, &doz, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(tiles(controller_current_state(d)), shuffled);
    EXPECT_EQ(saved_game_text(d), saved);
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(ds(controller_current_state(d))->tiles[1], t1 | DOZ_LOCKED);
    EXPECT_EQ(controller_history_pos(d), moves - 1);
    controller_destroy(d);
}

TEST_F(DozPlayed, SolvedFromAJumbleWithLockedTilesAndUndone) {
    start("7x7", "locked");
    ASSERT_EQ(std::strlen(controller_aux(c)), 49u);
    // Lock three tiles in a wrong orientation and one in the right one.
    key('L');
    int wrong = 0, right = -1;
    for (int i = 0; i < 49 && (wrong < 3 || right < 0); i++) {
        const int t = state()->tiles[i] & 15;
        if (t != solution_at(i) && wrong < 3) {
            tap(i % 7, i / 7, true);
            wrong++;
        } else if (t == solution_at(i) && right < 0 && t != 5 && t != 10) {
            tap(i % 7, i / 7, true);
            right = i;
        }
    }
    ASSERT_EQ(wrong, 3);
    ASSERT_GE(right, 0);
    const int moves = controller_history_count(c);
    const std::string jumbled = tiles(controller_current_state(c));
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved. "));
    for (int i = 0; i < 49; i++) {
        EXPECT_EQ(state()->tiles[i] & 15, solution_at(i));
        EXPECT_TRUE(state()->tiles[i] & DOZ_LOCKED);
    }
    // Undone: back to the jumble, locks and all.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(c), moves);
    EXPECT_EQ(tiles(controller_current_state(c)), jumbled);
    EXPECT_EQ(controller_outcome(c), 0);
    // The same from the game's description alone, without the aux.
    controller *d = controller_create(nullptr, &doz, &recording_drawing_ops, &rec);
    start_typed_game(d, "7x7", controller_desc(c));
    ASSERT_EQ(controller_aux(d), nullptr);
    EXPECT_EQ(controller_solve(d), nullptr);
    EXPECT_EQ(controller_outcome(d), 1);
    for (int i = 0; i < 49; i++) EXPECT_EQ(ds(controller_current_state(d))->tiles[i] & 15, solution_at(i));
    controller_destroy(d);
}

TEST_F(DozPlayed, SavedWithItsInterfaceTextAndReadBackToTheSameDisplay) {
    start("5x5w", "display");
    tap(1, 1);
    tap(3, 2, true);
    std::string saved = saved_game_text(c);
    const std::string ui = saved_game_record("UI", "O0,0;C2,2");
    const size_t at_ui = saved.find(ui);
    ASSERT_NE(at_ui, std::string::npos);
    // An offset display and another centre, as a player's saved game may hold.
    saved.replace(at_ui, ui.size(), saved_game_record("UI", "O2,1;C4,0"));
    ASSERT_EQ(load_game_text(c, saved), nullptr);
    EXPECT_EQ(saved_game_text(c), saved);
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    rec.calls.clear();
    controller_redraw_all(c);
    const std::vector<drawn_call> first = rec.calls;
    const std::string status = controller_last_status(c);

    recording_drawing rec2;
    controller *d = controller_create(nullptr, &doz, &recording_drawing_ops, &rec2);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    int w2 = 600, h2 = 800;
    controller_fit_size(d, &w2, &h2, false);
    rec2.calls.clear();
    controller_redraw_all(d);
    ASSERT_EQ(rec2.calls.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        EXPECT_EQ(rec2.calls[i].op, first[i].op);
        EXPECT_EQ(rec2.calls[i].args, first[i].args);
    }
    EXPECT_EQ(controller_last_status(d), status);
    // A tap at the top-left of the display turns the tile at the offset.
    const int before = ds(controller_current_state(d))->tiles[1 * 5 + 2];
    const int t = controller_tile_size(d), p = (t + 128) / 48 + t / 2 + t / 3;
    controller_handle_input(d, p, p, INPUT_PRESS_PRIMARY, false);
    controller_handle_input(d, p, p, INPUT_RELEASE_PRIMARY, false);
    EXPECT_EQ(ds(controller_current_state(d))->tiles[1 * 5 + 2], acw(before & 15));
    controller_destroy(d);
}

}  // namespace
