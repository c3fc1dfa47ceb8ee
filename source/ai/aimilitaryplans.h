// The military plans aimed at one province: the naval blockade of a sea zone (made by the admiral),
// the exploration of a sea zone and the land attack on a province (made by the king).
#pragma once

#include <cstdint>

#include "ai/aiplan.h"
#include "base/list.h"

class CAIAdmiral;

// Holds a sea zone with the squadrons handed to it; fails at peace, without ships or when its
// ships are worn below a third of their strength.
class CAINavalBlockadePlan : public CAIMilitaryPlan {
public:
    explicit CAINavalBlockadePlan(CAIKing& king) : CAIMilitaryPlan(king) {}
    int32_t GetPlanType() const override { return 15; }
    void Start() override;
    void Think() override;
    // A unit of its own draws the admiral's fleets to where it lies.
    void OnEventKind11(CUnit& unit) override;
    // Its navies go to the parent.
    void Stop() override;
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CNavy& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.Remove(m_navies.FindNode(&navy)); }

    // A new target sea zone and what it is worth to the admiral.
    void Retarget(CProvince* seaZone, float value);
    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }

private:
    CAIAdmiral* GetAdmiral() const;

    CList<CUnit*> m_navies;
    float m_value = 0.0f;
};
