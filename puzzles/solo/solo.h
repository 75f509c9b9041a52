// Solo: place the digits 1 .. cr in a grid of cr x cr cells so that every
// row, column and block holds each digit once.  Blocks are rectangles of
// r x c cells or, in jigsaw mode, connected regions; X mode adds the two main
// diagonals, killer mode cages with sums, manual mode lets the player type a
// puzzle in.
//
// The puzzle itself is the `solo` table (puzzles/catalogue.h).  This header
// holds what the files of puzzles/solo/ share, and what the tests look at:
// the records, the description formats, the solver and the generator.
#ifndef TESSIVANE_PUZZLES_SOLO_SOLO_H
#define TESSIVANE_PUZZLES_SOLO_SOLO_H

#include <cstdint>
#include <string>

#include "engine/puzzle.h"
#include "engine/records.h"

struct controller;
struct canvas;
struct rng;

// Difficulty levels of the solver (and of the parameters, 0 .. 5), and its
// two other answers.
enum {
    SOLO_DIFF_TRIVIAL = 0,
    SOLO_DIFF_BASIC = 1,
    SOLO_DIFF_INTERMEDIATE = 2,
    SOLO_DIFF_ADVANCED = 3,
    SOLO_DIFF_EXTREME = 4,
    SOLO_DIFF_UNREASONABLE = 5,
    SOLO_DIFF_AMBIGUOUS = 6,   // more than one solution
    SOLO_DIFF_IMPOSSIBLE = 7,  // none, or not within the allowed level
};

// Killer deduction levels.
enum {
    SOLO_KDIFF_BOOKKEEPING = 0,  // cage bookkeeping and one-cell cages
    SOLO_KDIFF_BOUNDS = 1,       // sum bounds
    SOLO_KDIFF_COMBOS = 2,       // digit combinations
    SOLO_KDIFF_HOUSE_SUMS = 3,   // sums over whole rows, columns, blocks
};

struct solo_params {
    int c;  // block columns (block height); the grid size in jigsaw mode
    int r;  // block rows (block width); 1 means jigsaw
    int symmetry;      // 0 .. 7
    int difficulty;    // 0 .. 5
    int killer_level;  // the highest killer level the generator allows
    bool x, killer, manual;
};

// Regions of the grid: the blocks, or the killer cages.  Made for one game
// and shared by its positions through the reference count.
struct solo_blocks {
    int refcount;
    int c, r;  // the parameters it was made for; r = 1 marks jigsaw blocks
    int area;  // number of cells
    int *whichblock;  // area entries: the region of each cell, -1 for none
    int **blocks;     // one list per region, ascending cells
    int *nr_squares;  // cells per region
    int nr_blocks;
    int max_nr_squares;  // room in each list
    int max_blocks;      // number of lists
    int *data;           // the lists' storage
};

solo_blocks *solo_blocks_new(int c, int r, int area, int max_nr_squares, int nr_blocks);
solo_blocks *solo_blocks_copy(const solo_blocks *b);
void solo_blocks_free(solo_blocks *b);  // drops one reference
// Rebuilds the lists and counts from whichblock; a region never gets more
// cells listed than its room, nor a cell outside the region count.
void solo_blocks_fill(solo_blocks *b);
// Numbers the classes of the uf over the cells in order of first cell.
void solo_blocks_from_uf(int *uf, solo_blocks *b);
// The rectangular blocks: cell (x, y) in block c * (y / c) + x / r.
void solo_blocks_regular(solo_blocks *b);

// The record behind every Solo puzzle_state.
struct solo_state {
    int cr;
    solo_blocks *blocks;
    solo_blocks *cages;  // killer mode, else null
    bool x, killer, manual;
    unsigned char *grid;       // cr * cr digits, 0 empty
    int *sums;                 // cr * cr cage sums (killer), else null
    unsigned char *pencil;     // cr * cr * cr marks
    unsigned char *immutable;  // cr * cr: fixed digits
    bool completed, cheated;
    bool entry_done;  // false only while a manual game is being typed in
    // The controller state_create was given, as a number: only compared with
    // the puzzle's controller slot, never followed (see solo.cpp).
    uintptr_t owner;
};

// ---- Formats (solo.cpp) ----

// Run-length text of n values (letters for runs of empty cells).
void solo_grid_encode(std::string &out, const unsigned char *grid, int n);
void solo_grid_encode(std::string &out, const int *values, int n);
// Edge-run text of the regions of b over a cr x cr grid.
void solo_edges_encode(std::string &out, const solo_blocks *b, int cr);
// The whole description: grid, jigsaw regions when r = 1, cages and sums in
// killer mode.  A new text.
char *solo_desc_encode(const solo_params *p, const unsigned char *grid, const solo_blocks *blocks,
                       const int *sums, const solo_blocks *cages);

// Cage sum check: 1 full with the right sum, 0 full and wrong, -1 not full.
int solo_cage_sum_ok(const solo_state *s, int cage);
// Refreshes s->completed.
void solo_check_complete(solo_state *s);
// Whether digit n stands in a house of (x, y) (row, column, block, a
// diagonal through it in X mode, its cage in killer mode).
bool solo_conflicts(const solo_state *s, int x, int y, int n);

// ---- Solver (solver.cpp) ----

struct solo_difficulty {
    int max_level;         // in: 0 .. 5
    int max_killer_level;  // in: 0 .. 3
    int level;             // out: 0 .. 5, SOLO_DIFF_AMBIGUOUS or SOLO_DIFF_IMPOSSIBLE
    int killer_level;      // out
};

// Solves grid (cr * cr digits, 0 empty) in place.  cages and sums come
// together or are both null.
void solo_solver(int cr, const solo_blocks *blocks, const solo_blocks *cages, bool x,
                 unsigned char *grid, const int *sums, solo_difficulty *d);
// "S" and the digits separated by ","; a new text.
char *solo_solution_text(const unsigned char *grid, int n);
char *solo_solve_move(const puzzle_state *s0, const puzzle_state *s, const char *aux,
                      const char **error);

// ---- Generator (generator.cpp) ----

// The symmetry orbit of (x, y): out receives k (x, y) pairs (room for 8).
int solo_symmetry_orbit(int c, int r, int x, int y, int symmetry, int *out);
// Each cage's sum at its first cell, 0 elsewhere.
void solo_cage_sums(const solo_blocks *cages, const unsigned char *solution, int *sums);
char *solo_desc_generate(const puzzle_params *p, rng *r, char **aux, bool interactive);

// ---- Interface and drawing (draw.cpp) ----

// The interface state is the digit-entry record of lib/digit_entry (its
// sticky digit: -1 none, 0 clear, 1 .. cr).
key_binding *solo_key_list(const puzzle_params *p, int *n);
void solo_ui_after_change(puzzle_ui *ui, const puzzle_state *old_state,
                          const puzzle_state *new_state);
char *solo_input_to_move(const puzzle_state *s, puzzle_ui *ui, const puzzle_view *view, int x,
                         int y, int button, bool alt);
void solo_size_for_tile(const puzzle_params *p, int tile, int *w, int *h);
void solo_view_set_tile(canvas *cv, puzzle_view *view, const puzzle_params *p, int tile);
float *solo_colour_table(void *host_handle, int *n);
puzzle_view *solo_view_create(canvas *cv, const puzzle_state *s);
void solo_view_free(canvas *cv, puzzle_view *view);
void solo_view_redraw(canvas *cv, puzzle_view *view, const puzzle_state *old_state,
                      const puzzle_state *s, int dir, const puzzle_ui *ui, float anim_pos,
                      float flash_pos);
bool solo_key_lit(const puzzle_ui *ui, int button);
// The status text view_redraw shows for s.
const char *solo_status_text(const solo_state *s);

// Number of bits set in a digit mask (bits 0 .. 9), by table: neither the
// reader's processor nor a plain x86-64 build has an instruction for it.
struct solo_bit_counts {
    unsigned char n[1024];
    constexpr solo_bit_counts() : n() {
        for (int i = 1; i < 1024; i++) n[i] = static_cast<unsigned char>((i & 1) + n[i >> 1]);
    }
};
inline constexpr solo_bit_counts solo_bit_table{};
inline int solo_bit_count(unsigned v) { return solo_bit_table.n[v & 1023]; }

// Record casts at the table boundary.
inline constexpr record_cast<solo_params, puzzle_params> solo_P{};
inline constexpr record_cast<solo_state, puzzle_state> solo_S{};

#endif
