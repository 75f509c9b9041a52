// The application itself, run headless on the README's screenshot script.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "frontend/tests/scratch.h"

// Runs the built program through the shell in a scratch folder without a display, then checks its
// exit status, its error output, its pictures and the configuration it saved.
TEST(Application, PlaysTheScreenshotScriptHeadlessAndKeepsTheGameItLeaves) {
    const std::string folder = scratchFolder("application");
    ASSERT_FALSE(folder.empty());
    // Changing into the folder first makes relative output land there, away from the source tree.
    const std::string cmd = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY TESSIVANE_ROOT='" +
                            folder + "/root' TESSIVANE_SCRIPT='" TESSIVANE_SOURCE_DIR
                            "/frontend/tests/screenshots.script' '" TESSIVANE_APP "' > out.txt 2> err.txt";
    const int status = std::system(cmd.c_str());
    // WEXITSTATUS means something only after a normal exit, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(folder + "/err.txt"), "");  // every script line played
    EXPECT_TRUE(fileExists(folder + "/chooser.png"));
    EXPECT_TRUE(fileExists(folder + "/game.png"));
    const std::string config = readFile(folder + "/root/system/state/tessivane.cfg");
    EXPECT_NE(config.find("config_resume\tgame\n"), std::string::npos);
    EXPECT_NE(config.find("params_Clusters\t7x7\n"), std::string::npos);
    EXPECT_NE(config.find("savegame\t"), std::string::npos);
}
