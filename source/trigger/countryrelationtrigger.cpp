// Country-relation triggers.
#include "trigger/countryrelationtrigger.h"

#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "event/eventscope.h"
#include "persist/token.h"
#include "text/textdatabase.h"

void CTagTrigger::SetValue(const CToken& value) {
    m_code = value.GetText();
}

bool CTagTrigger::Evaluate(CEventScope& scope) const {
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(m_code);
    return tag.IsValid() && tag == scope.GetCountry();
}

std::string CTagTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(m_code);
    return LocalizeKey(OSTREL_TEXT_SOURCE, negated ? "IS_NOT" : "IS") + tag.GetName() + "\n";
}
