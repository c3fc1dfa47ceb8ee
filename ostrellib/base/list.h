// The engine's doubly linked list. Its one unusual rule is the lock: while a walk holds the list
// locked, Remove only marks a node, so that code reached from the walk may remove any element
// (its own or another) without invalidating the walk; the marked nodes are freed when the walk ends.
//
// A walk that may remove elements:
//     list.Lock();
//     for (auto* node = list.GetHead(); node; node = node->next) ...   // Remove() only marks
//     list.PurgeRemoved();
// or, exception-safe, with a CListWalk guard. The lock counts nested walks: marked nodes are freed
// only when the outermost walk ends, so an inner walk never frees a node that an outer walk holds.
// Every node is visited, marked ones included; nodes appended during a walk are visited too.
// Walks that do not remove elements read the nodes directly and need no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

template <class T>
struct SListNode {
    T value;
    SListNode* previous = nullptr;
    SListNode* next = nullptr;
    bool removed = false;  // marked by a Remove during a walk; freed when the walk ends
};

template <class T>
class CList {
public:
    using Node = SListNode<T>;

    CList() = default;
    // A copy holds every value of the source in order; marked nodes become ordinary nodes.
    CList(const CList& other) { AppendAll(other); }
    CList(CList&& other) noexcept { Swap(other); }
    CList& operator=(const CList& other) {
        if (this != &other) {
            RemoveAll();
            AppendAll(other);
        }
        return *this;
    }
    CList& operator=(CList&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            Swap(other);
        }
        return *this;
    }
    ~CList() { RemoveAll(); }

    Node* GetHead() const { return m_head; }
    Node* GetTail() const { return m_tail; }
    // Linked nodes, marked ones included until they are freed.
    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    Node* AddTail(T value) {
        Node* node = new Node{std::move(value), m_tail, nullptr, false};
        if (m_tail) m_tail->next = node;
        else m_head = node;
        m_tail = node;
        ++m_count;
        return node;
    }

    Node* AddHead(T value) {
        Node* node = new Node{std::move(value), nullptr, m_head, false};
        if (m_head) m_head->previous = node;
        else m_tail = node;
        m_head = node;
        ++m_count;
        return node;
    }

    Node* InsertAfter(T value, Node* node) {
        if (node == m_tail) return AddTail(std::move(value));
        Node* created = new Node{std::move(value), node, node->next, false};
        node->next->previous = created;
        node->next = created;
        ++m_count;
        return created;
    }

    Node* InsertBefore(T value, Node* node) {
        if (node == m_head) return AddHead(std::move(value));
        Node* created = new Node{std::move(value), node->previous, node, false};
        node->previous->next = created;
        node->previous = created;
        ++m_count;
        return created;
    }

    // False for no node. While locked the node is only marked; otherwise it is unlinked and freed.
    bool Remove(Node* node) {
        if (!node) return false;
        if (m_locks > 0) node->removed = true;
        else Unlink(node);
        return true;
    }

    bool RemoveHead() { return Remove(m_head); }

    // Frees every node, marked or not, whatever the lock; the lock count is left as it is.
    void RemoveAll() {
        while (m_head) {
            Node* next = m_head->next;
            delete m_head;
            m_head = next;
        }
        m_tail = nullptr;
        m_count = 0;
    }

    // Hands every node (marked ones unmarked) to the end of the spare list and leaves this list empty,
    // whatever the lock: a list that is emptied and refilled often keeps its nodes for AddTailReusing
    // instead of freeing and allocating them again.
    void MoveAllTo(CList& spare) {
        if (!m_head || &spare == this) return;
        for (Node* node = m_head; node; node = node->next) node->removed = false;
        m_head->previous = spare.m_tail;
        if (spare.m_tail) spare.m_tail->next = m_head;
        else spare.m_head = m_head;
        spare.m_tail = m_tail;
        spare.m_count += m_count;
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    // AddTail with the first node of the spare list when it has one; a new node otherwise.
    Node* AddTailReusing(T value, CList& spare) {
        Node* node = spare.m_head;
        if (!node || &spare == this) return AddTail(std::move(value));
        spare.m_head = node->next;
        if (spare.m_head) spare.m_head->previous = nullptr;
        else spare.m_tail = nullptr;
        --spare.m_count;
        *node = Node{std::move(value), m_tail, nullptr, false};
        if (m_tail) m_tail->next = node;
        else m_head = node;
        m_tail = node;
        ++m_count;
        return node;
    }

    // RemoveHead that hands the node over to the end of the spare list instead of freeing it, for
    // AddTailReusing to take again; false for an empty list. While locked, or with the list as its own
    // spare, it does what RemoveHead does.
    bool MoveHeadTo(CList& spare) {
        Node* node = m_head;
        if (!node || m_locks > 0 || &spare == this) return RemoveHead();
        m_head = node->next;
        if (m_head) m_head->previous = nullptr;
        else m_tail = nullptr;
        --m_count;
        node->previous = spare.m_tail;
        node->next = nullptr;
        node->removed = false;
        if (spare.m_tail) spare.m_tail->next = node;
        else spare.m_head = node;
        spare.m_tail = node;
        ++spare.m_count;
        return true;
    }

    // Starts a walk that may remove elements.
    void Lock() { ++m_locks; }
    // Ends a walk; when it was the outermost one, frees every marked node.
    void PurgeRemoved() {
        if (m_locks > 0) --m_locks;
        if (m_locks > 0) return;
        for (Node* node = m_head; node;) {
            Node* next = node->next;
            if (node->removed) Unlink(node);
            node = next;
        }
    }
    bool IsLocked() const { return m_locks > 0; }

    // The node n steps from the head (0: the head); n must lie in 0 .. count - 1. Marked nodes count.
    Node* GetNodeAt(int32_t n) const {
        Node* node = m_head;
        for (int32_t step = 0; step < n && node; ++step) node = node->next;
        return node;
    }

    // The first node from the head whose value equals the key, or none.
    template <class Key>
    Node* FindNode(const Key& key) const {
        return FindNodeIf([&key](const T& value) { return value == key; });
    }
    template <class Predicate>
    Node* FindNodeIf(Predicate matches) const {
        for (Node* node = m_head; node; node = node->next)
            if (matches(node->value)) return node;
        return nullptr;
    }
    template <class Key>
    bool Contains(const Key& key) const {
        return FindNode(key) != nullptr;
    }

    // Iteration over the values from head to tail, marked nodes included.
    template <class Value, class NodeType>
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        TIterator() = default;
        explicit TIterator(NodeType* node) : m_node(node) {}
        Value& operator*() const { return m_node->value; }
        Value* operator->() const { return &m_node->value; }
        TIterator& operator++() {
            m_node = m_node->next;
            return *this;
        }
        TIterator operator++(int) {
            TIterator before = *this;
            m_node = m_node->next;
            return before;
        }
        bool operator==(const TIterator& other) const { return m_node == other.m_node; }
        NodeType* GetNode() const { return m_node; }

    private:
        NodeType* m_node = nullptr;
    };
    using Iterator = TIterator<T, Node>;
    using ConstIterator = TIterator<const T, const Node>;
    Iterator begin() { return Iterator(m_head); }
    Iterator end() { return Iterator(nullptr); }
    ConstIterator begin() const { return ConstIterator(m_head); }
    ConstIterator end() const { return ConstIterator(nullptr); }

private:
    void AppendAll(const CList& other) {
        for (Node* node = other.m_head; node; node = node->next) AddTail(node->value);
    }

    void Swap(CList& other) noexcept {
        std::swap(m_head, other.m_head);
        std::swap(m_tail, other.m_tail);
        std::swap(m_count, other.m_count);
        std::swap(m_locks, other.m_locks);
    }

    void Unlink(Node* node) {
        if (node->previous) node->previous->next = node->next;
        else m_head = node->next;
        if (node->next) node->next->previous = node->previous;
        else m_tail = node->previous;
        delete node;
        --m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int32_t m_count = 0;
    int32_t m_locks = 0;  // walks in progress
};

// Holds a list locked for the length of a scope: Lock on construction, PurgeRemoved on destruction.
template <class T>
class CListWalk {
public:
    explicit CListWalk(CList<T>& list) : m_list(list) { m_list.Lock(); }
    ~CListWalk() { m_list.PurgeRemoved(); }
    CListWalk(const CListWalk&) = delete;
    CListWalk& operator=(const CListWalk&) = delete;

private:
    CList<T>& m_list;
};
