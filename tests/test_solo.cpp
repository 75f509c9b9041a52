// Solo: parameters, descriptions, positions, moves and completion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "puzzles/solo/solo.h"
#include "tests/puzzle_harness.h"

namespace {

// The tests reach the puzzle through this table of functions. Helpers such as solo_edges_encode
// and solo_symmetry_orbit are called directly.
const puzzle_ops &ops = solo;

// Owns one parsed parameter set and frees it at the end of the scope, which also covers a failing
// ASSERT that leaves the test early. The arrow gives read-only access, so a test that changes a
// field goes through solo_P(p.p).
struct params_holder {
    puzzle_params *p;
    explicit params_holder(const char *text) : p(parse_params(ops, text)) {}
    ~params_holder() { ops.params_free(p); }
    const solo_params *operator->() const { return solo_P(p); }
};

// Positions played with the shared harness.
using game = puzzle_game;
const solo_state *st(const puzzle_game &g) { return solo_S(g.s); }

// A solved 9 x 9 grid, row by row.
const char solved9[] =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// Puts '_' between neighbouring digits, since adjacent digits would otherwise read as one number:
// "534" becomes "5_3_4". Blank cells need no such mark, because their run letters already separate
// numbers.
std::string full_grid_desc(const char *digits) {
    std::string d;
    for (const char *p = digits; *p; p++) {
        if (p != digits) d += '_';
        d += *p;
    }
    return d;
}

// Each text is parsed and then formatted twice. The short form drops symmetry and difficulty; the
// full form adds them, so "3x3" gives "3x3adi" with the defaults filled in.
TEST(SoloParams, ParseAndFormat) {
    struct row {
        const char *text;
        int c, r;
        bool x, killer, manual;
        const char *brief, *full;
    };
    // Jigsaw has no flag of its own here: it shows as r == 1, with c holding the whole width. That
    // is why "3x3j" must come back as c = 9, r = 1 and print as "9j". A lone number without j
    // stands for both dimensions, so "4" is 4x4.
    const row rows[] = {
        {"3x3", 3, 3, false, false, false, "3x3", "3x3adi"},
        {"9j", 9, 1, false, false, false, "9j", "9jadi"},
        {"3x3j", 9, 1, false, false, false, "9j", "9jadi"},
        {"2x3kada", 2, 3, false, true, false, "2x3k", "2x3kada"},
        {"6jadi", 6, 1, false, false, false, "6j", "6jadi"},
        {"3x3xy", 3, 3, true, false, true, "3x3xy", "3x3xyadi"},
        {"4", 4, 4, false, false, false, "4x4", "4x4adi"},
    };
    for (const row &w : rows) {
        params_holder p(w.text);
        EXPECT_EQ(p->c, w.c) << w.text;
        EXPECT_EQ(p->r, w.r) << w.text;
        EXPECT_EQ(p->x, w.x) << w.text;
        EXPECT_EQ(p->killer, w.killer) << w.text;
        EXPECT_EQ(p->manual, w.manual) << w.text;
        EXPECT_EQ(take_text(ops.params_format(p.p, false)), w.brief);
        EXPECT_EQ(take_text(ops.params_format(p.p, true)), w.full);
    }
}

TEST(SoloParams, FieldsTheTextLeavesOutKeepTheirValues) {
    puzzle_params *p = ops.params_default();
    // Both later parses write into this same object, so whatever they don't name is carried over
    // from this text: r4 is symmetry 2, and "de" is Extreme.
    ops.params_parse(p, "2x3kyr4de");
    solo_P(p)->killer_level = 1;
    ops.params_parse(p, "3x3");
    EXPECT_EQ(solo_P(p)->symmetry, 2);
    EXPECT_EQ(solo_P(p)->difficulty, SOLO_DIFF_EXTREME);
    EXPECT_TRUE(solo_P(p)->manual);
    EXPECT_FALSE(solo_P(p)->killer);  // x and killer are always reset
    EXPECT_EQ(solo_P(p)->killer_level, 1);
    // Reading k sets the cage level anew, which replaces the 1 stored by hand above. The plain
    // "3x3" before it left that 1 alone.
    ops.params_parse(p, "3x3k");
    EXPECT_EQ(solo_P(p)->killer_level, SOLO_KDIFF_HOUSE_SUMS);
    ops.params_free(p);
}

TEST(SoloParams, EverySymmetryAndDifficultyReadsBack) {
    const char *sym[] = {"a", "r2", "r4", "m2", "md2", "m4", "md4", "m8"};
    const char *diff[] = {"dt", "db", "di", "da", "de", "du"};
    // The position of a code in its list is the value the field must hold, so the order of both
    // lists matters. All 48 pairs are tried because the codes share letters: in "md2dt" the first
    // d belongs to the symmetry and the second starts the difficulty.
    for (int s = 0; s < 8; s++)
        for (int d = 0; d < 6; d++) {
            std::string text = std::string("3x3") + sym[s] + diff[d];
            params_holder p(text.c_str());
            EXPECT_EQ(p->symmetry, s) << text;
            EXPECT_EQ(p->difficulty, d) << text;
            EXPECT_EQ(take_text(ops.params_format(p.p, true)), text);
        }
    // The diagonal spelling of the 8-way mirror is read as the same symmetry as "m8", index 7.
    params_holder eight("3x3md8");
    EXPECT_EQ(eight->symmetry, 7);
    params_holder odd("3x3r3dx");  // neither pair is known: both stay
    EXPECT_EQ(odd->symmetry, 0);
    EXPECT_EQ(odd->difficulty, SOLO_DIFF_INTERMEDIATE);
}

TEST(SoloParams, Check) {
    struct row {
        const char *text;
        const char *error;
    };
    // A null error means that the parameters must pass. Several rows sit on a limit: "4x3" has
    // both sides within 9 but needs 12 symbols, while the very long numbers must still be reported
    // as too large after they have been read into an int.
    const row rows[] = {
        {"3x3yadt", nullptr},
        {"2x2adu", nullptr},
        {"4jadb", nullptr},
        {"9jxkadu", nullptr},
        {"9jxkade", "Too slow to generate: choose another difficulty"},
        {"8jxkade", nullptr},  // a smaller grid,
        {"9jkade", nullptr},   // or without the diagonals
        {"3x2xadb", nullptr},
        {"2x2xy", "Manual mode only for regular 3x3 grids"},
        {"3x3ky", "Manual mode only for regular 3x3 grids"},
        {"1x3", "Both dimensions must be at least 2"},
        {"3x0", "Rows of sub-blocks must be at least 1"},
        {"3x-2", "Rows of sub-blocks must be at least 1"},
        {"10j", "Dimensions greater than 9 are not supported"},
        {"2x10", "Dimensions greater than 9 are not supported"},
        {"4x3", "Unable to support more than 9 distinct symbols in a puzzle"},
        {"99999999999x99999999999", "Dimensions greater than 9 are not supported"},
        {"3jxdt", "X-type puzzle dimensions must be larger than 3"},
        {"3jdb", "Too small for a Jigsaw puzzle of this difficulty"},
        {"4jdi", "Too small for a Jigsaw puzzle of this difficulty"},
        {"2jdb", "Too small for a Jigsaw puzzle of this difficulty"},
        {"2jdt", nullptr},
        {"2jkdt", "Too small for a Killer puzzle"},
        {"2x2kdt", nullptr},
        {"2x3m8di", "Symmetry too strict for a puzzle of this size and difficulty"},
        {"3x2xr4da", "Symmetry too strict for a puzzle of this size and difficulty"},
        {"6jxm8du", "Symmetry too strict for a puzzle of this size and difficulty"},
        {"2x3m8da", nullptr},   // the same with another difficulty,
        {"2x3km8di", nullptr},  // or as a killer game, which has no clues,
        {"3x3m8di", nullptr},   // or on a larger grid
    };
    for (const row &w : rows) {
        params_holder p(w.text);
        const char *err = ops.params_check(p.p, true);
        if (w.error)
            EXPECT_STREQ(err, w.error) << w.text;
        else
            EXPECT_EQ(err, nullptr) << w.text << ": " << err;
    }
    // Choices outside their lists can only come from a form, and index tables.
    params_holder p("3x3");
    // Valid difficulties run from 0 to 5, so 6 is the first value past the end. It is put back to
    // 0 before symmetry becomes -1, so that the second check can fail only because of the
    // symmetry.
    solo_P(p.p)->difficulty = 6;
    EXPECT_NE(ops.params_check(p.p, true), nullptr);
    solo_P(p.p)->difficulty = 0;
    solo_P(p.p)->symmetry = -1;
    EXPECT_NE(ops.params_check(p.p, true), nullptr);
}

TEST(SoloParams, SettingsFormJigsawToggleMultiplies) {
    params_holder p("2x3kada");
    option_item *form = ops.settings_form(p.p);
    EXPECT_STREQ(form[0].text, "2");
    EXPECT_STREQ(form[1].text, "3");
    // Item 3 is the jigsaw switch. Turning it on while the form still says 2 and 3 must give one
    // side of 2 * 3 = 6, so "2x3" becomes "6j" and the killer and difficulty choices survive.
    option_set_toggle(form[3], true);
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "6jkada");
    EXPECT_EQ(solo_P(q)->killer_level, SOLO_KDIFF_HOUSE_SUMS);
    ops.params_free(q);
    option_items_free(form);
}

// ---- Descriptions ----

// The edge-run text of the regions `which` of a cr x cr grid.
std::string edges_of(const std::vector<int> &which, int cr) {
    // Only whichblock is filled in, since the encoder has to work from the label of each cell
    // alone. Labels need not be consecutive: row_pairs leaves gaps between them.
    solo_blocks *b = solo_blocks_new(cr, 1, cr * cr, cr * cr, cr * cr);
    for (int i = 0; i < cr * cr; i++) b->whichblock[i] = which[i];
    std::string out;
    solo_edges_encode(out, b, cr);
    solo_blocks_free(b);
    return out;
}

// Cages along the rows of a cr x cr grid: pairs, the last three cells
// together when cr is odd.
std::vector<int> row_pairs(int cr) {
    // Each cell is labelled with the index of the first cell of its cage, so which[i] == i picks
    // out the cells that carry a sum. In a row of 4 the offsets are 0 0 2 2; in a row of 9 they
    // are 0 0 2 2 4 4 6 6 6, which makes four cages.
    std::vector<int> which(static_cast<size_t>(cr) * cr);
    for (int y = 0; y < cr; y++)
        for (int x = 0; x < cr; x++)
            which[y * cr + x] = y * cr + (cr % 2 ? std::min(x / 2, (cr - 3) / 2) : x / 2) * 2;
    return which;
}

TEST(SoloDescriptions, LongRunsOfOpenEdges) {
    // Every row one region: 72 open edges across, then 72 closed ones down
    // and the one after the last.
    std::vector<int> rows(81);
    for (int i = 0; i < 81; i++) rows[i] = i / 9;
    const std::string e = edges_of(rows, 9);
    // In this text z stands for 25 open edges and nothing more, while a to y stand for 1 to 25
    // open edges plus the closed one that ends the run. So 72 = 25 + 25 + 22 gives "zzv", and v
    // has already used up the first closed edge. The other 71 and the one after the last make 72
    // underscores.
    EXPECT_EQ(e, "zzv" + std::string(72, '_'));
    game g(ops, "9j", ("zzzc," + e).c_str());
    for (int i = 0; i < 81; i++) EXPECT_EQ(st(g)->blocks->whichblock[i], i / 9);

    // Runs of exactly 25, 26 and 50 open edges, then a closed one.
    struct row {
        int open;
        const char *text;
    };
    // The trailing '_' is the next closed edge, not the end of the run. At 25 a single y is
    // enough; 26 needs z for 25 and a for 1; 50 is z for 25 and y for the other 25.
    const row runs[] = {{25, "y_"}, {26, "za_"}, {50, "zy_"}};
    for (const row &w : runs) {
        std::vector<int> reg(81);
        // Every cell starts as its own region, so all edges are closed until the loop below opens
        // some.
        for (int i = 0; i < 81; i++) reg[i] = i;
        for (int i = 0; i < w.open; i++) {  // join the first across edges
            // Across edges are numbered row by row, eight to a row, so edge i lies between cell a
            // and the cell to its right: edge 8 is between cells 9 and 10. Relabelling every cell
            // that had the old label keeps cells joined earlier in the same region.
            const int a = (i / 8) * 9 + i % 8, from = reg[a + 1], to = reg[a];
            for (int &v : reg)
                if (v == from) v = to;
        }
        EXPECT_EQ(edges_of(reg, 9).substr(0, std::strlen(w.text)), w.text) << w.open;
    }
}

TEST(SoloDescriptions, JigsawRegionsReadBack) {
    // Jigsaw regions of a generated game read back to the same text.
    params_holder p("9jadt");
    // The fixed seed makes the generator produce the same game on each run; 7 is the length of the
    // seed text.
    rng *r = rng_new("regions", 7);
    char *aux = nullptr;
    std::string desc = take_text(ops.desc_generate(p.p, r, &aux, false));
    safe_free(aux);
    rng_free(r);
    game g(ops, "9jadt", desc.c_str());
    const solo_blocks *b = st(g)->blocks;
    EXPECT_EQ(b->nr_blocks, 9);
    for (int k = 0; k < 9; k++) EXPECT_EQ(b->nr_squares[k], 9);
    std::string edges;
    solo_edges_encode(edges, b, 9);
    // The comparison uses the text after the comma and not the labels, because the text depends
    // only on where the borders run and not on how the regions are numbered.
    EXPECT_EQ(desc.substr(desc.find(',') + 1), edges);
}

TEST(SoloDescriptions, CheckMessages) {
    struct row {
        const char *params;
        std::string desc;
        const char *error;
    };
    const std::string full9 = full_grid_desc(solved9);
    // A 2 x 2 jigsaw grid: edges 0 and 1 across, 2 and 3 down.
    const std::string cages4 = edges_of(row_pairs(4), 4);
    // In the grid part a letter is a run of blank cells, a = 1 to z = 26, so "zzzc" is 3 * 26 + 3
    // = 81 cells and "zzzb" is one short. In the 2 x 2 jigsaw, "b__" has edges 0 and 1 open, then
    // 2, 3 and the one after the last closed; "d" opens all four and makes a single region of 4
    // cells, too many for a side of 2. Killer sums may go up to cr^3, so 64 passes for cr = 4 and
    // 65 does not.
    const row rows[] = {
        {"3x3", "zzzc", nullptr},
        {"3x3", "zzzb", "Not enough data to fill grid"},
        {"3x3", "zzzd", "Too much data to fit in grid"},
        {"3x3", "zzzb10", "Out-of-range number in game description"},
        {"3x3", "zzzb0", "Invalid character in game description"},
        {"3x3", "zzz!c", "Invalid character in game description"},
        {"3x3", "zzzc,", "Unexpected data at end of game description"},
        {"3x3", full9, nullptr},
        {"3x3", full9 + "_1", "Too much data to fit in grid"},
        {"3x3", "99999999999999999999zzzb", "Out-of-range number in game description"},
        {"2j", "d", "Expected jigsaw block structure in game description"},
        {"2j", "d,b__", nullptr},  // each row a region
        {"2j", "d,b_", "Not enough data in block structure specification"},
        {"2j", "d,b___", "Not enough data in block structure specification"},
        {"2j", "d,zzz", "Too much data in block structure specification"},
        {"2j", "d,b_9", "Invalid character in game description"},
        {"2j", "d,_____", "Too many distinct jigsaw blocks"},
        {"2j", "d,d", "A jigsaw block is too big"},
        {"2x2k", "p", "Expected killer block structure in game description"},
        {"2x2k", "p,", "Not enough data in block structure specification"},
        {"2x2k", "p,ac_", "Not enough data in block structure specification"},
        {"2x2k", "p," + cages4, "Expected killer clue grid in game description"},
        {"2x2k", "p," + cages4 + ",65o", "Out-of-range number in game description"},
        {"2x2k", "p," + cages4 + ",64o", nullptr},
        {"2x2k", "p," + cages4 + ",64o,", "Unexpected data at end of game description"},
    };
    for (const row &w : rows) {
        params_holder p(w.params);
        const char *err = ops.desc_check(p.p, w.desc.c_str());
        if (w.error)
            EXPECT_STREQ(err, w.error) << w.params << " " << w.desc;
        else
            EXPECT_EQ(err, nullptr) << w.params << " " << w.desc << ": " << err;
    }
}

TEST(SoloDescriptions, CageSizes) {
    params_holder p("2x2k");
    std::vector<int> which = row_pairs(4);
    // This splits the first pair, so cell 0 is left alone as well. A cage needs at least two
    // cells.
    which[1] = 1;  // cell 1 on its own
    EXPECT_STREQ(ops.desc_check(p.p, ("p," + edges_of(which, 4) + ",p").c_str()),
                 "A jigsaw block is too small");
    which = row_pairs(4);
    // Five cells are more than the four digits available. Cell 5 loses its partner and becomes a
    // lone cell too, yet the message about the big cage is the one expected.
    for (int i = 0; i < 5; i++) which[i] = 0;  // row 0 and the cell below its start
    EXPECT_STREQ(ops.desc_check(p.p, ("p," + edges_of(which, 4) + ",p").c_str()),
                 "A jigsaw block is too big");
}

TEST(SoloDescriptions, KillerSumsBeyondOneByteAreHeld) {
    // Sums up to cr^3 = 729 pass the check; a position holds them exactly.
    const std::vector<int> which = row_pairs(9);
    std::vector<int> values(81, 0);
    // A sum is written at the first cell of its cage and the other cells stay 0, which the encoder
    // writes as blanks.
    for (int i = 0; i < 81; i++)
        if (which[i] == i) values[i] = 5;
    // Cells 0 and 78 are the first cells of the first and the last cage. Neither 300 nor 729 fits
    // in an unsigned char, which ends at 255.
    values[0] = 300;
    values[78] = 729;
    std::string sums;
    solo_grid_encode(sums, values.data(), 81);
    game g(ops, "3x3k", ("zzzc," + edges_of(which, 9) + "," + sums).c_str());
    EXPECT_EQ(st(g)->sums[0], 300);
    EXPECT_EQ(st(g)->sums[78], 729);
    // Nine rows with four cages each.
    EXPECT_EQ(st(g)->cages->nr_blocks, 36);
}

TEST(SoloDescriptions, ADescriptionThatDoesNotFitGivesAnEmptyGridOfTheRightShape) {
    struct row {
        const char *params, *desc;
    };
    // In turn: the regions are absent, the cages are absent, both are absent from a grid that is
    // also too short, and 81 cells are given for a grid of 16.
    const row rows[] = {{"9j", "zzzc"}, {"3x3k", "zzzc"}, {"9jk", "5"}, {"2x2", "zzzc"}};
    for (const row &w : rows) {
        params_holder p(w.params);
        // The rows are only useful if the check rejects them; creating a position from such a text
        // must still work.
        ASSERT_NE(ops.desc_check(p.p, w.desc), nullptr);
        puzzle_state *s = ops.state_create(nullptr, p.p, w.desc);
        const solo_state *st = solo_S(s);
        const int cr = st->cr;
        for (int i = 0; i < cr * cr; i++) EXPECT_EQ(st->grid[i], 0);
        // Even without a usable layout there must be cr regions of cr cells, because moves and the
        // solver walk these lists.
        EXPECT_EQ(st->blocks->nr_blocks, cr);
        for (int b = 0; b < cr; b++) EXPECT_EQ(st->blocks->nr_squares[b], cr) << w.params;
        // The fallback position has to stand up to further use: "+" goes through the houses, and
        // solve_move runs on the result. What solve_move returns is not judged, only freed.
        puzzle_state *t = ops.move_apply(s, "+");
        ASSERT_NE(t, nullptr);
        const char *err = nullptr;
        char *m = ops.solve_move(s, t, nullptr, &err);
        safe_free(m);
        ops.state_free(t);
        ops.state_free(s);
    }
}

TEST(SoloDescriptions, ManualEntryStartsOnlyOnTheEmptyGrid) {
    game empty(ops, "3x3y", "zzzc");
    EXPECT_FALSE(st(empty)->entry_done);
    EXPECT_STREQ(solo_status_text(st(empty)), "Enter numbers; click + or - button when finished");
    // One blank, the 5, then 78 + 1 blanks make 81 cells, so the 5 lands in cell 1. A digit given
    // in the description means that there is nothing left to enter by hand, and the digit is fixed
    // at once.
    game given(ops, "3x3y", "a5zzza");
    EXPECT_TRUE(st(given)->entry_done);
    EXPECT_EQ(st(given)->grid[1], 5);
    EXPECT_EQ(st(given)->immutable[1], 1);
    game plain(ops, "3x3", "zzzc");
    EXPECT_TRUE(st(plain)->entry_done);
}

// ---- Moves ----

TEST(SoloMoves, DigitsAndPencilMarks) {
    game g(ops, "3x3", "zzzc");
    EXPECT_TRUE(g.play("P0,0,5"));
    EXPECT_TRUE(g.play("P0,0,7"));
    // Marks are stored cr to a cell with digit n at offset n - 1, so the 5 of cell 0 is at index 4
    // and the 7 at index 6.
    EXPECT_EQ(st(g)->pencil[4], 1);
    EXPECT_TRUE(g.play("R0,0,5"));
    EXPECT_EQ(st(g)->grid[0], 5);
    EXPECT_TRUE(g.play("R0,0,5"));  // the same digit again empties the cell
    EXPECT_EQ(st(g)->grid[0], 0);
    EXPECT_EQ(st(g)->pencil[6], 1);  // the marks are still there
    EXPECT_TRUE(g.play("R0,0,0"));    // 0 on an empty cell clears its marks
    EXPECT_EQ(st(g)->pencil[4] + st(g)->pencil[6], 0);
    EXPECT_TRUE(g.play("P0,0,3"));
    EXPECT_TRUE(g.play("P0,0,0"));
    EXPECT_EQ(st(g)->pencil[2], 0);
    EXPECT_TRUE(g.play("R8,8,9"));
    EXPECT_TRUE(g.play("R8,8,0"));
    EXPECT_EQ(st(g)->grid[80], 0);
    EXPECT_TRUE(g.play("M"));
    // Cell 40 is the centre of the grid. The grid is empty again by now, so "M" must set all nine
    // marks there.
    for (int n = 0; n < 9; n++) EXPECT_EQ(st(g)->pencil[40 * 9 + n], 1);
}

TEST(SoloMoves, MalformedMovesAreRefused) {
    game g(ops, "3x3", "zzzc");
    // Coordinates run from 0 to 8 and digits from 0 to 9, so "R9,0,1" and "R0,0,10" are just
    // outside. Letters are case-sensitive, and "S" with three numbers is short of 81.
    const char *bad[] = {"R", "R1,2", "R1,2,", "R9,0,1", "R0,9,1", "R-1,0,1", "R0,0,10",
                         "R0,0,-1", "P0,0,10", "F0,0", "R1;2;3", "R99999999999,0,1", "S1,2,3",
                         "Q", "", "x", "r0,0,1"};
    for (const char *m : bad) {
        puzzle_state *t = ops.move_apply(g.s, m);
        EXPECT_EQ(t, nullptr) << m;
        // After a failed expectation the loop goes on, so a position returned by mistake is freed
        // here. The test against g.s keeps the position that the game still uses from being freed.
        if (t && t != g.s) ops.state_free(t);
    }
}

TEST(SoloMoves, SolveMoveNeedsEveryCell) {
    game g(ops, "3x3", "zzzc");
    std::string full = "S";
    // Builds "S5,3,4,..." with a comma before every digit but the first.
    for (int i = 0; i < 81; i++) full += std::string(i ? "," : "") + solved9[i];
    // The last two characters are a comma and a digit, which leaves 80 numbers. The next line
    // replaces the leading "S5" with "S0", so the count is right but one cell has no digit.
    std::string short_by_one = full.substr(0, full.size() - 2);
    std::string with_zero = "S0" + full.substr(2);
    EXPECT_FALSE(g.play(short_by_one.c_str()));
    EXPECT_FALSE(g.play(with_zero.c_str()));
    EXPECT_TRUE(g.play(full.c_str()));
    EXPECT_TRUE(st(g)->completed);
    EXPECT_STREQ(solo_status_text(st(g)), "Auto-solved.");
    EXPECT_EQ(ops.outcome(g.s), 1);
    // The next digit move clears the mark and judges the grid again.
    EXPECT_TRUE(g.play("R0,0,5"));
    EXPECT_FALSE(st(g)->cheated);
    EXPECT_FALSE(st(g)->completed);
    EXPECT_TRUE(g.play("R0,0,5"));
    EXPECT_TRUE(st(g)->completed);
    EXPECT_STREQ(solo_status_text(st(g)), "COMPLETED!");
}

TEST(SoloMoves, PlusAndMinusFollowTheHouses) {
    // Row 0 holds 1 .. 8: cell (8, 0) sees them all, cell (0, 1) sees 1, 2
    // and 3 in its block and 1 in its column.
    game g(ops, "3x3", "1_2_3_4_5_6_7_8zzu");
    EXPECT_TRUE(g.play("+"));
    // Takes the digit as 1 to 9. The game is captured by reference, so each call looks at the
    // position after the latest move.
    auto mark = [&](int x, int y, int n) { return st(g)->pencil[(y * 9 + x) * 9 + n - 1]; };
    for (int n = 1; n <= 8; n++) EXPECT_EQ(mark(8, 0, n), 0) << n;
    EXPECT_EQ(mark(8, 0, 9), 1);
    for (int n = 1; n <= 3; n++) EXPECT_EQ(mark(0, 1, n), 0) << n;
    for (int n = 4; n <= 9; n++) EXPECT_EQ(mark(0, 1, n), 1) << n;
    // "-" takes away what a new digit rules out and adds nothing back.
    EXPECT_TRUE(g.play("P0,1,4"));
    // The new 5 shares row 1 and the first block with (0, 1) and (2, 1), so both lose that mark.
    // Cell (8, 8) shares no house with it and keeps its 5.
    EXPECT_TRUE(g.play("R1,1,5"));
    EXPECT_TRUE(g.play("-"));
    EXPECT_EQ(mark(0, 1, 5), 0);
    EXPECT_EQ(mark(2, 1, 5), 0);
    EXPECT_EQ(mark(0, 1, 4), 0);
    EXPECT_EQ(mark(0, 1, 6), 1);
    EXPECT_EQ(mark(8, 8, 5), 1);
}

TEST(SoloMoves, ManualEntryFixesDigitsAndEndsWithY) {
    game g(ops, "3x3y", "zzzc");
    // An "F" move enters a digit and makes it immutable in one step; giving the same digit again
    // undoes both.
    EXPECT_TRUE(g.play("F0,0,5"));
    EXPECT_EQ(st(g)->immutable[0], 1);
    EXPECT_TRUE(g.play("F1,0,3"));
    EXPECT_TRUE(g.play("F1,0,3"));  // typed again: loose and empty
    EXPECT_EQ(st(g)->immutable[1], 0);
    EXPECT_TRUE(g.play("R2,0,4"));  // an R move during entry is not fixed
    EXPECT_EQ(st(g)->immutable[2], 0);
    EXPECT_TRUE(g.play("Y"));
    EXPECT_TRUE(st(g)->entry_done);
    EXPECT_EQ(st(g)->immutable[0], 1);
    // Entry is over: another "Y" is refused, and "F" acts as "R".
    EXPECT_FALSE(g.play("Y"));
    EXPECT_TRUE(g.play("F3,0,6"));
    EXPECT_EQ(st(g)->immutable[3], 0);
}

TEST(SoloMoves, YIsRefusedOutsideManualEntry) {
    // Other modes and sizes: "Y" would write a 9 x 9 grid from them.
    const char *games[][2] = {{"3x3", "zzzc"}, {"2x2", "p"}, {"3x3y", "a5zzza"}, {"9jadt", nullptr}};
    for (auto &w : games) {
        std::string desc = w[1] ? w[1] : "";
        // A jigsaw description must include a region layout, so one is generated here from a fixed
        // seed and no text is written out in the table.
        if (!w[1]) {
            params_holder p(w[0]);
            rng *r = rng_new("y", 1);
            char *aux = nullptr;
            desc = take_text(ops.desc_generate(p.p, r, &aux, false));
            safe_free(aux);
            rng_free(r);
        }
        game g(ops, w[0], desc.c_str());
        EXPECT_FALSE(g.play("Y")) << w[0];
    }
}

// ---- Completion ----

TEST(SoloRules, KillerCageWithWrongSumIsNotComplete) {
    // A full 4 x 4 grid in cages of two across; the last cage's sum is off.
    const char *digits = "1234341221434321";
    const std::string cages = edges_of(row_pairs(4), 4);
    // The first cell of cage k is 2 * k, so the first sum is 1 + 2 = 3. Only the last one is
    // replaced: its digits are 2 and 1, so 3 is right and 4 is wrong, while rows, columns and
    // blocks are valid in both games.
    auto sums_for = [&](int last) {
        std::vector<int> v(16, 0);
        for (int k = 0; k < 8; k++) v[2 * k] = (digits[2 * k] - '0') + (digits[2 * k + 1] - '0');
        v[14] = last;
        std::string s;
        solo_grid_encode(s, v.data(), 16);
        return s;
    };
    std::string empty = "p," + cages + ",";
    game right(ops, "2x2k", (empty + sums_for(3)).c_str());
    game wrong(ops, "2x2k", (empty + sums_for(4)).c_str());
    for (int i = 0; i < 16; i++) {
        // Cell i is at x = i % 4 and y = i / 4, and moves give x first.
        std::string m = "R" + std::to_string(i % 4) + "," + std::to_string(i / 4) + "," + digits[i];
        EXPECT_TRUE(right.play(m.c_str()));
        EXPECT_TRUE(wrong.play(m.c_str()));
    }
    EXPECT_TRUE(st(right)->completed);
    EXPECT_FALSE(st(wrong)->completed);
    // Cages are expected to be numbered in cell order, which makes 7 the last of the eight.
    EXPECT_EQ(solo_cage_sum_ok(st(wrong), 7), 0);
    EXPECT_EQ(solo_cage_sum_ok(st(wrong), 0), 1);
}

TEST(SoloRules, XModeNeedsBothDiagonals) {
    // A valid grid whose diagonals repeat digits completes without X only.
    const std::string full = full_grid_desc(solved9);
    game plain(ops, "3x3", full.c_str());
    game with_x(ops, "3x3x", full.c_str());
    // Completion is judged when a move is made, so the 5 is taken out and put back to have the
    // full grid judged. The move is accepted at this level although the description gave that
    // digit. One diagonal of this grid begins 5, 7, 8, 7, and the other begins 2, 4, 5, 1, 5.
    EXPECT_TRUE(plain.play("R0,0,5"));
    EXPECT_TRUE(plain.play("R0,0,5"));
    EXPECT_TRUE(with_x.play("R0,0,5"));
    EXPECT_TRUE(with_x.play("R0,0,5"));
    EXPECT_TRUE(st(plain)->completed);
    EXPECT_FALSE(st(with_x)->completed);
}

// ---- Generator helpers ----

TEST(SoloGenerator, SymmetryOrbits) {
    // Room for eight cells as x, y pairs, the most that a symmetry yields here.
    int out[16];
    // Indexed by symmetry value, in the same order as the codes a, r2, r4, m2, md2, m4, md4, m8.
    const int sizes[] = {1, 2, 4, 2, 2, 4, 4, 8};
    for (int s = 0; s < 8; s++) EXPECT_EQ(solo_symmetry_orbit(3, 3, 1, 2, s, out), sizes[s]);
    // A value outside the list falls back to the cell alone.
    EXPECT_EQ(solo_symmetry_orbit(3, 3, 1, 2, 9, out), 1);
    // The centre of a 9 x 9 grid is listed eight times.
    EXPECT_EQ(solo_symmetry_orbit(3, 3, 4, 4, 7, out), 8);
    // Repeats are not removed, so whoever uses an orbit must be ready to meet the same cell more
    // than once.
    for (int i = 0; i < 8; i++) EXPECT_TRUE(out[2 * i] == 4 && out[2 * i + 1] == 4);
    // 4-way rotation of (1, 2) on a 9 x 9 grid.
    solo_symmetry_orbit(3, 3, 1, 2, 2, out);
    // The pairs are (1, 2), (6, 1), (2, 7) and (7, 6). A quarter turn takes (x, y) to (8 - y, x),
    // so (1, 2) goes to (6, 1).
    const int rot[] = {1, 2, 6, 1, 2, 7, 7, 6};
    for (int i = 0; i < 8; i++) EXPECT_EQ(out[i], rot[i]);
}

TEST(SoloGenerator, CageSumsAtFirstCell) {
    solo_blocks *k = solo_blocks_new(2, 2, 16, 16, 16);
    // Cage 0: cells 5 and 1 (listed out of order); cage 1: the rest.
    for (int i = 0; i < 16; i++) k->whichblock[i] = 1;
    k->whichblock[1] = k->whichblock[5] = 0;
    k->nr_blocks = 2;
    // Builds the cell lists from whichblock and nr_blocks, so both have to be set first.
    solo_blocks_fill(k);
    // Puts cell 5 ahead of cell 1 in the list. The sum must still go to cell 1, the lowest index,
    // and not to whichever cell is listed first.
    std::swap(k->blocks[0][0], k->blocks[0][1]);
    unsigned char grid[16];
    for (int i = 0; i < 16; i++) grid[i] = static_cast<unsigned char>(1 + i % 4);
    // Left without values on purpose of the check below: the zeros expected from index 2 on have
    // to be written by solo_cage_sums itself.
    int sums[16];
    solo_cage_sums(k, grid, sums);
    EXPECT_EQ(sums[1], 2 + 2);
    // Every row is 1 2 3 4, so the grid adds up to 40; cage 0 takes the two 2s, which leaves 36 at
    // cell 0.
    EXPECT_EQ(sums[0], 40 - 4);
    for (int i = 2; i < 16; i++) EXPECT_EQ(sums[i], 0);
    solo_blocks_free(k);
}

TEST(SoloGenerator, GamesKeepTheirShapes) {
    struct row {
        const char *params;
        const char *prefix;
    };
    // The prefix is the part of the text known beforehand: in the two killer rows the grid is
    // blank, as "zj" for 26 + 10 = 36 cells and "p" for 16. An empty prefix accepts any text.
    const row rows[] = {
        {"3x3y", "zzzc"},  // manual: the empty grid, no aux
        {"2x3kadt", "zj,"},
        {"2x2kdt", "p,"},  // lone cells merge into cages past cr: never listed
        {"2x2ade", ""},    // 2 x 2 grids are always Trivial
    };
    for (const row &w : rows)
        for (int seed = 0; seed < 6; seed++) {
            params_holder p(w.params);
            std::string s = std::to_string(seed);
            rng *r = rng_new(s.data(), static_cast<int>(s.size()));
            char *aux = nullptr;
            std::string desc = take_text(ops.desc_generate(p.p, r, &aux, false));
            rng_free(r);
            EXPECT_EQ(desc.compare(0, std::strlen(w.prefix), w.prefix), 0) << desc;
            EXPECT_EQ(ops.desc_check(p.p, desc.c_str()), nullptr) << w.params << " " << desc;
            if (p->manual) {
                EXPECT_EQ(aux, nullptr);
            } else {
                ASSERT_NE(aux, nullptr);
                puzzle_state *st = ops.state_create(nullptr, p.p, desc.c_str());
                // The first two fields are the highest levels the solver may use, set to the top
                // so that the limit does not stop it. The level it really needed is read from
                // d.level afterwards.
                solo_difficulty d = {SOLO_DIFF_UNREASONABLE, SOLO_KDIFF_HOUSE_SUMS, 0, 0};
                const solo_state *ss = solo_S(st);
                // The solver writes its answer into the grid it is given, so it works on a copy
                // and the position stays as it was.
                std::vector<unsigned char> g(ss->grid, ss->grid + ss->cr * ss->cr);
                solo_solver(ss->cr, ss->blocks, ss->cages, ss->x, g.data(), ss->sums, &d);
                if (std::strcmp(w.params, "2x2ade") == 0) {
                    EXPECT_EQ(d.level, SOLO_DIFF_TRIVIAL);
                }
                // Solving from the clues alone must lead to the same grid that the generator
                // stored in aux.
                EXPECT_EQ(take_text(solo_solution_text(g.data(), ss->cr * ss->cr)), aux);
                ops.state_free(st);
            }
            safe_free(aux);
        }
}

}  // namespace
