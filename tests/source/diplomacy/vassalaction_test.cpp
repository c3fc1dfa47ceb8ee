// Vassalisation and annexation on the test map (AAA with its capital in province 1, BBB in 3, CCC in
// 4): the chances of an offer and of a demand, the ten years a demand waits for, what an accepted offer
// ends, breaking free and releasing, and what an accepted demand leaves of the annexed country.
#include "diplomacy/vassalaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diplomacyworld.h"
#include "country/country.h"
#include "definitions/culture.h"
#include "diplomacy/reportoutcome.h"
#include "diplomacy/demandannexationaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"
#include "text/textdatabase.h"

using definitions_test::ReadFromText;

namespace {

class Vassals : public CDiplomacyWorld {
protected:
    void SetUp() override {
        CDiplomacyWorld::SetUp();
        // Stability, badboy and prestige start at zero, so a figure read after an action is the
        // change that action made: a raw prestige of 20 means 20 was added.
        SeatCountries("diplomats = 2.000\nstability = 0.000\nbadboy = 0.000\nprestige = 0.000\n");
    }
    void SetValue(int32_t a, int32_t b, int32_t whole) const {
        // Each country keeps its own status towards the other, so the relation is written in both
        // directions and either side can be read from a known start.
        Country(a).GetRelation(Tag(b)).SetValue(CFixedPoint(whole));
        Country(b).GetRelation(Tag(a)).SetValue(CFixedPoint(whole));
    }
    // Takes the getter as a member pointer because GetStability and GetBadboy hand their result
    // out through a reference parameter. The raw figure counts thousandths: a stability of -3
    // comes back as -3000.
    static int32_t Raw(void (CCountry::*get)(CFixedPoint&) const, const CCountry& country) {
        CFixedPoint value;
        (country.*get)(value);
        return value.GetRaw();
    }
};

}  // namespace

TEST_F(Vassals, OfferChanceAddsItsTermsAndIsZeroAgainstABiggerRecipient) {
    struct Case {
        const char* what;
        SVassalChanceFacts facts;
        int32_t chance;
    };
    // The base facts. The other cases copy them once they are filled, so a different chance comes
    // from the changed facts alone: 42 becomes 92 through the computer-run actor.
    SVassalChanceFacts neighbours;
    neighbours.actorProvinces = 20;
    neighbours.recipientProvinces = 8;
    neighbours.dip = 6;
    neighbours.neighbour = true;
    neighbours.distance = CFixedPoint(120);
    SVassalChanceFacts computer = neighbours;
    computer.computerActor = true;
    SVassalChanceFacts bigger = neighbours;
    bigger.actorProvinces = 5;
    bigger.recipientProvinces = 6;
    SVassalChanceFacts atWar = neighbours;
    atWar.atWar = true;
    SVassalChanceFacts tied = neighbours;
    tied.tied = true;
    SVassalChanceFacts apart = neighbours;
    // Against the base case the neighbour's +20 turns into -10, which takes 42 down to 12; the two
    // stabilities together bring 15, giving 27.
    apart.neighbour = false;
    apart.actorStability = CFixedPoint(2);
    apart.recipientStability = CFixedPoint::FromRaw(-1500);
    for (const Case& c : std::initializer_list<Case>{
             {"neighbours, human actor: 30 + 3 + 20 - 3 - 8", neighbours, 42},
             {"a computer-run actor adds 50", computer, 92},
             {"5 provinces against 6", bigger, 0},
             {"at war", atWar, 0},
             {"a tie either way", tied, 0},
             {"no neighbour, stabilities 2 and -1.5: 30 + 3 - 10 - 3 - 8 + 5 + 10", apart, 27},
         })
        EXPECT_EQ(CVassalAction::ComputeChance(c.facts), c.chance) << c.what;
}

// The stability term is 5, 10, 15 and 25 for stabilities 0, -1, -2 and -3, so the last step counts
// double. The term for the tie's age is -5 after 10 years, -3 after 15, and stops at +10: the row
// of 40 years gives 5 - 4 + 10 + 12 = 23. The -4 and the +12 come from facts that are the same in
// every row.
TEST_F(Vassals, DemandChanceGrowsWithTheRecipientsTroubleAndTheTiesAge) {
    struct Case {
        const char* what;
        int32_t stabilityRaw;
        int32_t tieMonths;
        int32_t relation;
        int32_t chance;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"stability -3, 15 years: 25 - 4 - 3 + 12", -3000, 180, 190, 30},
             {"stability -1: 10 - 4 - 3 + 12", -1000, 180, 190, 15},
             {"stability -2: 15 - 4 - 3 + 12", -2000, 180, 190, 20},
             {"stability 0, 10 years: 5 - 4 - 5 + 12", 0, 120, 190, 8},
             {"40 years give at most +10", 0, 480, 200, 23},
             {"a relation below 190", -3000, 180, 189, 0},
         }) {
        SAnnexationChanceFacts facts;
        // The relation decides whether there is a chance at all. The last row has the facts of the
        // first, which gives 30, but with 189 in place of 190, and comes out at 0.
        facts.relation = CFixedPoint(c.relation);
        facts.recipientStability = CFixedPoint::FromRaw(c.stabilityRaw);
        facts.actorBadboy = CFixedPoint::FromRaw(4500);
        facts.tied = true;
        facts.tieMonths = c.tieMonths;
        facts.actorProvinces = facts.recipientProvinces = 3;
        facts.dip = 4;
        EXPECT_EQ(CDemandAnnexationAction::ComputeChance(facts), c.chance) << c.what;
    }
    // What remains here is the 5 for stability 0 and the 50 taken off for a larger recipient. The
    // result of -45 shows that the sum is not cut off at zero. The relation has to be 190, or the
    // chance would be a plain 0.
    SAnnexationChanceFacts larger;
    larger.relation = CFixedPoint(190);
    larger.actorProvinces = 1;
    larger.recipientProvinces = 3;
    EXPECT_EQ(CDemandAnnexationAction::ComputeChance(larger), 5 - 50);
}

TEST_F(Vassals, ADemandWaitsMoreThanTenYearsOfTheTie) {
    SetToday("1460.1.1");
    SetValue(1, 2, 190);
    CZAMDate start = GetCurrentGameState().GetCurrentDate();
    // The start is counted back from the game's date, so SetToday must come first. On 1460.1.1 the
    // tie is exactly LeastTieDays old, which is not enough; one day later it is.
    start.AddDays(-CDemandAnnexationAction::LeastTieDays);
    AddRelation(KEYWORD_VASSAL, Tag(1), Tag(2), start);
    ASSERT_TRUE(Country(1).GetRelation(Tag(2)).IsOverlordOf());
    // This one object changes its answers below although it was built with the earlier date:
    // CanSend and GetDescription go by the game's date and the relation at the time of the call.
    const CDemandAnnexationAction demand(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate());
    EXPECT_FALSE(demand.CanSend());
    EXPECT_EQ(demand.GetDescription(), TextWithRecipient(demand, "ANNEXINVALID"));

    SetToday("1460.1.2");
    EXPECT_TRUE(demand.CanSend());
    EXPECT_EQ(demand.GetDescription(), TextWithRecipient(demand, "ANNEXDESC"));
    // A relation below 190 keeps it from being sent.
    SetValue(1, 2, 189);
    EXPECT_FALSE(demand.CanSend());
}

TEST_F(Vassals, AnAcceptedOfferEndsTheVassalsTiesWithThirdCountriesOnly) {
    AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2));
    AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2));
    // CCC's alliance, guarantee and warning are what the offer has to end, while the alliance of
    // AAA and BBB made above has to outlast it.
    AddRelation(KEYWORD_ALLIANCE, Tag(2), Tag(3));
    AddRelation(KEYWORD_GUARANTEE, Tag(3), Tag(2));
    AddRelation(KEYWORD_WARNING, Tag(3), Tag(2));
    SetValue(1, 2, 190);
    CVassalAction offer(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate());
    ASSERT_TRUE(offer.CanSend());
    // The answer must be set before Execute, which acts on it: 2 accepts and 1 declines, for
    // offers and demands alike.
    offer.SetAnswer(2);
    offer.Execute();

    const CDiplomacyStatus& overlord = Country(1).GetRelation(Tag(2));
    EXPECT_TRUE(overlord.IsOverlordOf());
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).IsVassalOf());
    EXPECT_EQ(overlord.GetDependency()->GetStartDate(), GetCurrentGameState().GetCurrentDate());
    EXPECT_TRUE(overlord.IsAllied());
    const CDiplomacyStatus& third = Country(3).GetRelation(Tag(2));
    EXPECT_FALSE(third.IsAllied());
    EXPECT_EQ(third.GetGuarantee(), nullptr);
    EXPECT_EQ(third.GetWarning(), nullptr);
    EXPECT_EQ(Country(1).GetPrestige().GetRaw(), 20);
    // A subject is offered nothing more.
    EXPECT_FALSE(CVassalAction(Tag(3), Tag(2), GetCurrentGameState().GetCurrentDate()).IsStillValid());

    // Declined: 30 relation points.
    CVassalAction declined(Tag(3), Tag(1), GetCurrentGameState().GetCurrentDate());
    declined.SetAnswer(1);
    declined.Execute();
    EXPECT_EQ(Country(1).GetRelation(Tag(3)).GetValue(), CFixedPoint(-30));
}

TEST_F(Vassals, EndingATieCostsTheVassalMoreThanTheOverlord) {
    struct Case {
        const char* what;
        int32_t actor;
        int32_t stability;
        int32_t relation;
        int32_t badboy;
        const char* key;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the vassal breaks free", 2, -3000, -100000, 2000, "BREAKVASSAL"},
             {"the overlord releases", 1, 0, -50000, 0, "CANCELVASSAL"},
         }) {
        // The pass before has changed both countries, so ties, figures and relation are put back;
        // otherwise the losses of one case could show up in the next.
        RemoveAllRelations();
        for (int32_t index : {1, 2}) ReadFromText(Country(index), "stability = 0.000\nbadboy = 0.000\nprestige = 0.000\n");
        SetValue(1, 2, 0);
        AddRelation(KEYWORD_VASSAL, Tag(1), Tag(2));
        const int32_t other = c.actor == 1 ? 2 : 1;
        CVassalAction ending(Tag(c.actor), Tag(other), GetCurrentGameState().GetCurrentDate());
        // With SetValue(false) the action ends the tie instead of offering one. The actor's place
        // in the tie picks the message: the vassal gives BREAKVASSAL, the overlord CANCELVASSAL.
        // No answer is needed, so Execute runs without SetAnswer.
        ending.SetValue(false);
        EXPECT_EQ(ending.GetMessageKey(), c.key) << c.what;
        EXPECT_FALSE(ending.NeedsAnswer());
        ASSERT_TRUE(ending.CanSend()) << c.what;
        ending.Execute();
        const CCountry& actor = Country(c.actor);
        EXPECT_FALSE(actor.GetRelation(Tag(other)).HasDependency()) << c.what;
        EXPECT_FALSE(Country(2).IsSubject()) << c.what;
        EXPECT_EQ(Raw(&CCountry::GetStability, actor), c.stability) << c.what;
        EXPECT_EQ(actor.GetRelation(Tag(other)).GetValue().GetRaw(), c.relation) << c.what;
        EXPECT_EQ(Raw(&CCountry::GetBadboy, actor), c.badboy) << c.what;
        EXPECT_EQ(actor.GetPrestige().GetRaw(), -20) << c.what;
    }
    // Not during a truce.
    RemoveAllRelations();
    AddRelation(KEYWORD_VASSAL, Tag(1), Tag(2));
    // A last war dated today puts BBB in a truce with AAA. The same ending went through in the
    // loop above, so the truce is what stops it here.
    Country(2).GetRelation(Tag(1)).SetLastWarDate(GetCurrentGameState().GetCurrentDate());
    CVassalAction truce(Tag(2), Tag(1), GetCurrentGameState().GetCurrentDate());
    truce.SetValue(false);
    ASSERT_TRUE(Country(2).GetRelation(Tag(1)).HasTruce());
    EXPECT_FALSE(truce.CanSend());
    EXPECT_EQ(truce.GetDescription(), TextWithRecipient(truce, "CANT_CANCEL_WITH_TRUCE"));
}

TEST_F(Vassals, AnAcceptedDemandLeavesTheVassalLandlessWithItsHomeCores) {
    // BBB (capital 3, westfolk) owns 3 and 4 and holds cores on 1 (kestrish, west), 2 (oskari, west),
    // 3 and 4 (valdorian, east).
    Country(2).SetPrimaryCulture(Culture("valdorian"));
    Own(4, 2);
    // Slot 0 is not read: the loop starts at 1, so a culture's index is its province's id.
    const char* cultures[] = {"", "kestrish", "oskari", "valdorian", "valdorian"};
    for (int32_t id = 1; id <= 4; ++id) {
        Province(id).SetCulture(Culture(cultures[id]), false);
        Province(id).AddCore(Tag(2), false);
    }
    SetValue(1, 2, 200);
    AddRelation(KEYWORD_VASSAL, Tag(1), Tag(2));
    CDemandAnnexationAction demand(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate());
    demand.SetAnswer(2);
    demand.Execute();
    EXPECT_TRUE(Country(2).GetOwnedProvinces().empty());
    EXPECT_EQ(Province(3).GetOwner(), Tag(1));
    EXPECT_EQ(Province(4).GetOwner(), Tag(1));
    std::vector<int32_t> cores;
    for (int32_t id = 1; id <= 4; ++id)
        if (Province(id).IsCore(Tag(2))) cores.push_back(id);
    // Provinces 3 and 4 share a culture, yet only 3 keeps its core, so being of BBB's primary
    // culture does not save one by itself. The extra parentheses keep the comma inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(cores, (std::vector<int32_t>{1, 3}));
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasDependency());
    EXPECT_EQ(Country(1).GetPrestige().GetRaw(), 50);
}

TEST_F(Vassals, ARefusedDemandCostsOnlyAHumanActor) {
    for (const bool human : {true, false}) {
        // Without this the 50 points lost in the human pass would still stand when the
        // computer-run pass expects 0.
        SetValue(1, 2, 0);
        GetCurrentGameState().SetController(Tag(1), human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        CDemandAnnexationAction demand(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate());
        demand.SetAnswer(1);
        demand.Execute();
        EXPECT_EQ(Country(1).GetRelation(Tag(2)).GetValue(), CFixedPoint(human ? -50 : 0)) << human;
    }
}

TEST_F(Vassals, AnOfferAcrossAnExistingTieIsInvalidEitherWay) {
    // BBB already a vassal of AAA, or AAA's junior partner in a union: neither can take the other as its
    // vassal, since the pair holds one tie only (the recipient of the reversed offer is no subject).
    for (const int32_t kind : {KEYWORD_VASSAL, KEYWORD_UNION}) {
        RemoveAllRelations();
        // Alliance, marriage and good relations are in place as for the offer that succeeds above,
        // which leaves the existing tie as the reason for the refusal.
        AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2));
        AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2));
        AddRelation(kind, Tag(1), Tag(2));
        SetValue(1, 2, 200);
        CVassalAction reversed(Tag(2), Tag(1), GetCurrentGameState().GetCurrentDate());
        EXPECT_FALSE(reversed.IsStillValid()) << kind;
        EXPECT_FALSE(reversed.CanSend()) << kind;
    }
}

TEST_F(Vassals, AVassalThatAbsorbsItsOverlordIsNoSubjectAfterwards) {
    // BBB is AAA's overlord; AAA inherits BBB (as an event's "inherit" would): the tie ends with it.
    AddRelation(KEYWORD_VASSAL, Tag(2), Tag(1));
    ASSERT_TRUE(Country(1).IsSubject());
    // AddRelation takes the overlord first, so AAA is the subject here. Annex has to clear the tie
    // from AAA's status and from the game's list of relations; one left behind would keep AAA
    // subject to a country it has absorbed.
    Country(1).Annex(Tag(2));
    EXPECT_FALSE(Country(1).IsSubject());
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasDependency());
    EXPECT_TRUE(GetCurrentGameState().GetDiplomacy().GetRelations().empty());
    EXPECT_EQ(Province(3).GetOwner(), Tag(1));
}
