// Static and event modifiers: the named sets, their database and the built-in names.
#include "definitions/staticmodifier.h"

#include <memory>

#include "log/logstream.h"
#include "persist/reader.h"

namespace {
// Holds the named modifier sets read from a definition file and gives quick access to those the
// program refers to by number. The names here are indexed by EStaticModifier, so their order must
// match that enumeration. Read fills the table, then looks up each built-in name once and keeps
// the pointer under the same index; ReportMissingBuiltins afterwards logs the ones not found. A
// generation stamp changes with each new database and each read.
constexpr const char* BuiltinNames[STATIC_BUILTIN_COUNT] = {
    "same_culture_group", "non_accepted_culture", "same_religion_group", "different_religion", "overseas",
    "tropical", "coastal", "non_coastal", "coastal_sea", "no_adjacent_controlled", "looted",
    "has_center_of_trade", "under_siege", "occupied", "mild_winter", "normal_winter", "severe_winter",
    "out_of_supply", "blockaded", "land_province", "sea_zone", "tolerance", "manpower", "nationalism",
    "non_culture_cot", "revolt_risk", "provincial_tax_income", "colony_level", "city_population",
    "native_aggressiveness", "core", "city",
    "bankruptcy", "war_taxes", "luck", "war", "peace", "emperor", "defender_of_faith", "curia_controller",
    "controlled_cardinals", "trade_refusal", "trade_agreement", "monopoly", "war_exhaustion", "badboy",
    "prestige", "stability", "negative_stability", "positive_stability", "inflation", "bank_loan",
    "cancelled_loan", "trade_efficiency", "production_efficiency", "land_maintenance", "naval_maintenance",
    "base_values", "very_easy_player", "easy_player", "hard_player", "very_hard_player", "very_easy_ai",
    "easy_ai", "hard_ai", "very_hard_ai", "discipline"};
}  // namespace

std::string CStaticModifier::GetName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

// The prefix stands before the name here, whereas spy actions append "_desc" to theirs.
std::string CStaticModifier::GetDescription() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, "desc_" + m_name);
}

// The value is used as an index without a check, so it must lie from 0 to STATIC_BUILTIN_COUNT -
// 1.
const char* GetStaticModifierName(EStaticModifier which) {
    return BuiltinNames[which];
}

// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CStaticModifierDatabase> CStaticModifierDatabase::s_database;

namespace {
// The last stamp given to a database's entries.
uint64_t g_lastGeneration = 0;
}  // namespace

// The counter lives outside the database, so it survives Release and a later database does not
// repeat an earlier stamp. The first one gets 1.
CStaticModifierDatabase::CStaticModifierDatabase() : m_generation(++g_lastGeneration) {}

CStaticModifierDatabase& CStaticModifierDatabase::Make() {
    s_database.reset(new CStaticModifierDatabase);
    return *s_database;
}

void CStaticModifierDatabase::Release() {
    s_database.reset();
}

void CStaticModifierDatabase::Read(CReader& reader) {
    // Takes a new stamp because the entries are about to change: a database made with stamp 1 has
    // 2 after its first read, if no other was made between.
    m_generation = ++g_lastGeneration;
    ReadDefinitionEntries(reader, [this](std::string name) -> CPersistent& {
        return m_table.Add(std::make_unique<CStaticModifier>(std::move(name)));
    });
    for (int32_t i = 0; i < m_table.GetCount(); ++i) {
        const CStaticModifier& modifier = m_table.Get(i);
        LOG(LOG_SETUP) << "StaticModifier #" << i << " tag = " << modifier.GetTag() << " name = " << modifier.GetName()
                       << std::endl;
    }
    // Runs after all entries are in, so a built-in may stand anywhere in the file. A name without
    // an entry leaves a null pointer.
    for (int32_t which = 0; which < STATIC_BUILTIN_COUNT; ++which)
        m_builtins[which] = FindModifier(BuiltinNames[which]);
}

void CStaticModifierDatabase::ReportMissingBuiltins() const {
    for (int32_t which = 0; which < STATIC_BUILTIN_COUNT; ++which) {
        // Only logs, and relies on the pointers that Read has set; a missing entry stays null
        // afterwards.
        if (!m_builtins[which])
            LOG(LOG_ERROR) << "Missing built-in static modifier '" << BuiltinNames[which] << "'" << std::endl;
    }
}
