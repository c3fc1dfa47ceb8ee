// The religious commands: missionaries, tolerance, the defender of the faith and conversion.
#include "gamestate/religioncommands.h"

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/religion.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/missionaryconstruction.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "net/commandregistry.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// Carries out four country commands: sending a missionary, setting tolerance, claiming the
// defender's title and changing the state religion. IsValid holds the conditions; Execute finds
// the country again by tag, stops if there is none, and applies the change without repeating most
// of those conditions, so a command has to pass IsValid first. Religions are handled as pointers
// or references to the database's own objects, which lets conversion compare faiths by address.
// Missionaries and the defender's title are booked under the same expense number.
constexpr int32_t ExpenseMissionary = 7;
constexpr int32_t ConversionStability = 5;
// Given to relations with countries of the new faith and, with the sign turned, to those of the
// old one; countries of a third faith keep their value.
constexpr int32_t ConversionRelationValue = 200;

// GetPoolValue answers through an out parameter; returning the value lets IsValid test it in one
// expression.
CFixedPoint Pool(const CCountry& country, int32_t pool) {
    CFixedPoint value;
    country.GetPoolValue(value, pool);
    return value;
}

}  // namespace

// --- send_missionary ---

std::unique_ptr<CCommand> CSendMissionaryCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSendMissionaryCommand::IsValid() const {
    const CCountry* country = FindRealCountry(GetCountryTag());
    const CProvince* province = FindMapProvince(GetLocation());
    if (!country || !province || province->HasPendingConstruction()) return false;
    // A part of a missionary in the pool does not count: at 0.900 the command is refused.
    if (Pool(*country, POOL_MISSIONARIES).ToInt() <= 0) return false;
    return country->CanAffordMissionary(*province);
}

void CSendMissionaryCommand::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    CProvince* province = FindMapProvince(GetLocation());
    if (!country || !province) return;
    const CZAMDate now = GetCurrentGameState().GetCurrentDate();
    CZAMDate arrival = now;
    // Start and arrival come from one reading of today's date, so they lie exactly the travel days
    // apart.
    arrival.AddDays(country->GetMissionaryTravelDays(*province));
    auto missionary = std::make_unique<CMissionaryConstruction>();
    missionary->SetCountry(GetCountryTag());
    // The dates are filled in before AddConstruction, since the move there leaves this pointer
    // null.
    missionary->SetDates(now, arrival);
    province->AddConstruction(std::move(missionary));
    country->UsePoolUnit(POOL_MISSIONARIES);
    CFixedPoint cost;
    country->GetMissionaryCost(cost, *province);
    country->AddExpense(ExpenseMissionary, cost);
}

// --- changetolerance ---

void CChangeTolerance::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    WriteFixedList(writer, KEYWORD_DATA, m_values);
}

void CChangeTolerance::HandleToken(CReader& reader, int32_t kind) {
    // Values accumulate over repeated "data" blocks until MaxValues is reached.
    if (kind == KEYWORD_DATA) AppendFixedList(reader, m_values, MaxValues);
    else CCountryCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CChangeTolerance::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangeTolerance::IsValid() const {
    const CCountry* country = FindRealCountry(GetCountryTag());
    if (!country || m_values.size() != country->GetTolerance().size()) return false;
    // The list must fit the country and the database alike: with 10 religions and a country
    // holding 9 values, neither 9 nor 10 values would pass.
    return m_values.size() == static_cast<size_t>(CReligionDatabase::GetInstance().GetReligionCount());
}

void CChangeTolerance::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    if (!country) return;
    country->SetToleranceValues(m_values);
    // Goes by control, not ownership, and comes after SetToleranceValues so that the rebuild finds
    // the new values in place. An id without a map province is passed over.
    for (int32_t id : country->GetControlledProvinces()) {
        if (CProvince* province = FindMapProvince(id)) province->RecalculateModifier();
    }
    if (country->IsLocalPlayer() && country->GetIdler()) country->GetIdler()->RefreshDomesticView();
}

// --- claimdefender ---

std::unique_ptr<CCommand> CClaimDefender::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CClaimDefender::IsValid() const {
    const CCountry* country = FindRealCountry(GetCountryTag());
    return country && country->GetReligion().IsValid() && country->CanClaimDefenderOfFaith();
}

void CClaimDefender::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    if (!country) return;
    // The religion is one of the game's; the country holds it only as const.
    CReligion* religion = CReligionDatabase::GetInstance().FindReligion(country->GetReligion().GetTag());
    if (!religion) return;
    // The title is stored on the religion, not on the country, and is set first so that the
    // modifier is rebuilt with the claim in place.
    religion->SetDefender(GetCountryTag());
    country->RecalculateModifier();
    country->UpdateMaxManpower();
    // A computer-run country claims the title free of charge.
    if (!GetCurrentGameState().IsAIControlled(GetCountryTag()))
        country->AddExpense(ExpenseMissionary, country->GetDefenderOfFaithCost());

    CMessageHandler& messages = CMessageHandler::GetInstance();
    if (country->IsLocalPlayer()) {
        messages.AddMessage(CMessage(messages.GetMessageType("CLAIM_DEFENDER"), {}, GetCountryTag()), messages,
                            &CMessageHandler::GoToProvince);
    } else if (IsDiscoveredByLocalPlayer(country->GetCapitalProvince())) {
        // A claimant whose capital the local player has not discovered gets the title without a
        // message.
        messages.AddMessage(CMessage(messages.GetMessageType("CLAIM_DEFENDER_OTHER"),
                                     {{"COUNTRY", GetCountryTag().GetName()}}, GetCountryTag()),
                            messages, &CMessageHandler::GoToProvince);
    }
}

// --- convert ---

void CConvert::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    if (m_religion) writer.WriteString(KEYWORD_RELIGION, m_religion->GetTag());
}

void CConvert::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_RELIGION) {
        CCountryCommand::HandleToken(reader, kind);
        return;
    }
    std::string name;
    // An unknown name sets the religion to null, which IsValid refuses; a string that cannot be
    // read leaves the earlier value.
    if (reader.ReadString(name)) m_religion = CReligionDatabase::GetInstance().FindReligion(name);
}

std::unique_ptr<CCommand> CConvert::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CConvert::IsValid() const {
    // An unknown religion is refused before the country is asked about it.
    if (!m_religion || !m_religion->IsValid()) return false;
    const CCountry* country = FindRealCountry(GetCountryTag());
    return country && country->CanChangeReligionTo(*m_religion);
}

void CConvert::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    if (!country || !m_religion) return;
    CCurrentGameState& state = GetCurrentGameState();
    // Both faiths are fixed here, ahead of the change, because the relation values, the reaction
    // text and the cardinals all depend on comparing the old one with the new.
    const CReligion& old = country->GetReligion();
    const CReligion& next = *m_religion;
    const CCountryTag& tag = GetCountryTag();

    country->LowerStability(CFixedPoint(ConversionStability));
    for (CCountry* other : state.GetCountries()) {
        if (!other || other == country) continue;
        // The change is made in the other country's relation towards the converting one, not the
        // other way round.
        if (&other->GetReligion() == &next) other->ChangeRelationValue(tag, CFixedPoint(ConversionRelationValue));
        if (&other->GetReligion() == &old) other->ChangeRelationValue(tag, CFixedPoint(-ConversionRelationValue));
        // Stands apart from the faith tests, so an ally of the new faith gains the 200 and still
        // loses the alliance.
        if (const CAlliance* alliance = other->GetRelation(tag).GetAlliance())
            state.GetDiplomacy().RemoveRelation(*alliance);
    }

    CTextParameterList parameters = {{"COUNTRY", country->GetName()}, {"RELIGION", next.GetLocalizedName()}};
    CMessageHandler& messages = CMessageHandler::GetInstance();
    if (country->IsLocalPlayer()) {
        messages.AddMessage(CMessage(messages.GetMessageType("WECONVERT"), std::move(parameters), tag));
    } else if (IsDiscoveredByLocalPlayer(country->GetCapitalProvince())) {
        const CCountry* local = state.GetCountry(state.GetPlayerTag());
        // Without a local country this stays null, matches neither faith and gives the neutral
        // reaction.
        const CReligion* localReligion = local ? &local->GetReligion() : nullptr;
        // The reaction follows the local player's own faith: bad if the convert leaves it, good if
        // the convert joins it, neutral for a third one.
        const char* reaction = localReligion == &old    ? "CONVERTBAD"
                               : localReligion == &next ? "CONVERTGOOD"
                                                        : "CONVERTNEUTRAL";
        // Added in this branch alone, as the local player's own conversion message carries no
        // reaction.
        parameters.push_back({"REACTION", LocalizeKey(OSTREL_TEXT_SOURCE, reaction)});
        messages.AddMessage(CMessage(messages.GetMessageType("OTHERCONVERT"), std::move(parameters), tag));
    }

    // Moving between two faiths that both have the papacy, or into one from outside, leaves the
    // cardinals where they are.
    if (old.HasPapacy() && !next.HasPapacy()) state.HandCardinalsToCuria(tag);
    // Comes last: until here the country still holds the old faith, and the steps above run
    // against that state.
    country->SetReligion(next, true);
}

// The prototype for conversion starts with a null religion, so IsValid refuses it until a known
// one is read.
void RegisterReligionCommandPrototypes() {
    RegisterCommandPrototype(std::make_unique<CSendMissionaryCommand>());
    RegisterCommandPrototype(std::make_unique<CChangeTolerance>());
    RegisterCommandPrototype(std::make_unique<CClaimDefender>());
    RegisterCommandPrototype(std::make_unique<CConvert>());
}
