// Graphical culture types: the looks of a people on the map (the unit and city models that stand for
// them), found by name. A name that no type has gives the null type "nographicalculture", which is
// also the default of every definition that names none (a native type's "graphics").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/definitiondatabase.h"

class CGraphicalCultureType {
public:
    CGraphicalCultureType(std::string name, int32_t index) : m_name(std::move(name)), m_index(index) {}
    virtual ~CGraphicalCultureType() = default;
    CGraphicalCultureType(const CGraphicalCultureType&) = delete;
    CGraphicalCultureType& operator=(const CGraphicalCultureType&) = delete;

    // False for the null type.
    virtual bool IsValid() const { return true; }
    const std::string& GetTag() const { return m_name; }
    int32_t GetIndex() const { return m_index; }

private:
    std::string m_name;
    int32_t m_index;
};

class CNullGraphicalCultureType final : public CGraphicalCultureType {
public:
    static CNullGraphicalCultureType& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullGraphicalCultureType() : CGraphicalCultureType("nographicalculture", 0) {}
};

class CGraphicalCultureTypeDatabase {
public:
    // Made on first use with the null type at index 0.
    static CGraphicalCultureTypeDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Appends a type under the next index.
    CGraphicalCultureType& Add(std::string name);
    // The type of that name; the null type when there is none.
    const CGraphicalCultureType& FindByName(std::string_view name) const;
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CGraphicalCultureTypeDatabase();
    CDefinitionTable<CGraphicalCultureType> m_table;
};
