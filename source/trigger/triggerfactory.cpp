// The trigger factory: the keyword table, the chain of counted definitions, the scope test and the
// reading of a new node's value.
#include "trigger/triggerfactory.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "definitions/advisortype.h"
#include "definitions/building.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "event/eventscope.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "trigger/countryrelationtrigger.h"
#include "trigger/scopetrigger.h"
#include "trigger/valuetrigger.h"
#include "trigger/yesnotrigger.h"

namespace {

// How a new node takes its value: the value token, or a block of its own (a neighbour block is one
// that counts toward CTrigger::MaxNeighbourDepth).
enum ETriggerReads { Value, Block, NeighbourBlock };

template <class T>
std::unique_ptr<CTrigger> Make() {
    return std::make_unique<T>();
}

struct STriggerKeyword {
    int32_t keyword;
    ETriggerReads reads;
    // The class the keyword makes; while it is not built (no make), a placeholder stands in for it.
    const char* className;
    std::unique_ptr<CTrigger> (*make)() = nullptr;
};

// The trigger keywords. A class joins by naming its maker at the end of its row.
const STriggerKeyword TriggerKeywords[] = {
    {KEYWORD_AND, Block, "CAndTrigger", Make<CAndTrigger>},
    {KEYWORD_NOT, Block, "CNotTrigger", Make<CNotTrigger>},
    {KEYWORD_OR, Block, "COrTrigger", Make<COrTrigger>},
    {KEYWORD_ANY_NEIGHBOR_COUNTRY, NeighbourBlock, "CAnyNeighborCountryTrigger", Make<CAnyNeighborCountryTrigger>},
    {KEYWORD_ANY_NEIGHBOR_PROVINCE, NeighbourBlock, "CAnyNeighborProvinceTrigger", Make<CAnyNeighborProvinceTrigger>},
    // Named-object triggers.
    {KEYWORD_ACCEPTED_CULTURE, Value, "CIsAcceptedCultureTrigger"},
    {KEYWORD_ADVISOR, Value, "CAdvisorTypeTrigger"},
    {KEYWORD_CONTINENT, Value, "CContinentTrigger"},
    {KEYWORD_CULTURE_GROUP, Value, "CCultureGroupTrigger"},
    {KEYWORD_GOVERNMENT, Value, "CGovernmentTrigger"},
    {KEYWORD_HAS_BUILDING, Value, "CHasBuildingTrigger"},
    {KEYWORD_HAS_COUNTRY_FLAG, Value, "CHasCountryFlagTrigger"},
    {KEYWORD_HAS_COUNTRY_MODIFIER, Value, "CHasCountryModifierTrigger"},
    {KEYWORD_HAS_LEADER, Value, "CHasLeaderTrigger"},
    {KEYWORD_HAS_PROVINCE_FLAG, Value, "CHasProvinceFlagTrigger"},
    {KEYWORD_HAS_PROVINCE_MODIFIER, Value, "CHasProvinceModifierTrigger"},
    {KEYWORD_HAS_RULER, Value, "CHasRulerTrigger"},
    {KEYWORD_IDEA, Value, "CIdeaTrigger"},
    {KEYWORD_IS_PAPAL_CONTROLLER, Value, "CIsPapalControllerTrigger"},
    {KEYWORD_IS_RELIGION_ENABLED, Value, "CReligionEnabledTrigger"},
    {KEYWORD_NUM_OF_RELIGION, Block, "CNumOfReligionTrigger"},
    {KEYWORD_PRIMARY_CULTURE, Value, "CIsPrimaryCultureTrigger"},
    {KEYWORD_RELIGION, Value, "CReligionTrigger"},
    {KEYWORD_RELIGION_GROUP, Value, "CReligionGroupTrigger"},
    {KEYWORD_TECHNOLOGY_GROUP, Value, "CTechnologyGroupTrigger"},
    {KEYWORD_TRADE_GOODS, Value, "CTradeGoodsTrigger"},
    {KEYWORD_UNIT_HAS_LEADER, Value, "CUnitHasLeaderTrigger"},
    {KEYWORD_UNIT_IN_BATTLE, Value, "CUnitInBattleTrigger"},
    {KEYWORD_UNIT_IN_SIEGE, Value, "CUnitInSiegeTrigger"},
    // Country-relation triggers (countryrelationtrigger.h).
    {KEYWORD_ALLIANCE_WITH, Value, "CAllianceWithTrigger"},
    {KEYWORD_CASUS_BELLI, Value, "CCasusBelliTrigger"},
    {KEYWORD_CONTROLLED_BY, Value, "CControlledByTrigger"},
    {KEYWORD_EXISTS, Value, "CExistsTrigger"},
    {KEYWORD_IS_POSSIBLE_VASSAL, Value, "CIsPossibleVassalTrigger"},
    {KEYWORD_JUNIOR_UNION_WITH, Value, "CJuniorUnionWithTrigger"},
    {KEYWORD_KNOWS_COUNTRY, Value, "CKnowsCountryTrigger"},
    {KEYWORD_MARRIAGE_WITH, Value, "CMarriageWithTrigger"},
    {KEYWORD_NEIGHBOUR, Value, "CNeighbourTrigger"},
    {KEYWORD_OWNED_BY, Value, "COwnedByTrigger"},
    {KEYWORD_RELATION, Block, "CRelationTrigger"},
    {KEYWORD_SENIOR_UNION_WITH, Value, "CSeniorUnionWithTrigger"},
    {KEYWORD_TAG, Value, "CTagTrigger", Make<CTagTrigger>},
    {KEYWORD_TRADE_AGREEMENT_WITH, Value, "CTradeAgreementWithTrigger"},
    {KEYWORD_TRADE_EMBARGO_BY, Value, "CTradeEmbargoByTrigger"},
    {KEYWORD_TRUCE_WITH, Value, "CTruceWithTrigger"},
    {KEYWORD_VASSAL_OF, Value, "CVassalOfTrigger"},
    {KEYWORD_WAR_WITH, Value, "CWarWithTrigger"},
    // Yes/no triggers (yesnotrigger.h).
    {KEYWORD_AI, Value, "CIsAiTrigger", Make<CIsAiTrigger>},
    {KEYWORD_AT_WAR_WITH_RELIGIOUS_ENEMY, Value, "CAtWarWithReligiousEnemyTrigger", Make<CAtWarWithReligiousEnemyTrigger>},
    {KEYWORD_CAN_CREATE_VASSALS, Value, "CCanCreateVassalsTrigger", Make<CCanCreateVassalsTrigger>},
    {KEYWORD_COT, Value, "CHasCotTrigger", Make<CHasCotTrigger>},
    {KEYWORD_DEFENDER_OF_FAITH, Value, "CDefenderOfFaithTrigger", Make<CDefenderOfFaithTrigger>},
    {KEYWORD_ELECTOR, Value, "CElectorTrigger", Make<CElectorTrigger>},
    {KEYWORD_HAS_ADVISOR, Value, "CHasAdvisorTrigger", Make<CHasAdvisorTrigger>},
    {KEYWORD_HAS_BORDER_WITH_RELIGIOUS_ENEMY, Value, "CHasBorderWithReligiousEnemyTrigger", Make<CHasBorderWithReligiousEnemyTrigger>},
    {KEYWORD_HAS_EMPTY_ADJACENT_PROVINCE, Value, "CHasEmptyAdjacentProvinceTrigger", Make<CHasEmptyAdjacentProvinceTrigger>},
    {KEYWORD_HAS_SIEGE, Value, "CHasSiegeTrigger", Make<CHasSiegeTrigger>},
    {KEYWORD_HRE, Value, "CHRETrigger", Make<CHRETrigger>},
    {KEYWORD_IS_BANKRUPT, Value, "CBankruptTrigger", Make<CBankruptTrigger>},
    {KEYWORD_IS_COLONY, Value, "CIsColonyTrigger", Make<CIsColonyTrigger>},
    {KEYWORD_IS_EMPEROR, Value, "CEmperorTrigger", Make<CEmperorTrigger>},
    {KEYWORD_IS_MONARCH_LEADER, Value, "CIsMonarchLeaderTrigger", Make<CIsMonarchLeaderTrigger>},
    {KEYWORD_IS_REVOLUTION_TARGET, Value, "CRevolutionTargetTrigger", Make<CRevolutionTargetTrigger>},
    {KEYWORD_LUCK, Value, "CLuckTrigger", Make<CLuckTrigger>},
    {KEYWORD_PORT, Value, "CPortTrigger", Make<CPortTrigger>},
    {KEYWORD_REGENCY, Value, "CRegencyTrigger", Make<CRegencyTrigger>},
    {KEYWORD_REVOLUTION_TARGET_EXISTS, Value, "CRevolutionTargetExistsTrigger", Make<CRevolutionTargetExistsTrigger>},
    {KEYWORD_WAR, Value, "CAtWarTrigger", Make<CAtWarTrigger>},
    {KEYWORD_WARTAX, Value, "CWartaxesTrigger", Make<CWartaxesTrigger>},
    // Value triggers (valuetrigger.h).
    {KEYWORD_ARMY_SIZE_PERCENTAGE, Value, "CArmySizePercentageTrigger", Make<CArmySizePercentageTrigger>},
    {KEYWORD_ARMY_TRADITION, Value, "CArmyTraditionTrigger", Make<CArmyTraditionTrigger>},
    {KEYWORD_ARTILLERY_FRACTION, Value, "CNumOfArtilleryFractionTrigger", Make<CNumOfArtilleryFractionTrigger>},
    {KEYWORD_BADBOY, Value, "CBadboyTrigger", Make<CBadboyTrigger>},
    {KEYWORD_BIG_SHIP_FRACTION, Value, "CNumOfBigshipsFractionTrigger", Make<CNumOfBigshipsFractionTrigger>},
    {KEYWORD_BLOCKADE, Value, "CBlockadeTrigger", Make<CBlockadeTrigger>},
    {KEYWORD_CAVALRY_FRACTION, Value, "CNumOfCavalryFractionTrigger", Make<CNumOfCavalryFractionTrigger>},
    {KEYWORD_GALLEY_FRACTION, Value, "CNumOfGalleysFractionTrigger", Make<CNumOfGalleysFractionTrigger>},
    {KEYWORD_GOLD_INCOME_PERCENTAGE, Value, "CGoldIncomePercentageTrigger", Make<CGoldIncomePercentageTrigger>},
    {KEYWORD_INFANTRY_FRACTION, Value, "CNumOfInfantyFractionTrigger", Make<CNumOfInfantyFractionTrigger>},
    {KEYWORD_INFLATION, Value, "CInflationTrigger", Make<CInflationTrigger>},
    {KEYWORD_LAND_MAINTENANCE, Value, "CLandMaintenanceTrigger", Make<CLandMaintenanceTrigger>},
    {KEYWORD_LIGHT_SHIP_FRACTION, Value, "CNumOfLightshipsFractionTrigger", Make<CNumOfLightshipsFractionTrigger>},
    {KEYWORD_MANPOWER, Value, "CManpowerTrigger", Make<CManpowerTrigger>},
    {KEYWORD_MANPOWER_PERCENTAGE, Value, "CManpowerPercentTrigger", Make<CManpowerPercentTrigger>},
    {KEYWORD_MAX_MANPOWER, Value, "CMaxManpowerTrigger", Make<CMaxManpowerTrigger>},
    {KEYWORD_MAX_MANPOWER_GREATER_THAN, Value, "CMaxManpowerGreaterThanTrigger", Make<CMaxManpowerGreaterThanTrigger>},
    {KEYWORD_MONTHLY_INCOME, Value, "CMonthlyIncomeTrigger", Make<CMonthlyIncomeTrigger>},
    {KEYWORD_NAVAL_MAINTENANCE, Value, "CNavalMaintenanceTrigger", Make<CNavalMaintenanceTrigger>},
    {KEYWORD_NAVY_SIZE_PERCENTAGE, Value, "CNavySizePercentageTrigger", Make<CNavySizePercentageTrigger>},
    {KEYWORD_NAVY_TRADITION, Value, "CNavyTraditionTrigger", Make<CNavyTraditionTrigger>},
    {KEYWORD_OVERSEAS_PROVINCES_PERCENTAGE, Value, "COverseasProvincesPercentageTrigger", Make<COverseasProvincesPercentageTrigger>},
    {KEYWORD_PRESTIGE, Value, "CPrestigeTrigger", Make<CPrestigeTrigger>},
    {KEYWORD_PRODUCTION_EFFICIENCY, Value, "CProductionEfficiencyTrigger", Make<CProductionEfficiencyTrigger>},
    {KEYWORD_REVOLT_PERCENTAGE, Value, "CNumOfRevoltsFractionTrigger", Make<CNumOfRevoltsFractionTrigger>},
    {KEYWORD_STABILITY, Value, "CStabilityTrigger", Make<CStabilityTrigger>},
    {KEYWORD_TRADE_EFFICIENCY, Value, "CTradeEfficiencyTrigger", Make<CTradeEfficiencyTrigger>},
    {KEYWORD_TRADE_INCOME_PERCENTAGE, Value, "CTradeIncomePercentageTrigger", Make<CTradeIncomePercentageTrigger>},
    {KEYWORD_TRANSPORT_FRACTION, Value, "CNumOfTransportsFractionTrigger", Make<CNumOfTransportsFractionTrigger>},
    {KEYWORD_TREASURY, Value, "CTreasuryTrigger", Make<CTreasuryTrigger>},
    {KEYWORD_WAR_EXHAUSTION, Value, "CWarexhaustionTrigger", Make<CWarexhaustionTrigger>},
    // Integer triggers on country counts.
    {KEYWORD_ADM, Value, "CADMTrigger"},
    {KEYWORD_COLONISTS, Value, "CColonistsTrigger"},
    {KEYWORD_CONTROLS, Value, "CControlsTrigger"},
    {KEYWORD_DIP, Value, "CDIPTrigger"},
    {KEYWORD_DIPLOMATS, Value, "CDiplomatsTrigger"},
    {KEYWORD_FREE_IDEAS, Value, "CFreeIdeasTrigger"},
    {KEYWORD_HAS_DISCOVERED, Value, "CHasDiscoveredTrigger"},
    {KEYWORD_MERCHANTS, Value, "CMerchantsTrigger"},
    {KEYWORD_MIL, Value, "CMILTrigger"},
    {KEYWORD_MISSIONARIES, Value, "CMissionariesTrigger"},
    {KEYWORD_NUM_OF_ALLIES, Value, "CNumOfAlliesTrigger"},
    {KEYWORD_NUM_OF_CITIES, Value, "CNumOfCitiesTrigger"},
    {KEYWORD_NUM_OF_COTS, Value, "COwnedCotTrigger"},
    {KEYWORD_NUM_OF_ELECTORS, Value, "CNumOfElectorsTrigger"},
    {KEYWORD_NUM_OF_MONOPOLYS, Value, "CMonopolyTrigger"},
    {KEYWORD_NUM_OF_PORTS, Value, "CNumOfPortsTrigger"},
    {KEYWORD_NUM_OF_REVOLTS, Value, "CNumOfRevoltsTrigger"},
    {KEYWORD_NUM_OF_ROYAL_MARRIAGES, Value, "CNumOfRoyalMarriagesTrigger"},
    {KEYWORD_NUM_OF_TRADE_AGREEMENTS, Value, "CNumOfTradeAgreementsTrigger"},
    {KEYWORD_NUM_OF_TRADE_EMBARGOS, Value, "CNumOfTradeRefusalsTrigger"},
    {KEYWORD_NUM_OF_UNIONS, Value, "CNumOfUnionsTrigger"},
    {KEYWORD_NUM_OF_VASSALS, Value, "CNumOfVassalsTrigger"},
    {KEYWORD_NUMBER_OF_COLONIES, Value, "CNumberOfColoniesTrigger"},
    {KEYWORD_NUMBER_OF_LOANS, Value, "CNumberOfLoansTrigger"},
    {KEYWORD_OWNS, Value, "COwnsTrigger"},
    {KEYWORD_PLACED_MERCHANTS, Value, "CPlacedMerchantsTrigger"},
    {KEYWORD_SPIES, Value, "CSpiesTrigger"},
    {KEYWORD_TOTAL_IDEAS, Value, "CTotalIdeasTrigger"},
    {KEYWORD_TOTAL_MERCHANTS, Value, "CTotalMerchantsTrigger"},
    // Integer triggers on dates, provinces, forces and definitions.
    {KEYWORD_ADMIRAL, Value, "CNumOfAdmiralsTrigger"},
    {KEYWORD_ARTILLERY, Value, "CNumOfArtilleryTrigger"},
    {KEYWORD_BIG_SHIP, Value, "CNumOfBigshipsTrigger"},
    {KEYWORD_CAVALRY, Value, "CNumOfCavalryTrigger"},
    {KEYWORD_CITYSIZE, Value, "CCitySizeTrigger"},
    {KEYWORD_CONQUISTADOR, Value, "CNumOfConquistadorsTrigger"},
    {KEYWORD_EXPLORER, Value, "CNumOfExplorersTrigger"},
    {KEYWORD_GALLEY, Value, "CNumOfGalleysTrigger"},
    {KEYWORD_GALLEYS_IN_PROVINCE, Value, "CGalleysInProvinceTrigger"},
    {KEYWORD_GENERAL, Value, "CNumOfGeneralsTrigger"},
    {KEYWORD_INFANTRY, Value, "CNumOfInfantyTrigger"},
    {KEYWORD_INFANTRY_IN_PROVINCE, Value, "CInfantryInProvinceTrigger"},
    {KEYWORD_IS_CORE, Value, "CIsCoreTrigger"},
    {KEYWORD_LIGHT_SHIP, Value, "CNumOfLightshipsTrigger"},
    {KEYWORD_MONTH, Value, "CMonthTrigger"},
    {KEYWORD_NATIVE_FEROCITY, Value, "CNativeFerocityTrigger"},
    {KEYWORD_NATIVE_HOSTILENESS, Value, "CNativeHostilenessTrigger"},
    {KEYWORD_NATIVE_SIZE, Value, "CNativeSizeTrigger"},
    {KEYWORD_PROVINCE_ID, Value, "CProvinceIdTrigger"},
    {KEYWORD_PURE_REVOLT_RISK, Value, "CPureRevoltRiskTrigger"},
    {KEYWORD_REVOLT_RISK, Value, "CRevoltRiskTrigger"},
    {KEYWORD_TRANSPORT, Value, "CNumOfTransportsTrigger"},
    {KEYWORD_UNITS_IN_PROVINCE, Value, "CUnitsInProvinceTrigger"},
    {KEYWORD_YEAR, Value, "CYearTrigger"},
};

std::unique_ptr<CTrigger> Placeholder(const char* className) {
    return std::make_unique<CPlaceholderTrigger>(className);
}

// The chain of counted definitions, in its order: each step makes the node for a name of its
// database, or none. A class joins by taking the definition found in place of its placeholder.
std::unique_ptr<CTrigger> PolicyCount(const std::string& name) {
    return CPolicyDatabase::GetInstance().FindPolicy(name) ? Placeholder("CPoliciesTrigger") : nullptr;
}
std::unique_ptr<CTrigger> TechnologyCount(const std::string& name) {
    return CTechnologyDatabase::GetInstance().FindTable(name) ? Placeholder("CTechnologyTrigger") : nullptr;
}
std::unique_ptr<CTrigger> BuildingCount(const std::string& name) {
    return CBuildingDatabase::GetInstance().FindBuilding(name) ? Placeholder("CBuildingCountTrigger") : nullptr;
}
std::unique_ptr<CTrigger> TradeGoodsCount(const std::string& name) {
    return CTradeGoodsDatabase::GetInstance().FindTradeGoods(name) ? Placeholder("CTradeGoodsCountTrigger") : nullptr;
}
std::unique_ptr<CTrigger> ReligionTolerance(const std::string& name) {
    const CReligion* religion = CReligionDatabase::GetInstance().FindReligion(name);
    return religion ? std::make_unique<CToleranceTrigger>(*religion) : nullptr;
}
std::unique_ptr<CTrigger> AdvisorSkill(const std::string& name) {
    return CAdvisorTypeDatabase::GetInstance().FindAdvisorType(name) ? Placeholder("CAdvisorSkillTrigger") : nullptr;
}

std::unique_ptr<CTrigger> (*const DefinitionChain[])(const std::string&) = {
    PolicyCount, TechnologyCount, BuildingCount, TradeGoodsCount, ReligionTolerance, AdvisorSkill};

// Whether the key names a scope: a scope word, a number or a tag, tried on a new scope.
bool IsScope(const CToken& key) {
    CEventScope fresh;
    return !SScopeChange(key).Derive(fresh).IsUnrecognised();
}

// A node given something it cannot read: recorded as malformed, the value passed over whole.
void PassOver(CReader& reader) {
    reader.ReportMalformed();
    reader.SkipValue();
}

void ReadValue(CTrigger& node, CReader& reader) {
    const CToken& value = reader.GetValue();
    if (value.IsKind(TOKEN_OPEN_BRACE) || value.IsKind(TOKEN_NONE)) PassOver(reader);
    else node.SetValue(value);
}

void ReadBlock(CTrigger& node, CReader& reader) {
    if (node.GetDepth() > CTrigger::MaxDepth || node.GetNeighbourDepth() > CTrigger::MaxNeighbourDepth)
        PassOver(reader);
    else
        reader.ReadBlock(node);
}

}  // namespace

void TriggerFactory(CTrigger& parent, CReader& reader, int32_t kind) {
    const auto* row = std::find_if(std::begin(TriggerKeywords), std::end(TriggerKeywords),
                                   [kind](const STriggerKeyword& keyword) { return keyword.keyword == kind; });
    if (row != std::end(TriggerKeywords)) {
        CTrigger& node = parent.AddChild(row->make ? row->make() : Placeholder(row->className),
                                         row->reads == NeighbourBlock);
        if (row->reads == Value) ReadValue(node, reader);
        else ReadBlock(node, reader);
        return;
    }
    const std::string text = reader.GetKey().GetText();
    for (auto step : DefinitionChain) {
        if (auto node = step(text)) {
            ReadValue(parent.AddChild(std::move(node)), reader);
            return;
        }
    }
    if (IsScope(reader.GetKey())) {
        ReadBlock(parent.AddChild(std::make_unique<CContextTrigger>(reader.GetKey())), reader);
        return;
    }
    LOG(LOG_ERROR) << "Unknown trigger-type " << text << " in " << reader.GetFileName() << std::endl;
    reader.SkipValue();
}

void CPlaceholderTrigger::HandleToken(CReader& reader, int32_t) {
    reader.SkipValue();
}
