// The ternary search tree's algorithm on untyped values.
#include "gui/ternary.h"

#include <algorithm>
#include <cstring>

namespace {

// Case-insensitive character difference: both characters as signed 8-bit values, lower-cased as the C
// locale does (only A to Z change).
int CompareChars(char keyChar, char nodeChar) {
    auto lower = [](char c) -> int {
        const auto value = static_cast<signed char>(c);
        return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
    };
    return lower(keyChar) - lower(nodeChar);
}

}  // namespace

CTernaryCore::~CTernaryCore() {
    FreeNode(m_root);
}

void* CTernaryCore::FindValue(const char* key) const {
    if (key == nullptr || *key == '\0') return nullptr;
    const SNode* node = m_root;
    while (node != nullptr) {
        const int d = CompareChars(*key, node->character);
        if (d == 0) {
            if (*++key == '\0') return node->value;
            node = node->equal;
        } else {
            node = d > 0 ? node->higher : node->lower;
        }
    }
    return nullptr;
}

void CTernaryCore::InsertValue(const char* key, void* value) {
    if (key == nullptr || *key == '\0') return;
    if (m_batchMode)
        m_pending.push_back({value, key, false});
    else
        InsertIntoTree(key, value);
}

void CTernaryCore::InsertIntoTree(const char* key, void* value) {
    SNode** link = &m_root;
    for (;;) {
        if (*link == nullptr) {
            *link = new SNode;
            (*link)->character = *key;
        }
        SNode* node = *link;
        const int d = CompareChars(*key, node->character);
        if (d == 0) {
            if (key[1] == '\0') {
                node->value = value;
                ++m_insertCount;
                return;
            }
            ++key;
            link = &node->equal;
        } else {
            link = d > 0 ? &node->higher : &node->lower;
        }
    }
}

void CTernaryCore::EndBatch() {
    m_batchMode = false;
    // The pending list in ascending byte order; equal keys keep the order in which they came.
    std::stable_sort(m_pending.begin(), m_pending.end(), [](const SPending& a, const SPending& b) {
        return std::strcmp(a.key.c_str(), b.key.c_str()) < 0;
    });
    const int n = static_cast<int>(m_pending.size());
    int step = (n + 1) / 2;
    int start = n / 2;
    while (step > 0) {
        for (int i = start; i < n; i += step) {
            SPending& record = m_pending[static_cast<size_t>(i)];
            if (!record.inserted) InsertIntoTree(record.key.c_str(), record.value);
            record.inserted = true;
        }
        start /= 2;
        step = step > 2 ? (step + 1) / 2 : step / 2;
    }
    for (SPending& record : m_pending)
        if (!record.inserted) InsertIntoTree(record.key.c_str(), record.value);
    m_pending.clear();
    m_pending.shrink_to_fit();
}

void CTernaryCore::Clear() {
    FreeNode(m_root);
    m_root = nullptr;
    m_pending.clear();
    m_insertCount = 0;
}

void CTernaryCore::FreeNode(SNode* node) {
    // Iterative over the equal chains so that a long key cannot exhaust the stack.
    while (node != nullptr) {
        FreeNode(node->lower);
        FreeNode(node->higher);
        SNode* equal = node->equal;
        delete node;
        node = equal;
    }
}

void CTernaryCore::Walk(void (*visit)(void* value, void* context), void* context) const {
    // Lower subtree, the node's value, equal subtree, higher subtree; with a stack of our own, so that
    // long keys cannot exhaust the call stack.
    struct SFrame {
        const SNode* node;
        bool valueDone;
    };
    std::vector<SFrame> stack{{m_root, false}};
    while (!stack.empty()) {
        SFrame& frame = stack.back();
        const SNode* node = frame.node;
        if (node == nullptr) {
            stack.pop_back();
        } else if (!frame.valueDone) {
            frame.valueDone = true;
            stack.push_back({node->lower, false});
        } else {
            frame = {node->higher, false};  // the higher subtree takes this frame's place
            if (node->value != nullptr) visit(node->value, context);
            stack.push_back({node->equal, false});
        }
    }
}
