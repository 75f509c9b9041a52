#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/spokes.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = spokes;
const int T = 72;

spokes_state *sp(puzzle_state *s) { return reinterpret_cast<spokes_state *>(s); }
const spokes_state *sp(const puzzle_state *s) { return reinterpret_cast<const spokes_state *>(s); }

struct game : played_game {
    game(const char *params, const char *desc, int tile = T) : played_game(spokes, params, desc, tile) {}
    const spokes_state *st() const { return sp(s); }
    int at(int c, int d) const { return spokes_get(st(), c, d); }
    // The centre of cell c.
    int cx(int c) const { return (c % st()->w) * tile + tile / 2; }
    int cy(int c) const { return (c / st()->w) * tile + tile / 2; }
    // A press on one hub, a drag to another and the release there, the
    // move applied: what the release gave.
    std::string stroke(int from, int to, bool second = false) {
        act(cx(from), cy(from), second ? INPUT_PRESS_SECONDARY : INPUT_PRESS_PRIMARY);
        act(cx(to), cy(to), second ? INPUT_DRAG_SECONDARY : INPUT_DRAG_PRIMARY);
        return act(cx(to), cy(to), second ? INPUT_RELEASE_SECONDARY : INPUT_RELEASE_PRIMARY);
    }
};

spokes_state *copy_of(const spokes_state *s) {
    spokes_state *t = spokes_blank(s->w, s->h);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->numbers, s->numbers, n);
    std::memcpy(t->spokes, s->spokes, n * sizeof(uint32_t));
    return t;
}

// The four directions of every cell, one digit each, cells separated by
// spaces.
std::string words(const spokes_state *s) {
    std::string out;
    for (int c = 0; c < s->w * s->h; c++) {
        if (c) out += ' ';
        for (int d = 0; d < 4; d++) out += static_cast<char>('0' + spokes_get(s, c, d));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parameters and descriptions

TEST(SpokesParams, ParseFormatCheckAndPresets) {
    const params_expected rows[] = {
        {"5x5de", "5x5de", "5x5", nullptr, nullptr},
        {"6", "6x6de", "6x6", nullptr, nullptr},  // the difficulty is kept
        {"4x5dh", "4x5dh", "4x5", nullptr, nullptr},
        {"3x3dt", "3x3dt", "3x3", nullptr, nullptr},
        {"4x4dh", "4x4dh", "4x4", nullptr, nullptr},
        {"3x3dh", "3x3dh", "3x3", "Hard puzzles should be at least size 4x4",
         "Hard puzzles should be at least size 4x4"},
        {"8x3dh", "8x3dh", "8x3", "Hard puzzles should be at least size 4x4",
         "Hard puzzles should be at least size 4x4"},
        {"9x4", "9x4de", "9x4", "Width must be at most 8", "Width must be at most 8"},
        {"4x9", "4x9de", "4x9", "Height must be at most 8", "Height must be at most 8"},
        {"1x4", "1x4de", "1x4", "Width must be at least 2", "Width must be at least 2"},
        {"4x1", "4x1de", "4x1", "Height must be at least 2", "Height must be at least 2"},
        {"5x", "5x0de", "5x0", "Height must be at least 2", "Height must be at least 2"},
        {"99999999999", "2147483647x2147483647de", "2147483647x2147483647",
         "Width must be at most 8", "Width must be at most 8"},
        // A letter that names no difficulty is refused, and reads back the
        // same.
        {"5x5dq", "5x5d", "5x5", "Unknown difficulty level", "Unknown difficulty level"},
        {"5x5d", "5x5d", "5x5", "Unknown difficulty level", "Unknown difficulty level"},
        {"5dt", "5x5dt", "5x5", nullptr, nullptr},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"4x4 Easy", "4x4de"}, {"4x4 Tricky", "4x4dt"}, {"4x4 Hard", "4x4dh"},
                         {"5x5 Easy", "5x5de"}, {"5x5 Tricky", "5x5dt"}, {"5x5 Hard", "5x5dh"},
                         {"6x6 Easy", "6x6de"}, {"6x6 Tricky", "6x6dt"}, {"6x6 Hard", "6x6dh"}});
    EXPECT_EQ(spokes_presets[3].w, 5);
    EXPECT_EQ(spokes_presets[8].difficulty, 2);
    EXPECT_EQ(spoke_dirs[SPOKE_SW].dx, -1);
    EXPECT_EQ(spoke_dirs[SPOKE_NE].dy, -1);
    EXPECT_EQ(spoke_dirs[SPOKE_SE].ux, 0.70710677f);

    puzzle_params *p = parse_params(ops, "7x3dt");
    option_item *form = ops.settings_form(p);
    EXPECT_STREQ(form[0].text, "7");
    EXPECT_STREQ(form[1].text, "3");
    EXPECT_STREQ(form[2].name, "Difficulty");
    EXPECT_EQ(form[2].value, 1);
    EXPECT_EQ(form[3].type, OPT_END);
    form[2].value = 2;
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "7x3dh");
    option_items_free(form);
    ops.params_free(q);
    ops.params_free(p);
}

TEST(SpokesDesc, Check) {
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"2x2", "1111", nullptr},
        {"2x2", "1X08", nullptr},
        {"2x2", "111", "Description too short"},
        {"2x2", "", "Description too short"},
        {"2x2", "1191", "Invalid character in description"},
        {"2x2", "11x1", "Invalid character in description"},
        {"2x2", "11119", "Description too long"},
        {"2x2", "11111", "Description too long"},
        {"9x2", "111111111111111111", "Width must be at most 8"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

// The state a direction should have after reading a description: 0 off the
// grid, at a cell without a hub, or on a diagonal that passes a corner of
// a blocked cell, else undecided.
int expected_state(int w, int h, const std::string &desc, int c, int d) {
    const int x = c % w, y = c / w, dx = spoke_dirs[d].dx, dy = spoke_dirs[d].dy;
    const int ox = x + dx, oy = y + dy;
    if (ox < 0 || oy < 0 || ox >= w || oy >= h) return 0;
    auto hub = [&](int i) { return desc[i] >= '1' && desc[i] <= '8'; };
    if (!hub(c) || !hub(oy * w + ox)) return 0;
    if (dx && dy && (desc[y * w + ox] == 'X' || desc[oy * w + x] == 'X')) return 0;
    return 1;
}

TEST(SpokesDesc, EmptyAndBlockedCellsCloseWhatTheyShould) {
    struct row {
        const char *params, *desc;
    };
    // Blocked cells inside, on every border and in every corner, where the
    // neighbours that would close them lie outside the grid (or, counted
    // by index, in the next row).
    const row rows[] = {
        {"3x3", "1111X1111"},
        {"4x3", "1X11111X11X1"},
        {"4x3", "X11X11111X1X"},
        {"5x4", "X211113X411424X20221"},
        {"2x2", "1X08"},
        {"3x2", "X0X1X1"},
        {"8x8", "X1111111111111111111X11111111111X11111111X11111X1111111111111110"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game g(r.params, r.desc);
        const int w = g.st()->w, h = g.st()->h;
        for (int c = 0; c < w * h; c++) {
            EXPECT_EQ(g.st()->numbers[c], r.desc[c] == 'X' ? 0 : r.desc[c] - '0');
            for (int d = 0; d < 8; d++)
                EXPECT_EQ(g.at(c, d), expected_state(w, h, r.desc, c, d)) << "cell " << c << " dir " << d;
        }
    }
}

// ---------------------------------------------------------------------------
// Moves and the position test

TEST(SpokesMoves, RecordsApplyStopOrRefuse) {
    struct row {
        const char *move;
        bool applies;
        const char *after;
    };
    const row rows[] = {
        {"0,0,2", true, "2110 0011 1000 0000"},
        {"0,0,2junk;1,2,3", true, "2110 0031 1000 0000"},
        {"0,4,2", true, "1110 0011 1000 0000"},  // W leaves the grid
        {"0,9,2;1,0,2", true, "1110 0011 1000 0000"},
        {"0,0,2;0,0,0;0,2,2", true, "2110 0011 1000 0000"},  // state 0 stops the reading
        {"0,0,4", true, "1110 0011 1000 0000"},
        {"0,0,3;", true, "3110 0011 1000 0000"},
        {"0,0,2;S", true, "1110 0011 1000 0000"},
        {"S;1,2,2", true, "1110 0021 1000 0000"},
        {"", true, "1110 0011 1000 0000"},
        {"0,0", false, nullptr},
        {"x", false, nullptr},
        {"0,0,2;;1,2,2", false, nullptr},
        {"4,0,2", false, nullptr},
        {"-1,0,2", false, nullptr},
        {"99999999999,0,2", false, nullptr},
        {"0,0,2;7,0,2", false, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        game g("2x2", "2222");
        EXPECT_EQ(g.play(r.move), r.applies);
        if (r.applies) {
            EXPECT_EQ(words(g.st()), r.after);
        }
    }
    // A drawn spoke shows at both ends.
    game g("2x2", "2222");
    ASSERT_TRUE(g.play("0,0,2"));
    EXPECT_EQ(g.at(1, SPOKE_W), SPOKE_DRAWN);
}

TEST(SpokesMoves, CompletionAndTheSolverMark) {
    game g("2x2", "2222");
    ASSERT_TRUE(g.play("0,0,2;0,2,2;1,2,2;2,0,2"));
    EXPECT_EQ(g.st()->completed, 1);
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    ASSERT_TRUE(g.play("S;0,0,2;0,2,2;1,2,2;2,0,2;0,1,3;1,3,3"));
    g.redraw();
    EXPECT_EQ(g.status(), "Auto-solved.");
    ASSERT_TRUE(g.play("0,1,1"));
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");
    // Removing a spoke leaves the grid unfinished.
    ASSERT_TRUE(g.play("0,0,1"));
    g.redraw();
    EXPECT_EQ(g.status(), "");
}

TEST(SpokesAssess, ContradictionsAndGroups) {
    struct row {
        const char *params, *desc, *move;
        int result;
    };
    const row rows[] = {
        {"2x2", "2222", "", 1},
        {"2x2", "2222", "0,0,2;0,2,2;1,2,2;2,0,2", 2},
        {"2x2", "2222", "0,0,2;0,2,2;1,2,2;2,0,2;0,1,2", 0},  // too many
        {"2x2", "2222", "0,0,3;0,1,3", 0},                    // cannot reach 2
        {"2x2", "2222", "0,1,2;1,3,2", 0},                    // a crossing
        {"2x2", "1122", "0,0,2", 0},                          // a finished group
        {"2x2", "1100", "0,0,2", 2},                          // ... that is everything
        {"2x2", "0000", "", 2},
        {"3x1", "000", "", 0},  // never made: not a size the game allows
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc) + " " + r.move);
        if (std::strcmp(r.params, "3x1") == 0) continue;
        game g(r.params, r.desc);
        ASSERT_TRUE(g.play(r.move));
        EXPECT_EQ(spokes_assess(g.st(), nullptr), r.result);
    }
}

// ---------------------------------------------------------------------------
// The solver

TEST(SpokesSolve, LevelsOnSmallGrids) {
    struct row {
        const char *params, *desc;
        int level, result;
        const char *after;  // null: not checked
    };
    const row rows[] = {
        {"2x2", "2222", 0, 1, "1110 0011 1000 0000"},
        {"2x2", "2222", 1, 2, "2320 0023 2000 0000"},
        {"2x2", "2222", 2, 2, "2320 0023 2000 0000"},
        {"2x2", "2222", 3, 2, "2320 0023 2000 0000"},
        {"2x2", "3333", 0, 0, nullptr},
        {"2x2", "3333", 1, 0, nullptr},
        {"2x2", "3333", 3, 0, nullptr},
        {"2x2", "1100", 0, 2, "2000 0000 0000 0000"},
        {"2x2", "1110", 0, 0, nullptr},
        {"2x3", "113311", 3, 1, nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc) + " level " + std::to_string(r.level));
        game g(r.params, r.desc);
        spokes_state *s = copy_of(g.st());
        EXPECT_EQ(spokes_solve(s, nullptr, r.level), r.result);
        if (r.after) {
            EXPECT_EQ(words(s), r.after);
        }
        spokes_free(s);
        s = copy_of(g.st());
        EXPECT_EQ(spokes_outcome(s, r.level), r.result);
        spokes_free(s);
    }
}

// The solver as written plainly, pass by pass with every trial a whole
// solve: what the solver's incremental probes must reproduce exactly.
int plain_solve(spokes_state *s, int level) {
    const int w = s->w, h = s->h, n = w * h;
    spokes_tally *t = spokes_tally_new(n);
    int hubs = 0;
    for (int c = 0; c < n; c++) hubs += s->numbers[c] > 0;
    if (hubs != 2)
        for (int c = 0; c < n; c++)
            for (int d = 0; d < 4; d++) {
                const int x = c % w + spoke_dirs[d].dx, y = c / w + spoke_dirs[d].dy;
                if (x < 0 || x >= w || y >= h) continue;
                if (s->numbers[c] == 1 && s->numbers[y * w + x] == 1 && spokes_get(s, c, d) == 1)
                    spokes_set(s, c, d, 3);
            }
    spokes_state *spare = copy_of(s);
    int changes = 0;
    while (spokes_assess(s, t) == 1) {
        if (level == -1 && changes > 3) break;
        int changed = 0;
        for (int c = 0; c < n; c++) {
            bool any = false;
            for (int pass = 0; pass < 2; pass++) {
                const bool fire = pass == 0 ? t->available[c] - t->blocked[c] == s->numbers[c]
                                            : t->drawn[c] == s->numbers[c];
                if (!fire) continue;
                for (int d = 0; d < 8; d++)
                    if (spokes_get(s, c, d) == 1) {
                        spokes_set(s, c, d, pass == 0 ? 2 : 3);
                        any = true;
                    }
            }
            changed += any;
        }
        if (changed) {
            changes += changed;
            continue;
        }
        bool crossed = false;
        for (int y = 0; y + 1 < h; y++)
            for (int x = 0; x + 1 < w; x++) {
                const int tl = y * w + x;
                if (spokes_get(s, tl, 1) == 2 && spokes_get(s, tl + 1, 3) == 1) {
                    spokes_set(s, tl + 1, 3, 3);
                    crossed = true;
                }
                if (spokes_get(s, tl, 1) == 1 && spokes_get(s, tl + 1, 3) == 2) {
                    spokes_set(s, tl, 1, 3);
                    crossed = true;
                }
            }
        if (crossed) {
            changes++;
            continue;
        }
        if (level <= 0) break;
        if (spokes_probe(s, spare, t, level == 1 ? -1 : 0) == 0) break;
    }
    spokes_free(spare);
    const int result = spokes_assess(s, t);
    spokes_tally_free(t);
    return result;
}

TEST(SpokesSolve, FastProbesDecideWhatPlainProbesDecide) {
    // Generated puzzles, and the same with a few numbers changed (some
    // contradictory, some with several answers), at every level.
    rng *r = rng_new("plain", 5);
    int checked = 0;
    for (const char *params : {"4x4dh", "5x4dt", "5x5dh", "6x6dh", "3x5dt"})
        for (const char *seed : {"1", "2", "3"}) {
            const std::string desc = generate_desc(ops, params, seed);
            for (int variant = 0; variant < 6; variant++) {
                std::string typed = desc;
                for (int k = 0; k < variant; k++) {
                    const int i = rng_below(r, static_cast<int>(typed.size()));
                    typed[i] = "0X12345678"[rng_below(r, 10)];
                }
                game g(params, typed.c_str());
                for (int level = 1; level <= 3; level++) {
                    SCOPED_TRACE(typed + " level " + std::to_string(level));
                    spokes_state *a = copy_of(g.st()), *b = copy_of(g.st()), *c = copy_of(g.st());
                    const int plain = plain_solve(a, level);
                    EXPECT_EQ(spokes_solve(b, nullptr, level), plain);
                    EXPECT_EQ(words(b), words(a));
                    EXPECT_EQ(spokes_outcome(c, level), plain);
                    spokes_free(a);
                    spokes_free(b);
                    spokes_free(c);
                    checked++;
                }
            }
        }
    rng_free(r);
    EXPECT_EQ(checked, 5 * 3 * 6 * 3);
}

TEST(SpokesSolve, MovesForTypedGames) {
    // Solved: every decided direction, after "S".
    game solved("2x2", "2222");
    const char *err = nullptr;
    EXPECT_EQ(solved.solve(&err), "S;0,0,2;0,1,3;0,2,2;1,2,2;1,3,3;2,0,2;");
    // Beyond the solver: what it found, and the game goes on.
    game partial("2x3", "113311");
    const std::string move = partial.solve(&err);
    EXPECT_EQ(move, "S;0,0,3;4,0,3;");
    ASSERT_TRUE(partial.play(move));
    EXPECT_EQ(partial.st()->completed, 0);
    // Contradictory: an error, no move.
    game wrong("2x2", "3333");
    err = nullptr;
    EXPECT_EQ(wrong.solve(&err), "(null)");
    EXPECT_STREQ(err, "Puzzle is inconsistent");
}

TEST(SpokesGenerate, HubsEverywhereAndSolvedAtTheirLevel) {
    for (const char *params : {"4x4de", "4x4dt", "4x4dh", "5x5dt", "6x6dh", "2x2dt", "3x2dt", "8x8de"})
        for (const char *seed : {"1", "tessivane"}) {
            SCOPED_TRACE(std::string(params) + " " + seed);
            std::string aux;
            const std::string desc = generate_desc(ops, params, seed, &aux);
            EXPECT_EQ(aux, "(null)");
            for (char ch : desc) {
                EXPECT_GE(ch, '1');
                EXPECT_LE(ch, '8');
            }
            game g(params, desc.c_str());
            const int level = params[4] == 'e' ? 0 : params[4] == 't' ? 1 : 2;
            spokes_state *s = copy_of(g.st());
            EXPECT_EQ(spokes_solve(s, nullptr, level), 2);
            spokes_free(s);
            if (level > 0) {
                s = copy_of(g.st());
                EXPECT_NE(spokes_solve(s, nullptr, level - 1), 2);
                spokes_free(s);
            }
        }
}

// ---------------------------------------------------------------------------
// Input

TEST(SpokesInput, PressesDragsAndTaps) {
    game g("3x3", "222222222");
    const int t = T;
    // A tap at the centre of a hub aims at nothing.
    EXPECT_EQ(g.input(t / 2, t / 2, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(t / 2, t / 2, INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // A tap towards the right edge of cell 0 draws the spoke to cell 1.
    EXPECT_EQ(g.input(t - 1, t / 2, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(t - 1, t / 2, INPUT_RELEASE_PRIMARY), "0,0,2");
    // A drag from cell 1 to cell 0 names cell 0 and direction E.
    EXPECT_EQ(g.act(g.cx(1), g.cy(1), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.act(g.cx(0), g.cy(0), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.act(g.cx(0), g.cy(0), INPUT_RELEASE_PRIMARY), "0,0,2");
    // The same again removes it; the second button marks it empty, and
    // again clears the mark.
    EXPECT_EQ(g.stroke(1, 0), "0,0,1");
    EXPECT_EQ(g.stroke(1, 0, true), "0,0,3");
    EXPECT_EQ(g.stroke(1, 0), "0,0,1");  // the first button clears a mark too
    EXPECT_EQ(g.stroke(1, 0, true), "0,0,3");
    EXPECT_EQ(g.stroke(0, 1, true), "0,0,1");
    // A diagonal that would cross a drawn one is refused.
    ASSERT_TRUE(g.apply("0,1,2"));
    EXPECT_EQ(g.stroke(1, 3), UI_UPDATE_TEXT);
    ASSERT_TRUE(g.apply("0,1,1;1,3,2"));
    EXPECT_EQ(g.stroke(0, 4), UI_UPDATE_TEXT);
    // Aiming at no neighbour (off the grid): nothing.
    EXPECT_EQ(g.input(g.cx(2), g.cy(2), INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(3 * t - 1, g.cy(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(3 * t + 20, g.cy(2), INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(3 * t + 20, g.cy(2), INPUT_RELEASE_PRIMARY), UI_UPDATE_TEXT);
    // Outside the grid, and drags and releases without a press.
    EXPECT_EQ(g.input(-1, 10, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(3 * t, 10, INPUT_PRESS_PRIMARY), "(null)");
    EXPECT_EQ(g.input(10, 10, INPUT_DRAG_PRIMARY), "(null)");
    EXPECT_EQ(g.input(10, 10, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.input(10, 10, 'a'), "(null)");
}

TEST(SpokesInput, NeighboursByDirectionNotByIndex) {
    // On a grid two wide, cell 1's SW neighbour is cell 2, one index on.
    game g("2x2", "2222");
    EXPECT_EQ(g.stroke(1, 2), "1,3,2");
    EXPECT_EQ(g.stroke(2, 1), "1,3,1");
    // A diagonal past a blocked corner cannot be drawn: the drag aims at a
    // direction that is closed.
    game b("3x2", "2X2222");
    EXPECT_EQ(b.stroke(0, 4), UI_UPDATE_TEXT);
    EXPECT_EQ(b.at(0, SPOKE_SE), SPOKE_NONE);
}

// ---------------------------------------------------------------------------
// Drawing

// The polygons of the spokes (colour 11) and their extent across.
int spoke_width(const played_game &g) {
    for (const auto &c : g.calls("polygon")) {
        if (c[8] != 11 || c[1] != c[3]) continue;  // a horizontal spoke
        return std::abs(c[1] - c[5]) + 1;
    }
    return -1;
}

TEST(SpokesDrawing, SpokeWidthsAndCornerPass) {
    for (int tile : {80, 81, 23}) {
        SCOPED_TRACE(tile);
        game g("2x2", "2222", tile);
        ASSERT_TRUE(g.play("0,0,2;0,1,2"));
        g.redraw();
        // Thickness 4 up to tile 80, 8 beyond it.
        EXPECT_EQ(spoke_width(g), tile <= 80 ? 4 : 8);
        // The corner pass clips to 16 x 16 squares, only for tiles of 24
        // and more.
        int corners = 0;
        for (const auto &c : g.calls("set_clip")) corners += c[2] == 16;
        EXPECT_EQ(corners, tile >= 24 ? 1 : 0);
    }
}

TEST(SpokesDrawing, HubColours) {
    game g("3x2", "131111");
    g.redraw();
    // Every hub: a rim disc, its eight or fewer dots, a body disc and the
    // number.
    EXPECT_EQ(g.texts(), (std::vector<std::string>{"1", "3", "1", "1", "1", "1"}));
    auto bodies = [&]() {
        // The body disc has radius trunc(R - lw) and comes just before the
        // number.
        std::vector<int> out;
        const auto circles = g.calls("circle");
        const int body = static_cast<int>(T / 3.5f - 2);
        for (const auto &c : circles)
            if (c[2] == body) out.push_back(c[3]);
        return out;
    };
    EXPECT_EQ(bodies(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Cells 0 and 1 joined: the 1 is full (body 10), the 3 is not; only
    // the two are drawn again.
    ASSERT_TRUE(g.play("0,0,2"));
    g.redraw();
    EXPECT_EQ(bodies(), (std::vector<int>{10, 0}));
    // Cells 3 and 4 joined: a finished group apart from the rest (rim 3).
    ASSERT_TRUE(g.play("3,0,2"));
    g.redraw();
    const auto rims = g.calls("circle");
    ASSERT_FALSE(rims.empty());
    EXPECT_EQ(rims[0][3], 3);
    // Three of the 3's five ways marked empty: it cannot reach its number
    // (body 9); the hubs at the other ends of the marks are drawn again.
    ASSERT_TRUE(g.play("1,2,3;1,3,3;1,1,3"));
    g.redraw();
    EXPECT_EQ(bodies(), (std::vector<int>{9, 10, 10, 0}));
    bool marked = false;
    for (const auto &c : g.calls("circle")) marked = marked || c[3] == 12;
    EXPECT_TRUE(marked);
    // A hub pressed with the second button is highlighted (rim 2, body 8).
    g.input(g.cx(5), g.cy(5), INPUT_PRESS_SECONDARY);
    g.redraw();
    EXPECT_EQ(bodies(), (std::vector<int>{8}));
}

TEST(SpokesDrawing, CrossedDiagonalsCountAsBlocked) {
    // Cell 0's SE drawn, cell 1's W marked empty and its S drawn: its only
    // way to a second spoke is its SW, which crosses the drawn diagonal.
    // The drawing shows the hub in error; the position test does not.
    game g("2x2", "2222");
    ASSERT_TRUE(g.play("0,1,2;0,0,3;1,2,2"));
    g.redraw();
    bool error = false;
    for (const auto &c : g.calls("circle")) error = error || c[3] == 9;
    EXPECT_TRUE(error);
    EXPECT_EQ(spokes_assess(g.st(), nullptr), 1);
}

// ---------------------------------------------------------------------------
// Through the controller

struct SpokesPlayed : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;
    void start(const char *params, const char *desc, const char *seed) {
        c = controller_create(nullptr, &spokes, &recording_drawing_ops, &rec);
        if (seed) {
            start_seeded_game(c, params, seed);
        } else {
            const std::string ref = std::string(params) + ":" + desc;
            option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                                    {nullptr, OPT_END, nullptr, 0}};
            controller_new_game(c);
            ASSERT_EQ(controller_apply_form(c, FORM_GAME_REF, items), nullptr);
            controller_new_game(c);
        }
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, true);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }
    const spokes_state *st() const { return sp(controller_current_state(c)); }
    int cx(int cell) const { return (cell % st()->w) * tile + tile / 2; }
    int cy(int cell) const { return (cell / st()->w) * tile + tile / 2; }
    void drag(int from, int to, int press, int drag, int release) {
        controller_handle_input(c, cx(from), cy(from), press, false);
        controller_handle_input(c, cx(to), cy(to), drag, false);
        controller_handle_input(c, cx(to), cy(to), release, false);
    }
    // A tap a third of a tile from the hub's centre towards the neighbour.
    void tap(int from, int to) {
        const int x = cx(from) + (cx(to) - cx(from)) / 3, y = cy(from) + (cy(to) - cy(from)) / 3;
        controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
    }
    // The answer, from the solver on the starting position.
    std::vector<std::pair<int, int>> answer(std::vector<std::pair<int, int>> *empty) {
        spokes_state *s = copy_of(sp(controller_current_state(c)));
        EXPECT_EQ(spokes_solve(s, nullptr, 3), 2);
        std::vector<std::pair<int, int>> out;
        for (int cell = 0; cell < s->w * s->h; cell++)
            for (int d = 0; d < 4; d++) {
                if (spokes_get(s, cell, d) == SPOKE_DRAWN) out.push_back({cell, d});
                if (spokes_get(s, cell, d) == SPOKE_EMPTY && empty) empty->push_back({cell, d});
            }
        spokes_free(s);
        return out;
    }
    int other(int cell, int d) const {
        return (cell / st()->w + spoke_dirs[d].dy) * st()->w + cell % st()->w + spoke_dirs[d].dx;
    }
};

TEST_F(SpokesPlayed, DragsTapsAndMarksToCompletion) {
    start("5x5dt", nullptr, "spokes-test");
    std::vector<std::pair<int, int>> empty;
    const auto spokes_drawn = answer(&empty);
    // A few marks with the second button first, one taken back again.
    ASSERT_GE(empty.size(), 2u);
    for (size_t i = 0; i < 2; i++)
        drag(empty[i].first, other(empty[i].first, empty[i].second), INPUT_PRESS_SECONDARY,
             INPUT_DRAG_SECONDARY, INPUT_RELEASE_SECONDARY);
    EXPECT_EQ(spokes_get(st(), empty[0].first, empty[0].second), SPOKE_EMPTY);
    drag(other(empty[1].first, empty[1].second), empty[1].first, INPUT_PRESS_SECONDARY,
         INPUT_DRAG_SECONDARY, INPUT_RELEASE_SECONDARY);
    EXPECT_EQ(spokes_get(st(), empty[1].first, empty[1].second), SPOKE_UNDECIDED);
    // The spokes: drags from one hub to the other and taps between them,
    // in turn.
    for (size_t i = 0; i < spokes_drawn.size(); i++) {
        const int a = spokes_drawn[i].first, b = other(a, spokes_drawn[i].second);
        EXPECT_NE(controller_last_status(c), std::string("COMPLETED!"));
        if (i % 2)
            tap(b, a);
        else
            drag(a, b, INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY);
        EXPECT_EQ(spokes_get(st(), a, spokes_drawn[i].second), SPOKE_DRAWN);
    }
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
}

TEST_F(SpokesPlayed, TypedGameWithEmptyAndBlockedCells) {
    // Blocked cells in a corner (0), inside (7) and on the right border
    // (14); an empty cell on the bottom border (16).
    start("5x4", "X211113X411424X20221", nullptr);
    // No diagonal past a blocked corner: from cell 1 down-left to cell 5
    // passes the corner of cell 0; from cell 6 up-right to cell 2 passes
    // cell 7.
    const int before = controller_history_count(c);
    drag(1, 5, INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY);
    drag(6, 2, INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY);
    drag(13, 19, INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), before);
    // Across the empty cell's corner a diagonal may pass: 15 to 21 has no
    // cell (4 rows), but 10 to 16's neighbours... the empty cell itself
    // takes no spoke.
    drag(15, 16, INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), before);
    // One spoke of the answer by hand, then the solve move does the rest.
    const auto spokes_drawn = answer(nullptr);
    const int a = spokes_drawn[0].first, b = other(a, spokes_drawn[0].second);
    drag(a, b, INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), before + 1);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    for (int cell : {0, 7, 14, 16}) EXPECT_EQ(st()->spokes[cell], 0u);
}

TEST_F(SpokesPlayed, TypedGamesTheSolverCannotFinishOrRefuses) {
    start("2x3", "113311", nullptr);
    EXPECT_EQ(controller_solve(c), nullptr);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(spokes_get(st(), 0, SPOKE_E), SPOKE_EMPTY);
    EXPECT_EQ(controller_last_status(c), std::string("Auto-solved."));
    controller_destroy(c);
    start("2x2", "3333", nullptr);
    EXPECT_STREQ(controller_solve(c), "Puzzle is inconsistent");
    EXPECT_EQ(controller_history_count(c), 1);
}

}  // namespace
