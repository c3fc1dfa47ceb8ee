// The country's block: its writer in the saved order of keys, its reader of definition files and
// saved games, and the step after reading.
#include <algorithm>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/advisor.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/triggeredmodifier.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/gamecommand.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "id/objectreference.h"
#include "log/logstream.h"
#include "mappresentation/graphicalculturetype.h"
#include "military/leader.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/lexer.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The key of the active triggered modifiers: no keyword, so written as a name.
constexpr const char* TriggeredModifiersKey = "triggered_modifiers";

// The names of the active triggered modifiers, one a line, in their order.
class CTriggeredModifierNames : public CPersistent {
public:
    explicit CTriggeredModifierNames(const std::vector<const CTriggeredModifier*>& modifiers) : m_modifiers(modifiers) {}
    void WriteContents(CWriter& writer) const override {
        for (const CTriggeredModifier* modifier : m_modifiers) {
            writer.WriteIndent();
            writer.WriteStringValue(modifier->GetTag());
        }
    }

private:
    // Only borrowed: the vector must outlive this object, which WriteCourt makes for the length of
    // one call.
    const std::vector<const CTriggeredModifier*>& m_modifiers;
};

// The keys of the envoy pools and of the default sub-units, in their saved order.
constexpr int32_t PoolKeys[POOL_COUNT] = {KEYWORD_COLONISTS, KEYWORD_MERCHANTS, KEYWORD_MISSIONARIES, KEYWORD_SPIES,
                                          KEYWORD_DIPLOMATS};
// A key's place is the index into m_defaultSubUnits, as a place in PoolKeys is the index into
// m_pools. Writer and reader both go through these tables, so their order must match that of the
// arrays they index.
constexpr int32_t SubUnitKeys[DEFAULT_SUB_UNIT_COUNT] = {KEYWORD_INFANTRY, KEYWORD_CAVALRY,    KEYWORD_ARTILLERY,
                                                         KEYWORD_BIG_SHIP, KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY,
                                                         KEYWORD_TRANSPORT};

// Gives -1 for a key not in the table, which the handlers take to mean that the key is not theirs.
int32_t IndexOfKey(const int32_t* keys, int32_t count, int32_t kind) {
    const int32_t* found = std::find(keys, keys + count, kind);
    return found == keys + count ? -1 : static_cast<int32_t>(found - keys);
}

// Copies the values out in slider order. The writer saves the copy; the reader fills it and sets
// the sliders from it.
std::vector<CFixedPoint> SliderValues(const std::vector<std::unique_ptr<CDistributionSetting>>& sliders) {
    std::vector<CFixedPoint> values;
    for (const auto& slider : sliders) values.push_back(slider->GetValue());
    return values;
}

// A value that cannot be read leaves the target as it was.
void ReadFixed(CReader& reader, CFixedPoint& target) {
    int32_t raw = 0;
    if (reader.ReadFixedPoint(raw)) target.SetRaw(raw);
}

// A fixed value that the game keeps within bounds: one read outside them (the game never writes one,
// so a careless or hostile file holds it) is brought within them, with a line. A text beyond the 32-bit
// range, which the parser holds at that range's bound, counts as outside even where the bound is that
// range's own.
void ReadFixedWithin(CReader& reader, const CCountryTag& tag, CFixedPoint& target, int32_t least, int32_t most) {
    int32_t raw = 0;
    if (!reader.ReadFixedPoint(raw)) return;
    const bool text = !reader.GetLexer().IsBinary();
    int64_t read = raw;
    // Only text can hold a number wider than 32 bits, so only text is parsed again. Without this,
    // a number cut to INT32_MAX would pass unnoticed where the upper bound is INT32_MAX itself.
    if (text) reader.GetValue().ParseWideFixed(read);
    if (read < least || read > most) {
        LOG(LOG_ERROR) << tag.GetCode() << ": '" << reader.GetKey().GetText() << "' "
                       << (text ? std::string(reader.GetValue().GetText()) : CFixedPoint::FromRaw(raw).ToString())
                       << " lies outside " << CFixedPoint::FromRaw(least).ToString() << " to "
                       << CFixedPoint::FromRaw(most).ToString() << " in " << reader.GetFileName() << "; brought within"
                       << std::endl;
        // With bounds 0 and 1000 a raw 1500 becomes 1000 and a raw -20 becomes 0. The value is
        // kept at the bound, not thrown away.
        raw = std::clamp(raw, least, most);
    }
    target.SetRaw(raw);
}

// The value's text, or none for a block (passed over).
bool ReadName(CReader& reader, std::string& name) {
    // The block is passed over whole, so that its items are not taken for keys of the country. The
    // name is left untouched.
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return false;
    }
    return reader.ReadString(name);
}

// Matched as text in HandleNamedToken, like the key of the triggered modifiers.
const char* const DiplomaticOfferKey = "diplomatic_offer";

// An offer record: "actor" (letters), "type" (the action's type id), "date" and the offered action's
// block under its type keyword, its terms (missing in saves from before they were kept).
class COfferBlock final : public CPersistent {
public:
    // Works on the caller's offer through a reference: writing reads from it, reading fills it in
    // place.
    explicit COfferBlock(CCountry::SDiplomaticOffer& offer) : m_offer(offer) {}
    void WriteContents(CWriter& writer) const override {
        writer.WriteString(KEYWORD_ACTOR, m_offer.actor.GetCode());
        writer.WriteInt(KEYWORD_TYPE, m_offer.type);
        writer.WriteObject(KEYWORD_DATE, m_offer.date);
        // The terms' key varies with the action, so the reader has no fixed case for it and tries
        // each key it does not know as an action type in ReadTerms.
        if (m_offer.terms) writer.WriteObject(m_offer.terms->GetType(), *m_offer.terms);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        switch (kind) {
        case KEYWORD_ACTOR: ReadCountryTag(reader, m_offer.actor); break;
        case KEYWORD_TYPE: reader.ReadInt(m_offer.type); break;
        case KEYWORD_DATE: reader.ReadBlock(m_offer.date); break;
        default: ReadTerms(reader, kind); break;
        }
    }
    // Set when the record is not to be kept: terms of the wrong form or given twice.
    bool IsSpoilt() const { return m_spoilt; }

private:
    void ReadTerms(CReader& reader, int32_t kind) {
        CDiplomaticAction* made = MakeDiplomaticAction(kind);
        // The key is no action type. Its value is passed over and the record stays good. The null
        // action must not reach the owning pointer below, which would delete it.
        if (made->IsNull()) {
            reader.SkipValue();
            return;
        }
        // Ownership is taken before the checks, so a refused action is freed on the early return.
        std::shared_ptr<CDiplomaticAction> terms(made);
        // Second terms spoil the record instead of replacing the first, since nothing tells which
        // of the two was meant.
        if (m_offer.terms || !ExpectBlockValue(reader)) {
            m_spoilt = true;
            reader.SkipValue();
            return;
        }
        reader.ReadBlock(*terms);
        m_offer.terms = std::move(terms);
    }

    CCountry::SDiplomaticOffer& m_offer;
    bool m_spoilt = false;
};

}  // namespace

// Reads into a local offer and records it only after the checks, so a refused one leaves the
// country unchanged.
void CCountry::ReadDiplomaticOffer(CReader& reader) {
    if (!ExpectBlockValue(reader)) {
        reader.SkipValue();
        return;
    }
    SDiplomaticOffer offer;
    COfferBlock block(offer);
    reader.ReadBlock(block);
    // An offer of no country or of no kind of action could never be answered; terms that are not the
    // offer's own would let an answer through on terms nobody sent.
    const bool termsFit = !offer.terms || (offer.terms->GetType() == offer.type && offer.terms->GetActor() == offer.actor &&
                                           offer.terms->GetRecipient() == m_tag && offer.terms->GetStartDate() == offer.date);
    if (offer.actor.GetIndex() == 0 || !IsDiplomaticActionType(offer.type) || block.IsSpoilt() || !termsFit) {
        LOG(LOG_ERROR) << m_tag.GetCode() << ": a diplomatic offer of no country, no action type or terms not its own in "
                       << reader.GetFileName() << " is dropped" << std::endl;
        return;
    }
    RecordDiplomaticOffer(std::move(offer));
}

// Says whether the key was an action type, not whether the action was kept. A malformed value is
// passed over and still answers true, so that HandleToken does not try the same key again as a
// name.
bool CCountry::ReadDiplomaticAction(CReader& reader, int32_t kind) {
    CDiplomaticAction* made = MakeDiplomaticAction(kind);
    // Tested before the unique_ptr takes hold, because the null action is not this method's to
    // delete.
    if (made->IsNull()) return false;
    std::unique_ptr<CDiplomaticAction> action(made);
    if (!ExpectBlockValue(reader)) {
        reader.SkipValue();
        return true;
    }
    reader.ReadBlock(*action);
    m_diplomaticActions.push_back(std::move(action));
    return true;
}

void CCountry::WriteContents(CWriter& writer) const {
    // Who plays the country is the controllers' word, on a client as on the host.
    const CCurrentGameState* state = PeekCurrentGameState();
    // Without a game state nothing is written. The reader passes this key over, so it does not
    // decide who plays the country after a load.
    if (state && !state->IsAIControlled(m_tag) && !m_tag.IsRebels() && !m_tag.IsNatives() && !m_tag.IsPirates())
        writer.WriteBool(KEYWORD_HUMAN, true);
    writer.WriteObject(KEYWORD_FLAGS, m_flags);
    writer.WriteInt(KEYWORD_CAPITAL, m_capitalId);
    WriteDefinitions(writer);
    WriteMoney(writer);
    WriteCourt(writer);
    m_candidateEvents.Write(writer);
}

void CCountry::WriteDefinitions(CWriter& writer) const {
    // Definitions that are not valid are left out of the block, so no key names a missing culture,
    // religion or group.
    if (GetPrimaryCulture().IsValid()) writer.WriteKeywordValue(KEYWORD_PRIMARY_CULTURE, m_primaryCulture->GetKeywordId());
    for (const CCulture* culture : m_acceptedCultures) writer.WriteKeywordValue(KEYWORD_ACCEPTED_CULTURE, culture->GetKeywordId());
    if (GetReligion().IsValid()) writer.WriteKeywordValue(KEYWORD_RELIGION, m_religion->GetKeywordId());
    if (GetTechnologyGroup().IsValid())
        writer.WriteKeywordValue(KEYWORD_TECHNOLOGY_GROUP, m_technologyGroup->GetKeywordId());
    writer.WriteObject(KEYWORD_TECHNOLOGY, *m_technologyStatus);
    // Written only when set: a block without the key leaves the flag as the country had it before
    // the read.
    if (m_luck) writer.WriteBool(KEYWORD_LUCK, true);
    if (m_convert) writer.WriteBool(KEYWORD_CONVERT, true);
    const CCurrentGameState* state = PeekCurrentGameState();
    // The empire holds the list of electors. The country's block only repeats its own membership,
    // and the reader puts it back into the empire's list.
    if (state && const_cast<CCurrentGameState*>(state)->GetEmpire().IsElector(m_tag.GetIndex()))
        writer.WriteBool(KEYWORD_ELECTOR, true);
    writer.WriteBool(KEYWORD_AUTO_SEND_MERCHANTS, m_autoSendMerchants);
}

void CCountry::WriteMoney(CWriter& writer) const {
    // The list fixes the order of the saved keys. Values go out raw, as ReadFixed and
    // ReadFixedWithin take them back.
    for (const auto& [key, value] : {std::pair{KEYWORD_PRESTIGE, m_prestige}, {KEYWORD_STABILITY, m_stability},
                                     {KEYWORD_STABILITY_INVESTMENT, m_stabilityInvestment},
                                     {KEYWORD_TREASURY, m_treasury}, {KEYWORD_CURRENT_INCOME, m_currentIncome},
                                     {KEYWORD_ESTIMATED_MONTHLY_INCOME, m_estimatedMonthlyIncome},
                                     {KEYWORD_INFLATION, m_inflation}})
        writer.WriteFixed(key, value.GetRaw());
    writer.WriteObject(KEYWORD_LAST_BANKRUPT, m_lastBankrupt);
    writer.WriteObject(KEYWORD_WARTAX, m_wartax);
    for (const auto& [key, value] : {std::pair{KEYWORD_WAR_EXHAUSTION, m_warExhaustion},
                                     {KEYWORD_LAND_MAINTENANCE, m_landMaintenance},
                                     {KEYWORD_NAVAL_MAINTENANCE, m_navalMaintenance},
                                     {KEYWORD_ARMY_TRADITION, m_armyTradition},
                                     {KEYWORD_NAVY_TRADITION, m_navyTradition}})
        writer.WriteFixed(key, value.GetRaw());
    // Slider values are saved without names, so their order alone ties each to its slider.
    WriteFixedList(writer, KEYWORD_DISTRIBUTION, SliderValues(m_distribution));
    WriteFixedList(writer, KEYWORD_TOLERANCE, m_tolerance);
    writer.WriteObject(KEYWORD_LEDGER, m_ledger);
    writer.WriteInt(KEYWORD_CANCELLED_LOANS, m_cancelledLoans);
    writer.WriteInt(KEYWORD_LOAN_SIZE, m_loanSize);
    for (const auto& loan : m_loans) writer.WriteObject(KEYWORD_LOAN, *loan);
    writer.WriteFixed(KEYWORD_BADBOY, m_badboy.GetRaw());
}

void CCountry::WriteCourt(CWriter& writer) const {
    // An idea is a key of its own with a yes. HandleNamedToken finds it again by name.
    for (const CIdea* idea : m_ideas)
        if (idea->IsValid()) writer.WriteBool(idea->GetKeywordId(), true);
    // A removed advisor's node may still be in the list, marked as such, and must not be saved as
    // hired.
    for (const auto* node = m_advisors.GetHead(); node; node = node->next)
        if (!node->removed) writer.WriteObjectIdField(KEYWORD_ADVISOR, node->value->GetObjectId());
    if (GetGovernment().IsValid()) writer.WriteKeywordValue(KEYWORD_GOVERNMENT, m_government->GetKeywordId());
    for (int32_t i = 0; i < POOL_COUNT; ++i) writer.WriteFixed(PoolKeys[i], m_pools[static_cast<size_t>(i)].GetRaw());
    writer.WriteObject(KEYWORD_LAST_POLICY_CHANGE, m_lastPolicyChange);
    for (const auto& policy : m_policies) writer.WriteInt(policy->GetDefinition().GetKeywordId(), policy->GetPosition());
    m_timedModifiers.Write(writer);
    // An empty list writes no key at all.
    if (!m_extraModifiers.empty()) writer.WriteNamedObject(TriggeredModifiersKey, CTriggeredModifierNames(m_extraModifiers));
    writer.WriteFixed(KEYWORD_MANPOWER, m_manpower.GetRaw());
    for (int32_t i = 0; i < DEFAULT_SUB_UNIT_COUNT; ++i) {
        const CSubUnitDefinition* definition = m_defaultSubUnits[static_cast<size_t>(i)];
        // Compared by address with the one null definition, which marks a category without a
        // default unit. Such a category writes nothing.
        if (definition != &CNullSubUnitDefinition::GetInstance()) writer.WriteString(SubUnitKeys[i], definition->GetTag());
    }
    // The status toward every country that owns land, under its tag, in the countries' order.
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Relations with countries that own no land are left out. Those written are read back in
    // HandleNamedToken by their three-letter key.
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry* other = countries.GetCountry(index);
        if (other && !other->GetOwnedProvinces().empty())
            writer.WriteNamedObject(other->GetTag().GetCode(), GetRelation(other->GetTag()));
    }
    // The pending diplomatic actions, each under its type keyword, and the offers awaiting an answer.
    for (const auto& action : m_diplomaticActions) writer.WriteObject(action->GetType(), *action);
    // Each offer is copied because COfferBlock takes one it may change, while this method is
    // const. The copy shares the terms and does not duplicate them.
    for (SDiplomaticOffer offer : m_diplomaticOffers) writer.WriteNamedObject(DiplomaticOfferKey, COfferBlock(offer));
    // The history first: its rulers and leaders are registered before the references below name them.
    if (!m_history.GetEntries().empty()) writer.WriteObject(KEYWORD_HISTORY, m_history);
    // Armies aboard a fleet are written inside the fleet.
    for (const auto& unit : m_units) {
        const CArmy* army = unit->IsArmy() ? static_cast<const CArmy*>(unit.get()) : nullptr;
        // Written here as well, a carried army would come back twice: once on its own and once
        // with the fleet.
        if (army && army->GetTransport()) continue;
        writer.WriteObject(unit->IsArmy() ? KEYWORD_ARMY : KEYWORD_NAVY, *unit);
    }
    for (const CLeader* leader : m_leaders) writer.WriteObjectIdField(KEYWORD_LEADER, leader->GetObjectId());
    // A ruler who leads is among the leaders (the read adds him): written so even when the block he
    // was read from had a bad item and never finished, so the save reads back to itself.
    const CLeader* rulerLeader = GetMonarch().GetLeader();
    // The same test as in PostRead, so the ruler's leader is written once whether or not PostRead
    // has already added him.
    if (rulerLeader && std::find(m_leaders.begin(), m_leaders.end(), rulerLeader) == m_leaders.end())
        writer.WriteObjectIdField(KEYWORD_LEADER, rulerLeader->GetObjectId());
    if (GetMonarch().IsValid()) writer.WriteObjectIdField(KEYWORD_MONARCH, GetMonarch().GetObjectId());
    for (const CMonarch* monarch : m_previousMonarchs)
        if (monarch->IsValid()) writer.WriteObjectIdField(KEYWORD_PREVIOUS_MONARCH, monarch->GetObjectId());
}

// Passes the key down a chain in which a handler answers true once it has dealt with the key, even
// if the value was bad. Keywords go first, then action types; what is left is looked up by its
// text in HandleNamedToken, which reports what nobody knows.
void CCountry::HandleToken(CReader& reader, int32_t kind) {
    if (kind == CandidateEventsKeyword()) {
        m_candidateEvents.Read(reader, false);
        return;
    }
    if (HandleDefinitionToken(reader, kind) || HandleValueToken(reader, kind) || HandleListToken(reader, kind)) return;
    if (ReadDiplomaticAction(reader, kind)) return;
    HandleNamedToken(reader);
}

// A name that is not found leaves the field as it was, and the key still counts as handled. Only
// historical ideas, historical units and default sub-units write a log line for it.
bool CCountry::HandleDefinitionToken(CReader& reader, int32_t kind) {
    std::string name;
    switch (kind) {
    case KEYWORD_COLOR:
        // The first colour and the mark that a colour was given follow only a block that was read
        // well.
        if (reader.ReadBlock(m_color)) {
            m_colors[0] = m_color;
            m_hasColor = true;
        }
        return true;
    case KEYWORD_LEADER_NAMES:
        ReadWordList(reader, [this](std::string word) { m_leaderNames.push_back(std::move(word)); });
        return true;
    case KEYWORD_SHIP_NAMES:
        ReadWordList(reader, [this](std::string word) { m_shipNames.push_back(std::move(word)); });
        return true;
    case KEYWORD_MONARCH_NAMES: reader.ReadBlock(m_monarchNames); return true;
    case KEYWORD_GRAPHICAL_CULTURE:
        if (ReadName(reader, name))
            if (const CGraphicalCultureType* type = CGraphicalCultureTypeDatabase::GetInstance().FindByName(name))
                m_graphicalCulture = type;
        return true;
    case KEYWORD_HISTORICAL_IDEAS:
        // An unknown word is reported and left out, and the rest of the list is still read.
        ReadWordList(reader, [this, &reader](std::string word) {
            const CIdea* idea = CIdeaDatabase::GetInstance().FindIdea(word);
            if (idea && idea->IsValid()) m_historicalIdeas.push_back(idea);
            else LOG(LOG_ERROR) << "Unknown idea-type ==>'" << word << "'<== for historical ideas in country file "
                                << reader.GetFileName() << std::endl;
        });
        return true;
    case KEYWORD_HISTORICAL_UNITS:
        ReadWordList(reader, [this, &reader](std::string word) {
            if (const CSubUnitDefinition* unit = FindSubUnitDefinition(word)) m_historicalUnits.push_back(unit);
            else LOG(LOG_ERROR) << "Unknown unit-type ==>'" << word << "'<== for historical units in country file "
                                << reader.GetFileName() << std::endl;
        });
        return true;
    case KEYWORD_PRIMARY_CULTURE:
        if (ReadName(reader, name))
            if (const CCulture* culture = CCultureDatabase::GetInstance().FindCulture(name)) m_primaryCulture = culture;
        // Called after the field is set, as for religion and prestige, and also when the name was
        // not found.
        NoteDriftFacts();
        return true;
    case KEYWORD_ACCEPTED_CULTURE:
        if (ReadName(reader, name))
            if (const CCulture* culture = CCultureDatabase::GetInstance().FindCulture(name))
                m_acceptedCultures.push_back(culture);
        return true;
    case KEYWORD_RELIGION:
        if (ReadName(reader, name))
            if (const CReligion* religion = CReligionDatabase::GetInstance().FindReligion(name)) m_religion = religion;
        NoteDriftFacts();
        return true;
    case KEYWORD_TECHNOLOGY_GROUP:
        if (ReadName(reader, name))
            if (const CTechnologyGroup* group = CTechnologyDatabase::GetInstance().FindGroup(name))
                m_technologyGroup = group;
        // The technology group is an input of the neighbour bonus table, so the table is told once
        // the new group is in place.
        CNeighbourBonusTable::NoteInputsChanged();
        return true;
    case KEYWORD_GOVERNMENT:
        if (ReadName(reader, name))
            if (const CGovernment* government = CGovernmentDatabase::GetInstance().FindGovernment(name))
                m_government = government;
        return true;
    default: break;
    }
    // The sub-unit keys are found through their table rather than as cases, so the index of the
    // category comes with the match.
    const int32_t category = IndexOfKey(SubUnitKeys, DEFAULT_SUB_UNIT_COUNT, kind);
    if (category < 0) return false;
    if (!ReadName(reader, name)) return true;
    const CSubUnitDefinition* definition = FindSubUnitDefinition(name);
    if (!definition) {
        LOG(LOG_ERROR) << "Unknown default unit-type ==>'" << name << "'<== in country file " << reader.GetFileName()
                       << std::endl;
        // An unknown unit replaces an earlier default with the null definition, and WriteCourt
        // then writes no key for the category.
        definition = &CNullSubUnitDefinition::GetInstance();
    }
    m_defaultSubUnits[static_cast<size_t>(category)] = definition;
    return true;
}

// The bounds given here are raw values, so they are compared with the numbers as stored and not as
// shown in text. Income and treasury have no bounds, as both may fall below zero.
bool CCountry::HandleValueToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_MANPOWER: ReadFixedWithin(reader, m_tag, m_manpower, 0, INT32_MAX); return true;
    case KEYWORD_TREASURY: ReadFixed(reader, m_treasury); return true;
    case KEYWORD_CURRENT_INCOME: ReadFixed(reader, m_currentIncome); return true;
    case KEYWORD_STABILITY:
        ReadFixedWithin(reader, m_tag, m_stability, -COUNTRY_STABILITY_BOUND, COUNTRY_STABILITY_BOUND);
        return true;
    case KEYWORD_STABILITY_INVESTMENT: ReadFixedWithin(reader, m_tag, m_stabilityInvestment, 0, INT32_MAX); return true;
    case KEYWORD_INFLATION:
        // A game that starts before 1453 starts with negative inflation, which its first month raises to 0.
        // Effects and bankruptcy raise it without a ceiling (up to the 32-bit range) and only the month's end
        // caps it, so a game saved within a month holds any value up to that range.
        ReadFixedWithin(reader, m_tag, m_inflation, -COUNTRY_INFLATION_MAXIMUM, INT32_MAX);
        return true;
    case KEYWORD_LAND_MAINTENANCE: ReadFixedWithin(reader, m_tag, m_landMaintenance, 0, 1000); return true;
    case KEYWORD_NAVAL_MAINTENANCE: ReadFixedWithin(reader, m_tag, m_navalMaintenance, 0, 1000); return true;
    case KEYWORD_WAR_EXHAUSTION: ReadFixedWithin(reader, m_tag, m_warExhaustion, 0, INT32_MAX); return true;
    case KEYWORD_ARMY_TRADITION:
        ReadFixedWithin(reader, m_tag, m_armyTradition, 0, COUNTRY_TRADITION_MAXIMUM);
        return true;
    case KEYWORD_NAVY_TRADITION:
        ReadFixedWithin(reader, m_tag, m_navyTradition, 0, COUNTRY_TRADITION_MAXIMUM);
        return true;
    case KEYWORD_BADBOY: ReadFixedWithin(reader, m_tag, m_badboy, 0, INT32_MAX); return true;
    case KEYWORD_PRESTIGE:
        ReadFixedWithin(reader, m_tag, m_prestige, -COUNTRY_PRESTIGE_BOUND, COUNTRY_PRESTIGE_BOUND);
        NoteDriftFacts();
        return true;
    case KEYWORD_ESTIMATED_MONTHLY_INCOME: ReadFixed(reader, m_estimatedMonthlyIncome); return true;
    case KEYWORD_CAPITAL: {
        int32_t capital = 0;
        // An unreadable number keeps the capital the country had.
        if (!reader.ReadInt(capital)) return true;
        // A saved game is read once the map exists: an id outside its province table is refused.
        const CCurrentGameState* state = PeekCurrentGameState();
        // Without a game state, or before it has provinces, the count is 0 and the id is taken
        // unchecked.
        const int32_t provinces = state ? state->GetProvinceCount() : 0;
        // Valid ids run from 0 to the count less one: with 2000 provinces 1999 is kept and 2000
        // becomes 0.
        if (provinces > 0 && (capital < 0 || capital >= provinces)) {
            LOG(LOG_ERROR) << m_tag.GetCode() << ": capital " << capital << " is outside the province table in "
                           << reader.GetFileName() << "; no capital" << std::endl;
            capital = 0;
        }
        m_capitalId = capital;
        return true;
    }
    case KEYWORD_CANCELLED_LOANS:
        // The number goes straight into the field and is put right afterwards, so a negative count
        // does not survive the case.
        if (reader.ReadInt(m_cancelledLoans) && m_cancelledLoans < 0) {
            LOG(LOG_ERROR) << m_tag.GetCode() << ": " << m_cancelledLoans << " cancelled loans in " << reader.GetFileName()
                           << "; none" << std::endl;
            m_cancelledLoans = 0;
        }
        return true;
    case KEYWORD_LOAN_SIZE:
        // A size outside 1 to 100 becomes 1 rather than the nearest bound: 250 gives 1, not 100.
        // No line is logged.
        if (reader.ReadInt(m_loanSize) && (m_loanSize < 1 || m_loanSize > 100)) m_loanSize = 1;
        return true;
    case KEYWORD_LAST_BANKRUPT: reader.ReadBlock(m_lastBankrupt); return true;
    case KEYWORD_WARTAX: reader.ReadBlock(m_wartax); return true;
    case KEYWORD_LAST_POLICY_CHANGE: reader.ReadBlock(m_lastPolicyChange); return true;
    case KEYWORD_CONVERT: m_convert = m_convert || ReadYesValue(reader); return true;
    case KEYWORD_LUCK: m_luck = m_luck || ReadYesValue(reader); return true;
    case KEYWORD_AUTO_SEND_MERCHANTS: reader.ReadBool(m_autoSendMerchants); return true;
    case KEYWORD_HUMAN: reader.SkipValue(); return true;
    case KEYWORD_ELECTOR:
        // The value is read before the tag is tested, so it is consumed even for a country without
        // a valid tag. The membership goes to the empire, not into a field of the country.
        if (ReadYesValue(reader) && m_tag.IsValid()) GetCurrentGameState().GetEmpire().AddElector(m_tag, false);
        return true;
    default: break;
    }
    // The envoy pools share one rule, so a single call with the found index serves them all.
    const int32_t pool = IndexOfKey(PoolKeys, POOL_COUNT, kind);
    if (pool < 0) return false;
    ReadFixedWithin(reader, m_tag, m_pools[static_cast<size_t>(pool)], 0, COUNTRY_POOL_MAXIMUM);
    return true;
}

bool CCountry::HandleListToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FLAGS: reader.ReadBlock(m_flags); return true;
    case KEYWORD_TECHNOLOGY: reader.ReadBlock(*m_technologyStatus); return true;
    case KEYWORD_LEDGER: reader.ReadBlock(m_ledger); return true;
    case KEYWORD_DISTRIBUTION: {
        // Starts from the sliders' present values, so any value the read leaves alone is set back
        // unchanged.
        std::vector<CFixedPoint> values = SliderValues(m_distribution);
        ReadFixedList(reader, values);
        for (size_t i = 0; i < values.size(); ++i) m_distribution[i]->SetValue(values[i]);
        return true;
    }
    case KEYWORD_TOLERANCE: ReadFixedList(reader, m_tolerance); return true;
    case KEYWORD_LOAN: ReadLoan(reader); return true;
    case KEYWORD_MODIFIER: m_timedModifiers.Read(reader); return true;
    case KEYWORD_MONARCH:
        // A reference that leads to no ruler leaves the present one. A good one also sets the
        // ruler's date back to the default, so that no date of an earlier ruler stays with the new
        // one.
        if (CMonarch* monarch = ReadObjectReference<CMonarch>(reader)) {
            m_rulerDate = CZAMDate();
            m_monarchReference = monarch;
        }
        return true;
    case KEYWORD_PREVIOUS_MONARCH:
        // Ruler after ruler is added in the order of the file, without a test for repeats.
        if (CMonarch* monarch = ReadObjectReference<CMonarch>(reader)) m_previousMonarchs.push_back(monarch);
        return true;
    case KEYWORD_LEADER:
        if (const CLeader* leader = ReadObjectReference<CLeader>(reader)) {
            // Listed twice, a leader would count twice and outlive his death in the second entry.
            if (std::find(m_leaders.begin(), m_leaders.end(), leader) != m_leaders.end())
                LOG(LOG_ERROR) << m_tag.GetCode() << ": the leader " << leader->GetObjectId().id << " is listed twice in "
                               << reader.GetFileName() << std::endl;
            else m_leaders.push_back(leader);
        }
        return true;
    case KEYWORD_HISTORY: reader.ReadBlock(m_history); return true;
    case KEYWORD_ARMY:
    case KEYWORD_NAVY: ReadUnit(reader, kind == KEYWORD_NAVY); return true;
    case KEYWORD_ADVISOR:
        if (CAdvisor* advisor = ReadObjectReference<CAdvisor>(reader)) {
            bool hired = false;
            // Walks the whole list first; the advisor is added only if no node already holds him.
            for (const auto* node = m_advisors.GetHead(); node; node = node->next) hired |= node->value == advisor;
            if (hired) LOG(LOG_ERROR) << m_tag.GetCode() << ": the advisor " << advisor->GetObjectId().id
                                                         << " is hired twice in " << reader.GetFileName() << std::endl;
            else m_advisors.AddTail(advisor);
        }
        return true;
    default: return false;
    }
}

// Tries the key in turn as the offer key, the triggered modifiers, a policy, an idea and a country
// tag. The first match wins, so a name shared by two kinds goes to the earlier one.
void CCountry::HandleNamedToken(CReader& reader) {
    const std::string key = reader.GetKey().GetText();
    if (key == DiplomaticOfferKey) {
        ReadDiplomaticOffer(reader);
        return;
    }
    if (key == TriggeredModifiersKey) {
        ReadWordList(reader, [this, &reader](const std::string& name) {
            const CTriggeredModifier* modifier = CTriggeredModifierDatabase::GetInstance().FindModifier(name);
            if (!modifier) {
                LOG(LOG_ERROR) << m_tag.GetCode() << ": unknown triggered modifier '" << name << "' in "
                               << reader.GetFileName() << std::endl;
                return;
            }
            // A name given twice is kept once, without a report, since a second entry would also
            // be written to the save twice.
            if (std::find(m_extraModifiers.begin(), m_extraModifiers.end(), modifier) == m_extraModifiers.end())
                m_extraModifiers.push_back(modifier);
        });
        return;
    }
    if (const CPolicyDefinition* definition = CPolicyDatabase::GetInstance().FindPolicy(key)) {
        int32_t position = 0;
        if (!reader.ReadInt(position)) return;
        // The position goes to the policy the country already holds for this definition; none is
        // created.
        for (const auto& policy : m_policies)
            if (&policy->GetDefinition() == definition) policy->SetValue(position);
        return;
    }
    if (const CIdea* idea = CIdeaDatabase::GetInstance().FindIdea(key); idea && idea->IsValid()) {
        // The key alone grants the idea. Its value is passed over unread.
        reader.SkipValue();
        AddIdea(*idea);
        return;
    }
    // Only keys of three characters are looked up as tags, and a tag of index 0 counts as not
    // found.
    if (const CCountryTag tag = key.size() == 3 ? CCountryDatabase::GetInstance().FindTag(key) : CCountryTag();
        tag.GetIndex() != 0) {
        reader.ReadBlock(GetRelation(tag));
        return;
    }
    LOG(LOG_ERROR) << "Unknown tag ==>'" << key << "'<==  in country file " << reader.GetFileName() << " # "
                   << reader.GetLine() << std::endl;
    // The value, a block included, is passed over so that reading goes on at the next key of the
    // country.
    reader.SkipValue();
}

// Builds the unit, reads it, and hands it to the country only when it stands in a province.
void CCountry::ReadUnit(CReader& reader, bool navy) {
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    std::unique_ptr<CUnit> unit;
    if (navy) unit = std::make_unique<CNavy>();
    else unit = std::make_unique<CArmy>();
    // Idler and owner are set first, so they are in place while the unit's contents are read.
    unit->SetIdler(m_idler);
    unit->SetOwner(m_tag);
    reader.ReadBlock(*unit);
    // Done before the location is tested, so a unit about to be dropped has been registered too.
    EnsureRegistered(*unit);
    if (!unit->GetLocation()) {
        LOG(LOG_ERROR) << m_tag.GetCode() << ": the unit " << unit->GetName() << " stands in no province in "
                       << reader.GetFileName() << "; it is dropped with all it holds" << std::endl;
        // The armies aboard must be let go while the fleet still exists: the return destroys it.
        if (CNavy* fleet = unit->AsNavy()) fleet->DropCarriedArmies();
        return;
    }
    AddUnit(std::move(unit));
}

void CCountry::ReadLoan(CReader& reader) {
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return;
    }
    auto loan = std::make_unique<CLoan>();
    reader.ReadBlock(*loan);
    // A refused loan is destroyed here, before it could be given an id.
    if (loan->IsRefused()) return;
    // A loan that read no id takes one now, and is saved with it: else every load would give it another.
    EnsureRegistered(*loan);
    AddLoan(std::move(loan));
}

// Runs after the whole block has been read, because its keys may come in any order and these steps
// need several of them together.
void CCountry::PostRead() {
    // Neither a missing key nor an unknown name sets the type, so both end in this fallback with a
    // log line.
    if (!m_graphicalCulture) {
        m_graphicalCulture = CGraphicalCultureTypeDatabase::GetInstance().FindByName("latingfx");
        LOG(LOG_ERROR) << "No gfxculturetype set for " << m_tag.GetCode() << std::endl;
    }
    // Technology and its group are separate keys, so the status is worked out again only when both
    // are known.
    m_technologyStatus->Recalculate();
    const CLeader* leader = GetMonarch().GetLeader();
    // A ruler who leads must be among the leaders, but he may already have been read from a leader
    // key, hence the search.
    if (leader && std::find(m_leaders.begin(), m_leaders.end(), leader) == m_leaders.end()) m_leaders.push_back(leader);
}
