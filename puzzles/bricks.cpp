// Bricks: a shading puzzle on a brick wall, every other row shifted by half
// a brick.  Shaded bricks stand on shaded bricks, never three in a row, and
// numbered bricks count their shaded neighbours.
#include "puzzles/bricks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "lib/rle.h"
#include "lib/trail.h"
#include "puzzles/catalogue.h"

namespace {

const int TILE_PREFERRED = 48;

// The largest wall generated.  Past it a wall takes a minute and more to
// generate here: nearly every random picture has too few shaded bricks and
// is drawn again, and at Normal and Tricky every clue's removal costs a
// nested solve of a wall this large.  It also keeps the storage far from
// overflowing an int.
const int MAX_SIDE = 40;

enum { EASY, NORMAL, TRICKY, UNKNOWN_DIFFICULTY = 4 };
const char DIFFICULTY_LETTERS[] = "ent";
const char *const DIFFICULTY_NAMES[] = {"Easy", "Normal", "Tricky"};

struct bricks_params {
    int w, h, difficulty;
};

struct bricks_ui {
    int value;         // the word a drag gives: shaded, empty or unknown; 0 without one
    cell_trail trail;  // storage positions passed since the press
};

struct bricks_view {
    int w, h, gw;
    int t;       // even tile size
    int ox, oy;  // where storage column 0 of row 0 is drawn
    int area_w, area_h;
    int *cache;    // the word last drawn at each position; -1 never drawn
    int *display;  // the words to draw now
};

constexpr record_cast<bricks_params, puzzle_params> P;
constexpr record_cast<bricks_state, puzzle_state> S;
constexpr record_cast<bricks_ui, puzzle_ui> U;
constexpr record_cast<bricks_view, puzzle_view> V;

int storage_width(int w, int h) { return w + (h + 1) / 2 - 1; }

bool is_outside(int word) { return (word & BRICKS_OUTSIDE) != 0; }
bool is_clue(int word) { return (word & (BRICKS_OUTSIDE | BRICKS_STATE)) == 0; }
bool is_shaded(int word) { return (word & BRICKS_STATE) == BRICKS_SHADED; }
bool is_unknown(int word) { return (word & BRICKS_STATE) == BRICKS_UNKNOWN; }
// A brick that takes shading: neither a clue nor outside.
bool is_plain(int word) { return (word & BRICKS_STATE) != 0; }
// Outside, a clue or empty.
bool never_shaded(int word) { return (word & BRICKS_STATE) != BRICKS_SHADED && !is_unknown(word); }

// The six neighbours of storage position p, in the order above left, above
// right, left, right, below left, below right; -1 off the rectangle (a step
// off either side never wraps into the next row).
void neighbours_of(int gw, int h, int p, int out[6]) {
    const int c = p % gw, y = p / gw;
    const int dc[6] = {0, 1, -1, 1, -1, 0};
    const int dy[6] = {-1, -1, 0, 0, 1, 1};
    for (int k = 0; k < 6; k++) {
        const int cc = c + dc[k], yy = y + dy[k];
        out[k] = cc >= 0 && cc < gw && yy >= 0 && yy < h ? yy * gw + cc : -1;
    }
}
enum { ABOVE_LEFT, ABOVE_RIGHT, LEFT, RIGHT, BELOW_LEFT, BELOW_RIGHT };

// A fresh wall: every brick unknown, the outside positions 8.
void lay_out(int w, int h, int *cells) {
    const int gw = storage_width(w, h);
    for (int y = 0; y < h; y++) {
        const int lead = (h - y) / 2 - (y % 2 == 0 && h % 2 == 0 ? 1 : 0);
        for (int c = 0; c < gw; c++)
            cells[y * gw + c] = c >= lead && c < lead + w ? BRICKS_UNKNOWN : BRICKS_OUTSIDE;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Rule checker

int bricks_check(int gw, int h, int *cells, bool strict) {
    const int n = gw * h;
    int result = 0;
    bool unknown = false;
    for (int i = 0; i < n; i++) {
        cells[i] &= ~BRICKS_ERRORS;
        if (is_unknown(cells[i])) unknown = true;
    }
    auto word_at = [&](int p) { return p < 0 ? BRICKS_OUTSIDE : cells[p]; };

    // No three shaded bricks side by side in a row.
    for (int y = 0; y < h; y++)
        for (int c = 0; c + 2 < gw; c++) {
            const int p = y * gw + c;
            if (is_shaded(cells[p]) && is_shaded(cells[p + 1]) && is_shaded(cells[p + 2])) {
                cells[p] |= BRICKS_TRIPLE_RIGHT;
                cells[p + 1] |= BRICKS_TRIPLE_RIGHT | BRICKS_TRIPLE_LEFT;
                cells[p + 2] |= BRICKS_TRIPLE_LEFT;
                result = 2;
            }
        }

    int nb[6];
    for (int p = 0; p < n; p++) {
        const int word = cells[p];
        neighbours_of(gw, h, p, nb);
        if (is_shaded(word) && p / gw < h - 1) {
            // Shaded bricks above the bottom row rest on a shaded brick.
            const int bl = word_at(nb[BELOW_LEFT]), br = word_at(nb[BELOW_RIGHT]);
            if (!is_shaded(bl) && !is_shaded(br)) result = std::max(result, 1);
            if (never_shaded(bl) && never_shaded(br)) {
                cells[p] |= BRICKS_ERROR;
                if (nb[BELOW_LEFT] >= 0 && !is_outside(bl)) cells[nb[BELOW_LEFT]] |= BRICKS_MARK_RIGHT;
                if (nb[BELOW_RIGHT] >= 0 && !is_outside(br)) cells[nb[BELOW_RIGHT]] |= BRICKS_MARK_LEFT;
                result = 2;
            }
        } else if (is_clue(word) && (word & BRICKS_CLUE) != 7) {
            // A number counts the shaded bricks around it.
            const int v = word & BRICKS_CLUE;
            int shaded = 0, never = 0;
            for (int k = 0; k < 6; k++) {
                const int x = word_at(nb[k]);
                if (is_shaded(x))
                    shaded++;
                else if (never_shaded(x))
                    never++;
            }
            if (shaded > v || v > 6 - never) {
                cells[p] |= BRICKS_ERROR;
                result = 2;
            } else if (shaded < v) {
                result = std::max(result, 1);
            }
        }
    }
    if (strict && unknown) return 1;
    return result;
}

namespace {

// ---------------------------------------------------------------------------
// Solver

// The solver tries each unknown brick both ways and checks the wall after
// every try, and its nested trials do so again inside every try.  A full
// check would cost the whole wall each time; this one keeps the verdict of
// every rule (each triple of neighbours in a row, each brick's support, each
// clue) and the counts of rules unmet and broken, and after a change looks
// again only at the rules that brick takes part in.  Its answers are those
// bricks_check gives.  The error bits are left to one bricks_check of the
// wall the solver ends on.
//
// Much of the work does not depend on the order of the deductions.  A rule
// once broken stays broken as more bricks are decided, so a brick one try
// of which breaks a rule (at once, or in the shallower solve of a nested
// trial) in some wall does so in every wall that decides more of it.  The
// deductions therefore lead, in any order, either to a broken rule or to
// one and the same wall in which nothing more follows.  (A lenient solve
// that stops early because every rule is met has not missed a broken one:
// the wall with its unknown bricks emptied meets every rule.)  So:
// - a nested trial, which asks only whether the shallower solve ends on a
//   broken rule, propagates from a queue, looks again only at bricks near
//   each change, and stops at the first broken rule;
// - a strict solve, whose result and wall are those of that last wall (the
//   clues of the generator always have a solution), does the same;
// - only a lenient solve, which stops as soon as every rule is met and so
//   leaves a wall that depends on the order, keeps to storage order.
// Trials undo their changes from a log instead of copying the wall.
class wall_solver {
  public:
    wall_solver(int gw, int h, int *cells) : gw_(gw), h_(h), n_(gw * h), cells_(cells) {
        const size_t n = static_cast<size_t>(n_);
        nb_.resize(6 * n);
        for (int p = 0; p < n_; p++) neighbours_of(gw, h, p, &nb_[6 * static_cast<size_t>(p)]);
        verdict_.assign(3 * n, 0);
        shaded_.assign(n, 0);
        never_.assign(n, 0);
        queued_.assign(n, 0);
        find_rules();
    }

    void solve(int depth, bool strict) {
        if (strict)
            settle_all(depth, -1, false);
        else
            solve_in_order(depth);
    }

  private:
    // A rule is an id: kind * n + the position it belongs to (the first
    // brick of a triple, the brick of a support, the clue).
    enum { TRIPLE, SUPPORT, CLUE };

    int gw_, h_, n_;
    int *cells_;
    std::vector<int> nb_;
    std::vector<int> plain_;  // the bricks that take shading, in storage order
    // The rules brick p takes part in: touch_[touch_at_[p] .. touch_at_[p + 1]).
    std::vector<int> touch_at_, touch_;
    std::vector<uint8_t> verdict_;       // 0 met, 1 unmet, 2 broken
    std::vector<int8_t> shaded_, never_;  // per clue: its neighbours so far
    int ones_ = 0, twos_ = 0;            // rules unmet and broken
    std::vector<int> queue_;
    std::vector<uint8_t> queued_;
    std::vector<int> decided_;  // bricks decided, in order, for undoing trials

    int word_at(int p) const { return p < 0 ? BRICKS_OUTSIDE : cells_[p]; }
    const int *nb(int p) const { return &nb_[6 * static_cast<size_t>(p)]; }

    // Only rules that can ever be unmet or broken are kept: triples of three
    // bricks that take shading, the support of such a brick above the bottom
    // row, and clues other than "?".
    void find_rules() {
        std::vector<std::vector<int>> touch(static_cast<size_t>(n_));
        for (int p = 0; p < n_; p++) {
            const int word = cells_[p];
            if (is_plain(word)) {
                plain_.push_back(p);
                if (p % gw_ + 2 < gw_ && is_plain(cells_[p + 1]) && is_plain(cells_[p + 2]))
                    for (int k = 0; k < 3; k++) touch[p + k].push_back(TRIPLE * n_ + p);
                if (p / gw_ < h_ - 1) {
                    touch[p].push_back(SUPPORT * n_ + p);
                    for (int k : {BELOW_LEFT, BELOW_RIGHT})
                        if (nb(p)[k] >= 0 && is_plain(cells_[nb(p)[k]]))
                            touch[nb(p)[k]].push_back(SUPPORT * n_ + p);
                }
            } else if (is_clue(word) && (word & BRICKS_CLUE) != 7) {
                for (int k = 0; k < 6; k++) {
                    const int q = nb(p)[k], x = word_at(q);
                    if (is_shaded(x)) shaded_[p]++;
                    if (never_shaded(x)) never_[p]++;
                    if (q >= 0 && is_plain(x)) touch[q].push_back(CLUE * n_ + p);
                }
                rejudge(CLUE * n_ + p);
            }
        }
        touch_at_.assign(static_cast<size_t>(n_) + 1, 0);
        for (int p = 0; p < n_; p++) {
            touch_at_[p] = static_cast<int>(touch_.size());
            touch_.insert(touch_.end(), touch[p].begin(), touch[p].end());
        }
        touch_at_[n_] = static_cast<int>(touch_.size());
        for (int p : plain_) {
            rejudge(SUPPORT * n_ + p);
            rejudge(TRIPLE * n_ + p);
        }
    }

    // The verdict of a rule with brick p read as holding `state`.
    int judge(int id, int p, int state) const {
        auto word = [&](int q) { return q == p ? state : word_at(q); };
        if (id < n_) {
            const int q = id;
            if (q % gw_ + 2 >= gw_) return 0;
            return is_shaded(word(q)) && is_shaded(word(q + 1)) && is_shaded(word(q + 2)) ? 2 : 0;
        }
        if (id < 2 * n_) {
            const int q = id - n_;
            if (!is_plain(cells_[q]) || q / gw_ >= h_ - 1 || !is_shaded(word(q))) return 0;
            const int bl = word(nb(q)[BELOW_LEFT]), br = word(nb(q)[BELOW_RIGHT]);
            if (never_shaded(bl) && never_shaded(br)) return 2;
            return !is_shaded(bl) && !is_shaded(br) ? 1 : 0;
        }
        const int q = id - 2 * n_, v = cells_[q] & BRICKS_CLUE;
        if (!is_clue(cells_[q]) || v == 7) return 0;
        int s = shaded_[q], never = never_[q];
        if (p >= 0) {
            s += is_shaded(state) - is_shaded(cells_[p]);
            never += never_shaded(state) - never_shaded(cells_[p]);
        }
        if (s > v || v > 6 - never) return 2;
        return s < v ? 1 : 0;
    }

    void rejudge(int id) {
        uint8_t &v = verdict_[static_cast<size_t>(id)];
        const int now = judge(id, -1, 0);
        ones_ += (now == 1) - (v == 1);
        twos_ += (now == 2) - (v == 2);
        v = static_cast<uint8_t>(now);
    }

    // Gives the brick at p a state and looks again at every rule it is in.
    void set(int p, int state) {
        const int old = cells_[p];
        for (int k = touch_at_[p]; k < touch_at_[p + 1]; k++) {
            const int id = touch_[k];
            if (id >= 2 * n_) {
                const int q = id - 2 * n_;
                shaded_[q] = static_cast<int8_t>(shaded_[q] + is_shaded(state) - is_shaded(old));
                never_[q] = static_cast<int8_t>(never_[q] + never_shaded(state) - never_shaded(old));
            }
        }
        cells_[p] = state;
        for (int k = touch_at_[p]; k < touch_at_[p + 1]; k++) rejudge(touch_[k]);
    }

    // Whether some rule would be broken with brick p in the given state.
    bool would_break(int p, int state) const {
        int twos = twos_;
        for (int k = touch_at_[p]; k < touch_at_[p + 1]; k++) {
            const int id = touch_[k];
            twos += (judge(id, p, state) == 2) - (verdict_[static_cast<size_t>(id)] == 2);
        }
        return twos > 0;
    }

    // Decides the unknown brick p, in the log.
    void decide(int p, int state) {
        decided_.push_back(p);
        set(p, state);
    }
    // Makes unknown again every brick decided since the log held `mark`.
    void undo(size_t mark) {
        while (decided_.size() > mark) {
            set(decided_.back(), BRICKS_UNKNOWN);
            decided_.pop_back();
        }
    }

    // The single pass's step for the unknown brick p: a state that breaks a
    // rule at once gives it the other.  Returns whether it was decided.
    bool settle(int p) {
        if (would_break(p, BRICKS_EMPTY)) {
            decide(p, BRICKS_SHADED);
            return true;
        }
        if (would_break(p, BRICKS_SHADED)) {
            decide(p, BRICKS_EMPTY);
            return true;
        }
        return false;
    }

    // Whether the lenient solve `depth` deep from the wall with brick p in
    // the given state ends on a broken rule; the wall is left as it was.
    // `settled`: no single try decides anything in the wall as it stands.
    bool trial(int p, int state, int depth, bool settled) {
        const size_t mark = decided_.size();
        decide(p, state);
        const bool bad = settle_all(depth, settled ? p : -1, true);
        undo(mark);
        return bad;
    }

    // Queues the unknown bricks that share a rule with brick p.
    void push_near(int p) {
        auto push = [&](int q) {
            if (q >= 0 && is_unknown(cells_[q]) && !queued_[q]) {
                queued_[q] = 1;
                queue_.push_back(q);
            }
        };
        for (int k = touch_at_[p]; k < touch_at_[p + 1]; k++) {
            const int id = touch_[k];
            if (id < n_) {
                for (int j = 0; j < 3; j++) push(id + j);
            } else if (id < 2 * n_) {
                const int q = id - n_;
                push(q);
                push(nb(q)[BELOW_LEFT]);
                push(nb(q)[BELOW_RIGHT]);
            } else {
                for (int j = 0; j < 6; j++) push(nb(id - 2 * n_)[j]);
            }
        }
    }

    // The single passes, from a queue: first the bricks near `from` (the
    // brick just changed in a settled wall; -1 for every brick), then the
    // bricks near each brick decided.  True at the first broken rule.
    bool propagate(int from) {
        if (twos_) return true;
        queue_.clear();
        if (from < 0) {
            for (int q : plain_)
                if (is_unknown(cells_[q])) {
                    queued_[q] = 1;
                    queue_.push_back(q);
                }
        } else {
            push_near(from);
        }
        bool bad = false;
        for (size_t i = 0; i < queue_.size(); i++) {
            const int q = queue_[i];
            queued_[q] = 0;
            if (bad || !is_unknown(cells_[q]) || !settle(q)) continue;
            if (twos_)
                bad = true;
            else
                push_near(q);
        }
        return bad;
    }

    // Every deduction the solve `depth` deep makes, in no particular order,
    // from the wall as it stands (see propagate for `from`); true when they
    // break a rule.  A lenient solve stops when every rule is met.
    bool settle_all(int depth, int from, bool lenient) {
        if (propagate(from)) return true;
        if (depth <= 0) return false;
        for (;;) {
            bool progress = false;
            for (int p : plain_) {
                if (lenient && ones_ == 0) return false;  // every rule met
                if (!is_unknown(cells_[p])) continue;
                int state;
                if (trial(p, BRICKS_EMPTY, depth - 1, true))
                    state = BRICKS_SHADED;
                else if (trial(p, BRICKS_SHADED, depth - 1, true))
                    state = BRICKS_EMPTY;
                else
                    continue;
                decide(p, state);
                progress = true;
                if (propagate(p)) return true;
            }
            if (!progress) return false;
        }
    }

    // The lenient solve in storage order: single passes until they decide
    // nothing, then a nested pass, until every rule is met or nothing more
    // follows.
    void solve_in_order(int depth) {
        for (;;) {
            if (twos_ || !ones_) return;
            bool progress = false;
            for (int p : plain_)
                if (is_unknown(cells_[p])) progress |= settle(p);
            if (progress) continue;
            if (depth <= 0) return;

            // Until the nested pass decides a brick, nothing in the wall
            // follows from a single try, and a trial need look only near
            // the brick it tries.
            for (int p : plain_) {
                if (!is_unknown(cells_[p])) continue;
                if (trial(p, BRICKS_EMPTY, depth - 1, !progress)) {
                    decide(p, BRICKS_SHADED);
                    progress = true;
                } else if (trial(p, BRICKS_SHADED, depth - 1, !progress)) {
                    decide(p, BRICKS_EMPTY);
                    progress = true;
                }
            }
            if (!progress) return;
        }
    }
};

// Solves the wall in place with nested trials `depth` deep.  With fresh set,
// every brick without a clue starts unknown.  The result is that of the
// last check, which also leaves its error bits in the words.
int bricks_solve(int gw, int h, int *cells, int depth, bool fresh, bool strict) {
    const int n = gw * h;
    if (fresh)
        for (int p = 0; p < n; p++)
            if (is_plain(cells[p])) cells[p] = BRICKS_UNKNOWN;
    for (int p = 0; p < n; p++) cells[p] &= ~BRICKS_ERRORS;
    wall_solver(gw, h, cells).solve(depth, strict);
    return bricks_check(gw, h, cells, strict);
}

// Every brick that is not shaded becomes a clue holding the number of its
// shaded neighbours; returns the number of shaded bricks.
int count_clues(int gw, int h, int *cells) {
    const int n = gw * h;
    int shaded = 0, nb[6];
    for (int p = 0; p < n; p++) {
        if (is_outside(cells[p])) continue;
        if (is_shaded(cells[p])) {
            shaded++;
            continue;
        }
        neighbours_of(gw, h, p, nb);
        int count = 0;
        for (int k = 0; k < 6; k++)
            if (nb[k] >= 0 && is_shaded(cells[nb[k]])) count++;
        cells[p] = count;
    }
    return shaded;
}

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Bricks is played on a wall of bricks, every other row shifted by half a "
    "brick, so that each brick touches up to six others: two above, one on "
    "each side and two below. Shade some of the bricks so that:\n\n"
    "- every shaded brick that is not in the bottom row rests on at least one "
    "shaded brick of the two below it;\n"
    "- no three shaded bricks lie side by side in one row;\n"
    "- a brick with a number is never shaded, and the number tells how many of "
    "its neighbours are shaded (a question mark tells nothing).\n\n"
    "Tap a grey brick to shade it, a shaded brick to mark it as empty (white) "
    "and an empty brick to make it grey again; a long tap goes round the "
    "other way. Drag from the first brick over others to give them all the "
    "state the first one took. Tap a number to tick it off once you have dealt "
    "with it. Broken rules are marked: a frame round three shaded bricks in a "
    "row, a warning sign under a shaded brick with nothing to rest on, and a "
    "black number that can no longer be met.";

puzzle_params *params_new(int w, int h, int difficulty) {
    bricks_params *p = record_new<bricks_params>();
    p->w = w;
    p->h = h;
    p->difficulty = difficulty;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(5, 5, EASY); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const int presets[8][3] = {{5, 5, EASY},   {5, 5, NORMAL}, {7, 7, EASY},
                                      {7, 7, NORMAL}, {7, 7, TRICKY}, {8, 8, NORMAL},
                                      {8, 8, TRICKY}, {10, 10, TRICKY}};
    if (i < 0 || i >= 8) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d %s", presets[i][0], presets[i][1],
                  DIFFICULTY_NAMES[presets[i][2]]);
    *title = dup_string(buf);
    *params = params_new(presets[i][0], presets[i][1], presets[i][2]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    bricks_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    if (*s == 'd') {
        p->difficulty = UNKNOWN_DIFFICULTY;
        const char *letter = s[1] ? std::strchr(DIFFICULTY_LETTERS, s[1]) : nullptr;
        if (letter) p->difficulty = static_cast<int>(letter - DIFFICULTY_LETTERS);
    }
}

bool known_difficulty(int d) { return d >= EASY && d <= TRICKY; }

char *params_format(const puzzle_params *pp, bool full) {
    const bricks_params *p = P(pp);
    char *size = grid_size_text(p->w, p->h);
    std::string out = size;
    safe_free(size);
    if (full) {
        // An unknown difficulty reads back as one from the bare "d".
        out += 'd';
        if (known_difficulty(p->difficulty)) out += DIFFICULTY_LETTERS[p->difficulty];
    }
    return dup_string(out.c_str());
}

option_item *settings_form(const puzzle_params *pp) {
    const bricks_params *p = P(pp);
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2] = {"Difficulty", OPT_CHOICE, const_cast<char *>(":Easy:Normal:Tricky"),
                known_difficulty(p->difficulty) ? p->difficulty : EASY};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    return params_new(items[0].text ? decimal_value(items[0].text) : 0,
                      items[1].text ? decimal_value(items[1].text) : 0, items[2].value);
}

const char *params_check(const puzzle_params *pp, bool) {
    const bricks_params *p = P(pp);
    if (p->w < 2) return "Width must be at least 2";
    if (p->h < 2) return "Height must be at least 2";
    if (!known_difficulty(p->difficulty)) return "Unknown difficulty rating";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must be at most 40";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

bricks_state *state_new(int w, int h) {
    bricks_state *s = static_cast<bricks_state *>(safe_malloc(sizeof(bricks_state)));
    s->w = w;
    s->h = h;
    s->gw = storage_width(w, h);
    s->cells = safe_array<int>(static_cast<size_t>(s->gw) * h);
    lay_out(w, h, s->cells);
    s->completed = 0;
    s->auto_solved = 0;
    return s;
}

bricks_state *state_dup(const bricks_state *s) {
    bricks_state *t = state_new(s->w, s->h);
    std::memcpy(t->cells, s->cells, sizeof(int) * static_cast<size_t>(s->gw) * s->h);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

void state_release(bricks_state *s) {
    if (!s) return;
    safe_free(s->cells);
    safe_free(s);
}

// The digits at p as a number, held at 8 once past 7; p is moved past them.
int read_clue(const char *&p) {
    int v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 7) v = 8;
    }
    return v;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const int64_t n = static_cast<int64_t>(P(pp)->w) * P(pp)->h;
    int64_t count = 0;  // held just past n: the verdict stays the same
    for (const char *p = desc; *p;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            count += c - 'a' + 1;
            p++;
        } else if (c >= 'A' && c <= 'Z') {
            count += c - 'A' + 1;
            p++;
        } else if (c >= '0' && c <= '9') {
            if (read_clue(p) > 7) return "Number is out of range";
            count++;
        } else {
            p++;
        }
        if (count > n) count = n + 1;
    }
    if (count < n) return "Not enough spaces";
    if (count > n) return "Too many spaces";
    return nullptr;
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    bricks_state *s = state_new(P(pp)->w, P(pp)->h);
    const int n = s->gw * s->h;
    int pos = 0;
    // The next brick at or after pos, skipping outside positions; n at the end.
    auto next_brick = [&](int from) {
        while (from < n && is_outside(s->cells[from])) from++;
        return from;
    };
    pos = next_brick(0);
    for (const char *p = desc; *p && pos < n;) {
        const char c = *p;
        if (c >= 'a' && c <= 'z') {
            for (int k = c - 'a' + 1; k > 0 && pos < n; k--) pos = next_brick(pos + 1);
            p++;
        } else if (c >= '0' && c <= '9') {
            s->cells[pos] = std::min(read_clue(p), 7);
            pos = next_brick(pos + 1);
        } else {
            p++;
        }
    }
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// The clues of a wall in reading order: runs of blank bricks as letters, the
// clues in decimal with '_' between two numbers that follow each other.  An
// outside position ends a run, so a run across rows is written as two.
std::string write_desc(int gw, int h, const int *cells) {
    std::string out;
    int run = 0;
    bool after_number = false;
    for (int p = 0; p < gw * h; p++) {
        const int word = cells[p];
        if (word >= 8 && word != BRICKS_OUTSIDE) {
            run++;
            continue;
        }
        if (run > 0) {
            rle_append_run(out, run);
            run = 0;
            after_number = false;
        }
        if (word < 8) {
            if (after_number) out += '_';
            out += static_cast<char>('0' + word);
            after_number = true;
        }
    }
    rle_append_run(out, run);
    return out;
}

// ---------------------------------------------------------------------------
// Generator

char *desc_generate(const puzzle_params *pp, rng *r, char **, bool) {
    const int w = P(pp)->w, h = P(pp)->h, difficulty = P(pp)->difficulty;
    const int gw = storage_width(w, h), n = gw * h;
    std::vector<int> cells(static_cast<size_t>(n)), order(static_cast<size_t>(n));
    int nb[6];
    for (;;) {
        lay_out(w, h, cells.data());

        // Shade at random from the bottom row up, never three in a row and
        // every shaded brick supported.
        for (int y = h - 1; y >= 0; y--) {
            int k = 0;
            for (int c = 0; c < gw; c++) {
                const int p = y * gw + c;
                if (is_outside(cells[p])) continue;
                bool shade = false;
                if (k < 2) {
                    neighbours_of(gw, h, p, nb);
                    const bool supported =
                        y == h - 1 || (nb[BELOW_LEFT] >= 0 && is_shaded(cells[nb[BELOW_LEFT]])) ||
                        (nb[BELOW_RIGHT] >= 0 && is_shaded(cells[nb[BELOW_RIGHT]]));
                    if (supported) shade = rng_below(r, 3) != 0;
                }
                cells[p] = shade ? BRICKS_SHADED : BRICKS_EMPTY;
                k = shade ? k + 1 : 0;
            }
        }

        // Too few shaded bricks start again.  The solver below shades only
        // bricks the picture shades, so a picture short of them already
        // starts again without it: on large walls most pictures do.
        auto too_few = [&](int shaded) {
            const float ratio = static_cast<float>(shaded) / static_cast<float>(w * h);
            return static_cast<double>(ratio) < 0.4;
        };
        if (too_few(count_clues(gw, h, cells.data()))) continue;
        bricks_solve(gw, h, cells.data(), 0, true, false);
        if (too_few(count_clues(gw, h, cells.data()))) continue;
        // The solver may leave a shaded brick without the bricks it rests
        // on (they become clues); such a wall has no solution, and every
        // clue would stay.  Only walls two bricks wide come to this.
        if (bricks_check(gw, h, cells.data(), false) == 2) continue;

        // Remove clues while the wall still solves at the chosen depth.  An
        // index that holds no clue leaves the clue set as it is, and a solve
        // depends on nothing else, so it is passed over.
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), r);
        for (int i : order) {
            if (!is_clue(cells[i])) continue;
            const int kept = cells[i];
            cells[i] = BRICKS_UNKNOWN;
            if (bricks_solve(gw, h, cells.data(), difficulty, true, true) != 0) cells[i] = kept;
        }

        // A Normal or Tricky wall must need more than single passes.
        if (difficulty == EASY || w * h < 7) break;
        std::vector<int> easy(cells);
        if (bricks_solve(gw, h, easy.data(), 0, true, true) != 0) break;
    }
    return dup_string(write_desc(gw, h, cells.data()).c_str());
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    bricks_state *s = state_dup(S(ps));
    const int n = s->gw * s->h;
    s->completed = 0;
    s->auto_solved = 0;
    auto refuse = [&]() -> puzzle_state * {
        state_release(s);
        return nullptr;
    };
    for (const char *p = move; *p;) {
        const char letter = *p++;
        if (letter == 'S') {
            for (int i = 0; i < n; i++)
                if (p[i] != '0' && p[i] != '1' && p[i] != '-') return refuse();  // the end too
            for (int i = 0; i < n; i++) {
                if (!is_plain(s->cells[i])) continue;
                s->cells[i] = p[i] == '1' ? BRICKS_SHADED : p[i] == '0' ? BRICKS_EMPTY : BRICKS_UNKNOWN;
            }
            p += n;
            s->auto_solved = 1;
        } else {
            int i;
            if (letter < 'A' || letter > 'D' || !decimal_read(&p, &i) || i < 0 || i >= n)
                return refuse();
            int &word = s->cells[i];
            if (letter == 'D' && is_clue(word))
                word ^= BRICKS_TICKED;
            else if (is_plain(word))
                word = letter == 'A' ? BRICKS_SHADED : letter == 'B' ? BRICKS_EMPTY : BRICKS_UNKNOWN;
        }
        while (*p && *p != ';') p++;
        if (*p == ';') p++;
    }
    s->completed = bricks_check(s->gw, s->h, s->cells, true) == 0;
    return S.opaque(s);
}

// The wall as the solver leaves it: shaded bricks '1', empty ones '0', and
// '-' for every other position.  The solver stops as soon as every rule is
// met, so bricks it had no need to decide stay '-'.
char *solve_move(const puzzle_state *s0, const puzzle_state *, const char *, const char **error) {
    bricks_state *s = state_dup(S(s0));
    const int n = s->gw * s->h;
    bricks_solve(s->gw, s->h, s->cells, 2, true, false);
    const int r = bricks_check(s->gw, s->h, s->cells, false);
    if (r != 0) {
        state_release(s);
        *error = r == 2 ? "Puzzle is invalid." : "Puzzle could not be solved.";
        return nullptr;
    }
    std::string move = "S";
    for (int i = 0; i < n; i++)
        move += is_shaded(s->cells[i]) ? '1' : (s->cells[i] & BRICKS_STATE) == BRICKS_EMPTY ? '0' : '-';
    state_release(s);
    return dup_string(move.c_str());
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *ps) {
    bricks_ui *ui = static_cast<bricks_ui *>(safe_malloc(sizeof(bricks_ui)));
    ui->value = 0;
    trail_init(&ui->trail, S(ps)->gw * S(ps)->h);
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pu) {
    if (!pu) return;
    trail_release(&U(pu)->trail);
    safe_free(pu);
}

// The storage position under a point, or -1 off the rectangle (and with no
// tile to point at).
int position_at(const bricks_state *s, const bricks_view *v, int x, int y) {
    const int t = v->t;
    if (t <= 0) return -1;
    const int64_t dy = static_cast<int64_t>(y) - v->oy;
    if (dy < 0) return -1;
    const int64_t row = dy / t;
    const int64_t dx = static_cast<int64_t>(x) - v->ox - (t * row) / 2;
    if (dx < 0) return -1;
    const int64_t col = dx / t;
    if (row >= s->h || col >= s->gw) return -1;
    return static_cast<int>(row * s->gw + col);
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const bricks_state *s = S(ps);
    bricks_ui *ui = U(pu);
    if (input_is_press(button)) {
        ui->value = 0;
        trail_clear(&ui->trail);
    }
    const int p = position_at(s, V(pv), x, y);
    if (p < 0) return nullptr;
    const int word = s->cells[p];

    if (input_is_press(button)) {
        const int state = word & BRICKS_STATE;
        if (button == INPUT_PRESS_MIDDLE)
            ui->value = BRICKS_UNKNOWN;
        else if (button == INPUT_PRESS_PRIMARY)
            ui->value = state == BRICKS_UNKNOWN ? BRICKS_SHADED
                        : state == BRICKS_SHADED ? BRICKS_EMPTY
                        : state == BRICKS_EMPTY  ? BRICKS_UNKNOWN
                                                 : BRICKS_SHADED;
        else
            ui->value = state == BRICKS_UNKNOWN ? BRICKS_EMPTY
                        : state == BRICKS_SHADED ? BRICKS_UNKNOWN
                        : state == BRICKS_EMPTY  ? BRICKS_SHADED
                                                 : BRICKS_EMPTY;
        trail_add(&ui->trail, p);
        return ui_update();
    }

    if (input_is_drag(button)) {
        if (ui->value == 0 || word == ui->value || !trail_add(&ui->trail, p)) return nullptr;
        return ui_update();
    }

    if (input_is_release(button)) {
        const cell_trail &trail = ui->trail;
        if (trail.count == 0) return nullptr;
        std::string move;
        char buf[24];
        if (trail.count == 1 && is_clue(s->cells[trail.order[0]])) {
            std::snprintf(buf, sizeof buf, "D%d;", trail.order[0]);
            move = buf;
        } else {
            const char letter = ui->value == BRICKS_SHADED ? 'A' : ui->value == BRICKS_EMPTY ? 'B' : 'C';
            for (int k = 0; k < trail.count; k++) {
                if (!is_plain(s->cells[trail.order[k]])) continue;
                std::snprintf(buf, sizeof buf, "%c%d;", letter, trail.order[k]);
                move += buf;
            }
        }
        trail_clear(&ui->trail);
        return trail_move(move);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum { COL_WHITE, COL_GREY, COL_BLACK, NCOLOURS };

int even_tile(int tile) { return tile > 0 ? tile & ~1 : 0; }

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const int t = even_tile(tile);
    *w = t * (P(pp)->w + 1) + t / 2;
    *h = t * (P(pp)->h + 1);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *pp, int tile) {
    bricks_view *v = V(pv);
    const int t = even_tile(tile);
    v->t = t;
    v->oy = t / 2;
    v->ox = t / 2 + (1 - v->h / 2) * t - (v->h % 2 ? t : 0);
    size_for_tile(pp, tile, &v->area_w, &v->area_h);
}

float *colour_table(void *, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 0.5f, 0.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const bricks_state *s = S(ps);
    const size_t n = static_cast<size_t>(s->gw) * s->h;
    bricks_view *v = static_cast<bricks_view *>(safe_malloc(sizeof(bricks_view)));
    v->w = s->w;
    v->h = s->h;
    v->gw = s->gw;
    v->t = 0;
    v->ox = v->oy = 0;
    v->area_w = v->area_h = 0;
    v->cache = safe_array<int>(n);
    v->display = safe_array<int>(n);
    std::fill(v->cache, v->cache + n, -1);
    std::memcpy(v->display, s->cells, sizeof(int) * n);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->cache);
    safe_free(V(pv)->display);
    safe_free(pv);
}

// The part of a rectangle inside the puzzle area; false when none is.
bool inside_area(const bricks_view *v, int *x, int *y, int *w, int *h) {
    const int x0 = std::max(*x, 0), y0 = std::max(*y, 0);
    const int x1 = std::min(*x + *w, v->area_w), y1 = std::min(*y + *h, v->area_h);
    if (x1 <= x0 || y1 <= y0) return false;
    *x = x0;
    *y = y0;
    *w = x1 - x0;
    *h = y1 - y0;
    return true;
}

// A grey frame just inside the rectangle.
void draw_frame(canvas *cv, int t, int x, int y, int w, int h) {
    const int m = t / 20, s = t / 10;
    canvas_fill_rect(cv, x + m, y + m, w - 2 * m, s, COL_GREY);
    canvas_fill_rect(cv, x + m, y + m, s, h - 2 * m, COL_GREY);
    canvas_fill_rect(cv, x + m, y + h - m - s, w - 2 * m, s, COL_GREY);
    canvas_fill_rect(cv, x + w - m - s, y + m, s, h - 2 * m, COL_GREY);
}

// A grey diamond with a white exclamation mark, centred at (cx, cy).
void draw_error_mark(canvas *cv, int t, int cx, int cy) {
    const int d = (2 * t) / 5, s = t / 16;
    const int coords[8] = {cx - d, cy, cx, cy - d, cx + d, cy, cx, cy + d};
    canvas_polygon(cv, coords, 4, COL_GREY, COL_GREY);
    const int bar = 2 * d - 7 * s - 3;
    if (bar > 0) canvas_fill_rect(cv, cx - s, cy - d + 2 * s + 2, 2 * s + 1, bar, COL_WHITE);
    if (s > 0) canvas_fill_rect(cv, cx - s, cy + d - 4 * s - 1, 2 * s + 1, 2 * s, COL_WHITE);
}

void draw_brick(canvas *cv, const bricks_view *v, int p, int word, bool first, bool last) {
    const int t = v->t, gw = v->gw;
    const int col = p % gw, row = p / gw;
    const int x = v->ox + col * t + (row * t) / 2, y = v->oy + row * t;
    const int fill = (word & BRICKS_ERROR) || is_shaded(word) ? COL_BLACK
                     : is_unknown(word)                        ? COL_GREY
                                                               : COL_WHITE;

    // The half-brick gap beside the first and the last brick of a row is
    // cleared with it, as far as the puzzle area reaches.
    for (int side = 0; side < 2; side++) {
        if (!(side == 0 ? first : last)) continue;
        const int gx = side == 0 ? x - t + 1 : x + t + 1;
        int dx = gx, dy = y, dw = t + 1, dh = t + 1;
        if (inside_area(v, &dx, &dy, &dw, &dh)) canvas_mark_dirty(cv, dx, dy, dw, dh);
        dx = gx, dy = y + 1, dw = t - 1, dh = t - 1;
        if (inside_area(v, &dx, &dy, &dw, &dh)) canvas_fill_rect(cv, dx, dy, dw, dh, COL_WHITE);
    }
    int cx = first ? x - t : x, cy = y, cw = t + 1 + (first ? t : 0) + (last ? t : 0), ch = t + 1;
    if (!inside_area(v, &cx, &cy, &cw, &ch)) return;
    canvas_clip(cv, cx, cy, cw, ch);

    canvas_mark_dirty(cv, x, y, t + 1, t + 1);
    canvas_fill_rect(cv, x + 1, y + 1, t - 1, t - 1, fill);
    const int outline[8] = {x, y, x + t, y, x + t, y + t, x, y + t};
    canvas_polygon(cv, outline, 4, -1, COL_BLACK);

    if (word & (BRICKS_TRIPLE_LEFT | BRICKS_TRIPLE_RIGHT)) {
        const int left = x + 1 - (word & BRICKS_TRIPLE_LEFT ? t / 2 : 0);
        const int right = x + t - 1 + (word & BRICKS_TRIPLE_RIGHT ? t / 2 : 0);
        draw_frame(cv, t, left, y + 1, right - left, t - 1);
    }
    if (is_clue(word)) {
        char text[8];
        if ((word & BRICKS_CLUE) == 7)
            std::snprintf(text, sizeof text, "?");
        else
            std::snprintf(text, sizeof text, "%d", word & BRICKS_CLUE);
        const int colour = word & BRICKS_ERROR ? COL_WHITE : word & BRICKS_TICKED ? COL_GREY : COL_BLACK;
        canvas_text(cv, x + t / 2, y + t / 2, FONT_VARIABLE_BOLD, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    colour, text);
        if (word & BRICKS_ERROR) draw_frame(cv, t, x, y, t, t);
    } else if (word & BRICKS_ERROR) {
        draw_error_mark(cv, t, x + t / 2, y + t);
    }
    if (word & BRICKS_MARK_LEFT) draw_error_mark(cv, t, x, y);
    if (word & BRICKS_MARK_RIGHT) draw_error_mark(cv, t, x + t, y);
    canvas_unclip(cv);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    bricks_view *v = V(pv);
    const bricks_state *s = S(ps);
    const bricks_ui *ui = U(pu);
    const int gw = s->gw, n = gw * s->h;
    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (v->t <= 0) return;

    // What a drag would do shows before the release, errors included.
    std::memcpy(v->display, s->cells, sizeof(int) * static_cast<size_t>(n));
    if (ui && ui->trail.count > 0) {
        for (int k = 0; k < ui->trail.count; k++) {
            const int p = ui->trail.order[k];
            if (is_plain(v->display[p])) v->display[p] = ui->value;
        }
        bricks_check(gw, s->h, v->display, false);
    }

    for (int p = 0; p < n; p++) {
        const int word = v->display[p];
        if (is_outside(word) || word == v->cache[p]) continue;
        const int col = p % gw;
        const bool first = col == 0 || is_outside(v->display[p - 1]);
        const bool last = col == gw - 1 || is_outside(v->display[p + 1]);
        v->cache[p] = word;
        draw_brick(cv, v, p, word, first, last);
    }
}

}  // namespace

const puzzle_ops bricks = {
    "Bricks",           // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<bricks_params, puzzle_params>,  // params_copy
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
    PF_ALT_BUTTON,      // behaviour_flags
};
