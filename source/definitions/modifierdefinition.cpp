// The modifier-type catalogue: the 91 built-in types and the ones the technology database appends.
#include "definitions/modifierdefinition.h"

#include <cassert>
#include <vector>

#include "definitions/settings.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "text/textdatabase.h"

namespace {
// One row of the built-in table. The row holds no index: its position is the index, which
// CreateDefinitions passes on as the loop counter, so moving or inserting a row renumbers each
// type after it. build_cost is 0 and range, the last, is 90.
struct SBuiltinType {
    // Turned into a keyword id by GetOrAddKeyword. That id, not this string, is what FindByKeyword
    // compares.
    const char* key;
    // Looked up by GetName on display. It need not be unique: local_manpower and global_manpower
    // both use MANPOWER, so a displayed name can't identify a type.
    const char* textKey;
    // Affects display alone, not the stored scale: a raw value of 50 thousandths shows as 5.0%
    // when this is true and as 0.05 when it is false.
    bool percent;
    // Chooses the colour of a value by its sign. For build_cost it is false, so a positive value
    // shows red and a negative one green.
    bool positiveIsGood;
};

// In index order; the keys are keywords of the built-in table, misspellings included.
const SBuiltinType BuiltinTypes[MODIFIER_BUILTIN_COUNT] = {
    {"build_cost", "BUILD_COST", true, false},
    {"minimum_revolt_risk", "MINIMUM_REVOLT_RISK", false, false},
    {"local_revolt_risk", "LOCAL_REVOLT_RISK", false, false},
    {"global_revolt_risk", "GLOBAL_REVOLT_RISK", false, false},
    {"trade_efficiency", "TRADE_EFFICIENCY", true, true},
    {"production_efficiency", "PRODUCTION_EFFICIENCY", true, true},
    {"tax_income", "TAX_INCOME", false, true},
    {"local_tax_modifier", "LOCAL_TAX_MODIFIER", true, true},
    {"global_tax_modifier", "GLOBAL_TAX_MODIFIER", true, true},
    {"stability_cost", "STABILITY_COST", false, false},
    {"stability_cost_modifier", "STABILITY_COST_MODIFIER", true, false},
    {"stability_investment", "STABILITY_INVESTMENT", false, true},
    {"inflation_reduction", "INFLATION_REDUCTION", false, true},
    {"inflation_reduction_local", "INFLATION_REDUCTION", true, true},
    {"interest", "INTEREST", true, false},
    {"colonists", "YEARLY_COLONISTS", false, true},
    {"missionaries", "YEARLY_MISSIONARIES", false, true},
    {"spies", "YEARLY_SPIES", false, true},
    {"merchants", "YEARLY_MERCHANTS", false, true},
    {"diplomats", "YEARLY_DIPLOMATS", false, true},
    {"merchant_cost", "MERCHANT_COST", true, false},
    {"merchant_placement_chance", "MERCHANT_PLACEMENT_CHANCE", true, true},
    {"merchant_compete_chance", "MERCHANT_COMPETE_CHANCE", true, true},
    {"foreign_merchant_compete_chance", "MERCHANT_FOREIGN_COMPETE_CHANCE", true, true},
    {"colonist_cost", "COLONIST_COST", true, false},
    {"colonist_placement_chance", "COLONIST_PLACEMENT_CHANCE", true, true},
    {"local_colonist_cost", "LOCAL_COLONIST_COST", true, false},
    {"local_colonist_placement_chance", "LOCAL_COLONIST_PLACEMENT_CHANCE", true, true},
    {"missionary_cost", "MISSIONARY_COST", true, false},
    {"missionary_placement_chance", "MISSIONARY_PLACEMENT_CHANCE", true, true},
    {"local_missionary_cost", "LOCAL_MISSIONARY_COST", true, false},
    {"local_missionary_placement_chance", "LOCAL_MISSIONARY_PLACEMENT_CHANCE", true, true},
    {"population_growth", "POPULATION_GROWTH", true, true},
    {"land_morale", "LAND_MORALE", false, true},
    {"naval_morale", "NAVAL_MORALE", false, true},
    {"local_manpower", "MANPOWER", false, true},
    {"global_manpower", "MANPOWER", false, true},
    {"local_manpower_modifier", "LOCAL_MANPOWER", true, true},
    {"global_manpower_modifier", "GLOBAL_MANPOWER", true, true},
    {"land_forcelimit", "LAND_FORCELIMIT", false, true},
    {"naval_forcelimit", "NAVAL_FORCELIMIT", false, true},
    {"land_forcelimit_modifier", "LAND_FORCELIMIT_MODIFIER", true, true},
    {"naval_forcelimit_modifier", "NAVAL_FORCELIMIT_MODIFIER", true, true},
    {"infantry_cost", "INFANTRY_COST", true, false},
    {"cavalry_cost", "CAVALRY_COST", true, false},
    {"artillery_cost", "ARTILLERY_COST", true, false},
    {"bigship_cost", "BIGSHIP_COST", true, false},
    {"lightship_cost", "LIGHTSHIP_COST", true, false},
    {"galley_cost", "GALLEY_COST", true, false},
    {"transport_cost", "TRANSPORT_COST", true, false},
    {"attrition", "ATTRITION", false, false},
    {"land_attrition", "LAND_ATTRITION", true, false},
    {"naval_attrition", "NAVAL_ATTRITION", true, false},
    {"max_attrition", "MAX_ATTRITION", false, false},
    {"supply_limit", "SUPPLY_LIMIT", false, true},
    {"war_exhaustion", "WAR_EXHAUSTION", false, false},
    {"max_war_exhaustion", "MAX_WAR_EXHAUSTION", false, false},
    {"overseas_income", "OVERSEAS_INCOME", true, true},
    {"army_tradition", "YEARLY_ARMY_TRADITION", true, true},
    {"navy_tradition", "YEARLY_NAVY_TRADITION", true, true},
    {"army_tradition_decay", "YEARLY_ARMY_TRADITION_DECAY", true, false},
    {"navy_tradition_decay", "YEARLY_NAVY_TRADITION_DECAY", true, false},
    {"leader_fire", "LEADER_FIRE", false, true},
    {"leader_shock", "LEADER_SHOCK", false, true},
    {"leader_siege", "LEADER_SIEGE", false, true},
    {"leader_naval_manuever", "LEADER_MANEUEVER", false, true},
    {"local_spy_defence", "SPY_LOCAL_DEFENCE", true, true},
    {"global_spy_defence", "SPY_GLOBAL_DEFENCE", true, true},
    {"spy_efficiency", "SPY_EFFICIENCY", true, true},
    {"trade_income", "TRADE_INCOME", false, true},
    {"fort_level", "FORT_LEVEL", false, true},
    {"blockade_efficiency", "BLOCKADE_EFFICIENCY", true, true},
    {"tolerance", "TOLERANCE", false, true},
    {"badboy", "BADBOY", false, false},
    {"badboy_limit", "BADBOY_LIMIT", false, true},
    {"ship_recruit_speed", "SHIP_RECRUIT_SPEED", true, false},
    {"regiment_recruit_speed", "REGIMENT_RECRUIT_SPEED", true, false},
    {"prestige", "YEARLY_PRESTIGE", true, true},
    {"prestige_decay", "PRESTIGE_DECAY", true, false},
    {"prestige_from_land", "PRESTIGE_FROM_LAND", true, true},
    {"prestige_from_naval", "PRESTIGE_FROM_NAVAL", true, true},
    {"local_trade_income_modifier", "LOCAL_TRADE_INCOME_MODIFIER", true, true},
    {"global_trade_income_modifier", "GLOBAL_TRADE_INCOME_MODIFIER", true, true},
    {"garrison_growth", "GARRISON_GROWTH", true, true},
    {"direct_tax_percentage", "MODIFIER_DIRECT_TAX_PERCENTAGE", true, true},
    {"spies_cost", "MODIFIER_SPIES_COST", true, false},
    {"advisor_cost", "MODIFIER_ADVISOR_COST", true, false},
    {"technology_cost", "MODIFIER_TECHNOLOGY_COST", true, false},
    {"discipline", "MODIFIER_DISCIPLINE", true, true},
    {"reinforce_speed", "MODIFIER_REINFORCE_SPEED", true, true},
    {"range", "MODIFIER_COLONIAL_RANGE", true, true},
};

// The list is a local static, built on the first call, so it exists whenever a caller first needs
// it. It holds pointers rather than objects so that a definition keeps its address when the vector
// grows; references handed out earlier survive later additions.
std::vector<std::unique_ptr<CModifierDefinition>>& GetCatalogue() {
    static std::vector<std::unique_ptr<CModifierDefinition>> catalogue;
    return catalogue;
}
}  // namespace

// The index is stored as given; only AddDefinition checks it against the catalogue, and
// constructing a definition registers nothing.
CModifierDefinition::CModifierDefinition(int32_t keywordId, int32_t index, std::string textKey, bool percent,
                                         bool positiveIsGood)
    : m_keywordId(keywordId),
      m_index(index),
      m_textKey(std::move(textKey)),
      m_percent(percent),
      m_positiveIsGood(positiveIsGood) {}

// The text is looked up and formatted on each call, so the name follows the text database and
// settings as they are at that moment.
std::string CModifierDefinition::GetName() const {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, m_textKey).Format(CSettings::GetInstance().GetTextParameters());
}

// Must run before any other type is appended: the built-in types need the indices from 0 on, and a
// catalogue that already holds an entry makes this return without adding them.
void CModifierDefinition::CreateDefinitions() {
    // Makes a repeated call harmless. After DestroyDefinitions the catalogue is empty, so the
    // types can be created again.
    if (!GetCatalogue().empty()) return;
    for (int32_t index = 0; index < MODIFIER_BUILTIN_COUNT; ++index) {
        const SBuiltinType& type = BuiltinTypes[index];
        AddDefinition(std::make_unique<CModifierDefinition>(GetOrAddKeyword(type.key), index, type.textKey,
                                                            type.percent, type.positiveIsGood));
    }
}

// Takes ownership and returns a reference that holds until DestroyDefinitions. The definition's
// index must equal the current count: after the 91 built-in types the next one must carry 91. A
// modifier set constructed earlier keeps its smaller number of values and has no place for the new
// type.
const CModifierDefinition& CModifierDefinition::AddDefinition(std::unique_ptr<CModifierDefinition> definition) {
    auto& catalogue = GetCatalogue();
    // Checked before the push, since the move below leaves the pointer null and the size would be
    // one too large. It is compiled out under NDEBUG.
    assert(definition->GetIndex() == static_cast<int32_t>(catalogue.size()));
    catalogue.push_back(std::move(definition));
    // Read back from the catalogue because the parameter no longer owns the object.
    return *catalogue.back();
}

// Also the index that the next added definition must carry.
int32_t CModifierDefinition::GetDefinitionCount() {
    return static_cast<int32_t>(GetCatalogue().size());
}

// The index must lie in the range 0 to count - 1; with NDEBUG nothing checks it and a bad one
// reads outside the vector.
const CModifierDefinition& CModifierDefinition::GetDefinition(int32_t index) {
    assert(index >= 0 && index < GetDefinitionCount());
    return *GetCatalogue()[static_cast<size_t>(index)];
}

// A linear scan in index order, so if two types shared a keyword id the lower index would win. The
// null modifier is not in the catalogue and can't be found here.
const CModifierDefinition* CModifierDefinition::FindByKeyword(int32_t keywordId) {
    for (const auto& definition : GetCatalogue())
        if (definition->GetKeywordId() == keywordId) return definition.get();
    // An unknown keyword is an ordinary result, so callers must test for null.
    return nullptr;
}

// Frees the definitions, so references and pointers to them, including the type in a
// CModifierEntry, must not be used afterwards. The count falls to 0, and a modifier set
// constructed before the catalogue is refilled has no values.
void CModifierDefinition::DestroyDefinitions() {
    GetCatalogue().clear();
}

// Its index 0 is also that of build_cost, so the index alone can't tell the two apart; the keyword
// id KEYWORD_NONE or the address can. It never passes through AddDefinition and so leaves the
// count unchanged.
CNullModifier::CNullModifier() : CModifierDefinition(KEYWORD_NONE, 0, "NONE", false, false) {}

// One shared object, built on the first call and independent of the catalogue: its address stays
// valid after DestroyDefinitions.
const CNullModifier& CNullModifier::GetInstance() {
    static const CNullModifier instance;
    return instance;
}
