// The effect list and its reader.
#include "event/effect.h"

#include "persist/reader.h"
#include "persist/token.h"

CEffect::~CEffect() = default;

void CEffect::Execute(CEventScope& scope) const {
    for (const auto& child : m_children) child->Execute(scope);
}

void CEffect::HandleToken(CReader& reader, int32_t kind) {
    const bool block = reader.GetValue().IsKind(TOKEN_OPEN_BRACE);
    if (block && m_depth >= MaxDepth) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    auto child = std::make_unique<CEffect>();
    child->m_depth = m_depth + 1;
    child->m_kind = kind;
    child->m_value = reader.GetValue().GetText();
    if (block) reader.ReadBlock(*child);
    m_children.push_back(std::move(child));
}
