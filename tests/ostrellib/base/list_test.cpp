/*
 * Checks a doubly linked list that may be changed while it is being walked. Under Lock, Remove
 * only marks a node and leaves it linked; PurgeRemoved releases the lock and, at the outermost
 * level, frees the marked nodes. CListWalk does both for the length of a scope. Other tests move
 * nodes to a spare list and take them back, so that refilling a list can do without new nodes.
 * After changes the tests compare the values and check the links in both directions.
 */
#include "base/list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <class T>
std::vector<T> Values(const CList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// Checks the links both ways and the count against the nodes.
template <class T>
void ExpectConsistent(const CList<T>& list) {
    int count = 0;
    // Starts null because the head must have no predecessor, and ends as the last node reached,
    // which must be the tail. An empty list thus needs a null tail and a count of 0.
    const SListNode<T>* previous = nullptr;
    for (const SListNode<T>* node = list.GetHead(); node; node = node->next) {
        EXPECT_EQ(node->previous, previous);
        previous = node;
        ++count;
    }
    EXPECT_EQ(list.GetTail(), previous);
    EXPECT_EQ(list.GetCount(), count);
}

CList<int> MakeList(std::initializer_list<int> values) {
    CList<int> list;
    for (int v : values) list.AddTail(v);
    return list;
}

}  // namespace

TEST(List, AddsAndInserts) {
    CList<int> list;
    auto* only = list.AddTail(2);
    EXPECT_EQ(list.GetHead(), only);
    EXPECT_EQ(list.GetTail(), only);
    list.AddHead(1);
    list.AddTail(5);
    // The node that AddTail returned serves as the anchor: 1 2 5 becomes 1 2 3 5 here, then 4 goes
    // in before the tail. The last two inserts go beyond the ends and must move head and tail.
    list.InsertAfter(3, only);
    list.InsertBefore(4, list.GetTail());
    list.InsertBefore(0, list.GetHead());
    list.InsertAfter(6, list.GetTail());
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ExpectConsistent(list);

    CList<int> other;
    auto* head = other.AddHead(9);
    EXPECT_EQ(other.GetTail(), head);
    ExpectConsistent(other);
}

TEST(List, RemovesHeadTailAndOnlyNode) {
    // removeAt is the number of steps from the head, so the rows cover the head, the tail, a
    // middle node and the only node.
    struct Case { std::initializer_list<int> values; int removeAt; std::vector<int> left; };
    for (const auto& c : std::initializer_list<Case>{
             {{1, 2, 3}, 0, {2, 3}}, {{1, 2, 3}, 2, {1, 2}}, {{1, 2, 3}, 1, {1, 3}}, {{1}, 0, {}}}) {
        CList<int> list = MakeList(c.values);
        auto* node = list.GetHead();
        for (int i = 0; i < c.removeAt; ++i) node = node->next;
        EXPECT_TRUE(list.Remove(node));
        EXPECT_EQ(Values(list), c.left);
        ExpectConsistent(list);
    }
    CList<int> list = MakeList({1});
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_TRUE(list.RemoveHead());
    EXPECT_FALSE(list.RemoveHead());
    EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(List, RemovalWhileWalkingKeepsTheWalkGoing) {
    CList<int> list = MakeList({1, 2, 3, 4, 5});
    std::vector<int> visited;
    list.Lock();
    for (auto* node = list.GetHead(); node; node = node->next) {
        visited.push_back(node->value);
        // The loop still reads node->next after this, which works only because the locked list
        // marks the node and keeps it alive.
        if (node->value == 2) list.Remove(node);                  // the node being visited
        if (node->value == 3) list.Remove(list.GetTail());         // one still ahead (6)
        if (node->value == 4) list.Remove(list.GetHead());         // one behind
        if (node->value == 1) list.AddTail(6);                     // appended nodes are visited
    }
    // 6 is visited although it was marked at step 3: a walk over the nodes does not skip marked
    // ones, so code that cares must test removed itself.
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list.GetCount(), 6);  // marked nodes still count until the walk ends
    list.PurgeRemoved();
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(Values(list), (std::vector<int>{3, 4, 5}));
    ExpectConsistent(list);
}

TEST(List, RemoveHeadTwiceWhileLockedMarksTheSameNode) {
    CList<int> list = MakeList({1, 2});
    list.Lock();
    EXPECT_TRUE(list.RemoveHead());
    // GetHead still returns the marked node, so the second call marks node 1 again and reports
    // success; node 2 is untouched. A loop calling RemoveHead until it fails would not end under a
    // lock.
    EXPECT_TRUE(list.RemoveHead());
    EXPECT_EQ(list.GetHead()->value, 1);
    EXPECT_TRUE(list.GetHead()->removed);
    EXPECT_EQ(list.GetCount(), 2);
    list.PurgeRemoved();
    EXPECT_EQ(Values(list), (std::vector<int>{2}));
}

// An inner walk ends while an outer walk still holds a node that the inner one removed: the node must
// stay alive until the outer walk ends (ASan reports the use after free otherwise).
TEST(List, NestedWalksFreeOnlyWhenTheOutermostEnds) {
    CList<std::unique_ptr<int>> list;
    for (int i = 1; i <= 4; ++i) list.AddTail(std::make_unique<int>(i));
    std::vector<int> outerVisited;
    {
        CListWalk<std::unique_ptr<int>> outer(list);
        for (auto* node = list.GetHead(); node; node = node->next) {
            outerVisited.push_back(*node->value);
            if (*node->value == 2) {
                CListWalk<std::unique_ptr<int>> inner(list);
                for (auto* innerNode = list.GetHead(); innerNode; innerNode = innerNode->next)
                    if (*innerNode->value % 2 == 0) list.Remove(innerNode);  // removes node 2 itself and node 4
            }
            // The inner walk has ended by now when node 2 is visited, yet the list stays locked:
            // locks are counted, and only the last release frees nodes. The outer loop next reads
            // the link of node 2, which the inner walk marked.
            EXPECT_TRUE(list.IsLocked());
        }
        EXPECT_EQ(list.GetCount(), 4);
    }
    EXPECT_EQ(outerVisited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(list.IsLocked());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(*list.GetHead()->value, 1);
    EXPECT_EQ(*list.GetTail()->value, 3);
    ExpectConsistent(list);
}

TEST(List, RemoveAllWhileLockedFreesEverything) {
    CList<int> list = MakeList({1, 2, 3});
    list.Lock();
    list.Remove(list.GetHead());
    // Unlike Remove, this does not wait for the lock to end: count, head and tail are reset at
    // once. The lock itself remains and still needs its PurgeRemoved.
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_TRUE(list.IsLocked());
    list.PurgeRemoved();
    EXPECT_FALSE(list.IsLocked());
}

TEST(List, CopyOfALockedListKeepsMarkedValuesAsOrdinaryNodes) {
    CList<std::string> list;
    list.AddTail("a");
    list.AddTail("b");
    list.Lock();
    list.Remove(list.GetHead());
    // The copy takes over neither the lock nor the marks, so "a" comes back as an ordinary value
    // while the source still drops it at its purge.
    CList<std::string> copy(list);
    EXPECT_FALSE(copy.IsLocked());
    EXPECT_EQ(Values(copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(copy.GetHead()->removed);
    copy.Remove(copy.GetHead());  // unlocked: freed at once
    EXPECT_EQ(Values(copy), (std::vector<std::string>{"b"}));
    list.PurgeRemoved();
    EXPECT_EQ(Values(list), (std::vector<std::string>{"b"}));

    CList<std::string> assigned;
    assigned.AddTail("x");
    assigned = list;
    EXPECT_EQ(Values(assigned), (std::vector<std::string>{"b"}));
    CList<std::string> moved(std::move(assigned));
    EXPECT_EQ(Values(moved), (std::vector<std::string>{"b"}));
}

TEST(List, FindsByValue) {
    int a = 1, b = 2, c = 3;
    CList<int*> list;
    list.AddTail(&a);
    auto* second = list.AddTail(&b);
    list.AddTail(&b);
    // &b is in the list twice; the search runs from the head and returns the first match.
    EXPECT_EQ(list.FindNode(&b), second);
    EXPECT_TRUE(list.Contains(&a));
    EXPECT_FALSE(list.Contains(&c));
    EXPECT_EQ(list.FindNodeIf([](int* p) { return *p == 2; }), second);
}

TEST(List, RefillsFromTheNodesOfItsSpareList) {
    CList<int> list = MakeList({1, 2, 3});
    CList<int> spare = MakeList({9});
    // A node marked during a walk is handed over unmarked.
    list.Lock();
    list.Remove(list.GetHead()->next);
    list.MoveAllTo(spare);
    // The nodes have already left, so this only releases the lock; nodes handed to spare must not
    // be freed with it.
    list.PurgeRemoved();
    EXPECT_TRUE(list.IsEmpty());
    ExpectConsistent(list);
    EXPECT_EQ(Values(spare), (std::vector<int>{9, 1, 2, 3}));
    ExpectConsistent(spare);
    for (const SListNode<int>* node = spare.GetHead(); node; node = node->next) EXPECT_FALSE(node->removed);

    // Refilling takes the spare nodes from the front, then makes new ones.
    const SListNode<int>* first = spare.GetHead();
    // Read before refilling, because the next call moves first into list and changes its links.
    const SListNode<int>* second = first->next;
    EXPECT_EQ(list.AddTailReusing(5, spare), first);
    EXPECT_EQ(list.AddTailReusing(6, spare), second);
    // The spare list held four nodes and 5 and 6 took two, so 7 and 8 use up the rest and 10 gets
    // a new node.
    for (int value : {7, 8, 10}) list.AddTailReusing(value, spare);
    EXPECT_EQ(Values(list), (std::vector<int>{5, 6, 7, 8, 10}));
    EXPECT_TRUE(spare.IsEmpty());
    ExpectConsistent(list);
    ExpectConsistent(spare);

    // An empty list hands nothing over; a list never feeds itself.
    CList<int> empty;
    empty.MoveAllTo(spare);
    EXPECT_TRUE(spare.IsEmpty());
    list.MoveAllTo(list);
    // With itself as the spare list it makes a new node; taking its own head would have lost the
    // 5.
    list.AddTailReusing(11, list);
    EXPECT_EQ(Values(list), (std::vector<int>{5, 6, 7, 8, 10, 11}));
    ExpectConsistent(list);
}

TEST(List, HandsItsHeadToTheSpareList) {
    CList<int> list = MakeList({1, 2, 3});
    CList<int> spare = MakeList({9});
    const SListNode<int>* head = list.GetHead();
    EXPECT_TRUE(list.MoveHeadTo(spare));
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));
    EXPECT_EQ(Values(spare), (std::vector<int>{9, 1}));
    // The node itself moves, not a copy of its value, so a pointer to it stays valid and now
    // belongs to spare.
    EXPECT_EQ(spare.GetTail(), head);
    ExpectConsistent(list);
    ExpectConsistent(spare);
    // The last node leaves the list empty; an empty list has no head to hand over.
    EXPECT_TRUE(list.MoveHeadTo(spare));
    EXPECT_TRUE(list.MoveHeadTo(spare));
    EXPECT_FALSE(list.MoveHeadTo(spare));
    EXPECT_TRUE(list.IsEmpty());
    ExpectConsistent(list);
    EXPECT_EQ(Values(spare), (std::vector<int>{9, 1, 2, 3}));
    ExpectConsistent(spare);
    // During a walk the head is only marked, as RemoveHead marks it.
    CList<int> walked = MakeList({4, 5});
    {
        CListWalk<int> walk(walked);
        // Returns true although nothing reaches spare: the marked node is dropped when the walk
        // ends, and the count of spare stays 4.
        EXPECT_TRUE(walked.MoveHeadTo(spare));
        EXPECT_TRUE(walked.GetHead()->removed);
    }
    EXPECT_EQ(Values(walked), (std::vector<int>{5}));
    EXPECT_EQ(spare.GetCount(), 4);
    ExpectConsistent(walked);
}

TEST(List, GetNodeAtWalksFromTheHeadCountingMarkedNodes) {
    CList<int> list = MakeList({10, 11, 12, 13});
    for (int n = 0; n < 4; ++n) EXPECT_EQ(list.GetNodeAt(n)->value, 10 + n) << n;
    EXPECT_EQ(list.GetNodeAt(3), list.GetTail());
    // A node marked during a walk is still linked, and still counted by the steps.
    CListWalk<int> walk(list);
    list.Remove(list.GetNodeAt(1));
    EXPECT_TRUE(list.GetNodeAt(1)->removed);
    // Index 2 is still 12; had the marked node been skipped, it would be 13.
    EXPECT_EQ(list.GetNodeAt(2)->value, 12);
}
