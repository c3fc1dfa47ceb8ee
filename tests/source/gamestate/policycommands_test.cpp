// The policy commands: their wire forms; an idea replaced at a cost of stability and revolts, an empty
// slot filled for nothing; the sliders and the date of the next change; the stability a government
// change costs by its conversion value; royal marriages that end with a republic; and the commands
// that name a slot, a slider list or a government the country does not have.
#include "gamestate/policycommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "politicsworld.h"

using command_test::ReadBack;
using command_test::RunIfValid;

namespace {

using PolicyCommands = CPoliticsWorld;

// The getter fills a date passed to it; returning it by value lets the tests compare its text in
// one expression.
CZAMDate NextPolicyChange(const CCountry& country) {
    CZAMDate date;
    country.GetNextPolicyChange(date);
    return date;
}

// A command that comes back as the wrong class fails at the null check after its dynamic_cast,
// before any member is read through the pointer.
TEST_F(PolicyCommands, EveryClassReadsBackFromItsWireForm) {
    // Slot 2 is the last of AAA's three and differs from the default slot -1, so a slot lost on
    // the way would show.
    auto idea = ReadBack(CChangeIdea(Tag(1), &Idea("zeal"), 2));
    auto* readIdea = dynamic_cast<CChangeIdea*>(idea.get());
    ASSERT_NE(readIdea, nullptr);
    EXPECT_EQ(readIdea->GetCountryTag(), Tag(1));
    // Comparing addresses is enough: the idea comes back by its name as the same database entry,
    // not as an equal copy.
    EXPECT_EQ(readIdea->GetIdea(), &Idea("zeal"));
    EXPECT_EQ(readIdea->GetSlot(), 2);

    // Two different values, one of them negative, show that sign and order survive.
    auto policies = ReadBack(CChangePolicies(Tag(2), {-5, 3}));
    auto* readPolicies = dynamic_cast<CChangePolicies*>(policies.get());
    ASSERT_NE(readPolicies, nullptr);
    EXPECT_EQ(readPolicies->GetValues(), (std::vector<int32_t>{-5, 3}));

    auto government = ReadBack(CChangeFoG(Tag(3), &Government("republic")));
    auto* readGovernment = dynamic_cast<CChangeFoG*>(government.get());
    ASSERT_NE(readGovernment, nullptr);
    EXPECT_EQ(readGovernment->GetGovernment(), &Government("republic"));

    // Without a list, idea or government nothing of it is written, and the command reads back empty.
    for (const auto& command : std::initializer_list<std::shared_ptr<CCommand>>{
             std::make_shared<CChangePolicies>(Tag(1), std::vector<int32_t>{}),
             std::make_shared<CChangeIdea>(Tag(1), nullptr, 0), std::make_shared<CChangeFoG>(Tag(1), nullptr)}) {
        const std::string text = definitions_test::WriteMembers(*command);
        EXPECT_EQ(text.find("data"), std::string::npos) << text;
        EXPECT_EQ(text.find("idea"), std::string::npos) << text;
        EXPECT_EQ(text.find("government"), std::string::npos) << text;
        // Even a command with nothing but its country to tell must come back as an object, not as
        // null.
        EXPECT_NE(ReadBack(*command), nullptr);
    }
}

// The strength is the whole part of 3 minus the stability before the change: 1.500 gives 1.500 and
// so 1, -0.001 gives 3.001 and so 3.
TEST_F(PolicyCommands, ReplacingAnIdeaCostsThreeStabilityAndRollsRevoltsByTheStabilityBefore) {
    struct Case {
        int32_t stability;  // raw, before
        int32_t strength;
        int32_t after;
    };
    // Raw values are thousandths. The cost is 3.000 and the result stops at -3.000: 2.999 falls to
    // -0.001, while -0.001 would reach -3.001 and is held at -3.000.
    for (const Case& c : std::initializer_list<Case>{
             {3'000, 0, 0}, {1'500, 1, -1'500}, {-3'000, 6, -3'000}, {2'999, 0, -1}, {-1, 3, -3'000}}) {
        EXPECT_EQ(CChangeIdea::RevoltStrength(CFixedPoint::FromRaw(c.stability)), c.strength) << c.stability;
        // The case before left guilds in slot 0. The slot must hold zeal again, as filling an
        // empty slot or naming the idea already there would not test a replacement.
        Country(1).SetIdea(CNullIdea::GetInstance(), 0, false);
        Country(1).SetIdea(Idea("zeal"), 0, false);
        SetStability(1, c.stability);
        CChangeIdea command(Tag(1), &Idea("guilds"), 0);
        ASSERT_TRUE(RunIfValid(command)) << c.stability;
        EXPECT_EQ(Stability(Country(1)).GetRaw(), c.after) << c.stability;
        EXPECT_EQ(Country(1).GetIdeas()[0], &Idea("guilds"));
    }
}

TEST_F(PolicyCommands, FillingAnEmptySlotCostsNothingAndTellsWhoseIdeaItIs) {
    // From 2.000 a wrongly charged replacement would end at -1.000, well above the lower limit, so
    // the cost could not go unseen.
    SetStability(1, 2'000);
    PlayAsHuman(1);
    CChangeIdea command(Tag(1), &Idea("zeal"), 1);
    ASSERT_TRUE(RunIfValid(command));
    EXPECT_EQ(Stability(Country(1)).GetRaw(), 2'000);
    EXPECT_EQ(Country(1).GetIdeas()[1], &Idea("zeal"));
    const auto posted = Posted();
    // SetStability cleared the messages its own change may have posted, so the one counted here
    // comes from the command.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "NEWIDEAWE");
    EXPECT_EQ(posted[0].GetParameter("IDEA"), Idea("zeal").GetLocalizedName());
    // The country's own values come first; its name closes the list.
    ASSERT_FALSE(posted[0].GetParameters().empty());
    EXPECT_EQ(posted[0].GetParameters().back().key, "COUNTRY");
    EXPECT_EQ(posted[0].GetParameters().back().value, Tag(1).GetName());
    EXPECT_FALSE(posted[0].GetParameter("MESSENGER").empty());
    // Its owner is the command: a copy that lives as long as the message.
    const auto* owner = dynamic_cast<const CChangeIdea*>(static_cast<const CCommand*>(posted[0].GetObject()));
    ASSERT_NE(owner, nullptr);
    // The local command dies with the test, so the message must not point to it. The next two
    // checks show that the copy took the idea and slot along.
    EXPECT_NE(owner, &command);
    EXPECT_EQ(owner->GetIdea(), &Idea("zeal"));
    EXPECT_EQ(owner->GetSlot(), 1);
    EXPECT_TRUE(posted[0].RunCallback());
    // Another country's idea: the OTHER message while the map is known.
    CMessageHandler::GetInstance().ClearPostedMessages();
    CChangeIdea other(Tag(2), &Idea("zeal"), 0);
    ASSERT_TRUE(RunIfValid(other));
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"NEWIDEAOTHER"}));
}

TEST_F(PolicyCommands, AnIdeaCommandNeedsARealCountryIdeaAndSlot) {
    struct Case {
        const char* what;
        CCountryTag country;
        const CIdea* idea;
        int32_t slot;
        bool valid;
    };
    const int32_t slots = static_cast<int32_t>(Country(1).GetIdeas().size());
    // The cases below rest on three slots: slots - 1 is 2, the highest valid index, and slots is
    // 3, the first one beyond.
    ASSERT_EQ(slots, 3);
    // Guilds sits in slot 1 so that the last case can ask for it in slot 0; the other cases don't
    // name it.
    Country(1).SetIdea(Idea("guilds"), 1, false);
    for (const Case& c : std::initializer_list<Case>{
             {"the last slot", Tag(1), &Idea("zeal"), slots - 1, true},
             {"one past the slots", Tag(1), &Idea("zeal"), slots, false},
             {"the default slot", Tag(1), &Idea("zeal"), -1, false},
             {"a slot far off", Tag(1), &Idea("zeal"), INT_MAX, false},
             {"the null idea", Tag(1), &CNullIdea::GetInstance(), 0, false},
             {"no idea (an unknown name)", Tag(1), nullptr, 0, false},
             {"the null country", CCountryTag(), &Idea("zeal"), 0, false},
             {"an idea held in another slot", Tag(1), &Idea("guilds"), 0, false},
         }) {
        // The command is asked but not run, so no case changes the country for the next one.
        CChangeIdea command(c.country, c.idea, c.slot);
        EXPECT_EQ(command.IsValid(), c.valid) << c.what;
    }
    // An unknown name reads as no idea.
    CChangeIdea read;
    definitions_test::ReadFromText(read, "country = \"AAA\"\nvalue = 0\nidea = \"nonsense\"\n");
    EXPECT_EQ(read.GetIdea(), nullptr);
    EXPECT_FALSE(RunIfValid(read));
}

TEST_F(PolicyCommands, SlidersMoveOncePerAllowedDateAndCostAPersonOneStep) {
    SetStability(1, 2'000);
    SetStability(2, 2'000);
    PlayAsHuman(1);
    // 9 lies beyond the slider's end and is held at 5; -2 is in range and is taken as it stands.
    CChangePolicies human(Tag(1), {9, -2});
    ASSERT_TRUE(RunIfValid(human));
    EXPECT_EQ(Country(1).GetPolicy(0)->GetPosition(), 5);
    EXPECT_EQ(Country(1).GetPolicy(1)->GetPosition(), -2);
    // Two sliders moved, yet the price is one step for the whole command: 2.000 to 1.000.
    EXPECT_EQ(Stability(Country(1)).GetRaw(), 1'000);
    // adm_efficiency 0.600: the next change is allowed at once.
    EXPECT_EQ(NextPolicyChange(Country(1)).ToString(), "1450.3.4");
    // The wait is the whole part of adm_efficiency in years, here 0, so the next date is today and
    // the same command is valid again.
    EXPECT_TRUE(RunIfValid(human));

    CChangePolicies computer(Tag(2), {1, 1});
    ASSERT_TRUE(RunIfValid(computer));
    // BBB is run by the computer and moves its sliders without paying.
    EXPECT_EQ(Stability(Country(2)).GetRaw(), 2'000);
    Country(2).SetGovernment(Government("tyranny"));  // 1.999: one whole year
    // The earlier change was made under the monarchy and left no wait, so this one still passes;
    // it then sets the date by the tyranny's 1.999, cut to 1.
    ASSERT_TRUE(RunIfValid(computer));
    EXPECT_EQ(NextPolicyChange(Country(2)).ToString(), "1451.3.4");
    // Today is still 1450.3.4, a year short of the date just set.
    EXPECT_FALSE(RunIfValid(computer));
    SetToday("1451.3.4");
    // The date itself already counts as allowed; the country need not wait for the day after.
    EXPECT_TRUE(computer.IsValid());

    // One value per slider, no more and no fewer.
    for (const std::vector<int32_t>& values :
         {std::vector<int32_t>{}, std::vector<int32_t>{1}, std::vector<int32_t>{1, 2, 3}}) {
        CChangePolicies wrong(Tag(3), values);
        EXPECT_FALSE(RunIfValid(wrong)) << values.size();
    }
    // Two of the refused lists begin with 1, so a slider still at 0 shows that nothing was applied
    // before the refusal.
    EXPECT_EQ(Country(3).GetPolicy(0)->GetPosition(), 0);
}

// For a person the loss is twice the conversion value, cut to whole steps and at least one. The
// next policy date follows the new government's adm_efficiency: the republic's 2.000 gives 1452,
// the monarchy's 0.600 leaves it at today.
TEST_F(PolicyCommands, AGovernmentCostsStabilityByItsConversionValue) {
    struct Case {
        const char* from;
        const char* to;
        bool human;
        int32_t lost;  // raw
        const char* next;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"monarchy", "republic", true, 1'000, "1452.3.4"},      // 0.750: 1.500, one step
             {"monarchy", "tyranny", true, 2'000, "1451.3.4"},       // 1.000: two steps
             {"monarchy", "oligarchy", true, 1'000, "1451.3.4"},     // 0.400: below one, one step
             {"republic", "oligarchy", true, 5'000, "1451.3.4"},     // 2.600: 5.200, five steps
             {"monarchy", "tyranny", false, 1'000, "1451.3.4"},      // a computer: always one
             {"oligarchy", "monarchy", true, 1'000, "1450.3.4"},     // not listed: 0, one step
         }) {
        // The controller is set anew in each case because the fifth hands the country to the
        // computer and the sixth gives it back to a person.
        GetCurrentGameState().SetController(Tag(1), c.human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        Country(1).SetGovernment(Government(c.from));
        // Starting at 3.000 leaves room for the largest loss: five steps end at -2.000, above the
        // limit of -3.000 that would cut the difference short.
        SetStability(1, 3'000);
        CChangeFoG command(Tag(1), &Government(c.to));
        ASSERT_TRUE(RunIfValid(command)) << c.from << " to " << c.to;
        EXPECT_EQ(3'000 - Stability(Country(1)).GetRaw(), c.lost) << c.from << " to " << c.to;
        EXPECT_EQ(&Country(1).GetGovernment(), &Government(c.to));
        EXPECT_EQ(NextPolicyChange(Country(1)).ToString(), c.next) << c.from << " to " << c.to;
    }
}

// What counts is the step from a government without republican_name to one with it. The tyranny
// does not list the oligarchy as a conversion, yet that change runs and ends the marriages too.
TEST_F(PolicyCommands, RoyalMarriagesEndOnlyWhenAMonarchyBecomesARepublic) {
    struct Case {
        const char* from;
        const char* to;
        bool ends;
    };
    for (const Case& c : std::initializer_list<Case>{{"monarchy", "republic", true},
                                                     {"tyranny", "oligarchy", true},
                                                     {"republic", "oligarchy", false},
                                                     {"republic", "monarchy", false},
                                                     {"monarchy", "tyranny", false}}) {
        Country(1).SetGovernment(Government(c.from));
        // AAA stands first in one marriage and second in the other, so both ends of a relation are
        // tried; the third leaves AAA out.
        Relate(KEYWORD_ROYAL_MARRIAGE, 1, 2);
        Relate(KEYWORD_ROYAL_MARRIAGE, 3, 1);
        Relate(KEYWORD_ROYAL_MARRIAGE, 2, 3);
        CChangeFoG command(Tag(1), &Government(c.to));
        ASSERT_TRUE(RunIfValid(command));
        EXPECT_EQ(Country(1).GetRelation(Tag(2)).HasRoyalMarriage(), !c.ends) << c.from << " to " << c.to;
        EXPECT_EQ(Country(3).GetRelation(Tag(1)).HasRoyalMarriage(), !c.ends) << c.from << " to " << c.to;
        EXPECT_TRUE(Country(2).GetRelation(Tag(3)).HasRoyalMarriage());  // not the changing country's
        // The loop walks a copy because RemoveRelation changes the list itself. Without this
        // clearing, marriages that survived would still be there when the next case adds its own.
        for (const auto& relation : std::vector(GetCurrentGameState().GetDiplomacy().GetRelations()))
            GetCurrentGameState().GetDiplomacy().RemoveRelation(*relation);
    }
}

TEST_F(PolicyCommands, AGovernmentCommandNeedsARealCountryAndAKnownGovernment) {
    EXPECT_TRUE(CChangeFoG(Tag(1), &Government("monarchy")).IsValid());  // the current one too
    EXPECT_FALSE(CChangeFoG(Tag(1), nullptr).IsValid());
    EXPECT_FALSE(CChangeFoG(CCountryTag(), &Government("republic")).IsValid());
    CChangeFoG read;
    definitions_test::ReadFromText(read, "country = \"AAA\"\ngovernment = \"anarchy\"\n");
    EXPECT_EQ(read.GetGovernment(), nullptr);
    EXPECT_FALSE(RunIfValid(read));
    // The refused command left the monarchy from SetUp in place.
    EXPECT_EQ(&Country(1).GetGovernment(), &Government("monarchy"));
}

}  // namespace
