// Changes of a country as a whole: a new ruler, the values that messages about it
// show, and the break-up after a successful revolt.
#include <memory>

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "message/messagehandler.h"
#include "random/random.h"

namespace {

// The caller id of the draws of monarchs.
constexpr int RandomMonarch = 23;
}  // namespace

void CCountry::ChangeMonarch(std::unique_ptr<CMonarch> monarch) {
    if (!monarch) {
        monarch = std::make_unique<CMonarch>();
        monarch->AssignUniqueId();
        std::string name;
        if (m_monarchNames.GetCount() > 0) {
            if (const SWeightedString* entry = m_monarchNames.PickUniform(SyncedRandom(RandomMonarch))) name = entry->text;
        }
        monarch->Generate(name, m_luck ? 2 : 0);
    }
    m_convert = false;
    SetMonarch(std::move(monarch));
}

void CCountry::ChangeMonarch(CMonarch& monarch) {
    m_convert = false;
    SetMonarch(monarch);
}

std::vector<CTextParameter> CCountry::GetMessageValues() const {
    const CMonarch& monarch = GetMonarch();
    return {{"MONARCHNAME", monarch.GetMonarchName()},
            {"COUNTRY", GetName()},
            {"MONARCHTITLE", LocalizeKey(OSTREL_TEXT_SOURCE, "MY") + " " +
                                 GetGovernment().GetRulerTitle(monarch.IsFemale())}};
}

// In order: the message; a successor unless history decides the rulers; the trade agreements cleared;
// every war left; the rebels' provinces made independent where they can (forced); the provinces held by rebels taken back and those held by another country given to
// it (the capital comes back); the provinces it holds of others returned; stability 3.000 and no war
// exhaustion; the blockades of its provinces anew.
void CCountry::BreakUp() {
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    const CProvince* capital = GetCapitalProvince();
    const char* type = player == m_tag ? "BREAKCOUNTRY"
                       : capital && capital->IsDiscoveredBy(player) ? "BREAKCOUNTRYOTHER"
                                                                     : nullptr;
    if (type) {
        std::vector<CTextParameter> parameters;
        if (const CCountry* local = player.GetCountry()) parameters = local->GetMessageValues();
        parameters.push_back({"OTHER", GetName()});
        parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), m_tag));
    }
    // Game-play setting 0 at 0: rulers are made up rather than taken from history.
    if (state.GetGamePlaySettings().GetSetting(0) == 0) ChangeMonarch(nullptr);
    for (CDiplomacyStatus& status : m_relations) status.SetTradeAgreement(nullptr);
    std::vector<CWar*> wars;
    for (CWar* war : state.GetActiveWars()) wars.push_back(war);
    for (CWar* war : wars) {
        war->RemoveAttacker(m_tag);
        war->RemoveDefender(m_tag);
    }
    CRevoltManager::GetInstance().CheckRebelIndependence(*this, true);

    const CZAMDate today = state.GetCurrentDate();
    const std::vector<int32_t> owned = m_ownedProvinces;
    for (int32_t id : owned) {
        CProvince* province = state.GetProvince(id);
        if (!province || province->GetController() == m_tag) continue;
        if (province->GetController().IsRebels() || id == m_capitalId || !province->GetController().IsValid())
            province->SetController(m_tag, today, true);
        else
            province->SetOwnerAndController(province->GetController(), today, true);
    }
    const std::vector<int32_t> controlled = m_controlledProvinces;
    for (int32_t id : controlled) {
        CProvince* province = state.GetProvince(id);
        if (province && province->GetOwner() != m_tag && province->GetOwner().IsValid())
            province->SetController(province->GetOwner(), today, true);
    }
    m_stability = CFixedPoint(3);
    m_warExhaustion = CFixedPoint();
    UpdateBlockades(m_tag);
}
