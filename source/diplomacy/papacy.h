// The papacy: the college of cardinals, each controlled by a country, and the curia controller, the
// country with the most cardinals. Cardinals come from provinces of the papal faiths; every day each
// may die and is then replaced by a new one. A cardinal can be bribed away from its controller at a
// cost and with a chance of success in whole per cent; a country that leaves the papal faith hands
// its cardinals to the landless curia ("PAP"). The college is saved as the block "papacy".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "id/id.h"
#include "map/weightedprovinces.h"

class CProvince;

class CCardinal final : public CReferenceObject {
public:
    static constexpr uint32_t IdType = 42;

    // An unnamed cardinal of no province, to be read from a saved game.
    CCardinal() : m_location(nullptr) {}
    CCardinal(std::string name, CProvince* location) : m_name(std::move(name)), m_location(location) {}

    // "name", "location" (the province id), "badboy" (the changes, when not 0), "controller", then the
    // object id.
    void WriteContents(CWriter& writer) const override;
    // The keys above; the controller is stored as read (no change counted), an unknown tag or province
    // gives none. The cardinal registers once, when its id is read, and the next cardinal number moves
    // past it; an id of another kind, out of range or held by another object is logged and left for
    // a new one, or, after a good id, the cardinal keeps the good one.
    void HandleToken(CReader& reader, int32_t kind) override;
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

// The provinces a new cardinal may come from, each with its weight: once, and trunc(missionaries x
// base tax) more times when the owner holds a papal faith. A pick takes the entry at (draw modulo the
// total weight) of the list in which each province stands as often as its weight.
class CCardinalPlaceTable : public CWeightedProvinces {
public:
    // Every qualifying province of the current game, in province order.
    CCardinalPlaceTable();
};

class CPapacy final : public CPersistent {
public:
    // How many cardinals the college is seeded with.
    static constexpr size_t CollegeSize = 7;

    CPapacy() = default;
    CPapacy(const CPapacy&) = delete;
    CPapacy& operator=(const CPapacy&) = delete;

    // "controller", then a "cardinal" block per cardinal, oldest first.
    void WriteContents(CWriter& writer) const override;
    // "controller" as a tag (an unknown one gives none); "cardinal" a new cardinal appended, given a
    // new id when its block held none, while the college holds fewer than seven (a block beyond is
    // logged and dropped); other keys are skipped.
    void HandleToken(CReader& reader, int32_t kind) override;
    void PostRead() override {}

    // Once a day and when a game starts: without a controller the college is seeded (up to seven
    // cardinals) and the curia decided; otherwise each cardinal may die (two chances in diplomacy
    // define 6 / 1000), and dies only when a successor could be made, the local player of a papal
    // faith told ("CARDINALDEATH"); then the curia is decided again.
    void DailyUpdate();
    // One new cardinal of a province picked from the place table, controlled by the owner of a papal
    // faith, else by "PAP", named from the owner's leader names (the owner's tag without any). False,
    // without a draw, when no province qualifies.
    bool CreateCardinal();

    // The living cardinals, oldest first; the papacy owns them.
    const std::vector<std::unique_ptr<CCardinal>>& GetCardinals() const { return m_cardinals; }
    CCardinal& AddCardinal(std::unique_ptr<CCardinal> cardinal);
    const CCountryTag& GetController() const { return m_controller; }
    // Each cardinal gives its controller 1000, the controller has 250 to start: the first country in
    // index order above every other; the controller while none has anything.
    CCountryTag ComputeCuriaController() const;
    // The countries' cardinal counts are brought up to date; a new controller is stored, the combined
    // modifiers of the old and the new rebuilt, and the local player told: "CURIACONTROLLER" when it
    // is the new controller, "CURIACONTROLLEROTHER" when it knows the new controller's capital.
    void UpdateCuriaController();
    void SetController(const CCountryTag& tag) { m_controller = tag; }
    // The cardinals `tag` controls.
    int32_t CountCardinalsOf(const CCountryTag& tag) const;
    // Every cardinal of `from` passes to `to`; when `from` held the curia, it is decided anew (with
    // eachDecided, after every cardinal handed over).
    void HandOverCardinals(const CCountryTag& from, const CCountryTag& to, bool eachDecided = false);
    // No controller, no cardinals.
    void Reset();

    // The id number the next new cardinal takes (the game state saves it as "cardinal").
    static uint32_t GetNextCardinalNumber();
    static void SetNextCardinalNumber(uint32_t number);

private:
    // Every country's count of its cardinals brought up to date.
    void RefreshCounts() const;
    // Tells the local player of a papal faith of the death of `dead` and its successor.
    void AnnounceDeath(const CCardinal& dead, const CCardinal& successor) const;

    std::vector<std::unique_ptr<CCardinal>> m_cardinals;
    CCountryTag m_controller;
};
