// Ascent: write the numbers 1 .. N into the cells of a grid, each once, so
// that consecutive numbers sit in neighbouring cells.  Five grid types: a
// rectangle with or without diagonal steps, a hexagon and a rectangle of
// hexagonal cells, and Edges, a rectangle whose border holds arrows naming
// the row, column or diagonal of a hidden number.
//
// The puzzle itself is the `ascent` table (puzzles/catalogue.h).  This
// header holds what the files of puzzles/ascent/ share and what the tests
// look at: the records, the grid geometry, the completion test, the solver
// and the interface state.
#ifndef TESSIVANE_PUZZLES_ASCENT_ASCENT_H
#define TESSIVANE_PUZZLES_ASCENT_ASCENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/puzzle.h"

struct rng;

enum {
    ASCENT_NO_DIAGONALS = 0,
    ASCENT_RECTANGLE = 1,
    ASCENT_HEXAGON = 2,
    ASCENT_HONEYCOMB = 3,
    ASCENT_EDGES = 4,
    ASCENT_MODES = 5,
};
enum { ASCENT_EASY, ASCENT_NORMAL, ASCENT_TRICKY, ASCENT_HARD, ASCENT_LEVELS, ASCENT_SOLVE_LEVEL = 4 };

// Cell values: a path number 0 .. last (shown one higher), or one of these.
enum {
    ASCENT_EMPTY = -1,
    ASCENT_BLOCKED = -2,
    ASCENT_OUTSIDE = -3,  // a blocked cell joined to the border
    ASCENT_CLUE_BASE = -10,  // an Edges arrow naming value v is -v - 10
};
inline bool ascent_is_clue(int value) { return value <= ASCENT_CLUE_BASE; }
inline int ascent_clue_value(int code) { return ASCENT_CLUE_BASE - code; }
inline int ascent_clue_code(int v) { return ASCENT_CLUE_BASE - v; }

// Link words: bit j for a link by step j, and this bit for a complete cell.
enum { ASCENT_LINK_COMPLETE = 0x200, ASCENT_LINK_STEPS = 0xff };

struct ascent_params {
    int32_t w, h;        // as the player sees the grid
    int32_t difficulty;  // ASCENT_EASY .. ASCENT_HARD, -1 unknown
    int32_t mode;        // ASCENT_NO_DIAGONALS .. ASCENT_EDGES, -1 unknown
    uint8_t hide_ends;   // the generator may hide the first and last numbers
    uint8_t symmetric;   // givens are removed in point-symmetric pairs
};

// The internal array of a mode and its neighbourhood.
struct ascent_grid {
    int W, H, mode;
    int nsteps;
    const int (*steps)[2];  // (dx, dy) of step j; the opposite is nsteps - 1 - j

    int cells() const { return W * H; }
    bool hexagonal() const { return mode == ASCENT_HEXAGON || mode == ASCENT_HONEYCOMB; }
    // The neighbour of c by step j, or -1 outside the array.
    int neighbour(int c, int j) const;
    // The first step from a to b, or -1 when they are not neighbours.
    int step_between(int a, int b) const;
    bool adjacent(int a, int b) const { return step_between(a, b) >= 0; }
    bool on_border(int c) const;
    // Whether cell c lies on the line of an Edges arrow at border cell k.
    bool on_line(int k, int c) const;
    // The cells outside the puzzle: hexagon and honeycomb corners, or the
    // Edges border ring.
    std::vector<uint8_t> outside() const;
};

// The grid of a parameter set whose mode is known.
ascent_grid ascent_grid_of(const ascent_params &p);

struct ascent_state {
    ascent_grid grid;
    int *values;     // W * H
    uint8_t *given;  // fixed by the description
    int *links;      // null, or W * H link words
    int last;        // the highest path value
    uint8_t completed, auto_solved;
};

// The completion test on a set of values: every cell filled, a path from 0
// to last through neighbours, and every arrow's number on its line.
bool ascent_values_complete(const ascent_grid &g, const int *values, int last);

// Follows a chain of links from cell n, entered from cell from (-1 for
// none), through empty cells: the value of the first cell holding one, or
// -1 when the chain ends first or comes round to a cell it passed; *steps
// receives the number of steps.  mark is scratch of W * H entries.
int ascent_follow_chain(const ascent_state *s, int n, int from, int *steps, std::vector<int> &mark);

// The number of path connections a cell has: 2 for a cell that takes no
// number; see the link count of the rules.
int ascent_link_count(const ascent_state *s, int c, const std::vector<int> &value_count);
// How many cells hold each value 0 .. last.
std::vector<int> ascent_value_counts(const ascent_state *s);

// The solver: a context made for one grid and reused for every trial.
struct ascent_solver;
ascent_solver *ascent_solver_new(const ascent_grid &g, int last);
void ascent_solver_free(ascent_solver *ctx);
// Copies values (W * H, or null to keep the context's own), runs the rules
// of a level (ASCENT_EASY .. ASCENT_SOLVE_LEVEL) and leaves the result in
// the context; returns the last progress count.
int ascent_solve(const int *values, int level, ascent_solver *ctx);
const int *ascent_solver_values(const ascent_solver *ctx);
// Whether the last run left value v possible in cell c.
bool ascent_solver_possible(const ascent_solver *ctx, int c, int v);

// The description of a grid of values (-1 runs in lower case, blocked runs
// in upper case, numbers and arrows one higher than their value).
std::string ascent_write_desc(const int *values, int n);
char *ascent_generate(const ascent_params &p, rng *r);

// The interface state.
struct ascent_ui {
    int sel;         // the selected cell, -1 none
    int next_value;  // what the next placement writes; an arrow's code while one is selected
    int above, below;
    uint8_t above_flags, below_flags;  // 1 highlighted, 2 the selection may slide that way
    int dir;                           // +1 placements go up, -1 down, 0 neither
    int *positions;                    // per value: its cell, -1 none, -2 several
    int *low, *high;                   // per cell on a link chain: the numbers it can hold
    int count;                         // W * H
    int typing;                        // an empty cell takes digits
    int type_cell, typed;
    int cursor_x, cursor_y;
    int press_cell;
    int aim_x, aim_y;  // the cell aimed at from a selected arrow
};

enum { ASCENT_HIGHLIGHT = 1, ASCENT_SLIDE = 2 };

// What a cell was last drawn with: everything its pixels depend on.
struct ascent_look {
    int bg, shown, kind, duplicate, mask, line, low, high, arrow, typing;
    int diagonals_above, diagonals_below;  // lines of those cells that cross this one
};

// The top-left corner of the internal array at tile size t, and of cell c's
// square (hexagonal grids shift each row by half a tile).
void ascent_origin(const ascent_grid &g, int t, int *ox, int *oy);
void ascent_square(const ascent_grid &g, int t, int c, int *x0, int *y0);

// The view: its geometry, which input shares, and the cells as drawn.
struct ascent_view {
    ascent_grid grid;
    int tile;
    double thickness;  // of the path's lines
    int ox, oy;        // the internal array's top-left corner
    std::vector<ascent_look> drawn;
};

// What the selection allows: a placement of next_value on empty cell c, a
// link between the selected cell and c.
bool ascent_may_place(const ascent_ui *ui, const ascent_state *s, int c);
bool ascent_may_toggle(const ascent_ui *ui, const ascent_state *s, int a, int c);
// Whether value v (any integer) is on the board according to the ui.
bool ascent_placed(const ascent_ui *ui, const ascent_state *s, int v);

// Table entries implemented by the files of puzzles/ascent/.
puzzle_ui *ascent_ui_create(const puzzle_state *s);
void ascent_ui_free(puzzle_ui *ui);
char *ascent_ui_save(const puzzle_ui *ui);
void ascent_ui_restore(puzzle_ui *ui, const char *text);
key_binding *ascent_key_list(const puzzle_params *p, int *n);
void ascent_ui_after_change(puzzle_ui *ui, const puzzle_state *old_state, const puzzle_state *new_state);
char *ascent_input_to_move(const puzzle_state *s, puzzle_ui *ui, const puzzle_view *view, int x, int y,
                           int button, bool alt);

void ascent_size_for_tile(const puzzle_params *p, int tile, int *w, int *h);
void ascent_view_set_tile(canvas *cv, puzzle_view *view, const puzzle_params *p, int tile);
float *ascent_colour_table(void *host, int *n);
puzzle_view *ascent_view_create(canvas *cv, const puzzle_state *s);
void ascent_view_free(canvas *cv, puzzle_view *view);
void ascent_view_redraw(canvas *cv, puzzle_view *view, const puzzle_state *old_state,
                        const puzzle_state *s, int dir, const puzzle_ui *ui, float anim, float flash);

#endif
