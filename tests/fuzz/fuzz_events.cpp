// Fuzzes the event-file reader against the sample world of data/ (loaded once at its default start
// date, the map from a temporary copy): any bytes are read through the file reader into a fresh event
// manager, whose events are then asked for their triggers, chances and weights, and every option of
// every event is described in a country's scope and a province's scope, before the manager is cleared.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "country/countrydatabase.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventscope.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzsampleworld.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {

std::unique_ptr<CZAMGraphics> g_graphics;

void Exercise(const CList<CEvent*>& events, CEventScope& scope) {
    for (const CEvent* event : events) {
        (void)event->IsTriggered(scope);
        const float chance = event->GetChance(scope, 2);
        if (!(chance >= 0.0f && chance <= 1.0f)) abort();
        for (int32_t i = -1; i <= event->GetOptionCount(); ++i) {
            (void)event->GetOptionDescription(scope, i);
            if (i >= 0 && i < event->GetOptionCount()) (void)event->GetOption(i).GetAIWeight(scope);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadSampleWorld("ostrelevents", g_graphics);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryBuffer bytes(data, size);
    CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CEventManager manager;
    manager.ReadEvents(reader, "events\\fuzz.txt");
    CEventScope country(CCountryDatabase::GetInstance().FindTag("VAL"));
    CEventScope province(CCountryTag(), 7);
    for (CEventScope* scope : {&country, &province}) {
        Exercise(manager.GetCountryEvents(), *scope);
        Exercise(manager.GetProvinceEvents(), *scope);
    }
    manager.Clear();
    if (!manager.GetCountryEvents().IsEmpty() || !manager.GetProvinceEvents().IsEmpty()) abort();
    return 0;
}
