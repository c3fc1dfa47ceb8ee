// Land sides, land battles and the fortress side of a siege: deployment, redeployment, the front
// row's blows, the beaten test and the rows' saved form.
#include "military/landcombat.h"
#include "military/siegecombat.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "country/country.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "id/objectreference.h"
#include "persist/keywordids.h"
#include "persist/persistent.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// The sort value of a regiment: its type's seven values times morale and strength. A morale or
// strength below 0 (only a hostile save brings one) counts as 0, and the product is held within 64
// bits, so that a saved regiment at the ends of the range sorts without overflow.
int64_t DeploymentValue(const CSubUnit& regiment) {
    // A regiment without a definition is valued by the null type instead of being refused.
    const CSubUnitDefinition& type = regiment.GetDefinition() ? *regiment.GetDefinition() : CNullSubUnitDefinition::GetInstance();
    const int64_t sum = int64_t{type.GetManeuver()} + type.GetOffensiveMorale() + type.GetDefensiveMorale() +
                        type.GetOffensiveFire() + type.GetDefensiveFire() + type.GetOffensiveShock() + type.GetDefensiveShock();
    const __int128 morale = std::max(regiment.GetMorale().GetRaw(), 0);
    const __int128 strength = std::max(regiment.GetStrength().GetRaw(), 0);
    // Evaluated from left to right in thousandths: a sum of 10 with morale 2500 gives 25000, and
    // strength 500 halves that to 12500.
    const __int128 value = static_cast<__int128>(sum) * 1000 * morale / 1000 * strength / 1000;
    return static_cast<int64_t>(
        std::clamp<__int128>(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
}

// Appends after the last entry whose value is not below the new one's.
void InsertByValue(std::vector<std::pair<int64_t, CSubUnit*>>& list, CSubUnit* regiment) {
    // The list must already run from high to low, as repeated calls keep it. Into 30, 20, 20 a new
    // 25 goes after the 30 and a new 20 goes last, so equal regiments stay in the order they were
    // met.
    const int64_t value = DeploymentValue(*regiment);
    auto at = list.end();
    while (at != list.begin() && std::prev(at)->first < value) --at;
    list.insert(at, {value, regiment});
}

const CSubUnitDefinition& TypeOf(const CSubUnit& regiment) {
    return regiment.GetDefinition() ? *regiment.GetDefinition() : CNullSubUnitDefinition::GetInstance();
}

// Values outside 32 bits are held at the nearest end instead of wrapping to the other sign.
int32_t Truncated(int64_t raw) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// An object id written as a named block, as WriteObjectId writes it.
class CIdBlock final : public CPersistent {
public:
    explicit CIdBlock(const SObjectId& id) : m_id(id) {}
    void WriteContents(CWriter& writer) const override {
        writer.WriteUnsigned(KEYWORD_ID, m_id.id);
        writer.WriteUnsigned(KEYWORD_IDTYPE, m_id.type);
    }

private:
    SObjectId m_id;
};

// The rows' slot = { id } entries, kept for the side to check.
class CRowReader final : public CPersistent {
public:
    void HandleToken(CReader& reader, int32_t) override {
        // Only one to three digits count as a slot, which also keeps std::stoi from throwing. Keys
        // such as "-1" or "1234" leave the slot at -1.
        const std::string key = reader.GetKey().GetText();
        int32_t slot = -1;
        if (!key.empty() && key.size() < 4 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            slot = std::stoi(key);
        // The reference is read before the slot is judged, so a bad key does not leave its value
        // behind for the next token.
        CSubUnit* regiment = ReadObjectReference<CSubUnit>(reader);
        if (slot >= 0 && slot <= CLandCombatant::PlaceCount && regiment) entries.emplace_back(slot, regiment);
        else LOG(LOG_ERROR) << "Saved combat: row entry \"" << key << "\" is no slot with a regiment; skipped" << std::endl;
    }
    std::vector<std::pair<int32_t, CSubUnit*>> entries;
};

}  // namespace

// --- CLandCombatant ---

bool CLandCombatant::HoldsRegiment(const CSubUnit& regiment) const {
    // The regiment's own pointer to its unit is not enough: the unit must be an army on this side
    // and must still list the regiment.
    const CUnit* unit = regiment.GetUnit();
    return unit && unit->IsArmy() && HasUnit(*unit) && unit->GetSubUnits().FindNodeOf(regiment) != nullptr;
}

// Gives an empty tag without a combat or a province, so callers can compare the values from before
// and after a change without further tests.
CCountryTag CLandCombatant::MilitaryController() const {
    const std::shared_ptr<CCombat> combat = GetCombat();
    return combat && combat->GetLocation() ? combat->GetLocation()->GetMilitaryController() : CCountryTag();
}

// The caller notes the military controller before it changes the side's units and passes it here
// afterwards. Nothing happens outside a siege or when the controller is the same.
void CLandCombatant::FollowController(const CCountryTag& before) const {
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!combat || combat->GetKind() != COMBAT_SIEGE || !combat->GetLocation()) return;
    if (MilitaryController().GetIndex() != before.GetIndex()) combat->GetLocation()->FollowMilitaryController(before, true);
}

void CLandCombatant::AddUnit(CUnit& unit) {
    // Must be read before the base adds the unit, since the new unit may itself change the answer.
    const CCountryTag before = MilitaryController();
    CCombatant::AddUnit(unit);
    if (!IsInBattle()) {
        FollowController(before);
        return;
    }
    const CCurrentGameState* state = PeekCurrentGameState();
    // Before deployment the regiments must not enter the reserves, because Deploy takes them from
    // the unit list and would place them a second time.
    const bool reinforcing = m_deployed && !m_readingUnit && state && state->IsGameStarted();
    for (const auto& subUnit : unit.GetSubUnits()) {
        // Each regiment is counted, whether it comes as a reinforcement or not.
        CountStart(*subUnit);
        if (reinforcing && !m_reserves.Contains(subUnit.get())) m_reserves.AddTail(subUnit.get());
    }
}

void CLandCombatant::RemoveUnit(CUnit& unit, bool keepPose) {
    const CCountryTag before = MilitaryController();
    CCombatant::RemoveUnit(unit, keepPose);
    // The rows hold plain pointers to regiments, so every one belonging to the leaving unit must
    // be cleared here.
    for (std::array<CSubUnit*, SlotCount>* row : {&m_front, &m_back})
        for (CSubUnit*& slot : *row)
            if (slot && slot->GetUnit() == &unit) slot = nullptr;
    // The walk object has to live through the loop, which goes on from a node after removing it.
    CListWalk walk(m_reserves);
    for (auto* node = m_reserves.GetHead(); node; node = node->next)
        if (!node->removed && node->value->GetUnit() == &unit) m_reserves.Remove(node);
    FollowController(before);
}

// Takes out a single regiment while its unit stays on the side, so the military controller is not
// looked at again.
void CLandCombatant::RemoveSubUnit(const CSubUnit& subUnit) {
    for (std::array<CSubUnit*, SlotCount>* row : {&m_front, &m_back})
        for (CSubUnit*& slot : *row)
            if (slot == &subUnit) slot = nullptr;
    CListWalk walk(m_reserves);
    for (auto* node = m_reserves.GetHead(); node; node = node->next)
        if (!node->removed && node->value == &subUnit) m_reserves.Remove(node);
}

// Places every regiment once: the others in the middle of the front, cavalry outside them, then
// the back row, then the reserves. Both lists are sorted, so the regiments of highest value get
// the front places.
void CLandCombatant::Deploy(const CCombatant& enemy) {
    // Reading a saved side also sets this flag, so its saved rows are kept and not filled again.
    if (m_deployed) return;
    m_deployed = true;
    std::vector<std::pair<int64_t, CSubUnit*>> others;
    std::vector<std::pair<int64_t, CSubUnit*>> cavalry;
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        for (const auto& subUnit : node->value->GetSubUnits())
            InsertByValue(TypeOf(*subUnit).GetCategory() == 1 ? cavalry : others, subUnit.get());
    }
    const int32_t nO = static_cast<int32_t>(others.size());
    const int32_t nC = static_cast<int32_t>(cavalry.size());
    // The width is the number of front places given to regiments other than cavalry.
    int32_t width = nO;
    if (nO + nC > PlaceCount) {
        // When the side outgrows the row, at least 7 places on each flank are kept for cavalry,
        // and more if the others leave room. With nO 17 below PlaceCount the flank grows from 7 to
        // 9 and the width becomes nO - 1; with nO above PlaceCount it is PlaceCount - 14.
        int32_t flank = 7;
        for (int32_t x = nO + 14; x < PlaceCount; x += 2) ++flank;
        if (nO + 2 * flank > PlaceCount) width = PlaceCount - 2 * flank;
    }
    // The middle is no wider than the enemy's regiment count. Ten others against four enemies put
    // four in front, four behind them and two in reserve; against none, all ten go to the
    // reserves.
    width = std::max(0, std::min(width, enemy.GetUnits().CountRegiments()));
    for (int32_t n = 0; n < nO; ++n) {
        CSubUnit* regiment = others[n].second;
        if (n < width) m_front[SlotOfPlace(n)] = regiment;
        else if (n < 2 * width) m_back[SlotOfPlace(n - width)] = regiment;
        else m_reserves.AddTail(regiment);
    }
    for (int32_t i = 0; i < nC; ++i) {
        CSubUnit* regiment = cavalry[i].second;
        const int32_t m = width + i;
        // Once the front is full, cavalry continues in the back row just outside the others: at m
        // equal to PlaceCount, j equals width.
        const int32_t j = m + width - PlaceCount;
        if (m < PlaceCount) m_front[SlotOfPlace(m)] = regiment;
        else if (j < PlaceCount) m_back[SlotOfPlace(j)] = regiment;
        else m_reserves.AddTail(regiment);
    }
}

// The regiment leaves the reserves with this call, so the caller must place it. Dead ones are
// passed over but stay listed; null means that none alive is left.
CSubUnit* CLandCombatant::TakeLiveReserve() {
    for (auto* node = m_reserves.GetHead(); node; node = node->next) {
        if (node->removed || !node->value->IsAlive()) continue;
        // Taken out of the node first, since the node may be gone after the removal.
        CSubUnit* regiment = node->value;
        m_reserves.Remove(node);
        return regiment;
    }
    return nullptr;
}

// The order matters: the dead leave the front first, the back row then moves into the gaps,
// reserves fill the back row, and last the front closes towards the middle.
void CLandCombatant::Redeploy(const CLandCombatant& enemy) {
    for (int32_t n = 0; n < PlaceCount; ++n) {
        const int32_t s = SlotOfPlace(n);
        if (m_front[s] && !m_front[s]->IsAlive()) {
            // A fallen regiment is kept at the end of the reserves, so the side still knows it,
            // and TakeLiveReserve does not return it while it is dead.
            m_reserves.AddTail(m_front[s]);
            m_front[s] = nullptr;
        }
        // A back regiment steps into its own slot first, then into the one above, then the one
        // below. If all three are held it stays where it is.
        if (CSubUnit* back = m_back[s]) {
            if (!m_front[s]) m_front[s] = back;
            else if (s + 1 < PlaceCount && !m_front[s + 1]) m_front[s + 1] = back;
            else if (!m_front[s - 1]) m_front[s - 1] = back;
            else continue;
            // Reached only after a move; without it the regiment would stand in both rows.
            m_back[s] = nullptr;
        }
    }
    // Reserves go first to empty files that face an enemy front regiment, and in the second pass
    // to any empty file. They enter the back row, so they can reach the front at the next call at
    // the earliest.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t n = 0; n < PlaceCount; ++n) {
            const int32_t s = SlotOfPlace(n);
            if (m_back[s] || m_front[s] || (pass == 0 && !enemy.m_front[s])) continue;
            if (CSubUnit* reserve = TakeLiveReserve()) m_back[s] = reserve;
            else break;
        }
    }
    // What is left of the reserves lines up behind front slots that are held.
    for (int32_t n = 0; n < PlaceCount; ++n) {
        const int32_t s = SlotOfPlace(n);
        if (m_back[s]) continue;
        if (CSubUnit* reserve = TakeLiveReserve()) m_back[s] = reserve;
        else break;
    }
    // Marks slots filled in this loop, so that a regiment moves one slot at most per call. Without
    // it one in slot 0 with free slots ahead would run up to slot 14 at once.
    std::array<bool, SlotCount> moved{};
    for (int32_t k = 1; k <= 28; ++k) {
        // Slots 1 to 14 draw from the slot below and 15 to 28 from the slot above, so both halves
        // close towards the middle. With 17 and 18 held and 15 and 16 empty, the two end up in 16
        // and 17.
        const int32_t from = k < 15 ? k - 1 : k + 1;
        if (m_front[k] || !m_front[from] || moved[from]) continue;
        m_front[k] = m_front[from];
        m_front[from] = nullptr;
        moved[k] = true;
    }
}

// The living regiment directly opposite comes first. Otherwise the lowest slot within reach wins,
// not the nearest: from slot 10 with reach 2 the search runs from 8 up to 12.
CSubUnit* CLandCombatant::FindTarget(const CLandCombatant& enemy, int32_t slot, int32_t reach) const {
    if (IsRowSlot(slot) && enemy.m_front[slot] && enemy.m_front[slot]->IsAlive()) return enemy.m_front[slot];
    // Computed in 64 bits so that an extreme reach cannot overflow; a negative reach counts as 0.
    const int64_t first = int64_t{slot} - std::max(reach, 0);
    const int64_t last = int64_t{slot} + std::max(reach, 0);
    for (int64_t s = std::max<int64_t>(first, 0); s <= std::min<int64_t>(last, PlaceCount); ++s) {
        CSubUnit* target = enemy.m_front[static_cast<size_t>(s)];
        if (target && target->IsAlive()) return target;
    }
    return nullptr;
}

// Strikes with each front regiment that finds a target. The back row and the reserves deal
// nothing.
void CLandCombatant::ApplyDamage(CCombatant& enemySide, int32_t phase) {
    auto* enemy = dynamic_cast<CLandCombatant*>(&enemySide);
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!enemy || !combat) return;
    // Only this side is rearranged; the enemy's front is taken as it stands.
    Redeploy(*enemy);
    const int64_t modifiers = GetModifierTotal();
    const bool shock = phase == PHASE_SHOCK;
    const int32_t terrain = combat->GetTerrainDefence();
    for (int32_t n = 0; n < PlaceCount; ++n) {
        CSubUnit* regiment = m_front[SlotOfPlace(n)];
        if (!regiment) continue;
        const CSubUnitDefinition& type = TypeOf(*regiment);
        CSubUnit* target = FindTarget(*enemy, SlotOfPlace(n), type.GetManeuver());
        if (!target) {
            // Clears the target of an earlier blow, which may no longer be in reach.
            regiment->SetTarget(nullptr);
            continue;
        }
        const CSubUnitDefinition& theirs = TypeOf(*target);
        const int64_t difference = shock ? int64_t{type.GetOffensiveShock()} - theirs.GetDefensiveShock()
                                         : int64_t{type.GetOffensiveFire()} - theirs.GetDefensiveFire();
        // With dice 6, modifiers 1 and a difference of 2 the result is 9. Against a terrain value
        // of 2, cavalry gets 7 and the others keep 9.
        int64_t result = m_dice + modifiers + difference;
        if (type.GetCategory() == 1 && terrain != 0) result -= terrain;
        const CCountry* owner = CountryOf(regiment->GetOwner());
        // A regiment without a country fights at 1000, which is a factor of one.
        const int64_t discipline = owner ? owner->GetDiscipline().GetRaw() : 1000;
        const int64_t technology = regiment->GetTechnologyValue(shock).GetRaw();
        // All factors are raw thousandths, so each product is divided by 1000 again. A casualty
        // factor of 500 with technology 1000 gives 500, the 70 makes it 35, strength 800 makes it
        // 28 and discipline 1100 makes it 30.
        int64_t strengthLoss = int64_t{GetCasualtyFactor(Truncated(result)).GetRaw()} * technology / 1000;
        strengthLoss = strengthLoss * 70 / 1000;
        strengthLoss = strengthLoss * regiment->GetStrength().GetRaw() / 1000;
        strengthLoss = strengthLoss * discipline / 1000;
        // The morale blow uses the same dice and technology, but leaves out modifiers, terrain,
        // strength and discipline.
        const int64_t moraleResult = m_dice + int64_t{type.GetOffensiveMorale()} - theirs.GetDefensiveMorale();
        const int64_t moraleLoss = int64_t{GetCasualtyFactor(Truncated(moraleResult)).GetRaw()} * technology / 1000;
        regiment->SetTarget(target);
        // Losses are handed over as pending, and several regiments may add to the same target.
        target->AddPendingLosses(CFixedPoint::FromRaw(Truncated(strengthLoss)), CFixedPoint::FromRaw(Truncated(moraleLoss)));
    }
}

bool CLandCombatant::IsBeaten() const {
    // Outside a battle the rows say nothing about the side, so the base decides.
    if (!IsInBattle()) return CCombatant::IsBeaten();
    if (m_units.GetTotalStrength().GetRaw() < 10) return true;
    int64_t morale = 0;
    int64_t count = 0;
    // Only the front row's morale counts. Two regiments at 400 and 90 average 245 and the side is
    // beaten; at 400 and 100 they average 250 and it holds.
    for (int32_t slot = 0; slot <= PlaceCount; ++slot) {
        if (!m_front[slot]) continue;
        morale += m_front[slot]->GetMorale().GetRaw();
        ++count;
    }
    // An empty front is beaten even if reserves remain, and testing the count first avoids a
    // division by zero.
    return count == 0 || morale / count < 250;
}

void CLandCombatant::WriteContents(CWriter& writer) const {
    CCombatant::WriteContents(writer);
    // Both blocks are written even when empty, with a slot number and regiment id for each held
    // slot. The slot range matches what CRowReader accepts.
    for (const auto& [key, row] : {std::pair{KEYWORD_FRONT, &m_front}, std::pair{KEYWORD_BACK, &m_back}}) {
        writer.WriteKey(key);
        writer.BeginBlock();
        for (int32_t slot = 0; slot <= PlaceCount; ++slot) {
            if (!(*row)[slot]) continue;
            writer.WriteNamedObject(std::to_string(slot), CIdBlock((*row)[slot]->GetObjectId()));
        }
        writer.EndBlock();
    }
    // Each reserve is a field of its own, written in list order, which keeps the order in which
    // they will be called up.
    for (const auto* node = m_reserves.GetHead(); node; node = node->next)
        if (!node->removed) writer.WriteObjectIdField(KEYWORD_RESERVES, node->value->GetObjectId());
}

bool CLandCombatant::IsPlaced(const CSubUnit& regiment) const {
    for (const std::array<CSubUnit*, SlotCount>* row : {&m_front, &m_back})
        if (std::find(row->begin(), row->end(), &regiment) != row->end()) return true;
    // The cast only satisfies the list's parameter type; the regiment is not changed.
    return m_reserves.Contains(const_cast<CSubUnit*>(&regiment));
}

// A regiment is accepted only once its unit is on the side, so in a save the units must come
// before the rows and reserves. Of two entries for one regiment the first stands.
bool CLandCombatant::MayPlace(const CSubUnit& regiment) const {
    if (!HoldsRegiment(regiment)) {
        LOG(LOG_ERROR) << "Saved combat: a row or reserve entry is no regiment of the side; skipped" << std::endl;
        return false;
    }
    if (IsPlaced(regiment)) {
        LOG(LOG_ERROR) << "Saved combat: regiment " << regiment.GetObjectId().id << " is placed twice; skipped" << std::endl;
        return false;
    }
    return true;
}

void CLandCombatant::ReadRow(CReader& reader, std::array<CSubUnit*, SlotCount>& row) {
    CRowReader entries;
    reader.ReadBlock(entries);
    // CRowReader has already dropped null regiments and slots out of range, so only membership and
    // double placing are left to check.
    for (const auto& [slot, regiment] : entries.entries)
        if (MayPlace(*regiment)) row[slot] = regiment;
}

void CLandCombatant::HandleToken(CReader& reader, int32_t kind) {
    // Any saved field marks the side as deployed, so a later Deploy returns at once instead of
    // placing the regiments again.
    m_deployed = true;
    switch (kind) {
    case KEYWORD_FRONT:
        ReadRow(reader, m_front);
        break;
    case KEYWORD_BACK:
        ReadRow(reader, m_back);
        break;
    case KEYWORD_RESERVES: {
        CSubUnit* regiment = ReadObjectReference<CSubUnit>(reader);
        if (!regiment) LOG(LOG_ERROR) << "Saved combat: a reserve that is no regiment; skipped" << std::endl;
        else if (MayPlace(*regiment)) m_reserves.AddTail(regiment);
        break;
    }
    case KEYWORD_UNIT: {
        // Land sides and besiegers are armies, as the manager joins them: a fleet (a port holds some)
        // is skipped.
        CUnit* unit = ReadJoiningUnit(reader);
        if (unit && !unit->IsArmy())
            LOG(LOG_ERROR) << "Saved combat: unit " << unit->GetObjectId().id << " on a land side is a fleet; skipped"
                           << std::endl;
        else if (unit) {
            // The saved rows and reserves place its regiments: a unit read is no reinforcement, even
            // when the save is read into a running game.
            m_readingUnit = true;
            JoinReadUnit(*unit);
            // Must be lowered again, or units that join later would never reach the reserves.
            m_readingUnit = false;
        }
        break;
    }
    default:
        CCombatant::HandleToken(reader, kind);
    }
}

// All other fields are read as for a land side, rows and reserves included.
void CFortressCombatant::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_UNIT) {
        CLandCombatant::HandleToken(reader, kind);
        return;
    }
    LOG(LOG_ERROR) << "Saved siege: the fortress holds no \"unit\"; skipped" << std::endl;
    // The value must still be consumed, so that reading goes on at the next field.
    reader.SkipValue();
}

// Hostility follows the wars of the province's controller, not the units on the side. Without a
// unit, a province or a controlling country nobody is hostile.
bool CFortressCombatant::IsHostileTo(const CUnit* unit) const {
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!unit || !combat || !combat->GetLocation()) return false;
    const CCountry* controller = CountryOf(combat->GetLocation()->GetController());
    return controller && controller->IsAtWarWith(unit->GetOwner());
}

// --- CLandCombat ---

void CLandCombat::CreateCombatants() {
    // Both sides must be land sides, because Start casts them without a test.
    SetSides(std::make_unique<CLandCombatant>(true), std::make_unique<CLandCombatant>(false));
}

int32_t CLandCombat::GetTypeKeyword() const {
    return KEYWORD_LAND_COMBAT;
}

void CLandCombat::Start() {
    auto* attacker = static_cast<CLandCombatant*>(m_attacker.get());
    auto* defender = static_cast<CLandCombatant*>(m_defender.get());
    // Each side needs only the other's number of regiments, which deploying does not change, so
    // either may deploy first. Both are in place before the base starts the combat.
    attacker->Deploy(*defender);
    defender->Deploy(*attacker);
    CCombat::Start();
}
