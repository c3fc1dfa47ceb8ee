// The game's idler base: keeps the application's mouse and keyboard, and queues a copy of every
// input event of the main window for the next frame, when the screen hands them to its interface.
#pragma once

#include "platform/idler.h"
#include "platform/inputevent.h"
#include "file/memorybuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBookmark;
class CMessage;
class CSession;

class CZAMIdler : public CIdler {
public:
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    void PostInputEvent(const CInputEvent& event) override;

    // The session of the application, not owned; none until a game session exists.
    CSession* GetSession() const { return m_session; }
    void SetSession(CSession* session) { m_session = session; }

    // Province refresh kinds: 1 owner or controller, 2 fog of war, 4 discovery, 8 winter began or
    // ended, 16 winter level, 32 the name (its label and its object on the map), 256 (with id 0) the
    // map mode's colours.
    enum : int32_t {
        REFRESH_OWNER = 1,
        REFRESH_FOG = 2,
        REFRESH_DISCOVERY = 4,
        REFRESH_WINTER = 8,
        REFRESH_WINTER_LEVEL = 16,
        REFRESH_NAME = 32,
        REFRESH_MAP_MODE = 256,
    };
    // Asks the screen to redraw what the kind names of the province; until the map presentation
    // draws, the requests are kept as (kind, province id) pairs, oldest first.
    virtual void RequestRefresh(int32_t kind, int32_t provinceId) { m_refreshes.emplace_back(kind, provinceId); }
    const std::vector<std::pair<int32_t, int32_t>>& GetRefreshRequests() const { return m_refreshes; }
    void ClearRefreshRequests() { m_refreshes.clear(); }

    // The click handler of the messages that the game's screen receives; the base answers true and
    // does nothing (the in-game screen opens the view that fits the message as its views come).
    virtual bool OnMessageClicked(const CMessage&) { return true; }

    // The map modes of the in-game screen (the buttons "mapmode_1" to "mapmode_6").
    enum : int32_t {
        MAP_MODE_TERRAIN = 0,
        MAP_MODE_POLITICAL = 1,
        MAP_MODE_RELIGIOUS = 2,
        MAP_MODE_EMPIRE = 3,
        MAP_MODE_TRADE = 4,
        MAP_MODE_DIPLOMATIC = 5,
    };
    // The current map mode; every screen but the in-game one answers the terrain mode.
    virtual int32_t GetMapMode() const { return MAP_MODE_TERRAIN; }
    // True only for the front end (whose map is shown while a game is set up).
    virtual bool IsFrontEnd() const { return false; }

    // --- Hooks of the session-control commands (gamestate/controlcommands.h) ---
    // The set-up steps: the game starts; a start bookmark is chosen or cleared; a saved game arrives
    // (the idler owns the buffer) and is to be started. Nothing here: the screens that set a game up
    // or run it answer them.
    virtual void OnStartGame() {}
    virtual void OnSelectBookmark(const CBookmark&) {}
    virtual void OnClearBookmark() {}
    virtual void OnLoadGame(std::unique_ptr<CMemoryBuffer>) {}
    virtual void OnLoadGameStart() {}
    // Whether the game is paused; a player's request to pause or go on (hold set: stay paused).
    virtual bool IsPaused() const { return false; }
    virtual void OnPauseRequest(bool /*hold*/, const std::string& /*playerName*/) {}
    // An autosave is due (start set) or was written (cleared).
    virtual void SetAutosaveRequest(bool /*start*/) {}
    // A multiplayer game starts: the in-game screen makes its multiplayer handler; nothing here.
    virtual void CreateMultiplayerHandler() {}

    // The events whose window is open, by event id: the event manager opens no second window for one.
    // Removing takes the first entry of the id (nothing when there is none).
    bool HasEventWindow(int32_t eventId) const;
    void AddEventWindow(int32_t eventId) { m_eventWindows.push_back(eventId); }
    void RemoveEventWindow(int32_t eventId);

protected:
    // The events queued since the last call, oldest first; the queue is empty afterwards.
    std::vector<CInputEvent> TakeInputEvents();
    // The end of a frame: the mouse and the keyboard poll the system (cursor, keys still held) and
    // forget what this frame pressed.
    void UpdateDevices();

    CMouse* m_mouse = nullptr;
    CKeyboard* m_keyboard = nullptr;

private:
    CSession* m_session = nullptr;
    std::vector<CInputEvent> m_events;
    std::vector<std::pair<int32_t, int32_t>> m_refreshes;
    std::vector<int32_t> m_eventWindows;
};
