// The folder that stands for the reader's storage on the desktop.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host.h"
#include "platform/host/host_internal.h"

namespace {

std::string root;

// Makes the folder and the folders above it; false when it cannot.
bool make_folders(const std::string &path) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string choose_root() {
    const char *env = std::getenv("TESSIVANE_ROOT");
    if (env && *env) return env;
    const char *data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/tessivane";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tessivane";
    return "/tmp/tessivane-" + std::to_string(static_cast<long>(getuid()));
}

}  // namespace

const char *host_storage_root(void) {
    if (root.empty()) {
        root = choose_root();
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        // The reader keeps its state files under system/state.
        if (!make_folders(root + "/system/state"))
            std::fprintf(stderr, "cannot make the storage folder %s\n", root.c_str());
    }
    return root.c_str();
}

void hostlib::storage_forget() { root.clear(); }
