// The unit, leader and ruler effects: raising a unit, recruiting, defining and dismissing leaders,
// ending a reign and crowning a ruler.
#include "event/uniteffect.h"

#include <memory>
#include <vector>

#include "country/country.h"
#include "definitions/monarch.h"
#include "event/countryvalueeffect.h"
#include "event/effectsupport.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {

// A new leader with a fresh id (38), kept by the game state for the rest of the game.
CLeader& NewLeader(int32_t type) {
    // AdoptLeader takes ownership and hands back a reference, so callers configure the leader in
    // place and must not delete him. Call this only once a country is known, because a leader made
    // here stays with the game state even if no country lists him.
    CLeader& leader = GetCurrentGameState().AdoptLeader(std::make_unique<CLeader>());
    leader.AssignNewId();
    leader.SetType(type);
    return leader;
}

// The localised key with "NAME" = the name.
std::string NamedText(const char* key, const std::string& name) {
    CLocalizedText text = EffectText(key);
    text.AddStringParameter("NAME", name);
    return FormatEffectText(text);
}

}  // namespace

// --- Units ---

const CSubUnitDefinition* CAddSubUnitEffect::PreferredDefinition(const CEventScope& scope, int32_t category) {
    // Null means the scope has no country. GetPreferredSubUnit returns a reference, which cannot
    // be null, so callers also test IsReal on the definition before using it.
    const CCountry* country = ScopeCountry(scope);
    return country ? &country->GetPreferredSubUnit(category) : nullptr;
}

// "this" and "from" are looked up on the root scope, while the current-province form uses the
// scope as it stands. Otherwise the value is a province id in thousandths: 183000 / 1000 gives
// province 183. Callers must handle a null result.
CProvince* CAddSubUnitEffect::FindProvince(const CEventScope& scope) const {
    if (IsThis()) return FindEffectProvince(scope.GetRoot().GetProvinceId());
    if (IsFrom()) return FindEffectProvince(scope.GetRoot().GetFromProvince());
    if (m_valueIsCurrent) return FindEffectProvince(scope.GetProvinceId());
    return FindEffectProvince(m_value / 1000);
}

std::string CAddSubUnitEffect::GetOwnDescription(CEventScope& scope) const {
    const CSubUnitDefinition* definition = GetSubUnitDefinition(scope);
    if (!definition || !definition->IsReal()) return std::string();
    const CProvince* province = FindProvince(scope);
    CLocalizedText text = EffectText("ADD_SUB_UNIT_EFFECT");
    // A missing province leaves WHERE empty but the unit is still described, whereas Execute
    // raises nothing in that case.
    AddEffectTextParameter(text, "WHERE", province ? province->GetName() : std::string());
    text.AddStringParameter("UNIT", definition->GetName());
    return FormatEffectText(text);
}

void CAddSubUnitEffect::Execute(CEventScope& scope) const {
    CProvince* province = FindProvince(scope);
    CCountry* country = ScopeCountry(scope);
    const CSubUnitDefinition* definition = GetSubUnitDefinition(scope);
    // Everything is checked before the first object is made, so a failed effect takes no id from
    // the shared counter and leaves no half-built unit behind.
    if (!province || !country || !definition || !definition->IsReal()) return;

    const bool land = definition->IsLand();
    std::unique_ptr<CSubUnit> subUnit;
    std::unique_ptr<CUnit> made;
    // The definition decides both halves together: a regiment goes into an army and a ship into a
    // navy. The same flag later picks land or naval morale and the kind of unit name.
    if (land) {
        subUnit = std::make_unique<CRegiment>(definition);
        made = std::make_unique<CArmy>();
    } else {
        subUnit = std::make_unique<CShip>(definition);
        made = std::make_unique<CNavy>();
    }
    // The regiment or ship draws its id before the army or fleet does. Both come from one counter,
    // so swapping the two Register calls would swap their ids.
    subUnit->Register(CreateUnitObjectId(EFFECT_UNIT_OBJECT_ID_TYPE));
    subUnit->SetName(country->MakeSubUnitName(*definition, *province, false));
    subUnit->SetHome(province);
    CFixedPoint morale;
    if (land) country->GetLandMorale(morale);
    else country->GetNavalMorale(morale);
    subUnit->SetMorale(morale);

    made->Register(CreateUnitObjectId(EFFECT_UNIT_OBJECT_ID_TYPE));
    made->SetName(country->MakeUnitName(!land));
    // The country owns the unit from here on and "made" is empty, so the remaining steps go
    // through the returned reference.
    CUnit& unit = country->AddUnit(std::move(made));
    unit.MoveToProvince(*province);
    unit.AddSubUnit(std::move(subUnit));
    // Arrival is handled last, when the unit already stands in the province and holds its regiment
    // or ship; any earlier, combat would be told of an empty unit.
    CCombatManager::GetInstance().HandleUnitArrival(unit, *province);
}

// --- Leaders ---

std::string CCreateLeaderEffect::GetOwnDescription(CEventScope&) const {
    CLocalizedText text = EffectText(m_key);
    // The text shows whole points, so a stored 50000 reads as 50. Execute passes the same stored
    // number on as the raw fixed-point value, without dividing it.
    text.AddIntParameter("POWER", m_value / 1000);
    return FormatEffectText(text);
}

void CCreateLeaderEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    // This check comes before NewLeader so that no leader is adopted by the game state without a
    // country to serve.
    if (!country) return;
    CLeader& leader = NewLeader(m_type);
    leader.SetLeaderName(country->PickMonarchName(false));
    leader.GenerateSkills(country->GetTag(), CFixedPoint::FromRaw(m_value));
    country->AddLeader(leader, GetCurrentGameState().GetCurrentDate(), true);
}

std::string CDefineLeaderEffect::GetOwnDescription(CEventScope&) const { return NamedText(m_key, m_name); }

// Sets the type as well as the name and skills, because CDefineRulerEffect calls this on a leader
// that did not come from NewLeader and so has no type yet.
void CDefineLeaderEffect::Describe(CLeader& leader) const {
    leader.SetType(m_type);
    leader.SetLeaderName(m_name);
    leader.SetSkillsAsGiven(m_fire, m_shock, m_maneuver, m_siege);
}

void CDefineLeaderEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    if (!country) return;
    CLeader& leader = NewLeader(m_type);
    Describe(leader);
    country->AddLeader(leader, GetCurrentGameState().GetCurrentDate(), true);
}

std::string CKillLeaderEffect::GetOwnDescription(CEventScope&) const {
    return NamedText("KILL_LEADER_EFFECT", m_value);
}

void CKillLeaderEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    if (!country) return;
    // The list changes as leaders leave it: the walk goes over a copy.
    const std::vector<const CLeader*> leaders = country->GetLeaders();
    for (const CLeader* leader : leaders) {
        // The comparison is exact and the loop does not stop at the first match: if two leaders
        // share the name, both are dismissed.
        if (leader->GetLeaderName() != m_value) continue;
        // A unit without a leader refers to the shared null leader, not to a null pointer. The
        // link is cut before the leader leaves the country's list.
        if (CUnit* unit = leader->GetUnit()) unit->SetLeader(CNullLeader::GetInstance());
        country->RemoveLeader(*leader);
    }
}

// --- Rulers ---

CCountry* CKillRulerEffect::FindCountry(const CEventScope& scope) const {
    // With "this" the name is not compared, and a tag index of 0 or less counts as no country.
    // Otherwise the scope's country is returned only if its ruler bears exactly the given name, so
    // a mismatch makes Execute do nothing.
    if (IsThis()) {
        const CCountryTag tag = scope.GetCountryTag();
        return tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    }
    CCountry* country = ScopeCountry(scope);
    return country && country->GetMonarch().GetMonarchName() == m_value ? country : nullptr;
}

std::string CKillRulerEffect::GetOwnDescription(CEventScope& scope) const {
    CLocalizedText text = EffectText("KILL_RULER_EFFECT");
    // The name is read from the reigning ruler at the time of the call, so the text has to be
    // built before Execute replaces him.
    if (const CCountry* country = FindCountry(scope)) text.AddStringParameter("NAME", country->GetMonarch().GetMonarchName());
    return FormatEffectText(text);
}

void CKillRulerEffect::Execute(CEventScope& scope) const {
    // The empty pointer names no heir, which leaves the successor to be generated;
    // CDefineRulerEffect passes a finished ruler to the same call.
    if (CCountry* country = FindCountry(scope)) country->ChangeMonarch(std::unique_ptr<CMonarch>());
}

void CDefineRulerEffect::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_NAME: reader.ReadString(m_name); break;
        case KEYWORD_DIP: reader.ReadInt(m_dip); break;
        case KEYWORD_MIL: reader.ReadInt(m_mil); break;
        case KEYWORD_ADM: reader.ReadInt(m_adm); break;
        // Only the keyword "yes" gives true; any other value gives false. The same holds for
        // "female".
        case KEYWORD_REGENCY: m_regency = reader.GetValue().IsKind(KEYWORD_YES); break;
        case KEYWORD_FEMALE: m_female = reader.GetValue().IsKind(KEYWORD_YES); break;
        case KEYWORD_LEADER:
            m_hasLeader = true;
            if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
                reader.ReadBlock(m_leader);
            } else {
                reader.ReportMalformed();
                // Passing over the value lets reading resume at the next key of the ruler's block.
                reader.SkipValue();
            }
            break;
        default: CPersistent::HandleToken(reader, kind);
    }
}

std::string CDefineRulerEffect::GetOwnDescription(CEventScope&) const {
    return NamedText("DEFINE_RULER_EFFECT", m_name);
}

void CDefineRulerEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    if (!country) return;
    auto monarch = std::make_unique<CMonarch>();
    monarch->AssignUniqueId();
    monarch->SetMonarchName(m_name);
    monarch->SetRegent(m_regency);
    monarch->SetFemale(m_female);
    monarch->SetDIP(m_dip);
    monarch->SetMIL(m_mil);
    monarch->SetADM(m_adm);
    if (m_hasLeader) {
        // The general joins the country as a defined general does, but belongs to the ruler, who
        // commands him (as a ruler made a general does).
        auto general = std::make_unique<CLeader>();
        // NewLeader is not used here, since it would make the game state the owner of a general
        // who is to belong to the ruler.
        general->AssignNewId();
        // The nested block is a CDefineGeneralEffect, so this also gives the leader type 0.
        m_leader.Describe(*general);
        // Must come before the move below, which empties "general". Moving the pointer does not
        // move the leader himself, so the country's entry still refers to the same object.
        country->AddLeader(*general, GetCurrentGameState().GetCurrentDate(), true);
        monarch->SetLeader(std::move(general));
    }
    // The ruler is handed over last, complete with name, abilities and general, because ownership
    // passes to the country and "monarch" is empty afterwards.
    country->ChangeMonarch(std::move(monarch));
}
