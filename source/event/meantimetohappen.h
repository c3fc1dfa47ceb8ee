// The mean time to happen of an event: how many days the event takes, on average, once its trigger
// holds, shortened or lengthened by modifiers whose conditions hold in the scope. The event manager
// turns it into the chance that the event happens within the days between two of its tests.
// CAIMTTHChance is the same block with a weight factor: the computer player's weight of an event
// option.
//
// Chances are computed in single precision, each step rounded as written (the game library is built
// without contracting or reordering floating-point arithmetic): every machine of a game compares the
// chance with the same synchronised random number and must come to the same answer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "persist/persistent.h"
#include "trigger/trigger.h"

class CEventScope;

class CMeanTimeToHappen : public CPersistent {
public:
    CMeanTimeToHappen();
    ~CMeanTimeToHappen() override;
    CMeanTimeToHappen(const CMeanTimeToHappen&) = delete;
    CMeanTimeToHappen& operator=(const CMeanTimeToHappen&) = delete;

    // "days", "factor" (the same), "months" (30 days each) and "years" (365 days each) set the days
    // (the last of them wins; a product beyond the int32 range is held at its bound); "modifier" reads
    // a new modifier, appended. Any other key is logged ("unknown command '<key>' for MTTH in file
    // <file>") and passed over with its value.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The chance that the event happens within n days in the scope: the days multiplied by the factor
    // of every modifier that holds, in order; 1 when the result is not above 0, else 1 - 0.5^(n/d)
    // through single-precision steps (the last result kept for the same mean and days).
    float GetChance(CEventScope& scope, int32_t days) const;

    int32_t GetDays() const { return m_days; }
    int32_t GetModifierCount() const { return static_cast<int32_t>(m_modifiers.size()); }
    const CMTTHModifier& GetModifier(int32_t index) const { return *m_modifiers[static_cast<size_t>(index)]; }

private:
    int32_t m_days = 0;
    std::vector<std::unique_ptr<CMTTHModifier>> m_modifiers;
    // The last chance computed, with its mean and days: the chance depends on nothing else.
    mutable float m_lastMean = 0.0f;
    mutable int32_t m_lastDays = 0;
    mutable float m_lastChance = 1.0f;
};

// The computer player's weight of an event option: the chance over the days times the factor.
class CAIMTTHChance final : public CMeanTimeToHappen {
public:
    // "factor" is the weight factor (a float); the other keys are the mean time's.
    void HandleToken(CReader& reader, int32_t kind) override;

    // GetChance times the factor, in single precision. Without days the chance is 1 and the weight the
    // factor.
    float GetWeight(CEventScope& scope, int32_t days) const;
    float GetFactor() const { return m_factor; }

private:
    float m_factor = 1.0f;
};
