// The tuning constants of the simulation: 84 fixed-point values in four sections ("economy",
// "military", "diplomacy", "country"), each addressed by its position. Every value has a built-in
// default; "defines.txt" in the "common" data folder may override any of them, section by section, as
// a block of bare numbers in index order. The index order is therefore part of the data format.
#pragma once

#include <cstdint>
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

    // The one instance, built with the defaults on first use; read-only once loaded.
    static CDefines& GetInstance();
    // Takes the instance out of its holder and deletes it; the next GetInstance makes a new one with
    // the defaults.
    static void Release();

    // The value at a constant, valid index of the section.
    CFixedPoint GetEconomy(int32_t index) const;
    CFixedPoint GetMilitary(int32_t index) const;
    CFixedPoint GetDiplomacy(int32_t index) const;
    CFixedPoint GetCountry(int32_t index) const;

    // Reads the file (a Windows-style path) over the values held now. A file that cannot be opened
    // is logged and changes nothing; returns false then.
    bool Load(const std::string& path);

    // "economy", "military", "diplomacy" and "country" read their lists; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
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
