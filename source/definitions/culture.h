// Cultures: bare names grouped into culture groups, read from "cultures.txt" (each group a name and a
// block of culture names). The database's vector holds the groups; the cultures are found through the
// name hash and their group's list. The null culture "noculture" belongs to the null group
// "noculturegroup" at index 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/list.h"
#include "definitions/definitiondatabase.h"

class CCultureGroup;
class CReader;

class CCulture {
public:
    CCulture(std::string name, CCultureGroup& group);
    virtual ~CCulture() = default;
    CCulture(const CCulture&) = delete;
    CCulture& operator=(const CCulture&) = delete;

    // False for the null culture.
    virtual bool IsValid() const { return true; }

    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetTag() const { return m_name; }
    const std::string& GetLocalizedName() const { return m_localizedName; }
    CCultureGroup& GetGroup() const { return *m_group; }

private:
    int32_t m_keywordId;
    std::string m_name;
    std::string m_localizedName;
    CCultureGroup* m_group;
};

class CNullCulture final : public CCulture {
public:
    // Made on first use and appended to the null group's list.
    static CNullCulture& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullCulture();
};

// A culture group owns its cultures (the null group only refers to the null culture).
class CCultureGroup {
public:
    CCultureGroup(std::string name, int32_t index);
    CCultureGroup(const CCultureGroup&) = delete;
    CCultureGroup& operator=(const CCultureGroup&) = delete;
    ~CCultureGroup();

    // The null group: "noculturegroup", index 0.
    static CCultureGroup& GetNullGroup();

    const std::string& GetTag() const { return m_name; }
    const std::string& GetLocalizedName() const { return m_localizedName; }
    int32_t GetIndex() const { return m_index; }
    const CList<CCulture*>& GetCultures() const { return m_cultures; }

private:
    friend class CCultureDatabase;
    friend class CNullCulture;

    CList<CCulture*> m_cultures;
    std::vector<std::unique_ptr<CCulture>> m_owned;
    std::string m_name;
    std::string m_localizedName;
    int32_t m_index;
};

class CCultureDatabase {
public:
    static CCultureDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "cultures.txt" and logs one "Setup" line per group, listing its cultures.
    void Load(CReader& reader);

    // The culture added last under that name, or null ("noculture" finds the null culture).
    CCulture* FindCulture(std::string_view name) const { return m_cultures.Find(name); }
    // The first group of exactly that name; the null group when none has it.
    CCultureGroup& FindCultureGroup(std::string_view name) const;
    CCultureGroup& GetCultureGroup(int32_t index) const { return m_groups.Get(index); }
    int32_t GetGroupCount() const { return m_groups.GetCount(); }

private:
    CCultureDatabase() = default;
    void ReadGroup(CReader& reader, CCultureGroup& group);

    CNameHash<CCulture> m_cultures;
    CDefinitionTable<CCultureGroup> m_groups;
};
