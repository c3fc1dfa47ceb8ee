// The event manager: owns the events of the game, read once at start-up from the "events" data folder
// (or the mod's replacement or extension of it), country events and province events in two lists in
// reading order (the game's files by lower-cased name, then the mod's, each file in file order). It
// lives until the exit.
//
// It decides when an event happens and to whom. Once a month it rebuilds the candidate lists: for each
// country that owns land the country events whose trigger holds, for each owned land province the
// province events (events without options or triggered only are never candidates). Every day it tests
// the candidates of the countries (odd day numbers) or of the provinces (even ones): an event whose
// trigger still holds draws a synchronised number (call site 32), and fires when its chance over two
// days is above it. A fired event stays a candidate until the next rebuild.
//
// Firing records the firing in the game's event firings (on every machine), then lets the computer
// player choose an option, when the receiving country has one (only on the machine that runs the
// computer players), and posts the choice as the option command; or opens the event window for the
// local player's country. The computer player's roll is private to its machine; only its command
// travels.
//
// Reading a file logs, under "Error", an event without a title, a description or options (such an
// event stays listed; one without options never happens), an event without "id" (not listed: no
// option command could find it), and any key at file level other than "country_event" and
// "province_event" ("Corrupt Event Table Entry - <key> in <path>", its value passed over). A second
// event with an id already registered is logged by the id registry and not listed, so that the id
// keeps naming the first. Each file ends with the "Setup" line "Events loaded <path>' #<count>".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/list.h"
#include "country/countrytag.h"

class CEvent;
class CEventScope;
class CReader;
class CInGameIdler;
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

    // The monthly rebuild of every country's and land province's candidate list, at the current date;
    // the expired firing records are dropped.
    void RebuildCandidates();
    // The day's test of the candidates that are due (see above).
    void DailyUpdate();
    // Fires the event in the scope: no trigger, no chance (the scope is copied).
    void FireEvent(const CEvent& event, const CEventScope& scope);
    // A loaded game shows the local player what still waits for an answer: a window for each open
    // firing whose receiver is the local player's country, as FireEvent opens one (one per event,
    // none for a country the computer plays), its deadline counted from the firing's date.
    void ReopenEventWindows();
    // The computer player's option for the roll (0..99): each option's weight over the hundredth of
    // the weights' sum, truncated, summed in order; the first option whose sum reaches the roll, option
    // 0 when none does. Weights summing to nothing give option 0 without a roll.
    static int32_t ChooseOption(const CEvent& event, CEventScope& scope);

private:
    CList<CEvent*> m_countryEvents;
    CList<CEvent*> m_provinceEvents;
};

// The country that receives an event fired in the scope: the scope's country, else the owner of its
// province; the null tag when neither names one.
CCountryTag GetEventReceiver(const CEventScope& scope);

// The manager, made on first use.
CEventManager& GetEventManager();
// The manager without making it; none before it exists.
CEventManager* PeekEventManager();
// Deletes the manager with its events (at exit).
void DestroyEventManager();

// The computer player's roll for an event option, 0 to 99: a private generator seeded from the clock
// (CRandom::SeedFromTime) unless a roll is set. Tests set one; an empty one restores the clock.
int32_t RollEventOption();
void SetEventOptionRoll(std::function<int32_t()> roll);

// The start-up step: the loading screen's "LOAD_EVENTS" text (without graphics, none), every event
// file read, and the "Timing" line "Loading Events <" with the seconds it took and ">".
void LoadGameEvents(CZAMGraphics* graphics);
