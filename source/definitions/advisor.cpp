// Advisors: generation, death, costs, the death message, the saved block and the id counter.
#include "definitions/advisor.h"

#include <algorithm>
#include <unordered_map>
#include <climits>
#include <unordered_set>
#include <vector>

#include "country/country.h"
#include "country/countrytag.h"
#include "definitions/advisortype.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "id/objectreference.h"
#include "log/logstream.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// A country the computer plays pays no salary and no hiring cost (nor does any while no game runs).
bool HiresForNothing(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return !state || state->IsAIControlled(tag);
}
int32_t g_advisorIdCounter = 1;

// Every advisor object that exists, so that the registered ones can be found without walking every id
// below the counter (a saved id near 2^31 would make that walk endless).
std::unordered_set<CAdvisor*>& LiveAdvisors() {
    static std::unordered_set<CAdvisor*> advisors;
    return advisors;
}

// The advisors pinned by history changes, with the number of pins of each.
std::unordered_map<const CAdvisor*, int32_t>& PinnedAdvisors() {
    static std::unordered_map<const CAdvisor*, int32_t> advisors;
    return advisors;
}

constexpr int AdvisorDeathCaller = 1;
constexpr int AdvisorGenerationCaller = 2;

// The chance of each further skill level, in per cent: 2 with 66, then each of 3 to 6 with 50.
constexpr int SkillThresholds[] = {66, 50, 50, 50, 50};

// A raw value held within 32 bits.
CFixedPoint Saturated(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

bool IsHistoricalAdvisors() {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && state->GetGamePlaySettings().GetSetting(1) == 1;
}

CZAMDate Today() {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetCurrentDate() : CZAMDate();
}

// Whether at least one 365-day year lies between the two dates.
bool YearPassed(const CZAMDate& from, const CZAMDate& to) {
    const __int128 elapsed = static_cast<__int128>(to.GetMicroseconds()) - from.GetMicroseconds();
    return elapsed >= static_cast<__int128>(CZAMDate::DaysPerYear) * CZAMDate::MicrosecondsPerDay;
}

// IsAvailableTo on the day given: a walk over many advisors reads today's date once.
bool IsAvailableOn(const CAdvisor& advisor, const CCountryTag& tag, const CZAMDate& today) {
    if (YearPassed(advisor.GetDate(), today)) return true;
    const CProvince* province = advisor.GetLocationProvince();
    return province && province->GetOwner().GetIndex() == tag.GetIndex();
}

}  // namespace

std::string CAdvisorModifier::GetName() const {
    return m_owner ? m_owner->GetAdvisorName() : std::string();
}

CAdvisor::CAdvisor()
    : m_modifier(this), m_type(&CNullAdvisorType::GetInstance()), m_deathDate(std::string("9999.1.1")) {
    LiveAdvisors().insert(this);
}

CAdvisor::~CAdvisor() {
    LiveAdvisors().erase(this);
    PinnedAdvisors().erase(this);
}

void CAdvisor::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteKeywordValue(KEYWORD_TYPE, m_type->GetKeywordId());
    writer.WriteInt(KEYWORD_SKILL, m_skill);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    if (IsHistoricalAdvisors()) writer.WriteString(KEYWORD_DEATH_DATE, m_deathDate.ToString());
    CReferenceObject::WriteContents(writer);
}

void CAdvisor::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: ReadTextValue(reader, m_name); break;
    case KEYWORD_TYPE: {
        const std::string name = reader.GetValue().GetText();
        if (const CAdvisorType* type = CAdvisorTypeDatabase::GetInstance().FindAdvisorType(name)) {
            m_type = type;
        } else {
            LOG(LOG_ERROR) << "unknown advisortype '" << name << "' in file " << reader.GetFileName() << std::endl;
        }
        reader.SkipValue();
        break;
    }
    case KEYWORD_DATE:
    case KEYWORD_DEATH_DATE: {
        CZAMDate date;
        if (date.FromString(reader.GetValue().GetText())) (kind == KEYWORD_DATE ? m_date : m_deathDate) = date;
        reader.SkipValue();
        break;
    }
    case KEYWORD_LOCATION: ReadLocation(reader); break;
    case KEYWORD_SKILL:
        m_skill = reader.GetValue().ToInt();
        reader.SkipValue();
        break;
    case KEYWORD_ID: ReadId(reader, kind); break;
    default: CReferenceObject::HandleToken(reader, kind); break;
    }
}

void CAdvisor::ReadLocation(CReader& reader) {
    const int32_t location = reader.GetValue().ToInt();
    reader.SkipValue();
    const CCurrentGameState* state = PeekCurrentGameState();
    const int32_t count = state ? state->GetProvinceCount() : 0;
    if (location != 0 && (location < 0 || location >= count)) {
        // Every lookup by the location must stay inside the province table.
        LOG(LOG_ERROR) << "Advisor location " << location << " is no province (in file " << reader.GetFileName()
                       << "); read as 0" << std::endl;
        m_location = 0;
        return;
    }
    m_location = location;
}

void CAdvisor::ReadId(CReader& reader, int32_t) {
    // Read aside: a rejected id must not replace the one the advisor is registered under.
    CObjectReferenceBase reference;
    reference.Read(reader);
    const SObjectId id = reference.GetObjectId();
    // Only an advisor id can be walked and freed by DeleteRegisteredAdvisors.
    if (id.type != IdType || id.id == 0 || id.id >= static_cast<uint32_t>(INT32_MAX)) {
        LOG(LOG_ERROR) << "Advisor id " << id.type << " " << id.id << " is no advisor id (in file "
                       << reader.GetFileName() << "); a new one is given" << std::endl;
        return;
    }
    SetName(std::string());
    Register(id);
    if (static_cast<int64_t>(id.id) >= g_advisorIdCounter) g_advisorIdCounter = static_cast<int32_t>(id.id) + 1;
}

void CAdvisor::AssignUniqueId() {
    SetName(std::string());
    // Ids stay below 2^31 - 1, the largest that reads back; past it they repeat (the registry logs it).
    Register({IdType, static_cast<uint32_t>(std::min(g_advisorIdCounter, INT32_MAX - 1))});
    if (g_advisorIdCounter < INT32_MAX) ++g_advisorIdCounter;
}

bool CAdvisor::GenerateRandom(const CProvince& province) {
    const CAdvisorTypeDatabase& types = CAdvisorTypeDatabase::GetInstance();
    const int32_t count = types.GetCount();
    if (count < 2) {
        LOG(LOG_ERROR) << "No advisor type to make an advisor of" << std::endl;
        return false;
    }
    m_type = &types.GetAdvisorType(SyncedRandom(AdvisorGenerationCaller) % (count - 1) + 1);
    m_skill = 1;
    for (int threshold : SkillThresholds) {
        if (SyncedRandom(AdvisorGenerationCaller) % 100 >= threshold) break;
        ++m_skill;
    }
    m_date = Today();
    m_location = province.GetId();
    const CCountry* owner = province.GetOwner().GetCountry();
    m_name = owner ? owner->PickMonarchName(false) : std::string();
    return true;
}

void CAdvisor::UpdateModifier() {
    // The rebuilds of the country run this twice a month, mostly for the same type and skill: a set at
    // the stamp it was left with holds what it was made of.
    const bool sized = m_modifier.GetCount() == CModifierDefinition::GetDefinitionCount();
    if (sized && m_modifier.GetVersion() == m_builtVersion && m_builtType == m_type &&
        m_builtTypeVersion == m_type->GetVersion() && m_builtSkill == m_skill)
        return;
    m_modifier = CAdvisorModifier(this);  // sized to the modifier types of now
    m_modifier.Add(*m_type);
    m_modifier.Scale(Saturated(static_cast<int64_t>(m_skill) * 1000));
    // The type stays out of the breakdown: the advisor's values are a leaf of their own.
    m_modifier.GetSources().RemoveAll();
    m_builtType = m_type;
    m_builtTypeVersion = m_type->GetVersion();
    m_builtSkill = m_skill;
    m_builtVersion = m_modifier.GetVersion();
}

bool CAdvisor::IsDead(const CZAMDate& date) const {
    if (IsHistoricalAdvisors()) return date >= m_deathDate;
    const int64_t age = static_cast<int64_t>(date.GetYear()) - m_date.GetYear() -
                        CDefines::GetInstance().GetCountry(0).GetRaw() / 1000;
    if (age < 0) return false;
    return static_cast<int64_t>(SyncedRandom(AdvisorDeathCaller) % 356) * 20 < age;
}

bool CAdvisor::IsRecent() const {
    return !YearPassed(m_date, Today());
}

CProvince* CAdvisor::GetLocationProvince() const {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state || m_location < 0 || m_location >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(m_location);
}

bool CAdvisor::IsAvailableTo(const CCountryTag& tag) const { return IsAvailableOn(*this, tag, Today()); }

CFixedPoint CAdvisor::GetSalary(const CCountryTag& tag) const {
    if (HiresForNothing(tag)) return CFixedPoint();
    const int64_t base = static_cast<int64_t>(m_skill) * CDefines::GetInstance().GetEconomy(0).GetRaw();
    const CCountry* country = tag.GetCountry();
    const int64_t cost = country ? country->GetModifier().GetValue(MODIFIER_ADVISOR_COST).GetRaw() : 0;
    // A saved skill or a data file's cost may be far out of range: the product needs more than 64 bits.
    const __int128 salary = static_cast<__int128>(base) * (1000 + cost) / 1000;
    return Saturated(static_cast<int64_t>(std::clamp<__int128>(salary, INT64_MIN, INT64_MAX)));
}

CFixedPoint CAdvisor::GetHiringCost(const CCountryTag& tag, const CZAMDate& date) const {
    if (HiresForNothing(tag)) return CFixedPoint();
    const int64_t years = static_cast<int64_t>(date.GetYear()) - m_date.GetYear();
    return Saturated(static_cast<int64_t>(GetSalary(tag).GetRaw()) * (30 - std::min<int64_t>(years, 20)));
}

bool CAdvisor::CanAfford(const CCountryTag& tag) const { return CanAfford(tag, ReadHirer(tag)); }

CAdvisor::SHirer CAdvisor::ReadHirer(const CCountryTag& tag) {
    SHirer hirer;
    hirer.country = tag.GetCountry();
    if (hirer.country) hirer.country->GetTreasury(hirer.treasury);
    hirer.free = HiresForNothing(tag);
    hirer.today = Today();
    return hirer;
}

bool CAdvisor::CanAfford(const CCountryTag& tag, const SHirer& hirer) const {
    if (!hirer.country || !IsAvailableOn(*this, tag, hirer.today)) return false;
    // (The hiring cost is 0 for a country the computer plays.)
    return (hirer.free ? CFixedPoint() : GetHiringCost(tag, hirer.today)) < hirer.treasury;
}

void CAdvisor::AnnounceDeath(const CCountryTag& tag) {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!IsValid() || !tag.IsValid() || !state) return;
    const CCountry* country = tag.GetCountry();
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    if (!capital || !capital->IsDiscoveredBy(state->GetPlayerTag())) return;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    const bool own = tag.GetIndex() == state->GetPlayerTag().GetIndex();
    CMessage message(messages.GetMessageType(own ? "ADVISOR_DEATH" : "ADVISOR_DEATH_OTHER"),
                     {{"ADVISORNAME", m_name}, {"COUNTRY", tag.GetName()}}, tag, 0, CCountryTag());
    messages.AddMessage<CAdvisor>(std::move(message), *this, nullptr);
}

int32_t CAdvisor::GetIdCounter() { return g_advisorIdCounter; }
void CAdvisor::SetIdCounter(int32_t counter) { g_advisorIdCounter = counter; }

void CAdvisor::WriteIdCounter(CWriter& writer, const CGamePlaySettings& settings) {
    if (settings.GetSetting(1) != 1) writer.WriteInt(KEYWORD_ADVISOR, g_advisorIdCounter);
}

void CAdvisor::ReadIdCounter(CReader& reader) {
    // Never below an advisor already read: its id would be handed out again.
    g_advisorIdCounter = std::max({reader.GetValue().ToInt(), 1, g_advisorIdCounter});
    reader.SkipValue();
}

CNullAdvisor::CNullAdvisor() {
    SetAdvisorName(LocalizeKey(OSTREL_TEXT_SOURCE, "NO_ADVISOR"));
}

CNullAdvisor& CNullAdvisor::GetInstance() {
    static CNullAdvisor instance;
    return instance;
}

CAdvisor* ReadAdvisor(CReader& reader) {
    auto advisor = std::make_unique<CAdvisor>();
    reader.ReadBlock(*advisor);
    if (!advisor->IsRegistered()) advisor->AssignUniqueId();
    return advisor.release();
}

void DeleteRegisteredAdvisors(bool keepPinned) {
    std::vector<CAdvisor*> registered;
    int32_t counter = 1;
    for (CAdvisor* advisor : LiveAdvisors()) {
        const SObjectId id = advisor->GetObjectId();
        if (id.type != CAdvisor::IdType) continue;
        if (keepPinned && PinnedAdvisors().count(advisor) != 0) {
            // A history's: it stays, and new ids go past it.
            if (advisor->IsRegistered() && static_cast<int64_t>(id.id) >= counter)
                counter = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(id.id) + 1, INT32_MAX));
            continue;
        }
        // Entered in the registry under an advisor id (several may share one): the registry's.
        if (advisor->Unregister()) registered.push_back(advisor);
    }
    for (CAdvisor* advisor : registered) delete advisor;
    g_advisorIdCounter = counter;
}

void PinAdvisor(const CAdvisor* advisor) {
    if (advisor) ++PinnedAdvisors()[advisor];
}

void UnpinAdvisor(const CAdvisor* advisor) {
    const auto pinned = PinnedAdvisors().find(advisor);
    if (pinned != PinnedAdvisors().end() && --pinned->second <= 0) PinnedAdvisors().erase(pinned);
}
