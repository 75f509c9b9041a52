// Bridges: numbered islands on a grid, to be joined by straight bridges.
// The solver works by deduction alone in three stages of growing strength,
// which grade the generator's puzzles; the generator grows a random network
// of islands and bridges from one island and keeps it when the asked stage,
// and not the one below, solves it.
#include "puzzles/bridges.h"

#include <algorithm>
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
#include "lib/loops.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 24;
const int MAX_SIDE = 15;
const int SOLVE_ALL = 10;  // a level that runs every stage

const uint32_t ISLAND = BRIDGES_ISLAND;
const uint32_t VERT = BRIDGES_VERT;
const uint32_t HORIZ = BRIDGES_HORIZ;
const uint32_t MARK_V = BRIDGES_MARK_V;
const uint32_t MARK_H = BRIDGES_MARK_H;
const uint32_t NOLINE_V = BRIDGES_NOLINE_V;
const uint32_t NOLINE_H = BRIDGES_NOLINE_H;
const uint32_t WARNING = BRIDGES_WARNING;
const uint32_t VISITED = BRIDGES_VISITED;
const uint32_t DONE = BRIDGES_DONE;

// P and S turn the engine's opaque handles into this game's records when called, and P.opaque or
// S.opaque goes the other way. Nothing is copied by the cast, so a change made through the result
// is a change to the engine's object.
constexpr record_cast<bridges_params, puzzle_params> P;
constexpr record_cast<bridges_state, puzzle_state> S;

// The flags of one orientation: a slot is vertical when it steps along y.
struct orientation {
    // Flags that belong to one direction. Code that handles rows and columns alike picks one of
    // the two constants below and reads its flags from there, so a new per-direction flag belongs
    // in this record too.
    uint32_t line, mark, noline, crossing;
};
const orientation VERTICAL = {VERT, MARK_V, NOLINE_V, HORIZ};
const orientation HORIZONTAL = {HORIZ, MARK_H, NOLINE_H, VERT};
const orientation &orient(const bridges_slot &sl) { return sl.dy ? VERTICAL : HORIZONTAL; }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Bridges is played on a grid with numbered islands on some of its squares. "
    "Join the islands with bridges so that:\n\n"
    "- every bridge runs straight along a row or a column between two islands;\n"
    "- no more bridges than the game allows (two in the usual games) run side by "
    "side between the same two islands;\n"
    "- no two bridges cross;\n"
    "- the number on each island tells how many bridges end at it;\n"
    "- all the islands end up joined into one network.\n\n"
    "Some games also forbid loops: then no closed circuit of bridges may form.\n\n"
    "Drag from an island towards another to lay a bridge between them; drag again "
    "to add a second one, and once more to take them away. Tap an island to mark "
    "it done: its lines are then closed to new bridges. A long tap and drag marks "
    "the way between two islands as holding no bridge. Islands that cannot be "
    "satisfied, and loops where they are forbidden, are shown in grey. The Grid "
    "key shows where bridges could run.";

// The generator values set here (30 percent islands, expansion 10) are the starting point for the
// default game and the presets. At 7x7 that share gives 49 * 30 / 100 = 14 islands to aim at.
puzzle_params *params_new(int w, int h, int difficulty) {
    bridges_params *p = record_new<bridges_params>();
    p->w = w;
    p->h = h;
    p->maxb = 2;
    p->islands = 30;
    p->expansion = 10;
    p->allowloops = 1;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(7, 7, 2); }

const char *const DIFFICULTY_NAMES[] = {"easy", "medium", "hard"};

// Index i runs over three sizes times three difficulties: i = 5 gives sizes[1] = 10 and difficulty
// 2, so "10x10 hard". Outside 0 to 8 it returns false and leaves both outputs untouched.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[] = {7, 10, 15};
    if (i < 0 || i > 8) return false;
    const int size = sizes[i / 3], diff = i % 3;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d %s", size, size, DIFFICULTY_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(size, size, diff);
    return true;
}

// The number at *p, its digits skipped.
int read_number(const char *&p) {
    const char *end;
    const int v = decimal_value(p, &end);
    p = digits_end(end);
    return v;
}

// Fields are read in one fixed order, and a letter out of its place ends the recognised part: in
// "7x7m2i30" the i comes after m and is ignored. A field that is missing keeps the value already
// in the record, so the short text "7x7m2" leaves islands, expansion and difficulty as they were.
void params_parse(puzzle_params *pp, const char *text) {
    bridges_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'i') p->islands = read_number(++s);
    if (*s == 'e') p->expansion = read_number(++s);
    if (*s == 'm') p->maxb = read_number(++s);
    // Unlike the other fields this one is reset first, because the text has a letter just for the
    // forbidding case: no L means loops are allowed.
    p->allowloops = 1;
    if (*s == 'L') {
        p->allowloops = 0;
        s++;
    }
    if (*s == 'd') p->difficulty = read_number(++s);
}

// The full form of the default game is "7x7i30e10m2d2", the short one "7x7m2". The short form
// leaves out what serves the generator alone; bridge limit and loop rule stay because they change
// which positions count as solved. The order of fields must stay the one params_parse expects.
char *params_format(const puzzle_params *pp, bool full) {
    const bridges_params *p = P(pp);
    char buf[96];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%di%de%dm%d%sd%d", p->w, p->h, p->islands, p->expansion,
                      p->maxb, p->allowloops ? "" : "L", p->difficulty);
    else
        std::snprintf(buf, sizeof buf, "%dx%dm%d%s", p->w, p->h, p->maxb,
                      p->allowloops ? "" : "L");
    return dup_string(buf);
}

// An index within 0 .. n - 1, the nearest one for anything outside.
int clamp_index(int i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : i; }

// Positions 2 to 6 in this list are a contract with settings_apply, which reads the items back by
// index. Width and height take the first two places through grid_size_form.
option_item *settings_form(const puzzle_params *pp) {
    const bridges_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 5);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Medium:Hard"),
                clamp_index(p->difficulty, 3)};
    items[3] = {"Allow loops", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->allowloops != 0);
    items[4] = {"Max. bridges per direction", OPT_CHOICE, const_cast<char *>(":1:2:3:4"),
                clamp_index(p->maxb - 1, 4)};
    // Choice i stands for 5 * i + 5 percent, so 30 maps to index 5. A share between two choices
    // shows as the lower one, 12 as 10%, and a share below 5 would give index -1, which the clamp
    // turns into 0.
    items[5] = {"% of island squares", OPT_CHOICE, const_cast<char *>(":5%:10%:15%:20%:25%:30%"),
                clamp_index(p->islands / 5 - 1, 6)};
    items[6] = {"Expansion factor", OPT_CHOICE,
                const_cast<char *>(":0%:10%:20%:30%:40%:50%:60%:70%:80%:90%:100%"),
                clamp_index(p->expansion / 10, 11)};
    return items;
}

// Undoes the index arithmetic of settings_form: bridge choice 1 becomes 2 bridges, island choice 5
// becomes 30 percent, expansion choice 1 becomes 10. Missing width or height text is read as an
// empty string, and range checks are left to params_check.
puzzle_params *settings_apply(const option_item *items) {
    bridges_params *p = record_new<bridges_params>();
    p->w = decimal_value(items[0].text ? items[0].text : "");
    p->h = decimal_value(items[1].text ? items[1].text : "");
    p->difficulty = items[2].value;
    p->allowloops = option_toggle(items[3]) ? 1 : 0;
    p->maxb = items[4].value + 1;
    p->islands = 5 * items[5].value + 5;
    p->expansion = 10 * items[6].value;
    return P.opaque(p);
}

// The number of islands the generator aims at.
int island_target(const bridges_params *p) {
    // Percentages are applied in whole numbers: 7 * 7 * 30 = 1470 gives 14 islands. A product
    // below 400 would mean fewer than four islands and is raised to 3, so 5 * 5 * 10 = 250 also
    // gives 3.
    const int share = p->w * p->h * p->islands;
    return share >= 400 ? share / 100 : 3;
}

// Sets for which the generator never finds a puzzle: every attempt is
// either too easy for the difficulty or beyond it.  Above three islands a
// medium puzzle must fail at easy; with loops allowed the second stage then
// has nothing to work with on four islands, nor ever with single bridges
// (its one rule is the first stage's own there).  The rest was measured
// (no game in a minute of attempts, where the bounds next to them give
// games): single bridges on five islands or fewer are never hard, nor
// medium without loops; hard ones never come with every island as far out
// as it can go (expansion 100), nor, without loops, on grids three squares
// wide, small grids or with few islands; medium ones without loops and
// with expansion 100 not on narrow or small grids or with few islands.
bool never_generates(const bridges_params *p) {
    const int t = island_target(p);
    // With three islands or fewer desc_generate skips its test that the level below fails, so a
    // puzzle can't be thrown away there for being too easy.
    if (t <= 3) return false;
    const int narrow = std::min(p->w, p->h), wide = std::max(p->w, p->h);
    if (p->difficulty == 1 && p->allowloops && (t == 4 || p->maxb == 1)) return true;
    if (p->maxb != 1) return false;
    if (p->difficulty == 2) {
        if (t <= 5 || p->expansion >= 100) return true;
        return !p->allowloops && (t <= 8 || narrow <= 3 || wide <= 6 || (narrow == 4 && t <= 12));
    }
    if (p->difficulty == 1 && !p->allowloops)
        return t <= 5 || (p->expansion >= 100 && (t <= 6 || narrow <= 3 || wide <= 6));
    return false;
}

// With full false just the values that shape a position are checked, which is what desc_check
// needs: a short parameter text carries no generator settings. The order matters in the full case,
// since never_generates is meant for values already known to be in range.
const char *params_check(const puzzle_params *pp, bool full) {
    const bridges_params *p = P(pp);
    if (p->w < 3 || p->h < 3) return "Width and height must be at least 3";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be smaller than 16";
    if (p->maxb < 1 || p->maxb > 4) return "Too many bridges.";
    if (full) {
        if (p->islands < 1 || p->islands > 30)
            return "%age of island squares must be between 1% and 30%";
        if (p->expansion < 0 || p->expansion > 100)
            return "Expansion factor must be between 0 and 100";
        // The generator grades a puzzle by asking the level below to fail,
        // and there is no level above hard.
        if (p->difficulty < 0 || p->difficulty > 2) return "Unknown difficulty level";
        // desc_generate loops until an attempt succeeds and has no limit of its own, so a set that
        // cannot succeed has to be refused here or generation would not return.
        if (never_generates(p)) return "No puzzle of this size and difficulty can be generated";
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

bridges_scratch *scratch_new(int n) {
    // Work space for n cells, shared by a state and its copies through the count. `connected` is
    // the union-find over cells and `spare` holds a saved copy of it during the third solver
    // stage. As copies share one block, the groups in it belong to whichever state computed them
    // last, so compute_groups must run before another state relies on them.
    bridges_scratch *x = safe_array<bridges_scratch>(1);
    x->refcount = 1;
    x->connected = uf_new(n);
    x->spare = safe_array<int>(static_cast<size_t>(n));
    return x;
}

// Each state gives up one reference; the last one to go frees the arrays and the block.
void scratch_release(bridges_scratch *x) {
    if (--x->refcount > 0) return;
    safe_free(x->connected);
    safe_free(x->spare);
    safe_free(x);
}

// An empty grid: no islands, every maximum maxb.
bridges_state *state_new(int w, int h, int maxb, bool allowloops) {
    bridges_state *s = safe_array<bridges_state>(1);
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->maxb = maxb;
    s->allowloops = allowloops ? 1 : 0;
    s->completed = s->solved = 0;
    s->grid = safe_array<uint32_t>(n);
    std::memset(s->grid, 0, n * sizeof(uint32_t));
    int8_t **bytes[] = {&s->possv, &s->possh, &s->lines, &s->maxv, &s->maxh};
    for (int8_t **b : bytes) {
        *b = safe_array<int8_t>(n);
        std::memset(*b, 0, n);
    }
    // The maxima are single bytes, so a byte fill with maxb sets each cell's value directly.
    // Islands' own cells get it as well, and compute_line_possibles reads it there as the general
    // limit.
    std::memset(s->maxv, maxb, n);
    std::memset(s->maxh, maxb, n);
    s->islands = nullptr;
    s->n_islands = s->islands_size = 0;
    s->island_at = safe_array<int>(n);
    // -1 means no island here. Zero would not do, since 0 is the index of the first island.
    for (size_t i = 0; i < n; i++) s->island_at[i] = -1;
    s->scratch = scratch_new(static_cast<int>(n));
    return s;
}

bridges_state *state_dup(const bridges_state *s) {
    bridges_state *t = safe_array<bridges_state>(1);
    *t = *s;
    // The plain struct copy above brings over the sizes, flags and the scratch pointer, but also
    // the source's array pointers. Each owned array must therefore be replaced by a fresh one
    // below, or both states would free the same memory. An array added to the record needs a line
    // here, in state_new and in state_release.
    const size_t n = static_cast<size_t>(s->w) * s->h;
    t->grid = safe_array<uint32_t>(n);
    std::memcpy(t->grid, s->grid, n * sizeof(uint32_t));
    const int8_t *from[] = {s->possv, s->possh, s->lines, s->maxv, s->maxh};
    int8_t **to[] = {&t->possv, &t->possh, &t->lines, &t->maxv, &t->maxh};
    for (int k = 0; k < 5; k++) {
        *to[k] = safe_array<int8_t>(n);
        std::memcpy(*to[k], from[k], n);
    }
    // The copy's list is cut to the islands in use, with room for at least one so that an empty
    // grid still gets a real allocation. A later add_island on the copy simply grows it again.
    t->islands_size = s->n_islands > 0 ? s->n_islands : 1;
    t->islands = safe_array<bridges_island>(static_cast<size_t>(t->islands_size));
    if (s->n_islands > 0)
        std::memcpy(t->islands, s->islands, sizeof(bridges_island) * static_cast<size_t>(s->n_islands));
    t->island_at = safe_array<int>(n);
    std::memcpy(t->island_at, s->island_at, n * sizeof(int));
    // The scratch block is shared rather than copied, so the source's count goes up too although
    // the source is const here: both pointers name the same block.
    t->scratch->refcount++;
    return t;
}

void state_release(bridges_state *s) {
    if (!s) return;
    safe_free(s->grid);
    int8_t *bytes[] = {s->possv, s->possh, s->lines, s->maxv, s->maxh};
    for (int8_t *b : bytes) safe_free(b);
    safe_free(s->islands);
    safe_free(s->island_at);
    scratch_release(s->scratch);
    safe_free(s);
}

int cell_index(const bridges_state *s, int x, int y) { return y * s->w + x; }
bool inside(const bridges_state *s, int x, int y) { return x >= 0 && x < s->w && y >= 0 && y < s->h; }

// Adds an island with its number at (x, y), with the direction slots whose
// first step stays inside the grid (their off values still 0).  Returns its
// index: the list may move as it grows, so islands are held by index.
int add_island(bridges_state *s, int x, int y, int count) {
    // The list grows 0, 2, 6, 14 and so on. Growing may move it, so a reference to an island taken
    // before this call must not be used after it; grow() copies the island for that reason.
    if (s->n_islands == s->islands_size) {
        s->islands_size = 2 * (s->n_islands + 1);
        s->islands = static_cast<bridges_island *>(
            safe_realloc(s->islands, sizeof(bridges_island) * static_cast<size_t>(s->islands_size)));
    }
    const int k = s->n_islands++;
    bridges_island &is = s->islands[k];
    is.x = x;
    is.y = y;
    is.count = count;
    is.nslots = 0;
    is.nnonzero = 0;
    static const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
    // Slots come in the order left, right, up, down, with those leaving the grid dropped: a corner
    // island has two, one at the border three, others four. Arrays of four in the solver and the
    // loop finder rest on this limit.
    for (int d = 0; d < 4; d++) {
        const int ax = x + DX[d], ay = y + DY[d];
        if (!inside(s, ax, ay)) continue;
        is.adj[is.nslots++] = {ax, ay, DX[d], DY[d], 0};
    }
    // The flag and the index are set together; other code tests ISLAND and then reads island_at
    // without checking for -1.
    const int c = cell_index(s, x, y);
    s->grid[c] |= ISLAND;
    s->island_at[c] = k;
    return k;
}

// Each slot's distance to the nearest island along it.
void compute_offs(bridges_state *s) {
    // Must run once all islands are placed, as a later island could lie nearer. The distance
    // counts from the island itself: with islands at x = 2 and x = 5 the left one's right slot
    // gets off = 3, leaving two cells for bridges. An off of 1 means touching islands with no cell
    // between, and 0 means no island that way.
    for (int k = 0; k < s->n_islands; k++) {
        bridges_island &is = s->islands[k];
        is.nnonzero = 0;
        for (int j = 0; j < is.nslots; j++) {
            bridges_slot &sl = is.adj[j];
            sl.off = 0;
            for (int d = 1, x = sl.x, y = sl.y; inside(s, x, y); d++, x += sl.dx, y += sl.dy)
                if (s->grid[cell_index(s, x, y)] & ISLAND) {
                    sl.off = d;
                    break;
                }
            if (sl.off) is.nnonzero++;
        }
    }
}

// The island at the far end of a slot (off > 0).
int other_island(const bridges_state *s, const bridges_island &is, const bridges_slot &sl) {
    // With off = 0 the sum lands on the island itself, so callers must rule that case out, either
    // by testing off or by relying on a positive possible count.
    return s->island_at[cell_index(s, is.x + sl.off * sl.dx, is.y + sl.off * sl.dy)];
}

// The bridges running through a slot's adjacent cell, 0 without its flag.
int current(const bridges_state *s, const bridges_slot &sl) {
    const int c = cell_index(s, sl.x, sl.y);
    // The flag has to be tested first because set_bridges leaves the old number in `lines` when it
    // takes bridges away. For a touching island the adjacent cell is an island cell, which carries
    // no line flag, so the answer is 0.
    return (s->grid[c] & orient(sl).line) ? s->lines[c] : 0;
}

int bridge_count(const bridges_state *s, const bridges_island &is) {
    int n = 0;
    for (int j = 0; j < is.nslots; j++) n += current(s, is.adj[j]);
    return n;
}

bool is_done(const bridges_state *s, const bridges_island &is) {
    return (s->grid[cell_index(s, is.x, is.y)] & DONE) != 0;
}

// How many bridges could run through the cells of one column (vertical) or
// row: between two successive islands, the smaller number and the smallest
// maximum on the way, or none when a crossing bridge or a no-bridge mark
// lies between; none before the first island and after the last.
void compute_line_possibles(bridges_state *s, bool vertical, int l) {
    // One walk along the line finds successive island pairs and fills the stretch between them.
    // Islands numbered 3 and 2 with maxima of 4 give 2 for each cell between. Bridges already laid
    // in the same direction don't lower the figure: it is the total for the stretch, not what is
    // left.
    const int w = s->w;
    const int length = vertical ? s->h : s->w;
    const int step = vertical ? w : 1;
    const int first = vertical ? l : l * w;
    int8_t *poss = vertical ? s->possv : s->possh;
    const int8_t *maxes = vertical ? s->maxv : s->maxh;
    const uint32_t blocking = vertical ? (HORIZ | NOLINE_V) : (VERT | NOLINE_H);
    int prev = -1;
    for (int a = 0, c = first; a < length; a++, c += step) {
        if (!(s->grid[c] & ISLAND)) {
            poss[c] = 0;
            continue;
        }
        // Island cells hold 0 themselves. So a slot whose neighbour is an island reads 0 possible,
        // and so does a slot with no island ahead; a positive value proves there is a far island
        // with at least one cell in between.
        poss[c] = 0;
        if (prev >= 0) {
            const int pc = first + prev * step;
            int m = std::min(s->islands[s->island_at[pc]].count, s->islands[s->island_at[c]].count);
            m = std::min(m, static_cast<int>(maxes[pc]));
            for (int bc = pc + step; bc <= c; bc += step) {
                m = std::min(m, static_cast<int>(maxes[bc]));
                // The far end is left out of this test since it is an island. Once m is 0 the
                // later minimums keep it there, as maxima are not negative.
                if (bc < c && (s->grid[bc] & blocking)) m = 0;
            }
            for (int bc = pc + step; bc < c; bc += step) poss[bc] = static_cast<int8_t>(m);
        }
        prev = a;
    }
}

void compute_possibles(bridges_state *s) {
    for (int x = 0; x < s->w; x++) compute_line_possibles(s, true, x);
    for (int y = 0; y < s->h; y++) compute_line_possibles(s, false, y);
}

// The same after the cells strictly between two islands of one row or
// column changed: their own line, and the lines that cross it there.
void update_possibles(bridges_state *s, int x1, int y1, int x2, int y2) {
    // A change between (1,3) and (4,3) touches row 3 and columns 2 and 3. The columns of the two
    // islands are not recomputed, since the cells of the islands themselves did not change.
    if (x1 == x2) {
        compute_line_possibles(s, true, x1);
        for (int y = std::min(y1, y2) + 1; y < std::max(y1, y2); y++) compute_line_possibles(s, false, y);
    } else {
        compute_line_possibles(s, false, y1);
        for (int x = std::min(x1, x2) + 1; x < std::max(x1, x2); x++) compute_line_possibles(s, true, x);
    }
}

// Toggles island k's done mark.  The cells between two islands are marked
// when either island is, so only k's own lines change.
void toggle_done(bridges_state *s, int k) {
    const bridges_island &is = s->islands[k];
    s->grid[cell_index(s, is.x, is.y)] ^= DONE;
    // Read after the flip, so this is the new state.
    const bool done = is_done(s, is);
    for (int j = 0; j < is.nslots; j++) {
        const bridges_slot &sl = is.adj[j];
        if (sl.off < 2) continue;
        // Taking the mark off one island must leave the line marked when the far island is still
        // done, so both ends are looked at before the flag is set or cleared.
        const bool marked = done || is_done(s, s->islands[other_island(s, is, sl)]);
        const uint32_t mark = orient(sl).mark;
        for (int d = 1; d < sl.off; d++) {
            uint32_t &f = s->grid[cell_index(s, is.x + d * sl.dx, is.y + d * sl.dy)];
            f = marked ? (f | mark) : (f & ~mark);
        }
    }
}

// Lays n bridges (none for 0) on every cell strictly between two cells of
// one row or column; cells in neither change nothing.
void set_bridges(bridges_state *s, int x1, int y1, int x2, int y2, int n) {
    // The caller is responsible for crossings: an existing bridge in the other direction stays,
    // and the cell then carries both flags. move_apply looks for such cells after its last record.
    // Equal or touching cells give a loop that ends at once.
    uint32_t flag;
    if (x1 == x2) flag = VERT;
    else if (y1 == y2) flag = HORIZ;
    else return;
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    for (int x = x1 + dx, y = y1 + dy; x != x2 || y != y2; x += dx, y += dy) {
        const int c = cell_index(s, x, y);
        if (n > 0) {
            s->grid[c] |= flag;
            s->lines[c] = static_cast<int8_t>(n);
        } else {
            // Just the flag goes; the number in `lines` stays behind and is meaningless until
            // bridges are laid again.
            s->grid[c] &= ~flag;
        }
    }
}

// Toggles the no-bridge mark on every cell strictly between two cells of
// one row or column.
void toggle_nolines(bridges_state *s, int x1, int y1, int x2, int y2) {
    // Being a flip, a second call with the same ends undoes the first. Callers that want the mark
    // set must know it is clear, which the solver gets from a positive possible count: a marked
    // stretch has 0.
    uint32_t flag;
    if (x1 == x2) flag = NOLINE_V;
    else if (y1 == y2) flag = NOLINE_H;
    else return;
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    for (int x = x1 + dx, y = y1 + dy; x != x2 || y != y2; x += dx, y += dy)
        s->grid[cell_index(s, x, y)] ^= flag;
}

// True when some island lies strictly between two cells of one row or
// column.
bool island_between(const bridges_state *s, int x1, int y1, int x2, int y2) {
    // Cells that share neither row nor column give false. set_bridges and toggle_nolines change
    // nothing for such a pair, so a move record naming one has no effect on the grid.
    if (x1 != x2 && y1 != y2) return false;
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    if (!dx && !dy) return false;
    for (int x = x1 + dx, y = y1 + dy; x != x2 || y != y2; x += dx, y += dy)
        if (s->grid[cell_index(s, x, y)] & ISLAND) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Groups, loops and the completion test

// The class of every cell joined by bridges: each island with every cell of
// its bridges to the right and below, and the islands there.
void compute_groups(bridges_state *s) {
    // Cells between islands are united as well as the islands, so that check_group can warn the
    // bridges of a closed-off group and not just its islands. The groups start afresh here because
    // a union-find can't take back a union once a bridge is removed.
    int *uf = s->scratch->connected;
    const int n = s->w * s->h;
    uf_reset(uf, n);
    // Stale VISITED flags would make bridges_complete skip whole groups, and the solver's calls of
    // check_group leave them set.
    for (int c = 0; c < n; c++) s->grid[c] &= ~(WARNING | VISITED);
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = s->islands[k];
        const int ic = cell_index(s, is.x, is.y);
        for (int j = 0; j < is.nslots; j++) {
            const bridges_slot &sl = is.adj[j];
            // Taking slots that point right or down covers each bridge once, from its upper or
            // left island.
            if (sl.dx < 0 || sl.dy < 0 || !sl.off) continue;
            if (!(s->grid[cell_index(s, sl.x, sl.y)] & orient(sl).line)) continue;
            for (int d = 1; d <= sl.off; d++)
                uf_union(uf, ic, cell_index(s, is.x + d * sl.dx, is.y + d * sl.dy));
        }
    }
}

struct group_result {
    bool full;
    int islands;
};

// The islands of the class whose root is `root`: each gets the visited flag;
// the group is full when each has as many bridges as its number.  With warn,
// a full group that leaves islands out has every cell of it warned.
group_result check_group(bridges_state *s, int root, bool warn) {
    // Full means exactly the number: an island with too many bridges makes its group not full,
    // just as one with too few. The visited flag is set even with warn false.
    int *uf = s->scratch->connected;
    group_result r = {true, 0};
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = s->islands[k];
        const int c = cell_index(s, is.x, is.y);
        if (uf_find(uf, c) != root) continue;
        s->grid[c] |= VISITED;
        r.islands++;
        if (bridge_count(s, is) != is.count) r.full = false;
    }
    if (warn && r.full && r.islands != s->n_islands) {
        const int n = s->w * s->h;
        for (int c = 0; c < n; c++)
            if (uf_find(uf, c) == root) s->grid[c] |= WARNING;
    }
    return r;
}

// The bridge graph over the cells, for the loop finder: an island reaches
// the adjacent cells its bridges leave through; a bridge cell the cells it
// continues into.
struct bridge_graph {
    const bridges_state *s;
    // Four entries suffice: an island has at most four slots, and a bridge cell has two neighbours
    // per direction, with at most two directions.
    int next[4];
    int count, at;
};

// An iterator in the form the loop finder calls: a cell number starts the list for that cell and
// returns its first neighbour, a negative v returns the next, and -1 ends it. The list lives in
// the context, so only one walk can be under way per context.
int bridge_neighbour(int v, void *ctx) {
    bridge_graph *g = static_cast<bridge_graph *>(ctx);
    if (v >= 0) {
        const bridges_state *s = g->s;
        g->count = g->at = 0;
        const uint32_t f = s->grid[v];
        const int x = v % s->w, y = v / s->w;
        if (f & ISLAND) {
            const bridges_island &is = s->islands[s->island_at[v]];
            for (int j = 0; j < is.nslots; j++) {
                const bridges_slot &sl = is.adj[j];
                const int c = cell_index(s, sl.x, sl.y);
                // Side-by-side bridges share their cells and so appear once, which is why a double
                // bridge between two islands is not taken for a loop.
                if (s->grid[c] & orient(sl).line) g->next[g->count++] = c;
            }
        } else {
            auto along = [&](uint32_t flag, int dx, int dy) {
                for (int sign = -1; sign <= 1; sign += 2) {
                    const int nx = x + sign * dx, ny = y + sign * dy;
                    if (!inside(s, nx, ny)) continue;
                    const int c = cell_index(s, nx, ny);
                    // A straight bridge runs unbroken to its end islands, so the next cell that
                    // way is either more of the same bridge or the island it ends at.
                    if (s->grid[c] & (flag | ISLAND)) g->next[g->count++] = c;
                }
            };
            if (f & VERT) along(VERT, 0, 1);
            if (f & HORIZ) along(HORIZ, 1, 0);
        }
    }
    return g->at < g->count ? g->next[g->at++] : -1;
}

}  // namespace

bool bridges_complete(bridges_state *s) {
    // Answers whether the position is solved and, on the way, leaves the warning flags that the
    // drawing shows. The groups in the scratch block are recomputed, so results of an earlier
    // compute_groups are lost unless a loop ends the call early.
    const int n = s->w * s->h;
    // Warnings are worked out afresh for every position.
    for (int c = 0; c < n; c++) s->grid[c] &= ~WARNING;
    // With loops forbidden, a position with a loop is refused before the groups are looked at.
    // Each cell with a neighbour across a loop edge is warned, which marks the circuit but not the
    // bridges that merely hang off it.
    if (!s->allowloops) {
        graphloop_state *gl = graphloop_new(n);
        bridge_graph g = {s, {0, 0, 0, 0}, 0, 0};
        const bool loops = graphloop_scan(gl, n, bridge_neighbour, &g);
        if (loops) {
            for (int c = 0; c < n; c++)
                for (int u = bridge_neighbour(c, &g); u >= 0; u = bridge_neighbour(-1, &g))
                    if (graphloop_edge_on_loop(gl, c, u)) s->grid[c] |= WARNING;
        }
        graphloop_free(gl);
        if (loops) return false;
    }
    compute_groups(s);
    // Each unvisited island stands for a group not seen yet, and check_group flags the rest of its
    // group. Success needs exactly one group, so `full`, which holds the last group's result, is
    // used just when it is the only one. A grid without islands counts 0 groups and is not solved.
    int checked = 0;
    bool full = false;
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = s->islands[k];
        const int c = cell_index(s, is.x, is.y);
        if (s->grid[c] & VISITED) continue;
        full = check_group(s, uf_find(s->scratch->connected, c), true).full;
        checked++;
    }
    return checked == 1 && full;
}

namespace {

// ---------------------------------------------------------------------------
// Solver

struct solver {
    // The position being worked on, not owned. Deductions are written straight into it: bridges,
    // done marks on filled islands, no-bridge marks and lowered maxima. Callers that want to keep
    // the old position must pass a copy.
    bridges_state *s;

    // The reference stays valid through a solve since no islands are added by it.
    bridges_island &island(int k) { return s->islands[k]; }
    int cell_of(const bridges_island &is) const { return cell_index(s, is.x, is.y); }
    int slot_cell(const bridges_slot &sl) const { return cell_index(s, sl.x, sl.y); }
    // The adjacent cell speaks for the whole stretch, because compute_line_possibles writes one
    // value to each cell between two islands.
    int possible(const bridges_slot &sl) const {
        const int c = slot_cell(sl);
        return sl.dy ? s->possv[c] : s->possh[c];
    }
    int maximum(const bridges_slot &sl) const {
        const int c = slot_cell(sl);
        return sl.dy ? s->maxv[c] : s->maxh[c];
    }
    bool marked(const bridges_slot &sl) const { return (s->grid[slot_cell(sl)] & orient(sl).mark) != 0; }
    bool has_line(const bridges_slot &sl) const { return (s->grid[slot_cell(sl)] & orient(sl).line) != 0; }

    // How many more bridges the slot can take. With `marks` set, a line closed by a done mark
    // takes none. Example: missing 3, possible 2, maximum 2 and one laid gives min(3, 2, 1) = 1.
    int capacity(const bridges_slot &sl, bool marks, int missing) const {
        if (marks && marked(sl)) return 0;
        return std::min({missing, possible(sl), maximum(sl) - current(s, sl)});
    }
    // The sum may exceed what the island lacks, since each slot is measured as if it were the only
    // one to be filled. An island with too many bridges gets 0.
    int spaces(const bridges_island &is, bool marks) const {
        const int b = bridge_count(s, is);
        if (is.count < b) return 0;
        int n = 0;
        for (int j = 0; j < is.nslots; j++) n += capacity(is.adj[j], marks, is.count - b);
        return n;
    }
    // The total a slot could end up with, bridges already laid included. A done mark freezes it at
    // the present count; otherwise it is the possible number. Compare capacity, which gives what
    // can still be added.
    int reach(const bridges_slot &sl) const { return marked(sl) ? current(s, sl) : possible(sl); }

    // Sets the bridges of slot j of island k to n (0 removes them), or with
    // n = -1 toggles the no-bridge mark there.
    void join(int k, int j, int n) {
        // Needs an island at the far end. n is the new total, not an addition. The possible counts
        // are brought up to date at once, so the next deduction in the same pass already sees
        // lines that this bridge blocks.
        const bridges_island &is = island(k);
        const bridges_slot &sl = is.adj[j];
        const bridges_island &o = island(other_island(s, is, sl));
        if (n < 0) {
            toggle_nolines(s, is.x, is.y, o.x, o.y);
        } else {
            set_bridges(s, is.x, is.y, o.x, o.y, n);
            int *uf = s->scratch->connected;
            const int a = cell_of(is), b = cell_of(o);
            // Groups only merge here. Taking bridges away with n = 0 or a lower count does not
            // split them, so trial moves have to be wrapped in save_groups and restore_groups.
            if (n > 0 && uf_find(uf, a) != uf_find(uf, b)) uf_union(uf, a, b);
        }
        update_possibles(s, is.x, is.y, o.x, o.y);
    }
    void setmax(int k, int j, int n) {
        const bridges_island &is = island(k);
        const bridges_slot &sl = is.adj[j];
        // Only the cells between the islands are lowered. run() does not raise maxima again, so a
        // limit found by the third stage stays with the position.
        int8_t *maxes = sl.dy ? s->maxv : s->maxh;
        for (int d = 1; d < sl.off; d++)
            maxes[cell_index(s, is.x + d * sl.dx, is.y + d * sl.dy)] = static_cast<int8_t>(n);
        if (sl.off) {
            const bridges_island &o = island(other_island(s, is, sl));
            update_possibles(s, is.x, is.y, o.x, o.y);
        }
    }

    // Island k is full, the other end of slot j too (j >= 0), and its group
    // is full and cut off from the rest of the islands.
    bool closed(int k, int j) {
        // The cheap tests come first: the scan of the group is needed only when the island, and
        // the far island if a slot is given, has its number. A full group that holds all the
        // islands is a solution, not a dead end, hence the comparison with n_islands.
        const bridges_island &is = island(k);
        if (bridge_count(s, is) < is.count) return false;
        if (j >= 0) {
            const bridges_island &o = island(other_island(s, is, is.adj[j]));
            if (bridge_count(s, o) < o.count) return false;
        }
        const group_result g = check_group(s, uf_find(s->scratch->connected, cell_of(is)), false);
        return g.full && g.islands < s->n_islands;
    }
    bool any_impossible() const {
        for (int k = 0; k < s->n_islands; k++)
            if (bridges_impossible(s, k, false)) return true;
        return false;
    }
    void save_groups() {
        // There is a single spare copy, so trials cannot be nested: each save must be followed by
        // its restore before the next one.
        std::memcpy(s->scratch->spare, s->scratch->connected, sizeof(int) * static_cast<size_t>(s->w * s->h));
    }
    void restore_groups() {
        std::memcpy(s->scratch->connected, s->scratch->spare, sizeof(int) * static_cast<size_t>(s->w * s->h));
    }

    // One pass of the first stage: -1 on a contradiction, else whether it
    // made progress.
    int stage1() {
        // Goes once over the islands. Full islands are marked done, which closes their lines to
        // neighbours; for the rest two counting rules are tried. A contradiction is an island with
        // more bridges than its number, or one marked done while still short.
        bool progress = false;
        for (int k = 0; k < s->n_islands; k++) {
            const bridges_island &is = island(k);
            const int b = bridge_count(s, is), sp = spaces(is, true);
            int nadj = 0;
            for (int j = 0; j < is.nslots; j++)
                if (reach(is.adj[j]) > 0) nadj++;
            if (b > is.count) return -1;
            if (b == is.count) {
                if (!is_done(s, is)) {
                    toggle_done(s, k);
                    // The mark counts as progress because it can lower the room of islands this
                    // pass has already gone by.
                    progress = true;
                }
                continue;
            }
            if (is_done(s, is)) return -1;
            // What is missing equals the room left, so each slot is filled to its capacity. A 4 in
            // a corner with at most two bridges a side takes both pairs at once.
            if (is.count == b + sp) {
                for (int j = 0; j < is.nslots; j++) {
                    const int n = capacity(is.adj[j], true, is.count - b);
                    if (n <= 0) continue;
                    // join wants the total, so the bridges already there are added to the new
                    // ones.
                    join(k, j, n + current(s, is.adj[j]));
                    progress = true;
                }
            } else if (s->maxb * (nadj - 1) < is.count) {
                for (int j = 0; j < is.nslots; j++) {
                    // This rule applies when the other open directions, each at the limit, could
                    // not reach the number: a 3 in a corner with limit 2 has 2 * (2 - 1) = 2 < 3,
                    // so both ways need at least one bridge. Slots that already have one satisfy
                    // it.
                    if (reach(is.adj[j]) <= 0 || has_line(is.adj[j])) continue;
                    join(k, j, 1);
                    progress = true;
                }
            }
        }
        return progress ? 1 : 0;
    }

    bool stage2() {
        // Uses the actual reach of each slot where the first stage uses the general limit. A 3
        // whose slots reach 2, 1 and 1 has a total of 4; without the first slot 2 are left, fewer
        // than 3, so that slot must hold a bridge. The other two leave 3 and prove nothing.
        bool progress = false;
        for (int k = 0; k < s->n_islands; k++) {
            const bridges_island &is = island(k);
            int total = 0;
            for (int j = 0; j < is.nslots; j++) {
                const bridges_slot &sl = is.adj[j];
                // Where loops are forbidden, a new line between two islands already in one group
                // is ruled out. Lines that have a bridge are exempt, as a second bridge beside it
                // closes no loop.
                if (!s->allowloops && !has_line(sl) && reach(sl) > 0) {
                    int *uf = s->scratch->connected;
                    const bridges_island &o = island(other_island(s, is, sl));
                    if (uf_find(uf, cell_of(is)) == uf_find(uf, cell_of(o))) {
                        // The reach test above means the stretch has no mark yet, so this flip
                        // sets it. The slot is then left out of the total.
                        join(k, j, -1);  // a bridge here would close a loop
                        progress = true;
                        continue;
                    }
                }
                total += reach(sl);
            }
            bool joined = false;
            for (int j = 0; j < is.nslots; j++) {
                const bridges_slot &sl = is.adj[j];
                if (has_line(sl)) continue;
                const int n = reach(sl);
                if (n > 0 && total - n < is.count) {
                    // One bridge is as much as the argument proves; further ones are left to later
                    // passes. The total remains right for the following slots, since the lines of
                    // one island do not cross one another.
                    join(k, j, 1);
                    joined = true;
                }
            }
            if (joined) progress = true;
        }
        return progress;
    }

    bool stage3() {
        // Works by trying: it lays bridges for real, looks for a dead end with closed() and
        // any_impossible(), then puts everything back. What it learns is a lower maximum, a
        // no-bridge mark or one sure bridge.
        bool progress = false;
        for (int k = 0; k < s->n_islands; k++) {
            const int missing = island(k).count - bridge_count(s, island(k));
            if (missing <= 0) continue;
            const int nslots = island(k).nslots;
            // How many bridges each slot can take before this island's
            // group, or some other island, has no way left.
            for (int j = 0; j < nslots; j++) {
                const bridges_slot &sl = island(k).adj[j];
                const int n = capacity(sl, true, missing);
                if (n <= 0) continue;
                const int c0 = current(s, sl);
                save_groups();
                int failed = 0;
                // Counts are tried upwards and the first that fails is the bound. With none laid
                // and room for two, failure at 2 sets the maximum to 1, while failure at 1 leaves
                // 0 and becomes a no-bridge mark.
                for (int kk = c0 + 1; kk <= c0 + n; kk++) {
                    join(k, j, kk);
                    if (closed(k, j) || any_impossible()) {
                        failed = kk;
                        break;
                    }
                }
                // Laying the old total again takes the trial bridges away and recomputes the
                // possible counts, but the union-find still has the trial's unions, so it is
                // copied back as well.
                join(k, j, c0);
                restore_groups();
                if (failed) {
                    if (failed - 1 == 0)
                        join(k, j, -1);
                    else
                        setmax(k, j, failed - 1);
                    progress = true;
                }
            }
            // A slot that must hold a bridge, because filling every other
            // one would cut this island's group off.
            for (int j = 0; j < nslots; j++) {
                const bridges_slot &sl = island(k).adj[j];
                if (capacity(sl, true, missing) <= 0 || current(s, sl) != 0) continue;
                int before[4];
                for (int t = 0; t < nslots; t++) before[t] = current(s, island(k).adj[t]);
                save_groups();
                // Fills the other slots as far as each can go. The conclusion is drawn only if
                // they give the island exactly its number: with more, check_group does not call
                // the group full, and closed() returns false.
                for (int t = 0; t < nslots; t++) {
                    if (t == j) continue;
                    const int nt = capacity(island(k).adj[t], true, missing);
                    if (nt > 0) join(k, t, nt + current(s, island(k).adj[t]));
                }
                const bool cut_off = closed(k, -1);
                for (int t = 0; t < nslots; t++)
                    if (island(k).adj[t].off) join(k, t, before[t]);
                restore_groups();
                if (cut_off) {
                    join(k, j, 1);
                    progress = true;
                }
            }
        }
        return progress;
    }

    int run(int level) {
        const int n = s->w * s->h;
        // Starts from the bare islands, dropping bridges and marks of both player and solver.
        // Groups and possible counts depend on those flags and so are rebuilt after this line,
        // before the first stage reads them.
        for (int c = 0; c < n; c++) s->grid[c] &= ISLAND;
        compute_groups(s);
        compute_possibles(s);
        for (;;) {
            int r;
            // The weakest stage runs until it finds nothing more, and progress in a stronger one
            // leads back here. A puzzle thus reaches the stronger stage only when the weaker ones
            // are stuck, which is what makes the levels a measure of difficulty: 0 runs the first
            // stage, 1 adds the second, 2 and above the third.
            while ((r = stage1()) == 1) {}
            if (r < 0) return 0;
            if (level < 1) break;
            if (stage2()) continue;
            if (level < 2) break;
            if (stage3()) continue;
            break;
        }
        // Running out of deductions is not success; the finished grid is tested by the same rules
        // as the player's.
        return bridges_complete(s) ? 1 : 0;
    }
};

}  // namespace

bool bridges_impossible(const bridges_state *s, int k, bool strict) {
    // The solver record wants a mutable state, but only its const methods are called here, and
    // they just read the grid.
    const solver sv{const_cast<bridges_state *>(s)};
    const bridges_island &is = s->islands[k];
    const int b = bridge_count(s, is);
    if (is.count < b) return true;
    if (b + sv.spaces(is, false) < is.count) return true;
    // In strict mode an island that is merely unfinished counts as impossible. The drawing asks
    // for this when the player has marked the island done.
    if (strict && b < is.count) return true;
    // The room the neighbours have left.
    int room = 0;
    // Looks from the other side: an island lacking 2 whose one open neighbour has room for 1 can't
    // be met, even if the line itself could carry 2. Done marks are not considered here, so they
    // alone do not make an island impossible.
    for (int j = 0; j < is.nslots; j++) {
        const bridges_slot &sl = is.adj[j];
        if (!sl.off || sv.possible(sl) <= 0) continue;
        const bridges_island &o = s->islands[other_island(s, is, sl)];
        const int free = o.count - bridge_count(s, o);
        if (free > 0) room += std::min(free, sv.maximum(sl) - current(s, sl));
    }
    return room < is.count - b;
}

// Overwrites s with whatever was deduced, even when the result is 0.
int bridges_solve(bridges_state *s, int level) { return solver{s}.run(level); }

namespace {

// ---------------------------------------------------------------------------
// Descriptions

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // Generator settings are not checked, as a game entered by its description may come without
    // them.
    if (const char *e = params_check(pp, false)) return e;
    const int n = P(pp)->w * P(pp)->h;
    int cells = 0;
    const char *p = desc;
    // Digits and the letters A to G stand for one island each, a lower-case letter for a run of
    // blank cells, so "3b2" fills 4 cells. A run may overshoot the grid, which is why cells > n is
    // tested after the loop.
    while (cells < n) {
        const char c = *p++;
        if (!c) return "Game description shorter than expected";
        if ((c >= '1' && c <= '9') || (c >= 'A' && c <= 'G'))
            cells++;
        else if (c >= 'a' && c <= 'z')
            cells += c - 'a' + 1;
        else
            return "Game description contains unexpected character";
    }
    if (*p || cells > n) return "Game description longer than expected";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const bridges_params *p = P(pp);
    bridges_state *s = state_new(p->w, p->h, p->maxb, p->allowloops != 0);
    const int n = p->w * p->h;
    int pos = 0;
    for (const char *q = desc; *q && pos < n; q++) {
        const char c = *q;
        if (c >= '1' && c <= '9') {
            add_island(s, pos % p->w, pos / p->w, c - '0');
            pos++;
        } else if (c >= 'A' && c <= 'G') {
            // A stands for 10 and G for 16, the most an island can need: four directions with four
            // bridges each.
            add_island(s, pos % p->w, pos / p->w, c - 'A' + 10);
            pos++;
        } else if (c >= 'a' && c <= 'z') {
            pos += c - 'a' + 1;
        }
    }
    // Distances and possible counts both look for the nearest islands, so they have to wait until
    // the whole description is read.
    compute_offs(s);
    compute_possibles(s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

std::string write_desc(const bridges_state *s) {
    rle_writer out;
    const int n = s->w * s->h;
    // Goes through the cells row by row, the order in which state_create reads them back. Numbers
    // from 10 up are written as letters, 12 as C.
    for (int c = 0; c < n; c++) {
        if (s->island_at[c] < 0) {
            out.empty();
            continue;
        }
        const int v = s->islands[s->island_at[c]].count;
        out.symbol(static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10));
    }
    return out.finish();
}

// ---------------------------------------------------------------------------
// Moves

// count numbers separated by commas at p, which is left after the last;
// false, with p still inside the text, when one is missing.
bool read_numbers(const char *&p, int *out, int count) {
    // A comma is needed between numbers but not after the last, so the caller sees whatever
    // follows, such as the ';' between records.
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            if (*p != ',') return false;
            p++;
        }
        if (!decimal_read(&p, &out[i])) return false;
    }
    return true;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const bridges_state *s0 = S(ps);
    bridges_state *s = state_dup(s0);
    // Both flags describe the position after this move alone. Solved is therefore lost with the
    // next ordinary move unless that move has an S record too.
    s->completed = s->solved = 0;
    auto island_cell = [&](int x, int y) {
        return inside(s, x, y) && (s->grid[cell_index(s, x, y)] & ISLAND);
    };
    const char *p = move;
    bool ok = *p != '\0';  // one record at least
    while (*p && ok) {
        const char letter = *p++;
        int v[5];
        if (letter == 'S') {
            s->solved = 1;
        } else if (letter == 'L') {
            // Numbers come from text, so the ends are checked to be islands inside the grid before
            // they index anything, and the count must fit the bridge limit. Bridges over an island
            // in between are refused, since distances and counts assume a line ends at the nearest
            // island.
            ok = read_numbers(p, v, 5) && island_cell(v[0], v[1]) && island_cell(v[2], v[3]) &&
                 v[4] >= 0 && v[4] <= s->maxb && !island_between(s, v[0], v[1], v[2], v[3]);
            if (ok) set_bridges(s, v[0], v[1], v[2], v[3], v[4]);
        } else if (letter == 'N') {
            ok = read_numbers(p, v, 4) && island_cell(v[0], v[1]) && island_cell(v[2], v[3]) &&
                 !island_between(s, v[0], v[1], v[2], v[3]);
            if (ok) toggle_nolines(s, v[0], v[1], v[2], v[3]);
        } else if (letter == 'M') {
            ok = read_numbers(p, v, 2) && island_cell(v[0], v[1]);
            // M flips the mark, so the same record twice in one move cancels itself; L on the
            // other hand names the resulting count.
            if (ok) toggle_done(s, s->island_at[cell_index(s, v[0], v[1])]);
        } else {
            ok = false;
        }
        // A ';' after the last record is accepted; other text left after a record makes the whole
        // move fail.
        if (ok && *p == ';')
            p++;
        else if (*p)
            ok = false;
    }
    // One cell holds one bridge count: bridges may not cross.  Tested after
    // every record, as a solve may lay a bridge before it takes away the
    // one in its way.
    const int n = s->w * s->h;
    for (int c = 0; ok && c < n; c++)
        if ((s->grid[c] & (VERT | HORIZ)) == (VERT | HORIZ)) ok = false;
    // All changes went into the copy, so a bad record halfway leaves the player's position as it
    // was.
    if (!ok) {
        state_release(s);
        return nullptr;
    }
    // One full recomputation after the last record replaces updating per record. Input and drawing
    // rely on these counts, and bridges_complete adds the warnings.
    compute_possibles(s);
    s->completed = bridges_complete(s) ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Solve move

// The move that takes position a to position b of the same game: every
// bridge count and no-bridge mark that differs, from each island to the
// right and down, and every done mark that differs.
std::string difference_move(const bridges_state *a, const bridges_state *b) {
    // The leading S makes the result count as auto-solved when applied. Two islands at (0,0) and
    // (3,0) joined by a new double bridge, with the first marked done, give "S;L0,0,3,0,2;M0,0". N
    // and M are written only where the positions differ, because move_apply flips them.
    std::string m = "S";
    char buf[80];
    for (int k = 0; k < b->n_islands; k++) {
        const bridges_island &is = b->islands[k];
        for (int j = 0; j < is.nslots; j++) {
            const bridges_slot &sl = is.adj[j];
            if (sl.dx < 0 || sl.dy < 0 || !sl.off) continue;
            const bridges_island &o = b->islands[other_island(b, is, sl)];
            const int nb = current(b, sl);
            if (current(a, sl) != nb) {
                std::snprintf(buf, sizeof buf, ";L%d,%d,%d,%d,%d", is.x, is.y, o.x, o.y, nb);
                m += buf;
            }
            // The cell next to the island stands for the whole stretch, as marks are set and
            // cleared on all its cells together.
            const int c = cell_index(b, sl.x, sl.y);
            const uint32_t noline = orient(sl).noline;
            if ((a->grid[c] & noline) != (b->grid[c] & noline)) {
                std::snprintf(buf, sizeof buf, ";N%d,%d,%d,%d", is.x, is.y, o.x, o.y);
                m += buf;
            }
        }
        if (is_done(a, a->islands[k]) != is_done(b, is)) {
            std::snprintf(buf, sizeof buf, ";M%d,%d", is.x, is.y);
            m += buf;
        }
    }
    return m;
}

char *solve_move(const puzzle_state *ps0, const puzzle_state *ps, const char *aux,
                 const char **error) {
    // Finds a solved position first, from the generator's move or else by solving a copy of the
    // start, and then writes the move from the player's present position to it. The target is a
    // temporary owned here and released on each path.
    bridges_state *target = nullptr;
    if (aux) {
        puzzle_state *t = move_apply(ps0, aux);
        if (!t) {
            *error = "Generated aux string is not a valid move (!).";
            return nullptr;
        }
        // Only a solution is worth going to: an aux that leaves the grid
        // unfinished would take the player's bridges away for nothing.
        if (S(t)->completed)
            target = S(t);
        else
            state_free(t);
    }
    if (!target) {
        // A copy is needed because the solver writes into what it is given, and ps0 belongs to the
        // caller.
        target = state_dup(S(ps0));
        if (!bridges_solve(target, SOLVE_ALL)) {
            state_release(target);
            *error = "Game does not have a (non-recursive) solution.";
            return nullptr;
        }
    }
    const std::string m = difference_move(S(ps), target);
    state_release(target);
    return dup_string(m.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// Grows a random network of islands and bridges from one island; false
// when the attempt is to be thrown away.
bool grow(bridges_state *s, const bridges_params *p, int target, rng *rs) {
    const int w = s->w, h = s->h;
    // The two draws stand in separate statements so that their order is fixed. Adding, dropping or
    // moving a draw anywhere in this function changes the puzzle a given seed leads to.
    const int x0 = rng_below(rs, w);
    const int y0 = rng_below(rs, h);
    add_island(s, x0, y0, 0);
    int placed = 1, fails = 0;
    while (placed < target) {
        const int ik = rng_below(rs, s->n_islands);
        // Taken by value: add_island below may move the island list, and this island is still
        // needed afterwards to lay the bridge.
        const bridges_island is = s->islands[ik];
        const bridges_slot sl = is.adj[rng_below(rs, is.nslots)];
        const int dx = sl.dx, dy = sl.dy;
        bool failed = false;
        if (s->grid[cell_index(s, sl.x, sl.y)] & (VERT | HORIZ)) {
            failed = true;
        } else {
            // How far a new island could go, and the island met on the way.
            int join = -1, fx, fy;
            if (s->grid[cell_index(s, sl.x, sl.y)] & ISLAND) {
                join = s->island_at[cell_index(s, sl.x, sl.y)];
                // Sets the limit behind the starting island, so that the distance test further
                // down rejects this direction for a new island.
                fx = is.x - dx;
                fy = is.y - dy;
            } else {
                int x = sl.x + dx, y = sl.y + dy;
                for (;; x += dx, y += dy) {
                    if (!inside(s, x, y)) {
                        fx = x - dx;
                        fy = y - dy;
                        break;
                    }
                    const uint32_t f = s->grid[cell_index(s, x, y)];
                    if (f & ISLAND) {
                        join = s->island_at[cell_index(s, x, y)];
                        // Stops two short, so one free cell remains between a new island and the
                        // one met. Starting at x = 0 with an island at x = 6, the furthest place
                        // is 4.
                        fx = x - 2 * dx;
                        fy = y - 2 * dy;
                        break;
                    }
                    if (f & (VERT | HORIZ)) {
                        // The cell just before the bridge. New islands and their bridges thus stay
                        // on free cells, and no crossing can arise.
                        fx = x - dx;
                        fy = y - dy;
                        break;
                    }
                }
            }
            // The network is connected from the start, so joining two of its islands closes a loop
            // and is allowed just when loops are. The attempt counts neither as a success nor as a
            // failure; the slot now holds a bridge and is refused when drawn again.
            if (p->allowloops && join >= 0 && rng_below(rs, 100) < p->expansion) {
                const bridges_island &o = s->islands[join];
                set_bridges(s, is.x, is.y, o.x, o.y, rng_below(rs, p->maxb) + 1);
                continue;
            }
            const int sx = is.x + 2 * dx, sy = is.y + 2 * dy;
            // The nearest place is two steps away, leaving one cell for the bridge. The sum is the
            // signed distance from there to the furthest place along the direction; below zero
            // there is no room.
            if ((fx - sx) * dx + (fy - sy) * dy < 0) {
                failed = true;
            } else {
                int nx = fx, ny = fy;
                // The expansion value is the chance in percent of going as far as possible;
                // otherwise the place is drawn evenly between nearest and furthest. On the axis
                // that does not change the range has a single value, so the offset there is 0.
                if (rng_below(rs, 100) >= p->expansion) {
                    nx = std::min(sx, fx) + rng_below(rs, std::abs(fx - sx) + 1);
                    ny = std::min(sy, fy) + rng_below(rs, std::abs(fy - sy) + 1);
                }
                auto island_beside = [&](int x, int y) {
                    return inside(s, x, y) && (s->grid[cell_index(s, x, y)] & ISLAND);
                };
                // Swapping dx and dy gives the two cells beside the new place, across the
                // direction of travel. An island there would touch the new one, with no cell
                // between them for a bridge.
                if (island_beside(nx + dy, ny + dx) || island_beside(nx - dy, ny - dx)) {
                    failed = true;
                } else {
                    add_island(s, nx, ny, 0);
                    fails = 0;
                    placed++;
                    set_bridges(s, is.x, is.y, nx, ny, rng_below(rs, p->maxb) + 1);
                }
            }
        }
        // Failures count in a row, since a placed island resets them. The 51st stops the growth:
        // with the first island alone the attempt is dropped, otherwise the network goes on with
        // fewer islands than aimed at.
        if (failed && ++fails > 50) {
            if (placed == 1) return false;
            break;
        }
    }
    // Every border holds an island.
    bool top = false, bottom = false, left = false, right = false;
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = s->islands[k];
        top = top || is.y == 0;
        bottom = bottom || is.y == h - 1;
        left = left || is.x == 0;
        right = right || is.x == w - 1;
    }
    return top && bottom && left && right;
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const bridges_params *p = P(pp);
    const int w = p->w, h = p->h;
    const int target = island_target(p);
    // Each round builds a fresh state and either releases it and starts over or returns the
    // finished description, so nothing carries over but the random stream.
    for (;;) {
        bridges_state *s = state_new(w, h, p->maxb, p->allowloops != 0);
        if (!grow(s, p, target, rs)) {
            state_release(s);
            continue;
        }
        // The numbers are read off the bridges just grown. It has to happen before solving,
        // because the solver wipes the bridges first.
        for (int k = 0; k < s->n_islands; k++) s->islands[k].count = bridge_count(s, s->islands[k]);
        compute_offs(s);
        // If the level below can already solve it, the puzzle is too easy. Easy has no level
        // below, and grids of up to three islands are exempt, matching the exception in
        // never_generates.
        if (p->difficulty > 0 && s->n_islands > 3 && bridges_solve(s, p->difficulty - 1)) {
            state_release(s);
            continue;
        }
        if (!bridges_solve(s, p->difficulty)) {
            state_release(s);
            continue;
        }
        // The solver's solution is now in s. Its difference from the same grid without bridges or
        // marks is the move that solves the game from the start, including done and no-bridge
        // marks.
        bridges_state *blank = state_dup(s);
        for (int c = 0; c < w * h; c++) blank->grid[c] &= ISLAND;
        compute_possibles(blank);
        *aux = dup_string(difference_move(blank, s).c_str());
        state_release(blank);
        const std::string desc = write_desc(s);
        state_release(s);
        return dup_string(desc.c_str());
    }
}

// ---------------------------------------------------------------------------
// Interface

struct bridges_ui {
    // Grid coordinates, not pixels. A source of -1 also tells input handling that no drag is under
    // way.
    int sx, sy;  // the island pressed, or -1
    int dx, dy;  // the island the drag aims at, or -1
    unsigned char dragging;  // the pointer has left the source since the press
    unsigned char nobridge;  // the drag lays no-bridge marks
    int count;               // the bridges the drag will leave
    // Set while an island is pressed in the secondary role and cleared on release; view_redraw
    // gives it priority over the error look.
    unsigned char highlighted;
    unsigned char hints;     // the Grid display
};

struct bridges_view {
    int tile, w, h;
    // Comparing these with the freshly built `next` tells which cells need drawing, so everything
    // that affects a cell's picture during play has to be part of its key.
    uint32_t *keys;  // what each cell was last drawn with
    uint32_t *next;
    unsigned char started;
};

constexpr record_cast<bridges_ui, puzzle_ui> U;
constexpr record_cast<bridges_view, puzzle_view> V;

puzzle_ui *ui_create(const puzzle_state *) {
    bridges_ui *ui = record_new<bridges_ui>();
    ui->sx = ui->sy = ui->dx = ui->dy = -1;
    return U.opaque(ui);
}

key_binding *key_list(const puzzle_params *, int *n) {
    key_binding *keys = safe_array<key_binding>(1);
    keys[0] = {dup_string("Grid"), 'G'};
    *n = 1;
    return keys;
}

bool key_lit(const puzzle_ui *ui, int button) { return button == 'G' && U(ui)->hints; }

void clear_drag(bridges_ui *ui) {
    ui->sx = ui->sy = ui->dx = ui->dy = -1;
    ui->dragging = 0;
}

// The cell under a point, -1 in the left or top margin.
int cell_at(int v, int t) { return (v + t - t / 2) / t - 1; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool alt) {
    const bridges_state *s = S(ps);
    bridges_ui *ui = U(pu);
    const int t = V(pv)->tile;
    // A null result means the event was not used, ui_update() that only the interface changed, and
    // other strings are moves for move_apply. Without a tile size points can't be turned into
    // cells, so nothing is done.
    if (t <= 0) return nullptr;
    const int b = button & ~INPUT_MOD_MASK;
    const int gx = cell_at(x, t), gy = cell_at(y, t);
    char buf[64];

    if (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) {
        if (!inside(s, gx, gy)) return nullptr;
        if (s->grid[cell_index(s, gx, gy)] & ISLAND) {
            // A press starts a new drag, whatever an earlier one left.
            clear_drag(ui);
            ui->sx = gx;
            ui->sy = gy;
            ui->nobridge = b == INPUT_PRESS_SECONDARY;
            // The alt setting swaps which button highlights the island.
            ui->highlighted = (b == INPUT_PRESS_SECONDARY && !alt) || (b == INPUT_PRESS_PRIMARY && alt);
        } else {
            clear_drag(ui);
        }
        return ui_update();
    }

    if (b == INPUT_DRAG_PRIMARY || b == INPUT_DRAG_SECONDARY) {
        const int source = inside(s, ui->sx, ui->sy) ? s->island_at[cell_index(s, ui->sx, ui->sy)] : -1;
        // Back on the source, or from a done island, there is no target. From a done island
        // `dragging` is not set either, so releasing on it still counts as a tap, which takes the
        // mark off. After a real drag, returning to the source and releasing cancels.
        if (source < 0 || (gx == ui->sx && gy == ui->sy) || is_done(s, s->islands[source])) {
            ui->dx = ui->dy = -1;
            return ui_update();
        }
        ui->dx = ui->dy = -1;
        ui->dragging = 1;
        ui->nobridge = b == INPUT_DRAG_SECONDARY;
        // Offsets from the centre of the source island: margin t / 2 plus half a tile. The larger
        // one decides the direction, so the pointer need not stay on the row or column; a tie goes
        // to the row.
        const int ddx = x - (ui->sx * t + 2 * (t / 2)), ddy = y - (ui->sy * t + 2 * (t / 2));
        int sdx = 0, sdy = 0;
        if (std::abs(ddx) < std::abs(ddy))
            sdy = ddy < 0 ? -1 : 1;
        else
            sdx = ddx < 0 ? -1 : 1;
        // From the border outwards there is no bridge to lay.
        const int cx = ui->sx + sdx, cy = ui->sy + sdy;
        if (!inside(s, cx, cy)) return ui_update();
        const int c = cell_index(s, cx, cy);
        const orientation &o = sdy ? VERTICAL : HORIZONTAL;
        const int maxc = sdy ? s->maxv[c] : s->maxh[c];
        const int possc = sdy ? s->possv[c] : s->possh[c];
        // Repeated drags cycle through the counts: with a maximum of 2 they leave 1, then 2, then
        // 0, which takes the bridges away.
        if (!ui->nobridge) {
            if (!(s->grid[c] & o.line))
                ui->count = 1;
            else
                ui->count = s->lines[c] == maxc ? 0 : s->lines[c] + 1;
        }
        const bridges_island &is = s->islands[source];
        for (int j = 0; j < is.nslots; j++) {
            const bridges_slot &sl = is.adj[j];
            if (sl.dx != sdx || sl.dy != sdy || !sl.off) continue;
            // A line closed by a done mark takes neither bridges nor marks. A no-bridge mark
            // cannot go on a line with bridges, nor bridges on a marked or blocked one. Breaking
            // out leaves dx at -1, so a release makes no move.
            if (s->grid[c] & o.mark) break;
            if (ui->nobridge ? (s->grid[c] & o.line) != 0
                             : possc <= 0 || (s->grid[c] & o.noline) != 0)
                break;
            // The target is the nearest island in that direction, however far the pointer has
            // gone.
            ui->dx = is.x + sl.off * sdx;
            ui->dy = is.y + sl.off * sdy;
        }
        return ui_update();
    }

    if (b == INPUT_RELEASE_PRIMARY || b == INPUT_RELEASE_SECONDARY) {
        ui->highlighted = 0;
        // Without a drag, press and release on the same island is a tap and flips its done mark; a
        // release elsewhere just clears the press.
        if (!ui->dragging) {
            if (ui->sx >= 0 && gx == ui->sx && gy == ui->sy) {
                std::snprintf(buf, sizeof buf, "M%d,%d", ui->sx, ui->sy);
                clear_drag(ui);
                return dup_string(buf);
            }
            clear_drag(ui);
            return ui_update();
        }
        // The drag record is cleared after the text is written, since the text is made from it.
        if (ui->sx >= 0 && ui->dx >= 0) {
            if (ui->nobridge)
                std::snprintf(buf, sizeof buf, "N%d,%d,%d,%d", ui->sx, ui->sy, ui->dx, ui->dy);
            else
                std::snprintf(buf, sizeof buf, "L%d,%d,%d,%d,%d", ui->sx, ui->sy, ui->dx, ui->dy,
                              ui->count);
            clear_drag(ui);
            return dup_string(buf);
        }
        clear_drag(ui);
        return ui_update();
    }

    if (b == 'G' || b == 'g') {
        ui->hints = !ui->hints;
        return ui_update();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_FOREGROUND,
    COL_DONE_NUMBER,  // the number of a marked island, the inside of the highlighted one
    COL_ERROR_RING,
    COL_SELECTED,     // bridges between the drag's ends
    COL_MARK_BAND,    // behind bridges in a cell closed by a done mark
    COL_HINT,
    COL_UNUSED_1,
    COL_WARNING,
    COL_UNUSED_2,
    // Follows the last colour, so it is their number. The rows of the table in colour_table stand
    // in this same order and must move together with it.
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    *w = P(pp)->w * t + 2 * (t / 2);
    *h = P(pp)->h * t + 2 * (t / 2);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int t) { V(v)->tile = t; }

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f}, {0.6f, 0.6f, 0.6f},
        {0.25f, 0.25f, 0.25f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f},
        {0.5f, 0.5f, 0.5f},    {0.8f, 0.8f, 0.8f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const bridges_state *s = S(ps);
    bridges_view *v = record_new<bridges_view>();
    const size_t n = static_cast<size_t>(s->w) * s->h;
    v->tile = TILE_PREFERRED;
    v->w = s->w;
    v->h = s->h;
    v->keys = safe_array<uint32_t>(n);
    v->next = safe_array<uint32_t>(n);
    // No real key has all bits set, as the top two bits stay clear in both layouts, so the first
    // redraw draws every cell.
    for (size_t i = 0; i < n; i++) v->keys[i] = 0xffffffffu;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->keys);
    safe_free(V(pv)->next);
    safe_free(pv);
}

// Line codes: the kind in bits 0-2 (1-4 bridges, 6 no-bridge mark, 7 a
// hint), the look in bits 3-4 (1 warned, 3 in the drag), bit 5 a done mark.
enum { KIND_NOLINE = 6, KIND_HINT = 7, LOOK_WARNED = 1, LOOK_DRAGGED = 3, CODE_MARKED = 32 };

int code_colour(int code) {
    // A hint keeps its colour even inside the drag or in a warned cell.
    if ((code & 7) == KIND_HINT) return COL_HINT;
    const int look = (code >> 3) & 3;
    return look == LOOK_DRAGGED ? COL_SELECTED : look == LOOK_WARNED ? COL_WARNING : COL_FOREGROUND;
}

// Draws the band (band true) or the lines of a line code along `length`
// pixels from `along` (x for a horizontal code, y for a vertical one), in
// the square whose other coordinate starts at `across`.
void draw_code(canvas *cv, int t, int code, bool vertical, int along, int across, int length,
               bool band) {
    const int kind = code & 7;
    if (kind == 0) return;
    const int colour = code_colour(code);
    // Lets the rest work in terms of along and across; the swap of coordinates for columns happens
    // here alone.
    auto rect = [&](int a, int b, int len, int thick, int col) {
        if (vertical)
            canvas_fill_rect(cv, b, a, thick, len, col);
        else
            canvas_fill_rect(cv, a, b, len, thick, col);
    };
    if (kind == KIND_NOLINE) {
        if (band) return;
        // A no-bridge mark is two small crosses per tile, drawn whole whatever `length` says. On
        // island cells the clip and the circle drawn later hide what does not belong.
        for (const int at : {t / 8, 5 * t / 8}) {
            const float a = static_cast<float>(along + at), b = static_cast<float>(across + 3 * t / 8);
            const float side = static_cast<float>(t / 4);
            if (vertical) {
                canvas_thick_line(cv, 3.0f, b, a, b + side, a + side, colour);
                canvas_thick_line(cv, 3.0f, b + side, a, b, a + side, colour);
            } else {
                canvas_thick_line(cv, 3.0f, a, b, a + side, b + side, colour);
                canvas_thick_line(cv, 3.0f, a + side, b, a, b + side, colour);
            }
        }
        return;
    }
    const int k = kind == KIND_HINT ? 1 : kind;
    // Lines and gaps start an eighth of a tile wide, and gaps shrink until the bundle fits. For t
    // = 24 and four bridges, 4 * 3 + 5 * 3 = 27 is too wide; with gaps of 2 it is 22, starting 1
    // pixel in.
    const int u = t / 8;
    int g = u;
    while (k * u + (k + 1) * g > t) g--;
    const int total = k * u + (k + 1) * g;
    const int start = across + t / 2 - total / 2;
    if (band) {
        if ((code & CODE_MARKED) && colour != COL_HINT)
            rect(along, start, length, total, COL_MARK_BAND);
        return;
    }
    for (int i = 0; i < k; i++) rect(along, start + g + i * (u + g), length, u, colour);
}

// Island states: the look in bits 0-1 (3 highlighted, 2 in error), then 8
// when marked done, else 4.
enum { ISLAND_HIGHLIGHTED = 3, ISLAND_ERROR = 2, ISLAND_PLAIN = 4, ISLAND_DONE = 8 };

void draw_island(canvas *cv, int t, int cx, int cy, int state, int number) {
    // A highlight beats an error, and an error beats the done look. A negative number draws the
    // circle without text, which redraws of neighbouring cells use.
    const int look = state & 3;
    const bool done = (state & ISLAND_DONE) != 0;
    int ring = COL_FOREGROUND, inner = COL_BACKGROUND, text = COL_FOREGROUND;
    if (look == ISLAND_HIGHLIGHTED) {
        inner = COL_DONE_NUMBER;
    } else if (look == ISLAND_ERROR) {
        ring = COL_ERROR_RING;
        inner = COL_WARNING;
        text = COL_BACKGROUND;
    } else if (done) {
        inner = COL_FOREGROUND;
        text = COL_DONE_NUMBER;
    }
    // The radius is more than half a tile: 14 pixels for t = 24, where half is 12. The circle
    // therefore reaches into the next cells and the margin, and view_redraw has to repaint those
    // parts too.
    const int r = t * 12 / 20;
    canvas_circle(cv, cx, cy, r, ring, ring);
    canvas_circle(cv, cx, cy, r - t / 8, inner, inner);
    if (number < 0) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", number);
    canvas_text(cv, cx, cy, FONT_VARIABLE, number < 10 ? t * 7 / 10 : t / 2,
                ALIGN_HCENTRE | ALIGN_VCENTRE, text, buf);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    bridges_view *v = V(pv);
    const bridges_state *s = S(ps);
    const bridges_ui *ui = U(pu);
    const int w = s->w, h = s->h, t = v->tile, m = t / 2;

    canvas_set_status(cv, s->solved ? STATUS_AUTO_SOLVED : s->completed ? STATUS_COMPLETED : "");
    if (!v->started) {
        canvas_mark_dirty(cv, 0, 0, w * t + 2 * m, h * t + 2 * m);
        v->started = 1;
    }

    // The cells between the drag's two islands.
    int rx0 = -1, ry0 = -1, rx1 = -2, ry1 = -2;
    bool drag_vertical = false;
    // Without a target the range stays -1 to -2, which holds no cell, so no line gets the drag
    // look.
    if (ui && ui->sx >= 0 && ui->dx >= 0) {
        rx0 = std::min(ui->sx, ui->dx);
        rx1 = std::max(ui->sx, ui->dx);
        ry0 = std::min(ui->sy, ui->dy);
        ry1 = std::max(ui->sy, ui->dy);
        drag_vertical = ui->sx == ui->dx;
    }
    const bool hints = ui && ui->hints;
    auto island_along = [&](int x, int y, int dx, int dy) {
        for (x += dx, y += dy; inside(s, x, y); x += dx, y += dy)
            if (s->grid[cell_index(s, x, y)] & ISLAND) return true;
        return false;
    };
    auto line_code = [&](int x, int y, bool vertical) {
        const int c = cell_index(s, x, y);
        const uint32_t f = s->grid[c];
        const orientation &o = vertical ? VERTICAL : HORIZONTAL;
        int code = 0;
        // A no-bridge mark hides bridges, and bridges hide the hint. A hint needs an island on
        // both sides in that direction.
        if (f & o.noline)
            code = KIND_NOLINE;
        else if (f & o.line)
            code = s->lines[c] & 7;
        else if (hints && (vertical ? island_along(x, y, 0, -1) && island_along(x, y, 0, 1)
                                    : island_along(x, y, -1, 0) && island_along(x, y, 1, 0)))
            code = KIND_HINT;
        // A warning beats the drag look. A code with a look but no kind draws nothing, so dragging
        // over an empty line shows no bridge until it is laid.
        if (f & WARNING)
            code |= LOOK_WARNED << 3;
        else if (x >= rx0 && x <= rx1 && y >= ry0 && y <= ry1 && drag_vertical == vertical)
            code |= LOOK_DRAGGED << 3;
        if (f & o.mark) code |= CODE_MARKED;
        return static_cast<uint32_t>(code);
    };

    uint32_t *next = v->next;
    // Keys are built for the whole grid before drawing, because a cell's key also takes in parts
    // of its neighbours.
    std::memset(next, 0, sizeof(uint32_t) * static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int c = cell_index(s, x, y);
            if (s->grid[c] & ISLAND) continue;
            const uint32_t hc = line_code(x, y, false), vc = line_code(x, y, true);
            // Free cell: island states to the left, right, above and below in bits 0-3, 4-7, 8-11
            // and 12-15, horizontal code from bit 16, vertical from bit 22. Island cell: own state
            // in bits 0-3, then the codes of the adjoining lines left from 4, right from 10, up
            // from 16, down from 24. The unpacking further down must use the same shifts.
            next[c] |= hc << 16 | vc << 22;
            if (x > 0 && (s->grid[c - 1] & ISLAND)) next[c - 1] |= hc << 10;
            if (x < w - 1 && (s->grid[c + 1] & ISLAND)) next[c + 1] |= hc << 4;
            if (y > 0 && (s->grid[c - w] & ISLAND)) next[c - w] |= vc << 24;
            if (y < h - 1 && (s->grid[c + w] & ISLAND)) next[c + w] |= vc << 16;
        }
    for (int k = 0; k < s->n_islands; k++) {
        const bridges_island &is = s->islands[k];
        const int c = cell_index(s, is.x, is.y);
        const bool done = is_done(s, is);
        uint32_t st;
        if (ui && ui->highlighted && ui->sx == is.x && ui->sy == is.y)
            st = ISLAND_HIGHLIGHTED;
        else if (bridges_impossible(s, k, done) || (s->grid[c] & WARNING))
            st = ISLAND_ERROR;
        else
            st = 0;
        // One of these two bits is set for each island, so a zero state in a neighbour's key can
        // mean that there is no island on that side.
        st |= done ? ISLAND_DONE : ISLAND_PLAIN;
        next[c] |= st;
        // Islands to the right of the cell go in bits 4-7, and so on round; touching islands are
        // skipped because their keys use these bits for line codes.
        if (is.x > 0 && !(s->grid[c - 1] & ISLAND)) next[c - 1] |= st << 4;
        if (is.x < w - 1 && !(s->grid[c + 1] & ISLAND)) next[c + 1] |= st;
        if (is.y > 0 && !(s->grid[c - w] & ISLAND)) next[c - w] |= st << 12;
        if (is.y < h - 1 && !(s->grid[c + w] & ISLAND)) next[c + w] |= st << 8;
    }

    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int c = cell_index(s, x, y);
            const uint32_t key = next[c];
            if (key == v->keys[c]) continue;
            v->keys[c] = key;
            const int ox = x * t + m, oy = y * t + m;
            // Circles and crosses are drawn larger than their share, so the clip is needed to keep
            // them from painting over cells that are not being redrawn.
            canvas_clip(cv, ox, oy, t, t);
            canvas_fill_rect(cv, ox, oy, t, t, COL_BACKGROUND);
            if (!(s->grid[c] & ISLAND)) {
                const int hc = (key >> 16) & 63, vc = (key >> 22) & 63;
                auto horizontal = [&] {
                    draw_code(cv, t, hc, false, ox, oy, t, true);
                    draw_code(cv, t, hc, false, ox, oy, t, false);
                };
                auto vertical = [&] {
                    draw_code(cv, t, vc, true, oy, ox, t, true);
                    draw_code(cv, t, vc, true, oy, ox, t, false);
                };
                // The lower kind is drawn last and ends on top, so a bridge covers a hint or a
                // no-bridge mark that crosses it. With equal kinds the horizontal one is on top.
                if ((vc & 7) < (hc & 7)) {
                    horizontal();
                    vertical();
                } else {
                    vertical();
                    horizontal();
                }
                // The edges of the neighbouring islands' circles.
                const int cx = ox + t / 2, cy = oy + t / 2;
                if (key & 0xf) draw_island(cv, t, cx - t, cy, key & 0xf, -1);
                if (key & 0xf0) draw_island(cv, t, cx + t, cy, (key >> 4) & 0xf, -1);
                if (key & 0xf00) draw_island(cv, t, cx, cy - t, (key >> 8) & 0xf, -1);
                if (key & 0xf000) draw_island(cv, t, cx, cy + t, (key >> 12) & 0xf, -1);
            } else {
                const int left = (key >> 4) & 63, right = (key >> 10) & 63;
                const int up = (key >> 16) & 63, down = (key >> 24) & 63;
                // With an odd tile the two differ: t = 25 gives a half of 12 and a far start of
                // 13, so the right and lower halves end exactly at the cell's edge.
                const int half = t / 2, far = t - t / 2;
                // Bands first, lines second, so that the band of one direction can't cover the
                // bridges of another where they meet.
                for (const bool band : {true, false}) {
                    draw_code(cv, t, left, false, ox, oy, half, band);
                    draw_code(cv, t, right, false, ox + far, oy, half, band);
                    draw_code(cv, t, up, true, oy, ox, half, band);
                    draw_code(cv, t, down, true, oy + far, ox, half, band);
                }
                const int state = key & 0xf;
                // The number is not part of the key, which is enough as no move changes it.
                const int number = s->islands[s->island_at[c]].count;
                draw_island(cv, t, ox + t / 2, oy + t / 2, state, number);
                canvas_unclip(cv);
                canvas_mark_dirty(cv, ox, oy, t, t);
                // The part of the circle that lies in the margin.
                auto margin = [&](int mx, int my, int mw, int mh) {
                    canvas_clip(cv, mx, my, mw, mh);
                    canvas_fill_rect(cv, mx, my, mw, mh, COL_BACKGROUND);
                    draw_island(cv, t, ox + t / 2, oy + t / 2, state, -1);
                    canvas_unclip(cv);
                    canvas_mark_dirty(cv, mx, my, mw, mh);
                };
                // The margin belongs to no cell and has no key of its own, so a border island
                // repaints its strip here, outside the cell's clip. The clip has been lifted and
                // the cell reported already, which is why this branch skips the end of the loop.
                if (x == 0) margin(0, oy, m, t);
                if (x == w - 1) margin(ox + t, oy, m, t);
                if (y == 0) margin(ox, 0, t, m);
                if (y == h - 1) margin(ox, oy + t, t, m);
                continue;
            }
            canvas_unclip(cv);
            canvas_mark_dirty(cv, ox, oy, t, t);
        }
}

}  // namespace

// The entries are matched by position, so a hook this game does not offer still needs its nullptr
// or 0. Parameters are flat records and use the general copy and free functions, while states own
// arrays and a shared block and need their own.
const puzzle_ops bridges = {
    "Bridges",                  // title
    "games.bridges",            // help_key
    "bridges",                  // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<bridges_params, puzzle_params>,  // params_copy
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
    record_free,                // ui_free
    puzzle_no_ui_save,          // ui_save
    puzzle_no_ui_restore,       // ui_restore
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
