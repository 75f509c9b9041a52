/*
 * Tests the sorted tree, which holds pointers to caller-owned elements and is reached both by key
 * and by position. Small hand-written cases fix the results for equal elements, null keys, bad
 * indices and a tree without a comparison. A long seeded run then applies the same operations to
 * the tree and to standard containers and compares the two. Most checks compare the returned
 * pointers, because equal values may live at different addresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "lib/tree.h"

namespace {

// Compares instead of subtracting, since x - y could overflow for distant values.
int cmp_int(const void *a, const void *b) {
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// A searched key of another type than the elements: shows that the key is
// always handed over first.
int cmp_double_key(const void *key, const void *elem) {
    double k = *static_cast<const double *>(key);
    int v = *static_cast<const int *>(elem);
    return k < v ? -1 : k > v ? 1 : 0;
}

// Null becomes -999, a number no test stores, so a missing element cannot pass for a real one.
int value(const void *p) { return p ? *static_cast<const int *>(p) : -999; }

// Reads through tree_at, so a comparison with the result tests index access as well as order.
std::vector<int> contents(const sorted_tree *t) {
    std::vector<int> v;
    for (int i = 0; i < tree_count(t); i++) v.push_back(value(tree_at(t, i)));
    return v;
}

// What tree_search should give for key k on the model; -1 for none.
int model_search(const std::set<int> &m, int k, int rel, int *index) {
    // The end iterator means no match. For REL_LT and REL_LE the bound is one past the answer, so
    // it steps back, unless it is already at the beginning, where std::prev would be invalid. With
    // {3, 5, 8} and k = 5, REL_LT goes from 5 back to 3, and REL_LE from 8 back to 5.
    auto it = m.end();
    switch (rel) {
    case REL_EQ: it = m.find(k); break;
    case REL_LT: it = m.lower_bound(k); it = it == m.begin() ? m.end() : std::prev(it); break;
    case REL_LE: it = m.upper_bound(k); it = it == m.begin() ? m.end() : std::prev(it); break;
    case REL_GT: it = m.upper_bound(k); break;
    case REL_GE: it = m.lower_bound(k); break;
    }
    if (it == m.end()) return -1;
    *index = static_cast<int>(std::distance(m.begin(), it));
    return *it;
}

}  // namespace

TEST(Tree, InsertEqualReturnsElementPresent) {
    // b and d are equal but have different addresses, which shows whether the tree kept the first
    // one.
    int a = 5, b = 3, c = 8, d = 3;
    sorted_tree *t = tree_new(cmp_int);
    EXPECT_EQ(tree_insert(t, &a), &a);
    EXPECT_EQ(tree_insert(t, &b), &b);
    EXPECT_EQ(tree_insert(t, &c), &c);
    EXPECT_EQ(tree_insert(t, &d), &b);
    EXPECT_EQ(tree_insert(t, nullptr), nullptr);
    EXPECT_EQ(tree_count(t), 3);
    EXPECT_EQ(contents(t), (std::vector<int>{3, 5, 8}));
    tree_free(t);
}

TEST(Tree, RelationsOnSmallTree) {
    int v[] = {10, 20, 30};
    sorted_tree *t = tree_new(cmp_int);
    for (int &x : v) tree_insert(t, &x);
    // A null key lies beyond every element: REL_LT then gives the last, REL_GT the first and
    // REL_EQ nothing. The relation 7 is none of the known ones and must find nothing.
    struct {
        int key;  // -1 for a null key
        int rel;
        int expect;  // -1 for null
        int index;
    } cases[] = {
        {25, REL_LT, 20, 1}, {25, REL_GE, 30, 2}, {30, REL_GT, -1, 0}, {-1, REL_LT, 30, 2},
        {-1, REL_GT, 10, 0}, {20, REL_LE, 20, 1}, {20, REL_LT, 10, 0}, {20, REL_GT, 30, 2},
        {20, REL_EQ, 20, 1}, {25, REL_EQ, -1, 0}, {5, REL_LT, -1, 0},  {5, REL_GE, 10, 0},
        {35, REL_LE, 30, 2}, {10, REL_GE, 10, 0}, {-1, REL_EQ, -1, 0}, {20, 7, -1, 0},
    };
    for (auto &c : cases) {
        // 77 is no valid position here, so finding it unchanged proves that a failed search leaves
        // the index alone.
        int index = 77;
        void *r = tree_search(t, c.key < 0 ? nullptr : &c.key, nullptr, c.rel, &index);
        EXPECT_EQ(value(r), c.expect == -1 ? -999 : c.expect) << c.key << " rel " << c.rel;
        EXPECT_EQ(index, c.expect == -1 ? 77 : c.index) << c.key << " rel " << c.rel;
        EXPECT_EQ(tree_find_rel(t, c.key < 0 ? nullptr : &c.key, nullptr, c.rel), r);
    }
    // A search comparison of its own, keyed by another type.
    double key = 19.5;
    // 19.5 falls between 10 and 20, so the next greater element is 20 and an exact find gives
    // null.
    EXPECT_EQ(value(tree_find_rel(t, &key, cmp_double_key, REL_GT)), 20);
    EXPECT_EQ(tree_find(t, &key, cmp_double_key), nullptr);
    key = 30;
    EXPECT_EQ(value(tree_find(t, &key, cmp_double_key)), 30);
    tree_free(t);
}

TEST(Tree, EmptyAndOutOfRange) {
    sorted_tree *t = tree_new(cmp_int);
    int x = 1, y = 2;
    EXPECT_EQ(tree_count(t), 0);
    EXPECT_EQ(tree_at(t, 0), nullptr);
    EXPECT_EQ(tree_search(t, nullptr, nullptr, REL_LT, nullptr), nullptr);
    EXPECT_EQ(tree_remove_at(t, 0), nullptr);
    EXPECT_EQ(tree_remove(t, &x), nullptr);
    tree_insert(t, &x);
    EXPECT_EQ(tree_at(t, -1), nullptr);
    EXPECT_EQ(tree_at(t, 1), nullptr);
    EXPECT_EQ(tree_remove_at(t, 1), nullptr);
    EXPECT_EQ(tree_remove_at(t, -1), nullptr);
    EXPECT_EQ(tree_remove(t, &y), nullptr);
    EXPECT_EQ(tree_count(t), 1);
    EXPECT_EQ(tree_remove(t, &x), &x);
    EXPECT_EQ(tree_count(t), 0);
    EXPECT_EQ(tree_at(t, 0), nullptr);
    tree_insert(t, &y);  // the tree works again after being emptied
    EXPECT_EQ(tree_at(t, 0), &y);
    tree_free(t);
    tree_free(nullptr);
}

TEST(Tree, PositionalTreeTakesNoInsertions) {
    // Without a comparison there is no order to insert or search by, so each of these calls must
    // return null.
    sorted_tree *t = tree_new(nullptr);
    int x = 1;
    EXPECT_EQ(tree_insert(t, &x), nullptr);
    EXPECT_EQ(tree_count(t), 0);
    EXPECT_EQ(tree_find(t, &x, nullptr), nullptr);
    EXPECT_EQ(tree_remove(t, &x), nullptr);
    tree_free(t);
}

TEST(Tree, IndexAccessAfterAnyInsertionOrder) {
    std::vector<int> pool(100);
    for (int i = 0; i < 100; i++) pool[i] = i + 1;
    std::mt19937 gen(7);
    // Round 0 inserts in ascending order, round 1 descending and round 2 shuffled; the fixed seed
    // makes the shuffle repeatable.
    for (int round = 0; round < 3; round++) {
        std::vector<int *> order;
        for (int &x : pool) order.push_back(&x);
        if (round == 1) std::reverse(order.begin(), order.end());
        if (round == 2) std::shuffle(order.begin(), order.end(), gen);
        sorted_tree *t = tree_new(cmp_int);
        for (int *p : order) EXPECT_EQ(tree_insert(t, p), p);
        ASSERT_EQ(tree_count(t), 100);
        for (int i = 0; i < 100; i++) EXPECT_EQ(value(tree_at(t, i)), i + 1);
        tree_free(t);
    }
}

// Random insertions and removals against a std::map (value -> the pointer
// the tree holds), checking order, counts, index access and every relation.
TEST(Tree, RandomOperationsMatchModel) {
    const int range = 300;
    // Two copies of every value: inserting the other copy of a value that is
    // present must give back the copy already in the tree.
    std::vector<int> copies[2] = {std::vector<int>(range), std::vector<int>(range)};
    // Slot v holds the value v in both copies, so an address can be picked straight from a value.
    for (int i = 0; i < range; i++) copies[0][i] = copies[1][i] = i;
    std::mt19937 gen(12345);
    std::map<int, int *> model;
    std::set<int> keys;
    sorted_tree *t = tree_new(cmp_int);
    for (int step = 0; step < 6000; step++) {
        int v = static_cast<int>(gen() % range);
        int op = static_cast<int>(gen() % 10);
        // Phases that mostly grow, then mostly shrink, so that the tree
        // passes through many shapes and empties more than once.
        bool grow = (step / 1500) % 2 == 0;
        // op runs from 0 to 9. Growing phases insert on 0-6 and remove by value on 7-8; shrinking
        // ones insert on 0-2 and remove by value on 3-8. 9 removes by position, unless the model
        // is empty.
        if (op < (grow ? 7 : 3)) {
            int *p = &copies[gen() % 2][v];
            auto it = model.find(v);
            EXPECT_EQ(tree_insert(t, p), it == model.end() ? p : it->second);
            // model and keys must change together, as the searches below are predicted from keys
            // alone.
            if (it == model.end()) model[v] = p, keys.insert(v);
        } else if (op < 9 || model.empty()) {
            auto it = model.find(v);
            // &v is never an address the tree holds, so the removal has to match by value and hand
            // back the stored pointer.
            EXPECT_EQ(tree_remove(t, &v), it == model.end() ? nullptr : it->second);
            if (it != model.end()) model.erase(it), keys.erase(v);
        } else {
            // The model cannot be empty here, so the modulus is not zero.
            int idx = static_cast<int>(gen() % model.size());
            auto it = std::next(model.begin(), idx);
            EXPECT_EQ(tree_remove_at(t, idx), it->second);
            // Must come before the model's erase, which invalidates the iterator that supplies the
            // key.
            keys.erase(it->first);
            model.erase(it);
        }
        ASSERT_EQ(tree_count(t), static_cast<int>(model.size())) << step;
        // The full comparison is slow, so it runs every 50 steps, and at each step while fewer
        // than 8 elements remain.
        if (step % 50 == 0 || model.size() < 8) {
            ASSERT_EQ(contents(t), std::vector<int>(keys.begin(), keys.end())) << step;
            // Goes one below and one above the stored range of 0 to 299, to cover searches off
            // both ends.
            for (int k = -1; k <= range; k++)
                for (int rel = REL_EQ; rel <= REL_GE; rel++) {
                    int mi = -1, ti = -1;
                    int expect = model_search(keys, k, rel, &mi);
                    void *r = tree_search(t, &k, nullptr, rel, &ti);
                    ASSERT_EQ(value(r), expect < 0 ? -999 : expect) << k << " " << rel;
                    if (r) {
                        ASSERT_EQ(ti, mi);
                        // Pointer equality also tells which of the two copies the tree returned.
                        ASSERT_EQ(r, model[expect]);
                    }
                }
        }
    }
    // Position 0 must give the smallest remaining element each time, until both sides are empty.
    while (!model.empty()) {
        EXPECT_EQ(tree_remove_at(t, 0), model.begin()->second);
        model.erase(model.begin());
    }
    EXPECT_EQ(tree_count(t), 0);
    tree_free(t);
}
