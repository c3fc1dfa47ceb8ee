// The country's block: its writer in the saved order of keys, its reader of definition files and
// saved games, and the step after reading.
#include <algorithm>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "id/objectreference.h"
#include "log/logstream.h"
#include "mappresentation/graphicalculturetype.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The keys of the envoy pools and of the default sub-units, in their saved order.
constexpr int32_t PoolKeys[POOL_COUNT] = {KEYWORD_COLONISTS, KEYWORD_MERCHANTS, KEYWORD_MISSIONARIES, KEYWORD_SPIES,
                                          KEYWORD_DIPLOMATS};
constexpr int32_t SubUnitKeys[DEFAULT_SUB_UNIT_COUNT] = {KEYWORD_INFANTRY, KEYWORD_CAVALRY,    KEYWORD_ARTILLERY,
                                                         KEYWORD_BIG_SHIP, KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY,
                                                         KEYWORD_TRANSPORT};

int32_t IndexOfKey(const int32_t* keys, int32_t count, int32_t kind) {
    const int32_t* found = std::find(keys, keys + count, kind);
    return found == keys + count ? -1 : static_cast<int32_t>(found - keys);
}

std::vector<CFixedPoint> SliderValues(const std::vector<std::unique_ptr<CDistributionSetting>>& sliders) {
    std::vector<CFixedPoint> values;
    for (const auto& slider : sliders) values.push_back(slider->GetValue());
    return values;
}

void ReadFixed(CReader& reader, CFixedPoint& target) {
    int32_t raw = 0;
    if (reader.ReadFixedPoint(raw)) target.SetRaw(raw);
}

// The object of class T that a reference block names; null when none is registered under the id or
// the object registered there is of another class.
template <class T>
T* ReadReference(CReader& reader) {
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return nullptr;
    }
    CObjectReference<T> reference;
    reference.Read(reader);
    return reference.Resolve();
}

// The value's text, or none for a block (passed over).
bool ReadName(CReader& reader, std::string& name) {
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return false;
    }
    return reader.ReadString(name);
}

}  // namespace

void CCountry::WriteContents(CWriter& writer) const {
    if (!HasAI() && !m_tag.IsRebels() && !m_tag.IsNatives() && !m_tag.IsPirates())
        writer.WriteBool(KEYWORD_HUMAN, true);
    writer.WriteObject(KEYWORD_FLAGS, m_flags);
    writer.WriteInt(KEYWORD_CAPITAL, m_capitalId);
    WriteDefinitions(writer);
    WriteMoney(writer);
    WriteCourt(writer);
}

void CCountry::WriteDefinitions(CWriter& writer) const {
    if (GetPrimaryCulture().IsValid()) writer.WriteKeywordValue(KEYWORD_PRIMARY_CULTURE, m_primaryCulture->GetKeywordId());
    for (const CCulture* culture : m_acceptedCultures) writer.WriteKeywordValue(KEYWORD_ACCEPTED_CULTURE, culture->GetKeywordId());
    if (GetReligion().IsValid()) writer.WriteKeywordValue(KEYWORD_RELIGION, m_religion->GetKeywordId());
    if (GetTechnologyGroup().IsValid())
        writer.WriteKeywordValue(KEYWORD_TECHNOLOGY_GROUP, m_technologyGroup->GetKeywordId());
    writer.WriteObject(KEYWORD_TECHNOLOGY, *m_technologyStatus);
    if (m_luck) writer.WriteBool(KEYWORD_LUCK, true);
    if (m_convert) writer.WriteBool(KEYWORD_CONVERT, true);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (state && const_cast<CCurrentGameState*>(state)->GetEmpire().IsElector(m_tag.GetIndex()))
        writer.WriteBool(KEYWORD_ELECTOR, true);
    writer.WriteBool(KEYWORD_AUTO_SEND_MERCHANTS, m_autoSendMerchants);
}

void CCountry::WriteMoney(CWriter& writer) const {
    for (const auto& [key, value] : {std::pair{KEYWORD_PRESTIGE, m_prestige}, {KEYWORD_STABILITY, m_stability},
                                     {KEYWORD_STABILITY_INVESTMENT, m_stabilityInvestment},
                                     {KEYWORD_TREASURY, m_treasury}, {KEYWORD_CURRENT_INCOME, m_currentIncome},
                                     {KEYWORD_ESTIMATED_MONTHLY_INCOME, m_estimatedMonthlyIncome},
                                     {KEYWORD_INFLATION, m_inflation}})
        writer.WriteFixed(key, value.GetRaw());
    writer.WriteObject(KEYWORD_LAST_BANKRUPT, m_lastBankrupt);
    writer.WriteObject(KEYWORD_WARTAX, m_wartax);
    for (const auto& [key, value] : {std::pair{KEYWORD_WAR_EXHAUSTION, m_warExhaustion},
                                     {KEYWORD_LAND_MAINTENANCE, m_landMaintenance},
                                     {KEYWORD_NAVAL_MAINTENANCE, m_navalMaintenance},
                                     {KEYWORD_ARMY_TRADITION, m_armyTradition},
                                     {KEYWORD_NAVY_TRADITION, m_navyTradition}})
        writer.WriteFixed(key, value.GetRaw());
    WriteFixedList(writer, KEYWORD_DISTRIBUTION, SliderValues(m_distribution));
    WriteFixedList(writer, KEYWORD_TOLERANCE, m_tolerance);
    writer.WriteObject(KEYWORD_LEDGER, m_ledger);
    writer.WriteInt(KEYWORD_CANCELLED_LOANS, m_cancelledLoans);
    writer.WriteInt(KEYWORD_LOAN_SIZE, m_loanSize);
    for (const auto& loan : m_loans) writer.WriteObject(KEYWORD_LOAN, *loan);
    writer.WriteFixed(KEYWORD_BADBOY, m_badboy.GetRaw());
}

void CCountry::WriteCourt(CWriter& writer) const {
    for (const CIdea* idea : m_ideas)
        if (idea->IsValid()) writer.WriteBool(idea->GetKeywordId(), true);
    if (GetGovernment().IsValid()) writer.WriteKeywordValue(KEYWORD_GOVERNMENT, m_government->GetKeywordId());
    for (int32_t i = 0; i < POOL_COUNT; ++i) writer.WriteFixed(PoolKeys[i], m_pools[static_cast<size_t>(i)].GetRaw());
    writer.WriteObject(KEYWORD_LAST_POLICY_CHANGE, m_lastPolicyChange);
    for (const auto& policy : m_policies) writer.WriteInt(policy->GetDefinition().GetKeywordId(), policy->GetPosition());
    m_timedModifiers.Write(writer);
    writer.WriteFixed(KEYWORD_MANPOWER, m_manpower.GetRaw());
    for (int32_t i = 0; i < DEFAULT_SUB_UNIT_COUNT; ++i) {
        const CSubUnitDefinition* definition = m_defaultSubUnits[static_cast<size_t>(i)];
        if (definition != &CNullSubUnitDefinition::GetInstance()) writer.WriteString(SubUnitKeys[i], definition->GetTag());
    }
    // The status toward every country that owns land, under its tag, in the countries' order.
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        if (other && !other->GetOwnedProvinces().empty())
            writer.WriteNamedObject(other->GetTag().GetCode(), GetRelation(other->GetTag()));
    }
    // The history first: its rulers and leaders are registered before the references below name them.
    if (!m_history.GetEntries().empty()) writer.WriteObject(KEYWORD_HISTORY, m_history);
    for (const CLeader* leader : m_leaders) writer.WriteObjectIdField(KEYWORD_LEADER, leader->GetObjectId());
    // A ruler who leads is among the leaders (the read adds him): written so even when the block he
    // was read from had a bad item and never finished, so the save reads back to itself.
    const CLeader* rulerLeader = GetMonarch().GetLeader();
    if (rulerLeader && std::find(m_leaders.begin(), m_leaders.end(), rulerLeader) == m_leaders.end())
        writer.WriteObjectIdField(KEYWORD_LEADER, rulerLeader->GetObjectId());
    if (GetMonarch().IsValid()) writer.WriteObjectIdField(KEYWORD_MONARCH, GetMonarch().GetObjectId());
    for (const CMonarch* monarch : m_previousMonarchs)
        if (monarch->IsValid()) writer.WriteObjectIdField(KEYWORD_PREVIOUS_MONARCH, monarch->GetObjectId());
}

void CCountry::HandleToken(CReader& reader, int32_t kind) {
    if (HandleDefinitionToken(reader, kind) || HandleValueToken(reader, kind) || HandleListToken(reader, kind)) return;
    HandleNamedToken(reader);
}

bool CCountry::HandleDefinitionToken(CReader& reader, int32_t kind) {
    std::string name;
    switch (kind) {
    case KEYWORD_COLOR:
        if (reader.ReadBlock(m_color)) {
            m_colors[0] = m_color;
            m_hasColor = true;
        }
        return true;
    case KEYWORD_LEADER_NAMES:
        ReadWordList(reader, [this](std::string word) { m_leaderNames.push_back(std::move(word)); });
        return true;
    case KEYWORD_SHIP_NAMES:
        ReadWordList(reader, [this](std::string word) { m_shipNames.push_back(std::move(word)); });
        return true;
    case KEYWORD_MONARCH_NAMES: reader.ReadBlock(m_monarchNames); return true;
    case KEYWORD_GRAPHICAL_CULTURE:
        if (ReadName(reader, name))
            if (const CGraphicalCultureType* type = CGraphicalCultureTypeDatabase::GetInstance().FindByName(name))
                m_graphicalCulture = type;
        return true;
    case KEYWORD_HISTORICAL_IDEAS:
        ReadWordList(reader, [this, &reader](std::string word) {
            const CIdea* idea = CIdeaDatabase::GetInstance().FindIdea(word);
            if (idea && idea->IsValid()) m_historicalIdeas.push_back(idea);
            else LOG(LOG_ERROR) << "Unknown idea-type ==>'" << word << "'<== for historical ideas in country file "
                                << reader.GetFileName() << std::endl;
        });
        return true;
    case KEYWORD_HISTORICAL_UNITS:
        ReadWordList(reader, [this, &reader](std::string word) {
            if (const CSubUnitDefinition* unit = FindSubUnitDefinition(word)) m_historicalUnits.push_back(unit);
            else LOG(LOG_ERROR) << "Unknown unit-type ==>'" << word << "'<== for historical units in country file "
                                << reader.GetFileName() << std::endl;
        });
        return true;
    case KEYWORD_PRIMARY_CULTURE:
        if (ReadName(reader, name))
            if (const CCulture* culture = CCultureDatabase::GetInstance().FindCulture(name)) m_primaryCulture = culture;
        return true;
    case KEYWORD_ACCEPTED_CULTURE:
        if (ReadName(reader, name))
            if (const CCulture* culture = CCultureDatabase::GetInstance().FindCulture(name))
                m_acceptedCultures.push_back(culture);
        return true;
    case KEYWORD_RELIGION:
        if (ReadName(reader, name))
            if (const CReligion* religion = CReligionDatabase::GetInstance().FindReligion(name)) m_religion = religion;
        return true;
    case KEYWORD_TECHNOLOGY_GROUP:
        if (ReadName(reader, name))
            if (const CTechnologyGroup* group = CTechnologyDatabase::GetInstance().FindGroup(name))
                m_technologyGroup = group;
        return true;
    case KEYWORD_GOVERNMENT:
        if (ReadName(reader, name))
            if (const CGovernment* government = CGovernmentDatabase::GetInstance().FindGovernment(name))
                m_government = government;
        return true;
    default: break;
    }
    const int32_t category = IndexOfKey(SubUnitKeys, DEFAULT_SUB_UNIT_COUNT, kind);
    if (category < 0) return false;
    if (!ReadName(reader, name)) return true;
    const CSubUnitDefinition* definition = FindSubUnitDefinition(name);
    if (!definition) {
        LOG(LOG_ERROR) << "Unknown default unit-type ==>'" << name << "'<== in country file " << reader.GetFileName()
                       << std::endl;
        definition = &CNullSubUnitDefinition::GetInstance();
    }
    m_defaultSubUnits[static_cast<size_t>(category)] = definition;
    return true;
}

bool CCountry::HandleValueToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_MANPOWER: ReadFixed(reader, m_manpower); return true;
    case KEYWORD_TREASURY: ReadFixed(reader, m_treasury); return true;
    case KEYWORD_CURRENT_INCOME: ReadFixed(reader, m_currentIncome); return true;
    case KEYWORD_STABILITY: ReadFixed(reader, m_stability); return true;
    case KEYWORD_STABILITY_INVESTMENT: ReadFixed(reader, m_stabilityInvestment); return true;
    case KEYWORD_INFLATION: ReadFixed(reader, m_inflation); return true;
    case KEYWORD_LAND_MAINTENANCE: ReadFixed(reader, m_landMaintenance); return true;
    case KEYWORD_NAVAL_MAINTENANCE: ReadFixed(reader, m_navalMaintenance); return true;
    case KEYWORD_WAR_EXHAUSTION: ReadFixed(reader, m_warExhaustion); return true;
    case KEYWORD_ARMY_TRADITION: ReadFixed(reader, m_armyTradition); return true;
    case KEYWORD_NAVY_TRADITION: ReadFixed(reader, m_navyTradition); return true;
    case KEYWORD_BADBOY: ReadFixed(reader, m_badboy); return true;
    case KEYWORD_PRESTIGE: ReadFixed(reader, m_prestige); return true;
    case KEYWORD_ESTIMATED_MONTHLY_INCOME: ReadFixed(reader, m_estimatedMonthlyIncome); return true;
    case KEYWORD_CAPITAL: {
        int32_t capital = 0;
        if (!reader.ReadInt(capital)) return true;
        // A saved game is read once the map exists: an id outside its province table is refused.
        const CCurrentGameState* state = PeekCurrentGameState();
        const int32_t provinces = state ? state->GetProvinceCount() : 0;
        if (provinces > 0 && (capital < 0 || capital >= provinces)) {
            LOG(LOG_ERROR) << m_tag.GetCode() << ": capital " << capital << " is outside the province table in "
                           << reader.GetFileName() << "; no capital" << std::endl;
            capital = 0;
        }
        m_capitalId = capital;
        return true;
    }
    case KEYWORD_CANCELLED_LOANS: reader.ReadInt(m_cancelledLoans); return true;
    case KEYWORD_LOAN_SIZE:
        if (reader.ReadInt(m_loanSize) && (m_loanSize < 1 || m_loanSize > 100)) m_loanSize = 1;
        return true;
    case KEYWORD_LAST_BANKRUPT: reader.ReadBlock(m_lastBankrupt); return true;
    case KEYWORD_WARTAX: reader.ReadBlock(m_wartax); return true;
    case KEYWORD_LAST_POLICY_CHANGE: reader.ReadBlock(m_lastPolicyChange); return true;
    case KEYWORD_CONVERT: m_convert = m_convert || ReadYesValue(reader); return true;
    case KEYWORD_LUCK: m_luck = m_luck || ReadYesValue(reader); return true;
    case KEYWORD_AUTO_SEND_MERCHANTS: reader.ReadBool(m_autoSendMerchants); return true;
    case KEYWORD_HUMAN: reader.SkipValue(); return true;
    case KEYWORD_ELECTOR:
        if (ReadYesValue(reader) && m_tag.IsValid()) GetCurrentGameState().GetEmpire().AddElector(m_tag, false);
        return true;
    default: break;
    }
    const int32_t pool = IndexOfKey(PoolKeys, POOL_COUNT, kind);
    if (pool < 0) return false;
    ReadFixed(reader, m_pools[static_cast<size_t>(pool)]);
    return true;
}

bool CCountry::HandleListToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FLAGS: reader.ReadBlock(m_flags); return true;
    case KEYWORD_TECHNOLOGY: reader.ReadBlock(*m_technologyStatus); return true;
    case KEYWORD_LEDGER: reader.ReadBlock(m_ledger); return true;
    case KEYWORD_DISTRIBUTION: {
        std::vector<CFixedPoint> values = SliderValues(m_distribution);
        ReadFixedList(reader, values);
        for (size_t i = 0; i < values.size(); ++i) m_distribution[i]->SetValue(values[i]);
        return true;
    }
    case KEYWORD_TOLERANCE: ReadFixedList(reader, m_tolerance); return true;
    case KEYWORD_LOAN:
        if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            m_loans.push_back(std::make_unique<CLoan>());
            reader.ReadBlock(*m_loans.back());
        } else {
            reader.ReportMalformed();
        }
        return true;
    case KEYWORD_MODIFIER: m_timedModifiers.Read(reader); return true;
    case KEYWORD_MONARCH:
        if (CMonarch* monarch = ReadReference<CMonarch>(reader)) {
            m_rulerDate = CZAMDate();
            m_monarchReference = monarch;
        }
        return true;
    case KEYWORD_PREVIOUS_MONARCH:
        if (CMonarch* monarch = ReadReference<CMonarch>(reader)) m_previousMonarchs.push_back(monarch);
        return true;
    case KEYWORD_LEADER:
        if (const CLeader* leader = ReadReference<CLeader>(reader)) m_leaders.push_back(leader);
        return true;
    case KEYWORD_HISTORY: reader.ReadBlock(m_history); return true;
    case KEYWORD_ARMY:
    case KEYWORD_NAVY:
        // The country's units are saved with the units; their blocks are passed over until then.
        reader.SkipValue();
        return true;
    case KEYWORD_ADVISOR:
        // Advisors join their countries with the court; until then the reference is passed over.
        reader.SkipValue();
        return true;
    default: return false;
    }
}

void CCountry::HandleNamedToken(CReader& reader) {
    const std::string key = reader.GetKey().GetText();
    if (const CPolicyDefinition* definition = CPolicyDatabase::GetInstance().FindPolicy(key)) {
        int32_t position = 0;
        if (!reader.ReadInt(position)) return;
        for (const auto& policy : m_policies)
            if (&policy->GetDefinition() == definition) policy->SetValue(position);
        return;
    }
    if (const CIdea* idea = CIdeaDatabase::GetInstance().FindIdea(key); idea && idea->IsValid()) {
        reader.SkipValue();
        AddIdea(*idea);
        return;
    }
    if (const CCountryTag tag = key.size() == 3 ? CCountryDatabase::GetInstance().FindTag(key) : CCountryTag();
        tag.GetIndex() != 0) {
        reader.ReadBlock(GetRelation(tag));
        return;
    }
    LOG(LOG_ERROR) << "Unknown tag ==>'" << key << "'<==  in country file " << reader.GetFileName() << " # "
                   << reader.GetLine() << std::endl;
    reader.SkipValue();
}

void CCountry::PostRead() {
    if (!m_graphicalCulture) {
        m_graphicalCulture = CGraphicalCultureTypeDatabase::GetInstance().FindByName("latingfx");
        LOG(LOG_ERROR) << "No gfxculturetype set for " << m_tag.GetCode() << std::endl;
    }
    m_technologyStatus->Recalculate();
    const CLeader* leader = GetMonarch().GetLeader();
    if (leader && std::find(m_leaders.begin(), m_leaders.end(), leader) == m_leaders.end()) m_leaders.push_back(leader);
}
