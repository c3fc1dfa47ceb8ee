// The world of the effect tests: the sample world at 1453.5.30 (the trigger tests' world), effects
// read from text through the effect factory, a sound that records what it plays, and the messages
// posted.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../trigger/triggerworld.h"
#include "event/effect.h"
#include "message/messagehandler.h"
#include "sound/sound.h"

namespace effect_test {

// The silent sound that keeps the ids it was asked to play.
class CRecordingSound final : public CNullSound {
public:
    void Play(int id) override { played.push_back(id); }
    bool IsPlaying(int) override { return false; }
    std::vector<int> played;
};

template <class TWorld = trigger_test::CTriggerWorld>
class TEffectWorld : public TWorld {
protected:
    void SetUp() override {
        TWorld::SetUp();
        m_sound = new CRecordingSound;
        SetSound(m_sound);
        int next = 9200;
        for (const char* name : {"moneyin", "moneyout", "stabilityup", "stabilitydown"})
            if (FindSoundId(name, false) < 0) RegisterSound(name, ++next);
        CMessageHandler::GetInstance().ClearPostedMessages();
        m_player = GetCurrentGameState().GetPlayerTag();
    }
    void TearDown() override {
        GetCurrentGameState().SetPlayerTag(m_player);
        SetSound(nullptr);
        TWorld::TearDown();
    }

    // The effects of the text, read as an option's effects are.
    static std::unique_ptr<CEffect> Effect(const std::string& text) {
        auto root = std::make_unique<CEffect>();
        auto reader = database_test::ReaderOver("effects.txt", text);
        root->Read(*reader);
        return root;
    }
    // Runs the effects of the text in the scope.
    static void Run(const std::string& text, CEventScope scope) { Effect(text)->Execute(scope); }
    static void Run(const std::string& text, const char* country, int32_t province = 0) {
        Run(text, CEventScope(TWorld::Tag(country), province));
    }
    static std::string Describe(const std::string& text, CEventScope scope) {
        return Effect(text)->GetDescription(scope);
    }

    // The names of the sounds played since the last call.
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> names;
        for (int id : m_sound->played)
            for (const char* name : {"moneyin", "moneyout", "stabilityup", "stabilitydown"})
                if (FindSoundId(name, false) == id) names.emplace_back(name);
        m_sound->played.clear();
        return names;
    }
    // The types of the posted messages, in order; the posted list emptied.
    static std::vector<std::string> TakeMessageTypes() {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        CMessageHandler::GetInstance().ClearPostedMessages();
        return types;
    }

    CRecordingSound* m_sound = nullptr;
    CCountryTag m_player;
};

}  // namespace effect_test
