/*
 * Checks, reads and writes permutations as comma-separated text. A text must pass
 * permutation_check before permutation_read gets it, because the reader reports no errors;
 * permutation_format writes the form both of them take.
 */
#include "lib/permutation.h"

#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/misc.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char *permutation_check(const char *text, int n, int first) {
    std::vector<unsigned char> seen(static_cast<size_t>(n > 0 ? n : 0), 0);
    const char *p = text;
    for (int i = 0; i < n; i++) {
        // decimal_read would accept a sign or white space, so the first character is tested here.
        if (!is_digit(*p)) return "Not enough numbers in string";
        int v = 0;
        // A number too long for an int is out of range whatever it says;
        // its digits are passed over so that what follows is judged first.
        const bool fits = decimal_read(&p, &v);
        if (!fits)
            while (is_digit(*p)) p++;
        if (i < n - 1) {
            if (!*p) return "Not enough numbers in string";
            if (*p != ',') return "Expected comma after number";
            p++;
        } else if (*p) {
            return "Excess junk at end of string";
        }
        if (!fits || v < first || v - first >= n) return "Number out of range";
        // seen is indexed by distance from first: with first = 1, value 3 uses slot 2. The range
        // test has to come before this to keep the index within seen.
        if (seen[static_cast<size_t>(v - first)]) return "Number used twice";
        seen[static_cast<size_t>(v - first)] = 1;
    }
    return nullptr;
}

void permutation_read(const char *text, int n, int *values) {
    const char *p = text;
    for (int i = 0; i < n; i++) {
        int v = 0;
        decimal_read(&p, &v);
        values[i] = v;
        // No comma follows the last number, hence the test.
        if (*p == ',') p++;
    }
}

char *permutation_format(const int *values, int n) {
    std::string out;
    for (int i = 0; i < n; i++) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return dup_string(out.c_str());
}
