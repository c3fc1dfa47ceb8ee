// A country's envoys: the five pools they are drawn from, the colonial range, whether colonists,
// missionaries, merchants and spies may be sent and the texts that say why not, what missionaries and
// merchants cost, founding and abolishing centres of trade, and the diplomats under way.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "definitions/spies.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/construction.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/selectable.h"
#include "persist/keywordids.h"
#include "text/textdatabase.h"

namespace {

// The DEFINE_ numbers are positions passed to CDefines::GetEconomy, the OPTION_ numbers positions
// among the game-play settings. The two sets are counted separately and must not be mixed.
constexpr int32_t DEFINE_MERCHANT_COST = 13;
constexpr int32_t DEFINE_MISSIONARY_COST = 23;
constexpr int32_t DEFINE_COT_MIN_VALUE = 28;
constexpr int32_t DEFINE_COT_MAX_ABOLISH_VALUE = 29;
constexpr int32_t DEFINE_COT_FOUNDING_COST = 30;
constexpr int32_t OPTION_FREE_MERCHANTS = 4;
constexpr int32_t OPTION_FREE_MISSIONARIES = 5;
constexpr int32_t OPTION_FREE_SPIES = 12;
// What one envoy takes from a pool, in thousandths.
constexpr int32_t EnvoyUnit = 1000;

// Without a game state the answer is 0, which the callers read as "not free", so the normal costs
// apply.
int32_t GamePlaySetting(int32_t index) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetGamePlaySettings().GetSetting(index) : 0;
}

std::string Localize(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// The key's text with one number parameter, written by the printf format.
std::string TextWithNumber(const char* key, const char* parameter, const char* format, double value) {
    // The format must take exactly one double. "%.2f" turns 12.5 into "12.50"; a longer result
    // would be cut to the buffer and still end in a zero byte.
    char number[64];
    std::snprintf(number, sizeof number, format, value);
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter(parameter, number);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

bool IsUnderSiege(const CProvince& province) {
    return province.GetSiege() != nullptr;
}

// The country's merchants placed in the centre and those on their way there.
int32_t PlacedMerchants(const CCenterOfTrade& centre, const CCountryTag& tag) {
    const CCoTMerchant* merchant = centre.GetMerchant(tag.GetIndex());
    return merchant ? merchant->GetLevel() : 0;
}

// Counts only merchants still travelling. They are not part of PlacedMerchants, so a caller that
// wants both adds the two.
int32_t MerchantsEnroute(const CCenterOfTrade& centre, const CCountryTag& tag) {
    const CCoTMerchant* merchant = centre.GetMerchant(tag.GetIndex());
    return merchant ? merchant->GetEnroute().GetCount() : 0;
}

}  // namespace

// --- Pools ---

void CCountry::GetPoolValue(CFixedPoint& out, int32_t pool) const {
    out = GetPool(pool);
}

// Takes one whole envoy: a pool at 2500 thousandths goes to 1500. Nothing here tests that a whole
// one is left, so callers ask for a pool of at least 1 first.
void CCountry::UsePoolUnit(int32_t pool) {
    AddToPool(pool, CFixedPoint::FromRaw(-EnvoyUnit));
}

// Adds in 64 bits, so that the sum cannot overflow before it is clamped, and keeps the pool
// between 0 and COUNTRY_POOL_MAXIMUM. Taking 1000 from a pool of 400 leaves 0, not -600.
void CCountry::AddToPool(int32_t pool, CFixedPoint amount) {
    SetPool(pool, CFixedPoint::FromRaw(static_cast<int32_t>(
                      std::clamp<int64_t>(int64_t{GetPool(pool).GetRaw()} + amount.GetRaw(), 0, COUNTRY_POOL_MAXIMUM))));
}

// --- Colonists ---

bool CCountry::IsWithinColonialRange(const CProvince& province, CFixedPoint factor) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // A start value larger than distances are expected to be. If no harbour qualifies it stays,
    // and only a range of 99999 or more would pass.
    CFixedPoint nearest(99999);
    for (int32_t id : m_ownedProvinces) {
        const CProvince* harbour = state ? state->GetProvince(id) : nullptr;
        // Only the country's own cities with a port and without a blockade count as starting
        // points, so a blockade can shrink the reach at once.
        if (!harbour || !harbour->IsCity() || !harbour->GetTemplate().HasPort() || harbour->IsBlockaded()) continue;
        CFixedPoint distance;
        GetProvinceDistance(distance, *harbour, province);
        nearest = std::min(nearest, distance);
    }
    CFixedPoint range;
    GetColonialRange(range);
    range *= factor;
    // The limit itself is within range. With a range of 300 and a factor of 1.5 the reach is 450,
    // so a province 400 from the nearest harbour passes.
    return range >= nearest;
}

namespace {

// Whether the country owns a neighbour of the province (a city when asked).
bool OwnsNeighbour(const CProvince& province, const CCountryTag& tag, bool city) {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CProvinceTemplate& place = province.GetTemplate();
    // The state is tested in the loop condition, so without a game the loop does not run and the
    // answer is false.
    for (int32_t i = 0; state && i < place.GetNeighbourCount(); ++i) {
        const CProvince* neighbour = state->GetProvince(place.GetNeighbour(i));
        if (neighbour && neighbour->GetOwner() == tag && (!city || neighbour->IsCity())) return true;
    }
    return false;
}

}  // namespace

// Tests the place only: the treasury and the colonist pool are not asked about here, so a caller
// that is about to send a colonist must check those itself.
bool CCountry::CanColonizeProvince(const CProvince& province) const {
    if (!province.IsLand() || !province.IsDiscoveredBy(m_tag) || IsUnderSiege(province)) return false;
    const CCountryTag& owner = province.GetOwner();
    // Refuses a city that has a real owner, the country's own included. A colony of its own that
    // is not yet a city goes on to the tests below, as does land without an owner.
    if (province.IsCity() && owner.GetIndex() != 0) return false;
    if (owner.IsValid() && owner != m_tag) return false;
    const CCountryTag& controller = province.GetController();
    if ((controller.IsValid() && controller != m_tag) || province.HasPendingConstruction()) return false;
    // There are two ways in: by sea, which needs a port in the province and at least one home
    // port, or over land from a neighbouring city of the country.
    if ((!province.GetTemplate().HasPort() || GetNumHomePorts() == 0) && !OwnsNeighbour(province, m_tag, true))
        return false;
    const CCurrentGameState* state = PeekCurrentGameState();
    const CProvince* capital = GetCapitalProvince();
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    const CProvinceTemplate& place = province.GetTemplate();
    // A province bordering the capital's own area is accepted without the range test. The areas
    // are compared by address; without a capital this way is closed and the range decides.
    for (int32_t i = 0; state && capitalArea && i < place.GetNeighbourCount(); ++i) {
        const CProvince* neighbour = state->GetProvince(place.GetNeighbour(i));
        if (neighbour && neighbour->GetOwnerArea() == capitalArea) return true;
    }
    return IsWithinColonialRange(province, CFixedPoint(1));
}

// The tests run in order and the first that fails gives the text, so their order decides which
// reason a player sees. An empty text means that none of the reasons tested here applies.
void CCountry::GetColonisationText(std::string& out, const CProvince& province) const {
    const CCountryTag& owner = province.GetOwner();
    if (owner.IsValid() && owner != m_tag) {
        out = Localize("NOTOWN");
        return;
    }
    if (province.HasPendingConstruction()) {
        // A colony already being founded shows its own tooltip instead of a reason; other work in
        // the province gives the general "UNDERCONSTR".
        for (const auto& construction : province.GetConstructions()) {
            if (construction->GetTypeKeyword() != KEYWORD_COLONY_CONSTRUCTION) continue;
            CTooltipText tooltip;
            construction->GetTooltipText(tooltip);
            out = tooltip.text;
            return;
        }
        out = Localize("UNDERCONSTR");
        return;
    }
    CFixedPoint cost;
    GetColonistCost(cost, province);
    CFixedPoint range;
    GetColonialRange(range);
    if (m_treasury < cost)
        out = Localize("NOMONEY");
    else if (GetPool(POOL_COLONISTS) < CFixedPoint(1))
        out = Localize("NOCOLONISTS");
    else if ((!province.GetTemplate().HasPort() || GetNumHomePorts() == 0) && !OwnsNeighbour(province, m_tag, false))
        out = Localize("NOPORTOTHERCONTINENT");
    else if (!IsWithinColonialRange(province, CFixedPoint(1))) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "TOFARAWAYTOCOLONISE");
        text.AddStringParameter("MAX", FixedToString(range.GetRaw(), 0));
        out = text.Format(CSettings::GetInstance().GetTextParameters());
    } else
        out.clear();
}

// --- Missionaries ---

void CCountry::GetMissionaryCost(CFixedPoint& out, const CProvince& province) const {
    if (GamePlaySetting(OPTION_FREE_MISSIONARIES) != 0) {
        out = CFixedPoint();
        return;
    }
    // The two modifiers multiply one after the other and are not summed. A base of 100 with -0.25
    // from the country and +0.5 from the province gives 100 * 0.75 * 1.5 = 112.5, where a sum
    // would give 125.
    out = CDefines::GetInstance().GetEconomy(DEFINE_MISSIONARY_COST);
    out *= CFixedPoint(1) + m_modifier.GetValue(MODIFIER_MISSIONARY_COST);
    out *= CFixedPoint(1) + province.GetModifier().GetValue(MODIFIER_LOCAL_MISSIONARY_COST);
}

// Religions are compared by address, so this holds only as long as each religion is a single
// shared object that is never copied.
bool CCountry::CanSendMissionary(const CProvince& province) const {
    return province.GetOwner() == m_tag && province.GetController() == m_tag && !IsUnderSiege(province) &&
           !province.HasPendingConstruction() && &province.GetReligion() != &GetReligion() && province.IsCity();
}

// Adds the cost and the pool to the tests of the place. It changes nothing: neither the money nor
// the missionary is taken here.
bool CCountry::CanAffordMissionary(const CProvince& province) const {
    if (!CanSendMissionary(province)) return false;
    CFixedPoint cost;
    GetMissionaryCost(cost, province);
    return m_treasury >= cost && GetPool(POOL_MISSIONARIES) >= CFixedPoint(1);
}

void CCountry::GetMissionaryText(std::string& out, const CProvince& province) const {
    CFixedPoint cost;
    GetMissionaryCost(cost, province);
    // Tells a building from other pending work, so that the text can be "MISS_BUILD" for the one
    // and "EXPENROUTE" for the other.
    const auto building = [](const auto& construction) {
        return construction->GetTypeKeyword() == KEYWORD_BUILDING_CONSTRUCTION;
    };
    const auto& constructions = province.GetConstructions();
    if (province.GetController() != m_tag || province.GetOwner() != m_tag)
        out = Localize("NOTYOURS");
    else if (province.HasPendingConstruction())
        out = Localize(std::any_of(constructions.begin(), constructions.end(), building) ? "MISS_BUILD" : "EXPENROUTE");
    else if (&province.GetReligion() == &GetReligion())
        out = Localize("OURRELIGION");
    else if (!province.IsCity())
        out = Localize("MISCOLONY");
    else if (m_treasury < cost)
        out = Localize("NOMONEY");
    else if (GetPool(POOL_MISSIONARIES) < CFixedPoint(1))
        out = Localize("NOMISS");
    else
        out.clear();
}

// --- Merchants and centres of trade ---

namespace {

// Whether the province lies on another continent than the country's capital.
bool OnOtherContinent(const CProvince& province, const CProvince* capital) {
    // A country without a capital is on no other continent, so it pays no distance surcharge and
    // needs no home port on this account.
    return capital && province.GetContinent() != capital->GetContinent();
}

}  // namespace

// The factors apply in turn to the base cost. With a base of 16 and no modifier, a controller at
// war with the country gives 16 * 1.33 = 21.28, a foreign owner 21.28 * 1.25 = 26.6, and another
// continent 26.6 * 2.25 = 59.85.
void CCountry::GetMerchantCost(CFixedPoint& out, const CCenterOfTrade& centre) const {
    if (GamePlaySetting(OPTION_FREE_MERCHANTS) != 0) {
        out = CFixedPoint();
        return;
    }
    const CProvince* location = centre.GetLocation();
    CFixedPoint cost = CDefines::GetInstance().GetEconomy(DEFINE_MERCHANT_COST);
    if (location && location->GetTemplate().IsTropical()) cost *= CFixedPoint(2);
    // The modifier's factor does not fall below 0.1, so a sum of reductions of 100% or more can
    // make merchants neither free nor negative in cost. A modifier of -0.95 counts as 0.1, not
    // 0.05.
    cost *= std::max(CFixedPoint::FromRaw(100), CFixedPoint(1) + m_modifier.GetValue(MODIFIER_MERCHANT_COST));
    if (location) {
        const CCountry* controller = location->GetController().GetCountry();
        // Index 0 is the null country, so a centre without a real controller never brings the war
        // surcharge.
        if (controller && location->GetController().GetIndex() != 0 && controller->IsAtWarWith(m_tag))
            cost *= CFixedPoint::FromRaw(1330);
        if (location->GetOwner() != m_tag) cost *= CFixedPoint::FromRaw(1250);
        if (OnOtherContinent(*location, GetCapitalProvince())) cost *= CFixedPoint::FromRaw(2250);
    }
    out = cost;
}

// Full does not mean closed: CanPlaceMerchant still admits a merchant to a full centre, and
// GetMerchantText then says "COTCOMPETE".
bool CCountry::IsCenterOfTradeFull(const CCenterOfTrade& centre) const {
    return centre.GetLevel() == CCenterOfTrade::GetPlaceCount() ||
           (centre.GetLevel() > CCenterOfTrade::GetMonopolyLevel() && centre.HasMonopoly());
}

bool CCountry::CanPlaceMerchant(const CProvince& province) const {
    const CCenterOfTrade* centre = province.GetCenterOfTrade();
    if (!centre || !centre->IsValid() || !province.IsDiscoveredBy(m_tag)) return false;
    if (OnOtherContinent(province, GetCapitalProvince()) && GetNumHomePorts() == 0) return false;
    const CCountry* controller = province.GetController().GetCountry();
    // Reads the controller's relation towards this country, not the reverse: it is the
    // controller's refusal that counts. The open market in CanSendMerchant is asked of the owner
    // instead.
    if (controller && controller->GetRelation(m_tag).HasTradeRefusal()) return false;
    const int32_t placed = PlacedMerchants(*centre, m_tag);
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    // Without the monopoly technology a country stops one short of the monopoly level. Were that
    // level 5, a country with 4 placed would be refused here.
    if (!m_technologyStatus->HasMonopoly() && placed >= monopoly - 1) return false;
    if (placed >= centre->GetLevel() && placed >= monopoly) return false;
    // At the monopoly level or above, a further merchant is accepted only while the centre is
    // full; below it, a full centre is not required.
    return IsCenterOfTradeFull(*centre) || placed < monopoly;
}

// Adds to CanPlaceMerchant what concerns the sending: technology, merchants under way, money, the
// pool and the owner's market.
bool CCountry::CanSendMerchant(const CCenterOfTrade& centre) const {
    const CProvince* location = centre.GetLocation();
    if (!m_technologyStatus->HasMerchants() || !location || !CanPlaceMerchant(*location)) return false;
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    const int32_t placed = PlacedMerchants(centre, m_tag);
    const int32_t enroute = MerchantsEnroute(centre, m_tag);
    if (enroute >= monopoly) return false;
    CFixedPoint cost;
    GetMerchantCost(cost, centre);
    if (m_treasury < cost || GetPool(POOL_MERCHANTS) < CFixedPoint(1)) return false;
    // Merchants under way count as if they had arrived, so that several sent in a row cannot pass
    // the limit together. Were the monopoly level 5, 2 placed and 2 under way would already stop
    // the next one while another monopoly stands in a centre that is not full.
    if (!IsCenterOfTradeFull(centre) && centre.HasMonopoly() && placed + enroute >= monopoly - 1) return false;
    return GetRelation(location->GetOwner()).HasOpenMarket();
}

// Follows the tests of CanPlaceMerchant and CanSendMerchant in an order of its own, and the first
// match gives the text. A change to a rule there needs the same change here, or the text and the
// answer will disagree.
void CCountry::GetMerchantText(std::string& out, const CCenterOfTrade& centre) const {
    const CProvince* location = centre.GetLocation();
    const CCenterOfTrade* local = location ? location->GetCenterOfTrade() : nullptr;
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    const int32_t placed = PlacedMerchants(centre, m_tag);
    const int32_t enroute = MerchantsEnroute(centre, m_tag);
    CFixedPoint cost;
    GetMerchantCost(cost, centre);
    if (!m_technologyStatus->HasMerchants())
        out = Localize("COTNOTECH");
    else if (!local || !local->IsValid())
        out = Localize("COTINVALID");
    else if (!location->IsDiscoveredBy(m_tag))
        out = Localize("COTDISCOVER");
    else if (!m_technologyStatus->HasMonopoly() && placed >= monopoly - 1)
        out = Localize("COTNOMONOPOLY");
    else if (placed >= local->GetLevel() && placed >= monopoly)
        out = Localize("COTMONOPOLY");
    else if (IsCenterOfTradeFull(*local))
        out = Localize("COTCOMPETE");
    else if (enroute >= monopoly)
        out = Localize("COTENROUTE");
    else if (m_treasury < cost)
        out = TextWithNumber("COTMONEY", "VALUE", "%.2f", cost.GetRaw() / 1000.0);
    else if (GetPool(POOL_MERCHANTS) < CFixedPoint(1))
        out = Localize("COTNOMERCHANT");
    else if (!IsCenterOfTradeFull(centre) && centre.HasMonopoly() && placed + enroute >= monopoly - 1)
        out = Localize("COTMONOPOLY");
    else if (OnOtherContinent(*location, GetCapitalProvince()) && GetNumHomePorts() == 0)
        out = Localize("NOPORTOTHERCONTINENT");
    else if (!GetRelation(location->GetOwner()).HasOpenMarket())
        out = Localize("NOOPENMARKET");
    else
        out.clear();
}

bool CCountry::CanCreateCenterOfTrade(const CProvince& province) const {
    if (province.GetOwner() != m_tag || province.GetController() != m_tag || IsUnderSiege(province)) return false;
    if (!province.IsCity()) return false;
    const CDefines& defines = CDefines::GetInstance();
    // A province already served by a valid centre may get its own only if that centre lies in
    // another country's province and is worth at least the minimum. Without a valid centre only
    // the money is left to ask about.
    if (const CCenterOfTrade* centre = province.GetCenterOfTrade(); centre && centre->IsValid()) {
        const CProvince* location = centre->GetLocation();
        if (location && location->GetOwner() == m_tag) return false;
        if (location == &province || centre->GetValue() < defines.GetEconomy(DEFINE_COT_MIN_VALUE)) return false;
    }
    return CanAffordCenterOfTrade();
}

bool CCountry::CanAffordCenterOfTrade() const {
    return m_treasury >= CDefines::GetInstance().GetEconomy(DEFINE_COT_FOUNDING_COST);
}

bool CCountry::CanDestroyCenterOfTrade(const CProvince& province) const {
    if (province.GetOwner() != m_tag || province.GetController() != m_tag || IsUnderSiege(province)) return false;
    const CCenterOfTrade* centre = province.GetCenterOfTrade();
    // A province that merely trades through a centre cannot abolish it; only the one where the
    // centre stands can.
    if (!centre || centre->GetLocation() != &province) return false;
    // The limit itself still allows abolishing, and no money is asked for.
    return centre->GetValue() <= CDefines::GetInstance().GetEconomy(DEFINE_COT_MAX_ABOLISH_VALUE);
}

// --- Spies ---

namespace {

bool IsOwnersCapital(const CProvince& province) {
    const CCountry* owner = province.GetOwner().GetCountry();
    // The null country is ruled out by its index, so a province without an owner never passes for
    // a capital.
    return owner && province.GetOwner().GetIndex() != 0 && owner->GetCapitalId() == province.GetId();
}

}  // namespace

bool CCountry::CanSendSpy(const CSpyAction& action, const CProvince& province) const {
    if (GetPool(POOL_SPIES) < CFixedPoint(1)) return false;
    const CCurrentGameState* state = PeekCurrentGameState();
    const bool computer = state && state->IsAIControlled(m_tag);
    // Computer players are not held to the cost, and the free spies setting lifts it for everyone.
    // The pool test above holds for both.
    if (!computer && GamePlaySetting(OPTION_FREE_SPIES) == 0 && m_treasury.ToInt() < action.GetCost(m_tag)) return false;
    if (action.IsCapitalOnly() && !IsOwnersCapital(province)) return false;
    if (action.IsPortOnly() && !province.GetTemplate().HasPort()) return false;
    // The action's own trigger comes last, after the simpler tests of the pool, the money and the
    // place.
    return action.CheckTrigger(m_tag, province);
}

// Unlike the other texts of this kind, success does not leave the string empty: it gives
// "SEND_SPY" with the cost and the action's name. Callers must use CanSendSpy, not an empty text,
// to learn whether the spy may go.
void CCountry::GetSpyText(std::string& out, const CSpyAction& action, const CProvince& province) const {
    const int32_t cost = action.GetCost(m_tag);
    if (GetPool(POOL_SPIES) < CFixedPoint(1))
        out = Localize("NO_SPIES_TO_SEND");
    else if (m_treasury.ToInt() < cost)
        out = TextWithNumber("NOT_ENOUGH_FORSPYCOST", "VALUE", "%.1f", cost);
    else if (action.IsCapitalOnly() && !IsOwnersCapital(province))
        out = Localize("NO_SPIES_CAPITAL");
    else if (action.IsPortOnly() && !province.GetTemplate().HasPort())
        out = Localize("NO_SPIES_PORT");
    else if (!action.CheckTrigger(m_tag, province))
        out = Localize("Not Possible");
    else {
        char number[64];
        std::snprintf(number, sizeof number, "%.1f", static_cast<double>(cost));
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "SEND_SPY");
        text.AddStringParameter("COST", number);
        text.AddStringParameter("NAME", action.GetName());
        out = text.Format(CSettings::GetInstance().GetTextParameters());
    }
}

// --- Diplomats ---

bool CCountry::IsDiplomatEnroute(int32_t countryIndex) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // The return day itself still counts as under way. With a return date of 10 March the diplomat
    // is away on the 10th and free on the 11th. Without a game state nobody is under way.
    return state && !(state->GetCurrentDate() > GetDiplomatReturnDate(countryIndex));
}

CZAMDate CCountry::GetDiplomatReturnDate(int32_t countryIndex) const {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An index without a relation record gives the default date.
    if (countryIndex < 0 || static_cast<size_t>(countryIndex) >= m_relations.size()) return CZAMDate();
    return m_relations[static_cast<size_t>(countryIndex)].GetLastSendDiplomatDate();
}
