// The effect factory: the keyword table, the policy and technology fall-backs, the context effect and
// the reading of a new child's value.
#include "event/effectfactory.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "definitions/policy.h"
#include "definitions/technology.h"
#include "event/contexteffect.h"
#include "event/diplomaticeffect.h"
#include "event/merchanteffect.h"
#include "event/provinceeffect.h"
#include "event/uniteffect.h"
#include "event/countryvalueeffect.h"
#include "event/modifiereffect.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {

// The maker of a keyword's class.
template <class TEffect>
std::unique_ptr<CEffect> Make() {
    // Needs a default constructor, which is why the policy and technology effects, built from a
    // definition or a table, are made in EffectFactory instead of having rows. The result converts
    // to the base pointer, so every instantiation has the same signature and fits the one pointer
    // type in the table; the virtual destructor of CEffect makes deletion through that pointer
    // correct.
    return std::make_unique<TEffect>();
}

// How a new child takes its value: the value token, or a block of its own.
enum EEffectReads { Value, Block };

// One row ties a keyword to the way its value is read and to the function that makes its node.
// EffectFactory finds the row by keyword, calls make, then follows reads. A keyword left out of
// the table is not rejected at once: it falls through to the policy, technology and context cases,
// which go by the key's text or by the shape of its value.
struct SEffectKeyword {
    // Should occur in one row only, since the search stops at the first match and a second row
    // with the same keyword would never be reached.
    int32_t keyword;
    // Has to agree with what the class overrides: CWarEffect takes its country in SetValue and so
    // is a Value row, while CRelationEffect takes "who" and "value" in HandleToken and so is a
    // Block row. Were the relation row marked Value, its braces would be passed over as malformed
    // and neither key would be read.
    EEffectReads reads;
    // The class the keyword makes.
    const char* className;
    // A function and not a ready object, because each occurrence of a key needs a node of its own
    // and CEffect cannot be copied. It is called without a null check, so every row has to supply
    // one.
    std::unique_ptr<CEffect> (*make)();
};

// The effect keywords, by the family of their class, each with the maker of its class.
const SEffectKeyword EffectKeywords[] = {
    // Whole numbers (CIntEffect).
    {KEYWORD_BASE_TAX, Value, "CBaseTaxEffect", Make<CBaseTaxEffect>},
    {KEYWORD_CAPITAL, Value, "CCapitalEffect", Make<CCapitalEffect>},
    {KEYWORD_CHANGE_SIEGE, Value, "CChangeSiegeEffect", Make<CChangeSiegeEffect>},
    {KEYWORD_CITYSIZE, Value, "CCitySizeEffect", Make<CCitySizeEffect>},
    {KEYWORD_COLONISTS, Value, "CColonistsEffect", Make<CColonistsEffect>},
    {KEYWORD_COUNTRY_EVENT, Value, "CCountryEventEffect", Make<CCountryEventEffect>},
    {KEYWORD_CREATE_ADMIRAL, Value, "CCreateAdmiralEffect", Make<CCreateAdmiralEffect>},
    {KEYWORD_CREATE_COLONY, Value, "CCreateColonyEffect", Make<CCreateColonyEffect>},
    {KEYWORD_CREATE_CONQUISTADOR, Value, "CCreateConquistadorEffect", Make<CCreateConquistadorEffect>},
    {KEYWORD_CREATE_EXPLORER, Value, "CCreateExplorerEffect", Make<CCreateExplorerEffect>},
    {KEYWORD_CREATE_GENERAL, Value, "CCreateGeneralEffect", Make<CCreateGeneralEffect>},
    {KEYWORD_CREATE_NATIVE, Value, "CCreateNativeEffect", Make<CCreateNativeEffect>},
    {KEYWORD_CREATE_PIRATE, Value, "CCreatePirateEffect", Make<CCreatePirateEffect>},
    {KEYWORD_CREATE_REVOLT, Value, "CCreateRevoltEffect", Make<CCreateRevoltEffect>},
    {KEYWORD_DIPLOMATS, Value, "CDiplomatsEffect", Make<CDiplomatsEffect>},
    {KEYWORD_LOAN_SIZE, Value, "CLoanSizeEffect", Make<CLoanSizeEffect>},
    {KEYWORD_MERCHANTS, Value, "CMerchantsEffect", Make<CMerchantsEffect>},
    {KEYWORD_MISSIONARIES, Value, "CMissionariesEffect", Make<CMissionariesEffect>},
    {KEYWORD_NATIVE_FEROCITY, Value, "CNativeFerocityEffect", Make<CNativeFerocityEffect>},
    {KEYWORD_NATIVE_HOSTILENESS, Value, "CNativeHostilenessEffect", Make<CNativeHostilenessEffect>},
    {KEYWORD_NATIVE_SIZE, Value, "CNativeSizeEffect", Make<CNativeSizeEffect>},
    {KEYWORD_PROVINCE_EVENT, Value, "CProvinceEventEffect", Make<CProvinceEventEffect>},
    {KEYWORD_REMOVE_CORE, Value, "CRemCoreEffect", Make<CRemCoreEffect>},
    {KEYWORD_SPIES, Value, "CSpiesEffect", Make<CSpiesEffect>},
    {KEYWORD_STABILITY, Value, "CStabilityEffect", Make<CStabilityEffect>},
    // Units raised in a province (CAddSubUnitEffect).
    {KEYWORD_INFANTRY, Value, "CInfantryEffect", Make<CInfantryEffect>},
    {KEYWORD_CAVALRY, Value, "CCavalryEffect", Make<CCavalryEffect>},
    {KEYWORD_ARTILLERY, Value, "CArtilleryEffect", Make<CArtilleryEffect>},
    {KEYWORD_BIG_SHIP, Value, "CBigShipEffect", Make<CBigShipEffect>},
    {KEYWORD_LIGHT_SHIP, Value, "CLightShipEffect", Make<CLightShipEffect>},
    {KEYWORD_GALLEY, Value, "CGalleyEffect", Make<CGalleyEffect>},
    {KEYWORD_TRANSPORT, Value, "CTransportEffect", Make<CTransportEffect>},
    // Fixed-point numbers (CValueEffect).
    {KEYWORD_ARMY_TRADITION, Value, "CArmyTraditionEffect", Make<CArmyTraditionEffect>},
    {KEYWORD_BADBOY, Value, "CBadboyEffect", Make<CBadboyEffect>},
    {KEYWORD_CHANGE_MANPOWER, Value, "CChangeManpowerEffect", Make<CChangeManpowerEffect>},
    {KEYWORD_INFLATION, Value, "CInflationEffect", Make<CInflationEffect>},
    {KEYWORD_MANPOWER, Value, "CManpowerEffect", Make<CManpowerEffect>},
    {KEYWORD_NAVY_TRADITION, Value, "CNavyTraditionEffect", Make<CNavyTraditionEffect>},
    {KEYWORD_PRESTIGE, Value, "CPrestigeEffect", Make<CPrestigeEffect>},
    {KEYWORD_REVOLT_RISK, Value, "CRevoltRiskEffect", Make<CRevoltRiskEffect>},
    {KEYWORD_TREASURY, Value, "CTreasuryEffect", Make<CTreasuryEffect>},
    {KEYWORD_WAR_EXHAUSTION, Value, "CWarexhaustionEffect", Make<CWarexhaustionEffect>},
    // Yes or no (CBoolEffect).
    {KEYWORD_COT, Value, "CCoTEffect", Make<CCoTEffect>},
    {KEYWORD_DISCOVER, Value, "CDiscoverEffect", Make<CDiscoverEffect>},
    {KEYWORD_ELECTOR, Value, "CElectorEffect", Make<CElectorEffect>},
    {KEYWORD_HRE, Value, "CHREEffect", Make<CHREEffect>},
    // Texts (CStringEffect).
    {KEYWORD_KILL_LEADER, Value, "CKillLeaderEffect", Make<CKillLeaderEffect>},
    {KEYWORD_KILL_RULER, Value, "CKillRulerEffect", Make<CKillRulerEffect>},
    // Flags (CFlagEffect).
    {KEYWORD_SET_COUNTRY_FLAG, Value, "CSetCountryFlagEffect", Make<CSetCountryFlagEffect>},
    {KEYWORD_CLR_COUNTRY_FLAG, Value, "CClrCountryFlagEffect", Make<CClrCountryFlagEffect>},
    {KEYWORD_SET_PROVINCE_FLAG, Value, "CSetProvinceFlagEffect", Make<CSetProvinceFlagEffect>},
    {KEYWORD_CLR_PROVINCE_FLAG, Value, "CClrProvinceFlagEffect", Make<CClrProvinceFlagEffect>},
    // Countries (CDiplomaticEffect).
    {KEYWORD_CASUS_BELLI, Value, "CCasusBelliEffect", Make<CCasusBelliEffect>},
    {KEYWORD_ADD_CASUS_BELLI, Value, "CReversedCasusBelliEffect", Make<CReversedCasusBelliEffect>},
    {KEYWORD_INHERIT, Value, "CInheritEffect", Make<CInheritEffect>},
    {KEYWORD_RELEASE, Value, "CReleaseEffect", Make<CReleaseEffect>},
    {KEYWORD_SECEDE_PROVINCE, Value, "CSecedeProvinceEffect", Make<CSecedeProvinceEffect>},
    // Cultures (CCultureEffect).
    {KEYWORD_CULTURE, Value, "CProvinceCultureEffect", Make<CProvinceCultureEffect>},
    {KEYWORD_PRIMARY_CULTURE, Value, "CPrimaryCultureEffect", Make<CPrimaryCultureEffect>},
    {KEYWORD_ADD_ACCEPTED_CULTURE, Value, "CAddAcceptedCultureEffect", Make<CAddAcceptedCultureEffect>},
    {KEYWORD_REMOVE_ACCEPTED_CULTURE, Value, "CRemAcceptedCultureEffect", Make<CRemAcceptedCultureEffect>},
    // Buildings (CBuildingEffect).
    {KEYWORD_ADD_BUILDING, Value, "CAddBuildingEffect", Make<CAddBuildingEffect>},
    {KEYWORD_REMOVE_BUILDING, Value, "CRemoveBuildingEffect", Make<CRemoveBuildingEffect>},
    // Merchants (CMerchantEffect).
    {KEYWORD_SEND_MERCHANT, Value, "CSendMerchantEffect", Make<CSendMerchantEffect>},
    {KEYWORD_REMOVE_MERCHANT, Value, "CRemoveMerchantEffect", Make<CRemoveMerchantEffect>},
    // Leaders (CLeaderEffect, a block).
    {KEYWORD_DEFINE_ADMIRAL, Block, "CDefineAdmiralEffect", Make<CDefineAdmiralEffect>},
    {KEYWORD_DEFINE_CONQUISTADOR, Block, "CDefineConquistadorEffect", Make<CDefineConquistadorEffect>},
    {KEYWORD_DEFINE_EXPLORER, Block, "CDefineExplorerEffect", Make<CDefineExplorerEffect>},
    {KEYWORD_DEFINE_GENERAL, Block, "CDefineGeneralEffect", Make<CDefineGeneralEffect>},
    // Timed modifiers (CAddModifierEffect, a block).
    {KEYWORD_ADD_COUNTRY_MODIFIER, Block, "CAddCountryModifierEffect", Make<CAddCountryModifierEffect>},
    {KEYWORD_ADD_PROVINCE_MODIFIER, Block, "CAddProvinceModifierEffect", Make<CAddProvinceModifierEffect>},
    // Modifiers removed (CRemoveModifierEffect).
    {KEYWORD_REMOVE_COUNTRY_MODIFIER, Value, "CRemoveCountryModifierEffect", Make<CRemoveCountryModifierEffect>},
    {KEYWORD_REMOVE_PROVINCE_MODIFIER, Value, "CRemoveProvinceModifierEffect", Make<CRemoveProvinceModifierEffect>},
    // Several targets (CMultipleTargetEffect, a block).
    {KEYWORD_ANY_COUNTRY, Block, "CAnyCountryEffect", Make<CAnyCountryEffect>},
    {KEYWORD_ANY_OWNED, Block, "CAnyOwnedEffect", Make<CAnyOwnedEffect>},
    {KEYWORD_ANY_NEIGHBOR_PROVINCE, Block, "CAnyNeighborProvinceEffect", Make<CAnyNeighborProvinceEffect>},
    {KEYWORD_ANY_NEIGHBOR_COUNTRY, Block, "CAnyNeighborCountryEffect", Make<CAnyNeighborCountryEffect>},
    {KEYWORD_RANDOM_COUNTRY, Block, "CRandomCountryEffect", Make<CRandomCountryEffect>},
    {KEYWORD_RANDOM_OWNED, Block, "CRandomOwnedEffect", Make<CRandomOwnedEffect>},
    {KEYWORD_RANDOM_NEIGHBOR_PROVINCE, Block, "CRandomNeighborProvinceEffect", Make<CRandomNeighborProvinceEffect>},
    {KEYWORD_RANDOM_CENTER_OF_TRADE, Block, "CRandomCenterOfTradeEffect", Make<CRandomCenterOfTradeEffect>},
    {KEYWORD_RANDOM_EMPTY_NEIGHBOR_PROVINCE, Block, "CRandomEmptyNeighborProvinceEffect", Make<CRandomEmptyNeighborProvinceEffect>},
    // Directly on CEffect.
    {KEYWORD_ADD_CORE, Value, "CAddCoreEffect", Make<CAddCoreEffect>},
    {KEYWORD_ADD_IDEA, Value, "CAddIdeaEffect", Make<CAddIdeaEffect>},
    {KEYWORD_CHANGE_CONTROLLER, Value, "CChangeControllerEffect", Make<CChangeControllerEffect>},
    {KEYWORD_CHANGE_TAG, Value, "CChangeTagEffect", Make<CChangeTagEffect>},
    {KEYWORD_CREATE_ALLIANCE, Value, "CCreateAllianceEffect", Make<CCreateAllianceEffect>},
    {KEYWORD_CREATE_MARRIAGE, Value, "CCreateMarriageEffect", Make<CCreateMarriageEffect>},
    {KEYWORD_DEFINE_RULER, Block, "CDefineRulerEffect", Make<CDefineRulerEffect>},
    {KEYWORD_ENABLE_RELIGION, Value, "CEnableReligionEffect", Make<CEnableReligionEffect>},
    {KEYWORD_GOVERNMENT, Value, "CGovernmentEffect", Make<CGovernmentEffect>},
    {KEYWORD_RELATION, Block, "CRelationEffect", Make<CRelationEffect>},
    {KEYWORD_RELEASE_VASSAL, Value, "CReleaseVassalEffect", Make<CReleaseVassalEffect>},
    {KEYWORD_RELIGION, Value, "CReligionEffect", Make<CReligionEffect>},
    {KEYWORD_REMOVE_ADVISOR, Value, "CRemoveAdvisorEffect", Make<CRemoveAdvisorEffect>},
    {KEYWORD_REMOVE_IDEA, Value, "CRemIdeaEffect", Make<CRemIdeaEffect>},
    {KEYWORD_SET_REVOLUTION_TARGET, Value, "CSetRevolutionTargetEffect", Make<CSetRevolutionTargetEffect>},
    {KEYWORD_TECHNOLOGY_GROUP, Value, "CTechnologyGroupEffect", Make<CTechnologyGroupEffect>},
    {KEYWORD_TRADE_GOODS, Value, "CTradeGoodsEffect", Make<CTradeGoodsEffect>},
    {KEYWORD_WAR, Value, "CWarEffect", Make<CWarEffect>},
};

// A child given something it cannot read: recorded as malformed, the value passed over whole.
void PassOver(CReader& reader) {
    reader.ReportMalformed();
    // Moves past the whole value, nested braces included, so that reading resumes at the next key
    // of the enclosing block and not at a key inside the rejected value.
    reader.SkipValue();
}

// Hands one token to the virtual SetValue. A class that doesn't override it drops the value
// without a word, since the base version does nothing.
void ReadValue(CEffect& child, CReader& reader) {
    const CToken& value = reader.GetValue();
    // SetValue is never called from here with an opening brace or an empty token, so overrides
    // needn't handle either. The child is already in the tree by now and stays there with its
    // initial state.
    if (value.IsKind(TOKEN_OPEN_BRACE) || value.IsKind(TOKEN_NONE)) PassOver(reader);
    else child.SetValue(value);
}

// Recursion happens here: the child's HandleToken receives the keys of the block, and unless it is
// overridden it calls EffectFactory again, so each nested block costs another round of stack
// frames.
void ReadBlock(CEffect& child, CReader& reader) {
    // The root has depth 0, so a child at depth 64 still reads its block, and the children made
    // from it have depth 65. Those can take plain values, but a block given to one of them is
    // passed over and it stays without children.
    if (child.GetDepth() > CEffect::MaxDepth) PassOver(reader);
    else reader.ReadBlock(child);
}

// A fall-back effect (a slider or table name) takes a single value; a block there is passed over with
// a log line, and the effect keeps the value 0.
void ReadFallBackValue(CEffect& child, CReader& reader) {
    // Braces are caught before ReadValue sees them, so the log can name the key and the file in
    // place of the general malformed record. An empty token still goes through ReadValue and is
    // recorded there.
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        ReadValue(child, reader);
        return;
    }
    LOG(LOG_ERROR) << "Effect '" << reader.GetKey().GetText() << "' takes a value, not a block, in "
                   << reader.GetFileName() << ": the block is passed over" << std::endl;
    reader.SkipValue();
}

}  // namespace

// Adds at most one child per call, and the first case that matches ends the search. Every path
// either reads the value or skips it, which leaves the reader ready for the next key of the
// parent's block.
void EffectFactory(CEffect& parent, CReader& reader, int32_t kind) {
    // Compares ids, not text. A key that is no effect keyword matches no row and ends at the end
    // pointer, which is the signal to try the fall-backs.
    const auto* row = std::find_if(std::begin(EffectKeywords), std::end(EffectKeywords),
                                   [kind](const SEffectKeyword& keyword) { return keyword.keyword == kind; });
    if (row != std::end(EffectKeywords)) {
        // The parent owns the node from here on. The reference stays good while the child is read,
        // even if a vector of children grows, because the nodes themselves live on the heap. For
        // "relation" this is a CRelationEffect, and its row then sends it to ReadBlock.
        CEffect& child = parent.AddChild(row->make());
        if (row->reads == Block) ReadBlock(child, reader);
        else ReadValue(child, reader);
        return;
    }
    // Sliders and tables are looked up by name in their databases, so the key's text is needed
    // from here on. Keywords were tried first, so a slider or table that shares its name with one
    // can't be reached through this function.
    const std::string text = reader.GetKey().GetText();
    // A null result only means that the key is no slider, and the search goes on. A name found in
    // both databases becomes a policy effect, because this lookup comes first.
    if (const CPolicyDefinition* policy = CPolicyDatabase::GetInstance().FindPolicy(text)) {
        ReadFallBackValue(parent.AddChild(std::make_unique<CPolicyEffect>(*policy)), reader);
        return;
    }
    if (const CTechnologyTable* table = CTechnologyDatabase::GetInstance().FindTable(text)) {
        ReadFallBackValue(parent.AddChild(std::make_unique<CTechnologyInvestmentEffect>(*table)), reader);
        return;
    }
    // Tested after both lookups, so a slider or table name with a block never becomes a context
    // effect. Any other unmatched key with braces does, a misspelt keyword among them, and nothing
    // is logged for it at this point.
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        // The key is passed to the constructor before ReadBlock starts, since the reader then
        // moves on to the keys inside the braces.
        ReadBlock(parent.AddChild(std::make_unique<CContextEffect>(reader.GetKey())), reader);
        return;
    }
    // Reached only by an unmatched key without a block. No child is added, so the entry leaves no
    // trace in the tree and the rest of the parent's block is read as usual.
    LOG(LOG_ERROR) << "Unknown effect-type '" << text << "' in " << reader.GetFileName() << std::endl;
    reader.SkipValue();
}
