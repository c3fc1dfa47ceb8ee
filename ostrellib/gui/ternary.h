// CTernary: the engine's map from names to objects, a ternary search tree over the characters of a
// key compared without regard to case. The tree stores pointers and never owns what they point to.
//
// Between BeginBatch and EndBatch insertions only collect in a list sorted by key; EndBatch inserts the
// middle entry first, then the middles of the halves and so on, which keeps the tree shallow also
// when the keys arrive sorted. The algorithm lives in CTernaryCore on untyped values; CTernary<T> is
// the thin typed face of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTernaryCore {
public:
    struct SNode {
        void* value = nullptr;    // stored under the key that ends here; null where none ends
        char character = 0;       // the key character as written in the key that made the node
        SNode* lower = nullptr;   // characters below this one at the same position
        SNode* higher = nullptr;  // characters above this one at the same position
        SNode* equal = nullptr;   // the next key position, after this character matched
    };

    CTernaryCore() = default;
    virtual ~CTernaryCore();
    CTernaryCore(const CTernaryCore&) = delete;
    CTernaryCore& operator=(const CTernaryCore&) = delete;

    virtual void BeginBatch() { m_batchMode = true; }
    virtual void EndBatch();
    // Frees every node and pending entry and resets the insert count; stored objects are untouched.
    virtual void Clear();

    bool IsBatchMode() const { return m_batchMode; }
    int32_t GetInsertCount() const { return m_insertCount; }
    const SNode* GetRoot() const { return m_root; }
    // Visits the stored values in ascending order of their keys, case ignored.
    void Walk(void (*visit)(void* value, void* context), void* context) const;

protected:
    void* FindValue(const char* key) const;
    // Stores the value at once, or in batch mode adds it to the pending list. An empty key is ignored.
    void InsertValue(const char* key, void* value);
    virtual void FreeNode(SNode* node);

private:
    struct SPending {
        void* value;
        std::string key;
        bool inserted;
    };
    void InsertIntoTree(const char* key, void* value);

    SNode* m_root = nullptr;
    bool m_batchMode = false;
    int32_t m_insertCount = 0;
    std::vector<SPending> m_pending;  // ascending key order, byte by byte with case significant
};

// The typed map; the second parameter only tells instances of one pointer type apart.
template <class T, int Variant = 0>
class CTernary : public CTernaryCore {
    static_assert(sizeof(T) == sizeof(void*), "CTernary stores pointers");

public:
    virtual T Find(const std::string& key) const { return Find(key.c_str()); }
    virtual T Find(const char* key) const { return static_cast<T>(FindValue(key)); }
    virtual void Insert(const std::string& key, T value) {
        InsertValue(key.c_str(), const_cast<void*>(static_cast<const void*>(value)));
    }

    // Calls visit(value) for every stored value in ascending key order.
    template <class F>
    void ForEach(F visit) const {
        Walk([](void* value, void* context) { (*static_cast<F*>(context))(static_cast<T>(value)); },
             &visit);
    }
};
