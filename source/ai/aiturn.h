// The computer players' turn: one run of the think queue. The game stands still through it (the
// players' orders are posted, and executed only after the run), so what the players read of a country
// and cannot change meanwhile is worked out once per country while a turn is open, and forgotten when
// it closes. Outside a turn every read is worked out afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "definitions/fixedpoint.h"

class CCenterOfTrade;
class CCountry;
class CProvince;

// Opens the turn for its lifetime (a turn opened within another one lasts as long as the outer one).
class CAITurn {
public:
    CAITurn();
    ~CAITurn();
    CAITurn(const CAITurn&) = delete;
    CAITurn& operator=(const CAITurn&) = delete;
};

// Whether a turn is open.
bool AIIsTurnOpen();
// The country's military power (CCountry::GetMilitaryPower), kept for the turn while one is open.
CFixedPoint AIMilitaryPower(const CCountry& country);
// The country's allies not bound to it by a union or vassal tie (CAllianceAction::CountLooseAllies),
// kept for the turn while one is open.
int32_t AILooseAllies(const CCountry& country);

// A centre of trade as the financial ministers find it: its location, and whether it has more than
// one free place.
struct SAITradeCentre {
    CProvince* location = nullptr;
    const CCenterOfTrade* centre = nullptr;
    bool open = false;
};
// The valid centres of trade that have a location, in the trade list's order; kept for the turn while
// one is open (the reference holds until the next call outside a turn, or the turn's end).
const std::vector<SAITradeCentre>& AITradeCentres();
