// Value triggers.
#include "trigger/valuetrigger.h"

#include "country/country.h"
#include "definitions/settings.h"
#include "event/eventscope.h"
#include "persist/token.h"
#include "text/textdatabase.h"

void CStabilityTrigger::SetValue(const CToken& value) {
    value.ScanInt(m_steps);
}

bool CStabilityTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetIndex() != 0 ? scope.GetCountry().GetCountry() : nullptr;
    if (!country) return false;
    CFixedPoint stability;
    country->GetStability(stability);
    return int64_t{stability.GetRaw()} >= int64_t{m_steps} * 1000;
}

std::string CStabilityTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    CLocalizedText text =
        GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, negated ? "STABILITY_BELOW" : "STABILITY_AT_LEAST");
    text.AddStringParameter("VALUE", std::to_string(m_steps));
    return text.Format(CSettings::GetInstance().GetTextParameters()) + "\n";
}
