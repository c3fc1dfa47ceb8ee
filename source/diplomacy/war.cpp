// Wars: their sides, the links into the countries' statuses and the name.
#include "diplomacy/war.h"

#include <algorithm>

#include "country/country.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "text/textdatabase.h"

namespace {

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string DisplayName(const std::vector<CCountryTag>& side) {
    if (side.empty()) return std::string();
    const CCountry* country = side.front().GetCountry();
    return country ? country->GetName() : side.front().GetCode();
}

bool OnSides(const CWar& war, const CCountryTag& a, const CCountryTag& b, bool sameSide) {
    const bool aAttacks = Contains(war.GetAttackers(), a);
    const bool aDefends = Contains(war.GetDefenders(), a);
    const bool bAttacks = Contains(war.GetAttackers(), b);
    const bool bDefends = Contains(war.GetDefenders(), b);
    return sameSide ? (aAttacks && bAttacks) || (aDefends && bDefends) : (aAttacks && bDefends) || (aDefends && bAttacks);
}

// Another active war that still sets the two against each other (sameSide false) or on one side.
CWar* OtherWar(const CWar& leaving, const CCountryTag& a, const CCountryTag& b, bool sameSide) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return nullptr;
    for (CWar* war : state->GetActiveWars()) {
        if (war != &leaving && OnSides(*war, a, b, sameSide)) return war;
    }
    return nullptr;
}

}  // namespace

bool CWar::IsParticipant(const CCountryTag& tag) const {
    return Contains(m_attackers, tag) || Contains(m_defenders, tag);
}

void CWar::AddAttacker(const CCountryTag& tag) {
    if (IsParticipant(tag)) return;
    Link(tag, m_defenders, m_attackers, true);
    m_attackers.push_back(tag);
}

void CWar::AddDefender(const CCountryTag& tag) {
    if (IsParticipant(tag)) return;
    Link(tag, m_attackers, m_defenders, true);
    m_defenders.push_back(tag);
}

void CWar::RemoveAttacker(const CCountryTag& tag) {
    if (!Contains(m_attackers, tag)) return;
    std::erase(m_attackers, tag);
    Link(tag, m_defenders, m_attackers, false);
}

void CWar::RemoveDefender(const CCountryTag& tag) {
    if (!Contains(m_defenders, tag)) return;
    std::erase(m_defenders, tag);
    Link(tag, m_attackers, m_defenders, false);
}

void CWar::Link(const CCountryTag& tag, const std::vector<CCountryTag>& enemies,
                const std::vector<CCountryTag>& allies, bool linked) {
    CCountry* country = tag.GetCountry();
    if (!country) return;
    const std::shared_ptr<CWar> self = linked ? shared_from_this() : nullptr;
    for (const CCountryTag& enemyTag : enemies) {
        CCountry* enemy = enemyTag.GetCountry();
        if (!enemy) continue;
        for (CDiplomacyStatus* status : {&country->GetRelation(enemyTag), &enemy->GetRelation(tag)}) {
            if (linked) status->SetWar(self);
            else if (status->GetWar() == this) {
                // Two countries can face each other in more than one war: the status keeps another.
                if (CWar* other = OtherWar(*this, tag, enemyTag, false)) status->SetWar(other->shared_from_this());
                else status->SetWar(nullptr);
            }
        }
        enemy->UpdateWarStatus();
    }
    for (const CCountryTag& allyTag : allies) {
        CCountry* ally = allyTag.GetCountry();
        if (!ally || allyTag == tag) continue;
        // Allies in another war stay allies.
        const bool allied = linked || OtherWar(*this, tag, allyTag, true) != nullptr;
        country->GetRelation(allyTag).SetWarAlly(allied);
        ally->GetRelation(tag).SetWarAlly(allied);
    }
    country->UpdateWarStatus();
}

void CWar::UpdateName() {
    m_name = DisplayName(m_attackers) + " vs " + DisplayName(m_defenders);
}

void CWar::MakeSuccessionName() {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "SUCCESSION_WAR_NAME");
    text.AddStringParameter("TARGET", m_successionTarget.GetAdjective());
    text.AddStringParameter("NATION", m_successionTarget.GetName());
    m_name = text.Format(CSettings::GetInstance().GetTextParameters());
}
