// Technology: groups, levels, tables and the two loading phases of the database.
#include "definitions/technology.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "base/conversions.h"
#include "base/exception.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "definitions/building.h"
#include "definitions/directorysettings.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "definitions/technologystatus.h"
#include "log/logstream.h"
#include "military/subunitdefinition.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {
// The keys of the fire and shock values, by unit category.
constexpr int32_t FireKeys[SubUnitCategoryCount] = {KEYWORD_INFANTRY_FIRE,  KEYWORD_CAVALRY_FIRE,
                                                     KEYWORD_ARTILLERY_FIRE, KEYWORD_BIGSHIP_FIRE,
                                                     KEYWORD_LIGHTSHIP_FIRE, KEYWORD_GALLEY_FIRE,
                                                     KEYWORD_TRANSPORT_FIRE};
// Both key lists follow the order of the unit categories, infantry first and transport last,
// because a position found here is used directly as the index into m_fire or m_shock. A new
// category needs its key at the same position in both lists.
constexpr int32_t ShockKeys[SubUnitCategoryCount] = {KEYWORD_INFANTRY_SHOCK,  KEYWORD_CAVALRY_SHOCK,
                                                      KEYWORD_ARTILLERY_SHOCK, KEYWORD_BIGSHIP_SHOCK,
                                                      KEYWORD_LIGHTSHIP_SHOCK, KEYWORD_GALLEY_SHOCK,
                                                      KEYWORD_TRANSPORT_SHOCK};

// The reader fills a plain raw integer, so the value goes through a local copy. The copy starts
// from the target's present raw value, not from zero.
void ReadFixed(CReader& reader, CFixedPoint& target) {
    int32_t raw = target.GetRaw();
    reader.ReadFixedPoint(raw);
    target.SetRaw(raw);
}

// The index of the key in the list, or -1.
int32_t FindKey(const int32_t (&keys)[SubUnitCategoryCount], int32_t kind) {
    for (int32_t i = 0; i < SubUnitCategoryCount; ++i)
        if (keys[i] == kind) return i;
    return -1;
}

// Sets the byte of an index in an enable list sized when the level was made.
void Enable(std::vector<uint8_t>& list, int32_t index) {
    // The list keeps the length it had when the level was made, so an index past its end is
    // dropped without a message instead of growing the list.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)] = 1;
}

bool IsEnabled(const std::vector<uint8_t>& list, int32_t index) {
    // An index outside the list counts as not enabled. AppendEffectsText relies on this: it runs
    // to the present count of the building and government databases, which may exceed the length
    // of the list.
    return index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)] != 0;
}

// A localised effect line with one text parameter.
std::string EffectLine(const char* key, const char* parameter, const std::string& value) {
    // The parameter is the placeholder's name in the localised text, "VALUE" for a gain or "WHICH"
    // for a name, and must match the one that the text of the key uses.
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter(parameter, value);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// Runs a read that opens table or unit files. A file that cannot be opened stops it with an "Error"
// line whose text names the path ("Could not open file: <path>"); false then.
template <class Read>
bool ReadWithFiles(Read read) {
    // Only a file exception is turned into false; any other exception passes on to the caller.
    // What the read stored before it stopped is not rolled back.
    try {
        read();
        return true;
    } catch (const CFileException& exception) {
        LOG(LOG_ERROR) << "Technology loading stopped: " << exception.GetDescription() << std::endl;
        return false;
    }
}

// "+" and the difference of two values in units, times the scale, with that many decimals.
std::string Gain(CFixedPoint better, CFixedPoint worse, float scale, int32_t decimals) {
    // Raw values count thousandths. An efficiency of raw 150 against raw 100 gives 0.05, and with
    // the scale 100 and no decimals "+5". The plus sign is fixed, so callers ask only when the
    // first value is the larger.
    const float units = static_cast<float>(better.GetRaw() - worse.GetRaw()) / 1000.0f;
    return "+" + FloatToString(units * scale, decimals);
}
}  // namespace

// The name is moved into m_name first, so the keyword is made from the member and no longer from
// the parameter. This holds because m_name is declared before m_keywordId.
CTechnologyGroup::CTechnologyGroup(std::string name, int32_t index, CFixedPoint value)
    : m_name(std::move(name)), m_keywordId(GetOrAddKeyword(m_name)), m_index(index), m_value(value) {}

std::string CTechnologyGroup::GetLocalizedName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

// Raw 10 is the value 0.010. Index 0 agrees with the place the group gets in the database, where
// Read adds it before every real group.
CNullTechnologyGroup::CNullTechnologyGroup() : CTechnologyGroup("notechgroup", 0, CFixedPoint::FromRaw(10)) {}

CNullTechnologyGroup& CNullTechnologyGroup::GetInstance() {
    // A function static, made on the first call and living until the program ends. The database
    // therefore adds it as unowned, and it outlives a Release.
    static CNullTechnologyGroup instance;
    return instance;
}

CNullTechnologyGroup& CNullTechnologyGroup::GetUnknownInstance() {
    // A separate object with the same tag, index and value as the shared null group. Only its
    // address tells the two apart; IsValid is false for both.
    static CNullTechnologyGroup instance;
    return instance;
}

// The two lists get one zero byte per building and per government known at this moment. Their
// length is fixed here for reading: names enabled later must have an index below it, and only
// Merge makes the lists longer.
CTechnology::CTechnology(int32_t id)
    : m_id(id),
      m_buildings(static_cast<size_t>(CBuildingDatabase::GetInstance().GetCount()), 0),
      m_governments(static_cast<size_t>(CGovernmentDatabase::GetInstance().GetCount()), 0) {}

// The reader stands on a key with its value. The cases read that value in place without moving on,
// and the one SkipValue at the end steps past it for all of them. A flag is set by "yes" and
// cleared by any other value.
void CTechnology::HandleToken(CReader& reader, int32_t kind) {
    const CToken& value = reader.GetValue();
    const bool yes = value.IsKind(KEYWORD_YES);
    switch (kind) {
        case KEYWORD_ID:
            // The number in the file is only checked. The level keeps the number its table gave
            // it, so a wrong id is logged but moves nothing.
            if (value.ToInt() != m_id) LOG(LOG_ERROR) << "Mismatch in technology id's " << std::endl;
            break;
        case KEYWORD_AVERAGE_YEAR: m_averageYear = value.ToInt(); break;
        case KEYWORD_ALLOWED_IDEAS: m_allowedIdeas = value.ToInt(); break;
        case KEYWORD_SPRITE_LEVEL: m_spriteLevel = value.ToInt(); break;
        case KEYWORD_TRADE_EFFICIENCY: ReadFixed(reader, m_tradeEfficiency); break;
        case KEYWORD_PRODUCTION_EFFICIENCY: ReadFixed(reader, m_productionEfficiency); break;
        case KEYWORD_LAND_MORALE: ReadFixed(reader, m_landMorale); break;
        case KEYWORD_NAVAL_MORALE: ReadFixed(reader, m_navalMorale); break;
        case KEYWORD_RANGE: ReadFixed(reader, m_range); break;
        case KEYWORD_SUPPLY_LIMIT: ReadFixed(reader, m_supplyLimit); break;
        case KEYWORD_MONOPOLY: m_monopoly = yes; break;
        case KEYWORD_MERCHANTS: m_merchants = yes; break;
        case KEYWORD_BLOCKADE: m_blockade = yes; break;
        case KEYWORD_REDUCED_NAVAL_ATTRITION: m_reducedNavalAttrition = yes; break;
        case KEYWORD_ENABLE: EnableUnitType(reader); break;
        default:
            // Keys without a case of their own are tried as a fire key, then as a shock key, then
            // as the name of a building or government. Those names come from data files and so
            // cannot be cases of the switch.
            if (const int32_t fire = FindKey(FireKeys, kind); fire >= 0)
                ReadFixed(reader, m_fire[static_cast<size_t>(fire)]);
            else if (const int32_t shock = FindKey(ShockKeys, kind); shock >= 0)
                ReadFixed(reader, m_shock[static_cast<size_t>(shock)]);
            else if (!HandleEnableByName(reader))
                LOG(LOG_ERROR) << "unknown technology command '" << reader.GetKey().GetText() << "' in file "
                               << reader.GetFileName() << std::endl;
            break;
    }
    // The value reference taken at the top refers to the reader's current token, so nothing may
    // use it after this step.
    reader.SkipValue();
}

void CTechnology::EnableUnitType(CReader& reader) {
    // The level keeps only a pointer; the registry owns the definition. A unit file that cannot be
    // opened ends the whole loading phase through ReadWithFiles, not just this level. Repeated
    // types are not filtered here; Merge and GetUnitTypeLevel deal with them.
    m_unitTypes.push_back(&LoadSubUnitDefinition(reader.GetValue().GetText()));
}

bool CTechnology::HandleEnableByName(CReader& reader) {
    const std::string name = reader.GetKey().GetText();
    const bool yes = reader.GetValue().IsKind(KEYWORD_YES);
    // Buildings are asked first, so a name that both databases know enables the building only.
    if (const CBuilding* building = CBuildingDatabase::GetInstance().FindBuilding(name)) {
        if (yes) {
            Enable(m_buildings, building->GetIndex());
            // The index list worked out earlier no longer matches the bytes and must be built
            // again on the next ask.
            m_buildingIndicesKnown = false;
        }
        // A known name with a value other than "yes" enables nothing but still counts as handled,
        // so it is not logged as an unknown command.
        return true;
    }
    if (const CGovernment* government = CGovernmentDatabase::GetInstance().FindGovernment(name)) {
        if (yes) Enable(m_governments, government->GetIndex());
        return true;
    }
    return false;
}

bool CTechnology::EnablesBuilding(const CBuilding& building) const {
    return IsEnabled(m_buildings, building.GetIndex());
}

const std::vector<int32_t>& CTechnology::GetEnabledBuildingIndices() const {
    // The bytes are the truth and the index list is derived from them: bytes 0, 1, 0, 1 give the
    // indices 1 and 3. The returned reference is to the member itself, so its contents change when
    // the list is rebuilt after a Merge, Clear or newly enabled building.
    if (!m_buildingIndicesKnown) {
        m_buildingIndices.clear();
        for (size_t index = 0; index < m_buildings.size(); ++index)
            if (m_buildings[index] != 0) m_buildingIndices.push_back(static_cast<int32_t>(index));
        m_buildingIndicesKnown = true;
    }
    return m_buildingIndices;
}

bool CTechnology::EnablesGovernment(const CGovernment& government) const {
    return IsEnabled(m_governments, government.GetIndex());
}

void CTechnology::GetEffectsText(const CCountryTag& country, std::string& text) const {
    const CCountry* owner = country.GetCountry();
    if (owner) {
        AppendEffectsText(owner->GetTechnologyStatus(), owner->GetTechnologyGroup(), text);
        return;
    }
    // Against an empty record every positive efficiency and morale value counts as a gain in full,
    // so the text shows the level's own values.
    CTechnology empty(0);
    empty.Clear();
    AppendEffectsText(empty, CNullTechnologyGroup::GetInstance(), text);
}

// The enable lists are zeroed but keep their length, so building and government indices stay in
// range for the merges that follow. The unit types are only forgotten, since the registry owns
// them.
void CTechnology::Clear() {
    m_allowedIdeas = 0;
    m_tradeEfficiency = m_productionEfficiency = m_landMorale = m_navalMorale = CFixedPoint();
    m_fire.fill(CFixedPoint());
    m_shock.fill(CFixedPoint());
    m_range = m_supplyLimit = CFixedPoint();
    m_monopoly = m_merchants = m_blockade = m_reducedNavalAttrition = false;
    m_spriteLevel = 1;
    m_unitTypes.clear();
    std::fill(m_buildings.begin(), m_buildings.end(), 0);
    m_buildingIndicesKnown = false;
    std::fill(m_governments.begin(), m_governments.end(), 0);
}

namespace {
// Sets every byte of the list that is set in the level's (the record grows to the level's size).
void MergeEnabled(std::vector<uint8_t>& record, const std::vector<uint8_t>& level) {
    // Without this the loop below would write past the end of a shorter record. A record of 2
    // bytes merged with a level of 4 grows to 4, the new bytes starting at 0; a longer record is
    // never cut.
    if (record.size() < level.size()) record.resize(level.size(), 0);
    for (size_t i = 0; i < level.size(); ++i)
        if (level[i]) record[i] = 1;
}
}  // namespace

// A merge can only raise or add: a record with land morale 2.5 keeps it when a level with 2.0 is
// merged. Merging the same level twice changes nothing more. To take a level away again, the
// record must be cleared and the remaining levels merged anew.
void CTechnology::Merge(const CTechnology& level) {
    MergeEnabled(m_buildings, level.m_buildings);
    // The enabled buildings may have changed, so the derived index list is given up even when the
    // merge added none.
    m_buildingIndicesKnown = false;
    MergeEnabled(m_governments, level.m_governments);
    m_allowedIdeas = std::max(m_allowedIdeas, level.m_allowedIdeas);
    m_tradeEfficiency = std::max(m_tradeEfficiency, level.m_tradeEfficiency);
    m_productionEfficiency = std::max(m_productionEfficiency, level.m_productionEfficiency);
    m_landMorale = std::max(m_landMorale, level.m_landMorale);
    m_navalMorale = std::max(m_navalMorale, level.m_navalMorale);
    m_spriteLevel = std::max(m_spriteLevel, level.m_spriteLevel);
    for (size_t i = 0; i < m_fire.size(); ++i) {
        m_fire[i] = std::max(m_fire[i], level.m_fire[i]);
        m_shock[i] = std::max(m_shock[i], level.m_shock[i]);
    }
    m_supplyLimit = std::max(m_supplyLimit, level.m_supplyLimit);
    m_range = std::max(m_range, level.m_range);
    m_monopoly = m_monopoly || level.m_monopoly;
    m_merchants = m_merchants || level.m_merchants;
    m_blockade = m_blockade || level.m_blockade;
    m_reducedNavalAttrition = m_reducedNavalAttrition || level.m_reducedNavalAttrition;
    // Types are compared by address, so the same definition enabled by several levels is listed
    // once, at the place where it was first merged.
    for (const CSubUnitDefinition* unit : level.m_unitTypes)
        if (std::find(m_unitTypes.begin(), m_unitTypes.end(), unit) == m_unitTypes.end()) m_unitTypes.push_back(unit);
}

// Only the efficiencies and morale are compared with the country's record. Ideas, permissions,
// range, unit types, buildings and governments are shown from the level alone, even if the country
// has them already. Fire, shock, supply limit and sprite level get no line.
void CTechnology::AppendEffectsText(const CTechnology& current, const CTechnologyGroup& group,
                                    std::string& text) const {
    // One line is added however many ideas the level allows; the number itself is not shown.
    if (m_allowedIdeas > 0) text += LocalizeKey(OSTREL_TEXT_SOURCE, "NEW_IDEA");
    const std::pair<bool, const char*> permissions[] = {{m_monopoly, "MAY_MONOPOLY"},
                                                        {m_merchants, "MAY_MERCHANTS"},
                                                        {m_blockade, "MAY_BLOCKADE"},
                                                        {m_reducedNavalAttrition, "MAY_LOWER_N_ATTRITION"}};
    for (const auto& [set, key] : permissions)
        if (set) text += LocalizeKey(OSTREL_TEXT_SOURCE, key);
    if (m_range.GetRaw() > 0)
        text +=
            LocalizeKey(OSTREL_TEXT_SOURCE, "LEDGER_COLONIAL_RANGE") + ": " + FixedToString(m_range.GetRaw(), 0) + "\n";
    // The gains over the country's record: efficiencies in per cent, morale with two decimals.
    if (m_tradeEfficiency > current.m_tradeEfficiency)
        text += EffectLine("TRADE_EFF", "VALUE", Gain(m_tradeEfficiency, current.m_tradeEfficiency, 100.0f, 0) + "%");
    // A level with 0.12 against a record with 0.10 gives raw 20, which is shown as "+2%". An equal
    // or lower value gives no line at all.
    if (m_productionEfficiency > current.m_productionEfficiency) {
        text += EffectLine("PROD_EFF", "VALUE",
                           Gain(m_productionEfficiency, current.m_productionEfficiency, 100.0f, 0) + "%");
    }
    // Morale is shown in units, not per cent: 2.5 against 2.2 gives "+0.30".
    if (m_landMorale > current.m_landMorale)
        text += EffectLine("LAND_MORALE_INCREASED", "VALUE", Gain(m_landMorale, current.m_landMorale, 1.0f, 2));
    if (m_navalMorale > current.m_navalMorale)
        text += EffectLine("NAVAL_MORALE_INCREASED", "VALUE", Gain(m_navalMorale, current.m_navalMorale, 1.0f, 2));
    for (const CSubUnitDefinition* unit : m_unitTypes) {
        // A unit type of another real group is not the country's to raise; one whose file named an
        // unknown group belongs to no group and is listed.
        if (unit->GetTechnologyGroup().IsValid() && !unit->IsOfGroup(group)) continue;
        text += EffectLine("ENABLES", "WHICH", unit->GetName());
    }
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    // The index in the list is the index in the database, so the lines come in database order,
    // whatever the order of the keys in the level.
    for (int32_t i = 0; i < buildings.GetCount(); ++i)
        if (IsEnabled(m_buildings, i)) text += EffectLine("NEW_BUILDING", "WHICH", buildings.GetBuilding(i).GetName());
    const CGovernmentDatabase& governments = CGovernmentDatabase::GetInstance();
    for (int32_t i = 0; i < governments.GetCount(); ++i)
        if (IsEnabled(m_governments, i))
            text += EffectLine("NEW_GOVERNMENT", "WHICH", governments.GetGovernment(i).GetName());
}

CTechnologyTable::CTechnologyTable(std::string name, int32_t index)
    : m_name(std::move(name)), m_index(index), m_keywordId(GetOrAddKeyword(m_name)) {}

void CTechnologyTable::HandleToken(CReader& reader, int32_t kind) {
    // The block check runs only for "technology" keys. Any other key, or a "technology" without a
    // block, is stepped over and adds no level, so it uses up no level number.
    if (kind != KEYWORD_TECHNOLOGY || !ExpectBlockValue(reader)) {
        reader.SkipValue();
        return;
    }
    // The count before the level is added becomes its number, so the first level is 0 and a
    // level's number equals its position in m_levels.
    auto level = std::make_unique<CTechnology>(GetLevelCount());
    // The level is read to its end before the years are compared, so the place of its year among
    // its keys does not matter.
    CallRead(*level, reader);
    if (!m_levels.empty()) {
        // A level before its predecessor would make the cost of reaching it negative.
        const int32_t previousYear = m_levels.back()->GetAverageYear();
        // After a level of 1450, one of 1440 is moved to 1450, while a second one of 1450 is
        // accepted as it is. A level that gives no year has the default 1 and is raised in the
        // same way. The years of a table therefore never fall.
        if (level->GetAverageYear() < previousYear) {
            LOG(LOG_ERROR) << "Technology level " << level->GetId() << " of table '" << m_name << "' in file "
                           << reader.GetFileName() << " has the average year " << level->GetAverageYear()
                           << ", before the previous level's " << previousYear << "; it takes that year." << std::endl;
            level->SetAverageYear(previousYear);
        }
    }
    // The table holds the levels by pointer, so a reference from GetTechnology survives the adding
    // of further levels, until the list is cleared or the table is deleted.
    m_levels.push_back(std::move(level));
}

std::string CTechnologyTable::GetLocalizedName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

std::string CTechnologyTable::GetShortName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_short");
}

void CTechnologyTable::AddModifierTypes() {
    // The two indices are worked out before the types are added: with 40 definitions present they
    // are 40 and 41. This holds only if investment is added first, cost second, and nothing else
    // in between.
    m_investmentModifierIndex = CModifierDefinition::GetDefinitionCount();
    m_costModifierIndex = m_investmentModifierIndex + 1;
    const std::string investment = m_name + "_investment";
    const std::string cost = m_name + "_cost_modifier";
    CModifierDefinition::AddDefinition(std::make_unique<CModifierDefinition>(
        GetOrAddKeyword(investment), m_investmentModifierIndex, investment, false, true));
    CModifierDefinition::AddDefinition(
        std::make_unique<CModifierDefinition>(GetOrAddKeyword(cost), m_costModifierIndex, cost, true, false));
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CTechnologyDatabase> g_technologyDatabase;
}  // namespace

CTechnologyDatabase& CTechnologyDatabase::GetInstance() {
    // The constructor is private, so std::make_unique cannot call it and the object is made with
    // new here.
    if (!g_technologyDatabase) g_technologyDatabase.reset(new CTechnologyDatabase);
    return *g_technologyDatabase;
}

void CTechnologyDatabase::Release() {
    // Tables, levels and real groups go with the database, so pointers and references to them must
    // not be kept beyond this call.
    g_technologyDatabase.reset();
}

// Everything from an earlier read is emptied first, including the unit type levels, which were
// derived from the old tables. The null group is added before any other so that it takes index 0.
bool CTechnologyDatabase::Read(CReader& reader) {
    m_unitTypeLevels.clear();
    m_unitTypeLevelsKnown = false;
    m_tables.Clear();
    m_groups.Clear();
    m_groups.AddUnowned(CNullTechnologyGroup::GetInstance());
    // A table given inline may enable unit types, whose files are opened now.
    const bool read = ReadWithFiles([this, &reader] {
        // Tables and groups may come in either order and in several blocks, since each block adds
        // to what is there. An unknown key is logged and stepped over, and reading goes on.
        while (!reader.IsEndOfFile() && reader.NextToken()) {
            switch (reader.GetKey().GetKind()) {
                case KEYWORD_TABLES: ReadTableList(reader); break;
                case KEYWORD_GROUPS: ReadGroups(reader); break;
                default:
                    LOG(LOG_ERROR) << "Unknown top object <" << reader.GetKey().GetText() << "> in technology database."
                                   << std::endl;
                    reader.SkipValue();
                    break;
            }
        }
    });
    // The contents are logged after a stopped read as well, showing how far it came.
    LogContents();
    return read;
}

void CTechnologyDatabase::ReadTableList(CReader& reader) {
    if (!ExpectBlockValue(reader)) return;
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        // The table is put into the database before its value is read, with the count so far as
        // its index, so the first table is 0.
        CTechnologyTable& table =
            m_tables.Add(std::make_unique<CTechnologyTable>(reader.GetKey().GetText(), m_tables.GetCount()));
        // A brace means the levels follow here and are read at once. Any other value is a file
        // name in the common data folder, and only its path is kept for ReadTables. An empty path
        // thus marks an inline table.
        if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE))
            CallRead(table, reader);
        else
            table.m_filePath = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, reader.GetValue().GetText());
        // Done for both kinds of table, so the modifier types follow the order of the tables and
        // exist before the levels of a table file are read.
        table.AddModifierTypes();
    }
    reader.Advance();
}

void CTechnologyDatabase::ReadGroups(CReader& reader) {
    if (!ExpectBlockValue(reader)) return;
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        // Starts at zero, so a value that the reader leaves unset falls under the check below.
        CFixedPoint value;
        ReadFixed(reader, value);
        // The value divides every cost: a group without a positive one costs as the null group does.
        if (value.GetRaw() <= 0) {
            LOG(LOG_ERROR) << "Technology group '" << reader.GetKey().GetText() << "' needs a value above 0 in file "
                           << reader.GetFileName() << "; it takes " << CNullTechnologyGroup::GetInstance().GetValue()
                           << std::endl;
            // As a divisor, 0.5 doubles the cost and the null group's 0.010 makes it a
            // hundredfold. The smallest value accepted is raw 1, which is 0.001.
            value = CNullTechnologyGroup::GetInstance().GetValue();
        }
        // The count includes the null group, so the first real group gets index 1. The key must be
        // used before SkipValue moves the reader on.
        m_groups.Add(std::make_unique<CTechnologyGroup>(reader.GetKey().GetText(), m_groups.GetCount(), value));
        reader.SkipValue();
    }
    reader.Advance();
}

void CTechnologyDatabase::LogContents() const {
    for (const CTechnologyTable* table : m_tables.GetEntries()) {
        LOG(LOG_SETUP) << "Technology Table #" << table->GetIndex() << " tag = " << table->GetTag()
                       << " name = " << table->GetLocalizedName() << std::endl;
    }
    for (const CTechnologyGroup* group : m_groups.GetEntries()) {
        LOG(LOG_SETUP) << "Technology Group #" << group->GetIndex() << " tag = " << group->GetTag()
                       << " name = " << group->GetLocalizedName()
                       << " modifier = " << FixedToStringGeneral(group->GetValue().GetRaw()) << std::endl;
    }
    // The registry is not part of this database. At this point it holds the unit types loaded so
    // far, so those that only the table files enable are not listed yet.
    for (const CSubUnitDefinition* unit : GetSubUnitDefinitionRegistry().GetDefinitions()) {
        LOG(LOG_SETUP) << "Unit Template >  tag = " << unit->GetTag() << " name = " << unit->GetName()
                       << " type = " << unit->GetCategoryName() << std::endl;
    }
}

bool CTechnologyDatabase::ReadTables() {
    // The levels are about to be replaced, so the derived unit type list is dropped and worked out
    // again on the next ask.
    m_unitTypeLevels.clear();
    m_unitTypeLevelsKnown = false;
    return ReadWithFiles([this] {
        for (CTechnologyTable* table : m_tables.GetEntries()) {
            // A table given inline got its levels in Read; clearing it here would lose them.
            if (table->m_filePath.empty()) continue;
            // Levels are numbered by the count already present, so levels left from an earlier run
            // would shift the numbers of the new ones. If a file then fails to open, this table
            // stays without those levels and the tables after it are not read.
            table->m_levels.clear();
            CReader reader(new CTextLexer(table->m_filePath), "UNNAMED_SESSION");
            CallRead(*table, reader);
        }
    });
}

int32_t CTechnologyDatabase::GetUnitTypeLevel(const CSubUnitDefinition* type) const {
    // std::less gives a total order even for pointers to unrelated objects, which the plain
    // operator does not promise. Only the type is compared, so the level plays no part in sorting
    // or searching.
    const auto byType = [](const SUnitTypeLevel& a, const SUnitTypeLevel& b) { return std::less<>()(a.type, b.type); };
    if (!m_unitTypeLevelsKnown) {
        // The entries are collected in table order, then level order, and this order decides which
        // level wins for a type enabled more than once.
        for (int32_t index = 0; index < GetTableCount(); ++index) {
            const CTechnologyTable& table = GetTable(index);
            for (int32_t level = 0; level < table.GetLevelCount(); ++level)
                for (const CSubUnitDefinition* enabled : table.GetTechnology(level).GetEnabledUnitTypes())
                    m_unitTypeLevels.push_back({enabled, level});
        }
        // By type, the first level met of a type enabled twice kept.
        std::stable_sort(m_unitTypeLevels.begin(), m_unitTypeLevels.end(), byType);
        // std::unique keeps the first of equal neighbours, and the stable sort has left those in
        // the order collected. A type enabled by level 7 of table 0 and level 3 of table 1
        // therefore gives 7, not the lower number.
        m_unitTypeLevels.erase(std::unique(m_unitTypeLevels.begin(), m_unitTypeLevels.end(),
                                           [](const SUnitTypeLevel& a, const SUnitTypeLevel& b) { return a.type == b.type; }),
                               m_unitTypeLevels.end());
        m_unitTypeLevelsKnown = true;
    }
    // The 0 in the search entry is a mere filler, since byType looks at the type alone.
    const auto found = std::lower_bound(m_unitTypeLevels.begin(), m_unitTypeLevels.end(), SUnitTypeLevel{type, 0}, byType);
    // The search returns the first entry not below the type, which may be another type, so
    // equality is checked as well. A null type matches no entry and gives -1, as the entries come
    // from references.
    return found == m_unitTypeLevels.end() || found->type != type ? -1 : found->level;
}
