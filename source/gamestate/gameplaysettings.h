// The game-play settings of a game: thirteen integers (indexes 0 to 12) that the host chooses. Among
// them, option 0 at 1 keeps the monarch id counter out of saved games.
#pragma once

#include <array>
#include <cstdint>

class CGamePlaySettings {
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

private:
    std::array<int32_t, Count> m_settings{};
};
