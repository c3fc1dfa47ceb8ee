// The country change classes: their values, name lookups, written forms and Apply.
#include "history/countrychanges.h"

#include <string>

#include "country/country.h"
#include "definitions/empire.h"
#include "definitions/flags.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "log/logstream.h"
#include "military/leader.h"
#include "persist/keywordids.h"
#include "persist/token.h"
#include "persist/writer.h"

// Holds the values of a country's history changes, writes each under its keyword, and applies or
// undoes them on the country, the empire or the game state. Changes whose value is a definition,
// such as religion or government, inherit most of their work from TDefinitionChange. Capital,
// policy, technology, idea and title changes fill their saved value only in a forward Apply, so a
// backward one belongs after it. Accepted cultures, leaders, electors and flags save nothing and
// are undone by the opposite call. A monarch change follows a different path once the game has
// started.
void CCountryChange::ReportUnknownName(const char* what, const CToken& value) const {
    LOG(LOG_ERROR) << "Unknown " << what << ' ' << value.GetText() << " in " << GetCountry().GetName() << std::endl;
}

// The add change passes its direction unchanged and the remove change passes it negated, so this
// one function serves both classes in both directions.
void CCountryCultureChange::Accept(bool accept) const {
    if (accept) GetCountry().AddAcceptedCulture(GetCulture());
    else GetCountry().RemoveAcceptedCulture(GetCulture());
}

CCountryPrimaryCultureChange::CCountryPrimaryCultureChange(CCountry& country)
    : CCountryCultureChange(country, KEYWORD_PRIMARY_CULTURE, "primary culture") {}

CCountryAddCultureChange::CCountryAddCultureChange(CCountry& country)
    : CCountryCultureChange(country, KEYWORD_ADD_ACCEPTED_CULTURE, "add-culture") {}

CCountryRemCultureChange::CCountryRemCultureChange(CCountry& country)
    : CCountryCultureChange(country, KEYWORD_REMOVE_ACCEPTED_CULTURE, "rem-culture") {}

// Only the key and the word for the log are given here; writing and applying are inherited, as
// they are for the government change.
CCountryReligionChange::CCountryReligionChange(CCountry& country)
    : TDefinitionChange(country, KEYWORD_RELIGION, "religion") {}

CCountryCapitalChange::CCountryCapitalChange(CCountry& country) : CCountryChange(country, KEYWORD_CAPITAL) {}

void CCountryCapitalChange::SetValue(const CToken& value) {
    SetChangeValue(value.ToInt());
}

void CCountryCapitalChange::Write(CWriter& writer) const {
    writer.WriteInt(GetType(), GetValue());
}

// The old capital must be read before it is overwritten. With capital 112 and value 236, forward
// saves 112 and sets 236, and backward sets 112 again. A second forward call in a row would save
// 236 and lose the original.
void CCountryCapitalChange::Apply(bool forward) {
    if (forward) {
        m_saved = GetCountry().GetCapitalId();
        GetCountry().SetCapitalId(GetValue());
    } else {
        GetCountry().SetCapitalId(m_saved);
    }
}

CGovernmentChange::CGovernmentChange(CCountry& country)
    : TDefinitionChange(country, KEYWORD_GOVERNMENT, "government") {}

CTechGroupChange::CTechGroupChange(CCountry& country)
    : TDefinitionChange(country, KEYWORD_TECHNOLOGY_GROUP, "tech-group", &CNullTechnologyGroup::GetInstance()) {}

CMonarchChange::CMonarchChange(CCountry& country) : CCountryChange(country, KEYWORD_MONARCH) {}

// Defined here because the header only declares CMonarch, and a unique_ptr needs the complete type
// to destroy what it holds. The leader change does the same for CLeader.
CMonarchChange::~CMonarchChange() = default;

void CMonarchChange::SetMonarch(std::unique_ptr<CMonarch> monarch) {
    NoteRulerEdit();
    // The assignment destroys the monarch held before, so nothing may still refer to it, as the
    // country does after a forward Apply.
    m_monarch = std::move(monarch);
}

// Returns a reference in every case, which lets Write and Apply use the result without a null
// check.
CMonarch& CMonarchChange::GetMonarch() const {
    return m_monarch ? *m_monarch : CNullMonarch::GetInstance();
}

void CMonarchChange::Write(CWriter& writer) const {
    // m_monarch is dereferenced only behind this test, which relies on the null monarch not being
    // valid.
    if (GetMonarch().IsValid()) writer.WriteObject(GetType(), *m_monarch);
}

void CMonarchChange::Apply(bool forward) {
    CCountry& country = GetCountry();
    CMonarch& monarch = GetMonarch();
    // There may be no game state at all; history is then applied by the direct path below, as it
    // is before the game starts.
    const CCurrentGameState* state = PeekCurrentGameState();
    if (state && state->IsGameStarted()) {
        // A succession as during play, in either direction.
        country.ChangeMonarch(monarch);
        if (CLeader* leader = monarch.GetLeader()) country.AddLeader(*leader, GetDate());
        return;
    }
    if (forward) {
        // The outgoing ruler is remembered before SetMonarch replaces him. If A rules and this
        // change crowns B, forward puts A among the previous monarchs and makes B ruler; backward
        // takes A off that list and restores him.
        m_saved = &country.GetMonarch();
        if (m_saved->IsValid()) country.AddPreviousMonarch(m_saved);
        country.SetMonarch(monarch);
        if (CLeader* leader = monarch.GetLeader()) country.AddLeader(*leader, GetDate());
        if (const CLeader* leader = m_saved->GetLeader()) country.RemoveLeader(*leader);
        return;
    }
    CMonarch& saved = m_saved ? *m_saved : CNullMonarch::GetInstance();
    // The same validity test as in the forward branch, so an entry is removed only if one was
    // added. Without it, undoing the first crowning would take away an unrelated previous monarch.
    if (saved.IsValid()) country.RemoveLastPreviousMonarch();
    country.SetMonarch(saved);
    if (const CLeader* leader = monarch.GetLeader()) country.RemoveLeader(*leader);
    // The restored ruler's leader returns with his own activation date, because he entered service
    // before this change's date.
    if (CLeader* leader = saved.GetLeader()) country.AddLeader(*leader, leader->GetActivationDate());
}

CUnionMonarchChange::CUnionMonarchChange(CCountry& country) : CCountryChange(country, KEYWORD_UNION) {}

void CUnionMonarchChange::SetValue(uint32_t idType, uint32_t idNumber) {
    NoteRulerEdit();
    m_idType = idType;
    m_idNumber = idNumber;
}

// Looked up by id at each call, so the monarch may be registered after the change was read. The
// dynamic_cast yields null when the id belongs to an object of another class.
CMonarch* CUnionMonarchChange::GetUnionMonarch() const {
    return dynamic_cast<CMonarch*>(CReferenceObject::FindById(m_idType, m_idNumber));
}

void CUnionMonarchChange::Write(CWriter& writer) const {
    // Only the number of the id is written, not its type.
    writer.WriteUnsigned(GetType(), m_idNumber);
}

CLeaderChange::CLeaderChange(CCountry& country) : CCountryChange(country, KEYWORD_LEADER) {}

CLeaderChange::~CLeaderChange() = default;

// At most one of the owned leader and the reference is set. Each setter clears the other, so
// GetLeader cannot return a leader left over from an earlier call.
void CLeaderChange::SetLeader(std::unique_ptr<CLeader> leader) {
    m_leader = std::move(leader);
    m_reference = nullptr;
}

void CLeaderChange::ReferToLeader(CLeader& leader) {
    m_leader.reset();
    m_reference = &leader;
}

void CLeaderChange::Write(CWriter& writer) const {
    if (const CLeader* leader = GetLeader()) writer.WriteObject(GetType(), *leader);
}

// A change without a leader does nothing. Forward enters him with the change's date, not with a
// date of his own.
void CLeaderChange::Apply(bool forward) {
    CLeader* leader = GetLeader();
    if (!leader) return;
    if (forward) GetCountry().AddLeader(*leader, GetDate());
    else GetCountry().RemoveLeader(*leader);
}

// The definition is kept by address and must outlive the change. All policy changes share the type
// KEYWORD_POLICY, while Write uses the keyword of the policy itself.
CPolicyChange::CPolicyChange(CCountry& country, const CPolicyDefinition& policy)
    : CCountryChange(country, KEYWORD_POLICY), m_policy(&policy) {}

void CPolicyChange::Write(CWriter& writer) const {
    writer.WriteInt(m_policy->GetKeywordId(), GetValue());
}

void CPolicyChange::Apply(bool forward) {
    CCountry& country = GetCountry();
    const int32_t index = m_policy->GetIndex();
    if (forward) {
        const CPolicy* slider = country.GetPolicy(index);
        // A slider the country does not have counts as position 0, and that is what a backward
        // Apply then sets.
        m_saved = slider ? slider->GetPosition() : 0;
        country.SetPolicy(index, GetValue(), false);
    } else {
        country.SetPolicy(index, m_saved, false);
    }
}

CTechnologyChange::CTechnologyChange(CCountry& country, const CTechnologyTable& table)
    : CCountryChange(country, KEYWORD_TECHNOLOGY), m_table(&table) {}

void CTechnologyChange::Write(CWriter& writer) const {
    writer.WriteInt(m_table->GetKeywordId(), GetValue());
}

// The entry is read before it is overwritten: with level 3 and a value of 5, forward saves 3 and
// sets 5, and backward returns to 3.
void CTechnologyChange::Apply(bool forward) {
    CTechnologyStatus& status = GetCountry().GetTechnologyStatus();
    if (forward) {
        m_saved = status.GetTableEntry(*m_table);
        status.SetLevel(*m_table, GetValue(), false);
    } else {
        status.SetLevel(*m_table, m_saved, false);
    }
}

CIdeaChange::CIdeaChange(CCountry& country, const CIdea& idea)
    : CCountryChange(country, KEYWORD_IDEA), m_idea(&idea) {
    // A new change adopts its idea until SetAdopt says otherwise.
    SetChangeValue(1);
}

void CIdeaChange::Write(CWriter& writer) const {
    writer.WriteKeywordValue(m_idea->GetKeywordId(), IsAdopting() ? KEYWORD_YES : KEYWORD_NO);
}

void CIdeaChange::Apply(bool forward) {
    CCountry& country = GetCountry();
    // Forward follows the value, backward follows what the country had before. If the idea was
    // already held when an adopting change was applied, m_saved is true and undoing leads to
    // AddIdea, so the idea is not lost.
    bool hold = IsAdopting();
    if (forward) m_saved = country.HasIdea(*m_idea);
    else hold = m_saved;
    if (hold) country.AddIdea(*m_idea);
    else country.RemoveIdea(*m_idea);
}

CElectorChange::CElectorChange(CCountry& country) : CCountryChange(country, KEYWORD_ELECTOR) {}

void CElectorChange::Write(CWriter& writer) const {
    writer.WriteKeywordValue(GetType(), GetValue() != 0 ? KEYWORD_YES : KEYWORD_NO);
}

void CElectorChange::Apply(bool forward) {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    CEmpire& empire = state->GetEmpire();
    // Value and direction together choose the call: value 1 forward and value 0 backward add the
    // elector, while value 1 backward and value 0 forward remove it.
    if ((GetValue() != 0) == forward) empire.AddElector(GetCountry().GetTag(), false);
    else empire.RemoveElector(GetCountry().GetTag(), false);
}

void CCountryTitleChange::Write(CWriter& writer) const {
    writer.WriteKeywordValue(GetType(), KEYWORD_YES);
}

void CCountryTitleChange::Apply(bool forward) {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    // The type alone separates the two titles: anything but KEYWORD_EMPEROR is handled as the
    // revolution target.
    const bool emperor = GetType() == KEYWORD_EMPEROR;
    if (forward) m_saved = emperor ? state->GetEmpire().GetEmperor() : state->GetRevolutionTarget();
    // If A holds the title and this change belongs to B, forward saves A and names B, and backward
    // names A again. The saved tag must be taken first, since the setter below replaces the
    // holder.
    const CCountryTag holder = forward ? GetCountry().GetTag() : m_saved;
    if (emperor) state->GetEmpire().SetEmperor(holder, false);
    else state->SetRevolutionTarget(holder, false);
}

CEmperorChange::CEmperorChange(CCountry& country) : CCountryTitleChange(country, KEYWORD_EMPEROR) {}

CRevolutionTargetChange::CRevolutionTargetChange(CCountry& country)
    : CCountryTitleChange(country, KEYWORD_REVOLUTION_TARGET) {}

void CCountryFlagChange::Write(CWriter& writer) const {
    writer.WriteString(GetType(), m_name);
}

// No earlier state is kept: the set change passes its direction as it is and the clear change
// negates it, so undoing is simply the opposite call on the same name.
void CCountryFlagChange::SetFlag(bool set) const {
    if (set) GetCountry().GetFlags().SetFlag(m_name);
    else GetCountry().GetFlags().ClearFlag(m_name);
}

CAddCountryFlagChange::CAddCountryFlagChange(CCountry& country)
    : CCountryFlagChange(country, KEYWORD_SET_COUNTRY_FLAG) {}

CRemoveCountryFlagChange::CRemoveCountryFlagChange(CCountry& country)
    : CCountryFlagChange(country, KEYWORD_CLR_COUNTRY_FLAG) {}
