/*
 * Drives the puzzle engine's controller through its public calls, and now and then its internal
 * fields, using a small counting puzzle whose moves add to a total. The Engine fixture gives each
 * of its tests a fresh controller drawing into a recorder, so a test can act and then check the
 * total, the history, the logged puzzle calls or the recorded drawing calls. Saved games are built
 * by hand from length-prefixed records, or written by one controller and read by another. Variants
 * of the puzzle come from copying its operation table and changing the copy, and settings from the
 * environment are set only for the life of a scope. The puzzle's event log is shared by all
 * controllers, so tests clear it or note its counts just before the step they measure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/controller.h"
#include "engine/controller_internal.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "tests/counter_puzzle.h"
#include "tests/puzzle_harness.h"
#include "tests/recording_drawing.h"

namespace {

// Sets an environment variable for the life of the object.
struct scoped_env {
    // Kept as a copy because the destructor needs the name again, after the caller's pointer may
    // be gone.
    std::string name;
    // The last argument of setenv makes it overwrite a value that is already there.
    scoped_env(const char *n, const char *v) : name(n) { setenv(n, v, 1); }
    // Removes the variable outright; a value it had before the object was made does not come back.
    ~scoped_env() { unsetenv(name.c_str()); }
};

// The controller is rebuilt for each test and starts without a game, so a test that needs one
// calls controller_new_game itself.
struct Engine : ::testing::Test {
    recording_drawing rec;
    controller *c = nullptr;
    void SetUp() override {
        // The event log is global and still holds what earlier tests caused, so it is emptied
        // before the controller can add to it.
        counter_events.clear();
        c = controller_create(nullptr, &counter_puzzle, &recording_drawing_ops, &rec);
    }
    void TearDown() override { controller_destroy(c); }
    // The sum held by the position on show, which follows undo, redo and restart rather than the
    // end of the history.
    int total() { return counter_total(controller_current_state(c)); }
    // A full click at column x. The release must follow, because the controller tracks a held
    // button and would treat the next press differently if this one were still down. In these
    // tests one click adds one history entry and raises the total by 1.
    void press(int x) {
        controller_handle_input(c, x, 0, INPUT_PRESS_PRIMARY, false);
        controller_handle_input(c, x, 0, INPUT_RELEASE_PRIMARY, false);
    }
    std::string saved() { return saved_game_text(c); }
    const char *load(const std::string &s) { return load_game_text(c, s); }
};

// Builds one saved-game record: the key padded with blanks to eight characters, the byte count of
// the value, the value and a line end. The count leaves out the line end, so DESC with 1,2,3
// becomes "DESC    :5:1,2,3".
std::string record(const std::string &key, const std::string &value) {
    // Eight characters of key and the terminating zero.
    char head[9];
    pad_copy(head, 9, key.c_str());
    return std::string(head) + ":" + std::to_string(value.size()) + ":" + value + "\n";
}

}  // namespace

// Without a game the outcome reads 1 and input is still accepted. controller_handle_input returns
// 1 to carry on and 0 to quit, so 'q' works even here, and a redraw sends nothing at all to the
// drawing.
TEST_F(Engine, NoGameYet) {
    EXPECT_EQ(controller_outcome(c), 1);
    EXPECT_FALSE(controller_can_undo(c));
    EXPECT_FALSE(controller_can_redo(c));
    EXPECT_STREQ(controller_solve(c), "No game set up to solve");
    EXPECT_EQ(controller_handle_input(c, 0, 0, INPUT_PRESS_PRIMARY, false), 1);
    EXPECT_EQ(controller_handle_input(c, 0, 0, 'q', false), 0);
    controller_redraw(c);
    EXPECT_TRUE(rec.calls.empty());
}

// The seed is fifteen decimal digits with no leading zero. Running the generator by hand on the
// same text must give the same description and hint, which is what lets a seed stand for a game.
TEST_F(Engine, NewGameSeedsAndGeneratesDeterministically) {
    controller_new_game(c);
    std::string seed = controller_seed(c);
    ASSERT_EQ(seed.size(), 15u);
    EXPECT_NE(seed[0], '0');
    for (char ch : seed) EXPECT_TRUE(ch >= '0' && ch <= '9');

    // The description is what the generator makes from the seed text.
    rng *r = rng_new(seed.data(), 15);
    // The controller was never given other parameters, so the defaults are what it generated from.
    puzzle_params *p = counter_puzzle.params_default();
    char *aux = nullptr;
    char *desc = counter_puzzle.desc_generate(p, r, &aux, true);
    EXPECT_STREQ(controller_desc(c), desc);
    EXPECT_STREQ(controller_aux(c), "hint");
    safe_free(desc);
    safe_free(aux);
    counter_puzzle.params_free(p);
    rng_free(r);

    // Positions count from 1, so a game without moves has one entry and stands at 1.
    EXPECT_EQ(controller_history_count(c), 1);
    EXPECT_EQ(controller_history_pos(c), 1);
    EXPECT_FALSE(controller_can_undo(c));  // the first game keeps nothing to undo to
}

// The start and three moves make 4 entries. Two undos and a redo leave the position at 3, and the
// next move overwrites the fourth entry, so the count is 4 again with nothing left to redo.
TEST_F(Engine, MovesUndoRedoAndDroppedRedoEntries) {
    controller_new_game(c);
    int base = total();
    press(0);
    press(1);
    press(2);
    EXPECT_EQ(total(), base + 3);
    EXPECT_EQ(controller_history_count(c), 4);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    controller_handle_input(c, 0, 0, 'u', false);
    EXPECT_EQ(total(), base + 1);
    EXPECT_TRUE(controller_can_redo(c));
    controller_handle_input(c, 0, 0, 'r', false);
    EXPECT_EQ(total(), base + 2);
    press(0);  // drops the undone entry
    EXPECT_EQ(controller_history_count(c), 4);
    EXPECT_FALSE(controller_can_redo(c));
    // ui_after_change saw every change, undo and redo included.
    ASSERT_GE(counter_events.changes.size(), 6u);
    // The three clicks fill entries 0 to 2 of the log, so entry 3 is the first undo, going from
    // base + 3 to base + 2.
    EXPECT_EQ(counter_events.changes[3], std::to_string(base + 3) + ">" + std::to_string(base + 2));
}

// Tells three kinds of key apart by what they cost: a move that yields the same position and a
// change of the ui alone each cause one redraw, while a refused move causes none. None of them
// adds to the history.
TEST_F(Engine, UnchangedAndRefusedMoves) {
    controller_new_game(c);
    controller_redraw(c);
    // Counted after a first redraw, so that only redraws caused by the keys below show up as a
    // difference.
    int redraws = counter_events.redraws;
    controller_handle_input(c, 0, 0, 'z', false);  // move_apply returns its argument
    EXPECT_EQ(controller_history_count(c), 1);
    EXPECT_EQ(counter_events.redraws, redraws + 1);
    controller_handle_input(c, 0, 0, 'w', false);  // move_apply refuses
    EXPECT_EQ(controller_history_count(c), 1);
    EXPECT_EQ(counter_events.redraws, redraws + 1);
    controller_handle_input(c, 0, 0, 'k', false);  // ui only
    EXPECT_EQ(controller_history_count(c), 1);
    EXPECT_EQ(counter_events.redraws, redraws + 2);
}

// A restart is a history entry like a move, not a reset: start, two clicks and the restart make 4
// entries. Undoing it goes back to entry 3, where the total is base + 2 again.
TEST_F(Engine, RestartAppendsAndUndoesBack) {
    controller_new_game(c);
    controller_restart(c);
    EXPECT_EQ(controller_history_count(c), 1);  // nothing to restart from
    int base = total();
    press(0);
    press(0);
    controller_restart(c);
    EXPECT_EQ(controller_history_count(c), 4);
    EXPECT_EQ(controller_history_pos(c), 4);
    EXPECT_EQ(total(), base);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_history_pos(c), 3);
    EXPECT_EQ(total(), base + 2);
}

// Undo at the first position of a game crosses into the game before it, which comes back with its
// description and its own history.
TEST_F(Engine, NewGameUndoAndRedo) {
    controller_new_game(c);
    std::string first = controller_desc(c);
    press(1);
    controller_new_game(c);
    std::string second = controller_desc(c);
    EXPECT_TRUE(controller_can_undo(c));
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_desc(c), first);
    // The first game had its start and one move when it was left, hence position 2 and not 1.
    EXPECT_EQ(controller_history_pos(c), 2);  // back at its own position
    EXPECT_TRUE(controller_can_redo(c));
    controller_handle_input(c, 0, 0, 'r', false);  // within the first game
    controller_handle_input(c, 0, 0, 'r', false);  // forward to the second
    EXPECT_EQ(controller_desc(c), second);
    EXPECT_EQ(controller_history_pos(c), 1);
}

// Undo may cross into an earlier game only while the parameters still match. Here they changed
// from the default 3 to 5 in between, so the step is refused, but the old game is not thrown away.
TEST_F(Engine, NewGameUndoRefusedWhenParamsDiffer) {
    controller_new_game(c);
    std::string first = controller_desc(c);
    puzzle_params *p = counter_puzzle.params_default();
    counter_puzzle.params_parse(p, "5");
    controller_set_params(c, p);
    // Freed before the new game is generated, so the test relies on the controller not holding on
    // to this pointer.
    counter_puzzle.params_free(p);
    controller_new_game(c);
    std::string second = controller_desc(c);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    EXPECT_EQ(controller_desc(c), second);
    EXPECT_TRUE(controller_can_undo(c));  // the old game is kept
}

// The starting position takes one slot, so 127 clicks fill the 128 slots exactly and the next one,
// entry 129, makes the array grow to 256.
TEST_F(Engine, HistoryGrowsIn128s) {
    controller_new_game(c);
    EXPECT_EQ(c->statesize, 128);
    for (int i = 1; i < 128; i++) press(0);
    EXPECT_EQ(c->statesize, 128);
    press(0);
    EXPECT_EQ(controller_history_count(c), 129);
    EXPECT_EQ(c->statesize, 256);
}

// Solving adds a history entry of its own kind, after which the outcome is 1 and the status line
// says so. Key code 19 reaches the solver through the ordinary input path.
TEST_F(Engine, SolveAppendsASolvedPosition) {
    controller_new_game(c);
    press(0);
    EXPECT_EQ(controller_outcome(c), 0);
    EXPECT_EQ(controller_handle_input(c, 0, 0, 19, false), 1);
    EXPECT_EQ(controller_outcome(c), 1);
    // The position counts from 1 and the array from 0, so the current entry is one below statepos.
    EXPECT_EQ(c->states[c->statepos - 1].kind, HIST_SOLVE);
    EXPECT_STREQ(controller_last_status(c), "Auto-solved.");

    // A changed copy of the table leaves the shared puzzle alone. The copy has to outlive the
    // controller that points to it, so that controller is destroyed before the scope ends.
    puzzle_ops nosolver = counter_puzzle;
    nosolver.has_solver = 0;
    controller *d = controller_create(nullptr, &nosolver, nullptr, nullptr);
    // There is no game yet either, so this also shows that a missing solver is reported ahead of a
    // missing game.
    EXPECT_STREQ(controller_solve(d), "This game does not support the Solve operation");
    controller_new_game(d);
    controller_handle_input(d, 0, 0, 19, false);
    EXPECT_EQ(controller_history_count(d), 1);
    controller_destroy(d);
}

// A letter such as 'n' goes to the puzzle first and starts a new game only when the puzzle has no
// use for it, whereas the command codes are handled by the controller alone.
TEST_F(Engine, EngineKeysOnlyWhenThePuzzleDeclines) {
    controller_new_game(c);
    std::string first = controller_desc(c);
    // Cleared after the first game exists, so the log holds just the buttons sent below.
    counter_events.buttons.clear();
    controller_handle_input(c, 0, 0, 'n', false);
    EXPECT_NE(controller_desc(c), first);
    controller_handle_input(c, 0, 0, INPUT_NEW_GAME, false);
    // The command codes never reach the puzzle; 'n' does.
    ASSERT_EQ(counter_events.buttons.size(), 1u);
    EXPECT_EQ(counter_events.buttons[0], 'n');
    EXPECT_EQ(controller_handle_input(c, 0, 0, 'q', false), 0);
    EXPECT_EQ(controller_handle_input(c, 0, 0, INPUT_QUIT, false), 0);
}

// Line feed and carriage return arrive as select, a space as the alternate select and 127 as 8. A
// letter with a modifier bit goes through as it is.
TEST_F(Engine, CharacterMappingAndModifiers) {
    controller_new_game(c);
    counter_events.buttons.clear();
    for (int code : {10, 13, 32, 127, 'a' | INPUT_MOD_1}) controller_handle_input(c, 0, 0, code, false);
    std::vector<int> want = {INPUT_SELECT, INPUT_SELECT, INPUT_SELECT_ALT, 8, 'a' | INPUT_MOD_1};
    EXPECT_EQ(counter_events.buttons, want);
}

// The puzzle must see well-formed sequences of press, drag and release whatever the front end
// sends. Each case lists the raw buttons and what should come through under the given behaviour
// flags; in the first, a secondary drag and release turn into primary ones because the primary
// button is the one held.
TEST_F(Engine, HeldButtonRules) {
    controller_new_game(c);
    struct {
        int flags;
        std::vector<int> sent, seen;
    } cases[] = {
        // A release with nothing held is dropped; drags follow the held button.
        {0, {INPUT_RELEASE_PRIMARY, INPUT_PRESS_PRIMARY, INPUT_DRAG_SECONDARY, INPUT_RELEASE_SECONDARY},
         {INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY}},
        // Without the blocking bit a second press releases the first.
        {0, {INPUT_PRESS_PRIMARY, INPUT_PRESS_SECONDARY, INPUT_RELEASE_SECONDARY},
         {INPUT_PRESS_PRIMARY, INPUT_RELEASE_PRIMARY, INPUT_PRESS_SECONDARY, INPUT_RELEASE_SECONDARY}},
        // With bit 2 (first held, second pressed) the press is ignored.
        {4, {INPUT_PRESS_PRIMARY, INPUT_PRESS_SECONDARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_SECONDARY},
         {INPUT_PRESS_PRIMARY, INPUT_DRAG_PRIMARY, INPUT_RELEASE_PRIMARY}},
    };
    for (auto &k : cases) {
        // Each case changes its own copy of the table, and its controller is gone before the copy
        // leaves scope at the end of the pass.
        puzzle_ops ops = counter_puzzle;
        ops.behaviour_flags = k.flags;
        controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
        controller_new_game(d);
        counter_events.buttons.clear();
        for (int b : k.sent) controller_handle_input(d, 0, 0, b, false);
        EXPECT_EQ(counter_events.buttons, k.seen) << k.flags;
        controller_destroy(d);
    }
}

// Keys in the list carry a label ready to show, and key_caption gives the words for single codes:
// a plain character stands for itself, while signs, cursor keys and select get names.
TEST_F(Engine, KeyListCaptions) {
    int n;
    key_binding *keys = controller_key_list(c, &n);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(keys[0].label, "1");
    EXPECT_STREQ(keys[1].label, "Clear");
    EXPECT_STREQ(keys[2].label, "Mark");
    key_bindings_free(keys, n);
    struct {
        int code;
        const char *caption;
    } captions[] = {{'x', "x"}, {'+', "Add"}, {'-', "Subtract"}, {INPUT_CURSOR_UP, "Up"},
                    {INPUT_CURSOR_RIGHT, "Right"}, {INPUT_SELECT, "Select"}};
    for (auto &k : captions) {
        char *s = key_caption(k.code);
        EXPECT_STREQ(s, k.caption);
        safe_free(s);
    }
    // An unnamed key code ends the process, so this runs as a death test, which expects exit
    // status 3 and the message on standard error.
    EXPECT_EXIT(key_caption(INPUT_SELECT_ALT), ::testing::ExitedWithCode(3), "unknown generic key");
}

// The sizes fit a width of 10 tiles plus 5 and a height of 3 tiles: at tile 32 that gives 325 by
// 96. w and h go in as the room available and come back as the size used.
TEST_F(Engine, FitSize) {
    controller_new_game(c);
    // Preferred 32, and the area fits 40: the tile stays 32.
    int w = 10 * 40 + 5, h = 3 * 40;
    controller_fit_size(c, &w, &h, false);
    EXPECT_EQ(controller_tile_size(c), 32);
    EXPECT_EQ(w, 325);
    EXPECT_EQ(h, 96);
    // With the user's size the tile is the largest that fits.
    w = 300, h = 300;
    controller_fit_size(c, &w, &h, true);
    // Tile 29 needs 10 * 29 + 5 = 295 of the 300 wide, and tile 30 would need 305, so the width
    // decides and not the height.
    EXPECT_EQ(controller_tile_size(c), 29);
    // A size chosen by the user becomes the new preferred tile size.
    EXPECT_EQ(c->preferred_tilesize, 29);
    // Too small for anything still gives 1.
    w = h = 2;
    controller_fit_size(c, &w, &h, false);
    EXPECT_EQ(controller_tile_size(c), 1);
}

// The first redraw paints the whole area in colour 0 and marks it dirty before the puzzle's
// drawing counts for anything. A second redraw does neither and leaves only what the puzzle itself
// draws.
TEST_F(Engine, FirstRedrawClearsAndMarksTheArea) {
    controller_new_game(c);
    int w = 1000, h = 1000;
    controller_fit_size(c, &w, &h, false);
    // Drops what was recorded while the game was set up, so that the indices below start at the
    // redraw.
    rec.calls.clear();
    controller_redraw(c);
    ASSERT_GE(rec.calls.size(), 4u);
    EXPECT_EQ(rec.calls[0].op, "begin_frame");
    EXPECT_EQ(rec.calls[1].op, "fill_rect");
    EXPECT_EQ(rec.calls[1].args, (std::vector<int>{0, 0, w, h, 0}));
    EXPECT_EQ(rec.count("mark_dirty"), 1);
    EXPECT_EQ(rec.calls.back().op, "end_frame");
    rec.calls.clear();
    controller_redraw(c);
    EXPECT_EQ(rec.count("mark_dirty"), 0);
    EXPECT_EQ(rec.count("fill_rect"), 1);  // the puzzle's own
    EXPECT_EQ(rec.count("status_line"), 0);  // unchanged status is not sent again
}

// The variables are read while a controller is being made or its colours are asked for, so each
// block sets them first and creates its controller afterwards. The scopes take them away again
// before the next block.
TEST(EngineEnv, DefaultTileSizeAndColours) {
    {
        scoped_env d("COUNTER_DEFAULT", "7l2");
        scoped_env t("COUNTER_TILESIZE", "20");
        scoped_env k("COUNTER_COLOUR_1", "ff8000");
        controller *c = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
        puzzle_params *p = controller_copy_params(c);
        char *s = counter_puzzle.params_format(p, true);
        EXPECT_STREQ(s, "7l2");
        safe_free(s);
        counter_puzzle.params_free(p);
        EXPECT_EQ(c->preferred_tilesize, 20);
        int n;
        float *col = controller_colour_table(c, &n);
        // Three floats per colour put colour 1 at indices 3 to 5. The hex pairs ff, 80 and 00
        // become 255/255, 128/255 and 0.
        EXPECT_FLOAT_EQ(col[3], 1.0f);
        EXPECT_FLOAT_EQ(col[4], 128 / 255.0f);
        EXPECT_FLOAT_EQ(col[5], 0.0f);
        safe_free(col);
        controller_destroy(c);
    }
    // Refused texts leave the defaults.
    for (const char *bad : {"0", "5l9", "abc"}) {
        scoped_env d("COUNTER_DEFAULT", bad);
        // For 5l9 the tile size gets -3 instead, so the tile size text is one to be refused in
        // each pass: 0, -3 and abc.
        scoped_env t("COUNTER_TILESIZE", bad[0] == '5' ? "-3" : bad);
        scoped_env k("COUNTER_COLOUR_0", "ff80");
        controller *c = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
        puzzle_params *p = controller_copy_params(c);
        char *s = counter_puzzle.params_format(p, true);
        EXPECT_STREQ(s, "3l1") << bad;
        safe_free(s);
        counter_puzzle.params_free(p);
        EXPECT_EQ(c->preferred_tilesize, 32) << bad;
        int n;
        float *col = controller_colour_table(c, &n);
        EXPECT_FLOAT_EQ(col[0], 1.0f);
        safe_free(col);
        controller_destroy(c);
    }
    // A negative size and one too large for an int both fall back to the preferred 32.
    for (const char *bad : {"-3", "99999999999"}) {
        scoped_env t("COUNTER_TILESIZE", bad);
        controller *c = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
        EXPECT_EQ(c->preferred_tilesize, 32) << bad;
        controller_destroy(c);
    }
}

// The title fills the first placeholder in upper case with its blanks taken out, so a title of two
// words still gives a usable variable name.
TEST(EngineEnv, NamesAreUpperCasedWithoutWhiteSpace) {
    puzzle_ops ops = counter_puzzle;
    ops.title = "Light Up";
    char *n = controller_env_name(&ops, "%s_COLOUR_%d", 12);
    EXPECT_STREQ(n, "LIGHTUP_COLOUR_12");
    safe_free(n);
}

// The history mixes moves, a restart, a solve and an undone entry: six entries with the position
// on the fifth. The reader must bring back the entry ahead of the position too, and saving the
// loaded game must give the same text.
TEST_F(Engine, SavedGameRoundTrip) {
    controller_new_game(c);
    press(0);
    press(2);
    controller_restart(c);
    press(1);
    controller_handle_input(c, 0, 0, 'k', false);
    controller_handle_input(c, 0, 0, 19, false);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    std::string text = saved();
    // The first record is 21 characters long with its line end, so the 23 compared reach two
    // letters into the next key.
    EXPECT_EQ(text.substr(0, 23), "SAVEFILE:9:Tessivane\nVE");
    // The one 'k' pressed above lives in the ui and not in the history, so it needs a record of
    // its own.
    EXPECT_NE(text.find("UI      :5:keys1\n"), std::string::npos);

    controller *d = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
    ASSERT_EQ(load_game_text(d, text), nullptr);
    EXPECT_EQ(controller_history_count(d), controller_history_count(c));
    EXPECT_EQ(controller_history_pos(d), controller_history_pos(c));
    EXPECT_STREQ(controller_desc(d), controller_desc(c));
    EXPECT_STREQ(controller_seed(d), controller_seed(c));
    EXPECT_STREQ(controller_aux(d), "hint");
    EXPECT_EQ(counter_total(controller_current_state(d)), total());
    for (int i = 0; i < controller_history_count(d); i++) {
        EXPECT_EQ(d->states[i].kind, c->states[i].kind);
        EXPECT_EQ(counter_total(d->states[i].state), counter_total(c->states[i].state));
    }
    // And it writes back the same bytes.
    EXPECT_EQ(saved_game_text(d), text);
    controller_destroy(d);

    // Finds out which puzzle a saved game belongs to without loading it into a controller. The
    // cursor holds the data, its size and the read position, and the name comes back as a string
    // the caller frees.
    char *name = nullptr;
    byte_cursor cur = {reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()), 0};
    EXPECT_EQ(controller_save_game_name(&name, byte_cursor_read, &cur), nullptr);
    EXPECT_STREQ(name, "Counter");
    safe_free(name);
}

// The hint must not be readable in the file: three characters are written as six hex digits, and
// the length in the record is that of the digits.
TEST_F(Engine, AuxIsScrambledInTheSavedGame) {
    controller_new_game(c);
    // The old hint is freed before it is replaced, and the new one is a heap copy, so it can be
    // released in the same way.
    safe_free(c->aux);
    c->aux = dup_string("abc");
    std::string text = saved();
    EXPECT_NE(text.find("AUXINFO :6:4c99d9\n"), std::string::npos);
}

// Stray line ends between records and keys the reader does not know are passed over. With 2 states
// announced, the start and one move complete the game and the rest is left unread; the total is 1
// + 2 + 3 + 1 = 7.
TEST_F(Engine, SavedGameReaderToleratesLineEndsAndUnknownKeys) {
    std::string head = record("SAVEFILE", "Tessivane") + record("VERSION", "1") +
                       record("GAME", "Counter");
    std::string body = record("PARAMS", "3l1") + "\r\n\n" + record("CPARAMS", "3l1") +
                       record("WHATEVER", "x") + record("DESC", "1,2,3") +
                       record("NSTATES", "2") + record("STATEPOS", "2") + record("MOVE", "+1") +
                       record("GARBAGE", "never read");
    ASSERT_EQ(load(head + body), nullptr);
    EXPECT_EQ(total(), 7);
    EXPECT_EQ(controller_history_pos(c), 2);
}

// Each stream breaks one rule and must give its own message while the game in play stays
// untouched. The same controller takes all of them in turn, so damage left by one would show in
// the next comparison.
TEST_F(Engine, SavedGameReaderRefusesMalformedStreams) {
    controller_new_game(c);
    press(1);
    // Taken after a move, so the comparison covers the history and the position as well as the
    // description.
    std::string before = saved();

    std::string head = record("SAVEFILE", "Tessivane") + record("VERSION", "1") +
                       record("GAME", "Counter");
    std::string params = record("PARAMS", "3l1") + record("CPARAMS", "3l1");
    // Three values, as 3l1 asks for; the case with only two is refused as an invalid description.
    std::string desc = record("DESC", "1,2,3");
    // Pairs with similar input mark where one error gives way to another. A length of 2000000000
    // can be held in an int, so the three bytes behind it count as data that ended early, while
    // 99999999999 cannot and is a format error. With 2 states, a position of -1 and two moves, the
    // surplus move is reported and not the position.
    struct {
        std::string stream;
        const char *error;
    } cases[] = {
        {"", "Data does not appear to be a saved game file"},
        {"SAVEFILE:9:Tessivan", "Data does not appear to be a saved game file"},
        {record("SAVEFILE", "Other"), "Data does not appear to be a saved game file"},
        {record("VERSION", "1"), "Data does not appear to be a saved game file"},
        {"SAVEFILE;9:Tessivane\n", "Data does not appear to be a saved game file"},
        {head, "Saved data ended unexpectedly"},
        {head + "PARAMS  :10:3l1", "Saved data ended unexpectedly"},
        {head + "PARAMS  :1x:3", "Data was incorrectly formatted for a saved game file"},
        {head + "PARAMS  ;1:3", "Data was incorrectly formatted for a saved game file"},
        {head + "PARAMS  :99999999999:3", "Data was incorrectly formatted for a saved game file"},
        {head + "DESC    :2000000000:abc", "Saved data ended unexpectedly"},
        {record("SAVEFILE", "Tessivane") + record("VERSION", "2"),
         "Cannot handle this version of the saved game file format"},
        {record("SAVEFILE", "Tessivane") + record("VERSION", "1.0"),
         "Cannot handle this version of the saved game file format"},
        {record("SAVEFILE", "Tessivane") + record("GAME", "Clusters"), "Save file is from a different game"},
        {head + record("NSTATES", "0"), "Number of states in save file was negative"},
        {head + record("NSTATES", "-4"), "Number of states in save file was negative"},
        {head + record("NSTATES", "3") + record("NSTATES", "3"), "Two state counts provided in save file"},
        {head + record("NSTATES", "99999999999999999999"), "Number of states in save file is too large"},
        {head + params + desc + record("NSTATES", "2000000000") + record("STATEPOS", "1"),
         "Saved data ended unexpectedly"},
        {head + params + desc + record("MOVE", "+1"),
         "Save file contained a move before the number of states"},
        {head + params + desc + record("NSTATES", "1") + record("STATEPOS", "2"),
         "Position in save file is out of range"},
        {head + params + desc + record("NSTATES", "2") + record("STATEPOS", "0") + record("MOVE", "+1"),
         "Position in save file is out of range"},
        {head + params + desc + record("NSTATES", "2") + record("STATEPOS", "-1") + record("MOVE", "+1") +
             record("MOVE", "+1"),
         "Save file contained more moves than its number of states"},
        {head + record("CPARAMS", "3l1") + desc + record("NSTATES", "1") + record("STATEPOS", "1"),
         "Long-term parameters in save file are missing"},
        {head + record("PARAMS", "3l1") + desc + record("NSTATES", "1") + record("STATEPOS", "1"),
         "Short-term parameters in save file are missing"},
        {head + record("PARAMS", "3l9") + record("CPARAMS", "3l1") + desc + record("NSTATES", "1") +
             record("STATEPOS", "1"),
         "Long-term parameters in save file are invalid"},
        {head + record("PARAMS", "3l1") + record("CPARAMS", "0") + desc + record("NSTATES", "1") +
             record("STATEPOS", "1"),
         "Short-term parameters in save file are invalid"},
        {head + params + record("NSTATES", "1") + record("STATEPOS", "1"),
         "Game description in save file is missing"},
        {head + params + record("DESC", "1,2") + record("NSTATES", "1") + record("STATEPOS", "1"),
         "Game description in save file is invalid"},
        {head + params + desc + record("PRIVDESC", "x") + record("NSTATES", "1") + record("STATEPOS", "1"),
         "Game private description in save file is invalid"},
        {head + params + desc + record("NSTATES", "2") + record("STATEPOS", "2") + record("MOVE", "+7"),
         "Save file contained an invalid move"},
        {head + params + desc + record("NSTATES", "2") + record("STATEPOS", "2") + record("RESTART", "1"),
         "Save file contained an invalid restart move"},
    };
    for (auto &k : cases) {
        EXPECT_STREQ(load(k.stream), k.error) << k.stream;
        EXPECT_EQ(saved(), before) << k.stream;
    }
}

// Level 9 fails the full check, as the same text does under PARAMS above, but the current
// parameters need only pass the short one. The game is therefore accepted with its description,
// and the seed, which would need full parameters to generate from, is dropped.
TEST_F(Engine, SavedGameWithShortOnlyParamsLosesItsSeed) {
    std::string s = record("SAVEFILE", "Tessivane") + record("VERSION", "1") + record("GAME", "Counter") +
                    record("PARAMS", "3l1") + record("CPARAMS", "3l9") + record("SEED", "123") +
                    record("DESC", "1,2,3") + record("NSTATES", "1") + record("STATEPOS", "1");
    ASSERT_EQ(load(s), nullptr);
    EXPECT_EQ(controller_seed(c), nullptr);
    EXPECT_STREQ(controller_desc(c), "1,2,3");
}

// Two moves that leave the position as it is are read into a history of 3 entries. Each entry must
// hold a separate state: with a shared pointer, releasing the entries one by one would release the
// same state twice.
TEST_F(Engine, SavedMoveThatChangesNothingGetsItsOwnPosition) {
    std::string s = record("SAVEFILE", "Tessivane") + record("VERSION", "1") + record("GAME", "Counter") +
                    record("PARAMS", "3l1") + record("CPARAMS", "3l1") + record("DESC", "1,2,3") +
                    record("NSTATES", "3") + record("STATEPOS", "3") + record("MOVE", "=") +
                    record("MOVE", "=");
    ASSERT_EQ(load(s), nullptr);
    EXPECT_NE(c->states[0].state, c->states[1].state);
    EXPECT_NE(c->states[1].state, c->states[2].state);
    controller_handle_input(c, 0, 0, INPUT_UNDO, false);
    // Undo steps back one entry, and the sum is still that of the description, 1 + 2 + 3.
    EXPECT_EQ(total(), 6);
}

// The variable is a flat list of titles and parameters. A # after a title opens a submenu, a #
// after an empty title closes it, and an entry with refused parameters, such as 0 here, is skipped
// without stopping the rest.
TEST_F(Engine, PresetsFromTheTableAndTheEnvironment) {
    scoped_env e("COUNTER_PRESETS", "X:7:More:#:Huge:40::#:Bad:0:Last:5");
    int n = 0;
    preset_list *menu = controller_preset_menu(c, &n);
    // Three from the table, X, the submenu, Last, and Huge inside it.
    ASSERT_EQ(menu->count, 6);
    // Numbers are given to a whole level before its submenus: the table takes 0 to 2, X 3, More 4
    // although it has no parameters, Last 5, and Huge inside More 6.
    EXPECT_EQ(n, 7);
    EXPECT_STREQ(menu->entries[3].title, "X");
    EXPECT_EQ(menu->entries[3].id, 3);
    EXPECT_STREQ(menu->entries[4].title, "More");
    EXPECT_EQ(menu->entries[4].params, nullptr);
    ASSERT_EQ(menu->entries[4].submenu->count, 1);
    EXPECT_EQ(menu->entries[4].submenu->entries[0].id, 6);
    EXPECT_STREQ(menu->entries[5].title, "Last");
    EXPECT_EQ(menu->entries[5].id, 5);

    // The preset's parameters come from the menu and are not freed here. Matching then has to look
    // into submenus as well, since 6 lies in one.
    controller_set_params(c, controller_preset_params(c, 6));
    EXPECT_EQ(controller_matching_preset(c), 6);
    controller_set_params(c, controller_preset_params(c, 1));
    EXPECT_EQ(controller_matching_preset(c), 1);
}

// The table's optional entries (preset_at, preset_tree, key_list, key_lit)
// may be absent: the engine tests each before calling it.
preset_list *two_presets() {
    // Starts at index 1, so the menu begins with Size 3 and can be told from one built by the
    // table's own entry. Title and parameters are handed to the list and not freed here.
    preset_list *list = preset_list_new();
    puzzle_params *p = nullptr;
    char *title = nullptr;
    for (int i = 1; i <= 2 && counter_puzzle.preset_at(i, &title, &p); i++)
        preset_list_add(list, title, p);
    return list;
}

// Runs a game, a redraw and a save with the optional entries set to null, where one unguarded call
// would crash.
TEST(EngineOptionalEntries, AbsentEntriesAreNeverCalled) {
    puzzle_ops ops = counter_puzzle;
    ops.preset_at = nullptr;
    ops.key_list = nullptr;
    ops.key_lit = nullptr;
    recording_drawing rec;
    controller *c = controller_create(nullptr, &ops, &recording_drawing_ops, &rec);
    controller_new_game(c);
    // Starts at a value no count can have, so the zeros below show that the calls really wrote it.
    int n = -1;
    controller_preset_menu(c, &n);
    EXPECT_EQ(n, 0);  // neither preset_at nor preset_tree: an empty menu
    EXPECT_EQ(controller_key_list(c, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(controller_key_lit(c, '1'));
    controller_handle_input(c, 0, 0, INPUT_PRESS_PRIMARY, false);
    controller_handle_input(c, 0, 0, INPUT_RELEASE_PRIMARY, false);
    int w = 300, h = 300;
    controller_fit_size(c, &w, &h, false);
    controller_redraw(c);
    const std::string saved = saved_game_text(c);
    controller *d = controller_create(nullptr, &ops, nullptr, nullptr);
    EXPECT_EQ(load_game_text(d, saved), nullptr);
    EXPECT_EQ(saved_game_text(d), saved);
    controller_destroy(d);
    // The first controller goes before the table it points to is changed for the second part.
    controller_destroy(c);

    // Without preset_at the menu comes from preset_tree.
    ops.preset_tree = two_presets;
    c = controller_create(nullptr, &ops, nullptr, nullptr);
    preset_list *menu = controller_preset_menu(c, &n);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(menu->entries[0].title, "Size 3");
    EXPECT_STREQ(menu->entries[1].title, "Size 4");
    controller_destroy(c);
}

// A variable that is set but empty is not the same as one that is missing; it must still leave
// just the three presets of the table.
TEST(EnginePresets, EmptyEnvironmentAddsNothing) {
    scoped_env e("COUNTER_PRESETS", "");
    controller *c = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
    int n = 0;
    controller_preset_menu(c, &n);
    EXPECT_EQ(n, 3);
    controller_destroy(c);
}

// Applies an edited form the way a front end would. A refused form must change nothing, so after
// the level is rejected the parameters still hold the 9 accepted before it.
TEST_F(Engine, SettingsForm) {
    char *title;
    option_item *form = controller_form(c, FORM_SETTINGS, &title);
    EXPECT_STREQ(title, "Counter configuration");
    safe_free(title);
    // The form owns its text, so the old string is freed and the new one comes from the heap,
    // ready for option_items_free.
    safe_free(form[0].text);
    form[0].text = dup_string("9");
    EXPECT_EQ(controller_apply_form(c, FORM_SETTINGS, form), nullptr);
    // -1 means that no preset has these parameters.
    EXPECT_EQ(controller_matching_preset(c), -1);
    form[1].value = 6;
    EXPECT_STREQ(controller_apply_form(c, FORM_SETTINGS, form), "Level is too high");
    option_items_free(form);
    puzzle_params *p = controller_copy_params(c);
    char *s = counter_puzzle.params_format(p, true);
    EXPECT_STREQ(s, "9l1");
    safe_free(s);
    counter_puzzle.params_free(p);

    // Both calls return null and so leave no title to free: the seed form needs a game to
    // describe, and 7 is not a form.
    EXPECT_EQ(controller_form(c, FORM_SEED, &title), nullptr);  // no game yet
    EXPECT_EQ(controller_form(c, 7, &title), nullptr);
}

// A game can be named by its seed, written as parameters, # and seed, or by its description after
// a colon. Applying a form only stores the choice, and the next controller_new_game builds the
// game from it.
TEST_F(Engine, GameReferences) {
    controller_new_game(c);
    char *title;
    option_item *form = controller_form(c, FORM_SEED, &title);
    EXPECT_STREQ(title, "Counter random selection");
    EXPECT_EQ(std::string(form[0].text), std::string("3l1#") + controller_seed(c));
    safe_free(title);
    std::string seed = controller_seed(c), desc = controller_desc(c);
    // Moves on from the start first, so the description below comes from a game built anew out of
    // the form's text.
    press(0);
    EXPECT_EQ(controller_apply_form(c, FORM_SEED, form), nullptr);
    option_items_free(form);
    controller_new_game(c);
    EXPECT_EQ(controller_desc(c), desc);  // the same seed gives the same game

    form = controller_form(c, FORM_GAME_REF, &title);
    EXPECT_STREQ(title, "Counter game selection");
    safe_free(title);
    safe_free(form[0].text);
    form[0].text = dup_string("4:5,6,7,8");
    EXPECT_EQ(controller_apply_form(c, FORM_GAME_REF, form), nullptr);
    controller_new_game(c);
    EXPECT_STREQ(controller_desc(c), "5,6,7,8");
    // The sum of the four values given, 5 + 6 + 7 + 8.
    EXPECT_EQ(total(), 26);
    safe_free(form[0].text);
    form[0].text = dup_string("4:5,6");
    EXPECT_STREQ(controller_apply_form(c, FORM_GAME_REF, form), "Wrong number of cells");
    option_items_free(form);
    // The refused reference left the game in play alone.
    EXPECT_STREQ(controller_desc(c), "5,6,7,8");

    // A seed is generated from its parameters, so they are judged in full;
    // a description needs only the short form.
    option_item seeded[2] = {{"Game random seed", OPT_TEXT, const_cast<char *>("4l9#1"), 0},
                             {nullptr, OPT_END, nullptr, 0}};
    EXPECT_STREQ(controller_apply_form(c, FORM_SEED, seeded), "Level is too high");
    // Two values for size 2, so the level is the one part a full check would refuse.
    option_item described[2] = {{"Game ID", OPT_TEXT, const_cast<char *>("2l9:1,2"), 0},
                                {nullptr, OPT_END, nullptr, 0}};
    EXPECT_EQ(controller_apply_form(c, FORM_GAME_REF, described), nullptr);
}

// Checks the calls that reach the drawing layer: repeated status text is held back, a text is
// picked that can be shown, and lines with a thickness are turned into four-cornered polygons.
TEST(Canvas, StatusPickTextAndThickLines) {
    recording_drawing rec;
    controller *c = controller_create(nullptr, &counter_puzzle, &recording_drawing_ops, &rec);
    canvas *cv = c->cv;
    canvas_set_status(cv, "hello");
    canvas_set_status(cv, "hello");
    EXPECT_EQ(rec.count("status_line"), 1);
    EXPECT_STREQ(controller_last_status(c), "hello");

    const char *texts[] = {"\xe2\x88\x92", "-"};
    char *t = canvas_pick_text(cv, texts, 2);
    EXPECT_STREQ(t, "-");
    safe_free(t);
    // With no canvas to ask, the plain ASCII text is chosen, and the result is null when the list
    // offers none.
    t = canvas_pick_text(nullptr, texts, 2);
    EXPECT_STREQ(t, "-");
    safe_free(t);
    EXPECT_EQ(canvas_pick_text(nullptr, texts, 1), nullptr);

    rec.calls.clear();
    canvas_thick_line(cv, 3.0f, 0, 10, 10, 10, 4);
    canvas_thick_line(cv, 0.3f, 0, 0, 0, 10, 4);
    canvas_thick_line(cv, 5.0f, 3, 3, 3, 3, 4);  // no length: a point
    ASSERT_EQ(rec.calls.size(), 3u);
    // Corners are truncated to whole pixels, so a half-width between 1 and 2 around y = 10 gives
    // 11 on one side and 8 on the other. The two values after the corners are the fill and the
    // outline colour.
    EXPECT_EQ(rec.calls[0].args, (std::vector<int>{0, 11, 10, 11, 10, 8, 0, 8, 4, 4}));
    // Thickness 1 gives half-width 0.3, which truncates to the line itself.
    EXPECT_EQ(rec.calls[1].args, (std::vector<int>{0, 0, 0, 10, 0, 10, 0, 0, 4, 4}));
    // A line without length has no direction to widen across, so all four corners fall on the
    // point itself.
    EXPECT_EQ(rec.calls[2].args, (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3, 4, 4}));

    rec.calls.clear();
    draw_box_outline(cv, 1, 2, 3, 4, 5);
    draw_corner_marks(cv, 10, 10, 5, 1);
    // The box covers 3 by 4 pixels from (1, 2), so its far corner is (1 + 3 - 1, 2 + 4 - 1) = (3,
    // 5). A fill of -1 leaves the inside unpainted.
    EXPECT_EQ(rec.calls[0].args, (std::vector<int>{1, 2, 1, 5, 3, 5, 3, 2, -1, 5}));
    // Two lines for each of four corners, which lie 5 away from the centre at 5 and 15. Each arm
    // runs 3 towards the middle, as from 5 to 8 or from 15 to 12.
    ASSERT_EQ(rec.count("line"), 8);
    EXPECT_EQ(rec.calls[1].args, (std::vector<int>{5, 5, 5, 8, 1}));
    EXPECT_EQ(rec.calls[8].args, (std::vector<int>{15, 15, 12, 15, 1}));
    controller_destroy(c);
}

// For a clocked puzzle the elapsed time goes in front of the status. The fraction is cut off, not
// rounded: 125.7 seconds count as 125, shown as 2:05 with the seconds padded to two digits.
TEST(Canvas, ClockedStatusPrefix) {
    puzzle_ops ops = counter_puzzle;
    ops.is_clocked = 1;
    controller *c = controller_create(nullptr, &ops, nullptr, nullptr);
    c->elapsed = 125.7f;
    char *s = controller_status_text(c, "Go");
    EXPECT_STREQ(s, "[2:05] Go");
    safe_free(s);
    controller_destroy(c);
}

// The move D4,5,6 replaces the description while the file is still being read. The new text must
// stay with the game being read until the whole file is accepted, since a later bad move has to
// leave the current game as it was.
TEST_F(Engine, DescriptionReplacedWhileReadingBelongsToTheGameRead) {
    controller_new_game(c);
    std::string desc = controller_desc(c);
    std::string head = record("SAVEFILE", "Tessivane") + record("VERSION", "1") + record("GAME", "Counter") +
                       record("PARAMS", "3l1") + record("CPARAMS", "3l1") + record("DESC", "1,2,3") +
                       record("NSTATES", "3") + record("STATEPOS", "3") + record("MOVE", "D4,5,6");
    // Refused after the replacement: the current game keeps its description.
    EXPECT_STREQ(load(head + record("MOVE", "bad")), "Save file contained an invalid move");
    EXPECT_EQ(controller_desc(c), desc);
    // Accepted: the game read arrives with the description its move set.
    ASSERT_EQ(load(head + record("MOVE", "+0")), nullptr);
    EXPECT_STREQ(controller_desc(c), "4,5,6");
    // The private description is set by the same move and arrives together with the public one.
    EXPECT_STREQ(c->privdesc, "private");
    // During play the replacement goes to the controller at once.
    controller_handle_input(c, 0, 0, 'w', false);
    EXPECT_STREQ(controller_desc(c), "4,5,6");
}

TEST_F(Engine, RestartOfASavedGameWithOtherLongTermParameters) {
    // PARAMS and CPARAMS may differ in a saved game; the description fits
    // only the game's own, so a restart builds from those.
    std::string s = record("SAVEFILE", "Tessivane") + record("VERSION", "1") + record("GAME", "Counter") +
                    record("PARAMS", "5l1") + record("CPARAMS", "3l1") + record("DESC", "1,2,3") +
                    record("NSTATES", "2") + record("STATEPOS", "2") + record("MOVE", "+2");
    ASSERT_EQ(load(s), nullptr);
    // Building from PARAMS would ask for five cells where the description has three.
    controller_restart(c);
    EXPECT_EQ(counter_cells(controller_current_state(c)), 3);
    // Back to 1 + 2 + 3, without the 2 that the saved move had added.
    EXPECT_EQ(total(), 6);
}
