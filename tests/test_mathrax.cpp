#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/mathrax.h"
#include "tests/puzzle_harness.h"
#include "tests/puzzle_fixture.h"
#include "tests/recording_drawing.h"

namespace {

const mathrax_params *MP(const puzzle_params *p) {
    return reinterpret_cast<const mathrax_params *>(p);
}
const mathrax_state *MS(const puzzle_state *s) {
    return reinterpret_cast<const mathrax_state *>(s);
}
mathrax_state *MS(puzzle_state *s) { return reinterpret_cast<mathrax_state *>(s); }

puzzle_params *params_of(const char *text) { return parse_params(mathrax, text); }

// A game made from a description, with the cells at hand.
struct game : puzzle_game {
    game(const char *params, const char *desc) : puzzle_game(mathrax, params, desc) {}
    // Applies a move that must apply.
    void apply(const char *move) { ASSERT_TRUE(play(move)) << move; }
    int at(const int *cells, int x, int y) const { return cells[y * MS(s)->o + x]; }
    int digit(int x, int y) const { return MS(s)->digits[y * MS(s)->o + x]; }
    int flags(int x, int y) const { return at(MS(s)->flags, x, y); }
    int pencil(int x, int y) const { return at(MS(s)->pencil, x, y); }
};

std::string generate(const char *params, const char *seed) {
    std::string aux;
    std::string desc = generate_desc(mathrax, params, seed, &aux);
    EXPECT_EQ(aux, "(null)");
    return desc;
}

TEST(MathraxParams, ParseFormatAndCheck) {
    struct row {
        const char *text;
        int size, diff, kinds;
        const char *full;
        const char *error;
    } rows[] = {
        {"5", 5, MATHRAX_NORMAL, 63, "5dn", nullptr},
        {"5dn", 5, MATHRAX_NORMAL, 63, "5dn", nullptr},
        {"7de", 7, MATHRAX_EASY, 63, "7de", nullptr},
        {"6dtASE", 6, MATHRAX_TRICKY, 1 | 2 | 16, "6dtASE", nullptr},
        {"9drO", 9, MATHRAX_RECURSIVE, 32, "9drO", nullptr},
        // Kinds must keep the order A S M D E O: the A after S is ignored.
        {"5dnSA", 5, MATHRAX_NORMAL, 2, "5dnS", nullptr},
        {"5dq", 5, 5, 63, "5d?", "Unknown difficulty rating"},
        {"5d", 5, 5, 63, "5d?", "Unknown difficulty rating"},
        {"", 0, MATHRAX_NORMAL, 63, "0dn", "Size must be at least 3"},
        {"10dn", 10, MATHRAX_NORMAL, 63, "10dn", "Size must be no more than 9"},
        {"99999999999999", 2147483647, MATHRAX_NORMAL, 63, "2147483647dn",
         "Size must be no more than 9"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        puzzle_params *p = params_of(r.text);
        EXPECT_EQ(MP(p)->size, r.size);
        EXPECT_EQ(MP(p)->diff, r.diff);
        EXPECT_EQ(MP(p)->kinds, r.kinds);
        EXPECT_EQ(take_text(mathrax.params_format(p, true)), r.full);
        EXPECT_EQ(take_text(mathrax.params_format(p, false)), std::to_string(r.size));
        const char *err = mathrax.params_check(p, true);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "");
        // The full form reads back to the same set.
        puzzle_params *q = params_of(r.full);
        EXPECT_EQ(MP(q)->diff, r.diff);
        EXPECT_EQ(MP(q)->kinds, r.kinds);
        mathrax.params_free(q);
        mathrax.params_free(p);
    }
}

TEST(MathraxParams, FormWithoutClueKindsIsRefusedInFullOnly) {
    puzzle_params *p = params_of("6dt");
    option_item *form = mathrax.settings_form(p);
    EXPECT_STREQ(form[0].text, "6");
    EXPECT_EQ(form[1].value, MATHRAX_TRICKY);
    for (int i = 2; i < 8; i++) option_set_toggle(form[i], false);
    puzzle_params *q = mathrax.settings_apply(form);
    EXPECT_EQ(MP(q)->kinds, 0);
    EXPECT_STREQ(mathrax.params_check(q, true), "At least one clue type must be enabled");
    EXPECT_EQ(mathrax.params_check(q, false), nullptr);
    option_items_free(form);
    mathrax.params_free(q);
    mathrax.params_free(p);

    // An unknown difficulty does not point the form past its choices.
    p = params_of("5dq");
    form = mathrax.settings_form(p);
    EXPECT_EQ(form[1].value, MATHRAX_RECURSIVE);
    option_items_free(form);
    mathrax.params_free(p);
}

TEST(MathraxParams, Presets) {
    const char *expected[] = {"5x5 Easy",   "5x5 Normal", "5x5 Tricky", "6x6 Easy",  "6x6 Normal",
                              "6x6 Tricky", "7x7 Normal", "8x8 Normal", "9x9 Normal"};
    for (int i = 0; i < 9; i++) {
        char *title;
        puzzle_params *p;
        ASSERT_TRUE(mathrax.preset_at(i, &title, &p));
        EXPECT_EQ(take_text(title), expected[i]);
        EXPECT_EQ(MP(p)->kinds, MATHRAX_K_ALL);
        mathrax.params_free(p);
    }
    char *title;
    puzzle_params *p;
    EXPECT_FALSE(mathrax.preset_at(9, &title, &p));
}

TEST(MathraxDesc, ReaderMessages) {
    struct row {
        const char *desc;
        const char *error;
    } rows[] = {
        {"", nullptr},
        {"i", nullptr},
        {"z", nullptr},  // a run may pass the last cell
        {"1h,", nullptr},
        {",A4S1M6D2", nullptr},
        {"i,e", nullptr},
        {"i,A5,c", nullptr},  // other characters are passed over
        {"i,E7Ob", nullptr},
        {"ia", "Grid description is too long."},
        {"i1", "Grid description is too long."},
        {"4h", "Grid clue is out of range."},
        {"0h", "Grid description contains invalid characters."},
        {"A", "Grid description contains invalid characters."},
        {"a1", "Description is too short."},
        {"a1,d", "Description is too short."},
        {"i,dA", "Clue description is too long."},
        {"i,eb", "Clue description is too long."},
        {"i,A100c", "Number is too high in clue description."},
        {"i,A99999999999999999999c", "Number is too high in clue description."},
        {"i,Xd", "Invalid clue in description."},
        {"i,a", "Clue description is too short."},
        {"i,A5", "Clue description is too short."},
    };
    puzzle_params *p = params_of("3");
    for (const row &r : rows) {
        const char *err = mathrax.desc_check(p, r.desc);
        EXPECT_STREQ(err ? err : "", r.error ? r.error : "") << r.desc;
    }
    mathrax.params_free(p);
}

TEST(MathraxDesc, StateHoldsGivensAndClues) {
    game g("3", "1b2e,aM6Ea");
    const mathrax_state *s = MS(g.s);
    EXPECT_EQ(g.digit(0, 0), 1);
    EXPECT_EQ(g.flags(0, 0), MATHRAX_GIVEN);
    EXPECT_EQ(g.digit(0, 1), 2);
    EXPECT_EQ(g.digit(1, 0), 0);
    EXPECT_EQ(g.flags(1, 0), 0);
    EXPECT_EQ(s->clues[0], 0);
    EXPECT_EQ(s->clues[1], 6 * 8 + MATHRAX_PROD);
    EXPECT_EQ(s->clues[2], MATHRAX_EVEN);
    EXPECT_EQ(s->clues[3], 0);
    EXPECT_EQ(mathrax.outcome(g.s), 0);
}

// Each clue left in a generated game is the first kind, in the order sum,
// difference, equality, product, quotient, even/odd, that the solution's
// digits around it meet among the kinds allowed.
TEST(MathraxGenerate, CluesDescribeTheSolution) {
    const char *sets[] = {"5dn", "6dt", "7de", "9dnO", "8dtSD", "6drME"};
    for (const char *ptext : sets) {
        for (const char *seed : {"a", "b"}) {
            SCOPED_TRACE(std::string(ptext) + " " + seed);
            std::string desc = generate(ptext, seed);
            game g(ptext, desc.c_str());
            const char *err = nullptr;
            std::string move = take_text(mathrax.solve_move(g.s, g.s, nullptr, &err));
            ASSERT_EQ(err, nullptr);
            g.apply(move.c_str());
            ASSERT_EQ(mathrax.outcome(g.s), 1);
            const mathrax_state *s = MS(g.s);
            const int o = s->o, kinds = MP(g.p)->kinds;
            for (int y = 0; y < o - 1; y++)
                for (int x = 0; x < o - 1; x++) {
                    int c = s->clues[y * (o - 1) + x];
                    if (!c) continue;
                    int tl = g.digit(x, y), tr = g.digit(x + 1, y), bl = g.digit(x, y + 1),
                        br = g.digit(x + 1, y + 1);
                    int kind = c & 7;
                    bool even = tl % 2 == 0 && tr % 2 == 0 && bl % 2 == 0 && br % 2 == 0;
                    bool odd = tl % 2 && tr % 2 && bl % 2 && br % 2;
                    EXPECT_TRUE(kind != MATHRAX_EVEN || even);
                    EXPECT_TRUE(kind != MATHRAX_ODD || odd);
                    if ((kinds & MATHRAX_K_SUM) && tl + br == tr + bl) {
                        EXPECT_EQ(kind, MATHRAX_SUM);
                    }
                    if (!(kinds & (MATHRAX_K_SUM | MATHRAX_K_DIFF | MATHRAX_K_PROD |
                                   MATHRAX_K_QUOT | MATHRAX_K_EQUAL))) {
                        EXPECT_TRUE(kind == MATHRAX_EVEN || kind == MATHRAX_ODD);
                    }
                    // The clue's own kind was allowed.
                    int bit = c == MATHRAX_DIFF      ? MATHRAX_K_EQUAL
                              : kind <= MATHRAX_QUOT ? 1 << (kind - 1)
                                                     : MATHRAX_K_EVENODD;
                    EXPECT_NE(kinds & bit, 0);
                }
            // Givens are digits of the solution.
            game start(ptext, desc.c_str());
            for (int i = 0; i < o * o; i++)
                if (MS(start.s)->digits[i]) {
                    EXPECT_EQ(MS(start.s)->digits[i], s->digits[i]);
                }
        }
    }
}

TEST(MathraxRules, AllowedDigits) {
    auto bits = [](std::vector<int> ds) {
        int v = 0;
        for (int d : ds) v |= 1 << (d - 1);
        return v;
    };
    struct row {
        int clue;
        std::vector<int> partner;
        bool only_single;
        std::vector<int> allowed;
    } rows[] = {
        {5 * 8 + MATHRAX_SUM, {2}, false, {3}},
        {5 * 8 + MATHRAX_SUM, {2, 4, 7}, false, {1, 3}},
        {5 * 8 + MATHRAX_SUM, {}, false, {}},
        {2 * 8 + MATHRAX_DIFF, {3}, false, {1, 5}},
        {0 * 8 + MATHRAX_DIFF, {3, 6}, false, {3, 6}},
        {12 * 8 + MATHRAX_PROD, {3, 4, 5}, false, {3, 4}},
        {3 * 8 + MATHRAX_QUOT, {2, 3, 9}, false, {1, 3, 6, 9}},
        {0 * 8 + MATHRAX_QUOT, {1, 2}, false, {}},
        {MATHRAX_EVEN, {1}, false, {2, 4, 6, 8}},
        {MATHRAX_ODD, {}, true, {1, 3, 5, 7, 9}},
        {0, {4}, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // Only a known partner counts when only_single is set.
        {5 * 8 + MATHRAX_SUM, {1, 2}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {5 * 8 + MATHRAX_SUM, {1}, true, {4}},
    };
    for (const row &r : rows)
        EXPECT_EQ(mathrax_allowed(r.clue, bits(r.partner), r.only_single), bits(r.allowed))
            << r.clue;
}

TEST(MathraxRules, CheckMarksClashesAndBrokenClues) {
    // Sum 2 at the top-left intersection cannot be met next to a 3: both
    // cells across it are marked, the empty one too.
    game g("3", "3h,A2c");
    EXPECT_EQ(g.flags(0, 0), MATHRAX_GIVEN | MATHRAX_BAD_LR);
    EXPECT_EQ(g.flags(1, 1), MATHRAX_BAD_UL);
    EXPECT_EQ(g.flags(1, 0), 0);
    g.apply("R0,2,3");
    EXPECT_EQ(g.flags(0, 0), MATHRAX_GIVEN | MATHRAX_BAD_LR | MATHRAX_CLASH);
    EXPECT_EQ(g.flags(0, 2), MATHRAX_CLASH);
    EXPECT_EQ(mathrax_check(MS(g.s)), 2);

    // A correct grid is complete; one empty cell leaves it going on.
    game h("3", "1b2b3b,A4c");
    for (const char *m : {"R1,0,2", "R2,0,3", "R1,1,3", "R2,1,1", "R1,2,1"}) h.apply(m);
    EXPECT_EQ(mathrax_check(MS(h.s)), 1);
    EXPECT_EQ(mathrax.outcome(h.s), 0);
    h.apply("R2,2,2");
    EXPECT_EQ(mathrax.outcome(h.s), 1);
    EXPECT_EQ(MS(h.s)->cheated, 0);
}

TEST(MathraxMoves, RefusedMoves) {
    game g("3", "1h,");
    const char *moves[] = {
        "R3,0,1", "R0,3,1", "R1,0,4",  "R1,0,0",  "R1,0,a", "R1,0,1x", "R,0,1", "R1,0",
        "R1,0,",  "R-1,0,1", "R0,0,2", "P0,0,1", "P1,0,4", "Q1,0,1", "", "M1",
        "R99999,0,1", "R1,99999999999999999999,1",
        // A solve move may not write a digit the grid cannot hold.
        "S123456789", "S4",
    };
    for (const char *m : moves) EXPECT_EQ(mathrax.move_apply(g.s, m), nullptr) << m;
}

TEST(MathraxMoves, DigitsPencilMarksAndFills) {
    game g("3", "1h,");
    g.apply("R1,0,2");
    EXPECT_EQ(g.digit(1, 0), 2);
    g.apply("R1,0,2");  // the same digit again empties the cell
    EXPECT_EQ(g.digit(1, 0), 0);

    g.apply("P1,0,1");
    g.apply("P1,0,3");
    EXPECT_EQ(g.pencil(1, 0), 0b101);
    g.apply("P1,0,1");
    EXPECT_EQ(g.pencil(1, 0), 0b100);
    g.apply("R1,0,3");
    g.apply("R1,0,-");  // clears the digit first
    EXPECT_EQ(g.digit(1, 0), 0);
    EXPECT_EQ(g.pencil(1, 0), 0b100);
    g.apply("R1,0,-");  // then, on an empty cell, the marks
    EXPECT_EQ(g.pencil(1, 0), 0);
    g.apply("P1,0,2");
    g.apply("P1,0,-");
    EXPECT_EQ(g.pencil(1, 0), 0);

    g.apply("R2,2,1");
    g.apply("M");
    EXPECT_EQ(g.pencil(1, 1), 0b111);
    EXPECT_EQ(g.pencil(2, 2), 0);  // a filled cell gets none
    EXPECT_EQ(g.pencil(0, 0), 0);

    // A solve move writes every cell but the givens; '0' empties.
    g.apply("S3");  // lands on the given cell and is not written
    EXPECT_EQ(g.digit(0, 0), 1);
    g.apply("S1230");
    EXPECT_EQ(g.digit(0, 0), 1);
    EXPECT_EQ(g.digit(1, 0), 2);
    EXPECT_EQ(g.digit(2, 0), 3);
    EXPECT_EQ(g.digit(0, 1), 0);
    EXPECT_EQ(g.digit(2, 2), 1);  // past the text's end nothing changes
    EXPECT_EQ(MS(g.s)->cheated, 0);
    g.apply("S123231312");
    EXPECT_EQ(mathrax.outcome(g.s), 1);
    EXPECT_EQ(MS(g.s)->cheated, 1);
    g.apply("R1,0,2");
    EXPECT_EQ(MS(g.s)->cheated, 0);
}

TEST(MathraxSolve, SolveMoveReportsWhatItCannotSolve) {
    struct row {
        const char *params, *desc, *error;
    } rows[] = {
        {"3", ",", "Multiple solutions exist for this puzzle"},
        {"3", "11g,", "No solution exists for this puzzle"},
        {"3", "i,A9c", "No solution exists for this puzzle"},
        {"4", "4o,Oh", "No solution exists for this puzzle"},
        {"3", "1b2b3b,A4c", nullptr},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.desc);
        game g(r.params, r.desc);
        const char *err = nullptr;
        char *m = mathrax.solve_move(g.s, g.s, "S999999999", &err);
        if (r.error) {
            EXPECT_EQ(m, nullptr);
            EXPECT_STREQ(err, r.error);
        } else {
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m, "S123231312");
        }
        safe_free(m);
    }

    // Only the givens count, not the digits entered since.
    game g("3", "1b2b3b,A4c");
    g.apply("R1,0,3");
    const char *err = nullptr;
    EXPECT_EQ(take_text(mathrax.solve_move(g.s, g.s, nullptr, &err)), "S123231312");
}

// The solver against a count of every latin square that meets the givens
// and the clues.
TEST(MathraxSolve, AgreesWithCountingEveryLatinSquare) {
    for (int o : {3, 4}) {
        std::vector<std::vector<unsigned char>> squares;
        std::vector<unsigned char> g(o * o, 0);
        auto fill = [&](auto &self, int i) -> void {
            if (i == o * o) {
                squares.push_back(g);
                return;
            }
            for (int d = 1; d <= o; d++) {
                bool ok = true;
                for (int j = 0; j < i % o && ok; j++) ok = g[i / o * o + j] != d;
                for (int j = 0; j < i / o && ok; j++) ok = g[j * o + i % o] != d;
                if (!ok) continue;
                g[i] = static_cast<unsigned char>(d);
                self(self, i + 1);
            }
            g[i] = 0;
        };
        fill(fill, 0);
        ASSERT_EQ(squares.size(), o == 3 ? 12u : 576u);

        rng *r = rng_new("count", 5);
        for (int trial = 0; trial < 400; trial++) {
            game gm(std::to_string(o).c_str(), ",");
            mathrax_state *s = MS(gm.s);
            const std::vector<unsigned char> &sq = squares[rng_below(r, static_cast<int>(squares.size()))];
            // Clues that the square meets, now and then one at random.
            for (int y = 0; y < o - 1; y++)
                for (int x = 0; x < o - 1; x++) {
                    int tl = sq[y * o + x], tr = sq[y * o + x + 1], bl = sq[(y + 1) * o + x],
                        br = sq[(y + 1) * o + x + 1];
                    int f = std::max(tl, br), g = std::min(tl, br);
                    int e = std::max(tr, bl), h = std::min(tr, bl);
                    int c = 0;
                    if (f + g == e + h)
                        c = (f + g) * 8 + MATHRAX_SUM;
                    else if (f - g == e - h)
                        c = (f - g) * 8 + MATHRAX_DIFF;
                    else if (f * g == e * h)
                        c = f * g * 8 + MATHRAX_PROD;
                    else if (f % g == 0 && e % h == 0 && f / g == e / h)
                        c = f / g * 8 + MATHRAX_QUOT;
                    else if (tl % 2 == tr % 2 && tl % 2 == bl % 2 && tl % 2 == br % 2)
                        c = tl % 2 ? MATHRAX_ODD : MATHRAX_EVEN;
                    if (rng_below(r, 12) == 0) {
                        int kind = 1 + rng_below(r, 6);
                        c = (kind >= MATHRAX_EVEN ? 0 : rng_below(r, 13)) * 8 + kind;
                    }
                    s->clues[y * (o - 1) + x] = rng_below(r, 3) ? c : 0;
                }
            for (int i = 0; i < o * o; i++) s->digits[i] = rng_below(r, 5) == 0 ? sq[i] : 0;

            // Count and remember the solutions.
            int count = 0;
            std::vector<unsigned char> only;
            std::vector<unsigned char> givens(s->digits, s->digits + o * o);
            for (const auto &cand : squares) {
                bool fits = true;
                for (int i = 0; i < o * o && fits; i++) fits = !givens[i] || givens[i] == cand[i];
                if (!fits) continue;
                std::memcpy(s->digits, cand.data(), static_cast<size_t>(o * o));
                if (mathrax_check(s) == 0) {
                    count++;
                    only = cand;
                }
            }
            for (int level = MATHRAX_EASY; level <= MATHRAX_RECURSIVE; level++) {
                std::memcpy(s->digits, givens.data(), static_cast<size_t>(o * o));
                int res = mathrax_solve(s, level);
                SCOPED_TRACE("order " + std::to_string(o) + " trial " + std::to_string(trial) +
                             " level " + std::to_string(level));
                if (level == MATHRAX_RECURSIVE) {
                    EXPECT_EQ(res, count == 0 ? -1 : count == 1 ? 1 : 2);
                } else {
                    // The graded deductions never claim more than is true.
                    if (res == -1) {
                        EXPECT_EQ(count, 0);
                    }
                    if (res == 1) {
                        EXPECT_EQ(count, 1);
                    }
                    EXPECT_NE(res, 2);
                }
                if (res == 1) {
                    EXPECT_EQ(std::vector<unsigned char>(s->digits, s->digits + o * o), only);
                }
            }
        }
        rng_free(r);
    }
}

// Input through the table, with 40-pixel tiles: cell (x, y) spans
// 20 + 40x .. 59 + 40x.
struct input_fixture : played_game {
    explicit input_fixture(const char *desc) : played_game(mathrax, "3", desc, 40) {}
    int digit(int x, int y) const { return MS(s)->digits[y * MS(s)->o + x]; }
    // The move text, "UI" for UI_UPDATE, "" for none.
    std::string at(int cx, int cy, int button, bool alt = false) {
        return send(40 + 40 * cx, 40 + 40 * cy, button, alt);
    }
    std::string send(int x, int y, int button, bool alt = false) {
        const std::string m = input(x, y, button, alt);
        if (m == "(null)") return "";
        if (m == UI_UPDATE_TEXT) return "UI";
        return m;
    }
    std::string key(int k) { return send(0, 0, k); }
    bool lit(int button) { return mathrax.key_lit(ui, button); }
};

TEST(MathraxInput, DigitFirstEntry) {
    input_fixture f("1h,");
    EXPECT_EQ(f.key('2'), "UI");
    EXPECT_TRUE(f.lit('2'));
    EXPECT_EQ(f.at(1, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(f.at(1, 0, INPUT_RELEASE_PRIMARY), "R1,0,2");
    ASSERT_TRUE(f.apply("R1,0,2"));
    EXPECT_EQ(f.at(1, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(f.at(1, 0, INPUT_RELEASE_PRIMARY), "R1,0,2");
    ASSERT_TRUE(f.apply("R1,0,2"));
    EXPECT_EQ(f.digit(1, 0), 0);

    // With the toggle the press itself enters; a drag does not.
    EXPECT_EQ(f.at(2, 1, INPUT_PRESS_PRIMARY, true), "R2,1,2");
    EXPECT_EQ(f.at(2, 1, INPUT_DRAG_PRIMARY), "");
    EXPECT_EQ(f.at(2, 1, INPUT_RELEASE_PRIMARY), "");

    // A long press on an empty cell pencils the selected digit.
    EXPECT_EQ(f.at(1, 1, INPUT_PRESS_SECONDARY), "P1,1,2");
    // The clear key as selected digit.
    EXPECT_EQ(f.key(8), "UI");
    EXPECT_TRUE(f.lit(8));
    EXPECT_FALSE(f.lit('2'));
    EXPECT_EQ(f.at(1, 1, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(f.at(1, 1, INPUT_RELEASE_PRIMARY), "R1,1,-");
    // Pressing the key again deselects it; a digit above the size is no key.
    EXPECT_EQ(f.key(8), "UI");
    EXPECT_FALSE(f.lit(8));
    EXPECT_EQ(f.key('4'), "");

    // A given cell clears the selection; so does a press outside the grid.
    EXPECT_EQ(f.key('3'), "UI");
    EXPECT_EQ(f.at(0, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_FALSE(f.lit('3'));
    EXPECT_EQ(f.key('3'), "UI");
    EXPECT_EQ(f.send(5, 5, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_FALSE(f.lit('3'));
}

TEST(MathraxInput, CellFirstEntry) {
    input_fixture f("1h,");
    // A normal highlight takes one digit and goes.
    EXPECT_EQ(f.at(2, 2, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(f.key('3'), "R2,2,3");
    EXPECT_EQ(f.key('3'), "UI");  // no highlight now: this selects 3
    EXPECT_EQ(f.key('3'), "UI");
    EXPECT_FALSE(f.lit('3'));

    // A long press without a selected digit makes a pencil highlight, which
    // stays for several marks.
    EXPECT_EQ(f.at(1, 1, INPUT_PRESS_SECONDARY), "UI");
    EXPECT_EQ(f.key('1'), "P1,1,1");
    EXPECT_EQ(f.key('2'), "P1,1,2");
    EXPECT_EQ(f.key(8), "P1,1,-");
    // Pressing the highlighted cell again hides it.
    EXPECT_EQ(f.at(1, 1, INPUT_PRESS_SECONDARY), "UI");
    EXPECT_EQ(f.key('1'), "UI");
    EXPECT_EQ(f.key('1'), "UI");

    // No pencil marks on a filled cell, no digits on a given one.
    ASSERT_TRUE(f.apply("R2,1,3"));
    EXPECT_EQ(f.at(2, 1, INPUT_PRESS_SECONDARY), "UI");
    EXPECT_EQ(f.key('1'), "UI");  // the highlight was hidden: selects 1
    EXPECT_EQ(f.key('1'), "UI");
    EXPECT_EQ(f.at(0, 0, INPUT_PRESS_PRIMARY), "UI");
    EXPECT_EQ(f.key('2'), "UI");
    EXPECT_TRUE(f.lit('2'));
}

TEST(MathraxInput, AddAllMarks) {
    input_fixture f("1h,");
    EXPECT_EQ(f.key('+'), "M");
    ASSERT_TRUE(f.apply("M"));
    EXPECT_EQ(f.key('+'), "");
    ASSERT_TRUE(f.apply("P1,0,2"));
    EXPECT_EQ(f.key('+'), "M");
}

TEST(MathraxInput, KeysFollowTheSize) {
    puzzle_params *p = params_of("4");
    int n = 0;
    key_binding *keys = mathrax.key_list(p, &n);
    ASSERT_EQ(n, 6);
    std::vector<std::string> labels;
    for (int i = 0; i < n; i++) labels.push_back(keys[i].label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", "Clear", "Add"}));
    EXPECT_EQ(keys[4].button, 8);
    EXPECT_EQ(keys[5].button, '+');
    key_bindings_free(keys, n);
    mathrax.params_free(p);
}

TEST(MathraxDraw, ClueTextsAndErrors) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &mathrax, &recording_drawing_ops, &rec);
    controller_new_game(c);
    option_item items[2] = {{"Game ID", OPT_TEXT, const_cast<char *>("3:3h,S1M6D2S0"), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    ASSERT_EQ(controller_apply_form(c, FORM_GAME_REF, items), nullptr);
    controller_new_game(c);
    int w = 400, h = 400;
    controller_fit_size(c, &w, &h, false);
    rec.calls.clear();
    controller_redraw(c);
    std::vector<std::string> texts;
    for (const drawn_call &d : rec.calls)
        if (d.op == "text") texts.push_back(d.text);
    // Without a text choice in the back end the operators are plain ASCII.
    for (const char *t : {"1-", "6*", "2/", "=", "3"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // Each intersection's disc is drawn in quarters by its four cells.
    EXPECT_EQ(rec.count("circle"), 16);
    EXPECT_EQ(rec.first_outside(w, h), "");

    // A 3 in the middle breaks the difference 1 against the given 3 and the
    // quotient 2 against every digit: those clues are drawn inverted in the
    // middle cell and in the cells across them.
    rec.calls.clear();
    int t = controller_tile_size(c);
    controller_handle_input(c, t / 2 + t + t / 2, t / 2 + t + t / 2, INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, 0, 0, '3', false);
    int inverted = 0;
    for (const drawn_call &d : rec.calls)
        if (d.op == "circle" && d.args[3] == 7 && d.args[4] == 6) inverted++;
    EXPECT_EQ(inverted, 4);
    const mathrax_state *s = MS(controller_current_state(c));
    EXPECT_EQ(s->flags[4], MATHRAX_BAD_UL | MATHRAX_BAD_LL);
    EXPECT_EQ(s->flags[0], MATHRAX_GIVEN | MATHRAX_BAD_LR);
    EXPECT_EQ(s->flags[6], MATHRAX_BAD_UR);
    controller_destroy(c);
}

}  // namespace
