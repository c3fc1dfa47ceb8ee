// The priority queue of every search over the map: a binary min-heap of pointers to search nodes,
// ordered by a key inside the node.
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
// The heap never owns its nodes; it keeps each node's key beside its pointer (a node's key must not
// change while it is in the heap). Its storage is one vector that keeps its capacity when the heap is
// cleared, so a search that reuses its heap allocates nothing on its hot path.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The key by which a node is ordered: its member `key`. A node type ordered by another member
// specialises this.
template <class Node>
struct SHeapKey {
    static auto Get(const Node& node) { return node.key; }
};

template <class Node>
class CDynamicHeap {
public:
    CDynamicHeap() { m_entries.push_back({}); }  // position 0 is unused

    void Push(Node* node) {
        m_entries.push_back({SHeapKey<Node>::Get(*node), node});
        SEntry* entries = m_entries.data();
        size_t position = m_entries.size() - 1;
        while (position > 1) {
            const size_t parent = position / 2;
            if (!(entries[parent].key > entries[position].key)) break;
            std::swap(entries[parent], entries[position]);
            position = parent;
        }
    }

    // Removes and returns the node with the smallest key; null when the heap is empty.
    Node* Pop() {
        const size_t count = GetCount();
        if (count == 0) return nullptr;
        const SEntry moving = m_entries.back();
        m_entries.pop_back();
        if (count == 1) return moving.node;
        SEntry* entries = m_entries.data();
        Node* result = entries[1].node;
        const size_t last = count - 1;
        size_t position = 1;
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
        entries[position] = moving;
        return result;
    }

    // The root's node without removing it; null when empty.
    Node* Top() const { return IsEmpty() ? nullptr : m_entries[1].node; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size() - 1); }
    bool IsEmpty() const { return m_entries.size() == 1; }
    // The largest power of two not greater than the count (0 when empty): the first position of the
    // last level.
    uint32_t GetLevelBase() const { return std::bit_floor(GetCount()); }
    // Forgets every node (the nodes themselves are not touched) and keeps the storage.
    void Clear() { m_entries.resize(1); }

    // Calls function(node) for every node in pre-order: a position's node, then its left subtree, then
    // its right subtree.
    template <class Function>
    void ForEach(Function&& function) const {
        if (!IsEmpty()) Visit(1, function);
    }

private:
    using TKey = decltype(SHeapKey<Node>::Get(std::declval<const Node&>()));
    // A node with its key, which does not change while the node is in the heap.
    struct SEntry {
        TKey key{};
        Node* node = nullptr;
    };

    template <class Function>
    void Visit(size_t position, Function& function) const {
        function(m_entries[position].node);
        if (position * 2 < m_entries.size()) Visit(position * 2, function);
        if (position * 2 + 1 < m_entries.size()) Visit(position * 2 + 1, function);
    }

    std::vector<SEntry> m_entries;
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
