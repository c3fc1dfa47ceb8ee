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

// Sails its navies to one sea zone; the king judges it (HasNavyAtTarget) and ends it.
class CAIExploreSeaZonePlan : public CAIPlan {
public:
    explicit CAIExploreSeaZonePlan(CAIKing& king) : CAIPlan(king) {}
    int32_t GetPlanType() const override { return 50; }
    bool IsExplorePlan() const override { return true; }
    CAIExploreSeaZonePlan* AsExplorePlan() override { return this; }
    void Setup(int32_t seaZoneId) { m_target = seaZoneId; }
    int32_t GetTarget() const { return m_target; }
    void Start() override;
    void Think() override;
    void Stop() override;
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CNavy& navy) override;
    void ReleaseNavy(CUnit& navy) override { m_navies.Remove(m_navies.FindNode(&navy)); }
    bool HasNavyAtTarget() const;
    // The priority of exploring the zone: the undiscovered land beside it (its tax and goods, doubled
    // when nobody owns it), 5 for each discovered sea beside it, over the distance from the capital;
    // 0 while the map hides nothing or nothing beside it is undiscovered land.
    void Evaluate(int32_t seaZoneId);

private:
    CList<CUnit*> m_navies;
    int32_t m_target = 0;
};

// Marches its armies on one enemy province.
class CAILandAttackPlan : public CAIPlan {
public:
    explicit CAILandAttackPlan(CAIKing& king) : CAIPlan(king) {}
    int32_t GetPlanType() const override { return 11; }
    bool IsMilitary() const override { return true; }
    void Setup(int32_t provinceId) { m_target = provinceId; }
    int32_t GetTarget() const { return m_target; }
    void Start() override;
    void Think() override;
    void Stop() override;
    CList<CUnit*>* GetArmies() override { return &m_armies; }
    bool TakeArmy(CArmy& army) override;
    void ReleaseArmy(CUnit& army) override { m_armies.Remove(m_armies.FindNode(&army)); }
    // Its regiments at least the hostile sub-units in the target, whose owner or controller is at war.
    bool CanAttack() const;

private:
    CList<CUnit*> m_armies;
    int32_t m_target = 0;
};
