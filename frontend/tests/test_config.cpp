// The configuration store and its file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/controller.h"
#include "frontend/config.h"
#include "frontend/tests/scratch.h"
#include "lib/memory.h"
#include "tests/counter_puzzle.h"

namespace {

// Checks the configuration store from both sides: file text is loaded and compared with the
// resulting entries, or entries are set and compared with the saved file. Favourites, saved games
// and puzzle parameters are tested as users of the same store. The store is global, so the fixture
// empties it before and after each of its tests and points it at a file in a new scratch folder.
// The save buffer needs no file and is tested without the fixture.
class ConfigTest : public ::testing::Test {
protected:
    std::string folder, path;
    void SetUp() override {
        configClear();
        folder = scratchFolder("config");
        path = folder + "/tessivane.cfg";
        // The pointer is borrowed from path, so path must stay unchanged until TearDown resets it.
        configFileName = path.c_str();
    }
    void TearDown() override {
        configClear();
        configFileName = nullptr;
    }
    // The store as "key=value" lines, newest first.
    static std::string dump() {
        std::string out;
        for (const configEntry *e = configFirst(); e; e = e->next)
            out += std::string(e->key) + "=" + e->value + "\n";
        return out;
    }
};

TEST_F(ConfigTest, ReadingSplitsAtWhiteSpaceKeepsKnownKeysAndTheLaterOfTwo) {
    writeFile(path,
              "config_resume chooser\n"       // a blank in place of the tab
              "other_key\tdropped\n"          // unknown prefix
              "params_Clusters\t7x7\n"
              "favorite_Mines\n"              // no value
              "  favorite_Range \t favorite  trailing words\r\n"
              "params_Clusters\t9x9\n"        // the later line wins
              "\n"
              "savegame");                    // last line without newline, no value
    configLoad();
    // The repeated key appears once, with its later value and ahead of favorite_Range. Lines
    // without a value leave no entry, and a value ends at the next white space.
    EXPECT_EQ(dump(),
              "params_Clusters=9x9\n"
              "favorite_Range=favorite\n"
              "config_resume=chooser\n");
}

TEST_F(ConfigTest, LongKeysAreDroppedAndLongValuesReadWhole) {
    // The prefix is 7 characters, so this key has 307 and is dropped, while the one with 248 more
    // has 255 and is kept.
    const std::string longKey = "params_" + std::string(300, 'k');
    const std::string longValue(200000, 'v');
    writeFile(path, longKey + "\tx\nparams_" + std::string(248, 'k') + "\tfits\nsavegame\t" +
                        longValue + "\n");
    configLoad();
    EXPECT_EQ(configCount(), 2);
    EXPECT_EQ(configGet(longKey.c_str()), nullptr);
    ASSERT_NE(configGet("savegame"), nullptr);
    EXPECT_EQ(std::string(configGet("savegame")), longValue);
    EXPECT_STREQ(configGet(("params_" + std::string(248, 'k')).c_str()), "fits");
}

// A load that opened the pipe or read the endless device would hang instead of failing, so these
// cases show that such paths are turned away. Each one is removed before the next takes its name.
TEST_F(ConfigTest, AnythingButAPlainFileGivesAnEmptyStore) {
    configLoad();  // missing
    EXPECT_EQ(configCount(), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // would wait for a writer
    configLoad();
    EXPECT_EQ(configCount(), 0);
    unlink(path.c_str());
    ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);  // one endless line
    configLoad();
    EXPECT_EQ(configCount(), 0);
    unlink(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    configLoad();
    EXPECT_EQ(configCount(), 0);
}

TEST_F(ConfigTest, WritingListsNewestFirstAndEmptiesTheStore) {
    configSet("a", "1");
    configSet("b", "2");
    configSet("a", "3");
    // Releasing the old text before copying the new one would read freed memory here.
    configSet("b", configGet("b"));  // a value that is the entry's own text
    ASSERT_TRUE(configSave());
    EXPECT_EQ(readFile(path), "b\t2\na\t3\n");
    // A successful save also clears the store, and the temporary file beside the target is gone.
    EXPECT_EQ(configCount(), 0);
    EXPECT_FALSE(fileExists(path + ".new"));
}

TEST_F(ConfigTest, AWriteThatFailsKeepsThePreviousFileAndTheStore) {
    writeFile(path, "config_resume\tgame\n");
    configSet("config_resume", "chooser");
    // The new file cannot be made.
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0);
    EXPECT_FALSE(configSave());
    EXPECT_EQ(readFile(path), "config_resume\tgame\n");
    EXPECT_EQ(configCount(), 1);
    rmdir((path + ".new").c_str());
    // The disk fills up while writing.
    ASSERT_EQ(symlink("/dev/full", (path + ".new").c_str()), 0);
    configSet("savegame", std::string(100000, 'a').c_str());
    EXPECT_FALSE(configSave());
    EXPECT_EQ(readFile(path), "config_resume\tgame\n");
    EXPECT_EQ(configCount(), 2);
    // The failed attempt must remove its temporary name too; a link left behind would still open
    // and count as existing.
    EXPECT_FALSE(fileExists(path + ".new"));
}

TEST_F(ConfigTest, FavouritesNeedTheExactValue) {
    favouriteAdd("Mines");
    EXPECT_TRUE(favouriteCheck("Mines"));
    // The stored word is "favorite", so this spelling has the right key but the wrong value.
    configSet("favorite_Range", "favourite");
    EXPECT_FALSE(favouriteCheck("Range"));
    favouriteRemove("Mines");
    EXPECT_FALSE(favouriteCheck("Mines"));
    favouriteRemove("Mines");  // absent: nothing
    // The entry left over is favorite_Range: a failed check does not delete it.
    EXPECT_EQ(configCount(), 1);
}

TEST(SaveBuffer, GrowsWhileWritingAndReadsOnlyWhatIsThere) {
    saveBuffer b = {nullptr, 0, 0};
    std::string text;
    for (int i = 0; i < 500; i++) text += "record " + std::to_string(i) + ";";
    // Pieces of 7 bytes, with a shorter last one, make the buffer grow in many small steps.
    for (size_t at = 0; at < text.size(); at += 7)
        saveBufferWrite(&b, text.data() + at, static_cast<int>(std::min<size_t>(7, text.size() - at)));
    ASSERT_EQ(b.length, static_cast<int>(text.size()));
    EXPECT_GE(b.mark, b.length);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data), b.length), text);

    // From here mark is the reading position, so it goes back to the start.
    b.mark = 0;
    char out[8];
    EXPECT_TRUE(saveBufferRead(&b, out, 7));
    EXPECT_EQ(std::string(out, 7), "record ");
    // With 3 bytes left, asking for 4 fails and leaves the position alone, so the 3 can still be
    // read; after them even 1 is refused.
    b.mark = b.length - 3;
    EXPECT_FALSE(saveBufferRead(&b, out, 4));
    EXPECT_EQ(b.mark, b.length - 3);
    EXPECT_TRUE(saveBufferRead(&b, out, 3));
    EXPECT_FALSE(saveBufferRead(&b, out, 1));
    safe_free(b.data);
}

TEST_F(ConfigTest, SavedGameRoundTripsAsHexAndOddLengthsDropTheLastDigit) {
    char *name = nullptr;
    EXPECT_STREQ(saveGameIdentify(&name), "No saved gamestate");

    controller *c = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
    controller_new_game(c);
    saveGameStore(c);
    // Copied into a string, because the entry is replaced below.
    const std::string hex = configGet("savegame");
    ASSERT_FALSE(hex.empty());
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);

    // One digit more is half a byte, which must be dropped without spoiling the game before it.
    configSet("savegame", (hex + "7").c_str());
    ASSERT_EQ(saveGameIdentify(&name), nullptr);
    EXPECT_STREQ(name, "Counter");
    safe_free(name);

    // A second controller shows that the game comes from the stored text and not from the state of
    // the first.
    controller *d = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
    EXPECT_EQ(saveGameRestore(d), nullptr);
    EXPECT_STREQ(controller_desc(d), controller_desc(c));

    // These are not hex digits, so the restore must report an error.
    configSet("savegame", "zz");
    EXPECT_NE(saveGameRestore(d), nullptr);
    controller_destroy(c);
    controller_destroy(d);
    // game_save is shared by the whole program, so it is released and reset for whatever runs
    // next.
    safe_free(game_save.data);
    game_save = {nullptr, 0, 0};
}

TEST_F(ConfigTest, StoredParametersApplyOnlyWhenThePuzzleAcceptsThem) {
    struct {
        const char *stored, *expected;
    } cases[] = {
        {nullptr, "3l1"},  // nothing stored: the defaults
        {"7l2", "7l2"},
        {"99", "3l1"},     // size refused
        {"4l9", "3l1"},    // refused in full only: still ignored
        {"", "3l1"},
    };
    for (const auto &t : cases) {
        configClear();
        if (t.stored) configSet("params_Counter", t.stored);
        controller *c = controller_create(nullptr, &counter_puzzle, nullptr, nullptr);
        paramsRestore(c, &counter_puzzle);
        // Storing again writes out what the controller really uses, so a refused text shows up as
        // the defaults, 3l1.
        paramsStore(c, &counter_puzzle);
        EXPECT_STREQ(configGet("params_Counter"), t.expected) << (t.stored ? t.stored : "(none)");
        controller_destroy(c);
    }
}

}  // namespace
