// sorted_tree: an ordered set of element pointers kept in a counted 2-3-4
// tree.  Every node knows how many elements lie under each of its children,
// so the element at an index, and the index of a found element, are reached
// in logarithmic time.  The tree never copies, owns or frees its elements.
#ifndef TESSIVANE_LIB_TREE_H
#define TESSIVANE_LIB_TREE_H

// Compares the element being searched for or inserted (always the first
// argument) with an element of the tree: negative, 0 or positive.
typedef int (*tree_cmp_fn)(const void *searched, const void *in_tree);

struct sorted_tree;

// Relations for tree_search and tree_find_rel.
enum {
    REL_EQ = 0,  // the equal element
    REL_LT = 1,  // the greatest element less than e (e null: the last)
    REL_LE = 2,  // the equal element, else the greatest less
    REL_GT = 3,  // the least element greater than e (e null: the first)
    REL_GE = 4,  // the equal element, else the least greater
};

// A tree made without a comparison is positional: it can be read by index
// but tree_insert adds nothing to it.
sorted_tree *tree_new(tree_cmp_fn cmp);
// Frees the nodes and the tree, not the elements.  Null is allowed.
void tree_free(sorted_tree *t);
int tree_count(const sorted_tree *t);

// Inserts e and returns it; when an equal element is present, inserts
// nothing and returns that one.  Null for a positional tree or a null e,
// which are not inserted.
void *tree_insert(sorted_tree *t, void *e);
// The element at index (0 = the least); null outside 0 .. count - 1.
void *tree_at(const sorted_tree *t, int index);

// The element in the given relation to e, or null.  cmp null means the
// tree's own comparison.  *index, when asked for, receives the index of the
// element returned (it is left alone when the result is null).  A null e
// is allowed only with REL_LT and REL_GT; an unknown relation gives null.
void *tree_search(const sorted_tree *t, const void *e, tree_cmp_fn cmp, int relation,
                  int *index);
void *tree_find(const sorted_tree *t, const void *e, tree_cmp_fn cmp);
void *tree_find_rel(const sorted_tree *t, const void *e, tree_cmp_fn cmp, int relation);

// Removes and returns the element at index; null outside the range.
void *tree_remove_at(sorted_tree *t, int index);
// Removes and returns the element equal to e; null when there is none.
void *tree_remove(sorted_tree *t, const void *e);

#endif
