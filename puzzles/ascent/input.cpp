// Ascent's interface state and input: selecting a number and dragging on
// to write the numbers that follow, typing a number, linking neighbours,
// clearing, and placing the number of a selected Edges arrow on its line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/records.h"
#include "lib/grid.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/rle.h"
#include "puzzles/ascent/ascent.h"

namespace {

constexpr record_cast<ascent_ui, puzzle_ui> U;
constexpr record_cast<ascent_state, puzzle_state> S;
constexpr record_cast<ascent_view, puzzle_view> V;

int cell_of(const ascent_state *s, int x, int y) {
    return grid_inside(x, y, s->grid.W, s->grid.H) ? x + s->grid.W * y : -1;
}

// The positions of the values, and the numbers each empty cell on a link
// chain can hold.
void recompute(ascent_ui *ui, const ascent_state *s) {
    // Each state change and the creation of the interface state rebuild these tables from nothing.
    // A number found in one cell gets that cell's index in positions, one found in two or more
    // gets -2, and one not found stays -1.
    const int n = s->grid.cells();
    std::fill(ui->positions, ui->positions + n, -1);
    for (int c = 0; c < n; c++) {
        const int v = s->values[c];
        if (v >= 0 && v < n) ui->positions[v] = ui->positions[v] == -1 ? c : -2;
    }
    std::fill(ui->low, ui->low + n, -1);
    std::fill(ui->high, ui->high + n, -1);
    // low and high keep -1, meaning no restriction, in a puzzle without links.
    if (!s->links) return;
    std::vector<int> mark(static_cast<size_t>(n));
    for (int c = 0; c < n; c++) {
        if (s->values[c] != ASCENT_EMPTY || s->links[c] == 0 || (s->links[c] & ASCENT_LINK_COMPLETE)) continue;
        int d;
        const int v = ascent_follow_chain(s, c, -1, &d, mark);
        if (v < 0) continue;
        // A cell d links from the number v holds either v - d or v + d, since a chain may run down
        // or up. Two links from 7 this gives low 5 and high 9. A candidate outside 0 .. last
        // becomes -2, which matches no real number in later comparisons but still marks the cell
        // as part of a numbered chain.
        ui->low[c] = v - d < 0 ? -2 : v - d;
        ui->high[c] = v + d > s->last ? -2 : v + d;
    }
}

// Leaves the typing fields, the cursor and press_cell alone, so a selection can be dropped while a
// number is being typed.
void clear_selection(ascent_ui *ui) {
    ui->sel = ui->next_value = ui->above = ui->below = -1;
    ui->above_flags = ui->below_flags = 0;
    ui->dir = 0;
}

bool clue_selected(const ascent_ui *ui, const ascent_state *s) {
    return ui->sel >= 0 && ascent_is_clue(s->values[ui->sel]);
}

// Works out, for the selected cell, the value the next placement writes
// and the placed values it may slide to.
void select_value(ascent_ui *ui, const ascent_state *s) {
    const int sel = ui->sel, last = s->last;
    if (sel < 0) {
        clear_selection(ui);
        return;
    }
    const int here = s->values[sel];
    if (ascent_is_clue(here)) {
        clear_selection(ui);
        // An arrow stays selected while its number is still to be placed; otherwise the selection
        // ends up empty. next_value then holds the arrow's own code, not a number to write next to
        // it.
        if (!ascent_placed(ui, s, ascent_clue_value(here))) {
            ui->sel = sel;
            ui->next_value = here;
        }
        return;
    }
    int v = here;
    if (here == ASCENT_EMPTY && ui->high[sel] != -1) {
        std::vector<int> mark(static_cast<size_t>(s->grid.cells()));
        int d;
        v = ascent_follow_chain(s, sel, -1, &d, mark);
    }
    if (v < 0 || v > last) {
        clear_selection(ui);
        ui->sel = sel;
        return;
    }
    // The ends of the sequence count as done on their outer side. They need their own test because
    // ascent_placed answers false for -1 and for last + 1.
    const bool low_done = v == 0 || ascent_placed(ui, s, v - 1);
    const bool high_done = v == last || ascent_placed(ui, s, v + 1);
    // A direction is set when exactly one side is open. With 4 and 5 placed and 6 missing,
    // selecting 5 gives dir 1 and next_value 6. With both sides open or both done dir is 0 and
    // next_value is v itself; for a placed v ascent_may_place then refuses, and drag_to can go on
    // to try a link.
    ui->dir = high_done && !low_done ? -1 : low_done && !high_done ? 1 : 0;
    ui->next_value = v + ui->dir;

    // above ends on the last number of an unbroken placed run, or across a gap on the next placed
    // number, or on last if there is none. With 3, 4, 5 and 9 placed, selecting 3 gives 5 and
    // selecting 5 gives 9. below mirrors this downwards with 0 as its limit, and either one is -1
    // when v has no number on that side.
    int a = v + 1;
    if (a > last) {
        a = -1;
    } else if (ascent_placed(ui, s, a)) {
        while (a + 1 <= last && ascent_placed(ui, s, a + 1)) a++;
    } else {
        while (a <= last && !ascent_placed(ui, s, a)) a++;
        if (a > last) a = last;
    }
    int b = v - 1;
    if (b >= 0 && ascent_placed(ui, s, b)) {
        while (b - 1 >= 0 && ascent_placed(ui, s, b - 1)) b--;
    } else if (b >= 0) {
        while (b >= 0 && !ascent_placed(ui, s, b)) b--;
        if (b < 0) b = 0;
    }
    ui->above = a;
    ui->below = b;
    // The next placed value each way is highlighted while the way to it is
    // open; a stretch running to an end of the sequence has nothing to show.
    ui->above_flags = a >= 0 && !high_done && ascent_placed(ui, s, a) ? ASCENT_HIGHLIGHT : 0;
    ui->below_flags = b >= 0 && !low_done && ascent_placed(ui, s, b) ? ASCENT_HIGHLIGHT : 0;
    if (low_done) {
        ui->above_flags |= ASCENT_SLIDE;
        ui->below_flags |= ASCENT_SLIDE;
    }
    if (a == last) ui->above_flags &= ~ASCENT_HIGHLIGHT;
    if (b == 0) ui->below_flags &= ~ASCENT_HIGHLIGHT;
}

// The text is copied out of the local buffer, which is large enough for two ints of any value. A
// format with one number simply ignores b.
char *move_text(const char *format, int a, int b = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, a, b);
    return dup_string(buf);
}

// The nearest cell of a selected arrow's line to cell (x, y).
void onto_line(const ascent_state *s, int k, int *x, int *y) {
    const ascent_grid &g = s->grid;
    const int kx = k % g.W, ky = k / g.W;
    const bool side = kx == 0 || kx == g.W - 1, end = ky == 0 || ky == g.H - 1;
    // An arrow on a side but not in a corner points along its row, so y is fixed and x is held
    // inside the grid. One at the top or bottom does the same with its column.
    if (side && !end) {
        *x = std::max(0, std::min(g.W - 1, *x));
        *y = ky;
    } else if (end && !side) {
        *x = kx;
        *y = std::max(0, std::min(g.H - 1, *y));
    } else {
        // A corner arrow points along the diagonal, with sx and sy leading inwards. Half the
        // summed offsets, rounded up, is the nearest diagonal step: from corner (0, 0), a pointer
        // at (5, 2) gives along 7 and d 4, so cell (4, 4). Offsets that point outwards give the
        // corner itself, and the shorter grid side limits d.
        const int sx = kx == 0 ? 1 : -1, sy = ky == 0 ? 1 : -1;
        const int along = (*x - kx) * sx + (*y - ky) * sy;
        int d = along > 0 ? (along + 1) / 2 : 0;
        d = std::min(d, std::min(g.W, g.H) - 1);
        *x = kx + sx * d;
        *y = ky + sy * d;
    }
}

// A primary drag (or press) onto cell c: a placement, a slide of the
// selection, a link, or nothing (null).
char *drag_to(ascent_ui *ui, const ascent_state *s, int c) {
    // Leaving the pressed cell cancels the deselection that a release on it would cause, even if
    // the pointer later comes back.
    if (ui->press_cell != c) ui->press_cell = -1;
    if (clue_selected(ui, s)) {
        // With an arrow selected a drag just records where it aims; the number is written on
        // release.
        ui->aim_x = c % s->grid.W;
        ui->aim_y = c / s->grid.W;
        return nullptr;
    }
    const int v = s->values[c];
    if (ascent_may_place(ui, s, c)) {
        char *m = move_text("P%d,%d", c, ui->next_value);
        // Moving the selection to c lets the drag carry on: after the move, ascent_ui_after_change
        // works out the following number from there. A cell whose links are already complete
        // doesn't take the selection.
        if (!(s->links && (s->links[c] & ASCENT_LINK_COMPLETE))) ui->sel = c;
        return m;
    }
    if (v >= 0 && ui->sel >= 0) {
        const int u = s->values[ui->sel];
        // Sliding moves the selection to a number already on the grid, within the limits
        // select_value set, and changes the interface without making a move.
        const bool up = (ui->above_flags & ASCENT_SLIDE) && u >= 0 && v > u && v <= ui->above;
        const bool down = (ui->below_flags & ASCENT_SLIDE) && u >= 0 && v < u && v >= ui->below;
        if (up || down) {
            ui->sel = c;
            select_value(ui, s);
            return ui_update();
        }
    }
    // Links are tried when no direction is set. The move text has to be built before sel becomes
    // c, because it names both ends.
    if (ui->dir == 0 && ascent_may_toggle(ui, s, ui->sel, c)) {
        char *m = move_text("L%d,%d", c, ui->sel);
        ui->sel = c;
        return m;
    }
    return nullptr;
}

// UI_UPDATE is a marker and not move text, so it must be told apart before a result is returned as
// a move. Treating it as one would skip the writing of a typed number at the end of
// ascent_input_to_move.
bool is_move(const char *m) { return m && m != UI_UPDATE; }

// The primary press on cell c.
char *press_on(ascent_ui *ui, const ascent_state *s, int c) {
    // Remembers a press on the cell that was already selected, so that releasing there deselects
    // it.
    ui->press_cell = c == ui->sel ? c : -1;
    const int v = s->values[c];
    if (ascent_is_clue(v) && !ascent_placed(ui, s, ascent_clue_value(v))) {
        ui->sel = c;
        select_value(ui, s);
        return ui_update();
    }
    if (v >= 0) {
        ui->sel = c;
        select_value(ui, s);
        return ui_update();
    }
    if (v == ASCENT_EMPTY) {
        if (clue_selected(ui, s) && s->grid.on_line(ui->sel, c)) {
            // The number is read through sel, so the text must be made before sel moves to the
            // cell.
            char *m = move_text("P%d,%d", c, ascent_clue_value(s->values[ui->sel]));
            ui->sel = c;
            return m;
        }
        // A press on an empty cell first counts as a drag onto it, so clicking beside the
        // selection can place the next number or make a link. If that gives no move, the cell is
        // selected and takes typed digits.
        char *m = drag_to(ui, s, c);
        if (is_move(m)) return m;
        ui->typing = 1;
        ui->cursor_x = c % s->grid.W;
        ui->cursor_y = c / s->grid.W;
        ui->sel = c;
        select_value(ui, s);
        return ui_update();
    }
    clear_selection(ui);
    return ui_update();
}

// Ends keyboard entry with the number typed: its placement, when it is one.
char *commit_typed(ascent_ui *ui, const ascent_state *s) {
    // Players type numbers from 1 while the grid stores them from 0, so typing 7 gives value 6.
    // Typing just 0 gives -1 and places nothing. The entry is cleared before any return, so it
    // can't be written twice.
    const int cell = ui->type_cell, value = ui->typed - 1, last = s->last;
    ui->type_cell = -1;
    ui->typed = 0;
    if (cell < 0 || value < 0) return ui_update();
    // The selection is set up to continue from the typed number if the cursor is still on its
    // cell. After a press on another empty cell the cursor has moved, and the new selection must
    // be kept.
    if (cell == cell_of(s, ui->cursor_x, ui->cursor_y)) {
        clear_selection(ui);
        ui->sel = cell;
        int dir = 1;
        // Counting goes up unless the next number is placed or past the end and the previous one
        // is free. For value 6 with 7 placed and 5 missing, the next value is 5.
        if (value >= last || ascent_placed(ui, s, value + 1))
            dir = value > 0 && !ascent_placed(ui, s, value - 1) ? -1 : 1;
        ui->dir = dir;
        ui->next_value = value + dir;
    }
    if (value == s->values[cell] || value > last) return ui_update();
    return move_text("P%d,%d", cell, value);
}

}  // namespace

// A number present in several cells, marked -2, counts as placed. Numbers out of range are not
// placed, which also keeps the index inside positions.
bool ascent_placed(const ascent_ui *ui, const ascent_state *s, int v) {
    return v >= 0 && v <= s->last && v < ui->count && ui->positions[v] != -1;
}

bool ascent_may_place(const ascent_ui *ui, const ascent_state *s, int c) {
    const int nv = ui->next_value;
    if (ui->sel < 0 || c < 0 || s->values[c] != ASCENT_EMPTY || !s->grid.adjacent(ui->sel, c)) return false;
    if (nv < 0 || nv > s->last || ascent_placed(ui, s, nv)) return false;
    // A cell on a numbered chain takes just the two numbers its distance allows: with low 5 and
    // high 9, a next value of 6 is refused. The -2 marks never match, as nv is at least 0 here.
    return ui->low[c] == -1 || ui->high[c] == -1 || ui->low[c] == nv || ui->high[c] == nv;
}

bool ascent_may_toggle(const ascent_ui *ui, const ascent_state *s, int a, int c) {
    if (a < 0 || c < 0 || a == c) return false;
    const int j = s->grid.step_between(a, c);
    if (j < 0) return false;
    const int va = s->values[a], vc = s->values[c];
    // Two numbers can't be linked by hand, and cells with codes below ASCENT_EMPTY take no links.
    if (va < ASCENT_EMPTY || vc < ASCENT_EMPTY || (va >= 0 && vc >= 0)) return false;
    // An existing link can be toggled off whatever the counts and chain values tested below say.
    if (s->links && (s->links[a] & (1 << j))) return true;
    // A cell whose two connections are known takes no new link, links or
    // not: a number whose neighbours in the sequence are both placed is one.
    const std::vector<int> counts = ascent_value_counts(s);
    if (ascent_link_count(s, a, counts) == 2 || ascent_link_count(s, c, counts) == 2) return false;
    if (!s->links) return true;
    const bool a_chain = va == ASCENT_EMPTY && ui->high[a] != -1;
    const bool c_chain = vc == ASCENT_EMPTY && ui->high[c] != -1;
    // A number may join a chain when it continues it: if c can be 5 or 9, the number must be 4 or
    // 10. A -2 candidate gives -1 or -3 here, which no number equals.
    if (va >= 0 && c_chain) return va == ui->high[c] + 1 || va == ui->low[c] - 1;
    if (vc >= 0 && a_chain) return vc == ui->high[a] + 1 || vc == ui->low[a] - 1;
    // Two numbered chains may join when a candidate of one directly follows a candidate of the
    // other. If a can be 5 or 9 and c can be 10 or 14, then 9 and 10 fit. With a number on neither
    // or just one of the chains, the link is allowed below.
    if (a_chain && c_chain) return ui->high[a] == ui->low[c] - 1 || ui->low[a] == ui->high[c] + 1;
    return true;
}

puzzle_ui *ascent_ui_create(const puzzle_state *ps) {
    const ascent_state *s = S(ps);
    const int n = s->grid.cells();
    ascent_ui *ui = static_cast<ascent_ui *>(safe_malloc(sizeof(ascent_ui)));
    clear_selection(ui);
    // One block holds positions, low and high, n entries apiece. That is why ascent_ui_free
    // releases positions alone and ascent_ui_restore resets all three with a single fill.
    ui->positions = safe_array<int>(3 * static_cast<size_t>(n));
    ui->low = ui->positions + n;
    ui->high = ui->positions + 2 * n;
    ui->count = n;
    ui->typing = 0;
    ui->type_cell = -1;
    ui->typed = 0;
    ui->cursor_x = ui->cursor_y = 0;
    // The cursor starts on the first cell that belongs to the puzzle, or stays at the corner if
    // there is none.
    for (int c = 0; c < n; c++)
        if (s->values[c] != ASCENT_OUTSIDE) {
            ui->cursor_x = c % s->grid.W;
            ui->cursor_y = c / s->grid.W;
            break;
        }
    ui->press_cell = -1;
    ui->aim_x = ui->aim_y = -1;
    recompute(ui, s);
    return U.opaque(ui);
}

void ascent_ui_free(puzzle_ui *pu) {
    if (!pu) return;
    safe_free(U(pu)->positions);
    safe_free(pu);
}

namespace {

// A list of entries: -1 runs as letters, -2 as "-", others in decimal,
// '_' between two entries that no letter separates.
void write_list(std::string &out, const int *a, int n) {
    // The entries 3, 12, -1, -1, -2, 5 become "3_12b-_5". Without the '_', 3 and 12 would be read
    // back as 312.
    int run = 0;
    bool after_entry = false;
    for (int i = 0; i < n; i++) {
        if (a[i] == -1) {
            run++;
            continue;
        }
        if (run) {
            rle_append_run(out, run);
            run = 0;
            after_entry = false;
        }
        if (after_entry) out += '_';
        out += a[i] == -2 ? std::string("-") : std::to_string(a[i]);
        after_entry = true;
    }
    rle_append_run(out, run);
}

// Reads a list written by write_list up to the letter stop (or the end).
void read_list(const char *&p, int *a, int n, char stop) {
    // Skipped entries keep what the array held, so the caller must fill it with -1 first. A letter
    // run may carry i past n, which ends the loop before anything is written there. Surplus text
    // is then passed over up to stop, so the next list starts at its own letter.
    int i = 0;
    while (*p && *p != stop && i < n) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            const int v = digits_read_capped(&p, n);
            // A number of n or more can't be a cell index, so it is stored as -2. Stored positions
            // are later used directly as cells.
            a[i++] = v >= n ? -2 : v;
        } else if (c >= 'a' && c <= 'z') {
            i += c - 'a' + 1;
            p++;
        } else if (c == '-') {
            a[i++] = -2;
            p++;
        } else {
            p++;
        }
    }
    while (*p && *p != stop) p++;
}

}  // namespace

char *ascent_ui_save(const puzzle_ui *pu) {
    const ascent_ui *ui = U(pu);
    // The capital letters that open the three lists can't be confused with the lower-case letters
    // used for runs.
    std::string out = "P";
    write_list(out, ui->positions, ui->count);
    out += 'H';
    write_list(out, ui->low, ui->count);
    out += 'N';
    write_list(out, ui->high, ui->count);
    return dup_string(out.c_str());
}

void ascent_ui_restore(puzzle_ui *pu, const char *text) {
    ascent_ui *ui = U(pu);
    // Text that doesn't start with P leaves the tables as they were; a list missing after that
    // leaves its table at -1.
    if (!text || text[0] != 'P') return;
    const int n = ui->count;
    std::fill(ui->positions, ui->positions + 3 * n, -1);
    const char *p = text + 1;
    read_list(p, ui->positions, n, 'H');
    if (*p == 'H') read_list(++p, ui->low, n, 'N');
    if (*p == 'N') read_list(++p, ui->high, n, '\0');
}

key_binding *ascent_key_list(const puzzle_params *, int *n) {
    key_binding *keys = safe_array<key_binding>(11);
    for (int i = 0; i < 10; i++) keys[i] = {nullptr, '0' + i};
    // 8 is the key code that ascent_input_to_move handles as erase.
    keys[10] = {nullptr, 8};
    *n = 11;
    return keys;
}

void ascent_ui_after_change(puzzle_ui *pu, const puzzle_state *old_state, const puzzle_state *new_state) {
    ascent_ui *ui = U(pu);
    const ascent_state *s = S(new_state);
    // This comes first because the search below and select_value both read the new positions.
    recompute(ui, s);
    // Handles a change that empties the selected cell. If 6 was just written after 4 and 5,
    // next_value is 7; once 6 is gone the search tries 6, then finds 5 and selects its cell, so 6
    // is next again. Numbers marked -2 have no single cell and are passed over.
    if (ui->sel >= 0 && s->values[ui->sel] == ASCENT_EMPTY && ui->next_value >= 0 && ui->dir != 0) {
        // Back along the run to the nearest number placed before the one
        // that was to come.
        for (int v = ui->next_value - ui->dir; v >= 0 && v <= s->last; v -= ui->dir)
            if (ui->positions[v] >= 0) {
                ui->sel = ui->positions[v];
                break;
            }
    }
    // Finishing the puzzle drops the selection, but moving between two completed states does not.
    if (s->completed && !S(old_state)->completed)
        clear_selection(ui);
    else
        select_value(ui, s);
}

char *ascent_input_to_move(const puzzle_state *ps, puzzle_ui *pu, const puzzle_view *pv, int x, int y,
                           int button, bool) {
    const ascent_state *s = S(ps);
    ascent_ui *ui = U(pu);
    const ascent_grid &g = s->grid;
    const int b = button & ~INPUT_MOD_MASK;
    const int t = V(pv)->tile, ox = V(pv)->ox, oy = V(pv)->oy;
    const bool pointer = input_is_press(b) || input_is_drag(b) || input_is_release(b);

    // A press stops digits from being accepted but keeps the number typed so far, which
    // commit_typed still has to write.
    if (input_is_press(b)) ui->typing = 0;

    // Digits while an empty cell takes them.
    if (b >= '0' && b <= '9' && ui->typing) {
        const int c = cell_of(s, ui->cursor_x, ui->cursor_y);
        if (c < 0 || s->values[c] != ASCENT_EMPTY || s->given[c]) return nullptr;
        ui->type_cell = c;
        clear_selection(ui);
        // A digit that would take the number to 1000 or more is ignored. Whether the number fits
        // the puzzle is checked in commit_typed.
        if (ui->typed * 10 + (b - '0') < 1000) ui->typed = ui->typed * 10 + (b - '0');
        return ui_update();
    }
    if (b == 8) {
        // Erasing works on the typed digits first: 12 becomes 1, then nothing, which ends the
        // entry. Later presses of the key act on the selected cell.
        if (ui->typed > 0 && ui->type_cell >= 0) {
            ui->typed /= 10;
            if (ui->typed == 0) ui->type_cell = -1;
            return ui_update();
        }
        if (ui->sel >= 0) {
            // Only a cell with something to clear makes a move.
            const int c = ui->sel;
            clear_selection(ui);
            const bool linked = s->links && (s->links[c] & ASCENT_LINK_STEPS);
            if (!s->given[c] && (s->values[c] >= 0 || linked)) return move_text("C%d", c);
            return ui_update();
        }
    }

    char *m = nullptr;
    if (pointer) {
        const int row = grid_index_at(y, t, oy);
        // Rows of a hexagonal grid are each drawn half a tile further right, so the row must be
        // known before the column. With tile 32, row 3 is shifted by 48.
        int col = grid_index_at(x - (g.hexagonal() ? t * row / 2 : 0), t, ox);
        int r = row;
        // With an arrow selected the pointer is pulled onto its line, so a drag need not follow
        // the line exactly.
        if (clue_selected(ui, s) && (b == INPUT_DRAG_PRIMARY || b == INPUT_RELEASE_PRIMARY))
            onto_line(s, ui->sel, &col, &r);
        const int c = cell_of(s, col, r);
        if (c < 0) {
            if (input_is_press(b)) clear_selection(ui);
        } else if (b == INPUT_PRESS_PRIMARY) {
            m = press_on(ui, s, c);
        } else if (b == INPUT_PRESS_SECONDARY || b == INPUT_DRAG_SECONDARY) {
            if (b == INPUT_PRESS_SECONDARY && (s->values[c] == ASCENT_EMPTY || s->given[c])) clear_selection(ui);
            const bool linked = s->links && (s->links[c] & ASCENT_LINK_STEPS);
            // Dragging clears one cell after another, leaving givens and cells with nothing to
            // clear. While digits are pending no clearing move is made, so the typed number is
            // written instead.
            if (ui->typed == 0 && !s->given[c] && (s->values[c] >= 0 || linked)) m = move_text("C%d", c);
        } else if (b == INPUT_DRAG_PRIMARY) {
            m = drag_to(ui, s, c);
        } else if (b == INPUT_RELEASE_PRIMARY) {
            ui->aim_x = ui->aim_y = -1;
            if (c == ui->press_cell) {
                clear_selection(ui);
                ui->typing = 0;
            } else if (clue_selected(ui, s) && s->values[c] == ASCENT_EMPTY && g.on_line(ui->sel, c)) {
                // The move text reads the arrow through sel, so it must be made before the
                // selection is cleared.
                m = move_text("P%d,%d", c, ascent_clue_value(s->values[ui->sel]));
                clear_selection(ui);
            }
        }
    }
    // A pointer move is returned ahead of a pending typed number, which then waits for a later
    // input that makes no move of its own.
    if (is_move(m)) return m;
    // Any other input ends keyboard entry: a number typed is written.
    if (ui->type_cell >= 0) return commit_typed(ui, s);
    return ui_update();
}
