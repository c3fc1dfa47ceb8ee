// The event window and the texts of events. The window shows an event fired for the local player's
// country with one button per option; a click, or the passing of its deadline, posts the option
// command that runs the option on every machine. FormatEventText fills an event's title, description
// or option name with the names of the scope it fired in; the window, the option command's messages
// and the description of the event-firing effects share it.
#pragma once

#include <string>
#include <vector>

#include "definitions/zamdate.h"
#include "event/eventscope.h"
#include "gui/updateable.h"

class CEvent;
class CInGameIdler;
class CScreenButton;
class CScreenWindow;

// Opens on the idler's interface as the type "EventWindow" with the text boxes "Title" and
// "Description" and a button of the type "EventOptionButton" per option, the child "event_option"
// followed by the option's index, named "<event id>_<option>_<scope seed>_<scope province>". The
// buttons are disabled for the first second of the idler's clock; the window registers itself as the
// event's open window while it lives. Four months after the game date of the firing it shows (the day
// it opened, or an earlier one for a window reopened with a loaded game) it answers option 0 by
// itself. It keeps its own copy of the scope, so nothing it shows draws from the
// generator of the scope that the option runs in.
class CEventWindow : public CUpdateable {
public:
    CEventWindow(CInGameIdler& idler, const CEvent& event, const CEventScope& scope, const CZAMDate& fired);
    ~CEventWindow() override;
    CEventWindow(const CEventWindow&) = delete;
    CEventWindow& operator=(const CEventWindow&) = delete;

    // The frame: the buttons' state; past the deadline option 0 is posted and the window goes.
    // False once an option was posted.
    bool Update() override;
    // An option button was clicked: the first pressed button's option is posted.
    void OnOptionClicked();

private:
    void PostOption(int32_t option);

    CInGameIdler& m_idler;
    const CEvent& m_event;
    CEventScope m_scope;
    CScreenWindow& m_window;
    std::vector<CScreenButton*> m_buttons;
    CZAMDate m_deadline;
    double m_openTime = 0.0;
    bool m_active = true;
};

// The localised text of the key with the parameters of the scope: for the subject country (the
// scope's country, else the controller of its province) "COUNTRY", "MONARCH", "CAPITAL",
// "COUNTRY_RELIGION" and one parameter per advisor of a known type ("THEOLOGIAN" ... "DIPLOMAT", the
// advisor's name as it is; the first advisor of a type counts); "YEAR" of the game date; for a scope
// with a province "PROVINCENAME" and "PROVINCECULTURE". The other values are looked up like keys. A
// text that formats to "*" gives the empty text.
std::string FormatEventText(const CEventScope& scope, const std::string& key);
