// The court and recruitment commands: every class read back from its wire form; a recruitment
// queued and cancelled for half its current cost, and never another country's; a building paid by a
// computer-run owner in debt; advisors hired and dismissed by seat; and the commands a hostile or stale
// sender may not have executed.
#include "gamestate/courtcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "commandworld.h"
#include "definitions/defines.h"
#include "map/militaryconstruction.h"
#include "net/session.h"
#include "sessionparameters.h"

using command_test::RunIfValid;
using definitions_test::ReadFromText;

namespace {

class CourtCommands : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // The province world's buildings with costs and times; none is named "fort1", so every
        // building is booked as a building, not a fort.
        CBuildingDatabase::Release();
        CBuildingDatabase::GetInstance().Read(*database_test::ReaderOver(
            "buildings.txt", "fort = { fort_level = 1.000 cost = 20 time = 6 }\n"
                             "palace = { capital = yes cost = 10 time = 12 }\n"
                             "weavery = { onmap = yes cost = 30 time = 24 manufactory = { wool } }\n"));
        // AAA holds 2 and 3 (cores of its own), BBB holds 4.
        for (int32_t id : {2, 3}) {
            Own(id, 1);
            Province(id).SetController(Tag(1), Today(), false);
            Province(id).AddCore(Tag(1), false);
        }
        Own(4, 2);
        Province(4).SetController(Tag(2), Today(), false);
        Province(4).AddCore(Tag(2), false);
        for (int32_t index : {1, 2}) {
            Country(index).SetPreferredUnit(0, Infantry());
            Country(index).SetTreasury(CFixedPoint(1000));
            Country(index).SetManpower(CFixedPoint(20));
        }
    }
    // AAA run by the controller with the treasury, province 3 without constructions.
    void ResetBuilder(int32_t controller, int32_t treasury) {
        GetCurrentGameState().SetController(Tag(1), controller);
        Country(1).SetTreasury(CFixedPoint(treasury));
        while (!Province(3).GetConstructions().empty()) Province(3).RemoveConstruction(*Province(3).GetConstructions().front());
    }
    static CFixedPoint Expense(CCountry& country, int32_t category) {
        return country.GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }
    static CFixedPoint Cost(const CCountry& country) {
        CFixedPoint cost;
        country.GetUnitCost(cost, 0, false);
        return cost;
    }
    static CFixedPoint Manpower(const CCountry& country) {
        CFixedPoint value;
        country.GetManpower(value);
        return value;
    }
    // The countries of the military constructions queued in the province, in order.
    std::vector<std::string> Queue(int32_t provinceId) {
        std::vector<std::string> owners;
        for (const auto& construction : Province(provinceId).GetConstructions())
            if (construction->IsMilitary()) owners.push_back(construction->GetCountry().GetCode());
        return owners;
    }
};

TEST_F(CourtCommands, EveryClassReadsBackFromItsWireForm) {
    CAdvisor& advisor = MakeAdvisor(2);
    const CBuilding* palace = CBuildingDatabase::GetInstance().FindBuilding("palace");
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CChangeAdvisorCommand>(Tag(1), &advisor, 2));
    commands.push_back(std::make_unique<CChangeAdvisorCommand>(Tag(1), nullptr, 1));
    commands.push_back(std::make_unique<CSendColonistCommand>(Tag(2), 3));
    commands.push_back(std::make_unique<CChangePreferedUnit>(Tag(3), &Infantry()));
    commands.push_back(std::make_unique<CConstructBuildingCommand>(palace, 2));
    commands.push_back(std::make_unique<CConstructUnitCommand>(Tag(1), &Infantry(), 2, 4, SObjectId{4713, 8},
                                                               SObjectId{4713, 9}));
    commands.push_back(std::make_unique<CCreateUnitCommand>(Tag(2), 5, SObjectId{4713, 10}, true, true));
    commands.push_back(std::make_unique<CCreateUnitCommand>(Tag(2), 4, SObjectId{4713, 11}, false, false));
    commands.push_back(std::make_unique<CCancelUnitConstructionCommand>(Tag(1), &Infantry(), 2, 3));
    command_test::ExpectWireFormsReadBack(commands);
    // The members as read, where the wire form alone would not show a mix-up.
    auto unit = DecodeCommand(EncodeCommand(*commands[5]), "r");
    const auto* build = dynamic_cast<CConstructUnitCommand*>(unit.get());
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetUnitType(), &Infantry());
    EXPECT_EQ(build->GetProvinceId(), 2);
    EXPECT_EQ(build->GetMercenaryProvinceId(), 4);
    EXPECT_EQ(build->GetUnitId(), (SObjectId{4713, 8}));
    EXPECT_EQ(build->GetRegimentId(), (SObjectId{4713, 9}));
    auto created = DecodeCommand(EncodeCommand(*commands[6]), "r");
    const auto* create = dynamic_cast<CCreateUnitCommand*>(created.get());
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->IsNaval());
    EXPECT_TRUE(create->IsClientOnly());
    // A mercenary province of 0 or less means none.
    EXPECT_EQ(CConstructUnitCommand(Tag(1), &Infantry(), 2, 0, {}, {}).GetMercenaryProvinceId(), -1);
}

TEST_F(CourtCommands, ACancelledRecruitRefundsHalfTheCostAndOnlyTheCountrysOwn) {
    CCountry& aaa = Country(1);
    const CFixedPoint cost = Cost(aaa);
    ASSERT_GT(cost, CFixedPoint());
    const CFixedPoint manpower = Manpower(aaa);
    CConstructUnitCommand recruit(Tag(1), &Infantry(), 2, -1, CreateObjectId(), CreateObjectId());
    ASSERT_TRUE(RunIfValid(recruit));
    EXPECT_EQ(Queue(2), std::vector<std::string>{"AAA"});
    EXPECT_EQ(Expense(aaa, 2), cost);
    EXPECT_EQ(Manpower(aaa), manpower - CDefines::GetInstance().GetMilitary(4));
    const CFixedPoint exhaustion = aaa.GetWarExhaustion();

    // Another country cancelling at the same place changes nothing.
    CCancelUnitConstructionCommand foreign(Tag(2), &Infantry(), 2, 0);
    ASSERT_TRUE(RunIfValid(foreign));
    EXPECT_EQ(Queue(2), std::vector<std::string>{"AAA"});
    // Nor does a position past the queue or another unit type's name.
    CCancelUnitConstructionCommand beyond(Tag(1), &Infantry(), 2, 1);
    ASSERT_TRUE(RunIfValid(beyond));
    EXPECT_EQ(Queue(2).size(), 1u);

    CCancelUnitConstructionCommand cancel(Tag(1), &Infantry(), 2, 0);
    ASSERT_TRUE(RunIfValid(cancel));
    EXPECT_TRUE(Queue(2).empty());
    EXPECT_EQ(Expense(aaa, 2), cost - CFixedPoint::FromRaw(cost.GetRaw() / 2));
    EXPECT_EQ(Manpower(aaa), manpower);
    EXPECT_EQ(aaa.GetWarExhaustion(), exhaustion);  // war exhaustion is never given back
}

TEST_F(CourtCommands, AComputerRunOwnerPaysAtMostItsTreasuryAndNeverBelowNothing) {
    const CBuilding* palace = CBuildingDatabase::GetInstance().FindBuilding("palace");
    ASSERT_NE(palace, nullptr);
    struct Case {
        const char* what;
        int32_t controller;
        int32_t treasury;
        bool valid;
        int32_t paidRaw;  // -1: the full cost
    };
    const Case cases[] = {
        {"computer-run in debt", CONTROLLER_COMPUTER, -50, true, 0},
        {"computer-run, short of money", CONTROLLER_COMPUTER, 3, true, 3000},
        {"human-run, short of money", CONTROLLER_LOCAL_HUMAN, 3, false, 0},
        {"human-run, rich", CONTROLLER_LOCAL_HUMAN, 100000, true, -1},
    };
    for (const Case& c : cases) {
        ResetBuilder(c.controller, c.treasury);
        CCountry& aaa = Country(1);
        CFixedPoint cost;
        aaa.GetBuildingCost(cost, *palace);
        const CFixedPoint before = Expense(aaa, 13);
        CConstructBuildingCommand build(palace, 3);
        EXPECT_EQ(build.GetActingCountry(), Tag(1)) << c.what;  // the owner of the province acts
        EXPECT_EQ(RunIfValid(build), c.valid) << c.what;
        const CFixedPoint expected = c.paidRaw < 0 ? cost : CFixedPoint::FromRaw(c.paidRaw);
        EXPECT_EQ(Expense(aaa, 13) - before, c.valid ? expected : CFixedPoint()) << c.what;
        EXPECT_EQ(Province(3).GetConstructions().size(), c.valid ? 1u : 0u) << c.what;
    }
}

TEST_F(CourtCommands, AdvisorsAreHiredIntoAndDismissedFromTheirSeats) {
    CCountry& aaa = Country(1);
    CAdvisor& first = MakeAdvisor(2);
    CAdvisor& second = MakeAdvisor(2);
    Pools().AddAdvisor(first);
    Pools().AddAdvisor(second);
    // A seat beyond the list with free seats adds the advisor; a computer-run country pays nothing.
    CChangeAdvisorCommand hire(Tag(1), &first, 5);
    ASSERT_TRUE(RunIfValid(hire));
    EXPECT_EQ(aaa.GetAdvisors().GetCount(), 1);
    EXPECT_FALSE(Pools().IsInPool(first));
    EXPECT_EQ(Expense(aaa, 18), CFixedPoint());
    // Hiring into the seat of the first sends him back to the pools; a human-run country pays.
    GetCurrentGameState().SetController(Tag(1), CONTROLLER_LOCAL_HUMAN);
    CChangeAdvisorCommand replace(Tag(1), &second, 0);
    ASSERT_TRUE(RunIfValid(replace));
    EXPECT_EQ(aaa.GetAdvisors().GetHead()->value, &second);
    EXPECT_TRUE(Pools().IsInPool(first));
    EXPECT_EQ(Expense(aaa, 18), second.GetHiringCost(Tag(1), Today()));
    // An advisor no longer in the pools cannot be hired again.
    EXPECT_FALSE(CChangeAdvisorCommand(Tag(2), &second, 0).IsValid());
    // Dismissing past the end does nothing; dismissing the seat keeps the list's length.
    ASSERT_TRUE(RunIfValid(*std::make_unique<CChangeAdvisorCommand>(Tag(1), nullptr, 4)));
    EXPECT_EQ(aaa.GetAdvisors().GetCount(), 1);
    CChangeAdvisorCommand dismiss(Tag(1), nullptr, 0);
    ASSERT_TRUE(RunIfValid(dismiss));
    EXPECT_EQ(aaa.GetAdvisors().GetCount(), 1);
    EXPECT_FALSE(aaa.GetAdvisors().GetHead()->value->IsValid());
    EXPECT_TRUE(Pools().IsInPool(second));
}

// The host creates units (pirates) under ids of its own; one marked client-only is for the other
// machines and skipped where the session holds the authority.
TEST_F(CourtCommands, ACreatedUnitTakesItsIdAndClientOnlySkipsTheAuthority) {
    struct Case {
        const char* what;
        int32_t session;  // -1: no session
        bool clientOnly;
        bool created;
    };
    const Case cases[] = {
        {"no session", -1, false, true},
        {"the authority", SESSION_BASIC_LOCAL, false, true},
        {"client-only on the authority", SESSION_BASIC_LOCAL, true, false},
        {"client-only on a client", SESSION_BASIC_CLIENT, true, true},
    };
    for (const Case& c : cases) {
        CInGameIdler idler;
        std::unique_ptr<CSession> session;
        if (c.session >= 0) {
            session = std::make_unique<CSession>(TestSessionParameters(c.session));
            idler.SetSession(session.get());
        }
        GetCurrentGameState().SetIdler(&idler);
        const SObjectId id = CreateObjectId();
        CCreateUnitCommand create(Tag(2), 5, id, true, c.clientOnly);
        ASSERT_TRUE(RunIfValid(create)) << c.what;
        auto* navy = dynamic_cast<CNavy*>(CReferenceObject::FindById(id));
        EXPECT_EQ(navy != nullptr, c.created) << c.what;
        if (navy) {
            EXPECT_EQ(navy->GetOwner(), Tag(2)) << c.what;
            EXPECT_EQ(navy->GetLocation(), &Province(5)) << c.what;
            EXPECT_FALSE(navy->GetName().empty()) << c.what;
            EXPECT_FALSE(create.IsValid()) << c.what;  // the id is taken now
        }
        GetCurrentGameState().SetIdler(nullptr);
    }
}

// What a stale or hostile sender may try; each is refused, and the rows marked valid show that the
// same command with sound members goes through.
TEST_F(CourtCommands, HostileOrStaleCommandsAreRefused) {
    CArmy& standing = static_cast<CArmy&>(Country(2).AddUnit(std::make_unique<CArmy>()));
    standing.AssignNewId();
    const SObjectId used = standing.GetObjectId();
    const CSubUnitDefinition* infantry = &Infantry();
    // AAA's change of seat 0 read from its wire keys.
    auto seatZero = [](const std::string& keys) -> std::unique_ptr<CCommand> {
        auto command = std::make_unique<CChangeAdvisorCommand>();
        ReadFromText(*command, "country = \"AAA\"\nindex = 0\n" + keys);
        return command;
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CCommand>()> make;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"recruiting in the own province",
         [&] { return std::make_unique<CConstructUnitCommand>(Tag(1), infantry, 2, -1, CreateObjectId(), CreateObjectId()); },
         true},
        {"recruiting in another's province",
         [&] { return std::make_unique<CConstructUnitCommand>(Tag(1), infantry, 4, -1, CreateObjectId(), CreateObjectId()); },
         false},
        {"recruiting under a used unit id",
         [&] { return std::make_unique<CConstructUnitCommand>(Tag(1), infantry, 2, -1, used, CreateObjectId()); }, false},
        {"recruiting under the null ids",
         [&] { return std::make_unique<CConstructUnitCommand>(Tag(1), infantry, 2, -1, SObjectId{}, SObjectId{}); },
         false},
        {"recruiting in a province out of range",
         [&] { return std::make_unique<CConstructUnitCommand>(Tag(1), infantry, 99, -1, CreateObjectId(), CreateObjectId()); },
         false},
        {"a mercenary no company is offered for",
         [&] { return std::make_unique<CConstructUnitCommand>(Tag(1), infantry, 2, 3, CreateObjectId(), CreateObjectId()); },
         false},
        {"creating a unit",
         [&] { return std::make_unique<CCreateUnitCommand>(Tag(2), 4, CreateObjectId(), false, false); }, true},
        {"creating a unit under a used id",
         [&] { return std::make_unique<CCreateUnitCommand>(Tag(2), 4, used, false, false); }, false},
        {"creating a unit under the null id",
         [&] { return std::make_unique<CCreateUnitCommand>(Tag(2), 4, SObjectId{}, false, false); }, false},
        {"creating a unit out of range",
         [&] { return std::make_unique<CCreateUnitCommand>(Tag(2), 0, CreateObjectId(), false, false); }, false},
        {"cancelling at a negative position",
         [&] { return std::make_unique<CCancelUnitConstructionCommand>(Tag(1), infantry, 2, -1); }, false},
        {"cancelling out of range",
         [&] { return std::make_unique<CCancelUnitConstructionCommand>(Tag(1), infantry, 1000, 0); }, false},
        {"an advisor's negative seat", [&] { return std::make_unique<CChangeAdvisorCommand>(Tag(1), nullptr, -1); },
         false},
        // An advisor key whose id names no advisor (a unit's, or none) is no dismissal of the seat.
        {"hiring under a unit's id",
         [&] { return seatZero("advisor = { id = " + std::to_string(used.id) + " idtype = " + std::to_string(used.type) + " }\n"); },
         false},
        {"hiring under an id of nothing", [&] { return seatZero("advisor = { id = 77777 idtype = 3 }\n"); }, false},
        {"dismissing without an advisor key", [&] { return seatZero(""); }, true},
        {"dismissing with the null advisor",
         [&] { return std::make_unique<CChangeAdvisorCommand>(Tag(1), &CNullAdvisor::GetInstance(), 0); }, true},
        {"a colonist to no province", [&] { return std::make_unique<CSendColonistCommand>(Tag(1), 0); }, false},
        {"a colonist beyond the map", [&] { return std::make_unique<CSendColonistCommand>(Tag(1), 4096); }, false},
        {"a colonist for no country", [&] { return std::make_unique<CSendColonistCommand>(CCountryTag(), 1); }, false},
        {"a building of an unknown index",
         [&] {
             auto command = std::make_unique<CConstructBuildingCommand>();
             ReadFromText(*command, "building = 99\nprovince = 2\n");
             return command;
         },
         false},
        {"a building of the null index",
         [&] {
             auto command = std::make_unique<CConstructBuildingCommand>();
             ReadFromText(*command, "building = 0\nprovince = 2\n");
             return command;
         },
         false},
        {"a building in an unowned province",
         [&] { return std::make_unique<CConstructBuildingCommand>(CBuildingDatabase::GetInstance().FindBuilding("fort"), 1); },
         false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCommand> command = c.make();
        EXPECT_EQ(command->IsValid(), c.valid) << c.what;
    }
}

}  // namespace
