// The history of one province: a head of undated changes and dated entries, and one change class per
// kind of change. The province's recording setters file changes here under the current date; the
// saved game carries the head as the province's "history" block.
//
// Reading turns each key into its change through the keyword factory of CProvinceHistoryEntry: the
// province keys, "advisor" (an advisor's block), "cot" (a centre of trade founded or abolished),
// and any other key that names a building. A key that is none of these is logged and its value
// skipped.
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "history/definitionchange.h"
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
class CProvinceHistoryEntry : public THistoryEntryOf<CProvince, 424> {
public:
    using THistoryEntryOf::THistoryEntryOf;

    CProvince& GetProvince() const { return GetTarget(); }
    // The keyword factory: the key's change is made, given its value and added to this entry.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // "advisor": the block read into a new advisor (a new id when it has none) held by a change.
    void ReadAdvisorChange(CReader& reader);
};

// The head of a province's history: undated changes and dated blocks in date order.
class CProvinceHistory final : public THistoryHead<CProvinceHistoryEntry> {
public:
    using THistoryHead::THistoryHead;
};

// A change: one key with one value.
class CProvinceChange : public CProvinceHistoryEntry {
public:
    CProvinceChange(CProvince& province, int32_t type) : CProvinceHistoryEntry(province, type) {}
    // Sets the value from a data token (the factory's form).
    virtual void SetValue(const CToken& value) = 0;

protected:
    // "Unknown " + what + " in ProvinceHistory ==>'" + the name + "'<==  for " + the province's name,
    // under "Error".
    void ReportUnknownName(const char* what, const CToken& value) const;
};

// A fixed-point value: base tax, manpower, revolt risk, city size, native size. Forward keeps the
// province's exact value, so undoing restores it to the thousandth.
class CProvinceFixedChange : public CProvinceChange {
public:
    using CProvinceChange::CProvinceChange;
    void SetValue(const CToken& value) override;
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    // The province's value of this change's kind, and setting it without history.
    CFixedPoint Current() const;
    void Put(CFixedPoint value) const;

    CFixedPoint m_saved;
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
// Read as a decimal number: floor((x + 0.0005) * 1000) in double precision.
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
    void Apply(bool forward) override;

private:
    int32_t m_saved = 0;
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
// Forward makes the tag ("XXX" read as no country) owner and controller; backward puts back the
// owner, then the controller, that it replaced.
class COwnerChange final : public CProvinceTagChange {
public:
    explicit COwnerChange(CProvince& province);
    void Apply(bool forward) override;

private:
    CCountryTag m_savedOwner;
    CCountryTag m_savedController;
};
// A real controller on a province without owner is logged and set all the same.
class CControllerChange final : public CProvinceTagChange {
public:
    explicit CControllerChange(CProvince& province);
    void Apply(bool forward) override;

private:
    CCountryTag m_saved;
};
// Undone, a core change puts back what stood before it was applied: a core added where there was one
// already stays, a core removed where there was none is not added.
class CAddCoreChange final : public CProvinceTagChange {
public:
    explicit CAddCoreChange(CProvince& province);
    void Apply(bool forward) override;

private:
    bool m_hadCore = false;
};
class CRemoveCoreChange final : public CProvinceTagChange {
public:
    explicit CRemoveCoreChange(CProvince& province);
    void Apply(bool forward) override;

private:
    bool m_hadCore = false;
};

// Culture, religion and trade goods: a definition found by name; unknown names keep the null one.
class CProvinceCultureChange final : public TDefinitionChange<CProvinceChange, CCulture> {
public:
    explicit CProvinceCultureChange(CProvince& province);
    void SetCulture(const CCulture& culture) { SetDefinition(culture); }
    const CCulture& GetCulture() const { return GetDefinition(); }
};
class CProvinceReligionChange final : public TDefinitionChange<CProvinceChange, CReligion> {
public:
    explicit CProvinceReligionChange(CProvince& province);
    void SetReligion(const CReligion& religion) { SetDefinition(religion); }
    const CReligion& GetReligion() const { return GetDefinition(); }
};
class CTradeGoodsChange final : public TDefinitionChange<CProvinceChange, CTradeGoods> {
public:
    explicit CTradeGoodsChange(CProvince& province);
    void SetTradeGoods(const CTradeGoods& goods) { SetDefinition(goods); }
    const CTradeGoods& GetTradeGoods() const { return GetDefinition(); }
};

class CCapitalChange final : public CProvinceChange {
public:
    explicit CCapitalChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    std::string m_name;
    std::string m_saved;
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
    // A capital-only building standing outside its owner's capital afterwards is logged.
    void Apply(bool forward) override;

private:
    const CBuilding* m_building;
    bool m_built = true;
    bool m_saved = false;
};

// "hre": yes joins the empire, no leaves it.
class CEmpireStatusChange final : public CProvinceChange {
public:
    explicit CEmpireStatusChange(CProvince& province);
    void SetValue(const CToken& value) override;
    void SetValue(bool inEmpire) { m_inEmpire = inEmpire; }
    bool IsInEmpire() const { return m_inEmpire; }
    void Write(CWriter& writer) const override;
    // Forward joins (yes) or leaves (no); backward the opposite, whatever the state before.
    void Apply(bool forward) override;

private:
    bool m_inEmpire = false;
};

// "cot" (yes or no): applied, yes founds a centre of trade in the province and no abolishes its centre,
// both without a history entry of their own; undone, the opposite. A province that already holds a
// centre gets no second one.
class CCoTChange final : public CProvinceChange {
public:
    explicit CCoTChange(CProvince& province);
    // Yes gives the value 1, anything else 0.
    void SetValue(const CToken& value) override;
    bool IsFounding() const { return GetValue() != 0; }
    void Write(CWriter& writer) const override;
    // Forward founds (or abolishes) as the value says; backward puts back whether the province held a
    // centre before (a repeated "cot = yes" undone keeps the centre founded earlier).
    void Apply(bool forward) override;

private:
    void Found(bool found) const;
    bool m_hadCenter = false;
};

// "discovered_by": a technology group, or a country (whose group discovers, as it stands when the
// change is applied) on the change's date.
class CDiscoverChange final : public CProvinceChange {
public:
    explicit CDiscoverChange(CProvince& province);
    void SetValue(const CToken& value) override;
    const CCountryTag& GetTag() const { return m_tag; }
    const CTechnologyGroup& GetTechnologyGroup() const { return *m_group; }
    void Write(CWriter& writer) const override;
    void Apply(bool forward) override;

private:
    CCountryTag m_tag;
    const CTechnologyGroup* m_group;
    CZAMDate m_saved;
    // The group whose date the change set when applied: undone, that group's date is put back even
    // where the discovering country has changed its group since.
    const CTechnologyGroup* m_applied = nullptr;
};

// "advisor": an advisor arriving in the province, its whole block saved with the change. The advisor
// is not owned (advisors belong to the id registry); the pools name it by its id. The change pins it
// while it holds it, so that a game's set-up, which deletes the registry's advisors, leaves it for the
// replay.
class CAdvisorChange final : public CProvinceChange {
public:
    explicit CAdvisorChange(CProvince& province);
    ~CAdvisorChange() override;
    CAdvisorChange(const CAdvisorChange&) = delete;
    CAdvisorChange& operator=(const CAdvisorChange&) = delete;
    // A plain value holds no advisor: the change keeps none.
    void SetValue(const CToken& value) override;
    // Pins the advisor given and unpins the one held before.
    void SetAdvisor(CAdvisor* advisor);
    CAdvisor* GetAdvisor() const { return m_advisor; }
    // advisor = { the advisor's block }; nothing without an advisor.
    void Write(CWriter& writer) const override;
    // Forward: the advisor joins the pool of its location's owner (once); backward: it leaves every
    // pool. Once the game has started it is announced first, its modifier rebuilt.
    void Apply(bool forward) override;

private:
    CAdvisor* m_advisor = nullptr;
};
