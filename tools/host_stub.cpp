// The host calls for programs that run the engine without the front end:
// the command-line tool, the tests, the benchmarks and the fuzz targets.
#include <sys/time.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/host.h"
#include "lib/memory.h"

void defaultBackgroundColour(void *, float rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 1.0f;
}

void clockSeed(void **bytes, int *len) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    uint32_t words[2] = {static_cast<uint32_t>(tv.tv_sec), static_cast<uint32_t>(tv.tv_usec)};
    unsigned char *b = static_cast<unsigned char *>(safe_malloc(8));
    std::memcpy(b, words, 8);
    *bytes = b;
    *len = 8;
}

void timerStart(void *) {}
void timerStop(void *) {}

void fatalExit(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::fputs("fatal: ", stderr);
    std::vfprintf(stderr, format, ap);
    std::fputc('\n', stderr);
    va_end(ap);
    std::exit(3);
}
