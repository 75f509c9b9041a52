// Range: a shading puzzle on a grid of up to 16 x 16 cells.  Numbered cells
// count the non-black cells they see in the four directions (themselves
// once); black cells never touch along an edge; the non-black cells form a
// single orthogonally connected region.
#include "puzzles/range.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/grid.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;

struct range_params {
    int8_t w, h;
};

struct range_ui {
    int8_t row, col;  // the last pressed cell
    uint8_t cursor;   // never set: there is no keyboard cursor
};

// What a cell was last drawn with.
struct drawn_cell {
    int8_t value;
    uint8_t error, cursor, done;
};

struct range_view {
    int tile;
    drawn_cell *drawn;
};

constexpr record_cast<range_params, puzzle_params> P;
constexpr record_cast<range_state, puzzle_state> S;
constexpr record_cast<range_ui, puzzle_ui> U;
constexpr record_cast<range_view, puzzle_view> V;

// The four directions in the order every rule walks them: down, right, up,
// left.
const int DR[4] = {1, 0, -1, 0};
const int DC[4] = {0, 1, 0, -1};

bool is_known_white(int v) { return v == RANGE_WHITE || v > 0; }

// Sizes are kept in signed bytes: a larger number wraps.
int8_t to_byte(int32_t v) { return static_cast<int8_t>(static_cast<uint8_t>(v & 0xff)); }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Range is played on a grid of squares, some of which hold numbers. Colour "
    "some of the squares black so that:\n\n"
    "- no numbered square is black;\n"
    "- no two black squares touch along an edge;\n"
    "- all the squares that are not black form one region, connected through "
    "their edges;\n"
    "- each number tells how many squares that are not black can be seen from "
    "it: the square itself, and in each of the four directions every square up "
    "to the first black square or the edge of the grid.\n\n"
    "Tap a square to make it black; tap a black square to put a dot on it, "
    "which marks it as known to be white; tap a dotted square to clear it. A "
    "long tap goes round the other way: empty to dotted, dotted to black, black "
    "to empty. Dots are only a help: the puzzle is solved as soon as the black "
    "squares are right. Tap a number to grey it out once you have dealt with "
    "it. Squares that break a rule are shown in grey. The H key gives a hint: "
    "it decides one more square.";

puzzle_params *params_new(int w, int h) {
    range_params *p = record_new<range_params>();
    p->w = static_cast<int8_t>(w);
    p->h = static_cast<int8_t>(h);
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 7); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[4][2] = {{5, 7}, {6, 9}, {8, 12}, {9, 13}};
    if (i < 0 || i >= 4) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d x %d", sizes[i][0], sizes[i][1]);
    *title = dup_string(buf);
    *params = params_new(sizes[i][0], sizes[i][1]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    range_params *p = P(pp);
    p->w = p->h = to_byte(decimal_value(text));
    const char *s = text;
    while (*s >= '0' && *s <= '9') s++;
    if (*s == 'x') p->h = to_byte(decimal_value(s + 1));
}

char *params_format(const puzzle_params *pp, bool) { return grid_size_text(P(pp)->w, P(pp)->h); }

option_item *settings_form(const puzzle_params *pp) { return grid_size_form(P(pp)->w, P(pp)->h); }

puzzle_params *settings_apply(const option_item *items) {
    const char *w = items[0].text ? items[0].text : "";
    const char *h = items[1].text ? items[1].text : "";
    return params_new(to_byte(decimal_value(w)), to_byte(decimal_value(h)));
}

// The short-form judgement: the sizes a grid may have at all.
const char *size_error(int w, int h) {
    if (w < 1) return "Error: width is less than 1";
    if (h < 1) return "Error: height is less than 1";
    if (w > MAX_SIDE) return "Error: width must be most 16";
    if (h > MAX_SIDE) return "Error: height must be most 16";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool full) {
    const int w = P(pp)->w, h = P(pp)->h;
    if (const char *e = size_error(w, h)) return e;
    if (full) {
        if (w == 2 && h == 2) return "Error: can't create 2x2 puzzles";
        if (w == 1 && h == 2) return "Error: can't create 1x2 puzzles";
        if (w == 2 && h == 1) return "Error: can't create 2x1 puzzles";
        if (w == 1 && h == 1) return "Error: can't create 1x1 puzzles";
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

range_state *state_new(int w, int h) {
    range_state *s = static_cast<range_state *>(safe_malloc(sizeof(range_state)));
    const size_t n = static_cast<size_t>(w) * h;
    s->w = static_cast<int8_t>(w);
    s->h = static_cast<int8_t>(h);
    s->auto_solved = 0;
    s->completed = 0;
    s->grid = safe_array<int8_t>(n);
    s->done = safe_array<uint8_t>(n);
    std::memset(s->grid, 0, n);
    std::memset(s->done, 0, n);
    return s;
}

range_state *state_dup(const range_state *s) {
    range_state *t = state_new(s->w, s->h);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->grid, s->grid, n);
    std::memcpy(t->done, s->done, n);
    t->auto_solved = s->auto_solved;
    t->completed = s->completed;
    return t;
}

void state_release(range_state *s) {
    if (!s) return;
    safe_free(s->grid);
    safe_free(s->done);
    safe_free(s);
}

// The numbers of a grid as a description: runs of other cells as letters
// ("a" one cell ... "z" 26), numbers in decimal, "_" between two numbers
// that follow each other directly.
std::string write_desc(const int8_t *grid, int n) {
    rle_writer out;
    for (int i = 0; i < n; i++) {
        if (grid[i] > 0)
            out.number(grid[i]);
        else
            out.empty();
    }
    return out.finish();
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h;
    if (const char *e = size_error(w, h)) return e;
    const int n = w * h;
    int cells = 0;  // held at n + 1 once past the end: the verdict is the same
    for (const char *p = desc; *p && *p != ',';) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            cells += c - 'a' + 1;
            p++;
        } else if (c == '_') {
            p++;
            continue;
        } else if (c >= '0' && c <= '9') {
            const int v = digits_read_capped(&p, w + h);
            if (v < 1 || v >= w + h) return "Out-of-range number in game description";
            cells++;
        } else {
            return "Invalid character in game description";
        }
        if (cells > n) cells = n + 1;
    }
    if (cells < n) return "Not enough data to fill grid";
    if (cells > n) return "Too much data to fit in grid";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h;
    range_state *s = state_new(w, h);
    const int n = w * h;
    int pos = 0;
    for (const char *p = desc; *p && pos < n;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            for (int k = c - 'a' + 1; k > 0 && pos < n; k--) pos++;  // already undecided
            p++;
        } else if (c >= '1' && c <= '9') {
            s->grid[pos++] = static_cast<int8_t>(digits_read_capped(&p, 126));
        } else {
            p++;
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) {
    return S.opaque(state_dup(S(s)));
}

void state_free(puzzle_state *s) { state_release(S(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Rule check

namespace {

// range_check with the caller's room for a disjoint-set forest of w * h
// entries.
bool check_grid(const range_state *s, uint8_t *errors, int *uf) {
    const int w = s->w, h = s->h, n = w * h;
    const int8_t *g = s->grid;
    auto inside = [&](int r, int c) { return r >= 0 && r < h && c >= 0 && c < w; };

    // No two black cells share an edge.
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            if (g[r * w + c] != RANGE_BLACK) continue;
            for (int d = 0; d < 4; d++) {
                const int rr = r + DR[d], cc = c + DC[d];
                if (!inside(rr, cc) || g[rr * w + cc] != RANGE_BLACK) continue;
                if (!errors) return true;
                errors[r * w + c] = 1;
            }
        }

    // Every number counts the non-black cells it sees.
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const int v = g[r * w + c];
            if (v <= 0) continue;
            int seen = 1, known = 1;
            for (int d = 0; d < 4; d++) {
                bool all_known = true;
                for (int rr = r + DR[d], cc = c + DC[d]; inside(rr, cc); rr += DR[d], cc += DC[d]) {
                    const int x = g[rr * w + cc];
                    if (x == RANGE_BLACK) break;
                    seen++;
                    if (all_known && is_known_white(x))
                        known++;
                    else
                        all_known = false;
                }
            }
            if (!errors) {
                if (seen != v) return true;
            } else if (seen < v || known > v) {
                errors[r * w + c] = 1;
            }
        }

    // The non-black cells form one region.  A grid without any is taken as
    // connected.
    uf_reset(uf, n);
    int blacks = 0, last = -1;
    for (int i = 0; i < n; i++) {
        if (g[i] == RANGE_BLACK) {
            blacks++;
            continue;
        }
        last = i;
        const int c = i % w;
        if (c + 1 < w && g[i + 1] != RANGE_BLACK) uf_union(uf, i, i + 1);
        if (i + w < n && g[i + w] != RANGE_BLACK) uf_union(uf, i, i + w);
    }
    if (last >= 0 && uf_size(uf, last) + blacks != n) {
        if (!errors) return true;
        int best = 0, best_root = -1;
        for (int i = 0; i < n; i++) {
            if (g[i] == RANGE_BLACK) continue;
            const int size = uf_size(uf, i);
            if (size > best) {
                best = size;
                best_root = uf_find(uf, i);
            }
        }
        for (int i = 0; i < n; i++)
            if (g[i] != RANGE_BLACK && uf_find(uf, i) != best_root) errors[i] = 1;
    }
    return false;
}

}  // namespace

bool range_check(const range_state *s, uint8_t *errors) {
    std::vector<int> uf(static_cast<size_t>(s->w) * s->h);
    return check_grid(s, errors, uf.data());
}

// ---------------------------------------------------------------------------
// Solver

namespace {

struct cell_pos {
    uint8_t row, col;
};

// Decides one undecided cell inside the grid and records it; anything else
// is left alone.
void range_mark(int row, int col, bool white, range_state *s, range_move **end) {
    if (row < 0 || row >= s->h || col < 0 || col >= s->w) return;
    int8_t &cell = s->grid[row * s->w + col];
    if (cell != RANGE_UNDECIDED) return;
    cell = white ? RANGE_WHITE : RANGE_BLACK;
    (*end)->row = static_cast<int8_t>(row);
    (*end)->col = static_cast<int8_t>(col);
    (*end)->flags = white ? 1 : 0;
    ++*end;
}

// Scratch space of the solver, kept across calls so that the generator's
// many solves and the lookahead's many trials do not allocate each time.
struct solver_scratch {
    std::vector<int> depth, low, parent, next_dir, stack;  // connectivity rule
    std::vector<int> uf;                                   // checks
    std::vector<uint8_t> errors;
    std::vector<int8_t> trial_grid;  // lookahead
    std::vector<range_move> trial_moves;
    void size_for(int n) {
        if (static_cast<int>(depth.size()) >= n) return;
        const size_t m = static_cast<size_t>(n);
        depth.resize(m);
        low.resize(m);
        parent.resize(m);
        next_dir.resize(m);
        stack.resize(m);
        uf.resize(m);
        errors.resize(m);
        trial_grid.resize(m);
        trial_moves.resize(m);
    }
};

// Each number's lines of sight: cells that must be black because the number
// already sees enough, and cells that must be white because it cannot reach
// its count without them.
range_move *range_rule_numbers(range_state *s, int count, const cell_pos *numbers,
                               range_move *end) {
    const int w = s->w, h = s->h;
    const int8_t *g = s->grid;
    for (int k = 0; k < count; k++) {
        const int r = numbers[k].row, c = numbers[k].col;
        const int v = g[r * w + c];
        int known[4], open[4], beyond[4], reach[4];
        for (int d = 0; d < 4; d++) {
            // The cell at distance i, with the edge read as black.
            auto at = [&](int i) {
                const int rr = r + DR[d] * i, cc = c + DC[d] * i;
                if (rr < 0 || rr >= h || cc < 0 || cc >= w) return static_cast<int>(RANGE_BLACK);
                return static_cast<int>(g[rr * w + cc]);
            };
            int i = 1;
            while (is_known_white(at(i))) i++;
            known[d] = i - 1;
            while (at(i) == RANGE_UNDECIDED) i++;
            open[d] = i - 1 - known[d];
            while (is_known_white(at(i))) i++;
            beyond[d] = i - 1 - known[d] - open[d];
            while (at(i) != RANGE_BLACK) i++;
            reach[d] = i - 1;
        }
        const int vmin = 1 + known[0] + known[1] + known[2] + known[3];
        for (int d = 0; d < 4; d++) {
            const int at = known[d] + 1;
            if (v == vmin)
                range_mark(r + DR[d] * at, c + DC[d] * at, false, s, &end);
            else if (open[d] == 1 && v < vmin + 1 + beyond[d])
                range_mark(r + DR[d] * at, c + DC[d] * at, false, s, &end);
            else if (open[d] != 1 && v < vmin + open[d] + beyond[d])
                reach[d] = known[d] + open[d] - 1;
        }
        const int vmax = 1 + reach[0] + reach[1] + reach[2] + reach[3];
        for (int d = 0; d < 4; d++) {
            if (vmax - reach[d] >= v) continue;
            const int cells = v - (vmax - reach[d]);
            for (int i = 1; i <= cells; i++) range_mark(r + DR[d] * i, c + DC[d] * i, true, s, &end);
        }
    }
    return end;
}

// Every neighbour of a black cell is white.
range_move *range_rule_black_neighbours(range_state *s, range_move *end) {
    const int w = s->w, h = s->h;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            if (s->grid[r * w + c] != RANGE_BLACK) continue;
            for (int d = 0; d < 4; d++) range_mark(r + DR[d], c + DC[d], true, s, &end);
        }
    return end;
}

// A cell whose blackening would cut the non-black cells in two is white: the
// cut vertices of the non-black cells, found by one depth-first search from
// the first non-black cell.
range_move *range_rule_connect(range_state *s, range_move *end, solver_scratch &x) {
    const int w = s->w, h = s->h, n = w * h;
    const int8_t *g = s->grid;
    int start = 0;
    while (start < n && g[start] == RANGE_BLACK) start++;
    if (start == n) return end;
    int *depth = x.depth.data(), *low = x.low.data(), *parent = x.parent.data();
    int *next_dir = x.next_dir.data(), *stack = x.stack.data();
    std::fill(depth, depth + n, -1);
    int top = 0;
    depth[start] = low[start] = 0;
    parent[start] = -1;
    next_dir[start] = 0;
    stack[top++] = start;
    int root_children = 0;
    while (top > 0) {
        const int u = stack[top - 1];
        const int r = u / w, c = u - r * w;
        bool descended = false;
        while (next_dir[u] < 4) {
            const int d = next_dir[u]++;
            const int rr = r + DR[d], cc = c + DC[d];
            if (rr < 0 || rr >= h || cc < 0 || cc >= w) continue;
            const int v = rr * w + cc;
            if (g[v] == RANGE_BLACK) continue;
            if (depth[v] < 0) {
                parent[v] = u;
                depth[v] = low[v] = depth[u] + 1;
                next_dir[v] = 0;
                stack[top++] = v;
                descended = true;
                break;
            }
            if (v != parent[u] && depth[v] < low[u]) low[u] = depth[v];
        }
        if (descended) continue;
        top--;
        const int p = parent[u];
        if (p < 0) continue;
        if (low[u] < low[p]) low[p] = low[u];
        if (p == start)
            root_children++;
        else if (low[u] >= depth[p])
            range_mark(p / w, p % w, true, s, &end);
    }
    if (root_children > 1) range_mark(start / w, start % w, true, s, &end);
    return end;
}

// Whether the position already breaks a rule it can never mend: the error
// marks of the check, with undecided cells counted as non-black.
bool contradicts(const range_state *s, solver_scratch &x) {
    const int n = s->w * s->h;
    std::fill(x.errors.begin(), x.errors.begin() + n, 0);
    check_grid(s, x.errors.data(), x.uf.data());
    for (int i = 0; i < n; i++)
        if (x.errors[i]) return true;
    return false;
}

range_move *range_run_rules(range_state *s, int count, const cell_pos *numbers, range_move *end,
                            int last_rule, solver_scratch &x, bool first_only = false);

// The lookahead: each undecided cell is tried black, then white, on a copy,
// and the simple rules are run on the copy.  A colour that leads to a broken
// rule is impossible, so the cell takes the other one.  The trials run the
// simple rules only, so the work stays bounded by the number of cells.  A
// position that already contradicts itself is reported as such.
range_move *range_rule_lookahead(range_state *s, int count, const cell_pos *numbers,
                                 range_move *end, solver_scratch &x) {
    if (contradicts(s, x)) return nullptr;
    const int w = s->w, n = w * s->h;
    range_state trial = *s;
    trial.grid = x.trial_grid.data();
    for (int i = 0; i < n; i++) {
        if (s->grid[i] != RANGE_UNDECIDED) continue;
        for (int white = 0; white < 2; white++) {
            std::memcpy(trial.grid, s->grid, static_cast<size_t>(n));
            range_move *t = x.trial_moves.data();
            range_mark(i / w, i % w, white != 0, &trial, &t);
            t = range_run_rules(&trial, count, numbers, t, 2, x);
            if (!t || contradicts(&trial, x)) {
                range_mark(i / w, i % w, white == 0, s, &end);
                return end;
            }
            bool open = false;
            for (int j = 0; j < n && !open; j++) open = trial.grid[j] == RANGE_UNDECIDED;
            if (!open) return end;
        }
    }
    return end;
}

// The rules 0 .. last_rule in passes until a pass decides nothing.  With
// first_only the run ends as soon as anything is decided.
range_move *range_run_rules(range_state *s, int count, const cell_pos *numbers, range_move *end,
                            int last_rule, solver_scratch &x, bool first_only) {
    if (last_rule < 0) return end;
    if (last_rule > 3) last_rule = 3;
    range_move *const begin = end;
    for (;;) {
        range_move *const pass_start = end;
        for (int rule = 0; rule <= last_rule; rule++) {
            switch (rule) {
            case 0: end = range_rule_numbers(s, count, numbers, end); break;
            case 1: end = range_rule_black_neighbours(s, end); break;
            case 2: end = range_rule_connect(s, end, x); break;
            case 3:
                if (end == pass_start) end = range_rule_lookahead(s, count, numbers, end, x);
                break;
            }
            if (!end) return nullptr;
            if (first_only && end != begin) return end;
        }
        if (end == pass_start) return end;
    }
}

std::vector<cell_pos> number_list(const range_state *s) {
    std::vector<cell_pos> numbers;
    for (int r = 0; r < s->h; r++)
        for (int c = 0; c < s->w; c++)
            if (s->grid[r * s->w + c] > 0)
                numbers.push_back({static_cast<uint8_t>(r), static_cast<uint8_t>(c)});
    return numbers;
}

range_move *solve_with(const range_state *s, range_move *moves, int last_rule, solver_scratch &x,
                       bool first_only = false) {
    x.size_for(s->w * s->h);
    std::vector<cell_pos> numbers = number_list(s);
    std::vector<int8_t> grid(s->grid, s->grid + static_cast<size_t>(s->w) * s->h);
    range_state copy = *s;
    copy.grid = grid.data();
    return range_run_rules(&copy, static_cast<int>(numbers.size()), numbers.data(), moves,
                           last_rule, x, first_only);
}

}  // namespace

range_move *range_solve(const range_state *s, range_move *moves, int last_rule) {
    solver_scratch x;
    return solve_with(s, moves, last_rule, x);
}

namespace {

void append_item(std::string &out, char letter, int row, int col) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c,%d,%d", letter, row, col);
    out += buf;
}

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *,
                 const char **error) {
    const range_state *s = S(initial);
    std::vector<range_move> moves(static_cast<size_t>(s->w) * s->h);
    range_move *end = range_solve(s, moves.data(), 3);
    if (!end) {
        *error = "This puzzle instance contains a contradiction";
        return nullptr;
    }
    std::string out = "S";
    for (range_move *m = moves.data(); m != end; m++)
        append_item(out, (m->flags & 1) ? 'W' : 'B', m->row, m->col);
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// The white cells 4-connected to cell `from`.
int count_connected_white(const int8_t *grid, int w, int h, int from, std::vector<int> &stack,
                          std::vector<uint8_t> &seen) {
    const int n = w * h;
    std::fill(seen.begin(), seen.begin() + n, 0);
    stack.clear();
    stack.push_back(from);
    seen[from] = 1;
    int count = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        count++;
        const int r = i / w, c = i % w;
        for (int d = 0; d < 4; d++) {
            const int rr = r + DR[d], cc = c + DC[d];
            if (rr < 0 || rr >= h || cc < 0 || cc >= w) continue;
            const int j = rr * w + cc;
            if (seen[j] || grid[j] == RANGE_BLACK) continue;
            seen[j] = 1;
            stack.push_back(j);
        }
    }
    return count;
}

// How many cells the rules up to connectivity decide in s.
int solved_count(const range_state *s, std::vector<range_move> &moves, solver_scratch &x) {
    range_move *end = solve_with(s, moves.data(), 2, x);
    return end ? static_cast<int>(end - moves.data()) : 0;
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    range_state *s = state_new(w, h);
    int8_t *g = s->grid;
    std::vector<range_move> moves(static_cast<size_t>(n));
    std::vector<int> stack;
    std::vector<uint8_t> seen(static_cast<size_t>(n));
    solver_scratch x;
    stack.reserve(n);

    // On a 2 x 2 grid every attempt fails: its one black cell and the cell
    // mirroring it can always change places, and the rules cannot choose.
    // The full parameter check refuses the size; asked anyway (a game
    // reference judges only the short form), the generator ends with the
    // one game it can give, every cell white and numbered.
    const bool hopeless = w == 2 && h == 2;

    for (;;) {
        if (hopeless) {
            std::memset(g, w + h - 1, static_cast<size_t>(n));
            break;
        }
        shuffle_array(order.data(), n, sizeof(int), rs);

        // Black cells at random, none touching another, the rest connected.
        std::memset(g, static_cast<uint8_t>(RANGE_WHITE), static_cast<size_t>(n));
        const int reference = order[n - 1];
        int blacks = 0;
        for (int k = 0; k < n / 3; k++) {
            const int i = order[k], r = i / w, c = i % w;
            bool touches = false;
            for (int d = 0; d < 4 && !touches; d++) {
                const int rr = r + DR[d], cc = c + DC[d];
                touches = rr >= 0 && rr < h && cc >= 0 && cc < w && g[rr * w + cc] == RANGE_BLACK;
            }
            if (touches) continue;
            g[i] = RANGE_BLACK;
            blacks++;
            if (blacks + count_connected_white(g, w, h, reference, stack, seen) < n) {
                g[i] = RANGE_WHITE;
                blacks--;
            }
        }

        // Every white cell's number: its row run plus its column run.
        std::vector<int8_t> numbers(static_cast<size_t>(n), RANGE_BLACK);
        for (int i = 0; i < n; i++) {
            if (g[i] == RANGE_BLACK) continue;
            const int r = i / w, c = i % w;
            int v = 1;
            for (int d = 0; d < 4; d++)
                for (int rr = r + DR[d], cc = c + DC[d];
                     rr >= 0 && rr < h && cc >= 0 && cc < w && g[rr * w + cc] != RANGE_BLACK;
                     rr += DR[d], cc += DC[d])
                    v++;
            numbers[i] = static_cast<int8_t>(v);
        }
        std::memcpy(g, numbers.data(), static_cast<size_t>(n));

        // Front: white cells whose mirror is black; middle: other white
        // cells; end: black cells.
        shuffle_array(order.data(), n, sizeof(int), rs);
        int front = 0, back = n;
        for (int i = 0; i < back;) {
            const int cell = order[i];
            if (g[cell] == RANGE_BLACK) {
                back--;
                std::swap(order[i], order[back]);
                continue;
            }
            if (g[n - 1 - cell] == RANGE_BLACK) std::swap(order[i], order[front++]);
            i++;
        }
        int undecided = 0;
        for (int k = 0; k < front; k++) g[order[k]] = RANGE_UNDECIDED;
        for (int k = back; k < n; k++) g[order[k]] = RANGE_UNDECIDED;
        undecided = front + (n - back);

        if (solved_count(s, moves, x) < undecided) continue;

        // Hide the numbers of the middle part in mirrored pairs while the
        // rules still decide every hidden cell.
        for (int k = front; k < back; k++) {
            const int a = order[k], b = n - 1 - a;
            const int8_t va = g[a], vb = g[b];
            const int hidden = (va != RANGE_UNDECIDED) + (a != b && vb != RANGE_UNDECIDED);
            g[a] = g[b] = RANGE_UNDECIDED;
            if (solved_count(s, moves, x) == undecided + hidden) {
                undecided += hidden;
            } else {
                g[a] = va;
                g[b] = vb;
            }
        }
        break;
    }

    std::string desc = write_desc(g, n);
    state_release(s);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

// One "%c,%d,%d" item at p; false when its fields cannot be read.
bool read_item(const char *&p, char *letter, int *row, int *col) {
    auto number = [&](int *out) {
        bool negative = false;
        if (*p == '-' || *p == '+') negative = *p++ == '-';
        if (*p < '0' || *p > '9') return false;
        const int v = digits_read_capped(&p, 1000000);
        *out = negative ? -v : v;
        return true;
    };
    if (!*p) return false;
    *letter = *p++;
    if (*p++ != ',') return false;
    if (!number(row)) return false;
    if (*p++ != ',') return false;
    return number(col);
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const range_state *s0 = S(ps);
    const int w = s0->w, h = s0->h;
    range_state *s = state_dup(s0);
    s->auto_solved = 0;
    const char *p = move;
    const bool solver = *p == 'S';
    if (solver) p++;
    while (*p) {
        char letter;
        int row, col;
        if (!read_item(p, &letter, &row, &col) || row < 0 || row >= h || col < 0 || col >= w) {
            state_release(s);
            return nullptr;
        }
        const int i = row * w + col;
        const bool number = s->grid[i] > 0;
        // Numbers are given: only their done mark changes.
        bool ok = true;
        switch (letter) {
        case 'B': ok = !number; s->grid[i] = RANGE_BLACK; break;
        case 'W': ok = !number; s->grid[i] = RANGE_WHITE; break;
        case 'E': ok = !number; s->grid[i] = RANGE_UNDECIDED; break;
        case 'D': ok = number; s->done[i] ^= 1; break;
        default: ok = false;
        }
        if (!ok) {
            state_release(s);
            return nullptr;
        }
    }
    // A solve move is complete only when what the rules decided is right:
    // a typed-in game may be beyond them.
    s->auto_solved = solver ? 1 : 0;
    s->completed = range_check(s, nullptr) ? 0 : 1;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const range_state *s) {
    return puzzle_completion_status(s->completed, s->auto_solved);
}

// ---------------------------------------------------------------------------
// Interface

// The cells start half a tile in from the area's top-left corner.
grid_geometry geometry(int w, int h, int tile) { return {w, h, tile, tile / 2}; }

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<range_ui>()); }

char *single_item(char letter, int row, int col) {
    std::string out;
    append_item(out, letter, row, col);
    return dup_string(out.c_str());
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const range_state *s = S(ps);
    range_ui *ui = U(pu);
    const int b = button & ~INPUT_MOD_2;

    if (input_is_press(b)) {
        int row, col;
        if (!geometry(s->w, s->h, V(pv)->tile).cell_at(px, py, &col, &row)) return nullptr;
        ui->row = static_cast<int8_t>(row);
        ui->col = static_cast<int8_t>(col);
        ui->cursor = 0;
    }

    // The hint: the first cell the rules decide.  A position that already
    // breaks a rule gets none, as nothing sound follows from it.
    if (b == 'h' || b == 'H') {
        solver_scratch x;
        x.size_for(s->w * s->h);
        if (contradicts(s, x)) return nullptr;
        std::vector<range_move> moves(static_cast<size_t>(s->w) * s->h);
        range_move *end = solve_with(s, moves.data(), 3, x, true);
        if (!end || end == moves.data()) return nullptr;
        return single_item((moves[0].flags & 1) ? 'W' : 'B', moves[0].row, moves[0].col);
    }

    if (b != INPUT_PRESS_PRIMARY && b != INPUT_PRESS_SECONDARY) return nullptr;
    const int row = ui->row, col = ui->col;
    if (row < 0 || row >= s->h || col < 0 || col >= s->w) return nullptr;
    const int v = s->grid[row * s->w + col];
    const bool primary = b == INPUT_PRESS_PRIMARY;
    char letter;
    if (v > 0)
        letter = 'D';
    else if (v == RANGE_UNDECIDED)
        letter = primary ? 'B' : 'W';
    else if (v == RANGE_BLACK)
        letter = primary ? 'W' : 'E';
    else
        letter = primary ? 'E' : 'B';
    return single_item(letter, row, col);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,  // outlines, black cells, dots and numbers
    COL_ERROR,
    COL_UNUSED,
    COL_DONE,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},    {0.5f, 0.5f, 0.5f},
        {0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const range_state *s = S(ps);
    const int n = s->w * s->h;
    range_view *v = static_cast<range_view *>(safe_malloc(sizeof(range_view)));
    v->tile = TILE_PREFERRED;
    v->drawn = safe_array<drawn_cell>(static_cast<size_t>(n));
    // No cell can hold w + h, so the first redraw draws every cell.
    for (int i = 0; i < n; i++) v->drawn[i] = {static_cast<int8_t>(s->w + s->h), 0, 0, 0};
    return reinterpret_cast<puzzle_view *>(v);
}

void view_free(canvas *, puzzle_view *v) {
    if (!v) return;
    safe_free(V(v)->drawn);
    safe_free(v);
}

void draw_cell(canvas *cv, int t, int r, int c, const drawn_cell &d) {
    const int x = c * t + t / 2, y = r * t + t / 2;
    draw_box_outline(cv, x, y, t + 1, t + 1, COL_GRID);
    if (d.value == RANGE_BLACK) {
        canvas_fill_rect(cv, x + 1, y + 1, t - 1, t - 1, COL_GRID);
        if (d.error) {
            const int s1 = 10 * t / 12 - 1, s2 = 4 * t / 6 - 1;
            canvas_fill_rect(cv, x + 1 + t / 12, y + 1 + t / 12, s1, s1, COL_ERROR);
            canvas_fill_rect(cv, x + 1 + t / 6, y + 1 + t / 6, s2, s2, COL_GRID);
        }
    } else {
        canvas_fill_rect(cv, x + 1, y + 1, t - 1, t - 1, d.error ? COL_ERROR : COL_BACKGROUND);
        if (d.value == RANGE_WHITE) {
            const int dot = (t + 9) / 10;
            canvas_fill_rect(cv, x + t / 2 - dot / 2, y + t / 2 - dot / 2, dot, dot, COL_GRID);
        } else if (d.value > 0) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%d", d.value);
            canvas_text(cv, x + t / 2, y + t / 2, FONT_VARIABLE_BOLD, 3 * t / 5,
                        ALIGN_HCENTRE | ALIGN_VCENTRE, d.done ? COL_DONE : COL_GRID, buf);
        }
    }
    canvas_mark_dirty(cv, x, y, t + 1, t + 1);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    range_view *v = V(pv);
    const range_state *s = S(ps);
    const range_ui *ui = U(pu);
    const int w = s->w, h = s->h, t = v->tile;

    canvas_set_status(cv, status_text(s));
    std::vector<uint8_t> errors(static_cast<size_t>(w) * h, 0);
    range_check(s, errors.data());

    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const int i = r * w + c;
            const drawn_cell d = {s->grid[i], errors[i],
                                  static_cast<uint8_t>(ui && ui->row == r && ui->col == c
                                                           ? ui->cursor
                                                           : 0),
                                  s->done[i]};
            drawn_cell &old = v->drawn[i];
            if (old.value == d.value && old.error == d.error && old.cursor == d.cursor &&
                old.done == d.done)
                continue;
            old = d;
            draw_cell(cv, t, r, c, d);
        }
}

// Range keeps no play clock, so the engine never asks.
bool game_timing_state(const puzzle_state *, puzzle_ui *) {
    std::puts("warning: game_timing_state was called (this shouldn't happen)");
    return false;
}

}  // namespace

const puzzle_ops range = {
    "Range",            // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<range_params, puzzle_params>,  // params_copy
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
    record_free,        // ui_free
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
    game_timing_state,  //
    PF_ALT_BUTTON,      // behaviour_flags
};
