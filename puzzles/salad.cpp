// Salad: a latin square with holes, in two modes.  In "ABC End View" the
// clues round the grid name the first letter seen from each side; in
// "Number Ball" balls in the grid mark the cells that hold a digit.  The
// solver treats the o - n empty cells of each line as o - n extra digits of
// an ordinary latin square.
#include "puzzles/salad.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/digit_entry.h"
#include "lib/grid.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_ORDER = 3;
const int MAX_ORDER = 12;
const int MIN_SYMBOLS = 2;
const int MAX_SYMBOLS = 9;
const int TILE_PREFERRED = 40;

// What the parameter reader stores for a difficulty letter it does not know.
const int DIFF_UNKNOWN = 4;

// The interface state is the digit-entry record; its sticky choice is
// CHOICE_NONE, CHOICE_CLEAR, a symbol 1 .. 9, the ball or the cross.
enum { CHOICE_NONE = -1, CHOICE_CLEAR = 0, CHOICE_BALL = 'O' - 64, CHOICE_CROSS = 'X' - 64 };

// Cell flags of the view; a border clue uses FLAG_ERROR only.
enum {
    FLAG_HIGHLIGHT = 1,
    FLAG_PENCIL = 2,
    FLAG_ERROR = 4,
    FLAG_BALL = 8,
    FLAG_CROSS = 16,
};

struct salad_view {
    int o, n;
    int tilesize;
    unsigned char redraw_all;
    int *cell_flags;    // o * o
    int *border_flags;  // 4 * o
    unsigned char *drawn_symbols;
    int *drawn_cell_flags, *drawn_border_flags, *drawn_pencil;
    // Per line, one count per symbol 1 .. n and then the cells marked as
    // crosses: (n + 1) entries for each row and each column.
    int *row_counts, *column_counts;
};

constexpr record_cast<salad_params, puzzle_params> P;
constexpr record_cast<salad_state, puzzle_state> S;
constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<salad_view, puzzle_view> V;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The symbol number a description character names, 1 .. 9, or 0.
int symbol_of(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'I') return c - 'A' + 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Salad is a latin square with holes. Fill the square grid so that every "
    "row and every column holds each symbol exactly once; the remaining "
    "squares of each row and column stay empty.\n\n"
    "In ABC End View the symbols are letters, and the letters outside the "
    "grid name the first letter you meet when looking into that row or "
    "column from that side, passing over empty squares.\n\n"
    "In Number Ball the symbols are digits, and a ball in a square says that "
    "the square must hold a digit.\n\n"
    "Both kinds of puzzle may start with some symbols given, and with crosses "
    "that mark squares which must stay empty.\n\n"
    "Tap a square to highlight it and then press a symbol key to write that "
    "symbol, None to cross the square out, Any to mark it with a ball (it "
    "holds some symbol), or the clear key to empty it. A long tap highlights "
    "a square for pencil marks instead: the keys then note or remove "
    "candidates, None among them for an empty square. Add fills in every "
    "candidate in every open square. With no square highlighted, a key "
    "becomes the current choice and each tap on a square enters it there; a "
    "long tap pencils it. Symbols repeated in a line, too many crosses or "
    "balls, and clues that cannot be met are shown in reverse. The puzzle is "
    "solved when every row and column is complete and every clue is met.";

puzzle_params *params_new(int o, int n, int mode, int diff) {
    salad_params *p = record_new<salad_params>();
    p->o = o;
    p->n = n;
    p->mode = mode;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 3, SALAD_LETTERS, SALAD_NORMAL); }

struct preset {
    int o, n, mode, diff;
};
const preset PRESETS[] = {
    {5, 3, SALAD_LETTERS, SALAD_NORMAL}, {5, 3, SALAD_NUMBERS, SALAD_NORMAL},
    {5, 3, SALAD_LETTERS, SALAD_TRICKY}, {5, 3, SALAD_NUMBERS, SALAD_TRICKY},
    {5, 4, SALAD_LETTERS, SALAD_TRICKY}, {5, 4, SALAD_NUMBERS, SALAD_TRICKY},
    {6, 4, SALAD_LETTERS, SALAD_TRICKY}, {6, 4, SALAD_NUMBERS, SALAD_TRICKY},
    {7, 4, SALAD_LETTERS, SALAD_TRICKY}, {7, 4, SALAD_NUMBERS, SALAD_TRICKY},
    {8, 5, SALAD_LETTERS, SALAD_TRICKY}, {8, 5, SALAD_NUMBERS, SALAD_TRICKY},
};
const int NPRESETS = static_cast<int>(sizeof PRESETS / sizeof PRESETS[0]);

bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= NPRESETS) return false;
    const preset &e = PRESETS[i];
    const char *word = e.diff == SALAD_NORMAL ? "Easy" : "Tricky";
    char buf[48];
    if (e.mode == SALAD_LETTERS)
        std::snprintf(buf, sizeof buf, "Letters: %dx%d A~%c %s", e.o, e.o, 'A' + e.n - 1, word);
    else
        std::snprintf(buf, sizeof buf, "Numbers: %dx%d 1~%c %s", e.o, e.o, '0' + e.n, word);
    *title = dup_string(buf);
    *params = params_new(e.o, e.n, e.mode, e.diff);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    salad_params *p = P(pp);
    const char *s = text;
    p->o = decimal_value(s);
    while (is_digit(*s)) s++;
    if (*s == 'n') {
        s++;
        p->n = decimal_value(s);
        while (is_digit(*s)) s++;
    }
    if (*s == 'B') {
        p->mode = SALAD_NUMBERS;
        s++;
    } else if (*s == 'L') {
        p->mode = SALAD_LETTERS;
        s++;
    }
    if (*s == 'd') {
        p->diff = DIFF_UNKNOWN;
        if (s[1] == 'e')
            p->diff = SALAD_NORMAL;
        else if (s[1] == 'x')
            p->diff = SALAD_TRICKY;
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const salad_params *p = P(pp);
    char buf[48];
    int len = std::snprintf(buf, sizeof buf, "%dn%d%c", p->o, p->n,
                            p->mode == SALAD_NUMBERS ? 'B' : 'L');
    // An unknown difficulty is written as a bare "d", which reads back as
    // unknown.
    if (full)
        std::snprintf(buf + len, sizeof buf - len, "d%s",
                      p->diff == SALAD_NORMAL ? "e" : p->diff == SALAD_TRICKY ? "x" : "");
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const salad_params *p = P(pp);
    option_item *items = safe_array<option_item>(5);
    items[0] = {"Game Mode", OPT_CHOICE, const_cast<char *>(":ABC End View:Number Ball"),
                p->mode == SALAD_NUMBERS ? 1 : 0};
    items[1] = {"Size (s*s)", OPT_TEXT, decimal_text(p->o), 0};
    items[2] = {"Symbols", OPT_TEXT, decimal_text(p->n), 0};
    // A choice index always names an entry of the list.
    items[3] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Normal:Tricky"),
                p->diff == SALAD_TRICKY ? 1 : 0};
    items[4] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    puzzle_params *pp = params_default();
    salad_params *p = P(pp);
    p->mode = items[0].value == 1 ? SALAD_NUMBERS : SALAD_LETTERS;
    p->o = items[1].text ? decimal_value(items[1].text) : 0;
    p->n = items[2].text ? decimal_value(items[2].text) : 0;
    p->diff = items[3].value;
    return pp;
}

const char *params_check(const puzzle_params *pp, bool) {
    const salad_params *p = P(pp);
    if (p->n < MIN_SYMBOLS) return "Symbols must be at least 2.";
    if (p->o <= p->n) return "Symbols must be lower than the size.";
    if (p->o < MIN_ORDER) return "Size must be at least 3.";
    if (p->o > MAX_ORDER) return "Size must be at most 12.";
    if (p->n > MAX_SYMBOLS) return "Symbols must be no more than 9.";
    // The solver has deductions for the two difficulties only.
    if (p->diff != SALAD_NORMAL && p->diff != SALAD_TRICKY) return "Unknown difficulty rating";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

// Empties every clue, cell and mark of s.
void state_clear(salad_state *s) {
    const int o = s->params.o;
    const size_t cells = static_cast<size_t>(o) * o;
    std::memset(s->borders, 0, 4 * static_cast<size_t>(o));
    std::memset(s->fixed, 0, cells);
    std::memset(s->grid, 0, cells);
    std::memset(s->marks, 0, cells);
    std::memset(s->pencil, 0, cells * sizeof(int));
    s->completed = 0;
    s->auto_solved = 0;
}

salad_state *state_new(const salad_params &p) {
    salad_state *s = static_cast<salad_state *>(safe_malloc(sizeof(salad_state)));
    const int o = p.o;
    const size_t cells = static_cast<size_t>(o) * o;
    s->params = p;
    s->borders = safe_array<uint8_t>(4 * static_cast<size_t>(o));
    s->fixed = safe_array<uint8_t>(cells);
    s->grid = safe_array<uint8_t>(cells);
    s->marks = safe_array<uint8_t>(cells);
    s->pencil = safe_array<int>(cells);
    state_clear(s);
    return s;
}

salad_state *state_dup(const salad_state *s) {
    salad_state *t = state_new(s->params);
    const int o = s->params.o;
    const size_t cells = static_cast<size_t>(o) * o;
    std::memcpy(t->borders, s->borders, 4 * static_cast<size_t>(o));
    std::memcpy(t->fixed, s->fixed, cells);
    std::memcpy(t->grid, s->grid, cells);
    std::memcpy(t->marks, s->marks, cells);
    std::memcpy(t->pencil, s->pencil, cells * sizeof(int));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(salad_state *s) {
    if (!s) return;
    safe_free(s->borders);
    safe_free(s->fixed);
    safe_free(s->grid);
    safe_free(s->marks);
    safe_free(s->pencil);
    safe_free(s);
}

// One line of cells walked in order: the index of its p-th cell in the
// position's arrays, and the offset of that cell's digits in the cube.
struct line_walk {
    int cell0, cell_step, cube0, cube_step;
    int cell(int p) const { return cell0 + p * cell_step; }
    int cube(int p) const { return cube0 + p * cube_step; }
};

// The line of border clue b, walked from the clue's side: down a column
// from the top, along a row from the left, up from the bottom, back from
// the right.
inline line_walk border_walk(int o, int b) {
    const int i = b % o;
    switch (b / o) {
    case 0: return {i, o, i * o * o, o};                                 // down column i
    case 1: return {i * o, 1, i * o, o * o};                             // along row i
    case 2: return {(o - 1) * o + i, -o, (i * o + o - 1) * o, -o};       // up column i
    default: return {i * o + o - 1, -1, ((o - 1) * o + i) * o, -o * o};  // back along row i
    }
}

// The cell index of position p along the line of border clue b, counted
// from the clue's side.
int border_cell(int o, int b, int p) { return border_walk(o, b).cell(p); }

bool holds_symbol(const salad_state *s, int cell) {
    return s->grid[cell] >= 1 && s->grid[cell] <= s->params.n;
}

// Whether border clue b (non-zero) is met: the first symbol seen from its
// side is the clue.
bool border_met(const salad_state *s, int b) {
    const int o = s->params.o;
    for (int p = 0; p < o; p++) {
        const int cell = border_cell(o, b, p);
        if (holds_symbol(s, cell)) return s->grid[cell] == s->borders[b];
    }
    return false;
}

// The first symbol seen from the side of border clue b in grid (symbols,
// with 0 or SALAD_CROSS for a cell without one), or 0 when there is none.
uint8_t first_seen(const uint8_t *grid, int o, int b) {
    const line_walk w = border_walk(o, b);
    for (int p = 0; p < o; p++) {
        const uint8_t f = grid[w.cell(p)];
        if (f && f != SALAD_CROSS) return f;
    }
    return 0;
}

// Whether the border clues of columns x1, x2 and rows y1, y2 hold in grid.
bool clues_hold(const uint8_t *grid, const uint8_t *borders, int o, int x1, int x2, int y1,
                int y2) {
    for (int side = 0; side < 4; side++) {
        // Top and bottom clues belong to columns, left and right to rows.
        const int lines[2] = {side % 2 ? y1 : x1, side % 2 ? y2 : x2};
        for (int i : lines) {
            const int b = side * o + i;
            if (borders[b] && first_seen(grid, o, b) != borders[b]) return false;
        }
    }
    return true;
}

bool borders_met(const salad_state *s) {
    for (int b = 0; b < 4 * s->params.o; b++)
        if (s->borders[b] && !border_met(s, b)) return false;
    return true;
}

}  // namespace

bool salad_lines_ok(const salad_state *s) {
    const int o = s->params.o, n = s->params.n;
    std::vector<int> count(static_cast<size_t>(n) + 1);
    for (int line = 0; line < 2 * o; line++) {
        std::fill(count.begin(), count.end(), 0);
        for (int j = 0; j < o; j++) {
            const int cell = line < o ? line * o + j : j * o + (line - o);
            if (holds_symbol(s, cell)) {
                count[s->grid[cell] - 1]++;
            } else {
                if (s->marks[cell] == SALAD_BALL) return false;
                count[n]++;
            }
        }
        for (int k = 0; k < n; k++)
            if (count[k] != 1) return false;
        if (count[n] != o - n) return false;
    }
    return true;
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions

// Reads a description into s (made empty for its parameters); returns the
// first error, or null.  s may be null to check only.
const char *desc_read(const salad_params &p, const char *desc, salad_state *s) {
    const int o = p.o, n = p.n;
    const char *c = desc;
    if (p.mode != SALAD_NUMBERS) {
        int i = 0;
        for (;;) {
            if (*c == ',' || *c == '\0') {
                if (i < 4 * o) return "Description is too short.";
                if (*c == ',') c++;
                break;
            }
            if (i >= 4 * o) return "Border description is too long.";
            if (*c >= 'a' && *c <= 'z') {
                i += *c - 'a' + 1;
            } else if (int k = symbol_of(*c)) {
                if (k > n) return "Border clue is out of range.";
                if (s) s->borders[i] = static_cast<uint8_t>(k);
                i++;
            } else {
                return "Border description contains invalid characters.";
            }
            c++;
        }
    }
    int i = 0;
    for (;; c++) {
        if (*c == '\0') {
            if (i > 0 && i < o * o) return "Description is too short.";
            return nullptr;
        }
        if (i >= o * o) return "Grid description is too long.";
        if (*c >= 'a' && *c <= 'z') {
            i += *c - 'a' + 1;
        } else if (int k = symbol_of(*c)) {
            if (k > n) return "Grid clue is out of range.";
            if (s) {
                s->fixed[i] = s->grid[i] = static_cast<uint8_t>(k);
                s->marks[i] = SALAD_BALL;
            }
            i++;
        } else if (*c == SALAD_BALL || *c == SALAD_CROSS) {
            if (s) s->fixed[i] = s->marks[i] = static_cast<uint8_t>(*c);
            i++;
        } else {
            return "Grid description contains invalid characters.";
        }
    }
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // The reader relies on the sizes that params_check vouches for.
    if (const char *err = params_check(pp, false)) return err;
    return desc_read(*P(pp), desc, nullptr);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    salad_state *s = state_new(*P(pp));
    desc_read(*P(pp), desc, s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) {
    return S.opaque(state_dup(S(s)));
}

void state_free(puzzle_state *s) { state_release(S(s)); }

// The description; with_grid false leaves the grid part empty, as for the
// letter puzzles whose only clues are round the edge.
std::string desc_write(const salad_state *s, bool with_grid) {
    const int o = s->params.o;
    const bool letters = s->params.mode != SALAD_NUMBERS;
    std::string desc;
    if (letters) {
        // Runs of empty entries, every other entry its own character.
        rle_writer w;
        for (int b = 0; b < 4 * o; b++)
            if (s->borders[b])
                w.symbol(static_cast<char>('A' + s->borders[b] - 1));
            else
                w.empty();
        desc = w.finish() + ",";
    }
    if (!with_grid) return desc;
    rle_writer w;
    for (int i = 0; i < o * o; i++) {
        const uint8_t f = s->fixed[i];
        if (!f)
            w.empty();
        else if (f == SALAD_BALL || f == SALAD_CROSS)
            w.symbol(static_cast<char>(f));
        else
            w.symbol(static_cast<char>(letters ? 'A' + f - 1 : '0' + f));
    }
    return desc + w.finish();
}

// ---------------------------------------------------------------------------
// Solver

// The solver works on the position itself: its grid is the latin square's
// grid, and its marks record what the rules found.
struct salad_solver_ctx {
    salad_state *s;
    int o, n;
};

// Rules out the digits lo .. hi (1-based) in one cell's cube entries;
// returns how many were still possible.
int remove_digits(unsigned char *c, int lo, int hi) {
    int removed = 0;
    for (int d = lo; d <= hi; d++)
        if (c[d - 1]) {
            c[d - 1] = 0;
            removed++;
        }
    return removed;
}

int remove_digits(lsq_solver *sv, int cell, int lo, int hi) {
    const int o = sv->o;
    return remove_digits(sv->cube + ((cell % o) * o + cell / o) * o, lo, hi);
}

// Marks as a ball every unmarked cell that can only hold a symbol, and as a
// cross every one that can hold none.
int salad_marks_from_cube(lsq_solver *sv, salad_solver_ctx *ctx) {
    const int o = ctx->o, n = ctx->n;
    if (o == n) return 0;
    uint8_t *marks = ctx->s->marks;
    int set = 0;
    const unsigned char *c = sv->cube;
    for (int x = 0; x < o; x++)
        for (int y = 0; y < o; y++, c += o) {
            uint8_t &mark = marks[y * o + x];
            if (mark) continue;
            bool symbol = false, empty = false;
            for (int d = 0; d < n && !symbol; d++) symbol = c[d] != 0;
            for (int d = n; d < o && !empty; d++) empty = c[d] != 0;
            if (symbol && empty) continue;
            mark = symbol ? SALAD_BALL : SALAD_CROSS;
            set++;
        }
    return set;
}

// A line with all its crosses found has symbols in every other cell; one
// with all its balls found has empties in every other cell.
int salad_line_rule(lsq_solver *sv, salad_solver_ctx *ctx) {
    const int o = ctx->o, n = ctx->n;
    const uint8_t *marks = ctx->s->marks;
    int removed = 0;
    for (int line = 0; line < 2 * o; line++) {
        // Rows as seen from the left, then columns as seen from the top.
        const line_walk w = line < o ? border_walk(o, o + line) : border_walk(o, line - o);
        int crosses = 0, balls = 0;
        for (int j = 0; j < o; j++) {
            const uint8_t m = marks[w.cell(j)];
            crosses += m == SALAD_CROSS;
            balls += m == SALAD_BALL;
        }
        const bool symbols_only = crosses == o - n, empties_only = balls == n;
        if (!symbols_only && !empties_only) continue;
        for (int j = 0; j < o; j++) {
            if (marks[w.cell(j)]) continue;
            unsigned char *c = sv->cube + w.cube(j);
            removed += symbols_only ? remove_digits(c, n + 1, o) : remove_digits(c, 1, n);
        }
    }
    return removed;
}

// One border clue c seen from its side: the cells before the first symbol
// are empty, and c appears nowhere after it.
int salad_border_rule(lsq_solver *sv, salad_solver_ctx *ctx, int clue, int b) {
    if (!clue) return 0;
    const int o = ctx->o, n = ctx->n;
    const uint8_t *marks = ctx->s->marks;
    const line_walk w = border_walk(o, b);
    // The most empty cells that can still precede the first symbol: the
    // crosses already found at the far end are not among them.
    int most = o - n;
    for (int p = o - n; p < o; p++) most -= marks[w.cell(p)] == SALAD_CROSS;
    int removed = 0;
    bool all_crossed = true, forbidden = false;
    for (int p = 0; p < o; p++) {
        const uint8_t mark = marks[w.cell(p)];
        unsigned char *c = sv->cube + w.cube(p);
        if (all_crossed) {
            removed += remove_digits(c, 1, clue - 1);
            removed += remove_digits(c, clue + 1, n);
        }
        if (forbidden) removed += remove_digits(c, clue, clue);
        if (mark == SALAD_BALL || p + 1 > most) forbidden = true;
        if (mark != SALAD_CROSS) all_crossed = false;
    }
    return removed;
}

int salad_hook(lsq_solver *sv, void *vctx) {
    salad_solver_ctx *ctx = static_cast<salad_solver_ctx *>(vctx);
    const int o = ctx->o;
    int sum = salad_marks_from_cube(sv, ctx);
    if (ctx->s->params.mode != SALAD_NUMBERS) {
        const uint8_t *borders = ctx->s->borders;
        for (int i = 0; i < o; i++)
            for (int side = 0; side < 4; side++) {
                // Top, left, bottom and right clue of line i, in that order.
                const int b = side * o + i;
                sum += salad_border_rule(sv, ctx, borders[b], b);
            }
    }
    sum += salad_line_rule(sv, ctx);
    return sum > 0 ? 1 : 0;
}

int accept_all(lsq_solver *, void *) { return 1; }

void *ctx_copy(void *vctx) {
    salad_solver_ctx *c = static_cast<salad_solver_ctx *>(safe_malloc(sizeof(salad_solver_ctx)));
    *c = *static_cast<salad_solver_ctx *>(vctx);
    return c;
}

void ctx_free(void *vctx) { safe_free(vctx); }

void clear_work(salad_state *s) {
    const size_t cells = static_cast<size_t>(s->params.o) * s->params.o;
    std::memset(s->grid, 0, cells);
    std::memset(s->marks, 0, cells);
}

}  // namespace

bool salad_solve(salad_state *s, int maxdiff) {
    const int o = s->params.o, n = s->params.n;
    lsq_solver sv;
    lsq_init(&sv, s->grid, o);
    for (int cell = 0; cell < o * o; cell++) {
        const uint8_t f = s->fixed[cell];
        if (f == SALAD_BALL)
            remove_digits(&sv, cell, n + 1, o);
        else if (f == SALAD_CROSS)
            remove_digits(&sv, cell, 1, n);
        else if (f)
            lsq_place(&sv, cell % o, cell / o, f);
    }
    salad_solver_ctx ctx = {s, o, n};

    if (maxdiff < 0) {
        while (salad_marks_from_cube(&sv, &ctx) + salad_line_rule(&sv, &ctx) > 0) {
        }
        lsq_release(&sv);
        int crosses = 0;
        for (int cell = 0; cell < o * o; cell++) crosses += s->marks[cell] == SALAD_CROSS;
        return crosses == o * (o - n);
    }

    // The own rules run at level 0; the solver has no level above Tricky.
    if (maxdiff > SALAD_TRICKY) maxdiff = SALAD_TRICKY;
    lsq_user_solver_fn hooks[SALAD_TRICKY + 1] = {salad_hook, nullptr};
    const int r = lsq_solve(&sv, maxdiff, 0, 1, 1, 1, 10, hooks, accept_all, &ctx, ctx_copy,
                            ctx_free);
    lsq_release(&sv);
    // The empties of a line are interchangeable, so the solver may leave
    // them unfinished; only a contradiction it proves counts against the
    // grid.  A grid that breaks a border clue is no solution either.
    return r != LSQ_IMPOSSIBLE && salad_lines_ok(s) && borders_met(s);
}

bool salad_second_solution_near(const salad_state *s, const uint8_t *square) {
    const int o = s->params.o, n = s->params.n;
    if (o < 1 || o > MAX_ORDER || n < 1 || n > MAX_SYMBOLS) return false;
    // at[y * n + k - 1]: the column of symbol k in row y.
    int at[MAX_ORDER * MAX_SYMBOLS];
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            const uint8_t k = square[y * o + x];
            if (k >= 1 && k <= n) at[y * n + k - 1] = x;
        }
    uint8_t g[MAX_ORDER * MAX_ORDER];
    std::memcpy(g, square, static_cast<size_t>(o) * o);
    for (int y1 = 0; y1 < o; y1++)
        for (int y2 = y1 + 1; y2 < o; y2++)
            for (int k = 1; k <= n; k++) {
                const int x1 = at[y1 * n + k - 1], x2 = at[y2 * n + k - 1];
                const int c11 = y1 * o + x1, c12 = y1 * o + x2, c21 = y2 * o + x1,
                          c22 = y2 * o + x2;
                // Symbol k moves to the other two corners of its rectangle
                // when both are empty, or trades places with a higher symbol
                // found in both (each pair of symbols is tried once).
                const uint8_t other = g[c12];
                if (g[c21] != other || (other != SALAD_CROSS && other <= k)) continue;
                if (s->fixed[c11] || s->fixed[c12] || s->fixed[c21] || s->fixed[c22]) continue;
                std::swap(g[c11], g[c12]);
                std::swap(g[c21], g[c22]);
                const bool hold = clues_hold(g, s->borders, o, x1, x2, y1, y2);
                std::swap(g[c11], g[c12]);
                std::swap(g[c21], g[c22]);
                if (hold) return true;
            }
    return false;
}

namespace {

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *, const char **error) {
    salad_state *s = state_dup(S(s0));
    const int o = s->params.o;
    if (!salad_solve(s, SALAD_TRICKY)) {
        state_release(s);
        if (error) *error = "No solution found.";
        return nullptr;
    }
    std::string move = "S";
    for (int cell = 0; cell < o * o; cell++)
        move += holds_symbol(s, cell) && s->marks[cell] != SALAD_CROSS
                    ? static_cast<char>('0' + s->grid[cell])
                    : 'X';
    state_release(s);
    return dup_string(move.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// Takes away each clue in turn, in a random order, and puts it back when
// the puzzle no longer solves without it.
void salad_remove_clues(salad_state *s, rng *r, uint8_t *clues, int count, int maxdiff) {
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) order[i] = i;
    shuffle_array(order.data(), count, sizeof(int), r);
    for (int i : order) {
        const uint8_t kept = clues[i];
        if (!kept) continue;
        clues[i] = 0;
        clear_work(s);
        if (!salad_solve(s, maxdiff)) clues[i] = kept;
    }
}

// The square's digits 1 .. n as given symbols, the higher ones as crosses.
void fill_from_square(salad_state *s, const unsigned char *sq) {
    const int o = s->params.o, n = s->params.n;
    for (int cell = 0; cell < o * o; cell++)
        s->fixed[cell] = sq[cell] <= n ? sq[cell] : static_cast<uint8_t>(SALAD_CROSS);
}

// Number Ball: weakens the full clue set cell by cell; false when the
// result is too easy.
bool attempt_numbers(salad_state *s, rng *r, int diff) {
    const int o = s->params.o;
    std::vector<int> order(static_cast<size_t>(o) * o);
    for (int i = 0; i < o * o; i++) order[i] = i;
    shuffle_array(order.data(), o * o, sizeof(int), r);
    for (int cell : order) {
        const uint8_t kept = s->fixed[cell];
        if (!kept) continue;
        const uint8_t weaker = kept == SALAD_BALL || kept == SALAD_CROSS ? 0 : SALAD_BALL;
        s->fixed[cell] = weaker;
        clear_work(s);
        if (!salad_solve(s, diff)) {
            s->fixed[cell] = kept;
            continue;
        }
        if (weaker == SALAD_BALL) {
            s->fixed[cell] = 0;
            clear_work(s);
            if (!salad_solve(s, diff)) s->fixed[cell] = SALAD_BALL;
        }
    }
    clear_work(s);
    return !salad_solve(s, -1);
}

// Letter puzzles up to this order have clues round the edge only.
const int LETTERS_EDGE_ONLY = 7;

// ABC End View: border clues from the square, then as few as still solve;
// larger grids also keep as few given symbols and crosses as they need.
bool attempt_letters(salad_state *s, rng *r, int diff) {
    const int o = s->params.o;
    for (int b = 0; b < 4 * o; b++) s->borders[b] = first_seen(s->fixed, o, b);
    if (o > LETTERS_EDGE_ONLY) {
        salad_remove_clues(s, r, s->fixed, o * o, diff);
    } else {
        uint8_t square[MAX_ORDER * MAX_ORDER];
        std::memcpy(square, s->fixed, static_cast<size_t>(o) * o);
        std::memset(s->fixed, 0, static_cast<size_t>(o) * o);
        // Most squares share their border clues with a neighbour one swap
        // away.  The solver's deductions hold in every solution, so it
        // cannot finish such a grid: the square is given up at once, as
        // the solver would give it up.
        if (salad_second_solution_near(s, square)) return false;
        clear_work(s);
        if (!salad_solve(s, diff)) return false;
    }
    salad_remove_clues(s, r, s->borders, 4 * o, diff);
    return true;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const salad_params &p = *P(pp);
    // One position serves every attempt.
    salad_state *s = state_new(p);
    for (;;) {
        state_clear(s);
        unsigned char *sq = lsq_generate(p.o, r);
        fill_from_square(s, sq);
        safe_free(sq);
        const bool ok = p.mode == SALAD_NUMBERS ? attempt_numbers(s, r, p.diff)
                                                : attempt_letters(s, r, p.diff);
        if (ok) {
            const bool edge_only = p.mode != SALAD_NUMBERS && p.o <= LETTERS_EDGE_ONLY;
            char *desc = dup_string(desc_write(s, !edge_only).c_str());
            state_release(s);
            return desc;
        }
    }
}

// ---------------------------------------------------------------------------
// Moves

// "x,y,c" after the move letter, as "%d,%d,%c" reads it.
bool scan_cell_move(const char *p, int *x, int *y, char *c) {
    if (!decimal_read(&p, x) || *p++ != ',') return false;
    if (!decimal_read(&p, y) || *p++ != ',') return false;
    if (!*p) return false;
    *c = *p;
    return true;
}

int all_candidates(const salad_state *s, int cell) {
    const int n = s->params.n;
    return ((1 << n) - 1) | (s->marks[cell] == SALAD_BALL ? 0 : 1 << n);
}

// The cells the "M" move fills with candidates: no symbol and no cross.
bool takes_candidates(const salad_state *s, int cell) {
    return !holds_symbol(s, cell) && s->marks[cell] != SALAD_CROSS;
}

// Applies an "R" or "P" move to cell of s; false when it does not apply.
bool apply_cell_move(salad_state *s, bool pencil, int cell, char c) {
    const int n = s->params.n;
    int k = 0;
    if (c >= '1' && c <= '9') {
        k = c - '0';
        if (k > n) return false;
    } else if (c != SALAD_CROSS && c != SALAD_BALL && c != '-') {
        return false;
    }
    uint8_t &grid = s->grid[cell], &mark = s->marks[cell];
    const bool fixed_ball = s->fixed[cell] == SALAD_BALL;
    if (c == '-') {
        if (!grid && mark != SALAD_CROSS) s->pencil[cell] = 0;
        grid = 0;
        mark = fixed_ball ? SALAD_BALL : 0;
    } else if (pencil) {
        if (k)
            s->pencil[cell] ^= 1 << (k - 1);
        else if (c == SALAD_CROSS)
            s->pencil[cell] ^= 1 << n;
        else if (mark == 0 || fixed_ball)
            mark = SALAD_BALL;
        else if (mark == SALAD_BALL)
            mark = 0;
    } else if (k) {
        if (grid == k) {
            grid = 0;
            mark = fixed_ball ? SALAD_BALL : 0;
        } else {
            grid = static_cast<uint8_t>(k);
            mark = SALAD_BALL;
        }
    } else if (c == SALAD_CROSS) {
        grid = 0;
        mark = mark == SALAD_CROSS ? 0 : SALAD_CROSS;
    } else {
        // A ball: a symbol gives way to it, and an empty cell's ball
        // comes and goes, unless the ball is given.
        if (grid || fixed_ball)
            mark = SALAD_BALL;
        else
            mark = mark == SALAD_BALL ? 0 : SALAD_BALL;
        grid = 0;
    }
    return true;
}

puzzle_state *move_apply(const puzzle_state *cs, const char *move) {
    const salad_state *old = S(cs);
    const int o = old->params.o, n = old->params.n;
    const char letter = move[0];
    if (letter == 'R' || letter == 'P') {
        int x, y;
        char c;
        if (!scan_cell_move(move + 1, &x, &y, &c) || x < 0 || x >= o || y < 0 || y >= o)
            return nullptr;
        salad_state *s = state_dup(old);
        if (!apply_cell_move(s, letter == 'P', y * o + x, c)) {
            state_release(s);
            return nullptr;
        }
        s->completed = salad_lines_ok(s) && borders_met(s);
        s->auto_solved = 0;
        return S.opaque(s);
    }
    if (letter == 'M') {
        salad_state *s = state_dup(old);
        for (int cell = 0; cell < o * o; cell++)
            if (takes_candidates(s, cell)) s->pencil[cell] = all_candidates(s, cell);
        return S.opaque(s);
    }
    if (letter == 'S') {
        salad_state *s = state_dup(old);
        for (int cell = 0; cell < o * o; cell++) {
            const char c = move[1 + cell];  // the end of the text stops here too
            if (c >= '1' && c <= '0' + n) {
                s->grid[cell] = static_cast<uint8_t>(c - '0');
                s->marks[cell] = SALAD_BALL;
            } else if (c == SALAD_CROSS) {
                s->grid[cell] = 0;
                s->marks[cell] = SALAD_CROSS;
            } else {
                state_release(s);
                return nullptr;
            }
        }
        s->completed = s->auto_solved = 1;
        return S.opaque(s);
    }
    return nullptr;
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

key_binding *key_list(const puzzle_params *pp, int *n) {
    const salad_params *p = P(pp);
    const bool numbers = p->mode == SALAD_NUMBERS;
    const int count = p->n + (numbers ? 4 : 3);
    key_binding *keys = safe_array<key_binding>(count);
    int k = 0;
    for (int i = 0; i < p->n; i++) keys[k++] = {nullptr, (numbers ? '1' : 'A') + i};
    keys[k++] = {dup_string("None"), SALAD_CROSS};
    if (numbers) keys[k++] = {dup_string("Any"), SALAD_BALL};
    keys[k++] = {nullptr, 8};
    keys[k++] = {dup_string("Add"), '+'};
    *n = count;
    return keys;
}

bool key_lit(const puzzle_ui *pu, int key) {
    const digit_entry_ui *ui = U(pu);
    if (key == 8) return ui->digit == CHOICE_CLEAR;
    if (key >= '1' && key <= '9') return key - '0' == ui->digit;
    if (key >= 'A' && key <= 'X') return key - 64 == ui->digit;
    return false;
}

// The grid inside a border of one tile that holds the clues.
grid_geometry geometry(int o, int tile) { return {o, o, tile, tile}; }

// A cell the player may write in: nothing fixed there, or a ball.
bool is_free(const salad_state *s, int cell) {
    return s->fixed[cell] == 0 || s->fixed[cell] == SALAD_BALL;
}

char choice_char(int digit) {
    if (digit == CHOICE_CROSS) return SALAD_CROSS;
    if (digit == CHOICE_BALL) return SALAD_BALL;
    if (digit == CHOICE_CLEAR) return '-';
    return static_cast<char>('0' + digit);
}

// "+": pencil every candidate, when that changes anything.
char *plus_rule(const salad_state *s, int button) {
    if (button != '+') return nullptr;
    const int o = s->params.o;
    for (int cell = 0; cell < o * o; cell++)
        if (takes_candidates(s, cell)) {
            const int all = all_candidates(s, cell);
            if ((s->pencil[cell] & all) != all) return dup_string("M");
        }
    return nullptr;
}

char *key_to_move(const salad_state *s, digit_entry_ui *ui, int b) {
    const int o = s->params.o, n = s->params.n;
    int k = -1;
    if (b >= '1' && b <= '9')
        k = b - '0';
    else if (b >= 'A' && b <= 'I')
        k = b - 64;
    const bool symbol_key = k > 0;
    if (b == SALAD_BALL) k = CHOICE_BALL;
    if (b == SALAD_CROSS) k = CHOICE_CROSS;
    if (b == 8) k = CHOICE_CLEAR;

    if (!ui->hshow || ui->hx < 0 || ui->hx >= o || ui->hy < 0 || ui->hy >= o) {
        if (k < 0) return plus_rule(s, b);
        // A symbol the puzzle does not have cannot be entered.
        if (symbol_key && k > n) return nullptr;
        digit_entry_choose(ui, k);
        return ui_update();
    }
    const int cell = ui->hy * o + ui->hx;
    if (!is_free(s, cell)) return plus_rule(s, b);
    const char letter = ui->hpencil ? 'P' : 'R';
    const bool fixed_ball = s->fixed[cell] == SALAD_BALL;
    char *move;
    if (symbol_key) {
        if (k > n) return nullptr;
        move = digit_entry_move_symbol(letter, ui->hx, ui->hy, static_cast<char>('0' + k));
    } else if (b == 8) {
        move = digit_entry_move_symbol(letter, ui->hx, ui->hy, '-');
    } else if (b == SALAD_CROSS) {
        if (fixed_ball) return nullptr;
        move = digit_entry_move_symbol(letter, ui->hx, ui->hy, SALAD_CROSS);
    } else if (b == SALAD_BALL) {
        if (fixed_ball || holds_symbol(s, cell)) {
            if (ui->hpencil) return nullptr;
            move = digit_entry_move_symbol('R', ui->hx, ui->hy, SALAD_BALL);
        } else {
            move = digit_entry_move_symbol(letter, ui->hx, ui->hy, SALAD_BALL);
        }
    } else {
        return plus_rule(s, b);
    }
    if (!ui->hcursor && !ui->hpencil) ui->hshow = 0;
    return move;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool alt) {
    const salad_state *s = S(ps);
    digit_entry_ui *ui = U(pu);
    const int o = s->params.o;
    const int b = button & ~INPUT_MOD_MASK;
    const grid_geometry g = geometry(o, V(pv)->tilesize);
    if (g.tile <= 0) return nullptr;
    int tx, ty;
    const bool inside = g.cell_at(px, py, &tx, &ty);

    if (!inside) {
        if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
            ui->hshow = ui->hpencil = 0;
            ui->digit = CHOICE_NONE;
            return ui_update();
        }
        return key_to_move(s, ui, b);
    }

    const int cell = ty * o + tx;
    const bool free_cell = is_free(s, cell);
    if (digit_entry_places(ui, b, alt) && free_cell)
        return digit_entry_move_symbol('R', tx, ty, choice_char(ui->digit));
    if (b == INPUT_PRESS_PRIMARY) {
        if (ui->digit < 0) {
            if (ui->hshow && !ui->hpencil && ui->hx == tx && ui->hy == ty) {
                ui->hshow = 0;
            } else if (free_cell) {
                ui->hx = tx;
                ui->hy = ty;
                ui->hshow = 1;
                ui->hpencil = 0;
            }
        } else {
            ui->dragging = 0;
        }
        ui->hcursor = 0;
        return ui_update();
    }
    if (b == INPUT_PRESS_SECONDARY) {
        if (ui->digit >= 0 && free_cell)
            return digit_entry_move_symbol('P', tx, ty, choice_char(ui->digit));
        if (ui->hshow && ui->hpencil && ui->hx == tx && ui->hy == ty) {
            ui->hshow = 0;
        } else if (free_cell && !holds_symbol(s, cell)) {
            ui->hx = tx;
            ui->hy = ty;
            ui->hshow = 1;
            ui->hpencil = 1;
        }
        ui->digit = CHOICE_NONE;
        return ui_update();
    }
    if (b == INPUT_DRAG_PRIMARY) ui->dragging = 1;
    return key_to_move(s, ui, b);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_UNUSED_1,
    COL_HIGHLIGHT,
    COL_GRID,
    COL_BORDER_CLUE,
    COL_PENCIL,
    COL_GIVEN_SYMBOL,
    COL_GIVEN_BALL,
    COL_BALL_INSIDE,
    COL_GIVEN_CROSS,
    COL_PLAYER_SYMBOL,
    COL_PLAYER_BALL,
    COL_UNUSED_12,
    COL_PLAYER_CROSS,
    COL_ERROR_CELL,
    COL_ERROR_CLUE,
    COL_ON_ERROR,
    COL_BALL_ON_ERROR,
    COL_UNUSED_18,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->o, P(pp)->o, tile, 2 * tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->tilesize = tile;
    V(pv)->redraw_all = 1;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.75f, 0.75f, 0.75f}, {0.75f, 0.75f, 0.75f}, {0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {0.9f, 0.9f, 0.9f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f},    {1.0f, 1.0f, 1.0f},    {0.5f, 0.5f, 0.5f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const salad_state *s = S(ps);
    const int o = s->params.o, n = s->params.n;
    const size_t cells = static_cast<size_t>(o) * o, borders = 4 * static_cast<size_t>(o);
    const size_t counts = static_cast<size_t>(o) * (n + 1);
    salad_view *v = static_cast<salad_view *>(safe_malloc(sizeof(salad_view)));
    v->o = o;
    v->n = n;
    v->tilesize = TILE_PREFERRED;
    v->redraw_all = 1;
    v->cell_flags = safe_array<int>(cells);
    v->border_flags = safe_array<int>(borders);
    v->drawn_symbols = safe_array<unsigned char>(cells);
    v->drawn_cell_flags = safe_array<int>(cells);
    v->drawn_border_flags = safe_array<int>(borders);
    v->drawn_pencil = safe_array<int>(cells);
    v->row_counts = safe_array<int>(counts);
    v->column_counts = safe_array<int>(counts);
    std::memset(v->cell_flags, 0, cells * sizeof(int));
    std::memset(v->border_flags, 0, borders * sizeof(int));
    std::memset(v->drawn_symbols, 0, cells);
    std::memset(v->drawn_pencil, 0, cells * sizeof(int));
    for (size_t i = 0; i < cells; i++) v->drawn_cell_flags[i] = -1;
    for (size_t i = 0; i < borders; i++) v->drawn_border_flags[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    salad_view *v = V(pv);
    safe_free(v->cell_flags);
    safe_free(v->border_flags);
    safe_free(v->drawn_symbols);
    safe_free(v->drawn_cell_flags);
    safe_free(v->drawn_border_flags);
    safe_free(v->drawn_pencil);
    safe_free(v->row_counts);
    safe_free(v->column_counts);
    safe_free(v);
}

// The candidates of one cell in a square of side size at (left, top): the
// n symbols and "empty", in rows of at least three.
void salad_draw_pencil(canvas *cv, int n, int candidates, char base, int size, int left,
                       int top) {
    const int m = n + 1;
    int c = 1;
    while (c * c < m) c++;
    if (c < 3) c = 3;
    int r = (m + c - 1) / c;
    if (r < 2) r = 2;
    const int k = r > c ? r : c;
    const int fontsize = size / (((11 - k) * k) / 8);
    for (int j = 0; j <= n; j++) {
        if (!(candidates & (1 << j))) continue;
        const char text[2] = {j == n ? 'X' : static_cast<char>(base + j + 1), '\0'};
        const int x = left + (((j % c) * 4 + 3) * size) / (4 * c + 2);
        const int y = top + (((j / c) * 4 + 3) * size) / (4 * r + 2);
        canvas_text(cv, x, y, FONT_VARIABLE_BOLD, fontsize, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    COL_PENCIL, text);
    }
}

void draw_cell(canvas *cv, const salad_view *v, const salad_state *s, int cell) {
    const int o = s->params.o, T = v->tilesize;
    const bool numbers = s->params.mode == SALAD_NUMBERS;
    const int x = cell % o, y = cell / o;
    const int X = (x + 1) * T, Y = (y + 1) * T;
    const int flags = v->cell_flags[cell];
    const uint8_t f = s->fixed[cell];
    const bool given_symbol = f && f != SALAD_BALL && f != SALAD_CROSS;
    const bool symbol = holds_symbol(s, cell);

    canvas_mark_dirty(cv, X, Y, T, T);
    canvas_fill_rect(cv, X, Y, T, T, (flags & FLAG_ERROR) ? COL_ERROR_CELL : COL_BACKGROUND);
    if (flags & FLAG_PENCIL) {
        const int corner[6] = {X, Y, X + T / 2, Y, X, Y + T / 2};
        canvas_polygon(cv, corner, 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
    } else if (flags & FLAG_HIGHLIGHT) {
        canvas_fill_rect(cv, X, Y, T, T, COL_HIGHLIGHT);
    }
    const int outline[8] = {X, Y - 1, X + T, Y - 1, X + T, Y + T - 1, X, Y + T - 1};
    canvas_polygon(cv, outline, 4, -1, COL_GRID);

    if ((flags & FLAG_BALL) && (numbers || !symbol)) {
        int inside, ring;
        if (!numbers) {
            inside = COL_BALL_INSIDE;
            ring = (flags & FLAG_HIGHLIGHT) ? COL_PLAYER_BALL
                   : (flags & FLAG_ERROR)   ? COL_BALL_ON_ERROR
                   : f == SALAD_BALL        ? COL_GIVEN_BALL
                                            : COL_PLAYER_BALL;
        } else if (flags & FLAG_HIGHLIGHT) {
            inside = COL_HIGHLIGHT;
            ring = COL_PLAYER_BALL;
        } else if (flags & FLAG_ERROR) {
            inside = COL_ERROR_CELL;
            ring = COL_BALL_ON_ERROR;
        } else {
            inside = COL_BACKGROUND;
            ring = f == SALAD_BALL ? COL_GIVEN_BALL : COL_PLAYER_BALL;
        }
        const int cx = X + T / 2, cy = Y + T / 2;
        canvas_circle(cv, cx, cy, static_cast<int>(0.4 * T), ring, ring);
        canvas_circle(cv, cx, cy, static_cast<int>(0.38 * T), inside, ring);
    } else if (flags & FLAG_CROSS) {
        const float thick = T < 22 ? 1.0f : 2.5f;
        const int colour = (flags & FLAG_ERROR)       ? COL_ON_ERROR
                           : (flags & FLAG_HIGHLIGHT) ? COL_PLAYER_SYMBOL
                           : f == SALAD_CROSS         ? COL_GIVEN_CROSS
                                                      : COL_PLAYER_CROSS;
        const float lo = 0.2f * T, hi = 0.8f * T;
        canvas_thick_line(cv, thick, X + lo, Y + lo, X + hi, Y + hi, colour);
        canvas_thick_line(cv, thick, X + lo, Y + hi, X + hi, Y + lo, colour);
    }

    if (symbol) {
        const int k = s->grid[cell];
        const char text[2] = {static_cast<char>(numbers ? '0' + k : 'A' + k - 1), '\0'};
        const int colour = (flags & FLAG_ERROR)       ? COL_ON_ERROR
                           : (flags & FLAG_HIGHLIGHT) ? COL_PLAYER_SYMBOL
                           : given_symbol             ? COL_GIVEN_SYMBOL
                                                      : COL_PLAYER_SYMBOL;
        canvas_text(cv, X + T / 2, Y + T / 2, given_symbol ? FONT_VARIABLE_BOLD : FONT_VARIABLE,
                    T / 2, ALIGN_HCENTRE | ALIGN_VCENTRE, colour, text);
    } else if (!(flags & FLAG_CROSS)) {
        const char base = numbers ? '0' : 'A' - 1;
        if (flags & FLAG_BALL)
            salad_draw_pencil(cv, s->params.n, s->pencil[cell], base, static_cast<int>(0.8 * T),
                              static_cast<int>((x + 1.1) * T), static_cast<int>((y + 1.1) * T));
        else
            salad_draw_pencil(cv, s->params.n, s->pencil[cell], base, T, X, Y);
    }
}

void draw_border(canvas *cv, const salad_view *v, const salad_state *s, int b) {
    const int o = s->params.o, T = v->tilesize;
    const int side = b / o, i = b % o;
    const int X = side == 1 ? 0 : side == 3 ? (o + 1) * T : (i + 1) * T;
    const int Y = side == 0 ? 0 : side == 2 ? (o + 1) * T : (i + 1) * T;
    const bool error = v->border_flags[b] & FLAG_ERROR;
    const int k = s->borders[b];
    int rx = X, ry = Y, rs = T - 1;
    if (side == 3) {
        rx = X + 1;
        ry = Y + 1;
        rs = T - 2;
    }
    canvas_fill_rect(cv, rx, ry, rs, rs, error ? COL_ERROR_CLUE : COL_BACKGROUND);
    canvas_mark_dirty(cv, rx, ry, rs, rs);
    const char text[2] = {
        static_cast<char>(s->params.mode == SALAD_NUMBERS ? '0' + k : 'A' + k - 1), '\0'};
    canvas_text(cv, X + T / 2, Y + T / 2, FONT_VARIABLE_BOLD, T / 2,
                ALIGN_HCENTRE | ALIGN_VCENTRE, error ? COL_ON_ERROR : COL_BORDER_CLUE, text);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    salad_view *v = V(pv);
    const salad_state *s = S(ps);
    const digit_entry_ui *ui = U(pu);
    const int o = s->params.o, n = s->params.n;
    // A view belongs to one game; another size is not drawn.
    if (o != v->o || n != v->n) return;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));

    // Symbols and crosses per row and column, and the balls without a
    // symbol and all symbols per line for the ball errors.
    const size_t counts = static_cast<size_t>(o) * (n + 1);
    std::memset(v->row_counts, 0, counts * sizeof(int));
    std::memset(v->column_counts, 0, counts * sizeof(int));
    std::vector<int> row_balls(o), column_balls(o), row_symbols(o), column_symbols(o);
    for (int cell = 0; cell < o * o; cell++) {
        const int x = cell % o, y = cell / o;
        if (s->marks[cell] == SALAD_CROSS) {
            v->row_counts[y * (n + 1) + n]++;
            v->column_counts[x * (n + 1) + n]++;
        }
        if (holds_symbol(s, cell)) {
            const int k = s->grid[cell];
            v->row_counts[y * (n + 1) + k - 1]++;
            v->column_counts[x * (n + 1) + k - 1]++;
            row_symbols[y]++;
            column_symbols[x]++;
        } else if (s->marks[cell] == SALAD_BALL) {
            row_balls[y]++;
            column_balls[x]++;
        }
    }

    for (int cell = 0; cell < o * o; cell++) {
        const int x = cell % o, y = cell / o;
        int flags = 0;
        if (ui->hshow && ui->hx == x && ui->hy == y)
            flags |= ui->hpencil ? FLAG_PENCIL : FLAG_HIGHLIGHT;
        const uint8_t mark = s->marks[cell];
        bool error = false;
        if (mark == SALAD_CROSS)
            error = v->row_counts[y * (n + 1) + n] > o - n ||
                    v->column_counts[x * (n + 1) + n] > o - n;
        if (holds_symbol(s, cell)) {
            const int k = s->grid[cell];
            error = error || v->row_counts[y * (n + 1) + k - 1] >= 2 ||
                    v->column_counts[x * (n + 1) + k - 1] >= 2;
        } else if (mark == SALAD_BALL) {
            error = error || row_balls[y] > n - row_symbols[y] ||
                    column_balls[x] > n - column_symbols[x];
        }
        if (error) flags |= FLAG_ERROR;
        if (mark == SALAD_BALL) flags |= FLAG_BALL;
        if (mark == SALAD_CROSS) flags |= FLAG_CROSS;
        v->cell_flags[cell] = flags;
    }

    for (int b = 0; b < 4 * o; b++) {
        v->border_flags[b] = 0;
        if (!s->borders[b]) continue;
        for (int p = 0; p < o; p++) {
            const int cell = border_cell(o, b, p);
            if (!holds_symbol(s, cell) && s->marks[cell] == SALAD_CROSS) continue;
            if (holds_symbol(s, cell) && s->grid[cell] != s->borders[b])
                v->border_flags[b] = FLAG_ERROR;
            break;
        }
    }

    for (int cell = 0; cell < o * o; cell++) {
        if (!v->redraw_all && v->cell_flags[cell] == v->drawn_cell_flags[cell] &&
            s->grid[cell] == v->drawn_symbols[cell] && s->pencil[cell] == v->drawn_pencil[cell])
            continue;
        v->drawn_cell_flags[cell] = v->cell_flags[cell];
        v->drawn_symbols[cell] = s->grid[cell];
        v->drawn_pencil[cell] = s->pencil[cell];
        draw_cell(cv, v, s, cell);
    }
    // Clues are drawn again with everything else after a change of size,
    // when the screen behind them has been cleared.
    for (int b = 0; b < 4 * o; b++) {
        if (!s->borders[b]) continue;
        if (!v->redraw_all && v->border_flags[b] == v->drawn_border_flags[b]) continue;
        v->drawn_border_flags[b] = v->border_flags[b];
        draw_border(cv, v, s, b);
    }
    v->redraw_all = 0;
}

}  // namespace

const puzzle_ops salad = {
    "Salad",            // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<salad_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    1,                  // has_solver
    solve_move,         //
    0,                  // has_text_form
    nullptr,            // text_form_ready
    nullptr,            // text_form
    digit_entry_ui_create,  // ui_create
    record_free,            // ui_free
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    key_list,           //
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,      //
    move_apply,         //
    TILE_PREFERRED,     // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    key_lit,            //
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,      // behaviour_flags
};
