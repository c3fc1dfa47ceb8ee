// The province world with what completed constructions need: the game state's country registry, the
// message types they post, an annexing religion ("moon") and a sound object that records what it
// plays, unit types to raise; the synchronised generator is restored after each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "definitions/nativetype.h"
#include "id/id.h"
#include "message/messagehandler.h"
#include "military/subunitdefinition.h"
#include "provinceworld.h"
#include "raisingnatives.h"
#include "randomdraws.h"
#include "sound/sound.h"

// Records the ids it is asked to play; one id can be made to count as playing.
class CRecordingSound final : public CNullSound {
public:
    void Play(int id) override { played.push_back(id); }
    bool IsPlaying(int id) override { return id == playing; }

    std::vector<int> played;
    int playing = -2;
};

class CConstructionWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        InitIdRegistry(0, 0);
        GetCurrentGameState().SetupCountries();
        CMessageHandler::GetInstance().ReadMessageTypes(database_test::ReaderOver(
            "messagetypes.txt", "BUILDING_DONE = { }\nMISSSUCC = { }\nMISSFAIL = { }\nCOLSUCCESS = { }\n"
                                "COLFAIL = { }\nPIRATES = { }\n"));
        m_sound = new CRecordingSound;
        SetSound(m_sound);
        // The sound table lives as long as the process: the names are entered once.
        if (FindSoundId("colonisationsuccess", false) < 0) RegisterSound("colonisationsuccess", 41);
        if (FindSoundId("colonisationfailure", false) < 0) RegisterSound("colonisationfailure", 42);
    }

    void TearDown() override {
        CProvinceWorld::TearDown();
        CNativeTypeDatabase::Release();
        CMessageHandler::Release();
        SetSound(nullptr);
        ShutdownIdRegistry();
    }

    std::string Religions() const override {
        return "solarian = { solar = { color = { 1 2 3 } } moon = { color = { 3 2 1 } annex = yes } }\n"
               "stellar = { star = { color = { 9 9 9 } } }\n";
    }

    // A unit type of the category ("infantry", "big_ship", ...), registered on first use: the registry
    // keeps its types as long as the process.
    static const CSubUnitDefinition& UnitType(const std::string& name, const std::string& category) {
        if (const CSubUnitDefinition* known = FindSubUnitDefinition(name)) return *known;
        auto type = std::make_unique<CSubUnitDefinition>(name, 0);
        definitions_test::ReadFromText(*type, "type = " + category);
        return GetSubUnitDefinitionRegistry().Register(std::move(type));
    }

    // Natives who can rise in the province (raisingnatives.h).
    void AddNatives(int32_t provinceId) { AddRaisingNatives(*m_map, provinceId); }

    // The local human plays the country.
    static void PlayAs(const CCountryTag& tag) {
        GetCurrentGameState().SetPlayerTag(tag);
        GetCurrentGameState().SetController(tag, CONTROLLER_LOCAL_HUMAN);
    }
    static std::vector<std::string> PostedTypes() {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        return types;
    }
    // The generator starts where its next draws, modulo the modulus, are the wanted values.
    static void NextDraws(const std::vector<int>& wanted, int modulus) {
        const int32_t count = FindRandomCallCount(1234, wanted, modulus);
        ASSERT_GE(count, 0);
        StartRandomAt(1234, count);
    }

    CRandomState m_randomState;
    CRecordingSound* m_sound = nullptr;
};
