// Declarations of war on the test map (AAA with its capital in province 1, BBB in 3, CCC in 4; each of
// its own religion unless a case says otherwise): the stability cost and its lines, the charging rule,
// the declaration's badboy, the twenty steps with the calls to arms they send, the sending conditions
// and descriptions, the landed callers, and the calls to arms: their chance and their answers.
#include "diplomacy/declarewaraction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../country/countryworld.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "country/loan.h"
#include "definitions/definitiondatabase.h"
#include "definitions/idea.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/monarch.h"
#include "definitions/settings.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "logrecorder.h"
#include "net/command.h"
#include "persist/keywordids.h"
#include "relations.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

using definitions_test::ReadFromText;

namespace {

// Three computer countries with two diplomats each and nobody playing. Tests that run several
// cases call Restart between them, because wars, relations, charges and messages live in global
// state and would otherwise add up from case to case.
class DeclareWar : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        // The database is a singleton, so it is emptied first; afterwards it holds just the two
        // ideas these tests adopt.
        CIdeaDatabase::Release();
        CIdeaDatabase::GetInstance().Read(*database_test::ReaderOver(
            "ideas.txt", "faith = { crusade = { cb_on_religious_enemies = yes } open_faith = { no_religion_penalty = yes } }\n"));
        // Slot 0 is a filler in both arrays, since countries are counted from 1 here: index 3 is
        // CCC with its capital in province 4 and the faith moon.
        const int32_t capitals[] = {0, 1, 3, 4};
        const char* faiths[] = {"", "solar", "star", "moon"};
        for (int32_t index = 1; index <= 3; ++index) {
            Own(capitals[index], index);
            Country(index).SetCapitalId(capitals[index]);
            Country(index).SetReligion(Religion(faiths[index]));
            ReadFromText(Country(index), "diplomats = 2.000\n");
            GetCurrentGameState().SetController(Tag(index), CONTROLLER_COMPUTER);
        }
        GetCurrentGameState().SetPlayerTag(CCountryTag());
        // "declarewar" has ten letters, so sound[10] is its closing zero and picks 9201; the
        // longer name has an underscore there and picks 9202. A sound that is already registered
        // keeps its id.
        for (const char* sound : {"declarewar", "declarewar_onus"})
            if (FindSoundId(sound, false) < 0) RegisterSound(sound, sound[10] ? 9202 : 9201);
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    void TearDown() override {
        RemoveAllRelations();
        CCountryWorld::TearDown();
    }
    // The world as SetUp leaves it, ideas apart: no war, no relation, no charge, nobody playing.
    void Restart() {
        // Wars are emptied here and not deleted. Taking the front country until a side is empty
        // works because each removal shortens the list that the loop tests.
        for (auto* node = GetCurrentGameState().GetActiveWars().GetHead(); node; node = node->next) {
            CWar& war = *node->value;
            while (!war.GetAttackers().empty()) war.RemoveAttacker(war.GetAttackers().front());
            while (!war.GetDefenders().empty()) war.RemoveDefender(war.GetDefenders().front());
        }
        RemoveAllRelations();
        const char* faiths[] = {"", "solar", "star", "moon"};
        for (int32_t index = 1; index <= 3; ++index) {
            for (int32_t other = 1; other <= 3; ++other) {
                // A status holds one country's view of another, so all pairs are visited in both
                // directions; clearing one direction would leave half of a truce, an access or a
                // value behind.
                CDiplomacyStatus& status = Country(index).GetRelation(Tag(other));
                status.SetValue(CFixedPoint());
                status.SetLastWarDate(CZAMDate());
                status.SetMilitaryAccess(false);
                status.SetLastSendDiplomatDate(CZAMDate());
            }
            ReadFromText(Country(index), "stability = 0.000\nbadboy = 0.000\nprestige = 0.000\ndiplomats = 2.000\n");
            Country(index).SetReligion(Religion(faiths[index]));
            // Calls to arms queued by an earlier declaration would otherwise show up in the next
            // case's Calls.
            Country(index).ClearDiplomaticActions();
            // Only the regency case installs a regent, and a regent blocks the sending of a
            // declaration, so an ordinary monarch takes over before the next case.
            if (Country(index).GetMonarch().IsRegent()) Country(index).SetMonarch(std::make_unique<CMonarch>());
            GetCurrentGameState().SetController(Tag(index), CONTROLLER_COMPUTER);
        }
        GetCurrentGameState().SetPlayerTag(CCountryTag());
        CMessageHandler::GetInstance().ClearPostedMessages();
        // Both lists matter: played is compared as a whole, and a sound left in playing would keep
        // the next declaration silent.
        m_sound->played.clear();
        m_sound->playing.clear();
    }
    // The grouping drives the charges: solar and moon share a group, star and spirits form the
    // other. AAA and BBB therefore start in different groups, while AAA and CCC start in the same
    // one. The annex flag of spirits is what the badboy test relies on.
    std::string Religions() const override {
        return "solarian = { solar = { color = { 1 2 3 } } moon = { color = { 3 2 1 } } }\n"
               "stellar = { star = { color = { 9 9 9 } } spirits = { color = { 8 8 8 } annex = yes } }\n";
    }

    // The cost of the declaration of a on b in thousandths, with its lines.
    static std::pair<int32_t, std::string> Cost(const CCountryTag& a, const CCountryTag& b, bool ignoreMissingCb = false,
                                                bool forced = false) {
        // The action is only asked for its cost and not executed. Amount and text start empty, so
        // whatever they hold afterwards comes from GetStabilityCost.
        CFixedPoint cost;
        std::string text;
        CDeclareWarAction(a, b, GetCurrentGameState().GetCurrentDate(), forced).GetStabilityCost(cost, text, ignoreMissingCb);
        return {cost.GetRaw(), text};
    }
    // Builds the expected line from whole steps, so 5 stands for a cost of 5'000 thousandths. A
    // hex escape takes in every hex digit that follows it; R and W are none, so \xA7 ends where it
    // should.
    static std::string Line(int32_t steps, const char* key) {
        return "\xA7R-" + std::to_string(steps) + ": \xA7W" + LocalizeKey(OSTREL_TEXT_SOURCE, key) + "\n";
    }
    static int32_t Badboy(const CCountry& country) {
        CFixedPoint value;
        country.GetBadboy(value);
        return value.GetRaw();
    }
    // Changes only who controls the country. The player tag stays empty, so no country becomes the
    // local player as it does with PlayAs.
    void Human(int32_t index) const { GetCurrentGameState().SetController(Tag(index), CONTROLLER_LOCAL_HUMAN); }
    void Idea(int32_t index, const char* name) const {
        Country(index).AddIdea(*CIdeaDatabase::GetInstance().FindIdea(name));
    }
    // Each country keeps its own value towards the other, so both are set. The number is in
    // thousandths: 160'000 is a relation of 160.
    void SetValue(int32_t a, int32_t b, int32_t raw) const {
        Country(a).GetRelation(Tag(b)).SetValue(CFixedPoint::FromRaw(raw));
        Country(b).GetRelation(Tag(a)).SetValue(CFixedPoint::FromRaw(raw));
    }
    // The war that the declaration of a on b started; none when it was refused.
    CWar* Declare(int32_t a, int32_t b, bool forced = false) const {
        // The result is read back from the relation, so for two countries already at war it is the
        // war they are in, even if this declaration was refused. A forced declaration costs no
        // stability, which makes it the tool for setting up a war.
        CDeclareWarAction(Tag(a), Tag(b), GetCurrentGameState().GetCurrentDate(), forced).Execute();
        return Country(a).GetRelation(Tag(b)).GetWar();
    }
    // The calls to arms waiting in the pending list of the country: (caller, versus) codes.
    std::vector<std::string> Calls(int32_t index) const {
        // The type is checked before the cast, as the pending list can hold other kinds of action
        // and only a call has a versus country. The order of the list is kept.
        std::vector<std::string> calls;
        for (const auto& action : Country(index).GetDiplomaticActions())
            if (action->GetType() == KEYWORD_CALLACTION)
                calls.push_back(action->GetActor().GetCode() + ">" +
                                static_cast<const CCallAllyAction&>(*action).GetVersus().GetCode());
        return calls;
    }
    static int32_t Prestige(const CCountry& country) { return country.GetPrestige().GetRaw(); }
};

TEST_F(DeclareWar, TheCostChargesTiesInOrderWithTheirLines) {
    struct Case {
        const char* what;
        int32_t value;
        bool truce, access, casusBelli, forced, ignore;
        int32_t cost;
        std::string lines;
    };
    // The friends add up to 5 + 2 + 5 + 2 = 14 steps, in exactly this order of lines. The bounds
    // are strict: 100 costs nothing, 150 still counts as good for 1 step, and 150.001 is great for
    // 2. Forcing clears every charge, while ignoring drops the one for having no casus belli.
    const std::vector<Case> cases = {
        {"friends", 160'000, true, true, false, false, false, 14'000,
         Line(5, "STABHIT_FROM_TRUCE") + Line(2, "STABHIT_FROM_GREAT_RELATION") + Line(5, "STABHIT_FROM_MIL_ACCESS") +
             Line(2, "STABHIT_FROM_NO_CB")},
        {"forced", 160'000, true, true, false, true, false, 0, ""},
        {"150", 150'000, false, false, true, false, false, 1'000, Line(1, "STABHIT_FROM_GOOD_RELATION")},
        {"150.001", 150'001, false, false, true, false, false, 2'000, Line(2, "STABHIT_FROM_GREAT_RELATION")},
        {"100", 100'000, false, false, true, false, false, 0, ""},
        {"ignored", 0, false, false, false, false, true, 0, ""},
    };
    for (const Case& c : cases) {
        // A casus belli is itself a relation, so one granted in an earlier case would remove the
        // no-casus-belli line from a later one.
        RemoveAllRelations();
        SetValue(1, 2, c.value);
        // A last war on 1449.1.1 is recent enough for a truce at the world's date; an empty date
        // stands for no earlier war.
        Country(1).GetRelation(Tag(2)).SetLastWarDate(c.truce ? CZAMDate(std::string("1449.1.1")) : CZAMDate());
        Country(1).GetRelation(Tag(2)).SetMilitaryAccess(c.access);
        if (c.casusBelli) Country(1).AddCasusBelli(Tag(2));
        EXPECT_EQ(Cost(Tag(1), Tag(2), c.ignore, c.forced), std::make_pair(c.cost, c.lines)) << c.what;
    }
}

TEST_F(DeclareWar, IdeasWaiveTheMissingCasusBelliAndTheFaithCharge) {
    struct Case {
        const char* what;
        const char* target;  // the defender's religion
        const char* idea;    // adopted before the case, kept for the next ones
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"other faith", "star", nullptr, Line(2, "STABHIT_FROM_NO_CB")},
        {"other faith, crusade", "star", "crusade", ""},
        {"same faith, crusade", "solar", nullptr,
         Line(2, "STABHIT_FROM_NO_CB") + Line(1, "STABHIT_FROM_SAME_RELIGION_GROUP")},
    };
    // The cases must run in this order, because an idea is not taken back. The first needs AAA
    // without crusade; the third shows that crusade stops helping once the defender shares AAA's
    // faith, where the charge for a common religion is added too.
    for (const Case& c : cases) {
        if (c.idea) Idea(1, c.idea);
        Country(2).SetReligion(Religion(c.target));
        EXPECT_EQ(Cost(Tag(1), Tag(2)).second, c.lines) << c.what;
    }
    // CCC of AAA's faith, without the penalty of its faith.
    Idea(3, "open_faith");
    // Now CCC attacks AAA, both solar. The attacker's own open_faith removes the religion line,
    // and the 2 steps for having no casus belli remain.
    Country(3).SetReligion(Religion("solar"));
    EXPECT_EQ(Cost(Tag(3), Tag(1)).second, Line(2, "STABHIT_FROM_NO_CB"));
}

TEST_F(DeclareWar, ASubjectPaysForRisingAgainstItsOverlordAndTheOverlordForItsVassal) {
    // The first country of a vassal relation is the overlord, so BBB rules AAA here. Casus belli
    // in both directions keep the no-casus-belli charge out, which leaves exactly the 3 steps of
    // the tie.
    AddRelation(KEYWORD_VASSAL, Tag(2), Tag(1));
    Country(1).AddCasusBelli(Tag(2));
    Country(2).AddCasusBelli(Tag(1));
    EXPECT_EQ(Cost(Tag(1), Tag(2)), std::make_pair(3'000, Line(3, "STABHIT_FROM_SUBJECT")));
    EXPECT_EQ(Cost(Tag(2), Tag(1)), std::make_pair(3'000, Line(3, "STABHIT_FROM_OUR_VASSAL")));
}

TEST_F(DeclareWar, TheChargeLowersStabilityAndOverflowsBelowMinusThree) {
    struct Case {
        int32_t stability, cost;
        int32_t after, overflow;
    };
    // Stability 1 less 6 steps would be -5; it stops at -3 and the other 2 come back as -2.
    // Landing exactly on -3 gives no overflow. Only whole steps are charged, so a cost of 900
    // thousandths changes nothing.
    for (const Case& c : {Case{1'000, 6'000, -3'000, -2}, Case{-2'000, 1'000, -3'000, 0}, Case{-2'000, 2'000, -3'000, -1},
                          Case{2'000, 900, 2'000, 0}, Case{0, 0, 0, 0}}) {
        // The division drops any fraction, so the stabilities in the table have to be whole steps.
        ReadFromText(Country(1), "stability = " + std::to_string(c.stability / 1000) + ".000\n");
        EXPECT_EQ(CDeclareWarAction::ChargeStability(Country(1), CFixedPoint::FromRaw(c.cost)), c.overflow)
            << c.stability << " " << c.cost;
        EXPECT_EQ(Stability(Country(1)).GetRaw(), c.after) << c.stability << " " << c.cost;
    }
}

TEST_F(DeclareWar, OverflowBecomesBadboyOnlyForAHumanAttacker) {
    struct Case {
        bool human, defenderHuman;
        int32_t badboy;
    };
    // Stability +1, a truce and a relation of 110 with a casus belli: 6 steps, an overflow of 2; the
    // declaration with a casus belli adds 1.000 unless both are human.
    for (const Case& c : {Case{true, false, 2'000 + 1'000}, Case{false, false, 1'000}, Case{true, true, 0}}) {
        Restart();
        if (c.human) Human(1);
        if (c.defenderHuman) Human(2);
        // The truce costs 5 and the relation of 110 costs 1, so 1 - 6 = -5 is held at -3 with 2
        // left over. The computer loses the same stability but gets only the declaration's 1.000
        // badboy; between two humans neither part is added.
        ReadFromText(Country(1), "stability = 1.000\n");
        Country(1).GetRelation(Tag(2)).SetLastWarDate(CZAMDate(std::string("1449.1.1")));
        SetValue(1, 2, 110'000);
        Country(1).AddCasusBelli(Tag(2));
        ASSERT_NE(Declare(1, 2), nullptr);
        EXPECT_EQ(Stability(Country(1)).GetRaw(), -3'000);
        EXPECT_EQ(Badboy(Country(1)), c.badboy) << c.human << c.defenderHuman;
    }
}

TEST_F(DeclareWar, TheDeclarationsBadboyFollowsTheCasusBelliAndThePlayers) {
    struct Case {
        const char* what;
        bool human, defenderHuman, casusBelli;
        const char* faith;  // the defender's
        int32_t badboy, prestige;
    };
    // Badboy and prestige are in thousandths. Without a casus belli a computer pays 666 and a
    // human 2'000; with one a computer pays 1'000 and gains 10 prestige. Two humans with a casus
    // belli, or a defender whose faith has the annex flag, bring no badboy.
    for (const Case& c : {Case{"computer", false, false, false, "star", 666, 0},
                          Case{"human", true, false, false, "star", 2'000, 0},
                          Case{"casus belli", false, false, true, "star", 1'000, 10},
                          Case{"both human, casus belli", true, true, true, "star", 0, 10},
                          Case{"annexing faith", false, false, false, "spirits", 0, 0}}) {
        Restart();
        if (c.human) Human(1);
        if (c.defenderHuman) Human(2);
        Country(2).SetReligion(Religion(c.faith));
        // Starting at 3 leaves room for the 2 steps charged without a casus belli, so no overflow
        // is turned into badboy and the figures show the declaration's own part alone.
        ReadFromText(Country(1), "stability = 3.000\n");
        if (c.casusBelli) Country(1).AddCasusBelli(Tag(2));
        ASSERT_NE(Declare(1, 2), nullptr) << c.what;
        EXPECT_EQ(Badboy(Country(1)), c.badboy) << c.what;
        EXPECT_EQ(Prestige(Country(1)), c.prestige) << c.what;
        // The casus belli are used up, for good.
        EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasCasusBelli()) << c.what;
        // Looks through the relations of all countries, not only this pair, so a casus belli that
        // was merely hidden from the status would still be found.
        for (const auto& relation : GetCurrentGameState().GetDiplomacy().GetRelations())
            EXPECT_EQ(dynamic_cast<const CCasusBelli*>(relation.get()), nullptr) << c.what;
    }
}

TEST_F(DeclareWar, TheDeclarationStartsTheWarAndBreaksTheTiesBetweenTheTwo) {
    SetValue(1, 2, 50'000);
    Country(1).GetRelation(Tag(2)).SetMilitaryAccess(true);
    Country(2).GetRelation(Tag(1)).SetMilitaryAccess(true);
    // The first two loans run between the enemies, one in each direction, and both must go. The
    // third, from CCC to BBB, shows that a lender outside the war keeps its claim.
    Country(1).AddLoan(std::make_unique<CLoan>(Tag(2), SObjectId{5, 1}, 5, 100, 12, false));
    Country(2).AddLoan(std::make_unique<CLoan>(Tag(1), SObjectId{5, 2}, 5, 100, 12, false));
    Country(2).AddLoan(std::make_unique<CLoan>(Tag(3), SObjectId{5, 3}, 5, 100, 12, false));
    AddRelation(KEYWORD_VASSAL, Tag(2), Tag(1));
    AddRelation(KEYWORD_SUBSIDIES, Tag(2), Tag(1));
    CWar* war = Declare(1, 2);
    ASSERT_NE(war, nullptr);
    // A new war is appended, so it is the last one in the list of active wars.
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetTail()->value, war);
    // The subsidies end: the payer would go on paying its enemy, unable to send the cancel in a war.
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasSubsidies());
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasSubsidies());
    EXPECT_EQ(war->GetAttackers(), std::vector<CCountryTag>{Tag(1)});
    EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>{Tag(2)});
    EXPECT_EQ(war->GetLastEventDate(), GetCurrentGameState().GetCurrentDate());
    // Both directions fall by 100, from 50 to -50.
    EXPECT_EQ(Country(1).GetRelation(Tag(2)).GetValue().GetRaw(), -50'000);
    EXPECT_EQ(Country(2).GetRelation(Tag(1)).GetValue().GetRaw(), -50'000);
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasMilitaryAccess());
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasMilitaryAccess());
    EXPECT_TRUE(Country(1).GetLoans().empty());
    ASSERT_EQ(Country(2).GetLoans().size(), 1u);
    EXPECT_EQ(Country(2).GetLoans().front()->GetLender(), Tag(3));
    // The vassal rose against its overlord: the tie ends and the overlord gains a casus belli.
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasDependency());
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).HasCasusBelli());
}

TEST_F(DeclareWar, TheDefendersFriendsGainCasusBelliAndAreCalledOnce) {
    struct Case {
        const char* what;
        std::vector<int32_t> ties;  // relations of CCC: the keyword, CCC first
        bool atWarWithDefender;
        bool casusBelli;
        std::vector<std::string> calls;
    };
    // Casus belli and call are decided separately. A guarantee of the defender or a warning to the
    // attacker gives CCC a casus belli; an alliance or overlordship brings only the call. Two ties
    // still make a single call, and a guarantor fighting the defender gets the casus belli but is
    // not called.
    const std::vector<Case> cases = {
        {"guarantor", {KEYWORD_GUARANTEE}, false, true, {"BBB>AAA"}},
        {"guarantor at war with the defender", {KEYWORD_GUARANTEE}, true, true, {}},
        {"guarantor and warner", {KEYWORD_GUARANTEE, KEYWORD_WARNING}, false, true, {"BBB>AAA"}},
        {"warner", {KEYWORD_WARNING}, false, true, {"BBB>AAA"}},
        {"guarantor and ally", {KEYWORD_GUARANTEE, KEYWORD_ALLIANCE}, false, true, {"BBB>AAA"}},
        {"the defender's ally", {KEYWORD_ALLIANCE}, false, false, {"BBB>AAA"}},
        {"the defender's overlord", {KEYWORD_VASSAL}, false, false, {"BBB>AAA"}},
        {"the attacker's ally", {-KEYWORD_ALLIANCE}, false, false, {"AAA>BBB"}},
    };
    for (const Case& c : cases) {
        Restart();
        // The sign is only a marker in this table and is taken off again before the relation is
        // added, which relies on the keyword ids being positive.
        for (int32_t kind : c.ties) {
            // A warning goes to the attacker; an alliance of the attacker's is marked negative.
            if (kind == KEYWORD_WARNING) AddRelation(kind, Tag(3), Tag(1));
            else if (kind < 0) AddRelation(-kind, Tag(3), Tag(1));
            else AddRelation(kind, Tag(3), Tag(2));
        }
        if (c.atWarWithDefender) {
            ASSERT_NE(Declare(3, 2, true), nullptr);
        }
        // The earlier forced war may have queued calls of its own; after this, Calls shows only
        // what the declaration of AAA on BBB sends.
        Country(3).ClearDiplomaticActions();
        ASSERT_NE(Declare(1, 2), nullptr) << c.what;
        EXPECT_EQ(Country(3).GetRelation(Tag(1)).HasCasusBelli(), c.casusBelli) << c.what;
        EXPECT_EQ(Calls(3), c.calls) << c.what;
    }
}

TEST_F(DeclareWar, TheLocalPlayerHearsAndReadsOfTheDeclarationByItsRole) {
    struct Case {
        int32_t player;
        bool discovered;
        std::vector<std::string> types;
        std::vector<int> sounds;
        int32_t location;
    };
    // The message points at the other side's capital: province 3 for the attacker, province 1 for
    // the defender. An onlooker reads of the war only after discovering province 1, and hears
    // nothing. Restart does not undo a discovery, so the discovered case has to come after the
    // undiscovered one.
    const std::vector<Case> cases = {
        {1, false, {"WEDECLWAR"}, {SoundId("declarewar")}, 3},
        {2, false, {"DECLWAR"}, {SoundId("declarewar_onus")}, 1},
        {3, false, {}, {}, 0},
        {3, true, {"DECLWAROTHER"}, {}, 1},
    };
    for (const Case& c : cases) {
        Restart();
        PlayAs(c.player);
        Country(1).AddCasusBelli(Tag(2));  // no stability to lose, no message of it
        if (c.discovered) Province(1).Discover(Tag(3), GetCurrentGameState().GetCurrentDate(), false, false);
        ASSERT_NE(Declare(1, 2), nullptr);
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        std::vector<std::string> types;
        for (const CMessage& message : posted) types.push_back(message.GetType().GetTag());
        EXPECT_EQ(types, c.types) << c.player;
        EXPECT_EQ(m_sound->played, c.sounds) << c.player;
        // With no message there is no front to look at; the location 0 of that case is a filler
        // and is not compared.
        if (posted.empty()) continue;
        EXPECT_EQ(posted.front().GetProvinceId(), c.location);
        EXPECT_EQ(posted.front().GetFirstTag(), Tag(1));
        EXPECT_EQ(posted.front().GetSecondTag(), Tag(2));
        // AAA's index 1 picks the second bad word.
        EXPECT_EQ(posted.front().GetParameter("BADWORD"), LocalizeKey(OSTREL_TEXT_SOURCE, "MESS_BADWORDS2"));
    }
    // A sound already playing is not started again.
    Restart();
    PlayAs(1);
    Country(1).AddCasusBelli(Tag(2));
    // Set after Restart, which empties this list.
    m_sound->playing = {SoundId("declarewar")};
    ASSERT_NE(Declare(1, 2), nullptr);
    EXPECT_TRUE(m_sound->played.empty());
}

TEST_F(DeclareWar, TheSendingConditionsAndTheirDescriptions) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        int32_t recipient;
        bool canSend;
        const char* key;
    };
    // AAA is the sender in each case. Stability -3 forbids a declaration while -2 still allows it,
    // and half a diplomat is not enough. As CCC's vassal AAA may attack CCC but not BBB. Being at
    // war already also refuses, yet the description stays the ordinary one, so the key alone does
    // not tell whether sending is possible.
    const std::vector<Case> cases = {
        {"free", [] {}, 2, true, "WARDESC"},
        {"no diplomat", [this] { ReadFromText(Country(1), "diplomats = 0.500\n"); }, 2, false, "NODIPLOMATS"},
        {"allied", [this] { AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2)); }, 2, false, "NO_WAR_ALLIED"},
        {"union over", [this] { AddRelation(KEYWORD_UNION, Tag(1), Tag(2)); }, 2, false, "NO_WAR_UNION"},
        {"chaos", [this] { ReadFromText(Country(1), "stability = -3.000\n"); }, 2, false, "NO_WAR_CHAOS"},
        {"at -2", [this] { ReadFromText(Country(1), "stability = -2.000\n"); }, 2, true, "WARDESC"},
        {"vassal on another", [this] { AddRelation(KEYWORD_VASSAL, Tag(3), Tag(1)); }, 2, false,
         "NO_WAR_ON_OTHERS_AS_VASSAL"},
        {"vassal on its overlord", [this] { AddRelation(KEYWORD_VASSAL, Tag(3), Tag(1)); }, 3, true,
         "WARDESC"},
        {"at war", [this] { Declare(2, 1, true); }, 2, false, "WARDESC"},
        {"regency",
         [this] {
             // The regent stays on the throne until the next Restart swaps in an ordinary monarch.
             auto regent = std::make_unique<CMonarch>();
             regent->SetRegent(true);
             Country(1).SetMonarch(std::move(regent));
         },
         2, false, "NO_WAR_WHEN_REGENCY"},
    };
    for (const Case& c : cases) {
        Restart();
        c.setup();
        const CDeclareWarAction action(Tag(1), Tag(c.recipient), GetCurrentGameState().GetCurrentDate(), false);
        EXPECT_EQ(action.CanSend(), c.canSend) << c.what;
        // Every machine refuses the command of a declaration that may not be sent.
        CDeclareWarAction sent(action);
        EXPECT_EQ(sent.MakeCommand()->IsValid(), c.canSend) << c.what;
        EXPECT_EQ(action.GetDescription(), LocalizeKey(OSTREL_TEXT_SOURCE, c.key)) << c.what;
    }
    Restart();
    // Rebels have a tag but no place among the three countries of this world; they are turned down
    // with a text of their own.
    const CDeclareWarAction onRebels(Tag(1), CCountryTag("REB", 4), GetCurrentGameState().GetCurrentDate(), false);
    EXPECT_FALSE(onRebels.CanSend());
    EXPECT_EQ(onRebels.GetDescription(), LocalizeKey(OSTREL_TEXT_SOURCE, "NO_REBELS"));
}

TEST_F(DeclareWar, TheConfirmationNamesTheDefenderAndListsTheCost) {
    const CDeclareWarAction action(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate(), false);
    const std::string text = action.GetNewDescription();
    EXPECT_NE(text.find(Country(2).GetName()), std::string::npos) << text;
    // Compares the end of the text, so the cost list has to come last. If the text were shorter
    // than the line, the unsigned subtraction would wrap and substr would throw, which fails the
    // test as well.
    EXPECT_EQ(text.substr(text.size() - Line(2, "STABHIT_FROM_NO_CB").size()), Line(2, "STABHIT_FROM_NO_CB"));
}

TEST_F(DeclareWar, ACopyIsNeverForced) {
    Country(1).GetRelation(Tag(2)).SetLastWarDate(CZAMDate(std::string("1449.1.1")));
    CDeclareWarAction forced(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate(), true);
    // Cloning drops the forced flag, so a copy made for sending pays in full: 5 steps for the
    // truce and 2 for having no casus belli, where the forced original is free.
    auto copy = forced.Clone();
    EXPECT_FALSE(static_cast<const CDeclareWarAction&>(*copy).IsForced());
    EXPECT_EQ(Cost(Tag(1), Tag(2)).first, 5'000 + 2'000);
}

TEST_F(DeclareWar, ADeclarationThatCannotStandStillChangesNothing) {
    ASSERT_NE(Declare(1, 2), nullptr);
    CLogRecorder log;
    struct Case {
        CCountryTag actor, recipient;
    };
    // Four refusals: a country against itself, the enemy declaring back in a war that already
    // runs, an unknown recipient and an empty actor. Each logs one error, and the count of wars
    // stays at the one begun above.
    for (const Case& c : {Case{Tag(1), Tag(1)}, Case{Tag(2), Tag(1)}, Case{Tag(1), CCountryTag("ZZZ", 99)},
                          Case{CCountryTag(), Tag(1)}}) {
        CDeclareWarAction(c.actor, c.recipient, GetCurrentGameState().GetCurrentDate(), false).Execute();
    }
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 4u);
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 1);
}

TEST_F(DeclareWar, AnEnemyFleetInThePortsSeaBlockadesItOnceWarIsDeclared) {
    // Province 2 goes to BBB so that the defender has a coast. The fleet is at sea before the
    // declaration, which shows that starting the war brings the blockade about, without any ship
    // moving.
    Own(2, 2);  // a port on the sea zone 5
    auto fleet = std::make_unique<CNavy>();
    fleet->AssignNewId();
    fleet->SetOwner(Tag(1));
    auto ship = std::make_unique<CShip>();
    ship->SetStrength(CFixedPoint(1));
    fleet->AddSubUnit(std::move(ship));
    CTechnology blockades(0);
    blockades.Read(*database_test::ReaderOver("level.txt", "blockade = yes"));
    // AAA needs a technology that permits blockades; its fleet could not close the port without
    // it.
    Country(1).GetTechnologyStatus().Merge(blockades);
    Province(5).AddUnit(fleet.get());
    ASSERT_FALSE(Province(2).IsBlockaded());
    ASSERT_NE(Declare(1, 2), nullptr);
    EXPECT_TRUE(Province(2).IsBlockaded());
    EXPECT_GT(Country(2).GetBlockadeShare(), CFixedPoint());
    // The test owns the fleet and the province only got its address, so it has to leave the sea
    // zone before the pointer goes out of scope and destroys it.
    Province(5).RemoveUnit(fleet.get());
}

class CallToArms : public DeclareWar {
protected:
    // CCC declares on AAA (AAA defends) or AAA on CCC; BBB is the country called.
    CWar* StartWar(bool callerAttacks) {
        // Both wars are forced, so no stability is charged and the later checks see only what the
        // call itself changes.
        return callerAttacks ? Declare(1, 3, true) : Declare(3, 1, true);
    }
    // AAA calls BBB against CCC. As the tests below use it, answer 0 is still open, 1 declines and
    // 2 accepts.
    CCallAllyAction Call(int32_t answer = 0) const {
        CCallAllyAction call(Tag(1), Tag(2), Tag(3), GetCurrentGameState().GetCurrentDate());
        call.SetAnswer(answer);
        return call;
    }
    static void SetBadboy(CCountry& country, const char* value) { ReadFromText(country, std::string("badboy = ") + value + "\n"); }
};

TEST_F(CallToArms, TheChanceOfTiesIsCertain) {
    struct Case {
        const char* what;
        int32_t kind;  // a relation of AAA (first) and BBB, or 0
        bool first;    // AAA is its first country
        bool humanEnemy;
        int32_t chance;
    };
    // The names describe AAA, the caller. A vassal relation lists the overlord first, so the case
    // "vassal" puts BBB first. The human enemy has no tie to help it and carries 0.001 badboy, the
    // smallest amount above zero; the other enemies have none.
    for (const Case& c : {Case{"human enemy", 0, true, true, 100}, Case{"guarantor", KEYWORD_GUARANTEE, true, false, 100},
                          Case{"overlord", KEYWORD_VASSAL, true, false, 100}, Case{"vassal", KEYWORD_VASSAL, false, false, 100},
                          Case{"union", KEYWORD_UNION, true, false, 100}}) {
        Restart();
        ASSERT_NE(StartWar(false), nullptr);
        SetBadboy(Country(3), c.humanEnemy ? "0.001" : "0.000");
        SetValue(2, 3, 200'000);  // the called country would rather side with the enemy
        if (c.humanEnemy) Human(3);
        if (c.kind) AddRelation(c.kind, Tag(c.first ? 1 : 2), Tag(c.first ? 2 : 1));
        EXPECT_EQ(Call().GetAcceptanceChance(), c.chance) << c.what;
    }
    // No war between the caller and the enemy: no chance.
    Restart();
    EXPECT_EQ(Call().GetAcceptanceChance(), 0);
}

TEST_F(CallToArms, TheChanceSumsBadboyRelationsAllianceSideAndStrength) {
    struct Case {
        const char* allianceStart;
        int32_t chance;
    };
    // The terms follow the order in the test's name and give 63 and 64. Only the age of the
    // alliance differs: the one begun in 1447 adds 1, the one from 1446 adds 2. Neither side has
    // an army, so strength adds 0.
    for (const Case& c : {Case{"1447.9.4", 2 + 20 + 1 + 40 + 0}, Case{"1446.3.4", 2 + 20 + 2 + 40 + 0}}) {
        Restart();
        ASSERT_NE(StartWar(false), nullptr);
        AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2), CZAMDate(std::string(c.allianceStart)));
        SetBadboy(Country(3), "3.000");
        SetBadboy(Country(1), "1.000");
        SetValue(2, 1, 100'000);
        SetValue(2, 3, -60'000);
        EXPECT_EQ(Call().GetAcceptanceChance(), c.chance) << c.allianceStart;
    }
    // The enemy as a threat to the called country and to the caller, and as the revolution's target.
    Country(2).SetAI(new CCountryAI(Tag(2)));
    Country(2).GetAI()->GetKing().SetThreats({Tag(3)});
    Country(1).SetAI(new CCountryAI(Tag(1)));
    Country(1).GetAI()->GetKing().SetThreats({Tag(3)});
    EXPECT_EQ(Call().GetAcceptanceChance(), 64 + 100 + 20);
    // The test made both AIs and deletes them itself; the pointer is cleared at once so that the
    // country does not keep the address of a deleted object.
    delete Country(1).GetAI();
    Country(1).SetAI(nullptr);
    delete Country(2).GetAI();
    Country(2).SetAI(nullptr);
}

TEST_F(CallToArms, TheStrengthTermComparesTheSidesRaisedToOne) {
    struct Case {
        int32_t own, enemy, term;
    };
    // The cases fit 25 * (own / enemy - 1), cut towards zero. For 500 against 4'000 the own side
    // is first raised to 1'000: 25 * (0.25 - 1) = -18.75, so -18; unraised it would be -21. Two
    // empty sides count as 1 against 1 and give 0 with no division by zero.
    for (const Case& c : {Case{3'000, 3'000, 0}, Case{500, 4'000, -18}, Case{0, 0, 0}, Case{2'000, 1'000, 25},
                          Case{4'000, 3'000, 8}}) {
        EXPECT_EQ(CCallAllyAction::GetStrengthTerm(CFixedPoint::FromRaw(c.own), CFixedPoint::FromRaw(c.enemy)), c.term)
            << c.own << " " << c.enemy;
    }
}

TEST_F(CallToArms, AnAcceptedCallJoinsTheAttackersAndChargesTheDeclaration) {
    ASSERT_NE(StartWar(true), nullptr);
    PlayAs(1);
    AddRelation(KEYWORD_ALLIANCE, Tag(2), Tag(3));
    AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(2), Tag(3));
    ReadFromText(Country(2), "stability = 1.000\n");
    // Set after the alliance and the marriage, so the -100'000 expected below is measured from
    // zero whatever those relations did to the value.
    SetValue(2, 3, 0);
    CMessageHandler::GetInstance().ClearPostedMessages();
    // The caller's prestige is compared with its level after the declaration, so only the gain
    // from the answered call is counted.
    const int32_t callerPrestige = Prestige(Country(1));
    CCallAllyAction call = Call(2);
    ASSERT_TRUE(call.IsStillValid());
    call.Execute();
    CWar* war = Country(1).GetRelation(Tag(3)).GetWar();
    ASSERT_NE(war, nullptr);
    // The caller stays in front and the called country is added behind it, as neither has an army
    // here to change the lead.
    EXPECT_EQ(war->GetAttackers(), (std::vector<CCountryTag>{Tag(1), Tag(2)}));
    EXPECT_EQ(Prestige(Country(1)) - callerPrestige, 20);
    EXPECT_EQ(Prestige(Country(2)), 50);
    EXPECT_FALSE(Country(2).GetRelation(Tag(3)).IsAllied());
    // The royal marriage costs a step; the casus belli given for joining is used up again.
    EXPECT_EQ(Stability(Country(2)).GetRaw(), 0);
    EXPECT_FALSE(Country(2).GetRelation(Tag(3)).HasCasusBelli());
    EXPECT_EQ(Country(3).GetRelation(Tag(2)).GetValue().GetRaw(), -100'000);
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().GetType().GetTag(), "MILALLHONOUR");
    EXPECT_EQ(posted.front().GetParameter("TARGETLIST"), Tag(3).GetName());
    // BBB is in the war by now, so the same call cannot be carried out twice.
    EXPECT_FALSE(call.IsStillValid());
}

TEST_F(CallToArms, ADefenderJoinsWithoutCharge) {
    ASSERT_NE(StartWar(false), nullptr);
    ReadFromText(Country(2), "stability = 1.000\n");
    Call(2).Execute();
    EXPECT_EQ(Country(1).GetRelation(Tag(3)).GetWar()->GetDefenders(), (std::vector<CCountryTag>{Tag(1), Tag(2)}));
    // Joining the defenders costs no stability, even without a casus belli against CCC.
    EXPECT_EQ(Stability(Country(2)).GetRaw(), 1'000);
}

// BBB owns provinces 2 and 3 and fields an army of two regiments; AAA's own army and its overlord vary.
TEST_F(CallToArms, AWeakerAndSmallerCallerHandsTheLeadToTheCalledCountry) {
    // The regiments keep a pointer to this definition, so it is declared outside the loop and
    // outlives every army made from it.
    CSubUnitDefinition pikes("pikes", 0);
    definitions_test::ReadFromText(pikes, "type = infantry");
    // The country takes over the unit; the returned pointer only serves to remove it at the end of
    // the case, and is null when no regiments were asked for.
    const auto army = [&](int32_t index, int32_t regiments) -> CUnit* {
        if (regiments == 0) return nullptr;
        auto unit = std::make_unique<CArmy>();
        for (int32_t n = 0; n < regiments; ++n) unit->AddSubUnit(std::make_unique<CRegiment>(&pikes));
        return &Country(index).AddUnit(std::move(unit));
    };
    struct Case {
        const char* what;
        int32_t callerRegiments;
        bool callerOwnsTwo;  // AAA owns province 2 as well, so that it is not smaller
        int32_t overlord;    // AAA's overlord, or 0
        bool takesLead;
    };
    // The lead passes only if the caller has both fewer troops and less land, as with 0 regiments
    // against 2 and one province against two. Being CCC's subject prevents it. Being BBB's subject
    // is enough by itself: AAA gives way there even with 4 regiments against 2.
    for (const Case& c : {Case{"weaker and smaller", 0, false, 0, true}, Case{"as strong", 2, false, 0, false},
                          Case{"as large", 0, true, 0, false}, Case{"a subject", 0, false, 3, false},
                          Case{"a subject of the called", 4, false, 2, true}}) {
        Restart();
        // Restart leaves the ownership of provinces alone, so each case assigns province 2 anew.
        Own(2, c.callerOwnsTwo ? 1 : 2);
        CUnit* ours = army(1, c.callerRegiments);
        CUnit* theirs = army(2, 2);
        ASSERT_NE(StartWar(false), nullptr) << c.what;
        // Added once the war has begun, because a declaration breaks ties between its two sides
        // and the case with CCC as overlord needs the tie to last until the call.
        if (c.overlord) AddRelation(KEYWORD_VASSAL, Tag(c.overlord), Tag(1));
        Call(2).Execute();
        const CWar* war = Country(1).GetRelation(Tag(3)).GetWar();
        ASSERT_NE(war, nullptr) << c.what;
        EXPECT_EQ(war->GetDefenders(), c.takesLead ? (std::vector<CCountryTag>{Tag(2), Tag(1)})
                                                   : (std::vector<CCountryTag>{Tag(1), Tag(2)}))
            << c.what;
        // Restart does not disband armies, so leftover regiments would shift the strength of the
        // next case.
        if (ours) Country(1).RemoveUnit(*ours);
        Country(2).RemoveUnit(*theirs);
    }
}

TEST_F(CallToArms, ADeclinedCallCostsTheRefuserAndBreaksTheAlliance) {
    struct Case {
        bool allied;
        std::vector<std::string> types;
    };
    // Refusing has the same price with or without an alliance: BBB's value towards AAA falls by
    // 50, CCC's rises by 10, AAA gains a casus belli and BBB loses 250 thousandths of prestige.
    // Only the message depends on the alliance, since without one there is nothing to dishonour.
    for (const Case& c : {Case{true, {"MILALLDISHONOUR"}}, Case{false, {}}}) {
        Restart();
        ASSERT_NE(StartWar(false), nullptr);
        PlayAs(1);
        if (c.allied) AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2));
        SetValue(1, 2, 0);
        SetValue(1, 3, 0);
        CMessageHandler::GetInstance().ClearPostedMessages();
        Call(1).Execute();
        EXPECT_EQ(Country(2).GetRelation(Tag(1)).GetValue().GetRaw(), -50'000);
        EXPECT_EQ(Country(3).GetRelation(Tag(1)).GetValue().GetRaw(), 10'000);
        EXPECT_TRUE(Country(1).GetRelation(Tag(2)).HasCasusBelli());
        EXPECT_EQ(Prestige(Country(2)), -250);
        EXPECT_FALSE(Country(1).GetRelation(Tag(2)).IsAllied());
        EXPECT_EQ(TakeMessageTypes(), c.types) << c.allied;
    }
}

TEST_F(CallToArms, TheRecipientIsAskedWhileItCanJoinAndAtOnceInsideAUnion) {
    // Records the proposals instead of showing them, so their number tells whether BBB was asked.
    CRecordingScreen idler;
    PlayAs(2);
    Call().NotifyRecipient(&idler);
    EXPECT_TRUE(idler.proposals.empty());  // no war yet
    ASSERT_NE(StartWar(false), nullptr);
    Call().NotifyRecipient(&idler);
    ASSERT_EQ(idler.proposals.size(), 1u);
    EXPECT_EQ(idler.proposals.back()->GetKind(), 9);
    AddRelation(KEYWORD_UNION, Tag(2), Tag(1));
    // Kept in a variable, unlike the calls above, because NotifyRecipient writes the answer into
    // the call itself: in a union it accepts at once with 2 and the number of proposals stays at
    // 1.
    CCallAllyAction call = Call();
    call.NotifyRecipient(&idler);
    EXPECT_EQ(call.GetAnswer(), 2);
    EXPECT_EQ(idler.proposals.size(), 1u);
}

TEST_F(CallToArms, TheConfirmationListsWhatJoiningTheAttackersWouldCost) {
    struct Case {
        bool callerAttacks;
        std::string lines;  // after the line break; the missing casus belli is never charged here
    };
    for (const Case& c : {Case{true, "\n" + Line(5, "STABHIT_FROM_TRUCE")}, Case{false, ""}}) {
        Restart();
        ASSERT_NE(StartWar(c.callerAttacks), nullptr);
        // The truce lies between BBB and CCC, the pair that would come to blows. It costs 5 steps
        // when BBB joins the attackers and is not mentioned when it joins the defenders.
        Country(2).GetRelation(Tag(3)).SetLastWarDate(CZAMDate(std::string("1449.1.1")));
        const std::string text = Call().GetNewDescription();
        // The opening is built from the same key and parameters as the real text, so the check
        // holds whatever the wording and compares only the appended lines exactly.
        CLocalizedText head = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CALLNEWDESC");
        head.AddStringParameter("COUNTRY", Country(2).GetName());
        EXPECT_EQ(text, head.Format(CSettings::GetInstance().GetTextParameters()) + c.lines) << c.callerAttacks;
    }
}

TEST_F(CallToArms, TheCallOfADeclarationIsAnsweredThroughItsCommand) {
    AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2));
    // An ordinary declaration this time, so the call comes from the declaration itself and not
    // from the Call helper.
    ASSERT_NE(Declare(3, 1), nullptr);
    ASSERT_EQ(Calls(2), std::vector<std::string>{"AAA>CCC"});
    // The pending action stays in the country's list; a clone takes the answer and makes the
    // command. The check above ensures that the list is not empty before its last entry is read.
    std::unique_ptr<CDiplomaticAction> answer = Country(2).GetDiplomaticActions().back()->Clone();
    answer->SetAnswer(2);
    std::unique_ptr<CCommand> command = answer->MakeCommand();
    ASSERT_TRUE(command->IsValid());
    command->Execute();
    EXPECT_TRUE(Country(1).GetRelation(Tag(3)).GetWar()->IsParticipant(Tag(2)));
    // Answered once: a second answer is refused.
    EXPECT_FALSE(answer->MakeCommand()->IsValid());
}

}  // namespace
