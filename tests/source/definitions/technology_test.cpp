// Technology: the two phases, the modifier types that tables add, groups, levels with what they
// enable, a unit type's level, a year that goes backwards, files that cannot be opened, and the
// effects text of a level.
#include <gtest/gtest.h>

#include <vector>

#include "country/countrydatabase.h"
#include "databasetestsupport.h"
#include "definitions/building.h"
#include "definitions/government.h"
#include "definitions/modifier.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "file/memorybuffer.h"
#include "logrecorder.h"
#include "military/subunitdefinition.h"
#include "persist/keywords.h"
#include "text/textdatabase.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
// Prepares what a technology level can refer to before any technology is read: two buildings, a
// government and two unit files. Members are constructed in the order of declaration, so the
// modifier types exist before the log recorder starts and before the technology database is
// fetched.
class Technology : public testing::Test {
protected:
    void SetUp() override {
        // A level names buildings and governments by their own tags, as in "fort = yes", so these
        // must be known when the levels are read; otherwise the keys would count as unknown
        // commands.
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", "fort = { }\ntemple = { }\n"));
        CGovernmentDatabase::GetInstance().Load(*ReaderOver("governments.txt", "monarchy = { }\n"));
        // Unit types are not loaded here. A level's "enable" opens common/units/<name>.txt when it
        // is read, so the files only have to exist by then. The two technology groups differ so
        // that a test can tell a country's own units from those of another group.
        WriteTestFile("common/units/tech_test_levy.txt", "type = infantry technology_group = west\n");
        WriteTestFile("common/units/tech_test_riders.txt", "type = cavalry technology_group = east\n");
    }
    // Phase 1 over a technology.txt naming the table files given.
    void ReadPhaseOne(const std::string& text) { m_database.Read(*ReaderOver("technology.txt", text)); }

    CModifierTypes m_types;
    CLogRecorder m_log;
    CTechnologyDatabase& m_database = CTechnologyDatabase::GetInstance();
};

// One table of each kind, in a fixed order, because the position of a table decides the indices of
// its modifier types. The path is relative to the common folder and uses a backslash, as in the
// script files.
const std::string TwoTables =
    "tables = {\n"
    "  inline_tech = { technology = { average_year = 1400 } }\n"
    "  file_tech = \"technology\\file_tech.txt\"\n"
    "}\n"
    "groups = { west = 1.0 east = 0.5 }\n";
}  // namespace

TEST_F(Technology, TablesAddTwoModifierTypesEachThatLaterFilesUse) {
    ReadPhaseOne(TwoTables);
    ASSERT_EQ(m_database.GetTableCount(), 2);
    // 91 built-in types and two for each of the two tables.
    ASSERT_EQ(CModifierDefinition::GetDefinitionCount(), 95);
    struct Case { int32_t index; const char* key; bool percent; bool positiveIsGood; };
    // Table i has its investment type at 91 + 2 * i and its cost type right after it, so table 1
    // has 93 and 94. An investment is a plain number where more is better; a cost modifier is a
    // percentage where less is better.
    for (auto c : std::initializer_list<Case>{{91, "inline_tech_investment", false, true},
                                              {92, "inline_tech_cost_modifier", true, false},
                                              {93, "file_tech_investment", false, true},
                                              {94, "file_tech_cost_modifier", true, false}}) {
        const CModifierDefinition& type = CModifierDefinition::GetDefinition(c.index);
        EXPECT_EQ(type.GetTextKey(), c.key);
        // The new type must be registered under the keyword that the reader makes from the same
        // text, or files read later could not use it.
        EXPECT_EQ(type.GetKeywordId(), GetOrAddKeyword(c.key));
        EXPECT_EQ(type.IsPercent(), c.percent) << c.key;
        EXPECT_EQ(type.IsPositiveGood(), c.positiveIsGood) << c.key;
    }
    const CTechnologyTable& file = *m_database.FindTable("file_tech");
    EXPECT_EQ(file.GetIndex(), 1);
    EXPECT_EQ(file.GetInvestmentModifierIndex(), 93);
    EXPECT_EQ(file.GetCostModifierIndex(), 94);
    EXPECT_EQ(file.GetFilePath(), "common\\technology\\file_tech.txt");
    // An inline table has its levels at once and no file.
    EXPECT_EQ(m_database.FindTable("inline_tech")->GetLevelCount(), 1);
    EXPECT_TRUE(m_database.FindTable("inline_tech")->GetFilePath().empty());

    CModifier later;
    // A modifier set made after phase 1 accepts the new keys from a file: -0.1 is stored as -100
    // and 2 as 2000.
    auto reader = ReaderOver("event_modifiers.txt", "file_tech_cost_modifier = -0.1 inline_tech_investment = 2\n");
    later.Read(*reader);
    EXPECT_EQ(later.GetValue(94).GetRaw(), -100);
    EXPECT_EQ(later.GetValue(91).GetRaw(), 2000);
    EXPECT_TRUE(m_log.Lines(LOG_ERROR).empty());
}

TEST_F(Technology, ModifierSetsOfBothCataloguesCombineSafely) {
    // A modifier set takes its size from the catalogue at the time it is made, so this one has to
    // be created before phase 1 to be shorter than the next.
    CModifier before;  // the 91 built-in types only
    before.SetValue(MODIFIER_TAX_INCOME, CFixedPoint::FromRaw(500));
    ReadPhaseOne(TwoTables);
    CModifier after;
    after.SetValue(MODIFIER_TAX_INCOME, CFixedPoint::FromRaw(1000));
    after.SetValue(94, CFixedPoint::FromRaw(-100));
    ASSERT_EQ(before.GetCount(), 91);
    ASSERT_EQ(after.GetCount(), 95);

    CModifier total;
    total.Add(after);
    total.Add(before);  // the shorter set adds into its own types only
    // 1000 + 500. Type 94 lies past the end of the shorter set and keeps its value.
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 1500);
    EXPECT_EQ(total.GetValue(94).GetRaw(), -100);
    total.Subtract(before);
    // The subtraction brings tax income back to 1000, and 1.0 * 0.5 then gives 500. Type 94 has no
    // partner in the shorter set, so it is left alone, not multiplied by 0.
    total.Multiply(before);
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 500);
    EXPECT_EQ(total.GetValue(94).GetRaw(), -100);

    // The other way round nothing beyond the shorter set is read.
    before.Add(after);
    before.Subtract(after);
    before.Multiply(after);
    before.CopyValues(after);
    // The sums before it pass through 1500 and 500, and the copy then sets the 1000 of the longer
    // set. The copy takes over values only: the set keeps its 91 types and does not grow.
    EXPECT_EQ(before.GetValue(MODIFIER_TAX_INCOME).GetRaw(), 1000);
    EXPECT_EQ(before.GetCount(), 91);
}

TEST_F(Technology, GroupsFollowTheNullGroup) {
    ReadPhaseOne(TwoTables);
    // The null group takes index 0 before the groups of the file, so the first group read has
    // index 1.
    ASSERT_EQ(m_database.GetGroupCount(), 3);
    struct Case { int32_t index; const char* name; int32_t value; bool valid; };
    // The null group's value is 0.01 and it alone is not valid. Code that walks over the real
    // groups has to begin at 1 or ask IsValid.
    for (auto c : std::initializer_list<Case>{
             {0, "notechgroup", 10, false}, {1, "west", 1000, true}, {2, "east", 500, true}}) {
        const CTechnologyGroup& group = m_database.GetGroup(c.index);
        EXPECT_EQ(group.GetTag(), c.name);
        EXPECT_EQ(group.GetIndex(), c.index);
        EXPECT_EQ(group.GetValue().GetRaw(), c.value) << c.name;
        EXPECT_EQ(group.IsValid(), c.valid) << c.name;
    }
    EXPECT_EQ(m_database.FindGroup("east"), &m_database.GetGroup(2));
    EXPECT_EQ(m_database.FindGroup("south"), nullptr);
    EXPECT_TRUE(
        m_log.Contains(LOG_SETUP, "Technology Group #0 tag = notechgroup name = notechgroup modifier = 0.01\n"));
    EXPECT_TRUE(m_log.Contains(LOG_SETUP, "Technology Group #2 tag = east name = east modifier = 0.5\n"));
    EXPECT_TRUE(m_log.Contains(LOG_SETUP, "Technology Table #1 tag = file_tech name = file_tech\n"));
}

TEST_F(Technology, LevelsReadTheirValuesAndWhatTheyEnable) {
    // The file must be written before ReadTables, which is the call that opens it. The second
    // level carries a wrong id and an unknown key on purpose.
    WriteTestFile("common/technology/file_tech.txt",
                  "technology = { id = 0 average_year = 1400 trade_efficiency = 0.1 monopoly = yes merchants = no\n"
                  "               cavalry_fire = 0.8 transport_shock = 0.05 enable = tech_test_levy\n"
                  "               fort = yes temple = no monarchy = yes }\n"
                  "technology = { id = 3 average_year = 1450 sprite_level = 2 range = 150 nonsense = 1 }\n");
    ReadPhaseOne(TwoTables + "stray = { tables = { } }\n");
    // An unknown object at the top level is logged and passed over, and phase 1 goes on with what
    // it has read.
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Unknown top object <stray> in technology database."));
    ASSERT_TRUE(m_database.ReadTables());

    const CTechnologyTable& table = *m_database.FindTable("file_tech");
    ASSERT_EQ(table.GetLevelCount(), 2);
    const CTechnology& first = table.GetTechnology(0);
    EXPECT_EQ(first.GetAverageYear(), 1400);
    EXPECT_EQ(first.GetTradeEfficiency().GetRaw(), 100);
    EXPECT_TRUE(first.HasMonopoly());
    EXPECT_FALSE(first.HasMerchants());
    EXPECT_EQ(first.GetCavalryFire().GetRaw(), 800);
    EXPECT_EQ(first.GetTransportShock().GetRaw(), 50);
    // This level does not name a sprite level, and 1 is what it has then.
    EXPECT_EQ(first.GetSpriteLevel(), 1);
    EXPECT_TRUE(first.EnablesBuilding(*CBuildingDatabase::GetInstance().FindBuilding("fort")));
    // A "no" is a valid entry that enables nothing; the key alone is not enough.
    EXPECT_FALSE(first.EnablesBuilding(*CBuildingDatabase::GetInstance().FindBuilding("temple")));
    // The indices of the buildings enabled, and those of a record that merges the level and is cleared.
    const std::vector<int32_t> fort = {CBuildingDatabase::GetInstance().FindBuilding("fort")->GetIndex()};
    EXPECT_EQ(first.GetEnabledBuildingIndices(), fort);
    CTechnology record(0);
    EXPECT_TRUE(record.GetEnabledBuildingIndices().empty());
    // Merging carries the enabled buildings over into the record, so the index list has to follow
    // both Merge and Clear and may not be left stale.
    record.Merge(first);
    EXPECT_EQ(record.GetEnabledBuildingIndices(), fort);
    record.Clear();
    EXPECT_TRUE(record.GetEnabledBuildingIndices().empty());
    EXPECT_TRUE(first.EnablesGovernment(*CGovernmentDatabase::GetInstance().FindGovernment("monarchy")));
    ASSERT_EQ(first.GetEnabledUnitTypes().size(), 1u);
    // The level holds the same definition that a lookup by name finds, so the two can be compared
    // by pointer.
    EXPECT_EQ(first.GetEnabledUnitTypes()[0], FindSubUnitDefinition("tech_test_levy"));
    EXPECT_EQ(first.GetEnabledUnitTypes()[0]->GetCategory(), _TYPE_INFANTRY_);

    // The level of position 1 says id 3: logged, and it stays level 1.
    const CTechnology& second = table.GetTechnology(1);
    // The position in the table decides a level's id, so that GetTechnology(n) is level n whatever
    // the file claims.
    EXPECT_EQ(second.GetId(), 1);
    EXPECT_EQ(second.GetSpriteLevel(), 2);
    // The range is a fixed-point value as well, so 150 has the raw value 150000.
    EXPECT_EQ(second.GetRange().GetRaw(), 150000);
    // The stray object, the wrong id and the unknown command give one error each. None of them
    // makes ReadTables fail.
    EXPECT_EQ(m_log.Lines(LOG_ERROR).size(), 3u);
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Mismatch in technology id's "));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "unknown technology command 'nonsense' in file common"));
}

// A unit type's level is the level that enables it, -1 for none; a read of the tables takes the
// levels anew. (Each enabling loads a type of its own: a level's types are its own.)
TEST_F(Technology, AUnitTypesLevelIsTheLevelThatEnablesIt) {
    WriteTestFile("common/technology/file_tech.txt", "technology = { }\ntechnology = { enable = tech_test_levy }\n");
    ReadPhaseOne("tables = {\n"
                 "  inline_tech = { technology = { } technology = { enable = tech_test_riders } }\n"
                 "  file_tech = \"technology\\file_tech.txt\"\n"
                 "}\n");
    ASSERT_TRUE(m_database.ReadTables());
    // Uses at() so that a level without an enabled type throws and fails the test instead of
    // reading past the end of an empty list.
    const auto typeAt = [this](const char* table, int32_t level) {
        return m_database.FindTable(table)->GetTechnology(level).GetEnabledUnitTypes().at(0);
    };
    const CSubUnitDefinition* riders = typeAt("inline_tech", 1);
    EXPECT_EQ(m_database.GetUnitTypeLevel(riders), 1);
    EXPECT_EQ(m_database.GetUnitTypeLevel(typeAt("file_tech", 1)), 1);
    // A null pointer is allowed and counts as a type that no level enables.
    EXPECT_EQ(m_database.GetUnitTypeLevel(nullptr), -1);
    // The file's levy read again at level 0.
    WriteTestFile("common/technology/file_tech.txt", "technology = { enable = tech_test_levy }\n");
    // Only the table that comes from a file is read again. Its old levels go with their unit
    // types, so the levy is fetched anew below. The inline table was read in phase 1 and keeps its
    // levels, so the pointer to the riders still holds.
    ASSERT_TRUE(m_database.ReadTables());
    EXPECT_EQ(m_database.GetUnitTypeLevel(typeAt("file_tech", 0)), 0);
    EXPECT_EQ(m_database.GetUnitTypeLevel(riders), 1);
}

TEST_F(Technology, AYearBeforeThePreviousLevelsTakesThatYear) {
    // Level 1 goes back by 20 years and level 3 has no year at all; both must end at the year of
    // the level before them.
    WriteTestFile("common/technology/file_tech.txt",
                  "technology = { average_year = 1400 }\n"
                  "technology = { average_year = 1380 }\n"
                  "technology = { average_year = 1420 }\n"
                  "technology = { }\n");
    ReadPhaseOne(TwoTables);
    ASSERT_TRUE(m_database.ReadTables());
    const CTechnologyTable& table = *m_database.FindTable("file_tech");
    ASSERT_EQ(table.GetLevelCount(), 4);
    // No level lies before its predecessor, so no step between levels costs less than nothing.
    const int32_t years[] = {1400, 1400, 1420, 1420};
    // 1380 is raised to 1400, 1420 stands, and the missing year of level 3 becomes 1420. Each
    // level is compared with the corrected year of its predecessor, not with what the file said.
    for (int32_t level = 0; level < 4; ++level) EXPECT_EQ(table.GetTechnology(level).GetAverageYear(), years[level]);
    const std::vector<std::string> errors = m_log.Lines(LOG_ERROR);
    // The missing year is logged like a year that goes backwards, so levels 1 and 3 give two
    // errors. The lines below index into the list, so its size is checked first.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Technology level 1 of table 'file_tech' in file common"), std::string::npos);
    EXPECT_NE(errors[0].find("has the average year 1380, before the previous level's 1400"), std::string::npos);
    EXPECT_NE(errors[1].find("Technology level 3 of table 'file_tech'"), std::string::npos);
}

TEST_F(Technology, AFileThatCannotBeOpenedStopsLoadingWithItsPath) {
    // This table's file exists, but the unit file it asks for does not, so the failure comes one
    // step deeper than for the absent table.
    WriteTestFile("common/technology/unit_tech.txt", "technology = { enable = no_such_unit }\n");
    struct Case { const char* table; const char* missingPath; };
    for (auto c : std::initializer_list<Case>{{"absent_tech", "common\\technology\\absent_tech.txt"},
                                              {"unit_tech", "common\\units\\no_such_unit.txt"}}) {
        ReadPhaseOne(std::string("tables = { ") + c.table + " = \"technology\\" + c.table + ".txt\" }\n");
        // Clears the log so that the count below covers ReadTables alone.
        m_log.Clear();
        EXPECT_FALSE(m_database.ReadTables());
        const std::vector<std::string> errors = m_log.Lines(LOG_ERROR);
        // One error, because loading stops at the first file that fails. In the second round it
        // names only the unit file, which shows that phase 1 replaced the absent table of the
        // first round.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("Could not open file: ") + c.missingPath), std::string::npos) << errors[0];
        // A unit type whose file could not be opened is not left behind half made under its name.
        EXPECT_EQ(FindSubUnitDefinition("no_such_unit"), nullptr);
    }
    // A table given inline reads its unit files in phase 1.
    m_log.Clear();
    // The failure therefore comes back from Read itself, so the result of both phases has to be
    // checked.
    EXPECT_FALSE(m_database.Read(
        *ReaderOver("technology.txt", "tables = { inline_tech = { technology = { enable = no_such_unit } } }\n")));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Could not open file: common\\units\\no_such_unit.txt"));
}

TEST_F(Technology, EffectsTextListsWhatALevelBrings) {
    // No group is called "nowhere", which leaves this unit type without a group.
    WriteTestFile("common/units/tech_test_lost.txt", "type = infantry technology_group = nowhere\n");
    // Level 0 sets the values that level 1 is measured against, so that the text can show what
    // level 1 adds and not its full amounts.
    WriteTestFile("common/technology/file_tech.txt",
                  "technology = { trade_efficiency = 0.1 production_efficiency = 0.1 naval_morale = 1 }\n"
                  "technology = { allowed_ideas = 1 blockade = yes range = 150\n"
                  "               trade_efficiency = 0.15 production_efficiency = 0.17 land_morale = 0.5\n"
                  "               naval_morale = 1.25 enable = tech_test_levy enable = tech_test_riders\n"
                  "               enable = tech_test_lost temple = yes monarchy = yes }\n");
    ReadPhaseOne(TwoTables);
    ASSERT_TRUE(m_database.ReadTables());
    // The texts that carry the values; the other keys show as themselves.
    const std::string rows = "TRADE_EFF;[trade $VALUE$];x\nPROD_EFF;[production $VALUE$];x\n"
                             "LAND_MORALE_INCREASED;[land $VALUE$];x\nNAVAL_MORALE_INCREASED;[naval $VALUE$];x\n"
                             "ENABLES;[unit $WHICH$];x\ntech_test_levy;Levy;x\ntech_test_lost;Lost;x\n";
    CMemoryBuffer buffer(rows.data(), rows.size());
    // Installs a small text database of the test's own. It is global, so it has to be taken away
    // again at the end of the test.
    InitTextDatabase(buffer, 1);
    const CTechnologyTable& table = *m_database.FindTable("file_tech");
    // A western country at level 0 of every table: its record holds level 0's trade efficiency.
    const CCountryTag tag = CCountryDatabase::GetInstance().AddCountry("WES");
    CCountry& country = *tag.GetCountry();
    country.SetTechnologyGroup(*m_database.FindGroup("west"));
    // The record of the country's technology is not brought up to date by itself here: Recalculate
    // has to run before the text is asked for, and again after each change of level.
    country.GetTechnologyStatus().Recalculate();
    std::string text;
    // The riders belong to the other real group and are left out; the type whose file named an
    // unknown group belongs to none and is listed. Efficiencies show as whole signed percentages,
    // morale with two signed decimals.
    table.GetTechnology(1).GetEffectsText(tag, text);
    // Trade is 0.15 - 0.10 = +5%, production 0.17 - 0.10 = +7%, land morale 0.50 - 0 and naval
    // morale 1.25 - 1.00. The range is shown in full and without a sign. Keys without a row in the
    // small database, such as NEW_IDEA, appear as themselves and run together because the line
    // breaks belong to the texts.
    EXPECT_EQ(text, "NEW_IDEAMAY_BLOCKADELEDGER_COLONIAL_RANGE: 150\n[trade +5%][production +7%][land +0.50]"
                    "[naval +0.25][unit Levy][unit Lost]NEW_BUILDINGNEW_GOVERNMENT");
    // Once the country has the level's trade efficiency, the level brings none.
    country.GetTechnologyStatus().SetLevel(table, 1, false);
    country.GetTechnologyStatus().Recalculate();
    // Emptied first so that the search below sees nothing of the first text.
    text.clear();
    table.GetTechnology(1).GetEffectsText(tag, text);
    // The record now holds 0.15, so the difference is 0 and the whole line is left out instead of
    // showing +0%.
    EXPECT_EQ(text.find("[trade"), std::string::npos) << text;
    SetTextDatabase(nullptr);
    // The country database is a singleton too, so the country added here would otherwise remain
    // for the tests that follow.
    CCountryDatabase::Release();
}

TEST_F(Technology, AGroupWithoutAPositiveValueCostsAsTheNullGroup) {
    ReadPhaseOne("groups = { free = 0 negative = -1.0 block = { } west = 1.0 }\n");
    // Groups with a bad value are kept, so the null group and all four from the file are counted
    // and their indices do not shift.
    ASSERT_EQ(m_database.GetGroupCount(), 5);
    for (const char* name : {"free", "negative", "block"}) {
        // Zero, a negative number and a block instead of a number are all replaced by the null
        // group's 0.01, so the value of a group read from a file stays above 0.
        EXPECT_EQ(m_database.FindGroup(name)->GetValue().GetRaw(), 10) << name;
        EXPECT_TRUE(m_log.Contains(LOG_ERROR, std::string("Technology group '") + name + "' needs a value above 0"))
            << name;
    }
    // The bad groups before it, the block among them, do not disturb the reading of a correct one.
    EXPECT_EQ(m_database.FindGroup("west")->GetValue().GetRaw(), 1000);
}
