// Fuzzes a province's saved form (a text block of a saved game): the province is reset, reads the
// bytes with its history (advisors included), timed modifiers, discovery tables and building keys, then
// writes itself again and reads that back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzpersistent.h"
#include "id/id.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

// Reads the text into the object (or the database's reader) as a data file.
// The definitions a province names, two countries and the province, made once.
CProvince& SetUpWorld() {
    CModifierDefinition::CreateDefinitions();
    FuzzReadText("west = { valdorian kestrish }\n", [](CReader& r) { CCultureDatabase::GetInstance().Load(r); });
    FuzzReadText("sun = { solar = { color = { 1 2 3 } } }\n", [](CReader& r) { CReligionDatabase::GetInstance().Load(r); });
    FuzzReadText("fort = { }\ntemple = { }\n", [](CReader& r) { CBuildingDatabase::GetInstance().Read(r); });
    FuzzReadText("grain = { }\n", [](CReader& r) { CTradeGoodsDatabase::GetInstance().Load(r); });
    FuzzReadText("groups = { western = 1.000 }\n", [](CReader& r) { CTechnologyDatabase::GetInstance().Read(r); });
    FuzzReadText("looted = { local_tax_modifier = -0.5 }\n",
                 [](CReader& r) { CStaticModifierDatabase::GetInstance().Read(r); });
    CCountryDatabase::GetInstance().AddCountry("MER");
    CCountryDatabase::GetInstance().AddCountry("VAL");
    InitIdRegistry(0, 0);
    static CProvinceTemplate provinceTemplate(1, 0, 100);
    static CMapProvince province(1, provinceTemplate);
    return province;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CProvince& province = SetUpWorld();
    province.Reset();
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [](CReader& r) { province.Read(r); });
    const std::string first = FuzzWriteBack(province);
    province.Reset();
    FuzzReadText(first, [](CReader& r) { province.Read(r); });
    (void)FuzzWriteBack(province);
    // The advisors of the history belong to the id registry.
    province.Reset();
    DeleteRegisteredAdvisors();
    return 0;
}
