// Whole sessions of the application on the headless host: the chooser, a
// game of Clusters with its toolbar and menus, the parameter screen, and
// saving and resuming through the configuration file.
#include <string>
#include <vector>

#include "frontend/tests/session.h"
#include "lib/host.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"

namespace {

// Starts on empty storage and picks Clusters.
class ClustersSession : public Session {
protected:
    // The base SetUp has to run before start(). Every test in this fixture therefore begins on the
    // game screen, with one hourglass and two full updates already counted and a single position
    // in the history.
    void SetUp() override {
        Session::SetUp();
        start();
        pickPuzzle("Clusters");
    }
    // ASSERT_EQ in a void helper returns from the helper alone, so after a failure here the
    // calling test still goes on to its choose().
    void openGameMenu() {
        tapButton(gameButton(game->menuIndex));
        ASSERT_EQ(host_open_kind(), HOST_MENU_OPEN);
    }
    void openPresets() {
        tapButton(gameButton(game->presetsIndex));
        ASSERT_EQ(host_open_kind(), HOST_MENU_OPEN);
    }
    // Scans the live preset menu up to MENU_END and passes over headers even when their id
    // matches. An id that is not in the menu gives null, which callers that dereference the result
    // directly do not survive.
    static const imenu *presetEntry(int id) {
        for (const imenu *m = presetMenuItems; m->type != MENU_END; m++)
            if (m->id == id && m->type != MENU_HEADER) return m;
        return nullptr;
    }
};

TEST_F(Session, EmptyStorageStartsOnTheChooserAndLeavingItIsRemembered) {
    start();
    EXPECT_EQ(SCREEN.id, SCREEN_CHOOSER);
    // The first paint of the chooser is one full update; later tests count on from this number.
    EXPECT_EQ(host_get_update_stats().full, 1);
    EXPECT_GT(darkShown(0, 0, ScreenWidth(), PanelHeight()), 0);  // the title
    const uiButton *icon = chooserIcon("Clusters");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->active);
    EXPECT_GT(darkShown(icon->x, icon->y, icon->size, icon->size), 0);
    quit();
    // The whole file is compared, so a stray parameter or saved-game entry from a session without
    // a game would fail here too.
    EXPECT_EQ(configText(), "config_resume\tchooser\n");
}

// The strict comparison of neighbours proves order and uniqueness at once, since a title listed
// twice would compare equal. strcmp goes by byte value, so upper case sorts before lower case. The
// final count then shows that no catalogue entry was left out.
TEST_F(Session, EveryPuzzleIsListedOnceInTitleOrder) {
    int n = 0;
    for (; puzzle_list[n].puzzle; n++) {
        EXPECT_NE(puzzle_list[n].icon, nullptr);
        if (n > 0) {
            EXPECT_LT(std::strcmp(puzzle_list[n - 1].puzzle->title, puzzle_list[n].puzzle->title), 0);
        }
    }
    EXPECT_EQ(n, puzzle_catalogue_count());
}

TEST_F(ClustersSession, PickingAPuzzleStartsAGameUnderTheHourglass) {
    EXPECT_EQ(host_hourglass_count(), 1);
    // One full update came from the chooser at start, the other from the new game.
    EXPECT_EQ(host_get_update_stats().full, 2);
    // The history counts the starting position, so a game without moves has 1 and its first move
    // leads to position 2.
    EXPECT_EQ(controller_history_count(gameController), 1);
    EXPECT_FALSE(gameButton(game->undoIndex).active);
    EXPECT_FALSE(gameButton(game->redoIndex).active);
    // The puzzle area lies between the title bar and the bottom bar.
    EXPECT_GE(game->originY, game->layout.contentTop);
    EXPECT_LE(game->originY + game->height, game->layout.barTop);
    EXPECT_GT(darkShown(game->originX, game->originY, game->width, game->height), 0);
    // Clusters uses the second button: swap, undo and redo in one row.
    EXPECT_EQ(game->buttonCount, 7);
    EXPECT_EQ(game->layout.barTop, ScreenHeight() - PanelHeight() - 72 - (ScreenWidth() / 10 + 5) - 1);
}

TEST_F(ClustersSession, TapsAndLongTapsMakeMovesAndTheSwapToggleTradesThem) {
    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    // Makes one gesture, reads the move text it stored, then undoes it. The undo brings the
    // history back to position 1, so each gesture meets the same cell in the same state and the
    // returned texts can be compared with each other.
    auto firstMove = [&](auto gesture) {
        gesture();
        std::string m = lastRecord("MOVE");
        EXPECT_EQ(controller_history_pos(gameController), 2);
        tapButton(gameButton(game->undoIndex));
        EXPECT_EQ(controller_history_pos(gameController), 1);
        return m;
    };
    const host_update_stats before = host_get_update_stats();
    const std::string tapMove = firstMove([&] { tap(x, y); });
    const host_update_stats after = host_get_update_stats();
    EXPECT_EQ(after.full, before.full);
    EXPECT_EQ(after.soft, before.soft + 2);  // one for the move, one for the undo
    // The same cell must give another move text for a long tap, otherwise the crossed comparisons
    // after the swap would prove nothing.
    const std::string longMove = firstMove([&] { longTap(x, y); });
    EXPECT_FALSE(tapMove.empty());
    EXPECT_NE(tapMove, longMove);

    // With the toggle on, the expected texts cross over: a tap now yields what the long tap gave,
    // and the reverse.
    tapButton(gameButton(game->swapIndex));
    EXPECT_TRUE(game->swapOn);
    EXPECT_EQ(firstMove([&] { tap(x, y); }), longMove);
    EXPECT_EQ(firstMove([&] { longTap(x, y); }), tapMove);
}

TEST_F(ClustersSession, UndoAndRedoFollowTheControllerAndThePageKeys) {
    // These are references, so each later check of active reads the button's current state and not
    // a copy from the start of the test.
    const uiButton &undo = gameButton(game->undoIndex), &redo = gameButton(game->redoIndex);
    // Taken on a fresh game, where neither undo nor redo is possible, so both values stand for the
    // greyed look. The checks below compare against them to see that the drawing follows the
    // active flag.
    const size_t greyUndo = shownButton(undo), greyRedo = shownButton(redo);
    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    tap(x, y);
    EXPECT_TRUE(undo.active);
    EXPECT_FALSE(redo.active);
    EXPECT_NE(shownButton(undo), greyUndo);
    EXPECT_EQ(shownButton(redo), greyRedo);

    tapButton(undo);
    EXPECT_EQ(controller_history_pos(gameController), 1);
    EXPECT_FALSE(undo.active);
    EXPECT_TRUE(redo.active);
    EXPECT_EQ(shownButton(undo), greyUndo);
    EXPECT_NE(shownButton(redo), greyRedo);

    // A greyed button does nothing, not even an update.
    const host_update_stats before = host_get_update_stats();
    tapButton(undo);
    EXPECT_EQ(controller_history_pos(gameController), 1);
    EXPECT_EQ(host_get_update_stats().soft, before.soft);
    EXPECT_EQ(host_get_update_stats().partial, before.partial);

    // In a game KEY_NEXT redoes and KEY_PREV undoes; in the chooser the same keys turn pages.
    key(KEY_NEXT);
    EXPECT_EQ(controller_history_pos(gameController), 2);
    key(KEY_NEXT);  // nothing to redo
    EXPECT_EQ(controller_history_pos(gameController), 2);
    key(KEY_PREV);
    EXPECT_EQ(controller_history_pos(gameController), 1);
    EXPECT_TRUE(redo.active);
}

TEST_F(ClustersSession, ShowSolutionShowsAutoSolvedInTheStatusBar) {
    const screenLayout &l = game->layout;
    // The first pixel row of the status area is left out of the count, here and after solving.
    // Zero dark pixels now makes the later check meaningful, because only the status text can
    // raise the count.
    EXPECT_EQ(darkShown(0, l.statusTop + 1, ScreenWidth(), l.statusHeight - 1), 0);
    openGameMenu();
    choose(103);
    EXPECT_STREQ(controller_last_status(gameController), "Auto-solved.");
    EXPECT_EQ(controller_outcome(gameController), 1);
    EXPECT_GT(darkShown(0, l.statusTop + 1, ScreenWidth(), l.statusHeight - 1), 0);
    // Solving goes into the history like a move, so it can be undone.
    EXPECT_TRUE(gameButton(game->undoIndex).active);
}

TEST_F(ClustersSession, HowToPlayShowsTheRulesAndRestartAndNewWork) {
    openGameMenu();
    choose(104);
    EXPECT_EQ(host_open_kind(), HOST_DIALOG_OPEN);
    // choose() answers whatever is open, so here 1 is the dialog's button and not a menu id.
    choose(1);
    EXPECT_EQ(host_open_kind(), HOST_NOTHING_OPEN);

    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    tap(x, y);
    const std::string desc = controller_desc(gameController);
    openGameMenu();
    choose(102);  // restart: same game, a new first position
    EXPECT_EQ(controller_desc(gameController), desc);
    // Three positions: the start, the tapped move and the restart, which is appended instead of
    // clearing what came before.
    EXPECT_EQ(controller_history_count(gameController), 3);
    openGameMenu();
    choose(101);
    // A new game does drop the history and leaves just its own first position.
    EXPECT_EQ(controller_history_count(gameController), 1);
    // One hourglass from SetUp and one from the new game; the restart in between generated nothing
    // and showed none.
    EXPECT_EQ(host_hourglass_count(), 2);
    EXPECT_EQ(lastGameMenuId, 101);
}

TEST_F(ClustersSession, APresetStartsANewGameAndIsMarked) {
    // The defaults are the second preset.
    ASSERT_NE(presetEntry(202), nullptr);
    EXPECT_EQ(presetEntry(202)->type, MENU_MARKED);
    EXPECT_EQ(presetEntry(200)->type, MENU_ENTRY);
    // The trailing spaces belong to the stored header text, so changing the padding breaks this
    // comparison.
    EXPECT_EQ(std::string(presetMenuItems[0].text), "Game presets     ");
    // Taken before the menu opens, so the later check also shows that opening the menu costs no
    // full update of its own.
    const int full = host_get_update_stats().full;
    openPresets();
    choose(203);
    EXPECT_EQ(params(), "8x8");
    EXPECT_EQ(presetEntry(203)->type, MENU_MARKED);
    // The mark has to move: the entry marked before goes back to a plain one, so the two are not
    // marked together.
    EXPECT_EQ(presetEntry(202)->type, MENU_ENTRY);
    EXPECT_EQ(host_hourglass_count(), 2);
    EXPECT_EQ(host_get_update_stats().full, full + 1);
    EXPECT_EQ(lastPresetMenuId, 203);
    // A menu closed without a choice changes nothing.
    typeMenuHandler(-1);
    EXPECT_EQ(params(), "8x8");
    // Still the two games from SetUp and the preset; a third hourglass would mean that -1 had been
    // taken for a choice.
    EXPECT_EQ(host_hourglass_count(), 2);
}

TEST_F(ClustersSession, CustomEditsTheParametersAndOkStartsAGameWithThem) {
    openPresets();
    choose(200);
    ASSERT_EQ(SCREEN.id, SCREEN_PARAMS);
    ASSERT_EQ(pa.rowCount, 2);
    EXPECT_STREQ(pa.title, "Clusters configuration");
    // From the default 7x7, one plus makes the first value 8 and two minuses make the second 5.
    tapButton(pa.rows[0].plus);
    tapButton(pa.rows[1].minus);
    tapButton(pa.rows[1].minus);
    EXPECT_STREQ(pa.form[0].text, "8");
    EXPECT_STREQ(pa.form[1].text, "5");
    // A press on the OK bar released above it does nothing.
    down(ScreenWidth() / 2, pa.layout.barTop + 10);
    // Both the press and the release have to land on the bar for OK to count, so sliding off it
    // cancels the press.
    up(ScreenWidth() / 2, pa.layout.barTop - 10);
    EXPECT_EQ(SCREEN.id, SCREEN_PARAMS);
    tap(ScreenWidth() / 2, pa.layout.barTop + 10);
    ASSERT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(params(), "8x5");
    // The mark now sits on entry 200, the one that opens this form, because the size was typed in
    // and not picked from the list.
    EXPECT_EQ(presetEntry(200)->type, MENU_MARKED);
}

TEST_F(ClustersSession, ARefusedSizeShowsThePuzzlesMessageAndKeepsTheScreen) {
    openPresets();
    choose(200);
    // Seven presses take the 7 down to 0 and the eighth shows that it goes no lower.
    for (int i = 0; i < 8; i++) tapButton(pa.rows[0].minus);
    EXPECT_STREQ(pa.form[0].text, "0");  // - stops at 0
    tap(ScreenWidth() / 2, pa.layout.barTop + 10);
    EXPECT_EQ(SCREEN.id, SCREEN_PARAMS);
    ASSERT_NE(host_message_text(), nullptr);
    EXPECT_STREQ(host_message_text(), "Width and height must be at least 1");
    // The refused value stays in the form, so the user can correct it instead of starting over.
    EXPECT_STREQ(pa.form[0].text, "0");
    // Back discards the edits.
    tapButton(pa.buttons[pa.backIndex]);
    EXPECT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(params(), "7x7");
    // Opening the form again must fill it from the running game's 7x7, not from the abandoned 0.
    openPresets();
    choose(200);
    EXPECT_STREQ(pa.form[0].text, "7");
}

TEST_F(ClustersSession, LeavingStoresTheGameAndTheNextStartResumesItWhereItWas) {
    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    tap(x, y);
    tap(x, y);
    // Position, description and moves are read while the game is alive, since quit() ends the
    // session they belong to.
    const int pos = controller_history_pos(gameController);
    const std::string desc = controller_desc(gameController), moves = lastRecord("MOVE");
    EXPECT_FALSE(fileExists(configPath()));  // written only at exit
    quit();
    const auto entries = configEntries();
    EXPECT_EQ(entries.count("savegame"), 1u);
    EXPECT_EQ(entries.at("params_Clusters"), "7x7");
    EXPECT_EQ(entries.at("config_resume"), "game");

    // The reset also clears the host's counters, which lets the hourglass check at the end start
    // from zero. The configuration file outlives it, and start() resumes from that file.
    host_reset();
    start();
    ASSERT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(controller_desc(gameController), desc);
    EXPECT_EQ(controller_history_pos(gameController), pos);
    // Keeps the comparison above from passing emptily: at position 1 a resume that lost every move
    // would look the same.
    EXPECT_GT(pos, 1);
    EXPECT_EQ(lastRecord("MOVE"), moves);
    EXPECT_TRUE(gameButton(game->undoIndex).active);
    // Resuming replays the stored game and generates nothing, so no hourglass appears.
    EXPECT_EQ(host_hourglass_count(), 0);
}

TEST_F(ClustersSession, BackToTheChooserKeepsTheGameForResumeLastGame) {
    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    tap(x, y);
    const std::string desc = controller_desc(gameController);
    tapButton(gameButton(game->backIndex));
    ASSERT_EQ(SCREEN.id, SCREEN_CHOOSER);
    // The chooser was the last screen, so the next start opens it although a saved game is in the
    // store.
    restart();
    ASSERT_EQ(SCREEN.id, SCREEN_CHOOSER);  // left from the chooser
    tapButton(ca.buttons[ca.menuIndex]);
    // The chooser's menu reuses ids of the game menu with other meanings: 102 resumes here but
    // restarts there, and 103 resets the store here but solves there.
    choose(102);
    ASSERT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(controller_desc(gameController), desc);
    // The starting position plus the one tap made before leaving.
    EXPECT_EQ(controller_history_pos(gameController), 2);
}

TEST_F(ClustersSession, LeavingFromTheParameterScreenStoresWhatTheGameScreenWould) {
    openPresets();
    choose(203);
    openPresets();
    choose(200);
    // The form now reads 9 while the game behind it is still 8x8, so a stored 9x8 would show that
    // unaccepted edits had leaked out.
    tapButton(pa.rows[0].plus);  // not accepted with OK
    quit();
    const auto entries = configEntries();
    EXPECT_EQ(entries.at("params_Clusters"), "8x8");
    EXPECT_EQ(entries.at("config_resume"), "game");
    host_reset();
    start();
    EXPECT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(params(), "8x8");
}

TEST_F(ClustersSession, SaveGameAndExitEndsTheApplication) {
    openGameMenu();
    // No quit() follows: this menu choice itself writes the configuration and shuts down, which
    // the flags below confirm for each part.
    choose(105);
    EXPECT_EQ(SCREEN.id, SCREEN_EXITING);
    EXPECT_EQ(configEntries().at("config_resume"), "game");
    EXPECT_FALSE(gameInitialized);
    EXPECT_FALSE(chooserInitialized);
    EXPECT_FALSE(paramInitialized);
    EXPECT_FALSE(stateInitialized);
}

TEST_F(Session, ALongPressStarsAFavouriteAndMovesItFirst) {
    start();
    int n = 0;
    while (puzzle_list[n].puzzle) n++;
    // The last title is the one furthest from the first place, so its jump to button 0 cannot be
    // mistaken for the normal order.
    const char *title = puzzle_list[n - 1].puzzle->title;
    longTap(shownIcon(title)->x + 5, shownIcon(title)->y + 5);
    EXPECT_EQ(SCREEN.id, SCREEN_CHOOSER);  // the release starts no game
    EXPECT_EQ(ca.buttons[0].puzzle, puzzle_list[n - 1].puzzle);
    EXPECT_EQ(ca.buttons[0].style, BTN_PUZZLE_STARRED);
    EXPECT_TRUE(favouriteCheck(title));
    // After a restart the star can come only from the stored favourite, not from memory.
    restart();
    EXPECT_EQ(ca.buttons[0].style, BTN_PUZZLE_STARRED);
    // A second long press takes the star away, and the first title returns to the front.
    longTap(ca.buttons[0].x + 5, ca.buttons[0].y + 5);
    EXPECT_FALSE(favouriteCheck(title));
    EXPECT_EQ(chooserIcon(title)->style, BTN_PUZZLE);
    EXPECT_EQ(ca.buttons[0].puzzle, puzzle_list[0].puzzle);
}

TEST_F(Session, ResetPresetsEmptiesTheStoreAfterConfirmation) {
    // Has to be written before start(), which reads it. The three entries are what the count after
    // Cancel is compared with.
    writeConfig("favorite_Clusters\tfavorite\nparams_Clusters\t5x5\nsavegame\t00\n");
    start();
    EXPECT_EQ(chooserIcon("Clusters")->style, BTN_PUZZLE_STARRED);
    tapButton(ca.buttons[ca.menuIndex]);
    choose(103);
    EXPECT_EQ(host_open_kind(), HOST_DIALOG_OPEN);
    choose(2);  // Cancel
    EXPECT_EQ(configCount(), 3);
    tapButton(ca.buttons[ca.menuIndex]);
    choose(103);
    choose(1);
    EXPECT_EQ(configCount(), 0);
    EXPECT_EQ(chooserIcon("Clusters")->style, BTN_PUZZLE);
    // The emptied store must also replace the file, so none of the three old entries may come back
    // on exit.
    quit();
    EXPECT_EQ(configText(), "config_resume\tchooser\n");
}

TEST_F(Session, AboutAndResumeWithoutASavedGame) {
    start();
    tapButton(ca.buttons[ca.menuIndex]);
    choose(104);
    EXPECT_EQ(host_open_kind(), HOST_DIALOG_OPEN);
    // Closes the dialog first, so that the next tap reaches the menu button.
    choose(1);
    tapButton(ca.buttons[ca.menuIndex]);
    choose(102);
    EXPECT_EQ(SCREEN.id, SCREEN_CHOOSER);
    ASSERT_NE(host_message_text(), nullptr);
    EXPECT_STREQ(host_message_text(), "No game to resume");
}

TEST_F(Session, PageKeysAndSwipesTurnTheChooserPages) {
    // The size is set before host_reset() and start(), so that the host and the layout both come
    // up with it.
    setenv("TESSIVANE_SCREEN", "600x400", 1);
    host_reset();
    start();
    ASSERT_EQ(ca.rowsPerPage, 1);
    if (ca.lastPage == 0) GTEST_SKIP() << "one page holds every puzzle built so far";
    EXPECT_EQ(ca.page, 0);
    key(KEY_NEXT);
    EXPECT_EQ(ca.page, 1);
    // A row holds four icons, so with one row to a page button 4 is the first icon of the second
    // page.
    EXPECT_TRUE(ca.buttons[4].active);
    EXPECT_FALSE(ca.buttons[0].active);
    key(KEY_PREV);
    EXPECT_EQ(ca.page, 0);
    // Going back from the first page stays there and does not wrap round to the last.
    key(KEY_PREV);
    EXPECT_EQ(ca.page, 0);
    // A swipe to the left from an icon turns the page and starts nothing.
    const uiButton &first = ca.buttons[0];
    down(first.x + 5, first.y + 5);
    // The travel is one pixel more than a tenth of the width, 61 pixels on this 600 wide screen,
    // which is enough to count as a swipe and not as a tap on the icon.
    up(first.x + 5 - ScreenWidth() / 10 - 1, first.y + 5);
    EXPECT_EQ(ca.page, 1);
    EXPECT_EQ(SCREEN.id, SCREEN_CHOOSER);
    down(100, first.y + 5);
    up(100 + ScreenWidth() / 10 + 1, first.y + 5);
    EXPECT_EQ(ca.page, 0);
    // A page button jumps straight to its page, however many lie between.
    tapButton(ca.pageButtons[ca.lastPage]);
    EXPECT_EQ(ca.page, ca.lastPage);
}

TEST_F(Session, AScreenTooShortForARowStillHasOne) {
    setenv("TESSIVANE_SCREEN", "600x160", 1);
    host_reset();
    start();
    EXPECT_EQ(ca.rowsPerPage, 1);
    // Four icons to a page: four puzzles give last page 0 and a fifth makes it 1.
    EXPECT_EQ(ca.lastPage, (ca.puzzleCount - 1) / 4);
    // The row runs into the bottom bar; its top still takes a tap.
    const uiButton *icon = chooserIcon("Clusters");
    // Makes sure that the tapped pixel is above the bar; otherwise the tap below would test the
    // bar and not the icon.
    ASSERT_LT(icon->y + 2, ca.layout.barTop);
    tap(icon->x + 2, icon->y + 2);
    EXPECT_EQ(SCREEN.id, SCREEN_GAME);
}

TEST_F(Session, StoredParametersThePuzzleRefusesAreIgnored) {
    // A width of 0 fails the puzzle's own check, so the default 7x7 is used instead.
    writeConfig("params_Clusters\t0x9\n");
    start();
    pickPuzzle("Clusters");
    EXPECT_EQ(params(), "7x7");
    // quit() writes the file, so it has to come before the next writeConfig() or it would
    // overwrite the new contents.
    quit();
    writeConfig("params_Clusters\t5x5\n");
    host_reset();
    start();
    pickPuzzle("Clusters");
    EXPECT_EQ(params(), "5x5");
}

// Every saved game the file may hold, whole or damaged, either resumes or
// leaves the chooser as the first screen.
TEST_F(Session, DamagedSavedGamesNeverStopTheStart) {
    start();
    pickPuzzle("Clusters");
    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    tap(x, y);
    tap(x, y);
    // Taken before quit(), while the game still exists.
    const std::string saved = savedGame();
    quit();
    char *hex = hex_encode(reinterpret_cast<const unsigned char *>(saved.data()),
                           static_cast<int>(saved.size()));
    const std::string whole = hex;
    safe_free(hex);

    // The last of these adds a single digit to a good text, which leaves half a byte at the end.
    std::vector<std::string> damaged = {"", "0", "zz", "00000000", whole + "0"};
    // The odd step makes the cuts fall between bytes and inside them by turns: 0, 37, 74 and so
    // on.
    for (size_t cut = 0; cut < whole.size(); cut += 37) damaged.push_back(whole.substr(0, cut));
    // An odd step again, so the changed digit is by turns the high and the low half of a byte: 0,
    // 29, 58.
    for (size_t at = 0; at < whole.size(); at += 29) {
        std::string d = whole;
        // An f turns into 0 and anything else into f, so the character differs from the original
        // in every case.
        d[at] = d[at] == 'f' ? '0' : 'f';
        damaged.push_back(d);
    }
    for (const std::string &d : damaged) {
        // An empty text is written as a dash, so that the entry still carries a value.
        writeConfig("config_resume\tgame\nsavegame\t" + (d.empty() ? std::string("-") : d) + "\n");
        host_reset();
        start();
        EXPECT_TRUE(SCREEN.id == SCREEN_GAME || SCREEN.id == SCREEN_CHOOSER);
        // A damaged save that did resume must also stand being played, not just being shown.
        if (SCREEN.id == SCREEN_GAME) tap(areaX(1.0), areaY(1.0));
        quit();
    }
}

TEST_F(Session, ResumeChoosesTheFirstScreenAsTheFileSays) {
    struct {
        const char *file;
        int screen;
    } cases[] = {
        {"config_resume\tgame\n", SCREEN_CHOOSER},                 // no saved game
        {"config_resume\tchooser\nsavegame\tGOOD\n", SCREEN_CHOOSER},
        {"config_resume\tgame\nsavegame\tGOOD\n", SCREEN_GAME},
        {"config_resume\tgame\nsavegame\tOTHER\n", SCREEN_CHOOSER},  // unknown puzzle
        {"config_resume\tgame\nsavegame\tBROKEN\n", SCREEN_GAME},    // named, fails to load
    };
    start();
    pickPuzzle("Clusters");
    const std::string good = savedGame();
    quit();
    auto hex = [](const std::string &s) {
        char *h = hex_encode(reinterpret_cast<const unsigned char *>(s.data()), static_cast<int>(s.size()));
        std::string out = h;
        safe_free(h);
        return out;
    };
    std::string other = good, broken = good;
    // Both names have eight letters, so the length stored with the record stays right and only the
    // lookup of the puzzle fails.
    other.replace(other.find("Clusters"), 8, "Nosuchgm");
    // Gives the game the one-character description "x" and turns the old length and text into a
    // record named XXXX. The records can still be read one after another, so it is the description
    // that is refused.
    broken.replace(broken.find("DESC    :"), 9, "DESC    :1:x\nXXXX    :");
    for (const auto &t : cases) {
        std::string file = t.file;
        for (auto [mark, text] : {std::pair<const char *, std::string>{"GOOD", hex(good)},
                                  {"OTHER", hex(other)}, {"BROKEN", hex(broken)}}) {
            // The marks contain letters that are not hex digits, so a later mark cannot match
            // inside a text that was just put in.
            size_t at = file.find(mark);
            if (at != std::string::npos) file.replace(at, std::strlen(mark), text);
        }
        writeConfig(file);
        host_reset();
        start();
        EXPECT_EQ(SCREEN.id, t.screen) << t.file;
        if (SCREEN.id == SCREEN_GAME) {
            // Holds for the broken save as well: the game screen comes up with a playable
            // position, not an empty controller.
            EXPECT_GE(controller_history_count(gameController), 1);
        }
        quit();
    }
}

TEST_F(ClustersSession, FatalExitSavesTheGameAndEndsTheProcess) {
    int x, y;
    ASSERT_TRUE(movingCell(&x, &y));
    tap(x, y);
    const std::string desc = controller_desc(gameController);
    // The exit happens in a child process. The file it writes is visible here, while this process
    // keeps its own running game.
    EXPECT_EXIT(fatalExit("out of memory"), ::testing::ExitedWithCode(1), "");
    // Read at once, because the quit() below replaces the child's file with this session's own.
    const auto entries = configEntries();
    EXPECT_EQ(entries.at("config_resume"), "game");
    ASSERT_EQ(entries.count("savegame"), 1u);
    quit();  // this process's own session, which writes the file again
    host_reset();
    // Puts the child's saved game back, so that the resume tests what fatalExit() stored.
    writeConfig("config_resume\tgame\nsavegame\t" + entries.at("savegame") + "\n");
    start();
    ASSERT_EQ(SCREEN.id, SCREEN_GAME);
    EXPECT_EQ(controller_desc(gameController), desc);
    EXPECT_EQ(controller_history_pos(gameController), 2);
}

}  // namespace
