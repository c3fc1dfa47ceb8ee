// The transport minister: transports sent where regiments wait (the surplus split off with its share
// of escorts), an army split to the room offered, the landing that needs half as many again as the
// hostile regiments, a demoralised invasion turned back, worn ships left in port, escorts borrowed for
// an invasion and all released at peace, pending ids that never appear dropped after 30 days, units
// lost between thinks, a worn navy with nowhere to go, and an army home from its trip.
#include <gtest/gtest.h>

#include "ai/aitransportminister.h"
#include "ainavalworld.h"
#include "gamestate/courtcommands.h"
#include "gamestate/reorganisecommands.h"

namespace {

class AITransport : public CAINavalWorld {
protected:
    void Snapshot() {
        for (int32_t index = 1; index <= 3; ++index)
            for (const auto& unit : Country(index).GetUnits()) unit->SnapshotSubUnits();
    }
    // AAA's computer player, made on first asking.
    CCountryAI& AI() { return Country(1).GetAI() ? *Country(1).GetAI() : Player(1); }
    CAITransportMinister& Minister() { return *AI().GetKing().GetTransportMinister(); }
    // The planned ships of the navy of the type.
    static int32_t PlannedOf(const CUnit& unit, const CSubUnitDefinition& type) {
        int32_t count = 0;
        for (const CSubUnit* ship : unit.GetPlannedSubUnits())
            if (ship->GetDefinition() == &type) ++count;
        return count;
    }
    // An army of AAA bound for the target, handed to the minister.
    CArmy& Bound(CAITransportMinister& minister, int32_t provinceId, int32_t regiments, int32_t target,
                 bool invasion = false, int32_t moraleRaw = 1000) {
        CArmy& army = Raise<CArmy>(1, provinceId, std::vector<int32_t>(static_cast<size_t>(regiments), 1000));
        for (const auto& regiment : army.GetSubUnits()) regiment->SetMorale(CFixedPoint::FromRaw(moraleRaw));
        army.SetTarget(target);
        army.SetInvasion(invasion);
        EXPECT_TRUE(minister.TakeArmy(army));
        return army;
    }
    static SObjectId CreatedId(const std::vector<std::unique_ptr<CCommand>>& commands) {
        for (const auto& command : commands)
            if (const auto* create = dynamic_cast<const CCreateUnitCommand*>(command.get())) return create->GetUnitId();
        return {};
    }
    static void Execute(const std::vector<std::unique_ptr<CCommand>>& commands) {
        for (const auto& command : commands) command->Execute();
    }
    static std::vector<CSubUnitDefinition*> Mix(int32_t warships, int32_t transports, CSubUnitDefinition& warship,
                                                CSubUnitDefinition& transport) {
        std::vector<CSubUnitDefinition*> types(static_cast<size_t>(warships), &warship);
        types.insert(types.end(), static_cast<size_t>(transports), &transport);
        return types;
    }
    // A navy of AAA in the province with a ship of each type, handed to the minister.
    CNavy& Carrier(CAITransportMinister& minister, int32_t provinceId, const std::vector<CSubUnitDefinition*>& types,
                   int32_t strength = 1000) {
        CNavy& navy = Raise<CNavy>(1, provinceId, {});
        for (const CSubUnitDefinition* type : types) AddSubUnit(navy, strength, false, type)
            .SetMorale(CFixedPoint::FromRaw(100));
        EXPECT_TRUE(minister.TakeNavy(navy));
        return navy;
    }
};

TEST_F(AITransport, TransportsSentToAZoneLeaveTheSurplusBehindWithItsShareOfEscorts) {
    Own(4, 1, 4000);
    CAITransportMinister& minister = Minister();
    Bound(minister, 1, 4, 4);
    // Three warships met before the transports: six transports and two of the three warships stay.
    CNavy& navy = Carrier(minister, 6, Mix(3, 10, m_warship, m_transport));
    Snapshot();
    TakePosted();
    minister.Plan();
    const auto posted = TakePosted();
    const SObjectId split = CreatedId(posted);
    ASSERT_NE(split, SObjectId{});
    EXPECT_EQ(CountOf(posted, KEYWORD_TRANSFER_SUBUNIT), 8);
    EXPECT_EQ(PlannedOf(navy, m_transport), 4);
    EXPECT_EQ(PlannedOf(navy, m_warship), 1);
    EXPECT_EQ(MovesOf(posted, navy), std::vector<int32_t>{5});
    int32_t capacityAtFive = -1;
    for (const auto& record : minister.GetCapacityTable())
        if (record.seaZone == 5) capacityAtFive = record.capacity;
    EXPECT_EQ(capacityAtFive, 4);
    EXPECT_EQ(minister.GetPendingNavyCount(), 1u);
}

TEST_F(AITransport, AnArmyTooLargeForTheRoomSplitsAndItsRestTakesTheTargetAndInvasionFlag) {
    CWar& war = War(1, 2);
    CAITransportMinister& minister = Minister();
    CArmy& army = Bound(minister, 1, 8, 3, true);
    Carrier(minister, 1, Mix(0, 5, m_warship, m_transport));
    Snapshot();
    TakePosted();
    minister.Plan();
    const auto posted = TakePosted();
    const SObjectId split = CreatedId(posted);
    ASSERT_NE(split, SObjectId{});
    EXPECT_EQ(CountOf(posted, KEYWORD_TRANSFER_SUBUNIT), 3);
    EXPECT_EQ(army.GetPlannedSubUnits().GetCount(), 5);
    Execute(posted);
    auto* rest = dynamic_cast<CArmy*>(AIFindUnit(split));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetSubUnitCount(), 3);
    Snapshot();
    minister.Plan();
    EXPECT_EQ(rest->GetTarget(), 3);
    EXPECT_TRUE(rest->IsInvasion());
    EXPECT_EQ(minister.GetPendingArmyCount(), 0u);
    Peace(war, 1);
}

TEST_F(AITransport, ALandingNeedsHalfAsManyAgainAsTheHostileRegiments) {
    struct Case {
        int32_t hostile;
        int32_t landing;
    };
    CWar& war = War(1, 2);
    const int32_t zone = CAITransportMinister::GetCoastalSeaZone(3);
    ASSERT_EQ(zone, 5);
    // Two regiments: 3 against 3 is no landing, and AAA's own shore 2 beside 3 is tried next; 3
    // against 2 is.
    for (const Case& c : {Case{3, 2}, Case{2, 3}}) {
        CArmy& defenders = Raise<CArmy>(2, 3, std::vector<int32_t>(static_cast<size_t>(c.hostile), 1000));
        CAITransportMinister& minister = Minister();
        CNavy& navy = Carrier(minister, zone, Mix(0, 2, m_warship, m_transport));
        CArmy& army = Bound(minister, zone, 2, 3, true);
        navy.LoadArmy(army);
        Snapshot();
        TakePosted();
        minister.Plan();
        EXPECT_EQ(MovesOf(TakePosted(), army), std::vector<int32_t>{c.landing}) << c.hostile;
        DropPlayers();
        for (CUnit* unit : std::vector<CUnit*>{&army, &navy, &defenders}) GetCurrentGameState().DeleteUnit(*unit);
    }
    Peace(war, 1);
}

TEST_F(AITransport, AnInvasionBelowHalfMoraleAboardSendsItsNavyToPortAndGoesBackToTheKing) {
    CWar& war = War(1, 2);
    CAITransportMinister& minister = Minister();
    CNavy& navy = Carrier(minister, 5, Mix(0, 2, m_warship, m_transport));
    CArmy& army = Bound(minister, 5, 2, 3, true, 499);
    navy.LoadArmy(army);
    Snapshot();
    TakePosted();
    minister.Plan();
    EXPECT_EQ(army.GetAIAgent(), &AI().GetKing());
    EXPECT_EQ(army.GetTarget(), 0);
    EXPECT_FALSE(army.IsInvasion());
    const std::vector<int32_t> moves = MovesOf(TakePosted(), navy);
    ASSERT_FALSE(moves.empty());
    EXPECT_TRUE(moves.back() == 1 || moves.back() == 2) << moves.back();
    Peace(war, 1);
}

TEST_F(AITransport, ANavyInPortLeavesItsWornShipsBehindAndOneShipIsNeverSplit) {
    struct Case {
        std::vector<int32_t> strengths;
        int32_t sailing;
    };
    for (const Case& c : {Case{{800, 800, 200, 800}, 3}, Case{{800}, 0}, Case{{200, 200}, 0}}) {
        CAITransportMinister& minister = Minister();
        CNavy& navy = Raise<CNavy>(1, 1, c.strengths, false, &m_transport);
        ASSERT_TRUE(minister.TakeNavy(navy));
        Snapshot();
        TakePosted();
        minister.OnNavyArrived(navy);
        const auto posted = TakePosted();
        const SObjectId split = CreatedId(posted);
        EXPECT_EQ(split != SObjectId{}, c.sailing > 0) << c.strengths.size();
        EXPECT_EQ(CountOf(posted, KEYWORD_TRANSFER_SUBUNIT), c.sailing) << c.strengths.size();
        DropPlayers();
        GetCurrentGameState().DeleteUnit(navy);
    }
}

TEST_F(AITransport, AnInvasionBorrowsTheNearestMainFleetAsEscortAndPeaceReleasesIt) {
    // BBB holds 2, whose coast lies on the open sea only: a navy on the strait sails there.
    Province(2).SetOwnerAndController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
    for (int32_t index : {1, 2}) Country(index).UpdateProvinceStatistics();
    const int32_t zone = CAITransportMinister::GetCoastalSeaZone(2);
    ASSERT_EQ(zone, 5);
    CWar& war = War(1, 2);
    CNavy& fleet = Fleet(1, 1, {1000, 1000, 1000});
    CAITransportMinister& minister = Minister();
    CAIAdmiral& admiral = *AI().GetKing().GetAdmiral();
    Snapshot();
    ASSERT_EQ(admiral.GetMainFleets(), std::vector<CNavy*>{&fleet});
    CNavy& navy = Carrier(minister, 6, Mix(0, 2, m_warship, m_transport));
    CArmy& army = Bound(minister, 6, 2, 2, true);
    navy.LoadArmy(army);
    Snapshot();
    TakePosted();
    minister.Plan();
    const auto posted = TakePosted();
    EXPECT_EQ(minister.GetEscorts(), std::vector<CNavy*>{&fleet});
    EXPECT_EQ(MovesOf(posted, fleet), std::vector<int32_t>{zone});
    EXPECT_EQ(MovesOf(posted, navy), std::vector<int32_t>{zone});
    EXPECT_TRUE(admiral.GetMainFleets().empty());
    Peace(war, 1);
    Snapshot();
    minister.Plan();
    EXPECT_TRUE(minister.GetEscorts().empty());
    EXPECT_EQ(fleet.GetAIAgent(), &admiral);
}

TEST_F(AITransport, APendingIdWhoseUnitNeverAppearsIsDroppedThirtyDaysAfterItWasAskedFor) {
    CAITransportMinister& minister = Minister();
    CNavy& navy = Carrier(minister, 1, Mix(0, 4, m_warship, m_transport));
    Snapshot();
    minister.SplitTransports(navy, 2);
    ASSERT_EQ(minister.GetPendingNavyCount(), 1u);
    // The creation is refused (never executed): the id waits its thirty days, then goes.
    TakePosted();
    CCurrentGameState& game = GetCurrentGameState();
    const CZAMDate asked = game.GetCurrentDate();
    for (const auto& [days, pending] : std::vector<std::pair<int32_t, size_t>>{{30, 1u}, {31, 0u}}) {
        CZAMDate later = asked;
        later.SetMicroseconds(asked.GetMicroseconds() + static_cast<int64_t>(days) * 86'400'000'000LL);
        game.SetCurrentDate(later);
        Snapshot();
        minister.Plan();
        EXPECT_EQ(minister.GetPendingNavyCount(), pending) << days;
    }
    game.SetCurrentDate(asked);
}

// An escorted invasion at sea loses a unit between two thinks (the escort, the carrier with the army
// aboard, the army, the army split off and made but not yet taken): the next think works on with
// what is left and no list keeps the unit that went.
TEST_F(AITransport, AUnitLostBetweenThinksLeavesNoTraceInTheMinistersLists) {
    enum Victim { Escort, Carrier, ArmyAboard, SplitArmy };
    Province(2).SetOwnerAndController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
    for (int32_t index : {1, 2}) Country(index).UpdateProvinceStatistics();
    for (const Victim victim : {Escort, Carrier, ArmyAboard, SplitArmy}) {
        CWar& war = War(1, 2);
        CNavy& fleet = Fleet(1, 1, {1000, 1000, 1000});
        CAITransportMinister& minister = Minister();
        Snapshot();
        CNavy& navy = this->Carrier(minister, 6, Mix(0, 2, m_warship, m_transport));
        CArmy& army = Bound(minister, 6, 2, 2, true);
        navy.LoadArmy(army);
        CArmy& waiting = Bound(minister, 1, 4, 2, true);
        Snapshot();
        TakePosted();
        minister.Plan();
        ASSERT_EQ(minister.GetEscorts(), std::vector<CNavy*>{&fleet}) << victim;
        const auto posted = TakePosted();
        Execute(posted);
        CUnit* split = AIFindUnit(CreatedId(posted));
        CUnit* const victims[] = {&fleet, &navy, &army, split ? split : &waiting};
        const SObjectId gone = victims[victim]->GetObjectId();
        GetCurrentGameState().DeleteUnit(*victims[victim]);
        for (int32_t day = 0; day < 3; ++day) {
            Snapshot();
            minister.Plan();
            Execute(TakePosted());
        }
        // (By id: a unit made since may live where the lost one did.)
        for (const CList<CUnit*>* units : {minister.GetArmies(), minister.GetNavies()})
            for (const CUnit* unit : *units) EXPECT_NE(unit->GetObjectId(), gone) << victim;
        for (const CNavy* escort : minister.GetEscorts()) EXPECT_NE(escort->GetObjectId(), gone) << victim;
        EXPECT_EQ(minister.GetPendingArmyCount(), 0u) << victim;
        DropPlayers();
        while (!Country(1).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(1).GetUnits().front());
        Peace(war, 1);
    }
    Province(2).SetOwnerAndController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
}

// A worn navy at sea that needs a port, of a country with no port and no capital area: it finds no
// port and stays where it is.
TEST_F(AITransport, AWornNavyOfACountryWithoutPortOrCapitalAreaStaysAtSea) {
    CWar& war = War(1, 2);
    for (int32_t id : {1, 2}) Province(id).SetOwnerArea(nullptr);
    for (int32_t id : {1, 2}) Own(id, 3, 3000);
    for (int32_t index : {1, 3}) Country(index).UpdateProvinceStatistics();
    ASSERT_EQ(Country(1).GetNumPorts(), 0);
    CAITransportMinister& minister = Minister();
    Bound(minister, 5, 1, 3, true);
    CNavy& navy = Carrier(minister, 6, Mix(0, 2, m_warship, m_transport), 200);
    Snapshot();
    EXPECT_TRUE(minister.NeedsPort(navy));
    EXPECT_EQ(minister.FindPortFor(navy), 0);
    TakePosted();
    minister.Plan();
    EXPECT_TRUE(MovesOf(TakePosted(), navy).empty());
    DropPlayers();
    Own(1, 1, 5000);
    Own(2, 1, 3000);
    for (int32_t id : {1, 2}) Province(id).SetOwnerArea(&m_home);
    for (int32_t index : {1, 3}) Country(index).UpdateProvinceStatistics();
    Peace(war, 1);
}

// An army the king shipped that stands in its target goes back to the king and stays there: the trip
// it was handed over for is over, so the king does not hand it back to the minister.
TEST_F(AITransport, AnArmyThatReachedItsTargetGoesBackToTheKingForGood) {
    CAITransportMinister& minister = Minister();
    Carrier(minister, 1, Mix(0, 2, m_warship, m_transport));
    CArmy& army = Raise<CArmy>(1, 2, {1000, 1000});
    army.SetTransport(2, 1.0f);
    ASSERT_TRUE(minister.TakeArmy(army));
    ASSERT_EQ(army.GetTarget(), 2);
    for (int32_t day = 0; day < 2; ++day) {
        Snapshot();
        minister.Plan();
        EXPECT_EQ(army.GetAIAgent(), &AI().GetKing()) << day;
        EXPECT_FALSE(minister.GetArmies()->Contains(&army)) << day;
        EXPECT_EQ(army.GetTarget(), 0) << day;
    }
}

}  // namespace
