// The diplomatic effects: their targets, descriptions and what they change.
#include "event/diplomaticeffect.h"

#include <algorithm>
#include <vector>

#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/empire.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/royalmarriageaction.h"
#include "event/countryvalueeffect.h"
#include "event/effectsupport.h"
#include "event/eventscope.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"

namespace {

// The date is asked for when an effect runs, not when it is read, so wars, ties and changes of
// owner carry the day on which they happen.
const CZAMDate& Today() { return GetCurrentGameState().GetCurrentDate(); }

// The country of the target when it names one other than the scope's; none (with the log line) for a
// target of index 0 or "XXX", or the scope's own country.
CCountry* TargetCountry(const char* keyword, const CCountryTag& scopeTag, const CCountryTag& target) {
    // A valid tag can still have no country behind it, so both are tested; callers dereference the
    // result once it is not null.
    if (!target.IsValid() || !target.GetCountry()) {
        LOG(LOG_ERROR) << "Effect '" << keyword << "' names no country (\"" << target.GetCode() << "\"): nothing done"
                       << std::endl;
        return nullptr;
    }
    // Without this test an effect could turn a country on itself, for instance annexing its own
    // tag under "inherit" or declaring war on itself.
    if (target == scopeTag) {
        LOG(LOG_ERROR) << "Effect '" << keyword << "' of " << target.GetCode() << " names the scope's own country: nothing done"
                       << std::endl;
        return nullptr;
    }
    return target.GetCountry();
}

// The scope's own country, or none with the log line.
CCountry* ScopeCountryOf(const char* keyword, const CEventScope& scope) {
    // The log line is what sets this apart from ScopeCountry. The description methods do not come
    // through here, so describing an effect in a scope without a country logs nothing from this
    // function.
    CCountry* country = scope.GetCountry().IsValid() ? ScopeCountry(scope) : nullptr;
    if (!country)
        LOG(LOG_ERROR) << "Effect '" << keyword << "' runs in a scope without a country of its own: nothing done"
                       << std::endl;
    return country;
}

// Both countries of an effect between S and T; false (nothing to do) when either is missing.
bool BothCountries(const char* keyword, const CEventScope& scope, const CCountryTag& target, CCountry*& s,
                   CCountry*& t) {
    // T is looked up only once S is found, so a failing effect logs one reason, not two. Both
    // pointers are assigned in every case, but after a false result S may be set while T is null,
    // so callers must go by the result.
    s = ScopeCountryOf(keyword, scope);
    t = s ? TargetCountry(keyword, scope.GetCountry(), target) : nullptr;
    return s && t;
}

std::string DescribeWho(const char* key, const CCountryTag& target) {
    return FormatEffectText(key, {{"WHO", target.GetName()}});
}

// The provinces of S on T's list of cores (the filter decides which), in the order of that list.
template <class TFilter>
std::vector<CProvince*> CoresHeldBy(const CCountry& released, TFilter filter) {
    std::vector<CProvince*> provinces;
    // The walk goes over the released country's cores, not over the provinces of S. With cores on
    // 4, 9 and 12, and a filter that accepts 4 and 12, the result is 4, 12. An id without a
    // province is passed over.
    for (int32_t id : released.GetCoreProvinces())
        if (CProvince* province = FindEffectProvince(id); province && filter(*province)) provinces.push_back(province);
    return provinces;
}

// S's offer of the kind, executed at once as T's acceptance executes it: no diplomat, command, validity
// or chance is asked. A tie the pair already holds is not made again (with a game line): the second
// relation would stay in the register once the first ended, and return with the next saved game.
template <class TAction>
void ExecuteAccepted(const char* keyword, const CCountry& s, const CCountry& t, bool (CDiplomacyStatus::*holds)() const) {
    // The caller passes the question as a member pointer, so one template serves both marriages
    // and alliances. It is put to the relation as S holds it towards T.
    if ((s.GetRelation(t.GetTag()).*holds)()) {
        LOG(LOG_GAME) << "Effect '" << keyword << "': " << s.GetTag().GetCode() << " and " << t.GetTag().GetCode()
                      << " are tied so already: nothing done" << std::endl;
        return;
    }
    // The offer lives only for this call. Its value and answer are filled in before Execute
    // because no reply from T will follow.
    TAction offer(s.GetTag(), t.GetTag(), Today());
    offer.SetValue(true);
    offer.SetAnswer(2);
    offer.Execute();
}

}  // namespace

// The special words are resolved on each call and win over the stored tag. With the emperor as
// target, a description shown earlier can name another country than the one Execute reaches, if
// the title has passed on in between.
CCountryTag CDiplomaticEffect::GetTarget(const CEventScope& scope) const {
    if (IsThis()) return scope.GetCountryTag();
    if (IsFrom()) return scope.GetFromCountryTag();
    if (m_valueIsEmperor) return GetCurrentGameState().GetEmpire().GetEmperor();
    return m_target;
}

std::string CCasusBelliEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeWho("GAIN_CB", GetTarget(scope));
}

void CCasusBelliEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    // The scope's country receives the casus belli and the target is the one it is held against.
    if (BothCountries("casus_belli", scope, GetTarget(scope), s, t)) s->AddCasusBelli(t->GetTag());
}

std::string CReversedCasusBelliEffect::GetOwnDescription(CEventScope& scope) const {
    return FormatEffectText("REV_GAIN_CB", {{"ACTIVE", GetTarget(scope).GetName()}, {"PASSIVE", scope.GetCountry().GetName()}});
}

void CReversedCasusBelliEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    // The roles are swapped compared with CCasusBelliEffect: the target receives the casus belli
    // against the scope's country. The description swaps them too, with the target as ACTIVE.
    if (BothCountries("add_casus_belli", scope, GetTarget(scope), s, t)) t->AddCasusBelli(s->GetTag());
}

std::string CInheritEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeWho("INHERIT", GetTarget(scope));
}

void CInheritEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    if (BothCountries("inherit", scope, GetTarget(scope), s, t)) s->Annex(t->GetTag());
}

std::string CReleaseEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeWho("RELEASE", GetTarget(scope));
}

void CReleaseEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    if (!BothCountries("release", scope, GetTarget(scope), s, t)) return;
    const CCountryTag owner = s->GetTag();
    // The list is complete before independence is declared, so changes of ownership made by that
    // call cannot disturb the walk over the cores. The filter asks for the owner, not the
    // controller: a core that S owns but an enemy occupies is included, one that S merely occupies
    // is not.
    const std::vector<CProvince*> provinces =
        CoresHeldBy(*t, [&owner](const CProvince& province) { return province.GetOwner() == owner; });
    // When S owns none of T's cores there is nothing to found the country on, and the effect ends
    // without a log line.
    if (!provinces.empty()) CRevoltManager::GetInstance().DeclareIndependence(t->GetTag(), provinces);
}

std::string CSecedeProvinceEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    return FormatEffectText("SECEDE_PROVINCE", {{"WHERE", province ? province->GetName() : std::string()},
                                                {"WHO", GetTarget(scope).GetName()}});
}

// The province's own scope need not have a country (a province event): only the target is checked.
void CSecedeProvinceEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    // The target is checked before the province, so a bad target is logged even in a scope without
    // a province. A good target without a province does nothing and logs nothing.
    CCountry* t = TargetCountry("secede_province", scope.GetCountry(), GetTarget(scope));
    if (province && t) province->SetOwnerAndController(t->GetTag(), Today(), true);
}

void CCountryTargetEffect::SetValue(const CToken& value) {
    // The tag found is not tested here. Effects that go through BothCountries test it when they
    // run, so a bad name shows up in the log then.
    if (!TakeThisOrFrom(value)) m_target = CCountryDatabase::GetInstance().FindTag(value.GetText());
}

// Handles one key of the effect's block. A value that is missing or opens a block is reported and
// skipped as a whole, so that reading can go on with the next key.
void CRelationEffect::HandleToken(CReader& reader, int32_t kind) {
    const CToken& value = reader.GetValue();
    if (value.IsKind(TOKEN_OPEN_BRACE) || value.IsKind(TOKEN_NONE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    if (kind == KEYWORD_WHO) {
        // The token must be used before SkipValue moves the reader on.
        SetValue(value);
        reader.SkipValue();
    } else if (kind == KEYWORD_VALUE) {
        int32_t raw = 0;
        // The number is stored only when it was read successfully; otherwise the value the effect
        // already had stays. The raw form is in thousandths, so 50 is held as 50000.
        if (reader.ReadFixedPoint(raw)) m_value = CFixedPoint::FromRaw(raw);
    } else {
        reader.SkipValue();
    }
}

std::string CRelationEffect::GetOwnDescription(CEventScope& scope) const {
    return FormatEffectText("RELATION_CHANGE", {{"PASSIVE", GetTargetTag(scope).GetName()},
                                                {"ACTIVE", scope.GetCountry().GetName()},
                                                {"MUCH", FixedToString(m_value.GetRaw(), 0)}});
}

void CRelationEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    // The change is made on the target's side: it is T's relation value towards S that moves,
    // which matches PASSIVE and ACTIVE in the description.
    if (BothCountries("relation", scope, GetTargetTag(scope), s, t)) t->ChangeRelationValue(s->GetTag(), m_value);
}

std::string CWarEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeWho("WAR_EFFECT", GetTargetTag(scope));
}

void CWarEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    if (!BothCountries("war", scope, GetTargetTag(scope), s, t)) return;
    // S is the declaring side. The action is built and executed on the spot, without passing
    // through a queue of offers or commands here.
    CDeclareWarAction declaration(s->GetTag(), t->GetTag(), Today(), true);
    declaration.Execute();
}

std::string CCreateMarriageEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeWho("ROYAL_MARRIAGE_EFFECT", GetTargetTag(scope));
}

void CCreateMarriageEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    if (!BothCountries("create_marriage", scope, GetTargetTag(scope), s, t)) return;
    // The action type and the status question must speak of the same tie. With a mismatched pair,
    // an existing marriage would go unnoticed and a second one would be made.
    ExecuteAccepted<CRoyalMarriageAction>("create_marriage", *s, *t, &CDiplomacyStatus::HasRoyalMarriage);
}

std::string CCreateAllianceEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeWho("ALLIANCE_EFFECT", GetTargetTag(scope));
}

void CCreateAllianceEffect::Execute(CEventScope& scope) const {
    CCountry* s = nullptr;
    CCountry* t = nullptr;
    if (!BothCountries("create_alliance", scope, GetTargetTag(scope), s, t)) return;
    ExecuteAccepted<CAllianceAction>("create_alliance", *s, *t, &CDiplomacyStatus::IsAllied);
}

// A word that yields no valid tag falls through and counts as "random", so the effect then picks
// from the releasable countries.
void CReleaseVassalEffect::SetValue(const CToken& value) {
    if (TakeThisOrFrom(value)) return;
    if (!value.IsKind(KEYWORD_RANDOM)) {
        m_target = CCountryDatabase::GetInstance().FindTag(value.GetText());
        if (m_target.IsValid()) return;
    }
    m_valueIsRandom = true;
}

// For a random target each call draws again, so the description and Execute can arrive at
// different countries, and describing the effect also moves the scope's generator on. The pick
// overwrites the stored target.
CCountryTag CReleaseVassalEffect::GetTarget(CEventScope& scope) const {
    if (IsThis() || IsFrom()) return GetTargetTag(scope);
    if (m_valueIsRandom) {
        std::vector<CCountryTag> releasable;
        if (const CCountry* country = ScopeCountry(scope)) country->GetReleasableCountries(releasable);
        // An empty list is handled first because the modulo below would divide by zero; no number
        // is drawn then. Otherwise the draw is reduced to an index: 17 with five candidates gives
        // 17 % 5 = 2, the third one.
        if (releasable.empty()) m_target = CCountryTag();
        else m_target = releasable[static_cast<size_t>(scope.GetRandom().Next()) % releasable.size()];
    }
    return m_target;
}

std::string CReleaseVassalEffect::GetOwnDescription(CEventScope& scope) const {
    const CCountryTag target = GetTarget(scope);
    // No target, such as a random pick with nothing to release, is described by empty text instead
    // of a sentence without a name.
    if (!target.IsValid()) return std::string();
    return FormatEffectText("RELEASE_VASSAL_EFFECT", {{"TARGET", target.GetName()}});
}

void CReleaseVassalEffect::Execute(CEventScope& scope) const {
    const CCountryTag target = GetTarget(scope);
    CCountry* s = ScopeCountryOf("release_vassal", scope);
    if (!s) return;
    std::vector<CCountryTag> releasable;
    s->GetReleasableCountries(releasable);
    // A target that was named in the event, or came from "this" or "from", need not be releasable
    // by S, so it is looked up in the list again before anything changes. The null test guards the
    // dereference in the call below. Either failure ends the effect silently.
    if (std::find(releasable.begin(), releasable.end(), target) == releasable.end() || !target.GetCountry()) return;
    ReleaseAsVassal(*s, *target.GetCountry());
}
