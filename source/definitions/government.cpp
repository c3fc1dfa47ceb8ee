// Governments: their keys, conversions, policy limit, texts and database.
#include "definitions/government.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "definitions/policy.h"
#include "definitions/staticmodifier.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
// Reads the items of the current block value (name = value ...) and its closing brace.
template <class Item>
void ReadPairs(CReader& reader, Item item) {
    // The callback runs while the reader still stands on the pair, so it can read the value
    // itself; SkipValue then moves past it. Without a block value nothing is read and the callback
    // is not called.
    if (!ExpectBlockValue(reader)) return;
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        item(std::string(reader.GetKey().GetText()));
        reader.SkipValue();
    }
    reader.Advance();
}
}  // namespace

// The limited policy starts as the null policy, so the pointer can be used without a null test.
// Members are initialised in the order of their declaration: the keyword id must stay declared
// before m_name, because the name is moved from there.
CGovernment::CGovernment(std::string name, int32_t index)
    : m_limitedPolicy(&CNullPolicy::GetInstance()),
      m_keywordId(GetOrAddKeyword(name)),
      m_name(std::move(name)),
      m_index(index) {}

void CGovernment::HandleToken(CReader& reader, int32_t kind) {
    // Anything but "yes" counts as no. This matters for royal marriages, which are allowed by
    // default and need an explicit entry to be switched off.
    const bool yes = reader.GetValue().IsKind(KEYWORD_YES);
    switch (kind) {
        case KEYWORD_ALLOWED_CONVERSION: ReadAllowedConversions(reader); break;
        case KEYWORD_RELIGION: m_religion = yes; break;
        case KEYWORD_ADM_EFFICIENCY: {
            int32_t raw = m_admEfficiency.GetRaw();
            reader.ReadFixedPoint(raw);
            m_admEfficiency.SetRaw(raw);
            break;
        }
        case KEYWORD_MINIMUM_POLICY: ReadPolicyLimit(reader, false); break;
        case KEYWORD_MAXIMUM_POLICY: ReadPolicyLimit(reader, true); break;
        case KEYWORD_ROYAL_MARRIAGE: m_royalMarriage = yes; break;
        case KEYWORD_REPUBLICAN_NAME: m_republicanName = yes; break;
        default: CModifier::HandleToken(reader, kind); break;
    }
}

// Names are only collected here, because a government may name one that stands further down in the
// file; ResolveConversions looks them up after the whole table is read.
void CGovernment::ReadAllowedConversions(CReader& reader) {
    ReadPairs(reader, [this, &reader](std::string name) {
        int32_t raw = 0;
        reader.ReadFixedPoint(raw);
        m_allowedConversions.emplace_back(std::move(name), CFixedPoint::FromRaw(raw));
    });
}

// A government has room for one limit, shared by both keys: a later pair overwrites the number and
// the direction of an earlier one, even if one was a minimum and the other a maximum.
void CGovernment::ReadPolicyLimit(CReader& reader, bool maximum) {
    ReadPairs(reader, [this, &reader, maximum](const std::string& policyName) {
        m_limitIsMaximum = maximum;
        if (const CPolicyDefinition* policy = CPolicyDatabase::GetInstance().FindPolicy(policyName))
            m_limitedPolicy = policy;
        else
            LOG(LOG_ERROR) << "Unknown policy >'" << policyName << "'<==  as limiter for government." << GetName()
                           << std::endl;
        m_limit = reader.GetValue().ToInt();
    });
}

std::string CGovernment::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

std::string CGovernment::GetDescription() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_desc");
}

std::string CGovernment::GetRulerTitle(bool female) const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + (female ? "_ruler_female" : "_ruler"));
}

std::string CGovernment::GetValuesText() const {
    // The division drops the decimals: a raw value of 1500 is shown as 1, and -500 as 0.
    return LocalizeKey(OSTREL_TEXT_SOURCE, "ADM_EFF_EFFECT") + " : " + std::to_string(m_admEfficiency.GetRaw() / 1000) +
           "\n" + CModifier::GetValuesText();
}

// Needs the complete table, since the slots are sized by its count and addressed by government
// index. Slots that no entry names stay 0, which means not allowed; if a name occurs twice, the
// later value stays.
void CGovernment::ResolveConversions() {
    const CGovernmentDatabase& database = CGovernmentDatabase::GetInstance();
    m_conversionValues.assign(static_cast<size_t>(database.GetCount()), CFixedPoint());
    for (const auto& [name, value] : m_allowedConversions) {
        if (const CGovernment* government = database.FindGovernment(name))
            m_conversionValues[static_cast<size_t>(government->GetIndex())] = value;
        else
            LOG(LOG_ERROR) << "Unknown government ==>'" << name << "'<==  as allowed conversion for." << GetName()
                           << std::endl;
    }
}

// Before ResolveConversions has run there are no slots, so every government gives 0.
CFixedPoint CGovernment::GetConversionValue(const CGovernment& government) const {
    const size_t index = static_cast<size_t>(government.GetIndex());
    return index < m_conversionValues.size() ? m_conversionValues[index] : CFixedPoint();
}

int32_t CGovernment::CountLegalConversions() const {
    int32_t count = 0;
    for (const CFixedPoint& value : m_conversionValues)
        if (value.GetRaw() > 0) ++count;
    return count;
}

void CGovernment::BuildPolicyRestriction(CStaticModifier& output, const CCountry& country) const {
    // A limit from the data may lie anywhere: the steps are counted wide and the risk kept in range.
    int64_t steps = 0;
    // With a maximum of 2 and the slider at 4, steps is 2 and the risk 2.000; with a minimum of -1
    // and the slider at -3 it is 2 as well. A slider exactly on the limit gives 0.
    if (m_limitedPolicy->IsValid()) {
        const CPolicy* slider = country.GetPolicy(m_limitedPolicy->GetIndex());
        const int64_t sliderPosition = slider ? slider->GetPosition() : 0;
        if (m_limitIsMaximum && sliderPosition > m_limit) steps = sliderPosition - m_limit;
        if (!m_limitIsMaximum && sliderPosition < m_limit) steps = m_limit - sliderPosition;
    }
    // Steps is never negative, so only the upper end needs a bound: above 2147483 steps the
    // product would no longer fit into 32 bits and is held at INT32_MAX.
    const auto risk = CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(steps * 1000, INT32_MAX)));
    // Rebuilt in place every month for every country: the set made once keeps its name and storage,
    // and one that holds the risk already is left as it is (its stamp unchanged).
    static constexpr const char* Name = "policy_restricted";
    // The output is reused only if name, entry count and icon all match what this method builds;
    // anything else is replaced as a whole.
    const bool made = output.GetTag() == Name && output.GetCount() == CModifierDefinition::GetDefinitionCount() &&
                      output.GetIcon() == 0;
    if (made && output.HoldsOnly(MODIFIER_GLOBAL_REVOLT_RISK, risk)) return;
    if (made) output.Reset();
    else output = CStaticModifier(Name);
    // Entered even when the risk is 0, so a slider that has moved back within its limit replaces
    // the earlier risk.
    output.AddEntry(CModifierEntry(risk, &CModifierDefinition::GetDefinition(MODIFIER_GLOBAL_REVOLT_RISK)));
}

CNullGovernment& CNullGovernment::GetInstance() {
    static CNullGovernment instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CGovernmentDatabase> g_governmentDatabase;
}  // namespace

CGovernmentDatabase& CGovernmentDatabase::GetInstance() {
    // The constructor is private, so std::make_unique could not call it.
    if (!g_governmentDatabase) g_governmentDatabase.reset(new CGovernmentDatabase);
    return *g_governmentDatabase;
}

void CGovernmentDatabase::Release() {
    // References and government pointers obtained earlier become invalid here and must be fetched
    // again.
    g_governmentDatabase.reset();
}

void CGovernmentDatabase::Load(CReader& reader, bool countLegalConversions) {
    m_table.Load(reader, &CNullGovernment::GetInstance());
    // Runs as a separate pass before the log, because CountLegalConversions counts the values that
    // are filled in here.
    for (CGovernment* government : m_table.GetEntries()) government->ResolveConversions();
    for (const CGovernment* government : m_table.GetEntries()) {
        LOG(LOG_SETUP) << "Government #" << government->GetIndex() << " tag = " << government->GetTag()
                       << " name = " << government->GetName() << " num_of_legal_conversions = "
                       << (countLegalConversions ? government->CountLegalConversions() : 0) << std::endl;
    }
}
