// Doz: rotate wired tiles until every wire joins one network.  The
// generator grows a random spanning tree of wires from the centre tile,
// reshapes it until the solver finds one solution only (when asked), turns
// every tile at random and scatters barriers across unused edges.  The
// interface keeps a random generator of its own, seeded from the clock,
// for the Shuffle key.
#include "puzzles/doz.h"

#include <algorithm>
#include <cmath>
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
#include "lib/host.h"
#include "lib/loops.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

// The tile size a view starts with until view_set_tile gives another.
const int TILE_PREFERRED = 32;
// params_check holds both sides to this, so a grid has at most 256 tiles.
const int MAX_SIDE = 16;

const int R = DOZ_R, U = DOZ_U, L = DOZ_L, D = DOZ_D;
// The lock flag shares a byte with the four wire bits, so code that wants the wires alone masks
// with 15.
const int LOCKED = DOZ_LOCKED;
// The order here is the one dir_index returns. Arrays with four places per tile and the shifts in
// the drawing keys are indexed by it, so the two must change together.
const int DIRS[4] = {R, U, L, D};

// Rotates the four wire bits by one place; the top bit comes back at the bottom. For m = 9: 18 | 1
// = 19, and 19 & 15 = 3. cw undoes it: 3 becomes (1 | 24) & 15 = 9. The mask also drops LOCKED.
int acw(int m) { return ((m << 1) | (m >> 3)) & 15; }
int cw(int m) { return ((m >> 1) | (m << 3)) & 15; }
// For a single direction this is the opposite one, which is how the code names the neighbour's
// side of a shared edge. For a whole tile it is the half turn.
int half(int m) { return ((m << 2) | (m >> 2)) & 15; }
int dx_of(int d) { return d == R ? 1 : d == L ? -1 : 0; }
int dy_of(int d) { return d == D ? 1 : d == U ? -1 : 0; }
int dir_index(int d) { return d == R ? 0 : d == U ? 1 : d == L ? 2 : 3; }
int bit_count(int v) {
    int n = 0;
    // v & (v - 1) clears the lowest set bit, so the loop runs once per wire.
    for (; v; v &= v - 1) n++;
    return n;
}

// The tile a step away, across the grid's edge where it wraps.
int step_x(int w, int x, int d) { return (x + dx_of(d) + w) % w; }
// The size is added before the remainder so that a step of -1 from 0 stays positive: with h = 5,
// (0 - 1 + 5) % 5 = 4. It wraps on every grid; a caller that must not cross the border tests
// leaves() or relies on barriers there.
int step_y(int h, int y, int d) { return (y + dy_of(d) + h) % h; }
// True when the step leaves a grid that does not wrap.
bool leaves(int w, int h, int x, int y, int d) {
    // Works on the raw coordinates, before any wrapping, and so has to be asked in place of
    // looking at the result of step_x or step_y.
    const int nx = x + dx_of(d), ny = y + dy_of(d);
    return nx < 0 || nx >= w || ny < 0 || ny >= h;
}

// A tile turned by k quarter turns: 1 anticlockwise, 2 a half turn, 3
// clockwise.
int turned(int m, int k) { return k == 1 ? acw(m) : k == 2 ? half(m) : k == 3 ? cw(m) : m; }

// Returns -1 for anything else, the terminating zero included. read_aux depends on that to stop at
// the end of a short text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// P and S turn the opaque engine pointers into this puzzle's records, and their opaque() turns a
// record back for the engine.
constexpr record_cast<doz_params, puzzle_params> P;
constexpr record_cast<doz_state, puzzle_state> S;

}  // namespace

// ---------------------------------------------------------------------------
// Solver

int doz_solve(int w, int h, unsigned char *tiles, const unsigned char *barriers, bool wrapping) {
    // Works by elimination: each tile keeps a list of orientations still possible, and a queue of
    // tiles is examined until nothing more follows. Returns -1 when some tile has no orientation
    // left, 1 when every tile has exactly one, and 0 when some stay open. Only the low four bits
    // of the input count. For 1 and 0 the decided tiles come back turned and LOCKED, the others as
    // given with LOCKED cleared; for -1 the tiles are untouched. barriers may be null.
    const int n = w * h;
    const size_t nn = static_cast<size_t>(n);
    enum : unsigned char { UNDECIDED, OPEN, CLOSED };
    // No four-bit mask can equal this value, so it marks an unused slot even for a blank tile,
    // whose orientation is 0.
    const unsigned char NONE = 0xff;

    // Blank tiles need no connection and are left out, so a part of the network is complete when
    // it has area tiles, not n.
    int area = 0;
    for (int i = 0; i < n; i++)
        if (tiles[i] & 15) area++;

    // Each tile's orientations still possible: its own, then successive
    // anticlockwise turns until one repeats.
    std::vector<unsigned char> slots(4 * nn, NONE);
    // A tile gets as many slots as it has distinct turns. The straight tile 5 gives 5 and 10 and
    // stops, since acw(10) is 5 again; 15 and 0 give one slot; a single wire gives four.
    for (int i = 0; i < n; i++) {
        const int o = tiles[i] & 15;
        slots[4 * i] = static_cast<unsigned char>(o);
        for (int k = 1, m = acw(o); k < 4 && m != o; k++, m = acw(m)) slots[4 * i + k] = static_cast<unsigned char>(m);
    }
    // Each edge is stored twice, once from each of its tiles, and both copies are written
    // together. A decided edge is never reopened.
    std::vector<unsigned char> edge(4 * nn, UNDECIDED);
    // For a tile and a direction: the most tiles that can lie that way if it is a dead end. area +
    // 1 means that no such limit is known. Values only go down.
    std::vector<int> deadend(4 * nn, area + 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            for (int di = 0; di < 4; di++) {
                const int d = DIRS[di];
                // The border of a grid that does not wrap and every barrier are closed from the
                // start, and the loop below never has to think of them again.
                if ((!wrapping && leaves(w, h, x, y, d)) || (barriers && (barriers[i] & d))) {
                    edge[4 * i + di] = CLOSED;
                    const int j = step_y(h, y, d) * w + step_x(w, x, d);
                    // The neighbour's copy is closed as well, but not across the border of a grid
                    // that does not wrap: there step_x and step_y would name the tile at the
                    // opposite side.
                    if (wrapping || !leaves(w, h, x, y, d)) edge[4 * j + dir_index(half(d))] = CLOSED;
                }
            }
        }
    // Classes of tiles known to be joined through OPEN edges. A further wire inside one class
    // would make a loop.
    int *connected = uf_new(n);
    // A ring with one place more than there are tiles. The queued flags let a tile stand in it
    // once at most, so it never fills up and head == tail can only mean empty.
    std::vector<int> queue(nn + 1);
    std::vector<unsigned char> queued(nn, 0);
    int head = 0, tail = 0;
    auto push = [&](int i) {
        if (queued[i]) return;
        queued[i] = 1;
        queue[tail] = i;
        tail = (tail + 1) % (n + 1);
    };
    bool done_something = true;

    for (;;) {
        // An empty queue is not yet the end: if anything changed since the last full round, all
        // tiles are looked at once more, because a merged class can rule out turns far from the
        // place of the change. A full round without change ends the loop. The flag starts true so
        // that the first round happens.
        if (head == tail) {
            if (!done_something) break;
            for (int i = 0; i < n; i++) push(i);
            done_something = false;
        }
        const int t = queue[head];
        head = (head + 1) % (n + 1);
        // Cleared before the tile is examined, so that a neighbour handled later can queue it
        // again.
        queued[t] = 0;
        const int tx = t % w, ty = t / w;
        int neighbour[4];
        // On a grid that does not wrap, the neighbour past the border is the tile opposite. The
        // edge there is CLOSED, so an orientation with a wire that way is struck out.
        for (int di = 0; di < 4; di++) neighbour[di] = step_y(h, ty, DIRS[di]) * w + step_x(w, tx, DIRS[di]);

        // Per direction, the largest part that can hang behind this tile as seen from that
        // neighbour, over the orientations looked at; 0 means that none gave a figure.
        int deadmax[4] = {0, 0, 0, 0};
        int examined = 0, valid = 0;
        const int root = uf_find(connected, t);
        for (int k = 0; k < 4 && slots[4 * t + k] != NONE; k++) {
            const int o = slots[4 * t + k];
            examined++;
            bool ok = true;
            for (int di = 0; di < 4; di++) {
                // An orientation must have a wire on every open edge and none on a closed one.
                const unsigned char st = edge[4 * t + di];
                if ((st == OPEN && !(o & DIRS[di])) || (st == CLOSED && (o & DIRS[di]))) ok = false;
            }
            // s sums the limits of the wires that lead into known dead ends; open_dir lists the
            // wires with no limit yet.
            int s = 0, open_ends = 0, open_dir[4];
            int met[4], nmet = 0;
            for (int di = 0; di < 4; di++) {
                if (!(o & DIRS[di])) continue;
                if (deadend[4 * t + di] <= area)
                    s += deadend[4 * t + di];
                else
                    open_dir[open_ends++] = di;
                const int c = uf_find(connected, neighbour[di]);
                // An edge already OPEN leads into the tile's own class by right, so the loop tests
                // apply to undecided edges only.
                if (edge[4 * t + di] == UNDECIDED) {
                    // Two ways into one class would close a loop.
                    if (c == root) ok = false;
                    // Two wires into different neighbours of one class would close a loop through
                    // this tile, though neither does so alone.
                    for (int m = 0; m < nmet; m++)
                        if (met[m] == c) ok = false;
                }
                met[nmet++] = c;
            }
            // No way on is left, so the whole part has at most s + 1 tiles. Two single-wire tiles
            // facing each other show it: the neighbour's limit is 1, the part has 2 tiles, and
            // with area above 2 the orientation goes. s is 0 for a blank tile, which must keep its
            // one orientation.
            if (open_ends == 0) {
                // Only dead ends: a part cut off from the rest.
                if (s > 0 && s + 1 < area) ok = false;
            } else if (open_ends == 1) {
                // With a single way on, everything else hangs behind this tile: seen from the
                // neighbour that way there are at most s + 1 tiles. A tile with one wire gives 0 +
                // 1 = 1, which is where the limits begin.
                deadmax[open_dir[0]] = std::max(deadmax[open_dir[0]], s + 1);
            } else {
                // With two or more ways on, none of them is a dead end, and area + 1 keeps the
                // maximum from becoming a limit.
                for (int m = 0; m < open_ends; m++) deadmax[open_dir[m]] = area + 1;
            }
            // The list is packed in place. valid never exceeds k, so no slot is overwritten before
            // it has been read.
            if (ok) slots[4 * t + valid++] = static_cast<unsigned char>(o);
        }
        // A contradiction: the tiles as given cannot form the network. The classes are freed here
        // because this return skips the end of the function; tiles has not been written yet.
        if (valid == 0) {
            safe_free(connected);
            return -1;
        }
        if (valid < examined) {
            for (int k = valid; k < 4; k++) slots[4 * t + k] = NONE;
            done_something = true;
        }
        // all keeps the wires that every remaining orientation has, any those that at least one
        // has. A straight tile with 5 and 10 left gives 0 and 15 and decides nothing; with 5
        // alone, both are 5 and all four edges are decided.
        int all = 15, any = 0;
        for (int k = 0; k < valid; k++) {
            all &= slots[4 * t + k];
            any |= slots[4 * t + k];
        }
        for (int di = 0; di < 4; di++) {
            if (edge[4 * t + di] != UNDECIDED) continue;
            const int d = DIRS[di], j = neighbour[di], back = dir_index(half(d));
            // Certain wires open the edge and join the two classes at once, so that later loop
            // tests see it. Impossible wires close it.
            if (all & d) {
                edge[4 * t + di] = edge[4 * j + back] = OPEN;
                uf_union(connected, t, j);
            } else if (!(any & d)) {
                edge[4 * t + di] = edge[4 * j + back] = CLOSED;
            } else {
                continue;
            }
            // The neighbour may now lose orientations.
            push(j);
            done_something = true;
        }
        for (int di = 0; di < 4; di++) {
            if (deadmax[di] <= 0) continue;
            const int j = neighbour[di], back = dir_index(half(DIRS[di]));
            // Only a smaller limit is stored. As limits go down, slots are struck out and edges
            // are decided once, the loop must come to an end.
            if (deadmax[di] < deadend[4 * j + back]) {
                deadend[4 * j + back] = deadmax[di];
                push(j);
                done_something = true;
            }
        }
    }
    safe_free(connected);

    bool single = true;
    for (int i = 0; i < n; i++) {
        // An empty second slot means that one orientation is left, since the list is kept packed
        // from the front.
        if (slots[4 * i + 1] == NONE) {
            tiles[i] = static_cast<unsigned char>(slots[4 * i] | LOCKED);
        } else {
            // An undecided tile keeps the turn it came with, without LOCKED. make_unique reads the
            // lock bits after this call as decided or not.
            tiles[i] &= 15;
            single = false;
        }
    }
    return single ? 1 : 0;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Doz is played on a grid of square tiles. Each tile carries wires from its "
    "centre to some of its sides. The grid was made by joining all the tile "
    "centres into one network without loops, and then every tile was turned at "
    "random. Turn the tiles back until all of them form one connected network "
    "again.\n\n"
    "Tap a tile to turn it anticlockwise; a long tap turns it clockwise. The "
    "tiles joined to the centre tile, which is marked with a black box, are "
    "shown with a light core; wires on a loop are shown in grey. Thick bars are "
    "barriers: no wire crosses them. In a wrapping game the left and right "
    "edges, and the top and bottom edges, are joined to each other.\n\n"
    "The Lock key changes what a long tap does: it locks a tile against turning "
    "(a locked tile is shown on grey), or unlocks it. The Jumble key turns every "
    "tile that is not locked at random.";

// The starting record for the default and the presets: one solution wanted, no barriers.
puzzle_params *params_new(int w, int h, bool wrapping) {
    doz_params *p = record_new<doz_params>();
    p->w = w;
    p->h = h;
    p->wrapping = wrapping ? 1 : 0;
    p->unique = 1;
    p->barrier_probability = 0.0f;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 5, false); }

// Indexes 0 to 3 are the plain sizes, 4 to 7 the same sizes wrapping: 6 gives sizes[2] = 9 and
// "9x9 wrapping". Any other index returns false and leaves both outputs unwritten.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[] = {5, 7, 9, 11};
    if (i < 0 || i > 7) return false;
    const int size = sizes[i % 4];
    const bool wrapping = i >= 4;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d%s", size, size, wrapping ? " wrapping" : "");
    *title = dup_string(buf);
    *params = params_new(size, size, wrapping);
    return true;
}

// Reads a size followed by option letters: "wb0.2a" after the size means wrapping, barrier
// probability 0.2 and no demand for one solution. Letters only switch things on or off in one
// direction, so what the text does not name keeps the value already in the record, and the caller
// has to fill it beforehand. Unknown characters are passed over.
void params_parse(puzzle_params *pp, const char *text) {
    doz_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    while (*s) {
        const char c = *s++;
        if (c == 'w') {
            p->wrapping = 1;
        } else if (c == 'b') {
            p->barrier_probability = static_cast<float>(std::strtod(s, nullptr));
            while ((*s >= '0' && *s <= '9') || *s == '.') s++;
        } else if (c == 'a') {
            p->unique = 0;
        }
    }
}

// The inverse of params_parse. The short form has the size and wrapping, which is what a
// description needs to be read; the full form adds what only the generator uses, such as
// "5x5wb0.3a".
char *params_format(const puzzle_params *pp, bool full) {
    const doz_params *p = P(pp);
    char buf[96];
    // k is the length so far and the place where the next part is written over the terminating
    // zero.
    int k = std::snprintf(buf, sizeof buf, "%dx%d%s", p->w, p->h, p->wrapping ? "w" : "");
    if (full && p->barrier_probability != 0.0f)
        k += std::snprintf(buf + k, sizeof buf - static_cast<size_t>(k), "b%g",
                           static_cast<double>(p->barrier_probability));
    if (full && !p->unique) std::snprintf(buf + k, sizeof buf - static_cast<size_t>(k), "a");
    return dup_string(buf);
}

// Choice i stands for i / 10, so the list, its count and the factor 10 in settings_form and
// settings_apply belong together.
const char BARRIER_CHOICES[] = ":0%:10%:20%:30%:40%:50%:60%:70%:80%";
const int BARRIER_CHOICE_COUNT = 9;

// The positions of the items are a contract with settings_apply: 0 and 1 width and height, 2
// wrapping, 3 barriers, 4 uniqueness.
option_item *settings_form(const puzzle_params *pp) {
    const doz_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 3);
    items[2] = {"Walls wrap around", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[2], p->wrapping != 0);
    // A probability outside the list (or not a number) shows as the
    // nearest choice.
    const float scaled = p->barrier_probability * 10.0f;
    // Both comparisons are false for a value that is not a number, which leaves 0 and keeps it
    // away from the conversion to int. 0.95 scales to 9.5 and is held at the last choice, 8.
    int index = 0;
    if (scaled >= static_cast<float>(BARRIER_CHOICE_COUNT - 1))
        index = BARRIER_CHOICE_COUNT - 1;
    else if (scaled > 0.0f)
        index = static_cast<int>(scaled);
    // The cast only satisfies the type of the field; the text is a constant and must not be
    // written through the item.
    items[3] = {"Barrier probability", OPT_CHOICE, const_cast<char *>(BARRIER_CHOICES), index};
    items[4] = {"Ensure unique solution", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[4], p->unique != 0);
    return items;
}

// Builds a fresh record and does not judge it; params_check does that. A missing text is read as
// an empty one, and choice 3 becomes 3 / 10 = 0.3.
puzzle_params *settings_apply(const option_item *items) {
    doz_params *p = record_new<doz_params>();
    p->w = decimal_value(items[0].text ? items[0].text : "");
    p->h = decimal_value(items[1].text ? items[1].text : "");
    p->wrapping = option_toggle(items[2]) ? 1 : 0;
    p->barrier_probability = static_cast<float>(items[3].value) / 10.0f;
    p->unique = option_toggle(items[4]) ? 1 : 0;
    return P.opaque(p);
}

// Returns null when the parameters will do, otherwise the message. full is for generating:
// desc_check passes false, because the demand for one solution has no meaning for a game that
// already exists.
const char *params_check(const puzzle_params *pp, bool full) {
    const doz_params *p = P(pp);
    if (p->w <= 0 || p->h <= 0) return "Width and height must both be greater than zero";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must both be not greather than 16";
    if (p->w == 1 && p->h == 1) return "At least one of width and height must be greater than one";
    if (p->barrier_probability < 0) return "Barrier probability may not be negative";
    if (p->barrier_probability > 1) return "Barrier probability may not be greater than 1";
    // A value that is not a number passes both range tests above, since every comparison with it
    // is false, and needs this test of its own.
    if (std::isnan(p->barrier_probability)) return "Barrier probability must be a number";
    // With a side of 2, the steps left and right (or up and down) from a tile reach the same
    // neighbour, so two edges join the same pair of tiles.
    if (full && p->unique && p->wrapping && (p->w == 2 || p->h == 2))
        return "No wrapping puzzle with a width or height of 2 can have a unique solution";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

doz_state *state_new(int w, int h, bool wrapping) {
    // Makes a blank grid that owns its tiles and holds the first reference to a new barrier
    // record. The wires and barriers are filled in by state_create.
    doz_state *s = record_new<doz_state>();
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->wrapping = wrapping ? 1 : 0;
    s->tiles = safe_array<unsigned char>(n);
    std::memset(s->tiles, 0, n);
    s->barriers = record_new<doz_barriers>();
    s->barriers->refcount = 1;
    s->barriers->sides = safe_array<unsigned char>(n);
    std::memset(s->barriers->sides, 0, n);
    return s;
}

// Positions of one game differ in their tiles and flags, never in the barriers, so the tiles are
// copied and the barrier record is shared.
doz_state *state_dup(const doz_state *s) {
    doz_state *t = record_new<doz_state>();
    *t = *s;
    const size_t n = static_cast<size_t>(s->w) * s->h;
    // The assignment above copied the pointer of the old position; it has to be replaced before
    // anything writes to the tiles or frees them.
    t->tiles = safe_array<unsigned char>(n);
    std::memcpy(t->tiles, s->tiles, n);
    t->barriers->refcount++;
    return t;
}

// Gives up one position. The barrier record goes with the last position that refers to it; a null
// position is ignored.
void state_release(doz_state *s) {
    if (!s) return;
    if (--s->barriers->refcount == 0) {
        safe_free(s->barriers->sides);
        safe_free(s->barriers);
    }
    safe_free(s->tiles);
    safe_free(s);
}

// Accepts one hexadecimal digit per tile in row order, each followed by any number of 'h' and 'v'
// marks, and nothing after the last. state_create reads the same form but does not report errors,
// so this test has to come first.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const int n = P(pp)->w * P(pp)->h;
    const char *p = desc;
    for (int i = 0; i < n; i++) {
        if (!*p) return "Game description shorter than expected";
        if (hex_value(*p) < 0) return "Game description contained unexpected character";
        p++;
        while (*p == 'h' || *p == 'v') p++;
    }
    if (*p) return "Game description longer than expected";
    return nullptr;
}

// Fills the tiles and the barriers from the text. In 'a5v' style, a 'v' puts a barrier on the
// right side of the tile before it, an 'h' one below it.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const doz_params *p = P(pp);
    const int w = p->w, h = p->h;
    doz_state *s = state_new(w, h, p->wrapping != 0);
    unsigned char *b = s->barriers->sides;
    const char *q = desc;
    for (int i = 0; i < w * h && *q; i++) {
        const int v = hex_value(*q++);
        s->tiles[i] = static_cast<unsigned char>(v < 0 ? 0 : v);
        const int x = i % w, y = i / w;
        for (; *q == 'h' || *q == 'v'; q++) {
            if (*q == 'v') {
                // Each barrier is entered on both tiles beside it, since flood and wire_joins look
                // only at the side they come from.
                b[i] |= R;
                b[y * w + step_x(w, x, R)] |= L;
            } else {
                b[i] |= D;
                b[step_y(h, y, D) * w + x] |= U;
            }
        }
    }
    if (s->wrapping) {
        // Walled in on every side, a wrapping grid plays as one that does
        // not wrap.
        bool open = false;
        for (int x = 0; x < w; x++)
            open = open || !(b[x] & U) || !(b[(h - 1) * w + x] & D);
        for (int y = 0; y < h; y++)
            open = open || !(b[y * w] & L) || !(b[y * w + w - 1] & R);
        s->wrapping = open ? 1 : 0;
    }
    // The step functions wrap on every grid, and flood and wire_joins never ask about wrapping.
    // These walls round the border are what keeps wires from joining across it.
    if (!s->wrapping) {
        for (int x = 0; x < w; x++) {
            b[x] |= U;
            b[(h - 1) * w + x] |= D;
        }
        for (int y = 0; y < h; y++) {
            b[y * w] |= L;
            b[y * w + w - 1] |= R;
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// Marks every tile the wires join to tile `start` (row-major index): a
// connection with no barrier across it reaches a neighbour that connects
// back.  Returns how many were marked.
int flood(const doz_state *s, int start, std::vector<unsigned char> &marked) {
    // A depth-first walk with its own stack. The wrapping flag plays no part; barriers alone stop
    // the walk.
    const int w = s->w, h = s->h;
    marked.assign(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack{start};
    // Tiles are marked when they go on the stack, not when they come off, so none is stacked or
    // counted twice. The start counts even if it has no wires, which callers must allow for.
    marked[start] = 1;
    int count = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        count++;
        const int x = i % w, y = i / w;
        for (const int d : DIRS) {
            if (!(s->tiles[i] & d) || (s->barriers->sides[i] & d)) continue;
            const int j = step_y(h, y, d) * w + step_x(w, x, d);
            if (marked[j] || !(s->tiles[j] & half(d))) continue;
            marked[j] = 1;
            stack.push_back(j);
        }
    }
    return count;
}

// Finished means that a flood from the first tile with wires reaches all tiles with wires. Blank
// tiles do not count, and a grid of blank tiles is finished. Only tiles that carry a wire can be
// reached from such a start, so the two counts are comparable.
bool connected_all(const doz_state *s) {
    const int n = s->w * s->h;
    int first = -1, wired = 0;
    for (int i = 0; i < n; i++)
        if (s->tiles[i] & 15) {
            if (first < 0) first = i;
            wired++;
        }
    if (first < 0) return true;
    std::vector<unsigned char> marked;
    return flood(s, first, marked) == wired;
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    // A move is an optional 'S' or 'J' and then records parted by ';': a letter and a tile, as in
    // "A2,3;L2,3", which turns a tile and then locks it. The records act in order on a copy; a
    // malformed one discards the copy and returns null, so the old position is never half changed.
    const doz_state *s0 = S(ps);
    const int w = s0->w, h = s0->h;
    doz_state *s = state_dup(s0);
    // Both flags describe the last move alone: a turn after a solve clears used_solve, and
    // completed is worked out again below.
    s->completed = s->used_solve = 0;
    const char *p = move;
    bool leading = false;
    if (*p == 'S' || *p == 'J') {
        if (*p == 'S') s->used_solve = 1;
        leading = true;
        p++;
        if (*p == ';') p++;
    }
    int records = 0;
    while (*p) {
        const char letter = *p++;
        int x, y;
        bool ok = letter == 'A' || letter == 'C' || letter == 'F' || letter == 'L';
        // The range test keeps x and y from reaching outside the tile array; they are read only
        // when the pair was parsed.
        ok = ok && decimal_pair_read(&p, &x, &y) && x >= 0 && x < w && y >= 0 && y < h;
        if (!ok) {
            state_release(s);
            return nullptr;
        }
        // L flips the lock and leaves the wires. A turn does the reverse: it writes the four wire
        // bits alone, so LOCKED is lost, and a locked tile that is turned needs an L afterwards to
        // be locked again.
        unsigned char &t = s->tiles[y * w + x];
        if (letter == 'L')
            t ^= LOCKED;
        else
            t = static_cast<unsigned char>(letter == 'A' ? acw(t & 15) : letter == 'C' ? cw(t & 15) : half(t & 15));
        records++;
        if (*p == ';') p++;
    }
    // 'S' and 'J' may stand alone, for instance when a shuffle happened to turn nothing. Without
    // them an empty move is refused.
    if (!leading && records == 0) {
        state_release(s);
        return nullptr;
    }
    s->completed = connected_all(s) ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// The solved tiles that aux gives, or false when it is not exactly one
// hexadecimal digit per tile, each a turn of the tile it stands for.
bool read_aux(const doz_state *s, const char *aux, std::vector<unsigned char> &target) {
    const int n = s->w * s->h;
    target.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; i++) {
        // The characters are read strictly in order, and the terminating zero has no hexadecimal
        // value, so a text that is too short ends the loop before anything behind it is read.
        const int v = hex_value(aux[i]);
        if (v < 0) return false;
        const int t = s->tiles[i] & 15;
        // A turn keeps the kind of a tile. A digit that is no turn of the starting tile belongs to
        // another grid and spoils the whole text.
        if (v != t && v != acw(t) && v != half(t) && v != cw(t)) return false;
        // Known tiles are aimed at locked, as doz_solve leaves the tiles it has decided.
        target[i] = static_cast<unsigned char>(v | LOCKED);
    }
    return aux[n] == '\0';
}

char *solve_move(const puzzle_state *ps0, const puzzle_state *ps, const char *aux,
                 const char **error) {
    // Takes the target from aux if that fits the starting position, otherwise from the solver, and
    // writes the records that lead from the current position to it. The text is read back by
    // move_apply.
    const doz_state *s0 = S(ps0), *s = S(ps);
    const int w = s->w, n = s->w * s->h;
    std::vector<unsigned char> target;
    if (!aux || !read_aux(s0, aux, target)) {
        target.assign(s0->tiles, s0->tiles + n);
        for (unsigned char &t : target) t &= 15;
        // Only a contradiction is an error. With a result of 0 the decided tiles are locked in
        // place, and the undecided ones go back to the way they stood at the start, unlocked.
        if (doz_solve(s0->w, s0->h, target.data(), s0->barriers->sides, s0->wrapping != 0) < 0) {
            *error = "No solution exists for this puzzle";
            return nullptr;
        }
    }
    std::string m = "S";
    char buf[40];
    for (int i = 0; i < n; i++) {
        const int cur = s->tiles[i], want = target[i];
        // Compares the wires and the lock together, so a tile that is right but not locked still
        // gets its L.
        if (cur == want) continue;
        const int x = i % w, y = i / w;
        // Unlock, turn, lock is the order of the records. A tile locked as 1 at 2,3 that should be
        // 4 gives ";L2,3;F2,3;L2,3".
        if (cur & LOCKED) {
            std::snprintf(buf, sizeof buf, ";L%d,%d", x, y);
            m += buf;
        }
        const int c = cur & 15, t = want & 15;
        // The first turn that fits is used. Symmetrical tiles may get one without need: 5 that
        // should be 5 gets 'F', which leaves it as it is. No letter is written when only the lock
        // differs.
        const char letter = acw(c) == t ? 'A' : cw(c) == t ? 'C' : half(c) == t ? 'F' : 0;
        if (letter) {
            std::snprintf(buf, sizeof buf, ";%c%d,%d", letter, x, y);
            m += buf;
        }
        if (want & LOCKED) {
            std::snprintf(buf, sizeof buf, ";L%d,%d", x, y);
            m += buf;
        }
    }
    return dup_string(m.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// An edge of the grid seen from one tile: (x, y) and a direction.  Sets of
// them are sorted trees ordered by x, then y, then direction.
struct grid_edge {
    int x, y, d;
};

// A strict order over all three fields, so two records compare equal only when they name the same
// edge from the same side. One edge seen from its two tiles is two different elements.
int edge_compare(const void *av, const void *bv) {
    const grid_edge *a = static_cast<const grid_edge *>(av), *b = static_cast<const grid_edge *>(bv);
    if (a->x != b->x) return a->x < b->x ? -1 : 1;
    if (a->y != b->y) return a->y < b->y ? -1 : 1;
    if (a->d != b->d) return a->d < b->d ? -1 : 1;
    return 0;
}

bool same_edge(const grid_edge &a, const grid_edge &b) { return a.x == b.x && a.y == b.y && a.d == b.d; }

// A set of edges whose elements live in a pool with one place per tile and
// direction, so the tree never holds a pointer that moves.
struct edge_set {
    int w;
    std::vector<grid_edge> pool;
    sorted_tree *tree;
    // One place for each of the four directions of each tile. The pool gets its full size here and
    // must not grow later, because the tree holds pointers into it.
    explicit edge_set(int w_, int h_) : w(w_), pool(static_cast<size_t>(4 * w_ * h_)), tree(tree_new(edge_compare)) {}
    ~edge_set() { tree_free(tree); }
    // A copy would share the tree with its original, point into the other's pool and free the tree
    // twice.
    edge_set(const edge_set &) = delete;
    edge_set &operator=(const edge_set &) = delete;
    void add(int x, int y, int d) {
        grid_edge &e = pool[static_cast<size_t>(4 * (y * w + x) + dir_index(d))];
        e = {x, y, d};
        tree_insert(tree, &e);
    }
    void remove(int x, int y, int d) {
        // The edge is found by its value through edge_compare, so a temporary key serves.
        // grow_tree also asks for edges that may not be in the set.
        const grid_edge key = {x, y, d};
        tree_remove(tree, &key);
    }
    int count() const { return tree_count(tree); }
    // Removes the element at an index and hands it out by value, so a later add that reuses its
    // place in the pool does not change what the caller holds.
    grid_edge take(int index) { return *static_cast<grid_edge *>(tree_remove_at(tree, index)); }
};

// The grid while it is being made. desc_generate calls grow_tree and make_unique until a tree is
// accepted, then notes the solution and the free edges, and calls jumble last. LOCKED bits in
// tiles are working marks of make_unique, and are cleared when it succeeds.
struct generator {
    int w, h;
    bool wrapping;
    rng *rs;
    std::vector<unsigned char> tiles;

    int at(int x, int y) const { return y * w + x; }
    int next_x(int x, int d) const { return step_x(w, x, d); }
    int next_y(int y, int d) const { return step_y(h, y, d); }
    // next_x and next_y wrap regardless, so this is asked before a step whose result is to be
    // trusted as a neighbour.
    bool can_step(int x, int y, int d) const { return wrapping || !leaves(w, h, x, y, d); }
    // Both ends of a wire are set here, and both removed in disconnect, so that in the tree a wire
    // is never seen from one side only.
    void connect(int x, int y, int d) {
        tiles[at(x, y)] |= d;
        tiles[at(next_x(x, d), next_y(y, d))] |= half(d);
    }
    void disconnect(int x, int y, int d) {
        tiles[at(x, y)] &= ~d;
        tiles[at(next_x(x, d), next_y(y, d))] &= ~half(d);
    }
    bool locked(int x, int y) const { return (tiles[at(x, y)] & LOCKED) != 0; }

    // A random spanning tree of wires grown from the centre tile, no tile
    // with four.
    void grow_tree() {
        // A second attempt starts here too, and this wipes the wires and locks that a given-up
        // tree has left.
        std::fill(tiles.begin(), tiles.end(), 0);
        // cand holds the edges that lead from a tile in the tree to one that has no wires yet.
        // Every step keeps that true, so each new wire adds one tile and cannot close a loop; the
        // loop ends when no such edge is left.
        edge_set cand(w, h);
        const int cx = w / 2, cy = h / 2;
        if (cx + 1 < w) cand.add(cx, cy, R);
        if (cy > 0) cand.add(cx, cy, U);
        if (cx > 0) cand.add(cx, cy, L);
        if (cy + 1 < h) cand.add(cx, cy, D);
        while (cand.count() > 0) {
            const grid_edge e = cand.take(rng_below(rs, cand.count()));
            const int x2 = next_x(e.x, e.d), y2 = next_y(e.y, e.d);
            connect(e.x, e.y, e.d);
            const int from = tiles[at(e.x, e.y)];
            // The tile now has three wires, and its missing direction is 15 less those it has: 15
            // - 7 = 8. Taking that edge out of the set is what prevents a tile with four.
            if (bit_count(from) == 3) cand.remove(e.x, e.y, 15 - from);
            // The new tile is part of the tree now. Edges from its neighbours towards it would
            // close a loop and have to go.
            for (const int d : DIRS) cand.remove(next_x(x2, d), next_y(y2, d), half(d));
            for (const int d : DIRS) {
                if (d == half(e.d) || !can_step(x2, y2, d)) continue;
                // A neighbour that has wires is already in the tree.
                if (tiles[at(next_x(x2, d), next_y(y2, d))]) continue;
                cand.add(x2, y2, d);
            }
        }
    }

    // Reshapes the undecided region that (sx, sy) lies in, whose side sd
    // faces a locked tile: adds a wire across its edge, breaks the loop
    // that wire closes at a random place, and locks the region.
    void perturb(int sx, int sy, int sd) {
        // Works in four steps: walk round the region, add one wire across its outline, find the
        // loop this makes and cut it elsewhere, then lock the region. The lock keeps the current
        // sweep of make_unique from reshaping the region again; the solver ignores it and sets new
        // ones.
        const int n = w * h;
        std::vector<grid_edge> perimeter;
        int x = sx, y = sy, d = sd;
        do {
            perimeter.push_back({x, y, d});
            // The walk goes along the outline with d pointing out of the region and d2 the way
            // forward. If forward is blocked, the same tile shows its next side. If forward is
            // free, the walk moves there, and when the tile beyond in direction d is free as well
            // it rounds that corner. With d = U it goes left and then up, where the blocked tile
            // now lies to the right, which is cw(U).
            const int d2 = acw(d);
            if (!can_step(x, y, d2) || locked(next_x(x, d2), next_y(y, d2))) {
                d = d2;
            } else {
                x = next_x(x, d2);
                y = next_y(y, d2);
                if (can_step(x, y, d) && !locked(next_x(x, d), next_y(y, d))) {
                    x = next_x(x, d);
                    y = next_y(y, d);
                    d = cw(d);
                }
            }
            // The walk round a region comes back to its start; this bound
            // only keeps a grid that could fool it from running for ever.
            if (static_cast<int>(perimeter.size()) > 4 * n + 4) return;
        } while (x != sx || y != sy || d != sd);

        // The shuffled copy chooses the wire; the outline itself is kept for the locking at the
        // end.
        std::vector<grid_edge> order = perimeter;
        shuffle_array(order.data(), static_cast<int>(order.size()), sizeof(grid_edge), rs);
        const grid_edge *added = nullptr;
        for (const grid_edge &e : order) {
            if (!can_step(e.x, e.y, e.d)) continue;
            const int a = tiles[at(e.x, e.y)] & 15, b = tiles[at(next_x(e.x, e.d), next_y(e.y, e.d))] & 15;
            // Passed over are edges that have a wire already and those that would give the tile on
            // either side all four.
            if ((a & e.d) || (a | e.d) == 15 || (b | half(e.d)) == 15) continue;
            added = &e;
            break;
        }
        // No place for a new wire: the region is left as it was, unlocked.
        if (!added) return;
        const grid_edge start = *added;
        connect(start.x, start.y, start.d);

        // Two walkers, one keeping to each hand, from the new wire; the
        // first back at its start has the loop in its path.
        struct walker {
            int x, y, d;
            std::vector<grid_edge> path;
        } walkers[2] = {{start.x, start.y, start.d, {}}, {start.x, start.y, start.d, {}}};
        const std::vector<grid_edge> *loop = nullptr;
        for (int steps = 0; !loop; steps++) {
            if (steps > 16 * n + 16) {
                disconnect(start.x, start.y, start.d);  // no loop found: leave the tree as it was
                return;
            }
            // The walkers take turns, even steps for the one that turns anticlockwise and odd
            // steps for the one that turns clockwise, so the search ends with whichever closes its
            // loop first.
            walker &k = walkers[steps & 1];
            const int nx = next_x(k.x, k.d), ny = next_y(k.y, k.d);
            const grid_edge back = {nx, ny, half(k.d)};
            // Going straight back over the last wire takes it off the path again. Excursions into
            // branches cancel out this way, and what stays is the loop itself.
            if (!k.path.empty() && same_edge(k.path.back(), back))
                k.path.pop_back();
            else
                k.path.push_back({k.x, k.y, k.d});
            k.x = nx;
            k.y = ny;
            // Starts from the way back and turns until a wire is met. At a dead end the fourth
            // turn is the way back itself, so a walker always finds a way on.
            k.d = half(k.d);
            for (int turn = 0; turn < 4; turn++) {
                k.d = (steps & 1) ? cw(k.d) : acw(k.d);
                if (tiles[at(k.x, k.y)] & k.d) break;
            }
            // The next step would be the new wire in its first direction, so the loop is complete.
            if (!k.path.empty() && same_edge(k.path[0], {k.x, k.y, k.d})) loop = &k.path;
        }
        if (loop->size() >= 2) {
            // Entry 0 is the wire just added, and cutting it would undo the change. For a loop of
            // 4 the index is rng_below(3) + 1, from 1 to 3. Cutting any wire of the loop keeps the
            // network joined.
            const grid_edge &cut = (*loop)[static_cast<size_t>(rng_below(rs, static_cast<int>(loop->size()) - 1) + 1)];
            disconnect(cut.x, cut.y, cut.d);
        }

        // Lock the region, column by column between its top and bottom
        // sides.
        std::sort(perimeter.begin(), perimeter.end(),
                  [](const grid_edge &a, const grid_edge &b) { return edge_compare(&a, &b) < 0; });
        // The sides are sorted by column, then row, then direction. An upper side opens a run of
        // rows and the next lower side closes it: U at row 2 and D at row 4 lock rows 2, 3 and 4.
        // U has to sort before D, or a region one tile high would not form a run.
        for (size_t i = 0; i < perimeter.size();) {
            const int col = perimeter[i].x;
            int top = -1;
            for (; i < perimeter.size() && perimeter[i].x == col; i++) {
                const grid_edge &e = perimeter[i];
                if (e.d == U) {
                    if (top < 0) top = e.y;
                } else if (e.d == D) {
                    // A lower side with no upper side before it belongs to a region that comes in
                    // over the top border, so the run starts at row 0. The matching case below
                    // runs to the last row.
                    for (int r = top < 0 ? 0 : top; r <= e.y; r++) tiles[at(col, r)] |= LOCKED;
                    top = -1;
                }
            }
            if (top >= 0)
                for (int r = top; r < h; r++) tiles[at(col, r)] |= LOCKED;
        }
    }

    // Reshapes the tree until the solver finds it alone; false when the
    // tree is to be given up.
    bool make_unique() {
        // The number of borders between decided and undecided tiles met in the last sweep; -1
        // before the first.
        int prev = -1;
        for (;;) {
            const int r = doz_solve(w, h, tiles.data(), nullptr, wrapping);
            // One solution: the lock bits have done their work and are removed, since the callers
            // expect plain wires.
            if (r > 0) {
                for (unsigned char &t : tiles) t &= 15;
                return true;
            }
            if (r < 0) return false;
            int count = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // After the solver, locked means decided. Each border between a decided tile
                    // and one that is not starts a perturb on the undecided side, facing the
                    // decided one. perturb locks as it goes, which changes what the rest of this
                    // sweep finds.
                    if (x + 1 < w && locked(x, y) != locked(x + 1, y)) {
                        if (locked(x, y))
                            perturb(x + 1, y, L);
                        else
                            perturb(x, y, R);
                        count++;
                    }
                    if (y + 1 < h && locked(x, y) != locked(x, y + 1)) {
                        if (locked(x, y))
                            perturb(x, y + 1, U);
                        else
                            perturb(x, y, D);
                        count++;
                    }
                }
            // The count has to fall from sweep to sweep: 6 then 4 goes on, 4 then 4 gives up. That
            // bounds the loop. When the solver decides nothing at all, the count is 0 twice and
            // the tree is dropped.
            if (prev != -1 && count >= prev) return false;
            prev = count;
        }
    }

    // Every tile with a wire on a loop (across the grid's edge only where it
    // wraps).
    std::vector<unsigned char> loop_tiles(graphloop_state *gl) {
        // Scans the current wires for loops, then asks about each wire in turn. A wire counts only
        // where both tiles carry it, which matters here because the tiles are already turned at
        // random.
        const int n = w * h;
        struct graph {
            const generator *g;
            int next[4];
            int count, pos;
        } ctx = {this, {0, 0, 0, 0}, 0, 0};
        // The protocol the loop finder uses: a vertex number starts its list and returns the first
        // neighbour, a negative number returns the next, and -1 says there are no more. The lambda
        // captures nothing, and its state travels in ctx.
        auto neighbours = [](int v, void *c) -> int {
            graph *q = static_cast<graph *>(c);
            if (v >= 0) {
                const generator *g = q->g;
                q->count = q->pos = 0;
                const int x = v % g->w, y = v / g->w;
                for (const int d : DIRS) {
                    if (!(g->tiles[v] & d) || !g->can_step(x, y, d)) continue;
                    const int j = g->at(g->next_x(x, d), g->next_y(y, d));
                    if (g->tiles[j] & half(d)) q->next[q->count++] = j;
                }
            }
            return q->pos < q->count ? q->next[q->pos++] : -1;
        };
        graphloop_scan(gl, n, neighbours, &ctx);
        std::vector<unsigned char> on(static_cast<size_t>(n), 0);
        for (int v = 0; v < n; v++)
            for (int u = neighbours(v, &ctx); u >= 0; u = neighbours(-1, &ctx))
                if (graphloop_edge_on_loop(gl, v, u)) on[v] = 1;
        return on;
    }

    // Turns all tiles at random, then turns again just those on loops until no loop remains, and
    // accepts the result only if it is not already joined up.
    void jumble() {
        const int n = w * h;
        graphloop_state *gl = graphloop_new(n);
        for (;;) {
            for (unsigned char &t : tiles) t = static_cast<unsigned char>(turned(t, rng_below(rs, 4)));
            bool again = false;
            // n + 1 is more than any count, so the first round cannot fail. If more tiles are on
            // loops than the round before, the attempt is dropped and all tiles are turned anew.
            for (int prev = n + 1;;) {
                const std::vector<unsigned char> on = loop_tiles(gl);
                int count = 0;
                for (int i = 0; i < n; i++)
                    if (on[i]) {
                        tiles[i] = static_cast<unsigned char>(turned(tiles[i], rng_below(rs, 4)));
                        count++;
                    }
                if (count == 0) break;
                if (count > prev) {
                    again = true;
                    break;
                }
                prev = count;
            }
            if (again) continue;
            // Counts inner edges where one tile has a wire and the other has none. Without a
            // single one, the grid could be the finished network, so it is turned once more.
            int mismatched = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const int t = tiles[at(x, y)];
                    if (x + 1 < w && !(t & R) != !(tiles[at(x + 1, y)] & L)) mismatched++;
                    if (y + 1 < h && !(t & D) != !(tiles[at(x, y + 1)] & U)) mismatched++;
                }
            if (mismatched > 0) break;
        }
        graphloop_free(gl);
    }
};

// Writes the solution to aux and returns the description. The order of the steps matters: the
// solution text and the edges open to barriers must both be taken before jumble turns the tiles.
char *desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const doz_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    const bool wrapping = p->wrapping != 0;
    generator g{w, h, wrapping, rs, std::vector<unsigned char>(static_cast<size_t>(n), 0)};
    do {
        g.grow_tree();
    } while (p->unique && !g.make_unique());

    // Barriers may go on any edge the solution leaves unused.
    edge_set cand(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int t = g.tiles[g.at(x, y)];
            // Looking only right and down meets each edge once. The last column and row take part
            // where the grid wraps.
            if (!(t & R) && (wrapping || x < w - 1)) cand.add(x, y, R);
            if (!(t & D) && (wrapping || y < h - 1)) cand.add(x, y, D);
        }
    std::string solution;
    static const char HEX[] = "0123456789abcdef";
    for (int i = 0; i < n; i++) solution += HEX[g.tiles[i] & 15];
    *aux = dup_string(solution.c_str());

    g.jumble();

    std::vector<unsigned char> barriers(static_cast<size_t>(n), 0);
    // Rounds down: 0.1 of 35 free edges is 3.5 and gives 3 barriers. As the probability is at most
    // 1, the set cannot run out in the loop below.
    const int count = static_cast<int>(p->barrier_probability * static_cast<float>(cand.count()));
    for (int k = 0; k < count; k++) {
        const grid_edge e = cand.take(rng_below(rs, cand.count()));
        barriers[g.at(e.x, e.y)] |= e.d;
        barriers[g.at(g.next_x(e.x, e.d), g.next_y(e.y, e.d))] |= half(e.d);
    }

    std::string desc;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = g.at(x, y);
            // One digit per tile, then its marks: "6vh" is a tile 6 with barriers to its right and
            // below. Left and upper sides are not written, because state_create enters each
            // barrier on both tiles.
            desc += HEX[g.tiles[i] & 15];
            if ((barriers[i] & R) && (wrapping || x < w - 1)) desc += 'v';
            if ((barriers[i] & D) && (wrapping || y < h - 1)) desc += 'h';
        }
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Interface

struct doz_ui {
    int org_x, org_y;  // the tile shown at grid position (i, j) is (i + org_x, j + org_y)
    int cx, cy;        // the centre tile, from which the lit network grows
    rng *r;            // for Shuffle, seeded from the clock
    unsigned char lock_mode;
    int w, h;          // the grid's size, to judge a restored text by
};

struct doz_view {
    int w, h, tile;
    int *keys;  // (w + 2) x (h + 2): the grid and a ring of cells round it
    // The keys of the frame being put together. view_redraw compares them with keys, which holds
    // what is on the canvas, and draws only the cells that differ.
    int *next;
};

constexpr record_cast<doz_ui, puzzle_ui> UI;
constexpr record_cast<doz_view, puzzle_view> V;

// The centre is the same tile that grow_tree starts from.
puzzle_ui *ui_create(const puzzle_state *ps) {
    const doz_state *s = S(ps);
    doz_ui *ui = record_new<doz_ui>();
    ui->w = s->w;
    ui->h = s->h;
    ui->cx = s->w / 2;
    ui->cy = s->h / 2;
    void *seed = nullptr;
    int len = 0;
    clockSeed(&seed, &len);
    ui->r = rng_new(seed, len);
    // The generator has been set up from the seed by now, and the seed's memory belongs to this
    // function.
    safe_free(seed);
    return UI.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    rng_free(UI(pu)->r);
    safe_free(pu);
}

// Writes the display offset and the centre in the exact form that ui_restore reads. The lock mode
// and the random generator are not saved.
char *ui_save(const puzzle_ui *pu) {
    const doz_ui *ui = UI(pu);
    char buf[64];
    std::snprintf(buf, sizeof buf, "O%d,%d;C%d,%d", ui->org_x, ui->org_y, ui->cx, ui->cy);
    return dup_string(buf);
}

// Takes the display offset and the centre from a saved text, only when all
// four numbers read and lie in the grid.
void ui_restore(puzzle_ui *pu, const char *text) {
    doz_ui *ui = UI(pu);
    if (!text) return;
    const char *p = text;
    // All four numbers are collected and tested before any is stored, so a text that fails leaves
    // the record unchanged.
    int v[4];
    if (*p++ != 'O' || !decimal_pair_read(&p, &v[0], &v[1]) || *p++ != ';' || *p++ != 'C' ||
        !decimal_pair_read(&p, &v[2], &v[3]))
        return;
    // Even places are columns and are held to w, odd ones are rows and are held to h.
    for (int k = 0; k < 4; k++)
        if (v[k] < 0 || v[k] >= (k % 2 ? ui->h : ui->w)) return;
    ui->org_x = v[0];
    ui->org_y = v[1];
    ui->cx = v[2];
    ui->cy = v[3];
}

// The button codes are those that input_to_move answers to, and 'L' is also the one key_lit knows.
key_binding *key_list(const puzzle_params *, int *n) {
    key_binding *keys = safe_array<key_binding>(2);
    keys[0] = {dup_string("Shuffle"), 'J'};
    keys[1] = {dup_string("Lock"), 'L'};
    *n = 2;
    return keys;
}

bool key_lit(const puzzle_ui *ui, int button) { return button == 'L' && UI(ui)->lock_mode; }

// Line widths: lt for a barrier's or wire's half-width steps, lh the part
// of a grid line on a tile's right and bottom.
int line_thick(int t) { return (t + 128) / 48; }
// With t = 32, line_thick gives 160 / 48 = 3 and this gives 160 / 96 = 1: a grid line takes 1
// pixel at the end of one cell and 3 - 1 = 2 at the start of the next.
int line_half(int t) { return (t + 128) / 96; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const doz_state *s = S(ps);
    doz_ui *ui = UI(pu);
    const int t = V(pv)->tile;
    // Shift and similar bits are taken off so that they do not hide the button.
    const int b = button & ~INPUT_MOD_MASK;
    char buf[48];
    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        // A tile size that is not set yet would divide by zero below.
        if (t <= 0) return nullptr;
        const int lt = line_thick(t);
        // Measured from the first pixel inside the first tile: the margin of half a tile and the
        // line before it. With t = 32 that is 19, so x = 90 gives 71, column 71 / 32 = 2.
        const int px = x - lt - t / 2, py = y - lt - t / 2;
        // The negative values must be caught first, since integer division would round a small one
        // to column 0.
        if (px < 0 || py < 0 || px / t >= s->w || py / t >= s->h) return nullptr;
        // The last lt pixels of each step are grid line and belong to no tile.
        if (px % t >= t - lt || py % t >= t - lt) return nullptr;
        // From the place on the screen to the tile shown there, the reverse of the offset in
        // doz_ui.
        const int tx = (px / t + ui->org_x) % s->w, ty = (py / t + ui->org_y) % s->h;
        const bool locked = (s->tiles[ty * s->w + tx] & LOCKED) != 0;
        // Comes before the test for a locked tile; after it, a locked tile could never be
        // unlocked.
        if (b == INPUT_PRESS_SECONDARY && ui->lock_mode) {
            std::snprintf(buf, sizeof buf, "L%d,%d", tx, ty);
            return dup_string(buf);
        }
        if (locked) return nullptr;
        std::snprintf(buf, sizeof buf, "%c%d,%d", b == INPUT_PRESS_SECONDARY ? 'C' : 'A', tx, ty);
        return dup_string(buf);
    }
    if (b == 'J') {
        std::string m = "J";
        // Locked tiles are left out, as a turn in move_apply would also take their lock away. k
        // counts quarter turns as in turned(): 1 is 'A', 2 is 'F', 3 is 'C', and 0 writes nothing.
        for (int i = 0; i < s->w * s->h; i++) {
            if (s->tiles[i] & LOCKED) continue;
            const int k = rng_below(ui->r, 4);
            if (k == 0) continue;
            std::snprintf(buf, sizeof buf, ";%c%d,%d", "AFC"[k - 1], i % s->w, i / s->w);
            m += buf;
        }
        return dup_string(m.c_str());
    }
    if (b == 'L') {
        // Changes the interface only. No move text is returned, so the position stays as it is.
        ui->lock_mode = !ui->lock_mode;
        return ui_update();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order is that of the grey values in colour_table; a new colour needs a value at the same
    // place there.
    COL_BACKGROUND,
    COL_LOCKED,
    COL_GRID,
    COL_WIRE,       // outlines, wires cut off from the centre, the centre box
    COL_ENDPOINT,   // an end point cut off from the centre
    COL_POWERED,    // wires and end points joined to the centre
    COL_BARRIER,
    COL_ERROR,      // wires on a loop, or running into a barrier from a locked tile
    NCOLOURS
};

// Key bits of a drawn cell.
enum {
    // The lowest four bits of a key are the barrier sides of the cell, as direction bits. Corners
    // take bits 4 to 7, the wires 9 to 16, the box 17 and 18, the stubs 19 to 26 and the lock 28.
    // Two cells with equal keys look the same, so whatever affects the picture must have its bits
    // here.
    KEY_CORNER_TR = 16,
    KEY_CORNER_TL = 32,
    KEY_CORNER_BL = 64,
    KEY_CORNER_BR = 128,
    KEY_WIRE_SHIFT = 9,   // two bits per direction: the state of the tile's own wire
    KEY_BOX_SHIFT = 17,
    KEY_STUB_SHIFT = 19,  // two bits per side: a neighbour's wire coming in
    KEY_LOCKED = 1 << 28,
};
// 0 stands for no wire, so the four cases fit the two bits each direction has.
enum { WIRE_PLAIN = 1, WIRE_POWERED = 2, WIRE_ERROR = 3 };
enum { BOX_END = 1, BOX_POWERED_END = 2, BOX_CENTRE = 3 };

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    *w = 2 * (t / 2) + P(pp)->w * t + line_thick(t);
    *h = 2 * (t / 2) + P(pp)->h * t + line_thick(t);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int t) { V(v)->tile = t; }

float *colour_table(void *, int *n) {
    // One grey per colour, in the order of the COL_ names, from 0 for black to 1 for white.
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.5f, 0.0f, 0.25f, 0.75f, 0.25f, 0.5f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const doz_state *s = S(ps);
    doz_view *v = record_new<doz_view>();
    v->w = s->w;
    v->h = s->h;
    v->tile = TILE_PREFERRED;
    // The extra ring lets barriers and stubs at the border spill over the edge of the grid.
    const size_t cells = static_cast<size_t>(s->w + 2) * (s->h + 2);
    v->keys = safe_array<int>(cells);
    v->next = safe_array<int>(cells);
    // No composed key has its sign bit set, so -1 differs from each of them and every cell is
    // drawn the first time.
    for (size_t i = 0; i < cells; i++) v->keys[i] = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->keys);
    safe_free(V(pv)->next);
    safe_free(pv);
}

// The wires of a tile as one polygon: the union of the arms in `dirs`, each
// a band of half-width r reaching `reach` from the centre.
void draw_arms(canvas *cv, int cx, int cy, int r, int reach, int dirs, int colour) {
    // Room for 12 points: the four corners of the middle square and two for each of four arms.
    int pts[24];
    int n = 0;
    auto point = [&](int x, int y) {
        pts[2 * n] = x;
        pts[2 * n + 1] = y;
        n++;
    };
    // The outline goes clockwise from the upper left corner, and each arm is put in between the
    // two corners it grows from. Changing the order would make the polygon cross itself.
    point(cx - r, cy - r);
    if (dirs & U) {
        point(cx - r, cy - reach);
        point(cx + r, cy - reach);
    }
    point(cx + r, cy - r);
    if (dirs & R) {
        point(cx + reach, cy - r);
        point(cx + reach, cy + r);
    }
    point(cx + r, cy + r);
    if (dirs & D) {
        point(cx + r, cy + reach);
        point(cx - r, cy + reach);
    }
    point(cx - r, cy + r);
    if (dirs & L) {
        point(cx - reach, cy + r);
        point(cx - reach, cy - r);
    }
    canvas_polygon(cv, pts, n, colour, colour);
}

void draw_square(canvas *cv, int cx, int cy, int r, int fill, int outline) {
    const int pts[8] = {cx - r, cy - r, cx + r, cy - r, cx + r, cy + r, cx - r, cy + r};
    canvas_polygon(cv, pts, 4, fill, outline);
}

// The loop finder's view of a position: a wire joins two tiles when both
// carry it and no barrier lies across it.
struct wire_graph {
    const doz_state *s;
    int next[4];
    int count, pos;
};

// Returns the tile joined to tile i in direction d, or -1. The same three conditions as in flood
// hold: a wire here, no barrier, a wire back.
int wire_joins(const doz_state *s, int i, int d) {
    if (!(s->tiles[i] & d) || (s->barriers->sides[i] & d)) return -1;
    const int x = i % s->w, y = i / s->w;
    const int j = step_y(s->h, y, d) * s->w + step_x(s->w, x, d);
    return (s->tiles[j] & half(d)) ? j : -1;
}

// The callback for graphloop_scan, with the same protocol as the one in loop_tiles: a tile number
// starts the list, a negative number continues it, -1 ends it.
int wire_neighbour(int v, void *ctx) {
    wire_graph *g = static_cast<wire_graph *>(ctx);
    if (v >= 0) {
        g->count = g->pos = 0;
        for (const int d : DIRS) {
            const int j = wire_joins(g->s, v, d);
            if (j >= 0) g->next[g->count++] = j;
        }
    }
    return g->pos < g->count ? g->next[g->pos++] : -1;
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    // Works in two passes. The first describes each cell, with what its neighbours draw into it,
    // as one integer; the second draws the cells whose integer has changed. Between them nothing
    // is drawn, since a cell's key is complete only when all its neighbours have been handled.
    doz_view *v = V(pv);
    const doz_state *s = S(ps);
    const doz_ui *ui = UI(pu);
    const int w = s->w, h = s->h, n = w * h, t = v->tile;
    const int lt = line_thick(t), lh = line_half(t);
    // Without an interface record the grid is shown without offset and the middle tile is the
    // centre.
    const int ox = ui ? ui->org_x : 0, oy = ui ? ui->org_y : 0;
    const int centre = ui ? ui->cy * w + ui->cx : (h / 2) * w + w / 2;

    std::vector<unsigned char> active;
    // active marks the tiles joined to the centre; lit is their number for the status line.
    const int lit = flood(s, centre, active);
    graphloop_state *gl = graphloop_new(n);
    wire_graph graph = {s, {0, 0, 0, 0}, 0, 0};
    graphloop_scan(gl, n, wire_neighbour, &graph);

    const int stride = w + 2;
    int *next = v->next;
    // The bits are only ever added below, so the frame has to start from zero.
    std::fill(next, next + static_cast<size_t>(stride) * (h + 2), 0);
    auto key = [&](int i, int j) -> int * {
        if (i < -1 || i > w || j < -1 || j > h) return nullptr;
        return &next[(j + 1) * stride + (i + 1)];
    };
    auto add = [&](int i, int j, int bits) {
        if (int *k = key(i, j)) *k |= bits;
    };
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            // Cell (i, j) on the screen shows tile (tx, ty). Keys are kept by cell, while tiles,
            // barriers and loops are looked up by tile.
            const int tx = (i + ox) % w, ty = (j + oy) % h, ti = ty * w + tx;
            const int tile = s->tiles[ti], bars = s->barriers->sides[ti];
            for (const int d : DIRS) {
                if (!(bars & d)) continue;
                add(i, j, d);
                // The cell beyond is found without wrapping, so a bar at the border falls into the
                // ring instead of the opposite side of the grid.
                const int bi = i + dx_of(d), bj = j + dy_of(d);
                add(bi, bj, half(d));
                // The cells that meet the bar's two ends corner to corner.
                if (d == R || d == L) {
                    const int a = d == R ? i : i - 1;  // the column left of the bar
                    add(a, j - 1, KEY_CORNER_BR);
                    add(a + 1, j - 1, KEY_CORNER_BL);
                    add(a, j + 1, KEY_CORNER_TR);
                    add(a + 1, j + 1, KEY_CORNER_TL);
                } else {
                    const int a = d == D ? j : j - 1;  // the row above the bar
                    add(i - 1, a, KEY_CORNER_BR);
                    add(i - 1, a + 1, KEY_CORNER_TR);
                    add(i + 1, a, KEY_CORNER_BL);
                    add(i + 1, a + 1, KEY_CORNER_TL);
                }
            }
            for (const int d : DIRS) {
                if (!(tile & d)) continue;
                const int tj = step_y(h, ty, d) * w + step_x(w, tx, d);
                const int joined = wire_joins(s, ti, d);
                int state;
                // Error comes first, so a wire on a loop is shown as such even if the centre
                // reaches it. A locked tile is also in error where its wire runs into a barrier or
                // into a locked neighbour with no wire back.
                if ((joined >= 0 && graphloop_edge_on_loop(gl, ti, joined)) ||
                    ((tile & LOCKED) && ((bars & d) || ((s->tiles[tj] & LOCKED) && !(s->tiles[tj] & half(d))))))
                    state = WIRE_ERROR;
                else if (active[ti])
                    state = WIRE_POWERED;
                else
                    state = WIRE_PLAIN;
                // Two bits per direction. A powered wire to the right, direction index 0, puts 2
                // << 9 in its own cell and 2 << 23 in the cell to the right, where it comes in
                // from the left, index 2.
                add(i, j, state << (KEY_WIRE_SHIFT + 2 * dir_index(d)));
                add(i + dx_of(d), j + dy_of(d), state << (KEY_STUB_SHIFT + 2 * dir_index(half(d))));
            }
            // The centre box takes the place of an end point when the centre has a single wire.
            int box = 0;
            if (ti == centre)
                box = BOX_CENTRE;
            else if (bit_count(tile & 15) == 1)
                box = active[ti] ? BOX_POWERED_END : BOX_END;
            add(i, j, box << KEY_BOX_SHIFT);
            if (tile & LOCKED) add(i, j, KEY_LOCKED);
        }
    graphloop_free(gl);

    for (int j = -1; j <= h; j++)
        for (int i = -1; i <= w; i++) {
            const int k = *key(i, j);
            int &stored = v->keys[(j + 1) * stride + (i + 1)];
            // This comparison saves most of the drawing: a cell is left alone unless its key has
            // changed.
            if (k == stored) continue;
            stored = k;
            // The cell's upper left pixel, with its share of the grid line: 1 + 16 = 17 for the
            // first cell at t = 32. Its inside begins lt - lh = 2 further on, at 19, where
            // input_to_move starts to count.
            const int x0 = lh + t / 2 + i * t, y0 = lh + t / 2 + j * t;
            int clip_x = x0, clip_w = t, clip_y = y0, clip_h = t;
            // Ring cells are cut to the strip a barrier's outline can reach. At t = 32 that is 3
            // pixels before the grid and 4 after it, the same as b and a in the barrier pass
            // below.
            if (i < 0) {
                clip_x = x0 + t - lh - (lt + 1) / 2;
                clip_w = x0 + t - clip_x;
            } else if (i == w) {
                clip_w = lt + (lt + 1) / 2 - lh;
            }
            if (j < 0) {
                clip_y = y0 + t - lh - (lt + 1) / 2;
                clip_h = y0 + t - clip_y;
            } else if (j == h) {
                clip_h = lt + (lt + 1) / 2 - lh;
            }
            canvas_clip(cv, clip_x, clip_y, clip_w, clip_h);
            // Rectangles cut to the cell, so that nothing is drawn outside
            // the ring's narrow cells.
            auto fill = [&](int x, int y, int fw, int fh, int colour) {
                const int x1 = std::max(x, clip_x), y1 = std::max(y, clip_y);
                const int x2 = std::min(x + fw, clip_x + clip_w), y2 = std::min(y + fh, clip_y + clip_h);
                if (x2 > x1 && y2 > y1) canvas_fill_rect(cv, x1, y1, x2 - x1, y2 - y1, colour);
            };
            fill(clip_x, clip_y, clip_w, clip_h, (k & KEY_LOCKED) ? COL_LOCKED : COL_BACKGROUND);

            // Each cell draws its own share of the lines round it. The tests leave out the outer
            // sides of the ring, where there is no line.
            if (i >= 0) fill(x0, y0, lt - lh, t, COL_GRID);
            if (j >= 0) fill(x0, y0, t, lt - lh, COL_GRID);
            if (i < w) fill(x0 + t - lh, y0, lh, t, COL_GRID);
            if (j < h) fill(x0, y0 + t - lh, t, lh, COL_GRID);

            const int cx = x0 + (t + 1) / 2, cy = y0 + (t + 1) / 2;
            auto wire_colour = [](int state) {
                return state == WIRE_POWERED ? COL_POWERED : state == WIRE_ERROR ? COL_ERROR : COL_WIRE;
            };
            // A neighbour's wire crossing the grid line into this tile.
            for (const int d : DIRS) {
                const int di = dir_index(d);
                const int in = (k >> (KEY_STUB_SHIFT + 2 * di)) & 3;
                // When the tile has a wire of its own on that side, its arm covers the grid line
                // and the stub is not needed.
                if (!in || ((k >> (KEY_WIRE_SHIFT + 2 * di)) & 3)) continue;
                // A broad dark band first, then a narrower one in the wire's colour, which leaves
                // a dark outline. At t = 32 they are 11 and 5 pixels wide.
                for (int pass = 0; pass < 2; pass++) {
                    const int r = pass == 0 ? 2 * lt - 1 : lt - 1;
                    const int colour = pass == 0 ? COL_WIRE : wire_colour(in);
                    if (d == L) fill(x0, cy - r, lt - lh, 2 * r + 1, colour);
                    if (d == R) fill(x0 + t - lh, cy - r, lh, 2 * r + 1, colour);
                    if (d == U) fill(cx - r, y0, 2 * r + 1, lt - lh, colour);
                    if (d == D) fill(cx - r, y0 + t - lh, 2 * r + 1, lh, colour);
                }
            }
            int all = 0, powered = 0, errors = 0;
            for (const int d : DIRS) {
                const int state = (k >> (KEY_WIRE_SHIFT + 2 * dir_index(d))) & 3;
                if (state) all |= d;
                if (state == WIRE_POWERED) powered |= d;
                if (state == WIRE_ERROR) errors |= d;
            }
            // One pixel more than half a tile, so that arms meet the edge of the cell for odd
            // sizes too; the clip takes off the rest.
            const int reach = (t + 1) / 2 + 1;
            // The outline of all arms goes down before the cores. Errors come last and so win in
            // the middle square, where the arms overlap.
            if (all) draw_arms(cv, cx, cy, 2 * lt - 1, reach, all, COL_WIRE);
            if (powered) draw_arms(cv, cx, cy, lt - 1, reach, powered, COL_POWERED);
            if (errors) draw_arms(cv, cx, cy, lt - 1, reach, errors, COL_ERROR);

            const int box = (k >> KEY_BOX_SHIFT) & 3;
            if (box) {
                // Two squares make a box with an outline: at t = 32 the half sides are 9 and 7.
                draw_square(cv, cx, cy, static_cast<int>(0.24 * t + lt - 1), COL_WIRE, COL_WIRE);
                const int inside = box == BOX_CENTRE ? COL_WIRE : box == BOX_POWERED_END ? COL_POWERED : COL_ENDPOINT;
                draw_square(cv, cx, cy, static_cast<int>(0.24 * t), inside, COL_WIRE);
            }

            // Barriers come after wires and boxes and lie on top of them. The outline pass covers
            // all sides and corners before the core pass, or the outline of one bar would cut
            // through the core of another.
            for (int pass = 0; pass < 2; pass++) {
                // a is the width on the left and upper sides, b on the right and lower ones. They
                // differ as the shares of the grid line do; together the two cells beside a bar
                // draw its full width.
                const int a = pass == 0 ? lt - lh + (lt + 1) / 2 : lt - lh;
                const int b = pass == 0 ? lh + (lt + 1) / 2 : lh;
                const int colour = pass == 0 ? COL_WIRE : COL_BARRIER;
                if (k & L) fill(x0, y0, a, t, colour);
                if (k & U) fill(x0, y0, t, a, colour);
                if (k & R) fill(x0 + t - b, y0, b, t, colour);
                if (k & D) fill(x0, y0 + t - b, t, b, colour);
                if (k & KEY_CORNER_TL) fill(x0, y0, a, a, colour);
                if (k & KEY_CORNER_TR) fill(x0 + t - b, y0, b, a, colour);
                if (k & KEY_CORNER_BL) fill(x0, y0 + t - b, a, b, colour);
                if (k & KEY_CORNER_BR) fill(x0 + t - b, y0 + t - b, b, b, colour);
            }
            canvas_unclip(cv);
            canvas_mark_dirty(cv, clip_x, clip_y, clip_w, clip_h);
        }

    // The status: finished or not, and how much of the network the centre
    // reaches.
    int wired = 0;
    for (int i = 0; i < n; i++)
        if (s->tiles[i] & 15) wired++;
    std::string status = s->used_solve ? "Auto-solved. " : s->completed ? "COMPLETED! " : "";
    // With a blank centre, flood still counts that one tile, and the figures would mean nothing.
    if (s->tiles[centre] & 15) {
        // The count is left out when every wired tile is reached and there is already a word to
        // show; otherwise it follows, as in "Active: 20/25".
        if (lit < wired || status.empty()) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "Active: %d/%d", lit, wired);
            status += buf;
        }
    }
    canvas_set_status(cv, status.c_str());
}

}  // namespace

// The table through which the engine reaches this puzzle. The entries are matched by position, so
// their order must be that of puzzle_ops. The parameter record holds no pointers that this code
// allocates, so the general record_copy and record_free serve for it, while positions need their
// own because of the shared barriers.
const puzzle_ops doz = {
    "Doz",                      // title
    "games.doz",                // help_key
    "doz",                      // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<doz_params, puzzle_params>,  // params_copy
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
    ui_save,                    //
    ui_restore,                 //
    key_list,                   //
    puzzle_no_ui_after_change,  // ui_after_change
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
    key_lit,                    //
    outcome,                    //
    0,                          // reserved
    nullptr,                    // print_extent
    nullptr,                    // print_draw
    1,                          // wants_status_line
    0,                          // is_clocked
    puzzle_timing_running,      // game_timing_state
    PF_ALT_BUTTON,              // behaviour_flags
};
