// Buildings: their keys, name lists, texts, classification and database.
#include "definitions/building.h"

#include <memory>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
// Economy define 18: the income that a manufactory adds.
constexpr int32_t DEFINE_MANUFACTORY_INCOME = 18;

// A threshold of the classification: above 0.001 means a raw value above 1.
bool Above(const CBuilding& building, int32_t type, int32_t raw) {
    // The comparison is strict: with raw = 1, a value of 0.001 fails and 0.002 passes.
    return building.GetValue(type).GetRaw() > raw;
}

// Resolves the names into buildings of the database, logging the unknown and self-referring ones.
void ResolveNames(const CBuilding& building, CList<std::string>& names, CList<const CBuilding*>& resolved,
                  const char* selfMessage, const char* unknownMessage) {
    // A name listed twice is resolved twice and so appears twice in the result.
    for (const std::string& name : names) {
        const CBuilding* found = CBuildingDatabase::GetInstance().FindBuilding(name);
        if (found == &building)
            LOG(LOG_ERROR) << "Building '" << name << "' defined as its own " << selfMessage << std::endl;
        else if (found)
            resolved.AddTail(found);
        else
            LOG(LOG_ERROR) << "Unknown building '" << name << "' referred to in " << unknownMessage << std::endl;
    }
    // With the names gone, a second call adds nothing, so the resolved list is not doubled.
    names.RemoveAll();
}
}  // namespace

// The order of the member declarations matters: the keyword is taken before name is moved away,
// and m_displayName reads m_name, which must already be set. The display text is fixed here, so
// the texts have to be loaded before the buildings are; GetShortName, in contrast, looks its text
// up on each call.
CBuilding::CBuilding(std::string name, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)),
      m_name(std::move(name)),
      m_displayName(LocalizeKey(OSTREL_TEXT_SOURCE, m_name)),
      m_index(index) {}

void CBuilding::HandleToken(CReader& reader, int32_t kind) {
    const bool yes = reader.GetValue().IsKind(KEYWORD_YES);
    // The returned callback holds a reference to a member list and appends to it, so repeating a
    // list key extends the list instead of replacing it.
    auto appendName = [](CList<std::string>& names) {
        return [&names](std::string name) { names.AddTail(std::move(name)); };
    };
    switch (kind) {
        case KEYWORD_COST: {
            // Starts from the present cost, so m_cost is unchanged if the read leaves raw alone.
            int32_t raw = m_cost.GetRaw();
            reader.ReadFixedPoint(raw);
            m_cost.SetRaw(raw);
            break;
        }
        case KEYWORD_TIME: m_time = reader.GetValue().ToInt(); break;
        // The three placement flags are OR-ed with the new value: "port = yes" followed by "port =
        // no" leaves m_port true.
        case KEYWORD_CAPITAL: m_capital = m_capital || yes; break;
        case KEYWORD_PORT: m_port = m_port || yes; break;
        case KEYWORD_ONMAP: m_onMap = m_onMap || yes; break;
        case KEYWORD_CONFIRM: reader.ReadBool(m_confirm); break;
        case KEYWORD_PREREQUISITES: ReadWordList(reader, appendName(m_prerequisiteNames)); break;
        case KEYWORD_NOT_IF_X_EXISTS: ReadWordList(reader, appendName(m_notIfNames)); break;
        case KEYWORD_MANUFACTORY: ReadWordList(reader, appendName(m_manufactoryGoodsNames)); break;
        default: CModifier::HandleToken(reader, kind); break;
    }
}

std::string CBuilding::GetShortName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_short");
}

std::string CBuilding::GetManufactoryText() const {
    const std::string value =
        FixedToStringGeneral(CDefines::GetInstance().GetEconomy(DEFINE_MANUFACTORY_INCOME).GetRaw());
    // The goods list stays empty until ResolveManufactoryGoods has run, so before that even a
    // manufactory with goods names gets the line without goods.
    const bool withGoods = !m_manufactoryGoods.IsEmpty();
    CLocalizedText line = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, withGoods ? "MANU_INCOME_D" : "MANU_INCOME");
    line.AddStringParameter("VALUE", value);
    if (withGoods) {
        std::string goods;
        // Counts the goods still to come after the current one, which picks the separator. With
        // three goods A, B and C it is 2 after A (", "), 1 after B (the localised "OR") and 0
        // after C (nothing), giving "A, B OR C". With two goods only the "OR" is used.
        int32_t following = m_manufactoryGoods.GetCount();
        for (const CTradeGoods* good : m_manufactoryGoods) {
            goods += std::string(ColourYellow) + good->GetLocalizedName() + ColourNormal;
            --following;
            if (following >= 2)
                goods += ", ";
            else if (following == 1)
                goods += " " + LocalizeKey(OSTREL_TEXT_SOURCE, "OR") + " ";
        }
        line.AddStringParameter("GOODS", goods);
    }
    return line.Format(CSettings::GetInstance().GetTextParameters());
}

std::string CBuilding::GetValuesText() const {
    std::string text;
    if (m_onMap) text = GetManufactoryText() + "\n";
    return text + CModifier::GetValuesText();
}

// Call this only once the table holds all buildings: names are looked up in the database, and a
// building may name one that stands further down the file.
void CBuilding::ResolveBuildingLists() {
    ResolveNames(*this, m_prerequisiteNames, m_prerequisites, "prerequisit.", "prerequisited list.");
    ResolveNames(*this, m_notIfNames, m_exclusions, "not-if.", "not-if list.");
}

// Runs separately from ResolveBuildingLists because the names are looked up in the trade goods
// database, which must be filled first. Until then they wait in m_manufactoryGoodsNames; clearing
// them at the end makes a repeated call harmless.
void CBuilding::ResolveManufactoryGoods() {
    for (const std::string& name : m_manufactoryGoodsNames) {
        if (const CTradeGoods* goods = CTradeGoodsDatabase::GetInstance().FindTradeGoods(name))
            m_manufactoryGoods.AddTail(goods);
        else
            LOG(LOG_ERROR) << "Unknown tradegoods for buildingdatabase " << name << std::endl;
    }
    m_manufactoryGoodsNames.RemoveAll();
}

bool CBuilding::IsFort() const {
    // A raw value of 20 is not enough; 21 is the lowest that makes a fort.
    return Above(*this, MODIFIER_FORT_LEVEL, 20);
}

void CBuilding::UpdateWorth() {
    // Each link of the chain may be missing: no game state, no valid player tag, no country or no
    // capital. Any of these gives a worth of 0. Otherwise the raw thousandths become whole units,
    // so a raw worth of 2500 is stored as 2.5. The result is a snapshot and goes stale until the
    // next call.
    const CCurrentGameState* state = PeekCurrentGameState();
    const CCountryTag tag = state ? state->GetPlayerTag() : CCountryTag();
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    m_worth = capital ? static_cast<float>(GetProvinceWorth(*capital).GetRaw()) / 1000.0f : 0.0f;
}

bool CBuilding::IsEconomyBuilding() const {
    if (m_onMap) return false;
    // Revolt risk counts with either sign, so a building that only lowers it qualifies, while the
    // other three values must be above 0.001. The military test looks at other values, so one
    // building can belong to both classes.
    return Above(*this, MODIFIER_LOCAL_TAX_MODIFIER, 1) || Above(*this, MODIFIER_POPULATION_GROWTH, 1) ||
           GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw() != 0 || Above(*this, MODIFIER_DIRECT_TAX_PERCENTAGE, 1);
}

bool CBuilding::IsMilitaryBuilding() const {
    if (m_onMap) return false;
    // Fort level keeps its higher threshold here: a level of 0.010 alone does not make a building
    // military.
    return IsFort() || Above(*this, MODIFIER_ARMY_TRADITION, 1) || Above(*this, MODIFIER_NAVY_TRADITION, 1) ||
           Above(*this, MODIFIER_LOCAL_MANPOWER_MODIFIER, 1) || Above(*this, MODIFIER_REGIMENT_RECRUIT_SPEED, 1) ||
           Above(*this, MODIFIER_SHIP_RECRUIT_SPEED, 1);
}

CNullBuilding& CNullBuilding::GetInstance() {
    // Built on first use and kept until the program ends, so its display name is looked up just
    // once and Release of the database does not touch it.
    static CNullBuilding instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CBuildingDatabase> g_buildingDatabase;
}  // namespace

CBuildingDatabase& CBuildingDatabase::GetInstance() {
    if (!g_buildingDatabase) g_buildingDatabase.reset(new CBuildingDatabase);
    return *g_buildingDatabase;
}

// Prerequisite and exclusion lists point at buildings of the same database and go with it; a
// building pointer kept elsewhere is invalid afterwards.
void CBuildingDatabase::Release() {
    g_buildingDatabase.reset();
}

void CBuildingDatabase::Read(CReader& reader) {
    m_table.Load(reader, &CNullBuilding::GetInstance());
    // A separate pass after the load, because resolving during it would miss buildings defined
    // later in the file. The null building has no names, so the pass does nothing for it.
    for (CBuilding* building : m_table.GetEntries()) building->ResolveBuildingLists();
    for (const CBuilding* building : m_table.GetEntries()) {
        LOG(LOG_SETUP) << "Building #" << building->GetIndex() << " tag = " << building->GetTag()
                       << " name = " << building->GetName() << std::endl;
    }
}
