// Vudi: a lights puzzle on grids of up to 9 x 9.  Each square's pattern
// (the squares flipping it changes) is part of the game: a cross, or a
// random set of nearby squares.  The solver finds the fewest flips by
// elimination over GF(2).
#include "puzzles/vudi.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/tree.h"
#include "puzzles/catalogue.h"

namespace {

// A 9 x 9 grid has 81 squares, so a solver row needs 81 columns plus one bit for the right-hand
// side. Those 82 bits fit in the 128 of bits128; a much larger side would need a wider row type.
const int MAX_SIDE = 9;
const int TILE_PREFERRED = 48;
// The solver tries every choice of its free columns while there are at most
// this many (a million choices, a few milliseconds); generated games have
// far fewer.
const int MAX_SEARCHED_FREE = 20;

enum { CROSSES = 0, RANDOM = 1 };

// The type steers desc_generate only. A position carries its whole matrix in the description, so
// once a game exists its squares' patterns no longer depend on this value.
struct vudi_params {
    int w, h;
    int type;
};

// Remembers what the canvas already shows, so that view_redraw can skip squares whose look has not
// changed. The view owns the drawn array, and view_free releases it.
struct vudi_view {
    int w, h;
    bool started;
    unsigned char *drawn;  // the flags drawn for each square, 255 for none
    int tile;
};

// Converters between the engine's opaque pointers and this puzzle's records: P(pp) gives the
// record, P.opaque(p) goes the other way.
constexpr record_cast<vudi_params, puzzle_params> P;
constexpr record_cast<vudi_state, puzzle_state> S;
constexpr record_cast<vudi_ui, puzzle_ui> U;
constexpr record_cast<vudi_view, puzzle_view> V;

const char rules[] =
    "The grid's squares are light or dark. Tap a square to flip it: it and "
    "some other squares change from light to dark or back. Each square shows "
    "in miniature the pattern of squares it changes.\n\n"
    "Make every square light at the same time.\n\n"
    "In Crosses mode a square changes itself and the squares beside it; in "
    "Random mode each square has a pattern of nearby squares of its own. Show "
    "solution frames the squares still to flip; tap them all to finish.";

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h, int type) {
    vudi_params *p = record_new<vudi_params>();
    p->w = w;
    p->h = h;
    p->type = type;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 5, CROSSES); }

// Indices 0 to 2 are Crosses and 3 to 5 Random, each at sides 3, 4 and 5. Index 4, for example,
// gives side 3 + 4 % 3 = 4 and type Random. An index outside the range returns false and leaves
// title and params untouched.
bool preset_at(int i, char **title, puzzle_params **params) {
    if (i < 0 || i >= 6) return false;
    const int side = 3 + i % 3, type = i < 3 ? CROSSES : RANDOM;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", side, side, type == CROSSES ? "Crosses" : "Random");
    *title = dup_string(buf);
    *params = params_new(side, side, type);
    return true;
}

// Text without a type letter, such as "5x5", leaves the type already in the record as it was. That
// is the form params_format writes when full is false.
void params_parse(puzzle_params *pp, const char *text) {
    vudi_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'r') p->type = RANDOM;
    if (*s == 'c') p->type = CROSSES;
}

// The type letter goes in only when full is set, because a description already spells out every
// pattern and needs just the grid's size to be read back.
char *params_format(const puzzle_params *pp, bool full) {
    const vudi_params *p = P(pp);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d%s", p->w, p->h,
                  full ? (p->type == RANDOM ? "r" : "c") : "");
    return dup_string(buf);
}

// The type choice sits at index 2. settings_apply reads the same positions back: 0 for the width,
// 1 for the height and 2 for the type.
option_item *settings_form(const puzzle_params *pp) {
    option_item *items = grid_size_form(P(pp)->w, P(pp)->h, 1);
    items[2] = {"Shape type", OPT_CHOICE, const_cast<char *>(":Crosses:Random"), P(pp)->type};
    return items;
}

// A missing text is read as an empty string rather than passed on as null. The sizes are not
// checked here; params_check does that.
puzzle_params *settings_apply(const option_item *items) {
    auto value = [&](int i) { return decimal_value(items[i].text ? items[i].text : ""); };
    return params_new(value(0), value(1), items[2].value == RANDOM ? RANDOM : CROSSES);
}

// Shared by params_check and desc_check, so that both refuse sizes the solver's fixed-width rows
// could not hold.
const char *size_error(int w, int h) {
    if (w < 1 || h < 1) return "Width and height must both be greater than zero";
    if (w > MAX_SIDE || h > MAX_SIDE) return "Width and height must both be smaller than ten";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool full) {
    const vudi_params *p = P(pp);
    if (const char *e = size_error(p->w, p->h)) return e;
    // Two squares have only one random matrix, both linked to both, and its
    // two patterns are equal: no random game of that size exists.
    if (full && p->type == RANDOM && p->w * p->h == 2)
        return "Random patterns need more than two squares";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generation

// A link that may be added to a random matrix: source square S may come to
// flip destination D.  in = how many patterns hold D, out = the size of S's
// pattern.
struct link {
    // in and out are copies of the running col_sum and row_sum, and all three trees sort by them.
    // They may change only while the link is out of the trees; otherwise the trees would no longer
    // be in order and later searches would miss links.
    int sx, sy, dx, dy;
    int in, out;
};

// Comparing instead of subtracting matters here: the search bounds hold INT_MIN and INT_MAX, with
// which a difference would overflow.
int compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The pick order: the least-linked destination first, then the smallest
// pattern.
int pick_order(const void *av, const void *bv) {
    // The coordinates only break ties. With them no two different links compare equal, so each has
    // a fixed place in the tree and the same random numbers lead to the same matrix.
    const link *a = static_cast<const link *>(av), *b = static_cast<const link *>(bv);
    if (int c = compare(a->in, b->in)) return c;
    if (int c = compare(a->out, b->out)) return c;
    if (int c = compare(a->sy, b->sy)) return c;
    if (int c = compare(a->sx, b->sx)) return c;
    if (int c = compare(a->dy, b->dy)) return c;
    return compare(a->dx, b->dx);
}

// The destination order: the links to one square lie together.
int dest_order(const void *av, const void *bv) {
    // in may come first without splitting a destination's links, because the candidates for one
    // square all carry the same in, that square's current col_sum.
    const link *a = static_cast<const link *>(av), *b = static_cast<const link *>(bv);
    if (int c = compare(a->in, b->in)) return c;
    if (int c = compare(a->dy, b->dy)) return c;
    if (int c = compare(a->dx, b->dx)) return c;
    if (int c = compare(a->out, b->out)) return c;
    if (int c = compare(a->sy, b->sy)) return c;
    return compare(a->sx, b->sx);
}

// The source order: the links from one square lie together.
int source_order(const void *av, const void *bv) {
    // The mirror of dest_order: the candidates of one source all carry its current row_sum in out,
    // so they stay next to each other.
    const link *a = static_cast<const link *>(av), *b = static_cast<const link *>(bv);
    if (int c = compare(a->out, b->out)) return c;
    if (int c = compare(a->sy, b->sy)) return c;
    if (int c = compare(a->sx, b->sx)) return c;
    if (int c = compare(a->in, b->in)) return c;
    if (int c = compare(a->dy, b->dy)) return c;
    return compare(a->dx, b->dx);
}

const int DX[4] = {1, 0, -1, 0};
const int DY[4] = {0, 1, 0, -1};

// The three orderings of the candidate links, over one pool of links (one
// per source and destination pair).
struct link_trees {
    // Each tree holds pointers to the same links, so a link has to enter and leave all three
    // together. insert and remove are the way to keep them in step.
    sorted_tree *pick, *dest, *source;
    link_trees()
        : pick(tree_new(pick_order)), dest(tree_new(dest_order)), source(tree_new(source_order)) {}
    ~link_trees() {
        tree_free(pick);
        tree_free(dest);
        tree_free(source);
    }
    link_trees(const link_trees &) = delete;
    link_trees &operator=(const link_trees &) = delete;
    void insert(link *l) {
        tree_insert(pick, l);
        tree_insert(dest, l);
        tree_insert(source, l);
    }
    void remove(link *l) {
        tree_remove(pick, l);
        tree_remove(dest, l);
        tree_remove(source, l);
    }
};

// A random matrix with 2 * (2n - w - h) links besides the squares
// themselves, as many as crosses have, each between squares within a 3 x 3
// neighbourhood and grown from a pattern's squares through orthogonal
// steps; the least-linked squares are linked first, so that the patterns'
// sizes and the times each square is flipped come out even.
void random_matrix(int w, int h, rng *rs, unsigned char *m) {
    // Row s of m is the pattern of square s: m[s * n + d] is 1 when flipping s changes d.
    // row_sum[s] is therefore the size of that pattern, and col_sum[d] the number of squares that
    // change d.
    const int n = w * h;
    // On a 3 x 3 grid this is 2 * (18 - 6) = 24: twelve pairs of neighbours, each linked both
    // ways, as in Crosses.
    const int links = 2 * (2 * n - w - h);
    std::vector<int> row_sum(static_cast<size_t>(n)), col_sum(static_cast<size_t>(n));
    // Sized once and never grown, because the trees keep pointers to its elements. The link from s
    // to d has its own slot, s * n + d.
    std::vector<link> pool(static_cast<size_t>(n) * n);
    std::vector<unsigned char> listed(static_cast<size_t>(n) * n);
    // Runs until an attempt gives n different patterns; there is no limit on the attempts. A size
    // whose patterns always coincide would never leave the loop, which is why params_check refuses
    // random grids of two squares.
    for (;;) {
        std::memset(m, 0, static_cast<size_t>(n) * n);
        std::fill(listed.begin(), listed.end(), 0);
        for (int i = 0; i < n; i++) {
            // Every square starts by flipping itself, so no generated pattern is empty and both
            // counts begin at 1.
            m[i * n + i] = 1;
            row_sum[static_cast<size_t>(i)] = col_sum[static_cast<size_t>(i)] = 1;
        }
        link_trees trees;
        // Offers S its link to (dx, dy) when that is a square near S and not
        // yet in its pattern.
        auto offer = [&](int sx, int sy, int dx, int dy) {
            if (dx < 0 || dx >= w || dy < 0 || dy >= h) return;
            // The limit is measured from the source, not from the square the pattern grew from.
            // However long a pattern keeps growing, it stays within one step of S, diagonals
            // included.
            if (dx - sx > 1 || sx - dx > 1 || dy - sy > 1 || sy - dy > 1) return;
            const int s = sy * w + sx, d = dy * w + dx;
            const size_t at = static_cast<size_t>(s) * n + d;
            // listed keeps a pair from entering the trees twice when several squares of the
            // pattern border the same destination. Its flag stays set after the link is chosen,
            // when m covers the pair as well.
            if (m[at] || listed[at]) return;
            listed[at] = 1;
            pool[at] = {sx, sy, dx, dy, col_sum[static_cast<size_t>(d)], row_sum[static_cast<size_t>(s)]};
            trees.insert(&pool[at]);
        };
        // At first only orthogonal neighbours are offered. A diagonal square becomes a candidate
        // once a square beside it has joined the pattern.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int k = 0; k < 4; k++) offer(x, y, x + DX[k], y + DY[k]);

        // The candidates can run out before the target is reached, so the count of the tree is
        // tested too.
        for (int made = 0; made < links && tree_count(trees.pick) > 0; made++) {
            // Among the least-linked candidates, one at random.
            const link *first = static_cast<const link *>(tree_at(trees.pick, 0));
            // The coordinates are set to INT_MAX so that the bound sorts after every link with the
            // same in and out as the first. The last link below it then ends the run of equals: if
            // it lies at index 5, rng_below(rs, 6) picks one of the six at indices 0 to 5.
            link bound = {INT_MAX, INT_MAX, INT_MAX, INT_MAX, first->in, first->out};
            int last = 0;
            tree_search(trees.pick, &bound, nullptr, REL_LT, &last);
            link *chosen = static_cast<link *>(tree_at(trees.pick, rng_below(rs, last + 1)));
            trees.remove(chosen);
            // A copy with the counts from before this step. The searches below need those old
            // values, because the remaining candidates still carry them.
            const link c = *chosen;
            const int s = c.sy * w + c.sx, d = c.dy * w + c.dx;
            m[s * n + d] = 1;
            row_sum[static_cast<size_t>(s)]++;
            col_sum[static_cast<size_t>(d)]++;

            // The counts of the other candidates of the same destination and
            // of the same source.
            std::vector<link *> changed;
            // With the source coordinates and out at INT_MIN this sorts before every link to the
            // chosen destination, so REL_GE lands on the first of them if there is one. The walk
            // then goes on while the destination and its old count match.
            link from = {INT_MIN, INT_MIN, c.dx, c.dy, c.in, INT_MIN};
            int at = 0;
            if (tree_search(trees.dest, &from, nullptr, REL_GE, &at))
                for (link *l; (l = static_cast<link *>(tree_at(trees.dest, at))) &&
                              l->in == c.in && l->dx == c.dx && l->dy == c.dy;
                     at++)
                    changed.push_back(l);
            // The links before this index share the destination and need in raised; the later ones
            // share the source and need out raised. No link is in both groups, since only the
            // chosen one has both in common and it has left the trees.
            const size_t to_dest = changed.size();
            from = {c.sx, c.sy, INT_MIN, INT_MIN, INT_MIN, c.out};
            if (tree_search(trees.source, &from, nullptr, REL_GE, &at))
                for (link *l; (l = static_cast<link *>(tree_at(trees.source, at))) &&
                              l->out == c.out && l->sx == c.sx && l->sy == c.sy;
                     at++)
                    changed.push_back(l);
            // The links are collected first and changed afterwards, because taking one out and
            // putting it back shifts the tree positions that the walks above count through.
            for (size_t i = 0; i < changed.size(); i++) {
                link *l = changed[i];
                trees.remove(l);
                if (i < to_dest)
                    l->in++;
                else
                    l->out++;
                trees.insert(l);
            }
            // Comes after the sums have gone up, so that new candidates start with the current
            // counts and match the others of their source and destination.
            for (int k = 0; k < 4; k++) offer(c.sx, c.sy, c.dx + DX[k], c.dy + DY[k]);
        }

        // Two squares with the same pattern: start again.
        bool repeated = false;
        // Two equal patterns would make flipping both squares the same as flipping neither, so
        // they are ruled out.
        for (int i = 0; i < n && !repeated; i++)
            for (int j = i + 1; j < n && !repeated; j++)
                repeated = std::memcmp(m + i * n, m + j * n, static_cast<size_t>(n)) == 0;
        if (!repeated) return;
    }
}

void crosses_matrix(int w, int h, unsigned char *m) {
    const int n = w * h;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            // The distance counted in orthogonal steps has to be below 2. On a width of 3, square
            // 4 reaches square 5 (0 rows and 1 column away) but not square 8 (1 and 1, which makes
            // 2).
            const int ax = i % w - j % w, ay = i / w - j / w;
            m[i * n + j] = (ax < 0 ? -ax : ax) + (ay < 0 ? -ay : ay) < 2;
        }
}

// Bits as hexadecimal, four to a digit, the first in the digit's 8 bit.
void write_hex(std::string &out, const unsigned char *bits, int count) {
    static const char digits[] = "0123456789abcdef";
    // The last digit is filled up with zero bits when count is no multiple of 4: the bits 1 0 1 1
    // 1 become "b8".
    for (int i = 0; i < count; i += 4) {
        int v = 0;
        for (int b = 0; b < 4; b++)
            if (i + b < count && bits[i + b]) v |= 8 >> b;
        out += digits[v];
    }
}

// Writes the matrix, a comma and the dark squares, both as hexadecimal. A 5 x 5 game has 625
// matrix bits in 157 digits, then 25 bits in 7 digits. The matrix takes its random numbers before
// the flips do, so changing that order would change the game a given random state produces.
char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const vudi_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    std::vector<unsigned char> m(static_cast<size_t>(n) * n);
    if (p->type == RANDOM)
        random_matrix(w, h, rs, m.data());
    else
        crosses_matrix(w, h, m.data());

    // A random set of flips from all light: always solvable.
    std::vector<unsigned char> dark(static_cast<size_t>(n));
    bool any;
    // Repeats when the flips cancel out or none was chosen, since an all-light grid would be
    // solved from the start. The loop can end because every generated pattern holds at least its
    // own square, so some choices leave dark squares.
    do {
        std::fill(dark.begin(), dark.end(), 0);
        for (int i = 0; i < n; i++)
            if (rng_below(rs, 2))
                for (int j = 0; j < n; j++) dark[static_cast<size_t>(j)] ^= m[static_cast<size_t>(i) * n + j];
        any = false;
        for (unsigned char d : dark) any = any || d;
    } while (!any);

    std::string out;
    write_hex(out, m.data(), n * n);
    out += ',';
    write_hex(out, dark.data(), n);
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// Positions

const char HEX_DIGITS[] = "0123456789abcdefABCDEF";

// The 0 for other characters is only a fallback; desc_check accepts nothing but hexadecimal digits
// in the two runs.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Checks the size first, then the two lengths: a 3 x 3 game needs (81 + 3) / 4 = 21 digits, a
// comma and (9 + 3) / 4 = 3 digits. The contents are not judged, so a typed description may hold
// empty patterns or a grid with no solution; pattern_empty and solve_move deal with those.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = size_error(P(pp)->w, P(pp)->h)) return e;
    const size_t n = static_cast<size_t>(P(pp)->w) * P(pp)->h;
    const char *s = desc;
    size_t run = std::strspn(s, HEX_DIGITS);
    if (run != (n * n + 3) / 4) return "Matrix description is wrong length";
    s += run;
    if (*s != ',') return "Expected comma after matrix description";
    s++;
    run = std::strspn(s, HEX_DIGITS);
    if (run != (n + 3) / 4) return "Grid description is wrong length";
    if (s[run]) return "Unexpected data after grid description";
    return nullptr;
}

// Reads count bits from hexadecimal digits; the padding bits of the last
// digit are passed over, whatever they hold.
const char *read_hex(const char *s, int count, unsigned char *bits, unsigned char bit) {
    // Bits are only ever added, so the target must be cleared beforehand, as state_create and
    // state_new do. The returned pointer stands just after the last digit read, which is where
    // state_create looks for the comma.
    for (int i = 0; i < count; i += 4, s++) {
        const int v = hex_value(*s);
        for (int b = 0; b < 4 && i + b < count; b++)
            if (v & (8 >> b)) bits[i + b] |= bit;
    }
    return s;
}

// Takes one more reference to m, and state_free gives it back. The squares start light and without
// hints.
vudi_state *state_new(int w, int h, vudi_matrix *m) {
    vudi_state *s = static_cast<vudi_state *>(safe_malloc(sizeof(vudi_state)));
    s->w = w;
    s->h = h;
    s->moves = 0;
    s->completed = s->used_solve = s->hints_shown = 0;
    s->cells = safe_array<unsigned char>(static_cast<size_t>(w) * h);
    std::memset(s->cells, 0, static_cast<size_t>(w) * h);
    s->matrix = m;
    m->refcount++;
    return s;
}

// The matrix is shared rather than copied, so nothing may write to its entries once state_create
// has filled them: every position of the game would change.
vudi_state *state_dup(const vudi_state *s) {
    vudi_state *t = state_new(s->w, s->h, s->matrix);
    std::memcpy(t->cells, s->cells, static_cast<size_t>(s->w) * s->h);
    t->moves = s->moves;
    t->completed = s->completed;
    t->used_solve = s->used_solve;
    t->hints_shown = s->hints_shown;
    return t;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    vudi_matrix *m = static_cast<vudi_matrix *>(safe_malloc(sizeof(vudi_matrix)));
    // Starts at 0 because state_new adds the reference of the first position.
    m->refcount = 0;
    m->n = n;
    m->entries = safe_array<unsigned char>(static_cast<size_t>(n) * n);
    std::memset(m->entries, 0, static_cast<size_t>(n) * n);
    const char *s = read_hex(desc, n * n, m->entries, 1);
    vudi_state *st = state_new(w, h, m);
    if (*s == ',') read_hex(s + 1, n, st->cells, VUDI_DARK);
    return S.opaque(st);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

// Accepts null. The matrix goes with the last position that refers to it.
void state_free(puzzle_state *ps) {
    vudi_state *s = S(ps);
    if (!s) return;
    if (--s->matrix->refcount == 0) {
        safe_free(s->matrix->entries);
        safe_free(s->matrix);
    }
    safe_free(s->cells);
    safe_free(s);
}

bool all_light(const vudi_state *s) {
    for (int i = 0; i < s->w * s->h; i++)
        if (s->cells[i] & VUDI_DARK) return false;
    return true;
}

// Generated games have no empty pattern, but a description can contain one. input_to_move uses
// this to ignore such squares.
bool pattern_empty(const vudi_state *s, int i) {
    const int n = s->w * s->h;
    const unsigned char *row = s->matrix->entries + static_cast<size_t>(i) * n;
    for (int j = 0; j < n; j++)
        if (row[j]) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Solver: elimination over GF(2) on rows of at most 81 columns and the
// right-hand side, each packed in two 64-bit words.

struct bits128 {
    // Bit i lies in word i >> 6 at place i & 63, so column 70 is bit 6 of the second word. Adding
    // two rows over GF(2) is an exclusive or of both words, which cancels a flip that occurs in
    // both.
    uint64_t w[2] = {0, 0};
    bool get(int i) const { return (w[i >> 6] >> (i & 63)) & 1; }
    void set(int i) { w[i >> 6] |= uint64_t(1) << (i & 63); }
    void flip(int i) { w[i >> 6] ^= uint64_t(1) << (i & 63); }
    bits128 &operator^=(const bits128 &o) {
        w[0] ^= o.w[0];
        w[1] ^= o.w[1];
        return *this;
    }
};

int ones(uint64_t v) {
    int c = 0;
    // v & (v - 1) clears the lowest set bit, so the loop runs once per set bit: 1100 becomes 1000,
    // then 0, which counts 2.
    for (; v; v &= v - 1) c++;
    return c;
}

int ones(const bits128 &b) { return ones(b.w[0]) + ones(b.w[1]); }

// The parity of the common bits of a and b.
bool parity(const bits128 &a, const bits128 &b) {
    // This is the product of a row and a choice of flips over GF(2): whether an odd number of the
    // chosen flips occur in the row.
    return ((ones(a.w[0] & b.w[0]) + ones(a.w[1] & b.w[1])) & 1) != 0;
}

}  // namespace

// Returns false when no set of flips makes the grid light, and then leaves flips and free_columns
// unwritten. Otherwise flips receives one character per square in row-major order, '1' for a
// square to flip. The order of the flips does not matter, and flipping a square twice undoes it,
// so a yes or no per square describes every solution.
bool vudi_solve(const vudi_state *s, std::string *flips, int *free_columns) {
    const int n = s->w * s->h;
    const unsigned char *m = s->matrix->entries;
    // Row i: which flips change square i, and (bit n) whether it is dark.
    std::vector<bits128> rows(static_cast<size_t>(n));
    // The matrix is stored by the square that is flipped, but an equation belongs to the square
    // that changes, so the indices are read the other way round here.
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++)
            if (m[static_cast<size_t>(j) * n + i]) rows[static_cast<size_t>(i)].set(j);
        if (s->cells[i] & VUDI_DARK) rows[static_cast<size_t>(i)].set(n);
    }
    std::vector<int> pivot_col, free_col;
    int r = 0;
    for (int c = 0; c < n; c++) {
        int p = r;
        while (p < n && !rows[static_cast<size_t>(p)].get(c)) p++;
        // No remaining row has this column, so the equations do not fix its flip. Either value can
        // be completed to a solution if there is one at all.
        if (p == n) {
            free_col.push_back(c);
            continue;
        }
        // Stands in for a swap of rows. Row r has a 0 in column c and row p a 1, so the sum has
        // the 1 that the pivot needs. Row p keeps its own 1, which the loop below then clears.
        if (p > r) rows[static_cast<size_t>(r)] ^= rows[static_cast<size_t>(p)];
        for (int q = r + 1; q < n; q++)
            if (rows[static_cast<size_t>(q)].get(c)) rows[static_cast<size_t>(q)] ^= rows[static_cast<size_t>(r)];
        pivot_col.push_back(c);
        r++;
    }
    // The rows from r on have no coefficients left. One whose right-hand side is 1 says that zero
    // flips change a square, so no solution exists.
    for (int q = r; q < n; q++)
        if (rows[static_cast<size_t>(q)].get(n)) return false;
    const int k = static_cast<int>(free_col.size());
    if (free_columns) *free_columns = k;

    // Back-substitution: the pivot columns from the last row to the first,
    // given the free columns (and bit n, the right-hand side, when wanted).
    auto solve_with = [&](bits128 x, bool rhs) {
        // Goes upwards because a row still contains later pivot columns, whose values must be
        // settled first. The row's own pivot is not yet set in x, so the parity covers just the
        // other columns, and the pivot takes whatever value makes the row come out right.
        for (int t = r - 1; t >= 0; t--) {
            const bits128 &row = rows[static_cast<size_t>(t)];
            bits128 coeff = row;
            if (row.get(n)) coeff.flip(n);
            const bool v = (rhs && row.get(n)) != parity(coeff, x);
            if (v) x.set(pivot_col[static_cast<size_t>(t)]);
        }
        return x;
    };
    // Every solution is the one with the free columns at 0 plus a sum of
    // one solution of the plain system per free column.
    bits128 best = solve_with(bits128(), true);
    if (k <= MAX_SEARCHED_FREE && k > 0) {
        std::vector<bits128> basis(static_cast<size_t>(k));
        // Each basis entry sets one free column and changes nothing on the grid as a whole: its
        // flips cancel out. Adding it to a solution therefore gives another solution.
        for (int i = 0; i < k; i++) {
            bits128 x;
            x.set(free_col[static_cast<size_t>(i)]);
            basis[static_cast<size_t>(i)] = solve_with(x, false);
        }
        // All 2^k choices in Gray-code order, one basis sum changed at each
        // step.  The answer is the choice with the fewest flips that comes
        // first when the choices are counted as binary numbers, the first
        // free column the lowest bit.
        bits128 x = best;
        int best_weight = ones(best);
        uint32_t best_choice = 0;
        // k is at most 20 here, so the shift stays within 32 bits and count is at most 1048576.
        const uint32_t count = uint32_t(1) << k;
        for (uint32_t t = 1; t < count; t++) {
            // Step t toggles the place of the lowest set bit in t, and t ^ (t >> 1) is the set
            // chosen after that. At t = 6 bit 1 changes, and the choice goes from 7 to 5. The loop
            // ends because t is never 0.
            int bit = 0;
            while (!((t >> bit) & 1)) bit++;
            x ^= basis[static_cast<size_t>(bit)];
            const uint32_t choice = t ^ (t >> 1);
            const int weight = ones(x);
            // The choice has to be compared on a tie because Gray-code order visits 1, 3, 2 rather
            // than 1, 2, 3.
            if (weight < best_weight || (weight == best_weight && choice < best_choice)) {
                best = x;
                best_weight = weight;
                best_choice = choice;
            }
        }
    }
    flips->assign(static_cast<size_t>(n), '0');
    for (int i = 0; i < n; i++)
        if (best.get(i)) (*flips)[static_cast<size_t>(i)] = '1';
    return true;
}

namespace {

// Works on the second position it is given and ignores the first. The result is "S" and one digit
// per square, which move_apply turns into hints.
char *solve_move(const puzzle_state *, const puzzle_state *ps, const char *, const char **error) {
    std::string flips;
    if (!vudi_solve(S(ps), &flips)) {
        *error = "No solution exists for this position";
        return nullptr;
    }
    return dup_string(("S" + flips).c_str());
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const vudi_state *s0 = S(ps);
    const int w = s0->w, h = s0->h, n = w * h;
    // The solver's move only marks squares; the player still has to flip them. The length is
    // checked before anything is allocated or indexed, and old hints are cleared where the new
    // solution has none.
    if (move[0] == 'S') {
        if (std::strlen(move) != static_cast<size_t>(n) + 1) return nullptr;
        vudi_state *s = state_dup(s0);
        s->used_solve = 1;
        s->hints_shown = 1;
        for (int i = 0; i < n; i++) {
            if (move[i + 1] != '0')
                s->cells[i] |= VUDI_HINTED;
            else
                s->cells[i] &= static_cast<unsigned char>(~VUDI_HINTED);
        }
        return S.opaque(s);
    }
    if (move[0] != 'M') return nullptr;
    int v[2];
    // The column comes first: on a width of 5, "M2,1" means square 1 * 5 + 2 = 7. A move off the
    // grid is refused before the position is copied.
    if (!decimal_read_list(move + 1, v, 2) || v[0] < 0 || v[0] >= w || v[1] < 0 || v[1] >= h)
        return nullptr;
    vudi_state *s = state_dup(s0);
    // Flips made after the game was completed are not counted.
    if (!s0->completed) s->moves++;
    const int i = v[1] * w + v[0];
    const unsigned char *row = s->matrix->entries + static_cast<size_t>(i) * n;
    for (int j = 0; j < n; j++)
        if (row[j]) s->cells[j] ^= VUDI_DARK;
    // Keeps the hints a valid solution after any flip. Flipping a hinted square uses up its hint;
    // flipping another one adds a hint there, since it must be flipped back. This goes on even
    // while the hints are not shown.
    s->cells[i] ^= VUDI_HINTED;
    // completed is never cleared again in later positions, so the game counts as solved even if
    // the player goes on flipping. The hints disappear at this point.
    if (all_light(s)) {
        s->completed = 1;
        s->hints_shown = 0;
    }
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// used_solve is carried along by state_dup, so the note about the solver stays for the positions
// that follow, whoever makes the last flip.
std::string status_text(const vudi_state *s) {
    const char *prefix = s->completed ? (s->used_solve ? "Auto-solved. " : "COMPLETED! ")
                                      : (s->used_solve ? "Auto-solver used. " : "");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%sMoves: %d", prefix, s->moves);
    return buf;
}

// ---------------------------------------------------------------------------
// Input

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<vudi_ui>()); }

// Gives a move string for a flip, UI_UPDATE when only the cursor or its visibility may have
// changed, and null when the input leads to nothing.
char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const vudi_state *s = S(ps);
    vudi_ui *ui = U(pu);
    int64_t sx, sy;
    if (button == INPUT_PRESS_PRIMARY) {
        ui->visible = false;
        // A tile of 0 would make the divisions below fail.
        const int ts = V(pv)->tile;
        if (ts <= 0) return const_cast<char *>(UI_UPDATE);
        // The grid starts ts / 2 pixels in. A whole tile is added before dividing and 1 taken off
        // afterwards, because division rounds towards zero and would place a press in the margin
        // in square 0. With ts = 48, x = 10 gives 34 / 48 - 1 = -1, x = 24 gives 0 and x = 72
        // gives 1.
        sx = (x + static_cast<int64_t>(ts) - ts / 2) / ts - 1;
        sy = (y + static_cast<int64_t>(ts) - ts / 2) / ts - 1;
    } else if (button == INPUT_SELECT || button == INPUT_SELECT_ALT) {
        ui->visible = true;
        sx = ui->cx;
        sy = ui->cy;
    } else if (input_is_cursor(button)) {
        cursor_step(button, &ui->cx, &ui->cy, s->w, s->h, false);
        ui->visible = true;
        return const_cast<char *>(UI_UPDATE);
    } else {
        return nullptr;
    }
    // A press outside the grid still hides the cursor, so it asks for a redraw instead of
    // reporting nothing.
    if (sx < 0 || sx >= s->w || sy < 0 || sy >= s->h) return const_cast<char *>(UI_UPDATE);
    // Flipping a square with an empty pattern would change no square and yet count as a move.
    if (pattern_empty(s, static_cast<int>(sy * s->w + sx))) return nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "M%d,%d", static_cast<int>(sx), static_cast<int>(sy));
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order must match the grey levels in colour_table, which are listed by position. The
    // background has to stay first, since the host's colour is requested for the start of that
    // table.
    COL_BACKGROUND,
    COL_DARK,
    COL_LIGHT,
    COL_GRID,
    COL_MARK,
    COL_HINT,
    COL_CURSOR_MARK,
    NCOLOURS
};

// Together these reach at most 7, so 255 in vudi_view::drawn never equals a real set of flags.
enum { DRAWN_DARK = 1, DRAWN_HINTED = 2, DRAWN_CURSOR = 4 };

// A margin of half a tile, rounded down, lies on each side: 5 squares at tile 48 give 48 + 240 =
// 288 pixels. input_to_move, draw_square and view_redraw use the same margin and have to change
// with it.
void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    *w = 2 * (tile / 2) + P(pp)->w * tile;
    *h = 2 * (tile / 2) + P(pp)->h * tile;
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *host_handle, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.75f, 0.5f};
    float *colours = colour_table_greys(grey, NCOLOURS, n);
    defaultBackgroundColour(host_handle, colours);
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const vudi_state *s = S(ps);
    vudi_view *v = record_new<vudi_view>();
    v->w = s->w;
    v->h = s->h;
    v->tile = TILE_PREFERRED;
    v->drawn = safe_array<unsigned char>(static_cast<size_t>(s->w) * s->h);
    // 255 matches no flags, so the first view_redraw draws every square.
    std::memset(v->drawn, 255, static_cast<size_t>(s->w) * s->h);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    vudi_view *v = V(pv);
    if (!v) return;
    safe_free(v->drawn);
    safe_free(v);
}

void draw_square(canvas *cv, const vudi_state *s, int ts, int x, int y, unsigned char flags) {
    const int w = s->w, n = w * s->h;
    const int tx = ts * x + ts / 2, ty = ts * y + ts / 2;
    const int mark = (flags & DRAWN_CURSOR) ? COL_CURSOR_MARK : COL_MARK;
    const int m = ts / 16;
    // The grid lines are three pixels wide, centred on the tile's edges. Starting 2 pixels in and
    // taking ts - 3 fills exactly the space between them, so a square can be redrawn without
    // touching the lines. The clip also cuts off marks of patterns that reach far from their
    // square.
    canvas_clip(cv, tx + 2, ty + 2, ts - 3, ts - 3);
    canvas_fill_rect(cv, tx + 2, ty + 2, ts - 3, ts - 3, (flags & DRAWN_DARK) ? COL_DARK : COL_LIGHT);
    // The pattern in miniature: a mark for every square this one changes,
    // hollow for all but itself.
    const unsigned char *row = s->matrix->entries + static_cast<size_t>(y * w + x) * n;
    for (int j = 0; j < n; j++) {
        if (!row[j]) continue;
        const int kx = j % w, ky = j / w;
        // Marks lie 2 * m apart around the tile's centre. At tile 48, m is 3: the square's own
        // mark covers -3 to +3 from the centre, and that of the square to its right +3 to +9.
        const int mx = tx + ts / 2 + (2 * (kx - x) - 1) * m, my = ty + ts / 2 + (2 * (ky - y) - 1) * m;
        canvas_fill_rect(cv, mx, my, 2 * m, 2 * m, mark);
        // The hole leaves a rim of 3 pixels, so it needs marks wider than 6. That is the case from
        // tile 64 on, where m = 4 gives a hole of 2 pixels; on smaller tiles the marks are solid.
        if ((kx != x || ky != y) && 2 * m - 6 > 0)
            canvas_fill_rect(cv, mx + 3, my + 3, 2 * m - 6, 2 * m - 6, COL_BACKGROUND);
    }
    if (flags & DRAWN_HINTED) {
        // The frame consists of ts / 10 nested outlines, each one pixel further in. At tile 48
        // there are four, the outermost 2 pixels from the tile's edge.
        const int lo = ts / 20, hi = ts - ts / 20;
        for (int i = 0; i < ts / 10; i++) {
            const int x0 = tx + lo + i, y0 = ty + lo + i, x1 = tx + hi - i, y1 = ty + hi - i;
            canvas_line(cv, x0, y0, x1, y0, COL_HINT);
            canvas_line(cv, x1, y0, x1, y1, COL_HINT);
            canvas_line(cv, x1, y1, x0, y1, COL_HINT);
            canvas_line(cv, x0, y1, x0, y0, COL_HINT);
        }
    }
    canvas_unclip(cv);
    canvas_mark_dirty(cv, tx + 2, ty + 2, ts - 2, ts - 2);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    vudi_view *v = V(pv);
    const vudi_state *s = S(ps);
    const vudi_ui *ui = U(pu);
    const int ts = v->tile, w = s->w, h = s->h;
    // The lines are drawn once, as the squares are later painted strictly between them.
    if (!v->started) {
        const int x0 = ts / 2, y0 = ts / 2;
        for (int i = 0; i <= w; i++)
            for (int d = -1; d <= 1; d++)
                canvas_line(cv, x0 + i * ts + d, y0, x0 + i * ts + d, y0 + h * ts, COL_GRID);
        for (int i = 0; i <= h; i++)
            for (int d = -1; d <= 1; d++)
                canvas_line(cv, x0, y0 + i * ts + d, x0 + w * ts, y0 + i * ts + d, COL_GRID);
        int aw, ah;
        aw = 2 * (ts / 2) + w * ts;
        ah = 2 * (ts / 2) + h * ts;
        canvas_mark_dirty(cv, 0, 0, aw, ah);
        v->started = true;
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            unsigned char flags = (s->cells[i] & VUDI_DARK) ? DRAWN_DARK : 0;
            // The hint bits keep changing after the game is completed, so hints_shown decides
            // whether they are visible.
            if (s->hints_shown && (s->cells[i] & VUDI_HINTED)) flags |= DRAWN_HINTED;
            if (ui && ui->visible && ui->cx == x && ui->cy == y) flags |= DRAWN_CURSOR;
            // The flags are enough to tell whether a square looks the same, because the pattern
            // drawn in it is fixed for the whole game. Anything new in draw_square that can change
            // during play needs a flag of its own.
            if (flags == v->drawn[i]) continue;
            draw_square(cv, s, ts, x, y, flags);
            v->drawn[i] = flags;
        }
    canvas_set_status(cv, status_text(s).c_str());
}

}  // namespace

// Filled by position, so the entries must stay in the order of the fields of puzzle_ops. A
// function added or dropped here has to take its exact slot, with nullptr or 0 where the puzzle
// offers nothing.
const puzzle_ops vudi = {
    "Vudi",             // title
    "games.vudi",       // help_key
    "vudi",             // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<vudi_params, puzzle_params>,  // params_copy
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
    0,                  // behaviour_flags
};
