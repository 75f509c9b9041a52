// RizirEze: balls hidden in a grid, found by firing lasers into it from the
// ring of positions round it.  The ball layout is kept scrambled in the
// description.  A check of the player's marks that finds a contradiction
// points at one laser and lets the game go on; only a check without one,
// or the solve move, ends it.
#include "puzzles/rizireze.h"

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
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// Sides are kept small enough that a width, a height or a ball coordinate fits in one byte, which
// is how desc_generate stores them.
const int MIN_SIDE = 2;
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 32;

struct rizireze_params {
    int w, h, minballs, maxballs;
};

// Interface state stays outside the position, so the error count is not wound back when an earlier
// position is restored. just_moved links input to ui_after_change: it is set as move text is
// handed out and cleared at the next change of position.
struct rizireze_ui {
    int errors;        // failed checks the player asked for
    bool just_moved;   // the last input made a move
    int cur_x, cur_y;  // the cursor, in the (w + 2) x (h + 2) cell array
    bool cur_visible;
};

// The two radii are derived from tile in view_set_tile and must change with it. drawn lets
// view_redraw skip cells whose appearance is unchanged; it means nothing until started is set,
// because the first redraw ignores it.
struct rizireze_view {
    int tile, ball_radius, ring_radius;
    int w, h;
    int *drawn;  // per cell of the array, what it was last drawn as
    bool started, revealed;
};

constexpr record_cast<rizireze_params, puzzle_params> P;
constexpr record_cast<rizireze_state, puzzle_state> S;
constexpr record_cast<rizireze_ui, puzzle_ui> U;
constexpr record_cast<rizireze_view, puzzle_view> V;

// The beam rules told here are the ones trace carries out, including the difference between a ball
// beside the entry and one met further in, so a change to either needs the same change in the
// other.
const char rules[] =
    "Balls are hidden in the grey grid. Find them by firing lasers into it "
    "from the positions round its edge: tap a position to fire.\n\n"
    "A beam that meets a ball head on is absorbed and shows H. A ball "
    "diagonally ahead of the beam turns it away through a right angle; with "
    "balls on both front diagonals it comes back the way it went in. A beam "
    "with a ball diagonally in front of its entry, or one that comes back "
    "out where it went in, shows R. Any other beam leaves somewhere else, "
    "and both of its ends show the same number.\n\n"
    "Tap a cell to mark a ball there, and again to take the mark off; a long "
    "tap locks a cell against taps, and a long tap on a laser position locks "
    "or unlocks its whole row or column. Once the number of marks is within "
    "the range of balls the game has, the round button in the top left "
    "corner appears: tap it to have your marks judged. Marks that explain "
    "every beam count as right. If they are wrong, one laser that shows it "
    "is ringed, and you may go on.";

// Directions: up, right, down, left.
const int DIR_X[4] = {0, 1, 0, -1};
// y grows downwards, and the four directions run clockwise, so (d + 1) % 4 is a right turn and (d
// + 3) % 4 a left turn: from UP (0) they give RIGHT (1) and LEFT (3). ball_ahead and trace depend
// on this order.
const int DIR_Y[4] = {-1, 0, 1, 0};
enum { UP, RIGHT, DOWN, LEFT };

// ---------------------------------------------------------------------------
// Parameters

const rizireze_params DEFAULTS = {8, 8, 5, 5};

// Stores the numbers as they come, without testing them; params_check is where bad sizes and ball
// counts are turned away.
puzzle_params *params_new(int w, int h, int minballs, int maxballs) {
    rizireze_params *p = record_new<rizireze_params>();
    *p = {w, h, minballs, maxballs};
    return P.opaque(p);
}

// These are the same figures as DEFAULTS, written out again, so both places must be changed
// together.
puzzle_params *params_default() { return params_new(8, 8, 5, 5); }

// On success the caller receives a new title and a new parameter record. A range is spelled out
// when the two counts differ, so {8, 8, 3, 6} is titled "8x8, 3-6 balls" and {8, 8, 5, 5} is
// titled "8x8, 5 balls".
bool preset_at(int i, char **title, puzzle_params **params) {
    static const rizireze_params presets[] = {
        {5, 5, 3, 3}, {8, 8, 5, 5}, {8, 8, 3, 6}, {10, 10, 5, 5}, {10, 10, 4, 10},
    };
    // The 5 is the number of rows in the table above and must follow it when presets are added or
    // removed.
    if (i < 0 || i >= 5) return false;
    const rizireze_params &p = presets[i];
    char buf[48];
    if (p.minballs == p.maxballs)
        std::snprintf(buf, sizeof buf, "%dx%d, %d balls", p.w, p.h, p.minballs);
    else
        std::snprintf(buf, sizeof buf, "%dx%d, %d-%d balls", p.w, p.h, p.minballs, p.maxballs);
    *title = dup_string(buf);
    *params = params_new(p.w, p.h, p.minballs, p.maxballs);
    return true;
}

// Starting from the defaults means a letter left out keeps its default: "w10h6" gives a 10 by 6
// grid with 5 balls. Letters may come in any order, unknown characters are skipped, and a repeated
// letter takes its last value. Nothing is range-checked here.
void params_parse(puzzle_params *pp, const char *text) {
    rizireze_params *p = P(pp);
    *p = DEFAULTS;
    for (const char *s = text; *s;) {
        switch (*s++) {
        case 'w': p->w = decimal_value(s, &s); break;
        case 'h': p->h = decimal_value(s, &s); break;
        case 'm': p->minballs = decimal_value(s, &s); break;
        case 'M': p->maxballs = decimal_value(s, &s); break;
        default: break;
        }
    }
}

// The flag for a full or short form is ignored, because all four numbers are needed: the ball
// range is part of every position and decides when marks may be judged.
char *params_format(const puzzle_params *pp, bool) {
    const rizireze_params *p = P(pp);
    char buf[64];
    std::snprintf(buf, sizeof buf, "w%dh%dm%dM%d", p->w, p->h, p->minballs, p->maxballs);
    return dup_string(buf);
}

// settings_apply reads these items back by index, so the order width, height, minimum, maximum has
// to stay the same in both.
option_item *settings_form(const puzzle_params *pp) {
    const rizireze_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 2);
    items[2] = {"Min no. of balls", OPT_TEXT, decimal_text(p->minballs), 0};
    items[3] = {"Max no. of balls", OPT_TEXT, decimal_text(p->maxballs), 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    int v[4];
    for (int i = 0; i < 4; i++) v[i] = decimal_value(items[i].text ? items[i].text : "");
    // A maximum below the minimum is raised to it, so entering 7 and 5 gives exactly 7 balls
    // instead of an error from params_check.
    if (v[3] < v[2]) v[3] = v[2];
    return params_new(v[0], v[1], v[2], v[3]);
}

const char *params_check(const puzzle_params *pp, bool) {
    const rizireze_params *p = P(pp);
    if (p->w < MIN_SIDE || p->h < MIN_SIDE) return "Width and height must both be at least two";
    // Both side limits come before the ball test, so w * h is at most 256 there and cannot
    // overflow, whatever numbers were parsed.
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Widths and heights greater than 16 are not supported";
    // A free cell must be left for every ball the generator places.
    if ((p->minballs > p->maxballs ? p->minballs : p->maxballs) >= p->w * p->h)
        return "Too many balls to fit in grid";
    // The generator draws a count from the minimum to the maximum; a game
    // outside that range would be refused by its own description check.
    if (p->minballs < 0) return "Number of balls may not be negative";
    if (p->maxballs < p->minballs) return "Maximum number of balls may not be less than the minimum";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const rizireze_params *p = P(pp);
    // Both ends of the range can be drawn: for 3 to 6 balls, rng_below picks 0 to 3 and adds it to
    // 3. With equal ends nothing is drawn from the generator.
    int n = p->minballs;
    if (p->minballs < p->maxballs) n += rng_below(rs, p->maxballs - p->minballs + 1);
    // Two bytes hold the size and two more hold each ball, hence 2(n + 1).
    std::vector<unsigned char> bytes(2 * static_cast<size_t>(n + 1));
    std::vector<unsigned char> taken(static_cast<size_t>(p->w) * p->h, 0);
    bytes[0] = static_cast<unsigned char>(p->w);
    bytes[1] = static_cast<unsigned char>(p->h);
    for (int i = 0; i < n; i++) {
        int x, y;
        // Places are drawn again until a free one turns up. This ends because params_check keeps
        // the ball count below the number of cells, and it gives the distinct cells that
        // desc_check insists on.
        do {
            x = rng_below(rs, p->w);
            y = rng_below(rs, p->h);
        } while (taken[static_cast<size_t>(y) * p->w + x]);
        taken[static_cast<size_t>(y) * p->w + x] = 1;
        bytes[2 * static_cast<size_t>(i) + 2] = static_cast<unsigned char>(x);
        bytes[2 * static_cast<size_t>(i) + 3] = static_cast<unsigned char>(y);
    }
    // The scrambler counts in bits: 2(n + 1) bytes are 16(n + 1) bits. Five balls make 12 bytes,
    // 96 bits and 24 hex digits.
    bitmap_scramble(bytes.data(), (n + 1) * 16, false);
    return hex_encode(bytes.data(), 2 * (n + 1));
}

// The layout a description holds: width, height, then a column and a row
// per ball, unscrambled; new, 2(n + 1) bytes for n balls.
unsigned char *read_layout(const char *desc, int n) {
    // desc must hold 4(n + 1) digits, which the callers ensure by working n out from its length.
    // The bit count has to equal the one used when scrambling, or the bytes come back wrong. The
    // caller frees the result.
    unsigned char *bytes = hex_decode(desc, 2 * (n + 1));
    bitmap_scramble(bytes, (n + 1) * 16, true);
    return bytes;
}

// Parameters are checked first, since the sizes below are used to allocate and index the taken
// table.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const rizireze_params *p = P(pp);
    const size_t len = std::strlen(desc);
    // At least four digits are required because the size alone takes two bytes; without that test
    // the unsigned n below would wrap round to a huge number. A length of 24 gives n = 24 / 4 - 1
    // = 5.
    if (len < 4 || len % 4 != 0) return "Game description is wrong length";
    const size_t n = len / 4 - 1;
    if (n < static_cast<size_t>(p->minballs) || n > static_cast<size_t>(p->maxballs))
        return "Game description is wrong length";
    unsigned char *bytes = read_layout(desc, static_cast<int>(n));
    const char *err = nullptr;
    // The size is stored in the description as well as in the parameters, so a description made
    // for another grid size is refused here.
    if (bytes[0] != p->w || bytes[1] != p->h) err = "Game description is corrupted";
    std::vector<unsigned char> taken(static_cast<size_t>(p->w) * p->h, 0);
    for (size_t i = 0; i < n && !err; i++) {
        const int x = bytes[2 * i + 2], y = bytes[2 * i + 3];
        // A cell listed twice would leave the game fewer balls than its
        // count, and usually impossible to win.
        if (x >= p->w || y >= p->h || taken[static_cast<size_t>(y) * p->w + x])
            err = "Game description is corrupted";
        else
            taken[static_cast<size_t>(y) * p->w + x] = 1;
    }
    safe_free(bytes);
    return err;
}

// ---------------------------------------------------------------------------
// Positions

int cell_count(int w, int h) { return (w + 2) * (h + 2); }

// Makes an empty position: no balls, no marks, every laser unfired. The ball count is filled in by
// state_create.
rizireze_state *state_new(int w, int h, int minballs, int maxballs) {
    rizireze_state *s = static_cast<rizireze_state *>(safe_malloc(sizeof(rizireze_state)));
    s->w = w;
    s->h = h;
    s->minballs = minballs;
    s->maxballs = maxballs;
    s->nballs = 0;
    // One laser faces each edge cell on each side, so an 8 by 8 grid has 32.
    s->nlasers = 2 * (w + h);
    s->grid = safe_array<int>(static_cast<size_t>(cell_count(w, h)));
    std::fill(s->grid, s->grid + cell_count(w, h), 0);
    s->lasers = safe_array<int>(static_cast<size_t>(s->nlasers));
    std::fill(s->lasers, s->lasers + s->nlasers, RIZIREZE_UNFIRED);
    // Pair numbers start at 1 because a 0 in a ring cell means there is nothing to show there.
    s->next_pair = 1;
    s->guesses = 0;
    s->right = s->wrong = s->missed = 0;
    s->revealed = s->just_wrong = 0;
    return s;
}

// The structure copy brings over the plain fields and also both pointers, which must then be
// replaced by arrays of the copy's own; otherwise the two positions would share cells and both
// free them.
rizireze_state *state_dup(const rizireze_state *s) {
    rizireze_state *t = static_cast<rizireze_state *>(safe_malloc(sizeof(rizireze_state)));
    *t = *s;
    t->grid = safe_array<int>(static_cast<size_t>(cell_count(s->w, s->h)));
    std::memcpy(t->grid, s->grid, sizeof(int) * static_cast<size_t>(cell_count(s->w, s->h)));
    t->lasers = safe_array<int>(static_cast<size_t>(s->nlasers));
    std::memcpy(t->lasers, s->lasers, sizeof(int) * static_cast<size_t>(s->nlasers));
    return t;
}

void state_release(rizireze_state *s) {
    if (!s) return;
    safe_free(s->grid);
    safe_free(s->lasers);
    safe_free(s);
}

// Expects a description that desc_check has accepted, as the coordinates index the grid without
// another test here.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const rizireze_params *p = P(pp);
    rizireze_state *s = state_new(p->w, p->h, p->minballs, p->maxballs);
    const int n = static_cast<int>(std::strlen(desc) / 4) - 1;
    unsigned char *bytes = read_layout(desc, n);
    for (int i = 0; i < n; i++) {
        // Stored coordinates count from 0 inside the arena, while the cell array has the laser
        // ring at index 0, hence the shift by one.
        const int x = bytes[2 * i + 2] + 1, y = bytes[2 * i + 3] + 1;
        s->grid[y * (s->w + 2) + x] |= RIZIREZE_BALL;
    }
    s->nballs = n;
    safe_free(bytes);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Laser positions and beams

int index_of(const rizireze_state *s, int x, int y) { return y * (s->w + 2) + x; }

// Where laser L sits in the cell array and the way its beam goes in;
// numbered clockwise from the top-left.
void laser_entry(const rizireze_state *s, int L, int *x, int *y, int *d) {
    // On an 8 by 8 grid, lasers 0 to 7 run along the top from (1, 0), 8 to 15 down the right from
    // (9, 1), 16 to 23 leftwards along the bottom from (8, 9), and 24 to 31 up the left side from
    // (0, 8).
    const int w = s->w, h = s->h;
    if (L < w) {
        *x = L + 1, *y = 0, *d = DOWN;
    } else if (L < w + h) {
        *x = w + 1, *y = L - w + 1, *d = LEFT;
    } else if (L < 2 * w + h) {
        *x = w - (L - w - h), *y = h + 1, *d = UP;
    } else {
        *x = 0, *y = h - (L - 2 * w - h), *d = RIGHT;
    }
}

// The laser at a cell of the ring, or -1 (corners and the arena have none).
int laser_at(const rizireze_state *s, int x, int y) {
    // The inverse of laser_entry, and it must be kept so: on an 8 by 8 grid, cell (8, 9) gives 8 +
    // 8 + (8 - 8) = 16, the laser that laser_entry puts there.
    const int w = s->w, h = s->h;
    if (y == 0 && x >= 1 && x <= w) return x - 1;
    if (x == w + 1 && y >= 1 && y <= h) return w + y - 1;
    if (y == h + 1 && x >= 1 && x <= w) return w + h + (w - x);
    if (x == 0 && y >= 1 && y <= h) return 2 * w + h + (h - y);
    return -1;
}

bool in_arena(const rizireze_state *s, int x, int y) { return x >= 1 && x <= s->w && y >= 1 && y <= s->h; }

// Whether a ball lies ahead of (x, y) moving in direction d: straight
// ahead (side 0), ahead to the left (-1) or ahead to the right (+1).  Balls
// are read from `grid`, which may be the real one or the player's marks.
bool ball_ahead(const rizireze_state *s, const int *grid, int x, int y, int d, int side) {
    int bx = x + DIR_X[d], by = y + DIR_Y[d];
    if (side) {
        // The side is a quarter turn from d, and adding 4 keeps the remainder from going negative:
        // moving UP (0) with side -1 gives (0 - 1 + 4) % 4 = 3, LEFT, so the cell looked at is (x
        // - 1, y - 1).
        const int e = (d + side + 4) % 4;
        bx += DIR_X[e];
        by += DIR_Y[e];
    }
    // The arena test must come first. Ring cells hold beam results and pair numbers, not ball
    // bits, and a diagonal may even point outside the array.
    return in_arena(s, bx, by) && (grid[index_of(s, bx, by)] & RIZIREZE_BALL);
}

// Where a beam fired from laser L ends: the laser it leaves by,
// RIZIREZE_REFLECT or RIZIREZE_HIT.
int trace(const rizireze_state *s, const int *grid, int L) {
    int x, y, d;
    laser_entry(s, L, &x, &y, &d);
    // Before the beam has entered, the cell straight ahead outranks the diagonals, so a ball in
    // front of the laser gives a hit even with another ball beside it.
    if (ball_ahead(s, grid, x, y, d, 0)) return RIZIREZE_HIT;
    // A diagonal ball at the entry reflects the beam at once. Inside the arena the same
    // arrangement turns it instead, which is why this test stands outside the loop.
    if (ball_ahead(s, grid, x, y, d, -1) || ball_ahead(s, grid, x, y, d, 1)) return RIZIREZE_REFLECT;
    x += DIR_X[d];
    y += DIR_Y[d];
    // A beam never passes the same cell the same way twice, so it leaves
    // within this many steps; the bound only guards against a fault.
    for (int steps = 8 * cell_count(s->w, s->h); steps > 0; steps--) {
        // Being on a ring cell again means the beam has left. This comes before the ball tests, so
        // they are made from arena cells only.
        const int out = laser_at(s, x, y);
        if (out >= 0) return out == L ? RIZIREZE_REFLECT : out;
        if (ball_ahead(s, grid, x, y, d, 0)) return RIZIREZE_HIT;
        if (ball_ahead(s, grid, x, y, d, -1)) {
            // A turn changes the direction without moving, and the next pass tests again from the
            // same cell. Going UP with balls on both front diagonals, the left one turns the beam
            // RIGHT; the other is then ahead to its left and turns it DOWN, back the way it came.
            d = (d + 1) % 4;
        } else if (ball_ahead(s, grid, x, y, d, 1)) {
            d = (d + 3) % 4;
        } else {
            x += DIR_X[d];
            y += DIR_Y[d];
        }
    }
    return RIZIREZE_HIT;
}

int laser_cell(const rizireze_state *s, int L) {
    int x, y, d;
    laser_entry(s, L, &x, &y, &d);
    return index_of(s, x, y);
}

// Tells a laser number from the special results. A table entry with the omitted flag is too large
// to pass, so callers test the value before adding flags or after taking them off.
bool is_pair(int result) { return result >= 0 && result < RIZIREZE_OMITTED; }

// Records what laser L shows (its trace through `grid`, the position's own
// balls unless told otherwise), in its table entry and its ring cell, and
// in its partner's for a pair.
void fire(rizireze_state *s, int L, const int *grid = nullptr) {
    // Whether L was fired before is not tested here; the callers do that. Firing a pair again
    // would use up another number and relabel both ends.
    const int r = trace(s, grid ? grid : s->grid, L);
    if (!is_pair(r)) {
        s->lasers[L] = r;
        s->grid[laser_cell(s, L)] = r;
        return;
    }
    // Both ends get the same fresh number in the grid, while the table stores laser numbers: each
    // end names the other. The partner's entry can be filled in without a second trace because a
    // beam follows the same path in reverse.
    const int n = s->next_pair++;
    s->grid[laser_cell(s, L)] = s->grid[laser_cell(s, r)] = n;
    s->lasers[L] = r;
    s->lasers[r] = L;
}

// The cell array with the player's marks in place of the balls.
std::vector<int> marks_as_balls(const rizireze_state *s) {
    std::vector<int> g(s->grid, s->grid + cell_count(s->w, s->h));
    for (int y = 1; y <= s->h; y++)
        for (int x = 1; x <= s->w; x++) {
            // Each ball bit is overwritten by the mark in that cell, so a choice seeded from this
            // copy depends on marks, locks and ring labels but not on where the real balls lie.
            int &c = g[static_cast<size_t>(index_of(s, x, y))];
            c = (c & ~RIZIREZE_BALL) | ((c & RIZIREZE_GUESS) ? RIZIREZE_BALL : 0);
        }
    return g;
}

// A draw below `count` from a generator seeded with the cell array, so
// that the same marks always pick the same laser.  The ints are taken as
// four bytes each, lowest first, on every machine.
int pick(const std::vector<int> &cells, int count) {
    // count must be at least 1, and the callers make sure by drawing only from a list that is not
    // empty. The value 0x0102 goes in as the bytes 02 01 00 00.
    std::vector<unsigned char> bytes;
    bytes.reserve(4 * cells.size());
    for (int v : cells) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; k++) bytes.push_back(static_cast<unsigned char>(u >> (8 * k)));
    }
    rng *r = rng_new(bytes.data(), static_cast<int>(bytes.size()));
    const int choice = rng_below(r, count);
    rng_free(r);
    return choice;
}

bool marks_in_range(const rizireze_state *s) {
    return s->guesses >= s->minballs && s->guesses <= s->maxballs;
}

// Fires every laser into both layouts and compares: a laser the player
// fired that the marks would answer differently is flagged wrong; one not
// fired is filled in and flagged as omitted.  Marks that explain every
// beam become the layout.  Then the marks are counted and the game is
// revealed.
void full_check(rizireze_state *s) {
    const int n = s->nlasers;
    // The comparison runs on two scratch copies with all results wiped, so both tables are built
    // by the same full round of firing while the player's own results stay in s.
    rizireze_state *real = state_dup(s);
    for (int L = 0; L < n; L++) {
        real->lasers[L] = RIZIREZE_UNFIRED;
        real->grid[laser_cell(real, L)] = 0;
    }
    // This copy is taken after the wipe and before any firing, so it starts with every laser
    // unfired too.
    rizireze_state *marked = state_dup(real);
    const std::vector<int> g = marks_as_balls(real);
    std::copy(g.begin(), g.end(), marked->grid);
    for (int L = 0; L < n; L++) {
        // Firing one end of a pair fills in the other, so each beam is fired once. Pair numbers
        // may differ between the copies, which does no harm: the laser tables are compared, not
        // the labels.
        if (real->lasers[L] == RIZIREZE_UNFIRED) fire(real, L);
        if (marked->lasers[L] == RIZIREZE_UNFIRED) fire(marked, L);
    }
    std::vector<bool> fired(static_cast<size_t>(n));
    // Noted before the next loop starts filling in entries. Without it, the far end of a pair just
    // filled in would look like a laser the player had fired and would be flagged wrong.
    for (int L = 0; L < n; L++) fired[static_cast<size_t>(L)] = s->lasers[L] != RIZIREZE_UNFIRED;
    bool differ = false;
    for (int L = 0; L < n; L++) {
        if (real->lasers[L] == marked->lasers[L]) continue;
        differ = true;
        if (fired[static_cast<size_t>(L)]) {
            s->lasers[L] |= RIZIREZE_WRONG;
        } else if (s->lasers[L] == RIZIREZE_UNFIRED) {
            const int r = real->lasers[L];
            if (is_pair(r)) {
                // The number comes from the player's own position, so the new label follows on
                // from those already showing.
                const int pair = s->next_pair++;
                s->grid[laser_cell(s, L)] = s->grid[laser_cell(s, r)] = pair;
                s->lasers[L] = r | RIZIREZE_OMITTED;
                s->lasers[r] = L | RIZIREZE_OMITTED;
            } else {
                s->grid[laser_cell(s, L)] = r;
                s->lasers[L] = r | RIZIREZE_OMITTED;
            }
        }
    }
    state_release(real);
    state_release(marked);

    // Several layouts can answer all the beams alike, so marks that do are made the real layout
    // and then counted as right. The range is tested again because the solve move comes here
    // without the test that the player's check makes.
    if (!differ && marks_in_range(s))
        for (int y = 1; y <= s->h; y++)
            for (int x = 1; x <= s->w; x++) {
                int &c = s->grid[index_of(s, x, y)];
                c = (c & ~RIZIREZE_BALL) | ((c & RIZIREZE_GUESS) ? RIZIREZE_BALL : 0);
            }
    // Counted after the possible swap of layout: accepted marks all count as right, with none
    // wrong and none missed.
    s->right = s->wrong = s->missed = 0;
    for (int y = 1; y <= s->h; y++)
        for (int x = 1; x <= s->w; x++) {
            const int c = s->grid[index_of(s, x, y)];
            const bool ball = c & RIZIREZE_BALL, guess = c & RIZIREZE_GUESS;
            s->right += ball && guess;
            s->wrong += guess && !ball;
            s->missed += ball && !guess;
        }
    // From here on move_apply refuses every move but solve, and drawing shows the balls.
    s->revealed = 1;
}

// The check the player asks for: a laser fired that the marks contradict
// is flagged with its partner; failing that, an unfired laser that would
// tell the marks from the balls is fired and flagged.  Only marks that
// leave neither go on to the full check.
void check_with_hints(rizireze_state *s) {
    const int n = s->nlasers;
    const std::vector<int> g = marks_as_balls(s);
    std::vector<int> contradicted;
    for (int L = 0; L < n; L++) {
        if (s->lasers[L] == RIZIREZE_UNFIRED) continue;
        // Flags are taken off because trace returns bare results; a flagged entry would otherwise
        // look like a contradiction.
        const int recorded = s->lasers[L] & ~(RIZIREZE_WRONG | RIZIREZE_OMITTED);
        if (trace(s, g.data(), L) != recorded) contradicted.push_back(L);
    }
    if (!contradicted.empty()) {
        // One laser is pointed out even when several contradict the marks, so a failed check gives
        // away little.
        const int L = contradicted[static_cast<size_t>(pick(g, static_cast<int>(contradicted.size())))];
        const int partner = s->lasers[L] & ~(RIZIREZE_WRONG | RIZIREZE_OMITTED);
        s->lasers[L] |= RIZIREZE_WRONG;
        if (is_pair(partner)) s->lasers[partner] |= RIZIREZE_WRONG;
        s->just_wrong = 1;
        return;
    }
    // No fired laser speaks against the marks, so look for unfired ones whose real answer would.
    // Both traces are made without recording anything.
    std::vector<int> telling;
    for (int L = 0; L < n; L++)
        if (s->lasers[L] == RIZIREZE_UNFIRED && trace(s, s->grid, L) != trace(s, g.data(), L))
            telling.push_back(L);
    if (!telling.empty()) {
        const int L = telling[static_cast<size_t>(pick(g, static_cast<int>(telling.size())))];
        fire(s, L);
        // Read before the flag goes on, as is_pair would refuse the flagged value and the partner
        // would be left unmarked.
        const int partner = s->lasers[L];
        s->lasers[L] |= RIZIREZE_OMITTED;
        if (is_pair(partner)) s->lasers[partner] |= RIZIREZE_OMITTED;
        s->just_wrong = 1;
        return;
    }
    // By now the marks agree with the balls on every laser, and the move was accepted only with
    // their number in range, so full_check adopts them and the game is won.
    full_check(s);
}

// ---------------------------------------------------------------------------
// Moves

char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    // The move carries no layout: the position already holds the balls, and full_check reveals
    // them.
    return dup_string("S");
}

// Reads "<number>" or "<number>,<number>" with nothing after it.
bool read_numbers(const char *p, int count, int *out) {
    for (int i = 0; i < count; i++) {
        if (i > 0 && *p++ != ',') return false;
        if (!decimal_read(&p, &out[i])) return false;
    }
    return *p == '\0';
}

// All changes are made to a copy, so the old position stays as it was; a refused move frees the
// copy and returns null.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rizireze_state *s0 = S(ps);
    rizireze_state *s = state_dup(s0);
    // A hint lasts until the next move. Its flags are removed before that move is handled, leaving
    // the plain results; a laser the hint fired stays fired. Unfired entries are skipped because
    // clearing bits would spoil their special value.
    if (s->just_wrong) {
        s->just_wrong = 0;
        for (int L = 0; L < s->nlasers; L++)
            if (s->lasers[L] != RIZIREZE_UNFIRED) s->lasers[L] &= ~(RIZIREZE_WRONG | RIZIREZE_OMITTED);
    }
    int v[2];
    bool ok = false;
    if (std::strcmp(move, "S") == 0) {
        full_check(s);
        ok = true;
    } else if (s0->revealed || !*move) {
        ok = false;
    } else if (move[0] == 'F' && read_numbers(move + 1, 1, v)) {
        // The number is tested against the range before it is used as an index, and a laser that
        // has been fired is refused.
        ok = v[0] >= 0 && v[0] < s->nlasers && s->lasers[v[0]] == RIZIREZE_UNFIRED;
        if (ok) fire(s, v[0]);
    } else if (move[0] == 'T' && read_numbers(move + 1, 2, v)) {
        ok = in_arena(s, v[0], v[1]);
        if (ok) {
            int &c = s->grid[index_of(s, v[0], v[1])];
            // The tally of marks moves with the bit, so marks_in_range never has to count cells.
            // Locks are enforced in press_cell, not here.
            c ^= RIZIREZE_GUESS;
            s->guesses += (c & RIZIREZE_GUESS) ? 1 : -1;
        }
    } else if (std::strncmp(move, "LB", 2) == 0 && read_numbers(move + 2, 2, v)) {
        ok = in_arena(s, v[0], v[1]);
        if (ok) s->grid[index_of(s, v[0], v[1])] ^= RIZIREZE_LOCK;
    } else if (std::strncmp(move, "LC", 2) == 0 && read_numbers(move + 2, 1, v)) {
        ok = v[0] >= 1 && v[0] <= s->w;
        if (ok) {
            int locked = 0;
            for (int y = 1; y <= s->h; y++) locked += (s->grid[index_of(s, v[0], y)] & RIZIREZE_LOCK) != 0;
            for (int y = 1; y <= s->h; y++) {
                int &c = s->grid[index_of(s, v[0], y)];
                // Unlocks the column if more than half of it was locked, and otherwise locks the
                // rest. With a height of 5, three locked cells clear the column and two fill it;
                // with 8, four still fill it.
                c = locked > s->h / 2 ? c & ~RIZIREZE_LOCK : c | RIZIREZE_LOCK;
            }
        }
    } else if (std::strncmp(move, "LR", 2) == 0 && read_numbers(move + 2, 1, v)) {
        ok = v[0] >= 1 && v[0] <= s->h;
        if (ok) {
            // The same majority rule as for a column, measured against the width.
            int locked = 0;
            for (int x = 1; x <= s->w; x++) locked += (s->grid[index_of(s, x, v[0])] & RIZIREZE_LOCK) != 0;
            for (int x = 1; x <= s->w; x++) {
                int &c = s->grid[index_of(s, x, v[0])];
                c = locked > s->w / 2 ? c & ~RIZIREZE_LOCK : c | RIZIREZE_LOCK;
            }
        }
    } else if (std::strcmp(move, "R") == 0) {
        // Refused while the number of marks is outside the range, the same condition that hides
        // the button.
        ok = marks_in_range(s);
        if (ok) check_with_hints(s);
    }
    if (!ok) {
        state_release(s);
        return nullptr;
    }
    return S.opaque(s);
}

// The three counts are set by full_check, so this has meaning only once the game is revealed.
bool judged_right(const rizireze_state *s) {
    return s->wrong == 0 && s->missed == 0 && s->right >= s->minballs;
}

// A failed check with a hint leaves revealed unset, so the game still counts as going on.
int outcome(const puzzle_state *ps) {
    const rizireze_state *s = S(ps);
    if (!s->revealed) return OUTCOME_GOING;
    return judged_right(s) ? OUTCOME_SOLVED : OUTCOME_LOST;
}

// The order of the tests matters: a verdict or a hint hides the counting messages. With a range of
// 3 to 6, seven marks read "1 too many balls marked." and two read "Balls marked: 2 / 3-6."
std::string status_text(const rizireze_state *s, int errors) {
    char buf[96];
    if (s->revealed) {
        if (judged_right(s))
            std::snprintf(buf, sizeof buf, "CORRECT!");
        else
            std::snprintf(buf, sizeof buf, "%d wrong and %d missed balls.", s->wrong, s->missed);
    } else if (s->just_wrong) {
        std::snprintf(buf, sizeof buf, "Wrong! Guess again.");
    } else if (s->guesses > s->maxballs) {
        std::snprintf(buf, sizeof buf, "%d too many balls marked.", s->guesses - s->maxballs);
    } else if (s->guesses < s->minballs) {
        if (s->minballs == s->maxballs)
            std::snprintf(buf, sizeof buf, "Balls marked: %d / %d", s->guesses, s->maxballs);
        else
            std::snprintf(buf, sizeof buf, "Balls marked: %d / %d-%d.", s->guesses, s->minballs,
                          s->maxballs);
    } else {
        std::snprintf(buf, sizeof buf, "Click button to verify guesses.");
    }
    // Copied out first because buf is used again for the error count, which reads "(1 error)" or
    // "(2 errors)".
    std::string out = buf;
    if (errors) {
        std::snprintf(buf, sizeof buf, " (%d error%s)", errors, errors > 1 ? "s" : "");
        out += buf;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) {
    rizireze_ui *ui = record_new<rizireze_ui>();
    ui->errors = 0;
    ui->just_moved = false;
    // The cursor starts on the first arena cell, since (0, 0) is the corner kept for the check
    // button.
    ui->cur_x = ui->cur_y = 1;
    ui->cur_visible = false;
    return U.opaque(ui);
}

// Only the error count is kept, as "E3" for three; the cursor starts afresh.
char *ui_save(const puzzle_ui *ui) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "E%d", U(ui)->errors);
    return dup_string(buf);
}

// Anything but "E" and a whole number with nothing after it, null included, leaves the count as it
// was.
void ui_restore(puzzle_ui *ui, const char *text) {
    if (!text || text[0] != 'E') return;
    const char *p = text + 1;
    int n;
    if (decimal_read(&p, &n) && *p == '\0' && n >= 0) U(ui)->errors = n;
}

void ui_after_change(puzzle_ui *pui, const puzzle_state *, const puzzle_state *pnew) {
    rizireze_ui *ui = U(pui);
    // The just_moved test keeps a flagged position reached without fresh input from being counted
    // again, and the limit stops the count from overflowing.
    if (S(pnew)->just_wrong && ui->just_moved && ui->errors < INT_MAX) ui->errors++;
    ui->just_moved = false;
}

// The check button is shown, and answers, while the marks are within the
// range and nothing is flagged.
bool button_offered(const rizireze_state *s) {
    // Input, cursor movement and drawing all ask this one question, so the button reacts exactly
    // when it can be seen.
    return marks_in_range(s) && !s->revealed && !s->just_wrong;
}

// Formats that take one number leave b unused. Marking just_moved here means every move made
// through this function is seen by ui_after_change as the player's own.
char *move_text(rizireze_ui *ui, const char *format, int a, int b = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, a, b);
    ui->just_moved = true;
    return dup_string(buf);
}

// What a press of a button on cell (x, y) of the cell array does.
char *press_cell(const rizireze_state *s, rizireze_ui *ui, int x, int y, int button) {
    const bool primary = button == INPUT_PRESS_PRIMARY;
    if (x == 0 && y == 0) {
        if (!primary || !button_offered(s)) return nullptr;
        // Either outcome of the check takes the button away, and its corner is no place for the
        // cursor without it, so the cursor goes back to the arena.
        if (ui->cur_visible) ui->cur_x = ui->cur_y = 1;
        ui->just_moved = true;
        return dup_string("R");
    }
    if (in_arena(s, x, y)) {
        if (s->revealed) return nullptr;
        if (!primary) return move_text(ui, "LB%d,%d", x, y);
        // A lock stops marks from being added or taken off, but the secondary button was dealt
        // with above, so the cell can still be unlocked.
        if (s->grid[index_of(s, x, y)] & RIZIREZE_LOCK) return nullptr;
        return move_text(ui, "T%d,%d", x, y);
    }
    const int L = laser_at(s, x, y);
    if (L < 0) return nullptr;
    // A laser that has already answered makes no move; the press asks for a redraw and nothing
    // more.
    if (primary && s->lasers[L] != RIZIREZE_UNFIRED) return ui_update();
    if (s->revealed) return nullptr;
    if (primary) return move_text(ui, "F%d", L);
    // The left and right sides of the ring act on their row, the top and bottom on their column.
    if (x == 0 || x == s->w + 1) return move_text(ui, "LR%d", y);
    return move_text(ui, "LC%d", x);
}

bool is_corner(const rizireze_state *s, int x, int y) {
    return (x == 0 || x == s->w + 1) && (y == 0 || y == s->h + 1);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pui, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const rizireze_state *s = S(ps);
    rizireze_ui *ui = U(pui);
    const int t = V(pv)->tile;
    if (button == INPUT_CURSOR_UP || button == INPUT_CURSOR_DOWN || button == INPUT_CURSOR_LEFT ||
        button == INPUT_CURSOR_RIGHT) {
        int x = ui->cur_x, y = ui->cur_y;
        cursor_step(button, &x, &y, s->w + 2, s->h + 2, false);
        // Working on copies of the coordinates leaves the cursor in place when a step is refused.
        // Corners have nothing to act on, except the top left one while the button is offered.
        if (is_corner(s, x, y) && !(x == 0 && y == 0 && button_offered(s))) return nullptr;
        ui->cur_x = x;
        ui->cur_y = y;
        ui->cur_visible = true;
        return ui_update();
    }
    if (button == INPUT_RELEASE_PRIMARY) return ui_update();
    if (button == INPUT_SELECT || button == INPUT_SELECT_ALT) {
        // The first press with a hidden cursor just shows it, so the player does not act on a cell
        // they cannot see.
        if (!ui->cur_visible) {
            ui->cur_visible = true;
            return ui_update();
        }
        return press_cell(s, ui, ui->cur_x, ui->cur_y,
                          button == INPUT_SELECT ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY);
    }
    if (button != INPUT_PRESS_PRIMARY && button != INPUT_PRESS_SECONDARY) return nullptr;
    ui->cur_visible = false;
    // Also guards the divisions below. With a tile of 32, a point at 47 gives (47 - 16) / 32 = 0,
    // the ring, and one at 48 gives 1, the first arena column.
    if (t <= 0) return nullptr;
    // Truncating division, as the layout has it: a point up to a tile
    // before the first cell still counts as in it.
    const int64_t x = (static_cast<int64_t>(px) - t / 2) / t, y = (static_cast<int64_t>(py) - t / 2) / t;
    if (x < 0 || y < 0 || x > s->w + 1 || y > s->h + 1) return nullptr;
    return press_cell(s, ui, static_cast<int>(x), static_cast<int>(y), button);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order is that of the grey levels in colour_table, so a new colour needs its entry at the
    // same place there, ahead of NCOLOURS.
    COL_BACKGROUND,
    COL_COVER,
    COL_LOCK,
    COL_TEXT,
    COL_FRAME_LIGHT,
    COL_FRAME_DARK,
    COL_GRID,
    COL_BALL,
    COL_WRONG,
    COL_BUTTON,
    COL_CURSOR,
    NCOLOURS
};

// Combined with a cell's contents in the value remembered as drawn, so that moving the cursor
// repaints the cells it leaves and enters. It has to stay clear of the bits used in the grid and
// the laser flags.
enum { LOOK_CURSOR = 0x8000 };

// The w + 2 cells of the array have a margin of half a tile on either side, hence w + 3: an 8 by 8
// grid at 32 pixels takes 352 each way.
void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = (P(pp)->w + 3) * tile;
    *h = (P(pp)->h + 3) * tile;
}

// Canvas and parameters are not used, which is why view_create can pass null for both. A tile of
// 32 gives a ball radius of 15 and a ring radius of 12.
void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    rizireze_view *v = V(pv);
    v->tile = tile;
    v->ball_radius = (tile - 1) / 2;
    v->ring_radius = 3 * tile / 8;
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.5f, 0.75f, 0.0f, 1.0f, 1.0f,
                                         0.25f, 0.0f, 0.5f, 0.75f, 0.5f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    rizireze_view *v = record_new<rizireze_view>();
    v->w = S(ps)->w;
    v->h = S(ps)->h;
    const int n = cell_count(v->w, v->h);
    v->drawn = safe_array<int>(static_cast<size_t>(n));
    std::fill(v->drawn, v->drawn + n, 0);
    // With started false, the first redraw paints everything, so the zeros just stored are not
    // taken for cells already drawn.
    v->started = v->revealed = false;
    view_set_tile(nullptr, V.opaque(v), nullptr, TILE_PREFERRED);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    safe_free(V(pv)->drawn);
    safe_free(V(pv));
}

// A filled disc; nothing for a radius the tile leaves no room for.
void disc(canvas *cv, int x, int y, int r, int fill, int outline) {
    if (r > 0) canvas_circle(cv, x, y, r, fill, outline);
}

// The frame round the arena and the ring of lasers, a cross of twelve sides.
void draw_frame(canvas *cv, const rizireze_view *v) {
    // Cell x starts at x * t + t / 2. With a tile of 32 and a width of 8, p = 15 and q = 47 lie
    // one pixel before the ring and the arena, while X = 304 and R = 336 lie one pixel past their
    // ends. The outline leaves out the four corners.
    const int t = v->tile, b = t / 2, p = b - 1, q = t + b - 1;
    const int X = (v->w + 1) * t + b, R = (v->w + 2) * t + b;
    const int Y = (v->h + 1) * t + b, B = (v->h + 2) * t + b;
    const int L = COL_FRAME_LIGHT, D = COL_FRAME_DARK;
    const int lines[12][5] = {
        {q, q, q, p, L}, {q, p, X, p, L}, {X, p, X, q, D}, {X, q, R, q, L},
        {R, q, R, Y, D}, {R, Y, X, Y, D}, {X, Y, X, B, D}, {X, B, q, B, D},
        {q, B, q, Y, L}, {q, Y, p, Y, D}, {p, Y, p, q, L}, {p, q, q, q, L},
    };
    for (const auto &l : lines) canvas_line(cv, l[0], l[1], l[2], l[3], l[4]);
}

void draw_cursor_box(canvas *cv, int X, int Y, int t) {
    draw_box_outline(cv, X + t / 8, Y + t / 8, t - 2 * (t / 8), t - 2 * (t / 8), COL_CURSOR);
}

void draw_arena_cell(canvas *cv, const rizireze_view *v, const rizireze_state *s, int x, int y,
                     bool cursor) {
    const int t = v->tile, X = x * t + t / 2, Y = y * t + t / 2;
    const int c = s->grid[index_of(s, x, y)];
    const bool marked = c & RIZIREZE_GUESS, ball = c & RIZIREZE_BALL;
    // Once the game is revealed, covers and locks disappear alike and every arena cell has the
    // plain background.
    const int fill = s->revealed ? COL_BACKGROUND : (c & RIZIREZE_LOCK) ? COL_LOCK : COL_COVER;
    canvas_fill_rect(cv, X, Y, t, t, fill);
    draw_box_outline(cv, X, Y, t, t, COL_GRID);
    // A mark is shown at any time, but an unmarked ball only after the reveal, in the wrong colour
    // as one that was missed. Dropping the revealed test would show the hidden balls during play.
    const int colour = marked ? COL_BALL : s->revealed && ball ? COL_WRONG : -1;
    const int cx = X + t / 2, cy = Y + t / 2, r = v->ball_radius;
    if (colour >= 0) {
        // On a ball the cursor shows as a rim two pixels wide, the gap between the two discs; an
        // empty cell gets a box instead.
        const int outer = cursor ? COL_CURSOR : colour;
        disc(cv, cx, cy, r - 1, outer, outer);
        disc(cv, cx, cy, r - 3, colour, colour);
    } else {
        disc(cv, cx, cy, r - 1, fill, fill);
        disc(cv, cx, cy, r - 3, fill, fill);
        if (cursor) draw_cursor_box(cv, X, Y, t);
    }
    // A mark with no ball under it is crossed out with two thin four-sided bars, one along each
    // diagonal.
    if (s->revealed && marked && !ball) {
        const int a[8] = {X + 2, Y + 4, X + 4, Y + 2, X + t - 2, Y + t - 4, X + t - 4, Y + t - 2};
        const int b[8] = {X + t - 2, Y + 4, X + t - 4, Y + 2, X + 2, Y + t - 4, X + 4, Y + t - 2};
        canvas_polygon(cv, a, 4, COL_WRONG, COL_WRONG);
        canvas_polygon(cv, b, 4, COL_WRONG, COL_WRONG);
    }
    canvas_mark_dirty(cv, X, Y, t, t);
}

void draw_laser(canvas *cv, const rizireze_view *v, const rizireze_state *s, int L, bool cursor) {
    const int t = v->tile;
    int x, y, d;
    laser_entry(s, L, &x, &y, &d);
    const int X = x * t + t / 2, Y = y * t + t / 2, cx = X + t / 2, cy = Y + t / 2;
    canvas_fill_rect(cv, X, Y, t, t, COL_BACKGROUND);
    draw_box_outline(cv, X, Y, t, t, COL_GRID);
    // The text comes from the grid, where a pair has its shared number, and the flags from the
    // laser table, where the same pair has laser numbers.
    const int value = s->grid[index_of(s, x, y)], flags = s->lasers[L];
    if (value) {
        char label[16];
        if (value == RIZIREZE_HIT)
            std::snprintf(label, sizeof label, "H");
        else if (value == RIZIREZE_REFLECT)
            std::snprintf(label, sizeof label, "R");
        else
            std::snprintf(label, sizeof label, "%d", value);
        // The unfired value is excluded before its bits are looked at, since they are not flags.
        // The ring is a full disc with a smaller one on top: radii 12 and 10 for a tile of 32.
        if (flags != RIZIREZE_UNFIRED && (flags & RIZIREZE_WRONG)) {
            disc(cv, cx, cy, v->ring_radius, COL_WRONG, COL_WRONG);
            disc(cv, cx, cy, v->ring_radius - t / 16, COL_BACKGROUND, COL_WRONG);
        }
        const bool omitted = flags != RIZIREZE_UNFIRED && (flags & RIZIREZE_OMITTED);
        canvas_text(cv, cx, cy, FONT_VARIABLE, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    omitted ? COL_WRONG : COL_TEXT, label);
    }
    if (cursor) draw_cursor_box(cv, X, Y, t);
    canvas_mark_dirty(cv, X, Y, t, t);
}

void draw_button(canvas *cv, const rizireze_view *v, const rizireze_state *s, bool cursor) {
    const int t = v->tile, corner = t / 2 - 1;
    if (!button_offered(s)) {
        // Clears the corner, so a button drawn earlier goes away as soon as it is no longer
        // offered.
        canvas_fill_rect(cv, corner, corner, t, t, COL_BACKGROUND);
    } else {
        const int c = v->ball_radius + t / 2 - 1;
        // Holds the button's discs to its own corner, with one pixel to spare on each side.
        canvas_clip(cv, corner - 1, corner - 1, t + 2, t + 2);
        const int ring = cursor ? COL_CURSOR : COL_BALL;
        disc(cv, c, c, v->ball_radius - 1, ring, ring);
        disc(cv, c, c, v->ball_radius - 3, COL_BUTTON, COL_BUTTON);
        canvas_unclip(cv);
    }
    canvas_mark_dirty(cv, corner, corner, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pui, float, float) {
    rizireze_view *v = V(pv);
    const rizireze_state *s = S(ps);
    const rizireze_ui *ui = U(pui);
    const bool first = !v->started;
    if (first) {
        draw_frame(cv, v);
        canvas_mark_dirty(cv, 0, 0, (v->w + 3) * v->tile, (v->h + 3) * v->tile);
        v->started = true;
    }
    // The reveal changes how a cell looks without changing its contents, so comparing with drawn
    // would miss it. Arena cells are all repainted then; laser cells do not depend on the reveal.
    const bool reveal_changed = (s->revealed != 0) != v->revealed;
    auto cursor_on = [&](int x, int y) { return ui->cur_visible && ui->cur_x == x && ui->cur_y == y; };

    for (int x = 1; x <= s->w; x++)
        for (int y = 1; y <= s->h; y++) {
            const int i = index_of(s, x, y);
            const int look = s->grid[i] | (cursor_on(x, y) ? LOOK_CURSOR : 0);
            if (look == v->drawn[i] && !reveal_changed && !first) continue;
            draw_arena_cell(cv, v, s, x, y, cursor_on(x, y));
            v->drawn[i] = look;
        }
    for (int L = 0; L < s->nlasers; L++) {
        int x, y, d;
        laser_entry(s, L, &x, &y, &d);
        const int i = index_of(s, x, y);
        // An unfired entry counts as having no flags, as its special value would otherwise mix
        // stray bits into the remembered look.
        const int flags = s->lasers[L] == RIZIREZE_UNFIRED
                              ? 0
                              : s->lasers[L] & (RIZIREZE_WRONG | RIZIREZE_OMITTED);
        // The flags are included because a hint, or its removal by the next move, can change a
        // laser's look while its label stays the same.
        const int look = s->grid[i] | flags | (cursor_on(x, y) ? LOOK_CURSOR : 0);
        if (look == v->drawn[i] && !first) continue;
        draw_laser(cv, v, s, L, cursor_on(x, y));
        v->drawn[i] = look;
    }
    // Drawn on every call, as no record is kept of whether the button was showing.
    draw_button(cv, v, s, cursor_on(0, 0));
    v->revealed = s->revealed != 0;
    canvas_set_status(cv, status_text(s, ui->errors).c_str());
}

}  // namespace

// Entries are matched to the structure by position, so their order must not change. Parameters and
// interface state use the general record_free because they own no other memory; positions and
// views hold arrays and need release functions of their own.
const puzzle_ops rizireze = {
    "RizirEze",         // title
    "games.darozori",   // help_key
    "darozori",         // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<rizireze_params, puzzle_params>,  // params_copy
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
    ui_save,            //
    ui_restore,         //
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
