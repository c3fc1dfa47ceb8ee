// The engine's name hash and the chained table of 511 buckets built on it. The text database, the
// parameters of a localised text and the definition databases key their tables by name this way:
// h = (h + c) * 61 modulo 2^32 over the name's bytes taken as signed, bucket h mod 511, and a new node
// goes to the head of its bucket's chain, so the entry added last under a name is the one found.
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

// Owns its values. The buckets are allocated with the first node, so an empty table costs nothing.
template <class T>
class CNameTable {
public:
    static constexpr uint32_t BucketCount = 511;

    CNameTable() = default;
    CNameTable(CNameTable&&) noexcept = default;
    CNameTable& operator=(CNameTable&&) noexcept = default;
    ~CNameTable() { Clear(); }

    // The value added last under the name; null when there is none.
    T* Find(std::string_view name) const {
        if (m_buckets.empty()) return nullptr;
        for (const SNode* node = m_buckets[HashName(name) % BucketCount].get(); node; node = node->next.get()) {
            if (node->name == name) return node->value.get();
        }
        return nullptr;
    }

    // Adds at the head of the name's chain, without looking for an earlier value of the same name.
    T& Add(std::string name, std::unique_ptr<T> value) {
        if (m_buckets.empty()) m_buckets.resize(BucketCount);
        std::unique_ptr<SNode>& head = m_buckets[HashName(name) % BucketCount];
        head = std::make_unique<SNode>(SNode{std::move(name), std::move(value), std::move(head)});
        ++m_count;
        return *head->value;
    }

    int GetCount() const { return m_count; }

    void Clear() {
        for (auto& bucket : m_buckets) {
            while (bucket) bucket = std::move(bucket->next);  // no recursion over long chains
        }
        m_buckets.clear();
        m_count = 0;
    }

    // Replaces the content by copies of the other table's values, made by clone(const T&), keeping
    // every chain in its order.
    template <class Clone>
    void CopyFrom(const CNameTable& other, Clone clone) {
        Clear();
        if (other.m_buckets.empty()) return;
        m_buckets.resize(BucketCount);
        for (uint32_t i = 0; i < BucketCount; ++i) {
            std::unique_ptr<SNode>* tail = &m_buckets[i];
            for (const SNode* node = other.m_buckets[i].get(); node; node = node->next.get()) {
                *tail = std::make_unique<SNode>(SNode{node->name, clone(*node->value), nullptr});
                tail = &(*tail)->next;
            }
        }
        m_count = other.m_count;
    }

private:
    struct SNode {
        std::string name;
        std::unique_ptr<T> value;
        std::unique_ptr<SNode> next;
    };
    std::vector<std::unique_ptr<SNode>> m_buckets;
    int m_count = 0;
};
