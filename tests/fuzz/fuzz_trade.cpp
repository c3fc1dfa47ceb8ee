// Fuzzes the trade readers against the sample map of data/map: the first byte picks the kind (0: the
// colours file "cot_colors.txt"; any other value: the saved "trade" block). A trade block that was
// read is attached to the provinces, runs a day of arrivals and a month of trade, is written, read
// into a fresh trade state and written again. The map is loaded once, from a copy of data/map in a
// temporary folder; five countries own the first provinces.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/province.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogOutput(new CSilentLog);
    CModifierDefinition::CreateDefinitions();
    const std::filesystem::path started = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrelfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
    std::filesystem::copy(std::string(OSTREL_DATA) + "/map", "map", std::filesystem::copy_options::recursive);
    CMap* map = CreateMap(nullptr);
    std::filesystem::current_path(started);
    std::filesystem::remove_all(pattern);
    if (!map) abort();
    for (const char* code : {"VAL", "MER", "HOL", "BRN", "KES"}) CCountryDatabase::GetInstance().AddCountry(code);
    CCurrentGameState& state = GetCurrentGameState();
    state.SetupCountries();
    for (int32_t id = 1; id < state.GetProvinceCount() && id <= 20; ++id) {
        CProvince& province = *state.GetProvince(id);
        if (!province.IsLand()) continue;
        const CCountryTag tag = CCountryDatabase::GetInstance().GetCountry(1 + id % 5)->GetTag();
        province.SetOwnerAndController(tag, CZAMDate(), false);
        province.AddCore(tag, false);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0) {
        CTradeManagement trade;
        FuzzReadText(text, [&trade](CReader& r) { trade.ReadColors(r); });
        return 0;
    }
    // What the last input founded or posted is not carried into this one.
    CMessageHandler::GetInstance().ClearPostedMessages();
    const CCurrentGameState& state = GetCurrentGameState();
    for (int32_t id = 0; id < state.GetProvinceCount(); ++id) state.GetProvince(id)->GetHistory().Reset();
    CTradeManagement trade;
    FuzzReadText(text, [&trade](CReader& r) { trade.Read(r); });
    trade.AttachAllProvinces();
    for (const auto& centre : trade.GetCentersOfTrade()) centre->DailyUpdate();
    trade.MonthlyUpdate();
    const std::string first = FuzzWriteBack(trade);
    CTradeManagement again;
    FuzzReadText(first, [&again](CReader& r) { again.Read(r); });
    (void)FuzzWriteBack(again);
    return 0;
}
