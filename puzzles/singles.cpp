// Singles: a shading puzzle on a grid of up to 16 x 16 numbers.  The player
// blackens cells until no number repeats among the white cells of a row or
// column, with no two black cells side by side and the white cells
// connected; circles mark cells known to stay white.
#include "puzzles/singles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;

enum { DIFF_EASY = 0, DIFF_TRICKY = 1, DIFF_UNKNOWN = 2 };
const char DIFF_LETTERS[] = "ek";
const char *const DIFF_NAMES[] = {"Easy", "Tricky"};

struct singles_params {
    int w, h;
    int diff;
};

struct singles_ui {
    int cx, cy;
    unsigned char cursor;
    unsigned char show_black_nums;
};

struct singles_view {
    int tile;
    unsigned char started;
    int w, h, n;
    int *drawn;  // display flags last drawn per cell
};

constexpr record_cast<singles_params, puzzle_params> P;
constexpr record_cast<singles_state, puzzle_state> S;
constexpr record_cast<singles_ui, puzzle_ui> U;
constexpr record_cast<singles_view, puzzle_view> V;

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Singles is played on a grid of numbers. Blacken some of the squares "
    "so that:\n\n"
    "- no number occurs more than once among the white squares of any row "
    "or column;\n"
    "- no two black squares touch along an edge;\n"
    "- all the white squares form one region, connected through their "
    "edges.\n\n"
    "Tap a square to blacken it; a long tap puts a circle on it instead, to "
    "mark a square you know stays white. Tap a marked square to clear it. "
    "Tap outside the grid to hide the numbers on black squares, and again "
    "to bring them back. Black squares that touch, circled squares holding "
    "the same number in a line, and white squares cut off from the rest are "
    "shown in grey. The puzzle is solved when the black squares are right; "
    "the circles are only a help.";

puzzle_params *params_new(int w, int h, int diff) {
    singles_params *p = record_new<singles_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, DIFF_TRICKY); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[] = {5, 6, 8, 10, 12};
    if (i < 0 || i >= 10) return false;
    const int size = sizes[i / 2], diff = i % 2;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", size, size, DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(size, size, diff);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    singles_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'd') {
        s++;
        p->diff = *s == 'e' ? DIFF_EASY : *s == 'k' ? DIFF_TRICKY : DIFF_UNKNOWN;
    }
}

// A difficulty without a letter of its own (an unknown letter was read) is
// written as a bare "d", which reads back as the same unknown difficulty.
char *params_format(const puzzle_params *pp, bool full) {
    const singles_params *p = P(pp);
    char buf[48];
    int len = std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    if (full) {
        if (p->diff == DIFF_EASY || p->diff == DIFF_TRICKY)
            std::snprintf(buf + len, sizeof buf - len, "d%c", DIFF_LETTERS[p->diff]);
        else
            std::snprintf(buf + len, sizeof buf - len, "d");
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const singles_params *p = P(pp);
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky"), p->diff};
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    const int diff = items[2].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      diff == DIFF_EASY || diff == DIFF_TRICKY ? diff : DIFF_UNKNOWN);
}

const char *params_check(const puzzle_params *pp, bool full) {
    const singles_params *p = P(pp);
    if (p->w < 2 || p->h < 2) return "Width and height must be at least two";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 16";
    if (full && (p->diff < DIFF_EASY || p->diff > DIFF_TRICKY)) return "Unknown difficulty rating";
    // On grids of at most 3 x 3 every puzzle the Tricky rules solve is also
    // solved by the Easy ones (with the rule that a number alone in its row
    // and column is white), so a Tricky game could never be generated.
    if (full && p->diff == DIFF_TRICKY && p->w <= 3 && p->h <= 3)
        return "Tricky puzzles need a width or height of at least 4";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

singles_state *singles_state_new(int w, int h) {
    singles_state *s = static_cast<singles_state *>(safe_malloc(sizeof(singles_state)));
    s->w = w;
    s->h = h;
    s->n = w * h;
    s->o = w > h ? w : h;
    s->completed = s->auto_solved = s->impossible = 0;
    s->numbers = safe_array<int>(static_cast<size_t>(s->n));
    s->cells = safe_array<int>(static_cast<size_t>(s->n));
    std::memset(s->numbers, 0, sizeof(int) * static_cast<size_t>(s->n));
    std::memset(s->cells, 0, sizeof(int) * static_cast<size_t>(s->n));
    return s;
}

singles_state *singles_state_copy(const singles_state *s) {
    singles_state *t = singles_state_new(s->w, s->h);
    std::memcpy(t->numbers, s->numbers, sizeof(int) * static_cast<size_t>(s->n));
    std::memcpy(t->cells, s->cells, sizeof(int) * static_cast<size_t>(s->n));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    t->impossible = s->impossible;
    return t;
}

void singles_state_free(singles_state *s) {
    if (!s) return;
    safe_free(s->numbers);
    safe_free(s->cells);
    safe_free(s);
}

// The number a description character stands for, or 0.
int number_of(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 36;
    return 0;
}

char char_of(int v) {
    if (v < 10) return static_cast<char>('0' + v);
    if (v < 36) return static_cast<char>('a' + v - 10);
    return static_cast<char>('A' + v - 36);
}

// Reads a description for a w x h grid: a new position, or null with
// *error set.
singles_state *singles_parse_desc(int w, int h, const char *text, const char **error) {
    const int n = w * h, o = w > h ? w : h;
    if (std::strlen(text) != static_cast<size_t>(n)) {
        *error = "Game description is wrong length";
        return nullptr;
    }
    for (int i = 0; i < n; i++) {
        const int v = number_of(text[i]);
        if (v < 1 || v > o) {
            *error = "Game description contains unexpected characters";
            return nullptr;
        }
    }
    singles_state *s = singles_state_new(w, h);
    for (int i = 0; i < n; i++) s->numbers[i] = number_of(text[i]);
    return s;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const char *error = nullptr;
    singles_state *s = singles_parse_desc(P(pp)->w, P(pp)->h, desc, &error);
    singles_state_free(s);
    return error;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const char *error = nullptr;
    singles_state *s = singles_parse_desc(P(pp)->w, P(pp)->h, desc, &error);
    // desc_check has refused anything the reader cannot take.
    if (!s) s = singles_state_new(P(pp)->w, P(pp)->h);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(singles_state_copy(S(s))); }

void state_free(puzzle_state *s) { singles_state_free(S(s)); }

// ---------------------------------------------------------------------------
// Rule check

bool is_black(const singles_state *s, int i) { return (s->cells[i] & SINGLES_BLACK) != 0; }
bool is_circled(const singles_state *s, int i) { return (s->cells[i] & SINGLES_CIRCLE) != 0; }
bool is_undecided(const singles_state *s, int i) {
    return (s->cells[i] & (SINGLES_BLACK | SINGLES_CIRCLE)) == 0;
}

// Joins each cell to its right and lower neighbours of the same kind (both
// black or both not).
void singles_union_same(const singles_state *s, int *uf) {
    const int w = s->w, n = s->n;
    uf_reset(uf, n);
    for (int i = 0; i < n; i++) {
        if (i % w + 1 < w && is_black(s, i) == is_black(s, i + 1)) uf_union(uf, i, i + 1);
        if (i + w < n && is_black(s, i) == is_black(s, i + w)) uf_union(uf, i, i + w);
    }
}

// The pairs of non-black cells with equal numbers among the `count` cells
// from `start` in steps of `step`; with marking, both cells of a pair get
// the error mark when both are circled.
int singles_count_line_repeats(singles_state *s, int start, int step, int count, bool mark) {
    int pairs = 0;
    for (int a = 0; a < count; a++) {
        const int i = start + a * step;
        if (is_black(s, i)) continue;
        for (int b = a + 1; b < count; b++) {
            const int j = start + b * step;
            if (is_black(s, j) || s->numbers[i] != s->numbers[j]) continue;
            pairs++;
            if (mark && is_circled(s, i) && is_circled(s, j)) {
                s->cells[i] |= SINGLES_ERROR;
                s->cells[j] |= SINGLES_ERROR;
            }
        }
    }
    return pairs;
}

}  // namespace

bool singles_check(singles_state *s, int options) {
    const int w = s->w, h = s->h, n = s->n;
    const bool mark = (options & SINGLES_MARK_ERRORS) != 0;
    if (mark)
        for (int i = 0; i < n; i++) s->cells[i] &= ~SINGLES_ERROR;

    std::vector<int> uf(static_cast<size_t>(n));
    singles_union_same(s, uf.data());

    int faults = 0;
    if (options & SINGLES_MUST_FILL)
        for (int i = 0; i < n; i++) faults += is_undecided(s, i);

    // Black cells touching each other; the non-black cells counted.
    int white = 0;
    for (int i = 0; i < n; i++) {
        if (!is_black(s, i)) {
            white++;
        } else if (uf_size(uf.data(), i) > 1) {
            faults++;
            if (mark) s->cells[i] |= SINGLES_ERROR;
        }
    }

    // Repeated numbers among the non-black cells, columns first.
    for (int x = 0; x < w; x++) faults += singles_count_line_repeats(s, x, w, h, mark);
    for (int y = 0; y < h; y++) faults += singles_count_line_repeats(s, y * w, 1, w, mark);

    // Non-black cells outside the largest region (the first in index order
    // of the largest size).
    int best = 0, best_cell = -1;
    for (int i = 0; i < n; i++) {
        if (is_black(s, i)) continue;
        const int size = uf_size(uf.data(), i);
        if (size > best) {
            best = size;
            best_cell = i;
        }
    }
    if (best < white) {
        const int root = uf_find(uf.data(), best_cell);
        for (int i = 0; i < n; i++) {
            if (is_black(s, i) || uf_find(uf.data(), i) == root) continue;
            faults++;
            if (mark) s->cells[i] |= SINGLES_ERROR;
        }
    }
    return faults == 0;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

struct singles_deduction {
    int x, y;
    int white;          // 1: the cell is white (circled); 0: it is black
    const char *label;  // the rule that found it, for debugging
};

struct singles_deduction_list {
    std::vector<singles_deduction> items;
    std::vector<int> scratch;  // the connectivity search's queue
    // The cut-vertex search: depth-first numbering, low points, parents,
    // the next direction to try, the stack, and the cells found.
    std::vector<int> depth, low, parent, next, stack;
    std::vector<unsigned char> cut;
    bool last_white = false;  // one non-black cell is left
};

singles_deduction_list *singles_list_new(int n) {
    singles_deduction_list *list = new singles_deduction_list;
    const size_t size = static_cast<size_t>(n);
    for (std::vector<int> *v : {&list->scratch, &list->depth, &list->low, &list->parent,
                                &list->next, &list->stack})
        v->resize(size);
    list->cut.resize(size);
    return list;
}

void singles_list_free(singles_deduction_list *list) { delete list; }

void singles_push(singles_deduction_list *list, int x, int y, int white, const char *label) {
    list->items.push_back({x, y, white, label});
}

// After a cell is circled: every other cell of its row and column with the
// same number is black.
void singles_push_same_number_black(singles_state *s, singles_deduction_list *list, int x, int y) {
    const int w = s->w, h = s->h, v = s->numbers[y * w + x];
    auto consider = [&](int xx, int yy) {
        const int j = yy * w + xx;
        if (s->numbers[j] != v) return;
        if (is_circled(s, j))
            s->impossible = 1;
        else if (!is_black(s, j))
            singles_push(list, xx, yy, 0, "same number as a white cell");
    };
    for (int xx = 0; xx < w; xx++)
        if (xx != x) consider(xx, y);
    for (int yy = 0; yy < h; yy++)
        if (yy != y) consider(x, yy);
}

const int DX4[4] = {-1, 1, 0, 0};  // left, right, up, down
const int DY4[4] = {0, 0, -1, 1};

// After a cell is blackened: its neighbours are white.
void singles_push_neighbour_white(singles_state *s, singles_deduction_list *list, int x, int y) {
    for (int d = 0; d < 4; d++) {
        const int xx = x + DX4[d], yy = y + DY4[d];
        if (!grid_inside(xx, yy, s->w, s->h)) continue;
        const int j = yy * s->w + xx;
        if (is_black(s, j))
            s->impossible = 1;
        else if (!is_circled(s, j))
            singles_push(list, xx, yy, 1, "next to a black cell");
    }
}

// Applies the list in order, with what applying appends; returns how many
// entries changed a cell.  The list is empty afterwards.
int singles_apply_list(singles_state *s, singles_deduction_list *list) {
    int changed = 0;
    for (size_t k = 0; k < list->items.size(); k++) {
        const singles_deduction d = list->items[k];
        const int i = d.y * s->w + d.x;
        if (d.white) {
            if (is_black(s, i)) {
                s->impossible = 1;
                break;
            }
            if (is_circled(s, i)) continue;
            s->cells[i] |= SINGLES_CIRCLE;
            changed++;
            singles_push_same_number_black(s, list, d.x, d.y);
        } else {
            if (is_circled(s, i)) {
                s->impossible = 1;
                break;
            }
            if (is_black(s, i)) continue;
            s->cells[i] |= SINGLES_BLACK;
            changed++;
            singles_push_neighbour_white(s, list, d.x, d.y);
        }
    }
    list->items.clear();
    return changed;
}

// Every cell whose number occurs nowhere else in its row and column is
// white.
void singles_rule_unique(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h, n = s->n;
    for (int i = 0; i < n; i++) s->cells[i] &= ~SINGLES_SCRATCH;
    for (int i = 0; i < n; i++) {
        const int x = i % w, y = i / w;
        bool again = false;
        for (int xx = 0; xx < w && !again; xx++)
            again = xx != x && s->numbers[y * w + xx] == s->numbers[i];
        for (int yy = 0; yy < h && !again; yy++)
            again = yy != y && s->numbers[yy * w + x] == s->numbers[i];
        if (again) s->cells[i] |= SINGLES_SCRATCH;
    }
    for (int i = 0; i < n; i++) {
        if (!(s->cells[i] & SINGLES_SCRATCH))
            singles_push(list, i % w, i / w, 1, "unique number");
        else
            s->cells[i] &= ~SINGLES_SCRATCH;
    }
}

// A cell between two equal numbers is white: one of the two is black, and
// its neighbours cannot be.
void singles_rule_sandwich(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h;
    const int *num = s->numbers;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int i = y * w + x;
            if (x <= w - 3 && num[i] == num[i + 2] && !is_circled(s, i + 1))
                singles_push(list, x + 1, y, 1, "between a pair");
            if (y <= h - 3 && num[i] == num[i + 2 * w] && !is_circled(s, i + w))
                singles_push(list, x, y + 1, 1, "between a pair");
        }
}

// Two equal numbers side by side: one of them is white, so every other
// cell of that line with the number is black.
void singles_rule_pairs(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h;
    const int *num = s->numbers;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            if (is_black(s, i)) continue;
            if (x < w - 1 && !is_black(s, i + 1) && num[i + 1] == num[i]) {
                for (int xx = 0; xx < w; xx++) {
                    const int j = y * w + xx;
                    if (xx != x && xx != x + 1 && num[j] == num[i] && !is_black(s, j))
                        singles_push(list, xx, y, 0, "isolated by a pair");
                }
            }
            if (y < h - 1 && !is_black(s, i + w) && num[i + w] == num[i]) {
                for (int yy = 0; yy < h; yy++) {
                    const int j = yy * w + x;
                    if (yy != y && yy != y + 1 && num[j] == num[i] && !is_black(s, j))
                        singles_push(list, x, yy, 0, "isolated by a pair");
                }
            }
        }
}

// The four corner blocks: a corner, its neighbour in the row (f), in the
// column (g), and the cell diagonal to it (h).
void singles_rule_corners(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h;
    // Corner and the step inwards along x and y, in the order top-left,
    // top-right, bottom-right, bottom-left.
    const int corners[4][4] = {
        {0, 0, 1, 1}, {w - 1, 0, -1, 1}, {w - 1, h - 1, -1, -1}, {0, h - 1, 1, -1}};
    for (const auto &c : corners) {
        const int ex = c[0], ey = c[1], fx = ex + c[2], gy = ey + c[3];
        const int e = s->numbers[ey * w + ex], f = s->numbers[ey * w + fx];
        const int g = s->numbers[gy * w + ex], hh = s->numbers[gy * w + fx];
        if (e == f && f == g) {
            singles_push(list, ex, ey, 0, "corner");
            if (hh == e) singles_push(list, fx, gy, 0, "corner");
        } else if (e == f) {
            singles_push(list, ex, gy, 1, "corner");
        } else if (f == g && g == hh) {
            singles_push(list, fx, gy, 0, "corner");
        } else if (f == g) {
            // Nothing follows.
        } else if (f == hh) {
            singles_push(list, ex, gy, 1, "corner");
        } else if (e == g || g == hh) {
            singles_push(list, fx, ey, 1, "corner");
        }
    }
}

// A and B hold equal numbers in one column (or row), so one of them is
// black.  P is A's neighbour to the right (below for a row pair); a cell Q
// diagonal to B with P's number means one of P and Q is black too, and the
// two cells completing the 2 x 2 block of B and Q are white.
void singles_offset_pair(singles_state *s, singles_deduction_list *list, int x1, int y1, int x2,
                         int y2, bool column) {
    const int w = s->w, h = s->h;
    const int px = column ? x1 + 1 : x1, py = column ? y1 : y1 + 1;
    const int cand[2][2] = {{x2 + 1, y2 + 1}, {column ? x2 + 1 : x2 - 1, column ? y2 - 1 : y2 + 1}};
    for (const auto &q : cand) {
        const int qx = q[0], qy = q[1];
        if (!grid_inside(qx, qy, w, h) || (qx == px && qy == py)) continue;
        if (s->numbers[qy * w + qx] != s->numbers[py * w + px]) continue;
        singles_push(list, qx, y2, 1, "offset pair");
        singles_push(list, x2, qy, 1, "offset pair");
    }
}

void singles_rule_offset_pairs(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h;
    const int *num = s->numbers;
    for (int x = 0; x + 1 < w; x++)
        for (int y1 = 0; y1 < h; y1++)
            for (int y2 = y1 + 1; y2 < h; y2++) {
                if (num[y1 * w + x] != num[y2 * w + x]) continue;
                singles_offset_pair(s, list, x, y1, x, y2, true);
                singles_offset_pair(s, list, x, y2, x, y1, true);
            }
    for (int y = 0; y + 1 < h; y++)
        for (int x1 = 0; x1 < w; x1++)
            for (int x2 = x1 + 1; x2 < w; x2++) {
                if (num[y * w + x1] != num[y * w + x2]) continue;
                singles_offset_pair(s, list, x1, y, x2, y, false);
                singles_offset_pair(s, list, x2, y, x1, y, false);
            }
}

// A non-black cell that no circled neighbour joins to the rest and that has
// exactly one undecided neighbour must reach the rest through it; with
// none it is cut off.
int singles_single_exit(singles_state *s, singles_deduction_list *list) {
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};  // up, right, down, left
    const int w = s->w, h = s->h;
    int appended = 0;
    for (int i = 0; i < s->n; i++) {
        if (is_black(s, i)) continue;
        const int x = i % w, y = i / w;
        int open = 0, ox = 0, oy = 0;
        bool joined = false;
        for (int d = 0; d < 4 && !joined; d++) {
            const int xx = x + dx[d], yy = y + dy[d];
            if (!grid_inside(xx, yy, w, h)) continue;
            const int j = yy * w + xx;
            if (is_circled(s, j)) {
                joined = true;
            } else if (!is_black(s, j)) {
                open++;
                ox = xx;
                oy = yy;
            }
        }
        if (joined) continue;
        if (open == 0) {
            s->impossible = 1;
            return appended;
        }
        if (open == 1) {
            singles_push(list, ox, oy, 1, "single exit");
            appended++;
        }
    }
    return appended;
}

// Whether the non-black cells are connected; none at all is a
// contradiction.
bool singles_connected(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h, n = s->n;
    int count = 0, start = -1;
    for (int i = 0; i < n; i++) {
        s->cells[i] &= ~SINGLES_SCRATCH;
        if (!is_black(s, i)) {
            count++;
            start = i;
        }
    }
    if (count == 0) {
        s->impossible = 1;
        return false;
    }
    int *queue = list->scratch.data();
    int head = 0, tail = 0;
    queue[tail++] = start;
    s->cells[start] |= SINGLES_SCRATCH;
    while (head < tail) {
        const int i = queue[head++], x = i % w, y = i / w;
        for (int d = 0; d < 4; d++) {
            const int xx = x + DX4[d], yy = y + DY4[d];
            if (!grid_inside(xx, yy, w, h)) continue;
            const int j = yy * w + xx;
            if (is_black(s, j) || (s->cells[j] & SINGLES_SCRATCH)) continue;
            s->cells[j] |= SINGLES_SCRATCH;
            queue[tail++] = j;
        }
    }
    return tail == count;
}

// Marks in list->cut the non-black cells whose blackening would leave the
// other non-black cells disconnected (the cut vertices of the graph of
// non-black cells, found by one depth-first search), given that they are
// connected now.  The same answer as blackening each cell in turn and
// searching again, in one pass.
void singles_find_cuts(singles_state *s, singles_deduction_list *list) {
    const int w = s->w, h = s->h, n = s->n;
    std::vector<int> &depth = list->depth, &low = list->low, &parent = list->parent;
    std::vector<int> &next = list->next, &stack = list->stack;
    std::vector<unsigned char> &cut = list->cut;
    std::fill(cut.begin(), cut.end(), 0);
    std::fill(depth.begin(), depth.end(), -1);
    int start = -1, count = 0;
    for (int i = 0; i < n; i++)
        if (!is_black(s, i)) {
            start = i;
            count++;
        }
    if (count == 1) {
        cut[start] = 1;  // nothing would be left
        return;
    }
    if (start < 0) return;
    int top = 0, root_children = 0;
    depth[start] = low[start] = 0;
    parent[start] = -1;
    next[start] = 0;
    stack[top++] = start;
    while (top > 0) {
        const int u = stack[top - 1], x = u % w, y = u / w;
        bool descended = false;
        while (next[u] < 4) {
            const int d = next[u]++;
            const int xx = x + DX4[d], yy = y + DY4[d];
            if (!grid_inside(xx, yy, w, h)) continue;
            const int v = yy * w + xx;
            if (is_black(s, v)) continue;
            if (depth[v] < 0) {
                parent[v] = u;
                depth[v] = low[v] = depth[u] + 1;
                next[v] = 0;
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
            cut[p] = 1;
    }
    if (root_children > 1) cut[start] = 1;
}

// An undecided cell whose blackening would cut the white cells in two is
// white.  With the cut cells found (list->cut), blackening the last
// non-black cell is the contradiction it would be.
int singles_split_test(singles_state *s, singles_deduction_list *list, int x, int y) {
    if (!grid_inside(x, y, s->w, s->h)) return 0;
    const int i = y * s->w + x;
    if (!is_undecided(s, i) || !list->cut[i]) return 0;
    if (list->last_white) s->impossible = 1;
    singles_push(list, x, y, 1, "would split the white cells");
    return 1;
}

// The split test on the diagonal neighbours of every black cell.
int singles_diagonal_splits(singles_state *s, singles_deduction_list *list) {
    if (!singles_connected(s, list)) {
        s->impossible = 1;
        return 0;
    }
    singles_find_cuts(s, list);
    int white = 0;
    for (int i = 0; i < s->n; i++) white += !is_black(s, i);
    list->last_white = white == 1;
    static const int dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    int appended = 0;
    for (int i = 0; i < s->n; i++) {
        if (!is_black(s, i)) continue;
        const int x = i % s->w, y = i / s->w;
        for (int d = 0; d < 4; d++) appended += singles_split_test(s, list, x + dx[d], y + dy[d]);
    }
    return appended;
}

int solve_with(singles_state *s, int level, bool sneaky, singles_deduction_list *list) {
    if (sneaky) singles_rule_unique(s, list);
    singles_rule_sandwich(s, list);
    singles_rule_pairs(s, list);
    singles_rule_corners(s, list);
    if (level >= 1) singles_rule_offset_pairs(s, list);
    for (;;) {
        if (!list->items.empty()) singles_apply_list(s, list);
        if (s->impossible) break;
        if (singles_single_exit(s, list) > 0) continue;
        if (s->impossible || level < 1) break;
        if (singles_diagonal_splits(s, list) > 0) continue;
        break;
    }
    if (s->impossible) return -1;
    return singles_check(s, SINGLES_MUST_FILL) ? 1 : 0;
}

}  // namespace

int singles_solve(singles_state *s, int level, bool sneaky) {
    singles_deduction_list *list = singles_list_new(s->n);
    const int r = solve_with(s, level, sneaky, list);
    singles_list_free(list);
    return r;
}

namespace {

// Every rule but the generator's uniqueness rule.
const int LEVEL_ALL = 3;

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *,
                 const char **error) {
    const singles_state *cur = S(current);
    singles_state *solved = singles_state_copy(cur);
    solved->impossible = 0;
    if (singles_solve(solved, LEVEL_ALL, false) != 1) {
        singles_state_free(solved);
        solved = singles_state_copy(S(initial));
        solved->impossible = 0;
        if (singles_solve(solved, LEVEL_ALL, false) != 1) {
            singles_state_free(solved);
            *error = "Unable to solve puzzle.";
            return nullptr;
        }
    }
    std::string move = "S;";
    const int mask = SINGLES_BLACK | SINGLES_CIRCLE;
    for (int x = 0; x < cur->w; x++)
        for (int y = 0; y < cur->h; y++) {
            const int i = y * cur->w + x, want = solved->cells[i] & mask;
            if ((cur->cells[i] & mask) == want) continue;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%c%d,%d;",
                          want & SINGLES_BLACK ? 'B' : want & SINGLES_CIRCLE ? 'C' : 'E', x, y);
            move += buf;
        }
    singles_state_free(solved);
    return dup_string(move.c_str());
}

// ---------------------------------------------------------------------------
// Generator

void clear_cells(singles_state *s) {
    std::memset(s->cells, 0, sizeof(int) * static_cast<size_t>(s->n));
    s->impossible = 0;
}

// Gives each black cell a number that its row and its column each hold
// exactly once among the white cells (or failing that any number either
// holds), so that blackening it is needed; the tallies grow with it.
void renumber_blacks(singles_state *a, std::vector<int> &rowcount, std::vector<int> &colcount,
                     std::vector<int> &digits, rng *r) {
    const int w = a->w, o = a->o;
    for (int i = 0; i < a->n; i++) {
        if (!is_black(a, i)) continue;
        const int x = i % w, y = i / w;
        for (int k = 0; k < o; k++) digits[k] = k;
        shuffle_array(digits.data(), o, sizeof(int), r);
        int t = -1;
        for (int k = 0; k < o && t < 0; k++) {
            const int d = digits[k];
            if (rowcount[y * o + d] == 1 && colcount[x * o + d] == 1) t = d;
        }
        for (int k = 0; k < o && t < 0; k++) {
            const int d = digits[k];
            if (rowcount[y * o + d] != 0 || colcount[x * o + d] != 0) t = d;
        }
        // A row always holds a white cell, so some number is always found.
        if (t < 0) continue;
        a->numbers[i] = t + 1;
        rowcount[y * o + t]++;
        colcount[x * o + t]++;
    }
}

// Tries of new numbers for the black cells of one layout before a new
// latin rectangle is drawn.
const int RENUMBER_PASSES = 21;

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, diff = P(pp)->diff;
    singles_state *a = singles_state_new(w, h), *b = singles_state_new(w, h);
    const int n = a->n, o = a->o;
    singles_deduction_list *list = singles_list_new(n);
    std::vector<int> order(static_cast<size_t>(n)), digits(static_cast<size_t>(o));
    std::vector<int> rowcount(static_cast<size_t>(h * o)), colcount(static_cast<size_t>(w * o));

    for (bool done = false; !done;) {
        list->items.clear();
        clear_cells(a);
        unsigned char *latin = lsq_generate_rect(w, h, r);
        for (int i = 0; i < n; i++) a->numbers[i] = latin[i];
        safe_free(latin);

        // Black cells at random, with the white cells they force, until
        // every cell is decided.
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int k = 0; k < n && !a->impossible; k++) {
            const int i = order[k];
            if (!is_undecided(a, i)) continue;
            singles_push(list, i % w, i / w, 0, "generator");
            singles_apply_list(a, list);
            singles_single_exit(a, list);
            singles_apply_list(a, list);
            singles_diagonal_splits(a, list);
            singles_apply_list(a, list);
        }
        if (a->impossible) continue;

        std::fill(rowcount.begin(), rowcount.end(), 0);
        std::fill(colcount.begin(), colcount.end(), 0);
        for (int i = 0; i < n; i++) {
            if (is_black(a, i)) continue;
            const int t = a->numbers[i] - 1;
            rowcount[(i / w) * o + t]++;
            colcount[(i % w) * o + t]++;
        }

        for (int pass = 0; pass < RENUMBER_PASSES && !done; pass++) {
            renumber_blacks(a, rowcount, colcount, digits, r);
            std::memcpy(b->numbers, a->numbers, sizeof(int) * static_cast<size_t>(n));
            clear_cells(b);
            if (singles_solve(b, diff, false) != 1) continue;
            if (diff == DIFF_TRICKY) {
                clear_cells(b);
                if (singles_solve(b, DIFF_EASY, true) == 1) continue;
            }
            done = true;
        }
    }

    std::string desc;
    for (int i = 0; i < n; i++) desc += char_of(a->numbers[i]);
    singles_list_free(list);
    singles_state_free(a);
    singles_state_free(b);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

// One "B", "C" or "E" item's coordinates at p, inside the grid.
bool read_cell(const char *&p, const singles_state *s, int *x, int *y) {
    if (!decimal_read(&p, x) || *p != ',') return false;
    p++;
    return decimal_read(&p, y) && grid_inside(*x, *y, s->w, s->h);
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    singles_state *s = singles_state_copy(S(ps));
    s->auto_solved = 0;
    bool ok = true;
    for (const char *p = move; *p && ok;) {
        const char c = *p++;
        int x, y;
        if (c == 'S') {
            s->auto_solved = 1;
        } else if ((c == 'B' || c == 'C' || c == 'E') && read_cell(p, s, &x, &y)) {
            int &cell = s->cells[y * s->w + x];
            cell &= ~(SINGLES_BLACK | SINGLES_CIRCLE);
            if (c == 'B') cell |= SINGLES_BLACK;
            if (c == 'C') cell |= SINGLES_CIRCLE;
        } else {
            ok = false;
        }
        // Each item ends the text or is followed by ";" and the next one.
        if (*p == ';')
            p++;
        else if (*p)
            ok = false;
    }
    if (!ok) {
        singles_state_free(s);
        return nullptr;
    }
    s->completed = singles_check(s, SINGLES_MARK_ERRORS) ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    singles_ui *ui = record_new<singles_ui>();
    ui->show_black_nums = 1;
    return U.opaque(ui);
}

void ui_after_change(puzzle_ui *pu, const puzzle_state *old_state, const puzzle_state *new_state) {
    if (!S(old_state)->completed && S(new_state)->completed) U(pu)->cursor = 0;
}

char *cell_move(char letter, int x, int y) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d,%d", letter, x, y);
    return dup_string(buf);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const singles_state *s = S(ps);
    singles_ui *ui = U(pu);
    const int t = V(pv)->tile;

    if (input_is_cursor(button)) {
        cursor_step(button, &ui->cx, &ui->cy, s->w, s->h, true);
        ui->cursor = 1;
        return ui_update();
    }
    if (button == INPUT_SELECT || button == INPUT_SELECT_ALT) {
        ui->cursor = 1;
        const int i = ui->cy * s->w + ui->cx;
        const char letter = !is_undecided(s, i) ? 'E' : button == INPUT_SELECT ? 'B' : 'C';
        return cell_move(letter, ui->cx, ui->cy);
    }
    if (!input_is_press(button) || t <= 0) return nullptr;

    const bool had_cursor = ui->cursor != 0;
    ui->cursor = 0;
    int cx, cy;
    if (!grid_geometry{s->w, s->h, t, t / 2}.cell_at(px, py, &cx, &cy)) {
        ui->show_black_nums = !ui->show_black_nums;
        return ui_update();
    }
    const int i = cy * s->w + cx;
    if (button == INPUT_PRESS_MIDDLE) return had_cursor ? ui_update() : nullptr;
    const char letter = !is_undecided(s, i) ? 'E' : button == INPUT_PRESS_PRIMARY ? 'B' : 'C';
    return cell_move(letter, cx, cy);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_UNUSED1,
    COL_UNUSED2,
    COL_BLACK,
    COL_UNUSED4,
    COL_BLACKNUM,
    COL_GRID,
    COL_CURSOR,
    COL_ERROR,
    NCOLOURS
};

// Display flags of a cell.
enum {
    DF_BLACK = 1,
    DF_CIRCLE = 2,
    DF_CURSOR = 4,
    DF_BLACK_NUMBER = 8,
    DF_ERROR = 16,
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, 2 * (tile / 2), w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    V(pv)->tile = tile;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f}, {0.8f, 0.8f, 0.8f}, {0.4f, 0.4f, 0.4f},
        {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.8f, 0.8f, 0.8f},
        {0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f},
    };
    float *colours = safe_array<float>(3 * NCOLOURS);
    std::memcpy(colours, rgb, sizeof rgb);
    *n = NCOLOURS;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const singles_state *s = S(ps);
    singles_view *v = static_cast<singles_view *>(safe_malloc(sizeof(singles_view)));
    v->tile = 0;
    v->started = 0;
    v->w = s->w;
    v->h = s->h;
    v->n = s->n;
    v->drawn = safe_array<int>(static_cast<size_t>(s->n));
    std::memset(v->drawn, 0, sizeof(int) * static_cast<size_t>(s->n));
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

void draw_cell(canvas *cv, int t, int x, int y, int number, int flags) {
    const int b = t / 2, X = b + x * t, Y = b + y * t;
    const bool black = (flags & DF_BLACK) != 0;
    const int fill = black ? COL_BLACK : (flags & DF_ERROR) ? COL_ERROR : COL_BACKGROUND;
    const int ink = black ? COL_BLACKNUM : COL_BLACK;
    const bool write = !black || (flags & DF_BLACK_NUMBER);

    canvas_fill_rect(cv, X, Y, t, t, fill);
    if (black && (flags & DF_ERROR)) {
        canvas_fill_rect(cv, X + t / 12, Y + t / 12, (10 * t) / 12, (10 * t) / 12, COL_ERROR);
        canvas_fill_rect(cv, X + t / 6, Y + t / 6, (4 * t) / 6, (4 * t) / 6, COL_BLACK);
    }
    draw_box_outline(cv, X, Y, t, t, COL_GRID);
    if (flags & DF_CIRCLE) {
        canvas_circle(cv, X + b, Y + b, b - 1, ink, ink);
        canvas_circle(cv, X + b, Y + b, b - 2, fill, ink);
    }
    const int one_digit = (14 * (b - 1)) / 10 - 1;
    if (write) {
        char buf[16];
        const int k = std::snprintf(buf, sizeof buf, "%d", number);
        const int size = k == 1 ? one_digit : (2 * b - 3) / k;
        canvas_text(cv, X + b, Y + b, FONT_VARIABLE_BOLD, size, ALIGN_HCENTRE | ALIGN_VCENTRE, ink,
                    buf);
    }
    if (flags & DF_CURSOR) draw_corner_marks(cv, X + b, Y + b, one_digit / 2, COL_CURSOR);
    canvas_mark_dirty(cv, X, Y, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    singles_view *v = V(pv);
    const singles_state *s = S(ps);
    const singles_ui *ui = U(pu);
    const int t = v->tile, b = t / 2, w = s->w, h = s->h;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (!v->started) {
        draw_box_outline(cv, b - 1, b - 1, w * t + 2, h * t + 2, COL_GRID);
        canvas_mark_dirty(cv, 0, 0, w * t + 2 * b, h * t + 2 * b);
    }
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int i = y * w + x, c = s->cells[i];
            int flags = 0;
            if (ui && ui->cursor && ui->cx == x && ui->cy == y) flags |= DF_CURSOR;
            if (c & SINGLES_BLACK)
                flags |= DF_BLACK | (ui && ui->show_black_nums ? DF_BLACK_NUMBER : 0);
            if (c & SINGLES_CIRCLE) flags |= DF_CIRCLE;
            if (c & SINGLES_ERROR) flags |= DF_ERROR;
            if (v->started && v->drawn[i] == flags) continue;
            draw_cell(cv, t, x, y, s->numbers[i], flags);
            v->drawn[i] = flags;
        }
    v->started = 1;
}

}  // namespace

const puzzle_ops singles = {
    "Singles",          // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<singles_params, puzzle_params>,  // params_copy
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
    puzzle_no_ui_restore,  // ui_restore
    nullptr,            // key_list
    ui_after_change,    //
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
