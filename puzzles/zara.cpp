// Zara: peg solitaire on the 7 x 7 cross and octagon, or on a random board
// grown backwards from a single peg so that it can always be played down to
// one.  There is no solver.
#include "puzzles/zara.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "puzzles/catalogue.h"

namespace {

// Both limits are enforced by params_check even without `full`, so a position never has more than
// 16 * 16 = 256 cells.
const int MIN_SIDE = 4;
const int MAX_SIDE = 16;
// Also the tile a new view starts with, until view_set_tile replaces it.
const int TILE_PREFERRED = 33;

enum { TYPE_CROSS, TYPE_OCTAGON, TYPE_RANDOM, NTYPES };
const char *const TYPE_NAMES[NTYPES] = {"cross", "octagon", "random"};

// The cross and the octagon pass a full check only at 7 x 7; a random board may be any size within
// the limits.
struct zara_params {
    int w, h;
    int type;
};

struct zara_ui {
    // Meaningful only while `picked` is true; the coordinates are left behind when the peg is put
    // down.
    int x, y;     // the picked-up peg
    bool picked;  // a peg is picked up
};

struct zara_view {
    int tile;
    int w, h;
    // Holds the `look` value view_redraw computed, not the bare cell value, so picking up a peg or
    // showing a landing hole also counts as a change.
    unsigned char *drawn;  // per cell, what it was last drawn as; 255 never
    bool started;
};

// Each converts between the engine's opaque record and this file's own: called, it gives the
// concrete pointer, and `opaque` goes back.
constexpr record_cast<zara_params, puzzle_params> P;
constexpr record_cast<zara_state, puzzle_state> S;
constexpr record_cast<zara_ui, puzzle_ui> U;
constexpr record_cast<zara_view, puzzle_view> V;

const char rules[] =
    "Pegs stand in some of the holes of a board. A peg may jump along a row "
    "or a column over a neighbouring peg into the empty hole just beyond it; "
    "the peg it jumped over is taken off the board. Jump until a single peg "
    "is left.\n\n"
    "This is the traditional game of peg solitaire, on the English cross, the "
    "French octagon or a random board. Tap a peg to pick it up: the holes it "
    "can jump to are shown lighter. Tap one of them to jump, or tap the peg "
    "again to put it down.";

// The four steps in the order every scan takes them.
const int STEP_X[4] = {-1, 0, 1, 0};
// Paired with STEP_X by index: left, up, right, down. The index also picks a record's place in
// board_builder::slots, so both arrays must keep the same order.
const int STEP_Y[4] = {0, -1, 0, 1};

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h, int type) {
    zara_params *p = record_new<zara_params>();
    p->w = w;
    p->h = h;
    p->type = type;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(7, 7, TYPE_CROSS); }

// Title and parameters are newly allocated on every successful call; past the end of the table
// both outputs are left untouched.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const struct {
        const char *title;
        int side, type;
    } presets[] = {
        {"Cross", 7, TYPE_CROSS},    {"Octagon", 7, TYPE_OCTAGON}, {nullptr, 5, TYPE_RANDOM},
        {nullptr, 7, TYPE_RANDOM},   {nullptr, 9, TYPE_RANDOM},
    };
    // The 5 is the number of table entries and has to change with them.
    if (i < 0 || i >= 5) return false;
    char buf[32];
    // Entries without a title get one made from their side, such as "Random 9x9".
    if (presets[i].title)
        std::snprintf(buf, sizeof buf, "%s", presets[i].title);
    else
        std::snprintf(buf, sizeof buf, "Random %dx%d", presets[i].side, presets[i].side);
    *title = dup_string(buf);
    *params = params_new(presets[i].side, presets[i].side, presets[i].type);
    return true;
}

// Overwrites the given record in place. When the text after the size is no type name, the type
// already there is kept, so a short form such as "9x7" changes the size alone.
void params_parse(puzzle_params *pp, const char *text) {
    zara_params *p = P(pp);
    const char *rest = grid_size_parse(text, &p->w, &p->h);
    for (int t = 0; t < NTYPES; t++)
        if (std::strcmp(rest, TYPE_NAMES[t]) == 0) p->type = t;
}

// With `full` the type name follows the size directly, as in "7x7octagon"; without it the result
// is just "7x7". params_parse compares the whole remainder with the names, so nothing may be put
// between the two.
char *params_format(const puzzle_params *pp, bool full) {
    const zara_params *p = P(pp);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d%s", p->w, p->h,
                  full && p->type >= 0 && p->type < NTYPES ? TYPE_NAMES[p->type] : "");
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    option_item *items = grid_size_form(P(pp)->w, P(pp)->h, 1);
    // The choices stand in the order of the TYPE_ enum, because the chosen index is used as the
    // type without translation.
    items[2] = {"Board type", OPT_CHOICE, const_cast<char *>(":Cross:Octagon:Random"), P(pp)->type};
    return items;
}

// Reads the items at the positions settings_form gives them: width, height, type. Sizes are not
// limited here; params_check rejects bad ones. A missing text reads as an empty string, and a
// choice out of range becomes the cross.
puzzle_params *settings_apply(const option_item *items) {
    const int type = items[2].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      type >= 0 && type < NTYPES ? type : TYPE_CROSS);
}

// The size limits hold whatever the check is for: a saved game's short-term
// parameters are checked without `full`, and its board is then read with
// them, so no size outside them may ever reach a position.
const char *params_check(const puzzle_params *pp, bool full) {
    const zara_params *p = P(pp);
    if (p->w < MIN_SIDE || p->h < MIN_SIDE) return "Width and height must both be greater than three";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must both not be greater than 16";
    // fixed_board places the octagon's hole with coordinates counted from 3, the centre of a
    // 7-wide grid, so the fixed shapes are tied to that size.
    if (full && p->type != TYPE_RANDOM && (p->w != 7 || p->h != 7))
        return "This board type is only supported at 7x7";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generation

// A reverse jump: the peg at the target disappears, the cell one step on
// becomes the jumped peg and the cell two steps on the peg that jumped.
struct reverse_jump {
    // The target cell and a unit step, so the three cells are (tx, ty), (tx + dx, ty + dy) and (tx
    // + 2dx, ty + 2dy). These four fields identify the record; cost can change while it is stored.
    int tx, ty, dx, dy;
    int cost;  // how many of the two new pegs' cells are not yet on the board
};

// A total order on target and step that leaves cost out. update_around depends on this: it looks a
// record up with a freshly computed cost and must still find the one stored under the old cost.
int compare_place(const reverse_jump *a, const reverse_jump *b) {
    if (a->ty != b->ty) return a->ty < b->ty ? -1 : 1;
    if (a->tx != b->tx) return a->tx < b->tx ? -1 : 1;
    if (a->dy != b->dy) return a->dy < b->dy ? -1 : 1;
    if (a->dx != b->dx) return a->dx < b->dx ? -1 : 1;
    return 0;
}

int by_place(const void *a, const void *b) {
    return compare_place(static_cast<const reverse_jump *>(a), static_cast<const reverse_jump *>(b));
}

// Sorting by cost first puts all records of cost at most c in an unbroken run from index 0, which
// grow uses to draw among them. The place breaks ties, so two different jumps never compare equal.
int by_cost(const void *av, const void *bv) {
    const reverse_jump *a = static_cast<const reverse_jump *>(av);
    const reverse_jump *b = static_cast<const reverse_jump *>(bv);
    if (a->cost != b->cost) return a->cost < b->cost ? -1 : 1;
    return compare_place(a, b);
}

// The random board under construction with the reverse jumps it allows,
// each kept in both trees.  A record lives in `slots`, one per target cell
// and step, so that nothing is allocated per record.
struct board_builder {
    int w, h;
    std::vector<unsigned char> cells;
    // Indexed by (y * w + x) * 4 + d. Both trees hold pointers into this vector, so it must never
    // be resized after construction.
    std::vector<reverse_jump> slots;
    sorted_tree *places, *costs;

    board_builder(int w_, int h_)
        : w(w_), h(h_), cells(static_cast<size_t>(w_) * h_, ZARA_OFF),
          slots(static_cast<size_t>(w_) * h_ * 4), places(tree_new(by_place)), costs(tree_new(by_cost)) {}
    // Frees only the trees; the records they point to go with `slots`.
    ~board_builder() {
        tree_free(places);
        tree_free(costs);
    }
    // A copy would share the tree pointers, free them twice and still point into the other
    // builder's slots.
    board_builder(const board_builder &) = delete;
    board_builder &operator=(const board_builder &) = delete;

    // No bounds test, so callers check with inside() first.
    unsigned char at(int x, int y) const { return cells[static_cast<size_t>(y) * w + x]; }
    bool inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }

    // Brings every reverse jump that has (x, y) among its three cells up to
    // date.
    void update_around(int x, int y) {
        for (int d = 0; d < 4; d++) {
            const int dx = STEP_X[d], dy = STEP_Y[d];
            // k is the part (x, y) plays in the jump: 0 the target, 1 the jumped cell, 2 the far
            // cell. Four directions and three parts make twelve jumps to look at.
            for (int k = 0; k < 3; k++) {
                const int tx = x - k * dx, ty = y - k * dy;
                // The middle cell lies between these two, so it needs no test of its own.
                if (!inside(tx, ty) || !inside(tx + 2 * dx, ty + 2 * dy)) continue;
                const unsigned char mid = at(tx + dx, ty + dy), far = at(tx + 2 * dx, ty + 2 * dy);
                // A jump can be undone here only if its landing cell has a peg and the other two
                // have none; those two may be holes or not on the board yet.
                const bool valid = at(tx, ty) == ZARA_PEG && mid != ZARA_PEG && far != ZARA_PEG;
                // From 0, when both cells are already holes of the board, to 2, when both would
                // have to be added.
                const int cost = (mid == ZARA_OFF) + (far == ZARA_OFF);
                reverse_jump key = {tx, ty, dx, dy, cost};
                reverse_jump *stored = static_cast<reverse_jump *>(tree_find(places, &key, nullptr));
                if (valid && !stored) {
                    reverse_jump *slot = &slots[(static_cast<size_t>(ty) * w + tx) * 4 + d];
                    *slot = key;
                    tree_insert(places, slot);
                    tree_insert(costs, slot);
                } else if (valid && stored->cost != cost) {
                    // The record must leave the cost tree before its cost changes, since that tree
                    // is ordered by it. The place tree ignores cost and can stay as it is.
                    tree_remove(costs, stored);
                    stored->cost = cost;
                    tree_insert(costs, stored);
                } else if (!valid && stored) {
                    // A record is in both trees or in neither, so both removals go together. Its
                    // slot stays reserved and is filled again if the jump becomes possible later.
                    tree_remove(places, stored);
                    tree_remove(costs, stored);
                }
            }
        }
    }

    // Grows the board from its centre peg until no reverse jump within the
    // cost limit is left: any cost during the first w * h / 2 steps, at most
    // one new cell of board after them.
    void grow(rng *rs) {
        // For a 7 x 7 grid this is (3, 3); on an even side it is the cell just past the middle.
        const int cx = w / 2, cy = h / 2;
        cells[static_cast<size_t>(cy) * w + cx] = ZARA_PEG;
        update_around(cx, cy);
        // Each step removes one peg and adds two, so the peg count rises by one every time and the
        // loop ends after fewer than w * h steps. Played forwards, the steps in reverse order lead
        // back to the single centre peg.
        for (int step = 0;; step++) {
            // On a 5 x 5 grid, steps 0 to 11 may add two cells of board and later ones at most
            // one.
            const int limit = step < w * h / 2 ? 2 : 1;
            int last = -1;
            // Stops at the smallest c that has any record. With no jump of cost 0 and three of
            // cost 1, c = 0 finds nothing and c = 1 gives last = 2, so the draw below is among
            // indices 0 to 2, all of the lowest cost.
            for (int c = 0; c <= 2 && last < 0; c++) {
                // The last record of cost at most c: the positions compare
                // below this one's.
                reverse_jump probe = {INT_MAX, INT_MAX, INT_MAX, INT_MAX, c};
                if (!tree_search(costs, &probe, nullptr, REL_LE, &last)) last = -1;
            }
            if (last < 0) break;
            // Index 0 has the lowest cost, which is also the cost of every candidate; if it is
            // over the limit, none will do.
            const reverse_jump *lowest = static_cast<reverse_jump *>(tree_at(costs, 0));
            if (lowest->cost > limit) break;
            // Taken by value, because the updates below remove this very record from the trees and
            // may write to its slot again, while j is still needed.
            const reverse_jump j = *static_cast<reverse_jump *>(tree_at(costs, rng_below(rs, last + 1)));
            cells[static_cast<size_t>(j.ty) * w + j.tx] = ZARA_HOLE;
            cells[static_cast<size_t>(j.ty + j.dy) * w + j.tx + j.dx] = ZARA_PEG;
            cells[static_cast<size_t>(j.ty + 2 * j.dy) * w + j.tx + 2 * j.dx] = ZARA_PEG;
            // A jump's validity and cost depend only on its own three cells, so looking around
            // each changed cell catches every record that could be out of date. Leaving one out
            // would let a later step pick an impossible jump.
            update_around(j.tx, j.ty);
            update_around(j.tx + j.dx, j.ty + j.dy);
            update_around(j.tx + 2 * j.dx, j.ty + 2 * j.dy);
        }
    }

    // Only cells on the board count, holes as well as pegs. A corner cell counts for two edges at
    // once.
    bool reaches_every_edge() const {
        bool left = false, right = false, top = false, bottom = false;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (at(x, y) == ZARA_OFF) continue;
                left |= x == 0;
                right |= x == w - 1;
                top |= y == 0;
                bottom |= y == h - 1;
            }
        return left && right && top && bottom;
    }
};

// A random board: grown again from the start until it reaches all four
// edges of the grid.
std::vector<unsigned char> random_board(int w, int h, rng *rs) {
    for (;;) {
        // A fresh builder each time, while the random stream runs on, so a new attempt draws
        // different numbers. The cells are copied out before the builder is destroyed.
        board_builder b(w, h);
        b.grow(rs);
        if (b.reaches_every_edge()) return b.cells;
    }
}

// The cross and the octagon about the grid's centre; the octagon with one
// of its sixteen starting holes emptied.
std::vector<unsigned char> fixed_board(int w, int h, int type, rng *rs) {
    std::vector<unsigned char> cells(static_cast<size_t>(w) * h, ZARA_PEG);
    // For 7 x 7 the reach is 4. In the octagon's top row, x = 1 has distance 2 + 3 = 5 and is cut
    // off, while x = 2 has 1 + 3 = 4 and stays.
    const int cx = w / 2, cy = h / 2, reach = (w > h ? w : h) / 2 + 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int dx = x > cx ? x - cx : cx - x, dy = y > cy ? y - cy : cy - y;
            // The cross loses a 2 x 2 block at each corner and keeps 33 of 49 cells; the octagon
            // loses three cells at each corner and keeps 37.
            const bool off = type == TYPE_CROSS ? dx > 1 && dy > 1 : dx + dy > reach;
            if (off) cells[static_cast<size_t>(y) * w + x] = ZARA_OFF;
        }
    // The cross always starts with its centre empty; only the octagon moves the hole.
    int hx = cx, hy = cy;
    if (type == TYPE_OCTAGON) {
        // Three groups, each drawn one time in three: eight cells on the outer edge, four at
        // distance 2 from the centre and four at distance 1. A cell of the first group therefore
        // comes up half as often as one of the others.
        const int r = rng_below(rs, 3);
        if (r == 0) {
            // Each is -1 or 1. With a = -1 and b = 1 the hole is (0, 4) or (2, 6), beside the
            // middle of an outer edge.
            const int a = 2 * rng_below(rs, 2) - 1, b = 2 * rng_below(rs, 2) - 1;
            if (rng_below(rs, 2) == 0) {
                hx = 3 + 3 * a;
                hy = 3 + b;
            } else {
                hx = 3 + a;
                hy = 3 + 3 * b;
            }
        } else {
            // `near` is 1 or 5 when r is 1, and 2 or 4 when r is 2; the other coordinate stays 3,
            // so the hole is on a centre line.
            const int a = rng_below(rs, 2), near = r == 1 ? 1 + 4 * a : 2 + 2 * a;
            if (rng_below(rs, 2) == 0) {
                hx = 3;
                hy = near;
            } else {
                hx = near;
                hy = 3;
            }
        }
    }
    if (hx < w && hy < h) cells[static_cast<size_t>(hy) * w + hx] = ZARA_HOLE;
    return cells;
}

// One letter per cell, row by row, with no separators: a 7 x 7 cross begins "OOPPPOO". desc_check
// and state_create read the same three letters.
char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const zara_params *p = P(pp);
    const std::vector<unsigned char> cells =
        p->type == TYPE_RANDOM ? random_board(p->w, p->h, rs) : fixed_board(p->w, p->h, p->type, rs);
    char *desc = static_cast<char *>(safe_malloc(cells.size() + 1));
    for (size_t i = 0; i < cells.size(); i++)
        desc[i] = cells[i] == ZARA_PEG ? 'P' : cells[i] == ZARA_HOLE ? 'H' : 'O';
    desc[cells.size()] = '\0';
    return desc;
}

// ---------------------------------------------------------------------------
// Positions

zara_state *state_new(int w, int h) {
    zara_state *s = static_cast<zara_state *>(safe_malloc(sizeof(zara_state)));
    s->w = w;
    s->h = h;
    s->completed = 0;
    s->cells = safe_array<unsigned char>(static_cast<size_t>(w) * h);
    return s;
}

// The copy has its own cell array, so a move can change it without touching the position it came
// from.
zara_state *state_dup(const zara_state *s) {
    zara_state *t = state_new(s->w, s->h);
    t->completed = s->completed;
    std::memcpy(t->cells, s->cells, static_cast<size_t>(s->w) * s->h);
    return t;
}

// The size is checked first, so the length is computed only from sides within the limits. The
// length is then compared before the loop, which can read n characters without looking for the
// end.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const size_t n = static_cast<size_t>(P(pp)->w) * P(pp)->h;
    if (std::strlen(desc) != n) return "Game description is wrong length";
    for (size_t i = 0; i < n; i++)
        if (desc[i] != 'H' && desc[i] != 'O' && desc[i] != 'P')
            return "Invalid character in game description";
    return nullptr;
}

// Expects a description desc_check has accepted: it reads w * h characters without testing the
// length.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    zara_state *s = state_new(P(pp)->w, P(pp)->h);
    const int n = s->w * s->h;
    for (int i = 0; i < n; i++)
        s->cells[i] = desc[i] == 'P' ? ZARA_PEG : desc[i] == 'H' ? ZARA_HOLE : ZARA_OFF;
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *ps) {
    if (!ps) return;
    // The cells go first, since their pointer is read from the record freed next.
    safe_free(S(ps)->cells);
    safe_free(S(ps));
}

// Always gives no move, in keeping with has_solver being 0 in the table below.
char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    return nullptr;
}

// ---------------------------------------------------------------------------
// Moves

bool inside(const zara_state *s, int x, int y) { return x >= 0 && x < s->w && y >= 0 && y < s->h; }

unsigned char cell(const zara_state *s, int x, int y) {
    return s->cells[static_cast<size_t>(y) * s->w + x];
}

// A jump from (x1, y1) to (x2, y2) that the position allows.
bool legal_jump(const zara_state *s, int x1, int y1, int x2, int y2) {
    // Both ends have to be on the grid before any cell is read; the jumped cell lies between them.
    if (!inside(s, x1, y1) || !inside(s, x2, y2)) return false;
    const int dx = x2 - x1, dy = y2 - y1;
    const bool along_row = (dx == 2 || dx == -2) && dy == 0;
    const bool along_column = (dy == 2 || dy == -2) && dx == 0;
    if (!along_row && !along_column) return false;
    // Halving the distance gives the unit step: from (4, 3) to (2, 3), dx / 2 is -1 and the jumped
    // cell is (3, 3). The landing cell must be a hole, so a cell off the board is refused.
    return cell(s, x1, y1) == ZARA_PEG && cell(s, x1 + dx / 2, y1 + dy / 2) == ZARA_PEG &&
           cell(s, x2, y2) == ZARA_HOLE;
}

// Reads a move written as "x1,y1-x2,y2", the form input_to_move produces. Returns null for
// malformed text or a jump the position does not allow, and never changes the given position.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const zara_state *s0 = S(ps);
    const char *p = move;
    int x1, y1, x2, y2;
    // The tests stop at the first failure, so the pointer never moves on past the end of a text
    // that breaks off early. The final test refuses anything after the fourth number.
    if (!decimal_read(&p, &x1) || *p++ != ',' || !decimal_read(&p, &y1) || *p++ != '-' ||
        !decimal_read(&p, &x2) || *p++ != ',' || !decimal_read(&p, &y2) || *p)
        return nullptr;
    if (!legal_jump(s0, x1, y1, x2, y2)) return nullptr;
    zara_state *s = state_dup(s0);
    s->cells[y1 * s->w + x1] = ZARA_HOLE;
    // The ends differ by exactly 2 in one coordinate and by 0 in the other, so the halves are
    // exact. For "1,3-3,3" the cells (1, 3) and (2, 3) are emptied and (3, 3) gets the peg.
    s->cells[(y1 + y2) / 2 * s->w + (x1 + x2) / 2] = ZARA_HOLE;
    s->cells[y2 * s->w + x2] = ZARA_PEG;
    int pegs = 0;
    for (int i = 0; i < s->w * s->h; i++) pegs += s->cells[i] == ZARA_PEG;
    // Any single peg completes the game, wherever it stands.
    s->completed = pegs == 1;
    return S.opaque(s);
}

// A position with several pegs and no jump left still counts as going.
int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) {
    zara_ui *ui = record_new<zara_ui>();
    ui->picked = false;
    return U.opaque(ui);
}

void ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *) {
    // After any change of position the remembered cell may no longer hold a peg, so the pick is
    // dropped.
    U(ui)->picked = false;
}

// The column or row a pixel coordinate falls in, counted from the first
// cell half a tile in, by truncating division.
int64_t cell_index(int pixel, int tile) {
    // Adding a whole tile and taking 1 off afterwards keeps the margin from truncating to cell 0.
    // With a tile of 33, pixel 15 gives 32 / 33 - 1 = -1, pixel 16 gives 0 and pixel 49 gives 1.
    // The 64-bit sum cannot overflow for any int pixel.
    return (static_cast<int64_t>(pixel) + tile - tile / 2) / tile - 1;
}

// There are three results: null when the press means nothing, ui_update() when only the picked-up
// peg changed, and a new string for move_apply when a jump is made.
char *input_to_move(const puzzle_state *ps, puzzle_ui *pui, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const zara_state *s = S(ps);
    zara_ui *ui = U(pui);
    const int t = V(pv)->tile;
    // The tile test also guards the division in cell_index.
    if (button != INPUT_PRESS_PRIMARY || t <= 0) return nullptr;
    const int64_t cx = cell_index(px, t), cy = cell_index(py, t);
    if (cx < 0 || cx >= s->w || cy < 0 || cy >= s->h) return nullptr;
    const int x = static_cast<int>(cx), y = static_cast<int>(cy);
    const bool peg = cell(s, x, y) == ZARA_PEG;

    if (!ui->picked) {
        if (!peg) return nullptr;
        ui->x = x;
        ui->y = y;
        ui->picked = true;
        return ui_update();
    }
    // With a peg already up, pressing another one picks that one up instead; pressing the same one
    // puts it down.
    if (peg) {
        if (x == ui->x && y == ui->y)
            ui->picked = false;
        else {
            ui->x = x;
            ui->y = y;
        }
        return ui_update();
    }
    // A press on anything but a peg ends the pick, whether or not it makes a jump. ui->x and ui->y
    // keep their values and are still used for the test and the move text.
    ui->picked = false;
    if (!legal_jump(s, ui->x, ui->y, x, y)) return ui_update();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d-%d,%d", ui->x, ui->y, x, y);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum { COL_BACKGROUND, COL_HIGHLIGHT, COL_LOWLIGHT, COL_PEG, COL_CURSOR, NCOLOURS };

// What a cell is drawn as, beyond its own value.
enum { LOOK_PICKED = 20, LOOK_LANDING = 40 };

// The margin is half a tile rounded down, taken twice, to match the offset used in drawing and in
// cell_index. At tile 33 a 7-wide board takes 231 + 32 = 263 pixels.
void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = P(pp)->w * tile + 2 * (tile / 2);
    *h = P(pp)->h * tile + 2 * (tile / 2);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *host, int *n) {
    float *colours = safe_array<float>(3 * NCOLOURS);
    colours_with_highlights(host, colours, COL_BACKGROUND, COL_HIGHLIGHT, COL_LOWLIGHT);
    // One grey level per palette entry, in the order of the COL_ enum, copied to all three
    // channels.
    static const float grey[NCOLOURS] = {1.0f, 0.7f, 0.3f, 0.0f, 0.5f};
    for (int i = 0; i < NCOLOURS; i++)
        for (int k = 0; k < 3; k++) colours[3 * i + k] = grey[i];
    *n = NCOLOURS;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    zara_view *v = record_new<zara_view>();
    v->tile = TILE_PREFERRED;
    v->w = S(ps)->w;
    v->h = S(ps)->h;
    const size_t n = static_cast<size_t>(v->w) * v->h;
    v->drawn = safe_array<unsigned char>(n);
    // No look reaches 255, so the first redraw paints every cell of the board.
    std::memset(v->drawn, 255, n);
    v->started = false;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    safe_free(V(pv)->drawn);
    safe_free(V(pv));
}

void polygon(canvas *cv, std::initializer_list<int> coords, int colour) {
    // The coordinates are x, y pairs, so the number of points is half the length of the list.
    canvas_polygon(cv, coords.begin(), static_cast<int>(coords.size() / 2), colour, colour);
}

// The raised rim: each board cell's square grown by e on every side, light
// above and to the left, dark below and to the right.  Later passes cover
// everything inside the board, so only the rim outside it stays.
void draw_rim(canvas *cv, const zara_state *s, int t) {
    // At tile 33 these are a margin of 16, a rim 4 wide and a side of 32, the offset of a cell's
    // last pixel.
    const int b = t / 2, e = t / 8, side = t - 1;
    // The pass is the outer loop, so all cells finish one layer before the next starts. Cell by
    // cell, the rim of a later cell would be painted over the finished background of its
    // neighbour.
    for (int pass = 0; pass < 4; pass++)
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                if (cell(s, x, y) == ZARA_OFF) continue;
                const int X = x * t + b, Y = y * t + b;
                switch (pass) {
                case 0:
                    // Two triangles split the enlarged square along the diagonal from top right to
                    // bottom left, which gives those two corners of the rim their slanted change
                    // of shade.
                    polygon(cv, {X + t + e - 1, Y - e, X - e, Y + t + e - 1, X - e, Y - e}, COL_HIGHLIGHT);
                    polygon(cv, {X + t + e - 1, Y - e, X - e, Y + t + e - 1, X + t + e - 1, Y + t + e - 1},
                            COL_LOWLIGHT);
                    break;
                case 1:
                    // A light square shifted up and left, then a dark one reaching down and right.
                    canvas_fill_rect(cv, X - e, Y - e, t + e, t + e, COL_HIGHLIGHT);
                    canvas_fill_rect(cv, X, Y, t + e, t + e, COL_LOWLIGHT);
                    break;
                case 2:
                    // A strip along each of the four sides, narrowing by e at both ends so that
                    // neighbouring sides meet at a slant.
                    polygon(cv, {X, Y, X + side, Y, X + side - e, Y - e, X + e, Y - e}, COL_HIGHLIGHT);
                    polygon(cv, {X, Y + side, X + side, Y + side, X + side - e, Y + side + e, X + e,
                                 Y + side + e},
                            COL_LOWLIGHT);
                    polygon(cv, {X, Y, X, Y + side, X - e, Y + side - e, X - e, Y + e}, COL_HIGHLIGHT);
                    polygon(cv, {X + side, Y, X + side, Y + side, X + side + e, Y + side - e,
                                 X + side + e, Y + e},
                            COL_LOWLIGHT);
                    break;
                default:
                    canvas_fill_rect(cv, X, Y, t, t, COL_BACKGROUND);
                    break;
                }
            }
}

void disc(canvas *cv, int x, int y, int r, int colour) { canvas_circle(cv, x, y, r, colour, colour); }

void draw_hole_or_peg(canvas *cv, int X, int Y, int t, int look) {
    canvas_fill_rect(cv, X, Y, t, t, COL_BACKGROUND);
    const int cx = X + t / 2, cy = Y + t / 2;
    // The look offsets are multiples of 20, so the remainder is the cell's own value.
    if (look % 20 == ZARA_HOLE) {
        // At tile 33 this is a black disc of radius 8 with one of radius 3 on it, lighter when the
        // picked-up peg can land here.
        disc(cv, cx, cy, t / 4, COL_PEG);
        // On a tile too small for a ring, a hole is a plain black disc.
        if (t / 4 - 5 > 0)
            disc(cv, cx, cy, t / 4 - 5, look >= LOOK_LANDING ? COL_HIGHLIGHT : COL_BACKGROUND);
    } else {
        // The outer disc, radius 11 at tile 33, shows as a ring around the inner one of radius 8.
        // It is the same black as the peg unless the peg is picked up, when it turns grey.
        disc(cv, cx, cy, t / 3, look >= LOOK_PICKED ? COL_CURSOR : COL_PEG);
        disc(cv, cx, cy, t / 4, COL_PEG);
        disc(cv, X + 2 * t / 5, Y + 2 * t / 5, t / 16, COL_BACKGROUND);
    }
    canvas_mark_dirty(cv, X, Y, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pui, float, float) {
    zara_view *v = V(pv);
    const zara_state *s = S(ps);
    const zara_ui *ui = U(pui);
    const int t = v->tile, b = t / 2;
    canvas_set_status(cv, s->completed ? STATUS_COMPLETED : "");
    // The rim is painted once per view and has to come before the cells, because its last pass
    // fills every board cell with background.
    if (!v->started) {
        draw_rim(cv, s, t);
        v->started = true;
        canvas_mark_dirty(cv, 0, 0, s->w * t + 2 * b, s->h * t + 2 * b);
    }
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            const unsigned char value = cell(s, x, y);
            // Cells off the board are never painted, so the rim reaching into them stays.
            if (value == ZARA_OFF) continue;
            int look = value;
            if (ui->picked && x == ui->x && y == ui->y) look += LOOK_PICKED;
            // The two offsets never add up on one cell: the picked-up cell holds a peg, and a
            // landing cell must be a hole.
            if (ui->picked && legal_jump(s, ui->x, ui->y, x, y)) look += LOOK_LANDING;
            // A reference, so that storing the look below updates the view's record. Only cells
            // whose look changed are painted again.
            unsigned char &drawn = v->drawn[static_cast<size_t>(y) * s->w + x];
            if (drawn == look) continue;
            draw_hole_or_peg(cv, x * t + b, y * t + b, t, look);
            drawn = static_cast<unsigned char>(look);
        }
}

}  // namespace

// The entries are matched to the fields of puzzle_ops by position alone, so each must keep its
// place, including the nulls and zeros for features this puzzle does not have.
const puzzle_ops zara = {
    "Zara",             // title
    "games.zara",       // help_key
    "zara",             // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<zara_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    0,                  // has_solver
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
    0,                  // behaviour_flags
};
