// The game-play settings of a game: thirteen integers (indexes 0 to 12) that the host chooses before
// the game starts and that hold for the whole game: 0 rulers, 1 advisors, 2 leaders, 3 colonists,
// 4 merchants, 5 missionaries, 6 inflation, 7 size of colonists, 8 difficulty, 9 computer
// aggressiveness, 10 and 11 the spread of land and sea knowledge, 12 spies. Saved as
// setgameplayoptions = { <13 values> }, in saved games and in "gameplaysettings.txt" alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "persist/persistent.h"

class CGamePlaySettings : public CPersistent {
public:
    static constexpr int32_t Count = 13;

    // The setting of the index; 0 outside 0..12.
    int32_t GetSetting(int32_t index) const {
        return index >= 0 && index < Count ? m_settings[static_cast<size_t>(index)] : 0;
    }
    // Indexes outside 0..12 are ignored.
    void SetSetting(int32_t index, int32_t value) {
        if (index >= 0 && index < Count) m_settings[static_cast<size_t>(index)] = value;
    }

    // The thirteen values in index order.
    std::vector<int32_t> GetValues() const;
    // Settings 0..12 from the first thirteen values; values beyond are ignored. Fewer than thirteen
    // change nothing and return false (a hand-edited file cut short must not shift the rest to 0).
    bool SetValues(const std::vector<int32_t>& values);

    // setgameplayoptions = { ... }.
    void WriteContents(CWriter& writer) const override;
    // setgameplayoptions; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    std::array<int32_t, Count> m_settings{};
};
