// Fuzzes the game's readers of national ideas, advisor types, triggered modifiers, message types, and
// the saved blocks of a country's technology, a monarch and timed modifiers: the first byte picks the
// reader, the rest is a text data file. What was read is then used: triggers evaluated, values texts
// built, costs computed, and the saved blocks written again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisortype.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/timedmodifier.h"
#include "definitions/triggeredmodifier.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzpersistent.h"
#include "id/id.h"
#include "message/messagehandler.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
std::unique_ptr<CReader> ReaderOver(CMemoryBuffer& bytes) {
    return std::make_unique<CReader>(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)),
                                     "UNNAMED_SESSION");
}

// The modifier types, one technology table with three levels, one static modifier and two countries,
// made once.
CCountryTag SetUpWorld() {
    CModifierDefinition::CreateDefinitions();
    const std::string technology =
        "tables = { A = { technology = { average_year = 1440 } technology = { average_year = 1460 }\n"
        "                 technology = { average_year = 1470 } } }\ngroups = { west = 1.0 }\n";
    CMemoryBuffer bytes(technology.data(), technology.size());
    CTechnologyDatabase::GetInstance().Read(*ReaderOver(bytes));
    const std::string statics = "plague = { global_manpower = -1 }\nmonarch_adm = { prestige = 0.01 }\n";
    CMemoryBuffer staticBytes(statics.data(), statics.size());
    CStaticModifierDatabase::GetInstance().Read(*ReaderOver(staticBytes));
    InitIdRegistry(0, 0);
    CCountryDatabase::GetInstance().AddCountry("MER");
    return CCountryDatabase::GetInstance().AddCountry("VAL");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CCountryTag country = SetUpWorld();
    if (size == 0) return 0;
    CMemoryBuffer bytes(data + 1, size - 1);
    std::unique_ptr<CReader> reader = ReaderOver(bytes);
    switch (data[0] % 6) {
        case 0: {
            CIdeaDatabase& ideas = CIdeaDatabase::GetInstance();
            ideas.Read(*reader);
            for (int32_t i = 0; i < ideas.GetGroupCount(); ++i)
                for (const CIdea* idea : ideas.GetGroup(i).GetIdeas()) {
                    (void)idea->IsAllowed(country);
                    (void)idea->GetValuesText();
                }
            CIdeaDatabase::Release();
            break;
        }
        case 1: {
            CAdvisorTypeDatabase& types = CAdvisorTypeDatabase::GetInstance();
            types.Load(*reader);
            for (int32_t i = 0; i < types.GetCount(); ++i) (void)types.GetAdvisorType(i).GetValuesText();
            CAdvisorTypeDatabase::Release();
            break;
        }
        case 2: {
            CTriggeredModifierDatabase& modifiers = CTriggeredModifierDatabase::GetInstance();
            modifiers.Read(*reader);
            for (int32_t i = 0; i < modifiers.GetCount(); ++i) (void)modifiers.GetModifier(i).IsActive(country);
            CTriggeredModifierDatabase::Release();
            break;
        }
        case 3: {
            CMessageHandler::GetInstance().ReadMessageTypes(std::move(reader));
            for (const auto& type : CMessageHandler::GetInstance().GetMessageTypes()) (void)FuzzWriteBack(*type);
            CMessageHandler::Release();
            break;
        }
        case 4: {
            CTechnologyStatus& status = country.GetCountry()->GetTechnologyStatus();
            status.ResetAll();
            status.Read(*reader);
            status.Recalculate();
            const CTechnologyTable& table = CTechnologyDatabase::GetInstance().GetTable(0);
            (void)status.GetCost(table);
            (void)status.Invest(table, CFixedPoint::FromRaw(1 << 30));
            (void)FuzzWriteBack(status);
            break;
        }
        default: {
            // A monarch's block is the value of its item, as in a country's block: monarch = { ... }.
            if (reader->NextToken()) {
                std::unique_ptr<CMonarch> monarch = ReadMonarch(*reader);
                monarch->UpdateModifier();
                (void)FuzzWriteBack(*monarch);
            }
            CTimedModifierList timed;
            CMemoryBuffer again(data + 1, size - 1);
            std::unique_ptr<CReader> second = ReaderOver(again);
            while (!second->IsEndOfFile() && second->NextToken()) timed.Read(*second);
            timed.AddTo(country.GetCountry()->GetModifier(), CZAMDate());
            country.GetCountry()->GetModifier().Reset();
            break;
        }
    }
    return 0;
}
