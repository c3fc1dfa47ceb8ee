// Battle results: the saved summary of one finished battle, where it was fought, its name, whether
// the attacking side won and, for each side, the units it brought by type and its losses. A war keeps
// the results of its battles and scores them; the war history's "battle" changes hold them.
//
// Saved form: "name", "location" (the province id), "result" = yes/no (a history file may say "win"),
// then the blocks "attacker" and "defender": each unit count above 0 and "losses" always. While a new
// game's history is read (the game not loaded from a saved one) a side's "losses" is a percentage of
// the units read before it.
#pragma once

#include <cstdint>
#include <string>

#include "persist/persistent.h"

class CProvince;

class CBattleSide : public CPersistent {
public:
    // The seven unit counts (infantry, cavalry, artillery, big ships, light ships, galleys,
    // transports) added up.
    int32_t GetUnitCount() const;
    // Losses over the units, in thousandths (1000: all lost); 0 for a side without units.
    int32_t GetLossRatio() const;

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    int32_t infantry = 0;
    int32_t cavalry = 0;
    int32_t artillery = 0;
    int32_t big_ship = 0;
    int32_t light_ship = 0;
    int32_t galley = 0;
    int32_t transport = 0;
    int32_t losses = 0;
};

class CBattleResult : public CPersistent {
public:
    CBattleSide& GetAttacker() { return m_attacker; }
    CBattleSide& GetDefender() { return m_defender; }
    const CBattleSide& GetAttacker() const { return m_attacker; }
    const CBattleSide& GetDefender() const { return m_defender; }
    // True when the side in the attacker's place won.
    bool GetResult() const { return m_result; }
    void SetResult(bool attackerWon) { m_result = attackerWon; }
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* province) { m_location = province; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Exchanges the two sides and turns the result round.
    void SwapSides();

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    CBattleSide m_attacker;
    CBattleSide m_defender;
    bool m_result = false;
    CProvince* m_location = nullptr;
    std::string m_name;
};
