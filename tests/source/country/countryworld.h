// The advisor world of the definitions tests (the test map, the countries AAA, BBB and CCC, the
// sample world's texts and message types) with a sound that records what it plays and the game
// sounds of money, stability and technology registered in it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../definitions/advisorworld.h"
#include "../definitions/definitionstestsupport.h"
#include "sound/sound.h"

// The silent sound that keeps the ids it was asked to play; "playing" answers for the listed ids.
class CRecordingSound final : public CNullSound {
public:
    void Play(int id) override { played.push_back(id); }
    bool IsPlaying(int id) override { return std::find(playing.begin(), playing.end(), id) != playing.end(); }
    std::vector<int> played;
    std::vector<int> playing;
};

class CCountryWorld : public CAdvisorWorld {
protected:
    void SetUp() override {
        CAdvisorWorld::SetUp();
        m_sound = new CRecordingSound;
        SetSound(m_sound);
        int next = 9100;
        for (const char* name : {"moneyin", "moneyout", "stabilityup", "stabilitydown", "techadvance"})
            if (FindSoundId(name, false) < 0) RegisterSound(name, ++next);
        // A step of stability costs 100.000 at 0.
        CStaticModifierDatabase::GetInstance().Read(*database_test::ReaderOver(
            "static_modifiers.txt", StaticModifiers() + "base_values = { stability_cost = 100.000 }\n"));
        CMessageHandler::GetInstance().ClearPostedMessages();
    }

    void TearDown() override {
        SetSound(nullptr);
        CAdvisorWorld::TearDown();
    }

    // The id of a game sound (the table of sounds lives as long as the program).
    static int SoundId(const char* name) { return FindSoundId(name, false); }
    // The local player plays the country of the index.
    void PlayAs(int32_t index) const { GetCurrentGameState().SetPlayerTag(Tag(index)); }
    // The types of the posted messages, in order; the posted list emptied.
    static std::vector<std::string> TakeMessageTypes() {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        CMessageHandler::GetInstance().ClearPostedMessages();
        return types;
    }
    static CFixedPoint Stability(const CCountry& country) {
        CFixedPoint value;
        country.GetStability(value);
        return value;
    }
    static CFixedPoint Treasury(const CCountry& country) {
        CFixedPoint value;
        country.GetTreasury(value);
        return value;
    }

    CRecordingSound* m_sound = nullptr;
};
