// Fuzzes a country history file (or a country's "history" block of a saved game): the bytes are read
// into a country's history head, written back and read again; that history is then applied forward and
// undone, and the country reset.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/culture.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "fuzzpersistent.h"
#include "gamestate/gamestate.h"
#include "fuzzlog.h"
#include "history/countryhistory.h"
#include "id/id.h"
#include "log/logstream.h"
#include "persist/reader.h"

namespace {

// The definitions a country history names and the country, made once.
CCountry& SetUpWorld() {
    SetLogOutput(new CSilentLog);
    CModifierDefinition::CreateDefinitions();
    InitIdRegistry(0, 0);
    FuzzReadText("west = { valdorian kestrish }\n", [](CReader& r) { CCultureDatabase::GetInstance().Load(r); });
    FuzzReadText("sun = { solar = { color = { 1 2 3 } } }\n", [](CReader& r) { CReligionDatabase::GetInstance().Load(r); });
    FuzzReadText("tables = { land = { technology = { } technology = { } } }\ngroups = { western = 1.000 }\n",
                 [](CReader& r) { CTechnologyDatabase::GetInstance().Read(r); });
    FuzzReadText("crown = { }\n", [](CReader& r) { CPolicyDatabase::GetInstance().Read(r); });
    FuzzReadText("faith = { open_faith = { } }\n", [](CReader& r) { CIdeaDatabase::GetInstance().Read(r); });
    FuzzReadText("monarchy = { }\n", [](CReader& r) { CGovernmentDatabase::GetInstance().Load(r); });
    CCountry* country = CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    CCountryDatabase::GetInstance().AddCountry("MER");
    GetCurrentGameState();
    return *country;
}

// Reads the text into a fresh head, writes it back, and reads that again; the second head is returned.
template <class History, class Target>
std::unique_ptr<History> RoundTrip(Target& target, const std::string& text) {
    auto first = std::make_unique<History>(target);
    FuzzReadText(text, [&first](CReader& r) { CallRead(*first, r); });
    auto second = std::make_unique<History>(target);
    FuzzReadText(FuzzWriteBack(*first), [&second](CReader& r) { CallRead(*second, r); });
    (void)FuzzWriteBack(*second);
    return second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CCountry& country = SetUpWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto history = RoundTrip<CCountryHistory>(country, text);
    history->Apply(true);
    history->Apply(false);
    // The country lets go of the rulers and leaders the history holds before it goes.
    country.Reset();
    return 0;
}
