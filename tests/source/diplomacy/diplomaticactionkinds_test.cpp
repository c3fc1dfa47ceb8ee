// The kinds of diplomatic action between two countries at peace, on the test map (AAA with its capital
// in province 1, BBB in 3, CCC in 4; AAA of its own faith, BBB and CCC of one other): the chances of
// alliances, royal marriages, trade agreements, open markets and military access from their facts
// (the best case of a chance never below it, also without a capital or land and for a vassal);
// what each kind changes when it executes, with its messages by the player's role; the sending
// conditions and descriptions; the gift's cost and gain; the claim on a throne.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "../country/countryworld.h"
#include "../definitions/databasetestsupport.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "diplomacy/war.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/staticmodifier.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/claimthroneaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/embargoaction.h"
#include "diplomacy/guaranteeaction.h"
#include "diplomacy/insultaction.h"
#include "diplomacy/markedopenedaction.h"
#include "diplomacy/militaryaccessaction.h"
#include "diplomacy/offermilitaryaccessaction.h"
#include "diplomacy/relation.h"
#include "diplomacy/royalmarriageaction.h"
#include "diplomacy/sendgiftaction.h"
#include "diplomacy/sendwarningaction.h"
#include "diplomacy/tradeagreementaction.h"
#include "gamestate/gamestate.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "random/random.h"
#include "randomdraws.h"
#include "relations.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

using definitions_test::ReadFromText;

namespace {

// The fixture puts three land-owning countries at peace into the global game state and gives the
// tests one way to build, execute and observe an action. Make builds an action together with its
// answer, ByRole replays it from a reset world for each player role, and the small readers return
// raw numbers to compare. Game state, message handler and country database are singletons, so
// whatever a test changes in them outlives the test body unless it is put back.
class DiplomaticActionKinds : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        // Entry 0 of both arrays is a filler, so that an array index equals the country index 1 to
        // 3.
        const int32_t capitals[] = {0, 1, 3, 4};
        const char* faiths[] = {"", "solar", "star", "star"};
        for (int32_t index = 1; index <= 3; ++index) {
            Own(capitals[index], index);
            Country(index).SetCapitalId(capitals[index]);
            Country(index).SetReligion(Religion(faiths[index]));
            // Sending needs at least one whole diplomat. Two leave room for that, and the cases
            // that want a refusal lower the number to 0.900.
            ReadFromText(Country(index), "diplomats = 2.000\n");
            // Who runs a country matters to some outcomes: a declined request for military access
            // costs relations only when a person plays one side. Tests that need a person change
            // the controller and set it back.
            GetCurrentGameState().SetController(Tag(index), CONTROLLER_COMPUTER);
        }
        // With an empty player tag nobody plays, and the actions tested by role post no message. A
        // test that wants messages has to name its player first.
        GetCurrentGameState().SetPlayerTag(CCountryTag());
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    void TearDown() override {
        RemoveAllRelations();
        GetCurrentGameState().SetGameStarted(false);
        // One test hands the game state an idler that lives on its own stack, so the pointer must
        // not stay there for the next test.
        GetCurrentGameState().SetIdler(nullptr);
        CCountryWorld::TearDown();
    }

    static CZAMDate Today() { return GetCurrentGameState().GetCurrentDate(); }
    // Raw values count thousandths: a relation of 15.000 reads as 15'000. The first index is the
    // country that holds the record, the second the one it is about.
    int32_t Value(int32_t a, int32_t b) const { return Country(a).GetRelation(Tag(b)).GetValue().GetRaw(); }
    // Raw as well, so a prestige of 10 here is 0.010 and not ten whole points.
    static int32_t Prestige(const CCountry& country) { return country.GetPrestige().GetRaw(); }
    // The action of the kind from a to b, answered.
    template <class Action>
    Action Make(int32_t a, int32_t b, bool value = true, int32_t answer = 0) const {
        // With value true the action proposes or lays something, with false it cancels, breaks or
        // lifts the same thing.
        Action action(Tag(a), Tag(b), Today(), value);
        // The answers used in these tests are 0 for not answered, 1 for declined and 2 for
        // accepted. A cancel takes effect with answer 0, so 1 or 2 on a cancel stands for a reply
        // that came anyway.
        action.SetAnswer(answer);
        return action;
    }
    // Executes the action once for each player role (actor, recipient, an onlooker, nobody), each time
    // from the world as it was, and returns the message types each role read.
    template <class Action>
    std::vector<std::vector<std::string>> ByRole(const Action& action) {
        std::vector<std::vector<std::string>> read;
        // Nobody comes last on purpose of order: the world left behind is that of the run without
        // a player, and the checks that follow a ByRole call read that state.
        for (const int32_t player : {1, 2, 3, 0}) {
            RemoveAllRelations();
            for (int32_t a = 1; a <= 3; ++a) {
                // Without this reset the four runs would add up. An accepted marriage worth 25.000
                // would leave 100.000 after the last role.
                ReadFromText(Country(a), "prestige = 0.000\nstability = 0.000\nbadboy = 0.000\n");
                // The pair a == b is included, because an embargo can also change a country's
                // record about itself.
                for (int32_t b = 1; b <= 3; ++b) Country(a).GetRelation(Tag(b)).SetValue(CFixedPoint());
            }
            Prepare();
            // The relations that Prepare added have to be in the countries' counts before the
            // action runs. No recount follows Execute, so counts read after ByRole are those the
            // action itself left.
            for (int32_t a = 1; a <= 3; ++a) Country(a).UpdateProvinceStatistics();
            // Cleared after Prepare and before Execute, so that the types taken below come from
            // the action alone.
            CMessageHandler::GetInstance().ClearPostedMessages();
            GetCurrentGameState().SetPlayerTag(player ? Tag(player) : CCountryTag());
            // Execute changes the action, while the argument is const and serves all four roles.
            // Each role therefore executes a fresh copy.
            Action copy = action;
            copy.Execute();
            read.push_back(TakeMessageTypes());
        }
        GetCurrentGameState().SetPlayerTag(CCountryTag());
        return read;
    }
    // What a by-role case starts from, besides no relation, no prestige, stability or badboy and every
    // relation value 0.
    std::function<void()> Prepare = [] {};
    // Every war ended.
    static void EndWars() {
        for (auto* node = GetCurrentGameState().GetActiveWars().GetHead(); node; node = node->next) {
            CWar& war = *node->value;
            while (!war.GetAttackers().empty()) war.RemoveAttacker(war.GetAttackers().front());
            while (!war.GetDefenders().empty()) war.RemoveDefender(war.GetDefenders().front());
        }
        for (int32_t index = 1; index <= 3; ++index) {
            CCountry& country = *CCountryDatabase::GetInstance().GetCountry(index);
            // Emptying the wars is not enough for the countries themselves: their war status is
            // brought up to date separately.
            country.UpdateWarStatus();
        }
    }
    // The posted message of the type; none when there is no such message.
    static const CMessage* Find(const std::string& type) {
        // The returned pointer leads to an element of the handler's messages, so a caller must
        // finish with it before the messages are cleared.
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            if (message.GetType().GetTag() == type) return &message;
        return nullptr;
    }
    std::string Text(const char* key) const { return LocalizeKey(OSTREL_TEXT_SOURCE, key); }
    std::string WithCountry(const char* key, int32_t index) const {
        // The expected text is built from the same key and text parameters as the game's, so the
        // check does not depend on the wording in the text source.
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
        text.AddStringParameter("COUNTRY", Country(index).GetName());
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    // Hands the check each ordered pair of the three countries as a marriage, an alliance and a trade
    // agreement with the facts to fill, after the countries' statistics are brought up to date.
    template <class Check>
    void CheckEachChanceOfEveryPair(const char* what, const Check& check) {
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
        for (int32_t a = 1; a <= 3; ++a)
            for (int32_t b = 1; b <= 3; ++b) {
                // This leaves 6 ordered pairs, and with three kinds of action the check runs 18
                // times for each call.
                if (a == b) continue;
                // The label names the case and the pair, for example "no relation 1-3", since a
                // failure inside the check would otherwise not tell which of them it was.
                const std::string pair = std::string(what) + " " + std::to_string(a) + "-" + std::to_string(b);
                // The check is called with three different action and facts types, so it has to be
                // a generic callable. The empty facts object only tells it which type to fill.
                check(Make<CRoyalMarriageAction>(a, b), SMarriageChanceFacts(), pair);
                check(Make<CAllianceAction>(a, b), SAllianceChanceFacts(), pair);
                check(Make<CTradeAgreementAction>(a, b), STradeChanceFacts(), pair);
            }
    }
};

using Roles = std::vector<std::vector<std::string>>;

TEST_F(DiplomaticActionKinds, TheAllianceChanceFollowsItsTerms) {
    // Relation 50, one faith, neighbours, one government, 100.000 away, a recipient of 10 provinces
    // with an ally of its own.
    SAllianceChanceFacts good;
    // These facts are the base from which each case departs by a few fields. Their sum is 30 + 5 +
    // 20 - 10 - 20 = 25.
    good.value = 50;
    good.sameReligion = good.sameReligionGroup = good.neighbours = good.sameGovernment = true;
    // Distance is divided by the recipient's provinces: 100 over 10 gives the -10 of the base
    // case, and 100 over 1 gives the -100 of the landless one.
    good.distance = CFixedPoint(100);
    good.recipientProvinces = 10;
    good.recipientAllies = 1;
    struct Case {
        const char* what;
        std::function<void(SAllianceChanceFacts&)> change;
        int32_t chance;
    };
    // The expected values are written as sums so that the terms stay visible, and their divisions
    // are whole-number ones. For the human actor 35 / 2 is 17 and 17 / 20 is 0, which leaves the
    // 20 added afterwards. The last case gives 45 / 2 = 22, then 22 + 20 - 20 - 10 - 20 + 50 = 42.
    // The result is not held within 0 to 100: the landless case ends at -65 and the vassal at
    // 1024.
    const std::vector<Case> cases = {
        {"all terms", [](SAllianceChanceFacts&) {}, 30 + 5 + 20 - 10 - 20},
        {"relation -101", [](SAllianceChanceFacts& f) { f.value = -101; }, 0},
        {"relation -100 alone",
         [](SAllianceChanceFacts& f) {
             f = SAllianceChanceFacts();
             f.value = -100;
             f.sameReligionGroup = f.neighbours = true;
         },
         18},
        {"another religion group", [](SAllianceChanceFacts& f) { f.sameReligion = f.sameReligionGroup = false; }, 30 - 20 + 20 - 10 - 20},
        {"a landless recipient divides by one", [](SAllianceChanceFacts& f) { f.recipientProvinces = 0; }, 30 + 5 + 20 - 100 - 20},
        {"a vassal of the actor", [](SAllianceChanceFacts& f) { f.vassal = true; }, 25 + 999},
        {"a computer-run actor, no neighbour, another continent",
         [](SAllianceChanceFacts& f) {
             f.neighbours = false;
             f.actorHasAI = true;
             f.commonNeighbour = true;
         },
         0},
        {"a human actor, no neighbour, another continent, no common neighbour",
         [](SAllianceChanceFacts& f) {
             f.neighbours = false;
             f.distance = CFixedPoint();
             f.recipientAllies = 0;
         },
         (30 + 5) / 2 / 20 + 20},
        {"married, at war, a casus belli, two common threats",
         [](SAllianceChanceFacts& f) {
             f.married = f.actorAtWar = f.casusBelli = true;
             f.commonThreats = 2;
         },
         (30 + 5 + 10) / 2 + 20 - 20 - 10 - 20 + 50},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy of the base facts, so no change carries over to the
        // next one.
        SAllianceChanceFacts facts = good;
        c.change(facts);
        EXPECT_EQ(CAllianceAction::ComputeChance(facts), c.chance) << c.what;
    }
    // From the game: CCC owns nothing, and the chance is still a number.
    Country(3).RemoveOwnedProvince(4);
    // If the country still held land, the check below would pass without touching the division by
    // a province count of zero.
    ASSERT_TRUE(Country(3).GetOwnedProvinces().empty());
    const CAllianceAction offer = Make<CAllianceAction>(1, 3);
    EXPECT_LT(offer.GetAcceptanceChance(), 100);
}

TEST_F(DiplomaticActionKinds, TheMarriageChanceStaysWithinOneAndNinetyNine) {
    SMarriageChanceFacts good;
    good.smallerActor = good.sameCultureGroup = good.sameReligion = good.neighbours = true;
    good.distance = CFixedPoint(100);
    good.actorMarriages = 1;
    good.recipientMarriages = 2;
    // The sum is 87, well inside the limits, so this check sees the terms themselves and not a
    // cut-off value.
    EXPECT_EQ(CRoyalMarriageAction::ComputeChance(good), 50 + 10 + 10 + 20 + 5 + 5 - 10 - 3);
    SMarriageChanceFacts best = good;
    // Relation 200 drives the sum past the upper limit, where it is cut to 99. A marriage is thus
    // not promised as certain even in the best circumstances.
    best.value = 200;
    EXPECT_EQ(CRoyalMarriageAction::ComputeChance(best), 99);
    SMarriageChanceFacts worst = good;
    worst.value = -200;
    // Every unfavourable change at once pushes the sum under the lower limit, and 1 remains
    // instead of 0 or a negative number.
    worst.casusBelli = worst.actorAtWar = true;
    worst.smallerActor = worst.sameCultureGroup = false;
    EXPECT_EQ(CRoyalMarriageAction::ComputeChance(worst), 1);
    SMarriageChanceFacts emperor = good;
    // One flag on top of the 87 of the base facts gives 97, so it is worth 10 and still stays
    // under the limit of 99.
    emperor.emperorWithinEmpire = true;
    EXPECT_EQ(CRoyalMarriageAction::ComputeChance(emperor), 97);
}

// A caller weighing many countries finds the costly facts (distances, allies, threats, trade
// efficiencies) only where the best case could matter: the best case must never promise less than the
// whole chance, and completing it must give that chance exactly.
TEST_F(DiplomaticActionKinds, TheBestCaseOfAChanceIsNeverBelowTheWholeChance) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The trade efficiency of the last case is no relation, so RemoveAllRelations does not take it
    // away. It is set back after the loop, and a case added behind it would run with it. Raw 500
    // is 0.500.
    const std::vector<Case> cases = {
        {"no relation", [] {}},
        {"allies on both sides", [&] {
             AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(3));
             AddRelation(KEYWORD_ALLIANCE, Tag(2), Tag(3));
         }},
        {"an ally that is a vassal", [&] {
             AddRelation(KEYWORD_ALLIANCE, Tag(2), Tag(3));
             AddRelation(KEYWORD_VASSAL, Tag(2), Tag(3));
         }},
        {"a better trader", [&] { Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint::FromRaw(500)); }},
    };
    // These two flags keep the test from passing emptily. If the best case simply equalled the
    // whole chance everywhere, each comparison would hold while the costly facts were not
    // exercised at all.
    bool lowered = false;
    bool countedAbove = false;
    const auto check = [&](const auto& action, auto facts, const std::string& what) {
        using Action = std::remove_cvref_t<decltype(action)>;
        // A failed ASSERT leaves only this lambda, so the remaining pairs and kinds are still
        // checked.
        ASSERT_TRUE(action.GetBestCaseChanceFacts(facts)) << what;
        const int32_t best = Action::ComputeChance(facts);
        // The completion works on a copy, because the alliance part below needs the facts as the
        // best case left them.
        auto completed = facts;
        action.CompleteChanceFacts(completed);
        const int32_t whole = Action::ComputeChance(completed);
        // Completing the facts by hand has to agree with the action's own one-step answer,
        // otherwise a caller that takes the shortcut would decide differently.
        EXPECT_EQ(whole, action.GetAcceptanceChance()) << what;
        EXPECT_GE(best, whole) << what;
        lowered = lowered || best > whole;
        // An alliance completed in its parts: the chance after each never rises and never falls below
        // the whole, which the last part gives.
        if constexpr (std::is_same_v<Action, CAllianceAction>) {
            int32_t before = best;
            // The parts run in this order, with the distance last, and each works on the facts the
            // former one left. A caller can stop after any part as soon as the chance is too low
            // for its purpose.
            for (const auto part : {&CAllianceAction::CountChanceAllies, &CAllianceAction::CountChanceThreats}) {
                (action.*part)(facts);
                const int32_t counted = Action::ComputeChance(facts);
                EXPECT_GE(before, counted) << what;
                EXPECT_GE(counted, whole) << what;
                before = counted;
            }
            action.MeasureChanceDistance(facts);
            EXPECT_EQ(whole, Action::ComputeChance(facts)) << what;
            // Here before holds the chance with allies and threats counted but no distance yet.
            // Being above the whole shows that the distance did lower the chance of this pair.
            countedAbove = countedAbove || before > whole;
        }
    };
    for (const Case& c : cases) {
        RemoveAllRelations();
        c.prepare();
        CheckEachChanceOfEveryPair(c.what, check);
    }
    EXPECT_TRUE(lowered);
    // (Some pair lies apart: the fixture's capitals are not all in one place.)
    EXPECT_TRUE(countedAbove);
    Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, CFixedPoint());
    // Without both countries there are no facts to complete.
    SAllianceChanceFacts facts;
    // The recipient tag is empty, so the function reports failure instead of filling the facts.
    EXPECT_FALSE(CAllianceAction(Tag(1), CCountryTag(), Today()).GetBestCaseChanceFacts(facts));
}

// The best case must hold where the costly facts take their fallbacks: a country without a capital (the
// distance of no route), a recipient that owns nothing (one province divides the distance), a vassal.
TEST_F(DiplomaticActionKinds, TheBestCaseHoldsWithoutACapitalOrLand) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        // Each case takes its change back itself, since capitals and owned provinces are not
        // relations and would otherwise reach the next case. The values put back are those of
        // SetUp.
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"the first without a capital", [&] { Country(1).SetCapitalId(0); }, [&] { Country(1).SetCapitalId(1); }},
        {"the second without a capital", [&] { Country(2).SetCapitalId(0); }, [&] { Country(2).SetCapitalId(3); }},
        {"the third owning nothing", [&] { Country(3).RemoveOwnedProvince(4); }, [&] { Country(3).AddOwnedProvince(4); }},
        {"the second a vassal of the first", [&] { AddRelation(KEYWORD_VASSAL, Tag(1), Tag(2)); }, [&] { RemoveAllRelations(); }},
    };
    // Here the best case is compared with the action's own chance only. The completion in parts is
    // left to the test above.
    const auto check = [&](const auto& action, auto facts, const std::string& what) {
        using Action = std::remove_cvref_t<decltype(action)>;
        ASSERT_TRUE(action.GetBestCaseChanceFacts(facts)) << what;
        const int32_t best = Action::ComputeChance(facts);
        EXPECT_GE(best, action.GetAcceptanceChance()) << what;
    };
    for (const Case& c : cases) {
        c.prepare();
        CheckEachChanceOfEveryPair(c.what, check);
        c.undo();
    }
}

TEST_F(DiplomaticActionKinds, AlliancesMarriagesAndInsultsChangeRelationsWithTheirMessages) {
    struct Case {
        const char* what;
        // May be empty, which is why it is tested before the call: calling an empty std::function
        // throws.
        std::function<void()> prepare;
        // The cases hold different action types, so each wraps its ByRole call in a function and
        // the table can keep them side by side.
        std::function<Roles()> run;
        // In the order of ByRole: the actor, the recipient, the onlooker, and nobody, whose list
        // is empty in every row.
        Roles messages;
        int32_t value;     // AAA toward BBB afterwards
        int32_t prestige;  // AAA's afterwards
        int32_t allies;    // AAA's allies afterwards
        int32_t marriages; // AAA's royal marriages afterwards
    };
    // Values are in thousandths, so 15'000 is +15.000 and -80'000 is -80.000. In the two rows
    // whose cancel or break carries an answer, nothing may happen: no message, no cost, and the
    // alliance or marriage still counts 1.
    const std::vector<Case> cases = {
        {"alliance accepted", nullptr,
         [&] { return ByRole(Make<CAllianceAction>(1, 2, true, 2)); },
         {{"MILALLACCEPT"}, {"MILALLWEACCEPT"}, {"MILLALLINVACCEPTOTHER"}, {}}, 15'000, 10, 1, 0},
        {"alliance declined", nullptr,
         [&] { return ByRole(Make<CAllianceAction>(1, 2, true, 1)); },
         {{"MILALLREJECT"}, {"MILALLWEREJECT"}, {"MILLALLJOINREJECTOTHER"}, {}}, -5'000, 0, 0, 0},
        {"alliance cancelled", [&] { AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2)); },
         [&] { return ByRole(Make<CAllianceAction>(1, 2, false)); },
         {{"MILALLWEBAN"}, {"MILALLBAN"}, {"MILALLBANOTHER"}, {}}, -80'000, -10, 0, 0},
        {"marriage accepted", nullptr,
         [&] { return ByRole(Make<CRoyalMarriageAction>(1, 2, true, 2)); },
         {{"ROYMARACCEPT"}, {"ROYMARWEACCEPT"}, {"ROYMARACCEPTOTHER"}, {}}, 25'000, 10, 0, 1},
        {"marriage declined", nullptr,
         [&] { return ByRole(Make<CRoyalMarriageAction>(1, 2, true, 1)); },
         {{"ROYMARREJECT"}, {"ROYMARWEREJECT"}, {"ROYMARREJECTOTHER"}, {}}, -10'000, -50, 0, 0},
        {"marriage broken", [&] { AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2)); },
         [&] { return ByRole(Make<CRoyalMarriageAction>(1, 2, false)); },
         {{"STABDROP", "ROYMARWEBREAK"}, {"ROYMAROTHERBREAKUS"}, {"ROYMAROTHERBREAK"}, {}}, -30'000, -10, 0, 0},
        {"alliance cancel answered", [&] { AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2)); },
         [&] { return ByRole(Make<CAllianceAction>(1, 2, false, 2)); }, {{}, {}, {}, {}}, 0, 0, 1, 0},
        {"marriage break answered", [&] { AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2)); },
         [&] { return ByRole(Make<CRoyalMarriageAction>(1, 2, false, 1)); }, {{}, {}, {}, {}}, 0, 0, 0, 1},
        {"insult", nullptr, [&] { return ByRole(Make<CInsultAction>(1, 2)); },
         {{"WEINSU"}, {"INSUTOUS"}, {"INSUOTHER"}, {}}, -50'000, -10, 0, 0},
    };
    for (const Case& c : cases) {
        // Prepare holds a reference to the current case, which is valid only within this turn of
        // the loop.
        Prepare = [&] {
            if (c.prepare) c.prepare();
        };
        EXPECT_EQ(c.run(), c.messages) << c.what;
        // The state after the last run, where nobody played.
        EXPECT_EQ(Value(1, 2), c.value) << c.what;
        // Both countries' records about each other have to move together, so one expected value
        // serves for the two directions.
        EXPECT_EQ(Value(2, 1), c.value) << c.what;
        EXPECT_EQ(Prestige(Country(1)), c.prestige) << c.what;
        EXPECT_EQ(Country(1).GetNumAllies(), c.allies) << c.what;
        // An alliance counts for both sides alike, whoever proposed or cancelled it.
        EXPECT_EQ(Country(2).GetNumAllies(), c.allies) << c.what;
        EXPECT_EQ(Country(1).GetNumRoyalMarriages(), c.marriages) << c.what;
    }
    // The stored function still refers to a case that is gone, so it is replaced before anything
    // could call it.
    Prepare = [] {};
}

TEST_F(DiplomaticActionKinds, TheOutcomesCarryTheNamesAndTheirLasting) {
    // The recipient's message of an accepted marriage names the two the other way round.
    PlayAs(2);
    Make<CRoyalMarriageAction>(1, 2, true, 2).Execute();
    const CMessage* wed = Find("ROYMARWEACCEPT");
    ASSERT_NE(wed, nullptr);
    // The action runs from AAA to BBB, yet the message BBB's player reads has BBB as ACTOR and AAA
    // as RECIPIENT.
    EXPECT_EQ(wed->GetParameter("ACTOR"), Tag(2).GetName());
    EXPECT_EQ(wed->GetParameter("RECIPIENT"), Tag(1).GetName());
    EXPECT_EQ(wed->GetParameter("MESSENGER"), Text("MESSAGE_HEAD_CHAN"));
    // The recipient's message goes to the actor's capital, the actor's to the recipient's.
    EXPECT_EQ(wed->GetProvinceId(), 1);
    PlayAs(1);
    // This breaks the marriage that the accepted action above created, so the two steps cannot
    // change places.
    Make<CRoyalMarriageAction>(1, 2, false).Execute();
    const CMessage* broken = Find("ROYMARWEBREAK");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetParameter("ACTOR"), Tag(1).GetName());
    // Province 3 is BBB's capital, the recipient's side, as AAA's player reads this message.
    EXPECT_EQ(broken->GetProvinceId(), 3);
    // The break cost a step of stability.
    EXPECT_EQ(Stability(Country(1)), CFixedPoint(-1));
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasRoyalMarriage());

    // An insult gives the recipient a casus belli from today, for a year.
    Make<CInsultAction>(1, 2).Execute();
    // The casus belli belongs to the insulted country alone. The actor gets none in return.
    ASSERT_TRUE(Country(2).GetRelation(Tag(1)).HasCasusBelli());
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasCasusBelli());
    const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
    ASSERT_FALSE(relations.empty());
    // The new relation stands at the end of the diplomacy's list, and its first country is the one
    // that may use it.
    EXPECT_EQ(relations.back()->GetType(), KEYWORD_CASUS_BELLI);
    EXPECT_EQ(relations.back()->GetStartDate(), Today());
    EXPECT_EQ(relations.back()->GetFirst(), Tag(2));
}

TEST_F(DiplomaticActionKinds, AllianceAndMarriageRefuseWhatTheirRulesForbid) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool value;
        bool canSend;
        const char* description;
    };
    // A refused cancel keeps the description of a cancel, while a refused offer names its reason.
    // The war stands last, and EndWars after the loop takes it back.
    const std::vector<Case> cases = {
        {"an offer", nullptr, true, true, "OFFERALLIANCEDESC"},
        {"no diplomat", [&] { ReadFromText(Country(1), "diplomats = 0.900\n"); }, true, false,
         "NODIPLOMATS"},
        {"a subject", [&] { AddRelation(KEYWORD_VASSAL, Tag(3), Tag(1)); }, true, false,
         "SUBJECT"},
        {"a cancel without an alliance", nullptr, false, false, "CANCELALLIANCEDESC"},
        {"a cancel inside a personal union",
         [&] {
             AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2));
             AddRelation(KEYWORD_UNION, Tag(1), Tag(2));
         },
         false, false, "CANCELALLIANCEDESC"},
        {"a cancel", [&] { AddRelation(KEYWORD_ALLIANCE, Tag(1), Tag(2)); }, false, true,
         "CANCELALLIANCEDESC"},
        {"at war", [&] { DeclareWar(Tag(1), Tag(2)); }, true, false, "WEWAR"},
    };
    for (const Case& c : cases) {
        RemoveAllRelations();
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateWarStatus();
        // The case without a diplomat leaves 0.900 behind, which would make every later case
        // refuse for the wrong reason.
        ReadFromText(Country(1), "diplomats = 2.000\n");
        if (c.prepare) c.prepare();
        // The added relations have to be in the countries' statistics before the action is asked.
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
        const CAllianceAction action = Make<CAllianceAction>(1, 2, c.value);
        EXPECT_EQ(action.CanSend(), c.canSend) << c.what;
        EXPECT_EQ(action.GetDescription(), Text(c.description)) << c.what;
    }
    // A diplomat under way: the date it comes back.
    EndWars();
    RemoveAllRelations();
    // The date is stored as the day of return. The text below shows this very date, with no travel
    // time added.
    Country(1).GetRelation(Tag(2)).SetLastSendDiplomatDate(CZAMDate(std::string("1450.4.1")));
    const CAllianceAction offer = Make<CAllianceAction>(1, 2);
    EXPECT_FALSE(offer.CanSend());
    CLocalizedText enroute = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "ENROUTE");
    enroute.AddStringParameter("DATE", CZAMDate(std::string("1450.4.1")).GetLocalizedText());
    EXPECT_EQ(offer.GetDescription(), enroute.Format(CSettings::GetInstance().GetTextParameters()));
    // The text for a new offer stays available even though the offer cannot be sent at the moment.
    EXPECT_EQ(offer.GetNewDescription(), WithCountry("ALLIANCENEWDESC", 2));
    // The insult tests no diplomat under way of its own.
    EXPECT_TRUE(Make<CInsultAction>(1, 2).CanSend());
}

TEST_F(DiplomaticActionKinds, AnEmbargoCostsRelationsWithTheRecipientsFaith) {
    // BBB and CCC share a faith; AAA does not.
    CEmbargoAction lay = Make<CEmbargoAction>(1, 2);
    ASSERT_TRUE(lay.CanSend());
    PlayAs(1);
    lay.Execute();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"OWNTRADEREFUSAL"});
    // An embargo is one-sided: only the actor's record carries the refusal.
    EXPECT_TRUE(Country(1).GetRelation(Tag(2)).HasTradeRefusal());
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasTradeRefusal());
    // BBB loses 35.000 as the target, and CCC 10.000 for sharing its faith. AAA's record about
    // itself stays at 0 here because its own faith is another one.
    EXPECT_EQ(Value(1, 2), -35'000);
    EXPECT_EQ(Value(1, 3), -10'000);
    EXPECT_EQ(Value(1, 1), 0);
    EXPECT_EQ(Country(1).GetNumTradeRefusals(), 1);
    // With the embargo in place, the same action has nothing left to do, and only now does lifting
    // become valid.
    EXPECT_FALSE(lay.IsStillValid());
    // Lifting it.
    CEmbargoAction lift = Make<CEmbargoAction>(1, 2, false);
    ASSERT_TRUE(lift.IsStillValid());
    PlayAs(2);
    lift.Execute();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"TRADEALLOW"});
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasTradeRefusal());
    // Lifting gives back 15.000 of the 35.000, so laying and lifting an embargo leaves a lasting
    // loss of 20.000.
    EXPECT_EQ(Value(1, 2), -20'000);
    // Sharing the recipient's faith, the actor's record about itself pays too.
    Country(1).SetReligion(Religion("star"));
    Make<CEmbargoAction>(1, 2).Execute();
    EXPECT_EQ(Value(1, 1), -10'000);
    // A vassal cannot lay one on its overlord.
    AddRelation(KEYWORD_VASSAL, Tag(3), Tag(1));
    // The vassal relation names the overlord first, so CCC is the overlord here and AAA the
    // subject.
    EXPECT_FALSE(Make<CEmbargoAction>(1, 3).IsStillValid());
    EXPECT_EQ(Make<CEmbargoAction>(1, 3).GetDescription(), Text("EMBARGOSUBJECT"));
}

// Laying or lifting an embargo reaches the actor's count of trade refusals at once, and the modifier
// that the count scales with the next day's recount of changed relations, as a game loaded then would
// count and build them.
TEST_F(DiplomaticActionKinds, AnEmbargoLaidOrLiftedReachesTheCountAndTheModifierItScales) {
    // The definition is given here so that the expected number is known: one refusal times -0.100
    // is -100 in raw thousandths.
    CStaticModifierDatabase::GetInstance().Read(*database_test::ReaderOver(
        "static_modifiers.txt", "trade_refusal = { global_tax_modifier = -0.100 }\n"));
    GetCurrentGameState().SetGameStarted(true);
    const auto tax = [this] { return Country(1).GetModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(); };
    Country(1).RecalculateModifier();
    // The tax is compared with its value before the embargo, so other sources of the modifier do
    // not disturb the check.
    const int32_t before = tax();
    struct Case { bool laid; int32_t refusals; int32_t tax; };
    // The second turn lifts what the first one laid, so their order matters. The tax goes from
    // before to before - 100 and back.
    for (const Case c : {Case{true, 1, before - 100}, Case{false, 0, before}}) {
        Make<CEmbargoAction>(1, 2, c.laid).Execute();
        // The count is read before the recount and the modifier after it, since the first changes
        // at once and the second only with the recount.
        EXPECT_EQ(Country(1).GetNumTradeRefusals(), c.refusals) << (c.laid ? "laid" : "lifted");
        GetCurrentGameState().RecountChangedRelations();
        EXPECT_EQ(tax(), c.tax) << (c.laid ? "laid" : "lifted");
    }
}

TEST_F(DiplomaticActionKinds, TradeAgreementsAndOpenMarkets) {
    STradeChanceFacts facts;
    facts.value = 40;
    facts.recipientAgreements = 1;
    facts.actorAgreements = 2;
    facts.sameReligionGroup = facts.actorTradesBetter = true;
    facts.distance = CFixedPoint(120);
    // The sum is 27. War then sets the same facts to 0 instead of subtracting from them.
    EXPECT_EQ(CTradeAgreementAction::ComputeChance(facts), 30 - 20 + 10 + 10 - 3);
    facts.atWar = true;
    EXPECT_EQ(CTradeAgreementAction::ComputeChance(facts), 0);
    // The chance is held between 1 and 99, as the relations of -200 and 200 show.
    EXPECT_EQ(CMarkedOpenedAction::ComputeChance(-200, false), 1);
    EXPECT_EQ(CMarkedOpenedAction::ComputeChance(200, false), 99);
    EXPECT_EQ(CMarkedOpenedAction::ComputeChance(0, true), 75);

    EXPECT_EQ(ByRole(Make<CTradeAgreementAction>(1, 2, true, 2)),
              (Roles{{"ACTRAWITHUS"}, {"WETRADEAG"}, {"OTHERTRADEAG"}, {}}));
    EXPECT_TRUE(Country(1).GetRelation(Tag(2)).HasTradeAgreement());
    EXPECT_EQ(Value(1, 2), 20'000);
    EXPECT_EQ(Prestige(Country(1)), 10);
    EXPECT_EQ(ByRole(Make<CTradeAgreementAction>(1, 2, true, 1)), (Roles{{"DETRAWITHUS"}, {"WEDETRA"}, {"DETRAWITHOTHER"}, {}}));
    // A cancel needs an agreement to end, and ByRole removes all relations before each role, so it
    // is added again every time.
    Prepare = [&] { AddRelation(KEYWORD_TRADE_AGREEMENT, Tag(1), Tag(2)); };
    EXPECT_EQ(ByRole(Make<CTradeAgreementAction>(1, 2, false)), (Roles{{"WEBRKTRADE"}, {"BRKTRADEUS"}, {"BRKTRADEOTH"}, {}}));
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasTradeAgreement());
    Prepare = [] {};
    // The recipient's answer to an old cancel, once the two have agreed again, changes nothing.
    AddRelation(KEYWORD_TRADE_AGREEMENT, Tag(1), Tag(2));
    for (const int32_t answer : {1, 2}) {
        ReadFromText(Country(1), "prestige = 0.000\n");
        const CTradeAgreementAction stale = Make<CTradeAgreementAction>(1, 2, false, answer);
        // The agreement exists, so this old cancel still counts as valid. Validity alone does not
        // stop it; the execution has to ignore an answered cancel.
        ASSERT_TRUE(stale.IsStillValid()) << answer;
        CMessageHandler::GetInstance().ClearPostedMessages();
        // The execution runs on a copy, as the action itself is const.
        CTradeAgreementAction(stale).Execute();
        EXPECT_TRUE(Country(1).GetRelation(Tag(2)).HasTradeAgreement()) << answer;
        EXPECT_EQ(Prestige(Country(1)), 0) << answer;
        EXPECT_TRUE(TakeMessageTypes().empty()) << answer;
    }
    RemoveAllRelations();

    // An open market: the relation, and the actor's player alone hears of it.
    EXPECT_EQ(ByRole(Make<CMarkedOpenedAction>(1, 2, true, 2)), (Roles{{"MARKETOPENEDACCEPT"}, {}, {}, {}}));
    // The market is recorded in BBB's relation to AAA, the recipient's side.
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).HasOpenMarket());
    EXPECT_FALSE(Make<CMarkedOpenedAction>(1, 2).IsStillValid());
    EXPECT_EQ(ByRole(Make<CMarkedOpenedAction>(1, 2, true, 1)), (Roles{{"MARKETOPENEDREJECT"}, {}, {}, {}}));

    // The map is recoloured only once the game has started.
    CInGameIdler idler;
    GetCurrentGameState().SetIdler(&idler);
    Make<CMarkedOpenedAction>(1, 3, true, 1).Execute();
    // No refresh is asked of the idler although it is set, because the game has not started.
    EXPECT_EQ(Refreshes(idler), SRefreshes());
    GetCurrentGameState().SetGameStarted(true);
    // Even a declined request refreshes the map mode once the game runs.
    Make<CMarkedOpenedAction>(1, 3, true, 1).Execute();
    EXPECT_EQ(Refreshes(idler), (SRefreshes{CZAMIdler::REFRESH_MAP_MODE, {}}));
}

TEST_F(DiplomaticActionKinds, GuaranteesAndWarningsStandTwentyYears) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int32_t actor;
        bool canSend;
        const char* guarantee;
        const char* warning;
    };
    // Every case sets up the guarantee and the warning alike, so the two actions must agree on
    // whether they can be sent and differ only in their texts. A relation in the opposite
    // direction blocks the sending too.
    const std::vector<Case> cases = {
        {"nothing between them", nullptr, 1, true, "GUARANTDESC", "WARNDESC"},
        {"the guarantor",
         [&] {
             AddRelation(KEYWORD_GUARANTEE, Tag(1), Tag(2));
             AddRelation(KEYWORD_WARNING, Tag(1), Tag(2));
         },
         1, false, "HASGUARANT", "HASWARN"},
        {"the guaranteed",
         [&] {
             AddRelation(KEYWORD_GUARANTEE, Tag(2), Tag(1));
             AddRelation(KEYWORD_WARNING, Tag(2), Tag(1));
         },
         1, false, "THEYGUARANT", "THEYWARN"},
        {"0.900 diplomats", [&] { ReadFromText(Country(1), "diplomats = 0.900\n"); }, 1, false,
         "NODIPLOMATS", "NODIPLOMATS"},
        {"at war", [&] { DeclareWar(Tag(1), Tag(2)); }, 1, false, "WEWAR", "WEWAR"},
    };
    for (const Case& c : cases) {
        RemoveAllRelations();
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateWarStatus();
        ReadFromText(Country(1), "diplomats = 2.000\n");
        if (c.prepare) c.prepare();
        const CGuaranteeAction guarantee = Make<CGuaranteeAction>(c.actor, 2);
        const CSendWarningAction warning = Make<CSendWarningAction>(c.actor, 2);
        EXPECT_EQ(guarantee.CanSend(), c.canSend) << c.what;
        EXPECT_EQ(warning.CanSend(), c.canSend) << c.what;
        EXPECT_EQ(guarantee.GetDescription(), Text(c.guarantee)) << c.what;
        EXPECT_EQ(warning.GetDescription(), Text(c.warning)) << c.what;
    }
    // The last case left a war, which would spoil the runs by role below.
    EndWars();
    EXPECT_EQ(ByRole(Make<CGuaranteeAction>(1, 2)), (Roles{{"WEGUARAT"}, {"GUARATOUS"}, {"GUARATOOTHER"}, {}}));
    EXPECT_EQ(ByRole(Make<CSendWarningAction>(1, 2)), (Roles{{"WEWARN"}, {"WARNTOUS"}, {"WARNTOOTHER"}, {}}));

    // Sent on a day long past, the guarantee starts on that day and runs out after 7300 days.
    RemoveAllRelations();
    const CZAMDate sent(std::string("1430.3.4"));
    // The third argument is the day of sending, which the guarantee takes as its start instead of
    // today.
    CGuaranteeAction(Tag(1), Tag(2), sent).Execute();
    const CGuarantee* held = Country(2).GetRelation(Tag(1)).GetGuarantee();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetStartDate(), sent);
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).IsGuaranteedBy());
    // Twenty years of 365 days make 7300 days, so the last day falls on the same date. The
    // guarantee still holds on that day and is gone on the next.
    SetToday("1450.3.4");  // 7300 days after
    Country(2).GetRelation(Tag(1)).CheckExpiredRelations();
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).IsGuaranteedBy());
    SetToday("1450.3.5");
    Country(2).GetRelation(Tag(1)).CheckExpiredRelations();
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).IsGuaranteedBy());
    // The check ran on BBB's record, but AAA's side has to lose the guarantee as well.
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).IsGuaranteeing());
}

TEST_F(DiplomaticActionKinds, TheGiftCostsBySizeAndSkill) {
    struct Case {
        int32_t actorCities, recipientCities, dip, cost;
    };
    // The cost does not fall below 6.600, also with no cities or with negative numbers. Two
    // thousand million cities lie close to the limit of int32_t, where even doubling them would
    // overflow.
    for (const Case& c : {Case{24, 12, 5, 30'000}, Case{1, 40, 9, 6'600}, Case{0, 0, 0, 6'600}, Case{30, 100, 8, 60'000},
                          Case{12, 12, 0, 20'000}, Case{-5, 2'000'000'000, -7, 6'600}}) {
        EXPECT_EQ(CSendGiftAction::ComputeGiftCost(c.actorCities, c.recipientCities, c.dip).GetRaw(), c.cost)
            << c.actorCities << " " << c.recipientCities << " " << c.dip;
    }
    EXPECT_EQ(CSendGiftAction::ComputeGain(10, 5, 1).GetRaw(), 12'000);
    // A first argument of 0 makes the whole gain 0, whatever the other two are.
    EXPECT_EQ(CSendGiftAction::ComputeGain(0, 9, 2).GetRaw(), 0);
}

TEST_F(DiplomaticActionKinds, AGiftPaysTheRecipientForADrawnGain) {
    CRandomState keep;
    // With 24 and 12 cities and a DIP of 5 the gift costs 30.000, the first row of the cost test.
    // A treasury of 29.000 is therefore too little and exactly 30.000 is enough.
    Country(1).SetNumCities(24);
    Country(2).SetNumCities(12);
    Country(1).SetMonarch(std::make_unique<CMonarch>());
    Country(2).SetMonarch(std::make_unique<CMonarch>());
    Country(1).GetMonarch().SetDIP(5);
    Country(2).GetMonarch().SetDIP(5);
    ReadFromText(Country(1), "treasury = 29.000\n");
    // One gift object serves the whole test. It looks at the treasury each time it is asked, so
    // its answers change without building it anew.
    CSendGiftAction gift = Make<CSendGiftAction>(1, 2);
    EXPECT_FALSE(gift.CanSend());
    EXPECT_EQ(gift.GetDescription(), Text("SENDGIFTNOCASH"));
    ReadFromText(Country(1), "treasury = 30.000\n");
    EXPECT_TRUE(gift.CanSend());
    EXPECT_EQ(gift.GetDescription(), Text("SENDGIFTDESC"));
    CLocalizedText title = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "SENDGIFTTITLE");
    title.AddStringParameter("COST", "30.0");
    EXPECT_EQ(gift.GetTitle(), title.Format(CSettings::GetInstance().GetTextParameters()));

    // The draws 10 (mod 25) and then 1 (mod 3); then a first draw of 0.
    const auto startAt = [](int first, int second) {
        CRandom sequence;
        sequence.SetSeed(77);
        for (int32_t count = 0; count < 100'000; ++count) {
            // Looking ahead is done on a copy, so that the search moves on by one draw at a time
            // and skips no place.
            CRandom next = sequence;
            if (next.Next() % 25 == first && next.Next() % 3 == second) return StartRandomAt(77, count);
            sequence.Next();
        }
        FAIL() << "no such draws";
    };
    struct Case {
        int first, second;
        int32_t gain;
        const char* change;
    };
    // The relation is not reset between the two gifts, so the expected value adds up: 12'000 after
    // the first and still 12'000 after the second.
    int32_t expected = 0;
    for (const Case& c : {Case{10, 1, 12'000, "12.00"}, Case{0, 2, 0, "0.00"}}) {
        startAt(c.first, c.second);
        const int32_t before = GetRandomCallCount();
        PlayAs(1);
        ReadFromText(Country(1), "treasury = 30.000\n");
        ReadFromText(Country(2), "treasury = 0.000\n");
        gift.Execute();
        // Both numbers are drawn even when the first is 0 and the gain is settled. Drawing fewer
        // would shift every random result that follows.
        EXPECT_EQ(GetRandomCallCount(), before + 2);
        expected += c.gain;
        EXPECT_EQ(Value(1, 2), expected);
        EXPECT_EQ(Value(2, 1), expected);
        EXPECT_EQ(Treasury(Country(1)), CFixedPoint());
        EXPECT_EQ(Treasury(Country(2)), CFixedPoint(30));
        const std::vector<CMessage> posted = Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType().GetTag(), "WEGIFT");
        EXPECT_EQ(posted[0].GetParameter("VALUE"), "30.00");
        EXPECT_EQ(posted[0].GetParameter("CHANGE"), c.change);
        // The message speaks of an increase also when the change is 0.00.
        EXPECT_EQ(posted[0].GetParameter("INCDEC"), Text("INCREASED"));
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    // Two gifts of 30.000 have been entered so far. The third one below would make it 90, so the
    // ledgers are read before it.
    EXPECT_EQ(Country(1).GetLedger().GetThisMonthExpense()[16], CFixedPoint(60));
    EXPECT_EQ(Country(2).GetLedger().GetThisMonthIncome()[7], CFixedPoint(60));
    // Computed again when handed over: a poorer actor still pays and goes below 0.
    ReadFromText(Country(1), "treasury = 10.000\n");
    gift.Execute();
    // The treasury of 10.000 pays the full 30.000 and ends at -20.000; the payment is neither
    // refused nor cut down.
    EXPECT_EQ(Treasury(Country(1)), CFixedPoint(-20));
}

TEST_F(DiplomaticActionKinds, AClaimCostsStandingWithEveryPartner) {
    // A fourth country, DDD, without land.
    const CCountryTag ddd = CCountryDatabase::GetInstance().AddCountry("DDD");
    // The claim is built before any marriage exists and reads the relations whenever it is asked,
    // so the same object is refused first and allowed later.
    const CClaimThroneAction claim = Make<CClaimThroneAction>(1, 2);
    EXPECT_FALSE(claim.CanSend());
    EXPECT_EQ(claim.GetDescription(), Text("NOCLAIMMARRIAGE"));
    AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2));
    // Here AAA is the second country of the marriage, to show that a partner is found whichever
    // way round the relation was written.
    AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(3), Tag(1));
    EXPECT_TRUE(claim.CanSend());
    EXPECT_EQ(claim.GetDescription(), Text("CLAIMDESC"));
    Prepare = [&] {
        AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(1), Tag(2));
        AddRelation(KEYWORD_ROYAL_MARRIAGE, Tag(3), Tag(1));
        AddRelation(KEYWORD_ROYAL_MARRIAGE, ddd, Tag(1));
        // ByRole sets back only the relations among the first three countries. Without this line
        // DDD's value would fall by 25 in each of the four runs.
        Country(1).GetRelation(ddd).SetValue(CFixedPoint());
    };
    EXPECT_EQ(ByRole(claim), (Roles{{"WECLAIM"}, {"CLAIMTOUS"}, {"CLAIMTOOTH"}, {}}));
    // The stored function refers to this test's locals, and the runs that needed it are over.
    Prepare = [] {};
    // The last run's outcome.
    EXPECT_EQ(Value(1, 2), -25'000);
    EXPECT_EQ(Value(1, 3), -25'000);
    EXPECT_EQ(Value(3, 1), -25'000);
    EXPECT_EQ(Country(1).GetRelation(ddd).GetValue(), CFixedPoint(-25));
    EXPECT_EQ(ddd.GetCountry()->GetRelation(Tag(1)).GetValue(), CFixedPoint(-25));
    // Between the others nothing changed.
    EXPECT_EQ(Value(2, 3), 0);
    // The claimant gains the casus belli, unlike with an insult, where the insulted side gets it.
    EXPECT_TRUE(Country(1).GetRelation(Tag(2)).HasCasusBelli());
    CFixedPoint badboy;
    Country(1).GetBadboy(badboy);
    EXPECT_EQ(badboy, CFixedPoint(1));
    EXPECT_EQ(Prestige(Country(1)), 20);
}

TEST_F(DiplomaticActionKinds, MilitaryAccessAskedOfferedAndGivenUp) {
    struct Case {
        bool atWar;
        int32_t value, actorProvinces, recipientProvinces, chance;
    };
    // Between countries of one province the chance follows the relation plus 50: 200 gives 250 and
    // -49 gives 1, with no cap at 100. At -50 that part is 0, and 30 provinces against 10 bring
    // 35, while 30 against 15 bring nothing. War makes it 0 whatever the relation.
    for (const Case& c : {Case{false, 200, 1, 1, 250}, Case{false, -50, 30, 10, 35}, Case{false, -50, 30, 15, 0},
                          Case{false, -49, 1, 1, 1}, Case{true, 200, 1, 1, 0}}) {
        EXPECT_EQ(CMilitaryAccessAction::ComputeChance(c.atWar, c.value, c.actorProvinces, c.recipientProvinces), c.chance)
            << c.value << " " << c.recipientProvinces;
    }
    EXPECT_EQ(COfferMilitaryAccessAction::ComputeChance(false, -200), 0);
    EXPECT_EQ(COfferMilitaryAccessAction::ComputeChance(false, 200), 100);
    EXPECT_EQ(COfferMilitaryAccessAction::ComputeChance(true, 200), 0);

    // Granted, the actor's units may enter.
    ASSERT_FALSE(Country(1).HasAccessToCountry(Tag(2)));
    EXPECT_EQ(ByRole(Make<CMilitaryAccessAction>(1, 2, true, 2)), (Roles{{"ACCMILUS"}, {"WEACCMIL"}, {"ACCMILOTHER"}, {}}));
    // Asking opens the recipient's land to the actor, and only in this direction.
    EXPECT_TRUE(Country(1).HasAccessToCountry(Tag(2)));
    EXPECT_FALSE(Country(2).HasAccessToCountry(Tag(1)));
    EXPECT_EQ(Value(1, 2), 10'000);

    // Declining an ask costs nothing between two computer players, 10 when a person plays one.
    struct Decline {
        bool human;
        int32_t ask, offer;
    };
    for (const Decline& d : {Decline{false, 0, -10'000}, Decline{true, -10'000, -10'000}}) {
        // BBB, the one who declines, is switched between computer and person. Declining an offer
        // costs 10.000 either way; only the ask makes a difference.
        GetCurrentGameState().SetController(Tag(2), d.human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        Country(1).GetRelation(Tag(2)).SetValue(CFixedPoint());
        Make<CMilitaryAccessAction>(1, 2, true, 1).Execute();
        EXPECT_EQ(Value(1, 2), d.ask) << d.human;
        // Set back between the two actions, so that the cost of the declined ask does not show up
        // in the offer's result.
        Country(1).GetRelation(Tag(2)).SetValue(CFixedPoint());
        Make<COfferMilitaryAccessAction>(1, 2, true, 1).Execute();
        EXPECT_EQ(Value(1, 2), d.offer) << d.human;
    }
    // The revocation further down costs nothing only between two computer players, so BBB has to
    // be run by the computer again.
    GetCurrentGameState().SetController(Tag(2), CONTROLLER_COMPUTER);

    // Giving up is refused while a unit of the actor stands in the recipient's land.
    Country(1).GetRelation(Tag(2)).SetMilitaryAccess(true);
    // Access is set both ways, so that the checks below can tell a cancel that clears one record
    // from one that clears both.
    Country(2).GetRelation(Tag(1)).SetMilitaryAccess(true);
    // The country takes over the unit and hands back a reference, which must not be used once the
    // unit is removed.
    CUnit& army = Country(1).AddUnit(std::make_unique<CArmy>());
    // Province 3 belongs to BBB, the recipient, and province 1, used below, to AAA.
    army.SetLocation(&Province(3));
    const CMilitaryAccessAction giveUp = Make<CMilitaryAccessAction>(1, 2, false);
    EXPECT_FALSE(giveUp.CanSend());
    EXPECT_EQ(giveUp.GetDescription(), Text("CANCELMILACCDESC_NOPES_TROOPS"));
    army.SetLocation(&Province(1));
    EXPECT_TRUE(giveUp.CanSend());
    EXPECT_EQ(giveUp.GetDescription(), Text("CANCELMILACCDESC"));
    Country(1).RemoveUnit(army);
    // Giving up clears the actor's record alone; revoking an offer clears both.
    Country(1).GetRelation(Tag(2)).SetValue(CFixedPoint());
    CMilitaryAccessAction(giveUp).Execute();
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasMilitaryAccess());
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).HasMilitaryAccess());
    EXPECT_EQ(Value(1, 2), -20'000);
    // Giving up took this record away, so it is set again for the revocation to have both records
    // to clear.
    Country(1).GetRelation(Tag(2)).SetMilitaryAccess(true);
    Country(1).GetRelation(Tag(2)).SetValue(CFixedPoint());
    Make<COfferMilitaryAccessAction>(1, 2, false).Execute();
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasMilitaryAccess());
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasMilitaryAccess());
    // Between two computer players the revocation costs nothing.
    EXPECT_EQ(Value(1, 2), 0);
    EXPECT_EQ(ByRole(Make<COfferMilitaryAccessAction>(1, 2, true, 2)),
              (Roles{{"OFFACCMILUS"}, {"WEOFFACCMIL"}, {"OFFACCMILOTHER"}, {}}));
    // An accepted offer runs opposite to an ask: the recipient BBB gets access to AAA's land, and
    // AAA gains none.
    EXPECT_TRUE(Country(2).GetRelation(Tag(1)).HasMilitaryAccess());
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasMilitaryAccess());
}

}  // namespace
