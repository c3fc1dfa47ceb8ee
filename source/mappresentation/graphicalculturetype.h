// Graphical culture types: the looks of a people on the map (the unit and city models that stand for
// them), read at start-up from "graphicalculturetype.txt", a plain list of names, and found by their
// exact names. The null type "noCultureType" stands at index 0 for no culture; every name becomes a
// keyword, so that it can serve as a key in data files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/definitiondatabase.h"

class CReader;

class CGraphicalCultureType {
public:
    // Registers the name as a keyword.
    CGraphicalCultureType(std::string name, int32_t index);
    virtual ~CGraphicalCultureType() = default;
    CGraphicalCultureType(const CGraphicalCultureType&) = delete;
    CGraphicalCultureType& operator=(const CGraphicalCultureType&) = delete;

    // False for the null type.
    virtual bool IsValid() const { return true; }
    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    // The localised text of the name.
    std::string GetLocalisedName() const;

private:
    int32_t m_keywordId;
    std::string m_name;
    int32_t m_index;
};

class CNullGraphicalCultureType final : public CGraphicalCultureType {
public:
    static CNullGraphicalCultureType& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullGraphicalCultureType() : CGraphicalCultureType("noCultureType", 0) {}
};

class CGraphicalCultureTypeDatabase {
public:
    // Made on first use with the null type at index 0.
    static CGraphicalCultureTypeDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads the list of names: the database starts again from the null type, then every token of
    // the file is a name, the next index in file order. A name listed twice is found as the later.
    void Load(CReader& reader);
    // Appends a type under the next index.
    CGraphicalCultureType& Add(std::string name);
    // The type of exactly that name (letter case counts); null when there is none.
    const CGraphicalCultureType* FindByName(std::string_view name) const;
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CGraphicalCultureTypeDatabase();
    CDefinitionTable<CGraphicalCultureType> m_table;
};
