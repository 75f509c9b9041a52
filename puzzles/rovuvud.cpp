// Rovuvud: put the numbered tiles of a w x h grid in ascending order by
// turning k x k blocks a quarter turn about their centres.  Variants: each
// tile also has a direction that must end pointing up, and every tile of a
// row carries the row's number.
#include "puzzles/rovuvud.h"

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
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/sliding.h"
#include "puzzles/catalogue.h"

namespace {

// The sides and the limit of 5 on the block size in params_check bound the work: a default shuffle
// takes at most 2 * 12 * 12 * 5 * 5 + 1 = 7201 turns. The messages in params_check spell the
// number 12 out, so change them together with this constant.
const int MAX_SIDE = 12;
// The largest tile number whose value, number * 4 + orientation, fits an int.
const int MAX_NUMBER = (INT32_MAX - 3) / 4;
// Each turn costs its random draws and the turn of one block: up to about
// 250 ns here, so that this many take under 3 s.  A shuffle that comes out
// in order is made again, which on a grid that is one block happens to
// every other shuffle of an even length: five times as many turns would
// let a game run past a minute now and then.
const int MAX_TARGET = 10000000;
// Used both as the preferred size in the `rovuvud` table and as the starting size in view_create.
const int TILE_PREFERRED = 48;

// Holds no pointers, so the table can use the generic record_copy and record_free. A field that
// owned memory would need copy and free functions of its own.
struct rovuvud_params {
    int w, h, k;
    unsigned char rows_only, orientable;
    int target;  // 0: 2 * w * h * k * k turns, or one more; else exactly this many
};

// Remembers what is on the canvas, so that view_redraw can leave unchanged tiles alone. `started`
// tells whether the frame round the grid has been drawn.
struct rovuvud_view {
    bool started;
    int w, h;
    int tile;
    // Owned by the view and released in view_free; w * h entries in row-major order, like the
    // tiles of a position.
    int *drawn;              // the tile value drawn in each cell, -1 for none
    int drawn_cx, drawn_cy;  // the cursor block drawn last, (-k, -k) for none
};

// The engine passes records round as opaque types: P(x) gives the concrete record behind such a
// pointer, and P.opaque(x) turns it back. S, U and V do the same for positions, cursor state and
// views.
constexpr record_cast<rovuvud_params, puzzle_params> P;
constexpr record_cast<rovuvud_state, puzzle_state> S;
constexpr record_cast<rovuvud_ui, puzzle_ui> U;
constexpr record_cast<rovuvud_view, puzzle_view> V;

// The two quoted option names repeat the labels in settings_form and must change with them.
const char rules[] =
    "Put the numbered tiles in ascending order, reading along each row from "
    "the top left. A move turns a square block of tiles (2 x 2 unless the "
    "block size says otherwise) a quarter turn about its centre.\n\n"
    "Tap the centre of a block to turn it anticlockwise; a long tap turns it "
    "clockwise.\n\n"
    "With \"Orientation matters\" every tile also carries a triangle that "
    "turns with it, and every triangle must end pointing up. With \"One "
    "number per row\" all the tiles of a row carry that row's number: bring "
    "every number into its own row.";

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h, int k, bool rows_only, bool orientable, int target) {
    rovuvud_params *p = record_new<rovuvud_params>();
    p->w = w;
    p->h = h;
    p->k = k;
    p->rows_only = rows_only;
    p->orientable = orientable;
    p->target = target;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(3, 3, 2, false, false, 0); }

// Returns false past the end of the table and leaves both outputs unset, so a caller can count i
// up from 0 until it fails. The title and the parameters are fresh copies for the caller to keep.
bool preset_at(int i, char **title, puzzle_params **params) {
    struct preset {
        const char *title;
        int w, h, k;
        bool rows_only, orientable;
    };
    static const preset presets[] = {
        {"3x3 Rows only", 3, 3, 2, true, false},
        {"3x3 Normal", 3, 3, 2, false, false},
        {"3x3 Rows orientable", 3, 3, 2, true, true},
        {"3x3 Orientable", 3, 3, 2, false, true},
        {"4x4 Normal", 4, 4, 2, false, false},
        {"4x4 Orientable", 4, 4, 2, false, true},
        {"4x4, Rotating 3x3 blocks", 4, 4, 3, false, false},
        {"5x5, Rotating 3x3 blocks", 5, 5, 3, false, false},
        {"6x6, Rotating 4x4 blocks", 6, 6, 4, false, false},
    };
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    const preset &e = presets[i];
    *title = dup_string(e.title);
    *params = params_new(e.w, e.h, e.k, e.rows_only, e.orientable, 0);
    return true;
}

// Reads strings such as "4x4n3rom20": the size, then an optional block size, then flags in any
// order. Everything but the size gets its default first, so "4x4" alone means 2 x 2 blocks and no
// flags. Letters it does not know are skipped, and ranges are left to params_check.
void params_parse(puzzle_params *pp, const char *text) {
    rovuvud_params *p = P(pp);
    p->k = 2;
    p->rows_only = p->orientable = 0;
    p->target = 0;
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'n') {
        p->k = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    for (; *s; s++) {
        if (*s == 'r') {
            p->rows_only = 1;
        } else if (*s == 'o') {
            p->orientable = 1;
        } else if (*s == 'm') {
            p->target = decimal_value(s + 1);
            // Stops on the last digit because the loop's own s++ then steps past it. Without the
            // -1 the letter after the number would be lost: in "m20r" the r would be skipped.
            s = digits_end(s + 1) - 1;
        }
    }
}

// Writes what params_parse reads. The block size is written even when it is 2, but a target of 0
// is left out, since parsing gives 0 without it. The flag argument is ignored, so the number of
// turns appears in both forms of the string.
char *params_format(const puzzle_params *pp, bool) {
    const rovuvud_params *p = P(pp);
    char buf[80];
    int len = std::snprintf(buf, sizeof buf, "%dx%dn%d%s%s", p->w, p->h, p->k,
                            p->rows_only ? "r" : "", p->orientable ? "o" : "");
    if (p->target) std::snprintf(buf + len, sizeof buf - static_cast<size_t>(len), "m%d", p->target);
    return dup_string(buf);
}

// The 4 asks for room after the width and height in slots 0 and 1. settings_apply reads the slots
// back by number, so the order here and there must agree.
option_item *settings_form(const puzzle_params *pp) {
    const rovuvud_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 4);
    items[2] = {"Rotating block size", OPT_TEXT, decimal_text(p->k), 0};
    items[3] = {"One number per row", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->rows_only);
    items[4] = {"Orientation matters", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[4], p->orientable);
    items[5] = {"Number of shuffling moves", OPT_TEXT, decimal_text(p->target), 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    // A field may have no text at all, so a null pointer is replaced before decimal_value reads
    // it.
    auto value = [&](int i) { return decimal_value(items[i].text ? items[i].text : ""); };
    return params_new(value(0), value(1), value(2), option_toggle(items[3]),
                      option_toggle(items[4]), value(5));
}

// Later code leans on these limits: with w and h at least k there is at least one block position
// each way, so desc_generate never draws from an empty range, and every product of sizes stays
// small.
const char *params_check(const puzzle_params *pp, bool) {
    const rovuvud_params *p = P(pp);
    if (p->k < 2) return "Rotating block size must be at least two";
    if (p->k > 5) return "Rotating block size must be at most five";
    if (p->w < p->k) return "Width must be at least the rotating block size";
    if (p->h < p->k) return "Height must be at least the rotating block size";
    if (p->w > MAX_SIDE) return "Width must be at most 12";
    if (p->h > MAX_SIDE) return "Height must be at most 12";
    // No turns at all would leave every shuffle in order, and a shuffle
    // that comes out in order is made again.
    if (p->target < 0) return "Number of shuffling moves must not be negative";
    if (p->target > MAX_TARGET) return "Number of shuffling moves must be at most 10000000";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions and moves

rovuvud_state *state_new(int w, int h, int k, bool orientable) {
    // Each field is set by hand here, so a new field needs a line of its own, and another in
    // state_dup if it must survive a move. The tiles are left for the caller: state_dup and
    // state_create both fill all w * h of them.
    rovuvud_state *s = static_cast<rovuvud_state *>(safe_malloc(sizeof(rovuvud_state)));
    s->w = w;
    s->h = h;
    s->k = k;
    s->orientable = orientable;
    s->tiles = safe_array<int>(static_cast<size_t>(w) * h);
    s->completed = 0;
    s->used_solve = 0;
    s->moves = 0;
    s->target = 0;
    return s;
}

rovuvud_state *state_dup(const rovuvud_state *s) {
    rovuvud_state *t = state_new(s->w, s->h, s->k, s->orientable);
    std::memcpy(t->tiles, s->tiles, sizeof(int) * static_cast<size_t>(s->w) * s->h);
    t->completed = s->completed;
    t->used_solve = s->used_solve;
    t->moves = s->moves;
    t->target = s->target;
    return t;
}

// Equal neighbours pass, which lets a row of identical numbers count as sorted. Comparing whole
// values is enough: once every low pair of bits is zero, the values order exactly as the numbers
// do.
bool in_order(const int *tiles, int n, bool orientable) {
    for (int i = 0; i < n; i++) {
        if (i > 0 && tiles[i] < tiles[i - 1]) return false;
        if (orientable && (tiles[i] & 3)) return false;
    }
    return true;
}

// Turns the k x k block whose top-left tile is (x, y) by d quarter turns
// anticlockwise (d taken modulo 4, so -1 is a quarter turn clockwise).
void rotate_block(int *tiles, int w, int k, bool orientable, int x, int y, int d) {
    // Masking also handles negative turns: -1 & 3 is 3, and three quarter turns anticlockwise
    // equal one clockwise.
    const int r = d & 3;
    if (r == 0) return;
    auto at = [&](int cx, int cy) -> int & { return tiles[(y + cy) * w + (x + cx)]; };
    // The low two bits count quarter turns anticlockwise from up: 0 up, 1 left, 2 down, 3 right.
    // Adding r and masking wraps right back to up without touching the number in the higher bits.
    auto turned = [&](int v) { return orientable ? (v & ~3) | ((v + r) & 3) : v; };
    // Each (i, j) here starts a ring of four cells that a quarter turn maps onto each other, and
    // together the rings cover each cell but an odd block's centre once. For k = 3 there are two
    // rings, the corners and the edge middles; for k = 4 there are four, making 16 cells.
    for (int i = 0; i < (k + 1) / 2; i++)
        for (int j = 0; j < k / 2; j++) {
            // The four cells run clockwise: for k = 2 they are top left, top right, bottom right,
            // bottom left. Each takes the tile r places further on, so with r = 1 the top right
            // tile moves to the top left, which is anticlockwise.
            int *cell[4] = {&at(i, j), &at(k - j - 1, i), &at(k - i - 1, k - j - 1),
                            &at(j, k - i - 1)};
            int old[4];
            // All four values are read before any is written, because each cell is both a source
            // and a destination.
            for (int q = 0; q < 4; q++) old[q] = *cell[q];
            for (int q = 0; q < 4; q++) *cell[q] = turned(old[(q + r) % 4]);
        }
    // The middle tile of an odd block stays where it is, so the rings miss it, but its direction
    // still turns.
    if ((k & 1) && orientable) {
        int &centre = at(k / 2, k / 2);
        centre = turned(centre);
    }
}

// Starts from the solved grid and turns blocks at random, so every grid it makes can be solved by
// turning back. The result is the text that desc_check and state_create read: "3,1,2" style for
// plain tiles, "3u1l2d" style with no commas for tiles that have a direction.
char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const rovuvud_params *p = P(pp);
    const int w = p->w, h = p->h, k = p->k, n = w * h;
    std::vector<int> tiles(static_cast<size_t>(n));
    // On a 3 x 3 grid this gives 4, 8, ... 36, or 4, 4, 4, 8, 8, 8, 12, 12, 12 with one number per
    // row. Orientation 0 makes every tile point up.
    for (int i = 0; i < n; i++) tiles[static_cast<size_t>(i)] = 4 * (p->rows_only ? i / w + 1 : i + 1);

    int turns = p->target;
    // The fixed part is even, 72 for 3 x 3 with 2 x 2 blocks, and the extra draw makes it 72 or
    // 73. A turn of a 2 x 2 block is an odd permutation, so a count that was always even would
    // reach only half the arrangements.
    if (turns == 0) turns = 2 * w * h * k * k + rng_below(rs, 2);
    const int cw = w - k + 1, ch = h - k + 1;
    const bool single = w == k && h == k;
    // For each block position, the net turns made since a block overlapping it was last turned:
    // positive for anticlockwise, negative for clockwise.
    std::vector<int> counter(static_cast<size_t>(cw) * ch);
    // Another round needs no reset of the tiles, because a grid that is in order is again the
    // solved grid it started from.
    do {
        std::fill(counter.begin(), counter.end(), 0);
        for (int t = 0; t < turns; t++) {
            int bx, by, dir;
            // This ends because any grid with more than one position has, beside the block turned
            // last, an overlapping one whose count is zero and which may turn either way.
            for (;;) {
                // The order of the draws decides which game a given random state produces, so
                // swapping them, or adding one, changes every generated grid.
                bx = rng_below(rs, cw);
                by = rng_below(rs, ch);
                dir = 2 * rng_below(rs, 2) - 1;
                // A lone block has no neighbour to clear its count, so after two turns the test
                // below would reject every draw and the loop would never end.
                if (single) break;
                // Never a turn back, nor past a half turn: both undo
                // earlier turns of this block.
                const int c = counter[static_cast<size_t>(by * cw + bx)];
                // From a count of 1, a further turn gives 2 and is accepted, while a turn back
                // gives 0 and is drawn again. At 2 both directions fail, and the block must wait
                // until an overlapping one is turned.
                const int after = c + dir < 0 ? -(c + dir) : c + dir;
                if (after >= (c < 0 ? -c : c) && after <= 2) break;
            }
            rotate_block(tiles.data(), w, k, p->orientable, bx, by, dir);
            // Blocks overlap when their top-left tiles are less than k apart both ways. Turning
            // this one mixes their tiles, so their earlier turns can no longer be undone directly
            // and they start again from zero.
            for (int y = std::max(0, by - k + 1); y <= std::min(ch - 1, by + k - 1); y++)
                for (int x = std::max(0, bx - k + 1); x <= std::min(cw - 1, bx + k - 1); x++)
                    if (x != bx || y != by) counter[static_cast<size_t>(y * cw + x)] = 0;
            counter[static_cast<size_t>(by * cw + bx)] += dir;
        }
    } while (in_order(tiles.data(), n, p->orientable));

    // Indexed by the low two bits of a tile, so the order must match orientation_of and the tile
    // turning in rotate_block.
    static const char letters[] = "uldr";
    std::string out;
    for (int i = 0; i < n; i++) {
        const int v = tiles[static_cast<size_t>(i)];
        if (!p->orientable && i > 0) out += ',';
        out += std::to_string(v / 4);
        if (p->orientable) out += letters[v & 3];
    }
    return dup_string(out.c_str());
}

int orientation_of(char c) {
    switch (c) {
    case 'l': return 1;
    case 'd': return 2;
    case 'r': return 3;
    default: return 0;
    }
}

// Checks the parameters first, since the number of tiles to expect comes from them. The numbers
// need not be a permutation: in_order and the sort in move_apply work on any values, repeated ones
// included.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const rovuvud_params *p = P(pp);
    const int n = p->w * p->h;
    const char *s = desc;
    for (int i = 0; i < n; i++) {
        if (*s < '0' || *s > '9') return "Not enough numbers in string";
        const int v = digits_read_capped(&s, MAX_NUMBER);
        if (p->orientable) {
            // The test for the end of the string is needed because strchr also finds the
            // terminating zero, which would let a missing letter through.
            if (!*s || !std::strchr("uldr", *s)) return "Expected orientation letter after number";
            s++;
        } else if (i < n - 1) {
            if (!*s) return "Not enough numbers in string";
            if (*s != ',') return "Expected comma after number";
            s++;
        } else if (*s) {
            return "Excess junk at end of string";
        }
        if (v > MAX_NUMBER) return "Number out of range";
    }
    return nullptr;
}

// Relies on a description that desc_check has accepted and does not check it again.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const rovuvud_params *p = P(pp);
    rovuvud_state *s = state_new(p->w, p->h, p->k, p->orientable);
    const char *c = desc;
    for (int i = 0; i < p->w * p->h; i++) {
        int v = 4 * digits_read_capped(&c, MAX_NUMBER);
        // Steps over the comma or the direction letter after each number. The last plain number
        // has nothing after it, and the test keeps the pointer from running past the end.
        if (*c) {
            if (p->orientable) v += orientation_of(*c);
            c++;
        }
        s->tiles[i] = v;
    }
    s->target = p->target;
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *ps) {
    rovuvud_state *s = S(ps);
    if (!s) return;
    safe_free(s->tiles);
    safe_free(s);
}

// Needs no search: the solved grid is just the tiles sorted, which move_apply works out when it
// gets "S".
char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    return dup_string("S");
}

// Takes "S" or "Mx,y,d" and leaves the old position as it was. Bad moves are turned down before
// the copy is made, so nothing has to be freed on those paths.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rovuvud_state *s0 = S(ps);
    const int n = s0->w * s0->h;
    if (std::strcmp(move, "S") == 0) {
        rovuvud_state *s = state_dup(s0);
        std::sort(s->tiles, s->tiles + n);
        // Clearing the directions after the sort cannot upset the order, since it only rounds each
        // value down to a multiple of 4.
        for (int i = 0; i < n; i++) s->tiles[i] &= ~3;
        s->used_solve = 1;
        s->completed = 1;
        s->moves = 1;
        return S.opaque(s);
    }
    if (move[0] != 'M') return nullptr;
    int v[3];
    if (!decimal_read_list(move + 1, v, 3)) return nullptr;
    // Bounds the top-left tile so that the whole block lies on the grid. The number of turns needs
    // no bound, as rotate_block takes it modulo 4.
    if (v[0] < 0 || v[0] > s0->w - s0->k || v[1] < 0 || v[1] > s0->h - s0->k) return nullptr;
    rovuvud_state *s = state_dup(s0);
    s->moves++;
    rotate_block(s->tiles, s->w, s->k, s->orientable, v[0], v[1], v[2]);
    // `completed` holds the move count at which the grid was first in order. The count has already
    // gone up, so even a solution in one move stores 1 and not 0, which means unsolved. Later
    // turns leave it alone.
    if (!s->completed && in_order(s->tiles, n, s->orientable)) s->completed = s->moves;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }


// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<rovuvud_ui>()); }

// d is 1 for anticlockwise and -1 for clockwise, as rotate_block expects. Three ints of up to 11
// characters, the letter, two commas and the terminator take 37 bytes at most.
char *turn_move(int x, int y, int d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "M%d,%d,%d", x, y, d);
    return dup_string(buf);
}

// The block a key turns, by letter ('a' to 'd' the corners) or by keypad
// digit (corners, edge middles, centre); false when there is none.
bool key_block(const rovuvud_state *s, int key, bool keypad, int *x, int *y) {
    // The last column and row a block can start in. A middle position exists only when these are
    // even: a 4 x 4 grid with 2 x 2 blocks has ex = 2 and a middle at 1, while 3 x 3 has ex = 1
    // and none.
    const int ex = s->w - s->k, ey = s->h - s->k;
    if (!keypad) {
        // Setting this bit folds capitals onto small letters; the caller uses the case to pick the
        // direction.
        switch (key | 0x20) {
        case 'a': *x = 0, *y = 0; return true;
        case 'b': *x = ex, *y = 0; return true;
        case 'c': *x = 0, *y = ey; return true;
        case 'd': *x = ex, *y = ey; return true;
        default: return false;
        }
    }
    switch (key) {
    case '7': *x = 0, *y = 0; return true;
    case '9': *x = ex, *y = 0; return true;
    case '1': *x = 0, *y = ey; return true;
    case '3': *x = ex, *y = ey; return true;
    case '8': *x = ex / 2, *y = 0; return ex % 2 == 0;
    case '2': *x = ex / 2, *y = ey; return ex % 2 == 0;
    case '4': *x = 0, *y = ey / 2; return ey % 2 == 0;
    case '6': *x = ex, *y = ey / 2; return ey % 2 == 0;
    case '5': *x = ex / 2, *y = ey / 2; return ex % 2 == 0 && ey % 2 == 0;
    default: return false;
    }
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rovuvud_state *s = S(ps);
    rovuvud_ui *ui = U(pu);
    // Must be read from the raw button, because the next line strips the modifier bits.
    const bool keypad = (button & INPUT_MOD_3) != 0;
    const int b = button & ~INPUT_MOD_MASK;
    const int k = s->k;

    if (input_is_cursor(b)) {
        // The cursor stands on the top-left tile of a block, so its range is the number of block
        // positions and not the size of the grid.
        cursor_step(b, &ui->cx, &ui->cy, s->w - k + 1, s->h - k + 1, false);
        ui->visible = true;
        return const_cast<char *>(UI_UPDATE);
    }
    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        const int ts = V(pv)->tile;
        if (ts <= 0) return nullptr;
        // The block whose centre is nearest the point.
        const int64_t off = (static_cast<int64_t>(ts) * (k - 1)) / 2;
        // Adding ts before the division and taking 1 off after it makes points left of the first
        // block come out as -1, where plain division would round them to 0. With ts = 48 and k = 2
        // this is x / 48 - 1: x from 48 to 95 gives block 0, whose centre is at 72, and x = 47
        // gives -1 and is refused.
        const int64_t bx = (x + static_cast<int64_t>(ts) - ts / 2 - off) / ts - 1;
        const int64_t by = (y + static_cast<int64_t>(ts) - ts / 2 - off) / ts - 1;
        if (bx < 0 || bx > s->w - k || by < 0 || by > s->h - k) return nullptr;
        ui->visible = false;
        return turn_move(static_cast<int>(bx), static_cast<int>(by),
                         b == INPUT_PRESS_PRIMARY ? 1 : -1);
    }
    if (b == INPUT_SELECT || b == INPUT_SELECT_ALT) {
        // The first press only brings a hidden cursor into view, so that no block turns before the
        // player can see which one it is.
        if (!ui->visible) {
            ui->visible = true;
            return const_cast<char *>(UI_UPDATE);
        }
        return turn_move(ui->cx, ui->cy, b == INPUT_SELECT ? 1 : -1);
    }
    int bx, by;
    if (!key_block(s, b, keypad, &bx, &by)) return nullptr;
    // Only a capital letter turns clockwise; small letters and the keypad digits turn
    // anticlockwise.
    const bool clockwise = !keypad && b >= 'A' && b <= 'D';
    return turn_move(bx, by, clockwise ? -1 : 1);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_TEXT,
    COL_HIGHLIGHT,
    COL_SPARE,
    COL_LOWLIGHT,
    COL_TRIANGLE,
    COL_CURSOR_TOP_LEFT,
    COL_CURSOR_BOTTOM_RIGHT,
    NCOLOURS
};

// Leaves a border of half a tile on every side: 192 pixels for three tiles of 48. Halving before
// doubling matches the ts / 2 offset used in drawing and input when the tile size is odd.
void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = 2 * (tile / 2) + P(pp)->w * tile;
    *h = 2 * (tile / 2) + P(pp)->h * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    // One grey level per colour, in the order of the enum above.
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.8f, 0.7f, 0.4f, 0.7f, 0.7f, 0.7f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const rovuvud_state *s = S(ps);
    rovuvud_view *v = record_new<rovuvud_view>();
    v->w = s->w;
    v->h = s->h;
    v->tile = TILE_PREFERRED;
    v->drawn = safe_array<int>(static_cast<size_t>(s->w) * s->h);
    // Tile values are never negative, so -1 differs from all of them and the first redraw draws
    // every cell.
    for (int i = 0; i < s->w * s->h; i++) v->drawn[i] = -1;
    // A block at (-k, -k) ends at column and row -1, so no tile lies on its edge and a hidden
    // cursor needs no special case.
    v->drawn_cx = v->drawn_cy = -s->k;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    rovuvud_view *v = V(pv);
    if (!v) return;
    safe_free(v->drawn);
    safe_free(v);
}

void triangle(canvas *cv, int x1, int y1, int x2, int y2, int x3, int y3, int fill, int outline) {
    const int coords[6] = {x1, y1, x2, y2, x3, y3};
    canvas_polygon(cv, coords, 3, fill, outline);
}


// Which sides of the tile (tx, ty) lie on the edge of the cursor block at
// (cx, cy).
struct cursor_sides {
    bool left, top, right, bottom;
};

// A corner tile of the block has two sides set and an inner tile none. For k = 2 and a cursor at
// (1, 0), tile (1, 0) gets left and top, and tile (2, 1) gets right and bottom.
cursor_sides sides_on(int tx, int ty, int cx, int cy, int k) {
    const bool in_cols = tx >= cx && tx < cx + k, in_rows = ty >= cy && ty < cy + k;
    return {in_rows && tx == cx, in_cols && ty == cy, in_rows && tx == cx + k - 1,
            in_cols && ty == cy + k - 1};
}

void draw_tile(canvas *cv, int ts, int px, int py, int value, bool orientable, cursor_sides on) {
    const int hw = ts / 10;
    const int cx = px + ts / 2, cy = py + ts / 2;
    const int r = px + ts - 1, b = py + ts - 1;
    // Four triangles meeting at the centre colour the whole tile, then the square fill covers all
    // but a rim hw wide, which leaves a raised edge. The cursor shows as a changed outline on that
    // rim, so the fill must come after the triangles.
    triangle(cv, r, b, r, py, cx, cy, COL_LOWLIGHT, on.right ? COL_CURSOR_BOTTOM_RIGHT : COL_LOWLIGHT);
    triangle(cv, r, b, px, b, cx, cy, COL_LOWLIGHT, on.bottom ? COL_CURSOR_BOTTOM_RIGHT : COL_LOWLIGHT);
    triangle(cv, px, py, px, b, cx, cy, COL_HIGHLIGHT, on.left ? COL_CURSOR_TOP_LEFT : COL_HIGHLIGHT);
    triangle(cv, px, py, r, py, cx, cy, COL_HIGHLIGHT, on.top ? COL_CURSOR_TOP_LEFT : COL_HIGHLIGHT);
    canvas_fill_rect(cv, px + hw, py + hw, ts - 2 * hw, ts - 2 * hw, COL_BACKGROUND);
    if (orientable) {
        // (a, b) spans the triangle: a across its base, b towards its tip's
        // opposite side; the tip points the tile's way.
        static const int dirs[4][4] = {{1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}};
        const int *d = dirs[value & 3];
        // For ts = 48 these are 18 and 12: a tile pointing up has its tip 18 above the centre and
        // its base 12 below it, reaching 18 to each side.
        const int r1 = ts / 2 - hw - 2, r2 = ts / 3 - hw;
        triangle(cv, cx - r1 * d[0] + r2 * d[2], cy - r1 * d[1] + r2 * d[3], cx + r1 * d[0] + r2 * d[2],
                 cy + r1 * d[1] + r2 * d[3], cx - r1 * d[2], cy - r1 * d[3], COL_TRIANGLE, COL_TRIANGLE);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value / 4);
    canvas_text(cv, cx, cy, FONT_VARIABLE, ts / 3, ALIGN_HCENTRE | ALIGN_VCENTRE, COL_TEXT, buf);
    canvas_mark_dirty(cv, px, py, ts, ts);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    rovuvud_view *v = V(pv);
    const rovuvud_state *s = S(ps);
    const rovuvud_ui *ui = U(pu);
    const int ts = v->tile, w = s->w, h = s->h, k = s->k;
    if (!v->started) {
        draw_sunken_frame(cv, ts / 2, ts / 2, w, h, ts, COL_HIGHLIGHT, COL_LOWLIGHT);
        v->started = true;
    }
    const bool shown = ui && ui->visible;
    const int cx = shown ? ui->cx : -k, cy = shown ? ui->cy : -k;
    const int ox = v->drawn_cx, oy = v->drawn_cy;
    // When the cursor stays put, only tiles whose value changed are drawn. When it moves, the old
    // block's edges must be wiped as well as the new ones drawn, so both positions are tested.
    const bool moved = cx != ox || cy != oy;
    // The columns and rows that hold an edge of either cursor block.
    auto edge_line = [&](int t, int a, int b2) { return t == a || t == a + k - 1 || t == b2 || t == b2 + k - 1; };
    for (int ty = 0; ty < h; ty++)
        for (int tx = 0; tx < w; tx++) {
            const int i = ty * w + tx;
            // Takes in whole columns and rows, which is more than the two outlines need but misses
            // none of their tiles.
            const bool near_cursor = moved && (edge_line(tx, cx, ox) || edge_line(ty, cy, oy));
            if (v->drawn[i] == s->tiles[i] && !near_cursor) continue;
            draw_tile(cv, ts, ts / 2 + tx * ts, ts / 2 + ty * ts, s->tiles[i], s->orientable,
                      sides_on(tx, ty, cx, cy, k));
            v->drawn[i] = s->tiles[i];
        }
    // Stored only after the loop, which still needs the old position to find the tiles to wipe.
    v->drawn_cx = cx;
    v->drawn_cy = cy;
    char status[96];
    moves_status(status, sizeof status, s->used_solve, s->completed, s->moves, s->target);
    canvas_set_status(cv, status);
}

}  // namespace

// The engine reaches the code above through this table. A game runs from parameters through
// desc_generate and desc_check to state_create; after that input_to_move turns each event into a
// move string, move_apply makes the next position from it, and view_redraw shows that. Entries are
// matched to fields by position, so each must stay in its place, and the null ones mark optional
// hooks this puzzle does without. Both durations are the stock no-duration function, so a turn
// appears at once.
const puzzle_ops rovuvud = {
    "Rovuvud",          // title
    "games.vidizur",    // help_key
    "vidizur",          // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<rovuvud_params, puzzle_params>,  // params_copy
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
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,      // behaviour_flags
};
