// The type base: names, inheritance along the parents, orientation and format, localised texts, and
// the tables of types.
#include "gui/guitype.h"

#include "gui/gui.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "text/localisedtext.h"

int32_t ParseOrientation(const std::string& text) {
    static const char* const names[] = {"UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT",
                                        "CENTER",     "CENTER_UP",   "CENTER_DOWN"};
    for (int32_t number = 0; number < 7; ++number) {
        if (text == names[number]) return number;
    }
    return ORIENTATION_UPPER_LEFT;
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

void CGuiType::InheritFromAncestors(const TGuiTypeMap& types) {
    if (!IsIncomplete()) return;
    std::string parent = GetInheritanceParent();
    if (parent.empty()) return;
    std::set<const CGuiType*> visited{this};
    while (IsIncomplete() && !parent.empty() && parent != m_name) {
        const CGuiType* ancestor = types.Find(parent);
        if (ancestor == nullptr || !visited.insert(ancestor).second || !TakeUnsetFrom(*ancestor)) break;
        parent = ancestor->GetInheritanceParent();
    }
    FillDefaults();
}

std::string CGuiType::Localise(const SSourceLocation& requester, const std::string& key) const {
    if (key.empty()) return key;
    const SGrammar parameters = m_gui != nullptr ? m_gui->GetTextParameters() : SGrammar{0, 0, 0, 1};
    std::string text = GetTextDatabase().GetText(requester, key).Format(parameters);
    return text == "*" ? std::string() : text;
}

void CNestedGuiTypes::ReadInto(CReader& reader, std::unique_ptr<CGuiType> type) {
    if (!reader.ReadBlock(*type)) return;
    Add(std::move(type));
}

void CNestedGuiTypes::Add(std::unique_ptr<CGuiType> type) {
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
    m_map.ForEach([this](CGuiType* type) { type->Resolve(m_map); });
}
