// The rules by which a country changes by itself: triggered modifiers announced when they start and
// when they stop, accepted cultures lost and gained by their share of the cores (only logged under
// the check), cores gained by long ownership and lost by long absence (applied under the check too),
// leaders arriving, an inheritance's first steps and the end of royal marriages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "countryworld.h"
#include "definitions/empire.h"
#include "definitions/modifierdefinition.h"
#include "definitions/triggeredmodifier.h"
#include "diplomacy/relation.h"
#include "logrecorder.h"
#include "military/leader.h"
#include "persist/keywordids.h"
#include "relations.h"

using definitions_test::ReadFromText;

namespace {

class CountryRules : public CCountryWorld {
protected:
    void TearDown() override {
        CTriggeredModifierDatabase::Release();
        CCountryWorld::TearDown();
    }
    static void ReadTriggeredModifiers(const std::string& text) {
        CTriggeredModifierDatabase::GetInstance().Read(*database_test::ReaderOver("triggered_modifiers.txt", text));
    }
    // The province of the culture and base tax, owned by the country since the date (recorded), a city.
    void OwnSince(int32_t provinceId, int32_t countryIndex, const char* since, const char* culture, int32_t baseTax) {
        CProvince& province = Province(provinceId);
        province.SetOwner(Tag(countryIndex), CZAMDate(std::string(since)), true, false);
        province.SetController(Tag(countryIndex), CZAMDate(std::string(since)), false);
        province.SetCulture(Culture(culture), false);
        province.SetBaseTax(CFixedPoint(baseTax), false);
        province.SetCitySize(CFixedPoint(1000), false, false);
    }
};

TEST_F(CountryRules, ATriggeredModifierIsAnnouncedWhenItStartsAndWhenItStops) {
    ReadTriggeredModifiers("charter = { trigger = { tag = AAA } trade_efficiency = 0.100 }\n"
                           "settled = { trigger = { stability = 2 NOT = { war = yes } } colonists = 1.000 }\n"
                           "foreign = { trigger = { tag = BBB } colonists = 2.000 }\n");
    CCountry& country = Country(1);
    PlayAs(1);
    country.UpdateTriggeredModifiers();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRIGMOD"});
    country.UpdateTriggeredModifiers();
    EXPECT_TRUE(TakeMessageTypes().empty());
    ReadFromText(country, "stability = 2\n");
    country.UpdateTriggeredModifiers();
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetParameter("EXPLANATION"),
              "(\xA7G*\xA7W)Stability at least 2\n(\xA7G*\xA7W)Country is at peace\n");
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRIGMOD"});
    EXPECT_EQ(country.GetTriggeredModifiers().size(), 2u);
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), 1000);
    ReadFromText(country, "stability = 1\n");
    country.UpdateTriggeredModifiers();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRIGMODLOST"});
    EXPECT_EQ(country.GetTriggeredModifiers().size(), 1u);
    // Another country's modifiers start without a word to this player.
    Country(2).UpdateTriggeredModifiers();
    EXPECT_TRUE(TakeMessageTypes().empty());
    EXPECT_EQ(Country(2).GetTriggeredModifiers().size(), 1u);
}

// The modifiers in effect are the game's: a save names them in their order and a load takes them as
// they were, without asking the triggers again; a name the database lacks is logged and dropped.
TEST_F(CountryRules, TheTriggeredModifiersInEffectAreSavedAndReadBackByName) {
    ReadTriggeredModifiers("charter = { trigger = { tag = AAA } trade_efficiency = 0.100 }\n"
                           "foreign = { trigger = { tag = BBB } colonists = 2.000 }\n");
    CCountry& country = Country(1);
    country.UpdateTriggeredModifiers();
    const std::string written = definitions_test::WriteMembers(country);
    EXPECT_NE(written.find("triggered_modifiers={\n\"charter\"\n}\n"), std::string::npos) << written;
    country.Reset();
    EXPECT_TRUE(country.GetTriggeredModifiers().empty());
    CLogRecorder log;
    ReadFromText(country, "triggered_modifiers = { foreign charter foreign none_such }\n");
    std::vector<std::string> names;
    for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) names.push_back(modifier->GetTag());
    EXPECT_EQ(names, (std::vector<std::string>{"foreign", "charter"}));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "unknown triggered modifier 'none_such'"));
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), 2000);
}

// A database read anew takes the entries of the one before away: a rebuild before the next update
// adds none of those the country still lists, and the update forgets them. The new entries hold no
// values, so an entry made where a gone one lay adds nothing either.
TEST_F(CountryRules, TheModifiersOfADatabaseReadSinceAreNeitherAddedNorKept) {
    ReadTriggeredModifiers("charter = { trigger = { tag = AAA } colonists = 2.000 }\n");
    CCountry& country = Country(1);
    country.RecalculateModifier();
    const int32_t base = country.GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw();
    country.UpdateTriggeredModifiers();
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), base + 2000);
    ReadTriggeredModifiers("other = { trigger = { tag = BBB } }\n");
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), base);
    country.UpdateTriggeredModifiers();
    EXPECT_TRUE(country.GetTriggeredModifiers().empty());
    country.RecalculateModifier();
    EXPECT_EQ(country.GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), base);
}

// A list read from a save is weighed like any other: the modifiers whose triggers still hold keep
// their places, those that no longer hold leave with a word, and the newly holding ones come last.
TEST_F(CountryRules, AnUpdateKeepsTheHoldingModifiersOfAReadListInTheirOrder) {
    ReadTriggeredModifiers("charter = { trigger = { tag = AAA } trade_efficiency = 0.100 }\n"
                           "foreign = { trigger = { tag = BBB } colonists = 2.000 }\n"
                           "settled = { trigger = { stability = 2 } colonists = 1.000 }\n"
                           "peace = { trigger = { NOT = { war = yes } } colonists = 0.500 }\n");
    CCountry& country = Country(1);
    PlayAs(1);
    ReadFromText(country, "stability = 2\ntriggered_modifiers = { settled foreign charter }\n");
    country.UpdateTriggeredModifiers();
    std::vector<std::string> names;
    for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) names.push_back(modifier->GetTag());
    EXPECT_EQ(names, (std::vector<std::string>{"settled", "charter", "peace"}));
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"TRIGMOD", "TRIGMODLOST"}));
    ReadFromText(country, "stability = 1\n");
    country.UpdateTriggeredModifiers();
    names.clear();
    for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) names.push_back(modifier->GetTag());
    EXPECT_EQ(names, (std::vector<std::string>{"charter", "peace"}));
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRIGMODLOST"});
}

// The triggers of one update read the country's totals as the last rebuild left them: a modifier
// gained in the update does not yet count against a held one whose trigger reads its value, before
// or after it in the database; the update after the rebuild drops that one.
TEST_F(CountryRules, TheTriggersOfAnUpdateReadTheTotalsOfTheLastRebuild) {
    for (const bool leanFirst : {false, true}) {
        const std::string charter = "charter = { trigger = { tag = AAA } trade_efficiency = 0.500 }\n";
        const std::string lean = "lean = { trigger = { NOT = { trade_efficiency = 0.5 } } colonists = 1.000 }\n";
        ReadTriggeredModifiers(leanFirst ? lean + charter : charter + lean);
        CCountry& country = Country(1);
        country.Reset();
        PlayAs(1);
        ReadFromText(country, "triggered_modifiers = { lean }\n");
        country.RecalculateModifier();
        const CFixedPoint before = country.GetTradeEfficiency();
        country.UpdateTriggeredModifiers();
        std::vector<std::string> names;
        for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) names.push_back(modifier->GetTag());
        EXPECT_EQ(names, (std::vector<std::string>{"lean", "charter"})) << leanFirst;
        EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRIGMOD"}) << leanFirst;
        country.RecalculateModifier();
        EXPECT_GT(country.GetTradeEfficiency(), before) << leanFirst;
        country.UpdateTriggeredModifiers();
        names.clear();
        for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) names.push_back(modifier->GetTag());
        EXPECT_EQ(names, std::vector<std::string>{"charter"}) << leanFirst;
        EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRIGMODLOST"}) << leanFirst;
    }
}

// Each trigger of an update is weighed as if asked alone: a random pick of an ally in one trigger
// does not move the pick of the next, so two triggers naming the same ally hold or fail together.
TEST_F(CountryRules, EachTriggerOfAnUpdatePicksItsAllyAsIfAskedAlone) {
    ReadTriggeredModifiers("first = { trigger = { ally = { tag = BBB } } colonists = 1.000 }\n"
                           "second = { trigger = { ally = { tag = BBB } } colonists = 2.000 }\n"
                           "third = { trigger = { ally = { tag = CCC } } colonists = 3.000 }\n");
    for (const int32_t index : {2, 3}) AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(index));
    CCountry& country = Country(1);
    country.UpdateProvinceStatistics();
    ASSERT_EQ(country.GetAllies().size(), 2u);
    const CTriggeredModifierDatabase& database = CTriggeredModifierDatabase::GetInstance();
    std::vector<std::string> alone;
    for (int32_t i = 0; i < database.GetCount(); ++i)
        if (database.GetModifier(i).IsActive(country.GetTag())) alone.push_back(database.GetModifier(i).GetTag());
    const bool picksBBB = database.FindModifier("first")->IsActive(country.GetTag());
    EXPECT_EQ(alone, picksBBB ? (std::vector<std::string>{"first", "second"}) : std::vector<std::string>{"third"});
    for (int round = 0; round < 2; ++round) {
        country.UpdateTriggeredModifiers();
        std::vector<std::string> names;
        for (const CTriggeredModifier* modifier : country.GetTriggeredModifiers()) names.push_back(modifier->GetTag());
        EXPECT_EQ(names, alone) << round;
    }
}

TEST_F(CountryRules, UnderTheCheckCulturesStayWhileCoresStillChange) {
    CCountry& country = Country(1);
    PlayAs(1);
    country.SetPrimaryCulture(Culture("valdorian"));
    country.AddAcceptedCulture(Culture("oskari"));  // supported only by the core on 4
    OwnSince(2, 1, "1400.1.1", "kestrish", 5);        // owned 50 years, no core yet
    OwnSince(4, 2, "1400.1.1", "oskari", 5);          // another's, of another culture group
    Province(4).AddCore(Tag(1), false);
    Province(3).SetCulture(Culture("kestrish"), false);
    Province(3).AddCore(Tag(1), false);               // an owned core makes kestrish count
    Province(3).SetOwnerAndController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
    Province(3).SetBaseTax(CFixedPoint(5), false);
    TakeMessageTypes();

    CLogRecorder log;
    country.UpdateCores(true);
    EXPECT_TRUE(Province(2).IsCore(Tag(1)));
    EXPECT_FALSE(Province(4).IsCore(Tag(1)));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "AAA has #2 specified as non-core but it has been owned for enough years already."));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "AAA has #4 specified as core but has not been in a war nor owned it the last 25 years."));
    // Oskari has lost its only core; kestrish has all of them.
    country.UpdateAcceptedCultures(true);
    EXPECT_EQ(country.GetAcceptedCultures(), std::vector<const CCulture*>{&Culture("oskari")});
    EXPECT_TRUE(log.Contains(LOG_ERROR, "1450.3.4 : Accepted culture given, even if not enough cores to support it : oskari for "));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "has not been given kestrish as accepted culture, even though they should "));
    EXPECT_TRUE(TakeMessageTypes().empty());

    // Without the check the cultures follow their cores, with the player's messages.
    country.UpdateAcceptedCultures(false);
    EXPECT_EQ(country.GetAcceptedCultures(), std::vector<const CCulture*>{&Culture("kestrish")});
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"ACCEPTEDCULTURELOST", "ACCEPTEDCULTUREGAINED"}));
}

TEST_F(CountryRules, ACoreIsKeptWhileTheOwnerIsBoundOrAtWarOrOfTheSameGroup) {
    CCountry& country = Country(1);
    country.SetPrimaryCulture(Culture("valdorian"));
    Own(1, 1);
    struct Case {
        const char* what;
        const char* culture;
        int32_t relation;  // -1 none
        bool kept;
    };
    for (const Case& c : std::initializer_list<Case>{{"vassal", "oskari", KEYWORD_VASSAL, true},
                                                     {"union", "oskari", KEYWORD_UNION, true},
                                                     {"same group", "kestrish", -1, true},
                                                     {"nothing", "oskari", -1, false}}) {
        OwnSince(4, 2, "1400.1.1", c.culture, 1);
        if (!Province(4).IsCore(Tag(1))) Province(4).AddCore(Tag(1), false);
        std::shared_ptr<CRelation> relation;
        if (c.relation >= 0) {
            relation = NewRelation(c.relation, Tag(1), Tag(2), CZAMDate(std::string("1440.1.1")));
            GetCurrentGameState().GetDiplomacy().AddRelation(relation);
        }
        country.UpdateCores(false);
        EXPECT_EQ(Province(4).IsCore(Tag(1)), c.kept) << c.what;
        if (relation) GetCurrentGameState().GetDiplomacy().RemoveRelation(*relation);
    }
    // A core owned recently is kept as well.
    OwnSince(4, 1, "1440.1.1", "oskari", 1);
    OwnSince(4, 2, "1441.1.1", "oskari", 1);
    Province(4).AddCore(Tag(1), false);
    country.UpdateCores(false);
    EXPECT_TRUE(Province(4).IsCore(Tag(1)));
}

TEST_F(CountryRules, ALeaderArrivesWithAWordOnlyUnderHistoricalLeaders) {
    CCountry& country = Country(1);
    PlayAs(1);
    GetCurrentGameState().SetGameStarted(true);
    struct Case {
        int32_t setting;
        bool record;
        std::vector<std::string> messages;
    };
    for (const Case& c : std::initializer_list<Case>{{1, false, {"LEADER_ARRIVED"}}, {0, false, {}}, {1, true, {}}}) {
        CLeader leader;
        leader.SetLeaderName("Aldric");
        Options().SetSetting(2, c.setting);
        country.AddLeader(leader, CZAMDate(std::string("1450.1.1")), c.record);
        EXPECT_EQ(TakeMessageTypes(), c.messages) << c.setting << c.record;
        EXPECT_EQ(leader.GetActivationDate(), CZAMDate(std::string("1450.1.1")));
        country.RemoveLeader(leader);
    }
    // The recorded one is in the history.
    EXPECT_EQ(country.GetHistory().GetEntries().at(0)->GetEntries().at(0)->GetType(), KEYWORD_LEADER);
}

TEST_F(CountryRules, AnHeirTakesTheCoresTheDiscoveriesAndTheElectorsSeat) {
    CCountry& heir = Country(1);
    CCountry& inherited = Country(2);
    PlayAs(1);
    Own(3, 2);
    Own(4, 2);
    Province(4).AddCore(Tag(1), false);
    Province(2).Discover(Tag(2), GetCurrentGameState().GetCurrentDate(), false, false);
    CEmpire& empire = GetCurrentGameState().GetEmpire();
    empire.AddElector(Tag(2), false);
    TakeMessageTypes();
    inherited.InheritBy(Tag(1));
    EXPECT_TRUE(Province(3).IsCore(Tag(1)));
    EXPECT_TRUE(Province(4).IsCore(Tag(1)));
    EXPECT_TRUE(Province(2).IsDiscoveredBy(Tag(1)));
    EXPECT_TRUE(empire.IsElector(Tag(1).GetIndex()));
    EXPECT_FALSE(empire.IsElector(Tag(2).GetIndex()));
    // The heir annexes the inherited country.
    EXPECT_EQ(Province(3).GetOwner(), Tag(1));
    EXPECT_TRUE(inherited.GetOwnedProvinces().empty());
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "INHERITWE");
    EXPECT_EQ(posted[0].GetFirstTag(), Tag(1));
    EXPECT_EQ(posted[0].GetSecondTag(), Tag(2));
    EXPECT_EQ(posted[0].GetParameter("INHERITED"), inherited.GetName());
    EXPECT_EQ(posted[0].GetParameter("COUNTRY"), heir.GetName());
}

TEST_F(CountryRules, OnlyTheMarriagesTheCountryMadeEnd) {
    const CZAMDate start(std::string("1440.1.1"));
    GetCurrentGameState().GetDiplomacy().AddRelation(NewRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2), start));
    GetCurrentGameState().GetDiplomacy().AddRelation(NewRelation(KEYWORD_ROYAL_MARRIAGE, Tag(3), Tag(1), start));
    PlayAs(2);
    TakeMessageTypes();
    Country(1).EndRoyalMarriages();
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasRoyalMarriage());
    EXPECT_TRUE(Country(3).GetRelation(Tag(1)).HasRoyalMarriage());
    EXPECT_EQ(GetCurrentGameState().GetDiplomacy().GetRelations().size(), 1u);
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "RMEND");
    // The parameters start with the partner's own values; the name of the country that married last.
    const CTextParameterList& parameters = posted[0].GetParameters();
    ASSERT_FALSE(parameters.empty());
    EXPECT_EQ(parameters.back().key, "KING");
    EXPECT_EQ(parameters[parameters.size() - 2].key, "COUNTRY");
    EXPECT_EQ(parameters[parameters.size() - 2].value, Country(1).GetName());
    EXPECT_EQ(posted[0].GetFirstTag(), Tag(1));
    EXPECT_EQ(posted[0].GetSecondTag(), Tag(2));
}

}  // namespace
