#include "lib/loops.h"

#include "lib/memory.h"

// Build a spanning forest, number it in preorder so that every subtree is a
// contiguous range of numbers, then collect for each subtree the range of
// numbers its non-tree edges reach.  The edge above a subtree is a bridge
// exactly when that reach stays inside the subtree's own range.  All three
// walks are iterative over first-child / next-sibling links.

graphloop_state *graphloop_new(int n) {
    if (n < 0) n = 0;
    graphloop_state *s = safe_array<graphloop_state>(1);
    s->capacity = n;
    s->n = 0;
    s->vertices = safe_array<graphloop_vertex>(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; i++) {
        graphloop_vertex &v = s->vertices[i];
        v.parent = n;
        v.first_child = -2;
        v.next_sibling = -1;
        v.component_root = i;
        v.visited = 0;
        v.index = v.min_index = v.max_index = v.min_reach = v.max_reach = 0;
        v.bridge = -1;
    }
    return s;
}

void graphloop_free(graphloop_state *state) {
    if (!state) return;
    safe_free(state->vertices);
    safe_free(state);
}

bool graphloop_scan(graphloop_state *state, int n, graphloop_neighbour_fn fn, void *ctx) {
    if (n < 0) n = 0;
    if (n > state->capacity) {
        state->vertices = static_cast<graphloop_vertex *>(
            safe_realloc(state->vertices, (static_cast<size_t>(n) + 1) * sizeof(graphloop_vertex)));
        state->capacity = n;
    }
    state->n = n;
    graphloop_vertex *V = state->vertices;

    for (int i = 0; i <= n; i++) {
        V[i].parent = n;
        V[i].first_child = -2;
        V[i].next_sibling = -1;
        V[i].component_root = i;
        V[i].visited = 0;
        V[i].bridge = -1;
    }

    // Spanning forest.  A vertex entered for the first time adopts all of its
    // undiscovered neighbours as children; the walk then descends into the
    // first child, moves on to siblings, and climbs back when they run out.
    int edges = 0;
    for (int k = 0; k < n; k++) {
        if (V[k].first_child != -2) continue;
        V[k].first_child = -1;
        V[k].component_root = k;
        V[k].next_sibling = V[n].first_child >= 0 ? V[n].first_child : -1;
        V[n].first_child = k;
        int cur = k;
        for (;;) {
            if (!V[cur].visited) {
                V[cur].visited = 1;
                for (int nb = fn(cur, ctx); nb >= 0; nb = fn(-1, ctx)) {
                    if (nb >= n) continue;
                    if (nb > cur) edges++;
                    if (V[nb].first_child == -2) {
                        V[nb].first_child = -1;
                        V[nb].parent = cur;
                        V[nb].component_root = k;
                        V[nb].next_sibling = V[cur].first_child;
                        V[cur].first_child = nb;
                    }
                }
            }
            int child = V[cur].first_child;
            if (child >= 0 && !V[child].visited) {
                cur = child;
                continue;
            }
            while (cur != k && V[cur].next_sibling < 0) cur = V[cur].parent;
            if (cur == k) break;
            cur = V[cur].next_sibling;
        }
    }

    // Preorder numbers and subtree ranges, over the whole forest as the
    // children of the virtual root.
    int next_index = 0;
    for (int cur = V[n].first_child; cur >= 0 && cur < n;) {
        V[cur].index = V[cur].min_index = next_index++;
        if (V[cur].first_child >= 0) {
            cur = V[cur].first_child;
            continue;
        }
        for (;;) {
            V[cur].max_index = next_index - 1;
            if (V[cur].next_sibling >= 0) {
                cur = V[cur].next_sibling;
                break;
            }
            cur = V[cur].parent;
            if (cur == n) break;
        }
    }

    // Reach, in the same walk order: a vertex entered takes the numbers of
    // its neighbours (but for the tree edge to its parent); a vertex left
    // takes its children's reach and is tested against its own range.  A
    // second edge to the parent (two tiles joined both ways round a wrapping
    // grid) is a loop of two edges, so only one is passed over.
    int bridges = 0;
    for (int cur = V[n].first_child; cur >= 0 && cur < n;) {
        graphloop_vertex &e = V[cur];
        e.min_reach = e.max_reach = e.index;
        bool tree_edge_seen = false;
        for (int nb = fn(cur, ctx); nb >= 0; nb = fn(-1, ctx)) {
            if (nb >= n) continue;
            if (nb == e.parent && !tree_edge_seen) {
                tree_edge_seen = true;
                continue;
            }
            int idx = V[nb].index;
            if (idx < e.min_reach) e.min_reach = idx;
            if (idx > e.max_reach) e.max_reach = idx;
        }
        if (e.first_child >= 0) {
            cur = e.first_child;
            continue;
        }
        for (;;) {
            graphloop_vertex &l = V[cur];
            for (int c = l.first_child; c >= 0; c = V[c].next_sibling) {
                if (V[c].min_reach < l.min_reach) l.min_reach = V[c].min_reach;
                if (V[c].max_reach > l.max_reach) l.max_reach = V[c].max_reach;
            }
            if (l.parent != n && l.min_reach >= l.min_index && l.max_reach <= l.max_index) {
                l.bridge = l.parent;
                bridges++;
            }
            if (l.next_sibling >= 0) {
                cur = l.next_sibling;
                break;
            }
            cur = l.parent;
            if (cur == n) break;
        }
    }

    return bridges < edges;
}

static bool in_graph(const graphloop_state *state, int u) { return u >= 0 && u < state->n; }

bool graphloop_edge_on_loop(const graphloop_state *state, int u, int v) {
    if (!in_graph(state, u) || !in_graph(state, v)) return true;
    const graphloop_vertex *V = state->vertices;
    return !(V[u].bridge == v || V[v].bridge == u);
}

bool graphloop_bridge_sizes(const graphloop_state *state, int u, int v, int *size_u, int *size_v) {
    if (!in_graph(state, u) || !in_graph(state, v)) return false;
    const graphloop_vertex *V = state->vertices;
    int below;  // the end of the bridge that lies below the other in the tree
    if (V[u].bridge == v) below = u;
    else if (V[v].bridge == u) below = v;
    else return false;
    const graphloop_vertex &root = V[V[below].component_root];
    int side = V[below].max_index - V[below].min_index + 1;
    int rest = root.max_index - root.min_index + 1 - side;
    int su = below == u ? side : rest, sv = below == u ? rest : side;
    if (size_u) *size_u = su;
    if (size_v) *size_v = sv;
    return true;
}
