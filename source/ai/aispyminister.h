// The spy minister of a computer country: every one to two weeks it chooses one spy action against one
// province of a hostile country (at war only of its enemies), the province's base tax, a draw bounded by
// how little the two like each other and the action's chance of success making the score, and posts it.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aiagent.h"

class CCountry;

class CAISpyMinister : public CAIMinister {
public:
    using CAIMinister::CAIMinister;
    std::string GetAgentName() const override { return "Spy minister"; }
    // Started; thinks on the next tick.
    void Start() override;
    // Every 7 to 13 ticks; nothing without a whole spy, or at war without a regiment; otherwise the
    // best scored action, province and target, paid and posted.
    void Think() override;
    // Whether the other country is one to spy on: at war with it or at peace, and then at war with it,
    // its king's war target, or a neighbour that is a human above the badboy limit or below -100 in
    // relation.
    bool IsHostile(const CCountry& own, const CCountry& other);
    // The indices of the countries that can be hostile, ascending and each once: those the country is
    // at war with (its own list, kept with its wars), its king's war targets and its neighbours; every
    // index of the registry for the rebels, natives and pirates.
    void ListCandidates(const CCountry& own, int32_t count, std::vector<int32_t>& out);
};
