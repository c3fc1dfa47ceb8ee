// The country history: its head, its dated entries and the keyword factory.
#include "history/countryhistory.h"

#include <algorithm>
#include <memory>
#include <string>

#include "country/country.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "history/countrychanges.h"
#include "log/logstream.h"
#include "military/leader.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"

namespace {

bool IsYes(const CToken& value) {
    return value.IsKind(KEYWORD_YES) || std::string(value.GetText()) == "yes";
}

// A change whose value is a definition found by name.
template <class Change>
std::unique_ptr<CCountryChange> NamedChange(CCountry& country, const CToken& value) {
    auto change = std::make_unique<Change>(country);
    change->SetValue(value);
    return change;
}

// "monarch": the block read into a new monarch (a new id when it has none).
std::unique_ptr<CCountryChange> MonarchChange(CCountry& country, CReader& reader) {
    auto change = std::make_unique<CMonarchChange>(country);
    change->SetMonarch(ReadMonarch(reader));
    return change;
}

// "leader": the block read into a new leader (a new id when it has none); a leader without a death
// date is reported and used all the same.
std::unique_ptr<CCountryChange> LeaderChange(CCountry& country, CReader& reader) {
    auto leader = std::make_unique<CLeader>();
    reader.ReadBlock(*leader);
    if (leader->GetDeathDate() == NEVER_DATE)
        LOG(LOG_ERROR) << leader->GetLeaderName() << " (" << country.GetTag().GetCode() << ") lacks a death_date set."
                       << std::endl;
    if (!leader->IsRegistered()) leader->AssignNewId();
    auto change = std::make_unique<CLeaderChange>(country);
    change->SetLeader(std::move(leader));
    return change;
}

// A key that names no country change: a policy, an idea or a technology table; none for another key.
std::unique_ptr<CCountryChange> DefinitionChange(CCountry& country, const std::string& key, const CToken& value) {
    if (const CPolicyDefinition* policy = CPolicyDatabase::GetInstance().FindPolicy(key)) {
        auto change = std::make_unique<CPolicyChange>(country, *policy);
        change->SetValue(value.ToInt());
        return change;
    }
    if (const CIdea* idea = CIdeaDatabase::GetInstance().FindIdea(key)) {
        auto change = std::make_unique<CIdeaChange>(country, *idea);
        change->SetAdopt(IsYes(value));
        return change;
    }
    if (const CTechnologyTable* table = CTechnologyDatabase::GetInstance().FindTable(key)) {
        auto change = std::make_unique<CTechnologyChange>(country, *table);
        change->SetValue(value.ToInt());
        return change;
    }
    return nullptr;
}

// The change of a key whose value is a single token; none for a key that is no change.
std::unique_ptr<CCountryChange> MakeChange(CCountry& country, int32_t kind, const std::string& key,
                                           const CToken& value) {
    switch (kind) {
    case KEYWORD_PRIMARY_CULTURE: return NamedChange<CCountryPrimaryCultureChange>(country, value);
    case KEYWORD_ADD_ACCEPTED_CULTURE: return NamedChange<CCountryAddCultureChange>(country, value);
    case KEYWORD_REMOVE_ACCEPTED_CULTURE: return NamedChange<CCountryRemCultureChange>(country, value);
    case KEYWORD_RELIGION: return NamedChange<CCountryReligionChange>(country, value);
    case KEYWORD_GOVERNMENT: return NamedChange<CGovernmentChange>(country, value);
    case KEYWORD_TECHNOLOGY_GROUP: return NamedChange<CTechGroupChange>(country, value);
    case KEYWORD_CAPITAL: return NamedChange<CCountryCapitalChange>(country, value);
    case KEYWORD_UNION: {
        auto change = std::make_unique<CUnionMonarchChange>(country);
        // A negative number is no id, as a word is not: 0 (it would be written as a number that does
        // not read back).
        change->SetValue(CMonarch::IdType, static_cast<uint32_t>(std::max(value.ToInt(), 0)));
        return change;
    }
    case KEYWORD_ELECTOR: {
        auto change = std::make_unique<CElectorChange>(country);
        change->SetValue(IsYes(value));
        return change;
    }
    case KEYWORD_EMPEROR: return std::make_unique<CEmperorChange>(country);
    case KEYWORD_REVOLUTION_TARGET: return std::make_unique<CRevolutionTargetChange>(country);
    case KEYWORD_SET_COUNTRY_FLAG:
    case KEYWORD_CLR_COUNTRY_FLAG: {
        std::unique_ptr<CCountryFlagChange> change;
        if (kind == KEYWORD_SET_COUNTRY_FLAG) change = std::make_unique<CAddCountryFlagChange>(country);
        else change = std::make_unique<CRemoveCountryFlagChange>(country);
        change->SetValue(value.GetText());
        return change;
    }
    default: return DefinitionChange(country, key, value);
    }
}

}  // namespace

void CCountryHistoryEntry::HandleToken(CReader& reader, int32_t kind) {
    const std::string key = reader.GetKey().GetText();
    const bool block = reader.GetValue().IsKind(TOKEN_OPEN_BRACE);
    std::unique_ptr<CCountryChange> change;
    if (block && kind == KEYWORD_MONARCH) change = MonarchChange(GetCountry(), reader);
    else if (block && kind == KEYWORD_LEADER) change = LeaderChange(GetCountry(), reader);
    else if (!block && reader.GetEquals().IsKind(TOKEN_EQUALS))
        change = MakeChange(GetCountry(), kind, key, reader.GetValue());
    if (!change) {
        LOG(LOG_ERROR) << "Unknown History Command ==>'" << key << "'<==  for Country" << reader.GetFileName()
                       << std::endl;
        reader.SkipValue();
        return;
    }
    AddEntry(std::move(change));
}
