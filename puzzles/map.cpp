// Map: a four-colouring puzzle.  A map of regions on a grid is shown with
// some regions coloured; the player colours the rest with four colours so
// that regions sharing a length of border differ.
#include "puzzles/map.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
#include "lib/rle.h"
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 20;
// Sizes beyond these are refused: they keep every count and code inside an
// int and every accepted set generating within a couple of seconds.
const int MAX_SIDE = 40;
const int MAX_REGIONS = 400;
// Below these, Hard and Unreasonable maps with 9 regions or more and at
// most two thirds as many regions as cells are refused: such a game takes
// minutes to find, or never comes.  The short side must also be about two
// regions across: a strip of regions that each reach from side to side
// never needs more than the level below.
const int HARD_MIN_SIDE = 3;
const int HARD_MIN_AREA = 20;
const int HARD_MIN_REGIONS = 12;
const int HARD_REGIONS_ACROSS = 2;
// The work the solve move's search may do before it reports failure: a
// step of the search costs about one pass over the regions, so the steps
// allowed are this over the region count (a fifth of a second here).
const long SOLVE_WORK = 10000000;

enum { DIFF_EASY, DIFF_NORMAL, DIFF_HARD, DIFF_UNREASONABLE, DIFF_COUNT };
const char DIFF_LETTERS[] = "enhu";
const char *const DIFF_NAMES[] = {"Easy", "Normal", "Hard", "Unreasonable"};

struct map_params {
    int w, h, n, difficulty;
};

struct map_ui {
    int drag_colour;  // -2 no drag, -1 no colour, else the pressed region's colour
    int drag_marks;   // the pressed region's pencil marks when it is uncoloured
    int drag_x, drag_y;
    int source;       // the region pressed with the second button, or -1
};

struct map_view {
    int tile;
    bool started;
    int cells;
    uint32_t *drawn;  // the picture word each cell was last drawn with
    uint32_t *words;  // scratch for the new ones
};

constexpr record_cast<map_params, puzzle_params> P;
constexpr record_cast<map_state, puzzle_state> S;
constexpr record_cast<map_ui, puzzle_ui> U;
constexpr record_cast<map_view, puzzle_view> V;

int bit_count(int m) { return __builtin_popcount(static_cast<unsigned>(m)); }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "You are given a map of regions on a grid, some of them already coloured. "
    "Colour every region with one of the four colours so that no two regions "
    "that share a length of border have the same colour. Regions that meet "
    "only at a corner may match. There is exactly one way to do it.\n\n"
    "Drag from a coloured region onto another to give it that colour; drag "
    "from outside the map to clear a region. Drag with the second button (a "
    "long press) to put a pencil mark of the first region's colour in another, "
    "and the Add key fills in every possible pencil mark. Two neighbouring "
    "regions of the same colour are marked with an exclamation sign.";

puzzle_params *params_new(int w, int h, int n, int difficulty) {
    map_params *p = record_new<map_params>();
    p->w = w;
    p->h = h;
    p->n = n;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(12, 12, 32, DIFF_NORMAL); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int rows[7][4] = {
        {8, 8, 16, DIFF_EASY},    {8, 8, 16, DIFF_NORMAL},   {12, 12, 32, DIFF_EASY},
        {12, 12, 32, DIFF_NORMAL}, {12, 12, 32, DIFF_HARD},  {16, 16, 64, DIFF_NORMAL},
        {16, 16, 64, DIFF_HARD},
    };
    if (i < 0 || i >= 7) return false;
    const int *r = rows[i];
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d, %d regions, %s", r[0], r[1], r[2], DIFF_NAMES[r[3]]);
    *title = dup_string(buf);
    *params = params_new(r[0], r[1], r[2], r[3]);
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void params_parse(puzzle_params *pp, const char *text) {
    map_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'n') {
        s++;
        p->n = decimal_value(s);
        while (is_digit(*s) || *s == '.') s++;
    } else {
        // Sizes past the int range are refused anyway; the count only has
        // to stay a number.
        const int64_t area = static_cast<int64_t>(p->w) * p->h / 8;
        p->n = static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, area)));
    }
    if (*s == 'd') {
        const char *at = s[1] ? std::strchr(DIFF_LETTERS, s[1]) : nullptr;
        if (at) p->difficulty = static_cast<int>(at - DIFF_LETTERS);
    }
}

char *params_format(const puzzle_params *pp, bool full) {
    const map_params *p = P(pp);
    char buf[64];
    const int d = p->difficulty >= 0 && p->difficulty < DIFF_COUNT ? p->difficulty : 0;
    if (full)
        std::snprintf(buf, sizeof buf, "%dx%dn%dd%c", p->w, p->h, p->n, DIFF_LETTERS[d]);
    else
        std::snprintf(buf, sizeof buf, "%dx%dn%d", p->w, p->h, p->n);
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const map_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 2);
    items[2] = {"Regions", OPT_TEXT, decimal_text(p->n), 0};
    items[3] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Hard:Unreasonable"),
                p->difficulty};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    const int d = items[3].value;
    return params_new(decimal_value(items[0].text ? items[0].text : ""),
                      decimal_value(items[1].text ? items[1].text : ""),
                      decimal_value(items[2].text ? items[2].text : ""),
                      d >= 0 && d < DIFF_COUNT ? d : DIFF_NORMAL);
}

// The sizes a map can have.
const char *size_error(const map_params *p) {
    if (p->w < 2 || p->h < 2) return "Width and height must be at least two";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 40";
    if (p->n < 5) return "Must have at least five regions";
    if (p->n > MAX_REGIONS) return "Must have at most 400 regions";
    if (p->w * p->h < p->n) return "Too many regions to fit in grid";
    return nullptr;
}

// Whether the generator keeps drawing maps until the level below the
// difficulty cannot solve one (on other maps it gives that test up after
// fifty tries).
bool retries_for_ever(const map_params *p) { return p->n > 8 && p->n <= 2 * p->w * p->h / 3; }

const char *params_check(const puzzle_params *pp, bool) {
    const map_params *p = P(pp);
    if (const char *e = size_error(p)) return e;
    // Hard and Unreasonable maps that need more than the level below are
    // rare on narrow or small maps and with few regions, and there the
    // generator would search for minutes or for ever.
    if (p->difficulty >= DIFF_HARD && retries_for_ever(p)) {
        if (p->w <= HARD_MIN_SIDE || p->h <= HARD_MIN_SIDE || p->w * p->h <= HARD_MIN_AREA)
            return "Map too small for this difficulty";
        if (p->n < HARD_MIN_REGIONS) return "Too few regions for this difficulty";
        // A region covers about w * h / n cells, a square of side s with
        // s * s = w * h / n; the short side holds short / s of them.
        const int short_side = std::min(p->w, p->h);
        if (short_side * short_side * p->n < HARD_REGIONS_ACROSS * HARD_REGIONS_ACROSS * p->w * p->h)
            return "Map too narrow for this difficulty";
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Layouts

// The pairs of side-adjacent cells in description order: the vertical
// pairs row by row, then the horizontal pairs column by column.  Pair i
// joins cells *a and *b.
int pair_count(int w, int h) { return w * (h - 1) + (w - 1) * h; }

void pair_cells(int w, int h, int i, int *a, int *b) {
    const int vertical = w * (h - 1);
    if (i < vertical) {
        *a = i;
        *b = i + w;
    } else {
        i -= vertical;
        const int x = i / h, y = i % h;
        *a = y * w + x;
        *b = *a + 1;
    }
}

// Numbers regions 0, 1, ... in order of their first cell, from a forest
// over the cells; the count.
int number_regions(int *uf, int cells, int *region) {
    std::vector<int> of_root(static_cast<size_t>(cells), -1);
    int n = 0;
    for (int c = 0; c < cells; c++) {
        int &r = of_root[uf_find(uf, c)];
        if (r < 0) r = n++;
        region[c] = r;
    }
    return n;
}

map_layout *layout_new(int w, int h, int n) {
    map_layout *l = static_cast<map_layout *>(safe_malloc(sizeof(map_layout)));
    const size_t cells = static_cast<size_t>(w) * h;
    l->refs = 1;
    l->w = w;
    l->h = h;
    l->n = n;
    l->map = safe_array<int>(4 * cells);
    l->adjacency = nullptr;
    l->nadjacent = 0;
    l->first = safe_array<int>(static_cast<size_t>(n) + 1);
    l->given = safe_array<unsigned char>(static_cast<size_t>(n));
    std::memset(l->given, 0, static_cast<size_t>(n));
    l->entry_label = nullptr;
    l->region_label = safe_array<int>(2 * static_cast<size_t>(n));
    return l;
}

void layout_release(map_layout *l) {
    if (--l->refs > 0) return;
    safe_free(l->map);
    safe_free(l->adjacency);
    safe_free(l->first);
    safe_free(l->given);
    safe_free(l->entry_label);
    safe_free(l->region_label);
    safe_free(l);
}

// Every triangle of a cell in the cell's region, and the adjacency codes
// of the regions that touch along a side.
void layout_fill(map_layout *l, const int *region) {
    const int w = l->w, h = l->h, n = l->n, cells = w * h;
    for (int t = 0; t < 4; t++) std::memcpy(l->map + t * cells, region, sizeof(int) * cells);
    std::vector<int> codes;
    for (int c = 0; c < cells; c++) {
        const int x = c % w;
        for (int o : {x + 1 < w ? c + 1 : -1, c + w < cells ? c + w : -1}) {
            if (o < 0 || region[o] == region[c]) continue;
            codes.push_back(region[c] * n + region[o]);
            codes.push_back(region[o] * n + region[c]);
        }
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    safe_free(l->adjacency);
    l->nadjacent = static_cast<int>(codes.size());
    l->adjacency = safe_array<int>(codes.size() + 1);
    std::copy(codes.begin(), codes.end(), l->adjacency);
    for (int r = 0, k = 0; r <= n; r++) {
        while (k < l->nadjacent && l->adjacency[k] < r * n) k++;
        l->first[r] = k;
    }
}

bool adjacent(const map_layout *l, int a, int b) {
    return std::binary_search(l->adjacency + l->first[a], l->adjacency + l->first[a + 1], a * l->n + b);
}

int *plane(const map_layout *l, int t) { return l->map + t * l->w * l->h; }

// Diagonal splits, for the look only: a cell lying between two regions
// above and below, with the same two to its left and right, is drawn cut
// along a diagonal.  The order of the cells comes from the description.
void split_cells(map_layout *l, const char *desc) {
    const int w = l->w, h = l->h, cells = w * h;
    int *top = plane(l, MAP_TOP), *bottom = plane(l, MAP_BOTTOM);
    int *left = plane(l, MAP_LEFT), *right = plane(l, MAP_RIGHT);
    rng *r = rng_new(desc, static_cast<int>(std::strlen(desc)));
    std::vector<int> order(static_cast<size_t>(cells));
    for (int c = 0; c < cells; c++) order[c] = c;
    shuffle_array(order.data(), cells, sizeof(int), r);
    rng_free(r);
    for (bool changed = true; changed;) {
        changed = false;
        for (int c : order) {
            const int x = c % w, y = c / w;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || top[c] != bottom[c]) continue;
            const int a = bottom[c - w], b = top[c + w], lt = right[c - 1], rt = left[c + 1];
            if (a == b || (top[c] != a && top[c] != b)) continue;
            if (!((lt == a && rt == b) || (lt == b && rt == a))) continue;
            top[c] = a;
            bottom[c] = b;
            left[c] = lt;
            right[c] = rt;
            changed = true;
        }
    }
}

// Label points: for each region and each adjacency code, the sample point
// nearest the centroid of its samples, in half-cell units.
void place_labels(map_layout *l) {
    const int w = l->w, h = l->h, n = l->n;
    const int *top = plane(l, MAP_TOP), *bottom = plane(l, MAP_BOTTOM);
    const int *left = plane(l, MAP_LEFT), *right = plane(l, MAP_RIGHT);
    const int keys = n + l->nadjacent;
    // A sample's key: the region for (r, r), else n + the code of (min, max).
    auto key_of = [&](int a, int b) {
        if (a == b) return a;
        const int code = std::min(a, b) * n + std::max(a, b);
        const int *at = std::lower_bound(l->adjacency, l->adjacency + l->nadjacent, code);
        return at < l->adjacency + l->nadjacent && *at == code ? n + static_cast<int>(at - l->adjacency)
                                                               : -1;
    };
    struct sample {
        int x, y, key;
    };
    std::vector<sample> samples;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int c = y * w + x;
            if (x + 1 < w) samples.push_back({2 * x + 2, 2 * y + 1, key_of(right[c], left[c + 1])});
            if (y + 1 < h) samples.push_back({2 * x + 1, 2 * y + 2, key_of(bottom[c], top[c + w])});
            samples.push_back({2 * x + 1, 2 * y + 1, key_of(top[c], bottom[c])});
            if (x + 1 < w && y + 1 < h) {
                // The eight triangles round the corner, clockwise from the
                // top.
                const int tr = c + 1, bl = c + w, br = c + w + 1;
                const int ring[8] = {left[tr], bottom[tr], top[br], left[br],
                                     right[bl], top[bl], bottom[c], right[c]};
                int changes = 0, other = ring[0];
                bool two = true;
                for (int i = 0; i < 8; i++) {
                    if (ring[i] != ring[(i + 7) % 8]) changes++;
                    if (ring[i] != ring[0]) {
                        if (other != ring[0] && ring[i] != other) two = false;
                        other = ring[i];
                    }
                }
                if (changes == 0)
                    samples.push_back({2 * x + 2, 2 * y + 2, ring[0]});
                else if (changes == 2 && two)
                    samples.push_back({2 * x + 2, 2 * y + 2, key_of(ring[0], other)});
            }
        }
    std::vector<int64_t> sx(static_cast<size_t>(keys), 0), sy(static_cast<size_t>(keys), 0);
    std::vector<int64_t> count(static_cast<size_t>(keys), 0), best(static_cast<size_t>(keys), -1);
    std::vector<int> label(2 * static_cast<size_t>(keys), -1);
    for (const sample &s : samples) {
        if (s.key < 0) continue;
        sx[s.key] += s.x;
        sy[s.key] += s.y;
        count[s.key]++;
    }
    for (const sample &s : samples) {
        if (s.key < 0) continue;
        const int64_t dx = count[s.key] * s.x - sx[s.key], dy = count[s.key] * s.y - sy[s.key];
        const int64_t d2 = dx * dx + dy * dy;
        if (best[s.key] >= 0 && d2 >= best[s.key]) continue;
        best[s.key] = d2;
        label[2 * s.key] = s.x;
        label[2 * s.key + 1] = s.y;
    }
    // Keys without a sample (no map made by the generator has one) take the
    // centre of a cell of the region, or a side between the two regions.
    for (int c = 0; c < w * h; c++) {
        const int r = top[c];
        if (label[2 * r] < 0) {
            label[2 * r] = 2 * (c % w) + 1;
            label[2 * r + 1] = 2 * (c / w) + 1;
        }
        const int x = c % w;
        if (x + 1 < w) {
            const int k = key_of(top[c], top[c + 1]);
            if (k >= n && label[2 * k] < 0) {
                label[2 * k] = 2 * x + 2;
                label[2 * k + 1] = 2 * (c / w) + 1;
            }
        }
        if (c + w < w * h) {
            const int k = key_of(top[c], top[c + w]);
            if (k >= n && label[2 * k] < 0) {
                label[2 * k] = 2 * x + 1;
                label[2 * k + 1] = 2 * (c / w) + 2;
            }
        }
    }
    std::copy(label.begin(), label.begin() + 2 * n, l->region_label);
    // Entry (a, b) and entry (b, a) share the point of (min, max).
    safe_free(l->entry_label);
    l->entry_label = safe_array<int>(2 * static_cast<size_t>(l->nadjacent) + 2);
    for (int i = 0; i < l->nadjacent; i++) {
        const int a = l->adjacency[i] / n, b = l->adjacency[i] % n;
        const int k = key_of(a, b);
        const int lx = k >= 0 ? label[2 * k] : -1, ly = k >= 0 ? label[2 * k + 1] : -1;
        l->entry_label[2 * i] = lx >= 0 ? lx : 1;
        l->entry_label[2 * i + 1] = ly >= 0 ? ly : 1;
    }
}

// ---------------------------------------------------------------------------
// Descriptions: the edge list of runs over the pairs, ',' and the clue
// list.

// Appends a run of `steps` steps, switching the state after it.
void append_steps(std::string &out, int steps) {
    for (; steps > 25; steps -= 25) out += 'z';
    out += static_cast<char>('a' + steps - 1);
}

std::string write_desc(int w, int h, const int *region, int n, const int *colours) {
    std::string out;
    const int pairs = pair_count(w, h);
    bool joining = true;
    int run = 1;  // the first step covers no pair
    for (int i = 0; i < pairs; i++) {
        int a, b;
        pair_cells(w, h, i, &a, &b);
        const bool join = region[a] == region[b];
        if (join == joining) {
            run++;
            continue;
        }
        append_steps(out, run);
        joining = join;
        run = 1;
    }
    append_steps(out, run);
    out += ',';
    int skipped = 0;
    for (int r = 0; r < n; r++) {
        if (colours[r] < 0) {
            skipped++;
            continue;
        }
        rle_append_run(out, skipped);
        skipped = 0;
        out += static_cast<char>('0' + colours[r]);
    }
    rle_append_run(out, skipped);
    return out;
}

// Reads the edge list into a forest over the cells; p is left after it.
const char *read_edges(int w, int h, const char *&p, int *uf) {
    const int pairs = pair_count(w, h);
    uf_reset(uf, w * h);
    bool joining = true;
    int step = 0;  // steps read; step k > 0 covers pair k - 1
    for (; *p && *p != ','; p++) {
        if (*p < 'a' || *p > 'z') return "Unexpected character in edge list";
        const int len = *p == 'z' ? 25 : *p - 'a' + 1;
        if (step + len > pairs + 1) return "Too much data in edge list";
        for (int k = 0; k < len; k++, step++) {
            if (step == 0 || !joining) continue;
            int a, b;
            pair_cells(w, h, step - 1, &a, &b);
            uf_union(uf, a, b);
        }
        if (*p != 'z') joining = !joining;
    }
    if (step < pairs + 1) return "Too little data in edge list";
    return nullptr;
}

// Reads the clue list into colours (n entries, -1 where none).
const char *read_clues(const char *p, int n, int *colours) {
    int r = 0;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '3') {
            if (r >= n) return "Too much data in clue list";
            colours[r++] = *p - '0';
        } else if (*p >= 'a' && *p <= 'z') {
            const int len = *p - 'a' + 1;
            if (r + len > n) return "Too much data in clue list";
            for (int k = 0; k < len; k++) colours[r++] = -1;
        } else {
            return "Unexpected character in clue list";
        }
    }
    if (r < n) return "Too little data in clue list";
    return nullptr;
}

// Reads a whole description; null when it is sound.
const char *read_desc(const map_params *p, const char *desc, std::vector<int> *region,
                      std::vector<int> *colours) {
    if (const char *e = size_error(p)) return e;
    const int w = p->w, h = p->h, cells = w * h;
    std::vector<int> uf(static_cast<size_t>(cells));
    const char *s = desc;
    if (const char *e = read_edges(w, h, s, uf.data())) return e;
    region->assign(static_cast<size_t>(cells), 0);
    if (number_regions(uf.data(), cells, region->data()) != p->n)
        return "Edge list defines the wrong number of regions";
    if (*s != ',') return "Expected comma before clue list";
    colours->assign(static_cast<size_t>(p->n), -1);
    return read_clues(s + 1, p->n, colours->data());
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    std::vector<int> region, colours;
    return read_desc(P(pp), desc, &region, &colours);
}

// ---------------------------------------------------------------------------
// Positions

map_state *state_new(map_layout *l, int difficulty) {
    map_state *s = static_cast<map_state *>(safe_malloc(sizeof(map_state)));
    s->w = l->w;
    s->h = l->h;
    s->n = l->n;
    s->difficulty = difficulty;
    s->layout = l;
    s->colours = safe_array<int>(static_cast<size_t>(l->n));
    s->pencil = safe_array<int>(static_cast<size_t>(l->n));
    s->completed = s->auto_solved = 0;
    return s;
}

map_state *state_dup(const map_state *s) {
    s->layout->refs++;
    map_state *t = state_new(s->layout, s->difficulty);
    std::memcpy(t->colours, s->colours, sizeof(int) * static_cast<size_t>(s->n));
    std::memcpy(t->pencil, s->pencil, sizeof(int) * static_cast<size_t>(s->n));
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(map_state *s) {
    if (!s) return;
    layout_release(s->layout);
    safe_free(s->colours);
    safe_free(s->pencil);
    safe_free(s);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const map_params *p = P(pp);
    std::vector<int> region, colours;
    read_desc(p, desc, &region, &colours);
    map_layout *l = layout_new(p->w, p->h, p->n);
    layout_fill(l, region.data());
    for (int r = 0; r < p->n; r++) l->given[r] = colours[r] >= 0;
    split_cells(l, desc);
    place_labels(l);
    map_state *s = state_new(l, p->difficulty);
    std::copy(colours.begin(), colours.end(), s->colours);
    std::fill(s->pencil, s->pencil + p->n, 0);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

bool map_complete(const map_state *s) {
    const map_layout *l = s->layout;
    for (int r = 0; r < s->n; r++)
        if (s->colours[r] < 0) return false;
    for (int i = 0; i < l->nadjacent; i++)
        if (s->colours[l->adjacency[i] / s->n] == s->colours[l->adjacency[i] % s->n]) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Moves: "M" (fill the pencil marks), or entries separated by ';': "S",
// "%c:%d" (a colour digit or 'C', then the region), "p%c:%d" (toggle a
// pencil mark, or 'C' to clear them).

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const map_state *s0 = S(ps);
    const map_layout *l = s0->layout;
    const int n = s0->n;
    map_state *s = state_dup(s0);
    if (std::strcmp(move, "M") == 0) {
        for (int r = 0; r < n; r++) {
            if (s->colours[r] >= 0) continue;
            int marks = 15;
            for (int k = l->first[r]; k < l->first[r + 1]; k++) {
                const int c = s->colours[l->adjacency[k] % n];
                if (c >= 0) marks &= ~(1 << c);
            }
            s->pencil[r] = marks;
        }
        return S.opaque(s);
    }
    s->completed = s->auto_solved = 0;
    const char *p = move;
    while (*p) {
        bool ok = true;
        if (*p == 'S') {
            s->auto_solved = 1;
            p++;
        } else {
            const bool pencil = *p == 'p';
            if (pencil) p++;
            const char what = *p++;
            int region;
            ok = (what == 'C' || (what >= '0' && what <= '3')) && *p++ == ':' &&
                 decimal_read(&p, &region) && region >= 0 && region < n;
            if (ok && pencil) {
                ok = s->colours[region] < 0;
                if (ok) s->pencil[region] = what == 'C' ? 0 : s->pencil[region] ^ (1 << (what - '0'));
            } else if (ok) {
                s->colours[region] = what == 'C' ? -1 : what - '0';
                s->pencil[region] = 0;
            }
        }
        if (ok && *p && *p++ != ';') ok = false;
        if (!ok) {
            state_release(s);
            return nullptr;
        }
    }
    s->completed = map_complete(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Solver

struct solver {
    const map_layout *l;
    int n;
    int level;
    long allowance, steps = 0;
    std::vector<std::vector<unsigned char>> sets_at;  // per search depth
    std::vector<std::vector<int>> colours_at;
    std::vector<int> queue, forced, seen, near;
    int seen_stamp = 0, near_stamp = 0;

    solver(const map_layout *layout, int lv, long allow)
        : l(layout), n(layout->n), level(lv), allowance(allow) {
        // One level of search per region at most; sized now, so that the
        // buffers of the levels above stay where they are.
        sets_at.resize(static_cast<size_t>(n) + 2);
        colours_at.resize(static_cast<size_t>(n) + 2);
        queue.resize(static_cast<size_t>(n));
        forced.resize(static_cast<size_t>(n));
        seen.assign(static_cast<size_t>(n), 0);
        near.assign(static_cast<size_t>(n), 0);
    }
    const int *begin(int r) const { return l->adjacency + l->first[r]; }
    const int *end(int r) const { return l->adjacency + l->first[r + 1]; }

    bool place(unsigned char *sets, int *colours, int r, int c) const {
        if (!(sets[r] & (1 << c))) return false;
        sets[r] = static_cast<unsigned char>(1 << c);
        colours[r] = c;
        for (const int *k = begin(r); k < end(r); k++) sets[*k % n] &= static_cast<unsigned char>(~(1 << c));
        return true;
    }

    // Two neighbouring regions left with the same two colours take both:
    // nothing next to both can have either.
    bool pairs(unsigned char *sets, const int *colours) const {
        bool changed = false;
        for (int i = 0; i < l->nadjacent; i++) {
            const int a = l->adjacency[i] / n, b = l->adjacency[i] % n;
            if (b <= a || colours[a] >= 0 || colours[b] >= 0) continue;
            if (sets[a] != sets[b] || bit_count(sets[a]) != 2) continue;
            for (const int *k = begin(a); k < end(a); k++) {
                const int x = *k % n;
                if (x == b || !adjacent(l, x, b) || !(sets[x] & sets[a])) continue;
                sets[x] &= static_cast<unsigned char>(~sets[a]);
                changed = true;
            }
        }
        return changed;
    }

    // Chains of two-colour regions: if region j is not colour k, it is its
    // other colour, which forces its two-colour neighbours in turn; any
    // region forced to k that way makes k impossible for whatever touches
    // both it and j.
    bool chains(unsigned char *sets, const int *colours) {
        bool changed = false;
        for (int j = 0; j < n; j++) {
            if (colours[j] >= 0 || bit_count(sets[j]) != 2) continue;
            const int near_mark = ++near_stamp;
            for (const int *e = begin(j); e < end(j); e++) near[*e % n] = near_mark;
            for (int k = 0; k < 4; k++) {
                if (!(sets[j] & (1 << k))) continue;
                const int mark = ++seen_stamp;
                int head = 0, tail = 0;
                queue[tail++] = j;
                seen[j] = mark;
                forced[j] = sets[j] & ~(1 << k);
                while (head < tail) {
                    const int cur = queue[head++];
                    const int f = forced[cur];
                    if (f == (1 << k))
                        for (const int *e = begin(cur); e < end(cur); e++) {
                            const int x = *e % n;
                            if (near[x] == near_mark && (sets[x] & f)) {
                                sets[x] &= static_cast<unsigned char>(~f);
                                changed = true;
                            }
                        }
                    for (const int *e = begin(cur); e < end(cur); e++) {
                        const int x = *e % n;
                        if (seen[x] == mark || colours[x] >= 0 || bit_count(sets[x]) != 2 || !(sets[x] & f))
                            continue;
                        seen[x] = mark;
                        forced[x] = sets[x] & ~f;
                        queue[tail++] = x;
                    }
                }
            }
        }
        return changed;
    }

    int run(unsigned char *sets, int *colours, int depth) {
        for (;;) {
            bool changed = false;
            for (int r = 0; r < n; r++) {
                if (colours[r] >= 0) continue;
                if (sets[r] == 0) return MAP_IMPOSSIBLE;
                if (bit_count(sets[r]) == 1) {
                    place(sets, colours, r, __builtin_ctz(sets[r]));
                    changed = true;
                }
            }
            if (changed) continue;
            if (level >= 1 && pairs(sets, colours)) continue;
            if (level >= 2 && chains(sets, colours)) continue;
            break;
        }
        int best = -1;
        for (int r = 0; r < n; r++)
            if (colours[r] < 0 && (best < 0 || bit_count(sets[r]) < bit_count(sets[best]))) best = r;
        if (best < 0) return MAP_SOLVED;
        if (level < 3) return MAP_UNSOLVED;

        // Search: each colour of the region with the fewest in turn.
        std::vector<unsigned char> &cs = sets_at[depth + 1];
        std::vector<int> &cc = colours_at[depth + 1];
        std::vector<int> found;
        for (int c = 0; c < 4; c++) {
            if (!(sets[best] & (1 << c))) continue;
            if (allowance > 0 && ++steps > allowance) return MAP_GAVE_UP;
            cs.assign(sets, sets + n);
            cc.assign(colours, colours + n);
            place(cs.data(), cc.data(), best, c);
            const int r = run(cs.data(), cc.data(), depth + 1);
            if (r == MAP_UNSOLVED || r == MAP_GAVE_UP) return r;
            if (r != MAP_SOLVED) continue;
            if (!found.empty()) return MAP_UNSOLVED;
            found = cc;
        }
        if (found.empty()) return MAP_IMPOSSIBLE;
        std::copy(found.begin(), found.end(), colours);
        return MAP_SOLVED;
    }
};

}  // namespace

int map_solve(const map_layout *layout, int *colours, int level, long allowance) {
    const int n = layout->n;
    solver sv(layout, level, allowance);
    std::vector<unsigned char> sets(static_cast<size_t>(n), 15);
    std::vector<int> given(colours, colours + n);
    std::fill(colours, colours + n, -1);
    for (int r = 0; r < n; r++)
        if (given[r] >= 0 && !sv.place(sets.data(), colours, r, given[r])) return MAP_IMPOSSIBLE;
    if (level < 0) {
        for (int r = 0; r < n; r++)
            if (colours[r] < 0) return MAP_UNSOLVED;
        return MAP_SOLVED;
    }
    return sv.run(sets.data(), colours, 0);
}

namespace {

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *aux,
                 const char **error) {
    const map_state *s0 = S(initial), *s = S(current);
    const int n = s->n;
    // The generator's solution, when it really is one for this game.
    if (aux) {
        puzzle_state *t = move_apply(current, aux);
        if (t) {
            const map_state *solved = S(t);
            bool good = solved->completed && solved->auto_solved;
            for (int r = 0; r < n && good; r++)
                if (s0->layout->given[r] && solved->colours[r] != s0->colours[r]) good = false;
            state_free(t);
            if (good) return dup_string(aux);
        }
    }
    std::vector<int> colours(s0->colours, s0->colours + n);
    for (int r = 0; r < n; r++)
        if (!s0->layout->given[r]) colours[r] = -1;
    switch (map_solve(s0->layout, colours.data(), 3, SOLVE_WORK / n)) {
    case MAP_IMPOSSIBLE: *error = "Puzzle is inconsistent"; return nullptr;
    case MAP_UNSOLVED: *error = "Unable to find a unique solution for this puzzle"; return nullptr;
    case MAP_GAVE_UP: *error = "Puzzle is too hard for the solver"; return nullptr;
    default: break;
    }
    std::string out = "S";
    for (int r = 0; r < n; r++) {
        if (colours[r] == s->colours[r]) continue;
        char buf[32];
        std::snprintf(buf, sizeof buf, ";%d:%d", colours[r], r);
        out += buf;
    }
    return dup_string(out.c_str());
}

// ---------------------------------------------------------------------------
// Generator

// A Fenwick tree of cell weights.
struct weight_tree {
    std::vector<int> t;
    int size = 0, top = 1;
    void reset(int n) {
        size = n;
        t.assign(static_cast<size_t>(n) + 1, 0);
        top = 1;
        while (top * 2 <= n) top *= 2;
    }
    void add(int i, int delta) {
        for (i++; i <= size; i += i & -i) t[i] += delta;
    }
    int total() const {
        int s = 0;
        for (int i = size; i > 0; i -= i & -i) s += t[i];
        return s;
    }
    // The cell whose weight holds position v of the running total, and the
    // total before it.
    int find(int v, int *before) const {
        int pos = 0, acc = 0;
        for (int step = top; step > 0; step /= 2)
            if (pos + step <= size && acc + t[pos + step] <= v) {
                pos += step;
                acc += t[pos];
            }
        *before = acc;
        return pos;
    }
};

struct grower {
    int w, h;
    std::vector<int> region;  // -1 free
    std::vector<int> weight;
    weight_tree tree;

    int at(int x, int y) const { return grid_inside(x, y, w, h) ? region[y * w + x] : -2; }

    // The regions a free cell may join and their shares of its weight: a
    // region holding some of its side neighbours, whose cells round it
    // form one unbroken arc, weighs 2, 3 or 4 for 1, 2 or more neighbours.
    int shares(int c, int *regs, int *share) const {
        const int x = c % w, y = c / w;
        static const int rx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, ry[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        int ring[8];
        for (int i = 0; i < 8; i++) ring[i] = at(x + rx[i], y + ry[i]);
        int count = 0;
        for (int side = 0; side < 8; side += 2) {
            const int j = ring[side];
            if (j < 0) continue;
            bool seen = false;
            for (int k = 0; k < count; k++) seen = seen || regs[k] == j;
            if (seen) continue;
            int sides = 0, arcs = 0;
            for (int i = 0; i < 8; i++) {
                if (i % 2 == 0 && ring[i] == j) sides++;
                if (ring[i] == j && ring[(i + 7) % 8] != j) arcs++;
            }
            if (arcs > 1) continue;
            regs[count] = j;
            share[count] = sides == 1 ? 2 : sides == 2 ? 3 : 4;
            count++;
        }
        return count;
    }

    void reweigh(int c) {
        int regs[4], share[4], total = 0;
        if (region[c] < 0) {
            const int k = shares(c, regs, share);
            for (int i = 0; i < k; i++) total += share[i];
        }
        tree.add(c, total - weight[c]);
        weight[c] = total;
    }

    // Grows n regions from random seeds; false when cells are left over.
    bool grow(int n, rng *r) {
        const int cells = w * h;
        region.assign(static_cast<size_t>(cells), -1);
        weight.assign(static_cast<size_t>(cells), 0);
        tree.reset(cells);
        std::vector<int> free_cells(static_cast<size_t>(cells));
        for (int c = 0; c < cells; c++) free_cells[c] = c;
        int left = cells;
        for (int i = 0; i < n; i++) {
            const int k = rng_below(r, left);
            region[free_cells[k]] = i;
            free_cells[k] = free_cells[--left];
        }
        for (int c = 0; c < cells; c++) reweigh(c);
        for (int total = tree.total(); total > 0; total = tree.total()) {
            int before;
            const int v = rng_below(r, total);
            const int c = tree.find(v, &before);
            int regs[4], share[4];
            const int k = shares(c, regs, share);
            int pick = v - before, i = 0;
            while (i + 1 < k && pick >= share[i]) pick -= share[i++];
            region[c] = regs[i];
            const int x = c % w, y = c / w;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    if (grid_inside(x + dx, y + dy, w, h)) reweigh((y + dy) * w + x + dx);
        }
        for (int c = 0; c < cells; c++)
            if (region[c] < 0) return false;
        return true;
    }
};

// A random four-colouring: the uncoloured region with the fewest colours
// left (one of them at random), each of its colours in random order.  On
// a large map an early choice can leave a corner that only a long way back
// can mend, and the search then runs on for hours: it gives up once it has
// placed ten colours per region, and the map is drawn anew.
struct colouring {
    std::vector<int> ties;
    long steps = 0, allowance = 0;
};

bool colour_map(const map_layout *l, int *colours, rng *r, colouring &cs) {
    const int n = l->n;
    if (++cs.steps > cs.allowance) return false;
    std::vector<int> &ties = cs.ties;
    int fewest = 5;
    ties.clear();
    for (int i = 0; i < n; i++) {
        if (colours[i] >= 0) continue;
        int allowed = 15;
        for (int k = l->first[i]; k < l->first[i + 1]; k++) {
            const int c = colours[l->adjacency[k] % n];
            if (c >= 0) allowed &= ~(1 << c);
        }
        const int count = bit_count(allowed);
        if (count < fewest) {
            fewest = count;
            ties.clear();
        }
        if (count == fewest) ties.push_back(i);
    }
    if (ties.empty()) return true;
    if (fewest == 0) return false;
    const int region = ties[rng_below(r, static_cast<int>(ties.size()))];
    int options[4], k = 0;
    int allowed = 15;
    for (int e = l->first[region]; e < l->first[region + 1]; e++) {
        const int c = colours[l->adjacency[e] % n];
        if (c >= 0) allowed &= ~(1 << c);
    }
    for (int c = 0; c < 4; c++)
        if (allowed & (1 << c)) options[k++] = c;
    shuffle_array(options, k, sizeof(int), r);
    for (int i = 0; i < k && cs.steps <= cs.allowance; i++) {
        colours[region] = options[i];
        if (colour_map(l, colours, r, cs)) return true;
    }
    colours[region] = -1;
    return false;
}

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    const map_params *p = P(pp);
    const int w = p->w, h = p->h, n = p->n, cells = w * h;
    const int level = p->difficulty;
    const bool unlimited = retries_for_ever(p);
    int countdown = 50;
    bool test_below = true;
    grower g;
    g.w = w;
    g.h = h;
    std::vector<int> region(static_cast<size_t>(cells)), solution(static_cast<size_t>(n));
    std::vector<int> given, trial, order(static_cast<size_t>(n));
    map_layout *l = layout_new(w, h, n);
    for (;;) {
        if (!g.grow(n, r)) continue;
        std::vector<int> uf(static_cast<size_t>(cells));
        uf_reset(uf.data(), cells);
        for (int c = 0; c < cells; c++) {
            if (c % w + 1 < w && g.region[c] == g.region[c + 1]) uf_union(uf.data(), c, c + 1);
            if (c + w < cells && g.region[c] == g.region[c + w]) uf_union(uf.data(), c, c + w);
        }
        number_regions(uf.data(), cells, region.data());
        layout_fill(l, region.data());

        std::fill(solution.begin(), solution.end(), -1);
        colouring cs;
        cs.allowance = 10L * n + 100;
        if (!colour_map(l, solution.data(), r, cs)) continue;

        // Take given colours away while the solver at the level still
        // finds the solution, keeping one region of every colour.
        given = solution;
        int of_colour[4] = {0, 0, 0, 0};
        for (int c : given) of_colour[c]++;
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int i : order) {
            const int c = given[i];
            if (of_colour[c] == 1) continue;
            given[i] = -1;
            trial = given;
            if (map_solve(l, trial.data(), level) == MAP_SOLVED) {
                of_colour[c]--;
            } else {
                given[i] = c;
            }
        }

        // A puzzle the level below solves is not hard enough.
        if (!test_below) break;
        trial = given;
        if (map_solve(l, trial.data(), level - 1) != MAP_SOLVED) break;
        if (!unlimited) {
            if (countdown == 0)
                test_below = false;
            else
                countdown--;
        }
    }
    std::string solved = "S;";
    for (int i = 0; i < n; i++) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%d:%d", i ? ";" : "", solution[i], i);
        solved += buf;
    }
    *aux = dup_string(solved.c_str());
    layout_release(l);
    return dup_string(write_desc(w, h, region.data(), n, given.data()).c_str());
}

// ---------------------------------------------------------------------------
// Interface

key_binding *key_list(const puzzle_params *, int *n) {
    key_binding *keys = safe_array<key_binding>(1);
    keys[0] = {dup_string("Add"), '+'};
    *n = 1;
    return keys;
}

puzzle_ui *ui_create(const puzzle_state *) {
    map_ui *ui = record_new<map_ui>();
    ui->drag_colour = -2;
    ui->drag_x = ui->drag_y = -1;
    ui->source = -1;
    return U.opaque(ui);
}

// The region under a pixel, or -1 outside the map.
int region_at(const map_state *s, int ts, int px, int py) {
    const int b = ts / 2;
    const grid_geometry g{s->w, s->h, ts, b};
    int x, y;
    if (!g.cell_at(px, py, &x, &y)) return -1;
    const int dx = px - (2 * b + x * ts), dy = py - (2 * b + y * ts);
    int t;
    if (dy < dx && dy < -dx)
        t = MAP_TOP;
    else if (dy >= dx && dy < -dx)
        t = MAP_LEFT;
    else if (dy < dx && dy >= -dx)
        t = MAP_RIGHT;
    else
        t = MAP_BOTTOM;
    return plane(s->layout, t)[y * s->w + x];
}

// Appends "p%c:%d" for every colour in marks.
void append_marks(std::string &out, int marks, int region) {
    for (int c = 0; c < 4; c++) {
        if (!(marks & (1 << c))) continue;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%sp%d:%d", out.empty() ? "" : ";", c, region);
        out += buf;
    }
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool alt) {
    const map_state *s = S(ps);
    map_ui *ui = U(pu);
    const int ts = V(pv)->tile;
    if (button == '+') return dup_string("M");
    if (button == INPUT_PRESS_PRIMARY || button == INPUT_PRESS_SECONDARY) {
        ui->drag_x = x;
        ui->drag_y = y;
        const int r = region_at(s, ts, x, y);
        if (r < 0) {
            ui->drag_colour = -1;
            ui->drag_marks = 0;
            ui->source = -1;
        } else {
            ui->drag_colour = s->colours[r];
            ui->drag_marks = s->colours[r] < 0 ? s->pencil[r] : 0;
            ui->source = (button == INPUT_PRESS_SECONDARY) != alt ? r : -1;
        }
        return ui_update();
    }
    if (button == INPUT_DRAG_PRIMARY || button == INPUT_DRAG_SECONDARY) {
        if (ui->drag_colour < -1) return nullptr;
        ui->drag_x = x;
        ui->drag_y = y;
        return nullptr;
    }
    if ((button == INPUT_RELEASE_PRIMARY || button == INPUT_RELEASE_SECONDARY) && ui->drag_colour > -2) {
        const int colour = ui->drag_colour, marks = ui->drag_marks;
        const int target = region_at(s, ts, x, y);
        ui->drag_colour = -2;
        ui->source = -1;
        if (target < 0 || s->layout->given[target]) return ui_update();
        const int tc = s->colours[target], tm = tc < 0 ? s->pencil[target] : 0;
        if (tc == colour && tm == marks && colour != -1) return ui_update();
        std::string out;
        if (button == INPUT_RELEASE_PRIMARY) {
            if (colour != tc) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%c:%d", colour < 0 ? 'C' : '0' + colour, target);
                out = buf;
            } else {
                append_marks(out, marks ^ tm, target);
            }
        } else {
            if (tc >= 0) return ui_update();
            const int apply = colour >= 0 ? 1 << colour : marks;
            append_marks(out, apply ? apply : tm, target);
        }
        if (out.empty()) return ui_update();
        return dup_string(out.c_str());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_GRID,
    COL_HATCH,
    COL_0,
    COL_MID,
    COL_1,
    COL_LIGHT,
    COL_ERROR,
    COL_ERROR_SIGN,
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int ts, int *w, int *h) {
    grid_area(P(pp)->w, P(pp)->h, ts, 2 * (ts / 2) + 1, w, h);
}

void view_set_tile(canvas *, puzzle_view *v, const puzzle_params *, int tile) { V(v)->tile = tile; }

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.5f, 1.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const map_state *s = S(ps);
    map_view *v = record_new<map_view>();
    v->tile = TILE_PREFERRED;
    v->started = false;
    v->cells = s->w * s->h;
    v->drawn = safe_array<uint32_t>(static_cast<size_t>(v->cells));
    v->words = safe_array<uint32_t>(static_cast<size_t>(v->cells));
    for (int c = 0; c < v->cells; c++) v->drawn[c] = 0xffff;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(V(pv)->words);
    safe_free(pv);
}

const char *status_text(const map_state *s) {
    return s->auto_solved ? STATUS_AUTO_SOLVED : s->completed ? STATUS_COMPLETED : "";
}

// A convex polygon, cut to the side of a line a x + b y + c >= 0.
using polygon = std::vector<std::pair<double, double>>;
polygon cut(const polygon &p, double a, double b, double c) {
    polygon out;
    for (size_t i = 0; i < p.size(); i++) {
        const auto &u = p[i], &v = p[(i + 1) % p.size()];
        const double fu = a * u.first + b * u.second + c, fv = a * v.first + b * v.second + c;
        if (fu >= 0) out.push_back(u);
        if ((fu >= 0) != (fv >= 0)) {
            const double t = fu / (fu - fv);
            out.push_back({u.first + t * (v.first - u.first), u.second + t * (v.second - u.second)});
        }
    }
    return out;
}

void draw_polygon(canvas *cv, const polygon &p, int colour) {
    if (p.size() < 3) return;
    std::vector<int> xy;
    for (const auto &pt : p) {
        xy.push_back(static_cast<int>(pt.first + 0.5));
        xy.push_back(static_cast<int>(pt.second + 0.5));
    }
    canvas_polygon(cv, xy.data(), static_cast<int>(p.size()), colour, colour);
}

// Which part of a cell a fill covers: all of it, or the half below the
// diagonal on the right or on the left.
enum { PART_WHOLE, PART_LOWER_RIGHT, PART_LOWER_LEFT };

polygon cell_part(int left, int top, int ts, int part) {
    const double l = left, t = top, r = left + ts, b = top + ts;
    polygon sq = {{l, t}, {r, t}, {r, b}, {l, b}};
    if (part == PART_LOWER_RIGHT) return cut(sq, 1, 1, -(l + t + ts));  // u + v >= ts
    if (part == PART_LOWER_LEFT) return cut(sq, -1, 1, l - t);          // v >= u
    return sq;
}

// A region's fill over a cell or half of one: its colour's shade, with
// diagonal bands for colour 2 and a chequer for colour 3.
void fill_region(canvas *cv, int left, int top, int ts, int colour, bool highlight, int part) {
    int base, pattern = -1;
    switch (colour) {
    case 0: base = highlight ? COL_LIGHT : COL_0; break;
    case 1: base = highlight ? COL_LIGHT : COL_1; break;
    case 2:
        base = highlight ? COL_MID : COL_BACKGROUND;
        pattern = highlight ? COL_LIGHT : COL_HATCH;
        break;
    case 3:
        base = highlight ? COL_0 : COL_LIGHT;
        pattern = highlight ? COL_LIGHT : COL_MID;
        break;
    default: base = highlight ? COL_LIGHT : COL_BACKGROUND; break;
    }
    const polygon shape = cell_part(left, top, ts, part);
    if (part == PART_WHOLE)
        canvas_fill_rect(cv, left, top, ts, ts, base);
    else
        draw_polygon(cv, shape, base);
    if (colour == 2) {
        // Bands k ts / 6 <= u + v <= (k + 1) ts / 6 for odd k.
        const double o = left + top;
        for (int k = 1; k <= 11; k += 2) {
            const polygon band = cut(cut(shape, 1, 1, -(o + k * ts / 6.0)), -1, -1, o + (k + 1) * ts / 6.0);
            draw_polygon(cv, band, pattern);
        }
    } else if (colour == 3) {
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++) {
                if ((row + col) % 2 == 0) continue;
                const int x0 = left + col * ts / 4, x1 = left + (col + 1) * ts / 4;
                const int y0 = top + row * ts / 4, y1 = top + (row + 1) * ts / 4;
                if (part == PART_WHOLE) {
                    canvas_fill_rect(cv, x0, y0, x1 - x0, y1 - y0, pattern);
                    continue;
                }
                polygon sq = {{double(x0), double(y0)}, {double(x1), double(y0)},
                              {double(x1), double(y1)}, {double(x0), double(y1)}};
                if (part == PART_LOWER_RIGHT)
                    sq = cut(sq, 1, 1, -(left + top + ts));
                else
                    sq = cut(sq, -1, 1, left - top);
                draw_polygon(cv, sq, pattern);
            }
    }
}

void draw_error(canvas *cv, int cx, int cy, int ts) {
    const int nn = 2 * ts / 5, i = ts / 16, hh = nn - 2 * i - 2;
    const int diamond[8] = {cx - nn, cy, cx, cy - nn, cx + nn, cy, cx, cy + nn};
    canvas_polygon(cv, diamond, 4, COL_ERROR, COL_GRID);
    canvas_fill_rect(cv, cx - i, cy - hh, 2 * i + 1, 2 * hh - 3 * i + 1, COL_ERROR_SIGN);
    canvas_fill_rect(cv, cx - i, cy + hh - 2 * i + 1, 2 * i + 1, 2 * i, COL_ERROR_SIGN);
}

void draw_cell(canvas *cv, const map_state *s, int ts, int c, uint32_t word) {
    const map_layout *l = s->layout;
    const int w = s->w, x = c % w, y = c / w, b = ts / 2;
    const int left = b + x * ts, top = b + y * ts;
    const int *tp = plane(l, MAP_TOP), *bt = plane(l, MAP_BOTTOM);
    const int *lf = plane(l, MAP_LEFT), *rt = plane(l, MAP_RIGHT);
    const int rtop = tp[c], rbottom = bt[c];
    fill_region(cv, left, top, ts, s->colours[rtop], (word & 512) != 0, PART_WHOLE);
    // A split cell's bottom region takes the half below its diagonal.
    if (rtop != rbottom)
        fill_region(cv, left, top, ts, s->colours[rbottom], (word & 256) != 0,
                    lf[c] == rtop ? PART_LOWER_RIGHT : PART_LOWER_LEFT);

    // Borders: the grid's edge and sides between different regions.
    const int h = s->h;
    if (x == 0 || rt[c - 1] != lf[c]) canvas_fill_rect(cv, left - 1, top - 1, 3, ts + 2, COL_GRID);
    if (x == w - 1 || lf[c + 1] != rt[c]) canvas_fill_rect(cv, left + ts - 1, top - 1, 3, ts + 2, COL_GRID);
    if (y == 0 || bt[c - w] != tp[c]) canvas_fill_rect(cv, left - 1, top - 1, ts + 2, 3, COL_GRID);
    if (y == h - 1 || tp[c + w] != bt[c]) canvas_fill_rect(cv, left - 1, top + ts - 1, ts + 2, 3, COL_GRID);
    if (rtop != rbottom) {
        if (tp[c] == lf[c])
            canvas_thick_line(cv, 3.0f, static_cast<float>(left), static_cast<float>(top + ts),
                              static_cast<float>(left + ts), static_cast<float>(top), COL_GRID);
        else
            canvas_thick_line(cv, 3.0f, static_cast<float>(left), static_cast<float>(top),
                              static_cast<float>(left + ts + 1), static_cast<float>(top + ts + 1),
                              COL_GRID);
    }
    const bool inner = x > 0 && y > 0;
    if (!(inner && tp[c] == rt[c - w - 1] && bt[c - w - 1] == lf[c]))
        canvas_fill_rect(cv, left - 1, top - 1, 3, 3, COL_GRID);

    // Error markers at the marked half-cell positions.
    for (int k = 0; k < 9; k++)
        if (word & (1u << (23 + k))) draw_error(cv, left + (k % 3) * ts / 2, top + (k / 3) * ts / 2, ts);
    canvas_mark_dirty(cv, left, top, ts, ts);
}

// The pencil marks of a region in the box round its label point.
void draw_marks(canvas *cv, const map_state *s, int ts, int r) {
    const map_layout *l = s->layout;
    const int b = ts / 2;
    const int bx = (b + ts * l->region_label[2 * r]) / 2 - ts / 4;
    const int by = (b + ts * l->region_label[2 * r + 1]) / 2 - ts / 4;
    const int m = ts - 16, x0 = bx + 8, y0 = by + 8, cx = x0 + m / 2, cy = y0 + m / 2;
    const int marks = s->pencil[r];
    if (m > 0) {
        if (marks & 1) {
            const int t[6] = {x0, y0, x0 + m, y0, cx, cy};
            canvas_polygon(cv, t, 3, COL_GRID, COL_GRID);
        }
        if (marks & 2) {
            const int t[6] = {x0, y0 + m, x0 + m, y0 + m, cx, cy};
            canvas_polygon(cv, t, 3, COL_MID, COL_MID);
        }
        if (marks & 4) {
            const int t[6] = {x0, y0, x0, y0 + m, cx, cy};
            canvas_polygon(cv, t, 3, COL_BACKGROUND, COL_BACKGROUND);
            // Three diagonal stripes, as colour 2's bands.
            const polygon tri = {{double(x0), double(y0)}, {double(cx), double(cy)}, {double(x0), double(y0 + m)}};
            for (int k = 1; k <= 5; k += 2) {
                const double o = x0 + y0;
                draw_polygon(cv, cut(cut(tri, 1, 1, -(o + k * m / 7.0)), -1, -1, o + (k + 1) * m / 7.0),
                             COL_HATCH);
            }
        }
        if (marks & 8) {
            const int t[6] = {x0 + m, y0, x0 + m, y0 + m, cx, cy};
            canvas_polygon(cv, t, 3, COL_BACKGROUND, COL_BACKGROUND);
            const int q = m / 4;
            const int t1[6] = {x0 + m, y0, x0 + m, y0 + q, x0 + m - q, y0 + q};
            const int t2[6] = {x0 + m, y0 + m, x0 + m, y0 + m - q, x0 + m - q, y0 + m - q};
            canvas_polygon(cv, t1, 3, COL_MID, COL_MID);
            canvas_polygon(cv, t2, 3, COL_MID, COL_MID);
            canvas_fill_rect(cv, x0 + m - 2 * q, cy - q / 2, q, q, COL_MID);
        }
    }
    draw_box_outline(cv, bx + 7, by + 7, ts - 14, ts - 14, COL_GRID);
    canvas_mark_dirty(cv, bx, by, ts, ts);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    map_view *v = V(pv);
    const map_state *s = S(ps);
    const map_ui *ui = U(pu);
    const map_layout *l = s->layout;
    const int w = s->w, h = s->h, n = s->n, ts = v->tile, b = ts / 2;
    const int source = ui ? ui->source : -1;

    canvas_set_status(cv, status_text(s));
    if (!v->started) {
        canvas_fill_rect(cv, b, b, ts * w + 1, ts * h + 1, COL_GRID);
        canvas_mark_dirty(cv, b, b, ts * w + 1, ts * h + 1);
        v->started = true;
    }

    const int *tp = plane(l, MAP_TOP), *bt = plane(l, MAP_BOTTOM);
    for (int c = 0; c < w * h; c++) {
        const int rt = tp[c], rb = bt[c];
        const int ct = s->colours[rt] >= 0 ? s->colours[rt] : 4;
        const int cb = s->colours[rb] >= 0 ? s->colours[rb] : 4;
        uint32_t word = static_cast<uint32_t>(ct * 5 + cb);
        if (rt == source) word |= 512;
        if (rb == source && rb != rt) word |= 256;
        if (s->colours[rt] < 0) word |= static_cast<uint32_t>(s->pencil[rt] & 15) << 19;
        if (s->colours[rb] < 0) word |= static_cast<uint32_t>(s->pencil[rb] & 15) << 15;
        v->words[c] = word;
    }
    // Error markers where two neighbours share a colour, in every cell the
    // entry's label point touches.
    for (int i = 0; i < l->nadjacent; i++) {
        const int a = l->adjacency[i] / n, bb = l->adjacency[i] % n;
        if (s->colours[a] < 0 || s->colours[a] != s->colours[bb]) continue;
        const int lx = l->entry_label[2 * i], ly = l->entry_label[2 * i + 1];
        for (int cy = (ly - 1) / 2; cy <= ly / 2; cy++)
            for (int cx = (lx - 1) / 2; cx <= lx / 2; cx++) {
                if (!grid_inside(cx, cy, w, h)) continue;
                const int col = lx - 2 * cx, row = ly - 2 * cy;
                if (col < 0 || col > 2 || row < 0 || row > 2) continue;
                v->words[cy * w + cx] |= 1u << (23 + col + 3 * row);
            }
    }
    for (int c = 0; c < w * h; c++) {
        if (v->words[c] == v->drawn[c]) continue;
        draw_cell(cv, s, ts, c, v->words[c]);
        v->drawn[c] = v->words[c];
    }
    for (int r = 0; r < n; r++)
        if (s->colours[r] < 0 && s->pencil[r]) draw_marks(cv, s, ts, r);
}

}  // namespace

const puzzle_ops map = {
    "Map",                      // title
    "games.map",                // help_key
    "map",                      // short_key
    rules,                      // rules_text
    params_default,             //
    preset_at,                  //
    nullptr,                    // preset_tree
    params_parse,               //
    params_format,              //
    record_free,                // params_free
    record_copy<map_params, puzzle_params>,  // params_copy
    1,                          // has_settings
    settings_form,              //
    settings_apply,             //
    params_check,               //
    desc_generate,              //
    desc_check,                 //
    state_create,               //
    state_copy,                 //
    state_free,                 //
    1,                          // has_solver
    solve_move,                 //
    0,                          // has_text_form
    nullptr,                    // text_form_ready
    nullptr,                    // text_form
    ui_create,                  //
    record_free,                // ui_free
    puzzle_no_ui_save,          // ui_save
    puzzle_no_ui_restore,       // ui_restore
    key_list,                   //
    puzzle_no_ui_after_change,  // ui_after_change
    input_to_move,              //
    move_apply,                 //
    TILE_PREFERRED,             // tile_size_preferred
    size_for_tile,              //
    view_set_tile,              //
    colour_table,               //
    view_create,                //
    view_free,                  //
    view_redraw,                //
    puzzle_no_duration,         // anim_duration
    puzzle_no_duration,         // flash_duration
    nullptr,                    // cursor_box
    nullptr,                    // key_lit
    outcome,                    //
    0,                          // reserved
    nullptr,                    // print_extent
    nullptr,                    // print_draw
    1,                          // wants_status_line
    0,                          // is_clocked
    puzzle_timing_running,      // game_timing_state
    PF_ALT_BUTTON,              // behaviour_flags
};
