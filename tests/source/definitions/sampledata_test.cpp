// The sample world's definition files: the start-up loader reads every database from data/ without a
// single error line or missing text, and the world has what the rules need.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "databasetestsupport.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/government.h"
#include "definitions/nativetype.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "definitionstestsupport.h"
#include "file/memorybuffer.h"
#include "logrecorder.h"
#include "military/subunitdefinition.h"
#include "text/textdatabase.h"

using database_test::CModifierTypes;
using definitions_test::CWorkingFolder;

namespace {
// The province templates of the sample map: ids 0 to 60.
class CSampleTemplates final : public TNativeTypeTarget {
public:
    int32_t GetProvinceTemplateCount() const override { return 61; }
    // The map holds only provinces that were really given a type, sorted by id, so its size and
    // its two ends describe the assigned range.
    void SetProvinceNativeType(int32_t provinceId, const CNativeType& type) override { types[provinceId] = &type; }
    std::map<int32_t, const CNativeType*> types;
};

// Every localisation table of the sample world in one buffer, as start-up reads them.
void LoadSampleTexts() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/localisation"))
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    // A directory iterator gives the files in no fixed order; sorting makes the buffer's contents
    // the same on every run.
    std::sort(files.begin(), files.end());
    CMemoryBuffer tables;
    for (const auto& file : files) {
        const std::string bytes = ReadTestFile(file.string());
        // The tables are joined end to end, with nothing put between one file and the next.
        tables.Append(bytes.data(), bytes.size());
    }
    InitTextDatabase(tables, 1);
}

class SampleWorld : public testing::Test {
protected:
    // The order of the steps matters. The texts must be in place before the definitions load,
    // since missing names are checked against them, and the earlier units must be listed while the
    // registry does not yet hold those of the sample world.
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test goes on
        // without the data folder.
        ASSERT_TRUE(m_data.IsEntered());
        GetDirectorySettings().LoadMod("");  // no mod: the game's own files
        LoadSampleTexts();
        // Unit types that other tests registered are listed by phase 1 too; their names have no texts.
        for (const CSubUnitDefinition* unit : GetSubUnitDefinitionRegistry().GetDefinitions())
            m_earlierUnits.push_back("\"" + unit->GetTag() + "\"");
        // Recording starts after the texts are read and before the databases are released and
        // loaded, so the lines checked later come from those last steps alone.
        m_log = std::make_unique<CLogRecorder>();
        // The world as start-up loads it, from empty databases.
        ReleaseDefinitionDatabases();
        ASSERT_NO_THROW(LoadDefinitionDatabases());
        // Native types are loaded by a call of their own, because they need a target that receives
        // the type of each province.
        LoadNativeTypes(m_templates);
    }
    // The framework calls this even when SetUp failed halfway, so m_log may still be null here;
    // resetting an empty pointer does nothing.
    void TearDown() override {
        ReleaseDefinitionDatabases();
        m_log.reset();
        // Takes the sample texts away again, so that tests which run later in the same process do
        // not see them.
        SetTextDatabase(nullptr);
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // tests open relative paths such as common/units and depend on it.
    CWorkingFolder m_data{OSTREL_DATA};
    CModifierTypes m_types;
    // A pointer and not a plain member, because recording has to begin in the middle of SetUp and
    // not when the fixture is constructed.
    std::unique_ptr<CLogRecorder> m_log;
    CSampleTemplates m_templates;
    // Tags with quotes around them, so a search in a warning matches a whole quoted name and not a
    // piece of a longer one.
    std::vector<std::string> m_earlierUnits;
};
}  // namespace

TEST_F(SampleWorld, EveryDatabaseLoadsWithoutAnErrorOrAMissingText) {
    // Comparing with an empty vector, instead of asking whether the list is empty, makes a failure
    // print the unexpected lines.
    EXPECT_EQ(m_log->Lines(LOG_ERROR), std::vector<std::string>());
    EXPECT_EQ(m_log->Lines(LOG_OSTREL_ERROR), std::vector<std::string>());
    std::vector<std::string> warnings = m_log->Lines(LOG_TEXT_WARNINGS);
    // Drops only the warnings that name a unit type registered before the sample world was loaded;
    // a missing text of the world itself stays in the list.
    std::erase_if(warnings, [this](const std::string& warning) {
        return std::any_of(m_earlierUnits.begin(), m_earlierUnits.end(),
                           [&warning](const std::string& name) { return warning.find(name) != std::string::npos; });
    });
    EXPECT_EQ(warnings, std::vector<std::string>());
    // Shows that the recorder was really at work: without this, one that caught nothing would pass
    // the checks above.
    EXPECT_FALSE(m_log->Lines(LOG_SETUP).empty());
}

TEST_F(SampleWorld, HoldsThePeoplesAndFaithsOfTheWorld) {
    const CCultureDatabase& cultures = CCultureDatabase::GetInstance();
    EXPECT_EQ(cultures.GetGroupCount(), 5);
    for (const char* name :
         {"valdorian", "tasselian", "kestrish", "holmic", "brennish", "merrowese", "karvani", "okhari"}) {
        EXPECT_NE(cultures.FindCulture(name), nullptr) << name;
    }
    EXPECT_EQ(cultures.FindCultureGroup("verdanian").GetCultures().GetCount(), 3);

    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    // The count includes the null religion at index 0, so the files define five.
    EXPECT_EQ(religions.GetReligionCount(), 6);
    EXPECT_TRUE(religions.FindReligion("solar")->HasPapacy());
    EXPECT_FALSE(religions.FindReligion("solar")->HasDate());
    const CReligion& reformed = *religions.FindReligion("reformed_solar");
    EXPECT_FALSE(reformed.IsEnabled());
    EXPECT_GT(reformed.GetDate().GetYear(), 1453);
    EXPECT_EQ(&religions.FindReligion("steppe_spirits")->GetGroup(), religions.FindReligionGroup("animist"));

    // The natives live in Verdania, provinces 31 to 42.
    EXPECT_EQ(CNativeTypeDatabase::GetInstance().GetCount(), 4);
    // Keys are distinct, so 12 entries with 31 as the lowest and 42 as the highest leave no gap:
    // 42 - 31 + 1 = 12. The type count of 4 above includes the null type.
    ASSERT_EQ(m_templates.types.size(), 12u);
    EXPECT_EQ(m_templates.types.begin()->first, 31);
    EXPECT_EQ(m_templates.types.rbegin()->first, 42);
    // A unit name that is not found leaves the null unit in its place, so this proves that every
    // native type in use names a known unit.
    for (const auto& [id, type] : m_templates.types) EXPECT_TRUE(type->GetUnit().IsReal()) << id;
}

TEST_F(SampleWorld, HasEveryBuiltinStaticModifier) {
    // The checks in this loop are not fatal, so one run lists the name of every modifier that is
    // missing.
    for (int32_t which = 0; which < STATIC_BUILTIN_COUNT; ++which)
        EXPECT_NE(CStaticModifierDatabase::GetInstance().GetBuiltin(static_cast<EStaticModifier>(which)), nullptr)
            << GetStaticModifierName(static_cast<EStaticModifier>(which));
    // Event modifiers may use the technology tables' modifier types.
    const CTechnologyTable& naval = *CTechnologyDatabase::GetInstance().FindTable("naval_tech");
    EXPECT_EQ(CStaticModifierDatabase::GetInstance()
                  .FindModifier("naval_academy")
                  ->GetValue(naval.GetInvestmentModifierIndex())
                  .GetRaw(),
              5000);
}

TEST_F(SampleWorld, BaseValuesGiveProvincesAWholeTaxMultiplier) {
    // The tax multiplier comes from modifiers alone: without this, no province would yield tax.
    const CStaticModifier* base = CStaticModifierDatabase::GetInstance().GetBuiltin(STATIC_BASE_VALUES);
    ASSERT_NE(base, nullptr);
    // Raw 1000 is exactly 1.0.
    EXPECT_EQ(base->GetValue(MODIFIER_GLOBAL_TAX_MODIFIER), CFixedPoint::FromRaw(1000));
}

// Walks every level of every table and gathers the tags of what it enables, then compares the sets
// with what exists. A new building, government or unit file that no level enables makes this fail.
TEST_F(SampleWorld, TechnologyEnablesEveryBuildingGovernmentAndUnitType) {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    EXPECT_EQ(technology.GetTableCount(), 5);
    // Ten modifier types are registered on top of the built-in ones, so a change in how many the
    // tables add must be followed here.
    EXPECT_EQ(CModifierDefinition::GetDefinitionCount(), MODIFIER_BUILTIN_COUNT + 10);
    EXPECT_EQ(technology.GetGroupCount(), 4);
    for (const char* group : {"western", "eastern", "nomad"}) EXPECT_NE(technology.FindGroup(group), nullptr) << group;

    // Sets, because several levels may enable the same thing and it must be counted once.
    std::set<std::string> buildings, governments, units;
    for (int32_t t = 0; t < technology.GetTableCount(); ++t) {
        const CTechnologyTable& table = technology.GetTable(t);
        // With at least two levels, the comparison of years below runs at least once for each
        // table.
        ASSERT_GT(table.GetLevelCount(), 1) << table.GetTag();
        for (int32_t level = 0; level < table.GetLevelCount(); ++level) {
            const CTechnology& technologyLevel = table.GetTechnology(level);
            // Level 0 has no level before it. The years must rise strictly, so two neighbouring
            // levels with the same average year fail.
            if (level > 0) {
                EXPECT_GT(technologyLevel.GetAverageYear(), table.GetTechnology(level - 1).GetAverageYear())
                    << table.GetTag();
            }
            // Index 0 is passed over for buildings and governments alike, which is why the totals
            // below are GetCount() - 1.
            for (int32_t b = 1; b < CBuildingDatabase::GetInstance().GetCount(); ++b) {
                const CBuilding& building = CBuildingDatabase::GetInstance().GetBuilding(b);
                if (technologyLevel.EnablesBuilding(building)) buildings.insert(building.GetTag());
            }
            for (int32_t g = 1; g < CGovernmentDatabase::GetInstance().GetCount(); ++g) {
                const CGovernment& government = CGovernmentDatabase::GetInstance().GetGovernment(g);
                if (technologyLevel.EnablesGovernment(government)) governments.insert(government.GetTag());
            }
            for (const CSubUnitDefinition* unit : technologyLevel.GetEnabledUnitTypes()) units.insert(unit->GetTag());
        }
    }
    EXPECT_EQ(static_cast<int32_t>(buildings.size()), CBuildingDatabase::GetInstance().GetCount() - 1);
    EXPECT_EQ(static_cast<int32_t>(governments.size()), CGovernmentDatabase::GetInstance().GetCount() - 1);
    // Unit types are compared with the files and not with the registry, which may also hold units
    // registered by other tests.
    int32_t unitFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator("common/units")) {
        if (entry.path().extension() != ".txt") continue;
        ++unitFiles;
        // The file name without its extension has to be the unit's tag.
        EXPECT_EQ(units.count(entry.path().stem().string()), 1u) << entry.path();
    }
    // Each file was found among the enabled units, so equal sizes mean that the two sets are the
    // same and no level enables a unit without a file.
    EXPECT_EQ(static_cast<int32_t>(units.size()), unitFiles);
}

TEST_F(SampleWorld, EconomyHasItsGoodsManufactoriesAndLimits) {
    const CTradeGoodsDatabase& goods = CTradeGoodsDatabase::GetInstance();
    EXPECT_EQ(goods.GetCount(), 15);
    EXPECT_TRUE(goods.FindTradeGoods("gold")->IsGoldType());
    EXPECT_TRUE(goods.FindTradeGoods("sugar")->IsPlantation());
    int32_t manufactories = 0;
    for (int32_t b = 1; b < CBuildingDatabase::GetInstance().GetCount(); ++b) {
        const CBuilding& building = CBuildingDatabase::GetInstance().GetBuilding(b);
        // A building on the map counts as a manufactory here and must name the goods it works
        // with.
        if (!building.IsOnMap()) continue;
        ++manufactories;
        EXPECT_FALSE(building.GetManufactoryGoods().IsEmpty()) << building.GetTag();
    }
    // Keeps the loop from passing simply because no building was on the map.
    EXPECT_GE(manufactories, 3);
    EXPECT_TRUE(CBuildingDatabase::GetInstance().FindBuilding("fortress")->IsFort());
    EXPECT_TRUE(CBuildingDatabase::GetInstance().FindBuilding("university")->IsCapitalOnly());
    EXPECT_TRUE(CBuildingDatabase::GetInstance().FindBuilding("shipyard")->IsPortOnly());

    for (const char* name : {"feudal_monarchy", "despotic_monarchy", "merchant_republic", "noble_republic", "theocracy",
                             "tribal_despotism"}) {
        const CGovernment* government = CGovernmentDatabase::GetInstance().FindGovernment(name);
        // Fatal, since the next line uses the pointer.
        ASSERT_NE(government, nullptr) << name;
        EXPECT_GT(government->CountLegalConversions(), 0) << name;
    }
    EXPECT_TRUE(CGovernmentDatabase::GetInstance().FindGovernment("theocracy")->IsReligious());
    EXPECT_TRUE(CGovernmentDatabase::GetInstance().FindGovernment("merchant_republic")->GetLimitedPolicy().IsValid());
    EXPECT_GE(CPolicyDatabase::GetInstance().GetCount(), 6);
}
