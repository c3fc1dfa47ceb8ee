// The saved form of armies and navies: the unit's keys in their order, each sub-unit's block, the
// armies a fleet carries, and the reading of all of them from a saved game.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "gamestate/gamestate.h"
#include "id/objectreference.h"
#include "log/logstream.h"
#include "map/listreading.h"
#include "map/province.h"
#include "military/leader.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The bounds of the saved movement progress and months at sea: no step costs more than the one and no
// fleet's attrition grows past the other, and values beyond them would overflow the daily and monthly
// sums.
constexpr int32_t MaxMovementProgress = 1000 * 1000;
constexpr int32_t MaxMonthsAtSea = 1200;

// A saved value held within low..high; one outside is logged with the key and the unit's name.
int32_t Bounded(int32_t value, int32_t low, int32_t high, const char* key, const std::string& unit, const CReader& reader) {
    // Both ends are allowed and pass without a log line. For at_sea, 1200 is kept as it is, while
    // 1201 is logged and reads as 1200.
    if (value >= low && value <= high) return value;
    const int32_t held = std::clamp(value, low, high);
    LOG(LOG_ERROR) << "The " << key << " " << value << " of the unit " << unit << " in " << reader.GetFileName()
                   << " is outside " << low << ".." << high << "; it reads as " << held << std::endl;
    return held;
}

}  // namespace

// Writes the base class's part first, then the unit's keys. Leader, previous, arrow_state and
// retreat are left out when unset, so a key missing on reading means the field keeps its default.
// The name goes out before the keys whose messages in HandleToken quote it.
void CUnit::WriteContents(CWriter& writer) const {
    CReferenceObject::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    if (HasLeader()) writer.WriteObjectIdField(KEYWORD_LEADER, GetLeader().GetObjectId());
    if (m_previous) writer.WriteInt(KEYWORD_PREVIOUS, m_previous->GetId());
    writer.WriteFixed(KEYWORD_MOVEMENT_PROGRESS, m_movementProgress);
    if (m_arrowState != 0) writer.WriteInt(KEYWORD_ARROW_STATE, m_arrowState);
    std::vector<int32_t> path;
    // A removed node can still be linked in the list, so each node is checked before its id goes
    // into the save.
    for (const auto* node = m_path.GetHead(); node; node = node->next)
        if (!node->removed) path.push_back(node->value);
    writer.WriteIntList(KEYWORD_PATH, path);
    // The key is written even when the unit stands nowhere; its value is then 0.
    writer.WriteInt(KEYWORD_LOCATION, m_location ? m_location->GetId() : 0);
    if (m_retreating) writer.WriteBool(KEYWORD_RETREAT, true);
    // The key alone tells HandleToken which class to build, so it must follow the sub-unit's real
    // kind.
    for (const auto& subUnit : m_subUnits) writer.WriteObject(subUnit->IsShip() ? KEYWORD_SHIP : KEYWORD_REGIMENT, *subUnit);
}

// Handles one key and its value. A number that can't be read leaves its field unchanged. CArmy and
// CNavy take their own keys first and pass the rest here, and what is unknown here goes on to the
// base class.
void CUnit::HandleToken(CReader& reader, int32_t kind) {
    int32_t value = 0;
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); return;
    case KEYWORD_LOCATION:
        if (!reader.ReadInt(value)) return;
        // No province: the reader of the whole unit drops it, with one line.
        if (CProvince* province = FindMapProvince(value)) MoveToProvince(*province);
        return;
    case KEYWORD_PREVIOUS:
        // An id that names no province leaves this null, which WriteContents then omits.
        if (reader.ReadInt(value)) m_previous = FindMapProvince(value);
        return;
    case KEYWORD_ARROW_STATE:
        if (reader.ReadInt(value)) m_arrowState = value;
        return;
    case KEYWORD_MOVEMENT_PROGRESS:
        // The value is read in raw form, where 1000 stands for one whole, so the upper bound of
        // 1,000,000 is a progress of 1000.
        if (reader.ReadFixedPoint(value))
            m_movementProgress = Bounded(value, 0, MaxMovementProgress, "movement_progress", m_name, reader);
        return;
    case KEYWORD_PATH: {
        std::vector<int32_t> path;
        // Unknown ids are dropped and the others keep their order: 12, 9999, 14 becomes 12, 14 if
        // 9999 is no province. If 14 does not border 12, ProgressMovement stops the unit when it
        // gets there.
        ReadIntList(reader, [&path, &reader, this](int32_t id) {
            if (FindMapProvince(id)) path.push_back(id);
            else LOG(LOG_ERROR) << "The path of the unit " << m_name << " leads to no province " << id << " in "
                                << reader.GetFileName() << "; that step is dropped" << std::endl;
        });
        SetPath(path);
        return;
    }
    case KEYWORD_LEADER:
        // A reference that finds no leader, or one that is not real, leaves the unit without this
        // leader.
        if (CLeader* leader = ReadObjectReference<CLeader>(reader); leader && leader->IsReal()) SetLeader(*leader);
        return;
    case KEYWORD_RETREAT: SetRetreating(ReadYesValue(reader)); return;
    case KEYWORD_REGIMENT:
    case KEYWORD_SHIP: {
        // A sub-unit must be a block. Any other value is reported and skipped, so that reading
        // goes on at the next key.
        if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            reader.SkipValue();
            return;
        }
        std::unique_ptr<CSubUnit> subUnit;
        if (kind == KEYWORD_SHIP) subUnit = std::make_unique<CShip>();
        else subUnit = std::make_unique<CRegiment>();
        // The block is read before the kind is checked, so a sub-unit that gets dropped has still
        // been consumed and its keys can't be taken for the unit's own.
        reader.ReadBlock(*subUnit);
        // Ships belong in navies and regiments in armies; the two sides differ exactly when the
        // pair is mixed. On return the unique_ptr frees the sub-unit.
        if ((kind == KEYWORD_SHIP) != IsNavy()) {
            LOG(LOG_ERROR) << "A " << (IsNavy() ? "regiment" : "ship") << " in the " << (IsNavy() ? "navy " : "army ")
                           << m_name << " in " << reader.GetFileName() << " # " << reader.GetLine()
                           << "; it is dropped" << std::endl;
            return;
        }
        // Registration has to come before the move, which leaves subUnit null.
        EnsureRegistered(*subUnit);
        AddSubUnit(std::move(subUnit));
        return;
    }
    default: CReferenceObject::HandleToken(reader, kind); return;
    }
}

void CUnit::PostRead() {
    EnsureRegistered(*this);
}

void CArmy::WriteContents(CWriter& writer) const {
    CUnit::WriteContents(writer);
    if (m_invasion) writer.WriteBool(KEYWORD_INVASION, true);
    writer.WriteInt(KEYWORD_TARGET, m_target);
    writer.WriteInt(KEYWORD_STAGING_PROVINCE, m_stagingProvince);
}

void CArmy::HandleToken(CReader& reader, int32_t kind) {
    int32_t value = 0;
    switch (kind) {
    case KEYWORD_TARGET:
        // An id without a province is stored as 0, the value for no target; the staging province
        // below is treated alike.
        if (reader.ReadInt(value)) m_target = FindMapProvince(value) ? value : 0;
        return;
    case KEYWORD_STAGING_PROVINCE:
        if (reader.ReadInt(value)) m_stagingProvince = FindMapProvince(value) ? value : 0;
        return;
    case KEYWORD_INVASION: m_invasion = ReadYesValue(reader); return;
    case KEYWORD_ARMY:
        LOG(LOG_ERROR) << "An army in the army " << GetName() << " in " << reader.GetFileName() << " # "
                       << reader.GetLine() << "; it is skipped" << std::endl;
        // Skips the whole nested block, so that none of its keys is read into this army.
        reader.SkipValue();
        return;
    default: CUnit::HandleToken(reader, kind); return;
    }
}

void CNavy::WriteContents(CWriter& writer) const {
    CUnit::WriteContents(writer);
    // Carried armies are saved whole inside the fleet's block, after its location and ships, so
    // both are in place when HandleToken loads the armies again.
    for (const auto* node = m_carried.GetHead(); node; node = node->next)
        if (!node->removed) writer.WriteObject(KEYWORD_ARMY, *node->value);
    writer.WriteInt(KEYWORD_AT_SEA, m_monthsAtSea);
}

void CNavy::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_AT_SEA) {
        int32_t value = 0;
        if (reader.ReadInt(value)) m_monthsAtSea = Bounded(value, 0, MaxMonthsAtSea, "at_sea", GetName(), reader);
        return;
    }
    if (kind != KEYWORD_ARMY) {
        CUnit::HandleToken(reader, kind);
        return;
    }
    // The owner will hold the army, so a fleet without a country can't take one in. Index 0 counts
    // as no country.
    CCountry* owner = GetOwner().GetIndex() > 0 ? GetOwner().GetCountry() : nullptr;
    if (!owner || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    auto army = std::make_unique<CArmy>();
    // Idler and owner are set before the block is read, so they are in place while its keys are
    // handled.
    army->SetIdler(GetIdler());
    army->SetOwner(GetOwner());
    reader.ReadBlock(*army);
    EnsureRegistered(*army);
    if (!army->GetLocation()) {
        LOG(LOG_ERROR) << "The army " << army->GetName() << " aboard the navy " << GetName() << " stands nowhere in "
                       << reader.GetFileName() << "; it is dropped" << std::endl;
        return;
    }
    // The fleet refers to the army while the country owns it. Loading comes first because the move
    // below empties the pointer.
    LoadArmy(*army);
    owner->AddUnit(std::move(army));
}

void CNavy::DropCarriedArmies() {
    // The armies are copied out first, since removing or unloading them may change the list being
    // walked.
    std::vector<CArmy*> carried;
    for (const auto* node = m_carried.GetHead(); node; node = node->next)
        if (!node->removed) carried.push_back(node->value);
    CCountry* owner = GetOwner().GetIndex() > 0 ? GetOwner().GetCountry() : nullptr;
    for (CArmy* army : carried) {
        // An army handed over by its owner is destroyed at the end of this pass of the loop.
        std::unique_ptr<CUnit> held = owner ? owner->RemoveUnit(*army) : nullptr;
        // Not the owner's (it never should be): at least the fleet lets it go.
        if (!held) UnloadArmy(*army);
    }
}
