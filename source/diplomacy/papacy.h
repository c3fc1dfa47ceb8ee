// The papacy in the least form the cardinal orders need: the college of cardinals, each controlled by
// a country, and the curia controller, the country with the most cardinals. A cardinal can be bribed
// away from its controller at a cost and with a chance of success in whole per cent; a country that
// leaves the papal faith hands its cardinals to the landless curia ("PAP"). The college's
// daily life (deaths, new cardinals) and its saved form join with the rest of the papacy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "id/id.h"

class CProvince;

class CCardinal final : public CReferenceObject {
public:
    static constexpr uint32_t IdType = 42;

    CCardinal(std::string name, CProvince* location) : m_name(std::move(name)), m_location(location) {}

    // Registers under (42, the next cardinal number); the number moves on.
    bool AssignNewId() override;

    const std::string& GetCardinalName() const { return m_name; }
    CProvince* GetLocation() const { return m_location; }
    const CCountryTag& GetController() const { return m_controller; }
    // A change away from a real country (not "---" or "XXX") is counted.
    void SetController(const CCountryTag& tag);
    int32_t GetChanges() const { return m_changes; }

    // Diplomacy define 3, less define 4 when the briber owns the cardinal's province, plus define 5
    // per past change, times (1 + the briber's missionary_cost); a twenty-fifth of that when the
    // controller's faith has no papacy.
    CFixedPoint GetBribeCost(const CCountryTag& briber) const;
    // In whole per cent, 1..95: 20, 5 x the briber's missionaries, the briber's prestige x 10 against
    // both badboys and both rulers' diplomacy, the culture of the cardinal's province, the past
    // changes, a controller outside the papal faith (+99) and the briber owning the province (+20).
    int32_t GetBribeChance(const CCountryTag& briber) const;
    // Not the controller already, and the treasury covers the cost.
    bool CanBribe(const CCountryTag& briber) const;

private:
    std::string m_name;
    CProvince* m_location;
    CCountryTag m_controller;
    int32_t m_changes = 0;
};

class CPapacy {
public:
    // The living cardinals, oldest first; the papacy owns them.
    const std::vector<std::unique_ptr<CCardinal>>& GetCardinals() const { return m_cardinals; }
    CCardinal& AddCardinal(std::unique_ptr<CCardinal> cardinal);
    const CCountryTag& GetController() const { return m_controller; }
    // Each cardinal gives its controller 1000, the controller has 250 to start: the first country in
    // index order above every other; the controller while none has anything.
    CCountryTag ComputeCuriaController() const;
    void UpdateCuriaController() { m_controller = ComputeCuriaController(); }
    void SetController(const CCountryTag& tag) { m_controller = tag; }
    // Every cardinal of `from` passes to `to`; when `from` held the curia, it is decided anew.
    void HandOverCardinals(const CCountryTag& from, const CCountryTag& to);
    // No controller, no cardinals.
    void Reset();

    static uint32_t GetNextCardinalNumber();
    static void SetNextCardinalNumber(uint32_t number);

private:
    std::vector<std::unique_ptr<CCardinal>> m_cardinals;
    CCountryTag m_controller;
};
