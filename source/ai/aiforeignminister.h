// The foreign minister of a computer country: every 10 to 24 days it weighs every other country,
// builds the diplomatic actions that would serve it (marriages, alliances, access, trade, embargoes,
// guarantees, warnings, peace requests) and sends the best one when it scores above 50. It keeps the
// war target it would choose for the king, and at peace declares war (or claims a throne) on a war
// target the garrison is ready for. It also keeps the worth of the last peace terms it built for
// each country, which the acceptance of that country's own peace requests reads, and apart from it
// the value of the last terms received from each country.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/aiagent.h"
#include "country/countrytag.h"
#include "diplomacy/diplomaticaction.h"
#include "map/ownerarea.h"

class CCountry;
class CPeaceOffer;
class CWar;

class CAIForeignMinister : public CAIMinister {
public:
    using CAIMinister::CAIMinister;
    // The pending proposal goes with it.
    ~CAIForeignMinister() override;
    std::string GetAgentName() const override { return "Foreign minister"; }
    // Started; subscribes to its event kinds (whose callbacks it leaves alone); thinks within 1 to 3 ticks.
    void Start() override;
    // Unsubscribes, then the agent's stop.
    void Stop() override;
    // Every 10 to 24 ticks: the war target checked, the access needs, the war or peace pass, the
    // target handed to the king, a declaration on a ready war target or the best proposal sent.
    void Think() override;

    // --- Peace terms ---
    // The value of the last peace terms received from the country (0 before any).
    int32_t GetLastPeaceValue(const CCountryTag& tag) const;
    void SetLastPeaceValue(const CCountryTag& tag, int32_t value);
    // The worth of the last concessions built for the country (0: none, or a white peace asked since).
    int32_t GetPeaceOfferValue(const CCountryTag& tag) const;
    void SetPeaceOfferValue(const CCountryTag& tag, int32_t value);

    // --- Proposals ---
    // The action becomes the best proposal when its score beats the best so far; otherwise it is
    // deleted.
    void Propose(std::unique_ptr<CDiplomaticAction> action, float score);
    const CDiplomaticAction* GetBestProposal() const { return m_best.get(); }
    float GetBestScore() const { return m_bestScore; }
    // Sends the best proposal when it scores above 50; it is dropped either way.
    void SendBestProposal();
    // The rounded share in per cent of the provinces the country owns and does not control.
    static int32_t OccupiedPercent(const CCountry& country);
    // 10 x the months short of 24 since this country last sent the other a diplomat, for a human
    // player's country; 0 towards a computer-run one.
    int32_t DiplomatCooldown(const CCountry& other) const;

    // --- Peace ---
    void RequestWhitePeace(const CCountry& other);
    void OfferConcessions(const CCountry& other, CWar& war);
    void DemandConcessions(const CCountry& other, CWar& war, bool bothNotLeaders);
    void ConsiderPeace(const CCountry& other);

    // --- War target ---
    // The worth of a war on the country; -1 when it is no possible target. The distance between the
    // capitals is taken off only where it can matter (a score above 20, or a war target's at 0 or
    // more).
    float EvaluateWarTarget(const CCountry& other);
    // The evaluation; above 20 and more than 40 above the present target's score, the new target.
    float ConsiderWarTarget(const CCountry& other);
    const CCountryTag& GetWarTarget() const { return m_warTarget; }
    float GetWarTargetScore() const { return m_warTargetScore; }
    void SetWarTarget(const CCountryTag& tag, float score) {
        m_warTarget = tag;
        m_warTargetScore = score;
    }
    // War on the target (a throne claim with a marriage, no casus belli and more than 2 diplomats);
    // the pending proposal is dropped unsent.
    void DeclareWar(const CCountry& target);

    // --- The passes ---
    // The countries whose military access the country lacks on the ways between its own areas (and,
    // at war, from its enemies' capitals to its areas without port).
    void FindAccessNeeds(std::vector<CCountryTag>& out) const;
    const std::vector<CCountryTag>& GetAccessNeeds() const { return m_accessNeeds; }
    void WarDiplomacy();
    void PeaceDiplomacy();

private:
    // Whether the pass skips the country (itself, unknown, a diplomat under way, rebels, natives,
    // pirates, no province).
    bool Skips(const CCountry& own, const CCountry& other, bool provinceTest) const;
    bool NeedsAccess(const CCountryTag& tag) const;
    // War exhaustion above 0.1 or stability below -2: the country weighs no war target at all.
    static bool IsHeldFromWar(const CCountry& own);
    // Participants filled, the worth stored as the country's peace-offer value, the request proposed.
    void ProposeTerms(const CCountry& other, CPeaceOffer& offer);

    std::vector<int32_t> m_peaceOfferValues;
    std::vector<int32_t> m_lastPeaceValues;
    std::unique_ptr<CDiplomaticAction> m_best;
    float m_bestScore = 0.0f;
    CCountryTag m_warTarget;
    float m_warTargetScore = 0.0f;
    std::vector<CCountryTag> m_accessNeeds;
};
