// Spy actions, their numbers and texts, and their database.
#include "definitions/spies.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"
#include "text/textdatabase.h"

namespace {

// Reads spy actions from their definition file and works out what an action costs an actor and how
// likely it is to succeed or be discovered. The figures combine an action's own numbers with
// modifiers of the actor, the target province and its controller, computed in thousandths and
// turned into whole units at the end. Trigger checks and descriptions run in a scope made of the
// actor and the target province. The tooltip calls the same cost and chance methods as other
// callers, so its numbers agree with theirs. The database must be loaded before actions can be
// looked up.
const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// The raw value is in thousandths: 0.150 comes back as 150. A missing country counts as having no
// modifier, so callers need no null check of their own.
int64_t ModifierValue(const CCountry* country, int32_t type) {
    return country ? country->GetModifier().GetValue(type).GetRaw() : 0;
}

// A chance in thousandths (1000 is certain) as whole per cent: × 100, clamped to 1 .. 99.
int32_t WholePercent(int64_t chance) {
    // The clamp comes before the division, which drops the fraction: a chance of 555 becomes 55500
    // and then 55, while 1000 becomes 100000, is held at 99000 and gives 99.
    return static_cast<int32_t>(std::clamp<int64_t>(chance * 100, 1000, 99000) / 1000);
}

// A localised line with one number as plain text (never as a text key of its own).
std::string NumberLine(const char* key, const char* parameter, const std::string& number) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter(parameter, number);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

}  // namespace

// The keyword is made from m_name, not from the parameter, which has been moved from by then. This
// relies on m_name being declared before m_keywordId in the class.
CSpyAction::CSpyAction(std::string name) : m_name(std::move(name)), m_keywordId(GetOrAddKeyword(m_name)) {}

void CSpyAction::ReadLeadingInt(CReader& reader, int32_t& target) {
    // On a block the target keeps its former value, and the whole block is skipped so that its
    // inner keys are not taken for keys of the action.
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    target = reader.GetValue().ToInt();
}

void CSpyAction::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_EFFECT:
            reader.ReadBlock(m_effect);
            return;
        case KEYWORD_TRIGGER:
            reader.ReadBlock(m_trigger);
            return;
        case KEYWORD_AI_WILL_DO:
            reader.ReadBlock(m_aiWillDo);
            return;
        case KEYWORD_PRESTIGE: {
            // Starts from the present prestige and stores the result only when the read succeeds,
            // so a malformed value leaves it unchanged.
            int32_t raw = m_prestige.GetRaw();
            if (reader.ReadFixedPoint(raw)) m_prestige = CFixedPoint::FromRaw(raw);
            return;
        }
        case KEYWORD_DIFFICULTY:
            ReadLeadingInt(reader, m_difficulty);
            return;
        case KEYWORD_COST:
            ReadLeadingInt(reader, m_cost);
            return;
        case KEYWORD_BADBOY:
            ReadLeadingInt(reader, m_badboy);
            return;
        case KEYWORD_PORT:
            m_port = ReadYesValue(reader);
            return;
        case KEYWORD_CAPITAL:
            m_capital = ReadYesValue(reader);
            return;
        default:
            // Unknown keys pass silently, a block value with all it holds.
            reader.SkipValue();
    }
}

std::string CSpyAction::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

int32_t CSpyAction::GetCost(const CCountryTag& actor) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Without a current game state the setting cannot be asked, and the normal cost applies.
    if (state && state->GetGamePlaySettings().GetSetting(12) != 0) return 0;
    // The modifier is in thousandths, and the division drops the fraction: a base cost of 25 with
    // a modifier of 0.150 gives 25 × 1150 / 1000 = 28.
    const int64_t cost = int64_t{m_cost} * (1000 + ModifierValue(CountryOf(actor), MODIFIER_SPIES_COST)) / 1000;
    // Never below nothing: a spy-cost modifier under -100 % (or a negative cost in the file) would pay
    // the sender for the spy.
    return static_cast<int32_t>(std::clamp<int64_t>(cost, 0, INT32_MAX));
}

int32_t CSpyAction::GetSuccessChance(const CCountryTag&, const CProvince& target) const {
    // The two hard conditions return 0 before the clamp, which would otherwise raise the result to
    // at least 1. The capital is tested against the owner, while the defence below comes from the
    // controller; the two differ in an occupied province.
    if (m_capital) {
        const CCountry* owner = CountryOf(target.GetOwner());
        if (!owner || owner->GetCapitalId() != target.GetId()) return 0;
    }
    if (m_port && !target.HasPort()) return 0;
    // Computed in 64 bits: a difficulty from the file cannot wrap the chance around.
    const int64_t chance = 1000 - int64_t{m_difficulty} * 100 -
                           ModifierValue(CountryOf(target.GetController()), MODIFIER_GLOBAL_SPY_DEFENCE) -
                           target.GetModifier().GetValue(MODIFIER_LOCAL_SPY_DEFENCE).GetRaw();
    return WholePercent(chance);
}

int32_t CSpyAction::GetDiscoveryChance(const CCountryTag& actor, const CProvince& target) const {
    // Both sides use the same modifier, so equal efficiencies cancel out to 50. A controller with
    // 0.200 against an actor with 0.050 gives 500 + 200 - 50 = 650, so 65.
    const int64_t chance = 500 + ModifierValue(CountryOf(target.GetController()), MODIFIER_SPY_EFFICIENCY) -
                           ModifierValue(CountryOf(actor), MODIFIER_SPY_EFFICIENCY);
    return WholePercent(chance);
}

bool CSpyAction::CheckTrigger(const CCountryTag& actor, const CProvince& target) const {
    CEventScope scope(actor, target.GetId());
    return m_trigger.Evaluate(scope);
}

bool CSpyAction::CheckAIWillDo(const CCountryTag& actor, const CProvince& target) const {
    CEventScope scope(actor, target.GetId());
    return m_aiWillDo.Evaluate(scope);
}

std::string CSpyAction::GetDescription(const CCountryTag& actor, const CProvince& target) const {
    CEventScope scope(actor, target.GetId());
    // The trigger text is built for this actor and target, so it can differ from call to call,
    // while the "_desc" text depends only on the action.
    return m_trigger.DescribeChildren(scope, false, 0) + LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_desc");
}

std::string CSpyAction::GetTooltip(const CCountryTag& actor, const CProvince& target) const {
    char cost[32];
    std::snprintf(cost, sizeof(cost), "%.0f", static_cast<double>(GetCost(actor)));
    return GetDescription(actor, target) + "\n\n" + NumberLine("SPYCOST", "COST", cost) + "\n" +
           NumberLine("SPYSUCCESS", "CHANCE", std::to_string(GetSuccessChance(actor, target))) + "\n" +
           NumberLine("SPYDISCOVER", "CHANCE", std::to_string(GetDiscoveryChance(actor, target)));
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CSpyActionDatabase> g_spyActionDatabase;
}  // namespace

CSpyActionDatabase& CSpyActionDatabase::GetInstance() {
    // Uses new because the constructor is private and std::make_unique could not reach it.
    if (!g_spyActionDatabase) g_spyActionDatabase.reset(new CSpyActionDatabase);
    return *g_spyActionDatabase;
}

void CSpyActionDatabase::Release() {
    g_spyActionDatabase.reset();
}

void CSpyActionDatabase::Load(CReader& reader) {
    // Clearing first makes a second load start again at index 0. Pointers and references to
    // earlier actions must not be kept across it.
    m_table.Clear();
    // The action enters the table before its block is read; the returned reference is the object
    // that receives the keys.
    ReadDefinitionEntries(reader, [this](std::string name) -> CPersistent& {
        return m_table.Add(std::make_unique<CSpyAction>(std::move(name)));
    });
    for (int32_t i = 0; i < m_table.GetCount(); ++i) {
        const CSpyAction& action = m_table.Get(i);
        LOG(LOG_SETUP) << "SpyAction #" << i << " tag = " << action.GetTag() << " name = " << action.GetName()
                       << std::endl;
    }
}
