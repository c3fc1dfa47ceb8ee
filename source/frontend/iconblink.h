// The blink of one interface icon: for two seconds it shows its frames 0 and 2 in turn, a tenth of a
// second each, then frame 0, and the blink is over. The top bar makes one for a value that changed and
// hands it to the screen's updateables, which delete it once its update answers false.
#pragma once

#include "gui/updateable.h"

class CClock;
class CIcon;

class CIconBlink final : public CUpdateable {
public:
    static constexpr double Duration = 2.0;
    static constexpr double Interval = 0.1;

    // The icon is not owned; the clock (not owned) gives the time, none the platform's.
    explicit CIconBlink(CIcon* icon, CClock* clock = nullptr);

    // Toggles the frame when a tenth of a second has passed since the last toggle; after two seconds
    // frame 0 and false.
    bool Update() override;

private:
    double Now() const;

    CIcon* m_icon;
    CClock* m_clock;
    double m_lastToggle;
    double m_start;
};
