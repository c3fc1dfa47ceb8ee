// Revolts: unrest turning into rebels. Once a month every country rolls each province it controls
// against the province's revolt risk; a failed roll raises an army of the rebels ("REB") there.
// Provinces that the rebels have held for three years defect to a neighbouring country that suits
// them, or become again a country with a core on them that owns nothing; a country whose provinces are
// mostly held by rebels breaks up. Other rules (bankruptcy, war declarations, missionaries, effects,
// the console, vassal creation) use the same operations.
//
// The manager holds no data: one instance for the whole run, fetched with GetInstance. Every roll draws
// from the synchronised generator (caller 27), one draw per controlled province whether it revolts or
// not, so every machine of a network game draws alike.
#pragma once

#include <cstdint>
#include <vector>

class CCountry;
class CCountryTag;
class CProvince;

class CRevoltManager {
public:
    // The number of days rebels must hold a province before it defects or becomes independent.
    static constexpr int32_t RebelHoldDays = 1095;
    // The most regiments one revolt raises; a larger size is cut down (logged).
    static constexpr int32_t MaxRevoltSize = 100;

    static CRevoltManager& GetInstance();

    // The monthly step of a country (not of the rebels, natives or pirates): the rolls, rebel
    // independence, and the break-up of a country at peace with at least one city whose rebel-held
    // provinces outnumber the cities it controls itself.
    void CheckRevolts(CCountry& country);
    // One draw per controlled province, in list order: a revolt when the draw modulo 3000 (the
    // computer's country) or 1000 (a human's) is below the bonus plus the province's revolt risk in
    // whole points; its size is the base tax plus the manpower in whole units, at least 1. Nothing for
    // a country that owns no province.
    void RollProvinceRevolts(CCountry& country, int32_t bonus);
    // A rebel army of `size` regiments (at least 1, at most MaxRevoltSize) of the province's core unit
    // types, the first ones cavalry by the controller's infantry share of cost; nothing when the cores
    // offer no infantry or cavalry.
    void CreateRevolt(CProvince& province, int32_t size);
    // For each owned province (not the capital) that the rebels hold: each core country without land
    // whose rebel hold has lasted (strictly) beyond three years, or any with `force`, becomes
    // independent with the rebel-held cities of its cores; then the province may defect.
    void CheckRebelIndependence(CCountry& country, bool force);
    // A rebel-held province that the rebels have held for three years (on or after the day), with no
    // siege and not its owner's capital, goes to the best-scoring neighbouring country.
    void CheckDefection(CProvince& province);
    // The province goes to the country, which takes the rebels' units in it; the old owner gets a
    // casus belli. Nothing for a tag that is not set or a country that owns nothing.
    void Defect(CCountry& country, CProvince& province);
    // The provinces go to the tag's country (owner and controller); the message of independence and,
    // unless history decides the rulers, a new ruler.
    void DeclareIndependence(const CCountryTag& tag, const std::vector<CProvince*>& provinces);

private:
    CRevoltManager() = default;
    // Every rebel unit standing in the province passes to the country.
    void HandOverRebelUnits(CCountry& country, CProvince& province);
    // The score of a neighbour's owner for the province; 0 or less never wins.
    int32_t ScoreDefection(const CProvince& province, const CProvince& neighbour, const CCountry& candidate) const;
};
