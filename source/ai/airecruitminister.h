// The recruit minister of a computer country: on every tick it raises regiments, ships or transports
// in turn (regiments only for a technology group of low value), paid from the king's money, and
// recruits the leaders the country lacks. It owns no units; what it raises joins the country and the
// king hands it out. It acts by posted commands only (each recruitment under two fresh object ids);
// its draws come from the computer player's generator.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aiplan.h"

class CCountry;
class CProvince;
class CSubUnitDefinition;

class CAIRecruitMinister : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 7; }
    std::string GetAgentName() const override { return "Recruit minister"; }
    // Priority 9999, started, thinks on the next tick.
    void Start() override;
    // Every tick: while started, ships, regiments or transports by the rotation (regiments only below
    // a technology group value of 0.400); then, started or not, the leaders.
    void Think() override;
    // The agent's success (not the plan's).
    void Succeed() override { CAIAgent::Succeed(); }

    // The country's regiments and the regiments being raised in its provinces not under siege.
    int32_t GetCurrentRegiments() const;
    // The regiments 30% of the monthly income keeps (a quarter of them without war, war target or
    // enemy), at most 1.25 times the land force limit, at least 1.
    int32_t GetWantedRegiments() const;
    // The same from its values: the infantry cost, the economy's upkeep factor, the estimated
    // monthly income and the land force limit, as reals. Free infantry (an upkeep of 0 or less) wants
    // the cap.
    static int32_t WantedRegiments(float infantryCost, float upkeepFactor, float income, float forceLimit, bool wartime);
    // The cavalry chance in per cent from the technology's cavalry and infantry fire plus shock: at
    // most 66, 0 without either.
    static int32_t CavalryChance(float cavalry, float infantry);

    // Regiments (and at most one mercenary hire a think) while fewer than wanted and the money,
    // manpower and provinces allow.
    void BuildArmy();
    // A big ship, light ship or galley in the best core port, within the naval force limit.
    void BuildShips();
    // Transports up to maximum manpower / 5 + 1 in the best port.
    void BuildTransports();
    // The monarch made a general at war, else an explorer or conquistador, a general or an admiral.
    void RecruitLeaders();

    int32_t GetRotation() const { return m_rotation; }

private:
    // Pays the type's cost and posts its recruitment at the province (mercenary source or -1).
    void Raise(const CSubUnitDefinition& type, const CProvince& province, int32_t mercenaryProvinceId, float cost);
    // The best province for a regiment, or none.
    CProvince* ChooseArmyProvince(const CCountry& country, const std::vector<CProvince*>& candidates,
                                  const std::vector<const CProvince*>& used) const;

    int32_t m_rotation = 0;
};
