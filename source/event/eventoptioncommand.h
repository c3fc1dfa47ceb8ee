// The option command ("select_event_option", type 802): the option chosen for a fired event, by the
// computer player, by the player in the event window or by the window's deadline, carried to every
// machine with the event's id and the scope it fired in. Executing it tells the local player what
// happened ("EVENTHAPPENUS" for the own country; for another "EVENTHAPPENOTHEROPTION", or
// "EVENTHAPPENOTHER" for an event of one option, unless terra incognita hides that country's capital),
// before the option's effects run in the scope with its generator restarted from the scope's seed.
//
// It comes from any peer, so every machine checks it: the event must exist, the option lie within its
// options, and the event must await an answer in that scope (a firing record of the game, consumed by
// the first command that answers it). A command that fails any of these runs nothing and posts no
// message. The host relays a client's command only when the client plays the receiving country.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "event/eventscope.h"
#include "gamestate/gamecommand.h"
#include "id/id.h"

class CEvent;

class CSelectEventOptionCommand final : public CGameCommand {
public:
    // The prototype: no event, option 0, a new scope.
    CSelectEventOptionCommand();
    // The option of the event, answering it in a copy of the scope.
    CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int32_t option);
    CSelectEventOptionCommand(const CSelectEventOptionCommand& other);

    // The base keys, "event" (the id block), "option", "scope".
    void WriteContents(CWriter& writer) const override;
    // "event" (an id of another type names no event), "option", "scope"; other keys as the base reads
    // them.
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return KEYWORD_SELECT_EVENT_OPTION; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The event exists, the option is one of its options and the firing is open (see above).
    bool IsValid() const override;
    void Execute() override;
    // The country that receives the event: the scope's country, else the owner of its province.
    CCountryTag GetActingCountry() const override;

    const SObjectId& GetEventId() const { return m_eventId; }
    int32_t GetOption() const { return m_option; }
    const CEventScope& GetScope() const { return m_scope; }

private:
    // The message of the execution for the local player, when it may learn of the event.
    void PostMessage(const CEvent& event);

    mutable const CEvent* m_event = nullptr;
    SObjectId m_eventId;
    int32_t m_option = 0;
    CEventScope m_scope;
};
