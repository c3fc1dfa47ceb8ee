// The countries of the diplomacy tests on the test map: AAA with its capital in province 1, BBB in 3
// and CCC in 4, each owning its capital, of the solar faith, run by the computer, with nobody playing.
#pragma once

#include <string>

#include "../country/countryworld.h"
#include "country/country.h"
#include "gamestate/gamestate.h"
#include "relations.h"

class CDiplomacyWorld : public CCountryWorld {
protected:
    // Seats the three countries, each capital with the base tax, and reads the text into each country.
    void SeatCountries(const std::string& text, int32_t baseTaxRaw = 0) {
        const int32_t capitals[] = {0, 1, 3, 4};
        for (int32_t index = 1; index <= 3; ++index) {
            Own(capitals[index], index, baseTaxRaw);
            Country(index).SetCapitalId(capitals[index]);
            Country(index).SetReligion(Religion("solar"));
            definitions_test::ReadFromText(Country(index), text);
            GetCurrentGameState().SetController(Tag(index), CONTROLLER_COMPUTER);
        }
        GetCurrentGameState().SetPlayerTag(CCountryTag());
    }
    void TearDown() override {
        RemoveAllRelations();
        CCountryWorld::TearDown();
    }
};
