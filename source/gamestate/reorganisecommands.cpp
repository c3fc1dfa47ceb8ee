// The orders that regroup a country's regiments and ships.
#include "gamestate/reorganisecommands.h"

#include <algorithm>

#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "military/unitlist.h"
#include "net/session.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "sound/sound.h"

namespace {

// Gives null when no game state exists or when the owner's tag has index 0, so callers need only
// one null test before they ask the country anything.
CCountry* OwnerOf(const CUnit& unit) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || unit.GetOwner().GetIndex() == 0) return nullptr;
    return state->GetCountry(unit.GetOwner());
}

// Whether this machine holds the session's authority (the host, or the single-player machine).
bool HoldsAuthority() {
    // The session is reached through the state and its idler, and a missing link at any step
    // counts as no authority. Without a session a client-only transfer is therefore carried out
    // rather than ignored.
    const CCurrentGameState* state = PeekCurrentGameState();
    const CZAMIdler* idler = state ? state->GetIdler() : nullptr;
    const CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

}  // namespace

// --- disband_unit ---

std::unique_ptr<CCommand> CDisbandCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CDisbandCommand::IsValid() const {
    const CUnit* unit = FindUnit();
    const CCountry* owner = unit ? OwnerOf(*unit) : nullptr;
    return owner && owner->CanDisband(*unit);
}

void CDisbandCommand::Execute() {
    CUnit* unit = FindUnit();
    CCountry* owner = unit ? OwnerOf(*unit) : nullptr;
    if (!owner) return;
    // The message needs the unit's name, kind and location, so it is put together before
    // DeleteUnit at the end. Other machines skip this block but run the rest of the order.
    if (owner->IsLocalPlayer()) {
        CTextParameterList parameters = owner->GetMessageValues();
        parameters.push_back({"UNIT", unit->GetName()});
        parameters.push_back(
            {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, unit->IsNavy() ? "MESSAGE_HEAD_MARS" : "MESSAGE_HEAD_ADM")});
        CMessageHandler& messages = CMessageHandler::GetInstance();
        // A unit without a location reports province 0.
        const int32_t provinceId = unit->GetLocation() ? unit->GetLocation()->GetId() : 0;
        messages.AddMessage(
            CMessage(messages.GetMessageType("DISBAND"), std::move(parameters), owner->GetTag(), provinceId));
        CSound* sound = GetSound();
        const int id = FindSoundId("disband_unit", false);
        // A sound that is already playing is not started again, so several disbandings in quick
        // succession do not stack it.
        if (sound && !sound->IsPlaying(id)) sound->Play(id);
    }
    // At sea the admiral goes down with his fleet; on land he outlives his unit, unassigned.
    if (unit->GetLocation() && unit->GetLocation()->IsSeaZone() && unit->HasLeader()) {
        owner->RemoveLeader(unit->GetLeader());
        // The unit must stop referring to the removed admiral before it is deleted. CNullLeader
        // stands in for "no leader", because GetLeader hands out a reference and cannot be null.
        unit->SetLeader(CNullLeader::GetInstance());
    }
    // A fleet's carried armies go down with it.
    GetCurrentGameState().DeleteUnit(*unit);
}

// --- consolidate ---

std::unique_ptr<CCommand> CConsolidateCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CConsolidateCommand::IsValid() const {
    return FindUnit() != nullptr;
}

// Works on raw fixed-point values, where 1000 is a whole regiment. With matching regiments of 600,
// 500 and 700, the first takes 400 from the second (1000, 100, 700), then the second takes all 700
// of the third, which is removed: 1000 and 800 remain.
void CConsolidateCommand::Execute() {
    CUnit* unit = FindUnit();
    if (!unit) return;
    const CFixedPoint full = CFixedPoint::FromRaw(1000);
    // The regiments are walked by pointer: a regiment emptied on the way leaves the unit and is not
    // visited again.
    std::vector<CSubUnit*> order;
    for (const auto& subUnit : unit->GetSubUnits()) order.push_back(subUnit.get());
    // Compares addresses only and never looks inside the regiment, because a pointer in the order
    // list may belong to one already destroyed. It has to be asked before anything is read through
    // such a pointer.
    const auto held = [&](const CSubUnit* subUnit) {
        return std::any_of(unit->GetSubUnits().begin(), unit->GetSubUnits().end(),
                           [&](const std::unique_ptr<CSubUnit>& s) { return s.get() == subUnit; });
    };
    for (CSubUnit* taker : order) {
        if (!held(taker) || taker->GetStrength() >= full) continue;
        // The shortfall is counted down as givers are drained: a taker at 600 starts with 400
        // missing.
        int32_t missing = full.GetRaw() - taker->GetStrength().GetRaw();
        // The walk starts at the front again, yet earlier regiments give nothing in practice: an
        // earlier matching one is either full by now or has already drained those after it.
        for (CSubUnit* giver : order) {
            if (missing <= 0 || taker->GetStrength() >= full) break;
            if (giver == taker || !held(giver) || giver->GetStrength() >= full) continue;
            // Strength is never pooled across regiment types, nor between mercenaries and regular
            // troops.
            if (giver->GetDefinition() != taker->GetDefinition() || giver->IsMercenary() != taker->IsMercenary())
                continue;
            // Never more than the giver has: with 400 missing and a giver at 250, 250 moves and
            // 150 is still sought from the next one.
            const int32_t take = std::min(missing, giver->GetStrength().GetRaw());
            giver->SetStrength(CFixedPoint::FromRaw(giver->GetStrength().GetRaw() - take));
            taker->SetStrength(CFixedPoint::FromRaw(std::min(full.GetRaw(), taker->GetStrength().GetRaw() + take)));
            if (giver->GetStrength().GetRaw() <= 0) {
                // RemoveSubUnit hands over ownership, so the regiment is destroyed at the closing
                // brace. The giver pointer must not be read after that; only the amount taken is
                // used.
                const std::unique_ptr<CSubUnit> emptied = unit->RemoveSubUnit(*giver);
            }
            missing -= take;
        }
    }
}

// --- disband_regiment ---

CDisbandRegimentCommand::CDisbandRegimentCommand(const CSubUnit* subUnit)
    : CGameCommand(KEYWORD_DISBAND_REGIMENT), m_subUnit(subUnit ? subUnit->GetName() : std::string()) {
    // The object id is what WriteContents sends. An order made without a sub-unit gets its
    // reference later, through HandleToken.
    if (subUnit) m_subUnit.SetObjectId(subUnit->GetObjectId());
}

void CDisbandRegimentCommand::WriteContents(CWriter& writer) const {
    writer.WriteObjectIdField(KEYWORD_SUB_UNIT, m_subUnit.GetObjectId());
    CCommand::WriteContents(writer);
}

void CDisbandRegimentCommand::HandleToken(CReader& reader, int32_t kind) {
    // Keys this order does not know go on to the base class, which reads back what its own
    // WriteContents wrote.
    if (kind == KEYWORD_SUB_UNIT) m_subUnit.Read(reader);
    else CCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CDisbandRegimentCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// The regiment itself is not asked for an owner; the tag comes from the unit it stands in. If
// either cannot be found, the default tag is returned.
CCountryTag CDisbandRegimentCommand::GetActingCountry() const {
    const CSubUnit* subUnit = m_subUnit.Find();
    const CUnit* unit = subUnit ? subUnit->GetUnit() : nullptr;
    return unit ? unit->GetOwner() : CCountryTag();
}

bool CDisbandRegimentCommand::IsValid() const {
    const CSubUnit* subUnit = m_subUnit.Find();
    const CUnit* unit = subUnit ? subUnit->GetUnit() : nullptr;
    return unit && !unit->IsInCombat() && !unit->IsInSiege();
}

void CDisbandRegimentCommand::Execute() {
    const CSubUnit* subUnit = m_subUnit.Find();
    if (CUnit* unit = subUnit ? subUnit->GetUnit() : nullptr) {
        // The local takes ownership from the unit, and the regiment is destroyed when the block
        // ends.
        const std::unique_ptr<CSubUnit> disbanded = unit->RemoveSubUnit(*subUnit);
    }
}

// --- The orders of several units ---

CUnitListCommand::CUnitListCommand(int32_t typeId, const std::vector<const CUnit*>& units) : CGameCommand(typeId) {
    for (const CUnit* unit : units) {
        // A null entry still gets its place in the list, so GetUnitCount matches the number of
        // units passed in.
        CObjectReference<CUnit> reference(unit ? unit->GetName() : std::string());
        if (unit) reference.SetObjectId(unit->GetObjectId());
        m_units.push_back(std::move(reference));
    }
}

void CUnitListCommand::WriteContents(CWriter& writer) const {
    // The same key is repeated once per unit. The sequence matters, because CMergeCommand keeps
    // the first unit as its target.
    for (const auto& unit : m_units) writer.WriteObjectIdField(KEYWORD_UNIT, unit.GetObjectId());
    CCommand::WriteContents(writer);
}

void CUnitListCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_UNIT) {
        CCommand::HandleToken(reader, kind);
        return;
    }
    CObjectReference<CUnit> reference;
    // The value is read even when the list is already full, so that the reader moves past it and
    // the next key is found where it should be.
    reference.Read(reader);
    if (m_units.size() < MaxUnits) m_units.push_back(std::move(reference));
    else LOG(LOG_ERROR) << "Unit order lists more than " << MaxUnits << " units; the rest is passed over" << std::endl;
}

CCountryTag CUnitListCommand::GetActingCountry() const {
    // back() needs a list that is not empty. FindUnits insists on one owner for all, so for an
    // order that resolves the last unit speaks for every other.
    const CUnit* last = m_units.empty() ? nullptr : m_units.back().Find();
    return last ? last->GetOwner() : CCountryTag();
}

std::vector<CUnit*> CUnitListCommand::FindUnits() const {
    std::vector<CUnit*> units;
    for (const auto& reference : m_units) {
        CUnit* unit = reference.Find();
        // One bad entry voids the whole order instead of shortening it. Duplicates matter most to
        // a merge: with A, B, A the unit A would be target and source at once, and the loop that
        // empties the source would keep refilling it.
        if (!unit || std::find(units.begin(), units.end(), unit) != units.end()) return {};
        if (!units.empty() && unit->GetOwner() != units.front()->GetOwner()) return {};
        units.push_back(unit);
    }
    return units;
}

namespace {

// The units as the owner's checks take them; their owner (none without units).
CCountry* AsUnitList(const std::vector<CUnit*>& units, CUnitList& list) {
    // Fills the caller's list in the order given, which CanMergeUnits and AreUnitsOutOfCombat then
    // receive.
    for (CUnit* unit : units) list.AddTail(unit);
    return units.empty() ? nullptr : OwnerOf(*units.back());
}

}  // namespace

// --- merge_units ---

std::unique_ptr<CCommand> CMergeCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CMergeCommand::IsValid() const {
    const std::vector<CUnit*> units = FindUnits();
    CUnitList list;
    const CCountry* owner = AsUnitList(units, list);
    // An order whose units did not resolve has no owner and stops here, so front() below always
    // has a unit to compare with.
    if (!owner || !owner->CanMergeUnits(list)) return false;
    return std::all_of(units.begin(), units.end(), [&](const CUnit* unit) { return unit->IsArmy() == units.front()->IsArmy(); });
}

void CMergeCommand::Execute() {
    const std::vector<CUnit*> units = FindUnits();
    if (units.empty()) return;
    CUnit& target = *units.front();
    for (size_t i = 1; i < units.size(); ++i) {
        // The regiments are taken from the front until none is left, because each removal changes
        // the container being walked.
        CUnit& merged = *units[i];
        while (merged.GetSubUnitCount() > 0) target.AddSubUnit(merged.RemoveSubUnit(*merged.GetSubUnits().front()));
        auto* from = dynamic_cast<CNavy*>(&merged);
        auto* to = dynamic_cast<CNavy*>(&target);
        // Both casts succeed only for two fleets. The loop ends when the old fleet carries
        // nothing, so it relies on LoadArmy taking each army off it. This must come before the
        // deletion, or the armies would be lost with their fleet.
        if (from && to) {
            while (auto* node = from->GetCarriedArmies().GetHead()) to->LoadArmy(*node->value);
        }
        if (merged.HasLeader()) {
            CLeader& leader = merged.GetLeader();
            // A tie keeps the target's leader: against a rating of 5, another 5 changes nothing
            // and a 6 takes over. Later units are compared with whoever leads by then.
            if (!target.HasLeader() || leader.GetRating() > target.GetLeader().GetRating()) {
                // The leader is detached from the old unit first, so he never leads two units and
                // is not attached to the one about to be deleted.
                merged.SetLeader(CNullLeader::GetInstance());
                target.SetLeader(leader);
            }
        }
        GetCurrentGameState().DeleteUnit(merged);
    }
}

// --- reinforce ---

std::unique_ptr<CCommand> CReinforceCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CReinforceCommand::IsValid() const {
    const std::vector<CUnit*> units = FindUnits();
    CUnitList list;
    const CCountry* owner = AsUnitList(units, list);
    return owner && owner->AreUnitsOutOfCombat(list);
}

// --- transfer_subunit ---

CTransferSubUnitCommand::CTransferSubUnitCommand(const SObjectId& destination, const CSubUnit* subUnit, bool clientOnly)
    : CGameCommand(KEYWORD_TRANSFER_SUBUNIT),
      m_destination(destination),
      m_subUnit(subUnit ? subUnit->GetName() : std::string()),
      m_clientOnly(clientOnly) {
    if (subUnit) m_subUnit.SetObjectId(subUnit->GetObjectId());
}

void CTransferSubUnitCommand::WriteContents(CWriter& writer) const {
    writer.WriteObjectIdField(KEYWORD_UNIT, m_destination);
    writer.WriteObjectIdField(KEYWORD_SUB_UNIT, m_subUnit.GetObjectId());
    // The key is left out for an ordinary transfer; a reader that starts from the default
    // constructor then keeps false.
    if (m_clientOnly) writer.WriteBool(KEYWORD_CLIENT_ONLY, true);
    CCommand::WriteContents(writer);
}

void CTransferSubUnitCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_UNIT:
        reader.ReadObjectId(m_destination);
        break;
    case KEYWORD_SUB_UNIT:
        m_subUnit.Read(reader);
        break;
    case KEYWORD_CLIENT_ONLY:
        reader.ReadBool(m_clientOnly);
        break;
    default:
        CCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CTransferSubUnitCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

CCountryTag CTransferSubUnitCommand::GetActingCountry() const {
    // The cast gives null both for an unknown id and for an object that is not a unit.
    const auto* destination = dynamic_cast<const CUnit*>(CReferenceObject::FindById(m_destination));
    return destination ? destination->GetOwner() : CCountryTag();
}

void CTransferSubUnitCommand::Execute() {
    if (m_clientOnly && HoldsAuthority()) return;
    auto* destination = dynamic_cast<CUnit*>(CReferenceObject::FindById(m_destination));
    CSubUnit* subUnit = m_subUnit.Find();
    CCountry* owner = destination ? OwnerOf(*destination) : nullptr;
    // IsValid accepts every transfer, so this is where the order is really checked, against the
    // state at the time it runs.
    if (!subUnit || !owner || !owner->CanTransferSubUnit(*subUnit, *destination)) return;
    // Has to be noted before the regiment is added, since the count is at least 1 afterwards.
    const bool wasEmpty = destination->GetSubUnitCount() == 0;
    std::unique_ptr<CSubUnit> moved;
    if (CUnit* from = subUnit->GetUnit()) moved = from->RemoveSubUnit(*subUnit);
    // A sub-unit of no unit belongs to nobody that could hand it over: it is not moved.
    if (!moved) return;
    destination->AddSubUnit(std::move(moved));
    // Only a unit that gains its first regiment is treated as arriving: going from 0 to 1 reports
    // it to the combat manager, going from 3 to 4 does not. A client-only preview never does.
    if (!m_clientOnly && wasEmpty && !destination->IsInSiege() && destination->GetLocation())
        CCombatManager::GetInstance().HandleUnitArrival(*destination, *destination->GetLocation());
}
