// Fuzzes the history database's loader on a history folder: the bytes after the first become one file
// of the folder (first byte even: an advisor file, odd: the file of province 1), which LoadHistory
// reads with the sample map's provinces and a few countries; the history is then replayed from the
// undated state to 1453.5.30, on to 1500.1.1 and back, and cleared. The map is loaded once, from a copy
// of data/map in a temporary folder, which stays the working folder of every run and goes at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/modifierdefinition.h"
#include "fuzzlog.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "map/map.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

namespace {
// The working folder of the run, removed at exit.
std::string g_folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogOutput(new CSilentLog);
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CModifierDefinition::CreateDefinitions();
    InitIdRegistry(0, 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrelfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
    g_folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    std::filesystem::copy(std::string(OSTREL_DATA) + "/map", "map", std::filesystem::copy_options::recursive);
    if (!CreateMap(nullptr)) abort();
    for (const char* code : {"VAL", "MER", "HOL"}) CCountryDatabase::GetInstance().AddCountry(code);
    std::filesystem::create_directories("history/Advisors");
    std::filesystem::create_directories("history/Provinces");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::filesystem::remove("history/Advisors/fuzz.txt");
    std::filesystem::remove("history/Provinces/1 - fuzz.txt");
    {
        std::ofstream file(data[0] % 2 == 0 ? "history/Advisors/fuzz.txt" : "history/Provinces/1 - fuzz.txt",
                           std::ios::binary);
        file.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    CHistoryDatabase& history = GetHistoryDatabase();
    history.LoadHistory();
    history.ExecuteHistory(NULL_DATE, BASE_HISTORY_END_DATE);
    history.ExecuteHistory(BASE_HISTORY_END_DATE, DEFAULT_START_DATE);
    history.ExecuteHistory(DEFAULT_START_DATE, CZAMDate(std::string("1500.1.1")));
    history.ExecuteHistory(CZAMDate(std::string("1500.1.1")), DEFAULT_START_DATE);
    history.Clear();
    // The advisors of the history belong to the id registry.
    DeleteRegisteredAdvisors();
    return 0;
}
