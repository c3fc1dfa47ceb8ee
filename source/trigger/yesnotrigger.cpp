// Yes/no triggers.
#include "trigger/yesnotrigger.h"

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "event/eventscope.h"
#include "persist/keywordids.h"
#include "persist/token.h"
#include "text/textdatabase.h"

void CAtWarTrigger::SetValue(const CToken& value) {
    m_atWar = value.IsKind(KEYWORD_YES);
}

bool CAtWarTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetIndex() != 0 ? scope.GetCountry().GetCountry() : nullptr;
    return (country && country->IsAtWar()) == m_atWar;
}

std::string CAtWarTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_atWar != negated ? "AT_WAR" : "AT_PEACE") + "\n";
}
