// Solo: parameters, presets and the settings form, the region records, the
// description formats, positions, moves and completion, and the puzzle's
// table.
#include "puzzles/solo/solo.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/puzzle_defaults.h"
#include "lib/digit_entry.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

// ---------------------------------------------------------------------------
// The controller slot.
//
// Manual mode replaces the game's description from inside a move, through
// the controller that state_create was given.  One slot serves the whole
// puzzle and the latest state_create fills it.  A controller never tells the
// puzzle that it is gone, so the slot alone could point at a freed one (the
// front end destroys a controller when another puzzle is chosen) or at
// another game's controller.  Each position therefore also remembers, as a
// number, the controller it was made for, and a move calls through the slot
// only when the two agree: a position lives only as long as the controller
// whose history holds it, so agreement means the slot's controller is alive
// and is the one playing this game.
struct controller_slot {
    controller *c;
    uintptr_t id;
};
controller_slot solo_slot = {nullptr, 0};

void slot_store(controller *c) {
    solo_slot.c = c;
    solo_slot.id = reinterpret_cast<uintptr_t>(c);
}

controller *slot_for(const solo_state *s) {
    if (solo_slot.id == 0 || solo_slot.id != s->owner) return nullptr;
    return solo_slot.c;
}

// ---------------------------------------------------------------------------
// Small readers

// A product of two parameter values, held to the int range.
int clamp_product(int a, int b) {
    int64_t v = static_cast<int64_t>(a) * b;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Fill in the grid so that every row, every column and every block holds "
    "each digit exactly once. On a 9 x 9 grid the digits are 1 to 9 and the "
    "blocks are 3 x 3 squares; other sizes use other rectangles, always with "
    "as many cells per block as there are digits. Some digits are given at "
    "the start and cannot be changed.\n\n"
    "In jigsaw mode the blocks are irregular regions, drawn with thick "
    "lines, instead of rectangles. In X mode the two long diagonals, shaded "
    "grey, must each hold every digit once as well.\n\n"
    "In killer mode the grid is divided into cages, outlined with thin "
    "lines, and each cage shows the sum of its digits in its corner. The "
    "digits of a cage must add up to that sum, and no digit may appear "
    "twice in one cage. Killer puzzles usually start with no digits at "
    "all.\n\n"
    "Manual mode starts with an empty grid for typing in a puzzle from "
    "somewhere else: every digit entered is fixed. Press + or - when done; "
    "then the puzzle is played as usual.\n\n"
    "Tap a cell to highlight it and press a digit key to enter that digit, "
    "or Clear to empty the cell. A long tap highlights a cell for pencil "
    "marks instead: the digit keys then note or remove candidates. You can "
    "also press a digit key with no cell highlighted and then tap the cells "
    "that are to hold it; press the key again to stop. The + key notes every "
    "candidate that does not clash with a digit already placed, and - "
    "removes the candidates that do. Digits that clash are shown white on "
    "dark grey.";

const char *const symmetry_codes[8] = {"a", "r2", "r4", "m2", "md2", "m4", "md4", "m8"};
const char *const difficulty_codes[6] = {"dt", "db", "di", "da", "de", "du"};

solo_params *params_new() {
    solo_params *p = record_new<solo_params>();
    p->c = 3;
    p->r = 3;
    p->symmetry = 0;
    p->difficulty = SOLO_DIFF_INTERMEDIATE;
    p->killer_level = SOLO_KDIFF_HOUSE_SUMS;
    p->x = p->killer = p->manual = false;
    return p;
}

puzzle_params *params_default() { return solo_P.opaque(params_new()); }

bool preset_at(int i, char **title, puzzle_params **params) {
    struct preset {
        const char *title;
        int c, r, symmetry, difficulty, killer_level;
        bool x, killer, manual;
    };
    static const preset presets[] = {
        {"3x3 Manual", 3, 3, 0, 0, 1, false, false, true},
        {"3x3 Basic", 3, 3, 0, 1, 3, false, false, false},
        {"3x3 Intermediate", 3, 3, 0, 2, 3, false, false, false},
        {"3x3 Advanced", 3, 3, 0, 3, 3, false, false, false},
        {"3x3 Extreme", 3, 3, 0, 4, 3, false, false, false},
        {"3x3 Advanced X", 3, 3, 0, 3, 3, true, false, false},
        {"2x3 Advanced Killer", 2, 3, 0, 3, 3, false, true, false},
        {"6 Jigsaw Intermediate", 6, 1, 0, 2, 3, false, false, false},
        {"9 Jigsaw Intermediate", 9, 1, 0, 2, 3, false, false, false},
        {"9 Jigsaw Advanced", 9, 1, 0, 3, 3, false, false, false},
    };
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    const preset &e = presets[i];
    solo_params *p = params_new();
    p->c = e.c;
    p->r = e.r;
    p->symmetry = e.symmetry;
    p->difficulty = e.difficulty;
    p->killer_level = e.killer_level;
    p->x = e.x;
    p->killer = e.killer;
    p->manual = e.manual;
    *title = dup_string(e.title);
    *params = solo_P.opaque(p);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    solo_params *p = solo_P(pp);
    p->c = p->r = decimal_value(text);
    p->x = p->killer = false;
    const char *s = digits_end(text);
    bool had_x = false;
    if (*s == 'x') {
        s++;
        p->r = decimal_value(s);
        s = digits_end(s);
        had_x = true;
    }
    while (*s) {
        const char ch = *s++;
        if (ch == 'j') {
            if (had_x) p->c = clamp_product(p->c, p->r);
            p->r = 1;
        } else if (ch == 'x') {
            p->x = true;
        } else if (ch == 'k') {
            p->killer = true;
            p->killer_level = SOLO_KDIFF_HOUSE_SUMS;
        } else if (ch == 'y') {
            p->manual = true;
        } else if (ch == 'r' || ch == 'm') {
            bool diagonal = false;
            if (ch == 'm' && *s == 'd') {
                diagonal = true;
                s++;
            }
            int n = decimal_value(s);
            s = digits_end(s);
            if (ch == 'r' && n == 2)
                p->symmetry = 1;
            else if (ch == 'r' && n == 4)
                p->symmetry = 2;
            else if (ch == 'm' && !diagonal && n == 2)
                p->symmetry = 3;
            else if (ch == 'm' && !diagonal && n == 4)
                p->symmetry = 5;
            else if (ch == 'm' && n == 8)
                p->symmetry = 7;
            else if (ch == 'm' && diagonal && n == 2)
                p->symmetry = 4;
            else if (ch == 'm' && diagonal && n == 4)
                p->symmetry = 6;
        } else if (ch == 'a') {
            p->symmetry = 0;
            s = digits_end(s);
        } else if (ch == 'd') {
            static const char levels[] = "tbiaeu";
            const char *at = *s ? std::strchr(levels, *s) : nullptr;
            if (at) {
                p->difficulty = static_cast<int>(at - levels);
                s++;
            }
        }
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const solo_params *p = solo_P(pp);
    char buf[80];
    if (p->r < 2)
        std::snprintf(buf, sizeof buf, "%dj", p->c);
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->c, p->r);
    std::string out = buf;
    if (p->x) out += 'x';
    if (p->killer) out += 'k';
    if (p->manual) out += 'y';
    if (full) {
        if (p->symmetry >= 0 && p->symmetry < 8) out += symmetry_codes[p->symmetry];
        if (p->difficulty >= 0 && p->difficulty < 6) out += difficulty_codes[p->difficulty];
    }
    return dup_string(out.c_str());
}

const char symmetry_names[] =
    ":None:2-way rot:4-way rot:2-way mirror:2-way diag mirror:4-way mirror:4-way diag mirror:"
    "8-way mirror";
const char difficulty_names[] = ":Trivial:Basic:Intermediate:Advanced:Extreme:Unreasonable";

option_item *settings_form(const puzzle_params *pp) {
    const solo_params *p = solo_P(pp);
    option_item *items = safe_array<option_item>(9);
    items[0] = {"Columns of sub-blocks", OPT_TEXT, decimal_text(p->c), 0};
    items[1] = {"Rows of sub-blocks", OPT_TEXT, decimal_text(p->r), 0};
    items[2] = {"\"X\" mode", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[2], p->x);
    items[3] = {"Jigsaw mode", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->r == 1);
    items[4] = {"Killer mode", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[4], p->killer);
    items[5] = {"Manual mode", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[5], p->manual);
    items[6] = {"Symmetry", OPT_CHOICE, const_cast<char *>(symmetry_names), p->symmetry};
    items[7] = {"Difficulty", OPT_CHOICE, const_cast<char *>(difficulty_names), p->difficulty};
    items[8] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    solo_params *p = params_new();
    p->c = items[0].text ? decimal_value(items[0].text) : 0;
    p->r = items[1].text ? decimal_value(items[1].text) : 0;
    if (option_toggle(items[3])) {
        p->c = clamp_product(p->c, p->r);
        p->r = 1;
    }
    p->x = option_toggle(items[2]);
    p->killer = option_toggle(items[4]);
    p->manual = option_toggle(items[5]);
    p->symmetry = items[6].value;
    p->difficulty = items[7].value;
    p->killer_level = SOLO_KDIFF_HOUSE_SUMS;
    return solo_P.opaque(p);
}

// On these small grids a strong symmetry leaves only a handful of cell
// orbits to take clues away by (an 8-way symmetry gives a 6 x 6 grid six),
// and a game needing exactly the difficulty asked for never turns up: none
// in minutes of trying, where the same sizes with the neighbouring
// difficulties or symmetries take milliseconds.  Killer games have no clues
// and do not use the symmetry.
bool symmetry_never_fits(const solo_params *p) {
    enum { R4 = 2, M4 = 5, MD4 = 6, M8 = 7 };
    struct no_game {
        int c, r;
        bool x;
        int symmetry, difficulty;
    };
    static const no_game none[] = {
        // 6 x 6 grids of 2 x 3 blocks, and of 3 x 2 below.
        {2, 3, false, M8, SOLO_DIFF_INTERMEDIATE},
        {2, 3, false, M8, SOLO_DIFF_UNREASONABLE},
        {2, 3, false, M4, SOLO_DIFF_INTERMEDIATE},
        {2, 3, false, M4, SOLO_DIFF_UNREASONABLE},
        {2, 3, true, M8, SOLO_DIFF_INTERMEDIATE},
        {2, 3, true, M8, SOLO_DIFF_ADVANCED},
        {2, 3, true, M8, SOLO_DIFF_EXTREME},
        {2, 3, true, M8, SOLO_DIFF_UNREASONABLE},
        {2, 3, true, M4, SOLO_DIFF_INTERMEDIATE},
        {2, 3, true, R4, SOLO_DIFF_ADVANCED},
        {2, 3, true, MD4, SOLO_DIFF_ADVANCED},
        {3, 2, false, M8, SOLO_DIFF_INTERMEDIATE},
        {3, 2, false, M8, SOLO_DIFF_UNREASONABLE},
        {3, 2, false, M4, SOLO_DIFF_INTERMEDIATE},
        {3, 2, false, M4, SOLO_DIFF_UNREASONABLE},
        {3, 2, true, M8, SOLO_DIFF_INTERMEDIATE},
        {3, 2, true, M8, SOLO_DIFF_ADVANCED},
        {3, 2, true, M8, SOLO_DIFF_EXTREME},
        {3, 2, true, M8, SOLO_DIFF_UNREASONABLE},
        {3, 2, true, M4, SOLO_DIFF_INTERMEDIATE},
        {3, 2, true, R4, SOLO_DIFF_ADVANCED},
        {3, 2, true, MD4, SOLO_DIFF_ADVANCED},
        // Jigsaw grids in X mode.
        {4, 1, true, R4, SOLO_DIFF_BASIC},
        {4, 1, true, MD4, SOLO_DIFF_BASIC},
        {4, 1, true, M8, SOLO_DIFF_BASIC},
        {5, 1, true, M8, SOLO_DIFF_UNREASONABLE},
        {6, 1, true, M8, SOLO_DIFF_UNREASONABLE},
    };
    for (const no_game &n : none)
        if (n.c == p->c && n.r == p->r && n.x == p->x && n.symmetry == p->symmetry &&
            n.difficulty == p->difficulty)
            return true;
    return false;
}

const char *params_check(const puzzle_params *pp, bool) {
    const solo_params *p = solo_P(pp);
    // Both selectors index tables; only a settings form can hold other values.
    if (p->symmetry < 0 || p->symmetry > 7) return "Unknown symmetry type";
    if (p->difficulty < 0 || p->difficulty > SOLO_DIFF_UNREASONABLE)
        return "Unknown difficulty level";
    if (p->manual) {
        if (p->c != 3 || p->r != 3 || p->x || p->killer)
            return "Manual mode only for regular 3x3 grids";
        return nullptr;
    }
    if (p->c < 2) return "Both dimensions must be at least 2";
    // r = 1 is the jigsaw grid; below that the block width would be 0 or
    // negative and the block arithmetic divides by it.
    if (p->r < 1) return "Rows of sub-blocks must be at least 1";
    if (p->c > 9 || p->r > 9) return "Dimensions greater than 9 are not supported";
    if (p->c * p->r > 9) return "Unable to support more than 9 distinct symbols in a puzzle";
    if (p->x && p->c * p->r <= 3) return "X-type puzzle dimensions must be larger than 3";
    // Jigsaw grids this small are always solved by the simplest deductions,
    // so a harder puzzle is never found.  On the 2 x 2 grid every puzzle
    // rates Trivial.
    if (p->difficulty > 0 && p->r == 1 &&
        (p->c == 2 || p->c == 3 || (p->c == 4 && p->difficulty != SOLO_DIFF_BASIC)))
        return "Too small for a Jigsaw puzzle of this difficulty";
    // A killer game is kept only when it needs the house-sum deduction, and
    // on a 2 x 2 grid it never does: its houses are one or two cages.
    if (p->killer && p->c * p->r == 2) return "Too small for a Killer puzzle";
    // The 9 x 9 jigsaw in X mode with cages at Extreme: the solution filler
    // gives up on most region and cage layouts, and the few grids it
    // completes seldom need exactly that level, so a game can take minutes
    // to turn up.
    if (p->killer && p->x && p->r == 1 && p->c == 9 && p->difficulty == SOLO_DIFF_EXTREME)
        return "Too slow to generate: choose another difficulty";
    if (!p->killer && symmetry_never_fits(p))
        return "Symmetry too strict for a puzzle of this size and difficulty";
    return nullptr;
}

// c and r within the sizes params_check accepts, so that the grid arrays
// are small and every division is by a positive number.
bool shape_ok(const solo_params *p) {
    return p->c >= 2 && p->c <= 9 && p->r >= 1 && p->r <= 9 && p->c * p->r <= 9;
}

}  // namespace

// ---------------------------------------------------------------------------
// Region records

solo_blocks *solo_blocks_new(int c, int r, int area, int max_nr_squares, int nr_blocks) {
    solo_blocks *b = static_cast<solo_blocks *>(safe_malloc(sizeof(solo_blocks)));
    b->refcount = 1;
    b->c = c;
    b->r = r;
    b->area = area;
    b->max_nr_squares = max_nr_squares;
    b->max_blocks = nr_blocks;
    b->nr_blocks = nr_blocks;
    b->whichblock = safe_array<int>(static_cast<size_t>(area));
    for (int i = 0; i < area; i++) b->whichblock[i] = -1;
    b->data = safe_array<int>(static_cast<size_t>(nr_blocks) * static_cast<size_t>(max_nr_squares));
    b->blocks = safe_array<int *>(static_cast<size_t>(nr_blocks));
    b->nr_squares = safe_array<int>(static_cast<size_t>(nr_blocks));
    for (int i = 0; i < nr_blocks; i++) {
        b->blocks[i] = b->data + static_cast<size_t>(i) * max_nr_squares;
        b->nr_squares[i] = 0;
    }
    return b;
}

solo_blocks *solo_blocks_copy(const solo_blocks *b) {
    solo_blocks *n = solo_blocks_new(b->c, b->r, b->area, b->max_nr_squares, b->max_blocks);
    n->nr_blocks = b->nr_blocks;
    std::memcpy(n->whichblock, b->whichblock, sizeof(int) * static_cast<size_t>(b->area));
    // Only the lists in use hold anything.
    std::memcpy(n->data, b->data,
                sizeof(int) * static_cast<size_t>(b->nr_blocks) * b->max_nr_squares);
    std::memcpy(n->nr_squares, b->nr_squares, sizeof(int) * static_cast<size_t>(b->max_blocks));
    return n;
}

void solo_blocks_free(solo_blocks *b) {
    if (!b || --b->refcount > 0) return;
    safe_free(b->whichblock);
    safe_free(b->data);
    safe_free(b->blocks);
    safe_free(b->nr_squares);
    safe_free(b);
}

void solo_blocks_fill(solo_blocks *b) {
    for (int i = 0; i < b->max_blocks; i++) b->nr_squares[i] = 0;
    for (int cell = 0; cell < b->area; cell++) {
        int k = b->whichblock[cell];
        if (k < 0 || k >= b->nr_blocks || b->nr_squares[k] >= b->max_nr_squares) continue;
        b->blocks[k][b->nr_squares[k]++] = cell;
    }
}

void solo_blocks_from_uf(int *uf, solo_blocks *b) {
    std::vector<int> number(static_cast<size_t>(b->area), -1);
    int n = 0;
    for (int cell = 0; cell < b->area; cell++) {
        int root = uf_find(uf, cell);
        if (number[root] < 0 && n < b->max_blocks) number[root] = n++;
        b->whichblock[cell] = number[root];
    }
    b->nr_blocks = n;
}

void solo_blocks_regular(solo_blocks *b) {
    const int cr = b->c * b->r;
    for (int y = 0; y < cr; y++)
        for (int x = 0; x < cr; x++) b->whichblock[y * cr + x] = b->c * (y / b->c) + x / b->r;
    b->nr_blocks = cr;
}

// ---------------------------------------------------------------------------
// Description formats

namespace {

template <typename T> void grid_encode(std::string &out, const T *values, int n) {
    int run = 0;
    bool after_number = false;
    auto flush = [&] {
        while (run > 26) {
            out += 'z';
            run -= 26;
        }
        if (run > 0) {
            out += static_cast<char>('a' + run - 1);
            after_number = false;
        }
        run = 0;
    };
    for (int i = 0; i < n; i++) {
        if (values[i] == 0) {
            run++;
            continue;
        }
        flush();
        if (after_number) out += '_';
        out += std::to_string(static_cast<int>(values[i]));
        after_number = true;
    }
    flush();
}

// The two cells of inner edge i of a cr x cr grid: edges between horizontal
// neighbours row by row, then between vertical neighbours column by column.
void edge_cells(int cr, int i, int *a, int *b) {
    const int across = cr * (cr - 1);
    if (i < across) {
        const int k = i / (cr - 1), j = i % (cr - 1);
        *a = k * cr + j;
        *b = *a + 1;
    } else {
        const int i2 = i - across, k = i2 / (cr - 1), j = i2 % (cr - 1);
        *a = j * cr + k;
        *b = *a + cr;
    }
}

// Reads an edge-run part from *pp up to "," or the end, joining the two
// cells of every open edge in uf.  A text that leaves the edges behind
// stops being read: nothing is joined beyond the last edge.
const char *edges_read(const char **pp, int cr, int *uf) {
    const char *p = *pp;
    const int nedges = cr > 1 ? 2 * cr * (cr - 1) : 0;
    int pos = 0;
    const char *err = nullptr;
    for (; *p && *p != ','; p++) {
        const char ch = *p;
        if (ch == '_') {
            if (pos <= nedges + 1) pos++;  // held past the end, never wrapping
        } else if (ch >= 'a' && ch <= 'z') {
            const int open = ch == 'z' ? 25 : ch - 'a' + 1;
            for (int k = 0; k < open; k++) {
                if (pos >= nedges) {
                    err = "Too much data in block structure specification";
                    break;
                }
                int a, b;
                edge_cells(cr, pos++, &a, &b);
                uf_union(uf, a, b);
            }
            if (err) break;
            if (ch != 'z') pos++;
        } else {
            err = "Invalid character in game description";
            break;
        }
    }
    if (!err && pos != nedges + 1) err = "Not enough data in block structure specification";
    while (*p && *p != ',') p++;
    *pp = p;
    return err;
}

// Counts the classes of uf as regions: between min_count and max_count of
// them, each of min_size to max_size cells.
const char *regions_check(int *uf, int area, int min_count, int max_count, int min_size,
                          int max_size) {
    std::vector<int> region(static_cast<size_t>(area), -1), size;
    for (int cell = 0; cell < area; cell++) {
        const int root = uf_find(uf, cell);
        if (region[root] < 0) {
            if (static_cast<int>(size.size()) >= max_count) return "Too many distinct jigsaw blocks";
            region[root] = static_cast<int>(size.size());
            size.push_back(0);
        }
        if (++size[region[root]] > max_size) return "A jigsaw block is too big";
    }
    if (static_cast<int>(size.size()) < min_count) return "Not enough distinct jigsaw blocks";
    for (int s : size)
        if (s < min_size) return "A jigsaw block is too small";
    return nullptr;
}

const char *edges_check(const char **pp, int cr, int min_count, int max_count, int min_size,
                        int max_size) {
    const int area = cr * cr;
    int *uf = uf_new(area);
    const char *err = edges_read(pp, cr, uf);
    if (!err) err = regions_check(uf, area, min_count, max_count, min_size, max_size);
    safe_free(uf);
    return err;
}

// Checks a run-length part of `area` cells with numbers 1 .. max_value.
const char *grid_check(const char **pp, int area, int max_value) {
    const char *p = *pp;
    int64_t cells = 0;
    const char *err = nullptr;
    while (*p && *p != ',') {
        const char ch = *p;
        if (ch >= 'a' && ch <= 'z') {
            cells += ch - 'a' + 1;
            p++;
        } else if (ch == '_') {
            p++;
        } else if (ch >= '1' && ch <= '9') {
            int64_t v = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                v = v * 10 + (*p++ - '0');
                if (v > max_value) v = static_cast<int64_t>(max_value) + 1;
            }
            if (v < 1 || v > max_value) {
                err = "Out-of-range number in game description";
                break;
            }
            cells++;
        } else {
            err = "Invalid character in game description";
            break;
        }
        if (cells > area) cells = static_cast<int64_t>(area) + 1;
    }
    if (!err && cells < area) err = "Not enough data to fill grid";
    if (!err && cells > area) err = "Too much data to fit in grid";
    *pp = p;
    return err;
}

// Reads a checked run-length part into out (area entries).
template <typename T> void grid_read(const char **pp, T *out, int area) {
    const char *p = *pp;
    int i = 0;
    while (*p && *p != ',') {
        const char ch = *p;
        if (ch >= 'a' && ch <= 'z') {
            for (int k = ch - 'a' + 1; k > 0 && i < area; k--) out[i++] = 0;
            p++;
        } else if (ch >= '1' && ch <= '9') {
            int v = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                v = v * 10 + (*p++ - '0');
                if (v > 100000) v = 100000;
            }
            if (i < area) out[i++] = static_cast<T>(v);
        } else {
            p++;
        }
    }
    *pp = p;
}

// Reads a checked edge-run part into the region record b.
void regions_read(const char **pp, int cr, solo_blocks *b) {
    int *uf = uf_new(cr * cr);
    edges_read(pp, cr, uf);
    solo_blocks_from_uf(uf, b);
    solo_blocks_fill(b);
    safe_free(uf);
}

}  // namespace

void solo_grid_encode(std::string &out, const unsigned char *grid, int n) {
    grid_encode(out, grid, n);
}

void solo_grid_encode(std::string &out, const int *values, int n) { grid_encode(out, values, n); }

void solo_edges_encode(std::string &out, const solo_blocks *b, int cr) {
    const int nedges = 2 * cr * (cr - 1);
    int run = 0;
    for (int i = 0; i <= nedges; i++) {
        if (i < nedges) {
            int a, c;
            edge_cells(cr, i, &a, &c);
            if (b->whichblock[a] == b->whichblock[c]) {
                run++;
                continue;
            }
        }
        while (run > 25) {
            out += 'z';
            run -= 25;
        }
        out += run > 0 ? static_cast<char>('a' + run - 1) : '_';
        run = 0;
    }
}

char *solo_desc_encode(const solo_params *p, const unsigned char *grid, const solo_blocks *blocks,
                       const int *sums, const solo_blocks *cages) {
    const int cr = p->c * p->r, area = cr * cr;
    std::string out;
    solo_grid_encode(out, grid, area);
    if (p->r == 1) {
        out += ',';
        solo_edges_encode(out, blocks, cr);
    }
    if (p->killer) {
        out += ',';
        solo_edges_encode(out, cages, cr);
        out += ',';
        solo_grid_encode(out, sums, area);
    }
    return dup_string(out.c_str());
}

namespace {

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const solo_params *p = solo_P(pp);
    if (!shape_ok(p)) return "Invalid grid size";
    const int cr = p->c * p->r, area = cr * cr;
    const char *s = desc;
    if (const char *err = grid_check(&s, area, cr)) return err;
    if (p->r == 1) {
        if (*s != ',') return "Expected jigsaw block structure in game description";
        s++;
        if (const char *err = edges_check(&s, cr, cr, cr, cr, cr)) return err;
    }
    if (p->killer) {
        if (*s != ',') return "Expected killer block structure in game description";
        s++;
        if (const char *err = edges_check(&s, cr, cr, area, 2, cr)) return err;
        if (*s != ',') return "Expected killer clue grid in game description";
        s++;
        if (const char *err = grid_check(&s, area, cr * cr * cr)) return err;
    }
    if (*s) return "Unexpected data at end of game description";
    return nullptr;
}

// The description of a manual game before anything is typed in.
std::string empty_manual_desc() {
    std::string out;
    std::vector<unsigned char> empty(81, 0);
    solo_grid_encode(out, empty.data(), 81);
    return out;
}

solo_state *state_blank(int cr, bool killer) {
    const size_t area = static_cast<size_t>(cr) * cr;
    solo_state *s = static_cast<solo_state *>(safe_malloc(sizeof(solo_state)));
    s->cr = cr;
    s->blocks = s->cages = nullptr;
    s->x = s->manual = false;
    s->killer = killer;
    s->grid = static_cast<unsigned char *>(safe_malloc(area));
    s->pencil = static_cast<unsigned char *>(safe_malloc(area * cr));
    s->immutable = static_cast<unsigned char *>(safe_malloc(area));
    s->sums = killer ? safe_array<int>(area) : nullptr;
    std::memset(s->grid, 0, area);
    std::memset(s->pencil, 0, area * cr);
    std::memset(s->immutable, 0, area);
    if (s->sums) std::memset(s->sums, 0, sizeof(int) * area);
    s->completed = s->cheated = false;
    s->entry_done = true;
    s->owner = 0;
    return s;
}

puzzle_state *state_create(controller *c, const puzzle_params *pp, const char *desc) {
    const solo_params *p = solo_P(pp);
    const int cr = p->c * p->r, area = cr * cr;
    solo_state *s = state_blank(cr, p->killer);
    s->x = p->x;
    s->manual = p->manual;
    s->entry_done = !(p->manual && empty_manual_desc() == desc);
    slot_store(c);
    s->owner = reinterpret_cast<uintptr_t>(c);

    s->blocks = solo_blocks_new(p->c, p->r, area, cr, cr);
    if (p->killer) s->cages = solo_blocks_new(p->c, p->r, area, cr, area);

    // The engine only passes descriptions checked against these parameters;
    // should one not fit them (a restart builds from the long-term ones),
    // the game is an empty grid of the right shape rather than regions that
    // do not cover it: the blocks' formula, every cell its own cage.
    if (desc_check(pp, desc)) {
        solo_blocks_regular(s->blocks);
        solo_blocks_fill(s->blocks);
        if (s->cages) {
            for (int i = 0; i < area; i++) s->cages->whichblock[i] = i;
            s->cages->nr_blocks = area;
            solo_blocks_fill(s->cages);
        }
        return solo_S.opaque(s);
    }
    const char *d = desc;
    grid_read(&d, s->grid, area);
    for (int i = 0; i < area; i++) s->immutable[i] = s->grid[i] != 0;
    if (p->r == 1) {
        if (*d) d++;
        regions_read(&d, cr, s->blocks);
    } else {
        solo_blocks_regular(s->blocks);
        solo_blocks_fill(s->blocks);
    }
    if (p->killer) {
        if (*d == ',') d++;
        regions_read(&d, cr, s->cages);
        if (*d == ',') d++;
        grid_read(&d, s->sums, area);
    }
    return solo_S.opaque(s);
}

solo_state *state_dup(const solo_state *s) {
    const size_t area = static_cast<size_t>(s->cr) * s->cr;
    solo_state *t = state_blank(s->cr, s->killer);
    t->x = s->x;
    t->manual = s->manual;
    t->blocks = s->blocks;
    t->blocks->refcount++;
    t->cages = s->cages;
    if (t->cages) t->cages->refcount++;
    std::memcpy(t->grid, s->grid, area);
    std::memcpy(t->pencil, s->pencil, area * s->cr);
    std::memcpy(t->immutable, s->immutable, area);
    if (s->sums) std::memcpy(t->sums, s->sums, sizeof(int) * area);
    t->completed = s->completed;
    t->cheated = s->cheated;
    t->entry_done = s->entry_done;
    t->owner = s->owner;
    return t;
}

puzzle_state *state_copy(const puzzle_state *s) {
    return solo_S.opaque(state_dup(solo_S(s)));
}

void state_release(solo_state *s) {
    if (!s) return;
    solo_blocks_free(s->blocks);
    solo_blocks_free(s->cages);
    safe_free(s->grid);
    safe_free(s->pencil);
    safe_free(s->immutable);
    safe_free(s->sums);
    safe_free(s);
}

void state_free(puzzle_state *s) { state_release(solo_S(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Rules

int solo_cage_sum_ok(const solo_state *s, int cage) {
    int total = 0, sum = 0;
    const solo_blocks *k = s->cages;
    for (int i = 0; i < k->nr_squares[cage]; i++) {
        const int cell = k->blocks[cage][i];
        if (!s->grid[cell]) return -1;
        total += s->grid[cell];
        if (!sum && s->sums) sum = s->sums[cell];
    }
    return total == sum ? 1 : 0;
}

namespace {

// Whether the n cells list[0 .. n) hold each digit 1 .. cr once (repeat:
// only that no digit occurs twice).
bool all_digits(const solo_state *s, const int *list, int n, bool repeat_only) {
    unsigned seen = 0;
    for (int i = 0; i < n; i++) {
        const int d = s->grid[list[i]];
        if (!d) {
            if (repeat_only) continue;
            return false;
        }
        if (seen & (1u << d)) return false;
        seen |= 1u << d;
    }
    return repeat_only || n == s->cr;
}

}  // namespace

void solo_check_complete(solo_state *s) {
    const int cr = s->cr;
    std::vector<int> row(static_cast<size_t>(cr)), col(static_cast<size_t>(cr));
    s->completed = false;
    for (int i = 0; i < cr; i++) {
        for (int j = 0; j < cr; j++) {
            row[j] = i * cr + j;
            col[j] = j * cr + i;
        }
        if (!all_digits(s, row.data(), cr, false) || !all_digits(s, col.data(), cr, false)) return;
    }
    for (int b = 0; b < s->blocks->nr_blocks; b++)
        if (!all_digits(s, s->blocks->blocks[b], s->blocks->nr_squares[b], false)) return;
    if (s->killer && s->cages) {
        for (int k = 0; k < s->cages->nr_blocks; k++) {
            if (!all_digits(s, s->cages->blocks[k], s->cages->nr_squares[k], true)) return;
            if (s->sums && solo_cage_sum_ok(s, k) != 1) return;
        }
    }
    if (s->x) {
        for (int j = 0; j < cr; j++) {
            row[j] = j * (cr + 1);
            col[j] = (j + 1) * (cr - 1);
        }
        if (!all_digits(s, row.data(), cr, false) || !all_digits(s, col.data(), cr, false)) return;
    }
    s->completed = true;
}

bool solo_conflicts(const solo_state *s, int x, int y, int n) {
    const int cr = s->cr, area = cr * cr, cell = y * cr + x;
    for (int i = 0; i < cr; i++)
        if (s->grid[y * cr + i] == n || s->grid[i * cr + x] == n) return true;
    const int b = s->blocks->whichblock[cell];
    if (b >= 0)
        for (int i = 0; i < s->blocks->nr_squares[b]; i++)
            if (s->grid[s->blocks->blocks[b][i]] == n) return true;
    if (s->x) {
        if (cell % (cr + 1) == 0)
            for (int i = 0; i < cr; i++)
                if (s->grid[i * (cr + 1)] == n) return true;
        if (cell % (cr - 1) == 0 && cell > 0 && cell < area - 1)
            for (int i = 0; i < cr; i++)
                if (s->grid[(i + 1) * (cr - 1)] == n) return true;
    }
    if (s->killer && s->cages) {
        const int k = s->cages->whichblock[cell];
        if (k >= 0)
            for (int i = 0; i < s->cages->nr_squares[k]; i++)
                if (s->grid[s->cages->blocks[k][i]] == n) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Moves

namespace {

// Ends manual entry: the digits typed in become the game's description.
// The history before this move was made from the empty grid, so the
// empty grid is kept as the private description: a saved game is rebuilt
// from it and its entry moves replayed, while a restart starts from the
// puzzle typed in.
puzzle_state *end_entry(const solo_state *s) {
    // Only a manual game still being typed in has anything to end, and the
    // description written is that of a 9 x 9 grid of 3 x 3 blocks.
    if (!s->manual || s->entry_done || s->cr != 9 || s->killer || s->x || s->blocks->c != 3 ||
        s->blocks->r != 3)
        return nullptr;
    solo_params p;
    p.c = p.r = 3;
    p.symmetry = 0;
    p.difficulty = SOLO_DIFF_INTERMEDIATE;
    p.killer_level = SOLO_KDIFF_HOUSE_SUMS;
    p.x = p.killer = false;
    p.manual = true;
    char *desc = solo_desc_encode(&p, s->grid, s->blocks, nullptr, nullptr);
    if (controller *c = slot_for(s)) controller_replace_desc(c, desc, empty_manual_desc().c_str());
    safe_free(desc);
    solo_state *t = state_dup(s);
    t->entry_done = true;
    return solo_S.opaque(t);
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const solo_state *s = solo_S(ps);
    const int cr = s->cr, area = cr * cr;
    const char letter = move[0];

    if (letter == 'R' || letter == 'F' || letter == 'P') {
        int v[3];
        if (!decimal_read_list(move + 1, v, 3)) return nullptr;
        const int x = v[0], y = v[1], n = v[2];
        if (x < 0 || x >= cr || y < 0 || y >= cr || n < 0 || n > cr) return nullptr;
        solo_state *t = state_dup(s);
        const int cell = y * cr + x;
        unsigned char *marks = t->pencil + static_cast<size_t>(cell) * cr;
        if (letter == 'P' && n > 0) {
            marks[n - 1] ^= 1;
        } else if (n == 0 && !t->grid[cell]) {
            std::memset(marks, 0, static_cast<size_t>(cr));
        } else {
            t->grid[cell] = static_cast<unsigned char>(n > 0 && t->grid[cell] != n ? n : 0);
            if (t->manual && !t->entry_done) t->immutable[cell] = t->grid[cell] && letter == 'F';
            t->cheated = false;
            solo_check_complete(t);
        }
        return solo_S.opaque(t);
    }

    if (letter == 'S') {
        std::vector<unsigned char> digits(static_cast<size_t>(area));
        const char *p = move + 1;
        for (int i = 0; i < area; i++) {
            int v;
            if (!decimal_read(&p, &v) || v < 1 || v > cr) return nullptr;
            digits[i] = static_cast<unsigned char>(v);
            if (*p == ',') p++;
        }
        solo_state *t = state_dup(s);
        std::memcpy(t->grid, digits.data(), static_cast<size_t>(area));
        t->completed = t->cheated = true;
        return solo_S.opaque(t);
    }

    if (letter == 'M' || letter == '+' || letter == '-') {
        solo_state *t = state_dup(s);
        for (int y = 0; y < cr; y++)
            for (int x = 0; x < cr; x++) {
                if (t->grid[y * cr + x]) continue;
                unsigned char *marks = t->pencil + static_cast<size_t>(y * cr + x) * cr;
                for (int n = 1; n <= cr; n++) {
                    if (letter == 'M')
                        marks[n - 1] = 1;
                    else if (letter == '+' && !solo_conflicts(t, x, y, n))
                        marks[n - 1] = 1;
                    else if (letter == '-' && marks[n - 1] && solo_conflicts(t, x, y, n))
                        marks[n - 1] = 0;
                }
            }
        return solo_S.opaque(t);
    }

    if (letter == 'Y') return end_entry(s);
    return nullptr;
}

int outcome(const puzzle_state *s) {
    return solo_S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING;
}

bool game_timing_state(const puzzle_state *s, puzzle_ui *) { return !solo_S(s)->completed; }

}  // namespace

const char *solo_status_text(const solo_state *s) {
    if (s->manual && !s->entry_done) return "Enter numbers; click + or - button when finished";
    return puzzle_completion_status(s->completed, s->cheated);
}

const puzzle_ops solo = {
    "Solo",                // title
    nullptr,               // help_key
    nullptr,               // short_key
    rules,                 // rules_text
    params_default,        //
    preset_at,             //
    nullptr,               // preset_tree
    params_parse,          //
    params_format,         //
    record_free,           // params_free
    record_copy<solo_params, puzzle_params>,  // params_copy
    1,                     // has_settings
    settings_form,         //
    settings_apply,        //
    params_check,          //
    solo_desc_generate,    //
    desc_check,            //
    state_create,          //
    state_copy,            //
    state_free,            //
    1,                     // has_solver
    solo_solve_move,       //
    0,                     // has_text_form
    nullptr,               // text_form_ready
    nullptr,               // text_form
    digit_entry_ui_create,  // ui_create
    record_free,           // ui_free
    puzzle_no_ui_save,     // ui_save
    puzzle_no_ui_restore,  // ui_restore
    solo_key_list,         //
    solo_ui_after_change,  //
    solo_input_to_move,    //
    move_apply,            //
    48,                    // tile_size_preferred
    solo_size_for_tile,    //
    solo_view_set_tile,    //
    solo_colour_table,     //
    solo_view_create,      //
    solo_view_free,        //
    solo_view_redraw,      //
    puzzle_no_duration,    // anim_duration
    puzzle_no_duration,    // flash_duration
    nullptr,               // cursor_box
    solo_key_lit,          //
    outcome,               //
    0,                     // reserved
    nullptr,               // print_extent
    nullptr,               // print_draw
    1,                     // wants_status_line
    0,                     // is_clocked
    game_timing_state,     //
    PF_ALT_BUTTON,         // behaviour_flags
};
