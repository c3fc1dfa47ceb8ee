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
#include "trigger/inttrigger.h"
#include "trigger/provinceinttrigger.h"
#include "trigger/namedobjecttrigger.h"
#include "trigger/scopetrigger.h"
#include "trigger/valuetrigger.h"
#include "trigger/yesnotrigger.h"

namespace {

// How a new node takes its value: the value token, or a block of its own (a neighbour block is one
// that counts toward CTrigger::MaxNeighbourDepth).
enum ETriggerReads { Value, Block, NeighbourBlock };

// Builds a node of class T and hands it out as a CTrigger pointer, so that every instantiation has
// the one signature that STriggerKeyword::make can store. T needs a constructor without arguments;
// a class that needs a definition goes through MakeFor and the definition chain instead.
template <class T>
std::unique_ptr<CTrigger> Make() {
    return std::make_unique<T>();
}

// One row ties a keyword to a reading mode and a maker. The mode has to match the class: a Value
// row gives the node a single token through SetValue, while the two block modes let the node's own
// HandleToken see the keys inside. A leaf listed as a block would never get its SetValue call.
struct STriggerKeyword {
    int32_t keyword;
    ETriggerReads reads;
    std::unique_ptr<CTrigger> (*make)();
};

// The trigger keywords, each with how it reads and the class it makes.
const STriggerKeyword TriggerKeywords[] = {
    {KEYWORD_AND, Block, Make<CAndTrigger>},
    {KEYWORD_NOT, Block, Make<CNotTrigger>},
    {KEYWORD_OR, Block, Make<COrTrigger>},
    {KEYWORD_ANY_NEIGHBOR_COUNTRY, NeighbourBlock, Make<CAnyNeighborCountryTrigger>},
    {KEYWORD_ANY_NEIGHBOR_PROVINCE, NeighbourBlock, Make<CAnyNeighborProvinceTrigger>},
    // Named-object triggers (namedobjecttrigger.h).
    {KEYWORD_ACCEPTED_CULTURE, Value, Make<CIsAcceptedCultureTrigger>},
    {KEYWORD_ADVISOR, Value, Make<CAdvisorTypeTrigger>},
    {KEYWORD_CONTINENT, Value, Make<CContinentTrigger>},
    {KEYWORD_CULTURE_GROUP, Value, Make<CCultureGroupTrigger>},
    {KEYWORD_GOVERNMENT, Value, Make<CGovernmentTrigger>},
    {KEYWORD_HAS_BUILDING, Value, Make<CHasBuildingTrigger>},
    {KEYWORD_HAS_COUNTRY_FLAG, Value, Make<CHasCountryFlagTrigger>},
    {KEYWORD_HAS_COUNTRY_MODIFIER, Value, Make<CHasCountryModifierTrigger>},
    {KEYWORD_HAS_LEADER, Value, Make<CHasLeaderTrigger>},
    {KEYWORD_HAS_PROVINCE_FLAG, Value, Make<CHasProvinceFlagTrigger>},
    {KEYWORD_HAS_PROVINCE_MODIFIER, Value, Make<CHasProvinceModifierTrigger>},
    {KEYWORD_HAS_RULER, Value, Make<CHasRulerTrigger>},
    {KEYWORD_IDEA, Value, Make<CIdeaTrigger>},
    {KEYWORD_IS_PAPAL_CONTROLLER, Value, Make<CIsPapalControllerTrigger>},
    {KEYWORD_IS_RELIGION_ENABLED, Value, Make<CReligionEnabledTrigger>},
    {KEYWORD_NUM_OF_RELIGION, Block, Make<CNumOfReligionTrigger>},
    {KEYWORD_PRIMARY_CULTURE, Value, Make<CIsPrimaryCultureTrigger>},
    {KEYWORD_RELIGION, Value, Make<CReligionTrigger>},
    {KEYWORD_RELIGION_GROUP, Value, Make<CReligionGroupTrigger>},
    {KEYWORD_TECHNOLOGY_GROUP, Value, Make<CTechnologyGroupTrigger>},
    {KEYWORD_TRADE_GOODS, Value, Make<CTradeGoodsTrigger>},
    {KEYWORD_UNIT_HAS_LEADER, Value, Make<CUnitHasLeaderTrigger>},
    {KEYWORD_UNIT_IN_BATTLE, Value, Make<CUnitInBattleTrigger>},
    {KEYWORD_UNIT_IN_SIEGE, Value, Make<CUnitInSiegeTrigger>},
    // Country-relation triggers (countryrelationtrigger.h).
    {KEYWORD_ALLIANCE_WITH, Value, Make<CAllianceWithTrigger>},
    {KEYWORD_CASUS_BELLI, Value, Make<CCasusBelliTrigger>},
    {KEYWORD_CONTROLLED_BY, Value, Make<CControlledByTrigger>},
    {KEYWORD_EXISTS, Value, Make<CExistsTrigger>},
    {KEYWORD_IS_POSSIBLE_VASSAL, Value, Make<CIsPossibleVassalTrigger>},
    {KEYWORD_JUNIOR_UNION_WITH, Value, Make<CJuniorUnionWithTrigger>},
    {KEYWORD_KNOWS_COUNTRY, Value, Make<CKnowsCountryTrigger>},
    {KEYWORD_MARRIAGE_WITH, Value, Make<CMarriageWithTrigger>},
    {KEYWORD_NEIGHBOUR, Value, Make<CNeighbourTrigger>},
    {KEYWORD_OWNED_BY, Value, Make<COwnedByTrigger>},
    {KEYWORD_RELATION, Block, Make<CRelationTrigger>},
    {KEYWORD_SENIOR_UNION_WITH, Value, Make<CSeniorUnionWithTrigger>},
    {KEYWORD_TAG, Value, Make<CTagTrigger>},
    {KEYWORD_TRADE_AGREEMENT_WITH, Value, Make<CTradeAgreementWithTrigger>},
    {KEYWORD_TRADE_EMBARGO_BY, Value, Make<CTradeEmbargoByTrigger>},
    {KEYWORD_TRUCE_WITH, Value, Make<CTruceWithTrigger>},
    {KEYWORD_VASSAL_OF, Value, Make<CVassalOfTrigger>},
    {KEYWORD_WAR_WITH, Value, Make<CWarWithTrigger>},
    // Yes/no triggers (yesnotrigger.h).
    {KEYWORD_AI, Value, Make<CIsAiTrigger>},
    {KEYWORD_AT_WAR_WITH_RELIGIOUS_ENEMY, Value, Make<CAtWarWithReligiousEnemyTrigger>},
    {KEYWORD_CAN_CREATE_VASSALS, Value, Make<CCanCreateVassalsTrigger>},
    {KEYWORD_COT, Value, Make<CHasCotTrigger>},
    {KEYWORD_DEFENDER_OF_FAITH, Value, Make<CDefenderOfFaithTrigger>},
    {KEYWORD_ELECTOR, Value, Make<CElectorTrigger>},
    {KEYWORD_HAS_ADVISOR, Value, Make<CHasAdvisorTrigger>},
    {KEYWORD_HAS_BORDER_WITH_RELIGIOUS_ENEMY, Value, Make<CHasBorderWithReligiousEnemyTrigger>},
    {KEYWORD_HAS_EMPTY_ADJACENT_PROVINCE, Value, Make<CHasEmptyAdjacentProvinceTrigger>},
    {KEYWORD_HAS_SIEGE, Value, Make<CHasSiegeTrigger>},
    {KEYWORD_HRE, Value, Make<CHRETrigger>},
    {KEYWORD_IS_BANKRUPT, Value, Make<CBankruptTrigger>},
    {KEYWORD_IS_COLONY, Value, Make<CIsColonyTrigger>},
    {KEYWORD_IS_EMPEROR, Value, Make<CEmperorTrigger>},
    {KEYWORD_IS_MONARCH_LEADER, Value, Make<CIsMonarchLeaderTrigger>},
    {KEYWORD_IS_REVOLUTION_TARGET, Value, Make<CRevolutionTargetTrigger>},
    {KEYWORD_LUCK, Value, Make<CLuckTrigger>},
    {KEYWORD_PORT, Value, Make<CPortTrigger>},
    {KEYWORD_REGENCY, Value, Make<CRegencyTrigger>},
    {KEYWORD_REVOLUTION_TARGET_EXISTS, Value, Make<CRevolutionTargetExistsTrigger>},
    {KEYWORD_WAR, Value, Make<CAtWarTrigger>},
    {KEYWORD_WARTAX, Value, Make<CWartaxesTrigger>},
    // Value triggers (valuetrigger.h).
    {KEYWORD_ARMY_SIZE_PERCENTAGE, Value, Make<CArmySizePercentageTrigger>},
    {KEYWORD_ARMY_TRADITION, Value, Make<CArmyTraditionTrigger>},
    {KEYWORD_ARTILLERY_FRACTION, Value, Make<CNumOfArtilleryFractionTrigger>},
    {KEYWORD_BADBOY, Value, Make<CBadboyTrigger>},
    {KEYWORD_BIG_SHIP_FRACTION, Value, Make<CNumOfBigshipsFractionTrigger>},
    {KEYWORD_BLOCKADE, Value, Make<CBlockadeTrigger>},
    {KEYWORD_CAVALRY_FRACTION, Value, Make<CNumOfCavalryFractionTrigger>},
    {KEYWORD_GALLEY_FRACTION, Value, Make<CNumOfGalleysFractionTrigger>},
    {KEYWORD_GOLD_INCOME_PERCENTAGE, Value, Make<CGoldIncomePercentageTrigger>},
    {KEYWORD_INFANTRY_FRACTION, Value, Make<CNumOfInfantyFractionTrigger>},
    {KEYWORD_INFLATION, Value, Make<CInflationTrigger>},
    {KEYWORD_LAND_MAINTENANCE, Value, Make<CLandMaintenanceTrigger>},
    {KEYWORD_LIGHT_SHIP_FRACTION, Value, Make<CNumOfLightshipsFractionTrigger>},
    {KEYWORD_MANPOWER, Value, Make<CManpowerTrigger>},
    {KEYWORD_MANPOWER_PERCENTAGE, Value, Make<CManpowerPercentTrigger>},
    {KEYWORD_MAX_MANPOWER, Value, Make<CMaxManpowerTrigger>},
    {KEYWORD_MAX_MANPOWER_GREATER_THAN, Value, Make<CMaxManpowerGreaterThanTrigger>},
    {KEYWORD_MONTHLY_INCOME, Value, Make<CMonthlyIncomeTrigger>},
    {KEYWORD_NAVAL_MAINTENANCE, Value, Make<CNavalMaintenanceTrigger>},
    {KEYWORD_NAVY_SIZE_PERCENTAGE, Value, Make<CNavySizePercentageTrigger>},
    {KEYWORD_NAVY_TRADITION, Value, Make<CNavyTraditionTrigger>},
    {KEYWORD_OVERSEAS_PROVINCES_PERCENTAGE, Value, Make<COverseasProvincesPercentageTrigger>},
    {KEYWORD_PRESTIGE, Value, Make<CPrestigeTrigger>},
    {KEYWORD_PRODUCTION_EFFICIENCY, Value, Make<CProductionEfficiencyTrigger>},
    {KEYWORD_REVOLT_PERCENTAGE, Value, Make<CNumOfRevoltsFractionTrigger>},
    {KEYWORD_STABILITY, Value, Make<CStabilityTrigger>},
    {KEYWORD_TRADE_EFFICIENCY, Value, Make<CTradeEfficiencyTrigger>},
    {KEYWORD_TRADE_INCOME_PERCENTAGE, Value, Make<CTradeIncomePercentageTrigger>},
    {KEYWORD_TRANSPORT_FRACTION, Value, Make<CNumOfTransportsFractionTrigger>},
    {KEYWORD_TREASURY, Value, Make<CTreasuryTrigger>},
    {KEYWORD_WAR_EXHAUSTION, Value, Make<CWarexhaustionTrigger>},
    // Integer triggers on country counts (inttrigger.h).
    {KEYWORD_ADM, Value, Make<CADMTrigger>},
    {KEYWORD_COLONISTS, Value, Make<CColonistsTrigger>},
    {KEYWORD_CONTROLS, Value, Make<CControlsTrigger>},
    {KEYWORD_DIP, Value, Make<CDIPTrigger>},
    {KEYWORD_DIPLOMATS, Value, Make<CDiplomatsTrigger>},
    {KEYWORD_FREE_IDEAS, Value, Make<CFreeIdeasTrigger>},
    {KEYWORD_HAS_DISCOVERED, Value, Make<CHasDiscoveredTrigger>},
    {KEYWORD_MERCHANTS, Value, Make<CMerchantsTrigger>},
    {KEYWORD_MIL, Value, Make<CMILTrigger>},
    {KEYWORD_MISSIONARIES, Value, Make<CMissionariesTrigger>},
    {KEYWORD_NUM_OF_ALLIES, Value, Make<CNumOfAlliesTrigger>},
    {KEYWORD_NUM_OF_CITIES, Value, Make<CNumOfCitiesTrigger>},
    {KEYWORD_NUM_OF_COTS, Value, Make<COwnedCotTrigger>},
    {KEYWORD_NUM_OF_ELECTORS, Value, Make<CNumOfElectorsTrigger>},
    {KEYWORD_NUM_OF_MONOPOLYS, Value, Make<CMonopolyTrigger>},
    {KEYWORD_NUM_OF_PORTS, Value, Make<CNumOfPortsTrigger>},
    {KEYWORD_NUM_OF_REVOLTS, Value, Make<CNumOfRevoltsTrigger>},
    {KEYWORD_NUM_OF_ROYAL_MARRIAGES, Value, Make<CNumOfRoyalMarriagesTrigger>},
    {KEYWORD_NUM_OF_TRADE_AGREEMENTS, Value, Make<CNumOfTradeAgreementsTrigger>},
    {KEYWORD_NUM_OF_TRADE_EMBARGOS, Value, Make<CNumOfTradeRefusalsTrigger>},
    {KEYWORD_NUM_OF_UNIONS, Value, Make<CNumOfUnionsTrigger>},
    {KEYWORD_NUM_OF_VASSALS, Value, Make<CNumOfVassalsTrigger>},
    {KEYWORD_NUMBER_OF_COLONIES, Value, Make<CNumberOfColoniesTrigger>},
    {KEYWORD_NUMBER_OF_LOANS, Value, Make<CNumberOfLoansTrigger>},
    {KEYWORD_OWNS, Value, Make<COwnsTrigger>},
    {KEYWORD_PLACED_MERCHANTS, Value, Make<CPlacedMerchantsTrigger>},
    {KEYWORD_SPIES, Value, Make<CSpiesTrigger>},
    {KEYWORD_TOTAL_IDEAS, Value, Make<CTotalIdeasTrigger>},
    {KEYWORD_TOTAL_MERCHANTS, Value, Make<CTotalMerchantsTrigger>},
    // Integer triggers on dates, provinces, forces and definitions (provinceinttrigger.h).
    {KEYWORD_ADMIRAL, Value, Make<CNumOfAdmiralsTrigger>},
    {KEYWORD_ARTILLERY, Value, Make<CNumOfArtilleryTrigger>},
    {KEYWORD_BIG_SHIP, Value, Make<CNumOfBigshipsTrigger>},
    {KEYWORD_CAVALRY, Value, Make<CNumOfCavalryTrigger>},
    {KEYWORD_CITYSIZE, Value, Make<CCitySizeTrigger>},
    {KEYWORD_CONQUISTADOR, Value, Make<CNumOfConquistadorsTrigger>},
    {KEYWORD_EXPLORER, Value, Make<CNumOfExplorersTrigger>},
    {KEYWORD_GALLEY, Value, Make<CNumOfGalleysTrigger>},
    {KEYWORD_GALLEYS_IN_PROVINCE, Value, Make<CGalleysInProvinceTrigger>},
    {KEYWORD_GENERAL, Value, Make<CNumOfGeneralsTrigger>},
    {KEYWORD_INFANTRY, Value, Make<CNumOfInfantyTrigger>},
    {KEYWORD_INFANTRY_IN_PROVINCE, Value, Make<CInfantryInProvinceTrigger>},
    {KEYWORD_IS_CORE, Value, Make<CIsCoreTrigger>},
    {KEYWORD_LIGHT_SHIP, Value, Make<CNumOfLightshipsTrigger>},
    {KEYWORD_MONTH, Value, Make<CMonthTrigger>},
    {KEYWORD_NATIVE_FEROCITY, Value, Make<CNativeFerocityTrigger>},
    {KEYWORD_NATIVE_HOSTILENESS, Value, Make<CNativeHostilenessTrigger>},
    {KEYWORD_NATIVE_SIZE, Value, Make<CNativeSizeTrigger>},
    {KEYWORD_PROVINCE_ID, Value, Make<CProvinceIdTrigger>},
    {KEYWORD_PURE_REVOLT_RISK, Value, Make<CPureRevoltRiskTrigger>},
    {KEYWORD_REVOLT_RISK, Value, Make<CRevoltRiskTrigger>},
    {KEYWORD_TRANSPORT, Value, Make<CNumOfTransportsTrigger>},
    {KEYWORD_UNITS_IN_PROVINCE, Value, Make<CUnitsInProvinceTrigger>},
    {KEYWORD_YEAR, Value, Make<CYearTrigger>},
};

// The chain of counted definitions, in its order: each step makes the node for a name of its
// database, or none.
// The node of class T for a definition that the database found, or none.
template <class T, class Definition>
std::unique_ptr<CTrigger> MakeFor(const Definition* definition) {
    // A null definition becomes an empty pointer, which TriggerFactory takes as a sign to try the
    // next step. A found one goes to T's constructor, so the node has its definition before its
    // value is read.
    return definition ? std::make_unique<T>(*definition) : nullptr;
}

// The steps from here on share one form: look the name up in a single database and let MakeFor
// turn the answer into a node or nothing. A miss is no error at this point, since the name may
// belong to a later step or be a scope.
std::unique_ptr<CTrigger> PolicyCount(const std::string& name) {
    return MakeFor<CPoliciesTrigger>(CPolicyDatabase::GetInstance().FindPolicy(name));
}
std::unique_ptr<CTrigger> TechnologyCount(const std::string& name) {
    return MakeFor<CTechnologyTrigger>(CTechnologyDatabase::GetInstance().FindTable(name));
}
std::unique_ptr<CTrigger> BuildingCount(const std::string& name) {
    return MakeFor<CBuildingCountTrigger>(CBuildingDatabase::GetInstance().FindBuilding(name));
}
std::unique_ptr<CTrigger> TradeGoodsCount(const std::string& name) {
    return MakeFor<CTradeGoodsCountTrigger>(CTradeGoodsDatabase::GetInstance().FindTradeGoods(name));
}
// A religion's name as a key leads to a tolerance test. The keyword "religion" itself does not get
// this far, because it has a row in the table, which is searched first.
std::unique_ptr<CTrigger> ReligionTolerance(const std::string& name) {
    return MakeFor<CToleranceTrigger>(CReligionDatabase::GetInstance().FindReligion(name));
}
std::unique_ptr<CTrigger> AdvisorSkill(const std::string& name) {
    return MakeFor<CAdvisorSkillTrigger>(CAdvisorTypeDatabase::GetInstance().FindAdvisorType(name));
}

// The order decides when a name is in more than one database, as the first step that returns a
// node wins. A name that is both a building and a trade good makes a CBuildingCountTrigger,
// because BuildingCount stands before TradeGoodsCount. Reordering the steps would change the
// meaning of such keys.
std::unique_ptr<CTrigger> (*const DefinitionChain[])(const std::string&) = {
    PolicyCount, TechnologyCount, BuildingCount, TradeGoodsCount, ReligionTolerance, AdvisorSkill};

// Whether the key names a scope: a scope word, a number or a tag, tried on a new scope.
bool IsScope(const CToken& key) {
    // Derive can draw from the generator of the scope it is given, so the trial runs on a
    // throwaway scope and leaves no trace in a live one.
    CEventScope fresh;
    // Asks whether the key was understood, not whether it led anywhere. IsValid, which Evaluate
    // tests, would not do here: "ally" has no country to start from in a new scope, and yet it is
    // a proper scope key.
    return !SScopeChange(key).Derive(fresh).IsUnrecognised();
}

// A node given something it cannot read: recorded as malformed, the value passed over whole.
void PassOver(CReader& reader) {
    reader.ReportMalformed();
    // Neither caller reads the value after this, so it has to be passed over here before the
    // reader can go on to the next key.
    reader.SkipValue();
}

// When TakeLeafValue returns null it has already reported and skipped the value, so nothing is
// left to do. SetValue is not called then, and the node stays in the tree in the state its
// constructor gave it.
void ReadValue(CTrigger& node, CReader& reader) {
    if (const CToken* value = TakeLeafValue(reader)) node.SetValue(*value);
}

// Reading is recursive: the keys of the block go to the node's HandleToken, which for an ordinary
// node calls TriggerFactory and arrives here again one level deeper. The limits are therefore
// tested before each descent, and the node must already be attached, as AddChild is what sets the
// two counts.
void ReadBlock(CTrigger& node, CReader& reader) {
    // The root has depth 0, so a block directly in it has 1; a block at depth 64 is still read and
    // one at 65 is passed over. Likewise a third neighbour block nested in two others has count 3
    // and is read, and a fourth is not. A block that is passed over remains in the tree as a node
    // without children.
    if (node.GetDepth() > CTrigger::MaxDepth || node.GetNeighbourDepth() > CTrigger::MaxNeighbourDepth)
        PassOver(reader);
    else
        reader.ReadBlock(node);
}

}  // namespace

// Tries the key in three stages: the keyword table, the definitions by name, and the scopes. The
// first stage that accepts it adds one child to the parent and has the value read; later stages
// are not asked. Every path also deals with the value, even that of an unknown key, so that
// reading can continue with the next key.
void TriggerFactory(CTrigger& parent, CReader& reader, int32_t kind) {
    const auto* row = std::find_if(std::begin(TriggerKeywords), std::end(TriggerKeywords),
                                   [kind](const STriggerKeyword& keyword) { return keyword.keyword == kind; });
    if (row != std::end(TriggerKeywords)) {
        // The child is attached before its value is read, because blocks nested in it take their
        // counts from it. The parent owns it from here on, which is why a plain reference is
        // enough.
        CTrigger& node = parent.AddChild(row->make(),
                                         row->reads == NeighbourBlock);
        // Block and NeighbourBlock are read alike; their difference has already had its effect in
        // AddChild.
        if (row->reads == Value) ReadValue(node, reader);
        else ReadBlock(node, reader);
        return;
    }
    // From here on the kind is of no more use: definitions are looked up by the key's text.
    const std::string text = reader.GetKey().GetText();
    for (auto step : DefinitionChain) {
        if (auto node = step(text)) {
            ReadValue(parent.AddChild(std::move(node)), reader);
            return;
        }
    }
    // Scopes come last, so a definition spelled like a tag or a scope word takes the key first.
    if (IsScope(reader.GetKey())) {
        // The node is built from the key before ReadBlock starts, since reading the block moves
        // the reader on to the keys inside. A scope block counts toward the depth limit but not
        // the neighbour limit, as the second argument of AddChild stays false.
        ReadBlock(parent.AddChild(std::make_unique<CContextTrigger>(reader.GetKey())), reader);
        return;
    }
    // No child is added, so the parent is judged as if the key were not there: an "and" holding
    // nothing but this key is empty and holds.
    LOG(LOG_ERROR) << "Unknown trigger-type " << text << " in " << reader.GetFileName() << std::endl;
    reader.SkipValue();
}

// Returns the value token, or null after reporting and skipping a block or a missing value. A
// caller that gets null must not skip again, as the value is already behind the reader.
const CToken* TakeLeafValue(CReader& reader) {
    const CToken& value = reader.GetValue();
    if (!value.IsKind(TOKEN_OPEN_BRACE) && !value.IsKind(TOKEN_NONE)) return &value;
    PassOver(reader);
    return nullptr;
}
