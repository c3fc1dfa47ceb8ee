// CKeyHeap and CDynamicHeap: the order of equal keys, which every machine must reproduce.
#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "map/dynamicheap.h"

namespace {

struct SNode {
    int32_t key;
    char name;
};

// Pushes the nodes and pops them all; their names in pop order.
std::string PopOrder(std::vector<SNode>& nodes) {
    CDynamicHeap<SNode> heap;
    for (SNode& node : nodes) heap.Push(&node);
    std::string order;
    while (SNode* node = heap.Pop()) order += node->name;
    return order;
}

// The values of the heap in pre-order: with the values all different, their places.
template <class Key>
std::vector<int32_t> PreOrder(const CKeyHeap<Key, int32_t>& heap) {
    std::vector<int32_t> values;
    heap.ForEach([&values](int32_t value) { values.push_back(value); });
    return values;
}

// The plain array heap of the order: a push swapped up past strictly greater parents, a pop's node
// moved from the last position to the root and swapped down.
template <class Key>
struct SPlainHeap {
    std::vector<std::pair<Key, int32_t>> entries{{Key{}, 0}};  // position 0 unused
    void Push(Key key, int32_t value) {
        entries.emplace_back(key, value);
        for (size_t k = entries.size() - 1; k > 1 && entries[k / 2].first > entries[k].first; k /= 2)
            std::swap(entries[k / 2], entries[k]);
    }
    bool Pop(int32_t& value) {
        if (entries.size() == 1) return false;
        value = entries[1].second;
        entries[1] = entries.back();
        entries.pop_back();
        const size_t last = entries.size() - 1;
        for (size_t k = 1;;) {
            const size_t left = k * 2;
            size_t next = 0;
            if (left + 1 <= last) {
                if (!(entries[left].first > entries[left + 1].first) && entries[left].first < entries[k].first)
                    next = left;
                else if (entries[left + 1].first < entries[k].first)
                    next = left + 1;
            } else if (left <= last && entries[left].first < entries[k].first) {
                next = left;
            }
            if (next == 0) break;
            std::swap(entries[k], entries[next]);
            k = next;
        }
        return true;
    }
    std::vector<int32_t> PreOrder(size_t k = 1) const {
        std::vector<int32_t> values;
        if (k >= entries.size()) return values;
        values.push_back(entries[k].second);
        for (size_t child : {k * 2, k * 2 + 1})
            for (int32_t value : PreOrder(child)) values.push_back(value);
        return values;
    }
};

}  // namespace

TEST(DynamicHeap, PopsEqualKeysInTheFixedOrder) {
    struct Case {
        std::vector<SNode> nodes;
        const char* order;
    };
    for (Case c : std::initializer_list<Case>{
             {{{5, 'x'}, {3, 'a'}, {3, 'b'}}, "abx"},
             {{{1, 'A'}, {1, 'B'}, {1, 'C'}, {1, 'D'}}, "ADCB"},
             {{{1, 'A'}, {1, 'B'}, {1, 'C'}, {1, 'D'}, {1, 'E'}, {1, 'F'}, {1, 'G'}}, "AGFEDCB"},
             {{{4, 'd'}, {2, 'b'}, {3, 'c'}, {1, 'a'}, {5, 'e'}}, "abcde"}}) {
        EXPECT_EQ(PopOrder(c.nodes), c.order);
    }
}

TEST(DynamicHeap, FloatKeysWithNanNeverOvertake) {
    struct SFloatNode {
        float key;
        char name;
    };
    std::vector<SFloatNode> nodes{{2.0f, 'b'}, {std::numeric_limits<float>::quiet_NaN(), 'n'}, {1.0f, 'a'}};
    CDynamicHeap<SFloatNode> heap;
    for (SFloatNode& node : nodes) heap.Push(&node);
    std::string order;
    while (SFloatNode* node = heap.Pop()) order += node->name;
    EXPECT_EQ(order, "abn");
}

TEST(DynamicHeap, CountsAndLevelBase) {
    CDynamicHeap<SNode> heap;
    EXPECT_EQ(heap.Pop(), nullptr);
    EXPECT_EQ(heap.GetCount(), 0u);
    EXPECT_EQ(heap.GetLevelBase(), 0u);
    std::vector<SNode> nodes{{3, 'a'}, {1, 'b'}, {2, 'c'}, {4, 'd'}, {5, 'e'}};
    for (SNode& node : nodes) heap.Push(&node);
    EXPECT_EQ(heap.GetLevelBase(), 4u);
    EXPECT_EQ(heap.Top()->name, 'b');
    while (heap.GetCount() > 1) heap.Pop();
    EXPECT_EQ(heap.GetLevelBase(), 1u);
    heap.Pop();
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(heap.GetLevelBase(), 0u);
}

TEST(DynamicHeap, VisitsInPreOrderAndClearsWithoutTouchingNodes) {
    std::vector<SNode> nodes{{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}, {5, 'e'}};
    CDynamicHeap<SNode> heap;
    for (SNode& node : nodes) heap.Push(&node);
    std::string order;
    heap.ForEach([&order](SNode* node) { order += node->name; });
    EXPECT_EQ(order, "abdec");
    heap.Clear();
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(nodes[4].name, 'e');
}

// Integer keys take the hole down the way of the smaller children and lift the node back from its end;
// keys of another type take the step as the order describes it. On pushes and pops mixed at random,
// with many equal keys, both give one order and leave every value in one place: with keys near zero,
// and then with keys at both ends of the range, equal to the bounds the integer heap keeps above its
// root and past its last node.
TEST(DynamicHeap, IntegerKeysLeaveInTheOrderOfTheGeneralStep) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    constexpr int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();
    const std::vector<int32_t> ends{Min, Min, Min + 1, -1, 0, Max - 1, Max, Max};
    for (int32_t round = 0; round < 400; ++round) {
        const bool atTheEnds = round >= 200;
        CKeyHeap<int32_t, int32_t> integers;
        CKeyHeap<double, int32_t> doubles;
        std::vector<int32_t> integerOrder, doubleOrder;
        const uint32_t keys = 1 + next() % 8;
        for (int32_t step = 0; step < 300; ++step) {
            if (next() % 3 != 0) {
                const auto key = atTheEnds ? ends[next() % ends.size()] : static_cast<int32_t>(next() % keys);
                integers.Push(key, step);
                doubles.Push(static_cast<double>(key), step);
            } else {
                int32_t value = -1;
                if (integers.Pop(value)) integerOrder.push_back(value);
                if (doubles.Pop(value)) doubleOrder.push_back(value);
            }
            // Every value in the same place, not only the same one on top.
            ASSERT_EQ(PreOrder(integers), PreOrder(doubles)) << round << ", step " << step;
        }
        for (int32_t value = -1; integers.Pop(value);) integerOrder.push_back(value);
        for (int32_t value = -1; doubles.Pop(value);) doubleOrder.push_back(value);
        ASSERT_EQ(integerOrder, doubleOrder) << round;
    }
}

// The heap's storage grows as pushes need it, keeps its size when cleared and may be reserved ahead
// (and pushed into within the reserve without a look at its size): none of that moves a value. A heap
// reused through all of it holds every value where the plain array heap of the order (a push swapped
// up past strictly greater parents, a pop's node swapped down) holds it.
TEST(DynamicHeap, ReusedStorageKeepsThePlacesOfThePlainHeap) {
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    CKeyHeap<int32_t, int32_t> heap;
    struct Case {
        size_t reserve;   // 0: none
        int32_t pushes;   // before the pops begin, past the storage a new heap has
        uint32_t keys;
    };
    for (const Case c : std::initializer_list<Case>{{0, 40, 3}, {0, 100, 50}, {500, 300, 7}, {0, 20, 1}}) {
        if (c.reserve) heap.Reserve(c.reserve);
        SPlainHeap<int32_t> plain;
        for (int32_t step = 0; step < c.pushes; ++step) {
            const auto key = static_cast<int32_t>(next() % c.keys);
            heap.Push(key, step);
            plain.Push(key, step);
        }
        for (int32_t step = 0; step < 400; ++step) {
            if (next() % 2 == 0) {
                const auto key = static_cast<int32_t>(next() % c.keys);
                // Within a reserve the push need not look at the storage's size.
                if (heap.GetCount() < c.reserve) heap.PushWithinReserve(key, c.pushes + step);
                else heap.Push(key, c.pushes + step);
                plain.Push(key, c.pushes + step);
            } else {
                int32_t value = -1, plainValue = -1;
                ASSERT_EQ(heap.Pop(value), plain.Pop(plainValue)) << c.pushes << ", step " << step;
                ASSERT_EQ(value, plainValue) << c.pushes << ", step " << step;
            }
            ASSERT_EQ(PreOrder(heap), plain.PreOrder()) << c.pushes << ", step " << step;
        }
        heap.Clear();
        EXPECT_TRUE(heap.IsEmpty());
    }
}

// The integer pop takes the hole down the full levels without a look at the count and handles the
// level whose children may be missing apart: heaps grown to just below, at and just past each power
// of two and then emptied, with the keys at both ends of their range and equal keys among them, keep
// every value where the plain heap keeps it.
TEST(DynamicHeap, IntegerPopsAcrossEveryDepthKeepThePlacesOfThePlainHeap) {
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t size;
        std::vector<int32_t> keys;  // pushed in turn, round and round
    };
    for (const Case& c : std::initializer_list<Case>{{1, {high}},
                                                     {2, {high, low}},
                                                     {3, {0, 0, 0}},
                                                     {4, {high, 1, low, 1}},
                                                     {7, {5, 3, high, 3, low}},
                                                     {8, {high, high, low}},
                                                     {9, {2, 1}},
                                                     {16, {low, -1, 0, 1, high}},
                                                     {17, {high, 0}},
                                                     {63, {7, low, 7, high, 7}},
                                                     {64, {1}},
                                                     {65, {high, low, 0, -1}},
                                                     {1025, {3, 9, low, 4, high, 4, 4}}}) {
        CKeyHeap<int32_t, int32_t> heap;
        SPlainHeap<int32_t> plain;
        for (int32_t step = 0; step < c.size; ++step) {
            const int32_t key = c.keys[static_cast<size_t>(step) % c.keys.size()];
            heap.Push(key, step);
            plain.Push(key, step);
        }
        for (int32_t step = 0; step <= c.size; ++step) {
            int32_t value = -1, plainValue = -1;
            ASSERT_EQ(heap.Pop(value), plain.Pop(plainValue)) << c.size << ", pop " << step;
            ASSERT_EQ(value, plainValue) << c.size << ", pop " << step;
            ASSERT_EQ(PreOrder(heap), plain.PreOrder()) << c.size << ", pop " << step;
        }
        EXPECT_TRUE(heap.IsEmpty()) << c.size;
    }
}

// The heap of nodes ordered by float keys inside them (the pixel search's, the owner areas'), cleared
// from a full heap, a heap popped almost empty and an empty one, and reused: what the storage still
// holds past the count is never seen again. After each clear nothing is visited, there is no top and
// the count and level base are 0; pushes and pops mixed after it keep every node where the plain heap
// keeps it, with the same top, count and level base at every step.
TEST(DynamicHeap, ANodeHeapClearedAnywhereShowsOnlyItsNewNodes) {
    struct SFloatNode {
        float key;
        int32_t id;
    };
    uint32_t seed = 4242;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    std::deque<SFloatNode> nodes;
    CDynamicHeap<SFloatNode> heap;
    struct Case {
        int32_t pushes;  // before the clear
        int32_t pops;    // of those, before the clear
        uint32_t keys;   // keys drawn from 0 .. keys - 1, in halves
    };
    for (const Case c : std::initializer_list<Case>{{300, 0, 5}, {300, 290, 40}, {0, 0, 3}, {17, 17, 2}, {64, 1, 1}}) {
        for (int32_t n = 0; n < c.pushes; ++n)
            heap.Push(&nodes.emplace_back(SFloatNode{static_cast<float>(next() % c.keys) / 2.0f, -1}));
        for (int32_t n = 0; n < c.pops; ++n) heap.Pop();
        heap.Clear();
        EXPECT_TRUE(heap.IsEmpty()) << c.pushes;
        EXPECT_EQ(heap.GetCount(), 0u) << c.pushes;
        EXPECT_EQ(heap.GetLevelBase(), 0u) << c.pushes;
        EXPECT_EQ(heap.Top(), nullptr) << c.pushes;
        EXPECT_EQ(heap.Pop(), nullptr) << c.pushes;
        int32_t visited = 0;
        heap.ForEach([&visited](SFloatNode*) { ++visited; });
        EXPECT_EQ(visited, 0) << c.pushes;

        SPlainHeap<float> plain;
        for (int32_t step = 0; step < 200; ++step) {
            if (next() % 3 != 0) {
                const float key = static_cast<float>(next() % c.keys) / 2.0f;
                heap.Push(&nodes.emplace_back(SFloatNode{key, step}));
                plain.Push(key, step);
            } else {
                int32_t value = -1;
                const bool popped = plain.Pop(value);
                const SFloatNode* node = heap.Pop();
                ASSERT_EQ(node != nullptr, popped) << c.pushes << ", step " << step;
                if (node) ASSERT_EQ(node->id, value) << c.pushes << ", step " << step;
            }
            const auto count = static_cast<uint32_t>(plain.entries.size() - 1);
            ASSERT_EQ(heap.GetCount(), count) << c.pushes << ", step " << step;
            ASSERT_EQ(heap.GetLevelBase(), std::bit_floor(count)) << c.pushes << ", step " << step;
            ASSERT_EQ(heap.Top() ? heap.Top()->id : -1, count ? plain.entries[1].second : -1)
                << c.pushes << ", step " << step;
            std::vector<int32_t> order;
            heap.ForEach([&order](SFloatNode* node) { order.push_back(node->id); });
            ASSERT_EQ(order, plain.PreOrder()) << c.pushes << ", step " << step;
        }
    }
}
