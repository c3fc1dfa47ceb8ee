// How units march in the command tests' unit world: speeds and step costs, boarding and landing,
// discoveries and native uprisings on the way, and the unit's daily and monthly steps as the
// countries' day and month run them. Step costs are set on the templates' cached paths; the draws the
// rules take are positioned in the synchronised generator's sequence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "../map/raisingnatives.h"
#include "application/ingameidler.h"
#include "country/countrydatabase.h"
#include "definitions/nativetype.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/war.h"
#include "gamestate/unitcommands.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "randomdraws.h"
#include "sessionparameters.h"

namespace {

class UnitMovement : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_guns, "type = artillery");
        definitions_test::ReadFromText(m_galley, "type = galley");
        definitions_test::ReadFromText(m_carrack, "type = big_ship");
        definitions_test::ReadFromText(m_transport, "type = transport");
    }
    void TearDown() override {
        GetCurrentGameState().SetTerraIncognita(false);
        for (int32_t index = 1; index <= 3; ++index) Country(index).SetIdler(nullptr);
        GetCurrentGameState().SetIdler(nullptr);
        CUnitWorld::TearDown();
        CNativeTypeDatabase::Release();
    }

    // The cost of the step from a province to its neighbour.
    void Cost(int32_t from, int32_t to, int32_t raw) const {
        CProvinceTemplate& place = Province(from).GetTemplate();
        ASSERT_GE(place.IndexOfNeighbour(to), 0) << from << " " << to;
        place.SetCrossingCost(place.IndexOfNeighbour(to), CFixedPoint::FromRaw(raw));
    }
    // A person at this machine plays the country of the index.
    void Human(int32_t index) const {
        PlayAs(index);
        GetCurrentGameState().SetController(Tag(index), 1);
    }
    static void March(CUnit& unit, const std::vector<int32_t>& ids) {
        CList<int32_t> path;
        for (int32_t id : ids) path.AddTail(id);
        unit.AddMovement(path, true);
    }
    static std::vector<int32_t> PathOf(CUnit& unit) {
        std::vector<int32_t> ids;
        for (const auto* node = unit.GetPath().GetHead(); node; node = node->next)
            if (!node->removed) ids.push_back(node->value);
        return ids;
    }
    // The move orders posted on the session (read back from their wire form) as (province, clear)
    // pairs, -1 for any other command; the list emptied.
    static std::vector<std::pair<int32_t, bool>> PostedOrders(CSession& session) {
        std::vector<std::pair<int32_t, bool>> orders;
        session.GetTransport()->Update(0);
        for (const auto& command : session.GetTransport()->GetReceivedCommands()) {
            if (!command) continue;
            const auto* order = command->GetType() == KEYWORD_MOVE_ORDER
                                    ? static_cast<const CMoveOrderCommand*>(command.get())
                                    : nullptr;
            orders.emplace_back(order ? order->GetProvinceId() : -1, order && order->IsClear());
        }
        session.GetTransport()->GetReceivedCommands().RemoveAll();
        return orders;
    }
    using Orders = std::vector<std::pair<int32_t, bool>>;
    // The country's navy tradition.
    CFixedPoint Tradition(int32_t index) const {
        CFixedPoint tradition;
        Country(index).GetNavyTradition(tradition);
        return tradition;
    }

    CSubUnitDefinition m_guns{"movement_guns", 0};
    CSubUnitDefinition m_galley{"movement_galley", 0};
    CSubUnitDefinition m_carrack{"movement_carrack", 0};
    CSubUnitDefinition m_transport{"movement_transport", 0};
};

TEST_F(UnitMovement, SpeedsFollowTheSlowestArmAndAGeneralsManoeuvre) {
    struct Case {
        const char* what;
        bool navy;
        std::vector<std::pair<const CSubUnitDefinition*, int32_t>> subUnits;
        int32_t maneuver;  // -1: no leader
        int32_t speed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"one cavalry regiment", false, {{&m_knights, 1000}}, -1, 1500},
             {"with artillery", false, {{&m_knights, 1000}, {&m_guns, 1000}}, -1, 750},
             {"artillery at strength 0 does not count", false, {{&m_knights, 1000}, {&m_guns, 0}}, -1, 1500},
             {"infantry", false, {{&m_pikes, 1000}, {&m_knights, 1000}}, -1, 1000},
             {"a manoeuvre-3 general", false, {{&m_knights, 1000}, {&m_guns, 1000}}, 3, 862},
             {"galleys with big ships", true, {{&m_galley, 1000}, {&m_carrack, 1000}}, -1, 750},
             {"a leader changes no fleet", true, {{&m_galley, 1000}, {&m_carrack, 1000}}, 3, 750},
             {"big ships", true, {{&m_carrack, 1000}, {&m_transport, 1000}}, -1, 1000},
             {"transports alone", true, {{&m_transport, 1000}}, -1, 1000},
             {"no ship", true, {}, -1, 1500},
         }) {
        CUnit& unit = c.navy ? static_cast<CUnit&>(Raise<CNavy>(1, 5, {})) : Raise<CArmy>(1, 2, {});
        for (const auto& [type, strength] : c.subUnits) AddSubUnit(unit, strength, false, type);
        if (c.maneuver >= 0) {
            CLeader& leader = Leader(1, 0, 0, c.maneuver);
            leader.SetType(c.navy ? CLeader::Admiral : CLeader::General);
            unit.SetLeader(leader);
        }
        EXPECT_EQ(unit.GetSpeed().GetRaw(), c.speed) << c.what;
    }
}

// A step is taken once the progress exceeds its cost (what lies beyond is lost); an undiscovered
// step costs three times its path, which the travel cost does not count; a step of cost 0 is taken on
// the first day.
TEST_F(UnitMovement, TheProgressMustExceedTheStepsCost) {
    CArmy& army = Raise<CArmy>(1, 2, {1000});  // infantry: 1.000 a day
    Cost(2, 3, 1000);
    Cost(3, 6, 400);
    March(army, {3, 6});
    EXPECT_EQ(army.GetNextStepCost().GetRaw(), 1000);
    army.ProgressMovement();
    EXPECT_EQ(army.GetLocation(), &Province(2));
    EXPECT_EQ(army.GetMovementProgress(), 1000);
    EXPECT_EQ(army.GetProgressPercent(), 100);
    army.ProgressMovement();
    EXPECT_EQ(army.GetLocation(), &Province(3));
    EXPECT_EQ(army.GetPreviousProvince(), &Province(2));
    EXPECT_EQ(army.GetMovementProgress(), 0);
    EXPECT_EQ(PathOf(army), std::vector<int32_t>{6});

    // A step of cost 0 (a damaged path cache) is taken at once, without a division by 0.
    CArmy& quick = Raise<CArmy>(1, 2, {1000});
    Cost(2, 3, 0);
    March(quick, {3});
    quick.ProgressMovement();
    EXPECT_EQ(quick.GetLocation(), &Province(3));

    // Terra incognita: a conquistador may go; his step costs three times its path.
    CArmy& explorer = Raise<CArmy>(1, 2, {1000});
    CLeader& leader = Leader(1, 0, 0, 1);
    leader.SetType(CLeader::Conquistador);
    explorer.SetLeader(leader);
    Cost(2, 3, 2500);
    GetCurrentGameState().SetTerraIncognita(true);
    ASSERT_FALSE(Province(3).IsDiscoveredBy(Tag(1)));
    March(explorer, {3});
    EXPECT_EQ(explorer.GetNextStepCost().GetRaw(), 7500);
    EXPECT_EQ(explorer.GetTravelCost(Province(2), Province(3)), 2);
    Province(3).Discover(Tag(1), Today(), false, false);
    EXPECT_EQ(explorer.GetNextStepCost().GetRaw(), 2500);
}

// A path whose next province is no neighbour stops the unit: no attrition draw, no message.
TEST_F(UnitMovement, ANextProvinceThatIsNoNeighbourStopsTheUnitQuietly) {
    Human(1);
    CArmy& army = Raise<CArmy>(1, 2, {1000});
    ASSERT_FALSE(Province(2).GetTemplate().IsNeighbour(4));
    March(army, {4});
    EXPECT_EQ(army.GetNextStepCost().GetRaw(), 1000);
    const int32_t draws = GetRandomCallCount();
    army.ProgressMovement();
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(army.GetLocation(), &Province(2));
    EXPECT_EQ(GetRandomCallCount(), draws);
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{});
}

// A human's army stops before undiscovered land it is not at war over; a computer's goes on.
TEST_F(UnitMovement, AHumansArmyStopsBeforeUnknownLand) {
    Cost(2, 3, 0);
    GetCurrentGameState().SetTerraIncognita(true);
    for (const bool human : {true, false}) {
        GetCurrentGameState().SetController(Tag(1), human ? 1 : 0);
        CArmy& army = Raise<CArmy>(1, 2, {1000});
        March(army, {3});
        army.ProgressMovement();
        EXPECT_EQ(army.GetLocation(), human ? &Province(2) : &Province(3)) << human;
        EXPECT_FALSE(army.IsMoving()) << human;
    }
}

// An army ordered into a sea zone boards the first fleet there that can carry it, or stops.
TEST_F(UnitMovement, AnArmyBoardsTheFirstFleetThatCanCarryIt) {
    Human(1);
    Cost(2, 5, 0);
    CArmy& army = Raise<CArmy>(1, 2, {1000});
    March(army, {5});
    {
        CRandomState random;
        SetRandomLogging(true);
        CLogRecorder log;
        army.ProgressMovement();
        const std::vector<std::string> lines = log.Lines(LOG_RANDOM);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "No ship!\n"), lines.end());
    }
    EXPECT_EQ(army.GetLocation(), &Province(2));
    EXPECT_FALSE(army.IsMoving());
    TakeMessageTypes();

    Raise<CNavy>(1, 5, {1000}, false, &m_carrack);  // no room
    CNavy& transports = Raise<CNavy>(1, 5, {1000}, false, &m_transport);
    CNavy& second = Raise<CNavy>(1, 5, {1000}, false, &m_transport);
    March(army, {5});
    army.ProgressMovement();
    EXPECT_EQ(army.GetTransport(), &transports);
    EXPECT_EQ(second.GetCarriedArmies().GetCount(), 0);
    EXPECT_EQ(army.GetLocation(), &Province(5));
    EXPECT_EQ(army.GetPreviousProvince(), &Province(2));
    EXPECT_FALSE(army.IsMoving());
    // Told where it boarded, then that it arrived in the sea zone.
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "UNITARRIVED");
    EXPECT_EQ(posted[0].GetParameter("PROV"), Province(2).GetName());
    EXPECT_EQ(posted[1].GetParameter("PROV"), Province(5).GetName());
    EXPECT_EQ(posted[1].GetParameter("NAME"), army.GetName());
}

// A fleet that reaches a port with its path done sets its armies ashore, in order, each handed to the
// combat manager; one passing a port keeps them aboard.
TEST_F(UnitMovement, AFleetUnloadsWhereItsPathEndsInPort) {
    Own(2, 1);
    ASSERT_TRUE(Province(2).HasPort());
    Cost(5, 2, 0);
    Cost(2, 5, 0);
    CNavy& fleet = Raise<CNavy>(1, 5, {1000, 1000}, false, &m_transport);
    CArmy& first = Raise<CArmy>(1, 5, {1000});
    CArmy& second = Raise<CArmy>(1, 5, {1000});
    fleet.LoadArmy(first);
    fleet.LoadArmy(second);
    fleet.SetMonthsAtSea(4);

    March(fleet, {2, 5});
    fleet.ProgressMovement();
    EXPECT_EQ(fleet.GetLocation(), &Province(2));
    EXPECT_EQ(fleet.GetMonthsAtSea(), 0);
    EXPECT_EQ(first.GetTransport(), &fleet);
    EXPECT_EQ(first.GetLocation(), &Province(2));
    fleet.ProgressMovement();
    EXPECT_EQ(second.GetLocation(), &Province(5));

    March(fleet, {2});
    const int64_t arrivals = CCombatManager::GetInstance().GetArrivalCount();
    fleet.ProgressMovement();
    EXPECT_FALSE(fleet.IsCarryingArmies());
    EXPECT_EQ(first.GetTransport(), nullptr);
    EXPECT_EQ(second.GetTransport(), nullptr);
    EXPECT_EQ(second.GetLocation(), &Province(2));
    // Both armies, then the fleet.
    EXPECT_EQ(CCombatManager::GetInstance().GetArrivalCount(), arrivals + 3);
    std::vector<const CUnit*> order;
    for (const CUnit* unit : Province(2).GetUnits()) order.push_back(unit);
    EXPECT_EQ(order, (std::vector<const CUnit*>{&fleet, &first, &second}));
}

// An army aboard that may not land stays aboard and counts as arrived where it is.
TEST_F(UnitMovement, ARefusedLandingLeavesTheArmyAboard) {
    Human(1);
    Own(2, 3);
    Country(1).GetRelation(Tag(3));
    Cost(5, 2, 0);
    CNavy& fleet = Raise<CNavy>(1, 5, {1000}, false, &m_transport);
    CArmy& army = Raise<CArmy>(1, 5, {1000});
    fleet.LoadArmy(army);
    ASSERT_FALSE(army.CanEnter(Province(2)));
    March(army, {2});
    const int32_t draws = GetRandomCallCount();
    army.ProgressMovement();
    EXPECT_EQ(army.GetTransport(), &fleet);
    EXPECT_EQ(army.GetLocation(), &Province(5));
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"UNITARRIVED"});
    EXPECT_EQ(GetRandomCallCount(), draws + 1);  // the arrival's attrition
}

// A fleet entering an unknown sea zone brings its country navy tradition (at most 1.000); an explorer
// sees each unknown land neighbour on a draw of 0 to his manoeuvre - 1; the local player hears of the
// provinces discovered in one message.
TEST_F(UnitMovement, ExplorersDiscoverAndTheLocalPlayerHearsOfIt) {
    GetCurrentGameState().SetTerraIncognita(true);
    Cost(5, 6, 0);
    Country(1).SetNavyTradition(CFixedPoint::FromRaw(995));
    CNavy& fleet = Raise<CNavy>(1, 5, {1000});
    March(fleet, {6});
    fleet.ProgressMovement();
    EXPECT_EQ(fleet.GetLocation(), &Province(6));
    EXPECT_TRUE(Province(6).IsDiscoveredBy(Tag(1)));
    EXPECT_EQ(Tradition(1).GetRaw(), 1000);
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{});  // the computer's fleet

    // The land neighbours of sea zone 6, in template order.
    std::vector<int32_t> land;
    for (const SAdjacency& adjacency : Province(6).GetTemplate().GetAdjacencies())
        if (Province(adjacency.neighbour).IsLand()) land.push_back(adjacency.neighbour);
    ASSERT_EQ(land.size(), 2u);
    Human(2);
    CNavy& explorer = Raise<CNavy>(2, 5, {1000});
    CLeader& leader = Leader(2, 0, 0, 3);
    leader.SetType(CLeader::Explorer);
    explorer.SetLeader(leader);
    March(explorer, {6});
    const int32_t seed = GetRandomBaseSeed();
    const int32_t at = FindRandomCallCount(seed, {2, 3}, 10);
    ASSERT_GE(at, 0);
    StartRandomAt(seed, at);
    explorer.ProgressMovement();
    EXPECT_GE(GetRandomCallCount(), at + 2);
    EXPECT_TRUE(Province(land[0]).IsDiscoveredBy(Tag(2)));
    EXPECT_FALSE(Province(land[1]).IsDiscoveredBy(Tag(2)));
    // The arrival, then the one message of the discoveries.
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "UNITARRIVED");
    EXPECT_EQ(posted[1].GetType().GetTag(), "DISCOVER");
    EXPECT_EQ(posted[1].GetParameter("PROV"), FormatProvinceList({&Province(6), &Province(land[0])}));
    EXPECT_EQ(posted[1].GetProvinceId(), 6);
    EXPECT_EQ(posted[1].GetFirstTag(), Tag(2));
}

// An army entering land with natives draws once; they rise on a draw below their hostileness. Land
// without natives draws nothing for them.
TEST_F(UnitMovement, NativesMayRiseAgainstAnArmyThatEnters) {
    AddRaisingNatives(*m_map, 3);
    Cost(2, 3, 0);
    Province(3).SetNativeHostileness(3, false);
    struct Case {
        const char* what;
        int32_t nativeSize;
        int32_t roll;
        int32_t draws;
        bool rises;
    };
    for (const Case& c : std::initializer_list<Case>{{"no natives", 0, 0, 1, false},
                                                     {"a draw at the hostileness", 2000, 3, 2, false},
                                                     {"a draw below it", 2000, 2, 2, true}}) {
        Province(3).SetNativeSize(CFixedPoint::FromRaw(c.nativeSize), false);
        CArmy& army = Raise<CArmy>(1, 2, {1000});
        March(army, {3});
        const int32_t seed = GetRandomBaseSeed();
        // The uprising's draw comes first, then the arrival's attrition.
        const int32_t at = FindRandomCallCount(seed, {c.roll}, 10);
        ASSERT_GE(at, 0);
        StartRandomAt(seed, at);
        const size_t uprisings = GetCurrentGameState().GetNativeUprisings().size();
        army.ProgressMovement();
        EXPECT_EQ(army.GetLocation(), &Province(3)) << c.what;
        // (An uprising may draw for itself.)
        if (!c.rises) EXPECT_EQ(GetRandomCallCount(), at + c.draws) << c.what;
        EXPECT_EQ(GetCurrentGameState().GetNativeUprisings().size(), uprisings + (c.rises ? 1u : 0u)) << c.what;
    }
}

// The countries' day runs each unit's day: a standing unit is handed to the combat manager, a
// retreating one with nowhere to go stops retreating, a rebel remnant is queued.
TEST_F(UnitMovement, TheCountrysDayRunsItsUnits) {
    CArmy& standing = Raise<CArmy>(1, 3, {1000});
    CArmy& fleeing = Raise<CArmy>(1, 4, {1000});
    fleeing.SetRetreating(true);
    Country(1).DailyUpdate();
    EXPECT_FALSE(fleeing.IsRetreating());
    EXPECT_EQ(CCombatManager::GetInstance().GetLastArrival(), (SUnitArrival{standing.GetObjectId(), 3}));

    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    GetCurrentGameState().SetupCountries();
    auto weak = std::make_unique<CArmy>();
    weak->AssignNewId();
    AddSubUnit(*weak, 99);
    CUnit& remnant = rebels.GetCountry()->AddUnit(std::move(weak));
    // Where no army stands, so that it has nobody to fight.
    remnant.MoveToProvince(Province(2));
    rebels.GetCountry()->DailyUpdate();
    const auto& queued = GetCurrentGameState().GetUnitDeletionQueue();
    EXPECT_NE(std::find(queued.begin(), queued.end(), &remnant), queued.end());
    GetCurrentGameState().DeleteQueuedUnits();
}

// An army made to leave stays so only where its country has no access: in its own land, in an
// enemy's and in a province nobody owns the day lets it stay; in the land of a country at peace
// with it, without access, it must still leave.
TEST_F(UnitMovement, AnArmyMadeToLeaveMayStayWhereItHasAccess) {
    Own(1, 1);
    Own(2, 2);
    Own(3, 3);
    Fight(1, 3);
    struct Case {
        const char* what;
        int32_t province;
        bool mustLeave;
    };
    const std::vector<Case> cases{{"its own land", 1, false},
                                  {"the land of a country at peace", 2, true},
                                  {"an enemy's land", 3, false},
                                  {"a province nobody owns", 4, false}};
    std::vector<CArmy*> armies;
    for (const Case& c : cases) {
        CArmy& army = Raise<CArmy>(1, c.province, {1000});
        army.SetMustLeave(true);
        armies.push_back(&army);
    }
    Country(1).DailyUpdate();
    for (size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(armies[index]->MustLeave(), cases[index].mustLeave) << cases[index].what;
}

// A fleet in a port it may no longer enter is sent to the port's sea zone by the authority machine
// only; an empty one is queued for deletion.
TEST_F(UnitMovement, AFleetLeavesAPortItMayNoLongerEnter) {
    Own(2, 2);
    Fight(1, 2);
    const int32_t seaZone = Province(2).GetPort()->GetSeaZone();
    CNavy& fleet = Raise<CNavy>(1, 2, {1000});
    ASSERT_FALSE(fleet.CanEnter(Province(2)));
    for (const int32_t basicType : {SESSION_BASIC_CLIENT, SESSION_BASIC_LOCAL}) {
        CSession session(TestSessionParameters(basicType));
        CInGameIdler idler;
        idler.SetSession(&session);
        GetCurrentGameState().SetIdler(&idler);
        Country(1).DailyUpdate();
        EXPECT_EQ(PostedOrders(session), (session.IsAuthoritative() ? Orders{{seaZone, true}} : Orders{})) << basicType;
        GetCurrentGameState().SetIdler(nullptr);
    }
    CNavy& empty = Raise<CNavy>(1, 2, {});
    Country(1).DailyUpdate();
    const auto& queued = GetCurrentGameState().GetUnitDeletionQueue();
    EXPECT_NE(std::find(queued.begin(), queued.end(), &empty), queued.end());
    EXPECT_EQ(std::find(queued.begin(), queued.end(), &fleet), queued.end());
    GetCurrentGameState().DeleteQueuedUnits();
}

// Months at sea count outside home waters for a country without "reduced_naval_attrition".
TEST_F(UnitMovement, MonthsAtSeaCountOnlyFarFromHome) {
    CNavy& far = Raise<CNavy>(1, 6, {1000});
    CNavy& home = Raise<CNavy>(1, 5, {1000});
    Own(2, 1);
    ASSERT_TRUE(Province(5).BordersCountry(Tag(1)));
    ASSERT_FALSE(Province(6).BordersCountry(Tag(1)));
    CNavy& reduced = Raise<CNavy>(2, 6, {1000});
    CTechnology level(0);
    level.Read(*database_test::ReaderOver("level.txt", "reduced_naval_attrition = yes"));
    Country(2).GetTechnologyStatus().Merge(level);
    for (int32_t month = 0; month < 2; ++month) {
        Country(1).MonthlyUpdate();
        Country(2).MonthlyUpdate();
    }
    EXPECT_EQ(far.GetMonthsAtSea(), 2);
    EXPECT_EQ(home.GetMonthsAtSea(), 0);
    EXPECT_EQ(reduced.GetMonthsAtSea(), 0);
}

// An idle rebel army in a rebel-held province gets one move order, posted by the authority machine.
TEST_F(UnitMovement, AnIdleRebelArmyMarchesOnItsBestNeighbour) {
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    GetCurrentGameState().SetupCountries();
    Own(1, 1);
    Own(4, 1);
    Province(4).SetController(rebels, Today(), false);
    auto made = std::make_unique<CArmy>();
    made->AssignNewId();
    AddSubUnit(*made, 1000);
    CUnit& army = rebels.GetCountry()->AddUnit(std::move(made));
    army.MoveToProvince(Province(4));
    for (const int32_t basicType : {SESSION_BASIC_CLIENT, SESSION_BASIC_LOCAL}) {
        CSession session(TestSessionParameters(basicType));
        CInGameIdler idler;
        idler.SetSession(&session);
        GetCurrentGameState().SetIdler(&idler);
        GetCurrentGameState().MoveRebelArmies();
        EXPECT_EQ(PostedOrders(session), (session.IsAuthoritative() ? Orders{{1, true}} : Orders{})) << basicType;
        GetCurrentGameState().SetIdler(nullptr);
    }
    GetCurrentGameState().DeleteUnit(army);
}

}  // namespace
