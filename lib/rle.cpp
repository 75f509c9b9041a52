/*
 * Holds empty cells back as a count and writes them as letters once a number, a text or finish()
 * follows, so neighbouring empties share one run.
 */
#include "lib/rle.h"

void rle_append_run(std::string &out, int n, char last) {
    const int longest = last - 'a' + 1;
    while (n > 0) {
        const int k = n > longest ? longest : n;
        out += static_cast<char>('a' + k - 1);
        n -= k;
    }
}

void rle_writer::flush() {
    if (run > 0) {
        rle_append_run(out, run, last);
        // A letter already separates two numbers, so no '_' is due.
        after_number = false;
    }
    run = 0;
}

void rle_writer::number(int v) {
    flush();
    if (after_number) out += '_';
    out += std::to_string(v);
    after_number = true;
}

void rle_writer::text(const char *t) {
    flush();
    out += t;
    after_number = false;
}

const std::string &rle_writer::finish() {
    flush();
    return out;
}
