// The calls the engine, the library and the puzzles make into the host
// program.  The front end supplies them on the reader; the tool, the tests
// and the benchmarks link a small stand-in of their own.
#ifndef TESSIVANE_LIB_HOST_H
#define TESSIVANE_LIB_HOST_H

// Writes the default background colour (white in this system).
void defaultBackgroundColour(void *host_handle, float rgb[3]);
// A new buffer of seed material from the time of day; the caller frees it.
void clockSeed(void **bytes, int *len);
// Asks for controller_tick calls; may be called repeatedly.
void timerStart(void *host_handle);
// Ends such calls; may be called when no timer runs.
void timerStop(void *host_handle);
// Ends the program after a condition that cannot be handled.  Never returns.
[[noreturn]] void fatalExit(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
