// Value triggers: the threshold, the comparison, the line, and each member's number.
#include "trigger/valuetrigger.h"

#include <algorithm>

#include "base/conversions.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "event/eventscope.h"
#include "persist/token.h"
#include "text/textdatabase.h"

namespace {

using Form = SValueTriggerForm;

// A line is built as text, number, ending, so the ending carries the unit as well as the line
// break.
constexpr const char* Line = "\n";
constexpr const char* Percent = "%\n";
// The hex escape stops at the backslash of the line break. A hex digit placed straight after A4
// would be read as part of the escape.
constexpr const char* Money = "\xA4\n";

// share(A, B): A x 1000 / B truncated toward zero; -0.001 for a B of 0.
CFixedPoint Share(CFixedPoint part, CFixedPoint whole) {
    // Divide takes the raw divisor (thousandths) and hands the result back through its second
    // argument. 3.000 in 4.000 is 3000 x 1000 / 4000 = 750, which is 0.750. 2.000 in 3.000 is cut
    // to 0.666, just under two thirds.
    CFixedPoint share;
    part.Divide(whole.GetRaw(), share);
    return share;
}

// The share of the strength of the category in the land or naval strength, raised to 1.000.
CFixedPoint CategoryShare(const CCountry& country, int32_t category, bool naval) {
    // The flag must suit the category: a ship category asked for with false would be measured
    // against the land strength.
    const CFixedPoint whole = naval ? country.GetTotalNavalStrength() : country.GetTotalLandStrength();
    // Raising the whole keeps a country without units at 0 / 1.000 = 0.000 instead of the -0.001
    // of a zero divisor. It also holds down very small forces: 0.500 of infantry in a total of
    // 0.500 gives 0.500, not 1.000.
    return Share(country.GetStrengthOfCategory(category), std::max(whole, CFixedPoint(1)));
}

// The share of an income category in last month's income; none without income.
std::optional<CFixedPoint> IncomeShare(const CCountry& country, int32_t category) {
    const CLedger& ledger = country.GetLedger();
    const CFixedPoint total = ledger.GetLastMonthIncomeTotal();
    const auto& incomes = ledger.GetLastMonthIncome();
    // Both tests come before the indexing below. A category past the end of the list counts as no
    // income at all, and a negative one does too, since the cast turns it into a huge index.
    if (total == CFixedPoint() || static_cast<size_t>(category) >= incomes.size()) return std::nullopt;
    // 50.000 from one category in a total of 200.000 gives 0.250.
    return Share(incomes[static_cast<size_t>(category)], total);
}

// A value the country hands out through an out parameter.
CFixedPoint ValueOf(const CCountry& country, void (CCountry::*get)(CFixedPoint&) const) {
    // The getter is passed as a member pointer, so one helper turns each out-parameter getter into
    // an expression that GetQuantity can return. Getters that return their value are called
    // directly instead.
    CFixedPoint value;
    (country.*get)(value);
    return value;
}

// The sub-unit categories.
enum : int32_t { Infantry, Cavalry, Artillery, BigShip, LightShip, Galley, Transport };

// Each form gives the plain key, the negated key, how the threshold is written and the ending. The
// last field, when left out, takes its default and the key is looked up. Triggers keep a reference
// to their form, not a copy, so a form has to live as long as any trigger made with it; at
// namespace scope it lasts for the whole run.
const Form TreasuryForm{"HAVE_MORE_THAN", "HAVE_LESS_THAN", Form::OneDecimal, Money};
const Form PrestigeForm{"HAVE_PRESTIGE_MORE_THAN", "HAVE_PRESTIGE_LESS_THAN", Form::OneDecimal, Line};
const Form InflationForm{"INFLATION_MORE_THAN", "INFLATION_LESS_THAN", Form::OneDecimal, Percent};
const Form StabilityForm{"STABILITY_MORE_THAN", "STABILITY_LESS_THAN", Form::Whole, Line};
const Form WarExhaustionForm{"WAR_EXHAUSTION_MORE_THAN", "WAR_EXHAUSTION_LESS_THAN", Form::OneDecimal, Line};
const Form BlockadeForm{"BLOCKADE_PENALTY_MORE_THAN", "BLOCKADE_PENALTY_LESS_THAN", Form::OneDecimal, Line};
const Form ManpowerForm{"HAVE_MORE_MANPOWER_THAN", "HAVE_LESS_MANPOWER_THAN", Form::OneDecimal, Line};
// With lookUp false the key itself opens the line and the number follows its last letter directly:
// a threshold of 50 reads HAVE_MORE_MANPOWER_THEN_MAXIMUM_50.0%.
const Form MaxManpowerForm{"HAVE_MORE_MANPOWER_THEN_MAXIMUM_", "HAVE_LESS_MANPOWER_THEN_MAXIMUM_", Form::OneDecimal,
                           Percent, false};
const Form ManpowerPercentForm{"HAVE_MORE_MANPOWERPERCENT_THAN", "HAVE_LESS_MANPOWERPERCENT_THAN", Form::OneDecimal,
                               Percent, false};
const Form LandMaintenanceForm{"HAVE_LAND_MAINTENANCE_OVER", "HAVE_LAND_MAINTENANCE_UNDER", Form::OneDecimal, Percent};
const Form NavalMaintenanceForm{"HAVE_NAVAL_MAINTENANCE_OVER", "HAVE_NAVAL_MAINTENANCE_UNDER", Form::OneDecimal,
                                Percent};
const Form ArmyTraditionForm{"HAVE_ARMY_TRADITION_OVER", "HAVE_ARMY_TRADITION_UNDER", Form::OneDecimal, Percent};
const Form NavyTraditionForm{"HAVE_NAVAL_TRADITION_OVER", "HAVE_NAVAL_TRADITION_UNDER", Form::OneDecimal, Percent};
const Form BadboyForm{"HAVE_MORE_BADBOY_THAN", "HAVE_LESS_BADBOY_THAN", Form::OneDecimal, Percent};
const Form ProductionEfficiencyForm{"HAVE_PRODUCTION_EFFICIENCY_OVER", "HAVE_PRODUCTION_EFFICIENCY_UNDER",
                                    Form::OneDecimal, Percent};
const Form TradeEfficiencyForm{"HAVE_TRADE_EFFICIENCY_OVER", "HAVE_TRADE_EFFICIENCY_UNDER", Form::OneDecimal, Percent};
const Form RevoltsFractionForm{"THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN", "THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN",
                               Form::NoNumber, Line};
const Form InfantryFractionForm{"HAVE_MORE_INFANTRY_FRACTION_THAN", "HAVE_LESS_INFANTRY_FRACTION_THAN",
                                Form::OneDecimal, Percent};
const Form CavalryFractionForm{"HAVE_MORE_CAVALRY_FRACTION_THAN", "HAVE_LESS_CAVALRY_FRACTION_THAN", Form::OneDecimal,
                               Percent};
const Form ArtilleryFractionForm{"HAVE_MORE_ARTILLERY_FRACTION_THAN", "HAVE_LESS_ARTILLERY_FRACTION_THAN",
                                 Form::OneDecimal, Percent};
// Big ships and light ships share one pair of keys.
const Form ShipsFractionForm{"HAVE_MORE_BIG_SHIPS_FRACTION_THAN", "HAVE_LESS_BIG_SHIPS_FRACTION_THAN",
                             Form::OneDecimal, Percent};
const Form GalleysFractionForm{"HAVE_MORE_GALLEYS_FRACTION_THAN", "HAVE_LESS_GALLEYS_FRACTION_THAN", Form::OneDecimal,
                               Percent};
const Form TransportFractionForm{"HAVE_MORE_TRANSPORT_FRACTION_THAN", "HAVE_LESS_TRANSPORT_FRACTION_THAN",
                                 Form::OneDecimal, Percent};
const Form MonthlyIncomeForm{"HAVE_MORE_MONEY_THAN", "HAVE_LESS_MONEY_THAN", Form::OneDecimal, Money};
const Form NavySizeForm{"HAVE_A_NAVY_LARGER_THAN", "HAVE_A_NAVY_SMALLER_THAN", Form::OneDecimal, Percent};
const Form ArmySizeForm{"HAVE_A_ARMY_LARGER_THAN", "HAVE_A_ARMY_SMALLER_THAN", Form::OneDecimal, Percent};
const Form MaxManpowerGreaterThanForm{"HAVE_MAX_MANPOWER_GREATER_THAN", "HAVE_MAX_MANPOWER_LESS_THAN",
                                      Form::OneDecimal, Line};
const Form OverseasForm{"HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_LARGER_THAN",
                        "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_SMALLER_THAN", Form::OneDecimal, Percent};
// Only the wording is multiplied: a threshold of 0.25 reads 25.0%, while the comparison still uses
// 0.250.
const Form TradeIncomeForm{"HAVE_TRADE_INCOME_MORE_THAN", "HAVE_TRADE_INCOME_LESS_THAN", Form::Hundredfold, Percent};
const Form GoldIncomeForm{"HAVE_GOLD_INCOME_MORE_THAN", "HAVE_GOLD_INCOME_LESS_THAN", Form::OneDecimal, Percent};
// The text behind these keys is given the parameter GOODS by CToleranceTrigger::AddParameters.
// That call is made only for forms that are looked up, so lookUp has to stay true here.
const Form ToleranceForm{"HAVE_MORE_PROVINCE_THAT_PRODUCES_THEN", "HAVE_LESS_PROVINCE_THAT_PRODUCES_THEN",
                         Form::OneDecimal, Line};

}  // namespace

void CValueTrigger::SetValue(const CToken& value) {
    // Until this runs the threshold is 0, so a node whose value was unusable holds for any
    // quantity of 0 or more. The step through float limits precision: from 16384 upward
    // neighbouring floats are about 0.002 apart, so the last decimal of a large threshold can
    // shift.
    m_threshold = CFixedPoint(value.ToFloat());
}

bool CValueTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    // A scope whose tag leads to no country makes the trigger false, and GetQuantity can rely on a
    // real country.
    if (!country) return false;
    const std::optional<CFixedPoint> quantity = GetQuantity(*country);
    // The optional is tested first because reading an empty one is undefined. No quantity is false
    // even for a negative threshold. Equality holds: with a threshold of 100, a quantity of
    // 100.000 passes and 99.999 does not.
    return quantity && *quantity >= m_threshold;
}

// Scope and indent are left unnamed because the line uses neither. The order is fixed: text, then
// number, then ending.
std::string CValueTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    // The negated key changes the wording only. Evaluate knows nothing of the negation, so the
    // enclosing trigger has to invert the result.
    const char* key = negated ? m_form.negatedKey : m_form.plainKey;
    std::string line = key;
    if (m_form.lookUp) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
        // The member's own parameters must be in the text before Format produces the finished
        // string; added later they would have no effect on the line.
        AddParameters(text);
        line = text.Format(CSettings::GetInstance().GetTextParameters());
    }
    // The number is appended after the text and is not passed as a parameter, so a looked-up text
    // should end where the number is to begin.
    switch (m_form.threshold) {
        case Form::OneDecimal: line += FixedToString(m_threshold.GetRaw(), 1); break;
        // The fraction is dropped in the wording but not in Evaluate: a threshold of 2.5 reads 2,
        // yet a quantity of 2.000 does not meet it.
        case Form::Whole: line += IntToString(m_threshold.ToInt()); break;
        // 0.250 x 100 is 25.000, written 25.0.
        case Form::Hundredfold: line += FixedToString((m_threshold * 100.0f).GetRaw(), 1); break;
        case Form::NoNumber: break;
    }
    return line + m_form.ending;
}

// The members below follow one pattern: the constructor binds the form that words the line, and
// GetQuantity supplies the number. Comparison and description stay in the base class, whose
// Evaluate and Describe are final.
CTreasuryTrigger::CTreasuryTrigger() : CValueTrigger(TreasuryForm) {}
std::optional<CFixedPoint> CTreasuryTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetTreasury);
}

CPrestigeTrigger::CPrestigeTrigger() : CValueTrigger(PrestigeForm) {}
std::optional<CFixedPoint> CPrestigeTrigger::GetQuantity(const CCountry& country) const {
    return country.GetPrestige();
}

CInflationTrigger::CInflationTrigger() : CValueTrigger(InflationForm) {}
std::optional<CFixedPoint> CInflationTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetInflation);
}

CStabilityTrigger::CStabilityTrigger() : CValueTrigger(StabilityForm) {}
std::optional<CFixedPoint> CStabilityTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetStability);
}

CWarexhaustionTrigger::CWarexhaustionTrigger() : CValueTrigger(WarExhaustionForm) {}
std::optional<CFixedPoint> CWarexhaustionTrigger::GetQuantity(const CCountry& country) const {
    return country.GetWarExhaustion();
}

CBlockadeTrigger::CBlockadeTrigger() : CValueTrigger(BlockadeForm) {}
std::optional<CFixedPoint> CBlockadeTrigger::GetQuantity(const CCountry& country) const {
    // The country hands this over as a finished share, so nothing is divided here; 0.5 is the
    // threshold for half.
    return country.GetBlockadeShare();
}

CManpowerTrigger::CManpowerTrigger() : CValueTrigger(ManpowerForm) {}
std::optional<CFixedPoint> CManpowerTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetManpower);
}

CMaxManpowerTrigger::CMaxManpowerTrigger() : CValueTrigger(MaxManpowerForm) {}
std::optional<CFixedPoint> CMaxManpowerTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetMaxManpower);
}

CManpowerPercentTrigger::CManpowerPercentTrigger() : CValueTrigger(ManpowerPercentForm) {}
std::optional<CFixedPoint> CManpowerPercentTrigger::GetQuantity(const CCountry& country) const {
    // A maximum never computed is 0: no share at all, rather than Divide's -0.001 that a negative
    // threshold would meet.
    const int64_t maximum = ValueOf(country, &CCountry::GetMaxManpower).GetRaw();
    // The test must precede the division, since an integer division by 0 is undefined.
    if (maximum == 0) return std::nullopt;
    // Widening before the multiplication matters: in 32 bits a raw manpower above 2147483
    // (2147.483) would overflow when multiplied by 1000. Manpower of 30.000 with a maximum of
    // 40.000 gives 30000 x 1000 / 40000 = 750.
    const int64_t share = int64_t{ValueOf(country, &CCountry::GetManpower).GetRaw()} * 1000 / maximum;
    // The quotient is already in thousandths, so it goes in as a raw value: 750 becomes 0.750.
    return CFixedPoint::FromRaw(static_cast<int32_t>(share));
}

CLandMaintenanceTrigger::CLandMaintenanceTrigger() : CValueTrigger(LandMaintenanceForm) {}
std::optional<CFixedPoint> CLandMaintenanceTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetLandMaintenance);
}

CNavalMaintenanceTrigger::CNavalMaintenanceTrigger() : CValueTrigger(NavalMaintenanceForm) {}
std::optional<CFixedPoint> CNavalMaintenanceTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetNavalMaintenance);
}

CArmyTraditionTrigger::CArmyTraditionTrigger() : CValueTrigger(ArmyTraditionForm) {}
std::optional<CFixedPoint> CArmyTraditionTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetArmyTradition);
}

CNavyTraditionTrigger::CNavyTraditionTrigger() : CValueTrigger(NavyTraditionForm) {}
std::optional<CFixedPoint> CNavyTraditionTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetNavyTradition);
}

CBadboyTrigger::CBadboyTrigger() : CValueTrigger(BadboyForm) {}
std::optional<CFixedPoint> CBadboyTrigger::GetQuantity(const CCountry& country) const {
    // Badboy of 15.000 with a limit of 30.000 gives 0.500, and a country over its limit gives more
    // than 1.000. A limit of 0 is still compared, as -0.001, which fails every threshold from 0
    // upward.
    return Share(ValueOf(country, &CCountry::GetBadboy), country.GetBadboyLimit());
}

CProductionEfficiencyTrigger::CProductionEfficiencyTrigger() : CValueTrigger(ProductionEfficiencyForm) {}
std::optional<CFixedPoint> CProductionEfficiencyTrigger::GetQuantity(const CCountry& country) const {
    return country.GetProductionEfficiency();
}

CTradeEfficiencyTrigger::CTradeEfficiencyTrigger() : CValueTrigger(TradeEfficiencyForm) {}
std::optional<CFixedPoint> CTradeEfficiencyTrigger::GetQuantity(const CCountry& country) const {
    return country.GetTradeEfficiency();
}

CNumOfRevoltsFractionTrigger::CNumOfRevoltsFractionTrigger() : CValueTrigger(RevoltsFractionForm) {}
std::optional<CFixedPoint> CNumOfRevoltsFractionTrigger::GetQuantity(const CCountry& country) const {
    // Without this, Share would return -0.001 and a negative threshold would hold for a country
    // without cities.
    if (country.GetNumCities() == 0) return std::nullopt;
    // Both counts become whole units first, so 2 provinces to 8 cities is 2.000 in 8.000, or
    // 0.250.
    return Share(CFixedPoint(country.GetNumRebelHeldProvinces()), CFixedPoint(country.GetNumCities()));
}

CNumOfInfantyFractionTrigger::CNumOfInfantyFractionTrigger() : CValueTrigger(InfantryFractionForm) {}
std::optional<CFixedPoint> CNumOfInfantyFractionTrigger::GetQuantity(const CCountry& country) const {
    // The category goes to the country as a bare number, so the order of the enumerators is part
    // of this call. The three land members divide by the same whole: strengths of 6, 2 and 2 give
    // 0.600, 0.200 and 0.200.
    return CategoryShare(country, Infantry, false);
}

CNumOfCavalryFractionTrigger::CNumOfCavalryFractionTrigger() : CValueTrigger(CavalryFractionForm) {}
std::optional<CFixedPoint> CNumOfCavalryFractionTrigger::GetQuantity(const CCountry& country) const {
    return CategoryShare(country, Cavalry, false);
}

CNumOfArtilleryFractionTrigger::CNumOfArtilleryFractionTrigger() : CValueTrigger(ArtilleryFractionForm) {}
std::optional<CFixedPoint> CNumOfArtilleryFractionTrigger::GetQuantity(const CCountry& country) const {
    return CategoryShare(country, Artillery, false);
}

CNumOfBigshipsFractionTrigger::CNumOfBigshipsFractionTrigger() : CValueTrigger(ShipsFractionForm) {}
std::optional<CFixedPoint> CNumOfBigshipsFractionTrigger::GetQuantity(const CCountry& country) const {
    // True selects the naval strength, the whole that the four ship members have in common.
    return CategoryShare(country, BigShip, true);
}

CNumOfLightshipsFractionTrigger::CNumOfLightshipsFractionTrigger() : CValueTrigger(ShipsFractionForm) {}
std::optional<CFixedPoint> CNumOfLightshipsFractionTrigger::GetQuantity(const CCountry& country) const {
    return CategoryShare(country, LightShip, true);
}

CNumOfGalleysFractionTrigger::CNumOfGalleysFractionTrigger() : CValueTrigger(GalleysFractionForm) {}
std::optional<CFixedPoint> CNumOfGalleysFractionTrigger::GetQuantity(const CCountry& country) const {
    return CategoryShare(country, Galley, true);
}

CNumOfTransportsFractionTrigger::CNumOfTransportsFractionTrigger() : CValueTrigger(TransportFractionForm) {}
std::optional<CFixedPoint> CNumOfTransportsFractionTrigger::GetQuantity(const CCountry& country) const {
    return CategoryShare(country, Transport, true);
}

CMonthlyIncomeTrigger::CMonthlyIncomeTrigger() : CValueTrigger(MonthlyIncomeForm) {}
std::optional<CFixedPoint> CMonthlyIncomeTrigger::GetQuantity(const CCountry& country) const {
    // This is an estimate, whereas the trade and gold shares below read last month's ledger, so
    // the two can disagree.
    return ValueOf(country, &CCountry::GetEstimatedMonthlyIncome);
}

CNavySizePercentageTrigger::CNavySizePercentageTrigger() : CValueTrigger(NavySizeForm) {}
std::optional<CFixedPoint> CNavySizePercentageTrigger::GetQuantity(const CCountry& country) const {
    // The limit is not raised as the whole of a unit share is: a strength of 30 with a limit of 20
    // gives 1.500, and a limit of 0 gives -0.001.
    return Share(country.GetTotalNavalStrength(), country.GetNavalForceLimit());
}

CArmySizePercentageTrigger::CArmySizePercentageTrigger() : CValueTrigger(ArmySizeForm) {}
std::optional<CFixedPoint> CArmySizePercentageTrigger::GetQuantity(const CCountry& country) const {
    return Share(country.GetTotalLandStrength(), country.GetLandForceLimit());
}

CMaxManpowerGreaterThanTrigger::CMaxManpowerGreaterThanTrigger() : CValueTrigger(MaxManpowerGreaterThanForm) {}
std::optional<CFixedPoint> CMaxManpowerGreaterThanTrigger::GetQuantity(const CCountry& country) const {
    return ValueOf(country, &CCountry::GetManpower);
}

COverseasProvincesPercentageTrigger::COverseasProvincesPercentageTrigger() : CValueTrigger(OverseasForm) {}
std::optional<CFixedPoint> COverseasProvincesPercentageTrigger::GetQuantity(const CCountry& country) const {
    const auto owned = static_cast<int32_t>(country.GetOwnedProvinces().size());
    // 3 overseas provinces among 12 owned give 0.250. A country that owns nothing still yields a
    // number, -0.001, and not an empty result, so the comparison does take place.
    return Share(CFixedPoint(country.GetNumOverseasProvinces()), CFixedPoint(owned));
}

CTradeIncomePercentageTrigger::CTradeIncomePercentageTrigger() : CValueTrigger(TradeIncomeForm) {}
std::optional<CFixedPoint> CTradeIncomePercentageTrigger::GetQuantity(const CCountry& country) const {
    // The category is an index into last month's income list, and the whole is the total of that
    // same month.
    return IncomeShare(country, INCOME_TRADE);
}

CGoldIncomePercentageTrigger::CGoldIncomePercentageTrigger() : CValueTrigger(GoldIncomeForm) {}
std::optional<CFixedPoint> CGoldIncomePercentageTrigger::GetQuantity(const CCountry& country) const {
    return IncomeShare(country, INCOME_GOLD);
}

// The religion is held by reference, so it must outlive the trigger.
CToleranceTrigger::CToleranceTrigger(const CReligion& religion) : CValueTrigger(ToleranceForm), m_religion(religion) {}
std::optional<CFixedPoint> CToleranceTrigger::GetQuantity(const CCountry& country) const {
    return country.GetTolerance(m_religion);
}

void CToleranceTrigger::AddParameters(CLocalizedText& text) const {
    // The name is fetched each time the line is built; the trigger keeps no copy of it.
    text.AddStringParameter("GOODS", m_religion.GetLocalizedName());
}
