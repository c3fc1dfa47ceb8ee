// The root trigger and the conditions it reads.
#include "trigger/trigger.h"

#include <algorithm>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "event/eventscope.h"
#include "persist/keywordids.h"
#include "definitions/settings.h"
#include "persist/reader.h"
#include "text/textdatabase.h"

CTrigger::~CTrigger() = default;

void CTrigger::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_TAG) {
        // A block or a missing value is no code: recorded as malformed and passed over.
        if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE) || reader.GetValue().IsKind(TOKEN_NONE)) {
            reader.ReportMalformed();
            reader.SkipValue();
            return;
        }
        std::string code;
        if (reader.ReadString(code)) m_children.push_back(std::make_unique<CTagTrigger>(code));
        return;
    }
    switch (kind) {
        case KEYWORD_NOT:
            ReadNested(reader, std::make_unique<CNotTrigger>());
            return;
        case KEYWORD_OR:
            ReadNested(reader, std::make_unique<COrTrigger>());
            return;
        case KEYWORD_STABILITY: {
            int32_t steps = 0;
            if (reader.ReadInt(steps)) m_children.push_back(std::make_unique<CStabilityTrigger>(steps));
            return;
        }
        case KEYWORD_WAR: {
            bool atWar = false;
            if (reader.ReadBool(atWar)) m_children.push_back(std::make_unique<CWarTrigger>(atWar));
            return;
        }
        default:
            CPersistent::HandleToken(reader, kind);
    }
}

void CTrigger::ReadNested(CReader& reader, std::unique_ptr<CTrigger> child) {
    if (m_depth >= MaxDepth) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    child->m_depth = m_depth + 1;
    if (reader.ReadBlock(*child)) m_children.push_back(std::move(child));
}

bool CTrigger::EvaluateAny(const CEventScope& scope) const {
    for (const auto& child : m_children)
        if (child->Evaluate(scope)) return true;
    return false;
}

bool CTrigger::EvaluateAll(const CEventScope& scope) const {
    for (const auto& child : m_children)
        if (!child->Evaluate(scope)) return false;
    return true;
}

std::string CTrigger::Describe(const CEventScope&, bool, int32_t) const {
    return std::string();
}

std::string CTrigger::DescribeChildren(const CEventScope& scope, bool negated, int32_t indent) const {
    std::string text;
    for (const auto& child : m_children) {
        const std::string line = child->Describe(scope, negated, indent);
        if (!line.empty()) {
            text += std::string(static_cast<size_t>(std::max(indent, 0)) * 3, ' ');
            text += child->Evaluate(scope) != negated ? "(\xA7G*\xA7W)" : "(\xA7R*\xA7W)";
            text += line;
        }
        text += child->DescribeChildren(scope, negated, indent);
    }
    return text;
}

std::string CTagTrigger::Describe(const CEventScope&, bool negated, int32_t) const {
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(m_code);
    return LocalizeKey(OSTREL_TEXT_SOURCE, negated ? "IS_NOT" : "IS") + tag.GetName() + "\n";
}

bool CTagTrigger::Evaluate(const CEventScope& scope) const {
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(m_code);
    return tag.IsValid() && tag == scope.GetCountry();
}

std::string COrTrigger::Describe(const CEventScope&, bool negated, int32_t) const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, negated ? "NOR_TEXT" : "OR_TEXT") + "\n";
}

namespace {

const CCountry* CountryOf(const CEventScope& scope) {
    return scope.GetCountry().GetIndex() != 0 ? scope.GetCountry().GetCountry() : nullptr;
}

}  // namespace

bool CStabilityTrigger::Evaluate(const CEventScope& scope) const {
    const CCountry* country = CountryOf(scope);
    if (!country) return false;
    CFixedPoint stability;
    country->GetStability(stability);
    return int64_t{stability.GetRaw()} >= int64_t{m_steps} * 1000;
}

std::string CStabilityTrigger::Describe(const CEventScope&, bool negated, int32_t) const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, negated ? "STABILITY_BELOW" : "STABILITY_AT_LEAST");
    text.AddStringParameter("VALUE", std::to_string(m_steps));
    return text.Format(CSettings::GetInstance().GetTextParameters()) + "\n";
}

bool CWarTrigger::Evaluate(const CEventScope& scope) const {
    const CCountry* country = CountryOf(scope);
    return (country && country->IsAtWar()) == m_atWar;
}

std::string CWarTrigger::Describe(const CEventScope&, bool negated, int32_t) const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_atWar != negated ? "AT_WAR" : "AT_PEACE") + "\n";
}
