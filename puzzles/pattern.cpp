// Pattern: a picture to paint from the runs of black squares each row and
// column must show.
#include "puzzles/pattern.h"

#include <algorithm>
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
#include "puzzles/catalogue.h"

namespace {

// The tile size offered to the host through the table at the end; the size in use is whatever
// view_set_tile stores in the view.
const int TILE_PREFERRED = 24;
// Applied in params_check alone. The storage for clues, squares and solver lines is sized from the
// actual width and height, so no buffer here depends on this limit.
const int MAX_SIDE = 16;

// Width and height in squares. Records may hold zero or oversized values after parsing or after
// the settings form; params_check is where those are refused.
struct pattern_params {
    int w, h;
};

// A drag lives from press to release: the press fixes target and the two codes to listen for, drag
// events move cur_x and cur_y, and the release turns the rectangle between start and cur into a
// move. The position itself is untouched until then, so view_redraw shows the drag as a preview.
struct pattern_ui {
    bool dragging;
    int start_x, start_y, cur_x, cur_y;
    // Kept from the press so that events of another button neither extend nor end the drag.
    int drag_code, release_code;  // of the button pressed
    int target;                   // what the drag makes the squares
    int cursor_x, cursor_y;
    bool cursor_visible;
};

// What is on the canvas now, so that view_redraw can repaint just the squares and clues that
// differ from it.
struct pattern_view {
    bool started;
    int w, h;
    // Tile size in pixels; 0 until view_set_tile is called, and both drawing and presses do
    // nothing while it is 0.
    int t;
    unsigned char *drawn;        // per square: the state last drawn, 0xff never
    unsigned char *clue_colour;  // per line: the clue background last drawn
    int cursor_x, cursor_y;      // the cursor square last drawn; -1 none
};

// These convert the engine's opaque record pointers to this puzzle's own types, and opaque()
// converts back. They look at the same record, so ownership does not change.
constexpr record_cast<pattern_params, puzzle_params> P;
constexpr record_cast<pattern_state, puzzle_state> S;
constexpr record_cast<pattern_ui, puzzle_ui> U;
constexpr record_cast<pattern_view, puzzle_view> V;

// The solver's coding of a square.
enum { GRID_UNKNOWN = 0, GRID_BLACK = 1, GRID_WHITE = 2 };

}  // namespace

// Writes the lengths of the black runs to out and returns how many there are. Black, black, white,
// black gives 2 and 1 and returns 2. One unknown square makes the result -1, and out may then hold
// runs found before it. Runs need a gap between them, so out needs room for (len + 1) / 2 entries.
// A stride of the grid width reads a column.
int pattern_runs(int *out, const unsigned char *squares, int len, int stride) {
    int count = 0, run = 0;
    for (int i = 0; i < len; i++) {
        const unsigned char v = squares[static_cast<size_t>(i) * stride];
        if (v == PATTERN_UNKNOWN) return -1;
        if (v == PATTERN_BLACK) {
            run++;
        } else if (run > 0) {
            out[count++] = run;
            run = 0;
        }
    }
    // A run that reaches the end of the line has no white square after it to close it.
    if (run > 0) out[count++] = run;
    return count;
}

namespace {

// ---------------------------------------------------------------------------
// Line solver

// The placements of one line's runs that agree with its known squares: the
// colours every placement gives a square.
class line_placer {
  public:
    // Each range starts with its low end at len - 1 and its high end at 0, which reads as empty,
    // so the first visit to a run always explores. With len 1 the range would be 0 to 0 and look
    // explored, but line_deduce settles both possible clues of such a line before it gets here.
    line_placer(const unsigned char *known, int len, const int *runs, int k)
        : known_(known), len_(len), runs_(runs), k_(k), work_(static_cast<size_t>(len)),
          merge_(static_cast<size_t>(len), 0), lo_(static_cast<size_t>(k), len - 1),
          hi_(static_cast<size_t>(k), 0), ok_lo_(static_cast<size_t>(k), len - 1),
          ok_hi_(static_cast<size_t>(k), 0) {}

    // The colours merged over every placement found: an OR of black and
    // white, 0 where none was found.
    const std::vector<unsigned char> &merge(int slack) {
        // Runs once per object: the explored ranges and merge_ carry over, so a second call would
        // take the shortcut for places already visited.
        place(0, 0, slack);
        return merge_;
    }

  private:
    // Borrowed from the caller, as is runs_; both must outlive the object.
    const unsigned char *known_;
    int len_;
    const int *runs_;
    int k_;
    // work_ is the placement being tried, complete only up to the square reached so far. merge_
    // collects the finished ones, and since black is 1 and white is 2, a square seen both ways
    // holds 3.
    std::vector<unsigned char> work_, merge_;
    // Per run: the lowest and highest start of its gap explored, and the
    // lowest and highest that led to a placement.
    std::vector<int> lo_, hi_, ok_lo_, ok_hi_;

    // Places run r with its gap starting at square pos.
    bool place(int r, int pos, int slack) {
        // With all runs placed the rest of the line has to be white, so a known black square there
        // rules the placement out.
        if (r == k_) {
            for (int i = pos; i < len_; i++) {
                if (known_[i] == GRID_BLACK) return false;
                work_[i] = GRID_WHITE;
            }
            // work_ now holds one colour for each square of the line, so the whole placement goes
            // into the merge at once.
            for (int i = 0; i < len_; i++) merge_[i] |= work_[i];
            return true;
        }
        // On the first visit this sets both ends to pos, turning the empty range into a single
        // place.
        if (pos < lo_[r]) {
            lo_[r] = pos;
            if (pos > hi_[r]) hi_[r] = pos;
        } else if (pos <= hi_[r]) {
            // Explored before: what follows is already merged.
            if (pos < ok_lo_[r] || pos > ok_hi_[r]) return false;
            // Only the squares before pos can differ from the earlier visit, since the placements
            // from pos onwards went into merge_ then. This reuse is what keeps the search from
            // walking the same line ends again for each arrangement of the runs before them.
            for (int i = 0; i < pos; i++) merge_[i] |= work_[i];
            return true;
        } else {
            hi_[r] = pos;
        }
        // o is the number of extra white squares put before the run, and the remainder of the
        // slack goes to the later runs. A negative slack tries nothing, so the call finds no
        // placement.
        for (int o = 0; o <= slack; o++) {
            const int s = pos + o, end = s + runs_[r];
            if (end > len_) break;
            bool fits = true;
            // The squares of the gap turn white, which a known black square forbids. Later tries
            // with a larger o pass over the same squares again and repeat the test.
            for (int i = pos; i < s && fits; i++) {
                fits = known_[i] != GRID_BLACK;
                work_[i] = GRID_WHITE;
            }
            for (int i = s; i < end && fits; i++) {
                fits = known_[i] != GRID_WHITE;
                work_[i] = GRID_BLACK;
            }
            // A run that stops short of the line's end needs one white square behind it, and the
            // next gap starts after that separator. A run ending exactly at the end needs none,
            // and next is then len.
            int next = end;
            if (fits && end < len_) {
                fits = known_[end] != GRID_BLACK;
                work_[end] = GRID_WHITE;
                next = end + 1;
            }
            if (fits && place(r + 1, next, slack - o)) {
                // The run starts at s after a gap beginning at pos, so a gap beginning anywhere
                // between the two could reach the same placement. The whole stretch from pos to s
                // is therefore recorded as both explored and successful, and later calls in it
                // merge only their prefix.
                ok_lo_[r] = std::min(ok_lo_[r], pos);
                ok_hi_[r] = std::max(ok_hi_[r], s);
                hi_[r] = std::max(hi_[r], s);
            }
        }
        // Asks the recorded range rather than a local flag: pos lies inside it once some offset of
        // this gap has led to a full placement.
        return ok_lo_[r] <= pos && pos <= ok_hi_[r];
    }
};

// Deduces one line of the grid: the squares it decides take their colour
// and add 1 to the score of the line crossing them.  Returns whether it
// decided any.
bool line_deduce(unsigned char *grid, int start, int stride, int len, const int *runs, int k,
                 unsigned *other_scores) {
    // A copy with the squares side by side, so that the placer needs no stride and sees the line
    // as it was before this pass writes to the grid.
    std::vector<unsigned char> known(static_cast<size_t>(len));
    for (int i = 0; i < len; i++) known[i] = grid[start + i * stride];
    int sum = 0;
    for (int r = 0; r < k; r++) sum += runs[r];
    // The white squares left over once the runs stand as close together as allowed. A line of 10
    // with runs 3 and 1 has 10 - 4 - 1 = 5, so each run can move at most 5 squares from its
    // leftmost place.
    int slack = len - sum - (k - 1);
    // Known white squares at the far end can hold no run, so each takes one from the slack. In the
    // example above two of them leave 3. This only shortens the search; the placer would reject
    // those placements itself.
    if (known[len - 1] == GRID_WHITE)
        for (int i = len - 1; i >= 0 && known[i] == GRID_WHITE; i--) slack--;

    // The two clues with a single possible picture are filled in directly. Neither branch looks at
    // the known squares, so a clash with them is not noticed here.
    std::vector<unsigned char> merge(static_cast<size_t>(len));
    if (k == 0)
        std::fill(merge.begin(), merge.end(), GRID_WHITE);
    else if (k == 1 && runs[0] == len)
        std::fill(merge.begin(), merge.end(), GRID_BLACK);
    else
        merge = line_placer(known.data(), len, runs, k).merge(slack);
    bool changed = false;
    for (int i = 0; i < len; i++) {
        const unsigned char m = merge[i];
        // Skips 3, which is both colours, and 0, which means no placement was found. For a run of
        // 3 in an empty line of 5, the starts 0, 1 and 2 share just the middle square: it merges
        // to 1 and is decided, while the other four merge to 3.
        if (known[i] != GRID_UNKNOWN || (m != GRID_BLACK && m != GRID_WHITE)) continue;
        grid[start + i * stride] = m;
        other_scores[i]++;
        changed = true;
    }
    return changed;
}

}  // namespace

// Solves by looking at one line at a time, without guessing. The clues come from s when it is
// given, together with its given squares but not the player's own; otherwise they are counted from
// picture. grid receives the result in the solver's coding, and true means that no square stayed
// unknown, not that the grid was checked against the clues.
bool pattern_solve(const pattern_state *s, const unsigned char *picture, int w, int h,
                   unsigned char *grid) {
    // Lines are numbered as in the clue record, columns 0 to w - 1 and then rows, and each has a
    // slot of room entries in runs.
    const int lines = w + h, room = std::max(w, h);
    std::vector<int> runs(static_cast<size_t>(lines) * room), counts(static_cast<size_t>(lines));
    std::fill(grid, grid + static_cast<size_t>(w) * h, GRID_UNKNOWN);
    for (int l = 0; l < lines; l++) {
        int *out = &runs[static_cast<size_t>(l) * room];
        if (s) {
            counts[l] = s->clues->counts[l];
            std::copy(s->clues->runs + static_cast<size_t>(l) * s->clues->stride,
                      s->clues->runs + static_cast<size_t>(l) * s->clues->stride + counts[l], out);
        } else if (l < w) {
            counts[l] = pattern_runs(out, picture + l, h, w);
        } else {
            counts[l] = pattern_runs(out, picture + static_cast<size_t>(l - w) * w, w, 1);
        }
    }
    if (s)
        for (int i = 0; i < w * h; i++)
            if (s->clues->given[i]) grid[i] = s->squares[i] == PATTERN_BLACK ? GRID_BLACK : GRID_WHITE;

    // Scores: how much a line's runs overlap however they lie, plus its
    // decided squares.  The lines most likely to decide something go first.
    std::vector<unsigned> row_score(static_cast<size_t>(h)), col_score(static_cast<size_t>(w));
    auto overlap = [&](int l, int len) {
        const int *r = &runs[static_cast<size_t>(l) * room];
        const int k = counts[l];
        // A line without runs is settled completely on its first visit, so it gets the full length
        // as its score.
        if (k == 0) return static_cast<unsigned>(len);
        // d ends up as the line's slack. A run longer than the slack covers r - d squares wherever
        // it lies: a run of 7 in a line of 10 gives d = 11 - 8 = 3 and 4 certain squares. A line
        // scoring 0 has no such square and nothing decided, so a visit could find nothing.
        int d = len + 1;
        for (int j = 0; j < k; j++) d -= r[j] + 1;
        unsigned total = 0;
        for (int j = 0; j < k; j++) total += static_cast<unsigned>(std::max(0, r[j] - d));
        return total;
    };
    for (int y = 0; y < h; y++) {
        row_score[y] = overlap(w + y, w);
        for (int x = 0; x < w; x++) row_score[y] += grid[y * w + x] != GRID_UNKNOWN;
    }
    for (int x = 0; x < w; x++) {
        col_score[x] = overlap(x, h);
        for (int y = 0; y < h; y++) col_score[x] += grid[y * w + x] != GRID_UNKNOWN;
    }
    auto highest = [](const std::vector<unsigned> &v) {
        unsigned m = 0;
        for (unsigned x : v) m = std::max(m, x);
        return m;
    };
    // lr and lc are thresholds and never lie below the highest row or column score still waiting,
    // which is why counting them down skips no line.
    unsigned lr = highest(row_score), lc = highest(col_score);
    // Rows and columns take turns, led by the side with the higher threshold. A visited line drops
    // to 0 and rises again only when a crossing line decides one of its squares. Each square is
    // decided at most once, so the scores run out and the loop ends.
    for (;;) {
        if (lr >= lc && lr > 0) {
            for (int y = 0; y < h; y++) {
                if (row_score[y] < lr) continue;
                line_deduce(grid, y * w, 1, w, &runs[static_cast<size_t>(w + y) * room], counts[w + y],
                            col_score.data());
                // Cleared after the visit, since line_deduce raises only the crossing scores. The
                // row waits until a column decides another of its squares.
                row_score[y] = 0;
            }
            // The rows at or above lr were just cleared, so those left score at most lr - 1. The
            // columns may have gained from this pass, so their threshold is measured afresh.
            lr--;
            lc = highest(col_score);
        } else {
            // Columns go on until the rows have caught up or no column has a score left. The row
            // threshold is measured again after each pass because the columns feed it.
            while (lc >= lr && lc > 0) {
                for (int x = 0; x < w; x++) {
                    if (col_score[x] < lc) continue;
                    line_deduce(grid, x, w, h, &runs[static_cast<size_t>(x) * room], counts[x],
                                row_score.data());
                    col_score[x] = 0;
                }
                lr = highest(row_score);
                lc--;
            }
            // Both thresholds at 0 mean that no line has learnt anything since its last visit, so
            // another pass would change nothing.
            if (lr < 1 && lc < 1) break;
        }
    }
    // An unknown square left over means that looking at single lines is not enough for these
    // clues.
    for (int i = 0; i < w * h; i++)
        if (grid[i] == GRID_UNKNOWN) return false;
    return true;
}

namespace {

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Pattern is a picture to paint. Every square of the grid is black or "
    "white. The numbers beside each row and above each column give the runs "
    "of black squares in that line, in order: 3 1 means a run of three black "
    "squares, then, after at least one white square, a single black square. "
    "Lines without numbers are white all along.\n\n"
    "Tap a grey square to make it black, tap again for white and once more to "
    "make it grey again; a long tap goes round the other way. Drag along a row "
    "or column to give all its squares the colour the first one took. The "
    "numbers of a line turn grey on a darker ground when the squares already "
    "decided cannot fit them.";

// No range check here: the parser and the settings form may pass through sizes that params_check
// then refuses. The caller owns the record.
puzzle_params *params_new(int w, int h) {
    pattern_params *p = record_new<pattern_params>();
    p->w = w;
    p->h = h;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(8, 10); }

// Outside 0 to 3 it returns false and leaves title and params alone, which is how a caller finds
// the end of the list. Otherwise the caller owns both.
bool preset_at(int i, char **title, puzzle_params **params) {
    static const int sizes[4][2] = {{6, 8}, {8, 10}, {10, 12}, {12, 15}};
    if (i < 0 || i >= 4) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dx%d", sizes[i][0], sizes[i][1]);
    *title = dup_string(buf);
    *params = params_new(sizes[i][0], sizes[i][1]);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    pattern_params *p = P(pp);
    grid_size_parse(text, &p->w, &p->h);
}

char *params_format(const puzzle_params *pp, bool) { return grid_size_text(P(pp)->w, P(pp)->h); }

option_item *settings_form(const puzzle_params *pp) {
    return grid_size_form(P(pp)->w, P(pp)->h);
}

// Reads the items in the order settings_form lays them out, width and then height. A missing text
// counts as 0, which params_check turns into its own message.
puzzle_params *settings_apply(const option_item *items) {
    return params_new(items[0].text ? decimal_value(items[0].text) : 0,
                      items[1].text ? decimal_value(items[1].text) : 0);
}

const char *params_check(const puzzle_params *pp, bool) {
    const pattern_params *p = P(pp);
    if (p->w <= 0 || p->h <= 0) return "Width and height must both be greater than zero";
    if (p->w > MAX_SIDE || p->h > MAX_SIDE) return "Width and height must both be not greather than 16";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

pattern_clues *clues_new(int w, int h) {
    // The one reference set below belongs to the state that is made with this record. The runs of
    // line l start at l * stride, with a stride long enough for a row or a column.
    pattern_clues *c = static_cast<pattern_clues *>(safe_malloc(sizeof(pattern_clues)));
    c->w = w;
    c->h = h;
    c->stride = std::max(w, h);
    c->runs = safe_array<int>(static_cast<size_t>(w + h) * c->stride);
    c->counts = safe_array<int>(static_cast<size_t>(w + h));
    c->given = safe_array<unsigned char>(static_cast<size_t>(w) * h);
    std::fill(c->runs, c->runs + static_cast<size_t>(w + h) * c->stride, 0);
    std::fill(c->counts, c->counts + w + h, 0);
    std::memset(c->given, 0, static_cast<size_t>(w) * h);
    c->refs = 1;
    return c;
}

void clues_release(pattern_clues *c) {
    // Copies of a position share the clues, so the arrays go only with the last of them.
    if (--c->refs > 0) return;
    safe_free(c->runs);
    safe_free(c->counts);
    safe_free(c->given);
    safe_free(c);
}

// Takes over one reference to clues from its caller and does not count a new one. state_create
// hands on the reference made by clues_new, and state_dup adds one first.
pattern_state *state_new(pattern_clues *clues) {
    pattern_state *s = static_cast<pattern_state *>(safe_malloc(sizeof(pattern_state)));
    s->w = clues->w;
    s->h = clues->h;
    s->clues = clues;
    s->squares = safe_array<unsigned char>(static_cast<size_t>(s->w) * s->h);
    std::memset(s->squares, PATTERN_UNKNOWN, static_cast<size_t>(s->w) * s->h);
    s->completed = 0;
    s->auto_solved = 0;
    return s;
}

pattern_state *state_dup(const pattern_state *s) {
    // Counted before state_new, which adopts this reference for the copy.
    s->clues->refs++;
    pattern_state *t = state_new(s->clues);
    std::memcpy(t->squares, s->squares, static_cast<size_t>(s->w) * s->h);
    t->completed = s->completed;
    t->auto_solved = s->auto_solved;
    return t;
}

// Gives back the reference to the clues as well as the squares; null is allowed.
void state_release(pattern_state *s) {
    if (!s) return;
    clues_release(s->clues);
    safe_free(s->squares);
    safe_free(s);
}

// Reads a description as the generator writes it: w + h clue lists
// separated by '/', the columns first, each its run lengths joined by '.'
// (nothing for a line without black squares), then optionally ',' and the
// given squares.  The error text, or null; with `out`, the clues and given
// squares are filled in (squares, when given, takes their colours).
const char *read_desc(int w, int h, const char *desc, pattern_clues *out, unsigned char *squares) {
    const char *p = desc;
    const int lines = w + h;
    for (int l = 0; l < lines; l++) {
        if (l > 0) {
            if (*p == '/')
                p++;
            else if (*p == '\0' || *p == ',')
                return "too few row/column specifications";
            else
                return "unrecognised character in game specification";
        }
        const bool column = l < w;
        // Each run is charged one square more than its length for the gap after it, and the extra
        // 1 pays for the gap the last run does not need. In a column of 10 the list 3.1 takes the
        // room from 11 to 7 and then to 5.
        int room = (column ? h : w) + 1, count = 0;
        while (*p >= '0' && *p <= '9') {
            // Held at the room left once past it: too long to fit either way.
            int v = 0;
            while (*p >= '0' && *p <= '9') {
                // Capping after each digit keeps the value small, so a number of any length cannot
                // overflow.
                v = v * 10 + (*p++ - '0');
                if (v > room) v = room;
            }
            if (v == 0) return column ? "at least one column contains a run of no squares"
                                      : "at least one row contains a run of no squares";
            // Equal to the room is already too long, because the gap has to be paid for too: 10
            // fits an empty column of 10 with its room of 11, and 11 does not. This check comes
            // before the store below, so the number of runs stays within the stride.
            if (v >= room) return column ? "at least one column contains more numbers than will fit"
                                         : "at least one row contains more numbers than will fit";
            room -= v + 1;
            if (out) out->runs[static_cast<size_t>(l) * out->stride + count] = v;
            count++;
            // A dot promises another number, so a list cannot end in one.
            if (*p == '.') {
                p++;
                if (*p < '0' || *p > '9') return "unrecognised character in game specification";
            }
        }
        if (out) out->counts[l] = count;
    }
    if (*p == '/') return "too many row/column specifications";
    if (*p == '\0') return nullptr;
    if (*p != ',') return "unrecognised character in game specification";
    p++;

    // Given squares: a letter passes over (letter - 'a') squares and gives
    // the next, black for upper case; 'z' passes over 25.
    const int64_t n = static_cast<int64_t>(w) * h;
    int64_t covered = 0;
    while (covered < n) {
        const char c = *p;
        if (c == '\0') return "too little data in clue-squares section";
        const bool upper = c >= 'A' && c <= 'Z';
        if (!upper && !(c >= 'a' && c <= 'z')) return "unrecognised character in clue-squares section";
        p++;
        const int skip = c - (upper ? 'A' : 'a');
        // Passes over its squares without giving one, so longer distances are built from several
        // of these letters.
        if (skip == 25) {
            covered += 25;
            continue;
        }
        // With covered at 4, the letter C passes squares 4 and 5 and gives square 6 as black,
        // leaving covered at 7. The test against n keeps a skip past the end from writing outside
        // the arrays.
        covered += skip;
        if (covered < n && out) {
            out->given[covered] = 1;
            if (squares) squares[covered] = upper ? PATTERN_BLACK : PATTERN_WHITE;
        }
        covered++;
    }
    if (covered > n || *p) return "too much data in clue-squares section";
    return nullptr;
}

// Runs the same reader as state_create but with nowhere to store, so the two cannot disagree about
// what is well formed.
const char *desc_check(const puzzle_params *pp, const char *desc) {
    return read_desc(P(pp)->w, P(pp)->h, desc, nullptr, nullptr);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    pattern_clues *clues = clues_new(P(pp)->w, P(pp)->h);
    pattern_state *s = state_new(clues);
    // The error text is dropped, so desc has to have passed desc_check. The state is made first
    // because the reader writes the given colours into its squares.
    read_desc(clues->w, clues->h, desc, clues, s->squares);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

// Whether every line shows exactly its clue's runs.
bool completed(const pattern_state *s) {
    const int w = s->w, h = s->h;
    std::vector<int> runs(static_cast<size_t>(std::max(w, h)) + 1);
    for (int l = 0; l < w + h; l++) {
        // An unknown square makes this -1, which equals no clue count, so an unfinished line
        // counts as not complete.
        const int k = l < w ? pattern_runs(runs.data(), s->squares + l, h, w)
                            : pattern_runs(runs.data(), s->squares + static_cast<size_t>(l - w) * w, w, 1);
        if (k != s->clues->counts[l]) return false;
        for (int r = 0; r < k; r++)
            if (runs[r] != s->clues->runs[static_cast<size_t>(l) * s->clues->stride + r]) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Generator

char *desc_generate(const puzzle_params *pp, rng *r, char **aux, bool) {
    // Draws pictures until one can be solved from its clues by line logic alone. The solver writes
    // down only what the clues force, so success also means that the picture is the one solution.
    // Nothing limits the number of tries.
    const int w = P(pp)->w, h = P(pp)->h, n = w * h;
    std::vector<float> values(static_cast<size_t>(n)), means(static_cast<size_t>(n)), sorted;
    std::vector<unsigned char> picture(static_cast<size_t>(n)), grid(static_cast<size_t>(n));
    for (;;) {
        // A smooth random picture: random values averaged over each
        // square's neighbourhood, cut at about the median.
        for (int i = 0; i < n; i++)
            values[i] = static_cast<float>(static_cast<float>(rng_below(r, 100000000)) / 100000000.0);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float sum = 0.0f;
                int count = 0;
                for (int dy = -1; dy <= 1; dy++) {
                    // With two rows, both neighbourhoods would cover the same squares and the rows
                    // would come out identical, so the average stays within the row. The same
                    // holds for two columns below.
                    if (h == 2 && dy != 0) continue;
                    for (int dx = -1; dx <= 1; dx++) {
                        if (w == 2 && dx != 0) continue;
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
                        sum += values[yy * w + xx];
                        count++;
                    }
                }
                means[y * w + x] = sum / static_cast<float>(count);
            }
        sorted = means;
        std::sort(sorted.begin(), sorted.end());
        // Squares at or above the threshold turn black, so index n / 2 makes about half of them
        // black. When both sides are odd the halves cannot be equal, and a random step picks the
        // larger one: of 9 squares, index 4 gives 5 black and index 5 gives 4, ties aside.
        int i = n / 2;
        if (w % 2 == 1 && h % 2 == 1) i += rng_below(r, 2);
        // In a 1 x 1 grid the step can lead past the end of the list. A threshold above the
        // highest mean then makes the square white.
        const float threshold =
            i < n ? sorted[i] : static_cast<float>(sorted[n - 1] + 1.0);
        for (int k = 0; k < n; k++) picture[k] = means[k] >= threshold ? PATTERN_BLACK : PATTERN_WHITE;

        // Every line of more than two squares holds both colours.
        bool mixed = true;
        // A line of one colour gives away all its squares at once. Lines of one or two squares are
        // exempt, since a side of 1 could never pass and a side of 2 would pass too rarely.
        if (w > 2)
            for (int y = 0; y < h && mixed; y++) {
                int black = 0;
                // Adding up the bytes counts the black squares, which relies on black being 1 and
                // white 0.
                for (int x = 0; x < w; x++) black += picture[y * w + x];
                mixed = black > 0 && black < w;
            }
        if (h > 2)
            for (int x = 0; x < w && mixed; x++) {
                int black = 0;
                for (int y = 0; y < h; y++) black += picture[y * w + x];
                mixed = black > 0 && black < h;
            }
        if (!mixed) continue;
        if (pattern_solve(nullptr, picture.data(), w, h, grid.data())) break;
    }

    // The aux text has the form of an S move, so solve_move can return it unchanged once it has
    // been checked.
    if (aux) {
        std::string a = "S";
        for (int k = 0; k < n; k++) a += picture[k] == PATTERN_BLACK ? '1' : '0';
        *aux = dup_string(a.c_str());
    }
    std::string desc;
    std::vector<int> runs(static_cast<size_t>(std::max(w, h)) + 1);
    // The same order as read_desc expects, columns first. A line without black squares adds
    // nothing between its slashes, and no given squares are written.
    for (int l = 0; l < w + h; l++) {
        const int k = l < w ? pattern_runs(runs.data(), picture.data() + l, h, w)
                            : pattern_runs(runs.data(), picture.data() + static_cast<size_t>(l - w) * w, w, 1);
        for (int j = 0; j < k; j++) {
            if (j > 0) desc += '.';
            desc += std::to_string(runs[j]);
        }
        if (l + 1 < w + h) desc += '/';
    }
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const pattern_state *s0 = S(ps);
    const int w = s0->w, h = s0->h, n = w * h;
    // A whole solution: one character for each square after the S, where 1 is black and anything
    // else white. Given squares are overwritten too, unlike in the rectangle moves below.
    if (move[0] == 'S') {
        if (std::strlen(move) != static_cast<size_t>(n) + 1) return nullptr;
        pattern_state *s = state_dup(s0);
        for (int i = 0; i < n; i++) s->squares[i] = move[i + 1] == '1' ? PATTERN_BLACK : PATTERN_WHITE;
        s->auto_solved = 1;
        s->completed = completed(s);
        return S.opaque(s);
    }
    const char letter = move[0];
    if (letter != 'F' && letter != 'E' && letter != 'U') return nullptr;
    const char *p = move + 1;
    int v[4];
    if (!decimal_read_list(p, v, 4)) return nullptr;
    // Ruling out negative numbers first is what makes the subtractions in the bounds test below
    // unable to overflow.
    for (int k : v)
        if (k < 0) return nullptr;
    const int x = v[0], y = v[1], rw = v[2], rh = v[3];
    // Written as w - x rather than x + rw, so huge numbers in a move cannot wrap round. A start
    // beyond the grid makes the right side negative, which even an empty rectangle exceeds.
    if (rw > w - x || rh > h - y) return nullptr;
    pattern_state *s = state_dup(s0);
    const unsigned char state = letter == 'F' ? PATTERN_BLACK : letter == 'E' ? PATTERN_WHITE : PATTERN_UNKNOWN;
    // Given squares keep their colour, so a drag may run across them.
    for (int yy = y; yy < y + rh; yy++)
        for (int xx = x; xx < x + rw; xx++)
            if (!s->clues->given[yy * w + xx]) s->squares[yy * w + xx] = state;
    // The first move by hand after a solve drops the mark of the automatic solution.
    s->auto_solved = 0;
    s->completed = completed(s);
    return S.opaque(s);
}

// The aux text a generator wrote: "S" and w * h digits that give a
// completed picture.  A saved game's aux text comes from outside, so
// anything else is solved afresh.
bool trusted_aux(const pattern_state *s0, const char *aux) {
    const size_t n = static_cast<size_t>(s0->w) * s0->h;
    if (!aux || aux[0] != 'S' || std::strlen(aux) != n + 1) return false;
    for (size_t i = 1; i <= n; i++)
        if (aux[i] != '0' && aux[i] != '1') return false;
    // Tried out on a copy, because completed reads a whole position and s0 must stay as it is.
    pattern_state *t = state_dup(s0);
    for (size_t i = 0; i < n; i++) t->squares[i] = aux[i + 1] == '1' ? PATTERN_BLACK : PATTERN_WHITE;
    const bool ok = completed(t);
    state_release(t);
    return ok;
}

// Returns an S move for move_apply, or null with error set. The aux text is used when it meets the
// clues; otherwise the solver starts from the clues and given squares, ignoring what the player
// has painted.
char *solve_move(const puzzle_state *ps, const puzzle_state *, const char *aux, const char **error) {
    const pattern_state *s0 = S(ps);
    if (trusted_aux(s0, aux)) return dup_string(aux);
    const int w = s0->w, h = s0->h, n = w * h;
    std::vector<unsigned char> grid(static_cast<size_t>(n));
    // The line solver decides squares whether or not the clues allow a
    // picture at all (a line without runs goes white without a look at its
    // squares), so its grid must meet every clue.
    pattern_state *t = state_dup(s0);
    bool ok = pattern_solve(s0, nullptr, w, h, grid.data());
    for (int i = 0; i < n && ok; i++) t->squares[i] = grid[i] == GRID_BLACK ? PATTERN_BLACK : PATTERN_WHITE;
    ok = ok && completed(t);
    state_release(t);
    if (!ok) {
        *error = "Solving algorithm cannot complete this puzzle";
        return nullptr;
    }
    std::string move = "S";
    for (int i = 0; i < n; i++) move += grid[i] == GRID_BLACK ? '1' : '0';
    return dup_string(move.c_str());
}

// There is no lost state: a wrong picture just goes on, and changing a square of a finished one
// can put it back to going.
int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) {
    pattern_ui *ui = record_new<pattern_ui>();
    return U.opaque(ui);
}

// The left and top edges of the grid.
int grid_left(int w, int t) { return (w / 8 + 2) * t + t / 8; }

// The column or row under a pixel, rounding toward zero: a point up to a
// tile before the grid counts as its first column or row.
int square_at(int pixel, int size, int t) {
    // Before a tile size is set there is no grid to hit, and -1 makes input_to_move ignore the
    // press.
    if (t <= 0) return -1;
    // With the edge at 75 and a tile of 24, pixel 60 gives -15 / 24 = 0, still the first column,
    // while pixel 51 gives -1. The 64-bit difference and the clamp below keep extreme coordinates
    // within an int.
    const int64_t d = static_cast<int64_t>(pixel) - grid_left(size, t);
    const int64_t q = d / t;
    return q < INT_MIN ? INT_MIN : q > INT_MAX ? INT_MAX : static_cast<int>(q);
}

// Writes the form that move_apply reads: a letter, then x, y, width and height. The buffer holds
// four ints of any value.
char *rect_move(char letter, int x, int y, int w, int h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c%d,%d,%d,%d", letter, x, y, w, h);
    return dup_string(buf);
}

// The inverse of the letters in move_apply; anything but black or white becomes U.
char letter_for(int state) { return state == PATTERN_BLACK ? 'F' : state == PATTERN_WHITE ? 'E' : 'U'; }

// Returns a move, ui_update() when only the interface record changed, or null when the event means
// nothing here. Modifiers are masked out of b, so the cursor branch reads them from button.
char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const pattern_state *s = S(ps);
    pattern_ui *ui = U(pu);
    const int w = s->w, h = s->h, t = V(pv)->t;
    const int b = button & ~INPUT_MOD_MASK;
    const int col = square_at(x, w, t), row = square_at(y, h, t);

    if (input_is_press(b)) {
        if (col < 0 || col >= w || row < 0 || row >= h) return nullptr;
        const int state = s->squares[row * w + col];
        const int offset = b - INPUT_PRESS_PRIMARY;
        // The two buttons step round the three states in opposite directions, starting from the
        // pressed square. Any other button clears.
        ui->target = b == INPUT_PRESS_PRIMARY     ? (state + 2) % 3
                     : b == INPUT_PRESS_SECONDARY ? (state + 1) % 3
                                                  : PATTERN_UNKNOWN;
        // The drag and release codes follow the order of the press codes, so one offset finds all
        // three for the button.
        ui->drag_code = INPUT_DRAG_PRIMARY + offset;
        ui->release_code = INPUT_RELEASE_PRIMARY + offset;
        ui->start_x = ui->cur_x = col;
        ui->start_y = ui->cur_y = row;
        ui->dragging = true;
        ui->cursor_visible = false;
        return ui_update();
    }
    if (ui->dragging && b == ui->drag_code) {
        int cx = col, cy = row;
        // Clearing may sweep a whole rectangle, but painting keeps to one row or column, the one
        // the pointer has moved along further. From (2,3) to (6,4) the distances are 4 and 1, so
        // the row stays 3 and the drag ends at (6,3). A tie goes to the column.
        if (ui->target != PATTERN_UNKNOWN) {
            // Held to a straight line from the start.
            const int64_t dy = std::abs(static_cast<int64_t>(cy) - ui->start_y);
            const int64_t dx = std::abs(static_cast<int64_t>(cx) - ui->start_x);
            if (dy < dx)
                cy = ui->start_y;
            else
                cx = ui->start_x;
        }
        // A pointer outside the grid is held at its edge, so the rectangle sent later lies within
        // the bounds move_apply checks.
        ui->cur_x = std::min(std::max(cx, 0), w - 1);
        ui->cur_y = std::min(std::max(cy, 0), h - 1);
        return ui_update();
    }
    // Uses the last place a drag event stored and not the point of release. A plain tap has start
    // and cur equal and gives a 1 x 1 rectangle.
    if (ui->dragging && b == ui->release_code) {
        ui->dragging = false;
        const int x0 = std::min(ui->start_x, ui->cur_x), x1 = std::max(ui->start_x, ui->cur_x);
        const int y0 = std::min(ui->start_y, ui->cur_y), y1 = std::max(ui->start_y, ui->cur_y);
        bool changes = false;
        for (int yy = y0; yy <= y1; yy++)
            for (int xx = x0; xx <= x1; xx++)
                if (!s->clues->given[yy * w + xx] && s->squares[yy * w + xx] != ui->target) changes = true;
        // A drag that would alter nothing adds no move, but the interface still has to be redrawn
        // to drop the preview.
        if (!changes) return ui_update();
        return rect_move(letter_for(ui->target), x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    if (input_is_cursor(b)) {
        const int ox = ui->cursor_x, oy = ui->cursor_y;
        cursor_step(b, &ui->cursor_x, &ui->cursor_y, w, h, false);
        ui->cursor_visible = true;
        // With a modifier held, a cursor step paints both the square it leaves and the one it
        // enters: the first modifier black, the second white, both together unknown.
        const bool fill = (button & INPUT_MOD_1) != 0, clear = (button & INPUT_MOD_2) != 0;
        if (!fill && !clear) return ui_update();
        const int state = fill && clear ? PATTERN_UNKNOWN : fill ? PATTERN_BLACK : PATTERN_WHITE;
        // Stops repeated steps over squares that already have the colour from adding empty moves.
        if (s->squares[oy * w + ox] == state && s->squares[ui->cursor_y * w + ui->cursor_x] == state)
            return ui_update();
        const int x0 = std::min(ox, ui->cursor_x), y0 = std::min(oy, ui->cursor_y);
        return rect_move(letter_for(state), x0, y0, std::abs(ox - ui->cursor_x) + 1,
                         std::abs(oy - ui->cursor_y) + 1);
    }
    if (b == INPUT_SELECT || b == INPUT_SELECT_ALT) {
        // The first select after a press or at the start just shows the cursor, so that no unseen
        // square is changed.
        if (!ui->cursor_visible) {
            ui->cursor_visible = true;
            return ui_update();
        }
        const int state = s->squares[ui->cursor_y * w + ui->cursor_x];
        int next;
        // The main key goes from unknown to black to white, the other from unknown to white to
        // black, in step with the two pointer buttons.
        if (b == INPUT_SELECT)
            next = state == PATTERN_UNKNOWN ? PATTERN_BLACK : state == PATTERN_BLACK ? PATTERN_WHITE : PATTERN_UNKNOWN;
        else
            next = state == PATTERN_UNKNOWN ? PATTERN_WHITE : state == PATTERN_WHITE ? PATTERN_BLACK : PATTERN_UNKNOWN;
        return rect_move(letter_for(next), ui->cursor_x, ui->cursor_y, 1, 1);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Drawing

enum {
    // The order has to match the grey table in colour_table, which is indexed by these values.
    COL_BACKGROUND,
    COL_EMPTY,
    COL_FULL,
    COL_TEXT,
    COL_UNKNOWN,
    COL_GRID,
    COL_CURSOR,
    COL_ERROR,
    COL_CURSOR_GUIDE,  // not drawn with
    NCOLOURS
};

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const int pw = P(pp)->w, ph = P(pp)->h;
    *w = 2 * (tile / 8) + tile * (pw + pw / 8 + 2);
    *h = 2 * (tile / 8) + tile * (ph + ph / 8 + 2);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int tile) { V(pv)->t = tile; }

// Each colour takes three floats, hence the factor 3 on the index. The background's entry in the
// grey table is a placeholder that the host's colour replaces.
float *colour_table(void *host, int *n) {
    static const float grey[NCOLOURS] = {1.0f, 1.0f, 0.0f, 0.0f, 0.7f, 0.25f, 0.5f, 0.5f, 0.5f};
    float *colours = colour_table_greys(grey, NCOLOURS, n);
    // The host's background, with full red.
    defaultBackgroundColour(host, colours + 3 * COL_BACKGROUND);
    colours[3 * COL_BACKGROUND] = 1.0f;
    return colours;
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const pattern_state *s = S(ps);
    pattern_view *v = static_cast<pattern_view *>(safe_malloc(sizeof(pattern_view)));
    v->started = false;
    v->w = s->w;
    v->h = s->h;
    v->t = 0;
    v->drawn = safe_array<unsigned char>(static_cast<size_t>(s->w) * s->h);
    v->clue_colour = safe_array<unsigned char>(static_cast<size_t>(s->w + s->h));
    // 0xff is no square state and no colour index, so the first redraw finds everything different
    // and paints all of it.
    std::memset(v->drawn, 0xff, static_cast<size_t>(s->w) * s->h);
    std::memset(v->clue_colour, 0xff, static_cast<size_t>(s->w + s->h));
    v->cursor_x = v->cursor_y = 0;
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->drawn);
    safe_free(V(pv)->clue_colour);
    safe_free(pv);
}

// The match of complete runs against a clue, for the contradiction test:
// the next clue entry a run may take, and how many entries before it are
// anchored (0 after an unknown square, when a run may match any later one).
struct clue_match {
    // The starting chain of 1 ties the first run to the start of the line: the entry before
    // position 0 reads as 0, and no real clue entry is 0, so a later entry fails the comparison.
    int position = 0, chain = 1;
};

// Whether a complete run of v squares (0: the end of the line) can take a
// clue entry at or after the state's position whose anchored entries agree.
bool pattern_clue_match(clue_match &m, const int *clue, int n, int v) {
    // Places outside the clue read as 0, which stands for the edge of the line.
    auto entry = [&](int i) { return i >= 0 && i < n ? clue[i] : 0; };
    // Takes the earliest entry that fits. For the clue 1 3 1 2, a 1 found after an unknown square
    // takes the first entry. If a 2 follows, entry 3 is accepted because the entry before it is
    // also a 1, so the earlier match moves along without being redone.
    for (int i = m.position; i <= n; i++) {
        if (!((i < n && clue[i] == v) || (i == n && v == 0))) continue;
        bool fits = true;
        // The runs since the last unknown square stand side by side in the clue, so the entries
        // before i must equal those already matched before position.
        for (int l = 1; l <= m.chain && fits; l++) fits = entry(i - l) == entry(m.position - l);
        if (!fits) continue;
        m.position = i + 1;
        m.chain++;
        return true;
    }
    return false;
}

// Whether the decided runs of a line cannot fit its clue.
bool contradicted(const unsigned char *squares, int len, int stride, const int *clue, int n) {
    clue_match m;
    int run = 0;
    // One step past the end acts as a white square and closes a run that touches the edge.
    for (int i = 0; i <= len; i++) {
        const int v = i < len ? static_cast<int>(squares[static_cast<size_t>(i) * stride]) : static_cast<int>(PATTERN_WHITE);
        if (v == PATTERN_BLACK) {
            // -1 marks a stretch that touches an unknown square; its final length is open, so it
            // is not compared with the clue.
            if (run != -1) run++;
        } else if (v == PATTERN_UNKNOWN) {
            run = -1;
            // Entries may lie hidden in the unknown squares, so the next run is free to take a
            // later one. position stays, since the entries already used cannot be used again.
            m.chain = 0;
        } else {
            if (run > 0 && !pattern_clue_match(m, clue, n, run)) return true;
            run = 0;
        }
    }
    // The end of the line matches only the place after the last entry. If no unknown square came
    // since the last match, the runs seen must reach the clue's end; an all-white line with the
    // clue 2 fails here.
    return !pattern_clue_match(m, clue, n, 0);
}

// The grouping lines: a thicker line every g squares.
int grouping(int size) {
    return size % 5 == 0 ? 5 : size % 4 == 0 ? 4 : size % 3 == 0 ? 3 : 0;
}

void draw_square(canvas *cv, const pattern_view *v, int x, int y, int state, bool cursor) {
    const int t = v->t, px = grid_left(v->w, t) + x * t, py = grid_left(v->h, t) + y * t;
    canvas_fill_rect(cv, px, py, t, t, COL_GRID);
    const int gx = grouping(v->w), gy = grouping(v->h);
    // The tile is first filled with the line colour, and the inside then leaves 1 pixel free at
    // the left and top. At a group's edge both neighbours leave one pixel more, so the line grows
    // from 1 pixel to 3. Testing gx first avoids a remainder by zero.
    const int l = gx && x % gx == 0, r = gx && (x % gx == gx - 1 || x == v->w - 1);
    const int top = gy && y % gy == 0, bottom = gy && (y % gy == gy - 1 || y == v->h - 1);
    const int ix = px + 1 + l, iy = py + 1 + top, iw = t - l - r - 1, ih = t - top - bottom - 1;
    // At the smallest tiles the grid lines leave no room inside.
    if (iw > 0 && ih > 0)
        canvas_fill_rect(cv, ix, iy, iw, ih,
                         state == PATTERN_BLACK ? COL_FULL : state == PATTERN_WHITE ? COL_EMPTY : COL_UNKNOWN);
    // The second outline lies one pixel further in, so both need an inside of at least 3 pixels.
    if (cursor && iw > 2 && ih > 2) {
        draw_box_outline(cv, ix, iy, iw, ih, COL_CURSOR);
        draw_box_outline(cv, ix + 1, iy + 1, iw - 2, ih - 2, COL_CURSOR);
    }
    canvas_mark_dirty(cv, px, py, t, t);
}

void draw_clue(canvas *cv, const pattern_view *v, const pattern_clues *c, int line, int colour) {
    const int t = v->t, w = v->w, h = v->h, x0 = grid_left(w, t), y0 = grid_left(h, t);
    const bool column = line < w;
    // The strip from the canvas edge to the grid is refilled in full, so the numbers are drawn
    // again along with a change of background.
    const int ax = column ? x0 + line * t : 0, ay = column ? 0 : y0 + (line - w) * t;
    const int aw = column ? t : x0, ah = column ? y0 : t;
    canvas_fill_rect(cv, ax, ay, aw, ah, colour);
    const int m = c->counts[line];
    const int *runs = c->runs + static_cast<size_t>(line) * c->stride;
    // The distance between the first and last number places. slots is at least 2, so the division
    // below never has a zero divisor.
    const int span = ((column ? h : w) / 8 + 1) * t;
    const int slots = std::max((column ? h : w) / 8 + 2, m);
    for (int q = 0; q < m; q++) {
        // Counted back from the last run, which lies right beside the grid. For a column of 10 at
        // tile 24, span is 48 and three runs lie at offsets 3, 27 and 51. Five runs share the same
        // span in steps of 12.
        const int j = m - 1 - q;
        const int offset = t / 8 + span - (span * j) / (slots - 1);
        const int cx = column ? ax : offset, cy = column ? offset : ay;
        char text[16];
        std::snprintf(text, sizeof text, "%d", runs[q]);
        canvas_text(cv, cx + t / 2, cy + t / 2, FONT_VARIABLE_BOLD, t / 2, ALIGN_HCENTRE | ALIGN_VCENTRE,
                    COL_TEXT, text);
    }
    canvas_mark_dirty(cv, ax, ay, aw, ah);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    pattern_view *v = V(pv);
    const pattern_state *s = S(ps);
    const pattern_ui *ui = U(pu);
    const int w = s->w, h = s->h, t = v->t;
    // Set before the tile test, so the status is right even when nothing can be drawn yet.
    canvas_set_status(cv, puzzle_completion_status(s->completed, s->auto_solved));
    if (t <= 0) return;

    if (!v->started) {
        const int x0 = grid_left(w, t), y0 = grid_left(h, t);
        // The grid lines round the whole grid, held to the puzzle area.
        const int area_w = 2 * (t / 8) + t * (w + w / 8 + 2), area_h = 2 * (t / 8) + t * (h + h / 8 + 2);
        // At tiles below 16 the border is too narrow for the extra line pixels, and the minimum
        // cuts them off at the area's edge.
        canvas_fill_rect(cv, x0 - 1, y0 - 1, std::min(w * t + 3, area_w - (x0 - 1)),
                         std::min(h * t + 3, area_h - (y0 - 1)), COL_GRID);
        canvas_mark_dirty(cv, 0, 0, area_w, area_h);
        v->started = true;
    }

    const bool dragging = ui && ui->dragging;
    // Without a drag the range runs from 0 to -1, which contains no square, so the loop needs no
    // separate case.
    const int rx0 = dragging ? std::min(ui->start_x, ui->cur_x) : 0;
    const int rx1 = dragging ? std::max(ui->start_x, ui->cur_x) : -1;
    const int ry0 = dragging ? std::min(ui->start_y, ui->cur_y) : 0;
    const int ry1 = dragging ? std::max(ui->start_y, ui->cur_y) : -1;
    const int cx = ui && ui->cursor_visible ? ui->cursor_x : -1;
    const int cy = ui && ui->cursor_visible ? ui->cursor_y : -1;
    const bool cursor_moved = cx != v->cursor_x || cy != v->cursor_y;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int i = y * w + x;
            int state = s->squares[i];
            // Shows the drag as if it were already done. Given squares are left out, just as
            // move_apply will leave them.
            if (x >= rx0 && x <= rx1 && y >= ry0 && y <= ry1 && !s->clues->given[i]) state = ui->target;
            const bool here = x == cx && y == cy;
            const bool was = x == v->cursor_x && y == v->cursor_y;
            // A cursor step changes no state, so the squares it left and entered are let through
            // by position. A hidden cursor is at -1, so showing or hiding it counts as a move too.
            if (state == v->drawn[i] && !(cursor_moved && (here || was))) continue;
            draw_square(cv, v, x, y, state, here);
            v->drawn[i] = static_cast<unsigned char>(state);
        }
    v->cursor_x = cx;
    v->cursor_y = cy;

    for (int line = 0; line < w + h; line++) {
        const bool column = line < w;
        // Reads the squares of the position and not the drag preview, so a clue changes its ground
        // only once the move is made.
        const unsigned char *start = s->squares + (column ? line : (line - w) * w);
        const int colour = contradicted(start, column ? h : w, column ? w : 1,
                                        s->clues->runs + static_cast<size_t>(line) * s->clues->stride,
                                        s->clues->counts[line])
                               ? COL_ERROR
                               : COL_BACKGROUND;
        // The numbers themselves never change during a game, so the background alone decides
        // whether a clue needs painting again.
        if (colour == v->clue_colour[line]) continue;
        draw_clue(cv, v, s->clues, line, colour);
        v->clue_colour[line] = static_cast<unsigned char>(colour);
    }
}

}  // namespace

// The initialiser goes by position, so each entry has to stay in the place puzzle_ops gives it.
// Null and 0 entries mark what this puzzle does not offer, such as a text form, printing or a key
// list.
const puzzle_ops pattern = {
    "Pattern",          // title
    nullptr,            // help_key
    nullptr,            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<pattern_params, puzzle_params>,  // params_copy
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
    PF_ALT_BUTTON,      // behaviour_flags
};
