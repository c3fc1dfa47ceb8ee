// The option command: its persistent form, its checks and its execution with the local player's message.
#include "event/eventoptioncommand.h"

#include "country/country.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventrecords.h"
#include "event/eventwindow.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The event of an id of events; none for an id of another type.
const CEvent* EventOf(const SObjectId& id) {
    // The bound keeps the cast below in range: an event id of -1 is held in SObjectId as
    // 4294967295 and finds no event here.
    if (id.type != EVENT_ID_TYPE || id.id > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    return FindEvent(static_cast<int32_t>(id.id));
}

}  // namespace

CSelectEventOptionCommand::CSelectEventOptionCommand() : CGameCommand(KEYWORD_SELECT_EVENT_OPTION) {}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int32_t option)
    : CGameCommand(KEYWORD_SELECT_EVENT_OPTION), m_event(&event), m_eventId(event.GetObjectId()), m_option(option),
      m_scope(scope) {
    m_scope.MakeRoot();
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CSelectEventOptionCommand& other)
    : CGameCommand(other), m_event(other.m_event), m_eventId(other.m_eventId), m_option(other.m_option),
      m_scope(other.m_scope) {
    m_scope.MakeRoot();
}

// The event goes out as its id, never as the pointer, so the reading side finds its own event in
// its registry. HandleToken must know the same three keys.
void CSelectEventOptionCommand::WriteContents(CWriter& writer) const {
    CGameCommand::WriteContents(writer);
    writer.WriteObjectIdField(KEYWORD_EVENT, m_eventId);
    writer.WriteInt(KEYWORD_OPTION, m_option);
    writer.WriteObject(KEYWORD_SCOPE, m_scope);
}

void CSelectEventOptionCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_EVENT:
            m_eventId = SObjectId{};
            reader.ReadObjectId(m_eventId);
            // The pointer may belong to the id held before; IsValid and Execute look the event up
            // again from m_eventId.
            m_event = nullptr;
            return;
        case KEYWORD_OPTION: reader.ReadInt(m_option); return;
        case KEYWORD_SCOPE:
            if (reader.ReadBlock(m_scope)) m_scope.MakeRoot();
            return;
        default: CGameCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CSelectEventOptionCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSelectEventOptionCommand::IsValid() const {
    m_event = EventOf(m_eventId);
    // An event with two options takes 0 and 1; an option of 2 is refused, as is an id that names
    // no event.
    if (!m_event || m_option < 0 || m_option >= m_event->GetOptionCount()) return false;
    const CCurrentGameState* game = PeekCurrentGameState();
    // The firing must still be open for this event and scope, so a command that comes after
    // another has answered it is invalid.
    return game && game->GetEventFirings().IsOpen(m_event->GetId(), m_scope);
}

// Worked out at each call: in a scope without a country it is the province's owner at that moment.
CCountryTag CSelectEventOptionCommand::GetActingCountry() const { return GetEventReceiver(m_scope); }

void CSelectEventOptionCommand::Execute() {
    // Looked up again, so that execution does not depend on IsValid having run on this object.
    m_event = EventOf(m_eventId);
    if (!m_event) return;
    const CEvent& event = *m_event;
    m_scope.MakeRoot();
    CCurrentGameState& game = GetCurrentGameState();
    // The first answer takes the firing: a second one for it is refused.
    if (!game.GetEventFirings().Consume(event.GetId(), m_scope)) return;
    // Posted before the effects run, so the message names the country and province as they stood
    // when the option was chosen. An effect that gives the province away would otherwise change
    // the name shown.
    PostMessage(event);
    // The message's texts were formatted with this same scope, so the reset comes after them and
    // directly before the effects.
    m_scope.ResetRandom();
    event.ExecuteOption(m_scope, m_option);
}

void CSelectEventOptionCommand::PostMessage(const CEvent& event) {
    const CCurrentGameState& game = GetCurrentGameState();
    CTextParameterList parameters;
    const CProvince* province = m_scope.GetProvinceId() != 0 ? m_scope.GetProvince() : nullptr;
    // COUNTRY is the scope's country, else the owner of its province, else the name of a province
    // without owner. With none of these the parameter is left out.
    if (m_scope.GetCountry().IsValid()) parameters.push_back({"COUNTRY", m_scope.GetCountry().GetName()});
    else if (province && province->GetOwner().IsValid()) parameters.push_back({"COUNTRY", province->GetOwner().GetName()});
    else if (province) parameters.push_back({"COUNTRY", province->GetName()});
    parameters.push_back({"EVENT", FormatEventText(m_scope, event.GetTitle())});
    // Execute does not check the option's range itself, and GetOption would index outside the
    // vector; an option out of range just gives no OPTION parameter.
    if (m_option >= 0 && m_option < event.GetOptionCount())
        parameters.push_back({"OPTION", FormatEventText(m_scope, event.GetOption(m_option).GetName())});
    const CCountryTag receiver = m_scope.GetCountryTag();
    const char* type = nullptr;
    if (m_scope.GetCountry().IsValid() && m_scope.GetCountry().GetIndex() == game.GetPlayerTag().GetIndex()) {
        type = "EVENTHAPPENUS";
    } else {
        // Without terra incognita every other receiver counts as known. With it, the player must
        // have discovered the receiver's capital, and a receiver without country or capital stays
        // unknown.
        bool known = !game.IsTerraIncognita();
        if (!known) {
            const CCountry* country = game.GetCountry(receiver);
            const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
            known = capital && capital->IsDiscoveredBy(game.GetPlayerTag());
        }
        // An event with a single option gets EVENTHAPPENOTHER; from two options on, the type is
        // EVENTHAPPENOTHEROPTION.
        if (known) type = event.GetOptionCount() > 1 ? "EVENTHAPPENOTHEROPTION" : "EVENTHAPPENOTHER";
    }
    // No type means the player does not know the receiver: no message is shown, but Execute still
    // goes on to run the effects.
    if (!type) return;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), receiver, 0, CCountryTag()));
}
