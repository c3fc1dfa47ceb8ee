// Advisor types ("advisortypes.txt"): named sets of modifier values. An advisor's modifier is its
// type's values times its skill. The null type "noAdvisorType" (index 0, all values 0) is the type of
// a freshly made advisor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "definitions/definitiondatabase.h"
#include "definitions/modifier.h"

class CReader;

class CAdvisorType : public CModifier {
public:
    CAdvisorType(std::string name, int32_t index);

    // The localised text of the name (the set's name in breakdowns, "TYPE" in arrival messages).
    std::string GetName() const override;
    // The localised text of name + "_desc".
    virtual std::string GetDescription() const;
    // False for the null type.
    virtual bool IsValid() const { return true; }

    const std::string& GetTag() const { return m_name; }
    // The name as a keyword: the form in which an advisor's type is saved.
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }

private:
    int32_t m_keywordId;
    std::string m_name;
    int32_t m_index;
};

class CNullAdvisorType final : public CAdvisorType {
public:
    static CNullAdvisorType& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullAdvisorType() : CAdvisorType("noAdvisorType", 0) {}
};

class CAdvisorTypeDatabase {
public:
    static CAdvisorTypeDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its types.
    static void Release();

    // Empties the database, puts the null type at index 0, reads every type of the file (indices 1,
    // 2, ... in file order) and logs one "Setup" line per entry.
    void Load(CReader& reader);

    CAdvisorType* FindAdvisorType(std::string_view name) const { return m_table.Find(name); }
    CAdvisorType& GetAdvisorType(int32_t index) const { return m_table.Get(index); }
    // The number of types, the null type included.
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CAdvisorTypeDatabase() = default;

    CDefinitionTable<CAdvisorType> m_table;
};
