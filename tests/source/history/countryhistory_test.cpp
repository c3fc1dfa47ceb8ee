// The country history: its written form read back unchanged, the factory's fall-back on policy, idea
// and technology names and its log lines, applying and undoing rulers, leaders, cultures, ideas, the
// empire's offices and flags, and the date a ruler read from it begins his reign.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/culture.h"
#include "definitions/definitionloader.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "id/id.h"
#include "log/logstream.h"
#include "military/leader.h"
#include "persist/keywordids.h"

using database_test::ReaderOver;
using definitions_test::CLogLines;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// The fixture builds small definition databases and one country, VAL, then hands each test two
// ways to a history: one read from text by Read, standing apart from the country, or the country's
// own through GetHistory. The databases and the game state are reached through global accessors,
// so what SetUp fills has to be released again in TearDown or the next test would start with it.
class CountryHistory : public testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        CModifierDefinition::CreateDefinitions();
        // Each table gets four empty technology blocks, enough for the tests that set "naval" to 2
        // and 3.
        const std::string levels = "{ technology = { } technology = { } technology = { } technology = { } }";
        // "land" is a technology table and an idea, "crown" a policy and an idea.
        CTechnologyDatabase::GetInstance().Read(*ReaderOver(
            "technology.txt", "tables = { land = " + levels + " naval = " + levels + " }\n"
                              "groups = { western = 1.0 eastern = 0.5 }\n"));
        // "crown" is the only policy loaded, which is why a test can look it up again as
        // GetPolicy(0).
        CPolicyDatabase::GetInstance().Read(*ReaderOver("policies.txt", "crown = { global_tax_modifier = 0.010 }\n"));
        // The idea names "land" and "crown" repeat a table's and a policy's name on purpose: the
        // factory has to choose a kind from the bare key. "open_faith" and "naval" have one
        // meaning each.
        CIdeaDatabase::GetInstance().Read(*ReaderOver(
            "ideas.txt", "faith = { open_faith = { tolerance = 1.000 } land = { land_morale = 0.100 } "
                         "crown = { prestige = 0.010 } }\n"));
        CGovernmentDatabase::GetInstance().Load(*ReaderOver("governments.txt", "monarchy = { }\nrepublic = { }\n"));
        CCultureDatabase::GetInstance().Load(*ReaderOver("cultures.txt", "westfolk = { valdorian kestrish }\n"));
        CReligionDatabase::GetInstance().Load(
            *ReaderOver("religion.txt", "solarian = { solar = { color = { 1 2 3 } } moon = { color = { 3 2 1 } } }\n"));
        m_country = CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
        // Changes recorded in play are filed under the current date, so the expected texts that
        // hold 1453.5.30 depend on this line.
        GetCurrentGameState().SetCurrentDate(CZAMDate("1453.5.30"));
    }
    // Goes the opposite way to SetUp: the databases filled last are released first, and the id
    // registry, which was started before them, is shut down at the end.
    void TearDown() override {
        ReleaseDefinitionDatabases();
        ShutdownIdRegistry();
    }

    // The history belongs to the caller and is not the country's own. Tests change the country
    // from it by calling Apply, so it has to live as long as the country points at anything inside
    // it, such as a ruler.
    std::unique_ptr<CCountryHistory> Read(const std::string& text) const {
        auto history = std::make_unique<CCountryHistory>(*m_country);
        ReadFromText(*history, text);
        return history;
    }
    // The type of each undated change, in order.
    static std::vector<int32_t> Types(const CHistoryEntry& history) {
        std::vector<int32_t> types;
        // Goes one level deep only: a dated block counts as a single KEYWORD_COUNTRY and its
        // changes are not listed. To see those, pass the block itself.
        for (const auto& child : history.GetEntries()) types.push_back(child->GetType());
        return types;
    }

    // Borrowed from the country database, which the fixture fills in SetUp; never deleted here.
    CCountry* m_country = nullptr;
};

}  // namespace

// Writes the history, reads that text and writes it again, then compares the two written texts.
// The input itself is no yardstick, since the first writing normalises it: "emperor = no" comes
// out as "emperor=yes".
TEST_F(CountryHistory, TheWrittenFormReadsBackIntoTheSameHistory) {
    const auto read = Read(
        "primary_culture = valdorian\nadd_accepted_culture = kestrish\nremove_accepted_culture = kestrish\n"
        "religion = solar\ngovernment = monarchy\ntechnology_group = western\ncapital = 12\n"
        "monarch = { name = \"Aldric\" DIP = 5 ADM = 6 MIL = 7 leader = { name = \"Aldric\" death_date = 1470.1.1 } }\n"
        "leader = { name = \"Joren\" death_date = 1460.2.3 }\nunion = 7\ncrown = -2\nland = yes\nnaval = 3\n"
        "open_faith = no\nelector = yes\nemperor = no\nrevolution_target = whatever\n"
        "set_country_flag = \"a flag\"\nclr_country_flag = other\n"
        "1450.2.3 = { government = republic }\n1450.2.3 = { elector = no }\n1460.1.1 = { frobnicate = 1 }\n");
    const std::string written = WriteMembers(*read);
    // The emperor and the revolution target are "yes" whatever they were read with.
    EXPECT_NE(written.find("emperor=yes\n"), std::string::npos) << written;
    EXPECT_NE(written.find("revolution_target=yes\n"), std::string::npos) << written;
    // The block whose only key was rejected is gone.
    EXPECT_EQ(written.find("1460.1.1"), std::string::npos) << written;
    const auto again = Read(written);
    EXPECT_EQ(WriteMembers(*again), written);
    // Nineteen undated changes keep their order, followed by two of the three dated blocks. The
    // two blocks of 1450.2.3 are not merged although they share a date, and the one of 1460.1.1
    // was dropped.
    EXPECT_EQ(Types(*again),
              (std::vector<int32_t>{KEYWORD_PRIMARY_CULTURE, KEYWORD_ADD_ACCEPTED_CULTURE,
                                    KEYWORD_REMOVE_ACCEPTED_CULTURE, KEYWORD_RELIGION, KEYWORD_GOVERNMENT,
                                    KEYWORD_TECHNOLOGY_GROUP, KEYWORD_CAPITAL, KEYWORD_MONARCH, KEYWORD_LEADER,
                                    KEYWORD_UNION, KEYWORD_POLICY, KEYWORD_IDEA, KEYWORD_TECHNOLOGY, KEYWORD_IDEA,
                                    KEYWORD_ELECTOR, KEYWORD_EMPEROR, KEYWORD_REVOLUTION_TARGET,
                                    KEYWORD_SET_COUNTRY_FLAG, KEYWORD_CLR_COUNTRY_FLAG, KEYWORD_COUNTRY,
                                    KEYWORD_COUNTRY}));
}

TEST_F(CountryHistory, TheFactoryReportsWhatItCannotFindAndReadsOn) {
    // Each case gives a text, a part of the one error line it must cause, and the type of the
    // single change that must come out of it. An unknown name is reported but still leaves a
    // change of its kind, so "religion = none" yields KEYWORD_RELIGION.
    struct Case { const char* text; const char* logged; int32_t type; };
    for (const Case c : {
             Case{"primary_culture = elvish", "Unknown primary culture elvish in ", KEYWORD_PRIMARY_CULTURE},
             Case{"add_accepted_culture = elvish", "Unknown add-culture elvish in ", KEYWORD_ADD_ACCEPTED_CULTURE},
             Case{"remove_accepted_culture = x", "Unknown rem-culture x in ", KEYWORD_REMOVE_ACCEPTED_CULTURE},
             Case{"religion = none", "Unknown religion none in ", KEYWORD_RELIGION},
             Case{"government = anarchy", "Unknown government anarchy in ", KEYWORD_GOVERNMENT},
             Case{"technology_group = alien", "Unknown tech-group alien in ", KEYWORD_TECHNOLOGY_GROUP},
             Case{"leader = { name = \"Falk\" }", "Falk (VAL) lacks a death_date set.", KEYWORD_LEADER},
             // A key both a policy and an idea is a policy; both an idea and a table, an idea.
             Case{"crown = 1", "", KEYWORD_POLICY},
             Case{"land = yes", "", KEYWORD_IDEA},
             Case{"union = abc", "", KEYWORD_UNION},
             // A rejected key's block is skipped whole; the key after it is read.
             Case{"castle = { religion = solar }\nnaval = 2", "Unknown History Command ==>'castle'<==  for Country",
                  KEYWORD_TECHNOLOGY},
         }) {
        // Made anew for each case and before the reading, so it holds the errors of this text
        // alone.
        CLogLines errors(LOG_ERROR);
        const auto history = Read(c.text);
        // Exactly one change is expected. In the "castle" case this also shows that the block was
        // skipped whole: had its inner "religion = solar" been read, a KEYWORD_RELIGION would
        // stand before the KEYWORD_TECHNOLOGY.
        EXPECT_EQ(Types(*history), std::vector<int32_t>{c.type}) << c.text;
        // A case without a text to look for demands that nothing was logged at all.
        if (*c.logged) {
            // Has to be an ASSERT: with no line logged, the next check would index an empty list.
            ASSERT_EQ(errors.Get().size(), 1u) << c.text;
            EXPECT_NE(errors.Get()[0].find(c.logged), std::string::npos) << errors.Get()[0];
        } else {
            EXPECT_TRUE(errors.Get().empty()) << c.text;
        }
    }
    const auto unnamed = Read("union = abc\n");
    // Text that is no number gives id 0, and the table above shows that it does so without an
    // error line. The cast is to a reference, so a change of another class throws instead of being
    // read wrongly.
    EXPECT_EQ(dynamic_cast<const CUnionMonarchChange&>(*unnamed->GetEntries()[0]).GetIdNumber(), 0u);
    // A negative id is no id either: it is written as 0, which reads back alike.
    EXPECT_EQ(WriteMembers(*Read("union = -1\n")), "union=0\n");
}

// Two rulers are applied in order and undone in the reverse order, checking after each step who
// reigns, who is a previous monarch and whose leader serves.
TEST_F(CountryHistory, ARulerWhoIsAGeneralBringsAndTakesHisLeader) {
    CCountry& country = *m_country;
    const auto history = Read(
        "monarch = { name = \"Vadim\" leader = { name = \"Vadim\" death_date = 1440.1.1 } }\n"
        "1431.4.4 = { monarch = { name = \"Stanislav\" leader = { name = \"Stanislav\" death_date = 1460.1.1 } } }\n");
    // These refer into the history. The first ruler is undated and so a direct child; the second
    // sits one level deeper, inside the block of 1431.4.4.
    auto& first = dynamic_cast<CMonarchChange&>(*history->GetEntries()[0]);
    CHistoryEntry& crowning = *history->GetEntries()[1];
    auto& second = dynamic_cast<CMonarchChange&>(*crowning.GetEntries()[0]);
    // No ruler before the first: none goes to the previous monarchs.
    first.Apply(true);
    // Compared by address: the country refers to the monarch held by the change, not to a copy.
    // Both changes are undone before the history goes out of scope, so the country keeps no
    // pointer to a destroyed ruler.
    EXPECT_EQ(&country.GetMonarch(), &first.GetMonarch());
    EXPECT_TRUE(country.GetPreviousMonarchs().empty());
    EXPECT_EQ(country.GetLeaders(), std::vector<const CLeader*>{first.GetMonarch().GetLeader()});
    crowning.Apply(true);
    EXPECT_EQ(&country.GetMonarch(), &second.GetMonarch());
    EXPECT_EQ(country.GetPreviousMonarchs(), std::vector<CMonarch*>{&first.GetMonarch()});
    // The first ruler's leader is gone because his reign ended, not because he died: his
    // death_date of 1440.1.1 is still ahead in 1431.
    EXPECT_EQ(country.GetLeaders(), std::vector<const CLeader*>{second.GetMonarch().GetLeader()});
    // The activation date comes from the dated block around the change, as the monarch's text
    // names none.
    EXPECT_EQ(second.GetMonarch().GetLeader()->GetActivationDate(), CZAMDate("1431.4.4"));
    // Backward: the old ruler and his leader come back with the leader's own activation date.
    crowning.Apply(false);
    EXPECT_EQ(&country.GetMonarch(), &first.GetMonarch());
    EXPECT_TRUE(country.GetPreviousMonarchs().empty());
    EXPECT_EQ(country.GetLeaders(), std::vector<const CLeader*>{first.GetMonarch().GetLeader()});
    // The first ruler's change is undated, so his leader has the default date and not the 1431.4.4
    // of the crowning just undone.
    EXPECT_EQ(first.GetMonarch().GetLeader()->GetActivationDate(), CZAMDate());
    first.Apply(false);
    // GetMonarch returns a reference even when nobody reigns, so the absence of a ruler is asked
    // through IsValid.
    EXPECT_FALSE(country.GetMonarch().IsValid());
    EXPECT_TRUE(country.GetLeaders().empty());
}

TEST_F(CountryHistory, ChangesApplyForwardAndUndoBackward) {
    CCountry& country = *m_country;
    const CCulture& kestrish = *CCultureDatabase::GetInstance().FindCulture("kestrish");
    // Accepted before the history adds it again, so that applying makes a duplicate, two entries
    // of kestrish, and undoing must take away one and leave one.
    country.AddAcceptedCulture(kestrish);
    CEmpire& empire = GetCurrentGameState().GetEmpire();
    // A second country holds both offices first, giving the undo a predecessor to restore instead
    // of an empty office.
    const CCountryTag before = CCountryDatabase::GetInstance().AddCountry("HOL");
    empire.SetEmperor(before, false);
    GetCurrentGameState().SetRevolutionTarget(before, false);
    const auto history = Read(
        "add_accepted_culture = kestrish\nreligion = moon\ngovernment = republic\ntechnology_group = eastern\n"
        "capital = 14\ncrown = 3\nnaval = 2\nopen_faith = yes\nelector = yes\nemperor = yes\nrevolution_target = yes\n"
        "set_country_flag = risen\n");
    history->Apply(true);
    EXPECT_EQ(country.GetAcceptedCultures(), (std::vector<const CCulture*>{&kestrish, &kestrish}));
    EXPECT_EQ(country.GetReligion().GetTag(), "moon");
    EXPECT_EQ(country.GetGovernment().GetTag(), "republic");
    EXPECT_EQ(country.GetTechnologyGroup().GetTag(), "eastern");
    EXPECT_EQ(country.GetCapitalId(), 14);
    EXPECT_EQ(country.GetPolicy(0)->GetPosition(), 3);
    EXPECT_EQ(country.GetTechnologyStatus().GetTableEntry(*CTechnologyDatabase::GetInstance().FindTable("naval")), 2);
    EXPECT_TRUE(country.HasIdea(*CIdeaDatabase::GetInstance().FindIdea("open_faith")));
    EXPECT_TRUE(empire.IsElector(country.GetTag().GetIndex()));
    EXPECT_EQ(empire.GetEmperor(), country.GetTag());
    EXPECT_EQ(GetCurrentGameState().GetRevolutionTarget(), country.GetTag());
    EXPECT_TRUE(country.GetFlags().HasFlag("risen"));
    // Undoing has two outcomes below. Where something stood before, it returns: one kestrish, and
    // HOL as emperor and revolution target. Where nothing did, the value falls back to its empty
    // state: an invalid religion, capital 0, policy position 0.
    history->Apply(false);
    EXPECT_EQ(country.GetAcceptedCultures(), std::vector<const CCulture*>{&kestrish});
    EXPECT_FALSE(country.GetReligion().IsValid());
    EXPECT_FALSE(country.GetGovernment().IsValid());
    EXPECT_FALSE(country.GetTechnologyGroup().IsValid());
    EXPECT_EQ(country.GetCapitalId(), 0);
    EXPECT_EQ(country.GetPolicy(0)->GetPosition(), 0);
    EXPECT_EQ(country.GetTechnologyStatus().GetTableEntry(*CTechnologyDatabase::GetInstance().FindTable("naval")), 0);
    EXPECT_FALSE(country.HasIdea(*CIdeaDatabase::GetInstance().FindIdea("open_faith")));
    EXPECT_FALSE(empire.IsElector(country.GetTag().GetIndex()));
    EXPECT_EQ(empire.GetEmperor(), before);
    EXPECT_EQ(GetCurrentGameState().GetRevolutionTarget(), before);
    EXPECT_FALSE(country.GetFlags().HasFlag("risen"));
}

// Works on the country's own history, which starts empty. The first recorded change creates the
// entry of the current date and the second joins it, so one block holds both in the order they
// were made.
TEST_F(CountryHistory, AChangeRecordedInPlayJoinsTheLatestEntryOfItsDate) {
    CCountry& country = *m_country;
    // The true asks for the change to be recorded in the history; the test of applying and undoing
    // passes false when it only prepares the offices.
    GetCurrentGameState().GetEmpire().AddElector(country.GetTag(), true);
    GetCurrentGameState().SetRevolutionTarget(country.GetTag(), true);
    ASSERT_EQ(country.GetHistory().GetEntries().size(), 1u);
    const CHistoryEntry& dated = *country.GetHistory().GetEntries()[0];
    EXPECT_EQ(dated.GetDate(), CZAMDate("1453.5.30"));
    EXPECT_EQ(Types(dated), (std::vector<int32_t>{KEYWORD_ELECTOR, KEYWORD_REVOLUTION_TARGET}));
    EXPECT_EQ(WriteMembers(country.GetHistory()), "1453.5.30={\nelector=yes\nrevolution_target=yes\n}\n");
}

TEST_F(CountryHistory, AChangeRecordedOnTheDayOfAnUndatedChangeGetsAnEntryOfItsOwn) {
    // The game date may be set to 1.1.1 (the set-up takes any date): an undated change read from a
    // saved game is then the last child of that date, but no entry to take another change.
    CCountry& country = *m_country;
    // Read straight into the country's own history, because that is where SetRevolutionTarget
    // records its change.
    ReadFromText(country.GetHistory(), "religion = solar\n");
    // The default date is 1.1.1, the same date an undated change carries, so a search by date
    // alone would find the religion change.
    GetCurrentGameState().SetCurrentDate(CZAMDate());
    GetCurrentGameState().SetRevolutionTarget(country.GetTag(), true);
    EXPECT_EQ(WriteMembers(country.GetHistory()), "religion=solar\n1.1.1={\nrevolution_target=yes\n}\n");
}

// The union gives only a number while the monarch gives a full id, and the two are matched by that
// number. Monarch 900 is crowned in 1431.4.4 but is already named by "union = 900" in 1430.2.2, so
// his reign starts there. Monarch 901 is first named in 1433.3.3, and the union of 1434.1.1 comes
// too late to matter.
TEST_F(CountryHistory, AReadReignStartsOnTheFirstDatedChangeNamingItsMonarch) {
    // A ruler read from a history block begins on the first date that names him, as ruler or as the
    // partner of a union, past the changes of other kinds of the same date.
    const auto history = Read(
        "monarch = { name = \"Vadim\" }\n"
        "1430.2.2 = { religion = solar union = 900 }\n"
        "1431.4.4 = { government = monarchy monarch = { id = { id = 900 idtype = 37 } name = \"Stanislav\" } }\n"
        "1433.3.3 = { religion = moon monarch = { id = { id = 901 idtype = 37 } name = \"Boris\" } union = 901 }\n"
        "1434.1.1 = { union = 901 }\n");
    // The first date picks the block that crowns the ruler, the second is the start expected for
    // him.
    struct Case {
        const char* date;
        const char* start;
    };
    for (const Case& c : {Case{"1431.4.4", "1430.2.2"}, Case{"1433.3.3", "1433.3.3"}}) {
        const CHistoryEntry* crowning = nullptr;
        for (const auto& entry : history->GetEntries())
            if (entry->GetDate() == CZAMDate(c.date)) crowning = entry.get();
        ASSERT_NE(crowning, nullptr) << c.date;
        const CMonarchChange* ruler = nullptr;
        // Takes the first monarch change of the block. The cast gives null for other kinds, which
        // passes over the government and religion changes written ahead of the rulers.
        for (const auto& change : crowning->GetEntries())
            if (!ruler) ruler = dynamic_cast<const CMonarchChange*>(change.get());
        ASSERT_NE(ruler, nullptr) << c.date;
        CZAMDate start;
        // The result comes back through the first argument. The history to search is passed in,
        // since the country's own was not filled in this test.
        m_country->FindMonarchDate(start, ruler->GetMonarch(), *history);
        EXPECT_EQ(start, CZAMDate(c.start)) << c.date << ": " << start.ToString();
    }
}
