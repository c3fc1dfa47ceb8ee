// The country identity effects in the sample world: policy sliders, capital, technology investment,
// cultures, religion with its annex step and heretic draw, flags, names no definition has, advisors
// leaving (by type or at random from the scope's generator) and the change of tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/culture.h"
#include "definitions/flags.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "effectworld.h"
#include "event/countryidentityeffect.h"
#include "history/countrychanges.h"
#include "history/provincehistory.h"
#include "logrecorder.h"

namespace {

// Runs event effects written as script text against the sample world and checks what they leave
// behind: the country's or province's state, the changes in its history, the error log and the
// posted messages. A test sets a starting state by hand, runs a text for a country tag and
// optionally a province, then compares. Definitions are compared by address, so a match means the
// very same religion or culture object. The world carries over from one step to the next, so tests
// put altered values back before the next case starts.
class CountryIdentityEffects : public effect_test::TEffectWorld<trigger_test::CLandlessCountryWorld> {
protected:
    // The changes of the class recorded in the history at today's date.
    template <class TChange>
    static int32_t Recorded(const CHistoryEntry& history) {
        // Looks at the direct entries of the history and not at entries nested deeper. A change
        // counts when it is a TChange or derived from it, the comparison adding 0 or 1. All runs
        // of a test share one date, so earlier cases are counted too; a test that loops takes the
        // count before the run and checks the difference.
        int32_t count = 0;
        for (const auto& entry : history.GetEntries()) {
            if (entry->GetDate() != GetCurrentGameState().GetCurrentDate()) continue;
            for (const auto& change : entry->GetEntries()) count += dynamic_cast<const TChange*>(change.get()) != nullptr;
        }
        return count;
    }
    // The number of entries, dated or not, in the history and below it.
    static int32_t EntryCount(const CHistoryEntry& history) {
        // The history passed in is not counted itself. Two entries of which one holds three
        // changes give (1 + 3) + 1 = 5.
        int32_t count = 0;
        for (const auto& entry : history.GetEntries()) count += 1 + EntryCount(*entry);
        return count;
    }
    // The name must be one the sample world defines, since the result is dereferenced at once. The
    // reference is to the database's own object, which is what makes comparing addresses
    // meaningful.
    static const CReligion& Religion(const char* name) {
        return *CReligionDatabase::GetInstance().FindReligion(name);
    }
    static const CCulture& Culture(const char* name) { return *CCultureDatabase::GetInstance().FindCulture(name); }
};

// A country's advisors replaced for a test by new ones of the given types, named "A", "B", ...; the
// old ones come back afterwards.
class CAdvisorsOf {
public:
    // The old advisors are collected first and removed in a second loop, so the list is not
    // altered while it is walked. Nodes marked as removed can still be linked in the list and are
    // passed over.
    CAdvisorsOf(CCountry& country, const std::vector<const char*>& types) : m_country(country) {
        for (auto* node = country.GetAdvisors().GetHead(); node; node = node->next)
            if (!node->removed) m_former.push_back(node->value);
        for (CAdvisor* advisor : m_former) country.RemoveAdvisor(*advisor);
        for (const char* type : types) {
            auto advisor = std::make_unique<CAdvisor>();
            // The size is read before the new advisor is stored, so the first becomes "A" and the
            // third "C". A name thus tells the position in the types given.
            advisor->SetAdvisorName(std::string(1, static_cast<char>('A' + m_made.size())));
            advisor->SetAdvisorType(*CAdvisorTypeDatabase::GetInstance().FindAdvisorType(type));
            country.AddAdvisor(*advisor);
            // Moving the pointer leaves the advisor at the same address, so what the country was
            // handed stays valid.
            m_made.push_back(std::move(advisor));
        }
    }
    // Takes out all the advisors made here, also those an effect has already removed, while m_made
    // still keeps them alive; they are freed after this body. The messages are cleared last, so
    // what was posted meanwhile does not reach a later check.
    ~CAdvisorsOf() {
        for (const auto& advisor : m_made) m_country.RemoveAdvisor(*advisor);
        for (CAdvisor* advisor : m_former) m_country.AddAdvisor(*advisor);
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    // The names of the country's advisors in list order.
    std::string Names() const {
        // One letter for each advisor still present, so a single string shows both who left and
        // that the others kept their order: "ACD" means that "B" is gone.
        std::string names;
        for (auto* node = m_country.GetAdvisors().GetHead(); node; node = node->next)
            if (!node->removed) names += node->value->GetAdvisorName();
        return names;
    }

private:
    CCountry& m_country;
    // Borrowed pointers, kept in list order so that the destructor adds them back in that order.
    std::vector<CAdvisor*> m_former;
    // Owns the test's advisors, which must live on after an effect has taken them from the
    // country.
    std::vector<std::unique_ptr<CAdvisor>> m_made;
};

}  // namespace

TEST_F(CountryIdentityEffects, APolicySliderMovesWithinItsEndsAndRecordsEachMove) {
    CCountry& country = Country("VAL");
    const int32_t slider = CPolicyDatabase::GetInstance().FindPolicy("crown_authority")->GetIndex();
    struct Case {
        int32_t start;
        const char* effect;
        int32_t position;
        int32_t recorded;
    };
    // The effect's number is added to the position and the sum held between -5 and 5: -4 - 3 = -7
    // ends at -5, and 0 + 12 ends at 5. A jump over several steps is one recorded change.
    for (const Case& c : std::initializer_list<Case>{{-4, "crown_authority = -3", -5, 1},
                                                     {0, "crown_authority = 12", 5, 1},
                                                     // Held at its end: no move, nothing recorded.
                                                     {5, "crown_authority = 1", 5, 0}}) {
        country.SetPolicy(slider, c.start, false);
        // Taken after the start position is set, so that the difference below belongs to the
        // effect alone.
        const int32_t before = Recorded<CPolicyChange>(country.GetHistory());
        Run(c.effect, "VAL");
        EXPECT_EQ(country.GetPolicy(slider)->GetPosition(), c.position) << c.effect;
        EXPECT_EQ(Recorded<CPolicyChange>(country.GetHistory()) - before, c.recorded) << c.effect;
    }
    country.SetPolicy(slider, 0, false);
}

TEST_F(CountryIdentityEffects, TheCapitalIsSetAndRecordedAndAnIdBeyondTheMapGivesNone) {
    CCountry& country = Country("VAL");
    const int32_t capital = country.GetCapitalId();
    // Zero and an id the map does not have end alike: the capital becomes 0, and that is recorded
    // as a change.
    for (const char* effect : {"capital = 0", "capital = 999"}) {
        // The second case would otherwise start from the 0 the first one left.
        country.SetCapital(capital, false);
        const int32_t before = Recorded<CCountryCapitalChange>(country.GetHistory());
        Run(effect, "VAL");
        EXPECT_EQ(country.GetCapitalId(), 0) << effect;
        EXPECT_EQ(Recorded<CCountryCapitalChange>(country.GetHistory()) - before, 1) << effect;
    }
    Run("capital = 2", "VAL");
    EXPECT_EQ(country.GetCapitalId(), 2);
    country.SetCapital(capital, false);
}

TEST_F(CountryIdentityEffects, AnInvestmentReachesOneLevelAtMostAndKeepsTheRest) {
    CTechnologyStatus& status = Country("VAL").GetTechnologyStatus();
    const CTechnologyTable& table = *CTechnologyDatabase::GetInstance().FindTable("land_tech");
    // An investment already there would spoil the remainder worked out below.
    status.SetInvestment(table, CFixedPoint());
    const int32_t level = status.GetTableEntry(table);
    // Raw values are thousandths. The cost is read before the run, because it is the price of the
    // level about to be gained.
    const int64_t cost = status.GetCost(table).GetRaw();
    ASSERT_GT(cost, 0);
    // Whole ducats covering three times the cost.
    const int64_t ducats = (3 * cost + 999) / 1000;
    // The sum was rounded up to whole ducats: a raw cost of 2500 gives (7500 + 999) / 1000 = 8.
    Run("land_tech = " + std::to_string(ducats), "VAL");
    EXPECT_EQ(status.GetTableEntry(table), level + 1);
    // In the same example 8000 - 2500 = 5500 stays invested. That is more than twice the price
    // just paid, yet the level has risen by one.
    EXPECT_EQ(status.GetInvestment(table).GetRaw(), ducats * 1000 - cost);
    status.SetLevel(table, level, false);
    status.SetInvestment(table, CFixedPoint());
}

TEST_F(CountryIdentityEffects, AcceptedCulturesAreAddedTwiceAndRemovedOnceWithHistory) {
    CCountry& country = Country("VAL");
    const CCulture& karvani = Culture("karvani");
    // Fetches the list anew at each call and counts by address, so it follows the effects run in
    // between.
    const auto count = [&] {
        const auto& accepted = country.GetAcceptedCultures();
        return std::count(accepted.begin(), accepted.end(), &karvani);
    };
    const int32_t entries = EntryCount(country.GetHistory());
    Run("add_accepted_culture = karvani add_accepted_culture = karvani", "VAL");
    EXPECT_EQ(count(), 2);
    Run("remove_accepted_culture = karvani", "VAL");
    EXPECT_EQ(count(), 1);
    // Two were added and one was removed before, so the first removal here takes the last one and
    // the second finds none.
    Run("remove_accepted_culture = karvani remove_accepted_culture = karvani", "VAL");
    EXPECT_EQ(count(), 0);
    // Each of the five recorded, the removal of a culture no longer held too.
    EXPECT_EQ(Recorded<CCountryAddCultureChange>(country.GetHistory()), 2);
    // One removal from the earlier run and two from the last. No count was taken beforehand, so
    // this relies on the history holding no such change of today when the test starts.
    EXPECT_EQ(Recorded<CCountryRemCultureChange>(country.GetHistory()), 3);
    EXPECT_GT(EntryCount(country.GetHistory()), entries);
}

TEST_F(CountryIdentityEffects, ReligionChangesTheStateOrTheProvinceAlone) {
    CCountry& valdoria = Country("VAL");
    // With no province in the scope the country's religion changes, and province 2 keeps its own.
    Run("religion = moon_faith", "VAL");
    EXPECT_EQ(&valdoria.GetReligion(), &Religion("moon_faith"));
    EXPECT_EQ(&Province(2).GetReligion(), &Religion("solar"));
    EXPECT_EQ(Recorded<CCountryReligionChange>(valdoria.GetHistory()), 1);
    valdoria.SetReligion(Religion("solar"), false);

    // The third argument puts a province in the scope; the same text now changes that province and
    // leaves the country alone.
    Run("religion = moon_faith", "VAL", 2);
    EXPECT_EQ(&Province(2).GetReligion(), &Religion("moon_faith"));
    EXPECT_EQ(&valdoria.GetReligion(), &Religion("solar"));
    EXPECT_EQ(Recorded<CProvinceReligionChange>(Province(2).GetHistory()), 1);
    Province(2).SetReligion(Religion("solar"), false);

    // Okhar's old faith annexes: the province first takes its owner's primary culture.
    CProvince& okhar = Province(21);
    ASSERT_TRUE(okhar.GetReligion().HasAnnex());
    // Gives the province a known culture to start from, as the check below expects the effect to
    // replace it with the primary culture of OKH.
    okhar.SetCulture(Culture("karvani"), false);
    Run("religion = solar", "OKH", 21);
    EXPECT_EQ(&okhar.GetReligion(), &Religion("solar"));
    EXPECT_EQ(&okhar.GetCulture(), &Country("OKH").GetPrimaryCulture());
    EXPECT_EQ(Recorded<CProvinceCultureChange>(okhar.GetHistory()), 1);
    okhar.SetReligion(Religion("steppe_spirits"), false);
}

TEST_F(CountryIdentityEffects, AHereticDrawsOnlyAnotherEnabledReligionOfTheGroup) {
    struct Case {
        int32_t province;
        const char* before;
        bool enableReformed;
        const char* after;
    };
    for (const Case& c : std::initializer_list<Case>{
             // A group of one: the religion stays, and the change is recorded all the same.
             {16, "moon_faith", false, "moon_faith"},
             // The only other religion of the group is not enabled yet: the draw ends, the religion stays.
             {1, "solar", false, "solar"},
             {1, "solar", true, "reformed_solar"},
         }) {
        CProvince& province = Province(c.province);
        ASSERT_EQ(&province.GetReligion(), &Religion(c.before));
        // Enabling lasts for the rest of the test, so the case that needs it must come last; the
        // check on the next line would fail for a disabled case placed after it.
        if (c.enableReformed) Run("enable_religion = reformed_solar", "VAL");
        EXPECT_EQ(Religion("reformed_solar").IsEnabled(), c.enableReformed);
        const int32_t before = Recorded<CProvinceReligionChange>(province.GetHistory());
        Run("religion = heretic", province.GetOwner().GetCode().c_str(), c.province);
        EXPECT_EQ(&province.GetReligion(), &Religion(c.after)) << c.province;
        EXPECT_EQ(Recorded<CProvinceReligionChange>(province.GetHistory()) - before, 1) << c.province;
        // Province 1 appears in two cases, and each asserts that it starts with its "before"
        // religion.
        province.SetReligion(Religion(c.before), false);
    }
    // Without a province there is nothing to be heretic in.
    const int32_t entries = EntryCount(Country("VAL").GetHistory());
    // Unlike the cases above, where a draw without result is still recorded, this leaves the
    // history as it was.
    Run("religion = heretic", "VAL");
    EXPECT_EQ(&Country("VAL").GetReligion(), &Religion("solar"));
    EXPECT_EQ(EntryCount(Country("VAL").GetHistory()), entries);
}

TEST_F(CountryIdentityEffects, FlagsAreSetToOneAndClearedToZero) {
    CCountry& country = Country("VAL");
    // Clearing a flag that was not set creates it with the value 0, so Find returns an entry and
    // not null.
    Run("clr_country_flag = never_set_before", "VAL");
    const CFlag* cleared = country.GetFlags().Find("never_set_before");
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared->value, 0);
    Run("set_country_flag = raised set_province_flag = marked", "VAL", 3);
    EXPECT_TRUE(country.GetFlags().HasFlag("raised"));
    EXPECT_TRUE(Province(3).GetFlags().HasFlag("marked"));
    Run("clr_province_flag = marked", "VAL", 3);
    EXPECT_FALSE(Province(3).GetFlags().HasFlag("marked"));
    EXPECT_EQ(Describe("set_country_flag = raised clr_province_flag = marked", CEventScope(Tag("VAL"), 3)), "");
}

TEST_F(CountryIdentityEffects, ANameNoDefinitionHasIsLoggedOnceAndChangesAndSaysNothing) {
    struct Case {
        const char* effect;
        size_t logged;
    };
    CCountry& country = Country("VAL");
    for (const Case& c : std::initializer_list<Case>{{"religion = nosuch", 1},
                                                     {"enable_religion = nosuch", 1},
                                                     {"add_idea = nosuch", 1},
                                                     {"remove_idea = nosuch", 1},
                                                     {"government = nosuch", 1},
                                                     {"technology_group = nosuch", 1},
                                                     {"primary_culture = nosuch", 1},
                                                     {"add_accepted_culture = nosuch", 1},
                                                     {"remove_accepted_culture = nosuch", 1},
                                                     {"primary_culture = this", 0},
                                                     {"add_accepted_culture = this", 0},
                                                     {"remove_accepted_culture = this", 0}}) {
        // Both histories are added up, because the effects run once for the country alone and once
        // with province 1 in the scope, and a change could land in either.
        const int32_t entries = EntryCount(country.GetHistory()) + EntryCount(Province(1).GetHistory());
        const CReligion* religion = &country.GetReligion();
        const CCulture* culture = &country.GetPrimaryCulture();
        const size_t accepted = country.GetAcceptedCultures().size();
        // The recorder must exist before the text is read: the unknown name is reported during
        // reading, before anything runs.
        CLogRecorder log;
        std::unique_ptr<CEffect> effect = Effect(c.effect);
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.logged) << c.effect;
        for (const CEventScope& scope : {CEventScope(Tag("VAL")), CEventScope(Tag("VAL"), 1)}) {
            // The elements of the list are const, while running an effect needs a scope it may
            // change.
            CEventScope running = scope;
            effect->Execute(running);
            EXPECT_EQ(effect->GetDescription(running), "") << c.effect;
        }
        // Still the count from reading: two executions and two descriptions have added no line.
        // The "this" cases log nothing at any point.
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.logged) << c.effect;
        EXPECT_EQ(EntryCount(country.GetHistory()) + EntryCount(Province(1).GetHistory()), entries) << c.effect;
        EXPECT_EQ(&country.GetReligion(), religion) << c.effect;
        EXPECT_EQ(&Province(1).GetReligion(), &Religion("solar")) << c.effect;
        EXPECT_EQ(&country.GetPrimaryCulture(), culture) << c.effect;
        EXPECT_EQ(country.GetAcceptedCultures().size(), accepted) << c.effect;
    }
}

TEST_F(CountryIdentityEffects, ARandomAdvisorIsDrawnFromTheScopesGenerator) {
    // The picks below rest on this first number of a fresh scope's generator. If it changes, this
    // stops the test before the names are compared.
    ASSERT_EQ(CEventScope().GetRandom().Next(), 172);
    {
        // 172 mod 3 picks the second.
        CAdvisorsOf advisors(Country("VAL"), {"trader", "statesman", "trader"});
        // 172 = 57 * 3 + 1, so index 1 is drawn, which is "B".
        Run("remove_advisor = random", "VAL");
        EXPECT_EQ(advisors.Names(), "AC");
    }
    {
        // A word that is no advisor type picks at random too; the description names the advisor the
        // effect then removes when the generator starts again.
        CAdvisorsOf advisors(Country("VAL"), {"trader", "statesman", "theologian", "trader", "diplomat"});
        std::unique_ptr<CEffect> effect = Effect("remove_advisor = nobody");
        CEventScope scope(Tag("VAL"));
        const std::string description = effect->GetDescription(scope);
        // Describing the effect has already drawn a number. Without the restart the execution
        // would draw the next one and could remove somebody else.
        scope.ResetRandom();
        effect->Execute(scope);
        const std::string left = advisors.Names();
        ASSERT_EQ(left.size(), 4u);
        std::string removed;
        // The one letter missing from the remaining names is the advisor who was removed.
        for (const char name : std::string("ABCDE"))
            if (left.find(name) == std::string::npos) removed = std::string(1, name);
        EXPECT_NE(description.find(removed), std::string::npos) << description;
    }
}

TEST_F(CountryIdentityEffects, AnAdvisorOfATypeLeavesAndIsAnnouncedWhereTheCapitalIsKnown) {
    CCountry& valdoria = Country("VAL");
    // By letter: A statesman, B trader, C trader, D statesman. The first of the wanted type in
    // list order leaves, so the runs below take B, then C, then A.
    CAdvisorsOf advisors(valdoria, {"statesman", "trader", "trader", "statesman"});
    // The landless country has discovered nothing.
    GetCurrentGameState().SetPlayerTag(Tag("ZZZ"));
    ASSERT_FALSE(valdoria.GetCapitalProvince()->IsDiscoveredBy(Tag("ZZZ")));
    // The advisor leaves whether or not the player knows the capital; what depends on that
    // knowledge is the message.
    Run("remove_advisor = trader", "VAL");
    EXPECT_EQ(advisors.Names(), "ACD");
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>());
    // No advisor of the type: nothing happens, nothing is said.
    Run("remove_advisor = theologian", "VAL");
    EXPECT_EQ(advisors.Names(), "ACD");
    EXPECT_EQ(Describe("remove_advisor = theologian", CEventScope(Tag("VAL"))), "");
    GetCurrentGameState().SetPlayerTag(Tag("KAR"));
    // The player now knows the capital of another country, which brings the message for others;
    // further down the player is VAL itself and gets the country's own.
    valdoria.GetCapitalProvince()->Discover(Tag("KAR"), GetCurrentGameState().GetCurrentDate(), false, false);
    Run("remove_advisor = trader", "VAL");
    EXPECT_EQ(advisors.Names(), "AD");
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"ADVISOR_DEATH_OTHER"});
    GetCurrentGameState().SetPlayerTag(Tag("VAL"));
    valdoria.GetCapitalProvince()->Discover(Tag("VAL"), GetCurrentGameState().GetCurrentDate(), false, false);
    Run("remove_advisor = statesman", "VAL");
    EXPECT_EQ(advisors.Names(), "D");
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"ADVISOR_DEATH"});
}

TEST_F(CountryIdentityEffects, AChangeOfTagToItselfOrToNoCountryChangesNothing) {
    GetCurrentGameState().SetPlayerTag(Tag("KAR"));
    const CCountry* valdoria = &Country("VAL");
    struct Case {
        const char* effect;
        const char* logged;
    };
    // XYZ belongs to no country and shows up as "---" in the log, while VAL names the country
    // itself. Both are refused with one error line.
    for (const Case& c : std::initializer_list<Case>{{"change_tag = XYZ", "No change of tag from VAL to ---\n"},
                                                     {"change_tag = VAL", "No change of tag from VAL to VAL\n"}}) {
        const int32_t entries = EntryCount(Country("VAL").GetHistory());
        CLogRecorder log;
        Run(c.effect, "VAL");
        EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{c.logged}) << c.effect;
        EXPECT_EQ(&Country("VAL"), valdoria) << c.effect;
        EXPECT_EQ(EntryCount(Country("VAL").GetHistory()), entries) << c.effect;
        EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>()) << c.effect;
    }
    // A tag without land takes over the country; the landless one takes the old tag. (The game state
    // learns of the country added to the database.)
    GetCurrentGameState().SetupCountries();
    // The address is taken before the swap, to tell afterwards which object answers to which tag.
    const CCountry* landless = &Country("ZZZ");
    // The country objects stay where they are and exchange tags: the one that was VAL is now found
    // under ZZZ, and the landless one under VAL.
    Run("change_tag = ZZZ", "VAL");
    EXPECT_EQ(&Country("ZZZ"), valdoria);
    EXPECT_EQ(&Country("VAL"), landless);
    // The scope names ZZZ because the original country carries that tag now. Running the change
    // the other way gives it back its old tag.
    Run("change_tag = VAL", "ZZZ");
    EXPECT_EQ(&Country("VAL"), valdoria);
}
