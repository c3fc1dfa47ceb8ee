// The history of one province: a head of undated changes and dated entries, and one change class per
// kind of change. The province's recording setters file changes here under the current date; the
// saved game carries the head as the province's "history" block.
//
// Reading turns each key into its change through the keyword factory of CProvinceHistoryEntry: the
// province keys, "advisor" (an advisor's block), and any other key that names a building. "cot" is not
// kept yet: it is logged and its value skipped whole. A key that is none of these is logged and its
// value skipped.
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "history/historyentry.h"
#include "persist/persistent.h"

class CAdvisor;
class CBuilding;
class CCulture;
class CProvince;
class CReligion;
class CTechnologyGroup;
class CToken;
class CTradeGoods;

// A dated entry of one province (keyword "province"); its block holds changes.
class CProvinceHistoryEntry : public CHistoryEntry, public CPersistent {
public:
    explicit CProvinceHistoryEntry(CProvince& province, int32_t type = 424, bool head = false);

    CProvince& GetProvince() const { return *m_province; }
    // Each child through its own Write.
    void WriteContents(CWriter& writer) const override;
    // The keyword factory: the key's change is made, given its value and added to this entry.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // "advisor": the block read into a new advisor (a new id when it has none) held by a change.
    void ReadAdvisorChange(CReader& reader);

    CProvince* m_province;
};

// The head: undated changes and dated blocks in date order.
class CProvinceHistory final : public CProvinceHistoryEntry {
public:
    explicit CProvinceHistory(CProvince& province);

    // Changes as items, dated entries as blocks keyed by their date.
    void WriteContents(CWriter& writer) const override;
    // A key that begins with a non-zero number is a dated block; any other key is an undated change.
    void HandleToken(CReader& reader, int32_t kind) override;
};

// A change: one key with one value.
class CProvinceChange : public CProvinceHistoryEntry {
public:
    CProvinceChange(CProvince& province, int32_t type) : CProvinceHistoryEntry(province, type) {}
    // Sets the value from a data token (the factory's form).
    virtual void SetValue(const CToken& value) = 0;
};

// A fixed-point value: base tax, manpower, revolt risk, city size, native size.
class CProvinceFixedChange : public CProvinceChange {
public:
    using CProvinceChange::CProvinceChange;
    void SetValue(const CToken& value) override;
    void Write(CWriter& writer) const override;
};

class CBaseTaxChange final : public CProvinceFixedChange {
public:
    explicit CBaseTaxChange(CProvince& province);
};
class CManpowerChange final : public CProvinceFixedChange {
public:
    explicit CManpowerChange(CProvince& province);
};
class CRevoltRiskChange final : public CProvinceFixedChange {
public:
    explicit CRevoltRiskChange(CProvince& province);
};
// Read as a decimal number: floor((x + 0.0005) * 1000) in single precision.
class CCitySizeChange final : public CProvinceFixedChange {
public:
    explicit CCitySizeChange(CProvince& province);
    void SetValue(const CToken& value) override;
};
// Read as the whole part of the number, times 1000.
class CNativeSizeChange final : public CProvinceFixedChange {
public:
    explicit CNativeSizeChange(CProvince& province);
    void SetValue(const CToken& value) override;
};

// An integer value: native ferocity and hostileness.
class CProvinceIntChange : public CProvinceChange {
public:
    using CProvinceChange::CProvinceChange;
    void SetValue(const CToken& value) override;
    void Write(CWriter& writer) const override;
};
class CNativeFerocityChange final : public CProvinceIntChange {
public:
    explicit CNativeFerocityChange(CProvince& province);
};
class CNativeHostilenessChange final : public CProvinceIntChange {
public:
    explicit CNativeHostilenessChange(CProvince& province);
};

// A country tag: owner, controller, add_core, remove_core. Unknown codes are logged and keep "---".
class CProvinceTagChange : public CProvinceChange {
public:
    // `what` names the change in the log line; `acceptsNoCountry` lets "XXX" pass silently.
    CProvinceTagChange(CProvince& province, int32_t type, const char* what, bool acceptsNoCountry)
        : CProvinceChange(province, type), m_what(what), m_acceptsNoCountry(acceptsNoCountry) {}
    void SetValue(const CToken& value) override;
    void Write(CWriter& writer) const override;
    const CCountryTag& GetTag() const { return m_tag; }

private:
    const char* m_what;
    bool m_acceptsNoCountry;
    CCountryTag m_tag;
};
class COwnerChange final : public CProvinceTagChange {
public:
    explicit COwnerChange(CProvince& province);
};
class CControllerChange final : public CProvinceTagChange {
public:
    explicit CControllerChange(CProvince& province);
};
class CAddCoreChange final : public CProvinceTagChange {
public:
    explicit CAddCoreChange(CProvince& province);
};
class CRemoveCoreChange final : public CProvinceTagChange {
public:
    explicit CRemoveCoreChange(CProvince& province);
};

// Culture, religion and trade goods: a definition found by name; unknown names keep the null one.
class CProvinceCultureChange final : public CProvinceChange {
public:
    explicit CProvinceCultureChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetCulture(const CCulture& culture) { m_culture = &culture; }
    const CCulture& GetCulture() const { return *m_culture; }
    void Write(CWriter& writer) const override;

private:
    const CCulture* m_culture;
};
class CProvinceReligionChange final : public CProvinceChange {
public:
    explicit CProvinceReligionChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetReligion(const CReligion& religion) { m_religion = &religion; }
    const CReligion& GetReligion() const { return *m_religion; }
    void Write(CWriter& writer) const override;

private:
    const CReligion* m_religion;
};
class CTradeGoodsChange final : public CProvinceChange {
public:
    explicit CTradeGoodsChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetTradeGoods(const CTradeGoods& goods) { m_goods = &goods; }
    const CTradeGoods& GetTradeGoods() const { return *m_goods; }
    void Write(CWriter& writer) const override;

private:
    const CTradeGoods* m_goods;
};

class CCapitalChange final : public CProvinceChange {
public:
    explicit CCapitalChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void Write(CWriter& writer) const override;

private:
    std::string m_name;
};

// A building added ("yes") or removed (any other value); its key is the building's name.
class CBuildingChange final : public CProvinceChange {
public:
    CBuildingChange(CProvince& province, const CBuilding& building);
    void SetValue(const CToken& value) override;
    void SetBuilt(bool built) { m_built = built; }
    bool IsBuilt() const { return m_built; }
    const CBuilding& GetBuilding() const { return *m_building; }
    void Write(CWriter& writer) const override;

private:
    const CBuilding* m_building;
    bool m_built = true;
};

// "hre": yes joins the empire, no leaves it.
class CEmpireStatusChange final : public CProvinceChange {
public:
    explicit CEmpireStatusChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetValue(bool inEmpire) { m_inEmpire = inEmpire; }
    bool IsInEmpire() const { return m_inEmpire; }
    void Write(CWriter& writer) const override;

private:
    bool m_inEmpire = false;
};

// "discovered_by": a technology group, or a country.
class CDiscoverChange final : public CProvinceChange {
public:
    explicit CDiscoverChange(CProvince& province);
    void SetValue(const CToken& value) override;
    const CCountryTag& GetTag() const { return m_tag; }
    const CTechnologyGroup& GetTechnologyGroup() const { return *m_group; }
    void Write(CWriter& writer) const override;

private:
    CCountryTag m_tag;
    const CTechnologyGroup* m_group;
};

// "advisor": an advisor arriving in the province, its whole block saved with the change. The advisor
// is not owned (advisors belong to the id registry); the pools name it by its id.
class CAdvisorChange final : public CProvinceChange {
public:
    explicit CAdvisorChange(CProvince& province);
    // A plain value holds no advisor: the change keeps none.
    void SetValue(const CToken& value) override;
    void SetAdvisor(CAdvisor* advisor) { m_advisor = advisor; }
    CAdvisor* GetAdvisor() const { return m_advisor; }
    // advisor = { the advisor's block }; nothing without an advisor.
    void Write(CWriter& writer) const override;
    // The advisor leaves any pool, joins the pool of its location's owner and is announced.
    void Apply() const;

private:
    CAdvisor* m_advisor = nullptr;
};
