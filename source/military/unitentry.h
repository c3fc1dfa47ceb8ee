// Where one unit may go, asked of many provinces while nothing the answers read changes (as through
// one path search): CUnit::CanEnter's answers, with the unit's own facts (its kind, its owner's
// country, a colonial leader, terra incognita, ground it must leave) taken once as the entry is begun
// and the owner's answers about other countries kept in a table; the base rule's answers are kept by
// what it reads of a province, so that provinces of the same owner and controller alike in those facts
// are decided once.
//
// Nothing keeps it current: its holder begins it again before each use in which the unit, its leader,
// its location, the game's terra incognita switch and the owner's wars, unions, overlords, alliances
// and access hold still.
#pragma once

#include <array>
#include <cstdint>

#include "country/countryanswers.h"
#include "country/countrytag.h"

class CArmy;
class CNavy;
class CProvince;
class CUnit;
struct SProvinceEntryFacts;

// The unit's facts the entry rules read, taken once.
struct SUnitEntryFacts {
    const CCountryTag* owner = nullptr;  // the unit's own tag
    bool colonial = false;               // led by a conquistador or an explorer
    bool hidden = false;                 // terra incognita is on
    // An army told to leave may enter the land of its location's owner: whether it is told to, and
    // the index of that owner.
    bool leaving = false;
    int32_t leavingOwner = 0;
};

class CUnitEntry {
public:
    // Takes the unit's facts and forgets every answer of an earlier unit.
    void Begin(const CUnit& unit);
    // CanEnter of the unit begun for.
    bool MayEnter(const CProvince& province);
    // The same, inline where unitentryinline.h is included (the path searches, which ask it of every
    // province they consider).
    bool MayEnterInline(const CProvince& province);
    // The same with the province's entry facts as they are now given (as the map keeps them), so
    // that the province itself is read only where they do not decide.
    bool MayEnterInline(const CProvince& province, const SProvinceEntryFacts& entry);
    // The same for the province provinceOf() gives, which is asked for only where the entry facts
    // do not decide (as a search that finds the facts by id need not read its province).
    template <class ProvinceOf>
    bool MayEnterInlineOf(const ProvinceOf& provinceOf, const SProvinceEntryFacts& entry);

    const CUnit* GetUnit() const { return m_unit; }
    bool IsNavy() const { return m_navy != nullptr; }

private:
    const CUnit* m_unit = nullptr;
    const CArmy* m_army = nullptr;  // the unit when an army
    const CNavy* m_navy = nullptr;  // the unit when a navy
    SUnitEntryFacts m_facts;
    CCountryAnswers m_answers;
    // The base rule's answers (after the army's or the navy's own rule), kept by what it reads of a
    // province (BaseEntryKey, unitentryinline.h: never 0). Provinces alike in that get the same
    // answer, and the first of them asked the owner's table every question the others would.
    struct SKnownAnswer {
        uint64_t key = 0;
        bool answer = false;
    };
    std::array<SKnownAnswer, 64> m_known{};

    // The base rule's answer for the province provinceOf() gives, of the entry facts (kept ones): the
    // kept answer, else asked and kept (unitentryinline.h).
    template <class ProvinceOf>
    bool KeptBaseAnswer(const ProvinceOf& provinceOf, const SProvinceEntryFacts& entry);
    // MayEnter by the unit's own rule and then the base rule's kept answers (unit.cpp): what the inline
    // form leaves to it, a unit other than an army or a province whose entry facts are not kept.
    bool MayEnterByRules(const CProvince& province);
    // The army's own rule for a sea zone, which decides alone: a navy in it can carry the army (unit.cpp).
    bool ArmyMayBoard(const CProvince& seaZone) const;
    // The base rule's answer, asked and kept under the key (unit.cpp).
    bool LearnBaseAnswer(const CProvince& province, SKnownAnswer& known, uint64_t key);
};
