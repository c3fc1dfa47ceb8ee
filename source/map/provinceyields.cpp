// What a province yields and what it answers about itself: tax, goods value, production income, trade
// attraction, the manufactory; the garrison, fort and attrition queries, ports, distances and the unit
// types the province can raise; and the breakdown texts of the province view (tax, production, revolt
// risk). Pure functions of the province, its combined modifier and the combined modifiers of its owner
// and controller.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/building.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/maptext.h"
#include "map/port.h"
#include "map/province.h"
#include "military/subunitdefinition.h"
#include "text/textdatabase.h"

namespace {

// Production and tax amounts are money: this is the game font's coin sign.
constexpr const char* CoinSign = "\xA4";
// Gold yields a fixed 40 per unit of city size factor.
constexpr int32_t GoldYield = 40'000;
// Raw thousandths, so 6.000; GetManufactoryIncome doubles it when the building makes the
// province's own goods.
constexpr int32_t ManufactoryIncome = 6'000;
constexpr int32_t CenterOfTradeIncomePerMerchant = 3'000;

// Turns an invalid tag into null. The small helpers below accept that null and answer with zero or
// an empty text, so the income methods need no branch for a missing country.
CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// x × y / 1000 in 64 bits, truncated toward zero.
CFixedPoint Product(CFixedPoint x, int64_t yRaw) {
    CFixedPoint product;
    // The factor is brought into the 32-bit range before the cast, so a large 64-bit sum ends at
    // the limit instead of wrapping around. Example: 2.500 × 0.400 is 2500 × 400 / 1000 = 1000,
    // which is 1.000.
    x.Multiply(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(yRaw, INT32_MIN, INT32_MAX))), product);
    return product;
}

CFixedPoint CountryValue(const CCountry* country, int32_t type) {
    return country ? country->GetModifier().GetValue(type) : CFixedPoint();
}

// The sources of one type of a set with the factor 1.000; empty without the set.
std::string SourcesText(const CModifier* modifier, int32_t type) {
    return modifier ? modifier->GetTypeSourcesText(type, CFixedPoint::FromRaw(1000)) : std::string();
}

const CModifier* ModifierOf(const CCountry* country) {
    return country ? &country->GetModifier() : nullptr;
}

// A money amount of the production text: the number in yellow, the coin sign, a line feed.
std::string MoneyLine(CFixedPoint amount) {
    return std::string(ColourYellow) + FixedToString(amount.GetRaw(), 2) + CoinSign + ColourNormal + "\n";
}

// A missing country has an efficiency of zero, which makes the income of goods other than gold
// zero as well.
CFixedPoint ProductionEfficiencyOf(const CCountry* country) {
    return country ? country->GetProductionEfficiency() : CFixedPoint();
}

}  // namespace

// Two different capitals are used: the area is compared with that of the owner's capital, the
// continent with that of the controller's. Both must differ, and if either capital is missing the
// answer is false.
bool CProvince::IsOverseasForTax() const {
    const CCountry* owner = CountryOf(m_owner);
    const CCountry* controller = CountryOf(m_controller);
    const CProvince* ownerCapital = owner ? owner->GetCapitalProvince() : nullptr;
    const CProvince* controllerCapital = controller ? controller->GetCapitalProvince() : nullptr;
    return ownerCapital && controllerCapital && m_ownerArea != ownerCapital->GetOwnerArea() &&
           m_continent != controllerCapital->GetContinent();
}

CFixedPoint CProvince::GetExportDuties() const {
    const CCountry* owner = CountryOf(m_owner);
    // Duties stop under occupation or siege, so the trade efficiency read below is that of a
    // country holding its own province.
    if (!owner || m_controller != m_owner || HasSiege()) return CFixedPoint();
    // A province that is neither city nor colony has a base of zero and so pays nothing.
    const CFixedPoint base = IsCity()     ? GetCitySizeFactor() + CFixedPoint(10)
                             : IsColony() ? CFixedPoint(GetColonySizeLevel())
                                          : CFixedPoint();
    return Product(base, owner->GetTradeEfficiency().GetRaw());
}

CFixedPoint CProvince::GetTaxIncome() const {
    const CCountry* controller = CountryOf(m_controller);
    const CFixedPoint tax = m_baseTax + GetYieldValue(YIELD_TAX_INCOME);
    // The multiplier starts from zero, not from 1.000, so the modifiers carry the whole tax rate.
    // A tax of 6.000 with a global 0.750 and a local -0.250 gives 6.000 × 0.500 = 3.000; with no
    // modifiers the income is zero.
    CFixedPoint multiplier =
        CountryValue(controller, MODIFIER_GLOBAL_TAX_MODIFIER) + GetYieldValue(YIELD_LOCAL_TAX_MODIFIER);
    // An overseas income of 0 adds nothing: where the controller has none, the capitals are not asked.
    if (const CFixedPoint overseas = CountryValue(controller, MODIFIER_OVERSEAS_INCOME);
        overseas.GetRaw() != 0 && IsOverseasForTax())
        multiplier += overseas;
    // Penalties can reduce the rate to nothing but not turn it negative: a sum of -0.200 counts as
    // 0.
    multiplier = std::max(multiplier, CFixedPoint());
    return Product(tax, multiplier.GetRaw());
}

CFixedPoint CProvince::GetGoodsValue() const {
    const CCountry* controller = CountryOf(m_controller);
    // The floor of zero applies to size times price alone, before the flat trade income is added,
    // so a negative product does not eat into that income.
    CFixedPoint goods = std::max(Product(GetCitySizeFactor(), m_tradeGoods->GetPrice().GetRaw()), CFixedPoint());
    goods += GetYieldValue(YIELD_TRADE_INCOME);
    // Unlike the tax rate, this factor starts at 1.000. Goods worth 21.000 with modifiers of 0.100
    // and 0.050 give 21000 × 1150 / 1000 = 24.150. The sum is made in 64 bits and narrowed in
    // Product.
    const int64_t factor = int64_t{1000} + CountryValue(controller, MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER).GetRaw() +
                           GetYieldValue(YIELD_LOCAL_TRADE_INCOME_MODIFIER).GetRaw();
    return Product(goods, factor);
}

CFixedPoint CProvince::GetProductionIncome() const {
    if (!IsPopulated()) return CFixedPoint();
    // Gold skips both the goods value and the production efficiency: a size factor of 1.500 yields
    // 60.000 whoever controls the province. GetProductionText has to follow the same split.
    if (m_tradeGoods->IsGoldType()) return Product(GetCitySizeFactor(), GoldYield);
    return Product(GetGoodsValue(), ProductionEfficiencyOf(CountryOf(m_controller)).GetRaw());
}

CFixedPoint CProvince::GetTradeAttraction() const {
    const CCountry* owner = CountryOf(m_owner);
    // An unowned province answers -1.000 before any of the sums below are made.
    if (!m_owner.IsValid()) return CFixedPoint::FromRaw(-1000);
    CFixedPoint attraction = GetCitySizeFactor() + CFixedPoint::FromRaw(100);
    // Far from the centre it trades with, a province draws trade of its own. The distance is read
    // from the map's row of distances from the location, which the trade keeps for every centre (a
    // distance is the same both ways).
    if (const CProvince* location = m_centerOfTrade ? m_centerOfTrade->GetLocation() : nullptr) {
        const CMap* map = GetMap();
        const std::vector<CFixedPoint>* row = map ? &map->GetDistancesFrom(location->GetId()) : nullptr;
        const auto at = static_cast<size_t>(m_id);
        // The row is indexed by this province's id, which must be tested for being negative and
        // too large before the element is read. Otherwise the distance is asked for directly, and
        // that gives zero without a map. Each unit of distance adds 10, so a distance of 12 adds
        // 120.000.
        attraction += Product(row && m_id >= 0 && at < row->size() ? (*row)[at] : GetDistanceTo(*location), 10'000);
    }
    // The owner's trade efficiency counts three times: 0.400 adds 1.200.
    if (owner) attraction += Product(owner->GetTradeEfficiency(), 3000);
    return attraction;
}

CFixedPoint CProvince::GetCenterOfTradeIncome() const {
    // Only a province held by its owner and free of siege draws this income; a missing centre
    // gives zero too.
    if (m_controller != m_owner || HasSiege() || !m_centerOfTrade) return CFixedPoint();
    // The level is scaled by 1000 to become a fixed-point factor: level 4 gives 3.000 × 4.000 =
    // 12.000.
    return Product(CFixedPoint::FromRaw(CenterOfTradeIncomePerMerchant), int64_t{m_centerOfTrade->GetLevel()} * 1000);
}

CFixedPoint CProvince::GetManufactoryIncome() const {
    // The first valid building on the map, in slot order, as the province keeps it.
    if (!m_mapBuilding) return CFixedPoint();
    // The bonus depends on the province's current trade goods, so the same building yields 12.000
    // on its own goods and 6.000 on others.
    const bool ownGoods = m_mapBuilding->ProducesGoods(*m_tradeGoods);
    return CFixedPoint::FromRaw(ownGoods ? 2 * ManufactoryIncome : ManufactoryIncome);
}

// Lists the parts of GetTaxIncome in two blocks: first the flat amounts, then the percentages,
// whose base is 0% because the multiplier there starts from zero. The direct tax share at the end
// is not part of that method. A new term in the income needs its line here.
std::string CProvince::GetTaxIncomeText() const {
    const CModifier* controller = ModifierOf(CountryOf(m_controller));
    const std::string base = LocalizeMapText("BASE");
    std::string text = base + " " + std::to_string(m_baseTax.ToInt()) + "\n";
    text += SourcesText(&m_modifier, MODIFIER_TAX_INCOME) + "\n";
    text += base + " " + ColourYellow + "0%" + ColourNormal + "\n";
    text += SourcesText(&m_modifier, MODIFIER_LOCAL_TAX_MODIFIER) + "\n";
    // The same test as in GetTaxIncome, so the overseas sources are listed only where that income
    // may enter the sum.
    if (IsOverseasForTax()) text += SourcesText(controller, MODIFIER_OVERSEAS_INCOME) + "\n";
    text += SourcesText(controller, MODIFIER_GLOBAL_TAX_MODIFIER) + "\n";
    // The share as a percentage with one decimal: raw 100 (0.100) shows 10.0.
    const int64_t percent = static_cast<int64_t>(m_modifier.GetValue(MODIFIER_DIRECT_TAX_PERCENTAGE).GetRaw()) * 100;
    text += LocalizeMapText("DIRECT_TAX") + " " + ColourGreen +
            FloatToString(static_cast<float>(static_cast<double>(percent) / 1000.0), 1) + "%" + ColourNormal + " " +
            LocalizeMapText("DIRECT_TAX2") + "\n";
    text += SourcesText(&m_modifier, MODIFIER_DIRECT_TAX_PERCENTAGE) + "\n";
    return text;
}

// Follows the branches of GetProductionIncome, with gold showing no efficiency line because none
// is applied. The total is not read back from the printed lines but computed again from the income
// methods.
std::string CProvince::GetProductionText() const {
    std::string text;
    if (m_tradeGoods->IsGoldType()) {
        text += LocalizeMapText("PROV_PROD_GOLD") + " " + MoneyLine(Product(GetCitySizeFactor(), GoldYield));
    } else {
        text += LocalizeMapText("PROV_PROD_GOODS") + " " + MoneyLine(GetGoodsValue());
        CLocalizedText efficiency = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "PROV_PROD_EFF");
        // Raw thousandths become a percentage: 350 is 0.350 and shows as 35.00.
        const double percent = ProductionEfficiencyOf(CountryOf(m_controller)).GetRaw() / 1000.0 * 100.0;
        efficiency.AddStringParameter(
            "VALUE", std::string(ColourGreen) + FloatToString(static_cast<float>(percent), 2) + ColourNormal);
        text += efficiency.Format(CSettings::GetInstance().GetTextParameters()) + "\n";
    }
    CFixedPoint total = GetProductionIncome();
    if (const CFixedPoint manufactory = GetManufactoryIncome(); manufactory.GetRaw() > 0) {
        ForEachHeldBuilding([&text, manufactory](size_t, const CBuilding& building) {
            // The callback returns true for buildings it passes over and false once the line is
            // written. The amount belongs to one building, so it must be printed under one name
            // only.
            if (!building.IsValid() || !building.IsOnMap()) return true;
            text += building.GetName() + " " + MoneyLine(manufactory);
            return false;
        });
        total += manufactory;
    }
    return text + LocalizeMapText("PROV_PROD_TOTAL") + " " + MoneyLine(total);
}

std::string CProvince::GetRevoltRiskText() const {
    const CModifier* controller = ModifierOf(CountryOf(m_controller));
    std::string text;
    // A base risk of zero or below gets no line.
    if (m_revoltRisk.GetRaw() > 0) {
        text += LocalizeMapText("BASE") + ColourRed + "+" + FixedToString(m_revoltRisk.GetRaw(), 2) + ColourNormal +
                "\n";
    }
    text += SourcesText(controller, MODIFIER_GLOBAL_REVOLT_RISK);
    // The line feed depends on the summed value, not on the text, so a zero or negative national
    // total adds none. The null test is needed because a province may have no controlling country.
    if (controller && controller->GetValue(MODIFIER_GLOBAL_REVOLT_RISK).GetRaw() > 0) text += "\n";
    text += SourcesText(&m_modifier, MODIFIER_LOCAL_REVOLT_RISK);
    const int32_t nationalism = GetNationalismYears();
    if (nationalism != 0) {
        CZAMDate ends = GetLastOwnerChangeDate(m_owner);
        // The end is counted from the last change of owner as 30 times 365, or 10950 days. The
        // number of years only decides whether the line appears.
        ends.AddDays(30 * 365);
        text += "\n(" + LocalizeMapText("NATIONALISM_LASTS") + " " + ends.GetLocalizedText() + ")";
    }
    if (nationalism > 0) text += "\n";
    const CModifierDefinition& minimum = CModifierDefinition::GetDefinition(MODIFIER_MINIMUM_REVOLT_RISK);
    // This line is printed in every case, even when the minimum is zero.
    text += minimum.GetName() + ": " + ColourYellow +
            FixedToString(m_modifier.GetValue(MODIFIER_MINIMUM_REVOLT_RISK).GetRaw(), 2) + "%" + ColourNormal + "\n";
    return text;
}

CFixedPoint CProvince::GetCitySizeFactorEighth() const {
    // Raw 8000 is 8.000, so a size factor of 12.000 gives 1.500.
    return GetCitySizeFactor() / CFixedPoint::FromRaw(8000);
}

// Read afresh from the combined modifier on each call. The garrison limit and the tooltip's fort
// line both depend on it, so a change in the modifier shows in them at once.
int32_t CProvince::GetFortLevel() const {
    return m_modifier.GetValue(MODIFIER_FORT_LEVEL).ToInt();
}

int32_t CProvince::GetMaxAttrition() const {
    return m_modifier.GetValue(MODIFIER_MAX_ATTRITION).ToInt();
}

std::string CProvince::GetMaxAttritionText() const {
    return m_modifier.GetValueText(MODIFIER_MAX_ATTRITION, CFixedPoint::FromRaw(1000));
}

CFixedPoint CProvince::GetMaxGarrison() const {
    // The first military define is the garrison per fort level: if it is 1.000, a level of 3
    // allows 3.000.
    return Product(CDefines::GetInstance().GetMilitary(0), int64_t{GetFortLevel()} * 1000);
}

void CProvince::SetGarrison(CFixedPoint value) {
    // The inner maximum keeps the upper bound from falling below zero, since std::clamp requires
    // that the bounds are not reversed. Without a fort the garrison becomes zero.
    m_garrison = std::clamp(value, CFixedPoint(), std::max(GetMaxGarrison(), CFixedPoint()));
}

void CProvince::FillGarrison() {
    // The limit is taken from the fort level at the moment of the call, so a new fort has to be in
    // the modifier first to be counted.
    m_garrison = GetMaxGarrison();
}

CFixedPoint CProvince::GetGarrisonRatio() const {
    const CFixedPoint maximum = GetMaxGarrison();
    // A province without a fort counts as fully garrisoned. This avoids a division by zero and
    // also means that IsGarrisonWeakFor is false for it.
    if (GetFortLevel() == 0 || maximum.GetRaw() == 0) return CFixedPoint::FromRaw(1000);
    return m_garrison / maximum;
}

bool CProvince::IsGarrisonWeakFor(const CCountryTag& tag) const {
    // Raw 500 is one half, and exactly half still counts as weak. Any tag other than the
    // controller's gets false.
    return tag.GetIndex() == m_controller.GetIndex() && GetGarrisonRatio().GetRaw() <= 500;
}

bool CProvince::HasPort() const {
    // A port counts only while the province has a valid owner. HasShipsInPort and GetShipTypes
    // rely on this test before they use the port or the owner's country.
    return m_owner.IsValid() && m_port;
}

bool CProvince::HasShipsInPort() const {
    return HasPort() && !m_port->IsEmpty() && m_port->CountSubUnits() >= 1;
}

CFixedPoint CProvince::GetDistanceTo(const CProvince& province) const {
    return GetDistanceToId(province.GetId());
}

CFixedPoint CProvince::GetDistanceToId(int32_t provinceId) const {
    const CMap* map = GetMap();
    // Without a map the distance is zero, which a caller cannot tell from a real distance of zero.
    return map ? map->GetDistance(m_id, provinceId) : CFixedPoint();
}

CFixedPoint CProvince::GetNavalDistanceTo(int32_t provinceId) const {
    const CMap* map = GetMap();
    return map ? map->GetNavalDistance(m_id, provinceId) : CFixedPoint();
}

namespace {

// The seven combat values of a type, summed.
int32_t CombatSum(const CSubUnitDefinition& type) {
    // All seven values weigh the same, so a point of maneuver counts as much as a point of fire.
    // Both the choice of core units and IsUnitTypeBetter rank by this sum.
    return type.GetManeuver() + type.GetOffensiveMorale() + type.GetDefensiveMorale() + type.GetOffensiveFire() +
           type.GetDefensiveFire() + type.GetOffensiveShock() + type.GetDefensiveShock();
}

// The country's preferred type of the category when it is a real one; none otherwise.
const CSubUnitDefinition* PreferredType(const CCountry* country, int32_t category) {
    // Taking null here lets callers pass the country of a tag without testing it first.
    if (!country) return nullptr;
    const CSubUnitDefinition& type = country->GetPreferredSubUnit(category);
    return type.IsReal() ? &type : nullptr;
}

constexpr int32_t CoreUnitTypeCount = 4;

}  // namespace

// Gathers the preferred land types of every country with a core here, sorted by strength, then
// picks from the strong end. The owner plays no part unless it has a core itself.
std::vector<const CSubUnitDefinition*> CProvince::GetCoreUnitTypes() const {
    // The candidates in ascending order of their combat sums; an equal sum goes after those there.
    std::vector<const CSubUnitDefinition*> candidates;
    for (const CCountryTag& core : m_cores) {
        const CCountry* country = core.GetCountry();
        for (int32_t category = _TYPE_INFANTRY_; category <= _TYPE_ARTILLERY_; ++category) {
            const CSubUnitDefinition* type = PreferredType(country, category);
            // Duplicates are found by address: two core countries that prefer the same definition
            // contribute it once.
            if (!type || std::find(candidates.begin(), candidates.end(), type) != candidates.end()) continue;
            const auto at = std::upper_bound(candidates.begin(), candidates.end(), type,
                                             [](const CSubUnitDefinition* a, const CSubUnitDefinition* b) {
                                                 return CombatSum(*a) < CombatSum(*b);
                                             });
            // Inserting at the upper bound keeps the list sorted at each step, which the next
            // binary search needs. Since the list is later read backwards, of two equal sums the
            // one added later comes first.
            candidates.insert(at, type);
        }
    }
    // The best four, the last place given up down the list until every land category has been seen.
    std::vector<const CSubUnitDefinition*> result;
    std::array<bool, 3> seen{};
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
        const int32_t category = (*candidate)->GetCategory();
        if (static_cast<int32_t>(result.size()) < CoreUnitTypeCount) {
            result.push_back(*candidate);
        } else {
            // Example, strongest first: infantry, infantry, cavalry, infantry, artillery. The
            // first four fill the list, then the artillery takes the fourth place because its
            // category was still unseen. With all three seen, the next candidate ends the loop.
            if (seen[0] && seen[1] && seen[2]) break;
            result.back() = *candidate;
        }
        // A category counts as seen once it is visited, even if its type later loses the last
        // place. The range test protects the three-element array.
        if (category >= 0 && category < 3) seen[static_cast<size_t>(category)] = true;
    }
    return result;
}

std::vector<const CSubUnitDefinition*> CProvince::GetShipTypes() const {
    std::vector<const CSubUnitDefinition*> types;
    if (!HasPort()) return types;
    const CCountry* owner = m_owner.GetCountry();
    // At most one type per ship category, in category order and not by strength. The loop, like
    // the one over land categories, needs the enumerators to be consecutive.
    for (int32_t category = _TYPE_BIG_SHIP_; category <= _TYPE_TRANSPORT_; ++category)
        if (const CSubUnitDefinition* type = PreferredType(owner, category)) types.push_back(type);
    return types;
}

bool CProvince::CanBuildUnitType(const CSubUnitDefinition& type) const {
    const int32_t category = type.GetCategory();
    if (!type.IsReal() || category < 0 || category >= SubUnitCategoryCount) return false;
    if (type.IsLand()) {
        // Land types come from any core country, ships below from the owner alone, matching
        // GetCoreUnitTypes and GetShipTypes. Here, though, a land type need not be among the four
        // listed there. The match is by address, so a null preferred type never equals the one
        // asked for.
        return std::any_of(m_cores.begin(), m_cores.end(), [&](const CCountryTag& core) {
            return PreferredType(core.GetCountry(), category) == &type;
        });
    }
    return PreferredType(m_owner.IsValid() ? m_owner.GetCountry() : nullptr, category) == &type;
}

bool CProvince::IsUnitTypeBetter(const CSubUnitDefinition& a, const CSubUnitDefinition& b) {
    // Strictly greater, so two types with equal sums are not better than each other in either
    // direction; sorting with this puts the strongest first.
    return CombatSum(b) < CombatSum(a);
}
