#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"
#include "puzzles/vudi.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

const puzzle_ops &ops = vudi;

const vudi_state *vs(const puzzle_state *s) { return reinterpret_cast<const vudi_state *>(s); }

// Bits ('0' and '1') as hexadecimal, four to a digit, the first in the 8 bit.
std::string hex_of(const std::string &bits) {
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 4) {
        int v = 0;
        for (size_t b = 0; b < 4; b++)
            if (i + b < bits.size() && bits[i + b] == '1') v |= 8 >> b;
        out += "0123456789abcdef"[v];
    }
    return out;
}

// A description from a matrix given as one pattern per square and the dark
// squares.
std::string describe(const std::vector<std::string> &patterns, const std::string &dark) {
    std::string bits;
    for (const std::string &p : patterns) bits += p;
    return hex_of(bits) + "," + hex_of(dark);
}

std::string dark_of(const vudi_state *s) {
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) out += (s->cells[i] & VUDI_DARK) ? '1' : '0';
    return out;
}

std::string hinted_of(const vudi_state *s) {
    std::string out;
    for (int i = 0; i < s->w * s->h; i++) out += (s->cells[i] & VUDI_HINTED) ? '1' : '0';
    return out;
}

// The fewest flips that make every square light, by trying every set of
// flips; -1 when none does.
int fewest_flips(const vudi_state *s) {
    const int n = s->w * s->h;
    int best = -1;
    for (unsigned set = 0; set < (1u << n); set++) {
        std::vector<int> dark(static_cast<size_t>(n));
        for (int j = 0; j < n; j++) dark[static_cast<size_t>(j)] = s->cells[j] & VUDI_DARK;
        int flips = 0;
        for (int i = 0; i < n; i++)
            if (set & (1u << i)) {
                flips++;
                for (int j = 0; j < n; j++) dark[static_cast<size_t>(j)] ^= s->matrix->entries[i * n + j];
            }
        bool light = true;
        for (int d : dark) light = light && !d;
        if (light && (best < 0 || flips < best)) best = flips;
    }
    return best;
}

// Plays the solver's flips one by one; true when every square ends light.
bool flips_clear(const char *params, const std::string &desc, const std::string &flips) {
    puzzle_game g(ops, params, desc.c_str());
    const int w = vs(g.s)->w;
    for (size_t i = 0; i < flips.size(); i++)
        if (flips[i] == '1' && !g.play("M" + std::to_string(i % w) + "," + std::to_string(i / w))) return false;
    return dark_of(vs(g.s)).find('1') == std::string::npos;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(VudiParams, ParseFormatAndCheck) {
    const params_expected rows[] = {
        {"5x5", "5x5c", "5x5", nullptr, nullptr},
        {"4x4r", "4x4r", "4x4", nullptr, nullptr},
        {"3x7c", "3x7c", "3x7", nullptr, nullptr},
        {"9", "9x9c", "9x9", nullptr, nullptr},
        {"1x1r", "1x1r", "1x1", nullptr, nullptr},
        {"1x2c", "1x2c", "1x2", nullptr, nullptr},
        // Two squares have no random matrix whose patterns differ.
        {"1x2r", "1x2r", "1x2", nullptr, "Random patterns need more than two squares"},
        {"2x1r", "2x1r", "2x1", nullptr, "Random patterns need more than two squares"},
        {"10x2", "10x2c", "10x2", "Width and height must both be smaller than ten",
         "Width and height must both be smaller than ten"},
        {"2x10r", "2x10r", "2x10", "Width and height must both be smaller than ten",
         "Width and height must both be smaller than ten"},
        {"0x3", "0x3c", "0x3", "Width and height must both be greater than zero",
         "Width and height must both be greater than zero"},
        {"99999999999x3", "2147483647x3c", "2147483647x3", "Width and height must both be smaller than ten",
         "Width and height must both be smaller than ten"},
    };
    for (const params_expected &r : rows) expect_params(ops, r);
    // A size alone leaves the pattern type as it was.
    puzzle_params *p = parse_params(ops, "3x3r");
    ops.params_parse(p, "4x4");
    EXPECT_EQ(take_text(ops.params_format(p, true)), "4x4r");
    ops.params_free(p);

    expect_presets(ops, {{"3x3 Crosses", "3x3c"},
                         {"4x4 Crosses", "4x4c"},
                         {"5x5 Crosses", "5x5c"},
                         {"3x3 Random", "3x3r"},
                         {"4x4 Random", "4x4r"},
                         {"5x5 Random", "5x5r"}});
}

// ---------------------------------------------------------------------------
// Descriptions

// 2 x 2 crosses: every square but the one diagonally across.
const char CROSS_2X2[] = "edb7";

TEST(VudiDesc, CheckGivesTheFirstFault) {
    struct row {
        const char *params, *desc, *error;
    };
    const row rows[] = {
        {"2x2", "edb7,8", nullptr},
        {"2x2", "EDB7,F", nullptr},
        {"2x2", "edb,8", "Matrix description is wrong length"},
        {"2x2", "edb7e,8", "Matrix description is wrong length"},
        {"2x2", "", "Matrix description is wrong length"},
        {"2x2", "edb7x,8", "Expected comma after matrix description"},
        {"2x2", "edb7", "Expected comma after matrix description"},
        {"2x2", "edb7,", "Grid description is wrong length"},
        {"2x2", "edb7,80", "Grid description is wrong length"},
        {"2x2", "edb7,8,", "Unexpected data after grid description"},
        {"2x2", "edb7,8 ", "Unexpected data after grid description"},
        {"1x1", "8,8", nullptr},
        {"10x1", "8,8", "Width and height must both be smaller than ten"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.params) + ":" + r.desc);
        puzzle_params *p = parse_params(ops, r.params);
        const char *e = ops.desc_check(p, r.desc);
        EXPECT_STREQ(e ? e : "", r.error ? r.error : "");
        ops.params_free(p);
    }
}

TEST(VudiDesc, PaddingBitsAreNeverRead) {
    // 3 x 3: 81 matrix bits in 21 digits and 9 squares in 3, both ending in
    // three padding bits, here all set.
    const std::string desc = std::string(21, 'f') + ",fff";
    puzzle_params *p = parse_params(ops, "3x3");
    ASSERT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
    ops.params_free(p);
    puzzle_game g(ops, "3x3", desc.c_str());
    EXPECT_EQ(dark_of(vs(g.s)), "111111111");
    EXPECT_EQ(hinted_of(vs(g.s)), "000000000");
    for (int i = 0; i < 81; i++) EXPECT_EQ(vs(g.s)->matrix->entries[i], 1);
    // Every flip flips all nine: one flip clears them.
    ASSERT_TRUE(g.play("M2,2"));
    EXPECT_EQ(dark_of(vs(g.s)), "000000000");
    EXPECT_EQ(ops.outcome(g.s), 1);
}

// ---------------------------------------------------------------------------
// Moves

TEST(VudiMoves, FlipsCompletionAndTheSolveMove) {
    // 3 x 3 crosses, all light.
    std::vector<std::string> cross;
    for (int i = 0; i < 9; i++) {
        std::string row(9, '0');
        for (int j = 0; j < 9; j++) {
            const int dx = i % 3 - j % 3, dy = i / 3 - j / 3;
            if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) < 2) row[static_cast<size_t>(j)] = '1';
        }
        cross.push_back(row);
    }
    const std::string light = describe(cross, "000000000");
    EXPECT_EQ(generate_desc(ops, "3x3c", "1").substr(0, 22), light.substr(0, 22));
    played_game g(ops, "3x3c", light.c_str(), 48);
    ASSERT_TRUE(g.apply("M1,1"));
    EXPECT_EQ(dark_of(vs(g.s)), "010111010");  // the centre flips five
    ASSERT_TRUE(g.apply("M0,0"));
    EXPECT_EQ(dark_of(vs(g.s)), "100011010");  // a corner three
    for (const char *m : {"M3,0", "M0,3", "M-1,0", "M0", "M0,", "M4294967296,0", "X", "", "S", "S00000000",
                          "S0000000000"}) {
        EXPECT_FALSE(g.play(m)) << m;
    }
    g.redraw();
    EXPECT_EQ(g.status(), "Moves: 2");
    ASSERT_TRUE(g.apply("M0,0"));
    ASSERT_TRUE(g.apply("M1,1"));
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 4");
    // Later flips change the squares but not the count.
    ASSERT_TRUE(g.apply("M2,2"));
    EXPECT_EQ(dark_of(vs(g.s)), "000001011");
    EXPECT_EQ(ops.outcome(g.s), 1);
    g.redraw();
    EXPECT_EQ(g.status(), "COMPLETED! Moves: 4");

    // The solve move frames the squares to flip; each flip toggles its
    // frame; the last clears the frames and wins.
    played_game h(ops, "3x3c", describe(cross, "010111010").c_str(), 48);
    ASSERT_TRUE(h.apply("S0x0000000"));
    EXPECT_EQ(hinted_of(vs(h.s)), "010000000");
    ASSERT_TRUE(h.apply("S000010000"));
    EXPECT_EQ(hinted_of(vs(h.s)), "000010000");
    h.redraw();
    EXPECT_EQ(h.status(), "Auto-solver used. Moves: 0");
    ASSERT_TRUE(h.apply("M0,0"));
    EXPECT_EQ(hinted_of(vs(h.s)), "100010000");
    ASSERT_TRUE(h.apply("M0,0"));
    ASSERT_TRUE(h.apply("M1,1"));
    EXPECT_EQ(ops.outcome(h.s), 1);
    EXPECT_EQ(vs(h.s)->hints_shown, 0);
    EXPECT_EQ(vs(h.s)->used_solve, 1);
    h.redraw();
    EXPECT_EQ(h.status(), "Auto-solved. Moves: 3");
}

// ---------------------------------------------------------------------------
// Solver

TEST(VudiSolver, TheAnswerHasTheFewestFlips) {
    // Small games of both kinds, and the dark squares of each changed a few
    // ways; the answer is checked against every set of flips.
    int games = 0, unsolvable = 0;
    for (const char *params : {"1x1c", "2x2c", "3x2c", "3x3c", "1x4c", "2x2r", "2x3r", "3x2r", "3x3r", "1x3r"})
        for (const char *seed : {"1", "2", "3", "4", "5"}) {
            const std::string generated = generate_desc(ops, params, seed);
            const size_t comma = generated.find(',');
            puzzle_game base(ops, params, generated.c_str());
            const int n = vs(base.s)->w * vs(base.s)->h;
            for (int variant = 0; variant < 4; variant++) {
                std::string dark = dark_of(vs(base.s));
                for (int i = 0; i < n; i++)
                    if ((i * 7 + variant * 3) % 5 == 0 && variant) dark[static_cast<size_t>(i)] ^= 1;
                const std::string desc = generated.substr(0, comma) + "," + hex_of(dark);
                SCOPED_TRACE(std::string(params) + "#" + seed + " " + desc);
                puzzle_game g(ops, params, desc.c_str());
                std::string flips;
                const int best = fewest_flips(vs(g.s));
                const bool solved = vudi_solve(vs(g.s), &flips);
                EXPECT_EQ(solved, best >= 0);
                games++;
                if (!solved) {
                    unsolvable++;
                    continue;
                }
                ASSERT_EQ(static_cast<int>(flips.size()), n);
                int count = 0;
                for (char c : flips) count += c == '1';
                EXPECT_EQ(count, best);
                EXPECT_TRUE(flips_clear(params, desc, flips));
            }
        }
    EXPECT_GT(unsolvable, 0);  // the changed dark squares are not always reachable
    EXPECT_GT(games - unsolvable, 100);
}

// The solver as the rules of the game describe it, plainly: elimination
// without row exchanges, then every choice of the free columns counted as a
// binary number (the first free column the lowest bit), the first choice
// with the fewest flips kept.
std::string reference_answer(const vudi_state *s) {
    const int n = s->w * s->h;
    std::vector<std::vector<int>> rows(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n) + 1));
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) rows[static_cast<size_t>(i)][static_cast<size_t>(j)] = s->matrix->entries[j * n + i];
        rows[static_cast<size_t>(i)][static_cast<size_t>(n)] = s->cells[i] & VUDI_DARK;
    }
    std::vector<int> free_cols;
    int r = 0;
    for (int c = 0; c < n; c++) {
        int p = r;
        while (p < n && !rows[static_cast<size_t>(p)][static_cast<size_t>(c)]) p++;
        if (p == n) {
            free_cols.push_back(c);
            continue;
        }
        if (p > r)
            for (int k = 0; k <= n; k++) rows[static_cast<size_t>(r)][static_cast<size_t>(k)] ^= rows[static_cast<size_t>(p)][static_cast<size_t>(k)];
        for (int q = r + 1; q < n; q++)
            if (rows[static_cast<size_t>(q)][static_cast<size_t>(c)])
                for (int k = 0; k <= n; k++) rows[static_cast<size_t>(q)][static_cast<size_t>(k)] ^= rows[static_cast<size_t>(r)][static_cast<size_t>(k)];
        r++;
    }
    for (int q = r; q < n; q++)
        if (rows[static_cast<size_t>(q)][static_cast<size_t>(n)]) return "none";
    std::string best;
    int best_count = n + 1;
    const size_t k = free_cols.size();
    for (unsigned choice = 0; choice < (1u << k); choice++) {
        std::vector<int> x(static_cast<size_t>(n), 0);
        for (size_t f = 0; f < k; f++) x[static_cast<size_t>(free_cols[f])] = (choice >> f) & 1;
        for (int t = r - 1; t >= 0; t--) {
            const std::vector<int> &row = rows[static_cast<size_t>(t)];
            int c = 0;
            while (!row[static_cast<size_t>(c)]) c++;
            int v = row[static_cast<size_t>(n)];
            for (int j = c + 1; j < n; j++) v ^= row[static_cast<size_t>(j)] & x[static_cast<size_t>(j)];
            x[static_cast<size_t>(c)] = v;
        }
        int count = 0;
        std::string answer;
        for (int v : x) {
            count += v;
            answer += static_cast<char>('0' + v);
        }
        if (count < best_count) {
            best_count = count;
            best = answer;
        }
    }
    return best;
}

TEST(VudiSolver, TiesGoToTheFirstChoiceInCountingOrder) {
    // Grids with free columns, where several answers have the fewest flips.
    int ties = 0;
    for (const char *params : {"4x4c", "5x5c", "4x9c", "6x8c", "9x9c", "5x9r", "4x4r", "7x5c"})
        for (int i = 0; i < 12; i++) {
            const std::string seed = "tie" + std::to_string(i);
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed.c_str());
            puzzle_game g(ops, params, desc.c_str());
            std::string flips;
            int free = 0;
            ASSERT_TRUE(vudi_solve(vs(g.s), &flips, &free));
            EXPECT_EQ(flips, reference_answer(vs(g.s)));
            ties += free > 0;
        }
    EXPECT_GT(ties, 50);
}

TEST(VudiSolver, FreeColumnsAndTypedGamesWithNoEnd) {
    struct row {
        const char *params;
        int free;
    };
    for (const row &r : {row{"4x4c", 4}, row{"5x5c", 2}, row{"9x9c", 8}, row{"3x3c", 0}}) {
        const std::string desc = generate_desc(ops, r.params, "free");
        puzzle_game g(ops, r.params, desc.c_str());
        std::string flips;
        int free = -1;
        ASSERT_TRUE(vudi_solve(vs(g.s), &flips, &free));
        EXPECT_EQ(free, r.free) << r.params;
        EXPECT_TRUE(flips_clear(r.params, desc, flips));
    }
    // Typed 9 x 9 games: every pattern the whole grid (80 free columns), and
    // 21 squares with empty patterns.  Past 20 free columns the answer leaves
    // them all unflipped, and still clears the grid.
    {
        const std::string desc = std::string(1641, 'f') + ",ffffffffffffffffffff8";
        puzzle_game g(ops, "9x9", desc.c_str());
        std::string flips;
        int free = 0;
        ASSERT_TRUE(vudi_solve(vs(g.s), &flips, &free));
        EXPECT_EQ(free, 80);
        EXPECT_EQ(flips, "1" + std::string(80, '0'));
    }
    // Square 59 flipped alone clears the dark squares 58 and 59, and so do
    // 57 and 58 together; 59 is a free column.  With the other free columns
    // (squares flipping nothing) the search still runs at 20 and finds the
    // single flip; at 21 the free columns stay unflipped, which is a valid
    // answer too.
    for (int free_wanted : {20, 21}) {
        std::vector<std::string> patterns(81, std::string(81, '0'));
        const int first_empty = 81 - (free_wanted - 1);
        for (int i = 0; i < first_empty; i++) patterns[static_cast<size_t>(i)][static_cast<size_t>(i)] = '1';
        patterns[57] = std::string(81, '0');
        patterns[57][58] = '1';
        patterns[58] = std::string(81, '0');
        patterns[58][59] = '1';
        patterns[59] = std::string(81, '0');
        patterns[59][58] = patterns[59][59] = '1';
        std::string dark(81, '0');
        dark[58] = dark[59] = '1';
        const std::string desc = describe(patterns, dark);
        puzzle_game g(ops, "9x9", desc.c_str());
        std::string flips;
        int free = 0;
        ASSERT_TRUE(vudi_solve(vs(g.s), &flips, &free));
        EXPECT_EQ(free, free_wanted);
        std::string expected(81, '0');
        if (free_wanted == 20)
            expected[59] = '1';
        else
            expected[57] = expected[58] = '1';
        EXPECT_EQ(flips, expected);
        EXPECT_TRUE(flips_clear("9x9", desc, flips));
    }
    // A square no flip reaches, dark: no solution.
    std::vector<std::string> patterns(4, "0000");
    patterns[0] = "1000";
    played_game none(ops, "2x2", describe(patterns, "0100").c_str(), 48);
    const char *error = nullptr;
    EXPECT_EQ(none.solve(&error), "(null)");
    EXPECT_STREQ(error, "No solution exists for this position");
}

// ---------------------------------------------------------------------------
// Generation

TEST(VudiDesc, GeneratedMatricesAndStarts) {
    EXPECT_EQ(generate_desc(ops, "1x1c", "1"), "8,8");
    EXPECT_EQ(generate_desc(ops, "1x1r", "1"), "8,8");
    for (const char *params : {"2x2r", "2x3r", "3x3r", "5x5r", "9x9r", "1x9r", "4x7r", "6x6c", "9x4c"})
        for (const char *seed : {"1", "tessivane", "vudi"}) {
            SCOPED_TRACE(std::string(params) + "#" + seed);
            const std::string desc = generate_desc(ops, params, seed);
            EXPECT_EQ(desc, generate_desc(ops, params, seed));
            puzzle_params *p = parse_params(ops, params);
            ASSERT_EQ(ops.desc_check(p, desc.c_str()), nullptr);
            ops.params_free(p);
            puzzle_game g(ops, params, desc.c_str());
            const vudi_state *s = vs(g.s);
            const int w = s->w, h = s->h, n = w * h;
            // As many links as a cross has, each to a square nearby, every
            // square flipping itself, no two patterns alike.
            int links = 0;
            std::set<std::string> patterns;
            for (int i = 0; i < n; i++) {
                std::string row;
                for (int j = 0; j < n; j++) {
                    const int e = s->matrix->entries[i * n + j];
                    row += static_cast<char>('0' + e);
                    if (!e) continue;
                    const int dx = i % w - j % w, dy = i / w - j / w;
                    EXPECT_TRUE(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) << i << "->" << j;
                    if (i != j) links++;
                }
                EXPECT_EQ(row[static_cast<size_t>(i)], '1');
                patterns.insert(row);
            }
            EXPECT_EQ(links, 2 * (2 * n - w - h));
            EXPECT_EQ(static_cast<int>(patterns.size()), n);
            // Some square dark, and the start solvable.
            EXPECT_NE(dark_of(s).find('1'), std::string::npos);
            std::string flips;
            EXPECT_TRUE(vudi_solve(s, &flips));
        }
}

// ---------------------------------------------------------------------------
// Input and drawing

TEST(VudiInput, TapsTheCursorAndEmptyPatterns) {
    std::vector<std::string> patterns = {"1100", "1100", "0000", "0011"};
    played_game g(ops, "2x2", describe(patterns, "1000").c_str(), 48);
    vudi_ui *ui = reinterpret_cast<vudi_ui *>(g.ui);
    EXPECT_EQ(g.input(24 + 10, 24 + 10, INPUT_PRESS_PRIMARY), "M0,0");
    EXPECT_EQ(g.input(24 + 48 + 47, 24 + 10, INPUT_PRESS_PRIMARY), "M1,0");
    EXPECT_EQ(g.input(23, 40, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);  // the margin
    EXPECT_EQ(g.input(24 + 96, 40, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.input(30, 24 + 50, INPUT_PRESS_PRIMARY), "(null)");  // square 2 flips nothing
    EXPECT_EQ(g.input(30, 30, INPUT_PRESS_PRIMARY | INPUT_MOD_1), "(null)");
    EXPECT_EQ(g.input(30, 30, INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(30, 30, INPUT_RELEASE_PRIMARY), "(null)");
    // The cursor: shown by its keys, held inside the grid, hidden by a tap.
    EXPECT_EQ(g.key(INPUT_CURSOR_LEFT), UI_UPDATE_TEXT);
    EXPECT_TRUE(ui->visible);
    EXPECT_EQ(ui->cx, 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(g.key(INPUT_CURSOR_DOWN), UI_UPDATE_TEXT);
    EXPECT_EQ(ui->cy, 1);
    EXPECT_EQ(g.key(INPUT_SELECT), "(null)");  // square 2 again
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT), UI_UPDATE_TEXT);
    EXPECT_EQ(g.key(INPUT_SELECT_ALT), "M1,1");
    EXPECT_EQ(g.key(INPUT_CURSOR_RIGHT | INPUT_MOD_1), "(null)");
    g.input(30, 30, INPUT_PRESS_PRIMARY);
    EXPECT_FALSE(ui->visible);
}

TEST(VudiDrawing, PatternMarksFramesAndTheGrid) {
    const std::string desc = generate_desc(ops, "3x3c", "draw");
    for (int ts : {64, 48}) {
        SCOPED_TRACE(ts);
        played_game g(ops, "3x3c", desc.c_str(), ts);
        g.redraw();
        // Three lines per grid line, four of each way.
        EXPECT_EQ(g.calls("line").size(), 24u);
        int w, h;
        g.area(&w, &h);
        EXPECT_EQ(w, 2 * (ts / 2) + 3 * ts);
        EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
        // The centre square: its face, five 2m-square marks, and a hole in
        // each of the four beside it when there is room for one.
        g.redraw();
        EXPECT_TRUE(g.calls("fill_rect").empty());  // nothing changed
        ASSERT_TRUE(g.apply("M1,1"));
        g.redraw();
        const int m = ts / 16, tx = ts / 2 + ts, ty = ts / 2 + ts;
        std::vector<std::vector<int>> centre;
        for (const auto &f : g.calls("fill_rect"))
            if (f[0] >= tx && f[0] < tx + ts && f[1] >= ty && f[1] < ty + ts) centre.push_back(f);
        const size_t holes = 2 * m - 6 > 0 ? 4 : 0;
        ASSERT_EQ(centre.size(), 1 + 5 + holes);
        EXPECT_EQ(centre[0], (std::vector<int>{tx + 2, ty + 2, ts - 3, ts - 3, vs(g.s)->cells[4] & 1 ? 1 : 2}));
        auto drawn = [&](const std::vector<int> &f) {
            for (const auto &c : centre)
                if (c == f) return true;
            return false;
        };
        // Its own mark in the middle, the right neighbour's beside it.
        EXPECT_TRUE(drawn({tx + ts / 2 - m, ty + ts / 2 - m, 2 * m, 2 * m, 4}));
        EXPECT_TRUE(drawn({tx + ts / 2 + m, ty + ts / 2 - m, 2 * m, 2 * m, 4}));
        EXPECT_EQ(drawn({tx + ts / 2 + m + 3, ty + ts / 2 - m + 3, 2, 2, 0}), holes > 0);
        // Five squares changed.
        EXPECT_EQ(g.calls("mark_dirty").size(), 5u);
    }
    // After the solve move the squares to flip carry ts / 10 outlines.
    played_game g(ops, "3x3c", desc.c_str(), 60);
    g.redraw();
    const char *error = nullptr;
    const std::string move = g.solve(&error);
    ASSERT_TRUE(g.apply(move));
    g.redraw();
    int framed = 0;
    for (char c : move.substr(1)) framed += c == '1';
    ASSERT_GT(framed, 0);
    EXPECT_EQ(static_cast<int>(g.calls("line").size()), framed * 4 * 6);
    for (const auto &l : g.calls("line")) EXPECT_EQ(l.back(), 5);
    EXPECT_EQ(g.status(), "Auto-solver used. Moves: 0");
}

// ---------------------------------------------------------------------------
// Through the controller

struct Played {
    recording_drawing rec;
    controller *c;
    int ts = 0;
    Played() : c(controller_create(nullptr, &vudi, &recording_drawing_ops, &rec)) {}
    ~Played() { controller_destroy(c); }
    Played(const Played &) = delete;
    Played &operator=(const Played &) = delete;
    void fit() {
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        ts = controller_tile_size(c);
        controller_redraw(c);
    }
    const vudi_state *state() const { return vs(controller_current_state(c)); }
    std::string status() const { return controller_last_status(c); }
    void tap(int i) {
        const int w = state()->w;
        const int x = ts / 2 + (i % w) * ts + ts / 2, y = ts / 2 + (i / w) * ts + ts / 2;
        controller_handle_input(c, x, y, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, x, y, INPUT_RELEASE_PRIMARY, false);
    }
    // The frames drawn by the last redraw: outlines in the hint colour.
    size_t frame_lines() const {
        size_t n = 0;
        for (const auto &call : rec.calls)
            if (call.op == "line" && call.args.back() == 5) n++;
        return n;
    }
};

TEST(VudiPlayed, ShowSolutionFramesThenTheFlipsWin) {
    Played g;
    start_seeded_game(g.c, "4x4c", "frames");
    g.fit();
    ASSERT_EQ(controller_outcome(g.c), 0);
    ASSERT_EQ(controller_solve(g.c), nullptr);
    EXPECT_EQ(g.status(), "Auto-solver used. Moves: 0");
    EXPECT_EQ(controller_outcome(g.c), 0);
    const std::string framed = hinted_of(g.state());
    ASSERT_NE(framed.find('1'), std::string::npos);
    EXPECT_GT(g.frame_lines(), 0u);

    // The saved game brings the frames back.
    Played d;
    ASSERT_EQ(load_game_text(d.c, saved_game_text(g.c)), nullptr);
    d.fit();
    EXPECT_EQ(hinted_of(d.state()), framed);
    EXPECT_EQ(d.status(), "Auto-solver used. Moves: 0");
    EXPECT_EQ(d.frame_lines(), g.frame_lines());

    int flips = 0;
    for (size_t i = 0; i < framed.size(); i++)
        if (framed[i] == '1') {
            EXPECT_EQ(controller_outcome(g.c), 0);
            g.rec.calls.clear();
            g.tap(static_cast<int>(i));
            flips++;
            EXPECT_EQ(hinted_of(g.state())[i], '0');
        }
    EXPECT_EQ(controller_outcome(g.c), 1);
    EXPECT_EQ(g.status(), "Auto-solved. Moves: " + std::to_string(flips));
    EXPECT_EQ(g.state()->hints_shown, 0);
    // The last redraw took every frame away: none is drawn any more.
    g.rec.calls.clear();
    controller_redraw_all(g.c);
    EXPECT_EQ(g.frame_lines(), 0u);
}

TEST(VudiPlayed, ATypedGameWithoutASolution) {
    Played g;
    std::vector<std::string> patterns(4, "0000");
    for (int i = 0; i < 4; i++) patterns[static_cast<size_t>(i)] = "1111";
    ASSERT_EQ(start_described_game(g.c, "2x2", describe(patterns, "1000")), nullptr);
    g.fit();
    EXPECT_STREQ(controller_solve(g.c), "No solution exists for this position");
    EXPECT_EQ(controller_history_count(g.c), 1);
}

}  // namespace
