// The orders that regroup units: every class read back from its wire form; consolidation, merging
// with leaders and carried armies, disbanding at sea (the armies aboard with the fleet) and in port
// with its message and sound, transfers with the client-only preview and the arrival in an empty
// army (it attacks the enemy beside it); and the orders that name units of two countries, a unit twice, an army with a fleet, or ids
// that are no units.
#include "gamestate/reorganisecommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "file/memorybuffer.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "sessionparameters.h"
#include "unitworld.h"

using command_test::ReadBack;
using command_test::RunIfValid;

namespace {

// The fixture adds nothing to CUnitWorld and gives this suite its name. Raise takes a country, a
// province and the strengths of the regiments, where {} makes a unit without any. Province 5 is
// sea and province 3 has a port. Most tests run a command through RunIfValid and then compare the
// strengths, which also show the order of the regiments.
class ReorganiseCommands : public CUnitWorld {};

}  // namespace

TEST_F(ReorganiseCommands, EveryClassReadsBackFromItsWireForm) {
    CArmy& army = Raise<CArmy>(1, 2, {1000, 400});
    CArmy& other = Raise<CArmy>(1, 2);
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CDisbandCommand>(&army));
    commands.push_back(std::make_unique<CDisbandRegimentCommand>(army.GetSubUnits()[1].get()));
    commands.push_back(std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&army, &other}));
    commands.push_back(std::make_unique<CReinforceCommand>(std::vector<const CUnit*>{&other, &army}));
    // This transfer and the next differ in the client-only flag alone. They are picked by position
    // further down, as commands[4] and commands[5], so a command added before them shifts those
    // indices.
    commands.push_back(std::make_unique<CTransferSubUnitCommand>(other.GetObjectId(), army.GetSubUnits()[0].get(), true));
    commands.push_back(std::make_unique<CTransferSubUnitCommand>(other.GetObjectId(), army.GetSubUnits()[0].get(), false));
    commands.push_back(std::make_unique<CConsolidateCommand>(&army));
    for (const auto& command : commands) {
        std::unique_ptr<CCommand> read = ReadBack(*command);
        ASSERT_NE(read, nullptr);
        // None of these commands was given a country. It comes from the units they name, so
        // getting country 1 here shows that the ids read back lead to living units.
        EXPECT_EQ(static_cast<CGameCommand&>(*read).GetActingCountry(), Tag(1)) << command->GetType();
    }
    // The list keeps its order and the flag only its value.
    auto merge = DecodeCommand(EncodeCommand(CReinforceCommand({&other, &army})), "r");
    EXPECT_EQ(static_cast<CReinforceCommand&>(*merge).GetUnitCount(), 2u);
    auto preview = DecodeCommand(EncodeCommand(*commands[4]), "r");
    EXPECT_TRUE(static_cast<CTransferSubUnitCommand&>(*preview).IsClientOnly());
    auto transfer = DecodeCommand(EncodeCommand(*commands[5]), "r");
    EXPECT_FALSE(static_cast<CTransferSubUnitCommand&>(*transfer).IsClientOnly());
}

TEST_F(ReorganiseCommands, ConsolidatingPoolsStrengthOfOneTypeAndPay) {
    // Strength is pooled among regiments that agree in both flags, that is in being mercenary and
    // in type.
    struct Regiment {
        int32_t strength;
        bool mercenary;
        bool knights;
    };
    struct Case {
        const char* what;
        std::vector<Regiment> regiments;
        std::vector<int32_t> after;
    };
    // A group fills its regiments to 1000 from the front, and those left empty disappear. 400 +
    // 700 + 500 = 1600 becomes 1000 and 600, and 500 + 500 leaves a single regiment. In the last
    // case the mercenaries hold 200 + 900 = 1100, so the first ends at 1000 and the third at 100,
    // while the 300 between them belongs to the other group and keeps both its strength and its
    // place.
    const Case cases[] = {
        {"three weak regiments", {{400, false, false}, {700, false, false}, {500, false, false}}, {1000, 600}},
        {"mercenaries keep to themselves", {{400, true, false}, {700, false, false}}, {400, 700}},
        {"two types keep to themselves", {{400, false, true}, {700, false, false}}, {400, 700}},
        {"a whole regiment gives nothing", {{1000, false, false}, {300, false, false}}, {1000, 300}},
        {"two halves make one", {{500, false, false}, {500, false, false}}, {1000}},
        {"mercenaries pool among themselves", {{200, true, false}, {300, false, false}, {900, true, false}}, {1000, 300, 100}},
    };
    for (const Case& c : cases) {
        CArmy& army = Raise<CArmy>(1, 2, {});
        for (const Regiment& r : c.regiments) AddSubUnit(army, r.strength, r.mercenary, r.knights ? &m_knights : &m_pikes);
        CConsolidateCommand command(&army);
        ASSERT_TRUE(RunIfValid(command)) << c.what;
        EXPECT_EQ(Strengths(army), c.after) << c.what;
        // The army is removed after each case, so the next one starts without it in the province.
        GetCurrentGameState().DeleteUnit(army);
    }
}

TEST_F(ReorganiseCommands, MergingKeepsTheBestRatedLeaderOfTheFirstToRateHigher) {
    CArmy& a = Raise<CArmy>(1, 2, {1000});
    CArmy& b = Raise<CArmy>(1, 2, {800, 600});
    CArmy& c = Raise<CArmy>(1, 2, {500});
    // Ratings 10.000, 14.000 and 14.000.
    CLeader& leaderA = Leader(1, 5);
    CLeader& leaderB = Leader(1, 6, 1);
    // Leader C ties with B at 14.000. A later leader has to rate higher to take over, so on a tie
    // the one met first in the list stays.
    CLeader& leaderC = Leader(1, 0, 0, 6, 2);
    EXPECT_EQ(leaderB.GetRating().GetRaw(), 14'000);
    EXPECT_EQ(leaderC.GetRating().GetRaw(), 14'000);
    a.SetLeader(leaderA);
    b.SetLeader(leaderB);
    c.SetLeader(leaderC);
    // The ids are copied now because the merge removes both units, and their references must not
    // be used after it.
    const SObjectId bId = b.GetObjectId(), cId = c.GetObjectId();
    CMergeCommand command({&a, &b, &c});
    ASSERT_TRUE(RunIfValid(command));
    // The regiments are appended in the order of the list: 1000 from a, then 800 and 600 from b,
    // then 500 from c.
    EXPECT_EQ(Strengths(a), (std::vector<int32_t>{1000, 800, 600, 500}));
    // Each regiment also points back at its unit, and that pointer has to move along with it.
    for (const auto& regiment : a.GetSubUnits()) EXPECT_EQ(regiment->GetUnit(), &a);
    EXPECT_EQ(&a.GetLeader(), &leaderB);
    // Leader and unit point at each other, so both directions are checked. The leaders who were
    // passed over end without a unit and are free to be used again.
    EXPECT_EQ(leaderB.GetUnit(), &a);
    EXPECT_EQ(leaderA.GetUnit(), nullptr);
    EXPECT_EQ(leaderC.GetUnit(), nullptr);
    EXPECT_FALSE(Exists(bId));
    EXPECT_FALSE(Exists(cId));
    // A merged unit has to leave two lists, that of its country and that of its province.
    EXPECT_EQ(Country(1).GetUnits().size(), 1u);
    EXPECT_EQ(Province(2).GetUnits().GetCount(), 1);
    // A target without a leader takes the merged unit's; a weaker one never replaces it.
    CArmy& d = Raise<CArmy>(1, 2);
    CArmy& e = Raise<CArmy>(1, 2);
    // Leader A lost his unit in the merge above, which is why he can be given to another army
    // here.
    e.SetLeader(leaderA);
    ASSERT_TRUE(RunIfValid(*std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&d, &e})));
    EXPECT_EQ(&d.GetLeader(), &leaderA);
}

TEST_F(ReorganiseCommands, AMergedFleetHandsOverItsArmiesInOrder) {
    CNavy& target = Raise<CNavy>(1, 5);
    CNavy& carrier = Raise<CNavy>(1, 5);
    CArmy& first = Raise<CArmy>(1, 5);
    CArmy& second = Raise<CArmy>(1, 5);
    // The order of loading is the order the target has to keep when it takes the armies over.
    carrier.LoadArmy(first);
    carrier.LoadArmy(second);
    CMergeCommand command({&target, &carrier});
    ASSERT_TRUE(RunIfValid(command));
    std::vector<CArmy*> carried;
    for (CArmy* army : target.GetCarriedArmies()) carried.push_back(army);
    EXPECT_EQ(carried, (std::vector<CArmy*>{&first, &second}));
    // The army's own pointer to its transport is checked apart from the fleet's list, since a
    // merge that changed one and not the other would leave them at odds.
    EXPECT_EQ(first.GetTransport(), &target);
    EXPECT_EQ(second.GetTransport(), &target);
    // Three units are left: the target and the two armies. The carrier is gone, but what it
    // carried is not.
    EXPECT_EQ(Country(1).GetUnits().size(), 3u);
}

TEST_F(ReorganiseCommands, ADisbandedFleetAtSeaTakesTheArmiesItCarriesDownWithIt) {
    CNavy& fleet = Raise<CNavy>(1, 5);
    CArmy& first = Raise<CArmy>(1, 5);
    CArmy& second = Raise<CArmy>(1, 5);
    fleet.LoadArmy(first);
    fleet.LoadArmy(second);
    // All three ids are taken before the order, because neither the fleet nor the armies can be
    // asked for them afterwards.
    const std::vector<SObjectId> ids = {fleet.GetObjectId(), first.GetObjectId(), second.GetObjectId()};
    // The order names the fleet alone. The armies aboard go with it without an order of their own.
    ASSERT_TRUE(RunIfValid(*std::make_unique<CDisbandCommand>(&fleet)));
    for (const SObjectId& id : ids) EXPECT_FALSE(Exists(id)) << id.id;
    EXPECT_TRUE(Country(1).GetUnits().empty());
    EXPECT_EQ(Province(5).GetUnits().GetCount(), 0);
}

TEST_F(ReorganiseCommands, AnAdmiralGoesDownWithHisFleetOnlyAtSea) {
    // The message and the sound are for the local player, so country 1 has to be that player
    // before it disbands anything.
    PlayAs(1);
    const int sound = SoundId("disband_unit");
    // This makes sure the sound is known, so that the comparison with the played sounds below has
    // a real id to look for.
    ASSERT_GE(sound, 0);
    struct Case {
        const char* what;
        int32_t province;
        bool keepsAdmiral;
    };
    for (const Case& c : {Case{"at sea", 5, false}, Case{"in port", 3, true}}) {
        CNavy& fleet = Raise<CNavy>(1, c.province);
        CLeader& admiral = Leader(1, 3);
        fleet.SetLeader(admiral);
        const SObjectId id = fleet.GetObjectId();
        // The list of played sounds is emptied for each case, so one entry afterwards means that
        // the sound was started exactly once by this order.
        m_sound->played.clear();
        CDisbandCommand command(&fleet);
        ASSERT_TRUE(RunIfValid(command)) << c.what;
        EXPECT_FALSE(Exists(id)) << c.what;
        const auto& leaders = Country(1).GetLeaders();
        // At sea the country loses the admiral along with the fleet. In port he stays in its list
        // of leaders.
        EXPECT_EQ(std::find(leaders.begin(), leaders.end(), &admiral) != leaders.end(), c.keepsAdmiral) << c.what;
        EXPECT_EQ(admiral.GetUnit(), nullptr) << c.what;
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].GetType().GetTag(), "DISBAND");
        EXPECT_EQ(posted[0].GetParameter("MESSENGER"), "Marshal");
        // The message points to the province where the fleet lay.
        EXPECT_EQ(posted[0].GetProvinceId(), c.province);
        EXPECT_EQ(m_sound->played, std::vector<int>{sound}) << c.what;
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    // Another country's army goes without a word; a playing sound is not started again.
    CArmy& foreign = Raise<CArmy>(2, 2);
    m_sound->played.clear();
    ASSERT_TRUE(RunIfValid(*std::make_unique<CDisbandCommand>(&foreign)));
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(m_sound->played.empty());
    CArmy& own = Raise<CArmy>(1, 2);
    // The sound is marked as still playing. The message is posted all the same, and just the
    // second start of the sound is left out.
    m_sound->playing.push_back(sound);
    ASSERT_TRUE(RunIfValid(*std::make_unique<CDisbandCommand>(&own)));
    EXPECT_EQ(Posted()[0].GetParameter("MESSENGER"), "Admiral");
    EXPECT_TRUE(m_sound->played.empty());
}

TEST_F(ReorganiseCommands, ARegimentLeavesItsUnitUnlessItFightsOrBesieges) {
    CArmy& army = Raise<CArmy>(1, 2, {1000, 500});
    // The id is kept because the regiment is gone once the order has run.
    const SObjectId id = army.GetSubUnits()[1]->GetObjectId();
    CDisbandRegimentCommand command(army.GetSubUnits()[1].get());
    ASSERT_TRUE(RunIfValid(command));
    EXPECT_EQ(Strengths(army), std::vector<int32_t>{1000});
    EXPECT_FALSE(Exists(id));
    // The command holds an id and no pointer, so running it again finds nothing under that id and
    // is refused.
    EXPECT_FALSE(RunIfValid(command));  // gone
    // The last regiment goes too; the empty unit stays.
    ASSERT_TRUE(RunIfValid(*std::make_unique<CDisbandRegimentCommand>(army.GetSubUnits()[0].get())));
    // Losing its last regiment does not remove the army. It stays in the country's list with no
    // regiments.
    EXPECT_EQ(army.GetSubUnitCount(), 0);
    EXPECT_EQ(Country(1).GetUnits().size(), 1u);
    // Not from a unit that besieges or fights.
    CArmy& besieger = Raise<CArmy>(1, 2, {1000});
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddAttacker(besieger);
    Province(2).SetSiege(siege);
    EXPECT_FALSE(RunIfValid(*std::make_unique<CDisbandRegimentCommand>(besieger.GetSubUnits()[0].get())));
    // The siege is released before the battle is set, so the refusals that follow rest on the
    // battle.
    siege->Release();
    auto battle = std::make_shared<CLandCombat>();
    besieger.SetCombat(battle);
    EXPECT_FALSE(RunIfValid(*std::make_unique<CDisbandRegimentCommand>(besieger.GetSubUnits()[0].get())));
    // A battle also keeps the army as a whole from being disbanded, not just one of its regiments.
    EXPECT_FALSE(RunIfValid(*std::make_unique<CDisbandCommand>(&besieger)));
    besieger.ClearCombat();
}

// A transfer into an empty army is that army's arrival: in the enemy's unfortified province it takes
// control, beside an enemy army it attacks (the army it came from joins its side). A transfer into an
// army that has regiments is none.
TEST_F(ReorganiseCommands, ATransferIntoAnEmptyArmyIsItsArrival) {
    // Country 2 both owns and controls the province, and countries 1 and 2 are at war, so an army
    // of country 1 arriving there can take control.
    Own(2, 2);
    Province(2).SetController(Tag(2), Today(), false);
    Fight(1, 2);
    CArmy& from = Raise<CArmy>(1, 2, {1000, 900, 800, 700});
    CArmy& empty = Raise<CArmy>(1, 2, {});
    // The transfers take the regiment at the front, and that list shrinks each time: the first
    // moves 1000, the second 900 and the third 800.
    CTransferSubUnitCommand first(empty.GetObjectId(), from.GetSubUnits()[0].get(), false);
    ASSERT_TRUE(RunIfValid(first));
    EXPECT_EQ(Strengths(empty), std::vector<int32_t>{1000});
    EXPECT_EQ(Strengths(from), (std::vector<int32_t>{900, 800, 700}));
    EXPECT_EQ(Province(2).GetController(), Tag(1));
    // Control is handed back to country 2 so that the second transfer has something to change. The
    // army now has a regiment, so this is no arrival and control stays with country 2.
    Province(2).SetController(Tag(2), Today(), false);
    CTransferSubUnitCommand second(empty.GetObjectId(), from.GetSubUnits()[0].get(), false);
    ASSERT_TRUE(RunIfValid(second));
    EXPECT_EQ(Strengths(empty), (std::vector<int32_t>{1000, 900}));
    EXPECT_EQ(Province(2).GetController(), Tag(2));
    // A regiment never boards as a ship, and no unit elsewhere reaches it.
    CNavy& fleet = Raise<CNavy>(1, 5, {});
    CArmy& away = Raise<CArmy>(1, 3, {});
    for (const CUnit* destination : {static_cast<const CUnit*>(&fleet), static_cast<const CUnit*>(&away)}) {
        CTransferSubUnitCommand refused(destination->GetObjectId(), from.GetSubUnits()[0].get(), false);
        // These orders pass the check and then move nothing when they run. The return value is
        // therefore true, and the refusal shows in the destination staying empty.
        ASSERT_TRUE(RunIfValid(refused));
        EXPECT_EQ(destination->GetSubUnitCount(), 0);
    }
    EXPECT_EQ(Strengths(from), (std::vector<int32_t>{800, 700}));
    CArmy& enemy = Raise<CArmy>(2, 2, {1000});
    CArmy& fresh = Raise<CArmy>(1, 2, {});
    // Raising two hostile armies side by side starts no battle by itself, so the one found below
    // comes from the transfer.
    ASSERT_EQ(Province(2).GetCombat(), nullptr);
    CTransferSubUnitCommand third(fresh.GetObjectId(), from.GetSubUnits()[0].get(), false);
    ASSERT_TRUE(RunIfValid(third));
    EXPECT_EQ(Strengths(fresh), std::vector<int32_t>{800});
    const std::shared_ptr<CCombat> battle = Province(2).GetCombat();
    ASSERT_NE(battle, nullptr);
    // The army that received the regiment leads the attack, and the one that gave it joins on the
    // same side.
    EXPECT_EQ(battle->GetAttackers().GetHead()->value, &fresh);
    EXPECT_TRUE(battle->GetAttacker()->HasUnit(from));
    EXPECT_TRUE(battle->GetDefender()->HasUnit(enemy));
    // The combat manager is shared by the whole program and would carry this battle into later
    // tests.
    CCombatManager::GetInstance().Clear();
}

TEST_F(ReorganiseCommands, AClientOnlyTransferDoesNothingOnTheAuthorityMachine) {
    CArmy& from = Raise<CArmy>(1, 2, {1000, 500});
    CArmy& to = Raise<CArmy>(1, 2, {700});
    CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
    ASSERT_TRUE(session.IsAuthoritative());
    CInGameIdler idler;
    // The command learns whether this machine has the authority through the game state, its idler
    // and that idler's session, so all three are linked here.
    idler.SetSession(&session);
    GetCurrentGameState().SetIdler(&idler);
    CTransferSubUnitCommand preview(to.GetObjectId(), from.GetSubUnits()[1].get(), true);
    // The order counts as valid and still does nothing, so the strengths have to be looked at as
    // well.
    ASSERT_TRUE(RunIfValid(preview));
    EXPECT_EQ(Strengths(to), std::vector<int32_t>{700});
    // Without an idler the machine does not count as the authority, which sets up the second half.
    // It also frees the game state from a pointer to a local object.
    GetCurrentGameState().SetIdler(nullptr);
    // A machine without the authority shows it.
    ASSERT_TRUE(RunIfValid(preview));
    // The preview left the regiment where it was, so the same command can run again and moves its
    // 500 now.
    EXPECT_EQ(Strengths(to), (std::vector<int32_t>{700, 500}));
}

// Every order names its units by id: ids of another country's units, of nothing, of a unit twice or
// of units of two kinds or two countries are refused, and nothing changes.
TEST_F(ReorganiseCommands, OrdersThatReachBeyondOneCountrysUnitsAreRefused) {
    // Each unit differs from this one in a single way that a case needs: another country, another
    // kind or another province. The second army differs in none of these and serves the case where
    // a unit is named twice.
    CArmy& own = Raise<CArmy>(1, 2, {400, 500});
    CArmy& second = Raise<CArmy>(1, 2, {1000});
    CArmy& foreign = Raise<CArmy>(2, 2, {600});
    CNavy& fleet = Raise<CNavy>(1, 2, {1000});
    CArmy& elsewhere = Raise<CArmy>(1, 3, {1000});
    CDisbandCommand nothing;
    // The constructor takes a living unit, so an id that belongs to nothing has to be given as
    // text.
    definitions_test::ReadFromText(nothing, "unit = { id = 99999 idtype = 40 }\n");
    CLeader& leader = Leader(1, 1);
    CDisbandCommand leaderAsUnit;
    // This id belongs to a real object with its right type, but the object is a leader. Finding
    // something under an id is not enough, it has to be a unit.
    definitions_test::ReadFromText(leaderAsUnit, "unit = { id = " + std::to_string(leader.GetObjectId().id) +
                                                     " idtype = " + std::to_string(leader.GetObjectId().type) + " }\n");
    struct Case {
        const char* what;
        std::unique_ptr<CCommand> command;
    };
    // Together the merge cases spell out the rule: at least two different units, all still there,
    // of one country, one kind and one province. The foreign army stands once second and once
    // first, so neither place escapes the check.
    Case cases[] = {
        {"merge with another country's army", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own, &foreign})},
        {"merge another country's army first", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&foreign, &own})},
        {"merge a unit with itself", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own, &own})},
        {"merge a unit named twice", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own, &second, &own})},
        {"merge an army with a fleet", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own, &fleet})},
        {"merge units in two provinces", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own, &elsewhere})},
        {"merge one unit", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own})},
        {"merge a unit that is gone", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&own, nullptr})},
        {"reinforce with another country's army", std::make_unique<CReinforceCommand>(std::vector<const CUnit*>{&own, &foreign})},
        {"reinforce nothing", std::make_unique<CReinforceCommand>()},
        {"disband no unit", nothing.Clone("")},
        {"disband a leader's id", leaderAsUnit.Clone("")},
        {"disband a regiment's id as a unit", nullptr},
        {"consolidate no unit", std::make_unique<CConsolidateCommand>()},
        {"disband no regiment", std::make_unique<CDisbandRegimentCommand>()},
    };
    CDisbandCommand regimentAsUnit;
    // The number is that of a living regiment, so a number in use somewhere must not be enough to
    // name a unit.
    definitions_test::ReadFromText(regimentAsUnit, "unit = { id = " + std::to_string(own.GetSubUnits()[0]->GetObjectId().id) +
                                                       " idtype = 40 }\n");
    // This fills the entry left empty in the list above, the thirteenth. An entry added or removed
    // before it has to move this index too, or the loop below meets a null pointer.
    cases[12].command = regimentAsUnit.Clone("");
    for (Case& c : cases) EXPECT_FALSE(RunIfValid(*c.command)) << c.what;
    // A transfer between two countries' units is checked when it runs and does nothing.
    CTransferSubUnitCommand steal(own.GetObjectId(), foreign.GetSubUnits()[0].get(), false);
    CTransferSubUnitCommand give(foreign.GetObjectId(), own.GetSubUnits()[0].get(), false);
    CTransferSubUnitCommand intoNothing(SObjectId{40, 99999}, own.GetSubUnits()[0].get(), false);
    // Execute is called directly, without IsValid before it, because the check of the two
    // countries is part of the execution itself.
    for (CTransferSubUnitCommand* transfer : {&steal, &give, &intoNothing}) transfer->Execute();
    EXPECT_EQ(Strengths(own), (std::vector<int32_t>{400, 500}));
    EXPECT_EQ(Strengths(foreign), std::vector<int32_t>{600});
    // Country 1 still has its three armies and its fleet, so none of the refused orders removed a
    // unit.
    EXPECT_EQ(Country(1).GetUnits().size(), 4u);
    EXPECT_EQ(Country(2).GetUnits().size(), 1u);

    // The host relays an order from a client only for units of the client's own country.
    JoinClient(2);
    struct Sender {
        const char* what;
        std::unique_ptr<CGameCommand> command;
        bool allowed;
    };
    // For lists, one unit of another country is enough to keep the order back. A transfer is
    // judged by the army it fills, so the last entry may be relayed although the regiment belongs
    // to country 1. Moving nothing between two countries is left to the execution, as with the
    // transfers above.
    Sender senders[] = {
        {"disband the client's army", std::make_unique<CDisbandCommand>(&foreign), true},
        {"disband another country's army", std::make_unique<CDisbandCommand>(&own), false},
        {"merge into another country's army", std::make_unique<CMergeCommand>(std::vector<const CUnit*>{&foreign, &own}), false},
        {"consolidate another country's army", std::make_unique<CConsolidateCommand>(&own), false},
        {"disband another country's regiment", std::make_unique<CDisbandRegimentCommand>(own.GetSubUnits()[0].get()), false},
        {"transfer into another country's army", std::make_unique<CTransferSubUnitCommand>(own.GetObjectId(), foreign.GetSubUnits()[0].get(), false), false},
        {"transfer into the client's army", std::make_unique<CTransferSubUnitCommand>(foreign.GetObjectId(), own.GetSubUnits()[0].get(), false), true},
    };
    // The orders are only asked about here and not run, so all entries can share the same units.
    for (const Sender& s : senders) EXPECT_EQ(s.command->IsAllowedFrom(2), s.allowed) << s.what;
}

TEST_F(ReorganiseCommands, AReinforcementChangesNothing) {
    CArmy& army = Raise<CArmy>(1, 2, {300});
    // One unit is enough for a reinforcement, where a merge needs two.
    CReinforceCommand command({&army});
    ASSERT_TRUE(RunIfValid(command));
    EXPECT_EQ(Strengths(army), std::vector<int32_t>{300});
}

TEST_F(ReorganiseCommands, ALongListOfUnitsIsCutWhenRead) {
    std::string text;
    // The text names five units more than the limit. The ids count up from 1, so no unit is named
    // twice and the limit alone cuts the list.
    for (size_t i = 0; i < CUnitListCommand::MaxUnits + 5; ++i) text += "unit = { id = " + std::to_string(i + 1) + " idtype = 40 }\n";
    CMergeCommand flood;
    definitions_test::ReadFromText(flood, text);
    EXPECT_EQ(flood.GetUnitCount(), CUnitListCommand::MaxUnits);
    // The cut list is still checked like any other. No unit was raised in this test, so its ids
    // name nothing and the merge is refused.
    EXPECT_FALSE(RunIfValid(flood));
}
