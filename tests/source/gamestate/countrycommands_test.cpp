// The country commands: their wire forms; a vassal released without the overlord's capital, with its
// badboy and relations; a succession war that the target joins against its ally; discovery; the
// capital's stability rule; province names; and the commands that name the same country twice, an
// unknown one or a province off the map.
#include "gamestate/countrycommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "application/ingameidler.h"
#include "definitions/defines.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "gamestate/policycommands.h"
#include "gamestate/religioncommands.h"
#include "gamestate/successionwarcommand.h"
#include "logrecorder.h"
#include "map/province.h"
#include "net/wireprotocol.h"
#include "politicsworld.h"

using command_test::ReadBack;
using command_test::RunIfValid;

namespace {

// Index 1 is AAA, 2 is BBB and 3 is CCC. At the start AAA has its capital in province 1 and also
// holds province 2, BBB holds 3 and CCC holds 4. Tests that need another position change it
// themselves before they build a command.
class CountryCommands : public CPoliticsWorld {
protected:
    // Only moon has annex = yes, which the badboy test needs for a release that brings no
    // reduction. The two solar religions allow conversion to each other.
    std::string Religions() const override {
        return "solarian = { solar = { color = { 1 2 3 } papacy = yes allowed_conversion = { reformed } }\n"
               "             reformed = { color = { 2 2 2 } allowed_conversion = { solar } } }\n"
               "lunar = { moon = { color = { 3 2 1 } annex = yes } }\n";
    }
    // CCC loses its land to AAA: province 4 (its core) and AAA's capital 1 (a core of CCC too).
    void CCCUnderAAA() {
        // This takes CCC's only province, because a country that still owns land can't be
        // released.
        Province(4).SetOwnerAndController(Tag(1), CZAMDate(), false);
        // With this core a release has two candidates, 4 and 1, and must pass over 1 because it is
        // the overlord's capital. Without it the capital rule would not be exercised.
        Province(1).AddCore(Tag(3), false);
        // Ownership was changed directly on the provinces, so the countries' own province figures
        // are recalculated before a command relies on them.
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    }
    // GetBadboy hands its result out through a reference; the wrapper returns it so that it can
    // stand inside an expression. Raw values count thousandths: 3 reads as 3'000.
    static CFixedPoint Badboy(const CCountry& country) {
        CFixedPoint value;
        country.GetBadboy(value);
        return value;
    }
};

// ReadBack returns a base pointer, so each command is first cast to its class, which proves that
// the right type was rebuilt, and then its fields are compared.
TEST_F(CountryCommands, EveryClassReadsBackFromItsWireForm) {
    // The country to release comes first, the overlord second.
    auto vassal = ReadBack(CCreateVassalCommand(Tag(3), Tag(1)));
    auto* readVassal = dynamic_cast<CCreateVassalCommand*>(vassal.get());
    ASSERT_NE(readVassal, nullptr);
    EXPECT_EQ(readVassal->GetFrom(), Tag(3));
    EXPECT_EQ(readVassal->GetTo(), Tag(1));
    // Three different tags make any swap of target, first and second visible.
    auto war = ReadBack(CCreateSuccessionWarCommand(Tag(1), Tag(2), Tag(3)));
    auto* readWar = dynamic_cast<CCreateSuccessionWarCommand*>(war.get());
    ASSERT_NE(readWar, nullptr);
    EXPECT_EQ(readWar->GetTarget(), Tag(1));
    EXPECT_EQ(readWar->GetFirst(), Tag(2));
    EXPECT_EQ(readWar->GetSecond(), Tag(3));
    auto discover = ReadBack(CDiscoverCommand(Tag(2), 7));
    // The pointer cast is asserted first: the reference cast on the next line would throw if the
    // class were wrong.
    ASSERT_NE(dynamic_cast<CDiscoverCommand*>(discover.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CDiscoverCommand&>(*discover).GetProvinceId(), 7);
    auto capital = ReadBack(CMoveCapitalCommand(Tag(1), 2));
    ASSERT_NE(dynamic_cast<CMoveCapitalCommand*>(capital.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CMoveCapitalCommand&>(*capital).GetLocation(), 2);
    // The quotes inside the name must survive the text form; left unescaped they would end the
    // string early.
    auto name = ReadBack(CChangeProvinceNameCommand("Neuhafen \"am See\"", 3));
    auto* readName = dynamic_cast<CChangeProvinceNameCommand*>(name.get());
    ASSERT_NE(readName, nullptr);
    EXPECT_EQ(readName->GetName(), "Neuhafen \"am See\"");
    EXPECT_EQ(readName->GetProvinceId(), 3);
    // The defaults of the prototypes.
    EXPECT_EQ(CDiscoverCommand().GetProvinceId(), -1);
    // The two prototypes differ in their default: a discovery starts at -1, a capital move at 0.
    EXPECT_EQ(CMoveCapitalCommand().GetLocation(), 0);
}

TEST_F(CountryCommands, AReleasedVassalNeverTakesTheOverlordsCapital) {
    CCCUnderAAA();
    // Badboy starts at 3.000, so that the reduction of 1.000 for one province shows as 2.000.
    Country(1).ChangeBadboy(CFixedPoint(3));
    // A bad relation to begin with shows that the release itself brings the value up, from -50 to
    // 200, and the check below finds the same 200 in both directions.
    Country(1).ChangeRelationValue(Tag(3), CFixedPoint(-50));
    CCreateVassalCommand release(Tag(3), Tag(1));
    ASSERT_TRUE(RunIfValid(release));
    EXPECT_EQ(Province(4).GetOwner(), Tag(3));
    EXPECT_EQ(Province(4).GetController(), Tag(3));
    EXPECT_EQ(Province(1).GetOwner(), Tag(1));
    EXPECT_EQ(Badboy(Country(1)).GetRaw(), 2'000);  // one province released
    EXPECT_TRUE(Country(1).GetRelation(Tag(3)).IsOverlordOf());
    EXPECT_TRUE(Country(3).GetRelation(Tag(1)).IsVassalOf());
    EXPECT_TRUE(Country(3).IsVassal());
    EXPECT_EQ(Country(3).GetOverlord(), Tag(1));
    EXPECT_EQ(Country(1).GetRelation(Tag(3)).GetValue().GetRaw(), 200'000);
    EXPECT_EQ(Country(3).GetRelation(Tag(1)).GetValue().GetRaw(), 200'000);
    // The released country owns land now: a second release is refused.
    EXPECT_FALSE(release.IsValid());
}

// The tie of overlord and vassal is made in all three cases; only the badboy differs. The last row
// is the counterpart that does get the reduction, from 3.000 to 2.000.
TEST_F(CountryCommands, AReleaseOfAnAnnexingFaithOrWithoutProvincesCostsNoBadboy) {
    struct Case {
        const char* what;
        const char* religion;
        bool overlordHoldsTheCore;
        int32_t badboy;
    };
    for (const Case& c : std::initializer_list<Case>{{"annexing faith", "moon", true, 3'000},
                                                     {"cores held by others", "solar", false, 3'000},
                                                     {"one province", "solar", true, 2'000}}) {
        // Each round needs this again, because the clean-up at the end of the loop gives province
        // 4 back to CCC.
        CCCUnderAAA();
        // AAA stays the owner and only control passes to BBB. That is enough to leave the release
        // without a province to hand over, so badboy stays at 3.000.
        if (!c.overlordHoldsTheCore) Province(4).SetController(Tag(2), CZAMDate(), false);
        Country(3).SetReligion(Religion(c.religion));
        // ChangeBadboy adds to the present value, so the difference is passed to reach exactly 3:
        // from 0 it adds 3, from 2 it would add 1.
        Country(1).ChangeBadboy(CFixedPoint(3) - Badboy(Country(1)));
        CCreateVassalCommand release(Tag(3), Tag(1));
        ASSERT_TRUE(RunIfValid(release)) << c.what;
        EXPECT_EQ(Badboy(Country(1)).GetRaw(), c.badboy) << c.what;
        EXPECT_TRUE(Country(1).GetRelation(Tag(3)).IsOverlordOf()) << c.what;
        // Back to the start.
        for (const auto& relation : std::vector(GetCurrentGameState().GetDiplomacy().GetRelations()))
            GetCurrentGameState().GetDiplomacy().RemoveRelation(*relation);
        // Owner and controller are both reset, since the second case leaves BBB in control.
        Province(4).SetOwnerAndController(Tag(3), CZAMDate(), false);
        Country(3).UpdateProvinceStatistics();
    }
}

// The target is no bystander: it enters the war on the side of the first country, even against its
// own ally, and that alliance has to end.
TEST_F(CountryCommands, ASuccessionWarBringsTheTargetAgainstItsAlly) {
    // CCC is fought over between AAA and BBB; CCC was allied with BBB.
    Relate(KEYWORD_ALLIANCE, 3, 2);
    PlayAs(1);
    // The order is target, first, second: CCC is fought over, AAA attacks and BBB defends.
    CCreateSuccessionWarCommand command(Tag(3), Tag(1), Tag(2));
    CFixedPoint before;
    Country(1).GetStability(before);
    ASSERT_TRUE(RunIfValid(command));
    // The forced declaration costs the claimant no stability.
    CFixedPoint after;
    Country(1).GetStability(after);
    EXPECT_EQ(after, before);
    CWar* war = Country(1).GetRelation(Tag(2)).GetWar();
    ASSERT_NE(war, nullptr);
    // The vectors compare in order, so AAA must lead the attackers and CCC must come second.
    EXPECT_EQ(war->GetAttackers(), (std::vector<CCountryTag>{Tag(1), Tag(3)}));
    EXPECT_EQ(war->GetDefenders(), (std::vector<CCountryTag>{Tag(2)}));
    // The claimant stored in the war is the country fought over, CCC, and not AAA, which declares
    // it.
    EXPECT_EQ(war->GetSuccessionClaimant(), Tag(3));
    // Named as a succession war, with the second attacker as its target.
    EXPECT_NE(war->GetName().find(Tag(3).GetName()), std::string::npos) << war->GetName();
    // A '$' left in the name would mean that a placeholder of the text was not filled in.
    EXPECT_EQ(war->GetName().find('$'), std::string::npos) << war->GetName();
    EXPECT_FALSE(Country(3).GetRelation(Tag(2)).IsAllied());
    EXPECT_TRUE(Country(3).GetRelation(Tag(2)).IsAtWar());
    bool told = false;
    // Other messages may be posted along with the war, so the loop picks by type. The flag is
    // needed because without a match none of the checks inside would run and the test would still
    // pass.
    for (const CMessage& message : Posted()) {
        if (message.GetType().GetTag() != "SUCCESSIONWAR") continue;
        told = true;
        EXPECT_EQ(message.GetParameter("FIRST"), Tag(1).GetName());
        EXPECT_EQ(message.GetParameter("SECOND"), Tag(2).GetName());
        // The target appears by its adjective, while the two rivals appear by name.
        EXPECT_EQ(message.GetParameter("TARGET"), Tag(3).GetAdjective());
        EXPECT_EQ(message.GetFirstTag(), Tag(3));
    }
    EXPECT_TRUE(told);
    // At war already: refused.
    EXPECT_FALSE(command.IsValid());
}

TEST_F(CountryCommands, ASuccessionWarNeedsThreeDistinctRealCountriesAndTwoWithLand) {
    struct Case {
        const char* what;
        int32_t target, first, second;  // 0 the null tag
        bool valid;
    };
    // Land is asked of the two rivals only: country 4, which has none, passes as target and fails
    // as claimant.
    for (const Case& c : std::initializer_list<Case>{
             {"three with land", 3, 1, 2, true},
             {"a landless target", 4, 1, 2, true},
             {"a landless claimant", 3, 4, 2, false},
             {"the target as claimant", 3, 3, 2, false},
             {"the target as defender", 3, 1, 3, false},
             {"one claimant twice", 3, 1, 1, false},
             {"the null target", 0, 1, 2, false},
             {"the null claimant", 3, 0, 2, false},
         }) {
        // The table holds plain indices, so 0 is turned into a default-built tag here.
        const auto tag = [this](int32_t index) { return index ? Tag(index) : CCountryTag(); };
        // Only validity is asked and nothing is executed, so no war from one row can affect the
        // next.
        EXPECT_EQ(CCreateSuccessionWarCommand(tag(c.target), tag(c.first), tag(c.second)).IsValid(), c.valid)
            << c.what;
    }
}

TEST_F(CountryCommands, AVassalNeedsTwoDistinctRealCountries) {
    CCCUnderAAA();
    CCreateVassalCommand self(Tag(3), Tag(3));
    CCreateVassalCommand nobody(Tag(3), CCountryTag());
    CCreateVassalCommand fromNobody(CCountryTag(), Tag(1));
    // BBB still owns land, so it can't be released although both countries are real and distinct.
    CCreateVassalCommand landed(Tag(2), Tag(1));
    // RunIfValid would execute a command that passed, so the checks after the loop also show that
    // no land moved and no tie was made.
    for (CCreateVassalCommand* command : {&self, &nobody, &fromNobody, &landed}) EXPECT_FALSE(RunIfValid(*command));
    EXPECT_EQ(Province(4).GetOwner(), Tag(1));
    EXPECT_FALSE(Country(1).GetRelation(Tag(3)).HasDependency());
}

// A landless subject of a third country is not released by another: it would have two overlords. Its
// own overlord may release it again (the tie is renewed).
TEST_F(CountryCommands, ASubjectOfAThirdCountryIsNotReleased) {
    CCCUnderAAA();
    for (const int32_t kind : {KEYWORD_VASSAL, KEYWORD_UNION}) {
        // BBB is the overlord and CCC the subject, first in a vassalage, then in a union.
        Relate(kind, 2, 3);
        CLogRecorder log;
        CCreateVassalCommand release(Tag(3), Tag(1));
        EXPECT_FALSE(RunIfValid(release)) << kind;
        EXPECT_TRUE(log.Contains(LOG_ERROR, "createvassal refused: CCC is a subject of BBB, not of AAA")) << kind;
        EXPECT_EQ(Province(4).GetOwner(), Tag(1)) << kind;
        EXPECT_FALSE(Country(1).GetRelation(Tag(3)).HasDependency()) << kind;
        CCreateVassalCommand again(Tag(3), Tag(2));
        // The renewal is only checked and not run, so the relation made by Relate is the one to
        // clear away.
        EXPECT_TRUE(again.IsValid()) << kind;
        // The loop walks a copy of the list because RemoveRelation changes the original. Clearing
        // it lets the union round start without the vassalage.
        for (const auto& relation : std::vector(GetCurrentGameState().GetDiplomacy().GetRelations()))
            GetCurrentGameState().GetDiplomacy().RemoveRelation(*relation);
    }
}

TEST_F(CountryCommands, MovingTheCapitalNeedsACoreAndAPersonStabilityAboveOne) {
    struct Case {
        const char* what;
        int32_t controller;
        int32_t stability;
        int32_t province;
        bool valid;
    };
    // AAA already owns province 2; the core is what makes it a possible capital.
    Province(2).AddCore(Tag(1), false);
    // The limit is strict for a person: 1.000 is refused and 1.001 passes. The computer has no
    // such limit and may move even at -3.000.
    for (const Case& c : std::initializer_list<Case>{
             {"a person at 1.000", CONTROLLER_LOCAL_HUMAN, 1'000, 2, false},
             {"a person at 1.001", CONTROLLER_LOCAL_HUMAN, 1'001, 2, true},
             {"the computer at -3.000", CONTROLLER_COMPUTER, -3'000, 2, true},
             {"the capital itself", CONTROLLER_COMPUTER, 3'000, 1, false},
             {"a core of another", CONTROLLER_COMPUTER, 3'000, 3, false},
             {"an id off the map", CONTROLLER_COMPUTER, 3'000, INT_MAX, false},
             {"a negative id", CONTROLLER_COMPUTER, 3'000, -1, false},
         }) {
        GetCurrentGameState().SetController(Tag(1), c.controller);
        SetStability(1, c.stability);
        EXPECT_EQ(CMoveCapitalCommand(Tag(1), c.province).IsValid(), c.valid) << c.what;
    }
    // A core that another country owns: the capital would sit in foreign land.
    Province(3).AddCore(Tag(1), false);
    // The last row left AAA under the computer at 3.000 and the core was just added, so only the
    // foreign owner can cause this refusal.
    EXPECT_FALSE(CMoveCapitalCommand(Tag(1), 3).IsValid());
    Province(3).RemoveCore(Tag(1), false);
    // An owned province that is no core.
    Province(3).SetOwnerAndController(Tag(1), CZAMDate(), false);
    // The reverse of the check before: AAA owns province 3 now, but its core there was removed.
    EXPECT_FALSE(CMoveCapitalCommand(Tag(1), 3).IsValid());
}

TEST_F(CountryCommands, AMovedCapitalCostsAPersonMoneyAndEveryoneStability) {
    // Economy defines 26 and 27: a move costs 1.000 stability and 100.000.
    std::string economy = "economy = {";
    // The list is read by position, so 28 values are written, 0 to 27, and all but the last two
    // are zero.
    for (int32_t i = 0; i <= 27; ++i) economy += i == 26 ? " 1.000" : i == 27 ? " 100.000" : " 0.000";
    WriteTestFile("defines.txt", economy + " }\n");
    CDefines::GetInstance().Load("defines.txt");
    // Had the values not loaded at the expected positions, the cost checks below could compare
    // against zero and prove nothing.
    ASSERT_EQ(CDefines::GetInstance().GetEconomy(27), CFixedPoint(100));
    Province(2).AddCore(Tag(1), false);
    Province(4).AddCore(Tag(3), false);
    struct Case {
        int32_t index;
        int32_t province;
        bool human;
        const char* message;
    };
    // The second round moves the capital back from 2 to 1, which is valid only because the first
    // round moved it away: a move to the present capital is refused.
    for (const Case& c : std::initializer_list<Case>{{1, 2, true, "CAPITALMOVED"}, {1, 1, false, "CAPITALMOVEDOTHER"}}) {
        GetCurrentGameState().SetController(Tag(c.index), c.human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        // For the computer's move the player watches as BBB, and so gets the message about another
        // country's capital.
        PlayAs(c.human ? c.index : 2);
        // Stability and treasury are set anew, so the costs of the first round don't carry over
        // into the second.
        SetStability(c.index, 3'000);
        Country(c.index).SetTreasury(CFixedPoint(500));
        CMoveCapitalCommand command(Tag(c.index), c.province);
        ASSERT_TRUE(RunIfValid(command)) << c.message;
        EXPECT_EQ(Country(c.index).GetCapitalId(), c.province);
        const CDefines& defines = CDefines::GetInstance();
        EXPECT_EQ(Stability(Country(c.index)), CFixedPoint(3) - defines.GetEconomy(26)) << c.message;
        // A person ends with 500 - 100 = 400, the computer keeps its 500. Stability falls from
        // 3.000 to 2.000 for both.
        EXPECT_EQ(Treasury(Country(c.index)), CFixedPoint(500) - (c.human ? defines.GetEconomy(27) : CFixedPoint()))
            << c.message;
        const auto posted = Posted();
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back().GetType().GetTag(), c.message);
        EXPECT_EQ(posted.back().GetParameter("PROVINCE"), Province(c.province).GetName());
        EXPECT_EQ(posted.back().GetProvinceId(), c.province);
        // Without this, messages of the first round would still be in the list in the second.
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
}

TEST_F(CountryCommands, DiscoveryNeedsAProvinceOfTheMapThatTheCountryDoesNotKnow) {
    // This switch belongs to the shared game state, so the test turns it off again at its end.
    GetCurrentGameState().SetTerraIncognita(true);
    Province(2).ClearDiscoveredBy(Tag(2));
    CDiscoverCommand command(Tag(2), 2);
    ASSERT_TRUE(RunIfValid(command));
    EXPECT_TRUE(Province(2).IsDiscoveredBy(Tag(2)));
    EXPECT_FALSE(command.IsValid());  // known now
    EXPECT_TRUE(Posted().empty());
    for (int32_t id : {-1, 0, INT_MAX, INT_MIN}) EXPECT_FALSE(CDiscoverCommand(Tag(2), id).IsValid()) << id;
    Province(3).ClearDiscoveredBy(Tag(2));
    // Province 3 is on the map, so here it is the null country that is refused.
    EXPECT_FALSE(CDiscoverCommand(CCountryTag(), 3).IsValid());
    GetCurrentGameState().SetTerraIncognita(false);
}

// A new name also has to reach the display: the command sets the name bit in the idler's refresh
// mask and queues the province.
TEST_F(CountryCommands, AnyProvinceOfTheMapTakesANewNameWhichItsOwnerSends) {
    CInGameIdler idler;
    GetCurrentGameState().SetIdler(&idler);
    CChangeProvinceNameCommand rename("Neuhafen", 3);
    ASSERT_TRUE(RunIfValid(rename));
    EXPECT_EQ(Province(3).GetName(), "Neuhafen");
    EXPECT_NE(idler.GetRefreshMask() & CZAMIdler::REFRESH_NAME, 0u);
    ASSERT_FALSE(idler.GetRefreshProvinces().empty());
    EXPECT_EQ(idler.GetRefreshProvinces().back(), 3);
    // The command carries no country of its own; the acting one is looked up as the province's
    // owner, here BBB.
    EXPECT_EQ(rename.GetActingCountry(), Tag(2));
    for (int32_t id : {0, -1, INT_MAX}) {
        CChangeProvinceNameCommand away("Nowhere", id);
        EXPECT_FALSE(RunIfValid(away)) << id;
        EXPECT_EQ(away.GetActingCountry(), CCountryTag()) << id;
        // A client may not rename what no country owns.
        EXPECT_FALSE(away.IsAllowedFrom(2)) << id;
        EXPECT_TRUE(away.IsAllowedFrom(HOST_MACHINE_ID)) << id;
    }
    // The idler is a local object, so the game state must let go of its pointer before the test
    // returns.
    GetCurrentGameState().SetIdler(nullptr);
}

// A client renames only a province that its country owns: a province of the map that nobody owns
// names no acting country, and no client may rename it, not even one whose player has no country.
TEST_F(CountryCommands, AClientRenamesOnlyAProvinceItsCountryOwns) {
    SPlayerEntry anna("Anna", 2);
    GetCurrentGameState().AddPlayer(anna);
    struct Case {
        const char* what;
        int32_t province;
        bool ownerless;
        int32_t clientCountry;  // index of Anna's country; 0: none
        bool fromClient;
    };
    // In the last row both the owner and the player's country are the null tag. A bare comparison
    // of the two would find them equal and let the client through.
    const Case cases[] = {
        {"BBB's province by BBB's player", 3, false, 2, true},
        {"AAA's province by BBB's player", 1, false, 2, false},
        {"a province of nobody by BBB's player", 3, true, 2, false},
        {"a province of nobody by a player without a country", 3, true, 0, false},
    };
    for (const Case& c : cases) {
        GetCurrentGameState().FindPlayer(2).country = c.clientCountry ? Tag(c.clientCountry) : CCountryTag();
        // The owner is kept before the ownerless rows overwrite it, so that the end of the loop
        // can put it back.
        const CCountryTag owner = Province(c.province).GetOwner();
        if (c.ownerless) Province(c.province).SetOwnerAndController(CCountryTag(), CZAMDate(), false);
        const CChangeProvinceNameCommand rename("Neuhafen", c.province);
        // Validity and permission are separate questions: the rename is valid in each row, even
        // where the client may not send it.
        EXPECT_TRUE(rename.IsValid()) << c.what;
        // The 2 here is Anna's machine id, not the index of BBB.
        EXPECT_EQ(rename.IsAllowedFrom(2), c.fromClient) << c.what;
        EXPECT_TRUE(rename.IsAllowedFrom(HOST_MACHINE_ID)) << c.what;
        Province(c.province).SetOwnerAndController(owner, CZAMDate(), false);
    }
}

// Before relaying a client's command the host asks for the country it acts for: the overlord for a
// release, the country fought over for a succession war, the province's owner for a new name.
TEST_F(CountryCommands, EachCommandActsForOneCountryThatOnlyItsPlayerMaySend) {
    SPlayerEntry anna("Anna", 2);
    anna.country = Tag(2);
    GetCurrentGameState().AddPlayer(anna);
    struct Case {
        const char* what;
        std::shared_ptr<CGameCommand> command;
        int32_t acting;
    };
    // The pairs of rows for one command show which field counts: BBB may send a release as the
    // overlord, but not one in which it is the vassal.
    const Case cases[] = {
        {"createvassal", std::make_shared<CCreateVassalCommand>(Tag(3), Tag(2)), 2},
        {"createvassal for another", std::make_shared<CCreateVassalCommand>(Tag(2), Tag(1)), 1},
        {"create_succession_war", std::make_shared<CCreateSuccessionWarCommand>(Tag(2), Tag(1), Tag(3)), 2},
        {"discovercommand", std::make_shared<CDiscoverCommand>(Tag(1), 3), 1},
        {"move_capital", std::make_shared<CMoveCapitalCommand>(Tag(2), 3), 2},
        {"change_province_name of BBB's", std::make_shared<CChangeProvinceNameCommand>("X", 3), 2},
        {"change_province_name of AAA's", std::make_shared<CChangeProvinceNameCommand>("X", 1), 1},
        {"changeidea", std::make_shared<CChangeIdea>(Tag(2), &Idea("zeal"), 0), 2},
        {"changepolicies", std::make_shared<CChangePolicies>(Tag(3), std::vector<int32_t>{0, 0}), 3},
        {"changefog", std::make_shared<CChangeFoG>(Tag(1), &Government("republic")), 1},
        {"send_missionary", std::make_shared<CSendMissionaryCommand>(Tag(2), 3), 2},
        {"changetolerance", std::make_shared<CChangeTolerance>(Tag(1), std::vector<CFixedPoint>{}), 1},
        {"claimdefender", std::make_shared<CClaimDefender>(Tag(2)), 2},
        {"convert", std::make_shared<CConvert>(Tag(3), &Religion("reformed")), 3},
    };
    // The commands are never run or checked for validity. CCC still owns land, so its release
    // would be refused, yet the command names its acting country all the same.
    for (const Case& c : cases) {
        EXPECT_EQ(c.command->GetActingCountry(), Tag(c.acting)) << c.what;
        EXPECT_EQ(c.command->IsAllowedFrom(2), c.acting == 2) << c.what;
        // The host may send each of them, whichever country it acts for.
        EXPECT_TRUE(c.command->IsAllowedFrom(HOST_MACHINE_ID)) << c.what;
    }
}

}  // namespace
