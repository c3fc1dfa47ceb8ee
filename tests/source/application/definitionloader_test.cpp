// The start-up loader of the definition databases: the sample world loads in order without an error
// line and fills every database; release deletes them, so that every database starts empty again and a
// second load builds the same world, without a leak; a definition file that cannot be opened stops
// loading, and the program, with exit code 1. With the map, the sample world's map loads after the
// databases without an error or a missing text, takes the native types, and is stamped so that the next
// start reuses its caches; release deletes it with the game state.
#include "definitions/definitionloader.h"

#include "../definitions/definitionstestsupport.h"
#include "application/programentry.h"
#include "base/exception.h"
#include "definitions/building.h"
#include "definitions/advisortype.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/directorysettings.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/nativetype.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "definitions/spies.h"
#include "definitions/triggeredmodifier.h"
#include "event/eventmanager.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/empire.h"
#include "definitions/flags.h"
#include "definitions/monarch.h"
#include "definitions/technologystatus.h"
#include "history/historydatabase.h"
#include "map/mapprovince.h"
#include "map/trademanagement.h"
#include "military/leader.h"
#include "id/id.h"
#include "logrecorder.h"
#include "map/continent.h"
#include "map/map.h"
#include "map/maptext.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "mappresentation/graphicalculturetype.h"
#include "mappresentation/zamgraphics.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "message/messagehandler.h"
#include "military/subunitdefinition.h"
#include "mappresentation/graphicalmap.h"
#include "samplegame.h"
#include "testsupport.h"
#include "text/textdatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
            CGovernmentDatabase::GetInstance().GetCount(),
            CIdeaDatabase::GetInstance().GetGroupCount(),
            CIdeaDatabase::GetInstance().GetIdeaCount(),
            static_cast<int32_t>(CMessageHandler::GetInstance().GetMessageTypes().size()),
            CAdvisorTypeDatabase::GetInstance().GetCount()};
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
    const CIdeaDatabase& ideas = CIdeaDatabase::GetInstance();
    for (int32_t i = 0; i < ideas.GetGroupCount(); ++i) {
        std::string members;
        for (const CIdea* idea : ideas.GetGroup(i).GetIdeas())
            members += " " + std::to_string(idea->GetIndex()) + ":" + idea->GetTag() +
                       Lookup(ideas.FindIdea(idea->GetTag()), idea);
        add("idea group", i, ideas.GetGroup(i).GetTag() + members);
    }
    for (const auto& type : CMessageHandler::GetInstance().GetMessageTypes())
        add("message type", 0, type->GetTag() + (type->IsPopup() ? " popup" : ""));
    const CAdvisorTypeDatabase& advisors = CAdvisorTypeDatabase::GetInstance();
    for (int32_t i = 0; i < advisors.GetCount(); ++i) {
        const CAdvisorType& type = advisors.GetAdvisorType(i);
        add("advisor type", type.GetIndex(), type.GetTag() + Lookup(advisors.FindAdvisorType(type.GetTag()), &type));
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

// The loader's stage lines ("... Initialized" under "Setup") and the native types' lines (under
// "Timing"), in order.
std::vector<std::string> StageLines(const CLogRecorder& log) {
    std::vector<std::string> lines;
    for (const CLogRecorder::SLine& line : log.GetLines()) {
        std::string text = line.text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const bool stage = line.category == LOG_SETUP && text.ends_with(" Initialized");
        if (stage || (line.category == LOG_TIMING && text.find("natives") != std::string::npos)) lines.push_back(text);
    }
    return lines;
}

// Error lines of both error categories.
std::vector<std::string> ErrorLines(const CLogRecorder& log) {
    std::vector<std::string> lines = Lines(log, LOG_ERROR);
    for (const std::string& line : Lines(log, LOG_OSTREL_ERROR)) lines.push_back(line);
    return lines;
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
    EXPECT_EQ(StageLines(log),
              (std::vector<std::string>{"TechnologyDatabase Phase #1 Initialized", "Static Modifiers Initialized",
                                        "PolicyDatabase Initialized", "CultureDatabase Initialized",
                                        "ReligionDatabase Initialized", "BuildingDatabase Initialized",
                                        "TradeGoodsDatabase Initialized", "GovernmentDatabase Initialized",
                                        "IdeaDatabase Initialized", "TechnologyDatabase Phase #2 Initialized",
                                        "CountryDatabase Initialized", "AdvisorTypeDatabase Initialized",
                                        "natives common\\natives.txt", "natives 2common\\natives.txt", " natives done "}));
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

    // The events follow the natives; the release deletes the manager with them. (The silent system
    // interface lists no folder: the files are named.)
    for (const char* file : {"events\\aldmark.txt", "events\\verdania.txt"}) GetEventManager().LoadFile(file);
    EXPECT_FALSE(GetEventManager().GetCountryEvents().IsEmpty());

    // Every database starts again empty: not even the null entries that a load puts first are there.
    ReleaseDefinitionDatabases();
    EXPECT_EQ(PeekEventManager(), nullptr);
    EXPECT_EQ(DatabaseCounts(), std::vector<int32_t>(first.size(), 0));
    EXPECT_EQ(CNativeTypeDatabase::GetInstance().GetCount(), 0);
    EXPECT_EQ(CCultureDatabase::GetInstance().FindCulture("noculture"), nullptr);
    EXPECT_EQ(CGraphicalCultureTypeDatabase::GetInstance().GetCount(), 1);
    EXPECT_EQ(CGraphicalCultureTypeDatabase::GetInstance().FindByName("released_gfx"), nullptr);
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
                    for (const char* file : {"events\\aldmark.txt", "events\\verdania.txt"})
                        GetEventManager().LoadFile(file);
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
                         Case{"technology/trade_tech.txt", "IdeaDatabase Initialized"},
                         Case{"units/galleon.txt", "IdeaDatabase Initialized"},
                         Case{"country_colors.txt", "TechnologyDatabase Phase #2 Initialized"},
                         Case{"advisortypes.txt", "CountryDatabase Initialized"}}) {
        CSampleGameFolder game({"common"});
        ASSERT_TRUE(std::filesystem::remove(game.Join(std::string("common/") + c.removed))) << c.removed;
        CWorkingFolder folder(game.GetPath());
        CLogRecorder log;
        EXPECT_THROW(LoadDefinitionDatabases(), CFileException) << c.removed;
        EXPECT_EQ(StageLines(log).back(), c.lastLine) << c.removed;
        // The technology database names the file it could not open.
        if (std::string(c.removed).find('/') != std::string::npos) {
            EXPECT_TRUE(log.Contains(LOG_ERROR, std::filesystem::path(c.removed).filename().string())) << c.removed;
        }
        ReleaseDefinitionDatabases();
    }
}

TEST_F(DefinitionLoader, ThePlayersMessageTypesWinAndNoModReplacesThem) {
    // Whether the player's file and the mod exist is asked of the platform object.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CSampleGameFolder game({"interface", "mod"});
    WriteTestFile(game.Join("interface/messagetypes_custom.txt"), "EMPEROR = { popup = no onmap = yes }\n");
    // A mod that replaces the interface folder brings message types of its own, which are not read.
    WriteTestFile(game.Join("mod/quiet.mod"), "name = \"Quiet\"\nreplace = interface\n");
    WriteTestFile(game.Join("mod/quiet/interface/messagetypes.txt"), "EMPEROR = { log = no }\nQUIET = { }\n");
    CWorkingFolder folder(game.GetPath());
    CLogRecorder log;
    ASSERT_TRUE(GetDirectorySettings().LoadMod("quiet")) << testing::PrintToString(log.Texts());
    LoadDefinitionDatabases();
    const CMessageHandler& messages = CMessageHandler::GetInstance();
    const CMessageType& emperor = messages.GetMessageType("EMPEROR");
    EXPECT_FALSE(emperor.IsPopup());
    EXPECT_TRUE(emperor.IsOnMap());
    EXPECT_TRUE(emperor.IsLog());
    // The shipped types that the player's file leaves out keep their settings.
    EXPECT_TRUE(messages.GetMessageType("NEWIDEAWE").IsPopup());
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>());
    EXPECT_EQ(&messages.GetMessageType("QUIET"), &GetNullMessageType());
    GetDirectorySettings().LoadMod("");
    DestroySystemInterface();
}

TEST(DefinitionLoaderDeathTest, TheProgramEndsWithOneWhenATechnologyFileIsMissing) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CSampleGameFolder game({"common"});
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
                               testing::HasSubstr("File exception!: File exception:")));
    EXPECT_NE(ReadTestFile(game.Join("logs/system_error.log")).find("technology files"), std::string::npos);
}

namespace {

// The start-up load with the map, done once for the tests of the suite: the sample map's caches take
// seconds to calculate when they are not current.
class DefinitionLoaderWithMap : public testing::Test {
protected:
    static void SetUpTestSuite() { s_world = std::make_unique<CSampleWorld>(); }
    static void TearDownTestSuite() { s_world.reset(); }

    void SetUp() override { ASSERT_NE(GetMap(), nullptr) << "the start-up load failed"; }

    static CMap& Map() { return *GetMap(); }

    static const CLogRecorder& Log() { return s_world->GetLog(); }

    static std::unique_ptr<CSampleWorld> s_world;
};

std::unique_ptr<CSampleWorld> DefinitionLoaderWithMap::s_world;

// Every key that the map looks up in the text database.
std::vector<std::string> MapTextKeys(const CMap& map) {
    std::vector<std::string> keys = {"CALC_PATHS",     "PORT",          "CREATING_PROVINCE", "CREATING_THE_WORLD",
                                     "CREATING_TEXTS", "CREATING_TREES", "CREATING_BORDERS", "CREATING_RIVERS",
                                     "MAP_PROPERLY_INIT"};
    for (int32_t id = 1; id < map.GetTemplateCount(); ++id) keys.push_back("PROV" + std::to_string(id));
    for (const CTerrain* terrain : map.GetTerrains()) keys.push_back(terrain->GetName());
    for (const CContinent* continent : map.GetContinents()) keys.push_back(continent->GetName());
    return keys;
}

}  // namespace

TEST_F(DefinitionLoaderWithMap, LoadsTheMapAfterTheDatabasesWithoutAnErrorOrAMissingText) {
    EXPECT_EQ(ErrorLines(Log()), std::vector<std::string>());
    EXPECT_EQ(StageLines(Log()),
              (std::vector<std::string>{"TechnologyDatabase Phase #1 Initialized", "Static Modifiers Initialized",
                                        "PolicyDatabase Initialized", "CultureDatabase Initialized",
                                        "ReligionDatabase Initialized", "BuildingDatabase Initialized",
                                        "TradeGoodsDatabase Initialized", "GovernmentDatabase Initialized",
                                        "IdeaDatabase Initialized", "TechnologyDatabase Phase #2 Initialized",
                                        "CountryDatabase Initialized", "AdvisorTypeDatabase Initialized", "Map Initialized",
                                        "Triggered Modifiers Initialized", "SpyActionDatabase Initialized",
                                        "History Initialized", "natives common\\natives.txt",
                                        "natives 2common\\natives.txt", " natives done "}));
    // Every country of the sample world has its history file.
    EXPECT_TRUE(Log().Contains(LOG_SETUP, "History loaded for #VAL filename = history\\Countries\\VAL - Valdoria.txt"));
    // The triggered modifiers follow the map; the release deletes them with the other databases.
    EXPECT_EQ(CTriggeredModifierDatabase::GetInstance().GetCount(), 10);
    EXPECT_EQ(CSpyActionDatabase::GetInstance().GetCount(), 4);
    EXPECT_TRUE(CSpyActionDatabase::GetInstance().GetSpyAction(2).IsCapitalOnly());
    EXPECT_TRUE(CSpyActionDatabase::GetInstance().FindSpyAction("sabotage_shipyard")->IsPortOnly());
    EXPECT_EQ(CSpyActionDatabase::GetInstance().FindSpyAction("guild_intrigue")->GetTrigger().GetChildCount(), 1);
    for (const std::string& warning : Lines(Log(), LOG_TEXT_WARNINGS))
        EXPECT_EQ(warning.find("Missing text-key"), std::string::npos) << warning;
    // A lookup adds a missing key to the database: the tables alone must have every key.
    InitSampleTexts(1);
    const std::vector<std::string> keys = MapTextKeys(Map());
    EXPECT_EQ(keys.size(), 2u + 7u + 60u + 11u + 4u);
    for (const std::string& key : keys) EXPECT_TRUE(GetTextDatabase().HasKey(key)) << key;
    // The loading screen showed the databases, the map (and the calculation of its caches exactly when
    // they were not current), the history, then the events, after the natives.
    std::vector<std::string> expectedFrames{"Loading the databases...", "Preparing the map..."};
    if (s_world->WereCachesOutdated()) expectedFrames.push_back("Calculating the paths between provinces...");
    expectedFrames.push_back("Loading the history...");
    expectedFrames.push_back("Loading events...");
    EXPECT_TRUE(Log().Contains(LOG_TIMING, "Loading Events <"));
    EXPECT_EQ(s_world->GetGraphics().GetLoadingScreenTexts(), expectedFrames);
}

TEST_F(DefinitionLoaderWithMap, NamesTheMapInEachLanguageAndPutsTheNativesInItsProvinces) {
    EXPECT_EQ(Map().GetTemplate(1)->GetName(), "Valmont");
    EXPECT_EQ(Map().GetTemplate(56)->GetName(), "Kestrel Sound");
    EXPECT_EQ(Map().GetTerrainByName("inland_sea")->GetDisplayName(), "Inland sea");
    EXPECT_EQ(Map().GetContinentByName("verdania")->GetDisplayName(), "Verdania");
    // The German column, in Windows-1252.
    InitSampleTexts(3);
    struct Case { const char* key; const char* german; };
    for (const Case c : {Case{"PROV28", "S\xFC" "dmark"}, Case{"PROV47", "\xD6stliches Binnenmeer"},
                         Case{"verdania", "Verdanien"}, Case{"lake", "See"}, Case{"PORT", "Hafen"}})
        EXPECT_EQ(LocalizeMapText(c.key), c.german) << c.key;
    InitSampleTexts(1);

    struct Natives { int32_t id; const char* type; };
    for (const Natives c : {Natives{31, "verdanian_hunters"}, Natives{38, "verdanian_farmers"},
                            Natives{42, "verdanian_warriors"}}) {
        EXPECT_EQ(Map().GetTemplate(c.id)->GetNativeType().GetTag(), c.type) << c.id;
    }
    for (const int32_t id : {1, 30, 43, 45})
        EXPECT_EQ(Map().GetTemplate(id)->GetNativeType().GetTag(), "noNativeType") << id;
}

// The world that the history sets, one line per province and per country.
std::vector<std::string> HistoricalWorld() {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    CCurrentGameState& game = GetCurrentGameState();
    std::vector<std::string> lines;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince& province = *GetMap()->GetProvince(id);
        std::string line = std::to_string(id) + " " + province.GetOwner().GetCode() + "/" +
                           province.GetController().GetCode() + " cores";
        for (const CCountryTag& core : province.GetCores()) line += " " + core.GetCode();
        for (const CFixedPoint value : {province.GetBaseTax(), province.GetManpower(), province.GetCitySize(),
                                        province.GetRevoltRisk(), province.GetNativeSize()})
            line += " " + std::to_string(value.GetRaw());
        line += " " + std::to_string(province.GetNativeFerocity()) + " " +
                std::to_string(province.GetNativeHostileness()) + " " + province.GetCulture().GetTag() + " " +
                province.GetReligion().GetTag() + " " + province.GetTradeGoods().GetTag() + " \"" +
                province.GetCapitalName() + "\" hre " + std::to_string(province.IsInEmpire()) + " cot " +
                std::to_string(game.GetTradeManagement().FindCenterAt(province) != nullptr);
        for (int32_t index = 0; index < buildings.GetCount(); ++index)
            if (province.HasBuilding(buildings.GetBuilding(index))) line += " " + buildings.GetBuilding(index).GetTag();
        for (int32_t index = 0; index < technology.GetGroupCount(); ++index)
            line += " " + province.GetDiscoveryDate(technology.GetGroup(index)).ToString();
        lines.push_back(line);
    }
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        std::string line = country.GetTag().GetCode() + " " + country.GetMonarch().GetMonarchName() + " after";
        for (const CMonarch* monarch : country.GetPreviousMonarchs()) line += " " + monarch->GetMonarchName();
        line += " leaders";
        for (const CLeader* leader : country.GetLeaders())
            line += " " + leader->GetLeaderName() + "@" + leader->GetActivationDate().ToString();
        line += " " + country.GetPrimaryCulture().GetTag() + " accepts";
        for (const CCulture* culture : country.GetAcceptedCultures()) line += " " + culture->GetTag();
        line += " " + country.GetReligion().GetTag() + " " + country.GetGovernment().GetTag() + " " +
                country.GetTechnologyGroup().GetTag() + " capital " + std::to_string(country.GetCapitalId()) +
                " elector " + std::to_string(game.GetEmpire().IsElector(index));
        for (int32_t table = 0; table < technology.GetTableCount(); ++table)
            line += " " + std::to_string(country.GetTechnologyStatus().GetTableEntry(technology.GetTable(table)));
        for (int32_t policy = 0; policy < CPolicyDatabase::GetInstance().GetCount(); ++policy)
            line += " " + std::to_string(country.GetPolicy(policy)->GetPosition());
        for (const char* flag : {"lost_south_kestrel", "nordwald_held", "southmark_inherited"})
            line += country.GetFlags().HasFlag(flag) ? std::string(" ") + flag : "";
        lines.push_back(line);
    }
    lines.push_back("emperor " + game.GetEmpire().GetEmperor().GetCode() + " revolution target " +
                    game.GetRevolutionTarget().GetCode());
    // The relations between the countries: each country's ties as its statuses show them, then the
    // relations the diplomacy holds.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        std::string line = country.GetTag().GetCode() + " ties";
        for (int32_t other = 1; other < countries.GetCount(); ++other) {
            const CDiplomacyStatus& status = country.GetRelation(countries.GetCountry(other)->GetTag());
            const std::string code = " " + countries.GetCountry(other)->GetTag().GetCode();
            for (const auto& [holds, word] : std::initializer_list<std::pair<bool, const char*>>{
                     {status.IsAllied(), "allied"},       {status.HasRoyalMarriage(), "married"},
                     {status.LeadsUnionOver(), "leads"},  {status.IsInUnionUnder(), "under"},
                     {status.IsOverlordOf(), "overlord"}, {status.IsVassalOf(), "vassal"},
                     {status.HasCasusBelli(), "claims"},  {status.HasOpenMarket(), "market"}})
                if (holds) line += code + " " + word;
        }
        line += country.IsSubject() ? " subject of " + country.GetOverlord().GetCode() : "";
        lines.push_back(line);
    }
    // (A replay backward enters relations in another order than a fresh replay: the order says nothing.)
    std::vector<std::string> relations;
    for (const auto& relation : game.GetDiplomacy().GetRelations())
        relations.push_back(std::to_string(relation->GetType()) + ":" + relation->GetFirst().GetCode() + "-" +
                            relation->GetSecond().GetCode());
    std::sort(relations.begin(), relations.end());
    std::string line = "relations";
    for (const std::string& relation : relations) line += " " + relation;
    lines.push_back(line);
    return lines;
}

// A fresh world at the date: the game and the countries reset, the history loaded anew and replayed
// from the undated state straight to the date.
std::vector<std::string> FreshWorldAt(const CZAMDate& date) {
    GetCurrentGameState().Reset();
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index) countries.GetCountry(index)->Reset();
    GetHistoryDatabase().Clear();
    GetHistoryDatabase().LoadHistory();
    GetCurrentGameState().SetCurrentDate(date);
    ReplayHistoryToCurrentDate();
    return HistoricalWorld();
}

// The relations of the sample world at its bookmarks: VAL allied with KES, BRN the vassal of HOL;
// VAL married to TAS from 1429 and HOL allied with TAS from 1433; KES led a union over LOR (allied
// with it) until 1447; HOL's casus belli against KAR comes in 1453, the open market of KAR in MER in
// 1431.
TEST_F(DefinitionLoaderWithMap, TheSampleHistoryGivesEachBookmarkItsRelations) {
    struct Case {
        const char* date;
        std::vector<std::string> ties;  // the lines of the countries with ties
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1400.1.1",
              {"VAL ties KES allied", "HOL ties BRN overlord", "BRN ties HOL vassal subject of HOL",
               "KES ties VAL allied LOR allied LOR leads", "LOR ties KES allied KES under subject of KES"}},
             {"1453.5.30",
              {"VAL ties TAS married KES allied", "MER ties KAR market", "HOL ties BRN overlord TAS allied KAR claims",
               "BRN ties HOL vassal subject of HOL", "TAS ties VAL married HOL allied", "KAR ties MER market",
               "KES ties VAL allied"}}}) {
        std::vector<std::string> ties;
        for (const std::string& line : FreshWorldAt(CZAMDate(std::string(c.date))))
            if (line.size() > 8 && line.compare(3, 5, " ties") == 0) ties.push_back(line);
        EXPECT_EQ(ties, c.ties) << c.date;
    }
    FreshWorldAt(DEFAULT_START_DATE);
}

TEST_F(DefinitionLoaderWithMap, TheSampleHistoryReplaysToEachBookmarkAndBackToTheSameWorld) {
    const std::vector<std::string> errorsBefore = ErrorLines(Log());
    for (const char* bookmark : {"1400.1.1", "1500.1.1"}) {
        const CZAMDate date{std::string(bookmark)};
        const std::vector<std::string> there = FreshWorldAt(date);
        const std::vector<std::string> start = FreshWorldAt(DEFAULT_START_DATE);
        EXPECT_NE(there, start) << bookmark;
        // From the default start to the bookmark and back, twice: each change keeps what it replaces
        // every time it is applied, and undoing puts back the world that a fresh replay makes.
        for (int round = 0; round < 2; ++round) {
            MoveHistoryToDate(date);
            EXPECT_EQ(HistoricalWorld(), there) << bookmark << " round " << round;
            MoveHistoryToDate(DEFAULT_START_DATE);
            EXPECT_EQ(HistoricalWorld(), start) << bookmark << " round " << round;
        }
    }
    // The sample history is sound: no replay reports anything.
    EXPECT_EQ(ErrorLines(Log()), errorsBefore);
    // Back to the undated state, as the set-up leaves it before a new game.
    GetHistoryDatabase().ExecuteHistory(DEFAULT_START_DATE, NULL_DATE);
    GetCurrentGameState().SetCurrentDate(NULL_DATE);
}

// Last of the suite: it releases the map and starts again.
// The coastal flags that the provinces' modifiers read: a land province beside a sea zone is coastal,
// an inland one is not, and a sea zone beside land is coastal sea. The map's load flags the coasts,
// and the world's build, which draws them, finds the very same ones: a machine without graphics plays
// with the coasts of one with them.
TEST_F(DefinitionLoaderWithMap, TheWorldsBuildFlagsTheCoasts) {
    auto flags = [] {
        std::vector<std::pair<bool, bool>> coasts;
        for (int32_t id = 0; id < Map().GetTemplateCount(); ++id)
            coasts.emplace_back(Map().GetTemplate(id)->IsSeaDisplay(), Map().GetTemplate(id)->IsCoastalDisplay());
        return coasts;
    };
    const auto loaded = flags();
    const size_t shown = s_world->GetGraphics().GetLoadingScreenTexts().size();
    ASSERT_NE(InitGraphicalMap(nullptr, &s_world->GetGraphics()), nullptr);
    EXPECT_EQ(flags(), loaded);
    int32_t inland = 0;
    for (int32_t id = 1; id < Map().GetTemplateCount(); ++id) {
        const CProvinceTemplate& provinceTemplate = *Map().GetTemplate(id);
        bool seaNeighbour = false, landNeighbour = false;
        for (const SAdjacency& adjacency : provinceTemplate.GetAdjacencies()) {
            const CProvinceTemplate* neighbour = Map().GetTemplate(adjacency.neighbour);
            if (neighbour == nullptr) continue;
            (neighbour->IsLand() ? landNeighbour : seaNeighbour) = true;
        }
        if (provinceTemplate.IsLand()) {
            if (seaNeighbour) {
                EXPECT_TRUE(provinceTemplate.IsCoastalDisplay()) << id;
            }
            if (!provinceTemplate.IsCoastalDisplay()) ++inland;
        } else if (!provinceTemplate.GetPixels().empty()) {
            EXPECT_EQ(provinceTemplate.IsSeaDisplay(), landNeighbour) << id;
        }
    }
    EXPECT_GT(inland, 0);
    const std::vector<std::string>& texts = s_world->GetGraphics().GetLoadingScreenTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown), texts.end()),
              (std::vector<std::string>{"Creating provinces...", "Creating the world...", "Creating texts...",
                                        "Planting trees...", "Drawing borders...", "Creating rivers...",
                                        "The map is ready."}));
    DestroyGraphicalMap();
}

TEST_F(DefinitionLoaderWithMap, StampsTheCachesSoThatTheNextStartReusesThem) {
    EXPECT_FALSE(Map().IsCacheOutdated());
    GetCurrentGameState();  // as in a running game
    ReleaseDefinitionDatabases();
    EXPECT_EQ(GetMap(), nullptr);
    EXPECT_EQ(PeekCurrentGameState(), nullptr);
    EXPECT_EQ(CTriggeredModifierDatabase::GetInstance().GetCount(), 0);
    EXPECT_EQ(CSpyActionDatabase::GetInstance().GetCount(), 0);

    CLogRecorder log;
    CZAMGraphics graphics;
    LoadDefinitionDatabasesWithMap(&graphics);
    LoadNativeTypes(*GetMap());
    EXPECT_FALSE(Map().AreCachesOutdated());
    // No frame of the caches' calculation: only the stages.
    EXPECT_EQ(graphics.GetLoadingScreenTexts(),
              (std::vector<std::string>{"Loading the databases...", "Preparing the map...", "Loading the history..."}));
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>());
    EXPECT_EQ(Map().GetTemplate(60)->GetName(), "Karvan Mere");
    EXPECT_EQ(Map().GetTemplate(40)->GetNativeType().GetTag(), "verdanian_warriors");
    EXPECT_EQ(CTriggeredModifierDatabase::GetInstance().GetCount(), 10);
}
