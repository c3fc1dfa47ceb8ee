// Advisors: salary and hiring cost, availability, death by date and by roll, generation, the death
// message, the saved block, ids and the locations read.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "advisorworld.h"
#include "definitionstestsupport.h"
#include "definitions/monarch.h"
#include "logrecorder.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {
class Advisor : public CAdvisorWorld {};

constexpr int32_t BaseSeed = 1603;
}  // namespace

TEST_F(Advisor, SalaryAndHiringCostForHumanAndComputerCountries) {
    GetCurrentGameState().SetController(Tag(1), CONTROLLER_LOCAL_HUMAN);
    struct Case { const char* arrived; const char* today; int32_t countryIndex; int32_t advisorCost; int32_t salary; int32_t hiring; };
    for (const Case& c : {Case{"1450.3.4", "1450.3.4", 1, 0, 300, 9000},  // skill 3, first day: 30 salaries
                          Case{"1425.3.4", "1450.3.4", 1, 0, 300, 3000},  // 25 years: capped at 20, 10 salaries
                          Case{"1440.1.1", "1450.3.4", 1, 0, 300, 6000},  // 10 years: 20 salaries
                          Case{"1450.3.4", "1450.3.4", 1, 500, 450, 13500},
                          Case{"1450.3.4", "1450.3.4", 2, 0, 0, 0}}) {   // the computer pays nothing
        SetToday(c.today);
        Country(c.countryIndex).GetModifier().SetValue(MODIFIER_ADVISOR_COST, CFixedPoint::FromRaw(c.advisorCost));
        const CAdvisor& advisor = MakeAdvisor(1, c.arrived, 3);
        const CCountryTag& tag = Tag(c.countryIndex);
        EXPECT_EQ(advisor.GetSalary(tag).GetRaw(), c.salary) << c.arrived << " " << c.advisorCost;
        EXPECT_EQ(advisor.GetHiringCost(tag, GetCurrentGameState().GetCurrentDate()).GetRaw(), c.hiring)
            << c.arrived << " " << c.advisorCost;
    }
}

TEST_F(Advisor, CostsOfASkillOrAdvisorCostFarOutOfRangeSaturate) {
    GetCurrentGameState().SetController(Tag(1), CONTROLLER_LOCAL_HUMAN);
    SetToday("1450.3.4");
    struct Case { int32_t skill; int32_t advisorCost; int32_t salary; int32_t hiring; };
    for (const Case& c : {Case{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                          Case{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN},
                          Case{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN}}) {
        Country(1).GetModifier().SetValue(MODIFIER_ADVISOR_COST, CFixedPoint::FromRaw(c.advisorCost));
        const CAdvisor& advisor = MakeAdvisor(1, "1450.3.4", c.skill);
        EXPECT_EQ(advisor.GetSalary(Tag(1)).GetRaw(), c.salary) << c.skill << " " << c.advisorCost;
        EXPECT_EQ(advisor.GetHiringCost(Tag(1), GetCurrentGameState().GetCurrentDate()).GetRaw(), c.hiring)
            << c.skill << " " << c.advisorCost;
    }
}

TEST_F(Advisor, AvailableToTheLocalOwnerFirstAndToEveryoneAfterAYear) {
    Own(1, 1);
    const CAdvisor& advisor = MakeAdvisor(1, "1450.3.4");
    struct Case { const char* today; int32_t countryIndex; bool recent; bool available; };
    for (const Case& c : {Case{"1450.3.4", 1, true, true}, Case{"1450.3.4", 2, true, false},
                          Case{"1451.3.3", 2, true, false}, Case{"1451.3.4", 2, false, true}}) {
        SetToday(c.today);
        EXPECT_EQ(advisor.IsRecent(), c.recent) << c.today;
        EXPECT_EQ(advisor.IsAvailableTo(Tag(c.countryIndex)), c.available) << c.today << " " << c.countryIndex;
        // A computer country hires for nothing: a hirer read on the day affords what is available then.
        ReadFromText(Country(c.countryIndex), "treasury = 0.001");
        EXPECT_EQ(advisor.CanAfford(Tag(c.countryIndex), CAdvisor::ReadHirer(Tag(c.countryIndex))), c.available)
            << c.today << " " << c.countryIndex;
    }
    // A computer country pays nothing: a treasury above 0 affords an advisor available to it.
    SetToday("1450.3.4");
    ReadFromText(Country(3), "treasury = 0.001");
    EXPECT_FALSE(advisor.CanAfford(Tag(3)));  // not available to it yet
    SetToday("1451.3.4");
    EXPECT_TRUE(advisor.CanAfford(Tag(3)));
    ReadFromText(Country(3), "treasury = 0.000");
    EXPECT_FALSE(advisor.CanAfford(Tag(3)));  // 0 is not above a cost of 0
}

TEST_F(Advisor, AHirerReadOnceAffordsEachAdvisorAsItsCountryDoes) {
    GetCurrentGameState().SetController(Tag(1), CONTROLLER_LOCAL_HUMAN);
    Own(1, 1);
    SetToday("1450.3.4");
    // Hired for 9 (arrived today, only for province 1's owner) and for 6; the computer pays nothing.
    const CAdvisor& fresh = MakeAdvisor(1, "1450.3.4", 3);
    const CAdvisor& older = MakeAdvisor(1, "1440.1.1", 3);
    struct Case { int32_t countryIndex; const char* treasury; bool fresh; bool older; };
    for (const Case& c : {Case{1, "5.000", false, false}, Case{1, "7.000", false, true}, Case{1, "9.000", false, true},
                          Case{1, "9.001", true, true}, Case{3, "0.000", false, false}, Case{3, "0.001", false, true}}) {
        ReadFromText(Country(c.countryIndex), std::string("treasury = ") + c.treasury);
        const CCountryTag& tag = Tag(c.countryIndex);
        const CAdvisor::SHirer hirer = CAdvisor::ReadHirer(tag);
        EXPECT_EQ(fresh.CanAfford(tag, hirer), c.fresh) << c.countryIndex << " " << c.treasury;
        EXPECT_EQ(older.CanAfford(tag, hirer), c.older) << c.countryIndex << " " << c.treasury;
        EXPECT_EQ(fresh.CanAfford(tag), c.fresh) << c.countryIndex << " " << c.treasury;
        EXPECT_EQ(older.CanAfford(tag), c.older) << c.countryIndex << " " << c.treasury;
    }
}

TEST_F(Advisor, HistoricalAdvisorsDieOnTheirDeathDateWithoutADraw) {
    Options().SetSetting(1, 1);
    CAdvisor& advisor = MakeAdvisor(1, "1440.1.1");
    advisor.SetDeathDate(CZAMDate(std::string("1455.6.1")));
    const int32_t calls = GetRandomCallCount();
    EXPECT_FALSE(advisor.IsDead(CZAMDate(std::string("1455.5.31"))));
    EXPECT_TRUE(advisor.IsDead(CZAMDate(std::string("1455.6.1"))));
    EXPECT_TRUE(advisor.IsDead(CZAMDate(std::string("1490.1.1"))));
    EXPECT_EQ(GetRandomCallCount(), calls);
}

TEST_F(Advisor, DeathRollsGrowWithTheYearsPastTwenty) {
    const CAdvisor& advisor = MakeAdvisor(1, "1600.1.1");
    struct Case { const char* date; int roll; bool dead; bool drawn; };
    for (const Case& c : {Case{"1619.12.31", 0, false, false},  // age -1: no draw
                          Case{"1620.6.1", 0, false, true},     // age 0: 0 x 20 < 0 never holds
                          Case{"1621.1.1", 0, true, true},      // age 1: only roll 0 kills
                          Case{"1621.1.1", 1, false, true},
                          Case{"1641.1.1", 1, true, true},      // age 21: rolls 0 and 1
                          Case{"1641.1.1", 2, false, true},
                          Case{"1641.1.1", 357, true, true}}) { // modulo 356: 357 is roll 1
        StartRandomAt(BaseSeed, FindRandomCallCount(BaseSeed, {c.roll % 356}, 356));
        SetRandomLogging(true);
        CLogRecorder log;
        EXPECT_EQ(advisor.IsDead(CZAMDate(std::string(c.date))), c.dead) << c.date << " roll " << c.roll;
        const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.date;
        if (c.drawn) {
            EXPECT_EQ(draws[0].rfind("Random called from 1 ", 0), 0u) << draws[0];
        }
        SetRandomLogging(false);
    }
}

TEST_F(Advisor, GeneratedAdvisorsHaveARealTypeSkillOneToSixAndAnOwnersName) {
    Own(2, 1);
    ReadFromText(Country(1), "monarch_names = { \"Aldo #1\" = 10 \"Berta #1\" = -10 }");
    StartRandomAt(BaseSeed, 0);
    SetRandomLogging(true);
    CLogRecorder log;
    std::vector<int32_t> skills(7, 0);
    for (int i = 0; i < 400; ++i) {
        CAdvisor advisor;
        log.Clear();
        ASSERT_TRUE(advisor.GenerateRandom(Province(2)));
        ASSERT_TRUE(advisor.GetAdvisorType().IsValid());
        ASSERT_GE(advisor.GetSkill(), 1);
        ASSERT_LE(advisor.GetSkill(), 6);
        ++skills[static_cast<size_t>(advisor.GetSkill())];
        // Women's names are drawn again: only the man's name comes out, its "#" word left out.
        EXPECT_EQ(advisor.GetAdvisorName(), "Aldo ");
        EXPECT_EQ(advisor.GetLocation(), 2);
        EXPECT_EQ(advisor.GetDate(), GetCurrentGameState().GetCurrentDate());
        // Type, then one roll per level reached and one that stops (none after skill 6), then names.
        const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
        const size_t skillDraws = 1 + static_cast<size_t>(advisor.GetSkill() == 6 ? 5 : advisor.GetSkill());
        ASSERT_GT(draws.size(), skillDraws);
        for (const std::string& draw : draws) EXPECT_EQ(draw.rfind("Random called from 2 ", 0), 0u) << draw;
    }
    // Skill 1 and 2 about a third each, then every level about half as likely as the one before.
    EXPECT_GT(skills[1], skills[3]);
    EXPECT_GT(skills[2], skills[3]);
    EXPECT_GT(skills[3], skills[4]);
    EXPECT_GT(skills[6], 0);
}

TEST_F(Advisor, WithoutARealTypeNothingIsDrawnOrMade) {
    CAdvisorTypeDatabase::Release();
    Own(2, 1);
    CLogRecorder log;
    CAdvisor advisor;
    const int32_t calls = GetRandomCallCount();
    EXPECT_FALSE(advisor.GenerateRandom(Province(2)));
    EXPECT_EQ(GetRandomCallCount(), calls);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
}

TEST_F(Advisor, TheModifierIsTheTypeTimesTheSkillUnderTheAdvisorsName) {
    CAdvisor& advisor = MakeAdvisor(1);
    advisor.SetAdvisorType(Type("soldier"));
    advisor.SetSkill(4);
    advisor.UpdateModifier();
    EXPECT_EQ(advisor.GetModifier().GetValue(MODIFIER_LAND_MORALE).GetRaw(), 200);
    EXPECT_EQ(advisor.GetModifier().GetName(), advisor.GetAdvisorName());
    EXPECT_TRUE(advisor.GetModifier().GetSources().IsEmpty());
}

// Made again only when what it is made of changed: the skill, the type, or the type's values edited in
// place; made of the same, it keeps its stamp.
TEST_F(Advisor, TheModifierFollowsItsSkillAndTypeAndKeepsItsStampOtherwise) {
    CAdvisor& advisor = MakeAdvisor(1);
    advisor.SetAdvisorType(Type("soldier"));
    advisor.SetSkill(4);
    struct Case {
        const char* change;
        std::function<void()> apply;
        int32_t moraleRaw;
    };
    const std::vector<Case> cases{
        {"first made", [] {}, 200},
        {"nothing", [] {}, 200},
        {"the skill", [&] { advisor.SetSkill(2); }, 100},
        {"the type edited in place",
         [] {
             CAdvisorTypeDatabase::GetInstance().FindAdvisorType("soldier")->SetValue(MODIFIER_LAND_MORALE,
                                                                                       CFixedPoint::FromRaw(100));
         },
         200},
        {"another type", [&] { advisor.SetAdvisorType(Type("trader")); }, 0},
        {"the type before again", [&] { advisor.SetAdvisorType(Type("soldier")); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        advisor.UpdateModifier();
        const uint64_t made = advisor.GetModifier().GetVersion();
        EXPECT_EQ(advisor.GetModifier().GetValue(MODIFIER_LAND_MORALE).GetRaw(), c.moraleRaw);
        advisor.UpdateModifier();
        EXPECT_EQ(advisor.GetModifier().GetVersion(), made);
        EXPECT_EQ(advisor.GetModifier().GetValue(MODIFIER_LAND_MORALE).GetRaw(), c.moraleRaw);
    }
}

TEST_F(Advisor, DeathMessagesGoToThePlayerForKnownCapitals) {
    GetCurrentGameState().SetPlayerTag(Tag(1));
    Own(1, 1);
    Own(3, 2);
    Country(1).SetCapitalId(1);
    Country(2).SetCapitalId(3);
    Province(1).Discover(Tag(1), GetCurrentGameState().GetCurrentDate(), false, false);
    CAdvisor& advisor = MakeAdvisor(1);
    advisor.AnnounceDeath(Tag(2));  // BBB's capital is unknown to the player
    advisor.AnnounceDeath(CCountryTag());
    CNullAdvisor::GetInstance().AnnounceDeath(Tag(1));
    EXPECT_TRUE(Posted().empty());
    advisor.AnnounceDeath(Tag(1));
    Province(3).Discover(Tag(1), GetCurrentGameState().GetCurrentDate(), false, false);
    advisor.AnnounceDeath(Tag(2));
    const std::vector<CMessage> posted = Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "ADVISOR_DEATH");
    EXPECT_EQ(posted[1].GetType().GetTag(), "ADVISOR_DEATH_OTHER");
    EXPECT_EQ(posted[1].GetParameter("ADVISORNAME"), advisor.GetAdvisorName());
    EXPECT_EQ(posted[1].GetParameter("COUNTRY"), Tag(2).GetName());
    EXPECT_EQ(posted[1].GetProvinceId(), 3);
    EXPECT_EQ(posted[1].GetObject(), &advisor);
}

TEST_F(Advisor, WritesItsKeysAndReadsThemBack) {
    CAdvisor& written = MakeAdvisor(3, "1449.7.2", 5);
    written.SetAdvisorName("Mira Oskarin");
    written.SetAdvisorType(Type("soldier"));
    std::string text = WriteMembers(written);
    EXPECT_EQ(text.find("name=\"Mira Oskarin\"\ntype=soldier\nskill=5\nlocation=3\ndate=\"1449.7.2\"\nid="), 0u) << text;
    EXPECT_EQ(text.find("death_date"), std::string::npos);
    Options().SetSetting(1, 1);
    text = WriteMembers(written);
    EXPECT_NE(text.find("death_date=\"9999.1.1\""), std::string::npos) << text;
    // Read under the same id elsewhere: the newest registration is found.
    CAdvisor read;
    ReadFromText(read, text);
    EXPECT_EQ(WriteMembers(read), text);
    EXPECT_EQ(CReferenceObject::FindById(read.GetObjectId()), &read);
    read.Unregister();
}

TEST_F(Advisor, RegistersOnlyForAnAdvisorIdAndMovesTheCounterPastIt) {
    CLogRecorder log;
    struct Case { const char* text; bool registered; int32_t counterAfter; bool logged; };
    for (const Case& c : {Case{"name = \"A\" skill = 2", false, 10, false},
                          Case{"id = { id = 12 idtype = 39 } name = \"B\"", true, 13, false},
                          Case{"id = { id = 4 idtype = 39 }", true, 10, false},
                          Case{"id = { id = 12 idtype = 37 }", false, 10, true},
                          Case{"id = { id = 0 idtype = 39 }", false, 10, true},
                          Case{"id = { id = 2147483647 idtype = 39 }", false, 10, true}}) {
        CAdvisor::SetIdCounter(10);
        log.Clear();
        CAdvisor advisor;
        ReadFromText(advisor, c.text);
        EXPECT_EQ(advisor.IsRegistered(), c.registered) << c.text;
        EXPECT_EQ(CAdvisor::GetIdCounter(), c.counterAfter) << c.text;
        EXPECT_EQ(log.Contains(LOG_ERROR, "is no advisor id"), c.logged) << c.text;
        advisor.Unregister();
    }
    // A later id that is no advisor id leaves the advisor under its first one: the saved id, the
    // registry's entry and the deletion of registered advisors all still agree.
    CAdvisor::SetIdCounter(10);
    for (const char* second : {"id = { id = 3 idtype = 37 }", "id = { id = 0 idtype = 39 }"}) {
        auto* twice = new CAdvisor;  // the registry's, as DeleteRegisteredAdvisors finds it
        ReadFromText(*twice, std::string("id = { id = 12 idtype = 39 } ") + second);
        EXPECT_EQ(twice->GetObjectId().type, CAdvisor::IdType) << second;
        EXPECT_EQ(twice->GetObjectId().id, 12u) << second;
        EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 12), twice) << second;
        DeleteRegisteredAdvisors();
        EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 12), nullptr) << second;
    }
    // The reader of a block without an advisor id gives it the next one.
    CAdvisor::SetIdCounter(20);
    WriteTestFile("advisor.txt", "advisor = { name = \"C\" id = { id = 3 idtype = 37 } }\n");
    CReader reader(new CTextLexer("advisor.txt"), "UNNAMED_SESSION");
    ASSERT_TRUE(reader.NextToken());
    CAdvisor* advisor = ReadAdvisor(reader);
    EXPECT_EQ(advisor->GetObjectId().type, CAdvisor::IdType);
    EXPECT_EQ(advisor->GetObjectId().id, 20u);
    EXPECT_EQ(CAdvisor::GetIdCounter(), 21);
}

TEST_F(Advisor, BadValuesKeepTheFieldsOrReadAsNoProvince) {
    CLogRecorder log;
    CAdvisor advisor;
    ReadFromText(advisor, "type = soldier type = nobody date = \"soon\" location = 3 skill = { 1 }\n");
    EXPECT_EQ(&advisor.GetAdvisorType(), &Type("soldier"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "unknown advisortype 'nobody' in file "));
    EXPECT_EQ(advisor.GetDate(), CZAMDate());
    EXPECT_EQ(advisor.GetLocation(), 3);
    for (const char* location : {"location = 5000", "location = -1", "location = 2147483647"}) {
        log.Clear();
        ReadFromText(advisor, location);
        EXPECT_EQ(advisor.GetLocation(), 0) << location;
        EXPECT_TRUE(log.Contains(LOG_ERROR, "read as 0")) << location;
    }
    advisor.SetDate(GetCurrentGameState().GetCurrentDate());
    EXPECT_FALSE(advisor.IsAvailableTo(Tag(1)));  // a recent advisor of province 0, which is nobody's
}

TEST_F(Advisor, TheIdCounterIsSavedUnlessAdvisorsAreHistorical) {
    CAdvisor::SetIdCounter(42);
    EXPECT_NE(WriteMembers(GetCurrentGameState()).find("advisor=42\n"), std::string::npos);
    Options().SetSetting(1, 1);
    EXPECT_EQ(WriteMembers(GetCurrentGameState()).find("advisor="), std::string::npos);
    struct Case { const char* text; int32_t counter; };
    for (const Case& c : {Case{"advisor = 17", 17}, Case{"advisor = -4", 1}, Case{"advisor = { 3 }", 1}}) {
        CAdvisor::SetIdCounter(1);  // as every game starts before it is read
        ReadFromText(GetCurrentGameState(), c.text);
        EXPECT_EQ(CAdvisor::GetIdCounter(), c.counter) << c.text;
    }
    // A saved counter below an advisor already read would hand its id out again.
    CAdvisor::SetIdCounter(1);
    ReadFromText(*new CAdvisor, "id = { id = 30 idtype = 39 }");
    ReadFromText(GetCurrentGameState(), "advisor = 5");
    EXPECT_EQ(CAdvisor::GetIdCounter(), 31);
    EXPECT_NE(MakeAdvisor(1).GetObjectId().id, 30u);
}

TEST_F(Advisor, DeletingTheRegisteredAdvisorsStartsTheCounterAgain) {
    MakeAdvisor(1);
    MakeAdvisor(2);
    // The highest id and a second advisor under it: both go (the leak check sees the older one).
    for (int copy = 0; copy < 2; ++copy) ReadFromText(*new CAdvisor, "id = { id = 2147483646 idtype = 39 }");
    EXPECT_EQ(CAdvisor::GetIdCounter(), 2147483647);
    CAdvisor kept;  // never registered: not the registry's
    CAdvisor* second = dynamic_cast<CAdvisor*>(CReferenceObject::FindById(CAdvisor::IdType, 2));
    ASSERT_NE(second, nullptr);
    DeleteRegisteredAdvisors();
    EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 1), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 2), nullptr);
    EXPECT_EQ(CAdvisor::GetIdCounter(), 1);
}

// A game's set-up spares the advisors a history change holds, and new ids go past them; at exit (no
// keeping) they go too, and a change that lets go afterwards never reads the deleted advisor.
TEST_F(Advisor, ASetUpKeepsTheAdvisorsTheHistoryPins) {
    CAdvisor& dropped = MakeAdvisor(1);
    (void)dropped;
    CAdvisor& pinned = MakeAdvisor(2);
    PinAdvisor(&pinned);
    PinAdvisor(&pinned);
    DeleteRegisteredAdvisors(true);
    EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 1), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 2), &pinned);
    EXPECT_EQ(CAdvisor::GetIdCounter(), 3);
    // Two pins: the first let go of still keeps it.
    UnpinAdvisor(&pinned);
    DeleteRegisteredAdvisors(true);
    EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 2), &pinned);
    DeleteRegisteredAdvisors();
    EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, 2), nullptr);
    EXPECT_EQ(CAdvisor::GetIdCounter(), 1);
    UnpinAdvisor(&pinned);  // the last pin, let go after the deletion
    UnpinAdvisor(nullptr);
}
