// Unit types: their unit files, texts, the null type and the registry.
#include "military/subunitdefinition.h"

#include <algorithm>

#include "definitions/directorysettings.h"
#include "definitions/technology.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {
// The keyword of each category, by category number.
constexpr int32_t CategoryKeywords[] = {KEYWORD_INFANTRY,   KEYWORD_CAVALRY, KEYWORD_ARTILLERY, KEYWORD_BIG_SHIP,
                                        KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY,  KEYWORD_TRANSPORT};
// Same order as CategoryKeywords and ESubUnitCategory: the category number indexes both tables. A
// new category needs an entry in each table and a higher SubUnitCategoryCount, since the bounds
// checks go by that count and not by the length of the tables.
constexpr const char* CategoryTextKeys[] = {"INFANTRY",   "CAVALRY", "ARTILLERY", "BIG_SHIP",
                                            "LIGHT_SHIP", "GALLEY",  "TRANSPORT"};

// A combat value of a unit file: at most 11, negative values kept.
int32_t CappedValue(const CReader& reader) {
    return std::min(reader.GetValue().ToInt(), 11);
}

// Handed out by reference so that the caller takes a number and steps the counter in one
// expression. Numbers run 0, 1, 2 and so on, and so never meet the -1 of the null definition.
int32_t& NextUnitTypeNumber() {
    static int32_t counter = 0;
    return counter;
}
}  // namespace

// The group points at a real object from the start, so GetTechnologyGroup can dereference it even
// when the unit file names no group. Such a type still counts as having a group, because the null
// group is a different object from the unknown one.
CSubUnitDefinition::CSubUnitDefinition(std::string name, int32_t id)
    : m_name(std::move(name)), m_id(id), m_technologyGroup(&CNullTechnologyGroup::GetInstance()) {}

void CSubUnitDefinition::WriteContents(CWriter& writer) const {
    // Keeps the table index within 0 to 6; any other category is written as infantry.
    const int32_t category = (m_category >= 0 && m_category < SubUnitCategoryCount) ? m_category : _TYPE_INFANTRY_;
    writer.WriteKeywordValue(KEYWORD_TYPE, CategoryKeywords[category]);
    // A type whose file named an unknown group has no group to write.
    if (HasTechnologyGroup()) writer.WriteString(KEYWORD_TECHNOLOGY_GROUP, m_technologyGroup->GetTag());
    // The array order is the order in the written file, and zeros are written too. A new value
    // needs a pair here and a case in HandleToken, or it is lost between writing and reading.
    const std::pair<int32_t, int32_t> values[] = {{KEYWORD_MANEUVER, m_maneuver},
                                                  {KEYWORD_OFFENSIVE_MORALE, m_offensiveMorale},
                                                  {KEYWORD_DEFENSIVE_MORALE, m_defensiveMorale},
                                                  {KEYWORD_OFFENSIVE_FIRE, m_offensiveFire},
                                                  {KEYWORD_DEFENSIVE_FIRE, m_defensiveFire},
                                                  {KEYWORD_OFFENSIVE_SHOCK, m_offensiveShock},
                                                  {KEYWORD_DEFENSIVE_SHOCK, m_defensiveShock},
                                                  {KEYWORD_HULL_SIZE, m_hullSize},
                                                  {KEYWORD_BASE_CANNONS, m_baseCannons},
                                                  {KEYWORD_SAIL_SPEED, m_sailSpeed}};
    for (const auto& [key, value] : values) writer.WriteInt(key, value);
}

void CSubUnitDefinition::HandleToken(CReader& reader, int32_t kind) {
    // Read for every key before the key is known. GetValue leaves the reader on the same value, so
    // the cases below may ask again for its kind or its text; only SkipValue at the end moves on.
    const int32_t value = reader.GetValue().ToInt();
    switch (kind) {
        case KEYWORD_TYPE: {
            // The position of the word in the table is the category: KEYWORD_GALLEY stands at
            // index 5, which is _TYPE_GALLEY_. A word that is not in the table gives infantry.
            const int32_t word = reader.GetValue().GetKind();
            const int32_t* found = std::find(std::begin(CategoryKeywords), std::end(CategoryKeywords), word);
            m_category = found == std::end(CategoryKeywords)
                             ? _TYPE_INFANTRY_
                             : static_cast<int32_t>(found - std::begin(CategoryKeywords));
            break;
        }
        case KEYWORD_TECHNOLOGY_GROUP: ReadTechnologyGroup(reader); break;
        case KEYWORD_MANEUVER: m_maneuver = value; break;
        case KEYWORD_OFFENSIVE_MORALE: m_offensiveMorale = CappedValue(reader); break;
        case KEYWORD_DEFENSIVE_MORALE: m_defensiveMorale = CappedValue(reader); break;
        case KEYWORD_OFFENSIVE_FIRE: m_offensiveFire = CappedValue(reader); break;
        case KEYWORD_DEFENSIVE_FIRE: m_defensiveFire = CappedValue(reader); break;
        case KEYWORD_OFFENSIVE_SHOCK: m_offensiveShock = CappedValue(reader); break;
        case KEYWORD_DEFENSIVE_SHOCK: m_defensiveShock = CappedValue(reader); break;
        case KEYWORD_HULL_SIZE: m_hullSize = value; break;
        case KEYWORD_BASE_CANNONS: m_baseCannons = value; break;
        case KEYWORD_SAIL_SPEED: m_sailSpeed = value; break;
        default: break;
    }
    // An unknown key's block is passed over whole, so the keys after it are still read.
    reader.SkipValue();
}

void CSubUnitDefinition::ReadTechnologyGroup(CReader& reader) {
    const std::string name = reader.GetValue().GetText();
    // Null for a name the database does not know. It is replaced at once, so the pointer is never
    // null once this method returns.
    m_technologyGroup = CTechnologyDatabase::GetInstance().FindGroup(name);
    if (!m_technologyGroup) {
        m_technologyGroup = &CNullTechnologyGroup::GetUnknownInstance();
        LOG(LOG_ERROR) << "unknown technology_group '" << name << "' in file " << reader.GetFileName() << std::endl;
    }
}

// Compares addresses: only the object set after an unknown name counts as no group, so the null
// group of a fresh type gives true.
bool CSubUnitDefinition::HasTechnologyGroup() const {
    return m_technologyGroup != &CNullTechnologyGroup::GetUnknownInstance();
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

// Built on the first call and the only instance, as the constructor is private, so callers may
// compare addresses with it.
CNullSubUnitDefinition& CNullSubUnitDefinition::GetInstance() {
    static CNullSubUnitDefinition instance;
    return instance;
}

CSubUnitDefinition& CSubUnitDefinitionRegistry::Register(std::unique_ptr<CSubUnitDefinition> definition) {
    return m_table.Add(std::move(definition));
}

// A local static is built on first use, so a caller that runs during static initialisation still
// finds a constructed registry.
CSubUnitDefinitionRegistry& GetSubUnitDefinitionRegistry() {
    static CSubUnitDefinitionRegistry registry;
    return registry;
}

CSubUnitDefinition* FindSubUnitDefinition(std::string_view name) {
    return GetSubUnitDefinitionRegistry().Find(name);
}

CSubUnitDefinition& LoadSubUnitDefinition(const std::string& name) {
    // The number is taken before the file is read, so a load that throws uses one up and leaves a
    // gap in the ids.
    auto definition = std::make_unique<CSubUnitDefinition>(name, NextUnitTypeNumber()++);
    const std::string path = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, "units\\" + name + ".txt");
    CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
    CallRead(*definition, reader);
    // Registered only after the whole file is read: if reading throws, the definition is freed
    // here and no half-read type can be found by name.
    return GetSubUnitDefinitionRegistry().Register(std::move(definition));
}
