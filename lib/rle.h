// The run-length grid texts that many descriptions use: cells in row-major
// order, a run of empty cells written as letters ('a' one cell, 'b' two,
// ... up to a last letter, longer runs as several letters), values in
// decimal with '_' between two numbers that follow each other directly.
// Each puzzle's own variant (its last letter, what else may stand between
// the runs) stays in the puzzle; this is the writing that they share.
#ifndef TESSIVANE_LIB_RLE_H
#define TESSIVANE_LIB_RLE_H

#include <string>

// Appends a run of n empty cells (nothing for n <= 0) as letters from 'a'
// (one cell) to last (last - 'a' + 1 cells), the longest letters first.
void rle_append_run(std::string &out, int n, char last = 'z');

struct rle_writer {
    std::string out;
    char last = 'z';  // the letter of the longest run
    int run = 0;
    bool after_number = false;

    explicit rle_writer(char last_letter = 'z') : last(last_letter) {}
    // One more empty cell.
    void empty(int n = 1) { run += n; }
    // A value in decimal, after '_' when a number came directly before.
    void number(int v);
    // Text of the puzzle's own (a letter for a given, say): written as it
    // stands, after the pending run.
    void text(const char *t);
    // One character of the puzzle's own, the same way.
    void symbol(char c) {
        const char t[2] = {c, '\0'};
        text(t);
    }
    // Writes the pending run; the text is then complete.
    const std::string &finish();

  private:
    void flush();
};

#endif
