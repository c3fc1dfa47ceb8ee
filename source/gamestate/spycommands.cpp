// The spy order.
#include "gamestate/spycommands.h"

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/papacy.h"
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

// Carries two orders, a cardinal's bribe and a spy mission, from saved or transmitted keys to
// their effect on the game state. Each command is filled by its constructor or key by key through
// HandleToken, tested by IsValid, and applied by Execute, which looks the countries up again from
// their tags. Execute first takes its synchronised draws, and later builds a message that depends
// on which country the local player holds. That message part changes no country, cardinal or
// province, so machines with different local players stay in step.
constexpr int32_t ExpenseSpies = 9;
// Like ExpenseSpies, the category under which AddExpense books the cost.
constexpr int32_t ExpenseBribes = 21;
// Indices passed to CDefines::GetDiplomacy for the briber's prestige change: 1 after a failed
// bribe, 2 after a successful one.
enum : int32_t { DefineBribeFailedPrestige = 1, DefineBribePrestige = 2 };
// What a discovered spy costs in the victim's relation with the sender.
constexpr int32_t DiscoveredRelationRaw = -25'000;

// Yields null when no game state exists or the tag has index 0, so callers test the result before
// using it.
CCountry* CountryOf(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || tag.GetIndex() == 0) return nullptr;
    return state->GetCountry(tag);
}

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// A sound that is already playing is left to run on instead of being started again, and without a
// sound system nothing happens.
void PlayOnce(const char* name) {
    CSound* sound = GetSound();
    const int id = FindSoundId(name, false);
    if (sound && !sound->IsPlaying(id)) sound->Play(id);
}


}  // namespace

// --- bribe_cardinal ---

CBribeCardinalCommand::CBribeCardinalCommand(const CCountryTag& briber, const CCardinal* cardinal)
    : CGameCommand(KEYWORD_BRIBE_CARDINAL), m_country(briber), m_cardinal(cardinal ? cardinal->GetName() : std::string()) {
    // Without a cardinal the reference keeps an empty name and gets no object id, which is the
    // state the default constructor leaves for HandleToken to fill.
    if (cardinal) m_cardinal.SetObjectId(cardinal->GetObjectId());
}

// The cardinal goes out by object id alone; its name is not written. Each key written here needs
// its branch in HandleToken.
void CBribeCardinalCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
    writer.WriteObjectIdField(KEYWORD_CARDINAL, m_cardinal.GetObjectId());
}

// A country string that cannot be read leaves m_country as it was. Keys not handled here go to the
// base class, which reads the ones it wrote itself.
void CBribeCardinalCommand::HandleToken(CReader& reader, int32_t kind) {
    std::string code;
    if (kind == KEYWORD_COUNTRY) {
        if (reader.ReadString(code)) m_country = CCountryDatabase::GetInstance().FindTag(code);
    } else if (kind == KEYWORD_CARDINAL) {
        m_cardinal.Read(reader);
    } else {
        CCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CBribeCardinalCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// Resolved anew on each call, since the command keeps a reference and no pointer. Both callers
// test the result for null.
CCardinal* CBribeCardinalCommand::FindCardinal() const {
    return m_cardinal.Find();
}

bool CBribeCardinalCommand::IsValid() const {
    const CCardinal* cardinal = FindCardinal();
    return CountryOf(m_country) && cardinal && cardinal->CanBribe(m_country);
}

// Repeats the null checks of IsValid but not CanBribe, so that rule has to be tested before the
// command runs.
void CBribeCardinalCommand::Execute() {
    CCardinal* cardinal = FindCardinal();
    CCountry* briber = CountryOf(m_country);
    if (!cardinal || !briber) return;
    // The remainder runs from 0 to 99: a chance of 30 succeeds on 0 to 29, thirty draws in a
    // hundred, a chance of 0 fails on each of them and 100 succeeds on each.
    const bool success = SyncedRandom(RandomCaller) % 100 < cardinal->GetBribeChance(m_country);
    // Controller and cost are taken while the cardinal still has its old controller. SetController
    // below would otherwise make the message name the briber as the one who lost the cardinal.
    const CCountryTag controller = cardinal->GetController();
    const CFixedPoint cost = cardinal->GetBribeCost(m_country);

    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    const CCountry* local = CountryOf(player);
    CTextParameterList parameters;
    if (local) parameters = local->GetMessageValues();
    parameters.push_back({"ACTOR", m_country.GetName()});
    parameters.push_back({"CARDINAL", cardinal->GetCardinalName()});
    parameters.push_back({"MESSENGER", Text("MESSAGE_HEAD_BISH")});
    // The victim reads of the briber, the briber and the witnesses of the controller.
    const char* type = nullptr;
    std::string other = controller.GetName();
    // The index test keeps a null player tag from matching the null tag of a cardinal that nobody
    // controls.
    const bool victim = player.GetIndex() != 0 && player.GetIndex() == controller.GetIndex();
    const bool own = player.GetIndex() != 0 && player == m_country;
    if (victim) other = m_country.GetName();
    if (success && victim) type = "CARDINALBRIBE";
    else if (success && own) type = "WECARDINALBRIBE";
    else if (success && local) {
        // A third country hears of a successful bribe if it has discovered the briber's capital. A
        // failed one leaves type null for it, so no message is added.
        const CProvince* capital = briber->GetCapitalProvince();
        if (capital && capital->IsDiscoveredBy(player)) type = "OHTERCARDINALBRIBE";
    } else if (!success && victim) type = "FCARDINABRIBE";
    else if (!success && own) type = "WEFCARDINABRIBE";
    if (type) {
        parameters.push_back({"OTHER", other});
        parameters.push_back({"BRIBER", other});
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), m_country, 0, controller));
    }

    briber->AddExpense(ExpenseBribes, cost);
    const CDefines& defines = CDefines::GetInstance();
    if (success) {
        cardinal->SetController(m_country);
        briber->ChangePrestige(defines.GetDiplomacy(DefineBribePrestige));
        // Runs after SetController, so that it works from the cardinal's new controller.
        state.GetPapacy().UpdateCuriaController();
    } else {
        briber->ChangePrestige(defines.GetDiplomacy(DefineBribeFailedPrestige));
    }
}

// --- send_spy ---

CSpyCommand::CSpyCommand(const CSpyAction* action, const CCountryTag& country, const CProvince* target)
    : CGameCommand(KEYWORD_SEND_SPY), m_action(action), m_country(country), m_target(const_cast<CProvince*>(target)) {}

void CSpyCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    // A missing target is written as 0, whereas a missing action leaves out its key, so a freshly
    // built command that reads this back keeps its null action.
    writer.WriteInt(KEYWORD_TARGET, m_target ? m_target->GetId() : 0);
    if (m_action) writer.WriteKeywordValue(KEYWORD_ACTION, m_action->GetKeywordId());
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
}

void CSpyCommand::HandleToken(CReader& reader, int32_t kind) {
    std::string text;
    int32_t id = 0;
    switch (kind) {
    case KEYWORD_TARGET:
        if (reader.ReadInt(id)) m_target = FindMapProvince(id);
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

// The null tests stand before CanSendSpy because its arguments dereference both pointers.
bool CSpyCommand::IsValid() const {
    const CCountry* sender = CountryOf(m_country);
    return sender && m_action && m_target && sender->CanSendSpy(*m_action, *m_target);
}

void CSpyCommand::Execute() {
    CCountry* sender = CountryOf(m_country);
    if (!sender || !m_action || !m_target) return;
    CProvince& target = *m_target;
    // Copied before the action's effect runs, so the relation penalty and the message concern the
    // owner at the time of the order even if the effect changes the province.
    const CCountryTag ownerTag = target.GetOwner();
    // May be null, for instance for a province without an owner; the relation penalty is then
    // skipped.
    CCountry* owner = CountryOf(ownerTag);

    CEventScope scope(ownerTag, target.GetId());

    // Three draws on every machine, whatever the outcome: the first is not used. A chance of 1 % never
    // comes true and one of 99 % in 98 draws of 100.
    SyncedRandom(RandomCaller);
    // Discovery and success are drawn separately, so a spy can succeed and still be caught. With a
    // chance of 50, a remainder of 48 gives 49 and passes, while 49 gives 50 and does not.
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
    // Success alone decides this; a discovered spy still carries out the action, after its sender
    // has taken the penalties.
    if (success) m_action->GetEffect().Execute(scope);

    CMessageHandler& messages = CMessageHandler::GetInstance();
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (player.GetIndex() != 0 && ownerTag == player) {
        // The victim hears only a spy that was caught.
        if (discovered) PlayOnce(success ? "spiesuccess" : "spiefailure");
        // The owner gets the message even when the spy stays hidden, but then with SPY_UNKNOWN in
        // place of the sender's name.
        parameters.push_back({"COUNTRY", discovered ? m_country.GetName() : Text("SPY_UNKNOWN")});
        parameters.push_back({"DESCR", m_action->GetName()});
        parameters.push_back({"PROV", target.GetName()});
        // The message also carries a country tag, so a hidden spy is filed under REB; passing
        // m_country here would give the sender away.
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

    // The spy is used up and paid for whatever the draws gave. Unlike the bribe's cost, this one
    // is read after the penalties and the effect have been applied.
    sender->UsePoolUnit(POOL_SPIES);
    sender->AddExpense(ExpenseSpies, CFixedPoint(m_action->GetCost(m_country)));
}
