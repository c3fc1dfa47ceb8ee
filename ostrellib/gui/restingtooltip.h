// CRestingTooltip: the two-stage tooltip of text buttons and check boxes. The GUI's text box of the
// tooltip's type waits hidden 30 pixels right of and 10 below the widget's position; once the pointer
// has rested on the widget more than half a second it shows the tooltip text, after two seconds the
// delayed text. The widget restarts it whenever it leaves its hovered state. Times run on its own clock.
//
// The box is taken from the GUI the first time the tooltip shows, not when the widget is made: a screen
// of buttons that are never rested on keeps no text box widget for each of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

    // The clock from the system interface; no tooltip.
    CRestingTooltip();
    ~CRestingTooltip();
    CRestingTooltip(const CRestingTooltip&) = delete;
    CRestingTooltip& operator=(const CRestingTooltip&) = delete;

    // The tooltip of the GUI's text box type (its default box when the type is unknown), shown beside
    // the widget's position with the tooltip text. The box is taken when the tooltip first shows.
    void MakeBox(CGui& gui, const std::string& typeName, SPoint widgetPosition, const std::string& text,
                 const std::string& delayedText);
    // The priority the box is given when it is taken (and at once when it is there).
    void SetPriority(float priority);
    // Hidden, the clock back at 0.
    void Restart();
    // A frame of rest: the clock started at 0, the texts shown when their time has come.
    void Rest();
    // Hidden only.
    void Hide();
    // Shown at once when its box has been taken (a widget shown again shows its box until its next
    // update).
    void Reveal();
    // The box hidden and flagged for deletion by the GUI, and forgotten; no box is taken after this.
    void Remove();
    // Hidden for good, for a widget flagged for deletion that keeps its box for the GUI: until the GUI
    // deletes the widget it may still be updated, and its tooltip neither shows nor takes a box again.
    void Retire();
    // Tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock);

    // A tooltip was made and not removed nor retired, whether its box has been taken yet or not.
    bool HasTooltip() const { return !m_retired && (m_box != nullptr || m_gui != nullptr); }
    // The box once the tooltip has shown; null before.
    CTextBox* GetBox() const { return m_box; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetDelayedText() const { return m_delayedText; }

private:
    void ShowText(const std::string& text);
    // The GUI's box of the type, hidden at the tooltip's place; once only.
    void TakeBox();

    std::unique_ptr<CClock> m_clock;
    // The GUI and type of the box still to take; null once taken, tried or removed.
    CGui* m_gui = nullptr;
    std::string m_typeName;
    std::optional<float> m_priority;
    CTextBox* m_box = nullptr;
    std::string m_text;
    std::string m_delayedText;
    SPoint m_position;
    // The box is shown; the clock has run since the last restart.
    bool m_shown = false;
    bool m_resting = false;
    bool m_retired = false;
};
