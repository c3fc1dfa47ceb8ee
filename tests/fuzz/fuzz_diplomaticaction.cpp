// Fuzzes the saved block of a diplomatic action. The first byte picks the type (one of the known
// keywords, or one the factory does not know, which gives the shared null action); the rest is read
// into the action, which is written, read into a fresh action of its type and written again: the two
// texts must agree, and the null action must come out of any read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "country/countrydatabase.h"
#include "diplomacy/diplomaticaction.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "log/logstream.h"
#include "persist/keywordids.h"

namespace {

constexpr int32_t Types[] = {KEYWORD_DECLAREWAR, KEYWORD_ALLIANCEACTION, KEYWORD_GIFTACTION, KEYWORD_OPEN_MARKET,
                             KEYWORD_SELLPROV,   KEYWORD_ROYAL_MARRIAGE, KEYWORD_ID};

bool SetUpWorld() {
    SetLogOutput(new CSilentLog());
    CCountryDatabase::GetInstance().AddCountry("MER");
    CCountryDatabase::GetInstance().AddCountry("VAL");
    return true;
}

// The action's text read into a fresh action of the type and written again.
std::string ReadBack(int32_t type, const std::string& text) {
    CDiplomaticAction* copy = MakeDiplomaticAction(type);
    FuzzReadText(text, [copy](CReader& reader) { copy->Read(reader); });
    std::string written = FuzzWriteBack(*copy);
    if (!copy->IsNull()) delete copy;
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpWorld();
    (void)ready;
    if (size == 0) return 0;
    const int32_t type = Types[data[0] % (sizeof Types / sizeof Types[0])];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string null = FuzzWriteBack(CNullDiplomaticAction::GetInstance());
    const std::string first = ReadBack(type, text);
    if (ReadBack(type, first) != first) std::abort();
    if (FuzzWriteBack(CNullDiplomaticAction::GetInstance()) != null) std::abort();
    return 0;
}
