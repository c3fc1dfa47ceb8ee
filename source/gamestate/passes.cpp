// The daily, monthly and yearly passes of the game state, in their fixed order, and the game-wide
// rules that run inside them: white peace for stale wars, pirate fleets, rebel armies on the move,
// native uprisings and the deletion of the units queued during the day.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ai/aisubscriber.h"
#include "ai/airandom.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countryorders.h"
#include "diplomacy/diplomaticaction.h"
#include "definitions/advisorpool.h"
#include "definitions/building.h"
#include "definitions/definitiondatabase.h"
#include "definitions/nativetype.h"
#include "definitions/tradegoods.h"
#include "diplomacy/papacy.h"
#include "diplomacy/war.h"
#include "event/eventmanager.h"
#include "gamestate/courtcommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/provincetemplate.h"
#include "map/selectable.h"
#include "map/port.h"
#include "map/construction.h"
#include "map/province.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/mercenarypool.h"
#include "military/siegecombat.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "net/session.h"
#include "platform/workerpool.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// A war with no event for this many days ends in white peace.
constexpr int64_t STALE_WAR_DAYS = 3 * 365;
// The most men in one regiment of a native uprising, and the fewest men an uprising raises.
constexpr int32_t MEN_PER_REGIMENT = 1000;
constexpr int32_t FEWEST_NATIVES = 100;
// An uprising raises at most this many regiments, however large the factor an event file gives.
constexpr int64_t MOST_NATIVE_REGIMENTS = 100;
// The caller id of the uprising roll in the random log.
constexpr int RANDOM_NATIVE_UPRISING = 29;

// The machine holds the session's authority: it alone takes the decisions that become commands.
bool IsAuthority(CZAMIdler* idler) {
    const CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

CCountry* FindCountry(const char* code) {
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(code);
    return tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
}

bool OwnsProvinces(const CCountryTag& tag) {
    const CCountry* country = GetCurrentGameState().GetCountry(tag);
    return country && !country->GetOwnedProvinces().empty();
}

// Whether a province owned by one of the owners is controlled by one of the controllers.
bool Occupies(const std::vector<CCountryTag>& controllers, const std::vector<CCountryTag>& owners) {
    const CCurrentGameState& game = GetCurrentGameState();
    for (const CCountryTag& owner : owners) {
        const CCountry* country = game.GetCountry(owner);
        if (!country) continue;
        for (int32_t id : country->GetOwnedProvinces()) {
            const CProvince* province = game.GetProvince(id);
            if (!province || province->GetId() != id) continue;
            const int32_t controller = province->GetController().GetIndex();
            for (const CCountryTag& tag : controllers)
                if (tag.GetIndex() == controller) return true;
        }
    }
    return false;
}

// Whether the player of this machine hears of the country's part in a peace.
bool IsKnownToPlayer(const CCountryTag& tag) {
    const CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag& player = game.GetPlayerTag();
    if (player.GetIndex() == tag.GetIndex() || !game.IsTerraIncognita()) return true;
    const CCountry* country = game.GetCountry(tag);
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    return capital && capital->IsDiscoveredBy(player);
}

std::vector<std::string> NamesOf(const std::vector<CCountryTag>& tags) {
    std::vector<std::string> names;
    for (const CCountryTag& tag : tags) {
        const CCountry* country = GetCurrentGameState().GetCountry(tag);
        names.push_back(country ? country->GetName() : tag.GetCode());
    }
    return names;
}

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::any_of(tags.begin(), tags.end(), [&tag](const CCountryTag& t) { return t.GetIndex() == tag.GetIndex(); });
}

void PostWhitePeaceMessage(const std::vector<CCountryTag>& attackers, const std::vector<CCountryTag>& defenders) {
    const CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag& player = game.GetPlayerTag();
    const CCountry* playerCountry = game.GetCountry(player);
    CTextParameterList parameters = playerCountry ? playerCountry->GetMessageValues() : CTextParameterList();
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    const char* type = "WHITEPEACEWE";
    CCountryTag first;
    CCountryTag second = player;
    if (Contains(attackers, player)) {
        parameters.push_back({"COUNTRYSIDE", CCurrentGameState::JoinCountryNames(NamesOf(defenders))});
        first = defenders.front();
    } else if (Contains(defenders, player)) {
        parameters.push_back({"COUNTRYSIDE", CCurrentGameState::JoinCountryNames(NamesOf(attackers))});
        first = attackers.front();
    } else {
        type = "WHITEPEACEOTHER";
        parameters.push_back({"COUNTRYSIDE", CCurrentGameState::JoinCountryNames(NamesOf(attackers))});
        parameters.push_back({"OTHER", CCurrentGameState::JoinCountryNames(NamesOf(defenders))});
        // The first attacker's name stands in the country's place.
        const std::string name = NamesOf({attackers.front()}).front();
        auto at = std::find_if(parameters.begin(), parameters.end(),
                               [](const CTextParameter& p) { return p.key == "COUNTRY"; });
        if (at != parameters.end()) at->value = name;
        else parameters.push_back({"COUNTRY", name});
        first = attackers.front();
        second = defenders.front();
    }
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), first, 0, second));
}

// The whole men of a unit: a strength of 1.000 is a full regiment of 1000 men.
int32_t MenOf(const CUnit& unit) {
    return unit.GetTotalStrength().GetRaw();
}

// Whether some country still holds the unit: a queued unit may be gone before the day ends.
bool IsHeld(const CCurrentGameState& game, const CUnit* unit) {
    for (const CCountry* country : game.GetCountries()) {
        if (!country) continue;
        for (const auto& held : country->GetUnits())
            if (held.get() == unit) return true;
    }
    return false;
}

}  // namespace

std::string CCurrentGameState::JoinCountryNames(const std::vector<std::string>& names) {
    std::string text;
    const std::string conjunction = " " + LocalizeKey(OSTREL_TEXT_SOURCE, "AND") + " ";
    for (size_t i = 0; i < names.size(); ++i) {
        text += names[i];
        if (i + 2 < names.size()) text += " ,";
        else if (i + 2 == names.size()) text += conjunction;
    }
    return text;
}

void CCurrentGameState::DailyPass() {
    // The counts of relations changed since the last day, as a game loaded now would count them.
    RecountChangedRelations();
    // A timed modifier, war taxes or a bankruptcy that lapsed with the new date leaves the modifier.
    for (CCountry* country : m_countries)
        if (country && country->HasLapsedModifierSource()) country->RebuildForChangedSource();
    UpdateWars();
    CheckPirates();
    // Waiting advisors die daily only when they follow their death dates.
    if (m_gamePlaySettings.GetSetting(1) == 1) m_advisorManagement->CheckDeaths();
    // Under the historical options the day's advisors, monarchs and leaders come from the history.
    if (CHistoryDatabase* history = PeekHistoryDatabase()) history->ApplyHistoricalDay(m_currentDate);
    CMercenaryPool::GetInstance().Rebuild();
    UpdateCentersOfTrade();
    GetPapacy().DailyUpdate();
    // The countries there were as the walk began; each one fetched two countries ahead, what it points
    // to one ahead.
    const size_t countries = m_countries.size();
    for (size_t index = 0; index < countries && index < m_countries.size(); ++index) {
        if (index + 2 < m_countries.size() && m_countries[index + 2]) m_countries[index + 2]->PrefetchDay();
        if (index + 1 < m_countries.size() && m_countries[index + 1]) m_countries[index + 1]->PrefetchDayTargets();
        if (CCountry* country = m_countries[index]) country->DailyUpdate();
    }
    LapseLoanOffers();
    RunProvinceDays();
    m_combatManager->DailyPass(m_idler);
    if (!m_tutorial) {
        GetEventManager().DailyUpdate();
        MoveRebelArmies();
    }
    if (m_idler) m_idler->UpdateProvinceVisibility();
    if (m_tutorial) {
        AcceptTutorialOffers();
        return;
    }
    // The computer players of countries with land think before the next day can come.
    SetRandomScopeFlag(true);
    for (const auto& player : m_computerPlayers)
        if (OwnsProvinces(player->GetTag())) QueueForThink(*player);
    SetRandomScopeFlag(false);
}

void CCurrentGameState::RunProvinceDays() {
    const int32_t provinces = GetProvinceCount();
    const int64_t day = CConstruction::GetDayCount(m_currentDate);
    m_provinceDays.Begin(provinces, m_currentDate.GetTime(), day);
    // A province's day reads its constructions, which lie on the heap apart from the province and
    // from each other. The walk asks for them in steps ahead of itself, along the provinces awake as
    // it goes: the province some steps ahead, its list of constructions half as far and the
    // constructions themselves the next but one, so that each step finds in the cache what the step
    // before asked for. Only the asking reads this window: which provinces are visited is asked of
    // the watch afresh after each day, since a day may wake a province further on.
    constexpr size_t FetchAhead = 8;
    std::array<const CProvince*, FetchAhead> ahead{};
    int32_t fetchId = m_provinceDays.NextAwake(0);
    size_t fetched = 0;
    const auto fetchNext = [this, &ahead, &fetchId, &fetched, provinces] {
        const CProvince* province = fetchId < provinces ? GetProvince(fetchId) : nullptr;
        ahead[fetched++ % FetchAhead] = province;
        if (fetchId < provinces) fetchId = m_provinceDays.NextAwake(fetchId + 1);
        if (!province) return;
        // What the day reads of a province spans its first lines up to the list of constructions.
        const char* first = reinterpret_cast<const char*>(province);
        const char* last = reinterpret_cast<const char*>(&province->GetConstructions() + 1);
        for (const char* line = first; line < last; line += 64) __builtin_prefetch(line);
        __builtin_prefetch(last - 1);
    };
    for (size_t step = 0; step < FetchAhead; ++step) fetchNext();
    size_t visited = 0;
    for (int32_t id = m_provinceDays.NextAwake(0); id < provinces; id = m_provinceDays.NextAwake(id + 1), ++visited) {
        if (const CProvince* list = ahead[(visited + FetchAhead / 2) % FetchAhead];
            list && !list->GetConstructions().empty())
            __builtin_prefetch(list->GetConstructions().data());
        if (const CProvince* next = ahead[(visited + 2) % FetchAhead]) {
            for (const auto& construction : next->GetConstructions()) {
                __builtin_prefetch(construction.get());
                __builtin_prefetch(reinterpret_cast<const char*>(construction.get()) + 96);
            }
        }
        fetchNext();
        CProvince* province = GetProvince(id);
        if (!province || province->GetId() != id) continue;
        province->DailyUpdate();
        m_provinceDays.SleepUntil(id, province->GetDayQuietUntil(m_currentDate), day);
    }
}

void CCurrentGameState::AcceptTutorialOffers() {
    for (CCountry* country : m_countries) {
        if (!country || !IsAIControlled(country->GetTag())) continue;
        for (const auto& action : country->GetDiplomaticActions()) {
            if (!action->NeedsAnswer() || action->GetAnswer() != 0) continue;
            action->SetAnswer(2);
            PostCountryCommand(*country, action->MakeCommand());
        }
        country->ClearDiplomaticActions();
    }
}

void CCurrentGameState::MonthlyPass() {
    // The pass's loops shared among the worker pool's threads come with work in order between them.
    const CWorkerPool::CKeepAwake awake(CWorkerPool::Get());
    // The month's supply of each good and count of each building in the world, from every province.
    CTradeGoodsDatabase& goods = CTradeGoodsDatabase::GetInstance();
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    for (int32_t i = 0; i < goods.GetCount(); ++i) goods.GetTradeGoods(i).ResetSupply();
    for (int32_t i = 0; i < buildings.GetCount(); ++i) buildings.GetBuilding(i).ResetWorldCount();
    // The map's provinces are made with it: none comes or goes within the month.
    const int32_t provinces = GetProvinceCount();
    // Each province fetched four ahead, its slots two ahead; likewise in the provinces' walk below.
    // (Only ids of provinces are asked: the map answers any other with a log line.)
    const auto fetch = [this, provinces](int32_t id, auto ask) {
        if (id >= provinces) return;
        if (const CProvince* province = GetProvince(id)) (province->*ask)();
    };
    std::vector<int32_t> held;
    for (int32_t id = 0; id < 4; ++id) fetch(id, &CProvince::PrefetchOwnerWalk);
    for (int32_t id = 0; id < provinces; ++id) {
        fetch(id + 4, &CProvince::PrefetchOwnerWalk);
        fetch(id + 2, &CProvince::PrefetchBuildingSlots);
        const CProvince* province = GetProvince(id);
        if (!province || province->GetId() != id) continue;
        // The database's own entry of the good (the province holds it read-only).
        const int32_t good = province->GetTradeGoods().GetIndex();
        if (good >= 0 && good < goods.GetCount()) goods.GetTradeGoods(good).AddSupply(province->GetCitySizeFactor());
        // The slots that hold a valid building, counted by slot from their marks alone: a marked slot
        // holds a building other than the null one, the one building that is not valid, so neither
        // the slots nor the buildings are read.
        province->ForEachHeldSlot([&held](size_t slot) {
            if (slot >= held.size()) held.resize(slot + 1, 0);
            ++held[slot];
            return true;
        });
    }
    // HasBuilding of each building of the database in each province: the provinces whose slot of the
    // building's index holds a valid building.
    for (int32_t i = 0; i < buildings.GetCount(); ++i) {
        CBuilding& building = buildings.GetBuilding(i);
        const int32_t index = building.GetIndex();
        if (index >= 0 && static_cast<size_t>(index) < held.size()) building.AddWorldCount(held[static_cast<size_t>(index)]);
    }
    for (int32_t i = 0; i < goods.GetCount(); ++i) goods.GetTradeGoods(i).UpdateDemandAndSupply();
    // Trade before the provinces: the provinces' month reads this month's centres.
    m_tradeManagement->MonthlyUpdate();
    for (int32_t id = 1; id < 5; ++id) fetch(id, &CProvince::PrefetchMonth);
    for (int32_t id = 1; id < provinces; ++id) {
        fetch(id + 4, &CProvince::PrefetchMonth);
        fetch(id + 2, &CProvince::PrefetchMonthHeap);
        CProvince* province = GetProvince(id);
        if (province && province->GetId() == id) province->MonthlyUpdate();
    }
    // The steps below read the modifiers the countries built at their month's start; what the steps
    // changed in their sources (prestige, badboy, war exhaustion, inflation, loans) reaches them at
    // the end, as a game loaded after the month would build them.
    {
        const CDeferredCountryRebuilds deferred(*this);
        CheckNativeUprisings();
        // Index 0 is the null country.
        for (size_t index = 1; index < m_countries.size(); ++index) {
            CCountry::PrefetchMonthAhead(m_countries, index);
            if (m_countries[index]) m_countries[index]->MonthlyUpdate();
        }
        m_advisorManagement->MonthlyUpdate();
        CMercenaryPool::GetInstance().Rebuild();
    }
    RecalculateCountryModifiers();
    SetRandomScopeFlag(true);
    if (!m_tutorial && m_computerPlayersThinking && IsAuthority(m_idler)) {
        std::vector<CCountryAI*> players;
        players.reserve(m_computerPlayers.size());
        for (const auto& player : m_computerPlayers)
            if (OwnsProvinces(player->GetTag())) players.push_back(player.get());
        CCountryAI::RunMonthlyUpdates(players);
    }
    SetRandomScopeFlag(false);
    // The month's candidate events, last.
    if (!m_tutorial) GetEventManager().RebuildCandidates();
}

void CCurrentGameState::YearlyPass() {
    for (size_t index = 1; index < m_countries.size(); ++index)
        if (m_countries[index]) m_countries[index]->YearlyUpdate();
    const int32_t year = m_currentDate.GetYear();
    for (CCountry* country : m_countries) {
        if (!country) continue;
        const std::string tag = country->GetTag().GetCode();
        m_nationSizeStatistics.AddPoint(tag, static_cast<int32_t>(country->GetOwnedProvinces().size()), year);
        // Whole units, cut toward zero; a year's income is twelve times the month's estimate.
        CFixedPoint inflation;
        country->GetInflation(inflation);
        m_inflationStatistics.AddPoint(tag, inflation.GetRaw() / 1000, year);
        CFixedPoint income;
        country->GetEstimatedMonthlyIncome(income);
        m_incomeStatistics.AddPoint(tag, income.GetRaw() / 1000 * 12, year);
    }
    ++m_yearsPassed;
}

void CCurrentGameState::UpdateWars() {
    for (auto* node = m_activeWars.GetHead(); node;) {
        auto* next = node->next;
        if (node->removed) {
            node = next;
            continue;
        }
        CWar& war = *node->value;
        const bool stale = war.GetLastEventDate().GetTime() + STALE_WAR_DAYS * CZAMDate::MicrosecondsPerDay <=
                               m_currentDate.GetTime() ||
                           war.GetAttackers().empty() || war.GetDefenders().empty();
        if (!stale || Occupies(war.GetDefenders(), war.GetAttackers()) ||
            Occupies(war.GetAttackers(), war.GetDefenders())) {
            node = next;
            continue;
        }
        std::vector<CCountryTag> attackers;
        std::vector<CCountryTag> defenders;
        while (!war.GetAttackers().empty()) {
            attackers.push_back(war.GetAttackers().front());
            war.RemoveAttacker(attackers.back(), true);
        }
        while (!war.GetDefenders().empty()) {
            defenders.push_back(war.GetDefenders().front());
            war.RemoveDefender(defenders.back(), true);
        }
        bool due = false;
        for (const auto* side : {&attackers, &defenders})
            for (const CCountryTag& tag : *side) due = due || IsKnownToPlayer(tag);
        for (const auto* side : {&attackers, &defenders})
            for (const CCountryTag& tag : *side)
                if (CCountry* country = GetCountry(tag)) country->OnWarStatusChanged();
        if (!attackers.empty() && !defenders.empty() && due) PostWhitePeaceMessage(attackers, defenders);
        LOG(LOG_GAME) << "White peace ends " << war.GetName() << std::endl;
        m_activeWars.Remove(node);
        m_previousWars.AddTail(&war);
        node = next;
    }
}

void CCurrentGameState::CheckPirates() {
    if (!IsAuthority(m_idler)) return;
    const CCountry* pirates = FindCountry("PIR");
    if (!pirates) return;
    const bool scope = GetRandomScopeFlag();
    SetRandomScopeFlag(true);
    CRandom random;
    random.SeedFromTime();
    if (random.Next() % 100 < 6) {
        int32_t homePorts = 0;
        for (const CCountry* country : m_countries)
            if (country && !country->GetOwnedProvinces().empty()) homePorts += country->GetNumHomePorts();
        // The ports divided by 100, in thousandths; at least one ship's worth.
        const CFixedPoint threshold = CFixedPoint::FromRaw(std::max(homePorts * 10, 1000));
        if (pirates->GetTotalNavalStrength() < threshold) {
            if (CProvince* seaZone = ChoosePirateSeaZone()) {
                SpawnPirateFleet(*seaZone);
                AddRecentPirateZone(*seaZone);
            }
        }
    }
    SetRandomScopeFlag(scope);
}

CProvince* CCurrentGameState::ChoosePirateSeaZone() const {
    CRandom random;
    random.SeedFromTime();
    CProvince* choice = nullptr;
    CFixedPoint best = CFixedPoint::FromRaw(-99999000);
    for (int32_t id = 0; id < GetProvinceCount(); ++id) {
        const CProvince* province = GetProvince(id);
        if (!province || province->GetId() != id || !province->GetPort()) continue;
        const CPort& port = *province->GetPort();
        CProvince* seaZone = GetProvince(port.GetSeaZone());
        if (!seaZone || seaZone->GetId() != port.GetSeaZone() || !seaZone->GetUnits().IsEmpty()) continue;
        const CCountry* owner = GetCountry(province->GetOwner());
        const CProvince* capital = owner ? owner->GetCapitalProvince() : nullptr;
        if (capital && (province->GetContinent() == capital->GetContinent() ||
                        province->GetOwnerArea() == capital->GetOwnerArea()))
            continue;
        if (m_recentPirateZones.FindNode(seaZone)) continue;
        if (province->IsColony() && province->GetColonySizeLevel() < 5) continue;
        int64_t score = province->GetBaseTax().GetRaw() + static_cast<int64_t>(random.Next() % 10) * 1000;
        if (port.GetCount() > 0) score = score * 1000 / (static_cast<int64_t>(port.GetCount()) * 1000);
        if (province->GetFortLevel() > 0) score = score * 1000 / (static_cast<int64_t>(province->GetFortLevel()) * 1000);
        if (score > best.GetRaw()) {
            best = CFixedPoint::FromRaw(static_cast<int32_t>(score));
            choice = seaZone;
        }
    }
    return choice;
}

const CSubUnitDefinition* CCurrentGameState::ChoosePirateShip(const CProvince& seaZone) const {
    const CCountry* pirates = FindCountry("PIR");
    if (!pirates) return nullptr;
    CRandom random;
    random.SeedFromTime();
    int32_t category = _TYPE_BIG_SHIP_;
    if (random.Next() % 100 < 50 && !pirates->GetPreferredSubUnit(_TYPE_BIG_SHIP_).IsReal())
        category = _TYPE_LIGHT_SHIP_;
    const CSubUnitDefinition* candidate = nullptr;
    for (const SAdjacency& adjacency : seaZone.GetTemplate().GetAdjacencies()) {
        const CProvince* neighbour = GetProvince(adjacency.neighbour);
        if (!neighbour || neighbour->GetId() != adjacency.neighbour || !neighbour->GetOwner().IsValid()) continue;
        if (candidate && candidate->IsReal()) break;
        if (const CCountry* owner = GetCountry(neighbour->GetOwner()))
            candidate = &owner->GetPreferredSubUnit(category);
    }
    // No neighbour with an owner: no fleet.
    if (!candidate) return nullptr;
    if (!candidate->IsReal()) candidate = &pirates->GetPreferredSubUnit(category);
    return candidate->IsReal() ? candidate : nullptr;
}

void CCurrentGameState::SpawnPirateFleet(CProvince& seaZone) {
    if (!IsAuthority(m_idler)) return;
    const bool scope = GetRandomScopeFlag();
    SetRandomScopeFlag(true);
    const CCountry* pirates = FindCountry("PIR");
    const CSubUnitDefinition* ship = pirates ? ChoosePirateShip(seaZone) : nullptr;
    if (ship) {
        LOG(LOG_GAME) << "Pirates raise a " << ship->GetName() << " in " << seaZone.GetName() << std::endl;
        // One ship under two new ids, built where the pirates own nothing.
        const SObjectId unitId = CreateObjectId();
        const SObjectId shipId = CreateObjectId();
        PostCountryCommand(*pirates, std::make_unique<CConstructUnitCommand>(pirates->GetTag(), ship, seaZone.GetId(), -1,
                                                                             unitId, shipId));
    }
    SetRandomScopeFlag(scope);
}

void CCurrentGameState::AddRecentPirateZone(CProvince& seaZone) {
    m_recentPirateZones.AddTail(&seaZone);
    while (m_recentPirateZones.GetCount() > RecentPirateZoneCount) m_recentPirateZones.RemoveHead();
}

CProvince* CCurrentGameState::ChooseRebelTarget(const CUnit& unit) const {
    const CProvince* location = unit.GetLocation();
    const CCountryTag rebels = CCountryDatabase::GetInstance().FindTag("REB");
    if (!location) return nullptr;
    CProvince* best = nullptr;
    int32_t bestScore = 0;
    for (const SAdjacency& adjacency : location->GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        CProvince* neighbour = GetProvince(adjacency.neighbour);
        if (!neighbour || neighbour->GetId() != adjacency.neighbour || !neighbour->IsLand() ||
            !neighbour->GetOwner().IsValid() || neighbour->GetController().GetIndex() == rebels.GetIndex())
            continue;
        int32_t score = 1000 + (AIRandom() % 4) * 1000;
        for (const CCountryTag& core : neighbour->GetCores()) {
            if (!OwnsProvinces(core)) score += 5000;
            const auto& here = location->GetCores();
            if (std::any_of(here.begin(), here.end(), [&core](const CCountryTag& t) { return t.GetIndex() == core.GetIndex(); }))
                score += 10000;
        }
        if (score > bestScore) {
            bestScore = score;
            best = neighbour;
        }
    }
    return best;
}

void CCurrentGameState::MoveRebelArmies() {
    if (!IsAuthority(m_idler)) return;
    CCountry* rebels = FindCountry("REB");
    if (!rebels) return;
    for (const auto& unit : rebels->GetUnits()) {
        const CProvince* location = unit->GetLocation();
        if (!location || unit->IsInCombat() || unit->IsMoving() || location->GetSiege() ||
            location->GetController().GetIndex() != rebels->GetTag().GetIndex())
            continue;
        if (CProvince* target = ChooseRebelTarget(*unit)) {
            LOG(LOG_GAME) << unit->GetName() << " of the rebels marches on " << target->GetName() << std::endl;
            PostCountryCommand(*rebels, std::make_unique<CMoveOrderCommand>(unit.get(), target->GetId(), true));
        }
    }
}

int32_t CCurrentGameState::GetNativeUprisingRisk(int32_t hostileness, int32_t ferocity) {
    int32_t h = hostileness - 4;
    if (h > 0) h /= 2;
    int32_t risk = h + ferocity;
    if (risk > 0) risk *= risk;
    return risk;
}

void CCurrentGameState::CheckNativeUprisings() {
    for (int32_t id = 0; id < GetProvinceCount(); ++id) {
        CProvince* province = GetProvince(id);
        if (!province || province->GetId() != id || province->GetNativeSize().GetRaw() <= 0 ||
            !province->GetOwner().IsValid())
            continue;
        const int32_t risk = GetNativeUprisingRisk(province->GetNativeHostileness(), province->GetNativeFerocity());
        const int32_t divisor = IsAIControlled(province->GetOwner()) ? 10000 : 2000;
        if (SyncedRandom(RANDOM_NATIVE_UPRISING) % divisor < risk) CreateNativeUprising(*province, true, 1);
    }
}

void CCurrentGameState::CreateNativeUprising(CProvince& province, bool announce, int32_t sizeFactor) {
    CCountry* natives = FindCountry("NAT");
    if (!natives) return;
    int64_t men = std::max<int64_t>(
        static_cast<int64_t>(province.GetNativeSize().GetRaw()) * 100 * sizeFactor / 1000, FEWEST_NATIVES);
    if (men > MOST_NATIVE_REGIMENTS * MEN_PER_REGIMENT) {
        LOG(LOG_ERROR) << "A native uprising of " << men << " men in province " << province.GetId() << ": "
                       << MOST_NATIVE_REGIMENTS << " regiments rise" << std::endl;
        men = MOST_NATIVE_REGIMENTS * MEN_PER_REGIMENT;
    }
    const CSubUnitDefinition& definition = province.GetTemplate().GetNativeType().GetUnit();
    if (!definition.IsReal()) return;
    auto army = std::make_unique<CArmy>();
    const SObjectId id = NewNativeUprisingId();
    army->Register(id);
    army->SetName(LocalizeKey(OSTREL_TEXT_SOURCE, "NATIVE_UPRISING"));
    const std::string regimentName = province.GetName() + " " + LocalizeKey(OSTREL_TEXT_SOURCE, "NATIVE_REG_NAME");
    for (int64_t remaining = men; remaining > 0; remaining -= MEN_PER_REGIMENT) {
        auto regiment = std::make_unique<CRegiment>(&definition);
        regiment->SetStrength(CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(remaining, MEN_PER_REGIMENT))));
        regiment->SetName(regimentName);
        regiment->SetHome(&province);
        army->AddSubUnit(std::move(regiment));
    }
    CUnit& unit = natives->AddUnit(std::move(army));
    province.SetNativeSize(CFixedPoint(), false);
    // Placed there, the army meets whoever stands in the province.
    unit.MoveToProvince(province);
    CCombatManager::GetInstance().HandleUnitArrival(unit, &province);
    m_nativeUprisings.push_back({province.GetId(), id.id});
    LOG(LOG_GAME) << "Native uprising " << id.id << " of " << men << " men in province " << province.GetId() << std::endl;
    if (!announce || province.GetController().GetIndex() != m_playerTag.GetIndex() || !m_playerTag.IsValid()) return;
    const CCountry* owner = GetCountry(province.GetOwner());
    CTextParameterList parameters = owner ? owner->GetMessageValues() : CTextParameterList();
    parameters.push_back({"PROVINCE", province.GetName()});
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType("NATIVERISING"), std::move(parameters), province.GetOwner(),
                                 province.GetId(), CCountryTag()));
}

void CCurrentGameState::QueueUnitDeletion(CUnit& unit) {
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << "Delete unit next " << unit.GetObjectId().id << " " << unit.GetObjectId().type << std::endl;
    // Once: the same unit, by place and id (a unit made where a deleted one stood is another one).
    for (size_t i = 0; i < m_unitDeletions.size(); ++i)
        if (m_unitDeletions[i] == &unit && m_unitDeletionIds[i] == unit.GetObjectId()) return;
    m_unitDeletions.push_back(&unit);
    m_unitDeletionIds.push_back(unit.GetObjectId());
}

void CCurrentGameState::DeleteQueuedUnits() {
    while (!m_unitDeletions.empty()) {
        CUnit* unit = m_unitDeletions.front();
        const SObjectId id = m_unitDeletionIds.front();
        m_unitDeletions.erase(m_unitDeletions.begin());
        m_unitDeletionIds.erase(m_unitDeletionIds.begin());
        // A unit that went another way during the day is dropped without a word.
        if (IsHeld(*this, unit) && unit->GetObjectId() == id) DeleteUnit(*unit);
    }
}

void CCurrentGameState::DeleteUnit(CUnit& unit) {
    const SObjectId id = unit.GetObjectId();
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "Deleting unit " << id.id << " " << id.type << std::endl;
    CProvince* location = unit.GetLocation();
    CCountry* owner = GetCountry(unit.GetOwner());
    const CCountry* natives = FindCountry("NAT");
    // The natives of a broken uprising go back to their land.
    if (natives && owner == natives && location)
        location->SetNativeSize(location->GetNativeSize() + CFixedPoint(MenOf(unit) / 100), false);
    // The screen lets a selected unit go before it is gone.
    if (unit.IsSelected()) {
        if (m_idler) m_idler->RemoveFromSelection(&unit);
        unit.SetSelected(false);
    }
    // The unit leaves its battle and its siege first (the last of a side ends the battle).
    if (auto combat = unit.GetCombat()) combat->RemoveUnit(unit, false);
    if (auto siege = unit.GetSiege()) siege->RemoveUnit(unit, false);
    unit.ClearCombat();
    unit.ClearSiege();
    // Every battle and siege lets the unit go.
    for (int32_t provinceId = 0; provinceId < GetProvinceCount(); ++provinceId) {
        const CProvince* province = GetProvince(provinceId);
        if (!province) continue;
        for (const std::shared_ptr<CCombat>& combat : {province->GetCombat(), std::shared_ptr<CCombat>(province->GetSiege())})
            if (combat && (combat->GetAttacker()->HasUnit(unit) || combat->GetDefender()->HasUnit(unit)))
                combat->RemoveUnit(unit, false);
    }
    // A fleet takes the armies it carries down with it: none is left at sea without one.
    if (CNavy* navy = unit.AsNavy()) {
        for (;;) {
            CArmy* army = nullptr;
            for (const auto* node = navy->GetCarriedArmies().GetHead(); node && !army; node = node->next)
                if (!node->removed) army = node->value;
            if (!army) break;
            navy->UnloadArmy(*army);
            DeleteUnit(*army);
        }
    }
    // The unit's agent lets it go and the computer players hear of it.
    AIRaiseUnitDeleted(unit);
    if (location) location->RemoveUnit(&unit);
    std::unique_ptr<CUnit> held = owner ? owner->RemoveUnit(unit) : nullptr;
    if (!held) {
        LOG(LOG_OSTREL_ERROR) << "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true" << std::endl;
        LOG(LOG_OSTREL_ERROR) << "pUnit->GetCountry(): " << (owner ? owner->GetName() : unit.GetOwner().GetCode())
                              << " (" << unit.GetOwner().GetIndex() << ") " << std::endl;
        LOG(LOG_OSTREL_ERROR) << "pUnit->IsArmy(): " << (unit.IsArmy() ? 1 : 0)
                              << "   pUnit->GetLocation(): " << (location ? location->GetName() : std::string())
                              << std::endl;
        LOG(LOG_OSTREL_ERROR) << "pUnit->GetNumSubUnits(): " << unit.GetSubUnitCount() << std::endl;
    }
    // Deleted now, the unit leaves the queue.
    const auto queued = std::find(m_unitDeletions.begin(), m_unitDeletions.end(), &unit);
    if (queued != m_unitDeletions.end()) {
        m_unitDeletionIds.erase(m_unitDeletionIds.begin() + (queued - m_unitDeletions.begin()));
        m_unitDeletions.erase(queued);
    }
    m_deletingUnits = true;
    held.reset();
    m_deletingUnits = false;
}
