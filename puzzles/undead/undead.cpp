// Undead's parameters, descriptions, positions with their lines of sight,
// moves, the solve move and the puzzle table.
#include "puzzles/undead/undead.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "puzzles/catalogue.h"

namespace {

// Builds a playable position from a text description, applies move texts to copies of it, and
// judges each result. A description should have passed desc_check before state_create reads it,
// because state_create reports no errors of its own. The positions of one game share a counted
// undead_common holding the grid, the monster numbers and the traced lines of sight, while
// guesses, pencil marks and error flags belong to each position. Both ways of making a playable
// position, state_create and move_apply, end in check_position, which derives the error flags and
// the solved flag. The table at the end hands these functions to the engine.
constexpr record_cast<undead_params, puzzle_params> P;
constexpr record_cast<undead_state, puzzle_state> S;

const int TILE_PREFERRED = 64;
const int MAX_SQUARES = 54;
// The work one solve move may do: enumerated combinations, subsets and
// search nodes.  Every generated game needs a small part of it.
const long long SOLVE_BUDGET = 2000000;

// The sentence about a monster passed twice is a rule the counting keeps: check_position and
// undead_seen_counts walk every step of a line, not its list of distinct monsters.
const char rules[] =
    "Undead is played on a grid in which some squares hold a diagonal mirror. "
    "Every other square holds one monster: a ghost, a vampire or a zombie. The "
    "numbers above the grid say how many of each kind there are.\n\n"
    "Each number round the edge counts the monsters seen when looking into the "
    "grid from that square along its row or column. The line of sight turns at "
    "every mirror it meets and leaves the grid at another edge square. A "
    "vampire can be seen only directly, before the line has met a mirror; a "
    "ghost only in a mirror, after the line has turned at least once; a zombie "
    "can always be seen. A monster that the line passes twice is counted "
    "twice.\n\n"
    "Place a monster in every empty square so that the totals and every edge "
    "number hold.\n\n"
    "Pick a monster on the keys and tap squares to place it (tap it again to "
    "take it away); a long tap pencils it instead. Or tap a square for a "
    "cursor (a long tap for a pencil cursor) and then press a monster key. "
    "Clear empties a square; the Add key pencils all three monsters into every "
    "empty square. Tap an edge number to mark it as dealt with.";

const char *const DIFF_NAMES[] = {"Easy", "Normal", "Tricky", "Hard"};
// Indexed like DIFF_NAMES: the letter at position n stands for difficulty n in parameter texts.
// The choice list in settings_form must keep the same order too.
const char DIFF_LETTERS[] = "enth";

undead_params *params_new(int w, int h, int diff, int strip) {
    undead_params *p = record_new<undead_params>();
    p->w = w;
    p->h = h;
    p->diff = diff;
    p->strip = static_cast<uint8_t>(strip);
    return p;
}

puzzle_params *params_default() { return P.opaque(params_new(4, 4, 2, 1)); }

bool preset_at(int i, char **title, puzzle_params **params) {
    // Width, height, index into DIFF_NAMES, strip flag.
    static const int presets[9][4] = {{4, 4, 0, 0}, {4, 4, 1, 1}, {4, 4, 2, 1},
                                      {4, 4, 3, 1}, {5, 5, 1, 1}, {5, 5, 2, 1},
                                      {5, 5, 3, 1}, {7, 7, 1, 1}, {7, 7, 2, 1}};
    // Past either end nothing is written to title or params, so the caller must look at the result
    // first.
    if (i < 0 || i >= 9) return false;
    const int *q = presets[i];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d %s%s", q[0], q[1], DIFF_NAMES[q[2]],
                  q[3] ? ", strip clues" : "");
    *title = dup_string(buf);
    *params = P.opaque(params_new(q[0], q[1], q[2], q[3]));
    return true;
}

// Reads texts such as "7x7dnS": 7 by 7, difficulty 1, clues stripped. A lone "5" means a 5 by 5
// grid, and with no "d" part the difficulty is 1. Nothing is rejected here; sizes are left to
// params_check.
void params_parse(puzzle_params *pp, const char *text) {
    undead_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        p->h = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    p->diff = 1;
    if (*s == 'd') {
        s++;
        // strchr also finds the terminating null, which would give difficulty 4 for a text ending
        // in "d"; this test keeps the end of the text out of the search and stops s from stepping
        // past it.
        if (*s) {
            const char *at = std::strchr(DIFF_LETTERS, *s);
            // An unknown letter is skipped and leaves the difficulty at 1.
            if (at) p->diff = static_cast<int>(at - DIFF_LETTERS);
            s++;
        }
    }
    p->strip = *s == 'S' ? 1 : 0;
}

// The full form can be read back by params_parse. The short form gives the size alone, so parsing
// it yields difficulty 1 without stripping.
char *params_format(const puzzle_params *pp, bool full) {
    const undead_params *p = P(pp);
    char buf[64];
    // The range test guards the index into DIFF_LETTERS. A difficulty outside it is written as
    // "?", which params_parse takes as an unknown letter.
    if (full && p->diff >= 0 && p->diff < 4)
        std::snprintf(buf, sizeof buf, "%dx%dd%c%s", p->w, p->h, DIFF_LETTERS[p->diff], p->strip ? "S" : "");
    else if (full)
        std::snprintf(buf, sizeof buf, "%dx%dd?%s", p->w, p->h, p->strip ? "S" : "");
    else
        std::snprintf(buf, sizeof buf, "%dx%d", p->w, p->h);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const undead_params *p = P(pp);
    // Four settings and an end marker. settings_apply picks them out by position, so the order
    // here and the indexes there must change together.
    option_item *items = safe_array<option_item>(5);
    items[0] = {"Width", OPT_TEXT, decimal_text(p->w), 0};
    items[1] = {"Height", OPT_TEXT, decimal_text(p->h), 0};
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky:Hard"), p->diff};
    items[3] = {"Strip clues", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->strip != 0);
    items[4] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    // A missing text is read as an empty one. The values go in unchecked, including the
    // difficulty; params_check is where they are judged.
    return P.opaque(params_new(decimal_value(items[0].text ? items[0].text : ""),
                               decimal_value(items[1].text ? items[1].text : ""), items[2].value,
                               option_toggle(items[3])));
}

// The sizes a grid may have: the product in 64 bits, so that two large
// sides cannot pass as a small grid.
const char *size_error(int w, int h) {
    // With 32-bit arithmetic 65536 x 65536 would wrap to 0 and pass. The limit is inclusive: 6 x 9
    // is 54 and fits, 7 x 8 is 56 and does not.
    if (static_cast<int64_t>(w) * h > MAX_SQUARES) return "Grid is too big";
    if (w < 3) return "Width must be at least 3";
    if (h < 3) return "Height must be at least 3";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool) {
    const undead_params *p = P(pp);
    if (const char *e = size_error(p->w, p->h)) return e;
    if (p->diff < 0 || p->diff >= 4) return "Unknown difficulty rating";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const undead_params *p = P(pp);
    // Tested again here because squares_due and the edge count below are plain int products, which
    // this bound keeps small.
    if (const char *e = size_error(p->w, p->h)) return e;
    // The layout checked is three totals, each followed by a comma, then the grid letters, then
    // one comma and clue for each edge square. For a 4 x 4 grid without mirrors, "5,5,6,p" is
    // followed by 16 clues: "p" is the sixteenth letter and stands for 16 empty squares.
    const int squares_due = p->w * p->h;
    const char *s = desc;
    int totals[3];
    for (int &t : totals) {
        if (!*s) return "Faulty game description";
        t = digits_read_capped(&s, squares_due);
        if (*s != ',') return "Invalid character in number list";
        s++;
    }
    int squares = 0, monsters = 0;
    for (; *s && *s != ','; s++) {
        const char c = *s;
        // A lower-case letter is a run of empty squares, "a" for 1 up to "z" for 26. Each holds a
        // monster still to be found, so runs count towards both sums.
        if (c >= 'a' && c <= 'z') {
            squares += c - 'a' + 1;
            monsters += c - 'a' + 1;
        } else if (c == 'G' || c == 'V' || c == 'Z') {
            squares++;
            monsters++;
        } else if (c == 'L' || c == 'R') {
            squares++;
        } else {
            return "Invalid character in grid specification";
        }
        // Held just past the grid: the verdict is the same, and no count
        // can overflow.
        squares = std::min(squares, squares_due + 1);
        monsters = std::min(monsters, squares_due + 1);
    }
    if (squares < squares_due) return "Not enough data to fill grid";
    if (squares > squares_due) return "Too much data to fill grid";
    // No total may exceed the grid: the counting stage of the solver works
    // through the ways of placing each one.
    for (const int t : totals)
        if (t > squares_due) return "Monster numbers do not match grid spaces";
    // state_create numbers the monsters from the sum of the totals, so that sum has to equal the
    // monster squares in the grid. In a 4 x 4 grid with 3 mirrors the totals must add up to 13.
    if (monsters != totals[0] + totals[1] + totals[2]) return "Monster numbers do not match grid spaces";
    if (!*s) return "Not enough numbers given after grid specification";
    // Every row and every column has two ends, hence one clue for each of 2 * (w + h) edge
    // squares.
    const int edges = 2 * (p->w + p->h);
    for (int i = 0; i < edges; i++) {
        if (*s != ',') return *s ? "Invalid character in number list" : "Not enough numbers given after grid specification";
        s++;
        while ((*s >= '0' && *s <= '9') || *s == '-') s++;
    }
    if (*s) return "Unexpected additional data at end of game description";
    return nullptr;
}

// The checks after every move: counts, edge numbers, and whether solved.
void check_position(undead_state *s) {
    // Recomputes every derived field from the guesses alone, so it can run on any position whose
    // lines have been traced. Pencil marks play no part.
    const undead_common *c = s->common;
    int placed[3] = {0, 0, 0};
    bool all_decided = true;
    for (int m = 0; m < c->monsters; m++) {
        const int g = s->guess[m];
        if (g == UNDEAD_GHOST) placed[0]++;
        else if (g == UNDEAD_VAMPIRE) placed[1]++;
        else if (g == UNDEAD_ZOMBIE) placed[2]++;
        else all_decided = false;
    }
    s->placed_ghosts = placed[0];
    s->placed_vampires = placed[1];
    s->placed_zombies = placed[2];
    // Every monster square has a placed kind.
    const bool full = placed[0] + placed[1] + placed[2] >= c->monsters;
    const int totals[3] = {c->ghosts, c->vampires, c->zombies};
    bool wrong = false;
    for (int k = 0; k < 3; k++) {
        // Too many of a kind is wrong at once, too few only when the grid is full. With 5 ghosts
        // due, a sixth is flagged immediately, while 4 are accepted as long as some square is
        // undecided.
        s->count_error[k] = placed[k] > totals[k] || (full && placed[k] != totals[k]);
        wrong |= s->count_error[k] != 0;
    }
    // The flags are indexed by edge number, not by path, so sorting the paths does not disturb
    // them.
    std::fill(s->clue_error, s->clue_error + 2 * (c->w + c->h), 0);
    for (int pi = 0; pi < c->path_count; pi++) {
        const undead_path &p = c->paths[pi];
        // Each line is judged twice, once from each end, because the same monster can be before
        // the mirror from one side and behind it from the other.
        for (int end = 0; end < 2; end++) {
            const int clue = end ? p.end_clue : p.start_clue;
            const int edge = end ? p.end_edge : p.start_edge;
            // An edge without a number cannot be wrong.
            if (clue < 0 || edge < 0) continue;
            // sure counts passes at which a placed monster is seen, open counts passes at
            // undecided squares. A square passed twice adds to them twice.
            int sure = 0, open = 0;
            bool reflected = false;
            for (int k = 0; k < p.length; k++) {
                const int j = end ? p.length - 1 - k : k;
                const int m = p.steps[j];
                // A negative step is a mirror; from here on ghosts are seen and vampires are not.
                if (m < 0) {
                    reflected = true;
                    continue;
                }
                const int g = s->guess[m];
                if (g == UNDEAD_ANY)
                    open++;
                else if (g == UNDEAD_ZOMBIE || (g == UNDEAD_VAMPIRE && !reflected) ||
                         (g == UNDEAD_GHOST && reflected))
                    sure++;
            }
            // The clue must lie between sure and sure + open. With clue 3, two seen and one
            // undecided can still work; two seen and none undecided is an error, and so is four
            // seen.
            if (!(sure <= clue && clue - sure <= open)) {
                s->clue_error[edge] = 1;
                wrong = true;
            }
        }
    }
    // Any grid that is full and breaks no number counts as solved; no stored solution is compared.
    s->solved = !wrong && all_decided ? 1 : 0;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    // The order of steps matters: the totals fix the number of monsters, which sizes the arrays of
    // the position; the grid letters give mirrors and monster numbers; the clues go into the
    // border; only then can the lines be traced and the position checked.
    undead_common *c = undead_common_new(P(pp));
    const char *s = desc;
    int *totals[3] = {&c->ghosts, &c->vampires, &c->zombies};
    for (int *t : totals) {
        *t = decimal_value(s);
        s = digits_end(s);
        if (*s) s++;
    }
    c->monsters = c->ghosts + c->vampires + c->zombies;
    undead_state *st = undead_state_new(c);
    const int w = c->w, squares = c->w * c->h;
    int pos = 0, m = 0;
    auto square = [&](int grid, int kind) {
        if (pos >= squares) return;
        // Turns a square's place in reading order into an index in the bordered grid, whose rows
        // are w + 2 long. With w = 4, square 5 is row 1, column 1, giving (1 + 1) * 6 + 1 + 1 =
        // 14.
        const int i = (pos / w + 1) * (w + 2) + pos % w + 1;
        pos++;
        c->grid[i] = grid;
        if (grid) {
            // Mirrors take no monster number, so numbers run without gaps over the monster squares
            // in reading order. Move texts rely on the same numbering.
            c->index[i] = -1;
        } else if (m < c->monsters) {
            c->index[i] = m;
            st->guess[m] = kind;
            // Any single kind means the description gave this monster; a square from a letter run
            // comes in as UNDEAD_ANY.
            c->fixed[m] = kind != UNDEAD_ANY;
            m++;
        }
    };
    for (; *s && *s != ','; s++) {
        const char ch = *s;
        if (ch >= 'a' && ch <= 'z')
            for (int k = ch - 'a' + 1; k > 0; k--) square(0, UNDEAD_ANY);
        else if (ch == 'G')
            square(0, UNDEAD_GHOST);
        else if (ch == 'V')
            square(0, UNDEAD_VAMPIRE);
        else if (ch == 'Z')
            square(0, UNDEAD_ZOMBIE);
        else if (ch == 'L')
            square(1, 0);
        else if (ch == 'R')
            square(2, 0);
    }
    for (int e = 0; e < 2 * (c->w + c->h); e++) {
        if (*s == ',') s++;
        // A minus sign stands for an edge without a number and is stored as -1, which keeps it
        // apart from a real clue of 0.
        int clue = *s == '-' ? -1 : decimal_value(s);
        while ((*s >= '0' && *s <= '9') || *s == '-') s++;
        int x, y, dir;
        // Clues are listed in edge number order, clockwise from the top left, and each is stored
        // in the border square it belongs to.
        undead_edge_square(c->w, c->h, e, &x, &y, &dir);
        c->grid[y * (c->w + 2) + x] = clue;
    }
    undead_make_paths(c);
    undead_sort_paths(c);
    check_position(st);
    return S.opaque(st);
}

// ---------------------------------------------------------------------------
// Positions

undead_state *state_dup(const undead_state *s) {
    // The common record is shared, not copied: undead_state_new takes another reference to it. The
    // arrays that can differ between positions are copied, so changing the duplicate leaves the
    // original alone.
    undead_common *c = s->common;
    undead_state *t = undead_state_new(c);
    const size_t m = static_cast<size_t>(c->monsters), edges = 2 * static_cast<size_t>(c->w + c->h);
    std::copy(s->guess, s->guess + m, t->guess);
    std::copy(s->pencil, s->pencil + m, t->pencil);
    std::copy(s->clue_error, s->clue_error + edges, t->clue_error);
    std::copy(s->clue_done, s->clue_done + edges, t->clue_done);
    t->placed_ghosts = s->placed_ghosts;
    t->placed_vampires = s->placed_vampires;
    t->placed_zombies = s->placed_zombies;
    std::memcpy(t->count_error, s->count_error, sizeof t->count_error);
    t->solved = s->solved;
    t->cheated = s->cheated;
    return t;
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { undead_state_free(S(s)); }

// ---------------------------------------------------------------------------
// Moves

int kind_of_letter(char c) {
    switch (c) {
    case 'G': case 'g': return UNDEAD_GHOST;
    case 'V': case 'v': return UNDEAD_VAMPIRE;
    case 'Z': case 'z': return UNDEAD_ZOMBIE;
    default: return 0;
    }
}

// Applies the items of a move text to s; false when any item is not one
// that applies, so that a bad text changes nothing.
bool apply_items(undead_state *s, const char *move, bool *solution) {
    // A move is one or more items joined by ";", such as "G3;v5;D0,2". Items act in order on s,
    // which is changed even if a later item fails; the caller passes a duplicate and throws it
    // away on failure.
    const undead_common *c = s->common;
    const char *p = move;
    *solution = false;
    for (;;) {
        const char letter = *p++;
        int m = -1;
        // strchr matches the terminating null as well, hence the second test. An empty item, as
        // after a trailing ";", then falls to the default case and is refused.
        if (std::strchr("GVZgvzE", letter) && letter) {
            // The range is checked here once for all the letters that index guess and pencil
            // below.
            if (!decimal_read(&p, &m) || m < 0 || m >= c->monsters) return false;
        }
        switch (letter) {
        case 'G': case 'V': case 'Z': {
            const int kind = kind_of_letter(letter);
            // Placing the kind already there takes it away again. After an "S" item kinds are set,
            // never toggled, so a solution leaves squares that are already right as they are.
            s->guess[m] = *solution || s->guess[m] != kind ? kind : UNDEAD_ANY;
            break;
        }
        case 'E':
            // Clearing works in two stages: the first removes a placed monster and keeps its
            // pencil marks, the second, on an undecided square, removes the marks.
            if (s->guess[m] == UNDEAD_ANY)
                s->pencil[m] = 0;
            else
                s->guess[m] = UNDEAD_ANY;
            break;
        case 'g': case 'v': case 'z':
            // Kinds are single bits, so the exclusive or flips one mark and keeps the others:
            // marks 5 (ghost and zombie) with "g" become 4, zombie alone.
            s->pencil[m] = static_cast<uint8_t>(s->pencil[m] ^ kind_of_letter(letter));
            break;
        case 'D': {
            int x, y;
            if (!decimal_read(&p, &x) || *p++ != ',' || !decimal_read(&p, &y)) return false;
            if (x < 0 || x > c->w + 1 || y < 0 || y > c->h + 1) return false;
            // Corners and squares inside the grid have no edge number and give -1. An edge square
            // without a clue is refused as well, since there is nothing to mark.
            const int edge = undead_edge_at(c->w, c->h, x, y);
            if (edge < 0 || c->grid[y * (c->w + 2) + x] < 0) return false;
            s->clue_done[edge] ^= 1;
            break;
        }
        case 'M':
            // Adds all three marks to undecided squares only; marks under a placed monster are
            // kept as they were.
            for (int k = 0; k < c->monsters; k++)
                if (s->guess[k] == UNDEAD_ANY) s->pencil[k] = UNDEAD_ANY;
            break;
        case 'S':
            *solution = true;
            break;
        default:
            return false;
        }
        if (!*p) return true;
        if (*p++ != ';') return false;
    }
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    undead_state *s = state_dup(S(ps));
    bool solution;
    // All work is done on a duplicate, so a refused move costs nothing but that copy and ps is
    // never touched.
    if (!*move || !apply_items(s, move, &solution)) {
        undead_state_free(s);
        return nullptr;
    }
    check_position(s);
    s->cheated = solution ? 1 : 0;
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->solved ? OUTCOME_SOLVED : OUTCOME_GOING; }

char *solve_move(const puzzle_state *, const puzzle_state *ps, const char *, const char **error) {
    const undead_state *s = S(ps);
    undead_solver r;
    // The highest difficulty allows every stage of the solver.
    r.difficulty = 3;
    r.budget = SOLVE_BUDGET;
    undead_solve(s, &r);
    // Looked at before the contradiction flag, so a solve stopped by its budget is reported as too
    // large and not as inconsistent.
    if (r.exhausted) {
        *error = "Puzzle is too large to solve";
        return nullptr;
    }
    if (r.contradiction) {
        *error = "Puzzle is inconsistent";
        return nullptr;
    }
    std::string move = "S";
    char buf[24];
    for (int m = 0; m < s->common->monsters; m++) {
        const int k = r.kinds[static_cast<size_t>(m)];
        // A monster with several kinds still possible is left out, so the move may fill the grid
        // only in part.
        if (k != UNDEAD_GHOST && k != UNDEAD_VAMPIRE && k != UNDEAD_ZOMBIE) continue;
        std::snprintf(buf, sizeof buf, ";%c%d", k == UNDEAD_GHOST ? 'G' : k == UNDEAD_VAMPIRE ? 'V' : 'Z', m);
        move += buf;
    }
    return dup_string(move.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Records and lines of sight

void undead_edge_square(int w, int h, int i, int *x, int *y, int *dir) {
    // Edges are numbered clockwise from the top left, each looking into the grid. With w = 4 and h
    // = 3, edges 0 to 3 run along the top, 4 to 6 down the right side, 7 to 10 along the bottom
    // from right to left, and 11 to 13 up the left side.
    if (i < w) {
        *x = i + 1, *y = 0, *dir = 4;
    } else if (i < w + h) {
        *x = w + 1, *y = i - w + 1, *dir = 3;
    } else if (i < 2 * w + h) {
        *x = 2 * w + h - i, *y = h + 1, *dir = 1;
    } else {
        *x = 0, *y = 2 * (w + h) - i, *dir = 2;
    }
}

// The inverse of undead_edge_square; the two must change together. With w = 4 and h = 3, position
// (2, 4) is edge 8 + 3 - 2 = 9, and edge 9 leads back to (2, 4).
int undead_edge_at(int w, int h, int x, int y) {
    const bool col = x >= 1 && x <= w, row = y >= 1 && y <= h;
    if (y == 0 && col) return x - 1;
    if (x == w + 1 && row) return y + w - 1;
    if (y == h + 1 && col) return 2 * w + h - x;
    if (x == 0 && row) return 2 * (w + h) - y;
    return -1;
}

undead_common *undead_common_new(const undead_params *p) {
    undead_common *c = static_cast<undead_common *>(safe_malloc(sizeof(undead_common)));
    // No position holds the record yet. undead_state_new raises the count, and the record goes
    // when the last position is freed; one never given to a position needs undead_common_free
    // directly.
    c->refcount = 0;
    c->w = p->w;
    c->h = p->h;
    c->diff = p->diff;
    c->strip = p->strip;
    c->cells = (p->w + 2) * (p->h + 2);
    c->ghosts = c->vampires = c->zombies = c->monsters = 0;
    // Each line joins two of the 2 * (w + h) edge squares, and each edge square ends exactly one
    // line.
    c->path_count = p->w + p->h;
    c->paths = safe_array<undead_path>(static_cast<size_t>(c->path_count));
    for (int i = 0; i < c->path_count; i++) {
        undead_path &path = c->paths[i];
        path.length = 0;
        // Null from the start, because undead_make_paths frees the old arrays before it stores new
        // ones.
        path.steps = path.seen = path.positions = nullptr;
        path.start_edge = path.end_edge = -1;
        path.distinct = 0;
        path.start_clue = path.end_clue = -1;
        path.first_mirror = path.last_mirror = -1;
    }
    c->grid = safe_array<int>(static_cast<size_t>(c->cells));
    c->index = safe_array<int>(static_cast<size_t>(c->cells));
    for (int i = 0; i < c->cells; i++) {
        const int x = i % (p->w + 2), y = i / (p->w + 2);
        const bool edge = undead_edge_at(p->w, p->h, x, y) >= 0;
        c->grid[i] = edge ? -1 : 0;
        c->index[i] = -2;
    }
    // One entry per square is always enough, as the monsters cannot outnumber the squares.
    c->fixed = safe_array<uint8_t>(static_cast<size_t>(p->w) * p->h);
    std::memset(c->fixed, 0, static_cast<size_t>(p->w) * p->h);
    c->repeat_seen = 0;
    return c;
}

namespace {

// Clearing the pointers afterwards lets a path be traced again, or the record be freed, without
// freeing an array twice.
void free_path_arrays(undead_path &p) {
    safe_free(p.steps);
    safe_free(p.seen);
    safe_free(p.positions);
    p.steps = p.seen = p.positions = nullptr;
}

}  // namespace

void undead_common_free(undead_common *c) {
    if (!c) return;
    for (int i = 0; i < c->path_count; i++) free_path_arrays(c->paths[i]);
    safe_free(c->paths);
    safe_free(c->grid);
    safe_free(c->index);
    safe_free(c->fixed);
    safe_free(c);
}

undead_state *undead_state_new(undead_common *c) {
    c->refcount++;
    undead_state *s = static_cast<undead_state *>(safe_malloc(sizeof(undead_state)));
    // The array sizes depend on c->monsters, so that count must be final before the first position
    // is made. A grid of mirrors alone still gets one element.
    const size_t m = static_cast<size_t>(std::max(c->monsters, 1));
    const size_t edges = 2 * static_cast<size_t>(c->w + c->h);
    s->common = c;
    s->guess = undead_filled<int>(m, UNDEAD_ANY);
    s->pencil = undead_filled<uint8_t>(m, 0);
    s->clue_error = undead_filled<uint8_t>(edges, 0);
    s->clue_done = undead_filled<uint8_t>(edges, 0);
    s->placed_ghosts = s->placed_vampires = s->placed_zombies = 0;
    std::memset(s->count_error, 0, sizeof s->count_error);
    s->solved = s->cheated = 0;
    return s;
}

void undead_state_free(undead_state *s) {
    if (!s) return;
    // The reference is dropped while s can still be read; the last position takes the common
    // record with it.
    if (--s->common->refcount == 0) undead_common_free(s->common);
    safe_free(s->guess);
    safe_free(s->pencil);
    safe_free(s->clue_error);
    safe_free(s->clue_done);
    safe_free(s);
}

void undead_make_paths(undead_common *c) {
    const int w = c->w, h = c->h, stride = w + 2, edges = 2 * (w + h);
    // Marks edges where an earlier line came out. Starting there again would trace the same line
    // backwards and record it twice.
    std::vector<uint8_t> ended(static_cast<size_t>(edges), 0);
    std::vector<int> steps, positions;
    std::vector<int> times(static_cast<size_t>(std::max(c->monsters, 1)));
    c->repeat_seen = 0;
    int count = 0;
    for (int i = 0; i < edges && count < c->path_count; i++) {
        if (ended[static_cast<size_t>(i)]) continue;
        undead_path &p = c->paths[count++];
        free_path_arrays(p);
        int x, y, dir;
        undead_edge_square(w, h, i, &x, &y, &dir);
        p.start_edge = i;
        p.start_clue = c->grid[y * stride + x];
        p.first_mirror = p.last_mirror = -1;
        steps.clear();
        positions.clear();
        // The walk always ends: each mirror's turn can be reversed, so a line that came in from an
        // edge cannot fall into a loop and must leave at another edge.
        for (;;) {
            x += dir == 2 ? 1 : dir == 3 ? -1 : 0;
            y += dir == 4 ? 1 : dir == 1 ? -1 : 0;
            const int pos = y * stride + x;
            const int edge = undead_edge_at(w, h, x, y);
            if (edge >= 0) {
                p.end_edge = edge;
                p.end_clue = c->grid[pos];
                ended[static_cast<size_t>(edge)] = 1;
                break;
            }
            positions.push_back(pos);
            const int g = c->grid[pos];
            // Only values 1 and 2 turn the line. Other squares add their number from c->index, so
            // the numbering has to be in place before tracing.
            if (g == 1 || g == 2) {
                const int step = static_cast<int>(steps.size());
                if (p.first_mirror < 0) p.first_mirror = step;
                p.last_mirror = step;
                steps.push_back(-1);
                // "\" swaps down and right, up and left; "/" swaps down and
                // left, up and right.
                static const int back[5] = {0, 3, 4, 1, 2}, slash[5] = {0, 2, 1, 4, 3};
                // Directions are 1 up, 2 right, 3 left, 4 down. A line going down (4) leaves "\"
                // to the right (2) and "/" to the left (3).
                dir = g == 1 ? back[dir] : slash[dir];
            } else {
                steps.push_back(c->index[pos]);
            }
        }
        p.length = static_cast<int>(steps.size());
        const size_t n = std::max<size_t>(steps.size(), 1);
        p.steps = safe_array<int>(n);
        p.positions = safe_array<int>(n);
        p.seen = safe_array<int>(n);
        std::copy(steps.begin(), steps.end(), p.steps);
        std::copy(positions.begin(), positions.end(), p.positions);
        p.distinct = 0;
        // Only the counters of this line's monsters are reset; the rest may hold old values, as
        // they are not read for this line.
        for (const int m : steps)
            if (m >= 0 && m < c->monsters) times[static_cast<size_t>(m)] = 0;
        for (const int m : steps) {
            if (m < 0 || m >= c->monsters) continue;
            // The first pass lists the monster in seen; a later one sets the flag for the whole
            // grid. A line can cross its own track after several turns, so steps may hold a number
            // twice where seen holds it once.
            if (times[static_cast<size_t>(m)]++ == 0)
                p.seen[p.distinct++] = m;
            else
                c->repeat_seen = 1;
        }
    }
}

void undead_sort_paths(undead_common *c) {
    // After this a path's place in the array says nothing about its edge; start_edge and end_edge
    // carry that link.
    std::stable_sort(c->paths, c->paths + c->path_count,
                     [](const undead_path &a, const undead_path &b) { return a.distinct < b.distinct; });
}

void undead_seen_counts(const undead_path *p, const int *sets, int *from_start, int *from_end) {
    // Take steps {0, -1, 1} with monster 0 a vampire and monster 1 a ghost. From the start the
    // vampire is seen directly and the ghost in the mirror, giving 2; from the end both are on the
    // wrong side of the mirror, giving 0.
    for (int end = 0; end < 2; end++) {
        int seen = 0;
        bool reflected = false;
        for (int k = 0; k < p->length; k++) {
            const int m = p->steps[end ? p->length - 1 - k : k];
            if (m < 0) {
                reflected = true;
                continue;
            }
            // sets is indexed by monster number, not by place on the path, and must cover every
            // monster the path passes.
            const int kind = sets[m];
            if (kind == UNDEAD_ZOMBIE || (kind == UNDEAD_VAMPIRE && !reflected) ||
                (kind == UNDEAD_GHOST && reflected))
                seen++;
        }
        *(end ? from_end : from_start) = seen;
    }
}

// The entries are matched to the fields of puzzle_ops by position alone, so a new or moved field
// there needs the same change here. The functions in the unnamed namespaces are reached from
// outside through this table.
const puzzle_ops undead = {
    "Undead",                   // title
    nullptr,                    // help_key
    nullptr,                    // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<undead_params, puzzle_params>,  // params_copy
    1,                          // has_settings
    settings_form,              //
    settings_apply,             //
    params_check,               //
    undead_desc_generate,       // desc_generate
    desc_check,                 //
    state_create,               //
    state_copy,                 //
    state_free,                 //
    1,                          // has_solver
    solve_move,                 //
    0,                          // has_text_form
    nullptr,                    // text_form_ready
    nullptr,                    // text_form
    undead_ui_create,           // ui_create
    record_free,                // ui_free
    puzzle_no_ui_save,          // ui_save
    puzzle_no_ui_restore,       // ui_restore
    undead_key_list,            // key_list
    undead_ui_after_change,     // ui_after_change
    undead_input_to_move,       // input_to_move
    move_apply,                 //
    TILE_PREFERRED,             // tile_size_preferred
    undead_size_for_tile,       // size_for_tile
    undead_view_set_tile,       // view_set_tile
    undead_colour_table,        // colour_table
    undead_view_create,         // view_create
    undead_view_free,           // view_free
    undead_view_redraw,         // view_redraw
    puzzle_no_duration,         // anim_duration
    puzzle_no_duration,         // flash_duration
    nullptr,                    // cursor_box
    undead_key_lit,             // key_lit
    outcome,                    //
    0,                          // reserved
    nullptr,                    // print_extent
    nullptr,                    // print_draw
    1,                          // wants_status_line
    0,                          // is_clocked
    puzzle_timing_running,      // game_timing_state
    PF_ALT_BUTTON,              // behaviour_flags
};
