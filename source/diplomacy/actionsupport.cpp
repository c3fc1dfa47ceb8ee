// What the kinds of diplomatic actions share: the outcome report and the sending texts.
#include "diplomacy/actionsupport.h"

#include "application/ingameidler.h"
#include "gamestate/gamecommand.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

constexpr int32_t RefreshMapMode = 256;
constexpr int32_t DiplomatsPool = 4;

// The capital of a country with a country object; 0 otherwise.
int32_t CapitalOf(const CCountryTag& tag) {
    const CCountry* country = FindRealCountry(tag);
    return country ? country->GetCapitalId() : 0;
}

}  // namespace

// The list starts as a copy of the player's own message values, or empty when the player has no
// country object; the three shared entries are appended either way, so they come after the
// player's own.
CTextParameterList MakeOutcomeParameters(const CCountryTag& actor, const CCountryTag& recipient) {
    CTextParameterList parameters;
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (const CCountry* local = FindRealCountry(player)) parameters = local->GetMessageValues();
    parameters.push_back({"ACTOR", actor.GetName()});
    parameters.push_back({"RECIPIENT", recipient.GetName()});
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
    return parameters;
}

// The parameters are taken by value because the message takes them over at the end; on an early
// return they are simply dropped.
void PostOutcome(const CCountryTag& actor, const CCountryTag& recipient, const char* actorKey,
                 const char* recipientKey, const char* onlookerKey, CTextParameterList parameters) {
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (!player.IsValid()) return;
    const char* key = nullptr;
    // The actor's capital serves both the recipient and the onlooker; only the actor's own branch
    // replaces it, so that a click leads to the other side.
    int32_t province = CapitalOf(actor);
    // The actor is tested first: a player who is both actor and recipient gets the actor's message
    // alone.
    if (player == actor) {
        key = actorKey;
        province = CapitalOf(recipient);
    } else if (player == recipient) {
        key = recipientKey;
    } else {
        const CProvince* capital = FindMapProvince(province);
        // Only onlookers depend on a capital being found. The two parties get their message even
        // when the province is 0.
        if (!capital || !capital->IsDiscoveredBy(player)) return;
        key = onlookerKey;
    }
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(key), std::move(parameters), actor, province, recipient),
                        messages, &CMessageHandler::GoToProvince);
}

void RequestMapRecolouring() {
    const CCurrentGameState& state = GetCurrentGameState();
    // The idler can be null even in a started game, so both are tested and the request is dropped
    // otherwise.
    if (state.IsGameStarted() && state.GetIdler()) state.GetIdler()->RequestRefresh(RefreshMapMode, 0);
}

void ReportOutcome(const CCountryTag& actor, const CCountryTag& recipient, const char* actorKey,
                   const char* recipientKey, const char* onlookerKey, const CTextParameterList& extra) {
    CTextParameterList parameters = MakeOutcomeParameters(actor, recipient);
    parameters.insert(parameters.end(), extra.begin(), extra.end());
    PostOutcome(actor, recipient, actorKey, recipientKey, onlookerKey, std::move(parameters));
    // This runs even when PostOutcome returned without a message, since the map may have changed
    // for a player who is told nothing.
    RequestMapRecolouring();
}

bool HasDiplomat(const CCountryTag& actor) {
    const CCountry* country = FindRealCountry(actor);
    if (!country) return false;
    CFixedPoint diplomats;
    country->GetPoolValue(diplomats, DiplomatsPool);
    // Fractions do not count: a raw value of 999 (0.999) fails and 1000 passes.
    return diplomats >= CFixedPoint(1);
}

std::string DiplomatCheckText(const CCountryTag& actor, const CCountryTag& recipient) {
    const CCountry* country = FindRealCountry(actor);
    // An actor without a country gives the empty text here although HasDiplomat is false for it,
    // so an empty text alone does not prove that a diplomat is at hand.
    if (!country) return std::string();
    // Tested before the pool, so an actor whose last diplomat is under way to this recipient reads
    // "ENROUTE" and not "NODIPLOMATS".
    if (country->IsDiplomatEnroute(recipient.GetIndex())) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "ENROUTE");
        text.AddStringParameter("DATE", country->GetRelation(recipient).GetLastSendDiplomatDate().GetLocalizedText());
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    if (!HasDiplomat(actor)) return LocalizeKey(OSTREL_TEXT_SOURCE, "NODIPLOMATS");
    return std::string();
}

std::string LocaliseWithCountry(const char* key, const CCountryTag& country) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter("COUNTRY", country.GetName());
    return text.Format(CSettings::GetInstance().GetTextParameters());
}
