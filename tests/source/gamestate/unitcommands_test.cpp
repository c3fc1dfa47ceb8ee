// The unit and leader commands, and the player's move order on the map: every class read back from
// its wire form; a recruited general taking the define's share of the army tradition; leaders moved
// between units and refused across countries; orders to other countries' units refused from a
// client; and right-clicks on the map turned into cancel or move orders, with their projections and
// sounds.
#include "gamestate/unitcommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commandworld.h"
#include "definitions/defines.h"
#include "mappresentation/zamgraphics.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "net/wireprotocol.h"

using command_test::RunIfValid;
using definitions_test::ReadFromText;

namespace {

// The map interface of a test: keeps what the unit posts and shows.
class CRecordingMapInterface final : public CUnitMapInterface {
public:
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }
    CZAMGraphics* GetGraphics() override { return &graphics; }
    std::vector<std::unique_ptr<CCommand>> posted;
    CZAMGraphics graphics;
};

class UnitCommands : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        int next = 9200;
        for (const char* name : {"army_move", "navy_move", "illegal_moveorder"})
            if (FindSoundId(name, false) < 0) RegisterSound(name, ++next);
        for (int32_t id : {2, 3}) {
            Own(id, 1);
            Province(id).SetController(Tag(1), Today(), false);
        }
        Own(4, 2);
        Province(4).SetController(Tag(2), Today(), false);
        m_defines = Military();
    }
    void TearDown() override {
        SetMilitary(m_defines);
        GetCurrentGameState().ReleaseRecruitedLeaders();
        CCommandWorld::TearDown();
    }

    // An army of one regiment of the country in the province.
    CUnit& MakeArmy(int32_t countryIndex, int32_t provinceId) {
        auto army = std::make_unique<CArmy>();
        army->AssignNewId();
        auto regiment = std::make_unique<CRegiment>(&Infantry());
        regiment->AssignNewId();
        army->AddSubUnit(std::move(regiment));
        CUnit& unit = Country(countryIndex).AddUnit(std::move(army));
        unit.MoveToProvince(Province(provinceId));
        return unit;
    }
    // A general in the country's service.
    CLeader& MakeLeader(int32_t countryIndex) {
        CLeader& leader = GetCurrentGameState().AdoptLeader(std::make_unique<CLeader>());
        leader.AssignNewId();
        Country(countryIndex).AddLeader(leader, Today());
        return leader;
    }
    static std::vector<CFixedPoint> Military() {
        std::vector<CFixedPoint> values;
        for (int32_t i = 0; i < 32; ++i) values.push_back(CDefines::GetInstance().GetMilitary(i));
        return values;
    }
    static void SetMilitary(const std::vector<CFixedPoint>& values) {
        std::string text = "military = {";
        for (const CFixedPoint& value : values) text += " " + value.ToString();
        ReadFromText(CDefines::GetInstance(), text + " }\n");
    }
    static CFixedPoint Tradition(const CCountry& country, bool army) {
        CFixedPoint value;
        if (army) country.GetArmyTradition(value);
        else country.GetNavyTradition(value);
        return value;
    }

    std::vector<CFixedPoint> m_defines;
};

TEST_F(UnitCommands, EveryClassReadsBackFromItsWireForm) {
    CUnit& army = MakeArmy(1, 2);
    CLeader& leader = MakeLeader(1);
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CCreateLeaderCommand>(Tag(1), CLeader::Conquistador));
    commands.push_back(std::make_unique<CConvertKingCommand>(Tag(2)));
    commands.push_back(std::make_unique<CAssignLeaderCommand>(&army, leader));
    commands.push_back(std::make_unique<CAssignLeaderCommand>(&army, CNullLeader::GetInstance()));
    commands.push_back(std::make_unique<CMoveOrderCommand>(&army, 3, true));
    commands.push_back(std::make_unique<CMoveOrderCommand>(&army, 4, false));
    commands.push_back(std::make_unique<CCancelMovementCommand>(&army));
    commands.push_back(std::make_unique<CAssaultCommand>(&army));
    command_test::ExpectWireFormsReadBack(commands);
    auto recruit = DecodeCommand(EncodeCommand(*commands[0]), "r");
    const auto* create = dynamic_cast<CCreateLeaderCommand*>(recruit.get());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->GetTemplate().GetType(), CLeader::Conquistador);
    auto order = DecodeCommand(EncodeCommand(*commands[4]), "r");
    const auto* move = dynamic_cast<CMoveOrderCommand*>(order.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetUnitId(), army.GetObjectId());
    EXPECT_EQ(move->GetProvinceId(), 3);
    EXPECT_EQ(move->GetLocationId(), 2);
    EXPECT_TRUE(move->IsClear());
    // A template's id is never registered: a command cannot take the place of a real leader.
    CCreateLeaderCommand hostile;
    ReadFromText(hostile, "country = \"AAA\"\nleader = { name = \"X\" type = admiral id = { id = " +
                              std::to_string(leader.GetObjectId().id) + " idtype = 38 } }\n");
    EXPECT_EQ(hostile.GetTemplate().GetType(), CLeader::Admiral);
    EXPECT_EQ(CReferenceObject::FindById(leader.GetObjectId()), &leader);
}

TEST_F(UnitCommands, ARecruitedLeaderTakesTheDefinesShareOfTheTradition) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t defineRaw;
        int32_t armyRaw, navyRaw;
        int32_t armyAfterRaw, navyAfterRaw;
    };
    const Case cases[] = {
        {"a general, define 0.100", CLeader::General, 100, 800, 500, 720, 500},
        {"a general, the sample's 0.200", CLeader::General, 200, 800, 500, 640, 500},
        {"an admiral without navy tradition", CLeader::Admiral, 200, 800, 0, 800, 0},
    };
    CCountry& aaa = Country(1);
    for (const Case& c : cases) {
        std::vector<CFixedPoint> defines = m_defines;
        defines[31] = CFixedPoint::FromRaw(c.defineRaw);
        SetMilitary(defines);
        aaa.SetArmyTradition(CFixedPoint::FromRaw(c.armyRaw));
        aaa.SetNavyTradition(CFixedPoint::FromRaw(c.navyRaw));
        const size_t leaders = aaa.GetLeaders().size();
        CCreateLeaderCommand recruit(Tag(1), c.type);
        ASSERT_TRUE(RunIfValid(recruit)) << c.what;  // computer-run: no pool or treasury needed
        EXPECT_EQ(Tradition(aaa, true).GetRaw(), c.armyAfterRaw) << c.what;
        EXPECT_EQ(Tradition(aaa, false).GetRaw(), c.navyAfterRaw) << c.what;
        ASSERT_EQ(aaa.GetLeaders().size(), leaders + 1) << c.what;
        const CLeader& made = *aaa.GetLeaders().back();
        EXPECT_EQ(made.GetType(), c.type) << c.what;
        EXPECT_TRUE(made.IsRegistered()) << c.what;
        if (c.type == CLeader::Admiral) EXPECT_EQ(made.GetSiege(), 0) << c.what;
    }
    // A type outside 0..3, or a conquistador without an idea that may explore, is refused.
    EXPECT_FALSE(CCreateLeaderCommand(Tag(1), 4).IsValid());
    EXPECT_FALSE(CCreateLeaderCommand(Tag(1), -1).IsValid());
    EXPECT_FALSE(CCreateLeaderCommand(Tag(1), CLeader::Conquistador).IsValid());
    // Recruiting is off while the leaders setting is above 0.
    Options().SetSetting(2, 1);
    EXPECT_FALSE(CCreateLeaderCommand(Tag(1), CLeader::General).IsValid());
    Options().SetSetting(2, 0);
}

TEST_F(UnitCommands, ALeaderMovesBetweenTheOwnersUnitsOnly) {
    CUnit& first = MakeArmy(1, 2);
    CUnit& second = MakeArmy(1, 3);
    CUnit& foreign = MakeArmy(2, 4);
    CLeader& general = MakeLeader(1);
    CLeader& theirs = MakeLeader(2);
    CAssignLeaderCommand lead(&first, general);
    ASSERT_TRUE(RunIfValid(lead));
    EXPECT_EQ(&first.GetLeader(), &general);
    EXPECT_EQ(general.GetUnit(), &first);
    // Assigned to the second unit he leaves the first without a leader.
    CAssignLeaderCommand move(&second, general);
    ASSERT_TRUE(RunIfValid(move));
    EXPECT_FALSE(first.HasLeader());
    EXPECT_EQ(&second.GetLeader(), &general);
    // Another country's leader is not the unit owner's to assign.
    EXPECT_FALSE(CAssignLeaderCommand(&second, theirs).IsValid());
    EXPECT_FALSE(CAssignLeaderCommand(&foreign, general).IsValid());
    // A leader key whose id names no leader (a unit's, or none) is refused, not read as taking the
    // unit's leader away.
    struct Named {
        const char* what;
        SObjectId id;
    };
    for (const Named& n : {Named{"a unit's id", foreign.GetObjectId()}, Named{"an id of nothing", SObjectId{3, 77777}}}) {
        CAssignLeaderCommand stale;
        ReadFromText(stale, "leader = { id = " + std::to_string(n.id.id) + " idtype = " + std::to_string(n.id.type) +
                                " }\nunit = { id = " + std::to_string(second.GetObjectId().id) + " idtype = " +
                                std::to_string(second.GetObjectId().type) + " }\n");
        EXPECT_FALSE(stale.IsValid()) << n.what;
    }
    // The null leader takes the leader away.
    CAssignLeaderCommand away(&second, CNullLeader::GetInstance());
    ASSERT_TRUE(RunIfValid(away));
    EXPECT_FALSE(second.HasLeader());
    EXPECT_EQ(general.GetUnit(), nullptr);
    // A leader destroyed while leading leaves the unit without one.
    {
        auto brief = std::make_unique<CLeader>();
        brief->AssignNewId();
        first.SetLeader(*brief);
        EXPECT_TRUE(first.HasLeader());
    }
    EXPECT_FALSE(first.HasLeader());
}

TEST_F(UnitCommands, OrdersToUnitsAreRefusedFromOthersAndOutOfRange) {
    CUnit& own = MakeArmy(1, 2);
    CUnit& foreign = MakeArmy(2, 4);
    SPlayerEntry player("Anna", 2);
    player.country = Tag(1);
    GetCurrentGameState().AddPlayer(player);
    struct Case {
        const char* what;
        std::unique_ptr<CGameCommand> command;
        uint32_t sender;
        bool allowed;
    };
    Case senders[] = {
        {"moving the own unit", std::make_unique<CMoveOrderCommand>(&own, 3, true), 2, true},
        {"moving another's unit", std::make_unique<CMoveOrderCommand>(&foreign, 3, true), 2, false},
        {"stopping another's unit", std::make_unique<CCancelMovementCommand>(&foreign), 2, false},
        {"storming with another's unit", std::make_unique<CAssaultCommand>(&foreign), 2, false},
        {"another's unit from the host", std::make_unique<CMoveOrderCommand>(&foreign, 3, true), HOST_MACHINE_ID, true},
        {"recruiting another's general", std::make_unique<CCreateLeaderCommand>(Tag(2), 0), 2, false},
    };
    for (const Case& c : senders) EXPECT_EQ(c.command->IsAllowedFrom(c.sender), c.allowed) << c.what;

    struct Target {
        int32_t province;
        bool valid;
    };
    for (const Target& t : {Target{3, true}, Target{0, false}, Target{-4, false}, Target{99, false}, Target{5, false}})
        EXPECT_EQ(CMoveOrderCommand(&own, t.province, true).IsValid(), t.valid) << t.province;
    // Storming needs a siege that does not storm yet.
    EXPECT_FALSE(CAssaultCommand(&own).IsValid());
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddAttacker(own);
    Province(2).SetSiege(siege);
    CAssaultCommand assault(&own);
    ASSERT_TRUE(RunIfValid(assault));
    EXPECT_TRUE(siege->IsAssaulting());
    EXPECT_FALSE(assault.IsValid());
    siege->Release();
}

TEST_F(UnitCommands, AMoveOrderWithClearStartsAfreshAndWithoutItAddsALeg) {
    CUnit& army = MakeArmy(1, 2);
    CMoveOrderCommand first(&army, 3, true);
    ASSERT_TRUE(RunIfValid(first));
    ASSERT_EQ(army.GetDestination(), &Province(3));
    army.SetMovementProgress(400);
    // Without clear the leg back to 2 continues from the destination; the progress stays.
    CMoveOrderCommand back(&army, 2, false);
    ASSERT_TRUE(RunIfValid(back));
    EXPECT_EQ(army.GetDestination(), &Province(2));
    EXPECT_EQ(army.GetMovementProgress(), 400);
    EXPECT_EQ(army.GetPath().GetCount(), 2);
    // With clear the route is new from where the unit stands.
    CMoveOrderCommand anew(&army, 3, true);
    ASSERT_TRUE(RunIfValid(anew));
    EXPECT_EQ(army.GetPath().GetCount(), 1);
    EXPECT_EQ(army.GetMovementProgress(), 0);
    CCancelMovementCommand stop(&army);
    ASSERT_TRUE(RunIfValid(stop));
    EXPECT_FALSE(army.IsMoving());
    EXPECT_EQ(army.GetDestination(), nullptr);
}

TEST_F(UnitCommands, RightClickingOrdersCancelsOrPlaysTheIllegalOrderSound) {
    PlayAs(1);
    CUnit& own = MakeArmy(1, 2);
    CUnit& foreign = MakeArmy(2, 4);
    CRecordingMapInterface map;
    own.SetMapInterface(&map);
    foreign.SetMapInterface(&map);
    own.SetSelected(true);

    // The own location cancels the march.
    EXPECT_TRUE(own.OnTargetProvince(Province(2), false));
    ASSERT_EQ(map.posted.size(), 1u);
    EXPECT_EQ(map.posted.back()->GetType(), KEYWORD_CANCEL_MOVEMENT);
    // A province it may go to is ordered anew, with the legal projection and the march sound.
    EXPECT_TRUE(own.OnTargetProvince(Province(3), false));
    ASSERT_EQ(map.posted.size(), 2u);
    auto* order = dynamic_cast<CMoveOrderCommand*>(map.posted.back().get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetProvinceId(), 3);
    EXPECT_TRUE(order->IsClear());
    EXPECT_EQ(map.graphics.FindModels("legal_selection_projection").size(), 1u);
    EXPECT_EQ(m_sound->played, std::vector<int>{SoundId("army_move")});
    ASSERT_TRUE(RunIfValid(*order));
    ASSERT_TRUE(own.IsMoving());
    // While marching, appending the own location orders a path back; without append it cancels.
    EXPECT_TRUE(own.OnTargetProvince(Province(2), true));
    order = dynamic_cast<CMoveOrderCommand*>(map.posted.back().get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetProvinceId(), 2);
    EXPECT_FALSE(order->IsClear());
    EXPECT_TRUE(own.OnTargetProvince(Province(2), false));
    EXPECT_EQ(map.posted.back()->GetType(), KEYWORD_CANCEL_MOVEMENT);

    // An order it cannot obey (an army into the sea) posts nothing; the illegal sound is the
    // player's own units' only.
    m_sound->played.clear();
    const size_t posted = map.posted.size();
    EXPECT_FALSE(own.OnTargetProvince(Province(5), false));
    EXPECT_EQ(map.posted.size(), posted);
    EXPECT_EQ(m_sound->played, std::vector<int>{SoundId("illegal_moveorder")});
    EXPECT_EQ(map.graphics.FindModels("illegal_selection_projection").size(), 1u);
    m_sound->played.clear();
    EXPECT_FALSE(foreign.OnTargetProvince(Province(5), false));
    EXPECT_EQ(map.posted.size(), posted);
    EXPECT_TRUE(m_sound->played.empty());
    // Playing already, the sound does not start again.
    m_sound->playing = {SoundId("illegal_moveorder")};
    EXPECT_FALSE(own.OnTargetProvince(Province(5), false));
    EXPECT_TRUE(m_sound->played.empty());

    // Without a map interface, while retreating or without regiments, nothing happens.
    own.SetRetreating(true);
    EXPECT_FALSE(own.OnTargetProvince(Province(3), false));
    own.SetRetreating(false);
    own.SetMapInterface(nullptr);
    EXPECT_FALSE(own.OnTargetProvince(Province(3), false));
    EXPECT_EQ(map.posted.size(), posted);
}

}  // namespace
