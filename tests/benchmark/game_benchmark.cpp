// Measures a running game on the sample world and on the generated large world (some 2,000 provinces
// and 200 countries, with history): entering a new game (the start preparation's two shares alone, and
// the in-game screen's construction and initialisation with every window on the recording backend), the
// daily, monthly and yearly passes, the events' monthly rebuild
// and daily test on their own, the computer players' think and month pass, a whole game day as the
// clock plays it (over a simulated year), saving the game and loading it back. Each world is loaded and its game started at 30 May 1453 as the headless mode starts it;
// the sample world's benchmarks run first, then the large world's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "application/headlessgame.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/countrydatabase.h"
#include "gamestate/controlcommands.h"
#include "platform/idler.h"
#include "definitions/settings.h"
#include "history/historydatabase.h"
#include "platform/input.h"
#include "base/exception.h"
#include "country/country.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/technology.h"
#include "event/eventmanager.h"
#include "event/eventrecords.h"
#include "file/memorybuffer.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "gamebench.h"
#include "gameworld.h"
#include "largemap.h"
#include "log/logfiles.h"
#include "map/map.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/trademanagement.h"
#include "diplomacy/war.h"
#include "military/combatmanager.h"
#include "military/mercenarypool.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcache.h"
#include "mappresentation/zamgraphics.h"
#include "net/session.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;


// Ends a pass as the clock ends a day (PlayHeadlessDays): the orders the pass
// posted are executed, the computer players it queued think and their orders are executed too. Orders
// left in the session would pile up over the iterations (a computer player asks every day for the
// general it still lacks, since its order was never carried out) and all be executed by the next
// benchmark that runs the session, which would then measure, save and load a world swollen by them.
void FinishDay(CGameWorld& world) {
    CCurrentGameState& game = GetCurrentGameState();
    world.GetSession().Update();
    world.GetSession().Update();
    while (!game.GetAIThinkQueue().IsEmpty()) game.RunAIQueue();
    world.GetSession().Update();
}

// The same, outside the timing.
void EndDay(benchmark::State& state, CGameWorld& world) {
    state.PauseTiming();
    FinishDay(world);
    state.ResumeTiming();
}

void BM_DailyPass(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    for (auto _ : state) {
        game.DailyPass();
        // The computer players the pass queues think before the next day, as the clock lets them;
        // their thinking is no part of the pass.
        EndDay(state, *world);
    }
}

// Sends the army along up to five steps of land it may enter, never back where it was; false when it
// cannot go anywhere.
bool SendOnAMarch(CUnit& army) {
    CList<int32_t> path;
    std::vector<int32_t> seen{army.GetLocation()->GetId()};
    const CProvince* at = army.GetLocation();
    for (int32_t step = 0; step < 5 && at; ++step) {
        const CProvince* next = nullptr;
        for (const SAdjacency& adjacency : at->GetTemplate().GetAdjacencies()) {
            CProvince* neighbour = CUnit::FindMapProvince(adjacency.neighbour);
            if (adjacency.type == ADJACENCY_IMPASSABLE || !neighbour || !neighbour->IsLand() ||
                std::find(seen.begin(), seen.end(), adjacency.neighbour) != seen.end() || !army.CanEnter(*neighbour))
                continue;
            next = neighbour;
            break;
        }
        if (!next) break;
        path.AddTail(next->GetId());
        seen.push_back(next->GetId());
        at = next;
    }
    if (path.IsEmpty()) return false;
    army.AddMovement(path, true);
    return true;
}

// The daily pass with a third of the armies on the march (every third army on land, in country order),
// each sent on again once it stands: the movement's share of a day.
void BM_DailyPassMarching(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    std::vector<SObjectId> marching;
    int64_t armies = 0;
    for (const CCountry* country : game.GetCountries()) {
        if (!country) continue;
        for (const auto& unit : country->GetUnits()) {
            if (!unit->IsArmy() || !unit->GetLocation() || !unit->GetLocation()->IsLand()) continue;
            if (armies++ % 3 == 0) marching.push_back(unit->GetObjectId());
        }
    }
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const SObjectId& id : marching) {
            auto* army = dynamic_cast<CUnit*>(CReferenceObject::FindById(id));
            if (army && army->GetLocation() && !army->IsMoving() && SendOnAMarch(*army)) ++steps;
        }
        state.ResumeTiming();
        game.DailyPass();
        EndDay(state, *world);
    }
    state.counters["armies"] = static_cast<double>(armies);
    state.counters["marching"] = static_cast<double>(marching.size());
    state.counters["marches"] = static_cast<double>(steps);
}

// Puts the two countries at war, the attacker's country on the attacking side, unless they are.
void MakeWar(const CCountryTag& attacker, const CCountryTag& defender) {
    CCurrentGameState& game = GetCurrentGameState();
    const CCountry* country = game.GetCountry(attacker);
    if (!country || country->IsAtWarWith(defender)) return;
    CWar& war = game.AddWar(std::make_shared<CWar>());
    war.AddAttacker(attacker);
    war.AddDefender(defender);
    war.SetLastEventDate(game.GetCurrentDate());
}

// The countries that own land, in country order: the sides of the benchmarks' combats.
std::vector<CCountry*> LandedCountries() {
    std::vector<CCountry*> countries;
    for (CCountry* country : GetCurrentGameState().GetCountries())
        if (country && country->GetTag().GetIndex() != 0 && !country->GetOwnedProvinces().empty()) countries.push_back(country);
    return countries;
}

// The next landed country in turn that is not the one given; none when there is no other.
CCountry* NextOtherCountry(const std::vector<CCountry*>& countries, size_t& next, const CCountryTag& other) {
    for (size_t tries = 0; tries < countries.size(); ++tries) {
        CCountry* country = countries[next++ % countries.size()];
        if (country->GetTag().GetIndex() != other.GetIndex()) return country;
    }
    return nullptr;
}

// An army of the country in the province with that many full regiments of the country's preferred
// foot (the sample's pikemen when it has none); none without either.
CUnit* RaiseBenchArmy(CCountry& country, CProvince& province, int32_t regiments) {
    const CSubUnitDefinition* foot = &country.GetPreferredSubUnit(0);
    if (foot == &CNullSubUnitDefinition::GetInstance()) foot = FindSubUnitDefinition("western_pikemen");
    if (!foot) return nullptr;
    auto army = std::make_unique<CArmy>();
    army->AssignNewId();
    army->SetName("Bench army");
    for (int32_t i = 0; i < regiments; ++i) {
        auto regiment = std::make_unique<CRegiment>(foot, false);
        regiment->AssignNewId();
        army->AddSubUnit(std::move(regiment));
    }
    CUnit& unit = country.AddUnit(std::move(army));
    unit.MoveToProvince(province);
    return &unit;
}

// A fleet of five carracks of the country in the sea zone; none without the type.
CUnit* RaiseBenchFleet(CCountry& country, CProvince& sea) {
    const CSubUnitDefinition* carrack = FindSubUnitDefinition("carrack");
    if (!carrack) return nullptr;
    auto navy = std::make_unique<CNavy>();
    navy->AssignNewId();
    navy->SetName("Bench fleet");
    for (int32_t i = 0; i < 5; ++i) {
        auto ship = std::make_unique<CShip>(carrack, false);
        ship->AssignNewId();
        navy->AddSubUnit(std::move(ship));
    }
    CUnit& unit = country.AddUnit(std::move(navy));
    unit.MoveToProvince(sea);
    return &unit;
}

// The raised units that no longer fight nor besiege (their combat ended: retreated, beaten or
// victorious) are deleted; the ids of the rest are kept.
void DeleteIdleRaised(std::vector<SObjectId>& raised) {
    std::vector<SObjectId> kept;
    for (const SObjectId& id : raised) {
        auto* unit = dynamic_cast<CUnit*>(CReferenceObject::FindById(id));
        if (!unit) continue;
        if (unit->IsInCombat() || unit->IsInSiege()) kept.push_back(id);
        else GetCurrentGameState().DeleteUnit(*unit);
    }
    raised = kept;
}

// A province where a combat of the benchmark may start: no combat, siege or unit in it.
bool IsQuiet(const CProvince& province) {
    return !province.GetCombat() && !province.GetSiege() && province.GetUnits().GetCount() == 0;
}

// Starts battles until the manager holds the wanted number: in each quiet unfortified land province
// held by a landed country, an army of four regiments of another country marches in on one of three
// regiments of the controller, the two put at war first. The armies of battles that ended are deleted
// first; the raised ones are kept in the list.
void StartBattles(int32_t wanted, std::vector<SObjectId>& raised) {
    CCurrentGameState& game = GetCurrentGameState();
    CCombatManager& manager = game.GetCombatManager();
    DeleteIdleRaised(raised);
    const std::vector<CCountry*> countries = LandedCountries();
    size_t next = 0;
    for (int32_t id = 1; id < game.GetProvinceCount() && manager.CountCombats() < wanted && countries.size() > 1; ++id) {
        CProvince* field = game.GetProvince(id);
        if (!field || field->GetId() != id || !field->IsLand() || field->GetFortLevel() > 0 || !IsQuiet(*field)) continue;
        CCountry* controller = field->GetController().IsValid() ? game.GetCountry(field->GetController()) : nullptr;
        if (!controller || controller->GetOwnedProvinces().empty()) continue;
        CCountry* enemy = NextOtherCountry(countries, next, controller->GetTag());
        if (!enemy) return;
        MakeWar(enemy->GetTag(), controller->GetTag());
        CUnit* defender = RaiseBenchArmy(*controller, *field, 3);
        CUnit* attacker = RaiseBenchArmy(*enemy, *field, 4);
        if (defender) raised.push_back(defender->GetObjectId());
        if (attacker) raised.push_back(attacker->GetObjectId());
        if (!defender || !attacker) return;
        attacker->SetPreviousProvince(field);
        manager.HandleUnitArrival(*attacker, field);
    }
}

// Starts sieges until the manager holds the wanted number: in each fortified province held by a
// country, without a combat or a siege (the world's own armies often stand in its forts and stay out
// of it), an army of another landed country, put at war with the controller, of two regiments more
// than the fort level besieges its full garrison; every other siege is ordered to assault. The armies
// of sieges that ended are deleted first; the raised ones are kept in the list.
void StartSieges(int32_t wanted, std::vector<SObjectId>& raised) {
    CCurrentGameState& game = GetCurrentGameState();
    CCombatManager& manager = game.GetCombatManager();
    DeleteIdleRaised(raised);
    const std::vector<CCountry*> countries = LandedCountries();
    size_t next = 0;
    int32_t started = 0;
    for (int32_t id = 1; id < game.GetProvinceCount() && manager.CountCombats() < wanted && countries.size() > 1; ++id) {
        CProvince* fort = game.GetProvince(id);
        if (!fort || fort->GetId() != id || !fort->IsLand() || fort->GetFortLevel() <= 0 || fort->GetCombat() ||
            fort->GetSiege())
            continue;
        if (!fort->GetController().IsValid() || !game.GetCountry(fort->GetController())) continue;
        CCountry* enemy = NextOtherCountry(countries, next, fort->GetController());
        if (!enemy) return;
        MakeWar(enemy->GetTag(), fort->GetController());
        CUnit* army = RaiseBenchArmy(*enemy, *fort, fort->GetFortLevel() + 2);
        if (!army) return;
        raised.push_back(army->GetObjectId());
        army->SetPreviousProvince(fort);
        fort->FillGarrison();
        const std::shared_ptr<CCombat> siege = manager.CreateCombat(*fort, COMBAT_SIEGE, *army, nullptr);
        if (siege && ++started % 2 == 0) static_cast<CSiegeCombat&>(*siege).SetAssault(true);
    }
}

// Starts naval battles until the manager holds the wanted number: in each sea zone without a battle a
// fleet of one country and one of the next are raised, the two put at war, and the second sails in.
// The fleets of battles that ended are deleted first; the raised fleets are kept in the list.
void StartNavalBattles(int32_t wanted, std::vector<SObjectId>& raised) {
    CCurrentGameState& game = GetCurrentGameState();
    CCombatManager& manager = game.GetCombatManager();
    DeleteIdleRaised(raised);
    const std::vector<CCountry*> countries = LandedCountries();
    size_t next = 0;
    for (int32_t id = 1; id < game.GetProvinceCount() && manager.CountCombats() < wanted && countries.size() > 1; ++id) {
        CProvince* sea = game.GetProvince(id);
        if (!sea || sea->GetId() != id || !sea->IsSeaZone() || !IsQuiet(*sea)) continue;
        CCountry& first = *countries[next++ % countries.size()];
        CCountry& second = *countries[next++ % countries.size()];
        if (&first == &second) continue;
        MakeWar(second.GetTag(), first.GetTag());
        CUnit* defender = RaiseBenchFleet(first, *sea);
        CUnit* attacker = RaiseBenchFleet(second, *sea);
        if (defender) raised.push_back(defender->GetObjectId());
        if (attacker) raised.push_back(attacker->GetObjectId());
        if (!defender || !attacker) return;
        manager.HandleUnitArrival(*attacker, sea);
    }
}

// The combat manager's daily pass with 50 combats running on the world, on units raised for them and
// raised again, outside the timing, as combats end; the counter: the combats on an average day.
void DailyPassWithCombats(benchmark::State& state, void (*start)(int32_t, std::vector<SObjectId>&), const char* combats) {
    constexpr int32_t Combats = 50;
    CCombatManager& manager = GetCurrentGameState().GetCombatManager();
    manager.Clear();
    std::vector<SObjectId> raised;
    int64_t running = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (manager.CountCombats() < Combats) start(Combats, raised);
        running += manager.CountCombats();
        state.ResumeTiming();
        manager.DailyPass(nullptr);
    }
    state.counters[combats] = benchmark::Counter(static_cast<double>(running), benchmark::Counter::kAvgIterations);
    manager.Clear();
    for (const SObjectId& id : raised)
        if (auto* unit = dynamic_cast<CUnit*>(CReferenceObject::FindById(id))) GetCurrentGameState().DeleteUnit(*unit);
}

// The daily pass with 50 battles running on the world.
void BM_DailyPassFighting(benchmark::State& state, EWorld kind) {
    if (World(state, kind)) DailyPassWithCombats(state, StartBattles, "battles");
}

// The daily pass with 50 sieges running on the world, half of them assaulting.
void BM_DailyPassSieging(benchmark::State& state, EWorld kind) {
    if (World(state, kind)) DailyPassWithCombats(state, StartSieges, "sieges");
}

// The daily pass with 50 naval battles running on the world.
void BM_DailyPassFightingAtSea(benchmark::State& state, EWorld kind) {
    if (World(state, kind)) DailyPassWithCombats(state, StartNavalBattles, "battles");
}

// The mercenary pool's growth step of the daily pass, every group empty before each step (outside the
// timing), so that every eligible province of every group draws: its dearest day.
void BM_MercenaryPoolGrowth(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    CMercenaryPool& pool = CMercenaryPool::GetInstance();
    const std::vector<int32_t> kept = [&pool] {
        std::vector<int32_t> count;
        for (int32_t index = 0; index < CTechnologyDatabase::GetInstance().GetGroupCount(); ++index)
            count.push_back(pool.GetCount(CTechnologyDatabase::GetInstance().GetGroup(index)));
        return count;
    }();
    int64_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pool.Clear();
        state.ResumeTiming();
        pool.Rebuild();
        state.PauseTiming();
        for (int32_t index = 0; index < CTechnologyDatabase::GetInstance().GetGroupCount(); ++index)
            listed += pool.GetCount(CTechnologyDatabase::GetInstance().GetGroup(index));
        state.ResumeTiming();
    }
    state.counters["listed"] = benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
    state.counters["groups"] = static_cast<double>(kept.size());
}

void BM_MonthlyPass(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    for (auto _ : state) {
        game.MonthlyPass();
        EndDay(state, *world);
    }
}

// The same, after a year of months outside the timing: the months of a game in course. In the first
// months the computer players fill the slots of their ideas and change their policies and investments
// much more than later, and the orders they post then cost as much as the rest of the pass.
void BM_MonthlyPassLater(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    for (int32_t month = 0; month < 12; ++month) {
        game.MonthlyPass();
        FinishDay(*world);
    }
    for (auto _ : state) {
        game.MonthlyPass();
        EndDay(state, *world);
    }
}

// The trade pass's attachment of every province to the centre of trade with the best score for it, as
// the month runs it with the centres and the map of the month before: what re-attaching only the
// provinces whose centre or owner changed would save at most.
void BM_TradeAttachment(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    trade.AttachAllProvinces();
    for (auto _ : state) trade.AttachAllProvinces();
    state.counters["centres"] = trade.GetCentersOfTrade().GetCount();
}

// The month's rebuilds of the combined modifiers alone: every province's, then every country's, as
// the monthly pass runs them.
void BM_ModifierRebuilds(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    CCurrentGameState& game = GetCurrentGameState();
    for (auto _ : state) {
        game.RecalculateProvinceModifiers();
        game.RecalculateCountryModifiers();
    }
}

// The events' monthly rebuild of the candidate lists.
void BM_EventRebuild(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    for (auto _ : state) GetEventManager().RebuildCandidates();
}

// The same, and the countries' statistics alone, each time after a walk over more memory than the
// caches hold: as the month's own call finds them, after the month's other steps.
void EvictCaches() {
    static std::vector<uint64_t> other(std::size_t{64} << 17);
    for (uint64_t& word : other) word += 1;
    benchmark::DoNotOptimize(other.data());
}

template <class Step>
void RunCold(benchmark::State& state, EWorld kind, Step step) {
    if (!World(state, kind)) return;
    for (auto _ : state) {
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
        step();
    }
}

void BM_EventRebuildCold(benchmark::State& state, EWorld kind) {
    RunCold(state, kind, [] { GetEventManager().RebuildCandidates(); });
}

void BM_CountryStatisticsCold(benchmark::State& state, EWorld kind) {
    RunCold(state, kind, [] { GetCurrentGameState().UpdateCountryStatistics(); });
}

// The month's end rebuilds of the countries' combined modifiers and maximum manpower, shared among the
// worker pool's threads.
void BM_CountryModifiersCold(benchmark::State& state, EWorld kind) {
    RunCold(state, kind, [] { GetCurrentGameState().RecalculateCountryModifiers(); });
}

// The events' test of a day, the countries' and the provinces' days in turn, on the candidates of the
// month's rebuild. What fires is answered between two days, as the session answers it.
void BM_EventDay(benchmark::State& state, EWorld kind) {
    CGameWorld* game = World(state, kind);
    if (!game) return;
    CCurrentGameState& current = GetCurrentGameState();
    const CZAMDate start = current.GetCurrentDate();
    GetEventManager().RebuildCandidates();
    int64_t candidates = 0;
    for (const CCountry* country : current.GetCountries())
        if (country) candidates += static_cast<int64_t>(country->GetCandidateEvents().GetEvents().size());
    for (int32_t id = 0; id < current.GetProvinceCount(); ++id)
        if (const CProvince* province = current.GetProvince(id))
            candidates += static_cast<int64_t>(province->GetCandidateEvents().GetEvents().size());
    for (auto _ : state) {
        GetEventManager().DailyUpdate();
        state.PauseTiming();
        game->GetSession().Update();
        CZAMDate next = current.GetCurrentDate();
        next.AddDays(1);
        current.SetCurrentDate(next);
        state.ResumeTiming();
    }
    current.SetCurrentDate(start);
    state.counters["candidates"] = static_cast<double>(candidates);
}

// Every controller's think of a day, the orders it posted executed between days as the session
// executes them.
void BM_ComputerPlayersThink(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    for (auto _ : state) {
        for (const auto& player : game.GetComputerPlayers()) player->Think();
        state.PauseTiming();
        world->GetSession().Update();
        state.ResumeTiming();
    }
    state.counters["controllers"] = static_cast<double>(game.GetComputerPlayers().size());
}

// Every controller's month pass, as the month runs it (on the worker pool where it has workers); a
// day's share is the time over 30.
void ComputerPlayersMonth() {
    std::vector<CCountryAI*> players;
    for (const auto& player : GetCurrentGameState().GetComputerPlayers()) players.push_back(player.get());
    CCountryAI::RunMonthlyUpdates(players);
}

void BM_ComputerPlayersMonth(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    for (auto _ : state) {
        ComputerPlayersMonth();
        state.PauseTiming();
        world->GetSession().Update();
        state.ResumeTiming();
    }
}

// The same after a walk over more memory than the caches hold, as the month's own call finds them.
void BM_ComputerPlayersMonthCold(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    for (auto _ : state) {
        state.PauseTiming();
        world->GetSession().Update();
        EvictCaches();
        state.ResumeTiming();
        ComputerPlayersMonth();
    }
}

// Every controller's think of a day with fleets at war: 40 countries with ports, in pairs at war,
// each with a fleet in the sea zone of its first port, so that the admirals size, feed, send and
// bring home fleets, seek the enemy's and blockade its coast, and the kings plan invasions overseas;
// the orders executed between days. The fleets and the wars go afterwards.
void BM_ComputerPlayersAtSea(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    std::vector<CCountry*> ported;
    std::vector<CProvince*> zones;
    for (CCountry* country : LandedCountries()) {
        if (ported.size() >= 40) break;
        for (const int32_t id : country->GetOwnedProvinces()) {
            CProvince* province = game.GetProvince(id);
            CProvince* sea = province && province->GetPort() ? game.GetProvince(province->GetPort()->GetSeaZone()) : nullptr;
            if (!sea) continue;
            ported.push_back(country);
            zones.push_back(sea);
            break;
        }
    }
    std::vector<SObjectId> raised;
    std::vector<std::pair<CWar*, CCountryTag>> wars;
    for (size_t index = 0; index + 1 < ported.size(); index += 2) {
        const int32_t before = game.GetActiveWars().GetCount();
        MakeWar(ported[index]->GetTag(), ported[index + 1]->GetTag());
        if (game.GetActiveWars().GetCount() > before && game.GetActiveWars().GetTail())
            wars.emplace_back(game.GetActiveWars().GetTail()->value, ported[index]->GetTag());
    }
    for (size_t index = 0; index < ported.size(); ++index)
        if (CUnit* fleet = RaiseBenchFleet(*ported[index], *zones[index])) raised.push_back(fleet->GetObjectId());
    for (auto _ : state) {
        for (const auto& player : game.GetComputerPlayers()) player->Think();
        state.PauseTiming();
        world->GetSession().Update();
        state.ResumeTiming();
    }
    state.counters["fleets"] = static_cast<double>(raised.size());
    for (const SObjectId& id : raised)
        if (auto* unit = dynamic_cast<CUnit*>(CReferenceObject::FindById(id)); unit && !unit->IsInCombat())
            game.DeleteUnit(*unit);
    for (const auto& [war, attacker] : wars) war->RemoveAttacker(attacker);
}

// A whole game day as the clock plays it: the passes, the events, the orders and the computer players
// until none waits; over a year of days the month and year changes come in their share.
void BM_GameDay(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    for (auto _ : state) {
        if (!PlayHeadlessDays(world->GetSession(), 1)) state.SkipWithError("a day did not come");
    }
}

// A whole game day over a simulated year with wars along long borders: every fourth country with land
// at war with the first neighbour of its that is at peace, so that fronts form, armies deploy and
// garrisons spread. The day's time is the mean; the peak day is reported beside it.
void BM_GameDayAtWar(benchmark::State& state, EWorld kind) {
    CGameWorld* world = World(state, kind);
    if (!world) return;
    CCurrentGameState& game = GetCurrentGameState();
    const std::vector<CCountry*> countries = game.GetCountries();
    for (size_t i = 0; i < countries.size(); i += 4) {
        CCountry* attacker = countries[i];
        if (!attacker || attacker->GetOwnedProvinces().empty() || attacker->IsAtWar()) continue;
        for (CCountry* defender : countries) {
            if (!defender || defender == attacker || defender->IsAtWar() || defender->GetOwnedProvinces().empty() ||
                !attacker->IsNeighbour(defender->GetTag().GetIndex()))
                continue;
            CWar& war = game.AddWar(std::make_shared<CWar>());
            war.AddAttacker(attacker->GetTag());
            war.AddDefender(defender->GetTag());
            break;
        }
    }
    double peak = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!PlayHeadlessDays(world->GetSession(), 1)) state.SkipWithError("a day did not come");
        peak = std::max(peak, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_us"] = peak;
}

void BM_YearlyPass(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    CCurrentGameState& game = GetCurrentGameState();
    for (auto _ : state) game.YearlyPass();
    // Each pass adds a year to the statistics; the save that follows measures a game of a few years.
    game.GetIncomeStatistics().Clear();
    game.GetNationSizeStatistics().Clear();
    game.GetInflationStatistics().Clear();
}

void BM_Save(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    for (auto _ : state) {
        if (!SaveHeadlessGame("bench.zam")) state.SkipWithError("the save failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size("bench.zam"));
}

// A load resets the game and reads the save, as a saved game is loaded over a running one; it runs last
// on each world.
void BM_Load(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    if (!SaveHeadlessGame("bench.zam")) state.SkipWithError("the save failed");
    for (auto _ : state) {
        GetCurrentGameState().Reset();
        if (!LoadHeadlessGame("bench.zam")) state.SkipWithError("the load failed");
    }
}

// The world's build of the loaded world's map, its "map.bin" present (the world's load wrote it), on
// the game's own state: a graphical map of its own is made and destroyed each time.
void BM_CreateWorld(benchmark::State& state, EWorld kind) {
    if (!World(state, kind)) return;
    CZAMGraphics loadingScreen;
    for (auto _ : state) {
        CGraphicalMap graphicalMap;
        graphicalMap.Init(nullptr, &loadingScreen, *GetMap());
        if (!graphicalMap.GetProvinceManager().GetMapCache()->WasLoaded()) state.SkipWithError("map.bin was built");
    }
}

// The start preparation of a new game alone: the share that the screen's construction runs (here the
// headless idler's) and the share of its initialisation, without the initialisation's other steps (the
// first monthly pass among them). Each iteration starts from the bookmark's set-up, outside the
// timing; it runs after the load.
void BM_StartPreparation(benchmark::State& state, EWorld kind) {
    CGameWorld* current = World(state, kind);
    if (!current) return;
    for (auto _ : state) {
        state.PauseTiming();
        current->PrepareNewGame();
        state.ResumeTiming();
        CHeadlessIdler screen(current->GetSession());
        GetCurrentGameState().PrepareStartAtInit();
    }
}

}  // namespace

// The sample world first, then the large one: each world is loaded once.
BENCHMARK_CAPTURE(BM_CreateWorld, sample, SampleWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DailyPass, sample, SampleWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MonthlyPass, sample, SampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventRebuild, sample, SampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventDay, sample, SampleWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComputerPlayersThink, sample, SampleWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComputerPlayersMonth, sample, SampleWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_YearlyPass, sample, SampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, sample, SampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, sample, SampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartPreparation, sample, SampleWorld)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_EnterGame, sample, SampleWorld)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_DailyPass, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DailyPassMarching, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DailyPassFighting, large, LargeWorld)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_DailyPassSieging, large, LargeWorld)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_DailyPassFightingAtSea, large, LargeWorld)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_MercenaryPoolGrowth, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MonthlyPass, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MonthlyPassLater, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TradeAttachment, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModifierRebuilds, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventRebuild, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EventRebuildCold, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CountryStatisticsCold, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CountryModifiersCold, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EventDay, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComputerPlayersThink, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComputerPlayersMonth, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComputerPlayersMonthCold, large, LargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComputerPlayersAtSea, large, LargeWorld)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK_CAPTURE(BM_GameDay, large, LargeWorld)->Unit(benchmark::kMicrosecond)->Iterations(365);
BENCHMARK_CAPTURE(BM_GameDayAtWar, large, LargeWorld)->Unit(benchmark::kMicrosecond)->Iterations(365);
BENCHMARK_CAPTURE(BM_YearlyPass, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, large, LargeWorld)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartPreparation, large, LargeWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_EnterGame, large, LargeWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return RunGameBenchmarks(argc, argv); }
