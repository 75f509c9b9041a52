// The scripted sessions kept beside the tests (frontend/tests/<name>.script,
// with <name>.cfg as the stored configuration where there is one) are played
// by hand to look at a puzzle.  Each must still open the puzzle its name
// says: a script that starts on the chooser taps an icon by its position,
// and the positions move whenever a puzzle joins the list.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "frontend/tests/session.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "platform/host/host.h"
#include "puzzles/catalogue.h"

namespace {

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct puzzleScript {
    std::string path;   // without ".script"
    std::string cfg;    // the configuration it starts from, or ""
    std::string title;  // the puzzle its name says
    bool operator<(const puzzleScript &o) const { return path < o.path; }
};

// The scripts whose name, up to the first '_', is a puzzle's title.  A
// script without a configuration of its own starts from its puzzle's, as
// lightup_lit_blobs does from lightup's.
std::vector<puzzleScript> puzzleScripts() {
    std::vector<puzzleScript> out;
    const std::string dir = TESSIVANE_SOURCE_DIR "/frontend/tests";
    DIR *d = opendir(dir.c_str());
    if (!d) return out;
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() < 8 || name.compare(name.size() - 7, 7, ".script") != 0) continue;
        const std::string stem = name.substr(0, name.size() - 7);
        const std::string key = stem.substr(0, stem.find('_'));
        for (int i = 0; puzzle_list[i].puzzle; i++)
            if (lower(puzzle_list[i].puzzle->title) == key) {
                std::string cfg = dir + "/" + stem + ".cfg";
                if (!fileExists(cfg)) cfg = dir + "/" + key + ".cfg";
                if (!fileExists(cfg)) cfg = "";
                out.push_back({dir + "/" + stem, cfg, puzzle_list[i].puzzle->title});
            }
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// The script's text with its screenshots left out.
std::string withoutShots(const std::string &text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        size_t a = line.find_first_not_of(" \t");
        if (a != std::string::npos && line.compare(a, 5, "shot ") == 0) line = "# " + line;
        out += line + "\n";
    }
    return out;
}

// The title in the saved game of the configuration, or "".
std::string savedTitle(const std::map<std::string, std::string> &entries) {
    auto it = entries.find("savegame");
    if (it == entries.end()) return "";
    const std::string &hex = it->second;
    unsigned char *bytes = hex_decode(hex.c_str(), static_cast<int>(hex.size() / 2));
    if (!bytes) return "";
    const std::string text(reinterpret_cast<char *>(bytes), hex.size() / 2);
    safe_free(bytes);
    const std::string field = "\nGAME    :";
    size_t at = text.find(field);
    if (at == std::string::npos) return "";
    at = text.find(':', at + field.size());
    if (at == std::string::npos) return "";
    return text.substr(at + 1, text.find('\n', at) - at - 1);
}

class Scripts : public Session {
protected:
    // Where the chooser on empty storage shows the puzzle: what a script
    // that starts there taps.
    std::string whereToTap(const std::string &title) {
        start();
        std::string where = "no icon";
        if (const uiButton *b = chooserIcon(title.c_str())) {
            where = "tap " + std::to_string(b->x + b->size / 2) + " " +
                    std::to_string(b->y + b->size / 2);
            if (b->row > 0) {
                const uiButton &page = ca.pageButtons[b->row];
                where = "tap " + std::to_string(page.x + page.size / 2) + " " +
                        std::to_string(page.y + page.size / 2) + " (its page), then " + where;
            }
        }
        quit();
        return where;
    }
};

TEST_F(Scripts, EveryPuzzleScriptOpensItsOwnPuzzle) {
    const std::vector<puzzleScript> scripts = puzzleScripts();
    ASSERT_GT(scripts.size(), 20u);
    for (const puzzleScript &sc : scripts) {
        SCOPED_TRACE(sc.path + ".script");
        TearDown();
        SetUp();
        if (!sc.cfg.empty()) writeConfig(readFile(sc.cfg));
        const std::string script = withoutShots(readFile(sc.path + ".script"));
        EXPECT_EQ(host_run_script(mainEventHandler, script.c_str()), 0);
        const std::string played = savedTitle(configEntries());
        if (played == sc.title) continue;
        TearDown();
        SetUp();
        ADD_FAILURE() << "the script plays " << (played.empty() ? "no game" : played) << ", not "
                      << sc.title << "; from an empty chooser: " << whereToTap(sc.title);
    }
}

}  // namespace
