// The religious commands: their wire forms; a missionary that needs a whole one in the pool and the
// country's own province; tolerance with one value per religion; the defender's claim; a conversion
// with its relations, alliances, messages and the cardinals a papal faith leaves behind.
#include "gamestate/religioncommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"
#include "map/construction.h"
#include "politicsworld.h"

using command_test::ReadBack;
using command_test::RunIfValid;

namespace {

// Each test sets up countries by number, builds a command, passes it to RunIfValid and reads the
// result back from the countries, provinces and messages. A refused command makes RunIfValid
// return false, so refusals are checked on the return value and effects on the state.
class ReligionCommands : public CPoliticsWorld {
protected:
    // AAA may send a missionary to its province 2, a city of the moon faith.
    void PrepareMissionary(int32_t poolRaw) {
        // Provinces 2 and 3 get the same faith and city size, so when the order for province 3 is
        // refused the cause is whose province it is and not the state of the city.
        Province(2).SetReligion(Religion("moon"), false);
        Province(2).SetCitySize(CFixedPoint(5000), false, false);
        Province(3).SetReligion(Religion("moon"), false);
        Province(3).SetCitySize(CFixedPoint(5000), false, false);
        // The pool is given in raw thousandths, where 1'000 is one whole missionary, so that a
        // case can sit just below the limit at 999.
        Country(1).SetPool(POOL_MISSIONARIES, CFixedPoint::FromRaw(poolRaw));
        Country(1).SetTreasury(CFixedPoint(1000));
    }
    // Relations run one way: this is what the first country thinks of the second, so Relation(1,
    // 2) and Relation(2, 1) are two separate values.
    CFixedPoint Relation(int32_t from, int32_t to) const { return Country(from).GetRelation(Tag(to)).GetValue(); }
};

TEST_F(ReligionCommands, EveryClassReadsBackFromItsWireForm) {
    auto missionary = ReadBack(CSendMissionaryCommand(Tag(1), 2));
    // The pointer cast proves the class that came back. It has to be asserted before the reference
    // cast below, which would throw on a wrong class.
    ASSERT_NE(dynamic_cast<CSendMissionaryCommand*>(missionary.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CSendMissionaryCommand&>(*missionary).GetLocation(), 2);
    // The raw value -1500 is -1.5, so both the sign and the thousandths have to survive the text
    // form.
    auto tolerance = ReadBack(CChangeTolerance(Tag(2), {CFixedPoint::FromRaw(-1500), CFixedPoint(2), CFixedPoint()}));
    ASSERT_NE(dynamic_cast<CChangeTolerance*>(tolerance.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CChangeTolerance&>(*tolerance).GetValues().size(), 3u);
    EXPECT_EQ(dynamic_cast<CChangeTolerance&>(*tolerance).GetValues()[0].GetRaw(), -1500);
    auto defender = ReadBack(CClaimDefender(Tag(3)));
    ASSERT_NE(dynamic_cast<CClaimDefender*>(defender.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CClaimDefender&>(*defender).GetCountryTag(), Tag(3));
    // The command points at a religion, and reading it back must find the same object again, which
    // is why addresses are compared here and not names.
    auto convert = ReadBack(CConvert(Tag(1), &Religion("reformed")));
    ASSERT_NE(dynamic_cast<CConvert*>(convert.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CConvert&>(*convert).GetReligion(), &Religion("reformed"));
    // An unknown religion reads as none and is refused before the country is asked.
    CConvert unknown;
    definitions_test::ReadFromText(unknown, "country = \"AAA\"\nreligion = \"sun_cult\"\n");
    EXPECT_EQ(unknown.GetReligion(), nullptr);
    EXPECT_FALSE(RunIfValid(unknown));
    EXPECT_EQ(&Country(1).GetReligion(), &Religion("solar"));
}

TEST_F(ReligionCommands, AMissionaryNeedsAWholeOneInThePoolAndTheCountrysOwnProvince) {
    struct Case {
        const char* what;
        int32_t pool;
        int32_t province;
        bool valid;
    };
    // The first two cases vary the pool around the limit: 1'000 passes and 999 fails. The others
    // hold 5'000, so the province alone can refuse them. The ids 0, INT_MAX and -4 must be turned
    // down without being used to look up a province.
    for (const Case& c : std::initializer_list<Case>{
             {"a whole missionary", 1'000, 2, true},
             {"0.999 in the pool", 999, 2, false},
             {"another country's province", 5'000, 3, false},
             {"the province id 0", 5'000, 0, false},
             {"past the map", 5'000, INT_MAX, false},
             {"a negative id", 5'000, -4, false},
         }) {
        // The pool is set anew for each case. The loop calls IsValid and executes nothing, so no
        // construction is left in province 2 to spoil a later case.
        PrepareMissionary(c.pool);
        CSendMissionaryCommand command(Tag(1), c.province);
        EXPECT_EQ(command.IsValid(), c.valid) << c.what;
    }
    PrepareMissionary(2'500);
    CSendMissionaryCommand command(Tag(1), 2);
    ASSERT_TRUE(RunIfValid(command));
    // One whole missionary is taken and the fraction stays: 2'500 - 1'000 = 1'500. That still
    // holds a whole one, so the refusal at the end of the test cannot come from an empty pool.
    EXPECT_EQ(Country(1).GetPool(POOL_MISSIONARIES).GetRaw(), 1'500);
    ASSERT_EQ(Province(2).GetConstructions().size(), 1u);
    EXPECT_EQ(Province(2).GetConstructions()[0]->GetCountry(), Tag(1));
    // The construction under way keeps a second missionary out.
    EXPECT_FALSE(command.IsValid());
}

TEST_F(ReligionCommands, ToleranceTakesExactlyOneValuePerReligion) {
    const size_t religions = static_cast<size_t>(CReligionDatabase::GetInstance().GetReligionCount());
    ASSERT_EQ(Country(1).GetTolerance().size(), religions);
    // With n religions, lists of n - 1 and n + 1 values are both refused. A list is neither filled
    // up nor cut to fit.
    CChangeTolerance shortList(Tag(1), std::vector<CFixedPoint>(religions - 1, CFixedPoint(1)));
    EXPECT_FALSE(RunIfValid(shortList));
    CChangeTolerance longList(Tag(1), std::vector<CFixedPoint>(religions + 1, CFixedPoint(1)));
    EXPECT_FALSE(RunIfValid(longList));
    CChangeTolerance noCountry(CCountryTag(), std::vector<CFixedPoint>(religions, CFixedPoint(1)));
    EXPECT_FALSE(RunIfValid(noCountry));

    std::vector<CFixedPoint> values;
    // The values climb in steps of a half from -1 (raw -1000, -500, 0 and so on), so each religion
    // has its own and a list stored in the wrong order would show.
    for (size_t i = 0; i < religions; ++i) values.push_back(CFixedPoint::FromRaw(static_cast<int32_t>(i) * 500 - 1000));
    PlayAs(1);
    CRecordingScreen idler;
    // The country keeps a plain pointer to this local screen, so it has to be detached before the
    // test returns.
    Country(1).SetIdler(&idler);
    CChangeTolerance right(Tag(1), values);
    ASSERT_TRUE(RunIfValid(right));
    EXPECT_EQ(Country(1).GetTolerance(), values);
    EXPECT_EQ(idler.domesticRefreshes, 1);
    Country(1).SetIdler(nullptr);
}

TEST_F(ReligionCommands, TheDefenderIsClaimedOnceAndOnlyAPersonPays) {
    Country(1).SetTreasury(CFixedPoint(5000));
    Country(2).SetTreasury(CFixedPoint(5000));
    PlayAsHuman(1);
    // The cost is read before the claim runs, so the expected treasury does not depend on anything
    // the claim changes.
    const CFixedPoint cost = Country(1).GetDefenderOfFaithCost();
    CClaimDefender claim(Tag(1));
    ASSERT_TRUE(RunIfValid(claim));
    EXPECT_EQ(Religion("solar").GetDefender(), Tag(1));
    EXPECT_EQ(Treasury(Country(1)), CFixedPoint(5000) - cost);
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"CLAIM_DEFENDER"}));
    // The title is taken: nobody else claims it.
    CClaimDefender second(Tag(2));
    EXPECT_FALSE(RunIfValid(second));
    // The title is stored on the religion and not on the country, so it is taken away there. The
    // same command, refused a moment ago, then passes.
    const_cast<CReligion&>(Religion("solar")).SetDefender(CCountryTag());
    ASSERT_TRUE(RunIfValid(second));
    // Country 2 is not played by a person, so it gets the title with its 5000 untouched, and the
    // player of country 1 gets the message about another country's claim.
    EXPECT_EQ(Treasury(Country(2)), CFixedPoint(5000));
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"CLAIM_DEFENDER_OTHER"}));
    const_cast<CReligion&>(Religion("solar")).SetDefender(CCountryTag());
}

TEST_F(ReligionCommands, AConversionTurnsTheFaithsAndEndsEveryAlliance) {
    // Stability starts at 3.000 and ends at -2.000, so the conversion costs five points.
    SetStability(1, 3'000);
    Country(2).SetReligion(Religion("reformed"));
    Country(3).SetReligion(Religion("moon"));
    Relate(KEYWORD_ALLIANCE, 1, 2);
    // Country 1 stands second in this alliance and first in the one above, so the conversion has
    // to end alliances from both sides. The one between 2 and 3 does not involve it and must
    // survive.
    Relate(KEYWORD_ALLIANCE, 3, 1);
    Relate(KEYWORD_ALLIANCE, 2, 3);
    // Starting at -150 brings the loss for leaving the old faith up against the lower bound of
    // -200.
    Country(4).ChangeRelationValue(Tag(1), CFixedPoint(-150));
    CConvert convert(Tag(1), &Religion("reformed"));
    ASSERT_TRUE(RunIfValid(convert));
    EXPECT_EQ(&Country(1).GetReligion(), &Religion("reformed"));
    EXPECT_EQ(Stability(Country(1)).GetRaw(), -2'000);
    EXPECT_EQ(Relation(2, 1).GetRaw(), 200'000);   // the new faith
    EXPECT_EQ(Relation(1, 2).GetRaw(), 200'000);
    EXPECT_EQ(Relation(3, 1).GetRaw(), 0);         // neither faith
    EXPECT_EQ(Relation(4, 1).GetRaw(), -200'000);  // the old faith, held at the bound
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).IsAllied());
    EXPECT_FALSE(Country(1).GetRelation(Tag(3)).IsAllied());
    EXPECT_TRUE(Country(2).GetRelation(Tag(3)).IsAllied());
    // A second conversion under negative stability is refused.
    CConvert back(Tag(1), &Religion("solar"));
    EXPECT_FALSE(RunIfValid(back));
}

TEST_F(ReligionCommands, TheLocalPlayerHearsHowAConversionStrikesItsFaith) {
    struct Case {
        const char* player;  // the local player's faith
        const char* reaction;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"solar", "CONVERTBAD"}, {"reformed", "CONVERTGOOD"}, {"moon", "CONVERTNEUTRAL"}}) {
        // The round before left country 2 reformed and less stable. Both are set back, since a
        // conversion under negative stability is refused.
        Country(2).SetReligion(Religion("solar"));
        SetStability(2, 1'000);
        // Country 2 goes from solar to reformed in each round, and the player's faith alone picks
        // the reaction: bad for the faith it leaves, good for the one it joins, neutral for a
        // third.
        Country(3).SetReligion(Religion(c.player));
        PlayAs(3);
        CConvert convert(Tag(2), &Religion("reformed"));
        ASSERT_TRUE(RunIfValid(convert)) << c.player;
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), 1u) << c.player;
        EXPECT_EQ(posted[0].GetType().GetTag(), "OTHERCONVERT");
        EXPECT_EQ(posted[0].GetParameter("REACTION"), LocalizeKey(OSTREL_TEXT_SOURCE, c.reaction)) << c.player;
        // If a missing text came back as its own key, the comparison above would pass without a
        // translation. This one rules that out.
        EXPECT_NE(posted[0].GetParameter("REACTION"), c.reaction) << "a text of the sample world";
        // Posted leaves the messages in place, so they are cleared here for the next round to find
        // exactly one.
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    PlayAs(1);
    CConvert own(Tag(1), &Religion("reformed"));
    ASSERT_TRUE(RunIfValid(own));
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"WECONVERT"}));
}

TEST_F(ReligionCommands, LeavingThePapalFaithSendsTheCardinalsToTheCuria) {
    CPapacy& papacy = GetCurrentGameState().GetPapacy();
    // The papacy belongs to the game state, so it is emptied first and the three cardinals added
    // below are the whole list.
    papacy.Reset();
    for (const int32_t controller : {1, 1, 2})
        papacy.AddCardinal(std::make_unique<CCardinal>("Cardinal", nullptr)).SetController(Tag(controller));
    papacy.SetController(Tag(1));
    CConvert leave(Tag(1), &Religion("reformed"));
    ASSERT_TRUE(RunIfValid(leave));
    std::vector<int32_t> controllers;
    for (const auto& cardinal : papacy.GetCardinals()) controllers.push_back(cardinal->GetController().GetIndex());
    // The two cardinals of country 1 pass to country 4, while the one of country 2 stays. The list
    // keeps its order, so the checks below can pick cardinals by position.
    EXPECT_EQ(controllers, (std::vector<int32_t>{Tag(4).GetIndex(), Tag(4).GetIndex(), Tag(2).GetIndex()}));
    EXPECT_EQ(papacy.GetCardinals()[0]->GetChanges(), 1);
    // The curia is decided anew: two cardinals with PAP against one.
    EXPECT_EQ(papacy.GetController(), Tag(4));

    // Coming back to the papal faith changes no cardinal.
    Country(1).SetReligion(Religion("reformed"));
    // The first conversion lowered the stability, and the way back would be refused if it were
    // negative.
    SetStability(1, 1'000);
    CConvert enter(Tag(1), &Religion("solar"));
    ASSERT_TRUE(RunIfValid(enter));
    EXPECT_EQ(papacy.GetCardinals()[2]->GetController(), Tag(2));
    EXPECT_EQ(papacy.GetCardinals()[0]->GetController(), Tag(4));
    // A new game starts without them.
    GetCurrentGameState().Reset();
    // The reference taken at the start is still used after the reset, so Reset has to empty the
    // papacy in place and not put a new object there.
    EXPECT_TRUE(papacy.GetCardinals().empty());
    EXPECT_EQ(papacy.GetController(), CCountryTag());
}

}  // namespace
