// The graphical culture types and their database.
#include "mappresentation/graphicalculturetype.h"

#include <memory>

#include "persist/keywords.h"
#include "persist/reader.h"

CGraphicalCultureType::CGraphicalCultureType(std::string name, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)), m_name(std::move(name)), m_index(index) {}

std::string CGraphicalCultureType::GetLocalisedName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

CNullGraphicalCultureType& CNullGraphicalCultureType::GetInstance() {
    static CNullGraphicalCultureType instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CGraphicalCultureTypeDatabase> g_graphicalCultureTypeDatabase;
}  // namespace

CGraphicalCultureTypeDatabase& CGraphicalCultureTypeDatabase::GetInstance() {
    if (!g_graphicalCultureTypeDatabase) g_graphicalCultureTypeDatabase.reset(new CGraphicalCultureTypeDatabase);
    return *g_graphicalCultureTypeDatabase;
}

void CGraphicalCultureTypeDatabase::Release() {
    g_graphicalCultureTypeDatabase.reset();
}

CGraphicalCultureTypeDatabase::CGraphicalCultureTypeDatabase() {
    m_table.AddUnowned(CNullGraphicalCultureType::GetInstance());
}

void CGraphicalCultureTypeDatabase::Load(CReader& reader) {
    m_table.Clear();
    m_table.AddUnowned(CNullGraphicalCultureType::GetInstance());
    // Every token is a name; an item written as name = value gives its key, and a block value is
    // passed over.
    while (!reader.IsEndOfFile() && reader.NextToken()) {
        const std::string name = reader.GetKey().GetText();
        reader.SkipValue();
        if (!name.empty()) Add(name);
    }
}

CGraphicalCultureType& CGraphicalCultureTypeDatabase::Add(std::string name) {
    return m_table.Add(std::make_unique<CGraphicalCultureType>(std::move(name), m_table.GetCount()));
}

const CGraphicalCultureType* CGraphicalCultureTypeDatabase::FindByName(std::string_view name) const {
    return m_table.Find(name);
}
