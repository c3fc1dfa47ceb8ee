// Fuzzes a construction's saved form (the block of a construction in a saved province): a construction
// of a plain kind reads the bytes (dates, country, unknown keys), recomputes its days and progress,
// writes itself again and reads that back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "country/countrydatabase.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gamestate/gamestate.h"
#include "map/construction.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

// A construction that only keeps the base's state.
class CPlainConstruction final : public CConstruction {
public:
    void Start() override {}
    bool Complete() override { return true; }
    int32_t GetTypeKeyword() const override { return KEYWORD_BUILDING_CONSTRUCTION; }
};

void ReadText(const std::string& text, CPersistent& object) {
    CMemoryBuffer bytes(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    object.Read(reader);
}

std::string WriteBack(const CPersistent& object) {
    CMemoryBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT));
        object.WriteContents(writer);
    }
    return std::string(bytes.GetBytes().begin(), bytes.GetBytes().end());
}

bool SetUpWorld() {
    CCountryDatabase::GetInstance().AddCountry("MER");
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.3.4")));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpWorld();
    (void)ready;
    CPlainConstruction construction;
    ReadText(std::string(reinterpret_cast<const char*>(data), size), construction);
    construction.Delay();
    construction.UpdateProgress(GetCurrentGameState().GetCurrentDate());
    CPlainConstruction again;
    ReadText(WriteBack(construction), again);
    (void)WriteBack(again);
    return 0;
}
