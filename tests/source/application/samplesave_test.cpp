// Saved games of the sample world: 30 days after each bookmark the game is saved, loaded and saved
// again to the same bytes, ending in "}"; historical advisors leave the advisor counter out; keys
// "0" and at or beyond the province count are no provinces; a second block of a province or country
// is skipped; a ruler who leads stays among the leaders when his country's block had a bad item; the
// papacy's college is seeded at the start as the same seed always seeds it, and saved.
//
// With OSTREL_SAVE_SEEDS naming a folder, the saves are also copied there (the seeds of the saved-game
// fuzz target come from it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/headlessgame.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "file/pathresolver.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/papacy.h"
#include "map/province.h"
#include "diplomacy/battleresult.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "military/leader.h"
#include "history/historydatabase.h"
#include "logrecorder.h"
#include "map/map.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "random/random.h"
#include "samplegame.h"
#include "testsupport.h"

namespace {

class SampleSave : public testing::Test {
protected:
    static void SetUpTestSuite() { s_world = std::make_unique<CSampleWorld>(); }
    static void TearDownTestSuite() { s_world.reset(); }
    void SetUp() override { ASSERT_NE(GetMap(), nullptr) << "the sample world did not load"; }

    // A new game at the bookmark as the set-up makes one (the history loaded again and replayed to
    // it; a load before took the history of its game away) and started, every country run by the
    // computer, played for the days.
    static void PlayFrom(const std::string& bookmark, int32_t days) {
        CCurrentGameState& game = GetCurrentGameState();
        game.Init();
        ResetHistoryForNewGame();
        MoveHistoryToDate(CZAMDate(bookmark));
        // A new game's set-up seeds the generator: a fixed seed, so that two runs play alike.
        game.SetNewGameSeed(1453);
        CSession session(GetLocalSessionParameters());
        const std::unique_ptr<CHeadlessIdler> screen = EnterHeadlessGame(session);
        ASSERT_NE(screen, nullptr);
        for (int32_t day = 0; day < days; ++day) game.DailyTick(game.GetRandomStartSeed(), game.GetRandomCallCount());
    }
    // Saves the game into the sample folder and returns the file's bytes.
    static std::string Save(const std::string& name) {
        EXPECT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(Game().Join(name))));
        return ReadTestFile(Game().Join(name));
    }
    static bool LoadText(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        return GetCurrentGameState().Load(reader);
    }

    static const CSampleGameFolder& Game() { return s_world->GetGame(); }

    static std::unique_ptr<CSampleWorld> s_world;
};

std::unique_ptr<CSampleWorld> SampleSave::s_world;

}  // namespace

TEST_F(SampleSave, ThirtyDaysAfterEachBookmarkSaveLoadAndSaveGiveTheSameFile) {
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        PlayFrom(bookmark, 30);
        const std::string first = Save("first.zam");
        ASSERT_FALSE(first.empty()) << bookmark;
        EXPECT_TRUE(first.ends_with("\r\n}\r\n")) << bookmark;
        EXPECT_NE(first.find("\r\n1={"), std::string::npos) << bookmark;
        // The college of cardinals is in it.
        EXPECT_NE(first.find("\r\npapacy={\r\n    controller=\""), std::string::npos) << bookmark;
        EXPECT_NE(first.find("\r\n    cardinal={\r\n        name=\""), std::string::npos) << bookmark;

        CCurrentGameState& game = GetCurrentGameState();
        ASSERT_TRUE(game.LoadFromFile(CProgramPath(Game().Join("first.zam")))) << bookmark;
        EXPECT_TRUE(game.IsLoadedGame()) << bookmark;
        EXPECT_EQ(Save("second.zam"), first) << bookmark;
        if (const char* seeds = std::getenv("OSTREL_SAVE_SEEDS")) {
            std::filesystem::copy_file(Game().Join("first.zam"), std::string(seeds) + "/" + bookmark + ".zam",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

// The start seeds seven cardinals in provinces of the papal faith on their owners' home continents and
// gives the curia its first controller; the same seed seeds the same college.
TEST_F(SampleSave, TheStartSeedsTheCollegeAsTheSeedDecides) {
    struct SCardinal {
        std::string name;
        int32_t location;
        int32_t controller;
        bool operator==(const SCardinal&) const = default;
    };
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        std::vector<SCardinal> runs[2];
        int32_t controllers[2] = {};
        for (int run = 0; run < 2; ++run) {
            PlayFrom(bookmark, 0);
            const CPapacy& papacy = GetCurrentGameState().GetPapacy();
            controllers[run] = papacy.GetController().GetIndex();
            EXPECT_TRUE(papacy.GetController().IsValid()) << bookmark;
            ASSERT_EQ(papacy.GetCardinals().size(), CPapacy::CollegeSize) << bookmark;
            for (const auto& cardinal : papacy.GetCardinals()) {
                const CProvince* location = cardinal->GetLocation();
                ASSERT_NE(location, nullptr) << bookmark;
                EXPECT_TRUE(location->GetReligion().HasPapacy()) << bookmark << " " << location->GetId();
                const CCountry* owner = location->GetOwner().GetCountry();
                ASSERT_NE(owner, nullptr) << bookmark;
                ASSERT_NE(owner->GetCapitalProvince(), nullptr) << bookmark;
                EXPECT_EQ(location->GetContinent(), owner->GetCapitalProvince()->GetContinent()) << bookmark;
                EXPECT_TRUE(cardinal->GetController().IsValid()) << bookmark;
                runs[run].push_back({cardinal->GetCardinalName(), location->GetId(), cardinal->GetController().GetIndex()});
            }
        }
        EXPECT_TRUE(runs[0] == runs[1]) << bookmark;
        EXPECT_EQ(controllers[0], controllers[1]) << bookmark;
    }
}

TEST_F(SampleSave, TheWarsOfTheSecondBookmarkStartWithoutTheirFutureAndComeBackWithTheSave) {
    const auto battles = [](const CWar& war) {
        std::vector<std::string> names;
        for (const CBattleResult* battle : war.GetBattles()) names.push_back(battle->GetName());
        return names;
    };
    const auto listed = [](const CList<CWar*>& wars) {
        std::vector<std::string> names;
        for (const CWar* war : wars) names.push_back(war->GetName());
        return names;
    };
    PlayFrom("1453.5.30", 0);
    const CCurrentGameState& game = GetCurrentGameState();
    ASSERT_EQ(listed(game.GetActiveWars()), std::vector<std::string>{"The Steppe Raids"});
    const std::vector<std::string> previous{"The Calder Feud", "The War of the Karvan March"};
    EXPECT_EQ(listed(game.GetPreviousWars()), previous);
    const CWar& steppe = *game.GetActiveWars().GetHead()->value;
    EXPECT_EQ(steppe.GetStartDate(), CZAMDate(std::string("1452.9.1")));
    // The battle of 1454 has left the war and the war-history head; the one of 1453 counts.
    EXPECT_EQ(battles(steppe), std::vector<std::string>{"Velsk"});
    EXPECT_EQ(steppe.GetLastHistoryDate(), CZAMDate(std::string("1453.2.10")));
    for (const auto& entry : GetHistoryDatabase().GetWarHistoryHead().GetEntries())
        EXPECT_FALSE(entry->GetDate() > game.GetCurrentDate()) << entry->GetDate().ToString();

    const std::string saved = Save("wars.zam");
    EXPECT_NE(saved.find("active_war="), std::string::npos);
    EXPECT_NE(saved.find("previous_war="), std::string::npos);
    ASSERT_TRUE(GetCurrentGameState().LoadFromFile(CProgramPath(Game().Join("wars.zam"))));
    const CCurrentGameState& loaded = GetCurrentGameState();
    ASSERT_EQ(listed(loaded.GetActiveWars()), std::vector<std::string>{"The Steppe Raids"});
    EXPECT_EQ(listed(loaded.GetPreviousWars()), previous);
    // A loaded war counts the battles of its history again.
    EXPECT_EQ(battles(*loaded.GetActiveWars().GetHead()->value), std::vector<std::string>{"Velsk"});
}

TEST_F(SampleSave, HistoricalAdvisorsLeaveTheAdvisorCounterOut) {
    PlayFrom("1453.5.30", 0);
    CGamePlaySettings& settings = GetCurrentGameState().GetGamePlaySettings();
    settings.SetSetting(1, 0);
    EXPECT_NE(Save("game.zam").find("\r\nadvisor="), std::string::npos);
    settings.SetSetting(1, 1);
    EXPECT_EQ(Save("game.zam").find("\r\nadvisor="), std::string::npos);
    settings.SetSetting(1, 0);
}

// "0" and numbers from the province count on are tried as a tag and a religion, then skipped.
// A save that follows the history's rulers, advisors or leaders reloads the history files as it is
// read: their people take the same ids at every load, so the save reads back to itself and its
// counters do not creep up from one load to the next.
TEST_F(SampleSave, ASaveFollowingTheHistoryReadsBackToItself) {
    for (int32_t setting : {0, 1, 2}) {
        PlayFrom("1453.5.30", 0);
        CGamePlaySettings& settings = GetCurrentGameState().GetGamePlaySettings();
        settings.SetValues(std::vector<int32_t>(13, 0));
        settings.SetSetting(setting, 1);
        const std::string saved = Save("game.zam");
        ASSERT_TRUE(LoadText(saved)) << setting;
        const std::string first = Save("first.zam");
        ASSERT_TRUE(LoadText(first)) << setting;
        EXPECT_EQ(Save("again.zam"), first) << setting;
        GetCurrentGameState().GetGamePlaySettings().SetValues(std::vector<int32_t>(13, 0));
    }
}

TEST_F(SampleSave, KeysZeroAndFromTheProvinceCountOnAreNoProvinces) {
    PlayFrom("1453.5.30", 0);
    const std::string saved = Save("game.zam");
    const int32_t count = GetCurrentGameState().GetProvinceCount();
    std::string text = saved;
    const std::string outside = "0={\r\n    owner=\"XXX\"\r\n}\r\n" + std::to_string(count) + "={\r\n    owner=\"XXX\"\r\n}\r\n" +
                                std::to_string(count + 7) + "={\r\n    owner=\"XXX\"\r\n}\r\n";
    text.insert(text.size() - std::string("}\r\n").size(), outside);
    CLogRecorder log;
    ASSERT_TRUE(LoadText(text));
    for (const std::string& key : {std::string("0"), std::to_string(count), std::to_string(count + 7)}) {
        bool skipped = false;
        for (const std::string& line : log.Lines(LOG_ERROR))
            skipped |= line.find("unknown key \"" + key + "\"") != std::string::npos;
        EXPECT_TRUE(skipped) << key;
    }
    EXPECT_EQ(Save("again.zam"), saved);
}

// A province or country given twice keeps its first block: the second is logged and skipped whole,
// so the save after the load is the save before it.
TEST_F(SampleSave, ASecondBlockOfAProvinceOrCountryIsSkipped) {
    PlayFrom("1453.5.30", 0);
    const std::string saved = Save("game.zam");
    struct Case {
        const char* key;
        const char* block;  // would change the first block's values if it were read into them
    };
    for (const Case& c : {Case{"1", "{\r\n    owner=\"MER\"\r\n    base_tax=9.000\r\n}"},
                          Case{"VAL", "{\r\n    treasury=12345.000\r\n    flags={ second=yes }\r\n}"}}) {
        ASSERT_NE(saved.find(std::string("\r\n") + c.key + "={"), std::string::npos) << c.key;
        std::string text = saved;
        text.insert(text.size() - std::string("}\r\n").size(), std::string(c.key) + "=" + c.block + "\r\n");
        CLogRecorder log;
        ASSERT_TRUE(LoadText(text)) << c.key;
        bool logged = false;
        for (const std::string& line : log.Lines(LOG_ERROR))
            logged |= line.find(std::string("second block \"") + c.key + "\"") != std::string::npos;
        EXPECT_TRUE(logged) << c.key;
        EXPECT_EQ(Save("again.zam"), saved) << c.key;
    }
}

// A country block with a bad item never finishes its read, which is where a ruler who leads joins
// the leaders: with his leader's entry spoilt, the save after the load still names him, and that
// save reads back to itself.
TEST_F(SampleSave, ARulerWhoLeadsStaysAmongTheLeadersWhenHisBlockHadABadItem) {
    PlayFrom("1453.5.30", 0);
    const CCountry* karvan = CCountryDatabase::GetInstance().FindTag("KAR").GetCountry();
    ASSERT_NE(karvan, nullptr);
    const CLeader* ruler = karvan->GetMonarch().GetLeader();
    ASSERT_NE(ruler, nullptr) << "the sample's Karvan is led by its ruler in 1453";
    const std::string saved = Save("game.zam");
    const std::string entry = "    leader={\r\n        id=" + std::to_string(ruler->GetObjectId().id) + "\r\n        idtype=" +
                              std::to_string(ruler->GetObjectId().type) + "\r\n    }\r\n";
    const size_t block = saved.find("\r\nKAR={");
    ASSERT_NE(block, std::string::npos);
    const size_t at = saved.find(entry, block);
    ASSERT_NE(at, std::string::npos) << entry;
    std::string spoilt = saved;
    spoilt.replace(at, entry.size(), "    leader={\r\n        x\r\n    }\r\n");
    ASSERT_TRUE(LoadText(spoilt));
    const std::string first = Save("first.zam");
    EXPECT_NE(first.find(entry, first.find("\r\nKAR={")), std::string::npos);
    ASSERT_TRUE(LoadText(first));
    EXPECT_EQ(Save("again.zam"), first);
}
