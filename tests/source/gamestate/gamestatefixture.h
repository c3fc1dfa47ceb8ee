// The fixture of the game-state tests: a country database of three countries ("AAA", "BBB", "CCC"
// after the null country) in the game state's registry; everything is released afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "gamestate/gamestate.h"
#include "net/commandregistry.h"

class CGameStateTest : public testing::Test {
protected:
    void SetUp() override {
        // The game always has its modifier catalogue before any country exists: the passes rebuild
        // the countries' modifiers.
        CModifierDefinition::CreateDefinitions();
        DestroyCurrentGameState();
        CCountryDatabase::Release();
        for (const char* code : {"AAA", "BBB", "CCC"}) CCountryDatabase::GetInstance().AddCountry(code);
        GetCurrentGameState().SetupCountries();
    }
    void TearDown() override {
        DestroyCurrentGameState();
        CCountryDatabase::Release();
        CReligionDatabase::Release();
        ClearCommandPrototypes();
    }

    static CCountryTag Tag(const std::string& code) { return CCountryDatabase::GetInstance().FindTag(code); }
};
