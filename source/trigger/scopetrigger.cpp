// Scope blocks and the two neighbour blocks.
#include "trigger/scopetrigger.h"

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "persist/keywordids.h"
#include "text/textdatabase.h"

// Runs a block's children in a scope other than the one given, and gives the result or describes
// it for the player. CContextTrigger gets that scope from Derive; the neighbour blocks copy the
// given scope and move the copy from one neighbour to the next. The children then run through
// EvaluateAll on this local scope, so the move to another province or country leaves the caller's
// scope where it was. In descriptions the marker is worked out from the original scope, and only
// CContextTrigger hands a derived one to the children.
bool CContextTrigger::Evaluate(CEventScope& scope) const {
    CEventScope derived = m_change.Derive(scope);
    return derived.IsValid() && EvaluateAll(derived);
}

bool CContextTrigger::NodeChangesNothing() const {
    // As Derive reads the word: a tag names its country before any word is looked at.
    if (m_change.country.IsValid()) return true;
    return !m_change.token.IsKind(KEYWORD_ALLY) && !m_change.token.IsKind(KEYWORD_LOCAL_ENEMY);
}

// Empty for a tag, for a number when there is no map or province, and for a word without a case;
// the header line is then just " {".
std::string CContextTrigger::GetScopeName() const {
    if (m_change.country.IsValid()) return std::string();
    const char* key = nullptr;
    switch (m_change.token.GetKind()) {
        case TOKEN_NUMBER: {
            // A number that names no province is logged by the map, which answers with province 0.
            const CMap* map = GetMap();
            const CProvince* province = map ? map->GetProvince(m_change.province) : nullptr;
            return province ? province->GetName() : std::string();
        }
        case KEYWORD_OWNER: key = "TRIGGER_OWNER"; break;
        case KEYWORD_CONTROLLER: key = "TRIGGER_CONTROLLER"; break;
        case KEYWORD_EMPEROR: key = "TRIGGER_EMPEROR"; break;
        case KEYWORD_FROM: key = "TRIGGER_FROM"; break;
        case KEYWORD_ALLY: key = "TRIGGER_ALLY"; break;
        case KEYWORD_THIS: key = "TRIGGER_THIS"; break;
        case KEYWORD_CAPITAL_SCOPE: key = "TRIGGER_CAPITAL"; break;
        case KEYWORD_SEA_ZONE: key = "TRIGGER_SEA_ZONE"; break;
        case KEYWORD_LOCAL_ENEMY: key = "TRIGGER_LOCAL_ENEMY"; break;
        case KEYWORD_REVOLUTION_TARGET: key = "TRIGGER_REVOLUTION_TARGET"; break;
        case KEYWORD_OVERLORD: key = "TRIGGER_OVERLORD"; break;
        default: return std::string();
    }
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

std::string CContextTrigger::DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const {
    // This scope serves the children only. DescribeBlock gets the original for the marker, because
    // its Evaluate derives again by itself.
    CEventScope derived = m_change.Derive(scope);
    return DescribeBlock(scope, negated, indent, GetScopeName() + " {", derived, "OR_TRIGGER_ENDS");
}

bool CAnyNeighborProvinceTrigger::Evaluate(CEventScope& scope) const {
    const CMap* map = GetMap();
    const CProvince* province = map ? map->GetProvince(scope.GetProvinceId()) : nullptr;
    if (!province) return false;
    CEventScope neighbour(scope);
    const CProvinceTemplate& provinceTemplate = province->GetTemplate();
    for (int32_t i = 0; i < provinceTemplate.GetNeighbourCount(); ++i) {
        const CProvince* next = map->GetProvince(provinceTemplate.GetNeighbour(i));
        // Sea zones and land without owner.
        if (!next || !next->GetOwner().IsValid()) continue;
        neighbour.SetProvinceId(next->GetId());
        // One neighbour has to meet all the children: if the first child holds only in province A
        // and the second only in province B, the block fails. An empty block holds as soon as
        // there is one owned neighbour.
        if (EvaluateAll(neighbour)) return true;
    }
    return false;
}

std::string CAnyNeighborProvinceTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, negated ? "HAVE_NO_OWNED_NEIGHBORING_PROVINCE"
                                                   : "HAVE_AT_LEST_ONE_OWNED_NEIGHBORING_PROVINCE") +
           "\n";
}

bool CAnyNeighborCountryTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    // A scope without a country has no neighbours to try, so the block fails even when it is
    // empty.
    if (!country) return false;
    CEventScope neighbour(scope);
    for (const CCountryTag& tag : country->GetNeighbours()) {
        neighbour.SetCountry(tag);
        if (EvaluateAll(neighbour)) return true;
    }
    return false;
}

std::string CAnyNeighborCountryTrigger::DescribeChildren(CEventScope& scope, bool negated, int32_t indent) const {
    return DescribeBlock(scope, negated, indent, LocalizeKey(OSTREL_TEXT_SOURCE, "NEIGHBOR_COUNTRY_STARTS"), scope,
                         "NEIGHBOR_COUNTRY_ENDS");
}
