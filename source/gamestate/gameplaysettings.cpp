// The game-play settings and their saved block.
#include "gamestate/gameplaysettings.h"

#include "log/logstream.h"
#include "map/listreading.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Writing and reading both go through a plain list in index order, so a value's position in the
// saved list alone tells which setting it is.
std::vector<int32_t> CGamePlaySettings::GetValues() const {
    return {m_settings.begin(), m_settings.end()};
}

bool CGamePlaySettings::SetValues(const std::vector<int32_t>& values) {
    // Checked before the first assignment, so the loop cannot read past the end of the list or
    // stop with the array half changed.
    if (values.size() < static_cast<size_t>(Count)) return false;
    for (size_t index = 0; index < m_settings.size(); ++index) m_settings[index] = values[index];
    return true;
}

void CGamePlaySettings::WriteContents(CWriter& writer) const {
    writer.WriteIntList(KEYWORD_SETGAMEPLAYOPTIONS, GetValues());
}

void CGamePlaySettings::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_SETGAMEPLAYOPTIONS) {
        reader.SkipValue();
        return;
    }
    // Collected aside first: 12 values leave the settings as they were, 15 set them from the first
    // 13.
    std::vector<int32_t> values;
    ReadIntList(reader, [&values](int32_t value) { values.push_back(value); });
    if (!SetValues(values)) {
        LOG(LOG_ERROR) << "setgameplayoptions in " << reader.GetFileName() << " holds " << values.size()
                       << " values instead of " << Count << ": the game-play settings are unchanged" << std::endl;
    }
}
