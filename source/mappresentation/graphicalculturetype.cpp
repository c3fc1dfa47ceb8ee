// The graphical culture types and their database.
#include "mappresentation/graphicalculturetype.h"

#include <memory>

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

CGraphicalCultureType& CGraphicalCultureTypeDatabase::Add(std::string name) {
    return m_table.Add(std::make_unique<CGraphicalCultureType>(std::move(name), m_table.GetCount()));
}

const CGraphicalCultureType& CGraphicalCultureTypeDatabase::FindByName(std::string_view name) const {
    const CGraphicalCultureType* type = m_table.Find(name);
    return type ? *type : CNullGraphicalCultureType::GetInstance();
}
