// Combats and their sides: joining and leaving, the daily step of battles, roll lines, losses, the
// end by overrun, beating, retreat or deletion, and the saved form.
#include "military/combat.h"

#include <algorithm>
#include <limits>

#include "country/country.h"
#include "country/countryorders.h"
#include "definitions/modifier.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "id/objectreference.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// The caller id of the combat's draws.
constexpr int RandomCaller = 12;
// Picks of a point of the province before its first pixel is taken.
constexpr int32_t MaxLocationPicks = 100;

const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// Brings a 64-bit raw value back into 32 bits by holding it at the limits, so a sum that grows too
// large cannot wrap round to a negative one.
CFixedPoint Clamped(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(
        std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

// The saved keys of the categories, in writing order, with their category.
struct SCategoryKey {
    int32_t keyword;
    int32_t category;
};
// Writing and reading share this table, so a category needs one row here to be saved and loaded.
constexpr SCategoryKey CategoryKeys[] = {{KEYWORD_CAVALRY, 1},    {KEYWORD_GALLEY, 5},   {KEYWORD_LIGHT_SHIP, 4},
                                         {KEYWORD_BIG_SHIP, 3},   {KEYWORD_ARTILLERY, 2}, {KEYWORD_INFANTRY, 0},
                                         {KEYWORD_TRANSPORT, 6}};

int32_t CategoryOf(const CSubUnit& subUnit) {
    const CSubUnitDefinition* type = subUnit.GetDefinition();
    const int32_t category = type ? type->GetCategory() : -1;
    return category >= 0 && category < CombatCategoryCount ? category : -1;
}

bool IsRoamer(const CCountryTag& tag) {
    const std::string code = tag.GetCode();
    return code == "REB" || code == "NAT" || code == "PIR";
}

}  // namespace

int32_t SaturatedInt(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The product is formed in 64 bits and cut toward zero: 1.500 times 0.333 is raw 499500 / 1000, or
// 0.499.
CFixedPoint TruncatedProduct(CFixedPoint a, CFixedPoint b) {
    return CFixedPoint::FromRaw(SaturatedInt(int64_t{a.GetRaw()} * b.GetRaw() / 1000));
}

bool ListsCountry(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::any_of(tags.begin(), tags.end(), [&tag](const CCountryTag& t) { return t.GetIndex() == tag.GetIndex(); });
}

// Turns a battle result into thousandths, with the table starting at -2: a result of -2 or less
// gives 0.010, 0 gives 0.030, and 12 or more gives 0.600. The sum is made in 64 bits so a huge
// result cannot overflow before the clamp.
CFixedPoint GetCasualtyFactor(int32_t result) {
    static constexpr int32_t Table[] = {10, 20, 30, 50, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500, 600};
    const int64_t index = std::clamp<int64_t>(int64_t{result} + 2, 0, 14);
    return CFixedPoint::FromRaw(Table[index]);
}

// --- CCombatant ---

int32_t CCombatant::CountUnits() const {
    int32_t count = 0;
    for (const auto* node = m_units.GetHead(); node; node = node->next)
        if (!node->removed) ++count;
    return count;
}

bool CCombatant::HasUnit(const CUnit& unit) const {
    for (const auto* node = m_units.GetHead(); node; node = node->next)
        if (!node->removed && node->value == &unit) return true;
    return false;
}

// The side keeps a plain pointer to its combat. Locking through it gives null when no shared_ptr
// owns the combat or its destruction has begun, so callers must test the result.
std::shared_ptr<CCombat> CCombatant::GetCombat() const {
    return m_combat ? m_combat->weak_from_this().lock() : nullptr;
}

// Gives 0 to 9. The draw is from the synchronised generator, so attacker and defender must roll in
// the same order everywhere; DailyStep lets the attacker go first.
void CCombatant::RollDice() {
    m_dice = SyncedRandom(RandomCaller) % 10;
}

void CCombatant::CountStart(const CSubUnit& subUnit) {
    const int32_t category = CategoryOf(subUnit);
    if (category < 0) return;
    m_startCounts[category] = Clamped(int64_t{m_startCounts[category].GetRaw()} +
                                      int64_t{subUnit.GetSizeModifier().GetRaw()} * subUnit.GetStrength().GetRaw() / 1000);
}

// Puts the unit on the side only. The unit's own link to the combat is set by AddAttacker,
// AddDefender or PostRead, and a unit already listed is not noticed here, so callers must not add
// it twice.
void CCombatant::AddUnit(CUnit& unit) {
    for (const auto& subUnit : unit.GetSubUnits()) subUnit->SetTarget(nullptr);
    m_units.AddTail(&unit);
    const CCountryTag& owner = unit.GetOwner();
    const bool listed = std::any_of(m_countries.begin(), m_countries.end(),
                                    [&owner](const CCountryTag& tag) { return tag.GetIndex() == owner.GetIndex(); });
    if (!listed) m_countries.push_back(owner);
}

void CCombatant::RemoveUnit(CUnit& unit, bool) {
    for (auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed || node->value != &unit) continue;
        m_units.Remove(node);
        break;
    }
    RebuildCountries();
}

// The country list is a cache that can go stale when a unit changes owner, so it is checked on
// each call and rebuilt only on a mismatch. Units of A, A and B match the list A, B; the list A,
// B, C fails because only two entries are matched. A held reference may change with a later call.
const std::vector<CCountryTag>& CCombatant::GetCountries() const {
    // The list holds when the units' owners, first joined first, give it entry by entry.
    size_t matched = 0;
    bool holds = true;
    for (const auto* node = m_units.GetHead(); node && holds; node = node->next) {
        if (node->removed) continue;
        const int32_t owner = node->value->GetOwner().GetIndex();
        const auto earlier = m_countries.begin() + static_cast<std::ptrdiff_t>(matched);
        if (std::any_of(m_countries.begin(), earlier, [owner](const CCountryTag& tag) { return tag.GetIndex() == owner; }))
            continue;
        holds = matched < m_countries.size() && m_countries[matched].GetIndex() == owner;
        if (holds) ++matched;
    }
    if (!holds || matched != m_countries.size()) RebuildCountries();
    return m_countries;
}

// Keeps the order in which owners first joined. That order matters: the front entry speaks for the
// side in the overrun test and the battle report.
void CCombatant::RebuildCountries() const {
    m_countries.clear();
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        const CCountryTag& owner = node->value->GetOwner();
        if (std::none_of(m_countries.begin(), m_countries.end(),
                         [&owner](const CCountryTag& tag) { return tag.GetIndex() == owner.GetIndex(); }))
            m_countries.push_back(owner);
    }
}

bool CCombatant::IsBeaten() const {
    if (m_destroyed) return true;
    if (m_units.GetTotalStrength().GetRaw() < 10) return true;
    return m_units.GetAverageMorale().GetRaw() < 250;
}

bool CCombatant::IsHostileTo(const CUnit* unit) const {
    return m_units.IsValidOpponentOfAll(unit);
}

CLeader* CCombatant::GetLeader() const {
    for (const auto* node = m_units.GetHead(); node; node = node->next)
        if (!node->removed && node->value->HasLeader()) return &node->value->GetLeader();
    return nullptr;
}

CFixedPoint CCombatant::GetStartCount(int32_t category) const {
    return category >= 0 && category < CombatCategoryCount ? m_startCounts[category] : CFixedPoint();
}

CFixedPoint CCombatant::GetLosses(int32_t category) const {
    return category >= 0 && category < CombatCategoryCount ? m_losses[category] : CFixedPoint();
}

int32_t CCombatant::CombatKind() const {
    const std::shared_ptr<CCombat> combat = GetCombat();
    return combat ? combat->GetKind() : COMBAT_NONE;
}

// Starts the list afresh each day. With dice 6 and shock 4 against 2 the lines are 6 and 2, and
// the attacker of a land battle adds its terrain and crossing penalties. The dice line must keep
// its text, as GetModifierTotal leaves it out by that.
void CCombatant::BuildDailyModifiers(int32_t phase, const CCombatant& enemy) {
    m_rollBreakdown.clear();
    m_rollBreakdown.push_back({"dice", m_dice});
    const bool shock = phase == PHASE_SHOCK;
    if (const CLeader* leader = GetLeader()) {
        int32_t skill = shock ? leader->GetShock() : leader->GetFire();
        if (const CLeader* theirs = enemy.GetLeader()) skill -= shock ? theirs->GetShock() : theirs->GetFire();
        // Only the better leader gets a line; the other side's list simply has none, so the
        // difference counts once.
        if (skill > 0) m_rollBreakdown.push_back({shock ? "shock" : "fire", skill});
    }
    const std::shared_ptr<CCombat> combat = GetCombat();
    if (!m_attacker || !combat || combat->GetKind() != COMBAT_LAND) return;
    if (const int32_t terrain = combat->GetTerrainDefence()) m_rollBreakdown.push_back({"terrain", -terrain});
    const CProvince* location = combat->GetLocation();
    // The side takes one crossing penalty, the worst found: type 1 gives -2 and ends the search,
    // type 2 gives -1 and lets it go on.
    int32_t crossing = 0;
    for (const auto* node = m_units.GetHead(); node && location; node = node->next) {
        if (node->removed) continue;
        const CUnit& unit = *node->value;
        const CProvince* previous = unit.GetPreviousProvince();
        if (!previous) {
            if (IsRoamer(unit.GetOwner())) continue;
            crossing = -2;
            break;
        }
        const CProvinceTemplate& from = previous->GetTemplate();
        const int32_t index = from.IndexOfNeighbour(location->GetId());
        if (index < 0) continue;
        const int32_t type = from.GetAdjacency(index).type;
        if (type == 2) crossing = -1;
        else if (type == 1) {
            crossing = -2;
            break;
        }
    }
    if (crossing != 0) m_rollBreakdown.push_back({"crossing", crossing});
}

int32_t CCombatant::GetModifierTotal() const {
    int64_t total = 0;
    for (const SRollModifier& line : m_rollBreakdown)
        if (line.text != "dice") total += line.value;
    return static_cast<int32_t>(std::clamp<int64_t>(total, -1000, 1000));
}

// Turns the day's pending losses into real ones and returns the sum of the category losses for the
// text over the province. The land total counts men; the naval total counts whole ships sunk.
CFixedPoint CCombatant::CollectDailyLosses() {
    const bool naval = CombatKind() == COMBAT_NAVAL;
    if (naval) {
        for (const auto* node = m_units.GetHead(); node; node = node->next) {
            if (node->removed) continue;
            for (const auto& subUnit : node->value->GetSubUnits()) {
                const int32_t category = CategoryOf(*subUnit);
                // This has to be tested before the pending losses are applied, while loss and
                // strength can still be compared.
                if (category < 0 || subUnit->GetPendingStrengthLoss().GetRaw() <= subUnit->GetStrength().GetRaw()) continue;
                m_losses[category] += CFixedPoint(1);
                m_lossesTotal += CFixedPoint(1);
            }
        }
        m_units.ApplyPendingLosses();
    }
    int64_t day = 0;
    for (int32_t category = 0; category < CombatCategoryCount; ++category) {
        const int64_t men = int64_t{m_units.ApplyPendingLossesOfCategory(category)} * 1000;
        m_losses[category] = Clamped(m_losses[category].GetRaw() + men);
        day += men;
        if (!naval) m_lossesTotal = Clamped(m_lossesTotal.GetRaw() + men);
    }
    return Clamped(day);
}

// Books all that the side still has as lost. It must run once and before the units are deleted.
// m_lossesTotal is left alone, because the battle report adds a destroyed side's remaining
// strength to it itself.
void CCombatant::MarkDestroyed() {
    m_destroyed = true;
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        const bool natives = node->value->GetOwner().IsNatives();
        for (const auto& subUnit : node->value->GetSubUnits()) {
            const int32_t category = CategoryOf(*subUnit);
            if (category >= 0)
                m_losses[category] = Clamped(int64_t{m_losses[category].GetRaw()} +
                                             int64_t{subUnit->GetSizeModifier().GetRaw()} * subUnit->GetStrength().GetRaw() / 1000);
            // Cleared only after the strength has been added to the losses; the other way round it
            // would count as nothing.
            if (natives) subUnit->SetStrength(CFixedPoint());
        }
    }
}

// The counter bounds the loop: 3 units allow 4 passes, so a list that refuses to shrink cannot
// hang the game. Each pass starts again from the head, since a deletion may change the list in
// more than one place.
void CCombatant::DeleteUnits() {
    // Each deletion takes its unit out of the side; a unit that would not leave is taken out here.
    for (int32_t guard = m_units.GetCount() + 1; guard > 0; --guard) {
        auto* node = m_units.GetHead();
        while (node && node->removed) node = node->next;
        if (!node) return;
        CUnit* unit = node->value;
        GetCurrentGameState().DeleteUnit(*unit);
        if (HasUnit(*unit)) RemoveUnit(*unit, false);
    }
}

// Sends each unit away and leaves the side empty. It uses the side's own RemoveUnit, not the
// combat's, so no battle report is started from here; EndWithLoser has built it already.
void CCombatant::Retreat() {
    const std::shared_ptr<CCombat> combat = GetCombat();
    CListWalk walk(m_units);
    for (auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        CUnit& unit = *node->value;
        CProvince* destination = unit.FindRetreatProvince();
        // Only a link to this very combat is cut: a unit can be in a siege and a battle at once,
        // and the other link must survive.
        if (combat && unit.GetCombat() == combat) unit.ClearCombat();
        else if (combat && unit.GetSiege() == combat) unit.ClearSiege();
        RemoveUnit(unit, true);
        if (!destination) {
            GetCurrentGameState().DeleteUnit(unit);
            continue;
        }
        const CCountry* owner = CountryOf(unit.GetOwner());
        // Only the authority for the country posts the move order, while the retreating mark below
        // is set regardless of this test.
        if (owner && IsAuthorityMachine(*owner)) {
            SetRandomScopeFlag(true);
            PostCountryCommand(*owner, std::make_unique<CMoveOrderCommand>(&unit, destination->GetId(), true));
            SetRandomScopeFlag(false);
        }
        unit.SetRetreating(true);
    }
    RebuildCountries();
}

void CCombatant::ReleaseUnits() {
    const std::shared_ptr<CCombat> combat = GetCombat();
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        CUnit& unit = *node->value;
        const std::shared_ptr<CCombat> mine = unit.GetCombat();
        if (!mine || mine == combat) unit.ClearCombat();
        if (combat && unit.GetSiege() == combat) unit.ClearSiege();
    }
    m_units.RemoveAll();
    m_countries.clear();
}

void CCombatant::AddTradition(CFixedPoint amount, int32_t kind) {
    for (const CCountryTag& tag : GetCountries()) {
        CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
        if (!country) continue;
        if (kind == COMBAT_NAVAL) country->AddNavyTradition(amount);
        else country->AddArmyTradition(amount);
    }
}

void CCombatant::AddPrestige(CFixedPoint amount, int32_t kind) {
    for (const CCountryTag& tag : GetCountries()) {
        CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
        if (!country) continue;
        // The country's bonus scales the amount: 2.000 with a bonus of 0.250 becomes 2.500, and a
        // loss of 2.000 grows to 2.500 in the same way.
        const CFixedPoint bonus =
            country->GetModifier().GetValue(kind == COMBAT_NAVAL ? MODIFIER_PRESTIGE_FROM_NAVAL : MODIFIER_PRESTIGE_FROM_LAND);
        country->ChangePrestige(Clamped(int64_t{amount.GetRaw()} * (1000 + int64_t{bonus.GetRaw()}) / 1000));
    }
}

void CCombatant::WriteContents(CWriter& writer) const {
    writer.WriteInt(KEYWORD_DICE, m_dice);
    for (const auto* node = m_units.GetHead(); node; node = node->next)
        if (!node->removed) writer.WriteObjectIdField(KEYWORD_UNIT, node->value->GetObjectId());
    writer.WriteFixed(KEYWORD_LOSSES, m_lossesTotal.GetRaw());
    for (const SCategoryKey& key : CategoryKeys)
        if (m_startCounts[key.category].GetRaw() > 0) writer.WriteFixed(key.keyword, m_startCounts[key.category].GetRaw());
}

// Returns null, after logging, for a unit that does not exist or is taken, so a damaged entry
// costs only itself and loading goes on. Both sides must be in place before this is called, since
// each is asked for the unit.
CUnit* CCombatant::ReadJoiningUnit(CReader& reader) const {
    CUnit* unit = ReadObjectReference<CUnit>(reader);
    if (!unit) {
        LOG(LOG_ERROR) << "Saved combat: a \"unit\" names no unit; skipped" << std::endl;
        return nullptr;
    }
    const std::shared_ptr<CCombat> combat = GetCombat();
    // A besieger may stand in a battle too (a relief army attacked it): only a combat of the same kind
    // is taken already.
    const bool taken = (combat && (combat->GetAttacker()->HasUnit(*unit) || combat->GetDefender()->HasUnit(*unit))) ||
                       (CombatKind() == COMBAT_SIEGE ? unit->IsInSiege() : unit->IsInCombat());
    if (taken) {
        LOG(LOG_ERROR) << "Saved combat: unit " << unit->GetObjectId().id << " is on a side already; skipped" << std::endl;
        return nullptr;
    }
    return unit;
}

void CCombatant::JoinReadUnit(CUnit& unit) {
    // The start counts are the saved ones alone (a category not saved counts 0), not what the unit
    // holds now.
    const std::array<CFixedPoint, CombatCategoryCount> counts = m_startCounts;
    AddUnit(unit);
    m_startCounts = counts;
}

void CCombatant::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DICE: {
        int32_t dice = 0;
        if (reader.ReadInt(dice)) m_dice = std::clamp(dice, 0, 9);
        return;
    }
    case KEYWORD_UNIT:
        if (CUnit* unit = ReadJoiningUnit(reader)) JoinReadUnit(*unit);
        return;
    case KEYWORD_LOSSES: {
        int32_t raw = 0;
        if (reader.ReadFixedPoint(raw)) m_lossesTotal = CFixedPoint::FromRaw(std::max(raw, 0));
        return;
    }
    default:
        break;
    }
    for (const SCategoryKey& key : CategoryKeys) {
        if (key.keyword != kind) continue;
        int32_t count = 0;
        if (reader.ReadInt(count)) m_startCounts[key.category] = Clamped(int64_t{std::max(count, 0)} * 1000);
        return;
    }
    CPersistent::HandleToken(reader, kind);
}

// --- CCombat ---

CCombat::~CCombat() = default;

// Takes ownership of both sides and gives each its way back to the combat. Neither may be null,
// and this must come first, because the other methods use the sides without testing for null.
void CCombat::SetSides(std::unique_ptr<CCombatant> attacker, std::unique_ptr<CCombatant> defender) {
    m_attacker = std::move(attacker);
    m_defender = std::move(defender);
    m_attacker->SetCombat(this);
    m_defender->SetCombat(this);
}

int32_t CCombat::GetTerrainDefence() const {
    return m_terrain ? m_terrain->GetDefender() : 0;
}

// The terrain comes from a random pixel of the province, so a mixed province fights on each of its
// terrains roughly in proportion to its share of pixels. Up to 100 picks are made in the bounding
// box until one lies in the province.
void CCombat::SetLocation(CProvince& province) {
    m_location = &province;
    m_terrain = nullptr;
    const CMap* map = GetMap();
    if (!map) return;
    const SBoundingBox& box = province.GetTemplate().GetBoundingBox();
    // At least 1, because the range is a divisor below.
    const int32_t xRange = std::max(box.width, 1);
    const int32_t yRange = std::max(box.height, 1);
    for (int32_t pick = 0; pick < MaxLocationPicks; ++pick) {
        // x and y are drawn in separate statements, which fixes the order of the two draws. With
        // left 100 and width 20, x falls in 100 to 119.
        const int32_t x = box.left + SyncedRandom(RandomCaller) % xRange;
        const int32_t y = box.top + SyncedRandom(RandomCaller) % yRange;
        if (map->GetProvinceIdAt(x, y) == province.GetId()) {
            m_terrain = map->GetTerrainAt(x, y);
            return;
        }
    }
    // A province whose rectangle hides its pixels: its first pixel in row order, or no terrain.
    for (int32_t y = 0; y < map->GetHeight(); ++y)
        for (int32_t x = 0; x < map->GetWidth(); ++x)
            if (map->GetProvinceIdAt(x, y) == province.GetId()) {
                m_terrain = map->GetTerrainAt(x, y);
                return;
            }
    LOG(LOG_ERROR) << "Combat in " << province.GetName() << ": the province has no pixel; no terrain" << std::endl;
}

// A unit has separate links for a siege and for a battle; the kind of this combat decides which is
// touched. The cast holds only while IsSiege is true for CSiegeCombat objects alone.
void CCombat::PointUnitAtCombat(CUnit& unit, bool set) {
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    if (IsSiege()) {
        if (set) unit.SetSiege(std::static_pointer_cast<CSiegeCombat>(self));
        else unit.ClearSiege();
    } else {
        if (set) unit.SetCombat(self);
        else unit.ClearCombat();
    }
}

void CCombat::AddAttacker(CUnit& unit) {
    m_attacker->AddUnit(unit);
    PointUnitAtCombat(unit, true);
}

void CCombat::AddDefender(CUnit* unit) {
    if (!unit) return;
    m_defender->AddUnit(*unit);
    PointUnitAtCombat(*unit, true);
}

// The unit joins the side whose enemies are its own. If it is hostile to both or to neither,
// nothing changes and the caller gets false.
bool CCombat::TryJoin(CUnit& unit) {
    const bool attackersHostile = m_attacker->IsHostileTo(&unit);
    const bool defendersHostile = m_defender->IsHostileTo(&unit);
    if (defendersHostile && !attackersHostile) {
        AddAttacker(unit);
        return true;
    }
    if (attackersHostile && !defendersHostile) {
        AddDefender(&unit);
        return true;
    }
    return false;
}

void CCombat::RegisterInProvince() {
    if (!m_location) return;
    // The combat must already be held by a shared_ptr; otherwise the lock gives null and the
    // province would be handed nothing.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    if (IsSiege()) m_location->SetSiege(std::static_pointer_cast<CSiegeCombat>(self));
    else m_location->SetCombat(self);
}

void CCombat::Start() {
    RegisterInProvince();
    PostStartMessage();
}

void CCombat::Release() {
    m_attacker->ReleaseUnits();
    m_defender->ReleaseUnits();
    if (!m_location) return;
    if (IsSiege()) {
        // Another combat may have taken this place in the province by now, and its entry must
        // stay.
        if (m_location->GetSiege().get() == this) m_location->ClearSiege();
    } else if (m_location->GetCombat().get() == this) {
        m_location->ClearCombat();
    }
}

// When a side's last unit leaves a battle, the other side wins: 1 for the defender, 0 for the
// attacker. The report is built while the unit is still listed, because it reads the side's
// countries and strength.
void CCombat::RemoveUnit(CUnit& unit, bool keepPose) {
    if (IsSiege()) {
        unit.ClearSiege();
    } else {
        if (m_attacker->CountUnits() == 1 && m_attacker->HasUnit(unit)) BuildBattleReport(1);
        else if (m_defender->CountUnits() == 1 && m_defender->HasUnit(unit)) BuildBattleReport(0);
        if (unit.GetCombat().get() == this) unit.ClearCombat();
    }
    m_attacker->RemoveUnit(unit, keepPose);
    m_defender->RemoveUnit(unit, keepPose);
}

// A siege holds while every besieger is at war with the controller and none has to leave; a single
// failure ends it for all. A battle holds while each country is at peace with its own side and at
// war with at least one enemy, tested from both sides.
bool CCombat::IsStillValid() const {
    const std::vector<CCountryTag>& attackers = m_attacker->GetCountries();
    if (attackers.empty()) return false;
    if (IsSiege()) {
        if (!m_location) return false;
        const CCountryTag& controller = m_location->GetController();
        for (const auto* node = m_attacker->GetUnits().GetHead(); node; node = node->next) {
            if (node->removed) continue;
            const CUnit& unit = *node->value;
            const CCountry* owner = CountryOf(unit.GetOwner());
            if (unit.MustLeave() || !owner || !owner->IsAtWarWith(controller) ||
                unit.GetOwner().GetIndex() == controller.GetIndex())
                return false;
        }
        return true;
    }
    const std::vector<CCountryTag>& defenders = m_defender->GetCountries();
    if (defenders.empty()) return false;
    const auto sideHolds = [](const std::vector<CCountryTag>& own, const std::vector<CCountryTag>& enemies) {
        for (const CCountryTag& tag : own) {
            const CCountry* country = CountryOf(tag);
            if (!country) return false;
            for (const CCountryTag& friendTag : own)
                if (country->IsAtWarWith(friendTag)) return false;
            if (std::none_of(enemies.begin(), enemies.end(),
                             [country](const CCountryTag& enemy) { return country->IsAtWarWith(enemy); }))
                return false;
        }
        return true;
    };
    return sideHolds(attackers, defenders) && sideHolds(defenders, attackers);
}

void CCombat::MarkWarsActive() const {
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    for (const CCountryTag& attacker : m_attacker->GetCountries()) {
        CCountry* country = attacker.GetIndex() == 0 ? nullptr : attacker.GetCountry();
        if (!country) continue;
        for (const CCountryTag& defender : m_defender->GetCountries()) {
            if (defender.GetIndex() == 0) continue;
            if (CWar* war = country->GetRelation(defender).GetWar()) war->SetLastEventDate(today);
        }
    }
}

// The order matters. A destroyed side is marked first so the report counts its remaining units as
// losses, the report then reads those units, and only afterwards are they deleted or sent off. The
// result true tells DailyStep's caller that the combat is over.
bool CCombat::EndWithLoser(CCombatant& loser, CCombatant&, int32_t report, bool wipedOut) {
    if (wipedOut) loser.MarkDestroyed();
    BuildBattleReport(report);
    if (wipedOut) loser.DeleteUnits();
    else loser.Retreat();
    return true;
}

// One day of battle; true means it has ended. The first call finds day -1, rolls the dice and
// tests for an overrun. Then come modifiers, damage, losses and the check for a beaten side.
bool CCombat::DailyStep(CZAMIdler*) {
    // Keeps the combat alive through deletions and retreats that reach the manager.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    MarkWarsActive();
    CCombatant& attacker = *m_attacker;
    CCombatant& defender = *m_defender;
    if (m_day == -1) {
        attacker.RollDice();
        defender.RollDice();
        m_day = 0;
        const int64_t sa = attacker.GetUnits().GetTotalStrength().GetRaw();
        const int64_t sd = defender.GetUnits().GetTotalStrength().GetRaw();
        bool attackerMayOverrun = false;
        bool defenderMayOverrun = false;
        if (!attacker.GetCountries().empty() && !defender.GetCountries().empty()) {
            const CCountry* a = CountryOf(attacker.GetCountries().front());
            const CCountry* d = CountryOf(defender.GetCountries().front());
            const int64_t va = a ? a->GetTechnologyGroup().GetValue().GetRaw() : 0;
            const int64_t vd = d ? d->GetTechnologyGroup().GetValue().GetRaw() : 0;
            // A side may overrun unless its technology value is more than 0.400 below the enemy's:
            // 0.600 against 1.000 still may, 0.500 may not.
            attackerMayOverrun = va - vd >= -400;
            defenderMayOverrun = vd - va >= -400;
        }
        // An overrun takes more than ten times the enemy's strength: 25.000 gives raw 2500, which
        // beats 2.400 but not 2.500.
        if (sa * 1000 / 10000 > sd && attackerMayOverrun) return EndWithLoser(defender, attacker, 0, true);
        if (sd * 1000 / 10000 > sa && defenderMayOverrun) return EndWithLoser(attacker, defender, 1, true);
    }
    // Days 0 to 4 share one throw and one phase; on 5 the dice are thrown again and the phase
    // changes.
    if (m_day >= 5) {
        attacker.RollDice();
        defender.RollDice();
        m_day = 0;
        m_phase = m_phase == PHASE_SHOCK ? PHASE_FIRE : PHASE_SHOCK;
    }
    // Both sides go through each step before the next begins. Damage stays pending until
    // CollectDailyLosses, so the defender strikes with the strength it had at the start of the day
    // although the attacker went first.
    attacker.BuildDailyModifiers(m_phase, defender);
    defender.BuildDailyModifiers(m_phase, attacker);
    attacker.ApplyDamage(defender, m_phase);
    defender.ApplyDamage(attacker, m_phase);
    const CFixedPoint attackerLoss = attacker.CollectDailyLosses();
    const CFixedPoint defenderLoss = defender.CollectDailyLosses();
    if (m_location && HasLocalPlayer()) {
        attacker.ShowLossText(*m_location, attackerLoss);
        defender.ShowLossText(*m_location, defenderLoss);
    }
    attacker.GetUnits().RemoveDeadSubUnits(true);
    defender.GetUnits().RemoveDeadSubUnits(true);
    // The attacker is tested first, so it loses if both are beaten on the same day.
    if (attacker.IsBeaten()) {
        const int64_t sa = attacker.GetUnits().GetTotalStrength().GetRaw();
        const int64_t sd = defender.GetUnits().GetTotalStrength().GetRaw();
        // A beaten side is wiped out when the winner has more than ten times its strength;
        // otherwise it retreats. Technology plays no part here.
        return EndWithLoser(attacker, defender, 1, sd * 1000 / 10000 > sa);
    }
    if (defender.IsBeaten()) {
        const int64_t sa = attacker.GetUnits().GetTotalStrength().GetRaw();
        const int64_t sd = defender.GetUnits().GetTotalStrength().GetRaw();
        return EndWithLoser(defender, attacker, 0, sa * 1000 / 10000 > sd);
    }
    ++m_day;
    return false;
}

void CCombat::WriteContents(CWriter& writer) const {
    writer.WriteInt(KEYWORD_LOCATION, m_location ? m_location->GetId() : 0);
    writer.WriteInt(KEYWORD_PHASE, m_phase);
    writer.WriteInt(KEYWORD_DAY, m_day);
    writer.WriteObject(KEYWORD_ATTACKER, *m_attacker);
    writer.WriteObject(KEYWORD_DEFENDER, *m_defender);
    // Saved by name so that loading need not pick a pixel again, which could change the terrain
    // and would use up draws.
    if (m_terrain) writer.WriteString(KEYWORD_TERRAIN, m_terrain->GetName());
}

void CCombat::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_LOCATION: {
        int32_t id = 0;
        if (reader.ReadInt(id)) m_location = CUnit::FindMapProvince(id);
        if (!m_location) LOG(LOG_ERROR) << "Saved combat: \"location\" " << id << " names no province" << std::endl;
        break;
    }
    case KEYWORD_PHASE: {
        int32_t phase = PHASE_SHOCK;
        if (reader.ReadInt(phase)) m_phase = phase == PHASE_FIRE ? PHASE_FIRE : PHASE_SHOCK;
        break;
    }
    case KEYWORD_DAY: {
        int32_t day = -1;
        // 5 is allowed because a save can fall between the fifth day's increment and the next
        // step, which resets it.
        if (reader.ReadInt(day)) m_day = std::clamp(day, -1, 5);
        break;
    }
    case KEYWORD_TERRAIN: {
        std::string name;
        const CMap* map = GetMap();
        if (reader.ReadString(name)) m_terrain = map ? map->GetTerrainByName(name) : nullptr;
        break;
    }
    case KEYWORD_ATTACKER:
    case KEYWORD_DEFENDER:
        // A side that is not there has its value skipped, so that the reader stands at the next
        // key.
        if (CCombatant* side = kind == KEYWORD_ATTACKER ? m_attacker.get() : m_defender.get())
            reader.ReadBlock(*side);
        else reader.SkipValue();
        break;
    default:
        CPersistent::HandleToken(reader, kind);
    }
}

// Order matters: strays leave first, then the remaining units get their links, then the province
// gets the combat. Reading only filled the side lists, so until this has run the units do not know
// their combat.
void CCombat::PostRead() {
    // A side names only units standing in the combat's province, as every combat is joined: one that
    // stands elsewhere could be drawn into a battle there too and be on the sides of two.
    // (Without a province the manager drops the combat.)
    for (CCombatant* side : {m_attacker.get(), m_defender.get()}) {
        std::vector<CUnit*> elsewhere;
        for (const auto* node = side->GetUnits().GetHead(); node && m_location; node = node->next)
            if (!node->removed && node->value->GetLocation() != m_location) elsewhere.push_back(node->value);
        for (CUnit* unit : elsewhere) {
            LOG(LOG_ERROR) << "Saved combat: unit " << unit->GetObjectId().id << " stands outside "
                           << m_location->GetName() << "; skipped" << std::endl;
            // The side's own removal is used, as the combat's would build a battle report for the
            // last unit to go.
            side->RemoveUnit(*unit, true);
        }
    }
    for (CCombatant* side : {m_attacker.get(), m_defender.get()})
        for (const auto* node = side->GetUnits().GetHead(); node; node = node->next)
            if (!node->removed) PointUnitAtCombat(*node->value, true);
    RegisterInProvince();
}
