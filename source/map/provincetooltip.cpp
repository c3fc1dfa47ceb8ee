// The tooltip of a province on the map: its name and owner, whether an unowned province lies within
// the local player's colonial range, then what the current map mode is about (winter, religion, the
// empire, trade, diplomacy) and the fort. A province the player has not discovered shows only the
// terra-incognita text, except on the front end's map.
#include <string>

#include "application/zamidler.h"
#include "base/conversions.h"
#include "country/country.h"
#include "definitions/modifier.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/maptext.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "text/localisedtext.h"

namespace {

// The distance shown when the player's country has no usable port city.
constexpr int32_t NoPortDistance = 99'999'000;

// The key of the player's standing toward the owner, the first that holds.
const char* RelationKey(const CDiplomacyStatus& status) {
    // The order of the tests is the rule: several can hold at once and the first hit returns. A
    // vassal that is also allied gives OURVASSAL, and war hides everything below it. A new state
    // has to be placed by its rank, not appended at the end.
    if (status.IsAtWar()) return "ATWARWITHUS";
    if (status.IsWarAlly()) return "OURWARALLY";
    if (status.IsInUnionUnder()) return "LEADUNIONSUS";
    if (status.LeadsUnionOver()) return "INUNIONUS";
    if (status.IsVassalOf()) return "OURVASSAL";
    if (status.IsOverlordOf()) return "LEADVASSALWE";
    if (status.HasRoyalMarriage()) return "ROYALMARRIAGEWE";
    if (status.IsAllied()) return "ALLIEDWITHTHEM";
    if (status.IsGuaranteeing()) return "WEGUARANTEED";
    if (status.IsGuaranteedBy()) return "THEYGUARANTING";
    return "NEUTRAL";
}

}  // namespace

// The undiscovered case returns before anything else is written. After it, text is assigned once
// and then only appended to, so the order of the statements is the order on screen. The
// description is written only for undiscovered provinces and for a usable centre of trade; in the
// other cases the caller's value stays.
void CProvince::GetTooltipText(CTooltipText& tooltip) const {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    // Without a listener the tooltip counts as not being on the front end, and further down it
    // falls back to the terrain mode.
    const bool frontEnd = m_listener && m_listener->IsFrontEnd();
    if (state.IsTerraIncognita() && !IsDiscoveredBy(player) && !frontEnd) {
        tooltip.text = LocalizeMapText("TERRA_INCOGNITA");
        tooltip.description = LocalizeMapText("TI_DESC");
        return;
    }
    tooltip.text = GetName();
    if (m_owner.IsValid()) tooltip.text += " (" + m_owner.GetName() + ")";
    if (m_isLand && !m_owner.IsValid()) tooltip.text += GetColonialRangeText(player);
    const int32_t mode = m_listener ? m_listener->GetMapMode() : CZAMIdler::MAP_MODE_TERRAIN;
    switch (mode) {
    case CZAMIdler::MAP_MODE_TERRAIN:
        if (m_isLand) tooltip.text += GetOwnerNote();
        // Winter values other than 1, 2 and 3 add no line.
        if (m_winter == 1) tooltip.text += "\n" + LocalizeMapText("MILD_WINTER");
        if (m_winter == 2) tooltip.text += "\n" + LocalizeMapText("NORMAL_WINTER");
        if (m_winter == 3) tooltip.text += "\n" + LocalizeMapText("SEVERE_WINTER");
        if (m_isLand && !frontEnd) tooltip.text += GetFortLine();
        break;
    case CZAMIdler::MAP_MODE_POLITICAL:
        // The owner note continues the name's line, while the fort line brings its own leading
        // line feed, so the two can be joined directly.
        if (m_isLand) tooltip.text += GetOwnerNote() + GetFortLine();
        break;
    case CZAMIdler::MAP_MODE_RELIGIOUS:
        if (!m_isLand) break;
        tooltip.text += "\n" + LocalizeMapText("PROVIRO_REL") + ": " + m_religion->GetLocalizedName();
        if (const CCountry* owner = m_owner.IsValid() ? m_owner.GetCountry() : nullptr) {
            // Religions are compared by address, which relies on both sides pointing at the same
            // definition object. The state religion is listed only where it differs from the
            // province's own.
            if (&owner->GetReligion() != m_religion) {
                tooltip.text += "\n" + LocalizeMapText("PROVIRO_SREL") + ": " + owner->GetReligion().GetLocalizedName();
            }
        }
        tooltip.text += GetFortLine();
        break;
    case CZAMIdler::MAP_MODE_EMPIRE:
        if (!m_isLand) break;
        if (m_inEmpire) tooltip.text += "\n" + LocalizeMapText("PROVIRO_EMPIRE");
        tooltip.text += GetFortLine();
        break;
    case CZAMIdler::MAP_MODE_TRADE:
        // A centre needs a location to be named here. If one of the tests fails, the trade mode
        // leaves just the name part built above.
        if (m_centerOfTrade && m_centerOfTrade->IsValid() && m_centerOfTrade->GetLocation()) {
            tooltip.text += " - " + LocalizeMapText("PROVIRO_COT") + " " + m_centerOfTrade->GetLocation()->GetName();
            tooltip.description = GetTradeDescription(*m_centerOfTrade, player);
        }
        break;
    case CZAMIdler::MAP_MODE_DIPLOMATIC: {
        if (!m_isLand || !m_owner.IsValid()) break;
        // A player without a country (watching) has no standing toward anybody.
        if (const CCountry* country = player.GetIndex() == 0 ? nullptr : player.GetCountry()) {
            tooltip.text += "\n " + m_owner.GetName() + ": " + LocalizeMapText(RelationKey(country->GetRelation(m_owner)));
        }
        tooltip.text += GetFortLine();
        break;
    }
    default: break;
    }
}

// Works in two passes: the nearest usable port sets the distance and the source, then a land
// neighbour may replace the source. The text is empty without a player country or a game state, or
// when neither pass finds a source.
std::string CProvince::GetColonialRangeText(const CCountryTag& player) const {
    const CCountry* country = player.GetIndex() == 0 ? nullptr : player.GetCountry();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return std::string();
    CFixedPoint best = CFixedPoint::FromRaw(NoPortDistance);
    const CProvince* source = nullptr;
    for (int32_t id : country->GetOwnedProvinces()) {
        const CProvince* port = state->GetProvince(id);
        // The looked-up province must carry the id that was asked for, otherwise the entry is
        // skipped. Blockaded ports do not count, so a blockade can lengthen the distance shown or
        // leave the player with no port at all.
        if (!port || port->GetId() != id || !port->IsCity() || !port->HasPort() || port->IsBlockaded()) continue;
        CFixedPoint distance;
        country->GetProvinceDistance(distance, *port, *this);
        // The comparison is strict, so of two equally near ports the first in the country's list
        // is named.
        if (distance < best) {
            best = distance;
            source = port;
        }
    }
    // Land reaches from the capital's area: that neighbour is the source, the distance stays.
    const CProvince* capital = country->GetCapitalProvince();
    // Without a capital, home is null, each neighbour below then stays null too, and the result of
    // the port search stands.
    const COwnerArea* home = capital ? capital->GetOwnerArea() : nullptr;
    for (const SAdjacency& adjacency : m_template.GetAdjacencies()) {
        const CProvince* neighbour = home ? state->GetProvince(adjacency.neighbour) : nullptr;
        if (neighbour && neighbour->GetId() == adjacency.neighbour && neighbour->GetOwnerArea() == home) {
            source = neighbour;
            break;
        }
    }
    // A source can exist without any port, through the neighbour alone; the distance printed is
    // then the starting value, 99999.
    if (!source) return std::string();
    CFixedPoint range;
    country->GetColonialRange(range);
    // Red means out of range. With a range of 200, a distance of 250 reads 250/200 in red, while
    // exactly 200 is still yellow.
    return "\n" + LocalizeMapText("LEDGER_COLONIAL_RANGE") + ": " + (best > range ? ColourRed : ColourYellow) +
           FixedToString(best.GetRaw(), 0) + ColourNormal + "/" + FixedToString(range.GetRaw(), 0) + " <= " +
           source->GetName() + "\n";
}

// The first part is written even if the player has no merchant entry at this centre; level and
// value are then shown as 0. The second part needs merchants on their way.
std::string CProvince::GetTradeDescription(const CCenterOfTrade& center, const CCountryTag& player) const {
    const CCoTMerchant* merchant = center.GetMerchant(player.GetIndex());
    CLocalizedText share = GetMapText("OL_COT_DESC");
    share.AddStringParameter("TOTAL", FixedToString(center.GetValue().GetRaw(), 2));
    share.AddStringParameter("NUM", std::to_string(merchant ? merchant->GetLevel() : 0));
    share.AddStringParameter("VALUE", FixedToString(merchant ? merchant->GetValue().GetRaw() : 0, 2));
    std::string description = FormatMapText(share);
    if (!merchant || merchant->GetEnroute().IsEmpty()) return description;
    CLocalizedText enroute = GetMapText("OL_ENROUTE_COT_DESC");
    enroute.AddStringParameter("NUM", std::to_string(merchant->GetEnroute().GetCount()));
    // The list is not empty here, so it has a head. The number covers all entries on their way,
    // but the date is that of the first one only.
    enroute.AddStringParameter("DATE", merchant->GetEnroute().GetHead()->value->GetDate().GetLocalizedText());
    return description + "\n" + FormatMapText(enroute);
}

std::string CProvince::GetOwnerNote() const {
    // An occupied province names both sides, owner first: owner AAA under controller BBB gives " -
    // ( @AAA/@BBB)". With equal indexes only the owner is named, and without a valid owner nothing
    // is.
    if (m_owner.GetIndex() != m_controller.GetIndex()) {
        return " - ( @" + m_owner.GetCode() + "/@" + m_controller.GetCode() + ")";
    }
    if (m_owner.IsValid()) return " - ( @" + m_owner.GetCode() + ")";
    return std::string();
}

std::string CProvince::GetFortLine() const {
    const int32_t level = GetFortLevel();
    // A level of 0 or below is shown as the localised word for none instead of a number.
    return "\n" + LocalizeMapText("FORT_LEVEL") + ": " + (level > 0 ? std::to_string(level) : LocalizeMapText("none"));
}
