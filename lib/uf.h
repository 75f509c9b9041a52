// Disjoint-set forest in a plain int array, one entry per element, with an
// optional parity that records two elements as opposite (for two-colourings).
//
// Entry layout: a root holds size * 4 + 2 (a fresh singleton is 6); any other
// element holds parent * 4 + inverse, the inverse bit being 1 when the element
// is the opposite of its parent.  When two classes join, the root with the
// lower index survives.
#ifndef TESSIVANE_LIB_UF_H
#define TESSIVANE_LIB_UF_H

// n singletons in a new array (freed with safe_free).
int *uf_new(int n);
// Makes all n entries singletons; nothing for n < 1.
void uf_reset(int *uf, int n);
// The root of i's class; *inverse (when given) receives 1 when i is the
// opposite of its root, else 0.  Compresses the path.
int uf_find_inv(int *uf, int i, char *inverse);
int uf_find(int *uf, int i);
// Number of elements in i's class.
int uf_size(int *uf, int i);
// Joins the classes of a and b, recording them as equal (inverse 0) or
// opposite (inverse 1); returns the root of the joined class.  Two elements
// already in one class change nothing, even when the inverse disagrees.
int uf_union_inv(int *uf, int a, int b, int inverse);
int uf_union(int *uf, int a, int b);

#endif
