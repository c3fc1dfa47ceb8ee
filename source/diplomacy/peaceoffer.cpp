// CPeaceOffer: the terms of a peace, its participants, value and text.
#include "diplomacy/peaceoffer.h"

#include <algorithm>
#include <limits>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamecommand.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

namespace {

// Erases at most one match and keeps the order of the rest; an absent item leaves the list as it
// was. With the list {A, B, A}, removing A gives {B, A}, so a lookup for A still succeeds
// afterwards.
template <class Item>
void RemoveFirst(std::vector<Item>& list, const Item& item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

bool Contains(const std::vector<CCountryTag>& list, const CCountryTag& tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

// The value of the provinces that the country owns, of those with a core of `coreOf` when it is valid.
int64_t OwnedValue(const CCountry& country, const CCountryTag* coreOf = nullptr) {
    const CCurrentGameState& state = GetCurrentGameState();
    // Summed in 64 bits, because the callers double the result and GetValue narrows the total to
    // 32 bits only at its end.
    int64_t sum = 0;
    for (int32_t id : country.GetOwnedProvinces()) {
        const CProvince* province = state.GetProvince(id);
        // An id without a province is skipped. With `coreOf` null every owned province counts;
        // otherwise only those where that country holds a core.
        if (province && (!coreOf || province->IsCore(*coreOf))) sum += province->GetProvinceValue();
    }
    return sum;
}

// Looks up the text under the key, fills its named parameters from the pairs, then formats it with
// the text parameters of the settings. The names must match the ones the text uses, such as WHO
// and WHAT in GetDescription.
std::string FormatText(const char* key, std::initializer_list<std::pair<const char*, std::string>> parameters) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    for (const auto& [name, value] : parameters) text.AddStringParameter(name, value);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

std::string ProvinceList(const std::vector<CProvince*>& provinces) {
    return FormatProvinceList(std::vector<const CProvince*>(provinces.begin(), provinces.end()));
}

}  // namespace

// The fields are listed by hand, so a new term has to be added here as well, while the defaulted
// copy constructor picks it up by itself. Since the demand flag is copied and the participants are
// not, taker and giver may swap: run SetParticipants again before reading anything that depends on
// them.
void CPeaceOffer::Assign(const CPeaceOffer& other) {
    m_demand = other.m_demand;
    m_annex = other.m_annex;
    m_better = other.m_better;
    m_religion = other.m_religion;
    m_vassal = other.m_vassal;
    m_union = other.m_union;
    m_treasury = other.m_treasury;
    m_provinces = other.m_provinces;
    m_cores = other.m_cores;
    m_releaseVassals = other.m_releaseVassals;
    m_releaseCountries = other.m_releaseCountries;
}

void CPeaceOffer::SetTreasury(int32_t treasury) {
    // For example, -5 becomes 0 and 3,000,000 becomes 2,147,483; that times 1000 is 2,147,483,000,
    // still below the 32-bit limit of 2,147,483,647. Amounts read by HandleToken pass through here
    // too.
    m_treasury = std::clamp(treasury, 0, MaxTreasury);
}

bool CPeaceOffer::HasProvince(const CProvince* province) const {
    return std::find(m_provinces.begin(), m_provinces.end(), province) != m_provinces.end();
}

bool CPeaceOffer::HasCore(const CProvince* province) const {
    return std::find(m_cores.begin(), m_cores.end(), province) != m_cores.end();
}

void CPeaceOffer::RemoveProvince(const CProvince* province) {
    // The cast only makes the pointer type match the list's items; the province is compared by
    // address and is not changed.
    RemoveFirst(m_provinces, const_cast<CProvince*>(province));
}

void CPeaceOffer::RemoveCore(const CProvince* province) {
    RemoveFirst(m_cores, const_cast<CProvince*>(province));
}

bool CPeaceOffer::HasReleaseVassal(const CCountryTag& tag) const { return Contains(m_releaseVassals, tag); }

bool CPeaceOffer::HasReleaseCountry(const CCountryTag& tag) const { return Contains(m_releaseCountries, tag); }

void CPeaceOffer::RemoveReleaseVassal(const CCountryTag& tag) { RemoveFirst(m_releaseVassals, tag); }

void CPeaceOffer::RemoveReleaseCountry(const CCountryTag& tag) { RemoveFirst(m_releaseCountries, tag); }

// UpdateBetter and GetDescription both rely on this test, so a new kind of term must be added to
// it, or an offer holding just that term would be described as a white peace and could not be
// marked better.
bool CPeaceOffer::IsWhitePeace() const {
    return !m_religion && !m_vassal && !m_union && !m_annex && m_treasury <= 0 && m_cores.empty() &&
           m_provinces.empty() && m_releaseCountries.empty() && m_releaseVassals.empty();
}

// With actor A and recipient B, a demand gives taker A and giver B, an offer gives taker B and
// giver A. GetGiver mirrors the choice, so the two together name both parties.
CCountryTag CPeaceOffer::GetTaker(const CCountryTag& actor, const CCountryTag& recipient) const {
    return m_demand ? actor : recipient;
}

CCountryTag CPeaceOffer::GetGiver(const CCountryTag& actor, const CCountryTag& recipient) const {
    return m_demand ? recipient : actor;
}

CWar* CPeaceOffer::GetWar(const CCountryTag& actor, const CCountryTag& recipient) const {
    const CCountry* taker = GetTaker(actor, recipient).GetCountry();
    // The giver's own record is not consulted. The result is null when the taker has no country or
    // its record holds no war; the pointer is a view of that record's war, not ownership.
    return taker ? taker->GetRelation(GetGiver(actor, recipient)).GetWar() : nullptr;
}

// GetValue, GetProvinceReceiver and IsTaker read the lists filled here, so this has to run before
// them, and again after the demand flag changes. Example: attackers {A, B}, defenders {C, D}, A
// demands from D. A leads its side, so the takers are {A, B}; D does not, so the givers are {D}.
void CPeaceOffer::SetParticipants(const CCountryTag& actor, const CCountryTag& recipient) {
    // Cleared before the war is looked up, so that participants of an earlier call do not survive
    // when there is no war.
    m_givers.clear();
    m_takers.clear();
    const CWar* war = GetWar(actor, recipient);
    if (!war) return;
    const CCountryTag taker = GetTaker(actor, recipient);
    const CCountryTag giver = GetGiver(actor, recipient);
    // Only the taker's side is looked up; the giver is taken to stand on the opposite one, and a
    // taker that is not an attacker counts as a defender.
    const bool takerAttacks = war->IsAttacker(taker);
    const std::vector<CCountryTag>& takerSide = takerAttacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag>& giverSide = takerAttacks ? war->GetDefenders() : war->GetAttackers();
    const auto fill = [](std::vector<CCountryTag>& out, const std::vector<CCountryTag>& side, const CCountryTag& party) {
        // Either branch leaves the party as the first entry, which is why other methods may treat
        // m_givers.front() as the giver itself. The check for an empty side must come first, as
        // front() on an empty vector is undefined.
        if (!side.empty() && side.front() == party) out = side;
        else out.push_back(party);
    };
    fill(m_takers, takerSide, taker);
    fill(m_givers, giverSide, giver);
}

bool CPeaceOffer::IsTaker(const CCountryTag& tag) const { return Contains(m_takers, tag); }

CCountryTag CPeaceOffer::GetProvinceReceiver(const CProvince& province) const {
    if (m_takers.empty()) return CCountryTag();
    // Control outranks a core: with takers {A, B}, a province held by B on which A has a core goes
    // to B. If no taker holds it and both have cores, A gets it as the earlier in the list.
    if (IsTaker(province.GetController())) return province.GetController();
    for (const CCountryTag& taker : m_takers)
        if (province.IsCore(taker)) return taker;
    return m_takers.front();
}

// Adds up points for each term; annexation adds none. Example: conversion 50, a ceded province of
// value 10 still controlled by its owner 40, and 100 ducats 4, together 94. The participants must
// be filled first, since vassalage and released countries are priced from the first giver's
// provinces and count 0 without one.
int32_t CPeaceOffer::GetValue() const {
    const CCountry* giver = m_givers.empty() ? nullptr : m_givers.front().GetCountry();
    int64_t value = m_religion ? 50 : 0;
    if (m_vassal && giver) value += 2 * OwnedValue(*giver);
    if (m_union) value += 40;
    // A province that its owner still controls costs twice as much as one it has lost control of:
    // value 10 gives 40 or 20. The factor is widened to 64 bits before the multiplication. The
    // lists are dereferenced unchecked, so no null province may be added to them.
    for (const CProvince* province : m_provinces)
        value += (province->GetOwner() == province->GetController() ? 4 : 2) * int64_t{province->GetProvinceValue()};
    // The halving rounds down per province, so two cores on provinces of value 5 add 2 each, 4 in
    // all.
    for (const CProvince* province : m_cores) value += province->GetProvinceValue() / 2;
    value += 20 * static_cast<int64_t>(m_releaseVassals.size());
    // Prices each released country at twice the value of the giver's provinces on which it has a
    // core. A province with cores of two released countries counts for both.
    if (giver)
        for (const CCountryTag& country : m_releaseCountries) value += 2 * OwnedValue(*giver, &country);
    // Any money makes the offer worth at least 1: 10 ducats alone divide to 0 and are lifted to 1,
    // while 60 ducats give 2.
    if (m_treasury > 0) value = std::max<int64_t>(value + m_treasury / 25, 1);
    // A total too large for 32 bits is held at the maximum instead of wrapping to a negative
    // value, which would pass the comparison in UpdateBetter.
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// Clears the flag first, so a missing country or war leaves it off. The war comes from the actor's
// record about the recipient. The participants are not filled here, so SetParticipants has to have
// run for GetValue to price vassalage and released countries.
void CPeaceOffer::UpdateBetter(const CCountryTag& actor, const CCountryTag& recipient) {
    m_better = false;
    const CCountry* country = actor.GetCountry();
    const CWar* war = country ? country->GetRelation(recipient).GetWar() : nullptr;
    if (war) UpdateBetter(war->GetWarScore(actor, recipient));
}

void CPeaceOffer::UpdateBetter(int32_t warScore) {
    // At a war score of 70 the excess is 30: a demand worth 29 is better, one worth 30 is not. At
    // 40 or less no demand qualifies. An annexation alone is a term with value 0, so it qualifies
    // from 41 on.
    const int32_t excess = warScore - 40;
    m_better = m_demand && !IsWhitePeace() && excess > 0 && GetValue() < excess;
}

std::string CPeaceOffer::GetDescription(const CCountryTag& taker, const CCountryTag& giver) const {
    // Annexation is tested first and hides every other term: once it is set, none of the others is
    // described.
    if (m_annex) {
        const CCurrentGameState* state = PeekCurrentGameState();
        const CCountryTag player = state ? state->GetPlayerTag() : CCountryTag();
        // The wording depends on whether the local player is the taker, the giver or neither. A
        // player tag with index 0 matches no side, so without a game state or a real player the
        // neutral text is used.
        const char* key = player.GetIndex() != 0 && player == taker   ? "WEANNEX"
                          : player.GetIndex() != 0 && player == giver ? "ANNEX"
                                                                      : "OTHERANNEX";
        return LocalizeKey(OSTREL_TEXT_SOURCE, key);
    }
    if (IsWhitePeace()) return LocalizeKey(OSTREL_TEXT_SOURCE, "WHITE_PEACE");
    const CCountry* takerCountry = taker.GetCountry();
    const std::string who = giver.GetName();
    std::vector<std::string> texts;
    // The sentence names the taker's religion, so it is left out when the taker has no country.
    if (m_religion && takerCountry)
        texts.push_back(FormatText("CONVERT_RELIGION", {{"WHO", who}, {"RELIGION", takerCountry->GetReligion().GetLocalizedName()}}));
    if (m_vassal) texts.push_back(FormatText("BECOME_VASSAL", {{"WHO", who}}));
    // The union sentence names the succession claimant of the war, so it appears only while the
    // taker's record about the giver holds one. The ruler title follows the sex of the taker's
    // monarch.
    if (const CWar* war = takerCountry ? takerCountry->GetRelation(giver).GetWar() : nullptr; m_union && war) {
        const CMonarch& monarch = takerCountry->GetMonarch();
        texts.push_back(FormatText("BECOME_UNION", {{"SECOND", war->GetSuccessionClaimant().GetName()},
                                                    {"FIRST", taker.GetName()},
                                                    {"NAME", monarch.GetName()},
                                                    {"RULER", takerCountry->GetGovernment().GetRulerTitle(monarch.IsFemale())}}));
    }
    if (!m_provinces.empty()) texts.push_back(FormatText("SECEDE_PROVINCES", {{"WHO", who}, {"WHAT", ProvinceList(m_provinces)}}));
    if (!m_cores.empty()) texts.push_back(FormatText("CORE_GIVEUP", {{"WHO", who}, {"WHAT", ProvinceList(m_cores)}}));
    if (!m_releaseVassals.empty())
        texts.push_back(FormatText("VASSAL_GIVEUP", {{"WHO", who}, {"WHAT", FormatCountryList(m_releaseVassals)}}));
    if (!m_releaseCountries.empty())
        texts.push_back(FormatText("COUNTRY_RELEASE", {{"WHO", who}, {"WHAT", FormatCountryList(m_releaseCountries)}}));
    if (m_treasury > 0) texts.push_back(FormatText("PAY_CASH", {{"WHO", who}, {"WHAT", std::to_string(m_treasury)}}));
    std::string joined;
    // A blank goes in front of each text once something has been joined, so the result neither
    // starts nor ends with an added one.
    for (const std::string& text : texts) joined += (joined.empty() ? "" : " ") + text;
    return joined;
}

void CPeaceOffer::GetDemandableProvinces(const CCountryTag& actor, const CCountryTag& recipient,
                                         std::vector<CProvince*>& out) {
    // Replaces the stored participants as a side effect, so asking for candidates also changes
    // what GetValue and GetProvinceReceiver work from.
    SetParticipants(actor, recipient);
    const CCurrentGameState& state = GetCurrentGameState();
    for (const CCountryTag& giverTag : m_givers) {
        const CCountry* giver = giverTag.GetCountry();
        if (!giver) continue;
        for (int32_t id : giver->GetOwnedProvinces()) {
            CProvince* province = state.GetProvince(id);
            if (!province) continue;
            const CCountry* owner = province->GetOwner().GetCountry();
            // The owner's capital is left out even when a taker holds it.
            if (owner && owner->GetCapitalProvince() == province) continue;
            // Land on which a country already picked for release has a core is kept for that
            // country and cannot be demanded as well.
            if (std::any_of(m_releaseCountries.begin(), m_releaseCountries.end(),
                            [&](const CCountryTag& tag) { return province->IsCore(tag); }))
                continue;
            const CCountryTag& controller = province->GetController();
            const bool heldByTaker = IsTaker(controller);
            const bool takerCore = std::any_of(m_takers.begin(), m_takers.end(),
                                               [&](const CCountryTag& tag) { return province->IsCore(tag); });
            // Land held by a taker qualifies with or without a core. Land not held by one needs a
            // taker's core and must be controlled by rebels or by this very giver; if a third
            // country or another giver controls it, it is left out.
            if (heldByTaker || (takerCore && (controller.IsRebels() || controller == giverTag))) out.push_back(province);
        }
    }
}

void CPeaceOffer::GetDemandableCores(const CCountryTag& actor, const CCountryTag& recipient, std::vector<CProvince*>& out) {
    SetParticipants(actor, recipient);
    const CCountry* giver = m_givers.empty() ? nullptr : m_givers.front().GetCountry();
    if (!giver) return;
    const CCurrentGameState& state = GetCurrentGameState();
    // Looks at the first giver alone, even when the peace covers its whole side. Its cores on its
    // own land are passed over, and a core already in the terms is listed again.
    for (int32_t id : giver->GetCoreProvinces())
        if (CProvince* province = state.GetProvince(id); province && province->GetOwner() != giver->GetTag())
            out.push_back(province);
}

void CPeaceOffer::GetReleasableCountries(const CCountryTag& actor, const CCountryTag& recipient,
                                         std::vector<CCountryTag>& out) {
    SetParticipants(actor, recipient);
    const CCountry* giver = m_givers.empty() ? nullptr : m_givers.front().GetCountry();
    if (!giver) return;
    std::vector<CCountryTag> releasable;
    giver->GetReleasableCountries(releasable);
    const CCurrentGameState& state = GetCurrentGameState();
    for (const CCountryTag& tag : releasable) {
        const CCountry* country = tag.GetCountry();
        // Tags the caller's list already holds are skipped, so repeated calls with the same list
        // add no duplicates.
        if (!country || Contains(out, tag)) continue;
        for (int32_t id : country->GetCoreProvinces()) {
            const CProvince* province = state.GetProvince(id);
            if (!province || HasProvince(province)) continue;
            // One core province controlled by the winning side is enough, as long as it is not
            // already being ceded. The actor is tested separately because in an offer it is the
            // giver and so not among the takers; land it controls itself then counts too.
            if (province->GetController() == actor || IsTaker(province->GetController())) {
                out.push_back(tag);
                // Stops at the first match, so a country with several such provinces is added
                // once.
                break;
            }
        }
    }
}

void CPeaceOffer::GetReleasableVassals(const CCountryTag& actor, const CCountryTag& recipient, std::vector<CCountryTag>& out) {
    SetParticipants(actor, recipient);
    const CCountry* giver = m_givers.empty() ? nullptr : m_givers.front().GetCountry();
    if (!giver) return;
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Starts at 1, as index 0 stands for no country. Every country in the database is checked
    // against the giver's own record, and matches are appended without a check for duplicates, so
    // calling twice with one list enters each vassal twice.
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountry(index); country && giver->GetRelation(country->GetTag()).IsOverlordOf())
            out.push_back(country->GetTag());
}

// The flags and the treasury are written even when off or 0, while an empty list writes nothing.
// Each list entry gets its own keyword, which HandleToken appends in turn, so the order survives
// saving and loading. The keywords here and there must stay in step.
void CPeaceOffer::WriteContents(CWriter& writer) const {
    writer.WriteBool(KEYWORD_DEMAND, m_demand);
    writer.WriteBool(KEYWORD_ANNEX, m_annex);
    writer.WriteBool(KEYWORD_BETTER, m_better);
    writer.WriteBool(KEYWORD_RELIGION, m_religion);
    writer.WriteBool(KEYWORD_VASSAL, m_vassal);
    writer.WriteBool(KEYWORD_UNION, m_union);
    writer.WriteInt(KEYWORD_TREASURY, m_treasury);
    for (const CProvince* province : m_provinces) writer.WriteInt(KEYWORD_PROVINCE, province->GetId());
    for (const CProvince* province : m_cores) writer.WriteInt(KEYWORD_CORE, province->GetId());
    for (const CCountryTag& tag : m_releaseVassals) writer.WriteString(KEYWORD_RELEASEVASSAL, tag.GetCode());
    for (const CCountryTag& tag : m_releaseCountries) writer.WriteString(KEYWORD_COUNTRY, tag.GetCode());
}

CProvince* CPeaceOffer::ReadProvince(CReader& reader) {
    int32_t id = 0;
    // A value that is no number gives null without a log line from here; the message below is for
    // ids that were read but name no land province.
    if (!reader.ReadInt(id)) return nullptr;
    CProvince* province = FindMapProvince(id);
    if (province && province->IsLand()) return province;
    LOG(LOG_ERROR) << "Peace terms name " << id << ", which is no land province, dropped, in file "
                   << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
    return nullptr;
}

// A repeated flag or treasury replaces the earlier value, but list keywords append. Reading into
// an offer that already has entries therefore adds to them, so start from a fresh one.
void CPeaceOffer::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DEMAND:
    case KEYWORD_ANNEX:
    case KEYWORD_BETTER:
    case KEYWORD_RELIGION:
    case KEYWORD_VASSAL:
    case KEYWORD_UNION: {
        bool& flag = kind == KEYWORD_DEMAND   ? m_demand
                     : kind == KEYWORD_ANNEX  ? m_annex
                     : kind == KEYWORD_BETTER ? m_better
                     : kind == KEYWORD_RELIGION ? m_religion
                     : kind == KEYWORD_VASSAL   ? m_vassal
                                                : m_union;
        // "yes" or "no" as the text and the binary wire form write them; anything else is logged and off.
        bool value = false;
        reader.ReadBool(value);
        flag = value;
        break;
    }
    case KEYWORD_TREASURY: {
        int32_t treasury = 0;
        // An unreadable amount keeps the treasury as it was; a readable one is brought into range
        // by the setter.
        if (reader.ReadInt(treasury)) SetTreasury(treasury);
        break;
    }
    case KEYWORD_PROVINCE:
    case KEYWORD_CORE:
        // A dropped province is not entered, so reading puts no null into lists that GetValue and
        // WriteContents dereference.
        if (CProvince* province = ReadProvince(reader)) (kind == KEYWORD_PROVINCE ? m_provinces : m_cores).push_back(province);
        break;
    case KEYWORD_RELEASEVASSAL:
    case KEYWORD_COUNTRY: {
        std::string code;
        if (reader.ReadString(code))
            (kind == KEYWORD_RELEASEVASSAL ? m_releaseVassals : m_releaseCountries).push_back(CCountryDatabase::GetInstance().FindTag(code));
        break;
    }
    default: reader.SkipValue(); break;
    }
}
