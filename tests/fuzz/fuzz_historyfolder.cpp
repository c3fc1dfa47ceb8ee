// Fuzzes the history database's loader on a history folder: the bytes after the first become one file
// of the folder (first byte modulo 8 is 4: a file of "Wars"; otherwise modulo 4: 0 an advisor file,
// 1 the file of province 1, 2 a file of "Diplomacy"), which LoadHistory reads with the sample map's
// provinces and the sample world's countries; the history is then replayed from the undated state to
// 1453.5.30, on to 1500.1.1 and back, the wars under way on 1453.5.30 are cut to it as a starting game
// cuts them, and the history is cleared. With 3 the bytes are a written diplomatic history instead: read into a head of
// its own, written, replayed over the same dates and back, and cleared. The game's diplomacy is
// emptied after each run. The map is loaded once, from a copy of data/map in a temporary folder, which
// stays the working folder of every run and goes at exit.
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
#include "diplomacy/diplomacy.h"
#include "diplomacy/war.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzfolder.h"
#include "fuzzlog.h"
#include "gamestate/gamestate.h"
#include "history/diplomatichistory.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "map/map.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

namespace {
// The files each kind of input becomes.
constexpr const char* Files[] = {"history/Advisors/fuzz.txt", "history/Provinces/1 - fuzz.txt",
                                 "history/Diplomacy/fuzz.txt", nullptr, "history/Wars/fuzz.txt"};

// The replays of every run: to the default start, on to 1500.1.1 and back.
template <class Replay>
void ReplayForwardAndBack(Replay replay) {
    const CZAMDate later(std::string("1500.1.1"));
    replay(NULL_DATE, BASE_HISTORY_END_DATE);
    replay(BASE_HISTORY_END_DATE, DEFAULT_START_DATE);
    replay(DEFAULT_START_DATE, later);
    replay(later, DEFAULT_START_DATE);
}

// The bytes as a written diplomatic history: read, written, replayed and let go.
void RunWrittenHistory(const char* bytes, size_t size) {
    CMemoryBuffer input(bytes, size);
    CReader reader(new CTextLexer(new CMemoryFile(&input, false, CFile::MODE_TEXT)), "fuzz.zam");
    CDiplomaticHistory head;
    CallRead(head, reader);
    CMemoryBuffer output;
    {
        CWriter writer(new CMemoryFile(&output, true, CFile::MODE_TEXT));
        head.WriteContents(writer);
    }
    ReplayForwardAndBack([&head](const CZAMDate& from, const CZAMDate& to) { head.ApplyBetween(from, to); });
    head.Reset();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogOutput(new CSilentLog);
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CModifierDefinition::CreateDefinitions();
    InitIdRegistry(0, 0);
    EnterOwnWorkingFolder();
    std::filesystem::copy(std::string(OSTREL_DATA) + "/map", "map", std::filesystem::copy_options::recursive);
    if (!CreateMap(nullptr)) abort();
    for (const char* code : {"VAL", "MER", "HOL", "TAS", "KES", "BRN", "KAR", "LOR", "OKH"})
        CCountryDatabase::GetInstance().AddCountry(code);
    for (const char* folder : {"history/Advisors", "history/Provinces", "history/Diplomacy", "history/Wars"})
        std::filesystem::create_directories(folder);
    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    for (const char* path : Files)
        if (path) std::filesystem::remove(path);
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const int kind = data[0] % 8 == 4 ? 4 : data[0] % 4;
    if (kind == 3) {
        RunWrittenHistory(bytes, size - 1);
    } else {
        {
            std::ofstream file(Files[kind], std::ios::binary);
            file.write(bytes, static_cast<std::streamsize>(size - 1));
        }
        CHistoryDatabase& history = GetHistoryDatabase();
        history.LoadHistory();
        ReplayForwardAndBack([&history](const CZAMDate& from, const CZAMDate& to) { history.ExecuteHistory(from, to); });
        for (const auto& war : history.GetActiveWars()) war->TrimHistoryToDate();
        history.Clear();
    }
    // The relations the replays left in the game go with it.
    GetCurrentGameState().GetDiplomacy().Clear();
    // The advisors of the history belong to the id registry.
    DeleteRegisteredAdvisors();
    return 0;
}
