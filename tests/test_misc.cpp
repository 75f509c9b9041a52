/*
 * Exercises small helpers for shuffling, byte swapping, number and hex text, colours and option
 * forms through gtest, mostly by running a table of inputs and comparing each result with a
 * hand-worked one. The readers take a pointer to the text position and move it, so the rows give
 * both a value and how far reading got. Helpers that return new memory hand it to the caller, and
 * the tests release it with safe_free or the matching free function. No state is shared between
 * tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"

// Two generators built from the same seed yield the same stream, so one can drive the shuffle
// while the other replays the expected draws.
TEST(Misc, ShuffleDrawsExactlyNMinusOneTimes) {
    for (int n : {0, 1, 2, 10}) {
        rng *a = rng_new("s", 1), *b = rng_new("s", 1);
        std::vector<int> v(n);
        for (int i = 0; i < n; i++) v[i] = i;
        shuffle_array(v.data(), n, sizeof(int), a);
        // Replay the draws by hand on the second generator.
        std::vector<int> w(n);
        for (int i = 0; i < n; i++) w[i] = i;
        // The index drawn lies in 0 to i, so an element may stay in place. For n = 10 this makes
        // nine draws, and for n = 0 or 1 none.
        for (int i = n - 1; i > 0; i--) std::swap(w[i], w[rng_below(b, i + 1)]);
        EXPECT_EQ(v, w);
        // Equal next bits show that both generators have consumed the same amount; an extra draw
        // in shuffle_array would put them out of step even if the order matched.
        EXPECT_EQ(rng_bits(a, 32), rng_bits(b, 32)) << n;
        rng_free(a);
        rng_free(b);
    }
}

TEST(Misc, SwapBlocksAcrossChunks) {
    std::vector<unsigned char> a(1000), b(1000);
    // Each b byte is 255 minus the a byte at the same index, so the two differ everywhere and a
    // skipped byte would be noticed.
    for (int i = 0; i < 1000; i++) a[i] = static_cast<unsigned char>(i), b[i] = static_cast<unsigned char>(255 - i % 256);
    auto a0 = a, b0 = b;
    swap_blocks(a.data(), b.data(), 1000);
    EXPECT_EQ(a, b0);
    EXPECT_EQ(b, a0);
    swap_blocks(a.data(), b.data(), 0);
    EXPECT_EQ(a, b0);
}

TEST(Misc, SwapBlocksSmallSizesSwapOnlyTheirBytes) {
    // The sizes sit on and beside multiples of 16, where a block copy hands over to its remainder:
    // 15, 16, 17, and 33 = 2 * 16 + 1.
    for (int n : {1, 4, 8, 15, 16, 17, 33}) {
        std::vector<unsigned char> a(40), b(40);
        for (int i = 0; i < 40; i++) a[i] = static_cast<unsigned char>(i), b[i] = static_cast<unsigned char>(100 + i);
        auto a0 = a, b0 = b;
        swap_blocks(a.data(), b.data(), n);
        for (int i = 0; i < 40; i++) {
            // The buffers hold 0 to 39 and 100 to 139, so a byte's value tells which one it came
            // from. Bytes from n on must stay put.
            EXPECT_EQ(a[i], i < n ? b0[i] : a0[i]) << n << " " << i;
            EXPECT_EQ(b[i], i < n ? a0[i] : b0[i]) << n << " " << i;
        }
    }
}

TEST(Misc, CursorStepClampsOrWraps) {
    struct {
        int button, x, y;
        bool wrap;
        int ex, ey;
    } cases[] = {
        {INPUT_CURSOR_LEFT, 0, 0, false, 0, 0},
        {INPUT_CURSOR_LEFT, 0, 0, true, 4, 0},
        {INPUT_CURSOR_UP, 2, 0, true, 2, 2},
        {INPUT_CURSOR_DOWN, 2, 2, false, 2, 2},
        {INPUT_CURSOR_RIGHT, 4, 1, true, 0, 1},
        {INPUT_CURSOR_RIGHT | INPUT_MOD_1, 1, 1, false, 1, 1},
        {'a', 1, 1, false, 1, 1},
    };
    for (auto &c : cases) {
        int x = c.x, y = c.y;
        // The grid is 5 wide and 3 high, so x runs 0 to 4 and y 0 to 2. Right from x = 4 wraps to
        // 0, while down from y = 2 without wrap stays at 2. A modified arrow or a letter moves
        // nothing.
        cursor_step(c.button, &x, &y, 5, 3, c.wrap);
        EXPECT_EQ(x, c.ex) << c.button;
        EXPECT_EQ(y, c.ey) << c.button;
    }
}

TEST(Misc, DecimalReaders) {
    struct row {
        const char *text;
        bool ok;
        int value;
        int used;  // characters read
    };
    const row rows[] = {
        {"12,3", true, 12, 2},   {" -7x", true, -7, 3},       {"+5", true, 5, 2},
        {"-", false, 0, 0},      {"x1", false, 0, 0},         {"", false, 0, 0},
        {"2147483647", true, 2147483647, 10}, {"2147483648", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
    };
    for (const row &w : rows) {
        const char *p = w.text;
        int v = 0;
        EXPECT_EQ(decimal_read(&p, &v), w.ok) << w.text;
        // A refused number leaves the pointer at the start. For " -7x" the space and sign count
        // too, giving 3.
        EXPECT_EQ(p - w.text, w.used) << w.text;
        if (w.ok) {
            EXPECT_EQ(v, w.value) << w.text;
        }
    }
    EXPECT_EQ(decimal_value("42j"), 42);
    // Unlike decimal_read, which refuses a number outside the int range, this one clamps to the
    // nearest limit.
    EXPECT_EQ(decimal_value("99999999999999999999"), 2147483647);
    EXPECT_EQ(decimal_value("-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(decimal_value("x"), 0);

    // Lists with single commas between the numbers; anything may follow.
    struct list_row {
        const char *text;
        int count;
        bool ok;
        int v[3];
    };
    const list_row lists[] = {
        {"3,-1,12", 3, true, {3, -1, 12}}, {"3, 4,5x", 3, true, {3, 4, 5}},
        {"3,4", 3, false, {}},             {"3,,4,5", 3, false, {}},
        {"3;4;5", 3, false, {}},           {"1,2147483648,3", 3, false, {}},
        {"7", 1, true, {7}},               {"", 1, false, {}},
    };
    for (const list_row &l : lists) {
        int v[3] = {0, 0, 0};
        EXPECT_EQ(decimal_read_list(l.text, v, l.count), l.ok) << l.text;
        // Values are compared only for accepted lists, so what a refused list leaves in v is not
        // pinned down.
        for (int i = 0; l.ok && i < l.count; i++) EXPECT_EQ(v[i], l.v[i]) << l.text;
    }
    for (int v : {0, -7, 2147483647, -2147483647 - 1}) {
        char *t = decimal_text(v);
        EXPECT_EQ(std::string(t), std::to_string(v));
        safe_free(t);
    }
}

TEST(Misc, ColourTablesAreNewCopies) {
    static const float rgb[2][3] = {{1.0f, 0.5f, 0.25f}, {0.0f, 0.75f, 1.0f}};
    int n = 0;
    float *c = colour_table_copy(rgb, 2, &n);
    ASSERT_EQ(n, 2);
    // Two colours of three floats each make six values.
    EXPECT_EQ(std::vector<float>(c, c + 6),
              (std::vector<float>{1.0f, 0.5f, 0.25f, 0.0f, 0.75f, 1.0f}));
    safe_free(c);
    static const float grey[3] = {1.0f, 0.25f, 0.0f};
    // n still holds 2 from the first call, so the count of 3 has to be written afresh. Each grey
    // is repeated for all three channels.
    c = colour_table_greys(grey, 3, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::vector<float>(c, c + 9),
              (std::vector<float>{1.0f, 1.0f, 1.0f, 0.25f, 0.25f, 0.25f, 0.0f, 0.0f, 0.0f}));
    safe_free(c);
}

TEST(Misc, DecimalTextAndDigitEnds) {
    char *t = decimal_text(0);
    EXPECT_STREQ(t, "0");
    safe_free(t);
    t = decimal_text(-2147483647 - 1);
    EXPECT_STREQ(t, "-2147483648");
    safe_free(t);
    const char *s = "123x";
    EXPECT_EQ(digits_end(s), s + 3);
    // A sign is not a digit, so the result is the start of the text.
    EXPECT_STREQ(digits_end("-5"), "-5");
    EXPECT_EQ(*digits_end(""), '\0');
}

TEST(Misc, DecimalPairsWithinTheIntRange) {
    struct row {
        const char *text;
        bool ok;
        int x, y;
        int used;  // characters read when ok
    };
    const row rows[] = {
        {"3,4", true, 3, 4, 3},           {" -3, +4;", true, -3, 4, 7},
        {"2147483647,0", true, 2147483647, 0, 12},
        {"3", false, 0, 0, 0},            {"3;4", false, 0, 0, 0},
        {"3,", false, 0, 0, 0},           {",4", false, 0, 0, 0},
        {"2147483648,0", false, 0, 0, 0}, {"0,99999999999", false, 0, 0, 0},
        {"3 ,4", false, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        const char *p = r.text;
        int x = 0, y = 0;
        ASSERT_EQ(decimal_pair_read(&p, &x, &y), r.ok);
        if (r.ok) {
            EXPECT_EQ(x, r.x);
            EXPECT_EQ(y, r.y);
            // In " -3, +4;" the seven characters are the space, -3, the comma, a space and +4. A
            // space may follow the comma but not precede it, as "3 ,4" is refused.
            EXPECT_EQ(p - r.text, r.used);
        }
    }
}

TEST(Misc, DigitRunsAndGridSizes) {
    const char *p = "99999999999999x";
    EXPECT_EQ(digits_read_capped(&p, 100), 101);  // held at cap + 1, never wrapped
    EXPECT_STREQ(p, "x");
    EXPECT_EQ(digits_read_capped(&p, 100), 0);  // no digits: nothing read
    EXPECT_STREQ(p, "x");
    // A cap near the top of the int range: cap + 1 times ten would not fit.
    p = "99999999999999";
    EXPECT_EQ(digits_read_capped(&p, INT_MAX - 1), INT_MAX);
    p = "536870912";
    // The number is exactly cap + 1, so the held value and the true one coincide.
    EXPECT_EQ(digits_read_capped(&p, 536870911), 536870912);
    EXPECT_STREQ(digits_end("12ab"), "ab");

    struct row {
        const char *text;
        int w, h;
        const char *rest;
    } rows[] = {
        {"7x12de", 7, 12, "de"},
        {"9", 9, 9, ""},
        {"5xq", 5, 0, "q"},
        {"x3", 0, 3, ""},
        {"99999999999x1", 2147483647, 1, ""},
    };
    for (const row &r : rows) {
        // Starting from -1 shows that both sides are written even when the text lacks one: "5xq"
        // must give a height of 0, and "9" copies its width.
        int w = -1, h = -1;
        EXPECT_STREQ(grid_size_parse(r.text, &w, &h), r.rest) << r.text;
        EXPECT_EQ(w, r.w) << r.text;
        EXPECT_EQ(h, r.h) << r.text;
    }
}

TEST(Misc, GridSizeTextAndForm) {
    char *text = grid_size_text(7, 12);
    EXPECT_STREQ(text, "7x12");
    safe_free(text);
    // The third argument reserves room for that many further items before the end marker; left
    // out, as below, it reserves none.
    option_item *form = grid_size_form(5, 9, 1);
    EXPECT_STREQ(form[0].name, "Width");
    EXPECT_STREQ(form[0].text, "5");
    EXPECT_STREQ(form[1].name, "Height");
    EXPECT_STREQ(form[1].text, "9");
    EXPECT_EQ(form[1].type, OPT_TEXT);
    // The puzzle's own item comes next; the form ends after it.
    EXPECT_EQ(form[2].type, OPT_END);
    EXPECT_EQ(form[3].type, OPT_END);
    // The text must be allocated, because option_items_free releases the text of OPT_TEXT items
    // along with the form.
    form[2] = {"Mines", OPT_TEXT, decimal_text(10), 0};
    option_items_free(form);
    form = grid_size_form(3, 4);
    EXPECT_EQ(form[2].type, OPT_END);
    option_items_free(form);
}

TEST(Misc, HexEncodeDecode) {
    unsigned char bytes[2] = {0x00, 0xab};
    char *text = hex_encode(bytes, 2);
    EXPECT_STREQ(text, "00ab");
    unsigned char *back = hex_decode("00AB", 2);
    // The first byte is 0, so a string comparison would stop there; memcmp checks both.
    EXPECT_EQ(memcmp(back, bytes, 2), 0);
    safe_free(back);
    back = hex_decode("zz1g", 2);  // non-digits read as 0
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 0x10);
    safe_free(back);
    safe_free(text);
}

TEST(Misc, PadCopy) {
    // Eight characters and the terminator: "UI" gets six spaces, and "SAVEFILE" fits with no
    // padding.
    char buf[9];
    pad_copy(buf, 9, "UI");
    EXPECT_STREQ(buf, "UI      ");
    pad_copy(buf, 9, "SAVEFILE");
    EXPECT_STREQ(buf, "SAVEFILE");
}

TEST(Misc, ColoursWithHighlights) {
    float c[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // An index of -1 means that shade is not wanted. The background is 1/1.2, about 0.833, so that
    // a highlight 1.2 times as bright reaches exactly 1.0; the lowlight is 0.8 of it.
    colours_with_highlights(nullptr, c, 0, -1, 2);
    EXPECT_NEAR(c[0], 1 / 1.2, 1e-6);
    EXPECT_EQ(c[3], -1);  // the highlight slot is left alone
    EXPECT_NEAR(c[6], 0.8 / 1.2, 1e-6);
    colours_with_highlights(nullptr, c, 0, 1, -1);
    EXPECT_NEAR(c[3], 1.0, 1e-6);
}

TEST(Misc, FreeingFormsAndKeys) {
    option_item *items = static_cast<option_item *>(safe_malloc(3 * sizeof(option_item)));
    items[0] = {"Width", OPT_TEXT, dup_string("7"), 0};
    // A choice item's text is a constant here, so freeing must look at the type and leave it
    // alone.
    items[1] = {"Mode", OPT_CHOICE, const_cast<char *>(":A:B"), 1};
    items[2] = {nullptr, OPT_END, nullptr, 0};
    option_items_free(items);  // leaks or frees a constant only under a sanitizer's eye
    key_binding *keys = static_cast<key_binding *>(safe_malloc(2 * sizeof(key_binding)));
    keys[0] = {dup_string("1"), '1'};
    keys[1] = {nullptr, 8};
    // Keys have no end marker, so the count is passed; a null label is allowed.
    key_bindings_free(keys, 2);
}
