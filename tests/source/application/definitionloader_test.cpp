// The start-up loader of the definition databases: the sample world loads in order without an error
// line and fills every database; release deletes them, so that every database starts empty again and a
// second load builds the same world, without a leak; a definition file that cannot be opened stops
// loading, and the program, with exit code 1.
#include "definitions/definitionloader.h"

#include "../definitions/definitionstestsupport.h"
#include "application/programentry.h"
#include "base/exception.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/directorysettings.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/nativetype.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "logrecorder.h"
#include "mappresentation/graphicalculturetype.h"
#include "military/subunitdefinition.h"
#include "testsupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using definitions_test::CWorkingFolder;

namespace {

// Province templates enough for any province id of the sample world.
class CProvinceTemplates final : public TNativeTypeTarget {
public:
    int32_t GetProvinceTemplateCount() const override { return 1000; }
    void SetProvinceNativeType(int32_t, const CNativeType&) override { ++assigned; }
    int32_t assigned = 0;
};

// The entries of every database, for comparing two loads.
std::vector<int32_t> DatabaseCounts() {
    return {CModifierDefinition::GetDefinitionCount(),
            CTechnologyDatabase::GetInstance().GetTableCount(),
            CTechnologyDatabase::GetInstance().GetGroupCount(),
            CStaticModifierDatabase::GetInstance().GetCount(),
            CPolicyDatabase::GetInstance().GetCount(),
            CCultureDatabase::GetInstance().GetGroupCount(),
            CReligionDatabase::GetInstance().GetReligionCount(),
            CReligionDatabase::GetInstance().GetGroupCount(),
            CBuildingDatabase::GetInstance().GetCount(),
            CTradeGoodsDatabase::GetInstance().GetCount(),
            CGovernmentDatabase::GetInstance().GetCount()};
}

// The tags of the entries in a list of pointers, each after a space.
template <class List>
std::string Tags(const List& entries) {
    std::string tags;
    for (const auto* entry : entries) tags += " " + entry->GetTag();
    return tags;
}

// " shadowed" when the entry's own name finds another entry (a name loaded twice, or a name hash
// left over from an earlier load).
std::string Lookup(const void* found, const void* entry) {
    return found == entry ? "" : " shadowed";
}

// Every database of the loader, one line per entry in index order, with the names of what the entry
// refers to in other databases. Following those references reads every object they point at, which
// AddressSanitizer checks after a release and a second load.
std::vector<std::string> DescribeWorld() {
    std::vector<std::string> lines;
    const auto add = [&lines](const char* kind, int32_t index, const std::string& text) {
        lines.push_back(std::string(kind) + " #" + std::to_string(index) + " " + text);
    };
    for (int32_t i = 0; i < CModifierDefinition::GetDefinitionCount(); ++i) {
        const CModifierDefinition& type = CModifierDefinition::GetDefinition(i);
        add("modifier type", type.GetIndex(), type.GetTextKey() + " " + std::to_string(type.GetKeywordId()));
    }
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    for (int32_t i = 0; i < technology.GetGroupCount(); ++i) {
        const CTechnologyGroup& group = technology.GetGroup(i);
        add("technology group", i, group.GetTag() + Lookup(technology.FindGroup(group.GetTag()), &group));
    }
    for (int32_t i = 0; i < technology.GetTableCount(); ++i) {
        const CTechnologyTable& table = technology.GetTable(i);
        std::string levels;
        for (int32_t level = 0; level < table.GetLevelCount(); ++level) {
            for (const CSubUnitDefinition* unit : table.GetTechnology(level).GetEnabledUnitTypes()) {
                const std::string group = unit->HasTechnologyGroup() ? unit->GetTechnologyGroup().GetTag() : "-";
                levels += " " + std::to_string(level) + ":" + unit->GetTag() + "/" + group;
            }
        }
        add("technology table", i, table.GetTag() + Lookup(technology.FindTable(table.GetTag()), &table) + levels);
    }
    const CStaticModifierDatabase& statics = CStaticModifierDatabase::GetInstance();
    for (int32_t i = 0; i < statics.GetCount(); ++i) add("static modifier", i, statics.GetModifier(i).GetTag());
    const CPolicyDatabase& policies = CPolicyDatabase::GetInstance();
    for (int32_t i = 0; i < policies.GetCount(); ++i) {
        const CPolicyDefinition& policy = policies.GetPolicy(i);
        add("policy", i, policy.GetTag() + Lookup(policies.FindPolicy(policy.GetTag()), &policy));
    }
    const CCultureDatabase& cultures = CCultureDatabase::GetInstance();
    for (int32_t i = 0; i < cultures.GetGroupCount(); ++i) {
        const CCultureGroup& group = cultures.GetCultureGroup(i);
        std::string members;
        for (const CCulture* culture : group.GetCultures())
            members += " " + culture->GetTag() + Lookup(cultures.FindCulture(culture->GetTag()), culture);
        add("culture group", i, group.GetTag() + Lookup(&cultures.FindCultureGroup(group.GetTag()), &group) + members);
    }
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (int32_t i = 0; i < religions.GetReligionCount(); ++i) {
        const CReligion& religion = religions.GetReligion(i);
        add("religion", i,
            religion.GetTag() + Lookup(religions.FindReligion(religion.GetTag()), &religion) + " in " +
                religion.GetGroup().GetTag() + " to" + Tags(religion.GetAllowedConversions()));
    }
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    for (int32_t i = 0; i < buildings.GetCount(); ++i) {
        const CBuilding& building = buildings.GetBuilding(i);
        add("building", i,
            building.GetTag() + Lookup(buildings.FindBuilding(building.GetTag()), &building) + " needs" +
                Tags(building.GetPrerequisites()) + " makes" + Tags(building.GetManufactoryGoods()));
    }
    const CTradeGoodsDatabase& goods = CTradeGoodsDatabase::GetInstance();
    for (int32_t i = 0; i < goods.GetCount(); ++i) {
        const CTradeGoods& good = goods.GetTradeGoods(i);
        std::string demand;
        for (const CTradeGoods::SBuildingDemand& building : good.GetBuildingDemands())
            demand += " " + building.building->GetTag();
        add("trade goods", i, good.GetTag() + Lookup(goods.FindTradeGoods(good.GetTag()), &good) + demand);
    }
    const CGovernmentDatabase& governments = CGovernmentDatabase::GetInstance();
    for (int32_t i = 0; i < governments.GetCount(); ++i) {
        const CGovernment& government = governments.GetGovernment(i);
        add("government", i,
            government.GetTag() + Lookup(governments.FindGovernment(government.GetTag()), &government) +
                " limits " + government.GetLimitedPolicy().GetTag() + " converts " +
                std::to_string(government.CountLegalConversions()));
    }
    const CNativeTypeDatabase& natives = CNativeTypeDatabase::GetInstance();
    for (int32_t i = 0; i < natives.GetCount(); ++i) {
        const CNativeType& type = natives.GetNativeType(i);
        add("native type", i,
            type.GetTag() + Lookup(natives.FindNativeType(type.GetTag()), &type) + " " + type.GetGraphics().GetTag() +
                " " + type.GetUnit().GetTag() + " " + std::to_string(type.GetProvinces().GetCount()));
    }
    return lines;
}

// The lines of a description that mark an entry its own name does not find.
std::vector<std::string> Shadowed(const std::vector<std::string>& world) {
    std::vector<std::string> shadowed;
    for (const std::string& line : world)
        if (line.find(" shadowed") != std::string::npos) shadowed.push_back(line);
    return shadowed;
}

// The texts of one category without their line ends.
std::vector<std::string> Lines(const CLogRecorder& log, uint32_t category) {
    std::vector<std::string> lines = log.Lines(category);
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\n') line.pop_back();
    }
    return lines;
}

// Error lines of both error categories.
std::vector<std::string> ErrorLines(const CLogRecorder& log) {
    std::vector<std::string> lines = Lines(log, LOG_ERROR);
    for (const std::string& line : Lines(log, LOG_OSTREL_ERROR)) lines.push_back(line);
    return lines;
}

// A copy of the sample world's "common" folder in a game folder of its own, the other data folders
// linked in.
void MakeGameFolder(const CTempFolder& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_DATA)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "logs") continue;
        if (name == "common")
            std::filesystem::copy(entry.path(), folder.Join(name), std::filesystem::copy_options::recursive);
        else
            std::filesystem::create_directory_symlink(entry.path(), folder.Join(name));
    }
}

class DefinitionLoader : public testing::Test {
protected:
    void SetUp() override { GetDirectorySettings().LoadMod(""); }
    void TearDown() override { ReleaseDefinitionDatabases(); }
};

}  // namespace

TEST_F(DefinitionLoader, LoadsTheSampleWorldInOrderWithoutAnError) {
    CWorkingFolder data(OSTREL_DATA);
    ASSERT_TRUE(data.IsEntered());
    CLogRecorder log;
    LoadDefinitionDatabases();
    CProvinceTemplates map;
    LoadNativeTypes(map);

    EXPECT_EQ(ErrorLines(log), std::vector<std::string>());
    EXPECT_EQ(Lines(log, LOG_KERNEL_RELEASE),
              (std::vector<std::string>{"TechnologyDatabase Phase #1 Initialized", "Static Modifiers Initialized",
                                        "PolicyDatabase Initialized", "CultureDatabase Initialized",
                                        "ReligionDatabase Initialized", "BuildingDatabase Initialized",
                                        "TradeGoodsDatabase Initialized", "GovernmentDatabase Initialized",
                                        "TechnologyDatabase Phase #2 Initialized", "natives ", "natives 2",
                                        " natives done "}));
    // Every database holds entries beyond its null entry; the tables added their modifier types.
    const std::vector<int32_t> counts = DatabaseCounts();
    EXPECT_GT(counts[0], MODIFIER_BUILTIN_COUNT);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_GT(counts[i], 1) << "database " << i;
    EXPECT_GT(CTechnologyDatabase::GetInstance().GetTable(0).GetLevelCount(), 1);
    EXPECT_GT(CNativeTypeDatabase::GetInstance().GetCount(), 1);
    EXPECT_GT(map.assigned, 0);
    for (int32_t which = 0; which < STATIC_BUILTIN_COUNT; ++which)
        EXPECT_NE(CStaticModifierDatabase::GetInstance().GetBuiltin(static_cast<EStaticModifier>(which)), nullptr)
            << GetStaticModifierName(static_cast<EStaticModifier>(which));
}

TEST_F(DefinitionLoader, ReleaseEmptiesTheDatabasesAndASecondLoadBuildsTheSameWorld) {
    // Defines read over their defaults, and a graphical culture type, both of which the release drops.
    WriteTestFile("defines.txt", "economy = { 0.5 }\n");
    ASSERT_TRUE(CDefines::GetInstance().Load("defines.txt"));
    ASSERT_EQ(CDefines::GetInstance().GetEconomy(0).GetRaw(), 500);
    CGraphicalCultureTypeDatabase::GetInstance().Add("released_gfx");
    CWorkingFolder data(OSTREL_DATA);
    ASSERT_TRUE(data.IsEntered());
    const size_t unitsBefore = GetSubUnitDefinitionRegistry().GetDefinitions().size();
    LoadDefinitionDatabases();
    CProvinceTemplates map;
    LoadNativeTypes(map);
    const std::vector<int32_t> first = DatabaseCounts();
    const std::vector<std::string> firstWorld = DescribeWorld();
    EXPECT_EQ(Shadowed(firstWorld), std::vector<std::string>());
    const size_t unitsLoaded = GetSubUnitDefinitionRegistry().GetDefinitions().size() - unitsBefore;
    ASSERT_GT(unitsLoaded, 0u);

    // Every database starts again empty: not even the null entries that a load puts first are there.
    ReleaseDefinitionDatabases();
    EXPECT_EQ(DatabaseCounts(), std::vector<int32_t>(first.size(), 0));
    EXPECT_EQ(CNativeTypeDatabase::GetInstance().GetCount(), 0);
    EXPECT_EQ(CCultureDatabase::GetInstance().FindCulture("noculture"), nullptr);
    EXPECT_EQ(CGraphicalCultureTypeDatabase::GetInstance().GetCount(), 1);
    EXPECT_FALSE(CGraphicalCultureTypeDatabase::GetInstance().FindByName("released_gfx").IsValid());
    EXPECT_EQ(CDefines::GetInstance().GetEconomy(0).GetRaw(), CDefines().GetEconomy(0).GetRaw());
    EXPECT_EQ(DescribeWorld(), std::vector<std::string>());

    // Without the release the tables would append their modifier types a second time, and the static
    // modifiers would hold both files twice.
    CLogRecorder log;
    LoadDefinitionDatabases();
    LoadNativeTypes(map);
    EXPECT_EQ(DatabaseCounts(), first);
    EXPECT_EQ(DescribeWorld(), firstWorld);
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>());
    // The unit types stay registered for the run (regiments point at them); the second load registers
    // its own, which the names find.
    EXPECT_EQ(GetSubUnitDefinitionRegistry().GetDefinitions().size(), unitsBefore + 2 * unitsLoaded);
    const CTechnologyTable& table = CTechnologyDatabase::GetInstance().GetTable(0);
    for (int32_t level = 0; level < table.GetLevelCount(); ++level) {
        for (const CSubUnitDefinition* unit : table.GetTechnology(level).GetEnabledUnitTypes())
            EXPECT_EQ(FindSubUnitDefinition(unit->GetTag()), unit) << unit->GetTag();
    }
}

TEST(DefinitionLoaderDeathTest, LoadingAndReleasingTwiceLeavesNothingBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A process of its own, so that LeakSanitizer's check at its exit sees this run only: a leak
    // changes the exit code.
    EXPECT_EXIT(
        {
            const std::filesystem::path own = std::filesystem::current_path();
            GetDirectorySettings().LoadMod("");
            {
                CWorkingFolder data(OSTREL_DATA);
                CProvinceTemplates map;
                for (int pass = 0; pass < 2; ++pass) {
                    LoadDefinitionDatabases();
                    LoadNativeTypes(map);
                    ReleaseDefinitionDatabases();
                }
            }
            // The exit skips the test main's removal of the process's working folder.
            std::filesystem::remove_all(own);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(DefinitionLoader, AFileThatCannotBeOpenedStopsLoading) {
    struct Case { const char* removed; const char* lastLine; };
    for (const Case c : {Case{"cultures.txt", "PolicyDatabase Initialized"},
                         Case{"technology/trade_tech.txt", "GovernmentDatabase Initialized"},
                         Case{"units/galleon.txt", "GovernmentDatabase Initialized"}}) {
        CTempFolder game;
        MakeGameFolder(game);
        ASSERT_TRUE(std::filesystem::remove(game.Join(std::string("common/") + c.removed))) << c.removed;
        CWorkingFolder folder(game.GetPath());
        CLogRecorder log;
        EXPECT_THROW(LoadDefinitionDatabases(), CFileException) << c.removed;
        EXPECT_EQ(Lines(log, LOG_KERNEL_RELEASE).back(), c.lastLine) << c.removed;
        // The technology database names the file it could not open.
        if (std::string(c.removed) != "cultures.txt") {
            EXPECT_TRUE(log.Contains(LOG_ERROR, std::filesystem::path(c.removed).filename().string())) << c.removed;
        }
        ReleaseDefinitionDatabases();
    }
}

TEST(DefinitionLoaderDeathTest, TheProgramEndsWithOneWhenATechnologyFileIsMissing) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CTempFolder game;
    MakeGameFolder(game);
    ASSERT_TRUE(std::filesystem::remove(game.Join("common/technology/land_tech.txt")));
    const auto run = [&game] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(game.GetPath().c_str()) != 0) return 99;
        const char* arguments[] = {"zamgame", "-frames", "3", nullptr};
        return RunProgram(3, const_cast<char**>(arguments));
    };
    // The "Error" line that names the file goes to the debug output, the message box without a display
    // to standard error too.
    EXPECT_EXIT(std::_Exit(run()), testing::ExitedWithCode(1),
                testing::AllOf(testing::HasSubstr("Could not open file: common\\technology\\land_tech.txt"),
                               testing::HasSubstr("Error!: File exception: ")));
    EXPECT_NE(ReadTestFile(game.Join("logs/system_error.log")).find("technology files"), std::string::npos);
}
