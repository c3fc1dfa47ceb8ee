// Unit types: their unit files, texts, the null type and the registry.
#include "military/subunitdefinition.h"

#include <algorithm>

#include "definitions/directorysettings.h"
#include "definitions/technology.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
enum : int32_t {
    KEY_TYPE = 218,
    KEY_TECHNOLOGY_GROUP = 461,
    KEY_INFANTRY = 505,
    KEY_CAVALRY = 506,
    KEY_ARTILLERY = 507,
    KEY_BIG_SHIP = 508,
    KEY_LIGHT_SHIP = 509,
    KEY_GALLEY = 510,
    KEY_MANEUVER = 512,
    KEY_OFFENSIVE_MORALE = 513,
    KEY_DEFENSIVE_MORALE = 514,
    KEY_OFFENSIVE_FIRE = 515,
    KEY_DEFENSIVE_FIRE = 516,
    KEY_OFFENSIVE_SHOCK = 517,
    KEY_DEFENSIVE_SHOCK = 518,
    KEY_HULL_SIZE = 519,
    KEY_BASE_CANNONS = 520,
    KEY_SAIL_SPEED = 521,
    KEY_TRANSPORT = 898,
};

// The keyword of each category, by category number.
constexpr int32_t CategoryKeywords[] = {KEY_INFANTRY,   KEY_CAVALRY, KEY_ARTILLERY, KEY_BIG_SHIP,
                                        KEY_LIGHT_SHIP, KEY_GALLEY,  KEY_TRANSPORT};
constexpr const char* CategoryTextKeys[] = {"INFANTRY",   "CAVALRY", "ARTILLERY", "BIG_SHIP",
                                            "LIGHT_SHIP", "GALLEY",  "TRANSPORT"};

// A combat value of a unit file: at most 11, negative values kept.
int32_t CappedValue(const CReader& reader) {
    return std::min(reader.GetValue().ToInt(), 11);
}

int32_t& NextUnitTypeNumber() {
    static int32_t counter = 0;
    return counter;
}
}  // namespace

CSubUnitDefinition::CSubUnitDefinition(std::string name, int32_t id)
    : m_name(std::move(name)), m_id(id), m_technologyGroup(&CNullTechnologyGroup::GetInstance()) {}

void CSubUnitDefinition::WriteContents(CWriter& writer) const {
    const int32_t category = (m_category >= 0 && m_category < SubUnitCategoryCount) ? m_category : _TYPE_INFANTRY_;
    writer.WriteKeywordValue(KEY_TYPE, CategoryKeywords[category]);
    // A type whose file named an unknown group has no group to write.
    if (HasTechnologyGroup()) writer.WriteString(KEY_TECHNOLOGY_GROUP, m_technologyGroup->GetTag());
    const std::pair<int32_t, int32_t> values[] = {{KEY_MANEUVER, m_maneuver},
                                                  {KEY_OFFENSIVE_MORALE, m_offensiveMorale},
                                                  {KEY_DEFENSIVE_MORALE, m_defensiveMorale},
                                                  {KEY_OFFENSIVE_FIRE, m_offensiveFire},
                                                  {KEY_DEFENSIVE_FIRE, m_defensiveFire},
                                                  {KEY_OFFENSIVE_SHOCK, m_offensiveShock},
                                                  {KEY_DEFENSIVE_SHOCK, m_defensiveShock},
                                                  {KEY_HULL_SIZE, m_hullSize},
                                                  {KEY_BASE_CANNONS, m_baseCannons},
                                                  {KEY_SAIL_SPEED, m_sailSpeed}};
    for (const auto& [key, value] : values) writer.WriteInt(key, value);
}

void CSubUnitDefinition::HandleToken(CReader& reader, int32_t kind) {
    const int32_t value = reader.GetValue().ToInt();
    switch (kind) {
        case KEY_TYPE: {
            const int32_t word = reader.GetValue().GetKind();
            const int32_t* found = std::find(std::begin(CategoryKeywords), std::end(CategoryKeywords), word);
            m_category = found == std::end(CategoryKeywords)
                             ? _TYPE_INFANTRY_
                             : static_cast<int32_t>(found - std::begin(CategoryKeywords));
            break;
        }
        case KEY_TECHNOLOGY_GROUP: ReadTechnologyGroup(reader); break;
        case KEY_MANEUVER: m_maneuver = value; break;
        case KEY_OFFENSIVE_MORALE: m_offensiveMorale = CappedValue(reader); break;
        case KEY_DEFENSIVE_MORALE: m_defensiveMorale = CappedValue(reader); break;
        case KEY_OFFENSIVE_FIRE: m_offensiveFire = CappedValue(reader); break;
        case KEY_DEFENSIVE_FIRE: m_defensiveFire = CappedValue(reader); break;
        case KEY_OFFENSIVE_SHOCK: m_offensiveShock = CappedValue(reader); break;
        case KEY_DEFENSIVE_SHOCK: m_defensiveShock = CappedValue(reader); break;
        case KEY_HULL_SIZE: m_hullSize = value; break;
        case KEY_BASE_CANNONS: m_baseCannons = value; break;
        case KEY_SAIL_SPEED: m_sailSpeed = value; break;
        default: break;
    }
    // An unknown key's block is passed over whole, so the keys after it are still read.
    reader.SkipValue();
}

void CSubUnitDefinition::ReadTechnologyGroup(CReader& reader) {
    const std::string name = reader.GetValue().GetText();
    m_technologyGroup = CTechnologyDatabase::GetInstance().FindGroup(name);
    if (!m_technologyGroup) {
        LOG(LOG_ERROR) << "unknown technology_group '" << name << "' in file " << reader.GetFileName() << std::endl;
    }
}

std::string CSubUnitDefinition::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

std::string CSubUnitDefinition::GetCategoryName() const {
    const int32_t category = (m_category >= 0 && m_category < SubUnitCategoryCount) ? m_category : _TYPE_INFANTRY_;
    return LocalizeKey(OSTREL_TEXT_SOURCE, CategoryTextKeys[category]);
}

std::string CSubUnitDefinition::GetDescription() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "DESCR");
}

CNullSubUnitDefinition::CNullSubUnitDefinition() : CSubUnitDefinition("---", -1) {}

CNullSubUnitDefinition& CNullSubUnitDefinition::GetInstance() {
    static CNullSubUnitDefinition instance;
    return instance;
}

CSubUnitDefinition& CSubUnitDefinitionRegistry::Register(std::unique_ptr<CSubUnitDefinition> definition) {
    return m_table.Add(std::move(definition));
}

CSubUnitDefinitionRegistry& GetSubUnitDefinitionRegistry() {
    static CSubUnitDefinitionRegistry registry;
    return registry;
}

CSubUnitDefinition* FindSubUnitDefinition(std::string_view name) {
    return GetSubUnitDefinitionRegistry().Find(name);
}

CSubUnitDefinition& LoadSubUnitDefinition(const std::string& name) {
    auto definition = std::make_unique<CSubUnitDefinition>(name, NextUnitTypeNumber()++);
    const std::string path = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, "units\\" + name + ".txt");
    CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
    CallRead(*definition, reader);
    return GetSubUnitDefinitionRegistry().Register(std::move(definition));
}
