// The headless back end: plays a script of events, one command a line,
// without a display.
//
//   down X Y | up X Y | move X Y | long X Y   pointer down, up, drag, long press
//   tap X Y                                   down, then up
//   key N                                     a key event with code N
//   event TYPE P1 P2                          any event as given
//   choose N                                  entry id N of the open menu, or
//                                             button N of the open dialog
//   wait MS                                   moves the clock on (timers, messages)
//   shot FILE.png                             a PNG of what the screen shows
//   # ...                                     a comment
//
// The application starts with EVT_START; at the end of the script it gets
// EVT_EXIT unless it has ended.  A line that cannot be played is reported on
// standard error and counted.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/host/host_internal.h"

namespace hostlib {
namespace {

int errors = 0;

constexpr long MAX_WAIT = 24L * 3600 * 1000;

// Reads `count` integers in [lo, hi] from p and nothing after them.
bool read_ints(const char *p, int count, long *out, long lo, long hi) {
    for (int i = 0; i < count; i++) {
        char *end;
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) return false;
        long v = std::strtol(p, &end, 10);
        if (end == p || (*end && *end != ' ' && *end != '\t') || v < lo || v > hi) return false;
        out[i] = v;
        p = end;
    }
    while (*p == ' ' || *p == '\t') p++;
    return *p == 0;
}

std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) a++;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
    return s.substr(a, b - a);
}

// Plays one command; false when it cannot.
bool play(const std::string &cmd, const char *args, const char **why) {
    long v[3];
    const int w = screen_width(), h = screen_height();
    auto point = [&](int type) {
        if (!read_ints(args, 2, v, 0, LONG_MAX) || v[0] >= w || v[1] >= h) {
            *why = "needs X Y on the screen";
            return false;
        }
        loop_dispatch(type, static_cast<int>(v[0]), static_cast<int>(v[1]));
        return true;
    };
    if (cmd == "down") return point(EVT_POINTER_DOWN);
    if (cmd == "up") return point(EVT_POINTER_UP);
    if (cmd == "move") return point(EVT_POINTER_DRAG);
    if (cmd == "long") return point(EVT_POINTER_LONG);
    if (cmd == "tap") {
        if (!point(EVT_POINTER_DOWN)) return false;
        return point(EVT_POINTER_UP);
    }
    if (cmd == "key") {
        if (!read_ints(args, 1, v, INT_MIN, INT_MAX)) {
            *why = "needs a key code";
            return false;
        }
        loop_dispatch(EVT_KEY, static_cast<int>(v[0]), 0);
        return true;
    }
    if (cmd == "event") {
        if (!read_ints(args, 3, v, INT_MIN, INT_MAX)) {
            *why = "needs TYPE P1 P2";
            return false;
        }
        loop_dispatch(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
        return true;
    }
    if (cmd == "choose") {
        if (!read_ints(args, 1, v, INT_MIN, INT_MAX)) {
            *why = "needs an id";
            return false;
        }
        if (!overlay_choose(static_cast<int>(v[0]))) {
            *why = "no open menu entry or dialog button has that id";
            return false;
        }
        run_deferred();
        return true;
    }
    if (cmd == "wait") {
        if (!read_ints(args, 1, v, 0, MAX_WAIT)) {
            *why = "needs milliseconds from 0 to a day";
            return false;
        }
        loop_advance(loop_now() + v[0]);
        return true;
    }
    if (cmd == "shot") {
        while (*args == ' ' || *args == '\t') args++;
        if (!*args) {
            *why = "needs a file name";
            return false;
        }
        if (!host_write_png(args)) {
            *why = "cannot write the file";
            return false;
        }
        return true;
    }
    *why = "unknown command";
    return false;
}

}  // namespace

int script_run(const char *text) {
    errors = 0;
    loop_dispatch(EVT_START, 0, 0);
    const char *p = text;
    int number = 0;
    while (*p && !loop_ended()) {
        const char *eol = std::strchr(p, '\n');
        size_t len = eol ? static_cast<size_t>(eol - p) : std::strlen(p);
        std::string line = trim(std::string(p, len));
        p += len + (eol ? 1 : 0);
        number++;
        if (line.empty() || line[0] == '#') continue;
        size_t sp = line.find_first_of(" \t");
        std::string cmd = line.substr(0, sp);
        std::string args = sp == std::string::npos ? "" : line.substr(sp);
        const char *why = "";
        if (!play(cmd, args.c_str(), &why)) {
            std::fprintf(stderr, "script line %d: %.60s: %s\n", number, line.c_str(), why);
            errors++;
        }
    }
    if (!loop_ended()) loop_dispatch(EVT_EXIT, 0, 0);
    return errors;
}

int script_errors() { return errors; }

}  // namespace hostlib
