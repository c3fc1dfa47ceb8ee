// The priority queue of every search over the map: a binary min-heap of values ordered by keys (the
// province searches' province ids, the pixel search's nodes by the key inside each node).
//
// The order in which equally good nodes leave the heap decides which of several equal paths a search
// returns, and every machine of a network game must return the same one, so the order is fixed: the
// heap is the classic array heap (positions 1, 2, 3, ... level by level; the children of k are 2k and
// 2k + 1). A push places the node at the next position and lifts it while its parent's key is strictly
// greater; a pop takes the root, moves the last node to the root and lowers it: at a position with two
// children it goes to the left one when the left key is not greater than the right key and strictly less
// than its own, else to the right one when that key is strictly less; with one child when that key is
// strictly less. Among equal keys the node pushed earlier stays nearer the root, and after the first pop
// equal keys leave in reverse order of their pushes.
//
// The heap keeps each key beside its value. Its storage is one vector that keeps its size when the heap
// is cleared (the count of nodes is kept apart), so a search that reuses its heap allocates nothing on
// its hot path and a push only compares the count with the storage's size.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The heap itself: values ordered by keys kept beside them. CDynamicHeap below orders nodes by a key
// inside each node; a search that keeps what it knows of its nodes in flat arrays orders their indices
// with it directly. The storage is one vector that keeps its size when the heap is cleared.
template <class Key, class Value>
class CKeyHeap {
public:
    // Position 0 holds no value; for integer keys it holds the smallest key, which no parent's key
    // is greater than, so that a push's way up ends at the root without a look at the position.
    CKeyHeap() : m_entries(16) {
        if constexpr (std::is_integral_v<Key>) m_entries[0].key = std::numeric_limits<Key>::min();
    }

    // Makes room for the count of values without a growth of the storage.
    void Reserve(size_t count) {
        if (m_entries.size() < count + 1) m_entries.resize(count + 1);
    }

    void Push(Key key, Value value) {
        const size_t position = ++m_count;
        if (position == m_entries.size()) m_entries.resize(position * 2);
        Place(position, key, value);
    }
    // Push into a heap that holds fewer values than it was reserved for (Reserve), without a look at
    // the storage's size.
    void PushWithinReserve(Key key, Value value) { Place(++m_count, key, value); }

    // Removes the value with the smallest key into value; false (value untouched) when the heap is empty.
    bool Pop(Value& value) {
        Key key{};
        return Pop(key, value);
    }
    // The same, with the value's key into key.
    bool Pop(Key& key, Value& value) {
        const size_t count = m_count;
        if (count == 0) return false;
        SEntry* entries = m_entries.data();
        const SEntry moving = entries[count];
        m_count = count - 1;
        if (count == 1) {
            key = moving.key;
            value = moving.value;
            return true;
        }
        key = entries[1].key;
        value = entries[1].value;
        const size_t last = count - 1;
        size_t position = 1;
        if constexpr (std::is_integral_v<Key>) {
            // Integers are totally ordered, so the node's way down is the way of the smaller children
            // (the left one of equal keys), picked without a branch, and it stops above the first
            // child on that way whose key is not less than its own. The keys on the way only grow, so
            // the hole is taken down the whole way first and the node then lifted from its end past
            // the children whose keys are not less than its own: the same place, found with one
            // comparison a level on the way down, and the node that comes from the last position
            // mostly belongs near the bottom. The position the moving node left stands in for the
            // missing right child of the last parent with the largest key, which the left child's
            // never exceeds: each level compares the two keys without a look at the count.
            entries[count].key = std::numeric_limits<Key>::max();
            for (size_t left = 2; left <= last; left = position * 2) {
                const size_t next = left + (entries[left].key > entries[left + 1].key);
                entries[position] = entries[next];
                position = next;
            }
            while (position > 1 && !(entries[position / 2].key < moving.key)) {
                entries[position] = entries[position / 2];
                position /= 2;
            }
        } else {
            for (;;) {
                const size_t left = position * 2;
                size_t next = 0;
                if (left + 1 <= last) {
                    if (!(entries[left].key > entries[left + 1].key) && entries[left].key < moving.key) next = left;
                    else if (entries[left + 1].key < moving.key) next = left + 1;
                } else if (left <= last && entries[left].key < moving.key) {
                    next = left;
                }
                if (next == 0) break;
                entries[position] = entries[next];
                position = next;
            }
        }
        entries[position] = moving;
        return true;
    }

    // The root's value; the heap must not be empty.
    const Value& Top() const { return m_entries[1].value; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_count); }
    bool IsEmpty() const { return m_count == 0; }
    // The largest power of two not greater than the count (0 when empty): the first position of the
    // last level.
    uint32_t GetLevelBase() const { return std::bit_floor(GetCount()); }
    // Forgets every value and keeps the storage.
    void Clear() { m_count = 0; }

    // Calls function(value) for every value in pre-order: a position's value, then its left subtree,
    // then its right subtree.
    template <class Function>
    void ForEach(Function&& function) const {
        if (!IsEmpty()) Visit(1, function);
    }

private:
    // A value with its key, which does not change while the value is in the heap.
    struct SEntry {
        Key key{};
        Value value{};
    };

    // Takes the node in at the free position: its way up.
    void Place(size_t position, Key key, Value value) {
        SEntry* entries = m_entries.data();
        // The parents whose keys are strictly greater move down a level each; the node takes the place
        // the last of them left.
        if constexpr (std::is_integral_v<Key>) {
            for (size_t parent = position / 2; entries[parent].key > key; parent = position / 2) {
                entries[position] = entries[parent];
                position = parent;
            }
        } else {
            while (position > 1) {
                const size_t parent = position / 2;
                if (!(entries[parent].key > key)) break;
                entries[position] = entries[parent];
                position = parent;
            }
        }
        entries[position] = {key, value};
    }

    template <class Function>
    void Visit(size_t position, Function& function) const {
        function(m_entries[position].value);
        if (position * 2 <= m_count) Visit(position * 2, function);
        if (position * 2 + 1 <= m_count) Visit(position * 2 + 1, function);
    }

    std::vector<SEntry> m_entries;  // positions 1 .. m_count hold the heap
    size_t m_count = 0;
};

// The key by which a node is ordered: its member `key`. A node type ordered by another member
// specialises this.
template <class Node>
struct SHeapKey {
    static auto Get(const Node& node) { return node.key; }
};

// The heap of pointers to search nodes, each ordered by its own key (which must not change while the
// node is in the heap); the heap never owns its nodes.
template <class Node>
class CDynamicHeap {
public:
    void Push(Node* node) { m_heap.Push(SHeapKey<Node>::Get(*node), node); }
    // Removes and returns the node with the smallest key; null when the heap is empty.
    Node* Pop() {
        Node* node = nullptr;
        m_heap.Pop(node);
        return node;
    }
    // The root's node without removing it; null when empty.
    Node* Top() const { return IsEmpty() ? nullptr : m_heap.Top(); }
    uint32_t GetCount() const { return m_heap.GetCount(); }
    bool IsEmpty() const { return m_heap.IsEmpty(); }
    uint32_t GetLevelBase() const { return m_heap.GetLevelBase(); }
    // Forgets every node (the nodes themselves are not touched) and keeps the storage.
    void Clear() { m_heap.Clear(); }
    template <class Function>
    void ForEach(Function&& function) const {
        m_heap.ForEach(function);
    }

private:
    using TKey = decltype(SHeapKey<Node>::Get(std::declval<const Node&>()));
    CKeyHeap<TKey, Node*> m_heap;
};

// Storage for the nodes of a search: nodes live in blocks that keep their addresses while the search
// runs, and Reset makes every block reusable without freeing it, so repeated searches stop allocating.
template <class Node, size_t BlockSize = 4096>
class CNodePool {
public:
    // A new node, value-initialised from the arguments.
    template <class... Arguments>
    Node* Make(Arguments&&... arguments) {
        if (m_used == m_blocks.size() * BlockSize) m_blocks.push_back(std::make_unique<Node[]>(BlockSize));
        Node* node = &m_blocks[m_used / BlockSize][m_used % BlockSize];
        *node = Node{std::forward<Arguments>(arguments)...};
        ++m_used;
        return node;
    }
    // Every node made so far is given up; the blocks stay for the next search.
    void Reset() { m_used = 0; }
    size_t GetCount() const { return m_used; }

private:
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    size_t m_used = 0;
};
