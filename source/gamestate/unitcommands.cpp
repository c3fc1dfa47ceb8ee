// The unit and leader commands.
#include "gamestate/unitcommands.h"

#include <algorithm>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/monarch.h"
#include "gamestate/gamestate.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "net/commandregistry.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// Builds, writes, reads back, checks and carries out the orders that concern leaders and single
// units. A command holds only ids, plain values or a leader template, and looks up the country,
// unit, leader or province again when it is checked and again when it runs. Execute does not rely
// on IsValid having been called: it returns quietly when its unit or country no longer resolves.
// HandleToken takes a command's own keys and passes the rest up to its base class. The two
// functions at the end register one empty prototype for each command.
constexpr int32_t ExpenseLeaders = 19;
constexpr int32_t ColonistsPool = 0;
constexpr int32_t DiplomatsPool = 4;
// Military define: the share of tradition a new leader takes with him.
constexpr int32_t DefineLeaderTraditionCost = 31;

}  // namespace

// --- The leader commands ---

CLeaderCommand::CLeaderCommand(int32_t typeId, const CCountryTag& country) : CCountryCommand(typeId, country) {
    // The member is a pattern for a leader, not one in service, so both constructors mark it
    // before it receives any values.
    m_template.MarkTemplate();
}

// The template is not in the initializer list, so it starts as a default CLeader and is marked and
// filled here. Without the CopyFrom a copied command would lose its leader type, name and skills.
CLeaderCommand::CLeaderCommand(const CLeaderCommand& other) : CCountryCommand(other) {
    m_template.MarkTemplate();
    m_template.CopyFrom(other.m_template);
}

void CLeaderCommand::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    writer.WriteObject(KEYWORD_LEADER, m_template);
}

void CLeaderCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LEADER) reader.ReadBlock(m_template);
    else CCountryCommand::HandleToken(reader, kind);
}

CCreateLeaderCommand::CCreateLeaderCommand(const CCountryTag& country, int32_t type)
    : CLeaderCommand(KEYWORD_CREATE_LEADER, country) {
    Template().SetType(type);
}

// Each final class makes this call itself, because *this has the concrete type only there.
std::unique_ptr<CCommand> CCreateLeaderCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CCreateLeaderCommand::IsValid() const {
    const CCountry* country = FindCountry();
    return country && country->CanRecruitLeader(GetTemplate().GetType());
}

// Tradition is read first and reduced last, so the skills come from the full value. With a
// tradition of 0.4 the skills are rolled from 40, and if the define were 0.1 the country would
// keep 0.4 x 0.9 = 0.36.
void CCreateLeaderCommand::Execute() {
    CCountry* country = FindCountry();
    if (!country) return;
    CCurrentGameState& state = GetCurrentGameState();
    // The game state takes ownership and the country receives only a reference, so the leader has
    // to be adopted before AddLeader.
    CLeader& leader = state.AdoptLeader(std::make_unique<CLeader>());
    leader.AssignNewId();
    CLeader& pattern = Template();
    const bool land = pattern.IsLandLeader();
    CFixedPoint tradition;
    if (land) country->GetArmyTradition(tradition);
    else country->GetNavyTradition(tradition);
    // Name and skills are settled in the template at execution, then copied to the new leader in
    // one step.
    pattern.SetLeaderName(country->PickMonarchName(false));
    CFixedPoint value;
    tradition.MultipliedBy(100.0f, value);
    pattern.GenerateSkills(GetCountryTag(), value);
    leader.CopyFrom(pattern);
    country->AddLeader(leader, state.GetCurrentDate());
    country->UsePoolUnit(pattern.IsColonialLeader() ? ColonistsPool : DiplomatsPool);
    country->AddExpense(ExpenseLeaders, CLeader::GetRecruitCost(pattern.GetType(), GetCountryTag()));
    country->UpdateProvinceStatistics();
    CFixedPoint kept;
    tradition.Multiply(CFixedPoint(1) - CDefines::GetInstance().GetMilitary(DefineLeaderTraditionCost), kept);
    if (land) country->SetArmyTradition(kept);
    else country->SetNavyTradition(kept);
}

CConvertKingCommand::CConvertKingCommand(const CCountryTag& country) : CLeaderCommand(KEYWORD_CONVERT_KING, country) {
    // The name is taken when the command is built, and Execute sets none. If the country does not
    // resolve, the template keeps its default name.
    if (const CCountry* found = FindCountry()) Template().SetLeaderName(found->GetMonarch().GetMonarchName());
}

std::unique_ptr<CCommand> CConvertKingCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CConvertKingCommand::IsValid() const {
    const CCountry* country = FindCountry();
    return country && country->CanConvertMonarchToGeneral();
}

void CConvertKingCommand::Execute() {
    CCountry* country = FindCountry();
    if (!country) return;
    CMonarch& monarch = country->GetMonarch();
    CFixedPoint tradition;
    country->GetArmyTradition(tradition);
    // Worked in raw thousandths: a tradition of 0.4 is raw 400, which gives 400 x 500 / 1000 + 500
    // = 700, then 70000 or 70.0 after the next line. A ninth of that is about 7.78, and a MIL of 6
    // makes it about 46.7. The arithmetic is 64-bit because half x 100000 leaves the int32 range
    // once half exceeds 21474.
    const int64_t half = int64_t{tradition.GetRaw()} * 500 / 1000 + 500;
    CFixedPoint value = CFixedPoint::FromRaw(static_cast<int32_t>(half * 100000 / 1000));
    CFixedPoint ninth;
    value.Divide(9000, ninth);
    ninth.MultipliedBy(static_cast<float>(monarch.GetMIL()), value);
    Template().GenerateSkills(GetCountryTag(), value);
    auto leader = std::make_unique<CLeader>();
    leader->AssignNewId();
    leader->CopyFrom(GetTemplate());
    // The reference is taken before the move, which leaves the pointer empty. The monarch owns the
    // leader from then on, and the country is given the same object.
    CLeader& linked = *leader;
    monarch.SetLeader(std::move(leader));
    country->AddLeader(linked, GetCurrentGameState().GetCurrentDate());
}

// --- The orders to one unit ---

CUnitCommand::CUnitCommand(int32_t typeId, const CUnit* unit)
    : CGameCommand(typeId), m_unit(unit ? unit->GetName() : std::string()) {
    if (unit) m_unit.SetObjectId(unit->GetObjectId());
}

// Resolved at each call, so the order acts for whoever owns the unit at that moment, not for the
// owner when it was issued.
CCountryTag CUnitCommand::GetActingCountry() const {
    const CUnit* unit = FindUnit();
    return unit ? unit->GetOwner() : CCountryTag();
}

void CUnitCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_UNIT) m_unit.Read(reader);
    else CCommand::HandleToken(reader, kind);
}

CUnit* CUnitCommand::FindUnit() const {
    return m_unit.Find();
}

void CUnitCommand::WriteContents(CWriter& writer) const {
    WriteUnit(writer);
    CCommand::WriteContents(writer);
}

// Kept apart from WriteContents so that a derived command can choose where "unit" stands among its
// keys, as assign_leader does by writing it last.
void CUnitCommand::WriteUnit(CWriter& writer) const {
    writer.WriteObjectIdField(KEYWORD_UNIT, m_unit.GetObjectId());
}

// --- assign_leader ---

CAssignLeaderCommand::CAssignLeaderCommand(const CUnit* unit, const CLeader& leader)
    : CUnitCommand(KEYWORD_ASSIGN_LEADER, unit), m_leader(leader.GetName()) {
    // The null leader leaves the id at its default, which is how an order to take the leader away
    // is expressed.
    if (leader.IsReal()) m_leader.SetObjectId(leader.GetObjectId());
}

void CAssignLeaderCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    if (FindLeader()) writer.WriteObjectIdField(KEYWORD_LEADER, m_leader.GetObjectId());
    WriteUnit(writer);
}

void CAssignLeaderCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LEADER) m_leader.Read(reader);
    else CUnitCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CAssignLeaderCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

CLeader* CAssignLeaderCommand::FindLeader() const {
    CLeader* leader = m_leader.Find();
    return leader && leader->IsReal() ? leader : nullptr;
}

bool CAssignLeaderCommand::IsValid() const {
    const CUnit* unit = FindUnit();
    if (!unit) return false;
    const CLeader* leader = FindLeader();
    // No leader key takes the leader away; a key whose id names no leader (stale or of another
    // class) is refused rather than read as that.
    if (!leader) return m_leader.GetObjectId() == SObjectId{};
    // Only a leader of the unit's own country may lead it.
    const CCountry* owner = unit->GetOwner().GetIndex() == 0 ? nullptr : unit->GetOwner().GetCountry();
    // An owner tag with index 0 stands for no country and is refused here. Taking a leader away
    // has already returned above and needs no owner.
    if (!owner) return false;
    const auto& leaders = owner->GetLeaders();
    return std::find(leaders.begin(), leaders.end(), leader) != leaders.end();
}

void CAssignLeaderCommand::Execute() {
    CUnit* unit = FindUnit();
    if (!unit) return;
    CLeader* found = FindLeader();
    CLeader& leader = found ? *found : CNullLeader::GetInstance();
    // The leader's former unit must let go first. If he already leads this very unit, it is
    // emptied here and gets him back on the next line; in the other order it would end up without
    // him.
    if (CUnit* previous = leader.GetUnit()) previous->SetLeader(CNullLeader::GetInstance());
    unit->SetLeader(leader);
}

// --- move_order ---

CMoveOrderCommand::CMoveOrderCommand(const CUnit* unit, int32_t provinceId, bool clear)
    : CUnitCommand(KEYWORD_MOVE_ORDER, unit), m_province(provinceId), m_clear(clear),
      m_location(unit && unit->GetLocation() ? unit->GetLocation()->GetId() : 0) {}

// "clear" is written only when set, since a command that never reads the key keeps its default of
// false.
void CMoveOrderCommand::WriteContents(CWriter& writer) const {
    WriteUnit(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
    if (m_clear) writer.WriteKeywordValue(KEYWORD_CLEAR, KEYWORD_YES);
    CCommand::WriteContents(writer);
}

void CMoveOrderCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); return;
    case KEYWORD_LOCATION: reader.ReadInt(m_location); return;
    case KEYWORD_CLEAR:
        // Only "yes" sets the flag; another value clears it.
        m_clear = reader.GetValue().IsKind(KEYWORD_YES);
        reader.SkipValue();
        return;
    default: CUnitCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CMoveOrderCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// Checks that the unit stands somewhere and that a route exists from there to the goal. The path
// itself is dropped, and Execute searches again with the positions of its own time. The location
// stored in the command is not consulted.
bool CMoveOrderCommand::IsValid() const {
    CUnit* unit = FindUnit();
    CProvince* goal = FindMapProvince(m_province);
    if (!unit || !goal || !unit->GetLocation()) return false;
    CList<int32_t> path;
    return CPathFind().FindPath(*unit, *unit->GetLocation(), *goal, path);
}

void CMoveOrderCommand::Execute() {
    CUnit* unit = FindUnit();
    CProvince* goal = FindMapProvince(m_province);
    if (!unit || !goal || !unit->GetLocation()) return;
    // For a unit standing in province 10 and bound for 20, an order to 30 with clear set searches
    // from 10 to 30. Without clear it searches from 20 to 30, a further leg. A unit with no
    // destination starts from its location in both cases.
    CProvince* start = m_clear || !unit->GetDestination() ? unit->GetLocation() : unit->GetDestination();
    CList<int32_t> path;
    CPathFind().FindPath(*unit, *start, *goal, path);
    unit->AddMovement(path, m_clear);
}

// --- cancel_movement and assault ---

std::unique_ptr<CCommand> CCancelMovementCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

void CCancelMovementCommand::Execute() {
    if (CUnit* unit = FindUnit()) unit->StopMovement();
}

std::unique_ptr<CCommand> CAssaultCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// Refused without a resolving unit or a siege, and also once the assault is on, so the order
// cannot be given twice for the same assault.
bool CAssaultCommand::IsValid() const {
    const CUnit* unit = FindUnit();
    const std::shared_ptr<CSiegeCombat> siege = unit ? unit->GetSiege() : nullptr;
    return siege && !siege->IsAssaulting();
}

void CAssaultCommand::Execute() {
    const CUnit* unit = FindUnit();
    // The shared pointer keeps the siege alive for the length of the call.
    if (const std::shared_ptr<CSiegeCombat> siege = unit ? unit->GetSiege() : nullptr) siege->SetAssault(true);
}

// The prototypes are default-constructed: they carry their type id but name no country, unit or
// leader.
void RegisterLeaderCommandPrototypes() {
    RegisterCommandPrototype(std::make_unique<CCreateLeaderCommand>());
    RegisterCommandPrototype(std::make_unique<CConvertKingCommand>());
    RegisterCommandPrototype(std::make_unique<CAssignLeaderCommand>());
}

void RegisterMovementCommandPrototypes() {
    RegisterCommandPrototype(std::make_unique<CMoveOrderCommand>());
    RegisterCommandPrototype(std::make_unique<CCancelMovementCommand>());
    RegisterCommandPrototype(std::make_unique<CAssaultCommand>());
}
