// The game's settings: the engine's part of "settings.txt" (CSystemSettings) followed by the game's own
// keys: the map rendering options, the last player and host names, the metaserver's address, the
// autosave choice and the categories shown in the outliner. The program uses exactly one object,
// reached through GetInstance; every localised text is formatted with its GetTextParameters.
#pragma once

#include <cstdint>
#include <string>

#include "base/list.h"
#include "persist/persistent.h"
#include "settings/systemsettings.h"
#include "text/grammar.h"

// The "mapRenderingOptions" block: switches of the map drawing.
class CMapRenderingOptions : public CPersistent {
public:
    void WriteContents(CWriter& writer) const override;
    // "renderTrees", "onmap" and "simpleWater" (yes/no); other keys are reported as unexpected.
    void HandleToken(CReader& reader, int32_t kind) override;

    bool GetRenderTrees() const { return m_renderTrees; }
    void SetRenderTrees(bool value) { m_renderTrees = value; }
    bool GetOnMap() const { return m_onMap; }
    void SetOnMap(bool value) { m_onMap = value; }
    bool GetSimpleWater() const { return m_simpleWater; }
    void SetSimpleWater(bool value) { m_simpleWater = value; }

private:
    bool m_renderTrees = true;
    bool m_onMap = true;
    bool m_simpleWater = false;
};

class CSettings : public CSystemSettings {
public:
    static constexpr const char* DefaultServerAddress = "localhost";

    // The one settings object, made with its defaults on first use; it lives until the program exits.
    static CSettings& GetInstance();

    // The engine's part, then the game's keys; "outliner" only when the list is not empty.
    void WriteContents(CWriter& writer) const override;
    // The game's keys; every other key goes to the engine's part.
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
    const std::string& GetAutosave() const { return m_autosave; }
    void SetAutosave(const std::string& autosave) { m_autosave = autosave; }
    // The outliner's categories in the order in which they were ticked.
    CList<int32_t>& GetOutliner() { return m_outliner; }
    const CList<int32_t>& GetOutliner() const { return m_outliner; }

private:
    void WriteOutliner(CWriter& writer) const;
    void ReadOutliner(CReader& reader);

    CMapRenderingOptions m_mapRenderingOptions;
    std::string m_lastPlayer;
    std::string m_lastHost;
    std::string m_serverAddress = DefaultServerAddress;
    std::string m_autosave;
    CList<int32_t> m_outliner;
};
