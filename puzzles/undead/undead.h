// Undead: a grid of mirrors and monsters.  Every square without a mirror
// holds a ghost, a vampire or a zombie; the totals of each kind are given,
// and the numbers round the edge count the monsters seen along each line of
// sight, which turns at every mirror.  A vampire is seen only before the
// line's first reflection, a ghost only after it, a zombie always.
//
// The puzzle itself is the `undead` table (puzzles/catalogue.h).  This
// header holds what the files of puzzles/undead/ share and what the tests
// look at: the records, the lines of sight, the solver with its rating and
// the generator.
#ifndef TESSIVANE_PUZZLES_UNDEAD_UNDEAD_H
#define TESSIVANE_PUZZLES_UNDEAD_UNDEAD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/puzzle.h"
#include "lib/memory.h"

struct rng;

// Kinds, as bits of a set of possible kinds.
enum { UNDEAD_GHOST = 1, UNDEAD_VAMPIRE = 2, UNDEAD_ZOMBIE = 4, UNDEAD_ANY = 7 };

// For each set of kinds, its lowest kind: where every enumeration starts.
extern const int start_guesses[8];

struct undead_params {
    int w, h;
    int diff;       // 0 Easy, 1 Normal, 2 Tricky, 3 Hard
    uint8_t strip;  // clues that are not needed are removed
};

// One line of sight between two edge squares.
struct undead_path {
    int length;      // squares passed, mirrors included
    int *steps;      // the monster number of each square passed, -1 for a mirror
    int start_edge, end_edge;
    int distinct;    // different monsters passed
    int *seen;       // those monsters, in the order first passed
    int start_clue, end_clue;  // -1 for none
    int first_mirror, last_mirror;  // step numbers, -1 when no mirror is passed
    int *positions;  // the bordered index of each square passed
};

// What every position of one game shares.
struct undead_common {
    int refcount;
    int w, h, diff;
    uint8_t strip;
    int cells;  // (w + 2) * (h + 2)
    int ghosts, vampires, zombies;
    int monsters;
    int path_count;  // w + h
    undead_path *paths;
    // Per bordered position: a puzzle square holds 0 (monster), 1 ("\") or
    // 2 ("/"), or 3, 4, 5 for the generator's own ghost, vampire or zombie;
    // an edge square its clue or -1; a corner 0.
    int *grid;
    // Per bordered position: the monster number, -1 for a mirror, -2 for an
    // edge square or corner.
    int *index;
    uint8_t *fixed;  // per monster: given in the description
    uint8_t repeat_seen;  // some line passes a monster twice
};

struct undead_state {
    undead_common *common;
    int *guess;       // per monster: 1, 2, 4, or 7 when undecided
    uint8_t *pencil;  // per monster: pencilled kinds
    int placed_ghosts, placed_vampires, placed_zombies;
    uint8_t *clue_error;  // per edge
    uint8_t *clue_done;   // per edge: marked as dealt with
    uint8_t count_error[3];
    uint8_t solved, cheated;
};

// n elements (at least one), every one v: the arrays of positions and views.
template <class T> T *undead_filled(size_t n, T v) {
    T *a = static_cast<T *>(safe_malloc_array(n ? n : 1, sizeof(T)));
    for (size_t i = 0; i < n; i++) a[i] = v;
    return a;
}

// Edge numbers: the bordered position of edge i and the direction it
// looks in (1 up, 2 right, 3 left, 4 down); the edge at (x, y), or -1.
void undead_edge_square(int w, int h, int edge, int *x, int *y, int *dir);
int undead_edge_at(int w, int h, int x, int y);

// A common record of w x h squares with nothing placed: every puzzle
// square a monster square without a number, every edge without a clue.
undead_common *undead_common_new(const undead_params *p);
void undead_common_free(undead_common *c);
// A position on the common record (which it takes a reference to), every
// monster undecided.
undead_state *undead_state_new(undead_common *c);
void undead_state_free(undead_state *s);

// Traces the lines of sight from the grid; the clues come from the edge
// squares.  Then undead_sort_paths orders them by distinct monsters, ties
// keeping their order.
void undead_make_paths(undead_common *c);
void undead_sort_paths(undead_common *c);

// The monsters seen from a path's start (*from_start) and from its end,
// for the kinds in sets (one per monster; sets that are not a single kind
// count as nothing).
void undead_seen_counts(const undead_path *p, const int *sets, int *from_start, int *from_end);

// ---------------------------------------------------------------------------
// Solver

// Per path and kind: the fewest and most monsters of that kind passed
// before the first mirror, between the first and the last, and after the
// last.
struct undead_path_stats {
    int lowest[3], highest[3];
};

struct undead_solver {
    int difficulty;        // the stages allowed, 0 to 3
    std::vector<int> kinds;  // per monster: its possible kinds
    std::vector<undead_path_stats> stats;  // path_count x 3, by path then kind
    int changing_passes, changing_counts, undecided;
    uint8_t solved_by_paths, solved_by_counting, solved_by_search, contradiction;
    // A bound on the work of one solve (0: none), the work done, and
    // whether the bound stopped it.
    long long budget, work;
    uint8_t exhausted;
};

bool undead_next_combo(int *list, const int *sets, int n);
bool undead_counts_fit(const undead_common *c, const int *sets);
bool undead_path_fits(const int *sets, const undead_path *p);
int undead_count_kinds(const undead_common *c, const int *sets, int *g, int *v, int *z);
bool undead_path_pass(const undead_state *s, undead_solver *r);
int undead_solve(const undead_state *s, undead_solver *r);
int undead_rate(const undead_state *s, const undead_solver *r);

// The generator's choice along one path: among the combinations of kinds
// over the path's monsters' sets whose pair of clues no other combination
// gives, in the order the enumeration meets them.  Each is written as d
// kinds, one per distinct monster.
std::vector<std::vector<int>> undead_unique_clue_combos(const undead_path *p, const int *sets);

char *undead_desc_generate(const puzzle_params *p, rng *r, char **aux, bool interactive);
// The description of a common record and its clues.
char *undead_write_desc(const undead_common *c);

// ---------------------------------------------------------------------------
// Interface and drawing (draw.cpp), for the table in undead.cpp

puzzle_ui *undead_ui_create(const puzzle_state *s);
void undead_ui_after_change(puzzle_ui *ui, const puzzle_state *old_state,
                            const puzzle_state *new_state);
key_binding *undead_key_list(const puzzle_params *p, int *n);
bool undead_key_lit(const puzzle_ui *ui, int button);
char *undead_input_to_move(const puzzle_state *s, puzzle_ui *ui, const puzzle_view *v, int x, int y,
                           int button, bool alt);
void undead_size_for_tile(const puzzle_params *p, int tile, int *w, int *h);
void undead_view_set_tile(canvas *cv, puzzle_view *v, const puzzle_params *p, int tile);
float *undead_colour_table(void *host, int *n);
puzzle_view *undead_view_create(canvas *cv, const puzzle_state *s);
void undead_view_free(canvas *cv, puzzle_view *v);
void undead_view_redraw(canvas *cv, puzzle_view *v, const puzzle_state *old_state,
                        const puzzle_state *s, int dir, const puzzle_ui *ui, float anim, float flash);

#endif
