// ABCD: fill a grid with the first n letters so that no two equal letters
// touch along a side (nor at a corner in the no-diagonal variant), matching
// the counts given for every row and column and every letter.  The puzzle
// itself is the `abcd` table (puzzles/catalogue.h); the preset table, the
// position record, the rule check and the solver are public so that tests
// can look inside.
#ifndef TESSIVANE_PUZZLES_ABCD_H
#define TESSIVANE_PUZZLES_ABCD_H

// A parameter set; also one record of the preset table.
struct abcd_params {
    int w, h;  // grid size, 3 .. 12
    int n;     // letters, 3 .. 9
    bool no_diagonal;   // letters touching at a corner must differ too
    bool remove_clues;  // the generator hides every clue it can
};

extern const abcd_params abcd_presets[7];

// A cell without a letter.
const unsigned char ABCD_EMPTY = 127;

// A position, and the solver's working record.  Clue i < h * n counts
// letter i % n in row i / n; clue h * n + j counts letter j % n in column
// j / n; -1 is no clue.
struct abcd_grid {
    int w, h, n;
    bool no_diagonal;
    unsigned char *grid;    // w * h cells, row-major: a letter 0 .. n - 1 or ABCD_EMPTY
    unsigned char *pencil;  // w * h * n flags: pencil marks, or the solver's candidates
    int *clues;             // (w + h) * n
    unsigned char *done;    // (w + h) * n: clues the player has marked as dealt with
    bool completed;
    bool cheated;  // made by the solve move
};

// Every cell empty with every pencil flag set, every clue 0.
abcd_grid *abcd_new(int w, int h, int n, bool no_diagonal);
abcd_grid *abcd_copy(const abcd_grid *g);
void abcd_free(abcd_grid *g);

// Puts the letter in cell (x, y), leaving it as the cell's only candidate
// and taking it from the candidates of the cells it must differ from.  With
// remaining counts ((w + h) * n, -1 for none), the row's and the column's
// count of the letter go down by one unless it is -1.
void abcd_place(abcd_grid *g, int x, int y, int letter, int *remaining);

// For every row (or column) that still needs the letter: when the runs of
// candidate cells can just hold the number needed, the letter goes on every
// other cell of each run of odd length.  Whether anything was placed.
bool abcd_runs(abcd_grid *g, int *remaining, bool columns, int letter);

// Solves the clues on g (a record from abcd_new): -1 no solution, 1 the
// deductions stop short, 0 solved with the grid filled in.
int abcd_solver(const int *clues, abcd_grid *g);

// -1 when a rule is broken, 1 when nothing is wrong yet but the grid is
// unfinished, 0 when solved.
int abcd_check(const abcd_grid *g);

// "S" and one character per cell: "A" + letter, or "." for an empty cell.
char *abcd_solution_text(const abcd_grid *g);

#endif
