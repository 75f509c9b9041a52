// Sticks: a placement puzzle on a grid of up to 12 x 12 white and black
// cells.  Each white cell holds a stick across or down; sticks of one
// direction that touch join into lines; white numbers give their line's
// length, black numbers the lines that end against them.
#include "puzzles/sticks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MAX_SIDE = 12;
const int TILE_PREFERRED = 32;
const int STICKS = STICKS_HORIZONTAL | STICKS_VERTICAL;

// A number read from a description is held here: no line is that long and
// no black cell has that many sides, so it means the same as any larger one.
const int NUMBER_CAP = 99999;

enum {
    SYM_NONE = 0,
    SYM_MIRROR_2 = 1,
    SYM_ROTATE_2 = 2,
    SYM_MIRROR_4 = 3,
    SYM_ROTATE_4 = 4,
};

struct sticks_params {
    int w, h;
    int black;  // per cent of black cells
    int symmetry;
};

// The interface modes.
enum { MODE_IDLE = 0, MODE_PRESSED = 1, MODE_LAYING = 2, MODE_ERASING = 3 };

struct sticks_ui {
    int min_x, min_y, max_x, max_y;  // the pointer's extent since the press or the last stick
    unsigned char mode;
    int *cells;             // the stroke's cells, room for w * h
    unsigned char *orient;  // their new sticks (0, horizontal or vertical)
    int count;
    int capacity;
};

struct sticks_view {
    int tile;
    int n;
    unsigned char *drawn;  // cell value last drawn, 0xff at first
};

constexpr record_cast<sticks_params, puzzle_params> P;
constexpr record_cast<sticks_state, puzzle_state> S;
constexpr record_cast<sticks_ui, puzzle_ui> U;
constexpr record_cast<sticks_view, puzzle_view> V;

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Sticks is played on a grid of white and black squares. Put a stick in "
    "every white square, either across or down. Sticks of the same direction "
    "in neighbouring squares join up into one line.\n\n"
    "- A number in a white square is the length of the line through it, and "
    "no line may pass through two numbers.\n"
    "- A number in a black square is how many lines end against it: lines "
    "across in the squares to its left and right, lines down in the squares "
    "above and below it.\n\n"
    "Tap a square to put a stick down in it, tap again to turn it across and "
    "once more to clear it; a long tap goes the other way round. Or draw a "
    "stroke across or down over squares to lay a line of sticks in one go; a "
    "stroke that starts along a stick already there rubs out every stick it "
    "passes. Squares in error are shaded.";

puzzle_params *params_new(int w, int h, int black, int symmetry) {
    sticks_params *p = record_new<sticks_params>();
    p->w = w;
    p->h = h;
    p->black = black;
    p->symmetry = symmetry;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(7, 7, 20, SYM_ROTATE_2); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[] = {5, 7, 10};
    if (i < 0 || i >= 3) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d", sizes[i], sizes[i]);
    *title = dup_string(buf);
    *params = params_new(sizes[i], sizes[i], 20, SYM_ROTATE_2);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    sticks_params *p = P(pp);
    p->w = decimal_value(text);
    const char *s = text;
    while (*s >= '0' && *s <= '9') s++;
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        while (*s >= '0' && *s <= '9') s++;
    }
    if (*s == 'b') {
        s++;
        p->black = decimal_value(s);
        while (*s >= '0' && *s <= '9') s++;
    }
    if (*s == 's') {
        p->symmetry = decimal_value(s + 1);
    } else if (p->symmetry == SYM_ROTATE_4 && p->w != p->h) {
        p->symmetry = SYM_ROTATE_2;
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const sticks_params *p = P(pp);
    char buf[64];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%db%ds%d", p->w, p->h, p->black, p->symmetry);
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const sticks_params *p = P(pp);
    option_item *items = safe_array<option_item>(5);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"% of black squares", OPT_CHOICE,
                const_cast<char *>(":10%:20%:30%:40%:50%:60%:70%:80%"), (p->black - 10) / 10};
    items[3] = {
        "Symmetry", OPT_CHOICE,
        const_cast<char *>(":None:2-way mirror:2-way rotational:4-way mirror:4-way rotational"),
        p->symmetry};
    items[4] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), 10 * items[2].value + 10,
                      items[3].value);
}

const char *params_check(const puzzle_params *pp, bool full) {
    const sticks_params *p = P(pp);
    if (p->w < 2 || p->h < 2) return "Width and height must be at least 2";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 12";
    if (full) {
        if (p->black < 10 || p->black > 80)
            return "Percentage of black squares must be between 10% and 80%";
        if (p->w != p->h && p->symmetry == SYM_ROTATE_4)
            return "4-fold symmetry is only available with square grids";
        if (p->symmetry < SYM_NONE || p->symmetry > SYM_ROTATE_4) return "Unknown symmetry type";
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

sticks_state *state_new(int w, int h) {
    sticks_state *s = static_cast<sticks_state *>(safe_malloc(sizeof(sticks_state)));
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->cells = safe_array<unsigned char>(n);
    std::memset(s->cells, 0, n);
    s->numbers = safe_array<int>(n);
    for (size_t i = 0; i < n; i++) s->numbers[i] = -1;
    s->completed = s->auto_solved = 0;
    return s;
}

sticks_state *state_dup(const sticks_state *s) {
    sticks_state *t = state_new(s->w, s->h);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->cells, s->cells, n);
    std::memcpy(t->numbers, s->numbers, sizeof(int) * n);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(sticks_state *s) {
    if (!s) return;
    safe_free(s->cells);
    safe_free(s->numbers);
    safe_free(s);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits at p as a number held at NUMBER_CAP; p is moved past them.
int read_number(const char *&p) {
    int v = 0;
    while (is_digit(*p)) {
        v = v * 10 + (*p++ - '0');
        if (v > NUMBER_CAP) v = NUMBER_CAP;
    }
    return v;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const int n = P(pp)->w * P(pp)->h;
    int cells = 0;  // held at n + 1 once past the end: the verdict is the same
    for (const char *p = desc; *p;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            cells += c - 'a' + 1;
            p++;
        } else if (c == 'B') {
            p++;
            if (!is_digit(*p)) cells++;
        } else if (is_digit(c)) {
            read_number(p);
            cells++;
        } else if (c == '_') {
            p++;
        } else {
            return "Description contains invalid characters";
        }
        if (cells > n) cells = n + 1;
    }
    if (cells < n) return "Description is too short";
    if (cells > n) return "Description is too long";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    sticks_state *s = state_new(P(pp)->w, P(pp)->h);
    const int n = s->w * s->h;
    int pos = 0;
    for (const char *p = desc; *p && pos < n;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            pos += c - 'a' + 1;
            p++;
        } else if (c == 'B') {
            s->cells[pos] = STICKS_BLACK;
            p++;
            if (!is_digit(*p)) pos++;
        } else if (is_digit(c)) {
            s->numbers[pos++] = read_number(p);
        } else {
            p++;
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Checker

// The checker's working arrays: the lines as a disjoint-set forest, and
// each line's owner (its numbered cell, -1 for none, -2 for several),
// stored at the line's root.
struct sticks_scratch {
    std::vector<int> uf, owner;
    explicit sticks_scratch(int n) : uf(static_cast<size_t>(n)), owner(static_cast<size_t>(n)) {}
};

bool holds(const sticks_state *s, int i, int bits) { return (s->cells[i] & bits) != 0; }

void sticks_link_lines(const sticks_state *s, sticks_scratch &x) {
    const int w = s->w, n = w * s->h;
    int *uf = x.uf.data();
    uf_reset(uf, n);
    for (int i = 0; i < n; i++) {
        if (i % w + 1 < w && holds(s, i, STICKS_HORIZONTAL) && holds(s, i + 1, STICKS_HORIZONTAL))
            uf_union(uf, i, i + 1);
        if (i + w < n && holds(s, i, STICKS_VERTICAL) && holds(s, i + w, STICKS_VERTICAL))
            uf_union(uf, i, i + w);
    }
    std::fill(x.owner.begin(), x.owner.end(), -1);
    for (int i = 0; i < n; i++) {
        if (s->numbers[i] < 0) continue;
        int &o = x.owner[static_cast<size_t>(uf_find(uf, i))];
        o = o == -1 ? i : -2;
    }
}

int owner_of(sticks_scratch &x, int i) {
    return x.owner[static_cast<size_t>(uf_find(x.uf.data(), i))];
}

// A black cell's sides: lines ending against it (connected) and sides no
// line can come from (the edge, black cells, sticks of the other
// direction).
void black_sides(const sticks_state *s, int i, int *connected, int *blocked) {
    const int w = s->w, h = s->h, x = i % w, y = i / w;
    static const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    *connected = *blocked = 0;
    for (int d = 0; d < 4; d++) {
        const int xx = x + dx[d], yy = y + dy[d];
        if (!grid_inside(xx, yy, w, h)) {
            ++*blocked;
            continue;
        }
        const int j = yy * w + xx;
        const int along = d < 2 ? STICKS_HORIZONTAL : STICKS_VERTICAL;
        if (holds(s, j, STICKS_BLACK) || holds(s, j, STICKS ^ along))
            ++*blocked;
        else if (holds(s, j, along))
            ++*connected;
    }
}

// How long the line through numbered cell i could still grow: i itself
// and the cells it can reach along its stick's direction, each walk
// stopping at a black cell, a stick across it, or a cell whose line (or
// the line it would join) belongs to another number.
int reachable(const sticks_state *s, int i, sticks_scratch &x) {
    const int w = s->w, h = s->h, x0 = i % w, y0 = i / w;
    const bool across = holds(s, i, STICKS_HORIZONTAL);
    const int along = across ? STICKS_HORIZONTAL : STICKS_VERTICAL;
    const int blockers = STICKS_BLACK | (STICKS ^ along);
    auto foreign = [&](int j) {
        const int o = owner_of(x, j);
        return o != -1 && o != i;
    };
    int reach = 1;
    for (int dir = -1; dir <= 1; dir += 2) {
        const int dx = across ? dir : 0, dy = across ? 0 : dir;
        for (int xx = x0 + dx, yy = y0 + dy; grid_inside(xx, yy, w, h); xx += dx, yy += dy) {
            const int j = yy * w + xx;
            if (holds(s, j, blockers) || foreign(j)) break;
            const int bx = xx + dx, by = yy + dy;
            if (grid_inside(bx, by, w, h) && holds(s, by * w + bx, along) && foreign(by * w + bx))
                break;
            reach++;
        }
    }
    return reach;
}

// Whether numbered cell i breaks its rule.
bool number_in_error(const sticks_state *s, int i, sticks_scratch &x) {
    const int v = s->numbers[i];
    if (holds(s, i, STICKS_BLACK)) {
        int connected, blocked;
        black_sides(s, i, &connected, &blocked);
        return connected > v || blocked > 4 - v;
    }
    if (owner_of(x, i) == -2) return true;
    const int length = uf_size(x.uf.data(), i);
    if (length > v) return true;
    if (length == v) return false;
    // An empty cell may still take either direction.
    return holds(s, i, STICKS) && reachable(s, i, x) < v;
}

int check_with(sticks_state *s, bool mark, sticks_scratch &x) {
    const int n = s->w * s->h;
    sticks_link_lines(s, x);
    int result = 0;
    for (int i = 0; i < n; i++) {
        if (mark) s->cells[i] &= ~STICKS_ERROR;
        if (!holds(s, i, STICKS_BLACK | STICKS) && result < 1) result = 1;
        if (s->numbers[i] < 0) continue;
        if (number_in_error(s, i, x)) {
            result = 2;
            if (mark) s->cells[i] |= STICKS_ERROR;
        }
    }
    return result;
}

int solve_with(sticks_state *s, sticks_scratch &x) {
    const int n = s->w * s->h;
    for (int i = 0; i < n; i++)
        if (!holds(s, i, STICKS_BLACK)) s->cells[i] = 0;
    int result = check_with(s, false, x);
    while (result == 1) {
        bool decided = false;
        for (int i = 0; i < n && !decided; i++) {
            if (holds(s, i, STICKS_BLACK | STICKS)) continue;
            s->cells[i] = STICKS_HORIZONTAL;
            if (check_with(s, false, x) == 2) {
                s->cells[i] = STICKS_VERTICAL;
                decided = true;
                break;
            }
            s->cells[i] = STICKS_VERTICAL;
            if (check_with(s, false, x) == 2) {
                s->cells[i] = STICKS_HORIZONTAL;
                decided = true;
                break;
            }
            s->cells[i] = 0;
        }
        if (!decided) return 1;
        result = check_with(s, false, x);
    }
    return result;
}

}  // namespace

int sticks_check(sticks_state *s, bool mark) {
    sticks_scratch x(s->w * s->h);
    return check_with(s, mark, x);
}

int sticks_solve(sticks_state *s) {
    sticks_scratch x(s->w * s->h);
    return solve_with(s, x);
}

namespace {

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *,
                 const char **error) {
    sticks_state *t = state_dup(S(initial));
    const int result = sticks_solve(t);
    char *move = nullptr;
    if (result == 2) {
        *error = "Puzzle is invalid.";
    } else if (result == 1) {
        // The rules cannot finish it (a typed-in game may have several
        // solutions): no solve move, rather than one with empty cells.
        *error = "No solution found.";
    } else {
        const size_t n = static_cast<size_t>(t->w) * t->h;
        move = safe_array<char>(n + 2);
        move[0] = 'S';
        for (size_t i = 0; i < n; i++)
            move[i + 1] = holds(t, static_cast<int>(i), STICKS_VERTICAL)     ? '1'
                          : holds(t, static_cast<int>(i), STICKS_HORIZONTAL) ? '0'
                                                                              : '-';
        move[n + 1] = 0;
    }
    state_release(t);
    return move;
}

// ---------------------------------------------------------------------------
// Generator

// The black cells of a new game: drawn at random in the region that the
// symmetry copies onto the rest of the grid.
void place_black_cells(sticks_state *s, int black, int symmetry, rng *r) {
    const int w = s->w, h = s->h;
    if (symmetry < SYM_NONE || symmetry > SYM_ROTATE_4 || (symmetry == SYM_ROTATE_4 && w != h))
        symmetry = SYM_NONE;  // refused by the full parameter check
    const int images = symmetry == SYM_NONE ? 1 : symmetry <= SYM_ROTATE_2 ? 2 : 4;
    const bool mirror = symmetry == SYM_MIRROR_2 || symmetry == SYM_MIRROR_4;
    const int rows = images == 1 ? h : (h + 1) / 2;
    const int cols = images == 4 ? w / 2 + (w % 2 && mirror ? 1 : 0) : w;

    int goal = rows * cols * black / 100;
    if (goal > rows * cols) goal = rows * cols;
    for (int placed = 0; placed < goal;) {
        const int x = rng_below(r, cols), y = rng_below(r, rows);
        unsigned char &c = s->cells[y * w + x];
        if (c == STICKS_BLACK) continue;
        c = STICKS_BLACK;
        placed++;
    }
    if (images > 1) {
        for (int x = 0; x < cols; x++)
            for (int y = 0; y < rows; y++) {
                const unsigned char c = s->cells[y * w + x];
                int to[3][2];
                int k = 0;
                switch (symmetry) {
                case SYM_MIRROR_2: to[k][0] = x, to[k++][1] = h - 1 - y; break;
                case SYM_ROTATE_2: to[k][0] = w - 1 - x, to[k++][1] = h - 1 - y; break;
                case SYM_MIRROR_4:
                    to[k][0] = w - 1 - x, to[k++][1] = y;
                    to[k][0] = x, to[k++][1] = h - 1 - y;
                    to[k][0] = w - 1 - x, to[k++][1] = h - 1 - y;
                    break;
                default:  // 4-way rotational
                    to[k][0] = w - 1 - y, to[k++][1] = x;
                    to[k][0] = w - 1 - x, to[k++][1] = h - 1 - y;
                    to[k][0] = y, to[k++][1] = h - 1 - x;
                    break;
                }
                for (int j = 0; j < k; j++) s->cells[to[j][1] * w + to[j][0]] = c;
            }
    }
    if (symmetry == SYM_ROTATE_4 && w % 2) {
        if (rng_below(r, 100) <= black) s->cells[(rows - 1) * w + w / 2] = STICKS_BLACK;
    }
}

// One line of an attempt's sticks: its first cell (the lowest index), its
// length, and the cell of it that holds its number, drawn as a step from
// the first.
struct drawn_line {
    int first, length, step;
};

// Random sticks in the white cells, and for each line longer than one cell,
// in the order of their first cells, the draw that places its number.
// Lines are the runs of sticks across in a row and down in a column.
void random_sticks(sticks_state *s, std::vector<drawn_line> &lines, rng *r) {
    const int w = s->w, h = s->h, n = w * h;
    unsigned char *c = s->cells;
    for (int i = 0; i < n; i++) {
        if (c[i] & STICKS_BLACK)
            c[i] = STICKS_BLACK;
        else
            c[i] = rng_below(r, 2) == 0 ? STICKS_VERTICAL : STICKS_HORIZONTAL;
    }
    lines.clear();
    for (int i = 0; i < n; i++) {
        const int x = i % w, y = i / w;
        int length = 1;
        if (c[i] == STICKS_HORIZONTAL) {
            if (x > 0 && c[i - 1] == STICKS_HORIZONTAL) continue;
            while (x + length < w && c[i + length] == STICKS_HORIZONTAL) length++;
        } else if (c[i] == STICKS_VERTICAL) {
            if (y > 0 && c[i - w] == STICKS_VERTICAL) continue;
            while (y + length < h && c[i + length * w] == STICKS_VERTICAL) length++;
        }
        if (length > 1) lines.push_back({i, length, rng_below(r, length)});
    }
}

// The numbers an attempt's sticks give: every black cell's count of lines
// ending against it, 1 on every line of one cell, and each longer line's
// length on its drawn cell.
void read_numbers(sticks_state *s, const std::vector<drawn_line> &lines) {
    const int w = s->w, h = s->h, n = w * h;
    const unsigned char *c = s->cells;
    for (int i = 0; i < n; i++) {
        const int x = i % w, y = i / w;
        s->numbers[i] = -1;
        if (c[i] & STICKS_BLACK) {
            int connected, blocked;
            black_sides(s, i, &connected, &blocked);
            s->numbers[i] = connected;
        } else if (c[i] == STICKS_HORIZONTAL) {
            if (!(x > 0 && c[i - 1] == STICKS_HORIZONTAL) && !(x + 1 < w && c[i + 1] == STICKS_HORIZONTAL))
                s->numbers[i] = 1;
        } else if (!(y > 0 && c[i - w] == STICKS_VERTICAL) && !(y + 1 < h && c[i + w] == STICKS_VERTICAL)) {
            s->numbers[i] = 1;
        }
    }
    for (const drawn_line &l : lines)
        s->numbers[c[l.first] == STICKS_HORIZONTAL ? l.first + l.step : l.first + l.step * w] = l.length;
}

std::string write_desc(const sticks_state *s) {
    const int n = s->w * s->h;
    rle_writer out;
    for (int i = 0; i < n; i++) {
        const int v = s->numbers[i];
        if (holds(s, i, STICKS_BLACK)) {
            out.text("B");
            if (v >= 0)
                out.number(v);
            else
                out.after_number = true;  // a number next would read as the black cell's
        } else if (v >= 0) {
            out.number(v);
        } else {
            out.empty();
        }
    }
    return out.finish();
}

// The solver's result for a game known to have a solution, found faster.
//
// Deciding a cell by trial only ever decides it the way every solution has
// it, and a trial that fails keeps failing as more cells are decided (each
// of the checker's errors only grows with more sticks).  So the cells the
// solver decides do not depend on the order it tries them in: a work list
// that tries again only the cells a decision can have changed ends with the
// same grid as the solver's scans from the first cell.
//
// A trial needs no full check either.  The position before it breaks no
// rule (a solution extends it), and a stick in cell j can only break the
// rule of a numbered cell whose line or reach runs through j's row (lines
// across) or column (lines down), or of a black cell next to j.  Lines are
// runs of equal sticks within one row or column, so those rules are judged
// from j's row and column alone.  A trial's answer thus changes only with a
// cell of j's row or column, or one diagonal to j (a side of a black
// neighbour), and those are the cells a decision sends back to the list.
struct fast_solver {
    int w, h;
    unsigned char *c;
    const int *num;
    std::vector<int> row_owner, col_owner;  // per cell of the tried row and column
    std::vector<int> list;
    std::vector<unsigned char> listed;

    explicit fast_solver(sticks_state *s)
        : w(s->w), h(s->h), c(s->cells), num(s->numbers), row_owner(static_cast<size_t>(s->w)),
          col_owner(static_cast<size_t>(s->h)), listed(static_cast<size_t>(s->w) * s->h) {}

    // The owner of each cell's line along a row (step 1) or column (step w)
    // of `len` cells from `first`, for the cells holding `along` sticks and
    // the empty ones (a line of their own).
    void owners(int first, int step, int len, int along, std::vector<int> &owner) const {
        for (int k = 0; k < len;) {
            const int i = first + k * step;
            if (!(c[i] & along)) {
                owner[k++] = (c[i] & (STICKS | STICKS_BLACK)) || num[i] < 0 ? -1 : i;
                continue;
            }
            int end = k, o = -1;
            for (; end < len && (c[first + end * step] & along); end++) {
                const int j = first + end * step;
                if (num[j] >= 0) o = o == -1 ? j : -2;
            }
            for (; k < end; k++) owner[k] = o;
        }
    }

    // Whether numbered cell m at position k of its line (`len` cells from
    // `first`), holding an `along` stick, breaks its rule.
    bool line_error(int m, int first, int step, int len, int k, int along,
                    const std::vector<int> &owner) const {
        const int v = num[m];
        if (owner[k] == -2) return true;
        int a = k, b = k;
        while (a > 0 && (c[first + (a - 1) * step] & along)) a--;
        while (b + 1 < len && (c[first + (b + 1) * step] & along)) b++;
        const int length = b - a + 1;
        if (length > v) return true;
        if (length == v) return false;
        const int blockers = STICKS_BLACK | (STICKS ^ along);
        auto foreign = [&](int q) { return owner[q] != -1 && owner[q] != m; };
        int reach = 1;
        for (int dir = -1; dir <= 1; dir += 2) {
            for (int q = k + dir; q >= 0 && q < len; q += dir) {
                if ((c[first + q * step] & blockers) || foreign(q)) break;
                const int beyond = q + dir;
                if (beyond >= 0 && beyond < len && (c[first + beyond * step] & along) &&
                    foreign(beyond))
                    break;
                reach++;
            }
        }
        return reach < v;
    }

    // Whether a stick `stick` in empty cell j breaks a rule.
    bool trial_fails(int j, int stick) {
        const int x = j % w, y = j / w;
        c[j] = static_cast<unsigned char>(stick);
        owners(y * w, 1, w, STICKS_HORIZONTAL, row_owner);
        owners(x, w, h, STICKS_VERTICAL, col_owner);
        bool fails = false;
        for (int k = 0; k < w && !fails; k++) {
            const int m = y * w + k;
            if (num[m] >= 0 && (c[m] & STICKS_HORIZONTAL))
                fails = line_error(m, y * w, 1, w, k, STICKS_HORIZONTAL, row_owner);
        }
        for (int k = 0; k < h && !fails; k++) {
            const int m = k * w + x;
            if (num[m] >= 0 && (c[m] & STICKS_VERTICAL))
                fails = line_error(m, x, w, h, k, STICKS_VERTICAL, col_owner);
        }
        static const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
        for (int d = 0; d < 4 && !fails; d++) {
            const int xx = x + dx[d], yy = y + dy[d];
            if (!grid_inside(xx, yy, w, h)) continue;
            const int b = yy * w + xx;
            if (!(c[b] & STICKS_BLACK) || num[b] < 0) continue;
            int connected = 0, blocked = 0;
            for (int e = 0; e < 4; e++) {
                const int bx = xx + dx[e], by = yy + dy[e];
                if (!grid_inside(bx, by, w, h)) {
                    blocked++;
                    continue;
                }
                const int q = by * w + bx, along = e < 2 ? STICKS_HORIZONTAL : STICKS_VERTICAL;
                if ((c[q] & STICKS_BLACK) || (c[q] & (STICKS ^ along)))
                    blocked++;
                else if (c[q] & along)
                    connected++;
            }
            fails = connected > num[b] || blocked > 4 - num[b];
        }
        c[j] = 0;
        return fails;
    }

    void add(int i) {
        if (c[i] || listed[static_cast<size_t>(i)]) return;
        listed[static_cast<size_t>(i)] = 1;
        list.push_back(i);
    }

    // The cells whose trials a decision in cell k can change.
    void add_around(int k) {
        const int x = k % w, y = k / w;
        for (int xx = 0; xx < w; xx++) add(y * w + xx);
        for (int yy = 0; yy < h; yy++) add(yy * w + x);
        for (int dy = -1; dy <= 1; dy += 2)
            for (int dx = -1; dx <= 1; dx += 2)
                if (grid_inside(x + dx, y + dy, w, h)) add((y + dy) * w + x + dx);
    }

    // Decides every cell the trials decide.
    void run() {
        const int n = w * h;
        for (int i = n - 1; i >= 0; i--) add(i);
        while (!list.empty()) {
            const int j = list.back();
            list.pop_back();
            listed[static_cast<size_t>(j)] = 0;
            if (c[j]) continue;
            if (trial_fails(j, STICKS_HORIZONTAL))
                c[j] = STICKS_VERTICAL;
            else if (trial_fails(j, STICKS_VERTICAL))
                c[j] = STICKS_HORIZONTAL;
            else
                continue;
            add_around(j);
        }
    }
};

// Whether s's sticks, a solution of its game, are not its only one because
// one cell can be turned the other way: a cell whose neighbours are all
// white, those left and right of it holding sticks down and those above and
// below sticks across.  Either way the cell is a line of its own, of length
// 1, and no black cell counts it.  The solver can never decide such a cell.
bool has_turnable_cell(const sticks_state *s) {
    const int w = s->w, h = s->h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (holds(s, y * w + x, STICKS_BLACK)) continue;
            // Left and right must hold sticks down, above and below across.
            static const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
            bool turnable = true;
            for (int d = 0; d < 4 && turnable; d++) {
                const int xx = x + dx[d], yy = y + dy[d];
                if (!grid_inside(xx, yy, w, h)) continue;
                turnable = s->cells[yy * w + xx] == (d < 2 ? STICKS_VERTICAL : STICKS_HORIZONTAL);
            }
            if (turnable) return true;
        }
    return false;
}

// Whether the solver finishes the game of s's black cells and numbers;
// s must have a solution (the generator's games always do).
bool solvable(const sticks_state *s, sticks_state *work, sticks_scratch &x) {
    const int n = s->w * s->h;
    for (int i = 0; i < n; i++)
        work->cells[i] = holds(s, i, STICKS_BLACK) ? STICKS_BLACK : 0;
    std::memcpy(work->numbers, s->numbers, sizeof(int) * static_cast<size_t>(n));
    fast_solver f(work);
    f.run();
    return check_with(work, false, x) == 0;
}

}  // namespace

bool sticks_solvable(const sticks_state *s) {
    sticks_state *work = state_new(s->w, s->h);
    sticks_scratch x(s->w * s->h);
    const bool solved = solvable(s, work, x);
    state_release(work);
    return solved;
}

namespace {

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const sticks_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    sticks_state *s = state_new(w, h), *work = state_new(w, h);
    sticks_scratch x(n);
    place_black_cells(s, p->black, p->symmetry, r);
    // Every number is still there, so a turnable cell is one no number or
    // black cell pins down; its attempt fails whatever the numbers are.
    std::vector<drawn_line> lines;
    for (;;) {
        random_sticks(s, lines, r);
        if (has_turnable_cell(s)) continue;
        read_numbers(s, lines);
        if (solvable(s, work, x)) break;
    }

    // Take away every number the solver can do without.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), r);
    for (int k = 0; k < n; k++) {
        const int i = order[k], v = s->numbers[i];
        if (v < 0) continue;
        s->numbers[i] = -1;
        if (!solvable(s, work, x)) s->numbers[i] = v;
    }

    std::string desc = write_desc(s);
    state_release(s);
    state_release(work);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    sticks_state *s = state_dup(S(ps));
    const int n = s->w * s->h;
    bool solver = false, ok = true;
    for (const char *p = move; *p && ok;) {
        const char c = *p++;
        int i;
        if (c == 'A' || c == 'B' || c == 'C') {
            ok = decimal_read(&p, &i) && i >= 0 && i < n;
            if (ok && !holds(s, i, STICKS_BLACK))
                s->cells[i] = static_cast<unsigned char>(
                    (s->cells[i] & ~STICKS) |
                    (c == 'A' ? STICKS_HORIZONTAL : c == 'B' ? STICKS_VERTICAL : 0));
        } else if (c == 'S') {
            for (i = 0; i < n && ok; i++) ok = p[i] == '1' || p[i] == '0' || p[i] == '-';
            for (i = 0; i < n && ok; i++) {
                if (holds(s, i, STICKS_BLACK)) continue;
                s->cells[i] = static_cast<unsigned char>(
                    (s->cells[i] & ~STICKS) |
                    (p[i] == '1' ? STICKS_VERTICAL : p[i] == '0' ? STICKS_HORIZONTAL : 0));
            }
            if (ok) p += n;
            solver = true;
        } else {
            ok = false;
        }
        // The rest of an item, up to the next ";", is passed over.
        while (*p && *p != ';') p++;
        if (*p == ';') p++;
    }
    if (!ok) {
        state_release(s);
        return nullptr;
    }
    s->auto_solved = solver ? 1 : 0;
    sticks_scratch x(n);
    s->completed = check_with(s, true, x) == 0 ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *ps) {
    const int n = S(ps)->w * S(ps)->h;
    sticks_ui *ui = static_cast<sticks_ui *>(safe_malloc(sizeof(sticks_ui)));
    ui->min_x = ui->min_y = ui->max_x = ui->max_y = 0;
    ui->mode = MODE_IDLE;
    ui->cells = safe_array<int>(static_cast<size_t>(n));
    ui->orient = safe_array<unsigned char>(static_cast<size_t>(n));
    ui->count = 0;
    ui->capacity = n;
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    safe_free(U(pu)->cells);
    safe_free(U(pu)->orient);
    safe_free(pu);
}

// The cell under a pixel point, or -1 outside the grid (or before the view
// has a tile size).  Truncating division, so the half tile of border above
// and left of the grid counts as the first row and column.
int cell_under(const sticks_state *s, int tile, int64_t px, int64_t py) {
    if (tile <= 0) return -1;
    const int64_t b = tile / 2, cx = (px - b) / tile, cy = (py - b) / tile;
    if (cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return -1;
    return static_cast<int>(cy) * s->w + static_cast<int>(cx);
}

int listed(const sticks_ui *ui, int cell) {
    for (int k = 0; k < ui->count; k++)
        if (ui->cells[k] == cell) return k;
    return -1;
}

void list_cell(sticks_ui *ui, int cell, int orient) {
    int k = listed(ui, cell);
    if (k < 0) {
        if (ui->count >= ui->capacity) return;
        k = ui->count++;
        ui->cells[k] = cell;
    }
    ui->orient[k] = static_cast<unsigned char>(orient);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const sticks_state *s = S(ps);
    sticks_ui *ui = U(pu);
    const int t = V(pv)->tile;
    button &= ~INPUT_MOD_MASK;

    if (button == INPUT_PRESS_PRIMARY || button == INPUT_PRESS_SECONDARY) {
        ui->min_x = ui->max_x = px;
        ui->min_y = ui->max_y = py;
        ui->count = 0;
        ui->mode = MODE_PRESSED;
        return ui_update();
    }

    if (input_is_drag(button)) {
        if (ui->mode == MODE_PRESSED || ui->mode == MODE_LAYING) {
            if (px < ui->min_x) ui->min_x = px;
            if (px > ui->max_x) ui->max_x = px;
            if (py < ui->min_y) ui->min_y = py;
            if (py > ui->max_y) ui->max_y = py;
            const int64_t dx = static_cast<int64_t>(ui->max_x) - ui->min_x;
            const int64_t dy = static_cast<int64_t>(ui->max_y) - ui->min_y;
            int dir;
            // Beyond 0.3 of a tile in one direction more than the other.
            if (dx > dy && 10 * dx > 3 * static_cast<int64_t>(t))
                dir = STICKS_HORIZONTAL;
            else if (dy > dx && 10 * dy > 3 * static_cast<int64_t>(t))
                dir = STICKS_VERTICAL;
            else
                return nullptr;
            const int cell = cell_under(s, t, (static_cast<int64_t>(ui->min_x) + ui->max_x) / 2,
                                        (static_cast<int64_t>(ui->min_y) + ui->max_y) / 2);
            ui->min_x = ui->max_x = px;
            ui->min_y = ui->max_y = py;
            if (cell < 0 || holds(s, cell, STICKS_BLACK)) return nullptr;
            if (ui->mode == MODE_PRESSED && holds(s, cell, dir)) {
                ui->mode = MODE_ERASING;
                list_cell(ui, cell, 0);
            } else {
                ui->mode = MODE_LAYING;
                list_cell(ui, cell, dir);
            }
            return ui_update();
        }
        if (ui->mode == MODE_ERASING) {
            const int cell = cell_under(s, t, px, py);
            if (cell < 0 || !holds(s, cell, STICKS) || listed(ui, cell) >= 0) return nullptr;
            list_cell(ui, cell, 0);
            return ui_update();
        }
        return nullptr;
    }

    if (input_is_release(button)) {
        if (ui->mode == MODE_PRESSED) {
            const int cell = cell_under(s, t, (static_cast<int64_t>(ui->min_x) + ui->max_x) / 2,
                                        (static_cast<int64_t>(ui->min_y) + ui->max_y) / 2);
            if (cell < 0) {
                ui->mode = MODE_IDLE;
                return ui_update();
            }
            const int now = s->cells[cell] & STICKS;
            int next;
            if (holds(s, cell, STICKS_BLACK))
                next = 0;
            else if (button == INPUT_RELEASE_SECONDARY)
                next = now == 0                   ? STICKS_HORIZONTAL
                       : now == STICKS_HORIZONTAL ? STICKS_VERTICAL
                                                  : 0;
            else
                next = now == 0 ? STICKS_VERTICAL : now == STICKS_VERTICAL ? STICKS_HORIZONTAL : 0;
            ui->count = 0;
            list_cell(ui, cell, next);
        } else if (ui->count == 0) {
            return nullptr;
        }
        ui->mode = MODE_IDLE;
        std::string move;
        for (int k = 0; k < ui->count; k++) {
            const int cell = ui->cells[k];
            if (holds(s, cell, STICKS_BLACK)) continue;
            const char letter = ui->orient[k] == STICKS_HORIZONTAL ? 'A'
                                : ui->orient[k] == STICKS_VERTICAL ? 'B'
                                                                   : 'C';
            move += letter + std::to_string(cell) + ";";
        }
        ui->count = 0;
        if (move.empty()) return ui_update();
        return dup_string(move.c_str());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_INK,  // frame, grid lines, black cells, numbers on white cells
    COL_STICK,
    COL_BLACK_NUMBER,
    COL_ERROR,
    COL_ERROR_NUMBER,
    COL_ERROR_STICK,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->tile = tile;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f},    {1.0f, 1.0f, 1.0f},
        {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const int n = S(ps)->w * S(ps)->h;
    sticks_view *v = static_cast<sticks_view *>(safe_malloc(sizeof(sticks_view)));
    v->tile = 0;
    v->n = n;
    v->drawn = safe_array<unsigned char>(static_cast<size_t>(n));
    std::memset(v->drawn, 0xff, static_cast<size_t>(n));
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

void draw_cell(canvas *cv, int t, int x, int y, unsigned char value, int number) {
    const int b = t / 2, d = t / 10, X = b + x * t, Y = b + y * t;
    const bool black = (value & STICKS_BLACK) != 0, error = (value & STICKS_ERROR) != 0;
    canvas_fill_rect(cv, X, Y, t, t, COL_INK);
    if (black && error) {
        canvas_fill_rect(cv, X + d - 1, Y + d - 1, t - 2 * d, t - 2 * d, COL_ERROR);
        canvas_fill_rect(cv, X + 2 * d - 1, Y + 2 * d - 1, t - 4 * d, t - 4 * d, COL_INK);
    } else {
        canvas_fill_rect(cv, X, Y, t - 1, t - 1,
                         black ? COL_INK : error ? COL_ERROR : COL_BACKGROUND);
    }
    const int stick = error ? COL_ERROR_STICK : COL_STICK;
    if (value & STICKS_HORIZONTAL) canvas_fill_rect(cv, X, Y + (2 * t) / 5, t - 1, t / 5, stick);
    if (value & STICKS_VERTICAL) canvas_fill_rect(cv, X + (2 * t) / 5, Y, t / 5, t - 1, stick);
    if (number >= 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", number);
        canvas_text(cv, X + t / 2, Y + t / 2, FONT_VARIABLE_BOLD, (3 * t) / 5,
                    ALIGN_HCENTRE | ALIGN_VCENTRE,
                    error ? COL_ERROR_NUMBER : black ? COL_BLACK_NUMBER : COL_INK, buf);
    }
    canvas_mark_dirty(cv, X, Y, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    sticks_view *v = V(pv);
    const sticks_state *s = S(ps);
    const sticks_ui *ui = U(pu);
    const int t = v->tile, b = t / 2, d = t / 10, w = s->w, h = s->h;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (v->drawn[0] == 0xff) {
        canvas_fill_rect(cv, b - d, b - d, w * t + 2 * d - 1, h * t + 2 * d - 1, COL_INK);
        canvas_mark_dirty(cv, 0, 0, (w + 1) * t, (h + 1) * t);
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            unsigned char value = s->cells[i];
            const int k = ui && !(value & STICKS_BLACK) ? listed(ui, i) : -1;
            if (k >= 0) value = ui->orient[k];
            if (v->drawn[i] == value) continue;
            v->drawn[i] = value;
            draw_cell(cv, t, x, y, value, s->numbers[i]);
        }
}

}  // namespace

const puzzle_ops sticks = {
    "Sticks",           // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<sticks_params, puzzle_params>,  // params_copy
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
    ui_create,          //
    ui_free,            //
    puzzle_no_ui_save,  // ui_save
    puzzle_no_ui_restore,       // ui_restore
    nullptr,                    // key_list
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
    nullptr,            // key_lit
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,      // behaviour_flags
};
