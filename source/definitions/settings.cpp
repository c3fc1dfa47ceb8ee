// The game's settings keys on top of the engine's part, and the single settings object.
#include "definitions/settings.h"

#include <memory>

#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {
enum : int32_t {
    KEY_MAP_RENDERING_OPTIONS = 392,
    KEY_RENDER_TREES = 393,
    KEY_LAST_PLAYER = 399,
    KEY_LAST_HOST = 400,
    KEY_SERVER_ADDRESS = 401,
    KEY_OUTLINER = 404,
    KEY_ON_MAP = 836,
    KEY_AUTOSAVE = 958,
    KEY_SIMPLE_WATER = 994,
};

std::unique_ptr<CSettings> g_settings;

// Reads a block of bare integers ({ 3 7 }) into a list, through the ordinary read loop: each bare
// number arrives as a key without a value.
class CIntListReader final : public CPersistent {
public:
    explicit CIntListReader(CList<int32_t>& list) : m_list(list) {}
    void HandleToken(CReader& reader, int32_t kind) override {
        int32_t value = 0;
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

void CMapRenderingOptions::WriteContents(CWriter& writer) const {
    writer.WriteBool(KEY_RENDER_TREES, m_renderTrees);
    writer.WriteBool(KEY_ON_MAP, m_onMap);
    writer.WriteBool(KEY_SIMPLE_WATER, m_simpleWater);
}

void CMapRenderingOptions::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEY_RENDER_TREES: reader.ReadBool(m_renderTrees); break;
    case KEY_ON_MAP: reader.ReadBool(m_onMap); break;
    case KEY_SIMPLE_WATER: reader.ReadBool(m_simpleWater); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

CSettings& CSettings::GetInstance() {
    if (!g_settings) g_settings = std::make_unique<CSettings>();
    return *g_settings;
}

void CSettings::WriteContents(CWriter& writer) const {
    CSystemSettings::WriteContents(writer);
    writer.WriteObject(KEY_MAP_RENDERING_OPTIONS, m_mapRenderingOptions);
    writer.WriteString(KEY_LAST_PLAYER, m_lastPlayer);
    writer.WriteString(KEY_LAST_HOST, m_lastHost);
    writer.WriteString(KEY_SERVER_ADDRESS, m_serverAddress);
    writer.WriteString(KEY_AUTOSAVE, m_autosave);
    if (!m_outliner.IsEmpty()) WriteOutliner(writer);
}

// outliner={3 7 }: every value followed by a space.
void CSettings::WriteOutliner(CWriter& writer) const {
    writer.WriteKey(KEY_OUTLINER);
    writer.WriteKeyword(TOKEN_OPEN_BRACE);
    for (const auto* node = m_outliner.GetHead(); node; node = node->next) {
        CToken number;
        number.SetInt(node->value);
        writer.WriteToken(number);
        writer.WriteKeyword(TOKEN_SPACE);
    }
    writer.WriteKeyword(TOKEN_CLOSE_BRACE);
    writer.WriteKeyword(TOKEN_NEWLINE);
}

void CSettings::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEY_MAP_RENDERING_OPTIONS:
        if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            CallRead(m_mapRenderingOptions, reader);
        } else {
            reader.ReportMalformed();
        }
        break;
    case KEY_LAST_PLAYER: reader.ReadString(m_lastPlayer); break;
    case KEY_LAST_HOST: reader.ReadString(m_lastHost); break;
    case KEY_SERVER_ADDRESS: reader.ReadString(m_serverAddress); break;
    case KEY_AUTOSAVE: reader.ReadString(m_autosave); break;
    case KEY_OUTLINER: ReadOutliner(reader); break;
    default: CSystemSettings::HandleToken(reader, kind); break;
    }
}

void CSettings::ReadOutliner(CReader& reader) {
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    m_outliner.RemoveAll();
    CIntListReader list(m_outliner);
    CallRead(list, reader);
}
