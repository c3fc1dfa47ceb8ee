// The game's settings keys on top of the engine's part, and the single settings object.
#include "definitions/settings.h"

#include <array>
#include <memory>

#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {
// The autosave intervals' names, by value.
constexpr std::array<const char*, 5> AutosaveNames = {"NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"};

// Keeps the game's settings in one object and carries them to and from the settings file by
// keyword. Reading sends a key to CSettings::HandleToken, which stores the game's own values and
// passes the rest to CSystemSettings; writing puts the engine's part first. The map options form a
// nested block whose switches are mirrored as bits in the render flags, so every change of a
// switch has to reach SetFlag too. The autosave interval is a number in memory and a name in the
// file.
std::unique_ptr<CSettings> g_settings;

// Reads a block of bare integers ({ 3 7 }) into a list, through the ordinary read loop: each bare
// number arrives as a key without a value.
class CIntListReader final : public CPersistent {
public:
    // Keeps a reference, so the list has to outlive the reader; values land in it directly.
    explicit CIntListReader(CList<int32_t>& list) : m_list(list) {}
    void HandleToken(CReader& reader, int32_t kind) override {
        int32_t value = 0;
        // A malformed item is reported and passed over alone; the numbers before it stay in the
        // list.
        if (kind == TOKEN_NUMBER && reader.GetKey().ScanInt(value)) {
            m_list.AddTail(value);
        } else {
            reader.ReportMalformed();
            reader.SkipValue();
        }
    }

private:
    CList<int32_t>& m_list;
};
}  // namespace

// The position in AutosaveNames is the value, so the table must keep the order of EAutosave. The
// comparison is exact: "HALFYEAR" gives 2, "halfyear" gives -1.
int32_t ParseAutosave(const std::string& text) {
    for (size_t i = 0; i < AutosaveNames.size(); ++i) {
        if (text == AutosaveNames[i]) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string AutosaveToString(int32_t autosave) {
    // The range is checked before the cast to size_t, where a negative value would become a huge
    // index. The empty text returned here is one that ReadAutosave accepts without changing the
    // interval.
    if (autosave < 0 || autosave >= static_cast<int32_t>(AutosaveNames.size())) return {};
    return AutosaveNames[static_cast<size_t>(autosave)];
}

void CMapRenderingOptions::WriteContents(CWriter& writer) const {
    writer.WriteBool(KEYWORD_RENDER_TREES, m_renderTrees);
    writer.WriteBool(KEYWORD_ONMAP, m_onMap != 0);
    writer.WriteBool(KEYWORD_SIMPLE_WATER, m_simpleWater);
}

void CMapRenderingOptions::HandleToken(CReader& reader, int32_t kind) {
    bool value = false;
    switch (kind) {
    case KEYWORD_RENDER_TREES: reader.ReadBool(m_renderTrees); break;
    case KEYWORD_ONMAP:
        // m_onMap is an integer, so the value goes through a bool; a failed read leaves it as it
        // was.
        if (reader.ReadBool(value)) m_onMap = value ? 1 : 0;
        break;
    case KEYWORD_SIMPLE_WATER: reader.ReadBool(m_simpleWater); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

// HandleToken changes only the switches, so the bits are brought into line here, after the keys.
// The water bit is inverted. With trees off, on map on and simple water on, flags of 0xFFFF become
// 0xFFFE and then 0xFEFE.
void CMapRenderingOptions::PostRead() {
    SetFlag(RENDER_TREES, m_renderTrees);
    SetFlag(RENDER_ON_MAP, m_onMap != 0);
    SetFlag(RENDER_DETAILED_WATER, !m_simpleWater);
}

void CMapRenderingOptions::SetRenderTrees(bool value) {
    m_renderTrees = value;
    SetFlag(RENDER_TREES, value);
}

void CMapRenderingOptions::SetOnMap(bool value) {
    m_onMap = value ? 1 : 0;
    SetFlag(RENDER_ON_MAP, value);
}

void CMapRenderingOptions::SetSimpleWater(bool value) {
    m_simpleWater = value;
    SetFlag(RENDER_DETAILED_WATER, !value);
}

void CMapRenderingOptions::SetFlag(uint32_t bit, bool value) {
    // Bits other than the given one keep their state, so the debug overlay's bit survives changes
    // of the map switches.
    m_renderFlags = value ? m_renderFlags | bit : m_renderFlags & ~bit;
}

CSettings& CSettings::GetInstance() {
    if (!g_settings) g_settings = std::make_unique<CSettings>();
    return *g_settings;
}

void CSettings::WriteContents(CWriter& writer) const {
    CSystemSettings::WriteContents(writer);
    writer.WriteObject(KEYWORD_MAP_RENDERING_OPTIONS, m_mapRenderingOptions);
    writer.WriteString(KEYWORD_LASTPLAYER, m_lastPlayer);
    writer.WriteString(KEYWORD_LASTHOST, m_lastHost);
    writer.WriteString(KEYWORD_SERVERADRESS, m_serverAddress);
    writer.WriteString(KEYWORD_AUTOSAVE, AutosaveToString(m_autosave));
    if (!m_outliner.IsEmpty()) WriteOutliner(writer);
}

// outliner={3 7 }: every value followed by a space.
void CSettings::WriteOutliner(CWriter& writer) const {
    writer.WriteKey(KEYWORD_OUTLINER);
    writer.WriteKeyword(TOKEN_OPEN_BRACE);
    for (const auto* node = m_outliner.GetHead(); node; node = node->next) {
        CToken number;
        number.SetInt(node->value);
        writer.WriteToken(number);
        // The space separates the numbers; without it 3 and 7 would run together as 37.
        writer.WriteKeyword(TOKEN_SPACE);
    }
    writer.WriteKeyword(TOKEN_CLOSE_BRACE);
    writer.WriteKeyword(TOKEN_NEWLINE);
}

void CSettings::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_MAP_RENDERING_OPTIONS:
        reader.ReadBlock(m_mapRenderingOptions);
        break;
    case KEYWORD_LASTPLAYER: reader.ReadString(m_lastPlayer); break;
    case KEYWORD_LASTHOST: reader.ReadString(m_lastHost); break;
    case KEYWORD_SERVERADRESS: ReadServerAddress(reader); break;
    case KEYWORD_AUTOSAVE: ReadAutosave(reader); break;
    case KEYWORD_OUTLINER: ReadOutliner(reader); break;
    default: CSystemSettings::HandleToken(reader, kind); break;
    }
}

void CSettings::ReadOutliner(CReader& reader) {
    CIntListReader list(m_outliner);
    reader.ReadBlock(list);
}

// "localhost" is what the address field shows for a game on this machine, never the metaserver.
void CSettings::ReadServerAddress(CReader& reader) {
    std::string address;
    if (reader.ReadString(address) && address != "localhost") m_serverAddress = address;
}

void CSettings::ReadAutosave(CReader& reader) {
    std::string name;
    // An empty name counts as "no change" and is not reported, unlike an unknown one.
    if (!reader.ReadString(name) || name.empty()) return;
    const int32_t autosave = ParseAutosave(name);
    if (autosave >= 0) {
        m_autosave = autosave;
    } else {
        // The interval stays as it was.
        reader.ReportMalformed();
    }
}
