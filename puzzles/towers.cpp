// Towers: fill an o x o grid with towers of heights 1 .. o, each height once
// in every row and column, so that the clues round the edge give how many
// towers are seen looking along each row or column from that end.
#include "puzzles/towers.h"

#include <cctype>
#include <climits>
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
#include "lib/digit_entry.h"
#include "lib/grid.h"
#include "lib/host.h"
#include "lib/latin.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_ORDER = 3;
const int MAX_ORDER = 9;

enum { DIFF_EASY, DIFF_HARD, DIFF_EXTREME, DIFF_UNREASONABLE, DIFF_COUNT };
// What the parameter reader stores for a difficulty letter it does not know.
const int DIFF_UNKNOWN = 5;

const char DIFF_LETTERS[] = "ehxu";
const char *const DIFF_NAMES[DIFF_COUNT] = {"Easy", "Hard", "Extreme", "Unreasonable"};

struct towers_params {
    int o;
    int diff;
};

struct towers_view {
    int o;
    int tilesize;
    unsigned char three_d;
    int *tiles;            // (o + 2)^2 tile words of the current redraw
    int *drawn;            // (o + 2)^2 records of four words last drawn
    unsigned char *errors; // (o + 2)^2
};

// The interface state is the digit-entry record; its sticky height is -1
// none, 0 clear, 1 .. o.
constexpr record_cast<towers_params, puzzle_params> P;
constexpr record_cast<towers_state, puzzle_state> S;
constexpr record_cast<digit_entry_ui, puzzle_ui> U;
constexpr record_cast<towers_view, puzzle_view> V;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The run of decimal digits at *p, which must start with one; the value
// stops growing past INT_MAX.  *p is left after the digits.
int read_digits(const char **p) {
    int64_t v = 0;
    const char *s = *p;
    while (is_digit(*s)) {
        if (v <= INT_MAX) v = v * 10 + (*s - '0');
        s++;
    }
    *p = s;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Towers is played on a square grid. Every square holds a tower, whose "
    "height runs from 1 up to the size of the grid, and each row and each "
    "column holds exactly one tower of every height.\n\n"
    "The numbers round the edge say how many towers can be seen when looking "
    "along that row or column from that end: a tower is hidden behind any "
    "taller tower standing nearer to the viewer. Some squares may have their "
    "tower given from the start.\n\n"
    "Tap a square to highlight it, then press a number key to build a tower "
    "of that height there, or the clear key to empty it. A long tap gives a "
    "pencil highlight instead: number keys then note or remove small "
    "candidate marks in that square. \"Add\" pencils every height into every "
    "empty square. With no square highlighted, a number key picks that "
    "height, and each tap on a square then builds it there. Tap a clue to "
    "mark it as dealt with.\n\n"
    "Repeated heights in a row or column and clues that the towers break are "
    "shown in black.";

puzzle_params *params_new(int o, int diff) {
    towers_params *p = record_new<towers_params>();
    p->o = o;
    p->diff = diff;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, DIFF_HARD); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[][2] = {
        {4, DIFF_EASY}, {5, DIFF_EASY}, {5, DIFF_HARD}, {6, DIFF_EASY},
        {6, DIFF_HARD}, {6, DIFF_EXTREME}, {6, DIFF_UNREASONABLE},
    };
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    int o = presets[i][0], diff = presets[i][1];
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d %s", o, o, DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(o, diff);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    towers_params *p = P(pp);
    p->o = decimal_value(text);
    const char *s = text;
    while (is_digit(*s)) s++;
    if (*s == 'd') {
        p->diff = DIFF_UNKNOWN;
        s++;
        if (*s)
            for (int i = 0; i < DIFF_COUNT; i++)
                if (*s == DIFF_LETTERS[i]) p->diff = i;
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const towers_params *p = P(pp);
    char buf[32];
    int len = std::snprintf(buf, sizeof buf, "%d", p->o);
    if (full) {
        // A difficulty the reader did not know is written as a bare "d",
        // which reads back as unknown again.
        if (p->diff >= 0 && p->diff < DIFF_COUNT)
            std::snprintf(buf + len, sizeof buf - len, "d%c", DIFF_LETTERS[p->diff]);
        else
            std::snprintf(buf + len, sizeof buf - len, "d");
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const towers_params *p = P(pp);
    option_item *items = safe_array<option_item>(3);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", p->o);
    // The form only offers the four known ratings.
    int choice = p->diff >= 0 && p->diff < DIFF_COUNT ? p->diff : DIFF_HARD;
    items[0] = {"Grid size", OPT_TEXT, dup_string(buf), 0};
    items[1] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Hard:Extreme:Unreasonable"),
                choice};
    items[2] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text), items[1].value);
}

const char *params_check(const puzzle_params *pp, bool) {
    const towers_params *p = P(pp);
    if (p->o < MIN_ORDER || p->o > MAX_ORDER) return "Grid size must be between 3 and 9";
    if (p->diff < 0 || p->diff >= DIFF_COUNT) return "Unknown difficulty rating";
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Clues and lines

int towers_clue_index(int o, int x, int y) {
    if (x == -1) return y + 2 * o;
    if (x == o) return y + 3 * o;
    if (y == -1) return x;
    if (y == o) return x + o;
    return -1;
}

bool towers_clue_at(int o, const int *clues, int x, int y) {
    bool side = (x == -1 || x == o) && y >= 0 && y < o;
    bool end = (y == -1 || y == o) && x >= 0 && x < o;
    if (!side && !end) return false;
    return clues[towers_clue_index(o, x, y)] != 0;
}

int towers_line_cell(int o, int i, int k) {
    if (i < o) return i + k * o;
    if (i < 2 * o) return o * (o - 1) + (i - o) - k * o;
    if (i < 3 * o) return o * (i - 2 * o) + k;
    return o * (i - 3 * o) + o - 1 - k;
}

namespace {

// Towers seen along clue i's line of a complete row or column.
int towers_seen(const unsigned char *grid, int o, int i) {
    int seen = 0, tallest = 0;
    for (int k = 0; k < o; k++) {
        int h = grid[towers_line_cell(o, i, k)];
        if (h > tallest) {
            tallest = h;
            seen++;
        }
    }
    return seen;
}

// Position in the bordered (o + 2) x (o + 2) layout of clue i's square.
int clue_square(int o, int i) {
    int w = o + 2;
    if (i < o) return i + 1;
    if (i < 2 * o) return (o + 1) * w + (i - o) + 1;
    if (i < 3 * o) return (i - 2 * o + 1) * w;
    return (i - 3 * o + 1) * w + o + 1;
}

}  // namespace

bool towers_check(const towers_state *s, unsigned char *errors) {
    const int o = s->o, w = o + 2;
    const unsigned int all = (1u << (o + 1)) - 2;  // bits 1 .. o
    if (errors) std::memset(errors, 0, static_cast<size_t>(w) * w);
    bool wrong = false;

    // Rows (d = 0) and columns (d = 1): every height once.
    for (int d = 0; d < 2; d++)
        for (int a = 0; a < o; a++) {
            unsigned int present = 0, repeated = 0;
            for (int b = 0; b < o; b++) {
                int h = s->grid[d ? b * o + a : a * o + b];
                unsigned int bit = 1u << h;
                if (present & bit) repeated |= bit;
                present |= bit;
            }
            if (present != all) wrong = true;
            repeated &= all;
            if (!repeated || !errors) continue;
            for (int b = 0; b < o; b++) {
                int x = d ? a : b, y = d ? b : a;
                if (repeated & (1u << s->grid[y * o + x])) errors[(y + 1) * w + x + 1] = 1;
            }
        }

    // Clues, judged on the filled cells nearest to them.
    for (int i = 0; i < 4 * o; i++) {
        int c = s->clues->clues[i];
        if (!c) continue;
        int seen = 0, tallest = 0;
        for (int k = 0; k < o; k++) {
            int h = s->grid[towers_line_cell(o, i, k)];
            if (!h) break;
            if (h > tallest) {
                tallest = h;
                seen++;
            }
        }
        bool bad = seen > c || (tallest == o && seen < c) || (tallest < o && seen == c);
        if (bad) {
            wrong = true;
            if (errors) errors[clue_square(o, i)] = 1;
        }
    }
    return wrong;
}

// ---------------------------------------------------------------------------
// Solver

namespace {

// For a line showing c towers, indexed by the number of cells filled and
// the tallest height among them: the counts of towers seen so far from
// which the rest of the line can still end on c.  Each tower still to show
// is taller than every one so far, and the tallest of all, while not yet
// placed, is one of them.
typedef uint16_t live_counts[MAX_ORDER + 1][MAX_ORDER + 1];

void live_counts_for(int o, int c, live_counts &live) {
    for (int k = 0; k <= o; k++)
        for (int t = 0; t <= o; t++) {
            int more = o - k < o - t ? o - k : o - t;
            int lo = c - more, hi = t < o ? c - 1 : c;
            unsigned int m = 0;
            for (int n = lo < 0 ? 0 : lo; n <= hi; n++) m |= 1u << n;
            live[k][t] = static_cast<uint16_t>(m);
        }
}

struct towers_solver_ctx {
    int o;
    int maxdiff;
    unsigned char started;
    const int *clues;
    int *allowed;    // o: the heights each line position can hold (bit h)
    int *positions;  // o + 1: the position of each height along a line
    // 2^o each: over the sets of heights standing in the first cells of a
    // line, the counts of towers seen that can be reached, and those from
    // which the rest of the line can still show the clues.
    uint64_t *reach;
    uint64_t *complete;
    int *mask_list;               // 2^o: the sets reached, in order of size
    unsigned char *mask_listed;  // 2^o: whether each set is in mask_list
    // 4o x o: the cells along each clue's line, nearest first, and where
    // each cell's possibilities start in the solver's cube.
    int *line_cells;
    int *line_cube;
    // 4o x (o + 1): for each clue, the possibilities of its line (as in
    // allowed) that the line's arrangements last left, and a flag in the
    // last word saying the record is in use.  A line that still looks the
    // same yields nothing new and is passed over.
    int *line_seen;
    // 2o x (o + 1): the same for the columns and then the rows with clues at
    // both ends, judged by both at once.
    int *pair_seen;
    live_counts live[MAX_ORDER + 1];  // by clue value
};

// Set sizes and highest members of the subsets of {1 .. 9}, as bit masks
// with height h at bit h - 1.
struct mask_table {
    unsigned char size[1 << MAX_ORDER];
    unsigned char tallest[1 << MAX_ORDER];
    mask_table() {
        for (int m = 0; m < (1 << MAX_ORDER); m++) {
            int n = 0, t = 0;
            for (int h = 1; h <= MAX_ORDER; h++)
                if (m & (1 << (h - 1))) {
                    n++;
                    t = h;
                }
            size[m] = static_cast<unsigned char>(n);
            tallest[m] = static_cast<unsigned char>(t);
        }
    }
};
const mask_table masks;

inline int cube_at(int o, int cell, int h) {
    int x = cell % o, y = cell / o;
    return (x * o + y) * o + h - 1;
}

// Rules height h out of the cell whose possibilities start at cube
// offset at; true when it was still possible there.
bool rule_out(lsq_solver *s, int at, int h) {
    unsigned char &e = s->cube[at + h - 1];
    if (!e) return false;
    e = 0;
    return true;
}

// Level 0: the tallest tower between two clues that add up to o + 1, and
// the rules that follow from the towers already placed along a line.
int towers_hook_clues(lsq_solver *s, void *vctx) {
    towers_solver_ctx *ctx = static_cast<towers_solver_ctx *>(vctx);
    const int o = ctx->o;
    const int *clues = ctx->clues;

    if (!ctx->started) {
        ctx->started = 1;
        bool any = false, impossible = false;
        for (int side = 0; side < 2; side++)
            for (int j = 0; j < o; j++) {
                int near = side == 0 ? j : 2 * o + j;
                int a = clues[near], b = clues[side == 0 ? o + j : 3 * o + j];
                if (!a || !b || a + b != o + 1) continue;
                any = true;
                int cell = towers_line_cell(o, near, a - 1);
                if (s->cube[cube_at(o, cell, o)])
                    lsq_place(s, cell % o, cell / o, o);
                else
                    impossible = true;
            }
        // A pair that cannot hold its tallest tower proves the grid
        // impossible whatever the other pairs found.
        if (impossible) return -1;
        if (any) return 1;
    }

    int *pos = ctx->positions;
    for (int i = 0; i < 4 * o; i++) {
        int c = clues[i];
        if (!c) continue;
        const int *cells = ctx->line_cells + i * o, *at = ctx->line_cube + i * o;
        for (int n = 1; n <= o; n++) pos[n] = o;
        for (int k = 0; k < o; k++) {
            int h = s->grid[cells[k]];
            if (h >= 1 && h <= o && pos[h] == o) pos[h] = k;
        }

        // The placed towers from the tallest down that show over the taller
        // ones, and the nearest of them.
        int count = 1, m = o;
        if (pos[o] < o) {
            int visible = 0;
            for (int n = o; n >= 1 && pos[n] < o; n--)
                if (pos[n] < m) {
                    visible++;
                    m = pos[n];
                }
            count = visible + 1;
        }

        // When only one more tower may show, the cell next to the clue is
        // the tallest of the m in front: it cannot be one of the m - 1
        // lowest heights that can stand there.
        bool removed = false;
        if (c == count && m > 1) {
            int left = m - 1;
            for (int n = 1; n <= o && left > 0; n++)
                if (pos[n] == o || pos[n] < m) {
                    removed |= rule_out(s, at[0], n);
                    left--;
                }
            if (removed) return 1;
        }

        // With c towers to see, the tallest cannot stand in the first c - 1
        // cells, the next tallest not in the first c - 2, and so on; a height
        // already hidden behind one at least two taller does not count.
        int k = 0, nearest_above = o;  // nearest position of the heights n + 2 .. o
        for (int n = o; n >= 1; n--) {
            if (n + 2 <= o && pos[n + 2] < nearest_above) nearest_above = pos[n + 2];
            if (n <= o - 2 && pos[n] < o && nearest_above < pos[n]) continue;
            for (int j = 0; j < c - k - 1 && j < o; j++) removed |= rule_out(s, at[j], n);
            k++;
        }
        if (removed) return 1;
    }
    return 0;
}

// The arrangements of one line showing c towers from its start and, when
// far is not 0, far towers from its other end: allowed[k] holds the heights
// (bit h - 1 for height h) that position k can still take; on return it
// holds only those that stand at k in some arrangement of distinct allowed
// heights showing exactly those counts.  False when no arrangement exists.
//
// The arrangements are walked as sets of the heights placed in the first
// cells (the tallest of them is the set's highest bit), forward for the
// counts reachable and backward for those from which the line can still be
// completed.  The counts of one set are one 64-bit word: bit f * (c + 1) + n
// stands for n towers seen from the start and f from the other end.  A
// tower shows from the other end when it is taller than every height still
// to come.  Only the tallest tower shows from both ends, so c + far is at
// most o + 1 and the word is wide enough.
bool arrangements(towers_solver_ctx *ctx, int c, int far, int *allowed) {
    const int o = ctx->o, full = (1 << o) - 1;
    if (c + far > o + 1) {
        for (int k = 0; k < o; k++) allowed[k] = 0;
        return false;
    }
    const int W = c + 1;
    const int rows = far ? far + 1 : 1;
    // One bit per far count: the bit for no tower seen from the start.
    uint64_t repeat = 0;
    for (int f = 0; f < rows; f++) repeat |= uint64_t(1) << (f * W);
    // The far counts that can still end on far with r heights to come.
    uint64_t far_ok[MAX_ORDER + 1];
    for (int r = 0; r <= o; r++) {
        far_ok[r] = 0;
        int lo = far ? far - r : 0, hi = far ? far - (r > 0) : 0;
        for (int f = lo < 0 ? 0 : lo; f <= hi; f++)
            far_ok[r] |= ((uint64_t(1) << W) - 1) << (f * W);
    }
    const live_counts &live = ctx->live[c];
    uint64_t *reach = ctx->reach, *complete = ctx->complete;
    int *list = ctx->mask_list;
    unsigned char *listed = ctx->mask_listed;

    // Forward, level by level (k heights placed).  reach, complete and
    // listed are all zero outside the sets listed.
    int first[MAX_ORDER + 2];
    int nlisted = 1;
    list[0] = 0;
    listed[0] = 1;
    reach[0] = 1;
    first[0] = 0;
    first[1] = 1;
    for (int k = 0; k < o; k++) {
        for (int j = first[k]; j < first[k + 1]; j++) {
            const int mask = list[j], tallest = masks.tallest[mask];
            const uint64_t r = reach[mask];
            for (int avail = allowed[k] & ~mask; avail; avail &= avail - 1) {
                const int bit = avail & -avail, next = mask | bit, rest = full & ~next;
                const int h = masks.tallest[bit];
                uint64_t nr = h > tallest ? r << 1 : r;
                if (far && h > masks.tallest[rest]) nr <<= W;
                // A tower has been seen from the start by now.
                uint64_t near_ok = (live[k + 1][h > tallest ? h : tallest] & ~1u) * repeat;
                nr &= near_ok & far_ok[masks.size[rest]];
                if (!nr) continue;
                if (!listed[next]) {
                    listed[next] = 1;
                    list[nlisted++] = next;
                }
                reach[next] |= nr;
            }
        }
        first[k + 2] = nlisted;
    }

    // Backward: the counts from which each set can still end on c and far,
    // and the heights on some arrangement that does.
    int union_at[MAX_ORDER] = {0};
    if (reach[full]) complete[full] = uint64_t(1) << ((rows - 1) * W + c);
    for (int k = o - 1; k >= 0; k--)
        for (int j = first[k]; j < first[k + 1]; j++) {
            const int mask = list[j], tallest = masks.tallest[mask];
            const uint64_t r = reach[mask];
            uint64_t done = 0;
            for (int avail = allowed[k] & ~mask; avail; avail &= avail - 1) {
                const int bit = avail & -avail, next = mask | bit;
                uint64_t before = complete[next];
                if (!before) continue;
                const int h = masks.tallest[bit];
                if (far && h > masks.tallest[full & ~next]) before >>= W;
                if (h > tallest) before >>= 1;
                done |= before;
                if (before & r) union_at[k] |= bit;
            }
            // Past the first cell no count from the start is 0; dropping
            // those bits keeps the shifts above within their far count.
            complete[mask] = k ? done & ~repeat : done;
        }
    for (int j = 0; j < nlisted; j++) {
        listed[list[j]] = 0;
        reach[list[j]] = complete[list[j]] = 0;
    }

    for (int k = 0; k < o; k++) allowed[k] = union_at[k];
    return union_at[0] != 0;
}

bool line_arrangements(towers_solver_ctx *ctx, int c, int *allowed) {
    return arrangements(ctx, c, 0, allowed);
}

// Whether a line looks like allowed, the possibilities that the line's
// arrangements last left on it (seen is its record); they would leave
// everything again.
bool line_known(const int *seen, int o, const int *allowed) {
    return seen[o] && std::memcmp(seen, allowed, sizeof(int) * o) == 0;
}

void line_remember(int *seen, int o, const int *allowed) {
    std::memcpy(seen, allowed, sizeof(int) * o);
    seen[o] = 1;
}

// Level 1: along each clued line, every height that stands at some position
// in no arrangement of the line's possibilities showing the clue is ruled
// out there.
int towers_hook_lines(lsq_solver *s, void *vctx) {
    towers_solver_ctx *ctx = static_cast<towers_solver_ctx *>(vctx);
    const int o = ctx->o;
    int *allowed = ctx->allowed;

    for (int i = 0; i < 4 * o; i++) {
        int c = ctx->clues[i];
        if (!c) continue;
        const int *at = ctx->line_cube + i * o;
        for (int k = 0; k < o; k++) {
            allowed[k] = 0;
            const unsigned char *p = s->cube + at[k];
            for (int h = 1; h <= o; h++)
                if (p[h - 1]) allowed[k] |= 1 << (h - 1);
        }
        int *seen = ctx->line_seen + i * (o + 1);
        if (line_known(seen, o, allowed)) continue;
        int kept[MAX_ORDER];
        std::memcpy(kept, allowed, sizeof(int) * o);
        line_arrangements(ctx, c, kept);

        bool removed = false;
        for (int k = 0; k < o; k++) {
            int missing = allowed[k] & ~kept[k];
            for (int h = 1; h <= o; h++)
                if (missing & (1 << (h - 1))) removed |= rule_out(s, at[k], h);
        }
        // What is left is kept whole by another look.
        line_remember(seen, o, kept);
        if (removed) return 1;
    }
    return 0;
}

int towers_valid(lsq_solver *s, void *vctx) {
    const towers_solver_ctx *ctx = static_cast<const towers_solver_ctx *>(vctx);
    for (int i = 0; i < 4 * ctx->o; i++)
        if (ctx->clues[i] && towers_seen(s->grid, ctx->o, i) != ctx->clues[i]) return 0;
    return 1;
}

// The deductions of one level loop never guess; guessing is done below.
const int NO_GUESSING = DIFF_UNREASONABLE + 1;

// A position of the search that counts solutions: the heights each cell
// can still hold (bit h - 1 for height h) and the height placed there.
struct search_node {
    uint16_t cand[MAX_ORDER * MAX_ORDER];
    unsigned char placed[MAX_ORDER * MAX_ORDER];
};

struct search {
    towers_solver_ctx *ctx;
    int o;
    unsigned char *first;  // the first solution found
    int found;
    std::vector<int> queue;  // cells left with a single height
    // How often each clued line has proved a position impossible; the
    // search turns first to cells on lines that fail often.
    int failures[4 * MAX_ORDER];
};

bool single(unsigned int m) { return m && !(m & (m - 1)); }

// Places h in cell and rules it out along the cell's row and column.
bool search_place(search &sr, search_node &nd, int cell, int h) {
    const int o = sr.o;
    const unsigned int bit = 1u << (h - 1);
    if (!(nd.cand[cell] & bit)) return false;
    if (nd.placed[cell]) return nd.placed[cell] == h;
    nd.placed[cell] = static_cast<unsigned char>(h);
    nd.cand[cell] = static_cast<uint16_t>(bit);
    const int x = cell % o, y = cell / o;
    for (int j = 0; j < o; j++)
        for (int peer : {y * o + j, j * o + x}) {
            if (peer == cell || !(nd.cand[peer] & bit)) continue;
            nd.cand[peer] = static_cast<uint16_t>(nd.cand[peer] & ~bit);
            if (!nd.cand[peer]) return false;
            if (!nd.placed[peer] && single(nd.cand[peer])) sr.queue.push_back(peer);
        }
    return true;
}

bool search_drain(search &sr, search_node &nd) {
    while (!sr.queue.empty()) {
        int cell = sr.queue.back();
        sr.queue.pop_back();
        if (nd.placed[cell]) continue;
        if (!search_place(sr, nd, cell, masks.tallest[nd.cand[cell]])) return false;
    }
    return true;
}

// Deduces until nothing changes: single heights, heights with a single
// place in a row or column, and the arrangements of every clued line.
bool search_propagate(search &sr, search_node &nd) {
    const int o = sr.o;
    towers_solver_ctx *ctx = sr.ctx;
    for (;;) {
        if (!search_drain(sr, nd)) return false;
        bool progress = false;
        for (int d = 0; d < 2; d++)
            for (int a = 0; a < o; a++)
                for (int h = 1; h <= o; h++) {
                    const unsigned int bit = 1u << (h - 1);
                    int where = -1, count = 0;
                    for (int b = 0; b < o && count < 2; b++) {
                        int cell = d ? b * o + a : a * o + b;
                        if (nd.cand[cell] & bit) {
                            where = cell;
                            count++;
                        }
                    }
                    if (count == 0) return false;
                    if (count == 1 && !nd.placed[where]) {
                        if (!search_place(sr, nd, where, h) || !search_drain(sr, nd)) return false;
                        progress = true;
                    }
                }
        if (progress) continue;
        // Each column, then each row, with the clues at both its ends.
        for (int j = 0; j < 2 * o; j++) {
            const int near = j < o ? j : o + j, far = near + o;
            const int a = ctx->clues[near], b = ctx->clues[far];
            if (!a && !b) continue;
            const int i = a ? near : far;
            const int *cells = ctx->line_cells + i * o;
            int allowed[MAX_ORDER];
            for (int k = 0; k < o; k++) allowed[k] = nd.cand[cells[k]];
            int *seen = a && b ? ctx->pair_seen + j * (o + 1) : ctx->line_seen + i * (o + 1);
            if (line_known(seen, o, allowed)) continue;
            int kept[MAX_ORDER];
            std::memcpy(kept, allowed, sizeof(int) * o);
            bool possible = a && b ? arrangements(ctx, a, b, kept)
                                   : line_arrangements(ctx, a ? a : b, kept);
            if (!possible) {
                sr.failures[i]++;
                return false;
            }
            line_remember(seen, o, kept);
            for (int k = 0; k < o; k++) {
                if (kept[k] == allowed[k]) continue;
                int cell = cells[k];
                nd.cand[cell] = static_cast<uint16_t>(kept[k]);
                if (!kept[k]) return false;
                if (!nd.placed[cell] && single(kept[k])) sr.queue.push_back(cell);
                progress = true;
            }
        }
        if (!progress && sr.queue.empty()) return true;
    }
}

// Counts the solutions below nd until two are found.
void search_count(search &sr, search_node &nd) {
    const int o = sr.o, n = o * o;
    if (!search_propagate(sr, nd)) {
        sr.queue.clear();
        return;
    }
    // The cell with the fewest heights left for the failures of its lines.
    int best = -1, best_size = 0, best_weight = 1;
    for (int cell = 0; cell < n; cell++) {
        if (nd.placed[cell]) continue;
        const int x = cell % o, y = cell / o;
        int size = masks.size[nd.cand[cell]];
        int weight = 1 + sr.failures[x] + sr.failures[o + x] + sr.failures[2 * o + y] +
                     sr.failures[3 * o + y];
        if (best < 0 || size * best_weight < best_size * weight) {
            best = cell;
            best_size = size;
            best_weight = weight;
        }
    }
    if (best < 0) {
        // Every line arrangement was checked; this is a solution.
        if (sr.found == 0)
            for (int i = 0; i < n; i++) sr.first[i] = nd.placed[i];
        sr.found++;
        return;
    }
    for (unsigned int m = nd.cand[best]; m && sr.found < 2; m &= m - 1) {
        search_node child = nd;
        if (search_place(sr, child, best, masks.tallest[m & -m])) search_count(sr, child);
        sr.queue.clear();
    }
}

// Counts the solutions (up to 2) left in the solver's position, writing the
// first found to first.  Every deduction only ever rules out what no
// solution has, so the count does not depend on how the search goes.
int count_solutions(const lsq_solver &s, towers_solver_ctx *ctx, unsigned char *first) {
    const int o = s.o, n = o * o;
    search sr{ctx, o, first, 0, {}, {}};
    search_node nd;
    for (int cell = 0; cell < n; cell++) {
        const unsigned char *p = s.cube + cube_at(o, cell, 1);
        unsigned int m = 0;
        for (int h = 1; h <= o; h++)
            if (p[h - 1]) m |= 1u << (h - 1);
        nd.cand[cell] = static_cast<uint16_t>(m);
        nd.placed[cell] = 0;
        if (!m) return 0;
    }
    for (int cell = 0; cell < n; cell++)
        if (s.grid[cell] && !search_place(sr, nd, cell, s.grid[cell])) return 0;
    search_count(sr, nd);
    return sr.found;
}

}  // namespace

// At the Unreasonable level the deductions run as far as they go and the
// rest is decided by guessing.  A guess only ever asks whether no, one or
// several solutions remain, and that does not depend on how they are
// searched for, so the search goes on from the deductions already made
// instead of starting each guess afresh.  When several solutions exist the
// grid holds one of them.
int towers_solve(int o, const int *clues, unsigned char *grid, int maxdiff) {
    // Heights are bits of 16-bit sets; a clue beyond the order, or a height,
    // can never be shown.
    if (o < 1 || o > MAX_ORDER) return LSQ_IMPOSSIBLE;
    for (int i = 0; i < 4 * o; i++)
        if (clues[i] < 0 || clues[i] > o) return LSQ_IMPOSSIBLE;
    for (int i = 0; i < o * o; i++)
        if (grid[i] > o) return LSQ_IMPOSSIBLE;
    // The hook table has one entry per level.
    if (maxdiff < DIFF_EASY) maxdiff = DIFF_EASY;
    if (maxdiff > DIFF_UNREASONABLE) maxdiff = DIFF_UNREASONABLE;
    towers_solver_ctx ctx;
    ctx.o = o;
    ctx.maxdiff = maxdiff;
    ctx.started = 0;
    ctx.clues = clues;
    ctx.allowed = safe_array<int>(o);
    ctx.positions = safe_array<int>(o + 1);
    const size_t states = static_cast<size_t>(1) << o;
    ctx.reach = safe_array<uint64_t>(states);
    ctx.complete = safe_array<uint64_t>(states);
    ctx.mask_list = safe_array<int>(static_cast<size_t>(1) << o);
    ctx.mask_listed = safe_array<unsigned char>(static_cast<size_t>(1) << o);
    std::memset(ctx.mask_listed, 0, static_cast<size_t>(1) << o);
    ctx.line_cells = safe_array<int>(4 * static_cast<size_t>(o) * o);
    ctx.line_cube = safe_array<int>(4 * static_cast<size_t>(o) * o);
    for (int i = 0; i < 4 * o; i++)
        for (int k = 0; k < o; k++) {
            int cell = towers_line_cell(o, i, k);
            ctx.line_cells[i * o + k] = cell;
            ctx.line_cube[i * o + k] = cube_at(o, cell, 1);
        }
    std::memset(ctx.reach, 0, sizeof(uint64_t) * states);
    std::memset(ctx.complete, 0, sizeof(uint64_t) * states);
    const size_t seen_words = 4 * static_cast<size_t>(o) * (o + 1);
    ctx.line_seen = safe_array<int>(seen_words);
    std::memset(ctx.line_seen, 0, sizeof(int) * seen_words);
    ctx.pair_seen = safe_array<int>(seen_words / 2);
    std::memset(ctx.pair_seen, 0, sizeof(int) * (seen_words / 2));
    for (int c = 1; c <= o; c++) live_counts_for(o, c, ctx.live[c]);
    lsq_user_solver_fn hooks[DIFF_COUNT] = {towers_hook_clues, towers_hook_lines, nullptr, nullptr};

    lsq_solver s;
    lsq_init(&s, grid, o);
    int r = lsq_solve(&s, maxdiff, DIFF_EASY, DIFF_HARD, DIFF_EXTREME, DIFF_EXTREME, NO_GUESSING,
                      hooks, towers_valid, &ctx, nullptr, nullptr);
    if (r == LSQ_UNFINISHED && maxdiff == DIFF_UNREASONABLE) {
        std::vector<unsigned char> first(static_cast<size_t>(o) * o);
        int found = count_solutions(s, &ctx, first.data());
        r = found == 0 ? static_cast<int>(LSQ_IMPOSSIBLE)
            : found == 1 ? static_cast<int>(DIFF_UNREASONABLE)
                         : static_cast<int>(LSQ_AMBIGUOUS);
        if (found > 0) std::memcpy(grid, first.data(), first.size());
    }
    lsq_release(&s);

    safe_free(ctx.allowed);
    safe_free(ctx.positions);
    safe_free(ctx.reach);
    safe_free(ctx.complete);
    safe_free(ctx.line_seen);
    safe_free(ctx.pair_seen);
    safe_free(ctx.mask_list);
    safe_free(ctx.mask_listed);
    safe_free(ctx.line_cells);
    safe_free(ctx.line_cube);
    return r;
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions

char *desc_write(int o, const int *clues, const unsigned char *givens) {
    std::string out;
    for (int i = 0; i < 4 * o; i++) {
        if (i > 0) out += '/';
        if (clues[i]) out += std::to_string(clues[i]);
    }
    bool any = false;
    for (int i = 0; i < o * o; i++) any |= givens[i] != 0;
    if (any) {
        rle_writer cells;
        for (int i = 0; i < o * o; i++) {
            if (givens[i])
                cells.number(givens[i]);
            else
                cells.empty();
        }
        out += ',' + cells.finish();
    }
    return dup_string(out.c_str());
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const int o = P(pp)->o;
    int d = P(pp)->diff;
    // On 3 x 3 nothing needs more than the Hard deductions.
    if (o <= 3 && d >= DIFF_EXTREME) d = DIFF_HARD;
    const bool clue_only = o <= 5 && d == DIFF_EASY;
    const int n = o * o, nclues = 4 * o;

    std::vector<int> clues(nclues), order(n), clue_order(nclues);
    std::vector<unsigned char> grid(n), work(n);
    unsigned char *solution = nullptr;
    for (;;) {
        safe_free(solution);
        solution = lsq_generate(o, r);
        for (int i = 0; i < nclues; i++) clues[i] = towers_seen(solution, o, i);
        std::memcpy(grid.data(), solution, n);

        if (clue_only) {
            std::fill(work.begin(), work.end(), 0);
            if (towers_solve(o, clues.data(), work.data(), DIFF_EASY) != DIFF_EASY) continue;
        }

        // Take away every given the puzzle can do without.  The level of
        // the puzzle as it stands is the result of the last removal kept,
        // since the puzzle then is exactly what that solve was given.
        int level = -1;
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int i = 0; i < n; i++) {
            work = grid;
            work[order[i]] = 0;
            int result = towers_solve(o, clues.data(), work.data(), d);
            if (result <= d) {
                grid[order[i]] = 0;
                level = result;
            }
        }

        // Then every clue, above Easy.
        if (d > DIFF_EASY) {
            for (int i = 0; i < nclues; i++) clue_order[i] = i;
            shuffle_array(clue_order.data(), nclues, sizeof(int), r);
            for (int i = 0; i < nclues; i++) {
                int ci = clue_order[i], kept = clues[ci];
                clues[ci] = 0;
                work = grid;
                int result = towers_solve(o, clues.data(), work.data(), d);
                if (result > d)
                    clues[ci] = kept;
                else
                    level = result;
            }
        }

        // Keep the puzzle only when it needs exactly the level asked for.
        if (level < 0) {
            work = grid;
            level = towers_solve(o, clues.data(), work.data(), d);
        }
        if (level == d) break;
    }

    char *desc = desc_write(o, clues.data(), grid.data());
    char *a = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 2));
    a[0] = 'S';
    for (int i = 0; i < n; i++) a[i + 1] = static_cast<char>('0' + solution[i]);
    a[n + 1] = '\0';
    *aux = a;
    safe_free(solution);
    return desc;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int o = P(pp)->o;
    const char *p = desc;
    if (!*p) return "Too few clues for grid size";
    for (int i = 0; i < 4 * o; i++) {
        if (is_digit(*p)) {
            int c = read_digits(&p);
            if (c < 1 || c > o) return "Clue number out of range";
        }
        if (i == 4 * o - 1) break;
        if (!*p) return "Too few clues for grid size";
        if (*p != '/') return "Expected commas between clues";
        p++;
    }
    if (*p == '/') return "Too many clues for grid size";
    if (*p != ',') return nullptr;
    p++;
    const int cells = o * o;
    int count = 0;
    while (*p) {
        char ch = *p;
        if (ch >= 'a' && ch <= 'z') {
            count += ch - 'a' + 1;
            p++;
        } else if (ch == '_') {
            p++;
        } else if (ch >= '1' && ch <= '9') {
            int v = read_digits(&p);
            if (v < 1 || v > o) return "Out-of-range number in grid description";
            count++;
        } else {
            return "Invalid character in game description";
        }
        // The count stops growing once the grid has overflowed.
        if (count > cells) count = cells + 1;
    }
    if (count > cells) return "Too much data to fit in grid";
    if (count < cells) return "Not enough data to fill grid";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

towers_state *state_alloc(int o) {
    towers_state *s = static_cast<towers_state *>(safe_malloc(sizeof(towers_state)));
    size_t cells = static_cast<size_t>(o) * o;
    s->o = o;
    s->diff = 0;
    s->clues = nullptr;
    s->done = safe_array<unsigned char>(4 * static_cast<size_t>(o));
    s->grid = safe_array<unsigned char>(cells);
    s->pencil = safe_array<int>(cells);
    s->completed = s->auto_solved = 0;
    return s;
}

// Reads the description; it has passed desc_check, but nothing here reads
// past its end or writes outside the grid whatever it holds.
puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int o = P(pp)->o, cells = o * o;
    towers_state *s = state_alloc(o);
    s->diff = P(pp)->diff;
    towers_clues *tc = static_cast<towers_clues *>(safe_malloc(sizeof(towers_clues)));
    tc->refcount = 1;
    tc->o = o;
    tc->clues = safe_array<int>(4 * static_cast<size_t>(o));
    tc->givens = safe_array<unsigned char>(static_cast<size_t>(cells));
    std::memset(tc->clues, 0, sizeof(int) * 4 * o);
    std::memset(tc->givens, 0, cells);
    std::memset(s->done, 0, 4 * static_cast<size_t>(o));
    std::memset(s->grid, 0, cells);
    std::memset(s->pencil, 0, sizeof(int) * cells);
    s->clues = tc;

    const char *p = desc;
    for (int i = 0; i < 4 * o; i++) {
        if (i > 0 && *p) p++;
        if (is_digit(*p)) {
            int c = read_digits(&p);
            tc->clues[i] = c >= 1 && c <= o ? c : 0;
        }
    }
    if (*p == ',') {
        p++;
        int pos = 0;
        while (*p) {
            char ch = *p;
            if (ch >= 'a' && ch <= 'z') {
                pos += ch - 'a' + 1;
                p++;
                if (pos > cells) pos = cells;
            } else if (ch >= '1' && ch <= '9') {
                int v = read_digits(&p);
                if (pos < cells && v <= o) {
                    tc->givens[pos] = static_cast<unsigned char>(v);
                    s->grid[pos] = static_cast<unsigned char>(v);
                }
                if (pos < cells) pos++;
            } else {
                p++;
            }
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *ps) {
    const towers_state *s = S(ps);
    const int o = s->o;
    towers_state *t = state_alloc(o);
    t->diff = s->diff;
    t->clues = s->clues;
    t->clues->refcount++;
    std::memcpy(t->done, s->done, 4 * static_cast<size_t>(o));
    std::memcpy(t->grid, s->grid, static_cast<size_t>(o) * o);
    std::memcpy(t->pencil, s->pencil, sizeof(int) * o * o);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return S.opaque(t);
}

void state_free(puzzle_state *ps) {
    towers_state *s = S(ps);
    if (!s) return;
    if (s->clues && --s->clues->refcount == 0) {
        safe_free(s->clues->clues);
        safe_free(s->clues->givens);
        safe_free(s->clues);
    }
    safe_free(s->done);
    safe_free(s->grid);
    safe_free(s->pencil);
    safe_free(s);
}

// ---------------------------------------------------------------------------
// Moves

// Sets height n in a cell (0 clears it), as "R" does and "P" with n = 0.
void set_height(towers_state *s, int cell, int n) {
    if (n == 0) {
        if (s->grid[cell])
            s->grid[cell] = 0;
        else
            s->pencil[cell] = 0;
    } else {
        s->grid[cell] = s->grid[cell] == n ? 0 : static_cast<unsigned char>(n);
    }
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const towers_state *s0 = S(ps);
    const int o = s0->o, cells = o * o;
    const char kind = move[0];
    int v[3];

    if (kind == 'R' || kind == 'P') {
        if (!decimal_read_list(move + 1, v, 3)) return nullptr;
        int x = v[0], y = v[1], n = v[2];
        if (x < 0 || x >= o || y < 0 || y >= o || n < 0 || n > o) return nullptr;
        int cell = y * o + x;
        if (s0->clues->givens[cell]) return nullptr;
        towers_state *s = S(state_copy(ps));
        s->auto_solved = 0;
        if (kind == 'P' && n > 0) {
            s->pencil[cell] ^= 1 << n;
        } else {
            set_height(s, cell, n);
            s->completed = !towers_check(s, nullptr);
        }
        return S.opaque(s);
    }
    if (kind == 'M') {
        towers_state *s = S(state_copy(ps));
        s->auto_solved = 0;
        const int all = (1 << (o + 1)) - 2;
        for (int i = 0; i < cells; i++)
            if (!s->grid[i]) s->pencil[i] = all;
        return S.opaque(s);
    }
    if (kind == 'D') {
        if (!decimal_read_list(move + 1, v, 2)) return nullptr;
        if (!towers_clue_at(o, s0->clues->clues, v[0], v[1])) return nullptr;
        towers_state *s = S(state_copy(ps));
        s->auto_solved = 0;
        s->done[towers_clue_index(o, v[0], v[1])] ^= 1;
        return S.opaque(s);
    }
    if (kind == 'S') {
        const char *p = move + 1;
        for (int i = 0; i < cells; i++) {
            if (p[i] < '1' || p[i] > '0' + o) return nullptr;
            // A solution keeps every given where it is.
            int given = s0->clues->givens[i];
            if (given && p[i] - '0' != given) return nullptr;
        }
        if (p[cells]) return nullptr;
        towers_state *s = S(state_copy(ps));
        for (int i = 0; i < cells; i++) {
            s->grid[i] = static_cast<unsigned char>(p[i] - '0');
            s->pencil[i] = 0;
        }
        s->completed = s->auto_solved = 1;
        return S.opaque(s);
    }
    return nullptr;
}

// A solver hint is used only when it is a solve move that keeps the givens
// and solves the puzzle.
bool hint_solves(const towers_state *s0, const char *aux) {
    const int o = s0->o, cells = o * o;
    if (aux[0] != 'S') return false;
    if (std::strlen(aux) != static_cast<size_t>(cells) + 1) return false;
    towers_state *t = S(move_apply(S.opaque(s0), aux));
    if (!t) return false;
    bool ok = !towers_check(t, nullptr);
    state_free(S.opaque(t));
    return ok;
}

char *solve_move(const puzzle_state *ps0, const puzzle_state *, const char *aux,
                 const char **error) {
    const towers_state *s0 = S(ps0);
    if (aux && hint_solves(s0, aux)) return dup_string(aux);
    const int o = s0->o, cells = o * o;
    std::vector<unsigned char> grid(s0->clues->givens, s0->clues->givens + cells);
    int r = towers_solve(o, s0->clues->clues, grid.data(), DIFF_UNREASONABLE);
    if (r == LSQ_AMBIGUOUS) {
        *error = "Multiple solutions exist for this puzzle";
        return nullptr;
    }
    bool full = true;
    for (int i = 0; i < cells; i++) full &= grid[i] != 0;
    if (r == LSQ_IMPOSSIBLE || !full) {
        *error = "No solution exists for this puzzle";
        return nullptr;
    }
    char *m = static_cast<char *>(safe_malloc(static_cast<size_t>(cells) + 2));
    m[0] = 'S';
    for (int i = 0; i < cells; i++) m[i + 1] = static_cast<char>('0' + grid[i]);
    m[cells + 1] = '\0';
    return m;
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

bool game_timing_state(const puzzle_state *s, puzzle_ui *) { return !S(s)->completed; }

// ---------------------------------------------------------------------------
// Interface

key_binding *key_list(const puzzle_params *pp, int *n) {
    int o = P(pp)->o;
    if (o < 0) o = 0;
    if (o > MAX_ORDER) o = MAX_ORDER;
    return digit_entry_keys('1', o, n);
}

bool key_lit(const puzzle_ui *ui, int button) {
    return digit_entry_key_lit(U(ui), button, '0', 0);
}

void ui_after_change(puzzle_ui *ui, const puzzle_state *, const puzzle_state *pn) {
    const towers_state *s = S(pn);
    digit_entry_hide_filled_pencil(U(ui), s->o, s->o, s->grid);
}

int border_for(int tile) { return 9 * tile / 8; }

// Does the point (px, py) fall on the tower standing in cell (cx, cy), as
// the oblique view draws it?
bool on_tower(const towers_state *s, int tile, int px, int py, int cx, int cy) {
    const int o = s->o, B = border_for(tile), T = tile;
    if (cx < 0 || cx >= o || cy < 0 || cy >= o) return false;
    int h = s->grid[cy * o + cx];
    int64_t X0 = B + cx * T, Y0 = B + cy * T;
    int64_t xo = h * T / (8 * o), yo = -(h * T / (4 * o));
    int64_t Xt = X0 + xo, Yt = Y0 + yo;
    if (px - Xt >= 0 && px - Xt < T && py - Yt >= 0 && py - Yt < T) return true;
    if (X0 <= px && px <= Xt && py <= Y0 && Xt > X0 && (Y0 - py) * xo <= (X0 - px) * yo)
        return true;
    if (Xt > X0 && X0 + T <= px && px <= Xt + T && py >= Yt + T &&
        (T + Y0 - py) * xo >= (T - px + X0) * yo)
        return true;
    return false;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px,
                    int py, int button, bool alt) {
    const towers_state *s = S(ps);
    const towers_view *v = V(pv);
    const int o = s->o, T = v->tilesize, B = border_for(T);
    const int b = button & ~INPUT_MOD_MASK;
    // Nothing is on screen to point at before the tile size is known.
    if (T <= 0) return nullptr;

    int tx = (px - B + T) / T - 1, ty = (py - B + T) / T - 1;
    if (v->three_d) {
        static const int offsets[4][2] = {{0, 0}, {-1, 0}, {0, 1}, {-1, 1}};
        for (const auto &d : offsets) {
            int cx = tx + d[0], cy = ty + d[1];
            if (on_tower(s, T, px, py, cx, cy)) {
                tx = cx;
                ty = cy;
            }
        }
    }

    // A press on a clue square marks it done; everything else is the
    // digit-entry scheme, with the givens fixed.
    const bool inside = tx >= 0 && tx < o && ty >= 0 && ty < o;
    if (!inside && (b == INPUT_PRESS_PRIMARY || b == INPUT_PRESS_SECONDARY) &&
        towers_clue_at(o, s->clues->clues, tx, ty)) {
        char move[32];
        std::snprintf(move, sizeof move, "D%d,%d", tx, ty);
        return dup_string(move);
    }
    return digit_entry_input(U(pu), {o, s->grid, s->clues->givens}, tx, ty, button, alt);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_USER,
    COL_HIGHLIGHT,
    COL_ERROR,
    COL_ERRTEXT,
    COL_PENCIL,
    COL_DONE,
    NCOLOURS
};

// Tile word bits.
enum {
    TW_VALUE = 0xff,
    TW_CELL = 1 << 11,
    TW_GIVEN = 1 << 12,
    TW_PENCIL_HL = 1 << 13,
    TW_HIGHLIGHT = 1 << 14,
    TW_ERROR = 1 << 15,
    TW_DONE = 1 << 16,
    TW_PENCIL_SHIFT = 16,  // pencil mark n at bit 16 + n
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->o, P(pp)->o, tile, 2 * border_for(tile), w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    V(v)->tilesize = tile;
}

float *colour_table(void *host, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},    {0.75f, 0.75f, 0.75f},
        {0.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f},
    };
    float *colours = colour_table_copy(rgb, NCOLOURS, n);
    defaultBackgroundColour(host, colours);
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const int o = S(ps)->o;
    const size_t squares = static_cast<size_t>(o + 2) * (o + 2);
    towers_view *v = static_cast<towers_view *>(safe_malloc(sizeof(towers_view)));
    v->o = o;
    v->tilesize = 0;
    v->three_d = std::getenv("TOWERS_2D") ? 0 : 1;
    v->tiles = safe_array<int>(squares);
    v->drawn = safe_array<int>(squares * 4);
    v->errors = safe_array<unsigned char>(squares);
    std::memset(v->tiles, 0, sizeof(int) * squares);
    for (size_t i = 0; i < squares * 4; i++) v->drawn[i] = -1;
    std::memset(v->errors, 0, squares);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    towers_view *v = V(pv);
    if (!v) return;
    safe_free(v->tiles);
    safe_free(v->drawn);
    safe_free(v->errors);
    safe_free(v);
}

void polygon4(canvas *cv, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
              int fill, int outline) {
    int coords[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    canvas_polygon(cv, coords, 4, fill, outline);
}

// Draws the tile of grid square (x, y) (-1 .. o) from its tile word.
void towers_draw_tile(canvas *cv, const towers_view *v, int x, int y, int w) {
    const int o = v->o, T = v->tilesize, B = border_for(T);
    int X0 = B + x * T, Y0 = B + y * T;
    const int bg = (w & TW_HIGHLIGHT) ? COL_HIGHLIGHT : (w & TW_ERROR) ? COL_ERROR : COL_BACKGROUND;
    const bool cell = (w & TW_CELL) != 0;
    const int value = w & TW_VALUE;

    if (v->three_d && cell && value > 0) {
        int xo = value * T / (8 * o), yo = value * T / (4 * o);
        polygon4(cv, X0, Y0 - 1, X0, Y0 + T - 1, X0 + xo, Y0 + T - 1 - yo, X0 + xo, Y0 - 1 - yo,
                 bg, COL_GRID);
        polygon4(cv, X0 + T, Y0 + T - 1, X0, Y0 + T - 1, X0 + xo, Y0 + T - 1 - yo,
                 X0 + T + xo, Y0 + T - 1 - yo, bg, COL_GRID);
        X0 += xo;
        Y0 -= yo;
    }

    canvas_fill_rect(cv, X0, Y0, T, T, bg);
    if (w & TW_PENCIL_HL) {
        int coords[6] = {X0, Y0, X0 + T / 2, Y0, X0, Y0 + T / 2};
        canvas_polygon(cv, coords, 3, COL_HIGHLIGHT, COL_HIGHLIGHT);
    }
    if (cell)
        polygon4(cv, X0, Y0 - 1, X0 + T, Y0 - 1, X0 + T, Y0 + T - 1, X0, Y0 + T - 1, -1,
                 COL_GRID);

    if (value > 0) {
        int colour, font;
        const bool bold = (w & TW_GIVEN) || !cell;
        if (w & TW_DONE) {
            colour = COL_DONE;
            font = bold ? FONT_VARIABLE_BOLD : FONT_VARIABLE;
        } else if (w & TW_ERROR) {
            colour = COL_ERRTEXT;
            font = bold ? FONT_VARIABLE_BOLD : FONT_VARIABLE;
        } else if (w & TW_GIVEN) {
            colour = COL_GRID;
            font = FONT_VARIABLE_BOLD;
        } else if (w & TW_HIGHLIGHT) {
            colour = COL_USER;
            font = cell ? FONT_VARIABLE : FONT_VARIABLE_BOLD;
        } else if (!cell) {
            colour = COL_GRID;
            font = FONT_VARIABLE_BOLD;
        } else {
            colour = COL_USER;
            font = FONT_VARIABLE;
        }
        char text[2] = {static_cast<char>('0' + value), '\0'};
        canvas_text(cv, X0 + T / 2, Y0 + T / 2, font, cell ? T / 2 : 2 * T / 5,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, colour, text);
        return;
    }

    if (!cell) return;
    int left = X0, top = Y0, width = T, height = T;
    if (v->three_d) {
        left = X0 + T / 8;
        width = T - T / 8;
        height = T - T / 4;
    }
    // The layout of columns that gives the largest marks.
    int cols = 3;
    double best = -1.0;
    for (int i = 3; i < (o > 4 ? o : 4); i++) {
        int rows = (o + i - 1) / i;
        if (rows < 2) rows = 2;
        double a = static_cast<double>(width) / i, bsz = static_cast<double>(height) / rows;
        double size = a < bsz ? a : bsz;
        if (size > best) {
            best = size;
            cols = i;
        }
    }
    int rows = (o + cols - 1) / cols;
    if (rows < 2) rows = 2;
    int size = height / rows < width / cols ? height / rows : width / cols;
    for (int n = 1; n <= o; n++) {
        if (!(w & (1 << (TW_PENCIL_SHIFT + n)))) continue;
        int mx = left + (width - cols * size) / 2 + (((n - 1) % cols) * 2 * size + size) / 2;
        int my = top + (height - rows * size) / 2 + (((n - 1) / cols) * 2 * size + size) / 2;
        char text[2] = {static_cast<char>('0' + n), '\0'};
        canvas_text(cv, mx, my, FONT_VARIABLE_BOLD, size, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    COL_PENCIL, text);
    }
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    towers_view *v = V(pv);
    const towers_state *s = S(ps);
    const digit_entry_ui *ui = U(pu);
    const int o = v->o, W = o + 2, T = v->tilesize, B = border_for(T);
    // A view belongs to one game; a position of another order is not drawn.
    if (s->o != o) return;

    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    towers_check(s, v->errors);

    std::memset(v->tiles, 0, sizeof(int) * W * W);
    for (int i = 0; i < 4 * o; i++) {
        int sq = clue_square(o, i);
        int w = s->clues->clues[i];
        if (v->errors[sq])
            w |= TW_ERROR;
        else if (s->done[i])
            w |= TW_DONE;
        v->tiles[sq] = w;
    }
    for (int y = 0; y < o; y++)
        for (int x = 0; x < o; x++) {
            int cell = y * o + x, sq = (y + 1) * W + x + 1;
            int w = s->grid[cell] ? s->grid[cell] : s->pencil[cell] << TW_PENCIL_SHIFT;
            w |= TW_CELL;
            if (ui->hshow && ui->hx == x && ui->hy == y) w |= ui->hpencil ? TW_PENCIL_HL : TW_HIGHLIGHT;
            if (s->clues->givens[cell]) w |= TW_GIVEN;
            if (v->errors[sq]) w |= TW_ERROR;
            v->tiles[sq] = w;
        }

    for (int by = 0; by < W; by++)
        for (int bx = 0; bx < W; bx++) {
            auto word = [&](int x, int y) {
                return x >= 0 && x < W && y >= 0 && y < W ? v->tiles[y * W + x] : 0;
            };
            int words[4] = {word(bx - 1, by), word(bx, by), word(bx - 1, by + 1),
                            word(bx, by + 1)};
            int *drawn = v->drawn + 4 * (by * W + bx);
            if (std::memcmp(words, drawn, sizeof words) == 0) continue;
            int X = B + (bx - 1) * T, Y = B + (by - 1) * T;
            canvas_clip(cv, X, Y, T, T);
            towers_draw_tile(cv, v, bx - 1, by - 1, words[1]);
            if (bx > 0) towers_draw_tile(cv, v, bx - 2, by - 1, words[0]);
            if (by <= o) {
                towers_draw_tile(cv, v, bx - 1, by, words[3]);
                if (bx > 0) towers_draw_tile(cv, v, bx - 2, by, words[2]);
            }
            canvas_unclip(cv);
            canvas_mark_dirty(cv, X, Y, T, T);
            std::memcpy(drawn, words, sizeof words);
        }
}

}  // namespace

const puzzle_ops towers = {
    "Towers",           // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<towers_params, puzzle_params>,  // params_copy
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
    digit_entry_ui_create,  // ui_create
    record_free,            // ui_free
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    key_list,           //
    ui_after_change,    //
    input_to_move,      //
    move_apply,         //
    48,                 // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    key_lit,            //
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    game_timing_state,  //
    PF_ALT_BUTTON,      // behaviour_flags
};
