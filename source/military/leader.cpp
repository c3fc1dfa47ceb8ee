// Leaders and their id counter.
#include "military/leader.h"

#include <algorithm>
#include <cstdint>

#include "country/country.h"
#include "country/countrytag.h"
#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "log/logstream.h"
#include "map/selectable.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {
// The next number to hand out, shared by every leader. AssignNewId takes it and moves on, and a
// saved id read in HandleToken can only push it upwards.
uint32_t g_leaderIdCounter = 1;

// The random log's label of the skill rolls.
constexpr int RandomLeaderSkills = 21;
// Bounds both the rolled pips in GenerateSkills and the final clamp in SetSkills.
constexpr int32_t MaxSkill = 6;
// The keywords of the types, by type.
constexpr int32_t TypeKeywords[] = {KEYWORD_GENERAL, KEYWORD_ADMIRAL, KEYWORD_CONQUISTADOR, KEYWORD_EXPLORER};

int32_t ClampSkill(int32_t skill) { return std::clamp(skill, 0, MaxSkill); }
// A skill as an event file gives it, which play keeps and a save holds, bounded against hostile values.
int32_t ClampGivenSkill(int32_t skill) {
    return std::clamp(skill, -CLeader::GivenSkillBound, CLeader::GivenSkillBound);
}

int32_t ReadSkill(CReader& reader) {
    int32_t value = 0;
    // A value that does not read as a number counts as skill 0, whatever the failed read left
    // behind.
    if (!reader.ReadInt(value)) value = 0;
    return value;
}

void ReadDate(CReader& reader, CZAMDate& target) {
    // Parsed into a local first, so a malformed date leaves the target as it was. The value is
    // skipped in either case, which keeps the reader in step with the next key.
    CZAMDate date;
    if (date.FromString(reader.GetValue().GetText())) target = date;
    reader.SkipValue();
}
}  // namespace

CLeader::~CLeader() {
    // The unit keeps a reference to its leader, so it has to drop it before this object is gone.
    if (m_unit) m_unit->ForgetLeader(*this);
}

void CLeader::SetSkills(int32_t fire, int32_t shock, int32_t maneuver, int32_t siege) {
    m_fire = ClampSkill(fire);
    m_shock = ClampSkill(shock);
    m_maneuver = ClampSkill(maneuver);
    m_siege = ClampSkill(siege);
}

void CLeader::SetSkillsAsGiven(int32_t fire, int32_t shock, int32_t maneuver, int32_t siege) {
    m_fire = ClampGivenSkill(fire);
    m_shock = ClampGivenSkill(shock);
    m_maneuver = ClampGivenSkill(maneuver);
    m_siege = ClampGivenSkill(siege);
}

// Siege weighs most: fire 3, shock 2, siege 1 and manoeuvre 4 give 6 + 4 + 4 + 4 = 18.
CFixedPoint CLeader::GetRating() const {
    return CFixedPoint(m_fire * 2 + m_shock * 2 + m_siege * 4 + m_maneuver);
}

void CLeader::SetUnit(CUnit* unit) {
    if (m_unit == unit) return;
    CUnit* previous = m_unit;
    // Cleared before the old unit is told, so a call back into SetUnit with null from there ends
    // at the equality test above instead of recursing.
    m_unit = nullptr;
    if (previous) previous->SetLeader(CNullLeader::GetInstance());
    m_unit = unit;
}

bool IsColonialLeaderType(int32_t type) {
    return type == CLeader::Conquistador || type == CLeader::Explorer;
}

std::string CLeader::GetTypeName() const {
    static constexpr const char* Keys[] = {"GENERAL", "ADMIRAL", "CONQUISTADOR", "EXPLORER"};
    // The type is stored unchecked, so it must be tested before it indexes the array, whose order
    // follows EType.
    if (m_type < General || m_type > Explorer) return {};
    return LocalizeKey(OSTREL_TEXT_SOURCE, Keys[m_type]);
}

void CLeader::GetSkillText(CTooltipText& tooltip) const {
    const auto line = [&tooltip](const char* key, int32_t pips) {
        tooltip.text += LocalizeKey(OSTREL_TEXT_SOURCE, key) + ": " + std::to_string(pips) + "\n";
    };
    line("FIRE", m_fire);
    line("SHOCK", m_shock);
    if (IsLandLeader()) line("SIEGE", m_siege);
    line("MANUEVER", m_maneuver);
}

std::string CLeader::GetLeaderName() const {
    return IsReal() ? m_leaderName : LocalizeKey(OSTREL_TEXT_SOURCE, "NO_LEADER");
}

void CLeader::CopyFrom(const CLeader& other) {
    // Read through GetLeaderName, so a copy of the null leader carries the localised "NO_LEADER"
    // text as its own name.
    m_leaderName = other.GetLeaderName();
    m_type = other.m_type;
    SetSkills(other.m_fire, other.m_shock, other.m_maneuver, other.m_siege);
}

// Works in three steps: count the pips, deal them out one by one, then add the country's modifiers
// and clamp. All draws come from the synchronised generator, so their number and order are part of
// the result.
void CLeader::GenerateSkills(const CCountryTag& tag, CFixedPoint value) {
    m_fire = m_shock = m_maneuver = m_siege = 0;
    const int32_t raw = value.GetRaw();
    // One pip, plus one per full 10 of value. The loop then offers a further pip at a chance of
    // rest / 1000 per cent, with rest falling by 10 each round. A value of 25 gives 3 sure pips
    // and extra chances of 25, 15 and 5 per cent.
    int32_t pips = raw / 1000 / 10 + 1;
    for (int64_t rest = raw; rest > 1000; rest -= 10000) {
        if (SyncedRandom(RandomLeaderSkills) % 100 < rest / 1000) ++pips;
    }
    if (SyncedRandom(RandomLeaderSkills) % 100 < 50) ++pips;
    const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
    if (country && country->HasLuck()) pips += 2;
    for (int32_t pip = 0; pip < pips; ++pip) {
        const int d = SyncedRandom(RandomLeaderSkills) % 10;
        // Siege takes at most one rolled pip; a later 0 counts as shock. A full shock passes its
        // pip to fire and a full fire to manoeuvre, while a pip that finds manoeuvre full is lost.
        if (d == 0 && m_siege == 0) m_siege = 1;
        else if (d < 4 && m_shock < MaxSkill) ++m_shock;
        else if (d < 7 && m_fire < MaxSkill) ++m_fire;
        else if (m_maneuver < MaxSkill) ++m_maneuver;
    }
    if (country) {
        const CModifier& modifier = country->GetModifier();
        m_fire += modifier.GetValue(MODIFIER_LEADER_FIRE).ToInt();
        m_siege += modifier.GetValue(MODIFIER_LEADER_SIEGE).ToInt();
        m_shock += modifier.GetValue(MODIFIER_LEADER_SHOCK).ToInt();
        if (IsNavalLeader()) {
            m_siege = 0;
            m_maneuver += modifier.GetValue(MODIFIER_LEADER_NAVAL_MANUEVER).ToInt();
        }
    }
    // The modifiers were added without a bound, so this brings each skill back into 0..6: a fire
    // of 6 with a bonus of 1 stays 6.
    SetSkills(m_fire, m_shock, m_maneuver, m_siege);
}

namespace {
// The base of 5 to 50 raised by the inflation and by a tenth for each leader of the type. Both factors
// are applied in turn, each truncated: with the inflation's factor not below 0, a larger base never
// gives a smaller cost.
int64_t InflationFactor(const CCountry& country) {
    CFixedPoint inflation;
    country.GetInflation(inflation);
    // In thousandths, 1000 meaning unchanged: an inflation of 5.000 has the raw value 5000 and
    // gives 1050. Inflation below -100 turns the factor negative.
    return 1000 + int64_t{inflation.GetRaw()} * 10 / 1000;
}

CFixedPoint RecruitCostOfBase(int64_t base, const CCountry& country, int32_t type) {
    // Base 20 at 5 per cent inflation with two leaders of the type: 20000, then 21000, then 21000
    // x 1200 / 1000 = 25200, a cost of 25.200.
    int64_t cost = base * 1000;
    cost = cost * InflationFactor(country) / 1000;
    cost = cost * (1000 + 100 * int64_t{country.GetNumLeadersOfType(type)}) / 1000;
    // Held to the 32-bit range before the cast, so a huge cost saturates instead of wrapping.
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(cost, INT32_MIN, INT32_MAX)));
}

constexpr int32_t LeastRecruitBase = 5;
constexpr int32_t MostRecruitBase = 50;
}  // namespace

CFixedPoint CLeader::GetRecruitCost(int32_t type, const CCountryTag& tag) {
    const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
    if (!country) return CFixedPoint(5);
    // The income is cut to whole units before the clamp: 27.900 counts as 27, and 4.900 as the
    // least base of 5.
    const int64_t base =
        std::clamp(country->GetDirectTaxIncome().GetRaw() / 1000, LeastRecruitBase, MostRecruitBase);
    return RecruitCostOfBase(base, *country, type);
}

CFixedPoint CLeader::GetLeastRecruitCost(int32_t type, const CCountryTag& tag) {
    const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
    if (!country) return CFixedPoint(5);
    // With a negative factor a larger base gives a lower cost, so the smallest base is no floor.
    // At a factor of -500, base 5 costs -2.500 but base 50 costs -25.000, before the leaders are
    // counted.
    if (InflationFactor(*country) < 0) return CFixedPoint::FromRaw(INT32_MIN);
    return RecruitCostOfBase(LeastRecruitBase, *country, type);
}

CNullLeader& CNullLeader::GetInstance() {
    static CNullLeader leader;
    return leader;
}

uint32_t GetLeaderIdCounter() { return g_leaderIdCounter; }
void SetLeaderIdCounter(uint32_t counter) { g_leaderIdCounter = counter; }

void CLeader::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_leaderName);
    // A type outside the four has no keyword and is left out; on reading, such a leader keeps the
    // default type, general.
    if (m_type >= General && m_type <= Explorer) writer.WriteKeywordValue(KEYWORD_TYPE, TypeKeywords[m_type]);
    writer.WriteInt(KEYWORD_MANUEVER, m_maneuver);
    writer.WriteInt(KEYWORD_FIRE, m_fire);
    writer.WriteInt(KEYWORD_SHOCK, m_shock);
    writer.WriteInt(KEYWORD_SIEGE, m_siege);
    if (m_activationDate.GetYear() > 1) writer.WriteString(KEYWORD_ACTIVATION, m_activationDate.ToString());
    if (m_deathDate != NEVER_DATE) writer.WriteString(KEYWORD_DEATH_DATE, m_deathDate.ToString());
    // The id follows the name, so when a saved leader is read back in this order its name is
    // already known to the log line of the id branch.
    CReferenceObject::WriteContents(writer);
}

void CLeader::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) {
        ReadTextValue(reader, m_leaderName);
    } else if (kind == KEYWORD_DEATH_DATE) {
        // A date that does not parse leaves the leader living.
        ReadDate(reader, m_deathDate);
    } else if (kind == KEYWORD_ACTIVATION) {
        ReadDate(reader, m_activationDate);
    } else if (kind == KEYWORD_TYPE) {
        // The position of the keyword in TypeKeywords is the type itself, so that array must keep
        // the order of EType.
        const int32_t value = reader.GetValue().GetKind();
        const auto* found = std::find(std::begin(TypeKeywords), std::end(TypeKeywords), value);
        if (found != std::end(TypeKeywords)) m_type = static_cast<int32_t>(found - std::begin(TypeKeywords));
        else
            LOG(LOG_ERROR) << "unknown leader-type '" << reader.GetValue().GetText() << "' in file "
                           << reader.GetFileName() << std::endl;
        reader.SkipValue();
    } else if (kind == KEYWORD_FIRE || kind == KEYWORD_SHOCK || kind == KEYWORD_MANUEVER || kind == KEYWORD_SIEGE) {
        // A leader an event file defined keeps skills beyond the rolled 0..6.
        const int32_t skill = ClampGivenSkill(ReadSkill(reader));
        if (kind == KEYWORD_FIRE) m_fire = skill;
        else if (kind == KEYWORD_SHOCK) m_shock = skill;
        else if (kind == KEYWORD_MANUEVER) m_maneuver = skill;
        else m_siege = skill;
    } else if (kind == KEYWORD_ID && m_template) {
        reader.SkipValue();
    } else if (kind == KEYWORD_ID) {
        // The base class reads the id first; only then can the leader be registered under it.
        CReferenceObject::HandleToken(reader, kind);
        SetName(std::string());
        Register(GetObjectId());
        const uint32_t number = GetObjectId().id;
        // The limit also keeps number + 1 from wrapping to 0. Below it, an id of 41 with the
        // counter at 7 moves the counter to 42, while an id of 3 leaves it alone.
        if (number >= IdCounterLimit)
            LOG(LOG_ERROR) << "The leader " << m_leaderName << " has the id " << number << " in file "
                           << reader.GetFileName() << ", not below " << IdCounterLimit
                           << "; the leader counter stays " << g_leaderIdCounter << std::endl;
        else if (number >= g_leaderIdCounter)
            g_leaderIdCounter = number + 1;
    } else {
        reader.SkipValue();
    }
}

bool CLeader::AssignNewId() {
    SetName(std::string());
    // The counter advances whether or not the registration succeeds, so a number is not tried
    // twice.
    return Register({IdType, g_leaderIdCounter++});
}
