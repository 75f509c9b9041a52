// Deravuz: a grid tiled by dominoes of known outline.  Each domino is a
// magnet, with a + end and a - end, or a blank with two neutral ends; the
// counts round the grid give the + poles (top and left) and the - poles
// (bottom and right) of some columns and rows, and no two equal poles may
// touch along an edge.
#include "puzzles/deravuz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/dominoes.h"
#include "lib/domino_shape.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 32;
// rule_counts keeps the cells of a line in an array of this size, and the messages in params_check
// spell out the 12, so all of them change together. A count of up to 12 also fits count_char,
// whose single characters reach 61.
const int MAX_SIDE = 12;
// The first two values do three jobs: they index DIFF_NAMES, they are the positions in the
// settings form's choice list, and they are the level passed to deravuz_solve. DIFF_UNKNOWN exists
// so that params_check can refuse it.
enum { DIFF_EASY = 0, DIFF_TRICKY = 1, DIFF_UNKNOWN = 2 };
// The solve move's level: every rule.
const int LEVEL_ALL = 2;

struct deravuz_params {
    int w, h;
    int difficulty;
    unsigned char strip;
};

struct deravuz_ui {
    int unused;
};

struct deravuz_view {
    int tile;
    // While this is 0, view_redraw ignores the three caches below and paints everything. A new
    // tile size sets it back to 0.
    unsigned char drawn;  // set at the end of every redraw
    int w, h;
    int *cells;      // per cell, the packed look last drawn
    // Indexed 3 * column + value, like the clues themselves. Just the + and - slots are used, as
    // neutral counts are not drawn.
    int *col_clues;  // per column and value, the colour last drawn
    int *row_clues;
};

// These convert between the engine's opaque pointers and the records of this puzzle: P(pp) looks
// inside one, P.opaque(p) hands one back.
constexpr record_cast<deravuz_params, puzzle_params> P;
constexpr record_cast<deravuz_state, puzzle_state> S;
constexpr record_cast<deravuz_view, puzzle_view> V;

// The value a domino's other end takes: neutral with neutral, + with -.
int opposite(int v) { return 2 * v % 3; }

// The flag saying a cell cannot take value v.
int not_flag(int v) {
    return v == DERAVUZ_PLUS ? DERAVUZ_NOT_PLUS : v == DERAVUZ_MINUS ? DERAVUZ_NOT_MINUS
                                                                     : DERAVUZ_NOT_NEUTRAL;
}

// The three rule-out flags together. The solver clears them as a group, and a cell holding all of
// them has no value left, which rule_force reports as a contradiction.
const int NOT_ANY = DERAVUZ_NOT_PLUS | DERAVUZ_NOT_MINUS | DERAVUZ_NOT_NEUTRAL;

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Deravuz is played on a grid tiled by dominoes. Each domino is either a "
    "magnet, with a positive (+) end and a negative (-) end, or a blank with "
    "two neutral ends. The numbers at the top and left count the + poles of "
    "their column or row, those at the bottom and right the - poles. Decide "
    "every domino so that all the counts hold and no two equal poles touch "
    "along an edge; neutral ends may touch anything.\n\n"
    "Tap a domino to make it a magnet, again to turn it round and once more "
    "to clear it. A long tap makes it a blank, then marks it with \"?\" as a "
    "magnet whose way round is not yet known, then clears it. Tap a count to "
    "grey it out once you have dealt with it. Poles that touch an equal pole "
    "and counts that cannot be met are shown in grey.";

puzzle_params *params_new(int w, int h, int difficulty, bool strip) {
    deravuz_params *p = record_new<deravuz_params>();
    p->w = w;
    p->h = h;
    p->difficulty = difficulty;
    p->strip = strip ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(6, 6, DIFF_EASY, true); }

const char *const DIFF_NAMES[] = {"Easy", "Tricky"};

// On success the title and the parameters are new allocations handed to the caller. For an index
// outside the table both out parameters are left untouched.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const struct {
        int size, difficulty;
        bool strip;
    } presets[] = {{4, DIFF_EASY, false},
                   {6, DIFF_EASY, true},
                   {6, DIFF_TRICKY, true},
                   {8, DIFF_TRICKY, true},
                   {10, DIFF_TRICKY, true}};
    // The 5 is the number of rows in the table above and has to grow with it.
    if (i < 0 || i >= 5) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d %s%s", presets[i].size, presets[i].size,
                  DIFF_NAMES[presets[i].difficulty], presets[i].strip ? ", strip clues" : "");
    *title = dup_string(buf);
    *params = params_new(presets[i].size, presets[i].size, presets[i].difficulty, presets[i].strip);
    return true;
}

// Reads the text that params_format writes. "8x10dtS" gives width 8, height 10, tricky, strip
// clues. A single number gives a square grid, and without a 'd' part the difficulty is easy.
// Ranges are not tested here, as that is the work of params_check.
void params_parse(puzzle_params *pp, const char *text) {
    deravuz_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        s = digits_end(s);
    }
    p->difficulty = DIFF_EASY;
    if (*s == 'd') {
        s++;
        if (*s == 't') p->difficulty = DIFF_TRICKY;
        // The letter after 'd' is stepped over whatever it is, so an unknown one reads as easy and
        // an 'S' behind it is still found. The test keeps the pointer from passing the end of the
        // text.
        if (*s) s++;
    }
    p->strip = *s == 'S' ? 1 : 0;
}

// The short form keeps the size alone, so reading it back gives easy without strip clues. The full
// form is needed to keep every setting.
char *params_format(const puzzle_params *pp, bool full) {
    const deravuz_params *p = P(pp);
    char buf[48];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%dd%c%s", p->w, p->h,
                      p->difficulty == DIFF_TRICKY ? 't' : 'e', p->strip ? "S" : "");
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const deravuz_params *p = P(pp);
    // settings_apply reads these items back by the same indices: width, height, difficulty, strip
    // clues.
    option_item *items = grid_size_form(p->w, p->h, 2);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky"), p->difficulty};
    items[3] = {"Strip clues", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->strip != 0);
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    // A choice outside the list becomes DIFF_UNKNOWN instead of being used as it is, so that
    // params_check refuses it with a message.
    const int d = items[2].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      d == DIFF_EASY || d == DIFF_TRICKY ? d : DIFF_UNKNOWN,
                      option_toggle(items[3]));
}

const char *params_check(const puzzle_params *pp, bool) {
    const deravuz_params *p = P(pp);
    const int w = p->w, h = p->h;
    if (p->difficulty == DIFF_EASY) {
        // Easy grids need both sides at least 2 and one of them at least 3, so 2x3 passes and 2x2
        // does not. Tricky ones need 4 and 5 in the same way.
        if (w <= 2 && h <= 2) return "One side must be at least 3 for easy puzzles";
        if (w < 2) return "Width must be at least 2";
        if (w >= 3 && h < 2) return "Height must be at least 2";
    }
    if (p->difficulty == DIFF_TRICKY) {
        if (w <= 4 && h <= 4) return "One side must be at least 5 for tricky puzzles";
        if (w < 4) return "Width must be at least 4";
        if (w >= 4 && h < 4) return "Height must be at least 4";
    }
    // The upper limits hold for every difficulty and come before the unknown-difficulty test, so
    // an oversized grid with a bad difficulty is reported for its size.
    if (w > MAX_SIDE) return "Width must be at most 12";
    if (h > MAX_SIDE) return "Height must be at most 12";
    if (p->difficulty != DIFF_EASY && p->difficulty != DIFF_TRICKY) return "Unknown difficulty level";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

deravuz_state *state_new(int w, int h, deravuz_common *common) {
    deravuz_state *s = static_cast<deravuz_state *>(safe_malloc(sizeof(deravuz_state)));
    s->w = w;
    s->h = h;
    s->n = w * h;
    const size_t n = static_cast<size_t>(s->n);
    s->value = safe_array<int>(n);
    s->flags = safe_array<int>(n);
    // One mark for each border position, going clockwise: top, right, bottom, left. done_index
    // turns a position into its index here.
    s->done = safe_array<unsigned char>(2 * static_cast<size_t>(w + h));
    // Zero is the neutral value, so a new position has neutral in every cell and no flag set.
    // Undecided cells keep that value, which lets counts of + and - look at values alone.
    std::memset(s->value, 0, n * sizeof(int));
    std::memset(s->flags, 0, n * sizeof(int));
    std::memset(s->done, 0, 2 * static_cast<size_t>(w + h));
    s->cheated = 0;
    s->completed = 0;
    s->common = common;
    // Each position holds one reference to the shared domino layout and clues, and state_release
    // gives it back.
    common->refs++;
    return s;
}

// The layout and clues are shared by reference, not copied. Everything a move can change is
// copied, so the copy can be altered without touching the original.
deravuz_state *state_dup(const deravuz_state *s) {
    deravuz_state *t = state_new(s->w, s->h, s->common);
    const size_t n = static_cast<size_t>(s->n);
    std::memcpy(t->value, s->value, n * sizeof(int));
    std::memcpy(t->flags, s->flags, n * sizeof(int));
    std::memcpy(t->done, s->done, 2 * static_cast<size_t>(s->w + s->h));
    t->cheated = s->cheated;
    t->completed = s->completed;
    return t;
}

void state_release(deravuz_state *s) {
    if (!s) return;
    // The last position to go frees the layout and clues, so the count must be dropped before the
    // position itself is freed. Null is accepted above because desc_check releases whatever
    // read_desc left, which is null after a refusal.
    if (--s->common->refs == 0) {
        safe_free(s->common->partner);
        safe_free(s->common->col_clues);
        safe_free(s->common->row_clues);
        safe_free(s->common);
    }
    safe_free(s->value);
    safe_free(s->flags);
    safe_free(s->done);
    safe_free(s);
}

deravuz_common *common_new(int w, int h) {
    deravuz_common *c = static_cast<deravuz_common *>(safe_malloc(sizeof(deravuz_common)));
    // The count starts at 0 because state_new adds the first reference. The arrays are not filled
    // here, so the caller fills them before a rule or a clue is read.
    c->refs = 0;
    c->partner = safe_array<int>(static_cast<size_t>(w) * h);
    c->col_clues = safe_array<int>(3 * static_cast<size_t>(w));
    c->row_clues = safe_array<int>(3 * static_cast<size_t>(h));
    return c;
}

bool is_lone(const deravuz_state *s, int c) { return s->common->partner[c] == c; }

// A count character: '.' not given, then 0-9, a-z, A-Z for 0-61; -2 for
// anything else.
int count_of(char c) {
    if (c == '.') return -1;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 36;
    return -2;
}

// The reverse of count_of: -1 gives '.', 7 gives '7', 12 gives 'c'. Values above 61 have no
// character.
char count_char(int v) {
    if (v < 0) return '.';
    if (v < 10) return static_cast<char>('0' + v);
    if (v < 36) return static_cast<char>('a' + v - 10);
    return static_cast<char>('A' + v - 36);
}

// Reads a description into a new position, or gives the message that
// refuses it (*out is then null).
const char *read_desc(int w, int h, const char *desc, deravuz_state **out) {
    *out = nullptr;
    const int n = w * h;
    std::vector<int> plus_col(w), plus_row(h), minus_col(w), minus_row(h);
    std::vector<int> *lists[4] = {&plus_col, &plus_row, &minus_col, &minus_row};
    const char *p = desc;
    // The text starts with four lists, each closed by a comma: + counts of the columns, + counts
    // of the rows, then the - counts of columns and rows. desc_generate writes them in this same
    // order.
    for (std::vector<int> *list : lists) {
        for (int &v : *list) {
            if (!*p) return "Game description too short";
            v = count_of(*p++);
            if (v == -2) return "Game description contained unexpected characters";
        }
        if (!*p) return "Game description too short";
        if (*p++ != ',') return "Game description contained unexpected characters";
    }
    std::vector<int> col(3 * static_cast<size_t>(w)), row(3 * static_cast<size_t>(h));
    auto line_counts = [](std::vector<int> &clues, int i, int size, int plus, int minus) {
        clues[3 * i + DERAVUZ_PLUS] = plus;
        clues[3 * i + DERAVUZ_MINUS] = minus;
        // The neutral count follows from the other two. In a line of 6 with 2 plus and 3 minus it
        // is 1; if either pole count is missing it is -1 too. A sum above the line's length would
        // make it negative, and the line is refused.
        clues[3 * i + DERAVUZ_NEUTRAL] = plus >= 0 && minus >= 0 ? size - plus - minus : -1;
        return plus < 0 || minus < 0 || size - plus - minus >= 0;
    };
    for (int x = 0; x < w; x++)
        if (!line_counts(col, x, h, plus_col[x], minus_col[x])) return "Column counts inconsistent";
    for (int y = 0; y < h; y++)
        if (!line_counts(row, y, w, plus_row[y], minus_row[y])) return "Row counts inconsistent";

    std::vector<int> partner(static_cast<size_t>(n));
    // Each letter tells which end of its domino the cell is: L is a left half whose partner lies
    // to the right, T an upper half, '*' a cell without a domino. In a grid 6 wide, 'T' at cell 3
    // names cell 9. A partner beyond the border becomes -1 and is refused once all cells are read,
    // since a partner may come later in the text.
    for (int i = 0; i < n; i++) {
        while (*p == ',') p++;
        const int x = i % w, y = i / w;
        int j;
        switch (*p) {
        case '\0': return "Game description too short";
        case 'L': j = x + 1 < w ? i + 1 : -1; break;
        case 'R': j = x > 0 ? i - 1 : -1; break;
        case 'T': j = y + 1 < h ? i + w : -1; break;
        case 'B': j = y > 0 ? i - w : -1; break;
        case '*': j = i; break;
        default: return "Game description contained unexpected characters";
        }
        p++;
        partner[i] = j;
    }
    // A partner must be the cell's neighbour inside the grid, and name the
    // cell in return.
    for (int i = 0; i < n; i++)
        if (partner[i] < 0 || partner[partner[i]] != i) return "Domino descriptions inconsistent";

    deravuz_common *common = common_new(w, h);
    std::memcpy(common->partner, partner.data(), static_cast<size_t>(n) * sizeof(int));
    std::memcpy(common->col_clues, col.data(), col.size() * sizeof(int));
    std::memcpy(common->row_clues, row.data(), row.size() * sizeof(int));
    deravuz_state *s = state_new(w, h, common);
    // A lone cell can never change, so it counts as a placed neutral from the start. The neutral
    // clue includes it, and the rules comparing that clue with the placed neutrals would otherwise
    // be one short.
    for (int i = 0; i < n; i++)
        if (partner[i] == i) s->flags[i] = DERAVUZ_PLACED;
    *out = s;
    return nullptr;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (params_check(pp, false)) return "Invalid grid size";
    deravuz_state *s;
    const char *err = read_desc(P(pp)->w, P(pp)->h, desc, &s);
    // On refusal s is null, which state_release accepts. On success the position was needed just
    // for the test.
    state_release(s);
    return err;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    deravuz_state *s;
    // The message is dropped here, so the description has to be one that desc_check accepts.
    read_desc(P(pp)->w, P(pp)->h, desc, &s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Lines: the columns top to bottom, then the rows left to right

struct line {
    // Cell k of the line is start + k * step: step 1 for a row and the grid's width for a column.
    int start, step, len;
    const int *clue;  // {neutral, +, -}, -1 when not given
    int cell(int k) const { return start + k * step; }
};

int line_count(const deravuz_state *s) { return s->w + s->h; }

line line_at(const deravuz_state *s, int l) {
    if (l < s->w) return {l, s->w, s->h, s->common->col_clues + 3 * l};
    const int y = l - s->w;
    return {y * s->w, 1, s->w, s->common->row_clues + 3 * y};
}

// Whether cell c's partner lies in the same line (the domino lies along it).
bool along(const deravuz_state *s, const line &ln, int c) {
    const int p = s->common->partner[c];
    if (p == c) return false;
    // Step 1 is taken to mean a row. That holds because params_check requires a width of at least
    // 2, so a column's step is never 1.
    return ln.step == 1 ? p / s->w == c / s->w : p % s->w == c % s->w;
}

// The cells of a line holding each value, placed.
void placed_counts(const deravuz_state *s, const line &ln, int counts[3]) {
    counts[0] = counts[1] = counts[2] = 0;
    for (int k = 0; k < ln.len; k++) {
        const int c = ln.cell(k);
        // Undecided cells hold the neutral value too, so without the flag test they would be
        // counted as blanks.
        if (s->flags[c] & DERAVUZ_PLACED) counts[s->value[c]]++;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Completion test

int deravuz_check(deravuz_state *s) {
    // Looks at the whole position and also renews the error flags that draw_cell shows. It returns
    // 1 when every domino is placed, every given pole count is met and no equal poles touch, 0
    // when something is just missing, and -1 when something is wrong, even if cells are also
    // missing.
    const int w = s->w, h = s->h;
    bool wrong = false, incomplete = false;
    for (int v = DERAVUZ_PLUS; v <= DERAVUZ_MINUS; v++)
        for (int l = 0; l < line_count(s); l++) {
            const line ln = line_at(s, l);
            if (ln.clue[v] < 0) continue;
            int count = 0;
            for (int k = 0; k < ln.len; k++) count += s->value[ln.cell(k)] == v;
            // Too many poles can't be mended by placing more, so that is wrong, while too few is
            // merely unfinished. With a clue of 3, four poles give wrong and two give incomplete.
            if (count > ln.clue[v]) wrong = true;
            if (count < ln.clue[v]) incomplete = true;
        }
    // Old marks go first, before the loop below. Clearing inside it would wipe marks that an
    // earlier cell has already put on its neighbour.
    for (int i = 0; i < s->n; i++) s->flags[i] &= ~DERAVUZ_ERROR;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int c = x + w * y;
            if (is_lone(s, c)) continue;
            if (!(s->flags[c] & DERAVUZ_PLACED)) {
                incomplete = true;
                continue;
            }
            const int v = s->value[c];
            if (v == DERAVUZ_NEUTRAL) continue;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &q : nb) {
                if (q[0] < 0 || q[0] >= w || q[1] < 0 || q[1] >= h) continue;
                const int d = q[0] + w * q[1];
                // Undecided neighbours hold neutral and v is a pole here, so they never match.
                // Both cells of a touching pair are marked.
                if (s->value[d] != v) continue;
                s->flags[c] |= DERAVUZ_ERROR;
                s->flags[d] |= DERAVUZ_ERROR;
                wrong = true;
            }
        }
    return wrong ? -1 : incomplete ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

const int CONTRADICTION = -1;

// The orthogonal neighbours of a cell inside the grid; returns how many.
int neighbours(const deravuz_state *s, int c, int out[4]) {
    const int x = c % s->w, y = c / s->w;
    int k = 0;
    if (x > 0) out[k++] = c - 1;
    if (x + 1 < s->w) out[k++] = c + 1;
    if (y > 0) out[k++] = c - s->w;
    if (y + 1 < s->h) out[k++] = c + s->w;
    return k;
}

// Rules out value v at cell c (and the matching value at its partner):
// -1 on a contradiction, 1 when a flag is new, else 0.
int forbid(deravuz_state *s, int c, int v) {
    const int p = s->common->partner[c];
    // A lone cell is fixed as neutral and has no partner to match, so nothing is recorded.
    if (p == c) return 0;
    // Both ends are tested, as ruling + out here is the same as ruling - out at the partner.
    // Setting the two flags together keeps the ends in step, which the other rules rely on.
    if ((s->flags[c] & DERAVUZ_PLACED) && s->value[c] == v) return CONTRADICTION;
    if ((s->flags[p] & DERAVUZ_PLACED) && s->value[p] == opposite(v)) return CONTRADICTION;
    const int fc = not_flag(v), fp = not_flag(opposite(v));
    // Progress is reported when at least one of the two flags is new. deravuz_solve repeats its
    // rules while they report progress, so an old fact must give 0.
    const int progress = (s->flags[c] & fc) && (s->flags[p] & fp) ? 0 : 1;
    s->flags[c] |= fc;
    s->flags[p] |= fp;
    return progress;
}

// Gives cell c value v and its partner the matching one: -1 on a
// contradiction, 1 when placed, 0 when it already was.
int place(deravuz_state *s, int c, int v) {
    // Callers may ask for a cell that was filled through its partner a moment ago: the same value
    // is then no progress, and a different one is a contradiction.
    if (s->flags[c] & DERAVUZ_PLACED) return s->value[c] == v ? 0 : CONTRADICTION;
    const int p = s->common->partner[c], o = opposite(v);
    if ((s->flags[p] & DERAVUZ_PLACED) && s->value[p] != o) return CONTRADICTION;
    if (s->flags[c] & not_flag(v)) return CONTRADICTION;
    if (s->flags[p] & not_flag(o)) return CONTRADICTION;
    // A pole bars its own kind from all its neighbours. This runs before the values are written,
    // so on a contradiction the domino stays open, though neighbours already ruled out keep their
    // flags. The partner is among the neighbours, which is harmless because its value is the
    // opposite one.
    if (v != DERAVUZ_NEUTRAL) {
        int nb[4];
        for (int k = neighbours(s, c, nb) - 1; k >= 0; k--)
            if (forbid(s, nb[k], v) < 0) return CONTRADICTION;
        for (int k = neighbours(s, p, nb) - 1; k >= 0; k--)
            if (forbid(s, nb[k], o) < 0) return CONTRADICTION;
    }
    s->value[c] = v;
    s->value[p] = o;
    s->flags[c] |= DERAVUZ_PLACED;
    s->flags[p] |= DERAVUZ_PLACED;
    return 1;
}

// Folds one result into a rule's running result.
bool fold(int &acc, int r) {
    if (r < 0) {
        // A contradiction replaces earlier progress and the false result stops the caller's loop.
        // Progress, once noted, is not undone by a later 0.
        acc = CONTRADICTION;
        return false;
    }
    if (r > 0) acc = 1;
    return true;
}

bool open_cell(const deravuz_state *s, int c) {
    return !(s->flags[c] & DERAVUZ_PLACED) && !is_lone(s, c);
}

// The cells in column-major order, as the cell rules walk them.
template <class F> int each_cell(const deravuz_state *s, F f) {
    // Stops at the first contradiction. What f changes at one cell is visible to the cells visited
    // after it in the same pass.
    int acc = 0;
    for (int x = 0; x < s->w; x++)
        for (int y = 0; y < s->h; y++)
            if (!fold(acc, f(x + s->w * y))) return acc;
    return acc;
}

// A cell that can take only one value left takes it.
int rule_force(deravuz_state *s) {
    return each_cell(s, [s](int c) {
        if (!open_cell(s, c)) return 0;
        const int f = s->flags[c] & NOT_ANY;
        if (f == NOT_ANY) return CONTRADICTION;
        if (f == (DERAVUZ_NOT_PLUS | DERAVUZ_NOT_MINUS)) return place(s, c, DERAVUZ_NEUTRAL);
        if (f == (DERAVUZ_NOT_PLUS | DERAVUZ_NOT_NEUTRAL)) return place(s, c, DERAVUZ_MINUS);
        if (f == (DERAVUZ_NOT_MINUS | DERAVUZ_NOT_NEUTRAL)) return place(s, c, DERAVUZ_PLUS);
        return 0;
    });
}

// A domino neither of whose ends can be + (or -) is no magnet.
int rule_neither(deravuz_state *s) {
    return each_cell(s, [s](int c) {
        if (!open_cell(s, c)) return 0;
        const int f = s->flags[c], g = s->flags[s->common->partner[c]];
        // forbid keeps the two ends in step, so if neither end can be +, neither can be - either,
        // and the only value left is neutral for both.
        if (((f & g) & (DERAVUZ_NOT_PLUS | DERAVUZ_NOT_MINUS)) == 0) return 0;
        return place(s, c, DERAVUZ_NEUTRAL);
    });
}

template <class F> int each_line(deravuz_state *s, F f) {
    int acc = 0;
    for (int l = 0; l < line_count(s); l++)
        if (!fold(acc, f(line_at(s, l)))) return acc;
    return acc;
}

// A count already met rules its value out of the line's open cells; a
// count that needs every open cell that can take its value places it there.
int rule_counts(deravuz_state *s) {
    return each_line(s, [s](const line &ln) {
        int acc = 0, placed[3];
        placed_counts(s, ln, placed);
        for (int v = 0; v < 3; v++) {
            const int count = ln.clue[v];
            if (count < 0) continue;
            // Collects the open cells that can still take v, afresh for each value, because
            // handling the previous value may have filled cells or ruled some out.
            int q[MAX_SIDE], nq = 0;  // no line is longer
            for (int k = 0; k < ln.len; k++) {
                const int c = ln.cell(k);
                if (open_cell(s, c) && !(s->flags[c] & not_flag(v))) q[nq++] = c;
            }
            if (placed[v] > count) return CONTRADICTION;
            // Take a row with a + clue of 3. With 3 placed, + is ruled out of the cells in q. With
            // 1 placed and 2 cells in q, both must be +. If those two are the ends of one domino,
            // placing the first makes the second -, and place reports the contradiction.
            if (placed[v] == count) {
                for (int k = 0; k < nq; k++)
                    if (!fold(acc, forbid(s, q[k], v))) return acc;
            } else if (count - placed[v] == nq) {
                for (int k = 0; k < nq; k++)
                    if (!fold(acc, place(s, q[k], v))) return acc;
            }
            // Placing v also fills the partners, which may lie in this same line with another
            // value, so the totals are counted again before the next v.
            placed_counts(s, ln, placed);
        }
        return acc;
    });
}

// With the neutral cells of a line all placed and one pole more of one
// kind still to come than of the other, the lone odd run of open cells
// starts with that pole.
int rule_odd_run(deravuz_state *s) {
    return each_line(s, [s](const line &ln) {
        const int *cl = ln.clue;
        // The rule compares all three counts, so it can't work in a line where one was not given.
        if (cl[0] < 0 || cl[1] < 0 || cl[2] < 0) return 0;
        int placed[3];
        placed_counts(s, ln, placed);
        // Once all neutrals are placed, each open cell in the line must become a pole, and
        // neighbouring poles have to alternate.
        if (placed[DERAVUZ_NEUTRAL] != cl[DERAVUZ_NEUTRAL]) return 0;
        // How many more + than - are still to come. With a + clue of 3 and 1 placed, and a - clue
        // of 2 and 1 placed, it is 2 - 1 = 1.
        const int excess = (cl[DERAVUZ_PLUS] - placed[DERAVUZ_PLUS]) -
                           (cl[DERAVUZ_MINUS] - placed[DERAVUZ_MINUS]);
        if (excess != 1 && excess != -1) return 0;
        int odd_runs = 0, first = -1;
        for (int k = 0; k < ln.len;) {
            if (!open_cell(s, ln.cell(k))) {
                k++;
                continue;
            }
            int e = k;
            while (e < ln.len && open_cell(s, ln.cell(e))) e++;
            // An even run holds as many + as -, so it does not affect the excess. An odd run holds
            // one more of the pole it starts with: three cells read + - + for an excess of 1.
            if ((e - k) % 2) {
                odd_runs++;
                first = ln.cell(k);
            }
            k = e;
        }
        // With several odd runs the excess does not tell which of them starts with which pole, so
        // nothing is placed.
        if (odd_runs != 1) return 0;
        return place(s, first, excess > 0 ? DERAVUZ_PLUS : DERAVUZ_MINUS);
    });
}

// Open magnets lying along a line each bring one pole of either kind: when
// they make up a count, that pole is ruled out of the line's other cells.
int rule_along(deravuz_state *s) {
    return each_line(s, [s](const line &ln) {
        const int *cl = ln.clue;
        int placed[3];
        placed_counts(s, ln, placed);
        if (cl[DERAVUZ_PLUS] < 0 && cl[DERAVUZ_MINUS] < 0) return 0;
        if (cl[DERAVUZ_PLUS] >= 0 && cl[DERAVUZ_MINUS] >= 0 &&
            placed[DERAVUZ_PLUS] == cl[DERAVUZ_PLUS] && placed[DERAVUZ_MINUS] == cl[DERAVUZ_MINUS])
            return 0;
        int magnets = 0;
        for (int k = 0; k < ln.len; k++) {
            const int c = ln.cell(k), p = s->common->partner[c];
            s->flags[c] &= ~DERAVUZ_WORKING;
            if (!open_cell(s, c) || !along(s, ln, c)) continue;
            // Counts a domino just when both ends have neutral ruled out and nothing else: it is
            // surely a magnet, but its direction is open. Either way it brings exactly one + and
            // one - into this line.
            if ((s->flags[c] & NOT_ANY) != DERAVUZ_NOT_NEUTRAL ||
                (s->flags[p] & NOT_ANY) != DERAVUZ_NOT_NEUTRAL)
                continue;
            s->flags[c] |= DERAVUZ_WORKING;
            // Both ends lie in the line and both get the working flag, but the domino is counted
            // at its lower cell.
            if (c < p) magnets++;
        }
        int acc = 0;
        for (int v = DERAVUZ_PLUS; v <= DERAVUZ_MINUS; v++) {
            // With a + clue of 3, 1 placed and 2 such magnets, the + poles are used up, so every
            // other open cell loses +. The flagged cells must be skipped, as one end of each
            // magnet will be that pole.
            if (cl[v] < 0 || placed[v] + magnets != cl[v]) continue;
            for (int k = 0; k < ln.len; k++) {
                const int c = ln.cell(k);
                if (!open_cell(s, c) || (s->flags[c] & DERAVUZ_WORKING)) continue;
                if (!fold(acc, forbid(s, c, v))) break;
            }
            if (acc < 0) break;
        }
        // The working flag is scratch for this one line and is cleared on a contradiction too,
        // which is why the loops above break instead of returning.
        for (int k = 0; k < ln.len; k++) s->flags[ln.cell(k)] &= ~DERAVUZ_WORKING;
        return acc;
    });
}

// With one neutral cell left to place, no blank can lie along the line.
int rule_one_neutral(deravuz_state *s) {
    return each_line(s, [s](const line &ln) {
        int placed[3];
        placed_counts(s, ln, placed);
        if (ln.clue[DERAVUZ_NEUTRAL] < 0 || ln.clue[DERAVUZ_NEUTRAL] != placed[DERAVUZ_NEUTRAL] + 1)
            return 0;
        int acc = 0;
        for (int k = 0; k < ln.len; k++) {
            const int c = ln.cell(k);
            // A blank lying along the line would bring two neutrals where one is left. Dominoes
            // crossing the line bring one and stay possible. The last test visits each domino
            // once, as forbid handles both ends.
            if (!open_cell(s, c) || !along(s, ln, c) || c > s->common->partner[c]) continue;
            if (s->flags[c] & DERAVUZ_NOT_NEUTRAL) continue;
            if (!fold(acc, forbid(s, c, DERAVUZ_NEUTRAL))) break;
        }
        return acc;
    });
}

// When a pole count needs one pole from every open domino touching the
// line, none of them is a blank.
int rule_every_pole(deravuz_state *s) {
    return each_line(s, [s](const line &ln) {
        int placed[3];
        placed_counts(s, ln, placed);
        int dominoes = 0;
        for (int k = 0; k < ln.len; k++) {
            const int c = ln.cell(k);
            if (!open_cell(s, c)) continue;
            // A domino gives a line at most one pole of each kind, even with both ends in it, so
            // one lying along the line is counted once.
            if (!along(s, ln, c) || c < s->common->partner[c]) dominoes++;
        }
        bool all = false;
        for (int v = DERAVUZ_PLUS; v <= DERAVUZ_MINUS; v++)
            if (ln.clue[v] >= 0 && ln.clue[v] - placed[v] == dominoes) all = true;
        // With a - clue of 4, 1 placed and 3 open dominoes, each of the 3 must supply a -, so none
        // can be blank. Which end is which stays open here, and rule_just_enough can settle that.
        if (!all) return 0;
        int acc = 0;
        for (int k = 0; k < ln.len; k++) {
            const int c = ln.cell(k);
            if (!open_cell(s, c) || (s->flags[c] & DERAVUZ_NOT_NEUTRAL)) continue;
            if (!fold(acc, forbid(s, c, DERAVUZ_NEUTRAL))) break;
        }
        return acc;
    });
}

// When a pole count needs one pole from every open domino that could bring
// one into the line, a domino with only one cell there that can take it
// gives it that cell.
int rule_just_enough(deravuz_state *s) {
    return each_line(s, [s](const line &ln) {
        int acc = 0;
        for (int v = DERAVUZ_PLUS; v <= DERAVUZ_MINUS; v++) {
            if (ln.clue[v] < 0) continue;
            int placed[3];
            placed_counts(s, ln, placed);
            // Reads the flags afresh at each call, so the placing loop below takes account of what
            // its own earlier placements ruled out.
            auto may = [&](int c) { return open_cell(s, c) && !(s->flags[c] & not_flag(v)); };
            int able = 0;
            for (int k = 0; k < ln.len; k++) {
                const int c = ln.cell(k), p = s->common->partner[c];
                if (!open_cell(s, c)) continue;
                // A crossing domino can bring v through its one cell here, one lying along through
                // either of its two, yet each counts once.
                if (!along(s, ln, c))
                    able += may(c);
                else if (c < p)
                    able += may(c) || may(p);
            }
            // If 2 more + are needed and exactly 2 dominoes can bring one, both must. When both
            // cells of a domino can take it the choice is still open, so that domino is left
            // alone.
            if (ln.clue[v] - placed[v] != able) continue;
            for (int k = 0; k < ln.len; k++) {
                const int c = ln.cell(k), p = s->common->partner[c];
                if (!may(c)) continue;
                if (along(s, ln, c) && may(p)) continue;
                if (!fold(acc, place(s, c, v))) return acc;
            }
        }
        return acc;
    });
}

}  // namespace

// Solves in place. Poles already in the position are kept as given, while placed blanks and "?"
// marks are dropped and have to be deduced again. Returns what deravuz_check makes of the final
// grid, or -1 as soon as a contradiction turns up. The position is changed in every case, so
// callers that need the old one pass a copy.
int deravuz_solve(deravuz_state *s, int level) {
    for (int i = 0; i < s->n; i++) {
        s->flags[i] &= ~NOT_ANY;
        // Lone cells must keep their flag: place would otherwise treat them as open, and the
        // neutral totals would not add up.
        if (!is_lone(s, i)) s->flags[i] &= ~DERAVUZ_PLACED;
    }
    for (int x = 0; x < s->w; x++)
        for (int y = 0; y < s->h; y++) {
            const int c = x + s->w * y;
            // Placing the poles again rebuilds the rule-out flags cleared above. The second end of
            // a domino is already placed by then, and place answers 0.
            if (!is_lone(s, c) && s->value[c] != DERAVUZ_NEUTRAL && place(s, c, s->value[c]) < 0)
                return -1;
        }
    // Level 0 uses these four rules alone. Any level above 0 adds the second list, so 1 and 2 act
    // alike.
    int (*const simple[])(deravuz_state *) = {rule_force, rule_neither, rule_counts, rule_odd_run};
    int (*const more[])(deravuz_state *) = {rule_along, rule_one_neutral, rule_every_pole,
                                            rule_just_enough};
    for (;;) {
        // After any progress the search starts again at the first rule, so a later one runs only
        // when all before it have nothing new. The loop ends because each round of progress adds a
        // flag or a placement and none is taken back.
        int r = 0;
        for (auto rule : simple)
            if ((r = rule(s)) != 0) break;
        if (r == 0 && level > 0)
            for (auto rule : more)
                if ((r = rule(s)) != 0) break;
        if (r < 0) return -1;
        if (r == 0) break;
    }
    return deravuz_check(s);
}

namespace {

// ---------------------------------------------------------------------------
// Moves

// The done mark of the clue at border position (x, y), or -1 when (x, y)
// holds no clue.
int done_index(int w, int h, int x, int y) {
    // The index runs clockwise from the top left. In a 6x6 grid the top is 0 to 5, the right side
    // 6 to 11, the bottom 12 to 17 from right to left, and the left side 18 to 23 from bottom to
    // top. view_redraw works out the same numbers.
    if (x >= 0 && x < w && y == -1) return x;
    if (y >= 0 && y < h && x == w) return w + y;
    if (x >= 0 && x < w && y == h) return 2 * w + h - 1 - x;
    if (y >= 0 && y < h && x == -1) return 2 * w + 2 * h - 1 - y;
    return -1;
}

bool read_xy(const char *&p, int *x, int *y) {
    return decimal_read(&p, x) && *p++ == ',' && decimal_read(&p, y);
}

// A move is a list of steps parted by ';': "S" marks the solver's work, "Dx,y" flips a clue's
// mark, and one of + - . space ? with a cell sets a domino. All steps go to a copy, and one bad
// step discards it and gives null.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const deravuz_state *s0 = S(ps);
    if (!*move) return nullptr;
    deravuz_state *s = state_dup(s0);
    // Both are worked out anew for each move, so a position counts as solved by the solver only if
    // this very move has an "S" step.
    s->cheated = 0;
    s->completed = 0;
    const int w = s->w, h = s->h;
    for (const char *p = move; *p;) {
        const char c = *p++;
        bool ok = true;
        if (c == 'S') {
            s->cheated = 1;
        } else if (c == 'D') {
            int x, y;
            const int k = read_xy(p, &x, &y) ? done_index(w, h, x, y) : -1;
            if (k < 0)
                ok = false;
            else
                s->done[k] ^= 1;
        } else if (c == '+' || c == '-' || c == '.' || c == ' ' || c == '?') {
            int x, y;
            ok = read_xy(p, &x, &y) && x >= 0 && x < w && y >= 0 && y < h && !is_lone(s, x + w * y);
            if (ok) {
                const int a = x + w * y, b = s->common->partner[a];
                // Earlier marks go first, so a "?" does not outlive the value that replaces it.
                s->flags[a] &= ~NOT_ANY;
                s->flags[b] &= ~NOT_ANY;
                const int v = c == '+' ? DERAVUZ_PLUS : c == '-' ? DERAVUZ_MINUS : DERAVUZ_NEUTRAL;
                s->value[a] = v;
                // Setting one end always sets the other, so "+0,0" on a domino lying to the right
                // makes cell (0,0) + and cell (1,0) -.
                s->value[b] = opposite(v);
                if (c == '+' || c == '-' || c == '.') {
                    s->flags[a] |= DERAVUZ_PLACED;
                    s->flags[b] |= DERAVUZ_PLACED;
                } else {
                    s->flags[a] &= ~DERAVUZ_PLACED;
                    s->flags[b] &= ~DERAVUZ_PLACED;
                    if (c == '?') {
                        // A "?" is stored as an open domino with neutral ruled out at both ends.
                        // Its value stays neutral, so it is not counted as a pole.
                        s->flags[a] |= DERAVUZ_NOT_NEUTRAL;
                        s->flags[b] |= DERAVUZ_NOT_NEUTRAL;
                    }
                }
            }
        } else {
            ok = false;
        }
        // After a step comes ';' or the end of the text. A trailing ';' is fine, and solve_move
        // relies on that.
        if (ok && *p == ';')
            p++;
        else if (ok && *p)
            ok = false;
        if (!ok) {
            state_release(s);
            return nullptr;
        }
    }
    // Besides finding completion, this call refreshes the error flags of the new position for
    // drawing.
    s->completed = deravuz_check(s) == 1 ? 1 : 0;
    return S.opaque(s);
}

// The values of a grid, when an aux text gives a whole one: one character
// per cell, '+', '-' or anything else for neutral, dominoes made of
// matching ends and lone cells neutral.
bool grid_from_aux(deravuz_state *s, const char *aux) {
    // The position is overwritten even when the answer turns out to be false, so solve_move throws
    // its copy away in that case.
    if (!aux || std::strlen(aux) != static_cast<size_t>(s->n)) return false;
    for (int i = 0; i < s->n; i++) {
        s->value[i] = aux[i] == '+' ? DERAVUZ_PLUS : aux[i] == '-' ? DERAVUZ_MINUS : DERAVUZ_NEUTRAL;
        s->flags[i] |= DERAVUZ_PLACED;
    }
    // Ends are compared after every value is read, since a partner may come later in the text.
    for (int i = 0; i < s->n; i++) {
        const int p = s->common->partner[i];
        if (p == i ? s->value[i] != DERAVUZ_NEUTRAL : s->value[p] != opposite(s->value[i]))
            return false;
    }
    return true;
}

char *solve_move(const puzzle_state *pinit, const puzzle_state *pcur, const char *aux,
                 const char **error) {
    const deravuz_state *cur = S(pcur);
    deravuz_state *solved = state_dup(cur);
    // A saved game's aux text is used only when its grid is a solution.
    bool ok = grid_from_aux(solved, aux) && deravuz_check(solved) == 1;
    // Each attempt starts from a fresh copy because both the aux grid and the solver change the
    // position they work on. The second attempt keeps the player's poles and adds to them.
    if (!ok) {
        state_release(solved);
        solved = state_dup(cur);
        ok = deravuz_solve(solved, LEVEL_ALL) == 1;
    }
    if (!ok) {
        // The player's poles may be wrong: solve from the start instead.
        state_release(solved);
        solved = state_dup(S(pinit));
        const int r = deravuz_solve(solved, LEVEL_ALL);
        // This attempt contains none of the player's poles, so its failure concerns the puzzle
        // itself: below 0 the clues contradict each other, 0 means the rules got stuck.
        if (r != 1) {
            *error = r < 0 ? "Puzzle is impossible." : "Unable to solve puzzle.";
            state_release(solved);
            return nullptr;
        }
    }
    // The move lists the differences from the current position, so applying it there gives the
    // solved grid. "S;" comes first and stands alone if nothing differs.
    std::string move = "S;";
    char buf[32];
    for (int x = 0; x < cur->w; x++)
        for (int y = 0; y < cur->h; y++) {
            const int c = x + cur->w * y;
            if (is_lone(cur, c)) continue;
            const int placed = solved->flags[c] & DERAVUZ_PLACED;
            // The placed flag has to be compared as well, because an open cell and a placed blank
            // both hold neutral.
            if (solved->value[c] == cur->value[c] && placed == (cur->flags[c] & DERAVUZ_PLACED))
                continue;
            const int v = solved->value[c];
            const char ch = !placed ? ' ' : v == DERAVUZ_PLUS ? '+' : v == DERAVUZ_MINUS ? '-' : '.';
            std::snprintf(buf, sizeof buf, "%c%d,%d;", ch, x, y);
            move += buf;
        }
    state_release(solved);
    return dup_string(move.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const deravuz_state *s) {
    return puzzle_completion_status(s->completed, s->cheated);
}

// ---------------------------------------------------------------------------
// Generator

// Every domino cell back to nothing placed; lone cells stay neutral.
void clear_values(deravuz_state *s) {
    for (int i = 0; i < s->n; i++) {
        s->value[i] = DERAVUZ_NEUTRAL;
        s->flags[i] = is_lone(s, i) ? DERAVUZ_PLACED : 0;
    }
}

// A random valid filling of the dominoes; false on a contradiction.
bool fill_grid(deravuz_state *s, std::vector<int> &order, rng *rs) {
    // Sets how many positions at the front of the shuffled order are made blank: 3 in a 6x6 grid,
    // 5 in a 12x12 one. A position whose cell is already placed uses up its turn, and rule_neither
    // can add more blanks.
    const int n = s->n, neutrals = n <= 100 ? n / 10 : 5;
    clear_values(s);
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), rs);
    for (int j = 0; j < n; j++) {
        const int c = order[j], f = s->flags[c];
        if (f & DERAVUZ_PLACED) continue;
        // After the blanks, + is preferred and - is taken if + is ruled out. The shuffled order
        // decides which end comes first and so which way a magnet points.
        const int v = j < neutrals               ? DERAVUZ_NEUTRAL
                      : !(f & DERAVUZ_NOT_PLUS)  ? DERAVUZ_PLUS
                      : !(f & DERAVUZ_NOT_MINUS) ? DERAVUZ_MINUS
                                                 : DERAVUZ_NEUTRAL;
        place(s, c, v);  // a contradiction leaves the cell open
        // All consequences of this choice are drawn before the next cell is chosen. rule_neither
        // runs once rule_force has nothing left, and any blank it places sends the loop back to
        // rule_force.
        for (;;) {
            int r;
            while ((r = rule_force(s)) > 0) {
            }
            if (r < 0) return false;
            r = rule_neither(s);
            if (r < 0) return false;
            if (r == 0) break;
        }
    }
    return true;
}

void write_counts(std::string &out, const int *clues, int lines, int v) {
    for (int i = 0; i < lines; i++) out += count_char(clues[3 * i + v]);
    out += ',';
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const deravuz_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h, diff = p->difficulty;
    deravuz_common *common = common_new(w, h);
    deravuz_state *s = state_new(w, h, common);
    std::vector<int> order(static_cast<size_t>(n)), scratch(static_cast<size_t>(n)),
        scratch2(2 * static_cast<size_t>(n));
    // These point into the shared record, so changes made here are what deravuz_solve reads
    // through the position.
    int *col = common->col_clues, *row = common->row_clues;
    std::string solution;

    for (;;) {
        domino_pairing_into(w, h, rs, common->partner, scratch.data(), scratch2.data());
        // The layout is drawn before the filling, as clear_values inside fill_grid needs the
        // partners to find the lone cells. A failed filling is tried again on the same layout with
        // a new order.
        while (!fill_grid(s, order, rs)) {
        }
        for (int i = 0; i < 3 * w; i++) col[i] = 0;
        for (int i = 0; i < 3 * h; i++) row[i] = 0;
        // Kept as aux text in the form grid_from_aux reads: one character per cell, '.' for
        // neutral.
        solution.assign(static_cast<size_t>(n), '.');
        for (int i = 0; i < n; i++) {
            const int v = s->value[i];
            // Column x starts at entry 3 * x. All three values are counted, so each column's
            // entries add up to its height.
            col[3 * (i % w) + v]++;
            row[3 * (i / w) + v]++;
            if (v != DERAVUZ_NEUTRAL) solution[i] = v == DERAVUZ_PLUS ? '+' : '-';
        }
        if (diff == DIFF_TRICKY) {
            clear_values(s);
            // A grid that the easy rules finish is not tricky, so a new layout is drawn. Values
            // are cleared before each solve because the solver would keep the poles as given.
            if (deravuz_solve(s, DIFF_EASY) == 1) continue;
        }
        clear_values(s);
        if (deravuz_solve(s, diff) == 1) break;
    }

    if (p->strip) {
        // Drop pole counts (with the neutral count they imply) in random
        // order while the solver still reaches the same grid without them.
        const std::vector<int> kept(s->value, s->value + n);
        const int nclues = 2 * (w + h);
        std::vector<int> clues(static_cast<size_t>(nclues));
        for (int i = 0; i < nclues; i++) clues[i] = i;
        shuffle_array(clues.data(), nclues, sizeof(int), rs);
        for (int k = 0; k < nclues; k++) {
            // Numbers below w + h stand for + counts, the rest for - counts. In a 6x6 grid 20
            // gives e = 8 and -, which is the - count of row 2.
            const int e = clues[k] % (w + h), v = clues[k] < w + h ? DERAVUZ_PLUS : DERAVUZ_MINUS;
            int *line = e < w ? col + 3 * e : row + 3 * (e - w);
            const int old_pole = line[v], old_neutral = line[DERAVUZ_NEUTRAL];
            // The neutral count comes from both pole counts, and read_desc sets it to -1 if either
            // is missing. It is dropped here too, so the test solve sees the same clues as the
            // player's game will.
            line[v] = line[DERAVUZ_NEUTRAL] = -1;
            clear_values(s);
            const bool same = deravuz_solve(s, diff) == 1 &&
                              std::equal(kept.begin(), kept.end(), s->value);
            if (!same) {
                // The saved neutral count may already be -1 because the other pole of this line
                // was dropped earlier. Putting back the saved value keeps that.
                line[v] = old_pole;
                line[DERAVUZ_NEUTRAL] = old_neutral;
            }
        }
    }

    std::string desc;
    write_counts(desc, col, w, DERAVUZ_PLUS);
    write_counts(desc, row, h, DERAVUZ_PLUS);
    write_counts(desc, col, w, DERAVUZ_MINUS);
    write_counts(desc, row, h, DERAVUZ_MINUS);
    for (int i = 0; i < n; i++) {
        const int q = common->partner[i];
        // params_check requires a width of at least 2, so i + 1 and i + w are different cells and
        // each partner gives one letter.
        desc += q == i + 1 ? 'L' : q == i - 1 ? 'R' : q == i + w ? 'T' : q == i - w ? 'B' : '*';
    }
    // Drops the one reference, which also frees the shared record that common, col and row point
    // into, so the description is built before this.
    state_release(s);
    *aux = dup_string(solution.c_str());
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) { return reinterpret_cast<puzzle_ui *>(record_new<deravuz_ui>()); }

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const deravuz_state *s = S(ps);
    const int t = V(pv)->tile;
    // No tile size is set until view_set_tile runs, and the division below needs one above 0.
    if (t <= 0) return nullptr;
    if (button != INPUT_PRESS_PRIMARY && button != INPUT_PRESS_SECONDARY) return nullptr;
    // Truncating division, as the clue squares left of and above the grid
    // are found from it.
    const int gx = (x - t / 8) / t - 1, gy = (y - t / 8) / t - 1;
    char buf[32];
    // With 32-pixel tiles the margin is 4: x = 40 gives 36 / 32 - 1 = 0, the first column, and x =
    // 20 gives 0 - 1 = -1, the clues on the left.
    if (gx >= 0 && gx < s->w && gy >= 0 && gy < s->h) {
        const int c = gx + s->w * gy;
        if (is_lone(s, c)) return nullptr;
        const int f = s->flags[c], v = s->value[c];
        const bool placed = (f & DERAVUZ_PLACED) != 0;
        char ch;
        // A tap takes an open domino to +, then -, then open again, as seen from the tapped end. A
        // domino marked "?" is still open and becomes +, while a placed blank ignores the tap.
        if (button == INPUT_PRESS_PRIMARY) {
            if (!placed)
                ch = '+';
            else if (v == DERAVUZ_PLUS)
                ch = '-';
            else if (v == DERAVUZ_MINUS)
                ch = ' ';
            else
                return nullptr;
        } else {
            // A long tap takes an open domino to blank, then "?", then open. A magnet ignores it.
            // The neutral-ruled-out flag tells a "?" from a plain open domino.
            if (placed)
                ch = v == DERAVUZ_NEUTRAL ? '?' : '\0';
            else
                ch = (f & DERAVUZ_NOT_NEUTRAL) ? ' ' : '.';
            if (!ch) return nullptr;
        }
        std::snprintf(buf, sizeof buf, "%c%d,%d", ch, gx, gy);
        return dup_string(buf);
    }
    // Corners and squares outside the border have no index, so a press there does nothing.
    if (done_index(s->w, s->h, gx, gy) < 0) return nullptr;
    std::snprintf(buf, sizeof buf, "D%d,%d", gx, gy);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order has to match the list of greys in colour_table.
    COL_BACKGROUND,
    COL_UNDECIDED,  // also the text of a clue in error
    COL_CLUE_ERROR_BG,
    COL_TEXT,
    COL_ERROR,
    COL_UNUSED,
    COL_DONE,
    COL_NEUTRAL,
    COL_MINUS,
    COL_PLUS,
    COL_QUERY,
    NCOLOURS
};

// A ring of clue squares surrounds the grid, with a margin of an eighth of a tile outside it. A
// 6x6 grid with 32-pixel tiles takes 8 * 32 + 2 * 4 = 264 pixels each way.
void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = (P(pp)->w + 2) * tile + 2 * (tile / 8);
    *h = (P(pp)->h + 2) * tile + 2 * (tile / 8);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    V(v)->tile = tile;
    // The caches describe a picture at the old size, so the next redraw must not use them.
    V(v)->drawn = 0;
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.25f, 0.0f, 0.5f, 0.9f,
                                         0.75f, 0.5f, 0.25f, 0.75f, 0.25f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const deravuz_state *s = S(ps);
    deravuz_view *v = static_cast<deravuz_view *>(safe_malloc(sizeof(deravuz_view)));
    v->tile = 0;
    v->drawn = 0;
    v->w = s->w;
    v->h = s->h;
    v->cells = safe_array<int>(static_cast<size_t>(s->n));
    v->col_clues = safe_array<int>(3 * static_cast<size_t>(s->w));
    v->row_clues = safe_array<int>(3 * static_cast<size_t>(s->h));
    std::memset(v->cells, 0, sizeof(int) * static_cast<size_t>(s->n));
    std::memset(v->col_clues, 0, sizeof(int) * 3 * static_cast<size_t>(s->w));
    std::memset(v->row_clues, 0, sizeof(int) * 3 * static_cast<size_t>(s->h));
    return reinterpret_cast<puzzle_view *>(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->cells);
    safe_free(V(pv)->col_clues);
    safe_free(V(pv)->row_clues);
    safe_free(pv);
}

// The + sign (or the - sign alone) centred on (cx, cy).
void draw_pole(canvas *cv, int t, int cx, int cy, int v, int colour) {
    // With t = 32 each bar is 17 by 5 pixels. The odd sizes place it evenly round the centre
    // pixel.
    const int c = t / 4, d = t / 16;
    canvas_fill_rect(cv, cx - c, cy - d, 2 * c + 1, 2 * d + 1, colour);
    if (v == DERAVUZ_PLUS) canvas_fill_rect(cv, cx - d, cy - c, 2 * d + 1, 2 * c + 1, colour);
}

void draw_cell(canvas *cv, const deravuz_state *s, int t, int x, int y) {
    const int c = x + s->w * y, f = s->flags[c], v = s->value[c];
    const int px = t / 8 + (x + 1) * t, py = t / 8 + (y + 1) * t;
    const bool placed = (f & DERAVUZ_PLACED) != 0;
    // The square is wiped first, so what was drawn there before does not show through.
    canvas_fill_rect(cv, px, py, t, t, COL_BACKGROUND);
    if (!is_lone(s, c)) {
        const int colour = !placed ? COL_UNDECIDED
                           : v == DERAVUZ_PLUS ? COL_PLUS
                           : v == DERAVUZ_MINUS ? COL_MINUS
                                                : COL_NEUTRAL;
        const int q = s->common->partner[c];
        const int side = q == c + 1 ? DOMINO_RIGHT : q == c - 1 ? DOMINO_LEFT
                         : q == c + s->w ? DOMINO_BELOW : DOMINO_ABOVE;
        draw_domino_half(cv, px, py, t, side, colour);
        const int cx = px + t / 2, cy = py + t / 2;
        const int ink = (f & DERAVUZ_ERROR) ? COL_ERROR : COL_BACKGROUND;
        if (placed && v != DERAVUZ_NEUTRAL) {
            draw_pole(cv, t, cx, cy, v, ink);
        } else if (placed) {
            const int r = t / 4;
            canvas_thick_line(cv, 5, cx - r, cy - r, cx + r, cy + r, ink);
            canvas_thick_line(cv, 5, cx + r, cy - r, cx - r, cy + r, ink);
        } else if (f & DERAVUZ_NOT_NEUTRAL) {
            canvas_text(cv, cx, cy, FONT_VARIABLE_BOLD, t * 7 / 10, ALIGN_HCENTRE | ALIGN_VCENTRE,
                        COL_QUERY, "?");
        }
    }
    canvas_mark_dirty(cv, px, py, t, t);
}

// The colour a clue is drawn in: grey when its line holds too many of the
// pole, or too few with nothing left open.
int clue_colour(const deravuz_state *s, const line &ln, int v, bool done) {
    int count = 0, open = 0;
    for (int k = 0; k < ln.len; k++) {
        const int c = ln.cell(k);
        count += s->value[c] == v;
        // Placed cells that hold another value are closed, so a shortage counts as an error just
        // when every cell of the line is decided.
        open += !(s->flags[c] & DERAVUZ_PLACED);
    }
    const int want = ln.clue[v];
    if (count > want || (count < want && open == 0)) return COL_ERROR;
    return done ? COL_DONE : COL_TEXT;
}

void draw_clue(canvas *cv, int t, int px, int py, int count, int colour) {
    const bool error = colour == COL_ERROR;
    canvas_fill_rect(cv, px, py, t, t, error ? COL_CLUE_ERROR_BG : COL_BACKGROUND);
    char *text = decimal_text(count);
    const int digits = static_cast<int>(std::strlen(text));
    // Longer numbers get smaller type to fit the square: at 32 pixels a single digit is 22 high
    // and two digits are 14.
    canvas_text(cv, px + t / 2, py + t / 2, FONT_VARIABLE_BOLD,
                digits == 1 ? t * 7 / 10 : t * 9 / 10 / digits, ALIGN_HCENTRE | ALIGN_VCENTRE,
                error ? COL_UNDECIDED : colour, text);
    safe_free(text);
    canvas_mark_dirty(cv, px, py, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    deravuz_view *v = V(pv);
    const deravuz_state *s = S(ps);
    const int w = s->w, h = s->h, t = v->tile, b = t / 8;
    const bool first = !v->drawn;
    canvas_set_status(cv, status_text(s));

    // The corners are painted with a full redraw alone, since no cell or clue square covers them.
    if (first) {
        // The corner signs: the clues above and left count + poles, those
        // below and right - poles.
        draw_pole(cv, t, b + t / 2, b + t / 2, DERAVUZ_PLUS, COL_TEXT);
        draw_pole(cv, t, b + (w + 1) * t + t / 2, b + (h + 1) * t + t / 2, DERAVUZ_MINUS, COL_TEXT);
        canvas_mark_dirty(cv, 0, 0, (w + 2) * t + 2 * b, (h + 2) * t + 2 * b);
    }

    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int c = x + w * y, f = s->flags[c];
            // The key packs what draw_cell reads from the position and may change in play. If the
            // drawing comes to depend on something more, it must join the key, or stale cells stay
            // on screen.
            const int key = s->value[c] | ((f & DERAVUZ_ERROR) ? 16 : 0) |
                            ((f & DERAVUZ_PLACED) ? 64 : 0) | ((f & DERAVUZ_NOT_PLUS) ? 128 : 0) |
                            ((f & DERAVUZ_NOT_MINUS) ? 256 : 0) |
                            ((f & DERAVUZ_NOT_NEUTRAL) ? 512 : 0);
            if (!first && v->cells[c] == key) continue;
            draw_cell(cv, s, t, x, y);
            v->cells[c] = key;
        }

    for (int pole = DERAVUZ_PLUS; pole <= DERAVUZ_MINUS; pole++)
        for (int l = 0; l < w + h; l++) {
            const line ln = line_at(s, l);
            const bool column = l < w;
            const int i = column ? l : l - w;
            // These are the numbers done_index gives for the clue's square: + counts at the top
            // and left, - counts at the bottom and right.
            const int mark = column ? (pole == DERAVUZ_PLUS ? i : 2 * w + h - 1 - i)
                                    : (pole == DERAVUZ_PLUS ? 2 * w + 2 * h - 1 - i : w + i);
            const int colour = clue_colour(s, ln, pole, s->done[mark] != 0);
            int &cached = (column ? v->col_clues : v->row_clues)[3 * i + pole];
            if (!first && cached == colour) continue;
            cached = colour;
            // A missing count is -1, which clue_colour would report as exceeded, so it has to be
            // skipped before anything is drawn.
            if (ln.clue[pole] < 0) continue;
            int px, py;
            if (column) {
                px = t + i * t + b;
                py = pole == DERAVUZ_PLUS ? b : b + (h + 1) * t;
            } else {
                py = t + i * t + b;
                px = pole == DERAVUZ_PLUS ? b : b + (w + 1) * t;
            }
            draw_clue(cv, t, px, py, ln.clue[pole], colour);
        }
    v->drawn = 1;
}

}  // namespace

// The entries are matched to the fields of puzzle_ops by position, so their order matters, and the
// notes beside them name the fields.
const puzzle_ops deravuz = {
    "Deravuz",              // title
    "games.deravuz",        // help_key
    "deravuz",              // short_key
    rules,                  // rules_text
    params_default,         //
    preset_at,              //
    nullptr,                // preset_tree
    params_parse,           //
    params_format,          //
    record_free,            // params_free
    record_copy<deravuz_params, puzzle_params>,  // params_copy
    1,                      // has_settings
    settings_form,          //
    settings_apply,         //
    params_check,           //
    desc_generate,          //
    desc_check,             //
    state_create,           //
    state_copy,             //
    state_free,             //
    1,                      // has_solver
    solve_move,             //
    0,                      // has_text_form
    nullptr,                // text_form_ready
    nullptr,                // text_form
    ui_create,              //
    record_free,            // ui_free
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    nullptr,                // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,          //
    move_apply,             //
    TILE_PREFERRED,         // tile_size_preferred
    size_for_tile,          //
    view_set_tile,          //
    colour_table,           //
    view_create,            //
    view_free,              //
    view_redraw,            //
    puzzle_no_duration,     // anim_duration
    puzzle_no_duration,     // flash_duration
    nullptr,                // cursor_box
    nullptr,                // key_lit
    outcome,                //
    0,                      // reserved
    nullptr,                // print_extent
    nullptr,                // print_draw
    1,                      // wants_status_line
    0,                      // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,          // behaviour_flags
};
