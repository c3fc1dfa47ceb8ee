// Natives who can rise, for the tests of uprisings: the "NAT" country in the database and the game
// state's registry, and in one province of the test map a native type whose unit is a warband of
// infantry. The caller releases the native types (CNativeTypeDatabase::Release) after the map.
#pragma once

#include <memory>
#include <string>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "country/countrydatabase.h"
#include "definitions/nativetype.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "military/subunitdefinition.h"

inline void AddRaisingNatives(CMap& map, int32_t provinceId) {
    if (!CCountryDatabase::GetInstance().FindTag("NAT").IsValid()) {
        CCountryDatabase::GetInstance().AddCountry("NAT");
        GetCurrentGameState().SetupCountries();
    }
    // The registry keeps its unit types as long as the process: the warband is entered once.
    if (!FindSubUnitDefinition("native_warband")) {
        auto type = std::make_unique<CSubUnitDefinition>("native_warband", 0);
        definitions_test::ReadFromText(*type, "type = infantry");
        GetSubUnitDefinitionRegistry().Register(std::move(type));
    }
    CNativeTypeDatabase::GetInstance().Load(
        *database_test::ReaderOver("natives.txt", "tribe = { unit = native_warband provinces = { " +
                                                      std::to_string(provinceId) + " } }\n"),
        map);
}
