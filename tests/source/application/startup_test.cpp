// The start-up's own rules: the mod of the command line, the mod folders' file rules for the
// definition files, ".gfx" files and cursors, the data checksum, the dialog types of the game's GUI,
// the loading screen's images, and the reset of the world and of the id counters.
#include "application/checksum.h"
#include "application/headlessgame.h"
#include "application/ingameidler.h"
#include "application/programentry.h"
#include "application/reset.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/directorysettings.h"
#include "definitions/monarch.h"
#include "definitions/nativetype.h"
#include "diplomacy/papacy.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/version.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "samplegame.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A copy of a fixture folder entered as the working folder, on the real file system.
class CFixtureGame {
public:
    explicit CFixtureGame(const std::string& fixture) {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/" + fixture, m_folder.GetPath(),
                              std::filesystem::copy_options::recursive);
        m_folder.Enter();
    }
    ~CFixtureGame() {
        GetDirectorySettings().LoadMod("");
        DestroySystemInterface();
    }
    CFixtureGame(const CFixtureGame&) = delete;
    CFixtureGame& operator=(const CFixtureGame&) = delete;

    std::string Join(const std::string& name) const { return m_folder.Join(name); }

private:
    CTempFolder m_folder;
};

}  // namespace

TEST(StartupModArgument, TheRestOfTheLineAfterTheOptionTrimmed) {
    struct Case { const char* line; const char* mod; };
    for (const Case c : {Case{"x -mod  m  ", "m"}, Case{"x -mod m -y", "m -y"}, Case{"x -MOD m", ""}, Case{"x -mod", ""},
                         Case{"x -mod \t\n", ""}, Case{"x", ""}})
        EXPECT_EQ(GetModArgument(c.line), c.mod) << c.line;
    const char* arguments[] = {"zamgame", "-mod", "verdant", nullptr};
    EXPECT_EQ(GetModArgument(JoinCommandLine(3, const_cast<char**>(arguments))), "verdant");
}

TEST(StartupModFolders, AnExtendingModBringsOnlyItsOwnFiles) {
    CFixtureGame game("startupmod");
    ASSERT_TRUE(GetDirectorySettings().LoadMod("extend"));
    // The definition files: religion from the mod, the other fourteen from the game.
    int32_t fromMod = 0;
    int32_t fromGame = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.Join("common"))) {
        const std::string path =
            GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, entry.path().filename().string());
        (path.rfind("mod\\extend\\", 0) == 0 ? fromMod : fromGame) += 1;
        if (path.rfind("mod\\", 0) == 0) EXPECT_EQ(path, "mod\\extend\\common\\religion.txt");
    }
    EXPECT_EQ(fromMod, 1);
    EXPECT_EQ(fromGame, 14);
    // A ".gfx" file that differs from the game's only in letter case replaces it, read after the game's.
    EXPECT_EQ(ListDataFolderFiles(DATA_FOLDER_INTERFACE, "", ".gfx"),
              (std::vector<std::string>{"interface\\zeta.gfx", "mod\\extend\\interface\\CORE.gfx"}));
    // Only the busy cursor is the mod's.
    const std::vector<std::string> cursors = GetCursorFiles();
    EXPECT_EQ(cursors[CURSOR_BUSY], "mod\\extend\\gfx/cursors/busy.ani");
    EXPECT_EQ(cursors[CURSOR_NORMAL], "gfx/cursors/normal.cur");
}

namespace {

// A game folder with the summed folders, and the checksum of it.
class StartupChecksum : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
        ASSERT_TRUE(WriteTestFile("common/a.txt", "abc"));
        ASSERT_TRUE(WriteTestFile("common/units/u.txt", "u"));
        ASSERT_TRUE(WriteTestFile("events/e.txt", "e"));
        ASSERT_TRUE(WriteTestFile("history/provinces/1.txt", "p"));
        ASSERT_TRUE(WriteTestFile("map/default.map", "m"));
        ASSERT_TRUE(WriteTestFile("program", "\x01"));
    }
    void TearDown() override { DestroySystemInterface(); }

    int32_t Sum(const std::vector<uint8_t>& stamp = {}) {
        CVersion version("ZAM v2.2");
        AddDataChecksum(version, stamp, m_folder.Join("program"));
        return version.GetData();
    }

    CTempFolder m_folder;
};

}  // namespace

TEST_F(StartupChecksum, SumsTheRuleDataAndTheProgram) {
    const int32_t base = Sum();
    EXPECT_EQ(base, 'a' + 'b' + 'c' + 'u' + 'e' + 'p' + 'm' + 1);
    struct Case { const char* what; const char* path; const char* bytes; int32_t change; };
    for (const Case c : {Case{"a byte +1", "common/a.txt", "abd", 1},
                         Case{"another sub-folder of common", "common/other/x.txt", "zzz", 0},
                         Case{"a file directly in history", "history/h.txt", "zzz", 0},
                         Case{"a file of another extension", "common/a.csv", "zzz", 0},
                         Case{"the cache stamp's file", "map/cache/time", "zzzz", 0}}) {
        ASSERT_TRUE(WriteTestFile(c.path, c.bytes));
        EXPECT_EQ(Sum(), base + c.change) << c.what;
        ASSERT_TRUE(WriteTestFile("common/a.txt", "abc"));
    }
    std::filesystem::rename("common/a.txt", "common/renamed.txt");
    EXPECT_EQ(Sum(), base) << "a rename";
    // The stamp counts as the map writes it, whether its file exists or not.
    EXPECT_EQ(Sum({1, 2, 0, 0}), base + 3);
}

TEST_F(StartupChecksum, AProgramFileThatCannotBeReadIsLoggedAndCountsNothing) {
    CLogRecorder log;
    CVersion version("ZAM v2.2");
    AddDataChecksum(version, {}, m_folder.Join("missing"));
    EXPECT_EQ(version.GetData(), 'a' + 'b' + 'c' + 'u' + 'e' + 'p' + 'm');
    EXPECT_TRUE(log.Contains(LOG_ERROR, "cannot be read"));
}

TEST_F(StartupChecksum, ALargeSumWrapsNegativeAndStillShowsFourLetters) {
    // 2^31 / 255 bytes of 0xFF pass 2^31.
    ASSERT_TRUE(WriteTestFile("common/big.txt", std::string(8421505 + 16, '\xFF')));
    CVersion version("ZAM v2.2");
    AddDataChecksum(version, {}, m_folder.Join("program"));
    EXPECT_LT(version.GetData(), 0);
    const std::string text = version.GetVersionString();
    ASSERT_EQ(text.size(), std::string("ZAM v2.2 (XXXX)").size()) << text;
    for (size_t i = 10; i < 14; ++i) EXPECT_TRUE(text[i] >= 'A' && text[i] <= 'Z') << text;
}

TEST(StartupChecksumLine, TheVersionTextAndTheDataNumber) {
    struct Case { int32_t executable; int32_t data; const char* line; };
    for (const Case c : {Case{0, 1000, "Checksum is ZAM v2.2 (MKDA)    1000"},
                         Case{0, -1, "Checksum is ZAM v2.2 (BBBB)    -1"}}) {
        CVersion version("ZAM v2.2");
        version.SetExecutable(c.executable);
        version.SetData(c.data);
        EXPECT_EQ(GetChecksumLine(version), c.line);
    }
}

namespace {

// The types of a .gui text read into the game's GUI on a graphics object without a window.
void ReadText(CPersistent& object, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(object, reader);
}

class StartupGui : public testing::Test {
protected:
    void Read(const std::string& text) {
        ReadText(m_gui, text);
        m_gui.ResolveTypes();
    }

    CZAMGraphics m_graphics;
    CZAMGui m_gui{m_graphics, nullptr};
};

const char* const DIALOG_BLOCK = R"(
    name = "%s"
    size = { x = 200 y = 100 }
    textBoxType = { name = "Title" font = "fps" }
    shieldtype = { name = "RightShield" spriteType = "icon" position = { x = 150 y = 4 } }
    shieldtype = { name = "LeftShield" spriteType = "icon" position = { x = 4 y = 4 } }
)";

std::string Block(const char* keyword, const char* name) {
    std::string body = DIALOG_BLOCK;
    body.replace(body.find("%s"), 2, name);
    return std::string(keyword) + " = {" + body + "}\n";
}

}  // namespace

TEST_F(StartupGui, ADialogTypeKeepsItsShieldsInFileOrder) {
    Read("guitypes = {\n" + Block("zamdialogtype", "Dialog") + Block("windowType", "Plain") + "}\n");
    const CZAMDialogGuiType* dialog = m_gui.FindDialogType("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetShieldNames(), (std::vector<std::string>{"RightShield", "LeftShield"}));
    // The shields are child types found by name, not icons that the window makes by itself.
    EXPECT_NE(dialog->FindChildType("LeftShield"), nullptr);
    EXPECT_TRUE(dialog->GetNames(CHILD_ICON).empty());
    EXPECT_EQ(dialog->GetNames(CHILD_TEXT_BOX), std::vector<std::string>{"Title"});
    // The same block as a plain window type has no shields: it is no dialog type.
    ASSERT_NE(dynamic_cast<CWindowType*>(m_gui.GetType("Plain")), nullptr);
    EXPECT_EQ(dynamic_cast<CZAMDialogGuiType*>(m_gui.GetType("Plain")), nullptr);
}

// A shield that cannot be kept is logged with what was wrong with it; the dialog keeps the others.
TEST_F(StartupGui, AShieldThatCannotBeKeptIsLoggedWithWhatWasWrong) {
    struct Case { const char* shield; const char* logged; };
    for (const Case c : {Case{"shieldtype = 5", "Dialog type Dialog: a shieldtype that is no block { } is skipped."},
                         Case{"shieldtype = { spriteType = \"icon\" }",
                              "Dialog type Dialog: a shield without a name is skipped."}}) {
        CZAMGraphics graphics;
        CZAMGui gui{graphics, nullptr};
        CLogRecorder log;
        ReadText(gui, std::string("guitypes = {\n zamdialogtype = {\n name = \"Dialog\"\n ") + c.shield +
                          "\n shieldtype = { name = \"LeftShield\" spriteType = \"icon\" }\n }\n}\n");
        gui.ResolveTypes();
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, c.logged)) << c.shield;
        const CZAMDialogGuiType* dialog = gui.FindDialogType("Dialog");
        ASSERT_NE(dialog, nullptr) << c.shield;
        EXPECT_EQ(dialog->GetShieldNames(), std::vector<std::string>{"LeftShield"}) << c.shield;
    }
}

TEST_F(StartupGui, AnUnknownDialogTypeIsLogged) {
    Read("guitypes = {\n" + Block("windowType", "Plain") + "}\n");
    CLogRecorder log;
    for (const char* name : {"Missing", "Plain"}) {
        EXPECT_EQ(m_gui.FindDialogType(name), nullptr) << name;
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, name)) << name;
    }
}

TEST_F(StartupGui, TheSampleDialogTypes) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    // In the sample folder, where the files that the types name are found.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(OSTREL_DATA);
    CLogRecorder log;
    for (const char* file : {"core.gfx", "startup.gfx"})
        ReadText(m_graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/" + file));
    for (const char* file : {"core.gui", "dialog.gui"})
        Read(ReadTestFile(std::string(OSTREL_DATA) + "/interface/" + file));
    for (const uint32_t category : {LOG_ERROR, LOG_OSTREL_ERROR}) EXPECT_EQ(log.Lines(category), std::vector<std::string>());
    for (const char* name : {"DefaultDialog", "DefaultInfoDialog", "DefaultConfirm"}) {
        const CZAMDialogGuiType* dialog = m_gui.FindDialogType(name);
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_EQ(dialog->GetShieldNames(), (std::vector<std::string>{"LeftShield", "RightShield"})) << name;
        for (const char* element : {"Title", "Description", "AgreeButton"})
            EXPECT_NE(dialog->FindChildType(element), nullptr) << name << " " << element;
    }
    EXPECT_NE(m_gui.FindDialogType("DefaultConfirm")->FindChildType("DeclineButton"), nullptr);
    std::filesystem::current_path(previous);
    DestroySystemInterface();
}

namespace {

// A graphics object without a window in a folder of loading-screen images.
class StartupLoadingScreen : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
        const std::string image = ReadTestFile(std::string(OSTREL_DATA) + "/gfx/loadingscreens/loading_valdoria.dds");
        for (const char* name : {"a.dds", "b.dds", "c.dds"})
            ASSERT_TRUE(WriteTestFile(std::string("gfx/loadingscreens/") + name, image));
        ASSERT_TRUE(WriteTestFile("gfx/loadingscreens/notes.txt", "no image"));
    }
    void TearDown() override { DestroySystemInterface(); }

    CTempFolder m_folder;
};

}  // namespace

TEST_F(StartupLoadingScreen, TheIndexStaysOnTheLastImage) {
    CZAMGraphics graphics;
    ASSERT_EQ(graphics.GetLoadingScreenNames(), (std::vector<std::string>{"a.dds", "b.dds", "c.dds"}));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(graphics.HasLoadingScreenImage(i)) << i;
    for (int i = 0; i < 5; ++i) graphics.DrawLoadingScreen("x", true, true);
    EXPECT_EQ(graphics.GetLoadingScreenIndex(), 2);
    // Without draw nothing moves, even with advance.
    graphics.DrawLoadingScreen("y", false, true);
    EXPECT_EQ(graphics.GetLoadingScreenIndex(), 2);
    EXPECT_EQ(graphics.GetLoadingScreenTexts().back(), "y");
}

TEST_F(StartupLoadingScreen, AfterTheReleaseTheFirstImageIsFoundByWrapping) {
    CZAMGraphics graphics;
    graphics.DrawLoadingScreen("x", true, true);
    graphics.DrawLoadingScreen("x", true, true);
    graphics.ReleaseLoadingScreens();
    EXPECT_TRUE(graphics.HasLoadingScreenImage(0));
    EXPECT_FALSE(graphics.HasLoadingScreenImage(1));
    EXPECT_FALSE(graphics.HasLoadingScreenImage(2));
    graphics.DrawLoadingScreen("x", true, false);
    EXPECT_EQ(graphics.GetLoadingScreenIndex(), 0);
}

TEST_F(StartupLoadingScreen, AFileThatIsNoImageKeepsAnEmptyEntry) {
    ASSERT_TRUE(WriteTestFile("gfx/loadingscreens/b.dds", "not an image"));
    CLogRecorder log;
    CZAMGraphics graphics;
    EXPECT_TRUE(graphics.HasLoadingScreenImage(0));
    EXPECT_FALSE(graphics.HasLoadingScreenImage(1));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "b.dds"));
}

TEST(StartupReset, TheIdCountersGoBackAndTheGamesAdvisorsGo) {
    InitIdRegistry(0, 1);
    CAdvisor::SetIdCounter(1);
    for (int i = 0; i < 5; ++i) (new CAdvisor)->AssignUniqueId();
    ASSERT_EQ(CAdvisor::GetIdCounter(), 6);
    ASSERT_NE(CReferenceObject::FindById(CAdvisor::IdType, 5), nullptr);
    // A ruler, a leader and a cardinal that something outside the game still holds: they leave the
    // registry (logged) and their holder deletes them.
    CMonarch::SetIdCounter(1);
    auto ruler = std::make_unique<CMonarch>();
    ruler->AssignUniqueId();
    auto leader = std::make_unique<CLeader>();
    leader->AssignNewId();
    auto cardinal = std::make_unique<CCardinal>();
    cardinal->AssignNewId();
    const SObjectId held[] = {ruler->GetObjectId(), leader->GetObjectId(), cardinal->GetObjectId()};
    for (const SObjectId& id : held) ASSERT_NE(CReferenceObject::FindById(id), nullptr) << id.type;
    // A counter as high as a saved game may set resets at once.
    CMonarch::SetIdCounter(INT32_MAX - 1);
    SetLeaderIdCounter(INT32_MAX - 1);
    CPapacy::SetNextCardinalNumber(INT32_MAX - 1);
    GetCurrentGameState().SetRebelIdCounter(INT32_MAX - 1);
    CLogRecorder log;
    ResetIdCounters();
    for (uint32_t id = 1; id <= 5; ++id) EXPECT_EQ(CReferenceObject::FindById(CAdvisor::IdType, id), nullptr) << id;
    for (const SObjectId& id : held) EXPECT_EQ(CReferenceObject::FindById(id), nullptr) << id.type;
    for (const char* kind : {"A ruler of the game before", "A leader of the game before", "A cardinal of the game before"})
        EXPECT_TRUE(log.Contains(LOG_ERROR, kind)) << kind;
    EXPECT_EQ(CAdvisor::GetIdCounter(), 1);
    EXPECT_EQ(CMonarch::GetIdCounter(), 1);
    EXPECT_EQ(GetLeaderIdCounter(), 1u);
    EXPECT_EQ(CPapacy::GetNextCardinalNumber(), 1u);
    EXPECT_EQ(GetCurrentGameState().GetRebelIdCounter(), 1);
    DestroyCurrentGameState();
    ShutdownIdRegistry();
}

// The front end's first start builds the world, releases the map's pixel lists and reads the native
// types; a second start (after a game) does none of it again.
TEST(StartupWorld, TheFirstFrontEndBuildsTheWorldAndReadsTheNativesOnce) {
    CSampleWorld world;
    CMap& map = *GetMap();
    map.SetProvinceNativeType(40, CNullNativeType::GetInstance());
    ASSERT_FALSE(map.GetTemplate(40)->GetPixels().empty());
    CLogRecorder log;
    BuildGameWorld(world.GetGraphics());
    CGraphicalMap* built = GetGraphicalMap();
    ASSERT_NE(built, nullptr);
    BuildGameWorld(world.GetGraphics());
    EXPECT_EQ(GetGraphicalMap(), built);
    const std::vector<std::string> timing = log.Lines(LOG_TIMING);
    const auto times = [&timing](const std::string& prefix) {
        return std::count_if(timing.begin(), timing.end(),
                             [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    for (const char* line : {"Initialising Graphical Mhhap <", "clean", "natives common\\natives.txt",
                             "natives 2common\\natives.txt", " natives done "})
        EXPECT_EQ(times(line), 1) << line;
    EXPECT_EQ(map.GetTemplate(40)->GetNativeType().GetTag(), "verdanian_warriors");
    EXPECT_TRUE(map.GetTemplate(40)->GetPixels().empty());
    DestroyGraphicalMap();
}

namespace {

// The ids of the objects registered under the type, sorted.
std::vector<uint32_t> RegisteredIds(uint32_t type) {
    std::vector<uint32_t> ids;
    for (const CReferenceObject* object : GetRegisteredObjects(type)) ids.push_back(object->GetObjectId().id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

// The people of a game go with their holders before the counters start again: none is left registered
// to meet the ids that the new game counts from 1.
TEST(StartupReset, NoRulerCardinalLeaderOrAdvisorOfTheGameBeforeOutlivesTheReset) {
    CSampleWorld world;
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(DEFAULT_START_DATE);
    game.Init();
    ReplayHistoryToCurrentDate();
    game.GetPapacy().DailyUpdate();
    auto recruited = std::make_unique<CLeader>();
    recruited->AssignNewId();
    game.AdoptLeader(std::move(recruited));
    ASSERT_FALSE(RegisteredIds(CMonarch::IdType).empty());
    ASSERT_FALSE(RegisteredIds(CCardinal::IdType).empty());
    ASSERT_FALSE(RegisteredIds(CLeader::IdType).empty());
    const size_t rulersAtStart = RegisteredIds(CMonarch::IdType).size();
    CLogRecorder log;
    ResetGameState(true);
    EXPECT_FALSE(log.Contains(LOG_ERROR, "is still registered at the reset of the id counters"));
    EXPECT_TRUE(RegisteredIds(CCardinal::IdType).empty());
    // The replayed history's people alone, each under an id of its own.
    EXPECT_EQ(RegisteredIds(CMonarch::IdType).size(), rulersAtStart);
    for (const uint32_t type : {CMonarch::IdType, CLeader::IdType, CAdvisor::IdType}) {
        const std::vector<uint32_t> ids = RegisteredIds(type);
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << type;
    }
}

// A game in its middle (the computer players at war: units with their leaders, rulers come and gone,
// loans, combats) is left by loading a save of it and then by the reset to a new game: every ruler,
// cardinal and leader of the game before has gone with its holder by then (none is still registered),
// and the games that follow play on without touching one of them (the sanitizers watch).
TEST(StartupReset, AGameInItsMiddleIsLeftByALoadAndByTheResetWithNothingOfItLeft) {
    CSampleWorld world;
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    CSession session(GetLocalSessionParameters());
    DestroyCurrentGameState();
    GetCurrentGameState().Init();
    std::unique_ptr<CHeadlessIdler> screen = StartSeededGame(session, "1453.5.30");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PlayHeadlessDays(session, 400));
    ASSERT_TRUE(SaveHeadlessGame("middle.zam"));
    ASSERT_TRUE(PlayHeadlessDays(session, 200));
    ASSERT_FALSE(GetRegisteredObjects(CLeader::IdType).empty());
    ASSERT_FALSE(GetRegisteredObjects(UNIT_OBJECT_ID_TYPE).empty());
    const char* straggler = "is still registered at the reset of the id counters";
    CLogRecorder log;
    screen.reset();
    ASSERT_TRUE(LoadHeadlessGame("middle.zam"));
    EXPECT_FALSE(log.Contains(LOG_ERROR, straggler));
    screen = EnterHeadlessGame(session);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PlayHeadlessDays(session, 200));
    screen.reset();
    ResetGameState(true);
    EXPECT_FALSE(log.Contains(LOG_ERROR, straggler));
    screen = StartHeadlessGame(session, "1400.1.1");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(PlayHeadlessDays(session, 60));
    screen.reset();
    ClearCommandPrototypes();
    DestroyCurrentGameState();
}

TEST(StartupReset, TheGameStateGoesBackToTheDefaultStartKeepingThePlayersOrNot) {
    CSampleWorld world;
    CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag valdoria = CCountryDatabase::GetInstance().FindTag("VAL");
    for (const bool clearPlayers : {false, true}) {
        game.SetCurrentDate(CZAMDate(std::string("1460.1.1")));
        game.SetPlayerTag(valdoria);
        SPlayerEntry player("Anna", 1);
        player.country = valdoria;
        game.AddPlayer(player);
        ResetGameState(clearPlayers);
        EXPECT_EQ(game.GetCurrentDate(), DEFAULT_START_DATE) << clearPlayers;
        EXPECT_EQ(game.GetPlayerTag().GetCode(), clearPlayers ? "---" : "VAL") << clearPlayers;
        EXPECT_EQ(game.GetPlayers().IsEmpty(), clearPlayers) << clearPlayers;
        game.ClearPlayers();
    }
}
