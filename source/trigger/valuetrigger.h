// Value triggers: leaves written as "keyword = number" that compare one number of the scope's country
// (a value it keeps, or a share of two of them in which 1000 stands for the whole) with their
// threshold, and hold when the number is at least the threshold.
//
// The threshold is the value text read as by strtod in the C locale, narrowed to a float and made a
// fixed-point number by the float constructor (which saturates: "1e30" gives 2147483.647); a text that
// is no number gives 0, without a word. The country is that of the scope's own tag, never the owner of
// its province. A share of A in B is A x 1000 / B truncated toward zero (CFixedPoint::Divide: -0.001
// for a B of 0); counts enter a share as whole units. Three members are false before comparing:
// "revolt_percentage" without cities, the two income shares without income last month, and
// "manpower_percentage" while the maximum manpower was never computed (0). The seven unit members
// raise their whole to 1.000.
//
// A member's line is its plain key's text (its negated key's under a "not"), the threshold in the
// member's form (one decimal, whole, hundredfold or none) and its ending ("\n", "%\n" or the currency
// byte 0xA4 and "\n"); the line depends on nothing else, the scope included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "definitions/fixedpoint.h"
#include "trigger/trigger.h"

class CCountry;
class CLocalizedText;
class CReligion;

// How a member's line reads.
struct SValueTriggerForm {
    enum EThresholdText { OneDecimal, Whole, Hundredfold, NoNumber };

    const char* plainKey;
    const char* negatedKey;
    EThresholdText threshold;
    const char* ending;
    // False for the members whose keys stand in the line as they are, never looked up.
    bool lookUp = true;
};

class CValueTrigger : public CTrigger {
public:
    // The threshold from the value text.
    void SetValue(const CToken& value) final;
    CFixedPoint GetThreshold() const { return m_threshold; }

    bool Evaluate(CEventScope& scope) const final;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;

protected:
    explicit CValueTrigger(const SValueTriggerForm& form) : m_form(form) {}

    // The member's number for the country; none when the member is false whatever the threshold.
    virtual std::optional<CFixedPoint> GetQuantity(const CCountry& country) const = 0;
    // Adds the parameters of the member's text before it is formatted.
    virtual void AddParameters(CLocalizedText&) const {}

private:
    const SValueTriggerForm& m_form;
    CFixedPoint m_threshold;
};

// Declares a member: its constructor and its number.
#define OSTREL_VALUE_TRIGGER(name)                                                                     \
    class name final : public CValueTrigger {                                                          \
    public:                                                                                            \
        name();                                                                                        \
                                                                                                       \
    private:                                                                                           \
        std::optional<CFixedPoint> GetQuantity(const CCountry& country) const override;                \
    }

// "treasury", "prestige", "inflation", "stability", "war_exhaustion": the country's value.
OSTREL_VALUE_TRIGGER(CTreasuryTrigger);
OSTREL_VALUE_TRIGGER(CPrestigeTrigger);
OSTREL_VALUE_TRIGGER(CInflationTrigger);
// Described with the whole part of the threshold.
OSTREL_VALUE_TRIGGER(CStabilityTrigger);
OSTREL_VALUE_TRIGGER(CWarexhaustionTrigger);
// "blockade": the share of the ports that count that are blockaded or held by another country.
OSTREL_VALUE_TRIGGER(CBlockadeTrigger);
// "manpower" and "max_manpower_greater_than" both compare the current manpower; "max_manpower" the
// maximum, described by its keys' own letters.
OSTREL_VALUE_TRIGGER(CManpowerTrigger);
OSTREL_VALUE_TRIGGER(CMaxManpowerTrigger);
// "manpower_percentage": manpower x 1000 / maximum manpower (64-bit, the low 32 bits compared); false
// while the maximum is 0. Described by its keys' own letters.
OSTREL_VALUE_TRIGGER(CManpowerPercentTrigger);
// "land_maintenance", "naval_maintenance": the budget's maintenance sliders.
OSTREL_VALUE_TRIGGER(CLandMaintenanceTrigger);
OSTREL_VALUE_TRIGGER(CNavalMaintenanceTrigger);
OSTREL_VALUE_TRIGGER(CArmyTraditionTrigger);
OSTREL_VALUE_TRIGGER(CNavyTraditionTrigger);
// "badboy": the share of badboy in the badboy limit (-0.001 for a limit of 0).
OSTREL_VALUE_TRIGGER(CBadboyTrigger);
OSTREL_VALUE_TRIGGER(CProductionEfficiencyTrigger);
OSTREL_VALUE_TRIGGER(CTradeEfficiencyTrigger);
// "revolt_percentage": the share of the rebel-held provinces in the cities; false without cities.
// One key for both wordings and no number.
OSTREL_VALUE_TRIGGER(CNumOfRevoltsFractionTrigger);
// The unit members: the strength of one sub-unit category in the land (infantry, cavalry, artillery)
// or naval (the ship categories) strength, raised to 1.000. "light_ship_fraction" is described with
// the big-ship keys.
OSTREL_VALUE_TRIGGER(CNumOfInfantyFractionTrigger);
OSTREL_VALUE_TRIGGER(CNumOfCavalryFractionTrigger);
OSTREL_VALUE_TRIGGER(CNumOfArtilleryFractionTrigger);
OSTREL_VALUE_TRIGGER(CNumOfBigshipsFractionTrigger);
OSTREL_VALUE_TRIGGER(CNumOfLightshipsFractionTrigger);
OSTREL_VALUE_TRIGGER(CNumOfGalleysFractionTrigger);
OSTREL_VALUE_TRIGGER(CNumOfTransportsFractionTrigger);
// "monthly_income": the estimated monthly income.
OSTREL_VALUE_TRIGGER(CMonthlyIncomeTrigger);
// "navy_size_percentage", "army_size_percentage": the strength in the force limit.
OSTREL_VALUE_TRIGGER(CNavySizePercentageTrigger);
OSTREL_VALUE_TRIGGER(CArmySizePercentageTrigger);
OSTREL_VALUE_TRIGGER(CMaxManpowerGreaterThanTrigger);
// "overseas_provinces_percentage": the share of the owned provinces on another continent than the
// capital's (-0.001 without owned provinces).
OSTREL_VALUE_TRIGGER(COverseasProvincesPercentageTrigger);
// "trade_income_percentage", "gold_income_percentage": the share of trade (gold) in last month's
// income; false when there was none. The trade share is described a hundredfold.
OSTREL_VALUE_TRIGGER(CTradeIncomePercentageTrigger);
OSTREL_VALUE_TRIGGER(CGoldIncomePercentageTrigger);

#undef OSTREL_VALUE_TRIGGER

// The name of a religion as key: the country's tolerance of that religion. Its text names the
// religion as "GOODS".
class CToleranceTrigger final : public CValueTrigger {
public:
    // The religion is the database's.
    explicit CToleranceTrigger(const CReligion& religion);
    const CReligion& GetReligion() const { return m_religion; }

private:
    std::optional<CFixedPoint> GetQuantity(const CCountry& country) const override;
    void AddParameters(CLocalizedText& text) const override;

    const CReligion& m_religion;
};
