// One country's status toward another.
#include "diplomacy/diplomacystatus.h"

#include <algorithm>

#include "definitions/definitiondatabase.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CDiplomacyStatus::Reset() {
    const CCountryTag tag = m_tag;
    *this = CDiplomacyStatus();
    m_tag = tag;
}

void CDiplomacyStatus::WriteContents(CWriter& writer) const {
    // With its thousandths: the monthly drift moves it by fractions, which a load must not lose.
    writer.WriteFixed(KEYWORD_VALUE, m_value.GetRaw());
    if (m_tradeRefusal) writer.WriteBool(KEYWORD_TRADE_REFUSAL, true);
    if (m_militaryAccess) writer.WriteBool(KEYWORD_MILITARY_ACCESS, true);
    if (m_lastSendDiplomat.GetYear() > 1) writer.WriteObject(KEYWORD_LAST_SEND_DIPLOMAT, m_lastSendDiplomat);
    if (m_lastWar.GetYear() > 1) writer.WriteObject(KEYWORD_LAST_WAR, m_lastWar);
}

void CDiplomacyStatus::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_VALUE: {
        int32_t raw = 0;
        if (reader.ReadFixedPoint(raw)) SetValue(CFixedPoint::FromRaw(raw));
        return;
    }
    case KEYWORD_TRADE_REFUSAL: m_tradeRefusal = ReadYesValue(reader); return;
    case KEYWORD_MILITARY_ACCESS: m_militaryAccess = ReadYesValue(reader); return;
    case KEYWORD_LAST_SEND_DIPLOMAT: reader.ReadBlock(m_lastSendDiplomat); return;
    case KEYWORD_LAST_WAR: reader.ReadBlock(m_lastWar); return;
    default:
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' in the relation with " << m_tag.GetCode()
                       << ", passed over, in file " << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
        reader.SkipValue();
        return;
    }
}

void CDiplomacyStatus::SetValue(CFixedPoint value) {
    m_value = std::clamp(value, CFixedPoint::FromRaw(-MaxValue), CFixedPoint::FromRaw(MaxValue));
    m_changed = true;
}

void CDiplomacyStatus::SetPermanentCasusBelli(bool permanent) {
    m_permanentCasusBelli = permanent;
    m_changed = true;
}

void CDiplomacyStatus::AddCasusBelli(const std::shared_ptr<const CRelation>& casusBelli) {
    // Ended ones go first, so the list does not grow with the game.
    std::erase_if(m_casusBelli, [](const auto& entry) { return entry.expired(); });
    if (casusBelli && casusBelli->GetKind() == RELATION_CASUS_BELLI) m_casusBelli.push_back(casusBelli);
}

void CDiplomacyStatus::RemoveCasusBelli(const CRelation& casusBelli) {
    std::erase_if(m_casusBelli, [&](const auto& entry) {
        const auto held = entry.lock();
        return !held || held.get() == &casusBelli;
    });
}

bool CDiplomacyStatus::HasCasusBelli() const {
    return m_permanentCasusBelli ||
           std::any_of(m_casusBelli.begin(), m_casusBelli.end(), [](const auto& entry) { return !entry.expired(); });
}

std::weak_ptr<const CRelation> CDiplomacyStatus::Checked(const std::shared_ptr<const CRelation>& relation,
                                                         int32_t kind, int32_t otherKind) {
    if (!relation || relation->GetKind() == kind || relation->GetKind() == otherKind) return relation;
    LOG(LOG_ERROR) << "Relation of kind " << relation->GetKind() << " refused by a status slot of kind " << kind
                   << std::endl;
    return {};
}

void CDiplomacyStatus::SetAlliance(const std::shared_ptr<const CRelation>& relation) {
    m_alliance = Checked(relation, RELATION_ALLIANCE);
}

void CDiplomacyStatus::SetDependency(const std::shared_ptr<const CRelation>& relation) {
    m_dependency = Checked(relation, RELATION_UNION, RELATION_VASSAL);
}

void CDiplomacyStatus::SetRoyalMarriage(const std::shared_ptr<const CRelation>& relation) {
    m_royalMarriage = Checked(relation, RELATION_ROYAL_MARRIAGE);
}

void CDiplomacyStatus::SetGuarantee(const std::shared_ptr<const CRelation>& relation) {
    m_guarantee = Checked(relation, RELATION_GUARANTEE);
}

void CDiplomacyStatus::SetTradeAgreement(const std::shared_ptr<const CRelation>& relation) {
    m_tradeAgreement = Checked(relation, RELATION_TRADE_AGREEMENT);
}

const CRelation* CDiplomacyStatus::GetLinked(int32_t kind) const {
    const std::weak_ptr<const CRelation>* slot = nullptr;
    switch (kind) {
        case RELATION_ALLIANCE: slot = &m_alliance; break;
        case RELATION_UNION:
        case RELATION_VASSAL: slot = &m_dependency; break;
        case RELATION_ROYAL_MARRIAGE: slot = &m_royalMarriage; break;
        case RELATION_GUARANTEE: slot = &m_guarantee; break;
        case RELATION_TRADE_AGREEMENT: slot = &m_tradeAgreement; break;
        default: return nullptr;
    }
    const std::shared_ptr<const CRelation> relation = slot->lock();
    return relation && relation->GetKind() == kind ? relation.get() : nullptr;
}

bool CDiplomacyStatus::IsInUnionUnder() const {
    const CRelation* relation = GetLinked(RELATION_UNION);
    return relation && relation->GetFirst() == m_tag;
}

bool CDiplomacyStatus::LeadsUnionOver() const {
    const CRelation* relation = GetLinked(RELATION_UNION);
    return relation && relation->GetSecond() == m_tag;
}

bool CDiplomacyStatus::IsVassalOf() const {
    const CRelation* relation = GetLinked(RELATION_VASSAL);
    return relation && relation->GetFirst() == m_tag;
}

bool CDiplomacyStatus::IsOverlordOf() const {
    const CRelation* relation = GetLinked(RELATION_VASSAL);
    return relation && relation->GetSecond() == m_tag;
}

bool CDiplomacyStatus::IsGuaranteeing() const {
    const CRelation* relation = GetLinked(RELATION_GUARANTEE);
    return relation && relation->GetFirst() != m_tag;
}

bool CDiplomacyStatus::IsGuaranteedBy() const {
    const CRelation* relation = GetLinked(RELATION_GUARANTEE);
    return relation && relation->GetFirst() == m_tag;
}

bool CDiplomacyStatus::HasTruce() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && m_truceEnd > CZAMDate() && !(state->GetCurrentDate() > m_truceEnd);
}
