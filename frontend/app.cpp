#include "frontend/app.h"

#include <sys/time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frontend/chooser.h"
#include "frontend/config.h"
#include "frontend/game.h"
#include "frontend/params.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "platform/inkview.h"

// Until the start event, and again once the exit procedure has run, no
// screen is active and every event but the start is ignored.
screenHandlers SCREEN = {SCREEN_EXITING, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

bool running = false;

void startUp() {
    running = true;
    SetPanelType(PANEL_SHOWN);
    configOpen();
    paramInit();
    chooserInit();
    gameInit();
    const char *resume = configGet("config_resume");
    if (resume && std::strcmp(resume, "game") == 0 && gameResume())
        showGame();
    else
        showChooser();
}

}  // namespace

int mainEventHandler(int type, int par1, int par2) {
    if (type == EVT_START) {
        if (!running) startUp();
        return 0;
    }
    if (!running || SCREEN.id == SCREEN_EXITING) return 0;
    switch (type) {
    case EVT_EXIT:
    case EVT_LEAVE: exitApp(); break;
    case EVT_KEY:
        if (par1 == KEY_BACK)
            exitApp();
        else if (par1 == KEY_PREV)
            SCREEN.prev();
        else if (par1 == KEY_NEXT)
            SCREEN.next();
        break;
    case EVT_POINTER_DOWN: SCREEN.tap(par1, par2); break;
    case EVT_POINTER_LONG: SCREEN.longTap(par1, par2); break;
    case EVT_POINTER_DRAG: SCREEN.drag(par1, par2); break;
    case EVT_POINTER_UP: SCREEN.release(par1, par2); break;
    default: break;
    }
    return 0;
}

void showChooser() {
    SCREEN = {SCREEN_CHOOSER, chooserTap, chooserLongTap, chooserDrag, chooserRelease, chooserPrev,
              chooserNext};
    chooserDraw();
}

void showGame() {
    SCREEN = {SCREEN_GAME, gameTap, gameLongTap, gameDrag, gameRelease, gamePrev, gameNext};
    gameDraw();
}

void showParams() {
    SCREEN = {SCREEN_PARAMS, paramTap, paramLongTap, paramDrag, paramRelease, paramPrev, paramNext};
    paramDraw();
}

void exitApp() {
    switch (SCREEN.id) {
    case SCREEN_CHOOSER: chooserSuspend(); break;
    case SCREEN_GAME:
    case SCREEN_PARAMS: gameSuspend(); break;
    default: break;
    }
    SCREEN.id = SCREEN_EXITING;
    configClose();
    paramFree();
    chooserFree();
    gameFree();
    running = false;
    CloseApp();
}

void defaultBackgroundColour(void *, float rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 1.0f; }

void clockSeed(void **bytes, int *len) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    const uint32_t words[2] = {static_cast<uint32_t>(tv.tv_sec), static_cast<uint32_t>(tv.tv_usec)};
    unsigned char *b = static_cast<unsigned char *>(safe_malloc(sizeof words));
    std::memcpy(b, words, sizeof words);
    *bytes = b;
    *len = static_cast<int>(sizeof words);
}

void timerStart(void *) {}

void timerStop(void *) {
    if (game && game->timerRunning) {
        game->timerRunning = 0;
        ClearTimer(tproc);
    }
}

void fatalExit(const char *, ...) {
    // The game and the configuration are saved as at any exit; should the
    // saving itself end here again, the application ends without it.  The
    // callers cannot go on, so the process ends even if CloseApp returns.
    static bool exiting = false;
    if (!exiting) {
        exiting = true;
        exitApp();
    }
    std::exit(EXIT_FAILURE);
}
