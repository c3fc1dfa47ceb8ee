// Integer triggers on dates, provinces, forces and definitions: the year of the scope's date, the
// revolt risk, natives, city size, units and id of the scope's province, the leaders and the strength
// of the forces of the scope's country, whether a province is a core of a country, and the counted
// definitions whose names stand as keys (a policy slider, a technology table, a building, a trade good,
// an advisor type). The base and its rules are those of inttrigger.h.
//
// The six province members ("revolt_risk", "pure_revolt_risk", "native_size", "native_ferocity",
// "native_hostileness", "citysize") hold only above the value and are false in a scope without a
// province; the three that count units count in the map's province 0 there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "country/countrytag.h"
#include "trigger/inttrigger.h"

class CAdvisorType;
class CBuilding;
class CPolicyDefinition;
class CTechnologyTable;
class CTradeGoods;
class CUnitList;

// "year", and "month", which reads the same year (a scope made without a date is in year 1).
class CYearTrigger : public CIntTrigger {
public:
    CYearTrigger();

protected:
    std::optional<int64_t> GetNumber(const CEventScope& scope) const final;
};

class CMonthTrigger final : public CYearTrigger {};

// A member that reads a number of the scope's province; false without one.
class CProvinceIntTrigger : public CIntTrigger {
protected:
    using CIntTrigger::CIntTrigger;
    std::optional<int64_t> GetNumber(const CEventScope& scope) const final;
    virtual int64_t GetCount(const CProvince& province) const = 0;
};

#define OSTREL_PROVINCE_INT_TRIGGER(name)                                                              \
    class name final : public CProvinceIntTrigger {                                                    \
    public:                                                                                            \
        name();                                                                                        \
                                                                                                       \
    private:                                                                                           \
        int64_t GetCount(const CProvince& province) const override;                                    \
    }

// "revolt_risk": the risk raised to the province's minimum; "pure_revolt_risk": without that minimum.
OSTREL_PROVINCE_INT_TRIGGER(CRevoltRiskTrigger);
OSTREL_PROVINCE_INT_TRIGGER(CPureRevoltRiskTrigger);
OSTREL_PROVINCE_INT_TRIGGER(CNativeSizeTrigger);
OSTREL_PROVINCE_INT_TRIGGER(CNativeFerocityTrigger);
OSTREL_PROVINCE_INT_TRIGGER(CNativeHostilenessTrigger);
OSTREL_PROVINCE_INT_TRIGGER(CCitySizeTrigger);

#undef OSTREL_PROVINCE_INT_TRIGGER

// The leaders of one type, as the statistics last counted them; the line shows the country's current
// number, not the value.
OSTREL_COUNTRY_INT_TRIGGER(CNumOfGeneralsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfAdmiralsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfConquistadorsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfExplorersTrigger);
// The summed strength of the country's sub-units of one category (a full one counts 1.000) against
// the value times 1000.
OSTREL_COUNTRY_INT_TRIGGER(CNumOfInfantyTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfCavalryTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfArtilleryTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfBigshipsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfLightshipsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfGalleysTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfTransportsTrigger);

// The units standing in the scope's province (the map's province 0 without one), of any country; the
// text names the province as "PROVINCE". "units_in_province" counts armies and navies;
// "infantry_in_province" the infantry sub-units of the armies, "galleys_in_province" the galleys of
// the navies, each whatever its strength; these two give the value as "UNITS" and append nothing.
class CUnitsInProvinceTrigger : public CIntTrigger {
public:
    CUnitsInProvinceTrigger();

protected:
    // With `unitsParameter`, the text also gets the value as "UNITS".
    CUnitsInProvinceTrigger(const SIntTriggerForm& form, bool unitsParameter)
        : CIntTrigger(form), m_unitsParameter(unitsParameter) {}
    // The member's count of the units standing in the province.
    virtual int64_t CountUnits(const CUnitList& units) const;

private:
    std::optional<int64_t> GetNumber(const CEventScope& scope) const final;
    void AddParameters(CLocalizedText& text, const CEventScope& scope) const final;

    bool m_unitsParameter = false;
};

class CInfantryInProvinceTrigger final : public CUnitsInProvinceTrigger {
public:
    CInfantryInProvinceTrigger();

private:
    int64_t CountUnits(const CUnitList& units) const override;
};

class CGalleysInProvinceTrigger final : public CUnitsInProvinceTrigger {
public:
    CGalleysInProvinceTrigger();

private:
    int64_t CountUnits(const CUnitList& units) const override;
};

// "province_id": the scope's province id equals the value; the line names the province of the value.
class CProvinceIdTrigger final : public CIntTrigger {
public:
    CProvinceIdTrigger();

private:
    std::optional<int64_t> GetNumber(const CEventScope& scope) const override;
    std::string GetAppendedText(const CEventScope& scope) const override;
};

// "is_core": whether a province is a core of a country. A whole number other than 0 is the province
// (tested for the scope's country); "this" and "from" test the scope's province for the "this"
// country and the scope's own from-country; a known tag tests the scope's province for that country;
// anything else (0, a text that is no known tag) the scope's province for the scope's country. Without
// a province in the scope, the map's province 0 is tested. The line names the province tested.
class CIsCoreTrigger final : public CProvinceRelationTrigger {
public:
    CIsCoreTrigger();

    void SetValue(const CToken& value) override;
    int32_t GetProvince() const { return m_province; }
    const CCountryTag& GetTag() const { return m_tag; }

private:
    int32_t GetProvinceId(const CEventScope& scope) const override;
    CCountryTag GetTestedCountry(const CEventScope& scope) const override;
    bool IsRelated(const CProvince& province, const CCountryTag& country) const override;

    int32_t m_province = 0;
    CCountryTag m_tag;
};

// The name of a policy slider as key: the country's position on it (-5 to 5); the slider's name
// stands in front of the line.
class CPoliciesTrigger final : public CCountryIntTrigger {
public:
    // The definition is the database's.
    explicit CPoliciesTrigger(const CPolicyDefinition& policy);
    const CPolicyDefinition& GetPolicy() const { return m_policy; }

private:
    int64_t GetCount(const CCountry& country) const override;
    std::string GetNameInFront() const override;

    const CPolicyDefinition& m_policy;
};

// The name of a technology table as key: the country's level in it; the table's name stands in front.
class CTechnologyTrigger final : public CCountryIntTrigger {
public:
    explicit CTechnologyTrigger(const CTechnologyTable& table);
    const CTechnologyTable& GetTable() const { return m_table; }

private:
    int64_t GetCount(const CCountry& country) const override;
    std::string GetNameInFront() const override;

    const CTechnologyTable& m_table;
};

// The name of a building as key: the country's provinces with it built (queued ones do not count); the
// line does not name the building.
class CBuildingCountTrigger final : public CCountryIntTrigger {
public:
    explicit CBuildingCountTrigger(const CBuilding& building);
    const CBuilding& GetBuilding() const { return m_building; }

private:
    int64_t GetCount(const CCountry& country) const override;

    const CBuilding& m_building;
};

// The name of a trade good as key: the country's provinces that produce it; the text names the good
// as "GOODS".
class CTradeGoodsCountTrigger final : public CCountryIntTrigger {
public:
    explicit CTradeGoodsCountTrigger(const CTradeGoods& goods);
    const CTradeGoods& GetGoods() const { return m_goods; }

private:
    int64_t GetCount(const CCountry& country) const override;
    void AddParameters(CLocalizedText& text, const CEventScope& scope) const override;

    const CTradeGoods& m_goods;
};

// The name of an advisor type as key: one of the country's advisors of that very type has a skill of
// at least the value (false without one, whatever the value); the text names the type as
// "ADVISORTYPE".
class CAdvisorSkillTrigger final : public CIntTrigger {
public:
    explicit CAdvisorSkillTrigger(const CAdvisorType& type);
    const CAdvisorType& GetType() const { return m_type; }

    bool Evaluate(CEventScope& scope) const override;

private:
    void AddParameters(CLocalizedText& text, const CEventScope& scope) const override;

    const CAdvisorType& m_type;
};
