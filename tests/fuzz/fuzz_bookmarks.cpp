// Fuzzes the bookmarks file: the bytes read as "bookmarks.txt" into the program-wide list, then every
// bookmark read written as the select-bookmark command writes it and read back, which must give its
// keys, date and countries again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "country/countrydatabase.h"
#include "frontend/bookmark.h"
#include "fuzzpersistent.h"
#include "text/textdatabase.h"

namespace {
// The sample's countries and two bookmark texts, made once.
bool SetUpWorld() {
    for (const char* code : {"VAL", "HOL", "KAR", "MER"}) CCountryDatabase::GetInstance().AddCountry(code);
    const std::string table = "BM_DAWN;Dawn;;;;;;;;;;;;;x\nBM_FALL;Fall;;;;;;;;;;;;;x\n";
    InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpWorld();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzReadText(text, [](CReader& reader) { ReadBookmarkFile(reader); });
    for (auto* node = GetBookmarkList().GetHead(); node != nullptr; node = node->next) {
        const CBookmark& bookmark = node->value;
        CBookmark again;
        FuzzReadText(FuzzWriteBack(bookmark), [&](CReader& reader) { CallRead(again, reader); });
        // A key the writer keeps whole (no quote, at most 253 characters) comes back as it was.
        const auto kept = [](const std::string& key) { return key.size() <= 253 && key.find('"') == std::string::npos; };
        if (kept(bookmark.nameKey) && again.nameKey != bookmark.nameKey) std::abort();
        if (kept(bookmark.descriptionKey) && again.descriptionKey != bookmark.descriptionKey) std::abort();
        if (again.date.GetTime() != bookmark.date.GetTime() || again.countries != bookmark.countries) std::abort();
    }
    return 0;
}
