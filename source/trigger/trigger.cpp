// The root trigger and the conditions it reads.
#include "trigger/trigger.h"

#include <algorithm>

#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "event/eventscope.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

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
    CPersistent::HandleToken(reader, kind);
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
