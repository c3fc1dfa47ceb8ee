// Country-relation triggers: the tag's letters, the five targets, each member's test and the line.
#include "trigger/countryrelationtrigger.h"

#include <algorithm>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "text/textdatabase.h"
#include "trigger/triggerfactory.h"

namespace {

using Form = SCountryRelationForm;

// The controller of the province of the id (the map answers an id of no province with its province
// 0); the null tag without a map.
CCountryTag ControllerOf(int32_t provinceId) {
    const CMap* map = GetMap();
    const CProvince* province = map ? map->GetProvince(provinceId) : nullptr;
    return province ? province->GetController() : CCountryTag();
}

// A trigger keeps a reference to its form, not a copy, so the forms must outlive the triggers;
// constants at file level do. A form gives the way to the target, the key of the plain line, the
// key of the negated line and, for some, that the name goes first. The keys are looked up exactly
// as spelled, the digit 0 in "N0T" included.
const Form TagForm{Form::Stored, "IS", "IS_NOT"};
const Form WarWithForm{Form::Resolved, "IS_AT_WAR_WITH", "IS_AT_PEACE_WITH"};
const Form TruceWithForm{Form::Resolved, "HAS_TRUCE_WITH", "HAS_NO_TRUCE_WITH"};
const Form IsPossibleVassalForm{Form::Literal, "IS_A_POSSIBLE_VASSAL", "IS_NOT_A_POSSIBLE_VASSAL", true};
const Form VassalOfForm{Form::Resolved, "IS_VASSAL_OF", "IS_NOT_VASSAL_OF"};
const Form AllianceWithForm{Form::Resolved, "HAVE_ALLIANCE_WITH", "HAVE_N0T_ALLIANCE_WITH"};
const Form MarriageWithForm{Form::Resolved, "HAVE_ROYAL_MARRIAGE_WITH", "HAVE_N0T_ROYAL_MARRIAGE_WITH"};
const Form TradeAgreementWithForm{Form::Resolved, "HAVE_ROYAL_MARRIAGE_WITH", "HAVE_N0T_ROYAL_MARRIAGE_WITH"};
const Form TradeEmbargoByForm{Form::Resolved, "HAVE_TRADE_EMBARGO_BY", "HAVE_N0_TRADE_EMBARGO_BY"};
const Form JuniorUnionWithForm{Form::Resolved, "HAVE_JUNIOR_UNION_WITH", "HAVE_NOT_JUNIOR_UNION_WITH"};
const Form SeniorUnionWithForm{Form::Resolved, "HAVE_SENIOR_UNION_WITH", "HAVE_NOT_SENIOR_UNION_WITH"};
const Form OwnedByForm{Form::LocalFrom, "OWNS", "DO_NOT_OWN"};
const Form ControlledByForm{Form::LocalFrom, "CONTROLS", "DO_NOT_CONTROL"};
const Form CasusBelliForm{Form::Stored, "HAVE_CASUS_BELLI_AGAINST", "HAVE_NOT_CASUS_BELLI_AGAINST"};
const Form KnowsCountryForm{Form::Stored, "HAVE_KNOWLEDGE_OF", "HAVE_NOT_KNOWLEDGE_OF"};
const Form NeighbourForm{Form::Stored, "IS_NEIGHBOUR_WITH", "IS_NOT_NEIGHBOUR_WITH"};
const Form ExistsForm{Form::Literal, "EXISTS", "DOSNT_EXISTS", true};
const Form RelationForm{Form::ControllerFallBack, "HAVE_DIPLOMATIC_RELATION_WITH", "HAVE_NO_DIPLOMATIC_RELATION_WITH"};

}  // namespace

// The lookup is delayed and its result kept, hence the mutable members in a const method. Set has
// to come before the first Get that finds countries loaded, because from then on m_letters is no
// longer read.
CCountryTag CTagLetters::Get() const {
    if (m_found) return m_tag;
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Once countries are loaded, a miss is kept as well: letters that name no country stay the
    // null tag and are not looked up again.
    m_tag = countries.FindTag(m_letters);
    // While the database holds only the null country nothing is kept, so that a lookup after the
    // countries list was read can still find them.
    m_found = countries.GetCount() > 1;
    return m_tag;
}

// Letters are stored only when the value is neither "this" nor "from"; for those two words the
// flag alone carries the meaning and m_tag is left as it was.
void CCountryRelationTrigger::SetValue(const CToken& value) {
    if (!ReadThisOrFrom(value)) m_tag.Set(value.GetText());
}

// Two scopes are in play: the root, where the evaluation began, and the scope now being evaluated.
// The form decides which of them answers for "this" and "from". "This" is tried before "from", so
// it wins if both flags are set.
CCountryTag CCountryRelationTrigger::GetTarget(const CEventScope& scope) const {
    const CEventScope& root = scope.GetRoot();
    if (m_form.target != Form::Literal && IsThis()) {
        switch (m_form.target) {
            case Form::Stored: return root.GetCountry();
            case Form::ControllerFallBack:
                return root.GetCountry().IsValid() ? root.GetCountry() : ControllerOf(root.GetProvinceId());
            // Resolved and LocalFrom end here, since they differ only in how they treat "from".
            default: return scope.GetCountryTag();
        }
    }
    if (m_form.target != Form::Literal && IsFrom()) {
        switch (m_form.target) {
            case Form::LocalFrom: return scope.GetFromCountryTag();
            case Form::ControllerFallBack:
                return root.GetFromCountryTag().IsValid() ? root.GetFromCountryTag() : ControllerOf(root.GetFromProvince());
            // Resolved and Stored end here, since they differ only in how they treat "this".
            default: return root.GetFromCountryTag();
        }
    }
    // Reached when neither flag is set, and for Literal forms whatever the flags say.
    return m_tag.Get();
}

// The one evaluation path of the family: members supply only Holds. The country handed over may be
// null, so a member must check it before use, or compare tags instead.
bool CCountryRelationTrigger::Evaluate(CEventScope& scope) const {
    return Holds(scope, scope.GetCountry().GetCountry(), GetTarget(scope));
}

// Uses the same GetTarget as Evaluate, so the line names the country that is tested. Nothing is
// put between text and name: "At war with" and "X" would give "At war withX", so a space has to
// come from the localized text.
std::string CCountryRelationTrigger::Describe(CEventScope& scope, bool negated, int32_t) const {
    const std::string text = LocalizeKey(OSTREL_TEXT_SOURCE, negated ? m_form.negatedKey : m_form.plainKey);
    const std::string name = GetTarget(scope).GetName();
    return (m_form.nameFirst ? name + text : text + name) + "\n";
}

CTagTrigger::CTagTrigger() : CCountryRelationTrigger(TagForm) {}
// Compares indices and leaves the country pointer alone, so a scope whose index names no country
// can still match.
bool CTagTrigger::Holds(const CEventScope& scope, const CCountry*, const CCountryTag& target) const {
    return scope.GetCountry().GetIndex() == target.GetIndex();
}

// The whole family inherits this method, and m_member keeps the others out: without it "war_with =
// FRA" would be reported as a test for being FRA.
std::optional<int32_t> CTagTrigger::GetTestedCountryIndex() const {
    if (m_member || IsThis() || IsFrom()) return std::nullopt;
    return GetLiteralTag().GetIndex();
}

CWarWithTrigger::CWarWithTrigger() : CTagTrigger(WarWithForm) {}
bool CWarWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    // The null check comes first, so a scope without a country fails the test instead of
    // dereferencing null. The members below that read the country do the same.
    return country && country->IsAtWarWith(target);
}

CTruceWithTrigger::CTruceWithTrigger() : CTagTrigger(TruceWithForm) {}
bool CTruceWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).HasTruce();
}

CIsPossibleVassalTrigger::CIsPossibleVassalTrigger() : CTagTrigger(IsPossibleVassalForm) {}
// The list is built afresh at each evaluation, so it follows the current state of the country, at
// the cost of a full query each time.
bool CIsPossibleVassalTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    if (!country) return false;
    std::vector<CCountryTag> releasable;
    country->GetReleasableCountries(releasable);
    return std::find(releasable.begin(), releasable.end(), target) != releasable.end();
}

CVassalOfTrigger::CVassalOfTrigger() : CTagTrigger(VassalOfForm) {}
bool CVassalOfTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    // IsVassal is asked before the overlord is compared. Letters that name no country give the
    // null tag, and this order keeps a free country from being matched through whatever overlord
    // tag it holds.
    return country && country->IsVassal() && country->GetOverlord() == target;
}

CAllianceWithTrigger::CAllianceWithTrigger() : CTagTrigger(AllianceWithForm) {}
bool CAllianceWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).IsAllied();
}

CMarriageWithTrigger::CMarriageWithTrigger() : CTagTrigger(MarriageWithForm) {}
bool CMarriageWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).HasRoyalMarriage();
}

CTradeAgreementWithTrigger::CTradeAgreementWithTrigger() : CTagTrigger(TradeAgreementWithForm) {}
bool CTradeAgreementWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).HasTradeAgreement();
}

CTradeEmbargoByTrigger::CTradeEmbargoByTrigger() : CTagTrigger(TradeEmbargoByForm) {}
bool CTradeEmbargoByTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).HasTradeRefusal();
}

CJuniorUnionWithTrigger::CJuniorUnionWithTrigger() : CTagTrigger(JuniorUnionWithForm) {}
bool CJuniorUnionWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).IsInUnionUnder();
}

CSeniorUnionWithTrigger::CSeniorUnionWithTrigger() : CTagTrigger(SeniorUnionWithForm) {}
bool CSeniorUnionWithTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).LeadsUnionOver();
}

COwnedByTrigger::COwnedByTrigger() : CCountryRelationTrigger(OwnedByForm) {}
// Tests the scope's province and ignores its country. A scope without a province fails for every
// target, the null tag included.
bool COwnedByTrigger::Holds(const CEventScope& scope, const CCountry*, const CCountryTag& target) const {
    const CProvince* province = scope.GetProvince();
    return province && province->GetOwner().GetIndex() == target.GetIndex();
}

CControlledByTrigger::CControlledByTrigger() : CCountryRelationTrigger(ControlledByForm) {}
bool CControlledByTrigger::Holds(const CEventScope& scope, const CCountry*, const CCountryTag& target) const {
    const CProvince* province = scope.GetProvince();
    return province && province->GetController().GetIndex() == target.GetIndex();
}

CCasusBelliTrigger::CCasusBelliTrigger() : CCountryRelationTrigger(CasusBelliForm) {}
bool CCasusBelliTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    return country && country->GetRelation(target).HasCasusBelli();
}

CKnowsCountryTrigger::CKnowsCountryTrigger() : CCountryRelationTrigger(KnowsCountryForm) {}
// Without a game state, or without terra incognita, this holds before the target is looked at, so
// even letters that name no country pass. Otherwise a target without a country or a capital counts
// as unknown.
bool CKnowsCountryTrigger::Holds(const CEventScope& scope, const CCountry*, const CCountryTag& target) const {
    const CCurrentGameState* game = PeekCurrentGameState();
    if (!game || !game->IsTerraIncognita()) return true;
    const CCountry* known = target.GetCountry();
    const CProvince* capital = known ? known->GetCapitalProvince() : nullptr;
    return capital && capital->IsDiscoveredBy(scope.GetCountry());
}

CNeighbourTrigger::CNeighbourTrigger() : CCountryRelationTrigger(NeighbourForm) {}
bool CNeighbourTrigger::Holds(const CEventScope& scope, const CCountry*, const CCountryTag& target) const {
    const CCountry* other = target.GetCountry();
    // The target is asked about the scope's index, so here it is the target that must be a real
    // country; the scope's country is never dereferenced.
    return other && other->IsNeighbour(scope.GetCountry().GetIndex());
}

CExistsTrigger::CExistsTrigger() : CCountryRelationTrigger(ExistsForm) {}
// The base method would set a flag for "this" and store no letters, and a Literal form, which
// ignores flags, would then have nothing to look up.
void CExistsTrigger::SetValue(const CToken& value) {
    SetLetters(value.GetText());
}
bool CExistsTrigger::Holds(const CEventScope&, const CCountry*, const CCountryTag& target) const {
    const CCountry* country = target.GetCountry();
    // Being in the database is not enough: a country that has lost its last province no longer
    // exists for this test.
    return country && !country->GetOwnedProvinces().empty();
}

CRelationTrigger::CRelationTrigger() : CCountryRelationTrigger(RelationForm) {}
// An unused key still has its value skipped, so that the reader does not take that value for the
// next key.
void CRelationTrigger::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_WHO && kind != KEYWORD_VALUE) {
        reader.SkipValue();
        return;
    }
    const CToken* value = TakeLeafValue(reader);
    // When no leaf value is obtained, the target and threshold read earlier remain.
    if (!value) return;
    if (kind == KEYWORD_VALUE) {
        m_value = value->ToInt();
        return;
    }
    // The last "who" wins, whatever the earlier ones were.
    SetThis(false);
    // Without the clearing, "who = this who = FRA" would keep the "this" flag, and GetTarget would
    // answer from it before reaching the letters FRA.
    SetFrom(false);
    CCountryRelationTrigger::SetValue(*value);
}
bool CRelationTrigger::Holds(const CEventScope&, const CCountry* country, const CCountryTag& target) const {
    // The raw value counts thousandths: "value = 50" asks for 50000, so 49999 fails and 50000
    // holds. The threshold is widened to 64 bits before multiplying, as 3000000 times 1000 would
    // overflow 32. Without a "value" the threshold is 0.
    return country && country->GetRelation(target).GetValue().GetRaw() >= int64_t{m_value} * 1000;
}
