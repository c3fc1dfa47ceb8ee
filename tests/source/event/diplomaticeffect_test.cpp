// The diplomatic effects in the sample world at 1453.5.30: the relation value within its bounds, casus
// belli either way, a war that costs no stability, countries released as vassals (drawn at random or
// named, with or without their land), released, inherited and a province's secession, and the targets
// that name no other country, which do nothing; no tie is made twice between a pair.
#include "event/diplomaticeffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "effectworld.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/province.h"
#include "persist/keywordids.h"

namespace {

class DiplomaticEffects : public effect_test::TEffectWorld<> {
protected:
    static CFixedPoint Relation(const char* a, const char* b) { return Country(a).GetRelation(Tag(b)).GetValue(); }
    static CFixedPoint Stability(const char* code) {
        CFixedPoint value;
        Country(code).GetStability(value);
        return value;
    }
    static CFixedPoint Badboy(const char* code) {
        CFixedPoint value;
        Country(code).GetBadboy(value);
        return value;
    }
    static int32_t CasusBelliCount(const char* first, const char* second) {
        const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
        return static_cast<int32_t>(std::count_if(relations.begin(), relations.end(), [&](const auto& relation) {
            return relation->GetType() == KEYWORD_CASUS_BELLI && relation->GetFirst() == Tag(first) &&
                   relation->GetSecond() == Tag(second);
        }));
    }
    static std::vector<CCountryTag> Releasable(const char* code) {
        std::vector<CCountryTag> tags;
        Country(code).GetReleasableCountries(tags);
        return tags;
    }
    static std::vector<int32_t> Owned(const char* code) { return Country(code).GetOwnedProvinces(); }
};

// Suites that change the world for good load a world of their own.
class ReleasingEffects : public DiplomaticEffects {};
class InheritingEffects : public DiplomaticEffects {};
class RepeatedTieEffects : public DiplomaticEffects {};

}  // namespace

TEST_F(DiplomaticEffects, RelationStaysWithinItsBoundsOnBothRecords) {
    struct Case {
        int32_t old;
        const char* value;
        int32_t resultRaw;
    };
    for (const Case& c : std::initializer_list<Case>{{0, "-500", -200'000}, {180, "50", 200'000}, {10, "-25.5", -15'500}}) {
        Country("HOL").GetRelation(Tag("VAL")).SetValue(CFixedPoint(c.old));
        Country("VAL").GetRelation(Tag("HOL")).SetValue(CFixedPoint(c.old));
        Run(std::string("relation = { who = HOL value = ") + c.value + " }", "VAL");
        EXPECT_EQ(Relation("HOL", "VAL").GetRaw(), c.resultRaw) << c.value;
        EXPECT_EQ(Relation("VAL", "HOL"), Relation("HOL", "VAL")) << c.value;
    }
    // The description names the target and the scope's country, the value without decimals.
    const std::string text = Describe("relation = { who = HOL value = -25 }", CEventScope(Tag("VAL")));
    EXPECT_NE(text.find(Tag("HOL").GetName()), std::string::npos) << text;
    EXPECT_NE(text.find("-25"), std::string::npos) << text;
}

TEST_F(DiplomaticEffects, CasusBelliTwiceMakesTwoAndTheReversedOneGoesTheOtherWay) {
    const int32_t before[] = {CasusBelliCount("HOL", "KAR"), CasusBelliCount("MER", "HOL"), CasusBelliCount("HOL", "MER")};
    Run("casus_belli = KAR\ncasus_belli = KAR\nadd_casus_belli = MER", "HOL");
    EXPECT_EQ(CasusBelliCount("HOL", "KAR"), before[0] + 2);
    EXPECT_EQ(CasusBelliCount("MER", "HOL"), before[1] + 1);
    EXPECT_EQ(CasusBelliCount("HOL", "MER"), before[2]);
}

TEST_F(DiplomaticEffects, WarCostsNoStability) {
    const CFixedPoint before = Stability("VAL");
    ASSERT_FALSE(Country("VAL").GetRelation(Tag("MER")).IsAtWar());
    Run("war = MER", "VAL");
    EXPECT_TRUE(Country("VAL").GetRelation(Tag("MER")).IsAtWar());
    EXPECT_EQ(Stability("VAL"), before);
}

// Marriage and alliance run the accepted offer in place: the tie, and the acceptance's message to the
// actor's player.
TEST_F(DiplomaticEffects, MarriageAndAllianceRunTheAcceptedOffer) {
    GetCurrentGameState().SetPlayerTag(Tag("HOL"));
    ASSERT_FALSE(Country("HOL").GetRelation(Tag("MER")).IsAllied());
    ASSERT_FALSE(Country("HOL").GetRelation(Tag("MER")).HasRoyalMarriage());
    TakeMessageTypes();
    Run("create_alliance = MER\ncreate_marriage = MER", "HOL");
    EXPECT_TRUE(Country("HOL").GetRelation(Tag("MER")).IsAllied());
    EXPECT_TRUE(Country("MER").GetRelation(Tag("HOL")).HasRoyalMarriage());
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"MILALLACCEPT", "ROYMARACCEPT"}));
}

TEST_F(DiplomaticEffects, TargetsThatNameNoOtherCountryDoNothingAndSaySo) {
    for (const char* text : {"inherit = XYZ", "inherit = XXX", "inherit = HOL", "inherit = this", "casus_belli = XYZ",
                             "relation = { who = HOL value = 10 }", "war = this", "release = XXX",
                             "create_alliance = XYZ"}) {
        const std::vector<int32_t> owned = Owned("HOL");
        const CFixedPoint relation = Relation("HOL", "HOL");
        CLogRecorder log;
        Run(text, "HOL");
        EXPECT_EQ(Owned("HOL"), owned) << text;
        EXPECT_EQ(Relation("HOL", "HOL"), relation) << text;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << text;
    }
    // A scope without a country of its own.
    CLogRecorder log;
    Run("inherit = BRN", "---", Country("HOL").GetCapitalId());
    EXPECT_FALSE(Owned("BRN").empty());
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
}

TEST_F(DiplomaticEffects, SecessionMovesTheProvinceAndKeepsItsCores) {
    const int32_t id = Owned("HOL").back();
    ASSERT_NE(id, Country("HOL").GetCapitalId());
    if (!Province(id).IsCore(Tag("HOL"))) Province(id).AddCore(Tag("HOL"), false);
    const std::vector<CCountryTag> cores = Province(id).GetCores();
    Run("secede_province = VAL", CEventScope(Tag("HOL"), id));
    EXPECT_EQ(Province(id).GetOwner(), Tag("VAL"));
    EXPECT_EQ(Province(id).GetController(), Tag("VAL"));
    EXPECT_EQ(Province(id).GetCores(), cores);
}

TEST_F(ReleasingEffects, ARandomReleaseDrawsAmongTheReleasableAndKeepsItsPick) {
    ASSERT_EQ(Releasable("HOL"), std::vector<CCountryTag>());
    const std::unique_ptr<CEffect> release = Effect("release_vassal = random");
    const auto& effect = static_cast<const CReleaseVassalEffect&>(release->GetChild(0));
    CEventScope scope(Tag("HOL"));
    EXPECT_EQ(release->GetDescription(scope), "");
    const std::vector<int32_t> owned = Owned("HOL");
    release->Execute(scope);
    EXPECT_EQ(Owned("HOL"), owned);

    // Three landless countries with cores on land of HOL: each resolution draws again from a new scope's
    // generator; the first draw, 172, takes the second.
    for (const char* code : {"BRN", "TAS", "MER"}) Country("HOL").Annex(Tag(code));
    const std::vector<CCountryTag> releasable = Releasable("HOL");
    ASSERT_EQ(releasable.size(), 3u);
    CEventScope probe(Tag("HOL"));
    EXPECT_EQ(probe.GetRandom().Next(), 172);
    CEventScope fresh(Tag("HOL"));
    EXPECT_EQ(effect.GetTarget(fresh), releasable[1]);
    EXPECT_EQ(effect.GetTargetTag(fresh), releasable[1]);
}

TEST_F(ReleasingEffects, AReleasedVassalTakesItsHeldCoresAndTheBestRelation) {
    // BRN inherited by HOL keeps its cores at home; released, it takes those HOL holds, and HOL's badboy
    // falls by one for each.
    Country("HOL").Annex(Tag("BRN"));
    std::vector<int32_t> handed;
    for (int32_t id : Country("BRN").GetCoreProvinces())
        if (id != Country("HOL").GetCapitalId() && Province(id).GetOwner() == Tag("HOL")) handed.push_back(id);
    ASSERT_FALSE(handed.empty());
    Country("HOL").ChangeBadboy(CFixedPoint(10));
    const CFixedPoint badboy = Badboy("HOL");
    Run("release_vassal = BRN", "HOL");
    EXPECT_EQ(Owned("BRN"), handed);
    EXPECT_EQ(Badboy("HOL").GetRaw(), badboy.GetRaw() - 1000 * static_cast<int32_t>(handed.size()));
    EXPECT_TRUE(Country("HOL").GetRelation(Tag("BRN")).IsOverlordOf());
    EXPECT_EQ(Relation("BRN", "HOL"), CFixedPoint(200));
}

TEST_F(InheritingEffects, AReleasableCountryWithAllItsCoresOccupiedGoesFreeWithoutLand) {
    Country("HOL").Annex(Tag("TAS"));
    for (int32_t id : Country("TAS").GetCoreProvinces())
        if (Province(id).GetOwner() == Tag("HOL")) Province(id).SetController(Tag("KAR"), GetCurrentGameState().GetCurrentDate(), false);
    const std::vector<CCountryTag> releasable = Releasable("HOL");
    ASSERT_NE(std::find(releasable.begin(), releasable.end(), Tag("TAS")), releasable.end());
    Run("release_vassal = TAS", "HOL");
    EXPECT_TRUE(Owned("TAS").empty());
    EXPECT_TRUE(Country("TAS").GetRelation(Tag("HOL")).IsVassalOf());
    EXPECT_EQ(Relation("HOL", "TAS"), CFixedPoint(200));

    // "release" hands over every province of HOL that is a core of TAS, whoever holds it.
    const std::vector<int32_t> cores = Country("TAS").GetCoreProvinces();
    Run("release = TAS", "HOL");
    for (int32_t id : cores) EXPECT_NE(Province(id).GetOwner(), Tag("HOL")) << id;
}

// A tie the pair already holds is not made twice: a second alliance or marriage would stay in the
// register after the first one ends, and come back with the next saved game.
TEST_F(RepeatedTieEffects, AnAllianceOrMarriageThePairHoldsIsNotMadeAgain) {
    const auto count = [](int32_t kind) {
        const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
        return std::count_if(relations.begin(), relations.end(), [kind](const auto& relation) {
            return relation->GetType() == kind && relation->GetFirst() == Tag("HOL") && relation->GetSecond() == Tag("MER");
        });
    };
    for (const auto& [text, kind] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"create_alliance = MER", KEYWORD_ALLIANCE}, {"create_marriage = MER", KEYWORD_ROYAL_MARRIAGE}}) {
        Run(text, "HOL");
        const CFixedPoint relation = Relation("HOL", "MER");
        const CFixedPoint prestige = Country("HOL").GetPrestige();
        Run(text, "HOL");
        EXPECT_EQ(count(kind), 1) << text;
        EXPECT_EQ(Relation("HOL", "MER"), relation) << text;
        EXPECT_EQ(Country("HOL").GetPrestige(), prestige) << text;
    }
}

// A landless vassal whose cores are all occupied stays releasable: a second release replaces its tie
// rather than adding one beside it.
TEST_F(RepeatedTieEffects, ReleasingALandlessVassalAgainKeepsOneTie) {
    Country("HOL").Annex(Tag("TAS"));
    for (int32_t id : Country("TAS").GetCoreProvinces())
        if (Province(id).GetOwner() == Tag("HOL")) Province(id).SetController(Tag("KAR"), GetCurrentGameState().GetCurrentDate(), false);
    for (int32_t round = 1; round <= 2; ++round) {
        const std::vector<CCountryTag> releasable = Releasable("HOL");
        ASSERT_NE(std::find(releasable.begin(), releasable.end(), Tag("TAS")), releasable.end()) << round;
        Run("release_vassal = TAS", "HOL");
    }
    const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
    EXPECT_EQ(std::count_if(relations.begin(), relations.end(), [](const auto& relation) {
                  return relation->GetType() == KEYWORD_VASSAL && relation->GetSecond() == Tag("TAS");
              }),
              1);
    EXPECT_TRUE(Country("TAS").GetRelation(Tag("HOL")).IsVassalOf());
}
