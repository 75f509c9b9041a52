// Zuvi: place an arrow in every cell that is not a goal, so that following
// the arrows from any cell ends at a goal and the arrows of each walled
// region all point different ways.
#include "puzzles/zuvi.h"

#include <algorithm>
#include <cctype>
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
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

// Sides run from 3 to 16 cells. params_check applies the range, and desc_check calls it before it
// builds a board from a description.
const int MIN_SIDE = 3;
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 40;

struct zuvi_params {
    // diff serves three uses at once: index into DIFFICULTY_NAMES and DIFFICULTY_LETTERS, choice
    // number in the settings form, and level passed to zuvi_solve by the generator. The order of
    // the levels must therefore agree in all of them.
    int w, h, diff;
};

// Remembers what is on the canvas, so that view_redraw can compare it with the new state and paint
// just the cells that differ.
struct zuvi_view {
    uint8_t first;    // the next redraw draws everything
    int tile;
    // Both arrays belong to the view and hold w * h entries. flags includes the marks set by
    // zuvi_check, so a cell whose mark changes is repainted even when its arrow stays.
    int *flags, *pencil;  // per cell, as last drawn
    uint8_t cursor_selected, cursor_pencil;
    int cursor_x, cursor_y;
};

// Converters between the engine's opaque pointers and the records used here: P(x) goes to the
// concrete type, P.opaque(x) goes back.
constexpr record_cast<zuvi_params, puzzle_params> P;
constexpr record_cast<zuvi_state, puzzle_state> S;
constexpr record_cast<zuvi_ui, puzzle_ui> U;
constexpr record_cast<zuvi_view, puzzle_view> V;

// The four directions in the order the rules take them: north, south,
// west, east; with their letters in the texts.
const int DIRS[4] = {ZUVI_NORTH, ZUVI_SOUTH, ZUVI_WEST, ZUVI_EAST};
// Entry d belongs to DIRS[d]; dir_of_letter and letter_of rely on the two arrays staying in step.
// The same letters are used in descriptions, moves and key codes.
const char LETTERS[4] = {'T', 'D', 'W', 'E'};

// The cell an arrow from i in direction dir points at, or -1 off the grid.
int target(int w, int h, int i, int dir) {
    // Cells are numbered in reading order, so with w = 6 cell 8 is x = 2, y = 1. The border tests
    // matter for west and east above all: without them cell 6 would point west at cell 5, the end
    // of the row above.
    const int x = i % w, y = i / w;
    switch (dir) {
    case ZUVI_NORTH: return y > 0 ? i - w : -1;
    case ZUVI_SOUTH: return y + 1 < h ? i + w : -1;
    case ZUVI_WEST: return x > 0 ? i - 1 : -1;
    case ZUVI_EAST: return x + 1 < w ? i + 1 : -1;
    }
    return -1;
}

// Zero stands for "no direction". Callers use it both as a validity test and, for '-', as the
// value that clears a cell.
int dir_of_letter(char c) {
    for (int d = 0; d < 4; d++)
        if (LETTERS[d] == c) return DIRS[d];
    return 0;
}

// Gives the first direction set in the order of DIRS, and '-' for a goal or an empty cell. Other
// flag bits are ignored.
char letter_of(int flags) {
    for (int d = 0; d < 4; d++)
        if (flags & DIRS[d]) return LETTERS[d];
    return '-';
}

int bit_count(int v) {
    int c = 0;
    // v & (v - 1) clears the lowest set bit, so the loop runs once per set bit and zero gives 0.
    for (; v; v &= v - 1) c++;
    return c;
}

// The cells on either side of inner edge e: edges between horizontal
// neighbours row by row first, then those between vertical neighbours.
void edge_cells(int w, int h, int e, int *a, int *b) {
    // There are w - 1 edges per row, hence the division by w - 1. With w = 4 and h = 3 the first 9
    // edges are horizontal: edge 4 is row 1, column 1, between cells 5 and 6, while edge 9 is the
    // first vertical one, between cells 0 and 4.
    const int horizontal = h * (w - 1);
    if (e < horizontal) {
        *a = (e / (w - 1)) * w + e % (w - 1);
        *b = *a + 1;
    } else {
        *a = e - horizontal;
        *b = *a + w;
    }
}

// The descriptions store walls in this numbering, so this count and edge_cells must change
// together. A 3 by 3 grid has 3 * 2 + 2 * 3 = 12 edges.
int edge_count(int w, int h) { return h * (w - 1) + (h - 1) * w; }

}  // namespace

// Returns 2 when a rule is broken, 1 when there is no error but a cell is still empty, and 0 when
// the board is solved. It rewrites the mark bits in s->flags. links and masks may be null;
// otherwise they need w * h entries and are left filled for the caller: links joins cells
// connected by arrows, masks holds the directions used by a region, stored at its root.
int zuvi_check(zuvi_state *s, bool mark, int *links, int *masks) {
    const int w = s->w, h = s->h, n = w * h;
    std::vector<int> own_links, own_masks;
    if (!links) {
        own_links.resize(static_cast<size_t>(n));
        links = own_links.data();
    }
    if (!masks) {
        own_masks.resize(static_cast<size_t>(n));
        masks = own_masks.data();
    }
    int *f = s->flags;
    // Old marks must go first, because the passes below just add bits, and an error that has been
    // mended would otherwise stay.
    for (int i = 0; i < n; i++) f[i] &= ~ZUVI_CHECKED;

    uf_reset(links, n);
    for (int i = 0; i < n; i++)
        for (int dir : DIRS) {
            // With at most one arrow per cell, a set of linked cells has one cell without an
            // arrow, where its paths end. An arrow between two cells already in one set therefore
            // closes a loop. If cell 0 points east and cell 1 west, cell 0 joins them and cell 1
            // gets ZUVI_LOOP.
            if (!(f[i] & dir)) continue;
            const int j = target(w, h, i, dir);
            if (j < 0)
                f[i] |= ZUVI_OFF_GRID;
            else if (uf_find(links, i) == uf_find(links, j))
                f[i] |= ZUVI_LOOP;
            else
                uf_union(links, i, j);
        }

    // Two passes are needed: the first cell of a clashing pair is met before the clash is known.
    // For two norths in one region, the first sets masks[r], the second finds it there and sets
    // repeated[r], and the next loop marks both cells.
    std::vector<int> repeated(static_cast<size_t>(n), 0);
    std::fill(masks, masks + n, 0);
    for (int i = 0; i < n; i++) {
        if (!f[i]) continue;
        const int r = uf_find(s->regions, i), dirs = f[i] & ZUVI_ARROWS;
        repeated[r] |= masks[r] & dirs;
        masks[r] |= dirs;
    }
    for (int i = 0; i < n; i++)
        if (f[i] & ZUVI_ARROWS & repeated[uf_find(s->regions, i)]) f[i] |= ZUVI_REPEATED;

    // The goal marks are wanted for display. The solver passes false, since it calls this in a
    // loop and has no use for them.
    if (mark) {
        std::vector<uint8_t> goal_class(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; i++)
            if (f[i] & ZUVI_GOAL) goal_class[uf_find(links, i)] = 1;
        for (int i = 0; i < n; i++)
            if (goal_class[uf_find(links, i)]) f[i] |= ZUVI_TO_GOAL;
    }

    // An error outranks an empty cell, hence the immediate return of 2 but just a note for empty.
    // With neither, each set of linked cells ends at a cell without an arrow, and that can only be
    // a goal, so the loop and border tests already prove the first rule.
    bool empty = false;
    for (int i = 0; i < n; i++) {
        if (f[i] & (ZUVI_OFF_GRID | ZUVI_REPEATED | ZUVI_LOOP)) return 2;
        if (!(f[i] & (ZUVI_GIVEN | ZUVI_GOAL | ZUVI_ARROWS))) empty = true;
    }
    return empty ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// Solves by elimination, without guessing. poss holds the directions still possible in a cell, and
// is the state's own pencil array, so solving overwrites the pencil marks as well as placing
// arrows in flags. Callers that must keep their state pass a copy. Once region_used has run dry,
// filled cells have no bits left in poss, and the later rules count on that.
struct arrow_solver {
    zuvi_state *s;
    int w, h, n, level;
    int *f, *poss;
    std::vector<int> links, masks;
    // Indexed by cell number but filled only at region roots; the other entries stay empty, which
    // four_cells skips by its size test.
    std::vector<std::vector<int>> members;  // per region root, its cells in reading order

    arrow_solver(zuvi_state *st, int lvl)
        : s(st), w(st->w), h(st->h), n(st->w * st->h), level(lvl), f(st->flags),
          poss(st->pencil), links(static_cast<size_t>(n)), masks(static_cast<size_t>(n)),
          members(static_cast<size_t>(n)) {
        for (int i = 0; i < n; i++) members[uf_find(s->regions, i)].push_back(i);
    }

    bool is_empty(int i) const { return !(f[i] & (ZUVI_GIVEN | ZUVI_GOAL | ZUVI_ARROWS)); }
    const std::vector<int> &region_of(int i) { return members[uf_find(s->regions, i)]; }

    // Reports whether a bit really went. The rules pass this on as "changed", and run would repeat
    // without end if a rule claimed progress it had not made.
    bool remove(int i, int bits) {
        if (!(poss[i] & bits)) return false;
        poss[i] &= ~bits;
        return true;
    }

    // Two cells of one region may receive the same arrow in a single pass, since masks is not
    // updated here. The zuvi_check that follows then returns 2, which is how a contradiction shows
    // up.
    bool singles() {
        bool changed = false;
        for (int i = 0; i < n; i++)
            if (is_empty(i) && bit_count(poss[i]) == 1) {
                f[i] |= poss[i];
                changed = true;
            }
        return changed;
    }

    bool region_used() {
        bool changed = false;
        // A filled cell loses its own direction too, as masks includes it. That leaves its poss at
        // zero and keeps it out of the counts in the harder rules.
        for (int i = 0; i < n; i++) changed |= remove(i, masks[uf_find(s->regions, i)]);
        return changed;
    }

    // An empty cell is the end point of the arrows linked to it, so a neighbour in the same linked
    // set has a path that leads back here. Pointing at it would close a loop.
    bool no_loop() {
        bool changed = false;
        for (int i = 0; i < n; i++)
            for (int dir : DIRS) {
                if (!(poss[i] & dir)) continue;
                const int j = target(w, h, i, dir);
                if (j >= 0 && uf_find(links.data(), j) == uf_find(links.data(), i))
                    changed |= remove(i, dir);
            }
        return changed;
    }

    // A region of four uses every direction once: one that only one cell
    // can take is that cell's.
    bool four_cells() {
        bool changed = false;
        for (int r = 0; r < n; r++) {
            const std::vector<int> &cells = members[r];
            if (cells.size() != 4) continue;
            // Suppose the cells can take north/south, south/west, south/west/east and south/west.
            // North and east each occur once, so the first cell keeps north and the third keeps
            // east; singles places them in the next round.
            int once = 0;
            for (int dir : DIRS) {
                int count = 0;
                for (int c : cells) count += (poss[c] & dir) != 0;
                if (count == 1) once |= dir;
            }
            // Directions already placed have a count of zero by now and so are not in once.
            for (int c : cells)
                if (poss[c] & once) changed |= remove(c, ~once & ZUVI_ARROWS);
        }
        return changed;
    }

    // Two cells of a region that can only take the same two directions
    // take them both: no other cell of the region can.
    bool pairs() {
        bool changed = false;
        for (int i = 0; i < n; i++) {
            const std::vector<int> &cells = region_of(i);
            // In a region of two there is no third cell to take anything from.
            if (cells.size() < 3 || bit_count(poss[i]) != 2) continue;
            for (int j : cells) {
                // j <= i skips the cell itself and pairs already handled from their other end.
                if (j <= i || poss[j] != poss[i]) continue;
                const int both = poss[i];
                for (int c : cells)
                    if (c != i && c != j) changed |= remove(c, both);
            }
        }
        return changed;
    }

    // When only one cell, by only one direction, can still enter the arrows
    // that lead to a goal, it must.
    bool single_way_in() {
        static const int TESTED[4] = {ZUVI_EAST, ZUVI_WEST, ZUVI_SOUTH, ZUVI_NORTH};
        // found counts entries over all goals together, not per goal. The rule is called while
        // some cell is empty, and that cell's path has to enter a goal's arrows somewhere; with
        // one entry left on the whole board, that entry is forced. The search stops at the second
        // one.
        int found = 0, cell = -1, way = 0;
        for (int g = 0; g < n && found < 2; g++) {
            if (!(f[g] & ZUVI_GOAL)) continue;
            const int goal = uf_find(links.data(), g);
            for (int i = 0; i < n && found < 2; i++)
                for (int dir : TESTED) {
                    if (!(poss[i] & dir)) continue;
                    const int j = target(w, h, i, dir);
                    if (j < 0 || uf_find(links.data(), j) != goal) continue;
                    if (++found > 1) break;
                    cell = i;
                    way = dir;
                }
        }
        // An entry that is already the cell's sole possibility is no progress, and returning true
        // for it would keep run looping.
        if (found != 1 || poss[cell] == way) return false;
        poss[cell] = way;
        return true;
    }

    // A cell that points north or south keeps its neighbours in the region
    // above and below from pointing at it; likewise west and east.
    bool opposite_pairs() {
        bool changed = false;
        for (int i = 0; i < n; i++) {
            const int x = i % w, y = i / w, r = uf_find(s->regions, i);
            auto same = [&](int j) { return uf_find(s->regions, j) == r; };
            // Let this cell be north/south and the one above point south at it. North here would
            // make a loop of the two, and south here would repeat the direction within the region,
            // so the cell above cannot point south. The test on the region is essential, as the
            // second half of the argument fails across a wall.
            if (poss[i] == (ZUVI_NORTH | ZUVI_SOUTH)) {
                if (y > 0 && same(i - w)) changed |= remove(i - w, ZUVI_SOUTH);
                if (y + 1 < h && same(i + w)) changed |= remove(i + w, ZUVI_NORTH);
            } else if (poss[i] == (ZUVI_WEST | ZUVI_EAST)) {
                if (x > 0 && same(i - 1)) changed |= remove(i - 1, ZUVI_EAST);
                if (x + 1 < w && same(i + 1)) changed |= remove(i + 1, ZUVI_WEST);
            }
        }
        return changed;
    }

    // Runs the rules from cheap to costly and starts again after the first one that changes
    // something, so that a harder rule is reached only when the easier ones are exhausted. Returns
    // the verdict of zuvi_check, or 1 when the rules allowed at this level are stuck. It ends
    // because a repeat needs a placed arrow or a removed possibility, and both are limited.
    int run() {
        // Empty cells start with four directions, filled ones with their own arrow and goals with
        // none. The two loops below then take away what leaves the grid.
        for (int i = 0; i < n; i++) poss[i] = is_empty(i) ? ZUVI_ARROWS : f[i] & ZUVI_ARROWS;
        for (int x = 0; x < w; x++) {
            poss[x] &= ~ZUVI_NORTH;
            poss[(h - 1) * w + x] &= ~ZUVI_SOUTH;
        }
        for (int y = 0; y < h; y++) {
            poss[y * w] &= ~ZUVI_WEST;
            poss[y * w + w - 1] &= ~ZUVI_EAST;
        }
        for (;;) {
            // Refreshes links and masks, which region_used, no_loop and single_way_in read. It has
            // to run after each change, or those rules would work from old arrows.
            const int verdict = zuvi_check(s, false, links.data(), masks.data());
            if (verdict != 1) return verdict;
            if (singles() || region_used() || no_loop()) continue;
            // Level 0 stops after the three basic rules, level 1 adds the region and entry rules,
            // and anything higher adds opposite_pairs.
            if (level <= 0) return 1;
            if (four_cells() || pairs() || single_way_in()) continue;
            if (level == 1) return 1;
            if (opposite_pairs()) continue;
            return 1;
        }
    }
};

}  // namespace

// Works in place: s ends up with the deduced arrows in flags and the remaining possibilities in
// pencil, also when the result is 1 or 2. The generator reads those possibilities.
int zuvi_solve(zuvi_state *s, int level) {
    arrow_solver solver(s, level);
    return solver.run();
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char *const DIFFICULTY_NAMES[3] = {"Easy", "Normal", "Tricky"};
// Indexed like DIFFICULTY_NAMES; written after the 'd' in a parameter text.
const char DIFFICULTY_LETTERS[] = "ent";

const char rules[] =
    "Place an arrow pointing north, south, west or east in every square that "
    "does not hold a circle, so that:\n\n"
    "- following the arrows from any square always ends at a circle;\n"
    "- the arrows inside one walled region all point different ways.\n\n"
    "Tap a square and press a direction key, or press a direction key first "
    "and then tap squares with it. A long tap on an empty square (or the swap "
    "button) notes possible directions as small pencil arrows; the + key "
    "notes all four in every empty square.";

puzzle_params *params_new(int w, int h, int diff) {
    zuvi_params *p = record_new<zuvi_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(6, 6, ZUVI_NORMAL); }

// On success the caller receives a newly made title and parameter record; on an index outside 0 to
// 6 neither output is touched.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[7][2] = {{4, ZUVI_EASY},   {6, ZUVI_EASY},    {6, ZUVI_NORMAL},
                                      {8, ZUVI_NORMAL}, {8, ZUVI_TRICKY},  {10, ZUVI_NORMAL},
                                      {10, ZUVI_TRICKY}};
    if (i < 0 || i > 6) return false;
    const int size = presets[i][0], diff = presets[i][1];
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d %s", size, size, DIFFICULTY_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(size, size, diff);
    return true;
}

// "8x6dt" gives width 8, height 6 and level 2, while "8" alone gives a square of side 8. Without a
// 'd' part the old level stays. Ranges are left to params_check.
void params_parse(puzzle_params *pp, const char *text) {
    zuvi_params *p = P(pp);
    const char *s = text;
    p->w = decimal_value(s);
    while (std::isdigit(static_cast<unsigned char>(*s))) s++;
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        while (std::isdigit(static_cast<unsigned char>(*s))) s++;
    } else {
        p->h = p->w;
    }
    if (*s == 'd') {
        p->diff = ZUVI_UNKNOWN;
        for (int d = 0; d < 3; d++)
            if (s[1] == DIFFICULTY_LETTERS[d]) p->diff = d;
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const zuvi_params *p = P(pp);
    char buf[40];
    // The level is added only for the full form, and the range test also protects the index into
    // DIFFICULTY_LETTERS.
    if (full && p->diff >= 0 && p->diff <= 2)
        std::snprintf(buf, sizeof buf, "%dx%dd%c", p->w, p->h, DIFFICULTY_LETTERS[p->diff]);
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const zuvi_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    // The choices must follow the order of the levels, because settings_apply takes the chosen
    // number directly as diff.
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky"), p->diff};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    // A field without text becomes 0, which params_check then rejects as too small.
    return params_new(items[0].text ? decimal_value(items[0].text) : 0,
                      items[1].text ? decimal_value(items[1].text) : 0, items[2].value);
}

const char *params_check(const puzzle_params *pp, bool) {
    const zuvi_params *p = P(pp);
    if (p->w < MIN_SIDE) return "Width must be at least 3";
    if (p->h < MIN_SIDE) return "Height must be at least 3";
    if (p->w > MAX_SIDE) return "Width must be at most 16";
    if (p->h > MAX_SIDE) return "Height must be at most 16";
    if (p->diff < 0 || p->diff > 2) return "Unknown difficulty level";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

zuvi_state *state_new(int w, int h) {
    zuvi_state *s = static_cast<zuvi_state *>(safe_malloc(sizeof(zuvi_state)));
    const size_t n = static_cast<size_t>(w) * h;
    s->w = w;
    s->h = h;
    s->regions = uf_new(w * h);
    s->flags = safe_array<int>(n);
    s->pencil = safe_array<int>(n);
    std::fill(s->flags, s->flags + n, 0);
    std::fill(s->pencil, s->pencil + n, 0);
    s->completed = s->auto_solved = 0;
    return s;
}

// A deep copy, which lets move_apply and the solver change the result while the source stays as it
// was. The regions are copied as w * h plain ints, union-find structure included.
zuvi_state *state_dup(const zuvi_state *s) {
    zuvi_state *t = state_new(s->w, s->h);
    const size_t n = static_cast<size_t>(s->w) * s->h;
    std::memcpy(t->regions, s->regions, n * sizeof(int));
    std::memcpy(t->flags, s->flags, n * sizeof(int));
    std::memcpy(t->pencil, s->pencil, n * sizeof(int));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(zuvi_state *s) {
    if (!s) return;
    safe_free(s->regions);
    safe_free(s->flags);
    safe_free(s->pencil);
    safe_free(s);
}

// DESC_SHORT_WALLS makes read_desc return at once, before flags and regions are set. After the two
// BAD verdicts the regions are still built from what was read.
enum desc_verdict { DESC_OK, DESC_BAD_WALLS, DESC_BAD_CLUES, DESC_SHORT_WALLS };

// Reads a description into s (regions and given flags).  The wall part
// covers the inner edges: a number is that many walls, 'a' to 'y' that
// many open edges and a wall, 'z' 26 open edges; one separator follows.
// The clue part has one entry per cell: 'T', 'D', 'W', 'E' given arrows,
// 'X' a goal, 'a' to 'z' runs of empty cells, 'S' one empty cell.
desc_verdict read_desc(zuvi_state *s, const char *desc) {
    const int w = s->w, h = s->h, n = w * h, edges = edge_count(w, h);
    std::vector<uint8_t> wall(static_cast<size_t>(edges), 0);
    desc_verdict verdict = DESC_OK;
    const char *p = desc;
    int pos = 0;
    while (pos < edges) {
        const char c = *p;
        if (!c) return DESC_SHORT_WALLS;
        if (c >= '0' && c <= '9') {
            int count = 0;
            // Digits are consumed to the end of the number, but count stops growing once it
            // exceeds the number of edges, so a very long number cannot overflow.
            for (; *p >= '0' && *p <= '9'; p++)
                if (count <= edges) count = count * 10 + (*p - '0');
            for (int k = 0; k < count && pos < edges; k++) wall[pos++] = 1;
        } else if (c >= 'a' && c <= 'y') {
            // 'b' means two open edges and then a wall. At the end of the grid there may be no
            // edge left for that wall, hence the test before it is set.
            pos += c - 'a' + 1;
            if (pos < edges) wall[pos++] = 1;
            p++;
        } else if (c == 'z') {
            // No wall follows a 'z', so longer runs can be put together: "zb" is 28 open edges and
            // a wall.
            pos += 26;
            p++;
        } else {
            // The rest is open, and this character stands as the separator.
            verdict = DESC_BAD_WALLS;
            break;
        }
    }
    // The test keeps p on the terminator when the text ends here; the clue loop then reads it and
    // reports DESC_BAD_CLUES.
    if (*p) p++;  // the separator

    for (int i = 0; i < n; i++) s->flags[i] = 0;
    for (int i = 0; i < n;) {
        const char c = *p++;
        if (c >= 'a' && c <= 'z') {
            i += c - 'a' + 1;
        } else if (c == 'S') {
            i++;
        } else if (c == 'X') {
            s->flags[i++] = ZUVI_GIVEN | ZUVI_GOAL;
        } else if (dir_of_letter(c)) {
            s->flags[i++] = ZUVI_GIVEN | dir_of_letter(c);
        } else {
            verdict = DESC_BAD_CLUES;  // also at the end of the text
            break;
        }
    }

    // Regions are not stored as such: cells on both sides of an edge without a wall are joined,
    // and what ends up connected is one region.
    uf_reset(s->regions, n);
    for (int e = 0; e < edges; e++) {
        if (wall[e]) continue;
        int a, b;
        edge_cells(w, h, e, &a, &b);
        uf_union(s->regions, a, b);
    }
    return verdict;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // The sizes must pass first, since the board is allocated and the text measured by them.
    if (const char *e = params_check(pp, false)) return e;
    const zuvi_params *p = P(pp);
    zuvi_state *s = state_new(p->w, p->h);
    const char *error = nullptr;
    switch (read_desc(s, desc)) {
    case DESC_SHORT_WALLS: error = "Region description ends too early"; break;
    case DESC_BAD_CLUES: error = "Clues contain invalid characters"; break;
    case DESC_BAD_WALLS: error = "Region description contains invalid characters"; break;
    case DESC_OK: break;
    }
    // Only verdict 1 will do: 2 means the clues already break a rule, and 0 means there is nothing
    // left to place.
    if (!error && zuvi_check(s, true, nullptr, nullptr) != 1) error = "Puzzle contains errors";
    if (!error) {
        for (int i = 0; i < p->w * p->h; i++) {
            // Five cells cannot have different directions when there are four, and a goal has to
            // stand alone, just as make_regions leaves it.
            const int size = uf_size(s->regions, i);
            if ((s->flags[i] & ZUVI_GOAL) && size > 1)
                error = "A goal is not placed in an area of 1 cell";
            else if (!(s->flags[i] & ZUVI_GOAL) && size >= 5)
                error = "A region is too large";
        }
    }
    state_release(s);
    return error;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    zuvi_state *s = state_new(P(pp)->w, P(pp)->h);
    read_desc(s, desc);
    // Sets the marks for the given arrows, so that cells already leading to a goal are shown that
    // way from the first drawing.
    zuvi_check(s, true, nullptr, nullptr);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

// "R<x>,<y>,<letter>" or "P<x>,<y>,<letter>" on a cell that is not given.
bool read_cell_move(const zuvi_state *s, const char *move, int *cell, char *letter) {
    const char *p = move + 1;
    int x, y;
    // decimal_read moves p past the number, so the commas are tested in turn. With w = 6, "R2,1,T"
    // gives cell 8 and letter 'T'; anything after the letter is refused.
    if (!decimal_read(&p, &x) || *p++ != ',' || !decimal_read(&p, &y) || *p++ != ',') return false;
    const char c = *p;
    if (!c || p[1]) return false;
    if (!dir_of_letter(c) && c != '-') return false;
    if (x < 0 || x >= s->w || y < 0 || y >= s->h) return false;
    *cell = y * s->w + x;
    *letter = c;
    return !(s->flags[*cell] & ZUVI_GIVEN);
}

// Understands four moves: "M" fills in pencil marks, 'S' sets the whole board, 'R' sets or clears
// one arrow and 'P' changes pencil marks. The old state stays untouched and a new one is returned,
// or null for a move that cannot be read or that aims at a given cell.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const zuvi_state *s0 = S(ps);
    const int n = s0->w * s0->h;
    if (std::strcmp(move, "M") == 0) {
        zuvi_state *s = state_dup(s0);
        for (int i = 0; i < n; i++)
            if (!(s->flags[i] & (ZUVI_GIVEN | ZUVI_ARROWS))) s->pencil[i] = ZUVI_ARROWS;
        return S.opaque(s);
    }
    // One letter per cell in reading order, as solve_move writes it. Given cells are skipped,
    // which is why a goal can be sent as '-'. A text that ends early leaves the remaining cells as
    // they were.
    if (move[0] == 'S') {
        zuvi_state *s = state_dup(s0);
        for (int i = 0; i < n && move[1 + i]; i++)
            if (!(s->flags[i] & ZUVI_GIVEN)) s->flags[i] = dir_of_letter(move[1 + i]);
        s->completed = s->auto_solved = zuvi_check(s, true, nullptr, nullptr) == 0 ? 1 : 0;
        return S.opaque(s);
    }
    if (move[0] != 'R' && move[0] != 'P') return nullptr;
    int i;
    char letter;
    if (!read_cell_move(s0, move, &i, &letter)) return nullptr;
    zuvi_state *s = state_dup(s0);
    const int dir = dir_of_letter(letter);
    if (move[0] == 'R') {
        const int arrow = s->flags[i] & ZUVI_ARROWS;
        // Placing the same arrow again takes it off. With '-', an arrow goes first and the pencil
        // marks go at a second '-'. Marks under an arrow are kept and reappear when it is removed.
        if (dir)
            s->flags[i] = arrow == dir ? 0 : dir;
        else if (arrow)
            s->flags[i] = 0;
        else
            s->pencil[i] = 0;
    } else {
        // A pencil mark is a toggle, hence the exclusive or; '-' clears the marks of the cell.
        s->pencil[i] = dir ? s->pencil[i] ^ dir : 0;
    }
    // Recomputed after the move, so changing a finished board makes it unfinished again.
    s->completed = zuvi_check(s, true, nullptr, nullptr) == 0 ? 1 : 0;
    s->auto_solved = 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *, const char **error) {
    // Starts from the initial state rather than the player's, so wrong arrows on the board cannot
    // get in the way. The copy also takes the solver's changes to the pencil marks.
    zuvi_state *s = state_dup(S(s0));
    const int n = s->w * s->h;
    const int verdict = zuvi_solve(s, 3);
    char *m = nullptr;
    if (verdict == 0) {
        // Room for the 'S', one letter per cell and the terminator. The caller receives the
        // string.
        m = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 2));
        m[0] = 'S';
        for (int i = 0; i < n; i++) m[1 + i] = letter_of(s->flags[i]);
        m[n + 1] = '\0';
    } else {
        // A typed or loaded game the rules cannot finish: the player's
        // arrows stay as they are.
        *error = "Unable to find a solution";
    }
    state_release(s);
    return m;
}

// ---------------------------------------------------------------------------
// Generator

int goal_limit(int w, int h) { return std::max(1, w * h / 25); }

// A complete arrow field with goals, every cell its own region; false when
// the attempt fails.
bool arrow_field(zuvi_state *s, rng *r) {
    const int w = s->w, h = s->h, n = w * h;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) order[i] = i;
    shuffle_array(order.data(), n, sizeof(int), r);
    int goals = 0;
    for (int i : order) {
        if (s->flags[i]) continue;
        // No direction is left, as each would leave the grid or close a loop, so the cell has to
        // be a goal. Too many goals end the attempt.
        if (!s->pencil[i]) {
            s->flags[i] = ZUVI_GOAL;
            if (++goals > goal_limit(w, h)) return false;
            continue;
        }
        int near = 0;
        const int x = i % w, y = i / w;
        if (x > 0) near |= s->flags[i - 1];
        if (x + 1 < w) near |= s->flags[i + 1];
        if (y > 0) near |= s->flags[i - w];
        if (y + 1 < h) near |= s->flags[i + w];
        int poss = s->pencil[i];
        // Directions used by neighbours are avoided if another remains, because make_regions can
        // join neighbouring cells only when their arrows differ.
        if (poss & ~near & ZUVI_ARROWS) poss &= ~near;
        int dirs[4] = {ZUVI_NORTH, ZUVI_SOUTH, ZUVI_WEST, ZUVI_EAST};
        shuffle_array(dirs, 4, sizeof(int), r);
        for (int dir : dirs)
            if (poss & dir) {
                s->flags[i] = dir;
                break;
            }
        // An arrow off the grid or a loop can never be mended: the attempt
        // has failed.
        if (zuvi_solve(s, 0) == 2) return false;
    }
    return zuvi_check(s, false, nullptr, nullptr) == 0;
}

// Joins cells into regions of distinct directions along the inner edges
// in random order; goals stay alone.
void make_regions(zuvi_state *s, rng *r) {
    const int w = s->w, h = s->h, n = w * h, edges = edge_count(w, h);
    // mask holds the directions of a region at its root. Goal and arrow bits alone are kept, as
    // any other shared flag would look like a clash.
    std::vector<int> mask(s->flags, s->flags + n), order(static_cast<size_t>(edges));
    for (int i = 0; i < n; i++) mask[i] &= ZUVI_GOAL | ZUVI_ARROWS;
    for (int e = 0; e < edges; e++) order[e] = e;
    shuffle_array(order.data(), edges, sizeof(int), r);
    uf_reset(s->regions, n);
    for (int e : order) {
        int a, b;
        edge_cells(w, h, e, &a, &b);
        const int ra = uf_find(s->regions, a), rb = uf_find(s->regions, b);
        // One test covers three cases: a shared direction, two cells already in one region, whose
        // masks are equal, and a goal on either side. Since directions must be disjoint, a region
        // cannot grow past four cells.
        if ((mask[ra] & mask[rb]) || ((mask[ra] | mask[rb]) & ZUVI_GOAL)) continue;
        const int joined = mask[ra] | mask[rb];
        // Either root may survive the union, so the joined mask is worked out beforehand and
        // stored under the root that uf_union returns.
        mask[uf_union(s->regions, ra, rb)] = joined;
    }
}

// Solves a copy, so that the caller's clues and pencil marks survive the test.
int solved_copy(const zuvi_state *s, int level) {
    zuvi_state *t = state_dup(s);
    const int verdict = zuvi_solve(t, level);
    state_release(t);
    return verdict;
}

// The counterpart of read_desc. Three walls, two open edges and a wall become "3b": the letter
// covers the open run together with the wall that ends it.
std::string write_desc(const zuvi_state *s) {
    const int w = s->w, h = s->h, n = w * h, edges = edge_count(w, h);
    std::string out;
    int walls = 0, open = 0;
    for (int e = 0; e < edges; e++) {
        int a, b;
        edge_cells(w, h, e, &a, &b);
        if (uf_find(s->regions, a) == uf_find(s->regions, b)) {
            if (walls) out += std::to_string(walls);
            walls = 0;
            open++;
            continue;
        }
        if (!open) {
            walls++;
            continue;
        }
        // The open run and this wall, as 'z's and one letter; a run of a
        // multiple of 26 leaves the wall to the count that follows.
        out.append(static_cast<size_t>(open / 26), 'z');
        // After 26 open edges and a wall the text is "z1" and not a letter, since 'z' includes no
        // wall; that wall starts the next count and may be joined by others.
        if (open % 26)
            out += static_cast<char>('a' + open % 26 - 1);
        else
            walls = 1;
        open = 0;
    }
    if (walls) out += std::to_string(walls);
    // A run that reaches the last edge is written with the same letters, though no wall follows;
    // read_desc stops at the end of the grid.
    out.append(static_cast<size_t>(open / 26), 'z');
    if (open % 26) out += static_cast<char>('a' + open % 26 - 1);
    out += ',';

    rle_writer clues;
    for (int i = 0; i < n; i++) {
        const int f = s->flags[i];
        if (f & ZUVI_GOAL)
            clues.symbol('X');
        else if (f & ZUVI_ARROWS)
            clues.symbol(letter_of(f));
        else
            clues.empty();
    }
    return out + clues.finish();
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const zuvi_params *p = P(pp);
    // The parameter's level is the solver level here, so the difficulty of a puzzle is defined by
    // the rules needed to finish it.
    const int w = p->w, h = p->h, n = w * h, level = p->diff;
    zuvi_state *s = state_new(w, h);
    std::vector<int> order(static_cast<size_t>(n)), kept(static_cast<size_t>(n));
    for (;;) {
        uf_reset(s->regions, n);
        std::fill(s->flags, s->flags + n, 0);
        std::fill(s->pencil, s->pencil + n, ZUVI_ARROWS);
        // A failed attempt is thrown away whole, and the next round starts from a clean board with
        // fresh random choices.
        if (!arrow_field(s, r)) continue;
        make_regions(s, r);

        // Clues go while the solver at this level still finishes.
        for (int i = 0; i < n; i++) {
            order[i] = i;
            s->flags[i] &= ZUVI_GOAL | ZUVI_ARROWS;
        }
        shuffle_array(order.data(), n, sizeof(int), r);
        std::copy(s->flags, s->flags + n, kept.begin());
        // Each arrow is tried once in random order. kept is the current set of clues: the solver
        // fills s->flags, so they are restored from kept after each trial, and a successful
        // removal is entered in both. As the solver just deduces, verdict 0 also means the
        // solution is the only one.
        for (int i : order) {
            if (kept[i] & ZUVI_GOAL) continue;
            s->flags[i] = 0;
            const int verdict = zuvi_solve(s, level);
            std::copy(kept.begin(), kept.end(), s->flags);
            if (verdict == 0) s->flags[i] = kept[i] = 0;
        }

        // Exactly this level: it finishes and the level below does not.
        if (solved_copy(s, level) != 0) continue;
        // A puzzle that the next lower level can finish is too easy, and generation starts over.
        // Level 0 has nothing below it.
        if (level > 0 && solved_copy(s, level - 1) == 0) continue;
        break;
    }
    std::string desc = write_desc(s);
    state_release(s);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    zuvi_ui *ui = record_new<zuvi_ui>();
    // -1 matches no cell, and a space as brush means that no direction key is held ready for
    // tapping.
    ui->x = ui->y = -1;
    ui->brush = ' ';
    return U.opaque(ui);
}

key_binding *key_list(const puzzle_params *, int *n) {
    static const char *const labels[4] = {"North", "South", "West", "East"};
    key_binding *keys = safe_array<key_binding>(6);
    for (int d = 0; d < 4; d++) keys[d] = {dup_string(labels[d]), LETTERS[d]};
    // Code 8 works like a direction key: key_letter turns it into '-', the letter that clears. '+'
    // leads to the "M" move.
    keys[4] = {nullptr, 8};
    keys[5] = {nullptr, '+'};
    *n = 6;
    return keys;
}

bool key_lit(const puzzle_ui *pu, int button) { return button == U(pu)->brush; }

bool is_direction_key(int b) { return b == 'T' || b == 'D' || b == 'W' || b == 'E' || b == 8; }

char key_letter(int b) { return b == 8 ? '-' : static_cast<char>(b); }

char *cell_move(char kind, int x, int y, char letter) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%c%d,%d,%c", kind, x, y, letter);
    return dup_string(buf);
}

void drop_selection(zuvi_ui *ui) {
    ui->selected = 0;
    ui->pencil = 0;
    ui->x = ui->y = -1;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool alt) {
    const zuvi_state *s = S(ps);
    zuvi_ui *ui = U(pu);
    const int ts = V(pv)->tile, w = s->w, h = s->h;
    button &= ~INPUT_MOD_MASK;
    int cx = -1, cy = -1;
    if (ts > 0) {
        cx = x < ts / 2 ? -1 : (x - ts / 2) / ts;
        // The grid starts half a tile in. At tile size 40, x = 20 to 59 is column 0 and x = 60 is
        // column 1. The border is tested separately because division rounds towards zero, which
        // would put x = 10 in column 0 as well.
        cy = y < ts / 2 ? -1 : (y - ts / 2) / ts;
    }
    const bool inside = cx >= 0 && cx < w && cy >= 0 && cy < h;
    const int i = inside ? cy * w + cx : -1;
    const bool given = inside && (s->flags[i] & ZUVI_GIVEN);

    // The brush places its arrow when the tap ends (at once with the swap
    // button on), unless the pointer was dragged.
    const bool tap_ends = (button == INPUT_RELEASE_PRIMARY && !alt) ||
                          (button == INPUT_PRESS_PRIMARY && alt);
    if (tap_ends && !ui->dragged && ui->brush != ' ' && inside && !given)
        return cell_move('R', cx, cy, key_letter(ui->brush));

    if (!input_is_press(button)) {
        if (button == INPUT_DRAG_PRIMARY) {
            ui->dragged = 1;
            return nullptr;
        }
        if (is_direction_key(button)) {
            // Without a selected cell the key becomes the brush, and pressing it again puts it
            // away. With one, the key acts on that cell.
            if (!ui->selected) {
                ui->brush = ui->brush == button ? ' ' : static_cast<char>(button);
                return ui_update();
            }
            // The move text must be built before drop_selection, which resets x and y to -1. In
            // pencil mode the selection stays, so several marks can be entered in a row.
            char *m = cell_move(ui->pencil ? 'P' : 'R', ui->x, ui->y, key_letter(button));
            if (!ui->pencil) drop_selection(ui);
            return m;
        }
        if (button == '+') return dup_string("M");
        return nullptr;
    }

    // A press outside the grid is the way to put away both the selection and the brush.
    if (!inside) {
        drop_selection(ui);
        ui->brush = ' ';
        ui->dragged = 0;
        return ui_update();
    }
    // Pressing the selected cell again releases it, in either mode.
    if (ui->selected && ui->x == cx && ui->y == cy) {
        drop_selection(ui);
        return ui_update();
    }
    if (given) return nullptr;
    const bool arrow = s->flags[i] & ZUVI_ARROWS;
    if (ui->brush == ' ') {
        // A primary press selects for an arrow, even where one stands, so it can be replaced.
        // Another press selects for pencil marks, which make no sense on a cell with an arrow.
        if (button == INPUT_PRESS_PRIMARY) {
            ui->selected = 1;
            ui->pencil = 0;
            ui->x = cx;
            ui->y = cy;
        } else if (!arrow) {
            ui->selected = 1;
            ui->pencil = 1;
            ui->x = cx;
            ui->y = cy;
        }
        return ui_update();
    }
    // With a brush the press just begins a new tap by clearing dragged; the arrow is placed on
    // release, by the test near the top.
    if (button == INPUT_PRESS_PRIMARY) {
        ui->dragged = 0;
        return ui_update();
    }
    if (arrow) return ui_update();
    return cell_move('P', cx, cy, key_letter(ui->brush));
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_SELECTED,   // the selected cell; the pencil-mode corner
    COL_WALL,       // walls and grid lines
    COL_GIVEN,
    COL_PLACED,
    COL_ERROR_ARROW,
    COL_PENCIL,
    COL_ERROR_CELL,
    COL_TO_GOAL,
    COL_GOAL,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = (P(pp)->w + 1) * tile;
    *h = (P(pp)->h + 1) * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    V(v)->tile = tile;
    // At another tile size nothing on the canvas fits any more, so the next redraw starts from
    // scratch.
    V(v)->first = 1;
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f,  0.5f,  0.0f, 0.0f,  0.25f,
                                         0.75f, 0.25f, 0.25f, 0.75f, 0.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const int n = S(ps)->w * S(ps)->h;
    zuvi_view *v = record_new<zuvi_view>();
    v->first = 1;
    v->tile = TILE_PREFERRED;
    v->flags = safe_array<int>(static_cast<size_t>(n));
    v->pencil = safe_array<int>(static_cast<size_t>(n));
    std::fill(v->flags, v->flags + n, 0);
    std::fill(v->pencil, v->pencil + n, 0);
    v->cursor_x = v->cursor_y = -1;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->flags);
    safe_free(V(pv)->pencil);
    safe_free(pv);
}

// An arrow centred on (a, b) of size s: a shaft and two head strokes.
void draw_arrow(canvas *cv, int a, int b, double s, int dir, int colour) {
    // s is half the length of the shaft. At tile 40 a placed arrow has s = 13 and gets the thick
    // line, a pencil arrow 4.8 and the thin one.
    const float thick = s <= 8 ? 2.0f : 5.0f;
    const double r = s * static_cast<double>(0.6f);
    auto line = [&](int x1, int y1, int x2, int y2) {
        canvas_thick_line(cv, thick, static_cast<float>(x1), static_cast<float>(y1),
                          static_cast<float>(x2), static_cast<float>(y2), colour);
    };
    if (dir == ZUVI_NORTH || dir == ZUVI_SOUTH) {
        const int top = static_cast<int>(b - s), bottom = static_cast<int>(b + s);
        // The head strokes run from the tip back to the level of the centre, r to either side.
        const int tip = dir == ZUVI_NORTH ? top : bottom;
        line(a, top, a, bottom);
        line(a, tip, static_cast<int>(a - r), b);
        line(a, tip, static_cast<int>(a + r), b);
    } else {
        const int left = static_cast<int>(a - s), right = static_cast<int>(a + s);
        const int tip = dir == ZUVI_WEST ? left : right;
        line(left, b, right, b);
        line(a, static_cast<int>(b - r), tip, b);
        line(a, static_cast<int>(b + r), tip, b);
    }
}

void draw_cell(canvas *cv, const zuvi_state *s, const zuvi_ui *ui, int ts, int x, int y) {
    const int w = s->w, h = s->h, i = y * w + x, f = s->flags[i];
    const int region = uf_find(s->regions, i);
    auto other = [&](int j) { return uf_find(s->regions, j) != region; };
    int left = static_cast<int>((x + 0.5) * ts), top = static_cast<int>((y + 0.5) * ts);
    int cw = ts - 1, ch = ts - 1;
    // Walls are not drawn as lines: a cell next to one is painted smaller, and the dark ground
    // laid by view_redraw shows through. At tile 40 a cell is 39 wide; a wall on the left moves it
    // by 3 and narrows it to 36, which keeps its right side in place, and a wall on the right
    // takes off 6. The border test comes first so that other is not asked about a cell off the
    // grid.
    if (x == 0 || other(i - 1)) {
        left += 3;
        cw = ts - 4;
    }
    if (x == w - 1 || other(i + 1)) cw -= 6;
    if (y == 0 || other(i - w)) {
        top += 3;
        ch = ts - 4;
    }
    if (y == h - 1 || other(i + w)) ch -= 6;

    const bool here = ui && ui->selected && ui->x == x && ui->y == y;
    int fill = COL_BACKGROUND;
    // The order decides what wins: selection for an arrow, then an error, then the shade for cells
    // that lead to a goal.
    if (here && !ui->pencil)
        fill = COL_SELECTED;
    else if (f & (ZUVI_OFF_GRID | ZUVI_REPEATED))
        fill = COL_ERROR_CELL;
    else if (f & ZUVI_TO_GOAL)
        fill = COL_TO_GOAL;
    canvas_fill_rect(cv, left, top, cw, ch, fill);
    if (here && ui->pencil) {
        const int corner[6] = {left, top, left + ts / 2, top, left, top + ts / 2};
        canvas_polygon(cv, corner, 3, COL_SELECTED, COL_SELECTED);
    }

    // The centre of the cell, as the cell begins at (x + 0.5) * ts. Pencil arrows sit a quarter
    // tile away from it, on the side they point to.
    const int cx = (x + 1) * ts, cy = (y + 1) * ts;
    if (!(f & (ZUVI_GOAL | ZUVI_ARROWS))) {
        const double small = ts * 0.12;
        const int p = s->pencil[i];
        if (p & ZUVI_NORTH) draw_arrow(cv, cx, static_cast<int>(ts * (y + 0.75)), small, ZUVI_NORTH, COL_PENCIL);
        if (p & ZUVI_SOUTH) draw_arrow(cv, cx, static_cast<int>(ts * (y + 1.25)), small, ZUVI_SOUTH, COL_PENCIL);
        if (p & ZUVI_WEST) draw_arrow(cv, static_cast<int>(ts * (x + 0.75)), cy, small, ZUVI_WEST, COL_PENCIL);
        if (p & ZUVI_EAST) draw_arrow(cv, static_cast<int>(ts * (x + 1.25)), cy, small, ZUVI_EAST, COL_PENCIL);
    }
    if (f & ZUVI_GOAL) canvas_circle(cv, cx - 2, cy - 2, ts / 3, COL_GOAL, COL_GOAL);
    if (f & ZUVI_ARROWS) {
        // A given arrow keeps its own colour in an error, where the fill of the cell shows the
        // clash instead.
        const int colour = here                                     ? COL_PLACED
                           : (f & ZUVI_GIVEN)                       ? COL_GIVEN
                           : (f & (ZUVI_OFF_GRID | ZUVI_REPEATED)) ? COL_ERROR_ARROW
                                                                    : COL_PLACED;
        draw_arrow(cv, cx, cy, ts / 3, f & ZUVI_ARROWS, colour);
    }
    canvas_mark_dirty(cv, left, top, cw, ch);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    zuvi_view *v = V(pv);
    const zuvi_state *s = S(ps);
    const zuvi_ui *ui = U(pu);
    const int w = s->w, h = s->h, ts = v->tile;

    // The solve move sets both completed and auto_solved, so auto_solved has to be asked first.
    canvas_set_status(cv, s->auto_solved ? STATUS_AUTO_SOLVED : s->completed ? STATUS_COMPLETED : "");
    // Lays the dark ground for walls and grid lines. It covers the whole grid, so it is done just
    // when every cell is painted again afterwards.
    if (v->first)
        canvas_fill_rect(cv, static_cast<int>(ts / 2 - 6), static_cast<int>(ts / 2 - 6), ts * w + 6,
                         ts * h + 6, COL_WALL);

    const int sel = ui ? ui->selected : 0, pen = ui ? ui->pencil : 0;
    const int ux = ui ? ui->x : -1, uy = ui ? ui->y : -1;
    // A selection changes no flags, so the comparison of cells would miss it. Both the old and the
    // new selected cell are painted; -1 matches neither.
    const bool cursor_moved = sel != v->cursor_selected || pen != v->cursor_pencil ||
                              ux != v->cursor_x || uy != v->cursor_y;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            bool redraw = v->first || s->flags[i] != v->flags[i] || s->pencil[i] != v->pencil[i];
            if (cursor_moved && ((x == ux && y == uy) || (x == v->cursor_x && y == v->cursor_y)))
                redraw = true;
            if (!redraw) continue;
            draw_cell(cv, s, ui, ts, x, y);
            v->flags[i] = s->flags[i];
            v->pencil[i] = s->pencil[i];
        }
    v->cursor_selected = static_cast<uint8_t>(sel);
    v->cursor_pencil = static_cast<uint8_t>(pen);
    v->cursor_x = ux;
    v->cursor_y = uy;
    v->first = 0;
}

}  // namespace

// The entries are matched to puzzle_ops by position, so they must keep the order of its fields.
const puzzle_ops zuvi = {
    "Zuvi",                     // title
    nullptr,                    // help_key
    nullptr,                    // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<zuvi_params, puzzle_params>,  // params_copy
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
