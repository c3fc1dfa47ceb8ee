// The orders a unit carries out where it stands: the badboy of burning and seizing colonies by size
// and religion, the cap of a seizure and who pays it, the province left behind, the messages, the
// capital that can be burnt but not seized, attacks on natives, renames, and the orders that name
// what is not the acting country's.
#include "gamestate/colonycommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "file/memorybuffer.h"
#include "net/wireprotocol.h"
#include "../map/raisingnatives.h"
#include "unitworld.h"

using command_test::ReadBack;
using command_test::RunIfValid;
using definitions_test::ReadFromText;

namespace {

// AAA (index 1) holds province 3 of BBB (index 2) with an army, at war with it.
class ColonyCommands : public CUnitWorld {
protected:
    // SetUp builds the one situation in which province 3 can be both burnt and seized. BBB owns
    // it, AAA controls it, and the two are at war in both directions, since each country has its
    // own relation to the other. BBB's capital is put in province 4, because a capital colony
    // cannot be seized.
    void SetUp() override {
        CUnitWorld::SetUp();
        Country(1).GetRelation(Tag(2)).SetWar(m_war);
        Country(2).GetRelation(Tag(1)).SetWar(m_war);
        Own(3, 2);
        Province(3).SetController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
        Country(2).SetCapitalId(4);
        Own(4, 2);
    }
    // Fixed-point raw values are thousandths, so 450 people are stored as raw 450000. The product
    // is an int32_t and overflows above 2147483 people, far beyond the 8000 used here.
    void SetPeople(int32_t provinceId, int32_t people) {
        Province(provinceId).SetCitySize(CFixedPoint::FromRaw(people * 1000), false, false);
    }
    // Gives the badboy in raw thousandths, so that the tables can compare whole numbers: 0.400
    // reads as 400.
    int32_t Badboy(int32_t index) const {
        CFixedPoint value;
        Country(index).GetBadboy(value);
        return value.GetRaw();
    }
    // Relations hold their war weakly: the test keeps it.
    std::shared_ptr<CWar> m_war = std::make_shared<CWar>();

    // A seizure raises the taker's badboy and lowers the victim's only for a country that a person
    // plays. Tests that expect those changes have to call this first.
    void Human(int32_t index) { GetCurrentGameState().SetController(Tag(index), CONTROLLER_LOCAL_HUMAN); }
};

}  // namespace

TEST_F(ColonyCommands, EveryClassReadsBackFromItsWireForm) {
    CArmy& army = Raise<CArmy>(1, 3, {1000});
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CAttackNativesCommand>(&army));
    commands.push_back(std::make_unique<CBurnColonyCommand>(&army));
    commands.push_back(std::make_unique<CSeizeColonyCommand>(&army));
    commands.push_back(std::make_unique<CRenameUnitCommand>(&army, "The \"Iron\" Host"));
    commands.push_back(std::make_unique<CRenameUnitCommand>(&army, ""));
    commands.push_back(std::make_unique<CRenameSubUnitCommand>(army.GetSubUnits()[0].get(), "First Pikes"));
    for (const auto& command : commands) {
        // This loop checks that a command can be rebuilt and still acts for AAA. That a name
        // arrives is checked further down, by running a rename.
        std::unique_ptr<CCommand> read = ReadBack(*command);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(static_cast<CGameCommand&>(*read).GetActingCountry(), Tag(1)) << command->GetType();
    }
    // Renames take the name as it is, the empty one included.
    for (const char* name : {"The Iron Host", ""}) {
        // The empty name comes second, so it has a name to replace. The other way round, a rename
        // that ignored empty names could pass unnoticed.
        auto read = DecodeCommand(EncodeCommand(CRenameUnitCommand(&army, name)), "r");
        ASSERT_TRUE(RunIfValid(*read));
        EXPECT_EQ(army.GetName(), name);
    }
    auto regiment = DecodeCommand(EncodeCommand(CRenameSubUnitCommand(army.GetSubUnits()[0].get(), "First Pikes")), "r");
    ASSERT_TRUE(RunIfValid(*regiment));
    EXPECT_EQ(army.GetSubUnits()[0]->GetName(), "First Pikes");
}

TEST_F(ColonyCommands, TheBadboyOfAColonyGrowsWithItsPeopleAndShrinksWithAnnexingFaith) {
    struct Case {
        const char* what;
        int32_t people;
        const char* victimFaith;
        const char* takerFaith;
        // The expected values come to 100 for each full hundred people, with at least one hundred
        // counted: 450 people give 400, 999 give 900 and 50 give 100. If the faith of either side
        // annexes, a fifth of that is left, so 400 becomes 80.
        int32_t burn;   // badboy of burning
        // The same value as for burning, but never above 1000. The city of 8000 comes to 8000 / 5
        // = 1600 when burnt and 1000 when seized.
        int32_t seize;  // of seizing, capped at 1.000
    };
    const Case cases[] = {
        {"450 people", 450, "solar", "solar", 400, 400},
        {"450 people, the victim's faith annexes", 450, "crescent", "solar", 80, 80},
        {"450 people, the taker's faith annexes", 450, "solar", "crescent", 80, 80},
        {"a colony of 50 counts as 100", 50, "solar", "solar", 100, 100},
        {"999 people", 999, "solar", "moon", 900, 900},
        {"a city of 5000 of an annexing faith", 5000, "crescent", "solar", 1000, 1000},
        {"a city of 8000 of an annexing faith", 8000, "crescent", "solar", 1600, 1000},
    };
    // Both countries are played by people, so each seizure moves the badboy of both sides and one
    // run checks both.
    Human(1);
    Human(2);
    for (const Case& c : cases) {
        Country(2).SetReligion(Religion(c.victimFaith));
        Country(1).SetReligion(Religion(c.takerFaith));
        SetPeople(3, c.people);
        // Asked before the seizure, while BBB is still the owner. This is the value without the
        // cap, so the last case gives 1600 here and only 1000 in the badboy below.
        EXPECT_EQ(GetColonyInfamy(Province(3), Country(1)).GetRaw(), c.burn) << c.what;
        CArmy& army = Raise<CArmy>(1, 3);
        ReadFromText(Country(1), "badboy = 0\n");
        // The victim starts at 2.000 because a seizure takes at most 1.000 from it. The value
        // never reaches the floor at 0, and the plain subtraction below holds for every case.
        ReadFromText(Country(2), "badboy = 2\n");
        CSeizeColonyCommand seize(&army);
        ASSERT_TRUE(RunIfValid(seize)) << c.what;
        EXPECT_EQ(Badboy(1), c.seize) << c.what;
        EXPECT_EQ(Badboy(2), 2000 - c.seize) << c.what;
        EXPECT_EQ(Province(3).GetOwner(), Tag(1)) << c.what;
        // Puts the province back as SetUp left it. Without this the next case would start with AAA
        // as the owner already.
        GetCurrentGameState().DeleteUnit(army);
        Own(3, 2);
        Province(3).SetController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
    }
}

TEST_F(ColonyCommands, OnlyThePeoplePlayingPayForASeizure) {
    struct Case {
        const char* what;
        bool takerHuman;
        bool victimHuman;
        // The badboy of each side after the seizure, in thousandths.
        int32_t taker;
        int32_t victim;
    };
    // The colony of 450 people is worth 400. A taker played by a person goes from 0 to 400, one
    // played by the computer stays at 0. A victim played by the computer keeps its 300, while one
    // played by a person drops by 400 and stops at 0, as 300 - 400 would be negative.
    for (const Case& c : {Case{"computer against computer", false, false, 0, 300},
                          Case{"a person against the computer", true, false, 400, 300},
                          Case{"the computer against a person", false, true, 0, 0},
                          Case{"a victim not below 0", true, true, 400, 0}}) {
        GetCurrentGameState().SetController(Tag(1), c.takerHuman ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        // The victim is a remote person and the taker a local one, so both kinds of human
        // controller are covered.
        GetCurrentGameState().SetController(Tag(2), c.victimHuman ? CONTROLLER_REMOTE_HUMAN : CONTROLLER_COMPUTER);
        ReadFromText(Country(1), "badboy = 0\n");
        ReadFromText(Country(2), "badboy = 0.300\n");
        SetPeople(3, 450);
        CArmy& army = Raise<CArmy>(1, 3);
        ASSERT_TRUE(RunIfValid(*std::make_unique<CSeizeColonyCommand>(&army))) << c.what;
        EXPECT_EQ(Badboy(1), c.taker) << c.what;
        EXPECT_EQ(Badboy(2), c.victim) << c.what;
        GetCurrentGameState().DeleteUnit(army);
        Own(3, 2);
        Province(3).SetController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
    }
}

TEST_F(ColonyCommands, ABurntColonyIsLeftEmptyAndItsOwnerHearsOfIt) {
    PlayAs(2);
    SetPeople(3, 450);
    CArmy& army = Raise<CArmy>(1, 3);
    CBurnColonyCommand burn(&army);
    ASSERT_TRUE(RunIfValid(burn));
    EXPECT_EQ(Badboy(1), 400);
    EXPECT_EQ(Province(3).GetCitySize(), CFixedPoint());
    // Index 0 is what a province without an owner or controller gives. Burning clears both, so AAA
    // does not keep control of the empty land.
    EXPECT_EQ(Province(3).GetOwner().GetIndex(), 0);
    EXPECT_EQ(Province(3).GetController().GetIndex(), 0);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "COLONYBURNED");
    EXPECT_EQ(posted[0].GetFirstTag(), Tag(1));
    EXPECT_EQ(posted[0].GetSecondTag(), Tag(2));
    EXPECT_EQ(posted[0].GetProvinceId(), 3);
    EXPECT_EQ(posted[0].GetParameter("RECIPIENT"), Tag(2).GetName());
    // The victim's name is stored under both spellings of the key, and the test holds the message
    // to both.
    EXPECT_EQ(posted[0].GetParameter("RECPIENT"), Tag(2).GetName());
    EXPECT_EQ(posted[0].GetParameter("MESSENGER"), "Marshal");
    // Gone, the colony can be burnt no more.
    EXPECT_FALSE(RunIfValid(burn));
}

TEST_F(ColonyCommands, EachPlayerReadsTheMessageOfItsPart) {
    struct Case {
        const char* what;
        int32_t player;
        bool discovered;
        const char* burnt;
        const char* seized;
    };
    for (const Case& c : {Case{"the taker", 1, false, "COLONYBURNEDUS", "COLONYTAKENUS"},
                          Case{"the victim", 2, false, "COLONYBURNED", "COLONYTAKEN"},
                          Case{"a witness who does not know the land", 3, false, nullptr, nullptr},
                          Case{"a witness who does", 3, true, "COLONYBURNEDOTHER", "COLONYTAKENOTHER"}}) {
        PlayAs(c.player);
        // Nothing in the loop takes the discovery back, so the witness who does not know the land
        // must come before the one who does.
        if (c.discovered) Province(3).Discover(Tag(3), GetCurrentGameState().GetCurrentDate(), false, false);
        for (bool burn : {true, false}) {
            // Set up anew for each order, because burning leaves the province without owner,
            // controller or people, and the seizure that follows needs all three.
            Own(3, 2);
            Province(3).SetController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
            SetPeople(3, 450);
            CArmy& army = Raise<CArmy>(1, 3);
            std::unique_ptr<CCommand> command;
            if (burn) command = std::make_unique<CBurnColonyCommand>(&army);
            else command = std::make_unique<CSeizeColonyCommand>(&army);
            ASSERT_TRUE(RunIfValid(*command)) << c.what;
            const char* expected = burn ? c.burnt : c.seized;
            // The whole list is compared, so a second message fails the test as well. A null in
            // the table means that the player gets no message at all.
            EXPECT_EQ(TakeMessageTypes(), expected ? std::vector<std::string>{expected} : std::vector<std::string>{})
                << c.what << (burn ? " burnt" : " seized");
            GetCurrentGameState().DeleteUnit(army);
        }
    }
}

TEST_F(ColonyCommands, ACapitalColonyCanBeBurntButNotSeized) {
    Country(2).SetCapitalId(3);
    SetPeople(3, 450);
    CArmy& army = Raise<CArmy>(1, 3);
    // The seizure is tried first, since burning would leave no colony to seize. The refusal must
    // also leave the owner as it was.
    EXPECT_FALSE(RunIfValid(*std::make_unique<CSeizeColonyCommand>(&army)));
    EXPECT_EQ(Province(3).GetOwner(), Tag(2));
    EXPECT_TRUE(RunIfValid(*std::make_unique<CBurnColonyCommand>(&army)));
}

TEST_F(ColonyCommands, TheNativesRiseOnlyInLandThatIsNobodysOrTheAttackers) {
    AddRaisingNatives(*m_map, 1);
    Province(1).SetNativeSize(CFixedPoint(3), false);
    Province(2).SetNativeSize(CFixedPoint(3), false);
    // Both provinces have natives, but only province 2 has an owner. The refusal there is due to
    // BBB's ownership, not to a lack of natives.
    Own(2, 2);
    CArmy& intruder = Raise<CArmy>(1, 2);
    EXPECT_FALSE(RunIfValid(*std::make_unique<CAttackNativesCommand>(&intruder)));
    EXPECT_EQ(Province(2).GetNativeSize(), CFixedPoint(3));
    CArmy& settler = Raise<CArmy>(1, 1);
    // An army with a path is on the move and may not attack. Once the path is cleared, the same
    // army in the same province may.
    settler.SetPath({2});
    EXPECT_FALSE(RunIfValid(*std::make_unique<CAttackNativesCommand>(&settler)));
    settler.SetPath({});
    // Counted beforehand, so the check is that exactly one uprising is added, whatever the list
    // held before.
    const size_t uprisings = GetCurrentGameState().GetNativeUprisings().size();
    CAttackNativesCommand attack(&settler);
    ASSERT_TRUE(RunIfValid(attack));
    ASSERT_EQ(GetCurrentGameState().GetNativeUprisings().size(), uprisings + 1);
    EXPECT_EQ(GetCurrentGameState().GetNativeUprisings().back().provinceId, 1);
    // All the natives go into the uprising and none stay in the province, which is why the same
    // order is refused when it is run again.
    EXPECT_EQ(Province(1).GetNativeSize(), CFixedPoint());
    EXPECT_FALSE(RunIfValid(attack));  // the natives have already risen
    // The risen natives are units of the country NAT. They are deleted before the native types are
    // released, always from the front, because each deletion shortens the list.
    CCountry& natives = *CCountryDatabase::GetInstance().FindTag("NAT").GetCountry();
    while (!natives.GetUnits().empty()) GetCurrentGameState().DeleteUnit(*natives.GetUnits().front());
    CNativeTypeDatabase::Release();
}

// Orders for units of another country, or for ids that are no unit, are refused and change nothing;
// the host relays them from a client only for the client's own units.
TEST_F(ColonyCommands, OrdersForWhatIsNotTheActingCountrysAreRefused) {
    SetPeople(3, 450);
    CArmy& own = Raise<CArmy>(1, 3);
    CArmy& victims = Raise<CArmy>(2, 3);
    CArmy& bystander = Raise<CArmy>(3, 3);
    // The constructors take a pointer to a real unit or regiment, so references that match nothing
    // are read from text instead.
    CRenameUnitCommand nobody;
    ReadFromText(nobody, "unit = { id = 99999 idtype = 40 }\nname = \"x\"\n");
    CRenameSubUnitCommand unitAsRegiment;
    // This id does exist, but it belongs to an army. The order must be refused because the object
    // is of the wrong kind, not because nothing is found.
    ReadFromText(unitAsRegiment, "sub_unit = { id = " + std::to_string(own.GetObjectId().id) + " idtype = 40 }\nname = \"x\"\n");
    struct Case {
        const char* what;
        std::unique_ptr<CCommand> command;
    };
    Case cases[] = {
        {"burn with the owner's own army", std::make_unique<CBurnColonyCommand>(&victims)},
        {"seize with the owner's own army", std::make_unique<CSeizeColonyCommand>(&victims)},
        {"burn with a country at peace", std::make_unique<CBurnColonyCommand>(&bystander)},
        {"seize with no unit", std::make_unique<CSeizeColonyCommand>()},
        {"attack natives with no unit", std::make_unique<CAttackNativesCommand>()},
        {"rename no unit", nobody.Clone("")},
        {"rename a unit as a regiment", unitAsRegiment.Clone("")},
    };
    for (Case& c : cases) EXPECT_FALSE(RunIfValid(*c.command)) << c.what;
    EXPECT_EQ(Province(3).GetOwner(), Tag(2));
    // The refused burnings and seizures must not have cost AAA any badboy either.
    EXPECT_EQ(Badboy(1), 0);

    JoinClient(2);
    struct Sender {
        const char* what;
        std::unique_ptr<CGameCommand> command;
        bool allowed;
    };
    Sender senders[] = {
        {"burn with another country's army", std::make_unique<CBurnColonyCommand>(&own), false},
        {"seize with another country's army", std::make_unique<CSeizeColonyCommand>(&own), false},
        {"attack natives with another country's army", std::make_unique<CAttackNativesCommand>(&own), false},
        {"rename another country's army", std::make_unique<CRenameUnitCommand>(&own, "x"), false},
        {"rename another country's regiment", std::make_unique<CRenameSubUnitCommand>(own.GetSubUnits()[0].get(), "x"), false},
        {"rename the client's own army", std::make_unique<CRenameUnitCommand>(&victims, "x"), true},
    };
    // The argument is the id of the sending machine, not a country index. The client on machine 2
    // plays BBB, so orders for AAA's army are refused and the one for BBB's own army passes.
    // Nothing is executed here, only the right to send is asked.
    for (const Sender& s : senders) EXPECT_EQ(s.command->IsAllowedFrom(2), s.allowed) << s.what;
}
