// Zavedod: fill the grid with digits so that every group of equal digits
// (joined through shared sides) has as many squares as its digit.
#include "puzzles/zavedod.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

// Upper limit that params_check sets for both sides. The digits themselves stop at 9, because a
// square is stored in descriptions and solve moves as one character.
const int MAX_SIDE = 12;
const int TILE_PREFERRED = 32;

struct zavedod_params {
    int w, h;
};

struct zavedod_ui {
    // Nonzero while a selection is open. The array below holds one flag per square in row-major
    // order, and n is its length, which clear_selection needs to wipe it.
    uint8_t selecting;
    uint8_t *selected;  // one per square
    int n;
    int drag_number;    // the number where the selection started, -1 when none
    int last_x, last_y; // the square the pointer was last on, -1 when none
};

struct zavedod_view {
    // Zero until view_redraw has painted the frame once; after that squares are redrawn one by one
    // when their picture changes.
    uint8_t started;
    int tile;
    int *shown, *word;  // per square: the number and the picture word last drawn
    int *uf;            // groups of the drawn position
    int *border;        // 1: border on the right side, 2: border below
};

// These four turn the engine's opaque pointers into the records above, and their opaque() turns a
// record back. Going through them keeps the two kinds of pointer from being mixed up by a bare
// cast.
constexpr record_cast<zavedod_params, puzzle_params> P;
constexpr record_cast<zavedod_state, puzzle_state> S;
constexpr record_cast<zavedod_ui, puzzle_ui> U;
constexpr record_cast<zavedod_view, puzzle_view> V;

// The largest digit of a w x h grid.
int largest_digit(int w, int h) {
    // Small grids get 3 so that the digit range does not shrink to 1 or 2. Otherwise the longer
    // side decides, capped at 9: 8 x 8 gives 8 and 12 x 10 gives 9. The description check and the
    // keys share this limit, and desc_generate works out the same value for its largest group.
    if (w <= 2 && h <= 2) return 3;
    const int m = w > h ? w : h;
    return m > 9 ? 9 : m;
}

// The neighbours of square i in the order every rule visits them: left,
// right, up, down; -1 outside the grid.
void neighbours(int w, int h, int i, int out[4]) {
    // Callers must skip the -1 entries before indexing. On a grid 5 wide, square 5 is x = 0, y =
    // 1, so its left entry is -1 rather than square 4, which lies at the end of the row above.
    const int x = i % w, y = i / w;
    out[0] = x > 0 ? i - 1 : -1;
    out[1] = x + 1 < w ? i + 1 : -1;
    out[2] = y > 0 ? i - w : -1;
    out[3] = y + 1 < h ? i + w : -1;
}

// Joins equal non-zero neighbours into groups.
void group_numbers(int w, int h, const int *numbers, int *uf) {
    const int n = w * h;
    // The forest is reset first, so whatever an earlier call left in uf does not matter. Empty
    // squares stay as groups of one.
    uf_reset(uf, n);
    for (int i = 0; i < n; i++) {
        if (!numbers[i]) continue;
        // Looking right and down is enough, since each pair of neighbours is met once from its
        // left or upper square. The column test stops the last square of a row from joining the
        // first square of the next.
        if (i % w + 1 < w && numbers[i + 1] == numbers[i]) uf_union(uf, i, i + 1);
        if (i + w < n && numbers[i + w] == numbers[i]) uf_union(uf, i, i + w);
    }
}

}  // namespace

// Complete means that every square is filled and its group has exactly as many squares as its
// digit. A lone 2 fails because its group has size 1, and three joined 2s fail because their size
// is 3. Two separate groups of one digit cannot touch, as touching would make them one group here.
bool zavedod_complete(int w, int h, const int *numbers) {
    const int n = w * h;
    std::vector<int> uf(static_cast<size_t>(n));
    group_numbers(w, h, numbers, uf.data());
    for (int i = 0; i < n; i++)
        if (!numbers[i] || numbers[i] != uf_size(uf.data(), i)) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// Fills a grid by forced steps alone, without guessing or backtracking. It works directly in the
// caller's array through num, so the numbers written so far stay there even when it gets stuck.
// Three views of the position must agree at all times: num, the groups in uf with their rings in
// next, and the count in empty. Changes therefore go through write, which updates them together.
struct fill_solver {
    int w, h, n;
    int *num;
    int empty = 0;
    std::vector<int> uf, next;  // groups, and each group's squares as a ring
    // Set for one square at a time while asking can_reach what would happen without it, and set
    // back to 0 straight after the question.
    std::vector<uint8_t> blocked;
    std::vector<int> seen;      // flood-fill marks: equal to `stamp` when visited
    // Raising the stamp makes all old marks in seen stale at once, so no flood has to clear the
    // array first. Each new flood must raise it before marking anything.
    int stamp = 0;
    // Scratch space shared by the floods: stack is cleared and refilled by can_reach, within and
    // candidates, so none of them can rely on its contents across a call to another.
    std::vector<int> stack, dist, cand, value;
    std::vector<std::vector<int>> level = std::vector<std::vector<int>>(10);
    std::vector<int> near;  // equal to near_stamp: within reach of the group in hand
    int near_stamp = 0;
    // Set by write and cleared by run before the rules are tried, which is how run learns that a
    // rule made progress.
    bool wrote = false;

    fill_solver(int w_, int h_, int *numbers)
        : w(w_), h(h_), n(w_ * h_), num(numbers), uf(static_cast<size_t>(n)),
          next(static_cast<size_t>(n)), blocked(static_cast<size_t>(n)),
          seen(static_cast<size_t>(n)), dist(static_cast<size_t>(n)),
          cand(static_cast<size_t>(n)), value(static_cast<size_t>(n)) {
        uf_reset(uf.data(), n);
        // Each square starts as a ring of one that points to itself; the joins below then build
        // the rings and the groups side by side.
        for (int i = 0; i < n; i++) next[i] = i;
        for (int i = 0; i < n; i++) {
            if (!num[i]) {
                empty++;
                continue;
            }
            if (i % w + 1 < w && num[i + 1] == num[i]) join(i, i + 1);
            if (i + w < n && num[i + w] == num[i]) join(i, i + w);
        }
        stack.reserve(static_cast<size_t>(n));
    }

    int root(int i) { return uf_find(uf.data(), i); }
    int size(int i) { return uf_size(uf.data(), i); }

    // The test for a common root is essential. Swapping two next entries merges two separate
    // rings, but within a single ring the same swap would split it in two, and walks over the
    // group would then miss squares.
    void join(int a, int b) {
        if (root(a) == root(b)) return;
        std::swap(next[a], next[b]);  // splices the two rings into one
        uf_union(uf.data(), a, b);
    }

    // The square must be empty on entry, because the count of empty squares drops by one
    // unconditionally. The number is stored before the joins, and one write can link several
    // groups of v. Whether the resulting group is too large is not checked here; callers that need
    // a valid solution run zavedod_complete afterwards.
    void write(int i, int v) {
        num[i] = v;
        int nb[4];
        neighbours(w, h, i, nb);
        for (int j : nb)
            if (j >= 0 && num[j] == v) join(i, j);
        empty--;
        wrote = true;
    }

    // The size square i would reach holding v.
    int size_with(int i, int v) {
        // Adds the sizes of the different neighbouring groups of v to the square itself. With v =
        // 4 between groups of 2 and 1 the result is 1 + 2 + 1 = 4, which still fits.
        int nb[4], roots[4], k = 0, total = 1;
        neighbours(w, h, i, nb);
        for (int j : nb) {
            if (j < 0 || num[j] != v) continue;
            const int r = root(j);
            bool dup = false;
            // Two neighbours can belong to one group that bends around the square; without this
            // test its size would be added twice and a legal move would look too large.
            for (int q = 0; q < k; q++) dup |= roots[q] == r;
            if (dup) continue;
            roots[k++] = r;
            total += size(r);
        }
        return total;
    }

    // Whether the group of square g (holding v) can still grow to v
    // squares through empty squares and squares holding v, blocked ones
    // left out.
    bool can_reach(int g, int v) {
        // The flood starts from the whole group through its ring and stops as soon as v squares
        // are found. The count is generous, since it does not ask whether swallowing another group
        // of v would overshoot. A false result therefore proves that the group is stuck, while
        // true is only a possibility.
        ++stamp;
        stack.clear();
        int count = 0, q = g;
        do {
            seen[q] = stamp;
            stack.push_back(q);
            count++;
            q = next[q];
        } while (q != g);
        // Squares are counted as they are found.
        while (count < v && !stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            int nb[4];
            neighbours(w, h, c, nb);
            for (int j : nb) {
                // Squares holding another digit act as walls. The blocked test is what lets a
                // caller ask whether the group could manage without one particular square.
                if (j < 0 || seen[j] == stamp || blocked[j] || (num[j] && num[j] != v)) continue;
                seen[j] = stamp;
                stack.push_back(j);
                count++;
            }
        }
        return count >= v;
    }

    // A group short of its number with a single square to grow into.
    void single_way_out() {
        for (int g = 0; g < n; g++) {
            // Visiting the root alone handles a group once. Roots are looked up afresh at each
            // step because a write earlier in this loop may have merged groups.
            if (!num[g] || root(g) != g) continue;
            const int v = num[g];
            if (size(g) == v) continue;
            ++stamp;
            int found = -1, count = 0;
            int q = g;
            do {
                int nb[4];
                neighbours(w, h, q, nb);
                for (int j : nb) {
                    if (count > 1) break;
                    if (j < 0 || num[j] || seen[j] == stamp) continue;
                    // Marked before the size test, so an empty square touching two squares of the
                    // group is counted once and not mistaken for two ways out.
                    seen[j] = stamp;
                    // A square that would push the group past its number is no way out. For a 3
                    // with two squares in place, an empty neighbour that also touches another 3
                    // would give 4, so it is left out.
                    if (size_with(j, v) > v) continue;
                    found = j;
                    count++;
                }
                q = next[q];
            } while (q != g && count <= 1);
            // The write waits until the walk is over, since joining rewires the ring being
            // followed. A count of 0 means the group cannot grow at all; nothing is written then,
            // and the grid stays unfinished or fails the completion test.
            if (count == 1) write(found, v);
        }
    }

    // An empty square that no filled neighbour can take must be a 1; one
    // without which a neighbour's group cannot grow to its number takes it.
    void forced_neighbour() {
        for (int i = 0; i < n; i++) {
            if (num[i]) continue;
            // The flag one survives only if the square has no empty neighbour, no neighbouring 1,
            // and would overfill each neighbouring group it joined. It must then form a group by
            // itself. A blank 1 x 1 grid has no neighbours at all and so gets its 1 this way.
            bool one = true, done = false;
            int nb[4];
            neighbours(w, h, i, nb);
            for (int j : nb) {
                if (j < 0) continue;
                const int m = num[j];
                if (!m) {
                    one = false;
                    continue;
                }
                if (one) one = m != 1 && size_with(i, m) > m;
                // For an unfinished neighbouring group, the square is closed off and the flood run
                // again. If the group then falls short of m, each way of completing it uses this
                // square, so it must hold m.
                if (size(j) != m) {
                    blocked[i] = 1;
                    const bool reach = can_reach(j, m);
                    blocked[i] = 0;
                    if (!reach) {
                        write(i, m);
                        // Remembers that the square was filled, so that the 1 below is not written
                        // over it, which would also lower the count of empty squares twice.
                        done = true;
                        break;
                    }
                }
            }
            if (!done && one) write(i, 1);
        }
    }

    // Marks with the stamp every square within distance d of g's group
    // (the grid's own distance: steps through any squares).
    void within(int g, int d) {
        // A breadth-first walk from all squares of the group at distance 0, using stack as a queue
        // with a moving head. Squares at distance d are marked but not expanded.
        ++stamp;
        stack.clear();
        int q = g;
        do {
            seen[q] = stamp;
            dist[q] = 0;
            stack.push_back(q);
            q = next[q];
        } while (q != g);
        for (size_t head = 0; head < stack.size(); head++) {
            const int c = stack[head];
            if (dist[c] == d) continue;
            int nb[4];
            neighbours(w, h, c, nb);
            for (int j : nb)
                if (j >= 0 && seen[j] != stamp) {
                    seen[j] = stamp;
                    dist[j] = dist[c] + 1;
                    stack.push_back(j);
                }
        }
        // The marks are copied because can_reach raises the stamp and overwrites seen while reach
        // is still going through the result. Comparing near with near_stamp keeps working whatever
        // later floods do.
        near.assign(seen.begin(), seen.end());
        near_stamp = stamp;
    }

    // A square within reach of a group that the group cannot do without.
    void reach() {
        for (int g = 0; g < n; g++) {
            if (!num[g] || root(g) != g) continue;
            // The group lacks d squares, so a square more than d steps away cannot be
            // indispensable to it: any path leading that far already supplies d nearer squares.
            // Limiting the trial to near squares saves floods without losing a deduction.
            const int v = num[g], d = v - size(g);
            if (d <= 0) continue;
            within(g, d);
            for (int i = 0; i < n; i++) {
                if (num[i] || near[i] != near_stamp) continue;
                // Same trial as in forced_neighbour, but made from the group's side, so it also
                // finds squares that do not touch the group, such as a narrow passage two steps
                // away.
                blocked[i] = 1;
                const bool ok = can_reach(g, v);
                blocked[i] = 0;
                if (!ok) {
                    write(i, v);
                    // The group may have grown or merged, so the near squares are worked out again
                    // from its new shape. The old d is kept, which can only make the area wider
                    // than needed. Square g may no longer be the root, but the ring can be walked
                    // from any member.
                    within(g, d);
                }
            }
        }
    }

    // Candidate sets: each empty square left with one candidate takes it.
    void candidates() {
        // Bit v - 1 stands for digit v, so the nine low bits cover 1 to 9. The passes below depend
        // on their order: first the digits that could start a new group in a square, then those
        // with too little room are struck out, and last the digits that existing groups could
        // bring are put back.
        const int ALL = 0x1ff;
        std::fill(cand.begin(), cand.end(), ALL);
        for (int i = 0; i < n; i++) {
            if (!num[i]) continue;
            // Filled squares have no candidates, which also makes them walls in the area search. A
            // neighbour's digit is struck out because placing it there would extend that
            // neighbour's group rather than start one; the last pass restores it where the group
            // can grow.
            cand[i] = 0;
            int nb[4];
            neighbours(w, h, i, nb);
            for (int j : nb)
                if (j >= 0) cand[j] &= ~(1 << (num[i] - 1));
        }
        // A number needs an area of at least that many squares that can
        // hold it.
        for (int v = 1; v <= 9; v++) {
            const int bit = 1 << (v - 1);
            ++stamp;
            for (int s = 0; s < n; s++) {
                if (!(cand[s] & bit) || seen[s] == stamp) continue;
                // Collects one connected area of squares that can hold v; at the end stack is the
                // full list of it. With v = 5 an area of four squares loses the digit in all four.
                stack.clear();
                stack.push_back(s);
                seen[s] = stamp;
                for (size_t head = 0; head < stack.size(); head++) {
                    int nb[4];
                    neighbours(w, h, stack[head], nb);
                    for (int j : nb)
                        if (j >= 0 && (cand[j] & bit) && seen[j] != stamp) {
                            seen[j] = stamp;
                            stack.push_back(j);
                        }
                }
                if (static_cast<int>(stack.size()) < v)
                    for (int c : stack) cand[c] &= ~bit;
            }
        }
        // Squares within reach of a group of v can hold v: a group's squares
        // start at its size, and each step away adds one, up to v.
        for (int v = 1; v <= 9; v++) {
            for (std::vector<int> &b : level) b.clear();
            for (int i = 0; i < n; i++) {
                // v + 1 means not reached. Squares of v start at their group's size, and those of
                // groups still short are queued by that value. For v = 4 and a group of 2, its
                // neighbours get 3, the squares beyond them get 4, and the spread ends there.
                value[i] = v + 1;
                if (num[i] != v) continue;
                value[i] = size(i);
                if (value[i] < v) level[value[i]].push_back(i);
            }
            for (int k = 2; k <= v; k++)
                for (int i : level[k - 1]) {
                    // A square may have been given a lower value after it was queued; that lower
                    // value was spread from its own level, so this stale entry is passed over.
                    if (value[i] != k - 1) continue;
                    int nb[4];
                    neighbours(w, h, i, nb);
                    for (int j : nb)
                        if (j >= 0 && value[j] > k) {
                            // Squares holding other digits are crossed as if they were open. This
                            // can leave a candidate too many but not remove a right one, so a set
                            // with a single digit can still be trusted as a deduction. New entries
                            // go to the next level, not the one being looped over.
                            value[j] = k;
                            if (k < v) level[k].push_back(j);
                        }
                }
            for (int i = 0; i < n; i++)
                if (value[i] <= v) cand[i] |= 1 << (v - 1);
        }
        for (int i = 0; i < n; i++) {
            // Clearing the lowest set bit leaves zero exactly when one candidate is left. A set of
            // 0x08 is a single bit and gives v = 4, while 0x0c holds both 3 and 4 and is skipped.
            if (num[i] || !cand[i] || (cand[i] & (cand[i] - 1))) continue;
            int v = 1;
            while (!(cand[i] & (1 << (v - 1)))) v++;
            write(i, v);
        }
    }

    // The cheaper rules come first, and after any progress the loop returns to the first of them.
    // Each further round has filled at least one square, so the loop ends. The result 1 says that
    // no square is empty, not that the grid obeys the rules.
    int run() {
        while (empty > 0) {
            wrote = false;
            single_way_out();
            if (wrote) continue;
            forced_neighbour();
            if (wrote) continue;
            reach();
            if (wrote) continue;
            candidates();
            if (!wrote) break;
        }
        return empty == 0 ? 1 : 0;
    }
};

}  // namespace

// Works in place: on 0 the array is left partly filled, and on 1 it is full but still needs
// zavedod_complete if the starting numbers may contradict each other.
int zavedod_solve(int w, int h, int *numbers) {
    fill_solver s(w, h, numbers);
    return s.run();
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Fill every empty square with a digit so that each group of equal digits, "
    "joined through the sides of the squares (not the corners), has exactly as "
    "many squares as its digit. So no square holds zero, two squares that "
    "share a side cannot both hold a one, and no group is larger than 9.\n\n"
    "Tap a square, or drag over several, to select them, then press a digit "
    "or Clear. Dragging from a square that holds a number copies the number "
    "into the empty squares you drag over.";

// Stores the sides as given, without a range check; that is left to params_check so that bad input
// can be reported in words.
puzzle_params *params_new(int w, int h) {
    zavedod_params *p = record_new<zavedod_params>();
    p->w = w;
    p->h = h;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[4] = {5, 8, 10, 12};
    // Index 3 is the last preset. Returning false leaves title and params untouched and marks the
    // end of the list.
    if (i < 0 || i > 3) return false;
    *title = grid_size_text(sizes[i], sizes[i]);
    *params = params_new(sizes[i], sizes[i]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    zavedod_params *p = P(pp);
    // A single number makes a square grid: "8" sets both sides to 8. The height is replaced only
    // if an x follows the leading digits, as in "10x7".
    p->w = p->h = decimal_value(text);
    const char *s = text;
    while (std::isdigit(static_cast<unsigned char>(*s))) s++;
    if (*s == 'x') p->h = decimal_value(s + 1);
}

char *params_format(const puzzle_params *pp, bool) { return grid_size_text(P(pp)->w, P(pp)->h); }

option_item *settings_form(const puzzle_params *pp) { return grid_size_form(P(pp)->w, P(pp)->h); }

puzzle_params *settings_apply(const option_item *items) {
    // The first item is the width and the second the height, in the order grid_size_form is given
    // them. A missing text becomes 0, which params_check refuses with a message.
    return params_new(items[0].text ? decimal_value(items[0].text) : 0,
                      items[1].text ? decimal_value(items[1].text) : 0);
}

const char *params_check(const puzzle_params *pp, bool) {
    const zavedod_params *p = P(pp);
    if (p->w < 1) return "Width must be at least one";
    if (p->h < 1) return "Height must be at least one";
    if (p->w > MAX_SIDE) return "Width must be at most 12";
    if (p->h > MAX_SIDE) return "Height must be at most 12";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

zavedod_state *state_new(zavedod_givens *shared) {
    // The new position takes a share in the givens by raising their count. Its numbers are not set
    // here, so each caller copies them in right away.
    zavedod_state *s = static_cast<zavedod_state *>(safe_malloc(sizeof(zavedod_state)));
    s->shared = shared;
    shared->refcount++;
    s->numbers = safe_array<int>(static_cast<size_t>(shared->w) * shared->h);
    s->completed = s->auto_solved = 0;
    return s;
}

zavedod_state *state_dup(const zavedod_state *s) {
    zavedod_state *t = state_new(s->shared);
    std::memcpy(t->numbers, s->numbers, sizeof(int) * static_cast<size_t>(s->shared->w) * s->shared->h);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(zavedod_state *s) {
    if (!s) return;
    // The givens belong to all positions of a game together and go with the last one. The position
    // itself must be freed after its fields have been used.
    if (--s->shared->refcount == 0) {
        safe_free(s->shared->given);
        safe_free(s->shared);
    }
    safe_free(s->numbers);
    safe_free(s);
}

// Rewritten by every refusal that names a character.
char desc_message[48];

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // A digit fills one square and a letter skips 1 to 26 empty ones. Digits above the grid's
    // largest are refused, so 9 is invalid on 8 x 8. The total must match the area exactly: 5 x 5
    // needs 25 squares, and a lone z is already too much at 26.
    const int w = P(pp)->w, h = P(pp)->h, n = w * h, top = largest_digit(w, h);
    int cells = 0;
    for (const char *q = desc; *q; q++) {
        if (*q >= 'a' && *q <= 'z') {
            cells += *q - 'a' + 1;
        } else if (*q >= '0' && *q <= '0' + top) {
            cells++;
        } else {
            std::snprintf(desc_message, sizeof desc_message,
                          "Invalid character '%c' in game description", *q);
            return desc_message;
        }
        // Tested inside the loop so that an overlong description is refused at once and the count
        // cannot run away.
        if (cells > n) return "Too much data to fit in grid";
    }
    if (cells < n) return "Not enough data to fill grid";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    zavedod_givens *shared = static_cast<zavedod_givens *>(safe_malloc(sizeof(zavedod_givens)));
    shared->w = w;
    shared->h = h;
    // Starts at 0 because state_new adds the share of the first position.
    shared->refcount = 0;
    shared->given = safe_array<int>(static_cast<size_t>(n));
    std::fill(shared->given, shared->given + n, 0);
    int pos = 0;
    for (const char *q = desc; *q && pos < n; q++) {
        // The array is zeroed beforehand, so skipping is just a step forward: in "b3a" the 3 lands
        // in square 2. A digit 0 is one empty square. The bound in the loop keeps a digit from
        // being stored past the end even if the letters overrun.
        if (*q >= 'a' && *q <= 'z')
            pos += *q - 'a' + 1;
        else if (*q >= '0' && *q <= '9')
            shared->given[pos++] = *q - '0';
    }
    zavedod_state *s = state_new(shared);
    std::memcpy(s->numbers, shared->given, sizeof(int) * static_cast<size_t>(n));
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// The numbers of a solve move "s..." into out: exactly one digit per square,
// every given square with its own number.
bool read_solve_move(const zavedod_givens *g, const char *move, int *out) {
    const int n = g->w * g->h;
    // The length is compared before any digit is read, so the loop cannot pass the end of the
    // text. On a later refusal out may be partly overwritten, and callers discard or refill it.
    if (move[0] != 's' || std::strlen(move + 1) != static_cast<size_t>(n)) return false;
    for (int i = 0; i < n; i++) {
        const char c = move[1 + i];
        if (c < '0' || c > '9') return false;
        out[i] = c - '0';
        if (g->given[i] && out[i] != g->given[i]) return false;
    }
    return true;
}

// The value of "<square>,<square>,..._<value>": false unless every square
// lies in the grid, none changes a given number, and the value is one
// number from 0 to 9 (decimal, octal or hexadecimal) with nothing after it.
bool read_cell_move(const zavedod_givens *g, const char *move, std::vector<int> &squares, int *value) {
    const int n = g->w * g->h;
    const char *p = move;
    squares.clear();
    for (;;) {
        int i;
        // decimal_read moves p past the number, after which either a comma leads to the next
        // square or an underscore ends the list. For "12,13_4" squares becomes 12 and 13 and the
        // value is 4. A square listed twice does no harm, since both entries get the same value.
        if (!decimal_read(&p, &i) || i < 0 || i >= n) return false;
        squares.push_back(i);
        if (*p == '_') break;
        if (*p++ != ',') return false;
    }
    const char *v = p + 1;
    char *end;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise make a good move fail. Base 0 means that "010" is read as 8.
    errno = 0;
    const long x = std::strtol(v, &end, 0);
    if (end == v || *end || errno || x < 0 || x > 9) return false;
    for (int i : squares)
        if (g->given[i] && g->given[i] != x) return false;
    *value = static_cast<int>(x);
    return true;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const zavedod_state *s0 = S(ps);
    const zavedod_givens *g = s0->shared;
    // All work is done on a copy, so the old position stays valid for undo. Each refusal has to
    // release that copy before returning null.
    zavedod_state *s = state_dup(s0);
    // A leading s cannot be confused with a cell move, which has to begin with a square number.
    if (move[0] == 's') {
        if (!read_solve_move(g, move, s->numbers)) {
            state_release(s);
            return nullptr;
        }
        s->completed = zavedod_complete(g->w, g->h, s->numbers) ? 1 : 0;
        // Only a solve move that solves the grid is shown as one.
        s->auto_solved = s->completed;
        return S.opaque(s);
    }
    std::vector<int> squares;
    int v;
    if (!read_cell_move(g, move, squares, &v)) {
        state_release(s);
        return nullptr;
    }
    for (int i : squares) s->numbers[i] = v;
    // An ordinary move takes away the mark of a solved-for-you grid. Completion is worked out
    // again from the whole grid, so changing a square of a finished grid also ends its completed
    // state.
    s->auto_solved = 0;
    s->completed = zavedod_complete(g->w, g->h, s->numbers) ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

char *solve_text(int n, const int *numbers) {
    // Room for the leading s, one character per square and the terminator. The numbers must lie
    // between 0 and 9 to give one digit each, which is the form read_solve_move accepts.
    char *m = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 2));
    m[0] = 's';
    for (int i = 0; i < n; i++) m[1 + i] = static_cast<char>('0' + numbers[i]);
    m[n + 1] = '\0';
    return m;
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *aux,
                 const char **error) {
    const zavedod_givens *g = S(s0)->shared;
    const int n = g->w * g->h;
    std::vector<int> numbers(static_cast<size_t>(n));
    // A solution handed in is used only if it parses, agrees with the givens and is complete;
    // otherwise it is ignored and the solver runs.
    if (aux && read_solve_move(g, aux, numbers.data()) &&
        zavedod_complete(g->w, g->h, numbers.data()))
        return solve_text(n, numbers.data());
    // The search starts from the givens rather than the player's entries, so a mistake on the
    // board cannot stop it. The copy also wipes anything left by a rejected aux.
    std::copy(g->given, g->given + n, numbers.begin());
    // The rules can fill a grid whose givens already break them: only a
    // grid that passes the completion test is a solution.
    if (!zavedod_solve(g->w, g->h, numbers.data()) ||
        !zavedod_complete(g->w, g->h, numbers.data())) {
        *error = "Sorry, I couldn't find a solution";
        return nullptr;
    }
    return solve_text(n, numbers.data());
}

// ---------------------------------------------------------------------------
// Generator

// A random division of the grid into groups of at most m squares, no two
// groups of the same size side by side.
void partition(int w, int h, int m, rng *r, int *uf) {
    const int n = w * h;
    std::vector<int> order(static_cast<size_t>(n));
    for (;;) {
        uf_reset(uf, n);
        // Each attempt starts with single squares in a fresh random order. Squares whose group
        // touches another of equal size trigger a merge, and a conflict with no available partner
        // throws the whole attempt away. A pass that merges nothing has met no conflict, so the
        // division is then valid.
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        bool restart = false, joined = true;
        while (joined && !restart) {
            joined = false;
            for (int i : order) {
                const int g = uf_find(uf, i), s = uf_size(uf, g);
                // Makes e < limit mean that the joined size stays within m: with m = 8 and s = 3
                // the limit is 6, so the partner has at most 5 squares. Lowering it after each
                // choice leads to ever smaller partners.
                int limit = m - s + 1, choice = -1;
                bool equal = false;
                int nb[4];
                neighbours(w, h, i, nb);
                shuffle_array(nb, 4, sizeof(int), r);
                for (int j : nb) {
                    if (j < 0) continue;
                    const int other = uf_find(uf, j);
                    if (other == g) continue;
                    const int e = uf_size(uf, other);
                    if (e == s) equal = true;
                    // One time in ten a fitting partner is passed over, which varies the shapes
                    // but can also cause a restart. The draw happens only if the size fits, so
                    // swapping the two tests would change the sequence of random numbers used.
                    if (e < limit && rng_below(r, 10) != 0) {
                        choice = other;
                        limit = e;
                    }
                }
                if (!equal) continue;
                if (choice < 0) {
                    restart = true;
                    break;
                }
                uf_union(uf, g, choice);
                joined = true;
            }
        }
        if (!restart) return;
    }
}

// The squares of the group of equal numbers through square i, into area.
void equal_area(int w, int h, const int *num, int i, std::vector<int> &area,
                std::vector<uint8_t> &in) {
    // The caller must hand in cleared marks. The list serves as both queue and result, walked by
    // index because growing it may move its storage. The marks stay set so that the caller can
    // tell inside from outside.
    area.assign(1, i);
    in[i] = 1;
    for (size_t head = 0; head < area.size(); head++) {
        int nb[4];
        neighbours(w, h, area[head], nb);
        for (int j : nb)
            if (j >= 0 && !in[j] && num[j] == num[i]) {
                in[j] = 1;
                area.push_back(j);
            }
    }
}

// Fewer squares of 1: a 1 joins a neighbouring group (not one of m
// already) when the joined group's size is free around it.
void absorb_ones(int w, int h, int m, int *num) {
    const int n = w * h;
    std::vector<int> area;
    std::vector<uint8_t> in(static_cast<size_t>(n));
    for (bool changed = true; changed;) {
        changed = false;
        // Each success turns a 1 into part of a larger group and creates no new 1, so the repeated
        // passes come to an end. They are repeated because a merge changes sizes and can make room
        // for a 1 that was refused before.
        for (int i = 0; i < n; i++) {
            if (num[i] != 1) continue;
            int nb[4];
            neighbours(w, h, i, nb);
            for (int j : nb) {
                if (j < 0 || num[j] == m) continue;
                // Tried out in place: the square takes the neighbour's number, which may link
                // several groups of that number at once, and the size of the whole is then
                // measured. A 1 beside a group of 3 gives 4, refused if a 4 already borders the
                // joined area, because the two would run together.
                num[i] = num[j];
                std::fill(in.begin(), in.end(), 0);
                equal_area(w, h, num, i, area, in);
                const int z = static_cast<int>(area.size());
                bool free = z <= m;
                for (size_t q = 0; q < area.size() && free; q++) {
                    int around[4];
                    neighbours(w, h, area[q], around);
                    for (int a : around)
                        if (a >= 0 && !in[a] && num[a] == z) free = false;
                }
                if (free) {
                    for (int c : area) num[c] = z;
                    changed = true;
                    break;
                }
                // Undoes the trial before the next neighbour is tried; later measurements would
                // otherwise see a number that does not match its group.
                num[i] = 1;
            }
        }
    }
}

bool solves(int w, int h, const std::vector<int> &puzzle) {
    // The solver writes into its array even when it fails, so it gets a copy and the puzzle being
    // thinned out stays as it was.
    std::vector<int> copy = puzzle;
    return zavedod_solve(w, h, copy.data()) == 1;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    const int m = std::min(std::max(std::max(w, h), 3), 9);
    std::vector<int> uf(static_cast<size_t>(n)), num(static_cast<size_t>(n));
    partition(w, h, m, r, uf.data());
    // Since no groups of equal size touch, writing each group's size into its squares gives a
    // finished grid that obeys the rules.
    for (int i = 0; i < n; i++) num[i] = uf_size(uf.data(), i);
    absorb_ones(w, h, m, num.data());

    // Whole regions first, then single squares, while the rules still fill
    // the grid.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), r);
    // The groups from partition are out of date once absorb_ones has merged some, so they are
    // rebuilt from the numbers.
    group_numbers(w, h, num.data(), uf.data());
    // The full solution is trivially solvable, and a removal is kept only if the solver still
    // fills the grid, so the puzzle stays solvable by deduction at each step. That also makes its
    // solution unique, because the rules write forced numbers only.
    std::vector<int> puzzle = num;
    std::vector<uint8_t> met(static_cast<size_t>(n));
    for (int i : order) {
        const int g = uf_find(uf.data(), i);
        // Whichever square of a group comes first in the random order stands for the whole group;
        // the others are skipped so that it is tried once.
        if (met[g]) continue;
        met[g] = 1;
        std::vector<int> saved = puzzle;
        for (int c = 0; c < n; c++)
            if (uf_find(uf.data(), c) == g) puzzle[c] = 0;
        if (!solves(w, h, puzzle)) puzzle = saved;
    }
    for (int i : order) {
        const int v = puzzle[i];
        if (!v) continue;
        puzzle[i] = 0;
        if (!solves(w, h, puzzle)) puzzle[i] = v;
    }

    rle_writer out;
    for (int i = 0; i < n; i++) {
        if (puzzle[i])
            out.symbol(static_cast<char>('0' + puzzle[i]));
        else
            out.empty();
    }
    return dup_string(out.finish().c_str());
}

// ---------------------------------------------------------------------------
// Interface

void clear_selection(zavedod_ui *ui) {
    ui->selecting = 0;
    std::memset(ui->selected, 0, static_cast<size_t>(ui->n));
    ui->drag_number = -1;
    ui->last_x = ui->last_y = -1;
}

puzzle_ui *ui_create(const puzzle_state *ps) {
    const zavedod_givens *g = S(ps)->shared;
    zavedod_ui *ui = record_new<zavedod_ui>();
    // The length and the array must be in place before clear_selection, which wipes n flags.
    ui->n = g->w * g->h;
    ui->selected = safe_array<uint8_t>(static_cast<size_t>(ui->n));
    clear_selection(ui);
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    safe_free(U(pu)->selected);
    safe_free(pu);
}

void ui_after_change(puzzle_ui *pu, const puzzle_state *, const puzzle_state *) {
    clear_selection(U(pu));
}

key_binding *key_list(const puzzle_params *pp, int *n) {
    // One key per digit plus a clearing key with code 8, the backspace character, which
    // input_to_move turns into the value 0. An 8 x 8 grid therefore gets nine keys.
    const int top = largest_digit(P(pp)->w, P(pp)->h);
    key_binding *keys = safe_array<key_binding>(static_cast<size_t>(top) + 1);
    for (int d = 1; d <= top; d++) keys[d - 1] = {nullptr, '0' + d};
    keys[top] = {nullptr, 8};
    *n = top + 1;
    return keys;
}

// The move writing v into every selected square that is not given and
// does not hold v already, or null when there is none.
char *selection_move(const zavedod_state *s, const zavedod_ui *ui, int v) {
    // Writes the form that read_cell_move reads: squares 3 and 4 with value 5 give "3,4_5".
    // Leaving out squares that would not change means that a key without effect produces no move.
    std::string m;
    for (int i = 0; i < ui->n; i++) {
        if (!ui->selected[i] || s->shared->given[i] || s->numbers[i] == v) continue;
        if (!m.empty()) m += ',';
        m += std::to_string(i);
    }
    if (m.empty()) return nullptr;
    m += "_" + std::to_string(v);
    return dup_string(m.c_str());
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const zavedod_state *s = S(ps);
    zavedod_ui *ui = U(pu);
    const int w = s->shared->w, h = s->shared->h, ts = V(pv)->tile;
    button &= ~INPUT_MOD_MASK;

    if (button == INPUT_PRESS_PRIMARY || button == INPUT_DRAG_PRIMARY) {
        // The margin of half a tile has to match the one view_redraw draws with, or presses would
        // land in the wrong square.
        const grid_geometry geo{w, h, ts, ts / 2};
        int cx, cy;
        const bool inside = geo.cell_at(x, y, &cx, &cy);
        // A press while something is selected just drops the selection, as does a press or drag
        // outside the grid.
        if ((button == INPUT_PRESS_PRIMARY && ui->selecting) || !inside) {
            clear_selection(ui);
            return ui_update();
        }
        const int i = cy * w + cx;
        // A drag can also open a selection, for example after the press that dropped the previous
        // one. It then has no number to copy and leaves the last square unknown, so the next
        // movement is not taken for a step back.
        if (button == INPUT_PRESS_PRIMARY || !ui->selecting) {
            clear_selection(ui);
            ui->selecting = 1;
            ui->selected[i] = 1;
            if (button == INPUT_PRESS_PRIMARY) {
                ui->last_x = cx;
                ui->last_y = cy;
                if (s->numbers[i] > 0) ui->drag_number = s->numbers[i];
            }
            return ui_update();
        }
        // Most pointer movements stay within a square, and returning null here avoids a needless
        // redraw.
        if (cx == ui->last_x && cy == ui->last_y) return nullptr;
        const bool known = ui->last_x >= 0 && ui->last_y >= 0;
        const int last = known ? ui->last_y * w + ui->last_x : -1;
        // The path grows only from a square that is itself selected. After crossing a square with
        // another number, which cannot be taken, the pointer has to touch a selected square again
        // before it can go on.
        if (!known || ui->selected[last]) {
            if (!ui->selected[i]) {
                if (ui->drag_number < 0 || s->numbers[i] == 0 || s->numbers[i] == ui->drag_number)
                    ui->selected[i] = 1;
            } else if (known) {
                // Back along the path: the square just left is let go.
                ui->selected[last] = 0;
            }
        }
        // Updated even when nothing was selected, so that the next step is judged from where the
        // pointer really is.
        ui->last_x = cx;
        ui->last_y = cy;
        return ui_update();
    }

    if (button == INPUT_RELEASE_PRIMARY) {
        // Without a number to copy, the selection stays open and waits for a digit key.
        if (!ui->selecting || ui->drag_number < 1) return nullptr;
        const int v = ui->drag_number;
        // Reset before the move is built. If nothing needs writing, as after a plain tap on a
        // number, the square stays selected as an ordinary selection and a key can still replace
        // an entered number.
        ui->drag_number = -1;
        char *m = selection_move(s, ui, v);
        if (!m) return ui_update();
        clear_selection(ui);
        return m;
    }

    if ((button >= '0' && button <= '9') || button == 8) {
        const int v = button == 8 ? 0 : button - '0';
        // Digits too large for the grid are ignored and the selection is kept, whereas an accepted
        // key closes it even when no square changes.
        if (v > largest_digit(w, h)) return nullptr;
        char *m = selection_move(s, ui, v);
        clear_selection(ui);
        return m ? m : ui_update();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_LINE,       // grid lines, borders, frame; fill of a square in error
    COL_HIGHLIGHT,  // a highlighted selected square
    COL_DONE,       // a square of a complete region
    COL_ERROR_NUMBER,
    COL_NUMBER,
    NCOLOURS
};

// Picture word bits.
enum {
    W_TOP = 1,
    W_BOTTOM = 2,
    W_LEFT = 4,
    W_RIGHT = 8,
    W_CORNER_TR = 16,
    W_CORNER_BR = 32,
    W_CORNER_TL = 64,
    W_CORNER_BL = 128,
    W_HIGHLIGHT = 256,
    W_DONE = 512,
    W_ERROR = 1024,
    W_ENTERED = 2048,
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *host, int *n) {
    // Listed in the order of the COL_ names, so a colour added there needs its grey at the same
    // place here.
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.5f, 0.75f, 0.5f, 0.0f};
    float *c = colour_table_greys(grey, NCOLOURS, n);
    defaultBackgroundColour(host, c);
    return c;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const int n = S(ps)->shared->w * S(ps)->shared->h;
    zavedod_view *v = record_new<zavedod_view>();
    v->tile = TILE_PREFERRED;
    v->shown = safe_array<int>(static_cast<size_t>(n));
    v->word = safe_array<int>(static_cast<size_t>(n));
    v->uf = safe_array<int>(static_cast<size_t>(n));
    v->border = safe_array<int>(static_cast<size_t>(n));
    // No real digit or picture word is -1, so the first redraw finds each square changed and
    // paints it.
    std::fill(v->shown, v->shown + n, -1);
    std::fill(v->word, v->word + n, -1);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    zavedod_view *v = V(pv);
    safe_free(v->shown);
    safe_free(v->word);
    safe_free(v->uf);
    safe_free(v->border);
    safe_free(v);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    zavedod_view *v = V(pv);
    const zavedod_state *s = S(ps);
    const zavedod_ui *ui = U(pu);
    const int w = s->shared->w, h = s->shared->h, n = w * h, ts = v->tile, half = ts / 2;
    const int *num = s->numbers;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (!v->started) {
        // Paints a dark block slightly larger than the grid; the squares are drawn over it,
        // leaving its rim as the frame. With 32-pixel tiles it starts one pixel before the grid at
        // 15, and from 64 pixels on the rim grows with the tile.
        const int o = ts < 64 ? half - 1 : half - ts / 32, e = ts < 64 ? 2 : 2 * (ts / 32);
        canvas_fill_rect(cv, o, o, ts * w + e + 1, ts * h + e + 1, COL_LINE);
        canvas_mark_dirty(cv, 0, 0, ts * w + 2 * half, ts * h + 2 * half);
        v->started = 1;
    }

    group_numbers(w, h, num, v->uf);
    auto size = [&](int i) { return uf_size(v->uf, i); };
    // A border between two squares of different numbers when both are
    // filled, or when the filled one is not above its group's size.
    auto border_between = [&](int a, int b) {
        if (num[a] == num[b]) return false;
        if (num[a] && num[b]) return true;
        // One square is empty here. A 3 standing alone next to an empty square gets no border,
        // since 3 is above its size of 1 and it may still grow; once three 3s are joined the
        // border closes.
        const int f = num[a] ? a : b;
        return num[f] <= size(f);
    };
    // Each edge is stored once, with the square on its left or above it. All edges must be known
    // before any drawing, because a square also looks at the edges of those to its right and
    // below.
    for (int i = 0; i < n; i++) {
        v->border[i] = 0;
        if (i % w + 1 < w && border_between(i, i + 1)) v->border[i] |= 1;
        if (i + w < n && border_between(i, i + w)) v->border[i] |= 2;
    }
    // Whether some square of each group touches an empty square.
    std::vector<uint8_t> open(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        if (!num[i]) continue;
        int nb[4];
        neighbours(w, h, i, nb);
        for (int j : nb)
            if (j >= 0 && !num[j]) open[uf_find(v->uf, i)] = 1;
    }

    const int t = ts < 64 ? 1 : ts / 32;
    for (int i = 0; i < n; i++) {
        const int x = i % w, y = i / w;
        int shown = num[i], word = 0;
        if (ui && ui->selecting && ui->selected[i]) {
            // With a number being dragged, empty squares on the path already show it, so the
            // player sees the result before the release makes the move.
            if (ui->drag_number < 0)
                word |= W_HIGHLIGHT;
            else if (num[i] == ui->drag_number)
                word |= W_HIGHLIGHT;
            else if (!num[i])
                shown = ui->drag_number;
        } else if (num[i]) {
            // A group is wrong when it is too large, or too small with no empty square beside it.
            // A 4 with two squares and an empty neighbour is merely unfinished and stays plain.
            if (num[i] == size(i))
                word |= W_DONE;
            else if (num[i] < size(i) || !open[uf_find(v->uf, i)])
                word |= W_ERROR;
        }
        if (x == 0 || (v->border[i - 1] & 1)) word |= W_LEFT;
        if (y == 0 || (v->border[i - w] & 2)) word |= W_TOP;
        if (x == w - 1 || (v->border[i] & 1)) word |= W_RIGHT;
        if (y == h - 1 || (v->border[i] & 2)) word |= W_BOTTOM;
        // Corner bits mark edges that meet this square only at its corner. Its upper left
        // neighbour holds two such edges, its right and its lower one, so any bit there counts.
        // Without the small corner fills, thick borders would show a notch where they turn.
        if (x > 0 && y > 0 && v->border[i - w - 1]) word |= W_CORNER_TL;
        if (y > 0 && x < w - 1 && ((v->border[i - w] & 1) || (v->border[i - w + 1] & 2)))
            word |= W_CORNER_TR;
        if (y < h - 1 && x > 0 && ((v->border[i - 1] & 2) || (v->border[i + w - 1] & 1)))
            word |= W_CORNER_BL;
        if (y < h - 1 && x < w - 1 && ((v->border[i + 1] & 2) || (v->border[i + w] & 1)))
            word |= W_CORNER_BR;
        if (!s->shared->given[i]) word |= W_ENTERED;
        // The digit and the word together decide the whole picture of a square, so anything new
        // that affects its look must be put into the word, or old pictures would stay on the
        // screen.
        if (v->shown[i] == shown && v->word[i] == word) continue;

        const int left = half + x * ts, top = half + y * ts;
        canvas_clip(cv, left, top, ts, ts);
        const int fill = (word & W_HIGHLIGHT) ? COL_HIGHLIGHT
                         : (word & W_ERROR)   ? COL_LINE
                         : (word & W_DONE)    ? COL_DONE
                                              : COL_BACKGROUND;
        canvas_fill_rect(cv, left, top, ts, ts, fill);
        canvas_line(cv, left, top, left + ts, top, COL_LINE);
        canvas_line(cv, left, top, left, top + ts, COL_LINE);
        if (shown) {
            const char text[2] = {static_cast<char>('0' + shown), '\0'};
            // The centre of the tile: its left edge at half + x * ts plus another half. With ts =
            // 32 the first square spans 16 to 48 and its text sits at 32.
            canvas_text(cv, (x + 1) * ts, (y + 1) * ts,
                        (word & W_ENTERED) ? FONT_VARIABLE : FONT_VARIABLE_BOLD, half,
                        ALIGN_HCENTRE | ALIGN_VCENTRE,
                        (word & W_ERROR) ? COL_ERROR_NUMBER : COL_NUMBER, text);
        }
        // Both squares beside a border paint their own strip of t pixels, so the line is thick on
        // either side of the edge and each square can be redrawn alone.
        if (word & W_LEFT) canvas_fill_rect(cv, left + 1, top + 1, t, ts - 1, COL_LINE);
        if (word & W_TOP) canvas_fill_rect(cv, left + 1, top + 1, ts - 1, t, COL_LINE);
        if (word & W_RIGHT) canvas_fill_rect(cv, left + ts - t, top + 1, t, ts - 1, COL_LINE);
        if (word & W_BOTTOM) canvas_fill_rect(cv, left + 1, top + ts - t, ts - 1, t, COL_LINE);
        if (word & W_CORNER_TL) canvas_fill_rect(cv, left + 1, top + 1, t, t, COL_LINE);
        if (word & W_CORNER_TR) canvas_fill_rect(cv, left + ts - t, top + 1, t, t, COL_LINE);
        if (word & W_CORNER_BL) canvas_fill_rect(cv, left + 1, top + ts - t, t, t, COL_LINE);
        if (word & W_CORNER_BR) canvas_fill_rect(cv, left + ts - t, top + ts - t, t, t, COL_LINE);
        canvas_unclip(cv);
        canvas_mark_dirty(cv, left, top, ts, ts);
        v->shown[i] = shown;
        v->word[i] = word;
    }
}

}  // namespace

// The entries are matched by position, so their order must follow puzzle_ops, and an optional
// feature that is absent still needs its 0 or null in place.
const puzzle_ops zavedod = {
    "Zavedod",                  // title
    "games.zavedod",            // help_key
    "zavedod",                  // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<zavedod_params, puzzle_params>,  // params_copy
    1,                          // has_settings
    settings_form,              //
    settings_apply,             //
    params_check,               //
    desc_generate,              //
    desc_check,                 //
    state_create,               //
    state_copy,                 //
    state_free,                 //
    1,                          // has_solver
    solve_move,                 //
    0,                          // has_text_form
    nullptr,                    // text_form_ready
    nullptr,                    // text_form
    ui_create,                  //
    ui_free,                    //
    puzzle_no_ui_save,          // ui_save
    puzzle_no_ui_restore,       // ui_restore
    key_list,                   //
    ui_after_change,            //
    input_to_move,              //
    move_apply,                 //
    TILE_PREFERRED,             // tile_size_preferred
    size_for_tile,              //
    view_set_tile,              //
    colour_table,               //
    view_create,                //
    view_free,                  //
    view_redraw,                //
    puzzle_no_duration,         // anim_duration
    puzzle_no_duration,         // flash_duration
    nullptr,                    // cursor_box
    nullptr,                    // key_lit
    outcome,                    //
    0,                          // reserved
    nullptr,                    // print_extent
    nullptr,                    // print_draw
    1,                          // wants_status_line
    0,                          // is_clocked
    puzzle_timing_running,      // game_timing_state
    0,                          // behaviour_flags
};
