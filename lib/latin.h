// Latin squares: a graded solver that the number-placement puzzles extend
// with deductions of their own, and a random generator.
//
// Cells are addressed by column x and row y; digits run from 1 to the order
// o, and 0 marks an empty cell.  Orders from 0 to 255 are supported (a digit
// must fit a byte); a larger order ends the program through fatalExit, and
// a negative one counts as 0.
#ifndef TESSIVANE_LIB_LATIN_H
#define TESSIVANE_LIB_LATIN_H

struct rng;

struct lsq_solver {
    int o;
    // cube[(x * o + y) * o + n - 1] is non-zero while digit n is still
    // possible in column x, row y.
    unsigned char *cube;
    // The caller's grid, grid[y * o + x]; placed digits are written into it.
    unsigned char *grid;
    // row[y * o + n - 1] is set once digit n is placed in row y.
    unsigned char *row;
    // col[x * o + n - 1] is set once digit n is placed in column x.
    unsigned char *col;
};

// A puzzle's own deduction: positive when it changed the cube or the grid,
// 0 when it found nothing, negative when the position is impossible.
typedef int (*lsq_user_solver_fn)(lsq_solver *s, void *ctx);
// 0 when the completed grid breaks the puzzle's own clues.
typedef int (*lsq_valid_fn)(lsq_solver *s, void *ctx);
// Copies the puzzle's context for one guess, and frees such a copy.
typedef void *(*lsq_ctx_copy_fn)(void *ctx);
typedef void (*lsq_ctx_free_fn)(void *ctx);

// Results of lsq_solve besides the difficulty level reached.
enum {
    LSQ_IMPOSSIBLE = 10,
    LSQ_AMBIGUOUS = 11,  // more than one solution
    LSQ_UNFINISHED = 12, // the deductions allowed stop short of a full grid
};

// Makes every digit possible everywhere, keeps grid, and places each given
// digit (column x outer, row y inner).  A cell holding a value above o is
// left unplaced, and lsq_solve reports such a grid as impossible.
void lsq_init(lsq_solver *s, unsigned char *grid, int o);
// Frees the cube and the flags, not the grid.
void lsq_release(lsq_solver *s);
// Writes n at (x, y) and rules n out for the rest of the column and the
// row, and every other digit for the cell.  A call with x, y or n out of
// range does nothing.
void lsq_place(lsq_solver *s, int x, int y, int n);

// Solves s in place.  Each level argument names the difficulty at which one
// built-in deduction is allowed; hooks[i] (any may be null, and hooks itself
// may be null) is the puzzle's own deduction at level i and runs before the
// built-ins of that level; hooks must have maxdiff + 1 entries.  Guessing
// happens only when maxdiff equals diff_recursive.  Returns the hardest
// level that was needed, or one of the LSQ_ codes.
int lsq_solve(lsq_solver *s, int maxdiff, int diff_single, int diff_set, int diff_set_digit,
              int diff_forcing, int diff_recursive, lsq_user_solver_fn *hooks,
              lsq_valid_fn valid, void *ctx, lsq_ctx_copy_fn copy, lsq_ctx_free_fn ctx_free);
// lsq_init, lsq_solve and lsq_release on grid.
int lsq_solve_grid(unsigned char *grid, int o, int maxdiff, int diff_single, int diff_set,
                   int diff_set_digit, int diff_forcing, int diff_recursive,
                   lsq_user_solver_fn *hooks, lsq_valid_fn valid, void *ctx,
                   lsq_ctx_copy_fn copy, lsq_ctx_free_fn ctx_free);

// A new random o x o latin square of digits 1 .. o (row-major).
unsigned char *lsq_generate(int o, rng *r);
// The top-left w x h corner (w per row) of a random square of order
// max(w, h).
unsigned char *lsq_generate_rect(int w, int h, rng *r);

// 0 when the o x o grid holds exactly o different values, each o times
// (over the whole grid, not per row or column), else 1.
int lsq_check_counts(const unsigned char *grid, int o);

#endif
