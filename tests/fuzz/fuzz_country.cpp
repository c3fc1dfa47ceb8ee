// Fuzzes the country readers (first byte): a country's block (a definition file or a saved block, with
// the triggered modifiers in effect named),
// "countries.txt" with its inline blocks, "country_colors.txt" and "graphicalculturetype.txt". What was
// read is then used: the block written, read into another country and written again; the tags looked
// up; the colours and names asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/loan.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "definitions/triggeredmodifier.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "id/id.h"
#include "mappresentation/graphicalculturetype.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
std::unique_ptr<CReader> ReaderOver(CMemoryBuffer& bytes) {
    return std::make_unique<CReader>(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)),
                                     "UNNAMED_SESSION");
}

std::string Written(const CPersistent& object) {
    CMemoryBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT));
        object.WriteContents(writer);
    }
    return std::string(bytes.GetBytes().begin(), bytes.GetBytes().end());
}

// Two technology tables (four budget sliders), two triggered modifiers that a saved block may name,
// the graphics "latingfx", made once.
bool SetUpWorld() {
    CModifierDefinition::CreateDefinitions();
    const std::string technology = "tables = { A = { technology = { } } B = { technology = { } } }\n";
    CMemoryBuffer bytes(technology.data(), technology.size());
    CTechnologyDatabase::GetInstance().Read(*ReaderOver(bytes));
    const std::string triggered = "fortune = { trigger = { luck = yes } land_morale = 0.050 }\n"
                                  "settled = { trigger = { } colonists = 1.000 }\n";
    CMemoryBuffer modifiers(triggered.data(), triggered.size());
    CTriggeredModifierDatabase::GetInstance().Read(*ReaderOver(modifiers));
    CGraphicalCultureTypeDatabase::GetInstance().Add("latingfx");
    InitIdRegistry(0, 0);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpWorld();
    (void)ready;
    if (size == 0) return 0;
    CMemoryBuffer bytes(data + 1, size - 1);
    std::unique_ptr<CReader> reader = ReaderOver(bytes);
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    switch (data[0] % 4) {
        case 0: {
            database.Clear();
            CCountry& country = *database.AddCountry("VAL").GetCountry();
            CCountry& copy = *database.AddCountry("MER").GetCountry();
            country.Read(*reader);
            const std::string text = Written(country);
            CMemoryBuffer again(text.data(), text.size());
            copy.Read(*ReaderOver(again));
            (void)Written(copy);
            (void)country.GetCapitalProvince();
            break;
        }
        case 1: {
            // Inline blocks only: a file name is refused or not found, never read from the disc here.
            database.Load(*reader);
            for (int32_t i = 0; i < database.GetCount(); ++i) {
                const CCountryTag tag = database.GetTagAt(i);
                (void)database.FindTag(tag.GetCode());
                (void)tag.GetName();
                (void)Written(*tag.GetCountry());
            }
            CCountryDatabase::Release();
            break;
        }
        case 2: {
            database.LoadColors(*reader);
            for (int32_t i = 0; i < database.GetCount(); ++i)
                for (int32_t c = 0; c < 3; ++c) (void)database.GetCountry(i)->GetColors(c).ToARGB();
            break;
        }
        default: {
            CGraphicalCultureTypeDatabase& types = CGraphicalCultureTypeDatabase::GetInstance();
            types.Load(*reader);
            for (int32_t i = 0; i < types.GetCount(); ++i) (void)types.FindByName("latingfx");
            types.Add("latingfx");
            break;
        }
    }
    return 0;
}
