// Mosaic: a shading puzzle.  Every cell is painted black or white; a clue
// counts the black cells of the 3 x 3 block centred on its cell (the cells
// of the block that lie in the grid).
#include "puzzles/mosaic.h"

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
#include "puzzles/catalogue.h"

namespace {

const int MAX_CELLS = 250;
// The limit applies to the longer side whichever way the grid lies, so 45x4 passes and 46x4 is
// refused even though its 184 cells are well under MAX_CELLS.
const int MAX_THIN_LENGTH = 45;  // of a grid 3 or 4 cells wide
const int TILE_PREFERRED = 32;

struct mosaic_params {
    int w, h;
    uint8_t aggressive;
};

struct mosaic_ui {
    int last_x, last_y;  // where the stroke last reached; -1 when none goes on
    int paint;           // the colour the stroke paints
};

// Owned by view_create and view_free. The tile stays 0 until view_set_tile runs, and input_to_move
// ignores input until then.
struct mosaic_view {
    int tile;
    int *drawn;  // w * h: the cell byte last drawn, -1 before the first
};

// These convert between the engine's opaque records and this puzzle's own types: P(pp) goes inward
// and P.opaque(p) goes back out. The letters P, S, U and V stand for parameters, position,
// interface state and view throughout the file.
constexpr record_cast<mosaic_params, puzzle_params> P;
constexpr record_cast<mosaic_state, puzzle_state> S;
constexpr record_cast<mosaic_ui, puzzle_ui> U;
constexpr record_cast<mosaic_view, puzzle_view> V;

// The part of the 3 x 3 block around (x, y) that lies in a w x h grid.
struct block {
    // The relation is symmetric: (a, b) lies in the block of (x, y) exactly when (x, y) lies in
    // the block of (a, b). The same bounds therefore serve to count the colours around a clue and
    // to find the clues that a changed cell touches.
    int x0, x1, y0, y1;  // inclusive
    block(int w, int h, int x, int y)
        : x0(std::max(x - 1, 0)), x1(std::min(x + 1, w - 1)), y0(std::max(y - 1, 0)),
          y1(std::min(y + 1, h - 1)) {}
    // Gives 9 inside the grid, 6 on an edge and 4 in a corner, since both sides are at least 3. At
    // (0, 0), for instance, x and y both run over 0..1. Clues are compared with this number and
    // not with a fixed 9.
    int cells() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Paint every square of the grid black or white. Some squares hold a "
    "number: it tells how many black squares there are in the 3 by 3 block "
    "centred on it, the square itself and its neighbours, counting only the "
    "squares inside the grid.\n\n"
    "Tap a square to paint it black, tap again for white and once more to "
    "clear it; a long tap goes round the other way. Drag along a row or a "
    "column after a tap to paint the squares on the way in the colour of the "
    "first one; squares already painted are left alone. A number whose block "
    "is fully painted and right is shown in full colour; one that can no "
    "longer be met gets a grey ring. The status line counts the numbers not "
    "yet met.";

puzzle_params *params_new(int w, int h, bool aggressive) {
    mosaic_params *p = record_new<mosaic_params>();
    p->w = w;
    p->h = h;
    p->aggressive = aggressive ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    // The last size, 15x15, is the one preset with aggressive generation off; there the generator
    // skips its clue-by-clue removal pass. Its 225 cells stay within MAX_CELLS.
    static const int sizes[6] = {5, 6, 8, 10, 12, 15};
    if (i < 0 || i >= 6) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "Size: %dx%d", sizes[i], sizes[i]);
    *title = dup_string(buf);
    *params = params_new(sizes[i], sizes[i], i < 5);
    return true;
}

// Reads "10x6h0" as width 10, height 6, not aggressive. A lone "8" means 8x8, because both sides
// are set before an 'x' is looked for. Without an 'h' part the aggressive field keeps the value it
// had, so the caller's record must already hold a sensible one.
void params_parse(puzzle_params *pp, const char *text) {
    mosaic_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        p->h = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    if (*s == 'h') p->aggressive = decimal_value(s + 1) != 0;
}

// The short form leaves the generation setting out, and the full form writes it just when it
// differs from the default. Text for an aggressive record is therefore the plain size in both
// forms.
char *params_format(const puzzle_params *pp, bool full) {
    const mosaic_params *p = P(pp);
    char *size = grid_size_text(p->w, p->h);
    if (!full || p->aggressive) return size;
    // Only the full form says that generation is not aggressive.
    const std::string out = std::string(size) + "h0";
    safe_free(size);
    return dup_string(out.c_str());
}

option_item *settings_form(const puzzle_params *pp) {
    const mosaic_params *p = P(pp);
    // The order here is a contract with settings_apply, which reads height from entry 0, width
    // from entry 1 and the toggle from entry 2. Moving an entry means changing both functions.
    option_item *items = safe_array<option_item>(4);
    items[0] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[1] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[2] = {"Aggressive generation (longer)", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[2], p->aggressive != 0);
    items[3] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    auto number = [](const option_item &it) { return decimal_value(it.text ? it.text : ""); };
    return params_new(number(items[1]), number(items[0]), option_toggle(items[2]));
}

// The other functions lean on these limits: w * h is computed as a plain int elsewhere, and the
// generator needs a size at which its random search ends in reasonable time.
const char *params_check(const puzzle_params *pp, bool) {
    const mosaic_params *p = P(pp);
    if (p->h <= 2 || p->w <= 2) return "Minimal size is 3x3";
    // Both sides are at least 3 here, so the product is judged in 64 bits
    // without overflow whatever they are.
    if (static_cast<int64_t>(p->w) * p->h > MAX_CELLS) return "Maximum size is 250 tiles";
    // On a grid only 3 or 4 cells wide few random pictures are painted
    // whole by their clues, ten to thirty times fewer for every ten cells of
    // length, and the generator draws pictures until one is: 50 cells long,
    // a game takes most of a minute or more.
    if (std::min(p->w, p->h) <= 4 && std::max(p->w, p->h) > MAX_THIN_LENGTH)
        return "Grid is too long for its width";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

mosaic_state *state_new(int w, int h, mosaic_clues *clues) {
    mosaic_state *s = record_new<mosaic_state>();
    s->w = w;
    s->h = h;
    s->cells = safe_array<uint8_t>(static_cast<size_t>(w) * h);
    std::memset(s->cells, 0, static_cast<size_t>(w) * h);
    s->clues = clues;
    // Positions of one game share a single clue record, and each position made here holds one
    // reference that state_free gives back. The count has to start at zero in a new record, so
    // that the first position brings it to 1.
    clues->refs++;
    return s;
}

// A digit stands for one cell with a clue, a letter for a run of 1 to 26 cells without one, and
// another character for one cell without a clue. "3b0" describes 1 + 2 + 1 = 4 cells. Parameters
// are checked first so that the product w * h is known to be small.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const int n = P(pp)->w * P(pp)->h;
    int cells = 0;
    // The walk stops once the count has passed n, so a very long text costs little and the sum
    // stays small.
    for (const char *s = desc; *s && cells <= n; s++)
        cells += *s >= 'a' && *s <= 'z' ? *s - 'a' + 1 : 1;
    if (cells != n) return "Desc size mismatch";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    mosaic_clues *clues = record_new<mosaic_clues>();
    clues->cells = safe_array<mosaic_clue>(static_cast<size_t>(n));
    std::memset(clues->cells, 0, sizeof(mosaic_clue) * static_cast<size_t>(n));
    mosaic_state *s = state_new(w, h, clues);
    int pos = 0;
    // The walk follows the same cell counting as desc_check. The test on pos keeps a run that
    // reaches past the grid from leading to a write beyond the clue array.
    for (const char *c = desc; *c && pos < n; c++) {
        if (*c >= '0' && *c <= '9') {
            clues->cells[pos].value = static_cast<uint8_t>(*c - '0');
            clues->cells[pos].present = 1;
            // All cells start unpainted and no clue is marked as met, so the number still to meet
            // begins as the number of clues.
            s->clues_left++;
            pos++;
        } else if (*c >= 'a' && *c <= 'z') {
            pos += *c - 'a' + 1;
        } else {
            pos++;
        }
    }
    return S.opaque(s);
}

// Cells are duplicated because moves change them; the clues stay shared because nothing writes to
// them after state_create. The counter and the auto-solved flag are copied by hand, so a field
// added to the position must be added here too.
puzzle_state *state_copy(const puzzle_state *ps) {
    const mosaic_state *s = S(ps);
    mosaic_state *t = state_new(s->w, s->h, s->clues);
    std::memcpy(t->cells, s->cells, static_cast<size_t>(s->w) * s->h);
    t->auto_solved = s->auto_solved;
    t->clues_left = s->clues_left;
    return S.opaque(t);
}

void state_free(puzzle_state *ps) {
    mosaic_state *s = S(ps);
    if (!s) return;
    // The shared clues go with the last position that refers to them, whatever order the positions
    // are freed in.
    if (--s->clues->refs == 0) {
        safe_free(s->clues->cells);
        safe_free(s->clues);
    }
    safe_free(s->cells);
    safe_free(s);
}

// ---------------------------------------------------------------------------
// Marks and moves

// The marks of the clue in cell (cx, cy), from the colours of its block.
void refresh_clue(mosaic_state *s, int cx, int cy) {
    const int w = s->w, i = cy * w + cx;
    const mosaic_clue &c = s->clues->cells[i];
    // A cell without a clue returns before its marks are touched, so marks that the solve move put
    // on it stay there. count_clues_left and the drawing both look at the clue's presence before
    // they use the satisfied mark.
    if (!c.present) return;
    const block b(w, s->h, cx, cy);
    int black = 0, white = 0;
    for (int y = b.y0; y <= b.y1; y++)
        for (int x = b.x0; x <= b.x1; x++) {
            const int col = s->cells[y * w + x] & MOSAIC_COLOUR;
            black += col == MOSAIC_BLACK;
            white += col == MOSAIC_WHITE;
        }
    const int n = b.cells(), v = c.value;
    uint8_t &cell = s->cells[i];
    // Old marks are dropped first, because painting or clearing a neighbour can turn a met clue
    // into an open or impossible one.
    cell &= MOSAIC_COLOUR;
    // Being met requires the whole block to be painted, not just the right number of black cells.
    // The clue becomes impossible when there are too many blacks or too few cells left for them. A
    // corner clue 3 has n = 4; with two whites at most 4 - 2 = 2 cells can be black, so it is
    // marked as an error.
    if (black == v && black + white == n)
        cell |= MOSAIC_SATISFIED;
    else if (black > v || v > n - white)
        cell |= MOSAIC_ERROR;
}

// Refreshes the marks of every clue whose block holds (x, y).
void mosaic_update_marks(mosaic_state *s, int x, int y) {
    const block b(s->w, s->h, x, y);
    for (int cy = b.y0; cy <= b.y1; cy++)
        for (int cx = b.x0; cx <= b.x1; cx++) refresh_clue(s, cx, cy);
}

int count_clues_left(const mosaic_state *s) {
    int left = 0;
    for (int i = 0; i < s->w * s->h; i++)
        left += s->clues->cells[i].present && !(s->cells[i] & MOSAIC_SATISFIED);
    return left;
}

// n numbers separated by commas, none negative.
bool read_numbers(const char *p, int *v, int n) {
    if (!decimal_read_list(p, v, n)) return false;
    for (int i = 0; i < n; i++)
        if (v[i] < 0) return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The run of a "d" or "e" move that lies in the grid, as the steps k of
// [*k0, *k1) from (x1, y1); empty when none does.
void run_in_grid(const int *v, int w, int h, int *dx, int *dy, int64_t *k0, int64_t *k1) {
    const int x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
    // Anything that is not a true column run is treated as a row run at y1, including a run of
    // length zero, which comes out empty.
    const bool vertical = x1 == x2 && y1 != y2;
    // The coordinate that moves, its limit, and the one that stays.
    const int64_t from = vertical ? y1 : x1, to = vertical ? y2 : x2;
    const int64_t limit = vertical ? h : w, fixed = vertical ? x1 : y1;
    const int64_t fixed_limit = vertical ? w : h;
    const int step = to > from ? 1 : -1;
    // The length leaves out the end cell (x2, y2): a run from column 5 to column 2 covers 5, 4 and
    // 3. All of this is in 64 bits, since the numbers come from move text and may be near the
    // limits of int.
    const int64_t length = to > from ? to - from : from - to;
    *dx = vertical ? 0 : step;
    *dy = vertical ? step : 0;
    *k0 = 0;
    *k1 = 0;
    if (fixed >= fixed_limit) return;  // both coordinates are never negative
    // from + k * step must lie in 0 .. limit - 1.
    int64_t lo, hi;
    // Clipping is done by arithmetic, so a huge run costs no more than the cells it really covers.
    // With limit 5, a run from 2 to 6 has hi = 3 and covers 2, 3, 4. A run from 7 to 1 has lo = 3,
    // hi = 8 and length 6, so steps 3 to 5 cover 4, 3, 2.
    if (step > 0) {
        lo = 0;
        hi = limit - from;
    } else {
        lo = from - (limit - 1);
        hi = from + 1;
    }
    *k0 = std::max<int64_t>(lo, 0);
    *k1 = std::min<int64_t>(hi, length);
}

// Moves are "tX,Y" and "TX,Y" for one step forward or back through the colours, "d" and "e" with
// five numbers for a stroke, and "s" with hexadecimal digits for a full picture. The given
// position is never changed; the result is a new one.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const mosaic_state *s0 = S(ps);
    const int w = s0->w, h = s0->h, n = w * h;
    const char c = *move;
    int v[5];
    if ((c == 't' || c == 'T') && !(read_numbers(move + 1, v, 2) && grid_inside(v[0], v[1], w, h)))
        return nullptr;
    if ((c == 'd' || c == 'e') &&
        !(read_numbers(move + 1, v, 5) && (v[4] == MOSAIC_BLACK || v[4] == MOSAIC_WHITE)))
        return nullptr;
    // A text that is too short is caught at its terminating zero, which is not a hexadecimal
    // digit, so nothing beyond it is read. Nine cells need (9 + 7) / 8 = 2 pairs.
    if (c == 's') {
        // One pair of hexadecimal digits for every 8 cells, none missing.
        for (int k = 0; k < 2 * ((n + 7) / 8); k++)
            if (hex_value(move[1 + k]) < 0) return nullptr;
    }

    // Copied after the checks above, so their early returns have nothing to free.
    mosaic_state *s = S(state_copy(ps));
    // The flag came along with the copy. Clearing it here means that playing on after a solve move
    // no longer counts as auto solved.
    s->auto_solved = 0;
    if (c == 't' || c == 'T') {
        uint8_t &cell = s->cells[v[1] * w + v[0]];
        const int col = cell & MOSAIC_COLOUR;
        // Adding 2 modulo 3 is one step back, so 'T' undoes what 't' does to a cell. The marks in
        // the other bits are kept until the update below recomputes them.
        const int next = (col + (c == 't' ? 1 : 2)) % 3;
        cell = static_cast<uint8_t>((cell & ~MOSAIC_COLOUR) | next);
        mosaic_update_marks(s, v[0], v[1]);
    } else if (c == 'd' || c == 'e') {
        int dx, dy;
        int64_t k0, k1;
        run_in_grid(v, w, h, &dx, &dy, &k0, &k1);
        for (int64_t k = k0; k < k1; k++) {
            const int x = static_cast<int>(v[0] + k * dx), y = static_cast<int>(v[1] + k * dy);
            uint8_t &cell = s->cells[y * w + x];
            // A stroke fills gaps and never repaints. That also makes it harmless for successive
            // strokes to overlap.
            if ((cell & MOSAIC_COLOUR) != MOSAIC_UNPAINTED) continue;
            // This wipes the cell's marks along with its colour. The update that follows restores
            // them if the cell has a clue, since a cell belongs to its own block.
            cell = static_cast<uint8_t>(v[4]);
            mosaic_update_marks(s, x, y);
        }
    } else if (c == 's') {
        for (int i = 0; i < n; i++) {
            // The highest bit of a pair belongs to the first of its eight cells, matching the
            // order in which solve_move writes them: cell 8 is the top bit of the second pair.
            const int byte = hex_value(move[1 + 2 * (i / 8)]) * 16 + hex_value(move[2 + 2 * (i / 8)]);
            const bool black = (byte >> (7 - i % 8)) & 1;
            s->cells[i] = static_cast<uint8_t>((black ? MOSAIC_BLACK : MOSAIC_WHITE) | MOSAIC_SATISFIED);
        }
        // The picture is judged like any other: a wrong one shows its errors
        // and does not count as solved.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) refresh_clue(s, x, y);
        s->auto_solved = 1;
    }
    // Must follow the mark updates, because it counts clues by their satisfied mark.
    s->clues_left = count_clues_left(s);
    return S.opaque(s);
}

// Judged by clues alone: a cell that lies in no clue's block may stay unpainted in a solved
// position.
int outcome(const puzzle_state *s) { return S(s)->clues_left == 0 ? OUTCOME_SOLVED : OUTCOME_GOING; }

}  // namespace

// ---------------------------------------------------------------------------
// Propagation

namespace {

// A colour of 0 means undecided. A finished cell has its whole block painted and is not looked at
// again; used records that its clue painted at least one cell, which the generator takes as the
// reason to keep that clue.
struct solver_cell {
    uint8_t colour, finished, used;
};

// The count is the number of black cells in the block of the random picture, and shown says
// whether it is still given as a clue. The colour serves to compute the counts; propagation works
// on separate solver cells and never reads it.
struct gen_record {
    uint8_t count, shown, colour, all_black, all_white;
};

void mosaic_fill_unknown(solver_cell *sc, int w, int h, int x, int y, uint8_t c) {
    const block b(w, h, x, y);
    // Cells with a colour are left alone, so propagation only ever adds colours. That is why the
    // order of the clues cannot change what they paint in the end.
    for (int cy = b.y0; cy <= b.y1; cy++)
        for (int cx = b.x0; cx <= b.x1; cx++)
            if (!sc[cy * w + cx].colour) sc[cy * w + cx].colour = c;
}

// One clue (present, value v; all_black and all_white for a generated
// picture's uniform blocks): 1 when the cell is finished now, 0 when not,
// -1 when its block contradicts it.
int mosaic_clue_step(solver_cell *sc, int w, int h, int x, int y, bool present, int v,
                     bool all_black, bool all_white) {
    solver_cell &me = sc[y * w + x];
    if (me.finished) return 0;
    const block b(w, h, x, y);
    int n = b.cells(), black = 0, white = 0;
    for (int cy = b.y0; cy <= b.y1; cy++)
        for (int cx = b.x0; cx <= b.x1; cx++) {
            black += sc[cy * w + cx].colour == MOSAIC_BLACK;
            white += sc[cy * w + cx].colour == MOSAIC_WHITE;
        }
    // A shortcut for blocks of one colour, giving the same result as the general test below: an
    // all-black corner has v = 4 = n - white, and an all-white block has v = 0 = black.
    if (all_black || all_white) {
        me.finished = 1;
        if (black + white < n) {
            me.used = 1;
            mosaic_fill_unknown(sc, w, h, x, y, all_black ? MOSAIC_BLACK : MOSAIC_WHITE);
        }
        return 1;
    }
    // A cell without a clue finishes once its neighbours' clues have painted its whole block.
    // solve_move waits for such cells too, so its count reaches n just when the grid is full.
    if (!present) {
        if (black + white != n) return 0;
        me.finished = 1;
        return 1;
    }
    // Either all blacks are found and the rest is white, or all cells not white are needed as
    // blacks. With n = 9, v = 5 and 4 whites, 9 - 4 = 5, so the unknown cells become black. Both
    // can hold at once only when no cell is unknown, and then nothing is painted.
    if (black == v || v == n - white) {
        me.finished = 1;
        if (black + white != n) me.used = 1;
        mosaic_fill_unknown(sc, w, h, x, y, black == v ? MOSAIC_WHITE : MOSAIC_BLACK);
        return 1;
    }
    // A fully painted block that failed both tests has the wrong number of blacks. With cells
    // still unknown the clue just waits for a later pass.
    return black + white == n ? -1 : 0;
}

// Works from the starting position, so the player's paint, right or wrong, has no influence. It
// uses the same single-clue reasoning as the generator and makes no guesses.
char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *, const char **error) {
    const mosaic_state *s = S(initial);
    const int w = s->w, h = s->h, n = w * h;
    std::vector<solver_cell> sc(static_cast<size_t>(n), solver_cell{0, 0, 0});
    int finished = 0;
    bool contradiction = false;
    while (finished < n && !contradiction) {
        int pass = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const mosaic_clue &c = s->clues->cells[y * w + x];
                const int r = mosaic_clue_step(sc.data(), w, h, x, y, c.present, c.value, false, false);
                if (r < 0) {
                    contradiction = true;
                    break;  // the rest of this row
                }
                pass += r;
            }
        // A cell reports 1 once in its life, since a finished one returns 0 from then on. The sum
        // therefore counts distinct cells and can be compared with n.
        finished += pass;
        // A pass that finishes nothing leaves the next one the same work:
        // the clues cannot decide the rest.
        if (!pass) break;
    }
    if (finished != n || contradiction) {
        *error = "Could not solve this board";
        return nullptr;
    }
    std::string out = "s";
    // Packs eight cells into a pair of digits, first cell highest, and pads the last pair with
    // zero bits. A 3x3 grid painted all black gives "sff80", which move_apply reads back.
    for (int i = 0; i < n; i += 8) {
        int byte = 0;
        for (int k = 0; k < 8; k++)
            byte = byte << 1 | (i + k < n && sc[static_cast<size_t>(i + k)].colour == MOSAIC_BLACK);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        out += hex;
    }
    return dup_string(out.c_str());
}

// The propagation of the shown clues of a generated picture: true when it
// paints every cell.  With an rng the clues are taken in a shuffled order;
// `out` (when given) receives the solver cells.
bool mosaic_solve_clues(const gen_record *rec, int w, int h, rng *r,
                        std::vector<solver_cell> *out, std::vector<int> &list) {
    const int n = w * h;
    std::vector<solver_cell> local;
    std::vector<solver_cell> &sc = out ? *out : local;
    // Starts from a blank grid even when the caller passes its own array, so results of an earlier
    // run do not leak in.
    sc.assign(static_cast<size_t>(n), solver_cell{0, 0, 0});
    list.clear();
    // The list holds just the shown clues and is the caller's scratch space, reused over many
    // runs. Without an rng the order is fixed and no random numbers are drawn.
    for (int i = n - 1; i >= 0; i--)
        if (rec[i].shown) list.push_back(i);
    const int count = static_cast<int>(list.size());
    if (r) shuffle_array(list.data(), count, sizeof(int), r);
    int done = 0, last = 0;
    bool contradiction = false;
    do {
        last = 0;
        for (int k = 0; k < count && !contradiction; k++) {
            const int i = list[static_cast<size_t>(k)];
            const gen_record &g = rec[i];
            const int res = mosaic_clue_step(sc.data(), w, h, i % w, i / w, g.shown, g.count,
                                             g.all_black, g.all_white);
            if (res < 0)
                contradiction = true;
            else
                last += res;
        }
        done += last;
    } while (done < count && last > 0 && !contradiction);
    // An idle pass means some shown clue still has unknown cells in its block, so the grid cannot
    // be full. An empty clue list ends here as well.
    if (last == 0) return false;
    // All clues being finished is not enough: a cell outside their blocks would still be blank.
    // Counting painted cells catches that.
    int painted = 0;
    for (const solver_cell &c : sc) painted += c.colour != 0;
    return painted == n;
}

// The description of the shown clues: digits, and runs of hidden ones as
// letters.
std::string write_desc(const gen_record *rec, int n) {
    rle_writer out;
    for (int i = 0; i < n; i++) {
        if (rec[i].shown) {
            // One digit is enough because a block has at most nine cells. Neighbouring clues need
            // no separator, as the reader takes digits one at a time.
            const char digit[2] = {static_cast<char>('0' + rec[i].count), 0};
            out.text(digit);
        } else {
            out.empty();
        }
    }
    return out.finish();
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const mosaic_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    std::vector<gen_record> rec(static_cast<size_t>(n));
    std::vector<solver_cell> sc;
    std::vector<int> list;
    list.reserve(static_cast<size_t>(n));

    // Draws whole random pictures until the complete set of clues paints one without guessing.
    // Clues are thinned out only after that, so the later steps start from a puzzle known to be
    // solvable.
    for (;;) {
        for (int i = 0; i < n; i++)
            rec[i].colour = rng_bits(r, 1) ? MOSAIC_BLACK : MOSAIC_WHITE;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const block b(w, h, x, y);
                int count = 0;
                for (int cy = b.y0; cy <= b.y1; cy++)
                    for (int cx = b.x0; cx <= b.x1; cx++)
                        count += rec[cy * w + cx].colour == MOSAIC_BLACK;
                gen_record &g = rec[y * w + x];
                g.count = static_cast<uint8_t>(count);
                g.shown = 1;
                // Compared with the true size of the block, so a corner with 4 blacks out of 4
                // counts as uniform.
                g.all_black = count == b.cells();
                g.all_white = count == 0;
            }
        // A picture without a uniform block gives the propagation nowhere
        // to start.
        bool uniform = false;
        for (int i = 0; i < (w - 1) * (h - 1) && !uniform; i++)
            uniform = rec[i].all_white || rec[i].all_black;
        if (!uniform) continue;
        if (mosaic_solve_clues(rec.data(), w, h, r, nullptr, list)) break;
    }

    // Only the clues that paint something in a second run are kept.
    mosaic_solve_clues(rec.data(), w, h, r, &sc, list);
    // Dropping the unused clues loses nothing: they painted no cell in this run, and the others
    // can repeat their steps in the same order. Which clues prove useful depends on the shuffle,
    // so this run draws from the rng.
    for (int i = 0; i < n; i++)
        if (!sc[static_cast<size_t>(i)].used) rec[i].shown = 0;

    if (p->aggressive) {
        std::vector<int> shown;
        for (int i = n - 1; i >= 0; i--)
            if (rec[i].shown) shown.push_back(i);
        shuffle_array(shown.data(), static_cast<int>(shown.size()), sizeof(int), r);
        // Tries the remaining clues one by one in random order and puts a clue back if the puzzle
        // fails without it. A clue needed at its turn is still needed after further removals, so
        // at the end none can be dropped without defeating this propagation.
        for (int i : shown) {
            rec[i].shown = 0;
            if (!mosaic_solve_clues(rec.data(), w, h, nullptr, nullptr, list)) rec[i].shown = 1;
        }
    }
    return dup_string(write_desc(rec.data(), n).c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    mosaic_ui *ui = record_new<mosaic_ui>();
    ui->last_x = ui->last_y = -1;
    return U.opaque(ui);
}

// The saved text is ignored, because a stroke in progress is not worth keeping. Ending it here
// prevents a later drag from joining on to an old cell.
void ui_restore(puzzle_ui *pu, const char *) {
    mosaic_ui *ui = U(pu);
    ui->last_x = ui->last_y = -1;
    ui->paint = 0;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const mosaic_state *s = S(ps);
    mosaic_ui *ui = U(pu);
    const int t = V(pv)->tile, w = s->w, h = s->h;
    // Guards the divisions below before a tile size is set.
    if (t <= 0) return nullptr;
    const int b = button & ~INPUT_MOD_MASK;
    // Division truncates toward zero: up to a tile before the grid still
    // counts as its first column or row.
    const int cx = (px - t / 2) / t, cy = (py - t / 2) / t;
    const bool in_grid = grid_inside(cx, cy, w, h);
    char buf[64];

    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        if (!in_grid) {
            ui->last_x = ui->last_y = -1;
            return nullptr;
        }
        const int colour = s->cells[cy * w + cx] & MOSAIC_COLOUR;
        const bool primary = b == INPUT_PRESS_PRIMARY;
        // Must give the same colour as the 't' or 'T' move sent below, since the rest of the
        // stroke paints with it.
        ui->paint = (colour + (primary ? 1 : 2)) % 3;
        ui->last_x = cx;
        ui->last_y = cy;
        std::snprintf(buf, sizeof buf, "%c%d,%d", primary ? 't' : 'T', cx, cy);
        return dup_string(buf);
    }

    const bool drag = b == INPUT_DRAG_PRIMARY || b == INPUT_DRAG_SECONDARY;
    const bool release = b == INPUT_RELEASE_PRIMARY || b == INPUT_RELEASE_SECONDARY;
    if (!drag && !release) return nullptr;
    // Leaving the grid ends the stroke for good: a drag that comes back in does nothing until a
    // new press.
    if (!in_grid || ui->last_x < 0 || ui->last_y < 0) {
        ui->last_x = ui->last_y = -1;
        return nullptr;
    }
    int v[5];
    // The run goes from the cell under the pointer back to the last one reached, whose own cell is
    // left out as the excluded end. Moving from column 2 to column 5 covers 5, 4 and 3, so a fast
    // drag leaves no gaps.
    if (cy == ui->last_y) {
        v[0] = cx, v[1] = cy, v[2] = ui->last_x, v[3] = cy;
    } else if (cx == ui->last_x) {
        v[0] = cx, v[1] = cy, v[2] = cx, v[3] = ui->last_y;
    } else {
        // A diagonal step ends the stroke.
        ui->last_x = ui->last_y = -1;
        return nullptr;
    }
    v[4] = ui->paint;
    bool any = false;
    // A press that cleared its cell gives a stroke without paint, so dragging on from it sends no
    // moves.
    if (ui->paint == MOSAIC_BLACK || ui->paint == MOSAIC_WHITE) {
        int dx, dy;
        int64_t k0, k1;
        run_in_grid(v, w, h, &dx, &dy, &k0, &k1);
        // Looks for at least one cell the move would change, using the same run as move_apply.
        // Without this, dragging over painted cells would produce moves with no effect.
        for (int64_t k = k0; k < k1 && !any; k++)
            any = (s->cells[(v[1] + k * dy) * w + v[0] + k * dx] & MOSAIC_COLOUR) == MOSAIC_UNPAINTED;
    }
    // Brought up to date even when no move results, so that the next step is measured from here
    // and crossing painted cells does not break the stroke.
    if (drag) {
        ui->last_x = cx;
        ui->last_y = cy;
    }
    if (!any) return nullptr;
    std::snprintf(buf, sizeof buf, "%c%d,%d,%d,%d,%d", drag ? 'd' : 'e', v[0], v[1], v[2], v[3], v[4]);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_UNPAINTED,  // also the error ring
    COL_BLACK,
    COL_WHITE,
    COL_BLACK_UNMET,
    COL_WHITE_UNMET,
    COL_TEXT,
    COL_TEXT_ON_BLACK,
    COL_TEXT_UNMET_WHITE,
    COL_TEXT_UNMET_BLACK,
    COL_SPARE,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) { V(pv)->tile = tile; }

float *colour_table(void *, int *n) {
    // One grey level for each colour, in the order of the enum above; a colour inserted there
    // needs its level at the same place here.
    static const float grey[NCOLOURS] = {1, 0, 0.5f, 0, 1, 0.1f, 0.9f, 0, 1, 0.5f, 0.5f, 0.5f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const mosaic_state *s = S(ps);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    mosaic_view *v = record_new<mosaic_view>();
    v->tile = 0;
    v->drawn = safe_array<int>(n);
    for (size_t i = 0; i < n; i++) v->drawn[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    mosaic_view *v = V(pv);
    const mosaic_state *s = S(ps);
    // The grid starts half a tile in from the top and left edges. input_to_move subtracts the same
    // t / 2, so the two must change together.
    const int w = s->w, h = s->h, t = v->tile, b = t / 2;
    for (int cy = 0; cy < h; cy++)
        for (int cx = 0; cx < w; cx++) {
            const int i = cy * w + cx, byte = s->cells[i];
            // The byte holds colour and marks, and the clue never changes within a game, so an
            // equal byte means an equal picture. The initial -1 matches no byte and forces the
            // first drawing.
            if (byte == v->drawn[i]) continue;
            const int X = b + cx * t, Y = b + cy * t;
            draw_box_outline(cv, X - 2, Y - 2, t + 1, t + 1, COL_GRID);
            const mosaic_clue &clue = s->clues->cells[i];
            // A cell without a clue has nothing to meet and gets the full colour at once. One with
            // a clue keeps the paler shade until its block is complete and right.
            const bool met = !clue.present || (byte & MOSAIC_SATISFIED);
            int fill, text;
            switch (byte & MOSAIC_COLOUR) {
            case MOSAIC_BLACK:
                fill = met ? COL_BLACK : COL_BLACK_UNMET;
                text = met ? COL_TEXT_ON_BLACK : COL_TEXT_UNMET_BLACK;
                break;
            case MOSAIC_WHITE:
                fill = met ? COL_WHITE : COL_WHITE_UNMET;
                text = met ? COL_TEXT : COL_TEXT_UNMET_WHITE;
                break;
            default:
                fill = COL_UNPAINTED;
                text = COL_TEXT;
                break;
            }
            canvas_fill_rect(cv, X - 1, Y - 1, t - 1, t - 1, fill);
            if (byte & MOSAIC_ERROR) {
                // The ring is grey; on an unpainted cell, which is grey
                // itself, it is drawn in black so that it shows.
                canvas_fill_rect(cv, X - 1 + t / 12, Y - 1 + t / 12, 10 * t / 12, 10 * t / 12,
                                 fill == COL_UNPAINTED ? COL_GRID : COL_UNPAINTED);
                // Painting the cell's own colour over the middle of the larger square leaves the
                // ring. At tile 32 the larger square starts 2 in and is 26 wide, the inner one
                // starts 5 in and is 21 wide. The number is drawn afterwards so that it stays on
                // top.
                canvas_fill_rect(cv, X - 1 + t / 6, Y - 1 + t / 6, 8 * t / 12, 8 * t / 12, fill);
            }
            if (clue.present) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%d", clue.value);
                canvas_text(cv, X - 1 + t / 2, Y - 1 + t / 2, FONT_VARIABLE_BOLD, 3 * t / 5,
                            ALIGN_HCENTRE | ALIGN_VCENTRE, text, buf);
            }
            canvas_mark_dirty(cv, X - 1, Y - 1, t - 1, t - 1);
            // Recorded after the cell is painted, so the next redraw skips it until a move changes
            // its colour or marks.
            v->drawn[i] = byte;
        }
    char buf[32];
    if (s->clues_left > 0)
        std::snprintf(buf, sizeof buf, "Clues left: %d", s->clues_left);
    else
        std::snprintf(buf, sizeof buf, "%s", s->auto_solved ? "Auto solved" : STATUS_COMPLETED);
    canvas_set_status(cv, buf);
}

bool game_timing_state(const puzzle_state *, puzzle_ui *) { return false; }

}  // namespace

// Entries are matched by position, which the names in the comments help to follow. An entry added,
// dropped or moved shifts the meaning of those after it, and two neighbours of the same type would
// swap without a compile error.
const puzzle_ops mosaic = {
    "Mosaic",           // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<mosaic_params, puzzle_params>,  // params_copy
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
    ui_restore,         //
    nullptr,            // key_list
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
