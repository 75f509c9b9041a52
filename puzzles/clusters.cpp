// Clusters: a shading puzzle on a rectangular grid.  Every cell is light or
// dark; a dotted cell has exactly one orthogonal neighbour of its own shade,
// every other cell at least two.
#include "puzzles/clusters.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

const int MAX_CELLS = 150;

struct clusters_params {
    int w, h;
};

struct clusters_ui {
    int cx, cy;
    bool cursor_visible;
    int *stroke;       // room for `capacity` cell indices
    int capacity;
    int stroke_shade;  // -1 when no stroke is under way
    int stroke_count;
};

struct clusters_view {
    int tile;
    unsigned char *drawn;  // display value last drawn per cell; 0xff: never
};

constexpr record_cast<clusters_params, puzzle_params> P;
constexpr record_cast<clusters_state, puzzle_state> S;
constexpr record_cast<clusters_ui, puzzle_ui> U;
constexpr record_cast<clusters_view, puzzle_view> V;

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Clusters is played on a rectangular grid of squares. Every square is to "
    "be shaded, either light or dark.\n\n"
    "Some squares carry a dot from the start; their shade is given and cannot "
    "be changed. A dotted square must touch exactly one square of its own "
    "shade, counting only the squares directly above, below, left and right "
    "of it. Every square without a dot must touch at least two squares of its "
    "own shade in the same way. So the shades fall into clusters: each dotted "
    "square sits at the end of a chain, and no plain square is left alone or "
    "at a dead end.\n\n"
    "Tap a square to make it dark, tap a dark square to make it light and a "
    "light square to clear it again. A long tap goes round the other way: "
    "empty to light, light to dark, dark to empty. Drag on from the first "
    "square over others to give them all the shade the first one takes. "
    "Squares that break a rule are marked with a grey frame. The puzzle is "
    "solved when every square is shaded and no rule is broken.";

puzzle_params *params_new(int w, int h) {
    clusters_params *p = record_new<clusters_params>();
    p->w = w;
    p->h = h;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(7, 7); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[] = {5, 7, 8, 9, 10};
    if (i < 0 || i >= 5) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d", sizes[i], sizes[i]);
    *title = dup_string(buf);
    *params = params_new(sizes[i], sizes[i]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    clusters_params *p = P(pp);
    p->w = decimal_value(text);
    const char *s = text;
    while (*s && std::isdigit(static_cast<unsigned char>(*s))) s++;
    if (*s == 'x')
        p->h = decimal_value(s + 1);
    else
        p->h = p->w;
}

char *params_format(const puzzle_params *pp, bool) { return grid_size_text(P(pp)->w, P(pp)->h); }

option_item *settings_form(const puzzle_params *pp) { return grid_size_form(P(pp)->w, P(pp)->h); }

puzzle_params *settings_apply(const option_item *items) {
    return params_new(items[0].text ? decimal_value(items[0].text) : 0,
                      items[1].text ? decimal_value(items[1].text) : 0);
}

// Sizes on which no clue set the generator can make is ever solved: every
// attempt fails, so generation would never end.
bool size_never_generates(int w, int h) {
    return (w == 1 && h == 2) || (w == 2 && h == 1) || (w == 2 && h == 2);
}

const char *params_check(const puzzle_params *pp, bool) {
    const clusters_params *p = P(pp);
    if (p->w < 1 || p->h < 1) return "Width and height must be at least 1";
    int64_t n = static_cast<int64_t>(p->w) * p->h;
    if (n > MAX_CELLS) return "Puzzle is too large";
    if (n < 2) return "Puzzle is too small";
    if (size_never_generates(p->w, p->h)) return "Puzzle is too small";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

clusters_state *state_new(int w, int h) {
    clusters_state *s = static_cast<clusters_state *>(safe_malloc(sizeof(clusters_state)));
    s->w = w;
    s->h = h;
    s->cells = static_cast<unsigned char *>(safe_malloc(static_cast<size_t>(w) * h));
    std::memset(s->cells, 0, static_cast<size_t>(w) * h);
    s->completed = 0;
    s->auto_solved = 0;
    return s;
}

clusters_state *state_dup(const clusters_state *s) {
    clusters_state *t = state_new(s->w, s->h);
    std::memcpy(t->cells, s->cells, static_cast<size_t>(s->w) * s->h);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(clusters_state *s) {
    if (!s) return;
    safe_free(s->cells);
    safe_free(s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Checker and solver

int clusters_neighbour_tally(const clusters_state *s, int x, int y, int shade, int *same,
                             int *other, int *empty) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    int v = s->cells[y * s->w + x] & CLUSTERS_SHADE;
    if (v == shade)
        (*same)++;
    else if (v == CLUSTERS_EMPTY)
        (*empty)++;
    else
        (*other)++;
    return 1;
}

namespace {

// Whether a filled cell breaks its rule, from the tally of its n neighbours:
// none of its shade and none empty, a dot with more than one partner, or a
// plain cell that can reach at most one.
bool rule_broken(bool dot, int same, int other, int n) {
    if (other == n) return true;
    if (dot) return same > 1;
    return other == n - 1;
}

bool cell_in_error(const clusters_state *s, int x, int y) {
    const unsigned char c = s->cells[y * s->w + x];
    const int shade = c & CLUSTERS_SHADE;
    int same = 0, other = 0, empty = 0;
    int n = clusters_neighbour_tally(s, x - 1, y, shade, &same, &other, &empty);
    n += clusters_neighbour_tally(s, x + 1, y, shade, &same, &other, &empty);
    n += clusters_neighbour_tally(s, x, y - 1, shade, &same, &other, &empty);
    n += clusters_neighbour_tally(s, x, y + 1, shade, &same, &other, &empty);
    return rule_broken(c & CLUSTERS_DOT, same, other, n);
}

// The solver tries every empty cell both ways, again and again, and each
// try would cost a full check.  It keeps instead, for every cell, whether it
// breaks its rule, and counts of such cells and of empty ones, so that the
// answer of a check is known at once, and it judges a try from the cells
// around it without writing it.  The error marks in the grid are left alone
// while it works and are put right when it ends (see clusters_solve).
//
// Two facts let a trial, whose grid is thrown away afterwards, take a
// shorter road to the same answer.  A broken rule stays broken while empty
// cells are filled (other shades and partners only grow in number), so a
// shade that breaks a rule in some grid breaks one in every grid that fills
// in more of it.  Hence the deductions of the single passes lead, in
// whatever order they are made, either to an error or to one and the same
// grid in which no empty cell can be settled: a trial may stop at the first
// error, and may look again only at cells near each change.
struct solver {
    clusters_state *s;
    int n;
    // Neighbours of cell i: nb[nb_at[i] .. nb_at[i + 1]); the cells within
    // two steps, whose tries a change at i can affect: near[near_at[i] ..].
    std::vector<int> nb_at, nb, near_at, near;
    std::vector<unsigned char> err;
    int nerr, nempty;
    std::vector<int> queue;
    std::vector<unsigned char> queued;

    explicit solver(clusters_state *st)
        : s(st), n(st->w * st->h), nb_at(n + 1), near_at(n + 1), err(n), nerr(0), nempty(0),
          queued(n) {
        const int w = s->w, h = s->h;
        for (int i = 0; i < n; i++) {
            const int x = i % w, y = i / w;
            nb_at[i] = static_cast<int>(nb.size());
            if (x > 0) nb.push_back(i - 1);
            if (x < w - 1) nb.push_back(i + 1);
            if (y > 0) nb.push_back(i - w);
            if (y < h - 1) nb.push_back(i + w);
            near_at[i] = static_cast<int>(near.size());
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++) {
                    const int d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
                    if (d == 0 || d > 2 || x + dx < 0 || x + dx >= w || y + dy < 0 || y + dy >= h)
                        continue;
                    near.push_back(i + dy * w + dx);
                }
        }
        nb_at[n] = static_cast<int>(nb.size());
        near_at[n] = static_cast<int>(near.size());
        for (int i = 0; i < n; i++) {
            if (!(s->cells[i] & CLUSTERS_SHADE)) nempty++;
            refresh(i);
        }
    }

    bool filled(int i) const { return (s->cells[i] & CLUSTERS_SHADE) != 0; }

    // Whether cell i, filled, breaks its rule in the grid as it stands.
    bool breaks(int i) const {
        const unsigned char c = s->cells[i];
        const int shade = c & CLUSTERS_SHADE;
        int same = 0, other = 0;
        for (int k = nb_at[i]; k < nb_at[i + 1]; k++) {
            const int v = s->cells[nb[k]] & CLUSTERS_SHADE;
            if (v == shade)
                same++;
            else if (v)
                other++;
        }
        return rule_broken(c & CLUSTERS_DOT, same, other, nb_at[i + 1] - nb_at[i]);
    }

    void refresh(int i) {
        const unsigned char e = filled(i) && breaks(i);
        nerr += e - err[i];
        err[i] = e;
    }

    // Writes the whole cell byte, as a move or deduction does.
    void set(int i, unsigned char v) {
        nempty += !(v & CLUSTERS_SHADE) - !filled(i);
        s->cells[i] = v;
        refresh(i);
        for (int k = nb_at[i]; k < nb_at[i + 1]; k++) refresh(nb[k]);
    }

    // What clusters_check would answer now.
    int result() const { return nerr ? 2 : nempty ? 1 : 0; }

    // Whether a check would find an error with the empty cell i given
    // shade v; the grid is left as it was.
    bool try_breaks(int i, unsigned char v) {
        int around = 0;
        for (int k = nb_at[i]; k < nb_at[i + 1]; k++) around += err[nb[k]];
        if (nerr - around > 0) return true;
        const unsigned char old = s->cells[i];
        s->cells[i] = v;
        bool bad = breaks(i);
        for (int k = nb_at[i]; k < nb_at[i + 1] && !bad; k++)
            bad = filled(nb[k]) && breaks(nb[k]);
        s->cells[i] = old;
        return bad;
    }

    // Settles the empty cell i when one shade breaks a rule at once: it
    // takes the other.  Returns whether it did.
    bool settle(int i) {
        if (try_breaks(i, CLUSTERS_LIGHT)) {
            set(i, CLUSTERS_DARK);
            return true;
        }
        if (try_breaks(i, CLUSTERS_DARK)) {
            set(i, CLUSTERS_LIGHT);
            return true;
        }
        return false;
    }

    struct saved {
        std::vector<unsigned char> cells, err;
        int nerr, nempty;
    };
    void save(saved &b) const {
        b.cells.assign(s->cells, s->cells + n);
        b.err = err;
        b.nerr = nerr;
        b.nempty = nempty;
    }
    void restore(const saved &b) {
        std::copy(b.cells.begin(), b.cells.end(), s->cells);
        err = b.err;
        nerr = b.nerr;
        nempty = b.nempty;
    }

    // The single passes of a trial: every empty cell is looked at, and
    // again whenever a cell near it is settled.  2 at the first error.
    int propagate() {
        if (nerr) return 2;
        queue.clear();
        for (int i = 0; i < n; i++)
            if (!filled(i)) queue.push_back(i), queued[i] = 1;
        for (size_t q = 0; q < queue.size(); q++) {
            const int i = queue[q];
            queued[i] = 0;
            if (filled(i) || !settle(i)) continue;
            if (nerr) {
                for (size_t r = q + 1; r < queue.size(); r++) queued[queue[r]] = 0;
                return 2;
            }
            for (int k = near_at[i]; k < near_at[i + 1]; k++) {
                const int j = near[k];
                if (!filled(j) && !queued[j]) queue.push_back(j), queued[j] = 1;
            }
        }
        return result();
    }

    // The solver's passes, in their order: the grid a caller gets back is
    // the one they leave.  A trial (see above) answers the same but may
    // leave another grid.
    int run(int depth, bool trial) {
        for (;;) {
            if (trial) {
                const int r = propagate();
                if (r != 1) return r;
            } else {
                const int r = result();
                if (r != 1) return r;
                // Single pass; a deduction holds for the rest of the pass.
                bool changed = false;
                for (int i = 0; i < n; i++)
                    if (!filled(i)) changed |= settle(i);
                if (changed) continue;
            }
            if (depth <= 0) return 1;

            // Trial pass: a shade from which the shallower solver runs into
            // an error settles the cell the other way.  Each trial starts
            // from, and returns to, the grid as it stands.
            saved before;
            bool changed = false;
            for (int i = 0; i < n; i++) {
                if (filled(i)) continue;
                save(before);
                set(i, CLUSTERS_LIGHT);
                int t = run(depth - 1, true);
                restore(before);
                if (t == 2) {
                    set(i, CLUSTERS_DARK);
                    changed = true;
                    continue;
                }
                set(i, CLUSTERS_DARK);
                t = run(depth - 1, true);
                restore(before);
                if (t == 2) {
                    set(i, CLUSTERS_LIGHT);
                    changed = true;
                }
            }
            if (!changed) return 1;
        }
    }
};

}  // namespace

int clusters_check(clusters_state *s) {
    int r = 0;
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            unsigned char &c = s->cells[y * s->w + x];
            if (!(c & CLUSTERS_SHADE)) {
                if (r == 0) r = 1;
                continue;
            }
            if (cell_in_error(s, x, y)) {
                c |= CLUSTERS_ERROR;
                r = 2;
            } else {
                c &= ~CLUSTERS_ERROR;
            }
        }
    }
    return r;
}

// The error marks are part of the grid a caller sees (the generator compares
// whole cell bytes).  Every pass ends on a check of the grid it leaves, or on
// a check that found no error in a grid that fills in more of it, which
// leaves no mark either: so they are the marks of a check of the final grid.
int clusters_solve(clusters_state *s, int depth) {
    solver sv(s);
    const int r = sv.run(depth, false);
    clusters_check(s);
    return r;
}

namespace {

// ---------------------------------------------------------------------------
// Descriptions

// Letters 'a'-'y' and 'A'-'Y' count the blanks before a dot and the dot;
// 'z' and 'Z' stand for 25 blanks.  Returns 0 for any other character.
int letter_span(char c) {
    if (c == 'z' || c == 'Z') return 25;
    if (c >= 'a' && c <= 'y') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Y') return c - 'A' + 1;
    return 0;
}

char *desc_write(const clusters_state *s) {
    const int n = s->w * s->h;
    std::string out;
    int run = 0;
    for (int i = 0; i <= n; i++) {
        int v = i < n ? s->cells[i] : -1;
        if (i == n || v == (CLUSTERS_DOT | CLUSTERS_LIGHT) || v == (CLUSTERS_DOT | CLUSTERS_DARK)) {
            bool dark = v == (CLUSTERS_DOT | CLUSTERS_DARK);
            while (run > 24) {
                out += dark ? 'Z' : 'z';
                run -= 25;
            }
            out += static_cast<char>((dark ? 'A' : 'a') + run);
            run = 0;
        } else {
            run++;
        }
    }
    return dup_string(out.c_str());
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int n = P(pp)->w * P(pp)->h;
    int total = 0;
    for (const char *c = desc; *c; c++) {
        int span = letter_span(*c);
        if (!span) return "Description contains invalid characters";
        // Held just above the limit: a longer text cannot overflow the sum.
        total += span;
        if (total > n + 1) total = n + 2;
    }
    if (total <= n) return "Description too short";
    if (total > n + 1) return "Description too long";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    clusters_state *s = state_new(P(pp)->w, P(pp)->h);
    const int n = s->w * s->h;
    int p = 0;
    for (const char *c = desc; *c && p <= n; c++) {
        if (*c == 'z' || *c == 'Z') {
            p += 25;
        } else if ((*c >= 'a' && *c <= 'y') || (*c >= 'A' && *c <= 'Y')) {
            bool dark = *c <= 'Y';
            p += *c - (dark ? 'A' : 'a');
            if (p < n) s->cells[p] = CLUSTERS_DOT | (dark ? CLUSTERS_DARK : CLUSTERS_LIGHT);
            p++;
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// ---------------------------------------------------------------------------
// Generator

// The number of orthogonal neighbours of cell i that have its shade.
int same_neighbours(const clusters_state *s, int i) {
    const int w = s->w, x = i % w, y = i / w;
    const int shade = s->cells[i] & CLUSTERS_SHADE;
    int same = 0;
    if (x > 0 && (s->cells[i - 1] & CLUSTERS_SHADE) == shade) same++;
    if (x < w - 1 && (s->cells[i + 1] & CLUSTERS_SHADE) == shade) same++;
    if (y > 0 && (s->cells[i - w] & CLUSTERS_SHADE) == shade) same++;
    if (y < s->h - 1 && (s->cells[i + w] & CLUSTERS_SHADE) == shade) same++;
    return same;
}

// One attempt on the coloured grid: repair, clues, pair removal and the
// solver.  True when the solver filled the grid.
bool attempt_clues(clusters_state *s, unsigned char *counts) {
    const int w = s->w, h = s->h, n = w * h;

    // Repair: switch the shade of each cell that has no neighbour of its
    // own shade, lowest index first.  A switched cell gains partners and
    // isolates nobody (its neighbours all had the other shade), so one
    // forward scan finds the same cells as rescanning from the start.
    for (int i = 0; i < n; i++) counts[i] = static_cast<unsigned char>(same_neighbours(s, i));
    for (int i = 0; i < n; i++) {
        if (counts[i]) continue;
        s->cells[i] ^= CLUSTERS_SHADE;
        const int x = i % w, y = i / w;
        counts[i] = static_cast<unsigned char>(same_neighbours(s, i));
        if (x > 0) counts[i - 1] = static_cast<unsigned char>(same_neighbours(s, i - 1));
        if (x < w - 1) counts[i + 1] = static_cast<unsigned char>(same_neighbours(s, i + 1));
        if (y > 0) counts[i - w] = static_cast<unsigned char>(same_neighbours(s, i - w));
        if (y < h - 1) counts[i + w] = static_cast<unsigned char>(same_neighbours(s, i + w));
    }

    // Cells with exactly one partner become the clues.
    for (int i = 0; i < n; i++) {
        if (counts[i] == 1)
            s->cells[i] |= CLUSTERS_DOT;
        else
            s->cells[i] = 0;
    }

    // Two touching dots of one shade only partner each other: drop both.
    // Whole bytes are compared, error marks included.
    for (int k = 0; k < n; k++) {
        if (k % w != 0 && (s->cells[k] & CLUSTERS_DOT) && s->cells[k - 1] == s->cells[k])
            s->cells[k] = s->cells[k - 1] = 0;
        else if (k >= w && (s->cells[k] & CLUSTERS_DOT) && s->cells[k - w] == s->cells[k])
            s->cells[k] = s->cells[k - w] = 0;
    }

    return clusters_solve(s, 1) == 0;
}

// Attempts carry over what the last one left (solved cells, clues and
// errors); only empty cells are coloured anew, except on every hundredth
// attempt, which colours the whole grid afresh.
char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int n = P(pp)->w * P(pp)->h;
    clusters_state *s = state_new(P(pp)->w, P(pp)->h);
    unsigned char *counts = static_cast<unsigned char *>(safe_malloc(n));
    // An attempt is a function of the grid it has coloured, and on grids
    // that defeat the solver the attempts often come back to the same few
    // coloured grids until the next fresh colouring.  What each of them led
    // to is kept, so that a repeat costs only the lookup.
    std::map<std::string, std::string> failed;
    for (int attempt = 0;; attempt++) {
        const bool fresh = attempt > 0 && attempt % 100 == 0;
        if (fresh) failed.clear();
        for (int i = 0; i < n; i++)
            if (fresh || s->cells[i] == 0)
                s->cells[i] = rng_below(r, 2) == 0 ? CLUSTERS_DARK : CLUSTERS_LIGHT;

        std::string coloured(reinterpret_cast<const char *>(s->cells), n);
        auto known = failed.find(coloured);
        if (known != failed.end()) {
            std::memcpy(s->cells, known->second.data(), n);
            continue;
        }
        if (attempt_clues(s, counts)) break;
        failed.emplace(std::move(coloured), std::string(reinterpret_cast<const char *>(s->cells), n));
    }
    char *desc = desc_write(s);
    safe_free(counts);
    state_release(s);
    return desc;
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *cs, const char *move) {
    clusters_state *s = state_dup(S(cs));
    const int n = s->w * s->h;
    s->completed = 0;
    s->auto_solved = 0;
    const char *p = move;
    while (*p) {
        char c = *p++;
        if (c == 'S') {
            for (int i = 0; i < n; i++) {
                unsigned char v;
                switch (p[i]) {
                case '1': v = CLUSTERS_DARK; break;
                case '0': v = CLUSTERS_LIGHT; break;
                case '-': v = CLUSTERS_EMPTY; break;
                default: state_release(s); return nullptr;  // also the end of the text
                }
                if (!(s->cells[i] & CLUSTERS_DOT)) s->cells[i] = v;
            }
            p += n;
            s->auto_solved = 1;
        } else {
            int i;
            if (!decimal_read(&p, &i) || i < 0 || i >= n || (c != 'A' && c != 'B' && c != 'C')) {
                state_release(s);
                return nullptr;
            }
            if (!(s->cells[i] & CLUSTERS_DOT))
                s->cells[i] = c == 'A' ? CLUSTERS_LIGHT : c == 'B' ? CLUSTERS_DARK : CLUSTERS_EMPTY;
        }
        while (*p && *p != ';') p++;
        if (*p == ';') p++;
    }
    s->completed = clusters_check(s) == 0;
    return S.opaque(s);
}

char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *, const char **error) {
    clusters_state *s = state_dup(S(s0));
    const int n = s->w * s->h;
    clusters_solve(s, 1);
    if (clusters_check(s) == 2) {
        state_release(s);
        if (error) *error = "Puzzle is invalid.";
        return nullptr;
    }
    char *move = static_cast<char *>(safe_malloc(static_cast<size_t>(n) + 2));
    move[0] = 'S';
    for (int i = 0; i < n; i++) {
        int shade = s->cells[i] & CLUSTERS_SHADE;
        move[i + 1] = shade == CLUSTERS_DARK ? '1' : shade == CLUSTERS_LIGHT ? '0' : '-';
    }
    move[n + 1] = '\0';
    state_release(s);
    return move;
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *ps) {
    const clusters_state *s = S(ps);
    clusters_ui *ui = static_cast<clusters_ui *>(safe_malloc(sizeof(clusters_ui)));
    ui->cx = ui->cy = 0;
    ui->cursor_visible = false;
    ui->capacity = s->w * s->h;
    ui->stroke = safe_array<int>(ui->capacity);
    ui->stroke_shade = -1;
    ui->stroke_count = 0;
    return U.opaque(ui);
}

void ui_free(puzzle_ui *u) {
    if (!u) return;
    safe_free(U(u)->stroke);
    safe_free(u);
}

bool stroke_lists(const clusters_ui *ui, int i) {
    for (int k = 0; k < ui->stroke_count; k++)
        if (ui->stroke[k] == i) return true;
    return false;
}

void append_item(std::string &move, char letter, int i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%d;", letter, i);
    move += buf;
}

// The letter that gives a cell this shade.
char shade_letter(int shade) {
    return shade == CLUSTERS_LIGHT ? 'A' : shade == CLUSTERS_DARK ? 'B' : 'C';
}

// Whether the cell byte v already has what the letter sets.
bool letter_holds(char letter, int v) {
    switch (letter) {
    case 'A': return (v & CLUSTERS_LIGHT) != 0;
    case 'B': return (v & CLUSTERS_DARK) != 0;
    default: return (v & CLUSTERS_SHADE) == 0;
    }
}

char *move_text(const std::string &move) {
    return move.empty() ? ui_update() : dup_string(move.c_str());
}

char *single_item(char letter, int i) {
    std::string move;
    append_item(move, letter, i);
    return dup_string(move.c_str());
}

// The cells start half a tile in from the area's top-left corner.
grid_geometry geometry(int w, int h, int tile) { return {w, h, tile, tile / 2}; }

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button_in, bool) {
    const clusters_state *s = S(ps);
    clusters_ui *ui = U(pu);
    const int tile = V(pv)->tile;
    const int button = button_in & ~INPUT_MOD_MASK;
    const int w = s->w, h = s->h;

    if (input_is_press(button)) {
        ui->stroke_shade = -1;
        ui->stroke_count = 0;
    }

    if (input_is_press(button) || input_is_drag(button)) {
        // Without a tile size nothing is on screen to point at.
        int cx, cy;
        if (!geometry(w, h, tile).cell_at(x, y, &cx, &cy)) return nullptr;
        ui->cursor_visible = false;
        const int i = cy * w + cx;
        const int v = s->cells[i];

        if (input_is_press(button)) {
            int shade;
            if (button == INPUT_PRESS_PRIMARY)
                shade = (v & CLUSTERS_DARK) ? CLUSTERS_LIGHT
                        : (v & CLUSTERS_LIGHT) ? CLUSTERS_EMPTY : CLUSTERS_DARK;
            else if (button == INPUT_PRESS_SECONDARY)
                shade = (v & CLUSTERS_LIGHT) ? CLUSTERS_DARK
                        : (v & CLUSTERS_DARK) ? CLUSTERS_EMPTY : CLUSTERS_LIGHT;
            else
                shade = CLUSTERS_EMPTY;
            ui->stroke_shade = shade;
            if (!(shade == CLUSTERS_EMPTY && (v & CLUSTERS_SHADE) == 0))
                ui->stroke[ui->stroke_count++] = i;
            return ui_update();
        }

        // Drag.
        if (ui->stroke_shade < 0) return nullptr;
        if (ui->stroke_shade == CLUSTERS_EMPTY && (v & CLUSTERS_SHADE) == 0) return nullptr;
        if (v & ui->stroke_shade) return nullptr;
        if (stroke_lists(ui, i) || ui->stroke_count >= ui->capacity) return nullptr;
        ui->stroke[ui->stroke_count++] = i;
        return ui_update();
    }

    if (input_is_release(button)) {
        if (ui->stroke_count <= 0) return nullptr;
        const char letter = shade_letter(ui->stroke_shade);
        std::string move;
        for (int k = 0; k < ui->stroke_count; k++) {
            const int i = ui->stroke[k];
            if (!(s->cells[i] & CLUSTERS_DOT)) append_item(move, letter, i);
        }
        ui->stroke_count = 0;
        return move_text(move);
    }

    if (input_is_cursor(button)) {
        const int from = ui->cy * w + ui->cx;
        cursor_step(button, &ui->cx, &ui->cy, w, h, false);
        ui->cursor_visible = true;
        const int to = ui->cy * w + ui->cx;
        const bool m1 = button_in & INPUT_MOD_1, m2 = button_in & INPUT_MOD_2;
        if (!m1 && !m2) return ui_update();
        const char letter = m1 && m2 ? 'C' : m1 ? 'B' : 'A';
        std::string move;
        auto paint = [&](int i) {
            const int v = s->cells[i];
            if (!(v & CLUSTERS_DOT) && !letter_holds(letter, v)) append_item(move, letter, i);
        };
        paint(from);
        if (to != from) paint(to);
        return move_text(move);
    }

    if (!ui->cursor_visible) return nullptr;
    const int i = ui->cy * w + ui->cx;
    const int v = s->cells[i];
    if (v & CLUSTERS_DOT) return nullptr;
    char letter;
    switch (button) {
    case '0':
    case '2': letter = 'A'; break;
    case '1': letter = 'B'; break;
    case 8: letter = 'C'; break;
    case INPUT_SELECT:
        letter = (v & CLUSTERS_DARK) ? 'A' : (v & CLUSTERS_LIGHT) ? 'C' : 'B';
        return single_item(letter, i);
    case INPUT_SELECT_ALT:
        letter = (v & CLUSTERS_LIGHT) ? 'B' : (v & CLUSTERS_DARK) ? 'C' : 'A';
        return single_item(letter, i);
    default: return nullptr;
    }
    if (letter_holds(letter, v)) return nullptr;
    return single_item(letter, i);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_LIGHT,
    COL_DARK,
    COL_DOT,
    COL_DOT_ON_DARK,
    COL_ERROR,
    COL_CURSOR,
    NCOLOURS
};

const int CURSOR_SHOWN = 16;

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, tile, tile, w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float rgb[NCOLOURS][3] = {
        {1.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f}, {0.75f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.25f},
        {0.0f, 0.0f, 0.0f},    {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f},    {0.5f, 0.5f, 0.5f},
    };
    return colour_table_copy(rgb, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const clusters_state *s = S(ps);
    clusters_view *v = static_cast<clusters_view *>(safe_malloc(sizeof(clusters_view)));
    v->tile = 0;
    v->drawn = static_cast<unsigned char *>(safe_malloc(static_cast<size_t>(s->w) * s->h));
    std::memset(v->drawn, 0xff, static_cast<size_t>(s->w) * s->h);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *v) {
    if (!v) return;
    safe_free(V(v)->drawn);
    safe_free(v);
}

void draw_cell(canvas *cv, int t, int b, int cx, int cy, int display) {
    const int x = b + cx * t, y = b + cy * t;
    canvas_mark_dirty(cv, x, y, t, t);
    canvas_fill_rect(cv, x, y, t, t, COL_GRID);
    const int shade = display & CLUSTERS_SHADE;
    canvas_fill_rect(cv, x, y, t - 1, t - 1,
                     shade == CLUSTERS_DARK ? COL_DARK
                     : shade == CLUSTERS_LIGHT ? COL_LIGHT : COL_BACKGROUND);
    if (display & CLUSTERS_DOT) {
        const int colour = shade == CLUSTERS_DARK ? COL_DOT_ON_DARK : COL_DOT;
        canvas_circle(cv, static_cast<int>(b + (cx + 0.5) * t), static_cast<int>(b + (cy + 0.5) * t),
                      t / 5, colour, colour);
    }
    if (display & CLUSTERS_ERROR) {
        const int e = t / 20, k = t / 7, L = t - 1 - 2 * e;
        canvas_fill_rect(cv, x + e, y + e, L, k, COL_ERROR);
        canvas_fill_rect(cv, x + e, y + e, k, L, COL_ERROR);
        canvas_fill_rect(cv, x + e, y + t - 1 - e - k, L, k, COL_ERROR);
        canvas_fill_rect(cv, x + t - 1 - e - k, y + e, k, L, COL_ERROR);
    }
    if (display & CURSOR_SHOWN) {
        const int c = t / 12;
        canvas_fill_rect(cv, x, y, c, t - 1, COL_CURSOR);
        canvas_fill_rect(cv, x, y, t - 1, c, COL_CURSOR);
        canvas_fill_rect(cv, x + t - 1 - c, y, c, t - 1, COL_CURSOR);
        canvas_fill_rect(cv, x, y + t - 1 - c, t - 1, c, COL_CURSOR);
    }
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    clusters_view *v = V(pv);
    const clusters_state *s = S(ps);
    const clusters_ui *ui = U(pu);
    const int t = v->tile, b = t / 2, w = s->w, h = s->h;

    // A solve move counts as the solver's even where it leaves squares open.
    canvas_set_status(cv, s->auto_solved ? STATUS_AUTO_SOLVED
                          : s->completed ? STATUS_COMPLETED
                                         : "");
    if (v->drawn[0] == 0xff)
        canvas_fill_rect(cv, b - t / 10, b - t / 10, w * t + 2 * (t / 10) - 1,
                         h * t + 2 * (t / 10) - 1, COL_GRID);

    for (int cy = 0; cy < h; cy++) {
        for (int cx = 0; cx < w; cx++) {
            const int i = cy * w + cx;
            int display = s->cells[i];
            if (!(display & CLUSTERS_DOT) && ui->stroke_shade >= 0 && stroke_lists(ui, i))
                display = ui->stroke_shade;
            if (ui->cursor_visible && ui->cx == cx && ui->cy == cy) display += CURSOR_SHOWN;
            if (v->drawn[i] == display) continue;
            v->drawn[i] = static_cast<unsigned char>(display);
            draw_cell(cv, t, b, cx, cy, display);
        }
    }
}

}  // namespace

const puzzle_ops clusters = {
    "Clusters",         // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<clusters_params, puzzle_params>,  // params_copy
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
    ui_free,            //
    puzzle_no_ui_save,      // ui_save
    puzzle_no_ui_restore,   // ui_restore
    nullptr,                // key_list
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,      //
    move_apply,         //
    32,                 // tile_size_preferred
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
