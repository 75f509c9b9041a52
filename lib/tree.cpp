#include "lib/tree.h"

#include "lib/memory.h"

namespace {

struct tree_node {
    tree_node *parent;
    tree_node *kids[4];
    int counts[4];  // elements in the subtree under each child
    void *elems[3];
};

int node_elems(const tree_node *n) {
    return n->elems[2] ? 3 : n->elems[1] ? 2 : n->elems[0] ? 1 : 0;
}

int node_size(const tree_node *n) {
    return n->counts[0] + n->counts[1] + n->counts[2] + n->counts[3] + node_elems(n);
}

tree_node *node_new() {
    tree_node *n = static_cast<tree_node *>(safe_malloc(sizeof(tree_node)));
    n->parent = nullptr;
    for (int i = 0; i < 4; i++) n->kids[i] = nullptr, n->counts[i] = 0;
    for (int i = 0; i < 3; i++) n->elems[i] = nullptr;
    return n;
}

// Sets child slot i of n, with its count and back pointer.
void set_kid(tree_node *n, int i, tree_node *kid) {
    n->kids[i] = kid;
    n->counts[i] = kid ? node_size(kid) : 0;
    if (kid) kid->parent = n;
}

int kid_index(const tree_node *parent, const tree_node *kid) {
    int i = 0;
    while (parent->kids[i] != kid) i++;
    return i;
}

void node_free_all(tree_node *n) {
    if (!n) return;
    for (int i = 0; i < 4; i++) node_free_all(n->kids[i]);
    safe_free(n);
}

// After n's subtree changed size, brings the counts above it up to date.
void fix_counts_up(tree_node *n) {
    while (n->parent) {
        tree_node *p = n->parent;
        p->counts[kid_index(p, n)] = node_size(n);
        n = p;
    }
}

}  // namespace

struct sorted_tree {
    tree_node *root;
    tree_cmp_fn cmp;
};

sorted_tree *tree_new(tree_cmp_fn cmp) {
    sorted_tree *t = static_cast<sorted_tree *>(safe_malloc(sizeof(sorted_tree)));
    t->root = nullptr;
    t->cmp = cmp;
    return t;
}

void tree_free(sorted_tree *t) {
    if (!t) return;
    node_free_all(t->root);
    safe_free(t);
}

int tree_count(const sorted_tree *t) {
    return t->root ? node_size(t->root) : 0;
}

void *tree_insert(sorted_tree *t, void *e) {
    // Results use null for "none", and nodes tell their used slots by it.
    if (!t->cmp || !e) return nullptr;
    if (!t->root) {
        t->root = node_new();
        t->root->elems[0] = e;
        return e;
    }

    // Descend to the leaf where e belongs.
    void *const inserted = e;
    tree_node *n = t->root;
    int pos;
    for (;;) {
        int ne = node_elems(n);
        pos = 0;
        while (pos < ne) {
            int c = t->cmp(e, n->elems[pos]);
            if (c == 0) return n->elems[pos];
            if (c < 0) break;
            pos++;
        }
        if (!n->kids[0]) break;
        n = n->kids[pos];
    }

    // Put e into slot pos of n, between the subtrees left and right (which
    // replace child pos).  A node that overflows to four elements splits:
    // the first two go to a new left node, the third moves up into the
    // parent, and the old node keeps the fourth.
    tree_node *left = nullptr, *right = nullptr;
    for (;;) {
        void *el[4];
        tree_node *kd[5];
        int ne = node_elems(n), m = 0;
        for (int i = 0; i < pos; i++) kd[m] = n->kids[i], el[m] = n->elems[i], m++;
        kd[m] = left;
        el[m] = e;
        m++;
        kd[m] = right;
        for (int i = pos; i < ne; i++) el[m] = n->elems[i], kd[m + 1] = n->kids[i + 1], m++;

        if (m <= 3) {
            for (int i = 0; i < 3; i++) n->elems[i] = i < m ? el[i] : nullptr;
            for (int i = 0; i < 4; i++) set_kid(n, i, i <= m ? kd[i] : nullptr);
            fix_counts_up(n);
            return inserted;
        }

        tree_node *lnode = node_new();
        lnode->elems[0] = el[0];
        lnode->elems[1] = el[1];
        for (int i = 0; i < 3; i++) set_kid(lnode, i, kd[i]);
        n->elems[0] = el[3];
        n->elems[1] = n->elems[2] = nullptr;
        set_kid(n, 0, kd[3]);
        set_kid(n, 1, kd[4]);
        set_kid(n, 2, nullptr);
        set_kid(n, 3, nullptr);

        void *up = el[2];
        tree_node *p = n->parent;
        if (!p) {
            tree_node *root = node_new();
            root->elems[0] = up;
            set_kid(root, 0, lnode);
            set_kid(root, 1, n);
            t->root = root;
            return inserted;
        }
        pos = kid_index(p, n);
        left = lnode;
        right = n;
        e = up;
        n = p;
    }
}

void *tree_at(const sorted_tree *t, int index) {
    if (!t->root || index < 0 || index >= tree_count(t)) return nullptr;
    const tree_node *n = t->root;
    for (;;) {
        int i = 0;
        for (;;) {
            if (index < n->counts[i]) break;
            index -= n->counts[i];
            if (index == 0) return n->elems[i];
            index--;
            i++;
        }
        n = n->kids[i];
    }
}

void *tree_search(const sorted_tree *t, const void *e, tree_cmp_fn cmp, int relation,
                  int *index) {
    if (!t->root || relation < REL_EQ || relation > REL_GE) return nullptr;
    int k;
    if (!e) {
        // No element: LT means "before everything past the end", GT "after
        // everything before the start".
        if (relation == REL_LT) k = tree_count(t) - 1;
        else if (relation == REL_GT) k = 0;
        else return nullptr;
    } else {
        if (!cmp) cmp = t->cmp;
        if (!cmp) return nullptr;
        // k counts the elements known to lie before the current position.
        k = 0;
        bool equal = false;
        const tree_node *n = t->root;
        for (;;) {
            int ne = node_elems(n), i = 0;
            while (i < ne) {
                int c = cmp(e, n->elems[i]);
                if (c == 0) {
                    k += n->counts[i];
                    equal = true;
                    break;
                }
                if (c < 0) break;
                k += n->counts[i] + 1;
                i++;
            }
            if (equal || !n->kids[0]) break;
            n = n->kids[i];
        }
        if (equal) {
            if (relation == REL_LT) k--;
            else if (relation == REL_GT) k++;
        } else {
            // k elements are less than e.
            if (relation == REL_EQ) return nullptr;
            if (relation == REL_LT || relation == REL_LE) k--;
        }
    }
    void *r = tree_at(t, k);
    if (r && index) *index = k;
    return r;
}

void *tree_find(const sorted_tree *t, const void *e, tree_cmp_fn cmp) {
    return tree_search(t, e, cmp, REL_EQ, nullptr);
}

void *tree_find_rel(const sorted_tree *t, const void *e, tree_cmp_fn cmp, int relation) {
    return tree_search(t, e, cmp, relation, nullptr);
}

namespace {

// Gives child c of n (which holds one element) a second one: borrowed
// through n from the left sibling when it can spare one, else from the
// right sibling, else the child is merged with a sibling and n's element
// between them.  Returns the node that now stands where n stood when a
// merge emptied n (the root), else n.
tree_node *widen_kid(sorted_tree *t, tree_node *n, int c) {
    int ne = node_elems(n);
    tree_node *kid = n->kids[c];
    tree_node *lsib = c > 0 ? n->kids[c - 1] : nullptr;
    tree_node *rsib = c < ne ? n->kids[c + 1] : nullptr;

    if (lsib && node_elems(lsib) >= 2) {
        int le = node_elems(lsib);
        kid->elems[1] = kid->elems[0];
        kid->elems[0] = n->elems[c - 1];
        for (int i = 2; i >= 0; i--) {
            kid->kids[i + 1] = kid->kids[i];
            kid->counts[i + 1] = kid->counts[i];
        }
        set_kid(kid, 0, lsib->kids[le]);
        n->elems[c - 1] = lsib->elems[le - 1];
        lsib->elems[le - 1] = nullptr;
        lsib->kids[le] = nullptr;
        lsib->counts[le] = 0;
        n->counts[c - 1] = node_size(lsib);
        n->counts[c] = node_size(kid);
        return n;
    }
    if (rsib && node_elems(rsib) >= 2) {
        int re = node_elems(rsib);
        kid->elems[1] = n->elems[c];
        set_kid(kid, 2, rsib->kids[0]);
        n->elems[c] = rsib->elems[0];
        for (int i = 0; i < re - 1; i++) rsib->elems[i] = rsib->elems[i + 1];
        rsib->elems[re - 1] = nullptr;
        for (int i = 0; i < re; i++) {
            rsib->kids[i] = rsib->kids[i + 1];
            rsib->counts[i] = rsib->counts[i + 1];
        }
        rsib->kids[re] = nullptr;
        rsib->counts[re] = 0;
        n->counts[c] = node_size(kid);
        n->counts[c + 1] = node_size(rsib);
        return n;
    }

    // Merge the pair (a, b) = children s and s + 1 with n's element s.
    int s = lsib ? c - 1 : c;
    tree_node *a = n->kids[s], *b = n->kids[s + 1];
    a->elems[1] = n->elems[s];
    a->elems[2] = b->elems[0];
    set_kid(a, 2, b->kids[0]);
    set_kid(a, 3, b->kids[1]);
    safe_free(b);
    for (int i = s; i < ne - 1; i++) n->elems[i] = n->elems[i + 1];
    n->elems[ne - 1] = nullptr;
    for (int i = s + 1; i < ne; i++) {
        n->kids[i] = n->kids[i + 1];
        n->counts[i] = n->counts[i + 1];
    }
    n->kids[ne] = nullptr;
    n->counts[ne] = 0;
    n->counts[s] = node_size(a);
    if (ne == 1) {
        // n was the root and has given up its only element.
        a->parent = nullptr;
        t->root = a;
        safe_free(n);
        return a;
    }
    return n;
}

}  // namespace

void *tree_remove_at(sorted_tree *t, int index) {
    if (!t->root || index < 0 || index >= tree_count(t)) return nullptr;

    tree_node *n = t->root;
    void *result = nullptr;
    void **hole = nullptr;  // where the successor of an internal element goes
    for (;;) {
        if (!n->kids[0]) {
            int ne = node_elems(n);
            void *taken = n->elems[index];
            for (int i = index; i < ne - 1; i++) n->elems[i] = n->elems[i + 1];
            n->elems[ne - 1] = nullptr;
            if (hole) {
                *hole = taken;
            } else {
                result = taken;
            }
            if (ne == 1) {
                // Only the root can get here with one element: the tree is empty.
                safe_free(n);
                t->root = nullptr;
            }
            return result;
        }

        // Find the child to enter, or the element of this node.
        int i = 0;
        bool here = false;
        int sub = index;
        for (;;) {
            if (sub < n->counts[i]) break;
            sub -= n->counts[i];
            if (sub == 0) {
                here = true;
                break;
            }
            sub--;
            i++;
        }
        int c = here ? i + 1 : i;
        if (node_elems(n->kids[c]) == 1) {
            // Widening rearranges elements without changing their order, so
            // the index within this subtree still holds; look again.
            n = widen_kid(t, n, c);
            continue;
        }
        if (here) {
            // The element is replaced by its successor, the first element
            // of the subtree after it, which is removed in its turn.
            result = n->elems[i];
            hole = &n->elems[i];
            sub = 0;
        }
        n->counts[c]--;
        n = n->kids[c];
        index = sub;
    }
}

void *tree_remove(sorted_tree *t, const void *e) {
    int index;
    if (!tree_search(t, e, nullptr, REL_EQ, &index)) return nullptr;
    return tree_remove_at(t, index);
}
