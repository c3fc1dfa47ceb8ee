// The outcome report and the texts the kinds of diplomatic action share.
#include "diplomacy/reportoutcome.h"

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// Turns a diplomatic action into at most one message for the player at this machine, and builds
// the short texts that explain an action. ReportOutcome and ReportToActor first settle the
// player's role, then gather the parameters in one list and hand it to Post, which looks up the
// message type and queues the message. Both ask for the map refresh whether or not a message was
// posted. The text helpers depend on nothing but the action, the database and the settings, and an
// empty string from DiplomatCheckText means no objection.
constexpr int32_t DiplomatsPool = 4;

// The local player's message values; none when nobody plays here.
CTextParameterList LocalValues() {
    // Without a local country the list is empty but still usable, so callers can append to it
    // without a test.
    const CCountry* local = FindRealCountry(GetCurrentGameState().GetPlayerTag());
    return local ? local->GetMessageValues() : CTextParameterList();
}

// The message keeps the action's real actor and recipient, even where ReportOutcome has exchanged
// the two names in its text.
void Post(const std::string& key, CTextParameterList parameters, const CDiplomaticAction& action, int32_t provinceId) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(key), std::move(parameters), action.GetActor(), provinceId,
                                 action.GetRecipient()),
                        messages, &CMessageHandler::GoToProvince);
}

int32_t CapitalOf(const CCountryTag& tag) {
    const CCountry* country = FindRealCountry(tag);
    // A tag without a country gives province 0.
    return country ? country->GetCapitalId() : 0;
}

}  // namespace

void ReportOutcome(const CDiplomaticAction& action, const SOutcomeKeys& keys, const CTextParameterList& extra,
                   bool exchangeNamesForRecipient) {
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // Index 0 is the null tag; testing it first stops a machine without a player from matching an
    // action whose side is also null.
    if (player.GetIndex() != 0) {
        const bool isActor = player == action.GetActor();
        const bool isRecipient = !isActor && player == action.GetRecipient();
        const CCountry* actor = FindRealCountry(action.GetActor());
        const CProvince* actorCapital = actor ? actor->GetCapitalProvince() : nullptr;
        if (isActor || isRecipient || IsDiscoveredByLocalPlayer(actorCapital)) {
            // With the exchange, an action from A to B shows B's player "ACTOR" = B and
            // "RECIPIENT" = A; A's player and onlookers still read A and B in their own places.
            const bool exchange = isRecipient && exchangeNamesForRecipient;
            CTextParameterList parameters = LocalValues();
            parameters.push_back({"ACTOR", (exchange ? action.GetRecipient() : action.GetActor()).GetName()});
            parameters.push_back({"RECIPIENT", (exchange ? action.GetActor() : action.GetRecipient()).GetName()});
            parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
            parameters.insert(parameters.end(), extra.begin(), extra.end());
            if (isActor) Post(keys.actor, std::move(parameters), action, CapitalOf(action.GetRecipient()));
            else if (isRecipient) Post(keys.recipient, std::move(parameters), action, CapitalOf(action.GetActor()));
            else Post(keys.others, std::move(parameters), action, CapitalOf(action.GetActor()));
        }
    }
    CDiplomacyStatus::RequestMapRefresh();
}

void ReportToActor(const CDiplomaticAction& action, const char* key) {
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (player.GetIndex() != 0 && player == action.GetActor()) {
        CTextParameterList parameters = LocalValues();
        parameters.push_back({"ACTOR", action.GetActor().GetName()});
        parameters.push_back({"RECIPIENT", action.GetRecipient().GetName()});
        parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
        Post(key, std::move(parameters), action, CapitalOf(action.GetRecipient()));
    }
    CDiplomacyStatus::RequestMapRefresh();
}

bool HasDiplomat(const CCountry& actor) {
    CFixedPoint diplomats;
    actor.GetPoolValue(diplomats, DiplomatsPool);
    // Diplomats build up in fractions, so a pool of 0.9 fails and 1.0 passes.
    return diplomats >= CFixedPoint(1);
}

std::string DiplomatCheckText(const CDiplomaticAction& action) {
    const CCountry* actor = FindRealCountry(action.GetActor());
    if (!actor) return FormattedText("NODIPLOMATS");
    // The journey is tested before the pool: an actor whose last diplomat is on the way here reads
    // the date, not that it has none.
    if (actor->IsDiplomatEnroute(action.GetRecipient().GetIndex())) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "ENROUTE");
        text.AddStringParameter("DATE",
                                actor->GetRelation(action.GetRecipient()).GetLastSendDiplomatDate().GetLocalizedText());
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    return HasDiplomat(*actor) ? std::string() : FormattedText("NODIPLOMATS");
}

std::string TextWithRecipient(const CDiplomaticAction& action, const std::string& key) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    const CCountry* recipient = FindRealCountry(action.GetRecipient());
    // A recipient without a country still gets a name, taken from its tag.
    text.AddStringParameter("COUNTRY", recipient ? recipient->GetName() : action.GetRecipient().GetName());
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

std::string FormattedText(const std::string& key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key).Format(CSettings::GetInstance().GetTextParameters());
}
