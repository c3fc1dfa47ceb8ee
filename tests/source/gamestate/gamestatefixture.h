// The fixture of the game-state tests: a country database of three countries ("AAA", "BBB", "CCC"
// after the null country) in the game state's registry; everything is released afterwards. The
// command tests add the id registry of machine 1 and every command prototype of the game.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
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

class CGameCommandTest : public CGameStateTest {
protected:
    void SetUp() override {
        CGameStateTest::SetUp();
        InitIdRegistry(0, 1);
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
    }
    // Lets go of the idler the test gave the game state (before the session it may observe goes).
    void TearDown() override {
        GetCurrentGameState().SetIdler(nullptr);
        ReleaseSession();
        CGameStateTest::TearDown();
        ShutdownIdRegistry();
    }
    virtual void ReleaseSession() {}
};
