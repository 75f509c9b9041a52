// Vorovu: lay one railway track from the left edge to the bottom edge of a
// grid, through as many squares of each row and column as its number says.
// The solver grades puzzles in three levels; the generator lays a random
// track and gives rails until the asked level, and no lower one, solves it.
#include "puzzles/vorovu.h"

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
#include "lib/loops.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int MIN_SIDE = 4;
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 30;

const uint32_t TRACK = VOROVU_TRACK;
const uint32_t NOTRACK = VOROVU_NOTRACK;
const uint32_t ERROR = VOROVU_ERROR;
const uint32_t CLUE = VOROVU_CLUE;
const uint32_t SCRATCH = VOROVU_SCRATCH;
// Each cell holds two four-bit edge fields: d << ET says that a rail crosses side d, and d << EN
// that none does. An edge inside the grid is stored in both squares it parts, so a change to one
// must reach the other, which is what edge_flag sees to.
const int ET = VOROVU_EDGE_TRACK_SHIFT;
const int EN = VOROVU_EDGE_NOTRACK_SHIFT;

// The four directions in the order R, U, L, D.
const int DIRS[4] = {VOROVU_R, VOROVU_U, VOROVU_L, VOROVU_D};

int dx_of(int d) { return d == VOROVU_R ? 1 : d == VOROVU_L ? -1 : 0; }
int dy_of(int d) { return d == VOROVU_D ? 1 : d == VOROVU_U ? -1 : 0; }
// Rotates the four-bit mask by two places, so 1 pairs with 4 and 2 with 8. This depends on
// opposite directions lying two bits apart.
int opposite(int d) { return ((d << 2) | (d >> 2)) & 15; }
char dir_letter(int d) { return d == VOROVU_R ? 'R' : d == VOROVU_U ? 'U' : d == VOROVU_L ? 'L' : 'D'; }
int bit_count(uint32_t v) {
    // v & v - 1 clears the lowest set bit, so the loop runs once per set bit: 14 goes to 12, 8 and
    // 0, giving 3.
    int n = 0;
    for (; v; v &= v - 1) n++;
    return n;
}

// Indexed by the difficulty number, as are the names below; the same 0, 1 and 2 come back from
// vorovu_solve as the level used, and choose_clues compares the two directly.
const char DIFF_LETTERS[] = "eth";
const char *const DIFF_NAMES[] = {"Easy", "Tricky", "Hard"};

constexpr record_cast<vorovu_params, puzzle_params> P;
constexpr record_cast<vorovu_state, puzzle_state> S;

// ---------------------------------------------------------------------------
// Squares and edges

uint32_t track_edges(uint32_t c) { return (c >> ET) & 15; }
uint32_t notrack_edges(uint32_t c) { return (c >> EN) & 15; }

struct grid_view {
    int w, h;
    bool inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
};

// Sets or clears an edge flag (track with shift ET, no-track with EN) on
// square (x, y) and, across an edge inside the grid, on its neighbour.
void edge_flag(uint32_t *cells, int w, int h, int x, int y, int d, int shift, bool on) {
    const uint32_t here = static_cast<uint32_t>(d) << shift;
    uint32_t &c = cells[y * w + x];
    c = on ? c | here : c & ~here;
    const int nx = x + dx_of(d), ny = y + dy_of(d);
    // An outline edge has no square beyond it, so its flag lives in one square alone. The rails at
    // A and B are of this kind.
    if (nx < 0 || nx >= w || ny < 0 || ny >= h) return;
    const uint32_t there = static_cast<uint32_t>(opposite(d)) << shift;
    uint32_t &o = cells[ny * w + nx];
    o = on ? o | there : o & ~there;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Lay a railway track through the grid. It comes in through the left edge "
    "of the row marked A and goes out through the bottom edge of the column "
    "marked B, without branching, crossing itself or running in a loop. Each "
    "square holds a straight rail or a quarter-turn curve, or nothing. The "
    "number above each column and beside each row says how many of its "
    "squares the track passes through; some rails are given.\n\n"
    "Tap near the side of a square to lay or lift a rail across that side, "
    "and long-tap there to mark that no rail crosses it. Tap the middle of a "
    "square to mark it as carrying track, long-tap it to mark it as empty; "
    "drag along a row or column to mark several squares at once. Tap a "
    "number to cross it out.";

puzzle_params *params_new(int w, int h, int diff, bool no_adjacent_ones) {
    vorovu_params *p = record_new<vorovu_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    p->no_adjacent_ones = no_adjacent_ones ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, VOROVU_HARD, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[8][2] = {{6, VOROVU_EASY},   {8, VOROVU_EASY}, {8, VOROVU_TRICKY},
                                      {8, VOROVU_HARD},   {9, VOROVU_TRICKY}, {9, VOROVU_HARD},
                                      {10, VOROVU_TRICKY}, {10, VOROVU_HARD}};
    // Outside the table nothing is written through title or params.
    if (i < 0 || i >= 8) return false;
    const int side = presets[i][0], diff = presets[i][1];
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", side, side, DIFF_NAMES[diff]);
    *title = dup_string(buf);
    *params = params_new(side, side, diff, true);
    return true;
}

// Reads texts such as "8x8dho": size, then d and a level letter, then o when neighbouring 1 clues
// are allowed. Without a d part the level in the record stays as it was.
void params_parse(puzzle_params *pp, const char *text) {
    vorovu_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'd') {
        s++;
        p->diff = VOROVU_TRICKY;
        // A letter that matches no level leaves Tricky in place and is still skipped below, so
        // that a following o is found.
        for (int i = 0; i < 3; i++)
            if (*s == DIFF_LETTERS[i]) p->diff = i;
        // The test keeps s on the terminator when the text ends right after the d.
        if (*s) s++;
    }
    // This is reset on each parse, so a text without the o turns the restriction on whatever the
    // record held before.
    p->no_adjacent_ones = 1;
    if (*s == 'o') p->no_adjacent_ones = 0;
}

char *params_format(const puzzle_params *pp, bool full) {
    const vorovu_params *p = P(pp);
    char buf[48];
    // The short form leaves out the level and the 1-clue setting, which matter to the generator
    // but not to playing a finished description.
    if (full) {
        // The level can come from a settings form and lie outside 0 to 2, so it is checked before
        // it is used as an index.
        const int d = p->diff >= 0 && p->diff < 3 ? p->diff : VOROVU_TRICKY;
        std::snprintf(buf, sizeof buf, "%dx%dd%c%s", p->w, p->h, DIFF_LETTERS[d],
                      p->no_adjacent_ones ? "" : "o");
    } else {
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    }
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const vorovu_params *p = P(pp);
    // Five entries for four settings: the last one marks the end. settings_apply reads the entries
    // by position, so the order here and there must agree.
    option_item *items = safe_array<option_item>(5);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Tricky:Hard"), p->diff};
    items[3] = {"Disallow consecutive 1 clues", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->no_adjacent_ones != 0);
    items[4] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""), items[2].value,
                      option_toggle(items[3]));
}

const char *params_check(const puzzle_params *pp, bool) {
    const vorovu_params *p = P(pp);
    if (p->w < MIN_SIDE || p->h < MIN_SIDE) return "Width and height must both be at least four";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must both be at most 16";
    // No parameter text gives another level, but a settings form can hold
    // any choice index, and the generator would look for ever for a puzzle
    // of a level that no rule has.
    if (p->diff < VOROVU_EASY || p->diff > VOROVU_HARD) return "Unknown difficulty level";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

vorovu_clues *clues_new(int w, int h) {
    vorovu_clues *c = static_cast<vorovu_clues *>(safe_malloc(sizeof(vorovu_clues)));
    // The creator holds the first reference. Row and column start at -1, meaning none, and
    // entrance_square and exit_square turn that into -1 as well.
    c->refcount = 1;
    c->numbers = safe_array<int>(static_cast<size_t>(w + h));
    std::memset(c->numbers, 0, sizeof(int) * static_cast<size_t>(w + h));
    c->entrance_row = -1;
    c->exit_col = -1;
    return c;
}

void clues_drop(vorovu_clues *c) {
    // The numbers go with the last reference. Before that the record belongs to other positions
    // too and must stay.
    if (--c->refcount > 0) return;
    safe_free(c->numbers);
    safe_free(c);
}

// A blank position sharing the clue record, or with a new one for null.
vorovu_state *state_new(const vorovu_params &p, vorovu_clues *clues) {
    vorovu_state *s = static_cast<vorovu_state *>(safe_malloc(sizeof(vorovu_state)));
    const int w = p.w, h = p.h;
    s->params = p;
    s->cells = safe_array<uint32_t>(static_cast<size_t>(w) * h);
    std::memset(s->cells, 0, sizeof(uint32_t) * static_cast<size_t>(w) * h);
    if (clues) {
        // The position takes a reference of its own, which state_release gives back. A record made
        // by clues_new already counts its creator, so the other branch adds nothing.
        clues->refcount++;
        s->clues = clues;
    } else {
        s->clues = clues_new(w, h);
    }
    s->clue_errors = safe_array<int>(static_cast<size_t>(w + h));
    std::memset(s->clue_errors, 0, sizeof(int) * static_cast<size_t>(w + h));
    s->clue_done = safe_array<unsigned char>(static_cast<size_t>(w + h));
    std::memset(s->clue_done, 0, static_cast<size_t>(w + h));
    s->completed = s->solved_by_solver = s->impossible = 0;
    return s;
}

vorovu_state *state_dup(const vorovu_state *s) {
    // The copy shares the clue record with its source, so a write to the numbers, the entrance row
    // or the exit column shows in both.
    vorovu_state *t = state_new(s->params, s->clues);
    const int w = s->params.w, h = s->params.h;
    std::memcpy(t->cells, s->cells, sizeof(uint32_t) * static_cast<size_t>(w) * h);
    std::memcpy(t->clue_errors, s->clue_errors, sizeof(int) * static_cast<size_t>(w + h));
    std::memcpy(t->clue_done, s->clue_done, static_cast<size_t>(w + h));
    t->completed = s->completed;
    t->solved_by_solver = s->solved_by_solver;
    t->impossible = s->impossible;
    return t;
}

void state_release(vorovu_state *s) {
    if (!s) return;
    safe_free(s->cells);
    safe_free(s->clue_errors);
    safe_free(s->clue_done);
    clues_drop(s->clues);
    safe_free(s);
}

int hex_value(char c) {
    // Upper case only: the small letters a to f must stay free, because in a description they
    // stand for runs of 1 to 6 blank squares.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    const char *p = desc;
    // i counts squares and p characters, as a run letter covers several squares. If the text ends
    // early, the terminator is neither digit nor letter and is refused, so p cannot run past it.
    for (int i = 0; i < n; p++) {
        const char c = *p;
        const int v = hex_value(c);
        if (v > 0) {
            // A given square must have two rails: 3 or A (binary 1010) passes, while 8 (one rail)
            // and E (three) are refused.
            if (bit_count(static_cast<uint32_t>(v)) != 2) return "Clue did not provide 2 direction flags";
            i++;
        } else if (v == 0) {
            i++;
        } else if (c >= 'a' && c <= 'z') {
            // A run may end at the last square but never pass it.
            if (c - 'a' + 1 > n - i) return "Game description contained unexpected characters";
            i += c - 'a' + 1;
        } else {
            return "Game description contained unexpected characters";
        }
    }
    int entrances = 0, exits = 0;
    // The numbers follow the line order, columns first and then rows. An S among the first w marks
    // the exit column, a later one the entrance row.
    for (int k = 0; k < w + h; k++) {
        if (!*p) return "Not enough numbers given after grid specification";
        if (*p != ',') return "Invalid character in number list";
        p++;
        if (*p == 'S') {
            (k < w ? exits : entrances)++;
            p++;
        }
        // The digits may be missing (the clue is then 0); a number beyond
        // the int range is refused.
        int v = 0;
        if (is_digit(*p) && !decimal_read(&p, &v)) return "Clue number out of range";
    }
    if (exits != 1 || entrances != 1) return "Puzzle must have one entrance and one exit";
    if (*p) return "Unexpected additional character at end of game description";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    // The parsing mirrors desc_check but reports nothing, so it expects a description that
    // desc_check accepts.
    vorovu_state *s = state_new(*P(pp), nullptr);
    const int w = s->params.w, h = s->params.h, n = w * h;
    const char *p = desc;
    for (int i = 0; i < n && *p; p++) {
        const int v = hex_value(*p);
        if (v > 0) {
            s->cells[i] |= TRACK | CLUE;
            // edge_flag also puts the rail into the neighbour. A blank square beside a given one
            // thus starts with a rail on that side, though without a track mark or the clue flag.
            for (int d : DIRS)
                if (v & d) edge_flag(s->cells, w, h, i % w, i / w, d, ET, true);
            i++;
        } else if (v == 0) {
            i++;
        } else if (*p >= 'a' && *p <= 'z') {
            i += *p - 'a' + 1;
        }
    }
    for (int k = 0; k < w + h && *p == ','; k++) {
        p++;
        if (*p == 'S') {
            // With w = 8, an S at k = 3 makes column 3 the exit, and one at k = 10 makes row 2 the
            // entrance.
            if (k < w)
                s->clues->exit_col = k;
            else
                s->clues->entrance_row = k - w;
            p++;
        }
        int v = 0;
        if (is_digit(*p)) decimal_read(&p, &v);
        s->clues->numbers[k] = v;
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Lines: the columns (left to right), then the rows (top to bottom)

struct line {
    int start, step, length;  // square indices start, start + step, ...
    int along_lo, along_hi;   // the along-line directions towards lower and higher indices
    int perp;                 // the two perpendicular directions
    int clue;
    int index;                // in the clue list
};

line line_of(const vorovu_state *s, int k) {
    const int w = s->params.w, h = s->params.h;
    const int c = s->clues->numbers[k];
    // On an 8 x 8 grid k = 3 is column 3, squares 3, 11, 19 and so on in steps of 8, while k = 10
    // is row 2, squares 16 to 23 in steps of 1.
    if (k < w) return {k, w, h, VOROVU_U, VOROVU_D, VOROVU_L | VOROVU_R, c, k};
    return {(k - w) * w, 1, w, VOROVU_L, VOROVU_R, VOROVU_U | VOROVU_D, c, k};
}

int line_count(const vorovu_state *s) { return s->params.w + s->params.h; }

// ---------------------------------------------------------------------------
// Loops: the squares as a graph, joined across the edges that a mask of
// edge flags picks out (track edges, or undecided ones).

struct edge_graph {
    const vorovu_state *s;
    bool undecided;  // false: across track edges
    // The place reached in the listing of one square's neighbours, kept here between calls of
    // edge_graph_neighbour.
    int vertex = -1, next_dir = 0;
};

bool joined(const vorovu_state *s, int i, int d, bool undecided) {
    const uint32_t c = s->cells[i];
    // Undecided means that the edge carries neither flag. Edges that the solver has ruled out
    // therefore split this graph just as laid rails do.
    if (undecided) return !((track_edges(c) | notrack_edges(c)) & static_cast<uint32_t>(d));
    return (track_edges(c) & static_cast<uint32_t>(d)) != 0;
}

int edge_graph_neighbour(int v, void *ctx) {
    edge_graph *g = static_cast<edge_graph *>(ctx);
    // A square number starts the listing of its neighbours, and a negative v asks for the next one
    // of the same square. The end of the list is -1.
    if (v >= 0) {
        g->vertex = v;
        g->next_dir = 0;
    }
    const int w = g->s->params.w, h = g->s->params.h;
    const int x = g->vertex % w, y = g->vertex / w;
    while (g->next_dir < 4) {
        const int d = DIRS[g->next_dir++];
        const int nx = x + dx_of(d), ny = y + dy_of(d);
        // Rails that leave the grid at A and B lead to no square and are no edges of the graph.
        if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
        if (joined(g->s, g->vertex, d, g->undecided)) return ny * w + nx;
    }
    return -1;
}

// Joins squares across track edges between two squares of the grid (the
// right and down edges of each square that have a square beyond them).
void join_track(const vorovu_state *s, int *uf) {
    const int w = s->params.w, h = s->params.h;
    uf_reset(uf, w * h);
    // Right and down are enough, because edge_flag keeps both sides of an edge alike. uf must have
    // room for w * h entries.
    for (int i = 0; i < w * h; i++) {
        const uint32_t e = track_edges(s->cells[i]);
        if ((e & VOROVU_R) && i % w < w - 1) uf_union(uf, i, i + 1);
        if ((e & VOROVU_D) && i / w < h - 1) uf_union(uf, i, i + w);
    }
}

int entrance_square(const vorovu_state *s) {
    const int r = s->clues->entrance_row;
    return r >= 0 && r < s->params.h ? r * s->params.w : -1;
}

int exit_square(const vorovu_state *s) {
    const int c = s->clues->exit_col;
    return c >= 0 && c < s->params.w ? (s->params.h - 1) * s->params.w + c : -1;
}

// Step 2 of the completion test for one line: false when the line is not
// finished; *broken when it can no longer be.
bool line_finished(const vorovu_state *s, const line &l, bool *broken) {
    int t = 0, f = 0, e = 0;
    // t counts squares known to carry track, f those with both rails laid and e those marked
    // empty. With clue 3 in a line of 8, a fourth track square or a sixth empty mark breaks the
    // line.
    for (int k = 0, i = l.start; k < l.length; k++, i += l.step) {
        const uint32_t c = s->cells[i];
        const int edges = bit_count(track_edges(c));
        if (edges > 0 || (c & TRACK)) t++;
        if (edges == 2) f++;
        if (c & NOTRACK) e++;
    }
    *broken = t > l.clue || e > l.length - l.clue;
    // No empty marks are needed to finish. With t at most the clue and f equal to it, each track
    // square of the line has exactly two rails.
    return !*broken && f == l.clue;
}

// The completion test.  With marking it records broken clues and squares
// in error and sets the completed flag; without, it is the solver's final
// test: lines and loops only.
bool check_completion(vorovu_state *s, bool mark) {
    const int w = s->params.w, h = s->params.h, n = w * h;
    bool complete = true;
    if (mark) {
        std::memset(s->clue_errors, 0, sizeof(int) * static_cast<size_t>(w + h));
        for (int i = 0; i < n; i++) {
            // Errors are worked out afresh on each marking run, so the old flags have to go first.
            // Later steps add flags for loops and for stray track.
            s->cells[i] &= ~ERROR;
            if (bit_count(track_edges(s->cells[i])) > 2) {
                s->cells[i] |= ERROR;
                complete = false;
            }
        }
    }
    for (int k = 0; k < line_count(s); k++) {
        bool broken;
        // The scan goes on after the first unfinished line, so that each broken clue gets its
        // error mark.
        if (!line_finished(s, line_of(s, k), &broken)) complete = false;
        if (broken && mark) s->clue_errors[k] = 1;
    }

    // A closed ring can satisfy all the line numbers, so loops need a test of their own.
    graphloop_state *loops = graphloop_new(n);
    edge_graph g{s, false};
    const bool loop = graphloop_scan(loops, n, edge_graph_neighbour, &g);
    if (loop) {
        complete = false;
        if (mark) {
            for (int i = 0; i < n; i++)
                for (int d : DIRS) {
                    // Each edge is met from both of its squares, so both ends of a loop edge are
                    // flagged though just square i is written.
                    const int x = i % w + dx_of(d), y = i / w + dy_of(d);
                    if (x < 0 || x >= w || y < 0 || y >= h || !(track_edges(s->cells[i]) & d)) continue;
                    if (graphloop_edge_on_loop(loops, i, y * w + x)) s->cells[i] |= ERROR;
                }
        }
    }
    graphloop_free(loops);
    // For the solver this is enough where the only rails over the outline are those of A and B:
    // with two rails on each track square and no loop, the track must be one path between them.
    if (!mark) return complete;

    std::vector<int> uf(static_cast<size_t>(n));
    join_track(s, uf.data());
    const int a = entrance_square(s), b = exit_square(s);
    // Stray pieces are flagged once A and B are joined. Before that, separate pieces are a normal
    // stage of play and just keep the position incomplete.
    if (a < 0 || b < 0 || uf_find(uf.data(), a) != uf_find(uf.data(), b)) {
        complete = false;
    } else {
        const int root = uf_find(uf.data(), a);
        for (int i = 0; i < n; i++) {
            const uint32_t c = s->cells[i];
            if ((track_edges(c) || (c & TRACK)) && uf_find(uf.data(), i) != root) {
                s->cells[i] |= ERROR;
                complete = false;
            }
        }
    }
    s->completed = complete ? 1 : 0;
    return complete;
}

}  // namespace

// ---------------------------------------------------------------------------
// Solver

namespace {

struct solver {
    vorovu_state *s;
    int w, h, n;
    // Working space of n entries. closing_rule and parity_rule each rebuild it, so nothing in it
    // carries over from one rule to the next.
    std::vector<int> uf;

    bool inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    uint32_t &cell(int i) { return s->cells[i]; }

    // The guarded setters: 1 when something changed.  Setting the opposite
    // of what is there marks the position impossible (and sets it anyway).
    int set_edge(int i, int d, bool track) {
        const int have = track ? ET : EN, other = track ? EN : ET;
        const uint32_t c = cell(i);
        // A flag that is already set counts as no change. The rules therefore report progress only
        // when a flag is added, and as the solver takes none away its main loop must end.
        if (c & (static_cast<uint32_t>(d) << have)) return 0;
        if (c & (static_cast<uint32_t>(d) << other)) s->impossible = 1;
        edge_flag(s->cells, w, h, i % w, i / w, d, have, true);
        return 1;
    }
    int set_mark(int i, bool track) {
        const uint32_t want = track ? TRACK : NOTRACK, other = track ? NOTRACK : TRACK;
        if (cell(i) & want) return 0;
        // The solver stops on impossible after the rule under way, so the contradictory flags stay
        // in the cells.
        if (cell(i) & other) s->impossible = 1;
        cell(i) |= want;
        return 1;
    }
    // Neither flag on edge d of square i.
    bool undecided(int i, int d) const {
        return !((track_edges(s->cells[i]) | notrack_edges(s->cells[i])) & static_cast<uint32_t>(d));
    }

    // An outline edge without a rail is closed for good, so A and B must already have their outer
    // rails. lay_track lays both, and count_clues makes their squares clues so that the rails are
    // given.
    void close_outline() {
        for (int x = 0; x < w; x++) {
            if (!(track_edges(cell(x)) & VOROVU_U)) set_edge(x, VOROVU_U, false);
            const int b = (h - 1) * w + x;
            if (!(track_edges(cell(b)) & VOROVU_D)) set_edge(b, VOROVU_D, false);
        }
        for (int y = 0; y < h; y++) {
            const int l = y * w, r = y * w + w - 1;
            if (!(track_edges(cell(l)) & VOROVU_L)) set_edge(l, VOROVU_L, false);
            if (!(track_edges(cell(r)) & VOROVU_R)) set_edge(r, VOROVU_R, false);
        }
    }

    // The five local rules of one square. Each reads the flags afresh, so what one of them adds
    // can serve the next in the same visit.
    int square_rules() {
        int changed = 0;
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) {
                const int i = y * w + x;
                if (cell(i) & NOTRACK)
                    for (int d : DIRS) changed += set_edge(i, d, false);
                // With three sides closed at most one rail could enter, and a track square needs
                // two.
                if (bit_count(notrack_edges(cell(i))) >= 3) changed += set_mark(i, false);
                if (bit_count(track_edges(cell(i))) >= 1) changed += set_mark(i, true);
                // A track square with two closed sides must use the two that are left, so
                // whichever of them is undecided gets a rail.
                if ((cell(i) & TRACK) && bit_count(notrack_edges(cell(i))) == 2 &&
                    bit_count(track_edges(cell(i))) < 2)
                    for (int d : DIRS)
                        if (undecided(i, d)) changed += set_edge(i, d, true);
                // A square has no more than two rails, so once both are laid the other sides are
                // closed.
                if ((cell(i) & TRACK) && bit_count(track_edges(cell(i))) == 2 &&
                    bit_count(notrack_edges(cell(i))) < 2)
                    for (int d : DIRS)
                        if (undecided(i, d)) changed += set_edge(i, d, false);
            }
        return changed;
    }

    // The track marks (t) and no-track marks (e) of a line.
    void count_marks(const line &l, int *t, int *e) {
        *t = *e = 0;
        for (int m = 0, i = l.start; m < l.length; m++, i += l.step) {
            if (cell(i) & TRACK) ++*t;
            if (cell(i) & NOTRACK) ++*e;
        }
    }

    // When a line has all its track squares the rest are empty, and when it has all its empty ones
    // the rest carry track. In a line of 8 with clue 3, three track marks fill in five empties and
    // five empties fill in three tracks.
    int count_rule() {
        int changed = 0;
        for (int k = 0; k < line_count(s); k++) {
            const line l = line_of(s, k);
            int t, e;
            // The counts are taken before the line is changed. A square marked by the first test
            // below fails the second, as it then holds the no-track mark.
            count_marks(l, &t, &e);
            for (int m = 0, i = l.start; m < l.length; m++, i += l.step) {
                if (t == l.clue && !(cell(i) & TRACK)) changed += set_mark(i, false);
                if (e == l.length - l.clue && !(cell(i) & NOTRACK)) changed += set_mark(i, true);
            }
        }
        return changed;
    }

    // An undecided edge between two track squares that would close a loop,
    // or join A to B while track is still missing elsewhere, is empty.
    int closing_rule() {
        // The rule adds nothing but closed edges, so the joined groups found here stay right for
        // the whole scan.
        join_track(s, uf.data());
        const int ea = entrance_square(s), eb = exit_square(s);
        // Without an entrance or exit square the value is -1, which no group root equals, so the A
        // to B case cannot arise.
        const int a = ea >= 0 ? uf_find(uf.data(), ea) : -1;
        const int b = eb >= 0 ? uf_find(uf.data(), eb) : -1;
        int early = -1;  // whether joining A to B now would finish too soon
        // Worked out on first need and remembered in early. Joining A to B is too soon while a
        // marked track square lies outside both pieces or a line still has fewer track marks than
        // its number.
        auto too_early = [&]() {
            if (early >= 0) return early == 1;
            early = 0;
            for (int i = 0; i < n && !early; i++)
                if ((cell(i) & TRACK)) {
                    const int r = uf_find(uf.data(), i);
                    if (r != a && r != b) early = 1;
                }
            for (int k = 0; k < line_count(s) && !early; k++) {
                const line l = line_of(s, k);
                int t, e;
                count_marks(l, &t, &e);
                if (t < l.clue) early = 1;
            }
            return early == 1;
        };
        int changed = 0;
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) {
                const int i = y * w + x;
                for (int d : {VOROVU_R, VOROVU_D}) {
                    if (d == VOROVU_R ? x == w - 1 : y == h - 1) continue;
                    const int j = d == VOROVU_R ? i + 1 : i + w;
                    if (!(cell(i) & TRACK) || !(cell(j) & TRACK) || !undecided(i, d)) continue;
                    // Equal roots mean that the two squares are already linked by rails, so one
                    // more rail between them would close a ring.
                    const int ri = uf_find(uf.data(), i), rj = uf_find(uf.data(), j);
                    if (ri == rj) {
                        changed += set_edge(i, d, false);
                    } else if (((ri == a && rj == b) || (ri == b && rj == a)) && too_early()) {
                        changed += set_edge(i, d, false);
                    }
                }
            }
        return changed;
    }

    // For a line one track square short in which no square can be crossed at right angles. The
    // missing square must then join its track along the line, and if just one track square still
    // lacks a rail, it has to be that one or a neighbour of it.
    int single_square_rule() {
        int changed = 0;
        for (int k = 0; k < line_count(s); k++) {
            const line l = line_of(s, k);
            int t = 0, open = 0, loose = 0, last = -1;
            for (int m = 0, i = l.start; m < l.length; m++, i += l.step) {
                const uint32_t c = cell(i);
                // A square counts as open when neither of its perpendicular edges is closed, so
                // the track might still pass straight through the line there.
                if (!(notrack_edges(c) & static_cast<uint32_t>(l.perp))) open++;
                if (c & TRACK) {
                    t++;
                    if (bit_count(track_edges(c)) < 2) {
                        loose++;
                        last = m;
                    }
                }
            }
            if (t != l.clue - 1 || open != 0 || loose != 1) continue;
            // Squares next to the loose one stay undecided. With the loose square at position 4,
            // positions 3 to 5 are left alone and the other unmarked squares become empty.
            for (int m = 0, i = l.start; m < l.length; m++, i += l.step)
                if ((m < last - 1 || m > last + 1) && !(cell(i) & TRACK)) changed += set_mark(i, false);
        }
        return changed;
    }

    // Looks at squares whose single rail runs along the line and compares their number with the
    // track squares the line still has to complete.
    int loose_end_rule() {
        int changed = 0;
        for (int k = 0; k < line_count(s); k++) {
            const line l = line_of(s, k);
            const uint32_t along = static_cast<uint32_t>(l.along_lo | l.along_hi);
            int full = 0, loose = 0, open = 0, marked = -1;
            for (int m = 0, i = l.start; m < l.length; m++, i += l.step) {
                // SCRATCH marks the loose squares of the line being looked at. Each square lies in
                // a row and a column, so it is cleared before use here and again at the end of
                // each line.
                cell(i) &= ~SCRATCH;
                const uint32_t e = track_edges(cell(i));
                const int edges = bit_count(e);
                if (edges == 2) {
                    full++;
                    continue;
                }
                if (edges == 1 && (e & along)) {
                    cell(i) |= SCRATCH;
                    loose++;
                    marked = i;
                }
                // A square the track could still cross the line through.
                if (!(notrack_edges(cell(i)) & static_cast<uint32_t>(l.perp))) open++;
            }
            // The squares of the line that still need a second rail or have no rail yet. With clue
            // 5 and three full squares r is 2, and three loose ends would be a contradiction.
            const int r = l.clue - full;
            if (r < loose) {
                s->impossible = 1;
            } else if (loose == 0) {
                // nothing to go on
            } else if (loose == r) {
                // No further square of the line carries track: a loose end
                // with no loose neighbour cannot go on along the line.
                for (int m = 0, i = l.start; m < l.length; m++, i += l.step) {
                    if (!(cell(i) & SCRATCH)) continue;
                    // Two loose squares side by side may yet be joined to each other, so neither
                    // of them is closed along the line.
                    const bool lo = m > 0 && (cell(i - l.step) & SCRATCH);
                    const bool hi = m < l.length - 1 && (cell(i + l.step) & SCRATCH);
                    if (lo || hi) continue;
                    for (int d : {l.along_lo, l.along_hi})
                        if (!(track_edges(cell(i)) & static_cast<uint32_t>(d))) changed += set_edge(i, d, false);
                }
            } else if (loose == 1 && r == 2 && open == 0) {
                // One square is missing besides the loose end and it cannot cross the line, so it
                // must be reached along it. The loose square is the one that can still do that, so
                // the track runs straight through it. The side that has its rail already reports
                // no change.
                changed += set_edge(marked, l.along_lo, true);
                changed += set_edge(marked, l.along_hi, true);
            }
            for (int m = 0, i = l.start; m < l.length; m++, i += l.step) cell(i) &= ~SCRATCH;
        }
        return changed;
    }

    // Two undecided neighbours q and p of a line where q, if it carried
    // track, could only go on through p.
    int pair_test(int q, int p, int d, bool need_track, bool need_empty) {
        // Both squares must be unmarked, so the plain writes below cannot contradict a mark and
        // need no guarded setter.
        if ((cell(q) | cell(p)) & (TRACK | NOTRACK)) return 0;
        int ways = 0;
        for (int e : DIRS)
            if (e != d && !(notrack_edges(cell(q)) & static_cast<uint32_t>(e))) ways++;
        if (ways > 1) return 0;
        int changed = 0;
        if (need_track) {
            // Just one track square is missing in the line, but track in q would bring track in p
            // as well, making two.
            cell(q) |= NOTRACK;
            changed++;
        }
        if (need_empty) {
            // Just one empty square is missing, but an empty p would leave q empty too, making
            // two.
            cell(p) |= TRACK;
            changed++;
        }
        return changed;
    }

    // With with_empty false it uses lines that lack one track square, and with true also those
    // that lack one empty square. vorovu_solve calls the second form after the first has found
    // nothing, which puts the added reasoning at the highest level.
    int neighbour_pair_rule(bool with_empty) {
        int changed = 0;
        for (int k = 0; k < line_count(s); k++) {
            const line l = line_of(s, k);
            int t, e;
            count_marks(l, &t, &e);
            const bool need_track = l.clue - t == 1;
            const bool need_empty = with_empty && l.length - l.clue - e == 1;
            if ((!need_track && !need_empty) || l.length <= 1) continue;
            // Each neighbouring pair is tried both ways round, since the test is not symmetric: it
            // asks which of the two depends on the other.
            for (int m = 1, i = l.start + l.step; m < l.length; m++, i += l.step) {
                changed += pair_test(i - l.step, i, l.along_hi, need_track, need_empty);
                changed += pair_test(i, i - l.step, l.along_lo, need_track, need_empty);
            }
        }
        return changed;
    }

    // Across an undecided edge that is a bridge of the undecided graph, the
    // track leaves the region on one side an even number of times in all.
    int parity_rule() {
        graphloop_state *loops = graphloop_new(n);
        edge_graph g{s, true};
        // The loop search runs once for the whole scan. Edges decided during the scan leave the
        // undecided graph, and taking edges out of a graph cannot put a bridge onto a loop, so the
        // answers stay good.
        graphloop_scan(loops, n, edge_graph_neighbour, &g);
        int changed = 0;
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) {
                const int i = y * w + x;
                for (int d : {VOROVU_D, VOROVU_R}) {
                    if (d == VOROVU_D ? y == h - 1 : x == w - 1) continue;
                    const int j = d == VOROVU_D ? i + w : i + 1;
                    if (!undecided(i, d) || graphloop_edge_on_loop(loops, i, j)) continue;
                    // The groups are built anew for each bridge, leaving out the bridge itself, so
                    // that the group of i is the region on one side of it.
                    uf_reset(uf.data(), n);
                    for (int k = 0; k < n; k++) {
                        if (k % w < w - 1 && undecided(k, VOROVU_R) && !(k == i && d == VOROVU_R))
                            uf_union(uf.data(), k, k + 1);
                        if (k / w < h - 1 && undecided(k, VOROVU_D) && !(k == i && d == VOROVU_D))
                            uf_union(uf.data(), k, k + w);
                    }
                    const int root = uf_find(uf.data(), i);
                    // Rails leading out of the region, to another region or off the grid. The
                    // track starts and ends outside the grid, so it crosses the region's border an
                    // even number of times.
                    int ends = 0;
                    for (int k = 0; k < n; k++) {
                        if (uf_find(uf.data(), k) != root) continue;
                        for (int e : DIRS) {
                            if (!(track_edges(cell(k)) & static_cast<uint32_t>(e))) continue;
                            const int nx = k % w + dx_of(e), ny = k / w + dy_of(e);
                            if (!inside(nx, ny) || uf_find(uf.data(), ny * w + nx) != root) ends++;
                        }
                    }
                    // The bridge is the one undecided edge on the border, so it settles the
                    // parity. Three rails out mean that the bridge needs a fourth, while two mean
                    // that it has none.
                    changed += set_edge(i, d, ends % 2 == 1);
                }
            }
        graphloop_free(loops);
        return changed;
    }
};

}  // namespace

// Works on s in place and returns 1 when solved, 0 when the allowed rules get stuck and -1 on a
// contradiction. diff_used may be null, and receives 0, 1 or 2 for the hardest rule group that
// made progress.
int vorovu_solve(vorovu_state *s, int maxdiff, int *diff_used) {
    solver sv{s, s->params.w, s->params.h, s->params.w * s->params.h, {}};
    sv.uf.resize(static_cast<size_t>(sv.n));
    s->impossible = 0;
    int used = 0;
    sv.close_outline();
    while (maxdiff >= 0 && !s->impossible) {
        // After any progress the loop starts again from the cheapest rules, and || stops at the
        // first rule that changed something. A harder rule therefore counts towards the level only
        // when all the easier ones were stuck.
        if (sv.square_rules() || sv.count_rule() || sv.closing_rule()) continue;
        if (maxdiff == 0) break;
        if (sv.single_square_rule() || sv.loose_end_rule() || sv.neighbour_pair_rule(false)) {
            if (used < 1) used = 1;
            continue;
        }
        if (maxdiff == 1) break;
        if (sv.neighbour_pair_rule(true) || sv.parity_rule()) {
            used = 2;
            continue;
        }
        break;
    }
    if (diff_used) *diff_used = used;
    // Tested before the completion check, so contradictory flags are not judged as a solution.
    if (s->impossible) return -1;
    return check_completion(s, false) ? 1 : 0;
}

namespace {

// ---------------------------------------------------------------------------
// Generator

// The puzzle q leaves: its clue squares with their rails and nothing else.
// With toggle >= 0 that square counts the other way (clue or not).
void reduce_to_clues(const vorovu_state *q, vorovu_state *r, int toggle) {
    const int w = q->params.w, h = q->params.h, n = w * h;
    std::memcpy(r->cells, q->cells, sizeof(uint32_t) * static_cast<size_t>(n));
    // The change is made in r alone, so a clue can be tried or dropped without touching q, and the
    // caller writes it to q if the result is good.
    if (toggle >= 0) r->cells[toggle] ^= CLUE;
    for (int i = 0; i < n; i++) {
        if (r->cells[i] & CLUE) continue;
        // The rails shared with a clue square stay, because the clue shows them. The marks go, so
        // the solver must find out for itself that the square carries track.
        r->cells[i] &= ~(TRACK | NOTRACK | ERROR | SCRATCH);
        const int x = i % w, y = i / w;
        for (int d : DIRS) {
            const int nx = x + dx_of(d), ny = y + dy_of(d);
            const bool inside = nx >= 0 && nx < w && ny >= 0 && ny < h;
            // A missing neighbour does not protect an edge, so A and B would lose their outer
            // rails if they were no clues. This is why they stay clues throughout.
            if (inside && (r->cells[ny * w + nx] & CLUE)) continue;
            edge_flag(r->cells, w, h, x, y, d, ET, false);
            edge_flag(r->cells, w, h, x, y, d, EN, false);
        }
    }
}

// Whether a square that is no clue has two rails given by clues beside it.
bool clue_hemmed(const vorovu_state *r) {
    const int n = r->params.w * r->params.h;
    // reduce_to_clues leaves a square that is no clue just the rails its clue neighbours share
    // with it, so two rails here mean that the clues already show the square in full.
    for (int i = 0; i < n; i++)
        if (!(r->cells[i] & CLUE) && bit_count(track_edges(r->cells[i])) >= 2) return true;
    return false;
}

// How much of a position is decided.
int score(const vorovu_state *r) {
    const int n = r->params.w * r->params.h;
    int total = 0;
    for (int i = 0; i < n; i++) {
        const uint32_t c = r->cells[i];
        // Inner edges count twice, as both squares hold the flag. That does not matter, since the
        // totals are only compared with others from the same grid.
        total += ((c & TRACK) ? 1 : 0) + ((c & NOTRACK) ? 1 : 0) + bit_count(track_edges(c)) +
                 bit_count(notrack_edges(c));
    }
    return total;
}

// A random track from A to B; false when the walk runs into a dead end.
bool lay_track(vorovu_state *q, rng *rs) {
    const int w = q->params.w, h = q->params.h;
    // The walk starts in column 0 with the outer rail already laid. A square with any rail is
    // taken, so the start square cannot be entered again.
    const int row = rng_below(rs, h);
    q->clues->entrance_row = row;
    edge_flag(q->cells, w, h, 0, row, VOROVU_L, ET, true);
    int x = 0, y = row;
    for (;;) {
        int order[4] = {VOROVU_U, VOROVU_D, VOROVU_L, VOROVU_R};
        shuffle_array(order, 4, sizeof(int), rs);
        int d = 0;
        // The first usable direction of the shuffled order wins. Going down from the bottom row is
        // usable too, and that is how the walk ends.
        for (int k = 0; k < 4 && !d; k++) {
            const int nx = x + dx_of(order[k]), ny = y + dy_of(order[k]);
            if (ny == h && nx >= 0 && nx < w) d = order[k];
            if (nx >= 0 && nx < w && ny >= 0 && ny < h && !track_edges(q->cells[ny * w + nx])) d = order[k];
        }
        if (!d) return false;
        edge_flag(q->cells, w, h, x, y, d, ET, true);
        x += dx_of(d);
        y += dy_of(d);
        // The last rail was laid from the bottom row outwards, so y is now h and x is the column
        // of B.
        if (y == h) {
            q->clues->exit_col = x;
            return true;
        }
    }
}

// Clue numbers from the track; false when they make a puzzle not wanted.
bool count_clues(vorovu_state *q) {
    const int w = q->params.w, h = q->params.h, n = w * h;
    int *numbers = q->clues->numbers;
    std::memset(numbers, 0, sizeof(int) * static_cast<size_t>(w + h));
    for (int i = 0; i < n; i++) {
        // The numbers count marked squares, and the walk laid rails alone, so the marks are added
        // first. A square adds one to its column and one to its row.
        if (track_edges(q->cells[i])) q->cells[i] |= TRACK;
        if (q->cells[i] & TRACK) {
            numbers[i % w]++;
            numbers[w + i / w]++;
        }
    }
    q->cells[entrance_square(q)] |= CLUE;
    q->cells[exit_square(q)] |= CLUE;
    // The track must visit each row and column; a short track that runs out early is refused here.
    for (int k = 0; k < w + h; k++)
        if (numbers[k] == 0) return false;
    if (q->params.no_adjacent_ones) {
        // A 1 at either end of the list, which is the leftmost column or the bottom row, is
        // refused as well.
        if (numbers[0] == 1 || numbers[w + h - 1] == 1) return false;
        // Columns and rows are scanned as one list, so a 1 over the last column and a 1 beside the
        // first row also count as neighbours.
        for (int k = 0; k + 1 < w + h; k++)
            if (numbers[k] == 1 && numbers[k + 1] == 1) return false;
    }
    return true;
}

// Drops every clue (but A's and B's) that the puzzle can do without.
void prune_clues(vorovu_state *q, vorovu_state *r, std::vector<int> &track, int diff, rng *rs) {
    // The random order decides which clues survive. Each clue is tried once, against the clues
    // still left in q at that moment.
    shuffle_array(track.data(), static_cast<int>(track.size()), sizeof(int), rs);
    const int a = entrance_square(q), b = exit_square(q);
    for (int p : track) {
        if (!(q->cells[p] & CLUE) || p == a || p == b) continue;
        reduce_to_clues(q, r, p);
        // A dropped clue leaves q for good, so the next trial starts from the smaller set. The
        // rails in q stay, since only the clue flag says what the player is given.
        if (!clue_hemmed(r) && vorovu_solve(r, diff, nullptr) == 1) q->cells[p] &= ~CLUE;
    }
}

// Chooses the clue squares of the laid track; false when none give a
// puzzle of exactly the level.
bool choose_clues(vorovu_state *q, vorovu_state *r, int diff, rng *rs) {
    const int n = q->params.w * q->params.h;
    std::vector<int> track;
    for (int i = 0; i < n; i++)
        if (track_edges(q->cells[i])) track.push_back(i);
    std::vector<int> decided(static_cast<size_t>(n), 0);

    // At this point A and B are the only clues, set by count_clues, so this is the barest puzzle
    // the track can give.
    reduce_to_clues(q, r, -1);
    int used = 0;
    const int first = vorovu_solve(r, diff, &used);
    // Even with the fewest clues the solver found no use for the asked level, so another track is
    // tried instead of more clues.
    if (used < diff) return false;
    if (first == 1) {
        prune_clues(q, r, track, diff, rs);
        return true;
    }
    // From here on clues are added one by one in random order, each kept if the solver, still
    // stuck, gets further with it.
    int best = score(r);
    shuffle_array(track.data(), static_cast<int>(track.size()), sizeof(int), rs);
    for (int o : track) {
        // A value of 2 means that the solver already finds both rails of the square from the clues
        // kept so far, so giving it would add nothing.
        if ((q->cells[o] & CLUE) || decided[static_cast<size_t>(o)] == 2) continue;
        reduce_to_clues(q, r, o);
        if (clue_hemmed(r)) continue;
        const int result = vorovu_solve(r, diff, &used);
        if (result != 1) {
            const int sc = score(r);
            if (sc > best) {
                q->cells[o] |= CLUE;
                best = sc;
                // Brought up to date only when a clue is kept, so it matches the clue set in q.
                for (int i = 0; i < n; i++) decided[static_cast<size_t>(i)] = bit_count(track_edges(r->cells[i]));
            }
        } else if (used >= diff) {
            q->cells[o] |= CLUE;
            prune_clues(q, r, track, diff, rs);
            return true;
        }
    }
    return false;
}

// Writes what state_create reads: the squares with given ones as hex digits of their rails, then a
// comma and a number for each column and row, with S before the number at B's column and A's row,
// as in ",S3".
std::string write_desc(const vorovu_state *q) {
    const int w = q->params.w, h = q->params.h, n = w * h;
    static const char HEX[] = "0123456789ABCDEF";
    rle_writer out;
    for (int i = 0; i < n; i++) {
        if (q->cells[i] & CLUE) {
            const char digit[2] = {HEX[track_edges(q->cells[i])], '\0'};
            out.text(digit);
        } else {
            out.empty();
        }
    }
    std::string desc = out.finish();
    for (int k = 0; k < w + h; k++) {
        const bool station = k < w ? k == q->clues->exit_col : k - w == q->clues->entrance_row;
        desc += station ? ",S" : ",";
        desc += std::to_string(q->clues->numbers[k]);
    }
    return desc;
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    vorovu_params p = *P(pp);
    // Every 4 x 4 puzzle is Easy: the higher levels find none there.
    if (p.w == 4 && p.h == 4 && p.diff > VOROVU_EASY) p.diff = VOROVU_EASY;
    const int diff = p.diff;
    vorovu_state *q = state_new(p, nullptr);
    // r shares q's clue record, so the numbers and stations that count_clues and lay_track write
    // for q hold for the trial position too.
    vorovu_state *r = state_new(p, q->clues);
    const size_t n = static_cast<size_t>(p.w) * p.h;
    for (;;) {
        // A failed try leaves rails, marks and clue flags behind, and lay_track takes any rail as
        // a square in use, so each try starts from a blank grid.
        std::memset(q->cells, 0, sizeof(uint32_t) * n);
        q->clues->entrance_row = q->clues->exit_col = -1;
        if (!lay_track(q, rs)) continue;
        if (!count_clues(q)) continue;
        if (choose_clues(q, r, diff, rs)) break;
    }
    std::string desc = write_desc(q);
    state_release(r);
    state_release(q);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

// The items that turn one grid into another, each after a ';': per square,
// its four edges (track flags that differ, no-track flags that only the
// first has), then its no-track and track marks.
void append_changes(std::string &out, int w, int h, const uint32_t *from, const uint32_t *to) {
    char buf[40];
    for (int i = 0; i < w * h; i++) {
        const int x = i % w, y = i / w;
        const uint32_t a = from[i], b = to[i];
        for (int d : DIRS) {
            const char letter = dir_letter(d);
            // An inner edge differs in both its squares and is written twice, for example as TR3,4
            // and TL4,4. The items set or clear rather than toggle, so the second has no further
            // effect.
            if ((track_edges(a) ^ track_edges(b)) & static_cast<uint32_t>(d)) {
                std::snprintf(buf, sizeof buf, ";%c%c%d,%d", (track_edges(b) & d) ? 'T' : 't', letter, x, y);
                out += buf;
            }
            // Crosses that only the target has are left out. A solution therefore brings rails and
            // square marks but not the many edges the solver has closed.
            if ((notrack_edges(a) & ~notrack_edges(b)) & static_cast<uint32_t>(d)) {
                std::snprintf(buf, sizeof buf, ";n%c%d,%d", letter, x, y);
                out += buf;
            }
        }
        if ((a ^ b) & NOTRACK) {
            std::snprintf(buf, sizeof buf, ";%cS%d,%d", (b & NOTRACK) ? 'N' : 'n', x, y);
            out += buf;
        }
        if ((a ^ b) & TRACK) {
            std::snprintf(buf, sizeof buf, ";%cS%d,%d", (b & TRACK) ? 'T' : 't', x, y);
            out += buf;
        }
    }
}

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *,
                 const char **error) {
    const vorovu_state *cur = S(current);
    // The solver's own verdict checks lines and loops only; a solution is
    // taken only when it also passes the full completion test.
    for (const vorovu_state *from : {cur, S(initial)}) {
        vorovu_state *t = state_dup(from);
        if (vorovu_solve(t, 3, nullptr) == 1 && check_completion(t, true)) {
            std::string move = "S";
            // The changes are measured from the current position even when the solution came from
            // the initial one, because the move is applied to the current one.
            append_changes(move, cur->params.w, cur->params.h, cur->cells, t->cells);
            state_release(t);
            return dup_string(move.c_str());
        }
        state_release(t);
    }
    *error = "Unable to find solution";
    return nullptr;
}

// One item at p; false when it does not apply.  p is left after it.
bool apply_item(vorovu_state *s, const char *&p) {
    const int w = s->params.w, h = s->params.h;
    // On an empty text this steps past the terminator. No kind matches then, and the caller must
    // not look at p after a false result.
    const char kind = *p++;
    if (kind == 'S') {
        s->solved_by_solver = 1;
        return true;
    }
    if (kind == 'H') {
        // Adds whatever can be deduced from the present position with all the rules, whether or
        // not that completes it.
        vorovu_solve(s, 3, nullptr);
        return true;
    }
    if (kind == 'D') {
        int k;
        if (!decimal_read(&p, &k) || k < 0 || k >= w + h) return false;
        s->clue_done[k] ^= 1;
        return true;
    }
    if (kind != 'T' && kind != 't' && kind != 'N' && kind != 'n') return false;
    const char where = *p;
    if (!where) return false;
    p++;
    int x, y;
    if (!decimal_read(&p, &x) || *p != ',') return false;
    p++;
    if (!decimal_read(&p, &y) || x < 0 || x >= w || y < 0 || y >= h) return false;
    // A capital letter sets and a small one clears; T and t act on track, N and n on no-track.
    const bool on = kind == 'T' || kind == 'N';
    const bool track = kind == 'T' || kind == 't';
    if (where == 'S') {
        // A change to a square's mark also lifts the crosses on its four sides, in the neighbours
        // as well. The mark of the other kind is left as it is.
        for (int d : DIRS) edge_flag(s->cells, w, h, x, y, d, EN, false);
        uint32_t &c = s->cells[y * w + x];
        const uint32_t bit = track ? TRACK : NOTRACK;
        c = on ? c | bit : c & ~bit;
        return true;
    }
    int d = 0;
    for (int e : DIRS)
        if (where == dir_letter(e)) d = e;
    if (!d) return false;
    edge_flag(s->cells, w, h, x, y, d, track ? ET : EN, on);
    return true;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    vorovu_state *s = state_dup(S(ps));
    // The flag speaks of this move alone: an S item sets it again, and the next ordinary move
    // drops it.
    s->solved_by_solver = 0;
    const char *p = move;
    for (;;) {
        // The order matters, as p is looked at only after an item has succeeded. Items are parted
        // by ';', and one at the very end is refused because no item follows it.
        if (!apply_item(s, p) || (*p && *p != ';')) {
            state_release(s);
            return nullptr;
        }
        if (!*p) break;
        p++;
    }
    // Run once after the last item, so errors and completion describe the final position and not
    // the steps between.
    check_completion(s, true);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const vorovu_state *s) {
    // This comes first because a position solved by the solver is normally completed too.
    if (s->solved_by_solver) return STATUS_AUTO_SOLVED;
    return s->completed ? STATUS_COMPLETED : "";
}

// ---------------------------------------------------------------------------
// Layout

struct layout {
    int unit, tile, border;
    int line, line_lo, line_hi;
};

layout layout_for(int t) {
    layout g;
    // The tile is rounded down to a multiple of 6: a request for 50 gives unit 8, tile 48, border
    // 6 and grid lines of 3, split into 1 before the tile edge and 2 after it.
    g.unit = t > 0 ? t / 6 : 0;
    g.tile = 6 * g.unit;
    g.border = g.tile / 8;
    // For small tiles the division would give lines of no width (12 / 16 is 0), so one pixel is
    // set.
    if (g.unit < 6) {
        g.line = 1;
        g.line_lo = 0;
        g.line_hi = 1;
    } else {
        g.line = g.tile / 16;
        g.line_lo = g.tile / 32;
        g.line_hi = g.line - g.line_lo;
    }
    return g;
}

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    // The two extra tiles hold the column numbers above and B below, and A on the left and the row
    // numbers on the right. Eight squares at tile 30 need 10 * 30 + 2 * 3 = 306 pixels.
    const layout g = layout_for(tile);
    *w = g.tile * (P(pp)->w + 2) + 2 * g.border;
    *h = g.tile * (P(pp)->h + 2) + 2 * g.border;
}

// The square column or row under a pixel coordinate: the clues stand in
// position -1 above and w to the right.  -1 before the first tile, and for
// a layout shrunk to nothing.
int square_at(const layout &g, int p) {
    if (g.tile <= 0 || p < g.border) return -1;
    return (p - g.border) / g.tile - 1;
}

// ---------------------------------------------------------------------------
// Input

struct vorovu_ui {
    unsigned char dragging;      // a square drag is under way
    unsigned char drag_clear;    // it takes marks away
    unsigned char drag_empty;    // it concerns no-track marks
    unsigned char edge_clicked;  // the press made an edge move already
    int sx, sy, ex, ey;          // drag start and end
};

struct vorovu_view {
    int unit, line, line_hi, line_lo;
    bool started;
    int w, h;
    uint32_t *drawn;  // per square: the position's draw word, the preview's
    int *clue_error;
    unsigned char *clue_done;
};

constexpr record_cast<vorovu_ui, puzzle_ui> U;
constexpr record_cast<vorovu_view, puzzle_view> V;

// Leaves dragging and edge_clicked alone; the callers set these. The -1 start matters later,
// because no square of the grid matches it and a following drag event cannot start a drag.
void clear_drag(vorovu_ui *ui) {
    ui->sx = ui->sy = ui->ex = ui->ey = -1;
    ui->drag_clear = ui->drag_empty = 0;
}

puzzle_ui *ui_create(const puzzle_state *) {
    vorovu_ui *ui = record_new<vorovu_ui>();
    clear_drag(ui);
    return U.opaque(ui);
}

// Whether a tap on the square may put the mark there or take it away.
bool square_toggles(const vorovu_state *s, int x, int y, bool empty) {
    const int w = s->params.w, h = s->params.h;
    if (x < 0 || x >= w || y < 0 || y >= h) return false;
    const uint32_t c = s->cells[y * w + x];
    if (c & CLUE) return false;
    // An empty mark can be lifted, or put on a square that has neither a track mark nor a rail.
    if (empty) return (c & NOTRACK) || (!(c & TRACK) && !track_edges(c));
    if (c & TRACK) return true;
    // A square with a rail plainly carries track, so it takes no separate track mark, though one
    // it already has can be lifted.
    return !(c & NOTRACK) && !track_edges(c);
}

// Whether a tap on the edge may lay or lift its rail (or its cross).
bool edge_toggles(const vorovu_state *s, int x, int y, int d, bool empty) {
    const int w = s->params.w, h = s->params.h;
    const int nx = x + dx_of(d), ny = y + dy_of(d);
    // Both squares must lie in the grid, which keeps the outer rails of A and B out of the
    // player's reach.
    if (x < 0 || x >= w || y < 0 || y >= h || nx < 0 || nx >= w || ny < 0 || ny >= h) return false;
    const uint32_t a = s->cells[y * w + x], b = s->cells[ny * w + nx];
    const bool track = (track_edges(a) & static_cast<uint32_t>(d)) != 0;
    const bool cross = (notrack_edges(a) & static_cast<uint32_t>(d)) != 0;
    // A cross is refused only on an edge that has a rail and no cross. This comes before the test
    // for given squares, so crosses may be put beside those.
    if (empty) return !(track && !cross);
    if ((a & CLUE) || (b & CLUE)) return false;
    if (track) return true;
    // A new rail needs an edge without a cross between two squares that are not marked empty and
    // have fewer than two rails each.
    return !(a & NOTRACK) && !(b & NOTRACK) && !cross && bit_count(track_edges(a)) < 2 &&
           bit_count(track_edges(b)) < 2;
}

// The cells as the drag under way would leave them.
std::vector<uint32_t> drag_preview(const vorovu_state *s, const vorovu_ui *ui) {
    const int w = s->params.w, h = s->params.h;
    std::vector<uint32_t> cells(s->cells, s->cells + static_cast<size_t>(w) * h);
    const uint32_t mark = ui->drag_empty ? NOTRACK : TRACK;
    // The end may lie before the start, so the bounds are put in order. input_to_move keeps drags
    // to one row or column, so the block is one square wide.
    const int x0 = ui->sx < ui->ex ? ui->sx : ui->ex, x1 = ui->sx < ui->ex ? ui->ex : ui->sx;
    const int y0 = ui->sy < ui->ey ? ui->sy : ui->ey, y1 = ui->sy < ui->ey ? ui->ey : ui->sy;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            // This test also checks the range, so it must come before the cell is indexed.
            if (!square_toggles(s, x, y, ui->drag_empty != 0)) continue;
            uint32_t &c = cells[static_cast<size_t>(y) * w + x];
            c = ui->drag_clear ? c & ~mark : c | mark;
        }
    return cells;
}

char *square_item(char letter, int x, int y) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%cS%d,%d", letter, x, y);
    return dup_string(buf);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int px, int py,
                    int button, bool) {
    const vorovu_state *s = S(ps);
    vorovu_ui *ui = U(pu);
    const layout g = layout_for(6 * V(pv)->unit);
    const int w = s->params.w, h = s->params.h;
    // Both may lie outside the grid: -1 is the strip before it, and w or h the one after it. The
    // press branches sort these out before any cell is read.
    const int x = square_at(g, px), y = square_at(g, py);
    const bool inside = x >= 0 && x < w && y >= 0 && y < h;

    if (input_is_press(button)) {
        ui->dragging = 0;
        ui->edge_clicked = 0;
        // The column test comes first, so the branch for numbers above the grid is reached with a
        // valid x. To the right only the strip directly beside the grid counts, and its numbers
        // follow the w column numbers.
        if (x < 0 || x >= w) {
            clear_drag(ui);
            if (x != w || y < 0 || y >= h) return nullptr;
            char buf[24];
            std::snprintf(buf, sizeof buf, "D%d", w + y);
            return dup_string(buf);
        }
        if (y < 0) {
            clear_drag(ui);
            if (y != -1) return nullptr;
            char buf[24];
            std::snprintf(buf, sizeof buf, "D%d", x);
            return dup_string(buf);
        }
        if (y >= h) {
            clear_drag(ui);
            return nullptr;
        }
        const int ox = g.border + (x + 1) * g.tile, oy = g.border + (y + 1) * g.tile;
        const int cx = ox + g.tile / 2, cy = oy + g.tile / 2;
        const int dx = std::abs(px - cx), dy = std::abs(py - cy);
        // The side of the square nearest to the press, judged by the larger distance from the
        // centre. A tie goes to left or right.
        const int d = dx < dy ? (py < cy ? VOROVU_U : VOROVU_D) : (px < cx ? VOROVU_L : VOROVU_R);
        bool empty_drag = button == INPUT_PRESS_SECONDARY;
        // More than a quarter tile from the centre in either direction counts as the side. With
        // tile 48, a press 16 pixels right of the centre is beyond the limit of 12 and means the
        // right edge.
        if ((dx > dy ? dx : dy) > g.tile / 4) {
            const uint32_t c = s->cells[y * w + x];
            if (button == INPUT_PRESS_PRIMARY) {
                if (!edge_toggles(s, x, y, d, false)) return ui_update();
                // Tells the release that follows that the press has done its work, so that it does
                // not toggle the square as well.
                ui->edge_clicked = 1;
                clear_drag(ui);
                char buf[40];
                std::snprintf(buf, sizeof buf, "%c%c%d,%d", (track_edges(c) & d) ? 't' : 'T', dir_letter(d), x, y);
                return dup_string(buf);
            }
            if (button == INPUT_PRESS_SECONDARY) {
                const int nx = x + dx_of(d), ny = y + dy_of(d);
                auto on_track = [&](int qx, int qy) {
                    if (qx < 0 || qx >= w || qy < 0 || qy >= h) return false;
                    const uint32_t q = s->cells[qy * w + qx];
                    return (q & (TRACK | CLUE)) || track_edges(q);
                };
                // A cross on an edge is offered only between two squares that both carry track.
                // Otherwise the press falls through and marks the square itself as empty.
                if (on_track(x, y) && on_track(nx, ny)) {
                    if (!edge_toggles(s, x, y, d, true)) return nullptr;
                    ui->edge_clicked = 1;
                    clear_drag(ui);
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%c%c%d,%d", (notrack_edges(c) & d) ? 'n' : 'N', dir_letter(d), x, y);
                    return dup_string(buf);
                }
            } else {
                empty_drag = false;  // the middle button drags track marks
            }
        }
        ui->drag_empty = empty_drag ? 1 : 0;
        // The first square sets the direction for the whole drag: starting on a marked square
        // takes marks away, and starting on an unmarked one adds them.
        ui->drag_clear = (s->cells[y * w + x] & (empty_drag ? NOTRACK : TRACK)) ? 1 : 0;
        ui->sx = ui->ex = x;
        ui->sy = ui->ey = y;
        ui->dragging = 1;
        return ui_update();
    }

    if (input_is_drag(button)) {
        if (!inside) return nullptr;
        // A drag follows the row or column it began in. Off both of them it is suspended and the
        // preview goes, and coming back resumes it from the same start.
        if (y == ui->sy || x == ui->sx) {
            ui->ex = x;
            ui->ey = y;
            ui->dragging = 1;
        } else {
            ui->ex = ui->sx;
            ui->ey = ui->sy;
            ui->dragging = 0;
        }
        return ui_update();
    }

    if (input_is_release(button)) {
        // A drag that ended where it began is treated as a tap by the code below.
        if (ui->dragging && (ui->ex != ui->sx || ui->ey != ui->sy)) {
            ui->dragging = 0;
            const std::vector<uint32_t> preview = drag_preview(s, ui);
            std::string move;
            append_changes(move, w, h, s->cells, preview.data());
            // A drag over squares that all refuse the mark changes nothing.
            if (move.empty()) return ui_update();
            // append_changes puts a ';' before each item, while a move begins with its first item,
            // so the leading character is skipped. The text is known not to be empty here.
            return dup_string(move.c_str() + 1);
        }
        const bool empty = button == INPUT_RELEASE_SECONDARY;
        // The tapped square is the one under the release, and square_toggles refuses positions
        // outside the grid before the cell is read.
        if (!ui->edge_clicked && square_toggles(s, x, y, empty)) {
            ui->dragging = 0;
            clear_drag(ui);
            const uint32_t c = s->cells[y * w + x];
            const char letter = empty ? ((c & NOTRACK) ? 'n' : 'N') : ((c & TRACK) ? 't' : 'T');
            return square_item(letter, x, y);
        }
        ui->edge_clicked = ui->dragging = 0;
        clear_drag(ui);
        return ui_update();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_TRACK_SQUARE,
    COL_GRID,
    COL_CROSS,
    COL_CLUE,
    COL_CLUE_DONE,
    COL_RAIL,
    COL_GIVEN_RAIL,
    COL_SLEEPER,
    COL_DRAG_ADD,
    COL_DRAG_REMOVE,
    COL_ERROR_TEXT,
    COL_ERROR_BACKGROUND,
    NCOLOURS
};

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.75f, 0.5f, 0.0f, 0.0f, 0.75f, 0.5f,
                                         0.0f, 0.25f, 0.75f, 1.0f, 0.75f, 0.25f};
    float *colours = safe_array<float>(3 * NCOLOURS);
    // Red, green and blue get the same value. The grey table is in the order of the colour
    // constants, so a new colour needs its entry at the same place.
    for (int i = 0; i < NCOLOURS; i++) colours[3 * i] = colours[3 * i + 1] = colours[3 * i + 2] = grey[i];
    *n = NCOLOURS;
    return colours;
}

// A square's draw word: everything that decides its look.
enum : uint32_t {
    // These bits lie between the rails in bits 0 to 3 and the crosses in bits 16 to 19, so the
    // fields of a draw word do not overlap.
    DW_ERROR = 1u << 8,
    DW_CLUE = 1u << 9,
    DW_NOTRACK = 1u << 10,
    DW_CARRIES = 1u << 13,
};

// Redrawing depends on this word alone: whatever should change a square's look must be in it, or
// view_redraw takes the square for unchanged.
uint32_t draw_word(uint32_t c) {
    uint32_t v = track_edges(c) | (notrack_edges(c) << 16);
    if (c & ERROR) v |= DW_ERROR;
    if (c & CLUE) v |= DW_CLUE;
    if (c & NOTRACK) v |= DW_NOTRACK;
    if ((c & TRACK) || track_edges(c)) v |= DW_CARRIES;
    return v;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const vorovu_state *s = S(ps);
    vorovu_view *v = record_new<vorovu_view>();
    v->w = s->params.w;
    v->h = s->params.h;
    const size_t n = static_cast<size_t>(v->w) * v->h, lines = static_cast<size_t>(v->w + v->h);
    // Two words per square, the position's at 2 * i and the preview's at 2 * i + 1.
    v->drawn = safe_array<uint32_t>(2 * n);
    std::memset(v->drawn, 0, sizeof(uint32_t) * 2 * n);
    v->clue_error = safe_array<int>(lines);
    std::memset(v->clue_error, 0, sizeof(int) * lines);
    v->clue_done = safe_array<unsigned char>(lines);
    std::memset(v->clue_done, 0, lines);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    vorovu_view *v = V(pv);
    safe_free(v->drawn);
    safe_free(v->clue_error);
    safe_free(v->clue_done);
    safe_free(v);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    vorovu_view *v = V(pv);
    const layout g = layout_for(tile);
    // The unit is enough to recover the rest: 6 * unit is the rounded tile size, and input_to_move
    // gets the same layout from it, so presses match what is drawn.
    v->unit = g.unit;
    v->line = g.line;
    v->line_hi = g.line_hi;
    v->line_lo = g.line_lo;
}

const float PI = 3.14159265f;

void draw_rails(canvas *cv, int ox, int oy, int T, uint32_t edges, int rail, int sleeper) {
    const float t = static_cast<float>(T), x0 = static_cast<float>(ox), y0 = static_cast<float>(oy);
    const float sleeper_w = t / 12, rail_w = t / 8;
    if (edges == (VOROVU_R | VOROVU_L) || edges == (VOROVU_U | VOROVU_D)) {
        const bool across = edges & VOROVU_R;
        // Points along the rails (a) and across them (b), as screen points.
        auto at = [&](float a, float b, float *px, float *py) {
            *px = x0 + (across ? a : b);
            *py = y0 + (across ? b : a);
        };
        float ax, ay, bx, by;
        // Four sleepers at 1, 3, 5 and 7 eighths of the tile. They keep their spacing over the
        // edge between two straight squares, as 7/8 and the next 1/8 are a quarter tile apart.
        for (int k = 1; k <= 7; k += 2) {
            at(k * t / 8, t / 6, &ax, &ay);
            at(k * t / 8, 5 * t / 6, &bx, &by);
            canvas_thick_line(cv, sleeper_w, ax, ay, bx, by, sleeper);
        }
        // Rails meet the edge at one and two thirds of its length. The curves and stubs use the
        // same points, so neighbouring pieces join.
        for (float b : {t / 3, 2 * t / 3}) {
            at(0, b, &ax, &ay);
            at(t, b, &bx, &by);
            canvas_thick_line(cv, rail_w, ax, ay, bx, by, rail);
        }
        return;
    }
    if (edges == (VOROVU_R | VOROVU_U) || edges == (VOROVU_R | VOROVU_D) ||
        edges == (VOROVU_U | VOROVU_L) || edges == (VOROVU_L | VOROVU_D)) {
        // A quarter circle about the corner the two edges share; what lies
        // outside the square is clipped away.
        const float cx = (edges & VOROVU_L) ? x0 : x0 + t, cy = (edges & VOROVU_U) ? y0 : y0 + t;
        // The sleepers go round the full circle 30 degrees apart, starting at 15. The quarter
        // inside the square gets three, at 15, 45 and 75 degrees from its side.
        for (int k = 0; k < 12; k++) {
            const float a = (15.0f + 30.0f * k) * PI / 180.0f;
            canvas_thick_line(cv, sleeper_w, cx + t / 6 * std::cos(a), cy + t / 6 * std::sin(a),
                              cx + 5 * t / 6 * std::cos(a), cy + 5 * t / 6 * std::sin(a), sleeper);
        }
        for (float r : {t / 3, 2 * t / 3}) {
            // A multiple of 4, so that chord ends fall exactly on the edges of the square. With
            // tile 48 the inner radius 16 gives 24 chords and the outer radius 32 gives 48.
            const int chords = 4 * static_cast<int>(std::floor(r * PI / 8));
            for (int k = 0; k < chords; k++) {
                const float a0 = 2 * PI * k / chords, a1 = 2 * PI * (k + 1) / chords;
                canvas_thick_line(cv, rail_w, cx + r * std::cos(a0), cy + r * std::sin(a0),
                                  cx + r * std::cos(a1), cy + r * std::sin(a1), rail);
            }
        }
        return;
    }
    // Anything else (a dead end, a branch): short stubs at each railed edge.
    for (int d : DIRS) {
        if (!(edges & static_cast<uint32_t>(d))) continue;
        for (float f : {t / 3, 2 * t / 3}) {
            float ax, ay, bx, by;
            switch (d) {
            case VOROVU_R: ax = x0 + t, ay = y0 + f, bx = x0 + t - t / 8, by = ay; break;
            case VOROVU_U: ax = x0 + f, ay = y0, bx = ax, by = y0 + t / 8; break;
            case VOROVU_L: ax = x0, ay = y0 + f, bx = x0 + t / 8, by = ay; break;
            default: ax = x0 + f, ay = y0 + t, bx = ax, by = y0 + t - t / 8; break;
            }
            canvas_thick_line(cv, rail_w, ax, ay, bx, by, rail);
        }
    }
}

void draw_cross(canvas *cv, float cx, float cy, float half, float width, int colour) {
    canvas_thick_line(cv, width, cx - half, cy - half, cx + half, cy + half, colour);
    canvas_thick_line(cv, width, cx - half, cy + half, cx + half, cy - half, colour);
}

// pos is the position's draw word and pre the preview's; they are equal when no drag is under way.
// Comparing them shows what the drag would add or take away.
void draw_square(canvas *cv, const vorovu_view *v, int ox, int oy, uint32_t pos, uint32_t pre) {
    const int T = 6 * v->unit;
    // Curves and edge crosses reach beyond the tile, so drawing is clipped to it. canvas_unclip at
    // the end must match this.
    canvas_clip(cv, ox, oy, T, T);
    // The whole tile is filled with the grid colour first, and the smaller background laid on top
    // leaves the grid line showing along the edges.
    canvas_fill_rect(cv, ox, oy, T, T, COL_GRID);
    const bool carries = pos & DW_CARRIES, will_carry = pre & DW_CARRIES;
    int bg = carries ? COL_TRACK_SQUARE : COL_BACKGROUND;
    // An error hides the drag colours; after it come the square that would lose its track and the
    // one that would gain it.
    if (pos & DW_ERROR)
        bg = COL_ERROR_BACKGROUND;
    else if (carries && !will_carry)
        bg = COL_DRAG_REMOVE;
    else if (!carries && will_carry)
        bg = COL_DRAG_ADD;
    canvas_fill_rect(cv, ox + v->line_hi, oy + v->line_hi, T - v->line, T - v->line, bg);

    draw_rails(cv, ox, oy, T, pre & 15, (pre & DW_CLUE) ? COL_GIVEN_RAIL : COL_RAIL,
               (pos & DW_ERROR) ? COL_ERROR_TEXT : COL_SLEEPER);

    const float t = static_cast<float>(T);
    const float cx = ox + t / 2, cy = oy + t / 2;
    if ((pos & DW_NOTRACK) && !(pre & DW_NOTRACK))
        draw_cross(cv, cx, cy, t / 4, t / 16, COL_DRAG_REMOVE);
    else if ((pos | pre) & DW_NOTRACK)
        draw_cross(cv, cx, cy, t / 4, t / 16, COL_CROSS);
    // Each cross is centred on the edge, so this tile shows one half and the neighbour the other.
    // Both have the flag in their draw words, so both are redrawn when it changes.
    const uint32_t crossed = (pre >> 16) & 15;
    if (crossed & VOROVU_R) draw_cross(cv, ox + t, cy, t / 8, t / 16, COL_CROSS);
    if (crossed & VOROVU_U) draw_cross(cv, cx, static_cast<float>(oy), t / 8, t / 16, COL_CROSS);
    if (crossed & VOROVU_L) draw_cross(cv, static_cast<float>(ox), cy, t / 8, t / 16, COL_CROSS);
    if (crossed & VOROVU_D) draw_cross(cv, cx, oy + t, t / 8, t / 16, COL_CROSS);
    canvas_unclip(cv);
    canvas_mark_dirty(cv, ox, oy, T, T);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    vorovu_view *v = V(pv);
    const vorovu_state *s = S(ps);
    const vorovu_ui *ui = U(pu);
    const int w = s->params.w, h = s->params.h;
    const int T = 6 * v->unit, B = T / 8;

    canvas_set_status(cv, status_text(s));
    // A tile size below 6 pixels leaves nothing to draw.
    if (T <= 0) return;

    // On the first drawing the saved values say nothing about the screen, so all comparisons below
    // are passed over. It comes after the size test, so a view too small to draw stays unstarted.
    const bool full = !v->started;
    if (full) {
        const int r = s->clues->entrance_row, c = s->clues->exit_col;
        canvas_text(cv, B + T / 2, B + (r + 1) * T + T / 2, FONT_VARIABLE, T / 2,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, COL_CLUE, "A");
        canvas_text(cv, B + (c + 1) * T + T / 2, B + (h + 1) * T + T / 2, FONT_VARIABLE, T / 2,
                    ALIGN_HCENTRE | ALIGN_VCENTRE, COL_CLUE, "B");
        canvas_fill_rect(cv, T + B - v->line_lo, T + B - v->line_lo, w * T + v->line, h * T + v->line,
                         COL_GRID);
        int aw, ah;
        vorovu_params p = s->params;
        size_for_tile(P.opaque(&p), T, &aw, &ah);
        canvas_mark_dirty(cv, 0, 0, aw, ah);
        v->started = true;
    }

    for (int k = 0; k < w + h; k++) {
        const int error = s->clue_errors[k];
        const unsigned char done = s->clue_done[k];
        // Error and crossed-out states are all that can change in a number during play, so a match
        // with the saved pair means the tile is still right.
        if (!full && v->clue_error[k] == error && v->clue_done[k] == done) continue;
        v->clue_error[k] = error;
        v->clue_done[k] = done;
        // Column numbers stand in the top strip and row numbers in the strip right of the grid.
        // With w = 8, T = 30 and B = 3, k = 10 is row 2 and stands at 273, 93.
        const int bx = B + (k < w ? k + 1 : w + 1) * T, by = B + (k < w ? 0 : k - w + 1) * T;
        canvas_fill_rect(cv, bx + v->line_hi, by + v->line_hi, T - v->line, T - v->line,
                         error ? COL_ERROR_BACKGROUND : COL_BACKGROUND);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", s->clues->numbers[k]);
        canvas_text(cv, bx + T / 2, by + T / 2, FONT_VARIABLE, T / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    error ? COL_ERROR_TEXT : done ? COL_CLUE_DONE : COL_CLUE, buf);
        canvas_mark_dirty(cv, bx + v->line_hi, by + v->line_hi, T - v->line, T - v->line);
    }

    std::vector<uint32_t> preview;
    if (ui && ui->dragging) preview = drag_preview(s, ui);
    // Without a drag the preview is the position itself, so both draw words come out equal.
    // preview must live until the loop ends, as after points into it.
    const uint32_t *after = preview.empty() ? s->cells : preview.data();
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            const int i = y * w + x;
            const uint32_t pos = draw_word(s->cells[i]), pre = draw_word(after[i]);
            // When a drag ends or is suspended, the preview word differs from the saved one and
            // the drag colours are painted over.
            if (!full && v->drawn[2 * i] == pos && v->drawn[2 * i + 1] == pre) continue;
            v->drawn[2 * i] = pos;
            v->drawn[2 * i + 1] = pre;
            draw_square(cv, v, B + (x + 1) * T, B + (y + 1) * T, pos, pre);
        }
}

}  // namespace

// The entries are matched by position, so their order must not change. Parameters and interface
// state hold no arrays of their own and use the record helpers, while positions and views own
// arrays and have their own functions to free them.
const puzzle_ops vorovu = {
    "Vorovu",           // title
    "games.vorovu",     // help_key
    "vorovu",           // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<vorovu_params, puzzle_params>,  // params_copy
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
