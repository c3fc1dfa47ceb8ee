// Changes of a country as a whole: its monthly step and the values that messages about it show.
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "gamestate/gamestate.h"
#include "map/revoltmanager.h"
#include "message/messagehandler.h"

void CCountry::MonthlyUpdate() {
    CRevoltManager::GetInstance().CheckRevolts(*this);
}

std::vector<CTextParameter> CCountry::GetMessageValues() const {
    const CMonarch& monarch = GetMonarch();
    return {{"MONARCHNAME", monarch.GetMonarchName()},
            {"COUNTRY", GetName()},
            {"MONARCHTITLE", LocalizeKey(OSTREL_TEXT_SOURCE, "MY") + " " +
                                 GetGovernment().GetRulerTitle(monarch.IsFemale())}};
}
