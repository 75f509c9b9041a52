// Undead's generator: random mirrors, monsters chosen so that many lines of
// sight have a pair of clues only one assignment gives, the edge numbers
// read off that solution, and the whole attempt kept only when the solver
// rates it exactly at the chosen difficulty.  With "Strip clues" every clue
// the rating does not need is taken away.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/undead/undead.h"

namespace {

constexpr record_cast<undead_params, puzzle_params> P;

// The rating of the position's puzzle at a difficulty.
int rating_at(const undead_state *s, int diff) {
    undead_solver r;
    r.difficulty = diff;
    // A budget of 0 turns off the work bound in the solver, so it never gives up early and the
    // rating reflects a finished solve.
    r.budget = 0;
    // By now the guesses hold the solution, but the solver reads them only for fixed monsters and
    // starts the others at UNDEAD_ANY.
    undead_solve(s, &r);
    return undead_rate(s, &r);
}

// The clue is kept in two places that must agree: the solver reads the path, while
// undead_write_desc reads the border of the grid.
void set_clue(undead_common *c, undead_path &p, int end, int clue) {
    (end ? p.end_clue : p.start_clue) = clue;
    int x, y, dir;
    undead_edge_square(c->w, c->h, end ? p.end_edge : p.start_edge, &x, &y, &dir);
    c->grid[y * (c->w + 2) + x] = clue;
}

// One attempt; null when it fails a test.
undead_state *attempt(const undead_params *p, rng *rs) {
    const int w = p->w, h = p->h, diff = p->diff;
    undead_common *c = undead_common_new(p);
    int monsters = 0;
    for (int y = 1; y <= h; y++)
        for (int x = 1; x <= w; x++) {
            // Draws 0 and 1 give the two mirrors and 2 to 4 a monster, so about three squares in
            // five hold one. Monsters are numbered in reading order.
            const int i = y * (w + 2) + x, r = rng_below(rs, 5);
            if (r >= 2) {
                c->grid[i] = 0;
                c->index[i] = monsters++;
            } else {
                c->grid[i] = r == 0 ? 1 : 2;
                c->index[i] = -1;
            }
        }
    c->monsters = monsters;
    const float share = static_cast<float>(monsters) / static_cast<float>(w * h);
    // On a 4x4 board this admits 8 to 12 monsters, since 7/16 is below 0.48 and 13/16 above 0.78.
    if (monsters < 5 || share < 0.48f || share > 0.78f) {
        undead_common_free(c);
        return nullptr;
    }
    undead_state *s = undead_state_new(c);
    undead_make_paths(c);
    auto fail = [&]() -> undead_state * {
        undead_state_free(s);
        return nullptr;
    };
    // At these levels undead_rate could only return 1000 for such a board, so it is dropped before
    // any solving.
    if (diff <= 1 && c->repeat_seen) return fail();
    const int limit = diff == 0 ? std::min(w, h) + 2 : diff == 1 ? 3 * std::max(w, h) / 2 : 10;
    for (int i = 0; i < c->path_count; i++)
        if (c->paths[i].distinct > limit) return fail();
    undead_sort_paths(c);

    // Lines whose clue pair only one assignment gives fix their monsters.
    int *sets = s->guess;
    // The target is how many monsters may stay open for the random fill below. At difficulty 1
    // with fewer than 32 monsters it equals their number, so the loop stops at its first test and
    // every kind is random.
    const int target = diff == 0 ? 2 : diff == 1 ? (monsters < 32 ? monsters : 16) : 16;
    for (int i = 0; i < c->path_count; i++) {
        int g, v, z;
        if (undead_count_kinds(c, sets, &g, &v, &z) <= target) break;
        const undead_path &path = c->paths[i];
        if (path.distinct == 0) continue;
        // The combinations are drawn from the sets as earlier lines left them, so a monster
        // already fixed keeps its kind where lines cross.
        const std::vector<std::vector<int>> candidates = undead_unique_clue_combos(&path, sets);
        if (candidates.empty()) continue;
        const std::vector<int> &pick = candidates[static_cast<size_t>(rng_below(rs, static_cast<int>(candidates.size())))];
        for (int k = 0; k < path.distinct; k++) sets[path.seen[k]] = pick[static_cast<size_t>(k)];
    }
    for (int m = 0; m < monsters; m++)
        if (sets[m] == UNDEAD_ANY) {
            static const int kinds[3] = {UNDEAD_GHOST, UNDEAD_VAMPIRE, UNDEAD_ZOMBIE};
            sets[m] = kinds[rng_below(rs, 3)];
        }

    int g, v, z;
    undead_count_kinds(c, sets, &g, &v, &z);
    // The solver caps each kind by these totals, so they must be stored before the first rating.
    c->ghosts = g;
    c->vampires = v;
    c->zombies = z;
    // Without ghosts, both other kinds must appear and the difficulty be at most 1. From
    // difficulty 2 on, each kind needs at least two monsters: 3, 2 and 1 pass at 1 but fail at 2.
    const bool mix = g == 0 ? v > 0 && z > 0 && diff <= 1
                            : (v > 0 || z > 0) && (diff <= 1 || (g >= 2 && v >= 2 && z >= 2));
    if (!mix) return fail();

    // The solution in the grid, and the edge numbers it gives.
    for (int i = 0; i < c->cells; i++) {
        const int m = c->index[i];
        if (m >= 0) c->grid[i] = sets[m] == UNDEAD_GHOST ? 3 : sets[m] == UNDEAD_VAMPIRE ? 4 : 5;
    }
    for (int i = 0; i < c->path_count; i++) {
        undead_path &path = c->paths[i];
        int a, b;
        undead_seen_counts(&path, sets, &a, &b);
        set_clue(c, path, 0, a);
        set_clue(c, path, 1, b);
    }
    // Too easy is refused as well as too hard; an unsolved board rates 1000 and fails here too.
    if (rating_at(s, diff) != diff) return fail();

    if (c->strip) {
        // A line that sees no monsters teaches the solver nothing, so both its clues can go
        // without a rating.
        for (int i = 0; i < c->path_count; i++)
            if (c->paths[i].distinct == 0) {
                set_clue(c, c->paths[i], 0, -1);
                set_clue(c, c->paths[i], 1, -1);
            }
        std::vector<int> slots(static_cast<size_t>(2 * c->path_count));
        // A slot packs a path and an end: slot 7 is path 3, end 1.
        for (size_t i = 0; i < slots.size(); i++) slots[i] = static_cast<int>(i);
        shuffle_array(slots.data(), static_cast<int>(slots.size()), sizeof(int), rs);
        for (const int slot : slots) {
            undead_path &path = c->paths[slot / 2];
            const int end = slot % 2, clue = end ? path.end_clue : path.start_clue;
            // A clue already taken away changes nothing when taken again.
            if (clue < 0) continue;
            set_clue(c, path, end, -1);
            // Each removal is judged with the earlier ones still in force, and the clue returns
            // only if the rating rises.
            if (rating_at(s, diff) > diff) set_clue(c, path, end, clue);
        }
        // The loop lets a lower rating through, so the exact match is tested again.
        if (rating_at(s, diff) != diff) return fail();
    }
    return s;
}

}  // namespace

char *undead_write_desc(const undead_common *c) {
    std::string out;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,", c->ghosts, c->vampires, c->zombies);
    out += buf;
    int pending = 0;
    auto flush = [&]() {
        if (pending > 0) out += static_cast<char>('a' + pending - 1);
        pending = 0;
    };
    for (int y = 1; y <= c->h; y++)
        for (int x = 1; x <= c->w; x++) {
            const int g = c->grid[y * (c->w + 2) + x];
            // A run is written as one letter, 'a' for 1 to 'z' for 26, so a longer one is split
            // here. Runs carry on across row ends: three monsters and then mirror 1 give "cL".
            if (pending == 26) flush();
            if (g == 1 || g == 2) {
                flush();
                out += g == 1 ? 'L' : 'R';
            } else {
                pending++;
            }
        }
    flush();
    for (int e = 0; e < 2 * (c->w + c->h); e++) {
        int x, y, dir;
        undead_edge_square(c->w, c->h, e, &x, &y, &dir);
        const int clue = c->grid[y * (c->w + 2) + x];
        if (clue < 0) {
            out += ",-";
        } else {
            std::snprintf(buf, sizeof buf, ",%d", clue);
            out += buf;
        }
    }
    return dup_string(out.c_str());
}

char *undead_desc_generate(const puzzle_params *pp, rng *rs, char **aux, bool) {
    const undead_params *p = P(pp);
    undead_state *s;
    do
        s = attempt(p, rs);
    while (!s);
    // The description is read from the state's common part, so it has to be written before the
    // state is freed.
    char *desc = undead_write_desc(s->common);
    undead_state_free(s);
    *aux = nullptr;
    return desc;
}
