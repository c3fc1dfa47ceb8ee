// Native types: the natives of uncolonised provinces, read from "natives.txt" after the map: how they
// look on the map (a graphical culture type), which unit they raise and in which provinces they live.
// Loading points every listed province's template at its type; provinces that no type lists keep the
// null native type "noNativeType".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/list.h"
#include "definitions/definitiondatabase.h"
#include "persist/persistent.h"
#include "persist/records.h"

class CGraphicalCultureType;
class CReader;
class CSubUnitDefinition;

class CNativeType : public CPersistent {
public:
    CNativeType(std::string name, int32_t index);

    // "graphics" (a graphical culture type; the null type when unknown), "unit" (a unit type; an
    // unknown one is logged under "Error" and gives the null unit type) and "provinces" (a block of province ids);
    // other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // True for every native type, the null one included.
    virtual bool IsValid() const { return true; }

    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetTag() const { return m_name; }
    const std::string& GetLocalizedName() const { return m_localizedName; }
    int32_t GetIndex() const { return m_index; }
    const CGraphicalCultureType& GetGraphics() const { return *m_graphics; }
    // The unit the natives raise; the null unit type when none is known.
    const CSubUnitDefinition& GetUnit() const { return *m_unit; }
    const CList<int32_t>& GetProvinces() const { return m_provinces; }

private:
    void ReadUnit(CReader& reader);

    int32_t m_keywordId;
    std::string m_name;
    std::string m_localizedName;
    int32_t m_index;
    const CGraphicalCultureType* m_graphics;
    const CSubUnitDefinition* m_unit;
    CList<int32_t> m_provinces;
};

// "noNativeType", index 0: the type of every province without natives. It keeps IsValid (true) and
// adds IsReal, which tells the null type apart.
class CNullNativeType final : public CNativeType {
public:
    static CNullNativeType& GetInstance();
    // False: the null type describes no natives.
    virtual bool IsReal() const { return false; }

private:
    CNullNativeType();
};

// Where the native types go: the province templates of the map, by province id. The map implements
// it; the database checks the ids against GetProvinceTemplateCount before it assigns.
class TNativeTypeTarget {
public:
    virtual ~TNativeTypeTarget() = default;
    virtual int32_t GetProvinceTemplateCount() const = 0;
    virtual void SetProvinceNativeType(int32_t provinceId, const CNativeType& type) = 0;
};

class CNativeTypeDatabase {
public:
    static CNativeTypeDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "natives.txt" (null type at 0, then the file's types in order), assigns each listed
    // province to its type in the target (a province listed twice keeps the type read later; an id
    // outside the templates is logged under "Error" and skipped) and logs one "Setup" line per type.
    void Load(CReader& reader, TNativeTypeTarget& target);

    CNativeType* FindNativeType(std::string_view name) const { return m_table.Find(name); }
    CNativeType& GetNativeType(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CNativeTypeDatabase() = default;
    CDefinitionTable<CNativeType> m_table;
};

// The ids of native uprisings: (40, counter), the counter then increases. Saved with the game.
SObjectId NewNativeUprisingId();
uint32_t GetNativeUprisingCounter();
void SetNativeUprisingCounter(uint32_t counter);
