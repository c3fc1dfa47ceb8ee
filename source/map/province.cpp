// The province's state: construction, reset, accessors and the saved form.
#include "map/province.h"

#include <algorithm>
#include <cstdint>

#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/construction.h"
#include "map/listreading.h"
#include "map/port.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// Wraps plain text in a token, because the lists in the saved form are written value by value
// through WriteToken and have no key of their own.
CToken StringToken(const std::string& text) {
    CToken token;
    token.SetString(text);
    return token;
}

// Moves one province of the religions' counts from one religion to another.
void MoveReligionCount(const CReligion& from, const CReligion& to) {
    // The province holds its religions by pointers to const, while the count lives in the religion
    // object itself, hence the casts. The new religion's count is read only after the old one's
    // has been stored, so moving from a religion to itself changes nothing: 5 becomes 4, then 5
    // again. Reading both counts first would break that.
    auto& oldReligion = const_cast<CReligion&>(from);
    auto& newReligion = const_cast<CReligion&>(to);
    oldReligion.SetProvinceCount(oldReligion.GetProvinceCount() - 1);
    newReligion.SetProvinceCount(newReligion.GetProvinceCount() + 1);
}

}  // namespace

// Culture, religion, trade goods and building slots start at null objects rather than null
// pointers, so code may dereference them without a test. Reset, called from the body, relies on
// this: it reads the old religion and calls into the history, so both must exist by then. The mark
// words round up, one bit a slot: 130 buildings give (130 + 63) / 64 = 3 words.
CProvince::CProvince(int32_t id, CProvinceTemplate& provinceTemplate)
    : m_id(id),
      m_template(provinceTemplate),
      m_isLand(provinceTemplate.IsLand()),
      m_culture(&CNullCulture::GetInstance()),
      m_religion(&CNullReligion::GetInstance()),
      m_tradeGoods(&CNullTradeGoods::GetInstance()),
      m_buildings(static_cast<size_t>(CBuildingDatabase::GetInstance().GetCount()), &CNullBuilding::GetInstance()),
      m_builtSlots((m_buildings.size() + 63) / 64, 0),
      m_modifier(*this),
      m_history(std::make_unique<CProvinceHistory>(*this)),
      m_groupDiscoveryDates(static_cast<size_t>(CTechnologyDatabase::GetInstance().GetGroupCount()), NEVER_DATE),
      m_religionDiscoveryDates(static_cast<size_t>(CReligionDatabase::GetInstance().GetReligionCount()),
                               NEVER_DATE),
      m_discoveredBy(static_cast<size_t>(CCountryDatabase::GetInstance().GetCount()), 0) {
    Reset();
}

CProvince::~CProvince() {
    // Colonists of other provinces' constructions walking here must not come back to this province.
    for (CConstruction* colony : m_colonistsUnderWay) colony->ForgetProvince(*this);
    // Destroyed here, while the rest of the province is still whole. Left to the destruction of
    // members, which runs backwards through their declaration, the constructions would go after
    // later members such as m_units, m_port and m_colonistsUnderWay.
    m_constructions.clear();
}

// What belongs to the map rather than to one game stays: the id, the template, the port object,
// the continent, the listener and the kept entry for the facts. The building slots and discovery
// tables are refilled at their present size, not measured against the databases again.
void CProvince::Reset() {
    m_winter = 0;
    m_candidateEvents.Clear();
    m_flags.Clear();
    m_ownerArea = nullptr;
    m_history->Reset();
    m_baseTax = CFixedPoint();
    m_manpower = CFixedPoint();
    m_citySize = CFixedPoint();
    m_garrison = CFixedPoint();
    m_owner = CCountryTag();
    m_controller = CCountryTag();
    m_culture = &CNullCulture::GetInstance();
    // Must come before m_religion is overwritten, since the old religion is the one whose count
    // goes down.
    MoveReligionCount(*m_religion, CNullReligion::GetInstance());
    m_religion = &CNullReligion::GetInstance();
    m_tradeGoods = &CNullTradeGoods::GetInstance();
    m_capital.clear();
    m_inEmpire = false;
    // Placed after owner, controller and empire membership have been cleared: the facts are
    // computed from these, and an earlier call would leave the map's entry describing the previous
    // game.
    StoreEntryFacts();
    // A reset province points at the shared null centre, not at nullptr, so a pointer test alone
    // does not tell whether it has a real centre of trade.
    m_centerOfTrade = &GetNullCenter();
    m_revoltRisk = CFixedPoint();
    m_blockaded = false;
    m_nativeSize = CFixedPoint();
    m_nativeFerocity = 0;
    m_nativeHostileness = 0;
    m_timedModifiers = CTimedModifierList();
    // The slots are emptied without FillSlot, so the marks and m_mapBuilding must be cleared along
    // with them. The walks over held buildings trust the marks alone, and a mark left behind would
    // present the null building as a held one.
    std::fill(m_buildings.begin(), m_buildings.end(), &CNullBuilding::GetInstance());
    std::fill(m_builtSlots.begin(), m_builtSlots.end(), uint64_t{0});
    m_mapBuilding = nullptr;
    m_modifier.Reset();
    m_winterModifier = nullptr;
    m_cores.clear();
    // Recomputes the cached owner-core flag from the list just emptied; with no cores it becomes
    // false.
    KeepOwnerCore();
    m_units.RemoveAll();
    m_unitDisplayOrder.RemoveAll();
    // The port's fleets go with the rest: the countries' units, deleted after this, no longer look
    // for provinces whose lists are empty.
    if (m_port) m_port->RemoveAll();
    m_template.ClearShields();
    // Both are weak pointers: the province only lets go of the battle and the siege here, it does
    // not end them.
    m_combat.reset();
    m_siege.reset();
    m_constructions.clear();
    // Only pointers are dropped here, whereas clearing m_constructions above destroys what it
    // owned.
    m_colonistsUnderWay.clear();
    m_template.UpdateName();
    m_lootedDate = CZAMDate();
    m_looted = false;
    WakeDay();
    std::fill(m_groupDiscoveryDates.begin(), m_groupDiscoveryDates.end(), NEVER_DATE);
    std::fill(m_religionDiscoveryDates.begin(), m_religionDiscoveryDates.end(), NEVER_DATE);
    std::fill(m_discoveredBy.begin(), m_discoveredBy.end(), 0);
    // Raised, never set back to zero: others compare the count with one they remembered, and a
    // restarted count could match an old one while the knowers differ.
    ++m_discoveryChanges;
    m_fogOfWar = false;
    m_template.SetFog(false);
    m_template.SetDiscovery(false);
}

void CProvince::SetName(const std::string& name) {
    m_template.SetName(name);
}

std::string CProvince::GetName() const {
    return m_template.GetName();
}

std::string CProvince::GetCapitalName() const {
    return m_capital.empty() ? GetName() : m_capital;
}

void CProvince::CreatePort(int32_t seaZone) {
    // The assignment destroys an earlier port, so a pointer obtained from GetPort before this call
    // must not be used after it.
    m_port = std::make_unique<CPort>(seaZone);
}

int32_t CProvince::GetColonySizeLevel() const {
    // Sizes are in thousandths of a person, so 100'000 raw is 100 people. 350 people are 350'000
    // raw and give level 3; 50 people would give 0 and are raised to 1.
    return std::max(m_citySize.GetRaw() / 100'000, 1);
}

CFixedPoint CProvince::GetCitySizeFactor() const {
    if (IsCity()) {
        // Worked in 64 bits because the product with 1000 overflows 32 bits for larger cities.
        // 51,000 people lie 50'000'000 raw above the threshold, which adds 250 and gives 1.250;
        // the cap of 2.000 is reached at 201,000 people.
        const int64_t above = static_cast<int64_t>(m_citySize.GetRaw()) - CityCitySize;
        return CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(1000 + above * 1000 / 200'000'000, 2000)));
    }
    // A colony stays below 1000 people, so its level runs from 1 to 9 and the factor from 0.100 to
    // 0.900: 350 people give 0.300.
    if (IsColony()) return CFixedPoint::FromRaw(std::min(100 * GetColonySizeLevel(), 1000));
    return CFixedPoint::FromRaw(1000);
}

bool CProvince::BordersWhere(const std::function<bool(const CProvince&)>& test) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Without a current game state there are no neighbours to look up, so the answer is no rather
    // than a failure.
    if (!state) return false;
    for (const SAdjacency& adjacency : m_template.GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        const CProvince* neighbour = state->GetProvince(adjacency.neighbour);
        // The id is compared as well, so that a province handed back for an id it does not carry
        // is not taken for the neighbour.
        if (neighbour && neighbour->GetId() == adjacency.neighbour && test(*neighbour)) return true;
    }
    return false;
}

bool CProvince::BordersController(const CCountryTag& tag) const {
    // Tags are compared by index with no test for validity, here and in the two methods below, so
    // a default tag matches neighbours that hold a default tag themselves.
    return BordersWhere([&tag](const CProvince& other) { return other.GetController().GetIndex() == tag.GetIndex(); });
}

bool CProvince::BordersCountry(const CCountryTag& tag) const {
    return BordersWhere([&tag](const CProvince& other) {
        return other.GetOwner().GetIndex() == tag.GetIndex() || other.GetController().GetIndex() == tag.GetIndex();
    });
}

bool CProvince::BordersOwner(const CCountryTag& tag) const {
    return BordersWhere([&tag](const CProvince& other) { return other.GetOwner().GetIndex() == tag.GetIndex(); });
}

void CProvince::WriteDates(CWriter& writer, int32_t key, const std::vector<CZAMDate>& dates) const {
    writer.WriteKey(key);
    writer.WriteKeyword(TOKEN_OPEN_BRACE);
    // NEVER_DATE entries are written too. ReadDates assigns dates by position alone, so leaving
    // one out would shift the later dates to the wrong group or religion.
    for (const CZAMDate& date : dates) {
        writer.WriteToken(StringToken(date.ToString()));
        writer.WriteKeyword(TOKEN_SPACE);
    }
    writer.WriteKeyword(TOKEN_CLOSE_BRACE);
    writer.WriteKeyword(TOKEN_NEWLINE);
}

// Values at their default are mostly left out, so reading the result back gives the same province
// only if it was Reset first. Anything added here needs a matching key in HandleToken.
void CProvince::WriteContents(CWriter& writer) const {
    writer.WriteObject(KEYWORD_FLAGS, m_flags);
    writer.WriteString(KEYWORD_NAME, GetName());
    if (m_owner.IsValid()) writer.WriteString(KEYWORD_OWNER, m_owner.GetCode());
    if (m_controller.IsValid()) writer.WriteString(KEYWORD_CONTROLLER, m_controller.GetCode());
    for (const CCountryTag& core : m_cores) writer.WriteString(KEYWORD_CORE, core.GetCode());
    if (m_culture->IsValid()) writer.WriteKeywordValue(KEYWORD_CULTURE, m_culture->GetKeywordId());
    if (m_religion->IsValid()) writer.WriteKeywordValue(KEYWORD_RELIGION, m_religion->GetKeywordId());
    if (!m_capital.empty()) writer.WriteString(KEYWORD_CAPITAL, m_capital);
    if (m_citySize.GetRaw() > 0) writer.WriteFixed(KEYWORD_CITYSIZE, m_citySize.GetRaw());
    if (m_garrison.GetRaw() > 0) writer.WriteFixed(KEYWORD_GARRISON, m_garrison.GetRaw());
    if (m_baseTax.GetRaw() > 0) writer.WriteFixed(KEYWORD_BASE_TAX, m_baseTax.GetRaw());
    if (m_manpower.GetRaw() > 0) writer.WriteFixed(KEYWORD_MANPOWER, m_manpower.GetRaw());
    if (m_revoltRisk.GetRaw() > 0) writer.WriteFixed(KEYWORD_REVOLT_RISK, m_revoltRisk.GetRaw());
    if (m_inEmpire) writer.WriteKeywordValue(KEYWORD_HRE, KEYWORD_YES);
    if (m_tradeGoods->IsValid()) writer.WriteKeywordValue(KEYWORD_TRADE_GOODS, m_tradeGoods->GetKeywordId());
    for (const CBuilding* building : m_buildings) {
        // A building is saved under its own tag as the key. HandleToken has no case for such keys;
        // they reach the building lookup at its end.
        if (building->IsValid()) writer.WriteNamedKeyToken(building->GetTag(), KEYWORD_YES);
    }
    if (!m_history->GetEntries().empty()) writer.WriteObject(KEYWORD_HISTORY, *m_history);
    if (!m_groupDiscoveryDates.empty()) WriteDates(writer, KEYWORD_DISCOVERY_DATES, m_groupDiscoveryDates);
    if (!m_religionDiscoveryDates.empty()) {
        WriteDates(writer, KEYWORD_DISCOVERY_RELIGION_DATES, m_religionDiscoveryDates);
    }
    writer.WriteKey(KEYWORD_DISCOVERED_BY);
    writer.WriteKeyword(TOKEN_OPEN_BRACE);
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (size_t index = 0; index < m_discoveredBy.size(); ++index) {
        if (m_discoveredBy[index] != 1) continue;
        // The country's code is written, not its index, and ReadDiscoveredBy looks the code up
        // again, so the list does not depend on the order of the country database.
        writer.WriteToken(StringToken(countries.GetTagAt(static_cast<int32_t>(index)).GetCode()));
        writer.WriteKeyword(TOKEN_SPACE);
    }
    writer.WriteKeyword(TOKEN_CLOSE_BRACE);
    writer.WriteKeyword(TOKEN_NEWLINE);
    // Hostileness and ferocity are written only along with natives; for a province without them,
    // both come back as the 0 that Reset gave.
    if (m_nativeSize.GetRaw() > 0) {
        writer.WriteFixed(KEYWORD_NATIVE_SIZE, m_nativeSize.GetRaw());
        writer.WriteInt(KEYWORD_NATIVE_HOSTILENESS, m_nativeHostileness);
        writer.WriteInt(KEYWORD_NATIVE_FEROCITY, m_nativeFerocity);
    }
    // A province loaded from a save has its looted date but not yet its flag.
    if (m_looted || IsLootingRecent()) writer.WriteString(KEYWORD_LOOTED, m_lootedDate.ToString());
    if (m_winter > 0) writer.WriteInt(KEYWORD_WINTER, m_winter);
    m_timedModifiers.Write(writer);
    for (const auto& construction : m_constructions) writer.WriteObject(construction->GetTypeKeyword(), *construction);
    m_candidateEvents.Write(writer);
}

void CProvince::ReadDates(CReader& reader, std::vector<CZAMDate>& dates) {
    size_t slot = 0;
    ReadBareList(reader, [&dates, &slot](const CToken& token) {
        // Dates beyond the table have no slot: they are passed over.
        if (slot < dates.size()) {
            CZAMDate date;
            // Text that is no date leaves the slot at the value it had.
            if (date.FromString(token.GetText())) dates[slot] = date;
        }
        // Counted for unreadable dates as well, so the rest keep their places: if the second of
        // three dates is malformed, the third still lands in slot 2.
        ++slot;
    });
}

void CProvince::ReadDiscoveredBy(CReader& reader) {
    ReadBareList(reader, [this](const CToken& token) {
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(token.GetText());
        // An unknown tag costs only its own entry; the remaining countries in the list are still
        // read.
        if (tag.GetIndex() <= 0) {
            LOG(LOG_ERROR) << "Unknown country '" << token.GetText() << "' in discovered_by of province " << m_id
                           << std::endl;
            return;
        }
        const auto index = static_cast<size_t>(tag.GetIndex());
        // The table was sized when the province was constructed, so a country with a higher index
        // makes it grow here instead of being written past its end.
        if (index >= m_discoveredBy.size()) m_discoveredBy.resize(index + 1, 0);
        m_discoveredBy[index] = 1;
        // Counts a country listed twice twice. That is harmless: the count only has to differ when
        // the knowers do.
        ++m_discoveryChanges;
    });
}

void CProvince::ReadConstruction(CReader& reader, int32_t kind) {
    // Copied before the block is read, so that the messages below name this construction whatever
    // the reader holds by then.
    const std::string key = reader.GetKey().GetText();
    std::unique_ptr<CConstruction> construction = CreateConstruction(kind);
    if (!construction) {
        LOG(LOG_ERROR) << "Construction '" << key << "' of province " << m_id
                       << " is of no known kind; skipped" << std::endl;
        // The whole value must be consumed, or the reader would take the contents of the block for
        // keys of the province.
        reader.SkipValue();
        return;
    }
    if (!reader.ReadBlock(*construction)) return;
    // A construction whose subject is missing or out of range would complete into nothing or worse.
    if (const std::string fault = construction->GetReadFault(); !fault.empty()) {
        LOG(LOG_ERROR) << "Construction '" << key << "' of province " << m_id << " dropped: "
                       << fault << std::endl;
        return;
    }
    // Done last, because adding hands over ownership and starts the construction; the early
    // returns above destroy the rejected one before the province ever sees it.
    AddConstruction(std::move(construction));
}

// Takes one key at a time and applies it to the province as it stands. Keys with block values are
// dealt with first, then keys with a single value, and a key that matches neither is tried as the
// name of a building. A repeated single value replaces the earlier one, while cores and
// constructions add up.
void CProvince::HandleToken(CReader& reader, int32_t kind) {
    // What is read may give the day something to do.
    WakeDay();
    const CToken& value = reader.GetValue();
    const bool isBlock = value.IsKind(TOKEN_OPEN_BRACE);
    if (kind == CandidateEventsKeyword()) {
        m_candidateEvents.Read(reader, true);
        return;
    }
    // The keys whose value is a block.
    switch (kind) {
    case KEYWORD_FLAGS: reader.ReadBlock(m_flags); return;
    case KEYWORD_HISTORY: reader.ReadBlock(*m_history); return;
    case KEYWORD_MODIFIER: m_timedModifiers.Read(reader); return;
    case KEYWORD_DISCOVERY_DATES: ReadDates(reader, m_groupDiscoveryDates); return;
    case KEYWORD_DISCOVERY_RELIGION_DATES: ReadDates(reader, m_religionDiscoveryDates); return;
    case KEYWORD_DISCOVERED_BY: ReadDiscoveredBy(reader); return;
    // Accepted so that it raises no complaint, but nothing of it is kept.
    case KEYWORD_LAST_CONTROL_CHANGE: reader.SkipValue(); return;
    case KEYWORD_COLONY_CONSTRUCTION:
    case KEYWORD_BUILDING_CONSTRUCTION:
    case KEYWORD_MILITARY_CONSTRUCTION:
    case KEYWORD_MISSIONARY_CONSTRUCTION: ReadConstruction(reader, kind); return;
    default: break;
    }
    // From here on only a key, an equals sign and a single value make sense. An unknown key with a
    // block is caught here too, before the code below could treat the brace as text.
    if (isBlock || !reader.GetEquals().IsKind(TOKEN_EQUALS)) {
        reader.ReportUnexpected();
        return;
    }
    const std::string text = value.GetText();
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    int32_t raw = 0;
    // A saved value outside what the setters allow is brought within it, with a line: the game
    // never writes one, so it comes from a careless or hostile file.
    const auto withinBounds = [this, &reader](int32_t value, int32_t least, int32_t most) {
        if (value >= least && value <= most) return value;
        LOG(LOG_ERROR) << "Value " << value << " of '" << reader.GetKey().GetText() << "' in province " << m_id
                       << " lies outside " << least << " to " << most << "; brought within" << std::endl;
        return std::clamp(value, least, most);
    };
    switch (kind) {
    case KEYWORD_NAME:
        // SetName is virtual, so an unchanged name is not passed on to whatever an override does
        // with it.
        if (text != GetName()) SetName(text);
        return;
    // Not recorded, since the saved history arrives under its own key; the countries' lists are
    // not skipped, so the owner gains the province in its list.
    case KEYWORD_OWNER: SetOwner(countries.FindTag(text), CZAMDate(), false, false); return;
    case KEYWORD_CONTROLLER: {
        // A province is held by its owner unless a known country holds it: an unknown holder would
        // leave it held by no one, and the save after would put the owner back.
        const CCountryTag tag = countries.FindTag(text);
        if (tag.IsValid()) SetController(tag, CZAMDate(), false);
        else LOG(LOG_ERROR) << "Unknown controller '" << text << "' of province " << m_id << "; passed over" << std::endl;
        return;
    }
    case KEYWORD_CORE: {
        const CCountryTag tag = countries.FindTag(text);
        if (tag.IsValid()) AddCore(tag, false);
        else LOG(LOG_ERROR) << "Unknown core '" << text << "' of province " << m_id << std::endl;
        return;
    }
    case KEYWORD_CULTURE:
        // A plain assignment is enough for the culture, whereas the religion below has to go
        // through SetReligion to keep the religions' province counts right.
        if (const CCulture* culture = CCultureDatabase::GetInstance().FindCulture(text)) m_culture = culture;
        else LOG(LOG_ERROR) << "Unknown culture '" << text << "' of province " << m_id << std::endl;
        return;
    case KEYWORD_RELIGION:
        if (const CReligion* religion = CReligionDatabase::GetInstance().FindReligion(text))
            SetReligion(*religion, false);
        else LOG(LOG_ERROR) << "Unknown religion '" << text << "' of province " << m_id << std::endl;
        return;
    case KEYWORD_TRADE_GOODS:
        if (const CTradeGoods* goods = CTradeGoodsDatabase::GetInstance().FindTradeGoods(text)) m_tradeGoods = goods;
        else LOG(LOG_ERROR) << "Unknown trade goods '" << text << "' of province " << m_id << std::endl;
        return;
    case KEYWORD_CAPITAL: m_capital = text; return;
    case KEYWORD_CITYSIZE:
        // If the number cannot be read, the field keeps its previous value; the numeric cases
        // below work the same way.
        if (reader.ReadFixedPoint(raw)) m_citySize = CFixedPoint::FromRaw(withinBounds(raw, 0, MaxCitySize));
        return;
    case KEYWORD_GARRISON:
        if (reader.ReadFixedPoint(raw)) m_garrison = CFixedPoint::FromRaw(withinBounds(raw, 0, INT32_MAX));
        return;
    case KEYWORD_BASE_TAX:
        if (reader.ReadFixedPoint(raw)) m_baseTax = CFixedPoint::FromRaw(withinBounds(raw, 0, INT32_MAX));
        return;
    case KEYWORD_MANPOWER:
        if (reader.ReadFixedPoint(raw)) m_manpower = CFixedPoint::FromRaw(withinBounds(raw, 0, INT32_MAX));
        return;
    case KEYWORD_REVOLT_RISK:
        if (reader.ReadFixedPoint(raw)) m_revoltRisk = CFixedPoint::FromRaw(withinBounds(raw, 0, INT32_MAX));
        return;
    case KEYWORD_NATIVE_SIZE:
        // Read as written: a fraction survives the round trip.
        if (reader.ReadFixedPoint(raw)) m_nativeSize = CFixedPoint::FromRaw(withinBounds(raw, 0, INT32_MAX));
        return;
    case KEYWORD_NATIVE_HOSTILENESS:
        if (reader.ReadInt(raw)) m_nativeHostileness = withinBounds(raw, 0, INT32_MAX);
        return;
    case KEYWORD_NATIVE_FEROCITY:
        if (reader.ReadInt(raw)) m_nativeFerocity = withinBounds(raw, 0, INT32_MAX);
        return;
    case KEYWORD_WINTER:
        // Brought within 0 to 3 silently, unlike the values that go through withinBounds.
        if (reader.ReadInt(raw)) m_winter = std::clamp(raw, 0, 3);
        return;
    case KEYWORD_HRE:
        if (value.IsKind(KEYWORD_YES) || text == "yes") {
            m_inEmpire = true;
            // The flag is set first because the stored facts include it. AddProvince then enters
            // the province in the empire's own list, which the flag alone would not do. A value
            // other than yes changes nothing.
            StoreEntryFacts();
            GetCurrentGameState().GetEmpire().AddProvince(*this);
        }
        return;
    case KEYWORD_LOOTED: {
        CZAMDate date;
        if (date.FromString(text)) m_lootedDate = date;
        else reader.ReportMalformed();
        return;
    }
    default: break;
    }
    const std::string key = reader.GetKey().GetText();
    const CBuilding* building = CBuildingDatabase::GetInstance().FindBuilding(key);
    // The null building is refused although the database may know it by name: it stands for an
    // empty slot and cannot be built.
    const CBuilding** slot = building && building->IsValid() ? SlotOf(*building) : nullptr;
    if (!slot) {
        LOG(LOG_ERROR) << "Unknown key '" << key << "' in province " << m_id << "; skipped" << std::endl;
        return;
    }
    // FillSlot is used instead of AddBuilding so that loading writes no history, while the marks
    // and m_mapBuilding still follow the slot. Any value but yes empties the slot.
    FillSlot(slot, value.IsKind(KEYWORD_YES) || text == "yes" ? *building : CNullBuilding::GetInstance());
}
