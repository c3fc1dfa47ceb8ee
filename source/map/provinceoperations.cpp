// The operations that change a province: recording setters, owner and controller, cores, buildings,
// the empire, discovery, fog of war and selection. Whoever makes a change, the country lists, history
// entries and refreshes follow the same way.
#include <algorithm>
#include <climits>

#include "ai/aisubscriber.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/empire.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/construction.h"
#include "map/maptext.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "military/unit.h"
#include "persist/token.h"

namespace {

// Lower bound shared by the fixed-point setters below: a negative argument is stored as 0, while
// anything from 0 up passes unchanged.
CFixedPoint AtLeastZero(CFixedPoint value) {
    return std::max(value, CFixedPoint());
}

// A fixed-point change with its value.
template <class Change>
std::unique_ptr<Change> FixedChange(CProvince& province, CFixedPoint value) {
    // The value travels as raw thousandths, so 2.5 is handed over as 2500. Callers pass the member
    // they have just stored, so the history holds the bounded value and not the argument.
    auto change = std::make_unique<Change>(province);
    change->SetChangeValue(value.GetRaw());
    return change;
}

// A tag change: the tag's letters, looked up again as a read change would be.
template <class Change>
std::unique_ptr<Change> TagChange(CProvince& province, const CCountryTag& tag) {
    auto change = std::make_unique<Change>(province);
    CToken value;
    value.SetString(tag.GetCode());
    change->SetValue(value);
    return change;
}

// The country of a set tag; none for the null tag.
CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// False while there is no game state, and false for index 0, so the null tag never passes as the
// player, even if the player's own tag is unset.
bool IsLocalPlayer(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && tag.GetIndex() != 0 && state->GetPlayerTag() == tag;
}

// A change of the province's owner or controller changes counts that a game loaded now counts afresh
// (cities, revolts, ports, neighbours): the countries before and after and the owners around it count
// again before the next day's passes read them.
void MarkCountsChanged(const CProvince& province, const CCountryTag& before) {
    // Without a game state there is nothing to mark. Call this after the province's owner has been
    // stored: the owner read from the province is then the new one, and the earlier country has to
    // come in as an argument.
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    state->MarkRelationsChanged(before);
    state->MarkRelationsChanged(province.GetOwner());
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies())
        if (const CProvince* neighbour = state->GetProvince(adjacency.neighbour))
            state->MarkRelationsChanged(neighbour->GetOwner());
}

}  // namespace

// Wraps one change in a dated entry of its own and hands both over to the history, so the caller's
// pointer is empty afterwards. The history must exist, as it is used without a test. The date
// comes from the caller, so this works for days other than the current one.
void CProvince::AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date) {
    auto entry = std::make_unique<CProvinceHistoryEntry>(*this);
    entry->SetDate(date);
    entry->AddEntry(std::move(change));
    m_history->SetDate(date);
    m_history->AddEntry(std::move(entry));
}

// Dates the change with the current day, and so needs a current game state. The setters that take
// a record flag only come here when it is set; without it, the plain ones among them touch nothing
// but their own field.
void CProvince::Record(std::unique_ptr<CHistoryEntry> change) {
    AddHistoryEntry(std::move(change), GetCurrentGameState().GetCurrentDate());
}

// Without a listener the request is dropped, so setters can call this whether or not anything
// displays the province.
void CProvince::Refresh(int32_t kind, int32_t provinceId) const {
    if (m_listener) m_listener->RequestRefresh(kind, provinceId);
}

void CProvince::RefreshOwnership() const {
    Refresh(CZAMIdler::REFRESH_OWNER, m_id);
    Refresh(CZAMIdler::REFRESH_MAP_MODE, 0);
}

// The pattern of the plain setters: bound the value, store it, then record the stored member. A
// call with -3 stores 0 and, if recording, writes 0 to the history. An unchanged value is recorded
// too, as the old one is not compared.
void CProvince::SetBaseTax(CFixedPoint value, bool record) {
    m_baseTax = AtLeastZero(value);
    if (record) Record(FixedChange<CBaseTaxChange>(*this, m_baseTax));
}

void CProvince::SetManpower(CFixedPoint value, bool record) {
    m_manpower = AtLeastZero(value);
    if (record) Record(FixedChange<CManpowerChange>(*this, m_manpower));
}

void CProvince::SetRevoltRisk(CFixedPoint value, bool record) {
    m_revoltRisk = AtLeastZero(value);
    if (record) Record(FixedChange<CRevoltRiskChange>(*this, m_revoltRisk));
}

void CProvince::SetNativeSize(CFixedPoint value, bool record) {
    m_nativeSize = AtLeastZero(value);
    if (record) Record(FixedChange<CNativeSizeChange>(*this, m_nativeSize));
}

// Ferocity and hostileness are plain integers: they are recorded as they are, not as the raw
// thousandths that the fixed-point setters write.
void CProvince::SetNativeFerocity(int32_t value, bool record) {
    m_nativeFerocity = std::max(value, 0);
    if (!record) return;
    auto change = std::make_unique<CNativeFerocityChange>(*this);
    change->SetChangeValue(m_nativeFerocity);
    Record(std::move(change));
}

void CProvince::SetNativeHostileness(int32_t value, bool record) {
    m_nativeHostileness = std::max(value, 0);
    if (!record) return;
    auto change = std::make_unique<CNativeHostilenessChange>(*this);
    change->SetChangeValue(m_nativeHostileness);
    Record(std::move(change));
}

// Bounds the size between a floor and MaxCitySize. With keepCity, a province that is already a
// city cannot fall below CityCitySize, whereas a colony keeps a floor of 0. The floor is taken
// from the old size, so it must be worked out before the member is overwritten.
void CProvince::SetCitySize(CFixedPoint value, bool record, bool keepCity) {
    const int32_t least = keepCity && m_citySize.GetRaw() >= CityCitySize ? CityCitySize : 0;
    m_citySize = CFixedPoint::FromRaw(std::clamp(value.GetRaw(), least, MaxCitySize));
    if (record) Record(FixedChange<CCitySizeChange>(*this, m_citySize));
}

void CProvince::AddCitySize(CFixedPoint amount) {
    // The sum saturates rather than wrapping around.
    const int64_t sum = static_cast<int64_t>(m_citySize.GetRaw()) + amount.GetRaw();
    // Saturating here only makes the narrowing to 32 bits exact; SetCitySize then applies the real
    // limits. With keepCity false, a large negative amount can bring a city down to 0.
    SetCitySize(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX))), false,
                false);
}

void CProvince::SetCulture(const CCulture& culture, bool record) {
    m_culture = &culture;
    if (!record) return;
    auto change = std::make_unique<CProvinceCultureChange>(*this);
    change->SetCulture(culture);
    Record(std::move(change));
}

// Each religion counts its provinces, and the counts live in the shared religion objects, hence
// the casts. The old count is read after the new one is written, so setting the religion already
// held adds one, takes one away and leaves the count as it was. The province must already have a
// religion, since the old one is dereferenced.
void CProvince::SetReligion(const CReligion& religion, bool record) {
    auto& newReligion = const_cast<CReligion&>(religion);
    auto& oldReligion = const_cast<CReligion&>(*m_religion);
    newReligion.SetProvinceCount(newReligion.GetProvinceCount() + 1);
    oldReligion.SetProvinceCount(oldReligion.GetProvinceCount() - 1);
    m_religion = &religion;
    if (!record) return;
    auto change = std::make_unique<CProvinceReligionChange>(*this);
    change->SetReligion(religion);
    Record(std::move(change));
}

void CProvince::SetTradeGoods(const CTradeGoods& goods, bool record) {
    m_tradeGoods = &goods;
    if (!record) return;
    auto change = std::make_unique<CTradeGoodsChange>(*this);
    change->SetTradeGoods(goods);
    Record(std::move(change));
}

void CProvince::SetCapitalName(const std::string& name, bool record) {
    m_capital = name;
    if (!record) return;
    auto change = std::make_unique<CCapitalChange>(*this);
    change->SetName(name);
    Record(std::move(change));
}

// A building's index is its position in m_buildings. Null means that the province has no slot for
// that index, which callers have to test before filling.
const CBuilding** CProvince::SlotOf(const CBuilding& building) {
    const int32_t index = building.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_buildings.size()) return nullptr;
    return &m_buildings[static_cast<size_t>(index)];
}

// The one place here that writes a slot, keeping three things in step: the slot, its mark in
// m_builtSlots and the building shown on the map. The slot must point into m_buildings, because
// its index is worked out from the pointer.
void CProvince::FillSlot(const CBuilding** slot, const CBuilding& building) {
    *slot = &building;
    // One bit per slot, 64 to a word: slot 70 is bit 6 of word 1. The bit is set for a real
    // building and cleared when the null building is put in.
    const auto index = static_cast<size_t>(slot - m_buildings.data());
    const uint64_t bit = uint64_t{1} << (index % 64);
    uint64_t& word = m_builtSlots[index / 64];
    word = &building != &CNullBuilding::GetInstance() ? word | bit : word & ~bit;
    // Looked up afresh on every change, so taking down the building that is shown leaves either
    // another held one that belongs on the map or none, and no pointer to the removed one stays
    // behind.
    m_mapBuilding = nullptr;
    ForEachHeldBuilding([this](size_t, const CBuilding& held) {
        if (!held.IsValid() || !held.IsOnMap()) return true;
        m_mapBuilding = &held;
        return false;
    });
}

// An empty slot holds the null building and not a null pointer, so IsValid tells the two apart. An
// index outside the slots counts as not built.
bool CProvince::HasBuilding(const CBuilding& building) const {
    const int32_t index = building.GetIndex();
    return index >= 0 && static_cast<size_t>(index) < m_buildings.size() &&
           m_buildings[static_cast<size_t>(index)]->IsValid();
}

// Adding and removing both come through here. The null building is refused as an argument, since
// it only serves as the filler of an empty slot. A building without a slot is ignored and leaves
// no history entry.
void CProvince::SetBuildingSlot(const CBuilding& building, bool built, bool record) {
    const CBuilding** slot = SlotOf(building);
    if (!slot || !building.IsValid()) return;
    FillSlot(slot, built ? building : CNullBuilding::GetInstance());
    if (!record) return;
    auto change = std::make_unique<CBuildingChange>(*this, building);
    change->SetBuilt(built);
    Record(std::move(change));
}

void CProvince::AddBuilding(const CBuilding& building, bool record) {
    SetBuildingSlot(building, true, record);
}

void CProvince::RemoveBuilding(const CBuilding& building, bool record) {
    SetBuildingSlot(building, false, record);
}

void CProvince::AddToEmpire(bool record) {
    m_inEmpire = true;
    // StoreEntryFacts follows each write of the empire flag, the owner and the controller in these
    // operations. A new operation that writes one of them has to call it as well, after the write.
    StoreEntryFacts();
    GetCurrentGameState().GetEmpire().AddProvince(*this);
    if (!record) return;
    auto change = std::make_unique<CEmpireStatusChange>(*this);
    change->SetValue(true);
    Record(std::move(change));
}

void CProvince::RemoveFromEmpire(bool record) {
    m_inEmpire = false;
    StoreEntryFacts();
    GetCurrentGameState().GetEmpire().RemoveProvince(*this);
    if (!record) return;
    auto change = std::make_unique<CEmpireStatusChange>(*this);
    change->SetValue(false);
    Record(std::move(change));
}

void CProvince::SetOwner(const CCountryTag& tag, const CZAMDate& date, bool record, bool skipLists) {
    // Rebels, natives and pirates may control a province but never own it: the call ends before
    // anything is changed, while SetController accepts the same tags.
    if (tag.IsRebels() || tag.IsNatives() || tag.IsPirates()) return;
    const bool changed = tag.GetIndex() != m_owner.GetIndex();
    const CCountryTag before = m_owner;
    if (record && changed) AddHistoryEntry(TagChange<COwnerChange>(*this, tag), date);
    // The old country is taken off the list while m_owner still names it; the new one is added
    // after the assignment. With skipLists neither owned list is touched, so the caller has to
    // keep them right. The flag does not reach the controlled lists that SetController updates.
    if (m_owner.IsValid() && !skipLists) {
        if (CCountry* country = m_owner.GetCountry()) country->RemoveOwnedProvince(m_id);
    }
    m_owner = tag;
    KeepOwnerCore();
    StoreEntryFacts();
    WakeDay();
    if (m_owner.IsValid() && !skipLists) {
        if (CCountry* country = m_owner.GetCountry()) country->AddOwnedProvince(m_id);
    }
    // An owned province needs a controller. SetController fills a missing owner in the same way,
    // yet the two cannot call each other endlessly: each stores its own tag first, so the other
    // finds it set.
    if (!m_controller.IsValid() && tag.IsValid()) SetController(tag, date, false);
    if (changed) {
        MarkCountsChanged(*this, before);
        RefreshOwnership();
    }
}

// Moves the province between the controlled lists and passes the change on to blockade and units.
// The full flag turns on the history entry and the prestige loss, and is handed to
// FollowMilitaryController. The list updates run even if the tag stays the same; the refreshes
// only on a real change.
void CProvince::SetController(const CCountryTag& tag, const CZAMDate& date, bool full) {
    // Taken before m_controller is overwritten, because FollowMilitaryController needs the earlier
    // holder to compare with.
    const CCountryTag militaryBefore = GetMilitaryController();
    const CCountryTag oldController = m_controller;
    const bool changed = tag.GetIndex() != m_controller.GetIndex();
    if (full && changed) AddHistoryEntry(TagChange<CControllerChange>(*this, tag), date);
    if (m_controller.IsValid()) {
        if (CCountry* country = m_controller.GetCountry()) country->RemoveControlledProvince(m_id);
    }
    m_controller = tag;
    StoreEntryFacts();
    WakeDay();
    if (m_controller.IsValid()) {
        if (CCountry* country = m_controller.GetCountry()) country->AddControlledProvince(m_id);
    }
    if (!m_owner.IsValid() && tag.IsValid()) SetOwner(tag, date, false, false);
    // Only a province that its owner held until now costs prestige, and only if it is the owner's
    // capital: raw -200 is -0.200. Passing from one occupier to another costs the owner nothing
    // more.
    if (full && oldController == m_owner && tag != m_owner) {
        CCountry* owner = m_owner.GetCountry();
        if (owner && owner->GetCapitalId() == m_id) owner->ChangePrestige(CFixedPoint::FromRaw(-200));
    }
    UpdateBlockade();
    FollowMilitaryController(militaryBefore, full);
    if (changed) {
        MarkCountsChanged(*this, oldController);
        RefreshOwnership();
    }
}

void CProvince::SetOwnerAndController(const CCountryTag& tag, const CZAMDate& date, bool record) {
    const CCountryTag oldOwner = m_owner;
    // The controller goes first, while m_owner still names the old owner: with record set, the
    // loss of a capital is then charged to the country that lost it. After SetOwner the old owner
    // could no longer be found there.
    SetController(tag, date, record);
    SetOwner(tag, date, record, false);
    m_units.MarkUnitsWithoutAccess();
    CCurrentGameState& state = GetCurrentGameState();
    if (state.IsGameStarted()) {
        // From here on m_owner is read instead of tag, because SetOwner may have refused the tag.
        // The owner of a port gets to know the sea zone in front of it, unless it knows it
        // already.
        if (m_owner.IsValid() && m_port) {
            CProvince* sea = state.GetProvince(m_port->GetSeaZone());
            if (sea && sea->GetId() == m_port->GetSeaZone() && !sea->IsDiscoveredBy(m_owner))
                sea->Discover(m_owner, state.GetCurrentDate(), true, IsLocalPlayer(m_owner));
        }
        state.GetTradeManagement().AttachProvince(*this);
        // The emperor taking a province of the empire from a country of his own faith.
        CCountry* newOwner = CountryOf(m_owner);
        const CCountry* previous = CountryOf(oldOwner);
        if (m_inEmpire && newOwner && previous && state.GetEmpire().GetEmperor().GetIndex() == m_owner.GetIndex() &&
            &newOwner->GetReligion() == &previous->GetReligion()) {
            // Raw -100 is -0.100 prestige. The religions are compared by address, so both
            // countries must refer to the same religion object.
            newOwner->ChangePrestige(CFixedPoint::FromRaw(-100));
        }
    }
    for (const auto& construction : m_constructions) construction->SetCountry(tag);
    RecalculateModifier();
    // The computer players hear of a province that a real country lost.
    if (oldOwner.GetIndex() != 0 && !oldOwner.IsNoCountry() && oldOwner.GetIndex() != m_owner.GetIndex())
        CAISubscriber::BroadcastProvince(oldOwner, *this);
}

// Settles who holds the province after tag has prevailed there. Natives never take it: they kill
// population and may end the colony. For other tags the new controller is chosen from tag, the
// present controller and the owner, and the follow-up work is done only if the controller really
// changed.
void CProvince::ResolveOccupation(const CCountryTag& tag) {
    const CCountryTag before = m_controller;
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = state.GetCurrentDate();
    // Units are queued, not deleted: the lists stay as they are while they are walked.
    const auto queueUnits = [this, &state](auto test) {
        for (CUnit* unit : m_units) {
            if (test(*unit)) state.QueueUnitDeletion(*unit);
        }
    };
    if (tag.IsNatives()) {
        int64_t strength = 0;
        // The test does two jobs: it picks the native units to be removed and adds up their
        // strength on the way, so the sum is complete only after this walk.
        queueUnits([&strength](const CUnit& unit) {
            if (!unit.GetOwner().IsNatives()) return false;
            strength += unit.GetTotalStrength().GetRaw();
            return true;
        });
        // Each whole point of native strength costs 100 people: strength 2.5 is raw 2500, which
        // takes raw 250000, or 250 people. The sum is kept in 64 bits, and SetCitySize turns a
        // negative rest into 0.
        const int64_t left = static_cast<int64_t>(m_citySize.GetRaw()) - 100 * strength;
        SetCitySize(CFixedPoint::FromRaw(static_cast<int32_t>(std::max<int64_t>(left, INT32_MIN))), false, false);
        // The message is addressed to the owner, so it has to be sent before a destroyed colony
        // loses that owner below.
        if (IsLocalPlayer(m_owner)) {
            CMessageHandler& messages = CMessageHandler::GetInstance();
            messages.AddMessage(CMessage(messages.GetMessageType("COLONYDAMAGED"),
                                         {{"PROVINCE", GetName()}, {"MESSENGER", LocalizeMapText("MESSAGE_HEAD_MARS")}},
                                         m_owner, m_id));
        }
        if (m_citySize.GetRaw() < ColonyCitySize && m_owner.IsValid()) {
            // The owner is cleared before the controller. With no owner left, SetController finds
            // no capital to charge prestige for, and the null tag does not bring an owner back.
            SetOwner(CCountryTag(), today, true, false);
            SetController(CCountryTag(), today, true);
            queueUnits([](const CUnit& unit) { return unit.IsNavy(); });
            RestoreFirstCultureAndReligion();
        }
    } else {
        CCountryTag next = tag;
        // Rebels who beat a foreign occupier hand the province back to its owner and their units
        // are queued for deletion. The choice is provisional, as the war tests below can still
        // replace it.
        if (tag.IsRebels() && m_owner != m_controller && !m_controller.IsRebels()) {
            queueUnits([](const CUnit& unit) { return unit.GetOwner().IsRebels(); });
            next = m_owner;
        }
        const CCountry* controller = CountryOf(m_controller);
        const CCountry* owner = CountryOf(m_owner);
        // These tests ask about tag, not about the choice made so far, and the controller comes
        // before the owner. A present controller that is not at war with tag keeps the province;
        // failing that, an owner not at war with tag receives it. If both are at war with it, or
        // absent, the earlier choice stands.
        if (controller && !controller->IsAtWarWith(tag)) next = m_controller;
        else if (owner && !owner->IsAtWarWith(tag)) next = m_owner;
        if (next.GetIndex() != m_controller.GetIndex()) SetController(next, today, true);
    }
    // Compares with the controller at the start, so both branches end here when control stayed the
    // same, such as a colony that survived the natives. Past this point the constructions are
    // dropped and both countries' statistics are updated.
    if (m_controller.GetIndex() == before.GetIndex()) return;
    m_constructions.clear();
    if (CCountry* country = CountryOf(before)) country->UpdateProvinceStatistics();
    if (CCountry* country = CountryOf(m_controller)) country->UpdateProvinceStatistics();
    RebuildAreaGroups();
    RecalculateModifier();
}

void CProvince::RestoreFirstCultureAndReligion() {
    const CCulture* culture = nullptr;
    const CReligion* religion = nullptr;
    for (const auto& change : m_history->GetEntries()) {
        if (const auto* cultureChange = dynamic_cast<const CProvinceCultureChange*>(change.get()); cultureChange && !culture)
            culture = &cultureChange->GetCulture();
        if (const auto* religionChange = dynamic_cast<const CProvinceReligionChange*>(change.get()); religionChange && !religion)
            religion = &religionChange->GetReligion();
    }
    if (culture) SetCulture(*culture, true);
    if (religion) SetReligion(*religion, true);
}

CFixedPoint CProvince::GetTotalRevoltRisk() const {
    return GetTotalRevoltRisk(m_modifier.GetValue(MODIFIER_LOCAL_REVOLT_RISK), CountryOf(m_controller));
}

CFixedPoint CProvince::GetEffectiveRevoltRisk() const {
    return GetEffectiveRevoltRisk(m_modifier.GetValue(MODIFIER_LOCAL_REVOLT_RISK),
                                  m_modifier.GetValue(MODIFIER_MINIMUM_REVOLT_RISK), CountryOf(m_controller));
}

// Sums the province's own risk, the global risk of the country in control (not the owner) and the
// local modifier. The result is not bounded: 1 + 2 - 5 gives -2. Taking the local value and the
// country as arguments lets a caller supply values it has already fetched.
CFixedPoint CProvince::GetTotalRevoltRisk(CFixedPoint local, const CCountry* controller) const {
    CFixedPoint total = m_revoltRisk;
    if (controller) total += controller->GetModifier().GetValue(MODIFIER_GLOBAL_REVOLT_RISK);
    return total + local;
}

// The minimum is a floor on the sum, not a further addend: a total of -2 with a minimum of 0 gives
// 0, and a total of 4 stays 4.
CFixedPoint CProvince::GetEffectiveRevoltRisk(CFixedPoint local, CFixedPoint minimum,
                                              const CCountry* controller) const {
    return std::max(GetTotalRevoltRisk(local, controller), minimum);
}

// Walks the history from its end, so the first match is the latest stored. Owner changes dated in
// year 1 or before are passed over, and a default date is returned if no other is found.
CZAMDate CProvince::GetLastOwnerChangeDate(const CCountryTag& tag) const {
    const auto& entries = m_history->GetEntries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const auto& changes = (*entry)->GetEntries();
        for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
            const auto* owner = dynamic_cast<const COwnerChange*>(change->get());
            if (owner && owner->GetTag() == tag && (*entry)->GetDate().GetYear() > 1) return (*entry)->GetDate();
        }
    }
    return CZAMDate();
}

// Counts back from the end of the history to the last time the province was left without an owner.
// Each entry adds one at most. For the stored owners none, A, B the count is 2; for none, A it is
// 1.
int32_t CProvince::GetOwnerChangeCount() const {
    int32_t count = 0;
    const auto& entries = m_history->GetEntries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const auto& changes = (*entry)->GetEntries();
        for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
            const auto* owner = dynamic_cast<const COwnerChange*>(change->get());
            if (!owner) continue;
            if (!owner->GetTag().IsValid()) return count;
            ++count;
            break;
        }
    }
    return count;
}

int32_t CProvince::GetNationalismYears() const {
    if (!m_owner.IsValid() || IsColony() || IsCore(m_owner)) return 0;
    // Nationalism runs down over 30 years from the owner's last gain: taken in 1500, it has 18
    // years left in 1512 and none from 1530. The first owner since the province was last unowned
    // has a count of 1 and so gets none. The history is counted only while the years are still
    // below 30.
    const int64_t years = static_cast<int64_t>(GetCurrentGameState().GetCurrentDate().GetYear()) -
                          GetLastOwnerChangeDate(m_owner).GetYear();
    if (years < 30 && GetOwnerChangeCount() > 1) return static_cast<int32_t>(30 - years);
    return 0;
}

// For the owner the answer comes from m_ownerCore instead of a search. It is right only if
// KeepOwnerCore runs after each change of the owner or of m_cores, as SetOwner, AddCore and
// RemoveCore do.
bool CProvince::IsCore(const CCountryTag& tag) const {
    if (tag == m_owner) return m_ownerCore;
    return std::find(m_cores.begin(), m_cores.end(), tag) != m_cores.end();
}

void CProvince::AddCore(const CCountryTag& tag, bool record) {
    if (IsCore(tag)) {
        LOG(LOG_ERROR) << "Failed to set prov " << m_id << " as core for " << tag.GetCode() << ", it is allready core!"
                       << std::endl;
        return;
    }
    if (record) Record(TagChange<CAddCoreChange>(*this, tag));
    m_cores.push_back(tag);
    KeepOwnerCore();
    if (CCountry* country = tag.GetCountry()) country->AddCoreProvince(m_id);
}

void CProvince::RemoveCore(const CCountryTag& tag, bool record) {
    if (!IsCore(tag)) {
        LOG(LOG_ERROR) << "Failed to remove prov " << m_id << " as core for " << tag.GetCode()
                       << ", it hasnt got it!" << std::endl;
        return;
    }
    if (record) Record(TagChange<CRemoveCoreChange>(*this, tag));
    // The test at the top guarantees that the tag is in the list, provided that m_ownerCore agrees
    // with m_cores; erasing the end iterator would be undefined.
    m_cores.erase(std::find(m_cores.begin(), m_cores.end(), tag));
    KeepOwnerCore();
    if (CCountry* country = tag.GetCountry()) country->RemoveCoreProvince(m_id);
}

bool CProvince::IsDiscoveredBy(const CCountryTag& tag) const {
    const int32_t index = tag.GetIndex();
    return index >= 0 && static_cast<size_t>(index) < m_discoveredBy.size() &&
           m_discoveredBy[static_cast<size_t>(index)] == 1;
}

void CProvince::Discover(const CCountryTag& tag, const CZAMDate& date, bool record, bool message) {
    if (tag.GetIndex() <= 0) return;
    bool refresh = false;
    // The template's discovery flag is set while the province is still hidden from the player, so
    // finding it clears the flag. The refresh waits until the byte and the dates are stored.
    if (IsLocalPlayer(tag) && m_template.GetDiscovery()) {
        m_template.SetDiscovery(false);
        refresh = true;
    }
    const auto index = static_cast<size_t>(tag.GetIndex());
    // Countries made after the province get their byte on first use.
    if (index >= m_discoveredBy.size()) m_discoveredBy.resize(index + 1, 0);
    // A known province gets no second history entry. The counter moves only when a byte really
    // flips, here and in ClearDiscoveredBy, so setting a byte that is already 1 leaves it alone.
    if (m_discoveredBy[index] == 1) record = false;
    else ++m_discoveryChanges;
    m_discoveredBy[index] = 1;
    if (const CCountry* country = tag.GetCountry()) {
        SetDiscoveryDate(country->GetTechnologyGroup(), date, false);
        SetReligionDiscoveryDate(country->GetReligion(), date);
    }
    if (refresh) Refresh(CZAMIdler::REFRESH_DISCOVERY, m_id);
    if (record) Record(TagChange<CDiscoverChange>(*this, tag));
    if (message && IsLocalPlayer(tag)) {
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage(CMessage(messages.GetMessageType("DISCOVER"), {{"PROV", GetName()}}, tag, m_id, tag));
    }
    if (m_owner.IsValid()) {
        const CCountry* owner = m_owner.GetCountry();
        CProvince* capital = owner ? owner->GetCapitalProvince() : nullptr;
        // Discovering a province also reveals its owner's capital, whose own owner may lead to a
        // further one. The chain ends because each province sets its byte before going on and
        // known capitals are skipped.
        if (capital && capital != this && !capital->IsDiscoveredBy(tag)) capital->Discover(tag, date, record, message);
    }
}

void CProvince::ClearDiscoveredBy(const CCountryTag& tag) {
    if (IsLocalPlayer(tag)) m_template.SetDiscovery(true);
    // The test also covers the range, so a tag without a byte is never used as an index.
    if (IsDiscoveredBy(tag)) {
        m_discoveredBy[static_cast<size_t>(tag.GetIndex())] = 0;
        ++m_discoveryChanges;
    }
    if (tag.GetIndex() == m_controller.GetIndex()) Refresh(CZAMIdler::REFRESH_DISCOVERY, m_id);
}

// Brings the template's flag in line with the player's knowledge. Without a game state, or with
// terra incognita turned off, the province is shown whatever has been discovered.
void CProvince::UpdateTerraIncognita() {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !state->IsTerraIncognita()) {
        m_template.SetDiscovery(false);
        return;
    }
    m_template.SetDiscovery(!IsDiscoveredBy(state->GetPlayerTag()));
}

CZAMDate CProvince::GetDiscoveryDate(const CTechnologyGroup& group) const {
    const int32_t index = group.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_groupDiscoveryDates.size()) return NEVER_DATE;
    return m_groupDiscoveryDates[static_cast<size_t>(index)];
}

CZAMDate CProvince::GetReligionDiscoveryDate(const CReligion& religion) const {
    const int32_t index = religion.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_religionDiscoveryDates.size()) return NEVER_DATE;
    return m_religionDiscoveryDates[static_cast<size_t>(index)];
}

// Keeps the earliest date: with 1500 stored, 1492 replaces it and 1510 does not. Only force lets a
// later date in. A group without a slot is ignored, and GetDiscoveryDate answers NEVER_DATE for
// it.
void CProvince::SetDiscoveryDate(const CTechnologyGroup& group, const CZAMDate& date, bool force) {
    const int32_t index = group.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_groupDiscoveryDates.size()) return;
    CZAMDate& slot = m_groupDiscoveryDates[static_cast<size_t>(index)];
    if (force || date < slot) slot = date;
}

// The province's own mark counts only while the game plays with fog of war; the mark itself is
// kept when the option is off.
bool CProvince::IsUnderFogOfWar() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && state->IsFogOfWar() && m_fogOfWar;
}

void CProvince::SetFogOfWar(bool fog) {
    const bool changed = fog != m_fogOfWar;
    m_fogOfWar = fog;
    // The template is told even if the mark did not change, so the two agree after each call; only
    // the refresh is saved.
    m_template.SetFog(fog);
    if (changed) Refresh(CZAMIdler::REFRESH_FOG, m_id);
}

// Without a listener the selection stays as it is. A sea zone cannot be selected, so choosing one
// clears the current selection instead.
void CProvince::OnSelected(CSelection& selection) {
    if (!m_listener) return;
    if (IsSeaZone()) {
        SelectionClear(selection);
        return;
    }
    m_listener->SelectProvince(*this);
}
