// Attrition: the losses armies and fleets suffer from supply and the sea, the ships it sinks, and the
// tooltip that shows the terms of a unit's attrition value.
#include <cstdint>
#include <string>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/provincemodifier.h"
#include "definitions/staticmodifier.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "message/messagehandler.h"
#include "military/leader.h"
#include "military/unit.h"
#include "random/random.h"
#include "definitions/settings.h"
#include "text/textdatabase.h"

namespace {

// The caller id of attrition's draw.
constexpr int RandomAttrition = 29;
// A hit ship below this strength (thousandths) sinks.
constexpr int32_t SinkingStrength = 10;
// The colour escapes of tooltips.
constexpr char ColourEscape = '\xA7';

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// The localised text with one parameter "VALUE".
std::string TextWithValue(const char* key, const std::string& value) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter("VALUE", value);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// "SHIPSUNK" for the local player: the unit's location and the ships it lost.
void PostShipsSunk(const CProvince& location, int32_t sunk) {
    const CCountryTag& local = GetCurrentGameState().GetPlayerTag();
    CTextParameterList parameters;
    if (local.GetIndex() != 0 && local.GetCountry()) parameters = local.GetCountry()->GetMessageValues();
    parameters.push_back({"MESSENGER", Text("MESSAGE_HEAD_ADM")});
    parameters.push_back({"PROV", location.GetName()});
    parameters.push_back({"NUMBER", std::to_string(sunk)});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(
        CMessage(messages.GetMessageType("SHIPSUNK"), std::move(parameters), local, location.GetId(), local));
}

}  // namespace

// Each step may end the call: the draw and the log come first, then the units that suffer nothing
// leave, then the loss itself is applied. A regiment loses strength each time; a ship does so only
// when its own hit falls under the chance, and only ships can sink here.
void CUnit::ApplyAttrition() {
    // Drawn on every call, so that every machine's generator counts alike.
    const auto roll = static_cast<uint32_t>(SyncedRandom(RandomAttrition));
    CCountry* country = m_owner.GetIndex() == 0 ? nullptr : m_owner.GetCountry();
    if (IsRandomLogging()) {
        LOG(LOG_RANDOM) << (country ? country->GetName() : m_owner.GetCode()) << std::endl;
        LOG(LOG_RANDOM) << (IsArmy() ? "Army" : "Navy") << std::endl;
        LOG(LOG_RANDOM) << GetObjectId().id << " " << GetObjectId().type << std::endl;
        LOG(LOG_RANDOM) << (m_location ? m_location->GetName() : std::string()) << std::endl;
        if (IsArmy()) LOG(LOG_RANDOM) << GetTotalStrength() << std::endl;
        else LOG(LOG_RANDOM) << GetSubUnitCount() << std::endl;
    }
    if (IsInCombat() || m_owner.IsPirates() || !m_location) return;
    CFixedPoint value;
    GetAttritionPercent(value);
    // Looting comes before the factor is worked out, so the halved value also lowers the chance
    // that a ship is hit.
    if (!HasNonHostileGround() && CanLoot()) {
        LootProvince();
        value /= CFixedPoint(2);
    }
    CFixedPoint factor;
    // Turns percent into strength: a value of 5.000 times 0.010 gives 0.050. That amount is taken
    // from a sub-unit as it is, not as a share of what it has left.
    value.Multiply(CFixedPoint::FromRaw(10), factor);
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "Attrition factor " << factor << " " << value << std::endl;
    if (factor.GetRaw() <= 0 || m_subUnits.empty()) return;

    const bool local = m_owner.GetIndex() != 0 && m_owner == GetCurrentGameState().GetPlayerTag();
    // Whole percent serve as tenths of chance: 3.900 gives 3, so hits 0 to 2 count, and from 10 up
    // every ship is hit. A value below 1.000 gives 0 and spares all ships, while regiments still
    // lose.
    const auto chance = static_cast<uint32_t>(value.GetRaw() / 1000);
    int32_t sunk = 0;
    bool sank = false;
    {
        // Ships are removed while the loop runs, and the loop then still reads the removed node's
        // next pointer, so the walk has to span the whole loop.
        CListWalk walk(m_subUnits);
        for (auto* node = m_subUnits.GetHead(); node; node = node->next) {
            if (node->removed) continue;
            CSubUnit& subUnit = *node->value;
            if (subUnit.IsRegiment()) {
                subUnit.SetStrength(subUnit.GetStrength() - factor);
                continue;
            }
            // All ships share the one roll and their ids spread it: with roll 7, ship 12 gives 84
            // and hit 4, ship 13 gives 91 and hit 1. No further draw is made, so the number of
            // draws does not depend on the fleet's size.
            const uint32_t hit = (subUnit.GetObjectId().id * roll) % 10;
            if (IsRandomLogging()) {
                LOG(LOG_RANDOM) << "Chance to attrition remove " << chance << std::endl;
                LOG(LOG_RANDOM) << "Attr compare " << hit << std::endl;
            }
            if (hit >= chance) continue;
            subUnit.SetStrength(subUnit.GetStrength() - factor);
            if (subUnit.GetStrength().GetRaw() >= SinkingStrength) continue;
            if (IsRandomLogging()) LOG(LOG_RANDOM) << "Attrition removed unit " << subUnit.GetObjectId().id << std::endl;
            if (local) ++sunk;
            sank = true;
            subUnit.SetUnit(nullptr);
            m_subUnits.Remove(node);
            NoteSubUnitChanged();
        }
    }
    if (sunk > 0) PostShipsSunk(*m_location, sunk);
    // Regiments never set sank, so an army goes no further than this, however weak it has become.
    if (!sank || !m_subUnits.empty()) return;
    if (HasLeader()) {
        CLeader& leader = GetLeader();
        // The unit lets go of the leader before the country removes him, so it is not left
        // pointing at a removed one.
        SetLeader(CNullLeader::GetInstance());
        if (country) country->RemoveLeader(leader);
    }
    // Queued rather than done here, because this method is still running on the unit.
    GetCurrentGameState().QueueUnitDeletion(*this);
}

// Lists the terms as text and computes no attrition itself. The first case that fits ends it: no
// location, army, fleet in port, home waters, and last the full list for a fleet at sea.
void CUnit::GetAttritionTooltip(std::string& out) const {
    out.clear();
    if (!m_location) return;
    if (IsArmy()) {
        out += TextWithValue("ATTRITION_WEIGHT", std::to_string(GetSubUnitCount())) + "\n";
        CFixedPoint supply;
        m_location->GetSupplyLimit(supply, m_owner);
        out += Text("SUPPLY_LIMIT") + ": " + ColourEscape + "Y" + std::to_string(supply.ToInt()) + ColourEscape + "W\n";
        // A copy, so taking the winter's part out changes only the text and not the province.
        CProvinceModifier local = m_location->GetModifier();
        if (const CStaticModifier* winter = m_location->GetWinterModifier()) local.Subtract(*winter);
        out += local.GetTypeSourcesText(MODIFIER_ATTRITION, CFixedPoint(1));
        out += TextWithValue("ATTRITION_MAX", std::to_string(m_location->GetMaxAttrition()));
        return;
    }
    if (m_location->IsLand()) {
        out += Text("ATTR_SHIP_AT_PORT");
        return;
    }
    if (m_location->BordersController(m_owner)) {
        out += Text("ATTR_HOME_WATERS");
        return;
    }
    out += "+1% " + Text("ATTR_BASE") + "\n";
    // The cast holds only because armies have returned above.
    const int32_t months = static_cast<const CNavy*>(this)->GetMonthsAtSea();
    if (months != 0) out += "+" + std::to_string(int64_t{months} * 2) + "% " + Text("ATTR_TIME_AT_SEA") + "\n";
    if (!m_location->GetTemplate().IsSeaDisplay()) out += "+5% " + Text("ATTR_OPEN_SEA") + "\n";
    if (HasLeader()) out += "-" + std::to_string(GetLeader().GetManeuver()) + "% " + Text("ATTR_LEADER");
    if (m_owner.GetIndex() != 0 && m_owner.GetCountry())
        out += m_owner.GetCountry()->GetModifier().GetTypeSourcesText(MODIFIER_NAVAL_ATTRITION, CFixedPoint(1));
}
