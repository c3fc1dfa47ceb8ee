// The type base: names, inheritance along the parents, orientation and format, localised texts, and
// the tables of types.
#include "gui/guitype.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>

#include "gui/gui.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "text/localisedtext.h"

// Turns the keys and texts of type blocks into values and completes the types by inheritance.
// Attributes are reached by keyword through FindAttribute, whose variant of pointers lets one walk
// copy texts, points and numbers without knowing the concrete class. A table owns its types and
// maps names to them; ResolveAll clears the inheritance flags and then resolves each mapped type.
// The types must be in the table before that, since parents are looked up by name.
int32_t ParseOrientation(const std::string& text) {
    // The index is the result, so the order must match EOrientation: "CENTER_UP" is found at index
    // 5, which is ORIENTATION_CENTER_UP.
    static const char* const names[] = {"UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT",
                                        "CENTER",     "CENTER_UP",   "CENTER_DOWN"};
    for (int32_t number = 0; number < 7; ++number) {
        if (text == names[number]) return number;
    }
    return ORIENTATION_UPPER_LEFT;
}

int32_t GuiKeyKind(CReader& reader, int32_t kind) {
    if (kind != TOKEN_NUMBER) return kind;
    const int32_t keyword = FindKeyword(reader.GetKey().GetText());
    return keyword > 0 ? keyword : kind;
}

void ReadFormat(CReader& reader, int32_t& format) {
    const CToken& value = reader.GetValue();
    if (value.IsKind(KEYWORD_LEFT)) format = FORMAT_LEFT;
    else if (value.IsKind(KEYWORD_RIGHT)) format = FORMAT_RIGHT;
    else if (value.IsKind(KEYWORD_CENTRE)) format = FORMAT_CENTRE;
    else reader.SkipValue();
}

void CGuiType::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else reader.SkipValue();
}

// Integers and 3D points reach the last branch and count as set, so a class that wants them
// inherited has to override this. A point of (12, 0) counts as unset and gives way to the
// parent's.
bool CGuiType::IsAttributeSet(int32_t keyword) const {
    return std::visit(
        [](auto storage) {
            using T = std::remove_pointer_t<decltype(storage)>;
            // Counting a missing attribute as set keeps it from holding the type incomplete, which
            // would prolong the walk for nothing.
            if constexpr (std::is_same_v<decltype(storage), std::monostate>) return true;
            else if constexpr (std::is_same_v<T, std::string>) return !storage->empty();
            else if constexpr (std::is_same_v<T, SPoint>) return storage->x != 0 && storage->y != 0;
            else if constexpr (std::is_same_v<T, float>) return *storage != 0.0f;
            else return true;
        },
        FindAttribute(keyword));
}

TGuiAttribute CGuiType::GetAttribute(int32_t keyword) const {
    return std::visit(
        [](auto storage) -> TGuiAttribute {
            if constexpr (std::is_same_v<decltype(storage), std::monostate>) return {};
            else return *storage;
        },
        FindAttribute(keyword));
}

void CGuiType::SetAttribute(int32_t keyword, const TGuiAttribute& value) {
    std::visit(
        [&value](auto storage) {
            if constexpr (!std::is_same_v<decltype(storage), std::monostate>) {
                using T = std::remove_pointer_t<decltype(storage)>;
                // get_if gives null for a value of another form, and for the empty value of an
                // ancestor without the attribute, so the storage keeps what it had.
                if (const T* given = std::get_if<T>(&value)) *storage = *given;
            }
        },
        FindAttribute(keyword));
}

bool CGuiType::IsIncomplete() const {
    for (int32_t keyword : m_requiredAttributes) {
        if (!IsAttributeSet(keyword)) return true;
    }
    return false;
}

CGuiType* CGuiType::FindAncestor(const TGuiTypeMap& types, const std::string& name) const {
    CGuiType* ancestor = types.Find(name);
    return ancestor != nullptr && typeid(*ancestor) == typeid(*this) ? ancestor : nullptr;
}

void CGuiType::InheritFromAncestors(const TGuiTypeMap& types) {
    if (m_inherited) return;
    // An ancestor that has walked holds all that its own chain gives, so a walk ends there. The
    // ancestors that have not walked yet walk first, from the far end of the chain: each type of a long
    // chain (or of many chains into it) walks once and mostly one step, not up to the chain's end.
    std::vector<CGuiType*> chain;
    if (IsIncomplete()) {
        // The type itself is in the set from the start, so a ring such as A to B to A ends after
        // B.
        std::unordered_set<const CGuiType*> met{this};
        std::string parent = GetParentName();
        while (!parent.empty()) {
            CGuiType* ancestor = FindAncestor(types, parent);
            if (ancestor == nullptr || ancestor->m_inherited || !met.insert(ancestor).second) break;
            chain.push_back(ancestor);
            parent = ancestor->GetParentName();
        }
    }
    // For A with parent B and B with parent C the chain is B, C: C walks first, B takes from C,
    // and A then needs only B.
    for (auto ancestor = chain.rbegin(); ancestor != chain.rend(); ++ancestor) (*ancestor)->WalkAncestors(types);
    WalkAncestors(types);
}

void CGuiType::WalkAncestors(const TGuiTypeMap& types) {
    if (m_inherited) return;
    // Set before the early returns, so a complete or parentless type also counts as walked and
    // ends the walks of its descendants.
    m_inherited = true;
    std::string parent = GetParentName();
    if (!IsIncomplete() || parent.empty()) return;
    std::unordered_set<const CGuiType*> met{this};
    while (true) {
        const CGuiType* ancestor = FindAncestor(types, parent);
        if (ancestor == nullptr || !met.insert(ancestor).second) break;
        for (int32_t keyword : m_requiredAttributes) {
            // Only unset attributes are taken, so the nearest ancestor with a value wins.
            if (!IsAttributeSet(keyword)) SetAttribute(keyword, ancestor->GetAttribute(keyword));
        }
        if (!IsIncomplete() || ancestor->m_inherited) break;
        parent = ancestor->GetParentName();
        if (parent.empty() || parent == m_name) break;
    }
    if (!IsIncomplete() || !EndsWithTooltipDefaults()) return;
    const std::pair<int32_t, const char*> defaults[] = {{KEYWORD_TOOLTIP, DefaultTooltip},
                                                        {KEYWORD_TOOLTIP_TEXT, DefaultTooltipText},
                                                        {KEYWORD_DELAYED_TOOLTIP_TEXT, DefaultDelayedTooltipText}};
    for (const auto& [keyword, text] : defaults) {
        if (std::find(m_requiredAttributes.begin(), m_requiredAttributes.end(), keyword) == m_requiredAttributes.end())
            continue;
        if (!IsAttributeSet(keyword)) SetAttribute(keyword, std::string(text));
    }
}

std::string CGuiType::Localise(const SSourceLocation& requester, const std::string& key, const CGui* gui,
                               bool lookUpEmpty) const {
    if (key.empty() && !lookUpEmpty) return key;
    const SGrammar parameters = gui != nullptr ? gui->GetTextParameters() : SGrammar{0, 0, 0, 1};
    std::string text = GetTextDatabase().GetText(requester, key).Format(parameters);
    return text == "*" ? std::string() : text;
}

void CNestedGuiTypes::ReadInto(CReader& reader, std::unique_ptr<CGuiType> type) {
    // When the block is not read, the type is destroyed here and nothing enters the table.
    if (!reader.ReadBlock(*type)) return;
    Add(std::move(type));
}

void CNestedGuiTypes::Add(std::unique_ptr<CGuiType> type) {
    // The map keeps a plain pointer, so the name and address are taken before the move; m_owned
    // keeps the type alive even when a later one hides it.
    m_map.Insert(type->GetName(), type.get());
    m_owned.push_back(std::move(type));
}

void CNestedGuiTypes::BeginBatch() {
    m_batchStart = m_owned.size();
    m_map.BeginBatch();
}

void CNestedGuiTypes::EndBatch() {
    m_map.EndBatch();
    // Every name is in the table now, so storing again changes values only, not the table's shape.
    for (size_t i = m_batchStart; i < m_owned.size(); ++i) m_map.Insert(m_owned[i]->GetName(), m_owned[i].get());
    m_batchStart = m_owned.size();
}

void CNestedGuiTypes::ResolveAll() {
    // The flags are cleared before the first Resolve, because a walk stops at an ancestor whose
    // flag is set and a stale one would cut it short.
    for (const auto& type : m_owned) type->ForgetInheritance();
    m_map.ForEach([this](CGuiType* type) { type->Resolve(m_map); });
}
