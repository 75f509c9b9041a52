// A session of the whole application on the headless host, played event by
// event as a script plays it, with its storage in a scratch folder.
#ifndef TESSIVANE_FRONTEND_TESTS_SESSION_H
#define TESSIVANE_FRONTEND_TESTS_SESSION_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "engine/controller.h"
#include "frontend/app.h"
#include "frontend/chooser.h"
#include "frontend/config.h"
#include "frontend/game.h"
#include "frontend/icons/icons.h"
#include "frontend/params.h"
#include "frontend/tests/scratch.h"
#include "lib/memory.h"
#include "platform/host/host.h"

class Session : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override {
        unsetenv("TESSIVANE_SCREEN");
        unsetenv("TESSIVANE_SCRIPT");
        root = scratchFolder("session");
        setenv("TESSIVANE_ROOT", root.c_str(), 1);
        host_reset();
        host_storage_root();  // makes the reader's system/state folder
    }
    void TearDown() override {
        quit();
        unsetenv("TESSIVANE_ROOT");
        unsetenv("TESSIVANE_SCREEN");
        host_reset();
    }

    std::string configPath() const { return root + "/system/state/tessivane.cfg"; }
    std::string configText() const { return readFile(configPath()); }
    void writeConfig(const std::string &text) const { writeFile(configPath(), text); }
    // The file's entries (the first of two lines with one key).
    std::map<std::string, std::string> configEntries() const {
        std::map<std::string, std::string> out;
        std::istringstream in(configText());
        std::string key, value;
        while (in >> key >> value) out.emplace(key, value);
        return out;
    }

    void start() { mainEventHandler(EVT_START, 0, 0); }
    void quit() { mainEventHandler(EVT_EXIT, 0, 0); }
    // Leaves and starts again on the same storage, as the next run would.
    void restart() {
        quit();
        host_reset();
        start();
    }
    void down(int x, int y) { mainEventHandler(EVT_POINTER_DOWN, x, y); }
    void up(int x, int y) { mainEventHandler(EVT_POINTER_UP, x, y); }
    void move(int x, int y) { mainEventHandler(EVT_POINTER_DRAG, x, y); }
    void hold(int x, int y) { mainEventHandler(EVT_POINTER_LONG, x, y); }
    void tap(int x, int y) {
        down(x, y);
        up(x, y);
    }
    void longTap(int x, int y) {
        down(x, y);
        hold(x, y);
        up(x, y);
    }
    void tapButton(const uiButton &b) { tap(b.x + b.size / 2, b.y + b.size / 2); }
    void key(int code) { mainEventHandler(EVT_KEY, code, 0); }
    void choose(int id) { ASSERT_TRUE(host_choose(id)) << "nothing to choose with id " << id; }

    // The chooser's icon of a puzzle, or null.
    static const uiButton *chooserIcon(const char *title) {
        for (int i = 0; i < ca.puzzleCount; i++)
            if (std::strcmp(ca.buttons[i].puzzle->title, title) == 0) return &ca.buttons[i];
        return nullptr;
    }
    // The icon of a puzzle, after turning the chooser to its page.
    const uiButton *shownIcon(const char *title) {
        const uiButton *b = chooserIcon(title);
        if (b && !b->active)
            for (int i = 0; i < ca.pageButtonCount; i++)
                if (ca.pageButtons[i].row == b->row) tapButton(ca.pageButtons[i]);
        return b;
    }
    void pickPuzzle(const char *title) {
        const uiButton *b = shownIcon(title);
        ASSERT_NE(b, nullptr) << title;
        tapButton(*b);
        ASSERT_EQ(SCREEN.id, SCREEN_GAME);
    }
    static const uiButton &gameButton(int index) { return game->buttons[index]; }

    // A point of the puzzle area, in tiles from its top-left corner.
    static int areaX(double tiles) {
        return game->originX + static_cast<int>(tiles * controller_tile_size(gameController));
    }
    static int areaY(double tiles) {
        return game->originY + static_cast<int>(tiles * controller_tile_size(gameController));
    }

    // The centre of a cell, one tile in from the area's corner, where a tap
    // makes a move (then taken back with the undo button); false if none.
    bool movingCell(int *x, int *y) {
        for (double ty = 1.0; areaY(ty) < game->originY + game->height; ty += 1.0)
            for (double tx = 1.0; areaX(tx) < game->originX + game->width; tx += 1.0) {
                const int before = controller_history_count(gameController);
                tap(areaX(tx), areaY(ty));
                if (controller_history_count(gameController) == before) continue;
                tapButton(gameButton(game->undoIndex));
                *x = areaX(tx);
                *y = areaY(ty);
                return true;
            }
        return false;
    }

    // The saved-game text of the game in progress.
    static std::string savedGame() {
        byte_buffer b = {nullptr, 0, 0};
        controller_save(gameController, byte_buffer_write, &b);
        std::string text(reinterpret_cast<char *>(b.data), static_cast<size_t>(b.len));
        byte_buffer_clear(&b);
        return text;
    }
    // The value of the last record with this key in the saved game.
    static std::string lastRecord(const std::string &key) {
        std::string save = savedGame(), padded = key;
        padded.resize(8, ' ');
        std::string found;
        size_t at = 0;
        while ((at = save.find(padded + ":", at)) != std::string::npos) {
            size_t colon = save.find(':', at + 9);
            int len = std::atoi(save.c_str() + at + 9);
            found = save.substr(colon + 1, static_cast<size_t>(len));
            at = colon + 1 + static_cast<size_t>(len);
        }
        return found;
    }
    static std::string params() {
        puzzle_params *p = controller_copy_params(gameController);
        char *t = game->puzzle->params_format(p, true);
        std::string text = t;
        safe_free(t);
        game->puzzle->params_free(p);
        return text;
    }

    // A digest of the shown pixels of a rectangle, to compare looks by.
    static size_t shownArea(int x, int y, int w, int h) {
        std::string out;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) out += static_cast<char>(host_shown_pixel(i, j));
        return std::hash<std::string>()(out);
    }
    static size_t shownButton(const uiButton &b) { return shownArea(b.x, b.y, b.size, b.size); }
    static int darkShown(int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) n += host_shown_pixel(i, j) < 128;
        return n;
    }
};

#endif
