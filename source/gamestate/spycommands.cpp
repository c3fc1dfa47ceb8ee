// The spy order.
#include "gamestate/spycommands.h"

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/spies.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"
#include "sound/sound.h"

namespace {

constexpr int32_t ExpenseSpies = 9;
// What a discovered spy costs in the victim's relation with the sender.
constexpr int32_t DiscoveredRelationRaw = -25'000;

CCountry* CountryOf(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || tag.GetIndex() == 0) return nullptr;
    return state->GetCountry(tag);
}

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

void PlayOnce(const char* name) {
    CSound* sound = GetSound();
    const int id = FindSoundId(name, false);
    if (sound && !sound->IsPlaying(id)) sound->Play(id);
}

// The province of a map id; none outside the map's provinces.
CProvince* FindProvince(int32_t provinceId) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || provinceId < 1 || provinceId >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(provinceId);
}

}  // namespace

CSpyCommand::CSpyCommand(const CSpyAction* action, const CCountryTag& country, const CProvince* target)
    : CGameCommand(KEYWORD_SEND_SPY), m_action(action), m_country(country), m_target(const_cast<CProvince*>(target)) {}

void CSpyCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_TARGET, m_target ? m_target->GetId() : 0);
    if (m_action) writer.WriteKeywordValue(KEYWORD_ACTION, m_action->GetKeywordId());
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
}

void CSpyCommand::HandleToken(CReader& reader, int32_t kind) {
    std::string text;
    int32_t id = 0;
    switch (kind) {
    case KEYWORD_TARGET:
        if (reader.ReadInt(id)) m_target = FindProvince(id);
        break;
    case KEYWORD_ACTION:
        if (reader.ReadString(text)) m_action = CSpyActionDatabase::GetInstance().FindSpyAction(text);
        break;
    case KEYWORD_COUNTRY:
        if (reader.ReadString(text)) m_country = CCountryDatabase::GetInstance().FindTag(text);
        break;
    default:
        CCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CSpyCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSpyCommand::IsValid() const {
    const CCountry* sender = CountryOf(m_country);
    return sender && m_action && m_target && sender->CanSendSpy(*m_action, *m_target);
}

void CSpyCommand::Execute() {
    CCountry* sender = CountryOf(m_country);
    if (!sender || !m_action || !m_target) return;
    CProvince& target = *m_target;
    const CCountryTag ownerTag = target.GetOwner();
    CCountry* owner = CountryOf(ownerTag);

    CEventScope scope(ownerTag);
    scope.SetProvince(&target);

    // Three draws on every machine, whatever the outcome: the first is not used. A chance of 1 % never
    // comes true and one of 99 % in 98 draws of 100.
    SyncedRandom(RandomCaller);
    const bool discovered = SyncedRandom(RandomCaller) % 100 + 1 < m_action->GetDiscoveryChance(m_country, target);
    const bool success = SyncedRandom(RandomCaller) % 100 + 1 < m_action->GetSuccessChance(m_country, target);

    CTextParameterList parameters;
    parameters.push_back({"MESSENGER", Text("MESSAGE_HEAD_MARS")});
    parameters.push_back({"TRUTH", Text(discovered ? "SPY_DISCOVERED" : "SPY_SECRET")});
    parameters.push_back({"STATUS", Text(success ? "SPY_ACCOMPLISHED" : "SPY_FAILED")});

    if (discovered) {
        sender->ChangePrestige(m_action->GetPrestige());
        sender->ChangeBadboy(CFixedPoint(m_action->GetBadboy()));
        if (owner) owner->ChangeRelationValue(m_country, CFixedPoint::FromRaw(DiscoveredRelationRaw));
    }
    if (success) m_action->GetEffect().Execute(scope);

    CMessageHandler& messages = CMessageHandler::GetInstance();
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (player.GetIndex() != 0 && ownerTag == player) {
        // The victim hears only a spy that was caught.
        if (discovered) PlayOnce(success ? "spiesuccess" : "spiefailure");
        parameters.push_back({"COUNTRY", discovered ? m_country.GetName() : Text("SPY_UNKNOWN")});
        parameters.push_back({"DESCR", m_action->GetName()});
        parameters.push_back({"PROV", target.GetName()});
        const CCountryTag first = discovered ? m_country : CCountryDatabase::GetInstance().FindTag("REB");
        messages.AddMessage(
            CMessage(messages.GetMessageType("SPY_FOUND"), std::move(parameters), first, target.GetId(), ownerTag));
    } else if (player.GetIndex() != 0 && m_country == player) {
        PlayOnce(success ? "spiesuccess" : "spiefailure");
        parameters.push_back({"COUNTRY", target.GetName()});
        parameters.push_back({"MESSENGER", Text("MESSAGE_HEAD_CHAN")});
        parameters.push_back({"DESCR", m_action->GetName()});
        parameters.push_back({"PROV", target.GetName()});
        messages.AddMessage(
            CMessage(messages.GetMessageType("SPY_DONE"), std::move(parameters), m_country, target.GetId(), ownerTag));
    }

    sender->UsePoolUnit(POOL_SPIES);
    sender->AddExpense(ExpenseSpies, CFixedPoint(m_action->GetCost(m_country)));
}
