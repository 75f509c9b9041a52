#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/bricks.h"
#include "puzzles/catalogue.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/game_ref.h"
#include "tests/params_expect.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = bricks;


// ---------------------------------------------------------------------------
// The solver and generator as plainly as they can be written: a full check
// after every try.  The puzzle's own are faster and must make the same
// games and the same solve moves.

int plain_solve(int gw, int h, int *cells, int depth, bool fresh, bool strict) {
    const int n = gw * h;
    auto plain = [&](int p) { return (cells[p] & BRICKS_STATE) != 0; };
    if (fresh)
        for (int p = 0; p < n; p++)
            if (plain(p)) cells[p] = BRICKS_UNKNOWN;
    for (;;) {
        const int r = bricks_check(gw, h, cells, strict);
        if (r != 1) return r;
        bool progress = false;
        for (int p = 0; p < n; p++) {
            if ((cells[p] & BRICKS_STATE) != BRICKS_UNKNOWN) continue;
            cells[p] = BRICKS_EMPTY;
            if (bricks_check(gw, h, cells, false) == 2) {
                cells[p] = BRICKS_SHADED;
                progress = true;
                continue;
            }
            cells[p] = BRICKS_SHADED;
            if (bricks_check(gw, h, cells, false) == 2) {
                cells[p] = BRICKS_EMPTY;
                progress = true;
            } else {
                cells[p] = BRICKS_UNKNOWN;
            }
        }
        if (progress) continue;
        if (depth == 0) return r;
        std::vector<int> scratch(cells, cells + n);
        for (int p = 0; p < n; p++) {
            if ((cells[p] & BRICKS_STATE) != BRICKS_UNKNOWN) continue;
            scratch.assign(cells, cells + n);
            cells[p] = BRICKS_EMPTY;
            int t = plain_solve(gw, h, cells, depth - 1, false, false);
            std::copy(scratch.begin(), scratch.end(), cells);
            if (t == 2) {
                cells[p] = BRICKS_SHADED;
                progress = true;
                continue;
            }
            scratch.assign(cells, cells + n);
            cells[p] = BRICKS_SHADED;
            t = plain_solve(gw, h, cells, depth - 1, false, false);
            std::copy(scratch.begin(), scratch.end(), cells);
            if (t == 2) {
                cells[p] = BRICKS_EMPTY;
                progress = true;
            }
        }
        if (!progress) return r;
    }
}

// A fresh wall's words: bricks unknown, outside positions 8.
std::vector<int> fresh_wall(int w, int h) {
    const int gw = w + (h + 1) / 2 - 1;
    std::vector<int> cells(static_cast<size_t>(gw) * h);
    for (int y = 0; y < h; y++) {
        const int lead = (h - y) / 2 - (y % 2 == 0 && h % 2 == 0 ? 1 : 0);
        for (int c = 0; c < gw; c++)
            cells[y * gw + c] = c >= lead && c < lead + w ? BRICKS_UNKNOWN : BRICKS_OUTSIDE;
    }
    return cells;
}

void neighbours(int gw, int h, int p, int nb[6]) {
    const int c = p % gw, y = p / gw;
    const int dc[6] = {0, 1, -1, 1, -1, 0}, dy[6] = {-1, -1, 0, 0, 1, 1};
    for (int k = 0; k < 6; k++) {
        const int cc = c + dc[k], yy = y + dy[k];
        nb[k] = cc >= 0 && cc < gw && yy >= 0 && yy < h ? yy * gw + cc : -1;
    }
}

int plain_count_clues(int gw, int h, std::vector<int> &cells) {
    int shaded = 0, nb[6];
    for (int p = 0; p < gw * h; p++) {
        if (cells[p] == BRICKS_OUTSIDE) continue;
        if ((cells[p] & BRICKS_STATE) == BRICKS_SHADED) {
            shaded++;
            continue;
        }
        neighbours(gw, h, p, nb);
        int k = 0;
        for (int i = 0; i < 6; i++)
            if (nb[i] >= 0 && (cells[nb[i]] & BRICKS_STATE) == BRICKS_SHADED) k++;
        cells[p] = k;
    }
    return shaded;
}

std::string plain_generate(int w, int h, int difficulty, const char *seed) {
    rng *r = rng_new(seed, static_cast<int>(std::strlen(seed)));
    const int gw = w + (h + 1) / 2 - 1, n = gw * h;
    std::vector<int> cells;
    int nb[6];
    for (;;) {
        cells = fresh_wall(w, h);
        for (int y = h - 1; y >= 0; y--) {
            int k = 0;
            for (int c = 0; c < gw; c++) {
                const int p = y * gw + c;
                if (cells[p] == BRICKS_OUTSIDE) continue;
                neighbours(gw, h, p, nb);
                auto shaded = [&](int q) { return q >= 0 && cells[q] == BRICKS_SHADED; };
                if (k == 2) {
                    cells[p] = BRICKS_EMPTY;
                } else if (y == h - 1 || shaded(nb[4]) || shaded(nb[5])) {
                    cells[p] = rng_below(r, 3) ? BRICKS_SHADED : BRICKS_EMPTY;
                } else {
                    cells[p] = BRICKS_EMPTY;
                }
                k = cells[p] == BRICKS_SHADED ? k + 1 : 0;
            }
        }
        plain_count_clues(gw, h, cells);
        plain_solve(gw, h, cells.data(), 0, true, false);
        const int s = plain_count_clues(gw, h, cells);
        if (static_cast<double>(static_cast<float>(s) / static_cast<float>(w * h)) < 0.4) continue;
        if (bricks_check(gw, h, cells.data(), false) == 2) continue;
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, 4, r);
        for (int i : order) {
            if (cells[i] == BRICKS_OUTSIDE) continue;
            const int kept = cells[i];
            cells[i] = BRICKS_UNKNOWN;
            if (plain_solve(gw, h, cells.data(), difficulty, true, true) != 0) cells[i] = kept;
        }
        if (difficulty == 0 || w * h < 7) break;
        if (plain_solve(gw, h, cells.data(), 0, true, true) != 0) break;
    }
    rng_free(r);
    std::string out;
    int run = 0;
    bool number = false;
    auto flush = [&] {
        while (run > 26) out += 'z', run -= 26;
        if (run > 0) out += static_cast<char>('a' + run - 1), number = false;
        run = 0;
    };
    for (int p = 0; p < n; p++) {
        if (cells[p] >= 8 && cells[p] != BRICKS_OUTSIDE) {
            run++;
            continue;
        }
        flush();
        if (cells[p] < 8) {
            if (number) out += '_';
            out += std::to_string(cells[p]);
            number = true;
        }
    }
    flush();
    return out;
}

TEST(BricksGenerate, SameGamesAsThePlainSolver) {
    struct row {
        int w, h, difficulty, seeds;
    };
    // Walls of two bricks' width: the solver can leave a shaded brick
    // without support, and the generator must then start again.
    const row rows[] = {{5, 5, 0, 6}, {5, 5, 1, 6}, {5, 5, 2, 6}, {6, 4, 2, 6}, {4, 6, 1, 6},
                        {7, 7, 1, 4}, {7, 7, 2, 2}, {2, 4, 1, 20}, {2, 6, 0, 10}, {3, 3, 2, 6},
                        {2, 3, 2, 4}};
    for (const row &r : rows) {
        for (int k = 0; k < r.seeds; k++) {
            const std::string seed = "plain" + std::to_string(k);
            const std::string params = std::to_string(r.w) + "x" + std::to_string(r.h) + "d" +
                                       "ent"[r.difficulty];
            SCOPED_TRACE(params + "#" + seed);
            EXPECT_EQ(generate_desc(ops, params.c_str(), seed.c_str()),
                      plain_generate(r.w, r.h, r.difficulty, seed.c_str()));
        }
    }
}

// ---------------------------------------------------------------------------
// Geometry and fixtures

int storage_width(int w, int h) { return w + (h + 1) / 2 - 1; }
int lead(int y, int h) { return (h - y) / 2 - (y % 2 == 0 && h % 2 == 0 ? 1 : 0); }

// Where storage position p of a w x h wall is drawn with the given tile:
// its top-left corner and the tile rounded down to even.
struct brick_at {
    int x, y, t;
};
brick_at brick_place(int w, int h, int tile, int p) {
    const int t = tile & ~1, gw = storage_width(w, h);
    const int ox = t / 2 + (1 - h / 2) * t - (h % 2 ? t : 0), oy = t / 2;
    const int c = p % gw, y = p / gw;
    return {ox + c * t + (y * t) / 2, oy + y * t, t};
}

struct wall : played_game {
    int w, h;
    wall(const char *params, const char *desc, int tile = 48)
        : played_game(bricks, params, desc, tile), w(st()->w), h(st()->h) {}
    const bricks_state *st() const { return reinterpret_cast<const bricks_state *>(s); }
    int gw() const { return st()->gw; }
    // The storage index of brick k of row y.
    int at(int y, int k) const { return y * gw() + lead(y, h) + k; }
    int word(int p) const { return st()->cells[p]; }
    // Input at the centre of storage position p.
    std::string on(int p, int button) {
        const brick_at b = brick_place(w, h, tile, p);
        return input(b.x + b.t / 2, b.y + b.t / 2, button);
    }
    // A press and a release at p: the move.
    std::string tap(int p, int press = INPUT_PRESS_PRIMARY) {
        EXPECT_EQ(on(p, press), UI_UPDATE_TEXT);
        return on(p, press + (INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY));
    }
};

std::string item(char letter, int p) { return std::string(1, letter) + std::to_string(p) + ";"; }

// An all-blank description of a w x h wall.
std::string blank(int w, int h) { return std::string(static_cast<size_t>(w) * h, 'a'); }

// ---------------------------------------------------------------------------
// Parameters

TEST(BricksParams, ParseFormatAndCheck) {
    const char *big = "Width and height must be at most 40";
    const params_expected rows[] = {
        {"5", "5x5de", "5x5", nullptr, nullptr},  // the difficulty stays as it was
        {"7x7dn", "7x7dn", "7x7", nullptr, nullptr},
        {"10x10dt", "10x10dt", "10x10", nullptr, nullptr},
        {"2x2dt", "2x2dt", "2x2", nullptr, nullptr},
        {"5x5d", "5x5d", "5x5", "Unknown difficulty rating", "Unknown difficulty rating"},
        {"5x5dq", "5x5d", "5x5", "Unknown difficulty rating", "Unknown difficulty rating"},
        {"1x5", "1x5de", "1x5", "Width must be at least 2", "Width must be at least 2"},
        {"5x1", "5x1de", "5x1", "Height must be at least 2", "Height must be at least 2"},
        // No digits to skip before the sign: the height takes the width.
        {"-3x5", "-3x-3de", "-3x-3", "Width must be at least 2", "Width must be at least 2"},
        // Larger walls take a minute and more to generate.
        {"40x40dt", "40x40dt", "40x40", nullptr, nullptr},
        {"41x5", "41x5de", "41x5", big, big},
        {"5x41", "5x41de", "5x41", big, big},
        {"99999999999x5", "2147483647x5de", "2147483647x5", big, big},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    expect_presets(ops, {{"5x5 Easy", "5x5de"},
                         {"5x5 Normal", "5x5dn"},
                         {"7x7 Easy", "7x7de"},
                         {"7x7 Normal", "7x7dn"},
                         {"7x7 Tricky", "7x7dt"},
                         {"8x8 Normal", "8x8dn"},
                         {"8x8 Tricky", "8x8dt"},
                         {"10x10 Tricky", "10x10dt"}});
}

// ---------------------------------------------------------------------------
// The wall's layout

TEST(BricksLayout, OutsidePositionsSkewTheRowsAndTheDrawingStraightensThem) {
    const int shapes[][2] = {{5, 5}, {5, 2}, {4, 4}, {3, 6}, {2, 7}};
    for (const auto &shape : shapes) {
        const int w = shape[0], h = shape[1];
        const std::string params = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(params);
        wall g(params.c_str(), blank(w, h).c_str());
        ASSERT_EQ(g.gw(), storage_width(w, h));
        for (int y = 0; y < h; y++) {
            std::string row;
            for (int c = 0; c < g.gw(); c++) row += g.word(y * g.gw() + c) == BRICKS_OUTSIDE ? 'o' : '.';
            EXPECT_EQ(row, std::string(lead(y, h), 'o') + std::string(w, '.') + std::string(y / 2, 'o'))
                << "row " << y;
        }
        // Even rows start flush left, odd rows half a brick in.
        g.redraw();
        std::vector<int> left(static_cast<size_t>(h), 1 << 20);
        for (const std::vector<int> &poly : g.calls("polygon")) {
            if (poly.size() != 10 || poly[8] != -1) continue;  // outlines only
            const int y = (poly[1] - g.tile / 2) / g.tile;
            left[y] = std::min(left[y], poly[0]);
        }
        for (int y = 0; y < h; y++) EXPECT_EQ(left[y], y % 2 ? g.tile : g.tile / 2) << "row " << y;
    }
    // A 5 x 5 wall: two outside positions before rows 0 and 1, one before
    // and after rows 2 and 3, two after row 4.
    wall g("5x5", blank(5, 5).c_str());
    EXPECT_EQ(g.gw(), 7);
    EXPECT_EQ(g.at(0, 0), 2);
    EXPECT_EQ(g.at(2, 0), 15);
    EXPECT_EQ(g.at(4, 4), 32);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(BricksDesc, CheckCountsBricksAndRefusesLargeNumbers) {
    struct row {
        const char *desc, *error;
    };
    const std::string huge(100000, 'z');
    const row rows[] = {
        {"y", nullptr},
        {"3x", nullptr},
        {"e2s", nullptr},
        {"1_2w", nullptr},
        {"7x", nullptr},   // "?"
        {"X2", nullptr},   // upper case counts as a run too
        {"y-", nullptr},   // other characters count nothing
        {"x", "Not enough spaces"},
        {"", "Not enough spaces"},
        {"ya", "Too many spaces"},
        {huge.c_str(), "Too many spaces"},
        {"8x", "Number is out of range"},
        {"99999999999999999999x", "Number is out of range"},
        {"4294967299x", "Number is out of range"},  // 3 once wrapped to 32 bits
    };
    puzzle_params *p = parse_params(ops, "5x5");
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.desc).substr(0, 30));
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
    }
    ops.params_free(p);
}

TEST(BricksDesc, ReaderPassesOverOutsidePositions) {
    wall g("5x5", "e2s");
    // Row 0 is blank; the 2 is the first brick of row 1.
    EXPECT_EQ(g.word(g.at(1, 0)), 2);
    int clues = 0;
    for (int p = 0; p < g.gw() * 5; p++) clues += (g.word(p) & (BRICKS_OUTSIDE | BRICKS_STATE)) == 0;
    EXPECT_EQ(clues, 1);
    // An upper-case letter counts for the check but not for the reader: the
    // bricks after it move forward and the last ones stay unknown.
    wall u("5x5", "X2");
    EXPECT_EQ(u.word(u.at(0, 0)), 2);
    EXPECT_EQ(u.word(u.at(4, 4)), BRICKS_UNKNOWN);
}

// ---------------------------------------------------------------------------
// The rule checker

TEST(BricksCheck, TriplesSupportsAndClues) {
    // Three shaded bricks side by side: the frame bits, and a broken rule.
    {
        wall g("5x5", blank(5, 5).c_str());
        ASSERT_TRUE(g.play(item('A', g.at(4, 0)) + item('A', g.at(4, 1)) + item('A', g.at(4, 2))));
        EXPECT_EQ(g.word(g.at(4, 0)) & BRICKS_ERRORS, BRICKS_TRIPLE_RIGHT);
        EXPECT_EQ(g.word(g.at(4, 1)) & BRICKS_ERRORS, BRICKS_TRIPLE_RIGHT | BRICKS_TRIPLE_LEFT);
        EXPECT_EQ(g.word(g.at(4, 2)) & BRICKS_ERRORS, BRICKS_TRIPLE_LEFT);
        std::vector<int> cells(g.st()->cells, g.st()->cells + g.gw() * 5);
        EXPECT_EQ(bricks_check(g.gw(), 5, cells.data(), false), 2);
        // Strict: an unknown brick anywhere makes it unfinished.
        EXPECT_EQ(bricks_check(g.gw(), 5, cells.data(), true), 1);
    }
    // The last brick of a row and the first two of the next are no triple.
    {
        wall g("5x5", blank(5, 5).c_str());
        ASSERT_TRUE(g.play(item('A', g.at(3, 4)) + item('A', g.at(4, 0)) + item('A', g.at(4, 1))));
        for (int p : {g.at(3, 4), g.at(4, 0), g.at(4, 1)})
            EXPECT_EQ(g.word(p) & (BRICKS_TRIPLE_LEFT | BRICKS_TRIPLE_RIGHT), 0) << p;
    }
    // A shaded brick over two empty ones: its error, and the marks at the
    // middle of its lower edge on the bricks below.
    {
        wall g("5x5", blank(5, 5).c_str());
        const int above = g.at(3, 2), left = g.at(4, 2), right = g.at(4, 3);
        ASSERT_TRUE(g.play(item('A', above) + item('B', left) + item('B', right)));
        EXPECT_NE(g.word(above) & BRICKS_ERROR, 0);
        EXPECT_EQ(g.word(left) & BRICKS_ERRORS, BRICKS_MARK_RIGHT);
        EXPECT_EQ(g.word(right) & BRICKS_ERRORS, BRICKS_MARK_LEFT);
        // With a brick below still unknown the support is only unmet.
        ASSERT_TRUE(g.play(item('C', right)));
        EXPECT_EQ(g.word(above) & BRICKS_ERROR, 0);
        std::vector<int> cells(g.st()->cells, g.st()->cells + g.gw() * 5);
        EXPECT_EQ(bricks_check(g.gw(), 5, cells.data(), false), 1);
    }
    // The first brick of an even row rests on one brick only; the outside
    // position beside it takes no mark and stays exactly 8.
    {
        wall g("5x5", blank(5, 5).c_str());
        const int p = g.at(2, 0), below_left = p + g.gw() - 1, below_right = p + g.gw();
        ASSERT_EQ(g.word(below_left), BRICKS_OUTSIDE);
        ASSERT_TRUE(g.play(item('A', p) + item('B', below_right)));
        EXPECT_NE(g.word(p) & BRICKS_ERROR, 0);
        EXPECT_EQ(g.word(below_left), BRICKS_OUTSIDE);
        EXPECT_EQ(g.word(below_right) & BRICKS_ERRORS, BRICKS_MARK_LEFT);
        ASSERT_TRUE(g.play(item('A', below_right)));
        EXPECT_EQ(g.word(p) & BRICKS_ERROR, 0);
    }
    // Clues: too many shaded neighbours, too few left possible; "?" never.
    // On a 3 x 2 wall the 1 is the last brick of row 0 (index 2).
    {
        wall g("3x2", "b1c");
        ASSERT_TRUE(g.play(item('A', 1) + item('A', 5)));
        EXPECT_NE(g.word(2) & BRICKS_ERROR, 0);
        ASSERT_TRUE(g.play(item('B', 1) + item('B', 5) + item('B', 4)));
        EXPECT_NE(g.word(2) & BRICKS_ERROR, 0);
        wall q("3x2", "b7c");
        ASSERT_TRUE(q.play(item('A', 1) + item('A', 4) + item('A', 5)));
        EXPECT_EQ(q.word(2) & BRICKS_ERROR, 0);
    }
    // A neighbour off the rectangle is outside: the right of a row's last
    // position is not the first position of the next row.
    {
        wall g("3x2", "b0c");
        ASSERT_TRUE(g.play(item('A', 3)));
        EXPECT_EQ(g.word(2) & BRICKS_ERROR, 0);
    }
}

// ---------------------------------------------------------------------------
// Moves

TEST(BricksMoves, ItemsApplyOrRefuseTheWholeMove) {
    // 5 x 5, gw 7: positions 0 and 1 are outside, 2 is a clue 1.
    const std::string dashes(35, '-');
    struct row {
        std::string move;
        bool applies;
    };
    const row rows[] = {
        {"A3;", true},        {"A3", true},         {"A3;B4;C5", true},   {"A3 and more;", true},
        {"", true},           {"D2;", true},        {"E3;", false},       {"A;", false},
        {"A-1;", false},      {"A35;", false},      {"A99999999999;", false}, {";", false},
        {"S" + dashes, true}, {"S" + dashes.substr(1), false},            {"Sx" + dashes.substr(1), false},
        {"S" + dashes + "tail;A3", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.move);
        wall g("5x5", "1x");
        const std::vector<int> before(g.st()->cells, g.st()->cells + 35);
        EXPECT_EQ(g.play(r.move), r.applies);
        if (!r.applies) {
            EXPECT_EQ(std::vector<int>(g.st()->cells, g.st()->cells + 35), before);
        }
    }

    wall g("5x5", "1x");
    // Letters act on bricks without a clue; D ticks a clue.
    ASSERT_TRUE(g.play("A2;B2;C2;"));
    EXPECT_EQ(g.word(2), 1);
    ASSERT_TRUE(g.play("D2;"));
    EXPECT_EQ(g.word(2), 1 | BRICKS_TICKED);
    ASSERT_TRUE(g.play("D2;"));
    EXPECT_EQ(g.word(2), 1);
    ASSERT_TRUE(g.play("A3;D3;"));
    EXPECT_EQ(g.word(3) & BRICKS_STATE, BRICKS_UNKNOWN);
    // An outside position stays exactly 8 under every item.
    for (const std::string &m : {std::string("A0;"), std::string("B1;"), std::string("C0;"),
                                 std::string("D1;"), "S" + std::string(35, '1')}) {
        ASSERT_TRUE(g.play(m)) << m;
        for (int p : {0, 1, 34}) EXPECT_EQ(g.word(p), BRICKS_OUTSIDE) << m << " at " << p;
    }
}

// ---------------------------------------------------------------------------
// Solving

// The solve move the plain solver gives, or the error.
std::string plain_solve_move(const char *params, const std::string &desc) {
    puzzle_game g(ops, params, desc.c_str());
    const bricks_state *s = reinterpret_cast<const bricks_state *>(g.s);
    std::vector<int> cells(s->cells, s->cells + s->gw * s->h);
    plain_solve(s->gw, s->h, cells.data(), 2, true, false);
    const int r = bricks_check(s->gw, s->h, cells.data(), false);
    if (r == 2) return "Puzzle is invalid.";
    if (r == 1) return "Puzzle could not be solved.";
    std::string m = "S";
    for (int w : cells)
        m += (w & BRICKS_STATE) == BRICKS_SHADED ? '1' : (w & BRICKS_STATE) == BRICKS_EMPTY ? '0' : '-';
    return m;
}

std::string solve_text(const char *params, const std::string &desc) {
    puzzle_game g(ops, params, desc.c_str());
    const char *error = nullptr;
    const std::string m = g.solve(&error);
    return error ? error : m;
}

TEST(BricksSolve, SameMovesAsThePlainSolver) {
    // Generated walls, and the same with clues taken away.
    for (const char *params : {"5x5de", "5x5dn", "6x4dn", "4x6dt"}) {
        for (int k = 0; k < 4; k++) {
            const std::string seed = "solve" + std::to_string(k);
            const std::string desc = generate_desc(ops, params, seed.c_str());
            SCOPED_TRACE(std::string(params) + "#" + seed);
            EXPECT_EQ(solve_text(params, desc), plain_solve_move(params, desc));
            // Two clues in three become blank bricks.
            puzzle_game g(ops, params, desc.c_str());
            const bricks_state *s = reinterpret_cast<const bricks_state *>(g.s);
            std::string fewer;
            int count = 0;
            for (int p = 0; p < s->gw * s->h; p++) {
                const int w = s->cells[p];
                if (w == BRICKS_OUTSIDE) continue;
                if ((w & BRICKS_STATE) == 0 && count++ % 3 == 0)
                    fewer += "_" + std::to_string(w) + "_";
                else
                    fewer += 'a';
            }
            EXPECT_EQ(solve_text(params, fewer), plain_solve_move(params, fewer)) << fewer;
        }
    }
}

TEST(BricksSolve, FailsUnlessEveryRuleIsMet) {
    // A clue no wall meets, and one that two places could meet.
    EXPECT_EQ(solve_text("2x2", "6c"), "Puzzle is invalid.");
    EXPECT_EQ(solve_text("2x2", "1c"), "Puzzle could not be solved.");
}

TEST(BricksSolve, BricksTheSolverNeedNotDecideStayUnknown) {
    // 5x5 Easy, seed "s3": the solve move leaves bricks unknown.  The wall
    // is then not completed and the status says nothing; marking those
    // bricks empty completes it.
    const char *desc = "2b1ac2aa3b2a3b1a3c";
    wall g("5x5de", desc);
    const char *error = nullptr;
    const std::string m = g.solve(&error);
    ASSERT_EQ(error, nullptr);
    ASSERT_TRUE(g.play(m));
    EXPECT_EQ(ops.outcome(g.s), 0);
    g.redraw();
    EXPECT_EQ(g.status(), "");
    std::string rest;
    for (int p = 0; p < g.gw() * 5; p++)
        if ((g.word(p) & BRICKS_STATE) == BRICKS_UNKNOWN) rest += item('B', p);
    ASSERT_FALSE(rest.empty());
    ASSERT_TRUE(g.play(rest));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED!");

    // A solve item that leaves the wall unfinished is not shown as solved;
    // one that completes it is.
    wall h("5x5de", desc);
    ASSERT_TRUE(h.play("S" + std::string(35, '-')));
    h.redraw();
    EXPECT_EQ(h.status(), "");
    ASSERT_TRUE(h.play(m + ";" + rest));
    h.redraw();
    EXPECT_EQ(h.status(), "Auto-solved.");
}

// ---------------------------------------------------------------------------
// Input

TEST(BricksInput, PressesDragsAndReleases) {
    // 5 x 5: a clue 3 first, the rest blank.
    wall g("5x5", "3x");
    const int clue = g.at(0, 0), a = g.at(0, 1), b = g.at(0, 2);
    // The drag value follows the brick's state and the button.
    const struct {
        const char *setup;
        int press;
        char letter;
    } table[] = {
        {"C", INPUT_PRESS_PRIMARY, 'A'},   {"C", INPUT_PRESS_SECONDARY, 'B'},
        {"C", INPUT_PRESS_MIDDLE, 'C'},    {"A", INPUT_PRESS_PRIMARY, 'B'},
        {"A", INPUT_PRESS_SECONDARY, 'C'}, {"B", INPUT_PRESS_PRIMARY, 'C'},
        {"B", INPUT_PRESS_SECONDARY, 'A'}, {"B", INPUT_PRESS_MIDDLE, 'C'},
    };
    for (const auto &r : table) {
        ASSERT_TRUE(g.play(item(r.setup[0], a)));
        EXPECT_EQ(g.tap(a, r.press), item(r.letter, a)) << r.setup << " " << r.press;
    }
    ASSERT_TRUE(g.play(item('C', a)));
    // A clue alone ticks; a press on it and a drag shades the rest.
    EXPECT_EQ(g.tap(clue), "D" + std::to_string(clue) + ";");
    EXPECT_EQ(g.on(clue, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(a, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(b, INPUT_DRAG_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.on(a, INPUT_DRAG_PRIMARY), "(null)");  // listed already
    EXPECT_EQ(g.on(b, INPUT_RELEASE_PRIMARY), item('A', a) + item('A', b));

    // Five bricks in the order passed: one that already has the value is
    // not listed, a clue is listed but left out of the move.
    ASSERT_TRUE(g.play(item('A', g.at(1, 2))));
    const int path[] = {g.at(1, 0), g.at(1, 1), g.at(1, 2), clue, g.at(2, 1), g.at(2, 0), g.at(3, 0)};
    EXPECT_EQ(g.on(path[0], INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    for (int k = 1; k < 7; k++)
        EXPECT_EQ(g.on(path[k], INPUT_DRAG_PRIMARY), k == 2 ? "(null)" : UI_UPDATE_TEXT) << k;
    std::string want;
    for (int k : {0, 1, 4, 5, 6}) want += item('A', path[k]);
    EXPECT_EQ(g.on(path[6], INPUT_RELEASE_PRIMARY), want);

    // Outside positions and the margin: no move.
    EXPECT_EQ(g.tap(0), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(2, 2, INPUT_PRESS_PRIMARY), "(null)");
    int aw, ah;
    g.area(&aw, &ah);
    EXPECT_EQ(g.input(aw - 2, ah - 2, INPUT_PRESS_PRIMARY), "(null)");
    // A release off the wall makes no move, and the next press starts over.
    EXPECT_EQ(g.on(a, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(aw - 2, ah - 2, INPUT_RELEASE_PRIMARY), "(null)");
    EXPECT_EQ(g.tap(b), item('A', b));
}

TEST(BricksInput, TinyTilesNeverDivideByZero) {
    for (int tile : {1, 2, 3}) {
        SCOPED_TRACE(tile);
        wall g("5x5", "3x", tile);
        int aw, ah;
        g.area(&aw, &ah);
        for (int x = -3; x < aw + 3; x++)
            for (int y = -3; y < ah + 3; y++)
                for (int button : {INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY}) {
                    const std::string m = g.input(x, y, button);
                    if (m != "(null)" && m != UI_UPDATE_TEXT) {
                        EXPECT_TRUE(g.play(m)) << m;
                    }
                }
        g.redraw();
        EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
    }
}

// ---------------------------------------------------------------------------
// Drawing

TEST(BricksDrawing, EveryBrickFirstThenOnlyChangesAndAllInsideTheArea) {
    for (const char *params : {"5x5", "6x4", "2x3", "3x2"}) {
        for (int tile : {2, 3, 4, 7, 10, 48}) {
            SCOPED_TRACE(std::string(params) + " tile " + std::to_string(tile));
            puzzle_params *p = parse_params(ops, params);
            const std::string desc = generate_desc(ops, params, "draw");
            ops.params_free(p);
            wall g(params, desc.c_str(), tile);
            int aw, ah;
            g.area(&aw, &ah);
            g.redraw();
            EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
            int outlines = 0;
            for (const std::vector<int> &poly : g.calls("polygon")) outlines += poly.back() == 2 && poly[8] == -1;
            EXPECT_EQ(outlines, g.w * g.h);
            // The first and last bricks of every row clear the gap beside
            // them, here all the way to the edge of the area.
            const char *error = nullptr;
            ASSERT_TRUE(g.play(g.solve(&error)));
            g.redraw();
            EXPECT_EQ(g.drawn.rec.first_outside(aw, ah), "");
            g.redraw();
            EXPECT_EQ(g.calls("polygon").size(), 0u);
        }
    }
}

TEST(BricksDrawing, NumbersErrorsAndTicks) {
    // 3 x 2: a 1 at index 2, shaded bricks on both sides break it.
    wall g("3x2", "b1c");
    ASSERT_TRUE(g.play(item('A', 1) + item('A', 5)));
    g.redraw();
    const brick_at c = brick_place(3, 2, 48, 2);
    bool white_text = false;
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.text == "1") white_text = d.args[5] == 0 && d.args[3] == 24;
    EXPECT_TRUE(white_text);
    // The clue's frame: its first bar m = t / 20 in, s = t / 10 thick.
    const std::vector<int> bar = {c.x + 2, c.y + 2, 48 - 4, 4, 1};
    const std::vector<std::vector<int>> fills = g.calls("fill_rect");
    EXPECT_NE(std::find(fills.begin(), fills.end(), bar), fills.end());
    // Ticked, it turns grey.
    ASSERT_TRUE(g.play("C1;C5;D2;"));
    g.redraw();
    for (const drawn_call &d : g.drawn.rec.calls)
        if (d.op == "text" && d.text == "1") {
            EXPECT_EQ(d.args[5], 1);
        }
    // "?" for a 7.
    wall q("3x2", "b7c");
    q.redraw();
    EXPECT_EQ(q.texts(), std::vector<std::string>{"?"});
}

// ---------------------------------------------------------------------------
// Through the controller

struct BricksPlayed : ::testing::TestWithParam<const char *> {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0, area_w = 600, area_h = 800;

    void SetUp() override {
        c = controller_create(nullptr, &bricks, &recording_drawing_ops, &rec);
        start_seeded_game(c, GetParam(), "played");
        controller_fit_size(c, &area_w, &area_h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    const bricks_state *st() const {
        return reinterpret_cast<const bricks_state *>(controller_current_state(c));
    }
    void at(int p, int button) {
        const brick_at b = brick_place(st()->w, st()->h, tile, p);
        controller_handle_input(c, b.x + b.t / 2, b.y + b.t / 2, button, false);
    }
};

TEST_P(BricksPlayed, EveryBrickAnswersItsCentreAndDragsCompleteTheWall) {
    const int n = st()->gw * st()->h;
    for (int p = 0; p < n; p++) {
        const int before = st()->cells[p], moves = controller_history_pos(c);
        at(p, INPUT_PRESS_PRIMARY);
        at(p, INPUT_RELEASE_PRIMARY);
        if (before == BRICKS_OUTSIDE) {
            EXPECT_EQ(controller_history_pos(c), moves) << p;
            continue;
        }
        ASSERT_EQ(controller_history_pos(c), moves + 1) << p;
        if ((before & BRICKS_STATE) == 0)
            EXPECT_EQ(st()->cells[p], before ^ BRICKS_TICKED) << p;
        else
            EXPECT_EQ(st()->cells[p] & BRICKS_STATE, BRICKS_SHADED) << p;
        controller_handle_input(c, 0, 0, INPUT_UNDO, false);
        EXPECT_EQ(st()->cells[p], before) << p;
    }
    // The margin round the wall, and its corners.
    const int moves = controller_history_pos(c);
    for (const auto &xy : {std::pair<int, int>{1, 1}, {area_w - 2, 1}, {1, area_h - 2},
                           {area_w - 2, area_h - 2}, {tile / 4, area_h / 2}}) {
        controller_handle_input(c, xy.first, xy.second, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, xy.first, xy.second, INPUT_RELEASE_PRIMARY, false);
    }
    EXPECT_EQ(controller_history_pos(c), moves);

    // Two drags: one over every brick the solution shades, one over every
    // other brick without a clue.
    const char *error = nullptr;
    char *solve = bricks.solve_move(controller_current_state(c), controller_current_state(c),
                                    nullptr, &error);
    ASSERT_NE(solve, nullptr) << error;
    const std::string solution = solve + 1;
    safe_free(solve);
    std::vector<int> shade, empty;
    for (int p = 0; p < n; p++) {
        if ((st()->cells[p] & BRICKS_STATE) == 0) continue;
        (solution[p] == '1' ? shade : empty).push_back(p);
    }
    ASSERT_FALSE(shade.empty());
    ASSERT_FALSE(empty.empty());
    for (const auto &[cells, button] : {std::pair<std::vector<int>, int>{shade, INPUT_PRESS_PRIMARY},
                                        {empty, INPUT_PRESS_SECONDARY}}) {
        at(cells[0], button);
        for (int p : cells) at(p, INPUT_DRAG_PRIMARY);
        at(cells.back(), INPUT_RELEASE_PRIMARY);
    }
    EXPECT_EQ(controller_history_pos(c), moves + 2);
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "COMPLETED!");
    EXPECT_EQ(rec.first_outside(area_w, area_h), "");
}

INSTANTIATE_TEST_SUITE_P(OddAndEvenHeight, BricksPlayed, ::testing::Values("5x5dn", "6x4dn"));

TEST(BricksPlayedTriple, TheFrameShowsBeforeTheRelease) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &bricks, &recording_drawing_ops, &rec);
    ASSERT_EQ(start_described_game(c, "5x5:" + blank(5, 5)), nullptr);
    int w = 600, h = 800;
    controller_fit_size(c, &w, &h, false);
    const int tile = controller_tile_size(c);
    controller_redraw(c);
    auto at = [&](int p, int button) {
        const brick_at b = brick_place(5, 5, tile, p);
        controller_handle_input(c, b.x + b.t / 2, b.y + b.t / 2, button, false);
    };
    const int row[3] = {2, 3, 4};  // the first three bricks of row 0
    at(row[0], INPUT_PRESS_PRIMARY);
    at(row[1], INPUT_DRAG_PRIMARY);
    rec.calls.clear();
    at(row[2], INPUT_DRAG_PRIMARY);
    // The middle brick's part of the frame: from half a brick left of it to
    // half a brick right, one pixel in, m = t / 20 and s = t / 10.
    const brick_at mid = brick_place(5, 5, tile, row[1]);
    const int t = mid.t, m = t / 20, s = t / 10;
    const int left = mid.x + 1 - t / 2, right = mid.x + t - 1 + t / 2;
    const std::vector<int> top_bar = {left + m, mid.y + 1 + m, right - left - 2 * m, s, 1};
    bool framed = false;
    for (const drawn_call &d : rec.calls) framed |= d.op == "fill_rect" && d.args == top_bar;
    EXPECT_TRUE(framed);
    EXPECT_EQ(controller_history_count(c), 1);
    at(row[2], INPUT_RELEASE_PRIMARY);
    EXPECT_EQ(controller_history_count(c), 2);
    const bricks_state *st = reinterpret_cast<const bricks_state *>(controller_current_state(c));
    EXPECT_EQ(st->cells[row[1]] & BRICKS_ERRORS, BRICKS_TRIPLE_LEFT | BRICKS_TRIPLE_RIGHT);
    controller_destroy(c);
}

}  // namespace
