// Rudadize: a grid of arrows.  Each cell is linked to a cell somewhere along
// its arrow, so that all the cells form one sequence 1 .. w * h in which
// every arrow points at the next cell; the last cell holds a star.  Linked
// chains carry the numbers of their clues along; a chain without any gets a
// temporary label ("a", "a+1", ...) until it reaches one.
#include "puzzles/rudadize.h"

#include <algorithm>
#include <cmath>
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
#include "lib/uf.h"
#include "puzzles/catalogue.h"

namespace {

// With both sides at most 16, n is at most 256. Temporary labels stay below n * (n + 1), which is
// then 65792, so the label arithmetic fits easily in an int.
const int MAX_SIDE = 16;
const int TILE_PREFERRED = 64;

struct rudadize_params {
    int32_t w, h;
    uint8_t corners;  // the sequence runs from the top-left to the bottom-right cell
};

// Remembers a press until its release, so that input_to_move can turn the pair into one move. The
// cell in x and y counts only while dragging is set, and second affects just the highlighting in
// view_redraw.
struct rudadize_ui {
    uint8_t dragging;
    uint8_t second;  // pressed with the second button
    int32_t x, y;    // the pressed cell
};

struct rudadize_view {
    int tile;
    uint8_t started;
    int w, h, n;
    // What each cell was last drawn with.
    int *num;
    // flags and pred_dir point into the block allocated at num, so view_free releases num alone.
    int *flags;
    int *pred_dir;
};

constexpr record_cast<rudadize_params, puzzle_params> P;
constexpr record_cast<rudadize_state, puzzle_state> S;
constexpr record_cast<rudadize_ui, puzzle_ui> U;
constexpr record_cast<rudadize_view, puzzle_view> V;

// Directions clockwise from up.
const int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// The index into both tables is the arrow value stored in dirs: 3 is (1, 1), down and to the
// right, since y grows downwards. The opposite of d is (d + 4) % 8. Descriptions write the same
// index as a letter, 'a' for up to 'h' for up-left.
const int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Drawing flags of a cell.
enum {
    DF_SOURCE = 1,  // held with the second button
    DF_ERROR = 2,
    DF_CLUE = 4,
    DF_NEXT = 8,
    DF_PREV = 16,
    DF_AIMS = 32,  // points at the cell held with the second button
};

int sign(int v) { return (v > 0) - (v < 0); }

// ---------------------------------------------------------------------------
// Parameters

const char rules[] =
    "Every square of the grid holds an arrow, and the last one a star. Link "
    "the squares into one sequence that starts at 1 and visits every square, "
    "each square's arrow pointing at the next one (somewhere along its line, "
    "not necessarily next to it). Some squares show their number from the "
    "start.\n\n"
    "- Press on a square and release on another one along its arrow to link "
    "the two; release outside the grid to cut the pressed square's links.\n"
    "- Linked chains take their numbers from the given numbers they reach. "
    "A chain without any is labelled with a letter (\"a\", \"a+1\", ...) "
    "until it is linked to a number.\n\n"
    "A long press shows which squares point at the square held.";

puzzle_params *params_new(int w, int h, bool corners) {
    rudadize_params *p = record_new<rudadize_params>();
    p->w = w;
    p->h = h;
    p->corners = corners ? 1 : 0;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(4, 4, true); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const struct {
        int size;
        bool corners;
    } presets[] = {{4, true}, {4, false}, {5, true}, {5, false}, {6, false}, {7, false}, {8, false}};
    // Any index past the table returns false and leaves both outputs untouched.
    if (i < 0 || i >= static_cast<int>(sizeof presets / sizeof presets[0])) return false;
    const int s = presets[i].size;
    char buf[40];
    // Only the variant without corners gets a suffix: index 0 is titled "4x4" and index 1 "4x4,
    // free ends".
    std::snprintf(buf, sizeof buf, "%dx%d%s", s, s, presets[i].corners ? "" : ", free ends");
    *title = dup_string(buf);
    *params = params_new(s, s, presets[i].corners);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rudadize_params *p = P(pp);
    const char *s = grid_size_parse(text, &p->w, &p->h);
    // The text after the size decides the corners setting: a 'c' right there turns it on, and
    // anything else, including the end of the text, turns it off.
    p->corners = *s == 'c' ? 1 : 0;
}

char *params_format(const puzzle_params *pp, bool full) {
    const rudadize_params *p = P(pp);
    char *size = grid_size_text(p->w, p->h);
    // The 'c' is written only in the full form. Parsing a short form therefore gives free ends,
    // whatever the setting was.
    if (!full || !p->corners) return size;
    std::string out = std::string(size) + "c";
    safe_free(size);
    return dup_string(out.c_str());
}

option_item *settings_form(const puzzle_params *pp) {
    const rudadize_params *p = P(pp);
    // The last argument asks for one item beyond the two size fields. settings_apply reads the
    // same layout: width at 0, height at 1, the toggle at 2.
    option_item *items = grid_size_form(p->w, p->h, 1);
    items[2].name = "Start and end in corners";
    items[2].type = OPT_TOGGLE;
    option_set_toggle(items[2], p->corners != 0);
    return items;
}

// Builds the parameters without judging them; size limits are enforced by params_check. A missing
// text is read as an empty one.
puzzle_params *settings_apply(const option_item *items) {
    const char *w = items[0].text ? items[0].text : "";
    const char *h = items[1].text ? items[1].text : "";
    return params_new(decimal_value(w), decimal_value(h), option_toggle(items[2]));
}

// Shared by params_check and desc_check, so that w * h is computed from limited sides before a
// description is measured against it.
const char *size_error(int w, int h) {
    if (w < 1) return "Width must be at least one";
    if (h < 1) return "Height must be at least one";
    if (w > MAX_SIDE) return "Width must be at most 16";
    if (h > MAX_SIDE) return "Height must be at most 16";
    return nullptr;
}

const char *params_check(const puzzle_params *pp, bool full) {
    const rudadize_params *p = P(pp);
    if (const char *e = size_error(p->w, p->h)) return e;
    // A single cell has no room for separate first and last cells. The rule applies to full checks
    // only, so a one-cell position can still be described and loaded.
    if (full && p->w == 1 && p->h == 1) return "Width and height cannot both be one";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Positions

rudadize_state *state_new(int w, int h) {
    rudadize_state *s = static_cast<rudadize_state *>(safe_malloc(sizeof(rudadize_state)));
    const int n = w * h;
    s->w = w;
    s->h = h;
    s->n = n;
    s->completed = s->used_solve = s->impossible = 0;
    // One block holds five arrays: nums, next, prev, connected and numsi. The extra int is for
    // numsi, which is indexed by sequence number from 0 to n rather than by cell. state_assign
    // copies the block in one go and state_release frees it through nums, so a new array must be
    // added in all these places.
    int *ints = safe_array<int>(5 * static_cast<size_t>(n) + 1);
    s->nums = ints;
    s->next = ints + n;
    s->prev = ints + 2 * n;
    s->connected = ints + 3 * n;
    s->numsi = ints + 4 * n;
    // The second block holds dirs and then flags, and is owned through dirs.
    uint8_t *bytes = safe_array<uint8_t>(2 * static_cast<size_t>(n));
    s->dirs = bytes;
    s->flags = bytes + n;
    for (int i = 0; i < n; i++) {
        s->nums[i] = 0;
        // Cell 0 is a real cell, so -1 stands for no link in next and prev, and likewise for a
        // number without a cell in numsi.
        s->next[i] = s->prev[i] = -1;
    }
    uf_reset(s->connected, n);
    for (int i = 0; i <= n; i++) s->numsi[i] = -1;
    std::memset(bytes, 0, 2 * static_cast<size_t>(n));
    return s;
}

// Copies every field of src into dst, a position of the same size.
void state_assign(rudadize_state *dst, const rudadize_state *src) {
    const size_t n = static_cast<size_t>(src->n);
    dst->completed = src->completed;
    dst->used_solve = src->used_solve;
    dst->impossible = src->impossible;
    // Copies nums, next, prev, connected and numsi together, relying on state_new placing them
    // back to back. The sizes are not copied, and a dst of a smaller size would be overrun.
    std::memcpy(dst->nums, src->nums, (5 * n + 1) * sizeof(int));
    std::memcpy(dst->dirs, src->dirs, 2 * n);
}

rudadize_state *state_dup(const rudadize_state *s) {
    rudadize_state *t = state_new(s->w, s->h);
    state_assign(t, s);
    return t;
}

void state_release(rudadize_state *s) {
    if (!s) return;
    safe_free(s->nums);
    safe_free(s->dirs);
    safe_free(s);
}

bool is_clue(const rudadize_state *s, int i) { return (s->flags[i] & RUDADIZE_CLUE) != 0; }
// Separates real sequence numbers from the other values nums can hold: 0 for none, above n for
// temporary labels, and below 1 where a chain reaches back past the start of the sequence.
bool in_sequence(const rudadize_state *s, int v) { return v >= 1 && v <= s->n; }
bool has_link(const rudadize_state *s, int i) { return s->next[i] >= 0 || s->prev[i] >= 0; }

// The direction from cell a to cell b when they share a row, a column or a
// diagonal; -1 otherwise (also for a = b).
int direction_between(const rudadize_state *s, int a, int b) {
    const int dx = b % s->w - a % s->w, dy = b / s->w - a / s->w;
    // Two cells are in line when one difference is zero or both are equal in size. On a grid 4
    // wide, cells 1 and 11 differ by (2, 2), which gives direction 3; cells 1 and 10 differ by (1,
    // 2) and give -1.
    if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy))) return -1;
    for (int d = 0; d < 8; d++)
        if (DX[d] == sign(dx) && DY[d] == sign(dy)) return d;
    return -1;
}

// Whether a's arrow points at b: b lies on a's ray, and a is not the end.
bool points_at(const rudadize_state *s, int a, int b) {
    // The number test matters because the cell numbered n still has a value in dirs. Without it
    // that leftover arrow would offer links beyond the end of the sequence.
    return a != b && s->nums[a] != s->n && direction_between(s, a, b) == s->dirs[a];
}

// Links a to b, breaking the links that either already had that way.
void link_cells(rudadize_state *s, int a, int b) {
    if (s->next[a] == b) return;
    if (s->next[a] >= 0) s->prev[s->next[a]] = -1;
    s->next[a] = b;
    if (s->prev[b] >= 0) s->next[s->prev[b]] = -1;
    s->prev[b] = a;
}

// Frees a cell on both sides, so cutting the middle of a chain leaves two separate pieces. Numbers
// stay stale until number_chains runs.
void cut_cell(rudadize_state *s, int c) {
    if (s->prev[c] >= 0) {
        s->next[s->prev[c]] = -1;
        s->prev[c] = -1;
    }
    if (s->next[c] >= 0) {
        s->prev[s->next[c]] = -1;
        s->next[c] = -1;
    }
}

// Reads a description for n cells, into s when given; the message of the
// first fault, or null.
const char *read_desc(const char *desc, int n, rudadize_state *s) {
    int cell = 0, num = 0;
    for (const char *p = desc; *p; p++) {
        // Tested before the character is looked at, so digits after the last arrow are refused as
        // well.
        if (cell >= n) return "Game description longer than expected";
        const char c = *p;
        if (c >= '0' && c <= '9') {
            num = num * 10 + (c - '0');
            // Checking after each digit keeps num at or below n before the next multiplication, so
            // a long row of digits cannot overflow.
            if (num > n) return "Number too large";
        } else if (c >= 'a' && c <= 'h') {
            if (s) {
                s->dirs[cell] = static_cast<uint8_t>(c - 'a');
                // A written 0 counts as no number at all.
                if (num) {
                    s->nums[cell] = num;
                    s->flags[cell] |= RUDADIZE_CLUE;
                }
            }
            cell++;
            num = 0;
        } else {
            return "Game description contains unexpected characters";
        }
    }
    if (cell < n) return "Game description shorter than expected";
    return nullptr;
}

// The description of s: each cell's number when keep(i) says so, then its
// arrow as a letter.
template <class Keep> std::string write_desc(const rudadize_state *s, Keep keep) {
    // The digits need no separator because each cell ends with its letter. Numbers are written as
    // they stand in nums, so keep should pick clues or cells of a finished sequence, not cells
    // with temporary labels.
    std::string out;
    for (int i = 0; i < s->n; i++) {
        if (keep(i) && s->nums[i] != 0) out += std::to_string(s->nums[i]);
        out += static_cast<char>('a' + s->dirs[i]);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Chain numbering

struct chain_record {
    int head, size, start;
    bool preferred;
};

// A temporary label is group * (n + 1) + offset, and group 0 covers the real numbers. With n = 16,
// label 17 is group 1 offset 0, and 36 is group 2 offset 2.
int group_of(const rudadize_state *s, int num) { return num / (s->n + 1); }

// The start of a chain without clues.
void start_without_clue(const rudadize_state *s, chain_record &r) {
    const int n = s->n, head = r.head, hn = s->nums[head];
    const int second = s->next[head];
    r.preferred = true;
    // An unlabelled cell was put in front of a labelled chain. The chain's group is kept and its
    // offsets move up by one.
    if (hn == 0 && s->nums[second] > n) {
        r.start = group_of(s, s->nums[second]) * (n + 1);
        return;
    }
    // The head carries no temporary label: it is new, or it still has a real number from a chain
    // since cut off from its clue. Start 0 without preference makes number_chains hand out a free
    // group.
    if (hn <= n) {
        r.start = 0;
        r.preferred = false;
        return;
    }
    const int g = group_of(s, hn);
    int k = 1;
    for (int j = second; j >= 0 && k < n; j = s->next[j], k++) {
        // A single unlabelled cell was added at the end, so the head's group stays.
        if (s->nums[j] == 0 && s->next[j] < 0) {
            r.start = g * (n + 1);
            return;
        }
        // Two labelled chains were joined. Here k cells carry the head's group and size - k
        // follow, and the longer part names the whole. With 3 cells of "a" followed by 4 of "b", 4
        // <= 3 is false and "b" wins; a tie goes to the head's group.
        if (s->nums[j] > n && group_of(s, s->nums[j]) != g) {
            const int g2 = group_of(s, s->nums[j]);
            r.start = (r.size - k <= k ? g : g2) * (n + 1);
            return;
        }
    }
    r.start = g * (n + 1);
    if (g == 0) r.preferred = false;
}

// Numbers every chain again from its clues, and gives the chains without
// clues temporary labels.  Sets impossible when the links cannot be right.
void number_chains(rudadize_state *s) {
    const int n = s->n;
    s->impossible = 0;
    for (int i = 0; i <= n; i++) s->numsi[i] = -1;
    for (int i = 0; i < n; i++) {
        if (is_clue(s, i))
            s->numsi[s->nums[i]] = i;
        else if (!has_link(s, i))
            s->nums[i] = 0;
    }

    uf_reset(s->connected, n);
    for (int i = 0; i < n; i++) {
        const int j = s->next[i];
        if (j < 0) continue;
        // A cell has at most one successor, so finding both ends already in one set means that
        // this link closes a loop. A loop has no head, so the record pass below skips it and
        // impossible is its only sign.
        if (uf_find(s->connected, i) == uf_find(s->connected, j))
            s->impossible = 1;
        else
            uf_union(s->connected, i, j);
    }

    std::vector<chain_record> records;
    for (int i = 0; i < n; i++) {
        // Keeps heads only: cells with a successor but no predecessor. Lone cells make no record.
        if (s->next[i] < 0 || s->prev[i] >= 0) continue;
        chain_record r = {i, uf_size(s->connected, i), 0, false};
        bool clued = false;
        int p = 0;
        for (int j = i; j >= 0 && p < n; j = s->next[j], p++) {
            if (!is_clue(s, j)) continue;
            // Each clue says what number the head must have. A clue 7 two steps after the head
            // gives 5; a clue 9 one step further gives 6, and the disagreement makes the position
            // impossible. The result may be zero or negative when a clue has too many cells before
            // it.
            const int start = s->nums[j] - p;
            if (!clued) {
                r.start = start;
                r.preferred = clued = true;
            } else if (start != r.start) {
                s->impossible = 1;
            }
        }
        if (!clued) start_without_clue(s, r);
        records.push_back(r);
    }

    // Puts chains with a claim first and brings equal starts together, the longest leading its
    // group. The head index settles ties, which makes the labels independent of how the sort
    // treats equal elements.
    std::sort(records.begin(), records.end(), [](const chain_record &a, const chain_record &b) {
        if (a.preferred != b.preferred) return a.preferred;
        if (a.start != b.start) return a.start < b.start;
        if (a.size != b.size) return a.size > b.size;
        return a.head > b.head;
    });

    // Chains that share a start with the one before them, and chains with
    // no start of their own, take the lowest group no chain uses.
    std::vector<int> used(static_cast<size_t>(n) + 1, 0);
    // Counts how many chains claim each temporary group. Group 0, which covers real numbers and
    // chains without a label, is not counted.
    for (const chain_record &r : records) {
        const int g = group_of(s, r.start);
        if (g >= 1 && g < n) used[g]++;
    }
    // Going backwards leaves records[k - 1] unchanged when it is compared, so of several chains
    // with one start the first in sorted order keeps it and the others move.
    for (int k = static_cast<int>(records.size()) - 1; k >= 0; k--) {
        chain_record &r = records[k];
        if (!(k > 0 && r.start == records[k - 1].start) && r.preferred) continue;
        int g = 1;
        while (g < n && used[g]) g++;
        // The old group is given up only after the search, so a chain that has to move cannot be
        // handed the same group again.
        const int old = group_of(s, r.start);
        if (old >= 1 && old < n) used[old]--;
        if (g < n) {
            r.start = g * (n + 1);
            used[g]++;
        } else {
            r.start = 0;
        }
    }

    for (const chain_record &r : records) {
        int k = 0;
        for (int j = r.head; j >= 0 && k < n; j = s->next[j], k++) {
            // Clues keep their printed number even when the chain's start disagrees; the
            // disagreement has been recorded in impossible.
            if (is_clue(s, j)) continue;
            s->nums[j] = r.start + k;
            // Only real numbers enter numsi. When two cells hold the same number the later write
            // stays, which is why check_completion looks for duplicates in nums itself.
            if (in_sequence(s, s->nums[j])) s->numsi[s->nums[j]] = j;
        }
    }
}

// Whether the numbers make the sequence.  With mark, errors are flagged on
// the cells, and consecutive numbers whose arrows agree are linked.
bool check_completion(rudadize_state *s, bool mark) {
    const int n = s->n;
    bool error = false;
    auto flag = [&](int i) {
        error = true;
        if (mark) s->flags[i] |= RUDADIZE_ERROR;
    };
    if (mark)
        for (int i = 0; i < n; i++) s->flags[i] &= ~RUDADIZE_ERROR;

    std::vector<int> first(static_cast<size_t>(n) + 1, -1);
    for (int i = 0; i < n; i++) {
        const int v = s->nums[i];
        if (!in_sequence(s, v)) continue;
        // Both holders of a repeated number are flagged, since neither can be told to be the right
        // one.
        if (first[v] >= 0) {
            flag(i);
            flag(first[v]);
        } else {
            first[v] = i;
        }
    }

    bool complete = true;
    for (int j = 1; j <= n; j++)
        if (s->numsi[j] < 0) complete = false;
    for (int j = 1; j < n; j++) {
        const int a = s->numsi[j], b = s->numsi[j + 1];
        if (a < 0 || b < 0) continue;
        if (!points_at(s, a, b)) {
            flag(a);
            flag(b);
        } else if (mark) {
            // Joins neighbours that were numbered separately. If clues 5 and 6 are both given and
            // the arrow of 5 points at 6, they are linked without a move by the player.
            link_cells(s, a, b);
        }
    }
    for (int i = 0; i < n; i++)
        if (s->nums[i] < 0 || (s->nums[i] == 0 && has_link(s, i))) flag(i);
    return complete && !error;
}

// Whether num + d can sit next to cell in the sequence: it is free, and the
// run of free numbers that way is long enough for cell's chain.
bool fits(rudadize_state *s, int num, int d, int cell) {
    const int n = s->n, m = num + d;
    if (m < 1 || m > n || s->numsi[m] != -1) return s->nums[cell] != m;
    int gap = 0;
    // Counts the free numbers from m onwards, away from num. With num 5, d 1, and 8 already
    // placed, 6 and 7 are free and the gap is 2, so a chain of three cells cannot go there. A lone
    // cell needs just the one place.
    for (int k = m; k >= 1 && k <= n && s->numsi[k] == -1; k += d) gap++;
    if (!has_link(s, cell)) return true;
    return gap >= uf_size(s->connected, cell);
}

// Whether from may be linked to to; clever adds the fit tests.
bool link_valid(const rudadize_state *cs, int from, int to, bool clever) {
    rudadize_state *s = const_cast<rudadize_state *>(cs);  // the chains' path compression only
    const int n = s->n;
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    if (!points_at(s, from, to)) return false;
    if (is_clue(s, from) && s->nums[from] == n) return false;
    // The clue 1 starts the sequence and takes no predecessor.
    if (is_clue(s, to) && s->nums[to] == 1) return false;
    // Both cells are already in one chain, so the link would close a loop.
    if (uf_find(s->connected, from) == uf_find(s->connected, to)) return false;
    const int nf = s->nums[from], nt = s->nums[to];
    if (in_sequence(s, nf)) {
        // Two numbered cells can only be joined when they are consecutive, such as 5 to 6. When
        // just one has a number, the clever test measures whether the other's chain has room after
        // it, or before it when to is the numbered one.
        if (in_sequence(s, nt)) return nt == nf + 1;
        return !clever || fits(s, nf, 1, to);
    }
    return !clever || !in_sequence(s, nt) || fits(s, nt, -1, from);
}

// The numbering and the completion test with marking, which follow every
// change of the links.  The test links consecutive numbers whose arrows
// agree, which can take a link away from another cell: the chains are then
// numbered and tested again, so that no cell keeps a number its links no
// longer give it.  Each round only joins chains, so few rounds are needed.
bool renumber(rudadize_state *s) {
    std::vector<int> before(static_cast<size_t>(s->n));
    bool complete = false;
    for (int round = 0; round <= s->n; round++) {
        number_chains(s);
        std::copy(s->next, s->next + s->n, before.begin());
        complete = check_completion(s, true);
        // A round in which the test moved no link leaves the numbers in step with the links, and
        // that round's answer is the final one.
        if (std::equal(before.begin(), before.end(), s->next)) break;
    }
    return complete;
}

void settle(rudadize_state *s) { s->completed = renumber(s) ? 1 : 0; }

const char *desc_check(const puzzle_params *pp, const char *desc) {
    const rudadize_params *p = P(pp);
    if (const char *e = size_error(p->w, p->h)) return e;
    // A null position makes this a dry run that stores nothing.
    return read_desc(desc, p->w * p->h, nullptr);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    const rudadize_params *p = P(pp);
    rudadize_state *s = state_new(p->w, p->h);
    read_desc(desc, s->n, s);
    // Besides numbering, this links clues that already follow each other along an arrow, so a new
    // position can start with links in place.
    renumber(s);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Solver

int rudadize_solve(rudadize_state *s) {
    const int n = s->n, w = s->w, h = s->h;
    rudadize_state *work = state_dup(s);
    std::vector<int> pred(static_cast<size_t>(n));
    // Every pass that makes progress adds a link in all but contrived
    // positions; the bound only keeps a position whose links keep replacing
    // each other from going round for ever.
    const int max_passes = 4 * n + 16;
    for (int pass = 0; pass < max_passes; pass++) {
        // Work never gets new numbers, so the copy taken at the end of the previous pass brought
        // stale ones. This also refreshes the chain sets that link_valid reads.
        number_chains(s);
        std::fill(pred.begin(), pred.end(), -1);
        int links = 0;
        bool impossible = false;

        // Cells with exactly one possible successor.
        for (int i = 0; i < n && !impossible; i++) {
            // A cell that already has its successor, or is the end of the sequence, has nothing to
            // decide.
            if (s->next[i] >= 0 || s->nums[i] == n) continue;
            int b = -1;
            const int d = s->dirs[i];
            for (int x = i % w + DX[d], y = i / w + DY[d]; grid_inside(x, y, w, h); x += DX[d], y += DY[d]) {
                const int j = x + w * y;
                // The clever test removes targets where the chain would not fit, and cells that
                // already have a predecessor are out as well.
                if (!link_valid(s, i, j, true) || s->prev[j] >= 0) continue;
                // Consecutive numbers settle the matter, so this target overrides the candidates
                // met earlier on the ray and the walk stops.
                if (in_sequence(s, s->nums[i]) && in_sequence(s, s->nums[j]) &&
                    s->nums[j] == s->nums[i] + 1) {
                    pred[j] = i;
                    b = j;
                    break;
                }
                // Both pred[j] and b use -1 for no candidate yet, a cell index for exactly one,
                // and -2 for several. Once at -2, further candidates leave it there.
                pred[j] = pred[j] == -1 ? i : -2;
                b = b == -1 ? j : -2;
            }
            // The arrow leaves no cell to go to although the sequence must continue, so the
            // position contradicts itself. An ambiguous cell, at -2, simply waits for a later
            // pass.
            if (b == -1) {
                impossible = true;
            } else if (b >= 0) {
                link_cells(work, i, b);
                links++;
            }
        }

        // Cells with exactly one possible predecessor.
        for (int k = 0; k < n && !impossible; k++) {
            // The entries of pred were gathered during the successor pass, so this loop is the
            // same deduction seen from the target. It runs only when that pass met no
            // contradiction and thus visited every cell.
            if (s->prev[k] >= 0 || s->nums[k] == 1) continue;
            if (pred[k] == -1) {
                impossible = true;
            } else if (pred[k] >= 0) {
                link_cells(work, pred[k], k);
                links++;
            }
        }

        if (links == 0 && !impossible) break;
        if (impossible) work->impossible = 1;
        state_assign(s, work);
        if (s->impossible) break;
    }
    state_release(work);

    // number_chains clears impossible, so a contradiction found in the passes has to be remembered
    // across it.
    const bool found = s->impossible != 0;
    number_chains(s);
    if (found || s->impossible) {
        s->impossible = 1;
        return -1;
    }
    return check_completion(s, false) ? 1 : 0;
}

namespace {

const char *solve_error(int result) {
    return result < 0 ? "Puzzle is impossible." : "Unable to solve puzzle.";
}

char *solve_move(const puzzle_state *initial, const puzzle_state *current, const char *,
                 const char **error) {
    // The current position comes first, so a correct partial solution is carried on. If the
    // player's links lead into a contradiction or a dead end, the solver starts over from the
    // initial one, and only that result decides the error message.
    for (const puzzle_state *from : {current, initial}) {
        rudadize_state *t = state_dup(S(from));
        const int result = rudadize_solve(t);
        if (result == 1) {
            const std::string move = "S" + write_desc(t, [](int) { return true; });
            state_release(t);
            return dup_string(move.c_str());
        }
        state_release(t);
        if (from == initial) *error = solve_error(result);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Generator

// The cells without a number along each arrow direction from c, nearest
// first, with the direction to each.
struct candidate {
    int cell, dir;
};

// Collects cells whose number is 0, so lay_path has to mark a cell by numbering it before asking
// again.
void candidates_of(const rudadize_state *s, int c, std::vector<candidate> &out) {
    out.clear();
    for (int d = 0; d < 8; d++)
        for (int x = c % s->w + DX[d], y = c / s->w + DY[d]; grid_inside(x, y, s->w, s->h);
             x += DX[d], y += DY[d])
            if (s->nums[x + s->w * y] == 0) out.push_back({x + s->w * y, d});
}

// Lays a random sequence through every cell; false when it got stuck.
bool lay_path(rudadize_state *s, bool corners, rng *rs) {
    const int n = s->n;
    for (int i = 0; i < n; i++) {
        s->nums[i] = 0;
        s->flags[i] = 0;
        s->dirs[i] = 0;
        s->next[i] = s->prev[i] = -1;
    }
    int head, tail;
    if (corners) {
        head = 0;
        tail = n - 1;
    } else {
        do {
            head = rng_below(rs, n);
            tail = rng_below(rs, n);
        } while (head == tail);
    }
    s->nums[head] = 1;
    s->nums[tail] = n;
    // The last cell has no arrow to choose, yet its direction appears in the description, so it is
    // fixed at 0.
    s->dirs[tail] = 0;
    int placed = 2;
    std::vector<candidate> cands;
    while (placed < n) {
        candidates_of(s, head, cands);
        if (cands.empty()) return false;
        do {
            const candidate c = cands[rng_below(rs, static_cast<int>(cands.size()))];
            s->dirs[head] = static_cast<uint8_t>(c.dir);
            s->nums[c.cell] = s->nums[head] + 1;
            head = c.cell;
            placed++;
            candidates_of(s, head, cands);
        } while (cands.size() == 1);
        if (placed >= n) break;

        candidates_of(s, tail, cands);
        if (cands.empty()) return false;
        do {
            const candidate c = cands[rng_below(rs, static_cast<int>(cands.size()))];
            // The new cell comes before tail, so its arrow must point back: a cell found to the
            // right of tail, direction 2, gets direction 6.
            s->dirs[c.cell] = static_cast<uint8_t>((c.dir + 4) % 8);
            s->nums[c.cell] = s->nums[tail] - 1;
            tail = c.cell;
            placed++;
            candidates_of(s, tail, cands);
        } while (cands.size() == 1);
    }
    // With all cells placed, head and tail hold consecutive numbers. With n = 16 and 14 cells
    // added, 6 of them at the head, head is 7 and tail is 8. Only the arrow between them is still
    // open.
    const int d = direction_between(s, head, tail);
    if (d < 0) return false;
    s->dirs[head] = static_cast<uint8_t>(d);
    return true;
}

// The puzzle of path: its arrows and clues, nothing else.
void clear_to_clues(rudadize_state *dst, const rudadize_state *path) {
    const int n = path->n;
    dst->completed = dst->used_solve = dst->impossible = 0;
    for (int i = 0; i < n; i++) {
        dst->dirs[i] = path->dirs[i];
        dst->flags[i] = path->flags[i] & RUDADIZE_CLUE;
        dst->nums[i] = is_clue(path, i) ? path->nums[i] : 0;
        dst->next[i] = dst->prev[i] = -1;
    }
    uf_reset(dst->connected, n);
    for (int i = 0; i <= n; i++) dst->numsi[i] = -1;
}

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const rudadize_params *p = P(pp);
    const int w = p->w, h = p->h, n = w * h;
    if (n == 1) return dup_string("1a");
    rudadize_state *path = state_new(w, h), *trial = state_new(w, h);
    std::vector<int> order(static_cast<size_t>(n));

    for (;;) {
        if (!lay_path(path, p->corners != 0, rs)) continue;
        for (int i = 0; i < n; i++)
            if (path->nums[i] == 1 || path->nums[i] == n) path->flags[i] |= RUDADIZE_CLUE;
        // The first attempt uses just the two ends, 1 and n, as clues. If the solver finishes from
        // those, no others are needed.
        clear_to_clues(trial, path);
        if (rudadize_solve(trial) == 1) break;

        // Clues at random until the solver finishes, then back off every
        // clue it can do without.
        for (int i = 0; i < n; i++) order[i] = i;
        shuffle_array(order.data(), n, sizeof(int), rs);
        bool solved = false;
        for (int k = 0; k < n && !solved; k++) {
            const int c = order[k];
            // trial still holds the last run of the solver. A cell it managed to number would gain
            // nothing from a clue, so it is passed over.
            if (in_sequence(trial, trial->nums[c])) continue;
            path->flags[c] |= RUDADIZE_CLUE;
            clear_to_clues(trial, path);
            solved = rudadize_solve(trial) == 1;
        }
        // A fresh path is laid when the clues did not suffice; lay_path clears the old flags.
        if (!solved) continue;
        for (int k = 0; k < n; k++) {
            const int c = order[k];
            // The ends keep their clues in every puzzle.
            if (!is_clue(path, c) || path->nums[c] == 1 || path->nums[c] == n) continue;
            path->flags[c] &= ~RUDADIZE_CLUE;
            clear_to_clues(trial, path);
            // Puts the clue back when the solver fails without it, so the clues left after each
            // step still let it finish.
            if (rudadize_solve(trial) != 1) path->flags[c] |= RUDADIZE_CLUE;
        }
        break;
    }

    const std::string desc = write_desc(path, [&](int i) { return is_clue(path, i); });
    state_release(path);
    state_release(trial);
    return dup_string(desc.c_str());
}

// ---------------------------------------------------------------------------
// Moves

// Reads count numbers at p, separated by the characters of seps; false
// unless the text ends right after them.
bool read_fields(const char *p, const char *seps, int *out, int count) {
    for (int i = 0; i < count; i++) {
        if (i > 0 && *p++ != seps[i - 1]) return false;
        if (!decimal_read(&p, &out[i])) return false;
    }
    return *p == '\0';
}

// The index of cell (x, y), or -1 outside the grid.
int cell_index(const rudadize_state *s, int x, int y) {
    return grid_inside(x, y, s->w, s->h) ? x + s->w * y : -1;
}

// A solver's move: the links of a solution of the same puzzle.  Taken only
// when the solution has the position's arrows and clues and completes it.
rudadize_state *apply_solution(const rudadize_state *s0, const char *desc) {
    const int n = s0->n;
    // A dry run first, so nothing is allocated for a faulty description.
    if (read_desc(desc, n, nullptr)) return nullptr;
    rudadize_state *sol = state_new(s0->w, s0->h);
    read_desc(desc, n, sol);
    bool same = true;
    for (int i = 0; i < n && same; i++)
        same = sol->dirs[i] == s0->dirs[i] &&
               (!is_clue(s0, i) || (is_clue(sol, i) && sol->nums[i] == s0->nums[i]));
    rudadize_state *s = nullptr;
    if (same) {
        // The description has numbers but no links. Renumbering links each consecutive pair whose
        // arrow agrees, and those links are what gets copied.
        renumber(sol);
        s = state_dup(s0);
        std::memcpy(s->next, sol->next, static_cast<size_t>(n) * sizeof(int));
        std::memcpy(s->prev, sol->prev, static_cast<size_t>(n) * sizeof(int));
        s->used_solve = 1;
        // The position numbers itself from its own clues and the copied links, so completion is
        // proved here instead of being taken from the text.
        settle(s);
        if (!s->completed) {
            state_release(s);
            s = nullptr;
        }
    }
    state_release(sol);
    return s;
}

// Accepts "Lx,y-x,y" to link, "Cx,y" to cut a cell, "Xx,y" to cut a whole lettered group, "H" to
// run the solver as far as it gets, and "S" with a solved description. Refused moves return null
// before any copy is made, and ps itself keeps its links and numbers.
puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rudadize_state *s0 = S(ps);
    const int n = s0->n;
    rudadize_state *s = nullptr;
    int f[4];
    if (move[0] == 'L' && read_fields(move + 1, ",-,", f, 4)) {
        const int from = cell_index(s0, f[0], f[1]), to = cell_index(s0, f[2], f[3]);
        // Checks the same rule as input_to_move, since a move text need not come from there.
        if (from < 0 || to < 0 || !link_valid(s0, from, to, false)) return nullptr;
        s = state_dup(s0);
        link_cells(s, from, to);
        s->used_solve = 0;
    } else if ((move[0] == 'C' || move[0] == 'X') && read_fields(move + 1, ",", f, 2)) {
        const int c = cell_index(s0, f[0], f[1]);
        if (c < 0 || !has_link(s0, c)) return nullptr;
        s = state_dup(s0);
        const int g = group_of(s0, s0->nums[c]);
        // Group 0 is shared by all chains with real numbers, so clearing it would hit unrelated
        // chains; there the move cuts just the named cell.
        if (move[0] == 'X' && g != 0) {
            for (int i = 0; i < n; i++)
                if (s0->nums[i] != 0 && group_of(s0, s0->nums[i]) == g) cut_cell(s, i);
        } else {
            cut_cell(s, c);
        }
        s->used_solve = 0;
    } else if (std::strcmp(move, "H") == 0) {
        s = state_dup(s0);
        rudadize_solve(s);
    } else if (move[0] == 'S') {
        s = apply_solution(s0, move + 1);
        if (!s) return nullptr;
    } else {
        return nullptr;
    }
    // Numbers, error flags and completed are brought in line with the new links here, for every
    // kind of move.
    settle(s);
    return S.opaque(s);
}

int outcome(const puzzle_state *s) { return S(s)->completed ? OUTCOME_SOLVED : OUTCOME_GOING; }

// ---------------------------------------------------------------------------
// Interface

puzzle_ui *ui_create(const puzzle_state *) { return U.opaque(record_new<rudadize_ui>()); }

void ui_after_change(puzzle_ui *pu, const puzzle_state *old, const puzzle_state *now) {
    // Ends a press still being held when the puzzle becomes solved, so its release makes no
    // further move.
    if (S(now)->completed && !S(old)->completed) U(pu)->dragging = 0;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rudadize_state *s = S(ps);
    rudadize_ui *ui = U(pu);
    const int t = V(pv)->tile;
    // The half-tile offset is the border that draw_cell and size_for_tile use as well; the three
    // must agree or clicks land on the wrong cell.
    const int gx = grid_index_at(x, t, t / 2), gy = grid_index_at(y, t, t / 2);
    const bool inside = grid_inside(gx, gy, s->w, s->h);
    const int b = button & ~INPUT_MOD_MASK;

    if (input_is_press(b)) {
        if (!inside) return nullptr;
        ui->x = gx;
        ui->y = gy;
        ui->second = b == INPUT_PRESS_SECONDARY ? 1 : 0;
        ui->dragging = 1;
        // No move yet, only a change of interface state that has to be redrawn.
        return ui_update();
    }
    if (!input_is_release(b) || !ui->dragging) return nullptr;
    // Cleared before any of the returns below, so each release ends the highlight even when it
    // makes no move.
    ui->dragging = ui->second = 0;
    const int from = cell_index(s, ui->x, ui->y);
    if (from < 0) return ui_update();
    char buf[64];
    if (!inside) {
        if (!has_link(s, from)) return ui_update();
        std::snprintf(buf, sizeof buf, "C%d,%d", ui->x, ui->y);
        return dup_string(buf);
    }
    const int to = gx + s->w * gy;
    // Releasing on the pressed cell or on one that cannot be linked does nothing but redraw.
    if (to == from || !link_valid(s, from, to, false)) return ui_update();
    std::snprintf(buf, sizeof buf, "L%d,%d-%d,%d", ui->x, ui->y, gx, gy);
    return dup_string(buf);
}

// ---------------------------------------------------------------------------
// Drawing

enum { COL_WHITE, COL_BLACK, COL_GREY2, COL_GREY4, COL_GREY6, COL_GREY8, NCOLOURS };

void size_for_tile(const puzzle_params *pp, int t, int *w, int *h) {
    // The border adds half a tile on each side. Writing it as 2 * (t / 2) keeps the total equal to
    // two of the rounded halves that drawing uses when t is odd.
    grid_area(P(pp)->w, P(pp)->h, t, 2 * (t / 2), w, h);
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int t) { V(pv)->tile = t; }

float *colour_table(void *, int *n) {
    // Listed in the order of the COL_ constants, which index this table.
    static const float greys[NCOLOURS] = {1.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    return colour_table_greys(greys, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    const rudadize_state *s = S(ps);
    rudadize_view *v = static_cast<rudadize_view *>(safe_malloc(sizeof(rudadize_view)));
    v->tile = TILE_PREFERRED;
    // While started is 0 view_redraw draws each cell regardless of the stored values, so those set
    // below need not be impossible ones.
    v->started = 0;
    v->w = s->w;
    v->h = s->h;
    v->n = s->n;
    v->num = safe_array<int>(3 * static_cast<size_t>(s->n));
    v->flags = v->num + s->n;
    v->pred_dir = v->num + 2 * s->n;
    for (int i = 0; i < s->n; i++) {
        v->num[i] = v->flags[i] = 0;
        v->pred_dir[i] = -1;
    }
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    if (!pv) return;
    safe_free(V(pv)->num);
    safe_free(pv);
}

// The label of a number: itself up to n, else its group as letters ("a" ..
// "z", "aa", ...) and its offset.
std::string label_of(int num, int n) {
    if (num <= n) return std::to_string(num);
    std::string letters;
    // The letters count without a zero digit, hence the g - 1: group 26 is "z" and group 27 is
    // "aa". With n = 16, 17 becomes "a" and 36 becomes "b+2". Zero and negative numbers are
    // returned above as plain decimals.
    for (int g = num / (n + 1); g > 0; g = (g - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('a' + (g - 1) % 26));
    const int offset = num % (n + 1);
    return offset ? letters + "+" + std::to_string(offset) : letters;
}

int round_to_int(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void draw_star(canvas *cv, int cx, int cy, int asz, int colour) {
    const double pi = std::acos(-1.0);
    int corner[5][2], tip[5][2];
    for (int k = 0; k < 5; k++) {
        const double a = k * 2 * pi / 5;
        corner[k][0] = cx + round_to_int((asz / 2) * std::sin(a));
        corner[k][1] = cy - round_to_int((asz / 2) * std::cos(a));
        tip[k][0] = cx + round_to_int(asz * std::sin(a));
        tip[k][1] = cy - round_to_int(asz * std::cos(a));
    }
    int pentagon[10];
    for (int k = 0; k < 5; k++) {
        pentagon[2 * k] = corner[k][0];
        pentagon[2 * k + 1] = corner[k][1];
    }
    canvas_polygon(cv, pentagon, 5, colour, colour);
    for (int k = 0; k < 5; k++) {
        // The corners on either side of k, where k + 4 is k - 1 without going below zero. Each
        // point of the star is a triangle from its tip to these two corners, laid over the
        // pentagon.
        const int a = (k + 4) % 5, b = (k + 1) % 5;
        const int tri[6] = {tip[k][0], tip[k][1], corner[a][0], corner[a][1], corner[b][0], corner[b][1]};
        canvas_polygon(cv, tri, 3, colour, colour);
    }
}

void draw_arrow(canvas *cv, int cx, int cy, int asz, int dir, int colour) {
    const double theta = dir * 2 * std::acos(-1.0) / 8;
    const double c = std::cos(theta), sn = std::sin(theta);
    // Adding 1 before scaling keeps the value positive, where the cast rounds to nearest once 0.5
    // is added; taking asz off restores the sign.
    const int u = static_cast<int>(asz * (c + 1) + 0.5) - asz;
    const int v = static_cast<int>(asz * (sn + 1) + 0.5) - asz;
    const int p = static_cast<int>(asz * (c / 3 + 1) + 0.5) - asz;
    const int q = static_cast<int>(asz * (sn / 3 + 1) + 0.5) - asz;
    // u and v are the direction scaled to asz, and p and q a third of it for half the shaft's
    // width. For direction 0 with asz 14, u is 14, v 0 and p 5: the tip is 14 above the centre,
    // the head's base 14 to each side, and the shaft 5 to each side reaching 14 down.
    const int head[6] = {cx + v, cy - u, cx + u, cy + v, cx - u, cy - v};
    canvas_polygon(cv, head, 3, colour, colour);
    const int shaft[8] = {cx + p, cy + q, cx + p - v, cy + q + u, cx - p - v, cy - q + u, cx - p, cy - q};
    canvas_polygon(cv, shaft, 4, colour, colour);
}

void draw_cell(canvas *cv, const rudadize_view *v, const rudadize_state *s, int i, int flags) {
    const int t = v->tile, n = s->n, num = s->nums[i];
    const int px = (i % s->w) * t + t / 2, py = (i / s->w) * t + t / 2;
    const bool temp = num > n, error = flags & DF_ERROR, succ = flags & DF_NEXT,
               pred = flags & DF_PREV, held = flags & (DF_SOURCE | DF_AIMS);
    const int asz = t * 7 / 32;
    int bg, arrow, text, dot = COL_BLACK;
    // An error overrides the other colourings, then a temporary label, then an ordinary number.
    // Parts fade as their work is done: the arrow once the cell has a successor, the text once it
    // has both links.
    if (error) {
        bg = COL_BLACK;
        arrow = held ? COL_GREY4 : COL_GREY8;
        text = dot = COL_GREY8;
    } else if (temp) {
        bg = COL_GREY6;
        arrow = succ ? COL_GREY8 : COL_BLACK;
        text = succ && pred ? COL_GREY8 : COL_BLACK;
        if (held) arrow = COL_GREY4;
    } else {
        bg = succ || pred ? COL_GREY8 : COL_WHITE;
        arrow = succ ? COL_GREY4 : COL_BLACK;
        text = succ && pred ? COL_GREY4 : COL_BLACK;
        if (held) arrow = COL_GREY6;
    }

    canvas_fill_rect(cv, px, py, t, t, bg);
    // The arrow or star sits in the lower right of the cell, which leaves the upper left for the
    // number. At tile 64, asz is 14 and the centre lies 46 in from the left and top.
    const int cx = px + t / 2 + asz, cy = py + t / 2 + asz;
    if ((flags & DF_CLUE) && num == n)
        draw_star(cv, cx, cy, asz, arrow);
    else
        draw_arrow(cv, cx, cy, asz, s->dirs[i], arrow);
    // A dot in the lower left marks a cell that still lacks a predecessor; the first cell needs
    // none.
    if (!pred && num != 1) canvas_circle(cv, px + t / 2 - asz, py + t / 2 + asz, asz / 4, dot, dot);
    if (flags & DF_CLUE) {
        const int tri[6] = {px + t, py + 7 * t / 8, px + t, py + t, px + 7 * t / 8, py + t};
        canvas_polygon(cv, tri, 3, text, text);
    }
    if (num != 0 || succ || pred) {
        const std::string label = label_of(num, n);
        // Longer labels shrink to stay within the cell. At tile 64 the limit is 28 and the width
        // 56, so "16" is drawn at 28 but "a+12" at 14. A label has at least one character, so the
        // division is defined.
        const int size = std::min(2 * asz, (t - 2 * (t / 16)) / static_cast<int>(label.size()));
        canvas_text(cv, px + t / 16, py + t / 4, FONT_VARIABLE, size, ALIGN_VCENTRE, text,
                    label.c_str());
    }
    draw_box_outline(cv, px, py, t, t, COL_GREY2);
    canvas_mark_dirty(cv, px, py, t, t);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pu, float, float) {
    rudadize_view *v = V(pv);
    const rudadize_state *s = S(ps);
    const rudadize_ui *ui = U(pu);
    const int t = v->tile, n = s->n;
    canvas_set_status(cv, puzzle_completion_status(s->completed, s->used_solve));
    if (!v->started) {
        draw_box_outline(cv, t / 2 - 1, t / 2 - 1, s->w * t + 2, s->h * t + 2, COL_GREY2);
        int aw, ah;
        grid_area(s->w, s->h, t, 2 * (t / 2), &aw, &ah);
        canvas_mark_dirty(cv, 0, 0, aw, ah);
    }
    // Only a press with the second button highlights, and only until its release.
    const bool held = ui && ui->dragging && ui->second;
    const int source = held ? cell_index(s, ui->x, ui->y) : -1;
    for (int i = 0; i < n; i++) {
        int flags = 0;
        if (source >= 0 && i == source)
            flags |= DF_SOURCE;
        else if (source >= 0 && points_at(s, i, source))
            flags |= DF_AIMS;
        // A contradiction in the links cannot be pinned on one cell, so impossible shows the whole
        // grid as an error.
        if (s->impossible || s->nums[i] < 0 || (s->flags[i] & RUDADIZE_ERROR)) flags |= DF_ERROR;
        if (is_clue(s, i)) flags |= DF_CLUE;
        if (s->next[i] >= 0) flags |= DF_NEXT;
        if (s->prev[i] >= 0) flags |= DF_PREV;
        const int pdir = s->prev[i] >= 0 ? direction_between(s, i, s->prev[i]) : -1;
        // Cells that look the same as last time are skipped. Everything draw_cell takes from the
        // position must therefore be covered by this comparison; the arrow is left out because
        // moves do not change it.
        if (v->started && v->num[i] == s->nums[i] && v->flags[i] == flags && v->pred_dir[i] == pdir)
            continue;
        v->num[i] = s->nums[i];
        v->flags[i] = flags;
        v->pred_dir[i] = pdir;
        draw_cell(cv, v, s, i, flags);
    }
    v->started = 1;
}

}  // namespace

// The entries are matched to the fields of puzzle_ops by position alone, so they must stay in its
// order.
const puzzle_ops rudadize = {
    "Rudadize",                                    // title
    "games.riruzari",                              // help_key
    "riruzari",                                    // short_key
    rules,                                         // rules_text
    params_default,                                //
    preset_at,                                     //
    nullptr,                                       // preset_tree
    params_parse,                                  //
    params_format,                                 //
    record_free,                                   // params_free
    record_copy<rudadize_params, puzzle_params>,   // params_copy
    1,                                             // has_settings
    settings_form,                                 //
    settings_apply,                                //
    params_check,                                  //
    desc_generate,                                 //
    desc_check,                                    //
    state_create,                                  //
    state_copy,                                    //
    state_free,                                    //
    1,                                             // has_solver
    solve_move,                                    //
    0,                                             // has_text_form
    nullptr,                                       // text_form_ready
    nullptr,                                       // text_form
    ui_create,                                     //
    record_free,                                   // ui_free
    puzzle_no_ui_save,                             // ui_save
    puzzle_no_ui_restore,                          // ui_restore
    nullptr,                                       // key_list
    ui_after_change,                               //
    input_to_move,                                 //
    move_apply,                                    //
    TILE_PREFERRED,                                // tile_size_preferred
    size_for_tile,                                 //
    view_set_tile,                                 //
    colour_table,                                  //
    view_create,                                   //
    view_free,                                     //
    view_redraw,                                   //
    puzzle_no_duration,                            // anim_duration
    puzzle_no_duration,                            // flash_duration
    nullptr,                                       // cursor_box
    nullptr,                                       // key_lit
    outcome,                                       //
    0,                                             // reserved
    nullptr,                                       // print_extent
    nullptr,                                       // print_draw
    1,                                             // wants_status_line
    0,                                             // is_clocked
    puzzle_timing_running,                         // game_timing_state
    PF_ALT_BUTTON,                                 // behaviour_flags
};
