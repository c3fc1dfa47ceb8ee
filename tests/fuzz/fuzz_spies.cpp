// Fuzzes the reader of "spies.txt": the database reads the bytes as the spies file, then every action
// is used as the spy view and the spy command use it: its name, cost, chances, description and
// tooltip for a country against a province, its triggers evaluated and its effects (read through the
// effect factory) run and described.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/spies.h"
#include "event/eventscope.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {

// The modifier types, two countries and one province of the first, made once.
CProvince& SetUpWorld() {
    CModifierDefinition::CreateDefinitions();
    CCountryDatabase::GetInstance().AddCountry("MER");
    const CCountryTag owner = CCountryDatabase::GetInstance().AddCountry("VAL");
    static CProvinceTemplate provinceTemplate(1, 0, 100);
    static CMapProvince province(1, provinceTemplate);
    province.GetModifier().SetValue(MODIFIER_LOCAL_SPY_DEFENCE, CFixedPoint::FromRaw(100));
    owner.GetCountry()->GetModifier().SetValue(MODIFIER_SPIES_COST, CFixedPoint::FromRaw(-250));
    return province;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CProvince& province = SetUpWorld();
    const CCountryTag actor = CCountryDatabase::GetInstance().FindTag("VAL");
    CMemoryBuffer bytes(data, size);
    CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CSpyActionDatabase& database = CSpyActionDatabase::GetInstance();
    database.Load(reader);
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CSpyAction& action = database.GetSpyAction(i);
        (void)action.GetTooltip(actor, province);
        (void)action.CheckTrigger(actor, province);
        (void)action.CheckAIWillDo(actor, province);
        CEventScope scope(actor, province.GetId());
        action.GetEffect().Execute(scope);
        (void)action.GetEffect().GetDescription(scope);
    }
    CSpyActionDatabase::Release();
    return 0;
}
