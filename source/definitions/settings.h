// The game's settings: the engine's part of "settings.txt" (CSystemSettings) followed by the game's own
// keys: the map rendering options, the last player and host names, the metaserver's address, the
// autosave interval and the categories shown in the outliner. The program uses exactly one object,
// reached through GetInstance; every localised text is formatted with its GetTextParameters.
#pragma once

#include <cstdint>
#include <string>

#include "base/list.h"
#include "persist/persistent.h"
#include "settings/systemsettings.h"
#include "text/grammar.h"

// The "mapRenderingOptions" block: switches of the map drawing. The render flags keep three bits in
// step with the switches: 0x1 render trees, 0x40 on map, 0x100 set while simple water is off; the map
// renderer reads them masked by the layer mask.
class CMapRenderingOptions : public CPersistent {
public:
    static constexpr uint32_t RENDER_TREES = 0x1;
    static constexpr uint32_t RENDER_ON_MAP = 0x40;
    static constexpr uint32_t RENDER_DETAILED_WATER = 0x100;

    // "renderTrees", "onmap", "simpleWater" (yes/no, in this order).
    void WriteContents(CWriter& writer) const override;
    // The same three keys; other keys are reported as unexpected.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Sets the three bits from the three switches.
    void PostRead() override;

    bool GetRenderTrees() const { return m_renderTrees; }
    void SetRenderTrees(bool value);
    bool GetOnMap() const { return m_onMap != 0; }
    void SetOnMap(bool value);
    bool GetSimpleWater() const { return m_simpleWater; }
    void SetSimpleWater(bool value);
    int32_t GetModeValue() const { return m_modeValue; }
    // The map-mode buttons set 0.
    void SetModeValue(int32_t value) { m_modeValue = value; }
    uint32_t GetLayerMask() const { return m_layerMask; }
    // The map-mode buttons set 0xFFFF.
    void SetLayerMask(uint32_t mask) { m_layerMask = mask; }
    // The render flags masked by the layer mask.
    uint32_t GetRenderFlags() const { return m_renderFlags & m_layerMask; }
    // The in-game screen's debug overlay of frame timings and object counts: a render flag above the
    // layer mask's bits, read unmasked (the map-mode buttons' mask would hide it).
    static constexpr uint32_t RENDER_DEBUG_OVERLAY = 0x2000000;
    bool IsDebugOverlayOn() const { return (m_renderFlags & RENDER_DEBUG_OVERLAY) != 0; }
    void SetDebugOverlay(bool on) { SetFlag(RENDER_DEBUG_OVERLAY, on); }

private:
    void SetFlag(uint32_t bit, bool value);

    bool m_renderTrees = true;
    bool m_simpleWater = false;
    uint32_t m_renderFlags = 0xFFFF;
    uint32_t m_layerMask = 0xFFFF;
    int32_t m_modeValue = 0;
    int32_t m_onMap = 1;
};

// How often the game saves by itself; written into the settings by name.
enum EAutosave : int32_t {
    AUTOSAVE_NEVER = 0,
    AUTOSAVE_MONTHLY = 1,
    AUTOSAVE_HALFYEAR = 2,
    AUTOSAVE_YEARLY = 3,
    AUTOSAVE_FIVE_YEAR = 4,
};

// 0 to 4 for the exact names "NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR"; -1 for any other.
int32_t ParseAutosave(const std::string& text);
// The name of 0 to 4; the empty text for any other value.
std::string AutosaveToString(int32_t autosave);

class CSettings : public CSystemSettings {
public:
    // The built-in metaserver. No public one runs yet: the reserved ".invalid" domain never resolves,
    // so nothing is contacted until the player enters an address.
    static constexpr const char* DefaultServerAddress = "metaserver.zamgame.invalid";

    // The one settings object, made with its defaults on first use; it lives until the program exits.
    static CSettings& GetInstance();

    // The engine's part, then the game's keys; "outliner" only when the list is not empty.
    void WriteContents(CWriter& writer) const override;
    // The game's keys; every other key goes to the engine's part. A "serveradress" of "localhost"
    // keeps the address; an empty "autosave" keeps the interval, an unknown name is reported.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The grammar with which every localised text is formatted: the interface language, number, case
    // and gender 0.
    SGrammar GetTextParameters() const { return GetGuiSettings().GetGrammar(); }

    CMapRenderingOptions& GetMapRenderingOptions() { return m_mapRenderingOptions; }
    const CMapRenderingOptions& GetMapRenderingOptions() const { return m_mapRenderingOptions; }
    const std::string& GetLastPlayer() const { return m_lastPlayer; }
    void SetLastPlayer(const std::string& name) { m_lastPlayer = name; }
    const std::string& GetLastHost() const { return m_lastHost; }
    void SetLastHost(const std::string& host) { m_lastHost = host; }
    const std::string& GetServerAddress() const { return m_serverAddress; }
    void SetServerAddress(const std::string& address) { m_serverAddress = address; }
    // One of EAutosave.
    int32_t GetAutosave() const { return m_autosave; }
    void SetAutosave(int32_t autosave) { m_autosave = autosave; }
    // The outliner's categories in the order in which they were ticked.
    CList<int32_t>& GetOutliner() { return m_outliner; }
    const CList<int32_t>& GetOutliner() const { return m_outliner; }

private:
    void WriteOutliner(CWriter& writer) const;
    void ReadOutliner(CReader& reader);
    void ReadServerAddress(CReader& reader);
    void ReadAutosave(CReader& reader);

    CMapRenderingOptions m_mapRenderingOptions;
    std::string m_lastPlayer;
    std::string m_lastHost;
    std::string m_serverAddress = DefaultServerAddress;
    int32_t m_autosave = AUTOSAVE_YEARLY;
    CList<int32_t> m_outliner;
};
