// The window back end, driven through SDL's dummy video driver: mouse
// presses, drags, long presses, keys and closing the window become the
// application's events.
#ifdef TESSIVANE_HAVE_SDL2

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/tests/host_fixture.h"

namespace {

// Each event as "type p1 p2" in arrival order, written by handler and compared as a whole by the
// test.
std::vector<std::string> got;
int step_number = 0;

// The back end creates the window itself, so it is found by trying SDL's ids; null when there is
// none.
SDL_Window *host_window() {
    for (Uint32 id = 1; id < 100; id++)
        if (SDL_Window *w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// Window coordinates of a screen point, as the window scales the screen.
void to_window(int x, int y, int *wx, int *wy) {
    int ww, wh;
    SDL_GetWindowSize(host_window(), &ww, &wh);
    // The inverse of the renderer's logical size: one scale for both axes and equal borders.
    // Adding 0.5 aims at the pixel's centre; at scale 0.5 without borders, 100 becomes 50.25, then
    // 50, which maps back to 100.
    double scale = std::min(ww / static_cast<double>(ScreenWidth()),
                            wh / static_cast<double>(ScreenHeight()));
    *wx = static_cast<int>((ww - ScreenWidth() * scale) / 2 + (x + 0.5) * scale);
    *wy = static_cast<int>((wh - ScreenHeight() * scale) / 2 + (y + 0.5) * scale);
}

void push_button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(host_window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    to_window(x, y, &e.button.x, &e.button.y);
    SDL_PushEvent(&e);
}

void push_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(host_window());
    e.motion.state = SDL_BUTTON_LMASK;
    to_window(x, y, &e.motion.x, &e.motion.y);
    SDL_PushEvent(&e);
}

void push_key(SDL_Keycode key) {
    // Zeroing leaves key.repeat at 0; the back end drops key events marked as repeats.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(host_window());
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Runs one stage per call from the loop's timer, so the back end handles the queued events between
// stages.
void step() {
    switch (step_number++) {
    case 0:  // a press held still
        push_button(SDL_MOUSEBUTTONDOWN, 100, 200);
        // 700 ms outlasts the 500 ms long press, so type 34 must arrive before the release.
        SetWeakTimer("step", step, 700);
        return;
    case 1:
        push_button(SDL_MOUSEBUTTONUP, 100, 200);
        // a press that moves: drags and no long press
        push_button(SDL_MOUSEBUTTONDOWN, 300, 400);
        // Moving 40 pixels exceeds the 8 allowed for holding still, so the same wait now yields no
        // long press.
        push_motion(340, 420);
        SetWeakTimer("step", step, 700);
        return;
    case 2: {
        push_button(SDL_MOUSEBUTTONUP, 340, 420);
        push_key(SDLK_PAGEUP);
        push_key(SDLK_RIGHT);
        push_key(SDLK_ESCAPE);
        // A key without a meaning here: the expected list has nothing for it.
        push_key(SDLK_a);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
    }
    default: return;
    }
}

int handler(int type, int p1, int p2) {
    if (type == EVT_START) SetWeakTimer("step", step, 50);
    // Pointer positions go through the window's scaling: round them to 10.
    if (type == EVT_POINTER_DOWN || type == EVT_POINTER_UP || type == EVT_POINTER_DRAG ||
        type == EVT_POINTER_LONG) {
        // 95 to 104 all become 100. Key codes must stay out of this: 24 would turn into 20.
        p1 = (p1 + 5) / 10 * 10;
        p2 = (p2 + 5) / 10 * 10;
    }
    got.push_back(std::to_string(type) + " " + std::to_string(p1) + " " + std::to_string(p2));
    if (type == EVT_EXIT) CloseApp();
    return 0;
}

}  // namespace

using Window = HostTest;

TEST_F(Window, MouseAndKeysBecomeReaderEvents) {
    // SDL reads the driver name when video starts, so this must precede InkViewMain.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    got.clear();
    step_number = 0;
    InkViewMain(handler);
    unsetenv("SDL_VIDEODRIVER");
    // A full run records eleven events; none, or just two, is taken as a run without a window.
    if (got.empty() || got.size() == 2) GTEST_SKIP() << "no SDL window on this machine";
    const std::vector<std::string> expect = {
        "21 0 0",    "30 100 200", "34 100 200", "29 100 200", "30 300 400", "44 340 420",
        "29 340 420", "25 24 0",   "25 25 0",    "25 26 0",    "22 0 0",
    };
    EXPECT_EQ(got, expect);
}

#endif
