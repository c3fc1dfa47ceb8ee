// Monarchs: abilities, the modifier they give, their saved form and their ids.
#include "definitions/monarch.h"

#include <algorithm>
#include <climits>

#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/staticmodifier.h"
#include "gamestate/gameplaysettings.h"
#include "military/leader.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {
int32_t g_monarchIdCounter = 1;

constexpr int MonarchRandomCaller = 23;

// bonus + 3 + a draw mod 6, held within 3..9.
int32_t DrawAbility(int32_t bonus) {
    const int64_t value = static_cast<int64_t>(bonus) + 3 + SyncedRandom(MonarchRandomCaller) % 6;
    return static_cast<int32_t>(std::clamp<int64_t>(value, 3, 9));
}

// The static modifier of that name scaled by the ability; false when it is missing.
bool ScaledStatic(const char* name, int32_t ability, CModifier& scaled) {
    const CStaticModifier* source = CStaticModifierDatabase::GetInstance().FindModifier(name);
    if (!source) return false;
    scaled.CopyValues(*source);
    scaled.Scale(CFixedPoint(ability));
    return true;
}

std::string AbilityText(const char* name, int32_t ability) {
    CModifier scaled;
    return ScaledStatic(name, ability, scaled) ? scaled.GetValuesText() : std::string();
}
}  // namespace

std::string CMonarchModifier::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, "CURRENT_MONARCH");
}

CMonarch::CMonarch() = default;

CMonarch::~CMonarch() = default;

void CMonarch::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_DIP, m_dip);
    writer.WriteInt(KEYWORD_ADM, m_adm);
    writer.WriteInt(KEYWORD_MIL, m_mil);
    if (m_female) writer.WriteKeywordValue(KEYWORD_FEMALE, KEYWORD_YES);
    if (m_regent) writer.WriteKeywordValue(KEYWORD_REGENT, KEYWORD_YES);
    CReferenceObject::WriteContents(writer);
    if (m_leader) writer.WriteObject(KEYWORD_LEADER, *m_leader);
}

void CMonarch::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_NAME: ReadTextValue(reader, m_name); break;
        case KEYWORD_DIP: m_dip = reader.GetValue().ToInt(); reader.SkipValue(); break;
        case KEYWORD_MIL: m_mil = reader.GetValue().ToInt(); reader.SkipValue(); break;
        case KEYWORD_ADM: m_adm = reader.GetValue().ToInt(); reader.SkipValue(); break;
        case KEYWORD_REGENT: m_regent = ReadYesValue(reader); break;
        case KEYWORD_FEMALE: m_female = ReadYesValue(reader); break;
        case KEYWORD_LEADER: {
            // A second leader replaces the first, which goes with its registration.
            auto leader = std::make_unique<CLeader>();
            reader.ReadBlock(*leader);
            if (!leader->IsRegistered()) leader->AssignNewId();
            m_leader = std::move(leader);
            break;
        }
        case KEYWORD_ID: {
            CReferenceObject::HandleToken(reader, kind);
            SetName(std::string());
            Register(GetObjectId());
            const uint32_t id = GetObjectId().id;
            if (id < static_cast<uint32_t>(INT32_MAX) && static_cast<int64_t>(id) >= g_monarchIdCounter)
                g_monarchIdCounter = static_cast<int32_t>(id) + 1;
            break;
        }
        default: CReferenceObject::HandleToken(reader, kind); break;
    }
}

void CMonarch::AssignUniqueId() {
    SetName(std::string());
    Register({IdType, static_cast<uint32_t>(g_monarchIdCounter)});
    if (g_monarchIdCounter < INT32_MAX) ++g_monarchIdCounter;
}

void CMonarch::Generate(const std::string& name, int32_t bonus) {
    m_name = name;
    m_dip = DrawAbility(bonus);
    m_adm = DrawAbility(bonus);
    m_mil = DrawAbility(bonus);
}

void CMonarch::SetLeader(std::unique_ptr<CLeader> leader) {
    m_leader = std::move(leader);
}

void CMonarch::UpdateModifier() {
    const std::pair<const char*, int32_t> abilities[] = {
        {"monarch_adm", m_adm}, {"monarch_dip", m_dip}, {"monarch_mil", m_mil}};
    const CStaticModifierDatabase& database = CStaticModifierDatabase::GetInstance();
    // The names find the sources found before while the database keeps its stamp.
    const bool found = m_foundGeneration != 0 && m_foundGeneration == database.GetGeneration();
    std::array<SBuiltFrom, 3> from{};
    for (size_t i = 0; i < from.size(); ++i) {
        const CStaticModifier* source = found ? m_builtFrom[i].source : database.FindModifier(abilities[i].first);
        from[i] = {source, source ? source->GetVersion() : 0, abilities[i].second};
    }
    // The rebuilds of the country run this twice a month, mostly for the same abilities: a set at the
    // stamp it was left with holds what it was made of.
    const bool sized = m_modifier.GetCount() == CModifierDefinition::GetDefinitionCount();
    m_foundGeneration = database.GetGeneration();
    if (sized && m_modifier.GetVersion() == m_builtVersion && from == m_builtFrom) return;
    // Sized to the modifier types of now; a set of that size already is emptied in place.
    if (sized) m_modifier.Reset();
    else m_modifier = CMonarchModifier();
    // Each static modifier scaled by its ability, added without a source: the modifier is a leaf of
    // its own.
    for (const SBuiltFrom& built : from)
        if (built.source) m_modifier.AddScaledValues(*built.source, CFixedPoint(built.ability));
    m_builtFrom = from;
    m_builtVersion = m_modifier.GetVersion();
}

std::string CMonarch::GetADMText() const { return AbilityText("monarch_adm", m_adm); }
std::string CMonarch::GetDIPText() const { return AbilityText("monarch_dip", m_dip); }
std::string CMonarch::GetMILText() const { return AbilityText("monarch_mil", m_mil); }

int32_t CMonarch::GetIdCounter() { return g_monarchIdCounter; }
void CMonarch::SetIdCounter(int32_t counter) { g_monarchIdCounter = counter; }

void CMonarch::WriteIdCounter(CWriter& writer, const CGamePlaySettings& settings) {
    if (settings.GetSetting(0) != 1) writer.WriteInt(KEYWORD_MONARCH, g_monarchIdCounter);
}

void CMonarch::ReadIdCounter(CReader& reader) {
    // Never below a ruler already read: its id would be handed out again.
    g_monarchIdCounter = std::max({reader.GetValue().ToInt(), 1, g_monarchIdCounter});
    reader.SkipValue();
}

CNullMonarch::CNullMonarch() {
    SetMonarchName("No Ruler");
}

CNullMonarch& CNullMonarch::GetInstance() {
    static CNullMonarch instance;
    return instance;
}

std::unique_ptr<CMonarch> ReadMonarch(CReader& reader) {
    auto monarch = std::make_unique<CMonarch>();
    reader.ReadBlock(*monarch);
    if (!monarch->IsRegistered()) monarch->AssignUniqueId();
    return monarch;
}
