// The resting tooltip: its box, taken when it first shows, its clock and its two texts.
#include "gui/restingtooltip.h"

#include <utility>

#include "gui/gui.h"
#include "gui/textbox.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

CRestingTooltip::CRestingTooltip() : m_clock(GetSystemInterface()->CreateClock()) {}

CRestingTooltip::~CRestingTooltip() = default;

void CRestingTooltip::MakeBox(CGui& gui, const std::string& typeName, SPoint widgetPosition, const std::string& text,
                              const std::string& delayedText) {
    m_text = text;
    m_delayedText = delayedText;
    m_position = SPoint{widgetPosition.x + OffsetX, widgetPosition.y + OffsetY};
    m_gui = &gui;
    m_typeName = typeName;
}

void CRestingTooltip::TakeBox() {
    CGui* gui = std::exchange(m_gui, nullptr);
    if (gui == nullptr) return;
    m_box = gui->CreateTextBox(m_typeName);
    if (m_box == nullptr) return;
    m_box->HideTextObject();
    m_box->SetPosition(PackPoint(m_position.x, m_position.y));
    m_box->SetText(m_text);
    if (m_priority) m_box->SetUserValue(*m_priority);
}

void CRestingTooltip::SetPriority(float priority) {
    m_priority = priority;
    if (m_box != nullptr) m_box->SetUserValue(priority);
}

void CRestingTooltip::SetClock(std::unique_ptr<CClock> clock) {
    if (clock != nullptr) m_clock = std::move(clock);
}

void CRestingTooltip::Hide() {
    if (m_box != nullptr && m_shown) m_box->HideTextObject();
    m_shown = false;
}

void CRestingTooltip::Reveal() {
    if (m_box == nullptr || m_retired) return;
    m_box->ShowTextObject();
    m_shown = true;
}

void CRestingTooltip::Restart() {
    // Every frame away from the hovered state comes here: only a tooltip that rested does any work.
    Hide();
    if (!m_resting) return;
    m_clock->Reset();
    m_resting = false;
}

void CRestingTooltip::ShowText(const std::string& text) {
    if (m_box == nullptr) TakeBox();
    if (m_box == nullptr) return;
    m_box->SetText(text);
    m_box->SetPosition(PackPoint(m_position.x, m_position.y));
    m_box->ShowTextObject();
    m_shown = true;
}

void CRestingTooltip::Rest() {
    m_resting = true;
    if (m_clock->GetTime() == 0.0 && !m_clock->IsRunning()) m_clock->Start();
    const double rested = m_clock->GetTime();
    // Only a tooltip that has a box or may take one shows anything.
    if (!HasTooltip() || m_retired) return;
    if (rested > DelayedTooltipDelay) ShowText(m_delayedText);
    else if (rested > TooltipDelay && rested < DelayedTooltipDelay) ShowText(m_text);
    // Not rested long enough: a box that the widget's Show revealed hides again.
    else if (rested <= TooltipDelay) Hide();
}

void CRestingTooltip::Retire() {
    Hide();
    m_retired = true;
    m_gui = nullptr;
}

void CRestingTooltip::Remove() {
    m_gui = nullptr;
    if (m_box == nullptr) return;
    m_box->HideTextObject();
    m_box->Hide();
    m_box->Delete();
    m_box = nullptr;
}
