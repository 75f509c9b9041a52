/*
 * Keeps each painted cell twice, in an ordered list and as a flag, and changes both together. The
 * flags answer membership without a search and stop a cell from being listed twice, so the list
 * cannot outgrow its array.
 */
#include "lib/trail.h"

#include <cstring>

#include "engine/puzzle.h"
#include "lib/memory.h"

void trail_init(cell_trail *t, int cells) {
    t->cells = cells > 0 ? cells : 0;
    t->count = 0;
    // One spare entry, so that an empty grid still has arrays to free.
    t->order = safe_array<int>(static_cast<size_t>(t->cells) + 1);
    t->painted = safe_array<unsigned char>(static_cast<size_t>(t->cells) + 1);
    std::memset(t->painted, 0, static_cast<size_t>(t->cells) + 1);
}

void trail_release(cell_trail *t) {
    safe_free(t->order);
    safe_free(t->painted);
    t->order = nullptr;
    t->painted = nullptr;
    t->cells = t->count = 0;
}

void trail_clear(cell_trail *t) {
    // Resets only the listed flags, so the cost follows the drag's length and not the grid's size.
    for (int k = 0; k < t->count; k++) t->painted[t->order[k]] = 0;
    t->count = 0;
}

bool trail_has(const cell_trail *t, int i) { return i >= 0 && i < t->cells && t->painted[i]; }

bool trail_add(cell_trail *t, int i) {
    if (i < 0 || i >= t->cells || t->painted[i]) return false;
    t->painted[i] = 1;
    t->order[t->count++] = i;
    return true;
}

bool trail_remove(cell_trail *t, int i) {
    if (!trail_has(t, i)) return false;
    t->painted[i] = 0;
    // The search needs no bound, because a set flag means that i is in the list.
    int k = 0;
    while (t->order[k] != i) k++;
    std::memmove(t->order + k, t->order + k + 1, sizeof(int) * static_cast<size_t>(t->count - k - 1));
    t->count--;
    return true;
}

char *trail_move(const std::string &items) {
    return items.empty() ? ui_update() : dup_string(items.c_str());
}
