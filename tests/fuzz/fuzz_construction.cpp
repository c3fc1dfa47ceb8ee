// Fuzzes a construction's saved form (the block of a construction in a saved province): every kind
// reads the bytes (dates, country, its subject: a unit type with its reserved ids and mercenary
// province, a building index or an origin province id; unknown keys), recomputes its days and
// progress, answers whether it is sound, writes itself again and reads that back. A plain kind covers
// the base alone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzpersistent.h"
#include "gamestate/gamestate.h"
#include "map/construction.h"
#include "military/subunitdefinition.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

// A construction that only keeps the base's state.
class CPlainConstruction final : public CConstruction {
public:
    bool Start() override { return true; }
    bool Complete() override { return true; }
    int32_t GetTypeKeyword() const override { return KEYWORD_BUILDING_CONSTRUCTION; }
};

CReader* ReaderOver(CMemoryBuffer& bytes) {
    return new CReader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
}

bool SetUpWorld() {
    CCountryDatabase::GetInstance().AddCountry("MER");
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.3.4")));
    const std::string buildings = "fort = { }\ntemple = { }\n";
    CMemoryBuffer bytes(buildings.data(), buildings.size());
    std::unique_ptr<CReader> reader(ReaderOver(bytes));
    CBuildingDatabase::GetInstance().Read(*reader);
    GetSubUnitDefinitionRegistry().Register(std::make_unique<CSubUnitDefinition>("pikes", 0));
    return true;
}

void Fuzz(const std::string& text, std::unique_ptr<CConstruction> construction, int32_t keyword) {
    FuzzReadText(text, [&](CReader& r) { construction->Read(r); });
    (void)construction->GetReadFault();
    construction->Delay();
    construction->UpdateProgress(GetCurrentGameState().GetCurrentDate());
    std::unique_ptr<CConstruction> again = keyword ? CreateConstruction(keyword) : std::make_unique<CPlainConstruction>();
    FuzzReadText(FuzzWriteBack(*construction), [&](CReader& r) { again->Read(r); });
    (void)FuzzWriteBack(*again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpWorld();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Fuzz(text, std::make_unique<CPlainConstruction>(), 0);
    for (int32_t keyword : {KEYWORD_MILITARY_CONSTRUCTION, KEYWORD_BUILDING_CONSTRUCTION,
                            KEYWORD_MISSIONARY_CONSTRUCTION, KEYWORD_COLONY_CONSTRUCTION})
        Fuzz(text, CreateConstruction(keyword), keyword);
    return 0;
}
