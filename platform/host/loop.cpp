// The host's event loop: which back end runs it, how events reach the
// application or what is open over the screen, the calls deferred until the
// current handler has returned, the clock and the timers.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/host.h"
#include "platform/host/host_internal.h"

namespace hostlib {

// A single state object, L, holds the handler, the clock, the timers and the queue of deferred
// calls. loop_dispatch hands an event to the open menu or dialog or to the handler, then empties
// the queue; loop_advance moves the clock and fires timers the same way. Application code entered
// through call_application raises the depth, and queued calls wait until it is back at zero.
// InkViewMain picks the script or the window, and once CloseApp sets the ended flag, dispatch and
// clock stop.
void (*present_now)() = nullptr;

namespace {

struct timer {
    std::string name;
    iv_timerproc proc;
    int64_t due;
    uint64_t order;  // timers due at the same time fire in the order set
};

struct loop_state {
    iv_handler handler = nullptr;
    bool ended = false;
    int depth = 0;  // application calls in progress
    int64_t now = 0;
    // loop_reset leaves this running on, since only the relative order of two timers matters.
    uint64_t next_order = 0;
    std::vector<timer> timers;
    std::deque<std::function<void()>> deferred;
};

loop_state L;

bool is_input(int type) {
    return type == EVT_KEY || type == EVT_POINTER_UP || type == EVT_POINTER_DOWN ||
           type == EVT_POINTER_LONG || type == EVT_POINTER_DRAG;
}

// The index of the timer that falls due first, or -1.
int first_timer() {
    int best = -1;
    for (size_t i = 0; i < L.timers.size(); i++) {
        const timer &t = L.timers[i];
        if (best < 0 || t.due < L.timers[best].due ||
            (t.due == L.timers[best].due && t.order < L.timers[best].order))
            best = static_cast<int>(i);
    }
    return best;
}

template <typename F> void call_application(F call) {
    if (L.ended) return;
    L.depth++;
    call();
    L.depth--;
}

}  // namespace

void loop_reset() {
    L.handler = nullptr;
    L.ended = false;
    L.depth = 0;
    L.now = 0;
    L.timers.clear();
    L.deferred.clear();
}

void loop_begin(iv_handler handler) {
    loop_reset();
    overlays_reset();
    host_clear_update_stats();
    L.handler = handler;
}

// Only input is withheld from the application while a menu or dialog is open; other events still
// reach its handler.
void loop_dispatch(int type, int par1, int par2) {
    if (L.ended) return;
    if (overlay_modal() && is_input(type))
        overlay_event(type, par1, par2);
    else if (L.handler)
        call_application([&] { L.handler(type, par1, par2); });
    run_deferred();
}

void defer_call(std::function<void()> call) { L.deferred.push_back(std::move(call)); }

void run_deferred() {
    if (L.depth > 0) return;
    while (!L.deferred.empty() && !L.ended) {
        // The call is moved out of the queue first, because it may queue further calls, which this
        // same loop then runs, or reset the loop and clear the queue.
        std::function<void()> call = std::move(L.deferred.front());
        L.deferred.pop_front();
        call_application(call);
    }
    if (L.ended) L.deferred.clear();
}

bool loop_ended() { return L.ended; }
bool loop_in_handler() { return L.depth > 0; }
int64_t loop_now() { return L.now; }

int64_t loop_deadline() {
    int i = first_timer();
    int64_t t = i < 0 ? INT64_MAX : L.timers[i].due;
    return std::min(t, overlay_deadline());
}

// Steps from one due time to the next. With timers due at 10 and 25 and until at 20, the clock
// stops at 10 for the first timer, then ends at 20 with the second still waiting.
void loop_advance(int64_t until) {
    for (;;) {
        if (L.ended) return;
        int64_t due = loop_deadline();
        if (due > until) break;
        if (due > L.now) L.now = due;
        // Messages expire before timers fire, so a timer due in the same millisecond already finds
        // the message gone.
        overlay_tick(L.now);
        int i = first_timer();
        if (i >= 0 && L.timers[i].due <= L.now) {
            iv_timerproc proc = L.timers[i].proc;
            // Erased before the call, because the procedure may set or clear timers and so make
            // the index stale.
            L.timers.erase(L.timers.begin() + i);
            call_application([&] { proc(); });
            run_deferred();
        }
    }
    if (until > L.now) L.now = until;
    overlay_tick(L.now);
}

}  // namespace hostlib

using namespace hostlib;

void InkViewMain(iv_handler handler) {
    const char *script = std::getenv("TESSIVANE_SCRIPT");
    if (script && *script) {
        std::ifstream in(script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "TESSIVANE_SCRIPT: cannot read %s\n", script);
            host_run_script(handler, "");
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        host_run_script(handler, text.str().c_str());
        return;
    }
    if (window_run(handler)) return;
    std::fprintf(stderr, "no window could be opened; set TESSIVANE_SCRIPT to a file of events "
                         "to run headless\n");
    host_run_script(handler, "");
}

void CloseApp(void) {
    // The handler in progress still runs to its end; what is queued behind it is dropped by
    // run_deferred.
    L.ended = true;
    L.timers.clear();
}

// The procedure identifies a timer, not the name: setting the same procedure again replaces its
// earlier timer.
void SetWeakTimer(const char *name, iv_timerproc proc, int milliseconds) {
    if (!proc) return;
    ClearTimer(proc);
    // A timer always waits at least a millisecond, so one that sets itself
    // again cannot hold the clock still.
    int64_t wait = milliseconds < 1 ? 1 : milliseconds;
    L.timers.push_back(timer{name ? name : "", proc, L.now + wait, L.next_order++});
}

void ClearTimer(iv_timerproc proc) {
    for (size_t i = 0; i < L.timers.size();)
        if (L.timers[i].proc == proc)
            L.timers.erase(L.timers.begin() + i);
        else
            i++;
}

int64_t host_clock_ms(void) { return L.now; }

int host_run_script(iv_handler handler, const char *script) {
    loop_begin(handler);
    return script_run(script ? script : "");
}

int host_script_errors(void) { return script_errors(); }
