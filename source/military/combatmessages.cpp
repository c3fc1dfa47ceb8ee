// What combats show the player: the names of battles, sieges and phases, the list of country names,
// the start messages and the floating loss texts.
#include <algorithm>

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "text/textdatabase.h"

namespace {

// The floating loss text's object type, its shift from the province's position and its height.
const char* const LossTextType = "CombatLoss";
constexpr float LossTextShift = 0.8f;
constexpr float LossTextHeight = 3.0f;

// Tag index 0 stands for no country and is answered without a lookup. Callers test the result for
// null.
const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// Falls back to the tag's code when no country stands behind it, so a message still has something
// to print.
std::string NameOf(const CCountryTag& tag) {
    const CCountry* country = CountryOf(tag);
    return country ? country->GetName() : tag.GetCode();
}

}  // namespace

// Names come out in the order of the tags. With "and" as the text of AND, three tags give "A, B
// and C", two give "A and B", and an empty list gives an empty string.
std::string JoinCountryNames(const std::vector<CCountryTag>& tags) {
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i > 0) text += i + 1 == tags.size() ? " " + LocalizeKey(OSTREL_TEXT_SOURCE, "AND") + " " : ", ";
        text += NameOf(tags[i]);
    }
    return text;
}

std::string GetCombatText(std::string_view key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// Without a province the name is just the prefix and its trailing space.
std::string CCombat::GetName() const {
    return GetCombatText(IsSiege() ? "SIEGE_OF" : "BATTLE_OF") + " " + (m_location ? m_location->GetName() : std::string());
}

// Every phase other than shock is shown as the fire phase.
std::string CCombat::GetPhaseName() const {
    return GetCombatText(m_phase == PHASE_SHOCK ? "SHOCK_PHASE" : "FIRE_PHASE");
}

// Both sides must have been created before this is asked, as neither pointer is tested. With no
// game or no player country the answer is false.
bool CCombat::HasLocalPlayer() const {
    const CCurrentGameState* game = PeekCurrentGameState();
    if (!game || game->GetPlayerTag().GetIndex() == 0) return false;
    const CCountryTag& player = game->GetPlayerTag();
    return ListsCountry(m_attacker->GetCountries(), player) || ListsCountry(m_defender->GetCountries(), player);
}

// The player's role picks the message type; a player on neither side gets no message.
void CCombat::PostStartMessage() const {
    const CCurrentGameState* game = PeekCurrentGameState();
    if (!game || !m_location) return;
    const CCountryTag& player = game->GetPlayerTag();
    if (player.GetIndex() == 0) return;
    const std::vector<CCountryTag>& attackers = m_attacker->GetCountries();
    const std::vector<CCountryTag>& defenders = m_defender->GetCountries();
    const bool naval = GetKind() == COMBAT_NAVAL;
    const char* type = nullptr;
    // In each branch the first tag is the attacking country and the second the defending one,
    // whichever of them is the player.
    CCountryTag first;
    CCountryTag second;
    std::string defenderNames;
    if (IsSiege()) {
        const CCountryTag& controller = m_location->GetController();
        // A siege names the province's controller as defender, not the countries on the defending
        // side.
        defenderNames = NameOf(controller);
        if (ListsCountry(attackers, player)) {
            type = "SIEGETHEM";
            first = player;
            second = controller;
        } else if (controller.GetIndex() == player.GetIndex() && !attackers.empty()) {
            type = "SIEGEUS";
            first = attackers.front();
            second = player;
        }
    } else {
        defenderNames = JoinCountryNames(defenders);
        if (ListsCountry(attackers, player)) {
            type = naval ? "NAVALATTACKTHEM" : "ATTACKTHEM";
            first = player;
            // A side without countries yields an empty tag here, because front() must not be
            // called on an empty list.
            second = defenders.empty() ? CCountryTag() : defenders.front();
        } else if (ListsCountry(defenders, player)) {
            type = naval ? "NAVALATTACKUS" : "ATTACKUS";
            first = attackers.empty() ? CCountryTag() : attackers.front();
            second = player;
        }
    }
    if (!type) return;
    const CCountry* playerCountry = CountryOf(player);
    // The country's own values go in first and the combat's four are appended to them.
    CTextParameterList parameters = playerCountry ? playerCountry->GetMessageValues() : CTextParameterList();
    parameters.push_back({"MESSENGER", GetCombatText("MESSAGE_HEAD_MARS")});
    parameters.push_back({"ATTACKER", JoinCountryNames(attackers)});
    parameters.push_back({"PROV", m_location->GetName()});
    parameters.push_back({"DEFENDER", defenderNames});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CMessage message(messages.GetMessageType(type), std::move(parameters), first, m_location->GetId(), second);
    messages.AddMessage<CProvince>(std::move(message), *m_location,
                                   IsSiege() ? &CProvince::OnSiegeMessageClicked : &CProvince::OnBattleMessageClicked);
}

void CCombatant::ShowLossText(const CProvince& province, CFixedPoint loss) const {
    // Raw values are thousandths, so a loss below one whole man shows nothing. A raw loss of 2750
    // passes and is shown as "-2", the fraction being cut off.
    if (loss.GetRaw() < 1000) return;
    CZAMGraphics* graphics = GetMap() ? GetMap()->GetGraphics() : nullptr;
    if (!graphics) return;
    // The attacker's text is shifted by -0.8 and the defender's by 0.8, so the two do not cover
    // each other.
    graphics->ShowProvinceText(province.GetId(), LossTextType, "-" + std::to_string(loss.GetRaw() / 1000),
                               m_attacker ? -LossTextShift : LossTextShift, LossTextHeight);
}

void CCombatant::AddLoss(CFixedPoint men) {
    // The sum is formed in 64 bits before it is narrowed, so a long combat's total cannot overflow
    // during the addition.
    m_lossesTotal = CFixedPoint::FromRaw(SaturatedInt(int64_t{m_lossesTotal.GetRaw()} + men.GetRaw()));
}
