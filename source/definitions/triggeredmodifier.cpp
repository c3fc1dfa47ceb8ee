// Triggered modifiers and their database.
#include "definitions/triggeredmodifier.h"

#include <memory>

#include "event/eventscope.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

void CTriggeredModifier::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_TRIGGER) {
        reader.ReadBlock(m_trigger);
        return;
    }
    CModifier::HandleToken(reader, kind);
}

bool CTriggeredModifier::IsActive(const CCountryTag& country) const {
    return IsActiveIn(CEventScope(country));
}

bool CTriggeredModifier::IsActiveIn(const CEventScope& fresh) const {
    // The copy is a scope of its own root, as a new one is.
    CEventScope scope(fresh);
    scope.MakeRoot();
    return m_trigger.Evaluate(scope);
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CTriggeredModifierDatabase> g_triggeredModifierDatabase;
// The last stamp given to a database's entries.
uint64_t g_lastGeneration = 0;
}  // namespace

CTriggeredModifierDatabase::CTriggeredModifierDatabase() : m_generation(++g_lastGeneration) {}

CTriggeredModifierDatabase& CTriggeredModifierDatabase::GetInstance() {
    if (!g_triggeredModifierDatabase) g_triggeredModifierDatabase.reset(new CTriggeredModifierDatabase);
    return *g_triggeredModifierDatabase;
}

void CTriggeredModifierDatabase::Release() {
    g_triggeredModifierDatabase.reset();
}

void CTriggeredModifierDatabase::Read(CReader& reader) {
    m_generation = ++g_lastGeneration;
    m_table.Clear();
    ReadDefinitionEntries(reader, [this](std::string name) -> CPersistent& {
        return m_table.Add(std::make_unique<CTriggeredModifier>(std::move(name)));
    });
    for (int32_t i = 0; i < m_table.GetCount(); ++i) {
        const CTriggeredModifier& modifier = m_table.Get(i);
        LOG(LOG_SETUP) << "TriggeredModifier #" << i << " tag = " << modifier.GetTag()
                       << " name = " << modifier.GetName() << std::endl;
    }
}
