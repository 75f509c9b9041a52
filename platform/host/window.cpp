// The window back end: the screen in an SDL window scaled to fit the
// desktop.  The mouse is the finger: a press held still for half a second
// also sends the long press, moves while pressed send drags.  Page Up, Page
// Down and the left and right arrows are the page-turn keys; Escape is the
// leave key; closing the window ends the application.
//
// Built only where SDL2 is found (TESSIVANE_HAVE_SDL2); elsewhere no window
// can be opened and the loop runs headless.
#include "platform/host/host_internal.h"

#ifdef TESSIVANE_HAVE_SDL2

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hostlib {
namespace {

constexpr int LONG_PRESS_MS = 500;
// How far the pointer may wander and still be held still, in screen pixels.
constexpr int STILL_PIXELS = 8;

struct window_state {
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    std::vector<uint32_t> rgb;
    uint64_t shown_version = 0;
    Uint64 start = 0;
    bool pressed = false, long_sent = false, moved = false;
    int press_x = 0, press_y = 0;
    int64_t press_time = 0;
};

window_state W;

void present() {
    const std::vector<uint8_t> &grey = composed();
    for (size_t i = 0; i < grey.size(); i++)
        W.rgb[i] = 0xff000000u | (grey[i] * 0x010101u);
    SDL_UpdateTexture(W.texture, nullptr, W.rgb.data(), screen_width() * 4);
    SDL_SetRenderDrawColor(W.renderer, 96, 96, 96, 255);
    SDL_RenderClear(W.renderer);
    SDL_RenderCopy(W.renderer, W.texture, nullptr, nullptr);
    SDL_RenderPresent(W.renderer);
    W.shown_version = display_version();
}

int64_t elapsed() { return static_cast<int64_t>(SDL_GetTicks64() - W.start); }

void clamp_point(int &x, int &y) {
    x = std::clamp(x, 0, screen_width() - 1);
    y = std::clamp(y, 0, screen_height() - 1);
}

void handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: loop_dispatch(EVT_EXIT, 0, 0); break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        W.pressed = true;
        W.long_sent = W.moved = false;
        W.press_x = e.button.x;
        W.press_y = e.button.y;
        clamp_point(W.press_x, W.press_y);
        W.press_time = loop_now();
        loop_dispatch(EVT_POINTER_DOWN, W.press_x, W.press_y);
        break;
    case SDL_MOUSEMOTION: {
        if (!W.pressed) break;
        int x = e.motion.x, y = e.motion.y;
        clamp_point(x, y);
        if (std::abs(x - W.press_x) > STILL_PIXELS || std::abs(y - W.press_y) > STILL_PIXELS)
            W.moved = true;
        loop_dispatch(EVT_POINTER_DRAG, x, y);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT || !W.pressed) break;
        W.pressed = false;
        int x = e.button.x, y = e.button.y;
        clamp_point(x, y);
        loop_dispatch(EVT_POINTER_UP, x, y);
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
        case SDLK_PAGEUP:
        case SDLK_LEFT: loop_dispatch(EVT_KEY, KEY_PREV, 0); break;
        case SDLK_PAGEDOWN:
        case SDLK_RIGHT: loop_dispatch(EVT_KEY, KEY_NEXT, 0); break;
        case SDLK_ESCAPE: loop_dispatch(EVT_KEY, KEY_BACK, 0); break;
        default: break;
        }
        break;
    case SDL_WINDOWEVENT: W.shown_version = 0; break;
    default: break;
    }
}

// The largest scale at most 1 at which the screen fits the desktop.
void window_size(int *w, int *h) {
    SDL_Rect usable;
    double scale = 1.0;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        scale = std::min({1.0, (usable.w - 16) / static_cast<double>(screen_width()),
                          (usable.h - 48) / static_cast<double>(screen_height())});
        scale = std::max(scale, 0.1);
    }
    *w = static_cast<int>(screen_width() * scale);
    *h = static_cast<int>(screen_height() * scale);
}

void close_window() {
    if (W.texture) SDL_DestroyTexture(W.texture);
    if (W.renderer) SDL_DestroyRenderer(W.renderer);
    if (W.window) SDL_DestroyWindow(W.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    W = window_state{};
    present_now = nullptr;
}

}  // namespace

bool window_run(iv_handler handler) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int ww, wh;
    window_size(&ww, &wh);
    W.window = SDL_CreateWindow("Tessivane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                                wh, SDL_WINDOW_RESIZABLE);
    if (W.window) W.renderer = SDL_CreateRenderer(W.window, -1, 0);
    if (W.renderer)
        W.texture = SDL_CreateTexture(W.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, screen_width(), screen_height());
    if (!W.texture) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        close_window();
        return false;
    }
    // Mouse positions arrive in screen pixels whatever the window's size.
    SDL_RenderSetLogicalSize(W.renderer, screen_width(), screen_height());
    W.rgb.assign(static_cast<size_t>(screen_width()) * screen_height(), 0);
    W.start = SDL_GetTicks64();
    present_now = present;

    loop_begin(handler);
    loop_dispatch(EVT_START, 0, 0);
    while (!loop_ended()) {
        if (W.shown_version != display_version()) present();
        int64_t now = elapsed();
        int64_t next = std::min(loop_deadline(), now + 1000);
        if (W.pressed && !W.long_sent && !W.moved)
            next = std::min(next, W.press_time + LONG_PRESS_MS);
        SDL_Event e;
        int wait = static_cast<int>(std::clamp<int64_t>(next - now, 0, 1000));
        bool got = SDL_WaitEventTimeout(&e, wait) != 0;
        loop_advance(elapsed());
        if (got) {
            handle(e);
            while (!loop_ended() && SDL_PollEvent(&e)) handle(e);
        }
        if (!loop_ended() && W.pressed && !W.long_sent && !W.moved &&
            loop_now() - W.press_time >= LONG_PRESS_MS) {
            W.long_sent = true;
            loop_dispatch(EVT_POINTER_LONG, W.press_x, W.press_y);
        }
    }
    close_window();
    return true;
}

}  // namespace hostlib

#else

namespace hostlib {
bool window_run(iv_handler) { return false; }
}  // namespace hostlib

#endif
