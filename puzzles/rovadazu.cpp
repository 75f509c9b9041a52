// RovaDazu: a rectangle of coloured squares.  Removing a group of two or
// more orthogonally joined squares of one colour scores (n - offset)^2 for
// a group of n; the squares above fall into the gap, then empty columns
// close up from the right.  A cleared grid wins; one with squares left but
// no group to remove is stuck.
#include "puzzles/rovadazu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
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

const int TILE_PREFERRED = 32;
const int MAX_COLOURS = 9;
// Past this the soluble build, which starts again without limit, takes
// longer than a player would wait; every score stays far inside an int.
const int MAX_SIDE = 100;

// The widest soluble grid in three colours that the build finishes within
// a minute or so, by height.  With three colours a group's insertion often
// finds every colour round it, and the chance that a whole build gets
// through falls steeply with the number of columns, the more so the taller
// they are: 70 x 3, 40 x 8 and 22 x 22 take seconds, 79 x 4 and 49 x 5
// nearly a minute, 80 x 3, 31 x 19 and 24 x 20 more than a minute per grid.
// Four colours and more finish 100 x 100 at once.
int widest_in_three(int h) {
    if (h <= 2) return MAX_SIDE;
    if (h <= 4) return 70;
    if (h <= 9) return 40;
    return 22;
}

struct rovadazu_params {
    int w, h, colours, offset;
    bool soluble;
};

struct rovadazu_ui {
    int n;
    unsigned char *selected;  // per cell
    int count;                // cells selected; 0 for none
};

struct rovadazu_view {
    bool started;
    bool full;  // the next redraw draws every cell
    int tile, inner, gap;
    int n;
    int *drawn;  // per cell, the appearance last drawn; -1 never
};

constexpr record_cast<rovadazu_params, puzzle_params> P;
constexpr record_cast<rovadazu_state, puzzle_state> S;
constexpr record_cast<rovadazu_ui, puzzle_ui> U;
constexpr record_cast<rovadazu_view, puzzle_view> V;

const char rules[] =
    "RovaDazu is played on a rectangle of coloured squares, each colour drawn "
    "as its own pattern. Clear the grid by removing groups of two or more "
    "squares of one colour that touch along their edges.\n\n"
    "Tap a square to highlight its group; tap the highlighted group again to "
    "remove it, or long-tap it to let it go. The larger the group, the more "
    "points it scores.\n\n"
    "When a group is removed, the squares above it fall down into the gap "
    "first; then empty columns are filled from the right. Clearing the whole "
    "grid wins; a grid where only single squares are left cannot be played "
    "on.";

// ---------------------------------------------------------------------------
// Parameters

puzzle_params *params_new(int w, int h, int colours, int offset, bool soluble) {
    rovadazu_params *p = record_new<rovadazu_params>();
    *p = {w, h, colours, offset, soluble};
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 8, 3, 2, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[][3] = {{5, 5, 3}, {8, 8, 3}, {10, 10, 3}, {15, 15, 4}, {20, 20, 4}};
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    const int *q = presets[i];
    char buf[40];
    std::snprintf(buf, sizeof buf, "%dx%d, %d colours", q[0], q[1], q[2]);
    *title = dup_string(buf);
    *params = params_new(q[0], q[1], q[2], 2, true);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rovadazu_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    p->colours = 3;
    if (*s == 'c') {
        p->colours = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    p->offset = 2;
    if (*s == 's') {
        p->offset = decimal_value(s + 1);
        s = digits_end(s + 1);
    }
    if (*s == 'r') p->soluble = false;
}

char *params_format(const puzzle_params *pp, bool full) {
    const rovadazu_params *p = P(pp);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%dx%dc%ds%d%s", p->w, p->h, p->colours, p->offset,
                  full && !p->soluble ? "r" : "");
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const rovadazu_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 3);
    items[2] = {"No. of colours", OPT_TEXT, decimal_text(p->colours), 0};
    items[3] = {"Scoring system", OPT_CHOICE, const_cast<char *>(":(n-1)^2:(n-2)^2"), p->offset - 1};
    items[4] = {"Ensure solubility", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[4], p->soluble);
    return items;
}

int item_value(const option_item &it) { return decimal_value(it.text ? it.text : ""); }

puzzle_params *settings_apply(const option_item *items) {
    return params_new(item_value(items[0]), item_value(items[1]), item_value(items[2]),
                      items[3].value + 1, option_toggle(items[4]));
}

const char *params_check(const puzzle_params *pp, bool) {
    const rovadazu_params *p = P(pp);
    if (p->w <= 0 || p->h <= 0) return "Width and height must both be positive";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must both be at most 100";
    if (p->colours > MAX_COLOURS) return "Maximum of 9 colours";
    if (p->colours < 3) return "Number of colours must be at least three";
    const int area = p->w * p->h;
    if (p->soluble && area == 1) return "Grid area must be greater than 1";
    if (!p->soluble && area < 2 * p->colours) return "Too many colours makes given grid size impossible";
    if (p->offset != 1 && p->offset != 2) return "Scoring system not recognised";
    if (p->soluble && p->colours == 3 && p->w > widest_in_three(p->h))
        return "Too wide to ensure solubility with three colours";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generation

// Random fill: every colour twice in random empty cells, then every cell
// left a random colour.
void fill_random(std::vector<int> &grid, int n, int colours, rng *rs) {
    std::fill(grid.begin(), grid.end(), 0);
    for (int j = 1; j <= colours; j++)
        for (int twice = 0; twice < 2; twice++) {
            int i;
            do i = rng_below(rs, n);
            while (grid[i]);
            grid[i] = j;
        }
    for (int i = 0; i < n; i++)
        if (!grid[i]) grid[i] = rng_below(rs, colours) + 1;
}

// The soluble build: a grid grown backwards from a first group, one
// two-cell group at a time, each inserted where removing it again (with
// the falls and the closing of columns that follow) gives back the grid it
// was inserted into.  The finished grid is cleared by removing the groups
// in the reverse order.  A build that gets stuck with cells left empty
// starts again from nothing.
//
// Columns always stand packed at the bottom, and the columns that hold
// anything packed at the left, so the build keeps each column's height and
// reads an insertion's effect from a few cells round it instead of making
// a copy of the grid for every place it tries.
class soluble_build {
  public:
    soluble_build(int w, int h, int colours, rng *rs)
        : w_(w), h_(h), n_(w * h), colours_(colours), rs_(rs), grid_(static_cast<size_t>(n_)),
          height_(static_cast<size_t>(w)), moved_(static_cast<size_t>(n_ + 2 * w + 1)),
          moved_step_(static_cast<size_t>(n_ + 2 * w + 1), 0) {}

    std::vector<int> run() {
        for (;;) {
            start();
            while (step()) {}
            if (filled_ == n_) return grid_;
        }
    }

  private:
    int &at(int x, int y) { return grid_[static_cast<size_t>(y) * w_ + x]; }

    // The first group: two cells (three when the area is odd) of one colour
    // along the bottom row, or up the only column when the grid is narrower.
    void start() {
        std::fill(grid_.begin(), grid_.end(), 0);
        std::fill(height_.begin(), height_.end(), 0);
        const int c = rng_below(rs_, colours_) + 1;
        const int k = n_ % 2 ? 3 : 2;
        for (int i = 0; i < k; i++) {
            if (w_ >= k) {
                at(i, h_ - 1) = c;
                height_[i] = 1;
            } else {
                at(0, h_ - 1 - i) = c;
                height_[0]++;
            }
        }
        columns_ = w_ >= k ? k : 1;
        filled_ = k;
    }

    // The list of places a group can go in, in this order: a new column at
    // each position k = 0 .. columns (coded -1 - k), while the rightmost
    // column is empty; then in each column with room at the top, from the
    // left, every filled cell from the bottom up and the first empty one
    // above them (coded y * w + x).  It is held as counts, and the entries
    // that drawing moved about (the last one into the place of the one
    // drawn) on the side.
    void list_slots() {
        new_columns_ = height_[w_ - 1] == 0 ? columns_ + 1 : 0;
        room_.clear();
        room_start_.clear();
        int total = new_columns_;
        for (int x = 0; x < columns_; x++)
            if (height_[x] < h_) {
                room_.push_back(x);
                room_start_.push_back(total);
                total += height_[x] + 1;
            }
        slots_left_ = total;
        step_id_++;
    }

    int listed_slot(int pos) const {
        if (pos < new_columns_) return -1 - pos;
        const size_t j = static_cast<size_t>(
            std::upper_bound(room_start_.begin(), room_start_.end(), pos) - room_start_.begin() - 1);
        const int x = room_[j], y = h_ - 1 - (pos - room_start_[j]);
        return y * w_ + x;
    }

    int slot_at(int pos) const {
        return moved_step_[pos] == step_id_ ? moved_[pos] : listed_slot(pos);
    }

    // One group inserted; false when no slot takes one.  Each slot is
    // drawn at random and tried at most once.
    bool step() {
        list_slots();
        while (slots_left_ > 0) {
            const int i = rng_below(rs_, slots_left_);
            const int slot = slot_at(i);
            moved_[i] = slot_at(slots_left_ - 1);
            moved_step_[i] = step_id_;
            slots_left_--;
            if (try_slot(slot)) return true;
        }
        return false;
    }

    bool try_slot(int slot) {
        int x, y;
        if (slot < 0) {
            x = -1 - slot;
            y = h_ - 1;
        } else {
            x = slot % w_;
            y = slot / w_;
        }
        // The grid as the insertion leaves it (a new column opened at x, or
        // column x pushed up from row y), read without making it.
        auto cell = [&](int cx, int cy) {
            if (slot < 0) return cx == x ? 0 : at(cx < x ? cx : cx - 1, cy);
            return cx == x && cy < y ? at(x, cy + 1) : at(cx, cy);
        };

        // The group's colour: any that none of the insertion point's
        // neighbours has.
        int used[4], m = 0;
        auto note = [&](int c) {
            if (c && std::find(used, used + m, c) == used + m) used[m++] = c;
        };
        if (x > 0) note(cell(x - 1, y));
        if (x + 1 < w_) note(cell(x + 1, y));
        if (y > 0) note(cell(x, y - 1));
        if (y + 1 < h_) note(cell(x, y + 1));
        if (m >= colours_) return false;
        for (int a = 1; a < m; a++)  // at most four: into increasing order
            for (int b = a; b > 0 && used[b - 1] > used[b]; b--) std::swap(used[b - 1], used[b]);
        int colour = rng_below(rs_, colours_ - m) + 1;
        for (int j = 0; j < m; j++)
            if (used[j] <= colour) colour++;

        // Where the second cell can go: beside it in a neighbouring column
        // (weight 1 each), or above it (weight 2).
        int places[4], np = 0;
        auto side_ok = [&](int dx) {
            const int sx = x + dx;
            if (sx < 0 || sx >= w_ || cell(sx, 0)) return false;
            if (cell(sx, y) == colour) return false;
            if (y + 1 < h_ && (!cell(sx, y + 1) || cell(sx, y + 1) == colour)) return false;
            const int fx = x + 2 * dx;
            return fx < 0 || fx >= w_ || cell(fx, y) != colour;
        };
        if (side_ok(-1)) places[np++] = x - 1;
        if (side_ok(1)) places[np++] = x + 1;
        if (y >= 1 && !cell(x, 0) && (x == 0 || cell(x - 1, y - 1) != colour) &&
            (x + 1 >= w_ || cell(x + 1, y - 1) != colour)) {
            places[np++] = x;
            places[np++] = x;
        }
        if (!np) return false;
        const int px = places[rng_below(rs_, np)];

        // Each column's height once the group is in.
        auto new_height = [&](int c) {
            int v;
            if (slot < 0)
                v = c == x ? 0 : height_[c < x ? c : c - 1];
            else
                v = height_[c];
            return v + (c == x) + (c == px);
        };
        if (!parity_ok(new_height)) return false;
        // Taking the group out again gives back the grid before it: each
        // insertion only pushed up a column's cells above the new one, and
        // a new column holds nothing else.  So the undo test comes down to
        // the new cells, in their colour, touching no old cell of it: where
        // the second cell went beside the first, the cells round it; where
        // it went above, the first one's new upper neighbours.
        if (touches(cell, x, y, px, colour)) return false;
        insert(slot, x, y, px, colour);
        return true;
    }

    // The room left must be fillable by pairs: each stretch of free cells
    // between full columns that holds an odd number needs an empty column of
    // odd height to take the odd cell.
    template <class H> bool parity_ok(H new_height) const {
        int run = 0, odd = 0, spare = 0;
        for (int c = 0; c < w_; c++) {
            const int hh = new_height(c);
            if (hh == 0) {
                if (h_ % 2) spare++;
            } else if (hh < h_) {
                run += h_ - hh;
            } else {
                if (run % 2) odd++;
                run = 0;
            }
        }
        if (run % 2) odd++;
        return odd <= spare;
    }

    // Whether a new cell, in the group's colour, would touch an old cell of
    // that colour.  cell reads the grid after the first cell's insertion.
    template <class C> bool touches(C cell, int x, int y, int px, int colour) const {
        auto old = [&](int cx, int cy) { return grid_inside(cx, cy, w_, h_) && cell(cx, cy) == colour; };
        if (px == x) {
            // The first cell rose to row y - 1 with the old cell above it;
            // the second stands at row y.
            return old(x - 1, y) || old(x + 1, y) || old(x, y + 1) || old(x - 1, y - 1) ||
                   old(x + 1, y - 1) || old(x, y - 1);
        }
        const int ox = 2 * x - px;  // the first cell's other side
        // The second cell's column pushed up: what stood at row y there now
        // lies above it.
        return old(ox, y) || old(x, y - 1) || old(x, y + 1) || old(px + (px - x), y) ||
               old(px, y) || (y + 1 < h_ && old(px, y + 1));
    }

    // Makes the insertion: opens the new column or pushes up column x, puts
    // in the two cells, and colours them.
    void insert(int slot, int x, int y, int px, int colour) {
        if (slot < 0) {
            for (int c = w_ - 1; c > x; c--) {
                for (int r = 0; r < h_; r++) at(c, r) = at(c - 1, r);
                height_[c] = height_[c - 1];
            }
            for (int r = 0; r < h_; r++) at(x, r) = 0;
            height_[x] = 0;
        }
        for (int c : {x, px}) {
            for (int r = 1; r <= y; r++) at(c, r - 1) = at(c, r);
            at(c, y) = colour;
            height_[c]++;
        }
        filled_ += 2;
        columns_ = 0;
        while (columns_ < w_ && height_[columns_]) columns_++;
    }

    int w_, h_, n_, colours_;
    rng *rs_;
    std::vector<int> grid_, height_;
    int columns_ = 0, filled_ = 0;
    // The slot list of the current step.
    int new_columns_ = 0, slots_left_ = 0, step_id_ = 0;
    std::vector<int> room_, room_start_, moved_, moved_step_;
};

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const rovadazu_params *p = P(pp);
    const int n = p->w * p->h;
    std::vector<int> grid(static_cast<size_t>(n));
    if (p->soluble)
        grid = soluble_build(p->w, p->h, p->colours, rs).run();
    else
        fill_random(grid, n, p->colours, rs);
    std::string desc;
    for (int i = 0; i < n; i++) {
        if (i) desc += ',';
        desc += std::to_string(grid[i]);
    }
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Descriptions and positions

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char *desc_check(const puzzle_params *pp, const char *desc) {
    if (const char *e = params_check(pp, false)) return e;
    const rovadazu_params *p = P(pp);
    const int n = p->w * p->h;
    const char *s = desc;
    for (int i = 0; i < n; i++) {
        if (!is_digit(*s)) return "Not enough numbers in string";
        if (digits_read_capped(&s, p->colours) > p->colours) return "Colour out of range";
        if (i + 1 < n) {
            if (*s != ',') return "Expected comma after number";
            s++;
        } else if (*s) {
            return "Excess junk at end of string";
        }
    }
    return nullptr;
}

rovadazu_state *state_new(const rovadazu_params *p) {
    rovadazu_state *s = static_cast<rovadazu_state *>(safe_malloc(sizeof(rovadazu_state)));
    std::memset(s, 0, sizeof *s);
    s->w = p->w;
    s->h = p->h;
    s->colours = p->colours;
    s->offset = p->offset;
    s->soluble = p->soluble;
    s->n = p->w * p->h;
    s->cells = safe_array<int>(static_cast<size_t>(s->n));
    return s;
}

rovadazu_state *state_dup(const rovadazu_state *s) {
    rovadazu_state *t = static_cast<rovadazu_state *>(safe_malloc(sizeof(rovadazu_state)));
    *t = *s;
    t->cells = safe_array<int>(static_cast<size_t>(s->n));
    std::memcpy(t->cells, s->cells, sizeof(int) * static_cast<size_t>(s->n));
    return t;
}

void state_release(rovadazu_state *s) {
    if (!s) return;
    safe_free(s->cells);
    safe_free(s);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    rovadazu_state *s = state_new(P(pp));
    const char *p = desc;
    for (int i = 0; i < s->n; i++) {
        s->cells[i] = digits_read_capped(&p, s->colours);
        if (*p == ',') p++;
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    return nullptr;
}

// ---------------------------------------------------------------------------
// Moves

// The points a group of n squares scores.
int points(int n, int offset) { return n - offset > 0 ? (n - offset) * (n - offset) : 0; }

// The squares above each gap fall into it; then the empty columns close up
// from the right.  Squares and columns keep their order.
void settle(rovadazu_state *s) {
    const int w = s->w, h = s->h;
    int *c = s->cells;
    for (int x = 0; x < w; x++) {
        int to = h - 1;
        for (int y = h - 1; y >= 0; y--)
            if (c[y * w + x]) c[to-- * w + x] = c[y * w + x];
        for (; to >= 0; to--) c[to * w + x] = 0;
    }
    int to = 0;
    for (int x = 0; x < w; x++) {
        if (!c[(h - 1) * w + x]) continue;
        if (to != x)
            for (int y = 0; y < h; y++) {
                c[y * w + to] = c[y * w + x];
                c[y * w + x] = 0;
            }
        to++;
    }
}

void update_flags(rovadazu_state *s) {
    const int w = s->w, h = s->h;
    s->complete = 1;
    s->stuck = 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int v = s->cells[y * w + x];
            if (!v) continue;
            s->complete = 0;
            if ((x + 1 < w && s->cells[y * w + x + 1] == v) || (y + 1 < h && s->cells[(y + 1) * w + x] == v))
                s->stuck = 0;
        }
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rovadazu_state *s0 = S(ps);
    if (move[0] != 'M') return nullptr;
    // The cells to remove: each index once, each cell holding a square.
    std::vector<unsigned char> named(static_cast<size_t>(s0->n), 0);
    int count = 0;
    const char *p = move + 1;
    while (*p) {
        if (!is_digit(*p)) return nullptr;
        const int i = digits_read_capped(&p, s0->n);
        if (i >= s0->n || !s0->cells[i] || named[i]) return nullptr;
        named[i] = 1;
        count++;
        if (*p == ',') {
            p++;
            if (!*p) return nullptr;
        } else if (*p) {
            return nullptr;
        }
    }
    rovadazu_state *s = state_dup(s0);
    for (int i = 0; i < s->n; i++)
        if (named[i]) s->cells[i] = 0;
    s->score += points(count, s->offset);
    settle(s);
    update_flags(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->complete ? OUTCOME_SOLVED : OUTCOME_GOING; }

std::string status_text(const rovadazu_state *s, const rovadazu_ui *ui) {
    char buf[96];
    if (s->complete)
        std::snprintf(buf, sizeof buf, "COMPLETE! Score: %d", s->score);
    else if (s->stuck)
        std::snprintf(buf, sizeof buf, "Cannot move! Score: %d", s->score);
    else if (ui && ui->count > 0)
        std::snprintf(buf, sizeof buf, "Score: %d  Selected: %d (%d)", s->score, ui->count,
                      points(ui->count, s->offset));
    else
        std::snprintf(buf, sizeof buf, "Score: %d", s->score);
    return buf;
}

// ---------------------------------------------------------------------------
// Interface state and input

puzzle_ui *ui_create(const puzzle_state *ps) {
    rovadazu_ui *ui = record_new<rovadazu_ui>();
    ui->n = S(ps)->n;
    ui->selected = safe_array<unsigned char>(static_cast<size_t>(ui->n));
    std::memset(ui->selected, 0, static_cast<size_t>(ui->n));
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    safe_free(U(pu)->selected);
    safe_free(pu);
}

void clear_selection(rovadazu_ui *ui) {
    std::memset(ui->selected, 0, static_cast<size_t>(ui->n));
    ui->count = 0;
}

void ui_after_change(puzzle_ui *pu, const puzzle_state *, const puzzle_state *) {
    clear_selection(U(pu));
}

grid_geometry layout(const rovadazu_state *s, int tile) { return {s->w, s->h, tile, tile / 2}; }

// Selects the group of cell i: every cell of its colour joined to it.
int select_group(const rovadazu_state *s, rovadazu_ui *ui, int i) {
    clear_selection(ui);
    const int v = s->cells[i], w = s->w, h = s->h;
    std::vector<int> queue = {i};
    ui->selected[i] = 1;
    for (size_t q = 0; q < queue.size(); q++) {
        const int c = queue[q], x = c % w, y = c / w;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto &p : nb) {
            const int j = p[1] * w + p[0];
            if (grid_inside(p[0], p[1], w, h) && !ui->selected[j] && s->cells[j] == v) {
                ui->selected[j] = 1;
                queue.push_back(j);
            }
        }
    }
    return static_cast<int>(queue.size());
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rovadazu_state *s = S(ps);
    rovadazu_ui *ui = U(pu);
    if (button != INPUT_PRESS_PRIMARY && button != INPUT_PRESS_SECONDARY) return nullptr;
    int cx, cy;
    if (!layout(s, V(pv)->tile).cell_at(x, y, &cx, &cy)) return nullptr;
    const int i = cy * s->w + cx;
    if (!s->cells[i]) return nullptr;
    if (!ui->selected[i]) {
        const int size = select_group(s, ui, i);
        if (size >= 2)
            ui->count = size;
        else
            clear_selection(ui);
        return ui_update();
    }
    if (button == INPUT_PRESS_SECONDARY) {
        clear_selection(ui);
        return ui_update();
    }
    std::string move = "M";
    for (int j = 0; j < s->n; j++) {
        if (!ui->selected[j]) continue;
        if (move.size() > 1) move += ',';
        move += std::to_string(j);
        ui->selected[j] = 0;
    }
    ui->count = 0;
    return dup_string(move.c_str());
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    COL_BACKGROUND,
    COL_BLACK,  // the four grey levels of the patterns
    COL_DARK,
    COL_LIGHT,
    COL_WHITE,
    COL_STUCK,
    COL_SELECTED,
    COL_HIGHLIGHT,  // frame, lower and right bevel
    COL_LOWLIGHT,   // frame, upper and left bevel
    NCOLOURS
};

// A cell's appearance: its colour, and these flags.
enum {
    LOOK_SELECTED = 16, LOOK_RIGHT = 32, LOOK_BELOW = 64, LOOK_DIAGONAL = 128, LOOK_STUCK = 256,
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const int b = tile / 2;
    *w = P(pp)->w * tile + 2 * b - 3;
    *h = P(pp)->h * tile + 2 * b - 3;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) {
    rovadazu_view *v = V(pv);
    v->tile = tile;
    v->inner = std::max(tile - 3, 0);
    v->gap = tile - v->inner;
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.0f, 0.3f, 0.7f, 1.0f, 0.0f, 1.0f, 0.75f, 0.25f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    rovadazu_view *v = record_new<rovadazu_view>();
    v->full = true;
    v->n = S(ps)->n;
    v->drawn = safe_array<int>(static_cast<size_t>(v->n));
    for (int i = 0; i < v->n; i++) v->drawn[i] = -1;
    view_set_tile(nullptr, V.opaque(v), nullptr, TILE_PREFERRED);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(pv);
}

// A polygon of n corners, filled and outlined in one colour.
void shape(canvas *cv, std::initializer_list<int> pts, int colour) {
    std::vector<int> v(pts);
    canvas_polygon(cv, v.data(), static_cast<int>(v.size() / 2), colour, colour);
}

int trunc_int(double v) { return static_cast<int>(v); }

// The pattern of colour value t over the D x E rectangle at (X, Y): a base
// of one grey level with figures of another, so that the nine colours tell
// apart in grey.
void draw_pattern(canvas *cv, int X, int Y, int D, int E, int t) {
    static const int base[MAX_COLOURS + 1] = {COL_BACKGROUND, COL_DARK, COL_LIGHT, COL_LIGHT, COL_WHITE,
                                              COL_LIGHT, COL_BLACK, COL_LIGHT, COL_DARK, COL_WHITE};
    canvas_fill_rect(cv, X, Y, D, E, base[t]);
    switch (t) {
    case 3: {  // a checkerboard
        static const int at[8][2] = {{1, 0}, {3, 0}, {0, 1}, {2, 1}, {1, 2}, {3, 2}, {0, 3}, {2, 3}};
        for (const auto &a : at)
            canvas_fill_rect(cv, trunc_int(X + a[0] * D * 0.25), trunc_int(Y + a[1] * E * 0.25),
                             trunc_int(D * 0.25), trunc_int(E * 0.25), COL_DARK);
        break;
    }
    case 4: {  // diagonal stripes
        const double a = D / 6.0, c = E / 6.0;
        for (int i = 1; i <= 5; i += 2) {
            shape(cv, {X, trunc_int(Y + i * c), trunc_int(X + i * a), Y, trunc_int(X + (i + 1) * a), Y, X,
                       trunc_int(Y + (i + 1) * c)},
                  COL_DARK);
            shape(cv, {trunc_int(X + i * a), trunc_int(Y + 6 * c), trunc_int(X + 6 * a), trunc_int(Y + i * c),
                       trunc_int(X + 6 * a), trunc_int(Y + (i + 1) * c), trunc_int(X + (i + 1) * a),
                       trunc_int(Y + 6 * c)},
                  COL_DARK);
        }
        break;
    }
    case 5: {  // dots
        const int r = trunc_int(D / 12.0);
        auto dot = [&](int i, int j) {
            canvas_circle(cv, trunc_int(X + i * D / 12.0), trunc_int(Y + j * E / 12.0), r, COL_WHITE, COL_WHITE);
        };
        for (int j : {0, 6, 12})
            for (int i : {2, 5, 8, 11}) dot(i, j);
        for (int j : {3, 9})
            for (int i : {0, 3, 6, 9, 12}) dot(i, j);
        break;
    }
    case 6: {  // zigzag bands
        const int M = X + D / 2, Q = X + D;
        const int Yk[7] = {Y, Y + E / 6, Y + E / 3, Y + E / 2, Y + 2 * E / 3, Y + 5 * E / 6, Y + E};
        for (int a = 0; a <= 4; a += 2) {
            shape(cv, {X, Yk[a + 1], M, Yk[a], M, Yk[a + 1], X, Yk[a + 2]}, COL_LIGHT);
            shape(cv, {M, Yk[a], Q, Yk[a + 1], Q, Yk[a + 2], M, Yk[a + 1]}, COL_LIGHT);
        }
        break;
    }
    case 7: {  // triangles pointing in from each side
        const int x1 = X + D / 4, x2 = X + D / 2, x3 = X + 3 * D / 4;
        const int y1 = Y + E / 4, y2 = Y + E / 2, y3 = Y + 3 * E / 4;
        shape(cv, {x1, Y, x3, Y, x2, y1}, COL_BLACK);
        shape(cv, {X, y1, X, y3, x1, y2}, COL_BLACK);
        shape(cv, {X + D, y1, X + D, y3, x3, y2}, COL_BLACK);
        shape(cv, {x1, Y + E, x3, Y + E, x2, y3}, COL_BLACK);
        break;
    }
    case 8: {  // two triangles meeting in the middle
        const int px = X + D / 2, py = Y + E / 2;
        shape(cv, {X, Y, X + D, Y, px, py}, COL_LIGHT);
        shape(cv, {X, Y + E, X + D, Y + E, px, py}, COL_LIGHT);
        break;
    }
    case 9: {  // diamonds and corners
        const int x1 = X + D / 4, x2 = X + D / 2, x3 = X + 3 * D / 4;
        const int y1 = Y + E / 4, y2 = Y + E / 2, y3 = Y + 3 * E / 4;
        shape(cv, {x2, Y, X + D, y2, x2, Y + E, X, y2}, COL_DARK);
        shape(cv, {x2, y1, x3, y2, x2, y3, x1, y2}, COL_LIGHT);
        shape(cv, {X, Y, x1, Y, X, y1}, COL_LIGHT);
        shape(cv, {x3, Y, X + D, Y, X + D, y1}, COL_LIGHT);
        shape(cv, {X, y3, X, Y + E, x1, Y + E}, COL_LIGHT);
        shape(cv, {X + D, y3, X + D, Y + E, x3, Y + E}, COL_LIGHT);
        break;
    }
    default: break;
    }
}

// The bevelled frame round the grid, drawn once.
void draw_frame(canvas *cv, const rovadazu_view *v, int w, int h) {
    const int t = v->tile, b = t / 2, e = t / 10;
    const int L = b - e, T = b - e;
    const int R = w * t + b + e - 1 - v->gap, B = h * t + b + e - 1 - v->gap;
    int pts[10] = {R, B, R, T, R - t, T + t, L + t, B - t, L, B};
    canvas_polygon(cv, pts, 5, COL_HIGHLIGHT, COL_HIGHLIGHT);
    pts[0] = L;
    pts[1] = T;
    canvas_polygon(cv, pts, 5, COL_LOWLIGHT, COL_LOWLIGHT);
}

int appearance(const rovadazu_state *s, const rovadazu_ui *ui, int x, int y) {
    const int w = s->w, h = s->h, i = y * w + x, v = s->cells[i];
    int look = v;
    if (ui && ui->selected[i]) look |= LOOK_SELECTED;
    const bool right = x + 1 < w && s->cells[i + 1] == v;
    const bool below = y + 1 < h && s->cells[i + w] == v;
    if (right) look |= LOOK_RIGHT;
    if (below) look |= LOOK_BELOW;
    if (right && below && s->cells[i + w + 1] == v) look |= LOOK_DIAGONAL;
    if (s->stuck) look |= LOOK_STUCK;
    return look;
}

void draw_cell(canvas *cv, const rovadazu_view *v, const rovadazu_state *s, int x, int y, int look) {
    const int t = v->tile, b = t / 2, inner = v->inner, gap = v->gap;
    const int X = x * t + b, Y = y * t + b;
    const bool has_right = x + 1 < s->w, has_below = y + 1 < s->h;
    const int D = has_right ? t : inner, E = has_below ? t : inner;
    const int colour = look & 15;
    const bool selected = (look & LOOK_SELECTED) != 0;
    canvas_clip(cv, X, Y, D, E);
    draw_pattern(cv, X, Y, D, E, colour);
    canvas_unclip(cv);
    if (colour) {
        if (look & LOOK_STUCK) {
            canvas_fill_rect(cv, X + D / 4, Y + E / 4, D / 2, E / 2, COL_STUCK);
        } else if (selected) {
            canvas_fill_rect(cv, X, Y, D, E / 4, COL_SELECTED);
            canvas_fill_rect(cv, X, Y + 3 * E / 4, D, E / 4, COL_SELECTED);
            canvas_fill_rect(cv, X, Y, D / 4, E, COL_SELECTED);
            canvas_fill_rect(cv, X + 3 * D / 4, Y, D / 4, E, COL_SELECTED);
        }
    }
    if (has_right && !((look & LOOK_RIGHT) && !selected))
        canvas_fill_rect(cv, X + inner, Y, gap, inner, COL_BACKGROUND);
    if (has_below && !((look & LOOK_BELOW) && !selected))
        canvas_fill_rect(cv, X, Y + inner, inner, gap, COL_BACKGROUND);
    if (has_right && has_below && !((look & LOOK_DIAGONAL) && !selected))
        canvas_fill_rect(cv, X + inner, Y + inner, gap, gap, COL_BACKGROUND);
    canvas_mark_dirty(cv, X, Y, D, E);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    rovadazu_view *v = V(pv);
    const rovadazu_state *s = S(ps);
    const rovadazu_ui *ui = U(pu);
    if (!v->started) {
        draw_frame(cv, v, s->w, s->h);
        v->started = true;
    }
    for (int x = 0; x < s->w; x++)
        for (int y = 0; y < s->h; y++) {
            const int i = y * s->w + x;
            const int look = appearance(s, ui, x, y);
            if (!v->full && v->drawn[i] == look) continue;
            draw_cell(cv, v, s, x, y, look);
            v->drawn[i] = look;
        }
    v->full = false;
    canvas_set_status(cv, status_text(s, ui).c_str());
}

}  // namespace

const puzzle_ops rovadazu = {
    "RovaDazu",         // title
    "games.rovadazu",   // help_key
    "rovadazu",         // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<rovadazu_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    0,                  // has_solver
    solve_move,         //
    0,                  // has_text_form
    nullptr,            // text_form_ready
    nullptr,            // text_form
    ui_create,          //
    ui_free,            //
    puzzle_no_ui_save,  // ui_save
    puzzle_no_ui_restore,  // ui_restore
    nullptr,            // key_list
    ui_after_change,    //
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
    PF_ALT_BUTTON,      // behaviour_flags
};
