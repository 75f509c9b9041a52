#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/mines.h"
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

    void SetUp() override {
        p = parse("5x5n4");
        std::string desc = bare_layout({"*....", ".....", "....*", "....*", "*...."});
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

// Starts the game that a parameter text and seed give, through the form a
// player would use.
void start_game(controller *c, const std::string &params, const char *seed) {
    std::string ref = params + "#" + seed;
    option_item items[2] = {{"Game random seed", OPT_TEXT, const_cast<char *>(ref.c_str()), 0},
                            {nullptr, OPT_END, nullptr, 0}};
    controller_new_game(c);
    ASSERT_EQ(controller_apply_form(c, FORM_SEED, items), nullptr);
    controller_new_game(c);
}

std::string save_text(const controller *c) {
    byte_buffer b = {nullptr, 0, 0};
    controller_save(c, byte_buffer_write, &b);
    std::string s(reinterpret_cast<char *>(b.data), static_cast<size_t>(b.len));
    byte_buffer_clear(&b);
    return s;
}

const char *load_text(controller *c, const std::string &s) {
    byte_cursor cur = {reinterpret_cast<const unsigned char *>(s.data()), static_cast<int>(s.size()),
                       0};
    return controller_load_save(c, byte_cursor_read, &cur);
}

std::string record(const std::string &key, const std::string &value) {
    char head[9];
    pad_copy(head, 9, key.c_str());
    return std::string(head) + ":" + std::to_string(value.size()) + ":" + value + "\n";
}

// A Mines game played through the controller, with taps at square centres.
struct Played : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    int tile = 0;

    void SetUp() override {
        c = controller_create(nullptr, &mines, &recording_drawing_ops, &rec);
        start_game(c, "8x8n10", "mines-test");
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
        {"D", "D0"},    {"Dx", "D0"},   {"D99999999999999999999C", "D2147483647C"},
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
