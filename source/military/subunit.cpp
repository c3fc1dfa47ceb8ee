// Sub-units and their saved form.
#include "military/subunit.h"

#include <algorithm>
#include <string>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "text/textdatabase.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
// Holds the last number handed out, not the next one. It starts at 0 and is raised before use, so
// the first id made carries 1.
uint32_t g_unitObjectIdCounter = 0;

// Index 0 is the tag of nobody, for which this gives null. The callers below test for that and
// answer 0 instead of looking anything up.
const CCountry* OwnerCountry(const CCountryTag& owner) {
    return owner.GetIndex() == 0 ? nullptr : owner.GetCountry();
}

// The share of a combat value that morale keeps, by bands of the morale per cent (below 5 divided by
// 50, ..., from 35 on unchanged), as the divisor in thousandths.
CFixedPoint ReshapeMorale(CFixedPoint percent) {
    struct SBand {
        int32_t below;
        int32_t divisor;
    };
    // The first band whose bound lies above the value wins, so the rows must stay in ascending
    // order. Bounds and divisors are both raw thousandths: 12.000 per cent misses the 10000 row,
    // takes the 15000 row and becomes 12.000 / 12.500 = 0.960. A bound is exclusive, so exactly
    // 35.000 matches no row and is returned unchanged, while 34.500 drops to 23.000.
    static constexpr SBand Bands[] = {{5000, 50000}, {10000, 25000}, {15000, 12500}, {20000, 7000},
                                      {25000, 4500}, {30000, 2000},  {35000, 1500}};
    for (const SBand& band : Bands) {
        if (percent.GetRaw() < band.below) {
            CFixedPoint reshaped;
            percent.Divide(band.divisor, reshaped);
            return reshaped;
        }
    }
    return percent;
}

// The fixed-point value with exactly two decimals, cut toward zero ("2.75").
std::string TwoDecimals(CFixedPoint value) {
    const int64_t hundredths = int64_t{value.GetRaw()} / 10;
    const int64_t whole = hundredths / 100;
    const int64_t rest = hundredths < 0 ? -(hundredths % 100) : hundredths % 100;
    // A whole part of 0 cannot carry a minus, so the sign is added by hand: raw -50 gives whole 0
    // and rest 5, hence "-0.05". For raw -1250 the whole part is already "-1", and a second sign
    // would be wrong. Raw -5 is cut to 0 hundredths and shows "0.00".
    const std::string sign = hundredths < 0 && whole == 0 ? "-" : "";
    return sign + std::to_string(whole) + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
}

CLocalizedText Text(const char* key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
}

std::string Formatted(const CLocalizedText& text) {
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// The tooltip lines both kinds share: name, size, morale (with the type's morale values for a
// regiment) and the type's name.
std::string CommonTooltip(const CSubUnit& subUnit, bool moraleStats) {
    // The null type stands in for a missing one, so a regiment without a type still gets a full
    // tooltip.
    const CSubUnitDefinition& type =
        subUnit.GetDefinition() ? *subUnit.GetDefinition() : CNullSubUnitDefinition::GetInstance();
    std::string tooltip = subUnit.GetName() + "\n";
    CLocalizedText size = Text("REGIMENT_SIZE");
    size.AddStringParameter("SIZE", subUnit.GetStrengthText());
    tooltip += Formatted(size);
    CLocalizedText morale = Text("CURRENT_MORALE");
    morale.AddStringParameter("SIZE", TwoDecimals(subUnit.GetMorale()));
    if (moraleStats)
        morale.AddStringParameter("STATS", std::to_string(type.GetOffensiveMorale()) + "/" +
                                               std::to_string(type.GetDefensiveMorale()));
    tooltip += Formatted(morale);
    CLocalizedText category = Text("CATEGORY");
    category.AddStringParameter("TYPE", type.GetName());
    return tooltip + Formatted(category);
}

std::string StatsLine(const char* key, const std::string& stats) {
    CLocalizedText text = Text(key);
    text.AddStringParameter("STATS", stats);
    return Formatted(text);
}
}  // namespace

// Every kind draws from the same counter, so the number alone already differs between ids. That
// holds only as long as SetUnitObjectIdCounter never puts the counter below a number in use.
SObjectId CreateUnitObjectId(uint32_t kind) {
    return {kind, ++g_unitObjectIdCounter};
}

uint32_t GetUnitObjectIdCounter() { return g_unitObjectIdCounter; }
void SetUnitObjectIdCounter(uint32_t counter) { g_unitObjectIdCounter = counter; }

std::string FormatThousands(CFixedPoint value) {
    const float count = static_cast<float>(value.GetRaw()) / 1000.0f;
    // The second step is done in double on purpose. In float the product for raw 1005 would round
    // back up to 1005, and the displayed count would change.
    const auto men = static_cast<int64_t>(static_cast<double>(count) * 1000.0);
    if (men < 1000) return std::to_string(men);
    if (men < 100000) {
        const std::string rest = std::to_string(men % 1000);
        // The remainder is padded to three digits: 12050 men give "12" and a rest of "50", which
        // needs one zero to read "12,050".
        return std::to_string(men / 1000) + "," + std::string(3 - rest.size(), '0') + rest;
    }
    return std::to_string(men / 1000) + "K";
}

bool CSubUnit::AssignNewId() {
    return Register(CreateUnitObjectId());
}

// Only the lower end is held; a morale above the owner's maximum is kept until RecoverMorale
// lowers it.
void CSubUnit::SetMorale(CFixedPoint morale) {
    m_morale = morale.GetRaw() < 0 ? CFixedPoint() : morale;
    TellUnit();
}

// Does nothing until a unit carries the sub-unit. Each change to type, strength, morale or the
// mercenary flag has to end up here, or the unit goes on using sums worked out from the old
// values.
void CSubUnit::TellUnit() const {
    if (m_unit) m_unit->NoteSubUnitChanged();
}

void CSubUnit::SetDefinition(const CSubUnitDefinition* definition) {
    m_definition = definition;
    TellUnit();
}

void CSubUnit::SetMercenary(bool mercenary) {
    m_mercenary = mercenary;
    TellUnit();
}

void CSubUnit::SetStrength(CFixedPoint strength) {
    m_strength = CFixedPoint::FromRaw(std::clamp(strength.GetRaw(), 0, 1000));
    TellUnit();
}

// The cap is tested after the gain, so an overshoot is cut in the same call: with a maximum of
// 2.000, a morale of 1.900 rises to about 2.500 and ends at 2.000. A maximum of 0, as for a
// sub-unit without an owner, brings a positive morale down to 0 at once.
void CSubUnit::RecoverMorale(CFixedPoint maximum) {
    if (m_morale == maximum) return;
    if (m_morale < maximum) m_morale += maximum * 0.3f;
    if (m_morale > maximum) m_morale = maximum;
    TellUnit();
}

// Losses from several blows add up here without a cap. Strength and morale stay as they are until
// ApplyPendingLosses, so the unit need not be told yet.
void CSubUnit::AddPendingLosses(CFixedPoint strength, CFixedPoint morale) {
    m_pendingStrengthLoss += strength;
    m_pendingMoraleLoss += morale;
}

bool CSubUnit::WouldBeDestroyed() const {
    // The comparison is strict: with strength 0.300, a pending loss of 0.301 answers true and one
    // of 0.300 answers false, although the latter leaves nothing alive once applied.
    return (m_strength - m_pendingStrengthLoss).GetRaw() < 0;
}

CFixedPoint CSubUnit::ApplyPendingLosses() {
    // The loss is capped before it is subtracted, which keeps the strength from going below 0 and
    // the returned head count honest. A regiment at 0.300 with 0.450 pending loses 0.300 and
    // reports 300 men; a ship with the same figures reports 0.300.
    m_pendingStrengthLoss = std::min(m_pendingStrengthLoss, m_strength);
    m_strength -= m_pendingStrengthLoss;
    TellUnit();
    m_pendingMoraleLoss = std::min(m_pendingMoraleLoss, m_morale);
    m_morale -= m_pendingMoraleLoss;
    CFixedPoint lost;
    // Has to come before the pending losses are cleared, since the head count is worked out from
    // them.
    m_pendingStrengthLoss.Multiply(GetSizeModifier(), lost);
    m_pendingStrengthLoss = m_pendingMoraleLoss = CFixedPoint();
    return lost;
}

void CSubUnit::SetTarget(const CSubUnit* target) {
    m_target = target ? target->GetObjectId() : SObjectId{};
}

CSubUnit* CSubUnit::GetTarget() const {
    if (m_target == SObjectId{}) return nullptr;
    // The lookup is repeated on each call and no pointer is kept, so a destroyed target cannot be
    // left dangling. The cast also gives null when the id belongs to an object that is not a
    // sub-unit.
    return dynamic_cast<CSubUnit*>(CReferenceObject::FindById(m_target));
}

CFixedPoint CSubUnit::GetTechnologyValue(bool shock) const {
    const CCountry* owner = OwnerCountry(m_owner);
    if (!owner || !m_definition) return {};
    const int32_t category = m_definition->GetCategory();
    // The category indexes the owner's technology values, so one outside the known range answers 0
    // before it gets there.
    if (category < 0 || category >= SubUnitCategoryCount) return {};
    const CTechnologyStatus& technology = owner->GetTechnologyStatus();
    return shock ? technology.GetShock(category) : technology.GetFire(category);
}

int32_t CSubUnit::GetTransportCapacity() const {
    return m_definition && m_definition->GetCategory() == _TYPE_TRANSPORT_ ? 1 : 0;
}

// The result is on a per cent scale: strength 0.800 at half the maximum morale starts from 0.800 x
// 50 = 40, before the type and leader factors. It changes nothing, so it can be called at any time
// for comparisons.
CFixedPoint CSubUnit::GetCombatValue(bool moraleCurve, bool nineTenths) const {
    const CSubUnitDefinition& type = m_definition ? *m_definition : CNullSubUnitDefinition::GetInstance();
    CFixedPoint percent = m_morale;
    // Multiplying before dividing keeps digits that thousandths would lose: morale 1.000 of 3.000
    // gives 33.333, where dividing first would give 33.300.
    percent *= CFixedPoint(100);
    percent /= GetMaxMorale();
    if (moraleCurve) percent = ReshapeMorale(percent);
    CFixedPoint value = m_strength;
    value *= percent;
    CFixedPoint typeFactor(1 + type.GetOffensiveFire() + type.GetOffensiveShock() + type.GetDefensiveFire() +
                           type.GetDefensiveShock());
    // Fire and shock technology are added together, then multiply the type's sum. Ships skip this
    // step.
    if (type.IsLand()) typeFactor *= GetTechnologyValue(false) + GetTechnologyValue(true);
    // The floor keeps a land type whose owner has no technology value, or which has no owner, from
    // being worth nothing.
    typeFactor = std::max(typeFactor, CFixedPoint(1));
    value *= typeFactor;
    CFixedPoint leaderFactor(1);
    if (m_unit && m_unit->HasLeader()) {
        const CLeader& leader = m_unit->GetLeader();
        // Each point of the leader's fire or shock adds 50 thousandths: fire 3 and shock 2 give
        // 1.250, and the nine-tenths flag then brings that to about 1.125.
        leaderFactor *= CFixedPoint(1) + CFixedPoint::FromRaw(50 * (leader.GetFire() + leader.GetShock()));
    }
    if (nineTenths) leaderFactor *= CFixedPoint(0.9f);
    value *= leaderFactor;
    return value;
}

CFixedPoint CRegiment::GetMaxMorale() const {
    CFixedPoint morale;
    if (const CCountry* owner = OwnerCountry(GetOwner())) owner->GetLandMorale(morale);
    return morale;
}

CFixedPoint CShip::GetMaxMorale() const {
    CFixedPoint morale;
    if (const CCountry* owner = OwnerCountry(GetOwner())) owner->GetNavalMorale(morale);
    return morale;
}

std::string CRegiment::GetStrengthText() const {
    return FormatThousands(GetStrength());
}

std::string CShip::GetStrengthText() const {
    return FixedToString((GetStrength() * 100.0f).GetRaw(), 0) + "%";
}

std::string CRegiment::GetTooltipText() const {
    const CSubUnitDefinition& type = GetDefinition() ? *GetDefinition() : CNullSubUnitDefinition::GetInstance();
    return CommonTooltip(*this, true) +
           StatsLine("FIRE_STATS", std::to_string(type.GetOffensiveFire()) + "/" + std::to_string(type.GetDefensiveFire())) +
           StatsLine("SHOCK_STATS",
                     std::to_string(type.GetOffensiveShock()) + "/" + std::to_string(type.GetDefensiveShock())) +
           StatsLine("MAN_STATS", std::to_string(type.GetManeuver()));
}

std::string CShip::GetTooltipText() const {
    const CSubUnitDefinition& type = GetDefinition() ? *GetDefinition() : CNullSubUnitDefinition::GetInstance();
    return CommonTooltip(*this, false) + "\n" + LocalizeKey(OSTREL_TEXT_SOURCE, "CANNONS") + ": " +
           std::to_string(type.GetBaseCannons()) + "\n" + LocalizeKey(OSTREL_TEXT_SOURCE, "HULLSIZE") + ": " +
           std::to_string(type.GetHullSize()) + "\n" + LocalizeKey(OSTREL_TEXT_SOURCE, "SAILSPEED") + ": " +
           std::to_string(type.GetSailSpeed());
}

void CSubUnit::WriteContents(CWriter& writer) const {
    CReferenceObject::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    if (m_home) writer.WriteInt(KEYWORD_HOME, m_home->GetId());
    if (m_definition) writer.WriteString(KEYWORD_TYPE, m_definition->GetTag());
    writer.WriteFixed(KEYWORD_MORALE, m_morale.GetRaw());
    writer.WriteFixed(KEYWORD_STRENGTH, m_strength.GetRaw());
    if (m_mercenary) writer.WriteBool(KEYWORD_MERCENARY, true);
    // A regiment's target is left out even when it has one; only ships take theirs up again after
    // loading.
    if (IsShip() && m_target != SObjectId{}) writer.WriteObjectIdField(KEYWORD_TARGET, m_target);
}

void CSubUnit::HandleToken(CReader& reader, int32_t kind) {
    int32_t value = 0;
    // (A read may change the type, the strength or the flag.)
    TellUnit();
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); return;
    case KEYWORD_HOME: {
        if (!reader.ReadInt(value)) return;
        const CCurrentGameState* state = PeekCurrentGameState();
        // Province 0 and ids past the end of the map give no home. So does reading while there is
        // no current game state, which means the state and its provinces must exist before
        // sub-units are read.
        m_home = state && value > 0 && value < state->GetProvinceCount() ? state->GetProvince(value) : nullptr;
        return;
    }
    case KEYWORD_TYPE: {
        std::string name;
        if (!reader.ReadString(name)) return;
        m_definition = FindSubUnitDefinition(name);
        if (m_definition) return;
        // The name in this message is filled in only because WriteContents puts "name" ahead of
        // "type".
        LOG(LOG_ERROR) << "Unknown unit type '" << name << "' of the sub-unit " << m_name << " in "
                       << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
        m_definition = &CNullSubUnitDefinition::GetInstance();
        return;
    }
    case KEYWORD_MORALE:
        if (reader.ReadFixedPoint(value)) m_morale = CFixedPoint::FromRaw(value);
        return;
    case KEYWORD_STRENGTH:
        if (reader.ReadFixedPoint(value)) m_strength = CFixedPoint::FromRaw(value);
        return;
    case KEYWORD_MERCENARY: reader.ReadBool(m_mercenary); return;
    case KEYWORD_TARGET:
        // Resolved when used: a target that names nothing reads as none.
        if (!reader.ReadObjectId(m_target)) m_target = {};
        return;
    default: CReferenceObject::HandleToken(reader, kind); return;
    }
}

// Registering waits until all keys are read, because the id is not known earlier. Targets are
// looked up by id when used, so ships may be read in any order.
void CSubUnit::PostRead() {
    if (GetObjectId() != SObjectId{}) Register(GetObjectId());
}
