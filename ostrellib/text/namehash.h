// The engine's name hash and the chained table of 511 buckets built on it. The text database, the
// parameters of a localised text and the definition databases key their tables by name this way:
// h = (h + c) * 61 modulo 2^32 over the name's bytes taken as signed, bucket h mod 511, and a new node
// goes to the head of its bucket's chain, so the entry added last under a name is the one found (a
// table of a few names keeps them in a list instead, searched from its newest).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline uint32_t HashName(std::string_view name) {
    uint32_t h = 0;
    for (char c : name) h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)))) * 61u;
    return h;
}

// Owns its values. A table of a few values (a text's parameters) keeps them in a list in the order
// added; the buckets are allocated when it outgrows the list, so a small table costs neither their
// allocation nor a walk over them when it goes. Where the values lie is never seen from outside: Find
// gives the value added last under the name either way.
template <class T>
class CNameTable {
public:
    static constexpr uint32_t BucketCount = 511;
    // The most values kept in the list.
    static constexpr size_t ListLimit = 8;

    CNameTable() = default;
    CNameTable(CNameTable&&) noexcept = default;
    CNameTable& operator=(CNameTable&&) noexcept = default;
    ~CNameTable() { Clear(); }

    // The value added last under the name; null when there is none.
    T* Find(std::string_view name) const {
        if (m_buckets.empty()) {
            for (auto entry = m_list.rbegin(); entry != m_list.rend(); ++entry)
                if (entry->name == name) return entry->value.get();
            return nullptr;
        }
        for (const SNode* node = m_buckets[HashName(name) % BucketCount].get(); node; node = node->next.get()) {
            if (node->name == name) return node->value.get();
        }
        return nullptr;
    }

    // Adds after every earlier value, without looking for an earlier value of the same name (in the
    // buckets: at the head of the name's chain).
    T& Add(std::string name, std::unique_ptr<T> value) {
        ++m_count;
        if (m_buckets.empty() && m_list.size() < ListLimit) {
            if (m_list.empty()) m_list.reserve(ListLimit);
            m_list.push_back(SEntry{std::move(name), std::move(value)});
            return *m_list.back().value;
        }
        if (m_buckets.empty()) {
            // Into the buckets in the order added: each chain holds its names' values newest first.
            m_buckets.resize(BucketCount);
            for (SEntry& entry : m_list) Chain(std::move(entry.name), std::move(entry.value));
            m_list.clear();
            m_list.shrink_to_fit();
        }
        return Chain(std::move(name), std::move(value));
    }

    int GetCount() const { return m_count; }

    void Clear() {
        m_list.clear();
        for (auto& bucket : m_buckets) {
            while (bucket) bucket = std::move(bucket->next);  // no recursion over long chains
        }
        m_buckets.clear();
        m_count = 0;
    }

    // Replaces the content by copies of the other table's values, made by clone(const T&), keeping
    // the list's order and every chain's.
    template <class Clone>
    void CopyFrom(const CNameTable& other, Clone clone) {
        Clear();
        m_count = other.m_count;
        if (other.m_buckets.empty()) {
            if (other.m_list.empty()) return;
            m_list.reserve(ListLimit);
            for (const SEntry& entry : other.m_list) m_list.push_back(SEntry{entry.name, clone(*entry.value)});
            return;
        }
        m_buckets.resize(BucketCount);
        for (uint32_t i = 0; i < BucketCount; ++i) {
            std::unique_ptr<SNode>* tail = &m_buckets[i];
            for (const SNode* node = other.m_buckets[i].get(); node; node = node->next.get()) {
                *tail = std::make_unique<SNode>(SNode{node->name, clone(*node->value), nullptr});
                tail = &(*tail)->next;
            }
        }
    }

private:
    struct SEntry {
        std::string name;
        std::unique_ptr<T> value;
    };
    struct SNode {
        std::string name;
        std::unique_ptr<T> value;
        std::unique_ptr<SNode> next;
    };
    T& Chain(std::string name, std::unique_ptr<T> value) {
        std::unique_ptr<SNode>& head = m_buckets[HashName(name) % BucketCount];
        head = std::make_unique<SNode>(SNode{std::move(name), std::move(value), std::move(head)});
        return *head->value;
    }
    std::vector<SEntry> m_list;
    std::vector<std::unique_ptr<SNode>> m_buckets;
    int m_count = 0;
};
