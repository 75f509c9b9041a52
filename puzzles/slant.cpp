// Slant: a diagonal in every square of a grid, '\' or '/', with no closed
// loop among them and every clue on a corner point counting the diagonals
// that end there.
#include "puzzles/slant.h"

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

// Turns text descriptions into Slant positions, checks and draws them, and generates and solves
// the puzzles. Diagonals are held as -1 for '\', +1 for '/' and 0 for empty, a sign used alike by
// the checks, the solver, the move parser and the drawing. A press becomes a short move string,
// move_apply copies the position and edits the copy, check_position refreshes its error marks and
// completed flag, and view_redraw repaints the tiles whose flags changed. The generator draws a
// full loop-free grid, counts its clues and drops those slant_solve can do without. Positions
// descended from one another share one counted clue record, which also holds the loop finder's
// workspace.
const int TILE_PREFERRED = 32;
enum { DIFF_EASY = 0, DIFF_HARD = 1 };

// The largest grid a game is made for.  Clue removal runs one solve per
// corner point and sweep, and a solve takes longer the larger the grid:
// a Hard 70 x 70 game takes about 40 seconds here, an 80 x 80 one more than
// a minute.
const int MAX_AREA = 4900;

struct slant_params {
    int32_t w, h, difficulty;
};

struct slant_ui {
    int unused;
};

struct slant_view {
    // Zero from view_create until view_set_tile gives a size; input_to_move refuses presses while
    // it is zero, since it divides by it.
    int32_t tile;
    int w, h;
    int32_t *drawn;   // (w + 2) * (h + 2) tile flags as last drawn, -1 at first
    int32_t *wanted;  // the same, as the position asks for now
};

constexpr record_cast<slant_params, puzzle_params> P;
constexpr record_cast<slant_state, puzzle_state> S;
constexpr record_cast<slant_view, puzzle_view> V;

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Slant is played on a grid of squares. Draw a diagonal line in every "
    "square, from corner to corner one way or the other, so that:\n\n"
    "- the lines never form a closed loop;\n"
    "- every circled number on a corner point tells how many lines end at "
    "that point.\n\n"
    "Tap a square to draw '\\' in it, again for '/' and once more to clear "
    "it; a long tap goes round the other way. Lines that form a loop and "
    "numbers that cannot be met are shown in grey.";

// The values are stored as given; params_check is what judges them, so that a bad size typed into
// the form can be reported rather than lost.
puzzle_params *params_new(int w, int h, int difficulty) {
    slant_params *p = record_new<slant_params>();
    p->w = w;
    p->h = h;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, DIFF_EASY); }

// Presets run through the sizes with Easy before Hard: i = 5 gives sizes[2] = 10 and an odd
// remainder, so "10x10 Hard". The caller receives a new title and a new record, and neither is
// touched when i is out of range.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[4] = {5, 8, 10, 12};
    if (i < 0 || i >= 8) return false;
    const int size = sizes[i / 2], diff = i % 2;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", size, size, diff ? "Hard" : "Easy");
    *title = dup_string(buf);
    *params = params_new(size, size, diff);
    return true;
}

// Reads "8", "8x10" or "8x10dh". A single number gives a square grid, because both sides are set
// before an 'x' is looked for. Without a 'd' part, or with an unknown letter after it, the
// difficulty already in the record stays, which suits the short form that params_format writes
// when full is false.
void params_parse(puzzle_params *pp, const char *text) {
    slant_params *p = P(pp);
    p->w = p->h = decimal_value(text);
    const char *s = digits_end(text);
    if (*s == 'x') {
        s++;
        p->h = decimal_value(s);
        s = digits_end(s);
    }
    if (*s == 'd') {
        if (s[1] == 'e') p->difficulty = DIFF_EASY;
        if (s[1] == 'h') p->difficulty = DIFF_HARD;
    }
}

// Any difficulty but Easy is solved and generated as Hard.
char *params_format(const puzzle_params *pp, bool full) {
    const slant_params *p = P(pp);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d%s", p->w, p->h,
                  full ? (p->difficulty == DIFF_EASY ? "de" : "dh") : "");
    return dup_string(buf);
}

// The item order is a contract with settings_apply: width, height, then difficulty at index 2. The
// choice value follows the text ":Easy:Hard", 0 for Easy and 1 for Hard.
option_item *settings_form(const puzzle_params *pp) {
    const slant_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Hard"),
                p->difficulty == DIFF_EASY ? 0 : 1};
    return items;
}

// A missing text is read as an empty string, so decimal_value is not handed a null pointer.
puzzle_params *settings_apply(const option_item *items) {
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      items[2].value == 0 ? DIFF_EASY : DIFF_HARD);
}

const char *params_check(const puzzle_params *pp, bool) {
    const slant_params *p = P(pp);
    // This test comes first so that the product below is taken of two positive sides.
    if (p->w < 2 || p->h < 2) return "Width and height must both be at least two";
    // Compared in 64 bits: a side of any size cannot wrap the product.
    if (static_cast<int64_t>(p->w) * p->h > MAX_AREA)
        return "Width times height must be at most 4900";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Geometry shared by the checks, the solver and the generator

// The points are (w + 1) x (h + 1); square (x, y) has the corner points
// (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1).
struct grid {
    // Squares and points have different strides: square (x, y) is x + w * y, point (x, y) is x +
    // (w + 1) * y. On an 8 x 8 grid square (7, 7) is 63 while point (8, 8) is 80, so an index of
    // one kind must not be used for the other.
    int w, h;
    int W() const { return w + 1; }
    int points() const { return (w + 1) * (h + 1); }
    int point(int x, int y) const { return x + (w + 1) * y; }
    bool square_inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    bool on_border(int x, int y) const { return x == 0 || x == w || y == 0 || y == h; }
};

// The four squares around a point, in the order up-left, down-left,
// down-right, up-right, with the diagonal each needs to touch the point.
const int AROUND_DX[4] = {-1, -1, 0, 0};
// The order goes round the point, so consecutive entries, and the last with the first, are squares
// sharing an edge. The solver's pair rules in clue_pass depend on this.
const int AROUND_DY[4] = {-1, 0, 0, -1};
// The signs alternate round the point. Two neighbouring squares holding the same diagonal
// therefore put exactly one line on the point between them, while two opposite squares holding the
// same one put there both or neither.
const int AROUND_TOUCH[4] = {-1, +1, -1, +1};

// The squares around one point that lie inside the grid: four in the interior, two on a side, one
// at a corner. touch[i] is the diagonal by which square[i] reaches the point.
struct around_list {
    int n;
    int square[4];
    int touch[4];
};

around_list squares_around(const grid &g, int x, int y) {
    around_list l;
    l.n = 0;
    for (int k = 0; k < 4; k++) {
        const int sx = x + AROUND_DX[k], sy = y + AROUND_DY[k];
        // Leaving out the squares off the grid keeps the rest in cyclic order: a point on the
        // bottom side keeps up-left and up-right, which become entries 0 and 1 and still share an
        // edge.
        if (!g.square_inside(sx, sy)) continue;
        l.square[l.n] = sx + g.w * sy;
        l.touch[l.n] = AROUND_TOUCH[k];
        l.n++;
    }
    return l;
}

// The two corner points a diagonal v of square (x, y) joins.
void diagonal_ends(const grid &g, int x, int y, int v, int *a, int *b) {
    if (v < 0) {
        *a = g.point(x, y);
        *b = g.point(x + 1, y + 1);
    } else {
        *a = g.point(x + 1, y);
        *b = g.point(x, y + 1);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Solver

struct slant_scratch {
    // The size the vectors were made for; slant_solve compares it with the grid at hand and calls
    // size_for on a difference.
    int w, h;
    std::vector<around_list> around;  // per point
    std::vector<uint8_t> settled;     // per point: every square around it filled
    std::vector<int> connected;       // over the points
    // How many more diagonals may still end on the points of a class. It holds good at the class's
    // root alone, as border does, so look the root up with uf_find before reading or changing it.
    std::vector<int32_t> exits;  // per point class, by root
    std::vector<uint8_t> border;
    std::vector<int> equivalent;  // over the squares
    // The diagonal a class of equal squares is known to hold, 0 while unknown. An empty square can
    // have a known diagonal, which loop_pass then draws.
    std::vector<int8_t> known;    // per square class, by root
    std::vector<uint8_t> vbits;   // per square

    // Sets the sizes and the table of neighbouring squares, which depends on nothing else. The
    // other vectors are only given their length here; slant_solve fills them at the start of each
    // run, so one scratch can serve many solves.
    void size_for(int sw, int sh) {
        w = sw;
        h = sh;
        const size_t points = static_cast<size_t>(sw + 1) * (sh + 1);
        const size_t squares = static_cast<size_t>(sw) * sh;
        const grid g{sw, sh};
        around.resize(points);
        for (int y = 0; y <= sh; y++)
            for (int x = 0; x <= sw; x++) around[g.point(x, y)] = squares_around(g, x, y);
        settled.resize(points);
        connected.resize(points);
        exits.resize(points);
        border.resize(points);
        equivalent.resize(squares);
        known.resize(squares);
        vbits.resize(squares);
    }
};

slant_scratch *slant_scratch_new(int w, int h) {
    slant_scratch *sc = new slant_scratch;
    sc->size_for(w, h);
    return sc;
}

void slant_scratch_free(slant_scratch *sc) { delete sc; }

namespace {

// V shapes still possible at a square: '\' here with '/' to the right (1),
// '/' here with '\' to the right (2), '\' here with '/' below (4), '/' here
// with '\' below (8).
enum { V_BR = 1, V_SR = 2, V_BD = 4, V_SD = 8 };

// Joins two point classes; with a scratch the joined class counts the
// diagonals that may still leave it and whether it reaches the border.
void join_points(int *connected, slant_scratch *sc, int a, int b) {
    // The generator passes no scratch: it needs the classes for loop detection but no count of
    // exits.
    if (!sc) {
        uf_union(connected, a, b);
        return;
    }
    const int ra = uf_find(connected, a), rb = uf_find(connected, b);
    if (ra == rb) {
        // A diagonal inside one class (the clues have contradicted
        // themselves) uses two of its exits.
        sc->exits[ra] -= 2;
        return;
    }
    // The new diagonal uses one exit at each of its ends: classes with 2 and 3 exits join into one
    // with 2 + 3 - 2 = 3. Both this and the border flag are read before the union, as either root
    // may stop being one.
    const int32_t exits = sc->exits[ra] + sc->exits[rb] - 2;
    const uint8_t border = sc->border[ra] | sc->border[rb];
    const int r = uf_union(connected, a, b);
    sc->exits[r] = exits;
    sc->border[r] = border;
}

// Draws diagonal v in square (x, y) when it is still empty.
void slant_fill(const grid &g, int8_t *diagonals, int *connected, slant_scratch *sc,
                const int8_t *clues, int x, int y, int v) {
    const int sq = x + g.w * y;
    // Leaving a filled square alone keeps its exits from being counted twice.
    if (diagonals[sq] != 0) return;
    diagonals[sq] = static_cast<int8_t>(v);
    // Passes the diagonal on to the whole class of equal squares; the other members are not drawn
    // here but by loop_pass when it comes to them.
    if (sc) sc->known[uf_find(sc->equivalent.data(), sq)] = static_cast<int8_t>(v);
    int a, b, c, d;
    diagonal_ends(g, x, y, v, &a, &b);
    // Negating v gives the opposite diagonal, whose ends are the two corners this one misses.
    diagonal_ends(g, x, y, -v, &c, &d);
    join_points(connected, sc, a, b);
    // Must come before the clues are read, since the generator passes null for them along with the
    // scratch.
    if (!sc) return;
    // The corners the diagonal misses: an unclued one loses one of its
    // possible diagonals.
    if (clues[c] < 0) sc->exits[uf_find(connected, c)]--;
    if (clues[d] < 0) sc->exits[uf_find(connected, d)]--;
}

// Records two squares as holding the same diagonal; false when their
// classes already know different ones.
bool join_squares(slant_scratch *sc, int a, int b) {
    int *eq = sc->equivalent.data();
    const int ra = uf_find(eq, a), rb = uf_find(eq, b);
    if (ra == rb) return true;
    // Both values are read before the union, because only the surviving root's entry counts
    // afterwards. If just one class is known, its diagonal becomes that of the joined class.
    const int8_t ka = sc->known[ra], kb = sc->known[rb];
    if (ka && kb && ka != kb) return false;
    const int r = uf_union(eq, a, b);
    sc->known[r] = ka ? ka : kb;
    return true;
}

// One run over a grid, working on the caller's diagonals and scratch. The passes share the point
// classes, the square classes and the V shapes, so what one finds the others can use. hard
// switches on the rules built on exits, equal squares and V shapes.
struct solver {
    grid g;
    const int8_t *clues;
    int8_t *diag;
    slant_scratch *sc;
    bool hard;

    int *connected() { return sc->connected.data(); }
    void fill(int sq, int v) { slant_fill(g, diag, connected(), sc, clues, sq % g.w, sq / g.w, v); }

    // -1: contradiction; else whether a square was filled.
    int clue_pass() {
        int progress = 0;
        int *eq = sc->equivalent.data();
        for (int y = 0; y <= g.h; y++)
            for (int x = 0; x <= g.w; x++) {
                const int pt = g.point(x, y);
                // Counted down to the number of touching diagonals still to be placed among the
                // open squares; settled points are skipped because they can yield nothing new.
                int c = clues[pt];
                if (c < 0 || sc->settled[pt]) continue;
                const around_list &l = sc->around[pt];
                // Two equivalent empty squares side by side hold exactly one
                // diagonal touching the point.
                int ex_a = -1, ex_b = -1;
                if (hard && l.n > 1) {
                    for (int i = 0; i < l.n; i++) {
                        const int j = (i + 1) % l.n;
                        const int a = l.square[i], b = l.square[j];
                        if (diag[a] == 0 && diag[b] == 0 && uf_find(eq, a) == uf_find(eq, b)) {
                            // The pair supplies one touching line whichever way it goes, so it is
                            // taken out together with one unit of the clue. With clue 1 and four
                            // empty squares, c becomes 0 and the other two squares must both turn
                            // away; with clue 3 it becomes 2 and both must touch.
                            c--;
                            ex_a = i;
                            ex_b = j;
                            // One pair is enough for a visit, and stopping here keeps a square
                            // from being counted in two overlapping pairs.
                            break;
                        }
                    }
                }
                int undecided = 0, open[4];
                for (int i = 0; i < l.n; i++) {
                    if (i == ex_a || i == ex_b) continue;
                    const int v = diag[l.square[i]];
                    if (v == 0)
                        open[undecided++] = i;
                    else if (v == l.touch[i])
                        c--;
                }
                // Either too few squares are left to reach the clue or more lines than it allows
                // already end here.
                if (undecided < c || c < 0) return -1;
                // Filled squares never change again: a point whose squares
                // are all filled has nothing more to say.
                if (undecided == 0 && ex_a < 0) sc->settled[pt] = 1;
                // Either no more lines are wanted and the open squares turn away, or all of them
                // are needed and they touch. Example: clue 3 with one touching and two open leaves
                // c = 2 = undecided, so both are drawn to the point.
                if (undecided > 0 && (c == 0 || c == undecided)) {
                    for (int k = 0; k < undecided; k++) {
                        const int i = open[k];
                        fill(l.square[i], c == 0 ? -l.touch[i] : l.touch[i]);
                    }
                    progress = 1;
                } else if (hard && c == 1 && undecided == 2) {
                    const int i = open[0], j = open[1];
                    // Neighbouring squares touch the point with opposite diagonals, so exactly one
                    // touching means they hold the same one. For opposite squares it would mean
                    // the reverse, which the square classes can't express. The second test catches
                    // the step from the last entry back to the first.
                    const bool beside = j == i + 1 || (i == 0 && j == l.n - 1);
                    if (beside && !join_squares(sc, l.square[i], l.square[j])) return -1;
                }
            }
        return progress;
    }

    // Fills each empty square that has one diagonal ruled out, and returns -1 when both are.
    // Classes change as squares are filled, so later squares in the same scan already see the new
    // joins.
    int loop_pass() {
        int progress = 0;
        int *con = connected();
        for (int y = 0; y < g.h; y++)
            for (int x = 0; x < g.w; x++) {
                const int sq = x + g.w * y;
                if (diag[sq] != 0) continue;
                bool no_back = false, no_slash = false;
                for (int v = -1; v <= 1; v += 2) {
                    int a, b;
                    diagonal_ends(g, x, y, v, &a, &b);
                    const int ra = uf_find(con, a), rb = uf_find(con, b);
                    // The two ends are already linked by drawn diagonals, so this one would close
                    // a loop.
                    bool forbidden = ra == rb;
                    // Two classes off the border, each with at most one way
                    // out left, would be shut in together.
                    if (hard && !sc->border[ra] && !sc->border[rb] && sc->exits[ra] < 2 &&
                        sc->exits[rb] < 2)
                        forbidden = true;
                    (v < 0 ? no_back : no_slash) |= forbidden;
                }
                if (hard) {
                    // Other squares of the same class may have been drawn already; what they hold
                    // rules out the opposite diagonal here.
                    const int8_t k = sc->known[uf_find(sc->equivalent.data(), sq)];
                    if (k < 0) no_slash = true;
                    if (k > 0) no_back = true;
                }
                if (no_back && no_slash) return -1;
                if (no_back || no_slash) {
                    fill(sq, no_back ? +1 : -1);
                    progress = 1;
                }
            }
        return progress;
    }

    // Clears bits of a square's V shapes; true when any was set.
    bool clear_bits(int sq, int bits) {
        uint8_t &b = sc->vbits[sq];
        if (!(b & bits)) return false;
        b = static_cast<uint8_t>(b & ~bits);
        return true;
    }

    // Works on pairs of neighbouring squares rather than single ones, and draws nothing itself. It
    // strikes out V shapes the drawn diagonals and the clues exclude, and joins a pair once no V
    // is left for it; the gain is taken up by the other two passes. Bits are cleared and not set
    // again during a solve, and classes are only merged, so repeated passes come to an end.
    int v_pass() {
        int progress = 0;
        const int w = g.w, h = g.h;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int s = x + w * y;
                const int v = diag[s];
                if (v != 0) {
                    // A shape is stored with the left or upper square of its pair, so a drawn
                    // square strikes shapes from its left and upper neighbours as well as from its
                    // own bits. A '\' here, for example, rules out the pair to the left being '\'
                    // then '/', which is V_BR.
                    if (x > 0) clear_bits(s - 1, v < 0 ? V_BR : V_SR);
                    if (x + 1 < w) clear_bits(s, v < 0 ? V_SR : V_BR);
                    if (y > 0) clear_bits(s - w, v < 0 ? V_BD : V_SD);
                    if (y + 1 < h) clear_bits(s, v < 0 ? V_SD : V_BD);
                }
                int *eq = sc->equivalent.data();
                // Two squares side by side that form neither V must hold the same diagonal. The
                // test for different classes matters: without it a pair already joined would
                // report progress at every pass and slant_solve would loop for ever.
                if (x + 1 < w && !(sc->vbits[s] & (V_BR | V_SR)) &&
                    uf_find(eq, s) != uf_find(eq, s + 1)) {
                    if (!join_squares(sc, s, s + 1)) return -1;
                    progress = 1;
                }
                if (y + 1 < h && !(sc->vbits[s] & (V_BD | V_SD)) &&
                    uf_find(eq, s) != uf_find(eq, s + w)) {
                    if (!join_squares(sc, s, s + w)) return -1;
                    progress = 1;
                }
                // From here on the point (x, y) is looked at, the top-left corner of this square.
                // It needs all four squares around it, so the points on the grid's edge are passed
                // over.
                if (x < 1 || y < 1) continue;
                const int tl = s - w - 1, tr = s - w, bl = s - 1;
                uint8_t *vb = sc->vbits.data();
                switch (clues[g.point(x, y)]) {
                case 1:
                    // These are the four shapes whose tip is at the point, one for each
                    // neighbouring pair around it. Each would put two lines there, more than the
                    // clue 1 allows.
                    progress |= clear_bits(tl, V_BR | V_BD);
                    progress |= clear_bits(bl, V_SR);
                    progress |= clear_bits(tr, V_SD);
                    break;
                case 3:
                    // The same four pairs with the tip pointing away: both squares would miss the
                    // point, leaving at most two lines where three are needed.
                    progress |= clear_bits(tl, V_SR | V_SD);
                    progress |= clear_bits(bl, V_BR);
                    progress |= clear_bits(tr, V_BD);
                    break;
                case 2:
                    // The two V shapes across the point must agree.
                    progress |= clear_bits(tl, (V_BR | V_SR) & ~vb[bl]);
                    progress |= clear_bits(tl, (V_BD | V_SD) & ~vb[tr]);
                    progress |= clear_bits(bl, (V_BR | V_SR) & ~vb[tl]);
                    progress |= clear_bits(tr, (V_BD | V_SD) & ~vb[tl]);
                    break;
                // Clues 0 and 4 fix all their squares at once in clue_pass, and an unclued point
                // excludes nothing.
                default:
                    break;
                }
            }
        return progress;
    }
};

}  // namespace

// Solves from the clues alone, wiping whatever diagonals held. Returns 0 when a pass meets a
// contradiction, 1 when the grid is full and 2 when the rules of this level get no further. In the
// last case diagonals keeps the squares that were settled.
int slant_solve(int w, int h, const int8_t *clues, int8_t *diagonals, slant_scratch *sc,
                int level) {
    if (sc->w != w || sc->h != h) sc->size_for(w, h);
    const grid g{w, h};
    const int npoints = g.points(), nsquares = w * h;
    std::memset(diagonals, 0, static_cast<size_t>(nsquares));
    // Every point and every square starts as a class of its own, so index and root coincide while
    // the loops below fill the tables by point.
    uf_reset(sc->connected.data(), npoints);
    uf_reset(sc->equivalent.data(), nsquares);
    std::fill(sc->known.begin(), sc->known.end(), 0);
    std::fill(sc->vbits.begin(), sc->vbits.end(), V_BR | V_SR | V_BD | V_SD);
    std::fill(sc->settled.begin(), sc->settled.end(), 0);
    for (int y = 0; y <= h; y++)
        for (int x = 0; x <= w; x++) {
            const int p = g.point(x, y);
            sc->border[p] = g.on_border(x, y) ? 1 : 0;
            // An unclued point may take up to four lines, a clued one exactly its number. Points
            // on the edge are not corrected for their missing squares; their border flag already
            // exempts them from the rule that reads exits.
            sc->exits[p] = clues[p] < 0 ? 4 : clues[p];
        }

    solver s{g, clues, diagonals, sc, level != 0};
    // After any progress the round starts again with clue_pass, the simplest rule, so v_pass runs
    // only when the other two have nothing left to give.
    for (;;) {
        int r = s.clue_pass();
        if (r < 0) return 0;
        if (r > 0) continue;
        r = s.loop_pass();
        if (r < 0) return 0;
        if (r > 0) continue;
        if (!s.hard) break;
        r = s.v_pass();
        if (r < 0) return 0;
        if (r > 0) continue;
        break;
    }
    for (int i = 0; i < nsquares; i++)
        if (diagonals[i] == 0) return 2;
    return 1;
}

namespace {

// ---------------------------------------------------------------------------
// Positions

slant_state *state_new(int w, int h, int difficulty, slant_clues *clues) {
    slant_state *s = static_cast<slant_state *>(safe_malloc(sizeof(slant_state)));
    s->w = w;
    s->h = h;
    s->difficulty = difficulty;
    s->clues = clues;
    // Each position holds one reference. state_create starts the count at 0, so its first position
    // brings it to 1, and state_dup adds one through here.
    clues->refs++;
    const size_t squares = static_cast<size_t>(w) * h, points = static_cast<size_t>(w + 1) * (h + 1);
    s->diagonals = safe_array<int8_t>(squares);
    s->errors = safe_array<uint8_t>(points);
    std::memset(s->diagonals, 0, squares);
    std::memset(s->errors, 0, points);
    s->completed = 0;
    s->auto_solved = 0;
    return s;
}

slant_state *state_dup(const slant_state *s) {
    slant_state *t = state_new(s->w, s->h, s->difficulty, s->clues);
    std::memcpy(t->diagonals, s->diagonals, static_cast<size_t>(s->w) * s->h);
    std::memcpy(t->errors, s->errors, static_cast<size_t>(s->w + 1) * (s->h + 1));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(slant_state *s) {
    if (!s) return;
    // The clue record and the loop finder's workspace go with the last position that uses them;
    // the diagonals and error marks belong to this position alone.
    if (--s->clues->refs == 0) {
        safe_free(s->clues->clues);
        graphloop_free(s->clues->loops);
        safe_free(s->clues);
    }
    safe_free(s->diagonals);
    safe_free(s->errors);
    safe_free(s);
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const slant_params *p = P(pp);
    // Checked first so that the sides are known to be in range before the points are counted.
    if (params_check(pp, false)) return "Invalid grid size";
    const int n = (p->w + 1) * (p->h + 1);
    int count = 0;  // held at n + 1 once past the end: the verdict is the same
    for (const char *c = desc; *c; c++) {
        // A letter stands for a run of unclued points, 'a' for 1 up to 'z' for 26, and a digit for
        // one clue. On a 2 x 2 grid with its 9 points, "a2f0" counts 1 + 1 + 6 + 1 = 9 and is
        // accepted.
        if (*c >= 'a' && *c <= 'z')
            count += *c - 'a' + 1;
        else if (*c >= '0' && *c <= '4')
            count++;
        else
            return "Invalid character in game description";
        if (count > n) count = n + 1;
    }
    if (count < n) return "Not enough data to fill grid";
    if (count > n) return "Too much data to fit in grid";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const slant_params *p = P(pp);
    const int w = p->w, h = p->h, n = (w + 1) * (h + 1);
    slant_clues *clues = static_cast<slant_clues *>(safe_malloc(sizeof(slant_clues)));
    clues->refs = 0;
    clues->w = w;
    clues->h = h;
    clues->clues = safe_array<int8_t>(static_cast<size_t>(n));
    // With all points unclued at first, a letter in the description needs only to move the index
    // on.
    std::memset(clues->clues, -1, static_cast<size_t>(n));
    clues->loops = graphloop_new(n);
    int at = 0;
    // Counts on a description that desc_check has accepted; the bound on at keeps the writes
    // inside the array for a longer one as well.
    for (const char *c = desc; *c && at < n; c++) {
        if (*c >= 'a' && *c <= 'z')
            at += *c - 'a' + 1;
        else if (*c >= '0' && *c <= '4')
            clues->clues[at++] = static_cast<int8_t>(*c - '0');
    }
    return S.opaque(state_new(w, h, p->difficulty, clues));
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Errors and completion

// Walks the diagonals ending at a point, for the loop finder: down-right,
// up-left, down-left, up-right.
struct point_walk {
    // The walk's place between calls: the point being visited and the next of its four directions
    // to try.
    const slant_state *s;
    int x, y, next;
};

int point_neighbour(int vertex, void *ctx) {
    point_walk *pw = static_cast<point_walk *>(ctx);
    const slant_state *s = pw->s;
    const int w = s->w, h = s->h;
    // The loop finder passes a point to start on it and a negative number to ask for its next
    // neighbour; -1 in return ends the list. All progress is kept in the context, so one
    // point_walk serves one walk at a time.
    if (vertex >= 0) {
        pw->x = vertex % (w + 1);
        pw->y = vertex / (w + 1);
        pw->next = 0;
    }
    static const int dx[4] = {0, -1, -1, 0}, dy[4] = {0, -1, 0, -1};
    static const int want[4] = {-1, -1, +1, +1};
    static const int ox[4] = {1, -1, -1, 1}, oy[4] = {1, -1, 1, -1};
    while (pw->next < 4) {
        const int k = pw->next++;
        const int sx = pw->x + dx[k], sy = pw->y + dy[k];
        if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
        if (s->diagonals[sx + w * sy] != want[k]) continue;
        return (pw->x + ox[k]) + (w + 1) * (pw->y + oy[k]);
    }
    return -1;
}

// Sets the error marks and the completed flag of a position.
void check_position(slant_state *s) {
    const int w = s->w, h = s->h;
    const grid g{w, h};
    const int8_t *clues = s->clues->clues;
    // Errors has one entry per point and serves two purposes: a clue error belongs to the point, a
    // loop error to the square whose top-left corner the point is. Both kinds of reader index it
    // with the stride w + 1.
    std::memset(s->errors, 0, static_cast<size_t>(g.points()));

    point_walk pw{s, 0, 0, 0};
    graphloop_state *loops = s->clues->loops;
    // The result stays in the workspace that all positions with these clues share, so the edges
    // must be queried before another position is scanned.
    const bool any_loop = graphloop_scan(loops, g.points(), point_neighbour, &pw);
    bool empty = false, wrong = false;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int v = s->diagonals[x + w * y];
            if (v == 0) {
                empty = true;
                continue;
            }
            if (!any_loop) continue;
            int a, b;
            diagonal_ends(g, x, y, v, &a, &b);
            if (graphloop_edge_on_loop(loops, a, b)) {
                s->errors[g.point(x, y)] |= SLANT_ERR_LOOP;
                wrong = true;
            }
        }

    for (int y = 0; y <= h; y++)
        for (int x = 0; x <= w; x++) {
            const int c = clues[g.point(x, y)];
            if (c < 0) continue;
            int touching = 0, away = 0;
            for (int k = 0; k < 4; k++) {
                const int sx = x + AROUND_DX[k], sy = y + AROUND_DY[k];
                if (!g.square_inside(sx, sy)) {
                    away++;
                    continue;
                }
                const int v = s->diagonals[sx + w * sy];
                if (v == AROUND_TOUCH[k])
                    touching++;
                else if (v != 0)
                    away++;
            }
            // A clue is wrong once it can no longer be met, not while it is merely unfinished.
            // Squares off the grid count as away: a corner point with clue 1 has 3 of them, and 4
            // - 1 = 3 is allowed, but its one square turning away makes 4. In a full grid touching
            // and away add up to 4, so passing both tests means an exact match.
            if (touching > c || away > 4 - c) {
                s->errors[g.point(x, y)] |= SLANT_ERR_CLUE;
                wrong = true;
            }
        }
    s->completed = !wrong && !empty ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const slant_state *s0 = S(ps);
    // An empty move is refused before anything is copied.
    if (!*move) return nullptr;
    slant_state *s = state_dup(s0);
    // The flag describes the move being applied: an ordinary move after a solved one clears it,
    // and an 'S' record sets it again.
    s->auto_solved = 0;
    for (const char *p = move; *p;) {
        const char c = *p++;
        if (c == 'S') {
            s->auto_solved = 1;
        } else if (c == '\\' || c == '/' || c == 'C') {
            int x, y;
            // The order of the tests matters: each part is read only if the one before it
            // succeeded, so a move cut short after the first number fails at the comma test
            // without p being read again beyond the end.
            if (!decimal_read(&p, &x) || *p++ != ',' || !decimal_read(&p, &y) || x < 0 ||
                x >= s->w || y < 0 || y >= s->h) {
                state_release(s);
                return nullptr;
            }
            s->diagonals[x + s->w * y] = static_cast<int8_t>(c == '\\' ? -1 : c == '/' ? 1 : 0);
        } else {
            state_release(s);
            return nullptr;
        }
        // Records are parted by ';' and one may also end the move. On anything else the copy is
        // dropped and null returned, so a bad record does not leave half of a move applied.
        if (*p == ';')
            p++;
        else if (*p) {
            state_release(s);
            return nullptr;
        }
    }
    // Run once after the last record, as the marks depend on the position as a whole.
    check_position(s);
    return S.opaque(s);
}

// "S" and a record for every square, row by row.
std::string solution_move(const int8_t *diagonals, int w, int h) {
    std::string out = "S";
    char buf[32];
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            std::snprintf(buf, sizeof buf, ";%c%d,%d", diagonals[x + w * y] < 0 ? '\\' : '/', x, y);
            out += buf;
        }
    return out;
}

// Whether a move completes the grid from a position.
bool move_completes(const slant_state *s, const std::string &move) {
    // Plays the move on a throwaway copy, so completion is judged by the same check as in play. A
    // move that is refused counts as not completing.
    puzzle_state *t = move_apply(S.opaque(s), move.c_str());
    const bool done = t && S(t)->completed;
    if (t) state_release(S(t));
    return done;
}

char *solve_move(const puzzle_state *, const puzzle_state *pcur, const char *aux,
                 const char **error) {
    const slant_state *s = S(pcur);
    const int w = s->w, h = s->h, n = w * h;
    std::vector<int8_t> diag(static_cast<size_t>(n));

    // The generator's solution, when it is one: w * h diagonals that
    // complete the grid.
    if (aux && std::strlen(aux) == static_cast<size_t>(n)) {
        bool readable = true;
        for (int i = 0; i < n && readable; i++) {
            if (aux[i] == '\\')
                diag[i] = -1;
            else if (aux[i] == '/')
                diag[i] = 1;
            else
                readable = false;
        }
        if (readable) {
            std::string move = solution_move(diag.data(), w, h);
            // Since the move names every square, the current diagonals don't affect the result,
            // and a well-formed aux that doesn't fit these clues falls through to the solver.
            if (move_completes(s, move)) return dup_string(move.c_str());
        }
    }

    slant_scratch *sc = slant_scratch_new(w, h);
    // Solved from the clues at the stronger level, whatever the difficulty of the position and
    // whatever the player has drawn.
    const int r = slant_solve(w, h, s->clues->clues, diag.data(), sc, DIFF_HARD);
    slant_scratch_free(sc);
    if (r == 2) {
        *error = "Unable to find a unique solution for this puzzle";
        return nullptr;
    }
    std::string move = r == 1 ? solution_move(diag.data(), w, h) : std::string();
    // Clues that contradict themselves can still leave the solver a full
    // grid, with a loop in it.
    if (r == 0 || !move_completes(s, move)) {
        *error = "This puzzle is not self-consistent";
        return nullptr;
    }
    return dup_string(move.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

const char *status_text(const slant_state *s) {
    return puzzle_completion_status(s->completed, s->auto_solved);
}

// ---------------------------------------------------------------------------
// Generator

char *desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const slant_params *p = P(pp);
    const int w = p->w, h = p->h, diff = p->difficulty == DIFF_EASY ? DIFF_EASY : DIFF_HARD;
    const grid g{w, h};
    const int nsq = w * h, npt = g.points();
    std::vector<int8_t> diag(static_cast<size_t>(nsq)), solved(static_cast<size_t>(nsq));
    std::vector<int8_t> clues(static_cast<size_t>(npt));
    std::vector<int> connected(static_cast<size_t>(npt)), squares(static_cast<size_t>(nsq)),
        points(static_cast<size_t>(npt));
    slant_scratch *sc = slant_scratch_new(w, h);

    // Repeats until the puzzle fits its difficulty; at Easy the first round is accepted.
    for (;;) {
        // Random diagonals, each one that would close a loop turned the
        // other way.
        std::fill(diag.begin(), diag.end(), 0);
        uf_reset(connected.data(), npt);
        for (int i = 0; i < nsq; i++) squares[i] = i;
        shuffle_array(squares.data(), nsq, sizeof(int), rs);
        for (int k = 0; k < nsq; k++) {
            const int x = squares[k] % w, y = squares[k] / w;
            int v;
            // At most one of the two diagonals can close a loop. A diagonal keeps the parity of x
            // + y from end to end, so paths linking the two pairs of opposite corners share no
            // point, and they can't cross inside a square that holds a single line.
            if (uf_find(connected.data(), g.point(x, y)) ==
                uf_find(connected.data(), g.point(x + 1, y + 1)))
                v = 1;
            else if (uf_find(connected.data(), g.point(x + 1, y)) ==
                     uf_find(connected.data(), g.point(x, y + 1)))
                v = -1;
            else
                v = static_cast<int>(rng_below(rs, 2)) * 2 - 1;
            slant_fill(g, diag.data(), connected.data(), nullptr, nullptr, x, y, v);
        }

        for (int y = 0; y <= h; y++)
            for (int x = 0; x <= w; x++) {
                const around_list l = squares_around(g, x, y);
                int c = 0;
                // Full counts from a finished grid, so the clues start out consistent. They are
                // also enough to solve it: taking the points row by row, at most the square
                // down-right of each is still open.
                for (int i = 0; i < l.n; i++) c += diag[l.square[i]] == l.touch[i];
                clues[g.point(x, y)] = static_cast<int8_t>(c);
            }

        // Remove every clue the solver can do without; at Hard the clues
        // that say least are tried last.
        for (int i = 0; i < npt; i++) points[i] = i;
        shuffle_array(points.data(), npt, sizeof(int), rs);
        for (int sweep = 0; sweep < 2; sweep++)
            for (int k = 0; k < npt; k++) {
                const int pt = points[k], x = pt % (w + 1), y = pt / (w + 1);
                const int8_t c = clues[pt];
                const bool corner = (x == 0 || x == w) && (y == 0 || y == h);
                // Left for the second sweep are the clues that don't settle their squares by
                // themselves. 0 and 4, a 2 on the border and a 1 in a corner do settle them, and
                // so are tried first. At Easy nothing is late and the second sweep does nothing.
                const bool late = diff == DIFF_HARD && c >= 1 && c <= 3 &&
                                  !(c == 2 && g.on_border(x, y)) && !(c == 1 && corner);
                // Each point is tried in one sweep: a clue put back keeps its value and so its
                // turn, and a removed one reads -1, which is not late.
                if (late != (sweep == 1)) continue;
                clues[pt] = -1;
                // The clue stays out only if the rules of this difficulty still fill the grid, so
                // after each step the remaining clues are solvable and lead to the grid in diag.
                if (slant_solve(w, h, clues.data(), solved.data(), sc, diff) != 1) clues[pt] = c;
            }

        // A Hard puzzle must leave the Easy rules stuck, which is result 2; otherwise a new grid
        // is drawn.
        if (diff == DIFF_HARD && slant_solve(w, h, clues.data(), solved.data(), sc, DIFF_EASY) != 2)
            continue;
        break;
    }
    slant_scratch_free(sc);

    rle_writer out;
    for (int i = 0; i < npt; i++) {
        if (clues[i] < 0)
            out.empty();
        else
            out.symbol(static_cast<char>('0' + clues[i]));
    }
    // The solution goes out as one character per square, row by row, the form that solve_move
    // reads back.
    std::string a(static_cast<size_t>(nsq), '/');
    for (int i = 0; i < nsq; i++)
        if (diag[i] < 0) a[i] = '\\';
    *aux = dup_string(a.c_str());
    return dup_string(out.finish().c_str());
}

// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) { return reinterpret_cast<puzzle_ui *>(record_new<slant_ui>()); }

int swap_setting = -1;  // -1 until the environment is read

bool swap_buttons() {
    // The environment is read at the first press and the answer kept for the rest of the run.
    if (swap_setting < 0) {
        const char *e = std::getenv("SLANT_SWAP_BUTTONS");
        swap_setting = e && (e[0] == 'y' || e[0] == 'Y') ? 1 : 0;
    }
    return swap_setting == 1;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    if (button != INPUT_PRESS_PRIMARY && button != INPUT_PRESS_SECONDARY) return nullptr;
    bool first = button == INPUT_PRESS_PRIMARY;
    if (swap_buttons()) first = !first;
    const slant_state *s = S(ps);
    const int t = V(pv)->tile;
    if (t <= 0) return nullptr;
    // One tile of margin surrounds the grid, hence the - 1: with 32-pixel tiles x = 40 gives 40 /
    // 32 - 1 = 0, the first column.
    const int sx = x / t - 1, sy = y / t - 1;
    if (x < 0 || y < 0 || sx < 0 || sx >= s->w || sy < 0 || sy >= s->h) return nullptr;
    const int v = s->diagonals[sx + s->w * sy];
    char c;
    if (first)
        c = v == 0 ? '\\' : v < 0 ? '/' : 'C';
    else
        c = v == 0 ? '/' : v > 0 ? '\\' : 'C';
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d,%d", c, sx, sy);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_INK,
    COL_SLANT1,
    COL_SLANT2,
    COL_ERROR,
    COL_FILLED,
    NCOLOURS
};

// Tile flags.
enum {
    // The five flags from F_LEFT_TOP to F_CORNER each leave the next bit free. Shifted left by one
    // they say that the pixel in question belongs to a line on a loop: F_LEFT_TOP is 0x4 and its
    // error bit 0x8. A new flag must not take one of these gaps.
    F_BACK = 0x1,
    F_SLASH = 0x2,
    F_LEFT_TOP = 0x4,       // a '/' from the left ends at the top-left corner
    F_LEFT_BOTTOM = 0x10,   // a '\' from the left ends at the bottom-left corner
    F_TOP_LEFT = 0x40,      // a '/' from above ends at the top-left corner
    F_TOP_RIGHT = 0x100,    // a '\' from above ends at the top-right corner
    F_CORNER = 0x400,       // a diagonal from up-left ends at the top-left corner
    F_LOOP = 0x2000,
    F_CLUE_TL = 0x4000,
    F_CLUE_TR = 0x8000,
    F_CLUE_BL = 0x10000,
    F_CLUE_BR = 0x20000,
};

// A tile of margin on every side and one pixel for the closing grid line: 8 squares at 32 pixels
// give 10 * 32 + 1 = 321.
void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = (P(pp)->w + 2) * tile + 1;
    *h = (P(pp)->h + 2) * tile + 1;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) {
    slant_view *sv = V(v);
    sv->tile = tile;
    const size_t n = static_cast<size_t>(sv->w + 2) * (sv->h + 2);
    // No set of tile flags equals -1, so the next view_redraw paints every tile at the new size.
    for (size_t i = 0; i < n; i++) sv->drawn[i] = -1;
}

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f},    {0.9f, 0.9f, 0.9f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

// The view copies the grid's size and owns its two arrays, which view_free releases; it keeps no
// pointer to the position.
puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const slant_state *s = S(ps);
    slant_view *v = static_cast<slant_view *>(safe_malloc(sizeof(slant_view)));
    v->tile = 0;
    v->w = s->w;
    v->h = s->h;
    const size_t n = static_cast<size_t>(s->w + 2) * (s->h + 2);
    v->drawn = safe_array<int32_t>(n);
    v->wanted = safe_array<int32_t>(n);
    for (size_t i = 0; i < n; i++) v->drawn[i] = v->wanted[i] = -1;
    return reinterpret_cast<puzzle_view *>(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(V(pv)->wanted);
    safe_free(pv);
}

void draw_clue(canvas *cv, const slant_state *s, int t, int px, int py, bool violated) {
    const int c = s->clues->clues[px + (s->w + 1) * py];
    // An unclued point has no circle, so the callers needn't test for it.
    if (c < 0) return;
    const int cx = (px + 1) * t, cy = (py + 1) * t;
    canvas_circle(cv, cx, cy, t / 3, violated ? COL_ERROR : COL_BACKGROUND, COL_INK);
    const char text[2] = {static_cast<char>('0' + c), '\0'};
    canvas_text(cv, cx, cy, FONT_VARIABLE_BOLD, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                violated ? COL_BACKGROUND : COL_INK, text);
}

void draw_tile(canvas *cv, const slant_state *s, int t, int x, int y, int32_t f) {
    const int w = s->w, h = s->h;
    const int X0 = (x + 1) * t, Y0 = (y + 1) * t;
    // Grid lines, diagonals and clue circles reach past the tile. The clip keeps them from
    // painting over neighbours that may not be redrawn this time.
    canvas_clip(cv, X0, Y0, t, t);
    canvas_fill_rect(cv, X0, Y0, t, t,
                     (f & F_LOOP) ? COL_ERROR : (f & (F_BACK | F_SLASH)) ? COL_FILLED : COL_BACKGROUND);

    // Grid lines, inside the grid only, and the grid's corner pixels.
    if (x >= 0 && x < w) {
        if (y >= 0) canvas_fill_rect(cv, X0, Y0, t + 1, 1, COL_GRID);
        if (y < h) canvas_fill_rect(cv, X0, Y0 + t, t + 1, 1, COL_GRID);
    }
    if (y >= 0 && y < h) {
        if (x >= 0) canvas_fill_rect(cv, X0, Y0, 1, t + 1, COL_GRID);
        if (x < w) canvas_fill_rect(cv, X0 + t, Y0, 1, t + 1, COL_GRID);
    }
    if ((x == -1 || x == w) && (y == -1 || y == h))
        canvas_fill_rect(cv, x < 0 ? X0 + t : X0, y < 0 ? Y0 + t : Y0, 1, 1, COL_GRID);

    // The diagonals alternate between two colours by the parity of the
    // square, so that those meeting at a point can be told apart.
    const int back_colour = (x + y) % 2 == 0 ? COL_SLANT2 : COL_SLANT1;
    const int slash_colour = back_colour == COL_SLANT2 ? COL_SLANT1 : COL_SLANT2;
    if (f & F_BACK) {
        canvas_line(cv, X0, Y0, X0 + t, Y0 + t, back_colour);
        canvas_line(cv, X0 + 1, Y0, X0 + t, Y0 + t - 1, back_colour);
        canvas_line(cv, X0, Y0 + 1, X0 + t - 1, Y0 + t, back_colour);
    } else if (f & F_SLASH) {
        canvas_line(cv, X0 + t, Y0, X0, Y0 + t, slash_colour);
        canvas_line(cv, X0 + t - 1, Y0, X0, Y0 + t - 1, slash_colour);
        canvas_line(cv, X0 + t, Y0 + 1, X0 + 1, Y0 + t, slash_colour);
    }

    // The pixels where the diagonals of the neighbouring squares end, in
    // grey when that diagonal is on a loop.
    struct corner_pixel {
        // bits are the flags that make the pixel visible, error its loop bit, and back selects the
        // colour of this tile's '\'. Squares sharing an edge have opposite parity, so a '/' coming
        // from the left or above has the colour of this tile's '\', and the reverse holds for a
        // '\'. The tile's own diagonal also covers these pixels, hence F_BACK or F_SLASH in each
        // entry.
        int32_t bits, error;
        int dx, dy;
        bool back;
    };
    const corner_pixel pixels[5] = {
        {F_BACK | F_LEFT_TOP, F_LEFT_TOP << 1, 0, 1, true},
        {F_SLASH | F_LEFT_BOTTOM, F_LEFT_BOTTOM << 1, 0, t - 1, false},
        {F_BACK | F_TOP_LEFT, F_TOP_LEFT << 1, 1, 0, true},
        {F_SLASH | F_TOP_RIGHT, F_TOP_RIGHT << 1, t - 1, 0, false},
        {F_BACK | F_CORNER, F_CORNER << 1, 0, 0, true},
    };
    for (const corner_pixel &cp : pixels) {
        if (!(f & cp.bits)) continue;
        const int colour = (f & cp.error) ? COL_ERROR : cp.back ? back_colour : slash_colour;
        canvas_fill_rect(cv, X0 + cp.dx, Y0 + cp.dy, 1, 1, colour);
    }

    // The clue circles on the tile's corners, each drawn in the four tiles
    // it overlaps.
    const int corners[4][3] = {{0, 0, F_CLUE_TL}, {1, 0, F_CLUE_TR}, {0, 1, F_CLUE_BL}, {1, 1, F_CLUE_BR}};
    for (const auto &c : corners) {
        const int px = x + c[0], py = y + c[1];
        if (px < 0 || px > w || py < 0 || py > h) continue;
        draw_clue(cv, s, t, px, py, (f & c[2]) != 0);
    }

    canvas_unclip(cv);
    canvas_mark_dirty(cv, X0, Y0, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *, float, float) {
    slant_view *v = V(pv);
    const slant_state *s = S(ps);
    const int w = s->w, h = s->h, t = v->tile, tw = w + 2;
    canvas_set_status(cv, status_text(s));

    int32_t *want = v->wanted;
    // The flags are built afresh from the position at each call; the comparison with drawn at the
    // end decides what is painted.
    std::memset(want, 0, sizeof(int32_t) * static_cast<size_t>(tw) * (h + 2));
    // Tiles are addressed from -1 to w and -1 to h, so the squares of the grid can mark their
    // right and lower neighbours, and the points all four tiles around them, without a bounds
    // test.
    auto tile = [&](int x, int y) -> int32_t & { return want[(x + 1) + tw * (y + 1)]; };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int d = s->diagonals[x + w * y];
            const bool loop = (s->errors[x + (w + 1) * y] & SLANT_ERR_LOOP) != 0;
            if (d < 0) {
                tile(x, y) |= F_BACK;
                // A '\' ends at its bottom-right corner, which is the bottom-left of the tile to
                // the right, the top-right of the tile below and the top-left of the tile between
                // them. Each has a pixel of the line to show.
                tile(x + 1, y) |= F_LEFT_BOTTOM;
                tile(x, y + 1) |= F_TOP_RIGHT;
                tile(x + 1, y + 1) |= F_CORNER;
                if (loop) {
                    // The square's own tile gets the loop bits for the corner pixels its line
                    // covers; otherwise draw_tile would paint them in the ordinary colour over the
                    // line's ends.
                    tile(x, y) |= F_LOOP | (F_LEFT_TOP << 1) | (F_TOP_LEFT << 1) | (F_CORNER << 1);
                    tile(x + 1, y) |= F_LEFT_BOTTOM << 1;
                    tile(x, y + 1) |= F_TOP_RIGHT << 1;
                    tile(x + 1, y + 1) |= F_CORNER << 1;
                }
            } else if (d > 0) {
                tile(x, y) |= F_SLASH;
                // The upper end of a '/' lies at the top-left corner of the tile to the right, the
                // lower end at the top-left corner of the tile below.
                tile(x + 1, y) |= F_LEFT_TOP | F_CORNER;
                tile(x, y + 1) |= F_TOP_LEFT | F_CORNER;
                if (loop) {
                    tile(x, y) |= F_LOOP | (F_LEFT_BOTTOM << 1) | (F_TOP_RIGHT << 1);
                    tile(x + 1, y) |= (F_LEFT_TOP << 1) | (F_CORNER << 1);
                    tile(x, y + 1) |= (F_TOP_LEFT << 1) | (F_CORNER << 1);
                }
            }
        }
    for (int y = 0; y <= h; y++)
        for (int x = 0; x <= w; x++) {
            if (!(s->errors[x + (w + 1) * y] & SLANT_ERR_CLUE)) continue;
            // A circle is cut into quarters by four tiles, so all four get the mark; a change of
            // its state then repaints the whole circle.
            tile(x - 1, y - 1) |= F_CLUE_BR;
            tile(x, y - 1) |= F_CLUE_BL;
            tile(x - 1, y) |= F_CLUE_TR;
            tile(x, y) |= F_CLUE_TL;
        }

    for (int y = -1; y <= h; y++)
        for (int x = -1; x <= w; x++) {
            const int i = (x + 1) + tw * (y + 1);
            if (v->drawn[i] == want[i]) continue;
            draw_tile(cv, s, t, x, y, want[i]);
            // Recorded only after the tile has been painted, so drawn keeps matching what is on
            // the canvas.
            v->drawn[i] = want[i];
        }
}

}  // namespace

bool slant_swap_setting_read() { return swap_setting >= 0; }

// The entries are matched to the fields of puzzle_ops by position alone, so they must stay in the
// order in which the struct declares them.
const puzzle_ops slant = {
    "Slant",                // title
    "games.slant",          // help_key
    "slant",                // short_key
    rules,                  // rules_text
    params_default,         //
    preset_at,              //
    nullptr,                // preset_tree
    params_parse,           //
    params_format,          //
    record_free,            // params_free
    record_copy<slant_params, puzzle_params>,  // params_copy
    1,                      // has_settings
    settings_form,          //
    settings_apply,         //
    params_check,           //
    desc_generate,          //
    desc_check,             //
    state_create,           //
    state_copy,             //
    state_free,             //
    1,                      // has_solver
    solve_move,             //
    0,                      // has_text_form
    nullptr,                // text_form_ready
    nullptr,                // text_form
    ui_create,              //
    record_free,            // ui_free
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    nullptr,                // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,          //
    move_apply,             //
    TILE_PREFERRED,         // tile_size_preferred
    size_for_tile,          //
    view_set_tile,          //
    colour_table,           //
    view_create,            //
    view_free,              //
    view_redraw,            //
    puzzle_no_duration,     // anim_duration
    puzzle_no_duration,     // flash_duration
    nullptr,                // cursor_box
    nullptr,                // key_lit
    outcome,                //
    0,                      // reserved
    nullptr,                // print_extent
    nullptr,                // print_draw
    1,                      // wants_status_line
    0,                      // is_clocked
    puzzle_timing_running,  // game_timing_state
    PF_ALT_BUTTON,          // behaviour_flags
};
