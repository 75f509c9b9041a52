// Zoved: a single loop along the edges of a tiling, with face clues.  This
// unit holds the parameters and presets, the formats, the positions and
// moves, the completion analysis, the generator, input and drawing; the
// solver is in solver.cpp.
#include "puzzles/zoved/zoved.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/presets.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/host.h"
#include "lib/loopcheck.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"
#include "tiling/loopmake.h"
#include "tiling/tiling.h"

namespace {

const int TILE_PREFERRED = 32;

// Holds plain values and no pointers, so the generic record_free and record_copy in the table at
// the end are enough to release and copy it. A field that owned memory would need its own pair of
// functions.
struct zoved_params {
    int w, h;
    int diff;
    int type;  // menu position
};

// P and S convert between the engine's opaque records and the ones used here: P(pp) gives a
// zoved_params to read or change, and P.opaque(p) hands one back to the engine.
constexpr record_cast<zoved_params, puzzle_params> P;
constexpr record_cast<zoved_state, puzzle_state> S;

// The grid-type menu: the name shown, the library type, and the size
// limits (the least for both sides, the least for at least one of them,
// the most for both).
struct grid_type {
    const char *name;
    int library;
    int min_both, min_one, max;
};

// The row number is the type kept in the parameters and written after 't' in their text form, so
// moving a row would change what an existing string such as 7x6t2 means. TYPE_CHOICES must list
// the same names in the same order. The limits work together: Cairo's 3, 4, 8 refuses 3x3, accepts
// 3x4 and refuses 9x4.
const grid_type GRID_TYPES[ZOVED_GRID_TYPES] = {
    {"Squares", TILING_SQUARES, 3, 3, 16},
    {"Triangular", TILING_TRIANGULAR, 2, 3, 8},
    {"Honeycomb", TILING_HONEYCOMB, 2, 3, 12},
    {"Snub-Square", TILING_SNUB_SQUARE, 3, 3, 8},
    {"Cairo", TILING_CAIRO, 3, 4, 8},
    {"Great-Hexagonal", TILING_GREAT_HEXAGONAL, 3, 3, 6},
    {"Octagonal", TILING_OCTAGONAL, 3, 3, 8},
    {"Kites", TILING_KITES, 3, 3, 5},
    {"Floret", TILING_FLORET, 1, 2, 5},
    {"Dodecagonal", TILING_DODECAGONAL, 2, 2, 5},
    {"Great-Dodecagonal", TILING_GREAT_DODECAGONAL, 2, 2, 5},
    {"Penrose (kite/dart)", TILING_PENROSE_KITE_DART, 4, 5, 12},
    {"Penrose (rhombs)", TILING_PENROSE_RHOMBS, 3, 3, 12},
    {"Great-Great-Dodecagonal", TILING_GREAT_GREAT_DODECAGONAL, 2, 2, 4},
    {"Kagome", TILING_KAGOME, 3, 3, 6},
    {"Compass-Dodecagonal", TILING_COMPASS_DODECAGONAL, 2, 2, 5},
};

// The leading character is the separator. The settings form passes p->type directly as the
// selected entry, so an entry's place here must be its row in GRID_TYPES.
const char TYPE_CHOICES[] =
    ":Squares:Triangular:Honeycomb:Snub-Square:Cairo:Great-Hexagonal:Octagonal:Kites:Floret"
    ":Dodecagonal:Great-Dodecagonal:Penrose (kite/dart):Penrose (rhombs)"
    ":Great-Great-Dodecagonal:Kagome:Compass-Dodecagonal";

// Both tables are indexed by the difficulty value itself, and params_parse stores the index of the
// matching letter as the difficulty. Their order must therefore follow the level constants.
const char *const DIFF_NAMES[4] = {"Easy", "Normal", "Tricky", "Hard"};
const char DIFF_LETTERS[4] = {'e', 'n', 't', 'h'};

bool type_ok(int type) { return type >= 0 && type < ZOVED_GRID_TYPES; }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Zoved is played on the dots and edges of a grid of faces, some of which "
    "hold a number. Draw one closed loop along the edges, passing no dot more "
    "than once, so that every numbered face has exactly that many of its "
    "sides on the loop.\n\n"
    "Tap an edge to make it part of the loop; a long tap marks it as not "
    "part of the loop; tap a marked edge again to clear it. Loose ends, "
    "branches, extra loops and numbers that cannot be met are shown in grey.";

puzzle_params *params_new(int w, int h, int diff, int type) {
    zoved_params *p = record_new<zoved_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    p->type = type;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(6, 6, ZOVED_NORMAL, 0); }

// The last column is a row of GRID_TYPES, 0 for Squares and 2 for Honeycomb. Titles give the
// height first, so {7, 6, ZOVED_NORMAL, 2} is listed as "6x7 Honeycomb - Normal" while
// params_format writes the same set as 7x6t2.
preset_list *preset_tree() {
    struct row {
        int w, h, diff, type;
    };
    static const row rows[] = {
        {6, 6, ZOVED_EASY, 0},   {6, 6, ZOVED_NORMAL, 0}, {6, 6, ZOVED_HARD, 0},
        {7, 6, ZOVED_NORMAL, 2}, {7, 6, ZOVED_HARD, 2},   {8, 8, ZOVED_NORMAL, 0},
        {8, 8, ZOVED_HARD, 0},   {9, 8, ZOVED_NORMAL, 2}, {9, 8, ZOVED_HARD, 2},
    };
    preset_list *list = preset_list_new();
    for (const row &r : rows) {
        char title[80];
        std::snprintf(title, sizeof title, "%dx%d %s - %s", r.h, r.w, GRID_TYPES[r.type].name,
                      DIFF_NAMES[r.diff]);
        // The title needs a copy because the buffer lives on the stack and is reused by the next
        // row.
        preset_list_add(list, dup_string(title), params_new(r.w, r.h, r.diff, r.type));
    }
    return list;
}

// Reads size, type and difficulty in that fixed order. For "7x6t2dn" the first number sets both
// sides to 7, 'x' then makes the height 6, 't' sets the type to 2 and 'n' the difficulty to 1. A
// lone "7" gives a 7x7 grid. Without a 't' the type already in the record stays, but the
// difficulty falls back to Easy, as it does for an unknown letter after 'd'. No range is checked
// here; params_check does that.
void params_parse(puzzle_params *pp, const char *text) {
    zoved_params *p = P(pp);
    const char *s;
    p->w = p->h = decimal_value(text, &s);
    p->diff = ZOVED_EASY;
    if (*s == 'x') p->h = decimal_value(s + 1, &s);
    if (*s == 't') p->type = decimal_value(s + 1, &s);
    if (*s == 'd') {
        for (int i = 0; i < 4; i++)
            if (s[1] == DIFF_LETTERS[i]) p->diff = i;
    }
}

// The short form leaves out the difficulty, which the tiling and the clues don't depend on once a
// game exists. A difficulty outside the table is written as '?', which params_parse reads back as
// Easy. Three ints of up to 11 characters each and the letters between them fit well within the
// buffer.
char *params_format(const puzzle_params *pp, bool full) {
    const zoved_params *p = P(pp);
    char buf[64];
    if (full) {
        const char letter = p->diff >= 0 && p->diff < 4 ? DIFF_LETTERS[p->diff] : '?';
        std::snprintf(buf, sizeof buf, "%dx%dt%dd%c", p->w, p->h, p->type, letter);
    } else {
        std::snprintf(buf, sizeof buf, "%dx%dt%d", p->w, p->h, p->type);
    }
    return dup_string(buf);
}

// The slots are a contract with settings_apply: 0 and 1 hold the width and height texts, 2 the
// grid type and 3 the difficulty.
option_item *settings_form(const puzzle_params *pp) {
    const zoved_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 2);
    items[2] = {"Grid type", OPT_CHOICE, const_cast<char *>(TYPE_CHOICES), p->type};
    items[3] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky:Hard"), p->diff};
    return items;
}

// Turns a filled-in form into a new parameter record, passing an empty string on where a text is
// null. The values are taken as they come, so the result has to go through params_check before a
// tiling is built from it.
puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), items[3].value,
                      items[2].value);
}

// The three message functions return string literals, so the callers have nothing to free. Their
// cases cover exactly the limits used in GRID_TYPES, with one value left to each default. A new
// limit in the table needs a case here, or the default would quote the wrong number.
const char *min_both_text(int n) {
    switch (n) {
    case 1: return "Width and height for this grid type must both be at least 1";
    case 2: return "Width and height for this grid type must both be at least 2";
    case 3: return "Width and height for this grid type must both be at least 3";
    default: return "Width and height for this grid type must both be at least 4";
    }
}

const char *min_one_text(int n) {
    switch (n) {
    case 2: return "At least one of width and height for this grid type must be at least 2";
    case 3: return "At least one of width and height for this grid type must be at least 3";
    case 4: return "At least one of width and height for this grid type must be at least 4";
    default: return "At least one of width and height for this grid type must be at least 5";
    }
}

const char *max_text(int n) {
    switch (n) {
    case 4: return "Width and height for this grid type must both be at most 4";
    case 5: return "Width and height for this grid type must both be at most 5";
    case 6: return "Width and height for this grid type must both be at most 6";
    case 8: return "Width and height for this grid type must both be at most 8";
    case 12: return "Width and height for this grid type must both be at most 12";
    default: return "Width and height for this grid type must both be at most 16";
    }
}

// The sizes each grid type accepts.
const char *size_error(const zoved_params *p) {
    // The type test has to come first because it guards the table lookup below. With Cairo, 3x3
    // passes the test for both sides but fails the next one, since neither side reaches 4.
    if (!type_ok(p->type)) return "Illegal grid type";
    const grid_type &g = GRID_TYPES[p->type];
    if (p->w < g.min_both || p->h < g.min_both) return min_both_text(g.min_both);
    if (p->w < g.min_one && p->h < g.min_one) return min_one_text(g.min_one);
    if (p->w > g.max || p->h > g.max) return max_text(g.max);
    return nullptr;
}

// Whether every tiling these parameters can build is large enough for the
// difficulty.  The generator keeps one tiling and tries loops on it until
// one needs exactly the level; on some small tilings no loop and no set of
// clues ever does, and it would try for ever.  Normal is out of reach on
// the 2 x 2 Dodecagonal grid and Hard on the 1 x 2 Floret grid; Normal
// and Hard on a Penrose piece of six faces or fewer, which narrow patches
// give (rhombs below 7 x 7, unless 6 x 9 or larger; kites and darts below
// 5 x 8, 6 x 7, 7 x 6 or 8 x 5).
bool level_reachable(const zoved_params *p) {
    // Indexes GRID_TYPES without a check, so size_error must have accepted the parameters first,
    // as params_check ensures. For kites and darts 5x8 passes with a sum of 13, 5x7 fails with 12,
    // and 4x12 fails on its width although its sum is 16.
    const int w = p->w, h = p->h, lib = GRID_TYPES[p->type].library;
    if (p->diff != ZOVED_NORMAL && p->diff != ZOVED_HARD) return true;
    switch (lib) {
    case TILING_DODECAGONAL: return !(p->diff == ZOVED_NORMAL && w == 2 && h == 2);
    case TILING_FLORET: return !(p->diff == ZOVED_HARD && w == 1 && h == 2);
    case TILING_PENROSE_KITE_DART: return w >= 5 && h >= 5 && w + h >= 13;
    case TILING_PENROSE_RHOMBS: return (w >= 7 && h >= 7) || (w >= 6 && h >= 6 && w + h >= 15);
    default: return true;
    }
}

// The difficulty matters only to the generator, so only a set that is to
// generate a game is judged by it.
const char *params_check(const puzzle_params *pp, bool full) {
    const zoved_params *p = P(pp);
    if (const char *e = size_error(p)) return e;
    if (!full) return nullptr;
    if (p->diff < ZOVED_EASY || p->diff > ZOVED_HARD) return "Unknown difficulty level";
    if (!level_reachable(p)) return "This grid is too small for this difficulty";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

zoved_state *state_new(tiling *t, zoved_clues *clues, int type) {
    // Takes one more reference to the tiling and to the clues, leaving whatever the caller holds
    // untouched. The lines start undecided and the flags clear. Both arrays have one byte for each
    // edge, indexed by the tiling's edge index, which is also the number written in moves.
    zoved_state *s = static_cast<zoved_state *>(safe_malloc(sizeof(zoved_state)));
    const size_t e = static_cast<size_t>(t->num_edges);
    s->grid = t;
    t->refcount++;
    s->clues = clues;
    clues->refcount++;
    s->lines = safe_array<unsigned char>(e);
    s->line_errors = safe_array<unsigned char>(e);
    std::memset(s->lines, ZOVED_UNKNOWN, e);
    std::memset(s->line_errors, 0, e);
    s->single_loop = s->solved = s->cheated = 0;
    s->type = type;
    return s;
}

// The counterpart of state_new. It gives back one reference to the tiling and one to the clues,
// freeing the clues with the last position that uses them. The line arrays belong to this position
// alone. Null is accepted and ignored.
void state_release(zoved_state *s) {
    if (!s) return;
    tiling_free(s->grid);
    if (--s->clues->refcount == 0) {
        safe_free(s->clues->clue);
        safe_free(s->clues);
    }
    safe_free(s->lines);
    safe_free(s->line_errors);
    safe_free(s);
}

// The copy shares the tiling and the clues and gets its own lines, so changing an edge in the copy
// leaves the source position as it was. The derived errors and flags are copied too; a caller that
// changes lines must run check_state again.
zoved_state *state_dup(const zoved_state *s) {
    zoved_state *t = state_new(s->grid, s->clues, s->type);
    const size_t e = static_cast<size_t>(s->grid->num_edges);
    std::memcpy(t->lines, s->lines, e);
    std::memcpy(t->line_errors, s->line_errors, e);
    t->single_loop = s->single_loop;
    t->solved = s->solved;
    t->cheated = s->cheated;
    return t;
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// The tiling description of a game description (up to its first '_'),
// new, or null when there is none; *clues is left at the clue string.
char *split_desc(const char *desc, const char **clues) {
    // Just the first '_' splits the text: "ab_3c" gives "ab" and leaves the clues at "3c". A
    // second '_' ends up in the clue string, where clue_value reports it as an unknown character.
    // The caller frees the returned copy.
    const char *u = std::strchr(desc, '_');
    if (!u) {
        *clues = desc;
        return nullptr;
    }
    *clues = u + 1;
    const size_t n = static_cast<size_t>(u - desc);
    char *t = static_cast<char *>(safe_malloc(n + 1));
    std::memcpy(t, desc, n);
    t[n] = '\0';
    return t;
}

// The number a clue character stands for, -1 for none (a run letter), -2
// for a character that is neither.
int clue_value(char c) {
    // '7' gives 7 and 'B' gives 11. Lower-case letters give -1 whatever their length, so the
    // callers work out the run themselves: 'c' skips three faces.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return -1;
    return -2;
}

// The number of faces isn't known from the parameters alone, so the tiling is built, counted and
// freed again before the clue string can be judged. The error from tiling_check_desc is returned
// after tdesc has been freed, so it must not point into that text.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    const zoved_params *p = P(pp);
    if (const char *e = size_error(p)) return e;
    const int type = GRID_TYPES[p->type].library;
    const char *clues;
    char *tdesc = split_desc(desc, &clues);
    const char *err = tiling_check_desc(type, p->w, p->h, tdesc);
    tiling *t = err ? nullptr : tiling_new(type, p->w, p->h, tdesc);
    safe_free(tdesc);
    if (err) return err;
    if (!t) return "Patch coordinates do not identify a usable grid fragment";
    const int64_t faces = t->num_faces;
    tiling_free(t);
    // Counts the faces that the clue string covers. "3b10a" covers six: one for each of the digits
    // 3, 1 and 0, two for 'b' and one for 'a'. The 64-bit total keeps a very long string from
    // overflowing before the comparison.
    int64_t count = 0;
    for (const char *c = clues; *c; c++) {
        const int v = clue_value(*c);
        if (v == -2) return "Unknown character in description";
        count += v == -1 ? *c - 'a' + 1 : 1;
    }
    if (count < faces) return "Description too short for board size";
    if (count > faces) return "Description too long for board size";
    return nullptr;
}

// Expects parameters and a description that desc_check has accepted; if no tiling results, the
// program stops instead of reporting an error.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const zoved_params *p = P(pp);
    const char *text;
    char *tdesc = split_desc(desc, &text);
    tiling *t = tiling_new(GRID_TYPES[p->type].library, p->w, p->h, tdesc);
    safe_free(tdesc);
    if (!t) fatalExit("Zoved: no tiling for a checked description");
    zoved_clues *clues = static_cast<zoved_clues *>(safe_malloc(sizeof(zoved_clues)));
    const int n = t->num_faces;
    clues->clue = safe_array<signed char>(static_cast<size_t>(n));
    // Starts at zero because state_new adds the reference of the first position. The tiling
    // differs: it already carries the reference from tiling_new, which is why that one is dropped
    // after the position is made.
    clues->refcount = 0;
    // Filling with -1 marks all faces as having no clue, so the loop below merely steps over the
    // faces of a run. For "3b2" it writes faces 0 and 3 and leaves 1 and 2 at -1.
    std::memset(clues->clue, -1, static_cast<size_t>(n));
    int face = 0;
    for (const char *c = text; *c && face < n; c++) {
        const int v = clue_value(*c);
        if (v >= 0)
            clues->clue[face++] = static_cast<signed char>(v);
        else if (v == -1)
            face += *c - 'a' + 1;
    }
    zoved_state *s = state_new(t, clues, p->type);
    tiling_free(t);  // the position holds its own reference
    return S.opaque(s);
}

}  // namespace

int zoved_library_type(int menu) { return type_ok(menu) ? GRID_TYPES[menu].library : -1; }

// ---------------------------------------------------------------------------
// Completion analysis

bool zoved_check(const tiling *t, const signed char *clues, const unsigned char *lines,
                 unsigned char *errors, bool *solved) {
    // Joins the dots linked by YES edges, sorts the dots by how the line passes them, and leaves
    // it to loopcheck_run to find loops among the pieces. Errors come from two places: dead ends
    // and branches found here, and dots flagged by that call. The return value concerns the shape
    // alone; the clues matter just for *solved, which may be null when the caller doesn't need it.
    const int nd = t->num_dots;
    std::memset(errors, 0, static_cast<size_t>(t->num_edges));
    // The size is at least 1 so that data() can be passed on even when the tiling has no dots.
    std::vector<int> uf(static_cast<size_t>(nd > 0 ? nd : 1));
    uf_reset(uf.data(), nd);
    for (int i = 0; i < t->num_edges; i++)
        if (lines[i] == ZOVED_YES)
            uf_union(uf.data(), tiling_dot_index(t, t->edges[i].dot1), tiling_dot_index(t, t->edges[i].dot2));
    std::vector<unsigned char> kinds(static_cast<size_t>(nd > 0 ? nd : 1)), flagged(kinds.size());
    for (int d = 0; d < nd; d++) {
        const tiling_dot *dot = &t->dots[d];
        int y = 0, u = 0;
        for (int k = 0; k < dot->order; k++) {
            const int l = lines[tiling_edge_index(t, dot->edges[k])];
            y += l == ZOVED_YES;
            u += l == ZOVED_UNKNOWN;
        }
        // A dot with one YES edge is wrong only when no edge there is still undecided. In a dot of
        // four edges, one YES and three NO is a dead end, while one YES, two NO and one unknown is
        // an open end the player may still extend.
        if ((y == 1 && u == 0) || y > 2) {
            // A dead end or a branch: its YES edges are wrong whatever else
            // is drawn.
            kinds[d] = LOOPCHECK_BROKEN;
            for (int k = 0; k < dot->order; k++) {
                const int e = tiling_edge_index(t, dot->edges[k]);
                if (lines[e] == ZOVED_YES) errors[e] = 1;
            }
        } else {
            kinds[d] = static_cast<unsigned char>(y == 0 ? LOOPCHECK_EMPTY : y == 1 ? LOOPCHECK_END
                                                                                    : LOOPCHECK_THROUGH);
        }
    }
    const loopcheck_result res = loopcheck_run(nd, uf.data(), kinds.data(), flagged.data());
    for (int i = 0; i < t->num_edges; i++)
        if (lines[i] == ZOVED_YES && flagged[tiling_dot_index(t, t->edges[i].dot1)]) errors[i] = 1;
    if (solved) {
        // Clues are compared with the YES sides alone, so edges left undecided do not stop a
        // finished loop from counting as solved. The player need not mark the rest NO.
        bool ok = res.single_loop;
        for (int f = 0; f < t->num_faces && ok; f++) {
            if (clues[f] < 0) continue;
            const tiling_face *face = &t->faces[f];
            int y = 0;
            for (int k = 0; k < face->order; k++) y += lines[tiling_edge_index(t, face->edges[k])] == ZOVED_YES;
            ok = y == clues[f];
        }
        *solved = ok;
    }
    return res.single_loop;
}

namespace {

void check_state(zoved_state *s) {
    bool solved;
    s->single_loop = zoved_check(s->grid, s->clues->clue, s->lines, s->line_errors, &solved) ? 1 : 0;
    s->solved = solved ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    // Reads an optional 'S' and then one or more items made of an edge number and a letter, as in
    // "12y7n", and applies them to a copy. A malformed item releases the copy and returns null, so
    // a move takes effect as a whole or not at all. An 'S' with no items is refused. The cheated
    // flag tells about this move alone, so an ordinary move after a solve clears it.
    const zoved_state *s = S(ps);
    const char *p = move;
    const bool cheat = *p == 'S';
    if (cheat) p++;
    if (!*p) return nullptr;
    zoved_state *t = state_dup(s);
    t->solved = 0;
    t->cheated = cheat ? 1 : 0;
    while (*p) {
        int e;
        // The digit test comes before decimal_read so that an item has to start with a digit,
        // which rules out signs and spaces. The cast matters because isdigit is undefined for a
        // negative char. The range test protects the write into t->lines.
        if (!std::isdigit(static_cast<unsigned char>(*p)) || !decimal_read(&p, &e) || e < 0 ||
            e >= s->grid->num_edges) {
            state_release(t);
            return nullptr;
        }
        const char letter = *p;
        const int to = letter == 'y' ? ZOVED_YES : letter == 'n' ? ZOVED_NO : letter == 'u' ? ZOVED_UNKNOWN : -1;
        if (to < 0) {
            state_release(t);
            return nullptr;
        }
        p++;
        t->lines[e] = static_cast<unsigned char>(to);
    }
    // Runs once after the last item, so a move with many edges is judged by its final position and
    // not by the steps in between.
    check_state(t);
    return S.opaque(t);
}

void append_item(std::string &out, int edge, char letter) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d%c", edge, letter);
    out += buf;
}

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *, const char **error) {
    // Works from the clues of the initial position and ignores the lines the player has drawn.
    // After a success zoved_solve has turned the undecided edges into NO, so the move names every
    // edge and overwrites all of the player's marks.
    const zoved_state *s = S(initial);
    const tiling *t = s->grid;
    std::vector<unsigned char> lines(static_cast<size_t>(t->num_edges > 0 ? t->num_edges : 1));
    const int status = zoved_solve(t, s->clues->clue, ZOVED_ANY, lines.data());
    // Only a loop that keeps every clue is a solution: a run that met a
    // contradiction or stalled has decided some edges at most.
    bool solved = false;
    if (status == ZOVED_SOLVED || status == ZOVED_CLOSED) {
        std::vector<unsigned char> errors(lines.size());
        zoved_check(t, s->clues->clue, lines.data(), errors.data(), &solved);
    }
    if (!solved) {
        *error = "Unable to find solution";
        return nullptr;
    }
    std::string out = "S";
    for (int i = 0; i < t->num_edges; i++) {
        if (lines[i] == ZOVED_YES) append_item(out, i, 'y');
        if (lines[i] == ZOVED_NO) append_item(out, i, 'n');
    }
    return dup_string(out.c_str());
}

// A position finished by the solve move counts as solved here too; status_text is where the two
// are told apart.
int outcome(const puzzle_state *s) { return S(s)->solved ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Generator

// The clue of each face: its sides between faces of different colours
// (the outside counting as black).
void clues_from_board(const tiling *t, const unsigned char *board, signed char *clues) {
    // A side is on the loop exactly where the colour changes across it. Take a white corner square
    // with one white and one black neighbour: its two outer sides border the outside, which is
    // black, so with the black neighbour its clue is 3. A black face at the border gets nothing
    // for its outer sides.
    for (int f = 0; f < t->num_faces; f++) {
        const tiling_face *face = &t->faces[f];
        int n = 0;
        for (int k = 0; k < face->order; k++) {
            const tiling_edge *e = face->edges[k];
            const tiling_face *other = e->face1 == face ? e->face2 : e->face1;
            const int c = other ? board[tiling_face_index(t, other)] : static_cast<int>(LOOPMAKE_BLACK);
            n += c != board[f];
        }
        clues[f] = static_cast<signed char>(n);
    }
}

// The inverse of the reading loop in state_create. Clues 3, none, none, 2 become "3b2", and a clue
// of 10 is written 'A'. The run must be flushed before each clue and once more at the end, or
// trailing faces without clues would be lost and desc_check would find the string too short.
std::string clue_string(const signed char *clues, int n) {
    std::string out;
    int run = 0;
    for (int f = 0; f < n; f++) {
        if (clues[f] < 0) {
            run++;
            continue;
        }
        rle_append_run(out, run);
        run = 0;
        out += clues[f] < 10 ? static_cast<char>('0' + clues[f]) : static_cast<char>('A' + clues[f] - 10);
    }
    rle_append_run(out, run);
    return out;
}

// Builds one tiling, then looks for a loop and a set of clues on it that need exactly the wanted
// difficulty. The board, clue and line buffers are reused by all attempts. The parameters must
// have passed the full params_check, since there is no limit on the number of attempts.
char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const zoved_params *p = P(pp);
    const int type = GRID_TYPES[p->type].library, diff = p->diff;
    char *tdesc = tiling_new_desc(type, p->w, p->h, r);
    tiling *t = tiling_new(type, p->w, p->h, tdesc);
    if (!t) fatalExit("Zoved: no tiling for %dx%d type %d", p->w, p->h, p->type);
    const int n = t->num_faces;
    const size_t nf = static_cast<size_t>(n > 0 ? n : 1);
    std::vector<unsigned char> board(nf), lines(static_cast<size_t>(t->num_edges > 0 ? t->num_edges : 1));
    std::vector<signed char> clues(nf);
    std::vector<int> order(nf);
    // Accepts ZOVED_SOLVED but not ZOVED_CLOSED. The solver reports the latter when it takes an
    // edge because it would finish the loop, without ruling out other solutions, so such a clue
    // set is not shown to have a unique answer. solve_move can accept both because it needs just
    // one valid loop.
    auto solvable = [&](int level) { return zoved_solve(t, clues.data(), level, lines.data()) == ZOVED_SOLVED; };
    // The outer loop throws a finished puzzle away and draws a new loop when the next lower level
    // solves it too. Easy has no lower level and leaves after the first round.
    do {
        // Starts from a loop whose full set of clues can be solved at this level. Without that,
        // the removal below would have no solvable puzzle to preserve.
        do {
            loopmake_generate(t, board.data(), r, nullptr, nullptr);
            clues_from_board(t, board.data(), clues.data());
        } while (!solvable(diff));
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        // Tries to drop each clue once, in random order, and puts it back if the solver then
        // fails. The clues are therefore solvable at this level after every turn of the loop, and
        // so also at its end.
        for (int i = 0; i < n; i++) {
            const int f = order[i];
            const signed char kept = clues[f];
            clues[f] = -1;
            if (!solvable(diff)) clues[f] = kept;
        }
    } while (diff > ZOVED_EASY && solvable(diff - 1));
    // The tiling description goes in front with a '_' only when the tiling type has one, which is
    // the form split_desc takes apart.
    std::string out = clue_string(clues.data(), n);
    if (tdesc) out = std::string(tdesc) + "_" + out;
    safe_free(tdesc);
    tiling_free(t);
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// Input

enum { FOLLOW_OFF = 0, FOLLOW_FIXED = 1, FOLLOW_ADAPTIVE = 2 };
int follow_setting = -1;  // -1 until the environment is read

// Reads the environment on the first call and keeps the answer, so a later change has no effect
// until zoved_reset_autofollow sets the value back to -1. An unset or unrecognised value means
// off.
int follow_mode() {
    if (follow_setting < 0) {
        const char *e = std::getenv("ZOVED_AUTOFOLLOW");
        follow_setting = !e ? FOLLOW_OFF
                         : std::strcmp(e, "fixed") == 0    ? FOLLOW_FIXED
                         : std::strcmp(e, "adaptive") == 0 ? FOLLOW_ADAPTIVE
                                                           : FOLLOW_OFF;
    }
    return follow_setting;
}

struct zoved_view {
    int tile;  // T, the pixel tile size
    unsigned char started;
    int faces;
    int *face_x, *face_y;         // clue positions in pixels, -1 until computed
    unsigned char *face_error;    // the last computed clue states
    unsigned char *face_done;
};

constexpr record_cast<zoved_view, puzzle_view> V;

// Grid units to pixels and back.
struct scale {
    // T pixels correspond to s grid units, and the drawing has a margin of T/2. With T = 32, s =
    // 20 and a point 30 units from the minimum, px gives 30 * 32 / 20 + 16 = 64. The product is
    // taken in 64 bits so that it cannot overflow before the division.
    int T, s, min_x, min_y;
    int px(int gx) const { return static_cast<int>(static_cast<int64_t>(gx - min_x) * T / s) + T / 2; }
    int py(int gy) const { return static_cast<int>(static_cast<int64_t>(gy - min_y) * T / s) + T / 2; }
    // Truncating as the drawing rounds, so a touch finds the edge drawn
    // under it; far points are held inside the int range.
    int gx(int x) const { return to_grid(x) + min_x; }
    int gy(int y) const { return to_grid(y) + min_y; }
    // Undoes px and py apart from the minimum: with T = 32 and s = 20, pixel 64 gives 20 * (64 -
    // 16) / 32 = 30. The limit of 2^28 on either side leaves room for gx and gy to add the
    // minimum.
    int to_grid(int v) const {
        int64_t g = static_cast<int64_t>(s) * (static_cast<int64_t>(v) - T / 2) / T;
        if (g > (1 << 28)) g = 1 << 28;
        if (g < -(1 << 28)) g = -(1 << 28);
        return static_cast<int>(g);
    }
};

scale scale_of(const zoved_state *s, int T) {
    return {T, s->grid->tilesize, s->grid->min_x, s->grid->min_y};
}

// Expects d to be one of the two ends of e; for any other dot it would return dot1.
const tiling_dot *far_end(const tiling_edge *e, const tiling_dot *d) { return e->dot1 == d ? e->dot2 : e->dot1; }

// Turns a press into a move string for move_apply without changing the position. It uses the tile
// size held by the view, so that the touch is measured on the same scale as the drawing.
char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int x, int y, int button,
                    bool) {
    const zoved_state *s = S(ps);
    const tiling *t = s->grid;
    const int b = button & ~INPUT_MOD_MASK;
    if (b != INPUT_PRESS_PRIMARY && b != INPUT_PRESS_MIDDLE && b != INPUT_PRESS_SECONDARY) return nullptr;
    const scale sc = scale_of(s, V(pv)->tile);
    tiling_edge *e = tiling_nearest_edge(s->grid, sc.gx(x), sc.gy(y));
    if (!e) return nullptr;
    const int ei = tiling_edge_index(t, e), now = s->lines[ei];
    // Any accepted button clears an edge that is already decided. On an undecided edge the primary
    // button gives YES and the secondary NO, while the middle one keeps 'u'.
    char letter = 'u';
    if (now == ZOVED_UNKNOWN && b == INPUT_PRESS_PRIMARY) letter = 'y';
    if (now == ZOVED_UNKNOWN && b == INPUT_PRESS_SECONDARY) letter = 'n';
    std::string move;
    append_item(move, ei, letter);
    const int mode = follow_mode();
    if (mode == FOLLOW_OFF) return dup_string(move.c_str());
    // Follow the line on from each end while it goes on without a branch
    // through edges in the same state.
    const tiling_dot *ends[2] = {e->dot1, e->dot2};
    // Walks away from the pressed edge, first from dot1 and then from dot2. All edges found get
    // the same letter as the pressed one, so a whole stretch of line is set or cleared in one
    // move. The step limit ends the walk even if the chain never returns to e.
    for (const tiling_dot *d : ends) {
        const tiling_edge *came = e;
        for (int steps = 0; steps < t->num_edges; steps++) {
            const tiling_edge *next = nullptr;
            int counted = 0;
            for (int k = 0; k < d->order; k++) {
                const tiling_edge *f = d->edges[k];
                if (f == came) continue;
                // Adaptive mode doesn't count NO edges as possible ways on. At a dot of four edges
                // where two of the other three are NO and one is YES, it counts one and goes on,
                // while fixed mode counts three and stops. When the pressed edge is itself NO,
                // those edges are what is being followed, so they do count.
                if (mode == FOLLOW_ADAPTIVE && now != ZOVED_NO && s->lines[tiling_edge_index(t, f)] == ZOVED_NO)
                    continue;
                counted++;
                next = f;
            }
            // The count is tested first because next is null when no edge was counted.
            if (counted != 1 || s->lines[tiling_edge_index(t, next)] != now) break;
            // Back at the pressed edge, the chain is a closed ring and already listed in full.
            // Returning here keeps the walk from the other end from adding the same edges again.
            if (next == e) return dup_string(move.c_str());
            append_item(move, tiling_edge_index(t, next), letter);
            d = far_end(next, d);
            came = next;
        }
    }
    return dup_string(move.c_str());
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_LINE,      // YES lines, dots, clue text
    COL_UNKNOWN,
    COL_UNUSED_3,
    COL_MISTAKE,   // flagged lines; faces of clues in error
    COL_UNUSED_5,
    COL_NO,
    NCOLOURS
};

float *colour_table(void *host, int *n) {
    // The greys are matched to the enum by position, so the unused entries must keep their slots.
    // COL_NO has the same value as the background entry, which is then passed to
    // defaultBackgroundColour for the host's own choice.
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.75f, 1.0f, 0.25f, 0.9f, 1.0f};
    float *c = colour_table_greys(grey, NCOLOURS, n);
    defaultBackgroundColour(host, c);
    return c;
}

// The area for T: the nominal extent of the type, or the bounding box of
// the tiling these parameters build where that is larger (Floret's is).
void area_extent(const zoved_params *p, int *s, int *xe, int *ye) {
    // Parameters can arrive here before they have been checked. An unknown type gives an empty
    // extent with a scale of 1, so the caller can still divide by it.
    if (!type_ok(p->type)) {
        *s = 1;
        *xe = *ye = 0;
        return;
    }
    const int type = GRID_TYPES[p->type].library;
    tiling_compute_size(type, p->w, p->h, s, xe, ye);
    // Here the nominal extent stands. Which Penrose patch is built depends on the game's
    // description, and this function has just the parameters; sizes that size_error refuses are
    // not built at all.
    if (type == TILING_PENROSE_KITE_DART || type == TILING_PENROSE_RHOMBS || size_error(p)) return;
    tiling *t = tiling_new(type, p->w, p->h, type == TILING_TRIANGULAR ? "0" : nullptr);
    if (!t) return;
    if (t->max_x - t->min_x > *xe) *xe = t->max_x - t->min_x;
    if (t->max_y - t->min_y > *ye) *ye = t->max_y - t->min_y;
    tiling_free(t);
}

// With T = 32, s = 20 and an extent of 120, the width is 32 + 192 + 1 = 225: a margin of 16 on
// both sides, the scaled grid, and one pixel because the far coordinate is itself drawn on. The
// margin must match the T/2 in scale, or the grid would be off centre.
void size_for_tile(const puzzle_params *pp, int T, int *w, int *h) {
    int s, xe, ye;
    area_extent(P(pp), &s, &xe, &ye);
    if (s < 1) s = 1;
    *w = 2 * (T / 2) + static_cast<int>(static_cast<int64_t>(T) * xe / s) + 1;
    *h = 2 * (T / 2) + static_cast<int>(static_cast<int64_t>(T) * ye / s) + 1;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) { V(pv)->tile = tile; }

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const int n = S(ps)->grid->num_faces;
    const size_t nf = static_cast<size_t>(n > 0 ? n : 1);
    zoved_view *v = static_cast<zoved_view *>(safe_malloc(sizeof(zoved_view)));
    v->tile = TILE_PREFERRED;
    v->started = 0;
    v->faces = n;
    v->face_x = safe_array<int>(nf);
    v->face_y = safe_array<int>(nf);
    v->face_error = safe_array<unsigned char>(nf);
    v->face_done = safe_array<unsigned char>(nf);
    // A negative x marks a clue position as not yet computed; view_redraw fills it in when it
    // first meets the face.
    for (size_t i = 0; i < nf; i++) v->face_x[i] = v->face_y[i] = -1;
    std::memset(v->face_error, 0, nf);
    std::memset(v->face_done, 0, nf);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    zoved_view *v = V(pv);
    safe_free(v->face_x);
    safe_free(v->face_y);
    safe_free(v->face_error);
    safe_free(v->face_done);
    safe_free(v);
}

// A piece of line 5 pixels wide: axis-parallel pieces as rectangles, the
// others as thick lines through the pixel centres.
void draw_thick(canvas *cv, float x1, float y1, float x2, float y2, int colour) {
    // Comparing floats for equality works here because the callers pass whole pixel values. The
    // rectangle reaches two pixels to either side of the line and includes both end pixels: y from
    // 10 to 20 gives a height of 11.
    if (x1 == x2) {
        const int top = static_cast<int>(y1 < y2 ? y1 : y2), bottom = static_cast<int>(y1 < y2 ? y2 : y1);
        canvas_fill_rect(cv, static_cast<int>(x1) - 2, top, 5, bottom - top + 1, colour);
    } else if (y1 == y2) {
        const int left = static_cast<int>(x1 < x2 ? x1 : x2), right = static_cast<int>(x1 < x2 ? x2 : x1);
        canvas_fill_rect(cv, left, static_cast<int>(y1) - 2, right - left + 1, 5, colour);
    } else {
        canvas_thick_line(cv, 5.0f, x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f, colour);
    }
}

void draw_edge(canvas *cv, int x1, int y1, int x2, int y2, int colour) {
    if (colour == COL_NO) {
        canvas_line(cv, x1, y1, x2, y2, colour);
        return;
    }
    if (colour != COL_MISTAKE) {
        draw_thick(cv, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2), colour);
        return;
    }
    // A flagged line is dashed: eight equal parts, odd ones dark.
    for (int i = 0; i < 8; i++) {
        // Gives the point k eighths of the way along. Multiplying before dividing keeps the pieces
        // joined, since one piece ends on the very value where the next begins: from 0 to 20, k =
        // 3 gives 60 / 8 = 7 both times. Counted from 0, pieces 0, 2, 4 and 6 are dark and the
        // others are painted in the background colour.
        auto at = [&](int a, int b, int k) {
            return static_cast<float>(a + (static_cast<int64_t>(b - a) * k) / 8);
        };
        draw_thick(cv, at(x1, x2, i), at(y1, y2, i), at(x1, x2, i + 1), at(y1, y2, i + 1),
                   i % 2 == 0 ? COL_MISTAKE : COL_BACKGROUND);
    }
}

// The solve move leaves a position that is both cheated and solved, so cheated has to be tested
// first.
const char *status_text(const zoved_state *s) {
    if (s->cheated) return STATUS_AUTO_SOLVED;
    return s->solved ? STATUS_COMPLETED : "";
}

// Repaints the whole picture on each call, in layers: clued faces first, then edges, then dots, so
// that the filled polygons cannot cover the lines and the dots hide the line ends.
void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    zoved_view *v = V(pv);
    const zoved_state *s = S(ps);
    tiling *t = s->grid;
    const scale sc = scale_of(s, v->tile);
    const int T = v->tile;

    canvas_set_status(cv, status_text(s));

    for (int f = 0; f < t->num_faces; f++) {
        const int c = s->clues->clue[f];
        if (c < 0) continue;
        const tiling_face *face = &t->faces[f];
        int y = 0, n = 0;
        for (int k = 0; k < face->order; k++) {
            const int l = s->lines[tiling_edge_index(t, face->edges[k])];
            y += l == ZOVED_YES;
            n += l == ZOVED_NO;
        }
        // Once a single loop is drawn, undecided sides count as NO, so a clue that falls short now
        // shows as an error. A square with clue 3, two YES sides and two undecided ones is fine
        // before that, as 4 - 3 < 0 is false; with the loop closed n becomes 2, and 1 < 2 marks
        // it.
        if (s->single_loop) n = face->order - y;
        v->face_error[f] = c < y || face->order - c < n;
        v->face_done[f] = c == y && n == face->order - c;
    }

    // Uses the bounding box of this very tiling, whereas size_for_tile has to work from the
    // parameters alone.
    const int W = 2 * (T / 2) + static_cast<int>(static_cast<int64_t>(t->max_x - t->min_x) * T / sc.s) + 1;
    const int H = 2 * (T / 2) + static_cast<int>(static_cast<int64_t>(t->max_y - t->min_y) * T / sc.s) + 1;
    canvas_clip(cv, 0, 0, W, H);
    canvas_fill_rect(cv, 0, 0, W, H, COL_BACKGROUND);

    std::vector<int> coords;
    for (int f = 0; f < t->num_faces; f++) {
        const int c = s->clues->clue[f];
        if (c < 0) continue;
        tiling_face *face = &t->faces[f];
        // The centre is computed once for each face and view. tiling_face_incentre leaves its
        // result in the face's ix and iy, which is why the tiling is not const here.
        if (v->face_x[f] < 0) {
            tiling_face_incentre(face);
            v->face_x[f] = sc.px(face->ix);
            v->face_y[f] = sc.py(face->iy);
        }
        const int cx = v->face_x[f], cy = v->face_y[f];
        // Skips a clue whose text box lies wholly outside the drawing area. With T = 32 the box
        // starts 9 pixels left of the centre and 11 above it, and is 18 wide and 21 high.
        if (!(cx - T / 4 - 1 + T / 2 + 2 > 0 && cx - T / 4 - 1 < W && cy - T / 4 - 3 + T / 2 + 5 > 0 &&
              cy - T / 4 - 3 < H))
            continue;
        coords.clear();
        for (int k = 0; k < face->order; k++) {
            coords.push_back(sc.px(face->dots[k]->x));
            coords.push_back(sc.py(face->dots[k]->y));
        }
        const int fill = v->face_error[f] ? COL_MISTAKE : COL_BACKGROUND;
        canvas_polygon(cv, coords.data(), face->order, fill, fill);
        char text[8];
        std::snprintf(text, sizeof text, "%d", c);
        canvas_text(cv, cx, cy, FONT_VARIABLE, T / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    v->face_error[f] ? COL_BACKGROUND : COL_LINE, text);
    }

    // Edges meet at dots and their ends overlap, so the order decides which one stays visible: NO
    // lies at the bottom and flagged lines on top. An edge has one colour and is drawn in the pass
    // that matches it; nothing is drawn in the COL_UNUSED_3 pass.
    static const int PASSES[5] = {COL_NO, COL_UNKNOWN, COL_LINE, COL_UNUSED_3, COL_MISTAKE};
    for (int pass : PASSES)
        for (int i = 0; i < t->num_edges; i++) {
            const int l = s->lines[i];
            const int colour = s->line_errors[i] ? COL_MISTAKE
                               : l == ZOVED_YES ? COL_LINE
                               : l == ZOVED_UNKNOWN ? COL_UNKNOWN
                                                    : COL_NO;
            if (colour != pass) continue;
            const tiling_edge *e = &t->edges[i];
            const int x1 = sc.px(e->dot1->x), y1 = sc.py(e->dot1->y);
            const int x2 = sc.px(e->dot2->x), y2 = sc.py(e->dot2->y);
            const int xmin = x1 < x2 ? x1 : x2, xmax = x1 < x2 ? x2 : x1;
            const int ymin = y1 < y2 ? y1 : y2, ymax = y1 < y2 ? y2 : y1;
            // The allowance of 2 is half the width of a 5 pixel line, so an edge just outside the
            // area is still drawn when its thickness reaches in.
            if (xmax < -2 || xmin - 2 >= W || ymax < -2 || ymin - 2 >= H) continue;
            draw_edge(cv, x1, y1, x2, y2, colour);
        }

    for (int d = 0; d < t->num_dots; d++) {
        const int x = sc.px(t->dots[d].x), y = sc.py(t->dots[d].y);
        if (x < 0 || x >= W || y < 0 || y >= H) continue;
        canvas_circle(cv, x, y, 5, COL_LINE, COL_LINE);
    }

    canvas_unclip(cv);
    canvas_mark_dirty(cv, 0, 0, W, H);
    v->started = 1;
}

}  // namespace

void zoved_reset_autofollow() { follow_setting = -1; }

// The entries are matched to puzzle_ops by position, so one added or moved here must follow the
// order of that struct. Optional features that this puzzle lacks have null pointers, and where a
// flag goes with them, as for the text form, the flag is 0.
const puzzle_ops zoved = {
    "Zoved",                 // title
    "games.zoved",           // help_key
    "zoved",                 // short_key
    rules,                   // rules_text
    params_default,          //
    nullptr,                 // preset_at
    preset_tree,             //
    params_parse,            //
    params_format,           //
    record_free,             // params_free
    record_copy<zoved_params, puzzle_params>,  // params_copy
    1,                       // has_settings
    settings_form,           //
    settings_apply,          //
    params_check,            //
    desc_generate,           //
    desc_check,              //
    state_create,            //
    state_copy,              //
    state_free,              //
    1,                       // has_solver
    solve_move,              //
    0,                       // has_text_form
    nullptr,                 // text_form_ready
    nullptr,                 // text_form
    puzzle_no_ui_create,     // ui_create
    puzzle_no_ui_free,       // ui_free
    puzzle_no_ui_save,       // ui_save
    puzzle_no_ui_restore,    // ui_restore
    nullptr,                 // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,           //
    move_apply,              //
    TILE_PREFERRED,          // tile_size_preferred
    size_for_tile,           //
    view_set_tile,           //
    colour_table,            //
    view_create,             //
    view_free,               //
    view_redraw,             //
    puzzle_no_duration,      // anim_duration
    puzzle_no_duration,      // flash_duration
    nullptr,                 // cursor_box
    nullptr,                 // key_lit
    outcome,                 //
    0,                       // reserved
    nullptr,                 // print_extent
    nullptr,                 // print_draw
    1,                       // wants_status_line
    0,                       // is_clocked
    puzzle_timing_running,   // game_timing_state
    PF_ALT_BUTTON,           // behaviour_flags
};
