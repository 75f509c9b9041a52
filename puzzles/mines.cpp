// Mines: find the mines hidden under a grid of covered squares.  The mines
// are laid out only when the first square is opened, so that it and its
// neighbours are safe; with `unique` on the layout is one that can be
// solved from there by deduction alone.
#include "puzzles/mines.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/controller.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "puzzles/catalogue.h"

namespace {

// Grids without the uniqueness guarantee may be large, but every count of
// squares must stay well inside an int and inside what rng_below can draw.
const int MAX_SIDE = 1000;
// Bounds of the grids whose layouts are made solvable.
const int UNIQUE_MIN_SIDE = 3;
// unique_layout_check applies these bounds both when parameters are checked and when a description
// asks for a layout to be made later, so the two places cannot drift apart.
const int UNIQUE_MAX_SIDE = 16;

// A flood marks the squares it still has to open with this value.
const signed char WAITING = -10;

// ERR_SMALL and ERR_LARGE spell out UNIQUE_MIN_SIDE and UNIQUE_MAX_SIDE in words, so a change to
// either constant needs the same change in the text.
const char ERR_SMALL[] = "Width and height must both be greater than two";
const char ERR_LARGE[] = "Width and height must both be at most 16";
// Shared by params_check and desc_check, which enforce the same limit on the mine count.
const char ERR_TOO_MANY[] = "Too many mines for grid size";

int clamp_int(int64_t v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Works on the plain character range, so it needs no cast for negative char values as the <cctype>
// function would.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned decimal number at *p, passing over its digits; the
// value is held to INT_MAX.
int read_digits(const char **p) {
    // Wider than int so that the value can pass INT_MAX by one digit before it is held back.
    int64_t v = 0;
    while (is_digit(**p)) {
        // Once v is above INT_MAX it stops growing, which keeps the 64-bit value from overflowing
        // on a long run of digits; the pointer still moves past them, so the caller finds the
        // character after the number.
        if (v <= INT_MAX) v = v * 10 + (**p - '0');
        (*p)++;
    }
    return clamp_int(v);
}

// Null when the generator serves grids of this size with layouts solvable
// without guessing, else the message that refuses them.
const char *unique_layout_check(int w, int h) {
    // The lower bound is tested first: a 2 x 20 grid is reported as too small, a 17 x 3 grid as
    // too large.
    if (w < UNIQUE_MIN_SIDE || h < UNIQUE_MIN_SIDE) return ERR_SMALL;
    if (w > UNIQUE_MAX_SIDE || h > UNIQUE_MAX_SIDE) return ERR_LARGE;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Layout generator and solver

struct gen_context {
    // One byte per square, 1 for a mine, row by row. It belongs to mines_generate_layout, and
    // mines_perturb changes it in place while a solve is running.
    unsigned char *mines;
    int w, h;
    // The square opened first. Neither the placement nor a perturbation puts a mine on it or on
    // its neighbours.
    int sx, sy;
    rng *r;
    // Lets mines_perturb work with mask 0, that is, on all undecided squares at once.
    bool big_perturbs;
};

// Each round clears the lowest set bit, so the loop runs once per square in the set.
int mines_bitcount(int mask) {
    int n = 0;
    for (; mask; mask &= mask - 1) n++;
    return n;
}

// mask2, a set of squares in the 3 x 3 window at (x2, y2), moved into the
// window at (x1, y1) (squares falling outside it are dropped); then its
// intersection with mask1, or mask1 without it when diff.
int mines_set_munge(int x1, int y1, int mask1, int x2, int y2, int mask2, bool diff) {
    // Example: square (7, 0) is bit 2 of a window at (5, 0). Moved to a window at (6, 0) it has dx
    // = 5 + 2 - 6 = 1, so it becomes bit 1.
    int moved = 0;
    // Windows three or more apart share no square. moved then stays 0, so the intersection is
    // empty and the difference is the whole of mask1.
    if (std::abs(x2 - x1) < 3 && std::abs(y2 - y1) < 3) {
        for (int bit = 0; bit < 9; bit++) {
            if (!(mask2 & (1 << bit))) continue;
            int dx = x2 + bit % 3 - x1, dy = y2 + bit / 3 - y1;
            if (dx >= 0 && dx < 3 && dy >= 0 && dy < 3) moved |= 1 << (3 * dy + dx);
        }
    }
    // 511 is the nine window bits. Flipping them turns the mask into its complement, so the final
    // AND gives the difference.
    if (diff) moved ^= 511;
    return mask1 & moved;
}

// The number that opening (x, y) would show, or -1 for a mine. The solver's grid uses the same
// codes, with -2 for an undecided square, so the result can be stored there as it is.
int mines_open_count(const gen_context *ctx, int x, int y) {
    if (ctx->mines[y * ctx->w + x]) return -1;
    int n = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int xx = x + dx, yy = y + dy;
            if (xx >= 0 && xx < ctx->w && yy >= 0 && yy < ctx->h && ctx->mines[yy * ctx->w + xx])
                n++;
        }
    return n;
}

// The squares of a 3 x 3 window with top-left square (x, y), bit 3 dy + dx
// for (x + dx, y + dy), and how many mines they hold.
struct mines_set {
    // add places x and y at the leftmost column and topmost row the set really uses, so one group
    // of squares has one form only and duplicates can be recognised.
    int16_t x, y, mask, mines;
    // True exactly while the set is linked through prev and next. A set that has been looked at
    // stays in the tree with this cleared.
    bool on_todo;
    mines_set *prev, *next;
};

// Orders by row, column and mask. The mine count is left out on purpose: two sets with the same
// squares are the same set, and mines_solve can change a count in place after a perturbation
// without upsetting the tree.
int mines_set_cmp(const void *av, const void *bv) {
    const mines_set *a = static_cast<const mines_set *>(av);
    const mines_set *b = static_cast<const mines_set *>(bv);
    if (a->y != b->y) return a->y < b->y ? -1 : 1;
    if (a->x != b->x) return a->x < b->x ? -1 : 1;
    if (a->mask != b->mask) return a->mask < b->mask ? -1 : 1;
    return 0;
}

// Every set the solver knows, in a sorted tree, and the to-do list of sets
// still to look at: new ones enter at the front and are taken from the back.
struct set_store {
    // The tree owns the sets; the to-do list only links them.
    sorted_tree *sets;
    mines_set *front = nullptr, *back = nullptr;

    set_store() : sets(tree_new(mines_set_cmp)) {}
    // Takes out the first element until the tree has none left, then frees the tree itself.
    ~set_store() {
        while (void *s = tree_remove_at(sets, 0)) delete static_cast<mines_set *>(s);
        tree_free(sets);
    }
    // The store owns raw pointers, so a copy would free every set twice.
    set_store(const set_store &) = delete;
    set_store &operator=(const set_store &) = delete;

    void todo_add(mines_set *s) {
        // A set that is already waiting keeps its place, so callers may add it again without
        // checking.
        if (s->on_todo) return;
        s->next = front;
        s->prev = nullptr;
        if (front)
            front->prev = s;
        else
            back = s;
        front = s;
        s->on_todo = true;
    }

    void todo_unlink(mines_set *s) {
        // Makes unlinking harmless for a set that is not waiting, which remove relies on.
        if (!s->on_todo) return;
        if (s->prev)
            s->prev->next = s->next;
        else
            front = s->next;
        if (s->next)
            s->next->prev = s->prev;
        else
            back = s->prev;
        s->prev = s->next = nullptr;
        s->on_todo = false;
    }

    // Takes the set that has waited longest, or returns null when nothing waits. The set remains
    // in the tree, so later sets can still be compared with it.
    mines_set *todo_take() {
        mines_set *s = back;
        if (s) todo_unlink(s);
        return s;
    }

    // Adds the set after moving its window to the top-left square of its
    // squares; an equal set already known changes nothing.
    void add(int x, int y, int mask, int mines) {
        // 0x49 is the window's left column, bits 0, 3 and 6. While it is empty a shift by one
        // moves every square a column left without spilling into the row above: mask 6 at x = 4
        // becomes mask 3 at x = 5. The mask must not be 0, or the loop would not end; callers test
        // for that first.
        while (!(mask & 0x49)) {
            mask >>= 1;
            x++;
        }
        // The same for the top row, bits 0 to 2, where one row is a shift by three.
        while (!(mask & 0x7)) {
            mask >>= 3;
            y++;
        }
        mines_set *s = new mines_set{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                     static_cast<int16_t>(mask), static_cast<int16_t>(mines),
                                     false, nullptr, nullptr};
        // tree_insert hands back the element already in the tree when an equal one exists. The new
        // set is then dropped and the known one is not put on the to-do list again.
        if (tree_insert(sets, s) != s) {
            delete s;
            return;
        }
        todo_add(s);
    }

    void remove(mines_set *s) {
        todo_unlink(s);
        // The tree finds the set by comparing its fields, so it has to be removed before it is
        // deleted.
        tree_remove(sets, s);
        delete s;
    }

    // The sets whose squares meet the given squares.
    std::vector<mines_set *> overlap(int x, int y, int mask) const {
        // The result is a list of its own, so callers may add sets, or remove the one in hand,
        // while they walk through it.
        std::vector<mines_set *> out;
        for (int xx = x - 3; xx < x + 3; xx++)
            for (int yy = y - 3; yy < y + 3; yy++) {
                // Mask 0 sorts before every real set at the same place, so the search lands on the
                // first set whose window starts at (xx, yy). The walk from there ends as soon as
                // the place changes.
                mines_set key{static_cast<int16_t>(xx), static_cast<int16_t>(yy), 0, 0, false,
                              nullptr, nullptr};
                int pos;
                if (!tree_search(sets, &key, nullptr, REL_GE, &pos)) continue;
                for (;; pos++) {
                    mines_set *s = static_cast<mines_set *>(tree_at(sets, pos));
                    if (!s || s->x != xx || s->y != yy) break;
                    // A window that starts nearby need not share a square with the given ones, so
                    // the masks themselves are compared.
                    if (mines_set_munge(x, y, mask, s->x, s->y, s->mask, false)) out.push_back(s);
                }
            }
        return out;
    }
};

// Squares whose content the solver has just learnt, first in first out.
typedef std::deque<int> square_queue;

// Records the squares of a window as mines or as opened. An opened square receives its true count
// from the layout, just as a player would see it, and each newly decided square is queued so that
// mines_solve can draw conclusions from it.
void mines_known_squares(const gen_context *ctx, square_queue &queue, signed char *grid, int x,
                         int y, int mask, bool mine) {
    for (int bit = 0; bit < 9; bit++) {
        if (!(mask & (1 << bit))) continue;
        int xx = x + bit % 3, yy = y + bit / 3;
        if (xx < 0 || xx >= ctx->w || yy < 0 || yy >= ctx->h) continue;
        int i = yy * ctx->w + xx;
        // Squares decided earlier are left alone. This keeps a square from being queued twice when
        // several deductions reach it.
        if (grid[i] != -2) continue;
        grid[i] = static_cast<signed char>(mine ? -1 : mines_open_count(ctx, xx, yy));
        queue.push_back(i);
    }
}

struct perturbation {
    int x, y, delta;
};

// A candidate square for moving a mine to or from.
struct mines_square {
    int x, y, type;
    uint32_t key;
};

// Sorts by type first: undecided squares beside a known one, then undecided squares away from any,
// then known ones. Within a type the random key decides, and y and x settle equal keys, so the
// order does not depend on how the sort treats ties.
bool mines_square_less(const mines_square &a, const mines_square &b) {
    if (a.type != b.type) return a.type < b.type;
    if (a.key != b.key) return a.key < b.key;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}

// Whether square (x, y) belongs to the set at (sx, sy, mask); with mask 0
// the set is every undecided square.
bool in_set(const signed char *grid, int w, int x, int y, int sx, int sy, int mask) {
    // A mask of 0 stands for the undecided squares because a real set is never empty.
    if (!mask) return grid[y * w + x] == -2;
    int dx = x - sx, dy = y - sy;
    return dx >= 0 && dx < 3 && dy >= 0 && dy < 3 && (mask & (1 << (3 * dy + dx)));
}

// The squares of the set, in window order (or, with mask 0, the undecided
// squares in row-major order).
std::vector<int> set_squares(const gen_context *ctx, const signed char *grid, int sx, int sy,
                             int mask) {
    std::vector<int> out;
    if (mask) {
        for (int bit = 0; bit < 9; bit++)
            if (mask & (1 << bit)) {
                int xx = sx + bit % 3, yy = sy + bit / 3;
                if (xx >= 0 && xx < ctx->w && yy >= 0 && yy < ctx->h)
                    out.push_back(yy * ctx->w + xx);
            }
    } else {
        for (int i = 0; i < ctx->w * ctx->h; i++)
            if (grid[i] == -2) out.push_back(i);
    }
    return out;
}

// Moves mines so that the given set becomes all mines or all safe (or, when
// that cannot be done, fuller), keeping the number of mines.  Returns false
// when the set is empty (mask 0) and big perturbations are not allowed.
bool mines_perturb(gen_context *ctx, signed char *grid, int setx, int sety, int mask,
                   std::vector<perturbation> &changes) {
    // Cleared before the early return, so a refusal never leaves changes from an earlier call
    // behind.
    changes.clear();
    if (!mask && !ctx->big_perturbs) return false;
    const int w = ctx->w, h = ctx->h;

    std::vector<mines_square> list;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Mines never move into or out of the start square's 3 x 3 block, so the first opening
            // keeps its promise through every perturbation.
            if (std::abs(y - ctx->sy) <= 1 && std::abs(x - ctx->sx) <= 1) continue;
            if (in_set(grid, w, x, y, setx, sety, mask)) continue;
            mines_square sq{x, y, 0, 0};
            // Known squares come last: changing one alters something the solver has already used,
            // so it happens only when the undecided squares outside the set do not suffice.
            if (grid[y * w + x] != -2) {
                sq.type = 3;
            } else {
                sq.type = 2;
                // The outer loop also tests the type, since the break leaves only the inner loop.
                for (int dy = -1; dy <= 1 && sq.type == 2; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int xx = x + dx, yy = y + dy;
                        if (xx >= 0 && xx < w && yy >= 0 && yy < h && grid[yy * w + xx] != -2) {
                            sq.type = 1;
                            break;
                        }
                    }
            }
            // One draw for each listed square, in row order. The number and order of draws shape
            // the layout that a given generator state leads to.
            sq.key = rng_bits(ctx->r, 31);
            list.push_back(sq);
        }
    std::sort(list.begin(), list.end(), mines_square_less);

    const std::vector<int> members = set_squares(ctx, grid, setx, sety, mask);
    // The mines and the safe squares inside the set: how many places outside are needed to empty
    // it, and how many mines outside are needed to fill it.
    int nfull = 0, nempty = 0;
    for (int i : members) (ctx->mines[i] ? nfull : nempty)++;

    std::vector<const mines_square *> tofill, toempty;
    // Stops as soon as either plan is possible. For a set of five squares with two mines, two safe
    // squares outside are enough to empty it and three mines outside are enough to fill it,
    // whichever come first in the list.
    for (const mines_square &sq : list) {
        if (ctx->mines[sq.y * w + sq.x])
            toempty.push_back(&sq);
        else
            tofill.push_back(&sq);
        if (static_cast<int>(tofill.size()) == nfull ||
            static_cast<int>(toempty.size()) == nempty)
            break;
    }

    if (static_cast<int>(tofill.size()) == nfull) {
        // Empty the set into squares outside it.
        for (const mines_square *sq : tofill) changes.push_back({sq->x, sq->y, +1});
        // As many mines leave the set as were added outside, so the total is unchanged.
        for (int i : members)
            if (ctx->mines[i]) changes.push_back({i % w, i / w, -1});
    } else if (static_cast<int>(toempty.size()) == nempty) {
        // Fill the set from squares outside it.
        for (const mines_square *sq : toempty) changes.push_back({sq->x, sq->y, -1});
        for (int i : members)
            if (!ctx->mines[i]) changes.push_back({i % w, i / w, +1});
    } else {
        // Neither is possible: move every mine found outside into a random
        // choice of the set's safe squares.
        std::vector<int> safe;
        for (int i : members)
            if (!ctx->mines[i]) safe.push_back(i);
        // The list ran out before either target was met, so k is smaller than nempty, the size of
        // safe, and the draws below always have something to choose from.
        const int k = static_cast<int>(toempty.size());
        // Shuffles only the first k entries: each step swaps a random one of the entries not yet
        // fixed into position j.
        for (int j = 0; j < k; j++) {
            int pick = j + rng_below(ctx->r, static_cast<int>(safe.size()) - j);
            std::swap(safe[static_cast<size_t>(j)], safe[static_cast<size_t>(pick)]);
        }
        for (const mines_square *sq : toempty) changes.push_back({sq->x, sq->y, -1});
        for (int j = 0; j < k; j++)
            changes.push_back({safe[static_cast<size_t>(j)] % w, safe[static_cast<size_t>(j)] / w, +1});
    }

    // Applies the changes one by one to both the layout and the solver's view. A square that loses
    // its mine is counted from the mines as they stand at that moment; later changes beside it
    // then correct the count by their delta. So the layout must be written before the neighbours
    // are visited.
    for (const perturbation &c : changes) {
        const int x = c.x, y = c.y;
        ctx->mines[y * w + x] = c.delta > 0;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int xx = x + dx, yy = y + dy;
                if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
                signed char &g = grid[yy * w + xx];
                // Undecided squares show nothing, so there is no number to correct.
                if (g == -2) continue;
                if (dx == 0 && dy == 0)
                    g = static_cast<signed char>(c.delta > 0 ? -1 : mines_open_count(ctx, x, y));
                else if (g >= 0)
                    g = static_cast<signed char>(g + c.delta);
            }
    }
    return true;
}

// Solves the grid by deduction from what it already shows, perturbing the
// layout where it gets stuck.  Returns -1 when undecided squares remain,
// else the number of perturbations made.
int mines_solve(gen_context *ctx, signed char *grid, int n) {
    // Keeps a list of facts, each saying how many mines a group of squares holds. Newly known
    // squares shrink these sets, pairs of sets yield new ones, then the total mine count is tried,
    // and only when all of that fails is the layout changed.
    const int w = ctx->w, h = ctx->h, wh = w * h;
    set_store ss;
    square_queue queue;
    // Everything already shown starts in the queue, so the caller can begin from a single opened
    // square.
    for (int i = 0; i < wh; i++)
        if (grid[i] != -2) queue.push_back(i);
    int perturbs = 0;
    std::vector<perturbation> changes;

    for (;;) {
        bool done_something = false;

        // The queue is emptied before any set is examined. Sets looked at below therefore hold
        // undecided squares only, with counts that allow for all known mines.
        while (!queue.empty()) {
            const int i = queue.front();
            queue.pop_front();
            const int x = i % w, y = i / w;
            done_something = true;
            if (grid[i] >= 0) {
                // The number less its known mines is what its undecided neighbours hold. A 3 with
                // one known mine and four undecided neighbours gives a set of four squares with
                // two mines.
                int mines = grid[i], val = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
                        if (grid[yy * w + xx] == -1)
                            mines--;
                        else if (grid[yy * w + xx] == -2)
                            val |= 1 << (3 * (dy + 1) + dx + 1);
                    }
                // The window's top-left may lie outside the grid here, but only squares inside it
                // have bits, and add moves the window onto them.
                if (val) ss.add(x - 1, y - 1, val, mines);
            }
            // Each set that contains the square is replaced by one without it, with one mine fewer
            // if the square is a mine. A set whose last square is now known simply goes.
            for (mines_set *s : ss.overlap(x, y, 1)) {
                int newmask = mines_set_munge(s->x, s->y, s->mask, x, y, 1, true);
                int newmines = s->mines - (grid[i] == -1 ? 1 : 0);
                if (newmask) ss.add(s->x, s->y, newmask, newmines);
                // This frees s, so its fields have to be read before it.
                ss.remove(s);
            }
        }

        if (mines_set *s = ss.todo_take()) {
            const int size = mines_bitcount(s->mask);
            // No mines or nothing but mines: every square is decided. The set stays in the tree
            // for now and disappears as its squares come off the queue.
            if (s->mines == 0 || s->mines == size) {
                mines_known_squares(ctx, queue, grid, s->x, s->y, s->mask, s->mines != 0);
                continue;
            }
            // The overlap includes s itself. Both differences are then empty and the first test
            // holds with 0 == 0, so nothing is learnt and nothing is added.
            for (mines_set *t : ss.overlap(s->x, s->y, s->mask)) {
                int swing = mines_set_munge(s->x, s->y, s->mask, t->x, t->y, t->mask, true);
                int twing = mines_set_munge(t->x, t->y, t->mask, s->x, s->y, s->mask, true);
                int swc = mines_bitcount(swing), twc = mines_bitcount(twing);
                // Example: s has three squares and two mines, t shares two of them and has one
                // mine. The shared squares hold at most one, so the square only in s must be a
                // mine; the shared ones then account for t's mine and the rest of t is safe.
                if (swc == s->mines - t->mines) {
                    mines_known_squares(ctx, queue, grid, s->x, s->y, swing, true);
                    mines_known_squares(ctx, queue, grid, t->x, t->y, twing, false);
                } else if (twc == t->mines - s->mines) {
                    mines_known_squares(ctx, queue, grid, s->x, s->y, swing, false);
                    mines_known_squares(ctx, queue, grid, t->x, t->y, twing, true);
                } else if (swc == 0 && twc != 0) {
                    ss.add(t->x, t->y, twing, t->mines - s->mines);
                } else if (twc == 0 && swc != 0) {
                    ss.add(s->x, s->y, swing, s->mines - t->mines);
                }
            }
            continue;
        }

        // Out of local deductions: count what is left.
        int squaresleft = 0, minesleft = n;
        for (int i = 0; i < wh; i++) {
            if (grid[i] == -2) squaresleft++;
            if (grid[i] == -1) minesleft--;
        }
        if (squaresleft == 0) break;
        // All mines are found, or every undecided square must be one. The squares go into the
        // queue and the next round finishes the count.
        if (minesleft == 0 || minesleft == squaresleft) {
            for (int i = 0; i < wh; i++)
                if (grid[i] == -2) mines_known_squares(ctx, queue, grid, i % w, i / w, 1, minesleft != 0);
            continue;
        }

        // With few sets, look for a union of disjoint sets that leaves the
        // squares outside it all mines or all safe.
        const int nsets = tree_count(ss.sets);
        // The search goes through every disjoint choice of sets, at most 2 to the power 10 of
        // them, so it is limited to ten; the arrays below depend on the same limit.
        if (nsets <= 10) {
            mines_set *sets[10];
            bool chosen[10];
            for (int k = 0; k < nsets; k++) sets[k] = static_cast<mines_set *>(tree_at(ss.sets, k));
            // q and r are the undecided squares and the mines outside the sets chosen so far. They
            // are kept up to date as sets are taken and given back.
            int cursor = 0, q = squaresleft, r = minesleft;
            bool found = false;
            for (;;) {
                // Going forward, each set is taken if it shares no square with those already
                // chosen. Disjointness is what allows the counts to be subtracted without counting
                // a square twice.
                if (cursor < nsets) {
                    bool ok = true;
                    for (int j = 0; j < cursor && ok; j++)
                        if (chosen[j] && mines_set_munge(sets[j]->x, sets[j]->y, sets[j]->mask,
                                                         sets[cursor]->x, sets[cursor]->y,
                                                         sets[cursor]->mask, false))
                            ok = false;
                    if (ok) {
                        q -= mines_bitcount(sets[cursor]->mask);
                        r -= sets[cursor]->mines;
                    }
                    chosen[cursor++] = ok;
                } else {
                    // When the chosen sets cover everything, r is 0 too but there is nothing
                    // outside to decide. Without q > 0 that would count as a find and the main
                    // loop would repeat without progress.
                    if (q > 0 && (r == 0 || r == q)) {
                        found = true;
                        break;
                    }
                    // Goes back to the last chosen set, gives it up and continues after it, so
                    // each disjoint choice is reached once. When none is chosen any more, all have
                    // been tried.
                    int j = cursor - 1;
                    while (j >= 0 && !chosen[j]) j--;
                    if (j < 0) break;
                    chosen[j] = false;
                    q += mines_bitcount(sets[j]->mask);
                    r += sets[j]->mines;
                    cursor = j + 1;
                }
            }
            if (found) {
                for (int i = 0; i < wh; i++) {
                    if (grid[i] != -2) continue;
                    // A square belongs outside when no chosen set contains it; r then tells
                    // whether these squares are all mines or all safe.
                    bool outside = true;
                    for (int k = 0; k < nsets && outside; k++)
                        if (chosen[k] && mines_set_munge(sets[k]->x, sets[k]->y, sets[k]->mask,
                                                         i % w, i / w, 1, false))
                            outside = false;
                    if (outside) mines_known_squares(ctx, queue, grid, i % w, i / w, 1, r != 0);
                }
                continue;
            }
        }

        // Set only when this pass took squares from the queue. The layout is touched only by a
        // pass that began with an empty queue and found nothing to deduce.
        if (done_something) continue;

        // Stuck: move mines so that a set becomes decidable.
        perturbs++;
        bool ok;
        if (nsets > 0) {
            // Any known set will do, since mines_perturb makes it all mines or all safe where it
            // can. The choice is random so that repeated solves do not keep working on the same
            // spot.
            mines_set *s = static_cast<mines_set *>(tree_at(ss.sets, rng_below(ctx->r, nsets)));
            ok = mines_perturb(ctx, grid, s->x, s->y, s->mask, changes);
        } else {
            // Without sets the undecided squares touch no opened number, for example when they lie
            // behind a wall of mines. Mask 0 then offers all of them for change.
            ok = mines_perturb(ctx, grid, 0, 0, 0, changes);
        }
        // The perturbation was refused, so undecided squares remain and the result is -1.
        if (!ok) break;
        // Brings the solver's knowledge in line with the moved mines. Sets are corrected and
        // looked at again instead of being built anew; their squares do not change, so their place
        // in the tree stays right.
        for (const perturbation &c : changes) {
            const int i = c.y * w + c.x;
            // A known mine that has become an opened square now shows a number, and queueing it
            // lets that number give a set of its own.
            if (c.delta < 0 && grid[i] != -2) queue.push_back(i);
            for (mines_set *s : ss.overlap(c.x, c.y, 1)) {
                s->mines = static_cast<int16_t>(s->mines + c.delta);
                ss.todo_add(s);
            }
        }
    }

    for (int i = 0; i < wh; i++)
        if (grid[i] == -2) return -1;
    return perturbs;
}

// Solves in a row that give back the layout unchanged before a placement is
// given up (layouts that are made at all come back unchanged at most a few
// times in a row).
const int STUCK_ROUNDS = 20;

}  // namespace

// Places n mines at random and, with unique, alternates solving and perturbing until a solve from
// the start square needs no change at all. Only such a solve proves the layout, since one that
// moved mines used facts about an earlier arrangement. The array returned has w * h bytes and
// belongs to the caller, who frees it with safe_free.
unsigned char *mines_generate_layout(int w, int h, int n, int sx, int sy, bool unique, rng *r) {
    const int wh = w * h;
    unsigned char *mines = static_cast<unsigned char *>(safe_malloc(static_cast<size_t>(wh)));
    gen_context ctx{mines, w, h, sx, sy, r, false};
    std::vector<int> candidates;
    candidates.reserve(static_cast<size_t>(wh));
    std::vector<signed char> grid(static_cast<size_t>(wh));
    std::vector<unsigned char> before;
    int attempts = 0;

    for (;;) {
        attempts++;
        std::memset(mines, 0, static_cast<size_t>(wh));
        // Lists the squares outside the start's block. An 8 x 8 grid has 55 of them for an inner
        // start and 60 for one in a corner.
        candidates.clear();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (std::abs(y - sy) > 1 || std::abs(x - sx) > 1) candidates.push_back(y * w + x);
        // More mines than free squares cannot be placed; the callers
        // refuse such counts, and this keeps the draws inside the list.
        int k = std::min(n, static_cast<int>(candidates.size()));
        // Draws without repetition: the chosen entry is overwritten by the last one and the list
        // gets one shorter, so each round costs the same whatever the mine count.
        for (int j = static_cast<int>(candidates.size()); k > 0; k--) {
            int i = rng_below(r, j);
            mines[candidates[static_cast<size_t>(i)]] = 1;
            candidates[static_cast<size_t>(i)] = candidates[static_cast<size_t>(--j)];
        }
        if (!unique) return mines;

        // After a hundred placements without success, perturbations with no set to work on are
        // allowed as well.
        ctx.big_perturbs = attempts > 100;
        // The mines are counted afresh because k may have been cut below n, and mines_solve needs
        // the true total.
        int placed = 0;
        for (int i = 0; i < wh; i++) placed += mines[i];
        // A solve that perturbs the layout and yet leaves it as it found it
        // has moved no mine for good.  Once perturbations without a set are
        // allowed, the layout can settle for ever in such a state (at mine
        // densities near 40%, from a start square at an edge); after
        // STUCK_ROUNDS such solves in a row the placement is given up.
        int unchanged = 0;
        // Every solve starts again from a covered grid, but on the layout as the last one left it,
        // so perturbations add up from round to round.
        for (;;) {
            before.assign(mines, mines + wh);
            std::fill(grid.begin(), grid.end(), -2);
            // The one square shown at the beginning. Its neighbours are free of mines, so it shows
            // 0.
            grid[static_cast<size_t>(sy * w + sx)] =
                static_cast<signed char>(mines_open_count(&ctx, sx, sy));
            int ret = mines_solve(&ctx, grid.data(), placed);
            // Undecided squares remained and no perturbation was allowed, so a new random
            // placement is made.
            if (ret < 0) break;
            if (ret == 0) return mines;
            unchanged = std::equal(before.begin(), before.end(), mines) ? unchanged + 1 : 0;
            if (unchanged >= STUCK_ROUNDS) break;
        }
    }
}

// Writes a finished layout as "x,y,m" and the scrambled bitmap in hex, four squares to a digit.
// desc_check and state_create read the same form. The text is newly allocated for the caller.
char *mines_layout_desc(const unsigned char *mines, int wh, int x, int y) {
    // Both are rounded up: 100 squares need 13 bytes and 25 digits, so the low half of the last
    // byte is not written.
    const int nbytes = (wh + 7) / 8, ndigits = (wh + 3) / 4;
    std::vector<unsigned char> bits(static_cast<size_t>(nbytes), 0);
    // The first square is the highest bit of the first byte; read_bitmap takes the bits in the
    // same order.
    for (int i = 0; i < wh; i++)
        if (mines[i]) bits[static_cast<size_t>(i / 8)] |= static_cast<unsigned char>(0x80 >> (i % 8));
    bitmap_scramble(bits.data(), wh, false);
    char head[40];
    int len = std::snprintf(head, sizeof head, "%d,%d,m", x, y);
    char *desc = static_cast<char *>(safe_malloc(static_cast<size_t>(len) + ndigits + 1));
    std::memcpy(desc, head, static_cast<size_t>(len));
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < ndigits; i++) {
        // Even digits are the high half of a byte, odd digits the low half.
        unsigned char b = bits[static_cast<size_t>(i / 2)];
        desc[len + i] = hex[i % 2 ? (b & 0xf) : (b >> 4)];
    }
    desc[len + ndigits] = '\0';
    return desc;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

struct mines_params {
    int w, h, n;
    // 0 permits layouts that may need a guess. Only an 'a' in a parameter text turns it off; the
    // default, the presets and the settings form turn it on.
    unsigned char unique;
};

// P and S turn the engine's opaque pointers into this puzzle's own records, and their opaque()
// goes the other way.
constexpr record_cast<mines_params, puzzle_params> P;
constexpr record_cast<mines_state, puzzle_state> S;

const char rules[] =
    "A grid of covered squares hides a number of mines. Your task is to open "
    "every square that does not hold a mine.\n\n"
    "Tap a covered square to open it. If it holds a mine, you are dead; "
    "otherwise it shows how many of its eight neighbours (across, down and "
    "diagonally) hold a mine. A square with no mine around it opens its "
    "neighbours by itself, so whole safe areas open at once.\n\n"
    "The first square you open, and every square around it, never holds a "
    "mine: the mines are laid out only at that moment. The layout is always "
    "one that can be worked out from there by reasoning alone, without "
    "guessing.\n\n"
    "A long tap on a covered square plants a flag to mark it as a mine, and "
    "takes the flag away again. Tapping an opened number whose neighbours "
    "already carry that many flags opens all its other neighbours at once. "
    "A number with more flags around it than it shows is drawn on grey.\n\n"
    "The game is won when every safe square is open. After a death you may "
    "undo the fatal move and play on; the number of deaths is counted in the "
    "status line.";

puzzle_params *params_new(int w, int h, int n, bool unique) {
    mines_params *p = record_new<mines_params>();
    p->w = w;
    p->h = h;
    p->n = n;
    p->unique = unique ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, 22, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    // Width, height and mines. Every preset stays within the sides for which solvable layouts are
    // made.
    static const int presets[6][3] = {{8, 8, 6},   {8, 8, 22},  {10, 10, 10},
                                      {10, 10, 35}, {12, 12, 15}, {12, 12, 48}};
    if (i < 0 || i >= 6) return false;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d, %d mines", presets[i][0], presets[i][1], presets[i][2]);
    *title = dup_string(buf);
    *params = params_new(presets[i][0], presets[i][1], presets[i][2], true);
    return true;
}

// Reads texts such as "10x12n20a". Missing parts are derived: "9" alone gives 9 x 9 with 81 / 10 =
// 8 mines. The values are taken as they come, and params_check decides whether they can be used.
void params_parse(puzzle_params *pp, const char *text) {
    mines_params *p = P(pp);
    const char *s = text;
    p->w = decimal_value(s);
    while (is_digit(*s)) s++;
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        while (is_digit(*s)) s++;
    } else {
        p->h = p->w;
    }
    if (*s == 'n') {
        s++;
        p->n = decimal_value(s);
        while (*s && (*s == '.' || is_digit(*s))) s++;
    } else {
        // Multiplied in 64 bits, since the sides have not been checked yet and their product may
        // not fit an int.
        p->n = clamp_int(static_cast<int64_t>(p->w) * p->h / 10);
    }
    // Other trailing characters are passed over. unique is cleared by 'a' but never set here, so
    // without one the record keeps the value it came with.
    for (; *s; s++)
        if (*s == 'a') p->unique = 0;
}

char *params_format(const puzzle_params *pp, bool full) {
    const mines_params *p = P(pp);
    char buf[64];
    int len = std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    // The short form names just the size. Reading it back therefore gives the default count of one
    // mine per ten squares, and leaves unique as the record has it.
    if (full) {
        len += std::snprintf(buf + len, sizeof buf - static_cast<size_t>(len), "n%d", p->n);
        if (!p->unique) std::snprintf(buf + len, sizeof buf - static_cast<size_t>(len), "a");
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const mines_params *p = P(pp);
    // settings_apply reads the fields by index: 0 is the width, 1 the height and 2 the mine count,
    // so this order must stay as it is.
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Mines", OPT_TEXT, decimal_text(p->n), 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    int w = decimal_value(items[0].text), h = decimal_value(items[1].text), n = decimal_value(items[2].text);
    // A percent sign makes the number a share of the squares, rounded down: "15%" on a 12 x 12
    // grid gives 2160 / 100 = 21 mines.
    if (std::strchr(items[2].text, '%')) {
        // Held to a range in which the product cannot overflow; any set
        // that needs more is refused by params_check anyway.
        auto held = [](int v) -> int64_t { return std::max(-1000000, std::min(v, 1000000)); };
        n = clamp_int(held(n) * held(w) * held(h) / 100);
    }
    return params_new(w, h, n, true);
}

const char *params_check(const puzzle_params *pp, bool full) {
    const mines_params *p = P(pp);
    // The narrower limits apply only when a layout has to be generated and must be solvable. Other
    // grids may be as large as MAX_SIDE allows.
    if (full && p->unique) {
        if (const char *err = unique_layout_check(p->w, p->h)) return err;
    }
    // Every size is bounded, so that no count of squares overflows.
    if (p->w < 1 || p->h < 1) return "Width and height must both be at least one";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must both be at most 1000";
    if (p->n < 0) return "Mine count may not be negative";
    // Leaves nine squares free for the start and its neighbours: 8 x 8 takes at most 55 mines.
    // Grids of eight squares or fewer are refused with any count. The sides are checked first, so
    // the product is at most a million.
    if (p->n >= p->w * p->h - 8) return ERR_TOO_MANY;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool interactive) {
    // An interactive game gets a description with the mine count, the uniqueness letter and the
    // random state, and its layout is made when the first square is opened. Otherwise the start
    // square is drawn here and the finished layout is written out.
    const mines_params *p = P(pp);
    const int x = rng_below(r, p->w);
    const int y = rng_below(r, p->h);
    if (interactive) {
        // Taken after the two draws above, so the layout made later continues from this exact
        // point.
        char *state = rng_state_to_hex(r);
        std::string desc = "r" + std::to_string(p->n) + "," + (p->unique ? "u" : "a") + "," + state;
        safe_free(state);
        return dup_string(desc.c_str());
    }
    unsigned char *mines = mines_generate_layout(p->w, p->h, p->n, x, y, p->unique, r);
    char *desc = mines_layout_desc(mines, p->w * p->h, x, y);
    safe_free(mines);
    return desc;
}

// Two forms are accepted. "r<count>,<a or u>,<state>" describes a game whose mines are not laid
// out yet; the other is a bitmap, optionally preceded by the start square and by 'm' or 'u'. Null
// means accepted. state_create reads the same forms and relies on these checks.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    const mines_params *p = P(pp);
    const int wh = p->w * p->h;
    const char *s = desc;
    if (*s == 'r') {
        s++;
        if (!is_digit(*s)) return "No initial mine count in game description";
        const int n = read_digits(&s);
        if (*s != ',') return "No ',' after initial x-coordinate in game description";
        s++;
        if (*s != 'a' && *s != 'u') return "No uniqueness specifier in game description";
        // In this form 'u' asks for a solvable layout. Before a bitmap the same letter means that
        // the bits are not scrambled.
        const bool unique = *s == 'u';
        s++;
        if (*s != ',') return "No ',' after uniqueness specifier in game description";
        // The layout is made from this count at the first opening: it must
        // leave room for the safe start, and a solvable layout must be one
        // the generator can make.
        if (n > wh - 9) return ERR_TOO_MANY;
        if (unique) {
            if (const char *err = unique_layout_check(p->w, p->h)) return err;
        }
        return nullptr;
    }
    // The start square may be left out, in which case the game begins with every square covered.
    if (is_digit(*s)) {
        const int x = read_digits(&s);
        if (x >= p->w) return "Initial x-coordinate was out of range";
        if (*s != ',') return "No ',' after initial x-coordinate in game description";
        s++;
        if (!is_digit(*s)) return "No initial y-coordinate in game description";
        const int y = read_digits(&s);
        if (y >= p->h) return "Initial y-coordinate was out of range";
        if (*s != ',') return "No ',' after initial y-coordinate in game description";
        s++;
    }
    if (*s == 'm' || *s == 'u') s++;
    // The length must match the grid exactly, one digit for each four squares, rounded up: 64
    // squares take 16 digits.
    if (std::strlen(s) != static_cast<size_t>((wh + 3) / 4)) return "Game description is wrong length";
    return nullptr;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Any other character counts as 0, so read_bitmap needs no error path.
    return 0;
}

// Reads a mine bitmap of wh squares; a text that ends early leaves the
// remaining squares free.
void read_bitmap(const char *s, bool masked, unsigned char *mines, int wh) {
    std::vector<unsigned char> bits(static_cast<size_t>((wh + 7) / 8), 0);
    const int ndigits = (wh + 3) / 4;
    for (int i = 0; i < ndigits && s[i]; i++) {
        int v = hex_digit(s[i]);
        bits[static_cast<size_t>(i / 2)] |= static_cast<unsigned char>(i % 2 ? v : v << 4);
    }
    // The scrambling covers the bitmap as a whole, so all digits have to be read in before it can
    // be undone.
    if (masked) bitmap_scramble(bits.data(), wh, true);
    for (int i = 0; i < wh; i++) mines[i] = (bits[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1;
}

// ---------------------------------------------------------------------------
// Positions

mines_state *state_alloc(int w, int h, int n) {
    // Leaves the grid unfilled and the layout null. The caller has to supply both before the
    // position is used or freed, as state_create and state_copy do.
    mines_state *s = static_cast<mines_state *>(safe_malloc(sizeof(mines_state)));
    s->w = w;
    s->h = h;
    s->n = n;
    s->dead = s->won = s->used_solve = 0;
    s->layout = nullptr;
    s->grid = static_cast<signed char *>(safe_malloc(static_cast<size_t>(w) * h));
    return s;
}

// Opens (x, y), placing the mines first when the game has none yet.
// Returns -1 when a mine was opened, else 0.
int mines_open_square(mines_state *s, int x, int y) {
    const int w = s->w, h = s->h, wh = w * h;
    mines_layout *lay = s->layout;
    // The layout record is shared by every position of the game, so the mines placed here also
    // hold for earlier positions: undoing the first move and opening elsewhere meets the same
    // mines.
    if (!lay->mines) {
        lay->mines = mines_generate_layout(w, h, lay->n, x, y, lay->unique, lay->rs);
        // The game came from an 'r' description. Its text is replaced by one with the actual
        // mines, so the description now names this layout and not just the means to make it.
        if (lay->ctl) {
            char *desc = mines_layout_desc(lay->mines, wh, x, y);
            // priv points past the two coordinates at the 'm', inside desc itself, so desc can
            // only be freed after the call.
            const char *priv = std::strchr(desc, ',');
            priv = std::strchr(priv + 1, ',') + 1;
            controller_replace_desc(lay->ctl, desc, priv);
            safe_free(desc);
        }
        // The generator has done its work. Clearing the pointer keeps state_free from freeing it a
        // second time.
        rng_free(lay->rs);
        lay->rs = nullptr;
    }

    if (lay->mines[y * w + x]) {
        s->dead = 1;
        s->grid[y * w + x] = MINES_FATAL;
        return -1;
    }

    // Flood from the square: each opened square shows its count, and a
    // count of 0 opens its covered neighbours in turn.  The squares that
    // end up open do not depend on the order they are taken in.
    std::vector<int> waiting;
    // A square is marked as soon as it is listed, so neighbours that reach it again do not list it
    // twice. Every mark is replaced by a count before the loop ends.
    s->grid[y * w + x] = WAITING;
    waiting.push_back(y * w + x);
    while (!waiting.empty()) {
        const int i = waiting.back();
        waiting.pop_back();
        const int xx = i % w, yy = i / w;
        int count = 0;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int ax = xx + dx, ay = yy + dy;
                if (ax >= 0 && ax < w && ay >= 0 && ay < h && lay->mines[ay * w + ax]) count++;
            }
        s->grid[i] = static_cast<signed char>(count);
        if (count) continue;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int ax = xx + dx, ay = yy + dy;
                // Only covered squares are taken, so a flagged square keeps its flag and the flood
                // does not pass through it.
                if (ax >= 0 && ax < w && ay >= 0 && ay < h && s->grid[ay * w + ax] == MINES_COVERED) {
                    s->grid[ay * w + ax] = WAITING;
                    waiting.push_back(ay * w + ax);
                }
            }
    }

    // Flags count as covered here. When as many squares are covered as there are mines, every safe
    // square is open: the game is won and the remaining squares get flags, whether or not the
    // player had set them.
    int covered = 0, mines = 0;
    for (int i = 0; i < wh; i++) {
        if (s->grid[i] < 0) covered++;
        mines += lay->mines[i];
    }
    if (covered == mines) {
        for (int i = 0; i < wh; i++)
            if (s->grid[i] < 0) s->grid[i] = MINES_FLAGGED;
        s->won = 1;
    }
    return 0;
}

puzzle_state *state_create(controller *c, const puzzle_params *pp, const char *desc) {
    const mines_params *p = P(pp);
    const int w = p->w, h = p->h, wh = w * h;
    mines_state *s = state_alloc(w, h, p->n);
    // A fill by bytes works because each square is a single signed char.
    std::memset(s->grid, MINES_COVERED, static_cast<size_t>(wh));
    mines_layout *lay = static_cast<mines_layout *>(safe_malloc(sizeof(mines_layout)));
    // This position is the first holder of the layout; state_copy adds holders and state_free
    // takes them away.
    lay->refcount = 1;
    lay->mines = nullptr;
    // Read only while no mines exist. A game made from a bitmap leaves it at 0, and view_redraw
    // counts the mines themselves.
    lay->n = 0;
    lay->unique = 0;
    lay->rs = nullptr;
    lay->ctl = nullptr;
    s->layout = lay;

    const char *d = desc;
    // For "r22,u,..." the number is read, one step passes the comma, the letter is looked at, and
    // two more steps pass it and the second comma to reach the random state. Each step tests for
    // the end of the text first.
    if (*d == 'r') {
        d++;
        lay->n = read_digits(&d);
        if (*d) d++;
        lay->unique = *d != 'a';
        if (*d) d++;
        if (*d) d++;
        lay->rs = rng_state_from_hex(d);
        // Kept so that the first opening can replace the game's description.
        lay->ctl = c;
        return S.opaque(s);
    }

    // -1 means that no start square was given, and then nothing is opened below.
    int x = -1, y = -1;
    if (is_digit(*d)) {
        x = read_digits(&d);
        if (*d) d++;
        y = read_digits(&d);
        if (*d) d++;
    }
    bool masked = false;
    if (*d == 'm') {
        masked = true;
        d++;
    } else if (*d == 'u') {
        d++;
    }
    lay->mines = static_cast<unsigned char *>(safe_malloc(static_cast<size_t>(wh)));
    read_bitmap(d, masked, lay->mines, wh);
    // The mines are already in place, so this opens the start square without generating anything
    // or replacing the description.
    if (x >= 0 && y >= 0 && x < w && y < h) mines_open_square(s, x, y);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *ps) {
    const mines_state *s = S(ps);
    mines_state *t = state_alloc(s->w, s->h, s->n);
    t->dead = s->dead;
    t->won = s->won;
    t->used_solve = s->used_solve;
    t->layout = s->layout;
    // The mines are shared, not copied, so a long history of moves costs one grid per position.
    t->layout->refcount++;
    std::memcpy(t->grid, s->grid, static_cast<size_t>(s->w) * s->h);
    return S.opaque(t);
}

void state_free(puzzle_state *ps) {
    mines_state *s = S(ps);
    if (!s) return;
    // The last position to go frees the layout, along with a generator that was never used because
    // no square was opened.
    if (--s->layout->refcount <= 0) {
        safe_free(s->layout->mines);
        if (s->layout->rs) rng_free(s->layout->rs);
        safe_free(s->layout);
    }
    safe_free(s->grid);
    safe_free(s);
}

// Takes "S", or a list of F, O and C steps with coordinates separated by ';', such as "O3,4;O4,4".
// The steps work on a copy, and a malformed or impossible step frees that copy and returns null.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const mines_state *from = S(ps);
    const int w = from->w, h = from->h;
    const unsigned char *mines = from->layout->mines;

    if (std::strcmp(move, "S") == 0) {
        // Nothing to show before the mines exist.
        if (!mines) return nullptr;
        mines_state *s = S(state_copy(ps));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int i = y * w + x;
                // After a death only the mistakes are brought out, that is, the unmarked mines and
                // the flags with no mine under them, and the opened squares stay. Otherwise the
                // full solution is filled in.
                if (s->dead) {
                    if (s->grid[i] == MINES_COVERED && mines[i]) s->grid[i] = MINES_SHOWN_MINE;
                    if (s->grid[i] == MINES_FLAGGED && !mines[i]) s->grid[i] = MINES_WRONG_FLAG;
                } else if (mines[i]) {
                    s->grid[i] = MINES_FLAGGED;
                } else {
                    int v = 0;
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++) {
                            int xx = x + dx, yy = y + dy;
                            if (xx >= 0 && xx < w && yy >= 0 && yy < h && mines[yy * w + xx]) v++;
                        }
                    s->grid[i] = static_cast<signed char>(v);
                }
            }
        s->used_solve = 1;
        return S.opaque(s);
    }

    mines_state *s = S(state_copy(ps));
    const char *m = move;
    while (*m) {
        const char kind = *m;
        const char *p = m + 1;
        int x, y;
        // The pair is read before its range is tested, and p is left after it for the step to the
        // next part.
        if ((kind != 'F' && kind != 'O' && kind != 'C') || !decimal_pair_read(&p, &x, &y) || x < 0 ||
            x >= w || y < 0 || y >= h) {
            state_free(S.opaque(s));
            return nullptr;
        }
        signed char &g = s->grid[y * w + x];
        if (kind == 'F') {
            // Only a covered square takes or loses a flag.
            if (g != MINES_COVERED && g != MINES_FLAGGED) {
                state_free(S.opaque(s));
                return nullptr;
            }
            // The codes for covered and flagged differ in their lowest bit alone, so the same step
            // sets a flag and takes it away.
            g = static_cast<signed char>(g ^ 1);
        } else if (kind == 'O') {
            mines_open_square(s, x, y);
        } else {
            // Whether a square is covered is tested anew for each neighbour, because opening one
            // may already have flooded over the next. Flagged neighbours stay closed.
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && xx < w && yy >= 0 && yy < h &&
                        s->grid[yy * w + xx] == MINES_COVERED)
                        mines_open_square(s, xx, yy);
                }
        }
        while (*p && *p != ';') p++;
        // Moves past the separator, or stays on the end of the text so that the loop stops.
        m = *p ? p + 1 : p;
    }
    return S.opaque(s);
}

char *solve_move(const puzzle_state *, const puzzle_state *ps, const char *, const char **error) {
    // move_apply refuses "S" under the same condition; testing it here lets the player be told
    // why.
    if (!S(ps)->layout->mines) {
        *error = "Game has not been started yet";
        return nullptr;
    }
    return dup_string("S");
}

int outcome(const puzzle_state *ps) {
    const mines_state *s = S(ps);
    // A death is not an end: the position still counts as going, which fits with undoing the fatal
    // move and playing on.
    if (!s->won) return OUTCOME_GOING;
    return s->used_solve ? OUTCOME_LOST : OUTCOME_SOLVED;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Interface

struct mines_ui {
    // input_to_move sets these during a press or drag, and view_redraw draws the covered squares
    // within hradius of them as pressed.
    int hx, hy;       // the square under a held press, -1 when none
    int hradius;      // 1: the press covers the square's 3 x 3 block
    int validradius;  // 1: a release may open the neighbours
    // Kept here and not in the position, so undoing a fatal move does not lower the count.
    int deaths;
    unsigned char won_seen;
    int cur_x, cur_y;
    unsigned char cur_visible;
};

struct mines_view {
    int w, h, tile;
    int full_redraw;
    unsigned char started;
    signed char *cache;  // the value last drawn per square, -99 never
    // Where the cursor was last drawn, -1 when it was hidden, so that the square can be drawn
    // again without it.
    int cur_x, cur_y;
};

constexpr record_cast<mines_ui, puzzle_ui> U;
constexpr record_cast<mines_view, puzzle_view> V;

puzzle_ui *ui_create(const puzzle_state *) {
    mines_ui *ui = record_new<mines_ui>();
    ui->hx = ui->hy = -1;
    return U.opaque(ui);
}

char *ui_save(const puzzle_ui *pu) {
    const mines_ui *ui = U(pu);
    char buf[32];
    // Three deaths and a win seen give "D3C".
    std::snprintf(buf, sizeof buf, "D%d%s", ui->deaths, ui->won_seen ? "C" : "");
    return dup_string(buf);
}

void ui_restore(puzzle_ui *pu, const char *text) {
    mines_ui *ui = U(pu);
    if (!text || text[0] != 'D') return;
    const char *e;
    int deaths = decimal_value(text + 1, &e);
    // A text with no number after the D, or with a negative one, changes nothing.
    if (e == text + 1 || deaths < 0) return;
    ui->deaths = deaths;
    if (*e == 'C') ui->won_seen = 1;
}

void ui_after_change(puzzle_ui *pu, const puzzle_state *, const puzzle_state *ps) {
    if (S(ps)->won) U(pu)->won_seen = 1;
}

char *square_move(char kind, int x, int y) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d,%d", kind, x, y);
    return dup_string(buf);
}

bool layout_mine_at(const mines_state *s, int x, int y) {
    // False as long as no mines are laid out, so a first opening can never be counted as a death.
    return s->layout->mines && s->layout->mines[y * s->w + x];
}

// Opening a covered square; a mine there counts as a death.
char *open_move(const mines_state *s, mines_ui *ui, int x, int y) {
    // Counted when the player makes the move, not in move_apply, so applying the same move again
    // adds nothing.
    if (layout_mine_at(s, x, y)) ui->deaths++;
    return square_move('O', x, y);
}

// A tap on an opened number whose flags are complete opens its other
// neighbours: when a flag is wrong, the move opens just the mines missed.
char *chord_move(const mines_state *s, mines_ui *ui, int x, int y) {
    const int w = s->w, h = s->h;
    const int v = s->grid[y * w + x];
    // Only the numbers 1 to 8 can be used this way, and only when the press began on an opened
    // square, was made with the middle button or came from the keyboard.
    if (v <= 0 || v > 8 || ui->validradius != 1) return ui_update();
    int flags = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int xx = x + dx, yy = y + dy;
            if (xx >= 0 && xx < w && yy >= 0 && yy < h && s->grid[yy * w + xx] == MINES_FLAGGED)
                flags++;
        }
    if (flags != v) return ui_update();
    std::string move;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
            // Flags and mines agree in number here, so an unflagged mine means that some flag
            // stands on a safe square.
            if (s->grid[yy * w + xx] == MINES_FLAGGED || !layout_mine_at(s, xx, yy)) continue;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%sO%d,%d", move.empty() ? "" : ";", xx, yy);
            move += buf;
        }
    if (!move.empty()) {
        // One tap costs one death, however many mines it opens.
        ui->deaths++;
        return dup_string(move.c_str());
    }
    // With no mine missed, a single step is enough, and move_apply opens the covered neighbours.
    return square_move('C', x, y);
}

// The squares start half a tile in from the area's top-left corner.
grid_geometry geometry(int w, int h, int tile) { return {w, h, tile, tile / 2}; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button_in, bool) {
    const mines_state *s = S(ps);
    mines_ui *ui = U(pu);
    const int button = button_in & ~INPUT_MOD_MASK;
    const int w = s->w, h = s->h;
    // After a death or a win no input is taken.
    if (s->dead || s->won) return nullptr;

    if (input_is_cursor(button)) {
        cursor_step(button, &ui->cur_x, &ui->cur_y, w, h, false);
        ui->cur_visible = 1;
        return ui_update();
    }
    if (button == INPUT_SELECT || button == INPUT_SELECT_ALT) {
        // The first press of a select key only brings the cursor into view, so no square is opened
        // at a place the player could not see.
        if (!ui->cur_visible) {
            ui->cur_visible = 1;
            return ui_update();
        }
        const int cx = ui->cur_x, cy = ui->cur_y;
        const int v = s->grid[cy * w + cx];
        if (button == INPUT_SELECT_ALT)
            return v == MINES_COVERED || v == MINES_FLAGGED ? square_move('F', cx, cy) : nullptr;
        if (v == MINES_COVERED) return open_move(s, ui, cx, cy);
        // The keyboard has no press and release, so the permission that chord_move asks for is
        // given directly.
        ui->validradius = 1;
        return chord_move(s, ui, cx, cy);
    }

    const bool pointer = button == INPUT_PRESS_PRIMARY || button == INPUT_PRESS_MIDDLE ||
                         button == INPUT_DRAG_PRIMARY || button == INPUT_DRAG_MIDDLE ||
                         button == INPUT_PRESS_SECONDARY || button == INPUT_RELEASE_PRIMARY ||
                         button == INPUT_RELEASE_MIDDLE;
    if (!pointer) return nullptr;
    // Without a tile size nothing is on screen to point at.
    const grid_geometry g = geometry(w, h, V(pv)->tile);
    if (g.tile <= 0) return nullptr;
    int cx, cy;
    const bool inside = g.cell_at(x, y, &cx, &cy);

    if (button == INPUT_PRESS_SECONDARY) {
        if (!inside) return nullptr;
        const int v = s->grid[cy * w + cx];
        return v == MINES_COVERED || v == MINES_FLAGGED ? square_move('F', cx, cy) : nullptr;
    }
    if (button == INPUT_RELEASE_PRIMARY || button == INPUT_RELEASE_MIDDLE) {
        // The radius is cleared together with the position. With a radius still at 1, the position
        // -1 would mark the squares in the first row and column as pressed.
        ui->hradius = 0;
        ui->hx = ui->hy = -1;
        if (!inside) return ui_update();
        // validradius is 0 when the press began on a covered square. A press that starts on a
        // number and is dragged to a covered square therefore opens nothing.
        if (button == INPUT_RELEASE_PRIMARY && s->grid[cy * w + cx] == MINES_COVERED &&
            ui->validradius == 0)
            return open_move(s, ui, cx, cy);
        return chord_move(s, ui, cx, cy);
    }
    // Presses and drags of the first and middle buttons.
    if (!inside) return nullptr;
    ui->hx = cx;
    ui->hy = cy;
    // The highlight follows the pointer, while validradius is set by the press alone and stays the
    // same through a drag.
    ui->hradius = s->grid[cy * w + cx] >= 0 ? 1 : 0;
    if (button == INPUT_PRESS_PRIMARY) ui->validradius = ui->hradius;
    if (button == INPUT_PRESS_MIDDLE) ui->validradius = 1;
    ui->cur_visible = 0;
    return ui_update();
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The rows of the table in colour_table follow this order, so both have to be changed
    // together.
    COL_BACKGROUND,
    COL_OPENED,
    // These eight must stay consecutive: draw_square finds a number's colour as COL_1 + d - 1.
    COL_1, COL_2, COL_3, COL_4, COL_5, COL_6, COL_7, COL_8,
    COL_MINE,
    COL_BANG,
    COL_CROSS,
    COL_FLAG,
    COL_FLAGBASE,
    COL_QUERY,
    COL_HIGHLIGHT,
    COL_LOWLIGHT,
    COL_WRONGNUMBER,
    COL_CURSOR,
    NCOLOURS
};

// Marks a value drawn for a number with more flags around it than it shows.
const int OVERFLAGGED = 0x20;
// What view_redraw makes of a covered square under a press by taking 20 from its value. As a value
// of its own in the cache, it gets the square drawn again when the press ends.
const int PRESSED = -22;

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    // Half a tile on each side, rounded down before doubling, to match the margin in geometry: a
    // tile of 21 gives 20 in all.
    grid_area(P(pp)->w, P(pp)->h, t, 2 * (t / 2), w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int t) { V(v)->tile = t; }

float *colour_table(void *host_handle, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.9f, 0.9f, 0.9f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {0.5f, 0.5f, 0.5f},
        {1.0f, 1.0f, 1.0f},    {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},
        {0.75f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f},    {0.75f, 0.75f, 0.75f},
    };
    float *colours = colour_table_copy(rgb, NCOLOURS, n);
    defaultBackgroundColour(host_handle, colours);
    // The first entry is the background, which is white whatever the host call put there.
    colours[0] = colours[1] = colours[2] = 1.0f;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const mines_state *s = S(ps);
    mines_view *v = static_cast<mines_view *>(safe_malloc(sizeof(mines_view)));
    v->w = s->w;
    v->h = s->h;
    // No size yet. input_to_move ignores the pointer as long as this is 0.
    v->tile = 0;
    v->full_redraw = 1;
    v->started = 0;
    v->cache = static_cast<signed char *>(safe_malloc(static_cast<size_t>(s->w) * s->h));
    // No square ever has this value, so each one differs from the cache and is drawn the first
    // time.
    std::memset(v->cache, -99, static_cast<size_t>(s->w) * s->h);
    v->cur_x = v->cur_y = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *v) {
    if (!v) return;
    safe_free(V(v)->cache);
    safe_free(v);
}

void polygon(canvas *cv, std::initializer_list<int> coords, int colour) {
    // canvas_polygon is given a plain array of x, y pairs, so the number of points is half the
    // number of values. Fill and outline use the same colour.
    std::vector<int> c(coords);
    canvas_polygon(cv, c.data(), static_cast<int>(c.size() / 2), colour, colour);
}

// k * t with the float product truncated.
int frac(float k, int t) { return static_cast<int>(k * static_cast<float>(t)); }

void draw_mine(canvas *cv, int X, int Y, int t) {
    // For a tile of 20, H is 10 and G is 7: a disc of radius 5 with arms 15 long and 3 wide.
    const int H = t / 2, G = H - 3;
    // Below 8 pixels a square has no room for the mine's shape.
    if (G <= 0) return;
    const int cx = X + H, cy = Y + H;
    canvas_circle(cv, cx, cy, 5 * G / 6, COL_MINE, COL_MINE);
    canvas_fill_rect(cv, cx - G / 6, cy - G, 2 * (G / 6) + 1, 2 * G + 1, COL_MINE);
    canvas_fill_rect(cv, cx - G, cy - G / 6, 2 * G + 1, 2 * (G / 6) + 1, COL_MINE);
    canvas_fill_rect(cv, cx - G / 3, cy - G / 3, G / 3, G / 4, COL_HIGHLIGHT);
}

void grid_lines(canvas *cv, int X, int Y, int t) {
    // Only the top and left edges are drawn; the squares to the right and below supply the others.
    canvas_line(cv, X, Y, X + t - 1, Y, COL_LOWLIGHT);
    canvas_line(cv, X, Y, X, Y + t - 1, COL_LOWLIGHT);
}

void draw_square(canvas *cv, int X, int Y, int t, int v, bool cursor) {
    if (v == PRESSED) {
        canvas_fill_rect(cv, X, Y, t, t, cursor ? COL_CURSOR : COL_OPENED);
        grid_lines(cv, X, Y, t);
    } else if (v == MINES_COVERED || v == MINES_FLAGGED) {
        // Two triangles make the raised edge, dark at the lower right and light at the upper left.
        // The rectangle drawn next covers all but a rim of a tenth of the tile.
        polygon(cv, {X + t - 1, Y + t - 1, X + t - 1, Y, X, Y + t - 1}, COL_LOWLIGHT);
        polygon(cv, {X, Y, X + t - 1, Y, X, Y + t - 1}, COL_HIGHLIGHT);
        canvas_fill_rect(cv, X + t / 10, Y + t / 10, t - 2 * (t / 10), t - 2 * (t / 10),
                         cursor ? COL_CURSOR : COL_BACKGROUND);
        if (v == MINES_FLAGGED) {
            polygon(cv,
                    {X + frac(0.6f, t), Y + frac(0.35f, t), X + frac(0.6f, t), Y + frac(0.7f, t),
                     X + frac(0.8f, t), Y + frac(0.8f, t), X + frac(0.25f, t), Y + frac(0.8f, t),
                     X + frac(0.55f, t), Y + frac(0.7f, t), X + frac(0.55f, t), Y + frac(0.35f, t)},
                    COL_FLAGBASE);
            polygon(cv,
                    {X + frac(0.6f, t), Y + frac(0.2f, t), X + frac(0.6f, t), Y + frac(0.5f, t),
                     X + frac(0.2f, t), Y + frac(0.35f, t)},
                    COL_FLAG);
        }
    } else if (v == MINES_FATAL) {
        canvas_fill_rect(cv, X, Y, t, t, COL_BANG);
        grid_lines(cv, X, Y, t);
        draw_mine(cv, X, Y, t);
    } else if (v >= 0) {
        // The grey for too many flags takes precedence over the cursor colour.
        canvas_fill_rect(cv, X, Y, t, t,
                         (v & OVERFLAGGED) ? COL_WRONGNUMBER : cursor ? COL_CURSOR : COL_OPENED);
        grid_lines(cv, X, Y, t);
        // Removes the mark again so that the number itself can be drawn. A count of 0 leaves the
        // square blank.
        const int d = v & ~OVERFLAGGED;
        if (d >= 1 && d <= 8) {
            char text[2] = {static_cast<char>('0' + d), '\0'};
            canvas_text(cv, X + t / 2, Y + t / 2, FONT_VARIABLE_BOLD, 7 * t / 8,
                        ALIGN_HCENTRE | ALIGN_VCENTRE, COL_1 + d - 1, text);
        } else if (d == MINES_SHOWN_MINE || d == MINES_WRONG_FLAG) {
            draw_mine(cv, X, Y, t);
            // The same limit as in draw_mine, so the cross appears only where the mine does. Three
            // lines side by side give it its thickness.
            if (d == MINES_WRONG_FLAG && t >= 8)
                for (int k = -1; k <= 1; k++) {
                    canvas_line(cv, X + 3 + k, Y + 2, X + t - 3 + k, Y + t - 2, COL_CROSS);
                    canvas_line(cv, X + t - 3 + k, Y + 2, X + 3 + k, Y + t - 2, COL_CROSS);
                }
        }
    }
    canvas_mark_dirty(cv, X, Y, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    mines_view *view = V(pv);
    const mines_state *s = S(ps);
    const mines_ui *ui = U(pu);
    const int t = view->tile, w = s->w, h = s->h;

    // The frame lies outside the squares, so nothing drawn later covers it and once is enough. For
    // a tile of 20 its inner corner b is 10 - 1 = 9, one pixel before the first square.
    if (!view->started) {
        const int b = t / 2 - t / 20;
        const int c = t / 2 + w * t + t / 20 - 1, e = t / 2 + h * t + t / 20 - 1;
        polygon(cv, {c, e, c, b, c - t, b + t, b + t, e - t, b, e}, COL_HIGHLIGHT);
        polygon(cv, {b, b, c, b, c - t, b + t, b + t, e - t, b, e}, COL_LOWLIGHT);
        view->started = 1;
    }

    // A hidden cursor is treated as being at (-1, -1), which matches no square, so hiding it
    // counts as a move and clears the old place.
    const int cur_x = ui->cur_visible ? ui->cur_x : -1, cur_y = ui->cur_visible ? ui->cur_y : -1;
    const bool cursor_moved = cur_x != view->cur_x || cur_y != view->cur_y;
    int covered = 0, flags = 0, mines = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            int v = s->grid[i];
            if (v < 0) covered++;
            if (v == MINES_FLAGGED) flags++;
            if (s->layout->mines && s->layout->mines[i]) mines++;
            // Recomputed on every redraw, since placing or removing a flag can change how the
            // numbers around it are drawn.
            if (v >= 0 && v <= 8) {
                int around = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int xx = x + dx, yy = y + dy;
                        if (xx >= 0 && xx < w && yy >= 0 && yy < h &&
                            s->grid[yy * w + xx] == MINES_FLAGGED)
                            around++;
                    }
                if (around > v) v |= OVERFLAGGED;
            }
            if (v == MINES_COVERED && std::abs(x - ui->hx) <= ui->hradius &&
                std::abs(y - ui->hy) <= ui->hradius)
                v -= 20;
            const bool at_cursor = x == cur_x && y == cur_y;
            const bool was_cursor = x == view->cur_x && y == view->cur_y;
            // The cursor is not part of the cached value, so the squares it leaves and enters have
            // to be drawn even when their content is unchanged.
            if (v != view->cache[i] || view->full_redraw ||
                (cursor_moved && (at_cursor || was_cursor))) {
                draw_square(cv, t / 2 + x * t, t / 2 + y * t, t, v, at_cursor);
                view->cache[i] = static_cast<signed char>(v);
            }
        }
    view->full_redraw = 0;
    view->cur_x = cur_x;
    view->cur_y = cur_y;
    // Before the first opening there are no mines to count, so the number asked for is shown.
    if (!s->layout->mines) mines = s->layout->n;

    std::string status;
    if (s->dead) {
        status = "DEAD!";
    } else if (s->won) {
        status = s->used_solve ? STATUS_AUTO_SOLVED : STATUS_COMPLETED;
    } else {
        char buf[96];
        std::snprintf(buf, sizeof buf, "Marked: %d / %d", flags, mines);
        status = buf;
        // covered includes the flagged squares, so this is the number of safe squares still to
        // open: 30 covered with 22 mines leaves 8. The hint appears from nine downwards.
        const int safe = covered - mines;
        if (safe == 1) {
            status += " (1 safe square remains)";
        } else if (safe > 1 && safe <= 9) {
            std::snprintf(buf, sizeof buf, " (%d safe squares remain)", safe);
            status += buf;
        }
    }
    if (ui->deaths) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "  Deaths: %d", ui->deaths);
        status += buf;
    }
    canvas_set_status(cv, status.c_str());
}

}  // namespace

// The entries are matched by position, so each must stay in its place, and unused ones are filled
// with null or 0.
const puzzle_ops mines = {
    "Mines",            // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<mines_params, puzzle_params>,  // params_copy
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
    20,                 // tile_size_preferred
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
    // The second button, and a second-button press while the first is
    // held is ignored (bit (0 * 3) + 2).
    PF_ALT_BUTTON | (1 << 2),
};
