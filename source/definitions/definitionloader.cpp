// Loading the definition databases and the map at start-up in their order, and releasing them at exit.
#include "definitions/definitionloader.h"

#include <memory>
#include <string>

#include "base/exception.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/directorysettings.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/nativetype.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/spies.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "definitions/triggeredmodifier.h"
#include "event/eventmanager.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/graphicalculturetype.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "history/historydatabase.h"
#include "message/messagehandler.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

namespace {

std::string CommonFilePath(const char* name) {
    return GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, name);
}

// A reader over a data file; throws CFileException when it cannot be opened.
std::unique_ptr<CReader> OpenDataFile(const std::string& path) {
    return std::make_unique<CReader>(new CTextLexer(path), "UNNAMED_SESSION");
}

std::unique_ptr<CReader> OpenCommonFile(const char* name) { return OpenDataFile(CommonFilePath(name)); }

void LogInitialized(const char* what) { LOG(LOG_SETUP) << what << std::endl; }

// The technology database has logged, under "Error", the path that it could not open.
void CheckTechnologyRead(bool read) {
    if (!read) OSTREL_THROW(CFileException, "Could not read the technology files: a table or unit file is missing");
}

// The message types: the player's own settings first, when the file exists, so that they win over
// the shipped ones. Both are fixed paths in the game's "interface" folder, which no mod replaces.
void LoadMessageTypes() {
    const std::string folder = GetDirectorySettings().GetFolderName(DATA_FOLDER_INTERFACE) + "\\";
    CMessageHandler& handler = CMessageHandler::GetInstance();
    if (DataFileExists(folder + "messagetypes_custom.txt"))
        handler.ReadMessageTypes(OpenDataFile(folder + "messagetypes_custom.txt"));
    handler.ReadMessageTypes(OpenDataFile(folder + "messagetypes.txt"));
}

void LoadStaticModifiers() {
    CStaticModifierDatabase& modifiers = CStaticModifierDatabase::GetInstance();
    modifiers.Read(*OpenCommonFile("static_modifiers.txt"));
    modifiers.Read(*OpenCommonFile("event_modifiers.txt"));
    modifiers.ReportMissingBuiltins();
}

// The countries list, then their colours; the country files name the graphical culture types and the
// definitions read before them.
void LoadCountries() {
    CCountryDatabase& countries = CCountryDatabase::GetInstance();
    countries.Load(*OpenCommonFile("countries.txt"));
    countries.LoadColors(*OpenCommonFile("country_colors.txt"));
    LogInitialized("CountryDatabase Initialized");
}

}  // namespace

void LoadGraphicalCultureTypes() {
    CGraphicalCultureTypeDatabase::GetInstance().Load(*OpenCommonFile("graphicalculturetype.txt"));
}

void LoadDefinitionDatabases(bool readCultureTypes) {
    if (readCultureTypes) LoadGraphicalCultureTypes();
    CModifierDefinition::CreateDefinitions();
    CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    CheckTechnologyRead(technology.Read(*OpenCommonFile("technology.txt")));
    LogInitialized("TechnologyDatabase Phase #1 Initialized");
    LoadStaticModifiers();
    LogInitialized("Static Modifiers Initialized");
    CPolicyDatabase::GetInstance().Read(*OpenCommonFile("policies.txt"));
    LogInitialized("PolicyDatabase Initialized");
    CCultureDatabase::GetInstance().Load(*OpenCommonFile("cultures.txt"));
    LogInitialized("CultureDatabase Initialized");
    CReligionDatabase::GetInstance().Load(*OpenCommonFile("religion.txt"));
    LogInitialized("ReligionDatabase Initialized");
    CBuildingDatabase::GetInstance().Read(*OpenCommonFile("buildings.txt"));
    LogInitialized("BuildingDatabase Initialized");
    CTradeGoodsDatabase::GetInstance().Load(*OpenCommonFile("tradegoods.txt"));
    LogInitialized("TradeGoodsDatabase Initialized");
    // Without game-play settings the legal conversions are counted, as with the default option.
    CGovernmentDatabase::GetInstance().Load(*OpenCommonFile("governments.txt"), true);
    LogInitialized("GovernmentDatabase Initialized");
    CIdeaDatabase::GetInstance().Read(*OpenCommonFile("ideas.txt"));
    LogInitialized("IdeaDatabase Initialized");
    CheckTechnologyRead(technology.ReadTables());
    LogInitialized("TechnologyDatabase Phase #2 Initialized");
    LoadCountries();
    LoadMessageTypes();
    CAdvisorTypeDatabase::GetInstance().Load(*OpenCommonFile("advisortypes.txt"));
    LogInitialized("AdvisorTypeDatabase Initialized");
}

void LoadDefinitionDatabasesWithMap(CZAMGraphics* graphics, bool readCultureTypes) {
    const auto showStage = [graphics](const char* key) {
        if (graphics) graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, key));
    };
    double timingPoint = GetTime();
    showStage("LOADING_DATABASES");
    // The history comes last: it needs the map and every country.
    LoadDefinitionDatabases(readCultureTypes);
    LOG(LOG_TIMING) << "Loading Databases <" << GetTime() - timingPoint << ">" << std::endl;
    showStage("INIT_MAP_LOGIC");
    CreateMap(graphics);
    LogInitialized("Map Initialized");
    CTriggeredModifierDatabase::GetInstance().Read(*OpenCommonFile("triggered_modifiers.txt"));
    LogInitialized("Triggered Modifiers Initialized");
    CSpyActionDatabase::GetInstance().Load(*OpenCommonFile("spies.txt"));
    LogInitialized("SpyActionDatabase Initialized");
    timingPoint = GetTime();
    showStage("LOADING_HISTORY");
    GetHistoryDatabase().LoadHistory();
    LogInitialized("History Initialized");
    LOG(LOG_TIMING) << "Loading History Database <" << GetTime() - timingPoint << ">" << std::endl;
}

void LoadNativeTypes(TNativeTypeTarget& map) {
    LOG(LOG_TIMING) << "natives " << GetDirectorySettings().GetFolderName(DATA_FOLDER_COMMON) + "\\natives.txt" << std::endl;
    const std::string path = CommonFilePath("natives.txt");
    LOG(LOG_TIMING) << "natives 2" << path << std::endl;
    CNativeTypeDatabase::GetInstance().Load(*OpenDataFile(path), map);
    LOG(LOG_TIMING) << " natives done " << std::endl;
}

void ReleaseDefinitionDatabases() {
    // The world map's presentation points into the map's templates.
    DestroyGraphicalMap();
    // The history first: its heads refer to the provinces and countries released below.
    if (CHistoryDatabase* history = PeekHistoryDatabase()) history->Clear();
    DestroyHistoryDatabase();
    CGraphicalCultureTypeDatabase::Release();
    // The events refer to the definitions below (policies, tables, modifiers) by pointer.
    DestroyEventManager();
    CNativeTypeDatabase::Release();
    CTechnologyDatabase::Release();
    CCultureDatabase::Release();
    CReligionDatabase::Release();
    CBuildingDatabase::Release();
    CTradeGoodsDatabase::Release();
    CGovernmentDatabase::Release();
    CIdeaDatabase::Release();
    CCountryDatabase::Release();
    CPolicyDatabase::Release();
    CModifierDefinition::DestroyDefinitions();
    CDefines::Release();
    CStaticModifierDatabase::Release();
    CTriggeredModifierDatabase::Release();
    CMessageHandler::Release();
    CAdvisorTypeDatabase::Release();
    CSpyActionDatabase::Release();
    // The game refers to the provinces, and the provinces to the databases' entries; nothing reads
    // those references while they go.
    DestroyCurrentGameState();
    // The advisors belong to the id registry; nothing refers to them once the game is gone.
    DeleteRegisteredAdvisors();
    DestroyMap();
}
