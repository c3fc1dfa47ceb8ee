// Who plays which country once a game runs: the computer players made at the AI start or for a single
// country, human controllers whose human is gone, the start-of-game consistency check, the exchange
// of two countries' identities (the change-of-tag effect) and the revolution target.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/aisubscriber.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/loan.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/papacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/trademanagement.h"
#include "map/province.h"
#include "net/session.h"
#include "random/random.h"

namespace {

bool IsAuthority(CZAMIdler* idler) {
    const CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

bool IsSpecial(const CCountryTag& tag) {
    return tag.IsEveryonesEnemy();
}

// The database's own entry of a country's religion; none for the null religion.
CReligion* FindReligion(const CReligion& religion) {
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    const int32_t index = religion.GetIndex();
    if (!religion.IsValid() || index < 0 || index >= religions.GetReligionCount()) return nullptr;
    return &religions.GetReligion(index);
}

}  // namespace

void CCurrentGameState::MakeComputerPlayer(const CCountryTag& tag) {
    auto player = std::make_unique<CCountryAI>(tag);
    if (CCountry* country = GetCountry(tag)) country->SetAI(player.get());
    // In country order, whenever a player comes (a human leaving, a change of tag): the order a loaded
    // game makes them in at its start, so that the day's thinks, their commands and their draws from
    // the computer players' one generator come in the same order after a load as in straight play.
    const auto at = std::find_if(m_computerPlayers.begin(), m_computerPlayers.end(), [&tag](const auto& other) {
        return other->GetTag().GetIndex() > tag.GetIndex();
    });
    m_computerPlayers.insert(at, std::move(player));
}

bool CCurrentGameState::HasComputerPlayer(const CCountryTag& tag) const {
    return std::any_of(m_computerPlayers.begin(), m_computerPlayers.end(),
                       [&tag](const auto& player) { return player->GetTag().GetIndex() == tag.GetIndex(); });
}

void CCurrentGameState::StartAI() {
    if (!IsAuthority(m_idler)) return;
    LOG(LOG_AI) << "Starting AI" << std::endl;
    SetRandomScopeFlag(true);
    for (size_t index = 0; index < m_controllers.size(); ++index) {
        CCountry* country = m_countries[index];
        if (!country) continue;
        if (m_controllers[index] != CONTROLLER_COMPUTER) {
            LOG(LOG_AI) << "Human takes control or " << country->GetName() << std::endl;
            continue;
        }
        // A country the computer already plays keeps its player.
        if (!HasComputerPlayer(country->GetTag())) MakeComputerPlayer(country->GetTag());
        LOG(LOG_AI) << "AI takes control or " << country->GetName() << std::endl;
    }
    // The computer players learn of the wars already being fought: every attacker against every defender.
    for (const auto& war : m_wars)
        for (const CCountryTag& attacker : war->GetAttackers())
            for (const CCountryTag& defender : war->GetDefenders())
                CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_ADDED, attacker, defender);
    SetRandomScopeFlag(false);
}

void CCurrentGameState::SetCountryToAI(const CCountryTag& tag) {
    const int32_t index = tag.GetIndex();
    if (index < 0 || index >= static_cast<int32_t>(m_controllers.size())) return;
    m_controllers[static_cast<size_t>(index)] = CONTROLLER_COMPUTER;
    m_controllersChanged = true;
    if (!IsAuthority(m_idler) || HasComputerPlayer(tag)) return;
    MakeComputerPlayer(tag);
    const CCountry* country = GetCountry(tag);
    LOG(LOG_AI) << "AI takes control or " << (country ? country->GetName() : tag.GetCode()) << std::endl;
}

void CCurrentGameState::CheckHumanControllers() {
    for (size_t index = 0; index < m_countries.size(); ++index) {
        const CCountry* country = m_countries[index];
        if (!country || !country->GetTag().IsValid() || m_controllers[index] == CONTROLLER_COMPUTER) continue;
        bool played = false;
        for (const SPlayerEntry& player : m_players)
            played = played || player.country.GetIndex() == static_cast<int32_t>(index);
        if (played) continue;
        m_controllers[index] = CONTROLLER_COMPUTER;
        m_controllersChanged = true;
        LOG(LOG_ERROR) << "Human controller set for " << country->GetName() << ", human does not exist. AI takes over"
                       << std::endl;
    }
}

void CCurrentGameState::CheckConsistency() {
    const std::string date = m_currentDate.ToString();
    for (int32_t id = 0; id < GetProvinceCount(); ++id) {
        const CProvince* province = GetProvince(id);
        if (!province || province->GetId() != id) continue;
        const CCountryTag& owner = province->GetOwner();
        const CCountryTag& controller = province->GetController();
        const CCountry* controllerCountry = GetCountry(controller);
        if (owner.GetIndex() != controller.GetIndex() && !(controllerCountry && controllerCountry->IsAtWarWith(owner)))
            LOG(LOG_ERROR) << date << " : Inconsistency in owner/controller for #" << id << " (" << province->GetName()
                           << " )   (Owner = " << owner.GetCode() << " ) (Controller = " << controller.GetCode()
                           << " ) when not at war." << std::endl;
        if (owner.IsValid() && m_terraIncognita && !province->IsDiscoveredBy(owner))
            LOG(LOG_ERROR) << date << " : " << id << " (" << province->GetName()
                           << " ) is not discovered by their owner " << owner.GetCode() << std::endl;
    }
    for (size_t index = 1; index < m_countries.size(); ++index) {
        const CCountry* country = m_countries[index];
        if (!country || IsSpecial(country->GetTag())) continue;
        const std::string name = country->GetName();
        if (!country->GetPrimaryCulture().IsValid())
            LOG(LOG_ERROR) << date << " " << name << " has no primary culture specified." << std::endl;
        if (!country->GetGovernment().IsValid())
            LOG(LOG_ERROR) << date << " " << name << " has no government type specified." << std::endl;
        if (!country->GetTechnologyGroup().IsValid())
            LOG(LOG_ERROR) << date << " " << name << " has no technology group specified." << std::endl;
        if (!country->GetReligion().IsValid())
            LOG(LOG_ERROR) << date << " " << name << " has no religion specified." << std::endl;
    }
    for (size_t index = 1; index < m_countries.size(); ++index) {
        CCountry* country = m_countries[index];
        if (!country || country->GetOwnedProvinces().empty()) continue;
        country->UpdateAcceptedCultures(true);
        const std::string name = country->GetName();
        if (!country->GetMonarch().IsValid()) LOG(LOG_ERROR) << date << " " << name << " lacks a ruler." << std::endl;
        for (size_t other = 1; other < m_countries.size(); ++other) {
            const CCountry* b = m_countries[other];
            if (!b || b == country) continue;
            const CDiplomacyStatus& status = country->GetRelation(b->GetTag());
            const bool atWar = country->IsAtWarWith(b->GetTag());
            const bool union_ = status.IsInUnionUnder() || status.LeadsUnionOver();
            const std::string pair = date + " " + name + " and " + b->GetName();
            if (atWar && status.IsAllied()) LOG(LOG_ERROR) << pair << " has an alliance when at WAR." << std::endl;
            if (atWar && union_) LOG(LOG_ERROR) << pair << " has a union when at WAR." << std::endl;
            else if (atWar && (status.IsVassalOf() || status.IsOverlordOf()))
                LOG(LOG_ERROR) << pair << " has a vassal-relationship when at WAR." << std::endl;
            if (union_ && !status.IsAllied())
                LOG(LOG_ERROR) << pair << " is set to be in a union, but lacks a military alliance." << std::endl;
        }
    }
}

void CCurrentGameState::ChangeTag(const CCountryTag& oldTag, const CCountryTag& newTag) {
    const int32_t oldIndex = oldTag.GetIndex();
    const int32_t newIndex = newTag.GetIndex();
    const int32_t count = static_cast<int32_t>(m_countries.size());
    // The rebels, natives and pirates own no land (a province refuses them as owners): a country
    // never takes or gives up their identity.
    if (oldIndex <= 0 || newIndex <= 0 || oldIndex >= count || newIndex >= count || oldIndex == newIndex ||
        oldTag.IsEveryonesEnemy() || newTag.IsEveryonesEnemy()) {
        LOG(LOG_ERROR) << "No change of tag from " << oldTag.GetCode() << " to " << newTag.GetCode() << std::endl;
        return;
    }
    const bool oldIsPlayer = m_playerTag.GetIndex() == oldIndex;
    // The human of this machine follows through the set-controller command of the session (posted
    // here for the new tag once the session's commands exist).
    CCountry* formerOld = m_countries[static_cast<size_t>(oldIndex)];
    CCountry* formerNew = m_countries[static_cast<size_t>(newIndex)];
    // The computer players follow the tags while the two countries' units change them: their agents
    // let those units go, and the king of each tag takes its country's units again.
    for (CCountry* country : {formerOld, formerNew})
        if (country)
            for (const auto& unit : country->GetUnits()) AIForgetUnit(*unit);
    CCountryDatabase::GetInstance().SwapCountries(oldIndex, newIndex);
    std::swap(m_countries[static_cast<size_t>(oldIndex)], m_countries[static_cast<size_t>(newIndex)]);

    // Every country's standing towards old passes to new, and every loan lent by old.
    for (CCountry* country : m_countries) {
        if (!country) continue;
        // A status is looked up anew each time: a lookup may grow the country's table.
        CDiplomacyStatus moved = country->GetRelation(oldTag);
        moved.SetTag(newTag);
        country->GetRelation(newTag) = moved;
        country->GetRelation(oldTag).Reset();
        for (const auto& loan : country->GetLoans())
            if (loan->GetLender().GetIndex() == oldIndex) loan->SetLender(newTag);
    }
    for (const auto& relation : m_diplomacy->GetRelations()) {
        if (relation->GetFirst().GetIndex() == oldIndex) relation->SetFirst(newTag);
        if (relation->GetSecond().GetIndex() == oldIndex) relation->SetSecond(newTag);
    }
    formerOld->ExchangeNamesAndColours(*formerNew);
    // The statuses have moved to the new tag with their wars.
    for (const auto& war : m_wars) war->ReplaceTag(oldTag, newTag);
    // In every centre of trade the two merchant records exchange their merchants and priorities, and
    // old's merchants under way go to new.
    for (const auto& centre : m_tradeManagement->GetCentersOfTrade()) {
        CCoTMerchant* fromOld = centre->GetMerchant(oldIndex);
        CCoTMerchant* toNew = centre->GetMerchant(newIndex);
        if (!fromOld || !toNew) continue;
        const int32_t level = toNew->GetLevel();
        const int32_t priority = toNew->GetPriority();
        toNew->SetLevel(fromOld->GetLevel());
        toNew->SetPriority(fromOld->GetPriority());
        fromOld->SetLevel(level);
        fromOld->SetPriority(priority);
        for (auto* node = fromOld->GetEnroute().GetHead(); node; node = node->next)
            if (!node->removed) toNew->GetEnroute().AddTail(std::move(node->value));
        fromOld->ClearEnroute();
    }
    CEmpire& empire = *m_empire;
    if (empire.IsElector(oldIndex)) {
        empire.RemoveElector(oldTag, false);
        empire.AddElector(newTag, false);
    }
    if (empire.GetEmperor().GetIndex() == oldIndex) empire.SetEmperor(newTag, false);
    if (CReligion* religion = FindReligion(formerOld->GetReligion());
        religion && religion->GetDefender().GetIndex() == oldIndex)
        religion->SetDefender(newTag);

    formerOld->TransferToTag(newTag);
    formerNew->TransferToTag(oldTag);
    // The computer players stay with the tags: each country answers to the one of the tag it now has.
    CCountryAI* formerOldAI = formerOld->GetAI();
    formerOld->SetAI(formerNew->GetAI());
    formerNew->SetAI(formerOldAI);
    // The statuses of war moved with the tags: every country at war with either of the two names its
    // enemies anew, and so do the two.
    for (CCountry* country : m_countries) {
        if (!country) continue;
        const std::vector<CCountryTag>& enemies = country->GetEnemies();
        const bool named = std::any_of(enemies.begin(), enemies.end(), [oldIndex, newIndex](const CCountryTag& tag) {
            return tag.GetIndex() == oldIndex || tag.GetIndex() == newIndex;
        });
        if (named || country == formerOld || country == formerNew) country->UpdateWarStatus(false);
    }
    // Each computer player holds the provinces of the country it now plays.
    for (CCountry* country : {formerOld, formerNew})
        if (CCountryAI* player = country->GetAI()) player->GetKing().RetakeProvinces();
    // Once each country answers to its new tag, the curia can be decided again.
    GetPapacy().HandOverCardinals(oldTag, newTag);
    for (CCountry* country : {formerOld, formerNew}) {
        for (int32_t id : std::vector<int32_t>(country->GetCoreProvinces()))
            if (CProvince* province = GetProvince(id)) province->RemoveCore(oldTag, true);
    }
    for (int32_t id : formerOld->GetOwnedProvinces()) {
        CProvince* province = GetProvince(id);
        if (province && province->GetCores().empty()) province->AddCore(newTag, true);
    }

    if (m_controllers[static_cast<size_t>(oldIndex)] == CONTROLLER_COMPUTER) return;
    if (oldIsPlayer) m_playerTag = newTag;
    if (!IsAuthority(m_idler)) return;
    // The computer player of new now stands for the country registered under old.
    const auto at = std::find_if(m_computerPlayers.begin(), m_computerPlayers.end(),
                                 [newIndex](const auto& player) { return player->GetTag().GetIndex() == newIndex; });
    if (at == m_computerPlayers.end()) return;
    if (formerOld->GetAI() == at->get()) formerOld->SetAI(nullptr);
    m_aiThinkQueue.Remove(m_aiThinkQueue.FindNode(at->get()));
    m_computerPlayers.erase(at);
    // A human who took old from the computer during play left its computer player in place, which now
    // plays the country under old (the exchange above handed it over): it stays the only one.
    if (!HasComputerPlayer(oldTag)) MakeComputerPlayer(oldTag);
}

void CCurrentGameState::SetRevolutionTarget(const CCountryTag& tag, bool record) {
    m_revolutionTarget = tag;
    CCountry* country = tag.GetCountry();
    if (!country) return;
    if (record) country->AddHistoryEntry(std::make_unique<CRevolutionTargetChange>(*country), GetCurrentDate());
    // A country in revolution defends no faith.
    if (CReligion* religion = FindReligion(country->GetReligion());
        religion && religion->GetDefender().GetIndex() == tag.GetIndex())
        religion->SetDefender(CCountryTag());
}
