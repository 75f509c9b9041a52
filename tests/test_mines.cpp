#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/mines.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

puzzle_params *parse(const char *text) {
    puzzle_params *p = mines.params_default();
    mines.params_parse(p, text);
    return p;
}

std::string format(const puzzle_params *p, bool full) {
    char *f = mines.params_format(p, full);
    std::string s = f;
    safe_free(f);
    return s;
}

std::string check(const char *params, bool full) {
    puzzle_params *p = parse(params);
    const char *err = mines.params_check(p, full);
    mines.params_free(p);
    return err ? err : "";
}

std::string desc_check(const char *params, const std::string &desc) {
    puzzle_params *p = parse(params);
    const char *err = mines.desc_check(p, desc.c_str());
    mines.params_free(p);
    return err ? err : "";
}

const mines_state *MS(const puzzle_state *s) { return reinterpret_cast<const mines_state *>(s); }

// A layout text without start square from rows of '*' (mine) and '.'.
std::string bare_layout(const std::vector<std::string> &rows) {
    std::string bits;
    for (const std::string &r : rows) bits += r;
    std::string out = "u";
    for (size_t i = 0; i < bits.size(); i += 4) {
        int v = 0;
        for (size_t k = 0; k < 4; k++)
            v = v * 2 + (i + k < bits.size() && bits[i + k] == '*' ? 1 : 0);
        out += "0123456789abcdef"[v];
    }
    return out;
}

std::string grid_text(const puzzle_state *ps) {
    const mines_state *s = MS(ps);
    std::string out;
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            int v = s->grid[y * s->w + x];
            out += v == MINES_COVERED ? '#' : v == MINES_FLAGGED ? 'F' : v == MINES_FATAL ? 'X'
                 : v == MINES_SHOWN_MINE ? '*' : v == MINES_WRONG_FLAG ? 'W'
                 : static_cast<char>('0' + v);
        }
        out += '\n';
    }
    return out;
}

// A 5 x 5 game with four mines, laid out from the start.
//   * . . . .
//   . . . . .
//   . . . . *
//   . . . . *
//   * . . . .
struct Board : ::testing::Test {
    puzzle_params *p = nullptr;
    puzzle_state *s0 = nullptr;
    std::vector<puzzle_state *> owned;

    static std::string layout() {
        return bare_layout({"*....", ".....", "....*", "....*", "*...."});
    }
    void SetUp() override {
        p = parse("5x5n4");
        std::string desc = layout();
        ASSERT_EQ(mines.desc_check(p, desc.c_str()), nullptr);
        s0 = mines.state_create(nullptr, p, desc.c_str());
    }
    void TearDown() override {
        for (puzzle_state *s : owned) mines.state_free(s);
        mines.state_free(s0);
        mines.params_free(p);
    }
    // Applies a move; null when it does not apply.
    puzzle_state *apply(const puzzle_state *s, const char *move) {
        puzzle_state *t = mines.move_apply(s, move);
        if (t && t != s) owned.push_back(t);
        return t;
    }
};

// A Mines game played through the controller, with taps at square centres.
struct Played : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void SetUp() override {
        c = controller_create(nullptr, &mines, &recording_drawing_ops, &rec);
        start_seeded_game(c, "8x8n10", "mines-test");
        // A game reference keeps only the short form (no mine count) in the
        // long-term parameters; new games are to have ten mines too.
        puzzle_params *p = parse("8x8n10");
        controller_set_params(c, p);
        mines.params_free(p);
        int w = 600, h = 800;
        controller_fit_size(c, &w, &h, false);
        tile = controller_tile_size(c);
        controller_redraw(c);
    }
    void TearDown() override { controller_destroy(c); }

    const mines_state *state() const { return MS(controller_current_state(c)); }
    int px(int x) const { return tile / 2 + x * tile + tile / 2; }
    void tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_PRIMARY, false);
    }
    void long_tap(int x, int y) {
        controller_handle_input(c, px(x), px(y), INPUT_PRESS_SECONDARY, false);
        controller_handle_input(c, px(x), px(y), INPUT_RELEASE_SECONDARY, false);
    }
    bool mine_at(int x, int y) const { return state()->layout->mines[y * state()->w + x] != 0; }
    // Opens every safe square still covered.
    void clear_board() {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (state()->grid[y * 8 + x] == MINES_COVERED && !mine_at(x, y)) tap(x, y);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Parameters

TEST(MinesParams, ParseAndFormat) {
    struct {
        const char *text;
        int w, h, n;
        bool unique;
        const char *full, *brief;
    } cases[] = {
        {"8x8n22", 8, 8, 22, true, "8x8n22", "8x8"},
        {"10x12", 10, 12, 12, true, "10x12n12", "10x12"},
        {"10x12n5a", 10, 12, 5, false, "10x12n5a", "10x12"},
        {"9", 9, 9, 8, true, "9x9n8", "9x9"},
        {"7x6n3.5", 7, 6, 3, true, "7x6n3", "7x6"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        puzzle_params *p = parse(k.text);
        EXPECT_EQ(format(p, true), k.full);
        EXPECT_EQ(format(p, false), k.brief);
        mines.params_free(p);
    }
    // The reader never turns uniqueness back on.
    puzzle_params *p = parse("5x5a");
    mines.params_parse(p, "10x12");
    EXPECT_EQ(format(p, true), "10x12n12a");
    mines.params_free(p);
}

TEST(MinesParams, Check) {
    struct {
        const char *text;
        bool full;
        const char *err;
    } cases[] = {
        {"3x3n0", true, ""},
        {"3x3n1", true, "Too many mines for grid size"},
        {"16x16n247", true, ""},
        {"16x16n248", true, "Too many mines for grid size"},
        {"2x9n0", true, "Width and height must both be greater than two"},
        {"17x9n10", true, "Width and height must both be at most 16"},
        // Without uniqueness, or in the short check, other sizes are fine...
        {"2x9n0a", true, ""},
        {"30x16n99a", true, ""},
        {"40x40n10", false, ""},
        {"8x8n-1", true, "Mine count may not be negative"},
        // ...but every size is bounded: negative sides would make a
        // positive area, huge ones overflow it.
        {"-5x-5n2a", true, "Width and height must both be at least one"},
        {"-5x-5n2", false, "Width and height must both be at least one"},
        {"0x9n0a", true, "Width and height must both be at least one"},
        {"1001x3n0a", true, "Width and height must both be at most 1000"},
        {"100000x100000n5", false, "Width and height must both be at most 1000"},
        {"99999999999999x3n0a", true, "Width and height must both be at most 1000"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(check(k.text, k.full), k.err);
    }
}

TEST(MinesParams, PresetsAndForm) {
    const char *expected[] = {"8x8n6", "8x8n22", "10x10n10", "10x10n35", "12x12n15", "12x12n48"};
    for (int i = 0; i < 6; i++) {
        char *title;
        puzzle_params *p;
        ASSERT_TRUE(mines.preset_at(i, &title, &p));
        EXPECT_EQ(format(p, true), expected[i]);
        EXPECT_EQ(mines.params_check(p, true), nullptr);
        safe_free(title);
        mines.params_free(p);
    }
    char *title = nullptr;
    puzzle_params *p = nullptr;
    EXPECT_FALSE(mines.preset_at(6, &title, &p));
    ASSERT_TRUE(mines.preset_at(1, &title, &p));
    EXPECT_STREQ(title, "8x8, 22 mines");
    safe_free(title);
    mines.params_free(p);

    // A mine count given in percent is taken of the area.
    p = parse("10x10n5a");
    option_item *form = mines.settings_form(p);
    safe_free(form[2].text);
    form[2].text = dup_string("20%");
    puzzle_params *q = mines.settings_apply(form);
    EXPECT_EQ(format(q, true), "10x10n20");
    mines.params_free(q);
    // Whatever the texts, the percentage is worked out without overflow.
    for (int i = 0; i < 3; i++) {
        safe_free(form[i].text);
        form[i].text = dup_string("2147483647%");
    }
    q = mines.settings_apply(form);
    EXPECT_NE(mines.params_check(q, true), nullptr);
    option_items_free(form);
    mines.params_free(q);
    mines.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(MinesDesc, Check) {
    const std::string state(122, 'a');
    const std::string bits64(16, '0');
    struct {
        const char *params;
        std::string desc;
        const char *err;
    } cases[] = {
        {"8x8n10", "r10,u," + state, ""},
        {"8x8n10", "r10,a,", ""},
        {"8x8n10", "r,u," + state, "No initial mine count in game description"},
        {"8x8n10", "r10u," + state, "No ',' after initial x-coordinate in game description"},
        {"8x8n10", "r10,x," + state, "No uniqueness specifier in game description"},
        {"8x8n10", "r10,u" + state, "No ',' after uniqueness specifier in game description"},
        // The count is what the first opening lays out: it must leave the
        // nine start squares free.
        {"8x8n10", "r55,a," + state, ""},
        {"8x8n10", "r56,a," + state, "Too many mines for grid size"},
        {"8x8n10", "r99999999999999999999,a," + state, "Too many mines for grid size"},
        // A solvable layout is made only on grids the generator can serve.
        {"20x20n10", "r10,u," + state, "Width and height must both be at most 16"},
        {"20x20n10", "r10,a," + state, ""},
        {"2x9n0", "r0,u," + state, "Width and height must both be greater than two"},
        {"8x8n10", "3,4,m" + bits64, ""},
        {"8x8n10", "3,4,u" + bits64, ""},
        {"8x8n10", "m" + bits64, ""},
        {"8x8n10", "u" + bits64, ""},
        {"8x8n10", "abcd" + bits64.substr(4), ""},
        {"8x8n10", "8,4,m" + bits64, "Initial x-coordinate was out of range"},
        {"8x8n10", "3;4,m" + bits64, "No ',' after initial x-coordinate in game description"},
        {"8x8n10", "3,,m" + bits64, "No initial y-coordinate in game description"},
        {"8x8n10", "3,8,m" + bits64, "Initial y-coordinate was out of range"},
        {"8x8n10", "3,99999999999,m" + bits64, "Initial y-coordinate was out of range"},
        {"8x8n10", "3,4m" + bits64, "No ',' after initial y-coordinate in game description"},
        {"8x8n10", "3,4,m" + bits64 + "0", "Game description is wrong length"},
        {"8x8n10", "m" + bits64.substr(1), "Game description is wrong length"},
        {"8x8n10", "", "Game description is wrong length"},
        {"3x3n0", "m000", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.params) + " " + k.desc);
        EXPECT_EQ(desc_check(k.params, k.desc), k.err);
    }
}

TEST(MinesDesc, LayoutTextReadsBack) {
    rng *r = rng_new("layout", 6);
    puzzle_params *p = parse("9x7n20");
    for (int trial = 0; trial < 3; trial++) {
        unsigned char *m = mines_generate_layout(9, 7, 20, 4, 3, false, r);
        char *desc = mines_layout_desc(m, 63, 4, 3);
        ASSERT_EQ(std::strncmp(desc, "4,3,m", 5), 0);
        EXPECT_EQ(std::strlen(desc), 5u + 16u);
        EXPECT_EQ(mines.desc_check(p, desc), nullptr);
        // The private description is the part after the coordinates.
        for (const char *text : {static_cast<const char *>(desc), static_cast<const char *>(desc + 4)}) {
            puzzle_state *s = mines.state_create(nullptr, p, text);
            EXPECT_EQ(std::memcmp(MS(s)->layout->mines, m, 63), 0);
            // With the start square the game opens it at once.
            EXPECT_EQ(MS(s)->grid[3 * 9 + 4] >= 0, text == desc);
            mines.state_free(s);
        }
        safe_free(desc);
        safe_free(m);
    }
    mines.params_free(p);
    rng_free(r);
}

TEST(MinesDesc, ShortTextOnALargerGridReadsSafely) {
    // A restart builds its position from the long-term parameters, which a
    // saved game may give apart from those its description was checked with.
    // What is missing reads as free squares (before unscrambling).
    puzzle_params *p = parse("12x12n10");
    for (const char *text : {"u00", "3,4,m", "11,11,", "", "r", "r5", "r5,u"}) {
        puzzle_state *s = mines.state_create(nullptr, p, text);
        puzzle_state *t = mines.move_apply(s, "O5,5");
        ASSERT_NE(t, nullptr) << text;
        if (text[0] != 'r' && !std::strchr(text, 'm')) {
            int count = 0;
            for (int i = 0; i < 144; i++) count += MS(s)->layout->mines[i];
            EXPECT_EQ(count, 0) << text;
        }
        mines.state_free(t);
        mines.state_free(s);
    }
    mines.params_free(p);
}

// ---------------------------------------------------------------------------
// Layout generator

TEST(MinesLayout, PlacementFollowsItsDraws) {
    // Without uniqueness the layout is n draws over the squares outside the
    // start block, each taking the candidate drawn and moving the last one
    // into its place.
    rng *a = rng_new("draws", 5), *b = rng_new("draws", 5);
    const int w = 7, h = 6, n = 12, sx = 0, sy = 5;
    unsigned char *m = mines_generate_layout(w, h, n, sx, sy, false, a);
    std::vector<int> cand;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (std::abs(x - sx) > 1 || std::abs(y - sy) > 1) cand.push_back(y * w + x);
    std::vector<unsigned char> expect(w * h, 0);
    int j = static_cast<int>(cand.size());
    for (int k = 0; k < n; k++) {
        int i = rng_below(b, j);
        expect[cand[i]] = 1;
        cand[i] = cand[--j];
    }
    EXPECT_EQ(std::memcmp(m, expect.data(), w * h), 0);
    EXPECT_EQ(rng_bits(a, 32), rng_bits(b, 32));
    safe_free(m);
    rng_free(a);
    rng_free(b);
}

TEST(MinesLayout, SolvableLayoutsKeepTheStartFree) {
    struct {
        int w, h, n, sx, sy;
    } cases[] = {
        {8, 8, 22, 3, 3},   {8, 8, 0, 0, 0},   {16, 16, 99, 15, 0}, {16, 16, 247, 7, 8},
        {16, 16, 247, 0, 0}, {5, 5, 16, 2, 2}, {3, 3, 0, 1, 1},
        // Start squares at an edge with about 40% mines once made the
        // layout settle for ever in a state that every solve perturbed and
        // put back.
        {16, 8, 60, 15, 7}, {16, 3, 20, 15, 2}, {14, 4, 24, 13, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + "n" + std::to_string(k.n));
        for (const char *seed : {"100000000000000", "100000000000001", "100000000000004"}) {
            rng *r = rng_new(seed, 15);
            rng *again = rng_new(seed, 15);
            unsigned char *m = mines_generate_layout(k.w, k.h, k.n, k.sx, k.sy, true, r);
            unsigned char *m2 = mines_generate_layout(k.w, k.h, k.n, k.sx, k.sy, true, again);
            int count = 0;
            for (int y = 0; y < k.h; y++)
                for (int x = 0; x < k.w; x++) {
                    count += m[y * k.w + x];
                    if (std::abs(x - k.sx) <= 1 && std::abs(y - k.sy) <= 1) {
                        EXPECT_EQ(m[y * k.w + x], 0);
                    }
                }
            EXPECT_EQ(count, k.n);
            EXPECT_EQ(std::memcmp(m, m2, static_cast<size_t>(k.w * k.h)), 0);
            safe_free(m);
            safe_free(m2);
            rng_free(r);
            rng_free(again);
        }
    }
}

TEST(MinesLayout, MoreMinesThanRoomFillsTheRoom) {
    rng *r = rng_new("x", 1);
    unsigned char *m = mines_generate_layout(4, 3, 9, 0, 0, false, r);
    int count = 0;
    for (int i = 0; i < 12; i++) count += m[i];
    EXPECT_EQ(count, 8);  // every square outside the start block
    safe_free(m);
    rng_free(r);
}

// ---------------------------------------------------------------------------
// Moves

TEST_F(Board, OpeningFloodsCountsAndWins) {
    puzzle_state *s = apply(s0, "O2,2");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(grid_text(s),
              "#1000\n"
              "11011\n"
              "0002#\n"
              "1102#\n"
              "#101#\n");
    EXPECT_EQ(mines.outcome(s), 0);
    EXPECT_EQ(grid_text(s0), "#####\n#####\n#####\n#####\n#####\n");  // positions never change
    // The last safe square wins, and every mine is flagged.
    puzzle_state *t = apply(s, "O4,4");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(MS(t)->won);
    EXPECT_EQ(grid_text(t), "F1000\n11011\n0002F\n1102F\nF1011\n");
    EXPECT_EQ(mines.outcome(t), 1);
}

TEST_F(Board, DeathAndTheSolveMoveAfterIt) {
    puzzle_state *s = apply(apply(apply(s0, "O2,2"), "F0,0"), "F4,4");
    ASSERT_NE(s, nullptr);
    puzzle_state *dead = apply(s, "O4,2");
    ASSERT_NE(dead, nullptr);
    EXPECT_TRUE(MS(dead)->dead);
    EXPECT_EQ(mines.outcome(dead), 0);  // the player may undo
    puzzle_state *shown = apply(dead, "S");
    ASSERT_NE(shown, nullptr);
    // The mine opened, the covered mines shown, the flag on a mine kept and
    // the flag on a safe square marked wrong.
    EXPECT_EQ(grid_text(shown), "F1000\n11011\n0002X\n1102*\n*101W\n");
    EXPECT_TRUE(MS(shown)->used_solve);
    EXPECT_EQ(mines.outcome(shown), 0);
}

TEST_F(Board, SolveWhileAliveLaysTheBoardOpen) {
    const char *err = nullptr;
    char *m = mines.solve_move(s0, s0, nullptr, &err);
    ASSERT_STREQ(m, "S");
    puzzle_state *s = apply(s0, m);
    safe_free(m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(grid_text(s), "F1000\n11011\n0002F\n1102F\nF1011\n");
    EXPECT_FALSE(MS(s)->won);
    EXPECT_TRUE(MS(s)->used_solve);
    EXPECT_EQ(mines.outcome(s), 0);
}

TEST_F(Board, FlagsAndChords) {
    puzzle_state *s = apply(s0, "O2,2");
    // A flag goes on and off a covered square only.
    puzzle_state *f = apply(s, "F4,4");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(MS(f)->grid[24], MINES_FLAGGED);
    EXPECT_EQ(MS(apply(f, "F4,4"))->grid[24], MINES_COVERED);
    EXPECT_EQ(apply(s, "F2,2"), nullptr);
    EXPECT_EQ(apply(s, "F3,2"), nullptr);
    EXPECT_EQ(apply(s, "F1,1;F2,2"), nullptr);
    // A chord opens the covered squares around a number.
    puzzle_state *c = apply(apply(s, "F4,2"), "C3,3");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(MS(c)->dead);  // (4,3) held the other mine
    EXPECT_EQ(MS(c)->grid[3 * 5 + 4], MINES_FATAL);
    puzzle_state *ok = apply(apply(apply(s, "F4,2"), "F4,3"), "C3,3");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(MS(ok)->dead);
    EXPECT_EQ(MS(ok)->grid[24], 1);
}

TEST_F(Board, MovesThatDoNotApply) {
    const char *bad[] = {"X1,1", "O5,0", "O0,5", "O-1,0", "O1", "O1,", "O,1", "O1;1",
                         "F1,1;Q", "O99999999999999999999,0", "S;O1,1", "s", "SS"};
    for (const char *m : bad) {
        SCOPED_TRACE(m);
        EXPECT_EQ(mines.move_apply(s0, m), nullptr);
    }
    // Text after the coordinates is passed over; a list applies in order.
    puzzle_state *s = apply(s0, "F0,0junk;F4,4");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(MS(s)->grid[0], MINES_FLAGGED);
    EXPECT_EQ(MS(s)->grid[24], MINES_FLAGGED);
}

TEST(MinesDeferred, MinesArePlacedAtTheFirstOpening) {
    puzzle_params *p = parse("8x8n10");
    rng *r = rng_new("deferred", 8);
    char *aux = nullptr;
    char *desc = mines.desc_generate(p, r, &aux, true);
    EXPECT_EQ(aux, nullptr);
    ASSERT_EQ(std::strncmp(desc, "r10,u,", 6), 0);
    EXPECT_EQ(std::strlen(desc), 6u + 122u);
    ASSERT_EQ(mines.desc_check(p, desc), nullptr);
    puzzle_state *s = mines.state_create(nullptr, p, desc);
    const char *err = nullptr;
    EXPECT_EQ(mines.solve_move(s, s, nullptr, &err), nullptr);
    EXPECT_STREQ(err, "Game has not been started yet");
    EXPECT_EQ(mines.move_apply(s, "S"), nullptr);
    // Flags go down before the mines exist.
    puzzle_state *f = mines.move_apply(s, "F7,7");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(MS(f)->layout->mines, nullptr);
    puzzle_state *o = mines.move_apply(f, "O0,0");
    ASSERT_NE(o, nullptr);
    // The layout is shared, so the earlier positions see the mines too.
    ASSERT_NE(MS(s)->layout->mines, nullptr);
    EXPECT_EQ(MS(s)->layout->mines, MS(o)->layout->mines);
    int count = 0;
    for (int i = 0; i < 64; i++) count += MS(o)->layout->mines[i];
    EXPECT_EQ(count, 10);
    EXPECT_GE(MS(o)->grid[0], 0);

    // The same random state laid out from the same square gives the same
    // mines as the generator called directly after the two start draws.
    rng *again = rng_new("deferred", 8);
    rng_below(again, 8);
    rng_below(again, 8);
    unsigned char *m = mines_generate_layout(8, 8, 10, 0, 0, true, again);
    EXPECT_EQ(std::memcmp(m, MS(o)->layout->mines, 64), 0);
    safe_free(m);
    rng_free(again);
    for (puzzle_state *t : {o, f, s}) mines.state_free(t);
    safe_free(desc);
    rng_free(r);
    mines.params_free(p);
}

// ---------------------------------------------------------------------------
// Interface state

TEST(MinesUi, SaveAndRestore) {
    puzzle_params *p = parse("5x5n3");
    puzzle_state *s = mines.state_create(nullptr, p, "u0000000");
    struct {
        const char *text;
        const char *saved;
    } cases[] = {
        {"D3C", "D3C"}, {"D12", "D12"}, {nullptr, "D0"}, {"", "D0"}, {"X5", "D0"},
        {"D", "D0"},    {"Dx", "D0"},   {"D-3", "D0"},  {"D99999999999999999999C", "D2147483647C"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text ? k.text : "(null)");
        puzzle_ui *ui = mines.ui_create(s);
        mines.ui_restore(ui, k.text);
        char *saved = mines.ui_save(ui);
        EXPECT_STREQ(saved, k.saved);
        safe_free(saved);
        mines.ui_free(ui);
    }
    mines.state_free(s);
    mines.params_free(p);
}

// ---------------------------------------------------------------------------
// Input

// The board's interface state and view (of the shared fixture) take input
// on any of the board's positions.
struct Input : Board {
    static const int t = 20;
    std::unique_ptr<played_game> g;

    void SetUp() override {
        Board::SetUp();
        g.reset(new played_game(mines, "5x5n4", layout().c_str(), t));
    }
    // The move text for one input at (x, y) in position s: "" for none,
    // "ui" for an interface change.
    std::string input_at(const puzzle_state *s, int x, int y, int button) {
        char *m = mines.input_to_move(s, g->ui, g->view, x, y, button, false);
        if (!m) return "";
        if (m == UI_UPDATE) return "ui";
        return take_text(m);
    }
    // The same at the centre of square (x, y).
    std::string input(const puzzle_state *s, int x, int y, int button) {
        return input_at(s, t / 2 + x * t + t / 2, t / 2 + y * t + t / 2, button);
    }
    int deaths() {
        char *saved = mines.ui_save(g->ui);
        int d = std::atoi(saved + 1);
        safe_free(saved);
        return d;
    }
};

TEST_F(Input, TapsLongTapsAndChords) {
    EXPECT_EQ(input(s0, 2, 2, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(input(s0, 2, 2, INPUT_RELEASE_PRIMARY), "O2,2");
    EXPECT_EQ(deaths(), 0);
    puzzle_state *s = apply(s0, "O2,2");
    EXPECT_EQ(input(s, 4, 4, INPUT_PRESS_SECONDARY), "F4,4");
    EXPECT_EQ(input(s, 3, 3, INPUT_PRESS_SECONDARY), "");  // opened

    // A press on an opened number does not open the covered square where
    // it is released.
    EXPECT_EQ(input(s, 3, 3, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(input(s, 4, 4, INPUT_RELEASE_PRIMARY), "ui");
    // Flags incomplete: nothing but the pressed look.
    EXPECT_EQ(input(s, 3, 3, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(input(s, 3, 3, INPUT_RELEASE_PRIMARY), "ui");
    // Complete and right: the chord.
    puzzle_state *flagged = apply(apply(s, "F4,2"), "F4,3");
    EXPECT_EQ(input(flagged, 3, 3, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(input(flagged, 3, 3, INPUT_RELEASE_PRIMARY), "C3,3");
    // Complete but wrong: the move opens the mine missed, and counts a death.
    puzzle_state *wrong = apply(apply(s, "F4,2"), "F4,4");
    EXPECT_EQ(input(wrong, 3, 3, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(input(wrong, 3, 3, INPUT_RELEASE_PRIMARY), "O4,3");
    EXPECT_EQ(deaths(), 1);
    // Opening a mine by a tap is a death too; after it every input is null.
    EXPECT_EQ(input(s, 4, 2, INPUT_PRESS_PRIMARY), "ui");
    EXPECT_EQ(input(s, 4, 2, INPUT_RELEASE_PRIMARY), "O4,2");
    EXPECT_EQ(deaths(), 2);
    puzzle_state *dead = apply(s, "O4,2");
    const int buttons[] = {INPUT_PRESS_PRIMARY, INPUT_RELEASE_PRIMARY, INPUT_PRESS_SECONDARY,
                           INPUT_CURSOR_UP, INPUT_SELECT, 'n'};
    for (int b : buttons) EXPECT_EQ(input(dead, 4, 4, b), "");
    // Outside the grid.
    EXPECT_EQ(input_at(s, 2, 2, INPUT_PRESS_PRIMARY), "");
}

TEST_F(Input, CursorAndSelect) {
    EXPECT_EQ(input(s0, 0, 0, INPUT_SELECT), "ui");  // shows the cursor at (0, 0)
    EXPECT_EQ(input(s0, 0, 0, INPUT_CURSOR_RIGHT), "ui");
    EXPECT_EQ(input(s0, 0, 0, INPUT_CURSOR_DOWN), "ui");
    EXPECT_EQ(input(s0, 0, 0, INPUT_SELECT_ALT), "F1,1");
    EXPECT_EQ(input(s0, 0, 0, INPUT_SELECT), "O1,1");
    for (int i = 0; i < 9; i++) input(s0, 0, 0, INPUT_CURSOR_LEFT);  // stops at the edge
    EXPECT_EQ(input(s0, 0, 0, INPUT_SELECT), "O0,1");
    puzzle_state *s = apply(s0, "O2,2");
    EXPECT_EQ(input(s, 0, 0, INPUT_SELECT_ALT), "");  // opened
}

// ---------------------------------------------------------------------------
// Through the controller

TEST_F(Played, FirstOpeningLaysOutTheMinesAndReplacesTheDescription) {
    ASSERT_EQ(std::strncmp(controller_desc(c), "r10,u,", 6), 0);
    EXPECT_EQ(controller_last_status(c), std::string("Marked: 0 / 10"));
    tap(3, 4);
    EXPECT_EQ(controller_history_count(c), 2);
    const std::string desc = controller_desc(c);
    EXPECT_EQ(desc.substr(0, 5), "3,4,m");
    EXPECT_EQ(desc.size(), 5u + 16u);
    puzzle_params *p = parse("8x8n10");
    EXPECT_EQ(mines.desc_check(p, desc.c_str()), nullptr);
    mines.params_free(p);
    EXPECT_GE(state()->grid[4 * 8 + 3], 0);
    // The private description holds the layout without its start square.
    EXPECT_NE(saved_game_text(c).find(saved_game_record("PRIVDESC", desc.substr(4))), std::string::npos);
    // A second opening lays out nothing new.
    for (int x = 0; x < 8; x++)
        if (state()->grid[x] == MINES_COVERED && !mine_at(x, 0)) {
            tap(x, 0);
            break;
        }
    EXPECT_EQ(controller_desc(c), desc);
}

TEST_F(Played, ToAWin) {
    tap(3, 4);
    clear_board();
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!"));
    const int n = controller_history_count(c);
    tap(0, 0);
    long_tap(0, 0);
    EXPECT_EQ(controller_history_count(c), n);
}

TEST_F(Played, ToALossAndBack) {
    tap(3, 4);
    int mx = -1, my = -1;
    for (int i = 0; i < 64 && mx < 0; i++)
        if (mine_at(i % 8, i / 8)) mx = i % 8, my = i / 8;
    ASSERT_GE(mx, 0);
    tap(mx, my);
    EXPECT_TRUE(state()->dead);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_last_status(c), std::string("DEAD!  Deaths: 1"));
    // Nothing but undo helps now; the death stays counted.
    const int n = controller_history_count(c);
    tap((mx + 4) % 8, my);
    EXPECT_EQ(controller_history_count(c), n);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_FALSE(state()->dead);
    EXPECT_EQ(std::string(controller_last_status(c)).substr(0, 8), "Marked: ");
    EXPECT_NE(std::string(controller_last_status(c)).find("  Deaths: 1"), std::string::npos);
    clear_board();
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_EQ(controller_last_status(c), std::string("COMPLETED!  Deaths: 1"));
}

TEST_F(Played, LastSafeSquareIsAnnounced) {
    tap(3, 4);
    int left = -1;
    for (int i = 63; i >= 0 && left < 0; i--)
        if (state()->grid[i] == MINES_COVERED && !mine_at(i % 8, i / 8)) left = i;
    ASSERT_GE(left, 0);
    for (int i = 0; i < 64; i++)
        if (i != left && state()->grid[i] == MINES_COVERED && !mine_at(i % 8, i / 8)) tap(i % 8, i / 8);
    ASSERT_EQ(state()->grid[left], MINES_COVERED);
    EXPECT_EQ(controller_last_status(c), std::string("Marked: 0 / 10 (1 safe square remains)"));
}

TEST_F(Played, SavedAfterTheFirstOpeningReadsBackTheSameBoard) {
    tap(3, 4);
    int mx = -1;
    for (int i = 0; i < 64 && mx < 0; i++)
        if (mine_at(i % 8, i / 8) && state()->grid[i] == MINES_COVERED) mx = i;
    long_tap(mx % 8, mx / 8);
    EXPECT_EQ(state()->grid[mx], MINES_FLAGGED);
    const std::string saved = saved_game_text(c);

    controller *d = controller_create(nullptr, &mines, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(saved_game_text(d), saved);
    EXPECT_STREQ(controller_desc(d), controller_desc(c));
    const mines_state *a = state(), *b = MS(controller_current_state(d));
    EXPECT_EQ(std::memcmp(a->grid, b->grid, 64), 0);
    EXPECT_EQ(std::memcmp(a->layout->mines, b->layout->mines, 64), 0);
    // The history came back too: undo in the game read takes off the flag.
    controller_handle_input(d, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(d), 2);
    EXPECT_EQ(MS(controller_current_state(d))->grid[mx], MINES_COVERED);
    controller_destroy(d);
}

TEST_F(Played, UndoAcrossTheFirstOpening) {
    tap(3, 4);
    const std::string desc = controller_desc(c);
    const std::string after = grid_text(controller_current_state(c));
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(c), 1);
    for (int i = 0; i < 64; i++) EXPECT_EQ(state()->grid[i], MINES_COVERED);
    // The mines stay where the first opening put them.
    ASSERT_NE(state()->layout->mines, nullptr);
    controller_handle_input(c, 0, 0, INPUT_REDO, false);
    EXPECT_EQ(grid_text(controller_current_state(c)), after);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    // Opening elsewhere now plays on the same layout.
    int safe = -1;
    for (int i = 0; i < 64 && safe < 0; i++)
        if (!mine_at(i % 8, i / 8) && (std::abs(i % 8 - 3) > 1 || std::abs(i / 8 - 4) > 1)) safe = i;
    tap(safe % 8, safe / 8);
    EXPECT_EQ(controller_desc(c), desc);
    EXPECT_GE(state()->grid[safe], 0);
    // And the saved game reads back to it.
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &mines, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(grid_text(controller_current_state(d)), grid_text(controller_current_state(c)));
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
}

TEST_F(Played, NewGameUndoBringsBackTheLaidOutGame) {
    tap(3, 4);
    const std::string desc = controller_desc(c);
    const std::string board = grid_text(controller_current_state(c));
    controller_new_game(c);
    ASSERT_EQ(controller_desc(c)[0], 'r');
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_desc(c), desc);
    EXPECT_EQ(grid_text(controller_current_state(c)), board);
}

TEST_F(Played, RefusedReadLeavesTheControllerAlone) {
    tap(3, 4);
    const std::string before = saved_game_text(c);
    const std::string desc = controller_desc(c);

    // A game read from its random state lays out its mines at its first
    // MOVE, while it is being read; the description it then gives belongs
    // to that game.
    rng *other = rng_new("other", 5);
    char *state = rng_state_to_hex(other);
    rng_free(other);
    std::string head = saved_game_record("SAVEFILE", "Tessivane") + saved_game_record("VERSION", "1") +
                       saved_game_record("GAME", "Mines") + saved_game_record("PARAMS", "8x8n10") +
                       saved_game_record("CPARAMS", "8x8n10") + saved_game_record("DESC", std::string("r10,u,") + state);
    safe_free(state);
    std::string bad = head + saved_game_record("NSTATES", "3") + saved_game_record("STATEPOS", "3") +
                      saved_game_record("MOVE", "O0,0") + saved_game_record("MOVE", "Z");
    EXPECT_STREQ(load_game_text(c, bad), "Save file contained an invalid move");
    EXPECT_EQ(controller_desc(c), desc);
    EXPECT_EQ(saved_game_text(c), before);
    tap(0, 7);  // the game in the controller still plays
    EXPECT_EQ(controller_desc(c), desc);

    std::string good = head + saved_game_record("NSTATES", "2") + saved_game_record("STATEPOS", "2") +
                       saved_game_record("MOVE", "O0,0");
    ASSERT_EQ(load_game_text(c, good), nullptr);
    EXPECT_EQ(std::string(controller_desc(c)).substr(0, 5), "0,0,m");
    EXPECT_NE(saved_game_text(c).find(saved_game_record("PRIVDESC", std::string(controller_desc(c)).substr(4))),
              std::string::npos);
}

TEST_F(Played, SecondButtonIsIgnoredWhileTheFirstIsHeld) {
    const int n = controller_history_count(c);
    controller_handle_input(c, px(3), px(4), INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, px(3), px(4), INPUT_PRESS_SECONDARY, false);
    EXPECT_EQ(controller_history_count(c), n);  // no flag
    controller_handle_input(c, px(3), px(4), INPUT_DRAG_SECONDARY, false);
    controller_handle_input(c, px(3), px(4), INPUT_RELEASE_SECONDARY, false);
    EXPECT_EQ(controller_history_count(c), n + 1);
    EXPECT_GE(state()->grid[4 * 8 + 3], 0);  // the first button's release opened it
}

TEST_F(Played, RedrawsOnlyWhatChanged) {
    EXPECT_EQ(rec.count("mark_dirty"), 64 + 1);  // every square, then the area
    rec.calls.clear();
    controller_redraw(c);
    EXPECT_EQ(rec.count("mark_dirty"), 0);
    long_tap(0, 0);
    EXPECT_EQ(rec.count("mark_dirty"), 1);
    EXPECT_EQ(controller_last_status(c), std::string("Marked: 1 / 10"));
    // A press shows the square pressed.
    rec.calls.clear();
    controller_handle_input(c, px(5), px(5), INPUT_PRESS_PRIMARY, false);
    ASSERT_EQ(rec.count("mark_dirty"), 1);
    bool pressed = false;
    for (const drawn_call &k : rec.calls)
        if (k.op == "fill_rect" && k.args == std::vector<int>{px(5) - tile / 2, px(5) - tile / 2, tile, tile, 1})
            pressed = true;
    EXPECT_TRUE(pressed);
    controller_handle_input(c, px(5), px(5), INPUT_RELEASE_PRIMARY, false);
}

TEST_F(Played, DeathAndSolveDrawInsideTheAreaAtAnyTileSize) {
    tap(3, 4);
    long_tap(3, 0);
    for (int i = 0; i < 64; i++)
        if (mine_at(i % 8, i / 8) && state()->grid[i] == MINES_COVERED) {
            tap(i % 8, i / 8);
            break;
        }
    ASSERT_TRUE(state()->dead);
    ASSERT_EQ(controller_solve(c), nullptr);
    puzzle_params *p = parse("8x8n10");
    for (int t : {3, 5, 8, 13, 20}) {
        SCOPED_TRACE(t);
        int w, h;
        mines.size_for_tile(p, t, &w, &h);
        controller_fit_size(c, &w, &h, false);
        ASSERT_EQ(controller_tile_size(c), t);
        rec.calls.clear();
        controller_redraw(c);
        EXPECT_GE(rec.count("mark_dirty"), 64);
        EXPECT_EQ(rec.first_outside(w, h), "");
    }
    mines.params_free(p);
}
