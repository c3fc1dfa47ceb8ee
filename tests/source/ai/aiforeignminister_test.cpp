// The foreign minister: the king starts it; proposals (the better kept, exactly 50 not sent, 50.5
// sent); the peace pass keeping the best of the whole scores; a marriage at the highest chance
// against a best proposal just below or equal to its score; the diplomat cooldown towards a human and a computer country; the occupied share; a think
// without a whole diplomat keeping only its bookkeeping; a white peace and the concessions' worth kept
// as the peace-offer value the acceptance reads; the declaration on a ready war target dropping the
// best proposal; a war target left without land; a far country of another group weighed only for a
// faith to annex; the emperor's demand for the members it defends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ai/aiforeignminister.h"
#include "ai/aigarrisonminister.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "aiworld.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/militaryaccessaction.h"
#include "diplomacy/peaceoffer.h"
#include "diplomacy/requestpeaceaction.h"
#include "diplomacy/royalmarriageaction.h"
#include "diplomacy/tradeagreementaction.h"
#include "diplomacy/war.h"
#include "definitions/empire.h"
#include "gamestate/gamestate.h"
#include "map/ownerarea.h"
#include "persist/keywordids.h"
#include "relations.h"

namespace {

class AIForeignMinister : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        for (int32_t index = 1; index <= 3; ++index) {
            const int32_t capital = Country(index).GetCapitalId();
            Province(capital).SetController(Tag(index), Today(), false);
        }
    }
    CAIForeignMinister& Minister() {
        CAIForeignMinister* minister = Player(1).GetKing().GetForeignMinister();
        TakePosted();
        return *minister;
    }
    void Diplomats(int32_t index, int32_t raw) {
        Country(index).SetPool(POOL_DIPLOMATS, CFixedPoint::FromRaw(raw));
    }
    std::unique_ptr<CDiplomaticAction> Access(int32_t to) const {
        return std::make_unique<CMilitaryAccessAction>(Tag(1), Tag(to), Today());
    }
};

TEST_F(AIForeignMinister, TheKingStartsItFirstAndTheControllerReadsItsPeaceTerms) {
    CCountryAI& player = Player(1);
    CAIForeignMinister* minister = player.GetKing().GetForeignMinister();
    ASSERT_NE(minister, nullptr);
    EXPECT_TRUE(minister->IsStarted());
    EXPECT_EQ(&player.GetForeignMinister(), minister);
    // Right after the transport minister and the admiral.
    const auto children = player.GetKing().CopyChildren();
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[2], minister);
    minister->SetPeaceOfferValue(Tag(2), 17);
    minister->SetLastPeaceValue(Tag(2), 4);
    EXPECT_EQ(minister->GetPeaceOfferValue(Tag(2)), 17);
    EXPECT_EQ(minister->GetLastPeaceValue(Tag(2)), 4);
    EXPECT_EQ(minister->GetPeaceOfferValue(Tag(3)), 0);
}

TEST_F(AIForeignMinister, OnlyABestProposalAboveFiftyIsSent) {
    Diplomats(1, 5000);
    CAIForeignMinister& minister = Minister();
    for (const auto& [score, sent] : std::vector<std::tuple<float, bool>>{{50.0f, false}, {50.5f, true}, {0.0f, false}}) {
        SCOPED_TRACE(score);
        minister.Propose(Access(2), score);
        minister.SendBestProposal();
        EXPECT_EQ(TakePostedTypes().size(), sent ? 1u : 0u);
        EXPECT_EQ(minister.GetBestProposal(), nullptr);
    }
    // A later, lower or equal offer is deleted; a higher one takes the place.
    minister.Propose(Access(2), 60.0f);
    const CDiplomaticAction* first = minister.GetBestProposal();
    minister.Propose(Access(3), 60.0f);
    EXPECT_EQ(minister.GetBestProposal(), first);
    minister.Propose(Access(3), 61.0f);
    EXPECT_EQ(minister.GetBestProposal()->GetRecipient(), Tag(3));
    EXPECT_FLOAT_EQ(minister.GetBestScore(), 61.0f);
    minister.Propose(nullptr, 1000.0f);
    EXPECT_FLOAT_EQ(minister.GetBestScore(), 61.0f);
}

// The pass completes a chance only where its best case could beat the best proposal so far: what it
// proposes must be what weighing every marriage, alliance and trade agreement in full proposes.
TEST_F(AIForeignMinister, ThePeacePassKeepsTheBestOfTheWholeScores) {
    Diplomats(1, 5000);
    CAIForeignMinister& minister = Minister();
    Player(2);
    Player(3);
    // The scores the pass gives each kind from its whole chance, for a valid action.
    const auto whole = [&](const CDiplomaticAction& action) -> float {
        const CCountry& own = Country(1);
        const float chance = static_cast<float>(action.GetAcceptanceChance());
        const float cooldown = static_cast<float>(minister.DiplomatCooldown(*action.GetRecipient().GetCountry()));
        if (dynamic_cast<const CRoyalMarriageAction*>(&action))
            return 100.0f - 25.0f * static_cast<float>(own.GetNumRoyalMarriages()) - cooldown + chance;
        if (dynamic_cast<const CAllianceAction*>(&action))
            return chance == 0.0f ? -1e30f : 50.0f * static_cast<float>(4 - static_cast<int32_t>(own.GetAllies().size())) - cooldown + chance;
        const float trade = chance + 10.0f - cooldown;
        return trade > 40.0f ? trade : -1e30f;
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no relation", [] {}},
        {"warm towards the far one", [&] {
             Country(3).GetRelation(Tag(1)).SetValue(CFixedPoint(150));
             Country(1).GetRelation(Tag(3)).SetValue(CFixedPoint(150));
         }},
        {"allied and wed", [&] {
             AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2));
             AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(3));
             AddRelation(KEYWORD_TRADE_AGREEMENT, Tag(2), Tag(3));
         }},
        // The best case counts every threat of the own king as shared: one is, with the second only.
        {"kings with threats", [&] {
             Player(1).GetKing().SetThreats({Tag(2), Tag(3)});
             Player(2).GetKing().SetThreats({Tag(3)});
             Country(2).GetRelation(Tag(1)).SetValue(CFixedPoint(120));
             Country(3).GetRelation(Tag(1)).SetValue(CFixedPoint(120));
         }},
        // The distance of no route, the farthest there is, measured last: warm, allied and with a
        // threat shared, the offer to the third passes the parts before it. (The last case: the
        // capital comes back after the cases.)
        {"the far one without a capital", [&] {
             Player(1).GetKing().SetThreats({Tag(2)});
             Player(3).GetKing().SetThreats({Tag(2)});
             AddRelation(KEYWORD_ALLIANCE, Tag(2), Tag(3));
             Country(3).GetRelation(Tag(1)).SetValue(CFixedPoint(200));
             Country(3).SetCapitalId(0);
         }},
    };
    const int32_t farCapital = Country(3).GetCapitalId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveAllRelations();
        for (int32_t a = 1; a <= 3; ++a)
            for (int32_t b = 1; b <= 3; ++b) Country(a).GetRelation(Tag(b)).SetValue(CFixedPoint());
        c.prepare();
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
        minister.Propose(nullptr, 0.0f);
        minister.SendBestProposal();
        minister.PeaceDiplomacy();
        const CDiplomaticAction* best = minister.GetBestProposal();
        ASSERT_NE(best, nullptr);
        float most = -1e30f;
        for (int32_t to : {2, 3}) {
            const std::vector<std::unique_ptr<CDiplomaticAction>> kinds = [&] {
                std::vector<std::unique_ptr<CDiplomaticAction>> made;
                made.push_back(std::make_unique<CRoyalMarriageAction>(Tag(1), Tag(to), Today()));
                made.push_back(std::make_unique<CAllianceAction>(Tag(1), Tag(to), Today()));
                made.push_back(std::make_unique<CTradeAgreementAction>(Tag(1), Tag(to), Today()));
                return made;
            }();
            for (const auto& action : kinds) {
                if (!action->IsStillValid()) continue;
                const float score = whole(*action);
                EXPECT_LE(score, minister.GetBestScore()) << action->GetType() << " to " << to;
                if (action->GetType() == best->GetType() && action->GetRecipient() == best->GetRecipient()) most = score;
            }
        }
        // A marriage, alliance or trade agreement kept scores what its whole chance gives.
        if (most > -1e30f) EXPECT_FLOAT_EQ(minister.GetBestScore(), most);
    }
    Country(3).SetCapitalId(farCapital);
    for (int32_t index = 1; index <= 3; ++index) Player(index).GetKing().SetThreats({});
    RemoveAllRelations();
}

// A marriage at the highest chance there is still beats a best proposal just below its score, and
// leaves one equal to it in place.
TEST_F(AIForeignMinister, AMarriageAtTheHighestChanceIsWeighedAgainstTheBestRightBelowIt) {
    Diplomats(1, 5000);
    CAIForeignMinister& minister = Minister();
    Player(2);
    Player(3);
    RemoveAllRelations();
    // The second country warm to the first; nothing else of the pass could score as high: the first
    // is cool to both (no alliance) and already trades freely with the second.
    for (int32_t a = 1; a <= 3; ++a)
        for (int32_t b = 1; b <= 3; ++b) Country(a).GetRelation(Tag(b)).SetValue(CFixedPoint());
    Country(2).GetRelation(Tag(1)).SetValue(CFixedPoint(200));
    Country(1).GetRelation(Tag(2)).SetValue(CFixedPoint(-1));
    Country(1).GetRelation(Tag(3)).SetValue(CFixedPoint(-1));
    AddRelation(KEYWORD_OPEN_MARKET, Tag(1), Tag(2));
    for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    const CRoyalMarriageAction marriage(Tag(1), Tag(2), Today());
    ASSERT_TRUE(marriage.IsStillValid());
    ASSERT_EQ(marriage.GetAcceptanceChance(), 99);
    const float score = 100.0f - 25.0f * static_cast<float>(Country(1).GetNumRoyalMarriages()) -
                        static_cast<float>(minister.DiplomatCooldown(Country(2))) + 99.0f;
    for (const auto& [seed, wed] : std::vector<std::tuple<float, bool>>{
             {std::nextafter(score, -1e30f), true}, {score, false}}) {
        SCOPED_TRACE(seed);
        minister.Propose(nullptr, 0.0f);
        minister.SendBestProposal();
        TakePosted();
        minister.Propose(Access(3), seed);
        minister.PeaceDiplomacy();
        const CDiplomaticAction* best = minister.GetBestProposal();
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(dynamic_cast<const CRoyalMarriageAction*>(best) != nullptr && best->GetRecipient() == Tag(2), wed);
        EXPECT_EQ(minister.GetBestScore(), wed ? score : seed);
    }
    RemoveAllRelations();
}

TEST_F(AIForeignMinister, TheDiplomatCooldownCountsTheMonthsSinceOneWentToAHuman) {
    CAIForeignMinister& minister = Minister();
    GetCurrentGameState().SetController(Tag(2), CONTROLLER_LOCAL_HUMAN);
    for (const auto& [monthsAgo, cooldown] : std::vector<std::pair<int32_t, int32_t>>{{0, 240}, {1, 230}, {23, 10}, {24, 0}, {60, 0}}) {
        CZAMDate sent = Today();
        sent.AddMonths(-monthsAgo);
        Country(1).GetRelation(Tag(2)).SetLastSendDiplomatDate(sent);
        Country(1).GetRelation(Tag(3)).SetLastSendDiplomatDate(sent);
        EXPECT_EQ(minister.DiplomatCooldown(Country(2)), cooldown) << monthsAgo;
        EXPECT_EQ(minister.DiplomatCooldown(Country(3)), 0) << monthsAgo;
    }
}

TEST_F(AIForeignMinister, TheOccupiedShareIsTheRoundedPercentOfOwnedProvincesOthersControl) {
    Own(2, 1);
    Province(2).SetController(Tag(1), Today(), false);
    EXPECT_EQ(CAIForeignMinister::OccupiedPercent(Country(1)), 0);
    Province(2).SetController(Tag(2), Today(), false);
    EXPECT_EQ(CAIForeignMinister::OccupiedPercent(Country(1)), 50);
    // A country without provinces is occupied nowhere.
    Country(3).RemoveOwnedProvince(4);
    EXPECT_EQ(CAIForeignMinister::OccupiedPercent(Country(3)), 0);
}

TEST_F(AIForeignMinister, WithoutAWholeDiplomatAThinkOnlyKeepsItsBooks) {
    Diplomats(1, 999);
    CAIForeignMinister& minister = Minister();
    minister.SetWarTarget(Tag(2), 80.0f);
    // At war with the target, the target is dropped; nothing is proposed or sent.
    CWar& war = War(1, 2);
    minister.Think();
    EXPECT_FALSE(minister.GetWarTarget().IsValid());
    EXPECT_FLOAT_EQ(minister.GetWarTargetScore(), 0.0f);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_FALSE(Country(1).GetAI()->GetKing().HasWarTargets());
    Peace(war, 1);
}

TEST_F(AIForeignMinister, AWhitePeaceZeroesThePeaceOfferValueAndConcessionsStoreTheirWorth) {
    CAIForeignMinister& minister = Minister();
    CWar& war = War(1, 2);
    minister.SetPeaceOfferValue(Tag(2), 33);
    minister.RequestWhitePeace(Country(2));
    EXPECT_EQ(minister.GetPeaceOfferValue(Tag(2)), 0);
    ASSERT_NE(minister.GetBestProposal(), nullptr);
    // BBB owns one province: 1 + 50.
    EXPECT_FLOAT_EQ(minister.GetBestScore(), 51.0f);
    const auto* white = dynamic_cast<const CRequestPeaceAction*>(minister.GetBestProposal());
    ASSERT_NE(white, nullptr);
    EXPECT_TRUE(white->GetPeaceOffer().IsWhitePeace());

    // AAA gives up its core on BBB's capital and pays what is left of its budget: the offer's worth
    // becomes BBB's value.
    Province(3).AddCore(Tag(1), false);
    Country(1).SetTreasury(CFixedPoint(1000));
    minister.SendBestProposal();
    TakePosted();
    // BBB holds AAA's only province: the war is lost outright.
    Province(1).SetController(Tag(2), Today(), false);
    ASSERT_EQ(war.GetWarScore(Tag(1), Tag(2)), -100);
    minister.OfferConcessions(Country(2), war);
    const auto* terms = dynamic_cast<const CRequestPeaceAction*>(minister.GetBestProposal());
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->GetPeaceOffer().GetCores(), std::vector<CProvince*>{&Province(3)});
    EXPECT_FALSE(terms->GetPeaceOffer().IsDemand());
    EXPECT_EQ(minister.GetPeaceOfferValue(Tag(2)), terms->GetPeaceOffer().GetValue());
    EXPECT_GT(terms->GetPeaceOffer().GetTreasury(), 0);
    EXPECT_NE(minister.GetPeaceOfferValue(Tag(2)), 0);
    Peace(war, 1);
}

TEST_F(AIForeignMinister, AWarIsDeclaredOnTheTargetAndThePendingProposalDroppedUnsent) {
    Diplomats(1, 5000);
    CAIForeignMinister& minister = Minister();
    CAIKing& king = Country(1).GetAI()->GetKing();
    king.AddWarTarget(Tag(2), 100.0f);
    minister.Propose(Access(3), 500.0f);
    minister.DeclareWar(Country(2));
    EXPECT_EQ(minister.GetBestProposal(), nullptr);
    const auto posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    const auto* command = dynamic_cast<const CDiplomaticActionCommand*>(posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_NE(dynamic_cast<const CDeclareWarAction*>(&command->GetAction()), nullptr);
    EXPECT_EQ(command->GetAction().GetRecipient(), Tag(2));
}

TEST_F(AIForeignMinister, AWarTargetGateFailingMakesNoTarget) {
    struct Case {
        const char* what;
        const char* country;
    };
    for (const Case& c : {Case{"war exhaustion above 0.1", "war_exhaustion = 0.101\n"},
                          Case{"stability below -2", "stability = -3.000\n"}}) {
        SCOPED_TRACE(c.what);
        CAIForeignMinister& minister = Minister();
        definitions_test::ReadFromText(Country(1), c.country);
        EXPECT_FLOAT_EQ(minister.EvaluateWarTarget(Country(2)), -1.0f);
        minister.SetWarTarget(CCountryTag(), 0.0f);
        EXPECT_FLOAT_EQ(minister.ConsiderWarTarget(Country(2)), -1.0f);
        EXPECT_FALSE(minister.GetWarTarget().IsValid());
        // The peace pass drops a war target the king keeps and makes none.
        CAIKing& king = Country(1).GetAI()->GetKing();
        king.AddWarTarget(Tag(2), 100.0f);
        minister.SetWarTarget(Tag(2), 100.0f);
        minister.PeaceDiplomacy();
        EXPECT_FALSE(king.IsWarTarget(Tag(2).GetIndex()));
        EXPECT_FALSE(minister.GetWarTarget().IsValid());
        definitions_test::ReadFromText(Country(1), "war_exhaustion = 0.000\nstability = 0.000\n");
    }
    // A truce after a war just ended.
    CAIForeignMinister& minister = Minister();
    Country(1).GetRelation(Tag(2)).SetLastWarDate(Today());
    ASSERT_TRUE(Country(1).GetRelation(Tag(2)).HasTruce());
    EXPECT_FLOAT_EQ(minister.EvaluateWarTarget(Country(2)), -1.0f);
}

// A target annexed mid-war (no province, no capital left) is dropped at the next think, weighs as no
// target, and peace terms built against it stay empty; a country never weighed has no peace value.
TEST_F(AIForeignMinister, ATargetLeftWithoutLandIsDroppedAndWeighsAsNoTarget) {
    Diplomats(1, 5000);
    CAIForeignMinister& minister = Minister();
    CWar& war = War(1, 2);
    Country(2).RemoveOwnedProvince(3);
    Country(2).SetCapitalId(-1);
    minister.SetWarTarget(Tag(2), 80.0f);
    ScriptAIRandom({0, 0, 0, 0, 0, 0, 0, 0});
    minister.Think();
    EXPECT_FALSE(minister.GetWarTarget().IsValid());
    EXPECT_FLOAT_EQ(minister.EvaluateWarTarget(Country(2)), -1.0f);
    minister.DemandConcessions(Country(2), war, false);
    const auto* terms = dynamic_cast<const CRequestPeaceAction*>(minister.GetBestProposal());
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->GetPeaceOffer().GetProvinces().empty());
    minister.OfferConcessions(Country(2), war);
    minister.ConsiderPeace(Country(2));
    // Countries never weighed, and a tag without a country, read nothing stored for another.
    minister.SetPeaceOfferValue(CCountryTag(), 7);
    for (const CCountryTag& unweighed : {CCountryTag("ZZZ", 999), CCountryTag("ZZZ", -1)})
        EXPECT_EQ(minister.GetPeaceOfferValue(unweighed), 0) << unweighed.GetIndex();
    Peace(war, 1);
}

// The emperor defending a member of the empire first has the attacker renounce its claim on the
// member's land; any other winner leaves that claim alone.
TEST_F(AIForeignMinister, TheEmperorLeadingTheDefenceOfAMemberTakesBackTheAttackersClaimOnIt) {
    for (const bool emperor : {true, false}) {
        SCOPED_TRACE(emperor ? "emperor" : "no emperor");
        CAIForeignMinister& minister = Minister();
        CEmpire& empire = GetCurrentGameState().GetEmpire();
        empire.Reset();
        empire.SetEmperor(emperor ? Tag(1) : CCountryTag(), false);
        empire.AddProvince(Province(4));
        // BBB attacks AAA and CCC; AAA holds BBB's province 2, BBB claims CCC's capital.
        Own(2, 2);
        Province(2).SetController(Tag(1), Today(), false);
        Province(4).AddCore(Tag(2), false);
        Country(2).SetTreasury(CFixedPoint(1000));
        CWar& war = War(2, 1);
        war.AddDefender(Tag(3));
        ASSERT_GT(war.GetWarScore(Tag(1), Tag(2)), 0);
        minister.DemandConcessions(Country(2), war, false);
        const auto* terms = dynamic_cast<const CRequestPeaceAction*>(minister.GetBestProposal());
        ASSERT_NE(terms, nullptr);
        const std::vector<CProvince*> cores = terms->GetPeaceOffer().GetCores();
        EXPECT_EQ(std::find(cores.begin(), cores.end(), &Province(4)) != cores.end(), emperor);
        EXPECT_EQ(terms->GetPeaceOffer().GetProvinces(), std::vector<CProvince*>{&Province(2)});
        EXPECT_EQ(minister.GetPeaceOfferValue(Tag(2)), terms->GetPeaceOffer().GetValue());
        minister.SendBestProposal();
        war.RemoveDefender(Tag(3));
        Peace(war, 2);
        empire.Reset();
    }
}

// A country of another technology group that is no neighbour is weighed only as a follower of a faith
// whose lands are there to annex, once the garrison minister has plans under it.
TEST_F(AIForeignMinister, AFarCountryOfAnotherGroupIsATargetOnlyForAFaithToAnnex) {
    const CTechnologyGroup* western = CTechnologyDatabase::GetInstance().FindGroup("western");
    const CTechnologyGroup* eastern = CTechnologyDatabase::GetInstance().FindGroup("eastern");
    const CReligion* annexed = CReligionDatabase::GetInstance().FindReligion("crescent");
    ASSERT_NE(western, nullptr);
    ASSERT_NE(eastern, nullptr);
    ASSERT_NE(annexed, nullptr);
    ASSERT_TRUE(annexed->HasAnnex());
    ASSERT_FALSE(Country(1).IsNeighbour(Tag(3).GetIndex()));
    Country(1).SetTechnologyGroup(*western);
    Country(3).SetTechnologyGroup(*eastern);
    BuildOwnerAreas();
    CAIForeignMinister& minister = Minister();
    CAIKing& king = Country(1).GetAI()->GetKing();
    const CReligion& own = Country(3).GetReligion();
    ScriptAIRandom(std::vector<int32_t>(16, 0));
    EXPECT_FLOAT_EQ(minister.EvaluateWarTarget(Country(3)), -1.0f) << "a faith not to annex";
    Country(3).SetReligion(*annexed);
    EXPECT_FLOAT_EQ(minister.EvaluateWarTarget(Country(3)), -1.0f) << "no plan under the garrison minister";
    CAIGarrisonMinister& garrison = *king.GetGarrisonMinister();
    auto* plan = new CTestPlan(king, "plan", nullptr);
    plan->SetParent(&garrison);
    garrison.AddChild(plan);
    plan->Start();
    EXPECT_NE(minister.EvaluateWarTarget(Country(3)), -1.0f);
    Country(3).SetReligion(own);
    DestroyOwnerAreas();
}

}  // namespace
