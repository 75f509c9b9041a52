// Where the reader's storage lies on the desktop.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/host/tests/host_fixture.h"
#include "platform/storage.h"

namespace {

bool is_folder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class Storage : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        base = ::testing::TempDir() + "tessivane-storage-" + std::to_string(getpid());
        // The test overwrites these variables for the whole process, so their values are kept for
        // TearDown. The flag tells an unset variable from an empty one, which the string alone
        // cannot.
        for (const char *v : {"TESSIVANE_ROOT", "XDG_DATA_HOME", "HOME"}) {
            const char *old = std::getenv(v);
            saved.push_back({v, old ? old : "", old != nullptr});
        }
    }
    void TearDown() override {
        // The variables go back before the base class resets the host, so that the reset runs with
        // the original environment.
        for (const auto &s : saved) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        std::system(("rm -rf '" + base + "'").c_str());
        HostTest::TearDown();
    }
    struct saved_var {
        const char *name;
        std::string value;
        bool set;
    };
    std::vector<saved_var> saved;
    std::string base;
};

}  // namespace

TEST_F(Storage, RootComesFromTheEnvironmentAndIsMade) {
    struct {
        const char *root, *xdg, *home;
        std::string expect;
    } cases[] = {
        {"/r/", "/x", "/h", "/r"},
        {nullptr, "/x", "/h", "/x/tessivane"},
        {nullptr, "relative", "/h", "/h/.local/share/tessivane"},
        {nullptr, nullptr, "/h", "/h/.local/share/tessivane"},
        {"", "", "/h", "/h/.local/share/tessivane"},
    };
    for (const auto &c : cases) {
        // Null unsets the variable, and an empty or relative value is passed as it stands. An
        // absolute path is put below base, so that the folders made by the host stay inside the
        // test's own folder.
        auto set = [&](const char *name, const char *v, const char *suffix) {
            if (!v)
                unsetenv(name);
            else if (!*v || v[0] != '/')
                setenv(name, v, 1);
            else
                setenv(name, (base + v + suffix).c_str(), 1);
        };
        set("TESSIVANE_ROOT", c.root, "");
        set("XDG_DATA_HOME", c.xdg, "");
        set("HOME", c.home, "");
        // The reset comes after the variables are set, so each case starts afresh. The order
        // expected is TESSIVANE_ROOT, then an absolute XDG_DATA_HOME, then HOME. The slash at the
        // end of "/r/" is dropped.
        host_reset();
        std::string root = storage_root();
        std::string expect = c.expect;
        EXPECT_EQ(root, base + expect) << expect;
        EXPECT_TRUE(is_folder(root + "/system/state")) << root;
        EXPECT_EQ(std::string(host_storage_root()), root);
    }
}
