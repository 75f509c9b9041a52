// The event loop on the headless host: scripts, menus and dialogs chosen by
// touch and by id, messages, the hourglass, timers and screenshots.
#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/tests/host_fixture.h"

namespace {

// What the application saw, in order.
std::vector<std::string> seen;
// Set only while recorder runs. on_menu and on_dialog add " inside" when they see it set, so an
// expected "menu 104" without the suffix proves that the host held the choice back until the
// handler that opened the menu had returned.
bool in_handler = false;

void note(const std::string &s) { seen.push_back(s); }

// Static storage keeps the items valid while the menu is open, since that lasts past the recorder
// call that opens it. The header has id 0 and the entry of type 3 has id 103; the tests expect
// both to be refused, while the marked entry 102 can be chosen like a plain one.
imenu menu_items[] = {
    {MENU_HEADER, 0, "Header", nullptr},
    {MENU_ENTRY, 101, "New", nullptr},
    {MENU_MARKED, 102, "Marked", nullptr},
    {3, 103, "Inactive", nullptr},
    {MENU_ENTRY, 104, "Last", nullptr},
    {MENU_END, 0, nullptr, nullptr},
};

void on_menu(int id) { note("menu " + std::to_string(id) + (in_handler ? " inside" : "")); }
void on_dialog(int b) { note("dialog " + std::to_string(b) + (in_handler ? " inside" : "")); }

// The clock value goes into the note, so an expected "tick 100" checks when the timer fired as
// well as that it fired.
void tick() { note("tick " + std::to_string(host_clock_ms())); }
// A timer fires once, so repeating means setting it again from its own callback. The note is
// written first and carries the time of this firing.
void rearming_tick() {
    tick();
    SetWeakTimer("again", rearming_tick, 20);
}

// Events 90 and above are the tests' own requests.
int recorder(int type, int p1, int p2) {
    in_handler = true;
    switch (type) {
    case 90: OpenMenu(menu_items, 102, p1, p2, on_menu); break;
    case 91: Dialog(ICON_QUESTION, "Title", "Text", "Yes", "No", on_dialog); break;
    case 92: Dialog(ICON_NONE, "Title", "Text", "OK", nullptr, nullptr); break;
    case 93: Message(ICON_WARNING, "", "Careful", p1); break;
    case 94: note(host_message_text() ? host_message_text() : "no message"); break;
    case 95: SetWeakTimer("t", tick, p1); break;
    case 96: ClearTimer(tick); break;
    case 97: SetWeakTimer("again", rearming_tick, 20); break;
    case 98: CloseApp(); break;
    // The dialog stays open after this call returns, so the text lives in a static string. It is
    // cleared before it is refilled: each opening then has the same 80 sentences, and pages from
    // different runs can be compared pixel by pixel.
    case 87: {
        static std::string rules;
        rules.clear();
        for (int i = 0; i < 80; i++) rules += "A sentence of the rules that wraps across the dialog. ";
        Dialog(ICON_NONE, "Rules", rules.c_str(), "OK", nullptr, on_dialog);
        break;
    }
    // Paints the whole screen one grey, drawn and shown as 136, so that whatever a dialog covers
    // stands out against it.
    case 88:
        FillArea(0, 0, ScreenWidth(), ScreenHeight(), 0x888888);
        FullUpdate();
        break;
    // Draws without an update, which leaves these pixels in the drawn screen but not in the shown
    // one.
    case 89: FillArea(20, 0, 10, 10, 0); break;
    case 99:
        FillArea(0, 0, 10, 10, 0);
        FullUpdate();
        break;
    // Start, exit, pointer and key events land here and are logged as "type p1 p2". The numbered
    // requests above log nothing themselves, so they do not appear in the expected lists.
    default:
        note(std::to_string(type) + " " + std::to_string(p1) + " " + std::to_string(p2));
        break;
    }
    // Reached from every case, because each one ends in break. A case that returned directly would
    // leave the flag set and mark later menu and dialog notes as "inside".
    in_handler = false;
    return 0;
}

class Events : public HostTest {
protected:
    // The log is a global shared by all tests in the program, so it must be emptied here or one
    // test would see the events of the one before.
    void SetUp() override {
        HostTest::SetUp();
        seen.clear();
    }
    // Returns the number of script lines that failed. Each run sends its own start and exit
    // events, so tests that call it more than once clear seen before the run they check.
    int run(const std::string &script) { return host_run_script(recorder, script.c_str()); }
    // Gives "x y", ready to be appended to a tap, down or up command. It needs the menu or dialog
    // to be open at that moment; an id without a rectangle yields "0 0", which is still a valid
    // point, so tests must not rely on it to signal a missing item.
    static std::string centre_of(int id) {
        irect r;
        if (!host_item_rect(id, &r)) return "0 0";
        return std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
    }
};

// What a run logs when nothing else reaches the application: type 21 at the start and type 22 at
// the end.
const std::vector<std::string> START_AND_EXIT = {"21 0 0", "22 0 0"};

}  // namespace

TEST_F(Events, ScriptCommandsBecomeEvents) {
    // The comment line, the blank line, the leading spaces and the carriage return must all be
    // accepted without counting as errors. The last line carries the largest int through
    // unchanged.
    EXPECT_EQ(run("# pointer and keys\n"
                  "tap 10 20\n"
                  "  down 1 2  \r\n"
                  "move 3 4\n"
                  "long 3 4\n"
                  "up 5 6\n"
                  "\n"
                  "key 25\n"
                  "event 70 -1 2147483647\n"),
              0);
    // A tap is a press (30) followed by a release (29) at the same point. A long press gives two
    // events, 44 and then 34, and a key arrives as type 25 with its code in the first parameter.
    const std::vector<std::string> expect = {
        "21 0 0", "30 10 20", "29 10 20", "30 1 2",  "44 3 4",
        "34 3 4", "29 5 6",   "25 25 0",  "70 -1 2147483647", "22 0 0",
    };
    EXPECT_EQ(seen, expect);
}

TEST_F(Events, BadScriptLinesAreCountedAndSkipped) {
    // Each line fails for its own reason: missing, extra, non-numeric, negative or too large
    // numbers, an unknown command, a choice with nothing open, and a shot with no path or one that
    // cannot be written. Twelve lines give twelve errors, and none of them may send a partial
    // event.
    int errors = run("tap 10\n"
                     "jump 1 2\n"
                     "wait -5\n"
                     "wait 999999999999\n"
                     "key x\n"
                     "key 1 2\n"
                     "tap 10000 10\n"
                     "down -1 5\n"
                     "choose 3\n"
                     "shot\n"
                     "shot /nonexistent-folder/x.png\n"
                     "event 1 2\n");
    EXPECT_EQ(errors, 12);
    EXPECT_EQ(host_script_errors(), 12);
    EXPECT_EQ(seen, START_AND_EXIT);
}

TEST_F(Events, CloseAppEndsTheScript) {
    // Lines after CloseApp are dropped without being counted as errors, hence the result 0
    // although the second tap is not played.
    EXPECT_EQ(run("tap 1 1\nevent 98 0 0\ntap 2 2\n"), 0);
    const std::vector<std::string> expect = {"21 0 0", "30 1 1", "29 1 1"};
    EXPECT_EQ(seen, expect);  // no EXIT after CloseApp
}

TEST_F(Events, MenuChosenByIdRunsItsHandlerAfterTheOpeningOne) {
    // The key follows the choice in the script, so finding "menu 104" before "25 25 0" shows that
    // the menu handler ran before the next line was played.
    EXPECT_EQ(run("event 90 500 100\nchoose 104\nkey 25\n"), 0);
    const std::vector<std::string> expect = {"21 0 0", "menu 104", "25 25 0", "22 0 0"};
    EXPECT_EQ(seen, expect);
    EXPECT_EQ(host_open_kind(), HOST_NOTHING_OPEN);

    // Headers and inactive entries are not choosable.
    seen.clear();
    // The refused ids 0 and 103 count as the two errors and leave the menu open, which lets the
    // third choice succeed.
    EXPECT_EQ(run("event 90 500 100\nchoose 0\nchoose 103\nchoose 102\n"), 2);
    const std::vector<std::string> marked = {"21 0 0", "menu 102", "22 0 0"};
    EXPECT_EQ(seen, marked);
}

TEST_F(Events, MenuChosenByTouch) {
    // A first run opens the menu to learn where its entries are.
    run("event 90 500 100\n");
    // The end of a script does not close an open menu, so its rectangles can be read here.
    // Reopening it at the same point gives the same layout, which keeps the coordinates good for
    // the cases below.
    ASSERT_EQ(host_open_kind(), HOST_MENU_OPEN);
    irect r;
    ASSERT_TRUE(host_item_rect(101, &r));
    EXPECT_LE(r.x + r.w, ScreenWidth());  // moved left to fit the screen
    std::string e101 = centre_of(101), e104 = centre_of(104);
    irect header;
    EXPECT_FALSE(host_item_rect(0, &header));

    // In the case with two taps outside, the menu takes both the press and the release of the
    // first one. Only the second tap shows up as 30 and 29.
    struct {
        std::string touches;
        std::vector<std::string> expect;
    } cases[] = {
        // A tap on an entry chooses it; the taps do not reach the application.
        {"tap " + e101 + "\n", {"21 0 0", "menu 101", "22 0 0"}},
        // Pressed on one entry, released on another: nothing, the menu stays.
        {"down " + e101 + "\nup " + e104 + "\ntap " + e104 + "\n",
         {"21 0 0", "menu 104", "22 0 0"}},
        // A tap outside closes it with -1.
        {"tap 5 900\ntap 5 900\n", {"21 0 0", "menu -1", "30 5 900", "29 5 900", "22 0 0"}},
        // The leave key closes it too.
        {"key 26\n", {"21 0 0", "menu -1", "22 0 0"}},
    };
    for (const auto &c : cases) {
        seen.clear();
        EXPECT_EQ(run("event 90 500 100\n" + c.touches), 0) << c.touches;
        EXPECT_EQ(seen, c.expect) << c.touches;
    }
}

TEST_F(Events, DialogButtonsByTouchAndById) {
    run("event 91 0 0\n");
    ASSERT_EQ(host_open_kind(), HOST_DIALOG_OPEN);
    std::string yes = centre_of(1), no = centre_of(2);
    irect none;
    // The dialog has two buttons, numbered from 1, so id 3 has no rectangle.
    EXPECT_FALSE(host_item_rect(3, &none));
    // A refused choice counts as an error, but a tap beside the buttons does not; both leave the
    // dialog open. The leave key answers 0, which is no button's number. In the last case the tap
    // after the choice reaches the application, which proves that the dialog has closed.
    struct {
        std::string script;
        std::vector<std::string> expect;
        int errors;
    } cases[] = {
        {"event 91 0 0\nchoose 2\n", {"21 0 0", "dialog 2", "22 0 0"}, 0},
        {"event 91 0 0\ntap " + yes + "\n", {"21 0 0", "dialog 1", "22 0 0"}, 0},
        // A tap outside the buttons does nothing: the dialog waits.
        {"event 91 0 0\ntap 2 2\nchoose 3\ntap " + no + "\n",
         {"21 0 0", "dialog 2", "22 0 0"}, 1},
        {"event 91 0 0\nkey 26\n", {"21 0 0", "dialog 0", "22 0 0"}, 0},
        // Without a handler the dialog just closes.
        {"event 92 0 0\nchoose 1\ntap 2 2\n", {"21 0 0", "30 2 2", "29 2 2", "22 0 0"}, 0},
    };
    for (const auto &c : cases) {
        seen.clear();
        EXPECT_EQ(run(c.script), c.errors) << c.script;
        EXPECT_EQ(seen, c.expect) << c.script;
    }
}

TEST_F(Events, LongDialogTextTurnsPagesByKeysAndTouch) {
    // Takes a copy, one byte per pixel, because the next run draws over the buffer that
    // host_shown_screen points to.
    auto picture = [] {
        const uint8_t *p = host_shown_screen();
        return std::vector<uint8_t>(p, p + static_cast<size_t>(ScreenWidth()) * ScreenHeight());
    };
    run("event 87 0 0\n");
    std::vector<uint8_t> first = picture();
    run("event 87 0 0\nkey 25\n");
    std::vector<uint8_t> second = picture();
    EXPECT_NE(first, second);
    // Key 25 goes forward and key 24 back, so the pages visited are 1, 2, 1 and 1 again.
    run("event 87 0 0\nkey 25\nkey 24\nkey 24\n");  // not before the first page
    EXPECT_EQ(picture(), first);
    // A tap on the text turns the page too; it never reaches the application.
    seen.clear();
    run("event 87 0 0\ntap " + std::to_string(ScreenWidth() / 2) + " " +
        std::to_string(ScreenHeight() / 2) + "\n");
    EXPECT_EQ(picture(), second);
    EXPECT_EQ(seen, START_AND_EXIT);
    seen.clear();
    // The button can be chosen from a later page too, and the page key is used up by the dialog,
    // so it is missing from the log.
    run("event 87 0 0\nkey 25\nchoose 1\n");
    const std::vector<std::string> expect = {"21 0 0", "dialog 1", "22 0 0"};
    EXPECT_EQ(seen, expect);
}

TEST_F(Events, DialogAndMenuDrawOverTheShownScreenOnly) {
    run("event 88 0 0\nevent 91 0 0\n");
    const int cx = ScreenWidth() / 2, cy = ScreenHeight() / 2;
    // Compares one row through the middle: on a screen 758 wide, more than 379 pixels must differ
    // between shown and drawn, while the drawn screen keeps its grey.
    int changed = 0;
    for (int x = 0; x < ScreenWidth(); x++)
        changed += host_shown_pixel(x, cy) != host_drawn_pixel(x, cy);
    EXPECT_GT(changed, ScreenWidth() / 2);  // the dialog covers the middle
    EXPECT_EQ(host_drawn_pixel(cx, cy), 136);
    EXPECT_EQ(host_shown_pixel(5, 5), 136);  // the application's drawing shows around it
    // Closing the dialog must bring back what was shown under it without any drawing by the
    // application.
    host_choose(1);
    EXPECT_EQ(host_shown_pixel(cx, cy), 136);
}

TEST_F(Events, MessagesLastTheirTime) {
    // Checks both sides of the limit: a message of 2000 ms is still there at 1999 and gone at
    // 2000.
    EXPECT_EQ(run("event 93 2000 0\nevent 94 0 0\nwait 1999\nevent 94 0 0\n"
                  "wait 1\nevent 94 0 0\n"),
              0);
    const std::vector<std::string> expect = {"21 0 0",  "Careful",    "Careful",
                                             "no message", "22 0 0"};
    EXPECT_EQ(seen, expect);
    // A message takes no input: taps reach the application under it.
    seen.clear();
    run("event 93 3000 0\ntap 4 4\n");
    const std::vector<std::string> taps = {"21 0 0", "30 4 4", "29 4 4", "22 0 0"};
    EXPECT_EQ(seen, taps);
}

TEST_F(Events, TimersFireOnTheClockInOrder) {
    // A timer of 100 fires exactly at 100 and not again in the following 500 ms. Set at 0 and
    // again at 50, it fires once, at 50 + 100 = 150. The repeating one fires at 20, 40 and 60
    // within 70 ms; its next turn, at 80, is not reached.
    struct {
        std::string script;
        std::vector<std::string> expect;
    } cases[] = {
        {"event 95 100 0\nwait 99\nevent 1 0 0\nwait 1\nwait 500\n",
         {"21 0 0", "1 0 0", "tick 100", "22 0 0"}},
        // Setting the timer again replaces it.
        {"event 95 100 0\nwait 50\nevent 95 100 0\nwait 200\n", {"21 0 0", "tick 150", "22 0 0"}},
        {"event 95 100 0\nevent 96 0 0\nwait 200\n", {"21 0 0", "22 0 0"}},
        // A timer that sets itself again each time.
        {"event 97 0 0\nwait 70\n", {"21 0 0", "tick 20", "tick 40", "tick 60", "22 0 0"}},
        // A zero wait still lets the clock move.
        {"event 95 0 0\nwait 1\n", {"21 0 0", "tick 1", "22 0 0"}},
    };
    for (const auto &c : cases) {
        seen.clear();
        EXPECT_EQ(run(c.script), 0) << c.script;
        EXPECT_EQ(seen, c.expect) << c.script;
    }
    // The last script waits 1 ms and the earlier ones much longer, so a reading of 1 shows that
    // each run starts the clock from zero.
    EXPECT_EQ(host_clock_ms(), 1);
}

TEST_F(Events, HourglassShowsOverTheScreenUntilHidden) {
    const int cx = ScreenWidth() / 2, cy = ScreenHeight() / 2;
    EXPECT_EQ(host_shown_pixel(cx, cy), 255);
    ShowPureHourglassForce();
    EXPECT_EQ(host_hourglass_count(), 1);
    EXPECT_EQ(host_shown_pixel(cx, cy), 0);  // the two triangles meet in the middle
    // Hiding restores the shown pixel by itself; no update call is needed.
    HideHourglass();
    EXPECT_EQ(host_shown_pixel(cx, cy), 255);
    EXPECT_EQ(host_drawn_pixel(cx, cy), 255);
}

TEST_F(Events, ScreenshotIsThePngOfTheShownScreen) {
    // The process id keeps test processes running side by side apart, and removing the file first
    // ensures that an old picture cannot pass for the new one.
    std::string path = ::testing::TempDir() + "tessivane-shot-" + std::to_string(getpid()) + ".png";
    std::remove(path.c_str());
    // Drawn and shown, then drawn but not shown: the shot has only the first.
    EXPECT_EQ(run("event 99 0 0\nevent 89 0 0\nevent 93 5000 0\nshot " + path + "\n"), 0);
    // Only event 99 asked for a full update; neither the message nor the shot may add to the
    // count.
    EXPECT_EQ(host_get_update_stats().full, 1);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    // The format must be set before PNG_IMAGE_SIZE is used, as the size depends on it. With 8-bit
    // grey and a row stride of 0 the rows are packed, so pixel (x, y) is at y * width + x.
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(static_cast<int>(image.width), ScreenWidth());
    ASSERT_EQ(static_cast<int>(image.height), ScreenHeight());
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[11], 255);
    EXPECT_EQ(pixels[25], 255);  // drawn, never shown
    EXPECT_EQ(host_drawn_pixel(25, 0), 0);
    int dark_middle = 0;
    for (int x = 0; x < ScreenWidth(); x++)
        dark_middle += pixels[static_cast<size_t>(ScreenHeight() / 2) * ScreenWidth() + x] < 128;
    EXPECT_GT(dark_middle, 0);  // the message's text or frame
    std::remove(path.c_str());
}

TEST_F(Events, InkViewMainPlaysTheScriptFileAndEndsWithExit) {
    std::string path =
        ::testing::TempDir() + "tessivane-" + std::to_string(getpid()) + ".script";
    FILE *fp = std::fopen(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("tap 7 8\n", fp);
    std::fclose(fp);
    // InkViewMain finds the script through the environment, so the variable has to be set before
    // the call. It returns once the script has been played.
    setenv("TESSIVANE_SCRIPT", path.c_str(), 1);
    InkViewMain(recorder);
    const std::vector<std::string> expect = {"21 0 0", "30 7 8", "29 7 8", "22 0 0"};
    EXPECT_EQ(seen, expect);
    std::remove(path.c_str());

    // A script that cannot be read still starts and ends the application.
    seen.clear();
    setenv("TESSIVANE_SCRIPT", "/nonexistent-folder/none.script", 1);
    InkViewMain(recorder);
    EXPECT_EQ(seen, START_AND_EXIT);
    unsetenv("TESSIVANE_SCRIPT");
}
