// Ascent's rules: parameters and presets, grid geometry, descriptions,
// positions, moves with link propagation, the completion test and the
// puzzle's table.
#include "puzzles/ascent/ascent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/presets.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/rle.h"
#include "puzzles/catalogue.h"

namespace {

// Each side is checked against this before the sides are multiplied, so the product in
// params_check stays at 256 or less.
const int MAX_SIDE = 16;
// Compared with the width times height that the player asks for, not with the larger array that
// Edges or Honeycomb builds from it: 12 x 12 = 144 passes, 10 x 15 = 150 does not.
const int MAX_CELLS = 149;

constexpr record_cast<ascent_params, puzzle_params> P;
constexpr record_cast<ascent_state, puzzle_state> S;

// In all three tables the entry at nsteps - 1 - j is the exact opposite of entry j. set_link
// relies on this to find the bit for the way back, and links are stored as bits numbered by these
// positions, so entries may not be reordered freely.
const int SQUARE_STEPS[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
// The hexagon rows are stored sheared into a square array, so of the four corner steps only
// up-right and down-left lead to neighbours.
const int HEX_STEPS[6][2] = {{0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}};
const int KING_STEPS[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The position of a letter is the mode number itself, used both for writing and for reading
// parameter texts. A changed order would give existing texts another meaning.
const char MODE_LETTERS[] = "ORHCE";
const char LEVEL_LETTERS[] = "enth";
const char *const LEVEL_NAMES[ASCENT_LEVELS] = {"Easy", "Normal", "Tricky", "Hard"};

// Both ends are tested because params_parse stores -1 for a letter it does not know. Ask this
// before using a mode as an index.
bool known_mode(int m) { return m >= 0 && m < ASCENT_MODES; }
bool known_level(int d) { return d >= 0 && d < ASCENT_LEVELS; }

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

int ascent_grid::neighbour(int c, int j) const {
    // The column and row are stepped separately, so a step off the right edge does not wrap to the
    // next row: with W = 5, cell 4 and step (1, 0) give x = 5 and the answer -1, not cell 5.
    // Blocked and outside cells are still returned; callers look at their values.
    const int x = c % W + steps[j][0], y = c / W + steps[j][1];
    return grid_inside(x, y, W, H) ? x + W * y : -1;
}

// The index j with neighbour(a, j) == b, or -1 when the cells do not touch, when either is out of
// range, or when a == b, since no step stands still. The index depends on the direction: b to a
// gives the opposite one.
int ascent_grid::step_between(int a, int b) const {
    if (a < 0 || b < 0 || a >= cells() || b >= cells()) return -1;
    for (int j = 0; j < nsteps; j++)
        if (neighbour(a, j) == b) return j;
    return -1;
}

bool ascent_grid::on_border(int c) const {
    const int x = c % W, y = c / W;
    return x == 0 || y == 0 || x == W - 1 || y == H - 1;
}

// Whether c lies on the line that border cell k points along. A side cell covers its row, a top or
// bottom cell its column, and a corner its diagonal: from (0, 0) that is (1, 1), (2, 2) and so on.
// A cell k inside the grid points nowhere, so the answer is false.
bool ascent_grid::on_line(int k, int c) const {
    const int kx = k % W, ky = k / W, x = c % W, y = c / W;
    const bool side = kx == 0 || kx == W - 1, end = ky == 0 || ky == H - 1;
    if (side && !end) return y == ky;
    if (end && !side) return x == kx;
    if (side && end) return std::abs(x - kx) == std::abs(y - ky);
    return false;
}

// Flags the cells of the W x H array that the mode itself keeps out of play: the slanted margins
// of the hexagonal shapes, or the ring of arrows in Edges. Other modes get all zeros.
std::vector<uint8_t> ascent_grid::outside() const {
    std::vector<uint8_t> out(static_cast<size_t>(cells()), 0);
    for (int y = 0; y < H; y++) {
        int left = 0, right = 0;
        if (mode == ASCENT_HEXAGON) {
            // With H = 7 and W = 7, row 0 loses its first 3 cells, row 3 none and row 6 its last
            // 3, leaving rows of 4, 5, 6, 7, 6, 5 and 4 cells.
            left = std::max(0, H / 2 - y);
            right = std::max(0, y - H / 2);
        } else if (mode == ASCENT_HONEYCOMB) {
            // Each row keeps exactly the requested width. For 7 x 7 the array is 10 wide: row 0
            // drops 3 on the left, row 2 drops 2 and 1, row 6 drops 3 on the right. The extra 1
            // for even rows of an even height keeps this true: with H = 8, row 0 must drop 3, not
            // 4.
            left = std::max(0, (H - y) / 2 - (H % 2 == 0 && y % 2 == 0 ? 1 : 0));
            right = y / 2;
        }
        for (int x = 0; x < W; x++) {
            const bool ring = mode == ASCENT_EDGES && on_border(x + W * y);
            if (ring || x < left || x >= W - right) out[x + W * y] = 1;
        }
    }
    return out;
}

ascent_grid ascent_grid_of(const ascent_params &p) {
    ascent_grid g;
    g.mode = p.mode;
    g.W = p.w;
    g.H = p.h;
    // The sheared rows need extra columns: one for each two rows after the first pair. A 7 x 7
    // honeycomb becomes 10 x 7, matching the margins that outside() cuts away.
    if (p.mode == ASCENT_HONEYCOMB) g.W = p.w + (p.h + 1) / 2 - 1;
    if (p.mode == ASCENT_EDGES) {
        // One ring of cells round the playing area holds the arrows, so a 5 x 5 puzzle works on 7
        // x 7 cells and cell numbers in descriptions and moves count the ring too.
        g.W = p.w + 2;
        g.H = p.h + 2;
    }
    if (p.mode == ASCENT_NO_DIAGONALS) {
        g.nsteps = 4;
        g.steps = SQUARE_STEPS;
    } else if (g.hexagonal()) {
        g.nsteps = 6;
        g.steps = HEX_STEPS;
    } else {
        g.nsteps = 8;
        g.steps = KING_STEPS;
    }
    return g;
}

// ---------------------------------------------------------------------------
// The completion test, chains and link counts

bool ascent_values_complete(const ascent_grid &g, const int *values, int last) {
    // Values are zero-based here: the path runs from 0 to last, though the player sees 1 to last +
    // 1. An empty cell or no 0 at all fails at once.
    const int n = g.cells();
    int at = -1;
    for (int c = 0; c < n; c++) {
        if (values[c] == ASCENT_EMPTY) return false;
        if (values[c] == 0 && at < 0) at = c;
    }
    if (at < 0) return false;
    // Walks from the 0 to a neighbour holding 1, then 2, up to last. Taking the first match is
    // enough for a position: last + 1 is the number of cells left for numbers, so a full grid in
    // which the walk meets every value has no room for a duplicate.
    for (int i = 0; i < last; i++) {
        int next = -1;
        for (int j = 0; j < g.nsteps && next < 0; j++) {
            const int nb = g.neighbour(at, j);
            if (nb >= 0 && values[nb] == i + 1) next = nb;
        }
        if (next < 0) return false;
        at = next;
    }
    // Every arrow must also have its hidden number somewhere on its line. The arrow's own cell
    // cannot satisfy this, because it holds a clue code and not the plain value.
    for (int k = 0; k < n; k++) {
        if (!ascent_is_clue(values[k])) continue;
        const int v = ascent_clue_value(values[k]);
        bool found = false;
        for (int c = 0; c < n && !found; c++) found = values[c] == v && g.on_line(k, c);
        if (!found) return false;
    }
    return true;
}

// Follows links from cell n, reached from cell from, through empty cells to the first cell that is
// not empty. Returns its number, or -1 when the chain stops, runs in a ring or ends on a cell
// without a number. With two empty cells (n and one more) before a 7, it returns 7 and sets *steps
// to 2. The caller supplies mark, one entry per cell, which is wiped on each call.
int ascent_follow_chain(const ascent_state *s, int n, int from, int *steps, std::vector<int> &mark) {
    const ascent_grid &g = s->grid;
    std::fill(mark.begin(), mark.end(), 0);
    if (from >= 0) mark[from] = 1;
    int cur = n, count = 0;
    *steps = 0;
    while (s->values[cur] == ASCENT_EMPTY) {
        if (mark[cur]) return -1;  // round a ring: no number at the end
        mark[cur] = 1;
        const int word = s->links ? s->links[cur] : 0;
        int next = -1;
        for (int j = 0; j < g.nsteps && next < 0; j++) {
            if (!(word & (1 << j))) continue;
            const int nb = g.neighbour(cur, j);
            // Skipping the cell just left keeps the walk from turning back, since each link is
            // stored on both of its cells.
            if (nb >= 0 && nb != from) next = nb;
        }
        if (next < 0) return -1;
        from = cur;
        cur = next;
        count++;
    }
    *steps = count;
    return s->values[cur] >= 0 ? s->values[cur] : -1;
}

// Counts how often each value 0 to last is on the grid. Duplicates are legal while playing, so an
// entry can exceed 1; empty, blocked and clue cells are negative and are not counted.
std::vector<int> ascent_value_counts(const ascent_state *s) {
    std::vector<int> count(static_cast<size_t>(s->last) + 1, 0);
    for (int c = 0; c < s->grid.cells(); c++)
        if (s->values[c] >= 0 && s->values[c] <= s->last) count[s->values[c]]++;
    return count;
}

// How many of a cell's two places in the path are taken. An end of the path has one taken from the
// start, and each cell holding v - 1 or v + 1 takes one wherever it lies. For v = 5 with one 4 on
// the grid and a link to an empty cell the answer is 2. value_count must match the current values.
int ascent_link_count(const ascent_state *s, int c, const std::vector<int> &value_count) {
    const ascent_grid &g = s->grid;
    const int v = s->values[c];
    // Relies on the blocked, outside and clue codes lying below ASCENT_EMPTY. Such cells count as
    // full.
    if (v < ASCENT_EMPTY) return 2;
    int count = v == 0 || v == s->last ? 1 : 0;
    const int word = s->links ? s->links[c] : 0;
    for (int j = 0; j < g.nsteps; j++) {
        if (!(word & (1 << j))) continue;
        const int nb = g.neighbour(c, j);
        if (nb < 0) continue;
        const int u = s->values[nb];
        // A link between two consecutive numbers is left out here because value_count below
        // already counts that neighbour; counting both would make one connection look like two.
        if (v < 0 || u < 0 || std::abs(u - v) != 1) count++;
    }
    if (v >= 0) {
        if (v > 0 && v - 1 <= s->last) count += value_count[v - 1];
        if (v + 1 <= s->last) count += value_count[v + 1];
    }
    return count;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Write the numbers from 1 up into the empty cells, each number once, so "
    "that every number's cell is a neighbour of the cell of the number before "
    "it; some numbers are given.\n\n"
    "- Rectangle: neighbours touch along a side, or also at a corner when "
    "diagonal steps are allowed.\n"
    "- Hexagon and Honeycomb: the cells are hexagons (the rows are shifted by "
    "half a cell), each with six neighbours.\n"
    "- Edges: the arrows round the grid name numbers that are hidden; each "
    "such number lies somewhere along the row, column or diagonal its arrow "
    "points to.\n\n"
    "Select a number and tap or drag over empty neighbouring cells to write "
    "the numbers that follow (or come before); tap an empty cell and type a "
    "number with the keys; drag between neighbouring cells to link them when "
    "you know they are consecutive, and numbers fill in along linked chains "
    "by themselves. A long press clears a cell. In Edges, select an arrow and "
    "tap a cell of its line to put its number there.";

puzzle_params *params_new(int w, int h, int difficulty, int mode, bool hide_ends, bool symmetric) {
    ascent_params *p = record_new<ascent_params>();
    p->w = w;
    p->h = h;
    p->difficulty = difficulty;
    p->mode = mode;
    p->hide_ends = hide_ends ? 1 : 0;
    p->symmetric = symmetric ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() {
    return params_new(7, 7, ASCENT_TRICKY, ASCENT_RECTANGLE, false, false);
}

preset_list *preset_tree() {
    static const struct {
        int w, h, difficulty, mode;
        bool hide_ends;
    } rows[] = {
        {5, 5, ASCENT_NORMAL, ASCENT_RECTANGLE, false},   {7, 7, ASCENT_TRICKY, ASCENT_RECTANGLE, false},
        {8, 8, ASCENT_HARD, ASCENT_RECTANGLE, false},     {10, 10, ASCENT_NORMAL, ASCENT_RECTANGLE, false},
        {10, 10, ASCENT_TRICKY, ASCENT_RECTANGLE, false}, {5, 5, ASCENT_NORMAL, ASCENT_EDGES, true},
        {7, 7, ASCENT_TRICKY, ASCENT_EDGES, true},        {7, 7, ASCENT_NORMAL, ASCENT_HONEYCOMB, false},
        {7, 7, ASCENT_NORMAL, ASCENT_HEXAGON, false},     {9, 9, ASCENT_TRICKY, ASCENT_HEXAGON, false},
    };
    preset_list *list = preset_list_new();
    for (const auto &r : rows) {
        char title[64];
        if (r.mode == ASCENT_HEXAGON) {
            // The hexagon presets have equal sides, so one number names the size, as in "7 Hexagon
            // Normal".
            std::snprintf(title, sizeof title, "%d Hexagon %s", r.w, LEVEL_NAMES[r.difficulty]);
        } else {
            const char *word = r.mode == ASCENT_EDGES ? "Edges " : r.mode == ASCENT_HONEYCOMB ? "Honeycomb" : "";
            std::snprintf(title, sizeof title, "%dx%d %s %s", r.w, r.h, word, LEVEL_NAMES[r.difficulty]);
        }
        // The title buffer is reused for the next row, so the list is given a copy of its own.
        preset_list_add(list, dup_string(title),
                        params_new(r.w, r.h, r.difficulty, r.mode, r.hide_ends, false));
    }
    return list;
}

// The index of c in letters, or -1 (also for the end of the text).
int letter_index(const char *letters, char c) {
    // strchr finds the terminating zero as well, and without this test a text that ends early
    // would yield 5 for the modes or 4 for the levels, one past the last valid index.
    if (c == '\0') return -1;
    const char *at = std::strchr(letters, c);
    return at ? static_cast<int>(at - letters) : -1;
}

// Reads the parts in a fixed order: size, m and a mode letter, E, d and a level letter, S. A mode
// or level that is not in the text keeps the value already in the record; symmetric is rewritten
// each time. Nothing is refused here: an unknown letter becomes -1, which params_check turns down.
void params_parse(puzzle_params *pp, const char *text) {
    ascent_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'm') {
        s++;
        p->mode = letter_index(MODE_LETTERS, *s);
        // The mode letter has to be consumed before the next test, since the letter for Edges is
        // also the flag for hidden ends: in "7x7mEEdt" the first E is the mode and the second the
        // flag. The test keeps s from passing the end of the text.
        if (*s) s++;
    }
    if (*s == 'E') {
        p->hide_ends = 1;
        s++;
    }
    if (*s == 'd') {
        s++;
        p->difficulty = letter_index(LEVEL_LETTERS, *s);
        if (*s) s++;
        p->symmetric = *s == 'S' ? 1 : 0;
        return;
    }
    // Reached only when the text names no level. Edges needs at least Normal, so a lower level
    // left in the record is raised; a level written out, as in "7x7mEde", has returned above and
    // is left for params_check to refuse.
    if (p->mode == ASCENT_EDGES && p->difficulty < ASCENT_NORMAL) p->difficulty = ASCENT_NORMAL;
    p->symmetric = *s == 'S' ? 1 : 0;
}

// The short form carries only size and mode, which is what ascent_grid_of needs to lay out a
// description. The full form adds what the generator uses: the default parameters give "7x7mRdt".
// The S is left out for Edges, where params_check does not allow it.
char *params_format(const puzzle_params *pp, bool full) {
    const ascent_params *p = P(pp);
    // A mode or level that is not known is written as a letter that reads
    // back as unknown.
    const char mode = known_mode(p->mode) ? MODE_LETTERS[p->mode] : '?';
    const char level = known_level(p->difficulty) ? LEVEL_LETTERS[p->difficulty] : '?';
    char buf[64];
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%dm%c%sd%c%s", p->w, p->h, mode, p->hide_ends ? "E" : "", level,
                      p->symmetric && p->mode != ASCENT_EDGES ? "S" : "");
    else
        std::snprintf(buf, sizeof buf, "%dx%dm%c", p->w, p->h, mode);
    return dup_string(buf);
}

// The positions of the items are shared with settings_apply, which reads them back by index;
// change both together. The first toggle is worded as the opposite of hide_ends, so it is negated
// here and again there.
option_item *settings_form(const puzzle_params *pp) {
    const ascent_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 4);
    items[2].name = "Always show start and end points";
    items[2].type = OPT_TOGGLE;
    option_set_toggle(items[2], !p->hide_ends);
    items[3].name = "Symmetrical clues";
    items[3].type = OPT_TOGGLE;
    option_set_toggle(items[3], p->symmetric != 0);
    items[4].name = "Grid type";
    items[4].type = OPT_CHOICE;
    // The choices stand in the order of the mode numbers, because the chosen position is stored as
    // the mode without translation. The same holds for the levels below.
    items[4].text = const_cast<char *>(":Rectangle (No diagonals):Rectangle:Hexagon:Honeycomb:Edges");
    items[4].value = known_mode(p->mode) ? p->mode : 0;
    items[5].name = "Difficulty";
    items[5].type = OPT_CHOICE;
    items[5].text = const_cast<char *>(":Easy:Normal:Tricky:Hard");
    items[5].value = known_level(p->difficulty) ? p->difficulty : 0;
    return items;
}

// Takes the form's values as they come, with a null text read as an empty one. Ranges and
// combinations are left to params_check.
puzzle_params *settings_apply(const option_item *items) {
    const char *w = items[0].text ? items[0].text : "";
    const char *h = items[1].text ? items[1].text : "";
    return params_new(decimal_value(w), decimal_value(h), items[5].value, items[4].value,
                      !option_toggle(items[2]), option_toggle(items[3]));
}

// Returns null when the parameters are acceptable, otherwise the message. Without full, as
// desc_check calls it, the Edges rules on level and symmetry are skipped: they concern making a
// puzzle, not reading one.
const char *params_check(const puzzle_params *pp, bool full) {
    const ascent_params *p = P(pp);
    // The sides first, so that the area is only computed once they are
    // small.
    if (p->w < 3) return "Width must be at least 3";
    if (p->h < 3) return "Height must be at least 3";
    if (p->w > MAX_SIDE) return "Width must be no more than 16";
    if (p->h > MAX_SIDE) return "Height must be no more than 16";
    if (p->w * p->h > MAX_CELLS) return "Puzzle is too large";
    if (!known_mode(p->mode)) return "Unknown grid type";
    if (!known_level(p->difficulty)) return "Unknown difficulty level";
    if (p->mode == ASCENT_HEXAGON) {
        if (p->h % 2 == 0) return "Height must be an odd number";
        // The top row begins at column h / 2, so a width no greater than that would leave it
        // without cells: height 7 needs a width of at least 4.
        if (p->h / 2 >= p->w) return "Width is too low for hexagon grid";
    } else if (full && p->mode == ASCENT_EDGES) {
        if (p->difficulty < ASCENT_NORMAL) return "Difficulty level for Edges mode must be at least Normal";
        if (p->symmetric) return "Symmetrical clues must be disabled for Edges mode";
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions and positions

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const ascent_grid g = ascent_grid_of(*P(pp));
    const int n = g.cells();
    // smallest starts above every possible number, so a description without any numbers passes the
    // "too low" test.
    int cells = 0, largest = 0, blocked = 0, clues = 0, smallest = n + 1;
    std::vector<int> numbers;
    for (const char *p = desc; *p;) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            const int v = digits_read_capped(&p, n);
            largest = std::max(largest, v);
            if (cells < n) {
                numbers.push_back(v);
                smallest = std::min(smallest, v);
                // A number on the ring of an Edges grid is an arrow. Its cell takes no number of
                // the path, so it is counted apart and subtracted from last below.
                if (g.mode == ASCENT_EDGES && g.on_border(cells)) clues++;
            }
            cells++;
        } else if (c >= 'a' && c <= 'z') {
            cells += c - 'a' + 1;
            p++;
        } else if (c >= 'A' && c <= 'Z') {
            const int run = c - 'A' + 1;
            // Only the part of the run that fits in the grid is counted: with n = 25 and 23 cells
            // read, a run of 5 adds 2. Once cells is past n the difference is negative and adds
            // nothing.
            blocked += std::max(0, std::min(run, n - cells));
            cells += run;
            p++;
        } else {
            p++;
        }
        // Holding the count at n + 1 still reports too many cells and keeps a very long text from
        // overflowing it.
        if (cells > n) cells = n + 1;
    }
    if (largest > n) return "Number is too high";
    if (cells < n) return "Not enough spaces";
    if (cells > n) return "Too many spaces";
    // The highest zero-based value of the path, worked out as state_create does it. A 5 x 5 Edges
    // grid has 49 cells, 24 of them on the ring; with an arrow in each, last is 49 - 1 - 24 = 24,
    // so the text may use 1 to 25.
    const int last = n - 1 - blocked - clues;
    if (smallest < 1) return "Number is too low";
    if (largest > last + 1) return "Number is too high";
    if (last < 0) return "No cells to fill";
    return nullptr;
}

// An empty position: no clues, no links, and last as if every cell took a number. state_create
// lowers last for blocked cells and arrows. A field added to the record has to be set here and
// copied in state_dup.
ascent_state *state_new(const ascent_grid &g) {
    ascent_state *s = static_cast<ascent_state *>(safe_malloc(sizeof(ascent_state)));
    const size_t n = static_cast<size_t>(g.cells());
    s->grid = g;
    s->values = safe_array<int>(n);
    s->given = safe_array<uint8_t>(n);
    s->links = nullptr;
    s->last = g.cells() - 1;
    s->completed = s->auto_solved = 0;
    for (size_t i = 0; i < n; i++) s->values[i] = ASCENT_EMPTY;
    std::memset(s->given, 0, n);
    return s;
}

ascent_state *state_dup(const ascent_state *s) {
    ascent_state *t = state_new(s->grid);
    const size_t n = static_cast<size_t>(s->grid.cells());
    std::memcpy(t->values, s->values, n * sizeof(int));
    std::memcpy(t->given, s->given, n);
    // A null links pointer means that no cell is linked, and the copy keeps it that way.
    if (s->links) {
        t->links = safe_array<int>(n);
        std::memcpy(t->links, s->links, n * sizeof(int));
    }
    t->last = s->last;
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(ascent_state *s) {
    if (!s) return;
    safe_free(s->values);
    safe_free(s->given);
    safe_free(s->links);
    safe_free(s);
}

// Builds the position from a description that desc_check has accepted. Numbers, blocked runs and
// arrows are first read alike as given cells, then border numbers become arrows in Edges, and last
// the blocked cells that reach the border are told apart from holes inside the grid.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const ascent_grid g = ascent_grid_of(*P(pp));
    ascent_state *s = state_new(g);
    const int n = g.cells();
    int cell = 0;
    for (const char *p = desc; *p && cell < n;) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            // Texts count from 1 and positions from 0, so "1" is stored as 0.
            s->values[cell] = digits_read_capped(&p, n) - 1;
            s->given[cell++] = 1;
        } else if (c >= 'a' && c <= 'z') {
            cell += c - 'a' + 1;
            p++;
        } else if (c >= 'A' && c <= 'Z') {
            for (int k = c - 'A' + 1; k > 0 && cell < n; k--) {
                s->values[cell] = ASCENT_BLOCKED;
                // Blocked cells are marked as given too, which is what makes move_apply refuse to
                // write or clear them.
                s->given[cell++] = 1;
                s->last--;
            }
            p++;
        } else {
            p++;
        }
    }
    if (g.mode == ASCENT_EDGES)
        for (int c = 0; c < n; c++)
            if (g.on_border(c) && s->values[c] >= 0) {
                // The arrow keeps its number as a negative clue code, so tests for a value of 0 or
                // more no longer take it for a placed number.
                s->values[c] = ascent_clue_code(s->values[c]);
                s->last--;
            }
    // Blocked cells joined to the border lie outside the puzzle.
    std::vector<int> queue;
    for (int c = 0; c < n; c++)
        if (s->values[c] == ASCENT_BLOCKED && g.on_border(c)) {
            s->values[c] = ASCENT_OUTSIDE;
            queue.push_back(c);
        }
    // Spreads through side neighbours only, whatever the grid type. A cell is changed to outside
    // before it is queued, so none is queued twice and the growing list comes to an end.
    for (size_t q = 0; q < queue.size(); q++) {
        const int c = queue[q], x = c % g.W, y = c / g.W;
        const int near[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto &nb : near) {
            if (!grid_inside(nb[0], nb[1], g.W, g.H)) continue;
            const int d = nb[0] + g.W * nb[1];
            if (s->values[d] != ASCENT_BLOCKED) continue;
            s->values[d] = ASCENT_OUTSIDE;
            queue.push_back(d);
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Moves

bool holds_numbers(const ascent_state *s, int c) { return s->values[c] >= ASCENT_EMPTY; }

// The array is made only when a first link is drawn. set_link and update_complete_bit use it
// without a test, so this has to run before them.
void ensure_links(ascent_state *s) {
    if (s->links) return;
    const size_t n = static_cast<size_t>(s->grid.cells());
    s->links = safe_array<int>(n);
    std::memset(s->links, 0, n * sizeof(int));
}

// The bit is set at exactly two connections; a cell with more, which duplicates can cause, has it
// cleared.
void update_complete_bit(ascent_state *s, int c, const std::vector<int> &counts) {
    if (ascent_link_count(s, c, counts) == 2)
        s->links[c] |= ASCENT_LINK_COMPLETE;
    else
        s->links[c] &= ~ASCENT_LINK_COMPLETE;
}

// Sets or clears the link between a and its neighbour by step j on both
// cells, each keeping its complete bit up to date.
void set_link(ascent_state *s, int a, int j, bool on, const std::vector<int> &counts) {
    // The step tables are symmetric about their middle, so the way back from step 2 (1, -1) of the
    // eight is step 8 - 1 - 2 = 5, (-1, 1).
    const int b = s->grid.neighbour(a, j), back = s->grid.nsteps - 1 - j;
    if (b < 0) return;
    if (on) {
        s->links[a] |= 1 << j;
        s->links[b] |= 1 << back;
    } else {
        s->links[a] &= ~(1 << j);
        s->links[b] &= ~(1 << back);
    }
    update_complete_bit(s, a, counts);
    update_complete_bit(s, b, counts);
}

// Goes through set_link rather than zeroing the word, so that the other end of each link loses its
// bit too and has its complete bit renewed.
void remove_all_links(ascent_state *s, int c, const std::vector<int> &counts) {
    for (int j = 0; j < s->grid.nsteps; j++)
        if (s->links[c] & (1 << j)) set_link(s, c, j, false, counts);
}

bool has_link_bits(const ascent_state *s, int c) {
    // The word also carries the complete bit, so a word that is not zero does not prove that there
    // is a link.
    return s->links && (s->links[c] & ASCENT_LINK_STEPS) != 0;
}

// Fills in numbers along linked chains, drops links that numbers make
// pointless, and frees the link words once no link is left.
void propagate_links(ascent_state *s) {
    // Needs the link array to exist. Each further round follows at least one newly filled cell and
    // no cell is emptied, so the rounds come to an end.
    const ascent_grid &g = s->grid;
    const int n = g.cells(), last = s->last;
    std::vector<int> mark(static_cast<size_t>(n));
    for (;;) {
        // Taken anew each round, because the numbers written in the round before change which
        // cells are full.
        const std::vector<int> counts = ascent_value_counts(s);
        for (int c = 0; c < n; c++) {
            if (s->values[c] < 0) continue;
            for (int j = 0; j < g.nsteps; j++) {
                if (!(s->links[c] & (1 << j))) continue;
                const int nb = g.neighbour(c, j);
                // Two numbered cells already show whether they are consecutive, so a link between
                // them says nothing more.
                if (nb >= 0 && s->values[nb] >= 0) set_link(s, c, j, false, counts);
            }
            // A cell whose places are overfilled keeps no links: with one 4 and one 6 on the grid,
            // a 5 that is still linked to an empty cell counts 3.
            if (ascent_link_count(s, c, counts) > 2) remove_all_links(s, c, counts);
        }

        // The cell of each value while exactly one holds it.
        std::vector<int> cell_of(static_cast<size_t>(last) + 1, -1);
        for (int c = 0; c < n; c++) {
            const int v = s->values[c];
            if (v >= 0 && v <= last) cell_of[v] = cell_of[v] == -1 ? c : -2;
        }
        bool changed = false;
        // Leaves filled cells alone and drops values beyond either end of the path. It updates
        // cell_of at once, so a value written as u + 1 is picked up later in the same sweep and a
        // rising chain can fill in one round; a falling one takes a round for each cell.
        auto write = [&](int cell, int v) {
            if (s->values[cell] != ASCENT_EMPTY || v < 0 || v > last) return;
            s->values[cell] = v;
            cell_of[v] = cell_of[v] == -1 ? cell : -2;
            changed = true;
        };
        for (int u = 0; u <= last; u++) {
            const int c = cell_of[u];
            if (c < 0 || !has_link_bits(s, c)) continue;
            // Nothing comes before 0 or after last, so that side counts as known and a link from
            // an end cell can only lead the other way.
            const bool prev_known = u == 0 || cell_of[u - 1] >= 0;
            const bool next_known = u == last || cell_of[u + 1] >= 0;
            for (int j = 0; j < g.nsteps; j++) {
                if (!(s->links[c] & (1 << j))) continue;
                const int nb = g.neighbour(c, j);
                if (nb < 0) continue;
                const bool expected_known = next_known || prev_known;
                if (!expected_known || s->values[nb] >= 0) {
                    int steps;
                    const int v = ascent_follow_chain(s, nb, c, &steps, mark);
                    // With neither side settled, the number at the far end of the chain gives the
                    // direction: from 5 through empty cells to 9 the next cell gets 6, and to 2 it
                    // gets 4. A far end equal to u or next to it decides nothing.
                    if (v >= 0 && (v < u - 1 || v > u + 1)) write(nb, v > u ? u + 1 : u - 1);
                } else {
                    // A placed neighbour value settles the direction: with 9 already on the grid
                    // and 8 not yet joined to a 7, the empty cell linked to the 8 gets 7; with 7
                    // placed and no 9, it gets 9.
                    write(nb, next_known ? u - 1 : u + 1);
                }
            }
        }
        if (!changed) break;
    }
    // Words that hold only the complete bit do not keep the array alive.
    for (int c = 0; c < n; c++)
        if (s->links[c] & ASCENT_LINK_STEPS) return;
    safe_free(s->links);
    s->links = nullptr;
}

// The next record of a move text starts after the next ';'.
const char *next_record(const char *p) {
    while (*p && *p != ';') p++;
    return *p ? p + 1 : p;
}

// Reads "%d,%d" at p.
bool read_pair(const char *p, int *a, int *b) {
    // *a may have been written even when the answer is false, so use the pair only after a true
    // result.
    if (!decimal_read(&p, a) || *p++ != ',') return false;
    return decimal_read(&p, b);
}

// A solver's move: one entry per cell, each followed by one separator;
// false when it does not apply.  *end is left after the last separator.
bool apply_solution(ascent_state *s, const char *p, const char **end) {
    const int n = s->grid.cells();
    for (int c = 0; c < n; c++) {
        int v = ASCENT_EMPTY;
        if (*p == '-') {
            p++;
        } else {
            int num;
            if (!decimal_read(&p, &num) || num < 1 || num > s->last + 1) return false;
            v = num - 1;
        }
        // Every entry needs its separator, the last one included; solve_move writes a comma after
        // each for this reason. For three cells a full text is "1,-,3,".
        if (!*p) return false;
        p++;
        // A given cell accepts "-" or its own number and is never changed. In any other cell "-"
        // removes what the player wrote. A refusal can leave s half rewritten, so the caller has
        // to discard it.
        if (s->given[c]) {
            if (v != ASCENT_EMPTY && v != s->values[c]) return false;
        } else {
            s->values[c] = v;
        }
    }
    *end = p;
    return true;
}

// Plays the records of a move on a copy, leaving ps as it was, and returns the copy, or null when
// the move is refused. Links are propagated and completion is tested once, after the last record.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    ascent_state *s = state_dup(S(ps));
    const ascent_grid &g = s->grid;
    const int n = g.cells();
    s->completed = s->auto_solved = 0;
    bool solver = false;
    // Every refusal goes through here so that the working copy is released.
    auto refuse = [&]() -> puzzle_state * {
        state_release(s);
        return nullptr;
    };
    for (const char *p = move; *p;) {
        const char kind = *p;
        const char *rest = p + 1;
        if (kind == 'P') {
            int cell, value;
            // The value of a P record is zero-based, unlike the numbers of an S record. A pair
            // that cannot be read or is out of range is passed over, while writing to a given cell
            // refuses the whole move.
            if (read_pair(rest, &cell, &value) && cell >= 0 && cell < n && value >= 0 && value <= s->last) {
                if (s->given[cell]) return refuse();
                s->values[cell] = value;
            }
        } else if (kind == 'L' || kind == 'D') {
            int a, b;
            if (read_pair(rest, &a, &b) && a >= 0 && a < n && b >= 0 && b < n) {
                // Only neighbours that can both hold numbers are ever linked.
                const int j = g.step_between(a, b);
                if (j < 0 || !holds_numbers(s, a) || !holds_numbers(s, b)) return refuse();
                // Removing a link when there are none at all has nothing to do, so the array is
                // not made for it.
                if (kind == 'L' || s->links) {
                    ensure_links(s);
                    const std::vector<int> counts = ascent_value_counts(s);
                    // L works as a switch: linking two cells that are already linked removes the
                    // link. D only ever removes.
                    const bool on = kind == 'L' && !(s->links[a] & (1 << j));
                    set_link(s, a, j, on, counts);
                }
            }
        } else if (kind == 'C') {
            int cell;
            const char *q = rest;
            if (!decimal_read(&q, &cell) || cell < 0 || cell >= n || s->given[cell]) return refuse();
            s->values[cell] = ASCENT_EMPTY;
            if (s->links) {
                // The cell is emptied first, so the counts taken here no longer include its number
                // and the neighbours' complete bits come out right.
                remove_all_links(s, cell, ascent_value_counts(s));
                // A cell without links is not touched by the call above and could keep the
                // complete bit it had earned from its old number.
                s->links[cell] = 0;
            }
        } else if (kind == 'S') {
            const char *end;
            if (!apply_solution(s, rest, &end)) return refuse();
            solver = true;
            // The last separator may itself have been the record's end.
            if (end > rest && end[-1] == ';') {
                // In "S1,2,3;P0,4" for three cells, end already stands on the P, and next_record
                // would skip that record.
                p = end;
                continue;
            }
        }
        p = next_record(p);
    }
    if (s->links) propagate_links(s);
    // Must follow the propagation, which may itself write the number that finishes the grid.
    s->completed = ascent_values_complete(g, s->values, s->last) ? 1 : 0;
    // Only a grid that the solver's numbers complete counts as solved by it.
    s->auto_solved = solver && s->completed ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Solving and generating

char *solve_move(const puzzle_state *initial, const puzzle_state *, const char *, const char **error) {
    // Works from the starting position, so wrong numbers entered by the player do not matter.
    const ascent_state *s = S(initial);
    ascent_solver *ctx = ascent_solver_new(s->grid, s->last);
    ascent_solve(s->values, ASCENT_SOLVE_LEVEL, ctx);
    const int *values = ascent_solver_values(ctx);
    char *move = nullptr;
    // The solver's grid is put through the same test as a played one, so a move is only offered
    // when it really completes the puzzle.
    if (ascent_values_complete(s->grid, values, s->last)) {
        std::string text = "S";
        // Numbers are written from 1 up. In a complete grid "-" stands only for blocked, outside
        // and arrow cells, which are given and which apply_solution leaves unchanged.
        for (int c = 0; c < s->grid.cells(); c++)
            text += values[c] >= 0 ? std::to_string(values[c] + 1) + "," : std::string("-,");
        move = dup_string(text.c_str());
    } else {
        *error = "Unable to solve puzzle.";
    }
    // Comes after the text is built, since the values read above were obtained from ctx.
    ascent_solver_free(ctx);
    return move;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) { return ascent_generate(*P(pp), r); }

}  // namespace

// The inverse of state_create's reading. Outside cells are written like blocked ones, because
// reading works out again which of them reach the border, and arrows are written as their plain
// numbers.
std::string ascent_write_desc(const int *values, int n) {
    rle_writer out;
    int blocked = 0;  // a pending run of blocked cells, written in upper case
    // Has to run before anything else is written, or a pending run would end up behind the cell
    // that follows it. Three blocked cells give "C", where three empty ones would give "c".
    auto flush_blocked = [&]() {
        if (!blocked) return;
        std::string run;
        rle_append_run(run, blocked);
        for (char &ch : run) ch = static_cast<char>(ch - 'a' + 'A');
        out.text(run.c_str());
        blocked = 0;
    };
    for (int c = 0; c < n; c++) {
        const int v = values[c];
        if (v == ASCENT_EMPTY) {
            flush_blocked();
            out.empty();
        } else if (v == ASCENT_BLOCKED || v == ASCENT_OUTSIDE) {
            blocked++;
        } else {
            flush_blocked();
            out.number((v >= 0 ? v : ascent_clue_value(v)) + 1);
        }
    }
    // A run that reaches the last cell has nothing after it to trigger the flush.
    flush_blocked();
    return out.finish();
}

// The entries are matched to the fields of puzzle_ops by position alone, so an entry must keep its
// place even when it is null or 0.
const puzzle_ops ascent = {
    "Ascent",                                   // title
    nullptr,                                    // help_key
    nullptr,                                    // short_key
    rules,                                      // rules_text
    params_default,                             //
    nullptr,                                    // preset_at
    preset_tree,                                //
    params_parse,                               //
    params_format,                              //
    record_free,                                // params_free
    record_copy<ascent_params, puzzle_params>,  // params_copy
    1,                                          // has_settings
    settings_form,                              //
    settings_apply,                             //
    params_check,                               //
    desc_generate,                              //
    desc_check,                                 //
    state_create,                               //
    state_copy,                                 //
    state_free,                                 //
    1,                                          // has_solver
    solve_move,                                 //
    0,                                          // has_text_form
    nullptr,                                    // text_form_ready
    nullptr,                                    // text_form
    ascent_ui_create,                           // ui_create
    ascent_ui_free,                             // ui_free
    ascent_ui_save,                             // ui_save
    ascent_ui_restore,                          // ui_restore
    ascent_key_list,                            // key_list
    ascent_ui_after_change,                     // ui_after_change
    ascent_input_to_move,                       // input_to_move
    move_apply,                                 //
    48,                                         // tile_size_preferred
    ascent_size_for_tile,                       // size_for_tile
    ascent_view_set_tile,                       // view_set_tile
    ascent_colour_table,                        // colour_table
    ascent_view_create,                         // view_create
    ascent_view_free,                           // view_free
    ascent_view_redraw,                         // view_redraw
    puzzle_no_duration,                         // anim_duration
    puzzle_no_duration,                         // flash_duration
    nullptr,                                    // cursor_box
    nullptr,                                    // key_lit
    outcome,                                    //
    0,                                          // reserved
    nullptr,                                    // print_extent
    nullptr,                                    // print_draw
    1,                                          // wants_status_line
    0,                                          // is_clocked
    puzzle_timing_running,                      // game_timing_state
    PF_ALT_BUTTON,                              // behaviour_flags
};
