// Religions, read from "religion.txt": each top-level key is a religion group, each key inside a group
// a religion with its colour, a province and a country modifier, the religions a province of it may
// be converted to, the date from which it exists and two flags (papacy, annex). A religion with a date
// starts disabled; the game enables it once the date is reached. The database keeps the groups (the
// null group "none" at 0) and the religions (the null religion "noreligion" at 0) in two vectors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/list.h"
#include "country/countrytag.h"
#include "definitions/definitiondatabase.h"
#include "definitions/fixedpoint.h"
#include "definitions/staticmodifier.h"
#include "definitions/zamdate.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CReader;
class CReligionGroup;

class CReligion : public CPersistent {
public:
    CReligion(std::string name, int32_t index, CReligionGroup& group);

    // "color", "allowed_conversion", "province", "country", "date", "papacy", "annex"; other keys are
    // passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // False for the null religion.
    virtual bool IsValid() const { return true; }

    // Turns the allowed conversion names into religions: the religion itself and unknown names are
    // dropped, a name given twice is added twice.
    void ResolveConversions();

    const std::string& GetTag() const { return m_name; }
    const std::string& GetLocalizedName() const { return m_localizedName; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    CReligionGroup& GetGroup() const { return *m_group; }
    const CList<const CReligion*>& GetAllowedConversions() const { return m_allowedConversions; }
    int32_t GetProvinceCount() const { return m_provinceCount; }
    void SetProvinceCount(int32_t count) { m_provinceCount = count; }
    // The defender of the faith; "---" when nobody holds the title.
    const CCountryTag& GetDefender() const { return m_defender; }
    void SetDefender(const CCountryTag& defender) { m_defender = defender; }
    bool HasDefender() const { return m_defender.IsValid(); }
    const CColor& GetColor() const { return m_color; }
    // True when the year of the religion's date is above 0.
    bool HasDate() const { return m_date.GetYear() > 0; }
    CZAMDate GetDate() const { return m_date; }
    bool IsEnabled() const { return m_enabled; }
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    bool HasPapacy() const { return m_papacy; }
    bool HasAnnex() const { return m_annex; }
    // 0.200 when this religion or the other has the annex flag, else 1.000.
    CFixedPoint GetAnnexFactor(const CReligion& other) const;
    const CStaticModifier& GetProvinceModifier() const { return m_provinceModifier; }
    const CStaticModifier& GetCountryModifier() const { return m_countryModifier; }
    // How much the country values the religion: the worth of its country modifier, weighed by the share
    // of the country's provinces that hold it (+ 0.050), 10 per cardinal with the papacy, doubled when
    // the country's capital holds it.
    virtual CFixedPoint GetCountryWorth(const CCountryTag& tag) const;
    // The same (this religion's, not an override's), its country modifier valued against a measure of
    // the country taken before.
    CFixedPoint GetCountryWorth(const CCountryTag& tag, const CModifierCountryMeasure& measure) const;

private:
    CList<const CReligion*> m_allowedConversions;
    CList<std::string> m_allowedConversionNames;
    int32_t m_index;
    int32_t m_provinceCount = 0;
    std::string m_name;
    std::string m_localizedName;
    int32_t m_keywordId;
    CReligionGroup* m_group;
    CCountryTag m_defender;
    CColor m_color;
    CZAMDate m_date;
    bool m_enabled = true;
    bool m_papacy = false;
    bool m_annex = false;
    CStaticModifier m_provinceModifier;
    CStaticModifier m_countryModifier;
};

class CNullReligion final : public CReligion {
public:
    // Made on first use and appended to the null group's list.
    static CNullReligion& GetInstance();
    ~CNullReligion() override;
    bool IsValid() const override { return false; }

private:
    CNullReligion();
};

// A religion group refers to its religions; the database owns them.
class CReligionGroup {
public:
    CReligionGroup(std::string name, int32_t index);
    CReligionGroup(const CReligionGroup&) = delete;
    CReligionGroup& operator=(const CReligionGroup&) = delete;

    // The null group: "none", index -1.
    static CReligionGroup& GetNullGroup();

    const std::string& GetTag() const { return m_name; }
    const std::string& GetLocalizedName() const { return m_localizedName; }
    int32_t GetIndex() const { return m_index; }
    const CList<CReligion*>& GetReligions() const { return m_religions; }

private:
    friend class CReligionDatabase;
    friend class CNullReligion;

    CList<CReligion*> m_religions;
    std::string m_name;
    std::string m_localizedName;
    int32_t m_index;
};

class CReligionDatabase {
public:
    static CReligionDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "religion.txt", resolves the conversions and logs one "Setup" line per group.
    void Load(CReader& reader);

    // The religion added last under that name, or null.
    CReligion* FindReligion(std::string_view name) const { return m_religions.Find(name); }
    CReligion& GetReligion(int32_t index) const { return m_religions.Get(index); }
    int32_t GetReligionCount() const { return m_religions.GetCount(); }
    // The first group of exactly that name, or null.
    CReligionGroup* FindReligionGroup(std::string_view name) const;
    CReligionGroup& GetReligionGroup(int32_t index) const { return m_groups.Get(index); }
    int32_t GetGroupCount() const { return m_groups.GetCount(); }
    // Every religion name in file order.
    const CList<std::string>& GetReligionNames() const { return m_names; }

private:
    CReligionDatabase() = default;
    void ReadGroup(CReader& reader, CReligionGroup& group);

    CDefinitionTable<CReligion> m_religions;
    CDefinitionTable<CReligionGroup> m_groups;
    CList<std::string> m_names;
};
