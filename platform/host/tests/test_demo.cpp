// The demo program run headless on its script, as a user of the layer would.
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/tests/host_fixture.h"

namespace {

struct grey_png {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    int at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

bool read_png(const std::string &path, grey_png *out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_GRAY;
    out->w = static_cast<int>(image.width);
    out->h = static_cast<int>(image.height);
    out->px.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->px.data(), 0, nullptr) != 0;
}

std::string temp_folder() {
    std::string pattern = ::testing::TempDir() + "tessivane-demo-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    const char *made = mkdtemp(buf.data());
    return made ? made : "";
}

// Runs the demo in the folder with the environment given; its exit status.
int run_demo(const std::string &folder, const std::string &env, std::string *out) {
    std::string cmd = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " '" +
                      TESSIVANE_DEMO + "' > out.txt 2> err.txt";
    int status = std::system(cmd.c_str());
    std::ifstream in(folder + "/out.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Demo, ScriptedRunShowsItsDrawingMenusAndDialogs) {
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    std::string out;
    ASSERT_EQ(run_demo(folder, std::string("TESSIVANE_SCRIPT='") + TESSIVANE_DEMO_SCRIPT + "'", &out),
              0);
    EXPECT_NE(out.find("updates: full 1 "), std::string::npos) << out;

    grey_png menu, dialog, message, last;
    ASSERT_TRUE(read_png(folder + "/demo-menu.png", &menu));
    ASSERT_TRUE(read_png(folder + "/demo-dialog.png", &dialog));
    ASSERT_TRUE(read_png(folder + "/demo-message.png", &message));
    ASSERT_TRUE(read_png(folder + "/demo.png", &last));
    ASSERT_EQ(last.w, 758);
    ASSERT_EQ(last.h, 1024);
    // The taps' dots were shown by their updates.
    EXPECT_EQ(last.at(80, 760), 0);
    EXPECT_EQ(last.at(120, 760), 0);
    // The menu, dialog and message each cover part of the screen for their shot only.
    int menu_diff = 0, dialog_diff = 0, message_diff = 0;
    for (int y = 110; y < 700; y++)
        for (int x = 0; x < 758; x++) {
            menu_diff += menu.at(x, y) != last.at(x, y);
            dialog_diff += dialog.at(x, y) != last.at(x, y);
            message_diff += message.at(x, y) != last.at(x, y);
        }
    EXPECT_GT(menu_diff, 1000);
    EXPECT_GT(dialog_diff, 1000);
    EXPECT_GT(message_diff, 1000);
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(Demo, OtherScreenSizesAndNoDisplay) {
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    {
        std::ofstream script(folder + "/s");
        script << "shot small.png\n";
    }
    std::string out;
    ASSERT_EQ(run_demo(folder, "TESSIVANE_SCREEN=600x800 TESSIVANE_SCRIPT=s", &out), 0);
    grey_png small;
    ASSERT_TRUE(read_png(folder + "/small.png", &small));
    EXPECT_EQ(small.w, 600);
    EXPECT_EQ(small.h, 800);
    // A failed script line makes the demo fail.
    {
        std::ofstream script(folder + "/bad");
        script << "frobnicate\n";
    }
    EXPECT_EQ(run_demo(folder, "TESSIVANE_SCRIPT=bad", &out), 1);
    // Without a display and without a script the application starts and ends.
    EXPECT_EQ(run_demo(folder, "SDL_VIDEODRIVER=x11", &out), 0);
    EXPECT_NE(out.find("updates: full 1 "), std::string::npos) << out;
    std::system(("rm -rf '" + folder + "'").c_str());
}
