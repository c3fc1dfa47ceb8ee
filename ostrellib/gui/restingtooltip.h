// CRestingTooltip: the two-stage tooltip of text buttons and check boxes. The GUI's text box of the
// tooltip's type waits hidden 30 pixels right of and 10 below the widget's position; once the pointer
// has rested on the widget more than half a second it shows the tooltip text, after two seconds the
// delayed text. The widget restarts it whenever it leaves its hovered state. Times run on its own clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "platform/clock.h"

class CClock;
class CGui;
class CTextBox;

class CRestingTooltip {
public:
    static constexpr double TooltipDelay = 0.5;
    static constexpr double DelayedTooltipDelay = 2.0;
    static constexpr int32_t OffsetX = 30;
    static constexpr int32_t OffsetY = 10;

    // The clock from the system interface; no box yet.
    CRestingTooltip();
    ~CRestingTooltip();
    CRestingTooltip(const CRestingTooltip&) = delete;
    CRestingTooltip& operator=(const CRestingTooltip&) = delete;

    // Takes the GUI's text box of the type (its default one when the type is unknown), hidden, placed
    // beside the widget's position with the tooltip text.
    void MakeBox(CGui& gui, const std::string& typeName, SPoint widgetPosition, const std::string& text,
                 const std::string& delayedText);
    // Hidden, the clock back at 0.
    void Restart();
    // A frame of rest: the clock started at 0, the texts shown when their time has come.
    void Rest();
    // Hidden only.
    void Hide();
    // Shown at once (a widget shown again shows its box until its next update).
    void Reveal();
    // The box hidden and flagged for deletion by the GUI, and forgotten.
    void Remove();
    // Tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock);

    CTextBox* GetBox() const { return m_box; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetDelayedText() const { return m_delayedText; }

private:
    void ShowText(const std::string& text);

    std::unique_ptr<CClock> m_clock;
    CTextBox* m_box = nullptr;
    std::string m_text;
    std::string m_delayedText;
    SPoint m_position;
    // The box is shown; the clock has run since the last restart.
    bool m_shown = false;
    bool m_resting = false;
};
