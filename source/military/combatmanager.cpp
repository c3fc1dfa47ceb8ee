// The combat manager: arrivals, picking fights, sieges and control, the daily pass, the end of a
// combat, war-status changes and the saved "combat" block.
#include "military/combatmanager.h"

#include <algorithm>
#include <vector>

#include "country/country.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/landcombat.h"
#include "military/navalcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

// Whether an army of the country that controls the province finds nothing to occupy there: the
// occupation keeps a controller at peace with the arriving country, and a country is never at war
// with itself (natives and rebels follow rules of their own and are not covered). Most armies stand
// at home every day; this answers before the fort level, which the province's modifier holds apart.
bool KeepsOwnControl(const CProvince& province, const CUnit& unit) {
    const CCountryTag& owner = unit.GetOwner();
    const CCountryTag& controller = province.GetController();
    if (owner.GetIndex() != controller.GetIndex() || owner.IsNatives() || owner.IsRebels() || !controller.IsValid())
        return false;
    const CCountry* holder = controller.GetCountry();
    return holder && !holder->IsAtWarWith(owner);
}

std::shared_ptr<CCombat> MakeCombat(int32_t kind) {
    if (kind == COMBAT_LAND) return std::make_shared<CLandCombat>();
    if (kind == COMBAT_NAVAL) return std::make_shared<CNavalCombat>();
    if (kind == COMBAT_SIEGE) return std::make_shared<CSiegeCombat>();
    return nullptr;
}

void LogUnit(const char* what, const CUnit& unit) {
    LOG(LOG_RANDOM) << what << unit.GetObjectId().id << " " << unit.GetObjectId().type << std::endl;
}

// Whether PickFights would find nothing to do for the unit: it writes no random log, the unit's
// country controls the province (so there is no siege to lay) and every other unit standing there is
// of that country (so there is nobody to attack). Most units stand so day after day.
bool HasNothingToPick(const CProvince& province, const CUnit& unit) {
    const int32_t ownerIndex = unit.GetOwner().GetIndex();
    if (province.GetController().GetIndex() != ownerIndex || IsRandomLogging()) return false;
    for (const auto* node = province.GetUnits().GetHead(); node; node = node->next) {
        const CUnit* other = node->removed ? nullptr : node->value;
        if (other && other != &unit && other->GetOwner().GetIndex() != ownerIndex) return false;
    }
    return true;
}

// The units standing in the province, in its order.
std::vector<CUnit*> UnitsIn(const CProvince& province) {
    std::vector<CUnit*> units;
    for (const auto* node = province.GetUnits().GetHead(); node; node = node->next)
        if (!node->removed && node->value) units.push_back(node->value);
    return units;
}

}  // namespace

// --- CCombatList ---

CCombatList::~CCombatList() {
    if (m_owning) {
        for (auto* node = GetHead(); node; node = node->next)
            if (node->value) node->value->Release();
    }
    RemoveAll();
}

void CCombatList::AddOnce(const std::shared_ptr<CCombat>& combat) {
    if (combat && !FindNode(combat)) AddTail(combat);
}

// --- CCombatManager ---

CCombatManager::~CCombatManager() {
    m_combats.RemoveAll();
}

CCombatManager& CCombatManager::GetInstance() {
    return GetCurrentGameState().GetCombatManager();
}

void CCombatManager::Clear() {
    // A copy keeps each combat alive while it lets its units and province go.
    const std::vector<std::shared_ptr<CCombat>> combats(m_combats.begin(), m_combats.end());
    m_combats.RemoveAll();
    for (const auto& combat : combats)
        if (combat) combat->Release();
    m_lastArrival = {};
    m_arrivalCount = 0;
}

int32_t CCombatManager::CountCombats() const {
    int32_t count = 0;
    for (const auto* node = m_combats.GetHead(); node; node = node->next)
        if (!node->removed) ++count;
    return count;
}

void CCombatManager::AddCombat(const std::shared_ptr<CCombat>& combat) {
    if (combat) m_combats.AddTail(combat);
}

void CCombatManager::RemoveCombat(const std::shared_ptr<CCombat>& combat) {
    if (!combat) return;
    combat->Release();
    for (auto* node = m_combats.GetHead(); node; node = node->next) {
        if (node->removed || node->value != combat) continue;
        if (m_combats.IsLocked()) node->removed = true;
        else {
            node->value.reset();
            m_combats.Remove(node);
        }
        return;
    }
}

std::shared_ptr<CCombat> CCombatManager::GetSharedCombat(const CCombat* combat) const {
    for (const auto* node = m_combats.GetHead(); node; node = node->next)
        if (!node->removed && node->value.get() == combat) return node->value;
    return nullptr;
}

std::shared_ptr<CCombat> CCombatManager::CreateCombat(CProvince& province, int32_t kind, CUnit& attacker, CUnit* defender) {
    std::shared_ptr<CCombat> combat = MakeCombat(kind);
    if (!combat) return nullptr;
    AddCombat(combat);
    combat->CreateCombatants();
    combat->SetLocation(province);
    combat->AddAttacker(attacker);
    combat->AddDefender(defender);
    for (CUnit* unit : UnitsIn(province))
        if (unit != &attacker && unit != defender) combat->TryJoin(*unit);
    combat->Start();
    return combat;
}

int32_t CCombatManager::CheckSiege(const CProvince& province, const CUnit& unit) const {
    // The unit's flags and the controller before the province's battle and fort level, which lie
    // apart; every test is a reading.
    if (!unit.IsArmy() || unit.MustLeave() || unit.IsMoving()) return 0;
    const CCountryTag& controller = province.GetController();
    // The province's refusals come before the unit's strength, which adds up every regiment; a random
    // log records the strength test first all the same.
    const bool logged = IsRandomLogging();
    if (!logged && controller.GetIndex() == unit.GetOwner().GetIndex()) return 0;
    if (province.HasCombat()) return 0;
    if (!logged && province.GetFortLevel() < 1) return 0;
    if (!unit.CanSiege()) return 0;
    if (province.GetFortLevel() < 1) return 0;
    if (controller.GetIndex() == unit.GetOwner().GetIndex()) return 0;
    const CCountry* holder = CountryOf(controller);
    if (!holder || !holder->IsAtWarWith(unit.GetOwner())) return 0;
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "Siege it is" << std::endl;
    return COMBAT_SIEGE;
}

int32_t CCombatManager::PickFights(CProvince& province, CUnit& unit) {
    if (IsRandomLogging()) {
        LOG(LOG_RANDOM) << "Unit " << unit.GetObjectId().id << " " << unit.GetObjectId().type << " pick fight" << std::endl;
        LOG(LOG_RANDOM) << "Has subunits " << unit.GetSubUnitCount() << std::endl;
        LOG(LOG_RANDOM) << "Str " << unit.GetTotalStrength() << std::endl;
    }
    if (unit.IsInCombat()) return COMBAT_NONE;
    CUnit* opponent = nullptr;
    int32_t kind = COMBAT_NONE;
    // The test reads and changes nothing: the province's own list is walked. A unit that must leave
    // or retreats has no opponent, and the unit itself and those of its owner are none: those tests
    // come first, here.
    const bool mayFight = !unit.MustLeave() && !unit.IsRetreating();
    const int32_t ownerIndex = unit.GetOwner().GetIndex();
    for (const auto* node = mayFight ? province.GetUnits().GetHead() : nullptr; node; node = node->next) {
        CUnit* other = node->removed ? nullptr : node->value;
        if (!other || other == &unit || other->GetOwner().GetIndex() == ownerIndex || !unit.IsValidOpponent(*other))
            continue;
        opponent = other;
        if (IsRandomLogging()) {
            LogUnit("Valid opponent ", *other);
            LOG(LOG_RANDOM) << "Has subunits " << other->GetSubUnitCount() << std::endl;
        }
        kind = province.IsLand() ? COMBAT_LAND : COMBAT_NAVAL;
        if (IsRandomLogging()) LOG(LOG_RANDOM) << (province.IsLand() ? "Land Intercept" : "Naval Intercept") << std::endl;
        break;
    }
    if (!opponent) {
        if (unit.IsInSiege()) return COMBAT_NONE;
        kind = CheckSiege(province, unit);
        if (kind == COMBAT_NONE) return COMBAT_NONE;
    }
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "COMBAT" << std::endl;
    const bool running = kind == COMBAT_SIEGE ? province.HasSiege() : province.HasCombat();
    if (!running) {
        if (IsRandomLogging()) LOG(LOG_RANDOM) << "Create COMBAT" << std::endl;
        CreateCombat(province, kind, unit, opponent);
    }
    return kind;
}

int32_t CCombatManager::JoinCombat(CProvince& province, CUnit& unit) {
    // Most provinces hold neither: the tests come before the shares are taken.
    if (province.HasCombat()) {
        if (const std::shared_ptr<CCombat> battle = province.GetCombat(); battle && battle->TryJoin(unit)) return battle->GetKind();
    }
    if (province.HasSiege()) {
        if (const std::shared_ptr<CSiegeCombat> siege = province.GetSiege(); siege && siege->TryJoin(unit)) return COMBAT_SIEGE;
    }
    return COMBAT_NONE;
}

void CCombatManager::LeaveCombat(const std::shared_ptr<CCombat>& combat, CUnit& unit) {
    if (combat) combat->RemoveUnit(unit, false);
}

void CCombatManager::HandleUnitArrival(CUnit& unit, CProvince* province) {
    if (province) {
        m_lastArrival = {unit.GetObjectId(), province->GetId()};
        ++m_arrivalCount;
    }
    // A unit's kind is its class: asked once.
    const bool isArmy = unit.IsArmy();
    if (const CArmy* army = isArmy ? static_cast<const CArmy*>(&unit) : nullptr;
        army && army->GetTransport() && army->GetTransport()->IsMoving())
        return;
    if (!province) return;
    if (unit.IsInCombat()) LeaveCombat(unit.GetCombat(), unit);
    // Most provinces hold neither a battle nor a siege to join.
    if (province->HasCombat() || province->HasSiege()) JoinCombat(*province, unit);
    if (!unit.IsInCombat() && !HasNothingToPick(*province, unit)) PickFights(*province, unit);
    if (!isArmy || unit.IsInCombat() || unit.IsInSiege() || unit.MustLeave() || unit.IsRetreating() ||
        province->IsSeaZone() || KeepsOwnControl(*province, unit) || province->GetFortLevel() != 0)
        return;
    const CCountryTag before = province->GetController();
    province->ResolveOccupation(unit.GetOwner());
    const CCountryTag& after = province->GetController();
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (after.GetIndex() == before.GetIndex() || player.GetIndex() == 0) return;
    if (province->GetOwner().GetIndex() != player.GetIndex() || after.GetIndex() == player.GetIndex()) return;
    const CCountry* taker = CountryOf(after);
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CTextParameterList parameters{{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")},
                                  {"PROV", province->GetName()},
                                  {"COUNTRY", taker ? taker->GetName() : after.GetCode()}};
    messages.AddMessage(CMessage(messages.GetMessageType("PROVINCELOST"), std::move(parameters), after, province->GetId(), after));
}

void CCombatManager::EndCombat(const std::shared_ptr<CCombat>& combat) {
    if (!combat) return;
    CProvince* province = combat->GetLocation();
    RemoveCombat(combat);
    if (!province) return;
    std::vector<const CUnit*> handled;
    for (;;) {
        CUnit* next = nullptr;
        for (CUnit* unit : UnitsIn(*province)) {
            if (std::find(handled.begin(), handled.end(), unit) == handled.end()) {
                next = unit;
                break;
            }
        }
        if (!next) return;
        handled.push_back(next);
        HandleUnitArrival(*next, province);
    }
}

void CCombatManager::DailyPass(CZAMIdler* idler) {
    const std::vector<std::shared_ptr<CCombat>> combats(m_combats.begin(), m_combats.end());
    for (const auto& combat : combats) {
        // Ended meanwhile (a deletion or an earlier combat's end took it out): no step.
        if (!combat || !GetSharedCombat(combat.get())) continue;
        if (combat->DailyStep(idler)) EndCombat(combat);
    }
}

void CCombatManager::CollectCountryCombats(CCombatList& list, CCountry& country) const {
    for (const auto& unit : country.GetUnits()) {
        if (!unit) continue;
        if (const std::shared_ptr<CCombat> combat = unit->GetCombat(); combat && !combat->IsStillValid()) list.AddOnce(combat);
        if (const std::shared_ptr<CSiegeCombat> siege = unit->GetSiege(); siege && !siege->IsStillValid()) list.AddOnce(siege);
    }
    const CCurrentGameState& state = GetCurrentGameState();
    for (const bool owned : {false, true}) {
        for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
            const CProvince* province = state.GetProvince(id);
            if (!province || province->GetId() != id) continue;
            const CCountryTag& holder = owned ? province->GetOwner() : province->GetController();
            if (holder.GetIndex() == 0 || holder.GetIndex() != country.GetTag().GetIndex()) continue;
            if (const std::shared_ptr<CSiegeCombat> siege = province->GetSiege(); siege && !siege->IsStillValid())
                list.AddOnce(siege);
        }
    }
}

void CCombatManager::OnWarStatusChanged(CCountry& country) {
    {
        CCombatList collected;
        CollectCountryCombats(collected, country);
        for (const auto* node = collected.GetHead(); node; node = node->next)
            if (node->value && !node->value->IsStillValid()) EndCombat(node->value);
    }
    // By id: a unit may go while the others are handed over.
    std::vector<SObjectId> ids;
    for (const auto& unit : country.GetUnits())
        if (unit) ids.push_back(unit->GetObjectId());
    for (const SObjectId& id : ids) {
        CUnit* unit = dynamic_cast<CUnit*>(CReferenceObject::FindById(id));
        if (!unit || unit->GetOwner().GetIndex() != country.GetTag().GetIndex()) continue;
        if (unit->IsInCombat() || unit->IsRetreating()) continue;
        HandleUnitArrival(*unit, unit->GetLocation());
    }
}

void CCombatManager::WriteContents(CWriter& writer) const {
    for (const auto* node = m_combats.GetHead(); node; node = node->next)
        if (!node->removed && node->value) writer.WriteObject(node->value->GetTypeKeyword(), *node->value);
}

void CCombatManager::HandleToken(CReader& reader, int32_t kind) {
    int32_t combatKind = COMBAT_NONE;
    if (kind == KEYWORD_LAND_COMBAT) combatKind = COMBAT_LAND;
    else if (kind == KEYWORD_NAVAL_COMBAT) combatKind = COMBAT_NAVAL;
    else if (kind == KEYWORD_SIEGE_COMBAT) combatKind = COMBAT_SIEGE;
    if (combatKind == COMBAT_NONE || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.SkipValue();
        return;
    }
    std::shared_ptr<CCombat> combat = MakeCombat(combatKind);
    AddCombat(combat);
    combat->CreateCombatants();
    reader.ReadBlock(*combat);
    // A block with errors skips its after-read: its units are pointed at it all the same, so that
    // every unit on a side knows its combat.
    if (combat->GetLocation()) {
        combat->PostRead();
        return;
    }
    // Without a province there is nothing to fight over: the units let go and the combat goes.
    LOG(LOG_ERROR) << "Saved game: a combat without a \"location\" is dropped" << std::endl;
    RemoveCombat(combat);
}
