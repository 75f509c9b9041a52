/*
 * Checks a colour-guessing puzzle in which a hidden row of pegs is sought and each guess is scored
 * with black and white markers. Parameters, descriptions, move texts and saved interface texts are
 * tried directly on the operations table. Taps are then sent at positions worked out by a copy of
 * the view's geometry, first to a bare game and later through the controller. The input tests
 * depend on order, because a picked-up colour and a half-filled row carry over from one tap to the
 * next. Drawing is judged from recorded calls, where colour indices and radii tell pegs, dots and
 * covers apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"
#include "puzzles/rizez.h"
#include "tests/params_expect.h"
#include "tests/puzzle_fixture.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"
#include "tests/typed_game.h"

namespace {

const puzzle_ops &ops = rizez;
// Tile size for games driven without the controller. The layout helper must be given the same
// value or the computed taps would miss their targets.
const int T = 32;

// Valid just for states created by this puzzle's operations; the cast itself checks nothing.
const rizez_state *rs(const puzzle_state *s) { return reinterpret_cast<const rizez_state *>(s); }

// The description that hides a secret.
std::string desc_of(const std::vector<int> &secret) {
    // One byte per peg, holding the colour number, so four pegs come out as eight hex digits at
    // the end.
    std::vector<unsigned char> bytes(secret.begin(), secret.end());
    // The length is passed in bits, hence the factor of 8.
    bitmap_scramble(bytes.data(), static_cast<int>(bytes.size()) * 8, false);
    return take_text(hex_encode(bytes.data(), static_cast<int>(bytes.size())));
}

// Copies the colours out so the result can be compared, sorted and kept without touching the
// game's state.
std::vector<int> secret_of(const puzzle_state *s) {
    const rizez_row &r = rs(s)->secret;
    return std::vector<int>(r.colours, r.colours + r.n);
}

// Copies the first n markers of one row. Their order is that of the scoring, not that of the pegs.
std::vector<int> markers_of(const puzzle_state *s, int row) {
    const rizez_row &r = rs(s)->rows[row];
    return std::vector<int>(r.markers, r.markers + r.n);
}

// ---------------------------------------------------------------------------
// Parameters

TEST(RizezParams, ParseFormatAndCheck) {
    const char *trivial = "Trivial solutions are uninteresting";
    const char *repeats = "Disallowing multiple colours requires at least as many colours as pegs";
    // text is what gets parsed, full is how it is written back, and error is null for parameters
    // that are accepted. An empty text shows the defaults: 6 colours, 4 pegs, 10 guesses, no
    // blanks, repeats allowed.
    const struct {
        const char *text, *full, *error;
    } rows[] = {
        {"", "c6p4g10Bm", nullptr},
        {"c8p5g12Bm", "c8p5g12Bm", nullptr},
        {"c9p8g16bM", "c9p8g16bM", nullptr},
        {"p3 c4 x g2 b", "c4p3g2bm", nullptr},  // other characters skipped
        {"c6p4g10Bmb", "c6p4g10bm", nullptr},   // the last letter holds
        {"c1", "c1p4g10Bm", trivial},
        {"p1", "c6p1g10Bm", trivial},
        {"p9", "c6p9g10Bm", "Must have at most 8 pegs"},
        {"c10", "c10p4g10Bm", "Too many colours"},
        {"g0", "c6p4g0Bm", "Must have at least one guess"},
        {"g17", "c6p4g17Bm", "Must have at most 16 guesses"},
        {"c4p5M", "c4p5g10BM", repeats},
        {"c5p5M", "c5p5g10BM", nullptr},
        {"c99999999999", "c2147483647p4g10Bm", "Too many colours"},
        {"c-3", "c-3p4g10Bm", trivial},
    };
    // The same formatted text and the same error are expected in both of the places expect_params
    // checks, so each row needs them once.
    for (const auto &r : rows) expect_params(ops, {r.text, r.full, r.full, r.error, r.error});
    expect_presets(ops, {{"Standard", "c6p4g10Bm"}, {"Super", "c8p5g12Bm"}});

    // None of the five values is a default, so a field that was lost on the way through the form
    // would show up in the text written back.
    puzzle_params *p = parse_params(ops, "c7p3g9bM");
    option_item *form = ops.settings_form(p);
    const char *names[] = {"Colours", "Pegs per guess", "Guesses", "Allow blanks in guess",
                           "Allow duplicates in solution"};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(form[i].name, names[i]);
    EXPECT_STREQ(form[0].text, "7");
    // The list ends with a marker entry instead of carrying a count, and it must come straight
    // after the five fields.
    EXPECT_EQ(form[5].type, OPT_END);
    // Makes a second parameter object from the form. It is freed separately from p, and so is the
    // form itself.
    puzzle_params *q = ops.settings_apply(form);
    EXPECT_EQ(take_text(ops.params_format(q, true)), "c7p3g9bM");
    ops.params_free(q);
    option_items_free(form);
    ops.params_free(p);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST(RizezDescriptions, TheSecretIsScrambledAndChecked) {
    puzzle_params *p = parse_params(ops, "c6p4g10Bm");
    const std::string d = desc_of({1, 1, 2, 6});
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(ops.desc_check(p, d.c_str()), nullptr);
    puzzle_game g(ops, "c6p4g10Bm", d.c_str());
    EXPECT_EQ(secret_of(g.s), (std::vector<int>{1, 1, 2, 6}));
    // Four hex digits make two pegs where the parameters ask for four.
    EXPECT_STREQ(ops.desc_check(p, "0102"), "Game description is wrong length");
    EXPECT_STREQ(ops.desc_check(p, (d + "00").c_str()), "Game description is wrong length");
    // Scrambled correctly and of the right length, so the fault found is the colour 0, which
    // stands for a blank and may not occur in a secret. The next line does the same with 7, one
    // above the six colours.
    EXPECT_STREQ(ops.desc_check(p, desc_of({1, 0, 2, 3}).c_str()), "Game description is corrupted");
    EXPECT_STREQ(ops.desc_check(p, desc_of({1, 7, 2, 3}).c_str()), "Game description is corrupted");
    // Eight characters pass the length test, so the rejection here comes from the contents.
    EXPECT_STREQ(ops.desc_check(p, "zzzzzzzz"), "Game description is corrupted");
    ops.params_free(p);
}

TEST(RizezGenerator, SecretsUseTheColoursAndRepeatOnlyWhenAllowed) {
    bool repeated = false;
    for (int seed = 0; seed < 50; seed++) {
        const std::string sd = std::to_string(seed);
        // Without repeats and with as many pegs as colours: a permutation.
        std::string d = generate_desc(ops, "c5p5g10BM", sd.c_str());
        puzzle_game g(ops, "c5p5g10BM", d.c_str());
        std::vector<int> s = secret_of(g.s);
        std::sort(s.begin(), s.end());
        // Sorting removes the order; five pegs from five colours without a repeat must then read 1
        // to 5 exactly.
        EXPECT_EQ(s, (std::vector<int>{1, 2, 3, 4, 5})) << d;

        d = generate_desc(ops, "c9p8g16bm", sd.c_str());
        puzzle_game h(ops, "c9p8g16bm", d.c_str());
        s = secret_of(h.s);
        // Blanks are allowed in guesses for these parameters, but the secret still has to use real
        // colours, so 0 is a failure.
        for (int c : s) EXPECT_TRUE(c >= 1 && c <= 9);
        // A set drops equal colours, so fewer members than pegs means a repeat. One among the
        // fifty secrets is enough.
        repeated |= std::set<int>(s.begin(), s.end()).size() < s.size();
    }
    EXPECT_TRUE(repeated);
}

// ---------------------------------------------------------------------------
// Moves

TEST(RizezMoves, MarkersCountRightPlacesAndFurtherRightColours) {
    const int B = RIZEZ_BLACK, W = RIZEZ_WHITE, N = RIZEZ_NO_MARKER;
    // Blacks come first, then whites, then empty markers. For secret 1,1,2,2 and guess 1,2,1,3 the
    // first place is black. The colours share two 1s and one 2, three in all, and taking off the
    // black leaves two whites. Guessing 4,4,4,4 against 1,2,3,4 shares a single 4, already counted
    // as black, so no white follows.
    const struct {
        std::vector<int> secret;
        const char *guess;
        std::vector<int> markers;
    } rows[] = {
        {{1, 1, 2, 2}, "G1,2,1,3", {B, W, W, N}},
        {{1, 1, 2, 2}, "G2,2,1,1", {W, W, W, W}},
        {{1, 2, 3, 4}, "G1,2,3,4", {B, B, B, B}},
        {{1, 2, 3, 4}, "G5,5,5,5", {N, N, N, N}},
        {{1, 2, 3, 4}, "G4,4,4,4", {B, N, N, N}},
        {{6, 6, 6, 1}, "G1,6,2,2", {B, W, N, N}},
        {{3, 1, 3, 2}, "G3,3,1,1_", {B, W, W, N}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.guess);
        puzzle_game g(ops, "c6p4g10Bm", desc_of(r.secret).c_str());
        ASSERT_TRUE(g.play(r.guess));
        EXPECT_EQ(markers_of(g.s, 0), r.markers);
        const bool right = r.markers == std::vector<int>{B, B, B, B};
        // A winning guess leaves next on its own row, while a wrong one moves it on. Code that
        // looks for the last guess has to tell the two cases apart.
        EXPECT_EQ(rs(g.s)->next, right ? 0 : 1);
        EXPECT_EQ(rs(g.s)->result, right ? RIZEZ_SOLVED : RIZEZ_GOING);
    }
    // With blanks, an all-empty guess scores nothing and uses up a guess.
    puzzle_game g(ops, "c6p4g10bm", desc_of({1, 2, 3, 4}).c_str());
    // The zeros are blanks. They match nothing, since a secret holds colours from 1 up.
    ASSERT_TRUE(g.play("G0,0,0,0"));
    EXPECT_EQ(markers_of(g.s, 0), (std::vector<int>{N, N, N, N}));
    EXPECT_EQ(rs(g.s)->next, 1);
    // Held places are recorded with the guess.
    ASSERT_TRUE(g.play("G1_,0,3_,0"));
    // An underscore after an entry marks that place as held. The flags are kept beside the guess
    // and a blank place simply has 0.
    EXPECT_EQ(std::vector<int>(rs(g.s)->holds, rs(g.s)->holds + 4), (std::vector<int>{1, 0, 1, 0}));
}

TEST(RizezMoves, OnlyWellFormedGuessesWhileTheGameGoesOn) {
    const std::string d = desc_of({1, 2, 3, 4});
    // The long text of 20 entries goes far beyond the 8 pegs the parameters allow, so a reader
    // that stored entries before counting them would run past its row.
    const char *refused[] = {
        "G1,2,3",        // too few entries
        "G1,2,3,4,5",    // too many
        "G1,2,3,4,",     // text after the last entry
        "G1,2,3,4x",     "G1,2,3,4__", "G1,,2,3,4", "G1,2,3,7", "G1,2,0,4",  // 0 without blanks
        "G-1,2,3,4",     "G1,2,3,99999999999", "G", "", "SS", "S ", "X1,2,3,4",
        "G1,2,3,4,1,2,3,4,1,2,3,4,1,2,3,4,1,2,3,4",
    };
    for (const char *m : refused) {
        SCOPED_TRACE(m);
        puzzle_game g(ops, "c6p4g10Bm", d.c_str());
        EXPECT_FALSE(g.play(m));
    }
    // Nothing goes into a row once the game is over, however it ended.
    struct ending {
        const char *params;
        std::vector<std::string> moves;
        int result;
    } endings[] = {
        {"c6p4g10Bm", {"G1,2,3,4"}, RIZEZ_SOLVED},
        {"c6p4g2Bm", {"G1,1,1,1", "G2,2,2,2"}, RIZEZ_FAILED},
        {"c6p4g10Bm", {"S"}, RIZEZ_REVEALED},
    };
    for (const ending &e : endings) {
        puzzle_game g(ops, e.params, d.c_str());
        for (const std::string &m : e.moves) ASSERT_TRUE(g.play(m));
        EXPECT_EQ(rs(g.s)->result, e.result);
        // The outcome has the same value as the stored result in all three endings.
        EXPECT_EQ(ops.outcome(g.s), e.result);
        // The right guess and a wrong one are both tried, so the refusal cannot depend on how the
        // guess would score.
        EXPECT_FALSE(g.play("G1,2,3,4"));
        EXPECT_FALSE(g.play("G5,5,5,5"));
        // The reveal still applies, and shows the secret.
        EXPECT_TRUE(g.play("S"));
        EXPECT_EQ(ops.outcome(g.s), RIZEZ_REVEALED);
    }
    puzzle_game g(ops, "c6p4g10Bm", d.c_str());
    const char *error = nullptr;
    // Returns the move text and does not need the secret in it, since the state already holds it.
    EXPECT_EQ(g.solve(&error), "S");
}

// ---------------------------------------------------------------------------
// Interface texts

TEST(RizezUi, TheHalfEnteredGuessIsSavedAndOnlySoundTextsRestoreIt) {
    puzzle_game g(ops, "c6p4g10Bm", desc_of({1, 2, 3, 4}).c_str());
    const struct {
        const char *text;
        const char *after;  // ui_save afterwards
    } rows[] = {
        {"1,0,3_,2", "1,0,3_,2"},
        {"5,6", "5,6,0,0"},           // the first places only
        {"", "0,0,0,0"},
        {"1,2,3,4,5", "0,0,0,0"},     // more entries than places
        {"1,7,0,0", "0,0,0,0"},       // a colour the game does not have
        {"1,-1", "0,0,0,0"},
        {"1,2147483648", "0,0,0,0"},  // too large to read
        {"1;2", "0,0,0,0"},
        {"9999999999999999999999,1", "0,0,0,0"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        // A fresh interface for each text, so the zeros expected after a rejected one show that
        // nothing was kept. With "1,7,0,0" the valid 1 in front must not survive.
        puzzle_ui *ui = ops.ui_create(g.s);
        ops.ui_restore(ui, r.text);
        // The saved form is a guess without its leading G, with an underscore for held places.
        EXPECT_EQ(take_text(ops.ui_save(ui)), r.after);
        ops.ui_free(ui);
    }
}

// ---------------------------------------------------------------------------
// Input and drawing

// Where things are on the screen for a tile size, as the view lays them out.
struct layout {
    int t, gap, pitch, border, palette_y, board_x, board_y, pegs, guesses;
    layout(const puzzle_ops &o, const char *params, int tile) : t(tile) {
        puzzle_params *p = parse_params(o, params);
        const rizez_params *rp = reinterpret_cast<const rizez_params *>(p);
        int w, h;
        o.size_for_tile(p, tile, &w, &h);
        // Integer division: tile size 32 gives a gap of 3 and a pitch of 35, while sizes below 10
        // have no gap at all.
        gap = t / 10;
        pitch = t + gap;
        border = t / 2;
        pegs = rp->pegs;
        guesses = rp->guesses;
        // The palette column is centred in the height and has one slot more than there are
        // colours. Slots are numbered from 0 and colour i sits in slot i, so the first colour is
        // one pitch down.
        palette_y = (h - (rp->colours + 1) * pitch + gap) / 2;
        board_x = border + 2 * t;
        // The extra row below the guesses is the one for the secret, which is why the height used
        // is guesses + 1 rows.
        board_y = (h - (guesses + 1) * pitch) / 2;
        o.params_free(p);
    }
    // The helpers return x and store y through the pointer. This one and place() aim at the centre
    // of a tile, so rounding at small sizes does not matter.
    int palette(int i, int *y) const {
        *y = palette_y + i * pitch + t / 2;
        return border + t / 2;
    }
    int place(int i, int row, int *y) const {
        *y = board_y + row * pitch + t / 2;
        return board_x + i * pitch + t / 2;
    }
    // The scoring box begins one gap after the last place. Two pixels further in is enough to hit
    // it: with tile size 32 and 4 pegs, x is 80 + 140 + 3 + 2 = 225.
    int box(int row, int *y) const {
        *y = board_y + row * pitch + t / 2;
        return board_x + pegs * pitch + gap + 2;
    }
    // Top of the secret row's pegs. With 10 guesses and tile size 32 it lies 350 + 3 + 2 = 355
    // pixels below board_y.
    int secret_y() const { return board_y + guesses * pitch + gap + 2; }
};

// Ties a played game to a layout built from the same parameters and tile size, so taps can be
// named by palette colour, place and row.
struct game : played_game {
    layout at;
    game(const char *params, const std::vector<int> &secret)
        : played_game(rizez, params, desc_of(secret).c_str(), T), at(rizez, params, T) {}
    // The press goes through act, which also carries out a move it returns: after box(0) yields a
    // guess, row 1 is the one being filled.
    std::string palette(int i) {
        int y;
        const int x = at.palette(i, &y);
        return act(x, y, INPUT_PRESS_PRIMARY);
    }
    std::string place(int i, int row) {
        int y;
        const int x = at.place(i, row, &y);
        return act(x, y, INPUT_PRESS_PRIMARY);
    }
    std::string box(int row) {
        int y;
        const int x = at.box(row, &y);
        return act(x, y, INPUT_PRESS_PRIMARY);
    }
    std::string saved() const { return take_text(ops.ui_save(ui)); }
};

TEST(RizezInput, PickFillAndSubmit) {
    game g("c6p4g10Bm", {1, 2, 3, 4});
    g.redraw();
    EXPECT_EQ(g.place(0, 0), "(null)");  // nothing picked up
    EXPECT_EQ(g.palette(3), UI_UPDATE_TEXT);
    EXPECT_EQ(g.place(0, 0), UI_UPDATE_TEXT);
    EXPECT_EQ(g.place(2, 0), UI_UPDATE_TEXT);
    // One pick-up fills two places, so placing a colour does not put it down.
    EXPECT_EQ(g.saved(), "3,0,3,0");
    // Not yet complete: the box drops the colour.
    EXPECT_EQ(g.box(0), UI_UPDATE_TEXT);
    // Nothing is held after the press on the box, so a press on an empty place has no effect.
    EXPECT_EQ(g.place(1, 0), "(null)");
    // The same palette peg twice drops it too.
    g.palette(5);
    EXPECT_EQ(g.palette(5), UI_UPDATE_TEXT);
    EXPECT_EQ(g.place(1, 0), "(null)");
    g.palette(5);
    g.place(1, 0);
    g.place(3, 0);
    // Only a guess that may be made turns its box grey.
    g.redraw();
    int y;
    const int bx = g.at.box(0, &y);
    bool grey = false;
    // In a recorded rectangle, entries 0 and 2 are the left edge and the width and entry 4 is the
    // colour index. The test asks whether a rectangle of colour 3 spans the x of the scoring box.
    for (const auto &c : g.calls("fill_rect")) grey |= c[4] == 3 && c[0] <= bx && bx < c[0] + c[2];
    EXPECT_TRUE(grey);
    EXPECT_EQ(g.box(0), "G3,5,3,5");
    // The new row starts empty; an earlier peg gives its colour, an empty
    // place of an earlier row nothing, and other buttons nothing at all.
    EXPECT_EQ(g.saved(), "0,0,0,0");
    // Row 0 has been submitted, so its peg is a source and not a place to fill. It hands over
    // colour 5, which the next line puts into row 1.
    EXPECT_EQ(g.place(1, 0), UI_UPDATE_TEXT);
    EXPECT_EQ(g.place(0, 1), UI_UPDATE_TEXT);
    EXPECT_EQ(g.saved(), "5,0,0,0");
    int px;
    px = g.at.place(0, 1, &y);
    EXPECT_EQ(g.input(px, y, INPUT_PRESS_SECONDARY), "(null)");
    EXPECT_EQ(g.input(px, y, INPUT_RELEASE_PRIMARY), "(null)");
    // Anywhere else drops the colour.
    EXPECT_EQ(g.act(1, 1, INPUT_PRESS_PRIMARY), UI_UPDATE_TEXT);
    EXPECT_EQ(g.place(1, 1), "(null)");
}

TEST(RizezInput, WithoutRepeatsARepeatedColourCannotBeSubmitted) {
    game g("c6p4g10BM", {1, 2, 3, 4});
    g.palette(1);
    for (int i = 0; i < 4; i++) g.place(i, 0);
    // All four places are filled, but with the same colour. The box then acts as it does for an
    // incomplete row and gives no move.
    EXPECT_EQ(g.box(0), UI_UPDATE_TEXT);
    // With blanks, one filled place is enough.
    game h("c6p4g10bm", {1, 2, 3, 4});
    h.palette(2);
    h.place(1, 0);
    // The unfilled places go into the move as 0, which these parameters permit.
    EXPECT_EQ(h.box(0), "G0,2,0,0");
}

TEST(RizezDrawing, ColoursCarryTheirDotsAndTheLayoutFits) {
    game g("c9p8g16bm", {1, 2, 3, 4, 5, 6, 7, 8});
    g.redraw();
    int w, h;
    g.area(&w, &h);
    EXPECT_EQ(g.drawn.rec.first_outside(w, h), "");
    // Each palette colour v: its disc, then v dots of radius r / 7.
    const int r = (T - 1) / 2, dot = r / 7;
    int dots = 0;
    for (const auto &c : g.calls("circle")) dots += c[2] == dot;
    EXPECT_EQ(dots, 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9);
    // The secret row is covered while the game goes on.
    int covers = 0;
    // Looks for rectangles of colour 6 that start at or above the secret row and are wider than
    // one tile, which leaves out the small ones.
    for (const auto &c : g.calls("fill_rect")) covers += c[4] == 6 && c[1] <= g.at.secret_y() && c[2] > T;
    EXPECT_EQ(covers, 1);
    EXPECT_EQ(g.status(), "");

    int n;
    float *colours = ops.colour_table(nullptr, &n);
    // The expected list below has one level per colour, used for red, green and blue alike, hence
    // 18 * 3 values and the i / 3.
    ASSERT_EQ(n, 18);
    const float grey[18] = {1, 0, 0, 0.5f, 0.9f, 0, 0.75f, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 0.3f, 0.5f, 0.7f, 0, 1};
    for (int i = 0; i < 18 * 3; i++) EXPECT_FLOAT_EQ(colours[i], grey[i / 3]) << i;
    // The table is allocated for the caller, who has to free it.
    safe_free(colours);

    // Small tiles and the extreme shapes stay inside the area.
    for (const char *params : {"c2p2g1Bm", "c9p2g1bm", "c2p8g16Bm"})
        for (int t : {2, 3, 5, 9, 64}) {
            // At sizes 2, 3 and 5 the gap and the dot radius are both 0 by integer division, so
            // these are the cases where a drawing step with a minimum size could stick out.
            played_game k(rizez, params, generate_desc(rizez, params, "1").c_str(), t);
            k.redraw();
            k.area(&w, &h);
            EXPECT_EQ(k.drawn.rec.first_outside(w, h), "") << params << " " << t;
        }
}

// ---------------------------------------------------------------------------
// Through the controller

struct RizezGame : controller_game {
    // A pointer, because the tile size needed to build it is known just after the game has been
    // opened. It is null until start has run, and deleting null is harmless.
    layout *at = nullptr;
    const rizez_state *state() const { return rs(controller_current_state(c)); }
    void start(const char *params, const std::vector<int> &secret) {
        open(ops, params, desc_of(secret).c_str());
        at = new layout(ops, params, tile);
    }
    void TearDown() override {
        delete at;
        controller_game::TearDown();
    }
    void palette(int i) {
        int y;
        const int x = at->palette(i, &y);
        press_at(x, y, false);
    }
    // Aims at the row that state()->next names at this moment, so a row index need not be passed
    // but a finished row cannot be reached through it.
    void place(int i) {
        int y;
        const int x = at->place(i, state()->next, &y);
        press_at(x, y, false);
    }
    void submit() {
        int y;
        const int x = at->box(state()->next, &y);
        press_at(x, y, false);
    }
    // Enters and submits a guess by taps.
    void guess(const std::vector<int> &colours) {
        for (size_t i = 0; i < colours.size(); i++) {
            palette(colours[i]);
            place(static_cast<int>(i));
            palette(colours[i]);  // put the colour down again
        }
        submit();
    }
    // The pegs drawn on the secret row since the calls were cleared: the
    // fill colours of the large discs there.
    std::vector<int> secret_drawn() const {
        std::vector<int> out;
        const int r = (tile - 1) / 2;
        for (const drawn_call &d : rec.calls)
            if (d.op == "circle" && d.args[2] == r && d.args[1] == at->secret_y() + r)
                out.push_back(d.args[3] - 6);
        return out;
    }
    // The covering rectangle has to start above the pegs and reach past their middle, so a thin
    // line drawn near the row does not count.
    bool secret_covered() const {
        bool covered = false;
        for (const drawn_call &d : rec.calls)
            if (d.op == "fill_rect" && d.args[4] == 6 && d.args[1] < at->secret_y() &&
                d.args[1] + d.args[3] > at->secret_y() + tile / 2)
                covered = true;
        return covered;
    }
};

TEST_F(RizezGame, AGameWonByTaps) {
    start("c6p4g10Bm", {1, 1, 2, 2});
    guess({1, 2, 1, 3});
    // Stops the test before row 0 is read if the guess was not accepted, since the row would then
    // hold no scored guess.
    ASSERT_EQ(state()->next, 1);
    const rizez_row &first = state()->rows[0];
    EXPECT_EQ(std::vector<int>(first.colours, first.colours + 4), (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(std::vector<int>(first.markers, first.markers + 4),
              (std::vector<int>{RIZEZ_BLACK, RIZEZ_WHITE, RIZEZ_WHITE, RIZEZ_NO_MARKER}));
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_STREQ(controller_last_status(c), "");
    // Leaves just the drawing of the winning guess, so the discs read below are those uncovered by
    // it.
    rec.calls.clear();
    guess({1, 1, 2, 2});
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_STREQ(controller_last_status(c), "SOLVED!");
    EXPECT_EQ(secret_drawn(), (std::vector<int>{1, 1, 2, 2}));
    // Once won, taps make no moves.
    const int moves = controller_history_count(c);
    palette(3);
    place(0);
    submit();
    EXPECT_EQ(controller_history_count(c), moves);
}

TEST_F(RizezGame, AGameLostByTapsShowsTheSecretUntilUndone) {
    start("c6p4g3Bm", {4, 5, 6, 1});
    guess({1, 2, 3, 4});
    guess({4, 5, 6, 2});
    EXPECT_EQ(controller_outcome(c), 0);
    // The calls have not been cleared in this test so far, so no drawing since the start has shown
    // a secret peg.
    EXPECT_TRUE(secret_drawn().empty());
    rec.calls.clear();
    // The right colours with the last two swapped. It is the third of three guesses, so being
    // close does not help and the game is lost.
    guess({4, 5, 1, 6});
    EXPECT_EQ(state()->result, RIZEZ_FAILED);
    EXPECT_EQ(controller_outcome(c), -1);
    EXPECT_STREQ(controller_last_status(c), "FAILED!");
    EXPECT_EQ(secret_drawn(), (std::vector<int>{4, 5, 6, 1}));

    rec.calls.clear();
    // Undo returns to the state with two guesses made. The outcome and status follow, and the
    // cover has to be painted again over the pegs just shown.
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_STREQ(controller_last_status(c), "");
    EXPECT_TRUE(secret_covered());
    EXPECT_TRUE(secret_drawn().empty());
    // The last guess can be made again.
    guess({4, 5, 6, 1});
    EXPECT_EQ(controller_outcome(c), 1);
}

TEST_F(RizezGame, AHalfEnteredGuessIsSavedWithTheGame) {
    start("c6p4g10Bm", {1, 2, 3, 4});
    guess({6, 6, 6, 6});
    palette(3);
    place(0);
    // Pressing another colour while 3 is held switches to that colour; the drop happens when the
    // held one is pressed again.
    palette(5);
    place(2);
    const std::string text = saved_game_text(c);
    // The unfinished row is stored as an interface record of its own, since no move has been made
    // for it yet.
    EXPECT_NE(text.find(saved_game_record("UI", "3,0,5,0")), std::string::npos);

    controller *d = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    ASSERT_EQ(load_game_text(d, text), nullptr);
    // The fixture's helpers and TearDown work on c, so the loaded controller takes its place and
    // the earlier one is destroyed right away. Each controller is thus destroyed once.
    std::swap(c, d);
    controller_destroy(d);
    // The new controller has not been given a size yet, so it is fitted before any tap. The layout
    // from start is kept, as the parameters are the same.
    fit();
    // The two places still hold their colours: filling the other two makes
    // the guess.
    palette(1);
    place(1);
    place(3);
    submit();
    // Two rows are now scored: the one made before saving and the one completed after loading.
    ASSERT_EQ(state()->next, 2);
    const rizez_row &row = state()->rows[1];
    EXPECT_EQ(std::vector<int>(row.colours, row.colours + 4), (std::vector<int>{3, 1, 5, 1}));
}

}  // namespace
