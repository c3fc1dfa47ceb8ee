// Advisor types and their database.
#include "definitions/advisortype.h"

#include "log/logstream.h"
#include "persist/keywords.h"

// Initialisers run in declaration order, and m_keywordId is declared ahead of m_name, so the
// keyword is taken while name still holds its text. Declared the other way round, GetOrAddKeyword
// would get a moved-from string.
CAdvisorType::CAdvisorType(std::string name, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)), m_name(std::move(name)), m_index(index) {}

std::string CAdvisorType::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

std::string CAdvisorType::GetDescription() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_desc");
}

CNullAdvisorType& CNullAdvisorType::GetInstance() {
    static CNullAdvisorType instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CAdvisorTypeDatabase> g_advisorTypeDatabase;
}  // namespace

CAdvisorTypeDatabase& CAdvisorTypeDatabase::GetInstance() {
    if (!g_advisorTypeDatabase) g_advisorTypeDatabase.reset(new CAdvisorTypeDatabase);
    return *g_advisorTypeDatabase;
}

// References and pointers obtained from GetAdvisorType or FindAdvisorType must not be used after
// this. The null type is a static object and outlives it.
void CAdvisorTypeDatabase::Release() {
    g_advisorTypeDatabase.reset();
}

void CAdvisorTypeDatabase::Load(CReader& reader) {
    m_table.Load(reader, &CNullAdvisorType::GetInstance());
    for (int32_t i = 0; i < m_table.GetCount(); ++i) {
        const CAdvisorType& type = m_table.Get(i);
        LOG(LOG_SETUP) << "AdvisorType #" << i << " tag = " << type.GetTag() << " name = " << type.GetName()
                       << std::endl;
    }
}
