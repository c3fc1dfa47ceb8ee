// The papacy in its least form: the college of cardinals, each controlled by a country, and the
// country that controls the curia (the one with the most cardinals). Cardinals are not yet born or
// bribed here and the college is not saved; the conversion of a country that leaves the papal faith
// hands its cardinals to the landless curia ("PAP").
#pragma once

#include <memory>
#include <vector>

#include "country/countrytag.h"

class CCardinal {
public:
    explicit CCardinal(const CCountryTag& controller) : m_controller(controller) {}

    const CCountryTag& GetController() const { return m_controller; }
    // Stores the tag; a change away from a real controller counts one change more.
    void SetController(const CCountryTag& tag);
    int32_t GetChanges() const { return m_changes; }

private:
    CCountryTag m_controller;
    int32_t m_changes = 0;
};

class CPapacy {
public:
    const std::vector<std::unique_ptr<CCardinal>>& GetCardinals() const { return m_cardinals; }
    CCardinal& AddCardinal(const CCountryTag& controller);
    const CCountryTag& GetCuriaController() const { return m_controller; }
    void SetCuriaController(const CCountryTag& tag) { m_controller = tag; }

    // The country that should hold the curia: 1000 a cardinal, 250 more for the current controller;
    // the first country in index order with the strictly highest total, the current one when none
    // scores.
    CCountryTag ComputeCuriaController() const;
    void UpdateCuriaController();
    // Every cardinal of `from` passes to `to`; when `from` held the curia, it is decided anew.
    void HandOverCardinals(const CCountryTag& from, const CCountryTag& to);
    // No controller, no cardinals.
    void Reset();

private:
    std::vector<std::unique_ptr<CCardinal>> m_cardinals;
    CCountryTag m_controller;
};
