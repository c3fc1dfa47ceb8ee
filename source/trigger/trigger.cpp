// The root trigger and the conditions it reads.
#include "trigger/trigger.h"

#include "country/countrydatabase.h"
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

bool CTagTrigger::Evaluate(const CEventScope& scope) const {
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(m_code);
    return tag.IsValid() && tag == scope.GetCountry();
}
