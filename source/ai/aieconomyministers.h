// The ministers that spend a computer country's colonists, merchants and money: the expansion minister
// picks a province to colonise, the financial minister a centre of trade for a merchant, the builder the
// best building to construct. Each keeps one plan of its kind at a time as its child (aiplans.h),
// drives it on every think and chooses anew once it has none; the two lotteries draw from the computer
// player's generator.
#pragma once

#include <vector>

#include "ai/aiagent.h"
#include "ai/aiweights.h"

class CCountry;
class CProvince;

class CAIExpansionMinister : public CAIMinister {
public:
    using CAIMinister::CAIMinister;
    std::string GetAgentName() const override { return "Expansion minister"; }
    // Started; a colony chosen; thinks on the next tick.
    void Start() override;
    // Every 7 to 13 ticks: a colony chosen without a plan, else each colonist plan tries to send.
    void Think() override;
    // The candidates go, then the success.
    void Succeed() override;

    // Nothing without a whole colonist (or yearly colonists), without land, for a religion that annexes,
    // below the colonist cost times 2 (times 5 on a coast of mostly inland seas) in direct tax, or with
    // interest above a third of the income; otherwise a lottery of the candidates sends one colonist.
    void ChooseColony();
    // Every land province it knows, unowned or its own, that evaluates to 1 or more.
    void BuildColonyList();
    // -1 where it may not colonise; base tax over a hundredth of the distance from the capital times the
    // placement chance, at least 1; its own province 5000 times that (times its size level + 1 for a
    // colony), another one 1000 times next to its land or its construction.
    float EvaluateColony(const CProvince& province) const;
    // A colonist plan for the province, its child.
    void SendColonist(int32_t provinceId);
    const CAILottery& GetCandidates() const { return m_candidates; }

private:
    CAILottery m_candidates;
};

class CAIFinancialMinister : public CAIMinister {
public:
    using CAIMinister::CAIMinister;
    std::string GetAgentName() const override { return "Financial minister"; }
    void Start() override;
    // Every 2 to 4 ticks: a centre chosen without a plan, else each merchant plan tries to send.
    void Think() override;
    void Succeed() override;

    // Nothing without a whole merchant (or yearly merchants), without trade technology or without land;
    // otherwise a lottery of the candidates sends one merchant.
    void ChooseCenterOfTrade();
    // The centres with more than one free place, at five times their value; when none, every centre.
    void BuildCenterOfTradeList();
    // -1 where it may not compete, or overseas for a low technology group; the centre's value (or its
    // goods' price) over the merchant cost, by the placement chance and the free places, favoured in its
    // own faith's lands and in its own province, within 1..10000.
    float EvaluateCenterOfTrade(const CProvince& province) const;
    void SendMerchant(int32_t provinceId);
    const CAILottery& GetCandidates() const { return m_candidates; }

private:
    // A centre of the list being built: its location, more than one free place, its value.
    struct SWeighedCentre {
        CProvince* location;
        bool open;
        float value;
    };

    CAILottery m_candidates;
    // The list's buffer, in the order of the centres (kept between lists for its room).
    std::vector<SWeighedCentre> m_weighed;
};

class CAIBuilder : public CAIMinister {
public:
    using CAIMinister::CAIMinister;
    std::string GetAgentName() const override { return "Builder"; }
    void Start() override;
    // Every tick: each building plan tries to build, then a building chosen when none is left.
    void Think() override;
    // Over the provinces it owns and controls and every building it may build there that the province
    // lacks (a manufactory only for its goods): the best worth for the cost (a manufactory's shared by
    // those the country has) becomes a building plan.
    void ChooseBuilding();
};
