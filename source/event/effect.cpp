// The effect tree: children in file order, running and describing them, and the target of tag-valued
// effects.
#include "event/effect.h"

#include "event/effectfactory.h"
#include "event/eventscope.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/token.h"

// Grows a tree of effects and walks it: HandleToken passes each key to EffectFactory, which
// appends a node through AddChild, and Execute and GetDescription later visit the children in the
// order appended, handing every one the same scope. The defaults here do nothing or return
// something empty, so a subclass overrides only what it needs. TakeThisOrFrom sets the flags that
// GetTargetTag tests before it asks the subclass for its own target.
CEffect::~CEffect() = default;

void CEffect::HandleToken(CReader& reader, int32_t kind) {
    EffectFactory(*this, reader, kind);
}

void CEffect::SetValue(const CToken&) {}

std::string CEffect::GetDescription(CEventScope& scope) const {
    std::string text = GetOwnDescription(scope);
    for (const auto& child : m_children) text += child->GetDescription(scope);
    return text;
}

std::string CEffect::GetOwnDescription(CEventScope&) const { return std::string(); }

void CEffect::Execute(CEventScope& scope) const {
    for (const auto& child : m_children) child->Execute(scope);
}

std::string CEffect::GetValueDescription(CEventScope&, const char*) const { return std::string(); }

const CSubUnitDefinition* CEffect::GetSubUnitDefinition(CEventScope&) const { return nullptr; }

CCountryTag CEffect::GetTargetTag(const CEventScope& scope) const {
    if (m_valueIsThis) return scope.GetCountryTag();
    if (m_valueIsFrom) {
        const CEventScope& root = scope.GetRoot();
        const CCountryTag from = root.GetFromCountryTag();
        if (from.IsValid()) return from;
        const CMap* map = GetMap();
        const CProvince* province = map ? map->GetProvince(root.GetFromProvince()) : nullptr;
        // Without a map or a province the invalid tag itself goes back, so callers must cope with
        // a tag that names no country.
        return province ? province->GetOwner() : from;
    }
    return GetTarget();
}

CEffect& CEffect::AddChild(std::unique_ptr<CEffect> child) {
    // Must precede the reading of the child's block, because the factory tests this depth before
    // it descends.
    child->m_depth = m_depth + 1;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

bool CEffect::TakeThisOrFrom(const CToken& value) {
    if (value.IsKind(KEYWORD_THIS)) m_valueIsThis = true;
    else if (value.IsKind(KEYWORD_FROM)) m_valueIsFrom = true;
    else return false;
    return true;
}
