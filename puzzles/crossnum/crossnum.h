// CrossNum: cross sums.  White cells take the numbers 1 to 9 so that every
// run of white cells adds up to the clue beside it and no number repeats in
// a run.  The odd/even variant shades the cells in a chequer pattern, odd
// numbers on one colour and even on the other; the unique variant also
// forbids two runs with the same set of numbers.
//
// The puzzle itself is the `crossnum` table (puzzles/catalogue.h).  This
// header holds what the files of puzzles/crossnum/ share and what the tests
// look at: the records, the rule check, the solver's board and search, and
// the generator's steps.
#ifndef TESSIVANE_PUZZLES_CROSSNUM_CROSSNUM_H
#define TESSIVANE_PUZZLES_CROSSNUM_CROSSNUM_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/puzzle.h"

struct rng;

// The largest number a cell may hold; the only value the parameter check
// accepts.
enum { CROSSNUM_MAX_NUMBER = 9 };

struct crossnum_params {
    int n;           // white-cell rows and columns: the grid is n + 1 a side
    int odd_even;    // the odd/even variant
    int unique;      // the unique variant
    int max_number;  // always 9 in an accepted set
    int difficulty;  // 1 Easy ... 5 Extreme
};

// The clues of one game, shared by all its positions.
struct crossnum_clues {
    int refcount;
    int width, height;  // both n + 1
    int parity;         // 0 outside the odd/even variant, else 1 ("O") or 2 ("E")
    uint8_t *white;     // width * height: 1 for a white cell, 0 for a clue position
    int *across;        // the across sum at a clue position, -1 for none
    crossnum_params *params;  // the game's parameters, owned here
    int *down;                // the down sum at a clue position, -1 for none
};

struct crossnum_state {
    crossnum_params *params;  // the clue record's copy
    crossnum_clues *clues;
    int8_t *values;  // width * height: the number in each position, -1 for none
    int *marks;      // width * height: bit v set when v is pencilled in
    int completed, cheated;
};

// Error flags of crossnum_check.
enum {
    CROSSNUM_ERR_DOWN = 0x400,   // at a clue position: its down run is wrong
    CROSSNUM_ERR_ACROSS = 0x800, // at a clue position: its across run is wrong
    CROSSNUM_ERR_CELL = 0xC00,   // at a white cell: it takes part in a repetition
};

// True when the white cell at (x, y) of a game with this parity takes odd
// numbers.
bool crossnum_takes_odd(int parity, int x, int y);

// True when the grid is not a complete and correct solution.  With a flags
// array of width * height ints, the array is cleared and receives the
// error flags above.
bool crossnum_check(const crossnum_state *s, int *flags);

// ---------------------------------------------------------------------------
// The solver's board

struct crossnum_run;

// One white cell of the inner n x n area.
struct crossnum_cell {
    int8_t value;    // -1 while unknown
    int possible;    // numbers the cell may still take (bit v - 1 for v)
    int allowed;     // numbers the cell may ever take
    crossnum_run *run[2];  // [0] the down run through the cell, [1] the across run
    int index;       // its inner index (y - 1) * n + (x - 1)
};

struct crossnum_run {
    int sum;
    int remainder;   // the sum less the numbers placed
    int free;        // numbers not yet used in the run
    std::vector<crossnum_cell *> cells;  // in order, left to right or top to bottom
    int length;
    int direction;   // 1 across, 0 down
    int unknown;     // cells still unknown
    int mark;        // 0 untouched; 1 assigned by the search; 2, 4 the layout's flood
    int slot;        // its place in the board's list, where the generator needs it
    int repeated = 0;  // numbers held by two of its cells, as the last loading found them
    // One assignment in progress: the unknown cells in run order, with each
    // position's current number, upper bound, and the range its crossing
    // run allows.
    std::vector<crossnum_cell *> todo;
    std::vector<int> current, bound, lo, hi;
    // Bumped by every change that can alter the run's assignments: to its
    // own cells, or to the runs crossing them (which narrow its cells'
    // possible sets and limits).  The last count of its assignments stands
    // while the version it was made at does.
    unsigned version = 0;
    // The range of numbers one of its unknown cells can take, as last
    // looked up, and the free set, remainder and unknown count it was
    // looked up for (range_free -1: none yet).
    int range_free = -1, range_remainder = 0, range_unknown = 0, range_lo = 0, range_hi = -1;
    bool count_valid = false;
    unsigned count_version = 0;
    int count_found = 0, count_limit = 0;
};

struct crossnum_board {
    const crossnum_params *params;  // not owned
    int n;
    std::vector<std::unique_ptr<crossnum_cell>> cells;  // n * n, null at clue positions
    std::vector<std::unique_ptr<crossnum_run>> runs;
    std::string text;  // the last "S" text written, empty before the first
    int steps, step_budget, solution_cap;  // a cap of 0 means none
    int repeats;       // complete assignments refused for repeated sets
    int parity;
    int stage;         // the generator's stage, 1 to 3
    float threshold;   // the generator's estimate threshold
    std::vector<uint8_t> set_table;  // 2^9 entries, in the unique variant only
    std::vector<int> seen;           // n * n: numbers each cell took in the solutions found
    // Solutions counted by the search so far (its leaves that gave 1).
    int found = 0;
    // A search may stop early once found reaches stop_found and steps
    // reaches stop_steps (stop_steps 0: never); it then sets stopped and
    // returns step_budget.  The generator sets these when a candidate past
    // that point can no longer be accepted, whatever the rest of the search
    // would give.
    int stop_found = 0, stop_steps = 0;
    bool stopped = false;
    // What the generator accepts (see crossnum_rate): the best candidate's
    // score and steps, its effort and the target effort; on when set.
    struct acceptance {
        bool on = false;
        int best = 0, best_steps = 0;
        float effort = 0.0f, target = 0.0f;
    } accept;
    // The generator's last layout check: the white cells as bits of the
    // inner index, and whether the layout passed.
    struct layout_check {
        bool valid = false, ok = false;
        uint64_t pattern[3] = {0, 0, 0};
    } last_layout;
};

crossnum_board *crossnum_board_new(const crossnum_params *p);
void crossnum_board_free(crossnum_board *b);
// Frees every run and cell.
void crossnum_board_clear(crossnum_board *b);

crossnum_cell *crossnum_cell_new(crossnum_board *b, int index);
crossnum_run *crossnum_run_new(int length, int direction, int sum);
// Places v in the cell, or takes its number back, keeping the cell's runs
// and the possible sets of their other cells in step.
void crossnum_cell_set(crossnum_cell *c, int v);
void crossnum_cell_clear(crossnum_cell *c);
// Every cell unknown, every run untouched.
void crossnum_board_reset(crossnum_board *b);
// Runs from the cells alone: every stretch of two or more cells, across
// runs first.  Sums are left at 0.
void crossnum_build_runs(crossnum_board *b);
bool crossnum_layout_ok(crossnum_board *b);

// The numbers one of k unknown cells of a run can take, given its free
// numbers and remainder: [*lo, *hi], or lo = 0 and hi = -1 for none.
void crossnum_run_range(int free, int remainder, int k, int *lo, int *hi);
// The same range worked out step by step as the rule states it; the one
// above reads the parts it depends on from a table.
void crossnum_run_range_by_rule(int free, int remainder, int k, int *lo, int *hi);

// Assignments of one run's unknown cells, in lexicographic order.
void crossnum_fill_prepare(crossnum_run *r);
bool crossnum_fill_first(crossnum_run *r, int from);
bool crossnum_fill_next(crossnum_run *r);
void crossnum_fill_undo(crossnum_run *r);

// Counts solutions up to the board's cap; the step budget itself when the
// budget ran out.
int crossnum_search(crossnum_board *b);
int crossnum_count_fills(crossnum_run *r, int limit);
bool crossnum_sets_repeat(crossnum_board *b);
void crossnum_write_solution(crossnum_board *b);

// ---------------------------------------------------------------------------
// The generator's steps

std::string crossnum_new_layout(crossnum_board *b, rng *r);
void crossnum_break_run(crossnum_board *b, rng *r, int length, int end, bool row_mode);
void crossnum_random_fill(crossnum_board *b, rng *r, const std::vector<int> *prefer);
bool crossnum_toggle_cell(crossnum_board *b, rng *r, int index);
void crossnum_fix_repeats(crossnum_board *b, rng *r);
std::string crossnum_mutate(crossnum_board *b, rng *r, const std::vector<int> *prefer);
void crossnum_board_load(crossnum_board *b, const std::string &text);
void crossnum_rate(crossnum_board *b, const std::string &text, int cap, int *score, int *steps);
// Every run's sum made the sum of its cells' numbers.
void crossnum_set_sums(crossnum_board *b);
// The description of the board's layout and sums.
std::string crossnum_board_desc(const crossnum_board *b);

char *crossnum_desc_generate(const puzzle_params *p, rng *r, char **aux, bool interactive);

// ---------------------------------------------------------------------------
// Interface and drawing (draw.cpp), for the table in crossnum.cpp

puzzle_ui *crossnum_ui_create(const puzzle_state *s);
key_binding *crossnum_key_list(const puzzle_params *p, int *n);
bool crossnum_key_lit(const puzzle_ui *ui, int button);
char *crossnum_input_to_move(const puzzle_state *s, puzzle_ui *ui, const puzzle_view *v, int x,
                             int y, int button, bool alt);
void crossnum_size_for_tile(const puzzle_params *p, int tile, int *w, int *h);
void crossnum_view_set_tile(canvas *cv, puzzle_view *v, const puzzle_params *p, int tile);
float *crossnum_colour_table(void *host, int *n);
puzzle_view *crossnum_view_create(canvas *cv, const puzzle_state *s);
void crossnum_view_free(canvas *cv, puzzle_view *v);
void crossnum_view_redraw(canvas *cv, puzzle_view *v, const puzzle_state *old_state,
                          const puzzle_state *s, int dir, const puzzle_ui *ui, float anim,
                          float flash);

#endif
