// One country's status toward another: the other country's tag, the relation value, the war between
// the two (none at peace), the trade-refusal and military-access flags, the casus belli it holds
// against the other (a permanent flag and a list), the war-ally flag, and the relations that link the
// two (alliance, personal union or vassal tie, royal marriage, guarantee, trade agreement).
//
// Every country keeps one status per other country (CCountry::GetRelation). The status only refers to
// the war and the relations: the game state owns them, and one that has ended reads as none here.
// The tests answer from the status's own country A toward the other country B.
//
// Saved form, inside A's block under B's tag: "value" (fixed point, its thousandths kept),
// "trade_refusal" and "military_access" = yes when set, "last_send_diplomat" and "last_war" when
// later than year 1. The relations and the war are not saved here: they are entered again as they
// are read.
#pragma once

#include <memory>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CRelation;
class CWar;

class CDiplomacyStatus : public CPersistent {
public:
    // The relation value's bounds.
    static constexpr int32_t MaxValue = 200'000;

    CDiplomacyStatus() = default;
    CDiplomacyStatus(const CDiplomacyStatus&) = default;
    CDiplomacyStatus& operator=(const CDiplomacyStatus&) = default;

    void WriteContents(CWriter& writer) const override;
    // "value" through SetValue (so it stays within its bounds); the flags set by "yes" only; the two
    // dates; any other key is logged and passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

    // Everything back to peace and no relation; the other country's tag stays.
    void Reset();

    // The other country B.
    const CCountryTag& GetTag() const { return m_tag; }
    void SetTag(const CCountryTag& tag) { m_tag = tag; }
    CFixedPoint GetValue() const { return m_value; }
    // Clamped to -200.000..200.000; marks the status changed.
    void SetValue(CFixedPoint value);
    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

    // The war between the two; none at peace or once the war has ended.
    CWar* GetWar() const { return m_war.lock().get(); }
    bool HasWar() const { return !m_war.expired(); }
    void SetWar(const std::shared_ptr<CWar>& war) { m_war = war; }
    void ClearWar() { m_war.reset(); }
    // The last day on which the two were seen at war ("last_war"), from which a truce counts; 1.1.1
    // when never.
    const CZAMDate& GetLastWar() const { return m_lastWar; }
    void SetLastWar(const CZAMDate& date) { m_lastWar = date; }

    // An embargo by A against B.
    bool HasTradeRefusal() const { return m_tradeRefusal; }
    void SetTradeRefusal(bool refusal) { m_tradeRefusal = refusal; }
    bool HasMilitaryAccess() const { return m_militaryAccess; }
    void SetMilitaryAccess(bool access) { m_militaryAccess = access; }
    // The two fight on the same side of a war.
    bool IsWarAlly() const { return m_warAlly; }
    void SetWarAlly(bool ally) { m_warAlly = ally; }

    // Casus belli of A against B: the permanent flag (marks the status changed) and the listed ones.
    // HasCasusBelli is true for either; a listed one counts while its relation lasts.
    bool HasPermanentCasusBelli() const { return m_permanentCasusBelli; }
    void SetPermanentCasusBelli(bool permanent);
    void AddCasusBelli(const std::shared_ptr<const CRelation>& casusBelli);
    void RemoveCasusBelli(const CRelation& casusBelli);
    bool HasCasusBelli() const;

    // The relations that link the two, entered and taken out by the relations themselves (a relation
    // of another kind than the slot's is refused). None clears the slot.
    void SetAlliance(const std::shared_ptr<const CRelation>& relation);
    void SetDependency(const std::shared_ptr<const CRelation>& relation);
    void SetRoyalMarriage(const std::shared_ptr<const CRelation>& relation);
    void SetGuarantee(const std::shared_ptr<const CRelation>& relation);
    void SetTradeAgreement(const std::shared_ptr<const CRelation>& relation);
    // The live relation of that kind that links the two; none when there is none.
    const CRelation* GetLinked(int32_t kind) const;

    bool IsAllied() const { return !m_alliance.expired(); }
    bool HasTradeAgreement() const { return !m_tradeAgreement.expired(); }
    bool HasRoyalMarriage() const { return !m_royalMarriage.expired(); }
    // A personal union or a vassal tie links the two.
    bool HasDependency() const { return !m_dependency.expired(); }
    // A personal union whose senior partner is B; one whose junior partner is B.
    bool IsInUnionUnder() const;
    bool LeadsUnionOver() const;
    // A vassal tie whose overlord is B; one whose vassal is B.
    bool IsVassalOf() const;
    bool IsOverlordOf() const;
    // A guarantee by A of B; a guarantee of A by B.
    bool IsGuaranteeing() const;
    bool IsGuaranteedBy() const;

    // --- Truce, warnings, subsidies, open market and the diplomat under way ---

    // A truce with B lasts up to and including its end date (none: the default date, never).
    bool HasTruce() const;
    const CZAMDate& GetTruceEnd() const { return m_truceEnd; }
    void SetTruceEnd(const CZAMDate& date) { m_truceEnd = date; }
    // A warning between the two: issued by A to B, or by B to A.
    bool HasWarningIssued() const { return m_warningIssued; }
    bool HasWarningReceived() const { return m_warningReceived; }
    void SetWarningIssued(bool warning) { m_warningIssued = warning; }
    void SetWarningReceived(bool warning) { m_warningReceived = warning; }
    // A war subsidy between the two: paid by A to B, or by B to A.
    bool PaysSubsidy() const { return m_paysSubsidy; }
    bool GetsSubsidy() const { return m_getsSubsidy; }
    void SetPaysSubsidy(bool pays) { m_paysSubsidy = pays; }
    void SetGetsSubsidy(bool gets) { m_getsSubsidy = gets; }
    // An open market between the two.
    bool HasOpenMarket() const { return m_openMarket; }
    void SetOpenMarket(bool open) { m_openMarket = open; }
    // The day until which A's diplomat to B is under way (the default date: none sent).
    const CZAMDate& GetLastSendDiplomatDate() const { return m_lastSendDiplomat; }
    void SetLastSendDiplomatDate(const CZAMDate& date) { m_lastSendDiplomat = date; }

private:
    // The relation when it is none or of one of the kinds; else none, logged.
    static std::weak_ptr<const CRelation> Checked(const std::shared_ptr<const CRelation>& relation,
                                                  int32_t kind, int32_t otherKind = -1);

    CCountryTag m_tag;
    CFixedPoint m_value;
    bool m_changed = false;
    std::weak_ptr<CWar> m_war;
    CZAMDate m_lastWar;
    bool m_tradeRefusal = false;
    bool m_militaryAccess = false;
    bool m_warAlly = false;
    bool m_permanentCasusBelli = false;
    std::vector<std::weak_ptr<const CRelation>> m_casusBelli;
    std::weak_ptr<const CRelation> m_alliance;
    std::weak_ptr<const CRelation> m_dependency;
    std::weak_ptr<const CRelation> m_royalMarriage;
    std::weak_ptr<const CRelation> m_guarantee;
    std::weak_ptr<const CRelation> m_tradeAgreement;
    CZAMDate m_truceEnd;
    bool m_warningIssued = false;
    bool m_warningReceived = false;
    bool m_paysSubsidy = false;
    bool m_getsSubsidy = false;
    bool m_openMarket = false;
    CZAMDate m_lastSendDiplomat;
};
