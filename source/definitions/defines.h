// The tuning constants of the simulation: 84 fixed-point values in four sections ("economy",
// "military", "diplomacy", "country"), each addressed by its position. Every value has a built-in
// default; "defines.txt" in the "common" data folder may override any of them, section by section, as
// a block of bare numbers in index order. The index order is therefore part of the data format.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/fixedpoint.h"
#include "persist/persistent.h"

class CReader;

class CDefines : public CPersistent {
public:
    static constexpr int32_t EconomyCount = 32;
    static constexpr int32_t MilitaryCount = 32;
    static constexpr int32_t DiplomacyCount = 7;
    static constexpr int32_t CountryCount = 13;

    // Every value at its default.
    CDefines();

    // The one instance, built with the defaults on first use; read-only once loaded. Inline, as are
    // the values: the monthly pass asks them in its loops over the countries and provinces.
    static CDefines& GetInstance() { return s_instance ? *s_instance : Make(); }
    // Takes the instance out of its holder and deletes it; the next GetInstance makes a new one with
    // the defaults.
    static void Release();

    // The value at a constant, valid index of the section (each section keeps its count of values).
    CFixedPoint GetEconomy(int32_t index) const { return ValueAt(m_economy, index, EconomyCount); }
    CFixedPoint GetMilitary(int32_t index) const { return ValueAt(m_military, index, MilitaryCount); }
    CFixedPoint GetDiplomacy(int32_t index) const { return ValueAt(m_diplomacy, index, DiplomacyCount); }
    CFixedPoint GetCountry(int32_t index) const { return ValueAt(m_country, index, CountryCount); }

    // Reads the file (a Windows-style path) over the values held now. A file that cannot be opened
    // is logged and changes nothing; returns false then.
    bool Load(const std::string& path);

    // "economy", "military", "diplomacy" and "country" read their lists; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // Makes the instance when there is none; the one there is.
    static CDefines& Make();
    // The value at a constant index of a section of that many values.
    static CFixedPoint ValueAt(const std::vector<CFixedPoint>& section, int32_t index, int32_t count) {
        assert(index >= 0 && index < count);
        return section[static_cast<size_t>(index)];
    }

    // The instance made and not yet released.
    static std::unique_ptr<CDefines> s_instance;
    std::vector<CFixedPoint> m_economy;
    std::vector<CFixedPoint> m_military;
    std::vector<CFixedPoint> m_diplomacy;
    std::vector<CFixedPoint> m_country;
};

// Reads the block value of the current key ({ 0.1 -0.01 6 }) over the values by position: a shorter
// list leaves the rest as they are, values beyond the size are read and dropped, and the closing
// brace is consumed. A value that is no number is reported as malformed and keeps its place.
void ReadFixedList(CReader& reader, std::vector<CFixedPoint>& values);
// The same block appended to the list, as long as the list holds fewer than the limit; the values
// beyond are read and dropped.
void AppendFixedList(CReader& reader, std::vector<CFixedPoint>& values, size_t limit);
