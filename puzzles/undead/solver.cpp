// Undead's solver and difficulty rating.  Three stages of increasing cost
// narrow each monster's set of possible kinds: passes over the lines of
// sight, each weighing every assignment of the line's monsters; a counting
// stage that places each kind's missing monsters as whole subsets; and an
// exhaustive search over the last few undecided monsters.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "puzzles/undead/undead.h"

const int start_guesses[8] = {0, 1, 2, 1, 4, 1, 2, 1};

namespace {

const int KINDS[3] = {UNDEAD_GHOST, UNDEAD_VAMPIRE, UNDEAD_ZOMBIE};
// Monsters left for the exhaustive search at most.
const int SEARCH_LIMIT = 12;
// Statistics of a line no assignment has yet fitted.
const int NO_LOWEST = 1000;

inline int kind_slot(int kind) { return kind == UNDEAD_GHOST ? 0 : kind == UNDEAD_VAMPIRE ? 1 : 2; }
inline bool single(int set) { return set == UNDEAD_GHOST || set == UNDEAD_VAMPIRE || set == UNDEAD_ZOMBIE; }

int total_of(const undead_common *c, int slot) {
    return slot == 0 ? c->ghosts : slot == 1 ? c->vampires : c->zombies;
}

// The segment of step j of a path: 0 before the first mirror, 1 up to the
// last (after the only one, when there is one), 2 after the last of two or
// more.
int segment(const undead_path &p, int j) {
    if (p.first_mirror < 0 || j < p.first_mirror) return 0;
    if (p.first_mirror == p.last_mirror || j < p.last_mirror) return 1;
    return 2;
}

// Takes one unit of the solve's work; false once the bound is passed.
bool spend(undead_solver *r, long long units = 1) {
    r->work += units;
    if (r->budget > 0 && r->work > r->budget) r->exhausted = 1;
    return !r->exhausted;
}

// What each distinct monster of a path adds, per kind: to the count seen
// from the start, to the count seen from the end, and to each segment.
struct path_monster {
    int from_start[3], from_end[3];
    int passes[3];
};

std::vector<path_monster> monsters_of(const undead_path &p, int monsters) {
    std::vector<path_monster> out(static_cast<size_t>(p.distinct), path_monster{});
    std::vector<int> slot(static_cast<size_t>(std::max(monsters, 1)), -1);
    for (int i = 0; i < p.distinct; i++) slot[static_cast<size_t>(p.seen[i])] = i;
    for (int j = 0; j < p.length; j++) {
        const int m = p.steps[j];
        if (m < 0 || m >= monsters) continue;
        path_monster &pm = out[static_cast<size_t>(slot[static_cast<size_t>(m)])];
        const bool after_first = p.first_mirror >= 0 && j > p.first_mirror;
        const bool before_last = p.last_mirror >= 0 && j < p.last_mirror;
        pm.from_start[0] += after_first;
        pm.from_start[1] += !after_first;
        pm.from_start[2] += 1;
        pm.from_end[0] += before_last;
        pm.from_end[1] += !before_last;
        pm.from_end[2] += 1;
        pm.passes[segment(p, j)]++;
    }
    return out;
}

// The assignments of one path's monsters that fit its clues and the totals,
// weighed without listing them: a search over the monsters in turn that
// remembers each state it reaches (the counts so far that the constraints
// look at), so that the many assignments that pass through one state are
// judged once.  For every monster it collects the kinds some fitting
// assignment gives it, and for every kind and segment the fewest and most
// monsters of that kind over the fitting assignments.
struct path_weigher {
    const std::vector<path_monster> &pm;
    const std::vector<int> &sets;  // the path's monsters' sets, in seen order
    int d;
    int clue_start, clue_end;  // -1 when not constrained
    int cap[3];                // per kind, -1 when not binding
    std::vector<int> most_start, most_end;  // the most the monsters from i on can add
    std::vector<int> collected;
    undead_solver *solver;

    struct result {
        bool fits;
        uint8_t lowest[9], highest[9];
    };
    std::unordered_map<uint64_t, result> memo;

    path_weigher(const std::vector<path_monster> &m, const std::vector<int> &s, undead_solver *r)
        : pm(m), sets(s), d(static_cast<int>(m.size())), solver(r) {}

    result visit(int i, int a, int b, int g, int v, int z) {
        result out{};
        if (i == d) {
            out.fits = (clue_start < 0 || a == clue_start) && (clue_end < 0 || b == clue_end);
            return out;
        }
        const uint64_t key = static_cast<uint64_t>(i) | static_cast<uint64_t>(a) << 8 |
                             static_cast<uint64_t>(b) << 20 | static_cast<uint64_t>(g) << 32 |
                             static_cast<uint64_t>(v) << 40 | static_cast<uint64_t>(z) << 48;
        const auto found = memo.find(key);
        if (found != memo.end()) return found->second;
        if (!spend(solver)) return out;
        std::fill(out.lowest, out.lowest + 9, 255);
        const path_monster &m = pm[static_cast<size_t>(i)];
        for (int slot = 0; slot < 3; slot++) {
            const int kind = KINDS[slot];
            if (!(sets[static_cast<size_t>(i)] & kind)) continue;
            int na = a, nb = b, n[3] = {g, v, z};
            if (clue_start >= 0) {
                na += m.from_start[slot];
                if (na > clue_start || na + most_start[static_cast<size_t>(i + 1)] < clue_start) continue;
            }
            if (clue_end >= 0) {
                nb += m.from_end[slot];
                if (nb > clue_end || nb + most_end[static_cast<size_t>(i + 1)] < clue_end) continue;
            }
            if (cap[slot] >= 0 && ++n[slot] > cap[slot]) continue;
            const result child = visit(i + 1, na, nb, n[0], n[1], n[2]);
            if (solver->exhausted) return out;
            if (!child.fits) continue;
            out.fits = true;
            collected[static_cast<size_t>(i)] |= kind;
            for (int f = 0; f < 9; f++) {
                const int add = f / 3 == slot ? m.passes[f % 3] : 0;
                out.lowest[f] = static_cast<uint8_t>(std::min(out.lowest[f] + 0, child.lowest[f] + add));
                out.highest[f] = static_cast<uint8_t>(std::max(out.highest[f] + 0, child.highest[f] + add));
            }
        }
        memo.emplace(key, out);
        return out;
    }
};

}  // namespace

bool undead_next_combo(int *list, const int *sets, int n) {
    for (int i = n - 1; i >= 0; i--) {
        int k = list[i] << 1;
        while (k <= UNDEAD_ZOMBIE && !(sets[i] & k)) k <<= 1;
        if (k <= UNDEAD_ZOMBIE && k > 0) {
            list[i] = k;
            return true;
        }
        list[i] = start_guesses[sets[i] & UNDEAD_ANY];
    }
    return false;
}

bool undead_counts_fit(const undead_common *c, const int *sets) {
    int g, v, z;
    undead_count_kinds(c, sets, &g, &v, &z);
    return g <= c->ghosts && v <= c->vampires && z <= c->zombies;
}

bool undead_path_fits(const int *sets, const undead_path *p) {
    int a, b;
    undead_seen_counts(p, sets, &a, &b);
    return (p->start_clue < 0 || a == p->start_clue) && (p->end_clue < 0 || b == p->end_clue);
}

int undead_count_kinds(const undead_common *c, const int *sets, int *g, int *v, int *z) {
    int open = 0;
    *g = *v = *z = 0;
    for (int m = 0; m < c->monsters; m++) {
        switch (sets[m]) {
        case UNDEAD_GHOST: (*g)++; break;
        case UNDEAD_VAMPIRE: (*v)++; break;
        case UNDEAD_ZOMBIE: (*z)++; break;
        default: open++;
        }
    }
    return open;
}

bool undead_path_pass(const undead_state *s, undead_solver *r) {
    const undead_common *c = s->common;
    std::vector<int> &sets = r->kinds;
    std::vector<uint8_t> on_path(static_cast<size_t>(std::max(c->monsters, 1)));
    for (int pi = 0; pi < c->path_count && !r->exhausted; pi++) {
        const undead_path &p = c->paths[pi];
        const int d = p.distinct;
        if (d == 0) continue;  // only the empty assignment: nothing to learn
        const std::vector<path_monster> pm = monsters_of(p, c->monsters);
        std::vector<int> path_sets(static_cast<size_t>(d));
        for (int i = 0; i < d; i++) {
            path_sets[static_cast<size_t>(i)] = sets[static_cast<size_t>(p.seen[i])];
            on_path[static_cast<size_t>(p.seen[i])] = 1;
        }
        // The totals leave room for this many of each kind on the path.
        int outside[3] = {0, 0, 0};
        for (int m = 0; m < c->monsters; m++)
            if (!on_path[static_cast<size_t>(m)] && single(sets[static_cast<size_t>(m)]))
                outside[kind_slot(sets[static_cast<size_t>(m)])]++;
        for (int i = 0; i < d; i++) on_path[static_cast<size_t>(p.seen[i])] = 0;

        path_weigher w(pm, path_sets, r);
        w.clue_start = p.start_clue;
        w.clue_end = p.end_clue;
        bool possible = true;
        for (int slot = 0; slot < 3; slot++) {
            const int room = total_of(c, slot) - outside[slot];
            int could = 0;
            for (int i = 0; i < d; i++) could += (path_sets[static_cast<size_t>(i)] & KINDS[slot]) != 0;
            if (room < 0) possible = false;
            w.cap[slot] = room < could ? room : -1;
        }
        w.most_start.assign(static_cast<size_t>(d + 1), 0);
        w.most_end.assign(static_cast<size_t>(d + 1), 0);
        for (int i = d - 1; i >= 0; i--) {
            int ms = 0, me = 0;
            for (int slot = 0; slot < 3; slot++)
                if (path_sets[static_cast<size_t>(i)] & KINDS[slot]) {
                    ms = std::max(ms, pm[static_cast<size_t>(i)].from_start[slot]);
                    me = std::max(me, pm[static_cast<size_t>(i)].from_end[slot]);
                }
            w.most_start[static_cast<size_t>(i)] = w.most_start[static_cast<size_t>(i + 1)] + ms;
            w.most_end[static_cast<size_t>(i)] = w.most_end[static_cast<size_t>(i + 1)] + me;
        }
        w.collected.assign(static_cast<size_t>(d), 0);
        path_weigher::result all{};
        if (possible) all = w.visit(0, 0, 0, 0, 0, 0);
        if (r->exhausted) break;
        if (all.fits) {
            for (int slot = 0; slot < 3; slot++) {
                undead_path_stats &st = r->stats[static_cast<size_t>(pi * 3 + slot)];
                for (int seg = 0; seg < 3; seg++) {
                    st.lowest[seg] = std::min(st.lowest[seg], static_cast<int>(all.lowest[slot * 3 + seg]));
                    st.highest[seg] = std::max(st.highest[seg], static_cast<int>(all.highest[slot * 3 + seg]));
                }
            }
        }
        for (int i = 0; i < d; i++) sets[static_cast<size_t>(p.seen[i])] &= w.collected[static_cast<size_t>(i)];
    }
    for (const int k : sets)
        if (k != 0 && !single(k)) return false;
    return true;
}

namespace {

// The subsets of a kind's open monsters, of the size its total leaves,
// whose monsters (with those already of that kind) lie within every line's
// statistics in every segment; their members may be of that kind.  Counts
// only grow as members join, so a subset already above some highest is cut
// short, and so is one that the monsters still to come cannot lift to some
// lowest, or one that could only note monsters noted already.
struct subset_chooser {
    int f, entries;
    std::vector<std::vector<std::pair<int, int>>> touch;  // per member: (entry, passes)
    std::vector<int> counts, lowest, highest;
    // Per member i and entry: how many members from i on pass it at all,
    // and how many twice (a line crosses a square at most once each way, so
    // never passes a monster more often).
    std::vector<int> rest_once, rest_twice;
    int short_of = 0;       // entries below their lowest
    std::vector<int> chosen;
    std::vector<uint8_t> noted;
    int noted_count = 0;
    undead_solver *solver;

    subset_chooser(int members, int n, undead_solver *r)
        : f(members), entries(n), touch(static_cast<size_t>(members)), noted(static_cast<size_t>(members), 0),
          solver(r) {}

    void start() {
        rest_once.assign(static_cast<size_t>(f + 1) * entries, 0);
        rest_twice.assign(static_cast<size_t>(f + 1) * entries, 0);
        for (int i = f - 1; i >= 0; i--) {
            const size_t here = static_cast<size_t>(i) * entries, next = here + entries;
            std::copy(&rest_once[next], &rest_once[next + entries], &rest_once[here]);
            std::copy(&rest_twice[next], &rest_twice[next + entries], &rest_twice[here]);
            for (const auto &tq : touch[static_cast<size_t>(i)]) {
                rest_once[here + tq.first]++;
                if (tq.second >= 2) rest_twice[here + tq.first]++;
            }
        }
        short_of = 0;
        for (int t = 0; t < entries; t++) short_of += counts[static_cast<size_t>(t)] < lowest[static_cast<size_t>(t)];
    }
    bool within_highest() const {
        for (int t = 0; t < entries; t++)
            if (counts[static_cast<size_t>(t)] > highest[static_cast<size_t>(t)]) return false;
        return true;
    }
    // Adds member i; false when some count is now above its highest.
    bool add(int i) {
        bool ok = true;
        for (const auto &tq : touch[static_cast<size_t>(i)]) {
            int &c = counts[static_cast<size_t>(tq.first)];
            const int low = lowest[static_cast<size_t>(tq.first)];
            if (c < low && c + tq.second >= low) short_of--;
            c += tq.second;
            ok &= c <= highest[static_cast<size_t>(tq.first)];
        }
        return ok;
    }
    void remove(int i) {
        for (const auto &tq : touch[static_cast<size_t>(i)]) {
            int &c = counts[static_cast<size_t>(tq.first)];
            const int low = lowest[static_cast<size_t>(tq.first)];
            if (c >= low && c - tq.second < low) short_of++;
            c -= tq.second;
        }
    }
    // Whether `left` more members from `from` on could still lift every
    // count to its lowest: at best those passing it twice, then once.
    bool can_reach(int from, int left) const {
        const int *once = &rest_once[static_cast<size_t>(from) * entries];
        const int *twice = &rest_twice[static_cast<size_t>(from) * entries];
        for (int t = 0; t < entries; t++) {
            const int need = lowest[static_cast<size_t>(t)] - counts[static_cast<size_t>(t)];
            if (need <= 0) continue;
            const int doubles = std::min(left, twice[t]);
            if (2 * doubles + std::min(left - doubles, once[t] - twice[t]) < need) return false;
        }
        return true;
    }
    // Whether a subset completed from here could note a member not noted
    // yet: one already chosen, or one still to come.
    bool could_learn(int from) const {
        for (const int i : chosen)
            if (!noted[static_cast<size_t>(i)]) return true;
        for (int i = from; i < f; i++)
            if (!noted[static_cast<size_t>(i)]) return true;
        return false;
    }
    void choose(int from, int left) {
        if (solver->exhausted || noted_count == f) return;
        if (!spend(solver)) return;
        if (left == 0) {
            if (short_of > 0) return;
            for (const int i : chosen)
                if (!noted[static_cast<size_t>(i)]) {
                    noted[static_cast<size_t>(i)] = 1;
                    noted_count++;
                }
            return;
        }
        if (short_of > 0 && !can_reach(from, left)) return;
        if (!could_learn(from)) return;
        for (int i = from; i <= f - left; i++) {
            if (add(i)) {
                chosen.push_back(i);
                choose(i + 1, left - 1);
                chosen.pop_back();
            }
            remove(i);
            if (solver->exhausted || noted_count == f) return;
        }
    }
};

// The counting stage: for each kind, the ways of placing its missing
// monsters among those that may still be it.
void counting_stage(const undead_state *s, undead_solver *r) {
    const undead_common *c = s->common;
    std::vector<int> &sets = r->kinds;
    const size_t monsters = static_cast<size_t>(c->monsters);
    std::vector<int> notes(monsters, 0);
    for (int slot = 0; slot < 3 && !r->exhausted; slot++) {
        const int kind = KINDS[slot];
        std::vector<int> exact, open;
        for (int m = 0; m < c->monsters; m++) {
            const int k = sets[static_cast<size_t>(m)];
            if (k == kind)
                exact.push_back(m);
            else if (k & kind)
                open.push_back(m);
        }
        const int missing = total_of(c, slot) - static_cast<int>(exact.size());
        const int f = static_cast<int>(open.size());
        if (f == 0) continue;
        if (missing == 0) {
            for (const int m : open) sets[static_cast<size_t>(m)] &= ~kind;
            continue;
        }
        if (missing == f) {
            for (const int m : open) {
                sets[static_cast<size_t>(m)] = kind;
                notes[static_cast<size_t>(m)] |= kind;
            }
            continue;
        }
        if (missing < 0 || missing > f) continue;

        // Per path with squares and segment: the passes of the exact
        // monsters, and of each open one.
        std::vector<int> paths;
        for (int pi = 0; pi < c->path_count; pi++)
            if (c->paths[pi].length > 0) paths.push_back(pi);
        const size_t np = paths.size();
        std::vector<int> base(np * 3, 0), passes(static_cast<size_t>(f) * np * 3, 0);
        std::vector<int> where(monsters, -2);  // -1 exact, else the place in open
        for (const int m : exact) where[static_cast<size_t>(m)] = -1;
        for (int i = 0; i < f; i++) where[static_cast<size_t>(open[static_cast<size_t>(i)])] = i;
        for (size_t q = 0; q < np; q++) {
            const undead_path &p = c->paths[paths[q]];
            for (int j = 0; j < p.length; j++) {
                const int m = p.steps[j];
                if (m < 0 || m >= c->monsters) continue;
                const int at = where[static_cast<size_t>(m)], seg = segment(p, j);
                if (at == -1)
                    base[q * 3 + static_cast<size_t>(seg)]++;
                else if (at >= 0)
                    passes[(static_cast<size_t>(at) * np + q) * 3 + static_cast<size_t>(seg)]++;
            }
        }
        std::vector<int> lowest(np * 3), highest(np * 3);
        for (size_t q = 0; q < np; q++) {
            const undead_path_stats &st = r->stats[static_cast<size_t>(paths[q] * 3 + slot)];
            for (int seg = 0; seg < 3; seg++) {
                lowest[q * 3 + static_cast<size_t>(seg)] = st.lowest[seg];
                highest[q * 3 + static_cast<size_t>(seg)] = st.highest[seg];
            }
        }

        // Every subset of the open monsters of the missing size whose
        // counts lie within every line's statistics.
        subset_chooser sc(f, static_cast<int>(np * 3), r);
        sc.counts = base;
        sc.lowest = lowest;
        sc.highest = highest;
        for (int i = 0; i < f; i++)
            for (size_t t = 0; t < np * 3; t++) {
                const int q = passes[static_cast<size_t>(i) * np * 3 + t];
                if (q) sc.touch[static_cast<size_t>(i)].emplace_back(static_cast<int>(t), q);
            }
        sc.start();
        if (sc.within_highest()) sc.choose(0, missing);
        const std::vector<uint8_t> &noted = sc.noted;
        for (int i = 0; i < f; i++)
            if (noted[static_cast<size_t>(i)]) notes[static_cast<size_t>(open[static_cast<size_t>(i)])] |= kind;
    }
    for (size_t m = 0; m < monsters; m++)
        if (notes[m]) sets[m] = notes[m];
}

// The exhaustive search: every assignment of the undecided monsters, in
// odometer order; success when exactly one fits, whose kinds are then kept.
bool exhaustive_search(const undead_state *s, undead_solver *r) {
    const undead_common *c = s->common;
    std::vector<int> &sets = r->kinds;
    std::vector<int> open;
    for (int m = 0; m < c->monsters; m++)
        if (!single(sets[static_cast<size_t>(m)])) open.push_back(m);
    const int n = static_cast<int>(open.size());
    // Each line is judged as soon as its last undecided monster has a kind
    // (lines with none are judged before the first).
    std::vector<int> order_of(static_cast<size_t>(c->monsters), -1);
    for (int i = 0; i < n; i++) order_of[static_cast<size_t>(open[static_cast<size_t>(i)])] = i;
    std::vector<std::vector<const undead_path *>> due(static_cast<size_t>(n + 1));
    for (int pi = 0; pi < c->path_count; pi++) {
        const undead_path &p = c->paths[pi];
        int last = -1;
        for (int j = 0; j < p.length; j++)
            if (p.steps[j] >= 0) last = std::max(last, order_of[static_cast<size_t>(p.steps[j])]);
        due[static_cast<size_t>(last + 1)].push_back(&p);
    }
    std::vector<int> current = sets, first;
    int found = 0;
    int placed[3] = {0, 0, 0};
    for (const int k : current)
        if (single(k)) placed[kind_slot(k)]++;
    for (int slot = 0; slot < 3; slot++)
        if (placed[slot] > total_of(c, slot)) return false;
    for (const undead_path *p : due[0])
        if (!undead_path_fits(current.data(), p)) return false;
    std::function<void(int)> place = [&](int i) {
        if (found >= 2 || !spend(r)) return;
        if (i == n) {
            if (++found == 1) first = current;
            return;
        }
        const int m = open[static_cast<size_t>(i)], set = sets[static_cast<size_t>(m)];
        for (int slot = 0; slot < 3 && found < 2; slot++) {
            if (!(set & KINDS[slot])) continue;
            if (placed[slot] + 1 > total_of(c, slot)) continue;
            current[static_cast<size_t>(m)] = KINDS[slot];
            placed[slot]++;
            bool fits = true;
            for (const undead_path *p : due[static_cast<size_t>(i + 1)])
                if (!undead_path_fits(current.data(), p)) {
                    fits = false;
                    break;
                }
            if (fits) place(i + 1);
            placed[slot]--;
            current[static_cast<size_t>(m)] = set;
            if (r->exhausted) return;
        }
    };
    place(0);
    if (found >= 1) sets = first;
    return found == 1 && !r->exhausted;
}

bool decided(const std::vector<int> &sets) {
    for (const int k : sets)
        if (k != 0 && !single(k)) return false;
    return true;
}

bool any_empty(const std::vector<int> &sets) {
    return std::find(sets.begin(), sets.end(), 0) != sets.end();
}

}  // namespace

int undead_solve(const undead_state *s, undead_solver *r) {
    const undead_common *c = s->common;
    r->kinds.assign(static_cast<size_t>(c->monsters), UNDEAD_ANY);
    for (int m = 0; m < c->monsters; m++)
        if (c->fixed[m]) r->kinds[static_cast<size_t>(m)] = s->guess[m];
    r->stats.assign(static_cast<size_t>(c->path_count) * 3, undead_path_stats{});
    for (int pi = 0; pi < c->path_count; pi++)
        for (int slot = 0; slot < 3; slot++) {
            undead_path_stats &st = r->stats[static_cast<size_t>(pi * 3 + slot)];
            for (int seg = 0; seg < 3; seg++) {
                st.lowest[seg] = c->paths[pi].distinct == 0 ? 0 : NO_LOWEST;
                st.highest[seg] = 0;
            }
        }
    r->changing_passes = r->changing_counts = r->undecided = 0;
    r->solved_by_paths = r->solved_by_counting = r->solved_by_search = r->contradiction = 0;
    r->work = 0;
    r->exhausted = 0;

    std::vector<int> before = r->kinds;
    for (;;) {
        r->solved_by_paths = undead_path_pass(s, r);
        if (r->exhausted) return 0;
        if (any_empty(r->kinds)) r->contradiction = 1;
        if (r->kinds != before) {
            before = r->kinds;
            r->changing_passes++;
            if (!r->solved_by_paths) continue;
            break;
        }
        if (r->solved_by_paths || r->difficulty < 2) break;
        if (!r->contradiction) {
            counting_stage(s, r);
            if (r->exhausted) return 0;
            if (r->kinds != before) {
                before = r->kinds;
                r->changing_counts++;
            }
            if (decided(r->kinds)) break;
        }
        r->solved_by_paths = undead_path_pass(s, r);
        if (r->exhausted) return 0;
        if (any_empty(r->kinds)) r->contradiction = 1;
        const bool changed = r->kinds != before;
        before = r->kinds;
        if (!changed || r->solved_by_paths) break;
        r->changing_passes++;
    }
    if (decided(r->kinds) && r->changing_counts > 0) r->solved_by_counting = 1;
    if (r->difficulty >= 3 && !r->solved_by_paths && !r->solved_by_counting && !r->contradiction) {
        int g, v, z;
        r->undecided = undead_count_kinds(c, r->kinds.data(), &g, &v, &z);
        if (r->undecided <= SEARCH_LIMIT) r->solved_by_search = exhaustive_search(s, r) ? 1 : 0;
        if (r->exhausted) return 0;
    }
    if (r->contradiction) return 0;
    if (r->solved_by_paths || r->solved_by_counting) return 1;
    return r->solved_by_search;
}

int undead_rate(const undead_state *s, const undead_solver *r) {
    if (r->contradiction) return 1000;
    if (r->solved_by_search) return 3;
    if (r->solved_by_counting) return 2;
    if (r->solved_by_paths) {
        if (s->common->repeat_seen) return 1000;
        return r->changing_passes <= 1 ? 0 : 1;
    }
    return 1000;
}

std::vector<std::vector<int>> undead_unique_clue_combos(const undead_path *p, const int *sets) {
    // The pairs of clues every prefix of the monsters can give, each with
    // the number of ways (held at 2), then the one way of every pair that
    // only one full assignment gives.
    const int d = p->distinct;
    std::vector<std::vector<int>> out;
    if (d == 0) return out;
    int monsters = 0;
    for (int i = 0; i < d; i++) monsters = std::max(monsters, p->seen[i] + 1);
    const std::vector<path_monster> pm = monsters_of(*p, monsters);
    const int side = p->length + 1;
    const size_t plane = static_cast<size_t>(side) * side;
    std::vector<uint8_t> ways(plane * static_cast<size_t>(d + 1), 0);
    ways[0] = 1;
    for (int i = 0; i < d; i++) {
        const int set = sets[p->seen[i]];
        const uint8_t *from = &ways[plane * static_cast<size_t>(i)];
        uint8_t *to = &ways[plane * static_cast<size_t>(i + 1)];
        for (int a = 0; a < side; a++)
            for (int b = 0; b < side; b++) {
                const uint8_t w = from[a * side + b];
                if (!w) continue;
                for (int slot = 0; slot < 3; slot++) {
                    if (!(set & KINDS[slot])) continue;
                    const int na = a + pm[static_cast<size_t>(i)].from_start[slot];
                    const int nb = b + pm[static_cast<size_t>(i)].from_end[slot];
                    uint8_t &t = to[na * side + nb];
                    t = static_cast<uint8_t>(std::min(2, t + w));
                }
            }
    }
    const uint8_t *last = &ways[plane * static_cast<size_t>(d)];
    for (int a = 0; a < side; a++)
        for (int b = 0; b < side; b++) {
            if (last[a * side + b] != 1) continue;
            std::vector<int> combo(static_cast<size_t>(d));
            int ca = a, cb = b;
            for (int i = d - 1; i >= 0; i--) {
                const uint8_t *prev = &ways[plane * static_cast<size_t>(i)];
                const int set = sets[p->seen[i]];
                for (int slot = 0; slot < 3; slot++) {
                    if (!(set & KINDS[slot])) continue;
                    const int pa = ca - pm[static_cast<size_t>(i)].from_start[slot];
                    const int pb = cb - pm[static_cast<size_t>(i)].from_end[slot];
                    if (pa < 0 || pb < 0 || !prev[pa * side + pb]) continue;
                    combo[static_cast<size_t>(i)] = KINDS[slot];
                    ca = pa;
                    cb = pb;
                    break;
                }
            }
            out.push_back(combo);
        }
    // The enumeration meets assignments in lexicographic order (the last
    // monster changing fastest, kinds ascending).
    std::sort(out.begin(), out.end());
    return out;
}
