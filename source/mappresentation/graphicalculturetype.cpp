// The graphical culture types and their database.
#include "mappresentation/graphicalculturetype.h"

CNullGraphicalCultureType& CNullGraphicalCultureType::GetInstance() {
    static CNullGraphicalCultureType instance;
    return instance;
}

CGraphicalCultureTypeDatabase& CGraphicalCultureTypeDatabase::GetInstance() {
    static CGraphicalCultureTypeDatabase instance;
    return instance;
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
