// The game screen with the engine's counting test puzzle in a few guises:
// which input codes each gesture sends, the bottom bar's layout, the keys
// and both menus.
#include <string>
#include <vector>

#include "frontend/tests/session.h"
#include "tests/counter_puzzle.h"

namespace {

struct sent {
    int button, x, y;
    bool alt;
    bool operator==(const sent &o) const {
        return button == o.button && x == o.x && y == o.y && alt == o.alt;
    }
};
std::vector<sent> inputs;

char *logInput(const puzzle_state *s, puzzle_ui *ui, const puzzle_view *v, int x, int y, int button,
               bool alt) {
    inputs.push_back({button, x, y, alt});
    return counter_puzzle.input_to_move(s, ui, v, x, y, button, alt);
}

std::vector<int> keyCodes;
key_binding *listedKeys(const puzzle_params *, int *n) {
    *n = static_cast<int>(keyCodes.size());
    key_binding *k = safe_array<key_binding>(keyCodes.size() + 1);
    for (size_t i = 0; i < keyCodes.size(); i++) k[i] = {nullptr, keyCodes[i]};
    return k;
}
bool oneIsLit(const puzzle_ui *, int button) { return button == '1'; }
bool noPresets(int, char **, puzzle_params **) { return false; }

// The counter's form with a check box after it; the box changes nothing.
option_item *formWithBox(const puzzle_params *p) {
    option_item *plain = counter_puzzle.settings_form(p);
    option_item *items = safe_array<option_item>(4);
    items[0] = plain[0];
    items[1] = plain[1];
    items[2] = {"Flag", OPT_TOGGLE, nullptr, 0};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    safe_free(plain);
    return items;
}

puzzle_ops variant(const char *title, int flags) {
    puzzle_ops o = counter_puzzle;
    o.title = title;
    o.input_to_move = logInput;
    o.behaviour_flags = flags;
    return o;
}

class CounterSession : public Session {
protected:
    puzzle_ops ops{};
    void play(const puzzle_ops &o) {
        ops = o;
        start();
        gameSelectPuzzle(&ops);
        gameNewGame();
        showGame();
        inputs.clear();
    }
    void TearDown() override {
        Session::TearDown();
        keyCodes.clear();
        unsetenv("COUNTER_PRESETS");
    }
    // A point of the puzzle area from its corner, in screen pixels.
    static int px(int x) { return game->originX + x; }
    static int py(int y) { return game->originY + y; }
    static const imenu *presetItem(const imenu *menu, int id) {
        for (const imenu *m = menu; m->type != MENU_END; m++)
            if (m->id == id && m->type != MENU_HEADER) return m;
        return nullptr;
    }
};

constexpr int P1 = INPUT_PRESS_PRIMARY, P2 = INPUT_PRESS_SECONDARY, D1 = INPUT_DRAG_PRIMARY,
              D2 = INPUT_DRAG_SECONDARY, R1 = INPUT_RELEASE_PRIMARY, R2 = INPUT_RELEASE_SECONDARY;

TEST_F(CounterSession, WithoutTheSecondButtonATapPressesAtOnceAndALongPressDoesNothing) {
    play(variant("Counter", 0));
    EXPECT_EQ(game->swapIndex, -1);
    down(px(20), py(10));
    EXPECT_EQ(inputs, (std::vector<sent>{{P1, 20, 10, false}}));
    hold(px(20), py(10));
    up(px(40), py(12));
    EXPECT_EQ(inputs, (std::vector<sent>{{P1, 20, 10, false}, {R1, 40, 12, false}}));
}

TEST_F(CounterSession, WithTheSecondButtonThePressWaitsAndTheSwapAndLongPressChooseTheButton) {
    play(variant("Counter", PF_ALT_BUTTON));
    ASSERT_GE(game->swapIndex, 0);
    struct gesture {
        bool swap, longPress;
        std::vector<sent> expected;
    } cases[] = {
        {false, false, {{P1, 20, 10, false}, {R1, 40, 12, false}}},
        {true, false, {{P2, 20, 10, true}, {R2, 40, 12, true}}},
        {false, true, {{P2, 20, 10, false}, {R2, 40, 12, false}}},
        {true, true, {{P1, 20, 10, true}, {R1, 40, 12, true}}},
    };
    for (const gesture &g : cases) {
        if (game->swapOn != g.swap) tapButton(gameButton(game->swapIndex));
        ASSERT_EQ(game->swapOn != 0, g.swap);
        inputs.clear();
        down(px(20), py(10));
        EXPECT_TRUE(inputs.empty());  // held back
        if (g.longPress) {
            hold(px(20), py(10));
            EXPECT_EQ(inputs.size(), 1u);
            hold(px(20), py(10));  // a second long press sends nothing more
            EXPECT_EQ(inputs.size(), 1u);
        }
        up(px(40), py(12));
        EXPECT_EQ(inputs, g.expected) << "swap " << g.swap << " long " << g.longPress;
    }
}

TEST_F(CounterSession, DragsSendThePressOnceAndNothingOutsideTheArea) {
    play(variant("Counter", PF_ALT_BUTTON));
    down(px(20), py(10));
    move(px(25), py(11));
    move(px(25), game->originY - 3);  // outside: not sent
    move(px(30), py(12));
    up(px(30), game->originY - 3);   // the release is sent all the same
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0], (sent{P1, 20, 10, false}));
    EXPECT_EQ(inputs[1], (sent{D1, 25, 11, false}));
    EXPECT_EQ(inputs[2], (sent{D1, 30, 12, false}));
    EXPECT_EQ(inputs[3].button, R1);

    // A long press then a drag keeps the second button.
    inputs.clear();
    down(px(20), py(10));
    hold(px(20), py(10));
    move(px(22), py(10));
    up(px(22), py(10));
    EXPECT_EQ(inputs, (std::vector<sent>{{P2, 20, 10, false}, {D2, 22, 10, false}, {R2, 22, 10, false}}));

    // A press outside the area released inside it sends nothing.
    inputs.clear();
    down(px(20), game->originY - 3);
    up(px(20), py(10));
    EXPECT_TRUE(inputs.empty());
}

TEST_F(CounterSession, KeysSendTheirCodesAndShowLitKeysPressed) {
    puzzle_ops o = variant("Counter", 0);
    o.key_lit = oneIsLit;
    play(o);
    // '1' and 'k' are drawn as their characters, 8 takes the clear icon.
    ASSERT_EQ(game->buttonCount, 9);
    EXPECT_EQ(gameButton(0).style, BTN_KEY_TEXT);
    EXPECT_EQ(gameButton(1).icon, key_clear);
    EXPECT_EQ(gameButton(2).style, BTN_KEY_TEXT);
    EXPECT_EQ(gameButton(2).key, 'k');
    // The lit key shows inverted: mostly dark.
    const uiButton &one = gameButton(0), &mark = gameButton(2);
    EXPECT_GT(darkShown(one.x, one.y, one.size, one.size), one.size * one.size / 2);
    EXPECT_LT(darkShown(mark.x, mark.y, mark.size, mark.size), mark.size * mark.size / 2);
    for (int i = 0; i < 3; i++) tapButton(gameButton(i));
    EXPECT_EQ(inputs, (std::vector<sent>{{'1', 0, 0, false}, {8, 0, 0, false}, {'k', 0, 0, false}}));
    // Undo and redo are never sent while greyed.
    tapButton(gameButton(game->undoIndex));
    tapButton(gameButton(game->redoIndex));
    key(KEY_PREV);
    EXPECT_EQ(inputs.size(), 3u);
    EXPECT_EQ(controller_history_pos(gameController), 1);
}

TEST_F(CounterSession, TheBottomBarTakesOneRowOrTwo) {
    struct layoutCase {
        const char *title;
        int flags;
        std::vector<int> keys;
        int count;
        bool twoRows;
        int rowOne;
    } cases[] = {
        // No keys, no second button: undo and redo alone.
        {"Counter", 0, {}, 6, false, 2},
        // Seven keys and the swap toggle: ten buttons, two rows.
        {"Counter", PF_ALT_BUTTON, {'1', '2', '3', '4', '5', '6', '7'}, 14, true, 7},
        // Unequal at order 4: two rows by title, the digits above.
        {"Unequal", PF_ALT_BUTTON, {'1', '2', '3', '4', 8, '+'}, 13, true, 4},
        // Zuvi puts exactly its first four buttons in the first row.
        {"Zuvi", PF_ALT_BUTTON, {'T', 'W', 'E', 'D', '+', '1'}, 13, true, 4},
        // Ascent uses the second button but shows no swap toggle.
        {"Ascent", PF_ALT_BUTTON, {'1'}, 7, false, 3},
    };
    const int sw = ScreenWidth(), k = sw / 10;
    for (const layoutCase &t : cases) {
        keyCodes = t.keys;
        puzzle_ops o = variant(t.title, t.flags);
        o.key_list = t.keys.empty() ? nullptr : listedKeys;
        play(o);
        SCOPED_TRACE(t.title);
        EXPECT_EQ(game->buttonCount, t.count);
        EXPECT_EQ(game->twoRows != 0, t.twoRows);
        const int bottom = game->buttonCount - 4, rowTwo = bottom - t.rowOne;
        for (int i = 0; i < bottom; i++) {
            const uiButton &b = gameButton(i);
            // Every bottom button is placed; undo and redo start greyed.
            EXPECT_EQ(b.active != 0, i != game->undoIndex && i != game->redoIndex);
            EXPECT_EQ(b.size, k);
            if (i < t.rowOne) {
                const int g = (sw - t.rowOne * k) / (t.rowOne + 1);
                EXPECT_EQ(b.x, (i + 1) * g + i * k) << i;
                EXPECT_EQ(b.y, game->layout.barTop + 2);
            } else {
                const int j = i - t.rowOne, g = (sw - rowTwo * k) / (rowTwo + 1);
                EXPECT_EQ(b.x, (j + 1) * g + j * k) << i;
                EXPECT_EQ(b.y, game->layout.barTop + k + 4);
            }
        }
        if (std::string(t.title) == "Unequal") {
            EXPECT_EQ(gameButton(4).icon, key_clear);
            EXPECT_EQ(gameButton(5).icon, key_pencil);
        }
        if (std::string(t.title) == "Zuvi") {
            EXPECT_EQ(gameButton(0).icon, key_up);
            EXPECT_EQ(gameButton(4).icon, key_arrows);
        }
        EXPECT_GE(game->originY, game->layout.contentTop);
        quit();
        host_reset();
    }
}

TEST_F(CounterSession, TheGameMenuOffersTheSolutionOnlyWithASolver) {
    puzzle_ops o = variant("Counter", 0);
    o.has_solver = 0;
    play(o);
    int n = 0;
    for (const imenuex *m = gameMenuItems; m->type != MENU_END; m++, n++) EXPECT_NE(m->id, 103);
    EXPECT_EQ(n, 5);
    gameMenuHandler(103);  // an id the menu does not have does nothing
    EXPECT_EQ(controller_history_pos(gameController), 1);
}

TEST_F(CounterSession, WithoutPresetsCustomIsMarked) {
    puzzle_ops o = variant("Counter", 0);
    o.preset_at = noPresets;
    play(o);
    EXPECT_EQ(presetMenuItems[1].id, 200);
    EXPECT_EQ(presetMenuItems[1].type, MENU_MARKED);
    EXPECT_EQ(presetMenuItems[2].type, MENU_END);
}

TEST_F(CounterSession, TheParameterScreenEditsNumbersChoicesAndCheckBoxes) {
    puzzle_ops o = variant("Counter", 0);
    o.settings_form = formWithBox;
    play(o);
    typeMenuHandler(200);
    ASSERT_EQ(SCREEN.id, SCREEN_PARAMS);
    ASSERT_EQ(pa.rowCount, 3);
    EXPECT_STREQ(pa.title, "Counter configuration");

    // Numbers: - stops at 0 and leaves negatives alone, + reads a non-number as 0.
    struct {
        const char *text;
        bool plus;
        const char *expected;
    } numbers[] = {{"1", false, "0"}, {"0", false, "0"}, {"-3", false, "-3"},
                   {"abc", true, "1"}, {"2147483647", true, "2147483647"}, {"12x", true, "13"}};
    for (const auto &t : numbers) {
        safe_free(pa.form[0].text);
        pa.form[0].text = dup_string(t.text);
        tapButton(t.plus ? pa.rows[0].plus : pa.rows[0].minus);
        EXPECT_STREQ(pa.form[0].text, t.expected) << t.text;
    }

    // The choice of the second row opens its menu; ids are 200 + choice.
    ASSERT_EQ(pa.rows[1].choiceCount, 7);
    const int boxX = ScreenWidth() - 3 * PanelHeight() - 20;
    tap(boxX, pa.rows[1].y + 5);
    ASSERT_EQ(host_open_kind(), HOST_MENU_OPEN);
    choose(203);
    EXPECT_EQ(pa.form[1].value, 3);
    EXPECT_EQ(pa.rows[1].choiceMenu[4].type, MENU_MARKED);
    EXPECT_EQ(pa.rows[1].choiceMenu[2].type, MENU_ENTRY);
    choiceMenuHandler(299);  // no such choice: nothing
    choiceMenuHandler(-1);
    EXPECT_EQ(pa.form[1].value, 3);

    // The check box flips its flag and its icon.
    EXPECT_FALSE(option_toggle(pa.form[2]));
    tapButton(pa.rows[2].box);
    EXPECT_TRUE(option_toggle(pa.form[2]));
    EXPECT_EQ(pa.rows[2].box.icon, cfg_yes);

    safe_free(pa.form[0].text);
    pa.form[0].text = dup_string("4");
    tap(ScreenWidth() / 2, pa.layout.barTop + 10);
    ASSERT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(params(), "4l3");
}

TEST_F(Session, EventsBeforeTheStartAndAfterTheExitAreIgnored) {
    for (int type : {EVT_POINTER_DOWN, EVT_POINTER_UP, EVT_POINTER_DRAG, EVT_POINTER_LONG, EVT_KEY,
                     EVT_EXIT})
        mainEventHandler(type, KEY_NEXT, 10);
    EXPECT_FALSE(fileExists(configPath()));
    start();
    start();  // a second start changes nothing
    EXPECT_EQ(host_get_update_stats().full, 1);
    quit();
    const std::string written = configText();
    for (int type : {EVT_POINTER_DOWN, EVT_POINTER_UP, EVT_KEY, EVT_EXIT, EVT_LEAVE})
        mainEventHandler(type, KEY_BACK, 10);
    EXPECT_EQ(configText(), written);
    EXPECT_EQ(SCREEN.id, SCREEN_EXITING);
}

TEST_F(CounterSession, ExtraPresetsInASubmenuAreChosenFromIt) {
    setenv("COUNTER_PRESETS", "More:#:Nine:9l1:Ten:10l2", 1);
    play(variant("Counter", 0));
    const imenu *more = presetItem(presetMenuItems, 204);
    ASSERT_NE(more, nullptr);
    ASSERT_NE(more->submenu, nullptr);
    EXPECT_STREQ(more->text, "More");
    ASSERT_NE(presetItem(more->submenu, 206), nullptr);
    EXPECT_STREQ(presetItem(more->submenu, 206)->text, "Ten");

    typeMenuHandler(204);  // the submenu's own entry has no parameters
    EXPECT_EQ(host_hourglass_count(), 1);
    tapButton(gameButton(game->presetsIndex));
    choose(204);  // opens the submenu
    choose(206);
    EXPECT_EQ(params(), "10l2");
    EXPECT_EQ(host_hourglass_count(), 2);
    more = presetItem(presetMenuItems, 204);
    EXPECT_EQ(presetItem(more->submenu, 206)->type, MENU_MARKED);
    EXPECT_EQ(presetItem(presetMenuItems, 202)->type, MENU_ENTRY);
}

TEST_F(CounterSession, PresetMenuIdsStayWithinTheirRange) {
    std::string many;
    for (int i = 0; i < 33000; i++) many += "p:" + std::to_string(1 + i % 50) + ":";
    setenv("COUNTER_PRESETS", many.c_str(), 1);
    play(variant("Counter", 0));
    int n = 0;
    for (const imenu *m = presetMenuItems + 1; m->type != MENU_END; m++, n++) EXPECT_GE(m->id, 200);
    EXPECT_EQ(n, 32767 - 200 + 1);  // Custom and the ids 201 to 32767
    typeMenuHandler(32767);
    EXPECT_EQ(host_hourglass_count(), 2);
}

}  // namespace
