// The policy commands: ideas, policy sliders and the form of government.
#include "gamestate/policycommands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/policy.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/listreading.h"
#include "map/revoltmanager.h"
#include "message/messagehandler.h"
#include "net/commandregistry.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// Carries out three country commands that change an idea slot, the policy sliders or the
// government. A command arrives through HandleToken, which turns names into pointers from the idea
// and government databases, and leaves through WriteContents in the same form. IsValid judges it
// against the country as it stands, and Execute looks the country up again by tag and returns
// without effect if the data does not fit. Slider and government changes share one waiting date,
// set by SetNextPolicyChange and tested by CChangePolicies. Idea and government changes also post
// a message.
constexpr int32_t IdeaReplacementStability = 3;
constexpr int32_t DaysPerYear = 365;

// The date from which the next policy change is allowed: today + the government's adm_efficiency in
// whole years.
void SetNextPolicyChange(CCountry& country, const CGovernment& government) {
    CZAMDate next = GetCurrentGameState().GetCurrentDate();
    // The division drops the fraction before days are counted: an efficiency of 2.500 is raw 2500,
    // gives 2 years and so 730 days, while one from 0 up to 0.999 leaves the date at today.
    next.AddDays(int64_t{government.GetAdmEfficiency().GetRaw() / 1000} * DaysPerYear);
    country.SetNextPolicyChange(next);
}

// The message of an idea or a government: "WE" for the local player's country, "OTHER" where the
// local player knows the acting country's capital, nothing elsewhere. Its owner is a copy of the
// command, which the message keeps alive (the command itself ends with its tick); a click does
// nothing more than close it.
void PostPolicyMessage(const CCommand& command, const CCountry& country, const char* weType, const char* otherType,
                       CTextParameter change) {
    const bool local = country.IsLocalPlayer();
    if (!local && !IsDiscoveredByLocalPlayer(country.GetCapitalProvince())) return;
    CTextParameterList parameters = country.GetMessageValues();
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
    parameters.push_back(std::move(change));
    parameters.push_back({"COUNTRY", country.GetTag().GetName()});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CMessage message(messages.GetMessageType(local ? weType : otherType), std::move(parameters), country.GetTag());
    // SetObject gets a bare pointer, so the shared_ptr captured by the lambda is what keeps the
    // copy alive while the message holds the handler. Dropping the capture, which the lambda's
    // body does not use, would leave that pointer dangling.
    const std::shared_ptr<const CCommand> owner(command.Clone(std::string()));
    message.SetObject(owner.get(), [owner](const CMessage&) { return true; });
    messages.AddMessage(std::move(message));
}

}  // namespace

// --- changeidea ---

int32_t CChangeIdea::RevoltStrength(CFixedPoint stability) {
    // Widened to 64 bits so that 3000 less a very low raw value cannot overflow. The division
    // truncates: 2.001 leaves 999 and gives 0, while 2.000 gives 1.
    const int64_t raw = stability.GetRaw();
    return raw < 3000 ? static_cast<int32_t>((3000 - raw) / 1000) : 0;
}

void CChangeIdea::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_VALUE, m_slot);
    if (m_idea) writer.WriteString(KEYWORD_IDEA, m_idea->GetTag());
}

void CChangeIdea::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_VALUE) {
        reader.ReadInt(m_slot);
    } else if (kind == KEYWORD_IDEA) {
        std::string name;
        // A name the database lacks sets the idea to null, whereas a string that cannot be read
        // leaves the earlier value.
        if (reader.ReadString(name)) m_idea = CIdeaDatabase::GetInstance().FindIdea(name);
    } else {
        CCountryCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CChangeIdea::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangeIdea::IsValid() const {
    const CCountry* country = FindRealCountry(GetCountryTag());
    if (!country || !m_idea || !m_idea->IsValid()) return false;
    // An idea held already would not move, yet a replacement would cost its stability.
    if (country->HasIdea(*m_idea)) return false;
    // The default slot of -1 fails here, so a command whose "value" did not arrive is refused.
    return m_slot >= 0 && static_cast<size_t>(m_slot) < country->GetIdeas().size();
}

void CChangeIdea::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    if (!country || !m_idea || m_slot < 0 || static_cast<size_t>(m_slot) >= country->GetIdeas().size()) return;
    const CIdea* held = country->GetIdeas()[static_cast<size_t>(m_slot)];
    // An empty slot is filled free of charge: no stability is lost and no revolts are rolled.
    if (held && held->IsValid()) {
        CFixedPoint before;
        // Read ahead of LowerStability because the revolts go by the old value: at 1.500 the
        // strength is 1, while a lowered -1.500 would give 4.
        country->GetStability(before);
        country->LowerStability(CFixedPoint(IdeaReplacementStability));
        CRevoltManager::GetInstance().RollProvinceRevolts(*country, RevoltStrength(before));
    }
    country->SetIdea(*m_idea, m_slot, true);
    country->RecalculateModifier();
    country->UpdateMaxManpower();
    PostPolicyMessage(*this, *country, "NEWIDEAWE", "NEWIDEAOTHER", {"IDEA", m_idea->GetLocalizedName()});
}

// --- changepolicies ---

void CChangePolicies::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    if (!m_values.empty()) writer.WriteIntList(KEYWORD_DATA, m_values);
}

void CChangePolicies::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_DATA) {
        CCountryCommand::HandleToken(reader, kind);
        return;
    }
    ReadIntList(reader, [this](int32_t value) {
        // Surplus values are read and dropped. A second "data" block adds to the first instead of
        // replacing it.
        if (m_values.size() < MaxValues) m_values.push_back(value);
    });
}

std::unique_ptr<CCommand> CChangePolicies::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangePolicies::IsValid() const {
    const CCountry* country = FindRealCountry(GetCountryTag());
    // The sizes must match exactly, since values are paired with sliders by position and carry no
    // names.
    return country && country->IsPolicyChangeAllowed() && m_values.size() == country->GetPolicies().size();
}

void CChangePolicies::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    if (!country || m_values.size() != country->GetPolicies().size()) return;
    for (size_t i = 0; i < m_values.size(); ++i) {
        // A null slider is passed over but still uses up its value, so later values keep their
        // places.
        if (CPolicy* policy = country->GetPolicies()[i].get()) policy->SetValue(m_values[i]);
    }
    SetNextPolicyChange(*country, country->GetGovernment());
    // A computer-run country moves its sliders without this loss, but the next change date is set
    // for it all the same.
    if (!GetCurrentGameState().IsAIControlled(GetCountryTag())) country->LowerStability(CFixedPoint(1));
    country->RecalculateModifier();
    country->UpdateMaxManpower();
}

// --- changefog ---

void CChangeFoG::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    if (m_government) writer.WriteString(KEYWORD_GOVERNMENT, m_government->GetTag());
}

void CChangeFoG::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_GOVERNMENT) {
        CCountryCommand::HandleToken(reader, kind);
        return;
    }
    std::string name;
    if (reader.ReadString(name)) m_government = CGovernmentDatabase::GetInstance().FindGovernment(name);
}

std::unique_ptr<CCommand> CChangeFoG::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangeFoG::IsValid() const {
    return m_government && FindRealCountry(GetCountryTag());
}

void CChangeFoG::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    if (!country || !m_government) return;
    CCurrentGameState& state = GetCurrentGameState();
    const CGovernment& current = country->GetGovernment();
    // Judged while the country still has its old government. A change between two republican
    // governments, or from one back to a non-republican one, leaves marriages alone.
    if (!current.HasRepublicanName() && m_government->HasRepublicanName()) {
        for (CCountry* other : state.GetCountries()) {
            if (!other || other == country) continue;
            if (const CRoyalMarriage* marriage = other->GetRelation(GetCountryTag()).GetRoyalMarriage())
                state.GetDiplomacy().RemoveRelation(*marriage);
        }
    }
    // Worked out before SetGovernment, because the conversion value is asked of the government
    // being left. The product needs 64 bits: a large raw value times 2000 would not fit in 32.
    const int64_t doubled = int64_t{current.GetConversionValue(*m_government).GetRaw()} * 2000 / 1000;
    const bool computer = state.IsAIControlled(GetCountryTag());
    country->SetGovernment(*m_government, true);
    // Whole steps, at least one: a conversion value of 1.700 doubles to 3400 and costs 3
    // stability, and 0.400 doubles to 800 and costs 1. A computer-run country pays 1 whatever the
    // value.
    const int64_t loss = computer || doubled < 1000 ? 1000 : doubled / 1000 * 1000;
    // The cap keeps the narrowing cast from wrapping to a negative loss.
    country->LowerStability(CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(loss, INT32_MAX))));
    // A government change moves the same date the sliders wait for, so it holds them back for the
    // new government's term.
    SetNextPolicyChange(*country, *m_government);
    country->RecalculateModifier();
    country->UpdateMaxManpower();
    PostPolicyMessage(*this, *country, "NEWFOGWE", "NEWFOGOTHER", {"FOG", m_government->GetName()});
}

// Default-built prototypes hold a null idea, slot -1 and a null government, so IsValid refuses the
// idea and government commands until those fields are filled.
void RegisterPolicyCommandPrototypes() {
    RegisterCommandPrototype(std::make_unique<CChangeIdea>());
    RegisterCommandPrototype(std::make_unique<CChangePolicies>());
    RegisterCommandPrototype(std::make_unique<CChangeFoG>());
}
