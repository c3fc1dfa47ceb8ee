// The event manager: owns the events of the game, read once at start-up from the "events" data folder
// (or the mod's replacement or extension of it), country events and province events in two lists in
// reading order (the game's files by lower-cased name, then the mod's, each file in file order). It
// lives until the exit. Deciding day by day which events happen joins it with the event manager's
// daily work; so far it loads, lists and releases the events.
//
// Reading a file logs, under "Error", an event without a title, a description or options (such an
// event stays listed; one without options never happens), an event without "id" (not listed: no
// option command could find it), and any key at file level other than "country_event" and
// "province_event" ("Corrupt Event Table Entry - <key> in <path>", its value passed over). A second
// event with an id already registered is logged by the id registry and not listed, so that the id
// keeps naming the first. Each file ends with the "Setup" line "Events loaded <path>' #<count>".
#pragma once

#include <cstdint>
#include <string>

#include "base/list.h"

class CEvent;
class CReader;
class CZAMGraphics;

class CEventManager {
public:
    CEventManager() = default;
    ~CEventManager();
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // Reads every event file of the events folder as its mode says, in order.
    void LoadEvents();
    // Reads the events of one file; a file that cannot be opened is logged and read as empty.
    void LoadFile(const std::string& path);
    // Reads the events of the reader's file, named `path` in the log lines; returns the number listed.
    int32_t ReadEvents(CReader& reader, const std::string& path);

    const CList<CEvent*>& GetCountryEvents() const { return m_countryEvents; }
    const CList<CEvent*>& GetProvinceEvents() const { return m_provinceEvents; }
    // Whether the event stands in the list of province events.
    bool IsProvinceEvent(const CEvent* event) const { return m_provinceEvents.Contains(event); }
    // Deletes every event of both lists.
    void Clear();

private:
    CList<CEvent*> m_countryEvents;
    CList<CEvent*> m_provinceEvents;
};

// The manager, made on first use.
CEventManager& GetEventManager();
// The manager without making it; none before it exists.
CEventManager* PeekEventManager();
// Deletes the manager with its events (at exit).
void DestroyEventManager();

// The start-up step: the loading screen's "LOAD_EVENTS" text (without graphics, none), every event
// file read, and the "Timing" line "Loading Events <" with the seconds it took and ">".
void LoadGameEvents(CZAMGraphics* graphics);
